// Feeds arbitrary bytes to the imaging library's JPEG decoder and, when it
// accepts them, encodes the picture again.
// fuzz-links: platform

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/imaging/ImagingObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGpPicture picture;
  if (qvImaging::DecodeJpeg(data, size, picture) == Ok && picture.Width > 0 && picture.Height > 0) {
    std::vector<BYTE> out;
    qvImaging::EncodeImage(picture, EncoderClsidPNG, 75, out);
  }
  return 0;
}
