// Repair speed: the engine's real-time factor (audio seconds per wall second inside processBlock)
// for mono and stereo at 44.1 and 48 kHz (or the chosen ones), per SpeedVsQuality step and
// look-ahead, with 1, 2 and all solving threads; the slowest single engine block; and ffmpeg's
// adeclip on the same files.
//
// The material is the demo's music mix, hard-clipped to an input SDR of 10 dB (mono: its left
// channel). Engine blocks are one frame length long, the plug-in's shortest latency, and the
// limiter runs (delay only).

#include "Clipping.h"
#include "CommandLine.h"
#include "EngineStream.h"
#include "ExternalTools.h"
#include "TestSignals.h"
#include "WavFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
// One test file. clipped holds the samples read back from path, not the ones written.
struct Material
{
    std::string label;
    std::string path;
    AudioSignal clipped;
};

// Returns the first field of /proc/loadavg, which is the one-minute load average, or "?" when
// nothing could be read.
std::string loadAverage()
{
    std::ifstream file ("/proc/loadavg");
    std::string one;
    file >> one;
    return one.empty() ? "?" : one;
}
}

int main (int argc, char** argv)
{
    const CommandLine args (argc, argv);
    const bool quick = args.flag ("quick");
    const double seconds = args.number ("seconds", quick ? 3.0 : 5.0);
    const double inputSdr = args.number ("sdr", 10.0);
    const std::vector<double> steps = args.numbers ("steps", quick ? std::vector<double> { 2, 3, 6 } : std::vector<double> { 0, 1, 2, 3, 4, 5, 6 });
    const std::vector<double> frames = args.numbers ("frames", quick ? std::vector<double> { 1024, 4096 } : std::vector<double> { 1024, 2048, 4096 });
    // Floor of 1 because hardware_concurrency may return 0.
    const int allThreads = static_cast<int> (std::max (1u, std::thread::hardware_concurrency()));
    std::vector<double> threadCounts = args.numbers ("threads", { 1, 2, static_cast<double> (allThreads) });
    // std::unique removes only adjacent repeats. On two processors, {1, 2, 2} becomes {1, 2}, but
    // on one processor {1, 2, 1} stays as it is.
    threadCounts.erase (std::unique (threadCounts.begin(), threadCounts.end()), threadCounts.end());
    const std::vector<double> rates = args.numbers ("rates", { 44100, 48000 });
    const std::vector<double> channelCounts = args.numbers ("channels", { 1, 2 });
    // The block length is this factor times the frame length, truncated. For example, 0.5 with
    // 1024-sample frames gives 512-sample blocks.
    const double blockFrames = args.number ("block-frames", 1); // engine block length in frame lengths
    const bool withPeer = ! args.flag ("no-adeclip");
    const std::string workDir = args.text ("work-dir", executableDirectory() + "/speed-files");
    if (! args.unknownNames().empty())
    {
        std::fprintf (stderr, "bench_repair_speed: unknown option --%s\n"
                      "options: --quick --seconds S --sdr D --steps 0,..,6 --frames 1024,2048,4096 --threads 1,2,8\n"
                      "         --rates 44100,48000 --channels 1,2 --block-frames K --no-adeclip --work-dir DIR\n",
                      args.unknownNames().front().c_str());
        return 2;
    }
    mkdir (workDir.c_str(), 0755);

    std::vector<Material> materials;
    for (double rateValue : rates)
    {
        const int rate = static_cast<int> (rateValue);
        // Each rate gets its own generated mix, so the materials differ slightly between rates.
        const AudioSignal mix = makeDemoMix (seconds, rate, 7);
        const ClippedPair stereo = makeClippedPair (mix, inputSdr, ClipShape::symmetric, 0.95f);
        // The mono material is the first channel of the clipped stereo signal, so both carry the
        // same clipping.
        AudioSignal mono = stereo.clipped;
        mono.channels.resize (1);
        for (const AudioSignal* signal : { static_cast<const AudioSignal*> (&mono), &stereo.clipped })
        {
            // A channel count that was not requested is neither written nor timed.
            if (std::find (channelCounts.begin(), channelCounts.end(), signal->channelCount()) == channelCounts.end())
                continue;
            const std::string label = std::string (signal->channelCount() == 1 ? "mono" : "stereo") + " " + std::to_string (rate);
            const std::string path = workDir + "/" + (signal->channelCount() == 1 ? "mono_" : "stereo_") + std::to_string (rate) + ".wav";
            writeWavFloat32 (path, *signal);
            AudioSignal stored;
            std::string error;
            // The engine then runs on exactly the stored samples that adeclip reads. A failed read
            // is not checked.
            readWav (path, stored, error); // the engine reads the same file as the peer
            materials.push_back ({ label, path, stored });
        }
    }

    std::printf ("Repair speed: real-time factor (audio s per wall s; > 1 is faster than real time)\n");
    std::printf ("material: %.1f s of the demo mix clipped to input SDR %.0f dB; engine blocks of %g frame length(s);"
                 " machine: %d processors, load %s at the start\n",
                 seconds, inputSdr, blockFrames, allThreads, loadAverage().c_str());
    std::printf ("rtf = wall-clock real-time factor; cpu = audio s per processor s of all threads together, which a\n"
                 "loaded machine hardly changes (cpu x threads bounds the rtf that idle cores give);\n"
                 "worst = slowest single engine block in ms, beside the block's own duration\n\n");
    std::printf ("%-12s %-4s %-6s", "material", "step", "frame");
    for (double t : threadCounts)
        std::printf ("  %2.0f thr:  rtf   cpu worst ms", t);
    std::printf ("\n");

    // Both stay at -1 when the target combination is not among those run, and the target line is
    // then left out.
    double targetRtf = -1.0, targetCpu = -1.0;
    for (const Material& material : materials)
        for (double frame : frames)
            for (double step : steps)
            {
                std::printf ("%-12s %-4.0f %-6.0f", material.label.c_str(), step, frame);
                for (double threads : threadCounts)
                {
                    EngineRunSettings settings;
                    settings.frameLength = static_cast<int> (frame);
                    settings.qualityStep = static_cast<int> (step);
                    settings.threadCount = static_cast<int> (threads);
                    settings.blockLength = static_cast<int> (blockFrames * frame);
                    const EngineRunResult run = repairWithEngine (material.clipped, settings);
                    if (! run.ok)
                    {
                        std::printf ("   %s", run.error.c_str());
                        continue;
                    }
                    // Audio seconds per second inside processBlock. For example, 5 s of audio
                    // processed in 2.5 s gives 2.0.
                    const double rtf = seconds / run.processSeconds;
                    // The duration of one block. For example, 1024 samples at 44100 Hz last 23.2
                    // ms.
                    const double blockMs = 1000.0 * run.blockLength / material.clipped.sampleRate;
                    std::printf ("  %10.2f %5.2f %6.1f/%-4.0f", rtf, seconds / run.processCpuSeconds,
                                 1000.0 * run.worstBlockSeconds, blockMs);
                    // Captured only for stereo at 44.1 kHz, step 3, 1024-sample frames and 2
                    // threads.
                    if (material.label == "stereo 44100" && step == 3 && frame == 1024 && threads == 2)
                    {
                        targetRtf = rtf;
                        targetCpu = seconds / run.processCpuSeconds;
                    }
                }
                std::printf ("\n");
                std::fflush (stdout);
            }

    if (targetRtf >= 0.0)
        std::printf ("\ntarget: step 3, stereo 44.1 kHz, 1024-sample frames, 2 threads: rtf %.2f (goal > 1: %s), "
                     "cpu %.2f (at most %.2f on 2 idle cores)\n",
                     targetRtf, targetRtf > 1.0 ? "met" : "missed", targetCpu, 2.0 * targetCpu);

    // adeclip is timed only when it is wanted and ffmpeg is found.
    if (withPeer && programAvailable ("ffmpeg"))
    {
        std::printf ("\nffmpeg adeclip on the same files (whole ffmpeg run, start-up included)\n");
        std::printf ("%-12s %-12s", "material", "options");
        for (int threads : { 1, allThreads })
            std::printf ("   %2d thr: rtf", threads);
        std::printf ("\n");
        for (const Material& material : materials)
            for (const char* options : { "m=s", "" })
            {
                // Empty options are shown as "default".
                std::printf ("%-12s %-12s", material.label.c_str(), *options ? options : "default");
                for (int threads : { 1, allThreads })
                {
                    double wall = 0.0;
                    // Every run writes the same output file, which works because the runs follow
                    // one another.
                    const std::string out = workDir + "/adeclip_out.wav";
                    // The wall time covers the whole ffmpeg run, start-up included, so short files
                    // understate adeclip's speed.
                    if (runAdeclip (material.path, out, options, threads, 0.0, wall))
                        std::printf ("   %12.3f", seconds / wall);
                    else
                        std::printf ("   %12s", "failed");
                }
                std::printf ("\n");
                std::fflush (stdout);
            }
    }
    // Compared with the load at the start, this shows whether other work may have skewed the
    // timings.
    std::printf ("\nload at the end: %s\n", loadAverage().c_str());
    return 0;
}
