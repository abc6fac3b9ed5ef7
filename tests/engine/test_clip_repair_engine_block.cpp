#include "ClipRepairEngine.h"
#include "EngineStreamFixture.h"
#include "EngineTestConfig.h"
#include "PeakLimiter.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t N = 1024;

// One engine with the caller-side buffers of one block: in[c] holds N history samples then n new
// ones, out[c] n samples.
class EngineBlock
{
public:
    explicit EngineBlock (int32_t channels, int32_t blockLength = N) : n (blockLength)
    {
        const ClipRepairEngineConfig config = engineConfigFor (channels, N, 4 * N);
        created = ClipRepairEngine::create (engine.get(), &config) == ClipRepairEngineStatus::ready;
        for (auto& channel : input)
            channel.assign ((std::size_t) (N + n), 0.0f);
        for (auto& channel : output)
            channel.assign ((std::size_t) n, 0.0f);
    }
    ~EngineBlock() { ClipRepairEngine::destroy (engine.get()); }

    // Runs one block with `source` (N + n samples) in every channel; returns *produced.
    int32_t run (const std::vector<float>& source, EngineBlockFlags flags, uint32_t channels)
    {
        float* in[2] = { input[0].data(), input[1].data() };
        float* out[2] = { output[0].data(), output[1].data() };
        for (uint32_t c = 0; c < 2; ++c)
            std::copy (source.begin(), source.end(), input[c].begin());
        int32_t produced = -1;
        EXPECT_EQ (ClipRepairEngine::processBlock (engine.get(), in, out, n, flags, channels, &produced), 0);
        return produced;
    }

    void setInputGain (int32_t gain)
    {
        engine->inputGainTarget = gain;
        engine->inputGainLinear = linear (gain);
    }
    void setOutputGain (int32_t gain)
    {
        engine->outputGainTarget = gain;
        engine->outputGainLinear = linear (gain);
    }
    static float linear (int32_t gain) { return std::pow (10.0f, ((float) gain * 0.00390625f) / 20.0f); }

    const int32_t n;
    std::unique_ptr<ClipRepairEngine> engine = std::make_unique<ClipRepairEngine>();
    bool created = false;
    std::vector<float> input[2];
    std::vector<float> output[2];
};

float reference (float v)
{
    return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
}

// Input of one block: N + n samples of noise up to +-1.6, so the hard limit has work to do.
std::vector<float> loudBlock (int32_t n, unsigned seed)
{
    return uniformNoise ((std::size_t) (N + n), 1.6f, seed);
}
} // namespace

TEST (EngineBlock, ZeroDecibelsOnlyClampsTheInputAndLeavesTheOutputUnscaled)
{
    EngineBlock b (1);
    ASSERT_TRUE (b.created);
    ClipRepairEngine::setRepairMode (b.engine.get(), 0);
    b.engine->previousRepairMode = 0;
    b.engine->limiterEnabled = 0;
    std::vector<float> source = loudBlock (N, 1);
    source[0] = 1.5f;
    source[1] = -2.0f;
    ASSERT_EQ (b.run (source, firstBlock, 1), N);
    EXPECT_EQ (b.output[0][0], 1.0f);
    EXPECT_EQ (b.output[0][1], -1.0f);
    for (int32_t j = 0; j < N; ++j)
        ASSERT_EQ (b.output[0][j], reference (source[j])) << j;
}

// Ramps run from the previous gain towards the target across the block (the input's ramp over
// all N + n samples, the output's over n) and happen once: the next block applies the target.
TEST (EngineBlock, GainChangesRampOnceAcrossTheBlock)
{
    struct Case
    {
        const char* what;
        int32_t inputFrom, inputTo, outputFrom, outputTo;
    };
    const Case cases[] = { { "input up 6 dB", 0, 1536, 0, 0 },
                           { "input down 12 dB", 256, -3072, 0, 0 },
                           { "output down 9 dB", 0, 0, 0, -2304 },
                           { "both", -512, 768, 1024, 0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineBlock b (1);
        ASSERT_TRUE (b.created);
        ClipRepairEngine::setRepairMode (b.engine.get(), 0);
        b.engine->previousRepairMode = 0;
        b.engine->limiterEnabled = 0;
        b.setInputGain (c.inputFrom);
        b.setOutputGain (c.outputFrom);
        b.engine->inputGainPrevious = c.inputFrom;
        b.engine->outputGainPrevious = c.outputFrom;
        b.setInputGain (c.inputTo);
        b.setOutputGain (c.outputTo);

        const std::vector<float> source = uniformNoise ((std::size_t) (2 * N), 0.9f, 2);
        b.run (source, firstBlock, 1);
        const float gi0 = EngineBlock::linear (c.inputFrom), gi1 = EngineBlock::linear (c.inputTo);
        const float go0 = EngineBlock::linear (c.outputFrom), go1 = EngineBlock::linear (c.outputTo);
        const bool inputRamps = c.inputFrom != c.inputTo, outputRamps = c.outputFrom != c.outputTo;
        for (int32_t j = 0; j < N; ++j)
        {
            const float gi = inputRamps ? gi0 + (float) j * (1.0f / (float) (2 * N)) * (gi1 - gi0) : gi1;
            float expected = reference (source[j] * (c.inputTo == 0 && ! inputRamps ? 1.0f : gi));
            if (outputRamps)
                expected *= go0 + (float) j * (1.0f / (float) N) * (go1 - go0);
            else if (c.outputTo != 0)
                expected *= go1;
            ASSERT_EQ (b.output[0][j], expected) << j;
        }
        EXPECT_EQ (b.engine->inputGainPrevious, c.inputTo);
        EXPECT_EQ (b.engine->outputGainPrevious, c.outputTo);

        // The next block, with unchanged targets, applies the linear factors from its first sample.
        b.run (source, nextBlock, 1);
        for (int32_t j = 0; j < N; ++j)
        {
            float expected = reference (c.inputTo == 0 ? source[j] : source[j] * gi1);
            if (c.outputTo != 0)
                expected *= go1;
            ASSERT_EQ (b.output[0][j], expected) << j;
        }
    }
}

// Two engines from the same creation see the same block; one has the repair on already, the
// other has it switched on now, so its output must be the crossfade of its gained input into the
// first one's repaired output.
TEST (EngineBlock, SwitchingTheRepairOnCrossfadesAndSwitchingItOffIsImmediate)
{
    EngineBlock steady (2), switched (2);
    ASSERT_TRUE (steady.created && switched.created);
    for (EngineBlock* b : { &steady, &switched })
    {
        b->engine->limiterEnabled = 0;
        b->setInputGain (-768);
        b->engine->inputGainPrevious = -768;
    }
    switched.engine->previousRepairMode = 0;

    std::vector<float> source = uniformNoise ((std::size_t) (2 * N), 0.8f, 3);
    for (int32_t j = 300; j < 2 * N; j += 97)
        source[(std::size_t) j] = 1.3f; // clipped after the gain: frames get rebuilt
    steady.run (source, firstBlock, 2);
    switched.run (source, nextBlock, 2); // forced to a restart by the switch
    for (int32_t c = 0; c < 2; ++c)
    {
        const std::vector<float>& gained = switched.input[c];
        const std::vector<float>& repaired = steady.output[c];
        const std::vector<float>& y = switched.output[c];
        EXPECT_EQ (y[0], gained[0]);
        const float t = (float) (N - 1) * (1.0f / (float) N);
        EXPECT_EQ (y[N - 1], (1.0f - t) * gained[N - 1] + t * repaired[N - 1]);
        EXPECT_NEAR (y[N - 1], gained[N - 1] / N + repaired[N - 1] * (N - 1) / N, 1e-6f);
        for (int32_t j = 0; j < N; ++j)
        {
            const float tj = (float) j * (1.0f / (float) N);
            ASSERT_EQ (y[j], (1.0f - tj) * gained[j] + tj * repaired[j]) << j;
        }
    }
    EXPECT_EQ (switched.engine->previousRepairMode, 1);

    // Repair off: the gained input from the first sample on.
    ClipRepairEngine::setRepairMode (switched.engine.get(), 0);
    switched.run (source, nextBlock, 2);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t j = 0; j < N; ++j)
            ASSERT_EQ (switched.output[c][j], reference (source[j] * EngineBlock::linear (-768))) << j;
}

TEST (EngineBlock, OutputPeaksFollowTheChannels)
{
    EngineBlock b (2);
    ASSERT_TRUE (b.created);
    ClipRepairEngine::setRepairMode (b.engine.get(), 0);
    b.engine->previousRepairMode = 0;
    b.engine->limiterEnabled = 0;
    b.setOutputGain (-1536);
    b.engine->outputGainPrevious = -1536;

    std::vector<float> source ((std::size_t) (2 * N), 0.25f);
    source[700] = -0.75f;
    b.run (source, firstBlock, 2);
    EXPECT_EQ (b.engine->outputPeak[0], 0.75f * EngineBlock::linear (-1536));
    EXPECT_EQ (b.engine->outputPeak[1], 0.75f * EngineBlock::linear (-1536));

    // One channel writes only the first peak; an all-zero block gives 0.
    b.engine->outputPeak[1] = 0.5f;
    b.run (std::vector<float> ((std::size_t) (2 * N), 0.0f), nextBlock, 1);
    EXPECT_EQ (b.engine->outputPeak[0], 0.0f);
    EXPECT_EQ (b.engine->outputPeak[1], 0.5f);
}

TEST (EngineBlock, LimiterStageProducesTheWholeBlockOrStaysUntouched)
{
    EngineBlock b (2, 2 * N);
    ASSERT_TRUE (b.created);
    const std::vector<float> source = loudBlock (2 * N, 4);
    EXPECT_EQ (b.run (source, firstBlock, 2), 2 * N);
    EXPECT_NE (b.engine->limiter->subBlockCount, 0);

    b.engine->limiterEnabled = 0;
    std::vector<unsigned char> before (sizeof (PeakLimiter));
    std::memcpy (before.data(), b.engine->limiter, sizeof (PeakLimiter));
    const std::vector<float> delayBefore (b.engine->limiter->delayLine, b.engine->limiter->delayLine + 2 * 64);
    EXPECT_EQ (b.run (source, nextBlock, 2), 2 * N);
    EXPECT_EQ (std::memcmp (before.data(), b.engine->limiter, sizeof (PeakLimiter)), 0);
    EXPECT_EQ (std::vector<float> (b.engine->limiter->delayLine, b.engine->limiter->delayLine + 2 * 64), delayBefore);
}

TEST (EngineBlock, MonoEngineGivenTwoChannelsProcessesOne)
{
    EngineBlock b (1);
    ASSERT_TRUE (b.created);
    const std::vector<float> source = loudBlock (N, 5);
    std::fill (b.output[1].begin(), b.output[1].end(), 7.0f);
    b.engine->outputPeak[1] = 7.0f;
    float* in[2] = { b.input[0].data(), b.input[1].data() };
    float* out[2] = { b.output[0].data(), b.output[1].data() };
    std::copy (source.begin(), source.end(), b.input[0].begin());
    std::copy (source.begin(), source.end(), b.input[1].begin());
    int32_t produced = 0;
    ClipRepairEngine::processBlock (b.engine.get(), in, out, N, firstBlock, 2, &produced);
    EXPECT_EQ (produced, N);
    EXPECT_EQ (b.input[1], source);
    for (float v : b.output[1])
        ASSERT_EQ (v, 7.0f);
    EXPECT_EQ (b.engine->outputPeak[1], 7.0f);
}

// Blocks that pass fewer channels than the engine serves run every stage over those only: mono
// blocks after stereo ones neither read nor write the second output array, so whatever it holds
// cannot reach the first channel through the limiter's shared gain. Left 0.1, ceiling 0.5: the
// loud right channel of the stereo blocks limits, its stale output must not.
TEST (EngineBlock, MonoBlocksLeaveTheSecondChannelAlone)
{
    const int32_t stereoBlocks = 4, monoBlocks = 6, blocks = stereoBlocks + monoBlocks;
    const std::vector<float> streams[2] = { tones ((std::size_t) (blocks * N), 0.1f, 220.0),
                                            uniformNoise ((std::size_t) (blocks * N), 0.9f, 3) };
    std::vector<float> left[2];
    for (const bool staleRight : { true, false })
    {
        EngineStream s (2, N, N, 0.9f);
        ASSERT_TRUE (s.created);
        s.engine->limiter->ceiling = 0.5f;
        s.engine->limiterEnabled = 1;
        s.run (streams, stereoBlocks);
        if (! staleRight)
            std::fill (s.output[1].begin(), s.output[1].end(), 0.0f);
        const std::vector<float> right = s.output[1];
        s.channelsPassed = 1;
        for (int32_t k = 0; k < monoBlocks; ++k)
        {
            s.run (streams, 1);
            ASSERT_EQ (s.output[1], right) << "mono block " << k;
        }
        left[staleRight ? 0 : 1] = s.collected[0];
    }
    EXPECT_EQ (left[0], left[1]);
}

// A channel that comes back after blocks without it starts from cleared carries (glitch carries,
// clip mask, overlap tail, its sub-block in the limiter's delay line): it comes out exactly as
// from an engine that starts at that block, whatever it carried before. The limiter only delays,
// since its gain is shared with the channel that stayed.
TEST (EngineBlock, AChannelThatComesBackStartsAfresh)
{
    const int32_t stereoBlocks = 3, monoBlocks = 2, returnBlocks = 3;
    const int32_t back = stereoBlocks + monoBlocks, blocks = back + returnBlocks;
    const std::size_t length = (std::size_t) (blocks * N);
    std::vector<float> streams[2] = { tones (length, 0.5f, 220.0), uniformNoise (length, 0.95f, 8) };
    const std::vector<float> rightBack = tones (length, 0.6f, 310.0);
    std::copy (rightBack.begin() + (back - 1) * N, rightBack.end(), streams[1].begin() + (back - 1) * N);

    EngineStream s (2, N, N, 0.9f), fresh (2, N, N, 0.9f);
    ASSERT_TRUE (s.created && fresh.created);
    for (EngineStream* e : { &s, &fresh })
    {
        e->engine->removeGlitch = 1;
        e->engine->limiterEnabled = 1;
        e->engine->limiter->delayOnly = 1;
    }
    s.run (streams, stereoBlocks);
    s.channelsPassed = 1;
    s.run (streams, monoBlocks);
    s.channelsPassed = 2;

    s.run (streams, returnBlocks);

    // The fresh engine's first block is the return block, with the same history.
    fresh.blocksRun = fresh.firstBlockAt = back;
    fresh.run (streams, returnBlocks);
    const std::vector<float> rightAfterReturn (s.collected[1].begin() + stereoBlocks * N, s.collected[1].end());
    EXPECT_EQ (rightAfterReturn, fresh.collected[1]);
}

TEST (EngineBlock, BlockLengthsItCannotServeProduceNothing)
{
    EngineBlock b (1, 4 * N);
    ASSERT_TRUE (b.created);
    float* in[2] = { b.input[0].data(), b.input[1].data() };
    float* out[2] = { b.output[0].data(), b.output[1].data() };
    for (const int32_t n : { 0, -N, N + 64, 8 * N })
    {
        int32_t produced = -1;
        EXPECT_EQ (ClipRepairEngine::processBlock (b.engine.get(), in, out, n, firstBlock, 1, &produced), 0);
        EXPECT_EQ (produced, 0) << n;
    }
    for (float v : b.output[0])
        ASSERT_EQ (v, 0.0f);
    int32_t produced = -1;
    EXPECT_EQ (ClipRepairEngine::processBlock (nullptr, in, out, N, firstBlock, 1, &produced), 0);
    EXPECT_EQ (produced, 0);
}

// NaN and infinities in the input become 0 and +-1 at the hard limit, before anything carries
// state: a stream sprinkled with them gives exactly the output of the same stream holding 0 and
// +-1 there, through repair, glitch removal, detection, overlap tail and limiter.
TEST (EngineBlock, NonFiniteInputBehavesLikeItsHardLimitedValue)
{
    const int32_t blocks = 6;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> stream = uniformNoise ((std::size_t) (N * (blocks + 1)), 0.7f, 6);
    for (std::size_t i = 0; i < stream.size(); i += 300)
        stream[i] = 0.95f; // something for the detector and solver to work on
    std::vector<float> poisoned = stream, limited = stream;
    const struct
    {
        std::size_t at;
        float value, limitedValue;
    } marks[] = { { 1500, nan, 0.0f }, { 1501, inf, 1.0f }, { 2800, -inf, -1.0f }, { 4000, -nan, 0.0f },
                  { 4001, nan, 0.0f }, { 5200, inf, 1.0f } };
    for (const auto& m : marks)
    {
        poisoned[m.at] = m.value;
        limited[m.at] = m.limitedValue;
    }

    EngineBlock a (2), b (2);
    ASSERT_TRUE (a.created && b.created);
    for (int32_t k = 0; k < blocks; ++k)
    {
        const auto from = (std::ptrdiff_t) k * N;
        a.run (std::vector<float> (poisoned.begin() + from, poisoned.begin() + from + 2 * N), k == 0 ? firstBlock : nextBlock, 2);
        b.run (std::vector<float> (limited.begin() + from, limited.begin() + from + 2 * N), k == 0 ? firstBlock : nextBlock, 2);
        for (int32_t c = 0; c < 2; ++c)
        {
            for (int32_t j = 0; j < N; ++j)
            {
                ASSERT_TRUE (std::isfinite (a.output[c][j])) << k << " " << j;
                ASSERT_EQ (a.output[c][j], b.output[c][j]) << k << " " << j;
            }
        }
        EXPECT_TRUE (std::isfinite (a.engine->limiter->gain));
        EXPECT_TRUE (std::isfinite (a.engine->outputPeak[0]));
    }
}
