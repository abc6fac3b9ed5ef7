#include "EngineTuning.h"
#include "GlitchRemover.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
using Signal = std::vector<float>;

constexpr double twoPi = 6.283185307179586;

// Rule tests run with fixed values, so that retuning does not move them: at 32 kHz the window
// length e equals `window`.
struct Settings
{
    int32_t minReach = 2;
    float thresholdFactor = 0.5f;
    float quietDifference = 0.001f;
    float dominanceRatio = 3.0f;
    int32_t window = 32;
    int32_t maxReach = 10;
};

std::unique_ptr<GlitchRemover> makeRemover (uint32_t sampleRate)
{
    auto remover = std::make_unique<GlitchRemover>();
    configureGlitchRemover (remover.get(), sampleRate);
    return remover;
}

std::unique_ptr<GlitchRemover> makeRemover (const Settings& s)
{
    auto remover = makeRemover (32000);
    remover->minReach = s.minReach;
    remover->thresholdFactor = s.thresholdFactor;
    remover->quietDifference = s.quietDifference;
    remover->dominanceRatio = s.dominanceRatio;
    remover->windowMs = (float) s.window / 32.0f;
    remover->maxReach = s.maxReach;
    return remover;
}

// The block peak the frame engine hands over: the largest magnitude of in[0 .. n).
float blockPeak (const float* in, int32_t n)
{
    float peak = 0.0f;
    for (int32_t k = 0; k < n; ++k)
        peak = std::max (peak, std::fabs (in[k]));
    return peak;
}

// One call as the frame engine makes it, on in = N history samples followed by n new ones, with
// a scratch array of exactly N + n + e floats.
void processBlock (GlitchRemover* remover, Signal& in, int32_t N, EngineBlockFlags flags, int32_t c = 0,
                   float peak = -1.0f)
{
    const int32_t n = (int32_t) in.size() - N;
    if (peak < 0.0f)
        peak = blockPeak (in.data(), n);
    Signal scratch ((size_t) (N + n + glitchWindowLength (remover)));
    if (isFirstBlock (flags))
        removeGlitches (remover, in.data(), N + n, peak, scratch.data(), c, flags, N);
    else
        removeGlitches (remover, in.data() + N, n, peak, scratch.data(), c, flags, N);
}

// The caller's own copy of block b of a stream: its history and new samples, unprocessed.
Signal callerBlock (const Signal& stream, int32_t b, int32_t N, int32_t n)
{
    return Signal (stream.begin() + (ptrdiff_t) b * n, stream.begin() + (ptrdiff_t) b * n + N + n);
}

// Runs a stream through the remover block by block; block b's processed in[0 .. n) is the
// output at b n. Samples after the last whole block stay as they were.
Signal streamThrough (GlitchRemover* remover, const Signal& stream, int32_t N, int32_t n)
{
    Signal out (stream);
    for (int32_t b = 0; (size_t) (b * n + N + n) <= stream.size(); ++b)
    {
        Signal in = callerBlock (stream, b, N, n);
        processBlock (remover, in, N, b == 0 ? firstBlock : nextBlock);
        std::copy (in.begin(), in.begin() + n, out.begin() + (ptrdiff_t) b * n);
    }
    return out;
}

// A signal with the given first differences: x[0] = 0, x[k] = x[k - 1] + steps[k]. With dyadic
// steps every sample and every difference is exact.
Signal fromSteps (const std::vector<float>& steps)
{
    Signal x (steps.size(), 0.0f);
    for (size_t k = 1; k < steps.size(); ++k)
        x[k] = x[k - 1] + steps[k];
    return x;
}

// Triangle-wave steps of one magnitude, rising for 64 samples, then falling for 64.
std::vector<float> triangleSteps (size_t length, float slope)
{
    std::vector<float> steps (length);
    for (size_t k = 0; k < length; ++k)
        steps[k] = (k / 64) % 2 == 0 ? slope : -slope;
    return steps;
}

void addFrom (Signal& x, size_t from, float offset)
{
    for (size_t k = from; k < x.size(); ++k)
        x[k] += offset;
}

Signal sine (double rate, double hz, double amplitude, size_t length, double phase = 0.3)
{
    Signal x (length);
    for (size_t k = 0; k < length; ++k)
        x[k] = (float) (amplitude * std::sin (twoPi * hz * (double) k / rate + phase));
    return x;
}

struct Bridge
{
    ptrdiff_t u;    // the sample the bridge starts from
    ptrdiff_t last; // the sample it ends on
};

// out equals in except inside each bridge (u, last], which is the half-cosine from in[u] to
// in[last], (1 - cos(k x 3.1415925 / L)) x 0.5 x delta + a, to within a few ulps.
::testing::AssertionResult matchesBridges (const float* out, const float* in, ptrdiff_t count,
                                           const std::vector<Bridge>& bridges)
{
    std::vector<const Bridge*> owner ((size_t) count, nullptr);
    for (const Bridge& b : bridges)
        for (ptrdiff_t k = b.u + 1; k <= b.last; ++k)
            owner[(size_t) k] = &b;
    for (ptrdiff_t k = 0; k < count; ++k)
    {
        const Bridge* b = owner[(size_t) k];
        if (b == nullptr)
        {
            if (std::memcmp (&out[k], &in[k], sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "sample " << k << " changed from " << in[k] << " to " << out[k];
            continue;
        }
        const double a = in[b->u];
        const double delta = (double) in[b->last] - a;
        const double length = (double) (b->last - b->u);
        const double expected = a + (1.0 - std::cos ((double) (k - b->u) * (double) 3.1415925f / length)) * 0.5 * delta;
        const double tolerance = 4.0 * FLT_EPSILON * std::max ({ std::fabs (a), std::fabs (delta), std::fabs ((double) in[b->last]) });
        if (std::fabs (out[k] - expected) > tolerance)
            return ::testing::AssertionFailure() << "sample " << k << " of bridge (" << b->u << ", " << b->last
                                                 << "] is " << out[k] << ", half-cosine gives " << expected;
    }
    return ::testing::AssertionSuccess();
}

// For a bridge whose ends the test does not know: the changed samples must form one bridge
// around the glitch difference at pos, within the reach the parameters allow.
::testing::AssertionResult bridgedAround (const Signal& out, const Signal& in, ptrdiff_t pos, const GlitchRemover& r)
{
    ptrdiff_t firstChanged = -1, lastChanged = -1;
    for (ptrdiff_t k = 0; k < (ptrdiff_t) in.size(); ++k)
        if (out[(size_t) k] != in[(size_t) k])
        {
            if (firstChanged < 0)
                firstChanged = k;
            lastChanged = k;
        }
    if (firstChanged < 0)
        return ::testing::AssertionFailure() << "nothing was bridged";
    const ptrdiff_t u = firstChanged - 1;
    if (u < pos - r.maxReach + 1 || u > pos - r.minReach || lastChanged > pos + r.maxReach - 1)
        return ::testing::AssertionFailure() << "samples " << firstChanged << " .. " << lastChanged
                                             << " changed around a glitch at " << pos;
    // The bridge rewrites its last sample with (almost exactly) its own value.
    for (ptrdiff_t last : { lastChanged, lastChanged + 1 })
        if (last >= pos + r.minReach && matchesBridges (out.data(), in.data(), (ptrdiff_t) in.size(), { { u, last } }))
            return ::testing::AssertionSuccess();
    return matchesBridges (out.data(), in.data(), (ptrdiff_t) in.size(), { { u, lastChanged } });
}

// Test names for the tables of cases.
template <class Case>
std::string caseName (const ::testing::TestParamInfo<Case>& c)
{
    return c.param.name;
}

// ---------------------------------------------------------------------------------------------
// Set-up

TEST (GlitchRemoverSetUp, WindowFitsTheCarryRowAtEveryRate)
{
    for (uint32_t rate = 0; rate <= 800000; ++rate)
    {
        const float windowMs = glitchWindowMsForRate (rate);
        const int32_t e = (int32_t) ((float) rate / 1000.0f * windowMs);
        ASSERT_LE (e, glitchWindowCapacity) << "at " << rate << " Hz";
        ASSERT_GT (windowMs, 0.0f) << "at " << rate << " Hz";
        // Where the window is shortened it still uses the whole row, give or take a sample.
        if (windowMs < EngineTuning::glitchWindowMs)
        {
            ASSERT_GE (e, glitchWindowCapacity - 1) << "at " << rate << " Hz";
        }
    }
}

TEST (GlitchRemoverSetUp, ConfigureSetsTheTunedValuesAndClearsEveryCarry)
{
    struct Expected
    {
        uint32_t rate;
        int32_t windowLength;
    };
    for (Expected x : { Expected { 8000, 16 }, { 44100, 88 }, { 48000, 96 }, { 96000, 192 }, { 192000, 192 }, { 384000, 192 } })
    {
        SCOPED_TRACE (x.rate);
        auto remover = std::make_unique<GlitchRemover>();
        std::memset (remover.get(), 0x55, sizeof (GlitchRemover));
        configureGlitchRemover (remover.get(), x.rate);

        EXPECT_EQ (remover->sampleRate, x.rate);
        EXPECT_EQ (glitchWindowLength (remover.get()), x.windowLength);
        EXPECT_EQ (remover->thresholdFactor, EngineTuning::glitchThresholdFactor);
        EXPECT_EQ (remover->quietDifference, EngineTuning::glitchQuietDifference);
        EXPECT_EQ (remover->dominanceRatio, EngineTuning::glitchDominanceRatio);
        EXPECT_GE (remover->minReach, 1);
        EXPECT_GT (remover->maxReach, remover->minReach);
        for (int32_t c = 0; c < glitchChannelCapacity; ++c)
        {
            EXPECT_EQ (remover->carryFromPreviousBlock[c], 0);
            EXPECT_TRUE (std::all_of (std::begin (remover->differenceCarry[c]), std::end (remover->differenceCarry[c]),
                                      [] (float v) { return v == 0.0f; }));
            EXPECT_TRUE (std::all_of (std::begin (remover->sampleCarry[c]), std::end (remover->sampleCarry[c]),
                                      [] (float v) { return v == 0.0f; }));
        }
    }
}

TEST (GlitchRemoverSetUp, WindowLengthNeverExceedsTheCarryRow)
{
    auto remover = makeRemover (96000);
    remover->windowMs = 10.0f;
    EXPECT_EQ (glitchWindowLength (remover.get()), glitchWindowCapacity);
    remover->windowMs = -1.0f;
    EXPECT_EQ (glitchWindowLength (remover.get()), 0);
}

// ---------------------------------------------------------------------------------------------
// Which differences are glitches. The base is a triangle wave whose differences, 2^-10, are all
// quiet, so every bridge is (pos - minReach, pos + minReach].

constexpr int32_t tableN = 1024;
constexpr int32_t tableCount = 2 * tableN; // one first block: N history and n = N new samples
constexpr size_t at = 1000;

struct DetectionCase
{
    const char* name;
    std::function<void (Signal&)> addGlitch;
    std::vector<ptrdiff_t> bridgedAt; // glitch positions expected to be bridged, none for no change
    float peak = 0.5f;
    float thresholdFactor = 0.5f;
    int32_t window = 32;
    float dominanceRatio = 3.0f;
};

void PrintTo (const DetectionCase& c, std::ostream* os) { *os << c.name; }

class GlitchDetection : public ::testing::TestWithParam<DetectionCase>
{
};

TEST_P (GlitchDetection, BridgesExactlyTheDominantDifferences)
{
    const DetectionCase& c = GetParam();
    Settings s;
    s.thresholdFactor = c.thresholdFactor;
    s.window = c.window;
    s.dominanceRatio = c.dominanceRatio;
    auto remover = makeRemover (s);

    Signal in = fromSteps (triangleSteps (tableCount, 1.0f / 1024.0f));
    c.addGlitch (in);
    Signal out = in;
    processBlock (remover.get(), out, tableN, firstBlock, 0, c.peak);

    std::vector<Bridge> bridges;
    for (ptrdiff_t pos : c.bridgedAt)
        bridges.push_back ({ pos - s.minReach, pos + s.minReach });
    EXPECT_TRUE (matchesBridges (out.data(), in.data(), tableCount, bridges));
}

INSTANTIATE_TEST_SUITE_P (
    Rules, GlitchDetection,
    ::testing::Values (
        DetectionCase { "SingleStep", [] (Signal& x) { addFrom (x, at, 0.3125f); }, { at } },
        DetectionCase { "StepBelowThreshold", [] (Signal& x) { addFrom (x, at, 0.109375f); }, {} },
        DetectionCase { "UnevenSpikeBridgesItsLargerEdge",
                        [] (Signal& x) { x[at] += 0.3125f; addFrom (x, at + 1, 0.25f); }, { at } },
        DetectionCase { "SymmetricSpikeIsLeftAlone", [] (Signal& x) { x[at] += 0.3125f; }, {} },
        // Even a ratio under 1 takes neither of two equal neighbours: neither is the larger.
        DetectionCase { "TwoEqualNeighbouringDifferences",
                        [] (Signal& x) { addFrom (x, at, 0.25f); addFrom (x, at + 1, 0.25f); }, {}, 0.5f, 0.5f, 32, 0.5f },
        DetectionCase { "SecondJumpInsideTheWindow",
                        [] (Signal& x) { addFrom (x, at, 0.3125f); addFrom (x, at + 20, 0.125f); }, {} },
        DetectionCase { "SecondJumpBeyondTheWindow",
                        [] (Signal& x) { addFrom (x, at, 0.3125f); addFrom (x, at + 40, -0.3125f); }, { at, at + 40 } },
        DetectionCase { "OnsetFromDigitalSilence",
                        [] (Signal& x) { std::fill (x.begin(), x.begin() + at, 0.0f); addFrom (x, at, 0.3125f); }, {} },
        DetectionCase { "StepIntoDigitalSilence",
                        [] (Signal& x) { std::fill (x.begin() + at, x.end(), x[at - 1] + 0.3125f); }, {} },
        DetectionCase { "MinReachFromTheEndIsNotTaken", [] (Signal& x) { addFrom (x, tableCount - 2, 0.3125f); }, {} },
        DetectionCase { "OneFurtherFromTheEndIsTaken",
                        [] (Signal& x) { addFrom (x, tableCount - 3, 0.3125f); }, { tableCount - 3 } },
        DetectionCase { "LowPeakLowersTheThreshold", [] (Signal& x) { addFrom (x, at, 0.1875f); }, { at }, 0.1f, 1.0f },
        DetectionCase { "LoudPeakRaisesTheThreshold", [] (Signal& x) { addFrom (x, at, 0.1875f); }, {}, 0.9f, 1.0f },
        DetectionCase { "ThresholdStopsAtAQuarterOfThePeak",
                        [] (Signal& x) { addFrom (x, at, 0.3125f); }, { at }, 100.0f, 1.0f },
        DetectionCase { "WindowOfTwoStillSearches", [] (Signal& x) { addFrom (x, at, 0.3125f); }, { at }, 0.5f, 0.5f, 2 },
        DetectionCase { "WindowOfOneFindsNothing", [] (Signal& x) { addFrom (x, at, 0.3125f); }, {}, 0.5f, 0.5f, 1 },
        DetectionCase { "WindowOfZeroFindsNothing", [] (Signal& x) { addFrom (x, at, 0.3125f); }, {}, 0.5f, 0.5f, 0 }),
    caseName<DetectionCase>);

TEST (GlitchDetection, StopsAfter129Candidates)
{
    const Settings s;
    auto remover = makeRemover (s);
    constexpr int32_t N = 1024, n = 10240;
    std::vector<float> steps = triangleSteps (N + n, 1.0f / 1024.0f);
    std::vector<Bridge> bridges;
    for (int32_t i = 0; i < 130; ++i)
    {
        const ptrdiff_t pos = 100 + 80 * i;
        steps[(size_t) pos] = i % 2 == 0 ? 0.3125f : -0.3125f;
        if (i < 129)
            bridges.push_back ({ pos - s.minReach, pos + s.minReach });
    }
    const Signal in = fromSteps (steps);
    Signal out = in;
    processBlock (remover.get(), out, N, firstBlock, 0, 0.5f);
    EXPECT_TRUE (matchesBridges (out.data(), in.data(), N + n, bridges));
}

// ---------------------------------------------------------------------------------------------
// Where a bridge ends. Base differences of 2^-8 are not quiet; single differences are set to
// the listed magnitudes at the listed distances from a step of 0.5 at pos.

struct BoundaryCase
{
    const char* name;
    std::vector<std::pair<int32_t, float>> differences; // (offset from pos, magnitude)
    int32_t u, last;                                    // expected ends, as offsets from pos
    ptrdiff_t pos = (ptrdiff_t) at;
};

void PrintTo (const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class GlitchBoundaries : public ::testing::TestWithParam<BoundaryCase>
{
};

TEST_P (GlitchBoundaries, BridgeJoinsTheQuietOrSmallestDifferences)
{
    const BoundaryCase& c = GetParam();
    const Settings s; // minReach 2, maxReach 10, quiet below 0.001
    auto remover = makeRemover (s);

    std::vector<float> steps = triangleSteps (tableCount, 1.0f / 256.0f);
    steps[0] = 0.0f;
    steps[(size_t) c.pos] = 0.5f;
    for (auto [offset, magnitude] : c.differences)
        steps[(size_t) (c.pos + offset)] = std::copysign (magnitude, steps[(size_t) (c.pos + offset)]);
    const Signal in = fromSteps (steps);
    Signal out = in;
    processBlock (remover.get(), out, tableN, firstBlock, 0, 1.0f);
    EXPECT_TRUE (matchesBridges (out.data(), in.data(), tableCount, { { c.pos + c.u, c.pos + c.last } }));
}

constexpr float quiet = 1.0f / 2048.0f;

INSTANTIATE_TEST_SUITE_P (
    Rules, GlitchBoundaries,
    ::testing::Values (
        BoundaryCase { "QuietDifferencesInsideReach", { { -5, quiet }, { 7, quiet } }, -5, 7 },
        BoundaryCase { "NearestQuietDifferenceWins", { { -3, quiet }, { -6, 0.0f }, { 4, quiet }, { 5, 0.0f } }, -3, 4 },
        BoundaryCase { "SmallestDifferenceWithoutQuietOne",
                       { { -4, 3.0f / 1024.0f }, { -7, 1.0f / 512.0f }, { 3, 1.0f / 512.0f }, { 8, 1.0f / 512.0f } }, -7, 3 },
        BoundaryCase { "EqualDifferencesKeepTheNearest", {}, -2, 2 },
        BoundaryCase { "SearchesEndBeforeMaxReach", { { -10, quiet }, { 9, quiet } }, -2, 9 },
        // On a first block x[0] = 0 gives the quiet difference |x[0]| at distance 3.
        BoundaryCase { "FirstBlockStopsAtTheFirstSample", {}, -3, 2, 3 }),
    caseName<BoundaryCase>);

TEST (GlitchBoundaries, LaterGlitchesAreBridgedFirst)
{
    // Two steps 34 samples apart; the later one's left search reaches past the earlier one to the
    // smallest difference at pos - 5, so its bridge covers the earlier glitch, whose own bridge
    // then ends on a sample the later bridge has rewritten.
    Settings s;
    s.maxReach = 45;
    auto remover = makeRemover (s);
    const ptrdiff_t pos = (ptrdiff_t) at, later = pos + 34;
    std::vector<float> steps = triangleSteps (tableCount, 1.0f / 256.0f);
    steps[(size_t) pos] = 0.5f;
    steps[(size_t) later] = -0.5f;
    steps[(size_t) (pos - 5)] = std::copysign (3.0f / 2048.0f, steps[(size_t) (pos - 5)]);
    steps[(size_t) (pos + 30)] = std::copysign (1.0f / 512.0f, steps[(size_t) (pos + 30)]);
    const Signal in = fromSteps (steps);
    Signal out = in;
    processBlock (remover.get(), out, tableN, firstBlock, 0, 1.0f);

    // The later bridge (pos - 5, later + 2] is laid on the input first...
    const ptrdiff_t u = pos - 5, laterLast = later + 2;
    auto laterBridge = [&] (ptrdiff_t k) {
        return in[(size_t) u] + (1.0 - std::cos ((double) (k - u) * (double) 3.1415925f / (double) (laterLast - u))) * 0.5
                                    * ((double) in[(size_t) laterLast] - in[(size_t) u]);
    };
    for (ptrdiff_t k = pos + 31; k <= laterLast; ++k)
        EXPECT_NEAR (out[(size_t) k], laterBridge (k), 4.0 * FLT_EPSILON) << "sample " << k;
    EXPECT_TRUE (matchesBridges (out.data() + laterLast + 1, in.data() + laterLast + 1, tableCount - laterLast - 1, {}));
    // ...and the earlier one (pos - 5, pos + 30] ends on the sample that bridge left.
    Signal reference = in;
    reference[(size_t) (pos + 30)] = (float) laterBridge (pos + 30);
    EXPECT_TRUE (matchesBridges (out.data(), reference.data(), pos + 31, { { u, pos + 30 } }));
}

// ---------------------------------------------------------------------------------------------
// Restarts

TEST (GlitchRestart, FirstBlockNeverBridgesItsFirstSample)
{
    // An earlier run leaves differences at a level against which the jump from silence to x[0]
    // would dominate; a restart must not see them.
    const Settings s;
    auto remover = makeRemover (s);
    Signal earlier = sine (32000, 200, 0.01, tableCount);
    processBlock (remover.get(), earlier, tableN, firstBlock, 0, 0.5f);

    // The first two differences differ, so a bridge over them would show.
    std::vector<float> steps = triangleSteps (tableCount, 1.0f / 1024.0f);
    steps[1] = 1.0f / 2048.0f;
    Signal in = fromSteps (steps);
    addFrom (in, 0, 0.5f);
    Signal out = in;
    processBlock (remover.get(), out, tableN, firstBlock, 0, 0.5f);
    EXPECT_TRUE (matchesBridges (out.data(), in.data(), tableCount, {}));
}

// A block that starts afresh (a restart, or the first block with removal after one without it)
// has no previous block: differences carried from older audio would make an onset out of
// silence count as a click. It must come out as from a remover that never ran.
struct FreshStartCase
{
    const char* name;
    EngineBlockFlags flags;
    bool blockWithoutRemoval; // the earlier run's carries marked stale before the block
    size_t onset;             // samples of silence before the onset
};

void PrintTo (const FreshStartCase& c, std::ostream* os) { *os << c.name; }

class GlitchFreshStart : public ::testing::TestWithParam<FreshStartCase>
{
};

TEST_P (GlitchFreshStart, OnsetOutOfSilenceIsKept)
{
    const FreshStartCase& c = GetParam();
    const Settings s;
    auto remover = makeRemover (s);
    Signal earlier = sine (32000, 200, 0.01, tableCount);
    processBlock (remover.get(), earlier, tableN, firstBlock, 0, 0.5f);
    if (c.blockWithoutRemoval)
        markGlitchCarryStale (remover.get(), 0);

    Signal in (tableCount, 0.0f);
    for (size_t k = c.onset; k < in.size(); ++k)
        in[k] = 0.3125f + (float) (k % 7) / 1024.0f;
    Signal out = in;
    processBlock (remover.get(), out, tableN, c.flags, 0, 0.5f);
    EXPECT_TRUE (matchesBridges (out.data(), in.data(), tableCount, {}));

    auto fresh = makeRemover (s);
    Signal freshOut = in;
    processBlock (fresh.get(), freshOut, tableN, c.flags, 0, 0.5f);
    EXPECT_EQ (out, freshOut);
}

INSTANTIATE_TEST_SUITE_P (Restarts, GlitchFreshStart,
                          ::testing::Values (FreshStartCase { "Restart", firstBlock, false, 10 },
                                             FreshStartCase { "RestartAfterABlockWithout", firstBlock, true, 10 },
                                             FreshStartCase { "SwitchOnAfterABlockWithout", nextBlock, true, 5 }),
                          caseName<FreshStartCase>);

// Removal switched on after blocks without it: the caller's history must survive, since no
// carry joins this block to the last one the remover saw.
struct SwitchOnCase
{
    const char* name;
    int32_t blocksWithRemoval;    // before the switch-off
    int32_t blocksWithout;        // marked stale, remover not called
    bool glitchInHistory;         // a click in the switch-on block's history samples
};

void PrintTo (const SwitchOnCase& c, std::ostream* os) { *os << c.name; }

class GlitchSwitchOn : public ::testing::TestWithParam<SwitchOnCase>
{
};

TEST_P (GlitchSwitchOn, KeepsTheCallersHistoryAndThenJoinsBlocksAgain)
{
    const SwitchOnCase& c = GetParam();
    constexpr int32_t N = 1024, n = 2048, channel = 1;
    auto remover = makeRemover (48000);
    const int32_t e = glitchWindowLength (remover.get());
    const int32_t switchOn = c.blocksWithRemoval + c.blocksWithout;

    Signal stream = sine (48000, 330, 0.4, (size_t) ((switchOn + 2) * n + N));
    const Signal noise = uniformNoise (stream.size(), 0.01f, 7);
    for (size_t k = 0; k < stream.size(); ++k)
        stream[k] += noise[k];
    const ptrdiff_t glitch = (ptrdiff_t) switchOn * n + N / 2;
    if (c.glitchInHistory)
        addFrom (stream, (size_t) glitch, 0.4f);

    for (int32_t b = 0; b < c.blocksWithRemoval; ++b)
    {
        Signal in = callerBlock (stream, b, N, n);
        processBlock (remover.get(), in, N, b == 0 ? firstBlock : nextBlock, channel);
    }
    for (int32_t b = 0; b < c.blocksWithout; ++b)
        markGlitchCarryStale (remover.get(), channel);

    const Signal caller = callerBlock (stream, switchOn, N, n);
    Signal in = caller;
    processBlock (remover.get(), in, N, nextBlock, channel);
    if (c.glitchInHistory)
        EXPECT_TRUE (bridgedAround (in, caller, glitch - (ptrdiff_t) switchOn * n, *remover));
    else
        EXPECT_TRUE (matchesBridges (in.data(), caller.data(), N + n, {}));

    // The next block joins on again: it restores this block's end and carries true differences.
    Signal next = callerBlock (stream, switchOn + 1, N, n);
    processBlock (remover.get(), next, N, nextBlock, channel);
    EXPECT_EQ (0, std::memcmp (next.data(), in.data() + n, sizeof (float) * N));
    const ptrdiff_t nextWindow = (ptrdiff_t) (switchOn + 2) * n + N - e;
    for (int32_t i = 0; i < e; ++i)
    {
        const size_t k = (size_t) (nextWindow - e + i);
        ASSERT_EQ (remover->differenceCarry[channel][i], std::fabs (stream[k] - stream[k - 1])) << "carry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Carries, GlitchSwitchOn,
                          ::testing::Values (SwitchOnCase { "FirstCallIsANextBlock", 0, 0, false },
                                             SwitchOnCase { "OffForOneBlock", 3, 1, false },
                                             SwitchOnCase { "OffForManyBlocks", 3, 5, false },
                                             SwitchOnCase { "GlitchInTheHistoryIsBridged", 3, 2, true }),
                          caseName<SwitchOnCase>);

// ---------------------------------------------------------------------------------------------
// Block seams

TEST (GlitchCarries, HistoryAndDifferencesContinueTheStreamOnEachChannel)
{
    constexpr int32_t N = 1024, n = 2048, blocks = 6;
    auto remover = makeRemover (48000);
    const int32_t e = glitchWindowLength (remover.get());

    // Two channels with their own streams; each block's new samples hold a click half a frame
    // into the next block's history, so the caller's copy of that history differs from the
    // repaired one the remover must restore.
    Signal streams[2] = { sine (48000, 440, 0.5, (size_t) (blocks * n + N)), sine (48000, 97, 0.3, (size_t) (blocks * n + N), 1.0) };
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t b = 1; b <= blocks; ++b)
        {
            // An uneven spike: up by 0.4, back by 0.05; its sign alternates so the offsets cancel.
            const size_t g = (size_t) (b * n + N / 2);
            const float sign = (b + c) % 2 == 0 ? 1.0f : -1.0f;
            streams[c][g] += sign * 0.4f;
            addFrom (streams[c], g + 1, sign * 0.35f);
        }

    Signal previous[2];
    for (int32_t b = 0; b + 1 < blocks; ++b)
        for (int32_t c = 0; c < 2; ++c)
        {
            SCOPED_TRACE (::testing::Message() << "block " << b << ", channel " << c);
            const Signal caller = callerBlock (streams[c], b, N, n);
            Signal in = caller;
            processBlock (remover.get(), in, N, b == 0 ? firstBlock : nextBlock, c);
            if (b > 0)
            {
                EXPECT_EQ (0, std::memcmp (in.data(), previous[c].data() + n, sizeof (float) * N));
                EXPECT_NE (0, std::memcmp (caller.data(), previous[c].data() + n, sizeof (float) * N));
            }
            EXPECT_NE (in[(size_t) (n + N / 2 + 1)], caller[(size_t) (n + N / 2 + 1)]) << "click not bridged";

            // The next window starts at stream sample (b + 1) n + N - e; the carry holds the e
            // differences just before it.
            const ptrdiff_t nextWindow = (ptrdiff_t) (b + 1) * n + N - e;
            for (int32_t i = 0; i < e; ++i)
            {
                const size_t k = (size_t) (nextWindow - e + i);
                ASSERT_EQ (remover->differenceCarry[c][i], std::fabs (streams[c][k] - streams[c][k - 1])) << "carry " << i;
            }
            previous[c] = in;
        }
}

// ---------------------------------------------------------------------------------------------
// Caller memory at the largest window: e = 192, scratch of exactly N + n + e floats, input of
// exactly N + n, and bridges that reach both ends of each window.

struct MemoryCase
{
    uint32_t rate;
    int32_t N;
    int32_t blockFrames; // n = blockFrames x N
};

void PrintTo (const MemoryCase& c, std::ostream* os) { *os << c.rate << " Hz, N " << c.N << ", n " << c.blockFrames << " N"; }

class GlitchMemory : public ::testing::TestWithParam<MemoryCase>
{
};

TEST_P (GlitchMemory, BridgesAtBothEndsStayInsideTheCallersArrays)
{
    const MemoryCase& m = GetParam();
    const int32_t N = m.N, n = m.blockFrames * m.N;
    auto remover = makeRemover (m.rate);
    const int32_t e = glitchWindowLength (remover.get());
    ASSERT_EQ (e, glitchWindowCapacity);
    // Searches that never stop early and reach back over the whole carried neighbourhood.
    remover->quietDifference = 0.0f;
    remover->maxReach = 3 * e;
    const int32_t end = N + n - remover->minReach - 1; // the last glitch position a window takes, as an index of in

    // Steps of 0.4 up and down in a sine. Block 0 and a later restart have one at in[3]; the joined
    // blocks have one in their first new samples, and before each joined window a zero
    // difference at the oldest carried position, the smallest the left search sees. Every block
    // has one at the end of its window.
    float offset = 0.0f;
    auto toggleStep = [&offset] (Signal& x, size_t from) {
        offset = offset == 0.0f ? 0.4f : -0.4f;
        addFrom (x, from, offset);
    };
    constexpr int32_t joinedBlocks = 2;
    Signal stream = sine (m.rate, 5000, 0.3, (size_t) ((joinedBlocks + 1) * n + N));
    toggleStep (stream, 3);
    toggleStep (stream, (size_t) end);
    for (int32_t b = 1; b <= joinedBlocks; ++b)
    {
        const size_t windowStart = (size_t) (b * n + N - e);
        stream[windowStart - e] = stream[windowStart - e - 1];
        toggleStep (stream, windowStart + (size_t) e + 8);
        toggleStep (stream, (size_t) (b * n + end));
    }
    Signal restart = sine (m.rate, 5000, 0.3, (size_t) (N + n), 0.2);
    toggleStep (restart, 3);
    toggleStep (restart, (size_t) end);

    OffsetBuffer scratch (sizeof (float) * (size_t) (N + n + e), 0), input (sizeof (float) * (size_t) (N + n), 0);
    float* in = static_cast<float*> (input.data());
    Signal restored; // the previous block's in[n .. n + N)
    for (int32_t b = 0; b <= joinedBlocks + 1; ++b)
    {
        SCOPED_TRACE (::testing::Message() << "block " << b);
        const bool restarting = b == joinedBlocks + 1;
        if (restarting)
            markGlitchCarryStale (remover.get(), 0);
        const float* caller = restarting ? restart.data() : stream.data() + (ptrdiff_t) b * n;
        std::copy (caller, caller + N + n, in);
        const float peak = blockPeak (in, n);
        if (b == 0)
            removeGlitches (remover.get(), in, N + n, peak, static_cast<float*> (scratch.data()), 0, firstBlock, N);
        else
            removeGlitches (remover.get(), in + N, n, peak, static_cast<float*> (scratch.data()), 0, nextBlock, N);

        EXPECT_NE (in[N + n - 2], caller[N + n - 2]) << "no bridge at the end";
        if (b == 0 || restarting)
            EXPECT_NE (in[4], caller[4]) << "no bridge near the first sample";
        else
        {
            // The first new samples' bridge starts from the oldest carried position, e samples
            // before the window, and rewrites the history after it.
            EXPECT_EQ (in[N - 2 * e], restored[(size_t) (N - 2 * e)]);
            EXPECT_NE (in[N - 2 * e + 1], restored[(size_t) (N - 2 * e + 1)]);
        }
        restored.assign (in + n, in + n + N);
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, GlitchMemory,
                          ::testing::Values (MemoryCase { 384000, 1024, 1 }, MemoryCase { 384000, 1024, 4 },
                                             MemoryCase { 384000, 4096, 1 }, MemoryCase { 384000, 4096, 4 },
                                             MemoryCase { 192000, 1024, 1 }, MemoryCase { 192000, 4096, 4 }));

// ---------------------------------------------------------------------------------------------
// The tuned values: clicks in a sine are bridged, clean material is left bit for bit.

constexpr uint32_t tunedRates[] = { 44100, 48000, 96000 };

enum class Click
{
    step,
    unevenSpike,
    dropoutFromPeak,
    symmetricSpike
};

struct ClickCase
{
    uint32_t rate;
    Click click;
};

std::string clickName (const ::testing::TestParamInfo<ClickCase>& c)
{
    static const char* names[] = { "Step", "UnevenSpike", "DropoutFromPeak", "SymmetricSpike" };
    return std::string (names[(int) c.param.click]) + "At" + std::to_string (c.param.rate);
}

class TunedClicks : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P (TunedClicks, AreBridgedInASineExceptSymmetricSpikes)
{
    const ClickCase& c = GetParam();
    constexpr int32_t N = 1024, n = 2048;
    auto remover = makeRemover (c.rate);
    const double hz = 440.0;
    // The click lands on a crest of the sine, in the middle of the second block's new samples.
    const double crest = c.rate / hz * 0.25;
    const size_t pos = (size_t) (std::round ((std::floor ((n + N + n / 2) / (c.rate / hz)) * (c.rate / hz)) + crest));
    Signal clicked = sine (c.rate, hz, 0.5, (size_t) (4 * n + N), 0.0);
    switch (c.click)
    {
        case Click::step: addFrom (clicked, pos, 0.4f); break;
        case Click::unevenSpike: clicked[pos] += 0.4f; addFrom (clicked, pos + 1, 0.3f); break;
        case Click::symmetricSpike: clicked[pos] += 0.4f; break;
        case Click::dropoutFromPeak: std::fill_n (clicked.begin() + (ptrdiff_t) pos, (size_t) crest, 0.0f); break;
    }
    const Signal out = streamThrough (remover.get(), clicked, N, n);
    if (c.click == Click::symmetricSpike)
    {
        EXPECT_TRUE (matchesBridges (out.data(), clicked.data(), (ptrdiff_t) clicked.size(), {}));
        return;
    }
    EXPECT_TRUE (bridgedAround (out, clicked, (ptrdiff_t) pos, *remover));
    // The jump is spread over the bridge.
    float largestJump = 0.0f;
    for (size_t k = pos - (size_t) remover->maxReach; k < pos + (size_t) remover->maxReach; ++k)
        largestJump = std::max (largestJump, std::fabs (out[k] - out[k - 1]));
    EXPECT_LT (largestJump, 0.5f * std::fabs (clicked[pos] - clicked[pos - 1]));
}

std::vector<ClickCase> clickCases()
{
    std::vector<ClickCase> cases;
    for (uint32_t rate : tunedRates)
        for (Click click : { Click::step, Click::unevenSpike, Click::dropoutFromPeak, Click::symmetricSpike })
            cases.push_back ({ rate, click });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Tuning, TunedClicks, ::testing::ValuesIn (clickCases()), clickName);

struct Material
{
    std::string name;
    Signal samples;
};

void normalise (Signal& x, double peak)
{
    float largest = 0.0f;
    for (float v : x)
        largest = std::max (largest, std::fabs (v));
    for (float& v : x)
        v = (float) (v * peak / largest);
}

Signal quantise16 (const Signal& x, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dither (-0.5, 0.5);
    Signal q (x.size());
    for (size_t k = 0; k < x.size(); ++k)
        q[k] = (float) (std::clamp (std::round (x[k] * 32767.0 + dither (rng) + dither (rng)), -32768.0, 32767.0) / 32768.0);
    return q;
}

// Fades the last 10 ms of a voice, so that no voice ends in a step.
double voiceEnvelope (double rate, size_t j, size_t length)
{
    const size_t fade = (size_t) (0.01 * rate);
    return j + fade < length ? 1.0 : 0.5 - 0.5 * std::cos (3.141592653589793 * (double) (length - j) / (double) fade);
}

Signal chordWithVibrato (double rate, size_t length)
{
    Signal x (length, 0.0f);
    const double roots[] = { 130.8, 164.8, 196.0, 261.6 };
    for (int r = 0; r < 4; ++r)
        for (int partial = 1; partial <= 16 && roots[r] * partial < 0.45 * rate; ++partial)
        {
            double phase = 0.7 * r + 0.3 * partial;
            for (size_t k = 0; k < length; ++k)
            {
                phase += twoPi * roots[r] * partial * (1.0 + 0.005 * std::sin (twoPi * (4.5 + r) * (double) k / rate)) / rate;
                x[k] += (float) (std::sin (phase) / partial);
            }
        }
    return x;
}

// Plucked strings: a noise-excited delay loop with averaging, and decaying partials.
Signal plucks (double rate, size_t length)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> excitation (-0.5, 0.5);
    Signal x (length, 0.0f);
    const size_t noteLength = (size_t) (0.25 * rate);
    for (size_t start = 0, note = 0; start + noteLength <= length; start += noteLength / 2, ++note)
    {
        const double hz = 110.0 * std::pow (2.0, (double) ((note * 7) % 24) / 12.0);
        if (note % 2 == 0)
        {
            std::vector<double> loop ((size_t) (rate / hz));
            for (double& v : loop)
                v = excitation (rng);
            for (size_t i = 1; i < loop.size(); ++i)
                loop[i] = 0.5 * (loop[i] + loop[i - 1]);
            for (size_t j = 0; j < noteLength; ++j)
            {
                const size_t i = j % loop.size();
                x[start + j] += (float) (voiceEnvelope (rate, j, noteLength) * loop[i]);
                loop[i] = 0.996 * 0.5 * (loop[i] + loop[(i + 1) % loop.size()]);
            }
        }
        else
            for (int partial = 1; partial <= 12 && hz * partial < 0.45 * rate; ++partial)
                for (size_t j = 0; j < noteLength; ++j)
                    x[start + j] += (float) (voiceEnvelope (rate, j, noteLength) * 0.4 / partial
                                             * std::exp (-(double) j / rate * (3 + partial)) * std::sin (twoPi * hz * partial * (double) j / rate));
    }
    return x;
}

// Pink-ish noise: white noise through a sum of first-order low-passes.
Signal pinkNoise (size_t length)
{
    std::mt19937 rng (5);
    std::normal_distribution<double> white (0.0, 1.0);
    const double poles[] = { 0.99886, 0.99332, 0.969, 0.8665, 0.55 };
    const double gains[] = { 0.0555179, 0.0750759, 0.153852, 0.3104856, 0.5329522 };
    double state[5] = {};
    Signal x (length);
    for (float& v : x)
    {
        const double w = white (rng);
        double sum = 0.5362 * w;
        for (int i = 0; i < 5; ++i)
            sum += state[i] = poles[i] * state[i] + gains[i] * w;
        v = (float) sum;
    }
    return x;
}

// Kick (a falling sine sweep), snare (noise and tone with a 0.5 ms attack) and hi-hat (high-passed
// noise that starts at once).
Signal drums (double rate, size_t length)
{
    std::mt19937 rng (9);
    std::normal_distribution<double> white (0.0, 1.0);
    Signal x (length, 0.0f);
    const size_t beat = (size_t) (0.125 * rate);
    double previousNoise = 0.0, highPassed = 0.0;
    for (size_t start = (size_t) (0.01 * rate), step = 0; start + beat <= length; start += beat, ++step)
    {
        if (step % 4 == 0)
        {
            const size_t voice = std::min ((size_t) (0.4 * rate), length - start);
            double phase = 0.0;
            for (size_t j = 0; j < voice; ++j)
            {
                const double t = (double) j / rate;
                phase += twoPi * (45.0 + 115.0 * std::exp (-30.0 * t)) / rate;
                x[start + j] += (float) (voiceEnvelope (rate, j, voice) * 0.9 * std::exp (-8.0 * t) * std::sin (phase));
            }
        }
        if (step % 4 == 2)
        {
            const size_t voice = std::min ((size_t) (0.25 * rate), length - start);
            double smoothed = 0.0;
            for (size_t j = 0; j < voice; ++j)
            {
                const double t = (double) j / rate;
                smoothed += 0.6 * (white (rng) - smoothed);
                x[start + j] += (float) (voiceEnvelope (rate, j, voice) * std::min (1.0, t / 0.0005) * std::exp (-18.0 * t)
                                         * (0.35 * smoothed + 0.3 * std::sin (twoPi * 185.0 * t)));
            }
        }
        const size_t hat = (size_t) (0.06 * rate);
        for (size_t j = 0; j < hat; ++j)
        {
            const double w = white (rng);
            highPassed = 0.7 * (highPassed + w - previousNoise);
            previousNoise = w;
            x[start + j] += (float) (voiceEnvelope (rate, j, hat) * 0.12 * std::exp (-70.0 * (double) j / rate) * highPassed);
        }
    }
    return x;
}

std::vector<Material> cleanMaterial (double rate)
{
    const size_t length = (size_t) (0.4 * rate);
    std::vector<Material> m;
    for (double hz : { 50.0, 440.0, 3000.0, 15000.0 })
        for (double level : { 0.01, 0.5, 0.99 })
            m.push_back ({ "sine " + std::to_string ((int) hz) + " Hz at " + std::to_string (level), sine (rate, hz, level, length) });
    auto add = [&] (const std::string& name, Signal x, double level) {
        normalise (x, level);
        m.push_back ({ name, x });
        m.push_back ({ name + ", 16-bit", quantise16 (x, 11) });
    };
    add ("chord with vibrato", chordWithVibrato (rate, length), 0.9);
    add ("plucks", plucks (rate, length), 0.9);
    add ("quiet plucks", plucks (rate, length), 0.003);
    add ("pink noise", pinkNoise (length), 0.5);
    add ("drums", drums (rate, length), 0.95);
    m.push_back ({ "uniform noise", uniformNoise (length, 0.5f, 13) });
    return m;
}

class TunedCleanMaterial : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P (TunedCleanMaterial, PassesBitForBit)
{
    constexpr int32_t N = 1024, n = 2048;
    for (const Material& material : cleanMaterial (GetParam()))
    {
        auto remover = makeRemover (GetParam());
        const Signal out = streamThrough (remover.get(), material.samples, N, n);
        EXPECT_TRUE (matchesBridges (out.data(), material.samples.data(), (ptrdiff_t) out.size(), {})) << material.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Tuning, TunedCleanMaterial, ::testing::Values (44100u, 48000u, 96000u, 192000u),
                          [] (const ::testing::TestParamInfo<uint32_t>& rate) { return std::to_string (rate.param); });
} // namespace
