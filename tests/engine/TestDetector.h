#pragma once

#include "ClipLevelDetector.h"
#include "DetectorTestConfig.h"
#include "TestBuffers.h"

#include <cstdint>
#include <vector>

// The detector's sub-block length, the unit in which the engine feeds it.
constexpr int32_t subBlock = 1024;

// A detector in memory of exactly the size it asks for, so AddressSanitizer sees any stray access.
class TestDetector
{
public:
    explicit TestDetector (const ClipLevelDetectorConfig& config)
        : memory (bytesFor (config), 0), detector (ClipLevelDetector::init (memory.data(), &config))
    {
    }

    ClipLevelDetector* operator->() const { return detector; }
    ClipLevelDetector* get() const { return detector; }
    ClipLevelDetector::Channel& channel (int32_t c = 0) const { return detector->channels[c]; }

    // One sub-block of channel c through both calls; returns the mask.
    std::vector<int32_t> process (const float* samples, int32_t c = 0) const
    {
        std::vector<int32_t> mask (subBlock, -1);
        ClipLevelDetector::analyseSubBlock (detector, samples, subBlock, c);
        ClipLevelDetector::buildClipMask (detector, samples, subBlock, c, mask.data());
        return mask;
    }

private:
    static std::size_t bytesFor (const ClipLevelDetectorConfig& config)
    {
        std::uint64_t reserved;
        std::uint64_t bytes;
        ClipLevelDetector::requiredBytes (config.channelCount, config.sampleRate, &reserved, &bytes, config.peakTimeMs);
        return bytes;
    }

    OffsetBuffer memory;
    ClipLevelDetector* detector;
};
