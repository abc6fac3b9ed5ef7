/*
 * Tests PeakLimiter with gtest. The tests check where init places the record and delay line in
 * caller memory, the hold count and fade table for each sub-block size, and that output never
 * exceeds the ceiling. They check that delay-only mode is an exact one-sub-block delay, that split
 * or in-place calls give bit-identical results, and how the gain computer, peak scans and
 * life-cycle calls behave. TestLimiter prepares each limiter, makeSignal builds deterministic loud
 * signals, and limitOutOfPlace and limitInPlace drive process by setting subBlockCount before
 * every call.
 */
#include "PeakLimiter.h"

#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using Channels = std::vector<std::vector<float>>;

// Sizes that every parameterised test runs over; the layout test expects requiredBytes to give 0
// and init to give null for other sizes such as 48 or 512.
constexpr unsigned subBlockSizes[] = { 32, 40, 64, 128, 256 };
// Non-finite values used as samples, as direct peaks and inside peak-scan runs.
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

bool isAligned (const void* pointer, std::uintptr_t alignment)
{
    // Alignment must be nonzero; with 32, an address ending in 0x20 passes and one ending in 0x24
    // fails.
    return reinterpret_cast<std::uintptr_t> (pointer) % alignment == 0;
}

// A limiter in exactly requiredBytes of heap memory, made ready the way the engine's creation
// step does it: activeChannels, setSampleRate, then resetOnce unless asked not to.
class TestLimiter
{
public:
    // memory is sized by requiredBytes before init runs because members are built in declaration
    // order, memory before limiter; swapping the two fields would hand init an empty buffer.
    TestLimiter (unsigned channels, unsigned subBlockSize, unsigned rate = 44100, bool start = true)
        : memory (PeakLimiter::requiredBytes (channels, subBlockSize), 0),
          limiter (PeakLimiter::init (channels, subBlockSize, memory.data(), nullptr))
    {
        limiter->activeChannels = static_cast<int> (channels);
        PeakLimiter::setSampleRate (limiter, rate);
        // With start false, resetOnce is left to the test, so life-cycle tests can observe a
        // limiter that has never started.
        if (start)
            PeakLimiter::resetOnce (limiter);
    }
    PeakLimiter* get() const { return limiter; }
    PeakLimiter* operator->() const { return limiter; }

private:
    // Holds the record and its delay line; OffsetBuffer is given offset 0 here.
    OffsetBuffer memory;
    // Points into memory, so it is valid only while this TestLimiter lives.
    PeakLimiter* limiter;
};

// Builds one pointer per channel at the same sample offset, giving process a view of one sub-block
// range; the pointers go stale if a channel vector is resized.
std::vector<float*> pointersTo (Channels& channels, std::size_t offset)
{
    std::vector<float*> pointers;
    for (auto& channel : channels)
        pointers.push_back (channel.data() + offset);
    return pointers;
}

// Read-only overload, used for process sources.
std::vector<const float*> pointersTo (const Channels& channels, std::size_t offset)
{
    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back (channel.data() + offset);
    return pointers;
}

// Runs the whole input through the limiter out of place, in calls of callSubBlocks[i] sub-blocks
// (cycled), and calls beforeEachCall with the call's index first.
Channels limitOutOfPlace (PeakLimiter* limiter, const Channels& input, const std::vector<int>& callSubBlocks,
                          const std::function<void (std::size_t)>& beforeEachCall = {})
{
    const int n = limiter->subBlockSize;
    // Only whole sub-blocks are processed; a tail shorter than n is never passed to process and
    // keeps the -7 fill.
    const int total = static_cast<int> (input[0].size()) / n;
    // The -7 fill makes any sample that process fails to write show up in comparisons.
    Channels output (input.size(), std::vector<float> (input[0].size(), -7.0f));
    int done = 0;
    for (std::size_t call = 0; done < total; ++call)
    {
        if (beforeEachCall)
            beforeEachCall (call);
        // The last call is clipped to what remains. For example, 40 sub-blocks with the cycle {3,
        // 1, 7, 2} reach 39 after three full cycles, and the next call gets min(3, 1) = 1.
        const int count = std::min (callSubBlocks[call % callSubBlocks.size()], total - done);
        const std::size_t offset = std::size_t (done) * std::size_t (n);
        const auto source = pointersTo (input, offset);
        const auto destination = pointersTo (output, offset);
        // process has no count argument here, so the record's subBlockCount must be set before
        // every call.
        limiter->subBlockCount = count;
        // source.data() is passed for both input arguments, and the last argument is the channel
        // count.
        PeakLimiter::process (limiter, destination.data(), source.data(), source.data(), static_cast<int> (input.size()));
        done += count;
    }
    return output;
}

// The signal is taken by value, so the caller's input stays intact for comparison while this copy
// is overwritten and returned.
Channels limitInPlace (PeakLimiter* limiter, Channels signal, int callSubBlocks)
{
    const int n = limiter->subBlockSize;
    const int total = static_cast<int> (signal[0].size()) / n;
    for (int done = 0; done < total; done += callSubBlocks)
    {
        auto buffers = pointersTo (signal, std::size_t (done) * std::size_t (n));
        // process takes const source pointers; these alias the destination buffers, which makes
        // the call in place.
        std::vector<const float*> readOnly (buffers.begin(), buffers.end());
        // The final call is clipped to the sub-blocks still left, as in limitOutOfPlace.
        limiter->subBlockCount = std::min (callSubBlocks, total - done);
        PeakLimiter::process (limiter, buffers.data(), readOnly.data(), readOnly.data(), static_cast<int> (signal.size()));
    }
    return signal;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // A byte comparison, unlike ==, tells 0.0 from -0.0 and treats identical NaNs as equal, so it
    // is used wherever results must be bit-exact.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

bool isFinite (float value)
{
    // False for both infinities and for NaN, because every comparison with NaN is false.
    return std::fabs (value) <= FLT_MAX;
}

bool carriedStateIsFinite (const PeakLimiter* limiter)
{
    // Covers the gain-computer fields that carry from one sub-block to the next; the non-finite
    // test checks them before every call.
    return isFinite (limiter->gain) && isFinite (limiter->previousGain) && isFinite (limiter->previousPeak)
           && isFinite (limiter->peakScale) && isFinite (limiter->releaseGain);
}

// ---------------------------------------------------------------------------------------------
// Test signals, all loud enough to need limiting.

enum class SignalKind
{
    loudNoise,      // uniform noise up to 4 on every channel
    bursts,         // quiet noise with loud bursts of 1 to 600 samples
    impulses,       // near silence with isolated samples up to 8
    oneLoudChannel, // a moderate tone on one channel, loud bursts on the other only
    steps           // constant levels up to 3, each held for 10 to 2000 samples
};

// Gives the parameterised test names; the empty string is reached only for a value outside the
// enum.
const char* nameOf (SignalKind kind)
{
    switch (kind)
    {
        case SignalKind::loudNoise: return "LoudNoise";
        case SignalKind::bursts: return "Bursts";
        case SignalKind::impulses: return "Impulses";
        case SignalKind::oneLoudChannel: return "OneLoudChannel";
        case SignalKind::steps: return "Steps";
    }
    return "";
}

// Overwrites burstCount runs, possibly overlapping, with noise scaled by a level in [1,
// maxAmplitude). The channel must be non-empty for the position range.
void addBursts (std::vector<float>& channel, std::mt19937& rng, int burstCount, float maxAmplitude)
{
    std::uniform_int_distribution<std::size_t> position (0, channel.size() - 1);
    std::uniform_int_distribution<std::size_t> length (1, 600);
    std::uniform_real_distribution<float> amplitude (1.0f, maxAmplitude);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    for (int burst = 0; burst < burstCount; ++burst)
    {
        const std::size_t start = position (rng);
        // A run starting near the end is cut at the channel size; for example, a start of size-10
        // with length 600 writes only 10 samples.
        const std::size_t end = std::min (channel.size(), start + length (rng));
        const float level = amplitude (rng);
        for (std::size_t i = start; i < end; ++i)
            channel[i] = level * unit (rng);
    }
}

// Output is deterministic per seed. Each channel's base noise uses its own derived seed, while
// bursts, impulse gaps, heights and step levels all draw in turn from one shared rng. Changing the
// channel count or order therefore changes the patterns of later channels.
Channels makeSignal (SignalKind kind, std::size_t channels, std::size_t length, unsigned seed)
{
    std::mt19937 rng (seed);
    Channels signal;
    for (std::size_t ch = 0; ch < channels; ++ch)
    {
        // For example, seed 3 gives channel 1 the noise seed 94.
        const unsigned channelSeed = seed * 31u + static_cast<unsigned> (ch);
        switch (kind)
        {
            case SignalKind::loudNoise:
                signal.push_back (uniformNoise (length, 4.0f, channelSeed));
                break;
            case SignalKind::bursts:
                signal.push_back (uniformNoise (length, 0.2f, channelSeed));
                addBursts (signal.back(), rng, 40, 4.0f);
                break;
            case SignalKind::impulses:
            {
                signal.push_back (uniformNoise (length, 0.05f, channelSeed));
                std::uniform_int_distribution<std::size_t> gap (20, 300);
                std::uniform_real_distribution<float> height (1.0f, 8.0f);
                // Impulses land 20 to 300 samples apart; the rng's low bit picks the sign, and the
                // height lies in [1, 8).
                for (std::size_t i = gap (rng); i < length; i += gap (rng))
                    signal.back()[i] = (rng() & 1u) != 0 ? height (rng) : -height (rng);
                break;
            }
            case SignalKind::oneLoudChannel:
                // Only channel 0 gets the 0.6 sine, which stays below a ceiling of 1; every other
                // channel gets quiet noise with bursts up to 3.
                if (ch == 0)
                {
                    signal.emplace_back (length);
                    for (std::size_t i = 0; i < length; ++i)
                        signal.back()[i] = 0.6f * std::sin (0.01f * static_cast<float> (i));
                }
                else
                {
                    signal.push_back (uniformNoise (length, 0.1f, channelSeed));
                    addBursts (signal.back(), rng, 30, 3.0f);
                }
                break;
            case SignalKind::steps:
            {
                signal.emplace_back (length);
                std::uniform_int_distribution<std::size_t> segment (10, 2000);
                std::uniform_real_distribution<float> level (-3.0f, 3.0f);
                // The inner loop advances i; each level holds for 10 to 2000 samples, and the last
                // segment is cut at length.
                for (std::size_t i = 0; i < length;)
                {
                    const std::size_t end = std::min (length, i + segment (rng));
                    const float value = level (rng);
                    for (; i < end; ++i)
                        signal.back()[i] = value;
                }
                break;
            }
        }
    }
    return signal;
}

// ---------------------------------------------------------------------------------------------
// Layout in caller memory

TEST (PeakLimiterLayout, RecordAndDelayLineLieAlignedInsideTheQueriedSizeForEveryMisalignment)
{
    // The record is placed by init into raw caller bytes, and the test requires it to be standard
    // layout.
    EXPECT_TRUE (std::is_standard_layout_v<PeakLimiter>);
    // Offsets 0 to 31 cover every misalignment relative to a 32-byte boundary.
    for (unsigned n : subBlockSizes)
        for (unsigned channels : { 1u, 2u })
            for (std::size_t offset = 0; offset < 32; ++offset)
            {
                SCOPED_TRACE ("N " + std::to_string (n) + ", channels " + std::to_string (channels) + ", offset "
                              + std::to_string (offset));
                const std::size_t bytes = PeakLimiter::requiredBytes (channels, n);
                OffsetBuffer memory (bytes, offset);
                std::memset (memory.data(), 0xff, bytes); // NaN in every float until init clears it
                PeakLimiter* limiter = PeakLimiter::init (channels, n, memory.data(), nullptr);
                ASSERT_NE (limiter, nullptr);

                const auto* begin = static_cast<const unsigned char*> (memory.data());
                const auto* record = reinterpret_cast<const unsigned char*> (limiter);
                const auto* delay = reinterpret_cast<const unsigned char*> (limiter->delayLine);
                EXPECT_TRUE (isAligned (limiter, 32));
                // Together with the alignment check, this puts the record at the first 32-byte
                // boundary at or after the start of the buffer.
                EXPECT_LT (record - begin, 32);
                EXPECT_TRUE (isAligned (limiter->delayLine, 32));
                // The delay line must follow the record and its channels × n floats must end
                // inside the queried size; for example, n = 64 with two channels needs 512 bytes
                // there.
                EXPECT_GE (delay, record + sizeof (PeakLimiter));
                EXPECT_LE (delay + channels * n * sizeof (float), begin + bytes);

                // These are the values init must write over the 0xff fill. sampleRate starts at
                // ~0u, and the coefficients stay 0 until setSampleRate computes them.
                EXPECT_EQ (limiter->started, 0);
                EXPECT_EQ (limiter->ceiling, 1.0f);
                EXPECT_EQ (limiter->delayOnly, 0);
                EXPECT_EQ (limiter->activeChannels, 0);
                EXPECT_EQ (limiter->channelCapacity, static_cast<int> (channels));
                EXPECT_EQ (limiter->sampleRate, ~0u);
                EXPECT_EQ (limiter->subBlockSize, static_cast<int> (n));
                EXPECT_EQ (limiter->previousPeak, 0.0f);
                EXPECT_EQ (limiter->previousGain, 1.0f);
                EXPECT_EQ (limiter->holdCounter, 0);
                EXPECT_EQ (limiter->peakScale, 1.0f);
                EXPECT_EQ (limiter->gain, 1.0f);
                EXPECT_EQ (limiter->releaseGain, 1.0f);
                EXPECT_EQ (limiter->subBlockCount, 0);
                for (float coefficient : { limiter->scaleFallCoeff, limiter->scaleFallMix, limiter->scaleRecoveryCoeff,
                                           limiter->scaleRecoveryMix, limiter->releaseCoeff })
                    EXPECT_EQ (coefficient, 0.0f);
                const std::vector<float> delayLine (limiter->delayLine, limiter->delayLine + channels * n);
                EXPECT_EQ (delayLine, std::vector<float> (channels * n, 0.0f));

                // Two loud sub-blocks touch the whole delay line; AddressSanitizer watches the bounds.
                limiter->activeChannels = static_cast<int> (channels);
                PeakLimiter::setSampleRate (limiter, 48000);
                PeakLimiter::resetOnce (limiter);
                Channels signal = makeSignal (SignalKind::loudNoise, channels, 2 * n, 1);
                limitInPlace (limiter, signal, 2);
                // A gain below 1 shows that the loud noise was actually limited, not just copied.
                EXPECT_LT (limiter->gain, 1.0f);
            }
}

TEST (PeakLimiterLayout, OwnDelayBufferStartsAtItsFirst32ByteBoundary)
{
    constexpr unsigned channels = 2;
    // With a caller-supplied delay buffer, the record and the delay line are misaligned
    // independently.
    for (unsigned n : subBlockSizes)
        for (std::size_t recordOffset : { 0u, 4u, 17u, 31u })
            for (std::size_t delayOffset = 0; delayOffset < 32; delayOffset += sizeof (float))
            {
                SCOPED_TRACE ("N " + std::to_string (n) + ", offsets " + std::to_string (recordOffset) + "/"
                              + std::to_string (delayOffset));
                // sizeof(PeakLimiter) + 31 is just enough to reach a 32-byte boundary from any
                // recordOffset, since no delay line is placed in this buffer.
                OffsetBuffer memory (sizeof (PeakLimiter) + 31, recordOffset);
                // The extra 28 bytes fit the worst case: delayOffset moves in 4-byte steps, so the
                // first 32-byte boundary is at most 28 bytes (7 floats) in.
                const std::size_t delayBytes = channels * n * sizeof (float) + 28;
                OffsetBuffer delayMemory (delayBytes, delayOffset);
                auto* delayBuffer = static_cast<float*> (delayMemory.data());
                std::memset (delayBuffer, 0xff, delayBytes);
                PeakLimiter* limiter = PeakLimiter::init (channels, n, memory.data(), delayBuffer);
                ASSERT_NE (limiter, nullptr);
                EXPECT_TRUE (isAligned (limiter, 32));
                EXPECT_TRUE (isAligned (limiter->delayLine, 32));
                EXPECT_GE (limiter->delayLine, delayBuffer);
                // Fewer than 8 floats in confirms init used the first 32-byte boundary rather than
                // a later one; for example, delayOffset 4 puts it 7 floats in.
                EXPECT_LT (limiter->delayLine, delayBuffer + 8);
                EXPECT_EQ (std::vector<float> (limiter->delayLine, limiter->delayLine + channels * n),
                           std::vector<float> (channels * n, 0.0f));

                limiter->activeChannels = channels;
                PeakLimiter::setSampleRate (limiter, 44100);
                PeakLimiter::resetOnce (limiter);
                limitInPlace (limiter, makeSignal (SignalKind::loudNoise, channels, 2 * n, 2), 2);
            }
}

TEST (PeakLimiterLayout, UnsupportedSubBlockSizesAndNullMemoryGiveNoLimiter)
{
    // Memory is static, 32-byte aligned and large enough, so a null result can only come from the
    // size itself.
    alignas (32) static unsigned char memory[4096];
    for (unsigned n : { 0u, 4u, 16u, 36u, 48u, 63u, 96u, 255u, 512u })
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (PeakLimiter::requiredBytes (2, n), 0u);
        EXPECT_EQ (PeakLimiter::init (2, n, memory, nullptr), nullptr);
    }
    // A null record pointer must also give no limiter, even for the supported size 64.
    EXPECT_EQ (PeakLimiter::init (2, 64, nullptr, nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sub-block shapes: hold length and fade table per N

struct ShapeCase
{
    unsigned subBlockSize;
    // Expected holdCount for this size, as read from the limiter after setup.
    int holdCount;
    int firstFadeNumerator; // fade[0] x 32768
};

class PeakLimiterShape : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P (PeakLimiterShape, HoldCountAndFadeTable)
{
    const ShapeCase shape = GetParam();
    const unsigned n = shape.subBlockSize;
    TestLimiter limiter (1, n);
    TestLimiter other (2, n);
    EXPECT_EQ (limiter->holdCount, shape.holdCount);
    EXPECT_EQ (limiter->fadeTable, other->fadeTable); // one read-only table per N
    // The table is read through fade and checked in full, and it must be 16-byte aligned.
    ASSERT_TRUE (isAligned (limiter->fadeTable, 16));

    const float* fade = limiter->fadeTable;
    // For example, n = 32 gives fade[0] = 20/32768.
    EXPECT_EQ (fade[0], static_cast<float> (shape.firstFadeNumerator) / 32768.0f);
    for (unsigned k = 0; k < n; ++k)
    {
        // Each entry is round(32768 × sin²((k + 0.5)π / 2n)) / 32768, capped at 32767. For n = 32
        // and k = 0: sin(π/128) ≈ 0.024541, squared ≈ 0.00060227, times 32768 ≈ 19.7, which rounds
        // to 20.
        const double sine = std::sin ((k + 0.5) * std::acos (-1.0) / (2.0 * n));
        const double numerator = std::min (32767.0, std::nearbyint (32768.0 * sine * sine));
        EXPECT_EQ (fade[k], static_cast<float> (numerator / 32768.0)) << "k " << k;
        if (k > 0)
        {
            // Entries must rise strictly; for n = 256 the table starts 0, 3, and so on.
            EXPECT_GT (fade[k], fade[k - 1]) << "k " << k;
        }
        // For n = 256, the last entry rounds to 32768 and is capped at 32767, while fade[0] is 0,
        // so that pair sums to 32767/32768.
        const bool saturatedEnd = n == 256 && (k == 0 || k == n - 1);
        // sin² + cos² = 1, so mirrored entries sum to exactly 1 apart from the capped pair.
        EXPECT_EQ (fade[k] + fade[n - 1 - k], saturatedEnd ? 32767.0f / 32768.0f : 1.0f) << "k " << k;
    }
}

// Each case pairs a size with its expected hold count and first fade numerator.
INSTANTIATE_TEST_SUITE_P (AllSizes, PeakLimiterShape,
                          ::testing::Values (ShapeCase { 32, 3, 20 }, ShapeCase { 40, 2, 13 }, ShapeCase { 64, 1, 5 },
                                             ShapeCase { 128, 1, 1 }, ShapeCase { 256, 1, 0 }),
                          [] (const auto& caseInfo) { return "N" + std::to_string (caseInfo.param.subBlockSize); });

// ---------------------------------------------------------------------------------------------
// The ceiling holds on loud signals

using CeilingCase = std::tuple<unsigned, float, SignalKind, unsigned>;

class PeakLimiterCeiling : public ::testing::TestWithParam<CeilingCase>
{
};

TEST_P (PeakLimiterCeiling, NoOutputSampleExceedsAConstantCeiling)
{
    const auto [n, ceiling, kind, rate] = GetParam();
    constexpr std::size_t channels = 2;
    TestLimiter limiter (channels, n, rate);
    limiter->ceiling = ceiling;
    // Length is the largest multiple of n not above 24576; for example, n = 40 gives 614 × 40 =
    // 24560. The seed differs for each size and signal kind.
    const Channels input = makeSignal (kind, channels, 24576 / n * n, n + static_cast<unsigned> (kind) * 7u);

    // Uneven call sizes; the peak scale must stay in (0, 1] at every call boundary.
    const auto peakScaleInRange = [&] {
        EXPECT_GT (limiter->peakScale, 0.0f);
        EXPECT_LE (limiter->peakScale, 1.0f);
    };
    // The check runs before every call, and once more after the last one.
    const Channels output = limitOutOfPlace (limiter.get(), input, { 1, 5, 2, 8, 3 }, [&] (std::size_t) { peakScaleInRange(); });
    peakScaleInRange();

    // Allows a relative slack of about 3.4 float epsilons for rounding in the gain multiply.
    const double bound = double (ceiling) * (1.0 + 4e-7);
    double loudest = 0.0;
    for (std::size_t ch = 0; ch < channels; ++ch)
        for (std::size_t i = 0; i < output[ch].size(); ++i)
        {
            const double magnitude = std::fabs (double (output[ch][i]));
            loudest = std::max (loudest, magnitude);
            ASSERT_LE (magnitude, bound) << "channel " << ch << ", sample " << i;
        }
    EXPECT_GT (loudest, 0.5 * ceiling); // limited, not silenced
}

// 5 sizes × 4 ceilings × 5 kinds × 2 rates make 200 cases.
INSTANTIATE_TEST_SUITE_P (
    SizesCeilingsSignals, PeakLimiterCeiling,
    ::testing::Combine (::testing::ValuesIn (subBlockSizes), ::testing::Values (1.0f, 0.891250938f, 0.5f, 0.281838293f),
                        ::testing::Values (SignalKind::loudNoise, SignalKind::bursts, SignalKind::impulses,
                                           SignalKind::oneLoudChannel, SignalKind::steps),
                        ::testing::Values (44100u, 192000u)),
    [] (const auto& caseInfo) {
        // The ceiling appears in the name as thousandths, rounded; for example, 0.891250938
        // becomes 891.
        return "N" + std::to_string (std::get<0> (caseInfo.param)) + "_ceiling"
               + std::to_string (static_cast<int> (std::lround (std::get<1> (caseInfo.param) * 1000.0f))) + "_"
               + nameOf (std::get<2> (caseInfo.param)) + "_" + std::to_string (std::get<3> (caseInfo.param));
    });

// ---------------------------------------------------------------------------------------------
// Delay, call splitting, in place and modes, per sub-block size

class PeakLimiterPerSize : public ::testing::TestWithParam<unsigned>
{
};

TEST_P (PeakLimiterPerSize, DelayOnlyIsAnExactDelayOfOneSubBlockAcrossCallSplits)
{
    const unsigned n = GetParam();
    TestLimiter limiter (2, n);
    limiter->delayOnly = 1;
    const Channels input = makeSignal (SignalKind::bursts, 2, 40 * n, 3);
    const Channels output = limitOutOfPlace (limiter.get(), input, { 3, 1, 7, 2 });
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        // Expected output is n zeros followed by the input without its last sub-block, which is
        // still held in the delay line.
        std::vector<float> expected (n, 0.0f);
        expected.insert (expected.end(), input[ch].begin(), input[ch].end() - n);
        EXPECT_TRUE (sameBits (output[ch], expected)) << "channel " << ch;
    }
    EXPECT_LT (limiter->gain, 1.0f); // the gain computer kept running
}

TEST_P (PeakLimiterPerSize, ModeSwitchesDelayExactlyAndResumeTheRunningGain)
{
    const unsigned n = GetParam();
    const Channels input = makeSignal (SignalKind::bursts, 2, 48 * n, 4);
    TestLimiter gainOnly (2, n);
    // The reference uses the same calls of four sub-blocks, in gain mode throughout.
    const Channels reference = limitOutOfPlace (gainOnly.get(), input, { 4 });

    // Calls of four sub-blocks alternating delay-only (even calls) and gain mode (odd calls).
    TestLimiter switching (2, n);
    // Flipping delayOnly before each call makes calls 0, 2, 4 and so on delay-only.
    const Channels output = limitOutOfPlace (switching.get(), input, { 4 },
                                             [&] (std::size_t call) { switching->delayOnly = call % 2 == 0 ? 1 : 0; });
    for (std::size_t ch = 0; ch < 2; ++ch)
        for (std::size_t b = 0; b < 48; ++b)
        {
            // b / 4 is the call index, so sub-blocks 0 to 3 are delay-only, 4 to 7 are limited,
            // and so on.
            const bool delayOnly = (b / 4) % 2 == 0;
            const std::size_t start = b * n;
            const std::vector<float> got (output[ch].begin() + start, output[ch].begin() + start + n);
            // Delay-only sub-blocks must equal the input one sub-block back (zeros for the first).
            // Gain sub-blocks must match the reference bit for bit, which is only possible if the
            // gain computer kept running through the delay-only calls.
            const std::vector<float> expected = delayOnly
                                                    ? (b == 0 ? std::vector<float> (n, 0.0f)
                                                              : std::vector<float> (input[ch].begin() + start - n,
                                                                                    input[ch].begin() + start))
                                                    : std::vector<float> (reference[ch].begin() + start,
                                                                          reference[ch].begin() + start + n);
            EXPECT_TRUE (sameBits (got, expected)) << "channel " << ch << ", sub-block " << b;
        }
}

TEST_P (PeakLimiterPerSize, CallSplittingAndInPlaceProcessingChangeNothing)
{
    const unsigned n = GetParam();
    const Channels input = makeSignal (SignalKind::bursts, 2, 48 * n, 5);
    TestLimiter whole (2, n);
    TestLimiter single (2, n);
    TestLimiter inPlace (2, n);
    // The same input runs as 3 calls of 16 sub-blocks, 48 single calls, and 3 in-place calls of
    // 16.
    const Channels reference = limitOutOfPlace (whole.get(), input, { 16 });
    const Channels split = limitOutOfPlace (single.get(), input, { 1 });
    const Channels overwritten = limitInPlace (inPlace.get(), input, 16);
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (sameBits (split[ch], reference[ch])) << "channel " << ch;
        EXPECT_TRUE (sameBits (overwritten[ch], reference[ch])) << "channel " << ch;
    }
    // The carried state and the delay line must also end identical, not just the output.
    for (const TestLimiter* other : { &single, &inPlace })
    {
        EXPECT_EQ ((*other)->gain, whole->gain);
        EXPECT_EQ ((*other)->peakScale, whole->peakScale);
        EXPECT_EQ ((*other)->releaseGain, whole->releaseGain);
        EXPECT_EQ (std::memcmp ((*other)->delayLine, whole->delayLine, 2 * n * sizeof (float)), 0);
    }
}

TEST_P (PeakLimiterPerSize, SteadyPeakOfTwoUnderCeilingOneIsHalvedFromTheSecondSubBlock)
{
    const unsigned n = GetParam();
    constexpr std::size_t subBlocks = 200;
    Channels input = makeSignal (SignalKind::loudNoise, 2, subBlocks * n, 6);
    for (std::size_t b = 0; b < subBlocks; ++b)
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            for (std::size_t k = 0; k < n; ++k)
                input[ch][b * n + k] *= 0.45f; // below 2 everywhere else
            // Every sub-block gets a peak of magnitude exactly 2 on each channel, at sample 3 on
            // the left and n − 5 on the right, so at ceiling 1 the target gain is 0.5 throughout.
            input[ch][b * n + (ch == 0 ? 3 : n - 5)] = ch == 0 ? 2.0f : -2.0f;
        }
    TestLimiter limiter (2, n);
    const Channels output = limitOutOfPlace (limiter.get(), input, { 7 });
    const float* fade = limiter->fadeTable;
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        // The first sub-block comes out as zeros from the initially cleared delay line.
        EXPECT_EQ (std::vector<float> (output[ch].begin(), output[ch].begin() + n), std::vector<float> (n, 0.0f));
        for (std::size_t i = n; i < output[ch].size(); ++i)
        {
            // The fade weights sum to 1, except 32767/32768 at the saturated ends of the N = 256 table.
            const std::size_t k = i % n;
            // For example, with n = 32, k = 0 and an input of 0.8, the weights 20/32768 and
            // 32748/32768 sum to 1, so 0.4 is expected.
            const float expected = 0.5f * input[ch][i - n] * (fade[k] + fade[n - 1 - k]);
            // The tolerance is relative, about two float epsilons of the expected value.
            ASSERT_NEAR (output[ch][i], expected, 2.5e-7f * std::fabs (expected)) << "channel " << ch << ", sample " << i;
        }
    }
}

TEST_P (PeakLimiterPerSize, GainHoldsAfterAnAttackThenReleasesToThePeakScale)
{
    const unsigned n = GetParam();
    TestLimiter limiter (1, n);
    // At ceiling 1 a peak of 4 gives 1/4 straight away, and the assertion requires this to be
    // exact.
    PeakLimiter::updateGain (limiter.get(), 4.0f);
    ASSERT_EQ (limiter->gain, 0.25f);
    // A quiet signal from here on; the attack's own sub-block is behind.
    limiter->previousPeak = 0.0f;
    // For holdCount quiet sub-blocks, the gain must stay at 0.25.
    for (int held = 0; held < limiter->holdCount; ++held)
    {
        PeakLimiter::updateGain (limiter.get(), 0.0f);
        EXPECT_EQ (limiter->gain, 0.25f) << "hold step " << held;
    }
    PeakLimiter::updateGain (limiter.get(), 0.0f);
    // The step right after the hold must begin the release.
    EXPECT_GT (limiter->gain, 0.25f);

    float lastGain = limiter->gain;
    // During the release, the gain must never fall and never exceed the peak scale, for 20000
    // quiet sub-blocks.
    for (int b = 0; b < 20000; ++b)
    {
        PeakLimiter::updateGain (limiter.get(), 0.0f);
        ASSERT_GE (limiter->gain, lastGain) << "sub-block " << b;
        ASSERT_LE (limiter->gain, limiter->peakScale) << "sub-block " << b;
        lastGain = limiter->gain;
    }
    // Settled: the release and the peak scale end within a few ulps of 1 and stay there.
    EXPECT_GT (limiter->gain, 0.99998f);
    // Once settled, the gain must be exactly the product of the release gain and the peak scale,
    // and 100 more quiet steps must leave it unchanged.
    EXPECT_EQ (limiter->gain, limiter->releaseGain * limiter->peakScale);
    for (int b = 0; b < 100; ++b)
        PeakLimiter::updateGain (limiter.get(), 0.0f);
    EXPECT_EQ (limiter->gain, lastGain);
}

INSTANTIATE_TEST_SUITE_P (AllSizes, PeakLimiterPerSize, ::testing::ValuesIn (subBlockSizes),
                          [] (const auto& caseInfo) { return "N" + std::to_string (caseInfo.param); });

// ---------------------------------------------------------------------------------------------
// Gain computer

TEST (PeakLimiterGain, ReciprocalIsWithinTwoUlpsOfTheCeilingOverThePeak)
{
    TestLimiter limiter (1, 64);
    for (float ceiling : { 1.0f, 0.891250938f, 0.5f, 0.3f })
    {
        std::vector<float> peaks;
        for (int i = 0; i <= 4000; ++i)
            peaks.push_back (ceiling * 1.0001f * std::pow (1e6f / ceiling, static_cast<float> (i) / 4000.0f));
        // Powers of two from 2^-1 to 2^19, the next floats below them, and the points around
        // roundsBranch are added; only values above the ceiling are kept.
        for (int e = -1; e < 20; ++e)
        {
            const float power = std::ldexp (1.0f, e);
            const float roundsBranch = std::ldexp (23171.0f / 32768.0f, e + 1); // switch of the initial guess
            for (float p : { power, std::nextafter (power, 0.0f), roundsBranch, std::nextafter (roundsBranch, 0.0f),
                             std::nextafter (roundsBranch, infinity) })
                if (p > ceiling)
                    peaks.push_back (p);
        }
        for (float peak : peaks)
        {
            // From a neutral state the attack sets gain = 1 x target.
            limiter->ceiling = ceiling;
            limiter->previousPeak = 0.0f;
            limiter->peakScale = 1.0f;
            limiter->gain = 1.0f;
            PeakLimiter::updateGain (limiter.get(), peak);
            const double exact = double (ceiling) / double (peak);
            // Relative tolerance of two float epsilons around ceiling / peak, computed in double.
            ASSERT_NEAR (limiter->gain, exact, exact * 2.0 * FLT_EPSILON) << "ceiling " << ceiling << ", peak " << peak;
        }
    }
}

struct NonFiniteCase
{
    // Used as the parameterised test name.
    const char* name;
    float value;
    bool asSample;     // in the signal, or passed straight to updateGain as a peak
    bool limitsHard;   // the sub-block is limited as hard as possible
};

class PeakLimiterNonFinite : public ::testing::TestWithParam<NonFiniteCase>
{
};

TEST_P (PeakLimiterNonFinite, ReturnsKeepsTheStateFiniteAndRecovers)
{
    const NonFiniteCase test = GetParam();
    constexpr unsigned n = 64;
    TestLimiter limiter (2, n);
    // The event is sample 643, inside sub-block 10 when n = 64.
    constexpr std::size_t event = 10 * n + 3;
    // Whole sub-blocks of about two seconds at 44.1 kHz: 88200 / 64 = 1378 sub-blocks, or 88192
    // samples.
    const std::size_t length = 2 * 44100 / n * n;
    Channels input (2, std::vector<float> (length));
    for (std::size_t i = 0; i < length; ++i)
        input[0][i] = input[1][i] = 0.5f * std::sin (0.02f * static_cast<float> (i));
    // Channel 1 has a finite peak of 1.5 next to the event, so skipping a NaN still leaves a gain
    // of 1/1.5.
    input[1][event + 1] = 1.5f; // loud finite neighbour of the event
    if (test.asSample)
        input[0][event] = test.value;

    std::vector<float> gains;
    // With calls of one sub-block, the call index equals the sub-block index, and gains records
    // the gain before each call.
    const Channels output = limitOutOfPlace (limiter.get(), input, { 1 }, [&] (std::size_t call) {
        EXPECT_TRUE (carriedStateIsFinite (limiter.get())) << "before sub-block " << call;
        // The peak case injects the value straight into the gain computer just before the call
        // that outputs sub-block 10.
        if (! test.asSample && call == event / n)
            PeakLimiter::updateGain (limiter.get(), test.value);
        gains.push_back (limiter->gain);
    });
    EXPECT_TRUE (carriedStateIsFinite (limiter.get()));

    // A sample's sub-block comes out one sub-block later; a peak passed in before call b limits
    // the output of call b.
    const std::size_t start = (event / n + (test.asSample ? 1 : 0)) * n;
    for (std::size_t ch = 0; ch < 2; ++ch)
        for (std::size_t i = start; i < start + n; ++i)
            EXPECT_TRUE (! isFinite (output[ch][i]) || std::fabs (output[ch][i]) <= (test.limitsHard ? 1e-30f : 1.0f))
                << "channel " << ch << ", sample " << i << ": " << output[ch][i];
    // The lowest gain seen before any call shows how hard the event was limited.
    const float lowestGain = *std::min_element (gains.begin(), gains.end());
    // Hard limiting takes the gain to ceiling / FLT_MAX; a skipped NaN leaves it to the neighbour.
    EXPECT_NEAR (lowestGain, test.limitsHard ? 0.0f : 1.0f / 1.5f, test.limitsHard ? 1e-30f : 1e-3f);
    // About two seconds after the event, the gain must have recovered almost to 1.
    EXPECT_GT (limiter->gain, 0.99f);
}

// Only a NaN sample avoids hard limiting; NaN passed as a peak still limits hard.
INSTANTIATE_TEST_SUITE_P (
    Values, PeakLimiterNonFinite,
    ::testing::Values (NonFiniteCase { "InfinitePeak", infinity, false, true },
                       NonFiniteCase { "NegativeInfinitePeak", -infinity, false, true },
                       NonFiniteCase { "NaNPeak", quietNaN, false, true },
                       NonFiniteCase { "InfiniteSample", infinity, true, true },
                       NonFiniteCase { "NegativeInfiniteSample", -infinity, true, true },
                       // NaN samples carry no level: the scan skips them and the loud neighbour sets the gain.
                       NonFiniteCase { "NaNSample", quietNaN, true, false }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// ---------------------------------------------------------------------------------------------
// Peak scans

TEST (PeakLimiterPeaks, BothScansGiveTheLargestMagnitudeAndSkipNaN)
{
    struct RunCase
    {
        const char* name;
        std::vector<float> run;
        float peak;
    };
    // Cases cover sign, zeros, infinities, NaN placed before or after the extreme, and an all-NaN
    // run that must give 0.
    std::vector<RunCase> cases = {
        { "positive", { 0.1f, 0.7f, 0.3f, 0.2f, 0.5f, 0.6f, 0.65f, 0.1f }, 0.7f },
        { "negative larger", { 0.1f, 0.7f, -0.9f, 0.2f, 0.5f, 0.6f, 0.65f, 0.1f }, 0.9f },
        { "all negative", { -0.1f, -0.2f, -0.3f, -0.05f, -0.25f, -0.15f, -0.1f, -0.2f }, 0.3f },
        { "zeros", { 0.0f, -0.0f, 0.0f, -0.0f }, 0.0f },
        { "infinity", { 0.5f, 0.2f, infinity, 0.1f }, infinity },
        { "negative infinity", { 0.5f, -infinity, 0.2f, 0.1f }, infinity },
        { "NaN among values", { quietNaN, 0.3f, -0.4f, quietNaN, 0.2f, quietNaN, 0.1f, 0.0f }, 0.4f },
        { "NaN after the largest", { 0.9f, 0.1f, 0.1f, 0.1f, quietNaN, 0.2f, 0.2f, 0.2f }, 0.9f },
        { "NaN after the smallest", { 0.1f, -0.9f, 0.1f, 0.1f, 0.2f, quietNaN, 0.2f, 0.2f }, 0.9f },
        { "only NaN", { quietNaN, quietNaN, quietNaN, quietNaN }, 0.0f },
    };
    // Twelve more runs move a magnitude-3 sample through every index of a 12-sample run,
    // alternating its sign.
    for (std::size_t position = 0; position < 12; ++position)
    {
        cases.push_back ({ "extreme moving", std::vector<float> (12, 0.25f), 3.0f });
        cases.back().run[position] = position % 2 == 0 ? -3.0f : 3.0f;
    }

    for (const RunCase& test : cases)
    {
        SCOPED_TRACE (test.name);
        // Runs are at most 12 long, so 16 aligned floats fit; the unaligned copy starts one float
        // past a plain array.
        alignas (16) float aligned[16] = {};
        float unaligned[17] = {};
        const unsigned count = static_cast<unsigned> (test.run.size());
        std::copy (test.run.begin(), test.run.end(), aligned);
        std::copy (test.run.begin(), test.run.end(), unaligned + 1);
        const float alignedPeak = peakOfAlignedRun (aligned, count);
        EXPECT_EQ (alignedPeak, test.peak);
        // The peak must be non-negative even when the run holds -0.0 or only negative values.
        EXPECT_FALSE (std::signbit (alignedPeak));
        EXPECT_EQ (peakOfRun (aligned, count), test.peak);
        EXPECT_EQ (peakOfRun (unaligned + 1, count), test.peak);
        EXPECT_FALSE (std::signbit (peakOfRun (unaligned + 1, count)));
    }
    // A zero count must give 0 for both scans.
    const float any = 1.0f;
    EXPECT_EQ (peakOfRun (&any, 0), 0.0f);
    EXPECT_EQ (peakOfAlignedRun (&any, 0), 0.0f);
}

TEST (PeakLimiterPeaks, BlockPeakTakesTheSubBlockAcrossNonNullChannels)
{
    constexpr unsigned n = 40;
    constexpr unsigned subBlocks = 4;
    constexpr unsigned length = subBlocks * n;
    // Each channel as a 16-byte-aligned run and as an unaligned copy, both with a loud guard
    // sample on either side, so a scan that leaves its sub-block sees a wrong peak.
    alignas (16) static float alignedStore[2][4 + length + 1];
    // Leading pads of 4 floats keep aligned[ch] 16-byte aligned, while 5 floats put unaligned[ch]
    // 20 bytes in. Each store keeps one slot before and after its run for the loud guard samples.
    alignas (16) static float unalignedStore[2][4 + length + 2];
    const float leftPeaks[subBlocks] = { 0.5f, 0.2f, 0.9f, 0.3f };
    const float rightPeaks[subBlocks] = { 0.4f, 0.7f, 0.6f, 0.8f };
    float* aligned[2] = { alignedStore[0] + 4, alignedStore[1] + 4 };
    float* unaligned[2] = { unalignedStore[0] + 5, unalignedStore[1] + 5 };
    for (int ch = 0; ch < 2; ++ch)
    {
        std::fill_n (aligned[ch], length, ch == 0 ? 0.1f : -0.1f);
        for (unsigned b = 0; b < subBlocks; ++b)
        {
            // Channel 0's peak is the negative first sample of each sub-block, channel 1's is the
            // last sample, and every other sample has magnitude 0.1. This tests both edges of the
            // scan.
            aligned[ch][b * n] = ch == 0 ? -leftPeaks[b] : 0.0f;         // first sample
            aligned[ch][b * n + n - 1] = ch == 0 ? 0.0f : rightPeaks[b]; // last sample
        }
        std::copy_n (aligned[ch], length, unaligned[ch]);
        // The guards at index -1 and at length are 5, so a scan that reads past its sub-block
        // returns 5.
        aligned[ch][-1] = aligned[ch][length] = unaligned[ch][-1] = unaligned[ch][length] = 5.0f;
    }
    // Confirms the second layout really exercises the unaligned path.
    ASSERT_FALSE (isAligned (unaligned[0], 16));

    for (float* const* arrays : { aligned, unaligned })
    {
        const float* both[] = { arrays[0], arrays[1] };
        const float* withNull[] = { nullptr, arrays[1] };
        for (unsigned b = 0; b < subBlocks; ++b)
        {
            SCOPED_TRACE ("sub-block " + std::to_string (b) + (arrays == aligned ? ", aligned" : ", unaligned"));
            // Expected peak is the largest over both channels; a count of 1 reads only the left
            // channel, a null channel is skipped, and a count of 0 gives 0.
            EXPECT_EQ (PeakLimiter::blockPeak (both, 2, b, n), std::max (leftPeaks[b], rightPeaks[b]));
            EXPECT_EQ (PeakLimiter::blockPeak (both, 1, b, n), leftPeaks[b]);
            EXPECT_EQ (PeakLimiter::blockPeak (withNull, 2, b, n), rightPeaks[b]);
            EXPECT_EQ (PeakLimiter::blockPeak (both, 0, b, n), 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Life cycle

TEST (PeakLimiterLifecycle, ProcessBeforeResetOnceLeavesEverythingUntouched)
{
    // Built with start false, so resetOnce has not run before this process call.
    TestLimiter limiter (2, 64, 44100, false);
    Channels source = makeSignal (SignalKind::loudNoise, 2, 4 * 64, 7);
    Channels destination (2, std::vector<float> (4 * 64, -7.0f));
    const Channels sourceBefore = source;
    const auto sourcePointers = pointersTo (static_cast<const Channels&> (source), 0);
    const auto destinationPointers = pointersTo (destination, 0);
    limiter->subBlockCount = 4;
    // process must write nothing, read nothing into the state and leave the gain, peak and delay
    // line at their init values.
    PeakLimiter::process (limiter.get(), destinationPointers.data(), sourcePointers.data(), sourcePointers.data(), 2);
    EXPECT_EQ (source, sourceBefore);
    EXPECT_EQ (destination, Channels (2, std::vector<float> (4 * 64, -7.0f)));
    EXPECT_EQ (limiter->gain, 1.0f);
    EXPECT_EQ (limiter->previousPeak, 0.0f);
    EXPECT_EQ (std::vector<float> (limiter->delayLine, limiter->delayLine + 2 * 64), std::vector<float> (2 * 64, 0.0f));
}

TEST (PeakLimiterLifecycle, ResetOnceClearsTheDelayOnlyWhenStartingInGainMode)
{
    struct ResetCase
    {
        int started;
        int delayOnly;
        bool clears;
    };
    // Only a first start (started 0) in gain mode clears the delay line; every other case keeps
    // the 0.75 fill.
    for (const ResetCase test : { ResetCase { 0, 0, true }, ResetCase { 0, 1, false }, ResetCase { 1, 0, false },
                                  ResetCase { 1, 1, false } })
    {
        SCOPED_TRACE ("started " + std::to_string (test.started) + ", delayOnly " + std::to_string (test.delayOnly));
        TestLimiter limiter (2, 32, 44100, false);
        std::fill_n (limiter->delayLine, 2 * 32, 0.75f);
        limiter->started = test.started;
        limiter->delayOnly = test.delayOnly;
        PeakLimiter::resetOnce (limiter.get());
        // resetOnce must set started to 1 in every case.
        EXPECT_EQ (limiter->started, 1);
        EXPECT_EQ (std::vector<float> (limiter->delayLine, limiter->delayLine + 2 * 32),
                   std::vector<float> (2 * 32, test.clears ? 0.0f : 0.75f));
    }
}

TEST (PeakLimiterLifecycle, SampleRateSetsHalfLivesAndRestartsOnlyOnAChange)
{
    for (unsigned n : subBlockSizes)
    {
        SCOPED_TRACE (n);
        TestLimiter limiter (1, n, 48000);
        EXPECT_EQ (limiter->sampleRate, 48000u);
        // Coefficient c with half-life t: c^(t x rate / N) = 1/2.
        const struct
        {
            float coefficient;
            double halfLife;
        } halfLives[] = { { limiter->scaleFallCoeff, 0.04 }, { limiter->scaleRecoveryCoeff, 0.16 }, { limiter->releaseCoeff, 0.005 } };
        for (const auto& decay : halfLives)
            EXPECT_NEAR (std::pow (double (decay.coefficient), decay.halfLife * 48000.0 / n), 0.5, 1e-5);
        // Each mix must be exactly 1 minus its coefficient.
        EXPECT_EQ (limiter->scaleFallMix, 1.0f - limiter->scaleFallCoeff);
        EXPECT_EQ (limiter->scaleRecoveryMix, 1.0f - limiter->scaleRecoveryCoeff);

        // A ceiling of 0.5 on loud noise pushes the peak scale and the release gain below 1, so a
        // restart becomes visible.
        limiter->ceiling = 0.5f;
        limitInPlace (limiter.get(), makeSignal (SignalKind::loudNoise, 1, 20 * n, 8), 20);
        const float gain = limiter->gain;
        const float peakScale = limiter->peakScale;
        const float releaseGain = limiter->releaseGain;
        ASSERT_LT (peakScale, 1.0f);
        ASSERT_LT (releaseGain, 1.0f);

        // Setting the same rate must return 0 and keep the carried state.
        EXPECT_EQ (PeakLimiter::setSampleRate (limiter.get(), 48000), 0);
        EXPECT_EQ (limiter->peakScale, peakScale);
        EXPECT_EQ (limiter->releaseGain, releaseGain);

        const float fallAt48k = limiter->scaleFallCoeff;
        // A new rate returns 0, recomputes the coefficients, and resets the peak scale and the
        // release gain to 1, while the gain keeps its value.
        EXPECT_EQ (PeakLimiter::setSampleRate (limiter.get(), 96000), 0);
        EXPECT_EQ (limiter->sampleRate, 96000u);
        EXPECT_GT (limiter->scaleFallCoeff, fallAt48k); // same half-life, more sub-blocks
        EXPECT_EQ (limiter->peakScale, 1.0f);
        EXPECT_EQ (limiter->releaseGain, 1.0f);
        EXPECT_EQ (limiter->gain, gain);
    }
}
} // namespace
