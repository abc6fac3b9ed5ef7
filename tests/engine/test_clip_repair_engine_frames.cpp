#include "ClipRepairEngine.h"
#include "EngineStreamFixture.h"
#include "PeakLimiter.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Nothing flagged (every level stays below the detector's floor), no glitch removal, 0 dB: after
// the first block the output is the input delayed by N, within the rounding of the window products,
// with the hop of the default step (N / 4) and of the best one (N / 8).
TEST (FrameEngine, UnflaggedStreamComesOutDelayedByOneFrame)
{
    const struct
    {
        int32_t blockFrames, qualityStep;
    } runs[] = { { 1, 3 }, { 2, 3 }, { 2, 6 } };
    for (const int32_t N : { 1024, 2048, 4096 })
    {
        for (const auto& run : runs)
        {
            SCOPED_TRACE (testing::Message() << "N " << N << ", block " << run.blockFrames * N << ", step " << run.qualityStep);
            const int32_t n = run.blockFrames * N;
            const int32_t blocks = std::max (4, 16384 / n);
            EngineStream s (2, N, n, 0.9f, run.qualityStep);
            ASSERT_TRUE (s.created);
            const std::vector<float> streams[2] = { tones ((std::size_t) (blocks * n), 0.6f, 187.0),
                                                    uniformNoise ((std::size_t) (blocks * n), 0.6f, 11) };
            s.run (streams, blocks);
            EXPECT_EQ (s.solvedFrames, 0);
            for (int32_t c = 0; c < 2; ++c)
            {
                double worst = 0.0;
                for (std::size_t i = (std::size_t) n; i < s.collected[c].size(); ++i)
                {
                    const float expected = streams[c][i - (std::size_t) N];
                    worst = std::max (worst, (double) std::fabs (s.collected[c][i] - expected) / std::max (std::fabs (expected), 1e-3f));
                }
                EXPECT_LT (worst, 1e-6) << "channel " << c;
            }
        }
    }
}

// Switching glitch removal on while the repair runs must not put back a history the remover kept
// from some earlier block (or never wrote): the blocks without it mark its carries stale, so a
// glitch-free stream stays the delayed input across the switch, and across switching off and on.
TEST (FrameEngine, SwitchingGlitchRemovalOnKeepsTheStreamIntact)
{
    const int32_t N = 1024, blocks = 10;
    EngineStream s (1, N, N, 0.9f);
    ASSERT_TRUE (s.created);
    const std::vector<float> stream[1] = { tones ((std::size_t) (blocks * N), 0.6f, 199.0) };
    for (const int32_t removeGlitch : { 0, 0, 0, 1, 1, 0, 0, 1, 1, 1 })
    {
        s.engine->removeGlitch = removeGlitch;
        s.run (stream, 1);
    }
    for (std::size_t i = (std::size_t) N; i < s.collected[0].size(); ++i)
    {
        const float expected = stream[0][i - (std::size_t) N];
        ASSERT_NEAR (s.collected[0][i], expected, 1e-6f * std::fabs (expected) + 1e-9f) << i;
    }
}

// With the limiter in its delay-only mode the whole chain delays by N plus one limiter sub-block.
TEST (FrameEngine, DelayOnlyLimiterAddsOneSubBlockOfDelay)
{
    const int32_t N = 1024, blocks = 8;
    EngineStream s (1, N, N, 0.9f);
    ASSERT_TRUE (s.created);
    s.engine->limiterEnabled = 1;
    s.engine->limiter->delayOnly = 1;
    const std::vector<float> stream[1] = { tones ((std::size_t) (blocks * N), 0.6f, 231.0) };
    s.run (stream, blocks);
    const std::size_t delay = (std::size_t) (N + s.engine->limiter->subBlockSize);
    for (std::size_t i = (std::size_t) N + delay; i < s.collected[0].size(); ++i)
        ASSERT_NEAR (s.collected[0][i], stream[0][i - delay], 1e-6f * std::fabs (stream[0][i - delay]) + 1e-9f) << i;
}

// A frame needs two flagged samples to be rebuilt. With the detector off the mask stays as the
// test writes it: one flag leaves the output the input; two flags change exactly those two
// samples, upwards, on a clipped plateau. One long restart block, so that every frame over the
// checked samples [N, n) sees the same mask.
TEST (FrameEngine, FramesWithOneFlagAreKeptAndWithTwoAreRebuilt)
{
    const int32_t N = 1024, n = 4 * N;
    const std::vector<float> x = hardClip (tones ((std::size_t) (N + n), 0.95f, 172.0), 0.5f);
    std::size_t plateau = (std::size_t) N + 300;
    while (x[plateau] != 0.5f || x[plateau + 1] != 0.5f)
        ++plateau;
    ASSERT_LT (plateau, (std::size_t) (n - 300));

    for (const int32_t flags : { 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << flags << " flagged");
        EngineStream s (1, N, n);
        ASSERT_TRUE (s.created);
        s.engine->adaptiveDetection = 0; // the creation leaves the mask cleared
        for (int32_t f = 0; f < flags; ++f)
            s.engine->clipMask[plateau + (std::size_t) f] = 1;
        std::copy (x.begin(), x.end(), s.input[0].begin());
        float* in[1] = { s.input[0].data() };
        float* out[1] = { s.output[0].data() };
        int32_t produced = 0;
        ClipRepairEngine::processBlock (s.engine.get(), in, out, n, firstBlock, 1, &produced);

        const std::vector<float>& y = s.output[0];
        for (std::size_t j = (std::size_t) N; j < (std::size_t) n; ++j)
        {
            const bool rebuilt = flags == 2 && (j == plateau || j == plateau + 1);
            if (! rebuilt)
            {
                ASSERT_NEAR (y[j], x[j], 1e-6f * std::fabs (x[j]) + 1e-9f) << j;
            }
        }
        if (flags == 2)
        {
            EXPECT_GE (y[plateau], 0.5f - 1e-6f);
            EXPECT_GE (y[plateau + 1], 0.5f - 1e-6f);
            EXPECT_GT (std::max (y[plateau], y[plateau + 1]), 0.5f + 1e-4f);
        }
    }
}

// A restart forgets the overlap tail: an engine that has run before and one that is fresh give
// the same first block. Its first segment is weighted by the start ramp: exact after the first
// hop, faded in (never amplified beyond the input) before it.
TEST (FrameEngine, RestartIgnoresTheOldTailAndRampsTheFirstSegment)
{
    const int32_t N = 2048;
    const std::vector<float> before[1] = { uniformNoise ((std::size_t) (3 * N), 0.8f, 21) };
    const std::vector<float> after = tones ((std::size_t) (2 * N), 0.6f, 260.0);

    EngineStream used (1, N, N, 0.9f), fresh (1, N, N, 0.9f);
    ASSERT_TRUE (used.created && fresh.created);
    used.run (before, 3);

    // One block whose history is the signal itself (the stream helper puts zeros there).
    std::vector<float> outputs[2];
    for (EngineStream* s : { &used, &fresh })
    {
        std::copy (after.begin(), after.end(), s->input[0].begin());
        float* in[1] = { s->input[0].data() };
        float* out[1] = { s->output[0].data() };
        int32_t produced = 0;
        ClipRepairEngine::processBlock (s->engine.get(), in, out, N, firstBlock, 1, &produced);
        outputs[s == &used ? 0 : 1] = s->output[0];
    }
    EXPECT_EQ (outputs[0], outputs[1]);

    const int32_t h = fresh.engine->hopSize;
    for (int32_t j = 0; j < N; ++j)
    {
        if (j >= h)
            ASSERT_NEAR (outputs[1][j], after[j], 1e-6f * std::fabs (after[j]) + 1e-9f) << j;
        else
            ASSERT_LE (std::fabs (outputs[1][j]), std::fabs (after[j]) * (1.0f + 1e-6f)) << j;
    }
}

// Hosts give audio threads stacks as small as 256 KB, and the calling thread solves frames too:
// the solver's arrays live in the engine's per-thread work areas, not on the stack.
TEST (FrameEngine, RunsOnAHostThreadWithA256KilobyteStack)
{
    struct Job
    {
        std::vector<float> stream[2];
        std::vector<float> output;
        int32_t solvedFrames = 0;
    } job;
    constexpr int32_t N = 4096, n = N, blocks = 3;
    job.stream[0] = hardClip (tones ((std::size_t) (blocks * n), 0.95f, 150.0), 0.45f);
    job.stream[1] = job.stream[0];

    pthread_attr_t attributes;
    ASSERT_EQ (pthread_attr_init (&attributes), 0);
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, 256 * 1024), 0);
    pthread_t thread;
    auto body = [] (void* argument) -> void* {
        Job& j = *static_cast<Job*> (argument);
        EngineStream s (2, N, n);
        s.engine->threadCount = 2;
        s.run (j.stream, blocks);
        j.output = s.collected[0];
        j.solvedFrames = s.solvedFrames;
        return nullptr;
    };
    ASSERT_EQ (pthread_create (&thread, &attributes, body, &job), 0);
    ASSERT_EQ (pthread_join (thread, nullptr), 0);
    pthread_attr_destroy (&attributes);
    EXPECT_GT (job.solvedFrames, 4);
    EXPECT_EQ (job.output.size(), (std::size_t) (blocks * n));
}
