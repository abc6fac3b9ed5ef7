#include "SparseFrameSolver.h"

#include <algorithm>

namespace
{
struct HeapEntry
{
    float power;
    int16_t pair;
};

// The heap's order: lower power first and, of equal powers, the later pair first, so that the root
// is always the pair to give up next and equal powers keep the earlier pair.
bool ranksBelow (const HeapEntry& a, const HeapEntry& b)
{
    return a.power < b.power || (a.power == b.power && a.pair > b.pair);
}

// Places entry in the min-heap of size slots, starting at slot and moving it down past smaller children.
void siftDown (HeapEntry* heap, int32_t size, int32_t slot, HeapEntry entry)
{
    for (;;)
    {
        int32_t child = 2 * slot + 1;
        if (child >= size)
            break;
        if (child + 1 < size && ranksBelow (heap[child + 1], heap[child]))
            ++child;
        if (! ranksBelow (heap[child], entry))
            break;
        heap[slot] = heap[child];
        slot = child;
    }
    heap[slot] = entry;
}

std::size_t powerBytes (int32_t N)
{
    // Rounded to the heap entries' alignment.
    return (static_cast<std::size_t> (N / 2) * sizeof (float) + alignof (HeapEntry) - 1) & ~(alignof (HeapEntry) - 1);
}
} // namespace

std::size_t coefficientSelectionScratchBytes (int32_t N)
{
    return powerBytes (N) + static_cast<std::size_t> (N / 2) * sizeof (HeapEntry);
}

void keepLargestCoefficients (const float* V, float* Z, int32_t k, int32_t N, void* scratch)
{
    if (k >= N)
    {
        std::copy (V, V + N, Z);
        return;
    }

    std::fill (Z, Z + N, 0.0f);
    const int32_t kept = k / 2;
    if (kept <= 0)
        return;

    const int32_t pairCount = N / 2;
    auto* power = static_cast<float*> (scratch);
    auto* heap = reinterpret_cast<HeapEntry*> (static_cast<unsigned char*> (scratch) + powerBytes (N));

    for (int32_t p = 0; p < pairCount; ++p)
        power[p] = V[2 * p] * V[2 * p] + V[2 * p + 1] * V[2 * p + 1];

    for (int32_t p = 0; p < kept; ++p)
        heap[p] = { power[p], static_cast<int16_t> (p) };
    for (int32_t slot = (kept - 1) / 2; slot >= 0; --slot)
        siftDown (heap, kept, slot, heap[slot]);

    // A later pair displaces the weakest kept one only with strictly greater power.
    for (int32_t p = kept; p < pairCount; ++p)
        if (power[p] > heap[0].power)
            siftDown (heap, kept, 0, { power[p], static_cast<int16_t> (p) });

    for (int32_t slot = 0; slot < kept; ++slot)
    {
        const int32_t p = heap[slot].pair;
        Z[2 * p] = V[2 * p];
        Z[2 * p + 1] = V[2 * p + 1];
    }
}
