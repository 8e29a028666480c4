/*
 * Drives the bar manager's hints from activation to the shown window and checks the window's view,
 * shape, size and timing. A test activates a hint, either with a text or with a keeper that
 * supplies the text and asks its painter for a view, then lets time run past the show delay. The
 * helpers read back from the window which kind of view it holds, the text shown and whether its
 * region is rounded. Screen tips round the window and change the delay for the hint that follows,
 * so what was shown last matters to the next wait.
 */
#include <functional>
#include <memory>
#include <string>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "platform/WinText.h"

namespace {

// A painter that shows screen tips, as the skin-based painters do.
class TTipPainter : public TzqBarFlatPainter {
  QV_CLASS(TTipPainter, TzqBarFlatPainter)
 public:
  using TzqBarFlatPainter::TzqBarFlatPainter;
  // Hands itself on as the painter of the view. Without a tip the result still reads like a hint
  // but sits in a rounded window.
  TObject* MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText, const String& AShortCut,
                            TzqScreenTip* AScreenTip) override {
    return zqBar::CreateBarHintViewInfo(ABarManager, AHintText, AShortCut, AScreenTip, this);
  }
};

// A hinted object that asks a painter for its view with a screen tip of its choice.
class TKeeper : public TObject, public IzqBarHintKeeper {
 public:
  // Tests set these pointers before they activate the hint; the keeper owns none of them. A null
  // Painter means it makes no view, a null Tip that the painter gets none.
  TzqBarManager* Manager = nullptr;
  TzqBarPainter* Painter = nullptr;
  TzqScreenTip* Tip = nullptr;
  bool DoHint(bool&, String& AHintText, String& AShortCut) override {
    AHintText = u"Open";
    // The leading space is part of the shortcut, so joining the two gives 'Open (Ctrl+O)'.
    AShortCut = u" (Ctrl+O)";
    return true;
  }
  TObject* CreateHintViewInfo(const String& AHintText, const String& AShortCut) override {
    return Painter ? Painter->MakeHintViewInfo(Manager, AHintText, AShortCut, Tip) : nullptr;
  }
  bool GetHintKeeperEnabled() override { return true; }
  TPoint GetHintPosition(const TPoint& ACursorPos, Integer) override { return TPoint{ACursorPos.X, ACursorPos.Y + 20}; }
};

enum TViewKind { vkNone, vkPlain, vkLikeHint, vkFull };

TViewKind KindOf(TzqBarCustomHintViewInfo* AViewInfo) {
  // Tested first because such a view also passes one of the two casts below, as ShownText relies
  // on; later it would be taken for a plain or full one. A null view falls through to vkNone.
  if (dynamic_cast<TzqBarLikeHintScreenTipViewInfo*>(AViewInfo)) return vkLikeHint;
  if (dynamic_cast<TzqBarHintViewInfo*>(AViewInfo)) return vkPlain;
  if (dynamic_cast<TzqBarScreenTipViewInfo*>(AViewInfo)) return vkFull;
  return vkNone;
}

// The text a view shows: a hint's text, or a full tip's header.
String ShownText(TzqBarCustomHintViewInfo* AViewInfo) {
  if (auto* plain = dynamic_cast<TzqBarHintViewInfo*>(AViewInfo)) return plain->Text();
  auto* full = dynamic_cast<TzqBarScreenTipViewInfo*>(AViewInfo);
  // A null helper is caught by the loop's condition, so a missing view, or a tip without a header
  // band, gives an empty string.
  auto* helper = full ? static_cast<TzqScreenTipViewInfoHelper*>(full->Helper()) : nullptr;
  for (Integer i = 0; helper && i < helper->BandViewInfosCount(); ++i)
    if (helper->GetBandViewInfos(i)->Band()->BandType() == stbHeader) return helper->GetBandViewInfos(i)->GetText();
  return String();
}

// The window's region, or ERROR when it has none.
int ReadRegion(HWND AWnd, HRGN ARegion) { return GetWindowRgn(AWnd, ARegion); }

bool HasRoundedRegion(TzqBarHintWindow* AWindow) {
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first. Both
  // regions stay the caller's and are deleted after the comparison.
  HRGN shown = CreateRectRgn(0, 0, 0, 0);
  HRGN rounded = CreateRoundRectRgn(0, 0, AWindow->Width(), AWindow->Height(), 2, 2);
  const bool result = ReadRegion(AWindow->Handle(), shown) != ERROR && EqualRgn(shown, rounded);
  DeleteObject(shown);
  DeleteObject(rounded);
  return result;
}

bool HasNoRegion(TzqBarHintWindow* AWindow) {
  HRGN shown = CreateRectRgn(0, 0, 0, 0);
  const bool none = ReadRegion(AWindow->Handle(), shown) == ERROR;
  DeleteObject(shown);
  return none;
}

// The size of a one-line text in a font.
TSize TextExtent(TFont* AFont, const String& AText) {
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  bitmap.Canvas()->Font()->Assign(AFont);
  return TSize{bitmap.Canvas()->TextWidth(AText), bitmap.Canvas()->TextHeight(AText)};
}

}  // namespace

QV_CLASS_IMPL(TTipPainter, TzqBarFlatPainter)

namespace {

class BarHintWindow : public TBarExtTest {
 protected:
  void SetUp() override {
    TBarExtTest::SetUp();
    ShowForm();
    Keeper.Manager = Manager;
  }
  void TearDown() override {
    Manager->HideHint();
    TBarExtTest::TearDown();
  }
  TzqScreenTip* NewTip(bool AShowDescription, bool AUseHintAsHeader, const String& AHeader) {
    if (!Repository) {
      Repository = new TzqScreenTipRepository(Form);
      Repository->SetName(u"Tips");
    }
    // The setting belongs to the shared repository, not to the tip, so the latest call decides for
    // the earlier tips in it as well.
    Repository->SetShowDescription(AShowDescription);
    auto* tip = new TzqBarScreenTip(Form);
    tip->SetCollection(Repository->Items());
    tip->SetUseHintAsHeader(AUseHintAsHeader);
    tip->Header()->SetText(AHeader);
    tip->Description()->SetText(u"Adds a video file to the list of jobs.");
    return tip;
  }
  // Shows the keeper's hint after the show delay.
  void ShowKeeperHint() {
    // The text is empty because the keeper's DoHint supplies it. The wait of 1000 ms covers both
    // the plain delay of 1000 and the 900 after a screen tip.
    Manager->ActivateHint(true, String(), &Keeper);
    Wait(1000);
  }

  TKeeper Keeper;
  TzqScreenTipRepository* Repository = nullptr;
};

TEST_F(BarHintWindow, TheHintedObjectsPainterChoosesTheViewAndTheViewTheWindowsShape) {
  TzqBarPainter classic;
  TTipPainter tips;
  // Keeper chooses between the keeper and a bare text; Tip, ShowDescription, UseHintAsHeader and
  // Header shape the tip; Kind, Text and Rounded are expected results. With descriptions off, the
  // header 'Open a video' replaces 'Open' and the shortcut still follows, giving 'Open a video
  // (Ctrl+O)'; an empty header falls back to the hint's text.
  struct TCase {
    const char* Name;
    bool Keeper;
    TzqBarPainter* Painter;
    bool Tip, ShowDescription, UseHintAsHeader;
    const char16_t* Header;
    TViewKind Kind;
    const char16_t* Text;
    bool Rounded;
  } cases[] = {
      {"no keeper: the manager's own text", false, nullptr, false, false, false, u"", vkPlain, u"Open (Ctrl+O)", false},
      {"a classic painter", true, &classic, false, false, false, u"", vkPlain, u"Open (Ctrl+O)", false},
      {"a keeper that makes no view", true, nullptr, false, false, false, u"", vkPlain, u"Open (Ctrl+O)", false},
      {"screen tips without a tip", true, &tips, false, false, false, u"", vkLikeHint, u"Open (Ctrl+O)", true},
      {"descriptions off: the header", true, &tips, true, false, false, u"Open a video", vkLikeHint,
       u"Open a video (Ctrl+O)", true},
      {"descriptions off, hint as header", true, &tips, true, false, true, u"Open a video", vkLikeHint,
       u"Open (Ctrl+O)", true},
      {"descriptions off, no header", true, &tips, true, false, false, u"", vkLikeHint, u"Open (Ctrl+O)", true},
      {"descriptions on", true, &tips, true, true, false, u"Open a video", vkFull, u"Open a video (Ctrl+O)", true},
      {"descriptions on, hint as header", true, &tips, true, true, true, u"Open a video", vkFull, u"Open (Ctrl+O)",
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Keeper.Painter = c.Painter;
    Keeper.Tip = c.Tip ? NewTip(c.ShowDescription, c.UseHintAsHeader, c.Header) : nullptr;
    if (c.Keeper) {
      ShowKeeperHint();
    } else {
      Manager->ActivateHint(true, u"Open (Ctrl+O)", nullptr);
      Wait(1000);
    }
    TzqBarHintWindow* window = HintWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
    EXPECT_EQ(c.Kind, KindOf(window->ViewInfo()));
    EXPECT_EQ(String(c.Text), ShownText(window->ViewInfo()));
    EXPECT_EQ(c.Rounded, window->IsScreenTipWindow());
    EXPECT_EQ(c.Rounded, HasRoundedRegion(window));
    if (!c.Rounded) {
      EXPECT_TRUE(HasNoRegion(window));
    }
    EXPECT_EQ(c.Rounded, window->IsShowingScreenTip());
    // A rounded window is one pixel wider and higher than its view, to keep the frame's far lines.
    EXPECT_EQ(window->ViewInfo()->BoundsRect().Width() + (c.Rounded ? 1 : 0), window->Width());
    EXPECT_EQ(window->ViewInfo()->BoundsRect().Height() + (c.Rounded ? 1 : 0), window->Height());
    // The hint goes before its tip is deleted, since the view was made from it. Deleting a null
    // tip does nothing.
    Manager->HideHint();
    EXPECT_FALSE(zqBarHints::IsHintWindowVisible());
    delete Keeper.Tip;
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(BarHintWindow, ScreenTipsShowSoonerAndStayLonger) {
  TzqBarHintWindow* window = nullptr;
  Manager->ActivateHint(true, u"Open", nullptr);
  Wait(1000);
  window = HintWindow();
  ASSERT_NE(nullptr, window);
  struct TCase {
    bool ScreenTip;
    Integer Show, Hide;
  } cases[] = {{false, 1000, 10000}, {true, 900, 200000}, {false, 1000, 10000}, {true, 900, 200000}};
  // The rows alternate to show that the times follow the flag in both directions. The last row
  // leaves it set, so the next hint waits 900 ms although no screen tip has been shown yet.
  for (const TCase& c : cases) {
    window->SetIsScreenTipWindow(c.ScreenTip);
    EXPECT_EQ(c.Show, window->ShowHintTime());
    EXPECT_EQ(c.Hide, window->HideHintTime());
  }

  // The manager's timers follow: after a screen tip the next waits 900 ms,
  // and a screen tip stays 200 s.
  Manager->HideHint();
  TTipPainter tips;
  Keeper.Painter = &tips;
  Manager->ActivateHint(true, String(), &Keeper);
  Wait(890);
  EXPECT_FALSE(zqBarHints::IsHintWindowVisible());
  // 890 ms falls short of the 900 and 910 passes it, still well before the plain 1000.
  Wait(20);
  ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
  // Twice the plain hint's 10 seconds, so the tip must be on its own longer time.
  Wait(20000);
  EXPECT_TRUE(zqBarHints::IsHintWindowVisible());
}

TEST_F(BarHintWindow, AnEmptyHintGivesAnEmptyRectangleAndHidingFreesTheView) {
  auto* window = new TzqBarHintWindow(nullptr);
  std::unique_ptr<TzqBarHintWindow> owner(window);
  // An empty text still makes a plain view; only the rectangle is empty.
  TRect r = window->CalcHintRect(Screen->Width(), String(), Manager);
  EXPECT_EQ((TRect{}), r);
  EXPECT_EQ(vkPlain, KindOf(window->ViewInfo()));

  r = window->CalcHintRect(Screen->Width(), u"Open", Manager);
  EXPECT_GT(r.Width(), 0);
  cxControls::ShowHintWindow(window, TRect{100, 100, 100 + r.Width(), 100 + r.Height()}, u"Open");
  ASSERT_TRUE(IsWindowVisible(window->Handle()));
  ASSERT_NE(nullptr, window->ViewInfo());
  // Hidden through the system rather than the manager, so the window itself must let go of its
  // view.
  ShowWindow(window->Handle(), SW_HIDE);
  EXPECT_EQ(nullptr, window->ViewInfo());
  // Painting without a view draws nothing and does not fail.
  RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

TEST_F(BarHintWindow, PlainHintsUseTheManagersFontUnlessItFollowsTheSystem) {
  const String text = u"Open (Ctrl+O)";
  // A scaled manager keeps the menu font's height: a fixed-pitch face tells its font apart.
  Manager->Font()->SetName(u"Courier New");
  auto* window = new TzqBarHintWindow(nullptr);
  std::unique_ptr<TzqBarHintWindow> owner(window);
  const TSize managers = TextExtent(Manager->Font(), text);
  TRect r = window->CalcHintRect(Screen->Width(), u"Open", Manager);
  EXPECT_EQ(u"Open", ShownText(window->ViewInfo()));
  // The manager's shortcut text comes only with a shown hint; the margins are 6 pixels.
  r = window->CalcHintRect(Screen->Width(), text, Manager);
  EXPECT_EQ(managers.cx + 6, r.Width());
  EXPECT_EQ(managers.cy + 6, r.Height());

  Manager->SetUseSystemFont(true);
  NONCLIENTMETRICSW metrics{};
  // The system call checks this size, so it is set first. The status font is the expected one once
  // the manager follows the system.
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  TFont status;
  status.SetHandle(CreateFontIndirect(&metrics.lfStatusFont));
  const TSize system = TextExtent(&status, text);
  // With equal widths the checks below could not tell which font was used.
  ASSERT_NE(system.cx, managers.cx);
  r = window->CalcHintRect(Screen->Width(), text, Manager);
  EXPECT_EQ(system.cx + 6, r.Width());
  EXPECT_EQ(system.cy + 6, r.Height());
}

// The converter's toolbar: the button's hint after the delay, as a user sees it.
TEST_F(BarHintWindow, AToolbarButtonShowsItsHintWithTheShortCutAfterTheDelay) {
  auto* open = Find<TzqBarButton>(u"OpenButton");
  MoveToItem(open);
  EXPECT_EQ(ControlOf(open), Manager->HintObject());
  // 990 ms and then 20 more put the two checks on either side of the 1000 ms delay.
  Wait(990);
  EXPECT_FALSE(zqBarHints::IsHintWindowVisible());
  Wait(20);
  ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
  TzqBarHintWindow* window = HintWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(vkPlain, KindOf(window->ViewInfo()));
  EXPECT_EQ(u"Open (Ctrl+O)", ShownText(window->ViewInfo()));
  EXPECT_FALSE(window->IsScreenTipWindow());
  EXPECT_TRUE(HasNoRegion(window));
  // In the manager's 16-pixel font, with the plain hint's margins.
  const TSize text = TextExtent(Manager->Font(), u"Open (Ctrl+O)");
  EXPECT_EQ(text.cx + 6, window->Width());
  EXPECT_EQ(text.cy + 6, window->Height());
  // Below the item, inside the form's picture.
  const TRect item = ControlOf(open)->GetItemBounds();
  EXPECT_GE(window->Top(), ToolBarWindow()->ClientToScreen(TPoint{0, item.Bottom}).Y - 1);
  EXPECT_TRUE(SavePicture(TRect{50, 50, 450, 220}, "barext-toolbar-hint.png"));
  // The plain hint stays 10 seconds.
  Wait(9950);
  // Shown at about 1000 ms and checked from 1010, the hint has been up for about 9960 ms here;
  // another 100 take it past 10000.
  EXPECT_TRUE(zqBarHints::IsHintWindowVisible());
  Wait(100);
  EXPECT_FALSE(zqBarHints::IsHintWindowVisible());
  // The window object outlives the hint; only its view is freed.
  EXPECT_EQ(nullptr, window->ViewInfo());
  EXPECT_TRUE(Errors.empty());
}

class BarScreenTipWindow : public BarHintWindow {
 protected:
  // Does not call BarHintWindow's SetUp, which would show the form too early: the painter class
  // must be registered before the form and its manager come up, so that the manager takes it as
  // its default painter.
  void SetUp() override {
    TBarExtTest::SetUp();
    zqBar::RegisterPainterClass(
        bmsFlat, TTipPainter::StaticClass(),
        [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TTipPainter(ASkin); });
    ShowForm();
    Keeper.Manager = Manager;
  }
};

TEST_F(BarScreenTipWindow, AButtonWithAScreenTipShowsARoundedTipInThePaintersColours) {
  ASSERT_NE(nullptr, dynamic_cast<TTipPainter*>(Manager->DefaultPainter()));
  auto* open = Find<TzqBarButton>(u"OpenButton");
  auto* tip = static_cast<TzqBarScreenTip*>(NewTip(true, false, u"Open a video"));
  open->SetScreenTip(tip);
  MoveToItem(open);
  // The window showed no screen tip before: the plain delay.
  Wait(990);
  EXPECT_FALSE(zqBarHints::IsHintWindowVisible());
  Wait(20);
  ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
  TzqBarHintWindow* window = HintWindow();
  EXPECT_EQ(vkFull, KindOf(window->ViewInfo()));
  EXPECT_EQ(u"Open a video (Ctrl+O)", ShownText(window->ViewInfo()));
  EXPECT_TRUE(window->IsScreenTipWindow());
  EXPECT_TRUE(HasRoundedRegion(window));
  EXPECT_TRUE(SavePicture(TRect{50, 50, 450, 240}, "barext-toolbar-screentip.png"));

  // The next hint, a plain one, loses the rounded corners before it paints.
  Manager->ActivateHint(true, u"Status", nullptr);
  Wait(1000);
  ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
  // Lets the pending messages run, so the flag and the region are read after the window has
  // settled.
  Application->ProcessMessages();
  EXPECT_FALSE(window->IsScreenTipWindow());
  EXPECT_TRUE(HasNoRegion(window));
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
