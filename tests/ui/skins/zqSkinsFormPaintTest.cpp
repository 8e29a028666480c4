// The skinned frame as the user sees and uses it: the caption, borders and
// client background in the colours the skin generator's rule gives, the
// caption icons under the mouse, and labels of a skinned form.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UxThemeFake.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqOffice11.h"
#include "ui/foundation/cxGeometry.h"
#include "../../support/SkinArt.h"
#include "ui/skins/zqSkinsBuiltIn.h"
#include "ui/skins/zqSkinsCore.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace zqSkinsFormPaintTest {

// Office 2007 Blue's artwork: the colours its elements were drawn in.
const qvTest::TSkinArt& Art() {
  // Built on the first call and kept for the whole run, so every test that compares colours reads
  // the same artwork object.
  static const qvTest::TSkinArt art("Office2007Blue");
  return art;
}
// Left and top belong to the rectangle, right and bottom do not: with Left 0 and Right 10, x = 9
// is inside and x = 10 is not.
bool Contains(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// The element is named without its "Form/" prefix, which is added here; s picks the state image,
// for instance kActive. The result is 0xRRGGBB, the form Pixel returns, so the two compare
// directly.
uint32_t Face(const char* AElement, int s) { return Art().Face(std::string("Form/") + AElement, s); }
uint32_t Content() { return Art().Role("window"); }
const int kActive = 4, kActiveDisabled = 9, kHot = 1, kPressed = 2;

// Gives each test a headless display with the units running and one skin controller already
// switched on. Tests make components, list them in Owned, pump the messages and then read pixels
// or the view info of the form's controller. The base is used as it stands and is also extended by
// the scroll bar fixture below.
class SkinnedFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    // Each test registers the same units again, so the registry has to be empty first. The
    // registrations must all be in before InitializeUnits runs them.
    qvUnits::Clear();
    zqCore::RegisterUnit();
    cxControls::RegisterUnit();
    cxLookAndFeelPainters::RegisterUnit();
    cxLookAndFeels::RegisterUnit();
    zqOffice11::RegisterUnit();
    zqSkinsBuiltIn::RegisterUnits();
    zqSkinsForm::RegisterUnit();
    InitializeUnits();
    // The units' first loads put the platform's theme module in place: the fake comes after them.
    zqUxTheme::LoadUxThemeModule();
    Theme = std::make_unique<TUxThemeFake>(true);
    // It has no owner, so TearDown deletes it. The skin is named before native style is switched
    // off, which means skinning starts with the wanted skin already chosen.
    Controller = new TzqSkinController(nullptr);
    Controller->SetSkinName(u"Office2007Blue");
    Controller->SetNativeStyle(false);
  }
  // The order matters: handlers are detached, then the forms go while the skin controller still
  // exists, then the controller, the theme fake and finally the units. Forms that a test left on
  // the screen without listing them in Owned are deleted last.
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    // The tests' handlers refer to their locals, gone by now.
    if (Controller) {
      Controller->SetOnSkinForm(nullptr);
      Controller->SetOnSkinControl(nullptr);
      Controller->SetOnPopupSysMenu(nullptr);
    }
    for (TComponent* c : Owned) delete c;
    delete Controller;
    // The fake binds the theme units again as it goes: while they still run.
    Theme.reset();
    FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }

  // Shows a captioned form at a fixed place, 100,80 with a size of 400 x 300, so tests can use
  // literal window coordinates. The fixture owns it. It is made while skinning is on or off,
  // whichever the test has set, and the messages are processed before it is returned, so its
  // controller and frame are ready to examine.
  TForm* NewForm(TFormBorderStyle ABorder = bsSizeable) {
    auto* form = new TForm(nullptr);
    Owned.push_back(form);
    form->SetBorderStyle(ABorder);
    form->SetCaption(u"Skinned");
    form->SetBounds(100, 80, 400, 300);
    form->Show();
    Application->ProcessMessages();
    return form;
  }
  // What the display shows at a point in window coordinates.
  uint32_t Pixel(HWND AWnd, int x, int y) const {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(AWnd);
    // A missing surface or a point outside it gives 0xFFFFFFFF. Real pixels are masked to 24 bits,
    // so this value matches no colour and an equality check on it fails.
    if (!s || x < 0 || y < 0 || x >= s->Rect.Width() || y >= s->Rect.Height()) return 0xFFFFFFFF;
    // Rows are stored one after another: in a window 400 wide, point 4,150 is element 150 * 400 +
    // 4 = 60004. The mask drops the top byte and leaves 0xRRGGBB.
    return s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] & 0xFFFFFF;
  }
  // Looks the controller up by window handle. The cast gives null when there is no controller for
  // the handle or when it is of another class, such as a button's.
  static TzqSkinFormController* ControllerOf(TWinControl* AControl) {
    return dynamic_cast<TzqSkinFormController*>(
        zqSkinsForm::FormControllers()->GetControllerByHandle(AControl->Handle()));
  }
  // View info rectangles are relative to the window's top left corner, as Pixel's coordinates are,
  // while the driver's mouse takes screen points. This converts the middle of R from one to the
  // other.
  static TPoint CentreOnScreen(TzqSkinFormNonClientAreaInfo* AInfo, const TRect& R) {
    return AInfo->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }

  THeadlessDriver* Drv = nullptr;
  std::unique_ptr<TUxThemeFake> Theme;
  TzqSkinController* Controller = nullptr;
  // Components to delete in TearDown, in the order they were added. One that a test deletes itself
  // must leave this list first, or it would be deleted twice.
  std::vector<TComponent*> Owned;
  // Frees a form whose procedure a test has hooked with its own locals, before they go.
  void DeleteOwned(TComponent* AForm) {
    Owned.erase(std::remove(Owned.begin(), Owned.end(), AForm), Owned.end());
    delete AForm;
  }
};

}  // namespace zqSkinsFormPaintTest

using namespace zqSkinsFormPaintTest;

TEST_F(SkinnedFrame, CaptionBordersAndClientTakeTheSkinsColours) {
  // Built by hand and not with NewForm, because the label has to be on the form before it is first
  // shown.
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetCaption(u"Skinned");
  form->SetBounds(100, 80, 400, 300);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption(u"A label");
  label->SetBounds(20, 20, 100, 20);
  form->Show();
  Application->ProcessMessages();
  HWND wnd = form->Handle();
  TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  // The top border width covers the whole caption strip, so it is also the first row below the
  // caption; the check right under the caption uses it that way.
  const int caption = info->BorderWidths().Top;
  ASSERT_TRUE(Drv->SaveToPng(wnd, "form-skinning-active.png"));
  // The frame images: a gradient caption, borders with a one-pixel outer edge.
  const int captionFace = caption * 2 / 3;
  // The caption is a gradient, so the row matters: two thirds of the way down it has the element's
  // face colour, while row 2 is still lighter. With a caption 30 high that row would be 20.
  EXPECT_EQ(Pixel(wnd, 200, captionFace), Face("FormCaption", kActive)) << "caption";
  EXPECT_NE(Pixel(wnd, 200, 2), Face("FormCaption", kActive)) << "lighter at the top";
  // The right and bottom points mirror the left one. The window is 400 x 300, so its last column
  // is 399 and its last row 299; 395 and 295 lie 4 pixels in from them, just as column 4 does from
  // the left.
  EXPECT_EQ(Pixel(wnd, 4, 150), Face("FormFrameLeft", kActive)) << "left border";
  EXPECT_EQ(Pixel(wnd, 395, 150), Face("FormFrameRight", kActive)) << "right border";
  EXPECT_EQ(Pixel(wnd, 200, 295), Face("FormFrameBottom", kActive)) << "bottom border";
  EXPECT_EQ(Pixel(wnd, 0, 150), Art().Edge("Form/FormFrameLeft", kActive)) << "the edge";
  EXPECT_EQ(Pixel(wnd, 300, 200), Content()) << "the form content";
  EXPECT_EQ(Pixel(wnd, 300, caption), Content()) << "right under the caption";
  EXPECT_TRUE(label->Transparent()) << "a message-dialog class: labels take the skin";
  // The artwork gives 0xRRGGBB but a TColor keeps red in the low byte, so the role colour is
  // converted before it is compared with the font's.
  EXPECT_EQ(label->Font()->Color(), TColor(qvTest::TSkinArt::Gdi(Art().Role("editorText"))))
      << "the skin's content text colour";

  // Inactive: caption and borders in esActiveDisabled, the text in the inactive colour without shadow.
  SendMessageW(wnd, WM_NCACTIVATE, FALSE, 0);
  ASSERT_TRUE(Drv->SaveToPng(wnd, "form-skinning-inactive.png"));
  // The deactivation message was sent straight to the window, so the frame changes its look
  // without another window having to be activated. The points checked next are the same as in the
  // active state.
  const uint32_t inactiveTextColour = Art().Role("captionInactiveText");
  EXPECT_EQ(Pixel(wnd, 200, captionFace), Face("FormCaption", kActiveDisabled));
  EXPECT_EQ(Pixel(wnd, 4, 150), Face("FormFrameLeft", kActiveDisabled));
  EXPECT_EQ(info->CaptionTextColor(), TColor(qvTest::TSkinArt::Gdi(inactiveTextColour)));
  EXPECT_FALSE(info->HasCaptionTextShadow());
  // Looks for at least one pixel in the exact text colour within the first 40 columns of the
  // caption text. One is enough, since the edges of a glyph can be blended with the background.
  bool inactiveText = false;
  const TRect& t = info->CaptionTextBounds();
  for (int y = t.Top; y < t.Bottom; ++y)
    for (int x = t.Left; x < t.Left + 40; ++x) inactiveText = inactiveText || Pixel(wnd, x, y) == inactiveTextColour;
  EXPECT_TRUE(inactiveText);
  // No small icon: no menu icon even though the slot is there.
  TzqSkinFormIconInfo* menu = nullptr;
  ASSERT_TRUE(info->IconInfoList()->Find(sfiMenu, menu));
  // The caption's colour changes from row to row, so the middle of the empty slot is compared with
  // a pixel in the same row, away from the slot.
  const int iconY = (menu->Bounds().Top + menu->Bounds().Bottom) / 2;
  EXPECT_EQ(Pixel(wnd, (menu->Bounds().Left + menu->Bounds().Right) / 2, iconY), Pixel(wnd, 200, iconY))
      << "the caption's background";

  // Skinning off: no region, no subclassing, the system frame again.
  Controller->SetNativeStyle(true);
  Application->ProcessMessages();
  EXPECT_FALSE(ControllerOf(form)->IsHooked());
  // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
  // ERROR when the window has no region set.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(wnd, rgn), ERROR);
  DeleteObject(rgn);
  // Neither the active nor the inactive skin colour may be left, whichever state the system frame
  // is now drawn in.
  EXPECT_NE(Pixel(wnd, 200, captionFace), Face("FormCaption", kActiveDisabled));
  EXPECT_NE(Pixel(wnd, 200, captionFace), Face("FormCaption", kActive));
}

TEST_F(SkinnedFrame, AToolWindowAndTheCaptionIconsUnderTheMouse) {
  TForm* tool = NewForm(bsToolWindow);
  ASSERT_TRUE(Drv->SaveToPng(tool->Handle(), "form-skinning-tool-window.png"));
  TzqSkinFormNonClientAreaInfo* toolInfo = ControllerOf(tool)->ViewInfo();
  // A tool window gets a single caption icon, where the sizeable form further down has at least a
  // close and a maximize icon.
  EXPECT_EQ(toolInfo->IconInfoList()->Count(), 1);

  // The form's own procedure records, under the skin's subclassing.
  Controller->SetNativeStyle(true);
  // Skinning is off while this form is made and hooked, and comes back afterwards. That puts the
  // skin's procedure outermost, so the recorder sees just what the skin lets through.
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  std::vector<WPARAM> commands;
  // The previous procedure is captured by value, since the form's own copy is about to be
  // replaced. Each recorded message still goes on to it, or the form would stop working.
  const TWndMethod own = form->WindowProc();
  form->SetWindowProc([&commands, own](TMessage& m) {
    if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
    own(m);
  });
  Controller->SetNativeStyle(false);
  SetActiveWindow(wnd);
  Application->ProcessMessages();
  TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  TzqSkinFormIconInfo *close = nullptr, *max = nullptr;
  ASSERT_TRUE(info->IconInfoList()->Find(sfiClose, close));
  ASSERT_TRUE(info->IconInfoList()->Find(sfiMaximize, max));
  const TPoint c = CentreOnScreen(info, close->HitBounds()), m = CentreOnScreen(info, max->HitBounds());

  // Hot, pressed, and a press moved off and released sends nothing.
  Drv->MoveMouse(c.X, c.Y);
  // The mouse calls only feed the input; the icon's state is read after the messages have been
  // processed.
  Application->ProcessMessages();
  EXPECT_EQ(close->State(), esHot);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(close->State(), esPressed);
  EXPECT_TRUE(commands.empty()) << "nothing on the press";
  // The button is still down when the mouse goes to the maximize icon. A release there must
  // neither close the window nor maximize it, because the press began on another icon; the icon
  // under the mouse merely becomes hot.
  Drv->MoveMouse(m.X, m.Y);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(IsWindowVisible(wnd));
  EXPECT_EQ(max->State(), esHot);

  // A click on the close icon: one SC_CLOSE, on the release.
  Drv->MoveMouse(c.X, c.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // The whole list is compared, so the abandoned press before must have added nothing and this
  // click exactly one entry.
  EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE});
  EXPECT_FALSE(IsWindowVisible(wnd));
  // Closing only hid the window; the form object is still there. It has to go now, because its
  // procedure refers to the local command list.
  DeleteOwned(form);
}

TEST_F(SkinnedFrame, ADoubleClickOnTheCaptionStillMaximizes) {
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  // A lambda called on the spot, so that the window rectangle can be const although GetWindowRect
  // fills it through a pointer.
  const TRect w = [&] {
    RECT r{};
    GetWindowRect(wnd, &r);
    return TRect(r);
  }();
  // Screen coordinates: 200 pixels in from the window's left edge and halfway down the caption.
  // With the window at 100 that gives x = 300, which is clear of the icons at either end.
  const int x = w.Left + 200, y = w.Top + info->BorderWidths().Top / 2;
  Drv->MoveMouse(x, y);
  // Two clicks at one point with no wait between them count as a double click. The skin handles
  // caption input itself, so this shows that the maximize action still gets through.
  Drv->Click(x, y);
  Drv->Click(x, y);
  Application->ProcessMessages();
  EXPECT_TRUE(IsZoomed(wnd));
}

// ---- buttons, panels and frames ----

namespace zqSkinsFormPaintTest {
// The counterpart of ControllerOf for buttons: null when the handle has no controller or has one
// that is not a button's.
TzqSkinButtonController* ButtonControllerOf(TWinControl* AButton) {
  return dynamic_cast<TzqSkinButtonController*>(
      zqSkinsForm::FormControllers()->GetControllerByHandle(AButton->Handle()));
}
}  // namespace zqSkinsFormPaintTest

TEST_F(SkinnedFrame, PlainButtonsFollowTheFocusTheDefaultAndTheMouse) {
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetBounds(100, 80, 400, 300);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetCaption(u"OK");
  ok->SetBounds(20, 20, 90, 30);
  ok->SetDefault(true);
  auto* cancel = new TButton(form);
  cancel->SetParent(form);
  cancel->SetCaption(u"Cancel");
  cancel->SetBounds(120, 20, 90, 30);
  auto* off = new TButton(form);
  off->SetParent(form);
  off->SetCaption(u"Off");
  off->SetBounds(220, 20, 90, 30);
  off->SetEnabled(false);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 80, 150, 24);
  form->Show();
  Application->ProcessMessages();
  TzqSkinButtonController *okc = ButtonControllerOf(ok), *cancelc = ButtonControllerOf(cancel),
                          *offc = ButtonControllerOf(off);
  // The disabled button must have a controller too, as it is drawn by the skin like the others.
  ASSERT_TRUE(okc && cancelc && offc);
  EXPECT_TRUE(okc->IsHooked());

  // Focus on a button that is not the default one takes the default look away from OK, so only one
  // of the two shows it.
  cancel->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(cancelc->ButtonViewInfo()->State(), cxbsDefault) << "the focused button looks default";
  EXPECT_EQ(okc->ButtonViewInfo()->State(), cxbsNormal);
  ASSERT_TRUE(Drv->SaveToPng(form->Handle(), "form-skinning-buttons.png"));
  // The focus rectangle 4 pixels inside the button's edges.
  const TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  const int fx = info->ClientBounds().Left + 120 + 4, top = info->ClientBounds().Top + 20 + 4;
  // Counts the rows in which the pixel at x differs from the one two columns to the right. A
  // dotted vertical line differs in about every other row, so roughly 9 of the 18 rows looked at.
  // Comparing within a row keeps the button's vertical shading out of the count, so a plain column
  // gives 0.
  auto dotsAt = [&](int x) {
    int n = 0;
    for (int y = top + 2; y < top + 20; ++y) n += Pixel(form->Handle(), x, y) != Pixel(form->Handle(), x + 2, y);
    return n;
  };
  EXPECT_GT(dotsAt(fx), 4) << "the dotted focus line";
  EXPECT_EQ(dotsAt(fx + 1), 0) << "and nothing beside it";

  // An edit has no default look to take over, so it returns to the button marked as default.
  edit->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(okc->ButtonViewInfo()->State(), cxbsDefault) << "the default button while an edit has the focus";
  EXPECT_EQ(cancelc->ButtonViewInfo()->State(), cxbsNormal);

  // Disabled stays disabled under the mouse.
  RECT r{};
  GetWindowRect(off->Handle(), &r);
  Drv->MoveMouse((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Application->ProcessMessages();
  EXPECT_EQ(offc->ButtonViewInfo()->State(), cxbsDisabled);
  GetWindowRect(cancel->Handle(), &r);
  Drv->MoveMouse((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Application->ProcessMessages();
  // The same mouse move over an enabled button makes it hot, which shows that the disabled result
  // above comes from the button and not from a mouse that was never noticed.
  EXPECT_EQ(cancelc->ButtonViewInfo()->State(), cxbsHot);
  cancel->SetCaption(u"Stop");
  // Read without processing messages in between: the view info must have the new text as soon as
  // the caption is set.
  EXPECT_EQ(cancelc->ButtonViewInfo()->Caption(), u"Stop") << "a new caption is drawn at once";

  // A control the application keeps unskinned.
  Controller->SetOnSkinControl([&](TObject*, TWinControl* AControl, bool& AUse) { AUse = AControl != cancel; });
  // The refresh makes the controllers ask the handler again. It answers false for Cancel alone, so
  // that one is released and loses its painter while OK stays hooked.
  Controller->Refresh(nullptr);
  EXPECT_FALSE(cancelc->IsHooked());
  EXPECT_EQ(cancelc->LookAndFeelPainter(), nullptr);
  EXPECT_TRUE(okc->IsHooked());
}

TEST_F(SkinnedFrame, PanelsShowTheSkinsContentOrTheirOwnColour) {
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetBounds(100, 80, 400, 300);
  auto* plain = new TPanel(form);
  plain->SetParent(form);
  plain->SetBounds(20, 20, 150, 100);
  // With the parent's background the panel would not fill itself in its own colour, and there
  // would be nothing to tell the two panels apart by.
  plain->SetParentBackground(false);
  plain->SetColor(clBtnFace);
  auto* red = new TPanel(form);
  red->SetParent(form);
  red->SetBounds(200, 20, 150, 100);
  red->SetParentBackground(false);
  red->SetColor(clRed);
  form->Show();
  Application->ProcessMessages();
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ASSERT_TRUE(Drv->SaveToPng(form->Handle(), "form-skinning-panels.png"));
  const TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  const int ox = info->ClientBounds().Left, oy = info->ClientBounds().Top;
  // The middle of the red panel: 200 + 75 across and 20 + 50 down. clRed has its red in the low
  // byte, while Pixel returns red in the high one, hence 0xFF0000.
  EXPECT_EQ(Pixel(form->Handle(), ox + 275, oy + 70), 0xFF0000u) << "the panel's own colour";
  const uint32_t plainPixel = Pixel(form->Handle(), ox + 95, oy + 70);
  // Swaps the red and blue bytes to get from a GDI colour to Pixel's order; 0x123456 would become
  // 0x563412.
  EXPECT_NE(plainPixel, uint32_t(ColorToRGB(clBtnFace) & 0xFF) << 16 | (ColorToRGB(clBtnFace) & 0xFF00) |
                            (ColorToRGB(clBtnFace) >> 16 & 0xFF))
      << "not the system face";
}

// ---- scroll bars ----

namespace zqSkinsFormPaintTest {

// Adds a form with both scroll bars, a clock moved by hand, and a record of the vertical scroll
// messages that the skin passes on to the window. Both bars run from 0 to 99 with a page of 10 and
// start at 0.
class SkinnedScrollBars : public SkinnedFrame {
 protected:
  void SetUp() override {
    // The clock is taken over before anything else is set up, so no timer starts on real time.
    qvClock::Drive(true);
    SkinnedFrame::SetUp();
    // Skinning goes off before the form is made and hooked, and comes back at the end. The
    // recorder thus sits beneath the skin's procedure and gets the messages the skin sends.
    Controller->SetNativeStyle(true);
    Form = NewForm();
    Wnd = Form->Handle();
    const TWndMethod own = Form->WindowProc();
    Form->SetWindowProc([this, own](TMessage& m) {
      if (m.Msg == WM_VSCROLL) Scrolls.push_back(m.WParam);
      // The window pages as a scrolling form would.
      if (m.Msg == WM_VSCROLL && LOWORD(m.WParam) == SB_PAGEDOWN)
        SetScrollPos(Wnd, SB_VERT, GetScrollPos(Wnd, SB_VERT) + 10, TRUE);
      own(m);
    });
    SetWindowLong(Wnd, GWL_STYLE, GetWindowLong(Wnd, GWL_STYLE) | WS_VSCROLL | WS_HSCROLL);
    // Minimum and position stay 0 from the initializer. With a maximum of 99 and a page of 10, the
    // last position a bar can reach is 99 - 10 + 1 = 90.
    for (int bar : {SB_VERT, SB_HORZ}) {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_ALL;
      si.nMax = 99;
      si.nPage = 10;
      SetScrollInfo(Wnd, bar, &si, FALSE);
    }
    Controller->SetNativeStyle(false);
    Application->ProcessMessages();
    // Borrowed pointers, taken once the skin is back and the messages are processed. They belong
    // to the form's controller and are not deleted here.
    Bars = ControllerOf(Form)->ScrollBarsController();
    Info = ControllerOf(Form)->ViewInfo();
  }
  // The base deletes the form first. The form's procedure holds this fixture, whose record
  // outlives it, so messages sent during the deletion are still recorded without harm. Only then
  // does the clock run by itself again.
  void TearDown() override {
    SkinnedFrame::TearDown();
    qvClock::Drive(false);
  }
  TPoint CentreOf(TzqSkinFormScrollBar ABar, TcxScrollBarPart APart) const {
    // The part's bounds are read anew on each call. After the thumb has moved, the point has to be
    // asked for again.
    return CentreOnScreen(Info, Bars->GetScrollBarViewInfo(ABar)->GetPartViewInfo(APart)->Bounds());
  }
  void Wait(int ms) {
    // The clock counts in microseconds: 400 ms is an advance of 400000. Advancing alone delivers
    // nothing; the timers that have come due fire while the messages are processed.
    qvClock::Advance(Int64(ms) * 1000);
    Application->ProcessMessages();
  }

  TForm* Form = nullptr;
  HWND Wnd = nullptr;
  TzqSkinFormScrollBarsController* Bars = nullptr;
  TzqSkinFormNonClientAreaInfo* Info = nullptr;
  std::vector<WPARAM> Scrolls;
};

}  // namespace zqSkinsFormPaintTest

TEST_F(SkinnedScrollBars, BothBarsAndTheSizeGripShareTheCorner) {
  ASSERT_TRUE(Drv->SaveToPng(Wnd, "form-skinning-scrollbars.png"));
  TzqSkinFormScrollBarViewInfo *h = Bars->GetScrollBarViewInfo(saeHorzScroll),
                               *v = Bars->GetScrollBarViewInfo(saeVertScroll);
  ASSERT_TRUE(h->Visible() && v->Visible());
  EXPECT_TRUE(Bars->SizeGripVisible());
  const TRect& grip = Bars->SizeGripBounds();
  // The two bars stop where the grip begins, and the grip fills the square left over: as wide as
  // the vertical bar and ending level with the horizontal one.
  EXPECT_EQ(h->Bounds().Right, grip.Left);
  EXPECT_EQ(v->Bounds().Bottom, grip.Top);
  EXPECT_EQ(grip.Right, v->Bounds().Right);
  EXPECT_EQ(grip.Bottom, h->Bounds().Bottom);
  EXPECT_EQ(v->Bounds().Left, Info->ClientBounds().Right) << "the client area leaves room for the bar";
  EXPECT_EQ(v->Bounds().Width(), GetSystemMetrics(SM_CXVSCROLL));
  // No thumb is being dragged, so there is no bar to name, and asking for one throws instead of
  // returning a default.
  EXPECT_THROW(Bars->GetTrackingScrollBarKind(), EzqException);
  EXPECT_EQ(ControllerOf(Form)->Painter()->ScrollBars(), Bars) << "the frame painter draws the controller's bars";
  // A disabled bar draws its parts disabled.
  EnableScrollBar(Wnd, SB_VERT, ESB_DISABLE_BOTH);
  // The part states are worked out with the frame, so the frame is calculated again before they
  // are read. The view info object stays the same, and v remains usable.
  ControllerOf(Form)->RecalculateAndPaintFrame();
  EXPECT_EQ(v->GetPartViewInfo(sbpLineDown)->State(), cxbsDisabled);
  EXPECT_EQ(v->GetPartViewInfo(sbpLineUp)->State(), cxbsDisabled);
}

TEST_F(SkinnedScrollBars, HoldingTheDownArrowRepeatsAt400ThenEvery60Ms) {
  const TPoint down = CentreOf(saeVertScroll, sbpLineDown);
  Drv->MoveMouse(down.X, down.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(Bars->Scrolling());
  EXPECT_EQ(Scrolls, std::vector<WPARAM>{SB_LINEDOWN}) << "once at once";
  // One millisecond short of the first repeat. The next wait makes it 400 exactly, so the delay is
  // checked from both sides.
  Wait(399);
  EXPECT_EQ(Scrolls.size(), 1u);
  Wait(1);
  EXPECT_EQ(Scrolls.size(), 2u) << "again after 400 ms";
  Wait(60);
  Wait(60);
  // One message on the press, one after 400 ms and two more at 60 ms each make 4.
  EXPECT_EQ(Scrolls.size(), 4u) << "then every 60 ms";
  // Off the arrow it waits; back on it goes on.
  Drv->MoveMouse(down.X - 100, down.Y);
  Application->ProcessMessages();
  // Two full repeat intervals pass with the button held but the mouse 100 pixels off the arrow,
  // and the count must stay at 4.
  Wait(60);
  Wait(60);
  EXPECT_EQ(Scrolls.size(), 4u);
  Drv->MoveMouse(down.X, down.Y);
  Application->ProcessMessages();
  Wait(60);
  EXPECT_EQ(Scrolls.size(), 5u);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(Scrolls.back(), WPARAM(SB_ENDSCROLL));
  EXPECT_FALSE(Bars->Scrolling());
  Wait(200);
  // Five line messages and the closing SB_ENDSCROLL. The 200 ms waited would have fitted three
  // more repeats had the timer gone on.
  EXPECT_EQ(Scrolls.size(), 6u) << "nothing after the release";
}

TEST_F(SkinnedScrollBars, DraggingTheThumbSendsOnlyTheFinalPosition) {
  TzqSkinFormScrollBarViewInfo* v = Bars->GetScrollBarViewInfo(saeVertScroll);
  const TPoint thumb = CentreOf(saeVertScroll, sbpThumbnail);
  // Kept as a number, because the part's bounds change as the thumb is dragged.
  const int before = v->GetPartViewInfo(sbpThumbnail)->Bounds().Top;
  Drv->MoveMouse(thumb.X, thumb.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(Bars->IsTracking());
  EXPECT_EQ(Bars->GetTrackingScrollBarKind(), saeVertScroll);
  Drv->MoveMouse(thumb.X, thumb.Y + 40);
  Application->ProcessMessages();
  EXPECT_TRUE(Scrolls.empty()) << "nothing while dragging";
  EXPECT_GT(v->GetPartViewInfo(sbpThumbnail)->Bounds().Top, before) << "the thumb follows";
  Drv->ReleaseButton();
  Application->ProcessMessages();
  ASSERT_EQ(Scrolls.size(), 2u);
  // The low word holds the scroll code and the high word the position. The position must be above
  // 0 because the thumb was pulled 40 pixels down.
  EXPECT_EQ(LOWORD(Scrolls[0]), SB_THUMBPOSITION);
  EXPECT_GT(HIWORD(Scrolls[0]), 0);
  EXPECT_EQ(Scrolls[1], WPARAM(SB_ENDSCROLL));
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 0) << "the window decides the position itself";
}

TEST_F(SkinnedScrollBars, HoldingThePageDownAreaStopsWhenTheThumbReachesTheCursor) {
  TzqSkinFormScrollBarViewInfo* v = Bars->GetScrollBarViewInfo(saeVertScroll);
  // A copy, not a reference: paging moves the thumb and with it the page-down area, but the target
  // has to stay where it was.
  const TRect area = v->GetPartViewInfo(sbpPageDown)->Bounds();
  // Three quarters of the way down the area, far enough to need several pages yet short of the end
  // of the range.
  const TPoint target = Info->ClientToScreen(TPoint{(area.Left + area.Right) / 2, area.Top + area.Height() * 3 / 4});
  Drv->MoveMouse(target.X, target.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Wait(400);
  // The press, the repeat at 400 ms and these twenty would make 22 messages if the paging never
  // stopped. The limit of 10 below therefore fails unless it does.
  for (int i = 0; i < 20; ++i) Wait(60);
  const size_t pages = Scrolls.size();
  EXPECT_GT(pages, 2u);
  EXPECT_LT(pages, 10u) << "paging stopped before the end of the range";
  // The target goes back to window coordinates, since the thumb's bounds are in those. Paging must
  // have stopped with the thumb over the cursor.
  EXPECT_TRUE(zqSkinsFormPaintTest::Contains(v->GetPartViewInfo(sbpThumbnail)->Bounds(), Info->ScreenToClient(target)));
  for (WPARAM w : Scrolls) EXPECT_TRUE(w == SB_PAGEDOWN || w == SB_ENDSCROLL);
  // With the thumb at the top the empty page-up area takes no clicks.
  EXPECT_FALSE(v->GetPartViewInfo(sbpPageDown)->Visible() && v->GetPartViewInfo(sbpPageUp)->Bounds() == v->Bounds());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(Scrolls.back(), WPARAM(SB_ENDSCROLL));
}

TEST_F(SkinnedFrame, TheHelpIconLeavesTheReleaseToTheWindowAndIconsCoolDownWhenTheMouseLeaves) {
  qvClock::Drive(true);
  // Runs on every way out of the test, including the early return of a failed ASSERT, so later
  // tests do not inherit a stopped clock.
  auto restoreClock = ScopeExit([] { qvClock::Drive(false); });
  Controller->SetNativeStyle(true);
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons({biSystemMenu, biHelp});
  form->SetBounds(100, 80, 300, 200);
  form->Show();
  Application->ProcessMessages();
  std::vector<WPARAM> commands;
  int helpReleases = 0;
  const TWndMethod own = form->WindowProc();
  form->SetWindowProc([&](TMessage& m) {
    if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
    // For a non-client mouse message WParam is the hit-test code, so this counts only the releases
    // over the help icon.
    if (m.Msg == WM_NCLBUTTONUP && m.WParam == HTHELP) ++helpReleases;
    own(m);
  });
  Controller->SetNativeStyle(false);
  Application->ProcessMessages();
  TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  TzqSkinFormIconInfo* help = nullptr;
  ASSERT_TRUE(info->IconInfoList()->Find(sfiHelp, help));
  const TPoint h = CentreOnScreen(info, help->HitBounds());
  Drv->MoveMouse(h.X, h.Y);
  Application->ProcessMessages();
  EXPECT_EQ(help->State(), esHot);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(commands.empty()) << "the help icon sends no command itself";
  EXPECT_EQ(helpReleases, 1) << "its release goes on to the window";
  // Leaving the caption altogether: tracking notices and the icon turns normal.
  Drv->MoveMouse(h.X, h.Y + 120);
  // The clock moves on by 20000 microseconds, 20 ms, because the departure is noticed by a timed
  // check. The mouse is now 120 pixels lower, inside the client area, where the caption's own
  // mouse messages no longer arrive.
  qvClock::Advance(20'000);
  Application->ProcessMessages();
  EXPECT_EQ(help->State(), esNormal);
  // The form's procedure refers to both the command list and the release counter, so it has to be
  // gone before they are.
  DeleteOwned(form);
}

TEST_F(SkinnedFrame, AFrameOnTheParentsBackgroundAsksForAFullRedrawWhenItMoves) {
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetBounds(100, 80, 300, 200);
  auto* frame = new TFrame(form);
  frame->SetParent(form);
  frame->SetBounds(10, 10, 100, 80);
  frame->SetParentBackground(true);
  form->Show();
  Application->ProcessMessages();
  auto* c =
      dynamic_cast<TzqSkinFrameController*>(zqSkinsForm::FormControllers()->GetControllerByHandle(frame->Handle()));
  ASSERT_NE(c, nullptr);
  // The frame's controller has the parent form's controller as its master.
  EXPECT_EQ(c->Master(), zqSkinsForm::FormControllers()->GetControllerByHandle(form->Handle()));
  EXPECT_TRUE(c->IsSkinUsed());
  frame->SetBounds(20, 20, 100, 80);
  MSG m{};
  // Messages must not be processed between the move and this check, or the request would already
  // be used up. The filter admits that one message, and PM_NOREMOVE leaves it in the queue.
  EXPECT_TRUE(PeekMessageW(&m, frame->Handle(), WM_ZQSKIN_REDRAW, WM_ZQSKIN_REDRAW, PM_NOREMOVE));
}

TEST_F(SkinnedFrame, WithAMenuDefaultPaintingGetsOnlyWhatLiesOutsideTheSkinsParts) {
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 1, u"&File");
  SetMenu(wnd, menu);
  std::vector<HRGN> given;
  Controller->SetNativeStyle(true);
  const TWndMethod own = form->WindowProc();
  // The handles are recorded only for comparison. The region passed along may already be deleted
  // when the test looks, so it must not be used afterwards.
  form->SetWindowProc([&](TMessage& m) {
    if (m.Msg == WM_NCPAINT) given.push_back(reinterpret_cast<HRGN>(m.WParam));
    own(m);
  });
  Controller->SetNativeStyle(false);
  Application->ProcessMessages();
  TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  EXPECT_TRUE(info->HasMenu());
  // Turning the skin back on may have painted the frame already. Only the message sent next is to
  // be counted.
  given.clear();
  // Larger than the window on purpose, so it covers every part of the frame. WM_NCPAINT takes its
  // region in screen coordinates.
  HRGN update = CreateRectRgn(0, 0, 2000, 2000);
  SendMessageW(wnd, WM_NCPAINT, reinterpret_cast<WPARAM>(update), 0);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_NE(given[0], update) << "a region of its own";
  RECT box{};
  // GetRgnBox gives ERROR for a handle that no longer exists. The sender keeps ownership of the
  // region, and the test deletes it itself right after.
  EXPECT_NE(GetRgnBox(update, &box), ERROR) << "the system's region is not deleted";
  DeleteObject(update);
  // The caption strip itself was not handed on: the region given was outside it (now deleted).
  const TPoint captionPoint = info->ClientToScreen(TPoint{200, 3});
  // CreateDrawRgn hands a new region to the caller, in screen coordinates, so the caption point is
  // converted before the test and the region is deleted after it.
  HRGN skin = info->CreateDrawRgn();
  EXPECT_TRUE(PtInRegion(skin, captionPoint.X, captionPoint.Y));
  DeleteObject(skin);
  // The menu is taken off the window first. Windows destroys a menu that is still attached along
  // with its window, and here the test destroys it.
  SetMenu(wnd, nullptr);
  DestroyMenu(menu);
  DeleteOwned(form);
}

TEST_F(SkinnedFrame, AFullFormActiveAndInactiveAndASkinWithoutFormContent) {
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetCaption(u"Skinned form");
  form->SetBounds(100, 80, 420, 320);
  // OK is the default button at x = 20, and Cancel follows at x = 120.
  for (int i = 0; i < 2; ++i) {
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetCaption(i ? u"Cancel" : u"OK");
    b->SetDefault(i == 0);
    b->SetBounds(20 + 100 * i, 200, 90, 28);
  }
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetParentBackground(false);
  panel->SetCaption(u"Panel");
  panel->SetBounds(20, 60, 200, 100);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption(u"Label");
  label->SetBounds(20, 20, 100, 20);
  form->Show();
  Application->ProcessMessages();
  HWND wnd = form->Handle();
  SetWindowLong(wnd, GWL_STYLE, GetWindowLong(wnd, GWL_STYLE) | WS_VSCROLL | WS_HSCROLL);
  for (int bar : {SB_VERT, SB_HORZ}) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMax = 99;
    si.nPage = 25;
    si.nPos = 30;
    SetScrollInfo(wnd, bar, &si, FALSE);
  }
  // A changed window style has no effect on the frame until it is calculated again.
  // SWP_FRAMECHANGED forces that, while the other flags keep size, place and order as they are.
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Application->ProcessMessages();
  EXPECT_TRUE(ControllerOf(form)->ViewInfo()->HasScrollsArea());
  ASSERT_TRUE(Drv->SaveToPng(wnd, "form-skinning-full-active.png"));
  SendMessageW(wnd, WM_NCACTIVATE, FALSE, 0);
  ASSERT_TRUE(Drv->SaveToPng(wnd, "form-skinning-full-inactive.png"));

  // A skin without a form-content element: the shared empty element stands in.
  TzqSkinFormPainter* painter = ControllerOf(form)->Painter();
  TzqSkinLookAndFeelPainterInfo* info = ControllerOf(form)->ViewInfo()->PainterInfo();
  ASSERT_NE(info, nullptr);
  // The painter info belongs to the skin, not to this test, so the element is remembered and put
  // back on every way out.
  TzqSkinElement* content = info->FormContent;
  info->FormContent = nullptr;
  auto restore = ScopeExit([&] { info->FormContent = content; });
  EXPECT_EQ(painter->FormContent(), zqSkinsCore::EmptyElement());
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  // Right of the panel and the label, where only the form's own background shows.
  EXPECT_NE(Pixel(wnd, 300, 60), Content()) << "not the skin's content any more";
}

TEST_F(SkinnedFrame, BordersThinnerThan3PixelsAreComposedOverTheContentColour) {
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  TzqSkinFormController* c = ControllerOf(form);
  TzqSkinLookAndFeelPainterInfo* info = c->ViewInfo()->PainterInfo();
  ASSERT_NE(info, nullptr);
  // A left frame 2 pixels wide in pure green, standing in for the skin's.
  TzqSkinElement thin(nullptr, u"ThinLeft");
  thin.MinSize()->SetSize({2, 2});
  // Pure green reads the same in both byte orders, so the value needs no swapping in the checks
  // below.
  thin.SetColor(TColor(0x00FF00));
  TzqSkinElement* left = info->FormFrames[1][bLeft];
  info->FormFrames[1][bLeft] = &thin;
  auto restore = ScopeExit([&] { info->FormFrames[1][bLeft] = left; });
  // The left frame alone is below 3 pixels, and that is enough for the borders to count as thin.
  EXPECT_TRUE(c->Painter()->IsBordersThin());
  c->RecalculateAndPaintFrame();
  ASSERT_TRUE(Drv->SaveToPng(wnd, "form-skinning-thin-border.png"));
  EXPECT_EQ(Pixel(wnd, 0, 150), 0x00FF00u) << "the thin frame at the outer edge";
  EXPECT_EQ(Pixel(wnd, 1, 150), 0x00FF00u);
  // Column 4 belonged to the skin's left frame before. Now only columns 0 and 1 do, and the rest
  // of the border must be filled.
  EXPECT_EQ(Pixel(wnd, 4, 150), Content()) << "the content colour inside it";
}

TEST_F(SkinnedFrame, TheMenuIconIsTheSkinsElementOrTheWindowsSmallIconAndNothingWithoutOne) {
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  TzqSkinFormIconInfo* menu = nullptr;
  ASSERT_TRUE(info->IconInfoList()->Find(sfiMenu, menu));
  // An icon or skin element that has been changed shows only after the frame is painted again, so
  // each step below calls this before reading a pixel.
  auto repaint = [&] {
    RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Application->ProcessMessages();
  };
  const TPoint centre{(menu->Bounds().Left + menu->Bounds().Right) / 2,
                      (menu->Bounds().Top + menu->Bounds().Bottom) / 2};
  // Taken in the row of the icon's centre while there is no icon yet, as the colour that must come
  // back at the end.
  const uint32_t caption = Pixel(wnd, 200, centre.Y);
  // A small icon, green all over.
  std::vector<uint32_t> px(16 * 16, 0xFF00FF00u);
  HBITMAP color = CreateBitmap(16, 16, 1, 32, px.data());
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  ICONINFO iconInfo{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&iconInfo);
  // CreateIconIndirect copies the bitmaps, so the icon and both bitmaps are three separate things
  // to free.
  auto freeIcon = ScopeExit([&] {
    DestroyIcon(icon);
    DeleteObject(color);
    DeleteObject(mask);
  });
  SendMessageW(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  repaint();
  EXPECT_EQ(Pixel(wnd, centre.X, centre.Y), 0x00FF00u) << "the window's small icon";
  EXPECT_TRUE(Drv->SaveToPng(wnd, "form-skinning-menu-icon.png"));
  // A skin element for the menu icon takes its place.
  TzqSkinLookAndFeelPainterInfo* skin = info->PainterInfo();
  ASSERT_NE(skin, nullptr);
  TzqSkinElement element;
  element.SetColor(TColor(0x0000FF));
  TzqSkinElement* previous = skin->FormIcons[1][sfiMenu];
  skin->FormIcons[1][sfiMenu] = &element;
  // Declared after the element, so the skin's table gets its old pointer back before the local
  // element goes.
  auto restore = ScopeExit([&] { skin->FormIcons[1][sfiMenu] = previous; });
  repaint();
  EXPECT_EQ(Pixel(wnd, centre.X, centre.Y), 0xFF0000u) << "the skin's element (red)";
  // Without a small icon there is no menu icon, element or not.
  SendMessageW(wnd, WM_SETICON, ICON_SMALL, 0);
  repaint();
  // The skin's element is still in the table at this point, so the slot is empty purely because
  // the small icon was removed.
  EXPECT_EQ(Pixel(wnd, centre.X, centre.Y), caption) << "the caption's background";
}

TEST_F(SkinnedFrame, APanelPrintsItsSkinnedClientUnlessTheMessageSaysOtherwise) {
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetBounds(100, 80, 400, 300);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(20, 20, 150, 100);
  panel->SetParentBackground(false);
  panel->SetColor(clBtnFace);
  // Without a bevel or a caption, the middle of the panel shows its background and nothing else.
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(u"");
  form->Show();
  Application->ProcessMessages();
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const TzqSkinFormNonClientAreaInfo* info = ControllerOf(form)->ViewInfo();
  // The panel's centre, 75,50 within it, plus its position of 20,20 and the client origin. The
  // prints below are read at the same 75,50.
  const uint32_t shown = Pixel(form->Handle(), info->ClientBounds().Left + 95, info->ClientBounds().Top + 70);
  const uint32_t face = ColorToRGB(clBtnFace);
  const uint32_t faceRgb = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);
  ASSERT_NE(shown, faceRgb) << "the skin's panel content";
  // The test canvas gives a COLORREF, red in the low byte. Rebuilt as 0xRRGGBB it can be compared
  // with what Pixel returned.
  auto rgbAt = [](const TTestCanvas& ACanvas, int x, int y) {
    const COLORREF c = ACanvas.Pixels().At(x, y);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  };
  // Printed into a DC: the skinned client, as the screen shows it.
  {
    TTestCanvas print(150, 100);
    SendMessageW(panel->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(print.DC), PRF_CLIENT);
    EXPECT_EQ(rgbAt(print, 75, 50), shown);
  }
  // A print already answered (Result 1) is left to the panel itself.
  {
    TTestCanvas print(150, 100);
    TMessage m{WM_PRINTCLIENT, reinterpret_cast<WPARAM>(print.DC), PRF_CLIENT, 1};
    // SendMessage has no way to pass in a result, so the message is built by hand with Result 1
    // and given to the panel's procedure directly.
    panel->WindowProc()(m);
    EXPECT_EQ(rgbAt(print, 75, 50), faceRgb) << "the panel's own painting";
  }
  // A hidden panel asked to check its visibility prints nothing.
  panel->SetVisible(false);
  {
    TTestCanvas print(150, 100);
    SendMessageW(panel->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(print.DC), PRF_CLIENT | PRF_CHECKVISIBLE);
    // The canvas keeps its white background, since neither the skin nor the panel draws on it.
    EXPECT_EQ(rgbAt(print, 75, 50), 0xFFFFFFu);
  }
}

TEST_F(SkinnedFrame, APanelsCaptionTakesTheSkinsTextColourUnlessItHasItsOwn) {
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  form->SetBounds(100, 80, 400, 400);
  // One panel per case: the font colour decides whether the skin's text colour applies, and
  // alignment with reading direction decides the side on which the caption is expected.
  struct Case {
    TColor Font;
    TAlignment Alignment;
    TBiDiMode BiDiMode;
    bool AtLeft;
    TPanel* Panel = nullptr;
  } cases[] = {{clWindowText, taLeftJustify, bdLeftToRight, true},
               {clRed, taRightJustify, bdLeftToRight, false},
               {clBlue, taLeftJustify, bdRightToLeft, false}};  // right-to-left mirrors the alignment
  for (int i = 0; i < 3; ++i) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(20, 20 + i * 110, 300, 100);
    panel->SetBiDiMode(cases[i].BiDiMode);
    panel->SetParentBackground(false);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(u"Caption");
    panel->Font()->SetColor(cases[i].Font);
    panel->SetAlignment(cases[i].Alignment);
    cases[i].Panel = panel;
  }
  form->Show();
  Application->ProcessMessages();
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ASSERT_TRUE(Drv->SaveToPng(form->Handle(), "form-skinning-panel-captions.png"));
  TzqSkinFormController* controller = ControllerOf(form);
  const TColor skinText = controller->LookAndFeelPainter()->PanelTextColor();
  ASSERT_NE(skinText, clDefault);
  const TRect& client = controller->ViewInfo()->ClientBounds();
  for (const Case& c : cases) {
    // The standard clWindowText counts as no choice and gives way to the skin's colour; red and
    // blue were chosen for the panel and stay.
    const TColor ink = c.Font == clWindowText ? skinText : c.Font;
    const COLORREF gdi = ColorToRGB(ink);
    const uint32_t rgb = uint32_t(GetRValue(gdi)) << 16 | uint32_t(GetGValue(gdi)) << 8 | GetBValue(gdi);
    // Where the caption's ink lies across the panel's middle rows.
    int first = 1000, last = -1;
    const TRect b = c.Panel->BoundsRect();
    // Twenty rows around the middle of a panel 100 high. If no pixel matches, last stays -1 and
    // the check below stops the test before the positions are used.
    for (int y = b.Top + 40; y < b.Top + 60; ++y)
      for (int x = b.Left; x < b.Right; ++x)
        if (Pixel(form->Handle(), client.Left + x, client.Top + y) == rgb) {
          first = std::min(first, x - b.Left);
          last = std::max(last, x - b.Left);
        }
    SCOPED_TRACE(int(c.Alignment) * 10 + int(c.BiDiMode));
    ASSERT_GE(last, 0) << "the caption in its ink";
    if (c.AtLeft)
      EXPECT_LT(first, 5) << "at the left";
    else
      EXPECT_GT(last, 300 - 5) << "at the right";
    // In the panel's font: as wide as that font writes it.
    TTestCanvas measure(4, 4);
    TCanvas canvas;
    canvas.SetHandle(measure.DC);
    canvas.Font()->Assign(c.Panel->Font());
    const int width = canvas.TextWidth(u"Caption");
    // The DC belongs to the test canvas, so the drawing canvas lets go of it before either is
    // destroyed.
    canvas.SetHandle(nullptr);
    EXPECT_LE(last - first + 1, width);
    // The ink can be a little narrower than the measured text, because the first and last letters
    // carry some blank space at their sides. Two pixels are allowed for that.
    EXPECT_GE(last - first + 1, width - 2);
  }
  // The skin keeps the panel's own caption layout: hidden, or at the top.
  TPanel* panel = cases[0].Panel;
  const COLORREF gdi = ColorToRGB(skinText);
  const uint32_t rgb = uint32_t(GetRValue(gdi)) << 16 | uint32_t(GetGValue(gdi)) << 8 | GetBValue(gdi);
  // Repaints the form and returns the first and last row of the panel that hold the skin's text
  // colour, counted from the panel's top. Without such a pixel it returns 1000 and -1, and the
  // hidden caption is recognized by the -1.
  auto inkRows = [&] {
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    int top = 1000, bottom = -1;
    const TRect b = panel->BoundsRect();
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left + 1; x < b.Right - 1; ++x)
        if (Pixel(form->Handle(), client.Left + x, client.Top + y) == rgb) {
          top = std::min(top, y - b.Top);
          bottom = std::max(bottom, y - b.Top);
        }
    return std::pair{top, bottom};
  };
  ASSERT_GT(inkRows().first, 30) << "centred";
  panel->SetShowCaption(false);
  EXPECT_EQ(inkRows().second, -1) << "a hidden caption stays hidden";
  panel->SetShowCaption(true);
  panel->SetVerticalAlignment(tlTop);
  EXPECT_LT(inkRows().second, 25) << "at the top";
}

TEST_F(SkinnedScrollBars, DraggingTheThumbPastTheEndStopsAtTheLastPosition) {
  // Range 0..99 with a page of 10: the last position is 90, wherever the mouse goes.
  const TPoint thumb = CentreOf(saeVertScroll, sbpThumbnail);
  Drv->MoveMouse(thumb.X, thumb.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  // Far beyond the bar and the window, so the position must be limited and not just scaled from
  // the distance.
  Drv->MoveMouse(thumb.X, thumb.Y + 2000);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  ASSERT_EQ(Scrolls.size(), 2u);
  EXPECT_EQ(LOWORD(Scrolls[0]), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(Scrolls[0]), 90);
  Scrolls.clear();
  // And back past the top: the first position.
  SetScrollPos(Wnd, SB_VERT, 90, TRUE);
  Application->ProcessMessages();
  const TPoint end = CentreOf(saeVertScroll, sbpThumbnail);
  Drv->MoveMouse(end.X, end.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->MoveMouse(end.X, end.Y - 2000);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  ASSERT_EQ(Scrolls.size(), 2u);
  EXPECT_EQ(HIWORD(Scrolls[0]), 0);
}
