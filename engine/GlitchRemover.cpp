#include "GlitchRemover.h"

#include "EngineTuning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The search stops once this many glitches are found; all of them are bridged.
constexpr int32_t maxCandidates = 129;

// One step below the single-precision number nearest to pi, so the bridge's last sample lands
// on (almost exactly) its own value.
constexpr float bridgePi = 3.1415925f;

// Whether difference exceeds ratio times the largest of d[begin .. end), compared in double
// precision, with that largest above the noise floor: a jump out of digital silence is an onset,
// not a click. Stops at the first neighbour too large to be exceeded.
bool dominatesNeighbours (const float* d, int32_t begin, int32_t end, float difference, float ratio)
{
    float largest = 0.0f;
    for (int32_t i = begin; i < end; ++i)
    {
        if ((double) difference <= (double) ratio * (double) d[i])
            return false;
        largest = std::max (largest, d[i]);
    }
    return (double) largest > 0.00001;
}

// Replaces x[u + 1 .. last] by a half-cosine from x[u] to x[last].
void bridge (float* x, int32_t u, int32_t last)
{
    const int32_t length = last - u;
    const float a = x[u];
    const float delta = x[last] - a;
    for (int32_t k = 1; k <= length; ++k)
        x[u + k] = (1.0f - std::cos ((float) k * bridgePi / (float) length)) * 0.5f * delta + a;
}

struct GlitchWindow
{
    float* x;            // first examined sample
    int32_t count;       // examined samples
    int32_t e;           // neighbourhood length
    bool startsAfresh;   // x is the whole input: no sample before x[0] is read
    const float* d;      // d[e + j] is the difference at x[j]; d[0 .. e) the carried ones
};

// Positions of the glitches in w, in increasing order; returns how many.
int32_t findGlitches (const GlitchRemover* remover, const GlitchWindow& w, float threshold, int32_t* found)
{
    const int32_t e = w.e;
    const float* d = w.d;
    int32_t candidates = 0;
    if (e < 2)
        return 0;
    for (int32_t j = e; j <= e + w.count - 2 && candidates < maxCandidates; ++j)
    {
        const int32_t pos = j - e;
        if (! (d[j] > threshold && d[j] > d[j + 1] && d[j] > d[j - 1]))
            continue;
        if (! dominatesNeighbours (d, j - e + 1, j, d[j], remover->dominanceRatio))
            continue;
        if (! (w.count - pos > remover->minReach))
            continue;
        if (! dominatesNeighbours (d, j + 1, std::min (j + e, e + w.count), d[j], remover->dominanceRatio))
            continue;
        found[candidates++] = pos;
    }
    return candidates;
}

// Walks from pos in the given direction over distances minReach .. maxReach - 1, staying within
// [lowest, highest]: the first position whose difference is quiet, otherwise the one with the
// smallest difference below 1, otherwise fallback.
int32_t findBoundary (const GlitchRemover* remover, const GlitchWindow& w, int32_t pos, int32_t direction,
                      int32_t lowest, int32_t highest, int32_t fallback)
{
    int32_t boundary = fallback;
    float smallest = 1.0f;
    for (int32_t i = remover->minReach; i < remover->maxReach; ++i)
    {
        const int32_t at = pos + direction * i;
        if (at < lowest || at > highest)
            break;
        const float b = w.d[w.e + at];
        if (b < remover->quietDifference)
            return at;
        if (b < smallest)
        {
            smallest = b;
            boundary = at;
        }
    }
    return boundary;
}

// Bridges the glitch at pos between the nearest quiet differences within reach on each side, or
// the smallest ones when none is quiet. Without history the bridge starts at x[0] at the earliest;
// otherwise it may start as far back as the oldest carried difference.
void bridgeGlitch (const GlitchRemover* remover, const GlitchWindow& w, int32_t pos)
{
    const int32_t lowest = w.startsAfresh ? 0 : -w.e;
    const int32_t highest = w.count - 1;
    const int32_t u = findBoundary (remover, w, pos, -1, lowest, highest, std::max (pos - remover->minReach, 0));
    const int32_t last = findBoundary (remover, w, pos, 1, lowest, highest, pos + remover->minReach);
    if (u + 1 <= last)
        bridge (w.x, u, last);
}
} // namespace

int32_t glitchWindowLength (const GlitchRemover* remover)
{
    const float length = (float) remover->sampleRate / 1000.0f * remover->windowMs;
    if (! (length > 0.0f))
        return 0;
    return length < (float) glitchWindowCapacity ? (int32_t) length : glitchWindowCapacity;
}

void removeGlitches (GlitchRemover* remover, float* samples, int32_t count, float peak, float* scratch,
                     int32_t c, EngineBlockFlags flags, int32_t N)
{
    const bool first = isFirstBlock (flags);
    const int32_t n = first ? count - N : count;
    float* in = first ? samples : samples - N;
    float* differenceCarry = remover->differenceCarry[c];
    const int32_t e = glitchWindowLength (remover);

    // Only a carry that the channel's previous block wrote joins this block to it. A restart, or
    // a block after one without removal, has no previous block: the input is taken as it stands
    // and the differences before it are zeros, not those of older audio.
    GlitchWindow w;
    w.startsAfresh = first || remover->carryFromPreviousBlock[c] == 0;
    if (w.startsAfresh)
        std::fill (differenceCarry, differenceCarry + glitchWindowCapacity, 0.0f);
    else
        std::memcpy (in, remover->sampleCarry[c], sizeof (float) * (size_t) N);
    w.x = w.startsAfresh ? in : in + N - e;
    w.count = w.startsAfresh ? N + n : n + e;
    w.e = e;

    float* d = scratch;
    std::memcpy (d, differenceCarry, sizeof (float) * (size_t) e);
    d[e] = w.startsAfresh ? std::fabs (w.x[0]) : std::fabs (w.x[0] - w.x[-1]);
    for (int32_t j = 1; j < w.count; ++j)
        d[e + j] = std::fabs (w.x[j] - w.x[j - 1]);
    w.d = d;

    // The next window starts at x[count - e]: carry the e differences just before it.
    std::memcpy (differenceCarry, d + w.count - e, sizeof (float) * (size_t) e);

    const float threshold = std::fabs (std::min (peak, 0.25f) * remover->thresholdFactor);
    int32_t found[maxCandidates];
    const int32_t candidates = findGlitches (remover, w, threshold, found);

    // Last found first, each bridge working on the samples the later ones left. A fresh start's
    // first sample is never among them: the zeros before it leave its left neighbourhood silent.
    for (int32_t i = candidates - 1; i >= 0; --i)
        bridgeGlitch (remover, w, found[i]);

    std::memcpy (remover->sampleCarry[c], in + n, sizeof (float) * (size_t) N);
    remover->carryFromPreviousBlock[c] = 1;
}

void markGlitchCarryStale (GlitchRemover* remover, int32_t c)
{
    remover->carryFromPreviousBlock[c] = 0;
}

float glitchWindowMsForRate (uint32_t sampleRate)
{
    const float windowMs = EngineTuning::glitchWindowMs;
    if ((float) sampleRate / 1000.0f * windowMs <= (float) glitchWindowCapacity)
        return windowMs;
    return (float) glitchWindowCapacity * 1000.0f / (float) sampleRate;
}

void configureGlitchRemover (GlitchRemover* remover, uint32_t sampleRate)
{
    const float samplesPerMs = (float) sampleRate / 1000.0f;
    remover->minReach = std::max (1, (int32_t) std::lround (samplesPerMs * EngineTuning::glitchMinReachMs));
    remover->thresholdFactor = EngineTuning::glitchThresholdFactor;
    remover->quietDifference = EngineTuning::glitchQuietDifference;
    remover->dominanceRatio = EngineTuning::glitchDominanceRatio;
    remover->windowMs = glitchWindowMsForRate (sampleRate);
    remover->sampleRate = sampleRate;
    remover->maxReach = std::max (remover->minReach + 1, (int32_t) std::lround (samplesPerMs * EngineTuning::glitchMaxReachMs));
    std::memset (remover->differenceCarry, 0, sizeof remover->differenceCarry);
    std::memset (remover->sampleCarry, 0, sizeof remover->sampleCarry);
    std::memset (remover->carryFromPreviousBlock, 0, sizeof remover->carryFromPreviousBlock);
}
