// The texts of the window and its settings page, verbatim, and which parameter each control edits.

#include "test_editor_fixture.h"

using namespace orvane::test;

namespace
{
// Checks the editor's texts word for word: the tooltip of each control, the tab, the about label
// and the button captions, and that each slider and toggle is bound to the expected processor
// parameter. Each test is a table whose rows pair a control, reached through knob() or a page
// getter, with the expected value, and the row's name is passed to the failure message. Controls
// are compared through shared base types (SettableTooltipClient, PluginParameterSlider), so knobs,
// toggles and buttons go through the same loop.
class EditorTexts : public EditorFixture
{
};
} // namespace

// The texts, including trailing spaces and wording, are compared exactly, so any edit to a tooltip
// must be made here as well.
TEST_F (EditorTexts, TooltipsOfEveryControl)
{
    struct Row
    {
        const char* control;
        // A SettableTooltipClient pointer lets knobs, toggles and buttons share one table.
        juce::SettableTooltipClient* client;
        const char* tooltip;
    };
    const Row rows[] = {
        { "clipAbove", &knob ("ClipAbove"),
          "Audio samples larger than (Sample Peak * ClipAbove) are treated as clipped samples. "
          "These samples will be reproduced by de-clipping processing." },
        { "notClipBelow", &knob ("NotClipBelow"),
          "Audio samples smaller than (Sample Peak * NotClipBelow) are treated as unclipped "
          "samples. De-clipping processing will not touch these samples." },
        { "notClipAmp", &knob ("NotClipAmp"),
          "Audio samples smaller than NotClipAmp will never be considered clipped samples. The "
          "De-clipping processing will not touch these samples." },
        { "peakDisRate", &knob ("PeakDisRate"),
          "The sample peak is the maximum value of an audio sample over a period of time. Given "
          "some anomalous samples, it is reasonable to discard some of the largest samples as "
          "sample peaks. Generally, a discard rate of 1 in 10,000 is reasonable." },
        { "peakTime", &knob ("PeakTime"),
          "Length of time window to find the Sample Peak. " },
        { "resetAmp", &knob ("ResetAmp"),
          "For streaming audio, different audio clips usually use muted or low amplitude audio "
          "as transitions. Different audio clips may have significantly different clip levels. "
          "TransAmp is used as an amplitude threshold for detecting transition audio. Audio "
          "smaller than TransAmp may be transition audio." },
        { "resetTime", &knob ("ResetTime"),
          "The minimum time for transitions between different audio clips. If the amplitude of "
          "the streaming audio is always less than the TransAmp amplitude during the TransTime "
          "time, the detector treats the subsequent audio as a new audio clip." },
        { "dynamicThreshold", &page->getDynamicThresholdToggle(),
          "When using Dynamic threshold, Audio samples between (Sample Peak * ClipBelow) and "
          "(Sample Peak * ClipAbove) are considered possible clipped samples. For these samples, "
          "Vuvaduzeva finds a dynamic threshold to determine which samples have been clipped and "
          "reproduces them by de-clipping processing. When disable Dynamic threshold, all audio "
          "samples between (Sample Peak* ClipBelow) and (Sample Peak * ClipAbove) are treated as "
          "clipped samples and are reproduced by de-clipping processing. " },
        { "inputGain", &knob ("InputGain"),
          "Input gain of the audio sample before de-clipping processing. Input audio samples "
          "with a relatively large headroom can make it difficult to detect the audio samples' "
          "clipping level. Please adjust input audio data to has a clipping level at least "
          "greater than -12 dB for better clip level detection." },
        { "outputGain", &knob ("OutputGain"),
          "Output gain of the audio sample after de-clipping processing." },
        { "speedVsQuality", &knob ("SpeedVsQuality"),
          "SpeedVsQuality is a balance parameter between de-clipping processing speed and "
          "de-clipping processing performance. High value has better performance, low value has "
          "better processing speed. In most cases, value 3 or 4 is good enough. " },
        { "processors", &knob ("Processors"),
          "The number of CPU processors could be used for de-clipping processing. Using multiple "
          "processors can speed up de-clipping processing. A high value should be used for "
          "offline rendering, while a moderate value should be used for real-time rendering." },
        { "limiterPeak", &knob ("LimiterPeak"),
          "Limiter Peak parameter to determine the peak value of output audio samples when "
          "limiter is enabled." },
        { "lookAhead", &page->getLookAheadButton (0),
          "Look-ahead samples are used to better restore the original samples. More look-ahead "
          "samples result in better restoration performance, but require more computational "
          "power and latency." },
        { "glitch", &page->getGlitchToggle(),
          "Fix significant audio glitch or not." },
        { "limiter", &page->getLimiterToggle(),
          "A low distortion Limiter for final audio samples output. The peak value of the "
          "limiter is determined by the Limiter Peak parameter. Leave it enabled if there is no "
          "good reason to do so." },
        { "mode", &page->getModeToggle(),
          "Enable or Bypass de-clipping processing. When bypass de-clipping processing, input "
          "gain, output gain and Limiter can still work." },
        { "reset", &page->getResetButton(),
          "Reset all settings to default. " },
        { "differentClips", &page->getDifferentClipsToggle(),
          "Enables or disables detection of different audio clips." },
    };
    // The row's control name is added to a failing comparison, as the tooltips are too long to
    // identify it.
    for (const Row& row : rows)
        EXPECT_EQ (row.client->getTooltip(), juce::String (row.tooltip)) << row.control;

    // The look-ahead row explains itself on its caption and on every button.
    for (juce::SettableTooltipClient* client : { static_cast<juce::SettableTooltipClient*> (page->getLookAheadLabel()),
                                                 static_cast<juce::SettableTooltipClient*> (&page->getLookAheadButton (1)),
                                                 static_cast<juce::SettableTooltipClient*> (&page->getLookAheadButton (2)) })
        EXPECT_EQ (client->getTooltip(), page->getLookAheadButton (0).getTooltip());
}

// The window has exactly one tab, and the version in the about label is checked as a literal.
TEST_F (EditorTexts, TextsOfTheWindowAndThePage)
{
    EXPECT_EQ (editor->getTabs()->getNumTabs(), 1);
    EXPECT_EQ (editor->getTabs()->getTabNames(), juce::StringArray ({ "Vuvaduzeva" }));
    EXPECT_EQ (editor->getAboutLabel()->getText(), "Orvane v1.7.0");

    // Toggles given no text show their parameter's name.
    EXPECT_EQ (page->getModeToggle().getButtonText(), "Vuvaduzeva");
    // Limiter, DynamicThreshold and DifferentClipsDetection are fixed strings here, so renaming
    // their parameters changes these expectations.
    EXPECT_EQ (page->getLimiterToggle().getButtonText(), "Limiter");
    // The glitch toggle is compared with its parameter's name (up to 100 characters) rather than a
    // literal, so it follows that name.
    EXPECT_EQ (page->getGlitchToggle().getButtonText(), processor->removeGlitchParam->getName (100));
    EXPECT_EQ (page->getDynamicThresholdToggle().getButtonText(), "DynamicThreshold");
    EXPECT_EQ (page->getDifferentClipsToggle().getButtonText(), "DifferentClipsDetection");

    // The look-ahead buttons are in ascending order of sample count by index.
    EXPECT_EQ (page->getLookAheadButton (0).getButtonText(), "1024");
    EXPECT_EQ (page->getLookAheadButton (1).getButtonText(), "2048");
    EXPECT_EQ (page->getLookAheadButton (2).getButtonText(), "4096");
    EXPECT_EQ (page->getResetButton().getButtonText(), "Reset Setting");
    EXPECT_EQ (page->getPresetButton().getButtonText(), "Vuvaduzeva Preset");
}

// Checks the sliders of both panels in left-to-right order and the toggles against the processor's
// parameter pointers.
TEST_F (EditorTexts, EachControlEditsItsParameter)
{
    struct Row
    {
        const char* knobName;
        PluginParameter* parameter;
    };
    // The knob names do not always match the parameter names: PeakDisRate edits peakIgnoreParam.
    const Row detection[] = {
        { "ClipAbove", processor->clipAboveParam },   { "NotClipBelow", processor->notClipBelowParam },
        { "NotClipAmp", processor->notClipAmpParam }, { "PeakDisRate", processor->peakIgnoreParam },
        { "PeakTime", processor->peakTimeParam },     { "ResetAmp", processor->resetAmpParam },
        { "ResetTime", processor->resetTimeParam },
    };
    const Row settings[] = {
        { "InputGain", processor->inputGainParam },
        { "OutputGain", processor->outputGainParam },
        { "SpeedVsQuality", processor->speedVsQualityParam },
        { "Processors", processor->processorsParam },
        { "LimiterPeak", processor->limiterPeakValueParam },
    };

    // An ASSERT inside the lambda returns only from the lambda, so a failure in the first panel
    // still lets the second panel be checked.
    const auto check = [] (SliderPanel& panel, const Row* rows, int count) {
        ASSERT_EQ (panel.getNumSliders(), count);
        for (int i = 0; i < count; ++i)
        {
            // A slider that is not a PluginParameterSlider stops this panel's check, since its
            // parameter cannot be read.
            auto* slider = dynamic_cast<PluginParameterSlider*> (panel.getSlider (i));
            ASSERT_NE (slider, nullptr);
            EXPECT_EQ (slider->getName(), rows[i].knobName) << "left-to-right position " << i;
            EXPECT_EQ (slider->getParameter(), rows[i].parameter) << rows[i].knobName;
            // The component ID must equal the parameter's paramID as well as point to the same
            // parameter.
            EXPECT_EQ (slider->getComponentID(), rows[i].parameter->paramID);
        }
    };
    check (page->getDetectionPanel(), detection, 7);
    check (page->getSettingsPanel(), settings, 5);

    // Each toggle's bound parameter is compared by pointer with the processor's parameter.
    EXPECT_EQ (page->getLimiterToggle().getParameter(), processor->limiterModeParam);
    EXPECT_EQ (page->getGlitchToggle().getParameter(), processor->removeGlitchParam);
    EXPECT_EQ (page->getDynamicThresholdToggle().getParameter(), processor->dynamicThresholdParam);
    EXPECT_EQ (page->getModeToggle().getParameter(), processor->vantrelModeParam);
    EXPECT_EQ (page->getDifferentClipsToggle().getParameter(), processor->differentClipsDetectionParam);
}
