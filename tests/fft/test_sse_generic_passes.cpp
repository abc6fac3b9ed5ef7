// The SSE passes and the generic tier's passes on their own, at the uses the kernels make of them
// and at the edge cases of their loops (remainder groups, scalar tails, rows off a 16-byte
// boundary), each against the stage rule on sub-transforms built from the reference. Buffers are
// exactly 16-byte aligned, so an aligned access to a misaligned address faults.

#include "FftPassChecks.h"
#include "FftReference.h"
#include "FftTestBuffers.h"
#include "generic/GenericPasses.h"
#include "generic/GenericPowerOfTwoPasses.h"
#include "generic/GenericTwiddleTables.h"
#include "sse/SsePasses.h"
#include "sse/SseTwiddleTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace generic = fft_generic;
namespace sse = fft_sse;

constexpr FftFamily forward = FftFamily::forward, backward = FftFamily::backward;

// Entries rounded to ten decimals (SSE tables) or to six (generic tables).
constexpr double sseTolerance = 1e-6, genericTolerance = 5e-6;

// Split blocks of four values, or interleaved pairs.
constexpr int split = 4, interleaved = 1;

#define ORVANE_BOTH(name) name<forward>, name<backward>

const FirstPassCase firstCases[] = {
    // 32: one group of four; 40: rows 8 bytes off a 16-byte boundary; 144, 240, 720: a last group
    // overlapping the one before.
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 32, split},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 40, split},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 144, split},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 240, split},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 720, split},
    {"firstPassRadix8Sse", ORVANE_BOTH (sse::firstPassRadix8Sse), 8, 1024, split},
    // 12: no vector step; 20, 36, 60, 180: odd group counts, vector steps and a scalar tail.
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 12, split},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 16, split},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 20, split},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 36, split},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 60, split},
    {"firstPassRadix4Generic", ORVANE_BOTH (generic::firstPassRadix4Generic), 4, 180, split},
    {"firstPassRadix4FullGeneric", ORVANE_BOTH (generic::firstPassRadix4FullGeneric), 4, 16, split},
    {"firstPassRadix4FullGeneric", ORVANE_BOTH (generic::firstPassRadix4FullGeneric), 4, 576, split},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 24, split},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 40, split},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 72, split},
    {"firstPassRadix8Generic", ORVANE_BOTH (generic::firstPassRadix8Generic), 8, 360, split},
    {"firstPassRadix8FullGeneric", ORVANE_BOTH (generic::firstPassRadix8FullGeneric), 8, 96, split},
    {"firstPassRadix8FullGeneric", ORVANE_BOTH (generic::firstPassRadix8FullGeneric), 8, 160, split},
    // 15: all groups scalar; 45, 30, 90: odd group counts.
    {"firstPassRadix5Generic", ORVANE_BOTH (generic::firstPassRadix5Generic), 5, 15, interleaved},
    {"firstPassRadix5Generic", ORVANE_BOTH (generic::firstPassRadix5Generic), 5, 45, interleaved},
    {"firstPassRadix6Generic", ORVANE_BOTH (generic::firstPassRadix6Generic), 6, 30, interleaved},
    {"firstPassRadix6Generic", ORVANE_BOTH (generic::firstPassRadix6Generic), 6, 90, interleaved},
};

TEST (BaselinePasses, FirstPassesGiveTheSubTransformsAndLeaveTheirInput)
{
    for (const FirstPassCase& c : firstCases)
        expectFirstPassGivesTheSubTransformsAndLeavesItsInput (c);
}

// Passes of one size, with their table (and scale) built in, under the signatures of the others.
template <void (*pass) (float*, const float*)>
void middlePassOfOneSize (float* destination, const float* source, const float*, int32_t, int32_t)
{
    pass (destination, source);
}

template <void (*pass) (float*, const float*)>
void lastPassOfOneSize (float* out, const float* source, const float*, int32_t)
{
    pass (out, source);
}

template <void (*pass) (float*, const float*)>
void scaledLastPassOfOneSize (float* out, const float* source, const float*, int32_t, float)
{
    pass (out, source);
}

const MiddlePassCase middleCases[] = {
    // A single group of one block per row, and the uses of the kernels.
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 16, 4, generic::twiddleTableR4L4, split, genericTolerance},
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 128, 8, sse::twiddleTableR4L8, split, sseTolerance},
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 1024, 64, sse::twiddleTableR4L64, split, sseTolerance},
    {"middlePassRadix4Sse", ORVANE_BOTH (sse::middlePassRadix4Sse), 4, 576, 36, generic::twiddleTableR4L36, split, genericTolerance},
    {"middlePassRadix8Sse", ORVANE_BOTH (sse::middlePassRadix8Sse), 8, 64, 8, sse::twiddleTableR8L8, split, sseTolerance},
    {"middlePassRadix8Sse", ORVANE_BOTH (sse::middlePassRadix8Sse), 8, 960, 8, sse::twiddleTableR8L8, split, sseTolerance},
    {"middlePassRadix8Sse", ORVANE_BOTH (sse::middlePassRadix8Sse), 8, 2048, 64, sse::twiddleTableR8L64, split, sseTolerance},
    {"middlePassRadix5Sse", middlePassOfOneSize<sse::middlePassRadix5Sse<forward>>, middlePassOfOneSize<sse::middlePassRadix5Sse<backward>>, 5, 320, 8, nullptr, split,
     sseTolerance},
    {"middlePassRadix5Generic", middlePassOfOneSize<generic::middlePassRadix5Generic<forward>>, middlePassOfOneSize<generic::middlePassRadix5Generic<backward>>, 5, 60, 4, nullptr, split, genericTolerance},
    // Interleaved, L = 5: runs of four off a 16-byte boundary and one scalar value per group.
    {"middlePassRadix3Generic", ORVANE_BOTH (generic::middlePassRadix3Generic), 3, 45, 5, generic::interleavedTableR3L5, interleaved, genericTolerance},
    {"middlePassRadix3Generic", ORVANE_BOTH (generic::middlePassRadix3Generic), 3, 90, 6, generic::interleavedTableR3L6, interleaved, genericTolerance},
};

TEST (BaselinePasses, MiddlePassesCombineSubTransformsByTheStageRule)
{
    for (const MiddlePassCase& c : middleCases)
        expectMiddlePassCombinesSubTransformsByTheStageRule (c);
}

#define ORVANE_LAST(name, scaledName) name<forward>, name<backward>, scaledName<forward>, scaledName<backward>

const LastPassCase lastCases[] = {
    {"lastPassRadix4Sse", ORVANE_LAST (sse::lastPassRadix4Sse, sse::lastPassRadix4ScaledSse), 4, 48, generic::twiddleTableR4L12, split, genericTolerance},
    {"lastPassRadix4Sse", ORVANE_LAST (sse::lastPassRadix4Sse, sse::lastPassRadix4ScaledSse), 4, 128, sse::twiddleTableR4L32, split, sseTolerance},
    {"lastPassRadix4Sse", ORVANE_LAST (sse::lastPassRadix4Sse, sse::lastPassRadix4ScaledSse), 4, 2048, sse::twiddleTableR4L512, split, sseTolerance},
    {"lastPassRadix5Sse", ORVANE_LAST (sse::lastPassRadix5Sse, sse::lastPassRadix5ScaledSse), 5, 20, generic::twiddleTableR5L4, split, genericTolerance},
    {"lastPassRadix5Sse", ORVANE_LAST (sse::lastPassRadix5Sse, sse::lastPassRadix5ScaledSse), 5, 240, sse::twiddleTableR5L48, split, sseTolerance},
    {"lastPassRadix5Sse", ORVANE_LAST (sse::lastPassRadix5Sse, sse::lastPassRadix5ScaledSse), 5, 960, sse::twiddleTableR5L192, split, sseTolerance},
    {"lastPassRadix3Sse", lastPassOfOneSize<sse::lastPassRadix3Sse<forward>>, lastPassOfOneSize<sse::lastPassRadix3Sse<backward>>,
     scaledLastPassOfOneSize<sse::lastPassRadix3ScaledSse<forward>>, scaledLastPassOfOneSize<sse::lastPassRadix3ScaledSse<backward>>, 3, 144, sse::twiddleTableR3L48, split, sseTolerance, true},
    {"lastPassRadix3Generic", ORVANE_LAST (generic::lastPassRadix3Generic, generic::lastPassRadix3ScaledGeneric), 3, 12, generic::twiddleTableR3L4, split,
     genericTolerance},
    {"lastPassRadix3Generic", ORVANE_LAST (generic::lastPassRadix3Generic, generic::lastPassRadix3ScaledGeneric), 3, 768, generic::twiddleTableR3L256,
     split, genericTolerance},
    // L = 5 and 15: runs off a 16-byte boundary, in the data and in the table, and scalar values.
    {"lastPassRadix3InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix3InterleavedGeneric, generic::lastPassRadix3InterleavedScaledGeneric), 3,
     15, generic::interleavedTableR3L5, interleaved, genericTolerance},
    {"lastPassRadix3InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix3InterleavedGeneric, generic::lastPassRadix3InterleavedScaledGeneric), 3,
     45, generic::interleavedTableR3L15, interleaved, genericTolerance},
    {"lastPassRadix5InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix5InterleavedGeneric, generic::lastPassRadix5InterleavedScaledGeneric), 5,
     30, generic::interleavedTableR5L6, interleaved, genericTolerance},
    {"lastPassRadix5InterleavedGeneric", ORVANE_LAST (generic::lastPassRadix5InterleavedGeneric, generic::lastPassRadix5InterleavedScaledGeneric), 5,
     90, generic::interleavedTableR5L18, interleaved, genericTolerance},
};

TEST (BaselinePasses, LastPassesFinishTheTransformFromASourceOrInPlace)
{
    for (const LastPassCase& c : lastCases)
        expectLastPassFinishesTheTransformFromASourceOrInPlace (c);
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
        EXPECT_LE (relativeError (fromSplitBlocks (buffer.values(), split), expected), 1e-6) << c.n << " " << c.family;
        int different = 0;
        for (int i = 0; i < 2 * c.n; ++i)
            different += scaled.data()[i] != buffer.data()[i] / static_cast<float> (c.n);
        EXPECT_EQ (different, 0) << c.n;
        EXPECT_TRUE (buffer.guardsIntact() && scaled.guardsIntact()) << c.n;
    }
}
} // namespace
