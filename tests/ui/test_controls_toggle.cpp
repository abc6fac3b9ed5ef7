/*
 * Tests PluginParameterToggleButton against a test host with three parameters. Each test binds a
 * button, changes the parameter or clicks the button, and then checks the shown state and what the
 * host recorder and change counter saw. Host-side changes reach the button only through posted
 * change messages. So every check that follows a setValue, a click or a key press first calls
 * deliver(). Clicks write one host change for the step they choose. A click that would not move
 * the parameter writes nothing.
 */
#include "ControlTestFixtures.h"
#include "MessageLoop.h"
#include "PluginParameterToggleButton.h"

#include <gtest/gtest.h>

using orvane::test::ChangeCounter;
using orvane::test::HostRecorder;
using orvane::test::ParameterHost;

namespace
{
    using Events = std::vector<std::string>;

    // Counts bindings so a rebinding that should do nothing can be told from one that refreshes.
    class CountingToggle : public PluginParameterToggleButton
    {
    public:
        using PluginParameterToggleButton::PluginParameterToggleButton;

        // Forwards to the base, so the counting subclass still shows the parameter's state; the
        // count is all it adds.
        void parameterAttached() override
        {
            ++attachments;
            PluginParameterToggleButton::parameterAttached();
        }

        int attachments = 0;
    };

    class ToggleButtonTest : public ::testing::Test
    {
    protected:
        ParameterHost host;
        // The arguments read as id, empty text, step count, minimum, maximum and default. So a
        // defaults to its top step and a button bound to it starts on, while b starts off. c has
        // three steps over 0 to 2, so setValueReal with a step number selects that step.
        PluginParameter& a = host.add ("A", "", 2, 0.0f, 1.0f, 1.0f);
        PluginParameter& b = host.add ("B", "", 2, 0.0f, 1.0f, 0.0f);
        PluginParameter& c = host.add ("C", "", 3, 0.0f, 2.0f, 0.0f);

        // ASSERT_TRUE in a helper returns only from the helper, but it still marks the running
        // test as failed when pending messages cannot be delivered.
        static void deliver() { ASSERT_TRUE (orvane::test::deliverPendingMessages()); }

        // A click as the user makes it: press and release over the visible button.
        static void userClick (juce::ToggleButton& button)
        {
            // A hidden button is never hit, so it is made visible before the press and release.
            button.setVisible (true);
            orvane::test::click (button);
        }
    };

    TEST_F (ToggleButtonTest, TakesNameIdentifierTextAndStateFromItsParameter)
    {
        // The parameter ID "A" gives both the component name and ID, and the second argument gives
        // the text.
        PluginParameterToggleButton named (&a, "Limiter");
        EXPECT_EQ (named.getName(), "A");
        EXPECT_EQ (named.getComponentID(), "A");
        EXPECT_EQ (named.getButtonText(), "Limiter");
        EXPECT_EQ (named.buttonText, "Limiter");
        EXPECT_TRUE (named.getToggleState());
        EXPECT_TRUE (named.isEnabled());

        // With empty text, the button shows the parameter ID while buttonText itself stays empty.
        PluginParameterToggleButton plain (&b, {});
        EXPECT_EQ (plain.getButtonText(), "B");
        EXPECT_TRUE (plain.buttonText.isEmpty());
        EXPECT_FALSE (plain.getToggleState());
    }

    TEST_F (ToggleButtonTest, RebindingMovesTheRegistration)
    {
        // Built unbound, so the first binding goes through setParameter like every later one.
        CountingToggle button (nullptr, "Text"); // counts from the first binding on
        button.setParameter (&a);
        ASSERT_EQ (button.attachments, 1);

        button.setParameter (&a); // the same parameter: nothing at all
        EXPECT_EQ (button.attachments, 1);

        button.setParameter (&b);
        EXPECT_EQ (button.attachments, 2);
        EXPECT_EQ (button.getButtonText(), "B");
        EXPECT_EQ (button.getComponentID(), "B");
        EXPECT_FALSE (button.getToggleState());

        // If the button still listened to a, it would show on after a returns to 1; it stays off
        // because b is still 0.
        a.setValue (0.0f); // the old parameter no longer reaches the button
        deliver();
        a.setValue (1.0f);
        deliver();
        EXPECT_FALSE (button.getToggleState());

        // Only now does a change reach the button, through b.
        b.setValue (1.0f);
        deliver();
        EXPECT_TRUE (button.getToggleState());
    }

    TEST_F (ToggleButtonTest, UnboundButtonIsDisabledAndWritesNothing)
    {
        // Unbinding a bound button disables it, unlike a button built without a parameter.
        PluginParameterToggleButton button (&a, {});
        button.setParameter (nullptr);
        EXPECT_FALSE (button.isEnabled());

        // Built without a parameter: enabled, its own text, and its clicks write nothing.
        PluginParameterToggleButton loose (nullptr, "Loose");
        EXPECT_TRUE (loose.isEnabled());
        EXPECT_EQ (loose.getButtonText(), "Loose");

        // The recorders on a show that the loose button's click reaches no parameter: a stays at
        // step 1, the host hears nothing and no change message is sent.
        HostRecorder heardA (a);
        ChangeCounter messagesA (a);
        userClick (loose);
        deliver();
        EXPECT_TRUE (loose.getToggleState()); // the framework's own toggling
        EXPECT_EQ (a.getStep(), 1);
        EXPECT_TRUE (heardA.take().empty());
        EXPECT_EQ (messagesA.count, 0);
    }

    TEST_F (ToggleButtonTest, FollowsTheHostWithoutEcho)
    {
        PluginParameterToggleButton button (&a, {});
        ASSERT_TRUE (button.getToggleState());
        HostRecorder heard (a);

        a.setValue (0.0f); // the host's own setter, which the host does not hear back
        EXPECT_TRUE (button.getToggleState()); // shown only when the change message arrives
        deliver();

        // Shown off only after delivery, and the host heard nothing, because setValue is not an
        // echo from the button.
        EXPECT_FALSE (button.getToggleState());
        EXPECT_TRUE (heard.take().empty());
    }

    TEST_F (ToggleButtonTest, ClicksAreSingleHostChangesWithoutGestures)
    {
        struct Case
        {
            const char* what;
            int onStep, offStep, startStep;
            bool staleDisplay; // the button shows the opposite of the parameter when clicked
            int clicks;
            int endStep;
            Events heard;
            int changeMessages;
            bool shownOn;
        };

        // Two cases need tracing. In the third, c is at step 1, the display is made stale to off,
        // and the click toggles it on, which chooses step 1: nothing is written. In the last,
        // onStep and offStep are both 2: the first click writes step 2, the second chooses step 2
        // again, so one host change in all, and the button still shows on.
        const Case cases[] = {
            { "off to on", 1, 0, 0, false, 1, 1, { "step 1" }, 1, true },
            { "on to off", 1, 0, 1, false, 1, 0, { "step 0" }, 1, false },
            { "parameter already at the chosen step", 1, 0, 1, true, 1, 1, {}, 0, true },
            { "selector of one step", 2, 2, 0, false, 1, 2, { "step 2" }, 1, true },
            { "selector clicked again", 2, 2, 0, false, 2, 2, { "step 2" }, 1, true },
        };

        for (const auto& k : cases)
        {
            SCOPED_TRACE (k.what);
            // Set and delivered before the recorders exist, so moving c to the start step is not
            // counted in the case.
            c.setValueReal ((float) k.startStep);
            deliver();
            PluginParameterToggleButton button (&c, {});
            button.onStep = (std::uint16_t) k.onStep;
            button.offStep = (std::uint16_t) k.offStep;
            // The constructor showed the state for the default steps, so the display is refreshed
            // after onStep and offStep change.
            button.parameterAttached(); // show the state for the chosen steps

            // Flipped without notification, so the flip itself writes nothing to the parameter.
            if (k.staleDisplay)
                button.setToggleState (! button.getToggleState(), juce::dontSendNotification);

            HostRecorder heard (c);
            ChangeCounter messages (c);

            for (int i = 0; i < k.clicks; ++i)
            {
                userClick (button);
                deliver();
            }

            EXPECT_EQ (c.getStep(), k.endStep);
            EXPECT_EQ (heard.take(), k.heard);
            EXPECT_EQ (messages.count, k.changeMessages);
            EXPECT_EQ (button.getToggleState(), k.shownOn);
        }
    }

    TEST_F (ToggleButtonTest, KeyboardClickTakesTheSamePath)
    {
        PluginParameterToggleButton button (&b, {});
        HostRecorder heard (b);

        static_cast<juce::Component&> (button).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // posts the click
        deliver();

        // The same result as a mouse click: b moves from step 0 to 1 with one host change.
        EXPECT_EQ (b.getStep(), 1);
        EXPECT_EQ (heard.take(), Events ({ "step 1" }));
        EXPECT_TRUE (button.getToggleState());
    }

    TEST_F (ToggleButtonTest, ShowsOffAtAStepThatIsNeitherOnNorOff)
    {
        c.setValueReal (1.0f);
        PluginParameterToggleButton button (&c, {});
        button.onStep = 2;
        button.parameterAttached();
        // Step 1 is not the on step 2, so the button shows off.
        EXPECT_FALSE (button.getToggleState());
    }

    TEST_F (ToggleButtonTest, DeletedWithAChangeMessagePending)
    {
        // juce::String() is spelled out because a braced {} cannot be forwarded through
        // make_unique.
        auto button = std::make_unique<PluginParameterToggleButton> (&a, juce::String());
        // Posts a change message for the button, which is deleted before delivery.
        a.setValue (0.0f);
        button.reset();
        deliver(); // the message finds no listener; nothing is touched
        // The step set before deletion stands, so the late message changed nothing.
        EXPECT_EQ (a.getStep(), 0);
    }
}
