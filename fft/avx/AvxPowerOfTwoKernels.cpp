// The AVX kernels of 64 to 4096 points, from the plans that the vector tiers share.

#include "avx/AvxKernelPlan.h"
#include "avx/AvxPasses.h"
#include "avx/AvxStages.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
namespace
{
#include "common/PowerOfTwoPlans.inc"
} // namespace
} // namespace fft_avx

ORVANE_POWER_OF_TWO_PLANS (ORVANE_AVX_KERNELS)
