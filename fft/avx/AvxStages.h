#pragma once

// The AVX tier's primitives and, compiled with them, the shared split-block butterflies and stages.
// Only the AVX translation units include this header; everything in it lives in fft_avx, so that
// no copy compiled with AVX instructions can stand in for another tier's code at link time.
// These units include no other header with inline functions for the same reason.

#ifndef __AVX__
#error "the AVX tier is compiled with -mavx"
#endif

#include "FftFamily.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace fft_avx
{
// Eight complex values per split block: 8 real parts, then 8 imaginary parts (64 bytes).
constexpr int32_t blockWidth = 8;

using Vec = __m256;

struct Block
{
    Vec re;
    Vec im;
};

[[gnu::always_inline]] inline Vec splat (float value) { return _mm256_set1_ps (value); }
[[gnu::always_inline]] inline Vec add (Vec a, Vec b) { return _mm256_add_ps (a, b); }
[[gnu::always_inline]] inline Vec sub (Vec a, Vec b) { return _mm256_sub_ps (a, b); }
[[gnu::always_inline]] inline Vec mul (Vec a, Vec b) { return _mm256_mul_ps (a, b); }
[[gnu::always_inline]] inline Vec negate (Vec a) { return _mm256_xor_ps (a, _mm256_set1_ps (-0.0f)); }

[[gnu::always_inline]] inline Block loadBlock (const float* p) { return {_mm256_loadu_ps (p), _mm256_loadu_ps (p + 8)}; }

[[gnu::always_inline]] inline void storeBlock (float* p, Block v)
{
    _mm256_storeu_ps (p, v.re);
    _mm256_storeu_ps (p + 8, v.im);
}

// Eight consecutive interleaved values as one split row. The in-lane shuffles leave lane l holding
// value rowOrder[l].
constexpr int32_t rowOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};

[[gnu::always_inline]] inline Block loadInterleavedRow (const float* p)
{
    const Vec low = _mm256_loadu_ps (p), high = _mm256_loadu_ps (p + 8);
    return {_mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)), _mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1))};
}

// The eight values of a split block as interleaved pairs: values 0..3 in `first`, 4..7 in `second`.
struct InterleavedPairs
{
    Vec first;
    Vec second;
};

[[gnu::always_inline]] inline InterleavedPairs interleave (Block v)
{
    const Vec low = _mm256_unpacklo_ps (v.re, v.im);  // values 0, 1 | 4, 5
    const Vec high = _mm256_unpackhi_ps (v.re, v.im); // values 2, 3 | 6, 7
    return {_mm256_permute2f128_ps (low, high, 0x20), _mm256_permute2f128_ps (low, high, 0x31)};
}

// The eight values of a split block as interleaved pairs at p, as two full vectors: a later
// 256-bit load of either is served by one store, which halves stored apart cannot do.
[[gnu::always_inline]] inline void storeInterleaved (float* p, Block v)
{
    const InterleavedPairs pairs = interleave (v);
    _mm256_storeu_ps (p, pairs.first);
    _mm256_storeu_ps (p + 8, pairs.second);
}

// The in-lane steps of an 8 x 8 transpose of rows: afterwards quads[r + c] holds lanes c | c + 4
// of the rows r..r + 3 (r = 0, 4). What remains is joining 128-bit halves.
[[gnu::always_inline]] inline void transposeWithinLanes (const Vec (&rows)[8], Vec (&quads)[8])
{
    Vec pairs[8];
    for (int r = 0; r < 8; r += 2)
    {
        pairs[r] = _mm256_unpacklo_ps (rows[r], rows[r + 1]);
        pairs[r + 1] = _mm256_unpackhi_ps (rows[r], rows[r + 1]);
    }
    for (int r = 0; r < 8; r += 4)
    {
        quads[r] = _mm256_shuffle_ps (pairs[r], pairs[r + 2], _MM_SHUFFLE (1, 0, 1, 0));
        quads[r + 1] = _mm256_shuffle_ps (pairs[r], pairs[r + 2], _MM_SHUFFLE (3, 2, 3, 2));
        quads[r + 2] = _mm256_shuffle_ps (pairs[r + 1], pairs[r + 3], _MM_SHUFFLE (1, 0, 1, 0));
        quads[r + 3] = _mm256_shuffle_ps (pairs[r + 1], pairs[r + 3], _MM_SHUFFLE (3, 2, 3, 2));
    }
}

// The 8 x 8 transpose in registers: afterwards v[c] lane r holds what v[r] lane c held.
[[gnu::always_inline]] inline void transposeInRegisters (Vec (&v)[8])
{
    Vec quads[8];
    transposeWithinLanes (v, quads);
    for (int c = 0; c < 4; ++c)
    {
        v[c] = _mm256_permute2f128_ps (quads[c], quads[c + 4], 0x20);
        v[c + 4] = _mm256_permute2f128_ps (quads[c], quads[c + 4], 0x31);
    }
}

// One component of a first-stage group: rows[q] holds output q, lane l belonging to sub-transform
// rowOrder[l]. Transposed so that each sub-transform's 8 outputs form one vector, stored at
// out + 16 rowOrder[l] + offset (offset 0 for the real parts, 8 for the imaginary parts).
[[gnu::always_inline]] inline void storeTransposedComponent (float* out, int32_t offset, Vec (&rows)[8])
{
    transposeInRegisters (rows);
    for (int l = 0; l < 8; ++l)
        _mm256_storeu_ps (out + 16 * rowOrder[l] + offset, rows[l]);
}

// The eight outputs q of a first-stage group, rows[q] with lane l belonging to sub-transform
// rowOrder[l], stored as one split block per sub-transform from out on.
[[gnu::always_inline]] inline void storeGroupTransposed (float* out, const Block (&rows)[8])
{
    Vec re[8], im[8];
    for (int q = 0; q < 8; ++q)
    {
        re[q] = rows[q].re;
        im[q] = rows[q].im;
    }
    storeTransposedComponent (out, 0, re);
    storeTransposedComponent (out, 8, im);
}

#include "common/SplitBlockButterflies.inc"
#include "common/SplitBlockStages.inc"
} // namespace fft_avx
