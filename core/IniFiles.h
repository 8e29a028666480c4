#pragma once
// Ini files: sections of "key=value" lines. TCustomIniFile is the abstract
// interface with typed reads and writes over ReadString/WriteString;
// TMemIniFile holds the whole file in memory and writes it on UpdateFile;
// TIniFile writes every change through to the file at once.
//
// File text: the byte-order mark chooses the encoding (UTF-8, UTF-16 LE or
// BE); without one the file is UTF-8, the system's code page. Lines end in
// CR LF when written and in CR, LF or CR LF when read. On loading every line is
// trimmed; empty lines and lines starting with ";" are skipped; "[name]"
// starts a section; inside a section a line is split at its first "=" into a
// trimmed key and value; lines before the first section are ignored. Section
// and key names ignore case. A rewritten key keeps its place.

#include <memory>
#include <string_view>
#include <vector>

#include "core/Exceptions.h"

class TStrings;
class TStream;

QV_EXCEPTION(EIniFileException, Exception)

// The encoding an ini file is written in.
enum TIniEncoding {
  ieDefault,           // UTF-8 without a byte-order mark (the system code page)
  ieUTF8,              // UTF-8 with a byte-order mark
  ieUnicode,           // UTF-16 LE with a byte-order mark
  ieBigEndianUnicode,  // UTF-16 BE with a byte-order mark
};

class TCustomIniFile : public TObject {
  QV_CLASS(TCustomIniFile, TObject)
 public:
  explicit TCustomIniFile(const String& fileName) : FFileName(fileName) {}

  const String& FileName() const { return FFileName; }

  // True when the section holds at least one key.
  virtual bool SectionExists(const String& section);
  virtual bool ValueExists(const String& section, const String& ident);

  virtual String ReadString(const String& section, const String& ident, const String& defaultValue) = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  // Decimal, "$" or "0x" hexadecimal; the default when missing or not a number.
  virtual Integer ReadInteger(const String& section, const String& ident, Integer defaultValue);
  virtual void WriteInteger(const String& section, const String& ident, Integer value);
  // Any non-zero integer is True; written as "1" or "0".
  virtual Boolean ReadBool(const String& section, const String& ident, Boolean defaultValue);
  virtual void WriteBool(const String& section, const String& ident, Boolean value);
  // Floats and dates as text in the current format settings; the default when
  // missing or not convertible.
  virtual Double ReadFloat(const String& section, const String& ident, Double defaultValue);
  virtual void WriteFloat(const String& section, const String& ident, Double value);
  virtual TDateTime ReadDate(const String& section, const String& ident, TDateTime defaultValue);
  virtual TDateTime ReadDateTime(const String& section, const String& ident, TDateTime defaultValue);
  virtual TDateTime ReadTime(const String& section, const String& ident, TDateTime defaultValue);
  virtual void WriteDate(const String& section, const String& ident, TDateTime value);
  virtual void WriteDateTime(const String& section, const String& ident, TDateTime value);
  virtual void WriteTime(const String& section, const String& ident, TDateTime value);
  // Binary data as hexadecimal text, two upper-case digits a byte. Reading
  // writes the bytes to the stream at its position and returns their count;
  // writing takes the stream from its position to its end.
  virtual Integer ReadBinaryStream(const String& section, const String& ident, TStream* value);
  virtual void WriteBinaryStream(const String& section, const String& ident, TStream* value);

  virtual void EraseSection(const String& section) = 0;
  virtual void DeleteKey(const String& section, const String& ident) = 0;
  virtual void UpdateFile() = 0;

  // Section names; key names of a section; "key=value" lines of a section.
  // Each adds to the list after clearing it.
  void ReadSections(TStrings* strings);
  void ReadSection(const String& section, TStrings* strings);
  void ReadSectionValues(const String& section, TStrings* strings);

 protected:
  virtual void GetSectionNames(std::vector<String>& names) = 0;
  virtual void GetKeyNames(const String& section, std::vector<String>& names) = 0;
  // Default: "key=" + ReadString of each key.
  virtual void GetSectionPairs(const String& section, std::vector<String>& lines);
  void SetFileName(const String& fileName) { FFileName = fileName; }

 private:
  String FFileName;
};

namespace qvIniFiles {
struct TIniData;
}

class TMemIniFile : public TCustomIniFile {
  QV_CLASS(TMemIniFile, TCustomIniFile)
 public:
  // Loads the file when it exists (a file that exists but cannot be read
  // raises EFOpenError). The encoding is the file's unless one is given.
  explicit TMemIniFile(const String& fileName);
  TMemIniFile(const String& fileName, TIniEncoding encoding);
  ~TMemIniFile() override;

  void Clear();
  // Adds the file's lines: each section as "[name]", its lines, then an empty line.
  void GetStrings(TStrings* list);
  // Replaces the contents by parsing the lines.
  void SetStrings(TStrings* list);
  // Changes the file name, loading the new file when reload is set.
  void Rename(const String& fileName, bool reload);

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  TIniEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TIniEncoding value) { FEncoding = value; }

  bool SectionExists(const String& section) override;
  bool ValueExists(const String& section, const String& ident) override;
  String ReadString(const String& section, const String& ident, const String& defaultValue) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  // Writes the whole file in its encoding, replacing the old one atomically;
  // raises EIniFileException ("Unable to write to %s") when that fails.
  void UpdateFile() override;

  // The lines behind GetStrings and SetStrings.
  std::vector<String> GetLines() const;
  void SetLines(const std::vector<String>& lines);

 protected:
  void GetSectionNames(std::vector<String>& names) override;
  void GetKeyNames(const String& section, std::vector<String>& names) override;
  void GetSectionPairs(const String& section, std::vector<String>& lines) override;
  void LoadValues();
  // Replaces the contents with the file read from fd (not closed).
  void LoadFrom(int fd);

 private:
  std::unique_ptr<qvIniFiles::TIniData> FData;
  bool FCaseSensitive = false;
  bool FEncodingGiven = false;
  TIniEncoding FEncoding = ieDefault;
};

// The file itself is the store: reads see what another writer left in it
// (the file is loaded again when it has changed), and every change is made
// to the file as it is now and written at once.
class TIniFile : public TMemIniFile {
  QV_CLASS(TIniFile, TMemIniFile)
 public:
  using TMemIniFile::TMemIniFile;
  ~TIniFile() override;

  bool SectionExists(const String& section) override;
  bool ValueExists(const String& section, const String& ident) override;
  String ReadString(const String& section, const String& ident, const String& defaultValue) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;

 protected:
  void GetSectionNames(std::vector<String>& names) override;
  void GetKeyNames(const String& section, std::vector<String>& names) override;
  void GetSectionPairs(const String& section, std::vector<String>& lines) override;

 private:
  // Loads the file again unless it is the one last read or written, which
  // is held open so that its inode number cannot pass to another file.
  void Refresh();
  void Written();
  void Hold(int fd);

  int FHeldFd = -1;
  bool FLoadedOnce = false;
};

namespace qvIniFiles {
// The text of a file's bytes: a byte-order mark chooses UTF-8, UTF-16 LE or
// BE and is reported in encoding; without one the bytes are taken as
// fallback says (UTF-16 for the Unicode encodings, else UTF-8).
String DecodeText(std::string_view bytes, TIniEncoding fallback, TIniEncoding& encoding);
std::string EncodeText(const String& text, TIniEncoding encoding);
// Splits at CR LF, LF or CR; a final line break adds no empty line.
std::vector<String> SplitLines(const String& text);
// Writes bytes to a file atomically (a new file, synced, renamed over the old
// one, the folder synced); an existing file keeps its permissions, a new one
// gets mode. False with errno set on failure.
bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, int mode = 0644);
}  // namespace qvIniFiles
