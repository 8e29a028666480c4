// Feeds arbitrary bytes to the imaging library's stream loader, which picks
// the decoder by the data, and draws what it accepts.
// fuzz-links: platform

#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "platform/Imaging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBytesStream stream(data, Int64(size));
  TStreamAdapter adapter(&stream);
  GpImage* image = nullptr;
  if (GdipLoadImageFromStream(&adapter, &image) == Ok) {
    GpBitmap* target = nullptr;
    if (GdipCreateBitmapFromScan0(8, 8, 0, PixelFormat32bppPARGB, nullptr, &target) == Ok) {
      GpGraphics* g = nullptr;
      GdipGetImageGraphicsContext(target, &g);
      GdipDrawImageRectI(g, image, 0, 0, 8, 8);
      GdipDeleteGraphics(g);
      GdipDisposeImage(target);
    }
    GdipDisposeImage(image);
  }
  return 0;
}
