#include "ClipLevelDetector.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr std::uintptr_t recordAlignment = 64;
constexpr std::uint64_t alignmentSlack = recordAlignment - 1;

unsigned char* alignedUp (unsigned char* p)
{
    const auto address = reinterpret_cast<std::uintptr_t> (p);
    return p + ((recordAlignment - (address & (recordAlignment - 1))) & (recordAlignment - 1));
}

std::uint64_t ringBytes (int32_t windowChunks)
{
    // One chunk more than the window holds.
    return static_cast<std::uint64_t> (windowChunks + 1) * ClipLevelDetector::chunkLength * sizeof (float);
}
} // namespace

int32_t ClipLevelDetector::windowChunksFor (int32_t sampleRate, float peakTimeMs)
{
    const float windowSamples = (float) sampleRate / 1000.0f * peakTimeMs;
    return 4 * ((int32_t) windowSamples / 1024);
}

float ClipLevelDetector::peakTimeForWindow (int32_t sampleRate, float peakTimeMs)
{
    if (sampleRate <= 0)
        return peakTimeMs; // no window can be formed at all

    // Four chunks need 1024 samples. The product in windowChunksFor rounds monotonically in the
    // time, so stepping float by float from the estimate finds the shortest time that reaches it.
    float shortest = 1024.0f * 1000.0f / (float) sampleRate;
    while (windowChunksFor (sampleRate, shortest) < minimumWindowChunks)
        shortest = std::nextafter (shortest, HUGE_VALF);
    for (float below = std::nextafter (shortest, 0.0f); windowChunksFor (sampleRate, below) >= minimumWindowChunks;
         below = std::nextafter (below, 0.0f))
        shortest = below;

    return peakTimeMs >= shortest ? peakTimeMs : shortest;
}

void ClipLevelDetector::requiredBytes (int32_t channelCount, int32_t sampleRate, uint64_t* reserved, uint64_t* bytes,
                                       float peakTimeMs)
{
    const std::uint64_t perChannel = ringBytes (windowChunksFor (sampleRate, peakTimeMs)) + alignmentSlack;
    *reserved = 0;
    *bytes = sizeof (ClipLevelDetector) + alignmentSlack + static_cast<std::uint64_t> (channelCount) * perChannel;
}

ClipLevelDetector* ClipLevelDetector::init (void* memory, const ClipLevelDetectorConfig* config)
{
    auto* const base = static_cast<unsigned char*> (memory);
    // Value-initialised: what is not set below (histograms, flags, quiet counters, levels, sample
    // peaks, strengths, confidence, thresholds, the unused channel) starts at zero.
    auto* const detector = ::new (alignedUp (base)) ClipLevelDetector();

    detector->notClipBelow = config->notClipBelow;
    detector->clipAbove = config->clipAbove;
    detector->notClipAmp = config->notClipAmp;
    detector->dynamicThreshold = config->dynamicThreshold;
    detector->channelCount = config->channelCount;
    detector->differentClipsDetection = config->differentClipsDetection;
    detector->quietRunLength =
        (int32_t) (((float) config->channelCount * config->resetTimeMs) * (float) config->sampleRate / 1000.0f);
    detector->quietLevel = std::pow (10.0f, config->resetAmpDb / 20.0f);

    const int32_t windowChunks = windowChunksFor (config->sampleRate, config->peakTimeMs);
    const std::uint64_t bytesPerRing = ringBytes (windowChunks);

    // The cursor assumes the worst alignment of the record, as requiredBytes does.
    unsigned char* cursor = base + alignmentSlack + sizeof (ClipLevelDetector);
    for (int32_t c = 0; c < config->channelCount; ++c)
    {
        Channel& channel = detector->channels[c];
        channel.coarseResolution = coarseBinsPerSide;
        channel.fineResolution = fineBinsPerSide;

        unsigned char* const ring = alignedUp (cursor);
        std::memset (ring, 0, bytesPerRing);
        channel.windowRing = reinterpret_cast<float*> (ring);
        cursor += bytesPerRing + alignmentSlack;

        channel.windowChunkLength = chunkLength;
        channel.windowHalfBins = windowBinsPerSide;
        channel.windowChunks = windowChunks;
        channel.discardFraction = config->peakDiscard;
    }
    return detector;
}
