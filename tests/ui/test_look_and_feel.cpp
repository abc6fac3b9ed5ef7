#include "JuceAssertionTrap.h"
#include "VantrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr juce::uint32 background = 0xff323e44;
    constexpr float pi = 3.1415927f;

    int differenceFrom (juce::Colour c, juce::uint32 argb)
    {
        const juce::Colour e (argb);
        return std::abs (c.getRed() - e.getRed()) + std::abs (c.getGreen() - e.getGreen())
             + std::abs (c.getBlue() - e.getBlue());
    }

    //==============================================================================================
    // Knobs

    class KnobDrawingTest : public ::testing::Test
    {
    protected:
        // The knob drawn into an image of the given size over the window background.
        juce::Image drawKnob (int width, int height, float position, juce::Rectangle<int> area = {})
        {
            if (area.isEmpty() && area.getX() == 0 && area.getY() == 0)
                area = { 0, 0, width, height };

            juce::Image image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (background));
            lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                          position, 0.0f, 0.0f, slider);
            return image;
        }

        static juce::Colour pixelAtPolar (const juce::Image& image, float cx, float cy, float radius, float degrees)
        {
            const auto t = degrees * pi / 180.0f;
            return image.getPixelAt ((int) std::floor (cx + radius * std::cos (t)), (int) std::floor (cy + radius * std::sin (t)));
        }

        // Brightest red among the pixel at a polar point and its four neighbours (tick lines are
        // one pixel wide and antialiased).
        static int tickBrightness (const juce::Image& image, float cx, float cy, float radius, float degrees)
        {
            const auto t = degrees * pi / 180.0f;
            const auto x = (int) std::floor (cx + radius * std::cos (t));
            const auto y = (int) std::floor (cy + radius * std::sin (t));
            int brightest = 0;
            for (const auto& d : { juce::Point<int> (0, 0), { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } })
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x + d.x, y + d.y).getRed());
            return brightest;
        }

        static bool isPointer (juce::Colour c) { return differenceFrom (c, Vantrel_LookAndFeel::tickedFillColour) < 30; }

        // The body's grey at alpha 0.8 over the background.
        static bool isBody (juce::Colour c) { return differenceFrom (c, 0xff4e5051) < 12; }

        Vantrel_LookAndFeel lookAndFeel;
        juce::Slider slider;
    };

    TEST_F (KnobDrawingTest, PointerShowsThePositionOnThe270DegreeSweep)
    {
        // 96 x 96: r = 40 around (48, 48). Position 0 points at 135 degrees, 0.5 straight up
        // (270), 1 at 45 degrees, whatever rotary angles the slider has.
        struct Case { float position, degrees; };

        for (const auto& k : { Case { 0.0f, 135.0f }, Case { 0.5f, 270.0f }, Case { 1.0f, 45.0f } })
        {
            SCOPED_TRACE (k.position);
            const auto image = drawKnob (96, 96, k.position);

            EXPECT_TRUE (isPointer (pixelAtPolar (image, 48.0f, 48.0f, 20.0f, k.degrees)));
            EXPECT_TRUE (isPointer (pixelAtPolar (image, 48.0f, 48.0f, 34.0f, k.degrees)));
            EXPECT_TRUE (isBody (pixelAtPolar (image, 48.0f, 48.0f, 20.0f, k.degrees + 180.0f)));
            EXPECT_FALSE (isPointer (pixelAtPolar (image, 48.0f, 48.0f, 38.5f, k.degrees))); // ends at 0.9 r
        }
    }

    TEST_F (KnobDrawingTest, TicksMarkEvery15DegreesOfTheSweep)
    {
        const auto image = drawKnob (96, 96, 0.5f);
        const int bright = 110; // background red is 0x32

        for (const auto major : { 135, 45, 180, 225, 270, 315, 360 })
        {
            SCOPED_TRACE (major);
            EXPECT_GT (tickBrightness (image, 48.0f, 48.0f, 44.0f, (float) major), bright);
            EXPECT_GT (tickBrightness (image, 48.0f, 48.0f, 45.5f, (float) major), bright); // out to r + 6
        }

        for (const auto minor : { 15, 30, 150, 165, 195, 210, 240, 255, 285, 300, 345, 330 })
        {
            SCOPED_TRACE (minor);
            EXPECT_GT (tickBrightness (image, 48.0f, 48.0f, 43.0f, (float) minor), bright);
            EXPECT_LT (pixelAtPolar (image, 48.0f, 48.0f, 45.5f, (float) minor).getRed(), 70); // only to r + 4
        }

        // Nothing in the gap at the bottom, nothing beyond r + 6, and the body inside.
        for (const auto gap : { 60, 75, 90, 105, 120 })
            EXPECT_EQ (pixelAtPolar (image, 48.0f, 48.0f, 44.0f, (float) gap).getARGB(), background) << gap;

        EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), background);
        EXPECT_TRUE (isBody (image.getPixelAt (48 + 30, 48)));
    }

    TEST_F (KnobDrawingTest, PointerWidthsDependOnTheRadius)
    {
        // Across a vertical pointer (position 0.5): the light-blue coverage summed over a row is
        // the thin stroke's width, and the pixels touched by either stroke span the thick one.
        struct Case { int width, height; float centreX, row; float thin; int thickSpan; };

        for (const auto& k : { Case { 96, 96, 48.0f, 30.0f, 3.0f, 8 },    // r = 40: 7 and 3
                               Case { 36, 60, 18.0f, 25.0f, 2.0f, 6 } })  // r = 10: 5 and 2
        {
            SCOPED_TRACE (k.width);
            const auto image = drawKnob (k.width, k.height, 0.5f);
            float blueCoverage = 0.0f;
            int touched = 0;

            for (int x = (int) k.centreX - 8; x < (int) k.centreX + 8; ++x)
            {
                const auto c = image.getPixelAt (x, (int) k.row);
                blueCoverage += juce::jlimit (0.0f, 1.0f, ((float) c.getGreen() - 16.0f) / (216.0f - 16.0f))
                              * (isBody (c) ? 0.0f : 1.0f);
                touched += isBody (c) ? 0 : 1;
            }

            EXPECT_NEAR (blueCoverage, k.thin, 0.35f);
            EXPECT_EQ (touched, k.thickSpan);
        }
    }

    TEST_F (KnobDrawingTest, TinyAreaDrawsNoBody)
    {
        // A 0 x 0 area gives r = -8: the ticks fall on the far side of the centre, and a body
        // drawn as is would be a disc of radius 8. Straight above the centre, 7 pixels out, is
        // clear of the ticks (there is none at 90 degrees) and of the downward pointer.
        const auto image = drawKnob (40, 40, 0.5f, { 20, 20, 0, 0 });
        EXPECT_EQ (image.getPixelAt (20, 13).getARGB(), background);
        EXPECT_EQ (image.getPixelAt (19, 13).getARGB(), background);

        // Every small area draws without a framework complaint (the trap fails the test).
        for (int size = 0; size <= 17; ++size)
            drawKnob (20, 20, 0.3f, { 2, 2, size, size });
    }

    //==============================================================================================
    // Toggle buttons

    class ToggleDrawingTest : public ::testing::Test
    {
    protected:
        ~ToggleDrawingTest() override { button.setLookAndFeel (nullptr); }

        juce::Image drawToggle (int height, bool on, bool enabled)
        {
            button.setLookAndFeel (&lookAndFeel);
            button.setSize (120, height);
            button.setToggleState (on, juce::dontSendNotification);
            button.setEnabled (enabled);

            juce::Image image (juce::Image::ARGB, 120, height, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (background));
            lookAndFeel.drawToggleButton (g, button, true, true);
            return image;
        }

        // Columns from `from` on that hold text, i.e. are brighter than the background.
        static int firstTextColumn (const juce::Image& image, int from)
        {
            for (int x = from; x < image.getWidth(); ++x)
                for (int y = 0; y < image.getHeight(); ++y)
                    if (image.getPixelAt (x, y).getRed() > 0x32 + 40)
                        return x;
            return -1;
        }

        static int brightestText (const juce::Image& image, int from)
        {
            int brightest = 0;
            for (int x = from; x < image.getWidth(); ++x)
                for (int y = 0; y < image.getHeight(); ++y)
                    brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
            return brightest;
        }

        Vantrel_LookAndFeel lookAndFeel;
        juce::ToggleButton button { "Limiter" };
    };

    TEST_F (ToggleDrawingTest, TickBoxAndTextFollowTheHeight)
    {
        // 20 high: fs = 15, box 16.5 square at (4, 1.75), text from x = 26 (16.5 rounds to 16).
        // 12 high: fs = 9, box 9.9 square at (4, 1.05), text from x = 20.
        // 24 high (the settings page at u = 16): as 20, the box at (4, 3.75).
        struct Case { int height; juce::Point<int> boxCentre; int boxEnd; int textFrom; };

        for (const auto& k : { Case { 20, { 12, 10 }, 21, 26 }, Case { 12, { 8, 6 }, 15, 20 }, Case { 24, { 12, 12 }, 21, 26 } })
        {
            SCOPED_TRACE (k.height);
            const auto on = drawToggle (k.height, true, true);
            EXPECT_EQ (on.getPixelAt (k.boxCentre.x, k.boxCentre.y).getARGB(), Vantrel_LookAndFeel::tickedFillColour);

            const auto off = drawToggle (k.height, false, true);
            EXPECT_LT (differenceFrom (off.getPixelAt (k.boxCentre.x, k.boxCentre.y),
                                       juce::Colour (background).overlaidWith (juce::Colour (Vantrel_LookAndFeel::tickBoxFillColour)).getARGB()),
                       6);

            // Nothing between the box and the text, which starts at its left edge (glyphs may
            // begin a pixel or two inside it).
            const auto textColumn = firstTextColumn (off, k.boxEnd);
            EXPECT_GE (textColumn, k.textFrom);
            EXPECT_LE (textColumn, k.textFrom + 2);
        }
    }

    TEST_F (ToggleDrawingTest, DisabledToggleDimsOnlyItsText)
    {
        // The opacity is set after the tick box is drawn: the box keeps its colours, the text
        // is drawn at half opacity.
        for (const auto on : { true, false })
        {
            SCOPED_TRACE (on);
            const auto enabled = drawToggle (20, on, true);
            const auto disabled = drawToggle (20, on, false);

            for (const auto& p : { juce::Point<int> (12, 10), { 5, 3 }, { 19, 16 } })
                EXPECT_EQ (disabled.getPixelAt (p.x, p.y).getARGB(), enabled.getPixelAt (p.x, p.y).getARGB());

            EXPECT_GT (brightestText (enabled, 24), 230);
            EXPECT_LT (brightestText (disabled, 24), (255 + 0x32) / 2 + 6);
            EXPECT_GT (brightestText (disabled, 24), (255 + 0x32) / 2 - 20);
        }
    }

    //==============================================================================================
    // Slider text boxes

    TEST (SliderTextBox, JustificationFollowsHowTheBoxSitsInTheSlider)
    {
        Vantrel_LookAndFeel lookAndFeel;
        struct Case { int sliderWidth, boxWidth; juce::Slider::TextEntryBoxPosition position; int justification; };

        const Case cases[] = {
            { 96, 96, juce::Slider::TextBoxBelow, juce::Justification::centred },
            { 100, 120, juce::Slider::TextBoxBelow, juce::Justification::centred },
            { 120, 100, juce::Slider::TextBoxBelow, juce::Justification::centredLeft },
            { 120, 100, juce::Slider::TextBoxLeft, juce::Justification::centredLeft },
            { 120, 100, juce::Slider::TextBoxAbove, juce::Justification::centredRight },
        };

        for (const auto& k : cases)
        {
            SCOPED_TRACE (juce::String (k.sliderWidth) + " / " + juce::String (k.boxWidth) + " / " + juce::String ((int) k.position));
            juce::Slider slider;
            slider.setTextBoxStyle (k.position, false, k.boxWidth, 20);
            slider.setBounds (0, 0, k.sliderWidth, 80);
            const std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
            EXPECT_EQ (box->getJustificationType().getFlags(), k.justification);
        }
    }

    TEST (SliderTextBox, IsAPlainLabelWithTheSlidersEditingColours)
    {
        Vantrel_LookAndFeel lookAndFeel;
        juce::Slider slider;
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff102030));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffa0b0c0));

        const std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
        EXPECT_TRUE (box->getName().isEmpty());
        EXPECT_TRUE (box->getText().isEmpty());
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), 12.0f); // the label's 15 at 4/5
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff102030u);
        EXPECT_EQ (box->findColour (juce::TextEditor::textColourId).getARGB(), 0xffa0b0c0u);
        EXPECT_TRUE (box->onEditorShow != nullptr);
    }

    TEST (SliderTextBox, EditorIsFittedToTheBox)
    {
        Vantrel_LookAndFeel lookAndFeel;
        juce::Slider slider;
        slider.setBounds (0, 0, 120, 80);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 100, 20);
        const std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
        box->setBounds (10, 60, 100, 20);

        {
            // Without a window the editor cannot take the keyboard focus, which the framework
            // reports; the layout does not depend on it.
            orvane::test::ExpectedJuceAssertions noWindowToFocus;
            box->showEditor(); // runs onEditorShow

            for (const auto& m : noWindowToFocus.messages())
                EXPECT_TRUE (m.contains ("juce_Component.cpp")) << m;
        }

        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 100, 20));
        EXPECT_EQ (editor->getLeftIndent(), 0);
        EXPECT_EQ (editor->getTopIndent(), 0);
        EXPECT_EQ (editor->getBorder(), lookAndFeel.getLabelBorderSize (*box));
        EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centredLeft);
        EXPECT_EQ (editor->getKeyboardType(), juce::TextInputTarget::decimalKeyboard);
        EXPECT_NEAR (editor->getFont().getHeight(), 9.6f, 1e-4f); // the box's 12 at 4/5 again
        EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId).getARGB(),
                   slider.findColour (juce::Slider::textBoxBackgroundColourId).getARGB());
        box->hideEditor (true);
    }
}
