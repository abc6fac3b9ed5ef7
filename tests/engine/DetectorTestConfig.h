#pragma once

#include "ClipLevelDetector.h"

#include <cstdint>

// The processor's reset detector settings (NotClipBelow 50 %, NotClipAmp -30 dB, dynamic thresholds,
// reset at -90 dB after 1000 ms switched off, 0.01 % of the peak window ignored).
inline ClipLevelDetectorConfig detectorConfigFor (int32_t channels, int32_t sampleRate, float peakTimeMs)
{
    ClipLevelDetectorConfig config {};
    config.notClipBelow = 0.5f;
    config.clipAbove = 1.0f;
    config.notClipAmp = 0.0316f;
    config.dynamicThreshold = 1;
    config.channelCount = channels;
    config.sampleRate = sampleRate;
    config.resetAmpDb = -90.0f;
    config.resetTimeMs = 1000.0f;
    config.differentClipsDetection = 0;
    config.peakDiscard = 0.0001f;
    config.peakTimeMs = peakTimeMs;
    return config;
}
