// The SSE kernels of 144 to 960 points: a first radix-8 stage from `in` to `out`, one or two
// middle stages, and a last stage into `out`, alternating between the two buffers (out -> in,
// in -> out, then in place on out). Where N / 8 is a multiple of 4 the first stage is the kernel's
// own; 144, 240 and 720 call the shared pass, which handles the remainder groups.

#include "sse/SseKernelPlan.h"
#include "sse/SsePasses.h"
#include "sse/SseStages.h"
#include "sse/SseTwiddleTables.h"

namespace fft_sse
{
namespace
{
// 8 x 6 x 3
template <FftFamily F, bool scaled>
void fft144 (float* out, float* in)
{
    firstPassRadix8Sse<F> (out, in, 144);
    middleStage<6, F> (in, out, twiddleTableR6L8, 144, 8);
    if constexpr (scaled)
        lastPassRadix3ScaledSse<F> (out, in);
    else
        lastPassRadix3Sse<F> (out, in);
}

// 8 x 3 x 8
template <FftFamily F, bool scaled>
void fft192 (float* out, float* in)
{
    ownFirstStage<F, 192> (out, in);
    middleStage<3, F> (in, out, twiddleTableR3L8, 192, 8);
    lastStage<8, F, scaled> (out, in, twiddleTableR8L24, 192, 1.0f / 192);
}

// 8 x 6 x 5
template <FftFamily F, bool scaled>
void fft240 (float* out, float* in)
{
    firstPassRadix8Sse<F> (out, in, 240);
    middleStage<6, F> (in, out, twiddleTableR6L8, 240, 8);
    runLastPass<scaled> (lastPassRadix5Sse<F>, lastPassRadix5ScaledSse<F>, out, in, twiddleTableR5L48, 240);
}

// 8 x 5 x 8
template <FftFamily F, bool scaled>
void fft320 (float* out, float* in)
{
    ownFirstStage<F, 320> (out, in);
    middlePassRadix5Sse<F> (in, out);
    lastStage<8, F, scaled> (out, in, twiddleTableR8L40, 320, 1.0f / 320);
}

// 8 x 6 x 8
template <FftFamily F, bool scaled>
void fft384 (float* out, float* in)
{
    ownFirstStage<F, 384> (out, in);
    middleStage<6, F> (in, out, twiddleTableR6L8, 384, 8);
    lastStage<8, F, scaled> (out, in, twiddleTableR8L48, 384, 1.0f / 384);
}

// 8 x 3 x 3 x 8
template <FftFamily F, bool scaled>
void fft576 (float* out, float* in)
{
    ownFirstStage<F, 576> (out, in);
    middleStage<3, F> (in, out, twiddleTableR3L8, 576, 8);
    middleStage<3, F> (out, in, twiddleTableR3L24, 576, 24);
    lastStage<8, F, scaled> (out, nullptr, twiddleTableR8L72, 576, 1.0f / 576);
}

// 8 x 3 x 6 x 5
template <FftFamily F, bool scaled>
void fft720 (float* out, float* in)
{
    firstPassRadix8Sse<F> (out, in, 720);
    middleStage<3, F> (in, out, twiddleTableR3L8, 720, 8);
    middleStage<6, F> (out, in, twiddleTableR6L24, 720, 24);
    runLastPass<scaled> (lastPassRadix5Sse<F>, lastPassRadix5ScaledSse<F>, out, nullptr, twiddleTableR5L144, 720);
}

// 8 x 8 x 3 x 4
template <FftFamily F, bool scaled>
void fft768 (float* out, float* in)
{
    ownFirstStage<F, 768> (out, in);
    middlePassRadix8Sse<F> (in, out, twiddleTableR8L8, 768, 8);
    middleStage<3, F> (out, in, twiddleTableR3L64, 768, 64);
    runLastPass<scaled> (lastPassRadix4Sse<F>, lastPassRadix4ScaledSse<F>, out, nullptr, twiddleTableR4L192, 768);
}

// 8 x 8 x 3 x 5
template <FftFamily F, bool scaled>
void fft960 (float* out, float* in)
{
    ownFirstStage<F, 960> (out, in);
    middlePassRadix8Sse<F> (in, out, twiddleTableR8L8, 960, 8);
    middleStage<3, F> (out, in, twiddleTableR3L64, 960, 64);
    runLastPass<scaled> (lastPassRadix5Sse<F>, lastPassRadix5ScaledSse<F>, out, nullptr, twiddleTableR5L192, 960);
}
} // namespace
} // namespace fft_sse

ORVANE_SSE_KERNELS (144, fft144)
ORVANE_SSE_KERNELS (192, fft192)
ORVANE_SSE_KERNELS (240, fft240)
ORVANE_SSE_KERNELS (320, fft320)
ORVANE_SSE_KERNELS (384, fft384)
ORVANE_SSE_KERNELS (576, fft576)
ORVANE_SSE_KERNELS (720, fft720)
ORVANE_SSE_KERNELS (768, fft768)
ORVANE_SSE_KERNELS (960, fft960)
