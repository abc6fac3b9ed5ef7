#include "ClipRepairEngine.h"
#include "EngineStreamFixture.h"
#include "FrameTuning.h"
#include "HeapCallCounter.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// The OpenMP run time's dynamic adjustment grants the processors minus the 15-minute load
// average. This program sees an idle machine, so that a team keeps the size the engine asks for
// however busy the machine that runs the tests is.
extern "C" int getloadavg (double loads[], int count) noexcept
{
    for (int i = 0; i < count; ++i)
        loads[i] = 0.0;
    return count;
}

namespace
{
constexpr unsigned char poisonByte = 0xA5;
constexpr uint32_t poisonFloat = 0xA5A5A5A5u;

void poisonThreadAreas (const ClipRepairEngine* e)
{
    std::memset (e->threadAreas, poisonByte, (std::size_t) e->threadCapacity * e->threadAreaStride);
}

const float* windowedFrameOf (const ClipRepairEngine* e, int32_t thread)
{
    return reinterpret_cast<const float*> (e->threadAreas + (std::size_t) thread * e->threadAreaStride);
}

// Whether the thread number's area holds a frame it windowed since the poisoning: the windowed
// frame fills its first N floats.
bool threadSolvedFrames (const ClipRepairEngine* e, int32_t thread)
{
    const float* windowed = windowedFrameOf (e, thread);
    for (int32_t k = 0; k < e->frameLength; ++k)
    {
        uint32_t bits;
        std::memcpy (&bits, windowed + k, sizeof bits);
        if (bits == poisonFloat)
            return false;
    }
    return true;
}

// The thread numbers whose areas hold a frame windowed since the poisoning.
std::vector<int32_t> threadsThatSolved (const ClipRepairEngine* e)
{
    std::vector<int32_t> threads;
    for (int32_t t = 0; t < e->threadCapacity; ++t)
        if (threadSolvedFrames (e, t))
            threads.push_back (t);
    return threads;
}

// The frames of each batch of a block of n samples.
int32_t batchFramesOf (const ClipRepairEngine* e, int32_t n)
{
    return std::min (n / e->hopSize, FrameTuning::batchFloats / e->frameLength);
}

// What a team leaves in the areas: a batch's frames go to the smaller of the team and the batch's
// frame count of its threads, and no area beyond the team is touched. Which thread numbers get
// them is the run time's choice; its static schedule shares every batch of one size out alike,
// so over several such batches the count stays that of one.
void expectTeamOf (const ClipRepairEngine* e, int32_t team, int32_t batchFrames)
{
    const std::vector<int32_t> solved = threadsThatSolved (e);
    EXPECT_EQ ((int32_t) solved.size(), std::min (team, batchFrames))
        << "areas written by a team of " << team << " over batches of " << batchFrames << " frames";
    for (const int32_t t : solved)
        EXPECT_LT (t, team) << "area of thread " << t << " written by a team of " << team;
}

bool machineHasSeveralProcessors()
{
    EngineStream probe (1, 1024, 1024);
    return probe.created && probe.engine->threadCapacity >= 2;
}
} // namespace

// Frames are solved in parallel into their own slots and added serially, so the thread count
// cannot change a single bit of the output, also for counts outside [1, the machine's processors],
// which the engine clamps; at the default step and at the best one (twice the frames). Each run
// shows which threads solved frames: one thread stays on the caller's area, and a larger team
// spreads the frames over as many areas as it can (at least two), or the comparison would prove
// nothing.
TEST (SolvingThreads, OutputDoesNotDependOnTheThreadCount)
{
    if (! machineHasSeveralProcessors())
        GTEST_SKIP() << "one processor: no team to compare with";
    const int32_t N = 1024, n = 2 * N, blocks = 4;
    const std::vector<float> streams[2] = { hardClip (tones ((std::size_t) (blocks * n), 0.95f, 210.0), 0.5f),
                                            hardClip (tones ((std::size_t) (blocks * n), 0.9f, 330.0), 0.45f) };
    for (const int32_t qualityStep : { 3, 6 })
    {
        EngineStream reference (2, N, n, 0.0316f, qualityStep);
        ASSERT_TRUE (reference.created);
        reference.engine->threadCount = 1;
        poisonThreadAreas (reference.engine.get());
        reference.run (streams, blocks);
        EXPECT_GT (reference.solvedFrames, 20);
        const int32_t batchFrames = batchFramesOf (reference.engine.get(), n);
        expectTeamOf (reference.engine.get(), 1, batchFrames);
        for (const int32_t threads : { 8, 0, 1000 })
        {
            SCOPED_TRACE (testing::Message() << "step " << qualityStep << ", " << threads << " threads");
            EngineStream s (2, N, n, 0.0316f, qualityStep);
            ASSERT_TRUE (s.created);
            s.engine->threadCount = threads;
            poisonThreadAreas (s.engine.get());
            s.run (streams, blocks);
            EXPECT_EQ (s.collected[0], reference.collected[0]);
            EXPECT_EQ (s.collected[1], reference.collected[1]);
            expectTeamOf (s.engine.get(), std::clamp (threads, 1, s.engine->threadCapacity), batchFrames);
        }
    }
}

// The solving threads run with the caller's flush-to-zero and denormals-are-zero bits, whatever
// bits they were created with, so a frame's result cannot depend on its thread. The pool is
// created by a block run with the bits off; then the caller sets them. Windowing samples of
// 2e-38 gives subnormal products wherever the window is below 0.59, which the caller's bits turn
// into zeros; the area of each thread that solved a frame keeps the last frame it windowed, all
// of them alike.
TEST (SolvingThreads, TakeTheCallersDenormalMode)
{
    if (! machineHasSeveralProcessors())
        GTEST_SKIP() << "one processor: no worker thread";
    constexpr int32_t N = 1024, n = 2 * N;
    constexpr float tiny = 2e-38f;
    const std::vector<float> stream[1] = { std::vector<float> ((std::size_t) (3 * n), tiny) };
    EngineStream s (1, N, n);
    ASSERT_TRUE (s.created);
    s.engine->threadCount = s.engine->threadCapacity;
    s.engine->adaptiveDetection = 0;
    for (int32_t k = 0; k < N + n; k += 64)
        s.engine->clipMask[k] = 1; // 16 flags in every frame: each one is solved
    s.run (stream, 1);

    const unsigned callerMode = _mm_getcsr();
    _mm_setcsr (callerMode | 0x8040);
    std::vector<float> expected ((std::size_t) N);
    for (int32_t k = 0; k < N; ++k)
        expected[(std::size_t) k] = tiny * s.engine->frameWindow[k];
    poisonThreadAreas (s.engine.get());
    s.run (stream, 1);
    _mm_setcsr (callerMode);

    const auto flushed = std::count_if (s.engine->frameWindow, s.engine->frameWindow + N,
                                        [] (float w) { return w > 0.0f && (double) tiny * w < (double) FLT_MIN; });
    ASSERT_GT (flushed, N / 4);
    expectTeamOf (s.engine.get(), s.engine->threadCapacity, batchFramesOf (s.engine.get(), n));
    for (const int32_t t : threadsThatSolved (s.engine.get()))
        EXPECT_EQ (0, std::memcmp (windowedFrameOf (s.engine.get(), t), expected.data(), sizeof (float) * N))
            << "thread " << t;
}

// The steady-state block path, glitch removal and limiter included, makes no heap call from any
// thread: not with one solving thread, where the run time would allocate a team record for every
// region; not with a team of several; not for unclipped input, whose batches need no solver.
struct HeapCase
{
    const char* name;
    int32_t threadCount;
    bool clipped;
};

void PrintTo (const HeapCase& c, std::ostream* os) { *os << c.name; }
std::string heapCaseName (const ::testing::TestParamInfo<HeapCase>& c) { return c.param.name; }

class SteadyStateBlocks : public ::testing::TestWithParam<HeapCase>
{
};

TEST_P (SteadyStateBlocks, MakeNoHeapCall)
{
    const HeapCase& c = GetParam();
    if (c.threadCount > 1 && ! machineHasSeveralProcessors())
        GTEST_SKIP() << "one processor: no team";
    constexpr int32_t N = 1024, n = 2 * N, warmUp = 8, counted = 32;
    const std::size_t length = (std::size_t) ((warmUp + counted) * n);
    const std::vector<float> streams[2] = {
        c.clipped ? hardClip (tones (length, 0.95f, 210.0), 0.5f) : tones (length, 0.6f, 210.0),
        c.clipped ? hardClip (tones (length, 0.9f, 330.0), 0.45f) : tones (length, 0.6f, 330.0),
    };
    // Unclipped: every level stays below the detector's floor.
    EngineStream s (2, N, n, c.clipped ? 0.0316f : 0.9f);
    ASSERT_TRUE (s.created);
    s.collectOutput = false;
    s.engine->threadCount = c.threadCount;
    s.engine->removeGlitch = 1;
    s.engine->limiterEnabled = 1;
    s.run (streams, warmUp);

    ASSERT_TRUE (heapCallCounterSeesMemalign());
    poisonThreadAreas (s.engine.get());
    const int32_t solvedBefore = s.solvedFrames;
    long calls = 0;
    {
        const HeapCallCounter counter;
        s.run (streams, counted);
        calls = counter.count();
    }
    EXPECT_EQ (calls, 0);
    if (c.clipped)
    {
        EXPECT_GT (s.solvedFrames - solvedBefore, counted);
        expectTeamOf (s.engine.get(), std::min (c.threadCount, s.engine->threadCapacity),
                      batchFramesOf (s.engine.get(), n));
    }
    else
    {
        EXPECT_EQ (s.solvedFrames, 0);
        expectTeamOf (s.engine.get(), 1, batchFramesOf (s.engine.get(), n));
    }
}

INSTANTIATE_TEST_SUITE_P (BlockPath, SteadyStateBlocks,
                          ::testing::Values (HeapCase { "OneThread", 1, true }, HeapCase { "TeamOfSeveral", 8, true },
                                             HeapCase { "UnclippedOnOneThread", 1, false },
                                             HeapCase { "UnclippedOnATeam", 8, false }),
                          heapCaseName);
