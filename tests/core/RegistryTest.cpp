/*
 * Tests the settings registry, a tree of keys and typed values kept in one text file, through
 * TRegistry, the ini view on top of it and the parser itself. The store is shared by the process:
 * writes go into memory and reach the file when the key is closed, on Flush or at the end of the
 * program. The fixture points the store at a file in a temporary folder, and Restart drops what is
 * in memory so that the next read must come from the file. Other tests change, damage or fight
 * over that file from outside, some with forked children.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/DateTime.h"
#include "core/Registry.h"
#include "core/SettingsStore.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/StringList.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qvTest;

namespace fs = std::filesystem;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The quenvar folder is not made here: the store has to create it on its first save, and one
    // test checks that a mere lookup does not.
    File = Dir / "quenvar" / "registry.txt";
    qvRegistry::SetStoreFile(UTF8ToString(File.string()));
  }
  // Points the shared store away from this test's file before the temporary folder goes, so
  // nothing held for it carries over into the next test.
  void TearDown() override { qvRegistry::SetStoreFile(UTF8ToString((Dir / "gone" / "registry.txt").string())); }
  // Forgets what this process holds, as a new run of the program would.
  void Restart() { qvRegistry::SetStoreFile(UTF8ToString(File.string())); }

  TTempDir Tmp{"qv-registry"};
  // Dir is initialised from Tmp, so Tmp must stay declared before it.
  fs::path Dir = Tmp.Path(), File;
};

const String kKey = u"\\Software\\OSTREVALAN\\Quenvar Video Converter\\";

TEST_F(RegistryTest, EveryValueTypeSurvivesARestart) {
  // Holds what the text format has to escape: quotes, backslashes, control characters, and a high
  // surrogate without its partner, which is not valid UTF-16 and has no UTF-8 form.
  const String odd = u"quote\" back\\slash\nline\ttab\x01 \u00e9\U0001F600 " + String(1, char16_t(0xD800)) + u"end";
  const std::vector<Byte> bytes = {0x00, 0x7F, 0x80, 0xFF};
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString(u"Form2 Output Folder", u"C:\\");
    reg.WriteString(u"Odd", odd);
    // The empty name is a legal value name, the key's default value.
    reg.WriteString(u"", u"default value");
    reg.WriteExpandString(u"Expand", u"%HOME%\\x");
    reg.WriteInteger(u"Min", INT32_MIN);
    reg.WriteInteger(u"Minus", -1);
    reg.WriteBool(u"Overwrite", true);
    reg.WriteBool(u"PlaySound", false);
    // One third has no exact decimal form, and the test below compares without a tolerance, so
    // every bit must survive the file.
    reg.WriteFloat(u"Float", 1.0 / 3.0);
    reg.WriteDateTime(u"When", -1.25);
    reg.WriteBinaryData(u"Blob", bytes.data(), Integer(bytes.size()));
    reg.WriteBinaryData(u"Empty", nullptr, 0);
    // Closing the key saves the changes, so the file can be read right after.
    reg.CloseKey();
  }
  // The file is text a person can read.
  const std::string text = ReadFile(File);
  EXPECT_NE(text.find("value \"Form2 Output Folder\" string \"C:\\\\\""), std::string::npos) << text;
  EXPECT_NE(text.find("value \"Overwrite\" dword 1"), std::string::npos) << text;
  EXPECT_NE(text.find("value \"Blob\" binary 007F80FF"), std::string::npos) << text;

  Restart();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  EXPECT_EQ(reg.ReadString(u"Form2 Output Folder"), u"C:\\");
  EXPECT_EQ(reg.ReadString(u"Odd"), odd);
  EXPECT_EQ(reg.ReadString(u""), u"default value");
  EXPECT_EQ(reg.ReadString(u"Expand"), u"%HOME%\\x");
  EXPECT_EQ(reg.GetDataType(u"Expand"), rdExpandString);
  EXPECT_EQ(reg.ReadInteger(u"Min"), INT32_MIN);
  EXPECT_EQ(reg.ReadInteger(u"Minus"), -1);
  EXPECT_TRUE(reg.ReadBool(u"Overwrite"));
  EXPECT_FALSE(reg.ReadBool(u"PlaySound"));
  // Booleans have no type of their own and are stored as the integers 0 and 1.
  EXPECT_EQ(reg.GetDataType(u"Overwrite"), rdInteger);
  EXPECT_EQ(reg.ReadFloat(u"Float"), 1.0 / 3.0);
  EXPECT_EQ(reg.ReadDateTime(u"When"), -1.25);
  // A date is stored as the bytes of a double, so its type reads back as binary.
  EXPECT_EQ(reg.GetDataType(u"When"), rdBinary);
  std::vector<Byte> back(8, 0xAA);
  // The buffer may be larger than the value: the result is the stored size, 4, not the 8 offered.
  EXPECT_EQ(reg.ReadBinaryData(u"Blob", back.data(), 8), 4);
  EXPECT_EQ(std::vector<Byte>(back.begin(), back.begin() + 4), bytes);
  EXPECT_EQ(reg.ReadBinaryData(u"Empty", back.data(), 8), 0);
  EXPECT_EQ(reg.GetDataType(u"Empty"), rdBinary);
  EXPECT_EQ(reg.GetDataSize(u"Form2 Output Folder"), 8);  // "C:\" and a terminator, UTF-16
}

TEST_F(RegistryTest, ReadingMissingOrMistypedValuesRaises) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString(u"Text", u"12");
  reg.WriteInteger(u"Number", 5);

  // Each read must raise with its own text: a missing value says that getting the data failed, a
  // value of another type that its type is invalid. A buffer that is too short counts as the
  // second kind.
  struct Case {
    const char* what;
    std::function<void()> read;
    const char16_t* message;
  } cases[] = {
      {"missing Boolean", [&] { reg.ReadBool(u"ShowPlayer"); }, u"Failed to get data for 'ShowPlayer'"},
      {"missing integer", [&] { reg.ReadInteger(u"Nope"); }, u"Failed to get data for 'Nope'"},
      {"missing float", [&] { reg.ReadFloat(u"Nope"); }, u"Failed to get data for 'Nope'"},
      {"string as integer", [&] { reg.ReadInteger(u"Text"); }, u"Invalid data type for 'Text'"},
      {"integer as string", [&] { reg.ReadString(u"Number"); }, u"Invalid data type for 'Number'"},
      {"integer as float", [&] { reg.ReadFloat(u"Number"); }, u"Invalid data type for 'Number'"},
      {"binary into a short buffer",
       [&] {
         const Byte b[3] = {1, 2, 3};
         reg.WriteBinaryData(u"Three", b, 3);
         Byte small[2];
         reg.ReadBinaryData(u"Three", small, 2);
       },
       u"Invalid data type for 'Three'"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // Reached when the read returned normally. ADD_FAILURE lets the other cases still run.
      ADD_FAILURE() << c.what << " did not raise";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
  }
  // A missing string is empty, and missing binary data is zero bytes long.
  EXPECT_EQ(reg.ReadString(u"Sound File"), u"");
  Byte b;
  EXPECT_EQ(reg.ReadBinaryData(u"Nope", &b, 1), 0);
  EXPECT_EQ(reg.GetDataSize(u"Nope"), -1);
  // The type tells a missing value from an empty binary one. ReadBinaryData returns 0 for both.
  EXPECT_EQ(reg.GetDataType(u"Nope"), rdUnknown);
}

TEST_F(RegistryTest, WritingWithoutAWritableKeyRaises) {
  TRegistry reg;
  EXPECT_THROW(reg.WriteString(u"x", u"y"), ERegistryException);  // no key open
  ASSERT_TRUE(reg.OpenKey(u"Software\\A", true));
  reg.CloseKey();
  // The key exists by now, so what fails below is the missing write access, not the lookup.
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\A"));
  try {
    reg.WriteInteger(u"x", 1);
    ADD_FAILURE() << "read-only key accepted a write";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to set data for 'x'");
  }
  // Deleting reports failure by its result, where writing raises.
  EXPECT_FALSE(reg.DeleteValue(u"x"));
}

TEST_F(RegistryTest, KeyPathsOpenCreateAndDelete) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(u"\\Software\\Missing", false));
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_FALSE(fs::exists(File.parent_path())) << "looking up a key made files";
  // A leading backslash starts at the root and one trailing backslash is dropped, so the current
  // path shows neither.
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Vendor\\", true));
  EXPECT_EQ(reg.CurrentPath(), u"Software\\Vendor");
  // Relative paths go below the open key; names ignore case.
  ASSERT_TRUE(reg.OpenKey(u"App\\Sub", true));
  EXPECT_EQ(reg.CurrentPath(), u"Software\\Vendor\\App\\Sub");
  EXPECT_TRUE(reg.KeyExists(u"\\SOFTWARE\\vendor\\app"));
  reg.WriteString(u"Value", u"v");
  EXPECT_TRUE(reg.ValueExists(u"VALUE"));
  reg.WriteString(u"VALUE", u"w");  // the same value, keeping its first spelling

  // An empty name inside a path is refused even when creating is allowed. One backslash at the end
  // is fine, but two leave an empty name between them.
  for (const char16_t* bad : {u"\\Software\\\\x", u"a\\\\", u"\\\\"}) {
    EXPECT_FALSE(reg.OpenKey(bad, true)) << StringToUTF8(bad);
  }
  // A name of 256 characters is over the length limit for a key.
  EXPECT_FALSE(reg.OpenKey(String(256, u'k'), true));

  ASSERT_TRUE(reg.OpenKey(u"\\Software", false));
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_TRUE(reg.DeleteKey(u"Vendor"));  // with everything below it
  EXPECT_FALSE(reg.KeyExists(u"\\Software\\Vendor\\App\\Sub"));
  EXPECT_FALSE(reg.DeleteKey(u"Vendor"));
  // Vendor was the one key below Software, so this also shows that the refused path under Software
  // created nothing.
  EXPECT_FALSE(reg.HasSubKeys());
  reg.CloseKey();

  Restart();
  EXPECT_TRUE(reg.KeyExists(u"\\Software"));
  EXPECT_FALSE(reg.KeyExists(u"\\Software\\Vendor"));
}

TEST_F(RegistryTest, ValuesAndKeysKeepStoreOrder) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\Order", true));
    for (const char16_t* k : {u"Zeta", u"Alpha", u"Mid"}) reg.CreateKey(k);
    for (const char16_t* v : {u"z", u"a", u"m"}) reg.WriteInteger(v, 1);
    reg.WriteInteger(u"z", 2);  // rewriting keeps the place
    // The order runs z, a, m, then z, m after the deletion, then z, m, a once a is written again.
    reg.DeleteValue(u"a");
    reg.WriteInteger(u"a", 3);  // a deleted value comes back at the end
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Order"));
  TStringList names;
  // The stale line shows that GetKeyNames replaces the list's content and does not append to it.
  names.Add(u"stale");
  reg.GetKeyNames(&names);
  EXPECT_EQ(LinesOf(names), (std::vector<String>{u"Zeta", u"Alpha", u"Mid"}));
  reg.GetValueNames(&names);
  EXPECT_EQ(LinesOf(names), (std::vector<String>{u"z", u"m", u"a"}));
  // The file lists them in the same order.
  const std::string text = ReadFile(File);
  const size_t zeta = text.find("\"Zeta\""), alpha = text.find("\"Alpha\""), mid = text.find("\"Mid\"");
  EXPECT_LT(zeta, alpha);
  EXPECT_LT(alpha, mid);
  // Searching with the numbers 2 and 3 finds the rewritten values, not their first versions.
  const size_t z = text.find("\"z\" dword 2"), m = text.find("\"m\""), a = text.find("\"a\" dword 3");
  EXPECT_LT(z, m);
  EXPECT_LT(m, a);
}

TEST_F(RegistryTest, AFileEditedByHandIsSeenByTheNextRead) {
  fs::create_directories(File.parent_path());
  // The format allows comments, blank lines, repeated spaces and both kinds of line end, even
  // mixed in one file.
  WriteFile(File,
            "# comment\r\n"
            "quenvar-settings 1\r\n"
            "\r\n"
            "key \"Software\" \"Q\"\r\n"
            "value \"ShowPlayer\"   dword   0\r\n"
            "value \"Big\" dword 4294967295\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Q", false));
  EXPECT_FALSE(reg.ReadBool(u"ShowPlayer"));
  // A dword is written unsigned, and 4294967295 is 2^32 - 1, which as a signed 32-bit integer is
  // -1.
  EXPECT_EQ(reg.ReadInteger(u"Big"), -1);
  // Another program replaces the file with one of the same size: the next
  // access reads it again.
  std::string next = "quenvar-settings 1\nkey \"Software\" \"Q\"\nvalue \"ShowPlayer\" dword 1\n";
  for (const char digit : {'1', '0', '1'}) {
    // The digit sits just before the final newline. Changing it keeps the length, so a check of
    // the file's size alone would miss the new content.
    next[next.size() - 2] = digit;
    WriteFile(Dir / "new", next);
    // The rename swaps in a new file in one step, so no reader meets a half-written one.
    fs::rename(Dir / "new", File);
    // The same open key is used throughout: it has to follow the replaced file without being
    // reopened.
    EXPECT_EQ(reg.ReadBool(u"ShowPlayer"), digit == '1');
  }
}

TEST_F(RegistryTest, ADamagedFileIsMovedAsideAndDefaultsApply) {
  // Each text has a flaw that makes the whole file count as damaged: a wrong header or version, a
  // value before any key, an unclosed quote, a bad escape, broken UTF-8, an unknown type or word.
  // The number 4294967296 is one above the largest dword, and 012 has an odd count of hex digits,
  // so it does not make whole bytes.
  const std::string bad[] = {
      "not a settings file\n",
      "quenvar-settings 2\n",
      "quenvar-settings 1\nkey \"Software\nvalue \"x\" dword 1\n",
      "quenvar-settings 1\nvalue \"x\" dword 1\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" dword 4294967296\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" dword 12abc\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" binary 0G\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" binary 012\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" float 1.5\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" string \"\\q\"\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" string \"\\u12\"\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" string \"\xC3\"\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" string \"a\"b\"\n",
      "quenvar-settings 1\nkey \"A\"\nvalue \"x\" string \"a\" extra\n",
      "quenvar-settings 1\nkey \"A\\B\"\n",
      "quenvar-settings 1\nkey \"\"\n",
      "quenvar-settings 1\nfrobnicate\n",
  };
  for (const std::string& bytes : bad) {
    // Starting with an empty folder leaves exactly one file set aside per case, which the count
    // below relies on.
    fs::remove_all(File.parent_path());
    fs::create_directories(File.parent_path());
    WriteFile(File, bytes);
    Restart();
    // The file is read when the key is opened, not in Restart, so capturing has to begin before
    // OpenKey.
    testing::internal::CaptureStderr();
    TRegistry reg;
    // Key A must be missing even where the text names it before the flaw: nothing from a damaged
    // file is taken over.
    EXPECT_FALSE(reg.OpenKey(u"\\A", false)) << bytes;
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("damaged"), std::string::npos) << bytes;
    // The user's file is kept, byte for byte, beside the new one.
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(File.parent_path())) {
      if (e.path().filename().string().rfind("registry.txt.damaged-", 0) == 0) aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u) << bytes;
    EXPECT_EQ(ReadFile(aside[0]), bytes);
    // Writing goes on into a fresh file.
    ASSERT_TRUE(reg.OpenKey(u"\\A", true));
    reg.WriteBool(u"Preview", true);
    reg.CloseKey();
    // Proves that the fresh file is itself readable, not just the state in memory.
    Restart();
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\A"));
    EXPECT_TRUE(reg.ReadBool(u"Preview"));
  }
}

TEST_F(RegistryTest, NestingBeyondTheLimitIsDamage) {
  std::string deep = "quenvar-settings 1\nkey";
  // The <= is meant: it adds MaxKeyDepth + 1 names, one more than allowed.
  for (size_t i = 0; i <= qvSettingsStore::MaxKeyDepth; ++i) deep += " \"k\"";
  qvSettingsStore::TKey root;
  std::string error;
  EXPECT_FALSE(qvSettingsStore::Parse(deep + "\n", root, error));
  EXPECT_NE(error.find("deeply"), std::string::npos) << error;
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceKeepBothChanges) {
  constexpr int kRounds = 40;
  pid_t children[2];
  for (int id = 1; id <= 2; ++id) {
    children[id - 1] = ForkAlone();
    ASSERT_GE(children[id - 1], 0);
    if (children[id - 1] == 0) {
      int failures = 0;
      for (int i = 0; i < kRounds; ++i) {
        // A new TRegistry for every round makes each one open, write and save on its own, so the
        // two children's saves keep interleaving.
        TRegistry reg;
        if (!reg.OpenKey(u"\\Software\\Race", true)) ++failures;
        // Both children write Shared, so either may win. Child1 and Child2 each have one writer,
        // and must not be lost when the other process saves its own view of the key.
        reg.WriteInteger(u"Shared", id);
        reg.WriteInteger(u"Child" + String(1, char16_t(u'0' + id)), i);
        // The text grows from 200 to 239 characters, so the file keeps changing in length as well.
        reg.WriteString(u"Text" + String(1, char16_t(u'0' + id)), String(200 + i, u'x'));
        reg.CloseKey();
      }
      // _exit leaves without running destructors or exit handlers, so the child does not tear down
      // the fixture it shares with the parent. Code 0 also needs a successful Flush, so a failed
      // save shows in the parent.
      _exit(failures == 0 && qvRegistry::Flush() ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    // Both children must have ended before the file is checked.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  qvSettingsStore::TKey root;
  std::string error;
  // Parsing the raw file shows that it is whole: two writers at once must not leave a torn or
  // mixed text.
  ASSERT_TRUE(qvSettingsStore::Parse(ReadFile(File), root, error)) << error;
  Restart();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Race"));
  const Integer shared = reg.ReadInteger(u"Shared");
  EXPECT_TRUE(shared == 1 || shared == 2) << shared;
  // The rounds count from 0, so the last value written is 40 - 1 = 39.
  EXPECT_EQ(reg.ReadInteger(u"Child1"), kRounds - 1);
  EXPECT_EQ(reg.ReadInteger(u"Child2"), kRounds - 1);
  EXPECT_EQ(reg.ReadString(u"Text2"), String(200 + kRounds - 1, u'x'));
  for (const auto& e : fs::directory_iterator(File.parent_path())) {
    // Saving goes through a temporary file that is then renamed, so none may be left behind.
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

TEST_F(RegistryTest, AFailedWriteIsReportedAndKeepsTheChanges) {
  // A plain file stands where the store needs a folder, so saving fails whatever rights the test
  // runs with, even as root.
  WriteFile(Dir / "plain-file", "x");
  qvRegistry::SetStoreFile(UTF8ToString((Dir / "plain-file" / "registry.txt").string()));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"\\Kept", true));
  reg.WriteInteger(u"n", 7);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(qvRegistry::Flush());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
  // The unsaved value stays readable from memory.
  EXPECT_EQ(reg.ReadInteger(u"n"), 7);
  // Closing the key may warn again. The text is captured to keep the test's output quiet, and
  // fetching it ends the capture.
  testing::internal::CaptureStderr();
  reg.CloseKey();
  testing::internal::GetCapturedStderr();
  qvRegistry::SetStoreFile(UTF8ToString(File.string()));
}

TEST_F(RegistryTest, IniViewStoresIntegersAsDwordsAndBooleansAsText) {
  {
    // Sections are keys below this path. A section name may be a path itself, and one with a
    // leading backslash counts from the root, so the full path to Bar0 and plain Bar0 are the same
    // section.
    TRegistryIniFile ini(u"Software\\Bars");
    ini.WriteInteger(u"Main", u"BarCount", 2);
    ini.WriteBool(u"Main", u"ShowHint", true);
    ini.WriteString(u"Main", u"Caption", u"1.Menu");
    ini.WriteString(u"\\Software\\Bars\\Bar0", u"Row", u"3");
    ini.WriteInteger(u"Bar0", u"Row", 4);  // an existing string value stays a string
    ini.WriteFloat(u"Bar0", u"F", 2.5);
    ini.WriteInteger(u"Bar0\\ItemLink0", u"UserWidth", 100);
    // The length is given because the bytes are data, not text.
    TBytesStream glyph("\x01\x02\xFF", 3);
    ini.WriteBinaryStream(u"Bar0\\ItemLink0", u"UserGlyph", &glyph);
    ini.UpdateFile();
  }
  Restart();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Bars\\Main"));
  EXPECT_EQ(reg.GetDataType(u"BarCount"), rdInteger);
  EXPECT_EQ(reg.ReadString(u"ShowHint"), u"1");
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Bars\\Bar0"));
  // WriteInteger found the string "3" here and kept the type, so the 4 reads back as text.
  EXPECT_EQ(reg.ReadString(u"Row"), u"4");
  EXPECT_EQ(reg.ReadFloat(u"F"), 2.5);

  // The same key as before, now spelled with backslashes at both ends.
  TRegistryIniFile ini(u"\\Software\\Bars\\");
  EXPECT_TRUE(ini.ReadBool(u"Main", u"ShowHint", false));
  EXPECT_EQ(ini.ReadInteger(u"Main", u"BarCount", 0), 2);
  EXPECT_EQ(ini.ReadInteger(u"Bar0", u"Row", 0), 4);
  EXPECT_EQ(ini.ReadString(u"Main", u"BarCount", u""), u"2");
  // "1.Menu" begins with a digit but is not a number as a whole, so the default is returned, not
  // 1.
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Caption", -7), -7);
  EXPECT_EQ(ini.ReadFloat(u"Bar0", u"F", 0), 2.5);
  // Dates are binary doubles; a date written as text by hand reads as a date.
  ini.WriteDateTime(u"Dates", u"Bin", -1.25);
  EXPECT_EQ(ini.ReadDateTime(u"Dates", u"Bin", 0), -1.25);
  // The text goes through DateToStr, so writing and reading follow the same date format.
  ini.WriteString(u"Dates", u"Text", DateToStr(EncodeDate(2024, 2, 29)));
  EXPECT_EQ(ini.ReadDate(u"Dates", u"Text", 0), EncodeDate(2024, 2, 29));
  ini.WriteString(u"Dates", u"Float", u"0.5");
  EXPECT_EQ(ini.ReadFloat(u"Dates", u"Float", 0), 0.5);
  // The ini view returns the caller's default for a missing value, where TRegistry itself raises.
  EXPECT_EQ(ini.ReadTime(u"Dates", u"Missing", 7), 7);
  EXPECT_EQ(ini.ReadInteger(u"Nowhere", u"X", 9), 9);
  TBytesStream glyph;
  EXPECT_EQ(ini.ReadBinaryStream(u"Bar0\\ItemLink0", u"UserGlyph", &glyph), 3);
  EXPECT_EQ(glyph.Bytes(), "\x01\x02\xFF");
  EXPECT_EQ(ini.ReadBinaryStream(u"Main", u"Caption", &glyph), 0);  // not binary
  TStringList list;
  ini.ReadSections(&list);
  // Only the direct children are listed, so ItemLink0 below Bar0 is not among them.
  EXPECT_EQ(LinesOf(list), (std::vector<String>{u"Main", u"Bar0", u"Dates"}));
  ini.ReadSection(u"Main", &list);
  EXPECT_EQ(LinesOf(list), (std::vector<String>{u"BarCount", u"ShowHint", u"Caption"}));
  ini.ReadSectionValues(u"Main", &list);
  EXPECT_EQ(LinesOf(list), (std::vector<String>{u"BarCount=2", u"ShowHint=1", u"Caption=1.Menu"}));
  EXPECT_TRUE(ini.SectionExists(u"\\Software\\Bars\\Bar0\\ItemLink0"));
  EXPECT_TRUE(ini.ValueExists(u"Bar0\\ItemLink0", u"UserWidth"));
  ini.DeleteKey(u"Bar0\\ItemLink0", u"UserWidth");
  EXPECT_FALSE(ini.ValueExists(u"Bar0\\ItemLink0", u"UserWidth"));
  ini.EraseSection(u"Bar0");
  // Erasing a section takes the keys below it along and leaves its neighbours.
  EXPECT_FALSE(ini.SectionExists(u"Bar0\\ItemLink0"));
  EXPECT_TRUE(ini.SectionExists(u"Main"));
}

}  // namespace

namespace {

// A process id that no process holds any more: a child that has ended.
pid_t DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  // Waiting for the child is what frees its id. Until then the ended child would remain as a
  // zombie, and a check for the process would still find it.
  waitpid(child, &status, 0);
  return child;
}

}  // namespace

// A writer killed between making its temporary file and renaming it leaves
// the file: the next save of any process removes it, and only such files.
TEST_F(RegistryTest, ASaveRemovesTheTemporaryFilesOfProcessesThatAreGone) {
  const pid_t dead = DeadPid();
  const fs::path folder = File.parent_path();
  fs::create_directories(folder);
  const std::string stale = "registry.txt.tmp-" + std::to_string(dead);
  // The file name must match the store's own, and what follows ".tmp-" must be the number of a
  // process that no longer runs. If either fails, the file stays.
  struct Case {
    std::string Name;
    bool Kept;
  } cases[] = {
      {stale, false},
      {"registry.txt.tmp-" + std::to_string(getppid()), true},  // its writer runs
      {"other.txt.tmp-" + std::to_string(dead), true},          // another file's
      {"registry.txt.tmp-12x", true},                           // not a process id
      {"registry.txt.tmp-", true},
  };
  for (const Case& c : cases) WriteFile(folder / c.Name, "quenvar-settings 1\n");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // The key is not closed here: the destructor at the end of the block saves, and that save does
    // the clearing.
    reg.WriteBool(u"Overwrite", true);
  }
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.Name), c.Kept) << c.Name;
  EXPECT_TRUE(fs::exists(File));
}

// The program ends without tearing down what lives as long as it does, but
// nothing it meant to write is lost: settings still pending reach the store
// and buffered output its file.
TEST_F(RegistryTest, EndingTheProgramWritesPendingSettingsAndOutputButDestroysNothing) {
  const fs::path out = Dir / "out.txt", marker = Dir / "destroyed.txt";
  const pid_t pid = ForkAlone();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Its destructor would leave a marker file, so that file shows whether static objects were
    // destroyed at the end.
    struct TMarks {
      std::string Path;
      ~TMarks() { std::ofstream(Path) << "destroyed"; }
    };
    // Static, so an ordinary exit would destroy it.
    static TMarks marks{marker.string()};
    // The file is never closed, so the text can reach it only if ending the program flushes the
    // buffered streams.
    std::FILE* f = std::fopen(out.string().c_str(), "w");
    std::fputs("buffered", f);
    TRegistry reg;
    reg.OpenKey(kKey, true);
    reg.WriteString(u"Pending", u"kept");  // the key stays open: not yet written
    EndProgram(7);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Separates a real exit from death by a signal, for which the exit code means nothing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_EQ(text.str(), "buffered");
  EXPECT_FALSE(fs::exists(marker));
  // Makes the parent read the child's file and not what it holds in memory itself.
  Restart();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  EXPECT_EQ(reg.ReadString(u"Pending"), u"kept");
}
