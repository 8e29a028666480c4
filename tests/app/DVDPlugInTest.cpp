// The DVD plug-in in the program folder and its binding: loading, drive
// roots, the title block, and the titles of a disc authored at test time
// checked against lsdvd.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

#include "app/DVDPlugIn.h"
#include "core/DynLib.h"
#include "core/Utf.h"
#include "DVDFixture.h"
#include "media/dvd/DVDDisc.h"
#include "platform/WinShell.h"
#include "tests/support/TestSupport.h"

using namespace DVDPlugIn;
namespace fs = std::filesystem;

namespace {

const String PlugInFolder = UTF8ToString(QV_PROGRAM_FOLDER);
const String PartialFolder = UTF8ToString(QV_PARTIAL_PLUGIN_FOLDER);

// Whether the program folder's plug-in is in the process now.
bool PlugInInProcess() {
  const std::string path = QV_PROGRAM_FOLDER "/avidevice.so";
  void* h = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

class DVDPlugInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnloadForTests();
    qvShell::ResetForTests();
  }
  void TearDown() override {
    UnloadForTests();
    qvShell::ResetForTests();
  }
};

// The disc of the fixture, skipped when the tools to make it are missing.
const qvTest::TDVDFixture& Disc() {
  const qvTest::TDVDFixture& f = qvTest::DVDFixture();
  EXPECT_EQ(f.Error, "");
  return f;
}

}  // namespace

TEST_F(DVDPlugInTest, LoadingFailsCleanlyAndAGoodLoadStays) {
  // no file
  EXPECT_FALSE(LoadDVDPlugIn(u"/nonexistent/qv", PlugInKey()));
  EXPECT_FALSE(IsDVDPlugInLoaded());
  const std::string error = StringToUTF8(LastError());
  EXPECT_EQ(error.rfind("Load library /nonexistent/qv/avidevice.so error: ", 0), 0u) << error;
  EXPECT_GT(error.size(), std::strlen("Load library /nonexistent/qv/avidevice.so error: "));

  // a library without DVDUnlockDisk: nothing stays bound, nothing answers
  EXPECT_FALSE(LoadDVDPlugIn(PartialFolder, PlugInKey()));
  EXPECT_FALSE(IsDVDPlugInLoaded());
  EXPECT_NE(StringToUTF8(LastError()).find("Load function DVDUnlockDisk@"), std::string::npos)
      << StringToUTF8(LastError());
  EXPECT_EQ(DVDEnumTitles(u"D:\\"), 0);
  DVDTitleInfo info;
  EXPECT_FALSE(DVDGetTitleInfo(0, info));

  // a wrong key: refused and the library released
  EXPECT_FALSE(LoadDVDPlugIn(PlugInFolder, u"not the key"));
  EXPECT_FALSE(IsDVDPlugInLoaded());
  EXPECT_FALSE(PlugInInProcess());

  // a good load after the failed ones, and a second load that loads nothing
  EXPECT_TRUE(LoadDVDPlugIn(PlugInFolder, PlugInKey()));
  EXPECT_TRUE(IsDVDPlugInLoaded());
  EXPECT_TRUE(PlugInInProcess());
  EXPECT_TRUE(LoadDVDPlugIn(u"/nonexistent/qv", u"wrong"));
  EXPECT_TRUE(IsDVDPlugInLoaded());
}

// The plug-in writes exactly its fields, little-endian, at their offsets.
TEST_F(DVDPlugInTest, BlockHoldsEachFieldAtItsOffsetAndNothingElse) {
  const auto& disc = Disc();
  if (!disc.Error.empty()) return;
  const HMODULE lib = LoadLibraryFrom(PlugInFolder, u"avidevice.so");
  ASSERT_NE(lib, 0u) << StringToUTF8(LastLibraryError());
  auto init = reinterpret_cast<int32_t (*)(const char*)>(GetProcAddress(lib, "DVDInitialize"));
  auto enumTitles = reinterpret_cast<int32_t (*)(const char*)>(GetProcAddress(lib, "DVDEnumTitle"));
  auto getTitle = reinterpret_cast<int32_t (*)(int32_t, void*)>(GetProcAddress(lib, "DVDGetTitle"));
  auto version = reinterpret_cast<int32_t (*)()>(GetProcAddress(lib, "DVDGetLibVersion"));
  ASSERT_TRUE(init && enumTitles && getTitle && version);
  EXPECT_EQ(enumTitles(disc.Folder.c_str()), 0) << "answers nothing before it is initialised";
  ASSERT_NE(init(StringToUTF8(PlugInKey()).c_str()), 0);
  EXPECT_GT(version(), 0);
  ASSERT_EQ(enumTitles(disc.Folder.c_str()), 3);

  constexpr unsigned char Fill = 0x5C;
  std::vector<unsigned char> block(3960 + 64, Fill);
  ASSERT_NE(getTitle(0, block.data()), 0);
  std::vector<bool> field(block.size(), false);
  auto take = [&](size_t at, size_t width) {
    for (size_t i = at; i < at + width; ++i) field[i] = true;
  };
  auto i32 = [&](size_t at) {
    take(at, 4);
    return int32_t(uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
                   uint32_t(block[at + 3]) << 24);
  };
  // a text field: bytes up to the NUL, the NUL, the rest untouched
  auto text = [&](size_t at, size_t width) {
    std::string s;
    size_t n = 0;
    while (n < width && block[at + n]) s += char(block[at + n++]);
    take(at, std::min(n + 1, width));
    return s;
  };
  take(0, 8);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | block[size_t(i)];
  double seconds;
  std::memcpy(&seconds, &bits, 8);
  EXPECT_DOUBLE_EQ(seconds, 6.0);
  EXPECT_EQ(i32(32), 2);
  EXPECT_EQ(i32(36 + 4), 0x80);
  EXPECT_EQ(text(36 + 16, 4), "en");
  EXPECT_EQ(text(36 + 20, 64), "English, AC3 2ch");
  EXPECT_EQ(i32(36 + 84 + 4), 0x81);
  EXPECT_EQ(text(36 + 84 + 16, 4), "de");
  EXPECT_EQ(text(36 + 84 + 20, 64), "Deutsch, AC3 2ch");
  EXPECT_EQ(i32(708), 1);
  EXPECT_EQ(i32(712 + 4), 0x20);
  EXPECT_EQ(text(712 + 8, 4), "fr");
  EXPECT_EQ(text(712 + 12, 64), "Francais");
  EXPECT_EQ(i32(3144), 3);
  for (size_t i = 0; i < block.size(); ++i) {
    if (!field[i]) {
      ASSERT_EQ(block[i], Fill) << "byte " << i << (i >= 3960 ? " past the block" : "");
    }
  }

  EXPECT_EQ(getTitle(3, block.data()), 0) << "no fourth title";
  EXPECT_EQ(getTitle(-1, block.data()), 0);
  EXPECT_EQ(enumTitles("/nonexistent/disc"), 0);
  EXPECT_EQ(getTitle(0, block.data()), 0) << "a failed enumeration forgets the disc";
  FreeLibrary(lib);
}

TEST(DVDTitleInfoTest, TextsStopAtTheirWidthAndEntriesPastTheArraysAreEmpty) {
  DVDTitleInfo info;
  std::memset(info.Bytes, 'x', DVDTitleInfo::Size);
  std::memcpy(info.Bytes + 36 + 16, "engl", 4);  // no NUL: the description follows at once
  std::memcpy(info.Bytes + 712 + 76 * 31 + 8, "fr\0z", 4);
  EXPECT_EQ(info.AudioLanguage(0), u"engl");
  EXPECT_EQ(info.AudioDescription(0), String(64, u'x'));
  EXPECT_EQ(info.SubtitleLanguage(31), u"fr");
  EXPECT_EQ(info.SubtitleDescription(31), String(64, u'x'));
  EXPECT_EQ(info.AudioLanguage(8), u"");
  EXPECT_EQ(info.AudioStreamID(8), 0);
  EXPECT_EQ(info.SubtitleStreamID(32), 0);
  EXPECT_EQ(info.SubtitleStreamID(-1), 0);

  std::memset(info.Bytes, 0, DVDTitleInfo::Size);
  const int32_t chapters = 24, audio = 1, id = 128;
  std::memcpy(info.Bytes + 3144, &chapters, 4);
  std::memcpy(info.Bytes + 32, &audio, 4);
  std::memcpy(info.Bytes + 36 + 4, &id, 4);
  DVDTitleRecord record;
  record.Info = info;
  record.InitChoices(4);
  EXPECT_EQ(record.TitleIndex, 4);
  EXPECT_EQ(record.FromChapter, 1);
  EXPECT_EQ(record.ToChapter, 24);
  EXPECT_EQ(record.AudioID, 128);
  EXPECT_EQ(record.SubtitleID, 0) << "no subtitle stream";
  EXPECT_EQ(record.AudioChannels, 2);
  EXPECT_EQ(record.Deinterlace, 0);
}

// The ISO and the folder shown as mounted discs in a drive table of the
// test's own: both enumerate, and their titles are lsdvd's.
TEST_F(DVDPlugInTest, MountedImageAndFolderListTheTitlesLsdvdSees) {
  const auto& disc = Disc();
  if (!disc.Error.empty()) return;
  qvTest::TTempDir dir("qv-dvd-drives");
  qvTest::ShowDiscsAsDrives(disc, dir.Path());
  // D: the empty optical drive, E: the image, F: the folder
  EXPECT_EQ(DVDDisc::DiscLocation(u"E:\\"), UTF8ToString(disc.Iso.string()));
  EXPECT_EQ(DVDDisc::DiscLocation(u"F:\\"), UTF8ToString(disc.Folder.string()));

  ASSERT_TRUE(LoadDVDPlugIn(PlugInFolder, PlugInKey()));
  EXPECT_EQ(DVDEnumTitles(u"D:\\"), 0) << "an empty drive";
  EXPECT_EQ(DVDEnumTitles(u":\\"), 0) << "a root without letter";
  EXPECT_EQ(DVDEnumTitles(u""), 0);
  EXPECT_EQ(DVDEnumTitles(u"G:\\"), 0) << "no such drive";

  for (const char16_t* root : {u"E:\\", u"F:\\"}) {
    SCOPED_TRACE(StringToUTF8(root));
    const auto expected = qvTest::Lsdvd(root[0] == u'E' ? disc.Iso : disc.Folder);
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_EQ(DVDEnumTitles(root), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      DVDTitleInfo info;
      ASSERT_TRUE(DVDGetTitleInfo(i, info));
      const auto& want = expected[size_t(i)];
      EXPECT_EQ(std::lround(info.Duration()), std::lround(want.Seconds));
      EXPECT_EQ(info.ChapterCount(), int(want.Chapters.size()));
      ASSERT_EQ(info.AudioCount(), int(want.Audio.size()));
      for (int k = 0; k < info.AudioCount(); ++k) {
        EXPECT_EQ(info.AudioStreamID(k), want.Audio[size_t(k)].first);
        EXPECT_EQ(StringToUTF8(info.AudioLanguage(k)), want.Audio[size_t(k)].second);
      }
      ASSERT_EQ(info.SubtitleCount(), int(want.Subtitles.size()));
      for (int k = 0; k < info.SubtitleCount(); ++k) {
        EXPECT_EQ(info.SubtitleStreamID(k), want.Subtitles[size_t(k)].first);
        EXPECT_EQ(StringToUTF8(info.SubtitleLanguage(k)), want.Subtitles[size_t(k)].second);
      }
    }
  }
}

TEST(DVDDiscTest, ChaptersAndTheirCellsFollowTheDiscTables) {
  const auto& disc = Disc();
  if (!disc.Error.empty()) return;
  std::string error;
  auto d = DVDDisc::Open(disc.Iso.string(), error);
  ASSERT_TRUE(d) << error;
  const auto expected = qvTest::Lsdvd(disc.Iso);
  ASSERT_EQ(expected.size(), 3u);
  TDVDTitle title;
  ASSERT_TRUE(d->Title(0, title));
  ASSERT_EQ(title.ChapterSeconds.size(), expected[0].Chapters.size());
  for (size_t c = 0; c < title.ChapterSeconds.size(); ++c)
    EXPECT_NEAR(title.ChapterSeconds[c], expected[0].Chapters[c], 0.001) << c;

  std::vector<TDVDCell> all, first, rest;
  ASSERT_TRUE(d->ChapterCells(0, 1, 3, all));
  ASSERT_TRUE(d->ChapterCells(0, 1, 1, first));
  ASSERT_TRUE(d->ChapterCells(0, 2, 3, rest));
  ASSERT_EQ(all.size(), first.size() + rest.size());
  EXPECT_EQ(all.front().FirstSector, first.front().FirstSector);
  EXPECT_EQ(all.back().LastSector, rest.back().LastSector);
  EXPECT_LE(first.back().LastSector, rest.front().FirstSector);
  EXPECT_LE(all.back().LastSector, d->TitleSetSectors(title.TitleSet) - 1);

  struct {
    int Index, From, To;
  } bad[] = {{0, 0, 1}, {0, 2, 1}, {0, 1, 4}, {3, 1, 1}, {-1, 1, 1}};
  for (const auto& b : bad) EXPECT_FALSE(d->ChapterCells(b.Index, b.From, b.To, all)) << b.Index << b.From << b.To;

  // the first sector of a title set's VOBs is a pack header
  std::vector<unsigned char> sector(DVDDisc::SectorSize);
  ASSERT_EQ(d->ReadSectors(title.TitleSet, all.front().FirstSector, 1, sector.data()), 1);
  EXPECT_EQ(sector[0], 0x00);
  EXPECT_EQ(sector[3], 0xBA);
  EXPECT_EQ(d->ReadSectors(title.TitleSet, d->TitleSetSectors(title.TitleSet), 1, sector.data()), 0);
}

// Copies of the folder with truncated or altered IFO files (and their
// backups) give no title or unusable ones, never a crash.
TEST(DVDDiscTest, DamagedTablesNeverCrash) {
  const auto& disc = Disc();
  if (!disc.Error.empty()) return;
  qvTest::TTempDir dir("qv-dvd-bad");
  struct TCase {
    const char* File;
    bool Truncate;
    size_t At;  // truncated length, or the offset of the flipped byte
  };
  std::vector<TCase> cases = {{"VIDEO_TS", true, 0}, {"VIDEO_TS", true, 100}, {"VIDEO_TS", true, 2048},
                              {"VTS_01_0", true, 0}, {"VTS_01_0", true, 300}, {"VTS_01_0", true, 2100}};
  // bytes of the tables the reader walks: counts, sector pointers, maps
  for (size_t at : {0x3e, 0xc4, 0xc8, 0x400, 0x401, 0x408, 0x40c, 0x40d, 0x40e})
    cases.push_back({"VIDEO_TS", false, at});
  for (size_t at : {0xc8,   0xcc,   0xd0,   0x200,  0x203,  0x254,  0x800,  0x801,  0x808,  0x80a,  0x80c, 0x810,
                    0x1000, 0x1002, 0x1003, 0x1008, 0x100c, 0x10e4, 0x10e6, 0x10ec, 0x10f0, 0x1800, 0x1808})
    cases.push_back({"VTS_01_0", false, at});
  int opened = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.File) + (c.Truncate ? " cut at " : " flipped at ") + std::to_string(c.At));
    const fs::path copy = dir.Path() / "copy";
    fs::remove_all(copy);
    fs::create_directories(copy / "VIDEO_TS");
    // the tables are copied, the VOBs linked
    for (const auto& e : fs::directory_iterator(disc.Folder / "VIDEO_TS")) {
      if (e.path().extension() == ".VOB")
        fs::create_symlink(e.path(), copy / "VIDEO_TS" / e.path().filename());
      else
        fs::copy_file(e.path(), copy / "VIDEO_TS" / e.path().filename());
    }
    for (const char* ext : {".IFO", ".BUP"}) {
      const fs::path file = copy / "VIDEO_TS" / (std::string(c.File) + ext);
      std::string bytes = qvTest::ReadFile(file);
      if (c.Truncate)
        bytes.resize(std::min(bytes.size(), c.At));
      else if (c.At < bytes.size())
        bytes[c.At] = char(~bytes[c.At]);
      qvTest::WriteFile(file, bytes);
    }
    std::string error;
    auto d = DVDDisc::Open(copy.string(), error);
    if (!d) {
      EXPECT_NE(error, "");
      continue;
    }
    ++opened;
    for (int i = -1; i <= d->TitleCount() && i < 100; ++i) {
      TDVDTitle t;
      if (!d->Title(i, t)) continue;

      EXPECT_EQ(int(t.ChapterSeconds.size()), t.ChapterCount);
      EXPECT_LE(t.Audio.size(), 8u);
      EXPECT_LE(t.Subtitles.size(), 32u);
      std::vector<TDVDCell> cells;
      if (t.ChapterCount > 0 && d->ChapterCells(i, 1, t.ChapterCount, cells)) {
        std::vector<unsigned char> sector(DVDDisc::SectorSize);
        d->ReadSectors(t.TitleSet, cells.front().FirstSector, 1, sector.data());
      }
    }
  }
  // a damaged title set leaves the disc listable
  EXPECT_GT(opened, 0);
}

// A title table whose stated length is shorter than its own header (the
// fuzz target's find, kept in tests/fuzz/regressions: a byte of 6, the
// length of VIDEO_TS.IFO, its bytes, then VTS_01_0.IFO) is not handed to
// the library, which would size its memory from it.
TEST(DVDDiscTest, ATableShorterThanItsHeaderIsNotRead) {
  const std::string input =
      qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/dvd-title-table-empty-length.bin");
  ASSERT_GT(input.size(), 5u);
  ASSERT_EQ(input[0], 6);
  const size_t length = static_cast<unsigned char>(input[1]) | static_cast<unsigned char>(input[2]) << 8 |
                        static_cast<size_t>(static_cast<unsigned char>(input[3])) << 16 |
                        static_cast<size_t>(static_cast<unsigned char>(input[4])) << 24;
  const std::string rest = input.substr(5);
  const std::string vmg = rest.substr(0, std::min(length, rest.size())), vts = rest.substr(vmg.size());
  qvTest::TTempDir dir("qv-dvd-short-table");
  const fs::path ts = dir.Path() / "VIDEO_TS";
  fs::create_directories(ts);
  for (const char* ext : {".IFO", ".BUP"}) {
    qvTest::WriteFile(ts / (std::string("VIDEO_TS") + ext), vmg);
    qvTest::WriteFile(ts / (std::string("VTS_01_0") + ext), vts);
  }
  qvTest::WriteFile(ts / "VTS_01_1.VOB", std::string(4 * DVDDisc::SectorSize, '\0'));
  std::string error;
  const auto disc = DVDDisc::Open(dir.Path().string(), error);
  ASSERT_FALSE(disc);
  EXPECT_EQ(error, dir.Path().string() + " holds no readable DVD-Video title table");
}

// Tables that claim gigabytes are refused before libdvdread allocates what
// they claim: the disc's title table (no disc), a title set's chapter table
// (an unusable title).
TEST(DVDDiscTest, ATableLongerThanItsFileIsRefused) {
  for (const char* name : {"dvd-title-table-4GB-alloc.bin", "dvd-chapter-table-1GB-alloc.bin",
                           "dvd-program-chain-table-out-of-file.bin", "dvd-title-table-shorter-than-header.bin"}) {
    SCOPED_TRACE(name);
    const std::string bytes = qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/" + name);
    ASSERT_FALSE(bytes.empty());
    qvTest::TTempDir dir("qv-dvd-table");
    const fs::path tables = dir.Path() / "VIDEO_TS";
    fs::create_directories(tables);
    const size_t split = bytes.find("|VTS|");
    const std::string vmg = bytes.substr(0, split);
    const std::string vts = split == std::string::npos ? std::string() : bytes.substr(split + 5);
    for (const char* ext : {".IFO", ".BUP"}) {
      qvTest::WriteFile(tables / (std::string("VIDEO_TS") + ext), vmg);
      qvTest::WriteFile(tables / (std::string("VTS_01_0") + ext), vts);
    }
    std::string error;
    auto disc = DVDDisc::Open(dir.Path().string(), error);
    if (!disc) {
      EXPECT_NE(error.find("holds no readable DVD-Video title table"), std::string::npos) << error;
      continue;
    }
    for (int i = 0; i < disc->TitleCount() && i < 16; ++i) {
      TDVDTitle title;
      if (disc->Title(i, title)) {
        EXPECT_EQ(int(title.ChapterSeconds.size()), title.ChapterCount);
      }
    }
  }
}
