/*
 * Picks the kernel pair for a transform size and sign family from three tiers. When AVX is usable,
 * the AVX getter answers and a null from it falls through to the generic getters. Otherwise the
 * local SSE table answers for its sixteen sizes, and every other size goes to the generic getters.
 * The two public getters test the processor on each call and hand the result to selectFftKernels.
 */
#include "FftKernels.h"
#include "FftProcessor.h"
#include "FftSizeTable.h"
#include "FftTiers.h"
#include "sse/SseKernels.h"

namespace
{
// Each line defines forwardPair<n> and backwardPair<n> from the SSE kernels of size n. sseSizes
// refers to these names, so a size needs both its line here and its entry there.
ORVANE_FFT_PAIRS (64, Sse)
ORVANE_FFT_PAIRS (128, Sse)
ORVANE_FFT_PAIRS (256, Sse)
ORVANE_FFT_PAIRS (512, Sse)
ORVANE_FFT_PAIRS (1024, Sse)
ORVANE_FFT_PAIRS (2048, Sse)
ORVANE_FFT_PAIRS (4096, Sse)
ORVANE_FFT_PAIRS (144, Sse)
ORVANE_FFT_PAIRS (192, Sse)
ORVANE_FFT_PAIRS (240, Sse)
ORVANE_FFT_PAIRS (320, Sse)
ORVANE_FFT_PAIRS (384, Sse)
ORVANE_FFT_PAIRS (576, Sse)
ORVANE_FFT_PAIRS (720, Sse)
ORVANE_FFT_PAIRS (768, Sse)
ORVANE_FFT_PAIRS (960, Sse)

// The SSE tier has no getter of its own: it serves only processors without usable AVX.
constexpr FftSizeEntry sseSizes[] = {
    ORVANE_FFT_SIZE_ENTRY (64), ORVANE_FFT_SIZE_ENTRY (128), ORVANE_FFT_SIZE_ENTRY (256), ORVANE_FFT_SIZE_ENTRY (512),
    ORVANE_FFT_SIZE_ENTRY (1024), ORVANE_FFT_SIZE_ENTRY (2048), ORVANE_FFT_SIZE_ENTRY (4096), ORVANE_FFT_SIZE_ENTRY (144),
    ORVANE_FFT_SIZE_ENTRY (192), ORVANE_FFT_SIZE_ENTRY (240), ORVANE_FFT_SIZE_ENTRY (320), ORVANE_FFT_SIZE_ENTRY (384),
    ORVANE_FFT_SIZE_ENTRY (576), ORVANE_FFT_SIZE_ENTRY (720), ORVANE_FFT_SIZE_ENTRY (768), ORVANE_FFT_SIZE_ENTRY (960),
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
        // Example: with AVX usable, a size that the AVX table lists with nulls, such as 12, gets
        // null from the AVX getter and is passed on to the generic getters.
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
