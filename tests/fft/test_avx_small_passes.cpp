// The AVX passes of the small mixed sizes on their own, at the uses the kernels make of them and a
// few more: each against the stage rule on split halves or split blocks built from the
// double-precision reference, in both families.

#include "FftPassChecks.h"
#include "FftProcessor.h"
#include "FftReference.h"
#include "FftTestBuffers.h"
#include "avx/AvxPasses.h"
#include "avx/AvxSmallSizePasses.h"
#include "avx/AvxTwiddleTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace fft_avx;

// Each check runs once per family, so every pass is exercised with both signs.
constexpr FftFamily families[] = {FftFamily::forward, FftFamily::backward};

// Where value p of N lies: split halves put its real part at float p and its imaginary part at
// float N + p; split blocks of 8 put them in lane p mod 8 of block p / 8, 8 floats apart.
enum class Layout
{
    halves,
    // Blocks hold 8 real parts followed by their 8 imaginary parts.
    blocks,
};

// Halves keep the real part at its own index. Blocks defer to splitRealIndex with a block width of
// 8.
std::size_t realAt (Layout layout, std::size_t p) { return layout == Layout::halves ? p : splitRealIndex (p, 8); }

// Only the halves layout uses n. For example, N = 45 and p = 3 give real at float 3 and imaginary
// at float 48. Blocks ignore n and put the imaginary part 8 floats after the real one.
std::size_t imaginaryAt (Layout layout, std::size_t p, std::size_t n) { return layout == Layout::halves ? n + p : realAt (layout, p) + 8; }

// Narrows the double-precision values to float in the given layout. The halves split point is
// values.size(), so a vector of N values gives 2 N floats with the imaginary parts starting at
// float N.
std::vector<float> pack (const std::vector<ComplexD>& values, Layout layout)
{
    std::vector<float> floats (2 * values.size());
    for (std::size_t p = 0; p < values.size(); ++p)
    {
        floats[realAt (layout, p)] = static_cast<float> (values[p].real());
        floats[imaginaryAt (layout, p, values.size())] = static_cast<float> (values[p].imag());
    }
    return floats;
}

// Inverse of pack, with N taken as half the float count. The floats widen back to double so the
// pass output can be compared with the reference.
std::vector<ComplexD> unpack (const std::vector<float>& floats, Layout layout)
{
    std::vector<ComplexD> values (floats.size() / 2);
    for (std::size_t p = 0; p < values.size(); ++p)
        values[p] = {floats[realAt (layout, p)], floats[imaginaryAt (layout, p, values.size())]};
    return values;
}

// The fixture skips when AVX is not usable, so the passes are never called on a processor that
// lacks it.
class AvxSmallPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! processorHasUsableAvx())
            GTEST_SKIP() << "the processor has no usable AVX";
    }
};

// Wraps a fixed-size pass that takes only out and in, so it has the three-argument signature of
// the size-taking passes. The size is accepted and dropped, which lets both kinds share one
// FirstCase table.
template <void (*pass) (float*, const float*)>
void withoutSize (float* out, const float* in, int32_t)
{
    pass (out, in);
}

// One first pass at one size: both family instantiations, the transform size passed as n, and the
// layout in which the pass writes its sub-transforms.
struct FirstCase
{
    const char* name;
    FirstPass* forward;
    FirstPass* backward;
    int n;
    int length; // of the sub-transforms it produces
    Layout layout;
};

// Fills the first three FirstCase fields: the stringised pass name and its forward and backward
// instantiations, each wrapped by withoutSize.
#define ORVANE_FIXED_FIRST_PASS(name) #name, withoutSize<name<FftFamily::forward>>, withoutSize<name<FftFamily::backward>>

// Radix 5 and 6 write split halves, and the radix-8 passes write split blocks.
const FirstCase firstCases[] = {
    {ORVANE_FIXED_FIRST_PASS (firstPass45Radix5), 45, 5, Layout::halves},
    {ORVANE_FIXED_FIRST_PASS (firstPass90Radix6), 90, 6, Layout::halves},
    {ORVANE_FIXED_FIRST_PASS (firstPass24Radix8), 24, 8, Layout::blocks},
    {ORVANE_FIXED_FIRST_PASS (firstPass40Radix8), 40, 8, Layout::blocks},
    {ORVANE_FIXED_FIRST_PASS (firstPass48Radix8), 48, 8, Layout::blocks},
    {ORVANE_FIXED_FIRST_PASS (firstPass72Radix8), 72, 8, Layout::blocks},
};

// The input goes into guarded buffers and out is filled with NaN first. Earlier contents therefore
// cannot match, so the pass must write the output it is checked on.
void checkFirstPass (const FirstCase& c)
{
    for (const FftFamily family : families)
    {
        const std::vector<float> input = randomInput (c.n);
        GuardedComplexBuffer out (c.n), in (c.n);
        in.assign (input);
        out.assign (std::vector<float> (input.size(), std::nanf ("")));
        (family == FftFamily::forward ? c.forward : c.backward) (out.data(), in.data(), c.n);
        const std::string what = std::string (c.name) + " N = " + std::to_string (c.n) + " " + nameOf (family);
        // The reference is built from the same float input, widened, so the tolerance measures
        // only the pass's own rounding.
        const std::vector<ComplexD> expected = subTransforms (toComplex (input.data(), c.n), c.length, signOf (family));
        EXPECT_LE (relativeError (unpack (out.values(), c.layout), expected), 1e-6) << what;
        // Vector equality is exact, so any write to in, even one restoring a nearly equal value,
        // fails.
        EXPECT_TRUE (in.values() == input) << what;
        EXPECT_TRUE (out.guardsIntact() && in.guardsIntact()) << what;
    }
}

TEST_F (AvxSmallPassTest, FixedSizeFirstPassesGiveTheirSubTransformsAndLeaveTheirInput)
{
    for (const FirstCase& c : firstCases)
        checkFirstPass (c);
}

// Lengths L = N / 4 that are multiples of 8, and others whose last block overlaps the one before.
TEST_F (AvxSmallPassTest, FirstPassRadix4HalvesGivesTheFourPointSubTransforms)
{
    // With L = N / 4, the sizes 32 and 64 give L = 8 and 16. The others give lengths such as 9, 11
    // or 45, where the last block overlaps the one before.
    for (const int n : {32, 36, 40, 44, 48, 60, 64, 100, 180, 240})
        checkFirstPass ({"firstPassRadix4Halves", firstPassRadix4Halves<FftFamily::forward>, firstPassRadix4Halves<FftFamily::backward>, n, 4,
                         Layout::halves});
}

// The shared pass would start its last group before sub-transform 0 at these sizes, so it runs
// here with room in front of both buffers.
TEST_F (AvxSmallPassTest, FirstRadix8PassesOf24To48EqualTheSharedPassBitForBit)
{
    for (const FirstCase& c : firstCases)
    {
        // Only the radix-8 block cases of 24, 40 and 48 points take part; 72 and the halves cases
        // are skipped.
        if (c.layout != Layout::blocks || c.n > 48)
            continue;
        for (const FftFamily family : families)
        {
            const std::vector<float> input = randomInput (c.n);
            // 128 floats of zeroed room sit before both shared buffers. Any read or write the
            // shared pass makes before sub-transform 0 stays inside the vectors.
            const std::size_t room = 16 * 8, floats = input.size();
            std::vector<float> sharedIn (room + floats), sharedOut (room + floats);
            std::copy (input.begin(), input.end(), sharedIn.begin() + room);
            (family == FftFamily::forward ? firstPassRadix8<FftFamily::forward> : firstPassRadix8<FftFamily::backward>) (
                sharedOut.data() + room, sharedIn.data() + room, c.n);
            std::vector<float> in = input, out (floats);
            (family == FftFamily::forward ? c.forward : c.backward) (out.data(), in.data(), c.n);
            // std::equal compares floats exactly, so the fixed pass must reproduce the shared pass
            // bit for bit.
            EXPECT_TRUE (std::equal (out.begin(), out.end(), sharedOut.begin() + room)) << c.name << " " << nameOf (family);
        }
    }
}

// Both forms under one signature, the unscaled one ignoring the scale.
using LastPassWithScale = void (float*, const float*, const float*, int32_t, float);

// Drops the scale, so the unscaled radix-5 pass fits LastPassWithScale.
template <FftFamily F>
void radix5Halves (float* out, const float* source, const float* table, int32_t n, float)
{
    lastPassRadix5Halves<F> (out, source, table, n);
}

template <FftFamily F>
void radix5HalvesScaled (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastPassRadix5HalvesScaled<F> (out, source, table, n, scale);
}

// Calls the pass with out and source only, dropping the table, size and scale. This lets
// fixed-size passes sit in cases whose table is null.
template <void (*pass) (float*, const float*)>
void fixedLastPass (float* out, const float* source, const float*, int32_t, float)
{
    pass (out, source);
}

// Index 0 of each array is unscaled and index 1 is scaled, so the bool scaled selects the form
// directly. The source holds sub-transforms of length n / radix.
struct LastCase
{
    const char* name;
    LastPassWithScale* forward[2]; // unscaled, scaled
    LastPassWithScale* backward[2];
    int radix;
    int n;
    const float* table;
};

// Each radix-5 table's length matches n / 5: 60, 90 and 180 use L12, L18 and L36. The 45-point
// radix-3 pass takes no table.
const LastCase lastCases[] = {
    {"lastPassRadix5Halves",
     {radix5Halves<FftFamily::forward>, radix5HalvesScaled<FftFamily::forward>},
     {radix5Halves<FftFamily::backward>, radix5HalvesScaled<FftFamily::backward>},
     5,
     60,
     halvesTableR5L12},
    {"lastPassRadix5Halves",
     {radix5Halves<FftFamily::forward>, radix5HalvesScaled<FftFamily::forward>},
     {radix5Halves<FftFamily::backward>, radix5HalvesScaled<FftFamily::backward>},
     5,
     90,
     halvesTableR5L18},
    {"lastPassRadix5Halves",
     {radix5Halves<FftFamily::forward>, radix5HalvesScaled<FftFamily::forward>},
     {radix5Halves<FftFamily::backward>, radix5HalvesScaled<FftFamily::backward>},
     5,
     180,
     halvesTableR5L36},
    {"lastPass45Radix3",
     {fixedLastPass<lastPass45Radix3<FftFamily::forward>>, fixedLastPass<lastPass45Radix3Scaled<FftFamily::forward>>},
     {fixedLastPass<lastPass45Radix3<FftFamily::backward>>, fixedLastPass<lastPass45Radix3Scaled<FftFamily::backward>>},
     3,
     45,
     nullptr},
};

// The scale is formed as 1.0f / N in float, as the pass receives it, and only then widened. For N
// = 45 the reference is therefore scaled by the float nearest 1/45, not by the exact 1/45.
std::vector<ComplexD> expectedTransform (const std::vector<ComplexD>& x, FftFamily family, bool scaled)
{
    std::vector<ComplexD> expected = referenceDft (x, signOf (family));
    if (scaled)
        for (ComplexD& value : expected)
            value *= static_cast<double> (1.0f / static_cast<float> (x.size()));
    return expected;
}

TEST_F (AvxSmallPassTest, HalvesLastPassesFinishTheTransformAndLeaveTheirSource)
{
    for (const LastCase& c : lastCases)
        for (const FftFamily family : families)
            for (const bool scaled : {false, true})
            {
                const std::vector<float> input = randomInput (c.n);
                const std::vector<ComplexD> x = toComplex (input.data(), c.n);
                // The source is the double-precision sub-transforms of length n / radix, packed
                // into halves as a preceding first pass would leave them.
                const std::vector<float> halves = pack (subTransforms (x, c.n / c.radix, signOf (family)), Layout::halves);
                GuardedComplexBuffer out (c.n), source (c.n);
                source.assign (halves);
                (family == FftFamily::forward ? c.forward : c.backward)[scaled](out.data(), source.data(), c.table, c.n,
                                                                              1.0f / static_cast<float> (c.n));
                const std::string what = std::string (c.name) + (scaled ? "Scaled" : "") + " N = " + std::to_string (c.n) + " " + nameOf (family);
                EXPECT_LE (relativeError (toComplex (out.data(), c.n), expectedTransform (x, family, scaled)), 1e-6) << what;
                // The source must come back bit for bit, so these passes may not use it as scratch
                // space.
                EXPECT_TRUE (source.values() == halves) << what;
                EXPECT_TRUE (out.guardsIntact() && source.guardsIntact()) << what;
            }
}

// This pass works in place on one buffer, so there is no source to check, only the result and the
// guards.
TEST_F (AvxSmallPassTest, LastPass48Radix6FinishesTheTransformInPlace)
{
    for (const FftFamily family : families)
        for (const bool scaled : {false, true})
        {
            const std::vector<float> input = randomInput (48);
            const std::vector<ComplexD> x = toComplex (input.data(), 48);
            GuardedComplexBuffer out (48);
            // The 48 values form six 8-point sub-transforms in split blocks, which are six blocks
            // of 8 values.
            out.assign (pack (subTransforms (x, 8, signOf (family)), Layout::blocks));
            if (family == FftFamily::forward)
                (scaled ? lastPass48Radix6Scaled<FftFamily::forward> : lastPass48Radix6<FftFamily::forward>) (out.data());
            else
                (scaled ? lastPass48Radix6Scaled<FftFamily::backward> : lastPass48Radix6<FftFamily::backward>) (out.data());
            EXPECT_LE (relativeError (toComplex (out.data(), 48), expectedTransform (x, family, scaled)), 1e-6)
                << nameOf (family) << (scaled ? " scaled" : "");
            EXPECT_TRUE (out.guardsIntact());
        }
}
} // namespace
