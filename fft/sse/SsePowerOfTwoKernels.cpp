// The SSE kernels of 64 to 4096 points: an own first radix-8 stage from `in` to `out`, then
// stages that alternate between the two buffers (out -> in, in -> out, then in place on out).

#include "sse/SseKernelPlan.h"
#include "sse/SsePasses.h"
#include "sse/SseStages.h"
#include "sse/SseTwiddleTables.h"

namespace fft_sse
{
namespace
{
// 8 x 8: the last radix-8 stage works in place on out, so `in` is only read.
template <FftFamily F, bool scaled>
void fft64 (float* out, float* in)
{
    ownFirstStage<F, 64> (out, in);
    lastStage<8, F, scaled> (out, nullptr, twiddleTableR8L8, 64, 1.0f / 64);
}

// 8 x 4 x 4
template <FftFamily F, bool scaled>
void fft128 (float* out, float* in)
{
    ownFirstStage<F, 128> (out, in);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L8, 128, 8);
    runLastPass<scaled> (lastPassRadix4Sse<F>, lastPassRadix4ScaledSse<F>, out, in, twiddleTableR4L32, 128);
}

// 8 x 8 x 4
template <FftFamily F, bool scaled>
void fft256 (float* out, float* in)
{
    ownFirstStage<F, 256> (out, in);
    middlePassRadix8Sse<F> (in, out, twiddleTableR8L8, 256, 8);
    runLastPass<scaled> (lastPassRadix4Sse<F>, lastPassRadix4ScaledSse<F>, out, in, twiddleTableR4L64, 256);
}

// 8 x 8 x 8
template <FftFamily F, bool scaled>
void fft512 (float* out, float* in)
{
    ownFirstStage<F, 512> (out, in);
    middlePassRadix8Sse<F> (in, out, twiddleTableR8L8, 512, 8);
    lastStage<8, F, scaled> (out, in, twiddleTableR8L64, 512, 1.0f / 512);
}

// 8 x 8 x 4 x 4
template <FftFamily F, bool scaled>
void fft1024 (float* out, float* in)
{
    ownFirstStage<F, 1024> (out, in);
    middlePassRadix8Sse<F> (in, out, twiddleTableR8L8, 1024, 8);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L64, 1024, 64);
    runLastPass<scaled> (lastPassRadix4Sse<F>, lastPassRadix4ScaledSse<F>, out, nullptr, twiddleTableR4L256, 1024);
}

// 8 x 8 x 8 x 4
template <FftFamily F, bool scaled>
void fft2048 (float* out, float* in)
{
    ownFirstStage<F, 2048> (out, in);
    middlePassRadix8Sse<F> (in, out, twiddleTableR8L8, 2048, 8);
    middlePassRadix8Sse<F> (out, in, twiddleTableR8L64, 2048, 64);
    runLastPass<scaled> (lastPassRadix4Sse<F>, lastPassRadix4ScaledSse<F>, out, nullptr, twiddleTableR4L512, 2048);
}

// 8 x 8 x 8 x 8
template <FftFamily F, bool scaled>
void fft4096 (float* out, float* in)
{
    ownFirstStage<F, 4096> (out, in);
    middlePassRadix8Sse<F> (in, out, twiddleTableR8L8, 4096, 8);
    middlePassRadix8Sse<F> (out, in, twiddleTableR8L64, 4096, 64);
    lastStage<8, F, scaled> (out, nullptr, twiddleTableR8L512, 4096, 1.0f / 4096);
}
} // namespace
} // namespace fft_sse

ORVANE_SSE_KERNELS (64, fft64)
ORVANE_SSE_KERNELS (128, fft128)
ORVANE_SSE_KERNELS (256, fft256)
ORVANE_SSE_KERNELS (512, fft512)
ORVANE_SSE_KERNELS (1024, fft1024)
ORVANE_SSE_KERNELS (2048, fft2048)
ORVANE_SSE_KERNELS (4096, fft4096)
