/*
 * Builds and tears down a clip-repair engine. create checks the configuration and zeroes the
 * engine record, then build fills it in a fixed order: quality settings and block size first, then
 * windows, work arrays, level detector, limiter, glitch remover, real FFT and finally the
 * per-thread areas. Each heap allocation is kept as the raw pointer in a *Block field, with an
 * aligned working pointer beside it. That is how destroy can release whatever exists after a full
 * or a partial build, and create calls it whenever build fails. The last steps of build set unity
 * gains and equal current and previous modes.
 */
#include "ClipRepairEngine.h"

#include "EngineTuning.h"
#include "FftKernels.h"
#include "FrameTuning.h"
#include "FrameWindows.h"
#include "GlitchRemover.h"
#include "PeakLimiter.h"
#include "RealFft.h"
#include "SparseFrameSolver.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr std::size_t arrayAlignment = 64;

std::size_t roundUpToAlignment (std::size_t bytes)
{
    // Works only because the alignment is a power of two; e.g. 100 becomes 128, and 128 stays 128.
    return (bytes + arrayAlignment - 1) & ~(arrayAlignment - 1);
}

// Zeroed heap memory for `bytes` at a 64-byte boundary. The block as the allocator returned it
// goes to *owner, which destroy releases; the aligned start is returned, or null when the
// allocation fails.
void* allocateOwned (void** owner, std::size_t bytes)
{
    *owner = std::calloc (1, bytes + arrayAlignment - 1);
    // On failure *owner is null as well, so destroy has nothing to free for this block.
    if (*owner == nullptr)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t> (*owner);
    // Adding 63 and clearing the low six bits gives the first 64-byte boundary at or after the
    // block; e.g. address 4112 becomes 4160, 48 bytes in and within the 63 bytes of slack.
    return reinterpret_cast<void*> ((address + arrayAlignment - 1) & ~(std::uintptr_t) (arrayAlignment - 1));
}

bool isValidConfig (const ClipRepairEngineConfig& config)
{
    // The frame length must be one of three powers of two, and maxBlockLength >= N makes the
    // rounding down in setMaxBlock start from at least one whole frame.
    const int32_t N = config.frameLength;
    return config.channels >= 1 && config.channels <= ClipRepairEngine::maxChannels && config.sampleRate > 0
           && (N == 1024 || N == 2048 || N == 4096) && config.maxBlockLength >= N;
}

// Returns the smallest order with 2^order >= the value; for 2048 the loop stops at 11.
int32_t log2Of (int32_t powerOfTwo)
{
    int32_t order = 0;
    while ((1 << order) < powerOfTwo)
        ++order;
    return order;
}

bool buildWindows (ClipRepairEngine* e)
{
    const std::size_t windowBytes = (std::size_t) e->frameLength * sizeof (float);
    // The three windows share one block: N floats is at least 4096 bytes, a multiple of 64, so
    // each window starts aligned.
    auto* windows = static_cast<unsigned char*> (allocateOwned (&e->windowBlock, 3 * windowBytes));
    if (windows == nullptr)
        return false;
    e->frameWindow = reinterpret_cast<float*> (windows);
    e->normalisationWindow = reinterpret_cast<float*> (windows + windowBytes);
    e->startRamp = reinterpret_cast<float*> (windows + 2 * windowBytes);
    designFrameWindows (e->frameWindow, e->normalisationWindow, e->startRamp, e->frameLength, e->hopSize);
    return true;
}

bool buildWorkArrays (ClipRepairEngine* e, int32_t channels)
{
    const std::size_t N = (std::size_t) e->frameLength;
    const std::size_t maxBlock = (std::size_t) e->maxBlock;
    // e.g. maxBlock 8192 and hop 512 give 16 frames; the batch array holds the smaller of this and
    // what batchFloats allows.
    const std::size_t framesPerBlock = maxBlock / (std::size_t) e->hopSize;
    const std::size_t framesPerBatch = (std::size_t) (FrameTuning::batchFloats / e->frameLength);

    e->clipMask = static_cast<int32_t*> (allocateOwned (&e->clipMaskBlock, (N + maxBlock) * sizeof (int32_t)));
    e->frameClipCounts = static_cast<int32_t*> (allocateOwned (&e->frameClipCountsBlock, framesPerBlock * sizeof (int32_t)));
    e->overlapSum = static_cast<float*> (allocateOwned (&e->overlapSumBlock, (maxBlock + 2 * N) * sizeof (float)));
    e->frameBatch = static_cast<float*> (
        allocateOwned (&e->frameBatchBlock, std::min (framesPerBlock, framesPerBatch) * N * sizeof (float)));

    const std::size_t tailBytes = N * sizeof (float);
    auto* tails = static_cast<unsigned char*> (allocateOwned (&e->overlapTailBlock, (std::size_t) channels * tailBytes));
    if (tails != nullptr)
        for (int32_t c = 0; c < channels; ++c)
            e->overlapTail[c] = reinterpret_cast<float*> (tails + (std::size_t) c * tailBytes);

    // When only some arrays are allocated, those stay recorded in their block fields for destroy.
    return e->clipMask != nullptr && e->frameClipCounts != nullptr && e->overlapSum != nullptr
           && e->frameBatch != nullptr && tails != nullptr;
}

// Each thread that can join a parallel batch gets its own windowed-frame and result arrays and
// solver work area, so the solving threads need almost no stack and a block allocates nothing.
bool buildThreadAreas (ClipRepairEngine* e)
{
    const std::size_t solverBytes = SparseFrameSolver::workAreaBytes (e->frameLength);
    if (solverBytes == 0)
        return false;
    // N floats are a whole number of 64-byte lines for every frame length, so the result array and
    // the solver's area start aligned, and so does the next thread's area.
    const std::size_t frameBytes = (std::size_t) e->frameLength * sizeof (float);
    // At least one area, even when the processor count reported is 0 or less.
    e->threadCapacity = std::max (1, omp_get_num_procs());
    // Two frame arrays plus the solver area rounded up to 64 bytes; e.g. N 2048 gives 16384 bytes
    // plus the rounded solver size.
    e->threadAreaStride = 2 * frameBytes + roundUpToAlignment (solverBytes);
    e->threadAreas = static_cast<unsigned char*> (
        allocateOwned (&e->threadAreaBlock, (std::size_t) e->threadCapacity * e->threadAreaStride));
    return e->threadAreas != nullptr;
}

bool buildDetector (ClipRepairEngine* e, const ClipRepairEngineConfig& config)
{
    // Channel count and rate come from the engine configuration, not the detector's own copy. The
    // peak time is raised once, before both requiredBytes and init, so the memory size and the
    // ring layout derive the same window length.
    ClipLevelDetectorConfig detectorConfig = config.detector;
    detectorConfig.channelCount = config.channels;
    detectorConfig.sampleRate = config.sampleRate;
    detectorConfig.peakTimeMs = ClipLevelDetector::peakTimeForWindow (config.sampleRate, config.detector.peakTimeMs);

    uint64_t reserved = 0;
    uint64_t bytes = 0;
    ClipLevelDetector::requiredBytes (config.channels, config.sampleRate, &reserved, &bytes, detectorConfig.peakTimeMs);
    // The detector aligns itself; its memory is the block exactly as allocated.
    e->detectorBlock = std::calloc (1, (std::size_t) bytes);
    if (e->detectorBlock == nullptr)
        return false;
    e->detector = ClipLevelDetector::init (e->detectorBlock, &detectorConfig);
    // init returns the first 64-byte boundary inside the block; only detectorBlock is ever freed.
    return e->detector != nullptr;
}

bool buildLimiter (ClipRepairEngine* e, const ClipRepairEngineConfig& config)
{
    const unsigned subBlockSize = EngineTuning::limiterSubBlockSize;
    const std::size_t bytes = PeakLimiter::requiredBytes ((unsigned) config.channels, subBlockSize);
    e->limiterBlock = std::calloc (1, bytes);
    if (e->limiterBlock == nullptr)
        return false;
    e->limiter = PeakLimiter::init ((unsigned) config.channels, subBlockSize, e->limiterBlock, nullptr);
    if (e->limiter == nullptr)
        return false;
    // activeChannels is set to the configured channel count, and the limiter gets the configured
    // rate.
    e->limiter->activeChannels = config.channels;
    PeakLimiter::setSampleRate (e->limiter, (unsigned) config.sampleRate);
    PeakLimiter::resetOnce (e->limiter);
    e->limiterEnabled = 1;
    // Every block is a multiple of N >= 1024 and so of the sub-block size: nothing is cut off.
    e->limiterGranularity = (int32_t) subBlockSize;
    return true;
}

bool buildGlitchRemover (ClipRepairEngine* e, const ClipRepairEngineConfig& config)
{
    // The glitch remover sits at the aligned start, and its raw block goes to glitchRemoverBlock.
    e->glitchRemover = static_cast<GlitchRemover*> (allocateOwned (&e->glitchRemoverBlock, sizeof (GlitchRemover)));
    if (e->glitchRemover == nullptr)
        return false;
    configureGlitchRemover (e->glitchRemover, (uint32_t) config.sampleRate);
    e->removeGlitch = 1;
    return true;
}

ClipRepairEngineStatus buildRealFft (ClipRepairEngine* e)
{
    // e.g. a frame length of 2048 gives order 11.
    const int32_t order = log2Of (e->frameLength);
    int specBytes = 0;
    int setupBytes = 0;
    int workBytes = 0;
    if (initFftLibrary() != realFftOk || getRealFftSizes (order, &specBytes, &setupBytes, &workBytes) != realFftOk)
        return ClipRepairEngineStatus::fftUnavailable;

    void* specMemory = allocateOwned (&e->fftSpecBlock, (std::size_t) specBytes);
    // The setup buffer is requested only when the library asks for a nonzero size.
    void* setupBuffer = setupBytes > 0 ? allocAligned ((std::size_t) setupBytes) : nullptr;
    e->fftWorkBuffer = allocAligned ((std::size_t) workBytes);
    // On failure specMemory stays in fftSpecBlock and the work buffer in fftWorkBuffer, and
    // destroy releases both; only the setup buffer is released here.
    if (specMemory == nullptr || (setupBytes > 0 && setupBuffer == nullptr) || e->fftWorkBuffer == nullptr)
    {
        freeAligned (setupBuffer);
        return ClipRepairEngineStatus::outOfMemory;
    }

    RealFftSpec* spec = nullptr;
    const int status = initRealFftSpec (&spec, order, realFftScaleInverse, specMemory, setupBuffer);
    freeAligned (setupBuffer); // needed only while the transform is set up
    e->fftSpec = spec;
    // The spec pointer is stored even when setup fails; the returned status alone reports the
    // failure.
    return status == realFftOk && spec != nullptr ? ClipRepairEngineStatus::ready
                                                  : ClipRepairEngineStatus::fftUnavailable;
}

// Before the windows and work arrays are built: the hop sizes them.
void applyQualityStep (ClipRepairEngine* e, int32_t frameLength, int32_t qualityStep)
{
    const FrameTuning::QualitySettings& settings = FrameTuning::qualitySettingsFor (frameLength, qualityStep);
    // e.g. a frame length of 2048 with a hop divisor of 4 gives a hop of 512; maxIterations is
    // kept at 1 or more.
    e->hopSize = frameLength / settings.hopDivisor;
    e->coefficientStep = settings.coefficientStep;
    e->tolerance = settings.tolerance;
    e->maxIterations = std::max (1, settings.maxIterations);
}

ClipRepairEngineStatus build (ClipRepairEngine* e, const ClipRepairEngineConfig& config)
{
    e->channelCount = config.channels;
    // The previous channel count starts equal to the current one.
    e->channelsInPreviousBlock = config.channels;
    e->frameLength = config.frameLength;
    applyQualityStep (e, config.frameLength, config.qualityStep);
    // setMaxBlock reads frameLength, so it must run after the assignment above.
    ClipRepairEngine::setMaxBlock (e, (uint32_t) config.maxBlockLength);

    // The chain stops at the first failure; what was already allocated stays recorded for destroy.
    if (! buildWindows (e) || ! buildWorkArrays (e, config.channels) || ! buildDetector (e, config)
        || ! buildLimiter (e, config) || ! buildGlitchRemover (e, config))
        return ClipRepairEngineStatus::outOfMemory;
    const ClipRepairEngineStatus fftStatus = buildRealFft (e);
    if (fftStatus != ClipRepairEngineStatus::ready)
        return fftStatus;
    // The solver's work-area size comes from the real FFT, so it is known only now.
    if (! buildThreadAreas (e))
        return ClipRepairEngineStatus::outOfMemory;

    e->forwardKernels = getForwardFftKernels (e->frameLength);
    e->backwardKernels = getBackwardFftKernels (e->frameLength);

    e->adaptiveDetection = 1;
    // threadCount starts at 1.
    e->threadCount = 1;

    // 0 dB, and previous values equal to the current ones: the first block neither ramps nor crossfades.
    e->inputGainLinear = 1.0f;
    e->outputGainLinear = 1.0f;
    e->repairMode = 1;
    e->previousRepairMode = 1;
    return ClipRepairEngineStatus::ready;
}
} // namespace

ClipRepairEngineStatus ClipRepairEngine::create (ClipRepairEngine* engine, const ClipRepairEngineConfig* config)
{
    // With a null engine or config nothing is written and nothing needs freeing.
    if (engine == nullptr || config == nullptr)
        return ClipRepairEngineStatus::invalidConfig;
    // Zeroing first leaves every block pointer null, so destroy after a failed or rejected build
    // frees only what was actually allocated.
    std::memset (static_cast<void*> (engine), 0, sizeof (ClipRepairEngine));
    if (! isValidConfig (*config))
        return ClipRepairEngineStatus::invalidConfig;

    const ClipRepairEngineStatus status = build (engine, *config);
    if (status != ClipRepairEngineStatus::ready)
        destroy (engine);
    return status;
}

void ClipRepairEngine::setMaxBlock (ClipRepairEngine* engine, uint32_t n)
{
    if (engine == nullptr)
        return;
    const uint32_t N = (uint32_t) engine->frameLength;
    // Rounds down to a multiple of N and caps the result at maxBlockLimit; e.g. N 2048 and n 5000
    // give 4096, and any n below N gives 0.
    engine->maxBlock = (int32_t) std::min (n - n % N, maxBlockLimit);
}

void ClipRepairEngine::setRepairMode (ClipRepairEngine* engine, int32_t mode)
{
    if (engine == nullptr)
        return;
    // Values outside the range are clamped, so 5 becomes 1 and -2 becomes 0.
    engine->repairMode = std::clamp (mode, 0, 1);
}

void ClipRepairEngine::destroy (ClipRepairEngine* engine)
{
    if (engine == nullptr)
        return;
    // These are the raw pointers the allocator returned, never the aligned working pointers.
    // Nulling each after freeing means a second destroy frees nothing again.
    void** const ownedBlocks[] = {
        &engine->windowBlock,     &engine->overlapTailBlock, &engine->clipMaskBlock,
        &engine->frameClipCountsBlock, &engine->overlapSumBlock, &engine->frameBatchBlock,
        &engine->threadAreaBlock, &engine->limiterBlock,     &engine->detectorBlock,
        &engine->glitchRemoverBlock, &engine->fftSpecBlock,
    };
    static_assert (sizeof (ownedBlocks) / sizeof (ownedBlocks[0]) == 11, "the engine owns eleven blocks");
    for (void** block : ownedBlocks)
    {
        if (*block != nullptr)
        {
            std::free (*block);
            *block = nullptr;
        }
    }
    // This buffer came from allocAligned, so it is released through freeAligned, not std::free.
    if (engine->fftWorkBuffer != nullptr)
    {
        freeAligned (engine->fftWorkBuffer);
        engine->fftWorkBuffer = nullptr;
    }
}
