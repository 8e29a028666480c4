/*
 * Checks how embedded resources are found by module, type and name, and how the stream over them
 * behaves. FindResource returns a table entry or null, while TResourceStream takes the same keys
 * and raises when nothing matches. Found streams are read back through Content and compared with
 * the fixture bytes. The last test registers a table of its own under another module number and
 * takes it out again, so that nothing of it stays in the shared registry.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Resources.h"
#include "core/Utf.h"

// The fixture folder tests/core/resources is embedded into this test program.

namespace {

// Rewinds before reading, so the result does not depend on the position, and leaves the stream at
// its end. An empty stream asks ReadBuffer for 0 bytes, which must not raise.
std::string Content(TStream& s) {
  std::string out(size_t(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(out.data(), Integer(out.size()));
  return out;
}

TEST(Resources, FoundByTypeAndNameWithoutRegardToCase) {
  struct Case {
    String type, name;
    std::string content;
  };
  const Case cases[] = {
      {RT_RCDATA, u"Greeting", "hello resource\n"},
      {u"rcdata", u"GREETING", "hello resource\n"},
      {RT_BITMAP, u"zqexpandbutton_plus", std::string("BM\0\1\2", 5)},  // folder "bitmap"
      {u"Bitmap", u"ZQEXPANDBUTTON_PLUS", std::string("BM\0\1\2", 5)},
      {RT_CURSOR, u"2100", "cursor 2100"},
      {RT_RCDATA, u"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.type + u"/" + c.name));
    TResourceStream s(HInstance, c.name, c.type);
    EXPECT_EQ(Content(s), c.content);
    const TResourceEntry* e = FindResource(0, c.name, c.type);  // 0 is the program too
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Size(), Int64(c.content.size()));
  }
  TResourceStream byId(HInstance, 2100, RT_CURSOR);
  EXPECT_EQ(Content(byId), "cursor 2100");
}

TEST(Resources, MissingResourceRaisesWithItsName) {
  struct Case {
    HMODULE module;
    String name, type;
  };
  const Case cases[] = {
      {HInstance, u"Nope", RT_RCDATA},         {HInstance, u"Greeting", RT_BITMAP},  // right name, wrong type
      {HInstance, u"Greet", RT_RCDATA},                                              // a prefix is not the name
      {HInstance, u"Greeting.txt", RT_RCDATA},  // the extension is not part of the name
      {HInstance + 1, u"Greeting", RT_RCDATA},  // another module has its own resources
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.name));
    // Cleared first, so that the ENOENT below can only come from this lookup and not from an
    // earlier one.
    SetLastError(0);
    EXPECT_EQ(FindResource(c.module, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), ENOENT);
    try {
      TResourceStream s(c.module, c.name, c.type);
      ADD_FAILURE() << "found";
    } catch (const EResNotFound& e) {
      EXPECT_EQ(e.Message(), u"Resource " + c.name + u" not found");
    }
  }
  EXPECT_THROW(TResourceStream(HInstance, 2101, RT_CURSOR), EResNotFound);
}

TEST(Resources, StreamIsReadOnlyAndSeekable) {
  TResourceStream s(HInstance, u"greeting", RT_RCDATA);
  char buf[5] = {};
  // The content has 15 bytes, so 4 back from the end is 15 - 4 = 11, and a read of 5 gets just the
  // last 4.
  EXPECT_EQ(s.Seek(-4, soEnd), 11);
  EXPECT_EQ(s.Read(buf, 5), 4);
  EXPECT_EQ(std::string(buf, 4), "rce\n");
  s.SetPosition(0);
  EXPECT_EQ(s.Write("X", 1), 0);
  EXPECT_THROW(s.WriteBuffer("X", 1), EWriteError);
  EXPECT_EQ(Content(s), "hello resource\n");

  // Through IStream, a refused write is an error, not a silent success.
  TStreamAdapter adapter(&s);
  Cardinal written = 7;
  EXPECT_EQ(adapter.Write("X", 1, &written), STG_E_MEDIUMFULL);
  EXPECT_EQ(written, 0u);
}

TEST(Resources, ListsNamesOfOneType) {
  EXPECT_EQ(EnumResourceNames(HInstance, u"rcdata"), (std::vector<String>{u"Empty", u"Greeting"}));
  EXPECT_TRUE(EnumResourceNames(HInstance, RT_ICON).empty());
}

TEST(Resources, TablesRegisteredLaterJoinTheirModule) {
  static const unsigned char bytes[] = {'o', 'k'};
  // An entry marks its bytes by a start and a past-the-end pointer, here 2 apart. The table is
  // static, so it stays valid while it is registered.
  static const TResourceEntry entries[] = {{u"RCDATA", u"Extra", bytes, bytes + 2}};
  const HMODULE plugin = 77;
  qvResources::RegisterTable(plugin, entries, 1);
  EXPECT_NE(FindResource(plugin, u"EXTRA", RT_RCDATA), nullptr);
  EXPECT_EQ(FindResource(HInstance, u"EXTRA", RT_RCDATA), nullptr);
  // The table is identified by its address, so this must be the same array that was registered.
  qvResources::UnregisterTable(entries);
  EXPECT_EQ(FindResource(plugin, u"EXTRA", RT_RCDATA), nullptr);
}

}  // namespace
