/*
 * Checks the engine's lifecycle: what a successful create leaves in the record, which
 * configurations it rejects, how the quality step and detector window are chosen, the stored frame
 * windows, the two setters, and destroy. Most tests build a config with makeConfig, create into an
 * EngineHolder, then inspect the record's fields directly. EngineHolder always calls destroy on
 * scope exit, so tests that destroy explicitly also exercise repeated release. One test runs FFTW
 * planning on another thread while engines are created, and checks that both succeed.
 */
#include "ClipRepairEngine.h"
#include "EngineTestConfig.h"
#include "FftKernels.h"
#include "FrameTuning.h"
#include "PeakLimiter.h"
#include "RealFft.h"

#include <fftw3.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The maximum block length is always twice the frame length, which is why a ready engine's
// maxBlock is expected to be 2 N; the sample rate defaults to 44100.
ClipRepairEngineConfig makeConfig (int32_t channels, int32_t frameLength, int32_t sampleRate = 44100)
{
    return engineConfigFor (channels, frameLength, 2 * frameLength, sampleRate);
}

// The record is large (the mask carries alone are 128 KB): keep it off the test's stack.
struct EngineHolder
{
    std::unique_ptr<ClipRepairEngine> engine = std::make_unique<ClipRepairEngine>();
    // Runs even after a test has destroyed the engine itself, so it relies on destroy finding null
    // pointers and doing nothing.
    ~EngineHolder() { ClipRepairEngine::destroy (engine.get()); }
    ClipRepairEngine* operator->() const { return engine.get(); }
    ClipRepairEngine* get() const { return engine.get(); }
};

// These are the raw allocations behind the aligned arrays; the tests expect each to be non-null
// after a successful create and null after a failed create or a destroy. fftWorkBuffer is checked
// separately.
std::vector<void*> ownedBlocksOf (const ClipRepairEngine* e)
{
    return { e->windowBlock,     e->overlapTailBlock, e->clipMaskBlock, e->frameClipCountsBlock,
             e->overlapSumBlock, e->frameBatchBlock,  e->threadAreaBlock, e->limiterBlock,
             e->detectorBlock,   e->glitchRemoverBlock, e->fftSpecBlock };
}

// With alignment 64, 0x1040 gives remainder 0 and passes; with alignment 1 every pointer passes.
bool isAligned (const void* p, std::uintptr_t alignment)
{
    return reinterpret_cast<std::uintptr_t> (p) % alignment == 0;
}

// Whether p lies within the alignment slack at the start of one of the owned blocks.
bool startsAnOwnedBlock (const ClipRepairEngine* e, const void* p)
{
    const auto* address = static_cast<const unsigned char*> (p);
    for (void* block : ownedBlocksOf (e))
    {
        const auto* start = static_cast<const unsigned char*> (block);
        // An aligned array may start up to 63 bytes past its block's start, so a pointer counts if
        // it lies in the first 64 bytes; null blocks are skipped.
        if (block != nullptr && address >= start && address < start + 64)
            return true;
    }
    return false;
}
} // namespace

// Parameterised on (channel count, frame length); the instantiation below runs all six pairs.
class EngineCreation : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>>
{
};

TEST_P (EngineCreation, ReadyEngineMeetsTheCreationContract)
{
    const auto [channels, N] = GetParam();
    EngineHolder e;
    const ClipRepairEngineConfig config = makeConfig (channels, N);
    ASSERT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready);

    EXPECT_EQ (e->frameLength, N);
    EXPECT_EQ (N % e->hopSize, 0);
    EXPECT_EQ (e->maxBlock, 2 * N);
    EXPECT_EQ (e->channelCount, channels);
    EXPECT_GE (e->maxIterations, 1);
    EXPECT_GE (e->coefficientStep, 1);
    EXPECT_GE (e->threadCount, 1);
    // At least 1, even if the processor count reports 0.
    EXPECT_EQ (e->threadCapacity, std::max (1, omp_get_num_procs()));
    EXPECT_EQ (e->adaptiveDetection, 1);
    // Equal at creation, so the first block does not see a mode switch.
    EXPECT_EQ (e->repairMode, e->previousRepairMode);
    EXPECT_EQ (e->inputGainTarget, e->inputGainPrevious);
    EXPECT_EQ (e->inputGainLinear, 1.0f);
    EXPECT_EQ (e->outputGainLinear, 1.0f);
    EXPECT_NE (e->fftSpec, nullptr);
    EXPECT_NE (e->fftWorkBuffer, nullptr);
    // The kernel library's pairs for the frame length are fetched and kept.
    EXPECT_EQ (e->forwardKernels, getForwardFftKernels (N));
    EXPECT_EQ (e->backwardKernels, getBackwardFftKernels (N));

    // Detector and limiter serve exactly the engine's channels.
    ASSERT_NE (e->detector, nullptr);
    ASSERT_NE (e->limiter, nullptr);
    EXPECT_EQ (e->detector->channelCount, channels);
    EXPECT_EQ (e->limiter->channelCapacity, channels);
    EXPECT_EQ (e->limiter->activeChannels, channels);
    EXPECT_EQ (e->limiter->started, 1);
    EXPECT_EQ (e->limiterEnabled, 1);
    // Each limiter sub-block divides the granularity, and the granularity divides both maxBlock
    // and N; for example, N 1024 with maxBlock 2048.
    EXPECT_EQ (e->limiterGranularity % e->limiter->subBlockSize, 0);
    EXPECT_EQ (e->maxBlock % e->limiterGranularity, 0);
    EXPECT_EQ (N % e->limiterGranularity, 0);

    // Every array and record lies at an aligned position at the start of one owned block.
    const struct
    {
        const void* p;
        std::size_t alignment;
    } placed[] = { { e->frameWindow, 64 }, { e->clipMask, 64 }, { e->frameClipCounts, 64 }, { e->overlapSum, 64 },
                   { e->frameBatch, 64 }, { e->threadAreas, 64 }, { e->overlapTail[0], 64 }, { e->detector, 64 },
                   { e->limiter, 32 }, { e->glitchRemover, 64 }, { e->fftSpec, 1 } };
    for (const auto& item : placed)
    {
        EXPECT_TRUE (isAligned (item.p, item.alignment));
        EXPECT_TRUE (startsAnOwnedBlock (e.get(), item.p));
    }
    // frameWindow holds three N-long arrays back to back: the frame window, then the normalisation
    // window, then the start ramp.
    EXPECT_EQ (e->normalisationWindow, e->frameWindow + N);
    EXPECT_EQ (e->startRamp, e->frameWindow + 2 * N);
    // Only channels the engine serves get an overlap tail.
    for (int32_t c = 0; c < ClipRepairEngine::channelCapacity; ++c)
        EXPECT_EQ (e->overlapTail[c] != nullptr, c < channels);
    EXPECT_EQ (e->threadAreaStride % 64, 0u);
}

INSTANTIATE_TEST_SUITE_P (ChannelsAndFrameLengths, EngineCreation,
                          ::testing::Combine (::testing::Values (1, 2), ::testing::Values (1024, 2048, 4096)));

TEST (EngineCreation, RejectsConfigurationsItCannotServeAndLeavesNothingAllocated)
{
    struct Case
    {
        const char* what;
        int32_t channels, frameLength, sampleRate, maxBlockLength;
    };
    // Each case breaks one rule: channel count 0 or 3, zero rate, a frame length other than 1024,
    // 2048 or 4096, or a block shorter than the frame. All must fail without leaving an allocation
    // behind.
    const Case cases[] = {
        { "no channel", 0, 1024, 44100, 2048 },       { "three channels", 3, 1024, 44100, 2048 },
        { "zero rate", 2, 1024, 0, 2048 },            { "frame 512", 2, 512, 44100, 2048 },
        { "frame 3000", 2, 3000, 44100, 6000 },       { "frame 8192", 2, 8192, 44100, 8192 },
        { "block below the frame", 2, 2048, 44100, 2047 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineHolder e;
        ClipRepairEngineConfig config = makeConfig (c.channels, c.frameLength, c.sampleRate);
        config.maxBlockLength = c.maxBlockLength;
        EXPECT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::invalidConfig);
        for (void* block : ownedBlocksOf (e.get()))
            EXPECT_EQ (block, nullptr);
        EXPECT_EQ (e->fftWorkBuffer, nullptr);
    }
    // A null engine with a null config is rejected the same way.
    EXPECT_EQ (ClipRepairEngine::create (nullptr, nullptr), ClipRepairEngineStatus::invalidConfig);
}

TEST (EngineCreation, EveryFrameLengthAndStepTakesItsRowAndStepsOutsideTheTableItsEnds)
{
    for (int32_t lengthIndex = 0; lengthIndex < FrameTuning::frameLengthCount; ++lengthIndex)
    {
        // Row index 0, 1, 2 gives 1024, 2048, 4096.
        const int32_t N = 1024 << lengthIndex;
        const auto& rows = FrameTuning::settingsByFrameLength[lengthIndex];
        for (const int32_t step : { -3, 0, 1, 2, 3, 4, 5, 6, 99 })
        {
            SCOPED_TRACE (testing::Message() << N << " samples, step " << step);
            EngineHolder e;
            ClipRepairEngineConfig config = makeConfig (1, N);
            config.qualityStep = step;
            ASSERT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready);
            // Out-of-range steps are clamped to the table's ends: -3 uses row 0, and 99 uses the
            // last row.
            const auto& expected = rows[std::clamp (step, 0, FrameTuning::qualityStepCount - 1)];
            // For example, a row divisor of 4 at N 2048 gives a hop of 512.
            EXPECT_EQ (e->hopSize, N / expected.hopDivisor);
            EXPECT_EQ (e->coefficientStep, expected.coefficientStep);
            EXPECT_EQ (e->tolerance, expected.tolerance);
            EXPECT_EQ (e->maxIterations, expected.maxIterations);
        }
    }
}

TEST (EngineCreation, PeakWindowIsRaisedToFourChunksAtEveryRate)
{
    for (const int32_t rate : { 8000, 44100, 48000, 192000 })
    {
        for (const float peakTimeMs : { 1.0f, 20.0f, 500.0f })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << peakTimeMs << " ms");
            EngineHolder e;
            ClipRepairEngineConfig config = makeConfig (2, 1024, rate);
            config.detector.peakTimeMs = peakTimeMs;
            ASSERT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready);
            for (int32_t c = 0; c < 2; ++c)
            {
                EXPECT_GE (e->detector->channels[c].windowChunks, 4);
                // windowChunksFor's result is used unless it is below 4, for example at a short
                // peak time at 8000 Hz.
                EXPECT_EQ (e->detector->channels[c].windowChunks,
                           std::max (4, ClipLevelDetector::windowChunksFor (rate, peakTimeMs)));
            }
        }
    }
}

// Plans 2^order points through the real-FFT layer, as creating an engine does for its frame
// length; true when the transform record is ready.
bool planThroughTheLayer (int order)
{
    int specBytes = 0, setupBytes = 0, workBytes = 0;
    // First asks the layer for the byte counts, then initialises the spec in memory of the
    // reported spec size.
    if (getRealFftSizes (order, &specBytes, &setupBytes, &workBytes) != realFftOk)
        return false;
    std::vector<unsigned char> specMemory ((std::size_t) specBytes);
    RealFftSpec* spec = nullptr;
    return initRealFftSpec (&spec, order, realFftScaleInverse, specMemory.data(), nullptr) == realFftOk
           && spec != nullptr;
}

// Another user of the same FFTW in the process (another plug-in) plans without our lock while
// the layer plans: from the layer's first plan on, when the first engine is created, FFTW's
// planner serialises itself. (A plan already under way when that first plan starts is beyond its
// reach, so the other user starts after the first engine.) The layer then plans every size it
// has not yet, and more engines are created, while the other user plans; its plans must
// transform correctly too: an impulse gives ones.
TEST (EngineCreation, SucceedsWhileAnotherUserPlansThroughFftw)
{
    EngineHolder first;
    const ClipRepairEngineConfig firstConfig = makeConfig (2, 1024);
    ASSERT_EQ (ClipRepairEngine::create (first.get(), &firstConfig), ClipRepairEngineStatus::ready);

    std::atomic<bool> layerDone { false };
    std::atomic<int> plansMade { 0 }, wrongBins { 0 };
    std::thread otherUser ([&] {
        const int sizes[] = { 360, 500, 768, 1000, 1536, 3000 };
        // Buffers sized for the largest plan: 3000 reals give 3000 / 2 + 1 = 1501 complex bins.
        float* samples = fftwf_alloc_real (3000);
        fftwf_complex* spectrum = fftwf_alloc_complex (1501);
        // Keeps planning until the layer is done and at least 12 plans are made, cycling through
        // six sizes.
        for (int k = 0; ! layerDone.load() || k < 12; ++k)
        {
            const int size = sizes[k % 6];
            fftwf_plan plan = fftwf_plan_dft_r2c_1d (size, samples, spectrum, FFTW_ESTIMATE);
            std::fill (samples, samples + size, 0.0f);
            samples[0] = 1.0f;
            fftwf_execute (plan);
            // A unit impulse at sample 0 transforms to real part 1 and imaginary part 0 in every
            // bin from 0 to size / 2.
            for (int i = 0; i <= size / 2; ++i)
                if (std::fabs (spectrum[i][0] - 1.0f) > 1e-6f || std::fabs (spectrum[i][1]) > 1e-6f)
                    wrongBins.fetch_add (1);
            fftwf_destroy_plan (plan);
            plansMade.fetch_add (1);
        }
        fftwf_free (spectrum);
        fftwf_free (samples);
    });
    // Waits for the other user's first plan, so the layer's planning overlaps it rather than
    // running before it.
    while (plansMade.load() == 0)
        std::this_thread::yield();
    // Plans each order through the layer, largest first, while the other thread keeps planning.
    for (int order = realFftMaxOrder; order >= realFftMinOrder; --order)
        EXPECT_TRUE (planThroughTheLayer (order)) << "order " << order;
    for (const int32_t N : { 1024, 2048, 4096 })
    {
        EngineHolder e;
        const ClipRepairEngineConfig config = makeConfig (1, N, 48000);
        EXPECT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready) << N;
    }
    layerDone.store (true);
    otherUser.join();
    EXPECT_GE (plansMade.load(), 12);
    EXPECT_EQ (wrongBins.load(), 0);
}

// The unity condition of the steady state, checked on the stored single-precision windows, and a
// start ramp that is finite, capped at the start, and exact wherever the frames begun so far carry
// enough energy: from the first hop on at hop N / 4, from 5 N / 16 on at hop N / 8.
TEST (FrameWindows, MeetTheUnityConditionForEveryFrameLengthAndHop)
{
    const struct
    {
        // Step 3 gives hop N / 4, exact from 4 N / 16 (the first hop); step 6 gives hop N / 8,
        // exact from 5 N / 16.
        int32_t qualityStep, hopDivisor, exactFromSixteenths;
    } hops[] = { { 3, 4, 4 }, { 6, 8, 5 } };
    for (const int32_t N : { 1024, 2048, 4096 })
        for (const auto& hop : hops)
        {
            SCOPED_TRACE (testing::Message() << N << " samples, hop N / " << hop.hopDivisor);
            EngineHolder e;
            ClipRepairEngineConfig config = makeConfig (1, N);
            config.qualityStep = hop.qualityStep;
            ASSERT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready);
            const int32_t h = e->hopSize;
            ASSERT_EQ (h, N / hop.hopDivisor);
            double largestError = 0.0;
            for (int32_t j = 0; j < N; ++j)
            {
                double steady = 0.0;
                // Sums the squared window over every frame covering j in steady state: at N 1024,
                // h 256 and j 10 that is k = 10, 266, 522, 778. Times the normalisation window it
                // must be 1.
                for (int32_t k = j % h; k < N; k += h)
                    steady += (double) e->frameWindow[k] * e->frameWindow[k];
                largestError = std::max (largestError, std::fabs (e->normalisationWindow[j] * steady - 1.0));

                double start = 0.0;
                // Counts only frames begun by sample j (k = j, j - h, down to 0), which is what
                // the start ramp must invert.
                for (int32_t k = j; k >= 0; k -= h)
                    start += (double) e->frameWindow[k] * e->frameWindow[k];
                ASSERT_TRUE (std::isfinite (e->startRamp[j]));
                // The ramp may never exceed startRampGainLimit times the normalisation window, so
                // early samples with little window energy are not blown up.
                EXPECT_LE (e->startRamp[j], FrameTuning::startRampGainLimit * e->normalisationWindow[j] * (1.0 + 1e-6));
                if (j >= hop.exactFromSixteenths * N / 16)
                {
                    EXPECT_NEAR (e->startRamp[j] * start, 1.0, 1e-6) << j;
                }
            }
            EXPECT_LT (largestError, 1e-6);
        }
}

TEST (EngineSetters, SetRepairModeClampsAndIgnoresNull)
{
    EngineHolder e;
    const struct
    {
        int32_t mode, expected;
    } cases[] = { { -5, 0 }, { 0, 0 }, { 1, 1 }, { 7, 1 } };
    for (const auto& c : cases)
    {
        ClipRepairEngine::setRepairMode (e.get(), c.mode);
        EXPECT_EQ (e->repairMode, c.expected) << c.mode;
    }
    // Must return without touching anything.
    ClipRepairEngine::setRepairMode (nullptr, 1);
}

TEST (EngineSetters, SetMaxBlockRoundsDownToFramesAndCaps)
{
    EngineHolder e;
    const struct
    {
        int32_t frameLength;
        uint32_t n;
        int32_t expected;
    } cases[] = { { 1024, 5000, 4096 },     { 1024, 1023, 0 },       { 1024, 300000, 262144 },
                  { 4096, 327680, 262144 }, { 1024, 0xFFFFFFFFu, 262144 } };
    for (const auto& c : cases)
    {
        // The engine is never created here; only frameLength is set before each call.
        e->frameLength = c.frameLength;
        ClipRepairEngine::setMaxBlock (e.get(), c.n);
        EXPECT_EQ (e->maxBlock, c.expected) << c.frameLength << " " << c.n;
    }
    ClipRepairEngine::setMaxBlock (nullptr, 4096);
}

TEST (EngineDestroy, ReleasesEveryBlockOnceAndMayRunTwice)
{
    EngineHolder e;
    const ClipRepairEngineConfig config = makeConfig (2, 2048);
    ASSERT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready);
    for (void* block : ownedBlocksOf (e.get()))
        EXPECT_NE (block, nullptr);

    ClipRepairEngine::destroy (e.get());
    // Destroy nulls each pointer it releases, which is what makes the calls below harmless.
    for (void* block : ownedBlocksOf (e.get()))
        EXPECT_EQ (block, nullptr);
    EXPECT_EQ (e->fftWorkBuffer, nullptr);

    // A second destroy (and the holder's third) finds only null pointers; a double release would
    // be reported by the sanitizer build.
    ClipRepairEngine::destroy (e.get());
    ClipRepairEngine::destroy (nullptr);
}

TEST (EngineDestroy, AReleasedEngineCanBeCreatedAgain)
{
    EngineHolder e;
    ClipRepairEngineConfig config = makeConfig (2, 1024);
    ASSERT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready);
    ClipRepairEngine::destroy (e.get());
    // maxBlockLength is raised with the frame, since makeConfig's earlier 2048 would be a block
    // shorter than the frame and would be rejected.
    config.frameLength = 4096;
    config.maxBlockLength = 4096;
    ASSERT_EQ (ClipRepairEngine::create (e.get(), &config), ClipRepairEngineStatus::ready);
    EXPECT_EQ (e->frameLength, 4096);
}
