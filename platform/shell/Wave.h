#pragma once
// RIFF WAVE files with PCM samples.

#include <string>

#include "platform/WinShell.h"

namespace qvShell {

// The format and the sample bytes of a PCM WAV (8, 16, 24 or 32 bits, 1 to 8
// channels). False for anything else: a wrong magic, a missing or short
// "fmt " chunk, a compressed format, no "data" chunk. A data chunk longer
// than the file is cut at the end of the file.
bool ParseWave(const std::string& bytes, TWaveFormat& format, std::string& data);

}  // namespace qvShell
