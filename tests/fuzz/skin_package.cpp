// Feeds arbitrary bytes to the skin package reader: lists the skins it finds
// and loads the first few. Bad data must list less or raise an error, never
// crash.
// fuzz-links: ui_skins quenvar_resources

#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "tests/fuzz/SkinFuzzUnits.h"
#include "ui/skins/zqSkinsCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartSkinUnitsOnce();
  TBytesStream stream(data, Int64(size));
  try {
    TzqSkinBinaryReader reader(&stream);
    for (Integer i = 0; i < reader.Count() && i < 3; ++i) {
      TzqSkin skin;
      reader.GetSkinName(i);
      try {
        reader.LoadSkin(&skin, i);
      } catch (const Exception&) {
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
