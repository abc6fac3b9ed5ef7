// The SSE passes and the generic tier's passes on their own, at the uses the kernels make of them
// and at the edge cases of their loops (remainder groups, scalar tails, rows off a 16-byte
// boundary), each against the stage rule on sub-transforms built from the reference. Buffers are
// exactly 16-byte aligned, so an aligned access to a misaligned address faults.

#include "FftReference.h"
#include "FftTestBuffers.h"
#include "TestBuffers.h"
#include "generic/GenericPasses.h"
#include "generic/GenericPowerOfTwoPasses.h"
#include "generic/GenericTwiddleTables.h"
#include "sse/SsePasses.h"
#include "sse/SseTwiddleTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace generic = fft_generic;
namespace sse = fft_sse;

constexpr FftFamily forward = FftFamily::forward, backward = FftFamily::backward;

int signOf (FftFamily family) { return family == forward ? -1 : 1; }

const char* nameOf (FftFamily family) { return family == forward ? "forward" : "backward"; }

// Sub-transform j of length L, the reference transform of x[j + (N/L) m], as values L j + k.
std::vector<ComplexD> subTransforms (const std::vector<ComplexD>& x, int length, int sign)
{
    const int n = static_cast<int> (x.size()), count = n / length;
    std::vector<ComplexD> result (x.size());
    for (int j = 0; j < count; ++j)
    {
        std::vector<ComplexD> decimated (static_cast<std::size_t> (length));
        for (int m = 0; m < length; ++m)
            decimated[static_cast<std::size_t> (m)] = x[static_cast<std::size_t> (j + count * m)];
        const std::vector<ComplexD> transform = referenceDft (decimated, sign);
        for (int k = 0; k < length; ++k)
            result[static_cast<std::size_t> (length * j + k)] = transform[static_cast<std::size_t> (k)];
    }
    return result;
}

// Value p at float 8 (p / 4) + p mod 4 (real) and 4 floats further (imaginary), or as pairs.
std::size_t realIndex (std::size_t p, bool split) { return split ? 8 * (p / 4) + p % 4 : 2 * p; }
std::size_t imaginaryOffset (bool split) { return split ? 4 : 1; }

std::vector<float> toFloats (const std::vector<ComplexD>& values, bool split)
{
    std::vector<float> floats (2 * values.size());
    for (std::size_t p = 0; p < values.size(); ++p)
    {
        floats[realIndex (p, split)] = static_cast<float> (values[p].real());
        floats[realIndex (p, split) + imaginaryOffset (split)] = static_cast<float> (values[p].imag());
    }
    return floats;
}

std::vector<ComplexD> fromFloats (const std::vector<float>& floats, bool split)
{
    std::vector<ComplexD> values (floats.size() / 2);
    for (std::size_t p = 0; p < values.size(); ++p)
        values[p] = {floats[realIndex (p, split)], floats[realIndex (p, split) + imaginaryOffset (split)]};
    return values;
}

std::vector<float> randomInput (int n) { return uniformNoise (2 * static_cast<std::size_t> (n), 1.0f, static_cast<unsigned> (n)); }

std::vector<ComplexD> randomSignal (int n)
{
    const std::vector<float> input = randomInput (n);
    return toComplex (input.data(), n);
}

// Entries rounded to ten decimals (SSE tables) or to six (generic tables).
constexpr double sseTolerance = 1e-6, genericTolerance = 5e-6;

using FirstPass = void (float*, const float*, int32_t);

struct FirstCase
{
    const char* name;
    FirstPass* forward;
    FirstPass* backward;
    int radix;
    int n;
    bool split;
};

#define ORVANE_BOTH(name) name<forward>, name<backward>

const FirstCase firstCases[] = {
    // 32: one group of four; 40: rows 8 bytes off a 16-byte boundary; 144, 240, 720: a last group
    // overlapping the one before.
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 32, true},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 40, true},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 144, true},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 240, true},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 720, true},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 1024, true},
    // 12: no vector step; 20, 36, 60, 180: odd group counts, vector steps and a scalar tail.
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 12, true},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 16, true},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 20, true},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 36, true},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 60, true},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 180, true},
    {"firstPassRadix4FullGeneric", ORVANE_BOTH (generic::firstPassRadix4FullGeneric), 4, 16, true},
    {"firstPassRadix4FullGeneric", ORVANE_BOTH (generic::firstPassRadix4FullGeneric), 4, 576, true},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 24, true},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 40, true},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 72, true},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 360, true},
    {"firstPassRadix8FullGeneric", ORVANE_BOTH (generic::firstPassRadix8FullGeneric), 8, 96, true},
    {"firstPassRadix8FullGeneric", ORVANE_BOTH (generic::firstPassRadix8FullGeneric), 8, 160, true},
    // 15: all groups scalar; 45, 30, 90: odd group counts.
    {"firstPassRadix5Generic", ORVANE_BOTH (generic::firstPassRadix5Generic), 5, 15, false},
    {"firstPassRadix5Generic", ORVANE_BOTH (generic::firstPassRadix5Generic), 5, 45, false},
    {"firstPassRadix6Generic", ORVANE_BOTH (generic::firstPassRadix6Generic), 6, 30, false},
    {"firstPassRadix6Generic", ORVANE_BOTH (generic::firstPassRadix6Generic), 6, 90, false},
};

TEST (BaselinePasses, FirstPassesGiveTheSubTransformsAndLeaveTheirInput)
{
    for (const FirstCase& c : firstCases)
        for (const FftFamily family : {forward, backward})
        {
            const std::vector<float> input = randomInput (c.n);
            GuardedComplexBuffer out (c.n), in (c.n);
            in.assign (input);
            (family == forward ? c.forward : c.backward) (out.data(), in.data(), c.n);
            const std::vector<ComplexD> expected = subTransforms (toComplex (input.data(), c.n), c.radix, signOf (family));
            EXPECT_LE (relativeError (fromFloats (out.values(), c.split), expected), 1e-6) << c.name << " N = " << c.n << " " << nameOf (family);
            EXPECT_TRUE (in.values() == input) << c.name << " " << c.n;
            EXPECT_TRUE (out.guardsIntact() && in.guardsIntact()) << c.name << " " << c.n;
        }
}

using MiddlePass = void (float*, const float*, const float*, int32_t, int32_t);

struct MiddleCase
{
    const char* name;
    MiddlePass* forward;
    MiddlePass* backward;
    int radix;
    int n;
    int length;
    const float* table;
    bool split;
    double tolerance;
};

template <FftFamily F>
void middlePassRadix5SseWithItsTable (float* destination, const float* source, const float*, int32_t, int32_t)
{
    sse::middlePassRadix5Sse<F> (destination, source);
}

template <FftFamily F>
void middlePassRadix5GenericWithItsTable (float* destination, const float* source, const float*, int32_t, int32_t)
{
    generic::middlePassRadix5Generic<F> (destination, source);
}

const MiddleCase middleCases[] = {
    // A single group of one block per row, and the uses of the kernels.
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 16, 4, generic::twiddleTableR4L4, true, genericTolerance},
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 128, 8, sse::twiddleTableR4L8, true, sseTolerance},
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 1024, 64, sse::twiddleTableR4L64, true, sseTolerance},
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 576, 36, generic::twiddleTableR4L36, true, genericTolerance},
    {"middlePassRadix8Sse", ORVANE_BOTH (sse::middlePassRadix8Sse), 8, 64, 8, sse::twiddleTableR8L8, true, sseTolerance},
    {"middlePassRadix8Sse", ORVANE_BOTH (sse::middlePassRadix8Sse), 8, 960, 8, sse::twiddleTableR8L8, true, sseTolerance},
    {"middlePassRadix8Sse", ORVANE_BOTH (sse::middlePassRadix8Sse), 8, 2048, 64, sse::twiddleTableR8L64, true, sseTolerance},
    {"middlePassRadix5Sse", ORVANE_BOTH (middlePassRadix5SseWithItsTable), 5, 320, 8, nullptr, true, sseTolerance},
    {"middlePassRadix5Generic", ORVANE_BOTH (middlePassRadix5GenericWithItsTable), 5, 60, 4, nullptr, true, genericTolerance},
    // Interleaved, L = 5: runs of four off a 16-byte boundary and one scalar value per group.
    {"middlePassRadix3Generic", ORVANE_BOTH (generic::middlePassRadix3Generic), 3, 45, 5, generic::interleavedTableR3L5, false, genericTolerance},
    {"middlePassRadix3Generic", ORVANE_BOTH (generic::middlePassRadix3Generic), 3, 90, 6, generic::interleavedTableR3L6, false, genericTolerance},
};

TEST (BaselinePasses, MiddlePassesCombineSubTransformsByTheStageRule)
{
    for (const MiddleCase& c : middleCases)
        for (const FftFamily family : {forward, backward})
        {
            const std::vector<ComplexD> x = randomSignal (c.n);
            GuardedComplexBuffer destination (c.n), source (c.n);
            source.assign (toFloats (subTransforms (x, c.length, signOf (family)), c.split));
            (family == forward ? c.forward : c.backward) (destination.data(), source.data(), c.table, c.n, c.length);
            EXPECT_LE (relativeError (fromFloats (destination.values(), c.split), subTransforms (x, c.radix * c.length, signOf (family))), c.tolerance)
                << c.name << " N = " << c.n << " L = " << c.length << " " << nameOf (family);
            EXPECT_TRUE (destination.guardsIntact() && source.guardsIntact()) << c.name << " " << c.n;
        }
}

using LastPass = void (float*, const float*, const float*, int32_t);
using ScaledLastPass = void (float*, const float*, const float*, int32_t, float);

struct LastCase
{
    const char* name;
    LastPass* forward;
    LastPass* backward;
    ScaledLastPass* scaledForward;
    ScaledLastPass* scaledBackward;
    int radix;
    int n;
    const float* table;
    bool split;
    double tolerance;
};

// The 144-point last pass with its table and scale built in; given the factor 1/144 only.
template <FftFamily F>
void lastPassRadix3SseWithItsTable (float* out, const float* source, const float*, int32_t)
{
    sse::lastPassRadix3Sse<F> (out, source);
}

template <FftFamily F>
void lastPassRadix3ScaledSseWithItsTable (float* out, const float* source, const float*, int32_t, float)
{
    sse::lastPassRadix3ScaledSse<F> (out, source);
}

#define ORVANE_LAST(name, scaledName) name<forward>, name<backward>, scaledName<forward>, scaledName<backward>

const LastCase lastCases[] = {
    {"lastPassRadix4Sse", ORVANE_LAST (sse::lastPassRadix4Sse, sse::lastPassRadix4ScaledSse), 4, 48, generic::twiddleTableR4L12, true, genericTolerance},
    {"lastPassRadix4Sse", ORVANE_LAST (sse::lastPassRadix4Sse, sse::lastPassRadix4ScaledSse), 4, 128, sse::twiddleTableR4L32, true, sseTolerance},
    {"lastPassRadix4Sse", ORVANE_LAST (sse::lastPassRadix4Sse, sse::lastPassRadix4ScaledSse), 4, 2048, sse::twiddleTableR4L512, true, sseTolerance},
    {"lastPassRadix5Sse", ORVANE_LAST (sse::lastPassRadix5Sse, sse::lastPassRadix5ScaledSse), 5, 20, generic::twiddleTableR5L4, true, genericTolerance},
    {"lastPassRadix5Sse", ORVANE_LAST (sse::lastPassRadix5Sse, sse::lastPassRadix5ScaledSse), 5, 240, sse::twiddleTableR5L48, true, sseTolerance},
    {"lastPassRadix5Sse", ORVANE_LAST (sse::lastPassRadix5Sse, sse::lastPassRadix5ScaledSse), 5, 960, sse::twiddleTableR5L192, true, sseTolerance},
    {"lastPassRadix3Sse", ORVANE_LAST (lastPassRadix3SseWithItsTable, lastPassRadix3ScaledSseWithItsTable), 3, 144, nullptr, true, sseTolerance},
    {"lastPassRadix3Generic", ORVANE_LAST (generic::lastPassRadix3Generic, generic::lastPassRadix3ScaledGeneric), 3, 12, generic::twiddleTableR3L4, true,
     genericTolerance},
    {"lastPassRadix3Generic", ORVANE_LAST (generic::lastPassRadix3Generic, generic::lastPassRadix3ScaledGeneric), 3, 768, generic::twiddleTableR3L256,
     true, genericTolerance},
    // L = 5 and 15: runs off a 16-byte boundary, in the data and in the table, and scalar values.
    {"lastPassRadix3InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix3InterleavedGeneric, generic::lastPassRadix3InterleavedScaledGeneric), 3,
     15, generic::interleavedTableR3L5, false, genericTolerance},
    {"lastPassRadix3InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix3InterleavedGeneric, generic::lastPassRadix3InterleavedScaledGeneric), 3,
     45, generic::interleavedTableR3L15, false, genericTolerance},
    {"lastPassRadix5InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix5InterleavedGeneric, generic::lastPassRadix5InterleavedScaledGeneric), 5,
     30, generic::interleavedTableR5L6, false, genericTolerance},
    {"lastPassRadix5InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix5InterleavedGeneric, generic::lastPassRadix5InterleavedScaledGeneric), 5,
     90, generic::interleavedTableR5L18, false, genericTolerance},
};

// Every form, from a separate source and in place (null source), against the reference and
// against each other bit for bit; the scaled form given the factor 1 is its unscaled twin.
TEST (BaselinePasses, LastPassesFinishTheTransformFromASourceOrInPlace)
{
    for (const LastCase& c : lastCases)
        for (const FftFamily family : {forward, backward})
            for (const bool scaled : {false, true})
            {
                const std::vector<ComplexD> x = randomSignal (c.n);
                const std::vector<float> subs = toFloats (subTransforms (x, c.n / c.radix, signOf (family)), c.split);
                const float scale = 1.0f / static_cast<float> (c.n);
                const auto run = [&] (float* out, const float* source, float factor) {
                    if (scaled)
                        (family == forward ? c.scaledForward : c.scaledBackward) (out, source, c.table, c.n, factor);
                    else
                        (family == forward ? c.forward : c.backward) (out, source, c.table, c.n);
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

                if (scaled && c.table != nullptr)
                {
                    GuardedComplexBuffer unscaled (c.n), byOne (c.n);
                    (family == forward ? c.forward : c.backward) (unscaled.data(), source.data(), c.table, c.n);
                    run (byOne.data(), source.data(), 1.0f);
                    EXPECT_TRUE (byOne.values() == unscaled.values()) << what << " by 1";
                }
            }
}

// The first radix-8 pass and a last pass make a whole transform, also where N / 8 is odd.
TEST (BaselinePasses, FirstRadix8AndALastPassMakeThe32And40PointTransforms)
{
    struct Chain
    {
        int n;
        LastPass* forward;
        LastPass* backward;
        const float* table;
    };
    const Chain chains[] = {{32, ORVANE_BOTH (sse::lastPassRadix4Sse), sse::twiddleTableR4L8}, {40, ORVANE_BOTH (sse::lastPassRadix5Sse), sse::twiddleTableR5L8}};
    for (const Chain& chain : chains)
        for (const FftFamily family : {forward, backward})
        {
            const std::vector<float> input = randomInput (chain.n);
            GuardedComplexBuffer out (chain.n), in (chain.n);
            in.assign (input);
            (family == forward ? sse::firstPassRadix8Sse<forward> : sse::firstPassRadix8Sse<backward>) (out.data(), in.data(), chain.n);
            (family == forward ? chain.forward : chain.backward) (out.data(), nullptr, chain.table, chain.n);
            EXPECT_LE (relativeError (toComplex (out.data(), chain.n), referenceDft (toComplex (input.data(), chain.n), signOf (family))), 1e-6)
                << chain.n << " " << nameOf (family);
        }
}

int reverseDigits (int q, int bits) { return bits == 2 ? ((q & 1) << 1) | (q >> 1) : ((q & 1) << 2) | (q & 2) | (q >> 2); }

// After the in-place first pass, position j + Q p holds output rev(p) of the R-point transform of
// x[j + Q m], m = 0..R-1; its scaled form is the same times 2^-n, bit for bit.
TEST (BaselinePasses, InPlaceFirstPassesStoreInBitReversedRows)
{
    struct Case
    {
        int n;
        int radix;
        void (*pass) (float*, int32_t);
        void (*scaledPass) (float*, int32_t, int32_t);
        int family;
    };
    const Case cases[] = {
        {64, 4, generic::firstPassRadix4InPlace<forward>, generic::firstPassRadix4InPlaceScaled<forward>, -1},
        {64, 4, generic::firstPassRadix4InPlace<backward>, generic::firstPassRadix4InPlaceScaled<backward>, 1},
        {32, 8, generic::firstPassRadix8InPlace<forward>, generic::firstPassRadix8InPlaceScaled<forward>, -1},
        {128, 8, generic::firstPassRadix8InPlace<backward>, generic::firstPassRadix8InPlaceScaled<backward>, 1},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> input = randomInput (c.n);
        const std::vector<ComplexD> x = toComplex (input.data(), c.n);
        const int rows = c.n / c.radix;
        std::vector<ComplexD> expected (x.size());
        const std::vector<ComplexD> groups = subTransforms (x, c.radix, c.family);
        for (int j = 0; j < rows; ++j)
            for (int p = 0; p < c.radix; ++p)
                expected[static_cast<std::size_t> (j + rows * p)] = groups[static_cast<std::size_t> (c.radix * j + reverseDigits (p, c.radix == 4 ? 2 : 3))];

        GuardedComplexBuffer buffer (c.n), scaled (c.n);
        buffer.assign (input);
        scaled.assign (input);
        c.pass (buffer.data(), c.n);
        int log2n = 0;
        while ((1 << log2n) < c.n)
            ++log2n;
        c.scaledPass (scaled.data(), c.n, log2n);
        EXPECT_LE (relativeError (fromFloats (buffer.values(), true), expected), 1e-6) << c.n << " " << c.family;
        int different = 0;
        for (int i = 0; i < 2 * c.n; ++i)
            different += scaled.data()[i] != buffer.data()[i] / static_cast<float> (c.n);
        EXPECT_EQ (different, 0) << c.n;
        EXPECT_TRUE (buffer.guardsIntact() && scaled.guardsIntact()) << c.n;
    }
}
} // namespace
