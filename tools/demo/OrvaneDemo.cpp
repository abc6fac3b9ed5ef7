// The main job end to end: a clipped recording in, a repaired recording out.
//
// Generates a music-like stereo recording, clips it hard to a chosen input SDR, repairs it with the
// engine at the plug-in's default settings and writes the three versions as 32-bit float WAV files.

#include "Clipping.h"
#include "CommandLine.h"
#include "EngineStream.h"
#include "SignalMetrics.h"
#include "TestSignals.h"
#include "WavFile.h"

#include <chrono>
#include <cstdio>
#include <sys/stat.h>

namespace
{
void printUsage()
{
    std::printf ("usage: orvane-demo [--out-dir DIR] [--seconds 10] [--input-sdr 7] [--asymmetric]\n"
                 "                   [--quality 3] [--frame 1024] [--threads 0 (all)] [--seed 7]\n");
}
}

// Every option is read before any work is done, so a mistyped option stops the run with exit code
// 2 before the recording is generated. A failed repair or write exits with 1 and prints no
// summary.
int main (int argc, char** argv)
{
    // Taken before the signal is generated, so the whole-demo time covers generation, repair,
    // writing and measuring. The repair alone is timed separately, as processSeconds.
    const auto start = std::chrono::steady_clock::now();
    const CommandLine args (argc, argv);
    if (args.flag ("help"))
    {
        printUsage();
        return 0;
    }
    const std::string outDir = args.text ("out-dir", executableDirectory() + "/../demo");
    const double seconds = args.number ("seconds", 10.0);
    const double inputSdr = args.number ("input-sdr", 7.0);
    const ClipShape shape = args.flag ("asymmetric") ? ClipShape::asymmetric : ClipShape::symmetric;
    EngineRunSettings settings;
    // The casts truncate, so --quality 2.9 runs as step 2. A thread count of 0 is shown as all
    // threads.
    settings.qualityStep = static_cast<int> (args.number ("quality", 3));
    settings.frameLength = static_cast<int> (args.number ("frame", 1024));
    settings.threadCount = static_cast<int> (args.number ("threads", 0));
    const auto seed = static_cast<unsigned long long> (args.number ("seed", 7));
    if (! args.unknownNames().empty())
    {
        std::fprintf (stderr, "orvane-demo: unknown option --%s\n", args.unknownNames().front().c_str());
        printUsage();
        return 2;
    }

    // The rate is fixed; only the length, the seed and the clipping come from the command line.
    const int sampleRate = 44100;
    const AudioSignal original = makeDemoMix (seconds, sampleRate, seed);
    // Stored as a clipped recording would be: the ceiling just below full scale.
    const ClippedPair pair = makeClippedPair (original, inputSdr, shape, 0.95f);

    const EngineRunResult repair = repairWithEngine (pair.clipped, settings);
    if (! repair.ok)
    {
        std::fprintf (stderr, "orvane-demo: %s\n", repair.error.c_str());
        return 1;
    }

    // The result is not checked. An existing folder is fine, and a folder that cannot be made
    // shows up as the write failure below.
    mkdir (outDir.c_str(), 0755);
    const std::string originalPath = outDir + "/original.wav";
    const std::string clippedPath = outDir + "/clipped.wav";
    const std::string repairedPath = outDir + "/repaired.wav";
    // Stops at the first write that fails, so files written before it may already be on disk when
    // the error is reported.
    if (! writeWavFloat32 (originalPath, pair.reference) || ! writeWavFloat32 (clippedPath, pair.clipped)
        || ! writeWavFloat32 (repairedPath, repair.output))
    {
        std::fprintf (stderr, "orvane-demo: cannot write into %s\n", outDir.c_str());
        return 1;
    }

    // Both SDRs are measured against pair.reference, the version written as original.wav, so the
    // improvement compares like with like.
    const double before = sdrDb (pair.reference, pair.clipped);
    const double after = sdrDb (pair.reference, repair.output);
    const double total = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    // The upper clip level divided by the reference peak gives the ceiling as a fraction of the
    // peak: a clip level at half the peak prints 0.500.
    std::printf ("Orvane demo: %.1f s of stereo music at %d Hz, hard-clipped (%s) at %.3f of its peak\n", seconds,
                 sampleRate, shape == ClipShape::symmetric ? "symmetric" : "asymmetric",
                 pair.levels.upper / peakMagnitude (pair.reference));
    std::printf ("  engine: SpeedVsQuality %d, %d-sample frames, %d blocks of %d samples, %s threads\n",
                 settings.qualityStep, settings.frameLength, repair.blockCount, repair.blockLength,
                 settings.threadCount > 0 ? std::to_string (settings.threadCount).c_str() : "all");
    std::printf ("  SDR before repair: %6.2f dB\n", before);
    std::printf ("  SDR after repair:  %6.2f dB\n", after);
    std::printf ("  improvement:       %6.2f dB\n", after - before);
    // The speed factor is audio length over repair time: 10 s repaired in 2 s prints 5.0 x real
    // time.
    std::printf ("  repair time: %.2f s (%.1f x real time); whole demo %.2f s\n", repair.processSeconds,
                 seconds / repair.processSeconds, total);
    std::printf ("  files (32-bit float WAV): %s, %s, %s\n", originalPath.c_str(), clippedPath.c_str(), repairedPath.c_str());
    // The output peak is printed because the repair can push samples past the clipped level, and a
    // 32-bit float file stores such values unchanged.
    std::printf ("  the repaired peaks rise above the clipped ceiling (up to %.2f); float WAV keeps them\n",
                 peakMagnitude (repair.output));
    return 0;
}
