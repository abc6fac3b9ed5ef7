#pragma once

#include "PluginParameterManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The rotary knob bound to a PluginParameter.

    The slider's value is the parameter's real value (in its unit) and only ever a value of the
    parameter's grid. Value mapping, text, dragging and the wheel follow the parameter's quantised
    rules instead of the framework's:
      - a drag moves the parameter in whole steps, 400 pixels for the whole range (2000 with
        Shift), right or up increasing; it writes PluginParameter::setStep inside the change
        gesture that startedDragging / stoppedDragging open and close;
      - a wheel event moves at least one step in its direction, with setStep and no gesture;
      - a typed value and a double-click (or Alt-click) return to the default reach the parameter
        through valueChanged with the steps of setValueRealNotifyingHost, inside the gesture the
        framework opens around them;
      - the knob follows the parameter only through its change message, without echoing it back.
    Typed text is read in real units (PluginParameter::realForText); the host's getValueForText
    is normalised and not used here. A text that reads as NaN leaves the value unchanged.

    Mouse handlers do nothing while the slider or an ancestor is disabled, except the release:
    it always reaches the framework, which then only closes a gesture the press opened.

    Enabled exactly while a parameter is bound. A slider built without a parameter keeps the
    framework's range, mapping, text and dragging and ignores the wheel. Message thread only.
*/
class PluginParameterSlider : public juce::Slider,
                              public PluginParameterManager
{
public:
    /** Binds parameterToBind (may be null). A non-empty name becomes the component name, winning
        over the parameter's name (the slider panels find knobs by it). */
    PluginParameterSlider (PluginParameter* parameterToBind, const juce::String& name);
    ~PluginParameterSlider() override;

    //==============================================================================================
    // Mouse

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    //==============================================================================================
    // Slider

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    //==============================================================================================
    // Binding

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void parameterAttached() override;

    /** Desktop position of the press, or of the last step change of the current drag. */
    juce::Point<int> getLastDragPosition() const noexcept { return lastDragPosition; }

private:
    juce::Point<int> desktopPosition (const juce::MouseEvent& e);

    juce::Point<int> lastDragPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginParameterSlider)
};
