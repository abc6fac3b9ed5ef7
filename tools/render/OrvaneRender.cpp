// orvane-render: renders a WAV file offline through the VST3 plug-in, loaded the way a host loads
// it, with the plug-in's latency compensated so that the output lines up with the input.

#include "ClippedSamples.h"
#include "OfflineRender.h"
#include "OutputFile.h"
#include "ParameterRequests.h"
#include "PluginHosting.h"
#include "ProgressBar.h"
#include "SignalMetrics.h"
#include "WavFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// One block size serves for loading the plug-in, preparing it and rendering, so the instance never
// gets a block larger than it was prepared for.
constexpr int blockSize = 4096;

// Printed to stdout for --help, and to stderr after a command-line error.
const char* const usage =
    "usage: orvane-render INPUT.wav OUTPUT.wav [--set ParameterId=value ...] [--plugin PATH]\n"
    "                     [--reference ORIGINAL.wav]\n"
    "\n"
    "Renders INPUT.wav (mono or stereo WAV, PCM or float) through the plug-in and writes OUTPUT.wav\n"
    "as 32-bit float, the same length as the input and aligned with it: the plug-in's latency is\n"
    "compensated. OUTPUT.wav is replaced only once the render has succeeded. An input cut off short\n"
    "of the length its header declares is rendered as far as it goes, and the tool says so.\n"
    "\n"
    "  --set ParameterId=value  set a parameter first; the identifier as the plug-in stores it\n"
    "                           (e.g. OutputGain, VantrelMode, LookAheadSamples) or its displayed\n"
    "                           name; the value in the parameter's own unit (dB, %, ms, steps),\n"
    "                           optionally followed by that unit: --set OutputGain=-6dB.\n"
    "                           It must be one of the parameter's steps (the error names\n"
    "                           them); on/off parameters take 0 or 1. Repeat for more parameters.\n"
    "  --plugin PATH            the .vst3 bundle to load (default: the one of this build)\n"
    "  --reference ORIGINAL.wav the unclipped original of INPUT.wav (same length, channels and\n"
    "                           rate): the summary then also gives the signal-to-distortion ratio\n"
    "                           of the input and of the output against it, and the improvement\n"
    "\n"
    "The summary line counts the input's clipped samples: per channel, the samples that sit\n"
    "exactly at the channel's largest positive or most negative value in runs of two or more\n"
    "consecutive samples (the flat tops that hard clipping leaves).\n";

// Filled by parseArguments. plugin defaults to the bundle path that the build defines, and
// requests keep the order given on the command line.
struct Arguments
{
    std::string input;
    std::string output;
    std::string plugin = ORVANE_DEFAULT_VST3;
    std::string reference; // empty: no comparison
    std::vector<ParameterRequests::Request> requests;
    bool help = false;
};

// Walks the arguments once. --help or -h returns at once with help set and ignores everything
// else. --set, --plugin and --reference each consume the next argument. Any other word starting
// with -- is rejected, and the remaining words must be exactly two paths.
bool parseArguments (int argc, char** argv, Arguments& arguments, std::string& error)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            arguments.help = true;
            return true;
        }
        if (argument == "--set" || argument == "--plugin" || argument == "--reference")
        {
            // An option given last with no value is an error, not a silent no-op.
            if (i + 1 >= argc)
            {
                error = argument + " needs a value";
                return false;
            }
            const std::string value = argv[++i];
            if (argument == "--plugin")
                arguments.plugin = value;
            else if (argument == "--reference")
                arguments.reference = value;
            else
            {
                ParameterRequests::Request request;
                // A malformed --set stops parsing with the parser's own message. Whether the
                // parameter exists is checked only after the plug-in is loaded.
                if (! ParameterRequests::parse (value, request, error))
                    return false;
                arguments.requests.push_back (request);
            }
        }
        else if (argument.rfind ("--", 0) == 0)
        {
            error = "unknown option " + argument;
            return false;
        }
        else
            positional.push_back (argument);
    }
    if (positional.size() != 2)
    {
        error = "expected INPUT.wav and OUTPUT.wav";
        return false;
    }
    arguments.input = positional[0];
    arguments.output = positional[1];
    return true;
}

// Prints the message on stderr and returns 1, the exit code of a failed render; command-line
// errors exit with 2 instead.
int fail (const std::string& message)
{
    std::fprintf (stderr, "orvane-render: %s\n", message.c_str());
    return 1;
}

// Main buses of the signal's channel count; false when the plug-in refuses that layout.
bool setLayout (juce::AudioPluginInstance& instance, int channels)
{
    // Any channel count other than 1 asks for stereo, which is why run rejects other counts before
    // calling this.
    const juce::AudioChannelSet set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return instance.setBusesLayout (layout);
}

// A file cut off in its audio data is still used as far as it goes, but not without a word.
bool readWavOrWarn (const std::string& path, AudioSignal& signal, std::string& error)
{
    // Returns false only when readWav does. A cut-off file prints a warning and goes on with the
    // frames it holds.
    WavDataLength length;
    if (! readWav (path, signal, error, length))
        return false;
    if (length.isCutOff())
        std::fprintf (stderr, "orvane-render: %s is cut off: its header declares %zu samples per channel, the file holds %zu\n",
                      path.c_str(), length.declaredFrames, length.heldFrames);
    return true;
}

// The order of steps matters. Inputs are read and checked before the plug-in is loaded. The layout
// is set before the parameters are resolved and applied. prepareToPlay comes after both, so the
// latency read afterwards belongs to the final settings. The output file is touched only after the
// render has finished.
int run (const Arguments& arguments)
{
    AudioSignal input;
    std::string error;
    if (! readWavOrWarn (arguments.input, input, error))
        return fail (error);
    // Checked before the plug-in is loaded, so a file with another channel count fails at once.
    if (input.channelCount() != 1 && input.channelCount() != 2)
        return fail (arguments.input + " has " + std::to_string (input.channelCount())
                     + " channels; the plug-in takes mono or stereo");
    AudioSignal reference;
    if (! arguments.reference.empty())
    {
        if (! readWavOrWarn (arguments.reference, reference, error))
            return fail (error);
        // sdrDb needs the reference to match sample for sample. A cut-off reference passes as long
        // as the length it holds matches.
        if (reference.channelCount() != input.channelCount() || reference.length() != input.length()
            || reference.sampleRate != input.sampleRate)
            return fail (arguments.reference + " does not have the shape of " + arguments.input);
    }

    // Initialises JUCE for the rest of run and must exist before the plug-in is loaded. Being
    // declared before the instance, it is destroyed after it.
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::String loadError;
    auto instance = PluginHosting::loadVst3 (arguments.plugin, input.sampleRate, blockSize, loadError);
    if (instance == nullptr)
        return fail (loadError.toStdString());
    if (! setLayout (*instance, input.channelCount()))
        return fail ("the plug-in refuses " + std::string (input.channelCount() == 1 ? "mono" : "stereo") + " audio");

    std::vector<ParameterRequests::Change> changes;
    // Every request is resolved before any is applied, so a bad value leaves all parameters
    // untouched.
    if (! ParameterRequests::resolve (*instance, arguments.requests, changes, error))
        return fail (error);
    ParameterRequests::apply (*instance, changes);
    // Each applied change is echoed on stderr with the plug-in's own text and unit.
    for (const auto& change : changes)
        std::fprintf (stderr, "orvane-render: %s = %s\n", change.parameterId.c_str(), change.shownText.c_str());

    // Non-realtime mode and prepareToPlay come after the parameter changes, so the latency is read
    // from the instance as prepared with them.
    instance->setNonRealtime (true);
    instance->prepareToPlay (input.sampleRate, blockSize);
    const int latency = PluginHosting::pluginLatency (*instance);

    const auto start = std::chrono::steady_clock::now();
    AudioSignal output;
    {
        ProgressBar progress ("orvane-render");
        output = OfflineRender::render (*instance, input, latency, blockSize,
                                        [&progress] (double fraction) { progress.show (fraction); });
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    // Resources are released before writing, since the rendered signal is already complete in
    // output.
    instance->releaseResources();

    // If writing fails, an existing OUTPUT.wav is left as it was.
    if (! replaceWithWav (arguments.output, output, error))
        return fail (error);

    // For example, 441000 samples at 44100 Hz give 10 s; a render taking 2 s then prints 5.0x.
    const double audioSeconds = (double) input.length() / input.sampleRate;
    std::string comparison;
    if (! arguments.reference.empty())
    {
        const double before = sdrDb (reference, input);
        const double after = sdrDb (reference, output);
        char text[160];
        std::snprintf (text, sizeof (text), ", SDR %.2f dB in, %.2f dB out (%+.2f dB)", before, after, after - before);
        comparison = text;
    }
    // The clipped-sample count is taken from the input, not the output, as the usage text
    // describes.
    std::printf ("orvane-render: %s -> %s: %zu samples x %d channel%s at %d Hz, %zu clipped samples found, "
                 "latency %d samples compensated, %.2f s (%.1fx real time)%s\n",
                 arguments.input.c_str(), arguments.output.c_str(), input.length(), input.channelCount(),
                 input.channelCount() == 1 ? "" : "s", input.sampleRate, countClippedSamples (input), latency, seconds,
                 seconds > 0.0 ? audioSeconds / seconds : 0.0, comparison.c_str());
    return 0;
}
} // namespace

// Exit codes: 2 for a command-line error, with the usage on stderr; 0 for help; otherwise run's 0
// or 1.
int main (int argc, char** argv)
{
    Arguments arguments;
    std::string error;
    if (! parseArguments (argc, argv, arguments, error))
    {
        std::fprintf (stderr, "orvane-render: %s\n\n%s", error.c_str(), usage);
        return 2;
    }
    if (arguments.help)
    {
        std::printf ("%s", usage);
        return 0;
    }
    return run (arguments);
}
