#pragma once

// Values the engine chooses for itself, each with the reason for it. The creation step reads them;
// nothing here changes while blocks run.
namespace EngineTuning
{
// Peak limiter
// 64 samples (1.45 ms at 44.1 kHz) is short enough to catch transients with one sub-block of
// look-ahead and divides every engine block, which is a multiple of 1024.
constexpr unsigned limiterSubBlockSize = 64;

// Glitch removal (values measured on clicks in music and on clean tones and noise)
// Half-width of the narrowest bridge: a one-sample step needs at least two samples on each side.
constexpr int glitchMinReach = 2;
// T = 0.5 x min(peak, 0.25): a click must jump by at least an eighth of full scale in loud passages.
constexpr float glitchThresholdFactor = 0.5f;
// A boundary search stops at a difference this small: the signal is locally smooth there.
constexpr float glitchQuietDifference = 0.005f;
// A glitch must stand four times above every other difference of its neighbourhood.
constexpr float glitchDominanceRatio = 4.0f;
// Neighbourhood of 1 ms, shortened at high rates so it never exceeds the 192-entry carry.
constexpr float glitchWindowMs = 1.0f;
// Bridges reach at most 0.5 ms to each side of the glitch.
constexpr float glitchMaxReachMs = 0.5f;
}
