#include "ClipLevelDetector.h"
#include "TestBuffers.h"
#include "TestDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Nothing of the peak window is ignored, so the tracked peaks are the exact extremes.
ClipLevelDetectorConfig configFor (int32_t channels, int32_t sampleRate, float peakTimeMs)
{
    ClipLevelDetectorConfig config = detectorConfigFor (channels, sampleRate, peakTimeMs);
    config.peakDiscard = 0.0f;
    return config;
}

// Noise that never counts as quiet at -90 dB.
std::vector<float> loudNoise (float amplitude, unsigned seed)
{
    std::vector<float> block = uniformNoise (subBlock, amplitude, seed);
    for (float& x : block)
        if (std::fabs (x) < 1e-3f)
            x = 0.5f * amplitude;
    return block;
}

// Value of the window-histogram bin that holds x (bins of 1/32768 from -1).
float windowBinValue (float x)
{
    const int32_t bin = (int32_t) (32768.0f * x + 32768.0f);
    return (float) (bin - 32768) / 32768.0f;
}

// Sum of a value histogram, with or without its centre bin (k bins per side).
int32_t histogramTotal (const float* histogram, int32_t halfBins, bool withCentre = true)
{
    float total = 0.0f;
    for (int32_t k = 0; k <= 2 * halfBins; ++k)
        if (withCentre || k != halfBins)
            total += histogram[k];
    return (int32_t) total;
}
} // namespace

TEST (ClipLevelAnalysis, SamplesFallIntoTheirBinsAndStrayValuesAtTheNearestEnd)
{
    constexpr int32_t centre = -1; // the centre bins take their neighbours' mean: nothing here
    const float belowMinusOneSixtyFourth = std::nextafter (-1.0f / 64.0f, -1.0f);
    struct Case
    {
        float x;
        int32_t coarse;
        int32_t fine;
        int32_t window;
    };
    const Case cases[] = {
        { -1.0f, 0, 0, 0 },
        { -0.5f, 32, 512, 16384 },
        { belowMinusOneSixtyFourth, 63, 1008, 32256 }, // 32768 x + 32768 rounds up to 32256 in single precision
        { -1.0f / 64.0f, 63, 1008, 32256 },
        { -0.0f, centre, centre, 32768 },
        { 1.0f / 128.0f, centre, 1032, 33024 }, // truncation toward zero: the centre bins are twice as wide
        { 1.0f / 64.0f, 65, 1040, 33280 },
        { 0.5f, 96, 1536, 49152 },
        { 1.0f, 128, 2048, 65536 },
        // Values the engine never passes: beyond full scale at the nearer end, NaN at the centre.
        { 1.5f, 128, 2048, 65536 },
        { inf, 128, 2048, 65536 },
        { -1e30f, 0, 0, 0 },
        { -inf, 0, 0, 0 },
        { notANumber, centre, centre, 32768 },
        { std::numeric_limits<float>::denorm_min(), centre, centre, 32768 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.x);
        TestDetector detector (configFor (1, 8000, 128.0f));
        const std::vector<float> block (subBlock, c.x);
        detector.process (block.data());
        const ClipLevelDetector::Channel& ch = detector.channel (0);

        EXPECT_EQ (histogramTotal (ch.coarseHistogram, 64, false), c.coarse == centre ? 0 : subBlock);
        EXPECT_EQ (histogramTotal (ch.fineHistogram, 1024, false), c.fine == centre ? 0 : subBlock);
        if (c.coarse != centre)
        {
            EXPECT_EQ (ch.coarseHistogram[c.coarse], (float) subBlock);
        }
        if (c.fine != centre)
        {
            EXPECT_EQ (ch.fineHistogram[c.fine], (float) subBlock);
        }
        EXPECT_EQ (ch.windowHistogram[c.window], subBlock);
    }
}

TEST (ClipLevelAnalysis, CentreBinsTakeTheirNeighboursMeanAndOldCountsDecayByHalf)
{
    TestDetector detector (configFor (1, 8000, 128.0f));
    std::vector<float> block (subBlock, 0.0f);
    std::fill_n (block.begin(), 300, -1.0f / 64.0f);     // coarse 63, fine 1008
    std::fill_n (block.begin() + 300, 101, 1.0f / 64.0f); // coarse 65, fine 1040
    block[500] = 0.3f;
    block[501] = -0.2f;

    detector.process (block.data());
    const ClipLevelDetector::Channel& ch = detector.channel (0);
    EXPECT_EQ (ch.coarseHistogram[64], 200.0f); // (300 + 101) / 2, truncated
    EXPECT_EQ (ch.fineHistogram[1024], 0.0f);   // its neighbours are empty, so the zeros leave no trace
    EXPECT_EQ (ch.blockMax, 0.3f);
    EXPECT_EQ (ch.blockMin, -0.2f);

    detector.process (block.data());
    EXPECT_EQ (ch.coarseHistogram[63], 450.0f);
    EXPECT_EQ (ch.coarseHistogram[64], 300.0f);
    EXPECT_EQ (ch.fineHistogram[1040], 151.5f);

    // Silence: nothing new, and the block extremes are 0.
    const std::vector<float> silence (subBlock, 0.0f);
    detector.process (silence.data());
    EXPECT_EQ (ch.coarseHistogram[64], 150.0f);
    EXPECT_EQ (ch.blockMax, 0.0f);
    EXPECT_EQ (ch.blockMin, 0.0f);
}

// The sample peaks must equal the discard-th most extreme sample of the window, found by sorting
// the samples since the start or the last quiet reset.
TEST (ClipLevelAnalysis, SamplePeaksEqualTheQuantileOfTheWindow)
{
    constexpr int32_t rate = 8000;
    constexpr int32_t quietRunLength = 1600; // 200 ms at 8 kHz
    for (const float peakTimeMs : { 128.0f, 256.0f, 640.0f }) // 4, 8 and 20 chunks
        for (const float discard : { 0.0f, 0.0001f, 0.004f, 0.02f, 0.1f })
        {
            SCOPED_TRACE (testing::Message() << peakTimeMs << " ms, discard " << discard);
            ClipLevelDetectorConfig config = configFor (1, rate, peakTimeMs);
            config.peakDiscard = discard;
            config.differentClipsDetection = 1;
            config.resetTimeMs = 200.0f;
            TestDetector detector (config);
            ASSERT_EQ (detector->quietRunLength, quietRunLength);
            const int32_t windowChunks = detector.channel (0).windowChunks;

            std::mt19937 rng (1234);
            std::vector<float> sinceReset;
            int32_t silentBlocks = 0;
            for (int32_t b = 0; b < 60; ++b)
            {
                // Sound of changing loudness, partly on the 1/32768 grid, with full-scale samples,
                // and two stretches of silence long enough for a quiet reset.
                const bool silent = (b >= 20 && b < 23) || (b >= 41 && b < 45);
                std::vector<float> block (subBlock, 0.0f);
                if (! silent)
                {
                    const float amplitude = std::array<float, 4> { 0.05f, 0.4f, 0.9f, 1.0f }[rng() % 4];
                    block = loudNoise (amplitude, rng());
                    if (b % 2 == 0)
                        for (float& x : block)
                            x = std::round (x * 32768.0f) / 32768.0f;
                    if (b % 7 == 3)
                        block[rng() % subBlock] = (rng() % 2) ? 1.0f : -1.0f;
                    block.back() = 0.5f; // ends loud, so a silence starts counting at the next block
                }
                silentBlocks = silent ? silentBlocks + 1 : 0;
                if (silentBlocks * subBlock > quietRunLength)
                    sinceReset.clear();
                sinceReset.insert (sinceReset.end(), block.begin(), block.end());
                detector.process (block.data());

                const int32_t chunks = (int32_t) sinceReset.size() / 256;
                const int32_t chunksInWindow = std::min (chunks, windowChunks);
                const int32_t l = discard > 0.0f ? std::max (1, (int32_t) (256.0f * discard * (float) chunksInWindow)) : 0;
                std::vector<float> window (sinceReset.end() - chunksInWindow * 256, sinceReset.end());
                std::sort (window.begin(), window.end());
                const std::size_t rank = (std::size_t) std::max (l, 1) - 1;
                const float expectedUpper = std::max (0.0f, windowBinValue (window[window.size() - 1 - rank]));
                const float expectedLower = std::min (0.0f, windowBinValue (window[rank]));

                ASSERT_EQ (detector.channel (0).upperSamplePeak, expectedUpper) << "sub-block " << b;
                ASSERT_EQ (detector.channel (0).lowerSamplePeak, expectedLower) << "sub-block " << b;
            }
        }
}

TEST (ClipLevelAnalysis, StaticThresholdsAreFractionsOfTheSamplePeakAndEqualityIsNotClipping)
{
    // Every block holds the sample peaks 0.75 and -0.75 first, then probes around the thresholds.
    const float product = 0.75f * 0.9f; // 0.675 in single precision
    const float byClipAbove = 0.75f * 0.8f;
    auto above = [] (float x) { return std::nextafter (x, 1.0f); };
    auto below = [] (float x) { return std::nextafter (x, -1.0f); };
    struct Case
    {
        const char* name;
        float notClipBelow, clipAbove, notClipAmp;
        float upper;
        std::vector<float> probes;
        std::vector<int32_t> mask;
    };
    const Case cases[] = {
        { "fraction of the peak", 0.9f, 0.99f, 0.1f, product,
          { product, above (product), -product, below (-product), 0.5f }, { 1, 1, 0, 1, 0, 1, 0 } },
        { "clipAbove is the smaller fraction", 0.95f, 0.8f, 0.1f, byClipAbove,
          { byClipAbove, above (byClipAbove), -byClipAbove, below (-byClipAbove) }, { 1, 1, 0, 1, 0, 1 } },
        { "notClipAmp above the product", 0.9f, 0.99f, 0.7f, 0.7f, { 0.7f, above (0.7f), -0.7f, below (-0.7f) },
          { 1, 1, 0, 1, 0, 1 } },
        { "notClipAmp above every sample", 0.9f, 0.99f, 0.8f, 0.8f, { 0.7f, -0.7f }, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClipLevelDetectorConfig config = configFor (1, 8000, 128.0f);
        config.dynamicThreshold = 0;
        config.notClipBelow = c.notClipBelow;
        config.clipAbove = c.clipAbove;
        config.notClipAmp = c.notClipAmp;
        TestDetector detector (config);

        std::vector<float> block (subBlock, 0.0f);
        block[0] = 0.75f;
        block[1] = -0.75f;
        std::copy (c.probes.begin(), c.probes.end(), block.begin() + 2);
        const std::vector<int32_t> mask = detector.process (block.data());

        EXPECT_EQ (detector.channel (0).upperSamplePeak, 0.75f);
        EXPECT_EQ (detector->upperThreshold[0], c.upper);
        EXPECT_EQ (detector->lowerThreshold[0], -c.upper);
        EXPECT_EQ (std::vector<int32_t> (mask.begin(), mask.begin() + 2 + c.probes.size()), c.mask);
        EXPECT_EQ (std::count (mask.begin() + 2 + c.probes.size(), mask.end(), 0),
                   subBlock - 2 - (int32_t) c.probes.size());
    }
}

// Two channels: the statistics restart only while both have been quiet longer than the run
// length; ch0's sub-block sees ch1's flag from ch1's latest sub-block, and the clearing repeats on
// every sub-block of the silence. With the reset switched off nothing is ever cleared.
TEST (ClipLevelAnalysis, QuietTransitionClearsBothChannelsOnlyWhileBothAreSilent)
{
    // L = clipped noise, S = silence; one letter per engine block (one sub-block per channel).
    const std::string schedule[2] = { "LLLLLLLLLLLLLLLLLLSSSSSSLLLL", "LLLLLLLLLLSSSSSSSSSSSSSSSSSS" };
    for (const int32_t resetEnabled : { 1, 0 })
    {
        SCOPED_TRACE (resetEnabled ? "reset enabled" : "reset disabled");
        ClipLevelDetectorConfig config = configFor (2, 8000, 256.0f); // 8 chunks
        config.resetTimeMs = 128.0f;                                  // 2 x 128 ms at 8 kHz: 2048 samples
        config.differentClipsDetection = resetEnabled;
        TestDetector detector (config);
        ASSERT_EQ (detector->quietRunLength, 2048);
        const int32_t windowChunks = detector.channel (0).windowChunks;

        int32_t silentBlocks[2] = { 0, 0 };
        int32_t expectedStored[2] = { 0, 0 };
        bool expectedFlag[2] = { false, false };
        float trackedBeforeSilence[2] = { 0.0f, 0.0f };
        for (std::size_t b = 0; b < schedule[0].size(); ++b)
        {
            bool cleared[2] = { false, false };
            for (int32_t c = 0; c < 2; ++c)
            {
                const bool silent = schedule[c][b] == 'S';
                std::vector<float> block (subBlock, 0.0f);
                if (! silent)
                {
                    block = loudNoise (1.0f, (unsigned) (100 * b + c));
                    for (float& x : block)
                        x = std::clamp (x, -0.7f, 0.7f);
                }
                silentBlocks[c] = silent ? silentBlocks[c] + 1 : 0;
                expectedFlag[c] = resetEnabled && silentBlocks[c] * subBlock > 2048;
                if (expectedFlag[0] && expectedFlag[1])
                {
                    expectedStored[0] = expectedStored[1] = 0;
                    cleared[c] = true;
                }
                expectedStored[c] += 4;
                if (expectedStored[c] > 2 * windowChunks)
                    expectedStored[c] -= windowChunks;
                detector.process (block.data(), c);
            }

            for (int32_t c = 0; c < 2; ++c)
            {
                SCOPED_TRACE (testing::Message() << "block " << b << ", channel " << c);
                const ClipLevelDetector::Channel& ch = detector.channel (c);
                EXPECT_EQ (detector->quietFlags[c], expectedFlag[c] ? 1 : 0);
                EXPECT_EQ (ch.windowChunksStored, expectedStored[c]);
                if (cleared[0] || cleared[1])
                {
                    // What restarts is empty but for this block's silence; the tracked levels survive.
                    EXPECT_EQ (histogramTotal (ch.coarseHistogram, 64), 0);
                    EXPECT_EQ (ch.levelConfidence, 0);
                    EXPECT_EQ (ch.upperStrength, 0.0f);
                    EXPECT_EQ (ch.upperTracked, trackedBeforeSilence[c]);
                }
                else
                {
                    trackedBeforeSilence[c] = ch.upperTracked;
                }
            }
        }
        // The clipped noise was tracked before the silence.
        EXPECT_GT (trackedBeforeSilence[0], 0.6f);
    }
}

TEST (ClipLevelAnalysis, QuietCounterSaturatesInLongSilence)
{
    ClipLevelDetectorConfig config = configFor (1, 8000, 256.0f); // 8 chunks
    config.resetTimeMs = 128.0f;                                  // 1024 samples
    config.differentClipsDetection = 1;
    TestDetector detector (config);
    ASSERT_EQ (detector->quietRunLength, 1024);

    const std::vector<float> silence (subBlock, 0.0f);
    for (int32_t b = 0; b < 200; ++b)
    {
        detector.process (silence.data());
        // Past the run length the counter stops, and the silence still restarts the statistics
        // on every sub-block (without a reset the window would hold more than this sub-block).
        ASSERT_EQ (detector->quietCounters[0], std::min ((b + 1) * subBlock, 1025));
        ASSERT_EQ (detector->quietFlags[0], b >= 1 ? 1 : 0);
        ASSERT_EQ (detector.channel (0).windowChunksStored, 4);
    }

    const std::vector<float> sound = loudNoise (0.5f, 7);
    detector.process (sound.data());
    EXPECT_EQ (detector->quietFlags[0], 0);
    EXPECT_EQ (detector->quietCounters[0], 0);
}

// Samples outside [-1, 1] and NaN leave the statistics exactly as the nearest end (NaN: zero)
// would, and stay inside every histogram.
TEST (ClipLevelAnalysis, StrayValuesAreBinnedAsTheirClampedValue)
{
    const float strays[] = { notANumber, -notANumber, inf, -inf, 1.5f, -1.5f, 1e30f, -1e30f, 1.0000001f, -1.0000001f };
    for (const int32_t dynamic : { 0, 1 })
    {
        ClipLevelDetectorConfig config = configFor (1, 8000, 256.0f);
        config.dynamicThreshold = dynamic;
        config.peakDiscard = 0.001f;
        TestDetector raw (config);
        TestDetector clamped (config);

        std::mt19937 rng (99);
        for (int32_t b = 0; b < 24; ++b)
        {
            std::vector<float> block = uniformNoise (subBlock, 1.0f, rng());
            std::vector<bool> isStray (subBlock, false);
            for (int32_t s = 0; s < 40; ++s)
            {
                const std::size_t at = rng() % subBlock;
                block[at] = strays[rng() % std::size (strays)];
                isStray[at] = true;
            }
            std::vector<float> reference (block);
            for (float& x : reference)
                x = std::isnan (x) ? 0.0f : std::clamp (x, -1.0f, 1.0f);

            const std::vector<int32_t> rawMask = raw.process (block.data());
            const std::vector<int32_t> referenceMask = clamped.process (reference.data());

            const ClipLevelDetector::Channel& a = raw.channel (0);
            const ClipLevelDetector::Channel& e = clamped.channel (0);
            ASSERT_EQ (std::memcmp (a.coarseHistogram, e.coarseHistogram, sizeof (a.coarseHistogram)), 0);
            ASSERT_EQ (std::memcmp (a.fineHistogram, e.fineHistogram, sizeof (a.fineHistogram)), 0);
            ASSERT_EQ (std::memcmp (a.windowHistogram, e.windowHistogram, sizeof (a.windowHistogram)), 0);
            ASSERT_EQ (a.upperSamplePeak, e.upperSamplePeak);
            ASSERT_EQ (a.lowerSamplePeak, e.lowerSamplePeak);
            ASSERT_EQ (a.upperLevel, e.upperLevel);
            ASSERT_EQ (a.lowerLevel, e.lowerLevel);
            for (int32_t i = 0; i < subBlock; ++i)
            {
                if (! isStray[i])
                {
                    ASSERT_EQ (rawMask[i], referenceMask[i]) << "sample " << i;
                }
            }
        }
    }
}
