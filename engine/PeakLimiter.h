#pragma once

#include <cstddef>

// Look-ahead peak limiter for the engine's output. It works in sub-blocks of N samples: for each
// sub-block it takes the peak over all channels, computes one gain and applies it to the previous
// sub-block, held in a delay line, fading from the previous sub-block's gain to the new one. The
// output lags the input by exactly N samples, also in delay-only mode, which passes the delayed
// signal unchanged while the gain computer keeps running.
//
// Life cycle: init in caller memory, set activeChannels, setSampleRate, resetOnce; then per block
// the owner writes ceiling, delayOnly and subBlockCount and calls process. Engine thread only.
struct PeakLimiter
{
    // Settings and life cycle
    int started;             // 0 after init; process does nothing until resetOnce sets it to 1
    float ceiling;           // output ceiling, linear; 1 after init; written by the owner before each block
    int delayOnly;           // 1 = pass the delayed signal unchanged, 0 = apply the gain; written by the owner
    int activeChannels;      // channels processed, at most channelCapacity; set by the creator
    int channelCapacity;     // channels given to init; the delay line holds one sub-block of each
    unsigned int sampleRate; // Hz of the current coefficients; all ones (none) after init
    const float* fadeTable;  // N fade-in weights, read-only data shared by every limiter of this N
    int subBlockSize;        // N: 32, 40, 64, 128 or 256

    // Gain computer
    float previousPeak; // peak of the previous sub-block
    float previousGain; // gain of the previous sub-block: where the fade starts
    int holdCounter;    // sub-blocks held since the last attack
    int holdCount;      // sub-blocks to hold after an attack
    float peakScale;    // factor on the peak before the gain is computed; stays in (0, 1]
    float gain;         // gain of the current sub-block: where the fade ends
    float releaseGain;  // target of the release

    // Delay line and call size
    float* delayLine;  // channelCapacity x N samples, channel-major, 32-byte aligned
    int subBlockCount; // sub-blocks in the next process call; set by the caller

    // Coefficients per sub-block, valid once setSampleRate has run (zero before)
    float scaleFallCoeff;     // c1 = 0.5^(N / (0.04 x rate)): peak scale falls with a 40 ms half-life
    float scaleFallMix;       // 1 - c1
    float scaleRecoveryCoeff; // c2 = 0.5^(N / (0.16 x rate)): peak scale recovers with a 160 ms half-life
    float scaleRecoveryMix;   // 1 - c2
    float releaseCoeff;       // c3 = 0.5^(N / (0.005 x rate)): release with a 5 ms half-life

    // Bytes of caller memory that init needs without a delay buffer of its own: the record at the
    // first 32-byte boundary (up to 31 bytes of slack), then channels x N floats at the next
    // 32-byte boundary. 0 for an unsupported sub-block size.
    static std::size_t requiredBytes (unsigned channels, unsigned subBlockSize);

    // Lays the record out at memory's first 32-byte boundary and clears the delay line. With a
    // delayBuffer, the delay line starts at its first 32-byte boundary, so that buffer needs
    // channels x N floats plus 28 bytes; memory then needs only the record plus 31 bytes. Returns
    // null for an unsupported sub-block size or null memory.
    static PeakLimiter* init (unsigned channels, unsigned subBlockSize, void* memory, float* delayBuffer);

    // Computes the coefficients for a new rate and restarts the peak scale and the release;
    // the same rate again changes nothing. Returns 0.
    static int setSampleRate (PeakLimiter* limiter, unsigned rate);

    // Starts processing; clears the delay line first unless already started or in delay-only mode.
    static void resetOnce (PeakLimiter* limiter);

    static void clearDelay (PeakLimiter* limiter);

    // Clears one channel's row of the delay line: its next sub-block out is silence.
    static void clearChannelDelay (PeakLimiter* limiter, int channel);

    // One channel's row of the delay line: the subBlockSize samples it puts out next.
    static float* channelDelay (PeakLimiter* limiter, int channel)
    {
        return limiter->delayLine + std::size_t (channel) * std::size_t (limiter->subBlockSize);
    }

    // Processes subBlockCount x N samples of the first activeChannels channels, skipping channels
    // whose source is null. The peak of each sub-block is taken over the first peakChannels
    // peakSource arrays before that sub-block is written, so all three arrays may be the same.
    static void process (PeakLimiter* limiter, float* const* destination, const float* const* peakSource,
                         const float* const* source, int peakChannels);

    // Largest magnitude in samples b N .. b N + N - 1 of the non-null arrays among the first
    // channels; 0 when there are none. NaN samples are skipped.
    static float blockPeak (const float* const* arrays, int channels, unsigned subBlockIndex, unsigned subBlockSize);

    // The gain computer, once per sub-block: attack, hold, release and the peak scale.
    static void updateGain (PeakLimiter* limiter, float peak);

    // One channel's sub-block through its delay line, faded from previousGain to gain. Each source
    // sample is read before the destination sample at its index is written, so it works in place.
    static void applyGain (PeakLimiter* limiter, float* destination, const float* source, int channel);
};

// Largest magnitude, max(largest value, -smallest value), of a run; 0 for an empty run. NaN
// samples carry no level and are skipped, alike in both scans.
float peakOfRun (const float* run, unsigned count);

// The same for a run that starts on a 16-byte boundary and whose length is a multiple of 4,
// four lanes at a time.
float peakOfAlignedRun (const float* run, unsigned count);
