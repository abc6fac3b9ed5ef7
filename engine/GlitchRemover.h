#pragma once

#include "EngineTypes.h"

#include <cstdint>
#include <type_traits>

// Click removal for one channel of an engine block, run before clip detection. A glitch is a
// first difference that is large against the block's level and dominates every other difference
// within a short neighbourhood on both sides; each one is replaced by a half-cosine bridge
// between two quiet points around it.

constexpr int32_t glitchChannelCapacity = 8;    // rows of the per-channel carries
constexpr int32_t glitchWindowCapacity = 192;   // longest neighbourhood, in samples
constexpr int32_t glitchHistoryCapacity = 4096; // longest frame length, in samples

struct GlitchRemover
{
    // Parameters, set by configureGlitchRemover; they do not change while blocks run.
    int32_t minReach;      // smallest half-width of a bridge; also the margin kept from the window's end
    float thresholdFactor; // threshold T = |min(block peak, 0.25) x thresholdFactor|
    float quietDifference; // a boundary search stops at the first difference below this
    float dominanceRatio;  // a glitch exceeds this times the largest difference on each side
    float windowMs;        // neighbourhood length in milliseconds
    uint32_t sampleRate;   // Hz
    int32_t maxReach;      // boundary searches look at distances minReach .. maxReach - 1

    // Per-channel carries from one block to the next.
    float differenceCarry[glitchChannelCapacity][glitchWindowCapacity]; // the differences just before the next window
    float sampleCarry[glitchChannelCapacity][glitchHistoryCapacity];    // the last N samples after removal: the next history
    int32_t carryFromPreviousBlock[glitchChannelCapacity]; // 1 when the carries were written by the channel's previous block
};

static_assert (std::is_standard_layout_v<GlitchRemover>, "GlitchRemover is a plain record");

// Sets the parameters for a sample rate and clears the carries. Called when the engine is created.
void configureGlitchRemover (GlitchRemover* remover, uint32_t sampleRate);

// The tuned neighbourhood in milliseconds, shortened at high rates so that the window length
// stays within glitchWindowCapacity.
float glitchWindowMsForRate (uint32_t sampleRate);

// The neighbourhood length e in samples: trunc(sampleRate / 1000 x windowMs) in single precision,
// never above glitchWindowCapacity.
int32_t glitchWindowLength (const GlitchRemover* remover);

// Removes the glitches of channel c in place. On firstBlock, samples is the whole channel input
// (N history samples then the new ones) and count = N + n; otherwise samples points at the first
// new sample and count = n, and samples[-N .. 0) is replaced by the history this channel's
// previous call left. On firstBlock, and when that call was not the previous block of the channel
// (see markGlitchCarryStale), the block is a fresh start: the whole input is examined as it
// stands, with zeros for the differences before it. peak is the block's largest magnitude;
// scratch holds at least N + n + e floats. Requires N <= glitchHistoryCapacity, N >= 2e and
// c < glitchChannelCapacity.
void removeGlitches (GlitchRemover* remover, float* samples, int32_t count, float peak, float* scratch,
                     int32_t c, EngineBlockFlags flags, int32_t N);

// Tells the remover that channel c ran a block without it, so its carries no longer join the
// next block. The engine calls this for every repaired block in which glitch removal is off.
void markGlitchCarryStale (GlitchRemover* remover, int32_t c);
