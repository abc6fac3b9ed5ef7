// The AVX kernels of 16 and 32 points, held wholly in registers: `in` is read once, `out` written
// once. The scaled kernels multiply the loaded vectors by 1/N.

#include "avx/AvxKernelPlan.h"
#include "avx/AvxStages.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
namespace
{
// Four interleaved complex values x[4m .. 4m + 3], scaled by 1/N in a scaled kernel.
template <bool scaled>
Vec loadQuad (const float* in, int m, float scale)
{
    const Vec v = _mm256_loadu_ps (in + 8 * m);
    if constexpr (scaled)
        return mul (v, splat (scale));
    else
        return v;
}

// Interleaved values times the family's fourth root of unity: -i forward, +i backward.
template <FftFamily F>
Vec interleavedTimesOmega4 (Vec v)
{
    const Vec swapped = _mm256_permute_ps (v, _MM_SHUFFLE (2, 3, 0, 1));
    const Vec negateImaginary = _mm256_setr_ps (0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f);
    const Vec negateReal = _mm256_setr_ps (-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f);
    return _mm256_xor_ps (swapped, F == FftFamily::forward ? negateImaginary : negateReal);
}

// 128-bit halves of two blocks, as _mm256_permute2f128_ps selects them.
template <int selector>
Block permuteHalves (Block a, Block b)
{
    return {_mm256_permute2f128_ps (a.re, b.re, selector), _mm256_permute2f128_ps (a.im, b.im, selector)};
}

// Radix 4 over x[j + 4m] on interleaved quads (value j in slot j); radix 2 over the pairs of
// sub-transforms (0, 2) and (1, 3) with ω_8^k, k = 0..3 held twice, lane 4i + k; radix 2 over
// the two 8-point sub-transforms with the table (2, 8).
template <FftFamily F, bool scaled>
void fft16 (float* out, float* in)
{
    const float scale = 1.0f / 16;
    const Vec x0 = loadQuad<scaled> (in, 0, scale), x1 = loadQuad<scaled> (in, 1, scale);
    const Vec x2 = loadQuad<scaled> (in, 2, scale), x3 = loadQuad<scaled> (in, 3, scale);
    const Vec sum02 = add (x0, x2), difference02 = sub (x0, x2);
    const Vec sum13 = add (x1, x3), rotated13 = interleavedTimesOmega4<F> (sub (x1, x3));
    // y[q] holds output q of sub-transform j in slot j.
    const Vec y0 = add (sum02, sum13), y2 = sub (sum02, sum13);
    const Vec y1 = add (difference02, rotated13), y3 = sub (difference02, rotated13);

    // Split and transpose: sub-transforms 0 | 1 into one block and 2 | 3 into the other, k inside.
    const Vec low01 = _mm256_unpacklo_ps (y0, y1), low23 = _mm256_unpacklo_ps (y2, y3);
    const Vec high01 = _mm256_unpackhi_ps (y0, y1), high23 = _mm256_unpackhi_ps (y2, y3);
    const Vec re02 = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (1, 0, 1, 0));
    const Vec im02 = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (3, 2, 3, 2));
    const Vec re13 = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (1, 0, 1, 0));
    const Vec im13 = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (3, 2, 3, 2));
    const Block first = permuteHalves<0x20> ({re02, im02}, {re13, im13});
    const Block second = permuteHalves<0x31> ({re02, im02}, {re13, im13});

    const Block twiddled = twiddle<F> (second, loadBlock (twiddleRowsR2L4Twice));
    const Block low = first + twiddled, high = first - twiddled; // k = 0..3 and 4..7 of sub-transforms 0 | 1
    const Block even = permuteHalves<0x20> (low, high), odd = permuteHalves<0x31> (low, high);

    const Block odd16 = twiddle<F> (odd, loadBlock (twiddleTableR2L8));
    storeInterleaved (out, even + odd16);
    storeInterleaved (out + 16, even - odd16);
}

// Both splits of two interleaved quads: lane l holds row 2p + s, value j, with s = (l >> 1) & 1
// and j = (l & 1) + 2 (l >> 2).
Block splitQuads (Vec evenRow, Vec oddRow)
{
    return {_mm256_shuffle_ps (evenRow, oddRow, _MM_SHUFFLE (2, 0, 2, 0)), _mm256_shuffle_ps (evenRow, oddRow, _MM_SHUFFLE (3, 1, 3, 1))};
}

template <int selector>
Block shuffleBlocks (Block a, Block b)
{
    return {_mm256_shuffle_ps (a.re, b.re, selector), _mm256_shuffle_ps (a.im, b.im, selector)};
}

// One component of the 8 outputs of the sub-transforms j = 0..3, given per 128-bit half as
// [q_a of j_x, j_y, q_b of j_x, j_y] with (j_x, j_y) = (0, 1) | (2, 3) and (q_a, q_b) = (0, 1),
// (2, 3), (4, 5), (6, 7): values[j] becomes outputs 0..7 of sub-transform j.
void transposeOutputs (Vec q01, Vec q23, Vec q45, Vec q67, Vec (&values)[4])
{
    const Vec low0123 = _mm256_unpacklo_ps (q01, q23), high0123 = _mm256_unpackhi_ps (q01, q23);
    const Vec low4567 = _mm256_unpacklo_ps (q45, q67), high4567 = _mm256_unpackhi_ps (q45, q67);
    const Vec first02 = _mm256_unpacklo_ps (low0123, high0123), first13 = _mm256_unpackhi_ps (low0123, high0123);
    const Vec second02 = _mm256_unpacklo_ps (low4567, high4567), second13 = _mm256_unpackhi_ps (low4567, high4567);
    values[0] = _mm256_permute2f128_ps (first02, second02, 0x20);
    values[1] = _mm256_permute2f128_ps (first13, second13, 0x20);
    values[2] = _mm256_permute2f128_ps (first02, second02, 0x31);
    values[3] = _mm256_permute2f128_ps (first13, second13, 0x31);
}

// Radix 8 over x[j + 4m], j = 0..3, as 4-point transforms of the even and the odd rows (side by
// side in each vector) joined with ω_8^q; the transpose into the four 8-point sub-transforms;
// radix 4 with the table (4, 8).
template <FftFamily F, bool scaled>
void fft32 (float* out, float* in)
{
    const float scale = 1.0f / 32;
    Block rows[4];
    for (int p = 0; p < 4; ++p)
        rows[p] = splitQuads (loadQuad<scaled> (in, 2 * p, scale), loadQuad<scaled> (in, 2 * p + 1, scale));
    dft<4, F> (rows);

    // Outputs q and q + 1 of the even rows side by side, and those of the odd rows.
    const Block even01 = shuffleBlocks<_MM_SHUFFLE (1, 0, 1, 0)> (rows[0], rows[1]);
    const Block odd01 = shuffleBlocks<_MM_SHUFFLE (3, 2, 3, 2)> (rows[0], rows[1]);
    const Block even23 = shuffleBlocks<_MM_SHUFFLE (1, 0, 1, 0)> (rows[2], rows[3]);
    const Block odd23 = shuffleBlocks<_MM_SHUFFLE (3, 2, 3, 2)> (rows[2], rows[3]);
    // ω_8^q as stored twiddles (cos, -sin), lanes of q = 0 and 1, then of q = 2 and 3.
    const float h = 0.70710677f;
    const Block omega01 = {_mm256_setr_ps (1.0f, 1.0f, h, h, 1.0f, 1.0f, h, h), _mm256_setr_ps (0.0f, 0.0f, -h, -h, 0.0f, 0.0f, -h, -h)};
    const Block omega23 = {_mm256_setr_ps (0.0f, 0.0f, -h, -h, 0.0f, 0.0f, -h, -h),
                           _mm256_setr_ps (-1.0f, -1.0f, -h, -h, -1.0f, -1.0f, -h, -h)};
    const Block twiddled01 = twiddle<F> (odd01, omega01), twiddled23 = twiddle<F> (odd23, omega23);
    const Block q01 = even01 + twiddled01, q45 = even01 - twiddled01;
    const Block q23 = even23 + twiddled23, q67 = even23 - twiddled23;

    Vec re[4], im[4];
    transposeOutputs (q01.re, q23.re, q45.re, q67.re, re);
    transposeOutputs (q01.im, q23.im, q45.im, q67.im, im);
    Block subTransforms[4] = {{re[0], im[0]}, {re[1], im[1]}, {re[2], im[2]}, {re[3], im[3]}};
    for (int t = 1; t < 4; ++t)
        subTransforms[t] = twiddle<F> (subTransforms[t], loadBlock (twiddleTableR4L8 + 16 * (t - 1)));
    dft<4, F> (subTransforms);
    for (int q = 0; q < 4; ++q)
        storeInterleaved (out + 16 * q, subTransforms[q]);
}
} // namespace
} // namespace fft_avx

ORVANE_AVX_KERNELS (16, fft16)
ORVANE_AVX_KERNELS (32, fft32)
