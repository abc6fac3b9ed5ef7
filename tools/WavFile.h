#pragma once

#include "AudioSignal.h"

#include <cstddef>
#include <string>

// Writes the signal as an interleaved 32-bit IEEE float WAV file. Returns false on an I/O error.
bool writeWavFloat32 (const std::string& path, const AudioSignal& signal);

// The length of a WAV file's audio data in frames (one sample per channel): as the data chunk's
// header declares it and as the file holds it. A file cut off in its data holds fewer frames than
// it declares. A size that a streaming writer leaves unfinished (0 or 0xFFFFFFFF, as a piped WAV
// has) declares nothing: the data then runs to the end of the file, and both counts are what it holds.
struct WavDataLength
{
    std::size_t declaredFrames = 0;
    std::size_t heldFrames = 0;

    bool isCutOff() const { return heldFrames < declaredFrames; }
};

// Reads a PCM (8, 16, 24 or 32 bit) or IEEE float (32 or 64 bit) WAV file, plain or extensible,
// into float samples (PCM scaled to [-1, 1)). A file cut off in its data gives the frames it holds.
// Returns false when the file cannot be opened or read or has another format; error then says
// why, naming the file.
bool readWav (const std::string& path, AudioSignal& signal, std::string& error, WavDataLength& dataLength);
bool readWav (const std::string& path, AudioSignal& signal, std::string& error);
