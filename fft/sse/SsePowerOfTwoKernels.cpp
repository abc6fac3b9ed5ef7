// The SSE kernels of 64 to 4096 points, from the plans that the vector tiers share.

#include "sse/SseKernelPlan.h"
#include "sse/SsePasses.h"
#include "sse/SseStages.h"
#include "sse/SseTwiddleTables.h"

namespace fft_sse
{
namespace
{
#include "common/PowerOfTwoPlans.inc"
} // namespace
} // namespace fft_sse

ORVANE_POWER_OF_TWO_PLANS (ORVANE_SSE_KERNELS)
