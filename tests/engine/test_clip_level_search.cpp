#include "ClipLevelDetector.h"
#include "ClipLevelSearch.h"
#include "TestBuffers.h"
#include "TestDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr int32_t coarseViewSize = 65;
constexpr int32_t fineViewSize = 1026;

// Signals before clipping.
enum class Source
{
    noise,   // Gaussian noise
    partials // a sum of inharmonic partials under a slow swell, with a little noise
};

std::vector<float> sourceSignal (Source source, int32_t length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> gauss (0.0f, 1.0f);
    std::vector<float> x (length);
    // A chord of three notes, eight harmonics each falling as 1 / k, with a phase per partial.
    const double fundamentals[] = { 196.0, 246.9, 293.7 };
    double phases[3][8];
    for (auto& note : phases)
        for (double& phase : note)
            phase = 2.0 * M_PI * (rng() % 1000) / 1000.0;
    for (int32_t i = 0; i < length; ++i)
    {
        if (source == Source::noise)
        {
            x[i] = 0.4f * gauss (rng);
            continue;
        }
        const double t = i / 44100.0;
        double sum = 0.0;
        for (int n = 0; n < 3; ++n)
            for (int k = 1; k <= 8; ++k)
                sum += std::sin (2.0 * M_PI * fundamentals[n] * k * t + phases[n][k - 1]) / k;
        x[i] = (float) (0.3 * sum * (1.0 + 0.2 * std::sin (2.0 * M_PI * 0.7 * t))) + 0.02f * gauss (rng);
    }
    return x;
}

// Runs a source, hard-clipped at known levels, through the detector: the mask against the samples
// that really were clipped, and the thresholds at the end.
struct ClipRun
{
    double precision;
    double recall;
    float upperThreshold;
    float lowerThreshold;
};

ClipRun runClipped (TestDetector& detector, const std::vector<float>& source, float upperClip, float lowerClip)
{
    constexpr int32_t warmUpBlocks = 10;
    long hits = 0;
    long falseAlarms = 0;
    long misses = 0;
    const int32_t blocks = (int32_t) source.size() / subBlock;
    for (int32_t b = 0; b < blocks; ++b)
    {
        std::vector<float> block (source.begin() + b * subBlock, source.begin() + (b + 1) * subBlock);
        std::vector<bool> clipped (subBlock);
        for (int32_t i = 0; i < subBlock; ++i)
        {
            clipped[i] = block[i] > upperClip || block[i] < lowerClip;
            block[i] = std::clamp (block[i], lowerClip, upperClip);
        }
        const std::vector<int32_t> mask = detector.process (block.data());
        if (b < warmUpBlocks)
            continue;
        for (int32_t i = 0; i < subBlock; ++i)
        {
            hits += mask[i] && clipped[i];
            falseAlarms += mask[i] && ! clipped[i];
            misses += ! mask[i] && clipped[i];
        }
    }
    return { hits / double (hits + falseAlarms), hits / double (hits + misses), detector->upperThreshold[0],
             detector->lowerThreshold[0] };
}
} // namespace

TEST (ClipLevelEndToEnd, StaticAndDynamicThresholdsFindKnownClipLevels)
{
    constexpr float fineBin = 1.0f / 1024.0f;
    struct Levels
    {
        float upper, lower;
    };
    for (const Source source : { Source::noise, Source::partials })
        for (const Levels clip : { Levels { 0.7f, -0.7f }, Levels { 0.6f, -0.8f } })
            for (const int32_t dynamic : { 0, 1 })
            {
                SCOPED_TRACE (testing::Message() << (source == Source::noise ? "noise" : "partials") << " clipped at "
                                                 << clip.upper << " / " << clip.lower
                                                 << (dynamic ? ", dynamic" : ", static"));
                ClipLevelDetectorConfig config = detectorConfigFor (1, 44100, 500.0f);
                config.dynamicThreshold = dynamic;
                if (! dynamic)
                    config.notClipBelow = 0.99f; // the threshold 1 % under the sample peak
                TestDetector detector (config);
                const ClipRun run = runClipped (detector, sourceSignal (source, 60 * subBlock, 5), clip.upper, clip.lower);

                EXPECT_GE (run.precision, 0.94);
                EXPECT_GE (run.recall, 0.999);
                const ClipLevelDetector::Channel& ch = detector.channel();
                if (dynamic)
                {
                    EXPECT_EQ (ch.upperActive, 1);
                    EXPECT_EQ (ch.lowerActive, 1);
                    EXPECT_NEAR (run.upperThreshold, clip.upper - 3 * fineBin, 3 * fineBin);
                    EXPECT_NEAR (run.lowerThreshold, clip.lower + 3 * fineBin, 3 * fineBin);
                }
                else
                {
                    // The sample peak is the clip level on the 1/32768 grid.
                    EXPECT_NEAR (ch.upperSamplePeak, clip.upper, 1.0f / 32768.0f);
                    EXPECT_NEAR (ch.lowerSamplePeak, clip.lower, 1.0f / 32768.0f);
                    EXPECT_NEAR (run.upperThreshold, 0.99f * clip.upper, fineBin);
                    EXPECT_NEAR (run.lowerThreshold, 0.99f * clip.lower, fineBin);
                }
            }
}

// Negating an input on the 1/32768 grid must swap every upper result with the lower one: this
// catches a lower view read the wrong way round or a sign slip on one side.
TEST (ClipLevelEndToEnd, NegatedInputSwapsUpperAndLowerResults)
{
    struct Case
    {
        Source source;
        float upperClip, lowerClip;
        int32_t dynamic;
        float discard;
    };
    const Case cases[] = {
        { Source::noise, 0.6f, -0.8f, 1, 0.0001f },
        { Source::partials, 0.6f, -0.8f, 1, 0.0f },
        { Source::partials, 0.7f, -0.7f, 1, 0.001f },
        { Source::noise, 0.7f, -0.5f, 0, 0.0001f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "clip " << c.upperClip << " / " << c.lowerClip << ", dynamic " << c.dynamic);
        ClipLevelDetectorConfig config = detectorConfigFor (1, 44100, 250.0f);
        config.dynamicThreshold = c.dynamic;
        config.peakDiscard = c.discard;
        TestDetector original (config);
        TestDetector negated (config);

        std::vector<float> x = sourceSignal (c.source, 40 * subBlock, 11);
        for (float& v : x)
            v = std::round (std::clamp (v, c.lowerClip, c.upperClip) * 32768.0f) / 32768.0f;
        for (int32_t b = 0; b < 40; ++b)
        {
            SCOPED_TRACE (b);
            const std::vector<float> block (x.begin() + b * subBlock, x.begin() + (b + 1) * subBlock);
            std::vector<float> mirrored (block);
            for (float& v : mirrored)
                v = -v;
            const std::vector<int32_t> mask = original.process (block.data());
            const std::vector<int32_t> mirroredMask = negated.process (mirrored.data());

            const ClipLevelDetector::Channel& a = original.channel();
            const ClipLevelDetector::Channel& m = negated.channel();
            ASSERT_EQ (a.upperSamplePeak, -m.lowerSamplePeak);
            ASSERT_EQ (a.lowerSamplePeak, -m.upperSamplePeak);
            ASSERT_EQ (a.upperActive, m.lowerActive);
            ASSERT_EQ (a.lowerActive, m.upperActive);
            ASSERT_EQ (a.upperLevel, -m.lowerLevel);
            ASSERT_EQ (a.lowerLevel, -m.upperLevel);
            ASSERT_EQ (a.upperTracked, -m.lowerTracked);
            ASSERT_EQ (a.upperStrength, m.lowerStrength);
            ASSERT_EQ (original->upperThreshold[0], -negated->lowerThreshold[0]);
            ASSERT_EQ (original->lowerThreshold[0], -negated->upperThreshold[0]);
            ASSERT_EQ (mask, mirroredMask);
        }
    }
}

TEST (ClipLevelSearchRuns, FindLocalPeaksReportsFlatTopsAtTheirLastIndex)
{
    struct Case
    {
        std::vector<float> run;
        int32_t count;
        std::vector<int32_t> positions;
        std::vector<float> values;
    };
    const Case cases[] = {
        { { 5, 7, 7, 7, 4 }, 4, { 3 }, { 7 } },
        { { 1, 5, 5, 6, 3 }, 4, { 3 }, { 6 } },
        { { 3, 1, 4, 4, 9, 9, 2, 0 }, 7, { 0, 5 }, { 3, 9 } },
        { { 1, 6, 6, 0 }, 3, { 2 }, { 6 } }, // the last test reads run[count]
        { { 1, 6, 6, 7 }, 3, {}, {} },
        { { 9, 1 }, 0, { 0 }, { 9 } },       // index 0 is tested whatever the count
        { { 9, 1 }, -3, { 0 }, { 9 } },
        { { 1, 9, 1 }, 0, {}, {} },
        { { 2, 1, 2, 0, 2.5f, 0 }, 5, { 4 }, { 2.5f } }, // only values above 2 count
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.run) + " count " + std::to_string (c.count));
        std::vector<float> values (c.run.size());
        std::vector<int32_t> positions (c.run.size());
        const int32_t found = findLocalPeaks (c.run.data(), c.count, values.data(), positions.data());
        ASSERT_EQ (found, (int32_t) c.positions.size());
        EXPECT_EQ (std::vector<int32_t> (positions.begin(), positions.begin() + found), c.positions);
        EXPECT_EQ (std::vector<float> (values.begin(), values.begin() + found), c.values);
    }
}

TEST (ClipLevelSearchRuns, ExtremaKeepTheFirstOccurrenceAndTheirOwnEnds)
{
    enum class Scan
    {
        argMax,
        argMin,
        min
    };
    struct Case
    {
        Scan scan;
        std::vector<float> run;
        int32_t count;
        float value;
        int32_t index;
    };
    const Case cases[] = {
        { Scan::argMin, { 4, 3, 5, 1, 0 }, 3, 1, 3 }, // count 3 examines four values
        { Scan::argMin, { 2, 1, 1, 3 }, 3, 1, 1 },    // first of equal values
        { Scan::argMin, { 7, 0 }, 0, 7, 0 },
        { Scan::argMin, { 7, 0 }, -1, 7, 0 },
        { Scan::argMax, { 1, 5, 5, 9 }, 3, 5, 1 },    // the end is excluded
        { Scan::argMax, { 3, 8 }, 0, 3, 0 },
        { Scan::argMax, { 3, 8 }, -2, 3, 0 },
        { Scan::min, { 4, 2, 9, 1 }, 3, 2, 0 },
        { Scan::min, { 4, 2 }, 0, 4, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.run) + " count " + std::to_string (c.count));
        int32_t index = -1;
        switch (c.scan)
        {
            case Scan::argMax: EXPECT_EQ (argMaxOf (c.run.data(), c.count, &index), c.value); break;
            case Scan::argMin: EXPECT_EQ (argMinOf (c.run.data(), c.count, &index), c.value); break;
            case Scan::min:
                EXPECT_EQ (minOf (c.run.data(), c.count), c.value);
                index = 0;
                break;
        }
        EXPECT_EQ (index, c.index);
    }
}

namespace
{
// Coarse views built by hand, in the search's own orientation (index 0 at full scale). With the
// sample peak at full scale and notClipBelow 0.5 the window is coarse bins 0 .. 32, fine 0 .. 512.
std::vector<float> coarseView (std::initializer_list<float> head, float (*tail) (int32_t))
{
    std::vector<float> view (coarseViewSize);
    for (int32_t k = 0; k < coarseViewSize; ++k)
        view[k] = k < (int32_t) head.size() ? head.begin()[k] : tail (k);
    return view;
}

// A pile-up one bin inside full scale, a valley, then the rising body of the signal.
std::vector<float> nearPileUp()
{
    return coarseView ({ 0, 100, 50, 4 }, [] (int32_t k) { return 10.0f + k; });
}

// The same three bins deeper, so the peak lies 3 bins inside the sample peak; the valley's count
// sets the strength G = 100 / (valley + 0.01).
std::vector<float> deepPileUp (float valley = 2.0f)
{
    return coarseView ({ 0, 0, 1, 100, 50, valley }, [] (int32_t k) { return 50.0f + k; });
}

std::vector<float> flatView()
{
    return coarseView ({}, [] (int32_t) { return 2.0f; });
}
} // namespace

TEST (ClipLevelSearch, HandBuiltHistogramsGiveTheirLevels)
{
    std::vector<float> fineWithPeak (fineViewSize, 5.0f);
    std::fill_n (fineWithPeak.begin(), 20, 0.0f);
    fineWithPeak[20] = 200.0f;
    fineWithPeak[21] = 50.0f;
    fineWithPeak[22] = 3.0f;
    const std::vector<float> emptyFine (fineViewSize, 0.0f);

    // A lone peak at bin 61 behind a full bin 63, so only the lone-peak rule can accept it.
    const std::vector<float> lateLonePeak =
        coarseView ({}, [] (int32_t k) { return k == 61 || k == 63 ? 1000.0f : k == 64 ? 2000.0f : 1.0f; });
    // Two peaks, the first of value v, behind a huge bin: accepted when 64 v reaches a tenth of the sum.
    auto twoPeaks = [] (float v) {
        std::vector<float> view (coarseViewSize, 1.0f);
        view[2] = v;
        view[10] = 20.0f;
        view[33] = 100000.0f;
        return view;
    };
    // A narrow fine peak at Q = 2 with a dip right behind it and the deepest valley far off.
    std::vector<float> fineNarrowPeak (fineViewSize, 12.0f);
    fineNarrowPeak[0] = fineNarrowPeak[1] = 0.0f;
    fineNarrowPeak[2] = 200.0f;
    fineNarrowPeak[3] = 10.0f;
    fineNarrowPeak[4] = 15.0f;
    fineNarrowPeak[20] = 1.0f;
    // Peaks 30, 5 and 100 at bins 1, 4 and 8; the valley between the first two lies higher.
    const std::vector<float> threePeaks =
        coarseView ({ 0, 30, 20, 3, 5, 4, 60, 80, 100, 45 }, [] (int32_t k) { return 41.0f + k; });
    // A peak whose valley is the window's end, with the bin behind it as full.
    const std::vector<float> valleyAtEnd = coarseView ({ 0, 0, 1, 100, 80, 60, 40, 20, 10 }, [] (int32_t) { return 10.0f; });

    struct Case
    {
        const char* name;
        std::vector<float> coarse;
        const std::vector<float>& fine;
        int32_t sA, eA, sB, eB;
        int32_t confidenceBefore;
        float level;
        int32_t d;
        float G;
        int32_t confidenceAfter;
    };
    const Case cases[] = {
        { "nothing above 2 counts", flatView(), emptyFine, 0, 32, 0, 512, 4, 0.0f, 0, 0.0f, 4 },
        // V = 3, w = 1: max(1 - 3/64, 1 - 4/64); a strong peak at d < 2 lowers the confidence.
        { "pile-up next to the peak", nearPileUp(), emptyFine, 0, 32, 0, 512, 0, 0.953125f, 1, 100.0f / 4.01f, -1 },
        // The valley is the body at bin 4: G = 100 / 34.01 is too weak to move the confidence.
        { "weak pile-up", coarseView ({ 0, 100, 50, 40 }, [] (int32_t k) { return 30.0f + k; }), emptyFine, 0, 32, 0,
          512, 3, 0.9375f, 1, 100.0f / 34.01f, 3 },
        { "confidence stays above -10", nearPileUp(), emptyFine, 0, 32, 0, 512, -10, 0.953125f, 1, 100.0f / 4.01f, -10 },
        // Fine peak at Q = 20, valley 2 bins on: w' = 2, then 1 - (20 + 2)/1024.
        { "fine refinement", nearPileUp(), fineWithPeak, 0, 32, 0, 512, 0, 0.978515625f, 1, 100.0f / 4.01f, -1 },
        // w' = 2 from the peak's offset; the valley within the new level lies only 1 bin on, so
        // the wider w' sets the level: 1 - (2 + 2)/1024.
        { "fine valley nearer than the peak's width", nearPileUp(), fineNarrowPeak, 0, 32, 0, 512, 0, 0.99609375f, 1,
          100.0f / 4.01f, -1 },
        // Largest peak at 8 (d = 2, valley at 9); the valley at 3 between the first two peaks wins.
        { "second valley", threePeaks, emptyFine, 6, 32, 96, 512, 0, 0.953125f, 2, 100.0f / 45.01f, 0 },
        // d = 3 and G > 3: no fine stage; V = 5, w = 2: max(1 - 5/64, 1 - 9/64).
        { "deep pile-up", deepPileUp(), fineWithPeak, 0, 32, 0, 512, 0, 0.921875f, 3, 100.0f / 2.01f, 1 },
        { "confidence stays below 10", deepPileUp(), fineWithPeak, 0, 32, 0, 512, 10, 0.921875f, 3, 100.0f / 2.01f, 10 },
        { "lone late peak of a quiet signal", lateLonePeak, emptyFine, 51, 63, 800, 1008, 7, 0.0f, 0, 0.0f, 7 },
        { "lone late peak of a louder signal", lateLonePeak, emptyFine, 50, 63, 800, 1008, 7, 0.03125f, 11,
          1000.0f / 1.01f, 8 },
        { "first of two peaks too small", twoPeaks (150.0f), emptyFine, 0, 32, 0, 512, 0, 0.0f, 0, 0.0f, 0 },
        { "first of two peaks large enough", twoPeaks (170.0f), emptyFine, 0, 32, 0, 512, 0, 0.953125f, 2,
          170.0f / 1.01f, 1 },
        // V = eA = 8 with C[9] = C[8]: at confidence 9 the strength is raised to 10.
        { "valley at the window's end, confident", valleyAtEnd, emptyFine, 0, 8, 0, 128, 9, 0.875f, 3, 10.0f, 10 },
        { "valley at the window's end", valleyAtEnd, emptyFine, 0, 8, 0, 128, 0, 0.875f, 3, 100.0f / 10.01f, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (c.coarse.size(), (std::size_t) coarseViewSize);
        int32_t confidence = c.confidenceBefore;
        int32_t active = -1;
        int32_t d = -1;
        float G = -1.0f;
        const float level = ClipLevelDetector::searchClipLevel (c.coarse.data(), c.fine.data(), c.sA, c.eA, c.sB, c.eB,
                                                                1.0f, &confidence, &active, &d, &G);
        EXPECT_EQ (level, c.level);
        EXPECT_EQ (active, c.level > 0.0f ? 1 : 0);
        EXPECT_EQ (d, c.d);
        EXPECT_EQ (G, c.G);
        EXPECT_EQ (confidence, c.confidenceAfter);
    }
}

// The tracker, fed by hand-built histograms on both sides (mirrored), so each row's candidate is
// known: 0.953125 for the near pile-up (d = 1), 0.921875 for the deep one (d = 3, G near 50).
TEST (ClipLevelSearch, TrackerSmoothsTheCandidateLevel)
{
    const float near = 0.953125f;
    const float deep = 0.921875f;
    const float fallen = deep / 0.95f;
    auto followed = [] (float M, float candidate, float tracked) { return (1.0f - M) * candidate + M * tracked; };
    struct Case
    {
        const char* name;
        std::vector<float> view;
        float trackedBefore;
        float previousStrength;
        float clipAbove;
        float notClipBelow;
        float trackedAfter;
        float tolerance;
        int32_t active;
    };
    const Case cases[] = {
        { "first acceptance is taken as it is", nearPileUp(), 0.0f, 0.0f, 1.0f, 0.5f, near, 0.0f, 1 },
        { "a rise halves the gap", nearPileUp(), 0.5f, 0.0f, 1.0f, 0.5f, 0.5f * 0.5f + 0.5f * near, 0.0f, 1 },
        // M = 1 - 2^(20 (0.95 - 1)) = 0.5 for a pile-up next to the peak, whatever its strength.
        { "a small fall to 0.95 moves halfway", nearPileUp(), near / 0.95f, 0.0f, 1.0f, 0.5f,
          followed (0.5f, near, near / 0.95f), 1e-5f, 1 },
        { "a large fall is followed slowly", nearPileUp(), 2.0f * near, 0.0f, 1.0f, 0.5f,
          followed (1.0f - 1.0f / 1024.0f, near, 2.0f * near), 1e-5f, 1 },
        // A deep pile-up (d >= 2) sets M from its strength: G >= 6.5 gives 0, G = 4 gives 0.5 - 1/7.
        { "a strong deep pile-up is taken at once", deepPileUp(), fallen, 0.0f, 1.0f, 0.5f, deep, 0.0f, 1 },
        { "a moderate deep pile-up", deepPileUp (24.99f), fallen, 0.0f, 1.0f, 0.5f,
          followed (0.5f - 1.0f / 7.0f, deep, fallen), 0.0f, 1 },
        // G = 2.5: only a strength that more than doubled counts, M = 0.5 - 0.5 x 0.125.
        { "a weak deep pile-up that doubled its strength", deepPileUp (39.99f), fallen, 1.0f, 1.0f, 0.5f,
          followed (0.4375f, deep, fallen), 0.0f, 1 },
        { "a weak deep pile-up of steady strength", deepPileUp (39.99f), fallen, 2.0f, 1.0f, 0.5f,
          followed (0.5f, deep, fallen), 1e-5f, 1 },
        // With the window narrowed to bins 0 .. 1 the search finds 1 - 1/64; the candidate is
        // never below notClipBelow x the sample peak.
        { "notClipBelow x the sample peak is the lowest candidate", nearPileUp(), 0.0f, 0.0f, 1.0f, 0.99f, 0.99f,
          0.0f, 1 },
        { "clipAbove limits the level, not the tracker", nearPileUp(), 0.0f, 0.0f, 0.9f, 0.5f, near, 0.0f, 1 },
        { "an inactive side keeps its level", flatView(), 0.8f, 0.0f, 1.0f, 0.5f, 0.8f, 0.0f, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClipLevelDetectorConfig config = detectorConfigFor (1, 44100, 500.0f);
        config.clipAbove = c.clipAbove;
        config.notClipBelow = c.notClipBelow;
        TestDetector detector (config);
        ClipLevelDetector::Channel& ch = detector.channel();
        for (int32_t k = 0; k < coarseViewSize; ++k)
            ch.coarseHistogram[k] = ch.coarseHistogram[128 - k] = c.view[k];
        ch.upperSamplePeak = 1.0f;
        ch.lowerSamplePeak = -1.0f;
        ch.upperTracked = c.trackedBefore;
        ch.lowerTracked = -c.trackedBefore;
        ch.upperStrength = ch.lowerStrength = c.previousStrength;

        ClipLevelDetector::updateDynamicThreshold (detector.get(), 0);
        EXPECT_EQ (ch.upperActive, c.active);
        EXPECT_NEAR (ch.upperTracked, c.trackedAfter, c.tolerance);
        EXPECT_EQ (ch.upperLevel, std::min (ch.upperTracked, c.clipAbove));
        EXPECT_EQ (ch.lowerActive, ch.upperActive);
        EXPECT_EQ (ch.lowerTracked, -ch.upperTracked);
        EXPECT_EQ (ch.lowerLevel, -ch.upperLevel);
    }
}

// Random histograms over a grid of sample peaks and notClipBelow in [0, 1], in views of exactly
// 65 and 1026 bins: no read outside them, the level stays within full scale and the confidence
// in [-10, 10]; a refused search changes nothing.
TEST (ClipLevelSearch, AnyHistogramGivesABoundedResult)
{
    std::mt19937 rng (2024);
    auto randomBin = [&rng]() -> float {
        switch (rng() % 5)
        {
            case 0: return 0.0f;
            case 1: return (float) (rng() % 4); // around the peak threshold of 2
            case 2: return (float) (rng() % 20);
            case 3: return (float) (rng() % 1000000);
            default: return 1e6f + (float) (rng() % 1000);
        }
    };
    std::vector<float> coarse (coarseViewSize);
    std::vector<float> fine (fineViewSize);
    for (int32_t trial = 0; trial < 250; ++trial)
    {
        std::generate (coarse.begin(), coarse.end(), randomBin);
        std::generate (fine.begin(), fine.end(), randomBin);
        for (const float A : { 0.0f, 1.0f / 64.0f, 0.13f, 0.2f, 0.5f, 0.7f, 0.99f, 1.0f })
            for (const float notClipBelow : { 0.0f, 0.3f, 0.5f, 0.9f, 0.99f, 1.0f })
            {
                const int32_t sA = (int32_t) (64.0f * (1.0f - A));
                const int32_t eA = (int32_t) (64.0f * (1.0f - notClipBelow * A) + 0.999f);
                const int32_t sB = (int32_t) (1024.0f * (1.0f - A));
                const int32_t eB = (int32_t) (1024.0f * (1.0f - notClipBelow * A) + 0.999f);
                const int32_t confidenceBefore = (int32_t) (rng() % 21) - 10;
                int32_t confidence = confidenceBefore;
                int32_t active;
                int32_t d;
                float G;
                const float level = ClipLevelDetector::searchClipLevel (coarse.data(), fine.data(), sA, eA, sB, eB,
                                                                        (float) (rng() % 10), &confidence, &active, &d, &G);
                ASSERT_GE (confidence, -10);
                ASSERT_LE (confidence, 10);
                if (active)
                {
                    // A fine peak in the centre bin may end one bin beyond it; the tracker's
                    // candidate is never below notClipBelow x A.
                    ASSERT_GE (level, -1.0f / 1024.0f);
                    ASSERT_LE (level, 1.0f);
                    ASSERT_TRUE (std::isfinite (G));
                }
                else
                {
                    ASSERT_EQ (level, 0.0f);
                    ASSERT_EQ (G, 0.0f);
                    ASSERT_EQ (confidence, confidenceBefore);
                }
            }
    }
}

// notClipBelow is written by the owner between blocks; a value outside [0, 1] must not move the
// search off the histograms.
TEST (ClipLevelSearch, OutOfRangeNotClipBelowStaysInsideTheHistograms)
{
    const float values[] = { -1.0f, 1.5f, 1e9f, -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() };
    for (const float notClipBelow : values)
    {
        SCOPED_TRACE (notClipBelow);
        TestDetector detector (detectorConfigFor (1, 44100, 100.0f));
        const std::vector<float> source = sourceSignal (Source::noise, 12 * subBlock, 3);
        for (int32_t b = 0; b < 12; ++b)
        {
            detector->notClipBelow = b < 6 ? 0.5f : notClipBelow;
            std::vector<float> block (source.begin() + b * subBlock, source.begin() + (b + 1) * subBlock);
            for (float& x : block)
                x = std::clamp (x, -0.7f, 0.6f);
            detector.process (block.data());
            const ClipLevelDetector::Channel& ch = detector.channel();
            ASSERT_TRUE (std::fabs (ch.upperLevel) <= 1.0f);
            ASSERT_TRUE (std::fabs (ch.lowerLevel) <= 1.0f);
        }
    }
}
