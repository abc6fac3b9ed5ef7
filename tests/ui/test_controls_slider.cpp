/*
 * Tests PluginParameterSlider bound to PluginParameter objects held by a ParameterHost. They check
 * its setup from the parameter, the text it shows and reads back, and how drags, wheel turns,
 * double-clicks, Alt-clicks and typed text reach the host. Each interaction test records the
 * host's view through a HostRecorder as "begin", "step N" and "end" and compares the whole
 * sequence, so both the final step and the gesture bracketing are checked. Mouse events are built
 * by hand and passed straight to the knob's handlers, and pending messages are delivered
 * explicitly whenever the knob must catch up with its parameter.
 */
#include "ControlTestFixtures.h"
#include "MessageLoop.h"
#include "JuceAssertionTrap.h"
#include "PluginParameterSlider.h"
#include "VantrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <limits>

using orvane::test::HostRecorder;
using orvane::test::mouseEvent;
using orvane::test::ParameterHost;
using orvane::test::pressed;

namespace
{
    using Events = std::vector<std::string>;

    class SliderTest : public ::testing::Test
    {
    protected:
        // Every test starts with a 96 by 96 knob at (40, 60) in a 400 by 300 parent.
        SliderTest()
        {
            // Inside a parent at an offset, so positions pass through an ancestor to the desktop.
            parent.setBounds (0, 0, 400, 300);
            parent.addAndMakeVisible (knob);
            knob.setBounds (40, 60, 96, 96);
            parent.setLookAndFeel (&lookAndFeel); // as the editor installs it, text box included
        }

        ~SliderTest() override { parent.setLookAndFeel (nullptr); }

        // An ASSERT inside a helper returns only from the helper, but it still fails the running
        // test when deliverPendingMessages reports false.
        static void deliver() { ASSERT_TRUE (orvane::test::deliverPendingMessages()); }

        void setStep (PluginParameter& p, int step)
        {
            // Sets the parameter through the real value of the step, then delivers messages so the
            // knob has caught up before the test acts on it.
            p.setValueReal (p.realForStep (step));
            deliver();
        }

        // Press at the knob's centre, drag events at the given offsets from it, release.
        void drag (std::initializer_list<juce::Point<int>> offsets, int modifiers = 0)
        {
            // Every drag event carries the press point as its mouse-down position, so each offset
            // is measured from the centre, not from the previous event.
            const auto down = centre();
            knob.mouseDown (mouseEvent (knob, down, pressed (modifiers)));

            for (const auto& o : offsets)
                knob.mouseDrag (mouseEvent (knob, down + o.toFloat(), pressed (modifiers), down));

            knob.mouseUp (mouseEvent (knob, down, juce::ModifierKeys (modifiers), down));
        }

        void wheel (float deltaX, float deltaY, int modifiers = 0)
        {
            // Value-initialised, so only the two deltas are set and every flag stays false.
            juce::MouseWheelDetails details {};
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            knob.mouseWheelMove (mouseEvent (knob, centre(), juce::ModifierKeys (modifiers)), details);
        }

        juce::Point<float> centre() const { return knob.getLocalBounds().getCentre().toFloat(); }

        ParameterHost host;
        PluginParameter& percent = host.add ("Percent", "%", 101, 0.0f, 100.0f, 50.0f);
        // 2001 steps over 40 dB give 0.02 dB per step; the default of 0 dB is step 1500.
        PluginParameter& gain = host.add ("Gain", "dB", 2001, -30.0f, 10.0f, 0.0f);
        // Five steps, one per unit from 0 to 4, with the default at step 2.
        PluginParameter& five = host.add ("Five", "", 5, 0.0f, 4.0f, 2.0f);
        // 401 steps over 40 give 0.1 per step; −12.5 is step 175.
        PluginParameter& level = host.add ("Level", "L", 401, -30.0f, 10.0f, -12.5f);
        Vantrel_LookAndFeel lookAndFeel;
        juce::Component parent;
        // Declared last, so it is destroyed before the parent, the look-and-feel and the
        // parameters it uses.
        PluginParameterSlider knob { &percent, "Knob" };
    };

    TEST_F (SliderTest, IsBuiltAsTheParametersQuantisedKnob)
    {
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_FALSE (knob.isTextBoxEditable());
        EXPECT_EQ (knob.getTextBoxWidth(), 100);
        EXPECT_EQ (knob.getTextBoxHeight(), 20);
        EXPECT_FALSE (knob.getSliderSnapsToMousePosition());
        EXPECT_FALSE (knob.getVelocityBasedMode());
        EXPECT_FLOAT_EQ (knob.getRotaryParameters().startAngleRadians, 4.2411504f);
        EXPECT_FLOAT_EQ (knob.getRotaryParameters().endAngleRadians, 8.325221f);
        EXPECT_TRUE (knob.getRotaryParameters().stopAtEnd);
        EXPECT_TRUE (knob.isOpaque());
        EXPECT_NE (knob.getCachedComponentImage(), nullptr);

        // The constructor's name wins over the parameter's; the identifier is the parameter's.
        EXPECT_EQ (knob.getName(), "Knob");
        // The component ID comes from the parameter's identifier.
        EXPECT_EQ (knob.getComponentID(), "Percent");
        EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (knob.getMaximum(), 100.0);
        EXPECT_DOUBLE_EQ (knob.getInterval(), 1.0);
        EXPECT_DOUBLE_EQ (knob.getValue(), 50.0);
        EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
        // A double-click returns the knob to the parameter's default of 50.
        EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), 50.0);
        EXPECT_TRUE (knob.isEnabled());

        PluginParameterSlider unnamed (&gain, {});
        EXPECT_EQ (unnamed.getName(), "Gain");
        // The interval of gain is 40 / 2000 = 0.02.
        EXPECT_DOUBLE_EQ (unnamed.getInterval(), 0.02);
    }

    TEST_F (SliderTest, ShowsGridValuesWithTheUnitLabel)
    {
        PluginParameterSlider levelKnob (&level, {});
        // The label follows the number directly with no space; percent shows whole numbers without
        // decimals, and level shows one decimal.
        EXPECT_EQ (levelKnob.getTextFromValue (-12.5), "-12.5L");
        ASSERT_NE (orvane::test::textBoxOf (levelKnob), nullptr);
        EXPECT_EQ (orvane::test::textBoxOf (levelKnob)->getText(), "-12.5L");
        EXPECT_EQ (knob.getTextFromValue (37.0), "37%");

        // The proportion along the knob is the parameter's normalised value of the nearest step.
        EXPECT_FLOAT_EQ ((float) knob.valueToProportionOfLength (37.4), 0.37f);
        EXPECT_DOUBLE_EQ (knob.proportionOfLengthToValue (0.374), 37.0);
    }

    TEST_F (SliderTest, LogarithmicParameterPlacesThePointerByItsMapping)
    {
        // 1001 steps from 20 to 20000 Hz, placed by the logarithmic mapping once logMapping is
        // set.
        auto& frequency = host.add ("Frequency", "Hz", 1001, 20.0f, 20000.0f, 1000.0f);
        frequency.logMapping = true;
        PluginParameterSlider frequencyKnob (&frequency, {});

        // The middle step of 20 to 20000 Hz sits at log (500.5) / log (1000) of the sweep.
        const auto middle = frequency.realForStep (500);
        EXPECT_NEAR (frequencyKnob.valueToProportionOfLength (middle), 0.8998, 0.001);

        // A press runs the framework's drag once without movement: through the mapping and back
        // it must land on the same step, or a click alone would move the parameter.
        parent.addAndMakeVisible (frequencyKnob);
        frequencyKnob.setBounds (200, 60, 96, 96);
        // The centre of the 96 by 96 knob, in the knob's own coordinates.
        const juce::Point<float> at (48.0f, 48.0f);

        // Steps near both ends and in the middle of the range, where rounding through the
        // logarithm is most likely to slip.
        for (const auto step : { 1, 250, 500, 999 })
        {
            SCOPED_TRACE (step);
            setStep (frequency, step);
            HostRecorder heard (frequency);
            frequencyKnob.mouseDown (mouseEvent (frequencyKnob, at, pressed()));
            frequencyKnob.mouseUp (mouseEvent (frequencyKnob, at, {}));
            EXPECT_EQ (frequency.getStep(), step);
            // A press without movement opens and closes a gesture but sends no value.
            EXPECT_EQ (heard.take(), Events ({ "begin", "end" }));
        }
    }

    TEST_F (SliderTest, DragsMoveWholeStepsInsideOneGesture)
    {
        struct Case
        {
            const char* what;
            std::initializer_list<juce::Point<int>> offsets;
            int modifiers;
            int endStep;
            Events heard;
        };

        // On the 101-step percent parameter, a plain drag moves one step per 4 px (100 px gives 25
        // steps) and Shift one step per 20 px (100 px gives 5). Right and up add; left and down
        // subtract. The distance is rounded to whole steps and measured from where the step last
        // changed: 3 px is 0.75 of a step, giving step 51 and moving the origin to 3; 4 px is then
        // 0.25 of a step and changes nothing; 6 px is 0.75 of a step again, giving step 52.
        const Case cases[] = {
            { "100 px right: a quarter of the range", { { 100, 0 } }, 0, 75, { "begin", "step 75", "end" } },
            { "100 px right with Shift", { { 100, 0 } }, juce::ModifierKeys::shiftModifier, 55, { "begin", "step 55", "end" } },
            { "right 10 and up 10 count 20 px", { { 10, -10 } }, 0, 55, { "begin", "step 55", "end" } },
            { "left 10 and up 10 count nothing", { { -10, -10 } }, 0, 50, { "begin", "end" } },
            { "1 px: a quarter of a step", { { 1, 0 } }, 0, 50, { "begin", "end" } },
            { "the origin moves with each step", { { 3, 0 }, { 4, 0 }, { 6, 0 } }, 0, 52, { "begin", "step 51", "step 52", "end" } },
            { "far right clamps at the top", { { 1000, 0 } }, 0, 100, { "begin", "step 100", "end" } },
            { "far down clamps at the bottom", { { 0, 1000 } }, 0, 0, { "begin", "step 0", "end" } },
        };

        for (const auto& k : cases)
        {
            SCOPED_TRACE (k.what);
            setStep (percent, 50);
            HostRecorder heard (percent);

            drag (k.offsets, k.modifiers);

            EXPECT_EQ (percent.getStep(), k.endStep);
            EXPECT_EQ (heard.take(), k.heard);

            // The knob follows the parameter when its change message arrives.
            deliver();
            EXPECT_DOUBLE_EQ (knob.getValue(), (double) percent.realForStep (k.endStep));
        }
    }

    TEST_F (SliderTest, DragOriginIsTheLastStepChange)
    {
        const auto down = centre();
        knob.mouseDown (mouseEvent (knob, down, pressed()));
        // The origin is kept in global coordinates through the parent's offset: the centre (48,
        // 48) plus the knob's position (40, 60) gives (88, 108).
        const auto origin = knob.getLastDragPosition();
        EXPECT_EQ (origin, knob.localPointToGlobal (down.toInt()));

        knob.mouseDrag (mouseEvent (knob, down + juce::Point<float> (1.0f, 0.0f), pressed(), down));
        // 1 px is a quarter of a step, so no step changes and the origin stays put.
        EXPECT_EQ (knob.getLastDragPosition(), origin);

        knob.mouseDrag (mouseEvent (knob, down + juce::Point<float> (3.0f, 0.0f), pressed(), down));
        // 3 px rounds to one step, so the origin moves to where that step happened.
        EXPECT_EQ (knob.getLastDragPosition(), origin + juce::Point<int> (3, 0));
        knob.mouseUp (mouseEvent (knob, down, {}, down));
    }

    TEST_F (SliderTest, WheelMovesAtLeastOneStepWithoutAGesture)
    {
        struct Case
        {
            const char* what;
            PluginParameter* parameter;
            int startStep;
            float deltaX, deltaY;
            int modifiers;
            int endStep;
        };

        // A plain turn moves 0.15 of the range per wheel unit and Shift moves 0.001, rounded to
        // steps but never less than one. For example, 0.01 on gain is 0.0015 × 2000 = 3 steps, 0.5
        // on percent is 0.075 × 100 = 7.5, which rounds to 8, and 0.01 on five is far below one
        // step yet moves one. The vertical delta counts unless it is 0, and the ends of the range
        // clamp.
        const Case cases[] = {
            { "0.01 on 2001 steps: 0.0015 of the range", &gain, 1000, 0.0f, 0.01f, 0, 1003 },
            { "0.01 on 5 steps still moves one", &five, 2, 0.0f, 0.01f, 0, 3 },
            { "-0.01 on 5 steps", &five, 2, 0.0f, -0.01f, 0, 1 },
            { "up at the last step", &five, 4, 0.0f, 0.5f, 0, 4 },
            { "down at step 0", &five, 0, 0.0f, -0.5f, 0, 0 },
            { "horizontal delta when the vertical one is 0", &percent, 50, 0.5f, 0.0f, 0, 58 },
            { "a subnormal delta is no turn", &percent, 50, 0.0f, 1e-40f, 0, 50 },
            { "no delta at all", &percent, 50, 0.0f, 0.0f, 0, 50 },
            { "Shift: 0.001 of the range per unit", &gain, 1000, 0.0f, 1.0f, juce::ModifierKeys::shiftModifier, 1002 },
        };

        for (const auto& k : cases)
        {
            SCOPED_TRACE (k.what);
            // Rebinds the same knob for each case, so one knob serves every parameter.
            knob.setParameter (k.parameter);
            setStep (*k.parameter, k.startStep);
            HostRecorder heard (*k.parameter);

            wheel (k.deltaX, k.deltaY, k.modifiers);

            EXPECT_EQ (k.parameter->getStep(), k.endStep);
            // A turn sends its value without "begin" or "end", and sends nothing at all when the
            // step does not change.
            EXPECT_EQ (heard.take(), k.endStep == k.startStep ? Events() : Events ({ "step " + std::to_string (k.endStep) }));
        }
    }

    TEST_F (SliderTest, DoubleClickAndAltClickReturnToTheDefaultInsideAGesture)
    {
        setStep (percent, 80);
        HostRecorder heard (percent);
        const auto at = centre();

        // The framework's sequence for a double-click: two presses and releases, then the
        // double-click; each press opens (and its release closes) an empty drag gesture.
        knob.mouseDown (mouseEvent (knob, at, pressed(), 1));
        knob.mouseUp (mouseEvent (knob, at, {}, 1));
        knob.mouseDown (mouseEvent (knob, at, pressed(), 2));
        knob.mouseUp (mouseEvent (knob, at, {}, 2));
        knob.mouseDoubleClick (mouseEvent (knob, at, {}, 2));

        EXPECT_EQ (percent.getStep(), 50);
        // Only the double-click writes step 50, inside a gesture of its own.
        EXPECT_EQ (heard.take(), Events ({ "begin", "end", "begin", "end", "begin", "step 50", "end" }));

        setStep (percent, 80);
        // An Alt-click resets to the default inside the press's own gesture, with no double-click
        // needed.
        knob.mouseDown (mouseEvent (knob, at, pressed (juce::ModifierKeys::altModifier)));
        knob.mouseUp (mouseEvent (knob, at, juce::ModifierKeys (juce::ModifierKeys::altModifier)));

        EXPECT_EQ (percent.getStep(), 50);
        EXPECT_EQ (heard.take(), Events ({ "begin", "step 50", "end" }));
    }

    TEST_F (SliderTest, TypedValuesAreRealUnitsInsideAGesture)
    {
        struct Case
        {
            const char* what;
            PluginParameter* parameter;
            const char* typed;
            int endStep;
            const char* shown;
        };

        // -6.5 read as a normalised value would land near +0.6 dB (step 1529).
        const Case cases[] = {
            { "a real value in the parameter's unit", &gain, "-6.5", 1175, "-6.50dB" },
            { "between two grid values: the nearer one", &percent, "37.6", 38, "38%" },
            { "with the unit typed after it", &percent, "12%", 12, "12%" },
            { "above the range clamps", &percent, "150", 100, "100%" },
            { "no number reads as 0", &percent, "abc", 0, "0%" },
        };

        for (const auto& k : cases)
        {
            SCOPED_TRACE (k.what);
            knob.setParameter (k.parameter);
            // Starting from the default step gives every case a known value before typing.
            setStep (*k.parameter, k.parameter->defaultStep);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 96, 20); // editable, as in a panel
            auto* box = orvane::test::textBoxOf (knob);
            ASSERT_NE (box, nullptr);
            HostRecorder heard (*k.parameter);

            // The label takes the text synchronously, so the step has changed by the time the next
            // line runs.
            orvane::test::commitText (*box, k.typed);

            EXPECT_EQ (k.parameter->getStep(), k.endStep);
            // -6.5 on gain gives (−6.5 + 30) / 0.02 = 1175; gain shows two decimals, hence
            // "-6.50dB".
            EXPECT_EQ (heard.take(), Events ({ "begin", "step " + std::to_string (k.endStep), "end" }));
            deliver();
            EXPECT_EQ (box->getText(), k.shown);
            // The knob's value is cast to float because realForStep returns a float, so both sides
            // match at float precision.
            EXPECT_DOUBLE_EQ ((float) knob.getValue(), k.parameter->realForStep (k.endStep));
        }
    }

    TEST_F (SliderTest, TypingIntoTheTextBoxEditorOnDesktop)
    {
        if (! orvane::test::haveDisplay())
            GTEST_SKIP() << "needs a display";

        // The editor keeps what is typed only while it has the keyboard focus: a real window.
        parent.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        parent.setVisible (true);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 96, 20);
        auto* box = orvane::test::textBoxOf (knob);
        ASSERT_NE (box, nullptr);

        box->showEditor();
        // Keyboard focus arrives through the message loop, so this waits up to 200 turns of 10 ms.
        for (int i = 0; i < 200 && ! box->hasKeyboardFocus (true); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        ASSERT_TRUE (box->hasKeyboardFocus (true));

        HostRecorder heard (percent);
        orvane::test::typeInto (*box, "37.6");

        EXPECT_EQ (percent.getStep(), 38);
        EXPECT_EQ (heard.take(), Events ({ "begin", "step 38", "end" }));
        // Takes the parent off the desktop before the fixture destroys it.
        parent.removeFromDesktop();
    }

    TEST_F (SliderTest, TextReadingAsNaNLeavesTheValue)
    {
        // The knob keeps its current value of 50 when the text reads as NaN.
        EXPECT_DOUBLE_EQ (knob.getValueFromText ("nan"), 50.0);
        // getValueFromText does not clamp here: -6.5 comes back as read, although percent runs
        // from 0 to 100.
        EXPECT_DOUBLE_EQ (knob.getValueFromText ("-6.5"), -6.5);
    }

    TEST_F (SliderTest, FollowsTheHostWithoutEcho)
    {
        HostRecorder heard (percent);
        // A normalised 0.25 is step 25, so the knob should show 25.0 once the message has been
        // delivered.
        percent.setValue (0.25f); // the host's setter
        deliver();

        EXPECT_DOUBLE_EQ (knob.getValue(), 25.0);
        EXPECT_EQ (orvane::test::textBoxOf (knob)->getText(), "25%");
        // When the knob follows the host's value, it sends nothing back to the host.
        EXPECT_TRUE (heard.take().empty());
    }

    TEST_F (SliderTest, RebindingFollowsTheNewParameterOnly)
    {
        // Rebinding takes the name, range and value from the new parameter.
        knob.setParameter (&five);
        EXPECT_EQ (knob.getName(), "Five");
        EXPECT_DOUBLE_EQ (knob.getMaximum(), 4.0);
        EXPECT_DOUBLE_EQ (knob.getValue(), 2.0);

        // A change on the old parameter no longer reaches the knob.
        percent.setValue (1.0f);
        deliver();
        EXPECT_DOUBLE_EQ (knob.getValue(), 2.0);

        // Binding to null disables the knob, so the wheel and drag that follow neither move five
        // nor open a gesture.
        knob.setParameter (nullptr);
        EXPECT_FALSE (knob.isEnabled());
        HostRecorder heard (five);
        wheel (0.0f, 1.0f);
        drag ({ { 100, 0 } });
        EXPECT_EQ (five.getStep(), 2);
        EXPECT_TRUE (heard.take().empty());
    }

    TEST_F (SliderTest, UnboundSliderKeepsTheFrameworksBehaviour)
    {
        PluginParameterSlider loose (nullptr, "Loose");
        EXPECT_TRUE (loose.isEnabled());
        EXPECT_EQ (loose.getName(), "Loose");
        EXPECT_DOUBLE_EQ (loose.getMaximum(), 10.0);
        EXPECT_EQ (loose.getTextFromValue (2.5), juce::Slider().getTextFromValue (2.5));

        loose.setBounds (0, 0, 96, 96);
        juce::MouseWheelDetails details {};
        details.deltaY = 1.0f;
        // Without a parameter, the knob keeps a plain Slider's range of 0 to 10 and its text;
        // after this wheel turn its value is still 0.
        loose.mouseWheelMove (mouseEvent (loose, { 48.0f, 48.0f }), details);
        EXPECT_DOUBLE_EQ (loose.getValue(), 0.0);
    }

    TEST_F (SliderTest, ReleaseClosesTheGestureEvenWhenDisabledMeanwhile)
    {
        HostRecorder heard (percent);
        const auto down = centre();
        knob.mouseDown (mouseEvent (knob, down, pressed()));
        knob.mouseDrag (mouseEvent (knob, down + juce::Point<float> (40.0f, 0.0f), pressed(), down));
        // 40 px is 10 steps, so step 60 has been sent before the parent is disabled.
        parent.setEnabled (false);
        knob.mouseUp (mouseEvent (knob, down, {}, down));
        parent.setEnabled (true);

        EXPECT_EQ (heard.take(), Events ({ "begin", "step 60", "end" }));
    }

    TEST_F (SliderTest, UnmatchedGestureFailsThroughTheAssertionTrap)
    {
        // The check the whole suite relies on: the framework's gesture bookkeeping is compiled
        // in and its complaint reaches the trap.
        orvane::test::ExpectedJuceAssertions expected;
        // The second begin, with no end between, is the misuse the framework checks; the end then
        // closes the gesture, so exactly one assertion is logged.
        percent.beginChangeGesture();
        percent.beginChangeGesture();
        percent.endChangeGesture();

        ASSERT_EQ (expected.messages().size(), 1);
        EXPECT_TRUE (expected.messages()[0].contains ("juce_AudioProcessor.cpp"));
    }
}
