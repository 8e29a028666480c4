// fuzz-links: ui_bars
// The bar layout store's registry form, whose store is the settings text
// file: any bytes as that file, read into a form's bars through the
// registry. A damaged store must load at once and leave the manager unlocked.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Registry.h"
#include "core/Utf.h"
#include "tests/fuzz/BarLayoutFuzz.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"

namespace {
const char16_t* const kPath = u"Software\\Quenvar\\Bars";
// In memory where the system has such a folder: the store is written and
// synced to its disk after every damaged input.
std::string StoreFile() {
  static const std::string folder = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
  return folder + "/qv-fuzz-bar-layout-" + std::to_string(getpid()) + ".txt";
}
// The store moves a damaged file aside; those copies go with the run.
void RemoveDamagedCopies() {
  const std::filesystem::path store = StoreFile();
  const std::string prefix = store.filename().string() + ".damaged-";
  std::error_code e;
  for (const auto& f : std::filesystem::directory_iterator(store.parent_path(), e))
    if (f.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(f.path(), e);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartBarUnitsOnce();
  std::atexit([] {
    unlink(StoreFile().c_str());
    unlink((StoreFile() + ".lock").c_str());
  });
  // QV_FUZZ_SEED=<file> writes the fixture's own layout, the seed corpus.
  if (const char* seed = std::getenv("QV_FUZZ_SEED")) {
    qvRegistry::SetStoreFile(UTF8ToString(seed));
    TBarLayoutForm f;
    f.Manager->SaveToRegistry(kPath);
    qvRegistry::SetStoreFile(String());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = StoreFile();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  // Naming the file again makes the store read it afresh.
  qvRegistry::SetStoreFile(UTF8ToString(file));
  TBarLayoutForm f;
  f.Manager->LoadFromRegistry(kPath);
  Application->ProcessMessages();
  if (f.Manager->IsUpdateLocked()) std::abort();
  RemoveDamagedCopies();
  return 0;
}
