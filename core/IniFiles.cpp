/*
 * Reads and writes INI text as named sections of key and value entries. TCustomIniFile turns typed
 * values into text and back on top of ReadString, WriteString and the name lists. TMemIniFile
 * holds the whole file in TIniData, parsed by SetLines and rendered by GetLines, and touches the
 * disk only when loading and in UpdateFile. TIniFile calls Refresh before its reads and changes,
 * which loads the file again if another one now stands under the name; after a change it rewrites
 * the whole file and calls Written. WriteFileAtomically does the saving through a temporary file
 * and a rename.
 */
#include "core/IniFiles.h"

#include <errno.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

#include "core/DateTime.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/SettingsStore.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/Utf.h"

QV_CLASS_IMPL(EIniFileException, Exception)
QV_CLASS_IMPL(TCustomIniFile, TObject)
QV_CLASS_IMPL(TMemIniFile, TCustomIniFile)
QV_CLASS_IMPL(TIniFile, TMemIniFile)

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

int HexValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// A line break inside a name or value would split it into lines that read
// back as something else, so it is written as a space.
String OneLine(const String& s) {
  String out(s);
  for (Char& c : out) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return out;
}

std::string FileNameOf(const String& name) { return StringToFileName(name); }

}  // namespace

// ---------------------------------------------------------------------------
// TCustomIniFile

bool TCustomIniFile::SectionExists(const String& section) {
  std::vector<String> names;
  GetKeyNames(section, names);
  return !names.empty();
}

bool TCustomIniFile::ValueExists(const String& section, const String& ident) {
  std::vector<String> names;
  GetKeyNames(section, names);
  for (const String& n : names) {
    if (qvSettingsStore::SameName(n, ident)) return true;
  }
  return false;
}

// A missing key reads as empty text, so it ends in defaultValue the same way as text that is no
// number.
Integer TCustomIniFile::ReadInteger(const String& section, const String& ident, Integer defaultValue) {
  return StrToIntDef(ReadString(section, ident, String()), defaultValue);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  WriteString(section, ident, IntToStr(value));
}

Boolean TCustomIniFile::ReadBool(const String& section, const String& ident, Boolean defaultValue) {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, Boolean value) {
  WriteString(section, ident, value ? u"1" : u"0");
}

// Takes two hex digits a byte, high half first, and returns the number of bytes written to value:
// "0AFF1" gives 0x0A and 0xFF, and the odd last digit is dropped.
Integer TCustomIniFile::ReadBinaryStream(const String& section, const String& ident, TStream* value) {
  const String text = ReadString(section, ident, String());
  std::vector<Byte> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) break;  // the bytes before the first bad digit count
    bytes.push_back(static_cast<Byte>(hi * 16 + lo));
  }
  if (!bytes.empty()) value->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return static_cast<Integer>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& section, const String& ident, TStream* value) {
  // Covers only what lies between the stream's position and its end; with nothing left there, an
  // empty value is written.
  const Int64 count = value->Size() - value->Position();
  std::vector<Byte> bytes(static_cast<size_t>(count > 0 ? count : 0));
  if (!bytes.empty()) value->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  String text;
  text.reserve(bytes.size() * 2);
  for (Byte b : bytes) {
    text += static_cast<Char>(kHexDigits[b >> 4]);
    text += static_cast<Char>(kHexDigits[b & 0xF]);
  }
  WriteString(section, ident, text);
}

// No settings are passed, so the text depends on FormatSettings(); a value has to be read under
// the same separators it was written with.
Double TCustomIniFile::ReadFloat(const String& section, const String& ident, Double defaultValue) {
  return StrToFloatDef(ReadString(section, ident, String()), defaultValue);
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, Double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const String& section, const String& ident, TDateTime defaultValue) {
  TDateTime v;
  return TryStrToDate(ReadString(section, ident, String()), v) ? v : defaultValue;
}

TDateTime TCustomIniFile::ReadDateTime(const String& section, const String& ident, TDateTime defaultValue) {
  TDateTime v;
  return TryStrToDateTime(ReadString(section, ident, String()), v) ? v : defaultValue;
}

TDateTime TCustomIniFile::ReadTime(const String& section, const String& ident, TDateTime defaultValue) {
  TDateTime v;
  return TryStrToTime(ReadString(section, ident, String()), v) ? v : defaultValue;
}

void TCustomIniFile::WriteDate(const String& section, const String& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

void TCustomIniFile::WriteTime(const String& section, const String& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

namespace {
// The callers collect the items first and come here last, so a failure while reading leaves the
// list as it was. The guard ends the update even when Add throws.
void FillList(TStrings* strings, const std::vector<String>& items) {
  strings->BeginUpdate();
  auto cleanUp = ScopeExit([&] { strings->EndUpdate(); });
  strings->Clear();
  for (const String& s : items) strings->Add(s);
}
}  // namespace

void TCustomIniFile::ReadSections(TStrings* strings) {
  std::vector<String> names;
  GetSectionNames(names);
  FillList(strings, names);
}

void TCustomIniFile::ReadSection(const String& section, TStrings* strings) {
  std::vector<String> names;
  GetKeyNames(section, names);
  FillList(strings, names);
}

void TCustomIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  std::vector<String> lines;
  GetSectionPairs(section, lines);
  FillList(strings, lines);
}

void TCustomIniFile::GetSectionPairs(const String& section, std::vector<String>& lines) {
  // Built from the key names and ReadString alone, with one lookup a key. TMemIniFile walks its
  // entries instead and adds the lines without "=".
  std::vector<String> names;
  GetKeyNames(section, names);
  for (const String& n : names) lines.push_back(n + u"=" + ReadString(section, n, String()));
}

// ---------------------------------------------------------------------------
// The in-memory file

namespace qvIniFiles {

// With Pair false, Key holds the whole trimmed line and Value is empty.
struct TIniEntry {
  String Key;
  String Value;
  bool Pair = true;  // false: a line without "=", kept so that it is written back
};

struct TIniSection {
  String Name;
  std::vector<TIniEntry> Entries;
};

// Sections owns the sections in file order, and Index points to them by the name IndexKey makes.
// Holding each section through unique_ptr keeps its address fixed while the vector grows, which
// the raw pointers in Index rely on. A change of CaseSensitive must be followed by Reindex,
// because the keys depend on it.
struct TIniData {
  std::vector<std::unique_ptr<TIniSection>> Sections;
  std::unordered_map<String, TIniSection*> Index;
  bool CaseSensitive = false;

  String IndexKey(const String& name) const { return CaseSensitive ? name : qvSettingsStore::FoldName(name); }
  bool Same(const String& a, const String& b) const { return CaseSensitive ? a == b : qvSettingsStore::SameName(a, b); }

  TIniSection* Find(const String& name) const {
    const auto it = Index.find(IndexKey(name));
    return it == Index.end() ? nullptr : it->second;
  }

  TIniSection* Add(const String& name) {
    // An existing section is reused, so a header that occurs twice in a file merges into one
    // section at the first place.
    if (TIniSection* s = Find(name)) return s;
    Sections.push_back(std::make_unique<TIniSection>());
    Sections.back()->Name = name;
    Index.emplace(IndexKey(name), Sections.back().get());
    return Sections.back().get();
  }

  // Accepts null, so the result of Find can be passed on directly. With a repeated key the first
  // entry wins, and the pointer holds only until Entries changes.
  TIniEntry* FindEntry(TIniSection* s, const String& key) const {
    if (!s) return nullptr;
    for (TIniEntry& e : s->Entries) {
      if (e.Pair && Same(e.Key, key)) return &e;
    }
    return nullptr;
  }

  void Erase(const String& name) {
    TIniSection* s = Find(name);
    if (!s) return;
    Index.erase(IndexKey(name));
    for (auto it = Sections.begin(); it != Sections.end(); ++it) {
      if (it->get() == s) {
        Sections.erase(it);
        break;
      }
    }
  }

  // After a change of case sensitivity: sections that now share a name are
  // reached through the first of them, as when loading.
  void Reindex() {
    Index.clear();
    for (const auto& s : Sections) Index.emplace(IndexKey(s->Name), s.get());
  }

  void Clear() {
    Sections.clear();
    Index.clear();
  }
};

// A byte order mark decides over fallback and is stripped from the text; encoding reports what was
// used. Without a mark, ieDefault and ieUTF8 both read as UTF-8.
String DecodeText(std::string_view bytes, TIniEncoding fallback, TIniEncoding& encoding) {
  auto utf16 = [](std::string_view b, bool bigEndian) {
    String s;
    s.reserve(b.size() / 2);
    // Stops before an unpaired last byte. The bytes 41 00 make U+0041 in little-endian order and
    // U+4100 in big-endian order.
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
      const Byte b0 = static_cast<Byte>(b[i]), b1 = static_cast<Byte>(b[i + 1]);
      s += bigEndian ? static_cast<Char>(b0 << 8 | b1) : static_cast<Char>(b1 << 8 | b0);
    }
    return s;
  };
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = ieUTF8;
    return UTF8ToString(bytes.substr(3));
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    encoding = ieUnicode;
    return utf16(bytes.substr(2), false);
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
    encoding = ieBigEndianUnicode;
    return utf16(bytes.substr(2), true);
  }
  encoding = fallback;
  if (fallback == ieUnicode || fallback == ieBigEndianUnicode) return utf16(bytes, fallback == ieBigEndianUnicode);
  return UTF8ToString(bytes);
}

std::string EncodeText(const String& text, TIniEncoding encoding) {
  switch (encoding) {
    // No mark is written here, so a file loaded without one, and with no encoding given, gets none
    // when saved.
    case ieDefault: return StringToUTF8(text);
    case ieUTF8: return "\xEF\xBB\xBF" + StringToUTF8(text);
    case ieUnicode:
    case ieBigEndianUnicode: {
      std::string out = encoding == ieUnicode ? "\xFF\xFE" : "\xFE\xFF";
      out.reserve(2 + text.size() * 2);
      for (Char c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += encoding == ieUnicode ? lo : hi;
        out += encoding == ieUnicode ? hi : lo;
      }
      return out;
    }
  }
  return StringToUTF8(text);
}

// CR LF, CR and LF each end a line. A break at the very end adds no empty line: "a", CR LF, "b",
// CR LF gives just "a" and "b".
std::vector<String> SplitLines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

namespace {

// "<name>.tmp-<pid>" files beside fileName whose process no longer runs: a
// writer killed between creating its temporary file and renaming it left
// them, and nothing else ever will remove them.
void RemoveStaleTemporaries(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : fileName.substr(0, slash));
  const std::string prefix = (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + ".tmp-";
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const int dfd = dirfd(d);
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // Nine digits at most keep the number below 1000000000, which fits a 32-bit pid; a name with
    // anything else after the prefix is not one of these files.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 sends nothing and only tests for the process. ESRCH alone proves it gone; EPERM,
    // for instance, means that it exists but may not be signalled.
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dfd, name.c_str(), 0);
  }
  closedir(d);
}

}  // namespace

// Other processes see either the old file or the complete new one, since the bytes go to a
// temporary file in the same folder that then takes over the name. On failure it returns false
// with errno set to the cause and the old file still in place. The mode passed in applies to new
// files only.
bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, int mode) {
  const int savedErrno = errno;
  RemoveStaleTemporaries(fileName);
  errno = savedErrno;
  // A file that is replaced keeps its permissions.
  struct stat st;
  if (stat(fileName.c_str(), &st) == 0) mode = static_cast<int>(st.st_mode & 07777);
  // The name has to match the pattern RemoveStaleTemporaries looks for, or leftovers would stay.
  const std::string temp = fileName + ".tmp-" + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is tried again, and a short one goes on from done; a write of 0 bytes
    // ends the loop instead of repeating forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file. The error is saved right after this because close and unlink may change
  // errno.
  bool ok = done == bytes.size() && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), fileName.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = err;
    return false;
  }
  // The rename itself is durable only once the folder is synced.
  const size_t slash = fileName.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : fileName.substr(0, slash));
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a folder that cannot be opened or synced does not turn
  // the result into a failure.
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace qvIniFiles

// ---------------------------------------------------------------------------
// TMemIniFile

using qvIniFiles::TIniData;
using qvIniFiles::TIniEntry;
using qvIniFiles::TIniSection;

TMemIniFile::TMemIniFile(const String& fileName) : TCustomIniFile(fileName), FData(std::make_unique<TIniData>()) {
  LoadValues();
}

// The given encoding is kept for saving even if the file starts with the mark of another one,
// which then governs reading only.
TMemIniFile::TMemIniFile(const String& fileName, TIniEncoding encoding)
    : TCustomIniFile(fileName), FData(std::make_unique<TIniData>()), FEncodingGiven(true), FEncoding(encoding) {
  LoadValues();
}

// Defined here because destroying FData needs the full TIniData. Changes not saved by UpdateFile
// are lost.
TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues() {
  Clear();
  if (FileName().empty()) return;
  const int fd = open(FileNameOf(FileName()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    throw EFOpenError(u"Cannot open file \"" + FileName() + u"\". " + UTF8ToString(strerror(errno)));
  }
  auto cleanUp = ScopeExit([&] { close(fd); });
  LoadFrom(fd);
}

// Reads from the current offset to the end and leaves fd open; closing it is up to the caller.
void TMemIniFile::LoadFrom(int fd) {
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EFOpenError(u"Cannot open file \"" + FileName() + u"\". " + UTF8ToString(strerror(errno)));
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  TIniEncoding found;
  const String text = qvIniFiles::DecodeText(bytes, FEncodingGiven ? FEncoding : ieDefault, found);
  // Remembered so that UpdateFile saves in the encoding the file came in.
  if (!FEncodingGiven) FEncoding = found;
  SetLines(qvIniFiles::SplitLines(text));
}

void TMemIniFile::Clear() { FData->Clear(); }

void TMemIniFile::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  FData->CaseSensitive = value;
  FData->Reindex();
}

// Blank lines, comments starting with ";" and lines ahead of the first section are not stored, so
// they are absent when the file is saved.
void TMemIniFile::SetLines(const std::vector<String>& lines) {
  Clear();
  TIniSection* section = nullptr;
  for (const String& line : lines) {
    const String s = Trim(line);
    if (s.empty() || s[0] == u';') continue;
    if (s.size() >= 2 && s[0] == u'[' && s.back() == u']') {
      section = FData->Add(Trim(s.substr(1, s.size() - 2)));
      continue;
    }
    if (!section) continue;
    // The first "=" divides, so " Path = a=b " becomes key "Path" and value "a=b".
    const size_t eq = s.find(u'=');
    if (eq == String::npos) {
      section->Entries.push_back({s, String(), false});
    } else {
      section->Entries.push_back({Trim(s.substr(0, eq)), Trim(s.substr(eq + 1)), true});
    }
  }
}

std::vector<String> TMemIniFile::GetLines() const {
  std::vector<String> lines;
  for (const auto& section : FData->Sections) {
    lines.push_back(u"[" + OneLine(section->Name) + u"]");
    for (const TIniEntry& e : section->Entries) {
      lines.push_back(e.Pair ? OneLine(e.Key) + u"=" + OneLine(e.Value) : OneLine(e.Key));
    }
    lines.push_back(String());
  }
  return lines;
}

void TMemIniFile::GetStrings(TStrings* list) {
  const std::vector<String> lines = GetLines();
  list->BeginUpdate();
  auto cleanUp = ScopeExit([&] { list->EndUpdate(); });
  for (const String& line : lines) list->Add(line);
}

void TMemIniFile::SetStrings(TStrings* list) {
  std::vector<String> lines;
  lines.reserve(static_cast<size_t>(list->Count()));
  for (Integer i = 0; i < list->Count(); ++i) lines.push_back(list->Strings(i));
  SetLines(lines);
}

// Without reload the entries in memory stay, and the next UpdateFile saves them under the new
// name.
void TMemIniFile::Rename(const String& fileName, bool reload) {
  SetFileName(fileName);
  if (reload) LoadValues();
}

bool TMemIniFile::SectionExists(const String& section) {
  const TIniSection* s = FData->Find(section);
  if (!s) return false;
  for (const TIniEntry& e : s->Entries) {
    if (e.Pair) return true;
  }
  return false;
}

bool TMemIniFile::ValueExists(const String& section, const String& ident) {
  return FData->FindEntry(FData->Find(section), ident) != nullptr;
}

String TMemIniFile::ReadString(const String& section, const String& ident, const String& defaultValue) {
  const TIniEntry* e = FData->FindEntry(FData->Find(section), ident);
  return e ? e->Value : defaultValue;
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
  TIniSection* s = FData->Add(section);
  if (TIniEntry* e = FData->FindEntry(s, ident)) {
    // The key takes the spelling of this call, so where case is ignored, writing "name" over
    // "Name" changes the letters in the file too.
    e->Key = ident;
    e->Value = value;
  } else {
    s->Entries.push_back({ident, value, true});
  }
}

void TMemIniFile::EraseSection(const String& section) { FData->Erase(section); }

void TMemIniFile::DeleteKey(const String& section, const String& ident) {
  TIniSection* s = FData->Find(section);
  if (!s) return;
  for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it) {
    if (it->Pair && FData->Same(it->Key, ident)) {
      // Only the first match goes, so a repeated key then reads as its next entry. Erasing
      // invalidates the iterator, hence the return at once.
      s->Entries.erase(it);
      return;
    }
  }
}

// Saves everything with CR LF line ends in FEncoding. An empty file name and a failed write raise
// the same exception, and the entries in memory stay as they are.
void TMemIniFile::UpdateFile() {
  String text;
  for (const String& line : GetLines()) {
    text += line;
    text += u"\r\n";
  }
  if (FileName().empty() ||
      !qvIniFiles::WriteFileAtomically(FileNameOf(FileName()), qvIniFiles::EncodeText(text, FEncoding))) {
    throw EIniFileException(u"Unable to write to " + FileName());
  }
}

void TMemIniFile::GetSectionNames(std::vector<String>& names) {
  for (const auto& s : FData->Sections) names.push_back(s->Name);
}

void TMemIniFile::GetKeyNames(const String& section, std::vector<String>& names) {
  if (const TIniSection* s = FData->Find(section)) {
    for (const TIniEntry& e : s->Entries) {
      if (e.Pair) names.push_back(e.Key);
    }
  }
}

void TMemIniFile::GetSectionPairs(const String& section, std::vector<String>& lines) {
  if (const TIniSection* s = FData->Find(section)) {
    for (const TIniEntry& e : s->Entries) lines.push_back(e.Pair ? e.Key + u"=" + e.Value : e.Key);
  }
}

// ---------------------------------------------------------------------------
// TIniFile

namespace {
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}
}  // namespace

TIniFile::~TIniFile() { Hold(-1); }

// Takes over fd and closes the one held before; -1 means none is held.
void TIniFile::Hold(int fd) {
  if (FHeldFd >= 0) close(FHeldFd);
  FHeldFd = fd;
}

void TIniFile::Refresh() {
  if (FileName().empty()) return;
  const int fd = open(FileNameOf(FileName()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      throw EFOpenError(u"Cannot open file \"" + FileName() + u"\". " + UTF8ToString(strerror(errno)));
    }
    if (FHeldFd >= 0 || !FLoadedOnce) Clear();  // gone since it was read
    Hold(-1);
    FLoadedOnce = true;
    return;
  }
  struct stat now, seen;
  // The held descriptor keeps its inode in use, so a file that took its place by rename has
  // another number and does not match.
  if (FHeldFd >= 0 && fstat(fd, &now) == 0 && fstat(FHeldFd, &seen) == 0 && SameFile(now, seen)) {
    close(fd);
    return;
  }
  Clear();
  {
    // If LoadFrom throws, fd is closed here and Hold is not reached; the next Refresh then tries
    // to load again.
    auto undo = ScopeFail([&] { close(fd); });
    LoadFrom(fd);
  }
  Hold(fd);
  FLoadedOnce = true;
}

void TIniFile::Written() {
  // Saving put a new file under the name, so its descriptor replaces the held one; otherwise the
  // next Refresh would load what was just written. If the open fails, -1 is held and Refresh loads
  // again.
  Hold(open(FileNameOf(FileName()).c_str(), O_RDONLY | O_CLOEXEC));
  FLoadedOnce = true;
}

bool TIniFile::SectionExists(const String& section) {
  Refresh();
  return TMemIniFile::SectionExists(section);
}

bool TIniFile::ValueExists(const String& section, const String& ident) {
  Refresh();
  return TMemIniFile::ValueExists(section, ident);
}

String TIniFile::ReadString(const String& section, const String& ident, const String& defaultValue) {
  Refresh();
  return TMemIniFile::ReadString(section, ident, defaultValue);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  // Refresh comes first because the whole file is rewritten: the contents of a file that has
  // replaced the held one would otherwise be lost. If UpdateFile throws, Written is not reached
  // and the change stays in memory.
  Refresh();
  TMemIniFile::WriteString(section, ident, value);
  UpdateFile();
  Written();
}

// The file is rewritten even if the section did not exist.
void TIniFile::EraseSection(const String& section) {
  Refresh();
  TMemIniFile::EraseSection(section);
  UpdateFile();
  Written();
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  Refresh();
  TMemIniFile::DeleteKey(section, ident);
  UpdateFile();
  Written();
}

void TIniFile::GetSectionNames(std::vector<String>& names) {
  Refresh();
  TMemIniFile::GetSectionNames(names);
}

void TIniFile::GetKeyNames(const String& section, std::vector<String>& names) {
  Refresh();
  TMemIniFile::GetKeyNames(section, names);
}

// Gets all the lines with one Refresh, while the base version would cause another for every key it
// reads.
void TIniFile::GetSectionPairs(const String& section, std::vector<String>& lines) {
  Refresh();
  TMemIniFile::GetSectionPairs(section, lines);
}
