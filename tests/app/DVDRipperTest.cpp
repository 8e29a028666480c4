// The DVD ripper window over the disc of the DVD tests, shown through a
// drive table of the test's own: the image as a mounted disc labelled
// "DVDFIX" (D:), the folder as one without label (E:). Driven headless, as
// a user drives it; its jobs go into a job list standing in for the main
// window's.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>

#include "ComboKeys.h"
#include "DVDFixture.h"
#include "MainWindowFixture.h"
#include "MediaTestSupport.h"
#include "PlayerPanelProbe.h"
#include "app/AppUnits.h"
#include "core/Files.h"
#include "app/DVDAuthoring.h"
#include "app/DVDPlugIn.h"
#include "app/JobStarter.h"
#include "app/DVDTitleScan.h"
#include "app/JobDialog.h"
#include "app/JobTable.h"
#include "app/ProfileTable.h"
#include "app/Unit1Player.h"
#include "app/Settings.h"
#include "app/Unit2Convert.h"
#include "app/Unit5DVDRipper.h"
#include "app/Unit8Wait.h"
#include "core/Env.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/NumConv.h"
#include "core/Registry.h"
#include "core/StringList.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "media/FFEncoder.h"
#include "platform/WinShell.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/vgrid/cxVGrid.h"
#include "tests/support/TextOf.h"

namespace fs = std::filesystem;

namespace {

// The temporary folder the process started with, read before any test runs:
// a main-window test points TMPDIR at a folder of its own and deletes it at
// its end, and the discs below are made once for all the tests after it.
const std::string StartTempFolder = [] {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp");
}();

// A folder of the process's own, removed when the process ends.
class TProcessDir {
 public:
  explicit TProcessDir(const char* APrefix) {
    std::string name = StartTempFolder + "/" + APrefix + "-XXXXXX";
    if (::mkdtemp(name.data())) FPath = name;
  }
  ~TProcessDir() {
    std::error_code ec;
    if (!FPath.empty()) fs::remove_all(FPath, ec);
  }
  TProcessDir(const TProcessDir&) = delete;
  TProcessDir& operator=(const TProcessDir&) = delete;
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

// The fixture's image again, with the volume label the tests show.
const fs::path& LabelledImage() {
  static TProcessDir dir("qv-dvdfix");
  static const fs::path iso = [] {
    const qvTest::TDVDFixture& disc = qvTest::DVDFixture();
    const fs::path path = dir.Path() / "dvdfix.iso";
    if (!disc.Error.empty()) return fs::path();
    if (qvTest::RunProgram(
            {"genisoimage", "-quiet", "-dvd-video", "-V", "DVDFIX", "-o", path.string(), disc.Folder.string()}, "",
            "") != 0 &&
        qvTest::RunProgram(
            {"xorriso", "-as", "mkisofs", "-dvd-video", "-V", "DVDFIX", "-o", path.string(), disc.Folder.string()}, "",
            "") != 0)
      return fs::path();
    return path;
  }();
  return iso;
}

// A folder disc of two titles that play one MPEG, so their lengths are equal.
const fs::path& TwinTitleFolder() {
  static TProcessDir dir("qv-dvdtwin");
  static const fs::path folder = [] {
    const fs::path mpg = fs::path(QV_DVD_FIXTURE_FOLDER) / "t3.mpg";
    const fs::path out = dir.Path() / "TWIN";
    qvTest::WriteFile(dir.Path() / "twin.xml",
                      "<dvdauthor dest=\"" + out.string() +
                          "\">\n<vmgm/>\n<titleset><titles><video format=\"pal\" aspect=\"4:3\"/>"
                          "<audio lang=\"en\"/><pgc><vob file=\"" +
                          mpg.string() + "\"/></pgc><pgc><vob file=\"" + mpg.string() +
                          "\"/></pgc></titles></titleset>\n</dvdauthor>\n");
    // dvdauthor reads its norm from the environment; later tests see it unset
    const char* norm = std::getenv("VIDEO_FORMAT");
    const std::string kept = norm ? norm : "";
    setenv("VIDEO_FORMAT", "PAL", 1);
    const int code = qvTest::RunProgram({"dvdauthor", "-x", (dir.Path() / "twin.xml").string()}, "", "");
    if (norm)
      setenv("VIDEO_FORMAT", kept.c_str(), 1);
    else
      unsetenv("VIDEO_FORMAT");
    return code == 0 ? out : fs::path();
  }();
  return folder;
}

// The main window's job list, as the ripper sees it.
class TJobListStandIn : public IJobListHost {
 public:
  TListView* List = nullptr;
  String CurrentOutputFormat;
  int Clicks = 0;
  TListView* JobList() override { return List; }
  void SetCurrentComboOutputFormat(const String& AProfile) override { CurrentOutputFormat = AProfile; }
  void JobListClick() override { ++Clicks; }
};

class DVDRipper : public fwtest::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    LoadMediaLibraries();
    qvUnits::Clear();
    AppUnits::RegisterUnits();
    InitializeUnits();
    qvShell::ResetForTests();
    DVDPlugIn::UnloadForTests();
    FHome = GetEnvironmentVariable(u"HOME");
    SetEnvironmentVariable(u"HOME", FDir.File(""));
    qvRegistry::SetStoreFile(FDir.File("registry.txt"));
    Settings::ConverterSettings() = qvApp::TConverterSettings();
    JobTable::ClearJobTables();
    qvShell::SetDialogScript([this](const qvShell::TDialogRequest& r) {
      Messages.push_back(r.Text);
      Captions.push_back(r.Caption);
      return qvShell::Answer(IDOK);
    });
    Application->CreateForm(FMain);
    FMain->SetBounds(60, 40, 800, 600);
    FJobs.List = new TListView(FMain);
    FJobs.List->SetParent(FMain);
    FJobs.List->SetViewStyle(vsReport);
    FMain->Show();
    Application->CreateForm(Form5);
    Application->CreateForm(Form8);
    Form5->ProgramFolder = W(QV_PROGRAM_FOLDER);
    Form5->JobList = &FJobs;
    Form5->OutputFolderEdit->SetText(FDir.File("out"));
  }
  void TearDown() override {
    if (Form5) Form5->Hide();
    TFrameworkTest::TearDown();
    FinalizeUnits();
    qvUnits::Clear();
    StartSynchronize();
    qvShell::ResetForTests();
    DVDPlugIn::UnloadForTests();
    qvRegistry::SetStoreFile(String());
    SetEnvironmentVariable(u"HOME", FHome);
    Settings::ConverterSettings() = qvApp::TConverterSettings();
    JobTable::ClearJobTables();
  }

  // Mount table lines of the discs shown: an image or a folder each.
  void ShowDrives(const std::vector<fs::path>& discs) {
    fs::create_directories(FDir.Path() / "block");
    std::string mounts = "/dev/sda1 / ext4 rw 0 0\n";
    int n = 0;
    for (const fs::path& disc : discs) {
      const fs::path mount = FDir.Path() / ("mount" + std::to_string(n++));
      fs::create_directories(mount);
      if (fs::is_directory(disc))
        // a device that cannot be read: the mount folder, which has no label, is
        mounts += "/dev/qv-no-such-loop" + std::to_string(n) + " " + disc.string() + " udf ro 0 0\n";
      else
        mounts += disc.string() + " " + mount.string() + " iso9660 ro 0 0\n";
    }
    qvTest::WriteFile(FDir.Path() / "mounts", mounts);
    qvShell::SetDriveSources(FDir.File("mounts"), FDir.File("block"));
  }
  bool DiscReady() {
    const qvTest::TDVDFixture& disc = qvTest::DVDFixture();
    EXPECT_EQ(disc.Error, "");
    EXPECT_FALSE(LabelledImage().empty());
    return disc.Error.empty() && !LabelledImage().empty();
  }
  void ShowFixtureDrives() { ShowDrives({LabelledImage(), qvTest::DVDFixture().Folder}); }

  // Shows the dialog as the main window's command does: the wait window first.
  void ShowRipper() {
    Form8->Show();
    Form5->Show();
    Pump();
  }

  TListItems* Titles() { return Form5->Titles(); }
  TListItem* Title(Integer i) { return Titles()->Item(i); }
  std::vector<String> Items(TComboBox* box) {
    std::vector<String> items;
    for (Integer i = 0; i < box->Items()->Count(); ++i) items.push_back(box->Items()->Strings(i));
    return items;
  }
  TcxCustomInnerListView* TitleView() { return Form5->Form5ListView1->InnerListView(); }
  // A click on a row's text selects it.
  void ClickTitle(Integer i) {
    const TRect r = Title(i)->DisplayRect(drLabel);
    ClickAt(TitleView(), r.Left + 4, (r.Top + r.Bottom) / 2);
  }
  // A click on a row's check box.
  void ClickCheck(Integer i) {
    const TRect r = Title(i)->DisplayRect(drIcon);
    ClickAt(TitleView(), r.Left - 6, (r.Top + r.Bottom) / 2);
  }
  // Picks a combo box entry with the keyboard: Home, then Down to it.
  // By keys, with the fewest stops on the way: a profile passed is applied.
  void PickEntry(TComboBox* box, Integer index) {
    box->SetFocus();
    Pump();
    qvTest::PressComboKeysTo(Drv, box, index, [&] { Pump(); });
    ASSERT_EQ(box->ItemIndex(), index);
  }
  std::vector<String> SourceNames() {
    TStringList names;
    DVDTitleScan::BuildDVDSourceList(&names);
    std::vector<String> out;
    for (Integer i = 0; i < names.Count(); ++i) out.push_back(names.Strings(i));
    return out;
  }
  void Save(const std::string& name) {
    RedrawWindow(Form5->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Pump();
    EXPECT_TRUE(Drv->SaveToPng(Form5->Handle(), name));
  }

  qvTest::TTempDir FDir{"qv-ripper"};
  String FHome;
  TForm* FMain = nullptr;
  TJobListStandIn FJobs;
  std::vector<String> Messages, Captions;
};

TEST(DVDTitleScanTest, DurationsRoundHalvesToEvenAndParseBack) {
  struct {
    double Seconds;
    const char16_t* Text;
  } cases[] = {{0, u"00:00:00"},      {59.4, u"00:00:59"},  {5400.5, u"01:30:00"}, {5401.5, u"01:30:02"},
               {5399.5, u"01:30:00"}, {86399, u"23:59:59"}, {90000, u"25:00:00"},  {360000, u"100:00:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seconds);
    EXPECT_EQ(DVDTitleScan::TitleDurationText(c.Seconds), c.Text);
  }
  EXPECT_EQ(DVDTitleScan::FormatTitleDuration(3723'999'999), u"01:02:03");
  struct {
    const char16_t* Text;
    Integer Seconds;
  } parses[] = {{u"01:30:02", 5402}, {u"00:00:00", 0}, {u"25:00:00", 90000}, {u"", 0},
                {u"1:30:02", 0},     {u"ab:cd:ef", 0}, {u"01:30", 0},        {u"100:00:00", 0}};
  for (const auto& p : parses) EXPECT_EQ(DVDTitleScan::ParseDurationText(p.Text), p.Seconds) << S(p.Text);
}

// A label is one folder below the target folder, whatever it holds.
TEST(DVDRipperNames, TheDiscFolderStaysInsideTheTargetFolder) {
  struct {
    const char16_t* Label;
    const char16_t* Folder;
  } cases[] = {{u"DVDFIX", u"DVDFIX"},  {u"../../ESC", u".._.._ESC"}, {u"A/B", u"A_B"},   {u"..", u"UNTITLED_DVD"},
               {u".", u"UNTITLED_DVD"}, {u"..DISC", u"..DISC"},       {u"C:\\X", u"C:_X"}};
  for (const auto& c : cases) EXPECT_EQ(Unit5DVDRipper::DiscFolderName(c.Label), c.Folder) << S(c.Label);
}

TEST_F(DVDRipper, ScanningListsTheDrivesAndHidesTheWaitWindow) {
  if (!DiscReady()) return;
  ShowFixtureDrives();
  bool waitShownInScan = false;
  Application->OnMessage = TMessageEvent([&](MSG& m, bool&) {
    if (m.message == WM_NULL && m.hwnd == Form5->Handle()) waitShownInScan = Form8->Visible();
  });
  ShowRipper();
  EXPECT_FALSE(Form8->Visible());
  Form8->Show();
  PostMessage(Form5->Handle(), WM_NULL, 0, 0);
  DVDTitleScan::RescanDVD();
  Application->OnMessage = TMessageEvent();
  EXPECT_TRUE(waitShownInScan) << "the scan lets the wait window paint";
  EXPECT_FALSE(Form8->Visible());
  // each drive by the folder its disc is mounted on, with the disc's label
  EXPECT_EQ(Items(Form5->ComboBox1), (std::vector<String>{FDir.File("mount0") + u"  (DVDFIX)",
                                                          UTF8ToString(qvTest::DVDFixture().Folder.string())}));
  EXPECT_EQ(Form5->ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(Titles()->Count(), 3);
  TVolumeInformation info;
  EXPECT_TRUE(DVDTitleScan::GetVolumeInfo(u'D', info));
  EXPECT_EQ(info.VolumeName, u"DVDFIX");
  EXPECT_FALSE(DVDTitleScan::GetVolumeInfo(u'Q', info));
  TStringList roots;
  EXPECT_EQ(DVDTitleScan::ListCDROMDrives(&roots), 2);
  EXPECT_EQ(DVDTitleScan::ListCDROMDrives(nullptr), 2);
  EXPECT_EQ(roots.Strings(1), u"E:\\");
  Save("ripper.png");

  // no CD-ROM at all: an empty box, no rows, no wait window
  ShowDrives({});
  Form8->Show();
  DVDTitleScan::RescanDVD();
  EXPECT_EQ(Form5->ComboBox1->Items()->Count(), 0);
  EXPECT_FALSE(Form8->Visible());
  EXPECT_EQ(Titles()->Count(), 0);
  EXPECT_EQ(DVDTitleScan::ListCDROMDrives(nullptr), 0);
  EXPECT_TRUE(SourceNames().empty()) << "no drive, no names";
  EXPECT_TRUE(Messages.empty());
}

// Each row as lsdvd sees the title; a damaged title is a row of its own
// that can be checked but yields no name.
// Escape does what Cancel does: the dialog closes and adds nothing. On an
// open list it closes the list only, and the dialog keeps its picks.
TEST_F(DVDRipper, EscapeClosesTheDialogAsCancelDoes) {
  ShowRipper();
  ASSERT_TRUE(Form5->Visible());
  Form5->ComboOutputFormat->SetItemIndex(Form5->ComboOutputFormat->Items()->IndexOf(u"MKV"));
  EscapeOnOpenList(Form5->ComboOutputFormat);
  EXPECT_TRUE(Form5->Visible());
  EXPECT_EQ(Form5->ComboOutputFormat->Text(), u"MKV");
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Form5->Visible());
  EXPECT_EQ(FJobs.List->Items()->Count(), 0);
}

// Alt+F4 is the close key whatever control holds the keys: on the DVD Source
// box, which drops its list on F4 alone, it closes the dialog with the list
// never opened. Alt+Down and Alt+Up stay the box's own: they open and close
// its list.
TEST_F(DVDRipper, AltF4OnTheDVDSourceBoxClosesTheDialogWhereF4AloneDropsTheList) {
  ShowRipper();
  ASSERT_TRUE(Form5->Visible());
  ASSERT_EQ(GetFocus(), Form5->ComboBox1->Handle()) << "the box is the first to take the keys";
  Drv->PressKey(VK_F4);
  Pump();
  EXPECT_TRUE(Form5->ComboBox1->DroppedDown());
  Drv->PressKey(VK_F4);
  Pump();
  EXPECT_FALSE(Form5->ComboBox1->DroppedDown());
  EXPECT_TRUE(Form5->Visible());
  for (const uint8_t key : {VK_DOWN, VK_UP}) {
    Drv->KeyDown(VK_MENU);
    Drv->PressKey(key);
    Drv->KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(Form5->ComboBox1->DroppedDown(), key == VK_DOWN) << "Alt+" << (key == VK_DOWN ? "Down" : "Up");
  }
  EXPECT_TRUE(Form5->Visible());
  bool dropped = false;
  Form5->ComboBox1->SetOnDropDown([&](TObject*) { dropped = true; });
  Drv->KeyDown(VK_MENU);
  Drv->PressKey(VK_F4);
  Drv->KeyUp(VK_MENU);
  Pump();
  EXPECT_FALSE(dropped);
  EXPECT_FALSE(Form5->Visible());
  EXPECT_EQ(FJobs.List->Items()->Count(), 0);
}

TEST_F(DVDRipper, TitleRowsAreLsdvdsAndADamagedTitleIsAnInvalidRow) {
  if (!DiscReady()) return;
  // a copy whose second title set's tables are cut off
  const fs::path damaged = FDir.Path() / "DAMAGED";
  fs::create_directories(damaged / "VIDEO_TS");
  for (const auto& e : fs::directory_iterator(qvTest::DVDFixture().Folder / "VIDEO_TS")) {
    const fs::path to = damaged / "VIDEO_TS" / e.path().filename();
    if (e.path().extension() == ".VOB")
      fs::create_symlink(e.path(), to);
    else
      fs::copy_file(e.path(), to);
  }
  for (const char* f : {"VTS_02_0.IFO", "VTS_02_0.BUP"}) qvTest::WriteFile(damaged / "VIDEO_TS" / f, "");
  ShowDrives({LabelledImage(), qvTest::DVDFixture().Folder, damaged});
  ShowRipper();
  ASSERT_EQ(Items(Form5->ComboBox1),
            (std::vector<String>{FDir.File("mount0") + u"  (DVDFIX)",
                                 UTF8ToString(qvTest::DVDFixture().Folder.string()), UTF8ToString(damaged.string())}));
  for (Integer drive = 0; drive < 2; ++drive) {
    SCOPED_TRACE(drive);
    PickEntry(Form5->ComboBox1, drive);
    EXPECT_EQ(Form5->ComboBox1->ItemIndex(), drive);
    const auto lsdvd = qvTest::Lsdvd(drive == 0 ? LabelledImage() : qvTest::DVDFixture().Folder);
    ASSERT_EQ(lsdvd.size(), 3u);
    ASSERT_EQ(Titles()->Count(), 3);
    for (Integer i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const qvTest::TLsdvdTitle& want = lsdvd[size_t(i)];
      TListItem* row = Title(i);
      EXPECT_EQ(row->Caption(), Format(u"Title %d", {i + 1}));
      EXPECT_EQ(TForm5::TitleCell(row, tcChapters), IntToStr(Integer(want.Chapters.size())));
      EXPECT_EQ(TForm5::TitleCell(row, tcDuration), DVDTitleScan::TitleDurationText(want.Seconds));
      const String audio =
          want.Audio.empty() ? String(u"N/A") : Format(u"ID[0x%x], %s", {want.Audio[0].first, W(want.Audio[0].second)});
      EXPECT_EQ(TForm5::TitleCell(row, tcAudio), audio);
      ASSERT_NE(TForm5::TitleRecord(row), nullptr);
      EXPECT_EQ(TForm5::TitleRecord(row)->TitleIndex, i);
    }
    EXPECT_EQ(TForm5::TitleCell(Title(0), tcAudio), u"ID[0x80], en");
    EXPECT_EQ(TForm5::TitleCell(Title(1), tcAudio), u"N/A");
    EXPECT_EQ(TForm5::TitleCell(Title(1), tcSubtitles), u"N/A");
  }

  PickEntry(Form5->ComboBox1, 2);
  ASSERT_EQ(Titles()->Count(), 3);
  EXPECT_EQ(Title(1)->Caption(), u"Title #2 is invalid");
  EXPECT_EQ(TForm5::TitleRecord(Title(1)), nullptr);
  EXPECT_EQ(Title(1)->SubItems()->Count(), 0);
  ClickCheck(1);
  EXPECT_TRUE(Title(1)->Checked());
  ClickTitle(1);
  EXPECT_FALSE(Form5->ComboBoxAudio->Enabled()) << "nothing to choose for an invalid title";
  EXPECT_EQ(Form5->ComboBoxAudio->Items()->Count(), 0);
  // title 1 is checked as the longest; the invalid row adds no name
  EXPECT_EQ(SourceNames(), (std::vector<String>{qvTest::Name(u"F:\\", 1, 1, 3, 0x80, 0)}));
  ClickCheck(0);
  EXPECT_TRUE(SourceNames().empty());
  EXPECT_TRUE(Messages.empty());
}

TEST_F(DVDRipper, TheLongestTitlesAreCheckedAndSelectedWithoutSubtitles) {
  if (!DiscReady()) return;
  ASSERT_FALSE(TwinTitleFolder().empty());
  ShowDrives({LabelledImage(), TwinTitleFolder()});
  ShowRipper();
  ASSERT_EQ(Titles()->Count(), 3);
  EXPECT_TRUE(Title(0)->Checked());
  EXPECT_FALSE(Title(1)->Checked());
  EXPECT_FALSE(Title(2)->Checked());
  EXPECT_EQ(Form5->Form5ListView1->Selected(), Title(0));
  EXPECT_EQ(Items(Form5->ComboBoxSubTitles), (std::vector<String>{u"Francais[0x20]", u"Disable"}));
  EXPECT_EQ(Form5->ComboBoxSubTitles->ItemIndex(), 1);
  EXPECT_EQ(TForm5::TitleCell(Title(0), tcSubtitles), u"Disable");
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->SubtitleID, 0);
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->AudioID, 0x80);

  PickEntry(Form5->ComboBox1, 1);
  ASSERT_EQ(Titles()->Count(), 2);
  EXPECT_EQ(TForm5::TitleCell(Title(0), tcDuration), TForm5::TitleCell(Title(1), tcDuration));
  EXPECT_TRUE(Title(0)->Checked());
  EXPECT_TRUE(Title(1)->Checked());
  EXPECT_EQ(Form5->Form5ListView1->Selected(), Title(1));
  EXPECT_EQ(Items(Form5->ComboBoxSubTitles), (std::vector<String>{u"N/A"}));
  EXPECT_EQ(TForm5::TitleCell(Title(1), tcSubtitles), u"N/A");
  EXPECT_EQ(SourceNames(),
            (std::vector<String>{qvTest::Name(u"E:\\", 1, 1, 1, 0x80, 0), qvTest::Name(u"E:\\", 2, 1, 1, 0x80, 0)}));
}

TEST_F(DVDRipper, TheSelectedTitlesStreamsChaptersAndDeinterlacingGoIntoItsName) {
  if (!DiscReady()) return;
  ShowFixtureDrives();
  ShowRipper();
  ASSERT_EQ(Titles()->Count(), 3);
  ClickTitle(0);
  EXPECT_EQ(Items(Form5->ComboBoxAudio),
            (std::vector<String>{u"English, AC3 2ch[0x80]", u"Deutsch, AC3 2ch[0x81]", u"Disable"}));
  EXPECT_EQ(Form5->ComboBoxAudio->ItemIndex(), 0);
  PickEntry(Form5->ComboBoxAudio, 1);
  EXPECT_EQ(TForm5::TitleCell(Title(0), tcAudio), u"ID[0x81], de");
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->AudioID, 0x81);
  PickEntry(Form5->ComboBoxAudio, 2);
  EXPECT_EQ(TForm5::TitleCell(Title(0), tcAudio), u"Disable");
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->AudioID, 0);
  PickEntry(Form5->ComboBoxSubTitles, 0);
  EXPECT_EQ(TForm5::TitleCell(Title(0), tcSubtitles), u"ID[0x20], fr");
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->SubtitleID, 0x20);

  // the chapter range: 3 chapters; To down to 1, then From up to 2 drags To along
  EXPECT_EQ(Form5->EditChapterFrom->Text(), u"1");
  EXPECT_EQ(Form5->EditChapterTo->Text(), u"3");
  TUpDown* from = Form5->SpinFrom;
  TUpDown* to = Form5->SpinTo;
  ClickAt(to, to->Width() / 2, to->Height() - 3);
  ClickAt(to, to->Width() / 2, to->Height() - 3);
  EXPECT_EQ(Form5->EditChapterTo->Text(), u"1");
  ClickAt(from, from->Width() / 2, 3);
  EXPECT_EQ(Form5->EditChapterFrom->Text(), u"2");
  EXPECT_EQ(Form5->EditChapterTo->Text(), u"2");
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->FromChapter, 2);
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->ToChapter, 2);
  // moving To below From drags From down
  ClickAt(to, to->Width() / 2, to->Height() - 3);
  EXPECT_EQ(Form5->EditChapterTo->Text(), u"1");
  EXPECT_EQ(Form5->EditChapterFrom->Text(), u"1");
  ClickAt(Form5->CheckBoxInterlace, 7, Form5->CheckBoxInterlace->Height() / 2);
  EXPECT_EQ(TForm5::TitleRecord(Title(0))->Deinterlace, -1);

  // a title without audio offers only "N/A"; choosing it keeps AudioID 0
  ClickTitle(1);
  EXPECT_EQ(Items(Form5->ComboBoxAudio), (std::vector<String>{u"N/A"}));
  PickEntry(Form5->ComboBoxAudio, 0);
  EXPECT_EQ(TForm5::TitleRecord(Title(1))->AudioID, 0);
  EXPECT_EQ(TForm5::TitleCell(Title(1), tcAudio), u"N/A");
  EXPECT_EQ(Form5->EditChapterTo->Text(), u"1");

  // title 1's choices stay with it; rows 1 and 3 checked, in that order
  ClickTitle(0);
  EXPECT_EQ(Form5->ComboBoxAudio->ItemIndex(), 2);
  EXPECT_TRUE(Form5->CheckBoxInterlace->Checked());
  ClickCheck(2);
  EXPECT_EQ(SourceNames(), (std::vector<String>{qvTest::Name(u"D:\\", 1, 1, 1, 0, 0x20, -1),
                                                qvTest::Name(u"D:\\", 3, 1, 1, 0x80, 0)}));
  EXPECT_EQ(Form5->CurrentDVDDrive, u"D:\\");

  ClickAt(Form5->CheckBoxSelectAllTitles, 7, 8);
  for (Integer i = 0; i < 3; ++i) EXPECT_TRUE(Title(i)->Checked()) << i;
  ClickAt(Form5->CheckBoxSelectAllTitles, 7, 8);
  for (Integer i = 0; i < 3; ++i) EXPECT_FALSE(Title(i)->Checked()) << i;
  Save("ripper-choices.png");
}

// A disc that comes while the dialog is open is scanned; one that goes
// empties the list and both stream boxes.
TEST_F(DVDRipper, DiscsComingAndGoingRescanOrEmptyTheList) {
  if (!DiscReady()) return;
  ShowDrives({});
  qvShell::PollDrives();
  ShowRipper();
  EXPECT_EQ(Titles()->Count(), 0);
  EXPECT_EQ(Form5->ComboBox1->Items()->Count(), 0);

  ShowDrives({LabelledImage()});
  qvShell::PollDrives();
  Pump();
  EXPECT_EQ(Items(Form5->ComboBox1), (std::vector<String>{FDir.File("mount0") + u"  (DVDFIX)"}));
  ASSERT_EQ(Titles()->Count(), 3);
  EXPECT_GT(Form5->ComboBoxAudio->Items()->Count(), 0);

  ShowDrives({});
  qvShell::PollDrives();
  Pump();
  EXPECT_EQ(Titles()->Count(), 0);
  EXPECT_EQ(Form5->ComboBoxAudio->Items()->Count(), 0);
  EXPECT_EQ(Form5->ComboBoxSubTitles->Items()->Count(), 0);
  // with no title left a chapter typed in is no title's and goes
  for (TEdit* edit : {Form5->EditChapterFrom, Form5->EditChapterTo}) {
    ClickAt(edit, 6, edit->Height() / 2);
    Drv->TypeText(u"2");
    Pump();
    EXPECT_EQ(edit->Text(), u"") << S(edit->Name());
  }

  // a hidden dialog pays no attention
  Form5->Hide();
  ShowDrives({LabelledImage()});
  qvShell::PollDrives();
  Pump();
  EXPECT_EQ(Titles()->Count(), 0);
}

TEST_F(DVDRipper, WithoutThePlugInTheScanShowsTheMissingFileMessage) {
  ShowDrives({});
  Form5->ProgramFolder = FDir.File("no-plugin");
  ShowRipper();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"A file required for DVD ripping is missing.\n\rPlease re-install this software");
  EXPECT_EQ(Captions[0], u"Information");
  EXPECT_FALSE(Form8->Visible());
  EXPECT_FALSE(DVDPlugIn::IsDVDPlugInLoaded());
}

TEST_F(DVDRipper, OKAddsOneRipJobPerCheckedTitleAfterTheRowsThere) {
  if (!DiscReady()) return;
  ShowFixtureDrives();
  // a job already in the list
  TListItem* earlier = FJobs.List->Items()->Add();
  earlier->SetCaption(u"1");
  for (const char16_t* cell :
       {u"Convert", u"MP4", u"/in/a.avi", u"/out/a_new.mp4", u"0%", u"00:00:00", u"00:00:00", u"0"})
    earlier->SubItems()->Add(cell);
  JobTable::Job(0).OutputFile = u"/out/a_new.mp4";

  ShowRipper();
  ClickCheck(0);  // the longest title was checked: now none is
  ClickAt(Form5->ButtonOK, 20, 10);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"Please check at least one DVD title you want to rip.");
  EXPECT_EQ(Captions[0], u"Information");
  EXPECT_TRUE(Form5->Visible());
  EXPECT_EQ(FJobs.List->Items()->Count(), 1);

  PickEntry(Form5->ComboOutputFormat, Form5->ComboOutputFormat->Items()->IndexOf(u"MP4"));
  EXPECT_EQ(FJobs.CurrentOutputFormat, u"MP4");
  ClickAt(Form5->CheckBoxSelectAllTitles, 7, 8);
  ClickAt(Form5->ButtonOK, 20, 10);
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_FALSE(Form5->Visible());
  TListItems* rows = FJobs.List->Items();
  ASSERT_EQ(rows->Count(), 4);
  const String folder = FDir.File("out/DVDFIX/");
  EXPECT_TRUE(fs::is_directory(FDir.Path() / "out" / "DVDFIX"));
  for (Integer i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    TListItem* row = rows->Item(i);
    const String output = folder + u"Title " + IntToStr(i) + u"_new.mp4";
    EXPECT_EQ(row->Caption(), IntToStr(i + 1));
    // the disc as the drive box shows it: its folder and, as that is not
    // named after it, its label
    const std::vector<String> want = {u"Rip DVD",  u"MP4",     FDir.File("mount0/Title ") + IntToStr(i) + u"  (DVDFIX)",
                                      output,      u"0%",      u"00:00:00",
                                      u"00:00:00", IntToStr(i)};
    ASSERT_EQ(row->SubItems()->Count(), 8);
    for (Integer c = 0; c < 8; ++c) EXPECT_EQ(row->SubItems()->Strings(c), want[size_t(c)]) << c;
    const ListviewItemsInfo& job = JobTable::Job(i);
    EXPECT_EQ(job.OutputFile, output);
    EXPECT_EQ(job.SourceFile, Form5->ComboBox1->Items()->Strings(0));
    EXPECT_EQ(job.ComboBoxText, u"MP4");
    EXPECT_EQ(job.DVDName, u"DVDFIX");
    EXPECT_EQ(job.DVDRipperSource, qvTest::Name(u"D:\\", i, 1, i == 1 ? 3 : 1, i == 2 ? 0 : 0x80, i == 1 ? 0 : 0));
  }
  EXPECT_EQ(FJobs.List->Selected(), rows->Item(3));
  EXPECT_EQ(FJobs.Clicks, 1);
  EXPECT_EQ(FJobs.CurrentOutputFormat, u"MP4");
}

// A drive whose disc holds no titles shows none: the rows of the drive
// chosen before would be ripped from this one.
TEST_F(DVDRipper, ADriveWithoutTitlesEmptiesTheList) {
  if (!DiscReady()) return;
  fs::create_directories(FDir.Path() / "blank");
  ShowDrives({LabelledImage(), qvTest::DVDFixture().Folder, FDir.Path() / "blank"});
  ShowRipper();
  ASSERT_GT(Titles()->Count(), 0);
  ASSERT_EQ(Form5->ComboBox1->Items()->Count(), 3);
  PickEntry(Form5->ComboBox1, 2);
  EXPECT_EQ(Titles()->Count(), 0);
  EXPECT_EQ(Form5->ComboBoxAudio->Items()->Count(), 0);
  EXPECT_TRUE(SourceNames().empty());
  ClickAt(Form5->ButtonOK, 20, 10);
  EXPECT_EQ(FJobs.List->Items()->Count(), 0);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"Please check at least one DVD title you want to rip.");
}

// Profile by profile: the target's extension, the disc's folder and the
// source text of a disc without label.
TEST_F(DVDRipper, TargetsFollowTheProfileAndAnUnlabelledDiscGoesToUntitled) {
  if (!DiscReady()) return;
  ShowFixtureDrives();
  struct {
    const char16_t* Profile;
    const char16_t* Output;  // the "Output" cell
    const char* Target;      // under the output folder
  } cases[] = {
      {u"DVD", u"DVD", "out/UNTITLED_DVD/Title 1_new"},
      {u"VCD", u"VCD", "out/UNTITLED_DVD/Title 1_new_1.mpg"},
      {u"SVCD", u"SVCD", "out/UNTITLED_DVD/Title 1_new_2.mpg"},
      {u"AVI", u"AVI", "out/UNTITLED_DVD/Title 1_new.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.Profile));
    ShowRipper();
    PickEntry(Form5->ComboBox1, 1);
    const Integer index = Form5->ComboOutputFormat->Items()->IndexOf(c.Profile);
    ASSERT_GE(index, 0);
    PickEntry(Form5->ComboOutputFormat, index);
    ASSERT_TRUE(Title(0)->Checked());
    ClickAt(Form5->ButtonOK, 20, 10);
    TListItem* row = FJobs.List->Items()->Item(FJobs.List->Items()->Count() - 1);
    EXPECT_EQ(row->SubItems()->Strings(0), u"Rip DVD");
    EXPECT_EQ(row->SubItems()->Strings(1), c.Output);
    EXPECT_EQ(row->SubItems()->Strings(2), W(qvTest::DVDFixture().Folder.string()) + u"/Title 1");
    EXPECT_EQ(row->SubItems()->Strings(3), FDir.File(c.Target));
    EXPECT_EQ(JobTable::Job(StrToInt(row->SubItems()->Strings(7))).DVDName, u"UNTITLED_DVD");
  }
  // leave to overwrite does not let the title, added again, write the listed job's file
  Settings::ConverterSettings().Overwrite = true;
  ShowRipper();
  PickEntry(Form5->ComboBox1, 1);
  PickEntry(Form5->ComboOutputFormat, Form5->ComboOutputFormat->Items()->IndexOf(u"AVI"));
  ClickAt(Form5->ButtonOK, 20, 10);
  TListItem* again = FJobs.List->Items()->Item(FJobs.List->Items()->Count() - 1);
  EXPECT_EQ(again->SubItems()->Strings(3), FDir.File("out/UNTITLED_DVD/Title 1_new_1.avi"));
  EXPECT_TRUE(Messages.empty());
}

// The ripper's rows run as the main window runs them: the job starter with
// the row's cells, the authoring of a "DVD" job after its conversion.
TEST_F(DVDRipper, ARippedChapterRangeConvertsToItsLengthAndADvdJobIsAuthored) {
  if (!DiscReady()) return;
  ShowFixtureDrives();
  const auto lsdvd = qvTest::Lsdvd(LabelledImage());
  ASSERT_EQ(lsdvd.size(), 3u);
  ASSERT_GE(lsdvd[0].Chapters.size(), 2u);
  const double chapters = lsdvd[0].Chapters[0] + lsdvd[0].Chapters[1];
  // The last chapter of the range, from the first; the pictures, a file
  // each, need no more than one chapter to show where they go.
  struct {
    const char16_t* Profile;
    Integer To;
  } cases[] = {{u"MP4", 2}, {u"DVD", 3}, {u"Images/Pictures", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.Profile));
    ShowRipper();
    PickEntry(Form5->ComboOutputFormat, Form5->ComboOutputFormat->Items()->IndexOf(c.Profile));
    ASSERT_EQ(Form5->Form5ListView1->Selected(), Title(0));
    for (Integer to = 3; to > c.To; --to)
      ClickAt(Form5->SpinTo, Form5->SpinTo->Width() / 2, Form5->SpinTo->Height() - 3);
    ClickAt(Form5->ButtonOK, 20, 10);
    TListItem* item = FJobs.List->Items()->Item(FJobs.List->Items()->Count() - 1);
    const Integer row = StrToInt(item->SubItems()->Strings(7));
    const TJobRecord& job = JobTable::Record(row);
    EXPECT_EQ(job.Kind, TJobKind::RipDVD);
    EXPECT_EQ(job.Output, item->SubItems()->Strings(1));
    EXPECT_EQ(job.Target, item->SubItems()->Strings(3));
    EXPECT_EQ(JobTable::Job(row).DVDRipperSource, qvTest::Name(u"D:\\", 1, 1, c.To, 0x80, 0));

    std::mutex mutex;  // these outlive the encoder's threads
    std::vector<TTerminateInfo> notices;
    TFFEncoder encoder;
    encoder.OnTerminate = [&](TObject*, const TTerminateInfo& info) {
      std::lock_guard<std::mutex> g(mutex);
      notices.push_back(info);
    };
    TJobStarter starter(&encoder);
    // The job writes its frames through the starter: it ends before the
    // starter goes, however the test ends.
    auto stop = ScopeExit([&] { encoder.Stop(true); });
    starter.ProgramFolder = W(QV_PROGRAM_FOLDER);
    ASSERT_TRUE(starter.StartConvert(row)) << S(starter.Message());
    // A bound only: under the sanitizers on a busy machine the picture
    // case's run alone takes minutes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(480);
    for (;;) {
      {
        std::lock_guard<std::mutex> g(mutex);
        if (!notices.empty() && notices.back().TaskIndex == -1) break;
      }
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      CheckSynchronize(10);
    }
    for (const TTerminateInfo& n : notices) {
      if (n.TaskIndex >= 0) {
        EXPECT_TRUE(n.Finished) << S(n.ExceptionMsg);
      }
    }

    const std::string output = S(JobTable::Job(row).OutputFile);
    if (job.Output == u"BMP") {
      // the frames go to a folder named after the title's output; the DVD
      // job before filled "Title 1_new"
      EXPECT_EQ(starter.JPEGBmpDir(), FDir.File("out/DVDFIX/Title 1_new_1"));
      EXPECT_TRUE(fs::exists(FDir.Path() / "out" / "DVDFIX" / "Title 1_new_1" / "1.bmp"));
      // a frame each for the one chapter, at 25 a second
      size_t frames = 0;
      for (const auto& e : fs::directory_iterator(FDir.Path() / "out" / "DVDFIX" / "Title 1_new_1"))
        frames += e.path().extension() == ".bmp";
      EXPECT_NEAR(double(frames), lsdvd[0].Chapters[0] * 25, 0.1 * 25);
      continue;
    }
    if (c.To == 2) {
      EXPECT_NEAR(std::strtod(ProbeEntry(output, "format=duration").c_str(), nullptr), chapters, 0.1);
      continue;
    }
    const TDVDAuthoringResult authored = DVDAuthoring::AuthorDVDJob(row);
    ASSERT_TRUE(authored.Succeeded) << S(authored.ErrorText);
    EXPECT_EQ(DVDAuthoring::FinishDVDAuthoring(authored, W(output)), u"Success");
    const auto back = qvTest::Lsdvd(fs::path(S(job.Target)));
    ASSERT_EQ(back.size(), 1u) << S(job.Target);
    EXPECT_NEAR(back[0].Seconds, lsdvd[0].Seconds, 0.2);
  }
}

TEST_F(DVDRipper, TheWindowHoldsItsControlsAndItsGridFollowsTheProfile) {
  ShowDrives({});
  ShowRipper();
  EXPECT_EQ(Form5->Caption(), u"DVD Ripper");
  EXPECT_EQ(Form5->ClientWidth(), 728);
  EXPECT_EQ(Form5->ClientHeight(), 545);
  EXPECT_EQ(Form5->Font()->Name(), u"Segoe UI");
  EXPECT_EQ(Form5->BorderStyle(), bsDialog);
  EXPECT_EQ(Form5->Label2->Caption(), u"Note : The Main movie is automatically selected");
  EXPECT_EQ(Form5->CheckBoxSelectAllTitles->Caption(), u"Select all DVD titles");
  EXPECT_EQ(Form5->GroupBoxOutputFormat->Caption(), u" Output Format :  ");
  EXPECT_EQ(Form5->ComboOutputFormat->DropDownCount(), 28);
  EXPECT_EQ(Form5->ComboOutputFormat->Items()->Count(), FormatComboCount);
  EXPECT_FALSE(Form5->ButtonBrowseForOtherDVDSource->Visible());
  EXPECT_FALSE(Form5->ButtonBrowseForOtherDVDSource->Enabled());
  EXPECT_EQ(Form5->ButtonBrowseForOtherDVDSource->Hint(), u"Browse for other source of DVD");
  EXPECT_TRUE(Form5->OutputFolderEdit->ReadOnly());
  EXPECT_TRUE(Form5->OutputFolderEdit->Font()->Style().Contains(fsItalic));
  EXPECT_TRUE(Form5->GroupBoxChapters->Visible()) << "the chapter range can be chosen";
  EXPECT_EQ(Form5->SpinFrom->Min(), 1);
  EXPECT_EQ(Form5->SpinTo->Increment(), 1);
  // Each half of a chapter up-down shows an arrow: rows of the glyph that
  // narrow to a point, not a dot.
  Save("ripper-window.png");
  for (TUpDown* spin : {Form5->SpinFrom, Form5->SpinTo}) {
    HDC dc = GetDC(spin->Handle());
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    for (Integer half = 0; half < 2; ++half) {
      const Integer top = half * spin->Height() / 2, bottom = (half + 1) * spin->Height() / 2;
      std::vector<Integer> rows;
      for (Integer y = top; y < bottom; ++y) {
        Integer n = 0;
        for (Integer x = 0; x < spin->Width(); ++x) n += GetPixel(dc, x, y) == ink;
        if (n) rows.push_back(n);
      }
      if (half == 1) std::reverse(rows.begin(), rows.end());  // the down arrow's tip is last
      EXPECT_EQ(rows, (std::vector<Integer>{1, 3, 5}))
          << (spin == Form5->SpinFrom ? "from" : "to") << (half ? " down" : " up");
    }
    ReleaseDC(spin->Handle(), dc);
  }
  struct {
    const char16_t* Caption;
    Integer Width;
    TAlignment Alignment;
  } columns[] = {{u"Titles", 72, taLeftJustify},
                 {u"Chapters", 63, taCenter},
                 {u"Duration", 61, taCenter},
                 {u"Audio", 90, taCenter},
                 {u"Subtitles", 90, taLeftJustify}};
  TListColumns* cols = Form5->Form5ListView1->Columns();
  ASSERT_EQ(cols->Count(), 5);
  for (Integer i = 0; i < 5; ++i) {
    EXPECT_EQ(cols->Items(i)->Caption(), columns[i].Caption);
    EXPECT_EQ(cols->Items(i)->Width(), columns[i].Width);
    EXPECT_EQ(cols->Items(i)->Alignment(), columns[i].Alignment);
  }
  EXPECT_TRUE(Form5->Form5ListView1->Checkboxes());
  EXPECT_TRUE(Form5->Form5ListView1->RowSelect());
  EXPECT_TRUE(Form5->Form5ListView1->ReadOnly());

  // a profile pick fills the grid afresh; audio-only profiles hide "Video"
  IProfileGrid& grid = Form5->Grid();
  grid.SetRowValue(grRotate, u"Left");
  PickEntry(Form5->ComboOutputFormat, Form5->ComboOutputFormat->Items()->IndexOf(u"MP3"));
  EXPECT_FALSE(Form5->GridVideoCategory->Visible());
  EXPECT_EQ(FJobs.CurrentOutputFormat, u"MP3");
  EXPECT_EQ(grid.RowValue(grRotate), u"None");
  PickEntry(Form5->ComboOutputFormat, Form5->ComboOutputFormat->Items()->IndexOf(u"AVI"));
  EXPECT_TRUE(Form5->GridVideoCategory->Visible());
  EXPECT_EQ(grid.RowValue(grFileQuality), u"Level 8(Highest)");
  // what is chosen after a pick survives closing and reopening, as in the
  // other job dialogs
  grid.SetRowValue(grRotate, u"Right");
  grid.SetRowValue(grAudioVolume, u"200%");
  Drv->PressKey(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(Form5->Visible());
  ShowRipper();
  EXPECT_EQ(grid.RowValue(grRotate), u"Right");
  EXPECT_EQ(grid.RowValue(grAudioVolume), u"200%");
  EXPECT_EQ(Form5->ComboOutputFormat->Text(), u"AVI");
  // every row picks from a fixed list the profile filled
  for (Integer row = 0; row < GridRowCount; ++row) {
    SCOPED_TRACE(row);
    auto* combo = dynamic_cast<TcxComboBoxProperties*>(Form5->GridRow(row)->Properties()->EditProperties());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->DropDownListStyle(), lsFixedList);
    EXPECT_EQ(qvTest::LinesOf(*combo->Items()), static_cast<TGridRows&>(grid).RowItems(row));
    EXPECT_EQ(combo->DropDownRows(), row == grVideoSize ? 25 : 8);
  }
  auto* quality = dynamic_cast<TcxComboBoxProperties*>(Form5->GridRow(grFileQuality)->Properties()->EditProperties());
  EXPECT_GT(quality->Items()->Count(), 1);
}

// A stream the disc names no language for shows its id alone, with no comma
// left hanging.
TEST(DVDTitleStreams, AStreamCellNamesTheLanguageOnlyWhenThereIsOne) {
  EXPECT_EQ(DVDTitleScan::StreamText(0x80, u"en"), u"ID[0x80], en");
  EXPECT_EQ(DVDTitleScan::StreamText(0x20, u""), u"ID[0x20]");
  EXPECT_EQ(DVDTitleScan::StreamText(0xBD, u"  "), u"ID[0xBD]");
}

TEST_F(DVDRipper, TheTargetFolderIsChosenInTheBrowserAndKeptInTheSettings) {
  ShowDrives({});
  ShowRipper();
  const String start = Form5->OutputFolderEdit->Text();
  const String chosen = FDir.File("rips");
  fs::create_directories(FDir.Path() / "rips");
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL), qvShell::AnswerFolder(chosen)});
  ClickAt(Form5->ButtonChooseOutputFolder, 10, 10);
  EXPECT_EQ(Form5->OutputFolderEdit->Text(), start);
  ClickAt(Form5->ButtonChooseOutputFolder, 12, 12);
  ASSERT_EQ(qvShell::Requests().size(), 2u);
  EXPECT_EQ(qvShell::Requests()[1].Kind, qvShell::dkBrowseFolder);
  EXPECT_EQ(qvShell::Requests()[1].Text, u"Select Output Folder");
  EXPECT_EQ(qvShell::Requests()[1].Flags, 0x53u);
  EXPECT_EQ(Form5->OutputFolderEdit->Text(), chosen + u"/");
  EXPECT_EQ(Settings::ConverterSettings().Form5OutputFolder, chosen + u"/");

  // as every chooser of the program: the ripper waits, the browser sits in
  // the middle of the screen, and an empty field starts it at the default folder
  bool ripperEnabled = true;
  RECT seen{};
  std::vector<qvShell::TDialogRequest> asked;
  qvShell::SetDialogScript([&](const qvShell::TDialogRequest& r) {
    asked.push_back(r);
    ripperEnabled = IsWindowEnabled(Form5->Handle());
    GetWindowRect(r.Window, &seen);
    return qvShell::Answer(IDCANCEL);
  });
  Form5->OutputFolderEdit->SetText(String());
  ClickAt(Form5->ButtonChooseOutputFolder, 12, 12);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(ripperEnabled);
  EXPECT_TRUE(IsWindowEnabled(Form5->Handle()));
  ASSERT_GT(seen.Width(), 0);
  EXPECT_EQ(seen.Left, (Screen->Width() - seen.Width()) / 2);
  EXPECT_EQ(seen.Top, (Screen->Height() - seen.Height()) / 2);
  const String start0 = ExcludeTrailingPathDelimiter(Settings::DefaultOutputFolder());
  EXPECT_EQ(asked[0].Folder, DirectoryExists(start0) ? start0 : String(u"/"));
}

// ---- through the main window -------------------------------------------------------------

// The main window as the program makes it, with the ripper, the disc image
// labelled "DVDFIX" as D: and the plug-in beside the program.
class MainWindowRip : public mwtest::MainWindow {
 protected:
  void SetUp() override {
    DVDPlugIn::UnloadForTests();
    MainWindow::SetUp();
    Application->CreateForm(Form5);
    Form1->ConnectDialogs();
    Form1->ProgramFolder = W(QV_PROGRAM_FOLDER);
    Form5->OutputFolderEdit->SetText(FDir.File("out"));
    const qvTest::TDVDFixture& disc = qvTest::DVDFixture();
    Ready = disc.Error.empty() && !LabelledImage().empty();
    if (!Ready) return;
    std::filesystem::create_directories(FDir.Path() / "block");
    std::filesystem::create_directories(FDir.Path() / "mount");
    qvTest::WriteFile(FDir.Path() / "mounts", "/dev/sda1 / ext4 rw 0 0\n" + LabelledImage().string() + " " +
                                                  (FDir.Path() / "mount").string() + " iso9660 ro 0 0\n");
    qvShell::SetDriveSources(FDir.File("mounts"), FDir.File("block"));
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    MainWindow::TearDown();
    DVDPlugIn::UnloadForTests();
  }
  void ClickScreen(TControl* AControl, Integer X, Integer Y) {
    const TPoint p = AControl->ClientToScreen({X, Y});
    Drv->Click(p.X, p.Y);
  }
  // "Rip DVD" clicked; in the dialog the profile is picked, the selected
  // title's last chapter lowered ADown times, and OK clicked.
  void RipTitle(const char16_t* AProfile, Integer ADown) {
    // the state of the wait window as the dialog's scan begins
    Form5->SetOnShow(TNotifyEvent([this](TObject* Sender) {
      WaitShownAtOpen = Form8->Visible() && Form8->Panel1->Caption() == Unit1Main::ScanningMessage;
      Form5->FormShow(Sender);
    }));
    Integer step = 0;
    Drv->SetIdleHandler([&] {
      if (!Form5->Visible()) return false;
      switch (step++) {
        case 0: {
          EXPECT_FALSE(Form8->Visible());
          Form5->ComboOutputFormat->SetFocus();
          const Integer index = Form5->ComboOutputFormat->Items()->IndexOf(AProfile);
          // the keys wait in the queue and are handled in turn
          qvTest::PressComboKeysTo(Drv, Form5->ComboOutputFormat, index, [] {});
          return true;
        }
        default:
          if (step - 2 < ADown) {
            ClickScreen(Form5->SpinTo, Form5->SpinTo->Width() / 2, Form5->SpinTo->Height() - 3);
            return true;
          }
          if (step - 2 == ADown) {
            ClickScreen(Form5->ButtonOK, 20, 10);
            return true;
          }
          return false;
      }
    });
    ClickTool(u"  Rip DVD  ");
    Drv->SetIdleHandler(nullptr);
  }
  bool Ready = false;
  bool WaitShownAtOpen = false;
};

TEST_F(MainWindowRip, ARippedTitleRunsToSuccessAsMp4AndAsADvdFolder) {
  ASSERT_TRUE(Ready);
  const auto lsdvd = qvTest::Lsdvd(LabelledImage());
  ASSERT_EQ(lsdvd.size(), 3u);
  RipTitle(u"MP4", 1);
  EXPECT_TRUE(WaitShownAtOpen);
  EXPECT_FALSE(Form5->Visible());
  EXPECT_FALSE(Form8->Visible());
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 1);
  EXPECT_EQ(TForm1::Cell(Row(0), jcTask), u"Rip DVD");
  EXPECT_EQ(TForm1::Cell(Row(0), jcSource), FDir.File("mount/Title 1  (DVDFIX)"));
  EXPECT_EQ(Form1->CurrentComboOutputFormat, u"MP4");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  const std::string mp4 = S(TForm1::Cell(Row(0), jcTarget));
  EXPECT_NEAR(std::strtod(ProbeEntry(mp4, "format=duration").c_str(), nullptr),
              lsdvd[0].Chapters[0] + lsdvd[0].Chapters[1], 0.1);
  // the job's log line names the disc as the row does
  const std::string log = qvTest::ReadFile(FDir.Path() / "state/quenvar/quenvar.log");
  EXPECT_NE(log.find("\tSuccess\t" + FDir.Path().string() + "/mount/Title 1  (DVDFIX)\t"), std::string::npos) << log;

  ClickTool(u"Clear List   ");
  RipTitle(u"DVD", 0);
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 1);
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  const auto back = qvTest::Lsdvd(std::filesystem::path(S(TForm1::Cell(Row(0), jcTarget))));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NEAR(back[0].Seconds, lsdvd[0].Seconds, 0.2);

  // after the authoring the wait window says "Scanning" again
  RipTitle(u"MP4", 0);
  EXPECT_TRUE(WaitShownAtOpen);
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 2);
  SavePicture("main-rip.png");
  EXPECT_TRUE(Messages.empty());
}

// The ripper opens over the wait window of its scan, which the scan takes
// away: closed by Escape, by Cancel or by OK, it gives the activation and
// the keyboard back to the main window, not to the hidden wait window.
TEST_F(MainWindowRip, ClosingTheRipperEachWayGivesTheKeysBackToTheMainWindow) {
  ASSERT_TRUE(Ready);
  struct TClosing {
    const char* Name;
    std::function<void()> Close;
  };
  const TClosing closings[] = {
      {"Escape", [this] { Drv->PressKey(VK_ESCAPE); }},
      {"Alt+F4 on the DVD Source box",
       [this] {
         EXPECT_EQ(GetFocus(), Form5->ComboBox1->Handle());
         Drv->KeyDown(VK_MENU);
         Drv->PressKey(VK_F4);
         Drv->KeyUp(VK_MENU);
       }},
      {"Cancel", [this] { ClickScreen(Form5->ButtonCANCEL, 20, 10); }},
      {"OK", [this] { ClickScreen(Form5->ButtonOK, 20, 10); }},
  };
  for (const TClosing& c : closings) {
    SCOPED_TRACE(c.Name);
    bool asked = false;
    // a way that leaves the ripper up fails, and Escape then ends its loop
    Integer idle = 0;
    bool stayed = false;
    Drv->SetIdleHandler([&] {
      if (!Form5->Visible()) return false;
      if (asked) {
        if (++idle < 100) return true;
        stayed = true;
        Drv->PressKey(VK_ESCAPE);
        return true;
      }
      asked = true;
      c.Close();
      return true;
    });
    ClickTool(u"  Rip DVD  ");
    Drv->SetIdleHandler(nullptr);
    EXPECT_FALSE(stayed);
    EXPECT_FALSE(Form5->Visible());
    EXPECT_FALSE(Form8->Visible());
    EXPECT_EQ(GetActiveWindow(), Form1->Handle());
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == Form1->Handle() || IsChild(Form1->Handle(), focus));
    EXPECT_EQ(Screen->FocusedForm(), Form1);
  }
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 1);
  EXPECT_TRUE(Messages.empty());
}

// The player panel plays a "Rip DVD" row's title through its "opendvd:" name.
TEST_F(MainWindowRip, ARipRowPlaysItsTitleInThePlayerPanel) {
  ASSERT_TRUE(Ready);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (FDir.Path() / "capture.raw").string().c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  RipTitle(u"MP4", 0);
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 1);
  ASSERT_EQ(Form1->ListView1->Selected(), Row(0));
  const String name = JobTable::Job(StrToInt(TForm1::Cell(Row(0), jcHidden))).DVDRipperSource;
  ASSERT_EQ(name.substr(0, 8), u"opendvd:");
  PlayerProbe::TPositionLog log(Form1->Player);
  ClickAt(Form1->ButtonPlay, 5, 5);
  EXPECT_TRUE(Form1->isPlaying);
  EXPECT_EQ(Form1->Player->FileName(), name);
  EXPECT_TRUE(RunUntil([] { return Form1->FDuration > 5000000; }, 20)) << "title 1 lasts 6 s";
  EXPECT_TRUE(RunUntil([&] { return log.Furthest() > 1000000; }, 20)) << log.Furthest();
  ClickAt(Form1->ButtonStop, 5, 5);
  EXPECT_TRUE(RunUntil([] { return Unit1Player::IsStopped(Form1->Player); }, 20));
  EXPECT_TRUE(Messages.empty());
}

// The first show of the main window loads nothing and says nothing when the
// plug-in is missing; "Rip DVD" says what is missing and opens no ripper.
TEST_F(MainWindowRip, WithoutThePlugInTheFirstShowIsSilentAndRipDVDSaysSo) {
  EXPECT_TRUE(Messages.empty());
  EXPECT_FALSE(DVDPlugIn::IsDVDPlugInLoaded());
  Form1->ProgramFolder = FDir.File("");
  bool opened = false;
  Drv->SetIdleHandler([&] {
    if (Form5->Visible()) opened = true;
    return false;
  });
  ClickTool(u"  Rip DVD  ");
  EXPECT_FALSE(opened);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"A file required for DVD ripping is missing.\n\rPlease re-install this software");
  EXPECT_FALSE(Form8->Visible());
}

// The drive watch the program turns on at start-up tells the open ripper of
// a disc put in.
TEST_F(MainWindowRip, TheDriveWatchBringsADiscIntoTheOpenRipper) {
  ASSERT_TRUE(Ready);
  const std::string mounts = qvTest::ReadFile(FDir.Path() / "mounts");
  qvTest::WriteFile(FDir.Path() / "mounts", "/dev/sda1 / ext4 rw 0 0\n");
  qvShell::WatchDrives(true, 500);
  Integer step = 0, titlesWhenEmpty = -1, titlesAfter = -1;
  Drv->SetIdleHandler([&] {
    if (!Form5->Visible()) return false;
    switch (step++) {
      case 0:
        titlesWhenEmpty = Form5->Titles()->Count();
        qvTest::WriteFile(FDir.Path() / "mounts", mounts);
        qvClock::Advance(600'000);
        return true;
      case 1:
        titlesAfter = Form5->Titles()->Count();
        ClickScreen(Form5->ButtonCANCEL, 20, 10);
        return true;
      default: return false;
    }
  });
  ClickTool(u"  Rip DVD  ");
  Drv->SetIdleHandler(nullptr);
  qvShell::WatchDrives(false);
  EXPECT_EQ(titlesWhenEmpty, 0);
  EXPECT_EQ(titlesAfter, 3);
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 0) << "Cancel adds nothing";
}

}  // namespace
