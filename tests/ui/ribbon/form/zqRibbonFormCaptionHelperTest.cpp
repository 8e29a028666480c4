// The ribbon form's caption helper and the form itself, on the memory-only
// display, driven with the mouse at the pixels where the caption draws.
#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"

#include <algorithm>
#include "core/Clock.h"
#include "ui/foundation/cxControls.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {

using namespace qvRibbonFormTest;
using RibbonFormCaption = TRibbonFormTest;

// Shared by the two callbacks below; the unit test empties it before each case.
std::vector<std::string>& UxThemeCalls() {
  static std::vector<std::string> calls;
  return calls;
}
HRESULT FakeBufferedPaintInit() {
  UxThemeCalls().push_back("init");
  return S_OK;
}
HRESULT FakeBufferedPaintUnInit() {
  UxThemeCalls().push_back("uninit");
  return S_OK;
}

// A missing region never counts as equal, so a null answer from the helper fails the check.
bool SameCaptionRgn(HRGN A, HRGN B) { return A && B && EqualRgn(A, B); }

HRGN CaptionRectRgn(Integer L, Integer T, Integer R, Integer B) { return CreateRectRgn(L, T, R, B); }

// ---- layout of a normal form --------------------------------------------------------------------

TEST_F(RibbonFormCaption, ANormalFormKeepsItsBordersAndTheRibbonDrawsItsCaptionAndButtons) {
  MakeForm();
  RECT client{};
  GetClientRect(HostForm->Handle(), &client);
  // 800 loses 4 on each side and 600 loses 4 at the bottom. There is no top border, because the
  // ribbon draws the caption in the client area.
  EXPECT_EQ(Box(0, 0, 792, 596), TRect(client));  // only the borders are frame
  // buttons 36 x 22 from the right, centred in the 24-pixel caption
  EXPECT_EQ(Box(756, 1, 792, 23), Helper->BorderIconBounds(biSystemMenu));
  EXPECT_EQ(Box(720, 1, 756, 23), Helper->BorderIconBounds(biMaximize));
  EXPECT_EQ(Box(684, 1, 720, 23), Helper->BorderIconBounds(biMinimize));
  EXPECT_EQ(TRect(), Helper->BorderIconBounds(biHelp));
  EXPECT_EQ(Box(684, 1, 792, 23), Helper->BorderIconsArea());
  // Client coordinates again: the window is 800 wide and its left edge lies 4 pixels left of the
  // client area, hence -4 to 796.
  EXPECT_EQ(Box(-4, 0, 796, 24), Helper->FormCaptionDrawBounds());
  // the form icon after the system menu's place, the text between it and the buttons
  // (the system menu's place is 4..22 high below the 4-pixel frame margin)
  EXPECT_EQ(Box(0, 4, 24, 22), Helper->SysMenuBounds());
  EXPECT_EQ(Box(2, 3, 18, 19), Helper->SysMenuIconBounds());
  // Runs from the icon's right edge, 18, to the leftmost button's left edge, 684.
  EXPECT_EQ(Box(18, 1, 684, 24), Helper->TextBounds());
  // what shows: the caption colour, the buttons, the borders and the round corner
  EXPECT_EQ(kCaptionActive, PixelAt(300, 10));
  // PixelAt takes window coordinates, so the 4 is the left border in front of the client area. Row
  // 3 keeps clear of the black mark in the button's middle.
  EXPECT_EQ(ButtonColor(bisNormal), PixelAt(4 + 760, 3));
  EXPECT_EQ(kBorder, PixelAt(1, 300));
  EXPECT_EQ(kClient, PixelAt(300, 60));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist. Rounded corners make it complex,
  // where a plain rectangle would give SIMPLEREGION.
  ASSERT_EQ(COMPLEXREGION, GetWindowRgn(HostForm->Handle(), region));
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 400, 0));
  DeleteObject(region);
  SavePng("ribbon-form-active");
}

TEST_F(RibbonFormCaption, TheCaptionRegionsCutTheBordersTheApplicationButtonAndTheContexts) {
  MakeForm();
  Fake->Contexts = {300, 0, 400, 24};
  Fake->Extension = {500, 24, 600, 40};
  TzqRibbonFormData data = HostForm->FormData();
  data.Active = !data.Active;  // new facts: recalculated
  // The new rectangles are not part of the window facts, so without the flipped flag the helper
  // would keep its old regions.
  Helper->CheckWindowStates(data);
  HRGN r0 = CaptionRectRgn(0, 0, 800, 24);
  EXPECT_TRUE(SameCaptionRgn(r0, Helper->FormCaptionRegion(0)));
  // Region 1 is region 0 without the two 4-pixel side borders: 800 becomes 792.
  HRGN r1 = CaptionRectRgn(0, 0, 792, 24);
  EXPECT_TRUE(SameCaptionRgn(r1, Helper->FormCaptionRegion(1)));
  // Region 2 starts at 40, after the application button, leaves a gap from 300 to 400 for the
  // contexts, and gains the extension below the caption.
  HRGN r2 = CaptionRectRgn(40, 0, 300, 24);
  HRGN part = CaptionRectRgn(400, 0, 792, 24);
  CombineRgn(r2, r2, part, RGN_OR);
  SetRectRgn(part, 500, 24, 600, 40);
  CombineRgn(r2, r2, part, RGN_OR);
  EXPECT_TRUE(SameCaptionRgn(r2, Helper->FormCaptionRegion(2)));
  // Only the test's own regions are deleted. Those from FormCaptionRegion stay with the helper.
  for (HRGN h : {r0, r1, r2, part}) DeleteObject(h);
}

// ---- window facts -----------------------------------------------------------------------------

TEST_F(RibbonFormCaption, AFormWithoutButtonsDrawsNoneAndATopRightClickPressesNothing) {
  MakeForm();
  HostForm->SetBorderIcons({});
  HostForm->UpdateBorderIcons();
  // Drops what was drawn while the buttons still existed, so that the list shows only the repaint
  // below.
  Fake->Icons.clear();
  Fake->Invalidate();
  Pump();
  EXPECT_TRUE(Fake->Icons.empty());
  // With no buttons the text may run to the end of the client area, 792 instead of 684.
  EXPECT_EQ(792, Helper->TextBounds().Right);
  // Client x 785 is where the close button, 756 to 792, was before the icons were taken away.
  const TPoint corner = ScreenOf(4 + 785, 5);
  EXPECT_FALSE(Helper->MouseDown(corner, mbLeft));
  qvHeadless::Driver().Click(corner.X, corner.Y);
  Pump();
  EXPECT_TRUE(SysCommands().empty());
  EXPECT_EQ(tbiNone, Helper->PressedBorderIcon());
}

TEST_F(RibbonFormCaption, AMinimizedNonAppFormIsAllCaptionWithShorterButtonsAndAMovedIcon) {
  MakeForm();
  ShowWindow(HostForm->Handle(), SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(IsIconic(HostForm->Handle()));
  ASSERT_TRUE(zqRibbonFormCaptionHelper::IsChildOrNonAppWindow(HostForm->Handle()));
  const TRect bounds = Helper->FormData().Bounds;
  // State 1 is the minimized form; the maximized one reports 2.
  EXPECT_EQ(1, Helper->FormData().State);
  EXPECT_EQ(bounds.Height(), Helper->GetWindowCaptionHeight());
  RECT wr{};
  GetWindowRect(HostForm->Handle(), &wr);
  // One point just inside each of two opposite corners stands for the whole window being caption.
  for (const TPoint p : {TPoint{wr.Left + 1, wr.Top + 1}, TPoint{wr.Right - 2, wr.Bottom - 2}})
    EXPECT_TRUE(Helper->IsInCaptionArea(p.X, p.Y));
  // the buttons take the window height less one pixel, cut from the bottom
  const Integer cy = GetSystemMetrics(SM_CYSIZE), d = bounds.Height() - cy;
  // The top offset is half the spare height, rounded up. With d of 5 and cy of 22 it is 3, and the
  // bottom is 3 + 22 - 1 = 24.
  EXPECT_EQ(d - d / 2 + cy - 1, Helper->BorderIconBounds(biSystemMenu).Bottom);
  const Integer size = GetSystemMetrics(SM_CYSMICON);
  const TRect m = zqRibbonFormCaptionHelper::GetWindowBorderMargins(HostForm->Handle());
  // The icon is centred in the system menu's place and raised by 2; the minimized form then moves
  // it down 4 and starts it at 6.
  const Integer top = m.Top + (Helper->SysMenuBounds().Height() - size) / 2 - 2;
  EXPECT_EQ(Box(6, top + 4, 6 + size, top + 4 + size), Helper->SysMenuIconBounds());
  // a minimized form is a rectangle
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // ERROR is the answer for a window that has no region set.
  EXPECT_EQ(ERROR, GetWindowRgn(HostForm->Handle(), region));
  DeleteObject(region);
}

TEST_F(RibbonFormCaption, AMinimizedAppWindowIsNotRecalculated) {
  MakeForm();
  // This style is what sets the case apart from the minimized form in the test before, which did
  // recalculate.
  SetWindowLong(HostForm->Handle(), GWL_EXSTYLE, GetWindowLong(HostForm->Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
  ShowWindow(HostForm->Handle(), SW_MINIMIZE);
  Pump();
  const Integer before = Helper->CalculateCount();
  TzqRibbonFormData data = Helper->FormData();
  // On a normal form this change would cause a recalculation, so an unchanged count shows that the
  // minimized state stopped it.
  data.Active = !data.Active;
  Helper->CheckWindowStates(data);
  EXPECT_EQ(before, Helper->CalculateCount());
}

TEST_F(RibbonFormCaption, AMaximizedFormFillsTheWorkAreaWithItsCaptionRegionUncut) {
  MakeForm();
  qvHeadless::Driver().Click(ButtonPoint(biMaximize).X, ButtonPoint(biMaximize).Y);
  Pump();
  ASSERT_TRUE(IsZoomed(HostForm->Handle()));
  RECT wr{};
  GetWindowRect(HostForm->Handle(), &wr);
  EXPECT_EQ(Box(0, 0, 1024, 728), TRect(wr));  // the headless screen less its task bar
  // A maximized form has no side borders to cut, so the first two regions are the same.
  EXPECT_TRUE(SameCaptionRgn(Helper->FormCaptionRegion(0), Helper->FormCaptionRegion(1)));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ERROR, GetWindowRgn(HostForm->Handle(), region));
  DeleteObject(region);
  // the maximize button became a restore button
  Fake->Icons.clear();
  Fake->Invalidate();
  Pump();
  // Checked with ASSERT because the next line reads the third entry. That entry is the maximize
  // button's, and its kind is the first character of the text.
  ASSERT_EQ(3u, Fake->Icons.size());
  EXPECT_EQ(std::to_string(int(bdiRestore)), Fake->Icons[2].substr(0, 1));
  SavePng("ribbon-form-maximized");
  // and restores it
  qvHeadless::Driver().Click(ButtonPoint(biMaximize).X, ButtonPoint(biMaximize).Y);
  Pump();
  EXPECT_FALSE(IsZoomed(HostForm->Handle()));
  // Both clicks went to the same button, so the command follows the form's state at the time of
  // the click.
  EXPECT_EQ((std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}), SysCommands());
}

TEST_F(RibbonFormCaption, WithGlassNoButtonIsDrawnOrPressedAndTheSystemsBoundsAreUsed) {
  // Switched on before the form is made, so that the form has glass from its first layout.
  Dwm->Fake.Enabled = true;
  MakeForm();
  ASSERT_TRUE(HostForm->IsGlassActive());
  // The system's bounds are relative to the window and the helper's to the client area, so both
  // edges move left by the border.
  const Integer shift = zqRibbonFormCaptionHelper::GetWindowBorderMargins(HostForm->Handle()).Right;
  EXPECT_EQ(Box(600 - shift, 0, 700 - shift, 20), Helper->BorderIconsArea());
  Fake->Icons.clear();
  Fake->Invalidate();
  Pump();
  EXPECT_TRUE(Fake->Icons.empty());
  EXPECT_FALSE(Helper->MouseDown(ScreenOf(4 + 650 - shift, 10), mbLeft));
  // the glass strip: caption plus extension, and 4 more when maximized
  ASSERT_FALSE(Dwm->Fake.Extended.empty());
  // Caption height 24 plus an extension of 0.
  EXPECT_EQ(24, Dwm->Fake.Extended.back().cyTopHeight);
  HostForm->ExtendGlassFrame(true);
  // The same strip with the 4 pixels for a maximized form: 24 + 4 = 28.
  EXPECT_EQ(28, Dwm->Fake.Extended.back().cyTopHeight);
  // a form that forbids glass gets none
  HostForm->SetDisableAero(true);
  EXPECT_EQ(0, Dwm->Fake.Extended.back().cyTopHeight);
  EXPECT_FALSE(HostForm->IsGlassActive());
}

TEST_F(RibbonFormCaption, IdenticalWindowFactsRecalculateNothing) {
  MakeForm();
  // Taken as a copy, so that the helper is handed exactly the facts it already has.
  const TzqRibbonFormData data = Helper->FormData();
  const Integer before = Helper->CalculateCount();
  Helper->CheckWindowStates(data);
  Helper->CheckWindowStates(data);
  EXPECT_EQ(before, Helper->CalculateCount());
  TzqRibbonFormData other = data;
  // One pixel of width is enough to count as a change, and it costs exactly one recalculation.
  other.Bounds.Right += 1;
  Helper->CheckWindowStates(other);
  EXPECT_EQ(before + 1, Helper->CalculateCount());
}

TEST_F(RibbonFormCaption, TheHelperForwardsItsQuestionsAndFallsBackForTheWindowColour) {
  MakeForm();
  EXPECT_EQ(clRed, Helper->GetWindowColor());
  EXPECT_EQ(String(u"Taskbar"), Helper->GetTaskbarCaption());
  Integer loaded = 0, current = 0;
  Fake->SetHeight(90);
  Helper->GetDesignInfo(loaded, current);
  EXPECT_EQ(80, loaded);
  EXPECT_EQ(90, current);
  EXPECT_TRUE(Helper->IsTopmostControl(Fake));
  EXPECT_FALSE(Helper->IsTopmostControl(HostForm));
  Fake->Calls.clear();
  Helper->CaptionChanged();
  Helper->RibbonFormResized();
  EXPECT_EQ((std::vector<std::string>{"CaptionChanged", "RibbonFormResized"}), Fake->Calls);
  // a control that does not paint the frame: the form's colour, else the face colour
  auto* plain = new TcxControl(HostForm);
  HostForm->SetColor(clLime);
  {
    // The helper lives in its own block so that it is gone before its control is deleted.
    TzqRibbonFormCaptionHelper helper(plain);
    EXPECT_EQ(clLime, helper.GetWindowColor());
  }
  delete plain;
  auto* lone = new TcxControl(nullptr);
  {
    // This control has no owner and no parent, so there is no form to take a colour from.
    TzqRibbonFormCaptionHelper helper(lone);
    EXPECT_EQ(clBtnFace, helper.GetWindowColor());
  }
  delete lone;
}

TEST_F(RibbonFormCaption, TheWindowCaptionBoundsLoseTheBorderMarginsWhenMaximized) {
  MakeForm();
  EXPECT_EQ(Box(0, 0, 800, 24), Helper->GetWindowCaptionBounds());
  ShowWindow(HostForm->Handle(), SW_MAXIMIZE);
  Pump();
  ASSERT_EQ(2, Helper->FormData().State);
  const TRect m = zqRibbonFormCaptionHelper::GetWindowBorderMargins(HostForm->Handle());
  // With zero margins the comparison below would hold without proving anything.
  ASSERT_GT(m.Left, 0);
  const TRect b = Helper->FormData().Bounds;
  // The caption moves in by the left, top and right margins but keeps its height of 24, because
  // the top margin is added to both of its edges.
  EXPECT_EQ(Box(b.Left + m.Left, b.Top + m.Top, b.Right - m.Right, b.Top + m.Top + 24),
            Helper->GetWindowCaptionBounds());
}

TEST_F(RibbonFormCaption, TheBorderMarginsLeaveOutTheCaptionUnlessTheWindowHasNoFrame) {
  MakeForm();
  const HWND h = HostForm->Handle();
  const TRect frame = zqRibbonFormCaptionHelper::GetWindowFrameMargins(h);
  ASSERT_GT(frame.Left, 0);
  const TRect border = zqRibbonFormCaptionHelper::GetWindowBorderMargins(h);
  // Only the top differs: the frame margin there includes the system caption, which the border
  // margin subtracts.
  EXPECT_EQ(Box(frame.Left, frame.Top - GetSystemMetrics(SM_CYCAPTION), frame.Right, frame.Bottom), border);
  // a window without a frame, and an iconic one, have no margins at all
  HWND bare = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, 0, nullptr);
  // Checked on both functions, as subtracting the caption height from a zero margin would give a
  // negative top.
  EXPECT_EQ(TRect(), zqRibbonFormCaptionHelper::GetWindowFrameMargins(bare));
  EXPECT_EQ(TRect(), zqRibbonFormCaptionHelper::GetWindowBorderMargins(bare));
  DestroyWindow(bare);
  ShowWindow(h, SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(IsIconic(h));
  EXPECT_EQ(TRect(), zqRibbonFormCaptionHelper::GetWindowFrameMargins(h));
  EXPECT_EQ(TRect(), zqRibbonFormCaptionHelper::GetWindowBorderMargins(h));
}

// ---- hit tests --------------------------------------------------------------------------------

TEST_F(RibbonFormCaption, TheCaptionHitTestsAnswerSystemMenuButtonsAndCaption) {
  MakeForm();
  // Moves the application button right, which leaves client x 0 to 30 for the system menu to be
  // hit.
  Fake->AppButton = {30, 0, 70, 24};
  // Called directly because the window facts have not changed and CheckWindowStates would do
  // nothing.
  Helper->Calculate();
  struct TCase {
    TPoint P;  // window coordinates
    LRESULT Hit;
  };
  const TCase cases[] = {
      {{4 + 5, 5}, HTSYSMENU},     // the system menu's place, left of the application button
      {{4 + 770, 10}, HTNOWHERE},  // close
      {{4 + 700, 10}, HTNOWHERE},  // minimize
      {{4 + 300, 10}, HTCAPTION},  // the title
      {{4 + 300, 60}, HTCLIENT},   // below the caption
      {{1, 300}, HTLEFT},          // the sizing border
  };
  for (const TCase& c : cases) {
    const TPoint s = ScreenOf(c.P.X, c.P.Y);
    // The message carries screen coordinates, so each window point is shifted by the form's
    // position first.
    EXPECT_EQ(c.Hit, SendMessage(HostForm->Handle(), WM_NCHITTEST, 0, MAKELPARAM(s.X, s.Y))) << c.P.X << "," << c.P.Y;
  }
  // the application button is the ribbon's own
  const TPoint app = ScreenOf(4 + 50, 10);
  // The ribbon covers the caption, yet WindowFromPoint finds the form at the title, because the
  // ribbon passes that point through.
  EXPECT_EQ(Fake->Handle(), WindowFromPoint(app));
  const TPoint title = ScreenOf(4 + 300, 10);
  EXPECT_EQ(HostForm->Handle(), WindowFromPoint(title));
  // under someone's capture the ribbon answers for itself
  EXPECT_EQ(HTTRANSPARENT, SendMessage(Fake->Handle(), WM_NCHITTEST, 0, MAKELPARAM(title.X, title.Y)));
  // With the capture the same point answers HTCLIENT, so that the ribbon goes on getting the mouse
  // it captured.
  SetCapture(Fake->Handle());
  EXPECT_EQ(HTCLIENT, SendMessage(Fake->Handle(), WM_NCHITTEST, 0, MAKELPARAM(title.X, title.Y)));
  ReleaseCapture();
}

TEST_F(RibbonFormCaption, HoveringAButtonLightsItUntilTheCursorLeaves) {
  MakeForm();
  const TPoint close = ButtonPoint(biSystemMenu);
  qvHeadless::Driver().MoveMouse(close.X, close.Y);
  Pump();
  EXPECT_EQ(tbiSystemMenu, Helper->HotBorderIcon());
  EXPECT_TRUE(Helper->HasMouseTimer());
  // The highlight is painted at once; the timer is only there to notice that the cursor has left.
  EXPECT_EQ(ButtonColor(bisHot), PixelAt(4 + 760, 3));
  // 200 pixels down is outside the caption. The button stays lit until the timer fires, which
  // needs the clock to be moved.
  qvHeadless::Driver().MoveMouse(close.X, close.Y + 200);
  qvClock::Advance(25 * 1000);  // past the timer's 20 ms
  Pump();
  EXPECT_EQ(tbiNone, Helper->HotBorderIcon());
  EXPECT_FALSE(Helper->HasMouseTimer());
  EXPECT_EQ(ButtonColor(bisNormal), PixelAt(4 + 760, 3));
}

// ---- pressing the buttons ---------------------------------------------------------------------

TEST_F(RibbonFormCaption, PressingOnMaximizeAndReleasingOnCloseSendsNothing) {
  MakeForm();
  const TPoint max = ButtonPoint(biMaximize), close = ButtonPoint(biSystemMenu);
  auto& d = qvHeadless::Driver();
  d.MoveMouse(max.X, max.Y);
  d.PressButton();
  Pump();
  EXPECT_EQ(tbiMaximize, Helper->PressedBorderIcon());
  // The form takes the capture, not the ribbon, although the button is drawn on the ribbon.
  EXPECT_EQ(HostForm->Handle(), GetCapture());
  EXPECT_EQ(ButtonColor(bisPressed), PixelAt(4 + 730, 3));
  // The press stays with the maximize button while the cursor moves to another one.
  d.MoveMouse(close.X, close.Y);
  Pump();
  // the release itself answers True and clears the press
  EXPECT_TRUE(Helper->MouseUp(close, mbLeft));
  EXPECT_EQ(tbiNone, Helper->PressedBorderIcon());
  // The driver still holds the button down. This release arrives when nothing is pressed any more
  // and must not send a command.
  d.ReleaseButton();
  Pump();
  EXPECT_TRUE(SysCommands().empty());
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_TRUE(IsWindowVisible(HostForm->Handle()));
}

TEST_F(RibbonFormCaption, CancellingThePressClearsItAndLeavesTheCaptureToWhoeverHoldsIt) {
  MakeForm();
  const TPoint max = ButtonPoint(biMaximize);
  // Places the cursor on the button first, so that it is hot again, not normal, once the press is
  // cancelled.
  qvHeadless::Driver().MoveMouse(max.X, max.Y);
  Pump();
  ASSERT_TRUE(Helper->MouseDown(max, mbLeft));
  ASSERT_EQ(HostForm->Handle(), GetCapture());
  EXPECT_EQ(ButtonColor(bisPressed), PixelAt(4 + 730, 3));
  Helper->CancelMode();
  EXPECT_EQ(tbiNone, Helper->PressedBorderIcon());
  EXPECT_EQ(ButtonColor(bisHot), PixelAt(4 + 730, 3));
  // the press was given up: a later release no longer takes the capture back
  EXPECT_FALSE(Helper->MouseUp(max, mbLeft));
  // CancelMode leaves the capture alone, so the test gives it back itself on the next line.
  EXPECT_EQ(HostForm->Handle(), GetCapture());
  ReleaseCapture();
  EXPECT_TRUE(SysCommands().empty());
}

TEST_F(RibbonFormCaption, EachButtonSendsItsCommandWhenReleasedOverIt) {
  MakeForm();
  // Help shows only without minimize and maximize, so both are left out here.
  HostForm->SetBorderIcons({biSystemMenu, biHelp});
  HostForm->SetBorderStyle(bsDialog);
  HostForm->UpdateBorderIcons();
  Pump();
  EXPECT_EQ(TRect(), Helper->BorderIconBounds(biMinimize));
  // Stops here if the button is missing, since ButtonPoint would then give a point that is not on
  // it.
  ASSERT_NE(TRect(), Helper->BorderIconBounds(biHelp));
  const TPoint help = ButtonPoint(biHelp);
  qvHeadless::Driver().Click(help.X, help.Y);
  Pump();
  EXPECT_EQ(std::vector<WPARAM>{SC_CONTEXTHELP}, SysCommands());
  // Leaves only the close command for the second check.
  FSysCommands.clear();
  const TPoint close = ButtonPoint(biSystemMenu);
  qvHeadless::Driver().Click(close.X, close.Y);
  Pump();
  EXPECT_EQ(std::vector<WPARAM>{SC_CLOSE}, SysCommands());
  // Closing hides the form but does not free it, so TearDown can still delete it.
  EXPECT_FALSE(IsWindowVisible(HostForm->Handle()));
}

TEST_F(RibbonFormCaption, TheMinimizeButtonMinimizesAndTheCaptionMovesTheForm) {
  MakeForm();
  auto& d = qvHeadless::Driver();
  const TPoint title = ScreenOf(4 + 300, 10);
  d.MoveMouse(title.X, title.Y);
  d.PressButton();
  // the caption's move loop waits for the mouse
  Integer step = 0;
  // Runs while the move loop has no messages. It answers true as long as it supplies input: first
  // a move by 30, 20, then the release that ends the loop.
  d.SetIdleHandler([&] {
    switch (step++) {
      case 0: d.MoveMouse(title.X + 30, title.Y + 20); return true;
      case 1: d.ReleaseButton(); return true;
      default: return false;
    }
  });
  Pump();
  // The handler refers to locals of this test, so it must not outlive them.
  d.SetIdleHandler(nullptr);
  RECT wr{};
  GetWindowRect(HostForm->Handle(), &wr);
  // The window keeps its size of 800 x 600 and its corner goes from 100, 100 to 130, 120.
  EXPECT_EQ(Box(130, 120, 930, 720), TRect(wr));
  // ScreenOf counts from 100, 100 and is wrong after the move, so the point is worked out by hand.
  const TPoint min = {130 + 4 + 700, 120 + 10};
  d.Click(min.X, min.Y);
  Pump();
  EXPECT_TRUE(IsIconic(HostForm->Handle()));
}

TEST_F(RibbonFormCaption, ARightClickOnTheCaptionAsksForTheWindowMenu) {
  MakeForm();
  bool asked = false;
  auto inner = HostForm->WindowProc();
  HostForm->SetWindowProc([&](TMessage& Message) {
    if (Message.Msg == WM_APP + 0xD0) {
      // The message is recorded and not passed on, so that no menu opens and waits for input.
      asked = true;
      return;
    }
    inner(Message);
  });
  const TPoint close = ButtonPoint(biSystemMenu);
  EXPECT_FALSE(Helper->MouseUp(close, mbRight));  // not over the buttons
  EXPECT_FALSE(asked);
  const TPoint title = ScreenOf(4 + 300, 10);
  qvHeadless::Driver().Click(title.X, title.Y, mbRight);
  Pump();
  EXPECT_TRUE(asked);
  // Takes the recorder out while the flag it refers to still exists.
  HostForm->SetWindowProc(inner);
}

// ---- the window region ------------------------------------------------------------------------

TEST_F(RibbonFormCaption, TheWindowRegionRoundsTheCornersTheBorderStyleAllows) {
  struct TCase {
    TFormBorderStyle Border;
    bool AllRound;
  };
  for (const TCase c : {TCase{bsSizeable, true}, TCase{bsDialog, false}, TCase{bsSingle, false},
                        TCase{bsSizeToolWin, true}, TCase{bsToolWindow, false}}) {
    MakeForm(c.Border);
    HRGN got = Helper->GetWindowRegion();
    // The region is one pixel larger than the 800 x 600 window on the right and bottom. For styles
    // with square lower corners, only a round band of 18 rows is made.
    HRGN want = c.AllRound ? CreateRoundRectRgn(0, 0, 801, 601, 9, 9) : CreateRoundRectRgn(0, 0, 801, 18, 9, 9);
    if (!c.AllRound) {
      // Starting at row 9, this rectangle covers the lower half of the band, so its lower corners
      // become square and the top ones stay round.
      HRGN rest = CreateRectRgn(0, 9, 801, 601);
      CombineRgn(want, want, rest, RGN_OR);
      DeleteObject(rest);
    }
    EXPECT_TRUE(SameCaptionRgn(want, got)) << int(c.Border);
    // The caller owns what GetWindowRegion returns, unlike the caption regions.
    DeleteObject(got);
    DeleteObject(want);
    HostForm->SetRibbonCaptionHelper(nullptr);
    delete Helper;
    delete HostForm;
    // Each case builds a new form. The null keeps TearDown from deleting the last one a second
    // time.
    HostForm = nullptr;
  }
}

TEST_F(RibbonFormCaption, AHiddenFormTakesNoRegionUnlessAllowed) {
  MakeForm(bsSizeable, false);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  HostForm->UpdateWindowRegion();
  // The call above had no effect because the form has not been shown.
  EXPECT_EQ(ERROR, GetWindowRgn(HostForm->Handle(), region));
  HostForm->SetAllowHiddenRegion(true);
  HostForm->UpdateWindowRegion();
  EXPECT_EQ(COMPLEXREGION, GetWindowRgn(HostForm->Handle(), region));
  // detached, the form is plain again
  HostForm->SetRibbonCaptionHelper(nullptr);
  EXPECT_EQ(ERROR, GetWindowRgn(HostForm->Handle(), region));
  DeleteObject(region);
}

// ---- glass, redraw locks, clip regions --------------------------------------------------------

TEST_F(RibbonFormCaption, AGrowingGlassStripIsFilledBlackAndAnUnchangedOneDoesNothing) {
  MakeForm();
  // nothing repaints over the strip here: no composition shows it as glass
  Fake->SetVisible(false);
  auto inner = HostForm->WindowProc();
  HostForm->SetWindowProc([&](TMessage& Message) {
    if (Message.Msg == WM_ERASEBKGND) {
      // Tells the system that the background is erased, so nothing is painted over the black
      // strip.
      Message.Result = 1;
      return;
    }
    if (Message.Msg == WM_PAINT) {
      PAINTSTRUCT ps;
      // The pair validates the window without drawing. Without it WM_PAINT would keep coming and
      // the pump would not run dry.
      BeginPaint(HostForm->Handle(), &ps);
      EndPaint(HostForm->Handle(), &ps);
      return;
    }
    inner(Message);
  });
  HostForm->SetGlassFrameHeight(30);
  // Forgets the calls made up to a height of 30, so that the growth to 50 is the single entry.
  Dwm->Fake.Extended.clear();
  HostForm->SetGlassFrameHeight(50);
  ASSERT_EQ(1u, Dwm->Fake.Extended.size());
  EXPECT_EQ(50, Dwm->Fake.Extended[0].cyTopHeight);
  Pump();
  EXPECT_EQ(RGB(0, 0, 0), PixelAt(100, 30));
  EXPECT_EQ(RGB(0, 0, 0), PixelAt(799, 49));
  EXPECT_NE(RGB(0, 0, 0), PixelAt(99, 30));
  // Row 50 is the first below the strip; the added rows are 30 to 49.
  EXPECT_NE(RGB(0, 0, 0), PixelAt(100, 50));
  // shrinking fills nothing
  HDC dc = GetWindowDC(HostForm->Handle());
  // A single marked pixel in the rows that the glass gives up. Any fill while shrinking would
  // overwrite it.
  const RECT mark{100, 40, 101, 41};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(dc, &mark, brush);
  DeleteObject(brush);
  ReleaseDC(HostForm->Handle(), dc);
  HostForm->SetGlassFrameHeight(30);
  EXPECT_EQ(RGB(1, 2, 3), PixelAt(100, 40));
  HostForm->SetGlassFrameHeight(50);
  Dwm->Fake.Extended.clear();
  HostForm->SetGlassFrameHeight(50);
  // Setting the same height again does not even reach the composition library.
  EXPECT_TRUE(Dwm->Fake.Extended.empty());
  HostForm->SetWindowProc(inner);
}

TEST_F(RibbonFormCaption, FrameRedrawLocksNestAndOnlyTheOutermostPairSwitches) {
  MakeForm();
  // Making and showing the form may have sent such messages already.
  FRedraws.clear();
  HostForm->SetFrameRedraw(false);
  HostForm->SetFrameRedraw(false);
  // Two locks send one message, with 0 for off. The second lock only raises the count.
  EXPECT_EQ(std::vector<WPARAM>{0}, FRedraws);
  Fake->Calls.clear();
  HostForm->SetFrameRedraw(true);
  // One of two locks is still held here, so neither the switch nor the painting happens yet.
  EXPECT_EQ(std::vector<WPARAM>{0}, FRedraws);
  EXPECT_TRUE(Fake->Calls.empty());
  HostForm->SetFrameRedraw(true);
  EXPECT_EQ((std::vector<WPARAM>{0, 1}), FRedraws);
  EXPECT_EQ(0, HostForm->RedrawLockCount());
  // the frame is painted again at once, before any message is pumped
  EXPECT_NE(Fake->Calls.end(), std::find(Fake->Calls.begin(), Fake->Calls.end(), "DrawRibbonFormBorders"));
}

TEST_F(RibbonFormCaption, TheClipRegionOfADcWithoutOneIsTheWholePlane) {
  HDC dc = CreateCompatibleDC(nullptr);
  HRGN got = zqRibbonFormCaptionHelper::GetDCClipRegion(dc);
  // 30000 x 30000 is what the helper gives when the context has no clip region.
  HRGN want = CreateRectRgn(0, 0, 30000, 30000);
  EXPECT_TRUE(SameCaptionRgn(want, got));
  HRGN clip = CreateRectRgn(5, 5, 10, 10);
  SelectClipRgn(dc, clip);
  // Each call returns a new region owned by the caller, so the first is deleted before the
  // variable is used again.
  DeleteObject(got);
  got = zqRibbonFormCaptionHelper::GetDCClipRegion(dc);
  EXPECT_TRUE(SameCaptionRgn(clip, got));
  for (HRGN h : {got, want, clip}) DeleteObject(h);
  DeleteDC(dc);
}

// ---- the rest of the form ---------------------------------------------------------------------

TEST_F(RibbonFormCaption, TheFormShowsTheButtonsItsBorderStyleAllows) {
  MakeForm(bsSizeable, false);
  struct TCase {
    TFormBorderStyle Border;
    TBorderIcons Icons;
    TBorderIcons Visible;
  };
  // Two rules show in the table: without the system menu no button is visible, and help appears
  // only when minimize and maximize do not.
  const TCase cases[] = {
      {bsSizeable, {biSystemMenu, biMinimize, biMaximize, biHelp}, {biSystemMenu, biMinimize, biMaximize}},
      {bsSizeable, {biSystemMenu, biHelp}, {biSystemMenu, biHelp}},
      {bsSizeable, {biMinimize, biMaximize}, {}},
      {bsDialog, {biSystemMenu, biMinimize, biMaximize, biHelp}, {biSystemMenu, biHelp}},
      {bsToolWindow, {biSystemMenu, biMinimize}, {biSystemMenu}},
      {bsNone, {biSystemMenu}, {}},
  };
  for (const TCase& c : cases) {
    HostForm->SetBorderStyle(c.Border);
    HostForm->SetBorderIcons(c.Icons);
    // Compared inside EXPECT_TRUE, with the border style added to tell which row failed.
    EXPECT_TRUE(c.Visible == HostForm->GetVisibleBorderIcons()) << int(c.Border);
  }
  EXPECT_EQ(0, HostForm->GetExtraCaptionHeight(true));
}

TEST_F(RibbonFormCaption, TheFormPreviewsKeysForTheRibbonAndForgetsAFreedRememberedControl) {
  MakeForm();
  auto* edit = new TPanel(HostForm);
  edit->SetParent(HostForm);
  edit->SetBounds(10, 100, 100, 30);
  edit->SetTabStop(true);
  // The key goes to this panel, not to the ribbon, so its arrival at the ribbon shows the form's
  // preview.
  HostForm->SetActiveControl(edit);
  Pump();
  qvHeadless::Driver().PressKey(VK_F1);
  Pump();
  EXPECT_EQ(std::vector<Word>{VK_F1}, Fake->Keys);
  HostForm->SetRememberedActiveControl(edit);
  EXPECT_EQ(edit, HostForm->RememberedActiveControl());
  delete edit;
  // The form has to drop the pointer when the control is freed, or it would later give focus to a
  // deleted one.
  EXPECT_EQ(nullptr, HostForm->RememberedActiveControl());
}

TEST_F(RibbonFormCaption, AttachingAndDetachingTellTheFormsSkinThroughTheFrameMessage) {
  MakeForm();
  // The id is global, so it is kept here and put back at the end for other tests.
  const UINT saved = cxControls::FormSkinRefreshMessage;
  const UINT id = RegisterWindowMessage(u"{B2CE3777-44D8-1321-4656-12C54AA613BB}");
  std::vector<WPARAM> told;
  auto inner = HostForm->WindowProc();
  HostForm->SetWindowProc([&](TMessage& Message) {
    if (Message.Msg == id) told.push_back(Message.WParam);
    inner(Message);
  });
  cxControls::FormSkinRefreshMessage = id;
  HostForm->SetRibbonCaptionHelper(nullptr);
  HostForm->SetRibbonCaptionHelper(Helper);
  // Detaching sends 0 and attaching sends 1, in the order of the two calls.
  EXPECT_EQ((std::vector<WPARAM>{0, 1}), told);
  // before the message has an id nobody is told
  told.clear();
  // With an id of 0 both calls below must stay silent.
  cxControls::FormSkinRefreshMessage = 0;
  HostForm->SetRibbonCaptionHelper(nullptr);
  HostForm->SetRibbonCaptionHelper(Helper);
  EXPECT_TRUE(told.empty());
  cxControls::FormSkinRefreshMessage = saved;
  HostForm->SetWindowProc(inner);
}

TEST_F(RibbonFormCaption, SettingTextSilentlyChangesItWithoutTellingTheWindow) {
  MakeForm();
  Fake->Calls.clear();
  zqRibbonForm::SetWindowTextSilently(HostForm->Handle(), u"Doc - Form");
  char16_t text[64] = {};
  GetWindowText(HostForm->Handle(), text, 64);
  EXPECT_EQ(String(u"Doc - Form"), String(text));
  EXPECT_TRUE(Fake->Calls.empty());  // no WM_SETTEXT reached the form's handling
  // The change must leave the window visible, as seen in its style.
  EXPECT_TRUE(GetWindowLong(HostForm->Handle(), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(RibbonFormCaption, AnInactiveFormDrawsItsCaptionAndButtonsInactive) {
  MakeForm();
  // Sent directly, so that the form turns inactive without a second window taking the focus.
  SendMessage(HostForm->Handle(), WM_NCACTIVATE, FALSE, 0);
  Pump();
  EXPECT_FALSE(Helper->FormData().Active);
  EXPECT_EQ(kCaptionInactive, PixelAt(300, 10));
  EXPECT_EQ(ButtonColor(bisInactive), PixelAt(4 + 760, 3));
  SavePng("ribbon-form-inactive");
  // The way back matters as well: the caption has to be drawn again in the active colour.
  SendMessage(HostForm->Handle(), WM_NCACTIVATE, TRUE, 0);
  Pump();
  EXPECT_EQ(kCaptionActive, PixelAt(300, 10));
}

// ---- the unit ---------------------------------------------------------------------------------

TEST(RibbonFormUnit, BufferedPaintingStartsAndStopsWithTheUnitOnSystemsAfterVersionFive) {
  qvDynLib::RegisterBuiltinModule(u"uxtheme.dll",
                                  {{"BufferedPaintInit", 0, reinterpret_cast<void*>(&FakeBufferedPaintInit)},
                                   {"BufferedPaintUnInit", 0, reinterpret_cast<void*>(&FakeBufferedPaintUnInit)}});
  // Needed after the registration, so that the two callbacks are the functions found.
  zqUxTheme::LoadUxThemeModule();
  struct TCase {
    DWORD Major;
    std::vector<std::string> Calls;
  };
  for (const TCase& c : {TCase{5, {}}, TCase{6, {"init", "uninit"}}}) {
    qvWm::TSystemVersion version;
    version.Major = c.Major;
    // Set before InitializeUnit, which decides by the major version: 5 calls nothing, 6 calls init
    // and then uninit.
    qvWm::SetSystemVersion(version);
    UxThemeCalls().clear();
    zqRibbonForm::InitializeUnit();
    zqRibbonForm::FinalizeUnit();
    EXPECT_EQ(c.Calls, UxThemeCalls()) << c.Major;
  }
  // From here on the global state is put back: the default version first, then the standard
  // modules, then the bindings, so that later tests do not call the callbacks above.
  qvWm::SetSystemVersion(qvWm::TSystemVersion());
  qvTheme::RegisterModules();
  zqThemeManager::RebindThemeModules();
}

}  // namespace
