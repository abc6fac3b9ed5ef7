// orvane-render end to end: the program as a user runs it, on files, through the built VST3.

#include "AudioSignal.h"
#include "SignalMetrics.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// posix_spawn is given this so the tool runs with the test process's own environment.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

// Sample rate of every recording written here; makeRecording turns sample index i into time as i /
// sampleRate, so 0.1 s is 4410 frames.
constexpr int sampleRate = 44100;
// Upper clip level of both channels and lower level of the left one; the right channel is clipped
// below at -0.4 instead.
constexpr float clipLevel = 0.5f;

// Outcome of one run of the tool; exitCode stays -1 when the program could not be spawned at all.
struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Whole file as raw bytes; a file that cannot be opened reads as an empty string, which the
// failure test relies on when it compares out.wav with what it wrote there.
std::string contentsOf (const fs::path& path)
{
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

// Each test gets its own empty temporary folder for inputs, outputs and the tool's captured
// streams.
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A parameterised case's name holds a '/', which would nest the folder in one left behind.
        std::string testName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised name reads like FailsClearlyAndLeavesTheOutputAlone/UnknownParameter and
        // becomes FailsClearlyAndLeavesTheOutputAlone-UnknownParameter.
        std::replace (testName.begin(), testName.end(), '/', '-');
        // The process id keeps concurrent runs of the test binary apart, and the test name keeps
        // the tests of one run apart.
        folder = fs::temp_directory_path() / ("orvane-render-test-" + std::to_string (getpid()) + "-" + testName);
        // A folder of the same name left from an earlier process would otherwise leak stray files
        // into fileNames.
        fs::remove_all (folder);
        fs::create_directories (folder);
    }
    // Runs after failed assertions too, so nothing stays behind either way.
    void TearDown() override { fs::remove_all (folder); }

    fs::path file (const std::string& name) const { return folder / name; }

    // Sorted, so the result can be compared with a literal list whatever order the directory
    // yields.
    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator (folder))
            names.push_back (entry.path().filename().string());
        std::sort (names.begin(), names.end());
        return names;
    }

    // What the tool said, with the files named as a user in this folder would name them.
    std::string withoutFolder (std::string text) const
    {
        // The trailing slash makes /tmp/x/in.wav become in.wav and not /in.wav.
        const std::string prefix = folder.string() + "/";
        // After an erase the following text has moved down to position at, so searching again from
        // at misses nothing: "/tmp/x/in.wav and /tmp/x/out.wav" becomes "in.wav and out.wav".
        for (auto at = text.find (prefix); at != std::string::npos; at = text.find (prefix, at))
            text.erase (at, prefix.size());
        return text;
    }

    // Runs the tool with these arguments, waits for it to end, and returns its exit code and
    // everything it wrote to its standard output and error.
    ToolRun render (const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> words { ORVANE_RENDER_PROGRAM };
        words.insert (words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers point into the strings of words, which must stay alive until posix_spawn
        // has returned.
        for (auto& word : words)
            argv.push_back (word.data());
        // posix_spawn needs a null-terminated argument vector.
        argv.push_back (nullptr);

        const std::string outPath = (folder / "stdout.txt").string();
        const std::string errPath = (folder / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // In the child, descriptors 1 and 2 are opened on the capture files, truncated, so each
        // run starts with empty files.
        posix_spawn_file_actions_addopen (&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        ToolRun run;
        // posix_spawn, unlike posix_spawnp, does no PATH search, so ORVANE_RENDER_PROGRAM must be
        // a path; when spawning fails, exitCode stays -1 and the capture files are read, or are
        // empty when they were never created.
        if (posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        {
            int status = 0;
            waitpid (child, &status, 0);
            // A death by signal is reported as 128 plus the signal number, as shells do, so a
            // crash can never read as exit code 0.
            run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }
        posix_spawn_file_actions_destroy (&actions);
        run.out = contentsOf (outPath);
        run.err = contentsOf (errPath);
        // The capture files are removed so they never show up among the files a test checks for
        // leftovers.
        fs::remove (outPath);
        fs::remove (errPath);
        return run;
    }

    // Set in SetUp and removed with all its contents in TearDown.
    fs::path folder;
};

// Two tones, the left one hard-clipped at clipLevel, the right one clipped asymmetrically. Plain
// low tones, so every clipped stretch is a run of many samples.
struct TestRecording
{
    // The unclipped tones, the reference for measuring the repair.
    AudioSignal original;
    // The same tones after clipping, which is what the tool is given as its input.
    AudioSignal clipped;
    std::size_t clippedSamples = 0; // samples of the original at or beyond the clip levels
};

// Left channel: 0.8 times a 220 Hz sine, clamped to -0.5..0.5. Right channel: 0.6 times a 330 Hz
// sine, phase 0.5, clamped to -0.4..0.5.
TestRecording makeRecording (double seconds)
{
    TestRecording recording;
    // The cast truncates: 0.25 s gives 11025 frames, 1 s gives 44100.
    const auto length = (std::size_t) (seconds * sampleRate);
    recording.original = makeSilence (2, length, sampleRate);
    recording.clipped = makeSilence (2, length, sampleRate);
    const float lower[2] = { -clipLevel, -0.4f };
    for (std::size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / sampleRate;
        const float left = (float) (0.8 * std::sin (2 * M_PI * 220 * t));
        const float right = (float) (0.6 * std::sin (2 * M_PI * 330 * t + 0.5));
        const float values[2] = { left, right };
        for (int c = 0; c < 2; ++c)
        {
            recording.original.channels[(size_t) c][i] = values[c];
            recording.clipped.channels[(size_t) c][i] = std::clamp (values[c], lower[c], clipLevel);
            // Counted in both channels and summed, and samples exactly at a level count too,
            // although the clamp leaves them unchanged.
            if (values[c] >= clipLevel || values[c] <= lower[c])
                ++recording.clippedSamples;
        }
    }
    return recording;
}

// EXPECT and not ASSERT, so an unreadable file gives an empty signal and the test goes on; the
// callers' length assertions then stop it.
AudioSignal readBack (const fs::path& path)
{
    AudioSignal signal;
    std::string error;
    EXPECT_TRUE (readWav (path.string(), signal, error)) << error;
    return signal;
}

// The ASSERTs return only from this helper, so a shape mismatch skips the sample comparison but
// not the rest of the test.
void expectSameSignal (const AudioSignal& output, const AudioSignal& expected)
{
    ASSERT_EQ (output.channelCount(), expected.channelCount());
    ASSERT_EQ (output.length(), expected.length());
    EXPECT_EQ (output.sampleRate, expected.sampleRate);
    for (size_t c = 0; c < output.channels.size(); ++c)
    {
        // The expected channel is at least as long, by the length assertion above.
        const auto mismatch = std::mismatch (output.channels[c].begin(), output.channels[c].end(),
                                             expected.channels[c].begin());
        // The streamed message is only evaluated when the check fails, so the end iterator is
        // never dereferenced on a match.
        EXPECT_EQ (mismatch.first, output.channels[c].end())
            << "channel " << c << " differs first at sample " << (mismatch.first - output.channels[c].begin()) << ": "
            << *mismatch.first << " instead of " << *mismatch.second;
    }
}

// The repair off, the gains at 0 dB and the limiter only delaying: the plug-in only delays, and
// the tool compensates that delay exactly, so the output is the input sample for sample.
TEST_F (RenderTool, WithTheRepairOffTheOutputIsTheInputAligned)
{
    // Half a second: 22050 frames per channel.
    const TestRecording recording = makeRecording (0.5);
    ASSERT_TRUE (writeWavFloat32 (file ("clipped.wav").string(), recording.clipped));

    // Each pass writes over out.wav, so the second pass is checked on its own output.
    for (const char* lookAhead : { "LookAheadSamples=2", "LookAheadSamples=0" }) // a longer latency, then the default
    {
        SCOPED_TRACE (lookAhead);
        // VantrelMode=0 turns the repair off and LimiterMode=0 leaves the limiter only delaying,
        // so the output should be the input exactly.
        const ToolRun run = render ({ file ("clipped.wav").string(), file ("out.wav").string(), "--set", "VantrelMode=0",
                                      "--set", "LimiterMode=0", "--set", lookAhead });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        expectSameSignal (readBack (file ("out.wav")), recording.clipped);

        // One summary line, with the clipped samples of the input counted.
        EXPECT_EQ (std::count (run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        // clippedSamples is the total over both channels, so the tool's count must cover both
        // channels as well.
        EXPECT_NE (run.out.find (std::to_string (recording.clippedSamples) + " clipped samples found"),
                   std::string::npos)
            << run.out;
        EXPECT_NE (run.out.find (std::to_string (recording.clipped.length()) + " samples"), std::string::npos) << run.out;
        // The tool echoes each setting on its error output as Identifier = value.
        EXPECT_NE (run.err.find ("VantrelMode = 0"), std::string::npos) << run.err;
    }
}

// A mono input at -6 dB output gain: the value is typed with its unit and echoed back in the
// parameter's own format, -6.0 dB.
TEST_F (RenderTool, ValuesAreTakenInTheParametersOwnUnits)
{
    const TestRecording recording = makeRecording (0.25);
    AudioSignal mono = recording.clipped;
    // Only the left channel is kept, 11025 frames of it.
    mono.channels.resize (1);
    ASSERT_TRUE (writeWavFloat32 (file ("mono.wav").string(), mono));

    const ToolRun run = render ({ file ("mono.wav").string(), file ("out.wav").string(), "--set", "VantrelMode=0", "--set",
                              "OutputGain=-6 dB" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_NE (run.err.find ("OutputGain = -6.0 dB"), std::string::npos) << run.err;

    const AudioSignal output = readBack (file ("out.wav"));
    ASSERT_EQ (output.channelCount(), 1);
    ASSERT_EQ (output.length(), mono.length());
    // 10^(-6/20) ≈ 0.5012, the linear factor that every sample must have been scaled by.
    const float gain = std::pow (10.0f, -6.0f / 20.0f);
    for (std::size_t i = 0; i < mono.length(); ++i)
        ASSERT_NEAR (output.channels[0][i], mono.channels[0][i] * gain, 1e-6f) << "sample " << i;
}

// The default settings repair: the output is closer to the unclipped original than the clipped
// input was, which it can only be when it is also aligned with it.
TEST_F (RenderTool, TheDefaultRenderRepairsAndStaysAligned)
{
    // One second, long enough for a stable SDR measure.
    const TestRecording recording = makeRecording (1.0);
    ASSERT_TRUE (writeWavFloat32 (file ("clipped.wav").string(), recording.clipped));
    ASSERT_TRUE (writeWavFloat32 (file ("original.wav").string(), recording.original));
    // A file already exists at the output path, so the tool has to replace it.
    fs::path output = file ("repaired.wav");
    { std::ofstream (output) << "an older render"; }

    const ToolRun run =
        render ({ file ("clipped.wav").string(), output.string(), "--reference", file ("original.wav").string() });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const AudioSignal repaired = readBack (output);
    ASSERT_EQ (repaired.length(), recording.clipped.length());
    // The baseline: how far the clipped input is from the original; the repair must gain more than
    // 3 dB over it.
    const double before = sdrDb (recording.original, recording.clipped);
    const double after = sdrDb (recording.original, repaired);
    EXPECT_GT (after, before + 3.0) << "SDR " << before << " dB clipped, " << after << " dB repaired";

    // The summary prints both SDRs with two decimals and a signed difference, e.g. before 12.3456,
    // after 20.1 gives "SDR 12.35 dB in, 20.10 dB out (+7.75 dB)".
    char expected[160];
    std::snprintf (expected, sizeof (expected), "SDR %.2f dB in, %.2f dB out (%+.2f dB)", before, after, after - before);
    EXPECT_NE (run.out.find (expected), std::string::npos) << run.out << "expected: " << expected;

    // Nothing left behind but the inputs and the output.
    EXPECT_EQ (fileNames(), (std::vector<std::string> { "clipped.wav", "original.wav", "repaired.wav" }));
}

// One failing invocation; the name becomes the test's suffix.
struct FailureRow
{
    const char* name;
    std::vector<std::string> arguments; // "IN" and "OUT" stand for the input and output files
    const char* message;                // part of what the tool must say, the files named without their folder
};

class RenderToolFailure : public RenderTool, public ::testing::WithParamInterface<FailureRow>
{
};

TEST_P (RenderToolFailure, FailsClearlyAndLeavesTheOutputAlone)
{
    const FailureRow& row = GetParam();
    // Three channels, made by repeating the left channel, for the "mono or stereo" and
    // reference-shape cases.
    AudioSignal threeChannels = makeRecording (0.1).clipped;
    threeChannels.channels.push_back (threeChannels.channels[0]);
    // Written before the other inputs so that stub.wav can be cut from its bytes.
    ASSERT_TRUE (writeWavFloat32 (file ("in.wav").string(), makeRecording (0.1).clipped));
    ASSERT_TRUE (writeWavFloat32 (file ("three.wav").string(), threeChannels));
    { std::ofstream (file ("text.wav")) << "not a sound file"; }
    // A directory under a .wav name: it exists, but it cannot be read as a file.
    fs::create_directory (file ("folder.wav"));
    // Cut off inside the data chunk's header: no audio at all.
    { std::ofstream (file ("stub.wav"), std::ios::binary) << contentsOf (file ("in.wav")).substr (0, 54); }
    // Every failure must leave this earlier output byte for byte as it is.
    const std::string previous = "the previous render, which must survive";
    { std::ofstream (file ("out.wav")) << previous; }
    // Taken after every input is in place, so any file the tool creates and does not remove shows
    // up as a difference.
    const std::vector<std::string> filesBefore = fileNames();

    // Placeholder words become paths in the folder; anything else, such as --set or Loudness=3,
    // passes through unchanged. missing.wav is never created.
    std::vector<std::string> arguments;
    for (const std::string& argument : row.arguments)
        arguments.push_back (argument == "IN" ? file ("in.wav").string()
                             : argument == "OUT" ? file ("out.wav").string()
                             : argument == "TEXT" ? file ("text.wav").string()
                             : argument == "THREE" ? file ("three.wav").string()
                             : argument == "MISSING" ? file ("missing.wav").string()
                             : argument == "FOLDER" ? file ("folder.wav").string()
                             : argument == "STUB" ? file ("stub.wav").string()
                                                    : argument);

    const ToolRun run = render (arguments);
    EXPECT_NE (run.exitCode, 0);
    // Messages are matched with bare file names, as the rows list them.
    EXPECT_NE (withoutFolder (run.err).find (row.message), std::string::npos) << run.err;
    EXPECT_TRUE (run.out.empty()) << run.out;
    EXPECT_EQ (contentsOf (file ("out.wav")), previous);
    EXPECT_EQ (fileNames(), filesBefore) << "a file was left behind";
}

// gtest accepts only alphanumerics and underscores in names, and the row names are plain words;
// the name also ends up after a '/' in the test name.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderToolFailure,
    ::testing::Values (
        FailureRow { "UnknownParameter", { "IN", "OUT", "--set", "Loudness=3" }, "no parameter Loudness" },
        FailureRow { "NotANumber", { "IN", "OUT", "--set", "OutputGain=loud" }, "is not a number" },
        FailureRow { "NotANumberButNan", { "IN", "OUT", "--set", "OutputGain=nan" }, "is not a number" },
        FailureRow { "WrongUnit", { "IN", "OUT", "--set", "OutputGain=-6ms" }, "is not a number (in dB)" },
        FailureRow { "OutsideTheRange", { "IN", "OUT", "--set", "OutputGain=40" }, "outside its range" },
        FailureRow { "BetweenTheSwitchsSteps", { "IN", "OUT", "--set", "VantrelMode=0.5" },
                     "VantrelMode: 0.5 is not one of its steps, 0 to 1 in steps of 1" },
        FailureRow { "BetweenTheLookAheadSteps", { "IN", "OUT", "--set", "LookAheadSamples=1.4" },
                     "LookAheadSamples: 1.4 is not one of its steps, 0 to 2 in steps of 1" },
        FailureRow { "BelowTheFirstPercentStep", { "IN", "OUT", "--set", "PeakIgnore=0.0004" },
                     "PeakIgnore: 0.0004 is not one of its steps, 0 to 1 % in steps of 0.001 %" },
        FailureRow { "NoValue", { "IN", "OUT", "--set", "OutputGain" }, "ParameterId=value" },
        FailureRow { "SetTwice", { "IN", "OUT", "--set", "OutputGain=-6", "--set", "OutputGain=-3" }, "set twice" },
        FailureRow { "PairAgainstTheRule",
                     { "IN", "OUT", "--set", "NotClipBelow=80", "--set", "ClipAbove=70" },
                     "must stay below" },
        FailureRow { "MissingInput", { "MISSING", "OUT" }, "cannot open missing.wav: No such file or directory" },
        FailureRow { "UnreadableInput", { "FOLDER", "OUT" }, "cannot read folder.wav: Is a directory" },
        FailureRow { "InputNotAWav", { "TEXT", "OUT" }, "text.wav is not a RIFF/WAVE file" },
        FailureRow { "InputCutOffBeforeItsAudio", { "STUB", "OUT" }, "stub.wav is cut off before its audio data" },
        FailureRow { "ThreeChannels", { "THREE", "OUT" }, "mono or stereo" },
        FailureRow { "NoPlugin", { "IN", "OUT", "--plugin", "/nonexistent/Orvane.vst3" }, "no plug-in" },
        FailureRow { "ReferenceOfAnotherShape", { "IN", "OUT", "--reference", "THREE" }, "does not have the shape" },
        FailureRow { "MissingReference", { "IN", "OUT", "--reference", "MISSING" },
                     "cannot open missing.wav: No such file or directory" },
        FailureRow { "UnknownOption", { "IN", "OUT", "--louder" }, "unknown option" },
        FailureRow { "OneFileOnly", { "IN" }, "expected INPUT.wav and OUTPUT.wav" }),
    [] (const ::testing::TestParamInfo<FailureRow>& testInfo) { return std::string (testInfo.param.name); });

// The input as a cut-off copy or a streaming writer leaves it: the size fields of the data chunk
// and of the RIFF header, and how much of the audio data the file keeps.
struct ShortInputRow
{
    const char* name;
    std::optional<std::uint32_t> dataSize; // none: as written
    std::optional<std::uint32_t> riffSize; // none: as written
    // Bytes of audio kept after the 58-byte header; 43 keeps five whole stereo frames and 3 bytes
    // of a sixth.
    std::size_t keptDataBytes;
    // Frames the tool must render and report, the kept whole frames.
    std::size_t renderedFrames;
    const char* warning; // what the tool must say on its error output; empty: nothing of the length
};

// 0.1 s at 44100 Hz.
constexpr std::size_t shortInputFrames = 4410; // 0.1 s
// 4410 frames times 2 channels times 4 bytes gives 35280.
constexpr std::size_t shortInputDataBytes = shortInputFrames * 2 * 4; // stereo 32-bit float
// With 58 header bytes the data chunk's id sits at offsets 50 to 53 and its size at 54 to 57.
constexpr std::size_t shortInputHeaderBytes = 58; // RIFF, fmt, fact and data headers as the writer writes them

class RenderToolShortInput : public RenderTool, public ::testing::WithParamInterface<ShortInputRow>
{
};

// Writes size little-endian: byte b holds bits 8b to 8b+7, so 0x12345678 is stored as 78 56 34 12.
void putSize (std::string& bytes, std::size_t at, std::uint32_t size)
{
    for (int b = 0; b < 4; ++b)
        bytes[at + (std::size_t) b] = (char) (size >> (8 * b));
}

TEST_P (RenderToolShortInput, RendersWhatIsThereAndSaysWhenTheFileIsCutOff)
{
    const ShortInputRow& row = GetParam();
    const AudioSignal recording = makeRecording (0.1).clipped;
    // The row constants assume 4410 frames, so a change to makeRecording stops the test here.
    ASSERT_EQ (recording.length(), shortInputFrames);
    ASSERT_TRUE (writeWavFloat32 (file ("in.wav").string(), recording));
    std::string bytes = contentsOf (file ("in.wav"));
    // Confirms the writer's layout before header bytes at fixed offsets are overwritten.
    ASSERT_EQ (bytes.size(), shortInputHeaderBytes + shortInputDataBytes);
    ASSERT_EQ (bytes.substr (shortInputHeaderBytes - 8, 4), "data");
    // The RIFF size field follows the "RIFF" id at offset 4.
    if (row.riffSize)
        putSize (bytes, 4, *row.riffSize);
    // Offset 54, the data chunk's size field.
    if (row.dataSize)
        putSize (bytes, shortInputHeaderBytes - 4, *row.dataSize);
    // Cuts the file to the header plus the kept audio bytes.
    bytes.resize (shortInputHeaderBytes + row.keptDataBytes);
    { std::ofstream (file ("in.wav"), std::ios::binary) << bytes; }

    // Transparent settings, so the output must be the kept input unchanged.
    const ToolRun run = render ({ file ("in.wav").string(), file ("out.wav").string(), "--set", "VantrelMode=0", "--set",
                                  "LimiterMode=0" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    // Expected output: the recording shortened to the frames the tool should render.
    AudioSignal held = recording;
    for (auto& channel : held.channels)
        channel.resize (row.renderedFrames);
    expectSameSignal (readBack (file ("out.wav")), held);
    // The summary reports the rendered length, e.g. ": 5 samples x 2 channels" for 43 kept bytes.
    EXPECT_NE (run.out.find (": " + std::to_string (row.renderedFrames) + " samples x 2 channels"), std::string::npos)
        << run.out;
    const std::string said = withoutFolder (run.err);
    // An empty warning means the tool must not speak of a cut-off file at all.
    if (*row.warning != '\0')
        EXPECT_NE (said.find (std::string ("orvane-render: ") + row.warning + "\n"), std::string::npos) << run.err;
    else
        EXPECT_EQ (said.find ("cut off"), std::string::npos) << run.err;
}

// The first two rows keep the declared 35280 data bytes (4410 frames) and cut the file, so a
// warning is due. Sizes of 0 or 0xffffffff are what a streaming writer leaves behind and draw no
// warning. A wrong RIFF size over complete audio is not reported either.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderToolShortInput,
    ::testing::Values (
        ShortInputRow { "CutOffInsideAFrame", std::nullopt, std::nullopt, 5 * 8 + 3, 5,
                        "in.wav is cut off: its header declares 4410 samples per channel, the file holds 5" },
        // A RIFF size that matches the shortened file does not hide what the data chunk declares.
        ShortInputRow { "CutOffUnderAMatchingRiffSize", std::nullopt, shortInputHeaderBytes - 8 + 40, 40, 5,
                        "in.wav is cut off: its header declares 4410 samples per channel, the file holds 5" },
        ShortInputRow { "StreamedWithSizesOfZero", 0, 0, shortInputDataBytes, shortInputFrames, "" },
        ShortInputRow { "StreamedWithUnsetSizes", 0xffffffff, 0xffffffff, shortInputDataBytes, shortInputFrames, "" },
        ShortInputRow { "StreamedAndStoppedInsideAFrame", 0xffffffff, 0xffffffff, 5 * 8 + 3, 5, "" },
        ShortInputRow { "WholeUnderAWrongRiffSize", std::nullopt, 100, shortInputDataBytes, shortInputFrames, "" }),
    [] (const ::testing::TestParamInfo<ShortInputRow>& testInfo) { return std::string (testInfo.param.name); });

// no-such-folder does not exist, so the output file cannot be created.
TEST_F (RenderTool, AnUnwritableOutputIsAnError)
{
    ASSERT_TRUE (writeWavFloat32 (file ("in.wav").string(), makeRecording (0.1).clipped));
    const ToolRun run = render ({ file ("in.wav").string(), file ("no-such-folder/out.wav").string() });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_NE (run.err.find ("cannot create a file in"), std::string::npos) << run.err;
}

// --help exits with 0 and prints the usage on standard output, not on the error output.
TEST_F (RenderTool, HelpExplainsTheClippedSampleMeasure)
{
    const ToolRun run = render ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_NE (run.out.find ("usage: orvane-render INPUT.wav OUTPUT.wav"), std::string::npos) << run.out;
    EXPECT_NE (run.out.find ("clipped samples"), std::string::npos) << run.out;
}
} // namespace
