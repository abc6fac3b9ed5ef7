#include "ControlTestFixtures.h"
#include "JuceAssertionTrap.h"
#include "PluginParameterSlider.h"
#include "PluginParameterToggleButton.h"
#include "SliderPanel.h"
#include "VantrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using orvane::test::ParameterHost;

namespace
{
    // A window holding the look-and-feel the way the editor does: the member comes before the
    // components, is installed once the children exist, and is uninstalled after they are gone.
    class Window : public juce::Component
    {
    public:
        enum class Install { afterChildren, beforeChildren };

        Window (PluginParameter& knobParameter, PluginParameter& toggleParameter, Install when)
        {
            if (when == Install::beforeChildren)
                setLookAndFeel (&lookAndFeel);

            panel = std::make_unique<SliderPanel> ("Panel");
            for (const auto* name : { "One", "Two", "Three" })
                panel->addSlider (&knobParameter, name, {});
            toggle = std::make_unique<PluginParameterToggleButton> (&toggleParameter, "Toggle");
            addAndMakeVisible (*panel);
            addAndMakeVisible (*toggle);

            if (when == Install::afterChildren)
                setLookAndFeel (&lookAndFeel);

            setSize (790, 460);
        }

        ~Window() override
        {
            toggle.reset();
            panel.reset();
            setLookAndFeel (nullptr);
        }

        void resized() override
        {
            panel->setBounds (16, 80, 548, 112);
            panel->setUnit (16);
            toggle->setBounds (16, 32, 128, 24);
        }

        Vantrel_LookAndFeel lookAndFeel;
        std::unique_ptr<SliderPanel> panel;
        std::unique_ptr<PluginParameterToggleButton> toggle;
    };

    class LookAndFeelLifetimeTest : public ::testing::Test
    {
    protected:
        ParameterHost host;
        PluginParameter& percent = host.add ("Percent", "%", 101, 0.0f, 100.0f, 50.0f);
        PluginParameter& onOff = host.add ("OnOff", "", 2, 0.0f, 1.0f, 1.0f);
    };

    TEST_F (LookAndFeelLifetimeTest, EveryControlAndTextBoxOfTheWindowUsesIt)
    {
        for (const auto when : { Window::Install::afterChildren, Window::Install::beforeChildren })
        {
            SCOPED_TRACE (when == Window::Install::afterChildren ? "installed after the children" : "installed before");
            Window window (percent, onOff, when);

            const auto checkTextBoxes = [&]
            {
                for (int i = 0; i < window.panel->getNumSliders(); ++i)
                {
                    auto& knob = *dynamic_cast<juce::Slider*> (window.panel->getSlider (i));
                    EXPECT_EQ (&knob.getLookAndFeel(), &window.lookAndFeel);

                    // The box was made by this look-and-feel: a plain Label that fits its editor.
                    auto* box = orvane::test::textBoxOf (knob);
                    ASSERT_NE (box, nullptr);
                    EXPECT_TRUE (typeid (*box) == typeid (juce::Label));
                    EXPECT_TRUE (box->onEditorShow != nullptr);
                    EXPECT_EQ (&box->getLookAndFeel(), &window.lookAndFeel);
                    EXPECT_EQ (box->getJustificationType().getFlags(), juce::Justification::centred);
                }
            };

            EXPECT_EQ (&window.toggle->getLookAndFeel(), &window.lookAndFeel);
            checkTextBoxes();

            window.panel->setUnit (8); // a new layout makes new boxes, from the same look-and-feel
            checkTextBoxes();
        }
    }

    TEST_F (LookAndFeelLifetimeTest, WindowReleasesItAfterItsComponents)
    {
        // Destroyed with knobs that have text boxes and a pending parameter change: the trap
        // fails the test if the look-and-feel is deleted while anything still uses it.
        auto window = std::make_unique<Window> (percent, onOff, Window::Install::afterChildren);
        percent.setValue (0.75f);
        window.reset();
        EXPECT_TRUE (orvane::test::deliverPendingMessages());
    }

    TEST_F (LookAndFeelLifetimeTest, DeletingItWhileAComponentUsesItIsCaught)
    {
        orvane::test::ExpectedJuceAssertions expected;
        juce::Component component;
        auto lookAndFeel = std::make_unique<Vantrel_LookAndFeel>();
        component.setLookAndFeel (lookAndFeel.get());

        lookAndFeel.reset();

        ASSERT_EQ (expected.messages().size(), 1);
        EXPECT_TRUE (expected.messages()[0].contains ("juce_LookAndFeel.cpp"));
    }

    TEST_F (LookAndFeelLifetimeTest, ATextBoxStillAliveKeepsItInUse)
    {
        // A knob taken out of the window keeps the text box it made; that box counts as a use,
        // and once the look-and-feel is gone the box's editor hook does nothing.
        orvane::test::ExpectedJuceAssertions expected;
        auto lookAndFeel = std::make_unique<Vantrel_LookAndFeel>();
        juce::Component window;
        PluginParameterSlider knob (&percent, "Knob");
        window.addAndMakeVisible (knob);
        window.setLookAndFeel (lookAndFeel.get());
        window.removeChildComponent (&knob);
        window.setLookAndFeel (nullptr);

        lookAndFeel.reset();

        ASSERT_EQ (expected.messages().size(), 1);
        EXPECT_TRUE (expected.messages()[0].contains ("juce_LookAndFeel.cpp"));

        auto* box = orvane::test::textBoxOf (knob);
        ASSERT_NE (box, nullptr);
        box->onEditorShow();
    }
}
