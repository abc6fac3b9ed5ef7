/*
 * Lays out and paints a row of owned knob components under a centred title. addSlider builds a
 * PluginParameterSlider and hands it to addComponent, which stores it in the OwnedArray, makes it
 * a child and runs resized again; setUnit also runs resized again when the unit changes. resized
 * splits the width into n + 1 shares, gives each knob one share, spreads the remainder as gaps and
 * restyles every juce::Slider each time. paint then places each name relative to the bounds that
 * resized assigned.
 */
#include "SliderPanel.h"

#include "PluginParameterSlider.h"

#include <cmath>
#include <memory>

namespace
{
    constexpr juce::uint32 titleColour = 0x80f5f5f5;
    constexpr juce::uint32 knobNameColour = 0xc0ffffff;
}

SliderPanel::SliderPanel (const juce::String& panelTitle)
    : title (panelTitle)
{
    setOpaque (true);
    setRepaintsOnMouseActivity (false);
}

SliderPanel::~SliderPanel() = default;

void SliderPanel::addSlider (PluginParameter* parameter, const juce::String& name, const juce::String& tooltip)
{
    auto slider = std::make_unique<PluginParameterSlider> (parameter, name);
    slider->setOpaque (false); // the knob's drawing leaves its corners to the panel
    auto* knob = slider.get();
    // The raw pointer stays usable after release because the OwnedArray in addComponent becomes
    // the owner.
    addComponent (slider.release());

    if (tooltip.isNotEmpty())
        knob->setTooltip (tooltip);
}

void SliderPanel::addComponent (juce::Component* component)
{
    // The duplicate check keeps one OwnedArray entry per component, because two entries would
    // delete the same object twice.
    if (component == nullptr || sliders.contains (component))
        return;

    sliders.add (component);
    component->setVisible (true);
    addChildComponent (component);
    // Lays the row out again, so the new knob gets its share at once.
    resized();
}

juce::Component* SliderPanel::findSlider (const juce::String& name) const
{
    for (auto* c : sliders)
        if (c->getName() == name)
            return c;

    return nullptr;
}

void SliderPanel::setUnit (int u)
{
    // An unchanged unit skips the layout pass.
    if (u == unit)
        return;

    unit = u;
    resized();
}

void SliderPanel::resized()
{
    const auto n = sliders.size();

    if (n == 0)
        return;

    const auto u = unit;
    // With a width of 600 and 3 knobs, sw = 600 / 4 = 150 and gap = (600 - 450) / 2 = 75, which
    // puts the knobs at x = 0, 225 and 450, and the last one ends exactly at 600.
    const auto sw = getWidth() / (n + 1);
    // The jmax guards against dividing by zero for a single knob; the gap is then never used,
    // since i is only 0.
    const auto gap = (getWidth() - n * sw) / juce::jmax (n - 1, 1);
    // Height is capped both by the space under the 3-unit title band and by u + sw: at u = 16 and
    // a height of 200 it is min (152, 166) = 152.
    const auto sh = juce::jmin (getHeight() - 3 * u, u + sw);

    for (int i = 0; i < n; ++i)
    {
        auto* c = sliders.getUnchecked (i);
        c->setBounds (i * (sw + gap), 3 * u, sw, sh);

        // From the first layout on, every text box is editable and exactly as wide as its knob.
        if (auto* slider = dynamic_cast<juce::Slider*> (c))
        {
            slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            // The text-box height 4u/5 is an integer division, 12 at u = 16.
            slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, sw, 4 * u / 5);
        }
    }
}

void SliderPanel::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    const auto w = (float) getWidth();
    const auto u = unit;
    const auto fu = (float) u;

    if (title.isNotEmpty())
    {
        const juce::Font font (fu);
        const auto tw = std::ceil (font.getStringWidthFloat (title));
        const auto y = fu / 2.0f;

        g.setFont (font);
        g.setColour (juce::Colour (titleColour));
        // The left rule runs from just left of the title back to x = fu, leaving fu / 2 of space
        // beside the text; the right rule mirrors it out to w - fu.
        g.drawLine (w / 2.0f - tw / 2.0f - fu / 2.0f, y, fu, y, 1.0f);
        g.drawLine (w / 2.0f + tw / 2.0f + fu / 2.0f, y, w - fu, y, 1.0f);
        g.drawText (title, juce::Rectangle<int> (0, 0, getWidth(), u), juce::Justification::centred, true);
    }

    // Each name sits 1.25 units above its knob, between the title row and the knobs.
    g.setColour (juce::Colour (knobNameColour));

    for (auto* c : sliders)
    {
        g.setFont (fu * 4.0f / 5.0f);
        // 5u/4 is an integer division, so at u = 16 each name box is raised by 20 pixels.
        g.drawText (c->getName(), c->getBounds().translated (0, -(5 * u / 4)), juce::Justification::centredTop, true);
    }
}
