#include "VantrelAudioProcessor.h"

#include "ClipRepairEngine.h"
#include "PeakLimiter.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace
{
// Gain in 1/256 dB: dB x 256 rounded to the nearest integer, halfway cases to the even one.
int32_t gainTarget (float decibels)
{
    return (int32_t) std::nearbyint (decibels * 256.0f);
}

float gainFactor (int32_t target)
{
    return std::pow (10.0f, ((float) target * 0.00390625f) / 20.0f);
}

float decibelsToLinear (float decibels)
{
    return std::pow (10.0f, decibels / 20.0f);
}

// position taken into [0, length), also when it is negative.
int wrapped (int position, int length)
{
    return (position % length + length) % length;
}

// count samples from source into a ring of `length` starting at position, wrapping at the end.
void writeRing (float* ring, int length, int position, const float* source, int count)
{
    const int first = std::min (count, length - position);
    std::copy_n (source, first, ring + position);
    std::copy_n (source + first, count - first, ring);
}

void readRing (float* destination, const float* ring, int length, int position, int count)
{
    const int first = std::min (count, length - position);
    std::copy_n (ring + position, first, destination);
    std::copy_n (ring, count - first, destination + first);
}

// Largest magnitude of each of the first `channels` (at most two) channels, times gain; 0 for a
// channel that is not there.
void storePeaks (std::atomic<float> (&meter)[2], const juce::AudioBuffer<float>& buffer, int channels, int n,
                 float gain)
{
    for (int c = 0; c < 2; ++c)
    {
        const float peak = c < channels ? gain * peakOfRun (buffer.getReadPointer (c), (unsigned) n) : 0.0f;
        meter[c].store (peak, std::memory_order_relaxed);
    }
}
} // namespace

int Vantrel_AudioProcessor::processedChannels (const juce::AudioBuffer<float>& buffer) const
{
    return std::min ({ getTotalNumInputChannels(), 2, buffer.getNumChannels() });
}

bool Vantrel_AudioProcessor::refreshBlockSettings()
{
    const int32_t previousFrameLength = frameLength;
    const int32_t previousQuality = speedVsQualityIndex;
    frameLength = 1024 << std::min (lookAheadSamplesParam->getStep(), 2);
    speedVsQualityIndex = speedVsQualityParam->getStep();
    return frameLength != previousFrameLength || speedVsQualityIndex != previousQuality;
}

void Vantrel_AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A new look-ahead, quality step or channel layout needs a new engine.
    if (refreshBlockSettings() || engineChannelsForLayout() != engineChannels)
        prepareToPlay ((double) preparedSampleRate, 0);

    juce::ScopedNoDenormals noDenormals;

    const bool ready = engineReady.load (std::memory_order_relaxed) != 0 && engine != nullptr;
    if (ready)
        writeEngineSettings();
    checkOfflineState();

    const int n = buffer.getNumSamples();
    const int channels = processedChannels (buffer);
    const int outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int c = channels; c < outputs; ++c)
        buffer.clear (c, 0, n);

    // After a bypassed stretch the processing path restarts from the input the bypass would play
    // next, so it neither replays processed audio from before the stretch nor leaves a gap. It
    // reads the ring as the bypass left it, before this block's input goes in.
    if (streamInterrupted)
        restartStream (channels);
    feedBypassRing (buffer, channels, n);

    if (! ready)
        return;

    storePeaks (inputPeak, buffer, channels, n, gainFactor (engine->inputGainTarget));
    runEngineBlocks (buffer, channels, n);
    storePeaks (outputPeak, buffer, channels, n, 1.0f);
}

void Vantrel_AudioProcessor::writeEngineSettings()
{
    engine->repairMode = std::min (vantrelModeParam->getStep(), 1);
    engine->inputGainTarget = gainTarget (inputGainParam->getRealValue());
    engine->inputGainLinear = gainFactor (engine->inputGainTarget);
    engine->outputGainTarget = gainTarget (outputGainParam->getRealValue());
    engine->outputGainLinear = gainFactor (engine->outputGainTarget);
    engine->removeGlitch = removeGlitchParam->getStep();

    const double share = std::nearbyint (processorsParam->getRealValue() / processorsParam->getMaxValue() * 100.0);
    const long threads = std::lroundf ((float) ((float) omp_get_num_procs() * ((float) share / 100.0)));
    engine->threadCount = threads >= 1 ? (int32_t) threads : 1;

    engine->limiter->ceiling = decibelsToLinear (limiterPeakValueParam->getRealValue());
    engine->limiter->delayOnly = limiterModeParam->getStep() == 0 ? 1 : 0;

    if (ClipLevelDetector* detector = engine->detector)
    {
        detector->differentClipsDetection = differentClipsDetectionParam->getStep();
        detector->notClipAmp = decibelsToLinear (notClipAmpParam->getRealValue());
        detector->clipAbove = clipAboveParam->getRealValue() / 100.0f;
        detector->notClipBelow = notClipBelowParam->getRealValue() / 100.0f;
        detector->dynamicThreshold = dynamicThresholdParam->getStep();
    }
}

void Vantrel_AudioProcessor::checkOfflineState()
{
    const bool offline = isNonRealtime();
    if (offline != lastNonRealtime)
    {
        lastNonRealtime = offline;
        sendChangeMessage();
    }
}

void Vantrel_AudioProcessor::feedBypassRing (const juce::AudioBuffer<float>& buffer, int channels, int n)
{
    // Only the newest ring length of samples can still be read.
    const int count = std::min (n, bypassRingLength);
    const int position = (bypassWritePos + (n - count) % bypassRingLength) % bypassRingLength;
    for (int c = 0; c < channels; ++c)
        writeRing (bypassRing[c], bypassRingLength, position, buffer.getReadPointer (c) + (n - count), count);
    bypassWritePos = (bypassWritePos + n % bypassRingLength) % bypassRingLength;
    bypassReadPos = (bypassReadPos + n % bypassRingLength) % bypassRingLength;
}

void Vantrel_AudioProcessor::runEngineBlocks (juce::AudioBuffer<float>& buffer, int channels, int n)
{
    blockSamplesTaken = 0;
    int offset = 0;
    int remaining = n;
    if (n <= 0)
        return;

    const int need = enginePrefixLength + engineBlockSize;

    while (fifoFill + remaining >= need)
    {
        const EngineBlockFlags flags = engineCalls == 0 ? firstBlock : nextBlock;
        const int take = need - fifoFill;
        for (int c = 0; c < channels; ++c)
        {
            float* fifo = inputFifo[c];
            std::copy_n (buffer.getReadPointer (c) + offset, take, fifo + fifoFill);
            std::copy_n (fifo, need, engineInput[c]);
            // The last enginePrefixLength samples become the next engine block's history.
            std::copy (fifo + engineBlockSize, fifo + need, fifo);
        }
        fifoFill = enginePrefixLength;

        const int32_t produced = runEngineBlock (flags, channels);
        copyEngineMeters();

        for (int c = 0; c < channels; ++c)
            writeRing (outputRing[c], ringSize, ringWritePos, engineOutput[c], produced);
        ringWritePos = (ringWritePos + produced) % ringSize;

        if (flags == firstBlock)
            samplesDelivered = (int64_t) (delayTarget - delayBase);

        offset += take;
        remaining -= take;
        ringAvailable += produced;
        blockSamplesTaken += take;
        samplesReceived += take;
        engineCalls += 1;
        readDelayedOutput (buffer);
        if (remaining <= 0)
            return;
    }

    for (int c = 0; c < channels; ++c)
        std::copy_n (buffer.getReadPointer (c) + offset, remaining, inputFifo[c] + fifoFill);
    blockSamplesTaken += remaining;
    fifoFill += remaining;
    samplesReceived += remaining;
    readDelayedOutput (buffer);
}

int32_t Vantrel_AudioProcessor::runEngineBlock (EngineBlockFlags flags, int channels)
{
    float* const inputs[2] = { engineInput[0], engineInput[1] };
    float* const outputs[2] = { engineOutput[0], engineOutput[1] };
    int32_t produced = 0;
    ClipRepairEngine::processBlock (engine, inputs, outputs, engineBlockSize, flags, (uint32_t) channels, &produced);
    return produced;
}

void Vantrel_AudioProcessor::copyEngineMeters()
{
    for (int c = 0; c < 2; ++c)
        engineOutputPeak[c].store (engine->outputPeak[c], std::memory_order_relaxed);

    const ClipLevelDetector* detector = engine->detector;
    for (int c = 0; c < 2; ++c)
    {
        upperSamplePeak[c].store (detector != nullptr ? detector->channels[c].upperSamplePeak : 0.0f,
                                  std::memory_order_relaxed);
        upperThreshold[c].store (detector != nullptr ? detector->upperThreshold[c] : 0.0f, std::memory_order_relaxed);
    }
}

void Vantrel_AudioProcessor::readDelayedOutput (juce::AudioBuffer<float>& buffer)
{
    const int outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    if (ringAvailable <= 0)
    {
        for (int c = 0; c < outputs; ++c)
            buffer.clear (c, 0, blockSamplesTaken);
        return;
    }
    if (samplesReceived <= samplesDelivered)
        return;

    const int32_t pending = (int32_t) (samplesReceived - samplesDelivered);
    const int32_t start = blockSamplesTaken - pending;
    const int32_t offset = start >= 0 ? start : 0;
    const int32_t count = start >= 0 ? pending : blockSamplesTaken;

    const int channels = processedChannels (buffer);
    for (int c = 0; c < channels; ++c)
        readRing (buffer.getWritePointer (c) + offset, outputRing[c], ringSize, ringReadPos % ringSize, count);

    samplesDelivered += count;
    ringReadPos += count;
    if (ringReadPos >= ringSize)
        ringReadPos -= ringSize;
    ringAvailable -= count;
}

void Vantrel_AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int c = getMainBusNumInputChannels(); c < outputs; ++c)
        buffer.clear (c, 0, n);

    // Each chunk is written before it is read, so a chunk may be at most the ring length less the
    // delay for its first sample's delayed partner not to be overwritten yet.
    const int channels = processedChannels (buffer);
    const int delay = wrapped (bypassWritePos - bypassReadPos, bypassRingLength);
    const int chunkLimit = bypassRingLength - delay;
    for (int offset = 0; offset < n;)
    {
        const int count = std::min (n - offset, chunkLimit);
        for (int c = 0; c < channels; ++c)
            writeRing (bypassRing[c], bypassRingLength, bypassWritePos, buffer.getReadPointer (c) + offset, count);
        bypassWritePos = (bypassWritePos + count) % bypassRingLength;
        for (int c = 0; c < channels; ++c)
            readRing (buffer.getWritePointer (c) + offset, bypassRing[c], bypassRingLength, bypassReadPos, count);
        bypassReadPos = (bypassReadPos + count) % bypassRingLength;
        offset += count;
    }

    streamInterrupted = true;
}

void Vantrel_AudioProcessor::restartStream (int channels)
{
    resetStream();
    if (engineReady.load (std::memory_order_relaxed) == 0 || engine == nullptr)
        return;

    // The FIFO takes the newest input, as after a preparation but from the bypass ring instead of
    // silence. One engine block over the input in front of it then rebuilds what a running stream
    // holds at that point: the frames that reach into the next block, the clip flags of its
    // history, the glitch carries, and the limiter's delayed sub-block and gain, which see the
    // gain stages like every other block. So the next block needs no start ramp, and its first
    // sub-block out is limited.
    //
    // The priming block's last quarter goes out first, and the FIFO holds that much less: the
    // next engine block comes a quarter block later, so a switch back in a host block of up to
    // that length runs one engine block, not two. That quarter (less the limiter's sub-block) lies
    // well past the part of the priming block that its start ramp weights.
    const int primedOutput = engineBlockSize / 4;
    fifoFill -= primedOutput;
    const int primingStart = wrapped (bypassWritePos - fifoFill - engineBlockSize, bypassRingLength);
    for (int c = 0; c < channels; ++c)
        readRing (engineInput[c], bypassRing[c], bypassRingLength, primingStart, enginePrefixLength + engineBlockSize);
    const int32_t produced = runEngineBlock (firstBlock, channels);
    for (int c = 0; c < channels; ++c)
        std::copy_n (engineOutput[c] + produced - primedOutput, primedOutput, outputRing[c]);
    ringWritePos = primedOutput;
    ringAvailable = primedOutput;
    engineCalls = 1; // the next block goes on from the primed one

    for (int c = 0; c < channels; ++c)
        readRing (inputFifo[c], bypassRing[c], bypassRingLength, wrapped (bypassWritePos - fifoFill, bypassRingLength),
                  fifoFill);
}
