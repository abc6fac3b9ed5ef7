#include "SparseFrameSolver.h"

#include "RealFft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int32_t largestFrameOrder = 12;
constexpr int32_t smallestFrameOrder = 3;

// Every array starts on a cache line, which is also the alignment at which the real FFT works on
// its source and destination without copying them.
constexpr std::size_t arrayAlignment = 64;

std::size_t alignUp (std::size_t offset) { return (offset + arrayAlignment - 1) & ~(arrayAlignment - 1); }

int32_t frameOrder (int32_t frameLength)
{
    for (int32_t order = smallestFrameOrder; order <= largestFrameOrder; ++order)
        if (frameLength == (1 << order))
            return order;
    return -1;
}

// The arrays of one solve, carved out of its work area in this order; the real-FFT work area comes
// last so that placing the others needs no size query.
struct SolverArrays
{
    float* spectrum;   // X: spectrum of the current candidate
    float* dual;       // D: dual spectrum
    float* sum;        // V: X + D
    float* sparse;     // Z: V reduced to its strongest pairs
    float* difference; // W: Z - D
    float* estimate;   // e: inverse transform of W
    float* candidate;  // y: the current candidate
    ClipRun* runs;     // up to N runs
    void* selection;   // scratch of keepLargestCoefficients
    void* fftWork;     // work area of the real FFT
};

constexpr int timeAndSpectralArrayCount = 7;

std::size_t floatArrayBytes (int32_t N) { return alignUp (sizeof (float) * static_cast<std::size_t> (N)); }

std::size_t fftWorkOffset (int32_t N)
{
    return timeAndSpectralArrayCount * floatArrayBytes (N) + alignUp (sizeof (ClipRun) * static_cast<std::size_t> (N))
           + alignUp (coefficientSelectionScratchBytes (N));
}

SolverArrays layOut (void* workArea, int32_t N)
{
    const auto address = reinterpret_cast<std::uintptr_t> (workArea);
    auto* base = static_cast<unsigned char*> (workArea) + (alignUp (address) - address);
    const std::size_t arrayBytes = floatArrayBytes (N);
    auto floats = [&] (int index) { return reinterpret_cast<float*> (base + static_cast<std::size_t> (index) * arrayBytes); };

    unsigned char* runs = base + timeAndSpectralArrayCount * arrayBytes;
    unsigned char* selection = runs + alignUp (sizeof (ClipRun) * static_cast<std::size_t> (N));
    return { floats (0), floats (1), floats (2), floats (3), floats (4), floats (5), floats (6),
             reinterpret_cast<ClipRun*> (runs), selection, base + fftWorkOffset (N) };
}

bool isSilent (const float* frame, int32_t N)
{
    return std::all_of (frame, frame + N, [] (float v) { return v == 0.0f; });
}

// Runs of consecutive flagged samples of one sign, in order of their start; a flagged sample of
// value 0 counts as non-positive. Returns the number of runs.
int32_t findRuns (const float* frame, const int32_t* mask, int32_t N, ClipRun* runs)
{
    int32_t count = 0;
    int32_t previousPolarity = -1; // -1: the previous sample is not flagged
    for (int32_t i = 0; i < N; ++i)
    {
        const int32_t polarity = mask[i] != 1 ? -1 : (frame[i] > 0.0f ? 1 : 0);
        if (polarity >= 0)
        {
            if (polarity == previousPolarity)
                runs[count - 1].length = static_cast<int16_t> (runs[count - 1].length + 1);
            else
                runs[count++] = { static_cast<int16_t> (i), 1, polarity };
        }
        previousPolarity = polarity;
    }
    return count;
}

// sqrt (s1 / (s2 / 20)) with s1 = sum (Z - X)^2 and s2 = sum X^2, each accumulated in eight
// interleaved partial sums (a fixed order, so every thread gets the same value).
float residual (const float* Z, const float* X, int32_t N)
{
    constexpr int lanes = 8;
    float s1[lanes] = {};
    float s2[lanes] = {};
    for (int32_t i = 0; i < N; i += lanes)
        for (int j = 0; j < lanes; ++j)
        {
            const float d = Z[i + j] - X[i + j];
            s1[j] += d * d;
            s2[j] += X[i + j] * X[i + j];
        }
    for (int width = lanes / 2; width > 0; width /= 2)
        for (int j = 0; j < width; ++j)
        {
            s1[j] += s1[j + width];
            s2[j] += s2[j + width];
        }
    return std::sqrt (s1[0] / (s2[0] / 20.0f));
}

// y := w, then each flagged sample moves to the estimate where the estimate lies beyond it in
// the direction of its run.
void project (const float* frame, const float* estimate, const ClipRun* runs, int32_t runCount, float* candidate, int32_t N)
{
    std::copy (frame, frame + N, candidate);
    for (int32_t r = 0; r < runCount; ++r)
    {
        const int32_t end = runs[r].start + runs[r].length;
        if (runs[r].polarity == 1)
            for (int32_t t = runs[r].start; t < end; ++t)
                candidate[t] = std::max (candidate[t], estimate[t]);
        else
            for (int32_t t = runs[r].start; t < end; ++t)
                candidate[t] = std::min (candidate[t], estimate[t]);
    }
}
} // namespace

std::size_t SparseFrameSolver::workAreaBytes (int32_t frameLength)
{
    const int32_t order = frameOrder (frameLength);
    if (order < 0)
        return 0;

    // Smaller frames solved in the same area need no more FFT work memory than this.
    int largestFftWork = 0;
    for (int32_t o = smallestFrameOrder; o <= order; ++o)
    {
        int specBytes = 0, setupBytes = 0, workBytes = 0;
        if (getRealFftSizes (o, &specBytes, &setupBytes, &workBytes) != realFftOk || workBytes < 0)
            return 0;
        largestFftWork = std::max (largestFftWork, workBytes);
    }
    // The leading slack lets solve align an area that starts anywhere.
    return alignUp ((arrayAlignment - 1) + fftWorkOffset (frameLength) + static_cast<std::size_t> (largestFftWork));
}

void SparseFrameSolver::solve (const float* frame, float* result, const int32_t* mask, int32_t coefficientStep,
                               float tolerance, int32_t maxIterations, int32_t frameLength,
                               const RealFftSpec* fftSpec, void* workArea)
{
    const int32_t N = frameLength;

    // The frame itself until a candidate is accepted. A silent frame has an undefined residual in
    // every iteration, so nothing would ever be accepted: it is its own result.
    std::copy (frame, frame + N, result);
    if (isSilent (frame, N))
        return;

    const SolverArrays a = layOut (workArea, N);
    const int32_t runCount = findRuns (frame, mask, N, a.runs);

    std::copy (frame, frame + N, a.candidate);
    forwardRealFftPerm (a.candidate, a.spectrum, fftSpec, a.fftWork);
    std::fill (a.dual, a.dual + N, 0.0f);
    float best = 1e20f;

    // Any k >= N keeps every pair, so k stops growing there; a negative step keeps none, like 0.
    const int32_t step = std::max (coefficientStep, int32_t { 0 });
    int32_t k = 0;

    for (int32_t it = 1; it <= maxIterations; ++it)
    {
        k = step >= N - k ? N : k + step;

        for (int32_t i = 0; i < N; ++i)
            a.sum[i] = a.spectrum[i] + a.dual[i];
        keepLargestCoefficients (a.sum, a.sparse, k, N, a.selection);

        const float r = residual (a.sparse, a.spectrum, N);
        if (best >= r)
        {
            std::copy (a.candidate, a.candidate + N, result);
            best = r;
        }
        if (tolerance > r)
            break;

        for (int32_t i = 0; i < N; ++i)
            a.difference[i] = a.sparse[i] - a.dual[i];
        inverseRealFftPerm (a.difference, a.estimate, fftSpec, a.fftWork);
        project (frame, a.estimate, a.runs, runCount, a.candidate, N);
        forwardRealFftPerm (a.candidate, a.spectrum, fftSpec, a.fftWork);

        for (int32_t i = 0; i < N; ++i)
            a.dual[i] = a.dual[i] + a.spectrum[i] - a.sparse[i];
    }
}
