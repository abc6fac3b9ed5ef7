// Time per transform of the kernels of every tier (AVX, where the processor runs it; SSE, which the
// getters hand out without AVX; generic) against single-precision FFTW (complex DFT, same size,
// FFTW_MEASURE), all on the same two buffers, printed as a table of ratios.
//
//   bench_fft_kernels [minimum seconds per size, default 0.5]
//
// The kernels use their input as scratch, so each timed step runs the forward kernel from A into
// B and the scaled backward kernel from B back into A; the data stay bounded and the time is
// halved. FFTW preserves its input and transforms A into B each step.
//
// On a shared machine the speed changes from one moment to the next, so the two are measured in
// short alternating batches (about 2 ms of the thread's processor time each, which leaves out
// the time the thread waits for a processor) until the minimum wall time has passed, once per
// tier: the table shows the best kernel batch of each tier and the median of the ratios of
// batches taken side by side.

#include "FftProcessor.h"
#include "FftTiers.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace
{
const int sizes[] = {2, 4, 6, 8, 12,  15,  16,  20,  24,  30,  32,  36,  40,  45,  48,  60,  64,  72,   80,   90,   96,  120, 128, 144,
                     160, 180, 192, 240, 256, 288, 320, 360, 384, 480, 512, 576, 640, 720, 768, 960, 1024, 2048, 4096};
constexpr double goalRatio = 1.5; // for the sizes from 64 up
constexpr double batchSeconds = 0.002;
constexpr int minimumPairs = 15;

using Clock = std::chrono::steady_clock;

double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

template <typename Step>
double secondsFor (Step step, long count)
{
    const double start = threadSeconds();
    for (long i = 0; i < count; ++i)
        step();
    return threadSeconds() - start;
}

// Steps per batch of about batchSeconds.
template <typename Step>
long batchCount (Step step)
{
    long count = 1;
    while (secondsFor (step, count) < batchSeconds)
        count *= 2;
    return count;
}

void fillNoise (float* data, int floats, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int i = 0; i < floats; ++i)
        data[i] = dist (rng);
}

// max |a - b| over max |b|, for the check that both compute the same transform.
double relativeDifference (const float* a, const float* b, int floats)
{
    double peak = 0.0, difference = 0.0;
    for (int i = 0; i < floats; ++i)
    {
        peak = std::max (peak, std::fabs (static_cast<double> (b[i])));
        difference = std::max (difference, std::fabs (static_cast<double> (a[i]) - b[i]));
    }
    return difference / peak;
}

struct Timing
{
    double kernelSeconds;
    double fftwSeconds;
    double medianRatio;
};

template <typename KernelStep, typename FftwStep>
Timing compare (KernelStep kernelStep, FftwStep fftwStep, double minimumSeconds)
{
    const long kernelCount = batchCount (kernelStep), fftwCount = batchCount (fftwStep);
    Timing timing = {1e30, 1e30, 0.0};
    std::vector<double> ratios;
    const Clock::time_point start = Clock::now();
    while (static_cast<int> (ratios.size()) < minimumPairs || std::chrono::duration<double> (Clock::now() - start).count() < minimumSeconds)
    {
        const double kernel = secondsFor (kernelStep, kernelCount) / static_cast<double> (kernelCount);
        const double fftw = secondsFor (fftwStep, fftwCount) / static_cast<double> (fftwCount);
        timing.kernelSeconds = std::min (timing.kernelSeconds, kernel);
        timing.fftwSeconds = std::min (timing.fftwSeconds, fftw);
        ratios.push_back (kernel / fftw);
    }
    std::nth_element (ratios.begin(), ratios.begin() + static_cast<long> (ratios.size() / 2), ratios.end());
    timing.medianRatio = ratios[ratios.size() / 2];
    return timing;
}

// The kernels of one tier for one size, or nulls where the tier has none.
struct TierKernels
{
    const char* name;
    const FftKernelPair* forward;
    const FftKernelPair* backward;
};

TierKernels tierKernels (const char* name, const FftKernelPair* forward, const FftKernelPair* backward)
{
    if (forward == nullptr || backward == nullptr)
        return {name, nullptr, nullptr};
    return {name, forward, backward};
}

// The AVX kernels, if the processor runs them; the SSE kernels, which a processor without AVX
// gets wherever its pair is not the generic one; the generic kernels.
std::vector<TierKernels> tiersOf (int n, bool avxUsable)
{
    const FftKernelPair* genericForward = getForwardFftKernelsGeneric (n);
    const FftKernelPair* sseForward = selectFftKernels (FftFamily::forward, false, n);
    const bool sse = sseForward != genericForward;
    return {
        avxUsable ? tierKernels ("AVX", getForwardFftKernelsAvx (n), getBackwardFftKernelsAvx (n)) : TierKernels {"AVX", nullptr, nullptr},
        sse ? tierKernels ("SSE", sseForward, selectFftKernels (FftFamily::backward, false, n)) : TierKernels {"SSE", nullptr, nullptr},
        tierKernels ("generic", genericForward, getBackwardFftKernelsGeneric (n)),
    };
}
} // namespace

int main (int argc, char** argv)
{
    const double minimumSeconds = argc > 1 ? std::atof (argv[1]) : 0.5;
    const bool avxUsable = processorHasUsableAvx();
    if (! avxUsable)
        std::printf ("This processor has no usable AVX: the AVX kernels cannot run here.\n");
    std::printf ("%6s %10s |%10s %6s |%10s %6s |%10s %6s | %s\n", "N", "FFTW ns", "AVX ns", "ratio", "SSE ns", "ratio", "generic ns", "ratio",
                 "check");
    bool allWithinGoal = true;
    for (const int n : sizes)
    {
        const std::size_t bytes = 8 * static_cast<std::size_t> (n);
        float* a = static_cast<float*> (fftwf_malloc (bytes));
        float* b = static_cast<float*> (fftwf_malloc (bytes));
        float* expected = static_cast<float*> (fftwf_malloc (bytes));
        fftwf_plan plan = fftwf_plan_dft_1d (n, reinterpret_cast<fftwf_complex*> (a), reinterpret_cast<fftwf_complex*> (b),
                                             FFTW_FORWARD, FFTW_MEASURE);
        fillNoise (a, 2 * n, static_cast<unsigned> (n));
        fftwf_execute (plan);
        std::copy (b, b + 2 * n, expected);

        double fftwSeconds = 1e30;
        bool same = true;
        char columns[3][32];
        int column = 0;
        for (const TierKernels& tier : tiersOf (n, avxUsable))
        {
            char* text = columns[column++];
            if (tier.forward == nullptr)
            {
                std::snprintf (text, sizeof columns[0], "%10s %6s", "-", "-");
                continue;
            }
            // Every tier computes the same forward transform of the same input as FFTW.
            fillNoise (a, 2 * n, static_cast<unsigned> (n));
            tier.forward->unscaled (b, a);
            same = same && relativeDifference (b, expected, 2 * n) < 1e-5;

            fillNoise (a, 2 * n, static_cast<unsigned> (n));
            const Timing timing = compare (
                [&] {
                    tier.forward->unscaled (b, a);
                    tier.backward->scaled (a, b);
                },
                [&] { fftwf_execute (plan); }, minimumSeconds);
            fftwSeconds = std::min (fftwSeconds, timing.fftwSeconds);
            const double medianRatio = timing.medianRatio / 2.0;
            if (tier.name == std::string ("AVX") && n >= 64)
                allWithinGoal = allWithinGoal && medianRatio <= goalRatio;
            std::snprintf (text, sizeof columns[0], "%10.1f %6.2f", timing.kernelSeconds / 2.0 * 1e9, medianRatio);
        }
        std::printf ("%6d %10.1f |%s |%s |%s | %s\n", n, fftwSeconds * 1e9, columns[0], columns[1], columns[2], same ? "same" : "DIFFERENT");
        fftwf_destroy_plan (plan);
        fftwf_free (expected);
        fftwf_free (b);
        fftwf_free (a);
    }
    std::printf ("ratio = kernel time / FFTW time, the median of side-by-side batches; ns: the best batch\n");
    if (avxUsable)
        std::printf ("goal: median AVX ratio at most %.1f from N = 64 up: %s\n", goalRatio, allWithinGoal ? "met" : "not met");
    return 0;
}
