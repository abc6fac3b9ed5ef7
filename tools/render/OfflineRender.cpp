/*
 * Feeds a recording block by block through a plug-in instance and lines the result up with the
 * input. The input is padded with silence for the latency, and each block's output is copied back
 * shifted by that latency. One buffer is resized for every block, filled from the input or with
 * zeros past its end, and processed with an empty MIDI buffer.
 */
#include "OfflineRender.h"

#include <algorithm>
#include <cstdint>

namespace OfflineRender
{
AudioSignal render (juce::AudioPluginInstance& instance, const AudioSignal& input, int latency, int blockSize,
                    const std::function<void (double)>& progress)
{
    const int channels = input.channelCount();
    const std::int64_t length = (std::int64_t) input.length();
    // A negative latency counts as zero, so the stream is never shorter than the input.
    const std::int64_t total = length + std::max (latency, 0);
    AudioSignal output = makeSilence (channels, input.length(), input.sampleRate);

    // Room for every channel the instance uses; the ones beyond the signal stay silent in.
    const int bufferChannels =
        std::max ({ channels, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels() });
    juce::AudioBuffer<float> buffer (bufferChannels, blockSize);
    juce::MidiBuffer midi;

    for (std::int64_t position = 0; position < total; position += blockSize)
    {
        const int n = (int) std::min<std::int64_t> (blockSize, total - position);
        buffer.setSize (bufferChannels, n, false, false, true);
        buffer.clear();
        // With 10000 input samples and 4096-sample blocks, the third block at position 8192 takes
        // 1808 input samples followed by zeros. Blocks past the input take none.
        const int fromInput = (int) std::clamp<std::int64_t> (length - position, 0, n);
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, input.channels[(size_t) c].data() + position, fromInput);

        instance.processBlock (buffer, midi);
        midi.clear();

        // Output sample k of the stream belongs to input sample k - latency.
        const std::int64_t first = std::max<std::int64_t> (position, latency);
        const std::int64_t end = position + n;
        for (int c = 0; c < channels && first < end; ++c)
            std::copy_n (buffer.getReadPointer (c) + (first - position), end - first,
                         output.channels[(size_t) c].data() + (first - latency));

        if (progress)
            progress ((double) end / (double) total);
    }
    return output;
}
} // namespace OfflineRender
