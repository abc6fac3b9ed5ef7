#include "RealFft.h"

#include "RealFftPlans.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// The record that initRealFftSpec places in the caller's memory. The plans belong to the layer.
struct RealFftSpec
{
    const RealFftPlans* plans;
    int length;          // N
    float forwardScale;  // 1 or 1/N, applied while packing the forward result
    float inverseScale;  // 1 or 1/N, applied while unpacking the inverse's source
};

namespace
{
constexpr int engineFrameOrders[] = { 10, 11, 12 };

bool isValidOrder (int order) { return order >= realFftMinOrder && order <= realFftMaxOrder; }

std::size_t roundUpToAlignment (std::size_t bytes) { return (bytes + realFftAlignment - 1) & ~(realFftAlignment - 1); }

// FFTW runs a plan on new arrays only when they share the planning arrays' SIMD alignment (0).
bool hasPlanAlignment (const float* memory) { return fftwf_alignment_of (const_cast<float*> (memory)) == 0; }

void* alignUp (void* memory)
{
    const auto address = reinterpret_cast<std::uintptr_t> (memory);
    const auto aligned = (address + realFftAlignment - 1) & ~static_cast<std::uintptr_t> (realFftAlignment - 1);
    return static_cast<unsigned char*> (memory) + (aligned - address);
}

// FFTW's half spectrum of N/2 + 1 complex values, stored as N + 2 floats.
std::size_t spectrumBytes (int length) { return sizeof (fftwf_complex) * static_cast<std::size_t> (length / 2 + 1); }

// The work area: the half spectrum, then N samples for sources and destinations that lack the
// plans' alignment; both start on realFftAlignment boundaries wherever the area itself starts.
struct WorkArrays
{
    float* spectrum;
    float* samples;
};

std::size_t workAreaBytes (int length)
{
    return (realFftAlignment - 1) + roundUpToAlignment (spectrumBytes (length)) + sizeof (float) * static_cast<std::size_t> (length);
}

WorkArrays layOutWorkArea (void* workArea, int length)
{
    auto* start = static_cast<unsigned char*> (alignUp (workArea));
    return { reinterpret_cast<float*> (start), reinterpret_cast<float*> (start + roundUpToAlignment (spectrumBytes (length))) };
}

// Perm is FFTW's half spectrum cut to N floats, with R(N/2) moved into the slot of R0's (zero)
// imaginary part.
void packPerm (const float* spectrum, float* perm, int length, float scale)
{
    perm[0] = spectrum[0] * scale;
    perm[1] = spectrum[length] * scale;
    for (int i = 2; i < length; ++i)
        perm[i] = spectrum[i] * scale;
}

void unpackPerm (const float* perm, float* spectrum, int length, float scale)
{
    spectrum[0] = perm[0] * scale;
    spectrum[1] = 0.0f;
    for (int i = 2; i < length; ++i)
        spectrum[i] = perm[i] * scale;
    spectrum[length] = perm[1] * scale;
    spectrum[length + 1] = 0.0f;
}

bool areTransformArgumentsValid (const float* source, const float* destination, const RealFftSpec* spec, const void* workArea)
{
    return source != nullptr && destination != nullptr && spec != nullptr && workArea != nullptr;
}
} // namespace

int initFftLibrary()
{
    for (int order : engineFrameOrders)
        if (findOrMakeRealFftPlans (order) == nullptr)
            return realFftUnavailable;
    return realFftOk;
}

bool isRealFftPlanned (int order)
{
    return isValidOrder (order) && areRealFftPlansReady (order);
}

int getRealFftSizes (int order, int* specBytes, int* setupBytes, int* workBytes)
{
    if (! isValidOrder (order) || specBytes == nullptr || setupBytes == nullptr || workBytes == nullptr)
        return realFftBadArgument;
    *specBytes = static_cast<int> (sizeof (RealFftSpec) + alignof (RealFftSpec) - 1);
    *setupBytes = 0;
    *workBytes = static_cast<int> (workAreaBytes (1 << order));
    return realFftOk;
}

void* allocAligned (std::size_t bytes)
{
    if (bytes > SIZE_MAX - realFftAlignment)
        return nullptr;
    // aligned_alloc wants a whole number of alignment units; a zero request still gets a block.
    return std::aligned_alloc (realFftAlignment, bytes == 0 ? realFftAlignment : roundUpToAlignment (bytes));
}

void freeAligned (void* memory)
{
    std::free (memory);
}

int initRealFftSpec (RealFftSpec** spec, int order, RealFftScaling scaling, void* specMemory, void* /*setupBuffer*/)
{
    if (spec == nullptr)
        return realFftBadArgument;
    *spec = nullptr;
    if (specMemory == nullptr || ! isValidOrder (order) || (scaling != realFftScaleInverse && scaling != realFftScaleForward))
        return realFftBadArgument;

    const RealFftPlans* plans = findOrMakeRealFftPlans (order);
    if (plans == nullptr)
        return realFftUnavailable;

    const int length = 1 << order;
    const float oneOverLength = 1.0f / static_cast<float> (length); // exact: a power of two
    std::size_t space = sizeof (RealFftSpec) + alignof (RealFftSpec) - 1;
    void* place = std::align (alignof (RealFftSpec), sizeof (RealFftSpec), specMemory, space);
    *spec = new (place) RealFftSpec { plans,
                                      length,
                                      scaling == realFftScaleForward ? oneOverLength : 1.0f,
                                      scaling == realFftScaleInverse ? oneOverLength : 1.0f };
    return realFftOk;
}

int forwardRealFftPerm (const float* source, float* destination, const RealFftSpec* spec, void* workArea)
{
    if (! areTransformArgumentsValid (source, destination, spec, workArea))
        return realFftBadArgument;
    const int length = spec->length;
    const WorkArrays work = layOutWorkArea (workArea, length);

    const float* input = source;
    if (! hasPlanAlignment (source))
    {
        std::memcpy (work.samples, source, sizeof (float) * static_cast<std::size_t> (length));
        input = work.samples;
    }
    // The plan preserves its input, so the const_cast never leads to a write.
    fftwf_execute_dft_r2c (spec->plans->forward, const_cast<float*> (input), reinterpret_cast<fftwf_complex*> (work.spectrum));
    packPerm (work.spectrum, destination, length, spec->forwardScale);
    return realFftOk;
}

int inverseRealFftPerm (const float* source, float* destination, const RealFftSpec* spec, void* workArea)
{
    if (! areTransformArgumentsValid (source, destination, spec, workArea))
        return realFftBadArgument;
    const int length = spec->length;
    const WorkArrays work = layOutWorkArea (workArea, length);

    unpackPerm (source, work.spectrum, length, spec->inverseScale);
    float* output = hasPlanAlignment (destination) ? destination : work.samples;
    fftwf_execute_dft_c2r (spec->plans->inverse, reinterpret_cast<fftwf_complex*> (work.spectrum), output);
    if (output != destination)
        std::memcpy (destination, output, sizeof (float) * static_cast<std::size_t> (length));
    return realFftOk;
}
