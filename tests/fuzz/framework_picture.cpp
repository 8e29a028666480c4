// Feeds arbitrary bytes to the picture readers: as a picture stream (the
// format found from the first bytes), as form-resource picture data (a class
// name, then the graphic's data), and to the PNG chunk walker. Bad data must
// raise a graphic or stream error, never crash.
// fuzz-links: framework

#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "framework/Graphics.h"
#include "framework/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PngImage::PngDataLength(data, size);
  for (int form = 0; form < 2; ++form) {
    TBytesStream s(data, Int64(size));
    TPicture picture;
    try {
      if (form == 0)
        picture.LoadFromStream(&s);
      else
        picture.ReadData(&s);
      if (picture.Graphic() && !picture.Graphic()->Empty()) {
        TMemoryStream out;
        picture.SaveToStream(&out);
      }
    } catch (const Exception&) {
    }
  }
  return 0;
}
