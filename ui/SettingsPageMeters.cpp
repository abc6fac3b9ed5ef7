/*
 * Draws the settings page's three pairs of level meters (input, repaired signal before the
 * limiter, final output) and their dB scales. Peaks that the processor stores in atomics are read,
 * turned into dB and mapped linearly onto a bar spanning -30 to +10 dB, with overlays for the
 * parts above a clip threshold or ceiling.
 */
#include "SettingsPageMeters.h"

#include "PluginParameter.h"
#include "VantrelAudioProcessor.h"
#include "VantrelWindows.h"

#include <cmath>

namespace SettingsPageMeters
{
float levelToDecibels (float level)
{
    // A level of 0 gives minus infinity and a negative level gives NaN; both are left for
    // levelHeight to place.
    return 20.0f * std::log10 (level);
}

float levelHeight (float decibels, float top, float barHeight)
{
    // Written so that NaN fails the comparison and lands on the bottom: a NaN height would reach
    // an undefined float-to-int conversion when the bar is drawn.
    const float clamped = decibels >= bottomDecibels ? juce::jmin (decibels, top) : bottomDecibels;
    // Maps -30 dB to 0 and +10 dB to the full height, e.g. -10 dB on an 80-pixel bar gives 20 / 40
    // * 80 = 40; a top of 0 caps the bar at three quarters.
    return (clamped + 30.0f) / 40.0f * barHeight;
}

juce::Array<int> scaleMarks()
{
    return { -30, -20, -12, 0, 10 };
}
} // namespace SettingsPageMeters

namespace
{
using namespace SettingsPageMeters;

int markY (int mark, int y, int height)
{
    // The same mapping in integer pixels, counted up from the bottom, e.g. mark 0 with y 10 and
    // height 79 gives 89 - 2370 / 40 = 89 - 59 = 30.
    return y + height - (mark + 30) * height / 40;
}

void drawTick (juce::Graphics& g, int fromX, int toX, int y)
{
    g.drawLine ((float) fromX, (float) y, (float) toX, (float) y, 1.0f);
}

void drawScale (juce::Graphics& g, const juce::Array<int>& marks, int x, int y, int height, juce::Colour tickColour,
                juce::Colour numberColour, bool numbersOnTheLeft)
{
    g.setFont (juce::Font ((float) numberHeight));

    for (int mark : marks)
    {
        const int markRow = markY (mark, y, height);
        g.setColour (tickColour);
        drawTick (g, x, numbersOnTheLeft ? x - tickLength : x + tickLength, markRow);

        g.setColour (numberColour);
        if (numbersOnTheLeft)
            g.drawText (juce::String (mark), x - 26, markRow - 6, 20, 12, juce::Justification::right);
        else
            g.drawText (juce::String (mark), x + 6, markRow - 6, 20, 12, juce::Justification::left);
    }
}

// One bar's vertical geometry: the bar spans y0 to y0 + barHeight and grows from the bottom.
struct BarColumn
{
    float barHeight;
    int y0;

    // Truncated to int, so the bar's top row is y0 + barHeight - height.
    int top (float height) const { return (int) (barHeight - height + (float) y0); }

    void fill (juce::Graphics& g, int x, float height) const
    {
        g.setColour (juce::Colour (barColour));
        g.fillRect (x, top (height), barWidth, (int) height);
    }

    void overlay (juce::Graphics& g, juce::uint32 colour, int x, float height, int overlayHeight) const
    {
        g.setColour (juce::Colour (colour));
        // An overlay starts at the bar's current top and reaches overlayHeight pixels down.
        g.fillRect (x, top (height), barWidth, overlayHeight);
    }

    void outline (juce::Graphics& g, int x) const
    {
        g.setColour (juce::Colour (outlineColour));
        g.drawRect (x, y0, barWidth, (int) barHeight, 1);
    }
};

float loadLevel (const std::atomic<float>& field)
{
    // Relaxed loads suffice because each value is only displayed, with no ordering against the
    // others.
    return field.load (std::memory_order_relaxed);
}
} // namespace

void drawScaleLeft (juce::Graphics& g, const juce::Array<int>& marks, int x, int y, int height, juce::Colour tickColour,
                    juce::Colour numberColour)
{
    drawScale (g, marks, x, y, height, tickColour, numberColour, true);
}

void drawScaleRight (juce::Graphics& g, const juce::Array<int>& marks, int x, int y, int height, juce::Colour tickColour,
                     juce::Colour numberColour)
{
    drawScale (g, marks, x, y, height, tickColour, numberColour, false);
}

// Ticks only, pointing left from x and right from x + 20, for the middle pair, which has no
// numbers.
void drawScaleTicks (juce::Graphics& g, const juce::Array<int>& marks, int x, int y, int height, juce::Colour tickColour)
{
    g.setColour (tickColour);
    for (int mark : marks)
    {
        const int markRow = markY (mark, y, height);
        drawTick (g, x, x - tickLength, markRow);
        drawTick (g, x + 20, x + 20 + tickLength, markRow);
    }
}

void vantrel_windows::paintMeters (juce::Graphics& g)
{
    if (processor == nullptr)
        return;

    // All geometry scales with unit.
    const float barHeight = 8.0f * (float) unit;
    const int x0 = juce::roundToInt (40.0 * unit);
    const int y0 = juce::roundToInt (7.0 * unit);
    const BarColumn column { barHeight, y0 };

    const bool repairOn = processor->vantrelModeParam->getStep() != 0;
    const bool limiterOn = processor->limiterModeParam->getStep() != 0;
    const bool engineReady = processor->engineReady.load (std::memory_order_relaxed) != 0;
    // Without the limiter the ceiling for the middle bars is 0 dB.
    const float ceilingDecibels = limiterOn ? processor->limiterPeakValueParam->realForStep (
                                                  processor->limiterPeakValueParam->getStep())
                                            : 0.0f;

    // Input after the input gain; yellow marks how far it reaches above the detected clip level.
    for (int c = 0; c < 2; ++c)
    {
        const int x = x0 + c * rightBarOffset;
        const float height = levelHeight (levelToDecibels (loadLevel (processor->inputPeak[c])), 0.0f, barHeight);
        column.fill (g, x, height);
        // The clip overlay is drawn only with repair on, the engine ready and an upper sample peak
        // at least at the bottom of the scale; it covers the bar from its top down to the
        // threshold, at least 1 pixel, e.g. height 60 over threshold 50 gives 10 pixels.
        if (repairOn && engineReady && levelToDecibels (loadLevel (processor->upperSamplePeak[c])) >= bottomDecibels)
        {
            const float threshold =
                levelHeight (levelToDecibels (loadLevel (processor->upperThreshold[c])), 0.0f, barHeight);
            column.overlay (g, clipOverlayColour, x, height, juce::jmax (1, (int) (height - threshold)));
        }
        column.outline (g, x);
    }

    // The repaired signal before the limiter; red marks the part above the limiter's ceiling.
    for (int c = 0; c < 2; ++c)
    {
        const int x = x0 + pairSpacing + c * rightBarOffset;
        const float decibels = levelToDecibels (loadLevel (processor->engineOutputPeak[c]));
        // A top of 10 lets these bars show up to +10 dB, above the input bars' cap of 0 dB.
        const float height = levelHeight (decibels, 10.0f, barHeight);
        column.fill (g, x, height);
        if (decibels > ceilingDecibels)
            column.overlay (g, overLevelColour, x, height,
                            (int) (height - levelHeight (ceilingDecibels, 0.0f, barHeight)));
        column.outline (g, x);
    }

    // The final output; red marks the part above 0 dB while the limiter is off. The left bar
    // draws its outline before the overlay.
    for (int c = 0; c < 2; ++c)
    {
        const int x = x0 + 2 * pairSpacing + c * rightBarOffset;
        const float decibels = levelToDecibels (loadLevel (processor->outputPeak[c]));
        const float height = levelHeight (decibels, 10.0f, barHeight);
        const bool outlineFirst = c == 0;
        column.fill (g, x, height);
        if (outlineFirst)
            column.outline (g, x);
        if (! limiterOn && decibels > 0.0f)
            column.overlay (g, overLevelColour, x, height, (int) (height - 0.75f * barHeight));
        if (! outlineFirst)
            column.outline (g, x);
    }

    const juce::Array<int> marks = scaleMarks();
    // The scale is one pixel shorter than the bars.
    const int scaleHeight = (int) (barHeight - 1.0f);
    const juce::Colour tick (scaleTickColour);
    const juce::Colour number (scaleNumberColour);
    drawScaleLeft (g, marks, x0, y0, scaleHeight, tick, number);
    drawScaleRight (g, marks, 40 * unit + 79, y0, scaleHeight, tick, number);
    drawScaleTicks (g, marks, x0 + pairSpacing, y0, scaleHeight, tick);
}
