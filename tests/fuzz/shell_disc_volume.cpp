// fuzz-links: platform
// The volume descriptors of a disc image.
#include <cstddef>
#include <cstdint>

#include "platform/shell/DiscLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvShell::TDiscVolume volume;
  qvShell::ReadDiscVolume(data, size, volume);
  return 0;
}
