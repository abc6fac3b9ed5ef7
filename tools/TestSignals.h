#pragma once

#include "AudioSignal.h"

#include <cstdint>

// Music-like test signals, generated from a seed so every run hears the same notes. Each
// generator returns a mono signal normalised to a peak of 1.
enum class TestSignalKind
{
    harmonicTones, // a melody of harmonic tones with vibrato and decaying partials
    pluckedNotes,  // plucked, piano-like notes: slightly stretched partials, fast-decaying highs
    chord,         // sustained four-note chords of detuned voices
    drums,         // kick, snare, hi-hat and tom transients
    noiseTexture   // band-pass swept pink noise with slow swells
};

constexpr TestSignalKind allGeneratedSignals[] = { TestSignalKind::harmonicTones, TestSignalKind::pluckedNotes,
                                                   TestSignalKind::chord, TestSignalKind::drums,
                                                   TestSignalKind::noiseTexture };

const char* testSignalName (TestSignalKind kind);

AudioSignal makeTestSignal (TestSignalKind kind, double seconds, int sampleRate, std::uint64_t seed);

// The demo recording: a stereo mix of melody, chords, plucked bass and drums, peak 1.
AudioSignal makeDemoMix (double seconds, int sampleRate, std::uint64_t seed);
