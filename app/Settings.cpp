#include "app/Settings.h"

#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <sstream>

#include "core/Env.h"
#include "core/Files.h"
#include "core/Registry.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Utf.h"

namespace Settings {

const Char* const SettingsKey = u"\\Software\\OSTREVALAN\\Quenvar Video Converter\\";

namespace {

const Char* const FolderNames[4] = {u"Form2 Output Folder", u"Form3 Output Folder", u"Form4 Output Folder",
                                    u"Form5 Output Folder"};

String* Folders(qvApp::TConverterSettings& s, int i) {
  String* folders[4] = {&s.Form2OutputFolder, &s.Form3OutputFolder, &s.Form4OutputFolder, &s.Form5OutputFolder};
  return folders[i];
}

// Each value as this run last read it (or took its default, when the store
// had none) or wrote it: a value equal to it was never changed here and is
// not written, so that it cannot undo another instance's change.
using TStoredValues = std::map<String, String>;
struct TStored {
  String Store;  // the store file they came from
  TStoredValues Values;
};
// Known values only of the store in use: another store's count as unknown.
TStoredValues& Stored() {
  static TStored stored;
  if (stored.Store != qvRegistry::StoreFile()) {
    stored.Store = qvRegistry::StoreFile();
    stored.Values.clear();
  }
  return stored.Values;
}

String BoolText(bool on) { return on ? u"1" : u"0"; }

String HomeFolder() {
  String home = GetEnvironmentVariable(u"HOME");
  return home.empty() ? String(u"/") : home;
}

}  // namespace

qvApp::TConverterSettings& ConverterSettings() {
  static qvApp::TConverterSettings settings;
  return settings;
}

String ParseUserVideosDir(const std::string& text, const String& home) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string key = "XDG_VIDEOS_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return String();
    value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      return ExcludeTrailingPathDelimiter(home) + UTF8ToString(value.substr(5));
    if (!value.empty() && value[0] == '/') return UTF8ToString(value);
    return String();
  }
  return String();
}

String DefaultOutputFolder() {
  const String home = HomeFolder();
  String config = GetEnvironmentVariable(u"XDG_CONFIG_HOME");
  if (config.empty() || config[0] != u'/') config = IncludeTrailingPathDelimiter(home) + u".config";
  std::ifstream file(qvFiles::SystemName(IncludeTrailingPathDelimiter(config) + u"user-dirs.dirs"), std::ios::binary);
  if (file) {
    // The file is a handful of lines; a huge one is not a user-dirs file.
    std::string text(64 * 1024, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    String videos = ParseUserVideosDir(text, home);
    // "$HOME/" alone means the desktop tools found no videos folder.
    if (!videos.empty() && ExcludeTrailingPathDelimiter(videos) != ExcludeTrailingPathDelimiter(home) &&
        DirectoryExists(videos))
      return IncludeTrailingPathDelimiter(videos);
  }
  return IncludeTrailingPathDelimiter(home);
}

void SaveSettings(const qvApp::TConverterSettings& settings) {
  TRegistry reg;
  TStoredValues& stored = Stored();
  // Only what this run changed since it read the store is written, its
  // defaults included: the store merges by value, so another instance's
  // changes to the rest stay.
  auto changed = [&](const Char* name, const String& value) {
    const auto it = stored.find(name);
    return it == stored.end() || it->second != value;
  };
  try {
    if (reg.OpenKey(SettingsKey, true)) {
      const String* folders[4] = {&settings.Form2OutputFolder, &settings.Form3OutputFolder, &settings.Form4OutputFolder,
                                  &settings.Form5OutputFolder};
      for (int i = 0; i < 4; ++i)
        if (changed(FolderNames[i], *folders[i])) {
          reg.WriteString(FolderNames[i], *folders[i]);
          stored[FolderNames[i]] = *folders[i];
        }
      if (changed(u"Sound File", settings.SoundFile)) {
        reg.WriteString(u"Sound File", settings.SoundFile);
        stored[u"Sound File"] = settings.SoundFile;
      }
      const std::pair<const Char*, bool> switches[] = {{u"Overwrite", settings.Overwrite},
                                                       {u"PlaySound", settings.PlaySound},
                                                       {u"ShowPlayer", settings.ShowPlayer},
                                                       {u"Preview", settings.Preview}};
      // The loading ends at the first switch the store lacks: one written
      // takes along those before it that the store lacks, so that it reads
      // back.
      size_t needed = 0;
      for (size_t i = 0; i < std::size(switches); ++i)
        if (changed(switches[i].first, BoolText(switches[i].second))) needed = i + 1;
      for (size_t i = 0; i < needed; ++i) {
        const auto& [name, on] = switches[i];
        if (changed(name, BoolText(on)) || !reg.ValueExists(name)) {
          reg.WriteBool(name, on);
          stored[name] = BoolText(on);
        }
      }
    }
  } catch (...) {
    // Saving is best effort: what was not written is written on the next save.
  }
  try {
    reg.CloseKey();
  } catch (...) {
    // Closing what could not be written loses nothing.
  }
}

void LoadSettings(qvApp::TConverterSettings& settings) {
  TRegistry reg;
  TStoredValues& stored = Stored();
  stored.clear();
  // Whatever the loading ends with, read or default, counts as unchanged.
  auto note = ScopeExit([&] {
    for (int i = 0; i < 4; ++i) stored[FolderNames[i]] = *Folders(settings, i);
    stored[u"Sound File"] = settings.SoundFile;
    stored[u"Overwrite"] = BoolText(settings.Overwrite);
    stored[u"PlaySound"] = BoolText(settings.PlaySound);
    stored[u"ShowPlayer"] = BoolText(settings.ShowPlayer);
    stored[u"Preview"] = BoolText(settings.Preview);
  });
  try {
    if (reg.OpenKey(SettingsKey, true)) {
      try {
        for (int i = 0; i < 4; ++i) *Folders(settings, i) = reg.ReadString(FolderNames[i]);
        settings.SoundFile = reg.ReadString(u"Sound File");
      } catch (...) {
        // Unreadable folders keep their defaults; the switches are still read.
      }
      String fallback;
      for (int i = 0; i < 4; ++i)
        if (Trim(*Folders(settings, i)).empty()) {
          if (fallback.empty()) fallback = DefaultOutputFolder();
          *Folders(settings, i) = fallback;
        }
      // A missing Boolean raises and ends the loading, so the boxes after it
      // keep their initial states.
      for (auto [name, field] : {std::pair<const Char*, bool*>{u"Overwrite", &settings.Overwrite},
                                 {u"PlaySound", &settings.PlaySound},
                                 {u"ShowPlayer", &settings.ShowPlayer},
                                 {u"Preview", &settings.Preview}}) {
        *field = reg.ReadBool(name);
      }
    }
  } catch (...) {
    // Unreadable settings keep their defaults.
  }
  try {
    reg.CloseKey();
  } catch (...) {
    // Closing what could not be read loses nothing.
  }
}

}  // namespace Settings
