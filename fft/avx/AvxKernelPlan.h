#pragma once

// What the AVX kernels' plans share: the choice of a shared last pass's form and the wrappers that
// give each plan its four named kernels. Included by the AVX kernel units only.

#include "FftFamily.h"
#include "avx/AvxKernels.h"
#include "common/NamedKernels.h"

#include <cstdint>

namespace fft_avx
{
#include "common/LastPassForm.inc"
} // namespace fft_avx

// The four kernels of size n, from the plan template fft_avx::plan<FftFamily, bool scaled>.
#define ORVANE_AVX_KERNELS(n, plan) ORVANE_NAMED_KERNELS (fft_avx, Avx, n, plan)
