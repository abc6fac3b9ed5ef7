/*
 * Runs a whole signal through ClipRepairEngine in fixed blocks, as a host would, timing each call,
 * and returns output aligned with the input. repairWithEngine checks the shape, allocates a zeroed
 * engine record and creates the engine, then applies the thread, glitch and limiter settings. The
 * signal is placed after N samples of leading silence and followed by enough silence for the
 * engine's latency. Each block is given a fresh copy of its N samples of history plus n new
 * samples. The first latency samples of the raw output are then dropped. defaultDetectorConfig
 * supplies the detector settings that the caller can pass in.
 */
#include "EngineStream.h"

#include "ClipRepairEngine.h"
#include "PeakLimiter.h"

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
// CPU time of the whole process, summed over all threads, so with several OpenMP threads it can
// exceed the wall time.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

// The record is large (its mask carries alone are 128 KB) and must start zeroed.
struct EngineHolder
{
    // calloc returns zeroed memory or null; the null case is checked by the caller.
    ClipRepairEngine* engine = static_cast<ClipRepairEngine*> (std::calloc (1, sizeof (ClipRepairEngine)));
    ~EngineHolder()
    {
        // destroy runs before the record's memory is released.
        ClipRepairEngine::destroy (engine);
        std::free (engine);
    }
};

// The final return covers values outside the enumerators.
const char* statusText (ClipRepairEngineStatus status)
{
    switch (status)
    {
        case ClipRepairEngineStatus::ready: return "ready";
        case ClipRepairEngineStatus::invalidConfig: return "invalid configuration";
        case ClipRepairEngineStatus::outOfMemory: return "out of memory";
        case ClipRepairEngineStatus::fftUnavailable: return "real FFT unavailable";
    }
    return "unknown status";
}
}

// notClipAmp is -30 dB as an amplitude (about 0.0316), and peakDiscard is 0.01 %, that is 1 in
// 10,000.
ClipLevelDetectorConfig defaultDetectorConfig()
{
    ClipLevelDetectorConfig config {};
    config.notClipBelow = 0.5f;
    config.clipAbove = 1.0f;
    config.notClipAmp = std::pow (10.0f, -30.0f / 20.0f);
    config.dynamicThreshold = 1;
    config.resetAmpDb = -90.0f;
    config.resetTimeMs = 1000.0f;
    config.differentClipsDetection = 0;
    config.peakDiscard = 0.01f / 100.0f;
    config.peakTimeMs = 500.0f;
    return config;
}

// Each failure returns early with error set; ok is set true only at the very end.
EngineRunResult repairWithEngine (const AudioSignal& input, const EngineRunSettings& settings)
{
    EngineRunResult result;
    const int channels = input.channelCount();
    const int N = settings.frameLength;
    // A block length of zero or less means one frame per block.
    const int n = settings.blockLength > 0 ? settings.blockLength : N;
    // For example, with N = 1024, n = 4096 is accepted and n = 1000 is rejected.
    if (channels < 1 || channels > 2 || n % N != 0)
    {
        result.error = "needs one or two channels and a block length that is a multiple of the frame length";
        return result;
    }

    EngineHolder holder;
    ClipRepairEngine* engine = holder.engine;
    if (engine == nullptr)
    {
        result.error = "out of memory";
        return result;
    }
    ClipRepairEngineConfig config {};
    config.channels = channels;
    config.sampleRate = input.sampleRate;
    config.frameLength = N;
    config.maxBlockLength = n;
    config.qualityStep = settings.qualityStep;
    config.detector = settings.detector;
    const ClipRepairEngineStatus status = ClipRepairEngine::create (engine, &config);
    if (status != ClipRepairEngineStatus::ready)
    {
        result.error = std::string ("engine not ready: ") + statusText (status);
        return result;
    }
    // A thread count of zero or less uses every processor, and at least one.
    engine->threadCount = settings.threadCount > 0 ? settings.threadCount : std::max (1, omp_get_num_procs());
    engine->removeGlitch = settings.removeGlitch ? 1 : 0;
    engine->limiter->delayOnly = settings.limiterDelayOnly ? 1 : 0;
    engine->limiter->ceiling = settings.limiterCeiling;

    // Output sample j of a block is input sample j of its buffer, history included; the limiter
    // adds one sub-block. So raw output r holds signal sample r - latency.
    const int latency = N + (engine->limiterEnabled != 0 ? engine->limiter->subBlockSize : 0);
    const std::size_t length = input.length();
    // Enough blocks to cover length + latency raw samples: length 10000, latency 1024 and n 1024
    // give (11024 + 1023) / 1024 = 11 blocks, that is 11264 samples.
    const std::size_t blocks = (length + static_cast<std::size_t> (latency) + n - 1) / n;
    // The last block reads N + n samples from offset (blocks - 1) * n, which ends exactly here:
    // 1024 + 11264 = 12288 in the example.
    const std::size_t streamLength = static_cast<std::size_t> (N) + blocks * n;

    // The stream: N samples of silence as the first history, the signal, silence after it.
    std::vector<std::vector<float>> stream (channels, std::vector<float> (streamLength, 0.0f));
    std::vector<std::vector<float>> raw (channels, std::vector<float> (blocks * n, 0.0f));
    for (int c = 0; c < channels; ++c)
        std::copy (input.channels[c].begin(), input.channels[c].end(), stream[c].begin() + N);

    // Each block's buffer holds N samples of history followed by n new samples.
    std::vector<std::vector<float>> blockInput (channels, std::vector<float> (static_cast<std::size_t> (N + n)));
    float* inPointers[2] = {};
    float* outPointers[2] = {};
    for (std::size_t b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < channels; ++c)
        {
            // The engine changes its input in place: every block gets a fresh copy, history included.
            std::copy_n (stream[c].begin() + static_cast<std::ptrdiff_t> (b * n), N + n, blockInput[c].begin());
            inPointers[c] = blockInput[c].data();
            outPointers[c] = raw[c].data() + b * n;
        }
        int32_t produced = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        // Only the first block is flagged as firstBlock; all later calls pass nextBlock.
        ClipRepairEngine::processBlock (engine, inPointers, outPointers, n, b == 0 ? firstBlock : nextBlock,
                                        static_cast<uint32_t> (channels), &produced);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        result.processSeconds += seconds;
        result.processCpuSeconds += processCpuSeconds() - cpuStart;
        // The slowest single call in wall time, for judging real-time headroom.
        result.worstBlockSeconds = std::max (result.worstBlockSeconds, seconds);
        // A short block stops the run, with the output left empty.
        if (produced != n)
        {
            result.error = "the engine produced " + std::to_string (produced) + " of " + std::to_string (n) + " samples";
            return result;
        }
    }

    // The output has the input's length, not the padded stream's.
    result.output = makeSilence (channels, length, input.sampleRate);
    for (int c = 0; c < channels; ++c)
        std::copy_n (raw[c].begin() + latency, length, result.output.channels[c].begin());
    result.ok = true;
    result.blockCount = static_cast<int> (blocks);
    result.blockLength = n;
    result.latencySamples = latency;
    return result;
}
