// The main window's player panel driven through its buttons: playing the
// selected job's source (sound to SDL's disk device), the volume entries,
// snapshots and the busy answer during a batch.

#include <chrono>
#include <memory>
#include <vector>
#include <cstdlib>

#include "MainWindowFixture.h"
#include "PlayerPanelProbe.h"
#include "app/PlayerPanel.h"
#include "app/TrackBarScale.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "media/FFPlay.h"
#include "platform/WinCtrl.h"
#include "ui/controls/cxButtons.h"

namespace mwtest {
namespace {

class MainWindowPlayer : public MainWindow {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (FDir.Path() / "capture.raw").string().c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    MainWindow::SetUp();
    // the DVD plug-in lives beside the program
    Form1->ProgramFolder = W(QV_PROGRAM_FOLDER);
  }
  void TearDown() override {
    if (Form1) Form1->ButtonStopClick(nullptr);
    MainWindow::TearDown();
  }
  // Serves the window for a while: time for a seek to show its picture.
  void Settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until) {
      CheckSynchronize(5);
      Pump();
    }
  }
  // The pace of the window's player (see TPlayerPace), its libraries loaded
  // as Play loads them.
  std::unique_ptr<TPlayerPace> PlayerPace() {
    EXPECT_TRUE(Form1->Player->LoadAVLib(Form1->ProgramFolder, true)) << StringToUTF8(Form1->Player->LastErrMsg());
    return std::make_unique<TPlayerPace>(*Form1->Player);
  }
  TMenuItem* VolumeEntry(Integer ATag) {
    for (Integer i = 0; i < Form1->PopupMenuVolume->Items()->Count(); ++i)
      if (Form1->PopupMenuVolume->Items()->Items(i)->Tag() == ATag) return Form1->PopupMenuVolume->Items()->Items(i);
    return nullptr;
  }
};

TEST_F(MainWindowPlayer, PlayWithoutASelectedRowShowsThePanelAndPlaysNothing) {
  Form1->PanelPlay->SetVisible(false);
  ClickAt(Form1->ButtonPlay, 5, 5);
  EXPECT_TRUE(Form1->PanelPlay->Visible());
  EXPECT_FALSE(Form1->isPlaying);
  EXPECT_EQ(Form1->TrackScale().Duration(), 0);
}

TEST_F(MainWindowPlayer, TheSelectedSourcePlaysAndSnapshotsTakeFreeNames) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "v");
  // the sound stands: the 2 s clip cannot end (and play again at a click on
  // Pause) before the pause
  const auto pace = PlayerPace();
  pace->Hold();
  ClickAt(Form1->ButtonPlay, 5, 5);
  EXPECT_TRUE(Form1->isPlaying);
  ASSERT_TRUE(RunUntil([] { return Form1->FDuration > 0; }, 20));
  EXPECT_EQ(Form1->TrackBar2->Max(), Form1->TrackScale().Range());
  EXPECT_NEAR(double(Form1->FDuration), 2e6, 1e5);
  EXPECT_EQ(Form1->TrackBar2->Position(), 0);
  // pictures on screen before the snapshots
  pace->RunClock();
  ASSERT_TRUE(RunUntil([] { return Form1->TrackBar2->SelEnd() > 0; }, 20));
  ClickAt(Form1->ButtonPause, 5, 5);
  const std::string names[] = {"v.bmp", "v_(new_1).bmp", "v_(new_2).bmp"};
  for (const std::string& name : names) {
    Form1->ButtonSnapshotClick(Form1->ButtonSnapshot);
    EXPECT_TRUE(std::filesystem::exists(FDir.Path() / name)) << name;
    EXPECT_EQ(Form1->StatusBar1->Panels()->Items(2)->Text(), W(name) + u" saved");
  }

  // the volume entries change the button's glyph
  for (Integer tag : {11, 12, 13}) {
    TMenuItem* entry = VolumeEntry(tag);
    ASSERT_NE(entry, nullptr);
    entry->Click();
    PlayerPanel::TVolumeChoice choice{};
    ASSERT_TRUE(PlayerPanel::VolumeOfTag(tag, choice));
    TBitmap expected;
    expected.LoadFromResourceName(HInstance, choice.Glyph);
    TBitmap* glyph = Form1->ButtonVolume->Glyph();
    ASSERT_EQ(glyph->Width(), 16);
    EXPECT_EQ(glyph->Canvas()->Pixels(12, 7), expected.Canvas()->Pixels(12, 7)) << tag;
  }

  ClickAt(Form1->ButtonStop, 5, 5);
  EXPECT_FALSE(Form1->PanelPlay->Visible());
}

// The user's volume choice outlives Play and the change to another file;
// before any choice Play opens at 70.
TEST_F(MainWindowPlayer, TheChosenVolumeStaysAcrossPlayAndFiles) {
  AddJob(u"MP4", Clip("one.mkv"), "one");
  AddJob(u"MP4", Clip("two.mkv"), "two");
  Form1->ListView1->SetSelected(Row(0));
  ClickAt(Form1->ButtonPlay, 5, 5);
  ASSERT_TRUE(Form1->isPlaying);
  EXPECT_EQ(Form1->Player->AudioVolume(), 70);
  VolumeEntry(11)->Click();  // Mute
  EXPECT_EQ(Form1->Player->AudioVolume(), 0);
  TBitmap mute;
  mute.LoadFromResourceName(HInstance, u"spkmute");
  for (Integer row : {0, 1}) {
    Form1->ListView1->SetSelected(Row(row));
    ClickAt(Form1->ButtonPlay, 5, 5);
    ASSERT_TRUE(Form1->isPlaying) << row;
    EXPECT_EQ(Form1->Player->AudioVolume(), 0) << row;
    EXPECT_EQ(Form1->ButtonVolume->Glyph()->Canvas()->Pixels(12, 7), mute.Canvas()->Pixels(12, 7)) << row;
  }
  VolumeEntry(12)->Click();  // Half Volume
  ClickAt(Form1->ButtonPlay, 5, 5);
  EXPECT_EQ(Form1->Player->AudioVolume(), 64);
}

TEST_F(MainWindowPlayer, TheEndLeavesTheFilePausedAtItsStartAndPlayResumesFromThere) {
  AddJob(u"MP4", Clip("end.mkv"), "v");
  const auto pace = PlayerPace();
  ClickAt(Form1->ButtonPlay, 5, 5);
  ASSERT_TRUE(Form1->isPlaying);
  TZAZuzoru* player = Form1->Player;
  PlayerProbe::TPositionLog log(player);
  ASSERT_TRUE(RunUntil([&] { return log.Furthest() > 1500000 && (player->PlayState() == psPause); }, 20));
  ASSERT_TRUE(RunUntil([&] { return !player->Seeking() && player->CurrentPTS() < 200000; }, 10))
      << player->CurrentPTS();
  // it waits there, the panel still showing the file
  Settle();
  EXPECT_TRUE(player->Paused());
  EXPECT_TRUE((player->PlayState() == psPause));
  EXPECT_LT(player->CurrentPTS(), 200000);
  EXPECT_LT(Form1->TrackBar2->SelEnd(), Form1->TrackBar2->Max() / 10);
  EXPECT_TRUE(Form1->PanelPlay->Visible());
  EXPECT_TRUE(Form1->isPlaying);
  // the pause button plays it again from its start: the pictures go on, and
  // the sound stands, so that the clip cannot end and park at its start again
  // before the check
  pace->Hold();
  pace->RunClock();
  ClickAt(Form1->ButtonPause, 5, 5);
  EXPECT_FALSE(player->Paused());
  ASSERT_TRUE(RunUntil([&] { return player->CurrentPTS() > 500000; }, 20));
}

// While the thumb is dragged the bar follows the mouse and the player stays
// where it is; the release seeks to where the thumb was let go.
TEST_F(MainWindowPlayer, ADraggedThumbSeeksOnlyOnRelease) {
  const std::string clip = (FDir.Path() / "drag.mkv").string();
  // far longer than the pictures shown before the pause
  MakeClip(clip, TClipSpec::Tiny(32));
  AddJob(u"MP4", clip, "v");
  // the sound stands until the release: the pictures go on at most as far as
  // the clock runs, and the clock stands from the pause to the release
  const auto pace = PlayerPace();
  pace->Hold();
  pace->RunClock();
  ClickAt(Form1->ButtonPlay, 5, 5);
  ASSERT_TRUE(Form1->isPlaying);
  TZAZuzoru* player = Form1->Player;
  ASSERT_TRUE(RunUntil([] { return Form1->FDuration > 0 && Form1->TrackBar2->SelEnd() > 0; }, 20));
  pace->Hold();
  ClickAt(Form1->ButtonPause, 5, 5);
  ASSERT_TRUE(player->Paused());
  PlayerProbe::TPositionLog log(player);
  Settle();
  const Int64 before = player->CurrentPTS();
  ASSERT_LT(before, 12000000);
  log.Positions.clear();
  TTrackBar* bar = Form1->TrackBar2;
  const Integer y = bar->Height() / 2;
  RECT thumb{};
  SendMessage(bar->Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  const TPoint from = bar->ClientToScreen({(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2});
  Drv->MoveMouse(from.X, from.Y);
  Pump();
  Drv->PressButton();
  Pump();
  std::vector<Integer> thumbs;
  for (Integer quarter : {1, 2, 3}) {
    const TPoint to = bar->ClientToScreen({bar->Width() * quarter / 4, y});
    Drv->MoveMouse(to.X, to.Y);
    Pump();
    thumbs.push_back(bar->Position());
    Settle();
    EXPECT_FALSE(player->Seeking()) << quarter;
  }
  EXPECT_LT(thumbs[0], thumbs[1]);
  EXPECT_LT(thumbs[1], thumbs[2]);
  // a loaded machine may still show a picture or two decoded before the pause
  auto nearBefore = [before](Int64 t) { return t > before - 300000 && t < before + 2000000; };
  for (Int64 t : log.Positions) EXPECT_TRUE(nearBefore(t)) << "a seek during the drag, to " << t;
  pace->RunClock();
  Drv->ReleaseButton();
  Pump();
  const Int64 target = Form1->TrackScale().MicrosecondsOf(bar->Position());
  EXPECT_NEAR(double(target), 24e6, 2e6);
  // the seek lands on a key picture, one a second
  auto nearTarget = [target](Int64 t) { return std::abs(t - target) < 1100000; };
  ASSERT_TRUE(RunUntil([&] { return nearTarget(player->CurrentPTS()); }, 20))
      << player->CurrentPTS() << " for " << target;
  Settle();
  for (Int64 t : log.Positions) EXPECT_TRUE(nearBefore(t) || nearTarget(t)) << "a seek to " << t;
}

TEST_F(MainWindowPlayer, EachPanelButtonDuringABatchShowsTheBusyMessage) {
  BatchRunning = true;
  for (TcxButton* button : {Form1->ButtonPlay, Form1->ButtonPause, Form1->ButtonStop, Form1->ButtonVolume}) {
    Messages.clear();
    // the busy answer disables the properties panel
    Form1->Panel1->SetEnabled(true);
    ClickAt(button, 5, 5);
    ASSERT_EQ(Messages.size(), 1u) << S(button->Name());
    EXPECT_EQ(Messages[0], BusyMessage);
  }
  Messages.clear();
  Form1->Panel1->SetEnabled(true);
  Form1->ButtonSnapshotClick(Form1->ButtonSnapshot);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], BusyMessage);
  BatchRunning = false;
}

// The volume menu opens over its button: the button's hint, shown or still
// on its way, must not come up over the menu's entries.
TEST_F(MainWindowPlayer, TheVolumeHintNeverCoversTheVolumeMenu) {
  for (const bool hintShown : {false, true}) {
    SCOPED_TRACE(hintShown ? "the hint showed before the click" : "clicked before the hint showed");
    const TPoint p = Form1->ButtonVolume->ClientToScreen(TPoint{10, 10});
    Drv->MoveMouse(p.X - 1, p.Y);
    Pump();
    Drv->MoveMouse(p.X, p.Y);
    Pump();
    if (hintShown) {
      qvClock::Advance(1'000'000);
      Pump();
    }
    std::vector<HWND> covering;
    HWND menu = nullptr;
    int step = 0;
    Drv->SetIdleHandler([&] {
      switch (step++) {
        case 0: qvClock::Advance(2'000'000); return true;  // time for any hint to show
        case 1: {
          menu = FindWindow(u"#32768", nullptr);
          RECT m{};
          GetWindowRect(menu, &m);
          for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            RECT r{};
            GetWindowRect(w, &r);
            const bool overlaps = r.Left < m.Right && m.Left < r.Right && r.Top < m.Bottom && m.Top < r.Bottom;
            if (w != menu && w != Form1->Handle() && IsWindowVisible(w) && overlaps) covering.push_back(w);
          }
          EXPECT_TRUE(Drv->SaveToPng(menu, hintShown ? "volume-menu-after-hint.png" : "volume-menu.png"));
          Drv->PressKey(VK_ESCAPE);
          return true;
        }
        default: return false;
      }
    });
    Drv->Click(p.X, p.Y);
    Pump();
    Drv->SetIdleHandler(nullptr);
    EXPECT_NE(menu, nullptr) << "the volume menu did not open";
    EXPECT_TRUE(covering.empty()) << covering.size() << " window(s) over the menu";
    Drv->MoveMouse(0, 0);
    Pump();
  }
}

}  // namespace
}  // namespace mwtest

namespace mwtest {
namespace {

// Where the glyph's opaque pixels (not the magenta of its clear parts) all
// show in a rectangle of the window's drawing; {-1, -1} when they show
// nowhere whole.
TPoint FindGlyph(const THeadlessDriver::TSurface& ASurface, const TRect& AArea, TBitmap& AGlyph) {
  const Integer w = AGlyph.Width(), h = AGlyph.Height();
  for (Integer top = AArea.Top; top + h <= AArea.Bottom; ++top)
    for (Integer left = AArea.Left; left + w <= AArea.Right; ++left) {
      bool whole = true;
      for (Integer y = 0; y < h && whole; ++y)
        for (Integer x = 0; x < w && whole; ++x) {
          const TColor c = AGlyph.Canvas()->Pixels(x, y);
          if (c == TColor(0xFF00FF)) continue;
          const uint32_t rgb =
              ASurface.Pixels[size_t(top + y) * size_t(ASurface.Rect.Width()) + size_t(left + x)] & 0xFFFFFF;
          // TColor is 0x00BBGGRR, the surface 0x00RRGGBB
          const uint32_t want = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
          whole = rgb == want;
        }
      if (whole) return {left, top};
    }
  return {-1, -1};
}

// Each volume chosen from the button's menu as a user chooses it: the
// button then shows its whole glyph beside its whole caption.
TEST_F(MainWindowPlayer, TheVolumeButtonShowsItsWholeGlyphAndCaptionInEveryState) {
  TcxButton* button = Form1->ButtonVolume;
  struct Case {
    const char* Name;
    Integer Downs;  // entries down to it in the menu; 0: none chosen yet
    const char16_t* Glyph;
  } cases[] = {{"first", 0, nullptr}, {"mute", 1, u"spkmute"}, {"half", 2, u"spkhalf"}, {"normal", 3, u"spkfull"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Downs > 0) {
      int step = 0;
      Drv->SetIdleHandler([&] {
        if (step >= c.Downs + 1) return false;
        Drv->PressKey(step++ < c.Downs ? VK_DOWN : VK_RETURN);
        return true;
      });
      ClickAt(button, button->Width() / 2, button->Height() / 2);
      Drv->SetIdleHandler(nullptr);
      Drv->MoveMouse(0, 0);
    }
    SavePicture(std::string("volume-button-") + c.Name + ".png");
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form1->Handle());
    ASSERT_NE(surface, nullptr);
    const TPoint origin = button->ClientToScreen({0, 0});
    const TRect area{origin.X - surface->Rect.Left, origin.Y - surface->Rect.Top,
                     origin.X - surface->Rect.Left + button->Width(), origin.Y - surface->Rect.Top + button->Height()};
    Integer textLeft = area.Left;
    if (c.Glyph) {
      TBitmap glyph;
      glyph.LoadFromResourceName(HInstance, c.Glyph);
      const TPoint at = FindGlyph(*surface, area, glyph);
      ASSERT_GE(at.X, 0) << "the glyph does not show whole";
      textLeft = at.X + glyph.Width();
    }
    // the caption's ink: the darkest pixels right of the glyph, inside the
    // button's two-pixel frame and between the lines of its focus frame
    const TRect inner{area.Left + 2, area.Top + 5, area.Right - 2, area.Bottom - 5};
    Integer inkLeft = -1, inkRight = -1;
    for (Integer x = std::max(textLeft, inner.Left); x < inner.Right; ++x)
      for (Integer y = inner.Top; y < inner.Bottom; ++y) {
        const uint32_t rgb = surface->Pixels[size_t(y) * size_t(surface->Rect.Width()) + size_t(x)];
        if (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 0x50) {
          if (inkLeft < 0) inkLeft = x;
          inkRight = x;
        }
      }
    TBitmap measure;
    TCanvas* canvas = measure.Canvas();
    canvas->Font()->Assign(button->Font());
    ASSERT_GE(inkLeft, 0) << "no caption";
    EXPECT_GE(inkRight - inkLeft + 1, canvas->TextWidth(u"Volume") - 2) << "the caption is cut";
    EXPECT_GT(inkLeft, std::max(textLeft, inner.Left)) << "the caption runs into the glyph or the left edge";
    EXPECT_LT(inkRight, inner.Right - 1) << "the caption runs into the right edge";
  }
}

}  // namespace
}  // namespace mwtest
