/*
 * Gathers the benchmark material: one generated signal per kind in allGeneratedSignals, each from
 * its own seed, and spoken text when espeak-ng can synthesise it.
 */
#include "BenchmarkSignals.h"

#include "ExternalTools.h"
#include "TestSignals.h"

std::vector<NamedSignal> makeBenchmarkSignals (double seconds, int sampleRate, const std::string& workDirectory,
                                               std::string& note)
{
    std::vector<NamedSignal> signals;
    // Seeds count up from 1 in kind order, so each kind gets a distinct seed that is the same on
    // every run.
    std::uint64_t seed = 1;
    for (TestSignalKind kind : allGeneratedSignals)
        signals.push_back ({ testSignalName (kind), makeTestSignal (kind, seconds, sampleRate, seed++) });

    const char* text = "Clipping happens when a recording is made too loud for the converter. The tops of the "
                       "waves are cut off, and the sound turns harsh. The repair finds the flat tops and "
                       "rebuilds the lost peaks from the rest of the sound.";
    AudioSignal speech;
    std::string error;
    // Speech is added only when espeak-ng is found and synthesis succeeds; otherwise note gives
    // the error, or says that the program is missing.
    if (programAvailable ("espeak-ng") && synthesiseSpeech (text, workDirectory, sampleRate, seconds, speech, error))
        signals.push_back ({ "speech", speech });
    else
        note = "speech left out: " + (error.empty() ? std::string ("espeak-ng is not installed") : error);
    return signals;
}
