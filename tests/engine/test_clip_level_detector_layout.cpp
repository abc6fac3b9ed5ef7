/*
 * Checks that the size ClipLevelDetector reports covers every byte init writes, and that the
 * record and each channel's ring land 64-byte aligned, in order, inside that block.
 * requiredBytesFor gets the size, then checkLayout places the detector in an OffsetBuffer at a
 * chosen misalignment, calls init and walks the channels' rings. The remaining tests check the
 * values init derives from the configuration, and that peakTimeForWindow raises short requests to
 * the shortest window of 4 chunks.
 */
#include "ClipLevelDetector.h"
#include "DetectorTestConfig.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Different-clips detection on, so the layout check sees a flag that init must copy.
ClipLevelDetectorConfig configFor (int32_t channels, int32_t sampleRate, float peakTimeMs)
{
    ClipLevelDetectorConfig config = detectorConfigFor (channels, sampleRate, peakTimeMs);
    config.differentClipsDetection = 1;
    return config;
}

std::uint64_t requiredBytesFor (const ClipLevelDetectorConfig& config)
{
    // Starts at 1 so that the check for zero proves requiredBytes really wrote it.
    std::uint64_t reserved = 1;
    std::uint64_t bytes = 0;
    ClipLevelDetector::requiredBytes (config.channelCount, config.sampleRate, &reserved, &bytes, config.peakTimeMs);
    EXPECT_EQ (reserved, 0u);
    return bytes;
}

// Needs a count of at least one, since the first byte is read directly and the rest are compared
// shifted by one.
bool allZero (const unsigned char* bytes, std::size_t count)
{
    // Each byte equals its successor and the first is zero.
    return bytes[0] == 0 && std::memcmp (bytes, bytes + 1, count - 1) == 0;
}

// Lays a detector out in memory of exactly the reported size starting `offset` bytes past a
// 64-byte boundary, and checks where the record and its rings landed. AddressSanitizer reports
// any byte init touches outside the memory. With checkContents, the memory is first filled with
// a pattern and the record and rings must come out exactly as initialised.
void checkLayout (const ClipLevelDetectorConfig& config, std::size_t offset, bool checkContents)
{
    SCOPED_TRACE (testing::Message() << config.channelCount << " channel(s) at " << config.sampleRate << " Hz, "
                                     << config.peakTimeMs << " ms, offset " << offset);
    const std::uint64_t bytes = requiredBytesFor (config);
    OffsetBuffer buffer (bytes, offset);
    auto* const begin = static_cast<unsigned char*> (buffer.data());
    const unsigned char* const end = begin + bytes;
    // The 0xa5 fill makes any byte that init fails to clear or set show up in the later
    // comparisons.
    if (checkContents)
        std::memset (begin, 0xa5, bytes);

    ClipLevelDetector* const detector = ClipLevelDetector::init (begin, &config);
    const auto* const record = reinterpret_cast<const unsigned char*> (detector);
    // init rounds the start up to the next 64-byte boundary, so the record must lie less than 64
    // bytes past begin; this is the 63 bytes of slack in the size formula.
    ASSERT_EQ (reinterpret_cast<std::uintptr_t> (record) % 64, 0u);
    ASSERT_GE (record, begin);
    ASSERT_LT (record - begin, 64);

    const int32_t windowChunks = ClipLevelDetector::windowChunksFor (config.sampleRate, config.peakTimeMs);
    ASSERT_GE (windowChunks, ClipLevelDetector::minimumWindowChunks);
    // A ring holds windowChunks + 1 chunks of 256 floats, for example 85 x 1024 = 87040 bytes for
    // 84 chunks.
    const std::size_t ringBytes = static_cast<std::size_t> (windowChunks + 1) * 256 * sizeof (float);

    // Starting after the record means the first ring may not overlap it, and each later ring must
    // begin after the previous ring ends.
    const unsigned char* previousEnd = record + sizeof (ClipLevelDetector);
    for (int32_t c = 0; c < config.channelCount; ++c)
    {
        const ClipLevelDetector::Channel& channel = detector->channels[c];
        EXPECT_EQ (channel.windowChunks, windowChunks);
        const auto* const ring = reinterpret_cast<const unsigned char*> (channel.windowRing);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (ring) % 64, 0u);
        EXPECT_GE (ring, previousEnd);
        EXPECT_LE (ring + ringBytes, end);
        if (checkContents)
        {
            EXPECT_TRUE (allZero (ring, ringBytes));
        }
        previousEnd = ring + ringBytes;
    }

    if (checkContents)
    {
        // Everything not derived from the configuration is zero, the unused channel included.
        auto expected = std::make_unique<ClipLevelDetector>();
        expected->notClipBelow = config.notClipBelow;
        expected->clipAbove = config.clipAbove;
        expected->notClipAmp = config.notClipAmp;
        expected->dynamicThreshold = config.dynamicThreshold;
        expected->channelCount = config.channelCount;
        expected->differentClipsDetection = config.differentClipsDetection;
        // Copied from the detector because these derived values are checked on their own in
        // DerivedValuesFollowTheConfiguration.
        expected->quietRunLength = detector->quietRunLength;
        expected->quietLevel = detector->quietLevel;
        for (int32_t c = 0; c < config.channelCount; ++c)
        {
            ClipLevelDetector::Channel& channel = expected->channels[c];
            // Fixed resolutions that init sets for every channel; if init changes them, these must
            // change with it.
            channel.coarseResolution = 64;
            channel.fineResolution = 1024;
            channel.windowRing = detector->channels[c].windowRing;
            channel.windowChunkLength = 256;
            channel.windowHalfBins = 32768;
            channel.windowChunks = windowChunks;
            channel.discardFraction = config.peakDiscard;
        }
        // The comparison is on raw bytes, so padding and the unused channel slot must match the
        // expected record byte for byte.
        EXPECT_EQ (std::memcmp (expected.get(), detector, sizeof (ClipLevelDetector)), 0);
    }
}

// Rates span 8 kHz to 384 kHz, and peak times include uneven values such as 23.2 and 127.9 so the
// chunk count is rounded.
const std::vector<int32_t> sampleRates = { 8000,  11025,  16000,  22050,  32000,  44100, 48000,
                                           88200, 96000, 176400, 192000, 352800, 384000 };
const std::vector<float> peakTimes = { 10.0f, 23.2f, 50.0f, 127.9f, 500.0f, 1000.0f, 2500.0f, 5000.0f };
} // namespace

TEST (ClipLevelDetectorLayout, RequiredBytesCoverEverythingInitTouchesAtEveryRateAndWindow)
{
    // Short windows are raised as the engine's creation step raises them.
    for (const int32_t rate : sampleRates)
        for (const float time : peakTimes)
            for (const int32_t channels : { 1, 2 })
                for (const std::size_t offset : { 0u, 17u, 63u })
                    checkLayout (configFor (channels, rate, ClipLevelDetector::peakTimeForWindow (rate, time)),
                                 offset, false);
}

TEST (ClipLevelDetectorLayout, RecordAndRingsAreAlignedAndClearedAtEveryMisalignment)
{
    // The shortest window at the lowest rate gives the smallest rings.
    const ClipLevelDetectorConfig shortest = configFor (1, 8000, ClipLevelDetector::peakTimeForWindow (8000, 10.0f));
    for (const ClipLevelDetectorConfig& base : { shortest, configFor (1, 44100, 500.0f), configFor (1, 96000, 2000.0f) })
        for (const int32_t channels : { 1, 2 })
            for (std::size_t offset = 0; offset < 64; ++offset)
            {
                ClipLevelDetectorConfig config = base;
                config.channelCount = channels;
                checkLayout (config, offset, true);
            }
}

TEST (ClipLevelDetectorLayout, DerivedValuesFollowTheConfiguration)
{
    struct Case
    {
        int32_t channels;
        int32_t sampleRate;
        float resetTimeMs;
        float peakTimeMs;
        int32_t quietRunLength;
        int32_t windowChunks;
    };
    // Window chunks are whole 1024-sample blocks times 4, for example 192000 x 5 s = 960000
    // samples, which is 937 blocks and 3748 chunks. quietRunLength is resetTime x rate x channels,
    // for example 0.25 x 192000 x 2 = 96000.
    const Case cases[] = {
        { 2, 44100, 1000.0f, 500.0f, 88200, 84 },   // two channels count each channel's samples twice as long
        { 1, 44100, 1000.0f, 500.0f, 44100, 84 },   // 22050 samples: 21 blocks of 1024, 84 chunks
        { 1, 44100, 1000.0f, 1000.0f, 44100, 172 }, // 44.1 x 1000: the rate is divided in floating point
        { 1, 8000, 128.0f, 128.0f, 1024, 4 },       // exactly the shortest window
        { 2, 192000, 250.0f, 5000.0f, 96000, 3748 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " x " << c.sampleRate << " Hz, " << c.peakTimeMs << " ms");
        ClipLevelDetectorConfig config = configFor (c.channels, c.sampleRate, c.peakTimeMs);
        config.resetTimeMs = c.resetTimeMs;
        const std::uint64_t bytes = requiredBytesFor (config);
        std::vector<unsigned char> memory (bytes);
        const ClipLevelDetector* detector = ClipLevelDetector::init (memory.data(), &config);

        EXPECT_EQ (detector->quietRunLength, c.quietRunLength);
        EXPECT_FLOAT_EQ (detector->quietLevel, 3.16227766e-5f); // -90 dB
        EXPECT_EQ (ClipLevelDetector::windowChunksFor (c.sampleRate, c.peakTimeMs), c.windowChunks);
        // The record, 63 bytes of alignment slack, then per channel a ring of (windowChunks + 1) x
        // 1024 bytes plus its own 63 bytes of slack.
        EXPECT_EQ (bytes, sizeof (ClipLevelDetector) + 63 + c.channels * (1024u * (c.windowChunks + 1) + 63));
        // Both channel slots are checked even for mono, so the unused slot must also start at
        // zero.
        for (int32_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (detector->channels[ch].upperSamplePeak, 0.0f);
            EXPECT_EQ (detector->upperThreshold[ch], 0.0f);
        }
    }
}

TEST (ClipLevelDetectorLayout, PeakTimeIsRaisedToTheShortestWindowTheAnalysisServes)
{
    std::vector<int32_t> rates = sampleRates;
    // A step of 37 adds thousands of rates that are not common values, so the boundary is tested
    // away from round numbers.
    for (int32_t rate = 8000; rate <= 384000; rate += 37)
        rates.push_back (rate);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int32_t rate : rates)
    {
        SCOPED_TRACE (rate);
        // A request of 0 returns the shortest time that still gives 4 chunks at this rate.
        const float shortest = ClipLevelDetector::peakTimeForWindow (rate, 0.0f);
        ASSERT_EQ (ClipLevelDetector::windowChunksFor (rate, shortest), 4);
        // The next smaller float must fall below 4 chunks, which proves the shortest time sits
        // exactly on the boundary.
        ASSERT_LT (ClipLevelDetector::windowChunksFor (rate, std::nextafter (shortest, 0.0f)), 4);

        // Shorter requests (NaN included) become the shortest window; longer ones stay as they are.
        for (const float requested : { -5.0f, 1.0f, 10.0f, 23.2f, 127.9f, 128.0f, 500.0f, 5000.0f, nan })
        {
            const float raised = ClipLevelDetector::peakTimeForWindow (rate, requested);
            EXPECT_GE (ClipLevelDetector::windowChunksFor (rate, raised), 4);
            // Any comparison with NaN is false, so a NaN request is expected to become the
            // shortest time.
            EXPECT_EQ (raised, requested >= shortest ? requested : shortest);
        }
        // At 8000 Hz, 128 ms is exactly 1024 samples and the shortest window, so at every rate
        // listed it is at least the shortest and stays unchanged.
        EXPECT_EQ (ClipLevelDetector::peakTimeForWindow (rate, 128.0f), 128.0f);
    }
}
