#pragma once

#include "AudioSignal.h"

// Signal-to-distortion ratio in dB of estimate against reference over the whole signal, all
// channels together: 10 log10(sum reference^2 / sum (reference - estimate)^2), in double precision.
// Both signals must have the same shape. An exact estimate gives +infinity.
double sdrDb (const AudioSignal& reference, const AudioSignal& estimate);

// SDR improvement of a repair: sdr(reference, repaired) - sdr(reference, clipped).
double deltaSdrDb (const AudioSignal& reference, const AudioSignal& clipped, const AudioSignal& repaired);
