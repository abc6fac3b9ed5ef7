#pragma once

// Values the engine chooses for itself, each with the reason for it. The creation step reads them;
// nothing here changes while blocks run.
namespace EngineTuning
{
// Peak limiter
// 64 samples (1.45 ms at 44.1 kHz) is short enough to catch transients with one sub-block of
// look-ahead and divides every engine block, which is a multiple of 1024.
constexpr unsigned limiterSubBlockSize = 64;

// Glitch removal (on clean tones, chords, plucks, noise and drums, plain and 16-bit, 44.1-192 kHz, no sample changed)
// Two samples at 44.1/48 kHz and the same time above: of 0.02-0.2 ms, the bridge that softened steps most.
constexpr float glitchMinReachMs = 0.045f;
// T = 0.2 x min(peak, 0.25): jumps from 0.05 up in loud blocks, from a fifth of the level in quiet ones.
constexpr float glitchThresholdFactor = 0.2f;
// A difference this small marks a flat spot where a half-cosine joins smoothly (best of 0.0005-0.01).
constexpr float glitchQuietDifference = 0.001f;
// Clean material reached 2.3 (a pluck starting in one sample), 16-bit noise floors 2.1: 3 keeps a margin.
constexpr float glitchDominanceRatio = 3.0f;
// 2 ms lowered that clean worst case from 2.7 at 1 ms; above 96 kHz it shrinks to the 192-sample carry row.
constexpr float glitchWindowMs = 2.0f;
// Searches reach 0.4 ms to each side: longer bridges replaced more of the tone than they removed of the click.
constexpr float glitchMaxReachMs = 0.4f;
}
