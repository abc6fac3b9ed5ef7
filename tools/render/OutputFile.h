#pragma once

#include "AudioSignal.h"

#include <string>

// Writes the signal as a 32-bit float WAV file that replaces `path` only once it is complete:
// it is written to a new temporary file in the same folder and then renamed over `path`, so an
// existing file is either replaced whole or left as it was. False with the reason in error.
bool replaceWithWav (const std::string& path, const AudioSignal& signal, std::string& error);
