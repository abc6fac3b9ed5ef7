#pragma once

#include "PluginParameterManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/*  An on/off button bound to a PluginParameter.

    A click writes onStep or offStep (chosen by the toggle state the framework has just flipped)
    with PluginParameter::setStep: the host hears a single value change, no change gesture. The
    shown state is refreshed only from the parameter's change message, so it always ends equal to
    the parameter whoever changed it. With onStep == offStep the button selects that one step and
    stays on.

    Enabled exactly while a parameter is bound (after the last parameterAttached); a button built
    without a parameter stays as the framework makes it and its clicks write nothing. Its name and
    component identifier are the parameter's name and identifier; its text is the constructor's
    text when one was given, else the parameter's name.
*/
class PluginParameterToggleButton : public juce::ToggleButton,
                                    public PluginParameterManager
{
public:
    /** Binds parameterToBind (may be null); shows textToShow, or the parameter's name when that is empty. */
    PluginParameterToggleButton (PluginParameter* parameterToBind, const juce::String& textToShow);
    ~PluginParameterToggleButton() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void parameterAttached() override;

    std::uint16_t onStep = 1;  ///< step written when the button is switched on
    std::uint16_t offStep = 0; ///< step written when the button is switched off
    juce::String buttonText;   ///< the constructor's text, empty when none was given

protected:
    using juce::ToggleButton::clicked;
    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginParameterToggleButton)
};
