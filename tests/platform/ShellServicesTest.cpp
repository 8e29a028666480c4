// The shell's services without windows: opening documents and help files,
// special folders and item-ID lists, sounds and accessibility objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/DynLib.h"
#include "core/Files.h"
#include "platform/shell/Wave.h"
#include "tests/platform/ShellTestUtil.h"

namespace {

using shelltest::TStandInOpener;

class ShellServices : public ::testing::Test {
 protected:
  void SetUp() override { qvShell::ResetForTests(); }
  void TearDown() override { qvShell::ResetForTests(); }
};

// ShellExecute reports through its handle-like result: above 32 is success, anything else an
// SE_ERR code. As a plain integer it can be compared with either.
intptr_t Open(const String& file, const char16_t* verb = u"open", const char16_t* dir = nullptr) {
  return static_cast<intptr_t>(ShellExecute(nullptr, verb, file.c_str(), nullptr, dir, SW_SHOWNORMAL));
}

TEST_F(ShellServices, OpenHandsTheOpenerExactlyOneArgumentWhateverItHolds) {
  TStandInOpener opener;
  // Quotes, a blank, a command substitution, a semicolon, a backquote, an ampersand and a two-byte
  // UTF-8 letter: passed through a shell command line, this name would be split or expanded.
  const std::string odd = "it's a \"clip\" $(rm -rf x); `y` & z\xC3\xA9.mp4";
  qvTest::WriteFile(opener.Dir().Path() / odd, "x");
  const String file = opener.Dir().File(odd);
  const String url = u"https://example.com/a b?q=$HOME&x='1'";
  const String mail = u"mailto:support@example.com?subject=Hello there";
  // one at a time: the openers run on by themselves, in no fixed order
  ASSERT_GT(Open(file), 32);
  // Asking for the first run before the next launch keeps the record in launch order, which the
  // indexes 0 to 2 below rely on.
  opener.Runs(1);
  // A null verb means the default action. The address names no file on disk, and its $HOME has to
  // arrive unexpanded.
  ASSERT_GT(Open(url, nullptr), 32);
  opener.Runs(2);
  ASSERT_GT(Open(mail), 32);
  const auto runs = opener.Runs(3);
  ASSERT_EQ(runs.size(), 3u);
  // A run is compared as a whole argument list, so an added option or a name split at its blanks
  // fails as surely as a changed character.
  EXPECT_EQ(runs[0], std::vector<std::string>{StringToUTF8(file)});
  EXPECT_EQ(runs[1], std::vector<std::string>{StringToUTF8(url)});
  EXPECT_EQ(runs[2], std::vector<std::string>{StringToUTF8(mail)});
}

TEST_F(ShellServices, OpenResolvesRelativeNamesAndRefusesWhatItCannotOpen) {
  TStandInOpener opener;
  qvTest::WriteFile(opener.Dir().Path() / "-help.chm", "x");
  const String dir = UTF8ToString(opener.Dir().Path().string());
  // a relative name is the directory's, and made absolute it cannot pass for an option
  ASSERT_GT(Open(u"-help.chm", u"open", dir.c_str()), 32);
  EXPECT_EQ(Open(u"missing.chm", u"open", dir.c_str()), SE_ERR_FNF);
  EXPECT_EQ(Open(u""), SE_ERR_FNF);
  // The file exists here, so it is the verb that is refused, with a different code from the two
  // missing names above. None of the three refusals may start the opener, hence the single run
  // below.
  EXPECT_EQ(Open(dir + u"/-help.chm", u"print"), SE_ERR_NOASSOC);
  const auto runs = opener.Runs(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], std::vector<std::string>{opener.Dir().Path().string() + "/-help.chm"});
}

TEST_F(ShellServices, HelpOpensItsFileThroughTheShellAndKeepsThePopupPosition) {
  TStandInOpener opener;
  qvTest::WriteFile(opener.Dir().Path() / "helpfile.chm", "x");
  const String help = opener.Dir().File("helpfile.chm");
  // The position travels as two 16-bit halves: -5 becomes 0xFFFB in the low word. It must be read
  // back as signed, or x would come out as 65531.
  EXPECT_TRUE(WinHelp(nullptr, help.c_str(), HELP_SETPOPUP_POS, MAKELPARAM(WORD(-5), 40)));
  EXPECT_EQ(qvShell::HelpPopupPosition(), (TPoint{-5, 40}));
  // Quitting and setting the position succeed without opening anything; only the HELP_CONTEXT call
  // on the existing file accounts for the one run below. Its topic number 12 does not reach the
  // opener.
  EXPECT_TRUE(WinHelp(nullptr, help.c_str(), HELP_QUIT, 0));
  EXPECT_TRUE(WinHelp(nullptr, help.c_str(), HELP_CONTEXT, 12));
  EXPECT_FALSE(WinHelp(nullptr, (help + u".gone").c_str(), HELP_CONTEXT, 12));
  const auto runs = opener.Runs(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], std::vector<std::string>{StringToUTF8(help)});
}

// ---- Special folders -------------------------------------------------------------------------
class ShellFolders : public ShellServices {
 protected:
  void SetUp() override {
    ShellServices::SetUp();
    // The old values must be read before the variables are overwritten further down, as TearDown
    // has no other source for them.
    FOldHome = GetEnvironmentVariable(u"HOME");
    FOldConfig = GetEnvironmentVariable(u"XDG_CONFIG_HOME");
    Home = UTF8ToString((Dir.Path() / "home").string());
    std::filesystem::create_directories(Dir.Path() / "home/Desk top");
    std::filesystem::create_directories(Dir.Path() / "videos");
    std::filesystem::create_directories(Dir.Path() / "config");
    SetEnvironmentVariable(u"HOME", Home);
    SetEnvironmentVariable(u"XDG_CONFIG_HOME", UTF8ToString((Dir.Path() / "config").string()));
  }
  void TearDown() override {
    SetEnvironmentVariable(u"HOME", FOldHome);
    // An empty saved value is taken as "was not set", so the variable is removed rather than left
    // behind as an empty string.
    FOldConfig.empty() ? UnsetEnvironmentVariable(u"XDG_CONFIG_HOME")
                       : SetEnvironmentVariable(u"XDG_CONFIG_HOME", FOldConfig);
    ShellServices::TearDown();
  }
  // Writes into the directory XDG_CONFIG_HOME points to. Until a test calls this, there is no
  // user-dirs.dirs at all.
  void WriteUserDirs(const std::string& text) { qvTest::WriteFile(Dir.Path() / "config/user-dirs.dirs", text); }

  String PathOf(int csidl, HRESULT* hr = nullptr) {
    // The buffer starts with text in it, so a failing call that leaves it untouched returns "junk"
    // and not the empty path the tests expect.
    char16_t buf[MAX_PATH] = u"junk";
    const HRESULT r = SHGetFolderPath(nullptr, csidl, nullptr, 0, buf);
    if (hr) *hr = r;
    return buf;
  }

  qvTest::TTempDir Dir{"qv-folders"};
  String Home;
  String FOldHome, FOldConfig;
};

TEST_F(ShellFolders, SpecialFoldersComeFromTheUserDirectoriesOrAreMissing) {
  // Covers an entry under $HOME with a blank in it, an absolute one, one that is $HOME itself and
  // one whose folder does not exist. "$HOME/Desk top" must come out as Home followed by "/Desk
  // top".
  WriteUserDirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desk top\"\nXDG_VIDEOS_DIR=\"" +
                (Dir.Path() / "videos").string() + "\"\nXDG_MUSIC_DIR=\"$HOME/\"\nXDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
  struct TCase {
    int Csidl;
    String Expected;
    HRESULT Result;
  };
  // The profile and application data folders follow the two environment variables, not the file.
  // Failures are of two kinds: E_FAIL when there is no usable entry, and file-not-found when the
  // entry names a folder that is absent.
  const TCase cases[] = {
      {CSIDL_DESKTOPDIRECTORY, Home + u"/Desk top", S_OK},
      {CSIDL_MYVIDEO, UTF8ToString((Dir.Path() / "videos").string()), S_OK},
      {CSIDL_PROFILE, Home, S_OK},
      {CSIDL_APPDATA, UTF8ToString((Dir.Path() / "config").string()), S_OK},
      {CSIDL_MYMUSIC, u"", E_FAIL},                   // "$HOME" alone: switched off
      {CSIDL_MYPICTURES, u"", E_FAIL},                // not named
      {CSIDL_PROGRAM_FILES, u"", E_FAIL},             // no such thing here
      {CSIDL_PERSONAL, u"", HRESULT_FILE_NOT_FOUND},  // named but not there
  };
  for (const auto& c : cases) {
    HRESULT hr;
    EXPECT_EQ(PathOf(c.Csidl, &hr), c.Expected) << c.Csidl;
    EXPECT_EQ(hr, c.Result) << c.Csidl;
  }
  // asked to create it, a named folder is made
  char16_t buf[MAX_PATH];
  // The flag is combined with the folder number in one argument. This has to follow the loop: once
  // "Gone" exists, the file-not-found case above would no longer hold.
  EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, buf), S_OK);
  EXPECT_TRUE(DirectoryExists(Home + u"/Gone"));
}

TEST_F(ShellFolders, WithoutTheUserDirectoriesFileNothingIsGuessed) {
  HRESULT hr;
  EXPECT_EQ(PathOf(CSIDL_DESKTOPDIRECTORY, &hr), u"");
  EXPECT_EQ(hr, E_FAIL);
  // A non-null start value shows that the failing call itself clears the pointer; a caller may
  // then free or test it without looking at the result first.
  PIDLIST_ABSOLUTE pidl = reinterpret_cast<PIDLIST_ABSOLUTE>(1);
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_MYVIDEO, &pidl), E_FAIL);
  EXPECT_EQ(pidl, nullptr);
  EXPECT_EQ(PathOf(CSIDL_PROFILE), Home);
}

TEST_F(ShellFolders, TheComputerIsAnItemWithoutAPath) {
  PIDLIST_ABSOLUTE pidl = nullptr;
  ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &pidl), S_OK);
  char16_t buf[MAX_PATH] = u"junk";
  // The list is valid but stands for no directory, so the call fails and also empties the buffer,
  // wiping "junk".
  EXPECT_FALSE(SHGetPathFromIDList(pidl, buf));
  EXPECT_EQ(String(buf), u"");
  IShellFolder* desktop = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
  STRRET name{};
  ASSERT_EQ(desktop->GetDisplayNameOf(pidl, SHGDN_NORMAL, &name), S_OK);
  ASSERT_EQ(StrRetToBuf(&name, pidl, buf, MAX_PATH), S_OK);
  EXPECT_EQ(String(buf), u"Computer");
  ILFree(pidl);
  // lists that are not well formed have no path either
  const uint8_t bad[][8] = {{2, 0, 'F', 0, 0}, {4, 0, 'X', 'a', 0, 0}, {3, 0, 'F', 0, 0}};
  for (const auto& b : bad) EXPECT_FALSE(SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(b), buf));
  EXPECT_FALSE(SHGetPathFromIDList(nullptr, buf));
}

TEST_F(ShellFolders, ItemListsWalkItemByItemFromTheRoot) {
  const String folder = Home + u"/Desk top";
  PIDLIST_ABSOLUTE pidl = ILCreateFromPath(folder.c_str());
  ASSERT_NE(pidl, nullptr);
  // as a caller walks them: by the size of each item, to the ending item of size 0
  std::vector<const SHITEMID*> items;
  // Since cb includes the size field, adding it to the item's address lands exactly on the next
  // item.
  for (auto* p = reinterpret_cast<const uint8_t*>(pidl); reinterpret_cast<const SHITEMID*>(p)->cb;
       p += reinterpret_cast<const SHITEMID*>(p)->cb)
    items.push_back(reinterpret_cast<const SHITEMID*>(p));
  // One item per slash, because the root has no item of its own: "/a/b" gives two.
  const size_t depth = std::count(folder.begin(), folder.end(), u'/');
  ASSERT_EQ(items.size(), depth);
  // The full size runs from the first item to the end of the last, plus 2 bytes for the ending
  // zero size.
  EXPECT_EQ(ILGetSize(pidl), UINT(reinterpret_cast<const uint8_t*>(items.back()) + items.back()->cb + 2 -
                                  reinterpret_cast<const uint8_t*>(pidl)));
  // each item copied into a list of its own names its part, bound folder by folder
  IMalloc* malloc = nullptr;
  SHGetMalloc(&malloc);
  IShellFolder* folderObj = nullptr;
  SHGetDesktopFolder(&folderObj);
  String walked;
  for (const SHITEMID* item : items) {
    // Room for the item, the two-byte ending size and one spare byte. The zero fill writes the
    // ending; without it a reader would run on past the copied item.
    auto* single = static_cast<uint8_t*>(malloc->Alloc(item->cb + 3));
    std::memset(single, 0, item->cb + 3);
    std::memcpy(single, item, item->cb);
    auto* one = reinterpret_cast<PCIDLIST_ABSOLUTE>(single);
    STRRET name{};
    ASSERT_EQ(folderObj->GetDisplayNameOf(one, SHGDN_INFOLDER, &name), S_OK);
    char16_t buf[MAX_PATH];
    StrRetToBuf(&name, one, buf, MAX_PATH);
    walked += u"/" + String(buf);
    IShellFolder* next = nullptr;
    // The next folder is bound from the current one before that is released, and the item's copy
    // is freed only after its last use here. The folder left after the loop is released below.
    ASSERT_EQ(folderObj->BindToObject(one, nullptr, &next), S_OK);
    folderObj->Release();
    folderObj = next;
    malloc->Free(single);
  }
  folderObj->Release();
  EXPECT_EQ(walked, folder);
  PIDLIST_ABSOLUTE copy = ILClone(pidl);
  char16_t path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(copy, path));
  EXPECT_EQ(String(path), folder);
  ILFree(copy);
  ILFree(pidl);
}

TEST_F(ShellFolders, TheDesktopFolderParsesNamesAndDescribesItems) {
  IShellFolder* desktop = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
  const String folder = Home + u"/Desk top";
  qvTest::WriteFile(Dir.Path() / "home/Desk top/.hidden.txt", "x");
  PIDLIST_ABSOLUTE pidl = nullptr;
  // The attributes go in as the question and come back as the answer: of the four asked for, the
  // folder keeps two, and hidden and stream are dropped.
  ULONG eaten = 0, attrs = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HIDDEN | SFGAO_STREAM;
  ASSERT_EQ(desktop->ParseDisplayName(nullptr, nullptr, folder.c_str(), &eaten, &pidl, &attrs), S_OK);
  EXPECT_EQ(eaten, folder.size());
  EXPECT_EQ(attrs, SFGAO_FOLDER | SFGAO_FILESYSTEM);
  char16_t buf[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(pidl, buf));
  EXPECT_EQ(String(buf), folder);
  STRRET name{};
  ASSERT_EQ(desktop->GetDisplayNameOf(pidl, SHGDN_INFOLDER, &name), S_OK);
  StrRetToBuf(&name, pidl, buf, MAX_PATH);
  EXPECT_EQ(String(buf), u"Desk top");

  // bound to the folder, a relative name is found inside it
  IShellFolder* sub = nullptr;
  ASSERT_EQ(desktop->BindToObject(pidl, nullptr, &sub), S_OK);
  PIDLIST_ABSOLUTE file = nullptr;
  // The consumed length and the attributes are optional here, so null is passed for both.
  ASSERT_EQ(sub->ParseDisplayName(nullptr, nullptr, u".hidden.txt", nullptr, &file, nullptr), S_OK);
  ULONG fileAttrs = SFGAO_FOLDER | SFGAO_HIDDEN | SFGAO_STREAM;
  PCIDLIST_ABSOLUTE items[] = {file};
  ASSERT_EQ(sub->GetAttributesOf(1, items, &fileAttrs), S_OK);
  // The leading dot alone makes the file hidden; being a plain file it has a stream and is no
  // folder.
  EXPECT_EQ(fileAttrs, SFGAO_HIDDEN | SFGAO_STREAM);
  sub->Release();

  PIDLIST_ABSOLUTE none = reinterpret_cast<PIDLIST_ABSOLUTE>(1);
  EXPECT_LT(desktop->ParseDisplayName(nullptr, nullptr, (folder + u"/nope").c_str(), nullptr, &none, nullptr), 0);
  EXPECT_EQ(none, nullptr);

  // the task allocator frees items and its own blocks alike
  IMalloc* malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  void* block = malloc->Alloc(MAX_PATH * sizeof(char16_t));
  ASSERT_NE(block, nullptr);
  malloc->Free(block);
  malloc->Free(pidl);
  malloc->Free(file);
  malloc->Free(buf);  // not the allocator's: left alone
}

TEST_F(ShellFolders, TheShellLibraryIsOfferedForBindingByNameAndOrdinal) {
  // Registration comes before LoadLibrary, so that the library name can be resolved to the module
  // offered by this program.
  qvShell::RegisterModules();
  const HMODULE shell = LoadLibrary(u"shell32.dll");
  ASSERT_NE(shell, 0u);
  using TPathFromIDList = BOOL (*)(PCIDLIST_ABSOLUTE, LPWSTR);
  auto path = reinterpret_cast<TPathFromIDList>(GetProcAddress(shell, "SHGetPathFromIDListW"));
  ASSERT_NE(path, nullptr);
  PIDLIST_ABSOLUTE pidl = ILCreateFromPath(Home.c_str());
  char16_t buf[MAX_PATH];
  ASSERT_TRUE(path(pidl, buf));
  EXPECT_EQ(String(buf), Home);
  ILFree(pidl);
  for (Word ordinal : {2, 4, 644, 645}) EXPECT_NE(GetProcAddressByOrdinal(shell, ordinal), nullptr) << ordinal;
  using TRegister = ULONG (*)(HWND, int, LONG, UINT, int, const void*);
  EXPECT_EQ(reinterpret_cast<TRegister>(GetProcAddressByOrdinal(shell, 2))(nullptr, 0, 0, 0, 0, nullptr), 0u);
  FreeLibrary(shell);
}

// ---- Sounds ---------------------------------------------------------------------------------
std::string Wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                 uint32_t dataSize) {
  // RIFF numbers are little-endian, so the bytes are put out lowest first whatever the host's own
  // order.
  auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The byte rate and frame size are derived: 22050 Hz, 2 channels and 16 bits give 88200 bytes a
  // second in frames of 4 bytes.
  std::string fmt = u16(tag) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                    u16(uint16_t(channels * bits / 8)) + u16(bits);
  // A LIST chunk of odd length 3 comes before the format, followed by the zero byte that pads
  // chunks to an even offset. A parser must skip both to find "fmt ". The data size is passed
  // separately so that a test can declare more than it supplies.
  std::string body = "WAVE" + std::string("LIST") + u32(3) + "abc" + '\0' + "fmt " + u32(uint32_t(fmt.size())) + fmt +
                     "data" + u32(dataSize) + data;
  return "RIFF" + u32(uint32_t(body.size())) + body;
}

TEST_F(ShellServices, AWaveFilePlaysOnItsOwnThreadAndSystemSoundsAreSilent) {
  std::vector<std::pair<qvShell::TWaveFormat, std::string>> played;
  // The sink fills a local of this test from the playing thread. WaitForSound must therefore come
  // before each look at the list, and before the test ends.
  qvShell::SetSoundSink([&](const qvShell::TWaveFormat& f, const std::string& d) { played.push_back({f, d}); });
  qvTest::TTempDir dir;
  qvTest::WriteFile(dir.Path() / "done.wav", Wave(1, 2, 22050, 16, std::string(8, 'a'), 8));
  qvTest::WriteFile(dir.Path() / "text.wav", "not a sound at all");
  EXPECT_TRUE(sndPlaySound(dir.File("done.wav").c_str(), SND_ASYNC));
  qvShell::WaitForSound();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].first.Channels, 2);
  EXPECT_EQ(played[0].first.SamplesPerSec, 22050);
  EXPECT_EQ(played[0].first.BitsPerSample, 16);
  EXPECT_EQ(played[0].second, std::string(8, 'a'));
  // Even with SND_ASYNC a file that is no sound is reported by the call itself, so it is checked
  // before playback is handed over.
  EXPECT_FALSE(sndPlaySound(dir.File("text.wav").c_str(), SND_ASYNC));
  EXPECT_FALSE(sndPlaySound(dir.File("missing.wav").c_str(), SND_ASYNC | SND_NODEFAULT));
  // Named system sounds and beeps report success yet never reach the sink: the count below stays
  // at 1.
  EXPECT_TRUE(PlaySound(u"MenuPopup", 0, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT));
  EXPECT_TRUE(MessageBeep(0));
  qvShell::WaitForSound();
  EXPECT_EQ(played.size(), 1u);
}

TEST_F(ShellServices, WaveParserRefusesWhatIsNotPcmAndNeverReadsPastTheEnd) {
  const std::string good = Wave(1, 1, 8000, 8, "abcd", 4);
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Ok;
    size_t DataSize;
  };
  // In the 16-bit stereo case a frame is 2 * 2 = 4 bytes, so 6 bytes keep one frame and lose 2.
  // The cut at 40 falls inside the format chunk, whose 16 bytes start at offset 32. Refused input
  // must leave the data empty.
  const TCase cases[] = {
      {"whole", good, true, 4},
      {"data longer than the file is cut", Wave(1, 1, 8000, 8, "abcd", 1000), true, 4},
      {"odd bytes of 16-bit stereo drop the broken frame", Wave(1, 2, 8000, 16, "abcdef", 6), true, 4},
      {"truncated header", good.substr(0, 10), false, 0},
      {"truncated before the data", good.substr(0, 40), false, 0},
      {"wrong magic", "RIFX" + good.substr(4), false, 0},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), false, 0},
      {"compressed", Wave(2, 1, 8000, 4, "abcd", 4), false, 0},
      {"no channels", Wave(1, 0, 8000, 8, "abcd", 4), false, 0},
      {"odd sample width", Wave(1, 1, 8000, 12, "abcd", 4), false, 0},
      {"empty", "", false, 0},
  };
  for (const auto& c : cases) {
    qvShell::TWaveFormat f;
    std::string data;
    EXPECT_EQ(qvShell::ParseWave(c.Bytes, f, data), c.Ok) << c.Name;
    EXPECT_EQ(data.size(), c.DataSize) << c.Name;
  }
  // a chunk size that runs past the end
  std::string huge = good;
  // Bytes 16 to 19 hold the size of the LIST chunk, after 12 bytes of RIFF header and the 4-byte
  // name. At 0xFFFFFFFF, adding an offset or the padding in 32 bits would wrap round to a small
  // number and pass a plain bounds check.
  huge[16] = huge[17] = huge[18] = huge[19] = char(0xFF);
  qvShell::TWaveFormat f;
  std::string data;
  EXPECT_FALSE(qvShell::ParseWave(huge, f, data));
}

}  // namespace
