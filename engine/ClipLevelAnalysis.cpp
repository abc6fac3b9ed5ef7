#include "ClipLevelDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using Channel = ClipLevelDetector::Channel;
constexpr int32_t coarseHalf = ClipLevelDetector::coarseBinsPerSide;
constexpr int32_t fineHalf = ClipLevelDetector::fineBinsPerSide;
constexpr int32_t windowHalf = ClipLevelDetector::windowBinsPerSide;
constexpr int32_t chunkLength = ClipLevelDetector::chunkLength;

// Every bin index below assumes a value in [-1, 1]; anything else (a stray overload, NaN) is
// binned as the nearest end or as 0 so that it can never index outside a histogram.
float binnable (float x)
{
    return clampedOrZero (x, -1.0f, 1.0f);
}

// halfBins + trunc(halfBins x): truncation toward zero makes the centre bin twice as wide.
int32_t valueBin (float x, int32_t halfBins)
{
    return halfBins + (int32_t) ((float) halfBins * binnable (x));
}

// trunc(32768 x + 32768): uniform bins from 0 (-1.0) to 65536 (+1.0).
int32_t windowBin (float x)
{
    return (int32_t) ((float) windowHalf * binnable (x) + (float) windowHalf);
}

void countChunk (int32_t* windowHistogram, const float* chunk, int32_t delta)
{
    for (int32_t i = 0; i < chunkLength; ++i)
        windowHistogram[windowBin (chunk[i])] += delta;
}

// The centre count takes the mean of its neighbours, so silence does not pile up there; then the
// counts join the histogram, whose old contents decay by half.
void mergeCounts (float* histogram, int32_t* counts, int32_t halfBins)
{
    counts[halfBins] = (counts[halfBins - 1] + counts[halfBins + 1]) / 2;
    for (int32_t k = 0; k <= 2 * halfBins; ++k)
        histogram[k] = (float) counts[k] + 0.5f * histogram[k];
}

// Walks windowBinsPerSide bins from an end of the window histogram towards the centre and returns
// the number of bins passed before the one holding the discard-th most extreme sample
// (windowBinsPerSide when the walk does not stop).
int32_t binsBeforeQuantile (const int32_t* end, int32_t step, int32_t discard)
{
    int32_t remaining = discard;
    for (int32_t i = 0; i < windowHalf; ++i)
    {
        const int32_t count = end[i * step];
        remaining -= count;
        if (count > 0 && remaining <= 0)
            return i;
    }
    return windowHalf;
}

// The statistics that restart after a quiet transition. Tracked levels, ring contents and quiet
// counters survive it.
void clearStatistics (Channel& channel)
{
    std::memset (channel.coarseHistogram, 0, sizeof (channel.coarseHistogram));
    std::memset (channel.fineHistogram, 0, sizeof (channel.fineHistogram));
    std::memset (channel.windowHistogram, 0, sizeof (channel.windowHistogram));
    channel.windowChunksStored = 0;
    channel.upperStrength = 0.0f;
    channel.lowerStrength = 0.0f;
    channel.levelConfidence = 0;
}

void updateQuietTransition (ClipLevelDetector* detector, const float* samples, int32_t n, int32_t channel)
{
    const float quietLevel = detector->quietLevel;
    const int32_t runLength = detector->quietRunLength;
    int32_t counter = detector->quietCounters[channel];
    for (int32_t i = 0; i < n; ++i)
    {
        if (std::fabs (samples[i]) < quietLevel)
        {
            // Saturates just past the run length: hours of silence must not overflow it.
            if (counter <= runLength)
                ++counter;
        }
        else
        {
            counter = 0;
        }
    }
    detector->quietCounters[channel] = counter;
    detector->quietFlags[channel] = counter > runLength ? 1 : 0;

    for (int32_t c = 0; c < detector->channelCount; ++c)
        if (detector->quietFlags[c] == 0)
            return;
    for (int32_t c = 0; c < detector->channelCount; ++c)
        clearStatistics (detector->channels[c]);
}
} // namespace

void ClipLevelDetector::analyseSubBlock (ClipLevelDetector* detector, const float* samples, int32_t n, int32_t channel)
{
    detector->quietFlags[channel] = 0;
    if (detector->differentClipsDetection)
        updateQuietTransition (detector, samples, n, channel);

    accumulateHistograms (detector, samples, n, channel);
    updateSamplePeak (detector, samples, n, channel);
    // Also in static mode, so the levels are current when dynamic mode is switched on.
    updateDynamicThreshold (detector, channel);
}

void ClipLevelDetector::accumulateHistograms (ClipLevelDetector* detector, const float* samples, int32_t n,
                                              int32_t channel)
{
    Channel& ch = detector->channels[channel];
    int32_t coarseCounts[2 * coarseHalf + 1] = {};
    int32_t fineCounts[2 * fineHalf + 1] = {};
    float blockMax = 0.0f;
    float blockMin = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const float x = samples[i];
        ++coarseCounts[valueBin (x, coarseHalf)];
        ++fineCounts[valueBin (x, fineHalf)];
        if (x > blockMax)
            blockMax = x;
        if (x < blockMin)
            blockMin = x;
    }
    ch.blockMax = blockMax;
    ch.blockMin = blockMin;
    mergeCounts (ch.coarseHistogram, coarseCounts, coarseHalf);
    mergeCounts (ch.fineHistogram, fineCounts, fineHalf);
}

void ClipLevelDetector::updateSamplePeak (ClipLevelDetector* detector, const float* samples, int32_t n,
                                          int32_t channel)
{
    Channel& ch = detector->channels[channel];
    const int32_t windowChunks = ch.windowChunks;
    int32_t stored = ch.windowChunksStored;

    // Slide the window chunk by chunk: a slot that already holds a chunk of the window gives its
    // samples back before the new chunk takes its place.
    const int32_t chunks = n / chunkLength;
    for (int32_t i = 0; i < chunks; ++i)
    {
        float* const slot = ch.windowRing + ((stored + i) % windowChunks) * chunkLength;
        const float* const chunk = samples + i * chunkLength;
        if (stored + i >= windowChunks)
            countChunk (ch.windowHistogram, slot, -1);
        countChunk (ch.windowHistogram, chunk, 1);
        std::memcpy (slot, chunk, chunkLength * sizeof (float));
    }
    stored += chunks;

    const int32_t chunksInWindow = std::min (stored, windowChunks);
    const int32_t discard =
        ch.discardFraction > 0.0f
            ? std::max (1, (int32_t) ((float) chunkLength * ch.discardFraction * (float) chunksInWindow))
            : 0;

    // Bounded, and still at least windowChunks once the ring has filled.
    if (stored > 2 * windowChunks)
        stored -= windowChunks;
    ch.windowChunksStored = stored;

    const int32_t fromTop = binsBeforeQuantile (ch.windowHistogram + 2 * windowHalf, -1, discard);
    const int32_t fromBottom = binsBeforeQuantile (ch.windowHistogram, 1, discard);
    ch.upperSamplePeak = 1.0f - (float) fromTop / (float) windowHalf;
    // 0 - m rather than -m: an empty walk gives +0 as on the upper side.
    ch.lowerSamplePeak = 0.0f - (1.0f - (float) fromBottom / (float) windowHalf);
}

void ClipLevelDetector::buildClipMask (ClipLevelDetector* detector, const float* samples, int32_t n,
                                       int32_t channel, int32_t* mask)
{
    const Channel& ch = detector->channels[channel];
    float upper;
    float lower;
    int32_t upperFlag;
    int32_t lowerFlag;
    if (detector->dynamicThreshold)
    {
        upper = ch.upperLevel;
        lower = ch.lowerLevel;
        upperFlag = ch.upperActive;
        lowerFlag = ch.lowerActive;
    }
    else
    {
        upper = std::min (ch.upperSamplePeak * detector->notClipBelow, ch.upperSamplePeak * detector->clipAbove);
        lower = std::max (ch.lowerSamplePeak * detector->notClipBelow, ch.lowerSamplePeak * detector->clipAbove);
        upperFlag = ch.blockMax > upper ? 1 : 0;
        lowerFlag = ch.blockMin < lower ? 1 : 0;
    }
    upper = std::max (upper, detector->notClipAmp);
    lower = std::min (lower, -detector->notClipAmp);
    detector->upperThreshold[channel] = upper;
    detector->lowerThreshold[channel] = lower;

    // Equality is not clipping.
    for (int32_t i = 0; i < n; ++i)
    {
        const float x = samples[i];
        mask[i] = x > upper ? upperFlag : (x < lower ? lowerFlag : 0);
    }
}
