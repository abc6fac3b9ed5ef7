// The AVX kernels of 24 to 640 points that are multiples of 8 and not served by the kernels of
// 144 to 960: a first radix-8 stage from `in` to `out`, then stages over split blocks that
// alternate between the two buffers (out -> in, in -> out, then in place on out). 24, 40 and 48
// finish in place on `out` after their own first passes, so they only read `in`: the shared first
// pass would start its last group before sub-transform 0 there, outside both buffers.

#include "avx/AvxKernelPlan.h"
#include "avx/AvxPasses.h"
#include "avx/AvxSmallSizePasses.h"
#include "avx/AvxStages.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
namespace
{
// 8 x 3
template <FftFamily F, bool scaled>
void fft24 (float* out, float* in)
{
    firstPass24Radix8<F> (out, in);
    runLastPass<scaled> (lastPassRadix3<F>, lastPassRadix3Scaled<F>, out, nullptr, twiddleTableR3L8, 24);
}

// 8 x 5
template <FftFamily F, bool scaled>
void fft40 (float* out, float* in)
{
    firstPass40Radix8<F> (out, in);
    runLastPass<scaled> (lastPassRadix5<F>, lastPassRadix5Scaled<F>, out, nullptr, twiddleTableR5L8, 40);
}

// 8 x 6
template <FftFamily F, bool scaled>
void fft48 (float* out, float* in)
{
    firstPass48Radix8<F> (out, in);
    if constexpr (scaled)
        lastPass48Radix6Scaled<F> (out);
    else
        lastPass48Radix6<F> (out);
}

// 8 x 3 x 3
template <FftFamily F, bool scaled>
void fft72 (float* out, float* in)
{
    firstPass72Radix8<F> (out, in);
    middleStage<3, F> (in, out, twiddleTableR3L8, 72, 8);
    runLastPass<scaled> (lastPassRadix3<F>, lastPassRadix3Scaled<F>, out, in, twiddleTableR3L24, 72);
}

// 8 x 2 x 5
template <FftFamily F, bool scaled>
void fft80 (float* out, float* in)
{
    firstPassRadix8<F> (out, in, 80);
    middleStage<2, F> (in, out, twiddleTableR2L8, 80, 8);
    runLastPass<scaled> (lastPassRadix5<F>, lastPassRadix5Scaled<F>, out, in, twiddleTableR5L16, 80);
}

// 8 x 3 x 4
template <FftFamily F, bool scaled>
void fft96 (float* out, float* in)
{
    firstPassRadix8<F> (out, in, 96);
    middleStage<3, F> (in, out, twiddleTableR3L8, 96, 8);
    runLastPass<scaled> (lastPassRadix4<F>, lastPassRadix4Scaled<F>, out, in, twiddleTableR4L24, 96);
}

// 8 x 3 x 5
template <FftFamily F, bool scaled>
void fft120 (float* out, float* in)
{
    firstPassRadix8<F> (out, in, 120);
    middleStage<3, F> (in, out, twiddleTableR3L8, 120, 8);
    runLastPass<scaled> (lastPassRadix5<F>, lastPassRadix5Scaled<F>, out, in, twiddleTableR5L24, 120);
}

// 8 x 5 x 4
template <FftFamily F, bool scaled>
void fft160 (float* out, float* in)
{
    firstPassRadix8<F> (out, in, 160);
    middlePassRadix5<F> (in, out, 160);
    runLastPass<scaled> (lastPassRadix4<F>, lastPassRadix4Scaled<F>, out, in, twiddleTableR4L40, 160);
}

// 8 x 3 x 3 x 4
template <FftFamily F, bool scaled>
void fft288 (float* out, float* in)
{
    firstPassRadix8<F> (out, in, 288);
    middleStage<3, F> (in, out, twiddleTableR3L8, 288, 8);
    middleStage<3, F> (out, in, twiddleTableR3L24, 288, 24);
    runLastPass<scaled> (lastPassRadix4<F>, lastPassRadix4Scaled<F>, out, nullptr, twiddleTableR4L72, 288);
}

// 8 x 3 x 3 x 5
template <FftFamily F, bool scaled>
void fft360 (float* out, float* in)
{
    firstPassRadix8<F> (out, in, 360);
    middleStage<3, F> (in, out, twiddleTableR3L8, 360, 8);
    middleStage<3, F> (out, in, twiddleTableR3L24, 360, 24);
    runLastPass<scaled> (lastPassRadix5<F>, lastPassRadix5Scaled<F>, out, nullptr, twiddleTableR5L72, 360);
}

// 8 x 4 x 3 x 5
template <FftFamily F, bool scaled>
void fft480 (float* out, float* in)
{
    firstPassRadix8<F> (out, in, 480);
    middlePassRadix4<F> (in, out, twiddleTableR4L8, 480, 8);
    middleStage<3, F> (out, in, twiddleTableR3L32, 480, 32);
    runLastPass<scaled> (lastPassRadix5<F>, lastPassRadix5Scaled<F>, out, nullptr, twiddleTableR5L96, 480);
}

// 8 x 4 x 4 x 5
template <FftFamily F, bool scaled>
void fft640 (float* out, float* in)
{
    ownFirstStage<F, 640> (out, in);
    middlePassRadix4<F> (in, out, twiddleTableR4L8, 640, 8);
    middlePassRadix4<F> (out, in, twiddleTableR4L32, 640, 32);
    runLastPass<scaled> (lastPassRadix5<F>, lastPassRadix5Scaled<F>, out, nullptr, twiddleTableR5L128, 640);
}
} // namespace
} // namespace fft_avx

ORVANE_AVX_KERNELS (24, fft24)
ORVANE_AVX_KERNELS (40, fft40)
ORVANE_AVX_KERNELS (48, fft48)
ORVANE_AVX_KERNELS (72, fft72)
ORVANE_AVX_KERNELS (80, fft80)
ORVANE_AVX_KERNELS (96, fft96)
ORVANE_AVX_KERNELS (120, fft120)
ORVANE_AVX_KERNELS (160, fft160)
ORVANE_AVX_KERNELS (288, fft288)
ORVANE_AVX_KERNELS (360, fft360)
ORVANE_AVX_KERNELS (480, fft480)
ORVANE_AVX_KERNELS (640, fft640)
