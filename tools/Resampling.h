#pragma once

#include "AudioSignal.h"

// Band-limited resampling to another rate (windowed-sinc interpolation, cut-off at the lower of
// the two Nyquist frequencies). Slow but accurate; meant for preparing test material.
AudioSignal resampleSignal (const AudioSignal& signal, int targetRate);
