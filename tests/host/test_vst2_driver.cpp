// The VST2 build, driven the way a VST2 host drives it: the shared library opened with dlopen,
// its entry point called with a minimal host callback, then the plug-in opened, given a speaker
// arrangement and asked for its pins, prepared, resumed, fed audio, bypassed, asked for its tail
// and for and given its state chunk, and closed. Only the system's VST2-compatible headers are
// used here, no framework, so the test sees what any such host sees; the numbers those headers
// lack are written out.

#include "DelayedStream.h"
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
#include <ostream>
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

// Numbers the VST2-compatible headers do not know, as VST2 hosts send and expect them. The
// headers give these names placeholders, and the plug-in is built against a copy that puts the
// numbers in; written out here, so that the copy is checked and not compared with itself.
constexpr int hostIoChangedOpcode = 13; // audioMasterIOChanged: the latency changed
constexpr int setBypassOpcode = 44;     // effSetBypass
constexpr int getTailSizeOpcode = 52;   // effGetTailSize
constexpr int pinIsActive = 1;          // kVstPinIsActive
constexpr int pinIsStereo = 2;          // kVstPinIsStereo: the first pin of a stereo pair
constexpr int pinUseSpeaker = 4;        // kVstPinUseSpeaker
constexpr int speakerC = 3;             // kSpeakerC: the channel of a mono layout

// The headers' placeholders are 100000 plus a line number.
constexpr int firstPlaceholder = 100000;

// What the plug-in sent to the host, from whichever thread it called on.
std::atomic<int> delayAtIoChanged { -1 }; // initialDelay when the last latency change came in
std::atomic<int> placeholderCalls { 0 };

VstIntPtr hostCallback (AEffect* effect, int opcode, int, VstIntPtr, void*, float)
{
    if (opcode == hostIoChangedOpcode)
        delayAtIoChanged = effect != nullptr ? effect->initialDelay : -1;
    if (opcode >= firstPlaceholder)
        ++placeholderCalls;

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

// The repair off and the limiter only delaying, at unity gains: the output is the input moved by
// the latency, sample for sample.
void makeTransparent (AEffect* effect)
{
    effect->setParameter (effect, vantrelModeIndex, 0.0f);
    effect->setParameter (effect, limiterModeIndex, 0.0f);
}

// Bypass through the plug-in's own switch, which it says it has: the input comes out as it went
// in, delayed by the latency, though the settings would change it (an output gain of -6 dB).
TEST (Vst2Driver, TheHostsBypassPassesTheInputDelayedByTheLatency)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    AEffect* effect = plugin.effect;
    effect->setParameter (effect, outputGainIndex, 180.0f / 480.0f);
    plugin.prepareAndResume();
    const int delay = effect->initialDelay;
    char bypass[] = "bypass";
    EXPECT_EQ (plugin.dispatch (effCanDo, 0, 0, bypass), 1);

    EXPECT_EQ (plugin.dispatch (setBypassOpcode, 0, 1), 1);
    const delayed::Channels input = delayed::ramp (channels, delay + 3000);
    EXPECT_EQ (delayed::firstDelayMismatch (input, plugin.process (input), delay), -1);

    plugin.dispatch (effMainsChanged, 0, 0);
}

// Processing, bypassed through that switch and processing again: the delayed input throughout,
// across both switches; nothing taken in before a switch is replayed or dropped.
TEST (Vst2Driver, TheHostsBypassKeepsTheTimingWithNeitherStaleAudioNorAGap)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    makeTransparent (plugin.effect);
    plugin.prepareAndResume();
    const int delay = plugin.effect->initialDelay;

    const int segment = 2 * delay + 3000;
    const delayed::Channels input = delayed::ramp (channels, 3 * segment);
    delayed::Channels output (channels);
    delayed::append (output, plugin.process (delayed::part (input, 0, segment)));
    EXPECT_EQ (plugin.dispatch (setBypassOpcode, 0, 1), 1);
    delayed::append (output, plugin.process (delayed::part (input, segment, segment)));
    EXPECT_EQ (plugin.dispatch (setBypassOpcode, 0, 0), 1);
    delayed::append (output, plugin.process (delayed::part (input, 2 * segment, segment)));
    EXPECT_EQ (delayed::firstDelayMismatch (input, output, delay), -1);

    plugin.dispatch (effMainsChanged, 0, 0);
}

// The tail is the latency, as the VST3 reports it, in samples. A longer look-ahead prepares again
// at the next block: the host hears of it by the latency-change call, when initialDelay already
// holds the new latency, and the output is the input at that delay. No call carries a number the
// host does not know.
TEST (Vst2Driver, ALookAheadChangeReachesTheHostWithTheNewLatency)
{
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    AEffect* effect = plugin.effect;
    makeTransparent (effect);
    plugin.prepareAndResume();
    const int delay = effect->initialDelay;
    EXPECT_EQ (plugin.dispatch (getTailSizeOpcode), delay);
    plugin.process (delayed::ramp (channels, 4 * blockSize));

    effect->setParameter (effect, lookAheadIndex, 1.0f);
    const delayed::Channels input = delayed::ramp (channels, 20000);
    const delayed::Channels output = plugin.process (input);
    const int longDelay = effect->initialDelay;
    EXPECT_GT (longDelay, delay);
    EXPECT_EQ (delayed::firstDelayMismatch (input, output, longDelay), -1);
    EXPECT_EQ (plugin.dispatch (getTailSizeOpcode), longDelay);

    // The call comes from the plug-in's message thread, after the announcement of the first
    // latency, if that one has not come yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (delayAtIoChanged.load() != longDelay && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    EXPECT_EQ (delayAtIoChanged.load(), longDelay);
    EXPECT_EQ (placeholderCalls.load(), 0);

    plugin.dispatch (effMainsChanged, 0, 0);
}

// The pins of each layout the plug-in takes, as the host sets it: active pins given by speaker,
// the first of a stereo pair marked, each channel's speaker type; no pin beyond the layout.
struct PinLayout
{
    const char* name;
    int arrangementType;
    std::vector<int> flags;        // per pin
    std::vector<int> speakerTypes; // per channel
};

void PrintTo (const PinLayout& layout, std::ostream* os) { *os << layout.name; }

class Vst2Pins : public ::testing::TestWithParam<PinLayout>
{
};

TEST_P (Vst2Pins, CarryTheFlagsAndSpeakerTypesHostsRead)
{
    const PinLayout& layout = GetParam();
    const int count = (int) layout.flags.size();
    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);

    // Input and output arrangements as the host passes them, each with room for two channels.
    alignas (VstSpeakerArrangement) unsigned char requests[2][sizeof (VstSpeakerArrangement)
                                                              + channels * sizeof (VstSpeakerProperties)] {};
    VstSpeakerArrangement* request[2];
    for (int bus = 0; bus < 2; ++bus)
    {
        request[bus] = reinterpret_cast<VstSpeakerArrangement*> (requests[bus]);
        request[bus]->type = layout.arrangementType;
        request[bus]->numChannels = count;
    }
    ASSERT_EQ (plugin.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) request[0], request[1]), 1);

    for (const int opcode : { (int) effGetInputProperties, (int) effGetOutputProperties })
    {
        for (int pin = 0; pin < count; ++pin)
        {
            SCOPED_TRACE ("opcode " + std::to_string (opcode) + ", pin " + std::to_string (pin));
            VstPinProperties properties {};
            ASSERT_EQ (plugin.dispatch (opcode, pin, 0, &properties), 1);
            EXPECT_EQ (properties.flags, layout.flags[(size_t) pin]);
            EXPECT_EQ (properties.arrangementType, layout.arrangementType);
        }
        VstPinProperties beyond {};
        EXPECT_EQ (plugin.dispatch (opcode, count, 0, &beyond), 0);
    }

    VstSpeakerArrangement* arrangements[2] {};
    ASSERT_EQ (plugin.dispatch (effGetSpeakerArrangement, 0, (VstIntPtr) &arrangements[0], &arrangements[1]), 1);
    for (const VstSpeakerArrangement* arrangement : arrangements)
    {
        ASSERT_NE (arrangement, nullptr);
        EXPECT_EQ (arrangement->type, layout.arrangementType);
        ASSERT_EQ (arrangement->numChannels, count);
        for (int c = 0; c < count; ++c)
            EXPECT_EQ (arrangement->speakers[c].type, layout.speakerTypes[(size_t) c]) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, Vst2Pins,
                          ::testing::Values (PinLayout { "Mono", kSpeakerArrMono, { pinIsActive | pinUseSpeaker }, { speakerC } },
                                             PinLayout { "Stereo", kSpeakerArrStereo,
                                                         { pinIsActive | pinUseSpeaker | pinIsStereo, pinIsActive | pinUseSpeaker },
                                                         { kSpeakerL, kSpeakerR } }),
                          [] (const ::testing::TestParamInfo<PinLayout>& row) { return std::string (row.param.name); });
} // namespace
