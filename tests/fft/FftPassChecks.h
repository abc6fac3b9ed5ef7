#pragma once

// What the pass tests of every tier share: the split-block layouts of a pass's buffers, and the
// checks of first, middle and last passes against the stage rule on sub-transforms built from the
// reference.

#include "FftFamily.h"
#include "FftReference.h"
#include "FftTestBuffers.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline const char* nameOf (FftFamily family) { return family == FftFamily::forward ? "forward" : "backward"; }

inline std::vector<float> randomInput (int n) { return uniformNoise (2 * static_cast<std::size_t> (n), 1.0f, static_cast<unsigned> (n)); }

inline std::vector<ComplexD> randomSignal (int n)
{
    const std::vector<float> input = randomInput (n);
    return toComplex (input.data(), n);
}

// Value p in split blocks of `width` values: its real part in lane p mod width of block
// p / width (2 width floats each), its imaginary part width floats later. Width 1 is the
// interleaved layout.
inline std::size_t splitRealIndex (std::size_t p, int width)
{
    const std::size_t w = static_cast<std::size_t> (width);
    return 2 * w * (p / w) + p % w;
}

inline std::vector<float> toSplitBlocks (const std::vector<ComplexD>& values, int width)
{
    std::vector<float> floats (2 * values.size());
    for (std::size_t p = 0; p < values.size(); ++p)
    {
        floats[splitRealIndex (p, width)] = static_cast<float> (values[p].real());
        floats[splitRealIndex (p, width) + static_cast<std::size_t> (width)] = static_cast<float> (values[p].imag());
    }
    return floats;
}

inline std::vector<ComplexD> fromSplitBlocks (const std::vector<float>& floats, int width)
{
    std::vector<ComplexD> values (floats.size() / 2);
    for (std::size_t p = 0; p < values.size(); ++p)
        values[p] = {floats[splitRealIndex (p, width)], floats[splitRealIndex (p, width) + static_cast<std::size_t> (width)]};
    return values;
}

using FirstPass = void (float*, const float*, int32_t);
using MiddlePass = void (float*, const float*, const float*, int32_t, int32_t);
using LastPass = void (float*, const float*, const float*, int32_t);
using ScaledLastPass = void (float*, const float*, const float*, int32_t, float);

// A middle pass with its table built in, under the signature of the others.
template <void (*pass) (float*, const float*, int32_t)>
void withItsTable (float* destination, const float* source, const float*, int32_t n, int32_t)
{
    pass (destination, source, n);
}

// `width` is the split-block width of what the pass writes (1: interleaved).
struct FirstPassCase
{
    const char* name;
    FirstPass* forward;
    FirstPass* backward;
    int radix;
    int n;
    int width;
};

inline void expectFirstPassGivesTheSubTransformsAndLeavesItsInput (const FirstPassCase& c)
{
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
    {
        const std::vector<float> input = randomInput (c.n);
        GuardedComplexBuffer out (c.n), in (c.n);
        in.assign (input);
        (family == FftFamily::forward ? c.forward : c.backward) (out.data(), in.data(), c.n);
        const std::vector<ComplexD> expected = subTransforms (toComplex (input.data(), c.n), c.radix, signOf (family));
        EXPECT_LE (relativeError (fromSplitBlocks (out.values(), c.width), expected), 1e-6) << c.name << " N = " << c.n << " " << nameOf (family);
        EXPECT_TRUE (in.values() == input) << c.name << " " << c.n;
        EXPECT_TRUE (out.guardsIntact() && in.guardsIntact()) << c.name << " " << c.n;
    }
}

// `width` is the split-block width of the sub-transforms the pass reads and writes (1:
// interleaved); the tolerance follows the rounding of the table.
struct MiddlePassCase
{
    const char* name;
    MiddlePass* forward;
    MiddlePass* backward;
    int radix;
    int n;
    int length;
    const float* table;
    int width;
    double tolerance;
};

inline void expectMiddlePassCombinesSubTransformsByTheStageRule (const MiddlePassCase& c)
{
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
    {
        const std::vector<ComplexD> x = randomSignal (c.n);
        GuardedComplexBuffer destination (c.n), source (c.n);
        source.assign (toSplitBlocks (subTransforms (x, c.length, signOf (family)), c.width));
        (family == FftFamily::forward ? c.forward : c.backward) (destination.data(), source.data(), c.table, c.n, c.length);
        EXPECT_LE (relativeError (fromSplitBlocks (destination.values(), c.width), subTransforms (x, c.radix * c.length, signOf (family))),
                   c.tolerance)
            << c.name << " N = " << c.n << " L = " << c.length << " " << nameOf (family);
        EXPECT_TRUE (destination.guardsIntact() && source.guardsIntact()) << c.name << " " << c.n;
    }
}

// `width` is the split-block width of the sub-transforms the pass reads (1: interleaved).
struct LastPassCase
{
    const char* name;
    LastPass* forward;
    LastPass* backward;
    ScaledLastPass* scaledForward;
    ScaledLastPass* scaledBackward;
    int radix;
    int n;
    const float* table;
    int width;
    double tolerance;
    bool scaleBuiltIn = false; // the scaled form multiplies by its own 1/N and takes no factor
};

// Every form, from a separate source and in place (null source), against the reference and
// against each other bit for bit; a scaled form that takes a factor, given 1, is its unscaled twin.
inline void expectLastPassFinishesTheTransformFromASourceOrInPlace (const LastPassCase& c)
{
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
        for (const bool scaled : {false, true})
        {
            const std::vector<ComplexD> x = randomSignal (c.n);
            const std::vector<float> subs = toSplitBlocks (subTransforms (x, c.n / c.radix, signOf (family)), c.width);
            const float scale = 1.0f / static_cast<float> (c.n);
            const auto run = [&] (float* out, const float* source, float factor) {
                if (scaled)
                    (family == FftFamily::forward ? c.scaledForward : c.scaledBackward) (out, source, c.table, c.n, factor);
                else
                    (family == FftFamily::forward ? c.forward : c.backward) (out, source, c.table, c.n);
            };
            GuardedComplexBuffer out (c.n), source (c.n), inPlace (c.n);
            source.assign (subs);
            inPlace.assign (subs);
            run (out.data(), source.data(), scale);
            run (inPlace.data(), nullptr, scale);

            std::vector<ComplexD> expected = referenceDft (x, signOf (family));
            if (scaled)
                for (ComplexD& value : expected)
                    value *= static_cast<double> (scale);
            const std::string what = std::string (c.name) + (scaled ? " scaled" : "") + " N = " + std::to_string (c.n) + " " + nameOf (family);
            EXPECT_LE (relativeError (toComplex (out.data(), c.n), expected), c.tolerance) << what;
            EXPECT_TRUE (inPlace.values() == out.values()) << what;
            EXPECT_TRUE (out.guardsIntact() && source.guardsIntact() && inPlace.guardsIntact()) << what;

            if (scaled && ! c.scaleBuiltIn)
            {
                GuardedComplexBuffer unscaled (c.n), byOne (c.n);
                (family == FftFamily::forward ? c.forward : c.backward) (unscaled.data(), source.data(), c.table, c.n);
                run (byOne.data(), source.data(), 1.0f);
                EXPECT_TRUE (byOne.values() == unscaled.values()) << what << " by 1";
            }
        }
}
