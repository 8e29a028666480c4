// fuzz-links: ui_bars
// The bar layout store's INI form: any bytes read as a stream into a form's
// bars, then written out and read back. A damaged layout must load at once
// and leave the manager unlocked; what is written must read back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/Streams.h"
#include "tests/fuzz/BarLayoutFuzz.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"

namespace {
std::string Saved(TzqBarManager* AManager) {
  TMemoryStream out;
  AManager->SaveToStream(&out);
  return std::string(static_cast<const char*>(out.Memory()), size_t(out.Size()));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartBarUnitsOnce();
  // QV_FUZZ_SEED=<file> writes the fixture's own layout, the seed corpus.
  if (const char* seed = std::getenv("QV_FUZZ_SEED")) {
    TBarLayoutForm f;
    std::ofstream(seed, std::ios::binary) << Saved(f.Manager);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBarLayoutForm f;
  TBytesStream in(data, Int64(size));
  f.Manager->LoadFromStream(&in);
  Application->ProcessMessages();
  if (f.Manager->IsUpdateLocked()) std::abort();
  const std::string once = Saved(f.Manager);
  TBytesStream again(once.data(), Int64(once.size()));
  f.Manager->LoadFromStream(&again);
  Application->ProcessMessages();
  const std::string twice = Saved(f.Manager);
  if (twice != once) {
    // Both forms go to the log, to show what reading changed.
    std::fprintf(stderr, "written:\n%s\nread back and written:\n%s\n", once.c_str(), twice.c_str());
    std::abort();
  }
  return 0;
}
