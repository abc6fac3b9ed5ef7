#include "PluginParameterToggleButton.h"

#include "PluginParameter.h"

PluginParameterToggleButton::PluginParameterToggleButton (PluginParameter* parameterToBind, const juce::String& textToShow)
    : juce::ToggleButton (textToShow)
{
    setParameter (parameterToBind);

    if (textToShow.isNotEmpty())
    {
        setButtonText (textToShow);
        buttonText = textToShow;
    }
}

PluginParameterToggleButton::~PluginParameterToggleButton() = default;

void PluginParameterToggleButton::parameterAttached()
{
    if (parameter != nullptr)
    {
        setName (parameter->name);
        setComponentID (parameter->paramID);
        setButtonText (parameter->name);
        parameter->addChangeListener (this); // the broadcaster ignores a second registration
        changeListenerCallback (parameter);
        repaint();
    }

    setEnabled (parameter != nullptr);
}

void PluginParameterToggleButton::clicked()
{
    if (parameter == nullptr)
        return;

    // The framework has already flipped the toggle state for this click.
    parameter->setStep (getToggleState() ? onStep : offStep);

    // A selector of one step never shows off; the change message would not correct it when the
    // parameter already has that step.
    if (onStep == offStep)
        setToggleState (true, juce::dontSendNotification);
}

void PluginParameterToggleButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (parameter != nullptr && source == parameter)
        setToggleState (parameter->getStep() == onStep, juce::dontSendNotification);
}
