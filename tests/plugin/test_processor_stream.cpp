/*
 * Tests the Vantrel audio processor the way a host drives it. `run` cuts one input stream into
 * host blocks, one Segment at a time, and processes them in place. The tests compare the result
 * sample for sample with the input delayed by the reported latency, or with a reference run.
 * Helpers build processors with a chosen layout, look-ahead and transparency, make noise or sine
 * input, and measure peaks and sample-to-sample steps. The groups cover block-length independence,
 * meters, unusable sample rates, re-preparation after parameter or layout changes, change
 * messages, bypass switching, and release and destruction.
 */
#include "VantrelAudioProcessor.h"

#include "MessageLoop.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using Channels = std::vector<std::vector<float>>;

// One stretch of a host stream: `length` samples in blocks of `blockSize` (the last one shorter),
// bypassed or processed; `before` runs ahead of its first block. A length of 0 is one empty block.
struct Segment
{
    // Total samples of the segment; 0 still produces one empty block, because `run` uses a
    // do-while loop.
    int length;
    int blockSize;
    bool bypassed = false;
    // Runs once before the segment's first block, so a parameter change lands between two host
    // blocks.
    std::function<void (Vantrel_AudioProcessor&)> before = {};
};

// Returns a copy of the input processed in place. The segments' lengths must add up to no more
// than the input length, and the input may have at most two channels, the size of the pointer
// array below.
Channels run (Vantrel_AudioProcessor& processor, const Channels& input, const std::vector<Segment>& segments)
{
    // Starts as the input and is overwritten block by block, so each host block reads the input
    // and leaves the processor's output in the same samples.
    Channels output = input;
    const int channels = (int) output.size();
    juce::MidiBuffer midi;
    // Running sample offset across all segments, so consecutive segments continue the same stream.
    int position = 0;
    for (const Segment& segment : segments)
    {
        // The hook runs before any of the segment's blocks are processed.
        if (segment.before)
            segment.before (processor);
        int done = 0;
        do
        {
            // Example: length 1000 with blocks of 333 gives 333, 333, 333 and 1. Length 0 with
            // block size 0 gives n = 0, one empty block.
            const int n = std::min (segment.blockSize, segment.length - done);
            // Channels beyond the input's count stay null, but the buffer below only uses the
            // first `channels` pointers.
            float* pointers[2] {};
            for (int c = 0; c < channels; ++c)
                pointers[c] = output[(size_t) c].data() + position;
            // A JUCE buffer built from a pointer array refers to that memory, so the processor
            // writes straight into `output`.
            juce::AudioBuffer<float> buffer (pointers, channels, n);
            if (segment.bypassed)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
            // Both counters advance by the block actually processed, so the last, shorter block
            // ends exactly at the segment's length.
            position += n;
            done += n;
        } while (done < segment.length);
    }
    return output;
}

// Each channel gets seed + c, so the channels of one call differ from each other while staying
// reproducible.
Channels noise (int channels, int length, unsigned seed, float amplitude = 0.9f)
{
    Channels x;
    for (int c = 0; c < channels; ++c)
        x.push_back (uniformNoise ((size_t) length, amplitude, seed + (unsigned) c));
    return x;
}

// The input delayed by `delay` samples, silence in front.
Channels delayed (const Channels& input, int delay)
{
    // Copied only for the shape; every sample is rewritten below. A delay at or beyond the length
    // leaves every sample 0.
    Channels y = input;
    for (size_t c = 0; c < y.size(); ++c)
        for (size_t t = 0; t < y[c].size(); ++t)
            y[c][t] = t >= (size_t) delay ? input[c][t - (size_t) delay] : 0.0f;
    return y;
}

::testing::AssertionResult sameStreams (const Channels& actual, const Channels& expected)
{
    // Stops before the sample loop, which indexes `expected` by the actual channel and sample
    // counts.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "channel counts differ";
    for (size_t c = 0; c < actual.size(); ++c)
        for (size_t t = 0; t < actual[c].size(); ++t)
            if (actual[c][t] != expected[c][t]) // exact: also tells NaN apart
                return ::testing::AssertionFailure() << "channel " << c << ", sample " << t << ": " << actual[c][t]
                                                     << " instead of " << expected[c][t];
    // Every compared sample matched bit for bit, since the test above uses != rather than a
    // tolerance.
    return ::testing::AssertionSuccess();
}

// Repair off, limiter only delaying, 0 dB: the engine is an exact delay.
void makeTransparent (Vantrel_AudioProcessor& processor)
{
    // Parameters are set before preparation in makeProcessor, so the engine is built already
    // transparent.
    processor.vantrelModeParam->setValueReal (0.0f);
    processor.limiterModeParam->setValueReal (0.0f);
}

// Builds a processor with a mono layout for 1 channel and stereo otherwise, sets the look-ahead,
// optionally makes it transparent, then prepares it at `rate` with 512-sample blocks.
std::unique_ptr<Vantrel_AudioProcessor> makeProcessor (int channels, int lookAhead, bool transparent, double rate = 48000.0)
{
    auto processor = std::make_unique<Vantrel_AudioProcessor>();
    // Any channel count other than 1 selects stereo.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT.
    EXPECT_TRUE (processor->setBusesLayout (layout));
    processor->lookAheadSamplesParam->setValueReal ((float) lookAhead);
    if (transparent)
        makeTransparent (*processor);
    // Tells the processor the same rate and block size that prepareToPlay then receives.
    processor->setRateAndBufferSizeDetails (rate, 512);
    processor->prepareToPlay (rate, 512);
    return processor;
}

// Latency the tests expect for a look-ahead setting: 0 gives 2 * 1024 - 1 + 64 = 2111, 1 gives
// 4159, 2 gives 8255; these values also appear as literals elsewhere.
int expectedLatency (int lookAhead)
{
    return 2 * (1024 << lookAhead) - 1 + 64;
}

// Counts change-broadcaster callbacks; they arrive only when pending messages are delivered, which
// happens in the tests' calls to deliverPendingMessages.
struct ChangeCounter : juce::ChangeListener
{
    int messages = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
};
} // namespace

//==================================================================================================
// The FIFO and the output ring

TEST (ProcessorStream, HostBlockLengthsGiveTheInputDelayedByTheReportedLatency)
{
    // The test covers every look-ahead and channel-count pair, each against every host block
    // length.
    for (const int lookAhead : { 0, 1, 2 })
        for (const int channels : { 1, 2 })
        {
            const int latency = expectedLatency (lookAhead);
            // The stream is longer than the latency by more than three 8192 blocks plus an odd
            // remainder, so it fits no block length evenly and the output is mostly delayed
            // signal.
            const Channels input = noise (channels, latency + 3 * 8192 + 123, 5);
            // Block sizes from 1 up to 16385, more than both 8192 and twice 8192; a fresh
            // processor for each keeps the runs independent.
            for (const int blockSize : { 1, 64, 333, 4096, 8192, 16385 })
            {
                auto processor = makeProcessor (channels, lookAhead, true);
                ASSERT_EQ (processor->engineReady.load(), 1);
                ASSERT_EQ (processor->getLatencySamples(), latency);
                // One segment covering the whole input.
                const Channels output = run (*processor, input, { { (int) input[0].size(), blockSize } });
                EXPECT_TRUE (sameStreams (output, delayed (input, latency)))
                    << "look-ahead " << lookAhead << ", " << channels << " channels, blocks of " << blockSize;
            }
        }
}

// Repair is on (not transparent), so output is compared with the first run rather than with a
// delay.
TEST (ProcessorStream, RepairedStreamDoesNotDependOnTheHostBlockLength)
{
    // Two tones clipped at +-0.5: the detector finds the clipping and the frames are rebuilt.
    const int length = 6 * 4096;
    Channels input (2, std::vector<float> ((size_t) length));
    for (int t = 0; t < length; ++t)
    {
        // The sines peak at 0.9 and 0.8, so clamping to +-0.5 flattens every crest.
        input[0][(size_t) t] = std::clamp (0.9f * std::sin (0.031f * (float) t), -0.5f, 0.5f);
        input[1][(size_t) t] = std::clamp (0.8f * std::sin (0.017f * (float) t + 1.0f), -0.5f, 0.5f);
    }

    Channels reference;
    // The first size, 4096, makes the reference; the others must reproduce it exactly.
    for (const int blockSize : { 4096, 1, 64, 333, 8192 })
    {
        auto processor = makeProcessor (2, 0, false);
        const Channels output = run (*processor, input, { { length, blockSize } });
        if (reference.empty())
        {
            reference = output;
            const Channels plain = delayed (input, processor->getLatencySamples());
            // Guards against a pass caused by the repair doing nothing, which would make every
            // block length trivially agree.
            EXPECT_FALSE (sameStreams (output, plain)) << "the repair changed nothing";
            // A non-finite value would also break the exact comparisons of the later runs.
            for (const auto& channel : output)
                for (const float v : channel)
                    ASSERT_TRUE (std::isfinite (v));
        }
        else
        {
            EXPECT_TRUE (sameStreams (output, reference)) << "blocks of " << blockSize;
        }
    }
}

TEST (ProcessorStream, EmptyBlocksLeaveTheStreamAloneAndReadZeroOnTheMeters)
{
    const Channels input = noise (2, 12000, 9);
    auto plain = makeProcessor (2, 0, true);
    // Reference: the same stream in plain 1000-sample blocks with no empty blocks in between.
    const Channels expected = run (*plain, input, { { 12000, 1000 } });

    auto processor = makeProcessor (2, 0, true);
    std::vector<Segment> segments;
    for (int k = 0; k < 12; ++k)
    {
        // An empty block (length 0, block size 0) before each 1000-sample block; 12 pairs cover
        // the 12000 samples.
        segments.push_back ({ 0, 0 });
        segments.push_back ({ 1000, 1000 });
    }
    EXPECT_TRUE (sameStreams (run (*processor, input, segments), expected));

    // After real audio the meter is non-zero, so the zero checks below show the empty block reset
    // it.
    EXPECT_GT (processor->outputPeak[0].load(), 0.0f);
    // An empty block over valid channel pointers, as hosts pass it.
    run (*processor, Channels (2, std::vector<float> (1)), { { 0, 0 } });
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (processor->inputPeak[c].load(), 0.0f);
        EXPECT_EQ (processor->outputPeak[c].load(), 0.0f);
    }
}

// The host meters cover the whole host block, and the engine meter covers only the last engine
// block inside it.
TEST (ProcessorStream, MetersShowTheHostBlockAndTheLastEngineBlock)
{
    for (const int channels : { 1, 2 })
    {
        auto processor = makeProcessor (channels, 0, true);
        // -6 dB on the input is what `gain` below reproduces.
        processor->inputGainParam->setValueReal (-6.0f);
        // Peaks rising from one 1024-sample stretch to the next, so each engine block has its own.
        Channels input = noise (channels, 8192, 3, 1.0f);
        // Integer division gives stretch k = t / 1024 a factor of 0.1 + 0.1 * k: 0.1 for samples
        // 0..1023, up to 0.8 for 7168..8191.
        for (auto& channel : input)
            for (size_t t = 0; t < channel.size(); ++t)
                channel[t] *= 0.1f + 0.1f * (float) (t / 1024);

        // One host block of 8192 runs eight engine blocks of 1024; the last one's output covers
        // input samples 5121 .. 6144 (the FIFO starts with 2047 samples of silence).
        const Channels output = run (*processor, input, { { 8192, 8192 } });
        // -1536 * 0.00390625 is exactly -6, so this is the -6 dB input gain as a linear factor,
        // about 0.501.
        const float gain = std::pow (10.0f, ((float) -1536 * 0.00390625f) / 20.0f);
        // Largest absolute value in [from, to).
        auto peak = [] (const std::vector<float>& x, size_t from, size_t to) {
            float m = 0.0f;
            for (size_t t = from; t < to; ++t)
                m = std::max (m, std::fabs (x[t]));
            return m;
        };
        // Both meter channels are checked even for mono, where channel 1 must stay 0.
        for (int c = 0; c < 2; ++c)
        {
            const bool present = c < channels;
            const auto where = ::testing::Message() << channels << " channels, channel " << c;
            // Exact equality: the input meter equals the gain times the raw input's peak over the
            // whole host block.
            EXPECT_EQ (processor->inputPeak[c].load(), present ? gain * peak (input[(size_t) c], 0, 8192) : 0.0f);
            EXPECT_EQ (processor->outputPeak[c].load(), present ? peak (output[(size_t) c], 0, 8192) : 0.0f);
            // The end index is exclusive, so 6145 includes sample 6144 from the comment above.
            EXPECT_EQ (processor->engineOutputPeak[c].load(), present ? gain * peak (input[(size_t) c], 5121, 6145) : 0.0f)
               ;
        }
    }
}

// Usable rates all give the 2111 latency of look-ahead 0; the unusable ones turn the engine off.
TEST (ProcessorStream, UnusableSampleRatesPassTheAudioThroughWithoutLatency)
{
    for (const double rate : { 8000.0, 11025.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        auto processor = makeProcessor (2, 0, true, rate);
        EXPECT_EQ (processor->engineReady.load(), 1) << rate;
        // Latency is in samples and does not change with the rate across this list.
        EXPECT_EQ (processor->getLatencySamples(), 2111) << rate;
    }

    const Channels input = noise (2, 5000, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Zero, negative, NaN, infinite, below one and very large rates.
    for (const double rate : { 0.0, -1.0, -44100.0, nan, infinity, -infinity, 0.25, 1.0e7 })
    {
        // A working engine first, so the test shows an unusable rate tears it down rather than
        // never building it.
        auto processor = makeProcessor (2, 0, true); // a usable preparation first
        ASSERT_EQ (processor->getLatencySamples(), 2111);
        processor->prepareToPlay (rate, 512);
        EXPECT_EQ (processor->engineReady.load(), 0) << rate;
        EXPECT_EQ (processor->getLatencySamples(), 0) << rate;
        // No latency and no processing: the output equals the input exactly.
        EXPECT_TRUE (sameStreams (run (*processor, input, { { 5000, 333 } }), input)) << rate;
        // A look-ahead change prepares again with the unusable rate: still passing through.
        processor->lookAheadSamplesParam->setValueReal (1.0f);
        // Passing through still holds after the look-ahead change, with the engine still off.
        EXPECT_TRUE (sameStreams (run (*processor, input, { { 5000, 333 } }), input)) << rate;
        EXPECT_EQ (processor->engineReady.load(), 0) << rate;
    }
}

// Each row changes a parameter between two host blocks; the latency must follow, and output must
// restart from silence.
TEST (ProcessorStream, LookAheadAndQualityChangesPrepareAgainAndRestartSilently)
{
    struct Row
    {
        const char* what;
        std::function<void (Vantrel_AudioProcessor&)> change;
        int latencyAfter;
    };
    const Row rows[] = {
        { "look-ahead 0 -> 2 from the host", [] (auto& p) { p.lookAheadSamplesParam->setValue (1.0f); }, 8255 },
        { "look-ahead 0 -> 1", [] (auto& p) { p.lookAheadSamplesParam->setValueReal (1.0f); }, 4159 },
        { "quality 3 -> 6", [] (auto& p) { p.speedVsQualityParam->setValueReal (6.0f); }, 2111 },
    };
    const int before = 10000;
    const int after = 20000;
    // 10000 samples before the change and 20000 after, enough to exceed the largest new latency of
    // 8255.
    const Channels input = noise (2, before + after, 8);

    for (const Row& row : rows)
    {
        auto processor = makeProcessor (2, 0, true);
        ChangeCounter changes;
        // Drains messages left from makeProcessor's preparation, so only messages caused by the
        // change are counted.
        orvane::test::deliverPendingMessages();
        processor->addChangeListener (&changes);

        // The change runs as the second segment's hook, exactly at sample 10000, between two
        // 333-sample blocks.
        const Channels output = run (*processor, input, { { before, 333 }, { after, 333, false, row.change } });
        EXPECT_EQ (processor->getLatencySamples(), row.latencyAfter) << row.what;

        // Before the change: delayed by 2111. From the change on: a fresh stream, silent for the
        // new latency, then delayed by it.
        Channels expected = delayed (input, 2111);
        for (size_t c = 0; c < 2; ++c)
            for (int t = before; t < before + after; ++t)
                expected[c][(size_t) t] = t - before >= row.latencyAfter ? input[c][(size_t) (t - row.latencyAfter)] : 0.0f;
        EXPECT_TRUE (sameStreams (output, expected)) << row.what;

        EXPECT_TRUE (orvane::test::deliverPendingMessages());
        // At least one message, since the re-preparation may broadcast more than once.
        EXPECT_GE (changes.messages, 1) << row.what;
        processor->removeChangeListener (&changes);
    }
}

// setBusesLayout alone, with no prepareToPlay call after it; the next processBlock must already
// handle the new channel count.
TEST (ProcessorStream, ALayoutChangeWithoutPreparationPreparesForTheNewChannelCount)
{
    auto processor = makeProcessor (2, 0, true);
    const Channels stereo = noise (2, 6000, 12);
    EXPECT_TRUE (sameStreams (run (*processor, stereo, { { 6000, 512 } }), delayed (stereo, 2111)));

    // Mono, back to stereo, then mono again, on the same processor.
    for (const int channels : { 1, 2, 1 })
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor->setBusesLayout (layout));

        const Channels input = noise (channels, 6000, 20 + (unsigned) channels);
        EXPECT_TRUE (sameStreams (run (*processor, input, { { 6000, 512 } }), delayed (input, 2111)))
            << channels << " channels";
        EXPECT_EQ (processor->engineReady.load(), 1);
        // With one channel the second meter channel is never written and must read 0.
        if (channels == 1)
        {
            EXPECT_EQ (processor->inputPeak[1].load(), 0.0f);
            EXPECT_EQ (processor->outputPeak[1].load(), 0.0f);
        }
    }
}

// Only a change of the offline state sends a message: switching on or off sends one, and repeating
// the same state sends none.
TEST (ProcessorStream, OfflineStateChangesSendOneMessageEach)
{
    auto processor = makeProcessor (2, 0, true);
    ChangeCounter changes;
    orvane::test::deliverPendingMessages();
    processor->addChangeListener (&changes);
    const Channels input = noise (2, 256, 1);

    struct Step
    {
        bool offline;
        int messages;
    };
    // Each step runs one block, delivers messages, then checks the count.
    for (const Step step : { Step { true, 1 }, Step { true, 0 }, Step { false, 1 }, Step { false, 0 } })
    {
        processor->setNonRealtime (step.offline);
        run (*processor, input, { { 256, 256 } });
        EXPECT_TRUE (orvane::test::deliverPendingMessages());
        // std::exchange reads the count and resets it to 0 for the next step.
        EXPECT_EQ (std::exchange (changes.messages, 0), step.messages) << step.offline;
    }
    processor->removeChangeListener (&changes);
}

//==================================================================================================
// Bypass

TEST (ProcessorBypass, DelayIsExactForEveryHostBlockLength)
{
    for (const int lookAhead : { 0, 2 })
    {
        const int latency = expectedLatency (lookAhead);
        const Channels input = noise (2, 3 * 20000 + 77, 6);
        // From single samples up to 40000, longer than the whole input's thirds and far beyond
        // both latencies.
        for (const int blockSize : { 1, 333, 8192, 8129, 8130, 16384, 16385, 20000, 40000 })
        {
            auto processor = makeProcessor (2, lookAhead, false);
            // Every block is bypassed (third field true); bypass must still delay by the latency.
            const Channels output = run (*processor, input, { { (int) input[0].size(), blockSize, true } });
            EXPECT_TRUE (sameStreams (output, delayed (input, latency)))
                << "look-ahead " << lookAhead << ", bypassed blocks of " << blockSize;
        }
    }
}

namespace
{
// Bypassed stretches shorter than both latencies, between them and longer than both, around
// processed stretches long and short; each with its own host block length.
const std::vector<Segment> switchingSegments = {
    { 9000, 4096 },  { 12000, 8192, true }, { 15000, 333 }, { 20000, 20000, true }, { 10000, 64 },
    { 5000, 1, true }, { 9000, 9000 },      { 300, 7, true }, { 700, 100 },         { 1500, 512, true },
    { 9000, 1000 },
};

// Sum of the segment lengths; 91500 for switchingSegments.
int lengthOf (const std::vector<Segment>& segments)
{
    int length = 0;
    for (const Segment& s : segments)
        length += s.length;
    return length;
}

// The segments with every host block `blockSize` samples long.
std::vector<Segment> withBlockSize (std::vector<Segment> segments, int blockSize)
{
    for (Segment& s : segments)
        s.blockSize = blockSize;
    return segments;
}
} // namespace

// Uses a transparent processor, so the whole stream must equal the delayed input across every
// switch.
TEST (ProcessorBypass, SwitchingGoesOnWithTheDelayedInputWithoutReplayOrGap)
{
    // A processed stretch after a bypassed one restarts from the input the bypass would have
    // played next: nothing from before the switch is replayed and nothing is dropped.
    for (const int channels : { 1, 2 })
        for (const int lookAhead : { 0, 2 })
        {
            const int latency = expectedLatency (lookAhead);
            const Channels input = noise (channels, lengthOf (switchingSegments), 30);
            const Channels expected = delayed (input, latency);
            // Block size 0 keeps each segment's own block length from the list.
            for (const int blockSize : { 0, 64, 333, 4096, 8192 }) // 0: each segment's own
            {
                auto processor = makeProcessor (channels, lookAhead, true);
                // Any other size overrides every segment's block length.
                const auto segments = blockSize == 0 ? switchingSegments : withBlockSize (switchingSegments, blockSize);
                EXPECT_TRUE (sameStreams (run (*processor, input, segments), expected))
                    << channels << " channels, look-ahead " << lookAhead << ", host blocks of " << blockSize;
            }
        }
}

namespace
{
// A stereo sine of `period` samples, the right channel a quarter period behind.
Channels sine (int length, float amplitude, int period)
{
    const double pi = 3.14159265358979323846;
    Channels x (2, std::vector<float> ((size_t) length));
    for (int t = 0; t < length; ++t)
        for (int c = 0; c < 2; ++c)
            x[(size_t) c][(size_t) t] = amplitude * (float) std::sin (2.0 * pi * (t - c * period / 4) / period);
    return x;
}

float largestMagnitude (const Channels& signal, size_t from, size_t to)
{
    float largest = 0.0f;
    for (const auto& channel : signal)
        for (size_t t = from; t < to; ++t)
            largest = std::max (largest, std::fabs (channel[t]));
    return largest;
}

// Starts at from + 1 so every difference uses two samples inside the range.
float largestStep (const Channels& signal, size_t from, size_t to)
{
    float largest = 0.0f;
    for (const auto& channel : signal)
        for (size_t t = from + 1; t < to; ++t)
            largest = std::max (largest, std::fabs (channel[t] - channel[t - 1]));
    return largest;
}

// The lowest and the highest peak of the whole periods in [from, to).
std::pair<float, float> periodLevelRange (const Channels& signal, size_t from, size_t to, int period)
{
    // Starts at (largest float, 0); if no whole period fits in [from, to), these start values are
    // returned.
    std::pair<float, float> range { std::numeric_limits<float>::max(), 0.0f };
    // Only whole periods count; a trailing partial period is skipped.
    for (size_t start = from; start + (size_t) period <= to; start += (size_t) period)
    {
        const float level = largestMagnitude (signal, start, start + (size_t) period);
        range = { std::min (range.first, level), std::max (range.second, level) };
    }
    return range;
}

// One row of the switch-back test: input sine amplitude, look-ahead, repair on or off, gains and
// ceiling.
struct SwitchBackSettings
{
    float amplitude;
    int lookAhead;
    bool repair;
    float inputGain; // dB
    // Output gain in dB, applied like inputGain.
    float outputGain;
    float ceiling; // LimiterPeakValue, dB
};
} // namespace

TEST (ProcessorBypass, SwitchingBackGoesOnAtTheProcessedLevelUnderTheCeiling)
{
    // After a bypassed stretch the processed path takes over without a dropout or a click, and
    // its first samples are limited like the rest: measured against the same processor run
    // without the bypass, every period of a steady sine peaks within 1 dB of the levels that run
    // has over the same stretch, no step is larger than 1.5 times its largest one, and nothing
    // exceeds the ceiling. The sample at the switch itself may step: the bypass passes the dry
    // input, without gains or limiter. (The restart puts the frames on a new grid, and a heavily
    // clipped sine's repaired level depends a little on where its frames fall, so the levels are
    // compared as ranges rather than period by period.)
    const SwitchBackSettings settings[] = {
        { 0.3f, 0, true, 0.0f, 0.0f, 0.0f },     { 0.3f, 2, true, 0.0f, 0.0f, 0.0f },
        { 0.9f, 0, true, 0.0f, -12.0f, -6.0f },  { 0.9f, 0, false, 0.0f, -12.0f, -6.0f },
        { 0.9f, 0, true, 0.0f, 0.0f, -6.0f },    { 0.9f, 0, false, 0.0f, 0.0f, -6.0f },
        { 0.9f, 0, true, 6.0f, -12.0f, -6.0f },  { 0.9f, 0, false, 6.0f, -12.0f, -6.0f },
        { 0.9f, 0, true, 6.0f, 0.0f, -6.0f },    { 0.9f, 0, false, 6.0f, 0.0f, -6.0f },
    };
    const int period = 100;
    const int before = 20000;
    // About 0.891, the linear factor for the 1 dB tolerance.
    const float minus1dB = std::pow (10.0f, -1.0f / 20.0f);
    for (const SwitchBackSettings& s : settings)
    {
        // The same settings go to both the reference and the switched processor, so only the
        // bypass differs.
        const auto configure = [&s] (Vantrel_AudioProcessor& p)
        {
            p.vantrelModeParam->setValueReal (s.repair ? 1.0f : 0.0f);
            p.inputGainParam->setValueReal (s.inputGain);
            p.outputGainParam->setValueReal (s.outputGain);
            p.limiterPeakValueParam->setValueReal (s.ceiling);
        };
        const int latency = expectedLatency (s.lookAhead);
        // Three latencies after the switch leave plenty of processed samples to measure.
        const int after = 3 * latency;
        // Linear ceiling: -6 dB is about 0.501 and 0 dB is 1.
        const float ceiling = std::pow (10.0f, s.ceiling / 20.0f);
        // 5000 is longer than every latency in these rows; 600 is shorter than the smallest, 2111.
        for (const int bypassed : { 5000, 600 })
        {
            const Channels input = sine (before + bypassed + after, s.amplitude, period);
            auto reference = makeProcessor (2, s.lookAhead, false);
            configure (*reference);
            // Reference run with no bypass and 512-sample blocks, measured over the same stretch
            // as the test run.
            const Channels steady = run (*reference, input, { { (int) input[0].size(), 512 } });

            // First sample after the bypass, where measuring starts; the step from the previous
            // sample is excluded because largestStep starts at from + 1.
            const size_t switchBack = (size_t) (before + bypassed);
            const size_t end = input[0].size();
            const float steadyStep = largestStep (steady, switchBack, end);
            const auto [steadyQuietest, steadyLoudest] = periodLevelRange (steady, switchBack, end, period);
            // The reference's block size is fixed at 512, while these runs vary, so the comparison
            // also covers block-length independence.
            for (const int blockSize : { 64, 512, 3000 })
            {
                auto processor = makeProcessor (2, s.lookAhead, false);
                configure (*processor);
                const Channels output =
                    run (*processor, input, { { before, blockSize }, { bypassed, blockSize, true }, { after, blockSize } });

                SCOPED_TRACE (::testing::Message()
                              << "amplitude " << s.amplitude << ", look-ahead " << s.lookAhead << ", repair "
                              << (s.repair ? "on" : "off") << ", input gain " << s.inputGain << " dB, output gain "
                              << s.outputGain << " dB, ceiling " << s.ceiling << " dB, bypassed for " << bypassed
                              << ", host blocks of " << blockSize);
                const auto [quietest, loudest] = periodLevelRange (output, switchBack, end, period);
                // Both ends of the level range are checked, so the output can neither dip nor
                // overshoot more than 1 dB.
                EXPECT_GE (quietest, steadyQuietest * minus1dB);
                EXPECT_LE (loudest, steadyLoudest / minus1dB);
                EXPECT_LE (largestStep (output, switchBack, end), 1.5f * steadyStep);
                // A relative tolerance of 1e-6 allows for float rounding at the ceiling.
                EXPECT_LE (largestMagnitude (output, switchBack, end), ceiling * (1.0f + 1e-6f));
            }
        }
    }
}

//==================================================================================================
// Life cycle

TEST (ProcessorLifecycle, ReleasedOrNeverPreparedProcessorsPassAudioThrough)
{
    const Channels input = noise (2, 4000, 2);

    // Never prepared: no engine, no latency, and audio passes through unchanged.
    auto neverPrepared = std::make_unique<Vantrel_AudioProcessor>();
    EXPECT_TRUE (sameStreams (run (*neverPrepared, input, { { 4000, 512 } }), input));
    EXPECT_EQ (neverPrepared->engineReady.load(), 0);
    EXPECT_EQ (neverPrepared->getLatencySamples(), 0);

    auto released = makeProcessor (2, 0, false);
    // Processes once, so the engine has state before it is released.
    run (*released, input, { { 4000, 512 } });
    released->releaseResources();
    EXPECT_EQ (released->engineReady.load(), 0);
    EXPECT_TRUE (sameStreams (run (*released, input, { { 4000, 512 } }), input));
    // A second release on an already released processor.
    released->releaseResources(); // twice is harmless

    makeTransparent (*released);
    // Made transparent before preparing again, so the result can be compared with a plain 2111
    // delay.
    released->prepareToPlay (48000.0, 512); // and it comes back
    EXPECT_TRUE (sameStreams (run (*released, input, { { 4000, 512 } }), delayed (input, 2111)));
}

// Each block releases its processor by destruction: after processing, after a re-preparation and
// release, and after a look-ahead change re-prepared while processing.
TEST (ProcessorLifecycle, DestructionReleasesTheEngineWithOrWithoutARelease)
{
    // The leak checker of a sanitizer build reports what these leave behind.
    const Channels input = noise (2, 3000, 2);
    {
        auto processor = makeProcessor (2, 2, false);
        run (*processor, input, { { 3000, 1000 } });
    }
    {
        auto processor = makeProcessor (2, 1, false);
        // A second preparation at another rate and block size replaces the first engine.
        processor->prepareToPlay (44100.0, 256);
        run (*processor, input, { { 3000, 1000 } });
        processor->releaseResources();
    }
    {
        auto processor = makeProcessor (1, 0, false);
        processor->lookAheadSamplesParam->setValueReal (2.0f); // re-prepared on the audio path
        // Mono input made from the first noise channel.
        run (*processor, Channels (1, input[0]), { { 3000, 1000 } });
    }
    // The test has no checks of its own; it fails only through crashes or a leak report.
    SUCCEED();
}
