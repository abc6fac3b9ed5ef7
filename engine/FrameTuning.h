#pragma once

#include <cstdint>

// Values the frame engine chooses for itself, each with the reason for it. The creation step reads
// them; nothing here changes while blocks run.
namespace FrameTuning
{
// The rebuilt frames of one parallel batch fill at most this many floats of frameBatch.
constexpr int32_t batchFloats = 0x200000;

// After a restart the first output samples hold only the frames begun so far, whose window energy
// starts at 0; the start ramp's gain is capped at this multiple of the steady-state gain, so the
// output fades in instead of amplifying frame-edge errors without bound. Every sample whose energy
// reaches the cap is exact: from the second hop on at hop N / 4, from 5 N / 16 on at hop N / 8.
constexpr double startRampGainLimit = 4.0;

// What one SpeedVsQuality step sets for one frame length. Quality is decided by how many coefficient
// pairs a frame may end with (k / 2 after maxIterations steps of coefficientStep): the tolerance
// is rarely reached, and a larger one stops easy frames too early (0.1 dB worse at 0.2, 0.3 dB at 0.4).
// Each frame length has its own best pair count, beyond which the sparse spectrum fits the clipped
// samples too closely and the repair gets worse again: about 150 pairs at 1024 samples, 250 to 300
// at 2048, 400 at 4096. Below that count, finer steps (1 = half a pair per iteration) and
// denser frames cost more and repair better. Frames overlap by three quarters (hop N / 4) up to
// step 4: the square-root Hann window then sums to a constant and four estimates per sample
// average out the solver's frame-edge errors; hop N / 8 repairs another 0.4 to 0.6 dB at twice
// the cost, so the two best steps use it.
struct QualitySettings
{
    int32_t hopDivisor; // hop = N / hopDivisor
    int32_t coefficientStep;
    float tolerance;
    int32_t maxIterations;
};

// Steps 0 to 3 are the same at every frame length; the default (3) keeps stereo 44.1 kHz at 10 dB
// input SDR inside real time on 2 cores with 1024-sample frames: 2.8x, and 1.2x to 1.6x on the
// one core that OpenMP's dynamic adjustment leaves it on a loaded machine. Each row's figures,
// measured: the mean full-signal SDR gain over the benchmark signals (symmetric and asymmetric
// hard clipping, input SDR 3 to 20 dB), and the real-time factor of that stereo material on 2
// idle cores.
constexpr int32_t frameLengthCount = 3; // 1024, 2048, 4096
constexpr int32_t qualityStepCount = 7;
constexpr QualitySettings settingsByFrameLength[frameLengthCount][qualityStepCount] = {
    {
        // 1024 samples
        { 4, 8, 0.020f, 15 },   // 0: 4.2 dB, 18x RT: 60 pairs in coarse steps, the cheapest that gains at every SDR
        { 4, 4, 0.020f, 35 },   // 1: 5.6 dB, 8.3x RT: 70 pairs in finer steps
        { 4, 2, 0.020f, 80 },   // 2: 6.7 dB, 3.7x RT: one pair per iteration
        { 4, 2, 0.020f, 100 },  // 3: 7.1 dB, 2.8x RT: default; 100 pairs, with room for a loaded machine
        { 4, 2, 0.010f, 160 },  // 4: 7.4 dB, 1.4x RT: 160 pairs, about the best count here (300: 0.25 dB worse)
        { 8, 2, 0.010f, 130 },  // 5: 7.8 dB, 1.1x RT: hop N / 8 with fewer pairs than step 4 (160: no better)
        { 8, 1, 0.005f, 250 },  // 6: 8.1 dB, 0.54x RT: half-pair steps up to 125 pairs (150: no better, 100: 0.1 dB worse)
    },
    {
        // 2048 samples
        { 4, 8, 0.020f, 15 },   // 0: 5.2 dB, 20x RT: steps 0 to 3 as at 1024 samples
        { 4, 4, 0.020f, 35 },   // 1: 6.6 dB, 11x RT: 70 pairs in finer steps
        { 4, 2, 0.020f, 80 },   // 2: 7.9 dB, 4.9x RT: one pair per iteration
        { 4, 2, 0.020f, 100 },  // 3: 8.4 dB, 3.4x RT: default
        { 4, 2, 0.010f, 160 },  // 4: 9.6 dB, 1.4x RT: 160 pairs, still below the best count here
        { 8, 2, 0.005f, 250 },  // 5: 10.7 dB, 0.48x RT: hop N / 8 at about the best count (250 to 300 pairs)
        { 8, 1, 0.005f, 500 },  // 6: 11.2 dB, 0.22x RT: the same count in half-pair steps (300: no better, 400: worse)
    },
    {
        // 4096 samples
        { 4, 8, 0.020f, 15 },   // 0: 5.5 dB, 14x RT: steps 0 to 3 as at 1024 samples
        { 4, 4, 0.020f, 35 },   // 1: 7.0 dB, 7.8x RT: 70 pairs in finer steps
        { 4, 2, 0.020f, 80 },   // 2: 8.1 dB, 3.9x RT: one pair per iteration
        { 4, 2, 0.020f, 100 },  // 3: 8.9 dB, 3.5x RT: default
        { 4, 2, 0.005f, 250 },  // 4: 11.6 dB, 1.1x RT: the longest frames gain most from more pairs
        { 8, 2, 0.005f, 300 },  // 5: 12.5 dB, 0.41x RT: hop N / 8; 0.25 dB better and cheaper than 1 / 800 at N / 4
        { 8, 1, 0.005f, 800 },  // 6: 13.2 dB, 0.15x RT: half-pair steps up to 400 pairs (500: no better)
    },
};

// The settings of a step for a frame length of 1024, 2048 or 4096; steps outside the table take
// its nearest end.
constexpr const QualitySettings& qualitySettingsFor (int32_t frameLength, int32_t qualityStep)
{
    const int32_t lengthIndex = frameLength >= 4096 ? 2 : frameLength >= 2048 ? 1 : 0;
    const int32_t step = qualityStep < 0 ? 0 : qualityStep >= qualityStepCount ? qualityStepCount - 1 : qualityStep;
    return settingsByFrameLength[lengthIndex][step];
}
}
