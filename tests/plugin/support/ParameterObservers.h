#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace orvane::test
{
    /** What the host hears of a parameter: the framework's parameter listener calls. */
    struct HostRecorder : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;

        void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override {}
    };

    /** Counts delivered change messages (deliver them with deliverPendingMessages). */
    struct ChangeCounter : juce::ChangeListener
    {
        int messages = 0;

        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    };
}
