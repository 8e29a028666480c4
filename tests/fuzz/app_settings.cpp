// fuzz-links: app_logic
// The settings the program reads back: a user-dirs.dirs file through both of
// its readers, a settings store file through LoadSettings and the typed
// reads of the registry and its ini view, and an ini file's typed values
// (integers, booleans, floats, dates, hexadecimal binary streams). The first
// byte picks the reader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Settings.h"
#include "core/IniFiles.h"
#include "core/Registry.h"
#include "core/SettingsStore.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "platform/shell/ShellPrivate.h"

namespace {

std::string gDir;

// Single bytes stand for the words of the store's format, so that the
// fuzzer reaches the values behind them.
const char* const kWords[] = {nullptr,    "quenvar-settings 1\n",
                              "key ",     "value ",
                              " string ", " dword ",
                              " binary ", "\"Software\" \"OSTREVALAN\" \"Quenvar Video Converter\"\n"};

void TypedReads(TCustomIniFile& ini) {
  TStringList sections, keys;
  ini.ReadSections(&sections);
  for (Integer s = 0; s < sections.Count() && s < 8; ++s) {
    const String section = sections.Strings(s);
    ini.ReadSection(section, &keys);
    for (Integer k = 0; k < keys.Count() && k < 16; ++k) {
      const String key = keys.Strings(k);
      ini.ReadInteger(section, key, 7);
      ini.ReadBool(section, key, true);
      ini.ReadFloat(section, key, 0.5);
      ini.ReadDate(section, key, 1);
      ini.ReadDateTime(section, key, 1);
      ini.ReadTime(section, key, 0.25);
      TMemoryStream blob;
      try {
        const Integer n = ini.ReadBinaryStream(section, key, &blob);
        if (n < 0 || n != blob.Size()) __builtin_trap();
      } catch (const Exception&) {
      }
    }
  }
}

void UserDirs(const std::string& text) {
  const String home = u"/home/user";
  const String videos = Settings::ParseUserVideosDir(text, home);
  if (!videos.empty() && videos[0] != u'/') __builtin_trap();
  TStringList lines;
  TBytesStream stream(text.data(), Int64(text.size()));
  lines.LoadFromStream(&stream);
  for (const char16_t* key : {u"XDG_VIDEOS_DIR", u"XDG_DESKTOP_DIR", u"XDG_DOCUMENTS_DIR", u"XDG_MUSIC_DIR"}) {
    const String dir = qvShell::UserDirOfLines(lines, key, home);
    if (!dir.empty() && dir[0] != u'/') __builtin_trap();
  }
}

void Store(const uint8_t* data, size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] > 0 && data[i] < sizeof kWords / sizeof *kWords)
      bytes += kWords[data[i]];
    else
      bytes += static_cast<char>(data[i]);
  }
  // A damaged file is moved aside with a warning: only whole files are fed.
  qvSettingsStore::TKey root;
  std::string error;
  if (!qvSettingsStore::Parse(bytes, root, error)) return;
  // Two names in turn, so that every round reads its file afresh.
  static int round = 0;
  const std::string path = gDir + (++round % 2 ? "/a.txt" : "/b.txt");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  qvRegistry::SetStoreFile(UTF8ToString(path));
  qvApp::TConverterSettings settings;
  Settings::LoadSettings(settings);
  {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(Settings::SettingsKey)) {
      TStringList names;
      reg.GetValueNames(&names);
      for (Integer i = 0; i < names.Count() && i < 16; ++i) {
        const String name = names.Strings(i);
        unsigned char buffer[64];
        for (int kind = 0; kind < 6; ++kind) {
          try {
            switch (kind) {
              case 0: reg.ReadString(name); break;
              case 1: reg.ReadInteger(name); break;
              case 2: reg.ReadBool(name); break;
              case 3: reg.ReadFloat(name); break;
              case 4: reg.ReadDateTime(name); break;
              default: reg.ReadBinaryData(name, buffer, sizeof buffer); break;
            }
          } catch (const Exception&) {
          }
        }
      }
    }
  }
  TRegistryIniFile ini(u"\\Software\\OSTREVALAN");
  TypedReads(ini);
}

void Ini(const std::string& bytes) {
  TIniEncoding encoding;
  const String text = qvIniFiles::DecodeText(bytes, ieDefault, encoding);
  TMemIniFile ini{String()};
  ini.SetLines(qvIniFiles::SplitLines(text));
  TypedReads(ini);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  char name[] = "/tmp/qv-fuzz-settings-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  gDir = name;
  // The videos folder that LoadSettings falls back on is looked up here.
  setenv("HOME", name, 1);
  setenv("XDG_CONFIG_HOME", name, 1);
  // The store is gone by then: only its files are removed.
  std::atexit([] {
    for (const char* f : {"/a.txt", "/b.txt"}) unlink((gDir + f).c_str());
    rmdir(gDir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: UserDirs(rest); break;
    case 1: Store(data + 1, size - 1); break;
    default: Ini(rest); break;
  }
  return 0;
}
