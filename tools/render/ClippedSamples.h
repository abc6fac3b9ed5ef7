#pragma once

#include "AudioSignal.h"

#include <cstddef>

// The measure of clipping that the render tool reports: per channel, the samples stuck at that
// channel's own extreme (exactly its largest positive value, or exactly its most negative one)
// in runs of at least two consecutive samples. Hard clipping leaves such flat runs at the
// ceiling; an unclipped waveform reaches its extreme in a single sample.
std::size_t countClippedSamples (const AudioSignal& signal);
