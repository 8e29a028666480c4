// Drive letters over a mount table and block devices of the test's own, disc
// volume labels from ISO 9660, Joliet and UDF descriptors, and discs that
// come and go noticed as WM_DEVICECHANGE.

#include "core/Files.h"
#include "platform/shell/DiscLabel.h"
#include "tests/platform/ShellTestUtil.h"
#include "tests/platform/WmRecorder.h"

namespace {

using shelltest::MakeDisc;
using shelltest::TDiscLayout;

// A system with a disk, one optical drive (sr0), a second block device that
// is no optical drive, and a disc image that the test may mount.
class ShellDrives : public wmtest::WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    qvShell::ResetForTests();
    namespace fs = std::filesystem;
    fs::create_directories(Dir.Path() / "block/sr0/device");
    qvTest::WriteFile(Dir.Path() / "block/sr0/device/type", "5\n");
    fs::create_directories(Dir.Path() / "block/sda/device");
    qvTest::WriteFile(Dir.Path() / "block/sda/device/type", "0\n");
    fs::create_directories(Dir.Path() / "media/u/MY MOVIE/VIDEO_TS");
    fs::create_directories(Dir.Path() / "mnt point");
    TDiscLayout layout;
    layout.Udf = true;
    layout.UdfLogical = "HOLIDAY_2009";
    qvTest::WriteFile(Dir.Path() / "disc.iso", shelltest::AsBytes(MakeDisc(layout)));
    Mounts = Dir.Path() / "mounts";
    SetMounts({"/dev/sda1 / ext4 rw,relatime 0 0", "tmpfs " + Dir.Path().string() + " tmpfs rw 0 0"});
    qvShell::SetDriveSources(UTF8ToString(Mounts.string()), UTF8ToString((Dir.Path() / "block").string()));
  }
  void TearDown() override {
    qvShell::ResetForTests();
    WmTest::TearDown();
  }

  // Blanks in mount points are written as \040, as the kernel does.
  static std::string Escaped(const std::filesystem::path& p) {
    std::string s;
    for (char c : p.string()) s += c == ' ' ? std::string("\\040") : std::string(1, c);
    return s;
  }
  void SetMounts(const std::vector<std::string>& lines) {
    std::string text;
    for (auto& l : lines) text += l + "\n";
    qvTest::WriteFile(Mounts, text);
  }
  std::string DiscLine() const {
    return Dir.Path().string() + "/disc.iso " + Escaped(Dir.Path() / "mnt point") + " udf ro 0 0";
  }
  std::string OpticalLine() const {
    return "/dev/sr0 " + Escaped(Dir.Path() / "media/u/MY MOVIE") + " iso9660 ro,nosuid 0 0";
  }

  String Label(const char16_t* root, BOOL* ok = nullptr, String* fs = nullptr) {
    char16_t name[MAX_PATH] = u"junk", fsName[MAX_PATH] = u"";
    const BOOL r = GetVolumeInformation(root, name, MAX_PATH, nullptr, nullptr, nullptr, fsName, MAX_PATH);
    if (ok) *ok = r;
    if (fs) *fs = fsName;
    return r ? String(name) : String(u"(none)");
  }

  qvTest::TTempDir Dir{"qv-drives"};
  std::filesystem::path Mounts;
};

TEST_F(ShellDrives, OpticalDrivesAndMountedDiscsGetLettersTypesAndLabels) {
  SetMounts({"/dev/sda1 / ext4 rw 0 0", OpticalLine(), DiscLine(), "tmpfs " + Dir.Path().string() + " tmpfs rw 0 0",
             "broken line", ""});
  // C: the root, D: the optical drive, E: the mounted image
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4));
  struct TCase {
    const char16_t* Root;
    UINT Type;
  };
  const TCase types[] = {{u"C:\\", DRIVE_FIXED},  {u"d:\\", DRIVE_CDROM},       {u"E:", DRIVE_CDROM},
                         {u"E:/", DRIVE_CDROM},   {u"F:\\", DRIVE_NO_ROOT_DIR}, {u"DD:\\", DRIVE_NO_ROOT_DIR},
                         {u"", DRIVE_NO_ROOT_DIR}};
  for (const auto& c : types) EXPECT_EQ(GetDriveType(c.Root), c.Type) << StringToUTF8(c.Root);
  // paths of this system answer for the volume that holds them
  const String inDisc = UTF8ToString((Dir.Path() / "media/u/MY MOVIE/VIDEO_TS").string());
  EXPECT_EQ(GetDriveType(inDisc.c_str()), DRIVE_CDROM);
  EXPECT_EQ(GetDriveType(UTF8ToString((Dir.Path() / "mnt point").string()).c_str()), DRIVE_CDROM);
  EXPECT_EQ(GetDriveType(UTF8ToString(Dir.Path().string()).c_str()), DRIVE_RAMDISK);
  EXPECT_EQ(GetDriveType(UTF8ToString((Dir.Path() / "nowhere").string()).c_str()), DRIVE_NO_ROOT_DIR);

  String fs;
  // the image's own UDF logical volume identifier
  EXPECT_EQ(Label(u"E:\\", nullptr, &fs), u"HOLIDAY_2009");
  EXPECT_EQ(fs, u"UDF");
  // the drive's device cannot be read here: the desktop's mount folder names it
  EXPECT_EQ(Label(u"D:\\"), u"MY MOVIE");
  EXPECT_EQ(qvShell::DriveMountPoint(u"E:\\"), UTF8ToString((Dir.Path() / "mnt point").string()));
}

TEST_F(ShellDrives, AnEmptyDriveIsNotReadyAndShortBuffersAreRefused) {
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3));
  EXPECT_EQ(GetDriveType(u"D:\\"), DRIVE_CDROM);
  BOOL ok = TRUE;
  EXPECT_EQ(Label(u"D:\\", &ok), u"(none)");
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), Integer(ERROR_NOT_READY_));
  EXPECT_EQ(qvShell::DriveMountPoint(u"D:\\"), u"");
  SetMounts({"/dev/sda1 / ext4 rw 0 0", DiscLine()});
  char16_t small[4];
  EXPECT_FALSE(GetVolumeInformation(u"E:\\", small, 4, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(String(small), u"HOL");
  // the old error mode comes back, as callers restore it
  const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(old), SEM_FAILCRITICALERRORS);
}

TEST_F(ShellDrives, ADriveKeepsItsLetterWhileAnotherComesAndGoes) {
  SetMounts({DiscLine()});
  EXPECT_EQ(GetDriveType(u"E:\\"), DRIVE_CDROM);
  const std::string second = Dir.Path().string() + "/disc.iso " + Escaped(Dir.Path() / "media") + " iso9660 ro 0 0";
  SetMounts({second, DiscLine()});
  EXPECT_EQ(qvShell::DriveMountPoint(u"E:\\"), UTF8ToString((Dir.Path() / "mnt point").string()));
  EXPECT_EQ(qvShell::DriveMountPoint(u"F:\\"), UTF8ToString((Dir.Path() / "media").string()));
  SetMounts({second});
  EXPECT_EQ(GetDriveType(u"E:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveType(u"F:\\"), DRIVE_CDROM);
}

// The kernel tells of a change of its mount table, so watching it sets no
// timer that would wake an idle program.
TEST_F(ShellDrives, TheKernelMountTableIsWatchedWithoutATimer) {
  qvShell::SetDriveSources(u"/proc/self/mounts", UTF8ToString((Dir.Path() / "block").string()));
  qvShell::WatchDrives(true, 1000);
  qvClock::Advance(10'000'000);
  MSG m{};
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  qvShell::WatchDrives(false);
  // a table in a file has nobody to tell of its changes: it is polled
  qvShell::SetDriveSources(UTF8ToString(Mounts.string()), UTF8ToString((Dir.Path() / "block").string()));
  qvShell::WatchDrives(true, 1000);
  qvClock::Advance(1'000'000);
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  qvShell::WatchDrives(false);
}

TEST_F(ShellDrives, ADiscAppearingAndLeavingIsSentToEveryTopLevelWindow) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  Make("B", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  std::vector<std::pair<WPARAM, DWORD>> seen;
  R.On(a, WM_DEVICECHANGE, [&](HWND, UINT, WPARAM w, LPARAM l) -> LRESULT {
    auto* hdr = reinterpret_cast<const DEV_BROADCAST_HDR*>(l);
    EXPECT_EQ(hdr->dbch_devicetype, DBT_DEVTYP_VOLUME);
    seen.push_back({w, reinterpret_cast<const DEV_BROADCAST_VOLUME*>(l)->dbcv_unitmask});
    return TRUE;
  });
  qvShell::WatchDrives(true, 1000);  // learns the state: nothing is sent
  R.Log.clear();
  EXPECT_TRUE(seen.empty());

  SetMounts({"/dev/sda1 / ext4 rw 0 0", DiscLine()});
  qvClock::Advance(999'000);
  Pump();
  EXPECT_TRUE(seen.empty());
  qvClock::Advance(1'000);
  Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::pair<WPARAM, DWORD>{DBT_DEVICEARRIVAL, 1u << 4}));
  EXPECT_TRUE(R.Expect({{"B", WM_DEVICECHANGE, DBT_DEVICEARRIVAL}, {"A", WM_DEVICECHANGE, DBT_DEVICEARRIVAL}}));

  // the disc in the optical drive and the image leave at once
  SetMounts({"/dev/sda1 / ext4 rw 0 0", OpticalLine()});
  qvShell::PollDrives();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (std::pair<WPARAM, DWORD>{DBT_DEVICEREMOVECOMPLETE, 1u << 4}));
  EXPECT_EQ(seen[2], (std::pair<WPARAM, DWORD>{DBT_DEVICEARRIVAL, 1u << 3}));
  qvShell::WatchDrives(false);
  SetMounts({});
  qvClock::Advance(5'000'000);
  Pump();
  EXPECT_EQ(seen.size(), 3u);
}

// ---- Volume descriptors ----------------------------------------------------------------------
TEST(ShellDiscLabel, TheLabelComesFromUdfThenJolietThenIso) {
  struct TCase {
    const char* Name;
    TDiscLayout Layout;
    const char16_t* Label;
    const char16_t* FileSystem;
  };
  TDiscLayout iso;
  iso.IsoLabel = "MY_MOVIE";
  TDiscLayout joliet = iso;
  joliet.JolietLabel = u"Mon film \u00e9t\u00e9";
  TDiscLayout udf = joliet;
  udf.Udf = true;
  TDiscLayout udfNoLogical = udf;
  udfNoLogical.UdfLogical = "";
  TDiscLayout empty;
  empty.IsoLabel = "";
  const TCase cases[] = {
      {"ISO 9660 only", iso, u"MY_MOVIE", u"CDFS"},
      {"Joliet over ISO", joliet, u"Mon film \u00e9t\u00e9", u"CDFS"},
      {"UDF logical volume", udf, u"UDF_LOGICAL", u"UDF"},
      {"UDF primary volume", udfNoLogical, u"UDF_PRIMARY", u"UDF"},
      {"no label", empty, u"", u"CDFS"},
  };
  for (const auto& c : cases) {
    const auto img = MakeDisc(c.Layout);
    qvShell::TDiscVolume v;
    ASSERT_TRUE(qvShell::ReadDiscVolume(img.data(), img.size(), v)) << c.Name;
    EXPECT_EQ(v.Label, c.Label) << c.Name;
    EXPECT_EQ(v.FileSystem, c.FileSystem) << c.Name;
  }
  // the same disc has the same serial number, another disc another one
  qvShell::TDiscVolume a, b, c;
  const auto ia = MakeDisc(iso), ib = MakeDisc(joliet);
  qvShell::ReadDiscVolume(ia.data(), ia.size(), a);
  qvShell::ReadDiscVolume(ia.data(), ia.size(), b);
  iso.IsoLabel = "OTHER";
  const auto ic = MakeDisc(iso);
  qvShell::ReadDiscVolume(ic.data(), ic.size(), c);
  EXPECT_EQ(a.Serial, b.Serial);
  EXPECT_NE(a.Serial, c.Serial);
}

TEST(ShellDiscLabel, BadDescriptorsAreRefusedOrSkippedWithoutReadingPastTheImage) {
  TDiscLayout layout;
  layout.Udf = true;
  const auto good = MakeDisc(layout);
  auto read = [](const std::vector<uint8_t>& img, qvShell::TDiscVolume& v) {
    return qvShell::ReadDiscVolume(img.data(), img.size(), v);
  };
  qvShell::TDiscVolume v;
  // no descriptors at all, or cut before them
  EXPECT_FALSE(read(std::vector<uint8_t>(40000, 0), v));
  EXPECT_FALSE(read(std::vector<uint8_t>(good.begin(), good.begin() + 16 * 2048 + 100), v));
  EXPECT_FALSE(qvShell::ReadDiscVolume(good.data(), 0, v));
  // a wrong magic
  auto wrong = MakeDisc(TDiscLayout());
  wrong[16 * 2048 + 1] = 'X';
  EXPECT_FALSE(read(wrong, v));

  // UDF that does not add up falls back to the ISO label
  struct TCase {
    const char* Name;
    size_t Offset;
    uint8_t Value;
    const char16_t* Label;
  };
  const TCase broken[] = {
      {"anchor checksum", 256 * 2048 + 4, 0x00, u"ISO_LABEL"},
      {"anchor claims another sector", 256 * 2048 + 12, 0x07, u"ISO_LABEL"},
      {"sequence past the image", 256 * 2048 + 23, 0x7F, u"ISO_LABEL"},
      {"oversized sequence length stops at the terminator", 256 * 2048 + 19, 0xFF, u"UDF_LOGICAL"},
      {"logical dstring longer than its field", 258 * 2048 + 84 + 127, 0xFF, u"UDF_PRIMARY"},
      {"unknown compression", 258 * 2048 + 84, 0x03, u"UDF_PRIMARY"},
  };
  for (const auto& c : broken) {
    auto img = good;
    img[c.Offset] = c.Value;
    ASSERT_TRUE(read(img, v)) << c.Name;
    EXPECT_EQ(v.Label, c.Label) << c.Name;
  }
  // the image cut after the recognition sequence: ISO only
  std::vector<uint8_t> cut(good.begin(), good.begin() + 30 * 2048);
  ASSERT_TRUE(read(cut, v));
  EXPECT_EQ(v.Label, u"ISO_LABEL");
  EXPECT_EQ(v.FileSystem, u"CDFS");
}

}  // namespace
