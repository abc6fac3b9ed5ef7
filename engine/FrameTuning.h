#pragma once

#include <cstdint>

// Values the frame engine chooses for itself, each with the reason for it. The creation step reads
// them; nothing here changes while blocks run.
namespace FrameTuning
{
// Frames overlap by three quarters (hop N / 4): the square-root Hann window then sums to a constant
// energy of 2, and four overlapping estimates per sample average out the solver's frame-edge
// errors. Measured on clipped tones and chords: hop N / 2 repairs 1 to 3 dB worse, hop N / 8 only
// 0.5 to 3 dB better at twice the cost.
constexpr int32_t hopDivisor = 4;

// The rebuilt frames of one parallel batch fill at most this many floats of frameBatch.
constexpr int32_t batchFloats = 0x200000;

// After a restart the first hop of output holds one frame whose window energy starts at 0; the
// start ramp's gain is capped at this multiple of the steady-state gain, so that segment fades in
// instead of amplifying frame-edge errors without bound, and every later sample is exact.
constexpr double startRampGainLimit = 4.0;

// Solver settings for one SpeedVsQuality step. The same values serve every frame length: scaling
// the step with N measured worse on pure tones at 2048 and 4096 and no better elsewhere.
struct SolverSettings
{
    int32_t coefficientStep;
    float tolerance;
    int32_t maxIterations;
};

// Provisional table. The coefficient step decides quality on tonal material: 2 (one pair per
// iteration) rebuilt moderately clipped tones 20 to 30 dB better than 4 or more, which stall
// early, and 1 gained a few dB more on chords; so the steps from the default on keep it small
// and the fast steps trade it for fewer iterations. Cost rises with every step. A residual below
// 0.005 measured worse, not better: the smallest residual then fits the clipped samples too closely.
constexpr int32_t qualityStepCount = 7;
constexpr SolverSettings solverSettingsByQualityStep[qualityStepCount] = {
    { 8, 0.020f, 15 },    // 0: 60 pairs at most, the cheapest repair that still gains on every input SDR
    { 4, 0.020f, 35 },    // 1: 70 pairs in finer steps; about twice step 0's cost
    { 2, 0.020f, 80 },    // 2: one pair per iteration from here on, the real-time preset's headroom on 2 cores
    { 2, 0.020f, 100 },   // 3: default; 100 pairs keep stereo 44.1 kHz at 10 dB input SDR well inside real time on 2 cores
    { 2, 0.010f, 160 },   // 4: 1024-sample frames reach their plateau (about 200 pairs) from here
    { 2, 0.005f, 250 },   // 5: 250 pairs for the longer look-aheads, whose frames need more
    { 1, 0.005f, 800 },   // 6: half-pair steps up to 400 pairs: best at 4096 samples (+0.2 dB over 2/400), 2.6x step 5's cost
};
}
