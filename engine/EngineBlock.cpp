#include "ClipRepairEngine.h"

#include "PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace
{
// The hard limit to [-1, 1]. Every comparison with NaN is false, so NaN fails the range test and
// both clamps and comes out as 0; infinities clamp to +-1. The carried state (overlap tail,
// detector histograms, glitch carries, limiter gain) therefore only ever sees finite samples.
inline float hardLimit (float v)
{
    if (v >= -1.0f && v <= 1.0f)
        return v;
    if (v > 1.0f)
        return 1.0f;
    if (v < -1.0f)
        return -1.0f;
    return 0.0f;
}

// Linear factor of a gain in 1/256 dB, in single precision.
inline float linearGain (int32_t gain)
{
    return std::pow (10.0f, ((float) gain * 0.00390625f) / 20.0f);
}

// Gain of sample j of a ramp over `length` samples from the previous gain towards the target's
// linear factor; the ramp stops one step short of the target, which the next block applies.
inline float rampGain (float startGain, float targetGain, int32_t j, int32_t length)
{
    return startGain + (float) j * (1.0f / (float) length) * (targetGain - startGain);
}

void applyInputGain (const ClipRepairEngine* e, float* x, int32_t length)
{
    if (e->inputGainTarget == e->inputGainPrevious)
    {
        if (e->inputGainTarget != 0)
            for (int32_t j = 0; j < length; ++j)
                x[j] = hardLimit (x[j] * e->inputGainLinear);
        else
            for (int32_t j = 0; j < length; ++j)
                x[j] = hardLimit (x[j]);
        return;
    }
    const float startGain = linearGain (e->inputGainPrevious);
    for (int32_t j = 0; j < length; ++j)
        x[j] = hardLimit (x[j] * rampGain (startGain, e->inputGainLinear, j, length));
}

void applyOutputGain (const ClipRepairEngine* e, float* y, int32_t n)
{
    if (e->outputGainTarget == e->outputGainPrevious)
    {
        if (e->outputGainTarget != 0)
            for (int32_t j = 0; j < n; ++j)
                y[j] *= e->outputGainLinear;
        return;
    }
    const float startGain = linearGain (e->outputGainPrevious);
    for (int32_t j = 0; j < n; ++j)
        y[j] *= rampGain (startGain, e->outputGainLinear, j, n);
}

// From the gained input to the repaired output across the block in which the repair comes on.
void crossfadeIn (const float* x, float* y, int32_t n)
{
    const float step = 1.0f / (float) n;
    for (int32_t j = 0; j < n; ++j)
    {
        const float t = (float) j * step;
        y[j] = (1.0f - t) * x[j] + t * y[j];
    }
}

float peakMagnitude (const float* y, int32_t n)
{
    float peak = 0.0f;
    for (int32_t j = 0; j < n; ++j)
        peak = std::max (peak, std::fabs (y[j]));
    return peak;
}

bool isServableBlock (const ClipRepairEngine* e, int32_t n)
{
    return n > 0 && n % e->frameLength == 0 && n <= e->maxBlock;
}
} // namespace

int32_t ClipRepairEngine::processBlock (ClipRepairEngine* engine, float* const* in, float* const* out, int32_t n,
                                        EngineBlockFlags flags, uint32_t channels, int32_t* produced)
{
    if (engine == nullptr || ! isServableBlock (engine, n))
    {
        if (produced != nullptr)
            *produced = 0;
        return 0;
    }

    const uint32_t channelsToProcess = std::min (channels, (uint32_t) engine->channelCount);
    const bool repairSwitchedOn = engine->repairMode != 0 && engine->repairMode != engine->previousRepairMode;
    if (repairSwitchedOn)
        flags = firstBlock;

    for (uint32_t c = 0; c < channelsToProcess; ++c)
    {
        float* x = in[c];
        float* y = out[c];
        // A channel that the previous block did not pass has no carries of its own: it restarts,
        // and the limiter's delayed sub-block of it is silence.
        const bool channelReturns = c >= (uint32_t) engine->channelsInPreviousBlock;
        if (channelReturns)
            PeakLimiter::clearChannelDelay (engine->limiter, (int) c);
        applyInputGain (engine, x, engine->frameLength + n);

        if (engine->repairMode != 0)
        {
            processChannel (engine, x, y, n, channelReturns ? firstBlock : flags, (int32_t) c);
            if (repairSwitchedOn)
                crossfadeIn (x, y, n);
        }
        else
        {
            std::copy (x, x + n, y);
        }

        applyOutputGain (engine, y, n);
        engine->outputPeak[c == 0 ? 0 : 1] = peakMagnitude (y, n);
    }

    if (engine->limiterEnabled != 0)
    {
        PeakLimiter* limiter = engine->limiter;
        const uint32_t m = (uint32_t) n - (uint32_t) n % (uint32_t) engine->limiterGranularity;
        *produced = (int32_t) m;
        if (m % (uint32_t) limiter->subBlockSize == 0)
            limiter->subBlockCount = (int) (m / (uint32_t) limiter->subBlockSize);
        // Only the channels passed: the limiter skips the null ones and takes no peak from them.
        float* limited[maxChannels] = {};
        std::copy (out, out + channelsToProcess, limited);
        PeakLimiter::process (limiter, limited, limited, limited, (int) channelsToProcess);
    }
    else
    {
        *produced = n;
    }

    engine->channelsInPreviousBlock = (int32_t) channelsToProcess;
    engine->previousRepairMode = engine->repairMode;
    engine->outputGainPrevious = engine->outputGainTarget;
    engine->inputGainPrevious = engine->inputGainTarget;
    return 0;
}
