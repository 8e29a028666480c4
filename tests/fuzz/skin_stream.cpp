// Feeds arbitrary bytes to the skin stream reader and, when it accepts them,
// writes the skin again. Bad data must raise an error, never crash.
// fuzz-links: ui_skins quenvar_resources

#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "tests/fuzz/SkinFuzzUnits.h"
#include "ui/skins/zqSkinsCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartSkinUnitsOnce();
  TBytesStream stream(data, Int64(size));
  TzqSkin skin;
  try {
    skin.LoadFromStream(&stream);
    TMemoryStream out;
    skin.SaveToStream(&out);
  } catch (const Exception&) {
  }
  return 0;
}
