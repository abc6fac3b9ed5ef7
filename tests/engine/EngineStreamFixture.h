#pragma once

#include "ClipRepairEngine.h"
#include "EngineTestConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Feeds a mono or stereo stream through an engine block by block, the way the processor does:
// each block's input is the previous N samples (the history, unprocessed) followed by n new ones,
// with zeros in front of the stream. Collects the produced output unless told not to.
class EngineStream
{
public:
    EngineStream (int32_t channels, int32_t frameLength, int32_t blockLength, float notClipAmp = 0.0316f,
                  int32_t qualityStep = 3)
        : N (frameLength), n (blockLength), channelCount (channels)
    {
        ClipRepairEngineConfig config = engineConfigFor (channels, N, n);
        config.detector.notClipAmp = notClipAmp;
        config.qualityStep = qualityStep;
        created = ClipRepairEngine::create (engine.get(), &config) == ClipRepairEngineStatus::ready;
        engine->removeGlitch = 0;
        engine->limiterEnabled = 0;
        for (int32_t c = 0; c < 2; ++c)
        {
            input[c].assign ((std::size_t) (N + n), 0.0f);
            output[c].assign ((std::size_t) n, 0.0f);
        }
    }
    ~EngineStream() { ClipRepairEngine::destroy (engine.get()); }

    // Processes the next `blocks` blocks of one stream per channel passed, collecting the output;
    // block firstBlockAt of the stream is a restart.
    void run (const std::vector<float>* streams, int32_t blocks)
    {
        for (int32_t k = 0; k < blocks; ++k, ++blocksRun)
        {
            float* in[2] = { input[0].data(), input[1].data() };
            float* out[2] = { output[0].data(), output[1].data() };
            for (int32_t c = 0; c < channelsPassed; ++c)
            {
                const std::vector<float>& s = streams[c];
                for (int32_t j = 0; j < N + n; ++j)
                {
                    const int64_t at = (int64_t) blocksRun * n + j - N;
                    input[c][(std::size_t) j] = at >= 0 && at < (int64_t) s.size() ? s[(std::size_t) at] : 0.0f;
                }
            }
            int32_t produced = 0;
            ClipRepairEngine::processBlock (engine.get(), in, out, n, blocksRun == firstBlockAt ? firstBlock : nextBlock,
                                            (uint32_t) channelsPassed, &produced);
            EXPECT_EQ (produced, n);
            for (int32_t c = 0; c < channelsPassed && collectOutput; ++c)
                collected[c].insert (collected[c].end(), output[c].begin(), output[c].end());
            solvedFrames += (int32_t) std::count_if (engine->frameClipCounts, engine->frameClipCounts + n / engine->hopSize,
                                                     [] (int32_t count) { return count >= 2; });
        }
    }

    const int32_t N, n, channelCount;
    std::unique_ptr<ClipRepairEngine> engine = std::make_unique<ClipRepairEngine>();
    bool created = false;
    int32_t blocksRun = 0;
    int32_t firstBlockAt = 0; // the block of the stream that is a restart
    int32_t solvedFrames = 0; // frames with at least two flagged samples, over every block run
    bool collectOutput = true; // false: run allocates nothing of its own
    int32_t channelsPassed = channelCount; // channels of the next blocks, at most channelCount
    std::vector<float> input[2], output[2], collected[2];
};

// A few partials with a slow amplitude swell: smooth, band-limited and not periodic in a frame.
inline std::vector<float> tones (std::size_t count, float amplitude, double fundamental)
{
    std::vector<float> x (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = (double) i / 44100.0;
        double v = 0.0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin (2.0 * M_PI * fundamental * h * t + 0.7 * h) / h;
        x[i] = (float) (amplitude / 2.3 * v * (0.8 + 0.2 * std::sin (2.0 * M_PI * 1.5 * t)));
    }
    return x;
}

inline std::vector<float> hardClip (std::vector<float> x, float level)
{
    for (float& v : x)
        v = std::clamp (v, -level, level);
    return x;
}
