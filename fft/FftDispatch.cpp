#include "FftKernels.h"
#include "FftProcessor.h"
#include "FftSizeTable.h"
#include "FftTiers.h"
#include "sse/SseKernels.h"

namespace
{
#define ORVANE_SSE_PAIRS(n)                                                                  \
    constexpr FftKernelPair forwardPair##n = {&fftForward##n##Sse, &fftForward##n##ScaledSse}; \
    constexpr FftKernelPair backwardPair##n = {&fftBackward##n##Sse, &fftBackward##n##ScaledSse};

ORVANE_SSE_PAIRS (64)
ORVANE_SSE_PAIRS (128)
ORVANE_SSE_PAIRS (256)
ORVANE_SSE_PAIRS (512)
ORVANE_SSE_PAIRS (1024)
ORVANE_SSE_PAIRS (2048)
ORVANE_SSE_PAIRS (4096)
ORVANE_SSE_PAIRS (144)
ORVANE_SSE_PAIRS (192)
ORVANE_SSE_PAIRS (240)
ORVANE_SSE_PAIRS (320)
ORVANE_SSE_PAIRS (384)
ORVANE_SSE_PAIRS (576)
ORVANE_SSE_PAIRS (720)
ORVANE_SSE_PAIRS (768)
ORVANE_SSE_PAIRS (960)

#define ORVANE_SSE_ENTRY(n) {n, &forwardPair##n, &backwardPair##n}

// The SSE tier has no getter of its own: it serves only processors without usable AVX.
constexpr FftSizeEntry sseSizes[] = {
    ORVANE_SSE_ENTRY (64),  ORVANE_SSE_ENTRY (128), ORVANE_SSE_ENTRY (256), ORVANE_SSE_ENTRY (512),
    ORVANE_SSE_ENTRY (1024), ORVANE_SSE_ENTRY (2048), ORVANE_SSE_ENTRY (4096), ORVANE_SSE_ENTRY (144),
    ORVANE_SSE_ENTRY (192), ORVANE_SSE_ENTRY (240), ORVANE_SSE_ENTRY (320), ORVANE_SSE_ENTRY (384),
    ORVANE_SSE_ENTRY (576), ORVANE_SSE_ENTRY (720), ORVANE_SSE_ENTRY (768), ORVANE_SSE_ENTRY (960),
};

const FftKernelPair* genericFftKernels (FftFamily family, int32_t size)
{
    return family == FftFamily::forward ? getForwardFftKernelsGeneric (size) : getBackwardFftKernelsGeneric (size);
}
} // namespace

const FftKernelPair* selectFftKernels (FftFamily family, bool avxUsable, int32_t size)
{
    if (avxUsable)
    {
        const FftKernelPair* avx = family == FftFamily::forward ? getForwardFftKernelsAvx (size) : getBackwardFftKernelsAvx (size);
        return avx != nullptr ? avx : genericFftKernels (family, size);
    }
    // Without AVX an SSE size never falls back: the SSE tier is the one that serves it.
    if (const FftSizeEntry* sse = findFftSizeEntry (sseSizes, size))
        return familyPair (sse, family);
    return genericFftKernels (family, size);
}

const FftKernelPair* getForwardFftKernels (int32_t size)
{
    return selectFftKernels (FftFamily::forward, processorHasUsableAvx(), size);
}

const FftKernelPair* getBackwardFftKernels (int32_t size)
{
    return selectFftKernels (FftFamily::backward, processorHasUsableAvx(), size);
}
