#pragma once

#include "AudioSignal.h"

#include <string>

// Helpers around the command-line programs the benchmarks compare with or take material from
// (Debian's ffmpeg and espeak-ng). Paths are quoted for the shell.

// True when the program can be found on PATH.
bool programAvailable (const std::string& program);

// Runs a shell command with its output discarded; true when it exits with status 0.
bool runQuietly (const std::string& command);

// Speech: espeak-ng speaks text into a file in workDirectory, which is read, resampled to
// sampleRate, cut or padded to seconds (with a short fade at a cut) and normalised to a peak of 1.
bool synthesiseSpeech (const std::string& text, const std::string& workDirectory, int sampleRate, double seconds,
                       AudioSignal& speech, std::string& error);

// The adeclip filter of ffmpeg over a WAV file, written as 32-bit float WAV. options is the
// filter's option string ("" for its defaults, for example "m=s"); threads > 0 limits ffmpeg's
// filter threads; timeoutSeconds > 0 stops a run that takes longer (it then fails). wallSeconds
// receives the time of the whole ffmpeg run.
bool runAdeclip (const std::string& inputPath, const std::string& outputPath, const std::string& options,
                 int threads, double timeoutSeconds, double& wallSeconds);
