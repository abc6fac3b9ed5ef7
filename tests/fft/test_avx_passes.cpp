// The shared AVX passes on their own, at the uses the kernels make of them (including sizes whose
// kernels come later): each against the stage rule on split blocks built from the reference.

#include "FftProcessor.h"
#include "FftReference.h"
#include "FftTestBuffers.h"
#include "TestBuffers.h"
#include "avx/AvxPasses.h"
#include "avx/AvxTwiddleTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace fft_avx;

// Sub-transform j of length L, the reference transform of x[j + (N/L) m], in split blocks of 8 at
// float 2 L j: value k in block k / 8, lane k mod 8, imaginary part 8 floats after the real one.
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

std::vector<float> toSplitBlocks (const std::vector<ComplexD>& values)
{
    std::vector<float> floats (2 * values.size());
    for (std::size_t p = 0; p < values.size(); ++p)
    {
        const std::size_t at = 16 * (p / 8) + p % 8;
        floats[at] = static_cast<float> (values[p].real());
        floats[at + 8] = static_cast<float> (values[p].imag());
    }
    return floats;
}

std::vector<ComplexD> fromSplitBlocks (const std::vector<float>& floats)
{
    std::vector<ComplexD> values (floats.size() / 2);
    for (std::size_t p = 0; p < values.size(); ++p)
    {
        const std::size_t at = 16 * (p / 8) + p % 8;
        values[p] = {floats[at], floats[at + 8]};
    }
    return values;
}

std::vector<float> randomInput (int n) { return uniformNoise (2 * static_cast<std::size_t> (n), 1.0f, static_cast<unsigned> (n)); }

std::vector<ComplexD> randomSignal (int n)
{
    const std::vector<float> input = randomInput (n);
    return toComplex (input.data(), n);
}

int signOf (FftFamily family) { return family == FftFamily::forward ? -1 : 1; }

const char* nameOf (FftFamily family) { return family == FftFamily::forward ? "forward" : "backward"; }

class AvxPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! processorHasUsableAvx())
            GTEST_SKIP() << "the processor has no usable AVX";
    }
};

TEST_F (AvxPassTest, FirstPassRadix8GivesTheEightPointSubTransformsAndLeavesItsInput)
{
    // 64: one group, run twice; 80, 144, 720: a last group overlapping the one before.
    for (const int n : {64, 80, 144, 720, 1024})
        for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
        {
            const std::vector<float> input = randomInput (n);
            const std::vector<ComplexD> x = toComplex (input.data(), n);
            GuardedComplexBuffer out (n), in (n);
            in.assign (input);
            (family == FftFamily::forward ? firstPassRadix8<FftFamily::forward> : firstPassRadix8<FftFamily::backward>) (out.data(), in.data(), n);
            EXPECT_LE (relativeError (fromSplitBlocks (out.values()), subTransforms (x, 8, signOf (family))), 1e-6) << n << " " << nameOf (family);
            EXPECT_TRUE (in.values() == input) << n;
            EXPECT_TRUE (out.guardsIntact() && in.guardsIntact()) << n;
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
};

template <FftFamily F>
void middlePassRadix5WithItsTable (float* destination, const float* source, const float*, int32_t n, int32_t)
{
    middlePassRadix5<F> (destination, source, n);
}

const MiddleCase middleCases[] = {
    {"middlePassRadix4", middlePassRadix4<FftFamily::forward>, middlePassRadix4<FftFamily::backward>, 4, 128, 8, twiddleTableR4L8},
    {"middlePassRadix4", middlePassRadix4<FftFamily::forward>, middlePassRadix4<FftFamily::backward>, 4, 1024, 64, twiddleTableR4L64},
    {"middlePassRadix8", middlePassRadix8<FftFamily::forward>, middlePassRadix8<FftFamily::backward>, 8, 960, 8, twiddleTableR8L8},
    {"middlePassRadix8", middlePassRadix8<FftFamily::forward>, middlePassRadix8<FftFamily::backward>, 8, 2048, 64, twiddleTableR8L64},
    {"middlePassRadix5", middlePassRadix5WithItsTable<FftFamily::forward>, middlePassRadix5WithItsTable<FftFamily::backward>, 5, 160, 8, nullptr},
    {"middlePassRadix5", middlePassRadix5WithItsTable<FftFamily::forward>, middlePassRadix5WithItsTable<FftFamily::backward>, 5, 320, 8, nullptr},
};

TEST_F (AvxPassTest, MiddlePassesCombineSubTransformsByTheStageRule)
{
    for (const MiddleCase& c : middleCases)
        for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
        {
            const std::vector<ComplexD> x = randomSignal (c.n);
            GuardedComplexBuffer destination (c.n), source (c.n);
            source.assign (toSplitBlocks (subTransforms (x, c.length, signOf (family))));
            (family == FftFamily::forward ? c.forward : c.backward) (destination.data(), source.data(), c.table, c.n, c.length);
            EXPECT_LE (relativeError (fromSplitBlocks (destination.values()), subTransforms (x, c.radix * c.length, signOf (family))), 1e-6)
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
};

#define ORVANE_LAST_PASS(radix) \
    "lastPassRadix" #radix, lastPassRadix##radix<FftFamily::forward>, lastPassRadix##radix<FftFamily::backward>, \
        lastPassRadix##radix##Scaled<FftFamily::forward>, lastPassRadix##radix##Scaled<FftFamily::backward>, radix

const LastCase lastCases[] = {
    {ORVANE_LAST_PASS (3), 24, twiddleTableR3L8},   {ORVANE_LAST_PASS (3), 144, twiddleTableR3L48},
    {ORVANE_LAST_PASS (4), 128, twiddleTableR4L32}, {ORVANE_LAST_PASS (4), 768, twiddleTableR4L192},
    {ORVANE_LAST_PASS (4), 2048, twiddleTableR4L512}, {ORVANE_LAST_PASS (5), 40, twiddleTableR5L8},
    {ORVANE_LAST_PASS (5), 240, twiddleTableR5L48}, {ORVANE_LAST_PASS (5), 960, twiddleTableR5L192},
};

// Every form, from a separate source and in place (null source), against the reference and
// against each other bit for bit.
TEST_F (AvxPassTest, LastPassesFinishTheTransformFromASourceOrInPlace)
{
    for (const LastCase& c : lastCases)
        for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
            for (const bool scaled : {false, true})
            {
                const std::vector<ComplexD> x = randomSignal (c.n);
                const std::vector<float> blocks = toSplitBlocks (subTransforms (x, c.n / c.radix, signOf (family)));
                const float scale = 1.0f / static_cast<float> (c.n);
                const auto run = [&] (float* out, const float* source) {
                    if (scaled)
                        (family == FftFamily::forward ? c.scaledForward : c.scaledBackward) (out, source, c.table, c.n, scale);
                    else
                        (family == FftFamily::forward ? c.forward : c.backward) (out, source, c.table, c.n);
                };
                GuardedComplexBuffer out (c.n), source (c.n), inPlace (c.n);
                source.assign (blocks);
                inPlace.assign (blocks);
                run (out.data(), source.data());
                run (inPlace.data(), nullptr);

                std::vector<ComplexD> expected = referenceDft (x, signOf (family));
                if (scaled)
                    for (ComplexD& value : expected)
                        value *= static_cast<double> (scale);
                const std::string what = std::string (c.name) + (scaled ? "Scaled" : "") + " N = " + std::to_string (c.n) + " " + nameOf (family);
                EXPECT_LE (relativeError (toComplex (out.data(), c.n), expected), 1e-6) << what;
                EXPECT_TRUE (inPlace.values() == out.values()) << what;
                EXPECT_TRUE (out.guardsIntact() && source.guardsIntact() && inPlace.guardsIntact()) << what;
            }
}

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
