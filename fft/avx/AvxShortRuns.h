#pragma once

// What the AVX kernels and passes of the small mixed sizes add to AvxStages.h: runs of fewer
// values than a vector holds (lane masks, masked loads and stores, transposes in registers), the
// split-halves layout, and the shared butterflies on single floats for the one sub-transform that
// two first passes compute with scalar arithmetic. Included by the AVX units only.

#include "avx/AvxStages.h"

namespace fft_avx
{
// Eight set lanes followed by eight clear ones: the eight lanes from 8 - count on enable exactly
// the first count lanes.
alignas (64) constexpr int32_t laneMaskWindow[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

[[gnu::always_inline]] inline __m256i firstLanes (int count)
{
    return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (laneMaskWindow + 8 - count));
}

// The floats p[0 .. count - 1] (count >= 1) in the first lanes, the others zero: a plain load from
// 8 floats on, otherwise a masked one, which reads nothing at or after p + count.
[[gnu::always_inline]] inline Vec loadFirst (const float* p, int count)
{
    if (count >= blockWidth)
        return _mm256_loadu_ps (p);
    return _mm256_maskload_ps (p, firstLanes (count));
}

// The first count lanes of v (count >= 1) to p[0 .. count - 1], all eight from count 8 on.
[[gnu::always_inline]] inline void storeFirst (float* p, int count, Vec v)
{
    if (count >= blockWidth)
        _mm256_storeu_ps (p, v);
    else
        _mm256_maskstore_ps (p, firstLanes (count), v);
}

// columns[l] lane q holds lane l of rows[q], q < count; its lanes from count on are zero.
template <int count>
[[gnu::always_inline]] inline void transposeBlocks (const Block (&rows)[count], Block (&columns)[8])
{
    Vec re[8], im[8];
    for (int q = 0; q < 8; ++q)
    {
        re[q] = q < count ? rows[q].re : _mm256_setzero_ps();
        im[q] = q < count ? rows[q].im : _mm256_setzero_ps();
    }
    transposeInRegisters (re);
    transposeInRegisters (im);
    for (int l = 0; l < 8; ++l)
        columns[l] = {re[l], im[l]};
}

// The interleaved values 0..count - 1 (count <= 8) at p as one split row, value j in lane
// rowOrder[j] (rowOrder is its own inverse); floatsLeft floats lie between p and the end of the
// buffer, and a load that would pass it is masked. Up to four values take one vector, which then
// feeds both halves of the shuffles.
[[gnu::always_inline]] inline Block loadShortRow (const float* p, int count, int floatsLeft)
{
    const Vec low = loadFirst (p, floatsLeft);
    const Vec high = count > 4 ? loadFirst (p + 8, floatsLeft - 8) : low;
    return {_mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)), _mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1))};
}

// Values 0..count - 1 of v (count <= 8) as interleaved pairs at p, with whole-vector stores that
// may also write the values after them, except where a store would pass floatsLeft floats from p:
// there it is masked.
[[gnu::always_inline]] inline void storeShortInterleaved (float* p, Block v, int count, int floatsLeft)
{
    const InterleavedPairs pairs = interleave (v);
    storeFirst (p, floatsLeft, pairs.first);
    if (count > 4)
        storeFirst (p + 8, floatsLeft - 8, pairs.second);
}

// Eight values of a split-halves buffer: real parts from p, imaginary parts from p + half (half
// = N, the buffer's value count; for a halves twiddle table, the offset of its sine rows).
[[gnu::always_inline]] inline Block loadHalves (const float* p, int32_t half) { return {_mm256_loadu_ps (p), _mm256_loadu_ps (p + half)}; }

[[gnu::always_inline]] inline void storeHalves (float* p, int32_t half, Block v)
{
    _mm256_storeu_ps (p, v.re);
    _mm256_storeu_ps (p + half, v.im);
}

// The shared butterflies on single floats: the same operations in the same order as on a lane.
namespace scalar
{
#include "common/ScalarPrimitives.inc"
#include "common/SplitBlockButterflies.inc"

// One sub-transform of a first stage: the r-point transform of the interleaved values
// x[stride m], m = 0..r-1, from x, computed one float at a time; its value q in lane q of the
// vectors returned, lanes from r on zero. Handed back in vectors, so that the caller stores it
// with full or masked vector stores. Defined here, so that the butterflies it calls are found in
// this namespace alone.
template <int radix, FftFamily F>
[[gnu::always_inline]] inline fft_avx::Block firstStageSubTransform (const float* x, int32_t stride)
{
    float re[8] = {}, im[8] = {};
    butterfly<radix, F> ([&] (int m) { return Block {x[2 * stride * m], x[2 * stride * m + 1]}; },
                         [&] (int q, Block value) {
                             re[q] = value.re;
                             im[q] = value.im;
                         });
    // Built in registers: a vector load of floats just stored one by one would wait for them.
    return {_mm256_setr_ps (re[0], re[1], re[2], re[3], re[4], re[5], re[6], re[7]),
            _mm256_setr_ps (im[0], im[1], im[2], im[3], im[4], im[5], im[6], im[7])};
}
} // namespace scalar
} // namespace fft_avx
