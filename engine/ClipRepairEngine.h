#pragma once

#include "ClipLevelDetector.h"
#include "EngineTypes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct FftKernelPair;
struct GlitchRemover;
struct PeakLimiter;
struct RealFftSpec;

// What the creation step builds an engine for.
struct ClipRepairEngineConfig
{
    int32_t channels;       // 1 or 2: the detector and the limiter serve exactly this many
    int32_t sampleRate;     // Hz, positive
    int32_t frameLength;    // N: 1024, 2048 or 4096
    int32_t maxBlockLength; // the longest block the caller will pass, at least frameLength
    int32_t qualityStep;    // SpeedVsQuality step, clamped to 0 .. FrameTuning::qualityStepCount - 1
    // The detector's settings as the caller has them; channelCount and sampleRate are taken from
    // the fields above, and peakTimeMs is raised to the shortest window the detector can serve.
    ClipLevelDetectorConfig detector;
};

// The creation step's result; only ready leaves an engine that may process blocks.
enum class ClipRepairEngineStatus : int32_t
{
    ready = 0,
    invalidConfig = 1, // channel count, sample rate, frame length or block length out of range
    outOfMemory = 2,
    fftUnavailable = 3 // the real FFT could not be prepared for the frame length
};

// The clip-repair engine's state record. Fields up to outputPeak are in their documented order;
// the fields behind it serve the creation step and the frame engine's worker threads.
//
// The eleven *Block fields own the engine's heap memory: each holds a block exactly as the C
// allocator returned it, or null. Every array and record pointer of the engine points into one of
// them, at a 64-byte boundary, and is never released by itself.
struct ClipRepairEngine
{
    static constexpr int32_t maxFrameLength = 4096;
    static constexpr int32_t channelCapacity = 8; // rows of the per-channel carries
    static constexpr int32_t maxChannels = 2;     // channels a detector serves
    static constexpr uint32_t maxBlockLimit = 0x40000;

    // Solver settings
    int32_t coefficientStep; // kept coefficients grow by this much per iteration
    float tolerance;         // iteration stops once the residual falls below it
    void* windowBlock;       // owns frameWindow, normalisationWindow and startRamp

    // Windows, N floats each
    float* normalisationWindow; // steady-state gain of the overlap-add sum, per sample of a segment
    float* startRamp;           // gain of the first segment after a restart
    float* frameWindow;         // analysis window, applied again in the overlap-add

    // Work arrays of one channel's block
    int32_t adaptiveDetection; // 1: the detector rebuilds clipMask every block; 0: clipMask stays
    int32_t* clipMask;         // N + maxBlock flags, indexed like the channel input
    int32_t* frameClipCounts;  // maxBlock / hopSize: flagged samples per frame
    float* overlapSum;         // maxBlock + 2N: overlap-add accumulator, glitch scratch before that

    // Frame geometry and solver limit
    int32_t hopSize;       // distance between frame starts; divides frameLength
    int32_t frameLength;   // N, also the history in front of every block
    int32_t maxIterations; // solver iteration limit, at least 1

    // Per-channel overlap-add sum of the N samples after the block
    float* overlapTail[channelCapacity];
    void* overlapTailBlock; // owns the overlapTail arrays

    int32_t maxBlock;  // longest block, a multiple of N, at most maxBlockLimit
    float* frameBatch; // min(maxBlock / hopSize, framesPerBatch) x N: the frames of one parallel batch
    void* clipMaskBlock;
    void* frameClipCountsBlock;
    void* overlapSumBlock;
    void* frameBatchBlock;
    void* threadAreaBlock; // owns the solving threads' work areas (threadAreas)

    // Limiter stage
    PeakLimiter* limiter;
    int32_t limiterEnabled; // the limiter runs after the channels of a block
    int32_t maskCarry[channelCapacity][maxFrameLength]; // per channel, the flags of the next block's history
    int32_t limiterGranularity; // produced length is cut to a multiple of this before the limiter
    void* limiterBlock;
    void* detectorBlock;

    ClipLevelDetector* detector; // present whenever adaptiveDetection is 1
    int32_t threadCount;         // solving threads requested by the owner before each block, at least 1
    GlitchRemover* glitchRemover;
    void* glitchRemoverBlock;
    int32_t removeGlitch; // run glitch removal before detection
    void* fftSpecBlock;   // owns the real-FFT set-up record (fftSpec)

    // Gains: targets and previous values in 1/256 dB, linear factors of the targets
    int32_t inputGainTarget;
    int32_t inputGainPrevious;
    int32_t outputGainTarget;
    int32_t outputGainPrevious;
    float inputGainLinear;
    float outputGainLinear;

    const RealFftSpec* fftSpec; // real FFT of N points shared read-only by every frame solve
    void* fftWorkBuffer;        // from allocAligned; released by destroy
    int32_t repairMode;         // 1 repair, 0 bypass
    int32_t previousRepairMode; // repairMode of the previous block
    float outputPeak[2];        // per channel, largest output magnitude before the limiter

    // Behind the documented fields
    int32_t channelCount;   // channels the detector and the limiter were created for
    int32_t channelsInPreviousBlock; // channels the last block processed; channelCount after creation
    int32_t threadCapacity; // work areas prepared, one per thread the machine can run
    std::size_t threadAreaStride; // bytes per thread area
    unsigned char* threadAreas;   // threadCapacity areas, 64-byte aligned: the windowed frame and the
                                  // solver's result (N floats each), then the solver's work area
    // The kernel library's transform pairs for N points, fetched at creation and kept for callers
    // that want complex transforms of the frame length; null where the library has no such size.
    const FftKernelPair* forwardKernels;
    const FftKernelPair* backwardKernels;

    // Sets the engine up. engine: a zeroed record or one that destroy has cleaned up; create
    // overwrites every field. On any status but ready, whatever was allocated is released again.
    static ClipRepairEngineStatus create (ClipRepairEngine* engine, const ClipRepairEngineConfig* config);

    // maxBlock := min(n - n mod frameLength, maxBlockLimit). Used by create.
    static void setMaxBlock (ClipRepairEngine* engine, uint32_t n);

    // repairMode := mode clamped to 0 .. 1.
    static void setRepairMode (ClipRepairEngine* engine, int32_t mode);

    // Releases every owned block and the FFT work buffer and nulls their pointers; the record
    // itself stays with its owner. Safe on a partly built engine and when applied twice.
    static void destroy (ClipRepairEngine* engine);

    // One engine block. in[c]: N history samples then n new ones, changed in place; out[c]: n
    // samples. n must be a positive multiple of N no longer than maxBlock, else nothing is done
    // and *produced is 0. At most channelCount channels are processed, the limiter included; a
    // channel that the previous block did not process restarts. Returns 0.
    static int32_t processBlock (ClipRepairEngine* engine, float* const* in, float* const* out, int32_t n,
                                 EngineBlockFlags flags, uint32_t channels, int32_t* produced);

    // Repairs channel c of one block: x holds N + n samples (changed in place), y receives n.
    static int32_t processChannel (ClipRepairEngine* engine, float* x, float* y, int32_t n, EngineBlockFlags flags,
                                   int32_t c);

    // The two parallel loops over one batch of frames: solveFrameBatch over the framesPerBatch
    // frames of full batch b, solveFrameRemainder over the remainderFrames frames that follow
    // the b full batches. Each frame's result goes to its slot of frameBatch.
    static void solveFrameBatch (const int32_t& b, const int32_t& framesPerBatch, const int32_t& hopSize,
                                 const int32_t& frameLength, float* frameBatch, const int32_t* frameClipCounts,
                                 const int32_t* clipMask, const ClipRepairEngine* engine, const float* x);
    static void solveFrameRemainder (const int32_t& b, const int32_t& framesPerBatch, const int32_t& hopSize,
                                     const int32_t& frameLength, float* frameBatch, const int32_t* frameClipCounts,
                                     const int32_t* clipMask, const ClipRepairEngine* engine, const float* x,
                                     int32_t remainderFrames);
};

static_assert (std::is_standard_layout_v<ClipRepairEngine>, "ClipRepairEngine is a plain record");
static_assert (std::is_trivially_copyable_v<ClipRepairEngine>, "ClipRepairEngine is cleared with memset");
