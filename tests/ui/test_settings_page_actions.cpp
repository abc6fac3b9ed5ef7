// What the settings page's controls do and what the host hears of it: the controls' gestures
// reach the host; the look-ahead buttons, reset, presets and the rules' corrections do not.

#include "test_editor_fixture.h"

using namespace orvane::test;

namespace
{
class SettingsPage : public EditorFixture
{
protected:
    void click (juce::Button& button)
    {
        button.triggerClick();
        deliverPendingMessages();
    }

    bool lookAheadShows (int choice)
    {
        for (int k = 0; k < vantrel_windows::lookAheadChoices; ++k)
            if (page->getLookAheadButton (k).getToggleState() != (k == choice))
                return false;
        return true;
    }
};
} // namespace

TEST_F (SettingsPage, ControlGesturesReachTheHost)
{
    ProcessorHostRecorder host (*processor);

    // A knob drag: 100 pixels right is a quarter of the range, inside one change gesture.
    PluginParameterSlider& amp = knob ("NotClipAmp");
    ASSERT_EQ (processor->notClipAmpParam->getStep(), 60);
    const auto centre = amp.getLocalBounds().getCentre().toFloat();
    amp.mouseDown (mouseEvent (amp, centre));
    amp.mouseDrag (mouseEvent (amp, centre + juce::Point<float> (100.0f, 0.0f)));
    amp.mouseUp (mouseEvent (amp, centre + juce::Point<float> (100.0f, 0.0f)));
    deliverPendingMessages(); // the knob follows the parameter
    EXPECT_EQ (processor->notClipAmpParam->getStep(), 90);
    EXPECT_EQ (host.events, juce::StringArray ({ "begin NotClipAmp", "value NotClipAmp 0.7500", "end NotClipAmp" }));

    // A double-click returns to the default, inside a gesture.
    host.events.clear();
    amp.mouseDoubleClick (mouseEvent (amp, centre, {}, 2));
    EXPECT_EQ (processor->notClipAmpParam->getStep(), 60);
    EXPECT_EQ (host.events, juce::StringArray ({ "begin NotClipAmp", "value NotClipAmp 0.5000", "end NotClipAmp" }));

    // A wheel turn: at least one step, a single value change without a gesture.
    host.events.clear();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.01f;
    amp.mouseWheelMove (mouseEvent (amp, centre), wheel);
    EXPECT_EQ (processor->notClipAmpParam->getStep(), 61);
    EXPECT_EQ (host.events, juce::StringArray ({ "value NotClipAmp 0.5083" }));

    // A toggle click: one value change, no gesture.
    host.events.clear();
    click (page->getModeToggle());
    EXPECT_EQ (processor->vantrelModeParam->getStep(), 0);
    EXPECT_EQ (host.events, juce::StringArray ({ "value VantrelMode 0.0000" }));

    // A value typed into a knob's text box: inside a gesture.
    host.events.clear();
    auto* textBox = textBoxOf (knob ("OutputGain"));
    ASSERT_NE (textBox, nullptr);
    textBox->setText ("-6", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor->outputGainParam->getRealValue(), -6.0f);
    EXPECT_EQ (host.events, juce::StringArray ({ "begin OutputGain", "value OutputGain 0.3750", "end OutputGain" }));
}

TEST_F (SettingsPage, LookAheadButtonsSetTheChoiceWithoutTellingTheHost)
{
    ProcessorHostRecorder host (*processor);
    ChangeCounter processorMessages (*processor);
    ASSERT_TRUE (lookAheadShows (0));

    for (int k : { 2, 1, 0, 2 })
    {
        click (page->getLookAheadButton (k));
        EXPECT_EQ (processor->lookAheadSamplesParam->getStep(), k);
        EXPECT_TRUE (lookAheadShows (k)) << k;
    }
    EXPECT_EQ (processorMessages.count, 4);

    // The chosen button again: the setter refuses the equal step, nothing happens.
    click (page->getLookAheadButton (2));
    EXPECT_EQ (processor->lookAheadSamplesParam->getStep(), 2);
    EXPECT_TRUE (lookAheadShows (2));
    EXPECT_EQ (processorMessages.count, 4);

    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

TEST_F (SettingsPage, LookAheadButtonsFollowTheParameterWhoeverChangesIt)
{
    // The host, a reset and a preset each reach the buttons through the processor's message.
    processor->lookAheadSamplesParam->setValue (1.0f);
    deliverPendingMessages();
    EXPECT_TRUE (lookAheadShows (2));

    click (page->getResetButton());
    EXPECT_TRUE (lookAheadShows (0));

    page->applyPreset (7);
    deliverPendingMessages();
    EXPECT_TRUE (lookAheadShows (processor->lookAheadSamplesParam->getStep()));
}

TEST_F (SettingsPage, ResetButtonRestoresEveryDefaultWithoutTellingTheHost)
{
    for (auto* p : processor->getParameters())
        static_cast<PluginParameter*> (p)->setValueReal (static_cast<PluginParameter*> (p)->getMinValue());
    processor->clipAboveParam->setValueReal (60.0f); // keeps the rule between the two percentages
    deliverPendingMessages();

    const std::vector<int> defaults = stepsOf (*std::make_unique<Vantrel_AudioProcessor>());
    ProcessorHostRecorder host (*processor);
    click (page->getResetButton());

    EXPECT_EQ (stepsOf (*processor), defaults);
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

TEST_F (SettingsPage, PresetMenuHoldsTheEightPresetsInOrder)
{
    juce::StringArray names;
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator item (page->getPresetMenu()); item.next();)
    {
        names.add (item.getItem().text);
        ids.add (item.getItem().itemID);
    }
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (names, juce::StringArray ({ "Default", "Clip Level is Maximum Value with Good Performance",
                                           "Clip Level is Variable Value with Best Performance",
                                           "Stream Audio Clip with Good Performance",
                                           "Bypass Vantrelping but Use Limiter", "Full-Scale Audio Input",
                                           "Offline Mode Rendering with Best Performance",
                                           "Real-Time Rendering with Moderate Performance" }));
}

TEST_F (SettingsPage, PresetChoicesApplyTheFactoryPresetWithoutTellingTheHost)
{
    struct Row
    {
        int result;
        bool withPage;
        bool applies;
    };
    const Row rows[] = {
        { 1, true, true },  { 2, true, true },  { 3, true, true },   { 4, true, true },
        { 5, true, true },  { 6, true, true },  { 7, true, true },   { 8, true, true },
        { 0, true, false }, { 9, true, false }, { -1, true, false }, { 3, false, false },
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE (juce::String ("result ") + juce::String (row.result) + (row.withPage ? "" : " without page"));

        // A value off its default and off every preset, so that a reset alone would show.
        processor->resetToDefaults();
        processor->inputGainParam->setValueReal (7.5f);
        deliverPendingMessages();
        const std::vector<int> before = stepsOf (*processor);

        auto reference = std::make_unique<Vantrel_AudioProcessor>();
        reference->inputGainParam->setValueReal (7.5f);
        reference->applyFactoryPreset (row.result);

        ProcessorHostRecorder host (*processor);
        vantrel_windows::presetMenuCallback (row.result, row.withPage ? page : nullptr);
        deliverPendingMessages();

        EXPECT_EQ (stepsOf (*processor), row.applies ? stepsOf (*reference) : before);
        EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
        EXPECT_FALSE (processor->clipAboveCorrected.load());
        EXPECT_FALSE (processor->notClipBelowCorrected.load());
    }
}

//==================================================================================================
// Rules between the two percentages: the host hears the user's value, not the correction; the
// page says which knob was corrected, once.

TEST_F (SettingsPage, CorrectionIsShownNextToTheCorrectedKnobAndNotToldToTheHost)
{
    struct Row
    {
        const char* knobName;
        const char* typed;
        const char* hostValue;
        const char* message;
        std::atomic<bool> Vantrel_AudioProcessor::*flag;
    };
    const Row rows[] = {
        { "ClipAbove", "20", "value ClipAbove 0.2000",
          "ClipAbove Peak Percent shall greater than NotClipBelow Peak Percent!!",
          &Vantrel_AudioProcessor::clipAboveCorrected },
        { "NotClipBelow", "100", "value NotClipBelow 1.0000",
          "NotClipBelow Peak Percent shall less than ClipAbove Peak Percent!",
          &Vantrel_AudioProcessor::notClipBelowCorrected },
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE (row.knobName);
        processor->resetToDefaults(); // ClipAbove 100, NotClipBelow 50
        deliverPendingMessages();
        juce::BubbleMessageComponent& bubble = page->getCorrectionBubble();
        bubble.setVisible (false);

        ProcessorHostRecorder host (*processor);
        PluginParameterSlider& corrected = knob (row.knobName);
        auto* textBox = textBoxOf (corrected);
        ASSERT_NE (textBox, nullptr);
        textBox->setText (row.typed, juce::sendNotificationSync);
        const juce::String name (row.knobName);
        EXPECT_EQ (host.events, juce::StringArray ("begin " + name, juce::String (row.hostValue), "end " + name));
        EXPECT_LT (processor->notClipBelowParam->getRealValue(), processor->clipAboveParam->getRealValue());

        deliverPendingMessages();
        EXPECT_FALSE ((processor.get()->*row.flag).load()) << "the page consumes the flag";
        ASSERT_TRUE (bubble.isVisible());
        EXPECT_EQ (bubble.getParentComponent(), page);

        // The same message shown by a bubble of its own at the same knob takes the same place,
        // which a message of another length would not.
        juce::BubbleMessageComponent reference;
        page->addChildComponent (reference);
        juce::AttributedString text (row.message);
        reference.showAt (&corrected, text, 2000, true, false);
        EXPECT_EQ (bubble.getBounds(), reference.getBounds());
        page->removeChildComponent (&reference);

        // The knob shows the corrected value once the parameter's message has arrived.
        EXPECT_EQ (corrected.getValue(), (double) corrected.getParameter()->getRealValue());

        // Another message from the processor without a correction shows nothing new.
        bubble.setVisible (false);
        processor->sendChangeMessage();
        deliverPendingMessages();
        EXPECT_FALSE (bubble.isVisible());
    }
}

TEST_F (SettingsPage, PageStopsListeningWhenTheWindowCloses)
{
    ChangeCounter processorMessages (*processor);
    editor.reset();
    processor->clipAboveCorrected = true;
    processor->sendChangeMessage();
    deliverPendingMessages();
    EXPECT_EQ (processorMessages.count, 1);
    EXPECT_TRUE (processor->clipAboveCorrected.load()) << "no page left to consume it";
}
