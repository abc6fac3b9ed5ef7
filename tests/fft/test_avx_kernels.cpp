// Every AVX kernel, both families, unscaled and scaled, against a double-precision reference and
// its exact properties; buffers are distinct, 16-byte (not 32-byte) aligned and guarded.

#include "FftProcessor.h"
#include "FftReference.h"
#include "FftTestBuffers.h"
#include "FftTiers.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int avxKernelSizes[] = {16,  32,  64,  128, 256, 512, 1024, 2048, 4096, 144, 192, 240, 320, 384, 576, 720, 768, 960, 12,  15,
                              20,  24,  30,  36,  40,  45,  48,   60,   72,   80,  90,  96,  120, 160, 180, 288, 360, 480, 640};

std::vector<int> powerOfTwoSizes()
{
    std::vector<int> sizes;
    for (const int n : avxKernelSizes)
        if ((n & (n - 1)) == 0)
            sizes.push_back (n);
    return sizes;
}

// Random inputs per kernel; ORVANE_FFT_QUICK (set for the emulated runs) keeps one.
int randomTrials() { return std::getenv ("ORVANE_FFT_QUICK") != nullptr ? 1 : 3; }

struct Variant
{
    FftFamily family;
    bool scaled;
};

const Variant variants[] = {
    {FftFamily::forward, false}, {FftFamily::forward, true}, {FftFamily::backward, false}, {FftFamily::backward, true}};

std::string describe (Variant variant)
{
    return std::string (variant.family == FftFamily::forward ? "forward" : "backward") + (variant.scaled ? " scaled" : "");
}

class AvxKernelTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (! processorHasUsableAvx())
            GTEST_SKIP() << "the processor has no usable AVX";
    }

    int size() const { return GetParam(); }

    float scaleFactor() const { return 1.0f / static_cast<float> (size()); }

    FftKernel* kernel (Variant variant) const
    {
        const FftKernelPair* pair = variant.family == FftFamily::forward ? getForwardFftKernelsAvx (size()) : getBackwardFftKernelsAvx (size());
        return variant.scaled ? pair->scaled : pair->unscaled;
    }

    // The kernel's output for the input, run on guarded buffers whose output starts as NaN, so
    // that a value left unwritten shows.
    std::vector<float> run (Variant variant, const std::vector<float>& input) const
    {
        GuardedComplexBuffer out (size()), in (size());
        in.assign (input);
        out.assign (std::vector<float> (input.size(), std::nanf ("")));
        kernel (variant) (out.data(), in.data());
        EXPECT_TRUE (out.guardsIntact() && in.guardsIntact()) << describe (variant) << ": wrote outside its buffers";
        return out.values();
    }

    std::vector<float> noise (unsigned seed) const { return uniformNoise (2 * static_cast<std::size_t> (size()), 1.0f, seed); }
};

TEST_P (AvxKernelTest, MatchesTheReferenceOnRandomInput)
{
    for (const Variant variant : variants)
        for (int trial = 0; trial < randomTrials(); ++trial)
        {
            const std::vector<float> input = noise (static_cast<unsigned> (1000 * size() + trial));
            std::vector<ComplexD> expected = referenceDft (toComplex (input.data(), size()), variant.family == FftFamily::forward ? -1 : 1);
            if (variant.scaled)
                for (ComplexD& value : expected)
                    value *= static_cast<double> (scaleFactor());
            const std::vector<float> output = run (variant, input);
            EXPECT_LE (relativeError (toComplex (output.data(), size()), expected), 1e-6) << describe (variant) << ", trial " << trial;
        }
}

TEST_P (AvxKernelTest, ImpulseGivesExactlyOneOrTheScale)
{
    std::vector<float> impulse (2 * static_cast<std::size_t> (size()), 0.0f);
    impulse[0] = 1.0f;
    for (const Variant variant : variants)
    {
        const float expected = variant.scaled ? scaleFactor() : 1.0f;
        const std::vector<float> output = run (variant, impulse);
        int wrong = 0;
        for (int k = 0; k < size(); ++k)
            wrong += output[2 * k] != expected || output[2 * k + 1] != 0.0f;
        EXPECT_EQ (wrong, 0) << describe (variant);
    }
}

// Properties exact only for powers of two: 1/N is a power of two, and no radix-3, 5 or 6 butterfly
// rounds the zeros of a constant input.
using AvxPowerOfTwoKernelTest = AvxKernelTest;

TEST_P (AvxPowerOfTwoKernelTest, ConstantInputGivesExactlyNAtZeroAndZerosElsewhere)
{
    const float value = 0.75f;
    std::vector<float> constant (2 * static_cast<std::size_t> (size()));
    for (int n = 0; n < size(); ++n)
    {
        constant[2 * n] = value;
        constant[2 * n + 1] = -value;
    }
    for (const Variant variant : {variants[0], variants[2]})
    {
        const std::vector<float> output = run (variant, constant);
        EXPECT_EQ (output[0], value * static_cast<float> (size())) << describe (variant);
        EXPECT_EQ (output[1], -value * static_cast<float> (size())) << describe (variant);
        int nonZero = 0;
        for (int i = 2; i < 2 * size(); ++i)
            nonZero += output[i] != 0.0f;
        EXPECT_EQ (nonZero, 0) << describe (variant);
    }
}

TEST_P (AvxPowerOfTwoKernelTest, ScaledIsUnscaledTimesTheScaleBitForBit)
{
    const std::vector<float> input = noise (77);
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
    {
        const std::vector<float> unscaled = run ({family, false}, input);
        const std::vector<float> scaled = run ({family, true}, input);
        int different = 0;
        for (std::size_t i = 0; i < input.size(); ++i)
            different += scaled[i] != unscaled[i] * scaleFactor();
        EXPECT_EQ (different, 0) << describe ({family, true});
    }
}

TEST_P (AvxKernelTest, BackwardOfConjugateIsConjugateOfForwardBitForBit)
{
    const std::vector<float> input = noise (78);
    std::vector<float> conjugate = input;
    for (std::size_t i = 1; i < conjugate.size(); i += 2)
        conjugate[i] = -conjugate[i];
    for (const bool scaled : {false, true})
    {
        const std::vector<float> forward = run ({FftFamily::forward, scaled}, input);
        const std::vector<float> backward = run ({FftFamily::backward, scaled}, conjugate);
        int different = 0;
        for (std::size_t i = 0; i < input.size(); ++i)
            different += backward[i] != (i % 2 == 0 ? forward[i] : -forward[i]);
        EXPECT_EQ (different, 0) << (scaled ? "scaled" : "unscaled");
    }
}

std::string sizeName (const ::testing::TestParamInfo<int>& parameter) { return "N" + std::to_string (parameter.param); }

INSTANTIATE_TEST_SUITE_P (AllSizes, AvxKernelTest, ::testing::ValuesIn (avxKernelSizes), sizeName);
INSTANTIATE_TEST_SUITE_P (PowersOfTwo, AvxPowerOfTwoKernelTest, ::testing::ValuesIn (powerOfTwoSizes()), sizeName);

// The fast reference against the definition, over sizes with every prime factor of the library.
TEST (FftReference, AgreesWithTheDirectDft)
{
    for (const int n : {1, 2, 3, 5, 8, 12, 30, 45, 64, 144, 240})
    {
        const std::vector<float> input = uniformNoise (2 * static_cast<std::size_t> (n), 1.0f, static_cast<unsigned> (n));
        const std::vector<ComplexD> x = toComplex (input.data(), n);
        for (const int sign : {-1, 1})
            EXPECT_LE (relativeError (referenceDft (x, sign), directDft (x, sign)), 1e-14) << "N = " << n << ", sign " << sign;
    }
}
} // namespace
