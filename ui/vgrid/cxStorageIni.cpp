// Property storage in an INI file: a section "full name: class name" per
// object, a key per property.

#include "core/DateTime.h"
#include "core/Files.h"
#include "core/FormatSettings.h"
#include "core/IniFiles.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "ui/vgrid/cxStorage.h"

// Keeps an object tree in one INI file held in memory: the writer fills its TMemIniFile and saves
// it in FinishWriting, while the reader loads the file in StartReading and then looks values up by
// section and key. StartReading must come first, as it also takes the version by which
// ReadProperty decodes strings. Both sides build section names with SectionName, and the reader
// finds children by splitting those names again. EncodeString and DecodeString are a pair, so a
// change to one needs the other.
QV_CLASS_IMPL(TcxIniFileReader, TcxCustomReader)
QV_CLASS_IMPL(TcxIniFileWriter, TcxCustomWriter)

namespace cxStorageIni {

const char16_t* const MainSection = u"Main";
const char16_t* const VersionKey = u"Version";
// DecodeString knows versions 0 to 2 only, so a raised number needs a branch there, or strings
// would come back with their escapes still in.
const Integer CurrentVersion = 2;
const char16_t* const LineBreak = u"\r\n";

// CheckNameLists splits this form again, so the two must change together: "Root/Child" and "TFoo"
// give "Root/Child: TFoo".
String SectionName(const String& AObjectFullName, const String& AClassName) {
  return AObjectFullName + u": " + AClassName;
}

// "\" doubled, a line break CR LF as "\n", tabs as "\t", all within
// quotes. A lone CR or LF must neither break the value's line nor come back
// as CR LF (texts typed on this system break lines with LF alone): they go
// as "\r" and "\l", escapes the older writers never wrote, so that their
// files read as before.
String EncodeString(const String& S) {
  String out = u"\"";
  for (size_t i = 0; i < S.size(); ++i) {
    const Char c = S[i];
    if (c == u'\\') {
      // Doubling keeps a typed backslash apart from an escape: the two characters \n go out as
      // \\n, and DecodeString turns the pair into one "\" and then copies the n.
      out += u"\\\\";
    } else if (c == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') {
      // Steps over the LF, so that the pair gives one escape and not a "\l" as well.
      ++i;
      out += u"\\n";
    } else if (c == u'\r') {
      out += u"\\r";
    } else if (c == u'\n') {
      out += u"\\l";
    } else if (c == u'\t') {
      out += u"\\t";
    } else {
      out += c;
    }
  }
  return out + u"\"";
}

// Replaces every occurrence of AFrom, ignoring case.
String ReplaceIgnoringCase(const String& S, const String& AFrom, const String& ATo) {
  // Positions found in the upper-case copy are used to cut S, which needs both to have the same
  // length. AFrom must not be empty, or start would never move on.
  const String upper = AnsiUpperCase(S), from = AnsiUpperCase(AFrom);
  String out;
  size_t start = 0;
  for (size_t at; (at = upper.find(from, start)) != String::npos; start = at + AFrom.size())
    out += S.substr(start, at - start) + ATo;
  return out + S.substr(start);
}

// The text of a quoted value, decoded as the file's version wrote it.
String DecodeString(const String& S, Integer AVersion) {
  // The inner call runs first. In the other order, " \\n" would shrink to " \n" and then be taken
  // for a line break.
  if (AVersion == 0) return ReplaceIgnoringCase(ReplaceIgnoringCase(S, u" \\n", LineBreak), u"\\\\n", u"\\n");
  // A file without a version is read as -1, so its strings pass undecoded.
  if (AVersion != 1 && AVersion != 2) return S;
  String out;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != u'\\') {
      out += S[i];
      continue;
    }
    if (++i >= S.size()) break;  // a lone "\" at the end is dropped
    if (S[i] == u'n')
      out += LineBreak;
    else if (S[i] == u'r')
      out += u'\r';
    else if (S[i] == u'l')
      out += u'\n';
    else if (S[i] == u't')
      out += u'\t';
    else
      out += u'\\';
  }
  return out;
}

Variant ParseValue(const String& AText, Integer AVersion) {
  // Quotes are tested first, so that "12" in quotes comes back as a string and a bare 12 as an
  // integer. The size test keeps a lone quote from counting as both ends.
  if (AText.size() >= 2 && AText.front() == u'"' && AText.back() == u'"')
    return Variant(DecodeString(AText.substr(1, AText.size() - 2), AVersion));
  Integer i = 0;
  if (TryStrToInt(AText, i)) return Variant(i);
  Int64 i64 = 0;
  // 3000000000 is beyond Integer and is taken here, before the float test could claim it.
  if (TryStrToInt64(AText, i64)) return Variant(static_cast<int64_t>(i64));
  Double d = 0;
  // Floats were written in the writer's locale; "." is read first, as always.
  if (TryStrToFloat(AText, d, InvariantFormatSettings()) || TryStrToFloat(AText, d, FormatSettings()))
    return Variant(d);
  TDateTime dt = 0;
  if (TryStrToDateTime(AText, dt)) return Variant::FromDate(dt);
  return Variant(AText);
}

}  // namespace cxStorageIni

using namespace cxStorageIni;

// ---- Reader ----

TcxIniFileReader::TcxIniFileReader(const String& AStorageName, TStream* AStream)
    : TcxCustomReader(AStorageName, AStream) {}

// Defined here because the header only declares TMemIniFile, and unique_ptr needs the complete
// type to delete it.
TcxIniFileReader::~TcxIniFileReader() = default;

bool TcxIniFileReader::IsReadable() { return FileExists(FStorageName); }

void TcxIniFileReader::StartReading() {
  FIniFile = std::make_unique<TMemIniFile>(FStorageName);
  FStorageVersion = -1;
  if (FIniFile->ValueExists(MainSection, VersionKey))
    FStorageVersion = FIniFile->ReadInteger(MainSection, VersionKey, -1);
}

void TcxIniFileReader::ReadProperties(const String& AObjectFullName, const String& AClassName, TStrings* AProperties) {
  if (FIniFile) FIniFile->ReadSection(SectionName(AObjectFullName, AClassName), AProperties);
}

Variant TcxIniFileReader::ReadProperty(const String& AObjectFullName, const String& AClassName,
                                       const String& APropertyName) {
  const String section = SectionName(AObjectFullName, AClassName);
  // Null marks an absent value, which an empty string from ReadString could not.
  if (!FIniFile || !FIniFile->ValueExists(section, APropertyName)) return Variant::Null();
  return ParseValue(FIniFile->ReadString(section, APropertyName, String()), FStorageVersion);
}

// Splits the section names once into three lists that run in step. "Root/Child: TFoo" has its
// slash at 4 and its colon at 10, which gives the path "Root/", the name "Child" and the class
// "TFoo".
void TcxIniFileReader::CheckNameLists() {
  if (FNameListsParsed || !FIniFile) return;
  FNameListsParsed = true;
  TStringList sections;
  FIniFile->ReadSections(&sections);
  for (Integer i = 0; i < sections.Count(); ++i) {
    const String s = sections.Strings(i);
    const size_t slash = s.rfind(u'/');
    const size_t nameStart = slash == String::npos ? 0 : slash + 1;
    // The search starts at the last part, so a colon in a parent's name is not taken for the end
    // of this one.
    const size_t colon = s.find(u':', nameStart);
    FPathList.push_back(s.substr(0, nameStart));
    FObjectNameList.push_back(s.substr(nameStart, colon == String::npos ? String::npos : colon - nameStart));
    FClassNameList.push_back(colon == String::npos ? String() : Trim(s.substr(colon + 1)));
  }
}

void TcxIniFileReader::ReadChildren(const String& AObjectFullName, const String&, TStrings* AChildrenClassNames,
                                    TStrings* AChildrenNames) {
  CheckNameLists();
  // The added slash limits matches to direct children: for "Root", the path "Root/" fits but
  // "Root/Child/" does not. Sections without a slash, such as "Main", have an empty path and never
  // match.
  const String path = AObjectFullName + u"/";
  for (size_t i = 0; i < FPathList.size(); ++i)
    if (AnsiSameText(FPathList[i], path)) {
      AChildrenNames->Add(FObjectNameList[i]);
      AChildrenClassNames->Add(FClassNameList[i]);
    }
}

// ---- Writer ----

TcxIniFileWriter::TcxIniFileWriter(const String& AStorageName, bool AReCreate, TStream* AStream)
    : TcxCustomWriter(AStorageName, AReCreate, AStream), FIniFile(std::make_unique<TMemIniFile>(AStorageName)) {
  FIniFile->SetEncoding(ieUTF8);
  FIniFile->SetCaseSensitive(false);
  // Without AReCreate the sections already in the file stay, and a property written again replaces
  // its old value.
  if (AReCreate) FIniFile->Clear();
}

TcxIniFileWriter::~TcxIniFileWriter() = default;

void TcxIniFileWriter::StartWriting() { FIniFile->WriteInteger(MainSection, VersionKey, CurrentVersion); }

// Writes so far are only in memory; without this call the file on disk stays as it was.
void TcxIniFileWriter::FinishWriting() { FIniFile->UpdateFile(); }

void TcxIniFileWriter::BeginWriteObject(const String& AObjectFullName, const String& AClassName) {
  // The marker keeps the section even when the object has no properties.
  FIniFile->WriteString(SectionName(AObjectFullName, AClassName), String(), String());
}

void TcxIniFileWriter::WriteProperty(const String& AObjectFullName, const String& AClassName, const Variant& AValue,
                                     const String& APropertyName) {
  String text;
  switch (VarType(AValue)) {
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: text = IntToStr(AValue.AsInt64()); break;
    case varSingle:
    case varDouble:
    // A currency comes back as a double, and a whole float such as 2.0, written as "2", as an
    // integer.
    case varCurrency: text = FloatToStr(AValue.AsDouble()); break;
    case varDate: text = DateTimeToStr(AValue.AsDateTime()); break;
    case varString:
    case varUString:
    case varOleStr: text = EncodeString(VarToStr(AValue)); break;
    // Values of other types leave no line at all, not an empty one.
    default: return;
  }
  FIniFile->WriteString(SectionName(AObjectFullName, AClassName), APropertyName, text);
}

namespace cxStorage {
std::unique_ptr<TcxCustomReader> CreateIniFileReader(const String& AStorageName, TStream* AStream) {
  return std::make_unique<TcxIniFileReader>(AStorageName, AStream);
}
std::unique_ptr<TcxCustomWriter> CreateIniFileWriter(const String& AStorageName, bool AReCreate, TStream* AStream) {
  return std::make_unique<TcxIniFileWriter>(AStorageName, AReCreate, AStream);
}
}  // namespace cxStorage
