// The SSE kernels of 144 to 960 points, from the plans that the vector tiers share.

#include "sse/SseKernelPlan.h"
#include "sse/SsePasses.h"
#include "sse/SseStages.h"
#include "sse/SseTwiddleTables.h"

namespace fft_sse
{
namespace
{
#include "common/MixedPlans.inc"
} // namespace
} // namespace fft_sse

ORVANE_MIXED_PLANS (ORVANE_SSE_KERNELS)
