#pragma once
// The user settings kept between runs in the settings store.
#include <string>

#include "core/Types.h"

// The media engine has a TConverterSettings of its own; this one lives in a
// namespace, never brought out of it in a header, so that the job starter
// can see both.
namespace qvApp {
struct TConverterSettings {
  // Output folders of the convert, split, join and DVD-ripper dialogs.
  String Form2OutputFolder, Form3OutputFolder, Form4OutputFolder, Form5OutputFolder;
  String SoundFile;
  bool Overwrite = false;
  bool PlaySound = false;
  bool ShowPlayer = true;
  bool Preview = true;
  // Always on; not stored.
  bool AddSuffix = true;
};
}  // namespace qvApp

namespace Settings {

extern const Char* const SettingsKey;

// The settings the application runs with.
qvApp::TConverterSettings& ConverterSettings();

// The folder offered when none was saved: the user's videos folder from the
// XDG user directories when it exists, else the home folder (there is no
// drive root to offer here, and the root folder is not the user's to write).
String DefaultOutputFolder();
// The videos folder named in the text of a user-dirs.dirs file ("$HOME/..."
// or an absolute path); empty when the text names none.
String ParseUserVideosDir(const std::string& text, const String& home);

// Never raise: a store error ends the saving or loading, keeping what was
// done so far.
void SaveSettings(const qvApp::TConverterSettings& settings);
void LoadSettings(qvApp::TConverterSettings& settings);

}  // namespace Settings
