#include "RealFft.h"
#include "SparseFrameSolver.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <pthread.h>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A real FFT of N points, scaled on the inverse, as the engine builds it.
class FftSpec
{
public:
    explicit FftSpec (int32_t N)
    {
        int order = 0;
        while ((1 << order) < N)
            ++order;
        int specBytes = 0, setupBytes = 0, workBytes = 0;
        EXPECT_EQ (initFftLibrary(), realFftOk);
        EXPECT_EQ (getRealFftSizes (order, &specBytes, &setupBytes, &workBytes), realFftOk);
        memory = allocAligned (static_cast<std::size_t> (specBytes));
        EXPECT_EQ (initRealFftSpec (&spec, order, realFftScaleInverse, memory, nullptr), realFftOk);
    }
    ~FftSpec() { freeAligned (memory); }
    FftSpec (const FftSpec&) = delete;
    FftSpec& operator= (const FftSpec&) = delete;

    const RealFftSpec* get() const { return spec; }

private:
    void* memory = nullptr;
    RealFftSpec* spec = nullptr;
};

// A windowed frame: the clean signal, the frame the solver sees, and its mask.
struct Frame
{
    std::vector<float> clean;
    std::vector<float> frame;
    std::vector<int32_t> mask;
};

struct SolverSettings
{
    int32_t coefficientStep;
    float tolerance;
    int32_t maxIterations;
};

std::vector<float> hannWindow (int32_t N)
{
    std::vector<float> w (static_cast<std::size_t> (N));
    for (int32_t k = 0; k < N; ++k)
        w[k] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * pi * (k + 0.5) / N));
    return w;
}

// Clips the signal at [low, high], flags the clipped samples and windows both versions.
Frame clipAndWindow (const std::vector<float>& signal, float low, float high)
{
    const auto N = static_cast<int32_t> (signal.size());
    const std::vector<float> window = hannWindow (N);
    Frame f { std::vector<float> (signal.size()), std::vector<float> (signal.size()), std::vector<int32_t> (signal.size()) };
    for (int32_t k = 0; k < N; ++k)
    {
        const float clipped = std::clamp (signal[k], low, high);
        f.mask[k] = clipped != signal[k] ? 1 : 0;
        f.clean[k] = signal[k] * window[k];
        f.frame[k] = clipped * window[k];
    }
    return f;
}

// Sum of partials (frequency in cycles per frame, amplitude, phase), each decaying by the factor given over the frame.
struct Partial
{
    double cyclesPerFrame;
    double amplitude;
    double phase;
};

std::vector<float> partials (int32_t N, const std::vector<Partial>& parts, double decay = 1.0)
{
    std::vector<float> s (static_cast<std::size_t> (N));
    for (int32_t k = 0; k < N; ++k)
    {
        double v = 0.0;
        for (const Partial& p : parts)
            v += p.amplitude * std::sin (2.0 * pi * p.cyclesPerFrame * k / N + p.phase);
        s[k] = static_cast<float> (v * std::pow (decay, static_cast<double> (k) / N));
    }
    return s;
}

std::vector<float> randomSignal (int32_t N, std::mt19937& rng)
{
    std::uniform_real_distribution<double> cycles (1.0, N / 16.0), unit (0.0, 1.0);
    std::vector<Partial> parts;
    for (int i = 0; i < 6; ++i)
        parts.push_back ({ cycles (rng), 0.2 + unit (rng), 2.0 * pi * unit (rng) });
    std::vector<float> s = partials (N, parts);
    const std::vector<float> noise = uniformNoise (s.size(), 0.05f, static_cast<unsigned> (rng()));
    float peak = 0.0f;
    for (std::size_t k = 0; k < s.size(); ++k)
    {
        s[k] += noise[k];
        peak = std::max (peak, std::fabs (s[k]));
    }
    for (float& v : s)
        v /= peak;
    return s;
}

// Runs one solve with its work area in memory of exactly the reported size, starting off a cache
// line, and the result pre-filled with NaN so that an unwritten sample shows.
std::vector<float> solve (const Frame& f, const SolverSettings& s, const FftSpec& fft, int32_t areaFrameLength = 0)
{
    const auto N = static_cast<int32_t> (f.frame.size());
    const std::size_t bytes = SparseFrameSolver::workAreaBytes (areaFrameLength > 0 ? areaFrameLength : N);
    EXPECT_GT (bytes, 0u);
    OffsetBuffer workArea (bytes, 4);
    std::vector<float> result (f.frame.size(), std::numeric_limits<float>::quiet_NaN());
    SparseFrameSolver::solve (f.frame.data(), result.data(), f.mask.data(), s.coefficientStep, s.tolerance,
                              s.maxIterations, N, fft.get(), workArea.data());
    return result;
}

// The clipping constraints: equal at unflagged samples, at or beyond the frame at flagged ones in
// the direction of the sample's sign (0 counts as non-positive), finite everywhere.
// Returns the number of flagged samples that moved.
int checkConsistent (const Frame& f, const std::vector<float>& result)
{
    int moved = 0;
    for (std::size_t t = 0; t < result.size(); ++t)
    {
        EXPECT_TRUE (std::isfinite (result[t])) << "t = " << t;
        if (f.mask[t] == 0)
            EXPECT_EQ (result[t], f.frame[t]) << "unflagged t = " << t;
        else if (f.frame[t] > 0.0f)
            EXPECT_GE (result[t], f.frame[t]) << "positive t = " << t;
        else
            EXPECT_LE (result[t], f.frame[t]) << "non-positive t = " << t;
        moved += f.mask[t] != 0 && result[t] != f.frame[t] ? 1 : 0;
    }
    return moved;
}

bool bitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

double sdrDb (const std::vector<float>& reference, const std::vector<float>& estimate)
{
    double signal = 0.0, error = 0.0;
    for (std::size_t t = 0; t < reference.size(); ++t)
    {
        signal += static_cast<double> (reference[t]) * reference[t];
        error += (static_cast<double> (estimate[t]) - reference[t]) * (static_cast<double> (estimate[t]) - reference[t]);
    }
    return 10.0 * std::log10 (signal / error);
}

TEST (SparseFrameSolver, RandomClippedFramesMeetTheClippingConstraints)
{
    std::mt19937 rng (77);
    std::uniform_real_distribution<float> level (0.3f, 0.8f);
    int moved = 0;
    for (int32_t N : { 1024, 2048, 4096 })
    {
        const FftSpec fft (N);
        for (int trial = 0; trial < 4; ++trial)
        {
            const float high = level (rng);
            const float low = trial % 2 == 0 ? -high : -level (rng); // symmetric and asymmetric clipping
            const Frame f = clipAndWindow (randomSignal (N, rng), low, high);
            const SolverSettings settings { N / 64, 1e-4f, 25 };

            const std::vector<float> result = solve (f, settings, fft);
            moved += checkConsistent (f, result);
            if (N < 4096)
            {
                EXPECT_TRUE (bitwiseEqual (result, solve (f, settings, fft, 4096))) << "area for longer frames, N = " << N;
            }
        }
    }
    EXPECT_GT (moved, 0);
}

// Flags need not follow the signal's clipping: any mask, any signs, runs broken at every sign change.
TEST (SparseFrameSolver, ArbitraryMasksMeetTheClippingConstraints)
{
    constexpr int32_t N = 1024;
    const FftSpec fft (N);
    std::mt19937 rng (5);
    std::bernoulli_distribution flagged (0.3);
    int moved = 0;
    for (int trial = 0; trial < 4; ++trial)
    {
        Frame f = clipAndWindow (randomSignal (N, rng), -1.0f, 1.0f);
        for (int32_t& m : f.mask)
            m = flagged (rng) ? 1 : 0;
        moved += checkConsistent (f, solve (f, { 16, 0.0f, 20 }, fft));
    }
    EXPECT_GT (moved, 0);
}

class SolverEdgeCases : public ::testing::Test
{
protected:
    static constexpr int32_t N = 1024;
    const FftSpec fft { N };
    // A sine of 5.3 cycles clipped at 0.6 of its peak on both sides.
    const Frame clippedSine = clipAndWindow (partials (N, { { 5.3, 1.0, 0.4 } }), -0.6f, 0.6f);
};

// The first residual is at most sqrt (20) and 0 when every pair is kept, so these stop at once
// and return the frame itself.
TEST_F (SolverEdgeCases, FirstIterationStopsReturnTheFrame)
{
    const std::vector<SolverSettings> settings {
        { 8, 5.0f, 50 },                                      // tolerance 5 or more
        { 8, 1e9f, 50 },
        { N, 1e-30f, 50 },                                    // k >= N: Z = V, residual 0
        { 3 * N, 1e-30f, 50 },
        { std::numeric_limits<int32_t>::max(), 1e-30f, 50 },
        { 8, 1.0f, 0 },                                       // no iteration at all
    };
    for (const SolverSettings& s : settings)
        EXPECT_TRUE (bitwiseEqual (solve (clippedSine, s, fft), clippedSine.frame))
            << "step " << s.coefficientStep << ", tolerance " << s.tolerance << ", iterations " << s.maxIterations;
}

// k grows without bound when the tolerance is never met; it must not overflow.
TEST_F (SolverEdgeCases, HugeCoefficientStepRunsEveryIteration)
{
    const std::vector<float> result = solve (clippedSine, { std::numeric_limits<int32_t>::max(), 0.0f, 40 }, fft);
    checkConsistent (clippedSine, result);
}

// With step 1 the first iteration keeps no pair, so its residual is sqrt (20) = 4.47214: a
// tolerance just above stops there with the frame, one just below lets the iteration rebuild it.
TEST_F (SolverEdgeCases, StepOneGivesFirstResidualSqrt20)
{
    EXPECT_TRUE (bitwiseEqual (solve (clippedSine, { 1, 4.4722f, 300 }, fft), clippedSine.frame));

    const std::vector<float> result = solve (clippedSine, { 1, 4.4721f, 300 }, fft);
    EXPECT_GT (checkConsistent (clippedSine, result), 0);
}

// A flagged zero inside an upper clipped run opens a non-positive run of its own: it may only
// move down, although the rebuilt lobe around it rises above the frame.
TEST_F (SolverEdgeCases, FlaggedZeroBelongsToANonPositiveRun)
{
    Frame f = clippedSine;
    int32_t runStart = 0;
    while (! (f.mask[runStart] == 1 && f.frame[runStart] > 0.0f))
        ++runStart;
    int32_t runEnd = runStart;
    while (f.mask[runEnd] == 1)
        ++runEnd;
    const int32_t zero = (runStart + runEnd) / 2;
    f.frame[zero] = 0.0f;

    const std::vector<float> result = solve (f, { 4, 1e-4f, 100 }, fft);
    checkConsistent (f, result);
    EXPECT_LE (result[zero], 0.0f);
    EXPECT_GT (result[zero - 1], f.frame[zero - 1]);
    EXPECT_GT (result[zero + 1], f.frame[zero + 1]);
}

// An all-zero frame has no defined residual; it comes back unchanged (and fully written).
TEST_F (SolverEdgeCases, SilentFrameIsItsOwnResult)
{
    Frame silent = clippedSine;
    std::fill (silent.frame.begin(), silent.frame.end(), 0.0f);
    std::fill (silent.mask.begin() + 100, silent.mask.begin() + 300, 1);
    EXPECT_TRUE (bitwiseEqual (solve (silent, { 8, 1e-4f, 50 }, fft), silent.frame));
}

TEST (SparseFrameSolver, ResultDoesNotDependOnTheSolvingThread)
{
    constexpr int32_t N = 2048;
    constexpr int frameCount = 16;
    constexpr int threadCount = 4;
    const FftSpec fft (N);
    const SolverSettings settings { 32, 1e-4f, 20 };

    std::mt19937 rng (11);
    std::vector<Frame> frames;
    for (int i = 0; i < frameCount; ++i)
        frames.push_back (clipAndWindow (randomSignal (N, rng), -0.5f, 0.6f));

    std::vector<std::vector<float>> serial;
    for (const Frame& f : frames)
        serial.push_back (solve (f, settings, fft));

    // Every thread solves every frame, each starting at another frame, all at the same time.
    std::vector<std::vector<std::vector<float>>> parallel (threadCount, std::vector<std::vector<float>> (frameCount));
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t] {
            for (int i = 0; i < frameCount; ++i)
            {
                const int frame = (i + t * frameCount / threadCount) % frameCount;
                parallel[t][frame] = solve (frames[frame], settings, fft);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < threadCount; ++t)
        for (int i = 0; i < frameCount; ++i)
            EXPECT_TRUE (bitwiseEqual (parallel[t][i], serial[i])) << "thread " << t << ", frame " << i;
}

// Hosts give audio threads stacks as small as 256 KB, and the calling thread solves frames too:
// a solve of the longest frame must fit in a fraction of that, its arrays being in the work area.
TEST (SparseFrameSolver, SolvesOnASmallStack)
{
    constexpr int32_t N = 4096;
    const FftSpec fft (N);
    std::mt19937 rng (3);
    const Frame f = clipAndWindow (randomSignal (N, rng), -0.5f, 0.5f);
    const SolverSettings settings { 64, 1e-4f, 10 };
    const std::size_t bytes = SparseFrameSolver::workAreaBytes (N);
    OffsetBuffer workArea (bytes, 0);

    struct Job
    {
        const Frame* frame;
        const SolverSettings* settings;
        const RealFftSpec* fft;
        void* workArea;
        std::vector<float> result;
    } job { &f, &settings, fft.get(), workArea.data(), std::vector<float> (N) };

    pthread_attr_t attributes;
    ASSERT_EQ (pthread_attr_init (&attributes), 0);
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, 96 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ (pthread_create (
                   &thread, &attributes,
                   [] (void* argument) -> void* {
                       auto* j = static_cast<Job*> (argument);
                       SparseFrameSolver::solve (j->frame->frame.data(), j->result.data(), j->frame->mask.data(),
                                                 j->settings->coefficientStep, j->settings->tolerance,
                                                 j->settings->maxIterations, N, j->fft, j->workArea);
                       return nullptr;
                   },
                   &job),
               0);
    ASSERT_EQ (pthread_join (thread, nullptr), 0);
    pthread_attr_destroy (&attributes);

    EXPECT_TRUE (bitwiseEqual (job.result, solve (f, settings, fft)));
}

struct RebuildCase
{
    const char* name;
    std::vector<Partial> partials;
    double decay;
    float clipLevel;    // of the signal's peak
    double minimumGainDb; // SDR of the rebuilt frame over that of the clipped one
};

class ClippedFrameIsRebuilt : public ::testing::TestWithParam<RebuildCase>
{
};

TEST_P (ClippedFrameIsRebuilt, WithAClearErrorReduction)
{
    constexpr int32_t N = 2048;
    const FftSpec fft (N);
    const RebuildCase& c = GetParam();
    std::vector<float> signal = partials (N, c.partials, c.decay);
    const float peak = std::fabs (*std::max_element (signal.begin(), signal.end(), [] (float a, float b) { return std::fabs (a) < std::fabs (b); }));
    const Frame f = clipAndWindow (signal, -c.clipLevel * peak, c.clipLevel * peak);

    const std::vector<float> result = solve (f, { 2, 1e-4f, 200 }, fft);
    const double gain = sdrDb (f.clean, result) - sdrDb (f.clean, f.frame);
    checkConsistent (f, result);
    EXPECT_GT (gain, c.minimumGainDb) << "clipped " << sdrDb (f.clean, f.frame) << " dB, rebuilt " << sdrDb (f.clean, result) << " dB";
}

INSTANTIATE_TEST_SUITE_P (
    Signals, ClippedFrameIsRebuilt,
    // Measured: the sine (clipped to 13.2 dB) gains 14.6 dB, the decaying harmonic tone (clipped to 15.2 dB) 38.7 dB.
    ::testing::Values (RebuildCase { "Sine", { { 10.3, 1.0, 0.2 } }, 1.0, 0.7f, 8.0 },
                       RebuildCase { "Harmonic", { { 6.2, 1.0, 0.0 }, { 12.4, 0.5, 1.0 }, { 18.6, 0.3, 2.0 }, { 24.8, 0.2, 0.5 } }, 0.3, 0.5f, 20.0 }),
    [] (const ::testing::TestParamInfo<RebuildCase>& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
