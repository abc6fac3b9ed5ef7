/*
 * Tests SliderPanel by setting its bounds and unit, checking where it places its knobs, and
 * rendering it to check pixels. The tests cover knob layout for a given width, height and unit;
 * ownership, visibility and tooltips of added knobs; calls that must not trigger a new layout;
 * lookup by name; and drawing of the title rules and knob names. Each test builds its panel
 * through the fixture, which parents it to a window that carries the look-and-feel, and reads
 * knobs back as PluginParameterSlider.
 */
#include "ControlTestFixtures.h"
#include "PluginParameterSlider.h"
#include "SliderPanel.h"
#include "VantrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <vector>

using orvane::test::ParameterHost;

namespace
{
    // The pixel tests treat a pixel as empty only when its ARGB equals this value exactly, so any
    // antialiased edge counts as drawn.
    constexpr juce::uint32 background = 0xff323e44;

    class SliderPanelTest : public ::testing::Test
    {
    protected:
        // Detaches the look-and-feel before the members are torn down, so no component still
        // refers to it while it is destroyed.
        ~SliderPanelTest() override { window.setLookAndFeel (nullptr); }

        // A panel inside a window that has the look-and-feel installed, as on the settings page.
        SliderPanel& makePanel (const juce::String& title, int knobs)
        {
            // Replacing the pointer destroys the previous panel, which leaves the window, so each
            // loop iteration starts from a fresh panel with no knobs.
            panel = std::make_unique<SliderPanel> (title);
            window.addAndMakeVisible (*panel);
            // Installed after the panel is added, so the panel already has the window as its
            // parent when the look-and-feel arrives.
            window.setLookAndFeel (&lookAndFeel);

            // Every knob is bound to the same percent parameter; only the names differ, as
            // "Knob0", "Knob1" and so on.
            for (int i = 0; i < knobs; ++i)
                panel->addSlider (&percent, "Knob" + juce::String (i), {});

            return *panel;
        }

        static PluginParameterSlider& knobOf (SliderPanel& p, int i)
        {
            // Requires that slider i exists and is a PluginParameterSlider.
            return *dynamic_cast<PluginParameterSlider*> (p.getSlider (i));
        }

        juce::Image render() const
        {
            // Scale 1 makes one image pixel one component pixel, so the tests can address pixels
            // by panel coordinates.
            return panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        }

        ParameterHost host;
        // 101 steps from 0 to 100 give one step per percent, with the default at step 50.
        PluginParameter& percent = host.add ("Percent", "%", 101, 0.0f, 100.0f, 50.0f);
        Vantrel_LookAndFeel lookAndFeel;
        juce::Component window;
        std::unique_ptr<SliderPanel> panel;
    };

    TEST_F (SliderPanelTest, LaysKnobsOutAcrossTheWholeWidth)
    {
        // The two panels of the settings page (48u and roundToInt (34.28u) wide, 7u high) at
        // several units, and the corner cases of one knob and of a panel lower than 3u.
        struct Case
        {
            int width, height, knobs, unit;
            int knobWidth, knobHeight, textBoxHeight;
            std::vector<int> xs;
        };

        // Each row gives width, height, knob count and unit, then the expected knob width, knob
        // height, text-box height and knob x positions. The sizes fit knob width = W / (knobs + 1)
        // and knob height = H − 3u (floored at 0), with lefts spaced (W − knob width) / (knobs −
        // 1) apart, all truncated. For example, 548 wide with 5 knobs gives 91 and (548 − 91) / 4
        // = 114.25 → 114, so the last knob ends at 456 + 91 = 547. A height of 30 at u = 16 gives
        // 30 − 48, which floors to 0.
        const Case cases[] = {
            { 300, 112, 1, 16, 150, 64, 12, { 0 } },
            { 768, 112, 7, 16, 96, 64, 12, { 0, 112, 224, 336, 448, 560, 672 } },
            { 548, 112, 5, 16, 91, 64, 12, { 0, 114, 228, 342, 456 } },
            { 384, 56, 7, 8, 48, 32, 6, { 0, 56, 112, 168, 224, 280, 336 } },
            { 274, 56, 5, 8, 45, 32, 6, { 0, 57, 114, 171, 228 } },
            { 816, 119, 7, 17, 102, 68, 13, { 0, 119, 238, 357, 476, 595, 714 } },
            { 583, 119, 5, 17, 97, 68, 13, { 0, 121, 242, 363, 484 } },
            { 1152, 168, 7, 24, 144, 96, 19, { 0, 168, 336, 504, 672, 840, 1008 } },
            { 823, 168, 5, 24, 137, 96, 19, { 0, 171, 342, 513, 684 } },
            { 100, 30, 3, 16, 25, 0, 12, { 0, 37, 74 } },
        };

        for (const auto& k : cases)
        {
            SCOPED_TRACE (juce::String (k.width) + " x " + juce::String (k.height) + ", u = " + juce::String (k.unit));
            auto& p = makePanel ("Title", k.knobs);
            p.setBounds (0, 0, k.width, k.height);
            p.setUnit (k.unit);

            for (int i = 0; i < k.knobs; ++i)
            {
                auto& knob = knobOf (p, i);
                // The knobs start 3u down, below the title row and the name band.
                EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (k.xs[(size_t) i], 3 * k.unit, k.knobWidth, k.knobHeight));
                EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
                EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
                EXPECT_TRUE (knob.isTextBoxEditable());
                // The text box is as wide as its knob.
                EXPECT_EQ (knob.getTextBoxWidth(), k.knobWidth);
                EXPECT_EQ (knob.getTextBoxHeight(), k.textBoxHeight);
            }
        }
    }

    TEST_F (SliderPanelTest, KnobsAreOwnedVisibleTransparentAndCarryTheirTooltip)
    {
        auto& p = makePanel ("Title", 0);
        p.addSlider (&percent, "WithTip", "Explains the knob.");
        p.addSlider (&percent, "WithoutTip", {});

        auto& tipped = knobOf (p, 0);
        EXPECT_EQ (tipped.getParentComponent(), &p);
        EXPECT_TRUE (tipped.isVisible());
        EXPECT_FALSE (tipped.isOpaque());
        EXPECT_EQ (tipped.getTooltip(), "Explains the knob.");
        EXPECT_TRUE (knobOf (p, 1).getTooltip().isEmpty());
        // A panel that never received setUnit reports a unit of 20.
        EXPECT_EQ (p.getUnit(), 20);
    }

    TEST_F (SliderPanelTest, NoOpCallsDoNotLayOutAgain)
    {
        auto& p = makePanel ("Title", 2);
        p.setBounds (0, 0, 300, 112);
        p.setUnit (16);
        auto& knob = knobOf (p, 0);
        const juce::Rectangle<int> movedByHand (5, 6, 7, 8);
        knob.setBounds (movedByHand);

        p.addComponent (&knob);   // already held
        p.addComponent (nullptr);
        p.setUnit (16);           // the current unit
        EXPECT_EQ (knob.getBounds(), movedByHand);
        // Neither the duplicate add nor the null add added a slider.
        EXPECT_EQ (p.getNumSliders(), 2);

        // A real change of unit does lay the panel out again, which overrides the hand-set bounds.
        p.setUnit (8);
        EXPECT_NE (knob.getBounds(), movedByHand);
    }

    TEST_F (SliderPanelTest, FindsKnobsByExactName)
    {
        auto& p = makePanel ("Title", 0);
        p.addSlider (&percent, "Twin", {});
        p.addSlider (&percent, "Twin", {});
        p.addSlider (&percent, "Other", {});

        // With two knobs of the same name, the first one added is returned; matching is
        // case-sensitive.
        EXPECT_EQ (p.findSlider ("Twin"), p.getSlider (0));
        EXPECT_EQ (p.findSlider ("Other"), p.getSlider (2));
        EXPECT_EQ (p.findSlider ("twin"), nullptr);
        EXPECT_EQ (p.findSlider ("Missing"), nullptr);
    }

    TEST_F (SliderPanelTest, DrawsTitleBetweenRulesAndNamesAboveKnobs)
    {
        for (const auto& title : { juce::String ("Clip Level Detection Settings"), juce::String() })
        {
            SCOPED_TRACE (title.isEmpty() ? "no title" : "with title");
            auto& p = makePanel (title, 7);
            p.setBounds (0, 0, 768, 112);
            p.setUnit (16);
            const auto image = render();
            const auto isBackground = [&] (int x, int y) { return image.getPixelAt (x, y).getARGB() == background; };

            // The rules at y = 8 (thickness 1 over rows 7 and 8), from x = u to the title's gap
            // and from the gap to W - u.
            const auto ruleAt = [&] (int x) { return ! isBackground (x, 7) && ! isBackground (x, 8); };
            // At u = 16 the rules run from x 16 to 752, apart from the gap for the title; x 20 and
            // 740 lie on the rules, while x 12 and 756 lie just outside them.
            EXPECT_EQ (ruleAt (20), title.isNotEmpty());
            EXPECT_EQ (ruleAt (740), title.isNotEmpty());
            EXPECT_TRUE (isBackground (12, 7) && isBackground (12, 8));   // left of x = u
            EXPECT_TRUE (isBackground (756, 7) && isBackground (756, 8)); // right of W - u

            // The title row holds nothing else without a title.
            bool titleRowBlank = true;
            // Rows 0 to 15 are the first unit of height at u = 16.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 768; ++x)
                    titleRowBlank = titleRowBlank && isBackground (x, y);
            EXPECT_EQ (titleRowBlank, title.isEmpty());

            // Each knob's name sits in the band 1.25 units above it (y 28 to 47), over the knob.
            for (int i = 0; i < 7; ++i)
            {
                const auto knob = p.getSlider (i)->getBounds();
                bool named = false;
                for (int y = 28; y < 48; ++y)
                    for (int x = knob.getX(); x < knob.getRight(); ++x)
                        named = named || ! isBackground (x, y);
                EXPECT_TRUE (named) << "knob " << i;

                // The knob draws a circle only: its corners show the panel through it.
                EXPECT_TRUE (isBackground (knob.getX(), knob.getY()));
                // getRight() is one past the last column, hence the − 1.
                EXPECT_TRUE (isBackground (knob.getRight() - 1, knob.getY()));
            }
        }
    }

    TEST_F (SliderPanelTest, PaintsAnyUnitWithoutFailing)
    {
        auto& p = makePanel ("Title", 5);
        p.setBounds (0, 0, 40, 10);

        // The panel, at 40 by 10 with five knobs, is far smaller than the layout needs at any of
        // these units, including 0. The test passes if painting logs no framework assertion and
        // the image keeps the panel's width.
        for (const auto u : { 0, 1, 2, 5 })
        {
            p.setUnit (u);
            const auto image = render(); // the assertion trap fails the test on bad geometry
            EXPECT_EQ (image.getWidth(), 40);
        }
    }
}
