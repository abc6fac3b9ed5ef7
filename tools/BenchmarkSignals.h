#pragma once

#include "AudioSignal.h"

#include <string>
#include <vector>

struct NamedSignal
{
    std::string name;
    AudioSignal signal; // mono, peak 1
};

// The benchmarks' material: the generated signals of every TestSignalKind and, when espeak-ng is
// installed, speech. Each lasts seconds at sampleRate. note receives what was left out and why.
std::vector<NamedSignal> makeBenchmarkSignals (double seconds, int sampleRate, const std::string& workDirectory,
                                               std::string& note);
