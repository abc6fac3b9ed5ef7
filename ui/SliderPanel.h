#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginParameter;

/*  A titled row of parameter knobs.

    The panel owns its knobs and lays them side by side across its whole width, the text boxes
    (editable, as wide as the knob) below them; it draws its title centred at the top between two
    thin rules and each knob's name above the knob. Every size derives from the layout unit that
    the owner passes down with setUnit (20 until then). Knobs are found again by component name.
*/
class SliderPanel : public juce::Component
{
public:
    explicit SliderPanel (const juce::String& panelTitle);
    ~SliderPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Creates a PluginParameterSlider (parameter, name), not opaque, adds it with addComponent
        and gives it the tooltip when that is not empty. */
    void addSlider (PluginParameter* parameter, const juce::String& name, const juce::String& tooltip);

    /** Takes ownership of component and appends it as the rightmost knob, visible, then lays the
        panel out again. Nothing happens for null or for a component the panel already holds. */
    void addComponent (juce::Component* component);

    /** The leftmost knob whose component name equals name exactly, else null. */
    juce::Component* findSlider (const juce::String& name) const;

    /** Stores u and lays the panel out again, only when u differs from the current unit. */
    void setUnit (int u);
    int getUnit() const noexcept { return unit; }

    int getNumSliders() const noexcept { return sliders.size(); }
    juce::Component* getSlider (int index) const noexcept { return sliders[index]; }

private:
    juce::String title;
    int unit = 20;
    juce::OwnedArray<juce::Component> sliders; ///< left to right; deleted last first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderPanel)
};
