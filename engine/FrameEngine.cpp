#include "ClipRepairEngine.h"

#include "DenormalMode.h"
#include "FrameTuning.h"
#include "GlitchRemover.h"
#include "SparseFrameSolver.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t detectorSubBlock = 1024;

float blockPeak (const float* x, int32_t count)
{
    float peak = 0.0f;
    for (int32_t k = 0; k < count; ++k)
        peak = std::max (peak, std::fabs (x[k]));
    return peak;
}

void detectSubBlocks (ClipRepairEngine* e, const float* x, int32_t* mask, int32_t subBlocks, int32_t c)
{
    for (int32_t s = 0; s < subBlocks; ++s)
    {
        const float* samples = x + (std::size_t) detectorSubBlock * s;
        ClipLevelDetector::analyseSubBlock (e->detector, samples, detectorSubBlock, c);
        ClipLevelDetector::buildClipMask (e->detector, samples, detectorSubBlock, c, mask + (std::size_t) detectorSubBlock * s);
    }
}

// Flags every sample of x[0 .. N + n). The history's flags were computed in the block in which
// those samples were new and are carried, except after a restart, when they are computed afresh.
void buildClipMask (ClipRepairEngine* e, const float* x, int32_t n, bool restart, int32_t c)
{
    const int32_t N = e->frameLength;
    int32_t* const carry = e->maskCarry[c];
    if (restart)
    {
        detectSubBlocks (e, x, e->clipMask, N / detectorSubBlock + n / detectorSubBlock, c);
    }
    else
    {
        std::copy (carry, carry + N, e->clipMask);
        detectSubBlocks (e, x + N, e->clipMask + N, n / detectorSubBlock, c);
    }
    std::copy (e->clipMask + n, e->clipMask + n + N, carry);
}

void countFlagsPerFrame (ClipRepairEngine* e, int32_t frames)
{
    const int32_t N = e->frameLength;
    const int32_t h = e->hopSize;
    for (int32_t f = 0; f < frames; ++f)
    {
        const int32_t* mask = e->clipMask + (std::size_t) f * h;
        int32_t count = 0;
        for (int32_t k = 0; k < N; ++k)
            count += mask[k];
        e->frameClipCounts[f] = count;
    }
}

// A frame is rebuilt when it holds at least two flagged samples; otherwise it passes windowed.
bool isRebuilt (int32_t flaggedSamples) { return flaggedSamples >= 2; }

bool anyFrameRebuilt (const int32_t* frameClipCounts, int32_t firstFrame, int32_t frames)
{
    return std::any_of (frameClipCounts + firstFrame, frameClipCounts + firstFrame + frames, isRebuilt);
}

// The solving threads a block asks for: threadCount, within the work areas prepared.
int32_t requestedThreads (const ClipRepairEngine* e) { return std::clamp (e->threadCount, 1, e->threadCapacity); }

// The work area of one thread number: the windowed frame and the solver's result (N floats each),
// then the solver's work area.
unsigned char* threadArea (const ClipRepairEngine* e, int32_t thread)
{
    return e->threadAreas + (std::size_t) thread * e->threadAreaStride;
}

// One frame, windowed into a thread's area, rebuilt when it needs to be, and stored in its slot
// of frameBatch.
void solveFrame (const ClipRepairEngine* e, const float* x, const int32_t* frameClipCounts, const int32_t* clipMask,
                 float* slot, int32_t g, int32_t hopSize, int32_t N, unsigned char* area)
{
    float* windowed = reinterpret_cast<float*> (area);
    float* rebuilt = windowed + N;
    void* solverArea = rebuilt + N;

    const float* frame = x + (std::size_t) g * hopSize;
    for (int32_t k = 0; k < N; ++k)
        windowed[k] = frame[k] * e->frameWindow[k];

    const float* result = windowed;
    if (isRebuilt (frameClipCounts[g]))
    {
        SparseFrameSolver::solve (windowed, rebuilt, clipMask + (std::size_t) g * hopSize, e->coefficientStep,
                                  e->tolerance, e->maxIterations, N, e->fftSpec, solverArea);
        result = rebuilt;
    }
    std::memcpy (slot, result, (std::size_t) N * sizeof (float));
}

// The loop shared by both batch kinds: frames firstFrame .. firstFrame + frames - 1 into slots
// 0 .. frames - 1. A batch with no frame to rebuild is only windowing, and one thread gains
// nothing from a team; both run as a plain loop on the calling thread, which keeps those blocks
// out of the OpenMP run time (it allocates a team record for every region of one thread).
// Otherwise one parallel region, each thread taking one contiguous range of slots.
void solveFrameRange (const ClipRepairEngine* e, const float* x, float* frameBatch, const int32_t* frameClipCounts,
                      const int32_t* clipMask, int32_t firstFrame, int32_t frames, int32_t hopSize, int32_t frameLength)
{
    if (requestedThreads (e) == 1 || ! anyFrameRebuilt (frameClipCounts, firstFrame, frames))
    {
        for (int32_t i = 0; i < frames; ++i)
            solveFrame (e, x, frameClipCounts, clipMask, frameBatch + (std::size_t) i * frameLength, firstFrame + i,
                        hopSize, frameLength, threadArea (e, 0));
        return;
    }

    const unsigned callerMode = DenormalMode::current();
#pragma omp parallel
    {
        // Workers keep whatever control register they were created with.
        const DenormalMode::Scope mode (callerMode);
        // The team never has more threads than threadCapacity (requestedThreads caps the count),
        // so each thread number owns one area.
        unsigned char* area = threadArea (e, omp_get_thread_num());
#pragma omp for schedule(static)
        for (int32_t i = 0; i < frames; ++i)
            solveFrame (e, x, frameClipCounts, clipMask, frameBatch + (std::size_t) i * frameLength, firstFrame + i,
                        hopSize, frameLength, area);
    }
}

// A[0 .. N) continues the previous block's overlap sum (nothing after a restart); the rest starts at 0.
void seedOverlapSum (ClipRepairEngine* e, int32_t n, bool restart, int32_t c)
{
    const int32_t N = e->frameLength;
    float* tail = e->overlapTail[c];
    if (restart)
        std::fill (tail, tail + N, 0.0f);
    std::copy (tail, tail + N, e->overlapSum);
    std::fill (e->overlapSum + N, e->overlapSum + n + N, 0.0f);
}

// Serial, in frame order, so the sum does not depend on how the frames were shared out.
void overlapAdd (ClipRepairEngine* e, int32_t firstFrame, int32_t frames)
{
    const int32_t N = e->frameLength;
    for (int32_t i = 0; i < frames; ++i)
    {
        const float* result = e->frameBatch + (std::size_t) i * N;
        float* sum = e->overlapSum + (std::size_t) (firstFrame + i) * e->hopSize;
        for (int32_t k = 0; k < N; ++k)
            sum[k] += result[k] * e->frameWindow[k];
    }
}

void solveAndOverlapAdd (ClipRepairEngine* e, const float* x, int32_t n, bool restart, int32_t c)
{
    const int32_t frames = n / e->hopSize;
    const int32_t framesPerBatch = FrameTuning::batchFloats / e->frameLength;
    const int32_t fullBatches = frames / framesPerBatch;
    const int32_t remainder = frames - fullBatches * framesPerBatch;

    int32_t b = 0;
    for (; b < fullBatches; ++b)
    {
        ClipRepairEngine::solveFrameBatch (b, framesPerBatch, e->hopSize, e->frameLength, e->frameBatch,
                                           e->frameClipCounts, e->clipMask, e, x);
        if (b == 0)
            seedOverlapSum (e, n, restart, c);
        overlapAdd (e, b * framesPerBatch, framesPerBatch);
    }
    ClipRepairEngine::solveFrameRemainder (b, framesPerBatch, e->hopSize, e->frameLength, e->frameBatch,
                                           e->frameClipCounts, e->clipMask, e, x, remainder);
    if (fullBatches == 0)
        seedOverlapSum (e, n, restart, c);
    overlapAdd (e, fullBatches * framesPerBatch, remainder);
}

void writeOutput (ClipRepairEngine* e, float* y, int32_t n, bool restart, int32_t c)
{
    const int32_t N = e->frameLength;
    const float* sum = e->overlapSum;
    std::copy (sum + n, sum + n + N, e->overlapTail[c]);
    for (int32_t s = 0; s < n / N; ++s)
    {
        const float* gain = restart && s == 0 ? e->startRamp : e->normalisationWindow;
        const std::size_t offset = (std::size_t) s * N;
        for (int32_t j = 0; j < N; ++j)
            y[offset + j] = sum[offset + j] * gain[j];
    }
}
} // namespace

int32_t ClipRepairEngine::processChannel (ClipRepairEngine* engine, float* x, float* y, int32_t n,
                                          EngineBlockFlags flags, int32_t c)
{
    const int32_t N = engine->frameLength;
    const bool restart = isFirstBlock (flags);

    // A single solving thread never enters the run time (see solveFrameRange).
    const int32_t threads = requestedThreads (engine);
    if (threads > 1)
    {
        omp_set_num_threads (threads);
        omp_set_dynamic (1);
    }

    const float peak = blockPeak (x, (n / N) * N);
    if (engine->removeGlitch != 0)
    {
        if (restart)
            removeGlitches (engine->glitchRemover, x, N + n, peak, engine->overlapSum, c, flags, N);
        else
            removeGlitches (engine->glitchRemover, x + N, n, peak, engine->overlapSum, c, flags, N);
    }
    else
    {
        markGlitchCarryStale (engine->glitchRemover, c);
    }

    if (engine->adaptiveDetection != 0)
        buildClipMask (engine, x, n, restart, c);

    countFlagsPerFrame (engine, n / engine->hopSize);
    solveAndOverlapAdd (engine, x, n, restart, c);
    writeOutput (engine, y, n, restart, c);
    return 0;
}

void ClipRepairEngine::solveFrameBatch (const int32_t& b, const int32_t& framesPerBatch, const int32_t& hopSize,
                                        const int32_t& frameLength, float* frameBatch, const int32_t* frameClipCounts,
                                        const int32_t* clipMask, const ClipRepairEngine* engine, const float* x)
{
    solveFrameRange (engine, x, frameBatch, frameClipCounts, clipMask, b * framesPerBatch, framesPerBatch, hopSize,
                     frameLength);
}

void ClipRepairEngine::solveFrameRemainder (const int32_t& b, const int32_t& framesPerBatch, const int32_t& hopSize,
                                            const int32_t& frameLength, float* frameBatch,
                                            const int32_t* frameClipCounts, const int32_t* clipMask,
                                            const ClipRepairEngine* engine, const float* x, int32_t remainderFrames)
{
    solveFrameRange (engine, x, frameBatch, frameClipCounts, clipMask, b * framesPerBatch, remainderFrames, hopSize,
                     frameLength);
}
