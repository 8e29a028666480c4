#pragma once
// Hex views of stream bytes for byte-layout checks.

#include <string>

#include "core/Streams.h"

inline std::string StreamHex(TCustomMemoryStream& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  auto* p = static_cast<const Byte*>(s.Memory());
  for (Int64 i = 0; i < s.Size(); ++i) {
    if (i) out += ' ';
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// Fills a stream from text such as "5A 51 00" and rewinds it.
inline void StreamFromHex(TMemoryStream& s, const std::string& hex) {
  s.Clear();
  for (size_t i = 0; i + 1 < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    Byte b = static_cast<Byte>(std::stoi(hex.substr(i, 2), nullptr, 16));
    s.WriteBuffer(&b, 1);
    ++i;
  }
  s.SetPosition(0);
}
