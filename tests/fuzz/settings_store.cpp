// Settings store file bytes: parsing, and writing back what was parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/SettingsStore.h"

namespace {
// Single bytes stand for the words of the format, so that the fuzzer reaches
// the lines behind them without having to guess them.
const char* const kWords[] = {nullptr,    "quenvar-settings 1\n", "key ",    "value ",
                              " string ", " expandstring ",       " dword ", " binary "};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes;
  if (data[0] & 1) {
    for (size_t i = 1; i < size; ++i) {
      if (data[i] > 0 && data[i] < sizeof kWords / sizeof *kWords)
        bytes += kWords[data[i]];
      else
        bytes += static_cast<char>(data[i]);
    }
  } else {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  }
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
