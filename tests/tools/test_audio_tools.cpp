/*
 * Tests the audio tool helpers: WAV writing and reading (a float round trip, 16-bit PCM among
 * extra chunks, cut-off and streamed data sizes, error messages), the SDR metrics, the clip-level
 * root finder, the generated test signals, resampling, and the engine stream helper. Files go to
 * the test framework's temporary directory with the process id in their names, and each test
 * removes what it wrote. Fixed seeds and fixed sine parameters make every run repeat exactly.
 */
#include "Clipping.h"
#include "EngineStream.h"
#include "Resampling.h"
#include "SignalMetrics.h"
#include "TestSignals.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The process id keeps names from two test processes that share the temporary directory apart.
std::string temporaryPath (const char* name)
{
    return ::testing::TempDir() + "/" + std::to_string (getpid()) + "_" + name;
}

// Each channel starts from silence and gets the same sine, shifted by c radians, so the channels
// of a stereo signal differ; the amplitude is not limited, so values beyond full scale can be
// made.
AudioSignal sineSignal (int channels, std::size_t length, int rate, double hz, float amplitude)
{
    AudioSignal signal = makeSilence (channels, length, rate);
    for (int c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < length; ++i)
            signal.channels[c][i] = amplitude * static_cast<float> (std::sin (2.0 * pi * hz * static_cast<double> (i) / rate + c));
    return signal;
}

void writeBytes (const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any caller reads the file back.
    std::ofstream (path, std::ios::binary).write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
}
}

TEST (WavFile, FloatRoundTripKeepsEveryBitAndValuesBeyondFullScale)
{
    // An amplitude of 1.7 puts most peaks beyond full scale; the round trip must keep them, the
    // negative zero and the denormal too.
    AudioSignal signal = sineSignal (2, 1001, 48000, 440.0, 1.7f);
    signal.channels[1][3] = -0.0f;
    signal.channels[0][7] = 1e-40f; // denormal
    const std::string path = temporaryPath ("roundtrip.wav");
    ASSERT_TRUE (writeWavFloat32 (path, signal));

    AudioSignal back;
    std::string error;
    ASSERT_TRUE (readWav (path, back, error)) << error;
    EXPECT_EQ (back.sampleRate, 48000);
    ASSERT_EQ (back.channelCount(), 2);
    ASSERT_EQ (back.length(), signal.length());
    // Compared byte for byte, because a float comparison would take -0.0 and 0.0 as equal and hide
    // a lost sign.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (0, std::memcmp (back.channels[c].data(), signal.channels[c].data(), signal.length() * sizeof (float)));
    std::remove (path.c_str());
}

TEST (WavFile, ReadsPcm16WithExtraChunksAndRejectsOtherFormats)
{
    // RIFF header, a LIST chunk of odd size (padded), fmt PCM 16-bit mono 22050 Hz, three samples.
    std::vector<unsigned char> bytes = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                         'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0,
                                         'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0,
                                         0x44, 0xac, 0, 0, 2, 0, 16, 0,
                                         'd', 'a', 't', 'a', 6, 0, 0, 0, 0x00, 0x40, 0x00, 0x80, 0xff, 0x7f };
    const std::string path = temporaryPath ("pcm16.wav");
    writeBytes (path, bytes);
    AudioSignal signal;
    std::string error;
    ASSERT_TRUE (readWav (path, signal, error)) << error;
    EXPECT_EQ (signal.sampleRate, 22050);
    ASSERT_EQ (signal.length(), 3u);
    // The expected values show the scale: a sample is divided by 32768, so the most negative one
    // gives exactly -1 and the largest positive one falls just short of 1.
    EXPECT_FLOAT_EQ (signal.channels[0][0], 0.5f);
    EXPECT_FLOAT_EQ (signal.channels[0][1], -1.0f);
    EXPECT_FLOAT_EQ (signal.channels[0][2], 32767.0f / 32768.0f);

    // Only the format field changes after a successful read, so the failure shows that readWav
    // rejects the format itself.
    bytes[32] = 2; // ADPCM
    writeBytes (path, bytes);
    EXPECT_FALSE (readWav (path, signal, error));
    EXPECT_FALSE (readWav (temporaryPath ("missing.wav"), signal, error));
    std::remove (path.c_str());
}

// Mono 16-bit PCM at 22050 Hz, three samples; the data chunk's size field at dataSizeAt.
std::vector<unsigned char> pcm16ThreeSamples()
{
    return { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
             'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xac, 0, 0, 2, 0, 16, 0,
             'd', 'a', 't', 'a', 6, 0, 0, 0, 0x00, 0x40, 0x00, 0x80, 0xff, 0x7f };
}
// Where the size field of the data chunk starts in the bytes returned above.
constexpr std::size_t dataSizeAt = 40;

TEST (WavFile, TellsADataChunkCutOffFromASizeLeftUnfinished)
{
    struct Case
    {
        const char* name;
        std::uint32_t dataSize;
        std::size_t cutBytes; // taken off the end of the file
        std::size_t declaredFrames, heldFrames;
    };
    // Frames are 2 bytes. Cutting 3 of the 6 data bytes leaves 3, one whole frame; cutting 4
    // leaves 2, also one frame: declared 3, held 1, so cut off. A size of 0 or 0xFFFFFFFF counts
    // the frames the file holds, 3 of 3. Streamed with 1 byte cut leaves 5 bytes, 2 frames, and
    // the declared count follows the held one, so it is not cut off.
    const Case cases[] = {
        { "whole", 6, 0, 3, 3 },
        { "cut off inside a frame", 6, 3, 3, 1 },
        { "cut off at a frame", 6, 4, 3, 1 },
        { "streamed, size 0", 0, 0, 3, 3 },
        { "streamed, size 0xFFFFFFFF", 0xffffffff, 0, 3, 3 },
        { "streamed and stopped inside a frame", 0xffffffff, 1, 2, 2 },
    };
    const std::string path = temporaryPath ("cut.wav");
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<unsigned char> bytes = pcm16ThreeSamples();
        // The size is written lowest byte first, over the 6 in the template.
        for (int b = 0; b < 4; ++b)
            bytes[dataSizeAt + static_cast<std::size_t> (b)] = static_cast<unsigned char> (c.dataSize >> (8 * b));
        // At most 4 bytes come off, all inside the data chunk, so every case keeps at least one
        // frame and the first sample checked below.
        bytes.resize (bytes.size() - c.cutBytes);
        writeBytes (path, bytes);

        AudioSignal signal;
        WavDataLength length;
        std::string error;
        ASSERT_TRUE (readWav (path, signal, error, length)) << error;
        EXPECT_EQ (length.declaredFrames, c.declaredFrames);
        EXPECT_EQ (length.heldFrames, c.heldFrames);
        EXPECT_EQ (length.isCutOff(), c.heldFrames < c.declaredFrames);
        ASSERT_EQ (signal.length(), c.heldFrames);
        EXPECT_FLOAT_EQ (signal.channels[0][0], 0.5f);
    }
    std::remove (path.c_str());
}

TEST (WavFile, ErrorsNameTheFileAndTheReason)
{
    const std::string missing = temporaryPath ("missing.wav");
    const std::string folder = temporaryPath ("folder.wav");
    const std::string stub = temporaryPath ("stub.wav");
    const std::string text = temporaryPath ("text.wav");
    std::filesystem::create_directory (folder);
    std::vector<unsigned char> header = pcm16ThreeSamples();
    // The file ends before any audio data, which must give the cut-off message rather than the one
    // for a foreign file.
    header.resize (30); // inside the fmt chunk
    writeBytes (stub, header);
    writeBytes (text, { 'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', ' ', 'f', 'i', 'l', 'e' });

    // The missing file fails at opening with ENOENT; the directory opens but fails at reading with
    // EISDIR; each message carries the path and the reason.
    const std::pair<std::string, std::string> expected[] = {
        { missing, "cannot open " + missing + ": " + std::strerror (ENOENT) },
        { folder, "cannot read " + folder + ": " + std::strerror (EISDIR) },
        { stub, stub + " is cut off before its audio data" },
        { text, text + " is not a RIFF/WAVE file" },
    };
    for (const auto& [path, message] : expected)
    {
        AudioSignal signal;
        std::string error;
        EXPECT_FALSE (readWav (path, signal, error));
        EXPECT_EQ (error, message);
    }
    std::filesystem::remove (folder);
    std::remove (stub.c_str());
    std::remove (text.c_str());
}

TEST (SignalMetrics, SdrAndImprovementFollowTheEnergyRatio)
{
    const AudioSignal reference = sineSignal (2, 4000, 44100, 1000.0, 0.5f);
    AudioSignal estimate = reference;
    // Scaling by 0.9 leaves an error of 0.1 of the signal, energy 0.01 of it: 10 log10 (1 / 0.01)
    // = 20 dB.
    scaleSignal (estimate, 0.9f); // error energy 1 % of the signal's
    EXPECT_NEAR (sdrDb (reference, estimate), 20.0, 1e-4);
    AudioSignal worse = reference;
    // Scaling by 0.5 leaves an error energy of 0.25 of the signal, 10 log10 4, about 6.02 dB; the
    // improvement of the estimate over it is then about 13.98 dB.
    scaleSignal (worse, 0.5f);
    EXPECT_NEAR (sdrDb (reference, worse), 10.0 * std::log10 (4.0), 1e-4);
    EXPECT_NEAR (deltaSdrDb (reference, worse, estimate), 20.0 - 10.0 * std::log10 (4.0), 1e-4);
    // Identical signals leave no error energy, so the ratio is infinite rather than a large finite
    // number.
    EXPECT_TRUE (std::isinf (sdrDb (reference, reference)));
}

TEST (Clipping, RootFindingHitsTheRequestedInputSdrForBothShapes)
{
    const AudioSignal signal = makeTestSignal (TestSignalKind::harmonicTones, 1.0, 44100, 3);
    // Every shape and target must be met within 0.001 dB; the lower level is the negated upper
    // one, or for the asymmetric shape the upper one scaled by asymmetricLowerRatio.
    for (ClipShape shape : { ClipShape::symmetric, ClipShape::asymmetric })
        for (double target : { 1.0, 3.0, 10.0, 20.0 })
        {
            const ClipLevels levels = findClipLevelsForSdr (signal, target, shape);
            EXPECT_GT (levels.upper, 0.0f);
            EXPECT_FLOAT_EQ (levels.lower, shape == ClipShape::symmetric ? -levels.upper : -asymmetricLowerRatio * levels.upper);
            EXPECT_NEAR (sdrDb (signal, hardClip (signal, levels)), target, 1e-3) << clipShapeName (shape);

            // The last argument sets the clipped signal's peak to 0.95, and the pair must still
            // keep the requested SDR.
            const ClippedPair pair = makeClippedPair (signal, target, shape, 0.95f);
            EXPECT_NEAR (sdrDb (pair.reference, pair.clipped), target, 1e-3);
            EXPECT_NEAR (peakMagnitude (pair.clipped), 0.95f, 1e-6f);
        }
}

TEST (TestSignals, AreReproducibleFiniteAndNormalised)
{
    for (TestSignalKind kind : allGeneratedSignals)
    {
        // Half a second at 44100 Hz is 22050 samples; the same seed must repeat the signal
        // exactly, another seed must change it, and the peak must be normalised to 1.
        const AudioSignal a = makeTestSignal (kind, 0.5, 44100, 11);
        const AudioSignal b = makeTestSignal (kind, 0.5, 44100, 11);
        const AudioSignal other = makeTestSignal (kind, 0.5, 44100, 12);
        ASSERT_EQ (a.length(), 22050u) << testSignalName (kind);
        EXPECT_EQ (a.channels, b.channels) << testSignalName (kind);
        EXPECT_NE (a.channels, other.channels) << testSignalName (kind);
        EXPECT_FLOAT_EQ (peakMagnitude (a), 1.0f) << testSignalName (kind);
        for (float v : a.channels[0])
            ASSERT_TRUE (std::isfinite (v)) << testSignalName (kind);
    }
    const AudioSignal mix = makeDemoMix (0.5, 44100, 7);
    EXPECT_EQ (mix.channelCount(), 2);
    EXPECT_NE (mix.channels[0], mix.channels[1]); // panned voices differ between the channels
}

TEST (Resampling, DoublingTheRateKeepsASine)
{
    // 2205 samples at 22050 Hz is 0.1 s, so doubling the rate must give exactly 4410 samples of
    // the same sine.
    const AudioSignal low = sineSignal (1, 2205, 22050, 1000.0, 0.8f);
    const AudioSignal high = resampleSignal (low, 44100);
    ASSERT_EQ (high.length(), 4410u);
    const AudioSignal expected = sineSignal (1, 4410, 44100, 1000.0, 0.8f);
    for (std::size_t i = 200; i < 4210; ++i) // away from the ends, where the kernel runs out of input
        ASSERT_NEAR (high.channels[0][i], expected.channels[0][i], 2e-3) << i;
}

// With a detector floor above every sample nothing is flagged, so the engine passes the signal
// through; the stream helper must then hand it back aligned sample for sample.
TEST (EngineStream, UnflaggedSignalComesBackAlignedForEveryShapeOfRun)
{
    struct Shape { int channels; int frameLength; int blockFrames; };
    // Block lengths of 1024, 3072 and 2048 samples divide none of the 10000 input samples evenly,
    // so each run ends with a partial block; more than 100 dB SDR means the output matches the
    // input almost exactly.
    for (const Shape& shape : { Shape { 1, 1024, 1 }, Shape { 2, 1024, 3 }, Shape { 2, 2048, 1 } })
    {
        const AudioSignal input = sineSignal (shape.channels, 10000, 44100, 220.0, 0.5f);
        EngineRunSettings settings;
        settings.frameLength = shape.frameLength;
        settings.blockLength = shape.blockFrames * shape.frameLength;
        settings.threadCount = 2;
        settings.detector.notClipAmp = 2.0f;
        const EngineRunResult run = repairWithEngine (input, settings);
        ASSERT_TRUE (run.ok) << run.error;
        ASSERT_EQ (run.output.channelCount(), shape.channels);
        ASSERT_EQ (run.output.length(), input.length());
        EXPECT_GT (sdrDb (input, run.output), 100.0) << shape.channels << " " << shape.frameLength;
        EXPECT_GT (run.blockCount, 0);
    }
}

TEST (EngineStream, ClippedToneImproves)
{
    const AudioSignal tone = makeTestSignal (TestSignalKind::harmonicTones, 1.0, 44100, 5);
    const ClippedPair pair = makeClippedPair (tone, 10.0, ClipShape::symmetric, 0.95f);
    EngineRunSettings settings;
    settings.threadCount = 2;
    settings.detector.notClipBelow = 0.99f;
    const EngineRunResult run = repairWithEngine (pair.clipped, settings);
    ASSERT_TRUE (run.ok) << run.error;
    EXPECT_GT (deltaSdrDb (pair.reference, pair.clipped, run.output), 3.0); // the benchmark shows far more

    const AudioSignal tooMany = makeSilence (3, 100, 44100);
    // Three channels are not accepted: the run must report failure instead of returning output.
    EXPECT_FALSE (repairWithEngine (tooMany, settings).ok);
}
