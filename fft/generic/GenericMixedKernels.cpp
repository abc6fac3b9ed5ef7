// The generic kernels of the mixed sizes 12 to 960: a first pass from `in` to `out`, then stages
// that alternate between the two buffers (out -> in, in -> out, out -> in, ...); the last stage
// writes `out`, in place when the stage before it ended there. The radix-3 middle stages over
// split blocks are the kernels' own; the other stages are the tier's passes and the SSE passes
// it shares, all with the tier's own six-decimal tables.

#include "generic/GenericKernelPlan.h"
#include "generic/GenericPasses.h"
#include "generic/GenericStages.h"
#include "generic/GenericTwiddleTables.h"
#include "sse/SsePasses.h"

namespace fft_generic
{
namespace
{
using fft_sse::lastPassRadix4Sse;
using fft_sse::lastPassRadix4ScaledSse;
using fft_sse::lastPassRadix5Sse;
using fft_sse::lastPassRadix5ScaledSse;
using fft_sse::middlePassRadix4Sse;

// Runs the tier's own radix-3 last pass through runLastPass, which takes the scaled form when
// scaled is true. source is the buffer the stage before ended in, or nullptr when that stage ended
// in `out` and the pass works there in place. table is (3, n / 3): for 36, twiddleTableR3L12 joins
// three sub-transforms of 12 points.
template <FftFamily F, bool scaled>
void lastPass3 (float* out, const float* source, const float* table, int32_t n)
{
    runLastPass<scaled> (lastPassRadix3Generic<F>, lastPassRadix3ScaledGeneric<F>, out, source, table, n);
}

// The radix-4 last pass is the SSE tier's, shared with this tier but fed the generic tier's own
// tables.
template <FftFamily F, bool scaled>
void lastPass4 (float* out, const float* source, const float* table, int32_t n)
{
    runLastPass<scaled> (lastPassRadix4Sse<F>, lastPassRadix4ScaledSse<F>, out, source, table, n);
}

// Radix 5 is also the SSE tier's pass. For 160, twiddleTableR5L32 joins five sub-transforms of 32
// points, and 5 · 32 = 160.
template <FftFamily F, bool scaled>
void lastPass5 (float* out, const float* source, const float* table, int32_t n)
{
    runLastPass<scaled> (lastPassRadix5Sse<F>, lastPassRadix5ScaledSse<F>, out, source, table, n);
}

// 4 x 3
template <FftFamily F, bool scaled>
void fft12 (float* out, float* in)
{
    // In the two-pass sizes the first pass writes everything into `out`, so the last pass gets
    // nullptr as its source and runs in place; `in` is only read.
    firstPassRadix4Generic<F> (out, in, 12);
    lastPass3<F, scaled> (out, nullptr, twiddleTableR3L4, 12);
}

// 5 x 3, interleaved
template <FftFamily F, bool scaled>
void fft15 (float* out, float* in)
{
    // 15, 30, 45 and 90 keep interleaved values: their last passes are the interleaved forms with
    // interleavedTable rows. 45 and 90 also take an interleaved radix-3 middle pass over lengths 5
    // and 6. For 30, interleavedTableR5L6 matches 5 · 6 = 30.
    firstPassRadix5Generic<F> (out, in, 15);
    runLastPass<scaled> (lastPassRadix3InterleavedGeneric<F>, lastPassRadix3InterleavedScaledGeneric<F>, out, nullptr, interleavedTableR3L5, 15);
}

// 4 x 5
template <FftFamily F, bool scaled>
void fft20 (float* out, float* in)
{
    firstPassRadix4Generic<F> (out, in, 20);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L4, 20);
}

// 8 x 3
template <FftFamily F, bool scaled>
void fft24 (float* out, float* in)
{
    firstPassRadix8Generic<F> (out, in, 24);
    lastPass3<F, scaled> (out, nullptr, twiddleTableR3L8, 24);
}

// 6 x 5, interleaved
template <FftFamily F, bool scaled>
void fft30 (float* out, float* in)
{
    firstPassRadix6Generic<F> (out, in, 30);
    runLastPass<scaled> (lastPassRadix5InterleavedGeneric<F>, lastPassRadix5InterleavedScaledGeneric<F>, out, nullptr, interleavedTableR5L6, 30);
}

// 4 x 3 x 3
template <FftFamily F, bool scaled>
void fft36 (float* out, float* in)
{
    firstPassRadix4Generic<F> (out, in, 36);
    // The first pass left 9 sub-transforms of 4 points in `out`. This stage turns them into 3 of
    // 12 in `in`, so the last pass reads `in` and writes `out`, with `in` as its source rather
    // than nullptr.
    middleStage<3, F> (in, out, twiddleTableR3L4, 36, 4);
    lastPass3<F, scaled> (out, in, twiddleTableR3L12, 36);
}

// 8 x 5
template <FftFamily F, bool scaled>
void fft40 (float* out, float* in)
{
    firstPassRadix8Generic<F> (out, in, 40);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L8, 40);
}

// 5 x 3 x 3, interleaved
template <FftFamily F, bool scaled>
void fft45 (float* out, float* in)
{
    firstPassRadix5Generic<F> (out, in, 45);
    middlePassRadix3Generic<F> (in, out, interleavedTableR3L5, 45, 5);
    runLastPass<scaled> (lastPassRadix3InterleavedGeneric<F>, lastPassRadix3InterleavedScaledGeneric<F>, out, in, interleavedTableR3L15, 45);
}

// 4 x 3 x 4
template <FftFamily F, bool scaled>
void fft48 (float* out, float* in)
{
    // In this file the Full forms of a first pass are called exactly where the count of
    // sub-transforms n / r is a multiple of 4 (48 / 4 = 12, 96 / 8 = 12). The plain forms are
    // called elsewhere (36 / 4 = 9, 120 / 8 = 15).
    firstPassRadix4FullGeneric<F> (out, in, 48);
    middleStage<3, F> (in, out, twiddleTableR3L4, 48, 4);
    lastPass4<F, scaled> (out, in, twiddleTableR4L12, 48);
}

// 4 x 5 x 3
template <FftFamily F, bool scaled>
void fft60 (float* out, float* in)
{
    firstPassRadix4Generic<F> (out, in, 60);
    // This radix-5 middle pass takes no table or length. The last pass's table twiddleTableR3L20
    // expects sub-transforms of 20 = 4 · 5 points when it starts, since 3 · 20 = 60.
    middlePassRadix5Generic<F> (in, out);
    lastPass3<F, scaled> (out, in, twiddleTableR3L20, 60);
}

// 8 x 3 x 3
template <FftFamily F, bool scaled>
void fft72 (float* out, float* in)
{
    firstPassRadix8Generic<F> (out, in, 72);
    middleStage<3, F> (in, out, twiddleTableR3L8, 72, 8);
    lastPass3<F, scaled> (out, in, twiddleTableR3L24, 72);
}

// 4 x 4 x 5
template <FftFamily F, bool scaled>
void fft80 (float* out, float* in)
{
    firstPassRadix4FullGeneric<F> (out, in, 80);
    // The last argument is the sub-transform length L entering the stage and equals the table's L.
    // The stage leaves sub-transforms of 4 L, here 16, which is the L of the last pass's table
    // R5L16.
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L4, 80, 4);
    lastPass5<F, scaled> (out, in, twiddleTableR5L16, 80);
}

// 6 x 3 x 5, interleaved
template <FftFamily F, bool scaled>
void fft90 (float* out, float* in)
{
    firstPassRadix6Generic<F> (out, in, 90);
    middlePassRadix3Generic<F> (in, out, interleavedTableR3L6, 90, 6);
    runLastPass<scaled> (lastPassRadix5InterleavedGeneric<F>, lastPassRadix5InterleavedScaledGeneric<F>, out, in, interleavedTableR5L18, 90);
}

// 8 x 3 x 4
template <FftFamily F, bool scaled>
void fft96 (float* out, float* in)
{
    firstPassRadix8FullGeneric<F> (out, in, 96);
    middleStage<3, F> (in, out, twiddleTableR3L8, 96, 8);
    lastPass4<F, scaled> (out, in, twiddleTableR4L24, 96);
}

// 8 x 3 x 5
template <FftFamily F, bool scaled>
void fft120 (float* out, float* in)
{
    firstPassRadix8Generic<F> (out, in, 120);
    middleStage<3, F> (in, out, twiddleTableR3L8, 120, 8);
    lastPass5<F, scaled> (out, in, twiddleTableR5L24, 120);
}

// 4 x 3 x 3 x 4
template <FftFamily F, bool scaled>
void fft144 (float* out, float* in)
{
    firstPassRadix4FullGeneric<F> (out, in, 144);
    middleStage<3, F> (in, out, twiddleTableR3L4, 144, 4);
    middleStage<3, F> (out, in, twiddleTableR3L12, 144, 12);
    // The first pass and then two stages (out -> in -> out) leave the data in `out`, so the last
    // pass runs there in place with a nullptr source. After an odd number of middle stages the
    // data ends in `in`, which is passed as the source, as in 36 and 576.
    lastPass4<F, scaled> (out, nullptr, twiddleTableR4L36, 144);
}

// 8 x 4 x 5
template <FftFamily F, bool scaled>
void fft160 (float* out, float* in)
{
    // Eight-point sub-transforms grow to 32 in the radix-4 stage, and the radix-5 last pass then
    // reads them from `in`.
    firstPassRadix8FullGeneric<F> (out, in, 160);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L8, 160, 8);
    lastPass5<F, scaled> (out, in, twiddleTableR5L32, 160);
}

// 4 x 3 x 3 x 5
template <FftFamily F, bool scaled>
void fft180 (float* out, float* in)
{
    firstPassRadix4Generic<F> (out, in, 180);
    middleStage<3, F> (in, out, twiddleTableR3L4, 180, 4);
    middleStage<3, F> (out, in, twiddleTableR3L12, 180, 12);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L36, 180);
}

// 4 x 4 x 4 x 3
template <FftFamily F, bool scaled>
void fft192 (float* out, float* in)
{
    firstPassRadix4FullGeneric<F> (out, in, 192);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L4, 192, 4);
    // Lengths grow 4, 16, 64, and the radix-3 last pass joins three of 64 in place, since the
    // second middle stage wrote `out`.
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L16, 192, 16);
    lastPass3<F, scaled> (out, nullptr, twiddleTableR3L64, 192);
}

// 4 x 3 x 4 x 5
template <FftFamily F, bool scaled>
void fft240 (float* out, float* in)
{
    firstPassRadix4FullGeneric<F> (out, in, 240);
    middleStage<3, F> (in, out, twiddleTableR3L4, 240, 4);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L12, 240, 12);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L48, 240);
}

// 8 x 3 x 3 x 4
template <FftFamily F, bool scaled>
void fft288 (float* out, float* in)
{
    firstPassRadix8FullGeneric<F> (out, in, 288);
    middleStage<3, F> (in, out, twiddleTableR3L8, 288, 8);
    middleStage<3, F> (out, in, twiddleTableR3L24, 288, 24);
    lastPass4<F, scaled> (out, nullptr, twiddleTableR4L72, 288);
}

// 4 x 4 x 4 x 5
template <FftFamily F, bool scaled>
void fft320 (float* out, float* in)
{
    firstPassRadix4FullGeneric<F> (out, in, 320);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L4, 320, 4);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L16, 320, 16);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L64, 320);
}

// 8 x 3 x 3 x 5
template <FftFamily F, bool scaled>
void fft360 (float* out, float* in)
{
    firstPassRadix8Generic<F> (out, in, 360);
    middleStage<3, F> (in, out, twiddleTableR3L8, 360, 8);
    middleStage<3, F> (out, in, twiddleTableR3L24, 360, 24);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L72, 360);
}

// 8 x 3 x 4 x 4
template <FftFamily F, bool scaled>
void fft384 (float* out, float* in)
{
    firstPassRadix8FullGeneric<F> (out, in, 384);
    middleStage<3, F> (in, out, twiddleTableR3L8, 384, 8);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L24, 384, 24);
    lastPass4<F, scaled> (out, nullptr, twiddleTableR4L96, 384);
}

// 8 x 3 x 4 x 5
template <FftFamily F, bool scaled>
void fft480 (float* out, float* in)
{
    // Lengths grow 8, 24, 96. The two middle stages return the data to `out`, so the radix-5 last
    // pass works there in place with twiddleTableR5L96.
    firstPassRadix8FullGeneric<F> (out, in, 480);
    middleStage<3, F> (in, out, twiddleTableR3L8, 480, 8);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L24, 480, 24);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L96, 480);
}

// 4 x 3 x 3 x 4 x 4
template <FftFamily F, bool scaled>
void fft576 (float* out, float* in)
{
    // Four stages follow this pass (out -> in -> out -> in), so the last pass reads `in` into
    // `out`. Lengths grow 4, 12, 36, 144, and 4 · 144 = 576.
    firstPassRadix4FullGeneric<F> (out, in, 576);
    middleStage<3, F> (in, out, twiddleTableR3L4, 576, 4);
    middleStage<3, F> (out, in, twiddleTableR3L12, 576, 12);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L36, 576, 36);
    lastPass4<F, scaled> (out, in, twiddleTableR4L144, 576);
}

// 8 x 4 x 4 x 5
template <FftFamily F, bool scaled>
void fft640 (float* out, float* in)
{
    firstPassRadix8FullGeneric<F> (out, in, 640);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L8, 640, 8);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L32, 640, 32);
    lastPass5<F, scaled> (out, nullptr, twiddleTableR5L128, 640);
}

// 4 x 3 x 3 x 4 x 5
template <FftFamily F, bool scaled>
void fft720 (float* out, float* in)
{
    // Same buffer order as 576, with lengths 4, 12, 36, 144 and a radix-5 last pass: 5 · 144 =
    // 720.
    firstPassRadix4FullGeneric<F> (out, in, 720);
    middleStage<3, F> (in, out, twiddleTableR3L4, 720, 4);
    middleStage<3, F> (out, in, twiddleTableR3L12, 720, 12);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L36, 720, 36);
    lastPass5<F, scaled> (out, in, twiddleTableR5L144, 720);
}

// 4 x 4 x 4 x 4 x 3
template <FftFamily F, bool scaled>
void fft768 (float* out, float* in)
{
    // Only radix-4 middle stages follow, with L = 4, 16, 64. The third writes `in`, so the radix-3
    // last pass over sub-transforms of 256 points reads from `in`.
    firstPassRadix4FullGeneric<F> (out, in, 768);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L4, 768, 4);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L16, 768, 16);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L64, 768, 64);
    lastPass3<F, scaled> (out, in, twiddleTableR3L256, 768);
}

// 4 x 3 x 4 x 4 x 5
template <FftFamily F, bool scaled>
void fft960 (float* out, float* in)
{
    // Lengths grow 4, 12, 48, 192, and 5 · 192 = 960. The table given to each stage must have the
    // L of the length entering it, since the table's rows are computed for M = r L.
    firstPassRadix4FullGeneric<F> (out, in, 960);
    middleStage<3, F> (in, out, twiddleTableR3L4, 960, 4);
    middlePassRadix4Sse<F> (out, in, twiddleTableR4L12, 960, 12);
    middlePassRadix4Sse<F> (in, out, twiddleTableR4L48, 960, 48);
    lastPass5<F, scaled> (out, in, twiddleTableR5L192, 960);
}
} // namespace
} // namespace fft_generic

// Each line defines at file scope fftForward<n>Generic, fftBackward<n>Generic and their Scaled
// forms. They instantiate the plan fft<n> for both families with scaled false and true, while the
// plans themselves stay in the anonymous namespace.
ORVANE_GENERIC_KERNELS (12, fft12)
ORVANE_GENERIC_KERNELS (15, fft15)
ORVANE_GENERIC_KERNELS (20, fft20)
ORVANE_GENERIC_KERNELS (24, fft24)
ORVANE_GENERIC_KERNELS (30, fft30)
ORVANE_GENERIC_KERNELS (36, fft36)
ORVANE_GENERIC_KERNELS (40, fft40)
ORVANE_GENERIC_KERNELS (45, fft45)
ORVANE_GENERIC_KERNELS (48, fft48)
ORVANE_GENERIC_KERNELS (60, fft60)
ORVANE_GENERIC_KERNELS (72, fft72)
ORVANE_GENERIC_KERNELS (80, fft80)
ORVANE_GENERIC_KERNELS (90, fft90)
ORVANE_GENERIC_KERNELS (96, fft96)
ORVANE_GENERIC_KERNELS (120, fft120)
ORVANE_GENERIC_KERNELS (144, fft144)
ORVANE_GENERIC_KERNELS (160, fft160)
ORVANE_GENERIC_KERNELS (180, fft180)
ORVANE_GENERIC_KERNELS (192, fft192)
ORVANE_GENERIC_KERNELS (240, fft240)
ORVANE_GENERIC_KERNELS (288, fft288)
ORVANE_GENERIC_KERNELS (320, fft320)
ORVANE_GENERIC_KERNELS (360, fft360)
ORVANE_GENERIC_KERNELS (384, fft384)
ORVANE_GENERIC_KERNELS (480, fft480)
ORVANE_GENERIC_KERNELS (576, fft576)
ORVANE_GENERIC_KERNELS (640, fft640)
ORVANE_GENERIC_KERNELS (720, fft720)
ORVANE_GENERIC_KERNELS (768, fft768)
ORVANE_GENERIC_KERNELS (960, fft960)
