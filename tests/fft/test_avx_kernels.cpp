// Every AVX kernel, both families, unscaled and scaled, against a double-precision reference and
// its exact properties; buffers are distinct, 16-byte (not 32-byte) aligned and guarded.

#include "FftKernelChecks.h"
#include "FftProcessor.h"
#include "FftReference.h"
#include "FftTiers.h"

#include <gtest/gtest.h>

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

class AvxKernelTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (! processorHasUsableAvx())
            GTEST_SKIP() << "the processor has no usable AVX";
    }

    int size() const { return GetParam(); }

    SizeKernels kernels() const { return {size(), getForwardFftKernelsAvx (size()), getBackwardFftKernelsAvx (size())}; }
};

TEST_P (AvxKernelTest, MatchesTheReferenceOnRandomInput) { expectMatchesTheReferenceOnRandomInput (kernels(), 1e-6); }

TEST_P (AvxKernelTest, ImpulseGivesExactlyOneOrTheScale) { expectImpulseGivesExactlyOneOrTheScale (kernels()); }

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
        const std::vector<float> output = kernels().run (variant, constant);
        EXPECT_EQ (output[0], value * static_cast<float> (size())) << describe (variant);
        EXPECT_EQ (output[1], -value * static_cast<float> (size())) << describe (variant);
        int nonZero = 0;
        for (int i = 2; i < 2 * size(); ++i)
            nonZero += output[i] != 0.0f;
        EXPECT_EQ (nonZero, 0) << describe (variant);
    }
}

TEST_P (AvxPowerOfTwoKernelTest, ScaledIsUnscaledTimesTheScaleBitForBit) { expectScaledIsUnscaledTimesTheScale (kernels()); }

TEST_P (AvxKernelTest, BackwardOfConjugateIsConjugateOfForwardBitForBit) { expectBackwardOfConjugateIsConjugateOfForward (kernels()); }

std::string sizeName (const ::testing::TestParamInfo<int>& parameter) { return "N" + std::to_string (parameter.param); }

INSTANTIATE_TEST_SUITE_P (AllSizes, AvxKernelTest, ::testing::ValuesIn (avxKernelSizes), sizeName);
INSTANTIATE_TEST_SUITE_P (PowersOfTwo, AvxPowerOfTwoKernelTest, ::testing::ValuesIn (powerOfTwoSizes()), sizeName);

// The fast reference against the definition, over sizes with every prime factor of the library.
TEST (FftReference, AgreesWithTheDirectDft)
{
    for (const int n : {1, 2, 3, 5, 8, 12, 30, 45, 64, 144, 240})
    {
        const std::vector<float> input = noise (n, static_cast<unsigned> (n));
        const std::vector<ComplexD> x = toComplex (input.data(), n);
        for (const int sign : {-1, 1})
            EXPECT_LE (relativeError (referenceDft (x, sign), directDft (x, sign)), 1e-14) << "N = " << n << ", sign " << sign;
    }
}
} // namespace
