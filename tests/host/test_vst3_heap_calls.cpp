// The hosted VST3 bundle on the audio thread: once running, its process calls make no heap call,
// neither in the framework's VST3 client around the processor nor in the processor and the
// engine. Counted with the engine's heap-call counter, on the thread that plays the host's audio
// thread: with one solving thread the whole call runs there. The host's own message machinery
// allocates on its timer thread at times of its own (it posts to the message loop, which this
// thread does not serve while it plays), so other threads are not counted.

#include "HeapCallCounter.h"
#include "HostedOrvane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// Two tones hard-clipped at 60 % of their peak: the repair has frames to rebuild in every block.
hosted::Channels clippedTones (int length)
{
    hosted::Channels signal (2, std::vector<float> ((size_t) length));
    for (int i = 0; i < length; ++i)
    {
        const double t = i / 44100.0;
        signal[0][(size_t) i] = (float) std::clamp (0.9 * std::sin (2 * M_PI * 210 * t), -0.55, 0.55);
        signal[1][(size_t) i] = (float) std::clamp (0.8 * std::sin (2 * M_PI * 330 * t + 1.0), -0.5, 0.5);
    }
    return signal;
}

// Feeds `blocks` host blocks of the input from block `first` on through one preallocated buffer.
void processBlocks (juce::AudioPluginInstance& instance, const hosted::Channels& input, int first, int blocks,
                    juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    for (int b = first; b < first + blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            std::copy_n (input[(size_t) c].begin() + b * blockSize, blockSize, buffer.getWritePointer (c));
        instance.processBlock (buffer, midi);
    }
}
} // namespace

TEST (HostedAudioThread, SteadyStateProcessCallsMakeNoHeapCall)
{
    auto instance = hosted::createOrvane (2, 44100.0, blockSize);
    ASSERT_NE (instance, nullptr);
    // One solving thread: the frames are solved on the calling thread.
    hosted::parameter (*instance, "Processors").setValue (0.0f);
    hosted::prepare (*instance, blockSize);

    constexpr int warmUp = 64, counted = 256;
    const hosted::Channels input = clippedTones ((warmUp + counted + 1) * blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processBlocks (*instance, input, 0, warmUp, buffer, midi);

    long calls = 0;
    {
        const HeapCallCounter counter (CountedThreads::thisOne);
        processBlocks (*instance, input, warmUp, counted, buffer, midi);
        calls = counter.count();
    }
    EXPECT_EQ (calls, 0) << "in " << counted << " process calls of " << blockSize << " samples";

    // The module's own calls are counted: the block after a look-ahead change prepares a new
    // engine inside the module.
    hosted::setFromText (*instance, "LookAheadSamples", "1");
    long preparingCalls = 0;
    {
        const HeapCallCounter counter (CountedThreads::thisOne);
        processBlocks (*instance, input, warmUp + counted, 1, buffer, midi);
        preparingCalls = counter.count();
    }
    EXPECT_GT (preparingCalls, 0);
}
