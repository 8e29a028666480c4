/*
 * Exercises TcxRadioButton on a real form, feeding it mouse and keyboard input through the
 * headless driver and then reading back its state, painted pixels or geometry. The fixture brings
 * up the control units, the clock and a visible form before a test body runs, and takes them down
 * afterwards. Injected input only takes effect once messages are pumped, so tests call
 * ProcessMessages between an action and the expectation about it. The last test works differently:
 * it loads a form from a text description and checks the published properties after a round trip.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "framework/ExtCtrls.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxRadioGroup.h"

namespace {

// Records where it was asked to show, without a loop of its own.
class TRadioRecordingMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
  std::vector<TPoint> Shown;
  void Popup(Integer X, Integer Y) override { Shown.push_back({X, Y}); }
};

// A radio button that answers as the radio group's in-place buttons do.
class TInplaceRadioButton : public TcxRadioButton {
 public:
  using TcxRadioButton::TcxRadioButton;
  // Plain data, so a test can switch one button between the in-place and standalone answers
  // without building another.
  bool Inplace = false;

 protected:
  bool IsInplace() override { return Inplace; }
};

class cxRadioButtonTest : public testing::Test {
 public:
  void SetUp() override {
    // Starting the units yields the driver that later injects input, so this precedes creating the
    // form.
    Drv = qvTest::StartControlUnits(&cxRadioGroup::RegisterUnit);
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(60, 60, 300, 200);
    Form->SetColor(clBtnFace);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The form owns the controls made with it as owner, so they go with it and tests need not
    // delete them. It has to die while the control units are still running.
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  // The size of 140 by 19 is relied on elsewhere: the glyph test computes its expected rectangles
  // from it, and the drag test picks points inside and outside it.
  TcxRadioButton* NewRadio(Integer Y, const String& ACaption) {
    auto* r = new TcxRadioButton(Form);
    r->SetParent(Form);
    r->SetBounds(10, Y, 140, 19);
    r->SetCaption(ACaption);
    Application->ProcessMessages();
    return r;
  }
  // X and Y are client coordinates of C and may lie outside it: on a button 19 high, Y = 80 lands
  // 61 pixels below its bottom edge.
  void MoveTo(TControl* C, Integer X, Integer Y) {
    const TPoint p = C->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

TEST_F(cxRadioButtonTest, APressDraggedOutLooksHotAndBackLooksPressed) {
  auto* radio = NewRadio(10, u"Drag");
  MoveTo(radio, 20, 9);
  EXPECT_EQ(rbsHot, radio->State());
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(rbsPressed, radio->State());
  // The mouse button is still down here, so leaving the control gives the hot look rather than the
  // normal one; only the release outside, further down, ends in rbsNormal.
  MoveTo(radio, 20, 80);
  EXPECT_EQ(rbsHot, radio->State());
  MoveTo(radio, 20, 9);
  EXPECT_EQ(rbsPressed, radio->State());
  MoveTo(radio, 20, 80);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(rbsNormal, radio->State());
  radio->SetEnabled(false);
  EXPECT_EQ(rbsDisabled, radio->State());
}

TEST_F(cxRadioButtonTest, ATransparentButtonNeverFillsWithItsColour) {
  auto* radio = NewRadio(10, u"Clear");
  radio->SetColor(clRed);
  // Repaints, then samples one pixel near the top right corner, (138, 1) on a button 140 wide,
  // away from the glyph at the left.
  auto red = [&] {
    radio->Repaint();
    Application->ProcessMessages();
    HDC dc = GetDC(radio->Handle());
    const COLORREF c = GetPixel(dc, radio->Width() - 2, 1);
    ReleaseDC(radio->Handle(), dc);
    return c == ColorToRGB(clRed);
  };
  // The opaque case comes first to prove that the sampled pixel does receive the fill; without it,
  // the negative check below could pass for the wrong reason.
  EXPECT_TRUE(red());
  radio->SetTransparent(true);
  EXPECT_FALSE(red());
}

TEST_F(cxRadioButtonTest, TabbingIntoAnUncheckedButtonChecksItAndClicksOnce) {
  auto* start = NewRadio(10, u"Start");
  // In a panel of its own, so that it is no sibling of the start button.
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 40, 200, 60);
  auto* target = new TcxRadioButton(Form);
  target->SetParent(panel);
  target->SetBounds(5, 5, 120, 19);
  target->SetCaption(u"Target");
  // Tab only stops at controls that have their tab stop set, so the key press below depends on
  // this.
  target->SetTabStop(true);
  start->SetChecked(true);
  Application->ProcessMessages();
  Integer clicks = 0;
  target->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  start->SetFocus();
  Application->ProcessMessages();
  Drv->PressKey(VK_TAB);
  Application->ProcessMessages();
  ASSERT_TRUE(target->Focused());
  EXPECT_TRUE(target->Checked());
  EXPECT_EQ(1, clicks);
  // Into a checked one: nothing more.
  start->SetFocus();
  Application->ProcessMessages();
  Drv->PressKey(VK_TAB);
  Application->ProcessMessages();
  EXPECT_TRUE(target->Focused());
  EXPECT_EQ(1, clicks);
}

TEST_F(cxRadioButtonTest, PopupMenuTakesOnlyMenusAndAnswersTheKeyboard) {
  auto* radio = NewRadio(10, u"Menu");
  // A component that is no menu: the setter accepts the pointer, but the property must still read
  // as null.
  auto* foreign = new TComponent(Form);
  radio->SetPopupMenu(foreign);
  EXPECT_EQ(nullptr, radio->PopupMenu());
  auto* menu = new TRadioRecordingMenu(Form);
  radio->SetPopupMenu(menu);
  EXPECT_EQ(menu, radio->PopupMenu());
  radio->SetFocus();
  Application->ProcessMessages();
  Drv->PressKey(VK_APPS);
  Application->ProcessMessages();
  ASSERT_EQ(1u, menu->Shown.size());
  // A menu opened from the keyboard has no mouse position to use, so it is expected at the
  // button's client origin, in screen coordinates.
  EXPECT_EQ(radio->ClientToScreen(TPoint{0, 0}), menu->Shown[0]);
  // The menu's shortcuts work while the button has the focus.
  auto* item = new TMenuItem(menu);
  item->SetShortCut(ShortCut(u'K', {ssCtrl}));
  Integer picked = 0;
  item->SetOnClick(TNotifyEvent([&](TObject*) { ++picked; }));
  menu->Items()->Add(item);
  // Ctrl is held around the K press so that the pair matches the shortcut, then released so that
  // it doesn't stay down.
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey(u'K');
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  EXPECT_EQ(1, picked);
  // Deleted while still assigned, to check that the button drops its reference instead of keeping
  // a dangling pointer.
  delete menu;
  EXPECT_EQ(nullptr, radio->PopupMenu());
}

TEST_F(cxRadioButtonTest, TextMarginsByPlaceLookAndWrap) {
  auto* radio = new TInplaceRadioButton(Form);
  radio->SetParent(Form);
  // Margins are left, top, right, bottom. In place, only Native changes the result; standalone,
  // alignment and wrapping count too: non-native and left-justified, wrapping raises the right
  // margin from 1 to 6.
  struct TCase {
    bool Inplace, Native, WordWrap;
    TLeftRight Alignment;
    TRect Margins;
  } cases[] = {
      {true, false, false, taLeftJustify, {5, 0, 1, 0}},   {true, false, true, taRightJustify, {5, 0, 1, 0}},
      {true, true, false, taLeftJustify, {3, 0, 0, 0}},    {true, true, true, taRightJustify, {3, 0, 0, 0}},
      {false, true, false, taLeftJustify, {0, -1, 1, 0}},  {false, true, false, taRightJustify, {3, -1, 0, 0}},
      {false, true, true, taLeftJustify, {0, -1, 3, 0}},   {false, true, true, taRightJustify, {3, -1, 0, 0}},
      {false, false, false, taLeftJustify, {2, -1, 1, 0}}, {false, false, false, taRightJustify, {5, -1, 0, 0}},
      {false, false, true, taLeftJustify, {2, -1, 6, 0}},  {false, false, true, taRightJustify, {5, -1, 2, 0}},
  };
  // One button serves all rows, so each pass sets all three properties and nothing carries over
  // from the row before. Native is an argument, not a property.
  for (const TCase& c : cases) {
    radio->Inplace = c.Inplace;
    radio->SetWordWrap(c.WordWrap);
    radio->SetAlignment(c.Alignment);
    EXPECT_EQ(c.Margins, radio->GetTextMargins(c.Native))
        << "in place " << c.Inplace << " native " << c.Native << " wrap " << c.WordWrap << " align " << c.Alignment;
  }
}

TEST_F(cxRadioButtonTest, GlyphSitsAtTheEdgeAwayFromTheCaption) {
  auto* right = NewRadio(10, u"Caption right");
  auto* left = NewRadio(40, u"Caption left");
  left->SetAlignment(taLeftJustify);
  right->Repaint();
  left->Repaint();
  Application->ProcessMessages();
  const TSize glyph = TcxStandardLookAndFeelPainter().RadioButtonSize();
  // One pixel in from the left and centred in the height of 19: a glyph 13 high would span 3 to
  // 16.
  EXPECT_EQ((TRect{1, (19 - glyph.cy) / 2, 1 + glyph.cx, (19 - glyph.cy) / 2 + glyph.cy}), right->ButtonRect());
  // With the caption on the left, the glyph ends flush with the right edge, without the one-pixel
  // gap used on the other side.
  EXPECT_EQ(140, left->ButtonRect().Right);
  EXPECT_EQ(140 - glyph.cx, left->ButtonRect().Left);
}

}  // namespace

namespace {

// A radio button drawn over its own colour keeps that choice in a form
// description, beside its look, ellipsis and transparency.
TEST_F(cxRadioButtonTest, TheButtonPublishesItsBackgroundLookAndTransparency) {
  const std::string description =
      "object Dialog: TForm\n"
      "  object Fast: TcxRadioButton\n"
      "    ParentBackground = False\n"
      "    ShowEndEllipsis = True\n"
      "    Transparent = True\n"
      "    LookAndFeel.Kind = lfFlat\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  // ReadBack takes over the form and hands one back, so the button is looked up only afterwards,
  // in the returned form.
  dialog = cxPublished::ReadBack(std::move(dialog));
  auto* radio = dynamic_cast<TcxRadioButton*>(dialog->FindComponent(u"Fast"));
  ASSERT_NE(nullptr, radio);
  EXPECT_FALSE(radio->ParentBackground());
  EXPECT_TRUE(radio->ShowEndEllipsis());
  EXPECT_TRUE(radio->Transparent());
  EXPECT_EQ(lfFlat, radio->LookAndFeel()->Kind());
  // A new button takes its parent's background.
  EXPECT_TRUE(NewRadio(10, u"Slow")->ParentBackground());
}

}  // namespace
