/*
 * Builds the settings page, keeps it laid out and keeps it in step with the processor. The
 * constructor fills two slider panels from tables, adds five parameter toggles, a three-button
 * look-ahead row, reset and preset buttons and meter captions, then lays everything out and starts
 * the meter timer. All positions are multiples of the unit given to setUnit: resized places the
 * fixed rows, then calls placeLookAheadRow and placeMeterCaptions. The processor's change message
 * drives changeListenerCallback, which re-reads the look-ahead step and uses up correction flags
 * to show a bubble beside the corrected knob.
 */
#include "VantrelWindows.h"

#include "PluginParameter.h"
#include "PluginParameterSlider.h"
#include "SettingsPageTexts.h"
#include "VantrelAudioProcessor.h"

namespace
{
using ParameterMember = PluginParameter* Vantrel_AudioProcessor::*;

// Reads the parameter through the member pointer. A null processor gives a null parameter, so
// every widget can still be built when the page has no processor.
PluginParameter* parameterOf (Vantrel_AudioProcessor* processor, ParameterMember member)
{
    return processor != nullptr ? processor->*member : nullptr;
}

// One row of a knob table: the panel gets a slider under this name, bound to the parameter that
// the member selects on the processor, with this tooltip.
struct KnobEntry
{
    const char* name; // component name, what findSlider looks for
    ParameterMember parameter;
    const char* tooltip;
};

// Sliders are added in table order. The names must match the ones showCorrection passes to
// findSlider ("ClipAbove", "NotClipBelow"), or the correction bubble silently never shows.
const KnobEntry detectionKnobs[] = {
    { "ClipAbove", &Vantrel_AudioProcessor::clipAboveParam, SettingsPageTooltips::clipAbove },
    { "NotClipBelow", &Vantrel_AudioProcessor::notClipBelowParam, SettingsPageTooltips::notClipBelow },
    { "NotClipAmp", &Vantrel_AudioProcessor::notClipAmpParam, SettingsPageTooltips::notClipAmp },
    { "PeakDisRate", &Vantrel_AudioProcessor::peakIgnoreParam, SettingsPageTooltips::peakDisRate },
    { "PeakTime", &Vantrel_AudioProcessor::peakTimeParam, SettingsPageTooltips::peakTime },
    { "ResetAmp", &Vantrel_AudioProcessor::resetAmpParam, SettingsPageTooltips::resetAmp },
    { "ResetTime", &Vantrel_AudioProcessor::resetTimeParam, SettingsPageTooltips::resetTime },
};

const KnobEntry settingsKnobs[] = {
    { "InputGain", &Vantrel_AudioProcessor::inputGainParam, SettingsPageTooltips::inputGain },
    { "OutputGain", &Vantrel_AudioProcessor::outputGainParam, SettingsPageTooltips::outputGain },
    { "SpeedVsQuality", &Vantrel_AudioProcessor::speedVsQualityParam, SettingsPageTooltips::speedVsQuality },
    { "Processors", &Vantrel_AudioProcessor::processorsParam, SettingsPageTooltips::processors },
    { "LimiterPeak", &Vantrel_AudioProcessor::limiterPeakValueParam, SettingsPageTooltips::limiterPeak },
};

// count is deduced from the array, so a table can gain or lose rows without a separate size.
template <size_t count>
void addKnobs (SliderPanel& panel, Vantrel_AudioProcessor* processor, const KnobEntry (&knobs)[count])
{
    for (const KnobEntry& knob : knobs)
        panel.addSlider (parameterOf (processor, knob.parameter), knob.name, knob.tooltip);
}

// roundToInt (a x u) in double precision: halves go to the even integer.
int scaled (double a, int u)
{
    // For example, scaled (1.5, 16) is 24 and scaled (0.8, 16) is roundToInt (12.8), which is 13.
    return juce::roundToInt (a * (double) u);
}

juce::Font plainFont (int height)
{
    return juce::Font ((float) height);
}
} // namespace

//==================================================================================================

vantrel_windows::vantrel_windows (Vantrel_AudioProcessor* processorToShow)
    : processor (processorToShow),
      detectionPanel (SettingsPageTexts::detectionPanelTitle),
      settingsPanel (SettingsPageTexts::settingsPanelTitle),
      limiterToggle (parameterOf (processorToShow, &Vantrel_AudioProcessor::limiterModeParam),
                     SettingsPageTexts::limiterToggleText),
      glitchToggle (parameterOf (processorToShow, &Vantrel_AudioProcessor::removeGlitchParam), {}),
      dynamicThresholdToggle (parameterOf (processorToShow, &Vantrel_AudioProcessor::dynamicThresholdParam), {}),
      modeToggle (parameterOf (processorToShow, &Vantrel_AudioProcessor::vantrelModeParam),
                  SettingsPageTexts::modeToggleText),
      differentClipsToggle (parameterOf (processorToShow, &Vantrel_AudioProcessor::differentClipsDetectionParam), {})
{
    // paint fills the whole page with the background colour, so nothing behind the page needs
    // drawing.
    setOpaque (true);

    // Registered only when there is a processor; the destructor makes the same check before
    // removing the listener.
    if (processor != nullptr)
        processor->addChangeListener (this);

    // Creation order is z-order, since later children lie above earlier ones; createLookAheadRow
    // depends on its label being added before its buttons.
    createKnobs();
    createToggles();
    createLookAheadRow();
    createButtons();
    createMeterCaptions();
    // addChildComponent leaves the bubble hidden until showCorrection calls showAt.
    addChildComponent (correctionBubble);

    // Item ids start at 1 because a dismissed PopupMenu returns 0, which presetMenuCallback
    // ignores.
    for (int i = 1; i <= Vantrel_AudioProcessor::numFactoryPresets; ++i)
        presetMenu.addItem (i, Vantrel_AudioProcessor::getFactoryPresetName (i));

    // Sets the look-ahead buttons from the current step before any change message arrives. resized
    // then lays the page out at the default unit of 16 until the window calls setUnit.
    showLookAheadChoice();
    resized();
    startTimerHz (meterRefreshHz);
}

vantrel_windows::~vantrel_windows()
{
    if (processor != nullptr)
        processor->removeChangeListener (this);

    // A menu still open would call back into a page that is going away.
    juce::PopupMenu::dismissAllActiveMenus();

    for (auto& caption : meterCaptions)
        caption.reset();
    lookAheadLabel.reset();
    stopTimer();
}

void vantrel_windows::createKnobs()
{
    // Seven knobs go to the detection panel and five to the settings panel.
    addKnobs (detectionPanel, processor, detectionKnobs);
    addKnobs (settingsPanel, processor, settingsKnobs);
    addAndMakeVisible (detectionPanel);
    addAndMakeVisible (settingsPanel);
}

void vantrel_windows::createToggles()
{
    limiterToggle.setTooltip (SettingsPageTooltips::limiter);
    glitchToggle.setTooltip (SettingsPageTooltips::glitch);
    dynamicThresholdToggle.setTooltip (SettingsPageTooltips::dynamicThreshold);
    modeToggle.setTooltip (SettingsPageTooltips::mode);
    differentClipsToggle.setTooltip (SettingsPageTooltips::differentClips);

    // Iterating over a braced list of pointers adds all five toggles in one loop.
    for (auto* toggle : { &limiterToggle, &glitchToggle, &dynamicThresholdToggle, &modeToggle, &differentClipsToggle })
        addAndMakeVisible (*toggle);
}

void vantrel_windows::createLookAheadRow()
{
    // The caption's box reaches over the first button's tick box. Added before the buttons, it
    // lies below them, so a click there goes to the button while the rest of the caption still
    // shows its tooltip.
    lookAheadLabel = std::make_unique<juce::Label> (juce::String(), SettingsPageTexts::lookAheadLabelText);
    lookAheadLabel->setTooltip (SettingsPageTooltips::lookAhead);
    addAndMakeVisible (*lookAheadLabel);

    // One radio group, so that exactly the chosen button shows on.
    const int radioGroup = 1;
    for (int k = 0; k < lookAheadChoices; ++k)
    {
        juce::ToggleButton& button = lookAheadButtons[k];
        button.setButtonText (SettingsPageTexts::lookAheadButtonTexts[k]);
        button.setTooltip (SettingsPageTooltips::lookAhead);
        // dontSendNotification keeps setup from triggering any click handler.
        button.setRadioGroupId (radioGroup, juce::dontSendNotification);
        // Switching one button on first switches the others off, each with its own click: only
        // the button that is now on writes its choice.
        button.onClick = [this, k] {
            if (lookAheadButtons[k].getToggleState())
                chooseLookAhead (k);
        };
        addAndMakeVisible (button);
    }
}

void vantrel_windows::createButtons()
{
    resetButton.setButtonText (SettingsPageTexts::resetButtonText);
    resetButton.setTooltip (SettingsPageTooltips::reset);
    resetButton.onClick = [this] {
        if (processor != nullptr)
            processor->resetToDefaults();
    };
    addAndMakeVisible (resetButton);

    presetButton.setButtonText (SettingsPageTexts::presetButtonText);
    presetButton.onClick = [this] { showPresetMenu(); };
    addAndMakeVisible (presetButton);
}

void vantrel_windows::createMeterCaptions()
{
    for (int i = 0; i < meterCaptionCount; ++i)
    {
        // Caption texts are indexed in MeterCaption order, so the enum and the text array must
        // stay aligned.
        auto caption = std::make_unique<juce::Label> (juce::String(), SettingsPageTexts::meterCaptionTexts[i]);
        // The captions are only a little wider than their text: no border around it.
        caption->setBorderSize (juce::BorderSize<int> (0));
        caption->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*caption);
        meterCaptions[i] = std::move (caption);
    }
}

//==================================================================================================
// Layout

void vantrel_windows::setUnit (int u)
{
    // An unchanged unit returns without a relayout.
    if (u != unit)
    {
        unit = u;
        resized();
    }
}

void vantrel_windows::resized()
{
    const int u = unit;
    // At u = 16 this is 24 px.
    const int rowHeight = scaled (1.5, u);

    detectionPanel.setBounds (u, 17 * u, 48 * u, 7 * u);
    detectionPanel.setUnit (u);
    // Its x is rowHeight (1.5u), not u, unlike the other rows.
    dynamicThresholdToggle.setBounds (rowHeight, 25 * u, 13 * u, rowHeight);
    differentClipsToggle.setBounds (37 * u, 25 * u, 13 * u, rowHeight);

    // The width is not a whole number of units: at u = 16 it is roundToInt (548.48), which is 548.
    settingsPanel.setBounds (u, 5 * u, scaled (34.28, u), 7 * u);
    settingsPanel.setUnit (u);

    modeToggle.setBounds (u, 2 * u, 8 * u, rowHeight);
    resetButton.setBounds (11 * u, 2 * u, 8 * u, rowHeight);
    presetButton.setBounds (21 * u, 2 * u, scaled (18.2, u), rowHeight);

    placeLookAheadRow();
    placeMeterCaptions();
}

void vantrel_windows::placeLookAheadRow()
{
    const int u = unit;
    const int y = 14 * u;
    const int height = scaled (1.5, u);

    if (lookAheadLabel != nullptr)
    {
        lookAheadLabel->setBounds (u, y, 8 * u, height);
        lookAheadLabel->setFont (plainFont (scaled (0.75, u)));
    }

    // Buttons start at 8u, while the label spans u to 9u. That one-unit overlap is the reach over
    // the first tick box described in createLookAheadRow.
    int x = 8 * u;
    for (juce::ToggleButton& button : lookAheadButtons)
    {
        button.setBounds (x, y, 8 * u, height);
        // Each button is resized to its text, and the next one starts at its right edge, so the
        // row's length depends on the texts and the font.
        button.changeWidthToFitText();
        x = button.getRight();
    }

    // The glitch toggle sits at 22u unless the buttons run past it. At u = 16, if they end at 300
    // it goes at 352; if they end at 400 it goes at 400. The limiter toggle follows the same rule
    // against 30u.
    glitchToggle.setBounds (juce::jmax (x, 22 * u), y, 8 * u, height);
    limiterToggle.setBounds (juce::jmax (glitchToggle.getRight(), 30 * u), y, 8 * u, height);
}

void vantrel_windows::placeMeterCaptions()
{
    // Skips the layout while any caption is missing, for example after the destructor has reset
    // them.
    for (const auto& caption : meterCaptions)
        if (caption == nullptr)
            return;

    const int u = unit;
    const int x = 40 * u;
    const juce::Font font = plainFont (scaled (0.8, u));

    // Widths have pixel floors. At u = 8, scaled (1.25, 8) is 10, so the width is 20. The x
    // offsets (+56, +30) are fixed pixels and do not scale with u.
    meterCaptions[inputCaption]->setBounds (x, 6 * u, juce::jmax (20, scaled (1.25, u)), u);
    meterCaptions[outputCaption]->setBounds (x + 56, 6 * u, juce::jmax (24, scaled (1.6, u)), u);
    meterCaptions[engineOutputCaption]->setBounds (x + 30, 6 * u, juce::jmax (20, scaled (1.25, u)), u);
    meterCaptions[meterTitle]->setBounds (x, 5 * u, 6 * u, 15);

    for (const auto& caption : meterCaptions)
        caption->setFont (font);
}

juce::Rectangle<int> vantrel_windows::getMeterArea() const
{
    // Rectangle takes x, y, width, height. At u = 16 that is (640, 112, 720, 224).
    return { 40 * unit, 7 * unit, 40 * unit + 80, 14 * unit };
}

//==================================================================================================
// Painting and refresh

void vantrel_windows::paint (juce::Graphics& g)
{
    // The background is filled first, so the meters draw on top of it.
    g.fillAll (juce::Colour (backgroundColour));
    paintMeters (g);
}

void vantrel_windows::timerCallback()
{
    // Only the meter area is repainted on each tick, at meterRefreshHz.
    repaint (getMeterArea());
}

// Empty overrides: the knobs and toggles reach their parameters through their own bindings.
void vantrel_windows::sliderValueChanged (juce::Slider*) {}

void vantrel_windows::buttonClicked (juce::Button*) {}

void vantrel_windows::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (processor == nullptr)
        return;

    // Refreshed on every change message, because reset and presets can change the step without
    // touching the buttons.
    showLookAheadChoice();

    // Each flag is consumed once, so a later message does not show the same correction again.
    if (processor->clipAboveCorrected.exchange (false, std::memory_order_relaxed))
        showCorrection ("ClipAbove", SettingsPageTexts::clipAboveCorrection);
    // The two flags are checked independently, so a single message can carry both corrections.
    if (processor->notClipBelowCorrected.exchange (false, std::memory_order_relaxed))
        showCorrection ("NotClipBelow", SettingsPageTexts::notClipBelowCorrection);
}

void vantrel_windows::showCorrection (const juce::String& knobName, const juce::String& text)
{
    // Looks the slider up by its component name from detectionKnobs; an unknown name shows
    // nothing.
    juce::Component* knob = detectionPanel.findSlider (knobName);
    if (knob == nullptr)
        return;

    juce::AttributedString message (text);
    message.setColour (correctionBubble.findColour (juce::TooltipWindow::textColourId));
    // The last two arguments are removeWhenMouseClicked = true and deleteSelfAfterUse = false. The
    // bubble is a member of the page, so it must not delete itself.
    correctionBubble.showAt (knob, message, correctionBubbleMs, true, false);
}

//==================================================================================================
// Look-ahead, reset and presets: values set without host notification

void vantrel_windows::chooseLookAhead (int choice)
{
    // Button k writes the value k. showLookAheadChoice compares getStep with k, so button index
    // and step must correspond.
    if (processor != nullptr)
        processor->lookAheadSamplesParam->setValueReal ((float) choice);
}

void vantrel_windows::showLookAheadChoice()
{
    if (processor == nullptr)
        return;

    // Only the button whose index equals the step is on. If the step lies outside 0 to 2, all
    // three show off.
    const int step = processor->lookAheadSamplesParam->getStep();
    for (int k = 0; k < lookAheadChoices; ++k)
        lookAheadButtons[k].setToggleState (k == step, juce::dontSendNotification);
}

void vantrel_windows::showPresetMenu()
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetButton)
                             .withParentComponent (this)
                             .withStandardItemHeight ((int) ((float) presetButton.getHeight() + 0.5f))
                             .withMinimumWidth (presetButton.getWidth());
    // forComponent holds the page through a safe pointer. If the page is deleted before the menu
    // closes, the callback receives null.
    presetMenu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (presetMenuCallback, this));
}

void vantrel_windows::presetMenuCallback (int result, vantrel_windows* page)
{
    // A result of 0 means the menu was dismissed without a choice.
    if (result > 0 && page != nullptr)
        page->applyPreset (result);
}

void vantrel_windows::applyPreset (int id)
{
    if (processor != nullptr)
        processor->applyFactoryPreset (id);
}
