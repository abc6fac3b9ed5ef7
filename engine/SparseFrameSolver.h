#pragma once

#include <cstddef>
#include <cstdint>

struct RealFftSpec;

// One run of consecutive flagged samples of one sign inside a frame.
struct ClipRun
{
    int16_t start;    // index of the run's first sample in the frame
    int16_t length;   // number of samples in the run
    int32_t polarity; // 1: samples > 0, rebuilt at or above the frame; 0: samples <= 0, at or below it
};

// Rebuilds the flagged samples of one windowed frame by sparse reconstruction in the frequency
// domain: the result equals the frame at every unflagged sample, lies at or beyond it at every
// flagged one (in the direction of the sample's run) and has a spectrum carried by few coefficient
// pairs. Reentrant: a solve writes only its result and its own work area, and the FFT set-up
// (fftSpec) is shared read-only, so frames can be solved on many threads at once.
struct SparseFrameSolver
{
    // Bytes of one solving thread's work area for frames of up to frameLength samples (all spectral and
    // time arrays, the run table, the selection's arrays and the real-FFT work area), start 64-byte aligned
    // by solve itself, so the area may begin anywhere. A multiple of 64, so that areas laid end to end
    // share no cache line. 0 when frameLength is not a power of two from 8 to 4096 or the real FFT
    // cannot tell its work-area size.
    static std::size_t workAreaBytes (int32_t frameLength);

    // frame: the windowed frame (frameLength floats, only read); result: the rebuilt frame
    // (frameLength floats, always fully written, not overlapping frame); mask: frameLength flags
    // (1 flagged, 0 not). coefficientStep: coefficient count added per iteration; the iteration stops
    // once its residual falls below tolerance or after maxIterations. fftSpec: real FFT of
    // frameLength points whose inverse undoes its forward transform. workArea: at least
    // workAreaBytes (frameLength) bytes owned by the calling thread. Allocates nothing.
    static void solve (const float* frame, float* result, const int32_t* mask, int32_t coefficientStep,
                       float tolerance, int32_t maxIterations, int32_t frameLength,
                       const RealFftSpec* fftSpec, void* workArea);
};

// Bytes of the scratch memory that keepLargestCoefficients needs for spectra of N floats
// (the pair powers and the selection heap); the scratch must be 4-byte aligned.
std::size_t coefficientSelectionScratchBytes (int32_t N);

// Z := V at the k / 2 coefficient pairs of greatest power and 0 elsewhere, for Perm spectra of
// N floats (pair 0 is R0 with R(N/2), pair p >= 1 is bin p); of pairs with equal power the earlier
// one is kept. k >= N keeps every pair, k <= 1 none. V and Z must not overlap.
void keepLargestCoefficients (const float* V, float* Z, int32_t k, int32_t N, void* scratch);
