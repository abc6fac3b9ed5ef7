// Every SSE and generic kernel, both families, unscaled and scaled, against a double-precision
// reference and its exact properties, on distinct guarded buffers at exactly 16-byte alignment
// (an aligned 128-bit access to a misaligned address faults); the routing of the getters without
// AVX; and the getters end to end on the running processor (an emulated one without AVX takes the
// SSE and generic kernels).

#include "FftKernelChecks.h"
#include "FftReference.h"
#include "FftTestBuffers.h"
#include "FftTiers.h"
#include "generic/GenericKernels.h"
#include "sse/SseKernels.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
const int sseSizes[] = {64, 128, 256, 512, 1024, 2048, 4096, 144, 192, 240, 320, 384, 576, 720, 768, 960};
const int genericSizes[] = {2,  4,  8,  16, 32,  64,  128, 256, 512, 1024, 2048, 4096, 6,   12,  15,  20,  24,  30,  36,  40,  45,  48,
                            60, 72, 80, 90, 96, 120, 144, 160, 180, 192, 240,  288,  320,  360, 384, 480, 576, 640, 720, 768, 960};

bool isPowerOfTwo (int n) { return (n & (n - 1)) == 0; }

enum class Tier
{
    sse,
    generic
};

struct TierSize
{
    Tier tier;
    int size;
};

void PrintTo (const TierSize& kernel, std::ostream* stream) { *stream << (kernel.tier == Tier::sse ? "SSE " : "generic ") << kernel.size; }

// The pair a processor without AVX gets for an SSE size, and the generic table's pair.
const FftKernelPair* tierPair (TierSize kernel, FftFamily family)
{
    if (kernel.tier == Tier::sse)
        return selectFftKernels (family, false, kernel.size);
    return family == FftFamily::forward ? getForwardFftKernelsGeneric (kernel.size) : getBackwardFftKernelsGeneric (kernel.size);
}

// Relative to the largest output: 10-decimal tables (SSE); the generic powers of two, whose error
// grows with log2 N (16 with six-decimal twiddles); the other generic sizes, six-decimal tables.
double tolerance (TierSize kernel)
{
    if (kernel.tier == Tier::sse)
        return 1e-6;
    return isPowerOfTwo (kernel.size) ? 3e-6 : 5e-6;
}

class BaselineKernelTest : public ::testing::TestWithParam<TierSize>
{
protected:
    SizeKernels kernels() const
    {
        return {GetParam().size, tierPair (GetParam(), FftFamily::forward), tierPair (GetParam(), FftFamily::backward)};
    }
};

TEST_P (BaselineKernelTest, MatchesTheReferenceOnRandomInput) { expectMatchesTheReferenceOnRandomInput (kernels(), tolerance (GetParam())); }

TEST_P (BaselineKernelTest, ImpulseGivesExactlyOneOrTheScale) { expectImpulseGivesExactlyOneOrTheScale (kernels()); }

TEST_P (BaselineKernelTest, BackwardOfConjugateIsConjugateOfForward) { expectBackwardOfConjugateIsConjugateOfForward (kernels()); }

// Exact for powers of two, where 1/N scales without rounding wherever a kernel applies it.
using BaselinePowerOfTwoKernelTest = BaselineKernelTest;

TEST_P (BaselinePowerOfTwoKernelTest, ScaledIsUnscaledTimesTheScaleBitForBit) { expectScaledIsUnscaledTimesTheScale (kernels()); }

std::vector<TierSize> kernelsOfSizes (bool powersOfTwoOnly)
{
    std::vector<TierSize> kernels;
    for (const int n : sseSizes)
        if (! powersOfTwoOnly || isPowerOfTwo (n))
            kernels.push_back ({Tier::sse, n});
    for (const int n : genericSizes)
        if (! powersOfTwoOnly || isPowerOfTwo (n))
            kernels.push_back ({Tier::generic, n});
    return kernels;
}

std::string kernelName (const ::testing::TestParamInfo<TierSize>& parameter)
{
    return (parameter.param.tier == Tier::sse ? "Sse" : "Generic") + std::to_string (parameter.param.size);
}

INSTANTIATE_TEST_SUITE_P (AllKernels, BaselineKernelTest, ::testing::ValuesIn (kernelsOfSizes (false)), kernelName);
INSTANTIATE_TEST_SUITE_P (PowersOfTwo, BaselinePowerOfTwoKernelTest, ::testing::ValuesIn (kernelsOfSizes (true)), kernelName);

// Only these kernels promise to leave their input alone: they read `in` in their first stage and
// finish in `out`, or hold everything in registers.
TEST (BaselineKernelInput, KernelsWithoutWorkInTheInputLeaveItUnchanged)
{
    const TierSize kernels[] = {{Tier::sse, 64},     {Tier::generic, 2},  {Tier::generic, 4},  {Tier::generic, 8},
                                {Tier::generic, 16}, {Tier::generic, 6},  {Tier::generic, 12}, {Tier::generic, 15},
                                {Tier::generic, 20}, {Tier::generic, 24}, {Tier::generic, 30}, {Tier::generic, 40}};
    for (const TierSize kernel : kernels)
        for (const Variant variant : variants)
        {
            const FftKernelPair* pair = tierPair (kernel, variant.family);
            const std::vector<float> input = noise (kernel.size, 5);
            GuardedComplexBuffer out (kernel.size), in (kernel.size);
            in.assign (input);
            (variant.scaled ? pair->scaled : pair->unscaled) (out.data(), in.data());
            EXPECT_TRUE (in.values() == input) << kernel.size << " " << describe (variant);
        }
}

// The straight-line kernels read all their input before they store.
TEST (BaselineKernelInput, StraightLineGenericKernelsMayWriteOverTheirInput)
{
    for (const int n : {2, 4, 6, 8, 16})
        for (const Variant variant : variants)
        {
            const FftKernelPair* pair = tierPair ({Tier::generic, n}, variant.family);
            FftKernel* kernel = variant.scaled ? pair->scaled : pair->unscaled;
            const std::vector<float> input = noise (n, 6);
            GuardedComplexBuffer buffer (n);
            buffer.assign (input);
            kernel (buffer.data(), buffer.data());
            EXPECT_TRUE (buffer.values() == runKernel (kernel, n, input)) << n << " " << describe (variant);
        }
}

TEST (GenericSize2, BothFamiliesHaveTheirOwnPairOfTheSameKernels)
{
    const FftKernelPair* forward = getForwardFftKernelsGeneric (2);
    const FftKernelPair* backward = getBackwardFftKernelsGeneric (2);
    ASSERT_NE (forward, nullptr);
    ASSERT_NE (backward, nullptr);
    EXPECT_NE (forward, backward);
    EXPECT_EQ (forward->unscaled, &fftSize2Generic);
    EXPECT_EQ (backward->unscaled, &fftSize2Generic);
    EXPECT_EQ (forward->scaled, &fftSize2ScaledGeneric);
    EXPECT_EQ (backward->scaled, &fftSize2ScaledGeneric);

    const std::vector<float> output = runKernel (&fftSize2ScaledGeneric, 2, {3.0f, -1.0f, 1.0f, 5.0f});
    EXPECT_TRUE ((output == std::vector<float> {2.0f, 2.0f, 1.0f, -3.0f}));
}

struct SseNames
{
    int size;
    FftKernel* forward;
    FftKernel* forwardScaled;
    FftKernel* backward;
    FftKernel* backwardScaled;
};

#define ORVANE_SSE_NAMES(n) {n, &fftForward##n##Sse, &fftForward##n##ScaledSse, &fftBackward##n##Sse, &fftBackward##n##ScaledSse}

const SseNames sseNames[] = {
    ORVANE_SSE_NAMES (64),  ORVANE_SSE_NAMES (128), ORVANE_SSE_NAMES (256), ORVANE_SSE_NAMES (512),
    ORVANE_SSE_NAMES (1024), ORVANE_SSE_NAMES (2048), ORVANE_SSE_NAMES (4096), ORVANE_SSE_NAMES (144),
    ORVANE_SSE_NAMES (192), ORVANE_SSE_NAMES (240), ORVANE_SSE_NAMES (320), ORVANE_SSE_NAMES (384),
    ORVANE_SSE_NAMES (576), ORVANE_SSE_NAMES (720), ORVANE_SSE_NAMES (768), ORVANE_SSE_NAMES (960),
};

TEST (BaselineRouting, WithoutAvxTheSseSizesGetTheSseKernels)
{
    for (const SseNames& names : sseNames)
    {
        const FftKernelPair* forward = selectFftKernels (FftFamily::forward, false, names.size);
        const FftKernelPair* backward = selectFftKernels (FftFamily::backward, false, names.size);
        ASSERT_NE (forward, nullptr) << names.size;
        ASSERT_NE (backward, nullptr) << names.size;
        EXPECT_EQ (forward->unscaled, names.forward) << names.size;
        EXPECT_EQ (forward->scaled, names.forwardScaled) << names.size;
        EXPECT_EQ (backward->unscaled, names.backward) << names.size;
        EXPECT_EQ (backward->scaled, names.backwardScaled) << names.size;
    }
}

TEST (BaselineRouting, EveryOtherSizeOfTheLibraryComesFromTheGenericTier)
{
    for (const int n : genericSizes)
    {
        bool sse = false;
        for (const int s : sseSizes)
            sse = sse || s == n;
        if (sse)
            continue;
        for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
        {
            const FftKernelPair* pair = selectFftKernels (family, false, n);
            ASSERT_NE (pair, nullptr) << n;
            EXPECT_EQ (pair, tierPair ({Tier::generic, n}, family)) << n;
            EXPECT_NE (pair->unscaled, nullptr) << n;
            EXPECT_NE (pair->scaled, nullptr) << n;
        }
    }
    // A 4096-point pair for 8192 would leave half of the output unwritten.
    EXPECT_EQ (selectFftKernels (FftFamily::forward, false, 8192), nullptr);
    EXPECT_EQ (selectFftKernels (FftFamily::backward, false, 8192), nullptr);
}

// Whatever the processor: natively the AVX kernels where they exist, under an emulated processor
// without AVX the SSE and generic ones. Forward against the reference, then the scaled backward
// kernel back to the input.
TEST (BaselineGetters, EverySizeTransformsAndReturnsThroughTheGetters)
{
    for (const int n : genericSizes)
    {
        const FftKernelPair* forward = getForwardFftKernels (n);
        const FftKernelPair* backward = getBackwardFftKernels (n);
        ASSERT_NE (forward, nullptr) << n;
        ASSERT_NE (backward, nullptr) << n;
        const std::vector<float> input = noise (n, 9);
        const std::vector<float> transform = runKernel (forward->unscaled, n, input);
        EXPECT_LE (relativeError (toComplex (transform.data(), n), referenceOutput (input, n, {FftFamily::forward, false})), 5e-6) << n;
        const std::vector<float> back = runKernel (backward->scaled, n, transform);
        EXPECT_LE (relativeError (toComplex (back.data(), n), toComplex (input.data(), n)), 1e-5) << n;
    }
    EXPECT_EQ (getForwardFftKernels (8192), nullptr);
    EXPECT_EQ (getBackwardFftKernels (8192), nullptr);
}
} // namespace
