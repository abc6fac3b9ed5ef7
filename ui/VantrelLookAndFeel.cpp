#include "VantrelLookAndFeel.h"

#include <cmath>
#include <cstddef>

namespace
{
    // Degrees clockwise from 3 o'clock. The major ticks mark positions 0, 1/6, ..., 1 of the
    // 270-degree sweep from 135 (lower left) over the top to 45 (lower right); the minor ticks
    // fill in every 15 degrees between them.
    constexpr int majorTickAngles[] { 135, 45, 180, 225, 270, 315, 360 };
    constexpr int minorTickAngles[] { 15, 30, 150, 165, 195, 210, 240, 255, 285, 300, 345, 330 };

    // Lines of thickness 1 from radius r1 to r2 around (cx, cy), one per angle in degrees.
    template <std::size_t numAngles>
    void drawRadialTicks (juce::Graphics& g, float cx, float cy, float r1, float r2, const int (&angles)[numAngles])
    {
        for (const auto d : angles)
        {
            const auto t = (float) d * 3.1415927f / 180.0f;
            const auto c = std::cos (t);
            const auto s = std::sin (t);
            g.drawLine (cx + r1 * c, cy + r1 * s, cx + r2 * c, cy + r2 * s, 1.0f);
        }
    }

    // Pointer angle of position p: 1.5 pi p - 1.25 pi, so 0 points at 135 degrees, 0.5 up, 1 at 45.
    constexpr float pointerSweep = 4.712389f;
    constexpr float pointerStart = 3.926991f;

    juce::Font scaledFont (const juce::Font& font)
    {
        return font.withHeight (font.getHeight() * 0.8f);
    }
}

void Vantrel_LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                            bool /*shouldDrawButtonAsHighlighted*/, bool /*shouldDrawButtonAsDown*/)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto fs = juce::jmin ((float) h * 0.75f, 15.0f);
    const auto tw = fs * 1.1f;
    const juce::Rectangle<float> box (4.0f, ((float) h - tw) * 0.5f, tw, tw);

    g.setColour (juce::Colour (tickBoxOutlineColour));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setColour (juce::Colour (tickBoxFillColour));
    g.fillRect (box);

    if (button.getToggleState())
    {
        g.setColour (juce::Colour (tickedOutlineColour));
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
        g.setColour (juce::Colour (tickedFillColour));
        g.fillRect (box);
    }

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fs * 0.8f);

    // Dims only what follows: a disabled button keeps its tick box and shows its text faded.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    const auto textLeft = juce::roundToInt (tw) + 10;
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (textLeft, 0, juce::jmax (0, juce::jmax (0, w - textLeft) - 2), h),
                      juce::Justification::centredLeft, 10);
}

void Vantrel_LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPosProportional, float /*rotaryStartAngle*/,
                                            float /*rotaryEndAngle*/, juce::Slider& /*slider*/)
{
    const auto r = juce::jmin (width, height) / 2 - 8;
    const auto thick = r > 10 ? 7.0f : 5.0f;
    const auto thin = r > 10 ? 3.0f : 2.0f;
    const auto cx = (float) x + 0.5f * (float) width;
    const auto cy = (float) y + 0.5f * (float) height;
    const auto fr = (float) r;

    g.setColour (juce::Colour (scaleTickColour));
    drawRadialTicks (g, cx, cy, fr + 2.0f, fr + 6.0f, majorTickAngles);
    drawRadialTicks (g, cx, cy, fr + 2.0f, fr + 4.0f, minorTickAngles);

    // Below 16 pixels r turns negative; an ellipse of negative size would be drawn as a disc of
    // radius |r|, so a knob that small has no body.
    if (r > 0)
    {
        g.setColour (juce::Colour (knobBodyColour));
        g.fillEllipse (cx - fr, cy - fr, 2.0f * fr, 2.0f * fr);
        g.setColour (juce::Colour (knobOutlineColour));
        g.drawEllipse (cx - fr, cy - fr, 2.0f * fr, 2.0f * fr, 1.0f);
    }

    const auto a = sliderPosProportional * pointerSweep - pointerStart;
    const auto ex = cx + 0.9f * fr * std::cos (a);
    const auto ey = cy + 0.9f * fr * std::sin (a);

    juce::Path pointer;
    pointer.startNewSubPath (cx, cy);
    pointer.cubicTo (cx, cy, (cx + ex) * 0.5f, (cy + ey) * 0.5f, ex, ey);

    const auto stroke = [&] (juce::uint32 colour, float thickness)
    {
        g.setColour (juce::Colour (colour));
        g.strokePath (pointer,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform());
    };

    stroke (pointerShadowColour, thick);
    stroke (tickedFillColour, thin);
}

juce::Label* Vantrel_LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new juce::Label();

    label->setBorderSize (getLabelBorderSize (*label));
    label->setColour (juce::TextEditor::backgroundColourId, slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setFont (scaledFont (label->getFont()));

    if (slider.getWidth() > slider.getTextBoxWidth())
        label->setJustificationType (slider.getTextBoxPosition() == juce::Slider::TextBoxAbove
                                         ? juce::Justification::centredRight
                                         : juce::Justification::centredLeft);
    else
        label->setJustificationType (juce::Justification::centred);

    // The weak reference also counts as a use of this look-and-feel for as long as the box
    // exists, so deleting it under a live text box is caught by the framework's check.
    label->onEditorShow = [owner = juce::WeakReference<juce::LookAndFeel> (this), label]
    {
        if (auto* lookAndFeel = dynamic_cast<Vantrel_LookAndFeel*> (owner.get()))
            lookAndFeel->layoutTextBoxEditor (*label);
    };

    return label;
}

void Vantrel_LookAndFeel::layoutTextBoxEditor (juce::Label& label)
{
    auto* editor = label.getCurrentTextEditor();

    if (editor == nullptr)
        return;

    editor->setBorder (getLabelBorderSize (label));
    editor->setBounds (0, 0, label.getWidth(), label.getHeight());
    editor->setIndents (0, 0);
    editor->setJustification (label.getJustificationType());
    editor->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    editor->setFont (scaledFont (editor->getFont()));
}
