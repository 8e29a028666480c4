/*
 * Tests the table of special folders that the unit fills during InitializeUnits and empties during
 * FinalizeUnits, together with the helpers that walk item-ID lists and turn them into names. The
 * fixture points XDG_CONFIG_HOME at a temporary directory whose user-dirs.dirs names four folders,
 * so the expected paths do not depend on the machine's own settings. SetUp only registers the
 * unit. Each test calls InitializeUnits itself, and a substitute desktop folder or a hidden entry
 * point has to be in place before that call, because the table is filled there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/DynLib.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "platform/WinShell.h"
#include "ui/controls/cxShellCommon.h"

namespace {

namespace fs = std::filesystem;

// An item-ID list of ACount one-byte items holding 'a', 'b', ... in a byte buffer.
std::vector<Byte> ShellTestItems(Integer ACount) {
  // An item takes three bytes: a 16-bit little-endian size of 3, which counts itself, and the
  // letter. Two items give 3 0 'a' 3 0 'b' and the end mark.
  std::vector<Byte> bytes;
  for (Integer i = 0; i < ACount; ++i) {
    bytes.push_back(3);
    bytes.push_back(0);
    bytes.push_back(Byte('a' + i % 26));
  }
  // A size of zero ends the list. It is written for no items too, so an empty list is two zero
  // bytes and not an empty buffer.
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The result points into the vector's own storage, so it holds only while the vector lives and
// does not grow.
PItemIDList AsPidl(std::vector<Byte>& ABytes) { return reinterpret_cast<PItemIDList>(ABytes.data()); }

// A namespace of its own: every item is a folder named by its letter, told
// back as an ANSI name in the STRRET's buffer or at an offset in the item.
class TLetterShellFolder : public IShellFolder {
 public:
  // AShared is for an instance the test keeps on its stack, which Release must not delete. There
  // is no reference count: an unshared folder goes at its first Release.
  explicit TLetterShellFolder(bool AShared) : FShared(AShared) {}
  HRESULT ParseDisplayName(HWND, void*, LPCWSTR, ULONG*, PIDLIST_ABSOLUTE*, ULONG*) override { return E_FAIL; }
  // The list passed in is ignored, so a walk can go down to any depth. The caller owns the new
  // folder and must release it once.
  HRESULT BindToObject(PCIDLIST_ABSOLUTE, void*, IShellFolder** folder) override {
    *folder = new TLetterShellFolder(false);
    return S_OK;
  }
  // Passes the query on to the platform's desktop folder, so the table still gets real attributes
  // while this class stands in for the desktop.
  HRESULT GetAttributesOf(UINT count, PCIDLIST_ABSOLUTE* pidls, ULONG* attributes) override {
    if (FailAttributes) return E_FAIL;
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    return desktop->GetAttributesOf(count, pidls, attributes);
  }
  HRESULT GetDisplayNameOf(PCIDLIST_ABSOLUTE pidl, DWORD, STRRET* name) override {
    const auto* bytes = reinterpret_cast<const Byte*>(pidl);
    // The first byte is the low half of the item's size. Zero means the end mark, and there is no
    // item to name.
    if (bytes[0] == 0) return E_FAIL;
    // 'a' is 97, odd, and comes back as "A" in the buffer; 'b' is 98, even, and comes back as "b"
    // by offset. The case of a letter thus tells which form was used.
    if (bytes[2] % 2) {
      name->uType = STRRET_CSTR;
      name->cStr[0] = char(std::toupper(bytes[2]));
      name->cStr[1] = 0;
    } else {
      name->uType = STRRET_OFFSET;
      // In a longer list the byte after the letter is the next item's size, 3, so this form gives
      // a clean name only when the list ends after this item.
      name->uOffset = 2;  // the item's letter and the zero after it
    }
    return S_OK;
  }
  ULONG Release() override {
    if (!FShared) delete this;
    return 0;
  }
  bool FailAttributes = false;

 private:
  bool FShared;
};

class cxShellCommonTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process ID keeps test processes that run at the same time out of each other's
    // directories.
    Root = fs::temp_directory_path() / ("qv-shell-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    for (const char* d : {"config", "Desktop", "Documents", "Music", "Videos"}) fs::create_directories(Root / d);
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before any unit reads it.
    std::ofstream(Root / "config" / "user-dirs.dirs")
        << "XDG_DESKTOP_DIR=\"" << (Root / "Desktop").string() << "\"\n"
        << "XDG_DOCUMENTS_DIR=\"" << (Root / "Documents").string() << "\"\n"
        << "XDG_MUSIC_DIR=\"" << (Root / "Music").string() << "\"\n"
        << "XDG_VIDEOS_DIR=\"" << (Root / "Videos").string() << "\"\n";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    SavedConfig = old ? old : "";
    // SavedConfig is empty both for an unset variable and for an empty one. This flag lets
    // TearDown restore the right one of the two.
    HadConfig = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", (Root / "config").c_str(), 1);
    qvUnits::Clear();
    cxShellCommon::RegisterUnit();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
    cxShellCommon::SetDesktopFolderForTests(nullptr);
    qvDynLib::ClearAbsentEntryPoints();
    if (HadConfig)
      ::setenv("XDG_CONFIG_HOME", SavedConfig.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(Root);
  }
  // PIDLName is kept in upper case, so an expected path goes through the same conversion before it
  // is compared.
  String Upper(const fs::path& P) { return AnsiUpperCase(UTF8ToString(P.string())); }
  fs::path Root;
  std::string SavedConfig;
  bool HadConfig = false;
};

TEST_F(cxShellCommonTest, TableHoldsThePlatformsSpecialFoldersFromStartUpToShutDown) {
  InitializeUnits();
  EXPECT_TRUE(cxShellCommon::OleInitialized());
  ASSERT_TRUE(cxShellCommon::ShellLibraryLoaded());
  for (const char* name :
       {"SHGetFolderLocation", "SHGetPathFromIDListA", "SHGetPathFromIDListW", "#2", "#4", "#644", "#645"})
    EXPECT_NE(nullptr, cxShellCommon::ShellEntryPoint(name)) << name;
  struct TCase {
    Integer Csidl;
    const char* Folder;
    const char16_t* Name;
  };
  const TCase cases[] = {{CSIDL_DESKTOP, "Desktop", u"Desktop"},
                         {CSIDL_PERSONAL, "Documents", u"Documents"},
                         {CSIDL_MYMUSIC, "Music", u"Music"},
                         {CSIDL_MYVIDEO, "Videos", u"Videos"}};
  for (const TCase& c : cases) {
    // The CSIDL value itself is the index into the table.
    const TcxShellSpecialFolderInfoTableItem& item = SpecialFolderInfoTable[c.Csidl];
    ASSERT_NE(nullptr, item.PIDL) << c.Csidl;
    EXPECT_EQ(String(c.Name), item.PIDLDisplayName) << c.Csidl;
    EXPECT_EQ(AnsiUpperCase(c.Name), item.PIDLUpperCaseDisplayName) << c.Csidl;
    EXPECT_EQ(Upper(Root / c.Folder), item.PIDLName) << c.Csidl;
    EXPECT_EQ(Cardinal(SFGAO_FOLDER), item.Attributes) << c.Csidl;
  }
  // The computer is virtual: a name and no path.
  EXPECT_NE(nullptr, SpecialFolderInfoTable[CSIDL_DRIVES].PIDL);
  EXPECT_EQ(String(u"Computer"), SpecialFolderInfoTable[CSIDL_DRIVES].PIDLDisplayName);
  EXPECT_EQ(String(), SpecialFolderInfoTable[CSIDL_DRIVES].PIDLName);
  // Folders the system does not name are empty entries.
  for (Integer csidl : {CSIDL_INTERNET, CSIDL_TEMPLATES, CSIDL_FONTS}) {
    const TcxShellSpecialFolderInfoTableItem& item = SpecialFolderInfoTable[csidl];
    EXPECT_EQ(nullptr, item.PIDL) << csidl;
    EXPECT_EQ(0u, item.Attributes) << csidl;
    EXPECT_EQ(String(), item.PIDLDisplayName) << csidl;
  }
  FinalizeUnits();
  EXPECT_FALSE(cxShellCommon::ShellLibraryLoaded());
  EXPECT_FALSE(cxShellCommon::OleInitialized());
  for (const TcxShellSpecialFolderInfoTableItem& item : SpecialFolderInfoTable) {
    EXPECT_EQ(nullptr, item.PIDL);
    EXPECT_EQ(String(), item.PIDLDisplayName);
  }
  // Starts the units again, so that the FinalizeUnits in TearDown has a start to match.
  InitializeUnits();
}

TEST_F(cxShellCommonTest, FailingAttributeQueryLeavesTheEntryWithoutAttributes) {
  TLetterShellFolder desktop(true);
  desktop.FailAttributes = true;
  cxShellCommon::SetDesktopFolderForTests(&desktop);
  qvDynLib::SetEntryPointAbsent("SHGetPathFromIDListW", true);
  InitializeUnits();
  EXPECT_EQ(nullptr, cxShellCommon::ShellEntryPoint("SHGetPathFromIDListW"));
  const TcxShellSpecialFolderInfoTableItem& docs = SpecialFolderInfoTable[CSIDL_PERSONAL];
  ASSERT_NE(nullptr, docs.PIDL);
  EXPECT_EQ(0u, docs.Attributes);
  EXPECT_EQ(Upper(Root / "Documents"), docs.PIDLName) << "the path through the ANSI entry point";
  EXPECT_NE(nullptr, SpecialFolderInfoTable[CSIDL_MYVIDEO].PIDL) << "start-up went on";
}

TEST_F(cxShellCommonTest, ItemListsAreWalkedWithinTheirBytes) {
  InitializeUnits();
  struct TCase {
    Integer Items, Count;
  };
  // 260 items are the most that get counted. From 261 on the result is -1, which callers must not
  // use as a length.
  for (const TCase& c : {TCase{0, 0}, TCase{1, 1}, TCase{260, 260}, TCase{261, -1}, TCase{400, -1}}) {
    std::vector<Byte> bytes = ShellTestItems(c.Items);
    EXPECT_EQ(c.Count, cxShellCommon::GetPidlItemsCount(AsPidl(bytes))) << c.Items;
  }
  EXPECT_EQ(0, cxShellCommon::GetPidlItemsCount(nullptr));
  // The items start at bytes 0, 3 and 6 and the end mark at 9, which is where the offsets below
  // come from.
  std::vector<Byte> three = ShellTestItems(3);
  PItemIDList first = AsPidl(three);
  EXPECT_EQ(reinterpret_cast<PItemIDList>(three.data() + 3), cxShellCommon::GetNextItemID(first));
  EXPECT_EQ(reinterpret_cast<PItemIDList>(three.data() + 6), cxShellCommon::GetLastItemID(first));
  EXPECT_EQ(nullptr, cxShellCommon::GetNextItemID(reinterpret_cast<PItemIDList>(three.data() + 9)));
  std::vector<Byte> empty = ShellTestItems(0);
  // The last item of an empty list is its end mark, not null.
  EXPECT_EQ(AsPidl(empty), cxShellCommon::GetLastItemID(AsPidl(empty)));
  EXPECT_EQ(nullptr, cxShellCommon::GetLastItemID(nullptr));
  EXPECT_EQ(nullptr, cxShellCommon::GetNextItemID(nullptr));
  cxShellCommon::DisposePidl(nullptr);
}

TEST_F(cxShellCommonTest, VirtualFolderFullNameJoinsTheInFolderNames) {
  TLetterShellFolder desktop(true);
  cxShellCommon::SetDesktopFolderForTests(&desktop);
  InitializeUnits();
  std::vector<Byte> items = ShellTestItems(3);
  String name;
  cxShellCommon::GetPidlDisplayName(AsPidl(items), true, name);
  EXPECT_EQ(String(u"A\\b\\C"), name);
  cxShellCommon::GetPidlDisplayName(AsPidl(items), false, name);
  EXPECT_EQ(String(u"C"), name) << "the last item's name in the folder reached";
  std::vector<Byte> none = ShellTestItems(0);
  // The name still holds "C" from the call before, so this also shows that a failure clears it.
  cxShellCommon::GetPidlDisplayName(AsPidl(none), false, name);
  EXPECT_EQ(String(), name) << "a failing name request leaves it empty";
  // A wide name is copied and freed with the shell allocator.
  STRRET wide{};
  wide.uType = STRRET_WSTR;
  // Four units hold the three letters and the ending zero. StrRetToString frees the buffer, so the
  // test must not.
  wide.pOleStr = static_cast<char16_t*>(CoTaskMemAlloc(4 * sizeof(char16_t)));
  std::memcpy(wide.pOleStr, u"Vid", 4 * sizeof(char16_t));
  cxShellCommon::StrRetToString(wide, nullptr, name);
  EXPECT_EQ(String(u"Vid"), name);
  // A buffer without its ending zero is read to its end only.
  STRRET full{};
  full.uType = STRRET_CSTR;
  std::memset(full.cStr, 'x', sizeof(full.cStr));
  cxShellCommon::StrRetToString(full, nullptr, name);
  EXPECT_EQ(size_t(MAX_PATH), name.size());
}

}  // namespace
