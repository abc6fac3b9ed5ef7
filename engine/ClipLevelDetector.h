#pragma once

#include <cstdint>
#include <type_traits>

// Clip-level detector: for every 1024-sample sub-block of a channel it decides which samples are
// clipped. Per channel it keeps decaying value histograms, a sample peak over a sliding window and
// an upper and a lower clip level, and from them writes a per-sample clip mask. Thresholds are
// either a fixed fraction of the sample peak (static) or the level at which the histograms show
// the pile-up that clipping leaves, smoothed over time (dynamic).

// Filled by the engine's creation step; read only by ClipLevelDetector::init.
struct ClipLevelDetectorConfig
{
    float notClipBelow;              // fraction of the sample peak: low end of the search, static threshold factor
    float clipAbove;                 // fraction of the sample peak: high end of the search, clamp of a dynamic level
    float notClipAmp;                // linear: no threshold magnitude is ever below it
    int32_t dynamicThreshold;        // 1 = dynamic thresholds, 0 = static
    int32_t channelCount;            // 1 or 2
    int32_t sampleRate;              // Hz
    float resetAmpDb;                // samples quieter than this count as silence
    float resetTimeMs;               // silence that restarts the statistics, x channelCount (quietRunLength)
    int32_t differentClipsDetection; // 1 = the quiet-transition reset is enabled
    float peakDiscard;               // fraction of the window's samples ignored when the sample peak is taken
    float peakTimeMs;                // length of the sample-peak window; see peakTimeForWindow
};

static_assert (std::is_standard_layout_v<ClipLevelDetectorConfig>, "ClipLevelDetectorConfig is a plain record");
static_assert (sizeof (ClipLevelDetectorConfig) == 11 * 4, "ClipLevelDetectorConfig holds eleven 32-bit fields");

// One block of caller memory: this record at the memory's first 64-byte boundary, then one sample
// ring per channel (see requiredBytes and init). The record is about 540 KB: keep it on the heap.
struct alignas (64) ClipLevelDetector
{
    static constexpr int32_t maxChannels = 2;
    static constexpr int32_t coarseBinsPerSide = 64;
    static constexpr int32_t fineBinsPerSide = 1024;
    static constexpr int32_t windowBinsPerSide = 32768;
    static constexpr int32_t chunkLength = 256;       // samples per ring chunk
    static constexpr int32_t minimumWindowChunks = 4; // the shortest window the analysis can serve

    struct Channel
    {
        // Value histograms, decaying by half per sub-block. Bin k + trunc(k x) for a sample x,
        // k bins per side: the centre bin covers (-1/k, 1/k).
        float coarseHistogram[2 * coarseBinsPerSide + 1];
        int32_t coarseResolution; // 64
        float fineHistogram[2 * fineBinsPerSide + 1];
        int32_t fineResolution; // 1024

        // Dynamic clip levels and their tracker.
        int32_t lowerActive;  // 1: the lower level of the last search is in force
        int32_t upperActive;  // 1: the upper level of the last search is in force
        float upperLevel;     // upper threshold in dynamic mode, positive
        float upperTracked;   // smoothed upper level; 0 = nothing tracked yet
        float lowerLevel;     // lower threshold in dynamic mode, negative
        float lowerTracked;   // smoothed lower level, negative; 0 = nothing tracked yet
        float blockMax;       // max(0, largest sample of the last sub-block)
        float blockMin;       // min(0, smallest sample of the last sub-block)
        float upperSamplePeak; // window quantile from the top, 0 or positive
        float lowerSamplePeak; // window quantile from the bottom, 0 or negative
        float upperStrength;  // peak-to-valley strength of the last upper search
        float lowerStrength;  // the same for the lower search
        int32_t levelConfidence; // in [-10, 10], shared by both searches of the channel

        // Peak window: the last windowChunks chunks of samples.
        int32_t windowHistogram[2 * windowBinsPerSide + 1]; // counts, bin trunc(32768 x + 32768)
        float* windowRing;          // (windowChunks + 1) chunks of 256 floats, 64-byte aligned
        int32_t windowChunkLength;  // 256
        int32_t windowHalfBins;     // 32768
        int32_t windowChunksStored; // chunks since the start or the last quiet reset;
                                    // once the ring is full, windowChunks .. 2 x windowChunks
        int32_t windowChunks;       // chunks in the window, a multiple of 4
        float discardFraction;      // copy of peakDiscard
    };

    Channel channels[maxChannels];

    // Shared part. The owner may change the first three, dynamicThreshold and
    // differentClipsDetection between engine blocks.
    float notClipBelow;
    float clipAbove;
    float notClipAmp;
    int32_t dynamicThreshold;
    int32_t channelCount;
    int32_t differentClipsDetection;
    int32_t quietFlags[maxChannels]; // the channel's current quiet run is longer than quietRunLength
    int32_t quietRunLength;          // samples
    float quietLevel;                // linear
    int32_t quietCounters[maxChannels]; // length of the current quiet run, saturating at quietRunLength + 1
    float upperThreshold[maxChannels];  // thresholds used for the last sub-block's clip mask
    float lowerThreshold[maxChannels];

    // Chunks in the peak window: 4 x (trunc((float) sampleRate / 1000 x peakTimeMs) / 1024).
    // requiredBytes and init both derive it here, so the memory always fits the rings.
    static int32_t windowChunksFor (int32_t sampleRate, float peakTimeMs);

    // peakTimeMs, raised where needed (NaN included) to the shortest time whose window has
    // minimumWindowChunks chunks at this rate. The creation step passes its configured peak time
    // through this before requiredBytes and init. A rate of 0 or below forms no window at all and
    // returns peakTimeMs unchanged.
    static float peakTimeForWindow (int32_t sampleRate, float peakTimeMs);

    // Sets *reserved to 0 and *bytes to the memory init needs for this configuration.
    static void requiredBytes (int32_t channelCount, int32_t sampleRate, uint64_t* reserved, uint64_t* bytes,
                               float peakTimeMs);

    // Lays the detector out in memory of at least requiredBytes and returns it (the memory's
    // first 64-byte boundary). The configuration is not checked: channelCount must be 1 or 2 and
    // peakTimeMs must give a window of at least minimumWindowChunks chunks.
    static ClipLevelDetector* init (void* memory, const ClipLevelDetectorConfig* config);

    // Per sub-block of channel c, in this order. n is a positive multiple of 256 (the engine
    // passes 1024). Sample values outside [-1, 1] are binned as the nearest end, NaN as 0.
    static void analyseSubBlock (ClipLevelDetector* detector, const float* samples, int32_t n, int32_t channel);
    static void buildClipMask (ClipLevelDetector* detector, const float* samples, int32_t n, int32_t channel,
                               int32_t* mask);

    // Steps of analyseSubBlock.
    static void accumulateHistograms (ClipLevelDetector* detector, const float* samples, int32_t n, int32_t channel);
    static void updateSamplePeak (ClipLevelDetector* detector, const float* samples, int32_t n, int32_t channel);
    static void updateDynamicThreshold (ClipLevelDetector* detector, int32_t channel);

    // One side's clip-level search over a coarse view (65 bins, index 0 at full scale) and a fine
    // view (1026 bins) between [sA, eA] and [sB, eB]. Returns the level (a magnitude) and writes
    // the active flag, the peak offset d (coarse bins) and the strength G; updates *confidence.
    static float searchClipLevel (const float* coarse, const float* fine, int32_t sA, int32_t eA, int32_t sB,
                                  int32_t eB, float previousStrength, int32_t* confidence, int32_t* active,
                                  int32_t* d, float* G);
};

static_assert (std::is_standard_layout_v<ClipLevelDetector>, "ClipLevelDetector is a plain record");

// x when it lies in [low, high], the nearer end beyond them, 0 for NaN.
inline float clampedOrZero (float x, float low, float high)
{
    if (x >= low && x <= high)
        return x;
    if (x > high)
        return high;
    return x < low ? low : 0.0f;
}
