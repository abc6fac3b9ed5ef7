// The shared AVX passes on their own, at the uses the kernels make of them (including sizes whose
// kernels come later): each against the stage rule on split blocks built from the reference.

#include "FftPassChecks.h"
#include "FftProcessor.h"
#include "FftTestBuffers.h"
#include "TestBuffers.h"
#include "avx/AvxPasses.h"
#include "avx/AvxTwiddleTables.h"

#include <gtest/gtest.h>

namespace
{
using namespace fft_avx;

// The passes' split blocks hold 8 values; the tables are rounded to ten decimals.
constexpr int valuesPerBlock = 8;
// One relative-error bound shared by every middle and last case below, stored in each case's
// tolerance field.
constexpr double tolerance = 1e-6;

// Skips each test when the processor has no usable AVX, so no pass is ever called where its
// instructions cannot run.
class AvxPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! processorHasUsableAvx())
            GTEST_SKIP() << "the processor has no usable AVX";
    }
};

// The pass writes split blocks of 8 values, so the check reads them back with width 8: value 11,
// for example, has its real part at float 2·8·1 + 3 = 19 and its imaginary part at 27.
TEST_F (AvxPassTest, FirstPassRadix8GivesTheEightPointSubTransformsAndLeavesItsInput)
{
    // 64: one group, run twice; 80, 144, 720: a last group overlapping the one before.
    for (const int n : {64, 80, 144, 720, 1024})
        expectFirstPassGivesTheSubTransformsAndLeavesItsInput (
            {"firstPassRadix8", firstPassRadix8<FftFamily::forward>, firstPassRadix8<FftFamily::backward>, 8, n, valuesPerBlock});
}

// Fills a case's first three fields, the printed name and both family instantiations; radix, size,
// length, table and the rest follow in the initializer.
#define ORVANE_MIDDLE_PASS(name) #name, name<FftFamily::forward>, name<FftFamily::backward>

// Each row combines radix sub-transforms of length L into ones of length radix·L: the first turns
// 16 sub-transforms of 8 into 4 of 32 over 128 values. The radix-5 pass has its table built in, so
// withItsTable adapts it and its table stays null.
const MiddlePassCase middleCases[] = {
    {ORVANE_MIDDLE_PASS (middlePassRadix4), 4, 128, 8, twiddleTableR4L8, valuesPerBlock, tolerance},
    {ORVANE_MIDDLE_PASS (middlePassRadix4), 4, 1024, 64, twiddleTableR4L64, valuesPerBlock, tolerance},
    {ORVANE_MIDDLE_PASS (middlePassRadix8), 8, 960, 8, twiddleTableR8L8, valuesPerBlock, tolerance},
    {ORVANE_MIDDLE_PASS (middlePassRadix8), 8, 2048, 64, twiddleTableR8L64, valuesPerBlock, tolerance},
    {"middlePassRadix5", withItsTable<middlePassRadix5<FftFamily::forward>>, withItsTable<middlePassRadix5<FftFamily::backward>>, 5, 160, 8, nullptr,
     valuesPerBlock, tolerance},
    {"middlePassRadix5", withItsTable<middlePassRadix5<FftFamily::forward>>, withItsTable<middlePassRadix5<FftFamily::backward>>, 5, 320, 8, nullptr,
     valuesPerBlock, tolerance},
};

TEST_F (AvxPassTest, MiddlePassesCombineSubTransformsByTheStageRule)
{
    for (const MiddlePassCase& c : middleCases)
        expectMiddlePassCombinesSubTransformsByTheStageRule (c);
}

// Fills name, the four pass pointers and radix; scaleBuiltIn keeps its default false, so each
// scaled form is also checked against its unscaled twin with a factor of 1.
#define ORVANE_LAST_PASS(radix) \
    "lastPassRadix" #radix, lastPassRadix##radix<FftFamily::forward>, lastPassRadix##radix<FftFamily::backward>, \
        lastPassRadix##radix##Scaled<FftFamily::forward>, lastPassRadix##radix##Scaled<FftFamily::backward>, radix

// The pass reads radix sub-transforms of length n / radix, matching the table's L: 24 at radix 3
// reads three of length 8, with the R3L8 table.
const LastPassCase lastCases[] = {
    {ORVANE_LAST_PASS (3), 24, twiddleTableR3L8, valuesPerBlock, tolerance},
    {ORVANE_LAST_PASS (3), 144, twiddleTableR3L48, valuesPerBlock, tolerance},
    {ORVANE_LAST_PASS (4), 128, twiddleTableR4L32, valuesPerBlock, tolerance},
    {ORVANE_LAST_PASS (4), 768, twiddleTableR4L192, valuesPerBlock, tolerance},
    {ORVANE_LAST_PASS (4), 2048, twiddleTableR4L512, valuesPerBlock, tolerance},
    {ORVANE_LAST_PASS (5), 40, twiddleTableR5L8, valuesPerBlock, tolerance},
    {ORVANE_LAST_PASS (5), 240, twiddleTableR5L48, valuesPerBlock, tolerance},
    {ORVANE_LAST_PASS (5), 960, twiddleTableR5L192, valuesPerBlock, tolerance},
};

TEST_F (AvxPassTest, LastPassesFinishTheTransformFromASourceOrInPlace)
{
    for (const LastPassCase& c : lastCases)
        expectLastPassFinishesTheTransformFromASourceOrInPlace (c);
}

// Compares only the scaled and unscaled outputs, not the reference, on raw noise. Multiplying by
// 1/1024 is a power of two, so every float must match exactly.
TEST_F (AvxPassTest, LastPassRadix4ScaledBy1Over1024IsExactlyTwoToTheMinus10Times)
{
    GuardedComplexBuffer blocks (1024), unscaled (1024), scaled (1024);
    blocks.assign (uniformNoise (2048, 1.0f, 5));
    lastPassRadix4<FftFamily::forward> (unscaled.data(), blocks.data(), twiddleTableR4L256, 1024);
    lastPassRadix4Scaled<FftFamily::forward> (scaled.data(), blocks.data(), twiddleTableR4L256, 1024, 1.0f / 1024);
    int different = 0;
    for (int i = 0; i < 2048; ++i)
        different += scaled.data()[i] != unscaled.data()[i] * 0x1p-10f;
    EXPECT_EQ (different, 0);
}
} // namespace
