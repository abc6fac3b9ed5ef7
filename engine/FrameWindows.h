#pragma once

#include <cstdint>

// Fills the frame engine's three windows of frameLength floats each for frames hopSize apart
// (hopSize divides frameLength):
// - frameWindow: the analysis window, applied again as synthesis window in the overlap-add;
// - normalisationWindow: the steady-state gain, so that normalisationWindow[j] times the sum of
//   frameWindow[k]^2 over every k congruent to j modulo hopSize is 1;
// - startRamp: the gain of the first frameLength output samples after a restart, when only the
//   frames that begin inside the block have been added.
void designFrameWindows (float* frameWindow, float* normalisationWindow, float* startRamp,
                         int32_t frameLength, int32_t hopSize);
