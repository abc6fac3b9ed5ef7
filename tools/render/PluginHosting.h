#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Hosting a VST3 plug-in through the framework, for offline tools and host-path tests. Every
// function runs on the message thread (the thread that owns the framework's message manager).
namespace PluginHosting
{
/** The plug-in description of the first plug-in in a .vst3 bundle, or an empty description
    (and the reason in error) when the bundle holds none. */
juce::PluginDescription describeVst3 (const juce::String& bundlePath, juce::String& error);

/** A new instance of a described VST3 plug-in, or null with the reason in error. */
std::unique_ptr<juce::AudioPluginInstance> createVst3Instance (const juce::PluginDescription& description,
                                                               double sampleRate, int blockSize, juce::String& error);

/** A new instance of the first plug-in of a .vst3 bundle, or null with the reason in error. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& bundlePath, double sampleRate,
                                                     int blockSize, juce::String& error);

/** Gives the message loop time to deliver what the plug-in has posted. */
void pumpMessages (int milliseconds);

/** The latency the plug-in reports right now. A VST3 plug-in announces a new latency
    asynchronously (it asks the host to restart, and the host re-reads the value only when its
    message loop delivers that request), so the instance's getLatencySamples can lag behind;
    this asks the plug-in's audio processor directly instead. */
int pluginLatency (juce::AudioPluginInstance& instance);

/** The instance's own (host-side) latency once it has caught up with pluginLatency: pumps the
    message loop until the two agree or timeLimitMs has passed. */
int deliveredLatency (juce::AudioPluginInstance& instance, int timeLimitMs = 30000);

/** The host-side identifier that the framework's VST3 client gives a parameter: a hash of the
    plug-in's own parameter identifier, as decimal text. */
juce::String vst3ParameterIdFor (const juce::String& pluginParameterId);

/** The hosted parameter whose plug-in identifier (as in the saved state, e.g. "OutputGain") or
    displayed name equals `identifierOrName`; null when there is none. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& identifierOrName);
} // namespace PluginHosting
