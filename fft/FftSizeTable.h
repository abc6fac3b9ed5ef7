#pragma once

#include "FftFamily.h"
#include "FftKernels.h"

#include <cstddef>
#include <cstdint>

// One size of a tier's table. A size whose kernels are not part of the library yet holds nulls.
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
