#include "VantrelAudioProcessor.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

// The block path on an audio thread while this (the message) thread reads the meters, changes
// parameters, applies presets and loads states, as a host with an open editor does. Run under
// ThreadSanitizer, it shows that the fields shared between the threads are free of data races.
// (For that run, pin the program to one processor, e.g. `taskset -c 0`: the engine then solves
// frames on the calling thread only, so the uninstrumented OpenMP runtime's synchronisation
// does not show up as false reports.)

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    int messages = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
};
} // namespace

TEST (ProcessorThreads, MessageThreadReadsMetersAndChangesParametersWhileAudioRuns)
{
    auto processor = std::make_unique<Vantrel_AudioProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    ASSERT_EQ (processor->engineReady.load(), 1);

    ChangeCounter changes; // as the settings page listens
    processor->addChangeListener (&changes);
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    constexpr int audioBlocks = 600; // 6.4 s of audio
    std::atomic<bool> audioDone { false };
    std::atomic<int> nonFiniteSamples { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        std::mt19937 rng (1);
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        for (int block = 0; block < audioBlocks; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int t = 0; t < 512; ++t)
                    buffer.setSample (c, t, std::clamp (0.9f * sample (rng), -0.6f, 0.6f));
            if (block % 40 >= 36)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int t = 0; t < 512; ++t)
                    if (! std::isfinite (buffer.getSample (c, t)))
                        nonFiniteSamples.fetch_add (1, std::memory_order_relaxed);
        }
        audioDone = true;
    });

    std::mt19937 rng (2);
    const auto& parameters = processor->getParameters();
    float meterSum = 0.0f;
    int round = 0;
    while (! audioDone.load())
    {
        for (int c = 0; c < 2; ++c)
            meterSum += processor->inputPeak[c].load (std::memory_order_relaxed)
                        + processor->outputPeak[c].load (std::memory_order_relaxed)
                        + processor->engineOutputPeak[c].load (std::memory_order_relaxed)
                        + processor->upperThreshold[c].load (std::memory_order_relaxed)
                        + processor->upperSamplePeak[c].load (std::memory_order_relaxed);
        meterSum += (float) processor->engineReady.load (std::memory_order_relaxed);
        processor->clipAboveCorrected.store (false, std::memory_order_relaxed);
        processor->notClipBelowCorrected.store (false, std::memory_order_relaxed);

        auto* parameter = parameters[std::uniform_int_distribution<int> (0, parameters.size() - 1) (rng)];
        parameter->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));

        switch (round++ % 25)
        {
            case 5: processor->applyFactoryPreset (std::uniform_int_distribution<int> (1, 8) (rng)); break;
            case 12: processor->setStateInformation (saved.getData(), (int) saved.getSize()); break;
            case 18:
            {
                juce::MemoryBlock state;
                processor->getStateInformation (state);
                break;
            }
            case 22: processor->resetToDefaults(); break;
            default: break;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    audio.join();
    orvane::test::deliverPendingMessages();
    processor->removeChangeListener (&changes);

    EXPECT_EQ (nonFiniteSamples.load(), 0);
    EXPECT_TRUE (std::isfinite (meterSum));
    EXPECT_GT (round, 10);
    EXPECT_GT (changes.messages, 0);
}
