#include "avx/AvxShortRuns.h"
#include "avx/AvxSmallSizePasses.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
namespace
{
// The 8-point first stage of N = 8 S for S < 8 sub-transforms: row m is x[S m .. S m + S - 1],
// with masked loads where a vector would pass the end of `in`, and only the S split blocks of
// the result are stored. The arithmetic is that of firstPassRadix8, lane for lane.
template <int32_t subTransforms, FftFamily F>
[[gnu::always_inline]] inline void shortFirstStage (float* out, const float* in)
{
    constexpr int32_t floats = 16 * subTransforms;
    Block rows[8];
    butterfly<8, F> ([&] (int m) { return loadShortRow (in + 2 * subTransforms * m, subTransforms, floats - 2 * subTransforms * m); },
                     [&] (int q, Block value) { rows[q] = value; });
    Block columns[8];
    transposeBlocks (rows, columns);
    for (int j = 0; j < subTransforms; ++j)
        storeBlock (out + 16 * j, columns[rowOrder[j]]);
}

// Four rows whose lane l belongs to sub-transform rowOrder[l], stored as the 4 values of each
// sub-transform in turn: 32 floats from p.
[[gnu::always_inline]] inline void storeColumnsOfFour (float* p, Vec row0, Vec row1, Vec row2, Vec row3)
{
    const Vec low01 = _mm256_unpacklo_ps (row0, row1), high01 = _mm256_unpackhi_ps (row0, row1);
    const Vec low23 = _mm256_unpacklo_ps (row2, row3), high23 = _mm256_unpackhi_ps (row2, row3);
    // Sub-transforms 0 | 2, 1 | 3, 4 | 6 and 5 | 7, one per 128-bit half.
    const Vec first02 = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (1, 0, 1, 0));
    const Vec first13 = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (3, 2, 3, 2));
    const Vec second46 = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (1, 0, 1, 0));
    const Vec second57 = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (3, 2, 3, 2));
    _mm256_storeu_ps (p, _mm256_permute2f128_ps (first02, first13, 0x20));
    _mm256_storeu_ps (p + 8, _mm256_permute2f128_ps (first02, first13, 0x31));
    _mm256_storeu_ps (p + 16, _mm256_permute2f128_ps (second46, second57, 0x20));
    _mm256_storeu_ps (p + 24, _mm256_permute2f128_ps (second46, second57, 0x31));
}

// The last stage of radix r over split halves: the r sub-transforms of length L = N / r >= 8 in
// source, with the halves table (r, L), become X[0..N-1] interleaved in `out`. Blocks of 8
// consecutive k, and when L is not a multiple of 8 one more on the last 8 k, which overlaps the
// block before it and writes its values again. The scaled form multiplies every loaded value.
template <int radix, FftFamily F, bool scaled>
[[gnu::always_inline]] inline void halvesLastStage (float* out, const float* source, const float* table, int32_t n, float scale)
{
    const int32_t length = n / radix;
    const Vec factor = splat (scale);
    const auto block = [&] (int32_t k0) {
        const auto loadRow = [&] (int t) {
            Block row = loadHalves (source + length * t + k0, n);
            if constexpr (scaled)
                row = scaleBlock (row, factor);
            return t == 0 ? row : twiddle<F> (row, loadHalves (table + length * (t - 1) + k0, (radix - 1) * length));
        };
        butterfly<radix, F> (loadRow, [&] (int q, Block value) { storeInterleaved (out + 2 * (k0 + length * q), value); });
    };
    for (int32_t k0 = 0; k0 + blockWidth <= length; k0 += blockWidth)
        block (k0);
    if (length % blockWidth != 0)
        block (length - blockWidth);
}
} // namespace

template <FftFamily F>
void firstPassRadix4Halves (float* out, const float* in, int32_t n)
{
    const int32_t subTransforms = n / 4;
    // Sub-transforms j0..j0 + 7; a last block on the final 8 overlaps the one before it.
    const auto block = [&] (int32_t j0) {
        Block rows[4];
        butterfly<4, F> ([&] (int m) { return loadInterleavedRow (in + 2 * (j0 + subTransforms * m)); },
                         [&] (int q, Block value) { rows[q] = value; });
        storeColumnsOfFour (out + 4 * j0, rows[0].re, rows[1].re, rows[2].re, rows[3].re);
        storeColumnsOfFour (out + n + 4 * j0, rows[0].im, rows[1].im, rows[2].im, rows[3].im);
    };
    for (int32_t j0 = 0; j0 + blockWidth <= subTransforms; j0 += blockWidth)
        block (j0);
    if (subTransforms % blockWidth != 0)
        block (subTransforms - blockWidth);
}

// Sub-transforms 0..7 in the lanes, stored as full vectors in increasing j whose three surplus
// lanes the next store overwrites; sub-transform 8 in scalar arithmetic, stored after them with
// 5-lane masked stores (floats 40..44 and 85..89, which also covers the surplus of the last vector
// stores).
template <FftFamily F>
void firstPass45Radix5 (float* out, const float* in)
{
    constexpr int32_t n = 45, subTransforms = 9;
    Block rows[5];
    butterfly<5, F> ([&] (int m) { return loadInterleavedRow (in + 2 * subTransforms * m); },
                     [&] (int q, Block value) { rows[q] = value; });
    Block columns[8];
    transposeBlocks (rows, columns);
    for (int j = 0; j < 8; ++j)
        storeHalves (out + 5 * j, n, columns[rowOrder[j]]);

    constexpr int32_t last = subTransforms - 1;
    const Block lastValues = scalar::firstStageSubTransform<5, F> (in + 2 * last, subTransforms);
    storeFirst (out + 5 * last, 5, lastValues.re);
    storeFirst (out + n + 5 * last, 5, lastValues.im);
}

// Two groups of sub-transforms, j = 0..7 and j = 7..14 (7 twice, with the same values), stored as
// full vectors in increasing j whose two surplus lanes the next store overwrites; the last
// sub-transform is stored with 6 lanes, so that no store passes the end of a half.
template <FftFamily F>
void firstPass90Radix6 (float* out, const float* in)
{
    constexpr int32_t n = 90, subTransforms = 15;
    const auto group = [&] (int32_t j0) {
        Block rows[6];
        butterfly<6, F> ([&] (int m) { return loadInterleavedRow (in + 2 * (j0 + subTransforms * m)); },
                         [&] (int q, Block value) { rows[q] = value; });
        Block columns[8];
        transposeBlocks (rows, columns);
        for (int l = 0; l < 8; ++l)
        {
            const int32_t j = j0 + l;
            const Block values = columns[rowOrder[l]];
            const int lanes = j == subTransforms - 1 ? 6 : blockWidth;
            storeFirst (out + 6 * j, lanes, values.re);
            storeFirst (out + n + 6 * j, lanes, values.im);
        }
    };
    group (0);
    group (subTransforms - 8);
}

template <FftFamily F>
void firstPass24Radix8 (float* out, const float* in)
{
    shortFirstStage<3, F> (out, in);
}

template <FftFamily F>
void firstPass40Radix8 (float* out, const float* in)
{
    shortFirstStage<5, F> (out, in);
}

template <FftFamily F>
void firstPass48Radix8 (float* out, const float* in)
{
    shortFirstStage<6, F> (out, in);
}

// Sub-transforms 0..7 as one group of the shared first stage; sub-transform 8 in scalar
// arithmetic, stored as its split block at float 128.
template <FftFamily F>
void firstPass72Radix8 (float* out, const float* in)
{
    constexpr int32_t subTransforms = 9, last = subTransforms - 1;
    firstStageGroup<F> (out, in, subTransforms, 0);
    storeBlock (out + 16 * last, scalar::firstStageSubTransform<8, F> (in + 2 * last, subTransforms));
}

template <FftFamily F>
void lastPassRadix5Halves (float* out, const float* source, const float* table, int32_t n)
{
    halvesLastStage<5, F, false> (out, source, table, n, 1.0f);
}

template <FftFamily F>
void lastPassRadix5HalvesScaled (float* out, const float* source, const float* table, int32_t n, float scale)
{
    halvesLastStage<5, F, true> (out, source, table, n, scale);
}

template <FftFamily F>
void lastPass45Radix3 (float* out, const float* source)
{
    halvesLastStage<3, F, false> (out, source, halvesTableR3L15, 45, 1.0f);
}

template <FftFamily F>
void lastPass45Radix3Scaled (float* out, const float* source)
{
    halvesLastStage<3, F, true> (out, source, halvesTableR3L15, 45, 1.0f / 45);
}

// Every row of the one block is loaded before the first result is stored: in place on `out`.
template <FftFamily F>
void lastPass48Radix6 (float* out)
{
    lastStage<6, F, false> (out, nullptr, twiddleTableR6L8, 48, 1.0f);
}

template <FftFamily F>
void lastPass48Radix6Scaled (float* out)
{
    lastStage<6, F, true> (out, nullptr, twiddleTableR6L8, 48, 1.0f / 48);
}

#define ORVANE_AVX_BOTH_FORMS(name, parameters)         \
    template void name<FftFamily::forward> parameters; \
    template void name<FftFamily::backward> parameters;

ORVANE_AVX_BOTH_FORMS (firstPassRadix4Halves, (float*, const float*, int32_t))
ORVANE_AVX_BOTH_FORMS (firstPass45Radix5, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (firstPass90Radix6, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (firstPass24Radix8, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (firstPass40Radix8, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (firstPass48Radix8, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (firstPass72Radix8, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (lastPassRadix5Halves, (float*, const float*, const float*, int32_t))
ORVANE_AVX_BOTH_FORMS (lastPassRadix5HalvesScaled, (float*, const float*, const float*, int32_t, float))
ORVANE_AVX_BOTH_FORMS (lastPass45Radix3, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (lastPass45Radix3Scaled, (float*, const float*))
ORVANE_AVX_BOTH_FORMS (lastPass48Radix6, (float*))
ORVANE_AVX_BOTH_FORMS (lastPass48Radix6Scaled, (float*))
} // namespace fft_avx
