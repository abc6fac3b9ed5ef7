#pragma once

// What the SSE kernels' plans share: the choice of a shared last pass's form and the wrappers that
// give each plan its four named kernels. Included by the SSE kernel units only.

#include "FftFamily.h"
#include "common/NamedKernels.h"
#include "sse/SseKernels.h"

#include <cstdint>

namespace fft_sse
{
#include "common/LastPassForm.inc"
} // namespace fft_sse

// The four kernels of size n, from the plan template fft_sse::plan<FftFamily, bool scaled>.
#define ORVANE_SSE_KERNELS(n, plan) ORVANE_NAMED_KERNELS (fft_sse, Sse, n, plan)
