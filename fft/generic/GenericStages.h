#pragma once

// The generic tier's primitives and, compiled with them, the shared split-block butterflies and
// stages (four complex values per split block), a scalar copy of the butterflies for the
// leftovers of the vector loops, and the stages of the tier's own layouts. Only the generic
// translation units include this header; everything in it lives in fft_generic.

#ifdef __AVX__
#error "the generic tier runs on every processor: compile it without -mavx"
#endif

#include "FftFamily.h"

#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>

namespace fft_generic
{
#include "sse/Vector128.inc"

#include "common/SplitBlockButterflies.inc"
#include "common/SplitBlockStages.inc"

// One complex value in scalar single-precision arithmetic. The same butterflies on float lanes
// round exactly as the vector lanes do, so a value computed in a leftover step equals the one a
// vector step would give.
namespace scalar
{
#include "common/ScalarPrimitives.inc"
#include "common/SplitBlockButterflies.inc"
} // namespace scalar

// How a loop over interleaved values steps: four consecutive values at a time in vector
// arithmetic, their runs placed as P says, or one value at a time in scalar arithmetic. Both offer
// the same operations, so that one loop body serves the vector steps and the leftover ones.
template <Placement P>
struct VectorLanes
{
    static constexpr int32_t width = blockWidth;
    using Value = Block;

    [[gnu::always_inline]] static Value load (const float* p) { return loadInterleavedRow<P> (p); }
    [[gnu::always_inline]] static void store (float* p, Value v) { storeInterleaved<P> (p, v); }
    [[gnu::always_inline]] static Value scaled (Value v, float factor) { return scaleBlock (v, splat (factor)); }

    template <FftFamily F>
    [[gnu::always_inline]] static Value twiddled (Value v, Value entry)
    {
        return twiddle<F> (v, entry);
    }

    template <int radix, FftFamily F, typename Load, typename Store>
    [[gnu::always_inline]] static void transform (Load load, Store store)
    {
        butterfly<radix, F> (load, store);
    }

    // Output q of the groups j..j + 3 (lane l: group j + l) as value r (j + l) + q of the split
    // (r = 4, 8: a group's r values fill 1 or 2 split blocks) or interleaved layout.
    template <int radix, bool split>
    [[gnu::always_inline]] static void storeGroups (float* out, int32_t j, const Value (&outputs)[radix])
    {
        if constexpr (split)
            storeGroupTransposed (out + 2 * radix * j, outputs);
        else
            for (int q = 0; q < radix; ++q)
                storeLanes (out + 2 * (radix * j + q), {0, 2 * radix, 4 * radix, 6 * radix}, outputs[q]);
    }
};

struct ScalarLanes
{
    static constexpr int32_t width = 1;
    using Value = scalar::Block;

    [[gnu::always_inline]] static Value load (const float* p) { return {p[0], p[1]}; }

    [[gnu::always_inline]] static void store (float* p, Value v)
    {
        p[0] = v.re;
        p[1] = v.im;
    }

    [[gnu::always_inline]] static Value scaled (Value v, float factor) { return scalar::scaleBlock (v, factor); }

    template <FftFamily F>
    [[gnu::always_inline]] static Value twiddled (Value v, Value entry)
    {
        return scalar::twiddle<F> (v, entry);
    }

    // Through an array: the loader and the storer are closures of this namespace, whose
    // butterflies argument-dependent lookup would find beside the scalar ones.
    template <int radix, FftFamily F, typename Load, typename Store>
    [[gnu::always_inline]] static void transform (Load load, Store store)
    {
        Value rows[radix];
        for (int t = 0; t < radix; ++t)
            rows[t] = load (t);
        scalar::dft<radix, F> (rows);
        for (int q = 0; q < radix; ++q)
            store (q, rows[q]);
    }

    template <int radix, bool split>
    [[gnu::always_inline]] static void storeGroups (float* out, int32_t j, const Value (&outputs)[radix])
    {
        for (int q = 0; q < radix; ++q)
        {
            const int32_t p = radix * j + q;
            if constexpr (split)
            {
                out[8 * (p / 4) + p % 4] = outputs[q].re;
                out[8 * (p / 4) + p % 4 + 4] = outputs[q].im;
            }
            else
                store (out + 2 * p, outputs[q]);
        }
    }
};

// The groups j = first, first + width, ... (while a whole step fits) of a first stage of radix r
// (L = 1) over G groups: group j takes the rows x[j + G m], m = 0..r-1, of the interleaved input
// and leaves its r-point transform as values r j + q of `out`, split or interleaved.
template <typename Lanes, int radix, FftFamily F, bool split>
[[gnu::always_inline]] inline void firstStageGroups (float* out, const float* in, int32_t groups, int32_t first)
{
    for (int32_t j = first; j + Lanes::width <= groups; j += Lanes::width)
    {
        typename Lanes::Value outputs[radix];
        Lanes::template transform<radix, F> ([&] (int m) { return Lanes::load (in + 2 * (j + groups * m)); },
                                             [&] (int q, typename Lanes::Value value) { outputs[q] = value; });
        Lanes::template storeGroups<radix, split> (out, j, outputs);
    }
}

// A whole first stage: four groups at a time, then, in the form with a tail, the last G mod 4
// groups one at a time. Row m of a group starts at value j + G m, so with an odd G every other
// row lies 8 bytes off a 16-byte boundary. The form without a tail needs G a multiple of 4.
template <int radix, FftFamily F, bool split, bool withTail>
[[gnu::always_inline]] inline void firstStageOfRadix (float* out, const float* in, int32_t n)
{
    const int32_t groups = n / radix;
    if constexpr (withTail)
    {
        if (groups % 2 == 0)
            firstStageGroups<VectorLanes<Placement::aligned>, radix, F, split> (out, in, groups, 0);
        else
            firstStageGroups<VectorLanes<Placement::anywhere>, radix, F, split> (out, in, groups, 0);
        firstStageGroups<ScalarLanes, radix, F, split> (out, in, groups, groups - groups % blockWidth);
    }
    else
        firstStageGroups<VectorLanes<Placement::aligned>, radix, F, split> (out, in, groups, 0);
}

// The values k = first, first + width, ... (while a whole step fits) below kEnd of one group of an
// interleaved stage: row t is value k of the sub-transform at from + rowStride t, twiddled by the
// pair (t, k) of the interleaved table; part q of the result goes to value L q + k from `to`
// (run = 2 L floats). The scaled form multiplies every loaded value first.
template <typename Lanes, int radix, FftFamily F, bool scaled>
[[gnu::always_inline]] inline void interleavedColumns (float* to, const float* from, const float* table, std::ptrdiff_t run,
                                                       std::ptrdiff_t rowStride, int32_t first, int32_t kEnd, float scale)
{
    for (int32_t k = first; k + Lanes::width <= kEnd; k += Lanes::width)
    {
        const auto loadRow = [&] (int t) {
            typename Lanes::Value row = Lanes::load (from + rowStride * t + 2 * k);
            if constexpr (scaled)
                row = Lanes::scaled (row, scale);
            return t == 0 ? row : Lanes::template twiddled<F> (row, Lanes::load (table + run * (t - 1) + 2 * k));
        };
        Lanes::template transform<radix, F> (loadRow, [&] (int q, typename Lanes::Value value) { Lanes::store (to + run * q + 2 * k, value); });
    }
}

template <int radix, FftFamily F, bool scaled, Placement P>
[[gnu::always_inline]] inline void interleavedStagePlaced (float* destination, const float* source, const float* table, int32_t n,
                                                           int32_t length, float scale)
{
    const std::ptrdiff_t run = 2 * std::ptrdiff_t {length};           // floats of one sub-transform and of one table row
    const std::ptrdiff_t rowStride = 2 * std::ptrdiff_t {n / radix}; // floats from sub-transform i to i + S
    const int32_t vectorEnd = length - length % blockWidth;
    for (std::ptrdiff_t start = 0; start < rowStride; start += run) // group i starts at float run i
    {
        interleavedColumns<VectorLanes<P>, radix, F, scaled> (destination + radix * start, source + start, table, run, rowStride, 0,
                                                              length, scale);
        interleavedColumns<ScalarLanes, radix, F, scaled> (destination + radix * start, source + start, table, run, rowStride,
                                                           vectorEnd, length, scale);
    }
}

// A stage of radix r over interleaved sub-transforms of length L (any L), with the interleaved
// table (r, L): S = N / (r L) groups, group i combining the sub-transforms i + S t into
// sub-transform i of length r L in the distinct destination. With S = 1 (a last stage) the r
// inputs and r outputs of each k occupy the same places, so the destination may be the source.
// Value k of sub-transform j lies at value L j + k: runs of four start on a 16-byte boundary
// exactly when L is even.
template <int radix, FftFamily F, bool scaled>
[[gnu::always_inline]] inline void interleavedStage (float* destination, const float* source, const float* table, int32_t n,
                                                     int32_t length, float scale)
{
    if (length % 2 == 0)
        interleavedStagePlaced<radix, F, scaled, Placement::aligned> (destination, source, table, n, length, scale);
    else
        interleavedStagePlaced<radix, F, scaled, Placement::anywhere> (destination, source, table, n, length, scale);
}
} // namespace fft_generic
