// The settings page's meters at u = 16, probed pixel by pixel down the inner columns of the bars:
// levels, overlays, silence (0 and NaN), mono, and the scales.

#include "test_editor_fixture.h"

#include "SettingsPageMeters.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace orvane::test;

namespace
{
// Paints the settings page into an image and reads the colours down one column inside each of the
// six meter bars, so that each bar's drawing becomes a short text such as "bg 113-143, green
// 144-238". The fixture checks that the page unit is 16, because every pixel position here depends
// on it, and zeroes every peak and threshold field before each test. One table test sets processor
// fields and parameters row by row and compares the runs. Further tests check mono input, the
// outlines and scale marks, and call levelToDecibels and levelHeight directly for silence, NaN,
// negative and infinite levels.
constexpr int meterLeft = 640, meterTop = 112, barHeight = 128;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Gives the colours the meters are expected to use short names, so that expected runs stay
// readable; any other colour falls back to its ARGB display string, so an unexpected colour shows
// in the failure text.
juce::String colourName (juce::Colour colour)
{
    switch (colour.getARGB())
    {
        case vantrel_windows::backgroundColour: return "bg";
        case SettingsPageMeters::barColour: return "green";
        case SettingsPageMeters::clipOverlayColour: return "yellow";
        case SettingsPageMeters::overLevelColour: return "red";
        default: return colour.toDisplayString (true);
    }
}

// The colours down column x between the outline's top and bottom rows, as runs
// "colour first-last", for example "bg 113-143, green 144-238".
juce::String columnRuns (const juce::Image& image, int x)
{
    juce::StringArray runs;
    juce::String current;
    int first = 0;
    const auto close = [&] (int last) { runs.add (current + " " + juce::String (first) + "-" + juce::String (last)); };

    // Rows 113 to 238 only: the outline rows 112 and 239 are skipped, so a silent bar reads "bg
    // 113-238".
    for (int y = meterTop + 1; y < meterTop + barHeight - 1; ++y)
    {
        const juce::String name = colourName (image.getPixelAt (x, y));
        if (name != current)
        {
            // current is empty only on the first row, so that row opens a run without closing one.
            if (current.isNotEmpty())
                close (y - 1);
            current = name;
            first = y;
        }
    }
    // The loop always leaves one run open, which is closed here at the last inner row, 238.
    close (meterTop + barHeight - 2);
    return runs.joinIntoString (", ");
}

// The order of the enumerators is the index into innerColumn's table.
enum Bar
{
    inputLeft,
    inputRight,
    engineLeft,
    engineRight,
    outputLeft,
    outputRight
};

int innerColumn (Bar bar)
{
    // The left edges of the bars: the two channels of a group sit 9 pixels apart and the groups 30
    // pixels apart.
    const int left[] = { meterLeft, meterLeft + 9, meterLeft + 30, meterLeft + 39, meterLeft + 60, meterLeft + 69 };
    // +4 picks a column well inside the 10-pixel-wide outline.
    return left[bar] + 4;
}

class MeterDrawing : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // An ASSERT so that the rest of the test does not run against a different layout.
        ASSERT_EQ (page->getUnit(), 16);
        setAll (0.0f);
    }

    void setAll (float level)
    {
        // Both channels of all five per-channel fields, so that no level is left from an earlier
        // row or test.
        for (int c = 0; c < 2; ++c)
            for (auto* field : { processor->inputPeak, processor->engineOutputPeak, processor->outputPeak,
                                 processor->upperThreshold, processor->upperSamplePeak })
                field[c].store (level);
    }

    juce::Image paintPage()
    {
        // The image is cleared to transparent, so anything the page does not paint fails to match
        // the background colour.
        juce::Image image (juce::Image::ARGB, page->getWidth(), page->getHeight(), true);
        juce::Graphics g (image);
        // Only the page's own paint is called, so child components are not in the image.
        page->paint (g);
        return image;
    }
};
} // namespace

TEST_F (MeterDrawing, BarsAndOverlays)
{
    using Setup = std::function<void (Vantrel_AudioProcessor&)>;
    struct Row
    {
        const char* name;
        Setup setup;
        Bar bar;
        const char* runs;
    };
    // Returns a setup that switches the limiter mode and sets its ceiling parameter, for use
    // inside the rows' lambdas.
    const auto limiter = [] (bool on, float ceiling = 0.0f) {
        return [on, ceiling] (Vantrel_AudioProcessor& p) {
            p.limiterModeParam->setValueReal (on ? 1.0f : 0.0f);
            p.limiterPeakValueParam->setValueReal (ceiling);
        };
    };
    // Returns a setup for the left channel's clip overlay: the input level, the detected sample
    // peak and threshold, engine readiness and the repair mode.
    const auto clipDetection = [] (float input, float samplePeak, float threshold, bool ready, bool repairOn) {
        return [=] (Vantrel_AudioProcessor& p) {
            p.inputPeak[0] = input;
            p.upperSamplePeak[0] = samplePeak;
            p.upperThreshold[0] = threshold;
            p.engineReady = ready ? 1 : 0;
            p.vantrelModeParam->setValueReal (repairOn ? 1.0f : 0.0f);
        };
    };

    // Expected runs are derived from the heights tested at the bottom of this file: a level of 1.0
    // is 96 px high on a 128 px scale, so its top is 112 + 128 - 96 = 144.
    const Row rows[] = {
        // 0 dB reaches the 0 dB mark (row 144); more is drawn as 0 dB.
        { "input 1.0", [] (auto& p) { p.inputPeak[0] = 1.0f; }, inputLeft, "bg 113-143, green 144-238" },
        { "input 2.0", [] (auto& p) { p.inputPeak[0] = 2.0f; }, inputLeft, "bg 113-143, green 144-238" },
        { "input right 0.5", [] (auto& p) { p.inputPeak[1] = 0.5f; }, inputRight, "bg 113-162, green 163-238" },
        { "silent input", [] (auto&) {}, inputLeft, "bg 113-238" },
        { "NaN input", [] (auto& p) { p.inputPeak[0] = notANumber; }, inputLeft, "bg 113-238" },
        { "negative input", [] (auto& p) { p.inputPeak[0] = -1.0f; }, inputLeft, "bg 113-238" },
        { "input below -30 dB", [] (auto& p) { p.inputPeak[0] = 0.01f; }, inputLeft, "bg 113-238" },

        // Output 2.0 (+6.02 dB): 115 pixels, the top 19 red while the limiter is off.
        { "output 2.0, limiter off",
          [&] (auto& p) { limiter (false) (p); p.outputPeak[0] = 2.0f; }, outputLeft,
          "bg 113-123, red 124-142, green 143-238" },
        { "output right 2.0, limiter off",
          [&] (auto& p) { limiter (false) (p); p.outputPeak[1] = 2.0f; }, outputRight,
          "bg 113-123, red 124-142, green 143-238" },
        { "output 2.0, limiter on",
          [&] (auto& p) { limiter (true) (p); p.outputPeak[0] = 2.0f; }, outputLeft, "bg 113-123, green 124-238" },
        { "output 1.0, limiter off", [&] (auto& p) { limiter (false) (p); p.outputPeak[0] = 1.0f; }, outputLeft,
          "bg 113-143, green 144-238" },
        { "NaN output, limiter off", [&] (auto& p) { limiter (false) (p); p.outputPeak[0] = notANumber; }, outputLeft,
          "bg 113-238" },

        // Engine output at 0 dB over a -1 dB ceiling: red down to the -1 dB height (92.8 px).
        { "engine 1.0 over a -1 dB ceiling",
          [&] (auto& p) { limiter (true, -1.0f) (p); p.engineOutputPeak[0] = 1.0f; }, engineLeft,
          "bg 113-143, red 144-146, green 147-238" },
        { "engine 1.0, limiter off", [&] (auto& p) { limiter (false, -1.0f) (p); p.engineOutputPeak[0] = 1.0f; },
          engineLeft, "bg 113-143, green 144-238" },
        { "engine 2.0, limiter off", [&] (auto& p) { limiter (false) (p); p.engineOutputPeak[1] = 2.0f; },
          engineRight, "bg 113-123, red 124-142, green 143-238" },
        { "NaN engine output, limiter on", [&] (auto& p) { limiter (true, -6.0f) (p); p.engineOutputPeak[0] = notANumber; },
          engineLeft, "bg 113-238" },

        // Yellow from the bar top down to the detected threshold's height.
        { "input above the clip threshold", clipDetection (1.0f, 1.0f, 0.5f, true, true), inputLeft,
          "bg 113-143, yellow 144-162, green 163-238" },
        { "input below the clip threshold", clipDetection (0.25f, 1.0f, 0.5f, true, true), inputLeft,
          "bg 113-181, yellow 182-182, green 183-238" },
        { "NaN threshold", clipDetection (1.0f, 1.0f, notANumber, true, true), inputLeft, "bg 113-143, yellow 144-238" },
        { "repair off", clipDetection (1.0f, 1.0f, 0.5f, true, false), inputLeft, "bg 113-143, green 144-238" },
        { "engine not ready", clipDetection (1.0f, 1.0f, 0.5f, false, true), inputLeft, "bg 113-143, green 144-238" },
        { "sample peak below -30 dB", clipDetection (1.0f, 0.01f, 0.005f, true, true), inputLeft,
          "bg 113-143, green 144-238" },
        { "NaN sample peak", clipDetection (1.0f, notANumber, 0.5f, true, true), inputLeft, "bg 113-143, green 144-238" },
    };

    // Every row starts from defaults, an engine that is not ready and zero levels, so one row's
    // setup cannot leak into the next.
    for (const Row& row : rows)
    {
        processor->resetToDefaults();
        processor->engineReady = 0;
        setAll (0.0f);
        row.setup (*processor);
        // The row's name goes into the failure message, so a failing row can be found in the
        // table.
        EXPECT_EQ (columnRuns (paintPage(), innerColumn (row.bar)), row.runs) << row.name;
    }
}

TEST_F (MeterDrawing, MonoInputLeavesTheRightBarsEmpty)
{
    // Only channel 0 gets a level, as a mono source would.
    processor->inputPeak[0] = 0.5f;
    processor->engineOutputPeak[0] = 0.5f;
    processor->outputPeak[0] = 0.5f;
    const juce::Image image = paintPage();
    for (Bar bar : { inputRight, outputRight, engineRight })
        EXPECT_EQ (columnRuns (image, innerColumn (bar)), "bg 113-238") << bar;
    // The left bars must show something; otherwise the right bars' emptiness would prove nothing.
    for (Bar bar : { inputLeft, outputLeft, engineLeft })
        EXPECT_NE (columnRuns (image, innerColumn (bar)), "bg 113-238") << bar;
}

TEST_F (MeterDrawing, OutlinesAndScales)
{
    const juce::Image image = paintPage();
    // Painted with every level at zero, so the outlines are checked around silent bars.
    const juce::Colour outline (SettingsPageMeters::outlineColour);

    // Outlines 10 x 128 from y = 112 at every bar, also around a silent one.
    for (int x : { 640, 649, 670, 679, 700, 709 })
    {
        EXPECT_EQ (image.getPixelAt (x + 4, meterTop), outline) << x;
        // Together with the top-row check and the background just below it, this pins the outline
        // to exactly 128 rows.
        EXPECT_EQ (image.getPixelAt (x + 4, meterTop + barHeight - 1), outline) << x;
        EXPECT_EQ (image.getPixelAt (x + 4, meterTop + barHeight), juce::Colour (vantrel_windows::backgroundColour)) << x;
    }

    // Marks at y = 239 (-30), 208 (-20), 182 (-12), 144 (0) and 112 (+10): a tick (a one-pixel
    // line centred on the row edge, so it shades the row above as well) on each scale, and the
    // numbers in x 614..634 and 725..745.
    const auto drawnIn = [&] (juce::Rectangle<int> area) {
        // Counts the pixels in the area that differ from the background colour.
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) != juce::Colour (vantrel_windows::backgroundColour) ? 1 : 0;
        return count;
    };
    for (int markRow : { 239, 208, 182, 144, 112 })
    {
        SCOPED_TRACE (markRow);
        // The 3 x 2 area spans the row edge; 6 means both rows of all three columns are shaded, as
        // a centred one-pixel line would shade them.
        for (int tickX : { 636, 666, 690, 720 })
            EXPECT_EQ (drawnIn ({ tickX, markRow - 1, 3, 2 }), 6) << "tick at x " << tickX;
        EXPECT_GT (drawnIn ({ 614, markRow - 6, 20, 12 }), 10) << "left number";
        EXPECT_GT (drawnIn ({ 725, markRow - 6, 20, 12 }), 10) << "right number";
        // x 750 lies right of the right-hand numbers (725 + 20), so nothing may be drawn there.
        EXPECT_EQ (drawnIn ({ 680 + 20 + 50, markRow - 6, 20, 12 }), 0) << "nothing further right";
    }
}

// Calls the height functions directly, without painting: level, scale top in dB and expected
// height in pixels.
TEST (SettingsPageMeterHeights, SilenceAndNaNHaveNoHeight)
{
    using namespace SettingsPageMeters;
    struct Row
    {
        float level;
        float top;
        float height;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        { 1.0f, 0.0f, 96.0f },  { 2.0f, 0.0f, 96.0f }, { 2.0f, 10.0f, 115.26587f }, { 0.0f, 0.0f, 0.0f },
        { notANumber, 0.0f, 0.0f },    { notANumber, 10.0f, 0.0f },  { -1.0f, 10.0f, 0.0f },      { inf, 10.0f, 128.0f },
        { 0.01f, 0.0f, 0.0f },
    };
    for (const Row& row : rows)
    {
        // The level is converted to dB first, then placed on a 128 px scale whose top is row.top
        // dB; for example, a level of 0.01 is -40 dB and gets no height.
        const float height = levelHeight (levelToDecibels (row.level), row.top, 128.0f);
        // NaN and infinite levels must still give a finite height, so drawing never receives NaN.
        EXPECT_TRUE (std::isfinite (height)) << row.level;
        EXPECT_NEAR (height, row.height, 1e-4f) << row.level << " on a scale to " << row.top;
    }
}
