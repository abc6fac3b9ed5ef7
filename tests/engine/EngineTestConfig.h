#pragma once

#include "ClipRepairEngine.h"
#include "DetectorTestConfig.h"

#include <cstdint>

// An engine at the default SpeedVsQuality step with the processor's reset detector settings and a
// 500 ms peak window.
inline ClipRepairEngineConfig engineConfigFor (int32_t channels, int32_t frameLength, int32_t maxBlockLength,
                                               int32_t sampleRate = 44100)
{
    ClipRepairEngineConfig config {};
    config.channels = channels;
    config.sampleRate = sampleRate;
    config.frameLength = frameLength;
    config.maxBlockLength = maxBlockLength;
    config.qualityStep = 3;
    config.detector = detectorConfigFor (channels, sampleRate, 500.0f);
    return config;
}
