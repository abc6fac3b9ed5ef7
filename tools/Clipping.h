#pragma once

#include "AudioSignal.h"

// Hard clipping. Symmetric clipping uses the same magnitude on both sides; asymmetric clipping cuts
// the negative side at asymmetricLowerRatio times the positive level, as an offset or a one-sided
// stage would.
enum class ClipShape
{
    symmetric,
    asymmetric
};

constexpr float asymmetricLowerRatio = 0.7f;

const char* clipShapeName (ClipShape shape);

struct ClipLevels
{
    float upper; // positive ceiling
    float lower; // negative floor
};

ClipLevels clipLevelsFor (ClipShape shape, float upper);

// min(max(x, lower), upper) for every sample.
AudioSignal hardClip (const AudioSignal& signal, ClipLevels levels);

// The levels of the given shape at which the clipped signal has exactly targetSdrDb against the
// signal (bisection on the upper level; the SDR grows monotonically with it). The signal must not
// be silent and targetSdrDb must be positive.
ClipLevels findClipLevelsForSdr (const AudioSignal& signal, double targetSdrDb, ClipShape shape);

// A reference and its clipped version at the given input SDR, both scaled so that the clipped
// signal peaks at ceiling (below full scale, as a clipped recording would be stored).
struct ClippedPair
{
    AudioSignal reference;
    AudioSignal clipped;
    ClipLevels levels; // after scaling
};

ClippedPair makeClippedPair (const AudioSignal& signal, double targetSdrDb, ClipShape shape, float ceiling);
