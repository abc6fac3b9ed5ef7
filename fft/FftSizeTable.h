#pragma once

#include "FftFamily.h"
#include "FftKernels.h"

#include <cstddef>
#include <cstdint>

// The forward and backward pairs of size n of a tier whose kernels end in `tier`
// (fftForward64Sse, fftForward64ScaledSse, ...), named forwardPair<n> and backwardPair<n>.
#define ORVANE_FFT_PAIRS(n, tier)                                                                      \
    constexpr FftKernelPair forwardPair##n = {&fftForward##n##tier, &fftForward##n##Scaled##tier};     \
    constexpr FftKernelPair backwardPair##n = {&fftBackward##n##tier, &fftBackward##n##Scaled##tier};

// The table entry of size n, from the pairs ORVANE_FFT_PAIRS named.
#define ORVANE_FFT_SIZE_ENTRY(n) {n, &forwardPair##n, &backwardPair##n}

// One size of a tier's table: its forward and backward pairs, never null.
struct FftSizeEntry
{
    int32_t size;
    const FftKernelPair* forward;
    const FftKernelPair* backward;
};

// The entry of the size, or null when the table does not list it.
template <std::size_t count>
const FftSizeEntry* findFftSizeEntry (const FftSizeEntry (&table)[count], int32_t size)
{
    for (const FftSizeEntry& entry : table)
        if (entry.size == size)
            return &entry;
    return nullptr;
}

inline const FftKernelPair* familyPair (const FftSizeEntry* entry, FftFamily family)
{
    if (entry == nullptr)
        return nullptr;
    return family == FftFamily::forward ? entry->forward : entry->backward;
}
