#include "Clipping.h"

#include <algorithm>
#include <cmath>

const char* clipShapeName (ClipShape shape) { return shape == ClipShape::symmetric ? "sym" : "asym"; }

ClipLevels clipLevelsFor (ClipShape shape, float upper)
{
    return { upper, shape == ClipShape::symmetric ? -upper : -asymmetricLowerRatio * upper };
}

AudioSignal hardClip (const AudioSignal& signal, ClipLevels levels)
{
    AudioSignal clipped = signal;
    for (auto& channel : clipped.channels)
        for (float& v : channel)
            v = std::min (std::max (v, levels.lower), levels.upper);
    return clipped;
}

namespace
{
// SDR of the clipped signal against the signal, without building the clipped copy.
double clippingSdrDb (const AudioSignal& signal, ClipLevels levels)
{
    double signalEnergy = 0.0, errorEnergy = 0.0;
    for (const auto& channel : signal.channels)
        for (float v : channel)
        {
            const double e = static_cast<double> (v) - std::min (std::max (v, levels.lower), levels.upper);
            signalEnergy += static_cast<double> (v) * v;
            errorEnergy += e * e;
        }
    return errorEnergy == 0.0 ? HUGE_VAL : 10.0 * std::log10 (signalEnergy / errorEnergy);
}
}

ClipLevels findClipLevelsForSdr (const AudioSignal& signal, double targetSdrDb, ClipShape shape)
{
    // The SDR rises monotonically from 0 dB (level 0) to infinity (no sample clipped on either side).
    double low = 0.0, high = peakMagnitude (signal) / asymmetricLowerRatio;
    for (int iteration = 0; iteration < 60; ++iteration)
    {
        const double middle = 0.5 * (low + high);
        if (clippingSdrDb (signal, clipLevelsFor (shape, static_cast<float> (middle))) < targetSdrDb)
            low = middle;
        else
            high = middle;
    }
    return clipLevelsFor (shape, static_cast<float> (0.5 * (low + high)));
}

ClippedPair makeClippedPair (const AudioSignal& signal, double targetSdrDb, ClipShape shape, float ceiling)
{
    const ClipLevels levels = findClipLevelsForSdr (signal, targetSdrDb, shape);
    ClippedPair pair { signal, hardClip (signal, levels), levels };
    // An asymmetric level may lie above the positive peak, so the clipped peak can be either side's.
    const float gain = ceiling / peakMagnitude (pair.clipped);
    scaleSignal (pair.reference, gain);
    scaleSignal (pair.clipped, gain);
    pair.levels = { levels.upper * gain, levels.lower * gain };
    return pair;
}
