#include "VantrelAudioProcessorEditor.h"

#include "VantrelAudioProcessor.h"

Vantrel_AudioProcessorEditor::Vantrel_AudioProcessorEditor (Vantrel_AudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
{
    setSize (790, 460);
}

void Vantrel_AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
}
