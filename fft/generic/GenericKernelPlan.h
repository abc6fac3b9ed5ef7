#pragma once

// What the generic kernels' plans share: the choice of a last pass's form and the wrappers that
// give each plan its four named kernels. Included by the generic kernel units only.

#include "FftFamily.h"
#include "common/NamedKernels.h"
#include "generic/GenericKernels.h"

#include <cstdint>

namespace fft_generic
{
#include "common/LastPassForm.inc"
} // namespace fft_generic

// The four kernels of size n, from the plan template fft_generic::plan<FftFamily, bool scaled>.
#define ORVANE_GENERIC_KERNELS(n, plan) ORVANE_NAMED_KERNELS (fft_generic, Generic, n, plan)
