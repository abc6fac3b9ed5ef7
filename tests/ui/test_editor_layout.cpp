// Layout of the plug-in window and its settings page at several sizes: every control's bounds,
// the unit, hit-testing of every control, resizing limits, and where the look-and-feel reaches.

#include "test_editor_fixture.h"

#include "SettingsPageMeters.h"

#include <functional>

using namespace orvane::test;
using Rect = juce::Rectangle<int>;

namespace
{
// One row of expected geometry for one requested window size. Each rectangle is as getBounds
// returns it, in its parent's coordinates, except page, which the test maps into the editor.
struct LayoutCase
{
    int width, height, unit;
    // The tabs cover 50 by 30 units even when the window is smaller. At unit 16 that is 800 by 480
    // for a 790 by 460 request, and at 12 and 24 it is 600 by 360 and 1200 by 720. The tab bar is
    // 1.5 units deep: 24, 18 and 36.
    Rect tabs;
    int tabBarDepth;
    Rect aboutLabel;
    int aboutFontHeight;
    Rect page; // in the editor
    Rect detectionPanel, dynamicThresholdToggle, differentClipsToggle, settingsPanel;
    Rect modeToggle, resetButton, presetButton, lookAheadLabel;
    int lookAheadFontHeight;
    Rect lookAheadButtons[3], glitchToggle, limiterToggle;
    Rect inputCaption, outputCaption, engineOutputCaption, meterTitle;
    int captionFontHeight;
    // At unit 16 the detection knobs are 96 wide (6 units) and start 112 apart (7 units).
    Rect detectionKnobs[7], settingsKnobs[5]; // in their panels
    int textBoxHeight;
};

// The layout at the reference unit and at two units outside the window's size limits (12 and 24,
// which a direct setSize still gives). Look-ahead buttons are fitted to their texts in DejaVu Sans: at a 24- or 36-pixel row the font
// is 15 and the width 33 + 16 + 14; at an 18-pixel row it is 13.5 and 30 + 15 + 14.
const LayoutCase layoutCases[] = {
    { 790, 460, 16,
      { 0, 0, 800, 480 }, 24, { 288, 0, 192, 24 }, 16, { 0, 24, 800, 456 },
      { 16, 272, 768, 112 }, { 24, 400, 208, 24 }, { 592, 400, 208, 24 }, { 16, 80, 548, 112 },
      { 16, 32, 128, 24 }, { 176, 32, 128, 24 }, { 336, 32, 291, 24 }, { 16, 224, 128, 24 }, 12,
      { { 128, 224, 63, 24 }, { 191, 224, 63, 24 }, { 254, 224, 63, 24 } },
      { 352, 224, 128, 24 }, { 480, 224, 128, 24 },
      { 640, 96, 20, 16 }, { 696, 96, 26, 16 }, { 670, 96, 20, 16 }, { 640, 80, 96, 15 }, 13,
      { { 0, 48, 96, 64 }, { 112, 48, 96, 64 }, { 224, 48, 96, 64 }, { 336, 48, 96, 64 },
        { 448, 48, 96, 64 }, { 560, 48, 96, 64 }, { 672, 48, 96, 64 } },
      { { 0, 48, 91, 64 }, { 114, 48, 91, 64 }, { 228, 48, 91, 64 }, { 342, 48, 91, 64 }, { 456, 48, 91, 64 } },
      12 },
    { 593, 345, 12,
      { 0, 0, 600, 360 }, 18, { 216, 0, 144, 18 }, 12, { 0, 18, 600, 342 },
      { 12, 204, 576, 84 }, { 18, 300, 156, 18 }, { 444, 300, 156, 18 }, { 12, 60, 411, 84 },
      { 12, 24, 96, 18 }, { 132, 24, 96, 18 }, { 252, 24, 218, 18 }, { 12, 168, 96, 18 }, 9,
      { { 96, 168, 59, 18 }, { 155, 168, 59, 18 }, { 214, 168, 59, 18 } },
      { 273, 168, 96, 18 }, { 369, 168, 96, 18 },
      { 480, 72, 20, 12 }, { 536, 72, 24, 12 }, { 510, 72, 20, 12 }, { 480, 60, 72, 15 }, 10,
      { { 0, 36, 72, 48 }, { 84, 36, 72, 48 }, { 168, 36, 72, 48 }, { 252, 36, 72, 48 },
        { 336, 36, 72, 48 }, { 420, 36, 72, 48 }, { 504, 36, 72, 48 } },
      { { 0, 36, 68, 48 }, { 85, 36, 68, 48 }, { 170, 36, 68, 48 }, { 255, 36, 68, 48 }, { 340, 36, 68, 48 } },
      9 },
    { 1185, 690, 24,
      { 0, 0, 1200, 720 }, 36, { 432, 0, 288, 36 }, 24, { 0, 36, 1200, 684 },
      { 24, 408, 1152, 168 }, { 36, 600, 312, 36 }, { 888, 600, 312, 36 }, { 24, 120, 823, 168 },
      { 24, 48, 192, 36 }, { 264, 48, 192, 36 }, { 504, 48, 437, 36 }, { 24, 336, 192, 36 }, 18,
      { { 192, 336, 63, 36 }, { 255, 336, 63, 36 }, { 318, 336, 63, 36 } },
      { 528, 336, 192, 36 }, { 720, 336, 192, 36 },
      { 960, 144, 30, 24 }, { 1016, 144, 38, 24 }, { 990, 144, 30, 24 }, { 960, 120, 144, 15 }, 19,
      { { 0, 72, 144, 96 }, { 168, 72, 144, 96 }, { 336, 72, 144, 96 }, { 504, 72, 144, 96 },
        { 672, 72, 144, 96 }, { 840, 72, 144, 96 }, { 1008, 72, 144, 96 } },
      { { 0, 72, 137, 96 }, { 171, 72, 137, 96 }, { 342, 72, 137, 96 }, { 513, 72, 137, 96 }, { 684, 72, 137, 96 } },
      19 },
};

// gtest prints a parameter through this overload, so a failing case is named by its size rather
// than dumped as bytes.
void PrintTo (const LayoutCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height;
}

// Plain fixture for the tests that are not run once per table row.
class EditorWindow : public EditorFixture
{
};

class EditorLayout : public EditorFixture,
                     public ::testing::WithParamInterface<LayoutCase>
{
};

// Gives each instance a name like 790x460, letters and digits only, as gtest requires.
std::string sizeName (const ::testing::TestParamInfo<LayoutCase>& info)
{
    return std::to_string (info.param.width) + "x" + std::to_string (info.param.height);
}

} // namespace

TEST_P (EditorLayout, EveryBoundEqualsTheTable)
{
    const LayoutCase& c = GetParam();
    // The fitted widths in the table hold only for this font, so nothing is compared under another
    // one.
    ASSERT_EQ (juce::Font (15.0f).getTypefacePtr()->getName(), "DejaVu Sans")
        << "the fitted widths of the table are measured in DejaVu Sans (fonts-dejavu-core)";

    // setSize bypasses the constrainer, so rows at units outside the window's limits can be laid
    // out.
    editor->setSize (c.width, c.height);

    // The page keeps its own unit, which must follow the editor's.
    EXPECT_EQ (editor->getUnit(), c.unit);
    EXPECT_EQ (page->getUnit(), c.unit);
    EXPECT_EQ (editor->getTabs()->getBounds(), c.tabs);
    EXPECT_EQ (editor->getTabs()->getTabBarDepth(), c.tabBarDepth);
    EXPECT_EQ (editor->getAboutLabel()->getBounds(), c.aboutLabel);
    EXPECT_EQ (editor->getAboutLabel()->getFont().getHeight(), (float) c.aboutFontHeight);
    EXPECT_EQ (editor->getAboutLabel()->getText(), "Orvane v1.7.0");
    // The page's parent is not the editor, so its bounds are mapped into editor coordinates before
    // comparing.
    EXPECT_EQ (boundsIn (*editor, *page), c.page);

    const std::pair<const juce::Component*, Rect> expected[] = {
        { &page->getDetectionPanel(), c.detectionPanel },
        { &page->getDynamicThresholdToggle(), c.dynamicThresholdToggle },
        { &page->getDifferentClipsToggle(), c.differentClipsToggle },
        { &page->getSettingsPanel(), c.settingsPanel },
        { &page->getModeToggle(), c.modeToggle },
        { &page->getResetButton(), c.resetButton },
        { &page->getPresetButton(), c.presetButton },
        { page->getLookAheadLabel(), c.lookAheadLabel },
        { &page->getLookAheadButton (0), c.lookAheadButtons[0] },
        { &page->getLookAheadButton (1), c.lookAheadButtons[1] },
        { &page->getLookAheadButton (2), c.lookAheadButtons[2] },
        { &page->getGlitchToggle(), c.glitchToggle },
        { &page->getLimiterToggle(), c.limiterToggle },
        { page->getMeterCaption (vantrel_windows::inputCaption), c.inputCaption },
        { page->getMeterCaption (vantrel_windows::outputCaption), c.outputCaption },
        { page->getMeterCaption (vantrel_windows::engineOutputCaption), c.engineOutputCaption },
        { page->getMeterCaption (vantrel_windows::meterTitle), c.meterTitle },
    };
    // Each failure names the component, because the table rows carry no names.
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << component->getComponentID();

    EXPECT_EQ (page->getLookAheadLabel()->getFont().getHeight(), (float) c.lookAheadFontHeight);
    for (int i = 0; i < vantrel_windows::meterCaptionCount; ++i)
        EXPECT_EQ (page->getMeterCaption ((vantrel_windows::MeterCaption) i)->getFont().getHeight(),
                   (float) c.captionFontHeight);

    // ASSERT inside the lambda returns only from the lambda; the count is checked before knobs is
    // indexed with it.
    const auto checkKnobs = [&] (SliderPanel& panel, const Rect* knobs, int count) {
        ASSERT_EQ (panel.getNumSliders(), count);
        EXPECT_EQ (panel.getUnit(), c.unit);
        for (int i = 0; i < count; ++i)
        {
            auto* slider = dynamic_cast<juce::Slider*> (panel.getSlider (i));
            ASSERT_NE (slider, nullptr);
            EXPECT_EQ (slider->getBounds(), knobs[i]) << slider->getName();
            EXPECT_EQ (slider->getTextBoxHeight(), c.textBoxHeight) << slider->getName();
            // Each text box is as wide as its knob.
            EXPECT_EQ (slider->getTextBoxWidth(), knobs[i].getWidth()) << slider->getName();
        }
    };
    checkKnobs (page->getDetectionPanel(), c.detectionKnobs, 7);
    checkKnobs (page->getSettingsPanel(), c.settingsKnobs, 5);

    // At unit 16 the meter area is x 640, y 112, width 720, height 224.
    EXPECT_EQ (page->getMeterArea(), Rect (40 * c.unit, 7 * c.unit, 40 * c.unit + 80, 14 * c.unit));
}

TEST_P (EditorLayout, EveryControlIsHitAtItsCentre)
{
    const LayoutCase& c = GetParam();
    editor->setSize (c.width, c.height);

    for (const auto& [name, control] : operableControls (*page))
    {
        // getComponentAt returns the topmost component at the point. The check passes when that is
        // the control or one of its children, so no sibling lies over the control's centre.
        const auto centre = boundsIn (*editor, *control).getCentre();
        EXPECT_TRUE (isOrIsInside (editor->getComponentAt (centre), *control))
            << name << " at " << centre.toString() << " is covered by "
            << (editor->getComponentAt (centre) != nullptr ? editor->getComponentAt (centre)->getName() : "nothing");
    }

    // The caption of the look-ahead row reaches over the first button's tick box (4 pixels into
    // the button, 1.1 x min (0.75 h, 15) wide): a click there belongs to the button.
    juce::ToggleButton& first = page->getLookAheadButton (0);
    // At unit 16 the first button is 24 high, so the tick is min(18, 15) × 1.1 = 16.5 wide. Its
    // centre lies at 128 + 4 + 8 = 140, inside the caption's span from 16 to 144.
    const float tickWidth = 1.1f * juce::jmin (0.75f * (float) first.getHeight(), 15.0f);
    const juce::Point<int> tickBoxCentre (first.getX() + 4 + (int) (tickWidth / 2), first.getBounds().getCentreY());
    // Without this overlap, the two checks that follow would prove nothing about the caption.
    ASSERT_TRUE (page->getLookAheadLabel()->getBounds().contains (tickBoxCentre));
    // The button must win over the overlapping caption, whether the page or the whole editor is
    // asked.
    EXPECT_EQ (page->getComponentAt (tickBoxCentre), &first);
    EXPECT_EQ (editor->getComponentAt (editor->getLocalPoint (page, tickBoxCentre)), &first);

    // Elsewhere the caption is under the mouse itself, so its tooltip shows.
    juce::Label& caption = *page->getLookAheadLabel();
    // Four pixels into the caption is left of the first button, where only the caption lies.
    EXPECT_EQ (page->getComponentAt (caption.getBounds().getCentre().withX (caption.getX() + 4)), &caption);
}

INSTANTIATE_TEST_SUITE_P (Sizes, EditorLayout, ::testing::ValuesIn (layoutCases), sizeName);

//==================================================================================================

TEST_F (EditorWindow, UnitOfTheWindowSize)
{
    // The rows show that the smaller side decides. 1000 by 460 and 790 by 1000 keep unit 16, like
    // 790 by 460. 790 by 29 gives 1 and 790 by 28 gives 0, so height alone can bring the unit to
    // zero.
    struct Row
    {
        int width, height, unit;
    };
    const Row rows[] = {
        { 790, 460, 16 }, { 1000, 460, 16 }, { 790, 1000, 16 }, { 395, 230, 8 },  { 1185, 690, 24 },
        { 247, 144, 5 },  { 790, 28, 0 },    { 790, 29, 1 },    { 17, 17, 0 },    { 1580, 920, 32 },
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ (Vantrel_AudioProcessorEditor::unitForSize (row.width, row.height), row.unit)
            << row.width << "x" << row.height;
        // A direct resize must carry the same unit to the editor and to the page.
        editor->setSize (row.width, row.height);
        EXPECT_EQ (editor->getUnit(), row.unit);
        EXPECT_EQ (page->getUnit(), row.unit);
    }

    // u = 5: the tab bar is 15 / 2 deep and the label's height roundToInt (7.5) is the even 8.
    editor->setSize (247, 144);
    EXPECT_EQ (editor->getTabs()->getTabBarDepth(), 7);
    EXPECT_EQ (editor->getAboutLabel()->getBounds(), Rect (90, 0, 60, 8));
}

TEST_F (EditorWindow, DegenerateSizesLayOutAndPaintWithoutFailing)
{
    // The sizes include units 0 and 1. The image is 800 by 480, larger than every size, so
    // painting is never clipped by the image.
    for (auto size : { juce::Point<int> (17, 17), { 790, 28 }, { 80, 47 }, { 200, 100 }, { 247, 144 } })
    {
        editor->setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, 800, 480, true);
        juce::Graphics g (image);
        // Nothing is expected: the test passes when layout and painting of each size finish
        // without a failure.
        editor->paintEntireComponent (g, true);
    }
}

TEST_F (EditorWindow, ResizeThatKeepsTheUnitDoesNotLayThePageOutAgain)
{
    juce::TextButton& reset = page->getResetButton();
    // The reset button and the about label are moved by hand. Then come a resize that keeps unit
    // 16 and one that changes it.
    reset.setTopLeftPosition (3, 3);
    editor->getAboutLabel()->setBounds (0, 0, 1, 1);

    editor->setSize (1000, 460);

    // Still where it was put, so the page was not laid out again. The about label and tabs are
    // back at their unit-16 bounds, so the editor's own parts were.
    EXPECT_EQ (reset.getPosition(), juce::Point<int> (3, 3));
    EXPECT_EQ (editor->getAboutLabel()->getBounds(), Rect (288, 0, 192, 24));
    EXPECT_EQ (editor->getTabs()->getBounds(), Rect (0, 0, 800, 480));

    editor->setSize (1185, 690);
    // Unit 24 lays the page out again, and the reset button returns to its position for that unit.
    EXPECT_EQ (reset.getPosition(), juce::Point<int> (264, 48));
}

TEST_F (EditorWindow, WindowCannotShrinkBelowWhatTheMetersNeed)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_TRUE (editor->isResizable());

    // Sizes a host or the corner resizer might ask for; each comes back within the limits, at
    // u >= 14, where the right scale's numbers (up to 40u + 105 pixels) and the meters' bottom
    // (15u) are inside.
    const juce::Point<int> requests[] = { { 100, 60 },    { 300, 200 },   { 691, 403 },  { 692, 402 },
                                          { 700, 300 },   { 400, 460 },   { 790, 460 },  { 1037, 603 },
                                          { 1036, 604 },  { 5000, 5000 }, { 1580, 100 }, { 100, 920 } };
    for (auto request : requests)
    {
        // setBoundsConstrained goes through the constrainer, as a host's request or the corner
        // resizer does.
        editor->setBoundsConstrained (Rect (0, 0, request.x, request.y));
        const int w = editor->getWidth(), h = editor->getHeight();
        const int u = editor->getUnit();
        SCOPED_TRACE (juce::String (request.x) + "x" + juce::String (request.y) + " gave "
                      + juce::String (w) + "x" + juce::String (h));
        EXPECT_GE (w, Vantrel_AudioProcessorEditor::minimumWidth);
        EXPECT_GE (h, Vantrel_AudioProcessorEditor::minimumHeight);
        EXPECT_LE (w, Vantrel_AudioProcessorEditor::maximumWidth);
        EXPECT_LE (h, Vantrel_AudioProcessorEditor::maximumHeight);
        EXPECT_GE (u, 14);
        // The right scale's numbers start 6 pixels right of 40u + 79 and are 20 wide. At unit 14
        // that needs 665 pixels.
        EXPECT_LE (40 * u + 79 + 6 + 20, w) << "right scale cut off";
        // The meters end 15 units down the page, below the tab bar.
        EXPECT_LE (15 * u + editor->getTabs()->getTabBarDepth(), h) << "meters cut off";
    }

    // The smallest window still shows the right scale's numbers: something other than the
    // background is drawn in the number column at the +10 dB mark.
    editor->setBoundsConstrained (Rect (0, 0, 1, 1));
    const int u = editor->getUnit();
    juce::Image image = editor->createComponentSnapshot (editor->getLocalBounds());
    // The +10 mark is drawn at the scale's top, 7 units down the page. Adding the tab bar's depth
    // gives its row in the editor's snapshot.
    const int numberLeft = 40 * u + 85, row = editor->getTabs()->getTabBarDepth() + 7 * u;
    int drawn = 0;
    // The loop stops at the snapshot's edge and searches 12 rows around the mark.
    for (int x = numberLeft; x < numberLeft + 20 && x < image.getWidth(); ++x)
        for (int y = row - 6; y < row + 6; ++y)
            drawn += image.getPixelAt (x, y).getARGB() != vantrel_windows::backgroundColour ? 1 : 0;
    EXPECT_GT (drawn, 0);
}

//==================================================================================================

TEST_F (EditorWindow, LookAndFeelReachesEveryComponentAndEveryTextBox)
{
    Vantrel_LookAndFeel& lookAndFeel = editor->getVantrelLookAndFeel();

    // A std::function lets the lambda call itself to walk the whole tree.
    const std::function<void (juce::Component&)> checkTree = [&] (juce::Component& component) {
        EXPECT_EQ (&component.getLookAndFeel(), &lookAndFeel)
            << "component '" << component.getName() << "' draws with another look-and-feel";
        for (auto* child : component.getChildren())
            checkTree (*child);
    };

    const auto checkTextBoxes = [&] {
        int textBoxes = 0;
        for (SliderPanel* panel : { &page->getDetectionPanel(), &page->getSettingsPanel() })
            for (int i = 0; i < panel->getNumSliders(); ++i)
                for (auto* child : panel->getSlider (i)->getChildren())
                    if (auto* label = dynamic_cast<juce::Label*> (child))
                    {
                        ++textBoxes;
                        // Only the window's look-and-feel gives a text box this hook.
                        EXPECT_TRUE (label->onEditorShow != nullptr) << panel->getSlider (i)->getName();
                    }
        // Seven detection knobs and five settings knobs give 12 text boxes.
        EXPECT_EQ (textBoxes, 12);
    };

    checkTree (*editor);
    checkTextBoxes();

    // A new unit rebuilds the text boxes; they come from the same look-and-feel.
    editor->setSize (1185, 690);
    checkTree (*editor);
    checkTextBoxes();
}

TEST_F (EditorWindow, EditorGoesAwayCleanlyWhileATextBoxIsBeingTyped)
{
    auto* label = textBoxOf (knob ("InputGain"));
    ASSERT_NE (label, nullptr);
    {
        // Headless, the window has no screen to show on, so the typing editor's focus request
        // is refused with an assertion; only that one is expected here.
        ExpectedJuceAssertions focusOnAHiddenWindow;
        // Starts typing into the knob's text box.
        label->showEditor();
        for (const auto& message : focusOnAHiddenWindow.messages())
            EXPECT_TRUE (message.contains ("juce_Component.cpp")) << message;
    }
    // The typing editor exists even though its focus request was refused.
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    EXPECT_EQ (&label->getCurrentTextEditor()->getLookAndFeel(), &editor->getVantrelLookAndFeel());

    // The look-and-feel must be released only after every component using it: the framework
    // asserts otherwise, which fails the test.
    editor.reset();
    // Messages posted by the destruction are delivered while the processor still exists;
    // TearDown's second reset finds no editor to delete.
    deliverPendingMessages();
}
