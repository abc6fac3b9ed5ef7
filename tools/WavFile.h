#pragma once

#include "AudioSignal.h"

#include <string>

// Writes the signal as an interleaved 32-bit IEEE float WAV file. Returns false on an I/O error.
bool writeWavFloat32 (const std::string& path, const AudioSignal& signal);

// Reads a PCM (8, 16, 24 or 32 bit) or IEEE float (32 or 64 bit) WAV file, plain or extensible,
// into float samples (PCM scaled to [-1, 1)). Returns false when the file cannot be read or has
// another format; error then says why.
bool readWav (const std::string& path, AudioSignal& signal, std::string& error);
