#pragma once
// Shared pieces of the shell tests: a stand-in opener on PATH that writes
// down its arguments, and small disc images built in memory.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/Env.h"
#include "core/Utf.h"
#include "platform/WinShell.h"
#include "tests/support/TestSupport.h"

namespace shelltest {

// Puts an "xdg-open" first on PATH that appends, for each run, its
// argument count and each argument, NUL-ended, to a file.
class TStandInOpener {
 public:
  TStandInOpener() {
    FLog = FDir.Path() / "argv.log";
    const auto script = FDir.Path() / "xdg-open";
    qvTest::WriteFile(script, "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> \"" + FLog.string() + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    FOldPath = GetEnvironmentVariable(u"PATH");
    SetEnvironmentVariable(u"PATH", UTF8ToString(FDir.Path().string()) + u":" + FOldPath);
  }
  ~TStandInOpener() { SetEnvironmentVariable(u"PATH", FOldPath); }

  // The runs written so far, waiting for the expected count: the stand-in
  // is a child program, so the bound is the system's time and generous
  // enough for a machine busy with other work.
  std::vector<std::vector<std::string>> Runs(size_t expected) const {
    std::vector<std::vector<std::string>> runs;
    for (int i = 0; i < 2000; ++i) {
      runs = Parse();
      if (runs.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return runs;
  }

  const qvTest::TTempDir& Dir() const { return FDir; }

 private:
  std::vector<std::vector<std::string>> Parse() const {
    std::vector<std::vector<std::string>> runs;
    if (!std::filesystem::exists(FLog)) return runs;
    const std::string bytes = qvTest::ReadFile(FLog);
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < bytes.size()) {
      const size_t end = bytes.find('\0', pos);
      if (end == std::string::npos) break;
      parts.push_back(bytes.substr(pos, end - pos));
      pos = end + 1;
    }
    for (size_t i = 0; i < parts.size();) {
      const size_t n = std::stoul(parts[i]);
      if (i + 1 + n > parts.size()) break;  // a run still being written
      runs.emplace_back(parts.begin() + long(i) + 1, parts.begin() + long(i + 1 + n));
      i += 1 + n;
    }
    return runs;
  }

  qvTest::TTempDir FDir{"qv-opener"};
  std::filesystem::path FLog;
  String FOldPath;
};

// A disc image: ISO 9660 primary descriptor, optionally a Joliet descriptor
// and a UDF volume (recognition sequence, anchor, primary and logical volume
// descriptors). Sector size 2048.
struct TDiscLayout {
  std::string IsoLabel = "ISO_LABEL";
  std::u16string JolietLabel;  // none when empty
  bool Udf = false;
  std::string UdfPrimary = "UDF_PRIMARY";
  std::string UdfLogical = "UDF_LOGICAL";
};

inline void PutTag(std::vector<uint8_t>& img, size_t sector, uint16_t id) {
  uint8_t* t = img.data() + sector * 2048;
  t[0] = uint8_t(id);
  t[1] = uint8_t(id >> 8);
  t[2] = 2;
  for (int i = 0; i < 4; ++i) t[12 + i] = uint8_t(sector >> (8 * i));
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum = uint8_t(sum + t[i]);
  t[4] = sum;
}

inline void PutDString(uint8_t* field, size_t width, const std::string& text) {
  field[0] = 8;
  for (size_t i = 0; i < text.size() && i + 1 < width - 1; ++i) field[1 + i] = uint8_t(text[i]);
  field[width - 1] = uint8_t(text.size() + 1);
}

inline std::vector<uint8_t> MakeDisc(const TDiscLayout& layout) {
  std::vector<uint8_t> img(size_t(layout.Udf ? 260 : 20) * 2048, 0);
  size_t sector = 16;
  auto descriptor = [&](uint8_t type, const char* id) {
    uint8_t* s = img.data() + sector * 2048;
    s[0] = type;
    std::memcpy(s + 1, id, 5);
    s[6] = 1;
    return s;
  };
  uint8_t* pvd = descriptor(1, "CD001");
  std::memset(pvd + 40, ' ', 32);
  std::memcpy(pvd + 40, layout.IsoLabel.data(), std::min<size_t>(layout.IsoLabel.size(), 32));
  ++sector;
  if (!layout.JolietLabel.empty()) {
    uint8_t* svd = descriptor(2, "CD001");
    svd[88] = 0x25;
    svd[89] = 0x2F;
    svd[90] = 0x45;
    for (size_t i = 0; i < 16; ++i) {
      const char16_t c = i < layout.JolietLabel.size() ? layout.JolietLabel[i] : u' ';
      svd[40 + 2 * i] = uint8_t(c >> 8);
      svd[41 + 2 * i] = uint8_t(c);
    }
    ++sector;
  }
  descriptor(255, "CD001");
  ++sector;
  if (layout.Udf) {
    descriptor(0, "BEA01");
    ++sector;
    descriptor(0, "NSR02");
    ++sector;
    descriptor(0, "TEA01");
    uint8_t* avdp = img.data() + 256 * 2048;
    const uint32_t length = 3 * 2048, location = 257;
    for (int i = 0; i < 4; ++i) {
      avdp[16 + i] = uint8_t(length >> (8 * i));
      avdp[20 + i] = uint8_t(location >> (8 * i));
    }
    PutTag(img, 256, 2);
    PutDString(img.data() + 257 * 2048 + 24, 32, layout.UdfPrimary);
    PutTag(img, 257, 1);
    PutDString(img.data() + 258 * 2048 + 84, 128, layout.UdfLogical);
    PutTag(img, 258, 6);
    PutTag(img, 259, 8);
  }
  return img;
}

inline std::string AsBytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace shelltest
