#pragma once

// The built VST3 bundle loaded through the framework's VST3 hosting, as a host would load it,
// with the few steps every host-path test needs: an instance in a chosen layout, parameters set
// through the host, a prepared instance with its settled latency, audio streamed in host blocks
// and the plug-in's own state block taken out of the host's state.

#include "PluginHosting.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace hosted
{
using Channels = std::vector<std::vector<float>>;

inline const juce::PluginDescription& orvaneDescription()
{
    static const juce::PluginDescription description = [] {
        juce::String error;
        juce::PluginDescription found = PluginHosting::describeVst3 (ORVANE_VST3_BUNDLE, error);
        if (error.isNotEmpty())
            ADD_FAILURE() << error;
        return found;
    }();
    return description;
}

/** A fresh instance with main buses of `channels` (1 or 2) channels; null (and a test failure)
    when it cannot be created or refuses the layout. */
inline std::unique_ptr<juce::AudioPluginInstance> createOrvane (int channels = 2, double sampleRate = 44100.0,
                                                                int blockSize = 512)
{
    juce::String error;
    auto instance = PluginHosting::createVst3Instance (orvaneDescription(), sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! instance->setBusesLayout (layout))
    {
        ADD_FAILURE() << "the hosted plug-in refuses " << channels << " channels";
        return nullptr;
    }
    return instance;
}

inline juce::AudioProcessorParameter& parameter (juce::AudioPluginInstance& instance, const char* identifier)
{
    juce::AudioProcessorParameter* found = PluginHosting::findParameter (instance, identifier);
    if (found == nullptr)
        throw std::runtime_error (std::string ("no hosted parameter ") + identifier);
    return *found;
}

/** Sets a parameter through the host from a value in its own unit, as typed in a host. */
inline void setFromText (juce::AudioPluginInstance& instance, const char* identifier, const char* value)
{
    auto& hostedParameter = parameter (instance, identifier);
    hostedParameter.setValue (hostedParameter.getValueForText (value));
}

/** The shown value of a hosted parameter, as a number. */
inline double shownValue (juce::AudioProcessorParameter& hostedParameter, float normalisedValue)
{
    return hostedParameter.getText (normalisedValue, 1024).getDoubleValue();
}

/** Pumps the message loop until condition holds; false when timeLimitMs passed first. The
    framework's VST3 client tells the host about parameter changes from the plug-in's own
    message thread, some time after they happened, so the host's view of the parameters only
    eventually matches the plug-in's. */
template <typename Condition>
bool eventually (Condition condition, int timeLimitMs = 10000)
{
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) timeLimitMs)
            return false;
        PluginHosting::pumpMessages (5);
    }
    return true;
}

/** Prepares the instance and returns its latency as the host sees it, once the plug-in's
    announcement has been delivered. */
inline int prepare (juce::AudioPluginInstance& instance, int blockSize, double sampleRate = 44100.0)
{
    instance.prepareToPlay (sampleRate, blockSize);
    return PluginHosting::deliveredLatency (instance);
}

/** Streams the input through the instance in host blocks of blockSize samples (the last one
    shorter) and returns what the instance wrote; bypassed blocks go through the host's bypass. */
inline Channels stream (juce::AudioPluginInstance& instance, const Channels& input, int blockSize,
                        bool bypassed = false)
{
    Channels output = input;
    const int channels = (int) output.size();
    const int length = output.empty() ? 0 : (int) output[0].size();
    juce::MidiBuffer midi;
    for (int position = 0; position < length; position += blockSize)
    {
        const int n = std::min (blockSize, length - position);
        std::vector<float*> pointers;
        for (int c = 0; c < channels; ++c)
            pointers.push_back (output[(size_t) c].data() + position);
        juce::AudioBuffer<float> buffer (pointers.data(), channels, n);
        if (bypassed)
            instance.processBlockBypassed (buffer, midi);
        else
            instance.processBlock (buffer, midi);
    }
    return output;
}

/** Silence with a single sample of `amplitude` at `position` in every channel. */
inline Channels impulse (int channels, int length, int position, float amplitude = 0.5f)
{
    Channels signal ((size_t) channels, std::vector<float> ((size_t) length, 0.0f));
    for (auto& channel : signal)
        channel[(size_t) position] = amplitude;
    return signal;
}

/** The plug-in's own state block inside the host's state (the host wraps it with its own). */
inline juce::MemoryBlock pluginStateBlock (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    juce::MemoryBlock component;
    if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = head->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

/** The host's state with the plug-in's own block inside it replaced by `component`. */
inline juce::MemoryBlock withPluginStateBlock (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    juce::MemoryBlock result;
    if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = head->getChildByName ("IComponent"))
        {
            element->deleteAllTextElements();
            element->addTextElement (component.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*head, result);
        }
    return result;
}

/** The attributes of the plug-in's state element in their stored order: identifier, step text. */
inline std::vector<std::pair<std::string, std::string>> storedSteps (juce::AudioPluginInstance& instance)
{
    const juce::MemoryBlock block = pluginStateBlock (instance);
    std::vector<std::pair<std::string, std::string>> steps;
    if (auto element = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (int i = 0; i < element->getNumAttributes(); ++i)
            steps.emplace_back (element->getAttributeName (i).toStdString(),
                                element->getAttributeValue (i).toStdString());
    return steps;
}
} // namespace hosted
