/*
 * Runs external programs through std::system, with every user-supplied path or text passed through
 * quoted() so the shell sees it as one literal word. runQuietly() is the common step: it discards
 * all output and treats exit status 0 as success, and the other helpers build on it.
 * synthesiseSpeech leaves a WAV file in the work directory, reads it back and reshapes it to the
 * requested rate and length. runAdeclip assembles one ffmpeg command line, optionally wrapped in
 * timeout, and measures its wall time.
 */
#include "ExternalTools.h"

#include "Resampling.h"
#include "WavFile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{
// Single-quoted for a POSIX shell.
std::string quoted (const std::string& text)
{
    // A single-quoted shell word expands nothing, so only a quote needs care: it closes the
    // quoting, adds an escaped quote and reopens it, turning it's into 'it'\''s'.
    std::string out = "'";
    for (char ch : text)
        out += ch == '\'' ? std::string ("'\\''") : std::string (1, ch);
    return out + "'";
}
}

bool programAvailable (const std::string& program)
{
    // command -v exits 0 only when the name resolves to something runnable, so the exit status
    // alone answers the question.
    return std::system (("command -v " + quoted (program) + " >/dev/null 2>&1").c_str()) == 0;
}

bool runQuietly (const std::string& command)
{
    return std::system ((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool synthesiseSpeech (const std::string& text, const std::string& workDirectory, int sampleRate, double seconds,
                       AudioSignal& speech, std::string& error)
{
    const std::string path = workDirectory + "/speech-espeak.wav";
    if (! runQuietly ("espeak-ng -s 150 -w " + quoted (path) + " " + quoted (text)))
    {
        error = "espeak-ng failed (is it installed?)";
        return false;
    }
    AudioSignal spoken;
    if (! readWav (path, spoken, error))
        return false;
    speech = resampleSignal (spoken, sampleRate);
    // The target length is counted at the new rate, after resampling: 2.5 s at 48000 Hz gives
    // 120000 samples, and shorter speech is padded with zeros up to that.
    const auto length = static_cast<std::size_t> (seconds * sampleRate);
    const std::size_t spokenLength = speech.length();
    for (auto& channel : speech.channels)
        channel.resize (length, 0.0f);
    // A fade is applied only when the speech was cut. The last rate/100 samples (10 ms, 480 at 48
    // kHz) ramp linearly down to exactly 0 at the final sample, so the cut leaves no step.
    if (spokenLength > length)
    {
        const std::size_t fade = std::min<std::size_t> (length, static_cast<std::size_t> (sampleRate / 100));
        for (auto& channel : speech.channels)
            for (std::size_t i = 0; i < fade; ++i)
                channel[length - 1 - i] *= static_cast<float> (i) / static_cast<float> (fade);
    }
    // Only the first channel is kept, after the cut, so the output is mono whatever layout
    // espeak-ng wrote.
    speech.channels.resize (1); // mono
    normaliseToPeak (speech, 1.0f);
    return true;
}

bool runAdeclip (const std::string& inputPath, const std::string& outputPath, const std::string& options,
                 int threads, double timeoutSeconds, double& wallSeconds)
{
    std::string command;
    // timeout sends a kill 5 s after its stop signal if ffmpeg still runs; a timed-out run exits
    // non-zero, so the call returns false.
    if (timeoutSeconds > 0.0)
        command = "timeout -k 5 " + std::to_string (timeoutSeconds) + " ";
    command += "ffmpeg -nostdin -hide_banner -loglevel error -y";
    if (threads > 0)
        command += " -filter_threads " + std::to_string (threads);
    command += " -i " + quoted (inputPath) + " -af " + quoted (options.empty() ? "adeclip" : "adeclip=" + options)
               + " -c:a pcm_f32le " + quoted (outputPath);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = runQuietly (command);
    wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return ok;
}
