// The processor test as a pure decision over register values, the getters' routing between the
// tiers, and the size tables.

#include "FftKernels.h"
#include "FftProcessor.h"
#include "FftTiers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// A CPUID ECX value and an XCR0 value, with the decision isAvxUsable must reach for them.
struct RegisterCase
{
    const char* name;
    uint32_t ecx;
    uint64_t xcr0;
    bool avxUsable;
};

// The cases show that either bit alone gives false, so both are required.
constexpr uint32_t osxsaveAndAvx = cpuidOsxsaveBit | cpuidAvxBit;

// Going by these cases, usable needs both ECX bits and XCR0 bits 1 and 2. For example, 0x3 lacks
// bit 2 and 0x5 lacks bit 1. All other bits of either register change nothing.
const RegisterCase registerCases[] = {
    {"AVX enabled by the OS", osxsaveAndAvx, 0x7, true},
    {"only the SSE and AVX state bits", osxsaveAndAvx, 0x6, true},
    {"AVX-512 state as well", osxsaveAndAvx | 0x1fff'ffff, 0xe7, true},
    {"no other XCR0 bit matters", osxsaveAndAvx, ~uint64_t {0}, true},
    {"AVX reported without OSXSAVE", cpuidAvxBit, 0x7, false},
    {"OSXSAVE without AVX", cpuidOsxsaveBit, 0x7, false},
    {"every other ECX bit but no OSXSAVE", ~cpuidOsxsaveBit, 0x7, false},
    {"upper YMM state not enabled by the OS", osxsaveAndAvx, 0x3, false},
    {"SSE state not enabled by the OS", osxsaveAndAvx, 0x5, false},
    {"nothing reported", 0, 0, false},
};

// This is a pure function of its arguments, so it runs on any processor without skipping.
TEST (FftProcessorTest, DecidesFromCpuidAndXcr0)
{
    for (const RegisterCase& c : registerCases)
        EXPECT_EQ (isAvxUsable (c.ecx, c.xcr0), c.avxUsable) << c.name;
}

// The emulated runs state what the emulated processor offers; a native run has nothing to compare.
TEST (FftProcessorTest, ProbeMatchesTheEmulatedProcessor)
{
    // The value "1" means the emulated processor offers AVX, and any other value means it does
    // not.
    const char* expected = std::getenv ("ORVANE_FFT_EXPECT_AVX");
    if (expected == nullptr)
        GTEST_SKIP() << "ORVANE_FFT_EXPECT_AVX not set";
    EXPECT_EQ (processorHasUsableAvx(), std::string (expected) == "1");
}

// The AVX tier's sizes that have kernels in the library, and sizes no tier lists.
const int32_t avxKernelSizes[] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 12, 15, 20, 24, 30, 36, 40, 45, 48, 60, 72,
                                  80, 90, 96, 120, 144, 160, 180, 192, 240, 288, 320, 360, 384, 480, 576, 640, 720, 768, 960};
// Zero, negatives, one, odd and unlisted sizes, and powers of two above 4096.
const int32_t unsupportedSizes[] = {0, -1, -64, 1, 3, 10, 100, 8192, 16384, 1 << 30};

// Picks the AVX getter by family.
const FftKernelPair* avxTable (FftFamily family, int32_t size)
{
    return family == FftFamily::forward ? getForwardFftKernelsAvx (size) : getBackwardFftKernelsAvx (size);
}

const FftKernelPair* genericTable (FftFamily family, int32_t size)
{
    return family == FftFamily::forward ? getForwardFftKernelsGeneric (size) : getBackwardFftKernelsGeneric (size);
}

// For each listed size, selection with AVX returns the very pair pointer from the AVX table. That
// pair holds two distinct non-null kernels.
TEST (FftRoutingTest, WithAvxTheAvxTableServesItsSizes)
{
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
        for (const int32_t size : avxKernelSizes)
        {
            const FftKernelPair* pair = avxTable (family, size);
            ASSERT_NE (pair, nullptr) << size;
            EXPECT_EQ (selectFftKernels (family, true, size), pair) << size;
            EXPECT_NE (pair->unscaled, nullptr);
            EXPECT_NE (pair->scaled, nullptr);
            EXPECT_NE (pair->unscaled, pair->scaled) << size;
        }
}

// These small sizes are absent from the AVX table, so selection falls through to the generic one.
TEST (FftRoutingTest, WithAvxOtherSizesComeFromTheGenericTable)
{
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
        for (const int32_t size : {2, 4, 6, 8})
        {
            EXPECT_EQ (avxTable (family, size), nullptr) << size;
            EXPECT_EQ (selectFftKernels (family, true, size), genericTable (family, size)) << size;
        }
}

TEST (FftRoutingTest, WithoutAvxNoAvxKernelIsHandedOut)
{
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
    {
        for (const int32_t size : avxKernelSizes)
        {
            const FftKernelPair* pair = selectFftKernels (family, false, size);
            // A null result is allowed here; only handing out the AVX pair fails.
            EXPECT_TRUE (pair == nullptr || pair != avxTable (family, size)) << size;
        }
        // Sizes outside the SSE list go to the generic tier.
        for (const int32_t size : {2, 12, 16, 32})
            EXPECT_EQ (selectFftKernels (family, false, size), genericTable (family, size)) << size;
    }
}

// Forward and backward must be different pairs with different unscaled kernels at every AVX size.
TEST (FftRoutingTest, FamiliesHaveDistinctPairs)
{
    for (const int32_t size : avxKernelSizes)
    {
        EXPECT_NE (getForwardFftKernelsAvx (size), getBackwardFftKernelsAvx (size)) << size;
        EXPECT_NE (getForwardFftKernelsAvx (size)->unscaled, getBackwardFftKernelsAvx (size)->unscaled) << size;
    }
}

// 8192 included: a 4096-point pair for it would leave half of an 8192-point output unwritten.
TEST (FftRoutingTest, UnsupportedSizesGiveNullOnEveryTierAndProcessor)
{
    // Every tier, both processor choices and the public getters must all refuse each unsupported
    // size.
    for (const int32_t size : unsupportedSizes)
    {
        for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
        {
            EXPECT_EQ (avxTable (family, size), nullptr) << size;
            EXPECT_EQ (genericTable (family, size), nullptr) << size;
            EXPECT_EQ (selectFftKernels (family, true, size), nullptr) << size;
            EXPECT_EQ (selectFftKernels (family, false, size), nullptr) << size;
        }
        EXPECT_EQ (getForwardFftKernels (size), nullptr) << size;
        EXPECT_EQ (getBackwardFftKernels (size), nullptr) << size;
    }
}

TEST (FftRoutingTest, GettersRouteByTheRunningProcessor)
{
    const bool avx = processorHasUsableAvx();
    // The loop covers every size from -2 to 4100, listed or not. ASSERT stops at the first
    // mismatch rather than reporting thousands.
    for (int32_t size = -2; size <= 4100; ++size)
    {
        ASSERT_EQ (getForwardFftKernels (size), selectFftKernels (FftFamily::forward, avx, size)) << size;
        ASSERT_EQ (getBackwardFftKernels (size), selectFftKernels (FftFamily::backward, avx, size)) << size;
    }
}
} // namespace
