// The AVX kernels of 12, 15, 20, 30 and 36 points: two stages in registers, from `in`, which they
// only read, straight into `out`. N = r1 r2: r1-point transforms lane by lane across r1 rows of r2
// input values, a transpose into r2 rows of sub-transforms of length r1, the twiddle rows (r2, r1),
// and r2-point transforms across those rows. Loads and stores that would pass the end of a buffer
// are masked.

#include "avx/AvxKernelPlan.h"
#include "avx/AvxShortRuns.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
namespace
{
template <int firstRadix, int lastRadix, FftFamily F, bool scaled>
[[gnu::always_inline]] inline void straightLineTransform (float* out, const float* in, const float* twiddleRows)
{
    constexpr int32_t n = firstRadix * lastRadix, floats = 2 * n;
    // Row m holds x[r2 m + j] in lane rowOrder[j]: stage 1 takes the sub-transform of j lane by lane.
    Block rows[firstRadix];
    for (int m = 0; m < firstRadix; ++m)
        rows[m] = loadShortRow (in + 2 * lastRadix * m, lastRadix, floats - 2 * lastRadix * m);
    dft<firstRadix, F> (rows);

    // Row t becomes sub-transform t, its value k in lane k.
    Block columns[8];
    transposeBlocks (rows, columns);
    const Vec factor = splat (1.0f / static_cast<float> (n));
    Block subTransforms[lastRadix];
    for (int t = 0; t < lastRadix; ++t)
    {
        Block row = columns[rowOrder[t]];
        if constexpr (scaled)
            row = scaleBlock (row, factor);
        subTransforms[t] = t == 0 ? row : twiddle<F> (row, loadBlock (twiddleRows + 16 * (t - 1)));
    }
    dft<lastRadix, F> (subTransforms);

    // Row q holds X[r1 q .. r1 q + r1 - 1]; the rows are stored in order, each over the surplus of
    // the one before.
    for (int q = 0; q < lastRadix; ++q)
        storeShortInterleaved (out + 2 * firstRadix * q, subTransforms[q], firstRadix, floats - 2 * firstRadix * q);
}

// 4 x 3
template <FftFamily F, bool scaled>
void fft12 (float* out, float* in)
{
    straightLineTransform<4, 3, F, scaled> (out, in, twiddleTableR3L4);
}

// 5 x 3
template <FftFamily F, bool scaled>
void fft15 (float* out, float* in)
{
    straightLineTransform<5, 3, F, scaled> (out, in, twiddleTableR3L5);
}

// 5 x 4
template <FftFamily F, bool scaled>
void fft20 (float* out, float* in)
{
    straightLineTransform<5, 4, F, scaled> (out, in, twiddleTableR4L5);
}

// 6 x 5
template <FftFamily F, bool scaled>
void fft30 (float* out, float* in)
{
    straightLineTransform<6, 5, F, scaled> (out, in, twiddleTableR5L6);
}

// 6 x 6
template <FftFamily F, bool scaled>
void fft36 (float* out, float* in)
{
    straightLineTransform<6, 6, F, scaled> (out, in, twiddleTableR6L6);
}
} // namespace
} // namespace fft_avx

ORVANE_AVX_KERNELS (12, fft12)
ORVANE_AVX_KERNELS (15, fft15)
ORVANE_AVX_KERNELS (20, fft20)
ORVANE_AVX_KERNELS (30, fft30)
ORVANE_AVX_KERNELS (36, fft36)
