#pragma once
// The settings store of the current user, with the registry's interface:
// TRegistry opens keys by "\"-separated paths and reads and writes typed
// values; TRegistryIniFile shows a key as an ini file whose sections are
// subkeys. Key and value names ignore case; keys and values are listed in the
// order they were created.
//
// The store is one text file, $XDG_CONFIG_HOME/quenvar/registry.txt (else
// ~/.config/...), shared by every TRegistry of the process. Changes are kept in
// memory and written when a key is closed, a TRegistry is destroyed or an ini
// view is updated: under a lock on "<file>.lock" the file is read again, the
// changes are applied to it, and the result replaces it atomically, so that
// two processes writing at once both keep their changes. A file that does not
// parse is moved aside to "<file>.damaged-<time>" with a warning on stderr,
// and the program goes on with what it has.

#include "core/Exceptions.h"
#include "core/IniFiles.h"

class TStrings;
class TStream;

QV_EXCEPTION(ERegistryException, Exception)

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  Integer DataSize = 0;
};

class TRegistry : public TObject {
  QV_CLASS(TRegistry, TObject)
 public:
  TRegistry();
  ~TRegistry() override;

  // A path that starts with "\" is taken from the root, any other from the
  // open key (from the root when none is open); one trailing "\" is allowed.
  bool OpenKey(const String& key, bool canCreate);
  bool OpenKeyReadOnly(const String& key);
  // Closes the open key and writes pending changes to the file.
  void CloseKey();
  bool CreateKey(const String& key);
  // Deletes the key with everything below it; false when it does not exist.
  bool DeleteKey(const String& key);
  bool KeyExists(const String& key);
  bool HasSubKeys();
  // The names of the open key's subkeys and values, in store order; each
  // clears the list first.
  void GetKeyNames(TStrings* strings);
  void GetValueNames(TStrings* strings);

  // The path of the open key, without a leading "\"; empty at the root.
  const String& CurrentPath() const { return FCurrentPath; }
  // Non-zero while a key is open.
  NativeUInt CurrentKey() const { return FKeyOpen ? 1 : 0; }

  bool ValueExists(const String& name);
  bool DeleteValue(const String& name);
  // False when the value does not exist.
  bool GetDataInfo(const String& name, TRegDataInfo& info);
  // Bytes of the value (strings count UTF-16 units with a terminator); -1 when missing.
  Integer GetDataSize(const String& name);
  TRegDataType GetDataType(const String& name);

  // Reading: a missing value, or one of another type, raises ERegistryException
  // ("Failed to get data for '%s'", "Invalid data type for '%s'"); a missing
  // string reads as the empty string.
  String ReadString(const String& name);
  Integer ReadInteger(const String& name);
  Boolean ReadBool(const String& name);
  Double ReadFloat(const String& name);
  TDateTime ReadDate(const String& name);
  TDateTime ReadDateTime(const String& name);
  TDateTime ReadTime(const String& name);
  // Copies a binary value into buffer and returns its size; 0 when missing;
  // raises when the buffer is too small or the value is not binary.
  Integer ReadBinaryData(const String& name, void* buffer, Integer bufSize);

  // Writing: without an open key, or on a key opened read-only, raises
  // ERegistryException ("Failed to set data for '%s'").
  void WriteString(const String& name, const String& value);
  void WriteExpandString(const String& name, const String& value);
  void WriteInteger(const String& name, Integer value);
  void WriteBool(const String& name, Boolean value);  // the integer 0 or 1
  // Floats and dates are 8-byte binary values holding the double.
  void WriteFloat(const String& name, Double value);
  void WriteDate(const String& name, TDateTime value);
  void WriteDateTime(const String& name, TDateTime value);
  void WriteTime(const String& name, TDateTime value);
  void WriteBinaryData(const String& name, const void* buffer, Integer bufSize);

 private:
  friend class TRegistryIniFile;
  void WriteValue(const String& name, int kind, const String* text, const void* data, Integer size, Cardinal number);

  bool FKeyOpen = false;
  bool FReadOnly = false;
  String FCurrentPath;
};

// An ini view of a key: sections are its subkeys (a section starting with "\"
// is a path from the root), idents are values. Integers are DWORD values, but
// an existing string value stays a string; Booleans are the strings "1"/"0";
// floats and dates are 8-byte binary values; binary streams are binary values.
class TRegistryIniFile : public TCustomIniFile {
  QV_CLASS(TRegistryIniFile, TCustomIniFile)
 public:
  // Opens (creating it when missing) the key named by fileName.
  explicit TRegistryIniFile(const String& fileName);
  ~TRegistryIniFile() override;

  TRegistry* RegIniFile() { return &FRegistry; }

  bool SectionExists(const String& section) override;
  bool ValueExists(const String& section, const String& ident) override;
  String ReadString(const String& section, const String& ident, const String& defaultValue) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  Integer ReadInteger(const String& section, const String& ident, Integer defaultValue) override;
  void WriteInteger(const String& section, const String& ident, Integer value) override;
  Double ReadFloat(const String& section, const String& ident, Double defaultValue) override;
  void WriteFloat(const String& section, const String& ident, Double value) override;
  TDateTime ReadDate(const String& section, const String& ident, TDateTime defaultValue) override;
  TDateTime ReadDateTime(const String& section, const String& ident, TDateTime defaultValue) override;
  TDateTime ReadTime(const String& section, const String& ident, TDateTime defaultValue) override;
  void WriteDate(const String& section, const String& ident, TDateTime value) override;
  void WriteDateTime(const String& section, const String& ident, TDateTime value) override;
  void WriteTime(const String& section, const String& ident, TDateTime value) override;
  Integer ReadBinaryStream(const String& section, const String& ident, TStream* value) override;
  void WriteBinaryStream(const String& section, const String& ident, TStream* value) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  void UpdateFile() override;

 protected:
  void GetSectionNames(std::vector<String>& names) override;
  void GetKeyNames(const String& section, std::vector<String>& names) override;
  void GetSectionPairs(const String& section, std::vector<String>& lines) override;

 private:
  String SectionPath(const String& section) const;
  // kind: 0 float, 1 date, 2 date and time, 3 time (how a string value is read).
  Double ReadDouble(const String& section, const String& ident, Double defaultValue, int kind);
  // Opens the section's key in FRegistry; with create, makes it when missing.
  bool OpenSection(const String& section, bool create);
  // Back to the base key, as opened by the constructor.
  void RestoreBase();

  TRegistry FRegistry;
  bool FBaseOpen = false;
  String FBasePath;  // without a leading "\"
};

namespace qvRegistry {
// Uses another store file (empty: the default location again). Pending
// changes are written to the old file first.
void SetStoreFile(const String& fileName);
String StoreFile();
// Writes pending changes now; false (with a warning on stderr) when the file
// could not be written, in which case they stay pending.
bool Flush();
}  // namespace qvRegistry
