// Audio through the hosted VST3 bundle: the reported latency against the measured delay, host
// block sizes, look-ahead changes while running, and the host's bypass.

#include "DelayedStream.h"
#include "HostedOrvane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using delayed::append;
using delayed::firstDelayMismatch;
using delayed::part;
using delayed::ramp;
using hosted::Channels;

constexpr double sampleRate = 44100.0;
constexpr int impulseAt = 100;
constexpr float impulseAmplitude = 0.5f;

// The repair switched off and the limiter only delaying: the plug-in's output is then its input
// moved by the latency, sample for sample (gains at 0 dB multiply by exactly 1). With the limiter
// limiting, its gain smoothing may round a sample by an ulp even far below the ceiling.
std::unique_ptr<juce::AudioPluginInstance> transparentOrvane (int channels, const char* lookAhead,
                                                              const char* limiterMode = "0")
{
    auto instance = hosted::createOrvane (channels);
    if (instance != nullptr)
    {
        hosted::setFromText (*instance, "VantrelMode", "0");
        hosted::setFromText (*instance, "LimiterMode", limiterMode);
        hosted::setFromText (*instance, "LookAheadSamples", lookAhead);
    }
    return instance;
}

// Where the impulse came out: the position of the largest magnitude of channel 0.
int peakPosition (const Channels& output)
{
    const auto& channel = output[0];
    return (int) (std::max_element (channel.begin(), channel.end(),
                                    [] (float a, float b) { return std::abs (a) < std::abs (b); })
                  - channel.begin());
}

TEST (HostedStream, ReportedLatencyIsTheDelayOfAnImpulse)
{
    int previousLatency = 0;
    for (const char* lookAhead : { "0", "1", "2" })
        for (int channels : { 1, 2 })
            for (const char* limiterMode : { "1", "0" })
            {
                SCOPED_TRACE (std::string ("look-ahead ") + lookAhead + ", channels " + std::to_string (channels)
                              + ", limiter mode " + limiterMode);
                auto instance = transparentOrvane (channels, lookAhead, limiterMode);
                ASSERT_NE (instance, nullptr);
                const int latency = hosted::prepare (*instance, 512, sampleRate);
                // At least a frame of look-ahead and a frame of history, growing with the look-ahead.
                EXPECT_GE (latency, 2 * (1024 << juce::String (lookAhead).getIntValue()) - 1);
                if (channels == 1 && *limiterMode == '1')
                {
                    EXPECT_GT (latency, previousLatency);
                }
                previousLatency = latency;
                EXPECT_NEAR (instance->getTailLengthSeconds(), latency / sampleRate, 1e-9);

                const Channels input =
                    hosted::impulse (channels, impulseAt + latency + 2048, impulseAt, impulseAmplitude);
                const Channels output = hosted::stream (*instance, input, 512);
                EXPECT_EQ (peakPosition (output) - impulseAt, latency);
                EXPECT_NEAR (output[0][(size_t) (impulseAt + latency)], impulseAmplitude, 1e-6f);
                if (*limiterMode == '0')
                {
                    EXPECT_EQ (firstDelayMismatch (input, output, latency), -1);
                }
            }
}

TEST (HostedStream, ALookAheadChangeWhileRunningReachesTheHostAsTheNewLatency)
{
    auto instance = transparentOrvane (2, "0");
    ASSERT_NE (instance, nullptr);
    const int shortLatency = hosted::prepare (*instance, 512, sampleRate);
    hosted::stream (*instance, hosted::impulse (2, 4096, impulseAt), 512);

    hosted::setFromText (*instance, "LookAheadSamples", "2");
    const Channels input = hosted::impulse (2, 9000 + 4096 + 2048, 1000, impulseAmplitude);
    const Channels output = hosted::stream (*instance, input, 512);
    const int longLatency = PluginHosting::deliveredLatency (*instance);
    EXPECT_GT (longLatency, shortLatency);

    auto fresh = transparentOrvane (2, "2");
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (longLatency, hosted::prepare (*fresh, 512, sampleRate));

    // The stream starts afresh at the change: silence, then the input at the new delay.
    EXPECT_EQ (firstDelayMismatch (input, output, longLatency), -1);
}

// A clipped two-channel test signal: tones and a little noise, hard-clipped at 60 % of its peak.
Channels clippedSignal (int length)
{
    std::mt19937 random (17);
    std::normal_distribution<float> noise (0.0f, 0.02f);
    Channels signal (2, std::vector<float> ((size_t) length));
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double left = 0.6 * std::sin (2 * M_PI * 220 * t) + 0.3 * std::sin (2 * M_PI * 1330 * t + 0.4);
        const double right = 0.5 * std::sin (2 * M_PI * 330 * t + 1.0) + 0.35 * std::sin (2 * M_PI * 870 * t);
        signal[0][(size_t) i] = std::clamp ((float) left + noise (random), -0.55f, 0.55f);
        signal[1][(size_t) i] = std::clamp ((float) right + noise (random), -0.5f, 0.5f);
    }
    return signal;
}

TEST (HostedStream, HostBlockSizesGiveTheSameOutputStream)
{
    const Channels input = clippedSignal (20000);
    Channels reference;
    int referenceLatency = 0;
    for (int blockSize : { 4096, 1, 64, 333, 8192 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockSize));
        auto instance = hosted::createOrvane (2); // the defaults: the repair on
        ASSERT_NE (instance, nullptr);
        const int latency = hosted::prepare (*instance, blockSize, sampleRate);
        const Channels output = hosted::stream (*instance, input, blockSize);
        if (reference.empty())
        {
            reference = output;
            referenceLatency = latency;
            continue;
        }
        EXPECT_EQ (latency, referenceLatency);
        for (size_t c = 0; c < output.size(); ++c)
        {
            const auto mismatch = std::mismatch (output[c].begin(), output[c].end(), reference[c].begin());
            EXPECT_EQ (mismatch.first, output[c].end())
                << "channel " << c << " differs first at " << (mismatch.first - output[c].begin());
        }
    }

    // The stream is the repaired signal, not the input delayed: the clipped peaks were rebuilt.
    float largestChange = 0.0f;
    for (size_t c = 0; c < input.size(); ++c)
        for (size_t i = (size_t) referenceLatency; i < input[c].size(); ++i)
            largestChange = std::max (largestChange, std::abs (reference[c][i] - input[c][i - (size_t) referenceLatency]));
    EXPECT_GT (largestChange, 0.01f);
}

//==================================================================================================
// Bypass. The host bypasses either by calling the bypassed block callback or by switching its
// bypass parameter on; both must keep the output at the same delay, with no stale audio and no
// gap when bypass starts or ends.

enum class BypassRoute
{
    bypassedCallback,
    bypassParameter
};

struct BypassRow
{
    const char* lookAhead;
    int blockSize;
    BypassRoute route;
};

class HostedBypass : public ::testing::TestWithParam<BypassRow>
{
};

TEST_P (HostedBypass, BypassKeepsTheTimingWithNeitherStaleAudioNorAGap)
{
    const BypassRow row = GetParam();
    auto instance = transparentOrvane (2, row.lookAhead);
    ASSERT_NE (instance, nullptr);
    const int latency = hosted::prepare (*instance, row.blockSize, sampleRate);
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    const int segment = 2 * latency + 3000;
    const Channels input = ramp (2, 3 * segment);
    Channels output (2);

    append (output, hosted::stream (*instance, part (input, 0, segment), row.blockSize));

    if (row.route == BypassRoute::bypassParameter)
        bypass->setValue (1.0f);
    append (output, hosted::stream (*instance, part (input, segment, segment), row.blockSize,
                                    row.route == BypassRoute::bypassedCallback));
    EXPECT_EQ (bypass->getValue(), 1.0f);

    if (row.route == BypassRoute::bypassParameter)
        bypass->setValue (0.0f);
    append (output, hosted::stream (*instance, part (input, 2 * segment, segment), row.blockSize));
    EXPECT_EQ (bypass->getValue(), 0.0f);

    // Processing, bypassed and processing again: the delayed input throughout, across both
    // switches; nothing taken in before a switch is replayed or dropped.
    EXPECT_EQ (firstDelayMismatch (input, output, latency), -1);
}

INSTANTIATE_TEST_SUITE_P (Routes, HostedBypass,
                          ::testing::Values (BypassRow { "0", 512, BypassRoute::bypassedCallback },
                                             BypassRow { "0", 333, BypassRoute::bypassParameter },
                                             BypassRow { "2", 8192, BypassRoute::bypassedCallback },
                                             BypassRow { "2", 8192, BypassRoute::bypassParameter },
                                             BypassRow { "1", 1, BypassRoute::bypassedCallback }),
                          [] (const ::testing::TestParamInfo<BypassRow>& testInfo) {
                              return std::string ("lookAhead") + testInfo.param.lookAhead + "_blocks"
                                     + std::to_string (testInfo.param.blockSize)
                                     + (testInfo.param.route == BypassRoute::bypassedCallback ? "_callback" : "_parameter");
                          });
} // namespace
