#pragma once

#include "VantrelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Vantrel_AudioProcessor;
class vantrel_windows;

/*  The plug-in window: one tab holding the settings page, a version label at the top edge, a
    tooltip window and the window's look-and-feel.

    Every size in the window derives from one integer unit u = min (16 h / 460, 16 w / 790)
    (integer divisions; 16 at the reference size 790 x 460), which the window hands to the settings
    page. The window resizes at the reference aspect ratio between 692 x 403 (u = 14) and
    1036 x 603 (u = 20). The meters, their scales and the offsets of their captions are fixed pixel
    sizes placed at multiples of u, so only some units keep every text clear of every other text
    and of every control: at u = 13 the limiter toggle reaches over the left scale's -30, at u = 21
    the output caption runs into the right scale's 10.

    The look-and-feel is installed on the window after the whole tree of children exists, so every
    control, the knobs' text boxes included, is made and drawn by it; the destructor deletes the
    children before it uninstalls it, so no component refers to it when it goes.
*/
class Vantrel_AudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Button::Listener
{
public:
    explicit Vantrel_AudioProcessorEditor (Vantrel_AudioProcessor& owner);
    ~Vantrel_AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** min (16 x height / 460, 16 x width / 790), each quotient an integer division. */
    static int unitForSize (int width, int height);

    static constexpr int defaultWidth = 790;
    static constexpr int defaultHeight = 460;
    static constexpr int minimumWidth = 692; // the smallest size at which u = 14
    static constexpr int minimumHeight = 403;
    static constexpr int maximumWidth = 1036; // the largest size at which u = 20
    static constexpr int maximumHeight = 603;
    static constexpr juce::uint32 backgroundColour = 0xff323e44;
    static constexpr int tooltipDelayMs = 700;

    int getUnit() const noexcept { return unit; }
    juce::TabbedComponent* getTabs() const noexcept { return tabs.get(); }
    juce::Label* getAboutLabel() const noexcept { return aboutLabel.get(); }
    /** The settings page of the first tab, or null. */
    vantrel_windows* getSettingsPage() const;
    Vantrel_LookAndFeel& getVantrelLookAndFeel() noexcept { return lookAndFeel; }

private:
    Vantrel_AudioProcessor& audioProcessor;
    juce::TooltipWindow tooltipWindow;
    Vantrel_LookAndFeel lookAndFeel;
    int unit = 0;
    std::unique_ptr<juce::TabbedComponent> tabs;
    std::unique_ptr<juce::Label> aboutLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantrel_AudioProcessorEditor)
};
