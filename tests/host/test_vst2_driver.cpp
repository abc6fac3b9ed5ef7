// The VST2 build, driven the way a VST2 host drives it: the shared library opened with dlopen,
// its entry point called with a minimal host callback, then the plug-in opened, prepared,
// resumed, fed audio, asked for and given its state chunk, and closed. Only the VST2-compatible
// headers are used here, no framework, so the test sees what any such host sees.

#include "StateCuts.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr float sampleRate = 44100.0f;
constexpr int blockSize = 512;
constexpr int channels = 2;

// The plug-in's parameter indices in its flat order.
constexpr int outputGainIndex = 10;
constexpr int vantrelModeIndex = 12;
constexpr int limiterModeIndex = 13;
constexpr int lookAheadIndex = 17;

// Opcode numbers as VST2 hosts send and expect them. The VST2-compatible headers do not know
// these three and give their names placeholder numbers instead, so the names would hide what a
// host sees.
constexpr int hostIoChangedOpcode = 13; // audioMasterIOChanged: the latency changed
constexpr int setBypassOpcode = 44;     // effSetBypass
constexpr int getTailSizeOpcode = 52;   // effGetTailSize

// The header's placeholders for two of them, which it marks deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
constexpr int headerIoChangedOpcode = audioMasterIOChanged;
constexpr int headerGetTailSizeOpcode = effGetTailSize;
#pragma GCC diagnostic pop

// What the plug-in sent to the host, from whichever thread it called on.
std::atomic<int> ioChangedCalls { 0 };            // with the real number
std::atomic<int> headerIoChangedCalls { 0 };      // with the header's placeholder

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    if (opcode == hostIoChangedOpcode)
        ++ioChangedCalls;
    if (opcode == headerIoChangedOpcode)
        ++headerIoChangedCalls;

    switch (opcode)
    {
        case audioMasterVersion: return kVstVersion;
        case audioMasterGetSampleRate: return (VstIntPtr) sampleRate;
        case audioMasterGetBlockSize: return blockSize;
        default: return 0; // no time info, no host features
    }
}

using PluginMain = AEffect* (*) (audioMasterCallback);

class Vst2Plugin
{
public:
    Vst2Plugin()
    {
        // The library stays loaded for the rest of the process: hosts do the same, and the
        // framework inside keeps threads of its own.
        void* library = dlopen (ORVANE_VST2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            ADD_FAILURE() << dlerror();
            return;
        }
        auto main = reinterpret_cast<PluginMain> (dlsym (library, "VSTPluginMain"));
        if (main == nullptr)
        {
            ADD_FAILURE() << "no VSTPluginMain in " << ORVANE_VST2_LIBRARY;
            return;
        }
        effect = main (hostCallback);
        if (effect != nullptr)
            dispatch (effOpen);
    }

    ~Vst2Plugin()
    {
        if (effect != nullptr)
            dispatch (effClose); // the plug-in deletes itself
    }

    Vst2Plugin (const Vst2Plugin&) = delete;
    Vst2Plugin& operator= (const Vst2Plugin&) = delete;

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* pointer = nullptr, float option = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, pointer, option);
    }

    std::string text (int opcode, int index = 0)
    {
        char buffer[256] {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    void prepareAndResume()
    {
        dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch (effSetBlockSize, 0, blockSize);
        dispatch (effMainsChanged, 0, 1);
    }

    // Runs planar input through processReplacing in host blocks; returns the output.
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input)
    {
        std::vector<std::vector<float>> output (input.size(), std::vector<float> (input[0].size()));
        for (size_t position = 0; position < input[0].size(); position += blockSize)
        {
            const int n = (int) std::min<size_t> (blockSize, input[0].size() - position);
            float* in[channels];
            float* out[channels];
            for (int c = 0; c < channels; ++c)
            {
                in[c] = const_cast<float*> (input[(size_t) c].data()) + position;
                out[c] = output[(size_t) c].data() + position;
            }
            effect->processReplacing (effect, in, out, n);
        }
        return output;
    }

    float peakOfProcessed (const std::vector<std::vector<float>>& input)
    {
        float peak = 0.0f;
        for (const auto& channel : process (input))
            for (const float x : channel)
                peak = std::max (peak, std::abs (x));
        return peak;
    }

    void setChunk (const char* bytes, size_t size)
    {
        // An exactly sized heap copy, so a sanitizer sees any read past the chunk.
        const auto copy = std::make_unique<char[]> (size);
        std::memcpy (copy.get(), bytes, size);
        dispatch (effSetChunk, 0, (VstIntPtr) size, copy.get());
    }

    std::vector<float> parameters()
    {
        std::vector<float> values;
        for (int i = 0; i < effect->numParams; ++i)
            values.push_back (effect->getParameter (effect, i));
        return values;
    }

    std::vector<char> chunk()
    {
        void* data = nullptr;
        const VstIntPtr size = dispatch (effGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        const char* bytes = static_cast<const char*> (data);
        return { bytes, bytes + size };
    }

    AEffect* effect = nullptr;
};

TEST (Vst2Driver, OpensAndDescribesItself)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    const AEffect& effect = *plugin.effect;
    EXPECT_EQ (effect.magic, kEffectMagic);
    EXPECT_EQ (effect.numInputs, 2);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_EQ (effect.numParams, 18); // no host bypass parameter in VST2
    EXPECT_EQ (effect.numPrograms, 1);
    EXPECT_EQ (effect.uniqueID, (VstInt32) CCONST ('K', 'v', 'z', 'q'));
    EXPECT_EQ (effect.version, 0x10700);
    EXPECT_NE (effect.flags & effFlagsCanReplacing, 0);
    EXPECT_NE (effect.flags & effFlagsProgramChunks, 0);
    EXPECT_NE (effect.flags & effFlagsHasEditor, 0);
    EXPECT_EQ (effect.flags & effFlagsIsSynth, 0);

    EXPECT_EQ (plugin.text (effGetEffectName), "Orvane");
    EXPECT_EQ (plugin.text (effGetVendorString), "Tessmoor");
    EXPECT_EQ (plugin.dispatch (effGetPlugCategory), kPlugCategRestoration);
    EXPECT_EQ (plugin.text (effGetParamName, vantrelModeIndex), "VantrelMode");
    EXPECT_EQ (plugin.text (effGetParamName, outputGainIndex), "OutputGain");
    EXPECT_EQ (plugin.text (effGetParamLabel, outputGainIndex), "dB");
}

TEST (Vst2Driver, ProcessesWithTheDelayItReports)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    plugin.effect->setParameter (plugin.effect, vantrelModeIndex, 0.0f); // only the delay remains
    plugin.prepareAndResume();
    const int delay = plugin.effect->initialDelay;
    EXPECT_GT (delay, 2047);

    const int impulseAt = 300;
    std::vector<std::vector<float>> input (channels, std::vector<float> ((size_t) (impulseAt + delay + 4 * blockSize)));
    for (auto& channel : input)
        channel[impulseAt] = 0.5f;
    const auto output = plugin.process (input);
    for (int c = 0; c < channels; ++c)
        for (size_t i = 0; i < output[(size_t) c].size(); ++i)
            ASSERT_EQ (output[(size_t) c][i], i == (size_t) (impulseAt + delay) ? 0.5f : 0.0f)
                << "channel " << c << ", sample " << i;

    plugin.dispatch (effMainsChanged, 0, 0);
}

TEST (Vst2Driver, TheStateChunkRoundTrips)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    plugin.prepareAndResume();
    AEffect* effect = plugin.effect;
    effect->setParameter (effect, vantrelModeIndex, 0.0f);
    effect->setParameter (effect, outputGainIndex, 0.25f);
    std::vector<float> saved;
    for (int i = 0; i < effect->numParams; ++i)
        saved.push_back (effect->getParameter (effect, i));

    const std::vector<char> chunk = plugin.chunk();
    ASSERT_GT (chunk.size(), 9u);
    // The plug-in's own block, as the host stores it: magic, text length, one-line XML, zero.
    EXPECT_EQ (std::memcmp (chunk.data(), "\x56\x43\x32\x21", 4), 0);
    std::uint32_t length = 0;
    std::memcpy (&length, chunk.data() + 4, 4);
    EXPECT_EQ (length, chunk.size() - 9);
    EXPECT_EQ (chunk.back(), '\0');
    const std::string text (chunk.data() + 8);
    EXPECT_NE (text.find ("<Orvane "), std::string::npos) << text;
    EXPECT_NE (text.find (" VantrelMode=\"0\""), std::string::npos) << text;

    effect->setParameter (effect, vantrelModeIndex, 1.0f);
    effect->setParameter (effect, outputGainIndex, 0.75f);
    EXPECT_NE (effect->getParameter (effect, outputGainIndex), saved[outputGainIndex]);

    std::vector<char> copy = chunk;
    plugin.dispatch (effSetChunk, 0, (VstIntPtr) copy.size(), copy.data());
    for (int i = 0; i < effect->numParams; ++i)
        EXPECT_EQ (effect->getParameter (effect, i), saved[(size_t) i]) << "parameter " << i;
    EXPECT_EQ (plugin.chunk(), chunk);

    plugin.dispatch (effMainsChanged, 0, 0);
}
// A saved chunk cut to any length, as a damaged project may hand it over: the plug-in restores the
// whole state or keeps every value it has.
TEST (Vst2Driver, EveryCutOfTheStateChunkRestoresAllOfItOrChangesNothing)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    AEffect* effect = plugin.effect;
    const std::vector<char> untouchedChunk = plugin.chunk();
    const std::vector<float> untouched = plugin.parameters();
    for (int i = 0; i < effect->numParams; ++i)
        effect->setParameter (effect, i, untouched[(size_t) i] < 0.5f ? 0.8f : 0.2f);
    const std::vector<float> saved = plugin.parameters();
    for (int i = 0; i < effect->numParams; ++i)
        ASSERT_NE (saved[(size_t) i], untouched[(size_t) i]) << "parameter " << i;
    const std::vector<char> chunk = plugin.chunk();
    ASSERT_GT (chunk.size(), 9u);

    const int restoring = restoringCuts (
        chunk.size(), saved, untouched, [&] { plugin.setChunk (untouchedChunk.data(), untouchedChunk.size()); },
        [&] (size_t length) { plugin.setChunk (chunk.data(), length); }, [&] { return plugin.parameters(); });
    EXPECT_EQ (restoring, 2); // the whole text, with and without its zero byte
}

// The VST2-compatible headers give the latency-change, bypass and tail-size opcodes placeholder
// numbers, and the framework's VST2 client is built against them: it sends and answers those
// placeholders, never the numbers hosts use. This pins that limitation (the VST3 has all three).
TEST (Vst2Driver, LatencyBypassAndTailOpcodesOfRealHostsAreNeitherSentNorAnswered)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    AEffect* effect = plugin.effect;
    effect->setParameter (effect, vantrelModeIndex, 0.0f);
    effect->setParameter (effect, limiterModeIndex, 0.0f);
    effect->setParameter (effect, outputGainIndex, 180.0f / 480.0f); // -6 dB
    plugin.prepareAndResume();
    const int delay = effect->initialDelay;

    // Tail size: a real host's request goes unanswered; the placeholder would get the tail, which
    // is the latency.
    EXPECT_EQ (plugin.dispatch (getTailSizeOpcode), 0);
    EXPECT_NEAR ((double) plugin.dispatch (headerGetTailSizeOpcode), (double) delay, 1.0);

    // Bypass: the plug-in says it can, but a real host's request is not taken: the output still
    // has the output gain.
    char bypass[] = "bypass";
    EXPECT_EQ (plugin.dispatch (effCanDo, 0, 0, bypass), 1);
    EXPECT_EQ (plugin.dispatch (setBypassOpcode, 0, 1), 0);
    std::vector<std::vector<float>> impulse (channels, std::vector<float> ((size_t) (delay + 4 * blockSize)));
    for (auto& channel : impulse)
        channel[100] = 0.5f;
    EXPECT_NEAR (plugin.peakOfProcessed (impulse), 0.5f * std::pow (10.0f, -6.0f / 20.0f), 1e-6f);

    // Latency: a longer look-ahead prepares again at the next block with a longer latency, which
    // the plug-in announces with the placeholder only.
    const int placeholdersBefore = headerIoChangedCalls.load();
    const int callsBefore = ioChangedCalls.load();
    effect->setParameter (effect, lookAheadIndex, 1.0f);
    plugin.process (impulse);
    EXPECT_GT (effect->initialDelay, delay);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (headerIoChangedCalls.load() == placeholdersBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    EXPECT_GT (headerIoChangedCalls.load(), placeholdersBefore);
    EXPECT_EQ (ioChangedCalls.load(), callsBefore);

    plugin.dispatch (effMainsChanged, 0, 0);
}
} // namespace
