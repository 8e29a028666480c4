// Settings store file bytes: parsing, and writing back what was parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qvSettingsStore::TKey root;
  std::string error;
  if (!qvSettingsStore::Parse(bytes, root, error)) return 0;
  // A tree that parsed must be written so that it parses to the same text.
  const std::string text = qvSettingsStore::Serialize(root);
  qvSettingsStore::TKey again;
  if (!qvSettingsStore::Parse(text, again, error)) __builtin_trap();
  if (qvSettingsStore::Serialize(again) != text) __builtin_trap();
  return 0;
}
