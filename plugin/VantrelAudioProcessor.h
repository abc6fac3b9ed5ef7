#pragma once

#include "EngineTypes.h"
#include "PluginParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

struct ClipRepairEngine;

// The plug-in as the host sees it. It owns the eighteen parameters and the clip-repair engine,
// carries the host's blocks of any length through an input FIFO into fixed engine blocks and
// back out through an output ring delayed by the reported latency, keeps a bypass delay line of
// the same delay, and publishes meter values for the windows.
//
// Threads: the block callbacks (and through them, at times, the preparation) run on the host's
// audio thread; the windows read the meter fields, engineReady and the correction flags on the
// message thread. Those fields are relaxed atomics: each reads as some recent value, and a set of
// them may mix two blocks.
class Vantrel_AudioProcessor : public juce::AudioProcessor,
                               public juce::ChangeBroadcaster,
                               public juce::ChangeListener
{
public:
    Vantrel_AudioProcessor();
    ~Vantrel_AudioProcessor() override;

    //==============================================================================================
    // The framework's processor interface

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;         // the double-precision callbacks stay the framework's
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================================
    // Block processing

    // frameLength := 1024 << LookAheadSamples step (the step taken as at most 2), and
    // speedVsQualityIndex := SpeedVsQuality step; true when either differs from before.
    bool refreshBlockSettings();

    // Fills the part of the host block taken so far from the output ring, so that the output lags
    // the input by the latency; before the first engine block that part is cleared.
    void readDelayedOutput (juce::AudioBuffer<float>& buffer);

    //==============================================================================================
    // Reset and factory presets (message thread). Values are set without telling the host.

    void resetToDefaults();
    // 1 to 8: resetToDefaults, then the preset's values; any other number does nothing.
    void applyFactoryPreset (int number);

    static constexpr int numFactoryPresets = 8;
    // The menu text of preset 1 to 8; empty for any other number.
    static juce::String getFactoryPresetName (int number);
    // Processors of the real-time preset for a machine with `logical` processors on `physical`
    // cores: 40 % of the logical ones, at least 2, even when the cores run two threads.
    static int realTimePresetProcessors (int logical, int physical);

private:
    // The rules between parameters, installed as the parameters' onValueChanged hooks.
    void onClipAboveChanged();
    void onNotClipBelowChanged();
    void onLookAheadChanged();

    // Preparation steps.
    int engineChannelsForLayout() const; // min(input channels, 2), at least 1
    bool createEngine();
    void resetStream();
    void resetBypassDelay (int delay);
    // A fresh processing path after a bypassed stretch: the FIFO and the engine's carries are
    // rebuilt from the newest input in the bypass ring, keeping the engine.
    void restartStream (int channels);
    // Block steps.
    void writeEngineSettings();
    void checkOfflineState();
    void feedBypassRing (const juce::AudioBuffer<float>& buffer, int channels, int n);
    void runEngineBlocks (juce::AudioBuffer<float>& buffer, int channels, int n);
    int32_t runEngineBlock (EngineBlockFlags flags, int channels); // engineInput to engineOutput; returns the produced count
    void copyEngineMeters();
    int processedChannels (const juce::AudioBuffer<float>& buffer) const;

    //==============================================================================================
    // Engine state

    int32_t speedVsQualityIndex = -1; // SpeedVsQuality step the engine was last prepared for
public:
    std::atomic<int32_t> engineReady { 0 }; // 1: an engine exists and the block callback may use it
private:
    uint32_t preparedSampleRate = 0; // Hz of the last preparation, 0 when it had no usable rate
    int32_t frameLength = 0;         // 1024, 2048 or 4096: the frame length last prepared for
    ClipRepairEngine* engine = nullptr; // record allocated at the first usable preparation

public:
    //==============================================================================================
    // Parameters, owned by the framework's parameter tree

    PluginParameter* notClipBelowParam = nullptr;
    PluginParameter* clipAboveParam = nullptr;
    PluginParameter* notClipAmpParam = nullptr;
    PluginParameter* dynamicThresholdParam = nullptr;
    PluginParameter* resetAmpParam = nullptr;
    PluginParameter* resetTimeParam = nullptr;
    PluginParameter* differentClipsDetectionParam = nullptr;
    PluginParameter* peakIgnoreParam = nullptr;
    PluginParameter* peakTimeParam = nullptr;
    PluginParameter* inputGainParam = nullptr;
    PluginParameter* outputGainParam = nullptr;
    PluginParameter* vantrelModeParam = nullptr;
    PluginParameter* limiterPeakValueParam = nullptr;
    PluginParameter* limiterModeParam = nullptr;
    PluginParameter* lookAheadSamplesParam = nullptr;
    PluginParameter* speedVsQualityParam = nullptr;
    PluginParameter* processorsParam = nullptr;
    PluginParameter* removeGlitchParam = nullptr;

    // Set by the rules when they have moved ClipAbove or NotClipBelow; the windows clear them.
    std::atomic<bool> clipAboveCorrected { false };
    std::atomic<bool> notClipBelowCorrected { false };

    //==============================================================================================
    // Meters, linear, per channel (the right one 0 for mono); written by the block callback

    std::atomic<float> inputPeak[2] { 0.0f, 0.0f };        // host input peak x the engine's input gain
    std::atomic<float> outputPeak[2] { 0.0f, 0.0f };       // host output peak
    std::atomic<float> engineOutputPeak[2] { 0.0f, 0.0f }; // engine output peak before the limiter
    std::atomic<float> upperThreshold[2] { 0.0f, 0.0f };   // detector's upper threshold
    std::atomic<float> upperSamplePeak[2] { 0.0f, 0.0f };  // detector's upper sample peak

private:
    bool lastNonRealtime = false; // the host's offline-rendering state seen by the last block

    //==============================================================================================
    // Block-processing buffers and counters; all preallocated, nothing is allocated per block

    static constexpr int bypassRingLength = 16384;
    static constexpr int fifoLength = 8192;
    static constexpr int engineOutputLength = 4096;
    static constexpr int outputRingLength = 8192;

    // The bypass delay line, and the newest input for a restart after a bypassed stretch: the FIFO
    // and one engine block in front of it.
    alignas (64) float bypassRing[2][bypassRingLength];
    static_assert (bypassRingLength >= fifoLength + engineOutputLength, "a restart reads a FIFO and a block back");
    int32_t bypassReadPos = 0;
    int32_t bypassWritePos = 0; // (bypassWritePos - bypassReadPos) mod length is the bypass delay
    alignas (64) float inputFifo[2][fifoLength]; // history for the next engine block, then new samples
    int32_t fifoFill = 0;                        // samples held in inputFifo, the same for both channels
    alignas (64) float engineInput[2][fifoLength];          // history then new samples; changed by the engine
    alignas (64) float engineOutput[2][engineOutputLength]; // one engine block of output
    alignas (64) float outputRing[2][outputRingLength];     // processed samples waiting for the host
    int32_t ringAvailable = 0;    // samples in outputRing not yet delivered
    int64_t samplesDelivered = 0; // compared with samplesReceived by readDelayedOutput
    int32_t ringReadPos = 0;
    int32_t ringWritePos = 0;
    int32_t ringSize = outputRingLength; // length of outputRing in use
    int32_t engineBlockSize = 0;         // new samples per engine block
    int32_t enginePrefixLength = 0;      // history samples in front of each engine block
    int64_t engineCalls = 0;             // engine blocks since the stream started; 0: the next is firstBlock
    int64_t samplesReceived = 0;         // host samples taken into the FIFO since the stream started
    int32_t blockSamplesTaken = 0;       // samples of the current host block taken so far
    int32_t delayBase = 0;
    int32_t delayTarget = 0; // samplesDelivered starts at delayTarget - delayBase

    int32_t engineChannels = 1;     // channels the engine was prepared for: min(inputs, 2), at least 1
    bool streamInterrupted = false; // a bypassed block ran: the processing path restarts at the next block

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free
                       && std::atomic<bool>::is_always_lock_free,
                   "the windows read these fields without locks");

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantrel_AudioProcessor)
};
