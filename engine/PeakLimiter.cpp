#include "PeakLimiter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>

#if ! (defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1))
#error "The peak limiter's four-lane loops need SSE"
#endif
#include <xmmintrin.h>

namespace
{
// Fade tables: fade[k] = min(32767, q) / 32768 with q the integer nearest to
// 32768 x sin^2((k + 0.5) pi / (2N)), built at compile time in double precision. No product lies
// closer than 4e-4 to a rounding tie, far beyond the error of the series below.
constexpr double pi = 3.14159265358979323846;

// Taylor series of sin, accurate to far below 1e-15 on [0, pi / 2].
constexpr double sineOfSmallAngle (double angle)
{
    double term = angle;
    double sum = angle;
    for (int n = 1; n < 16; ++n)
    {
        term *= -angle * angle / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

template <int N>
struct FadeTable
{
    alignas (16) float weights[N]; // 16-byte aligned for the four-lane fade
};

template <int N>
constexpr FadeTable<N> makeFadeTable()
{
    FadeTable<N> table {};
    for (int k = 0; k < N; ++k)
    {
        const double sine = sineOfSmallAngle ((k + 0.5) * pi / (2.0 * N));
        const int nearest = static_cast<int> (32768.0 * sine * sine + 0.5);
        table.weights[k] = static_cast<float> (std::min (nearest, 32767)) / 32768.0f;
    }
    return table;
}

constexpr FadeTable<32> fade32 = makeFadeTable<32>();
constexpr FadeTable<40> fade40 = makeFadeTable<40>();
constexpr FadeTable<64> fade64 = makeFadeTable<64>();
constexpr FadeTable<128> fade128 = makeFadeTable<128>();
constexpr FadeTable<256> fade256 = makeFadeTable<256>();

struct SubBlockShape
{
    unsigned size;
    int holdCount; // shorter sub-blocks hold longer, so the hold lasts about as long
    const float* fadeTable;
};

constexpr SubBlockShape subBlockShapes[] = {
    { 32, 3, fade32.weights },   { 40, 2, fade40.weights },   { 64, 1, fade64.weights },
    { 128, 1, fade128.weights }, { 256, 1, fade256.weights },
};

const SubBlockShape* findSubBlockShape (unsigned subBlockSize)
{
    for (const SubBlockShape& shape : subBlockShapes)
        if (shape.size == subBlockSize)
            return &shape;
    return nullptr;
}

constexpr std::uintptr_t recordAlignment = 32;

std::uintptr_t roundUpToAlignment (std::uintptr_t value)
{
    return (value + recordAlignment - 1) & ~(recordAlignment - 1);
}

void* firstAlignedAddress (void* memory)
{
    return reinterpret_cast<void*> (roundUpToAlignment (reinterpret_cast<std::uintptr_t> (memory)));
}

// Per-sub-block factor of an exponential decay with the given half-life, in single precision.
float halfLifeCoefficient (float subBlockSize, float rate, float halfLifeSeconds)
{
    return std::pow (0.5f, subBlockSize / (rate * halfLifeSeconds));
}

// ceiling / product without a division: product is normalised to x in [0.5, 1) with
// product = x 2^-e, then four Newton steps take y towards 1 / (2x). frexp gives the same x and e
// as repeated doubling or halving, but in bounded time for every input.
float ceilingOverProduct (float ceiling, float product)
{
    int exponent = 0; // product = x 2^exponent, so e = -exponent
    const float x = std::frexp (product, &exponent);
    float y = x > 0.707122802734375f ? 1.0f - 0.5f * x : 2.0f * (1.0f - x);
    for (int step = 0; step < 4; ++step)
        y = y + 2.0f * y * (0.5f - x * y);
    return std::ldexp (y * ceiling, 1 - exponent);
}

void delaySubBlock (float* delay, float* destination, const float* source, int count)
{
    for (int k = 0; k < count; ++k)
    {
        const float out = delay[k];
        delay[k] = source[k];
        destination[k] = out;
    }
}

float largerOf (float a, float b)
{
    return a >= b ? a : b;
}
} // namespace

std::size_t PeakLimiter::requiredBytes (unsigned channels, unsigned subBlockSize)
{
    if (findSubBlockShape (subBlockSize) == nullptr)
        return 0;
    return (recordAlignment - 1) + roundUpToAlignment (sizeof (PeakLimiter))
           + std::size_t (channels) * subBlockSize * sizeof (float);
}

PeakLimiter* PeakLimiter::init (unsigned channels, unsigned subBlockSize, void* memory, float* delayBuffer)
{
    const SubBlockShape* shape = findSubBlockShape (subBlockSize);
    if (shape == nullptr || memory == nullptr)
        return nullptr;

    // Value-initialised: every field starts at zero, the coefficients included, so a process
    // call before setSampleRate reads zeros rather than whatever the memory held.
    PeakLimiter* limiter = new (firstAlignedAddress (memory)) PeakLimiter {};
    limiter->ceiling = 1.0f;
    limiter->channelCapacity = static_cast<int> (channels);
    limiter->sampleRate = ~0u;
    limiter->fadeTable = shape->fadeTable;
    limiter->subBlockSize = static_cast<int> (subBlockSize);
    limiter->previousGain = 1.0f;
    limiter->holdCount = shape->holdCount;
    limiter->peakScale = 1.0f;
    limiter->gain = 1.0f;
    limiter->releaseGain = 1.0f;
    void* delayStart = delayBuffer != nullptr ? static_cast<void*> (delayBuffer) : static_cast<void*> (limiter + 1);
    limiter->delayLine = static_cast<float*> (firstAlignedAddress (delayStart));
    clearDelay (limiter);
    return limiter;
}

int PeakLimiter::setSampleRate (PeakLimiter* limiter, unsigned rate)
{
    if (rate == limiter->sampleRate)
        return 0;
    const float n = static_cast<float> (limiter->subBlockSize);
    const float r = static_cast<float> (rate);
    limiter->scaleFallCoeff = halfLifeCoefficient (n, r, 0.04f);
    limiter->scaleFallMix = 1.0f - limiter->scaleFallCoeff;
    limiter->scaleRecoveryCoeff = halfLifeCoefficient (n, r, 0.16f);
    limiter->scaleRecoveryMix = 1.0f - limiter->scaleRecoveryCoeff;
    limiter->releaseCoeff = halfLifeCoefficient (n, r, 0.005f);
    limiter->sampleRate = rate;
    limiter->peakScale = 1.0f;
    limiter->releaseGain = 1.0f;
    return 0;
}

void PeakLimiter::resetOnce (PeakLimiter* limiter)
{
    if (limiter->started == 0 && limiter->delayOnly == 0)
        clearDelay (limiter);
    limiter->started = 1;
}

void PeakLimiter::clearDelay (PeakLimiter* limiter)
{
    for (int ch = 0; ch < limiter->channelCapacity; ++ch)
        clearChannelDelay (limiter, ch);
}

void PeakLimiter::clearChannelDelay (PeakLimiter* limiter, int channel)
{
    std::fill_n (channelDelay (limiter, channel), limiter->subBlockSize, 0.0f);
}

void PeakLimiter::process (PeakLimiter* limiter, float* const* destination, const float* const* peakSource,
                           const float* const* source, int peakChannels)
{
    if (limiter->started == 0)
        return;
    const int n = limiter->subBlockSize;
    for (int b = 0; b < limiter->subBlockCount; ++b)
    {
        updateGain (limiter, blockPeak (peakSource, peakChannels, unsigned (b), unsigned (n)));
        const std::size_t start = std::size_t (b) * std::size_t (n);
        for (int ch = 0; ch < limiter->activeChannels; ++ch)
        {
            if (source[ch] == nullptr)
                continue;
            if (limiter->delayOnly != 0)
                delaySubBlock (channelDelay (limiter, ch), destination[ch] + start, source[ch] + start, n);
            else
                applyGain (limiter, destination[ch] + start, source[ch] + start, ch);
        }
    }
}

float PeakLimiter::blockPeak (const float* const* arrays, int channels, unsigned subBlockIndex, unsigned subBlockSize)
{
    const std::size_t start = std::size_t (subBlockIndex) * subBlockSize;
    float peak = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
    {
        if (arrays[ch] == nullptr)
            continue;
        const float* run = arrays[ch] + start;
        const bool aligned = reinterpret_cast<std::uintptr_t> (run) % 16 == 0 && subBlockSize % 4 == 0;
        peak = largerOf (peak, aligned ? peakOfAlignedRun (run, subBlockSize) : peakOfRun (run, subBlockSize));
    }
    return peak;
}

void PeakLimiter::updateGain (PeakLimiter* limiter, float peak)
{
    // A non-finite peak counts as the largest finite one: its sub-block is limited as hard as
    // possible rather than passed, and no infinity or NaN enters the carried state.
    if (! (std::fabs (peak) <= FLT_MAX))
        peak = FLT_MAX;

    const float m = largerOf (peak, limiter->previousPeak);
    limiter->previousGain = limiter->gain;
    limiter->previousPeak = peak;

    const float product = m * limiter->peakScale;
    const float target = product > limiter->ceiling ? ceilingOverProduct (limiter->ceiling, product) : 1.0f;

    const float s = limiter->peakScale * target;
    float u = 0.0f; // the gain the peak scale follows
    if (limiter->gain > s)
    {
        // Attack: at once, and the hold starts again.
        limiter->releaseGain = target;
        limiter->holdCounter = 0;
        limiter->gain = s;
        u = target;
    }
    else if (limiter->holdCounter < limiter->holdCount)
    {
        ++limiter->holdCounter;
        u = limiter->releaseGain;
    }
    else
    {
        const float c3 = limiter->releaseCoeff;
        limiter->releaseGain = target - c3 * target + c3 * limiter->releaseGain;
        if (limiter->releaseGain * limiter->peakScale > limiter->gain)
            limiter->gain = limiter->releaseGain * limiter->peakScale;
        if (limiter->gain > s)
            limiter->gain = s;
        u = limiter->releaseGain;
    }

    // Under sustained gain reduction the peak scale falls, so the limiter settles a little below
    // the ceiling instead of riding it; otherwise it recovers towards 1.
    if (u < 0.841400146484375f)
        limiter->peakScale = limiter->scaleFallCoeff * limiter->peakScale
                             + limiter->scaleFallMix * (2.0f * 0.59423828125f * limiter->peakScale * u);
    else
        limiter->peakScale = limiter->scaleRecoveryCoeff * limiter->peakScale + limiter->scaleRecoveryMix;
}

void PeakLimiter::applyGain (PeakLimiter* limiter, float* destination, const float* source, int channel)
{
    const int n = limiter->subBlockSize;
    float* delay = channelDelay (limiter, channel);
    const float* fade = limiter->fadeTable;
    const __m128 previousGain = _mm_set1_ps (limiter->previousGain);
    const __m128 gain = _mm_set1_ps (limiter->gain);
    for (int k = 0; k < n; k += 4)
    {
        const __m128 delayed = _mm_load_ps (delay + k);
        const __m128 fadeIn = _mm_load_ps (fade + k);
        const __m128 mirrored = _mm_load_ps (fade + (n - 4 - k));
        const __m128 fadeOut = _mm_shuffle_ps (mirrored, mirrored, _MM_SHUFFLE (0, 1, 2, 3)); // fade[n - 1 - k - j]
        const __m128 out = _mm_add_ps (_mm_mul_ps (fadeOut, _mm_mul_ps (delayed, previousGain)),
                                       _mm_mul_ps (fadeIn, _mm_mul_ps (delayed, gain)));
        _mm_store_ps (delay + k, _mm_loadu_ps (source + k));
        _mm_storeu_ps (destination + k, out);
    }
}

float peakOfRun (const float* run, unsigned count)
{
    float largest = 0.0f;
    float smallest = 0.0f;
    for (unsigned i = 0; i < count; ++i)
    {
        const float value = run[i];
        if (value > largest)
            largest = value;
        if (value < smallest)
            smallest = value;
    }
    return largerOf (largest, 0.0f - smallest);
}

float peakOfAlignedRun (const float* run, unsigned count)
{
    __m128 largest = _mm_setzero_ps();
    __m128 smallest = _mm_setzero_ps();
    for (unsigned i = 0; i + 4 <= count; i += 4)
    {
        const __m128 values = _mm_load_ps (run + i);
        // The running extreme is the second operand, which max and min return when a lane is NaN.
        largest = _mm_max_ps (values, largest);
        smallest = _mm_min_ps (values, smallest);
    }
    __m128 magnitude = _mm_max_ps (largest, _mm_sub_ps (_mm_setzero_ps(), smallest));
    magnitude = _mm_max_ps (magnitude, _mm_movehl_ps (magnitude, magnitude));
    magnitude = _mm_max_ss (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (1, 1, 1, 1)));
    return _mm_cvtss_f32 (magnitude);
}
