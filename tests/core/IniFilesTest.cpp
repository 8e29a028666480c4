/*
 * Checks how INI text is parsed, looked up, converted and written back, using files in a temporary
 * folder or objects that have no file name. TMemIniFile reads its file when constructed, keeps
 * changes in memory and writes them only on UpdateFile, so these tests reopen the file or read its
 * bytes to see what was stored. TIniFile needs no such call, because every change reaches the disk
 * at once. Typed readers return the caller's default when the text does not convert.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/DateTime.h"
#include "core/IniFiles.h"
#include "core/Streams.h"
#include "core/StringList.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qvTest;

namespace fs = std::filesystem;

class IniFilesTest : public ::testing::Test {
 protected:
  String Name(const char* file) const { return UTF8ToString((Dir / file).string()); }

  // Tmp has to stay ahead of Dir, whose initialiser takes its path.
  TTempDir Tmp{"qv-ini"};
  fs::path Dir = Tmp.Path();
};

// Written by hand in another editor: BOM, comments, blanks, mixed line ends.
const std::string kForeign =
    "\xEF\xBB\xBF"
    "orphan=ignored before any section\r\n"
    "; a comment\r\n"
    "  [ Main ]  \r\n"
    "\tVersion = 2\r\n"
    "Caption=  two words  \n"
    "Path=C:\\Temp\\x=y\r"
    "Quoted=\"  kept  \"\r\n"
    "Empty=\r\n"
    "=marker\r\n"
    "a bare line\r\n"
    "  ;indented comment\r\n"
    "\r\n"
    "[Grid/12: TcxEditorRow]\r\n"
    "Caption=\xC3\xA9t\xC3\xA9\r\n"
    "[main]\r\n"
    "Later=merged into the first Main\r\n";

TEST_F(IniFilesTest, AFileFromAnotherToolReadsBack) {
  WriteFile(Dir / "a.ini", kForeign);
  TMemIniFile ini(Name("a.ini"));
  EXPECT_EQ(ini.Encoding(), ieUTF8);
  // Names match without regard to case, blanks around keys and values are trimmed, and quotes are
  // kept. Only the first "=" separates, so Path reads as "C:\Temp\x=y", and the single CR after it
  // ends the line.
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {u"Main", u"Version", u"2"},
      {u"MAIN", u"caption", u"two words"},
      {u"Main", u"Path", u"C:\\Temp\\x=y"},
      {u"Main", u"Quoted", u"\"  kept  \""},
      {u"Main", u"Empty", u""},
      {u"Main", u"", u"marker"},
      {u"Main", u"Later", u"merged into the first Main"},
      {u"grid/12: tcxeditorrow", u"Caption", u"\u00e9t\u00e9"},
  };
  for (const Case& c : cases) {
    // The default differs from every expected value, so the empty text under "Empty" shows a key
    // that exists and not one that is missing.
    EXPECT_EQ(ini.ReadString(c.section, c.key, u"<none>"), c.value) << StringToUTF8(c.key);
  }
  for (const char16_t* missing : {u"orphan", u"; a comment", u"a bare line", u"Nope"}) {
    EXPECT_FALSE(ini.ValueExists(u"Main", missing)) << StringToUTF8(missing);
  }
  EXPECT_EQ(ini.ReadString(u"Nope", u"Version", u"dflt"), u"dflt");

  TStringList list;
  // This entry must be gone after ReadSections, since the readers replace the list's contents and
  // do not append.
  list.Add(u"stale");
  ini.ReadSections(&list);
  EXPECT_EQ(LinesOf(list), (std::vector<String>{u"Main", u"Grid/12: TcxEditorRow"}));
  ini.ReadSection(u"main", &list);
  // The empty name comes from "=marker". The line without "=" is not listed, and "Later" appears
  // here because the second [main] joins the first.
  EXPECT_EQ(LinesOf(list), (std::vector<String>{u"Version", u"Caption", u"Path", u"Quoted", u"Empty", u"", u"Later"}));
  ini.ReadSectionValues(u"Grid/12: TcxEditorRow", &list);
  EXPECT_EQ(LinesOf(list), (std::vector<String>{u"Caption=\u00e9t\u00e9"}));
  ini.ReadSection(u"Nope", &list);
  EXPECT_EQ(list.Count(), 0);

  // Writing it back keeps the BOM, the order and the line that has no "=".
  ini.UpdateFile();
  // Comments and the text before the first section are lost, line ends become CRLF, and a blank
  // line follows each section.
  EXPECT_EQ(ReadFile(Dir / "a.ini"),
            "\xEF\xBB\xBF"
            "[Main]\r\n"
            "Version=2\r\n"
            "Caption=two words\r\n"
            "Path=C:\\Temp\\x=y\r\n"
            "Quoted=\"  kept  \"\r\n"
            "Empty=\r\n"
            "=marker\r\n"
            "a bare line\r\n"
            "Later=merged into the first Main\r\n"
            "\r\n"
            "[Grid/12: TcxEditorRow]\r\n"
            "Caption=\xC3\xA9t\xC3\xA9\r\n"
            "\r\n");
}

TEST_F(IniFilesTest, ARewrittenKeyKeepsItsPlace) {
  // The file does not exist yet, so the encoding passed here decides that a byte order mark is
  // written.
  TMemIniFile ini(Name("b.ini"), ieUTF8);
  ini.WriteString(u"S", u"First", u"1");
  ini.WriteString(u"S", u"Second", u"2");
  ini.WriteString(u"T", u"Other", u"x");
  // The value and the spelling change but the position does not, so FIRST stays ahead of Third
  // after Second is deleted.
  ini.WriteString(u"s", u"FIRST", u"one");  // the same key, spelt as now written
  ini.WriteString(u"S", u"Third", u"3");
  ini.DeleteKey(u"S", u"second");
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(Dir / "b.ini"), "\xEF\xBB\xBF[S]\r\nFIRST=one\r\nThird=3\r\n\r\n[T]\r\nOther=x\r\n\r\n");

  // The lines as a string list, and back.
  TStringList lines;
  ini.GetStrings(&lines);
  EXPECT_EQ(LinesOf(lines), (std::vector<String>{u"[S]", u"FIRST=one", u"Third=3", u"", u"[T]", u"Other=x", u""}));
  // With an empty name the object works in memory only, which suits tests that never call
  // UpdateFile.
  TMemIniFile copy{String()};
  copy.SetStrings(&lines);
  EXPECT_EQ(copy.GetLines(), ini.GetLines());

  TMemIniFile again(Name("b.ini"));
  EXPECT_EQ(again.GetLines(), ini.GetLines());
  again.EraseSection(u"s");
  EXPECT_FALSE(again.SectionExists(u"S"));
  EXPECT_TRUE(again.SectionExists(u"T"));
}

TEST_F(IniFilesTest, EncodingsFollowTheByteOrderMark) {
  // The last character lies above U+FFFF, so UTF-16 needs a surrogate pair and UTF-8 four bytes
  // for it.
  const String text = u"[S]\r\nK=\u4e2d\u00e9\U0001F600\r\n\r\n";
  for (TIniEncoding e : {ieDefault, ieUTF8, ieUnicode, ieBigEndianUnicode}) {
    WriteFile(Dir / "e.ini", qvIniFiles::EncodeText(text, e));
    // No encoding is named here, so it has to come from the file's bytes, and UpdateFile must
    // write the same one for the second opening to agree.
    TMemIniFile ini(Name("e.ini"));
    EXPECT_EQ(ini.Encoding(), e);
    EXPECT_EQ(ini.ReadString(u"S", u"K", u""), u"\u4e2d\u00e9\U0001F600");
    ini.WriteString(u"S", u"K2", u"v");
    ini.UpdateFile();
    TMemIniFile back(Name("e.ini"));
    EXPECT_EQ(back.Encoding(), e);
    EXPECT_EQ(back.ReadString(u"S", u"K2", u""), u"v");
  }
  // A truncated UTF-16 file and invalid UTF-8 read without failing.
  WriteFile(Dir / "e.ini", std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0v\0\x41", 17));
  // The 17 bytes are the mark, seven two-byte units and a lone 0x41. That half unit is dropped, so
  // K reads "v". The length is passed because the text contains zero bytes.
  EXPECT_EQ(TMemIniFile(Name("e.ini")).ReadString(u"S", u"K", u""), u"v");
  // The literal is split because "b" would otherwise be read as another hex digit of the escape.
  WriteFile(Dir / "e.ini",
            "[S]\nK=a\xFF"
            "b\n");
  EXPECT_EQ(TMemIniFile(Name("e.ini")).ReadString(u"S", u"K", u""), u"a\uFFFDb");
}

// Decimal text must fit 32 signed bits, so 2147483648 falls back to 99. Hex may fill all 32 bits
// and is taken as a bit pattern: "$FFFFFFFF" is -1, while "$100000000" needs 33 bits and falls
// back.
TEST_F(IniFilesTest, IntegersAndBooleansConvertOrFallBack) {
  TMemIniFile ini{String()};
  struct Case {
    const char16_t* text;
    Integer value;
  } ints[] = {
      {u"12", 12},
      {u"-5", -5},
      {u"+7", 7},
      {u"$1F", 31},
      {u"0x10", 16},
      {u"$FFFFFFFF", -1},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"2147483648", 99},
      {u"$100000000", 99},
      {u"abc", 99},
      {u"", 99},
      {u"1.5", 99},
      {u"$", 99},
  };
  for (const Case& c : ints) {
    ini.WriteString(u"N", u"v", c.text);
    EXPECT_EQ(ini.ReadInteger(u"N", u"v", 99), c.value) << StringToUTF8(c.text);
  }
  // The two flags are the results for a default of true and of false. They differ only for text
  // that is not a number, and that includes "True", because WriteBool stores digits.
  struct BoolCase {
    const char16_t* text;
    bool whenTrue, whenFalse;
  } bools[] = {
      {u"1", true, true}, {u"0", false, false},   {u"-1", true, true},
      {u"5", true, true}, {u"True", true, false}, {u"x", true, false},  // not numbers: the default
  };
  for (const BoolCase& c : bools) {
    ini.WriteString(u"B", u"v", c.text);
    EXPECT_EQ(ini.ReadBool(u"B", u"v", true), c.whenTrue) << StringToUTF8(c.text);
    EXPECT_EQ(ini.ReadBool(u"B", u"v", false), c.whenFalse) << StringToUTF8(c.text);
  }
  EXPECT_FALSE(ini.ReadBool(u"B", u"missing", false));
  ini.WriteBool(u"B", u"w", true);
  ini.WriteInteger(u"B", u"n", -42);
  EXPECT_EQ(ini.ReadString(u"B", u"w", u""), u"1");
  EXPECT_EQ(ini.ReadString(u"B", u"n", u""), u"-42");
}

TEST_F(IniFilesTest, FloatsAndDatesRoundTripAsText) {
  TMemIniFile ini{String()};
  ini.WriteFloat(u"F", u"x", 2.5);
  EXPECT_EQ(ini.ReadFloat(u"F", u"x", 0), 2.5);
  ini.WriteString(u"F", u"bad", u"2.5x");
  // One stray character spoils the whole number; the leading 2.5 is not used.
  EXPECT_EQ(ini.ReadFloat(u"F", u"bad", -1), -1);
  const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 10, 0);
  ini.WriteDateTime(u"D", u"when", when);
  // The tolerance of 1e-8 days is about 0.9 milliseconds, enough for rounding but far less than a
  // lost second.
  EXPECT_NEAR(ini.ReadDateTime(u"D", u"when", 0), when, 1e-8);
  ini.WriteDate(u"D", u"day", when);
  // WriteDate drops the time of day, so the result equals the plain date exactly.
  EXPECT_EQ(ini.ReadDate(u"D", u"day", 0), EncodeDate(2024, 2, 29));
  ini.WriteTime(u"D", u"time", when);
  EXPECT_NEAR(ini.ReadTime(u"D", u"time", 0), EncodeTime(13, 45, 10, 0), 1e-8);
  EXPECT_EQ(ini.ReadDate(u"D", u"missing", 7), 7);
  ini.WriteString(u"D", u"junk", u"yesterday");
  EXPECT_EQ(ini.ReadDateTime(u"D", u"junk", 7), 7);
}

TEST_F(IniFilesTest, BinaryValuesAreUpperCaseHex) {
  TMemIniFile ini{String()};
  // The explicit length is needed because the first byte is zero and would end a C string.
  TBytesStream in("\x00\x01\xAB\xFF\x10", 5);
  in.SetPosition(1);  // from the position to the end
  ini.WriteBinaryStream(u"B", u"data", &in);
  EXPECT_EQ(ini.ReadString(u"B", u"data", u""), u"01ABFF10");

  TBytesStream out;
  EXPECT_EQ(ini.ReadBinaryStream(u"B", u"data", &out), 4);
  EXPECT_EQ(out.Bytes(), std::string("\x01\xAB\xFF\x10", 4));
  // Bad digits end the data; an odd digit at the end is dropped.
  for (auto [text, bytes] : {std::pair{u"01zz02", std::string("\x01", 1)},
                             std::pair{u"0102F", std::string("\x01\x02", 2)}, std::pair{u"", std::string()}}) {
    ini.WriteString(u"B", u"odd", text);
    // A fresh stream for every row keeps the previous row's bytes out of the comparison.
    TBytesStream s;
    EXPECT_EQ(ini.ReadBinaryStream(u"B", u"odd", &s), Integer(bytes.size()));
    EXPECT_EQ(s.Bytes(), bytes);
  }
}

TEST_F(IniFilesTest, LineBreaksCannotInjectLines) {
  TMemIniFile ini(Name("c.ini"));
  ini.WriteString(u"S", u"k", u"a\r\n[Other]\r\nx=y");
  EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"a\r\n[Other]\r\nx=y");  // kept in memory
  ini.UpdateFile();
  TMemIniFile back(Name("c.ini"));
  EXPECT_FALSE(back.SectionExists(u"Other"));
  // CR and LF each turn into one space when written, so every break leaves two and the value stays
  // on a single line.
  EXPECT_EQ(back.ReadString(u"S", u"k", u""), u"a  [Other]  x=y");
}

TEST_F(IniFilesTest, CaseSensitivityCanBeSwitchedOn) {
  TMemIniFile ini{String()};
  ini.WriteString(u"Sec", u"Key", u"1");
  ini.SetCaseSensitive(true);
  EXPECT_EQ(ini.ReadString(u"sec", u"Key", u"-"), u"-");
  EXPECT_EQ(ini.ReadString(u"Sec", u"key", u"-"), u"-");
  // While case matters, "sec" is a section of its own and the value under "Sec" stays 1. Both
  // remain once case is ignored again.
  ini.WriteString(u"sec", u"Key", u"2");
  EXPECT_EQ(ini.ReadString(u"Sec", u"Key", u"-"), u"1");
  ini.SetCaseSensitive(false);
  EXPECT_EQ(ini.ReadString(u"SEC", u"KEY", u"-"), u"1");  // the first of the two
}

TEST_F(IniFilesTest, FileErrorsRaise) {
  // A missing file is an empty one.
  TMemIniFile missing(Name("none/none.ini"));
  EXPECT_EQ(missing.ReadString(u"S", u"K", u"d"), u"d");
  missing.WriteString(u"S", u"K", u"v");
  try {
    // UpdateFile does not create the missing folder, so the failure appears here and not at
    // construction or WriteString.
    missing.UpdateFile();
    ADD_FAILURE() << "writing into a missing folder succeeded";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), u"Unable to write to " + Name("none/none.ini"));
  }
  // A folder where the file should be cannot be read.
  fs::create_directory(Dir / "folder.ini");
  EXPECT_THROW(TMemIniFile(Name("folder.ini")), EFOpenError);
}

// A settings file in a folder whose name is not UTF-8 is written and read
// there, not beside it under a mended name.
TEST_F(IniFilesTest, AFileInAFolderNamedWithAByteThatIsNotUtf8IsWrittenThere) {
  fs::create_directory(Dir / "caf\xe9");
  // A lone 0xE9 byte is not valid UTF-8, so the path goes through FileNameToString and not through
  // Name, which decodes as UTF-8.
  const String name = FileNameToString((Dir / "caf\xe9" / "s.ini").string());
  TIniFile(name).WriteString(u"S", u"a", u"1");
  EXPECT_EQ(ReadFile(Dir / "caf\xe9" / "s.ini"), "[S]\r\na=1\r\n\r\n");
  EXPECT_EQ(TMemIniFile(name).ReadString(u"S", u"a", u""), u"1");
}

TEST_F(IniFilesTest, TIniFileWritesEveryChangeAtOnce) {
  TIniFile ini(Name("d.ini"));
  ini.WriteInteger(u"S", u"a", 1);
  // The new object reads from disk, which shows that the value arrived there without UpdateFile.
  EXPECT_EQ(TMemIniFile(Name("d.ini")).ReadInteger(u"S", u"a", 0), 1);
  ini.DeleteKey(u"S", u"a");
  EXPECT_FALSE(TMemIniFile(Name("d.ini")).ValueExists(u"S", u"a"));
  ini.WriteString(u"T", u"b", u"x");
  ini.EraseSection(u"T");
  // Deleting the last key leaves the section's header in place, while erasing the section removes
  // the header as well.
  EXPECT_EQ(ReadFile(Dir / "d.ini"), "[S]\r\n\r\n");

  // Two of them on one file see and keep each other's changes.
  TIniFile other(Name("d.ini"));
  other.WriteString(u"S", u"from", u"other");
  EXPECT_EQ(ini.ReadString(u"S", u"from", u""), u"other");
  // This write has to start from the file's current contents; working from an older copy would
  // lose "from=other".
  ini.WriteString(u"S", u"mine", u"1");
  EXPECT_EQ(ReadFile(Dir / "d.ini"), "[S]\r\nfrom=other\r\nmine=1\r\n\r\n");
}

}  // namespace
