#include "VantrelAudioProcessor.h"

#include "ClipRepairEngine.h"
#include "ParameterLayout.h"
#include "ParameterStateXml.h"
#include "PeakLimiter.h"
#include "VantrelAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
const char* const stateTag = "Orvane";

// Rates the engine is prepared for, in whole Hz; anything else (0, negative, NaN) leaves the
// processor passing audio through.
constexpr double lowestSampleRate = 1.0;
constexpr double highestSampleRate = 1000000.0;
} // namespace

Vantrel_AudioProcessor::Vantrel_AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    using namespace ParameterLayout;
    Parameters parameters = createParameters (juce::SystemStats::getNumCpus());
    const auto& p = parameters.byIndex;
    notClipBelowParam = p[notClipBelow];
    clipAboveParam = p[clipAbove];
    notClipAmpParam = p[notClipAmp];
    dynamicThresholdParam = p[dynamicThreshold];
    resetAmpParam = p[resetAmp];
    resetTimeParam = p[resetTime];
    differentClipsDetectionParam = p[differentClipsDetection];
    peakIgnoreParam = p[peakIgnore];
    peakTimeParam = p[peakTime];
    inputGainParam = p[inputGain];
    outputGainParam = p[outputGain];
    vantrelModeParam = p[vantrelMode];
    limiterPeakValueParam = p[limiterPeakValue];
    limiterModeParam = p[limiterMode];
    lookAheadSamplesParam = p[lookAheadSamples];
    speedVsQualityParam = p[speedVsQuality];
    processorsParam = p[processors];
    removeGlitchParam = p[removeGlitch];
    for (auto& group : parameters.groups)
        addParameterGroup (std::move (group));

    clipAboveParam->onValueChanged = [this] { onClipAboveChanged(); };
    notClipBelowParam->onValueChanged = [this] { onNotClipBelowChanged(); };
    lookAheadSamplesParam->onValueChanged = [this] { onLookAheadChanged(); };
}

Vantrel_AudioProcessor::~Vantrel_AudioProcessor()
{
    // Hosts may destroy a processor without releasing it first; destroy is a no-op the second time.
    if (engine != nullptr)
    {
        ClipRepairEngine::destroy (engine);
        delete engine;
    }
}

//==================================================================================================

const juce::String Vantrel_AudioProcessor::getName() const
{
    return stateTag;
}

void Vantrel_AudioProcessor::prepareToPlay (double sampleRate, int /*maximumExpectedSamplesPerBlock*/)
{
    engineReady.store (0, std::memory_order_relaxed);
    refreshBlockSettings();
    ClipRepairEngine::destroy (engine);

    engineChannels = engineChannelsForLayout();
    enginePrefixLength = frameLength;
    engineBlockSize = frameLength;
    ringSize = outputRingLength;

    const bool usableRate = sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate;
    preparedSampleRate = usableRate ? (uint32_t) std::lround (sampleRate) : 0;

    const bool ready = usableRate && createEngine();
    int latency = 0;
    if (ready)
    {
        // The FIFO's prefill (resetStream) delays by one engine block and its history less one
        // sample; the limiter stage adds one sub-block.
        const int limiterDelay = engine->limiterEnabled != 0 ? engine->limiter->subBlockSize : 0;
        latency = enginePrefixLength + engineBlockSize - 1 + limiterDelay;
    }
    resetStream();
    resetBypassDelay (latency); // the same delay keeps the host's timing while bypassed
    setLatencySamples (latency);

    engineReady.store (ready ? 1 : 0, std::memory_order_relaxed);
    sendChangeMessage();
}

int Vantrel_AudioProcessor::engineChannelsForLayout() const
{
    return std::clamp (getTotalNumInputChannels(), 1, 2);
}

bool Vantrel_AudioProcessor::createEngine()
{
    if (engine == nullptr)
        engine = new (std::nothrow) ClipRepairEngine(); // value-initialised: a zeroed record
    if (engine == nullptr)
        return false;

    ClipRepairEngineConfig config {};
    config.channels = engineChannels;
    config.sampleRate = (int32_t) preparedSampleRate;
    config.frameLength = frameLength;
    config.maxBlockLength = engineBlockSize;
    config.qualityStep = speedVsQualityIndex;

    ClipLevelDetectorConfig& detector = config.detector;
    detector.notClipBelow = notClipBelowParam->getRealValue() / 100.0f;
    detector.clipAbove = clipAboveParam->getRealValue() / 100.0f;
    detector.notClipAmp = std::pow (10.0f, notClipAmpParam->getRealValue() / 20.0f);
    detector.dynamicThreshold = dynamicThresholdParam->getStep();
    detector.channelCount = engineChannels;
    detector.sampleRate = (int32_t) preparedSampleRate;
    detector.resetAmpDb = resetAmpParam->getRealValue();
    detector.resetTimeMs = resetTimeParam->getRealValue();
    detector.differentClipsDetection = differentClipsDetectionParam->getStep();
    detector.peakDiscard = peakIgnoreParam->getRealValue() / 100.0f;
    detector.peakTimeMs = peakTimeParam->getRealValue();

    if (ClipRepairEngine::create (engine, &config) != ClipRepairEngineStatus::ready)
        return false;
    ClipRepairEngine::setRepairMode (engine, vantrelModeParam->getStep());
    return true;
}

void Vantrel_AudioProcessor::resetStream()
{
    // The FIFO starts one sample short of a full engine block, all silence: the first host sample
    // runs the first engine block, so output can be delivered from the first sample on.
    fifoFill = enginePrefixLength + engineBlockSize - 1;
    for (auto& channel : inputFifo)
        std::fill_n (channel, fifoFill, 0.0f);
    ringAvailable = 0;
    samplesDelivered = 0;
    ringReadPos = 0;
    ringWritePos = 0;
    engineCalls = 0;
    samplesReceived = 0;
    blockSamplesTaken = 0;
    delayBase = 0;
    delayTarget = 0;
    streamInterrupted = false;
}

void Vantrel_AudioProcessor::resetBypassDelay (int delay)
{
    // Silence before the stream: the bypass's first delay samples, and the history a restart
    // reads before as much input has come.
    for (auto& channel : bypassRing)
        std::fill_n (channel, bypassRingLength, 0.0f);
    bypassReadPos = 0;
    bypassWritePos = delay;
}

void Vantrel_AudioProcessor::releaseResources()
{
    engineReady.store (0, std::memory_order_relaxed);
    ClipRepairEngine::destroy (engine);
}

double Vantrel_AudioProcessor::getTailLengthSeconds() const
{
    const double rate = getSampleRate();
    return rate > 0.0 ? (double) getLatencySamples() / rate : 0.0;
}

bool Vantrel_AudioProcessor::acceptsMidi() const { return false; }
bool Vantrel_AudioProcessor::producesMidi() const { return false; }
bool Vantrel_AudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* Vantrel_AudioProcessor::createEditor()
{
    return new Vantrel_AudioProcessorEditor (*this);
}

bool Vantrel_AudioProcessor::hasEditor() const { return true; }

int Vantrel_AudioProcessor::getNumPrograms() { return 1; }
int Vantrel_AudioProcessor::getCurrentProgram() { return 0; }
void Vantrel_AudioProcessor::setCurrentProgram (int) {}
const juce::String Vantrel_AudioProcessor::getProgramName (int) { return getName(); }
void Vantrel_AudioProcessor::changeProgramName (int, const juce::String&) {}

void Vantrel_AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*PluginParameter::writeState (getParameters(), stateTag), destData);
}

void Vantrel_AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The rules between ClipAbove and NotClipBelow must judge the loaded pair, not a mix of loaded
    // and current values: their hooks run once every parameter holds its loaded step.
    if (auto element = ParameterStateXml::parse (data, sizeInBytes))
        PluginParameter::readState (getParameters(), stateTag, element.get(),
                                    PluginParameter::HookTiming::afterAllApplied);
}

bool Vantrel_AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const juce::AudioChannelSet output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void Vantrel_AudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*) {}

//==================================================================================================
// Rules between parameters. A correction sets the value without telling the host; the corrected
// parameter's hook then runs again and finds the rule satisfied.

void Vantrel_AudioProcessor::onClipAboveChanged()
{
    const float notClipBelow = notClipBelowParam->getRealValue();
    if (notClipBelow >= clipAboveParam->getRealValue())
    {
        clipAboveParam->setValueReal (notClipBelow + (float) notClipBelowParam->getStepSize());
        clipAboveCorrected.store (true, std::memory_order_relaxed);
        sendChangeMessage();
    }
}

void Vantrel_AudioProcessor::onNotClipBelowChanged()
{
    const float clipAbove = clipAboveParam->getRealValue();
    if (notClipBelowParam->getRealValue() >= clipAbove)
    {
        notClipBelowParam->setValueReal (clipAbove - (float) notClipBelowParam->getStepSize());
        notClipBelowCorrected.store (true, std::memory_order_relaxed);
        sendChangeMessage();
    }
}

void Vantrel_AudioProcessor::onLookAheadChanged()
{
    sendChangeMessage(); // the settings page refreshes its look-ahead buttons
}

//==================================================================================================

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vantrel_AudioProcessor();
}
