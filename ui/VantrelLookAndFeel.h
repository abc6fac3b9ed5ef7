#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The plug-in window's look: LookAndFeel_V4's dark scheme with its own tick boxes, rotary knobs
    and slider text boxes. Everything else is LookAndFeel_V4's.

    How the window must hold it:
      - One instance, owned by the editor window as a member declared before every member
        component (members die in reverse order, so it outlives them all).
      - The editor installs it on itself with setLookAndFeel (&lookAndFeel) AFTER it has created
        its children: installing sends every descendant a look-and-feel change, and a slider
        recreates its text box from the look-and-feel it then finds, so every knob's text box is
        one made by createSliderTextBox. (A component added later is not told; a slider only
        recreates its box when its text-box style changes, e.g. at its panel's first layout.)
      - The editor's destructor deletes its child components first, then calls
        setLookAndFeel (nullptr), dismisses open pop-up menus, and only then lets the member go.
        Deleting it while any component still refers to it is an error the framework asserts on;
        a text box made here refers to it for as long as the box exists.
*/
class Vantrel_LookAndFeel : public juce::LookAndFeel_V4
{
public:
    Vantrel_LookAndFeel() = default;
    ~Vantrel_LookAndFeel() override = default;

    /** Tick box (4, (h - tw) / 2, tw, tw) with tw = 1.1 min (0.75 h, 15), then the text left-aligned
        from roundToInt (tw) + 10. A disabled button keeps its box and draws its text at half
        opacity. Highlight and press are not drawn. */
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Tick rings, body and pointer of a knob over a fixed 270-degree sweep; the slider's own
        rotary angles are ignored. Radius min (width, height) / 2 - 8; no body when that is not
        positive. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

    /** A plain Label (owned by the slider) with a 4/5 font, the slider's text-box colours for
        its typing editor, and justification by how the box sits in the slider. */
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** Fits the label's open typing editor to the label (runs on every onEditorShow). */
    void layoutTextBoxEditor (juce::Label& label);

    //==============================================================================================
    // Colours (ARGB)

    static constexpr juce::uint32 tickBoxOutlineColour = 0xcc808080;
    static constexpr juce::uint32 tickBoxFillColour = 0x80808080;
    static constexpr juce::uint32 tickedOutlineColour = 0xffffffff;
    static constexpr juce::uint32 tickedFillColour = 0xffadd8e6; ///< also the knob pointer
    static constexpr juce::uint32 scaleTickColour = 0xfff5f5f5;
    static constexpr juce::uint32 knobBodyColour = 0xcc555555;
    static constexpr juce::uint32 knobOutlineColour = 0xb2000000;
    static constexpr juce::uint32 pointerShadowColour = 0xcc000000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantrel_LookAndFeel)
};
