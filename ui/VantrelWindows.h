#pragma once

#include "PluginParameterToggleButton.h"
#include "SliderPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class Vantrel_AudioProcessor;

/*  The settings page: every user setting of the processor on one page, laid out in multiples of
    the unit that the window hands down with setUnit.

    Two panels of knobs and five parameter toggles edit the parameters through their bindings,
    which tell the host. The look-ahead buttons, the reset button and the preset menu set values
    with PluginParameter::setValueReal, which the host does not hear. The page listens to the
    processor's change message: it then shows the current look-ahead choice and, when a rule
    between parameters corrected ClipAbove or NotClipBelow, says so in a bubble next to that knob.
    A timer repaints the meter area, whose drawing reads the processor's meter fields
    (SettingsPageMeters.cpp). Message thread only.
*/
class vantrel_windows : public juce::Component,
                        public juce::Slider::Listener,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public juce::Timer
{
public:
    explicit vantrel_windows (Vantrel_AudioProcessor* processorToShow);
    ~vantrel_windows() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    /** Stores u and lays the page out again, only when u differs from the current unit. */
    void setUnit (int u);
    int getUnit() const noexcept { return unit; }

    /** The rectangle that the timer repaints: it covers every meter bar and overlay. */
    juce::Rectangle<int> getMeterArea() const;

    /** Opens the preset menu under the preset button; the choice arrives in presetMenuCallback. */
    void showPresetMenu();
    /** The preset menu's result: result > 0 applies that preset on page, when page still exists. */
    static void presetMenuCallback (int result, vantrel_windows* page);
    /** Factory preset 1 to 8 without host notification; any other id does nothing. */
    void applyPreset (int id);

    /** Draws the three meter pairs and their scales (at the end of paint). */
    void paintMeters (juce::Graphics& g);

    static constexpr juce::uint32 backgroundColour = 0xff323e44;
    static constexpr int lookAheadChoices = 3;
    static constexpr int meterRefreshHz = 30;

    static constexpr int correctionBubbleMs = 2000; ///< how long a correction message stays

    //==============================================================================================
    // Children, for the window and for tests

    SliderPanel& getDetectionPanel() noexcept { return detectionPanel; }
    SliderPanel& getSettingsPanel() noexcept { return settingsPanel; }
    PluginParameterToggleButton& getLimiterToggle() noexcept { return limiterToggle; }
    PluginParameterToggleButton& getGlitchToggle() noexcept { return glitchToggle; }
    PluginParameterToggleButton& getDynamicThresholdToggle() noexcept { return dynamicThresholdToggle; }
    PluginParameterToggleButton& getModeToggle() noexcept { return modeToggle; }
    PluginParameterToggleButton& getDifferentClipsToggle() noexcept { return differentClipsToggle; }
    juce::Label* getLookAheadLabel() noexcept { return lookAheadLabel.get(); }
    juce::ToggleButton& getLookAheadButton (int k) noexcept { return lookAheadButtons[k]; }
    enum MeterCaption
    {
        inputCaption,
        outputCaption,
        engineOutputCaption,
        meterTitle,
        meterCaptionCount
    };
    juce::Label* getMeterCaption (MeterCaption which) noexcept { return meterCaptions[which].get(); }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::TextButton& getPresetButton() noexcept { return presetButton; }
    const juce::PopupMenu& getPresetMenu() const noexcept { return presetMenu; }
    juce::BubbleMessageComponent& getCorrectionBubble() noexcept { return correctionBubble; }

private:
    void createKnobs();
    void createToggles();
    void createLookAheadRow();
    void createButtons();
    void createMeterCaptions();

    void placeLookAheadRow();
    void placeMeterCaptions();

    void chooseLookAhead (int choice);
    void showLookAheadChoice();
    void showCorrection (const juce::String& knobName, const juce::String& text);

    Vantrel_AudioProcessor* processor; ///< not owned; outlives the page
    int unit = 16;                     ///< the reference unit until the window lays the page out

    SliderPanel detectionPanel;
    SliderPanel settingsPanel;
    PluginParameterToggleButton limiterToggle;
    std::unique_ptr<juce::Label> lookAheadLabel;
    juce::ToggleButton lookAheadButtons[lookAheadChoices];
    PluginParameterToggleButton glitchToggle;
    PluginParameterToggleButton dynamicThresholdToggle;
    PluginParameterToggleButton modeToggle;
    PluginParameterToggleButton differentClipsToggle;
    std::unique_ptr<juce::Label> meterCaptions[meterCaptionCount];
    juce::TextButton resetButton;
    juce::TextButton presetButton;
    juce::PopupMenu presetMenu;
    // A child of the page: a bubble without a parent would look for a screen to sit on.
    juce::BubbleMessageComponent correctionBubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (vantrel_windows)
};
