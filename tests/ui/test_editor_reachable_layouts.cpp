// Every layout the window can reach is clean. At each unit its size limits let it take, no two
// drawn texts overlap, and no control's bounds cover the text of another component (a click on a
// text operates nothing it does not belong to). A text's area is where its drawing puts it: its
// extent in its font, placed and fitted as the drawing call places it, inside its component; a
// knob's value is taken at the widest text its parameter can show. Rectangles that only share an
// edge do not overlap. One unit beyond either limit the layout is no longer clean.

#include "test_editor_fixture.h"

#include "SettingsPageMeters.h"
#include "SettingsPageTexts.h"

#include <algorithm>
#include <set>

using namespace orvane::test;

namespace
{
// The units between the window's smallest and its largest size.
const int reachableUnits[] = { 14, 15, 16, 17, 18, 19, 20 };

struct TextArea
{
    juce::String text;
    const juce::Component* owner; // the component whose painting draws the text
    juce::Rectangle<float> extent; // in the editor
};

//==================================================================================================
// Where the drawing calls put a text, in the coordinates they draw in

// Graphics::drawFittedText: squashed, wrapped or shortened to fit the area.
juce::Rectangle<float> fittedText (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area,
                                   juce::Justification justification, int maximumLines,
                                   float minimumHorizontalScale = 0.0f)
{
    if (text.isEmpty() || area.isEmpty())
        return {};

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), justification, maximumLines, minimumHorizontalScale);
    return glyphs.getBoundingBox (0, -1, false);
}

// Graphics::drawText: one line, shortened with an ellipsis when too long.
juce::Rectangle<float> lineOfText (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area,
                                   juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, (float) area.getWidth(), true);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), justification);
    return glyphs.getBoundingBox (0, -1, false);
}

// The look-and-feel's drawLabel: fitted inside the label's border, as many lines as fit.
juce::Rectangle<float> labelText (juce::Label& label, const juce::String& text)
{
    auto& lookAndFeel = dynamic_cast<juce::Label::LookAndFeelMethods&> (label.getLookAndFeel());
    const juce::Font font = lookAndFeel.getLabelFont (label);
    const auto area = lookAndFeel.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    return fittedText (font, text, area, label.getJustificationType(),
                       juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                       label.getMinimumHorizontalScale());
}

// The window's drawToggleButton: right of the tick box, in a font that follows the height.
juce::Rectangle<float> toggleText (juce::Button& button)
{
    const int w = button.getWidth(), h = button.getHeight();
    const float fontSize = juce::jmin ((float) h * 0.75f, 15.0f);
    const int left = juce::roundToInt (fontSize * 1.1f) + 10;
    return fittedText (juce::Font (fontSize * 0.8f), button.getButtonText(),
                       { left, 0, juce::jmax (0, juce::jmax (0, w - left) - 2), h }, juce::Justification::centredLeft, 10);
}

// The framework's drawButtonText: centred between indents that follow the corner size.
juce::Rectangle<float> textButtonText (juce::TextButton& button)
{
    auto& lookAndFeel = dynamic_cast<juce::Button::LookAndFeelMethods&> (button.getLookAndFeel());
    const juce::Font font = lookAndFeel.getTextButtonFont (button, button.getHeight());
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    return fittedText (font, button.getButtonText(),
                       { leftIndent, yIndent, button.getWidth() - leftIndent - rightIndent, button.getHeight() - 2 * yIndent },
                       juce::Justification::centred, 2);
}

// The framework's tab: one centred line in a font of half the text area's depth.
juce::Rectangle<float> tabText (juce::TabBarButton& tab)
{
    const auto area = tab.getTextArea();
    return lineOfText (juce::Font ((float) area.getHeight() * 0.5f), tab.getButtonText().trim(), area,
                       juce::Justification::centred);
}

//==================================================================================================

// The widest text a knob shows over all the steps of its parameter. Widths grow in proportion
// to the font's height, so one font measures them for every unit.
juce::String widestValueText (juce::Slider& knob, const PluginParameter& parameter)
{
    const juce::Font font (100.0f);
    juce::String widest;
    for (int step = 0; step < parameter.getNumSteps(); ++step)
    {
        const auto text = knob.getTextFromValue (parameter.realForStep (step));
        if (font.getStringWidthFloat (text) > font.getStringWidthFloat (widest))
            widest = text;
    }
    return widest;
}

// The texts of the window and the controls over them, at the window's current unit.
class EditorTextAreas : public EditorFixture
{
protected:
    // A text drawn by owner at a place given in owner's coordinates, as the user sees it: cut to
    // the owner, to every ancestor and to the window.
    void add (const juce::String& text, const juce::Component& owner, juce::Rectangle<float> local)
    {
        auto area = editor->getLocalArea (&owner, local.getIntersection (owner.getLocalBounds().toFloat()));
        for (auto* c = owner.getParentComponent(); c != nullptr && c != editor.get(); c = c->getParentComponent())
            area = area.getIntersection (editor->getLocalArea (c, c->getLocalBounds().toFloat()));
        texts.push_back ({ text, &owner, area.getIntersection (editor->getLocalBounds().toFloat()) });
    }

    void addLabel (juce::Label& label) { add (label.getText(), label, labelText (label, label.getText())); }

    void addPanelTexts (SliderPanel& panel, const juce::String& title)
    {
        const int u = panel.getUnit();
        add (title, panel, lineOfText (juce::Font ((float) u), title, { 0, 0, panel.getWidth(), u }, juce::Justification::centred));

        for (int i = 0; i < panel.getNumSliders(); ++i)
        {
            auto& knob = dynamic_cast<PluginParameterSlider&> (*panel.getSlider (i));
            // The name 1.25 units above the knob.
            add (knob.getName(), panel,
                 lineOfText (juce::Font ((float) u * 4.0f / 5.0f), knob.getName(), knob.getBounds().translated (0, -(5 * u / 4)),
                             juce::Justification::centredTop));

            juce::Label* textBox = textBoxOf (knob);
            ASSERT_NE (textBox, nullptr) << knob.getName();
            const auto widest = widestValueText (knob, *knob.getParameter());
            add (widest, *textBox, labelText (*textBox, widest));
        }
    }

    // The dB numbers of the left and right scales, drawn by the page.
    void addScaleNumbers()
    {
        const int u = page->getUnit();
        const int x0 = juce::roundToInt (40.0 * u), y0 = juce::roundToInt (7.0 * u);
        const int height = (int) (8.0f * (float) u - 1.0f);
        const juce::Font font ((float) SettingsPageMeters::numberHeight);
        for (int mark : SettingsPageMeters::scaleMarks())
        {
            const int row = y0 + height - (mark + 30) * height / 40;
            const juce::String number (mark);
            add ("left " + number, *page, lineOfText (font, number, { x0 - 26, row - 6, 20, 12 }, juce::Justification::right));
            add ("right " + number, *page,
                 lineOfText (font, number, { 40 * u + 79 + 6, row - 6, 20, 12 }, juce::Justification::left));
        }
    }

    void collectTexts()
    {
        texts.clear();

        addLabel (*editor->getAboutLabel());
        juce::TabbedButtonBar& tabBar = editor->getTabs()->getTabbedButtonBar();
        for (int i = 0; i < tabBar.getNumTabs(); ++i)
            add (tabBar.getTabButton (i)->getButtonText(), *tabBar.getTabButton (i), tabText (*tabBar.getTabButton (i)));

        addPanelTexts (page->getDetectionPanel(), SettingsPageTexts::detectionPanelTitle);
        addPanelTexts (page->getSettingsPanel(), SettingsPageTexts::settingsPanelTitle);

        for (juce::ToggleButton* toggle : std::initializer_list<juce::ToggleButton*> {
                 &page->getModeToggle(), &page->getGlitchToggle(), &page->getLimiterToggle(),
                 &page->getDynamicThresholdToggle(), &page->getDifferentClipsToggle(), &page->getLookAheadButton (0),
                 &page->getLookAheadButton (1), &page->getLookAheadButton (2) })
            add (toggle->getButtonText(), *toggle, toggleText (*toggle));

        for (juce::TextButton* button : { &page->getResetButton(), &page->getPresetButton() })
            add (button->getButtonText(), *button, textButtonText (*button));

        addLabel (*page->getLookAheadLabel());
        for (int i = 0; i < vantrel_windows::meterCaptionCount; ++i)
            addLabel (*page->getMeterCaption ((vantrel_windows::MeterCaption) i));

        addScaleNumbers();
    }

    std::vector<std::pair<juce::String, juce::Component*>> controls() const
    {
        auto result = operableControls (*page);
        juce::TabbedButtonBar& tabBar = editor->getTabs()->getTabbedButtonBar();
        for (int i = 0; i < tabBar.getNumTabs(); ++i)
            result.emplace_back ("tab " + tabBar.getTabButton (i)->getButtonText(), tabBar.getTabButton (i));
        return result;
    }

    // Every overlap of two texts and every text under a control that does not own it, one line
    // each ("'Out' overlaps 'right 10'", "limiter toggle covers 'left -30'", with the areas).
    std::vector<std::string> faults()
    {
        collectTexts();
        std::vector<std::string> found;
        const auto describe = [] (const juce::Rectangle<float>& area) { return " " + area.toString() + " "; };

        for (const TextArea& text : texts)
            if (text.extent.isEmpty())
                found.push_back (("'" + text.text + "' is not drawn").toStdString());

        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i].extent.intersects (texts[j].extent))
                    found.push_back (("'" + texts[i].text + "' overlaps '" + texts[j].text + "'" + describe (texts[i].extent)
                                      + describe (texts[j].extent))
                                         .toStdString());

        for (const auto& [name, control] : controls())
        {
            const auto bounds = boundsIn (*editor, *control).toFloat();
            for (const TextArea& text : texts)
                if (! isOrIsInside (text.owner, *control) && bounds.intersects (text.extent))
                    found.push_back ((name + " covers '" + text.text + "'" + describe (bounds) + describe (text.extent))
                                         .toStdString());
        }
        return found;
    }

    std::vector<TextArea> texts;
};

class EditorReachableLayouts : public EditorTextAreas,
                               public ::testing::WithParamInterface<int>
{
};

std::string unitName (const ::testing::TestParamInfo<int>& info)
{
    return "unit" + std::to_string (info.param);
}

// The smallest size at unit u.
juce::Rectangle<int> smallestWindowAt (int u)
{
    return { 0, 0, (Vantrel_AudioProcessorEditor::defaultWidth * u + 15) / 16,
             (Vantrel_AudioProcessorEditor::defaultHeight * u + 15) / 16 };
}

std::string lines (const std::vector<std::string>& faults)
{
    std::string text;
    for (const auto& fault : faults)
        text += "\n  " + fault;
    return text;
}
} // namespace

TEST_P (EditorReachableLayouts, TextsAreApartAndNoControlCoversAnotherComponentsText)
{
    const int u = GetParam();
    ASSERT_EQ (juce::Font (15.0f).getTypefacePtr()->getName(), "DejaVu Sans")
        << "the text widths are those of DejaVu Sans (fonts-dejavu-core)";

    editor->setBoundsConstrained (smallestWindowAt (u));
    ASSERT_EQ (editor->getUnit(), u) << "the window reaches unit " << u << " at " << editor->getBounds().toString();

    const auto found = faults();
    EXPECT_TRUE (found.empty()) << "at unit " << u << ":" << lines (found);
}

INSTANTIATE_TEST_SUITE_P (Units, EditorReachableLayouts, ::testing::ValuesIn (reachableUnits), unitName);

// One unit further either way, which only a direct setSize gives, the layout is no longer clean:
// that is what sets the limits.
TEST_F (EditorTextAreas, UnitsJustOutsideTheLimitsAreNotClean)
{
    const auto contains = [] (const std::vector<std::string>& found, const std::string& fault) {
        return std::any_of (found.begin(), found.end(), [&] (const std::string& f) { return f.find (fault) == 0; });
    };

    editor->setBounds (smallestWindowAt (reachableUnits[0] - 1));
    const auto below = faults();
    EXPECT_TRUE (contains (below, "limiter toggle covers 'left -30'")) << lines (below);

    editor->setBounds (smallestWindowAt (std::end (reachableUnits)[-1] + 1));
    const auto above = faults();
    EXPECT_TRUE (contains (above, "'Out' overlaps 'right 10'")) << lines (above);
}
//==================================================================================================

class EditorSizeLimits : public EditorFixture
{
};

TEST_F (EditorSizeLimits, WindowReachesExactlyTheUnitsOfTheTable)
{
    // Every size the window's constrainer lets through, for a drag of the right edge, of the
    // bottom edge and of the corner, across and beyond the limits.
    juce::ComponentBoundsConstrainer& constrainer = *editor->getConstrainer();
    const juce::Rectangle<int> old = editor->getBounds();
    const juce::Rectangle<int> screen (0, 0, 100000, 100000);
    std::set<int> units;
    const auto reach = [&] (int width, int height, bool bottom, bool right) {
        juce::Rectangle<int> bounds (0, 0, width, height);
        constrainer.checkBounds (bounds, old, screen, false, false, bottom, right);
        units.insert (Vantrel_AudioProcessorEditor::unitForSize (bounds.getWidth(), bounds.getHeight()));
    };
    for (int side = 1; side <= 2 * Vantrel_AudioProcessorEditor::maximumWidth; ++side)
    {
        reach (side, old.getHeight(), false, true);
        reach (old.getWidth(), side, true, false);
        reach (side, side, true, true);
        reach (side, side / 3, true, true);
    }

    EXPECT_EQ (units, std::set<int> (std::begin (reachableUnits), std::end (reachableUnits)));

    // The limits themselves keep the aspect ratio, so the window can take them exactly.
    using Editor = Vantrel_AudioProcessorEditor;
    for (auto limit : { juce::Rectangle<int> (0, 0, Editor::minimumWidth, Editor::minimumHeight),
                        juce::Rectangle<int> (0, 0, Editor::maximumWidth, Editor::maximumHeight) })
    {
        editor->setBoundsConstrained (limit);
        EXPECT_EQ (editor->getBounds(), limit);
    }
}
