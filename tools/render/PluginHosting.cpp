/*
 * Loads a VST3 bundle into a hosted instance and answers questions about it. describeVst3 resolves
 * the path and takes the bundle's first description, createVst3Instance builds an instance from a
 * description, and loadVst3 chains the two. pluginLatency asks the plug-in's VST3 audio processor
 * directly through the framework's extensions visitor, and deliveredLatency pumps the message loop
 * until the instance's own value agrees with it. findParameter turns a plug-in identifier into the
 * host-side hashed identifier and falls back to the displayed name.
 */
#include "PluginHosting.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <filesystem>
#include <system_error>

namespace PluginHosting
{
namespace
{
// The framework takes absolute paths ending in the bundle's name; relative paths and ".." are
// resolved first.
juce::String absoluteBundlePath (const juce::String& path)
{
    std::error_code failure;
    const auto resolved = std::filesystem::weakly_canonical (std::filesystem::absolute (path.toStdString()), failure);
    // On any error the given text is returned unchanged; otherwise "..", "." and relative parts
    // are resolved, e.g. "../X.vst3" run from /a/b becomes /a/X.vst3.
    return failure ? path : juce::String (resolved.string());
}
} // namespace

juce::PluginDescription describeVst3 (const juce::String& givenPath, juce::String& error)
{
    const juce::String bundlePath = absoluteBundlePath (givenPath);
    // Checked before scanning so that a missing bundle is reported with the path as the user gave
    // it.
    if (! juce::File (bundlePath).exists())
    {
        error = "no plug-in at " + givenPath;
        return {};
    }
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundlePath);
    if (descriptions.isEmpty())
    {
        error = bundlePath + " holds no VST3 plug-in that can be loaded";
        return {};
    }
    // A bundle holding several plug-ins yields only its first description.
    return *descriptions[0];
}

std::unique_ptr<juce::AudioPluginInstance> createVst3Instance (const juce::PluginDescription& description,
                                                               double sampleRate, int blockSize, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::String reason;
    // The framework's reason is appended to the message only when it has one.
    auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, reason);
    if (instance == nullptr)
        error = "cannot create the plug-in of " + description.fileOrIdentifier
                + (reason.isNotEmpty() ? ": " + reason : juce::String());
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& bundlePath, double sampleRate,
                                                     int blockSize, juce::String& error)
{
    const juce::PluginDescription description = describeVst3 (bundlePath, error);
    // Creation runs only when error is empty after describing, so an error that is already
    // non-empty on entry also yields null.
    return error.isEmpty() ? createVst3Instance (description, sampleRate, blockSize, error) : nullptr;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

int pluginLatency (juce::AudioPluginInstance& instance)
{
    struct Vst3Latency : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            // queryInterface adds a reference to the processor it returns; release gives it back
            // once the latency is read.
            Steinberg::Vst::IComponent* component = client.getIComponentPtr();
            Steinberg::Vst::IAudioProcessor* processor = nullptr;
            if (component != nullptr
                && component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor))
                       == Steinberg::kResultOk
                && processor != nullptr)
            {
                latency = (int) processor->getLatencySamples();
                processor->release();
            }
        }
        // Stays -1 when the instance is not a VST3 client or the query fails, and then the
        // instance's own value is returned.
        int latency = -1;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.latency >= 0 ? visitor.latency : instance.getLatencySamples();
}

int deliveredLatency (juce::AudioPluginInstance& instance, int timeLimitMs)
{
    const int expected = pluginLatency (instance);
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    // The unsigned subtraction still measures elapsed time correctly when the millisecond counter
    // wraps around.
    while (instance.getLatencySamples() != expected
           && juce::Time::getMillisecondCounter() - start < (juce::uint32) timeLimitMs)
        pumpMessages (5);
    // Returned even after a timeout, so a caller can compare it with pluginLatency to see whether
    // it caught up.
    return instance.getLatencySamples();
}

juce::String vst3ParameterIdFor (const juce::String& pluginParameterId)
{
    // The framework's VST3 client hashes the identifier and clears the top bit (its default
    // compatibility setting for hosts that dislike negative identifiers).
    return juce::String ((juce::uint32) pluginParameterId.hashCode() & 0x7fffffffu);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& identifierOrName)
{
    const juce::String hostId = vst3ParameterIdFor (identifierOrName);
    juce::AudioProcessorParameter* byName = nullptr;
    // An identifier match returns at once; only the first name match is remembered, and it is used
    // only when no parameter matches by identifier.
    for (auto* parameter : instance.getParameters())
    {
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == hostId)
                return parameter;
        if (byName == nullptr && parameter->getName (1024) == identifierOrName)
            byName = parameter;
    }
    return byName;
}
} // namespace PluginHosting
