// fuzz-links: ui_data
// Outside bytes through the typed value reader and the filers.
#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "ui/data/cxVariants.h"

// Reads typed values until the input ends or a call throws, writing each one back, then reads the
// same bytes again as three filer strings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBytesStream stream(data, static_cast<Int64>(size));
  try {
    while (stream.Position() < stream.Size()) {
      Variant v = cxVariants::ReadTypedValue(&stream);
      TMemoryStream out;
      cxVariants::WriteTypedValue(&out, v);
    }
  } catch (const Exception&) {
  }
  // The loop stops at the end or wherever it threw, so the filer needs a rewind.
  stream.SetPosition(0);
  try {
    TcxReader reader(&stream);
    reader.ReadString_();
    reader.ReadWideString();
    reader.ReadAnsiString();
  } catch (const Exception&) {
  }
  return 0;
}
