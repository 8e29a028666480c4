// Feeds arbitrary bytes to the skin package reader: lists the skins it finds
// and loads the first few. Bad data must list less or raise an error, never
// crash.
// fuzz-links: ui_skins quenvar_resources

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Streams.h"
#include "core/Units.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/zqSkinsCore.h"

namespace {
bool StartSkinUnits() {
  zqCore::RegisterUnit();
  zqSkinsCore::RegisterUnit();
  InitializeUnits();
  // Finalised before the statics they use (the class registry) go.
  std::atexit([] { FinalizeUnits(); });
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartSkinUnits();
  (void)started;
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
