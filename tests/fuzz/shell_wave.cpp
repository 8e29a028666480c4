// fuzz-links: platform
// RIFF WAVE files as a sound call reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shell/Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvShell::TWaveFormat format;
  std::string samples;
  qvShell::ParseWave(std::string(reinterpret_cast<const char*>(data), size), format, samples);
  return 0;
}
