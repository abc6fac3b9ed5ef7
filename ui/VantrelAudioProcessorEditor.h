#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Vantrel_AudioProcessor;

// The plug-in window: an empty page in the window colour until the settings page arrives.
class Vantrel_AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit Vantrel_AudioProcessorEditor (Vantrel_AudioProcessor& owner);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantrel_AudioProcessorEditor)
};
