/*
 * Whole-signal helpers over planar float channels: building a silent signal, finding the largest
 * magnitude, applying a gain, and normalising, which divides the wanted peak by the current one.
 */
#include "AudioSignal.h"

#include <cmath>

AudioSignal makeSilence (int channelCount, std::size_t length, int sampleRate)
{
    AudioSignal signal;
    signal.sampleRate = sampleRate;
    signal.channels.assign (static_cast<std::size_t> (channelCount), std::vector<float> (length, 0.0f));
    return signal;
}

float peakMagnitude (const AudioSignal& signal)
{
    float peak = 0.0f;
    for (const auto& channel : signal.channels)
        for (float v : channel)
            peak = std::fmax (peak, std::fabs (v));
    return peak;
}

void scaleSignal (AudioSignal& signal, float gain)
{
    for (auto& channel : signal.channels)
        for (float& v : channel)
            v *= gain;
}

void normaliseToPeak (AudioSignal& signal, float peak)
{
    const float current = peakMagnitude (signal);
    // A silent signal is left as it is instead of being divided by zero.
    if (current > 0.0f)
        scaleSignal (signal, peak / current);
}
