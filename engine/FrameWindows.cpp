#include "FrameWindows.h"

#include "FrameTuning.h"

#include <cmath>

void designFrameWindows (float* frameWindow, float* normalisationWindow, float* startRamp,
                         int32_t frameLength, int32_t hopSize)
{
    const double pi = 3.14159265358979323846;

    // Periodic square-root Hann: its square is a Hann window, whose shifts by N / 4 (or any divisor
    // of N / 2) sum to a constant, and it falls to 0 at the frame start so frames join smoothly.
    for (int32_t k = 0; k < frameLength; ++k)
        frameWindow[k] = (float) std::sqrt (0.5 - 0.5 * std::cos (2.0 * pi * k / frameLength));

    // The energies are summed from the stored single-precision window, so the unity condition
    // holds for the values the engine actually multiplies by.
    double smallestSteadyEnergy = 0.0;
    for (int32_t j = 0; j < frameLength; ++j)
    {
        double steadyEnergy = 0.0;
        for (int32_t k = j % hopSize; k < frameLength; k += hopSize)
            steadyEnergy += (double) frameWindow[k] * frameWindow[k];
        normalisationWindow[j] = (float) (1.0 / steadyEnergy);
        if (j == 0 || steadyEnergy < smallestSteadyEnergy)
            smallestSteadyEnergy = steadyEnergy;
    }

    // After a restart output sample j holds the frames that start at 0, hopSize, ... up to j.
    const double energyFloor = smallestSteadyEnergy / FrameTuning::startRampGainLimit;
    for (int32_t j = 0; j < frameLength; ++j)
    {
        double startEnergy = 0.0;
        for (int32_t k = j; k >= 0; k -= hopSize)
            startEnergy += (double) frameWindow[k] * frameWindow[k];
        startRamp[j] = (float) (1.0 / std::fmax (startEnergy, energyFloor));
    }
}
