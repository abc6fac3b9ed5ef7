#include "sse/SsePasses.h"
#include "sse/SseStages.h"
#include "sse/SseTwiddleTables.h"

namespace fft_sse
{
template <FftFamily F>
void firstPassRadix8 (float* out, const float* in, int32_t n)
{
    // Row m of a group starts at value j + (N / 8) m, on a 16-byte boundary only when N / 8 is even.
    if ((n / 8) % 2 == 0)
        firstStage<F> (out, in, n);
    else
        firstStage<F, UnalignedRowLoad> (out, in, n);
}

#include "common/SplitBlockPassDefinitions.inc"
} // namespace fft_sse
