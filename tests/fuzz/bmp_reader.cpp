// Feeds arbitrary bytes to the BMP reader and, when it accepts them, makes
// and writes the bitmap.
// fuzz-links: platform

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  HBITMAP bmp = qvGdi::LoadBmp(data, size, error);
  if (bmp) {
    std::vector<unsigned char> out;
    qvGdi::WriteBmp(bmp, out);
    DeleteObject(bmp);
  }
  return 0;
}
