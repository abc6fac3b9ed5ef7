// The editor painted headless into images, written as PNG next to the test program for review
// (editor-790x460.png and others). Only robust facts are asserted: the background, that text is
// drawn, and that the meter readings change the meter area and nothing outside it.

#include "test_editor_fixture.h"

#include <functional>

using namespace orvane::test;

namespace
{
const juce::Colour background (vantrel_windows::backgroundColour);

class EditorRendering : public EditorFixture
{
};

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

void setMeters (Vantrel_AudioProcessor& processor, float input, float engineOutput, float output)
{
    for (int c = 0; c < 2; ++c)
    {
        processor.inputPeak[c] = input;
        processor.engineOutputPeak[c] = engineOutput;
        processor.outputPeak[c] = output;
        processor.upperSamplePeak[c] = input;
        processor.upperThreshold[c] = input * 0.7f;
    }
    processor.engineReady = 1;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> match)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += match (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}
} // namespace

TEST_F (EditorRendering, PaintsTheReferenceSizeForReview)
{
    setMeters (*processor, 0.7f, 1.2f, 0.9f);
    const juce::Image image = snapshot (*editor);
    ASSERT_EQ (image.getWidth(), 790);
    ASSERT_EQ (image.getHeight(), 460);
    EXPECT_TRUE (writePng (image, buildTreeOutputFolder().getChildFile ("editor-790x460.png")));

    // Empty places of the page (right of the meters, between the two panels) and of a panel
    // (between two knobs' text boxes) show the window background.
    const int pageTop = editor->getTabs()->getTabBarDepth();
    for (juce::Point<int> p : { juce::Point<int> (770, pageTop + 250), { 700, pageTop + 260 }, { 8, pageTop + 200 } })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), background) << p.toString();

    // Text is drawn (fonts are installed): light pixels in the preset button and the version label.
    const auto light = [] (juce::Colour c) { return c.getBrightness() > 0.7f; };
    EXPECT_GT (countPixels (image, boundsIn (*editor, editor->getSettingsPage()->getPresetButton()), light), 50);
    EXPECT_GT (countPixels (image, editor->getAboutLabel()->getBounds(), light), 50);
}

TEST_F (EditorRendering, MeterReadingsChangeOnlyTheMeterArea)
{
    vantrel_windows& settings = *editor->getSettingsPage();
    EXPECT_TRUE (settings.isTimerRunning());
    const juce::Rectangle<int> meterArea = settings.getMeterArea() + boundsIn (*editor, settings).getPosition();

    setMeters (*processor, 0.0f, 0.0f, 0.0f);
    const juce::Image silent = snapshot (*editor);
    setMeters (*processor, 1.0f, 2.0f, 1.5f);
    const juce::Image loud = snapshot (*editor);
    EXPECT_TRUE (writePng (loud, buildTreeOutputFolder().getChildFile ("editor-790x460-loud.png")));

    int changed = 0, changedOutside = 0;
    for (int y = 0; y < silent.getHeight(); ++y)
        for (int x = 0; x < silent.getWidth(); ++x)
            if (silent.getPixelAt (x, y) != loud.getPixelAt (x, y))
            {
                ++changed;
                changedOutside += meterArea.contains (x, y) ? 0 : 1;
            }
    EXPECT_GT (changed, 6 * 9 * 90) << "six bars of about 90 rows";
    EXPECT_EQ (changedOutside, 0) << "the timer repaints only " << meterArea.toString();

    // The meter bars are green where the level is, in the editor as the user sees it.
    const int pageTop = editor->getTabs()->getTabBarDepth();
    EXPECT_EQ (loud.getPixelAt (644, pageTop + 200), juce::Colour (0xff008000));
    EXPECT_EQ (silent.getPixelAt (644, pageTop + 200), background);
}

TEST_F (EditorRendering, PaintsOtherSizesForReview)
{
    // The smallest and the largest window, and a unit of 8 that only a direct setSize reaches.
    using Editor = Vantrel_AudioProcessorEditor;
    for (auto size : { juce::Point<int> (Editor::minimumWidth, Editor::minimumHeight),
                       { Editor::maximumWidth, Editor::maximumHeight }, { 395, 230 } })
    {
        editor->setSize (size.x, size.y);
        setMeters (*processor, 0.5f, 1.1f, 0.8f);
        const juce::Image image = snapshot (*editor);
        const auto name = "editor-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png";
        EXPECT_TRUE (writePng (image, buildTreeOutputFolder().getChildFile (name))) << name;
        EXPECT_EQ (image.getPixelAt (5, size.y - 5), background) << name;
    }
}
