/*
 * Compiles the split-block passes with AVX; firstPassRadix8 only forwards to firstStage.
 */
#include "avx/AvxPasses.h"
#include "avx/AvxStages.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
template <FftFamily F>
void firstPassRadix8 (float* out, const float* in, int32_t n)
{
    firstStage<F> (out, in, n);
}

#include "common/SplitBlockPassDefinitions.inc"
} // namespace fft_avx
