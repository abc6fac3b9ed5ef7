/*
 * Serves the AVX tier's kernel pairs by size: a constant table maps each size to its forward and
 * backward pairs, and the two getters look the size up and pick the pair of their family. Sizes
 * listed with null pairs answer null just as unlisted sizes do, so the dispatcher hands both to
 * the generic getters.
 */
#include "FftSizeTable.h"
#include "FftTiers.h"
#include "avx/AvxKernels.h"

namespace
{
// Same shape as ORVANE_FFT_PAIRS with tier Avx: it names forwardPair<n> and backwardPair<n>, which
// ORVANE_AVX_ENTRY refers to, so every size used in avxSizes must be expanded here first.
#define ORVANE_AVX_PAIRS(n)                                                                  \
    constexpr FftKernelPair forwardPair##n = {&fftForward##n##Avx, &fftForward##n##ScaledAvx}; \
    constexpr FftKernelPair backwardPair##n = {&fftBackward##n##Avx, &fftBackward##n##ScaledAvx};

ORVANE_AVX_PAIRS (16)
ORVANE_AVX_PAIRS (32)
ORVANE_AVX_PAIRS (64)
ORVANE_AVX_PAIRS (128)
ORVANE_AVX_PAIRS (256)
ORVANE_AVX_PAIRS (512)
ORVANE_AVX_PAIRS (1024)
ORVANE_AVX_PAIRS (2048)
ORVANE_AVX_PAIRS (4096)
ORVANE_AVX_PAIRS (144)
ORVANE_AVX_PAIRS (192)
ORVANE_AVX_PAIRS (240)
ORVANE_AVX_PAIRS (320)
ORVANE_AVX_PAIRS (384)
ORVANE_AVX_PAIRS (576)
ORVANE_AVX_PAIRS (720)
ORVANE_AVX_PAIRS (768)
ORVANE_AVX_PAIRS (960)

#define ORVANE_AVX_ENTRY(n) {n, &forwardPair##n, &backwardPair##n}

// Every size of the AVX tier; the small mixed sizes hold nulls until their kernels exist.
constexpr FftSizeEntry avxSizes[] = {
    ORVANE_AVX_ENTRY (16),   ORVANE_AVX_ENTRY (32),   ORVANE_AVX_ENTRY (64),   ORVANE_AVX_ENTRY (128),
    ORVANE_AVX_ENTRY (256),  ORVANE_AVX_ENTRY (512),  ORVANE_AVX_ENTRY (1024), ORVANE_AVX_ENTRY (2048),
    ORVANE_AVX_ENTRY (4096), {12, nullptr, nullptr},  {15, nullptr, nullptr},  {20, nullptr, nullptr},
    {24, nullptr, nullptr},  {30, nullptr, nullptr},  {36, nullptr, nullptr},  {40, nullptr, nullptr},
    {45, nullptr, nullptr},  {48, nullptr, nullptr},  {60, nullptr, nullptr},  {72, nullptr, nullptr},
    {80, nullptr, nullptr},  {90, nullptr, nullptr},  {96, nullptr, nullptr},  {120, nullptr, nullptr},
    ORVANE_AVX_ENTRY (144),  {160, nullptr, nullptr}, {180, nullptr, nullptr}, ORVANE_AVX_ENTRY (192),
    ORVANE_AVX_ENTRY (240),  {288, nullptr, nullptr}, ORVANE_AVX_ENTRY (320),  {360, nullptr, nullptr},
    ORVANE_AVX_ENTRY (384),  {480, nullptr, nullptr}, ORVANE_AVX_ENTRY (576),  {640, nullptr, nullptr},
    ORVANE_AVX_ENTRY (720),  ORVANE_AVX_ENTRY (768),  ORVANE_AVX_ENTRY (960),
};
} // namespace

// findFftSizeEntry scans the table front to back and returns the first entry of that size, and
// familyPair maps a null entry to null. Example: 144 gives forwardPair144, while 160 gives null.
const FftKernelPair* getForwardFftKernelsAvx (int32_t size)
{
    return familyPair (findFftSizeEntry (avxSizes, size), FftFamily::forward);
}

const FftKernelPair* getBackwardFftKernelsAvx (int32_t size)
{
    return familyPair (findFftSizeEntry (avxSizes, size), FftFamily::backward);
}
