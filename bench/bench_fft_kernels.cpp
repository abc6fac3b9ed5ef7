// Time per transform of every AVX kernel against single-precision FFTW (complex DFT, same size,
// FFTW_MEASURE), both on the same two buffers, printed as a table of ratios.
//
//   bench_fft_kernels [minimum seconds per size, default 0.5]
//
// The kernels use their input as scratch, so each timed step runs the forward kernel from A into
// B and the scaled backward kernel from B back into A; the data stay bounded and the time is
// halved. FFTW preserves its input and transforms A into B each step.
//
// On a shared machine the speed changes from one moment to the next, so the two are measured in
// short alternating batches (about 2 ms of the thread's processor time each, which leaves out
// the time the thread waits for a processor) until the minimum wall time has passed: the table
// shows the best batch of each and the median of the ratios of batches taken side by side.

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
#include <vector>

namespace
{
const int sizes[] = {16, 32, 64, 128, 144, 192, 240, 256, 320, 384, 512, 576, 720, 768, 960, 1024, 2048, 4096};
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
} // namespace

int main (int argc, char** argv)
{
    const double minimumSeconds = argc > 1 ? std::atof (argv[1]) : 0.5;
    if (! processorHasUsableAvx())
    {
        std::printf ("This processor has no usable AVX: the AVX kernels cannot run here.\n");
        return 0;
    }
    std::printf ("%6s %12s %12s %8s %8s %10s\n", "N", "kernel ns", "FFTW ns", "best", "median", "check");
    bool allWithinGoal = true;
    for (const int n : sizes)
    {
        const FftKernelPair* forward = getForwardFftKernelsAvx (n);
        const FftKernelPair* backward = getBackwardFftKernelsAvx (n);
        const std::size_t bytes = 8 * static_cast<std::size_t> (n);
        float* a = static_cast<float*> (fftwf_malloc (bytes));
        float* b = static_cast<float*> (fftwf_malloc (bytes));
        float* expected = static_cast<float*> (fftwf_malloc (bytes));
        fftwf_plan plan = fftwf_plan_dft_1d (n, reinterpret_cast<fftwf_complex*> (a), reinterpret_cast<fftwf_complex*> (b),
                                             FFTW_FORWARD, FFTW_MEASURE);

        // Both compute the same forward transform of the same input.
        fillNoise (a, 2 * n, static_cast<unsigned> (n));
        fftwf_execute (plan);
        std::copy (b, b + 2 * n, expected);
        forward->unscaled (b, a);
        const double difference = relativeDifference (b, expected, 2 * n);

        fillNoise (a, 2 * n, static_cast<unsigned> (n));
        const Timing timing = compare (
            [&] {
                forward->unscaled (b, a);
                backward->scaled (a, b);
            },
            [&] { fftwf_execute (plan); }, minimumSeconds);
        const double kernelSeconds = timing.kernelSeconds / 2.0, fftwSeconds = timing.fftwSeconds;
        const double medianRatio = timing.medianRatio / 2.0;
        const bool withinGoal = n < 64 || medianRatio <= goalRatio;
        allWithinGoal = allWithinGoal && withinGoal;
        std::printf ("%6d %12.1f %12.1f %8.2f %8.2f %10s%s\n", n, kernelSeconds * 1e9, fftwSeconds * 1e9, kernelSeconds / fftwSeconds,
                     medianRatio, difference < 1e-5 ? "same" : "DIFFERENT", withinGoal ? "" : "  above the goal");
        fftwf_destroy_plan (plan);
        fftwf_free (expected);
        fftwf_free (b);
        fftwf_free (a);
    }
    std::printf ("ratio = kernel time / FFTW time (best: of the best batches; median: of side-by-side batches)\n"
                 "goal: median ratio at most %.1f from N = 64 up: %s\n",
                 goalRatio, allWithinGoal ? "met" : "not met");
    return 0;
}
