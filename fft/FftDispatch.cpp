#include "FftKernels.h"
#include "FftProcessor.h"
#include "FftSizeTable.h"
#include "FftTiers.h"

namespace
{
// The SSE tier has no getter of its own: it serves only processors without usable AVX.
constexpr FftSizeEntry sseSizes[] = {
    {64, nullptr, nullptr},   {128, nullptr, nullptr},  {256, nullptr, nullptr},  {512, nullptr, nullptr},
    {1024, nullptr, nullptr}, {2048, nullptr, nullptr}, {4096, nullptr, nullptr}, {144, nullptr, nullptr},
    {192, nullptr, nullptr},  {240, nullptr, nullptr},  {320, nullptr, nullptr},  {384, nullptr, nullptr},
    {576, nullptr, nullptr},  {720, nullptr, nullptr},  {768, nullptr, nullptr},  {960, nullptr, nullptr},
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
