#pragma once

#include <cstddef>
#include <vector>

// A whole recording in memory: planar 32-bit float channels of equal length.
struct AudioSignal
{
    int sampleRate = 44100;
    std::vector<std::vector<float>> channels;

    int channelCount() const { return static_cast<int> (channels.size()); }
    std::size_t length() const { return channels.empty() ? 0 : channels[0].size(); }
};

// A silent signal of the given shape.
AudioSignal makeSilence (int channelCount, std::size_t length, int sampleRate);

// Largest magnitude over all channels.
float peakMagnitude (const AudioSignal& signal);

// Multiplies every sample by gain.
void scaleSignal (AudioSignal& signal, float gain);

// Scales the signal so that its largest magnitude becomes peak (a silent signal stays silent).
void normaliseToPeak (AudioSignal& signal, float peak);
