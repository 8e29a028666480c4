// fuzz-links: platform
// The volume descriptors of a disc image. The input fills the sectors where
// the descriptors live (from sector 16 on, and from the UDF anchor at sector
// 256 on), so that short inputs reach them; a first byte of 0 cuts the image
// short instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/shell/DiscLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kSector = 2048, kSectors = 262;
  static std::vector<uint8_t> image(kSectors * kSector, 0);
  const size_t half = size / 2;
  const size_t first = std::min(half, (256 - 16) * kSector);
  const size_t second = std::min(size - half, (kSectors - 256) * kSector);
  std::memcpy(image.data() + 16 * kSector, data, first);
  std::memcpy(image.data() + 256 * kSector, data + half, second);
  size_t length = image.size();
  if (size > 0 && data[0] == 0) length = std::min(length, 16 * kSector + size * 64);
  qvShell::TDiscVolume volume;
  qvShell::ReadDiscVolume(image.data(), length, volume);
  std::memset(image.data() + 16 * kSector, 0, first);
  std::memset(image.data() + 256 * kSector, 0, second);
  return 0;
}
