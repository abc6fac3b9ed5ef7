// The AVX kernels of 144 to 960 points, from the plans that the vector tiers share.

#include "avx/AvxKernelPlan.h"
#include "avx/AvxPasses.h"
#include "avx/AvxStages.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
namespace
{
#include "common/MixedPlans.inc"
} // namespace
} // namespace fft_avx

ORVANE_MIXED_PLANS (ORVANE_AVX_KERNELS)
