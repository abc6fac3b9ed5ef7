#pragma once

#include "AudioSignal.h"

#include "ClipLevelDetector.h"

#include <string>

// Streams a whole recording through the repair engine the way the plug-in feeds it: fixed blocks
// with one frame length of history in front, the first one flagged firstBlock, and silence before
// the start and after the end so that the whole signal comes out.

// The detector settings of the plug-in's reset values (ClipAbove 100 %, NotClipBelow 50 %,
// NotClipAmp -30 dB, dynamic thresholds, reset at -90 dB after 1000 ms switched off, 0.01 % of the
// peak window ignored, a 500 ms peak window). channelCount and sampleRate are filled by the engine.
ClipLevelDetectorConfig defaultDetectorConfig();

struct EngineRunSettings
{
    int frameLength = 1024;   // look-ahead: 1024, 2048 or 4096
    int qualityStep = 3;      // SpeedVsQuality step
    int threadCount = 0;      // frame-solving threads; 0 = every processor of the machine
    int blockLength = 0;      // new samples per engine block, a multiple of frameLength; 0 = frameLength
    bool removeGlitch = true; // the plug-in's default
    // The limiter changes the waveform wherever the rebuilt peaks pass its ceiling, so measurements
    // of the repair let it only delay; the delay is the same in both modes.
    bool limiterDelayOnly = true;
    float limiterCeiling = 1.0f;
    ClipLevelDetectorConfig detector = defaultDetectorConfig();
};

struct EngineRunResult
{
    bool ok = false;
    std::string error;
    AudioSignal output;              // same shape as the input, sample i aligned with input sample i
    double processSeconds = 0.0;     // wall time inside processBlock, all blocks
    double worstBlockSeconds = 0.0;  // the slowest single processBlock call
    // Processor time of the whole process inside processBlock, all threads together: unlike the
    // wall time it hardly depends on what else the machine runs (meaningful when nothing else in
    // the process works meanwhile).
    double processCpuSeconds = 0.0;
    int blockCount = 0;
    int blockLength = 0;
    int latencySamples = 0;          // the engine's delay that the alignment removed
};

// At most two channels (the engine's limit).
EngineRunResult repairWithEngine (const AudioSignal& input, const EngineRunSettings& settings);
