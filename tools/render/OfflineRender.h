#pragma once

#include "AudioSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Runs a whole recording through a prepared plug-in instance with its latency compensated: the
// input is followed by `latency` samples of silence, and the first `latency` output samples are
// dropped, so the result has the input's length and sample j of it belongs to input sample j.
namespace OfflineRender
{
/** The instance must be prepared for the signal's sample rate and channel count (main buses
    with as many channels as the signal) and for blocks of blockSize samples. progress is called
    after every block with the fraction done, 0 to 1. */
AudioSignal render (juce::AudioPluginInstance& instance, const AudioSignal& input, int latency, int blockSize,
                    const std::function<void (double)>& progress);
} // namespace OfflineRender
