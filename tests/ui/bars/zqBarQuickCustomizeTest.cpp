/*
 * Drives the popup that opens from the mark on a toolbar, with a headless driver playing mouse and
 * keyboard and a clock that the tests move by hand. The main fixture narrows the converter's
 * window until the toolbar's last button no longer fits. A test then clicks the mark, pumps the
 * messages and compares three places that have to agree: the popup itself, the mark's state and
 * the quick control held by the shared design controller. Further fixtures put the keyboard on the
 * mark, swap in a design controller that counts requests, or dock one small toolbar at a chosen
 * side of a bare form. Input goes through the message queue, so state is read after
 * ProcessMessages, and a popup left open by one step turns the next click on the mark into a
 * closing one.
 */
#include <functional>
#include <string>
#include <vector>

#include "ConverterBarsFixture.h"
#include "ItemControlTestUtil.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "platform/WinGdi.h"
#include "ui/bars/zqBarSubMenu.h"

namespace {

// A group member that records whether the manager's updates were locked when it was switched.
class TLockRecorder : public TzqBarComponent {
 public:
  using TzqBarComponent::TzqBarComponent;
  bool GetEnabled() override { return true; }
  // Notes the lock state at the moment of the call and changes nothing else; the base class is not
  // called.
  void SetEnabled(bool) override { Locked.push_back(BarManager()->IsUpdateLocked()); }
  void SetVisible(TzqBarItemVisible) override { Locked.push_back(BarManager()->IsUpdateLocked()); }
  // One entry for each switch, in call order. Both setters write to the same list, so a test has
  // to know the order of its own calls to read it.
  std::vector<bool> Locked;
};

// The converter's window 720 pixels wide: the toolbar's last button does not fit
// (the form description's buttons, without the program's pictures, fit in 800).
class QuickPopup : public ConverterBarsTest {
 protected:
  void SetUp() override {
    ConverterBarsTest::SetUp();
    Manager->SetStyle(bmsFlat);
    // As the converter's own form has it.
    Tools->SetAllowQuickCustomizing(false);
    // With its left edge at 40 and a width of 720 the form ends at 760 on the screen, which is
    // where the wide screenshot rectangles of the tests below end too.
    Form->SetBounds(40, 40, 720, 480);
    Application->ProcessMessages();
    Stop = static_cast<TzqBarItem*>(Form->FindComponent(u"StopLarge"));
    // The handler counts in the fixture and not in the popup, so the count can still be read after
    // a click has closed the popup.
    Stop->SetOnClick([this](TObject*) { ++Stops; });
  }
  // Fetched at each call and not stored, so a test that floats the toolbar or remakes its window
  // reads the present state.
  TzqBarControl* W() { return Window(Tools); }
  // The toolbar needs at least one link: with a count of 0 the index would be -1.
  TzqBarItemLink* StopLink() { return Tools->ItemLinks()->Items(Tools->ItemLinks()->Count() - 1); }
  // The middle of the mark in screen coordinates, halved as integers: edges at 700 and 711 give
  // 705.
  TPoint MarkCentre() {
    TRect m = W()->MarkScreenRect();
    return TPoint{(m.Left + m.Right) / 2, (m.Top + m.Bottom) / 2};
  }
  void ClickAt(const TPoint& P) {
    // The time moved on before the press keeps two clicks at one place from being taken as a
    // double click. The double click case further down presses the button without this step for
    // just that reason.
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Null while no popup is open. The tests use this as their sign that it closed, and assert it is
  // not null before they go through it.
  TzqBarPopupControl* Popup() { return W()->QuickPopup(); }
  // Clicks the open popup's "Add or Remove Buttons" entry; gives its link.
  TzqBarItemLink* ClickAddOrRemove() {
    // Index 1 follows the one link that did not fit, at index 0. The entry is there when the
    // toolbar allows quick customizing, so a test has to switch that on before it opens the popup.
    TzqBarItemLink* access = Popup()->InternalBar()->ItemLinks()->Items(1);
    const TRect r = access->ItemRect();
    // The link's rectangle is in the popup's client coordinates, while the driver's mouse works in
    // screen coordinates.
    ClickAt(Popup()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    return access;
  }
  std::vector<String> PopupCaptions() {
    std::vector<String> r;
    TzqBarItemLinks* links = Popup()->InternalBar()->ItemLinks();
    for (Integer i = 0; i < links->Count(); ++i) r.push_back(links->Items(i)->Caption());
    return r;
  }
  TzqBarItem* Stop = nullptr;
  int Stops = 0;
};

// Walks through one whole use: open by the mark, look at contents, place and state, run the
// button, find everything closed again.
TEST_F(QuickPopup, TheMarkOpensThePopupWithTheLinksThatDidNotFit) {
  ASSERT_TRUE(W()->HasMark());
  // A link that did not fit has a rectangle without width. This makes sure that the narrow form
  // really pushed Stop out before the popup is expected to offer it.
  ASSERT_TRUE(StopLink()->ItemRect().Width() <= 0);
  // Taken before the popup opens, to be compared afterwards: the popup is placed on the screen
  // like a floating window, but its place must not end up in the toolbar's own floating position.
  const Integer floatLeft = Tools->FloatLeft(), floatTop = Tools->FloatTop();
  // Without this check the equality after the click would prove nothing, as the controller might
  // have pointed at this manager from the start.
  ASSERT_NE(Tools->BarManager(), zqBar::SharedDesignController()->CustomizingBarManager());
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  EXPECT_EQ(Popup(), zqBar::SharedDesignController()->QuickControl());
  // The popup's commands act on this toolbar's manager.
  EXPECT_EQ(Tools->BarManager(), zqBar::SharedDesignController()->CustomizingBarManager());
  EXPECT_EQ(msPressed, W()->GetMarkState());
  // Comparing whole lists checks the number of entries as well as the text, including the three
  // spaces on either side of the caption.
  EXPECT_EQ(std::vector<String>{u"   Stop   "}, PopupCaptions());
  // The popup's bar has links of its own; the original link leads from such a copy back to the
  // toolbar's.
  EXPECT_EQ(StopLink(), Popup()->InternalBar()->ItemLinks()->Items(0)->OriginalItemLink());
  // For every other bar the open popup is another popup.
  EXPECT_TRUE(TCustomzqBarControl::IsOtherPopupActive(W(), false));
  EXPECT_FALSE(TCustomzqBarControl::IsOtherPopupActive(Popup(), false));
  // Below the mark, its right edge at the mark's, without a caption.
  RECT r{};
  GetWindowRect(Popup()->Handle(), &r);
  const TRect mark = W()->MarkScreenRect();
  EXPECT_EQ(mark.Bottom, r.Top);
  EXPECT_EQ(mark.Right, r.Right);
  EXPECT_TRUE(IsWindowVisible(Popup()->Handle()));
  EXPECT_FALSE(Popup()->HasFloatingCaption());
  // Nothing written back into the toolbar.
  EXPECT_EQ(floatLeft, Tools->FloatLeft());
  EXPECT_EQ(floatTop, Tools->FloatTop());
  // Without RDW_UPDATENOW the painting waits for the message pump on the next line, which
  // therefore has to run before the picture is taken.
  RedrawWindow(Popup()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  Application->ProcessMessages();
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 760, 260}, {Form->Handle(), Popup()->Handle()},
                                      "bars-quick-popup.png"));

  // A click on Stop runs it once and closes the popup.
  const TRect stop = Popup()->InternalBar()->ItemLinks()->Items(0)->ItemRect();
  // The whole click is over when this returns, so the checks below see the state after the
  // release: the button has run and the popup has gone.
  ClickAt(Popup()->ClientToScreen(TPoint{(stop.Left + stop.Right) / 2, (stop.Top + stop.Bottom) / 2}));
  EXPECT_EQ(1, Stops);
  EXPECT_EQ(nullptr, Popup());
  EXPECT_EQ(nullptr, zqBar::SharedDesignController()->QuickControl());
  EXPECT_EQ(msNone, W()->GetMarkState());
}

// In the standard and enhanced looks a floating toolbar's frame holds its
// caption and the space around it; the mark's popup shows no caption, so its
// frame is the window border alone, the links filling the rest.
TEST_F(QuickPopup, ThePopupsFrameIsTheBorderAloneWhereAFloatingToolbarsHoldsItsCaption) {
  // Both styles run in one test on the same window, so each round has to end with the popup
  // closed.
  for (TzqBarManagerStyle style : {bmsStandard, bmsEnhanced}) {
    SCOPED_TRACE(style == bmsStandard ? "standard" : "enhanced");
    Manager->SetStyle(style);
    Application->ProcessMessages();
    ASSERT_TRUE(W()->HasMark());
    ClickAt(MarkCentre());
    ASSERT_NE(nullptr, Popup());
    TzqBarPainter* painter = Popup()->GetPainter();
    // If the painter left no space beside a floating bar's links, a frame with that space and one
    // without it would be equally wide and the comparison below could not tell them apart.
    ASSERT_GT(painter->BarHorSize(), 0);
    RECT r{};
    GetWindowRect(Popup()->Handle(), &r);
    // The size the links need in a floating layout. The client area has to match it exactly, with
    // nothing added for a caption.
    const TSize content = Popup()->CalcBarSize(dsNone, 0);
    EXPECT_EQ(content.cx, Popup()->ClientWidth());
    EXPECT_EQ(content.cy, Popup()->ClientHeight());
    // The border counts twice, once for either side: content 100 wide with a border of 3 makes a
    // window 106 wide.
    EXPECT_EQ(content.cx + 2 * painter->BorderSizeX(), r.Right - r.Left);
    EXPECT_EQ(content.cy + 2 * painter->BorderSizeY(), r.Bottom - r.Top);
    RedrawWindow(Popup()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    EXPECT_TRUE(qvTest::SaveScreenToPng(
        *Drv, TRect{r.Left - 40, r.Top - 30, r.Right + 10, r.Bottom + 10}, {Form->Handle(), Popup()->Handle()},
        std::string("bars-quick-popup-frame-") + (style == bmsStandard ? "standard" : "enhanced") + ".png"));
    // A second click on the mark closes the popup, so that the next style opens a new one with its
    // own frame.
    ClickAt(MarkCentre());
    ASSERT_EQ(nullptr, Popup());
  }
  // The toolbar itself floating keeps its caption and the space around it.
  Tools->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  // Asked for again because the docking style has changed since the last use, and checked before
  // its painter and window are used.
  TzqBarControl* floating = W();
  ASSERT_NE(nullptr, floating);
  ASSERT_EQ(dsNone, floating->DockingStyle());
  TzqBarPainter* painter = floating->GetPainter();
  RECT r{};
  GetWindowRect(floating->Handle(), &r);
  // Here the space beside the links counts too, on both sides: a border of 3 and a space of 2 make
  // the window 10 wider than its client area.
  EXPECT_EQ(2 * (painter->BorderSizeX() + painter->BarHorSize()), (r.Right - r.Left) - floating->ClientWidth());
  // In height the border counts twice, while the caption area and the spaces at top and bottom
  // count once.
  EXPECT_EQ(
      2 * painter->BorderSizeY() + painter->BarCaptionAreaSize() + painter->BarTopSize() + painter->BarBottomSize(),
      (r.Bottom - r.Top) - floating->ClientHeight());
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10},
                                      {Form->Handle(), floating->Handle()}, "bars-floating-toolbar-frame.png"));
}

// A button pressed in the popup holds the mouse: moving off does not select
// another, and a release outside runs nothing and closes the popup.
TEST_F(QuickPopup, APressedButtonHoldsTheMouseAndAReleaseElsewhereClosesThePopup) {
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  // Kept to show later that the popup still open is this same one. The checks against Popup() come
  // before this pointer is used again, so it is not followed once the popup has closed.
  TzqBarPopupControl* popup = Popup();
  TzqBarItemLink* stop = popup->InternalBar()->ItemLinks()->Items(0);
  const TRect r = stop->ItemRect();
  const TPoint on = popup->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  // The click is played step by step and not through ClickAt, because the states between press and
  // release are what this test looks at.
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(on.X, on.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_EQ(Popup(), popup);
  EXPECT_EQ(stop->Control(), popup->ClickedControl());
  // The capture is what brings moves outside the popup's window to it, so both the held button and
  // the closing release depend on it.
  EXPECT_EQ(popup->Handle(), GetCapture());
  // Off the popup, over the form: still held, still selected.
  const TPoint away = Form->ClientToScreen(TPoint{300, 300});
  Drv->MoveMouse(away.X, away.Y);
  Application->ProcessMessages();
  ASSERT_EQ(Popup(), popup);
  EXPECT_EQ(stop->Control(), popup->SelectedItemControl());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // The release came over the form, so the button pressed before must not run even though it was
  // still selected.
  EXPECT_EQ(0, Stops);
  EXPECT_EQ(nullptr, Popup());
}

// With no bar in menu mode the open popup is where the keyboard navigates.
TEST_F(QuickPopup, TheArrowKeysNavigateInTheOpenPopup) {
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  // Makes sure that no bar is in menu mode, so that the navigation controller can have found its
  // bar only through the open popup.
  ASSERT_EQ(nullptr, zqBar::CurrentBarControl());
  TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
  EXPECT_EQ(Popup(), nav->NavigationBarControl());
  EXPECT_EQ(Popup()->IAccessibilityHelper(), nav->SelectedObjectParent());
  // Nothing is selected at first. Down therefore has to pick the first link and not the one after
  // it.
  EXPECT_EQ(nullptr, Popup()->SelectedItemControl());
  Drv->PressKey(VK_DOWN);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Popup());
  ASSERT_NE(nullptr, Popup()->SelectedItemControl());
  EXPECT_EQ(Popup()->InternalBar()->ItemLinks()->Items(0), Popup()->SelectedItemControl()->ItemLink());
  EXPECT_EQ(Popup()->SelectedItemControl()->IAccessibilityHelper(), nav->SelectedObject());
}

// Switches a group before and while the popup is open and reads from the recording member whether
// updates were locked at each switch.
TEST_F(QuickPopup, AGroupEnabledUnderAnOpenPopupLeavesUpdatesUnlocked) {
  TzqBarGroup* group = Manager->CreateGroup();
  // Created with the form as its owner, which frees it; there is no delete here.
  auto* member = new TLockRecorder(Form);
  member->SetBarManager(Manager);
  group->Add(member);
  group->SetEnabled(false);
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  group->SetEnabled(true);
  group->SetVisible(ivNever);
  // The three entries follow the three calls: disabled without a popup, locked; enabled under the
  // open popup, not locked; hidden under the open popup, locked again. The popup therefore makes a
  // difference to the enabling, but not to the visibility.
  EXPECT_EQ((std::vector<bool>{true, false, true}), member->Locked);
  EXPECT_NE(nullptr, Popup());
}

// The toolbar's control has no owner control and is no popup bar, while its popup has the toolbar
// as owner. Both answer with the same owner form.
TEST_F(QuickPopup, ThePopupHangsFromItsToolbarWindowAndWorksForItsForm) {
  EXPECT_EQ(nullptr, W()->GetOwnerControl());
  EXPECT_FALSE(W()->IsPopupControlBar());
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  EXPECT_EQ(W(), Popup()->GetOwnerControl());
  EXPECT_EQ(W()->GetOwnerForm(), Popup()->GetOwnerForm());
  EXPECT_TRUE(Popup()->IsPopupControlBar());
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
}

// The popup is tied to the toolbar's window and not merely to its control. Remaking the window has
// to clear all three signs of an open popup, or the mark would stay pressed with nothing hanging
// from it.
TEST_F(QuickPopup, ThePopupClosesWhenItsToolbarsWindowIsDestroyed) {
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  W()->RecreateWnd();
  Application->ProcessMessages();
  EXPECT_EQ(msNone, W()->GetMarkState());
  EXPECT_EQ(nullptr, Popup());
  EXPECT_EQ(nullptr, zqBar::SharedDesignController()->QuickControl());
}

// Hot state, selected item and mouse tracking belong to the old window. The mouse does not move
// while the window is remade, so what is read afterwards can only be carried over or cleared.
TEST_F(QuickPopup, AHotToolbarWhoseWindowIsMadeAnewStartsCold) {
  const TRect first = Tools->ItemLinks()->Items(0)->ItemRect();
  const TPoint over = W()->ClientToScreen(TPoint{(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  ASSERT_EQ(TzqBarViewState::bvsHot, W()->ViewState());
  ASSERT_NE(nullptr, W()->SelectedItemControl());
  // The three asserts make sure there is something to clear before the window is remade; a toolbar
  // that was cold anyway would pass the checks below.
  ASSERT_TRUE(Manager->IsMouseTracking(W()));
  W()->RecreateWnd();
  Application->ProcessMessages();
  // The cold state has to be that of a living new window and not of a control that has no window
  // yet.
  ASSERT_TRUE(W()->HandleAllocated());
  EXPECT_EQ(TzqBarViewState::bvsNormal, W()->ViewState());
  EXPECT_EQ(nullptr, W()->SelectedItemControl());
  EXPECT_FALSE(Manager->IsMouseTracking(W()));
  // The mouse, moved on the new window, makes it hot again.
  Drv->MoveMouse(over.X + 1, over.Y);
  Application->ProcessMessages();
  EXPECT_EQ(TzqBarViewState::bvsHot, W()->ViewState());
  EXPECT_NE(nullptr, W()->SelectedItemControl());
}

// Compares, pixel by pixel, the toolbar printed into a bitmap with the toolbar as it stands on the
// form's surface.
TEST_F(QuickPopup, APrintedToolbarLooksAsItsWindowDoesFrameAndAll) {
  // Brings frame and client area on the screen up to date, so that the comparison does not meet an
  // old picture.
  RedrawWindow(W()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  // Relative to the dock control that holds the toolbar, which is why the screen position is
  // worked out through the dock further down.
  const TRect w = W()->BoundsRect();
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(nullptr, s);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen and not with the memory DC: a new memory DC holds a monochrome
  // bitmap of one pixel, and a bitmap made to match it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w.Width(), w.Height());
  HGDIOBJ old = SelectObject(dc, bitmap);
  // PRF_NONCLIENT asks for the frame as well. Without it the edge of the bitmap would stay
  // unpainted while the screen shows a border there.
  SendMessage(W()->Handle(), WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
  TPoint dockAt = W()->DockControl()->ClientToScreen(TPoint{w.Left, w.Top});
  size_t differing = 0;
  for (Integer y = 0; y < w.Height(); ++y)
    for (Integer x = 0; x < w.Width(); ++x) {
      // The surface is one array of rows, and its rectangle tells where on the screen it starts.
      // For a surface at 40, 40 that is 720 wide, the screen point 50, 42 lies in row 2 and column
      // 10, at index 2 * 720 + 10 = 1450.
      const uint32_t p =
          s->Pixels[size_t(dockAt.Y + y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(dockAt.X + x - s->Rect.Left)];
      // The surface keeps red in the higher byte and blue in the lowest, a COLORREF the other way
      // round: 0x112233 becomes RGB(0x11, 0x22, 0x33), which is 0x332211. The top byte is left out
      // of the comparison. The result, true or false, adds 1 or 0.
      differing += GetPixel(dc, x, y) != RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted. The
  // created DC is deleted, the one from GetDC released.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(0u, differing);
}

TEST_F(QuickPopup, ThePopupJoinsTheMarkAndFollowsItsToolbar) {
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  EXPECT_EQ(W()->MarkScreenRect(), Popup()->OwnerBounds());
  ASSERT_TRUE(Popup()->IsAttachedToOwner());
  // The seam under the mark is drawn in the owner's colour, the rest of the top edge is border.
  const TRect seam = Popup()->GetOwnerLinkBounds(false);
  // More than two pixels wide, so that the middle probed below lies inside the seam and not on one
  // of its ends.
  ASSERT_GT(seam.Width(), 2);
  RedrawWindow(Popup()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  RECT w{};
  GetWindowRect(Popup()->Handle(), &w);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{w.Left - 30, w.Top - 30, w.Right + 10, w.Bottom + 10},
                                      {Form->Handle(), Popup()->Handle()}, "bars-quick-popup-seam.png"));
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Popup()->Handle());
  ASSERT_NE(s, nullptr);
  // Reads a pixel by its place in the popup's window, frame included, as the seam is given there
  // too. The window's corner from GetWindowRect turns it into a screen point, and the surface's
  // own corner into an array index.
  auto at = [&](Integer x, Integer y) {
    const uint32_t p =
        s->Pixels[size_t(w.Top + y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(w.Left + x - s->Rect.Left)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  const COLORREF owner = BrushColor(Manager->DefaultPainter()->BarControlOwnerBrush(Manager));
  EXPECT_EQ(owner, at((seam.Left + seam.Right) / 2, seam.Top));
  // The corner has to differ. A top edge drawn in the owner's colour from end to end would satisfy
  // the check before this one.
  EXPECT_NE(owner, at(0, 0));
  // Its toolbar window moves: the popup's owner is the mark where it now is.
  const TRect before = W()->MarkScreenRect();
  // Moves the toolbar's window 8 pixels to the left. The zeros for the size are ignored because of
  // SWP_NOSIZE.
  SetWindowPos(W()->Handle(), nullptr, W()->Left() - 8, W()->Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Popup());
  // The mark must really have moved, or the comparison after this one would hold with the old
  // bounds as well.
  EXPECT_NE(before, W()->MarkScreenRect());
  EXPECT_EQ(W()->MarkScreenRect(), Popup()->OwnerBounds());
}

// Runs four ways of closing one after another on the same toolbar. A way that left the popup open
// or the mark blocked would also upset the following round.
TEST_F(QuickPopup, AClickOrDoubleClickOnTheMarkAPressOutsideAndAltCloseIt) {
  struct TCase {
    const char* Name;
    std::function<void()> Close;
  } cases[] = {
      // the next case's opening click shows that the mark takes presses again
      {"a double click on the mark",
       [&] {
         // No time is added after the click that opened the popup, and the mouse has not moved, so
         // this press is the second half of a double click.
         Drv->PressButton();
         Application->ProcessMessages();
         Drv->ReleaseButton();
         Application->ProcessMessages();
       }},
      {"the mark again", [&] { ClickAt(MarkCentre()); }},
      {"a press outside",
       [&] {
         // A screen point inside the form, whose bounds reach from 40, 40 to 760, 520.
         ClickAt(TPoint{300, 400});
       }},
      {"Alt",
       [&] {
         Drv->PressKey(VK_MENU);
         Application->ProcessMessages();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickAt(MarkCentre());
    ASSERT_NE(nullptr, Popup());
    c.Close();
    EXPECT_EQ(nullptr, Popup());
    EXPECT_EQ(nullptr, zqBar::SharedDesignController()->QuickControl());
    // Not compared with msNone: after the cases that click the mark the mouse still rests on it,
    // and there it may be lit.
    EXPECT_NE(msPressed, W()->GetMarkState());
    EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  }
  // The mark opens it again afterwards.
  ClickAt(MarkCentre());
  EXPECT_NE(nullptr, Popup());
  EXPECT_EQ(0, Stops);
}

// In menu mode the press has two meanings, a press that ends the mode and a press on the mark.
// Together they must close the popup once and not open it again.
TEST_F(QuickPopup, AClickOnTheMarkClosesAPopupInMenuModeWithoutOpeningItAgain) {
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  // The keyboard selects an entry: the popup is the bar in menu mode now.
  Drv->PressKey(VK_DOWN);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Popup());
  // Without this the test would merely repeat the case in which the popup is open but not in menu
  // mode.
  ASSERT_TRUE(Popup()->IsActive());
  ClickAt(MarkCentre());
  EXPECT_EQ(nullptr, Popup());
  EXPECT_NE(msPressed, W()->GetMarkState());
  // The mark takes the next click again.
  ClickAt(MarkCentre());
  EXPECT_NE(nullptr, Popup());
}

TEST_F(QuickPopup, TheReleaseOfTheAltThatClosedItIsEatenToo) {
  // Collects the key releases that reach the form, in their order.
  std::vector<WORD> ups;
  // With the preview on, the form's own handler sees keys before the focused control does.
  Form->SetKeyPreview(true);
  Form->SetOnKeyUp([&](TObject*, WORD& Key, TShiftState) { ups.push_back(Key); });
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  // Press and release are sent apart, so that the popup can be seen closed while Alt is still
  // down.
  Drv->KeyDown(VK_MENU);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Popup());
  Drv->KeyUp(VK_MENU);
  Application->ProcessMessages();
  // An empty list: the release of Alt did not come through. The check after it makes sure that
  // this Alt did not put a bar into menu mode either.
  EXPECT_EQ(std::vector<WORD>{}, ups);
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  // The next key is the form's again.
  Drv->PressKey('Q');
  Application->ProcessMessages();
  EXPECT_EQ(std::vector<WORD>{'Q'}, ups);
}

TEST_F(QuickPopup, EscapeAndAMoveResizeOrDeactivationOfItsFormCloseIt) {
  // Filled by the one case that opens a second form; the loop deletes it and sets it back to null,
  // so the other rounds skip the deletion.
  TForm* other = nullptr;
  struct TCase {
    const char* Name;
    std::function<void()> Close;
  } cases[] = {
      {"Escape", [&] { Drv->PressKey(VK_ESCAPE); }},
      {"a move of the form", [&] { SetWindowPos(Form->Handle(), nullptr, 60, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"a resize of the form",
       [&] { SetWindowPos(Form->Handle(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER); }},
      {"another window of the program activated",
       [&] {
         other = new TForm(Application);
         other->SetPosition(poDesigned);
         other->SetBounds(700, 500, 200, 100);
         other->Show();
       }},
      {"the program deactivated", [&] { Drv->ActivateApp(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Undoes the move or resize of the round before. After the resize to 800 the buttons would all
    // fit, and the popup would have nothing to offer.
    Form->SetBounds(40, 40, 720, 480);
    SetActiveWindow(Form->Handle());
    Application->ProcessMessages();
    ASSERT_TRUE(W()->HasMark());
    ClickAt(MarkCentre());
    ASSERT_NE(nullptr, Popup());
    c.Close();
    Application->ProcessMessages();
    EXPECT_EQ(nullptr, Popup());
    EXPECT_EQ(nullptr, zqBar::SharedDesignController()->QuickControl());
    EXPECT_EQ(msNone, W()->GetMarkState());
    if (other) {
      delete other;
      other = nullptr;
    }
    // Takes back the last case's deactivation, as the checks after the loop need an active
    // program. After the other cases it asks for what already holds.
    Drv->ActivateApp(true);
  }
  // a change of the z-order alone leaves it open
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  // Position, size and activation are all held by the flags, so what reaches the form is a window
  // position message that changes nothing the popup depends on.
  SetWindowPos(Form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Application->ProcessMessages();
  EXPECT_NE(nullptr, Popup());
  EXPECT_EQ(0, Stops);
}

// A window the form owns takes the activation without the form losing its
// popup; in an MDI frame, the child's deactivation is its form's.
TEST_F(QuickPopup, AWindowTheFormOwnsKeepsItOpenAndAnMDIChildsDeactivationClosesIt) {
  // Runs with both settings for floating bars, since an owned window that takes the activation
  // could otherwise have a different effect on the popup in one of them.
  for (bool hides : {true, false}) {
    SCOPED_TRACE(hides ? "floating toolbars hidden" : "floating toolbars kept");
    Manager->SetHideFloatingBarsWhenInactive(hides);
    SetActiveWindow(Form->Handle());
    Application->ProcessMessages();
    ClickAt(MarkCentre());
    ASSERT_NE(nullptr, Popup());
    auto* owned = new TForm(Application);
    // The explicit popup parent makes the new form a window owned by the test's form, unlike the
    // second form in the test before this one, which closes the popup.
    owned->SetPopupMode(pmExplicit);
    owned->SetPopupParent(Form);
    owned->SetPosition(poDesigned);
    owned->SetBounds(700, 500, 200, 100);
    owned->Show();
    Application->ProcessMessages();
    // Shows that the activation really went over to the owned window; otherwise the popup would
    // have stayed open for a trivial reason.
    ASSERT_EQ(owned->Handle(), GetActiveWindow());
    EXPECT_NE(nullptr, Popup());
    delete owned;
    Application->ProcessMessages();
    // Closed here so that the click on the mark in the next round opens a popup and does not close
    // this one.
    if (Popup()) Popup()->CloseUp();
    Application->ProcessMessages();
  }

  // The platform has no MDI client: a window of its class stands for it.
  WNDCLASSW cls{};
  cls.lpfnWndProc = DefWindowProc;
  cls.lpszClassName = u"QuickMdiClient";
  RegisterClass(&cls);
  // Created without an owner, so nothing else frees it; the scope guard below does, even when an
  // assert leaves the test early.
  auto* frame = new TForm(nullptr);
  // The child leaves the frame before the frame goes: the fixture frees it.
  auto dropFrame = ScopeExit([&] {
    SetParent(Form->Handle(), nullptr);
    SetWindowLong(Form->Handle(), GWL_STYLE, LONG(GetWindowLong(Form->Handle(), GWL_STYLE) & ~WS_CHILD));
    delete frame;
  });
  frame->SetFormStyle(fsMDIForm);
  frame->SetPosition(poDesigned);
  frame->SetBounds(0, 0, 1000, 700);
  frame->Show();
  HWND client = CreateWindowEx(0, u"QuickMdiClient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 1000, 660, frame->Handle(),
                               nullptr, 0, nullptr);
  Form->SetFormStyle(fsMDIChild);
  // SetParent does not touch the window style, so the child style is set by hand before the form
  // goes into the client window.
  SetWindowLong(Form->Handle(), GWL_STYLE, LONG(GetWindowLong(Form->Handle(), GWL_STYLE) | WS_CHILD));
  SetParent(Form->Handle(), client);
  SetWindowPos(Form->Handle(), nullptr, 10, 10, 720, 480, SWP_NOZORDER | SWP_SHOWWINDOW);
  SetActiveWindow(frame->Handle());
  // Sent to a child, WM_MDIACTIVATE carries the window being deactivated in wParam and the one
  // being activated in lParam. Here none is left and the form is activated.
  SendMessage(Form->Handle(), WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(Form->Handle()));
  Application->ProcessMessages();
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  // A plain window next to the form, there to be named as the child that takes over.
  HWND sibling =
      CreateWindowEx(0, u"QuickMdiClient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, client, nullptr, 0, nullptr);
  // The reverse of the message above: the form is the one being left. The frame stays as it is, so
  // the closing has to come from this message.
  SendMessage(Form->Handle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Form->Handle()),
              reinterpret_cast<LPARAM>(sibling));
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Popup());
  EXPECT_EQ(msNone, W()->GetMarkState());
  EXPECT_EQ(0, Stops);
}

// The popup works for its form without taking the form to the front: a
// press in it leaves a window the form owns active.
TEST_F(QuickPopup, APressInThePopupLeavesTheActiveWindowActive) {
  Manager->SetHideFloatingBarsWhenInactive(false);
  SetActiveWindow(Form->Handle());
  Application->ProcessMessages();
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  auto* owned = new TForm(Application);
  // The guard deletes the form when the test ends, also when one of the asserts below returns
  // early.
  auto drop = ScopeExit([&] { delete owned; });
  owned->SetPopupMode(pmExplicit);
  owned->SetPopupParent(Form);
  owned->SetPosition(poDesigned);
  owned->SetBounds(700, 500, 200, 100);
  owned->Show();
  Application->ProcessMessages();
  ASSERT_EQ(owned->Handle(), GetActiveWindow());
  ASSERT_NE(nullptr, Popup());
  const TRect stop = Popup()->InternalBar()->ItemLinks()->Items(0)->ItemRect();
  const TPoint on = Popup()->ClientToScreen(TPoint{(stop.Left + stop.Right) / 2, (stop.Top + stop.Bottom) / 2});
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(on.X, on.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  // Read between press and release, while the popup is still there: the press is the moment at
  // which a window would normally be activated.
  EXPECT_EQ(owned->Handle(), GetActiveWindow());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // The button still has to run. A popup that merely ignored the press would leave the active
  // window alone as well.
  EXPECT_EQ(1, Stops);
}

TEST_F(QuickPopup, AnItemOfAnotherBarSelectedMeanwhileClosesItShortlyAfter) {
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  // The mouse goes over the menu bar's first entry.
  TzqBarControl* menu = Window(Menu);
  const TRect file = Menu->ItemLinks()->Items(0)->ItemRect();
  const TPoint over = menu->ClientToScreen(TPoint{(file.Left + file.Right) / 2, (file.Top + file.Bottom) / 2});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Popup());
  // Going over another bar's item does not close the popup at once but starts a timer.
  EXPECT_TRUE(Popup()->HidingTimerRunning());
  // The two steps enclose the delay: after 150'000 the popup is still open, after 250'000 in all
  // it is gone. A changed delay has to stay between the two or the steps must change with it.
  qvClock::Advance(150'000);
  Application->ProcessMessages();
  EXPECT_NE(nullptr, Popup());
  qvClock::Advance(100'000);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Popup());
  EXPECT_EQ(msNone, W()->GetMarkState());
}

// The keyboard stands on the mark as Alt and the arrows would put it there.
class QuickPopupByKeyboard : public QuickPopup {
 protected:
  // Turns the navigation mode on by selecting the form's default object and then moves the
  // selection to the mark. The toolbar must already be there, so the base class goes first.
  void SetUp() override {
    QuickPopup::SetUp();
    Nav = zqBar::NavigationControllerInstance();
    Nav->SelectDefaultObject(zqBar::RootHelperOfWindow(Form->Handle()));
    ASSERT_TRUE(Nav->NavigationMode());
    Nav->ChangeSelectedObject(false, Mark());
  }
  // Leaves keyboard handling and navigation mode while the form still exists, and only then lets
  // the base class take things down.
  void TearDown() override {
    Nav->StopKeyboardHandling();
    Nav->LeaveNavigationMode();
    QuickPopup::TearDown();
  }
  // Taken from the present toolbar window, so that it can be compared with what the navigation
  // controller holds.
  IzqBarAccessibilityHelper* Mark() { return W()->MarkIAccessibilityHelper(); }
  TzqBarNavigationController* Nav = nullptr;
};

// The keyboard's selection outweighs the mouse: moving onto another item of the same toolbar would
// darken the mark if the mouse alone decided.
TEST_F(QuickPopupByKeyboard, TheMarkStaysLitForTheKeyboardWhereverTheMouseGoes) {
  ASSERT_EQ(Mark(), Nav->AssignedSelectedObject());
  ASSERT_EQ(nullptr, zqBar::CurrentBarControl());
  EXPECT_EQ(msSelected, W()->GetMarkState());
  const TRect first = Tools->ItemLinks()->Items(0)->ItemRect();
  const TPoint over = W()->ClientToScreen(TPoint{(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, W()->GetMarkState());
  // The keyboard gone, the mark follows the mouse again.
  Nav->UnselectAssignedSelectedObject();
  EXPECT_EQ(msNone, W()->GetMarkState());
}

// The two rounds differ in the reason alone. After bcrCancel the mark has the keyboard again and
// is lit, after bcrEscape nothing is selected and the mark is dark.
TEST_F(QuickPopupByKeyboard, ACancelledPopupGivesTheKeyboardBackToTheMarkAndEscapeDoesNot) {
  for (TzqBarCloseUpReason reason : {bcrCancel, bcrEscape}) {
    SCOPED_TRACE(int(reason));
    // Puts the keyboard on the mark afresh, so that neither round depends on what the one before
    // left selected.
    Nav->ChangeSelectedObject(false, Mark());
    Word enter = VK_RETURN;
    ASSERT_TRUE(Mark()->ProcessNavigationKey(enter, TShiftState{}));
    Application->ProcessMessages();
    ASSERT_NE(nullptr, Popup());
    // While the popup is open the mark has given up the keyboard, so finding it selected after the
    // closing means it was given back.
    ASSERT_EQ(nullptr, Nav->AssignedSelectedObject());
    // As Alt or the loss of the focus closes it.
    Popup()->HideAll(reason);
    Application->ProcessMessages();
    EXPECT_EQ(nullptr, Popup());
    EXPECT_EQ(reason == bcrCancel ? Mark() : nullptr, Nav->AssignedSelectedObject());
    EXPECT_EQ(reason == bcrCancel ? msSelected : msNone, W()->GetMarkState());
  }
}

TEST_F(QuickPopup, TheMarkLightsUnderTheMouseOnlyOutsideMenuMode) {
  const TPoint mark = MarkCentre();
  Drv->MoveMouse(mark.X, mark.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, W()->GetMarkState());
  const TRect first = Tools->ItemLinks()->Items(0)->ItemRect();
  const TPoint over = W()->ClientToScreen(TPoint{first.Left + 3, first.Top + 3});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  // The mark has to go dark first, or the check in menu mode could not tell a mark that stayed
  // dark from one that was still lit.
  ASSERT_EQ(msNone, W()->GetMarkState());
  // In menu mode the bar's items hold the selection: the mark stays dark.
  Window(Menu)->BarGetFocus(nullptr);
  ASSERT_NE(nullptr, zqBar::CurrentBarControl());
  Drv->MoveMouse(mark.X, mark.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msNone, W()->GetMarkState());
  // Ends the menu mode that this test began by hand.
  Window(Menu)->BarLostFocus();
}

TEST_F(QuickPopup, TheMarkStaysDarkUnderTheMouseWhileAnotherWindowIsActive) {
  const TPoint mark = MarkCentre();
  auto* other = new TForm(nullptr);
  // The form has no owner, so the guard deletes it when the test ends.
  auto drop = ScopeExit([&] { delete other; });
  other->SetBounds(900, 700, 120, 80);
  other->Show();
  SetActiveWindow(other->Handle());
  Application->ProcessMessages();
  ASSERT_EQ(other->Handle(), GetActiveWindow());
  Drv->MoveMouse(mark.X, mark.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msNone, W()->GetMarkState());
  // Back in its own window, the mark lights again.
  SetActiveWindow(Form->Handle());
  // The mouse is still where the mark is, so it first goes 30 pixels to the left and then returns:
  // the mark lights on a move onto it.
  Drv->MoveMouse(mark.X - 30, mark.Y);
  Application->ProcessMessages();
  Drv->MoveMouse(mark.X, mark.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, W()->GetMarkState());
}

// Records what the customization units would be asked to show.
class TPopupRecordingDesignController : public TzqBarDesignController {
 public:
  // Counts the request and shows nothing, so no menu opens that the test would have to close.
  void ShowToolbarsPopup(TzqBarManager*, TzqBarPainter*) override { ++ToolbarsPopups; }
  void ShowCustomizePopup(TzqBarManager*, TzqBarItemLink*, TObject*) override { ++CustomizePopups; }
  int ToolbarsPopups = 0, CustomizePopups = 0;
};

class QuickPopupRecorded : public QuickPopup {
 protected:
  void SetUp() override {
    // Set before the base class builds the bars, so that the shared controller can be made from
    // this class when it is first needed. The tests assert that it was.
    zqBar::SetDesignControllerClass([]() -> TzqBarDesignController* { return new TPopupRecordingDesignController; });
    QuickPopup::SetUp();
  }
  void TearDown() override {
    QuickPopup::TearDown();
    // Goes back to null after the base class has finished, so that the tests which follow do not
    // get the recording controller.
    zqBar::SetDesignControllerClass(nullptr);
  }
  // Null when the shared controller is of another class. The tests assert the result before they
  // use the counters.
  TPopupRecordingDesignController* Controller() {
    return dynamic_cast<TPopupRecordingDesignController*>(zqBar::SharedDesignController());
  }
};

TEST_F(QuickPopupRecorded, ThePopupIsOpaqueOffersNoPopupsOfItsOwnAndClosesBeforeACaptionButton) {
  ASSERT_NE(nullptr, Controller());
  // A see-through toolbar: its popup is opaque all the same.
  Tools->SetAlphaBlendValue(128);
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  BYTE alpha = 255;
  DWORD flags = 0;
  // Three outcomes count as opaque: a window that is not layered, a layered one without LWA_ALPHA,
  // and one with an alpha of 255. The toolbar's own 128 taken over by the popup would fail.
  const bool layered = GetLayeredWindowAttributes(Popup()->Handle(), nullptr, &alpha, &flags);
  EXPECT_TRUE(!layered || !(flags & LWA_ALPHA) || alpha == 255) << int(alpha);
  // A right click on its button offers neither the toolbars nor the item's customizing menu.
  const TRect stop = Popup()->InternalBar()->ItemLinks()->Items(0)->ItemRect();
  const TPoint over = Popup()->ClientToScreen(TPoint{(stop.Left + stop.Right) / 2, (stop.Top + stop.Bottom) / 2});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  Drv->PressButton(mbRight);
  Application->ProcessMessages();
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(0, Controller()->ToolbarsPopups);
  EXPECT_EQ(0, Controller()->CustomizePopups);
  ASSERT_NE(nullptr, Popup());
  // The same click on the toolbar itself offers the toolbars.
  const TRect first = Tools->ItemLinks()->Items(0)->ItemRect();
  const TPoint onToolbar = W()->ClientToScreen(TPoint{first.Left + 3, first.Top + 3});
  Drv->MoveMouse(onToolbar.X, onToolbar.Y);
  Drv->PressButton(mbRight);
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  // The counter rises here, so the zeros above mean that the popup asked for nothing and not that
  // the recording fails.
  EXPECT_EQ(1, Controller()->ToolbarsPopups);
  // A caption button of the popup would act on a bar that is gone by then: it closes first.
  ClickAt(MarkCentre());
  // The right click on the toolbar may or may not have closed the popup. If it was still open, the
  // click above closed it and this one opens it again.
  if (!Popup()) ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  static_cast<TzqBarDockedControl*>(Popup())->ClickCaptionButton(0);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Popup());
  EXPECT_EQ(msNone, W()->GetMarkState());
}

TEST_F(QuickPopupRecorded, ARightPressLetsTheToolbarsHoldOnTheMouseGo) {
  ASSERT_NE(nullptr, Controller());
  // Sets the capture by hand in place of whatever made the toolbar hold the mouse. The right press
  // has to release it before the toolbars are offered.
  SetCapture(W()->Handle());
  const TRect first = Tools->ItemLinks()->Items(0)->ItemRect();
  const TPoint onToolbar = W()->ClientToScreen(TPoint{first.Left + 3, first.Top + 3});
  Drv->MoveMouse(onToolbar.X, onToolbar.Y);
  Drv->PressButton(mbRight);
  Application->ProcessMessages();
  EXPECT_NE(W()->Handle(), GetCapture());
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(1, Controller()->ToolbarsPopups);
}

// Changes the work area around a form that stays where it is. The form reaches from 40 to 760, so
// a work area ending at 700 cuts through it, and the popup cannot keep its right edge at a mark
// that lies further right.
TEST_F(QuickPopup, NearTheScreensEdgesItStaysInsideTheWorkArea) {
  struct TCase {
    const char* Name;
    TRect Work;  // the work area of the one monitor
    bool Above;
  } cases[] = {
      {"room below", TRect{0, 0, 1024, 768}, false},
      {"mark near the bottom", TRect{0, 0, 1024, 170}, true},
      {"mark at the right edge", TRect{0, 0, 700, 768}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMonitorDesc monitor;
    // The monitor's size is the same in all three cases; the work area alone decides where the
    // popup may go.
    monitor.Bounds = TRect{0, 0, 1024, 768};
    monitor.WorkArea = c.Work;
    monitor.Primary = true;
    Drv->SetMonitors({monitor});
    ClickAt(MarkCentre());
    ASSERT_NE(nullptr, Popup());
    RECT r{};
    GetWindowRect(Popup()->Handle(), &r);
    const TRect mark = W()->MarkScreenRect();
    EXPECT_GE(r.Left, c.Work.Left);
    EXPECT_LE(r.Right, c.Work.Right);
    if (c.Above)
      EXPECT_EQ(mark.Top, r.Bottom);
    else
      EXPECT_EQ(mark.Bottom, r.Top);
    // Closed before the monitor changes, so that each case places a newly opened popup.
    ClickAt(MarkCentre());
    ASSERT_EQ(nullptr, Popup());
  }
  // Puts back one screen with a work area ending at 728, the size the placement test at the end of
  // the file counts on.
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"one"}});
}

TEST_F(QuickPopup, AddOrRemoveButtonsSwitchesLinksAndStaysOpen) {
  Tools->SetAllowQuickCustomizing(true);
  Application->ProcessMessages();
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  std::vector<String> captions = PopupCaptions();
  // One link that did not fit and the customizing entry behind it. The ampersand in the caption
  // marks the key for the keyboard.
  ASSERT_EQ(2u, captions.size());
  EXPECT_EQ(u"&Add or Remove Buttons", captions[1]);
  TzqBarItemLink* access = Popup()->InternalBar()->ItemLinks()->Items(1);
  EXPECT_TRUE(access->BeginGroup());
  auto* item = dynamic_cast<TzqBarQuickAccessItem*>(access->Item());
  ASSERT_NE(nullptr, item);

  // Opening the menu lists every link of the toolbar, checked while visible.
  const TRect r = access->ItemRect();
  ClickAt(Popup()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  TzqBarItemLinks* entries = item->ItemLinks();
  const Integer links = Tools->ItemLinks()->AvailableItemCount();
  // Not an equality, since the list goes on after the links; the reset entry checked below stands
  // at its end.
  ASSERT_GE(entries->Count(), links);
  // An entry is an item of its own that refers to the toolbar's link. The test can therefore watch
  // both sides: whether the link is visible and whether the entry is down.
  auto* first = dynamic_cast<TzqBarQuickCustItem*>(entries->Items(0)->Item());
  ASSERT_NE(nullptr, first);
  TzqBarItemLink* carried = first->CarriedLink();
  ASSERT_EQ(Tools->ItemLinks()->AvailableItems(0), carried);
  EXPECT_TRUE(first->Down());
  // The reset entry closes the list: the manager cannot customize here.
  EXPECT_FALSE(Manager->CanCustomize());
  EXPECT_EQ(u"&Reset Toolbar", entries->Items(entries->Count() - 1)->Caption());
  EXPECT_TRUE(entries->Items(entries->Count() - 1)->BeginGroup());

  // A click hides the link, a second shows it again; the menu stays open.
  auto* menu = dynamic_cast<TCustomzqBarControl*>(Popup()->ChildBar());
  // Asserted because the cast gives null for a missing child bar as well as for one of another
  // kind.
  ASSERT_NE(nullptr, menu);
  EXPECT_NE(nullptr, dynamic_cast<TzqBarQuickAccessSubControl*>(menu));
  EXPECT_TRUE(menu->IsQuickControl());
  EXPECT_TRUE(Popup()->IsQuickControl());
  EXPECT_FALSE(W()->IsQuickControl());
  // An entry shows the link it stands for, behind a square check area.
  TzqBarItemControl* entry = entries->Items(0)->Control();
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(carried->Caption(), entry->GetCaption());
  const TRect er = entries->Items(0)->ItemRect();
  // As wide as the entry is high: an entry that is 22 high and starts at 0 has its check area from
  // 0 to 22.
  const TRect square{er.Left, er.Top, er.Left + er.Height(), er.Bottom};
  // Reads the square from the menu's window, one colour after another and row by row, so that two
  // pictures can be compared as lists.
  auto squarePixels = [&] {
    std::vector<COLORREF> r;
    HDC dc = GetDC(menu->Handle());
    for (Integer y = square.Top; y < square.Bottom; ++y)
      for (Integer x = square.Left; x < square.Right; ++x) r.push_back(GetPixel(dc, x, y));
    ReleaseDC(menu->Handle(), dc);
    return r;
  };
  std::vector<std::vector<COLORREF>> squares;
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 760, 460},
                                      {Form->Handle(), Popup()->Handle(), menu->Handle()},
                                      "bars-quick-customize-menu.png"));
  // The link begins visible, so the first click has to hide it and the second to show it. The
  // loop's value is the state expected after the click.
  for (bool visible : {false, true}) {
    const TRect e = entries->Items(0)->ItemRect();
    ClickAt(menu->ClientToScreen(TPoint{(e.Left + e.Right) / 2, (e.Top + e.Bottom) / 2}));
    EXPECT_EQ(visible, carried->Visible());
    EXPECT_EQ(visible, first->Down());
    ASSERT_NE(nullptr, Popup());
    EXPECT_TRUE(IsWindowVisible(menu->Handle()));
    // Painted at once, so that the pixels read below show the state after this click and not the
    // one before.
    RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Application->ProcessMessages();
    squares.push_back(squarePixels());
  }
  // The check mark in the square follows, with the mouse resting on the entry both times.
  EXPECT_NE(squares[0], squares[1]);
}

// An entry of "Add or Remove Buttons" shows its link's shortcut and large image.
TEST_F(QuickPopup, AnEntryShowsTheShortCutAndLargeImageOfItsLink) {
  Tools->SetAllowQuickCustomizing(true);
  TzqBarItem* item = Tools->ItemLinks()->AvailableItems(0)->Item();
  item->SetShortCut(scCtrl | u'O');
  item->SetLargeImageIndex(3);
  // Shortcut and image are set before the popup opens, since the entries are read from the menu
  // built after that.
  Application->ProcessMessages();
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  TzqBarItemLink* access = ClickAddOrRemove();
  auto* quick = dynamic_cast<TzqBarQuickAccessItem*>(access->Item());
  ASSERT_NE(nullptr, quick);
  TzqBarItemControl* entry = quick->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(TShortCut(scCtrl | u'O'), entry->GetShortCut());
  EXPECT_EQ(3, entry->GetLargeImageIndex());
  String hint, shortCut;
  // Fills both strings; the hint text is not looked at here.
  entry->GetHintTextAndShortCut(hint, shortCut);
  EXPECT_EQ(u"Ctrl+O", shortCut);
}

// Help asked over the "Add or Remove Buttons" menu closes every menu: the
// menu and the popup it hangs from.
TEST_F(QuickPopup, HelpOverItsMenuClosesTheMenuAndThePopup) {
  Tools->SetAllowQuickCustomizing(true);
  Application->ProcessMessages();
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  ClickAddOrRemove();
  auto* menu = dynamic_cast<TCustomzqBarControl*>(Popup()->ChildBar());
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(menu, zqBar::CurrentBarControl());
  // The window handle is kept because the menu's object may be gone once help has closed it, while
  // a handle can still be asked about.
  const HWND menuWindow = menu->Handle();
  // The request names the menu's window as the place help was asked for, although the message
  // itself goes to the form.
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, menuWindow, 0, MarkCentre()};
  SendMessage(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Popup());
  // Accepts a window that was destroyed as well as one that was merely hidden.
  EXPECT_FALSE(IsWindow(menuWindow) && IsWindowVisible(menuWindow));
  EXPECT_EQ(msNone, W()->GetMarkState());
  EXPECT_EQ(0, Stops);
}

// A dock that changes size closes the menus hanging from it, but not the
// quick popup's chain: the popup follows its toolbar.
TEST_F(QuickPopup, ADockChangingSizeClosesAMenuButNotThePopupAndItsMenu) {
  TzqDockControl* dock = W()->DockControl();
  ASSERT_NE(nullptr, dock);
  // A menu of the menu bar closes.
  TzqBarItemLink* file = Menu->ItemLinks()->Items(0);
  const TRect f = file->ItemRect();
  ClickAt(Window(Menu)->ClientToScreen(TPoint{(f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2}));
  ASSERT_NE(nullptr, zqBar::CurrentBarControl());
  // The sunken border is a simple way to change the dock's size without touching the toolbars in
  // it.
  Manager->SetSunkenBorder(true);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  // Taken back so that switching it on in the second half changes the size again.
  Manager->SetSunkenBorder(false);
  Application->ProcessMessages();

  Tools->SetAllowQuickCustomizing(true);
  Application->ProcessMessages();
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  ClickAddOrRemove();
  auto* menu = dynamic_cast<TCustomzqBarControl*>(Popup()->ChildBar());
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(menu, zqBar::CurrentBarControl());
  const Integer height = dock->Height();
  Manager->SetSunkenBorder(true);
  Application->ProcessMessages();
  // A dock that kept its height would leave the menu open whatever the rule is, so the change is
  // asserted first.
  ASSERT_NE(height, dock->Height());
  ASSERT_NE(nullptr, Popup());
  EXPECT_EQ(menu, zqBar::CurrentBarControl());
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  EXPECT_EQ(msPressed, W()->GetMarkState());
}

// A user dock changing size leaves alone the menus of a toolbar that is not
// in a user dock: a floating one's menu stays open.
TEST_F(QuickPopup, AUserDockChangingSizeLeavesAFloatingToolbarsMenuOpen) {
  auto* user = new TzqBarDockControl(Form);
  user->SetParent(Form);
  user->SetBarManager(Manager);
  user->SetDockAlign(dalBottom);
  // A toolbar of its own goes into the user dock, so that the dock has something to hold and a
  // height that can change.
  TzqBar* extra = Manager->Bars()->Add();
  extra->SetCaption(u"Extra");
  extra->Move(user, 0, 0);
  extra->SetVisible(true);
  // Floats the menu bar to the right of the form, which ends at 760. It is then in no dock at all.
  Menu->Move(780, 60);
  Application->ProcessMessages();
  ASSERT_EQ(dsNone, Menu->DockingStyle());
  TzqBarItemLink* file = Menu->ItemLinks()->Items(0);
  const TRect f = file->ItemRect();
  ClickAt(Window(Menu)->ClientToScreen(TPoint{(f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2}));
  auto* menu = zqBar::CurrentBarControl();
  ASSERT_NE(nullptr, menu);
  const Integer height = user->Height();
  user->SetSunkenBorder(true);
  Application->ProcessMessages();
  ASSERT_NE(height, user->Height());
  // The same menu as before the dock changed, not one opened anew.
  EXPECT_EQ(menu, zqBar::CurrentBarControl());
  Drv->PressKey(VK_ESCAPE);
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
}

// The "Add or Remove Buttons" item and its entries go with their popup: a
// popup opened again and again keeps no more items than the first.
TEST_F(QuickPopup, ItsInternalItemsGoWithIt) {
  Tools->SetAllowQuickCustomizing(true);
  Application->ProcessMessages();
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  std::vector<Integer> counts;
  for (int i = 0; i < 3; ++i) {
    ClickAt(MarkCentre());
    ASSERT_NE(nullptr, Popup());
    ClickAddOrRemove();
    ASSERT_NE(nullptr, Popup()->ChildBar());
    // Counted while popup and menu are both open, when the items exist.
    counts.push_back(controller->InternalItemCount());
    // Two presses: one for the menu, one for the popup it hangs from.
    Drv->PressKey(VK_ESCAPE);
    Drv->PressKey(VK_ESCAPE);
    Application->ProcessMessages();
    ASSERT_EQ(nullptr, Popup());
  }
  EXPECT_GT(counts[0], 1);
  // Items left behind by a round would add up, as in 5, 10, 15 where 5, 5, 5 is wanted.
  EXPECT_EQ((std::vector<Integer>{counts[0], counts[0], counts[0]}), counts);
  // An entry's click runs while its popup closes: the items go only later.
  EXPECT_EQ(counts[0], controller->InternalItemCount());
}

TEST_F(QuickPopup, OpeningThePopupAndItsMenuLeavesTheLayoutUnmodified) {
  Tools->SetAllowQuickCustomizing(true);
  Application->ProcessMessages();
  // Cleared after the toolbar has been set up, as allowing quick customizing may itself count as a
  // change. What is found later then comes from opening and closing.
  Manager->SetModified(false);
  ClickAt(MarkCentre());
  ASSERT_NE(nullptr, Popup());
  EXPECT_FALSE(Manager->Modified());
  ClickAddOrRemove();
  ASSERT_NE(nullptr, Popup()->ChildBar());
  EXPECT_FALSE(Manager->Modified());
  Drv->PressKey(VK_ESCAPE);
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_FALSE(Manager->Modified());
}

// A popup that asks for the application's mouse moves and to close on F5.
class TWatchingQuickControl : public TzqBarQuickControl {
 public:
  using TzqBarQuickControl::TzqBarQuickControl;
  bool WantsGlobalMouseMove() override { return true; }
  // The list pointer is followed unchecked, so it has to be set before the popup is shown.
  void GlobalMouseMove(const TPoint& P) override { Moves->push_back(P); }
  // Bit 31 of the key data is set for a release and clear for a press, so F5 closes the popup when
  // it goes down and not when it comes up.
  bool ClosesOnKey(Word AKey, LPARAM AKeyData) override { return AKey == VK_F5 && !(AKeyData & 0x80000000); }
  // Belongs to the test, which must keep it alive as long as the popup can still hear the mouse.
  std::vector<TPoint>* Moves = nullptr;
};

TEST_F(QuickPopup, AnOpenPopupHearsTheMouseAndClosesOnTheKeysItAsksFor) {
  std::vector<TPoint> moves;
  // The caller's painter draws the popup.
  TzqBarFlatPainter painter;
  auto* popup = new TWatchingQuickControl(Manager);
  popup->Moves = &moves;
  popup->InitPopup(nullptr, Tools);
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  // Shown through the controller without any mark: a rectangle of 20 by 20 pixels on the screen
  // takes the mark's place.
  controller->ShowQuickControl(popup, &painter, TRect{500, 120, 520, 140});
  Application->ProcessMessages();
  ASSERT_EQ(popup, controller->QuickControl());
  EXPECT_EQ(&painter, popup->GetPainter());
  Drv->MoveMouse(300, 300);
  Application->ProcessMessages();
  Drv->MoveMouse(310, 305);
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<TPoint>{TPoint{300, 300}, TPoint{310, 305}}), moves);
  // A key the popup did not ask for comes first and must leave it open; otherwise a popup closing
  // on just anything would pass.
  Drv->PressKey(VK_F6);
  Application->ProcessMessages();
  ASSERT_EQ(popup, controller->QuickControl());
  Drv->PressKey(VK_F5);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, controller->QuickControl());
}

// A form at a place of the screen with one toolbar docked at one of its sides.
class QuickPopupPlacement : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    // Puts the clock into the tests' hands, which the Advance call below relies on. TearDown gives
    // it back.
    qvClock::Drive(true);
    Manager = new TzqBarManager(Form);
  }
  void TearDown() override {
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  // Builds the toolbar in full before the form is shown and the messages run, then returns its
  // control. The form is placed first, so the toolbar is laid out for the side and size of the
  // case.
  TzqBarControl* ShowBar(TzqBarDockingStyle AStyle, const TRect& AFormBounds) {
    Form->SetBounds(AFormBounds.Left, AFormBounds.Top, AFormBounds.Width(), AFormBounds.Height());
    TzqBar* bar = Manager->Bars()->Add();
    bar->SetCaption(u"Side");
    bar->SetDockingStyle(AStyle);
    for (const char16_t* caption : {u"Open", u"Save", u"Print"}) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      bar->ItemLinks()->Add(item);
    }
    bar->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
    return bar->BarControl();
  }
  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
};

// The forms are put against the edge in question: 624 plus a width of 400 ends at 1024, and 428
// plus a height of 300 ends at 728. There the popup has no room on its usual side and has to turn
// to the other.
TEST_F(QuickPopupPlacement, ThePopupOpensInsideTheWorkAreaBesideTheMark) {
  // The one screen is 1024 x 768 with its work area ending at 728.
  struct TCase {
    const char* Name;
    TzqBarDockingStyle Style;
    TRect Form;
    const char* Where;  // "below", "above", "left", "right"
  } cases[] = {
      {"top, at the right edge of the screen", dsTop, TRect{624, 100, 1024, 400}, "below"},
      {"bottom, at the bottom of the work area", dsBottom, TRect{100, 428, 500, 728}, "above"},
      {"right, at the right edge of the screen", dsRight, TRect{724, 100, 1024, 400}, "left"},
      {"left, with room on its right", dsLeft, TRect{100, 100, 400, 400}, "right"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TzqBarControl* w = ShowBar(c.Style, c.Form);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(w->HasMark());
    // Both sides are booleans: a toolbar at the left or right has to be vertical, one at the top
    // or bottom must not be.
    EXPECT_EQ(c.Style == dsLeft || c.Style == dsRight, w->IsRealVertical());
    const TRect mark = w->MarkScreenRect();
    // Keeps this click apart from the one of the round before, as ClickAt does in the other
    // fixture.
    qvClock::Advance(1'000'000);
    Drv->Click((mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2);
    Application->ProcessMessages();
    TzqBarPopupControl* popup = w->QuickPopup();
    ASSERT_NE(nullptr, popup);
    RECT r{};
    GetWindowRect(popup->Handle(), &r);
    EXPECT_GE(r.Left, 0);
    EXPECT_LE(r.Right, 1024);
    EXPECT_GE(r.Top, 0);
    // The work area's bottom and not the screen's, so a popup that covers the strip from 728 to
    // 768 fails.
    EXPECT_LE(r.Bottom, 728);
    const std::string where = c.Where;
    if (where == "below") {
      EXPECT_EQ(mark.Bottom, r.Top);
      EXPECT_EQ(mark.Right, r.Right);
    } else if (where == "above") {
      EXPECT_EQ(mark.Top, r.Bottom);
    } else if (where == "left") {
      EXPECT_EQ(mark.Left, r.Right);
    } else {
      EXPECT_EQ(mark.Right, r.Left);
      EXPECT_EQ(mark.Top, r.Top);
    }
    // Takes the mark out of its pressed state before the toolbar under it is deleted.
    w->SetMarkState(msNone);
    Application->ProcessMessages();
    // The round's toolbar is the manager's only one, so it is at index 0. With it gone, the next
    // round starts from an empty form.
    delete Manager->Bars()->Items(0);
    Application->ProcessMessages();
  }
}

}  // namespace
