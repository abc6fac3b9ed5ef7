#pragma once

#include <juce_graphics/juce_graphics.h>

/*  Drawing of the settings page's level meters: three pairs of vertical bars with fixed pixel
    sizes, placed at multiples of the page's unit, and dB scales beside them.

    A bar of height barHeight spans -30 dB at its bottom to its scale's top (0 dB or +10 dB) at
    its top; anything below -30 dB, a silent channel (minus infinity) and a NaN level draw as
    silence, with no height.
*/
namespace SettingsPageMeters
{
    constexpr juce::uint32 barColour = 0xff008000;
    constexpr juce::uint32 clipOverlayColour = 0xffffff00;
    constexpr juce::uint32 overLevelColour = 0xffff0000;
    constexpr juce::uint32 outlineColour = 0xfff5f5f5;
    constexpr juce::uint32 scaleTickColour = 0xff808080;
    constexpr juce::uint32 scaleNumberColour = 0x80f5f5f5;

    constexpr int barWidth = 10;
    constexpr int pairSpacing = 30;      ///< from the left bar of one pair to the next pair's
    constexpr int rightBarOffset = 9;    ///< the two bars of a pair share one pixel column
    constexpr int tickLength = 4;
    constexpr int numberHeight = 10;
    constexpr float bottomDecibels = -30.0f;

    /** 20 log10 (level) in single precision: 0 gives minus infinity, a NaN or negative level NaN. */
    float levelToDecibels (float level);

    /** (clamp (decibels, -30, top) + 30) / 40 x barHeight, with minus infinity and NaN taken as
        -30: always a finite value in [0, barHeight] for a top of at most +10 dB. */
    float levelHeight (float decibels, float top, float barHeight);

    /** The marks of the scales, in dB: -30, -20, -12, 0, 10. */
    juce::Array<int> scaleMarks();
}

// Scales over `height` pixels from y down: mark m at y + height - (m + 30) x height / 40
// (integers, cut towards zero).

/** Ticks left of x, numbers right-justified in the 20 pixels ending 6 pixels left of x. */
void drawScaleLeft (juce::Graphics& g, const juce::Array<int>& marks, int x, int y, int height,
                    juce::Colour tickColour, juce::Colour numberColour);

/** Ticks right of x, numbers left-justified from 6 pixels right of x. */
void drawScaleRight (juce::Graphics& g, const juce::Array<int>& marks, int x, int y, int height,
                     juce::Colour tickColour, juce::Colour numberColour);

/** Bare ticks left of x and right of x + 20, no numbers. */
void drawScaleTicks (juce::Graphics& g, const juce::Array<int>& marks, int x, int y, int height,
                     juce::Colour tickColour);
