// Feeds arbitrary bytes to the skin stream reader and, when it accepts them,
// writes the skin again. Bad data must raise an error, never crash.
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
  TzqSkin skin;
  try {
    skin.LoadFromStream(&stream);
    TMemoryStream out;
    skin.SaveToStream(&out);
  } catch (const Exception&) {
  }
  return 0;
}
