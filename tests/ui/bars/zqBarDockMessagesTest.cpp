/*
 * Sends window messages to bar docks and changes their settings to check how they paint, measure
 * their border, size themselves, react to clicks and keep their toolbars; a last test copies
 * settings between two item links. The fixture installs a recording design controller, then makes
 * a manager owned by the form. That manager's internal docks, or user docks made by the tests, are
 * the subjects. Painting is checked by reading pixels back, either from a memory bitmap or from
 * the headless driver's surface of the form.
 */
#include <string>
#include <vector>

#include "../foundation/ScreenShot.h"
#include "BarControlTestUtil.h"
#include "BarsTestUtil.h"
#include "platform/WinGdi.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/controlbase/cxContainer.h"

namespace {

// Records what the customization units would be asked to show.
class TRecordingDesignController : public TzqBarDesignController {
 public:
  // Notes which manager asked and shows nothing, so a test can count the requests without a menu
  // coming up.
  void ShowToolbarsPopup(TzqBarManager* ABarManager, TzqBarPainter*) override { Popups.push_back(ABarManager); }
  std::vector<TzqBarManager*> Popups;
};

// A status-bar-like toolbar window that counts how often its frame is measured.
class TStatusBarWindow : public TTestBarControl {
 public:
  using TTestBarControl::TTestBarControl;
  // Answers from a field, so that one class can stand for a status bar and, with the field off,
  // for a plain toolbar to compare with.
  bool IsStatusBar() override { return StatusBar; }
  void WndProc(TMessage& Message) override {
    // Counted before the message is passed on; the inherited handling still computes the frame as
    // usual.
    if (Message.Msg == WM_NCCALCSIZE) ++FrameCalcs;
    TTestBarControl::WndProc(Message);
  }
  bool StatusBar = true;
  int FrameCalcs = 0;
};

// A user dock whose window a test can take away.
class TOpenDockControl : public TzqBarDockControl {
 public:
  using TWinControl::DestroyHandle;
  using TzqBarDockControl::TzqBarDockControl;
};

// Fixture with a manager on the base form and the recording controller in place of the usual one.
class BarDockMessages : public TBarsTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, so that a controller created during it is already the
    // recording one. TearDown withdraws the class after the base has cleaned up.
    zqBar::SetDesignControllerClass([]() -> TzqBarDesignController* { return new TRecordingDesignController; });
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    Form->SetBounds(40, 40, 320, 200);
    Manager = new TzqBarManager(Form);
  }
  void TearDown() override {
    TBarsTest::TearDown();
    zqBar::SetDesignControllerClass(nullptr);
  }
  // A user dock on the form, joined to the manager. The size is a request: once the dock has a
  // window and no toolbars, the same call leaves it with height 0, as a test below shows.
  TOpenDockControl* UserDock() {
    auto* dock = new TOpenDockControl(Form);
    dock->SetParent(Form);
    dock->SetBarManager(Manager);
    dock->SetBounds(10, 10, 200, 40);
    return dock;
  }
  TRecordingDesignController* Controller() {
    // Null if the shared controller is of another class, which the double-click test rules out
    // before it reads the recorded popups.
    return dynamic_cast<TRecordingDesignController*>(zqBar::SharedDesignController());
  }
  // SendMessage returns after the control has handled the message, so results can be checked on
  // the next line.
  static LRESULT Send(TWinControl* AControl, UINT AMsg, WPARAM W = 0, LPARAM L = 0) {
    return SendMessage(AControl->Handle(), AMsg, W, L);
  }
  // A 4 x 4 bitmap of four coloured quarters.
  static void Checkers(TBitmap* ABitmap) {
    // A pixel is red where x and y lie in the same half: the upper left and lower right quarters.
    // (0, 0) is red, (2, 0) is blue, (3, 3) is red again.
    ABitmap->SetSize(4, 4);
    for (Integer y = 0; y < 4; ++y)
      for (Integer x = 0; x < 4; ++x) ABitmap->Canvas()->SetPixels(x, y, (x < 2) == (y < 2) ? clRed : clBlue);
  }
  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
};

TEST_F(BarDockMessages, InternalDocksTakeDoubleClicksAndStayOutOfTheDesignersView) {
  for (TzqBarDockingStyle side : {dsLeft, dsTop, dsRight, dsBottom}) {
    SCOPED_TRACE(int(side));
    const TControlStyle style = Manager->GetInternalDockControl(side)->ControlStyle();
    EXPECT_TRUE(style.Contains(csDoubleClicks));
    EXPECT_TRUE(style.Contains(csNoDesignVisible));
    // Among the four sides, the top dock alone carries this style.
    EXPECT_EQ(side == dsTop, style.Contains(csActionClient));
    EXPECT_EQ(TzqBarControl::StaticClass(), Manager->GetInternalDockControl(side)->GetBarControlClass());
  }
}

TEST_F(BarDockMessages, EraseTilesTheOwnBitmapElseTheManagersAndAnswersOne) {
  TzqDockControl* dock = Manager->GetInternalDockControl(dsTop);
  dock->SetHeight(40);
  dock->HandleNeeded();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context, not from the memory one: a fresh memory context holds a
  // monochrome bitmap, and a bitmap compatible with it would lose the colours checked below.
  HBITMAP target = CreateCompatibleBitmap(screen, 200, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, target);

  // Without a bitmap the painter fills with the dock's colour.
  EXPECT_FALSE(dock->HasBackgroundBitmap());
  // The message carries the device context to paint on in its WPARAM, so the dock can be made to
  // paint into the test's bitmap.
  EXPECT_EQ(1, Send(dock, WM_ERASEBKGND, WPARAM(dc)));
  EXPECT_EQ(COLORREF(ColorToRGB(dock->Color())), GetPixel(dc, 30, 20));

  Checkers(Manager->Backgrounds()->Bar());
  EXPECT_TRUE(dock->HasBackgroundBitmap());
  EXPECT_FALSE(dock->HasOwnBackground());
  EXPECT_EQ(1, Send(dock, WM_ERASEBKGND, WPARAM(dc)));
  // The 4 x 4 pattern repeats from the dock's corner: (5, 5) falls on (1, 1) of the second tile,
  // which is red.
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 2, 0));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 5, 5));

  // Its own bitmap wins and the dock double-buffers for it.
  TBitmap own;
  own.SetSize(2, 2);
  own.Canvas()->Brush()->SetColor(clLime);
  own.Canvas()->FillRect(TRect{0, 0, 2, 2});
  dock->SetBackgroundBitmap(&own);
  EXPECT_TRUE(dock->HasOwnBackground());
  EXPECT_TRUE(dock->DoubleBuffered());
  Send(dock, WM_ERASEBKGND, WPARAM(dc));
  // The manager's pattern would show (3, 3) here, which is red, so green proves that the dock's
  // own bitmap is used.
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 7, 3));

  // A bitmap can't be deleted while it is selected into a context, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

TEST_F(BarDockMessages, ASunkenBorderTakesAPixelOnEverySideAndIsDrawnSunken) {
  Form->Show();
  TzqDockControl* dock = Manager->GetInternalDockControl(dsTop);
  dock->SetHeight(40);
  Manager->SetSunkenBorder(true);
  dock->HandleNeeded();
  // The flag makes the system ask for the frame again although size and position stay the same; a
  // changed border would otherwise not reach the client area.
  SetWindowPos(dock->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  Checkers(Manager->Backgrounds()->Bar());
  dock->Invalidate();
  // RDW_FRAME includes the area outside the client rectangle, where the border is drawn, and
  // RDW_UPDATENOW has it painted before the call returns.
  RedrawWindow(dock->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  // One pixel on either side: the height of 40 leaves 38 inside.
  EXPECT_EQ(dock->Width() - 2, dock->ClientWidth());
  EXPECT_EQ(38, dock->ClientHeight());
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "dock-sunken-border.png"));
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(s, nullptr);
  TPoint corner = Form->ClientToScreen(TPoint{dock->Left(), dock->Top()});
  auto at = [&](Integer dx, Integer dy) {
    // The surface is one array of rows, so a screen point is made relative to the surface's corner
    // and becomes row times width plus column. The offsets count from the dock's outer corner, so
    // (0, 5) is on its left border.
    uint32_t p =
        s->Pixels[size_t(corner.Y + dy - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(corner.X + dx - s->Rect.Left)];
    // The surface keeps red in bits 16 to 23, a COLORREF in the lowest byte: 0x00FF0000 has to
    // become 0x000000FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  // The outer edge: shadow above and left, highlight below and right.
  EXPECT_EQ(COLORREF(ColorToRGB(clBtnShadow)), at(5, 0));
  EXPECT_EQ(COLORREF(ColorToRGB(clBtnShadow)), at(0, 5));
  // Row 39 is the last of the dock's 40. The samples lie five pixels along the sides, clear of the
  // corners where two colours meet.
  EXPECT_EQ(COLORREF(ColorToRGB(clBtnHighlight)), at(5, 39));
  EXPECT_EQ(COLORREF(ColorToRGB(clBtnHighlight)), at(dock->Width() - 1, 5));
}

TEST_F(BarDockMessages, DoubleClickCustomizesAndRightClickOffersTheToolbars) {
  ASSERT_NE(Controller(), nullptr);
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  top->HandleNeeded();
  Manager->SetCanCustomize(false);
  Send(top, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(Manager->IsCustomizing());
  Send(top, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  // The setting that blocks customizing by double click doesn't block the toolbars popup.
  ASSERT_EQ(1u, Controller()->Popups.size());
  EXPECT_EQ(Manager, Controller()->Popups[0]);

  Manager->SetCanCustomize(true);
  Send(top, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(Manager->IsCustomizing());
  // No toolbars popup while customizing.
  Send(top, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(1u, Controller()->Popups.size());
  // Leaves customizing mode before the teardown takes the manager away.
  Manager->Customizing(false);
}

TEST_F(BarDockMessages, AClickOnADockNeverActivatesIt) {
  TOpenDockControl* dock = UserDock();
  dock->HandleNeeded();
  // The low word tells the part of the window that was hit, the high word the mouse message behind
  // the activation.
  const LPARAM press = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
  // Whatever the form's border: a dialog-style or borderless form is no popup around the dock.
  for (TFormBorderStyle style : {bsSizeable, bsDialog, bsNone}) {
    SCOPED_TRACE(int(style));
    Form->SetBorderStyle(style);
    EXPECT_EQ(MA_NOACTIVATE, Send(dock, WM_MOUSEACTIVATE, WPARAM(Form->Handle()), press));
  }
  // In a drop-down popup the dock leaves activation to it.
  auto* popup = new TcxCustomPopupWindow(Form);
  auto* inPopup = new TOpenDockControl(popup);
  inPopup->SetParent(popup);
  inPopup->SetBarManager(Manager);
  inPopup->HandleNeeded();
  EXPECT_NE(MA_NOACTIVATE, Send(inPopup, WM_MOUSEACTIVATE, WPARAM(popup->Handle()), press));
  // The popup owns the dock inside it, so both go here.
  delete popup;
  // The refusal depends on the manager: a dock without one answers differently on the same form.
  dock->SetBarManager(nullptr);
  EXPECT_NE(MA_NOACTIVATE, Send(dock, WM_MOUSEACTIVATE, WPARAM(Form->Handle()), press));
}

TEST_F(BarDockMessages, ToolbarsOfARecreatedUserDockComeBack) {
  TOpenDockControl* dock = UserDock();
  dock->HandleNeeded();
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetCaption(u"Tools");
  bar->SetDockControl(dock);
  TzqBar* other = Manager->Bars()->Add();
  other->SetCaption(u"Other");
  other->SetDockingStyle(dsTop);
  EXPECT_FALSE(Manager->HasRestoringList());

  // Losing the window hides the dock's toolbars and notes them in the manager's list of toolbars
  // to restore.
  dock->DestroyHandle();
  ASSERT_TRUE(Manager->HasRestoringList());
  // This toolbar is already in the list, and adding it again must not enter it twice: it leaves
  // with one removal below, and the other then moves up to index 0.
  Manager->AddToRestoringList(bar);
  Manager->AddToRestoringList(other);
  EXPECT_EQ(0, Manager->IndexInRestoringList(bar));

  // Only the toolbars of this dock are shown again.
  dock->HandleNeeded();
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(-1, Manager->IndexInRestoringList(bar));
  EXPECT_FALSE(other->Visible());
  EXPECT_EQ(0, Manager->IndexInRestoringList(other));
  // Hiding a toolbar that is already hidden forgets it; a gone one leaves the list too.
  other->SetVisible(false);
  EXPECT_EQ(-1, Manager->IndexInRestoringList(other));
  Manager->AddToRestoringList(other);
  // A deleted toolbar has to take itself off the list, which would otherwise keep a dangling
  // pointer.
  delete other;
  EXPECT_EQ(0, Manager->RestoringListCount());
}

TEST_F(BarDockMessages, AnEmptyUserDockShrinksToNothingWhenResized) {
  TOpenDockControl* dock = UserDock();
  dock->HandleNeeded();
  // The same bounds as in UserDock, this time with a window: the height of 40 is not granted to a
  // dock without toolbars.
  dock->SetBounds(10, 10, 200, 40);
  EXPECT_EQ(0, dock->Height());
  dock->SetAllowZeroSizeInDesignTime(true);
  EXPECT_EQ(0, dock->GetDesignMinSize());
}

TEST_F(BarDockMessages, AUserDockLiesAlongTheTopAndItsBorderReachesItsFrame) {
  Manager->SetSunkenBorder(true);
  // Made by hand and not with UserDock, which would set bounds and a manager; this test looks at
  // the defaults and at the moment of joining.
  auto* dock = new TOpenDockControl(Form);
  dock->SetParent(Form);
  dock->HandleNeeded();
  EXPECT_EQ(dalTop, dock->DockAlign());
  EXPECT_EQ(alTop, dock->Align());
  EXPECT_EQ(0, dock->Top());
  EXPECT_EQ(Form->ClientWidth(), dock->Width());
  // The manager's border shows as soon as the dock joins it.
  EXPECT_EQ(dock->Width(), dock->ClientWidth());
  dock->SetBarManager(Manager);
  EXPECT_EQ(dock->Width() - 2, dock->ClientWidth());
  // Setting the dock's own border makes it independent of the manager. Own off against the
  // manager's on gives no border; own on against the manager's off gives two pixels less.
  dock->SetSunkenBorder(false);
  EXPECT_EQ(dock->Width(), dock->ClientWidth());
  dock->SetSunkenBorder(true);
  Manager->SetSunkenBorder(false);
  EXPECT_EQ(dock->Width() - 2, dock->ClientWidth());
  // Giving its own border up takes the manager's again.
  dock->SetUseOwnSunkenBorder(false);
  EXPECT_EQ(dock->Width(), dock->ClientWidth());
}

TEST_F(BarDockMessages, InTheDesignerAUserDockJoinsTheFormsManagerAndShowsWhereItLies) {
  // Must precede the dock's creation, since the dock looks for the form's manager while it is
  // being constructed.
  Form->SetDesigning(true);
  auto* dock = new TOpenDockControl(Form);
  EXPECT_EQ(Manager, dock->BarManager());
  dock->SetParent(Form);
  Form->Show();
  dock->SetBounds(0, 0, 200, 40);
  Application->ProcessMessages();
  // Empty, it keeps a few pixels to be found by.
  EXPECT_EQ(3, dock->ClientHeight());
  // RDW_ALLCHILDREN brings the dock's window into the repaint; without it the call might leave the
  // frame undrawn.
  RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "dock-design-frame.png"));
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(s, nullptr);
  const TPoint origin = Form->ClientToScreen(TPoint{dock->Left(), dock->Top()});
  auto at = [&](Integer dx, Integer dy) {
    uint32_t p =
        s->Pixels[size_t(origin.Y + dy - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(origin.X + dx - s->Rect.Left)];
    return COLORREF(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  };
  // A dotted frame: every other pixel of its top and bottom rows.
  const COLORREF shadow = COLORREF(ColorToRGB(clBtnShadow));
  Integer top = 0, bottom = 0;
  // Row 2 is the last of the dock's three. With every other pixel dotted, about half of a row has
  // the shadow colour: some 150 in a row of 300. The limits accept anything from a third up to
  // less than the full width, which tells dots from a solid line.
  for (Integer x = 0; x < dock->Width(); ++x) {
    top += at(x, 0) == shadow;
    bottom += at(x, 2) == shadow;
  }
  EXPECT_GE(top, dock->Width() / 3);
  EXPECT_GE(bottom, dock->Width() / 3);
  EXPECT_LT(top, dock->Width());
  // Allowed to, it takes no room at all.
  dock->SetAllowZeroSizeInDesignTime(true);
  EXPECT_EQ(0, dock->ClientHeight());
}

TEST_F(BarDockMessages, AMovedBottomDockMeasuresTheFramesOfItsStatusBars) {
  TzqDockControl* bottom = Manager->GetInternalDockControl(dsBottom);
  bottom->SetHeight(30);
  bottom->HandleNeeded();
  auto* status = new TStatusBarWindow(Manager);
  auto* plain = new TStatusBarWindow(Manager);
  plain->StatusBar = false;
  // Both windows get the same treatment, so a difference in their counts comes from IsStatusBar
  // alone.
  for (TStatusBarWindow* w : {status, plain}) {
    w->SetParent(bottom);
    w->HandleNeeded();
    bottom->AddRow()->AddCol(w);
  }
  // Creating the windows and adding the rows may have measured frames already, so counting starts
  // anew here.
  status->FrameCalcs = plain->FrameCalcs = 0;
  // The form grows by 25 pixels, which moves the bottom dock down with the form's lower edge.
  Form->SetHeight(Form->Height() + 25);
  // The dock's realignment at the end of its update may move it once more.
  EXPECT_LE(1, status->FrameCalcs);
  EXPECT_EQ(0, plain->FrameCalcs);
  // A top dock has no size grips to follow.
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  top->HandleNeeded();
  status->SetParent(top);
  bottom->RemoveBar(status, false);
  top->AddRow()->AddCol(status);
  status->FrameCalcs = 0;
  top->SetHeight(top->Height() + 5);
  EXPECT_EQ(0, status->FrameCalcs);
  // The rows were filled by hand, so the windows are taken out by hand before the docks go.
  top->RemoveBar(status, false);
  bottom->RemoveBar(plain, false);
}

// A link takes over one setting of the link that was customized.
TEST_F(BarDockMessages, ALinkCopiesTheCustomizingLinksSetting) {
  TzqBar* bar = Manager->Bars()->Add();
  auto* item = static_cast<TzqBarItem*>(Manager->AddItem(TzqBarButton::StaticClass()));
  item->SetCaption(u"Open");
  TzqBarItemLink* source = bar->ItemLinks()->Add();
  source->SetItem(item);
  // A visible link ahead of the target, so that its group boundary shows.
  bar->ItemLinks()->Add()->SetItem(static_cast<TzqBarItem*>(Manager->AddItem(TzqBarButton::StaticClass())));
  TzqBarItemLink* target = bar->ItemLinks()->Add();
  auto* other = static_cast<TzqBarItem*>(Manager->AddItem(TzqBarButton::StaticClass()));
  target->SetItem(other);

  source->SetUserPaintStyle(psCaptionGlyph);
  source->SetPosition(ipContinuesRow);
  source->SetViewLevels({ivlSmallIcon});
  source->SetButtonGroup(bgpMember);
  source->SetDistributed(false);
  source->SetBeginGroup(true);
  source->SetVisible(false);
  source->SetMostRecentlyUsed(false);
  source->SetUserCaption(u"Open file");
  source->SetUserDefine(source->UserDefine() + TzqBarUserDefines{udCaption});

  // ApplyCustomizationAction is given an action and no source; it takes the setting from the link
  // registered here.
  zqBar::SharedDesignController()->SetCustomizingItemLink(source);
  // Pairs an action with a check that its setting arrived. The actions run one after another on
  // the same target, so reset has to come last: it empties the user-defined set that the earlier
  // ones may have filled.
  struct TCase {
    TzqBarCustomizationAction Action;
    std::function<bool()> Took;
  } cases[] = {
      {caChangeButtonPaintStyle, [&] { return target->UserPaintStyle() == psCaptionGlyph; }},
      {caChangePosition, [&] { return target->Position() == ipContinuesRow; }},
      {caChangeViewLevels, [&] { return target->ViewLevels() == TzqBarItemViewLevels{ivlSmallIcon}; }},
      {caChangeButtonGroup, [&] { return target->ButtonGroup() == bgpMember; }},
      {caChangeDistributed, [&] { return !target->Distributed(); }},
      {caChangeBeginGroup, [&] { return target->BeginGroup(); }},
      {caChangeVisible, [&] { return !target->Visible(); }},
      {caChangeRecentList, [&] { return !target->MostRecentlyUsed(); }},
      {caChangeCaption, [&] { return other->Caption() == u"Open file"; }},
      {caReset, [&] { return target->UserDefine().Empty(); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.Action));
    target->ApplyCustomizationAction(c.Action);
    EXPECT_TRUE(c.Took());
  }
  EXPECT_FALSE(target->UserDefine().Contains(udPaintStyle));

  // Deleting the customizing link forgets it: nothing is copied from it any more.
  delete source;
  EXPECT_EQ(nullptr, zqBar::SharedDesignController()->CustomizingItemLink());
  // The target took ipContinuesRow from the source above. With a different value set and no source
  // left, the action must leave that value alone.
  target->SetPosition(ipBeginsNewRow);
  target->ApplyCustomizationAction(caChangePosition);
  EXPECT_EQ(ipBeginsNewRow, target->Position());
}

}  // namespace
