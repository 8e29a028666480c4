// Ini file bytes: decoding by byte-order mark, parsing, and writing back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TIniEncoding encoding;
  const String text = qvIniFiles::DecodeText(bytes, ieDefault, encoding);
  TMemIniFile ini{String()};
  ini.SetLines(qvIniFiles::SplitLines(text));
  // What is written must read back as the same file.
  const std::vector<String> lines = ini.GetLines();
  TMemIniFile again{String()};
  again.SetLines(lines);
  if (again.GetLines() != lines) __builtin_trap();
  std::vector<String> names;
  for (const String& line : lines) {
    if (!line.empty() && line[0] == u'[') ini.ReadString(line.substr(1, line.size() - 2), u"Version", u"");
  }
  qvIniFiles::EncodeText(text, encoding);
  return 0;
}
