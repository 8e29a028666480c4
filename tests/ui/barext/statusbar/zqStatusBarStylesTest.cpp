/*
 * Exercises the status bar's text, container, keyboard state and lamp panel styles on a headless
 * window driver, checking computed widths, painted pixels, design-time rules and a round trip
 * through the form stream. One fixture builds a form with a bar for each test and drives the clock
 * by hand, so the keyboard poll runs when a test advances time. Tests add panels through
 * AddStyled, and those that look at rectangles or pixels call Show first. A pixel check after a
 * change needs a repaint and a message pump before it reads the form's surface. Expected widths
 * are rebuilt from font measurements or bitmap sizes instead of fixed totals.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/statusbar/zqStatusBar.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/foundation/cxGraphics.h"

namespace {

class TStatusBarStylesForm : public TForm {
  QV_CLASS(TStatusBarStylesForm, TForm)
 public:
  using TForm::TForm;
};

// Counts the bar's recalculate-and-repaint requests.
class TStatusBarRepaintSpy : public TzqStatusBar {
  QV_CLASS(TStatusBarRepaintSpy, TzqStatusBar)
 public:
  using TzqStatusBar::TzqStatusBar;
  // Counts the request, then passes it on, so the bar under test still lays itself out and
  // repaints as a plain one would.
  void RecalcAndInvalidate() override {
    ++Repaints;
    TzqStatusBar::RecalcAndInvalidate();
  }
  // Runs on from construction; a test sets it to 0 right before the step it measures.
  Integer Repaints = 0;
};

}  // namespace

QV_CLASS_IMPL(TStatusBarStylesForm, TForm)
QV_CLASS_IMPL(TStatusBarRepaintSpy, TzqStatusBar)

namespace {

// A sizeable 420 x 120 form at (60, 60) with a status bar at its bottom and
// the clock driven.
class StatusBarStyles : public ::testing::Test {
 protected:
  // The order matters: old units are cleared before the status bar unit is registered and
  // initialized, and the clock is driven before the form, the bar or any style exists, so the
  // timers they create run on driven time.
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqStatusBar::RegisterUnit();
    InitializeUnits();
    RegisterClass(TStatusBarStylesForm::StaticClass());
    // The form stream names the bar by its class, so the reader in the round trip test must find
    // this spy among the registered classes.
    RegisterClass(TStatusBarRepaintSpy::StaticClass());
    qvClock::Drive(true);
    Drv = &qvHeadless::Driver();
    Form = new TStatusBarStylesForm(nullptr);
    Form->SetBounds(60, 60, 420, 120);
    Bar = new TStatusBarRepaintSpy(Form);
    Bar->SetName(u"Bar");
    Bar->SetParent(Form);
    Bar->SetHeight(22);
  }
  // The form goes first, taking the bar it owns with it, while the classes and units are still
  // registered. Further down, the low bit of GetKeyState is the toggle state, so one more press of
  // a key that has it set turns the lock off again.
  void TearDown() override {
    delete Form;
    UnRegisterClass(TStatusBarRepaintSpy::StaticClass());
    UnRegisterClass(TStatusBarStylesForm::StaticClass());
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    // Locks left on by a test stay off for the next.
    for (uint8_t vk : {uint8_t(VK_CAPITAL), uint8_t(VK_NUMLOCK), uint8_t(VK_SCROLL), uint8_t(VK_INSERT)})
      if (GetKeyState(vk) & 1) Drv->PressKey(vk);
    qvClock::Drive(false);
    qvWm::ResetForTests();
  }
  void Show() {
    Form->Show();
    Application->ProcessMessages();
  }
  // One poll of the keyboard, then what it asked for is painted.
  void Tick() {
    // The clock counts microseconds: 100'000 is the notifier timer's interval of 100 ms, which
    // makes one poll.
    qvClock::Advance(100'000);
    Application->ProcessMessages();
    // Tests that expect exactly one counted request after a Tick rely on Repaint not going through
    // RecalcAndInvalidate.
    Bar->Repaint();
    Application->ProcessMessages();
  }
  // The width is a request. Keyboard and lamp panels with content take their size from the style
  // instead: a lamp panel asked for 50 here still measures 22 while it has no lamps.
  TzqStatusBarPanel* AddStyled(TClass AStyle, Integer AWidth = 50) {
    TzqStatusBarPanel* panel = Bar->Panels()->Add();
    panel->SetPanelStyleClass(AStyle);
    panel->SetWidth(AWidth);
    return panel;
  }
  // The rectangle is in the bar's client coordinates, the same ones PixelAt and CountColor take.
  TRect PanelRect(Integer AIndex) { return Bar->ViewInfo()->GetPanelViewInfo(AIndex)->Bounds(); }
  // Goes from bar coordinates to the screen and from there to an offset in the form's surface,
  // which is stored row by row. The point must lie inside that surface, because the index is used
  // as it comes.
  TColor PixelAt(Integer X, Integer Y) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const TPoint p = Bar->ClientToScreen(TPoint{X, Y});
    const uint32_t px = s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)];
    // The surface keeps red in the high byte and TColor keeps it in the low one, so the two are
    // swapped: 0xFF8040 becomes 0x4080FF.
    return TColor(((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16));
  }
  // Right and bottom are exclusive, as in any TRect. The match is exact, so a text pixel blended
  // with the background is not counted; tests on captions therefore ask for more than 0 and not
  // for a set number.
  Integer CountColor(const TRect& R, TColor AColor) {
    Integer n = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if (PixelAt(x, y) == TColor(ColorToRGB(AColor))) ++n;
    return n;
  }
  void SaveBar(const char* AFile) {
    const TPoint tl = Bar->ClientToScreen(TPoint{0, 0});
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{tl.X, tl.Y, tl.X + Bar->Width(), tl.Y + Bar->Height()},
                                        {Form->Handle()}, AFile));
  }

  THeadlessDriver* Drv = nullptr;
  TStatusBarStylesForm* Form = nullptr;
  TStatusBarRepaintSpy* Bar = nullptr;
};

// System colors such as clBtnShadow are indices, while a pixel holds real RGB, so they have to be
// resolved before the two are compared.
TColor StylesRgb(TColor AColor) { return TColor(ColorToRGB(AColor)); }

// The cast is unchecked here and in the two helpers below, so the caller must know which style the
// panel has. The round trip test uses dynamic_cast instead, since there the style class is part of
// what is tested.
TzqStatusBarKeyboardStatePanelStyle* KeyStyleOf(TzqStatusBarPanel* APanel) {
  return static_cast<TzqStatusBarKeyboardStatePanelStyle*>(APanel->PanelStyle());
}
TzqStatusBarStateIndicatorPanelStyle* IndicatorStyleOf(TzqStatusBarPanel* APanel) {
  return static_cast<TzqStatusBarStateIndicatorPanelStyle*>(APanel->PanelStyle());
}
TzqStatusBarContainerPanelStyle* ContainerStyleOf(TzqStatusBarPanel* APanel) {
  return static_cast<TzqStatusBarContainerPanelStyle*>(APanel->PanelStyle());
}

TEST_F(StatusBarStyles, TheStylesAreRegisteredInOrderWithTheirDescriptions) {
  TcxRegisteredClasses* registry = zqStatusBar::PanelStyleClassRegistry();
  // Stops the test on a wrong count, because the loops below index the registry up to 3.
  ASSERT_EQ(4, registry->Count());
  const char16_t* names[] = {u"Text Panel", u"Container Panel", u"Keyboard State Panel", u"State Indicator Panel"};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(String(names[i]), registry->Descriptions(i)) << i;
  // Each description is a named text a translation can find.
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  const Integer product = repo->GetProductIndexByName(zqBarStrs::ProductName);
  ASSERT_GE(product, 0);
  for (Integer i = 0; i < 4; ++i) {
    // The search goes by text and ends at the first match; a description that no resource string
    // yields leaves this false.
    bool named = false;
    for (Integer j = 0; j < repo->Products(product)->ResStringsCount() && !named; ++j)
      named = repo->Products(product)->GetValues(j) == registry->Descriptions(i);
    EXPECT_TRUE(named) << i;
  }
  EXPECT_EQ(TzqStatusBarKeyboardStatePanelStyle::StaticClass(),
            registry->FindByClassName(u"TzqStatusBarKeyboardStatePanelStyle"));
  // A form's stream holds the container control as a component of its own, so its class must be
  // found by name as well.
  EXPECT_NE(nullptr, FindClass(u"TzqStatusBarContainerControl"));
}

// Caps Lock shows active only when toggled on and no longer held; a poll
// that finds nothing new asks for no repaint.
TEST_F(StatusBarStyles, CapsLockIsActiveOnceReleasedAndQuietTicksRepaintNothing) {
  TzqStatusBarPanel* panel = AddStyled(TzqStatusBarKeyboardStatePanelStyle::StaticClass());
  TzqStatusBarKeyboardStatePanelStyle* style = KeyStyleOf(panel);
  // Only CAPS gets these two colors. The other keys keep clBtnShadow while inactive, so blue
  // pixels tell of the CAPS caption alone.
  style->CapsLockKeyAppearance()->SetActiveFontColor(clRed);
  style->CapsLockKeyAppearance()->SetInactiveFontColor(clBlue);
  Show();
  const TRect r = PanelRect(0);
  // The CAPS cell is the first one.
  const TRect caps{r.Left, r.Top, r.Left + 30, r.Bottom};
  Tick();
  EXPECT_GT(CountColor(caps, clBlue), 0);
  EXPECT_EQ(0, CountColor(caps, clRed));

  // Windows flips the toggle bit on the press and keeps the down bit set until release. The press
  // is thus a change that costs one repaint, yet the caption turns active only when the key is up.
  Drv->KeyDown(VK_CAPITAL);
  Bar->Repaints = 0;
  Tick();
  EXPECT_EQ(1, Bar->Repaints) << "the press changed the state";
  EXPECT_GT(CountColor(caps, clBlue), 0) << "held down: inactive";
  EXPECT_EQ(0, CountColor(caps, clRed));

  Drv->KeyUp(VK_CAPITAL);
  Bar->Repaints = 0;
  Tick();
  EXPECT_EQ(1, Bar->Repaints);
  EXPECT_GT(CountColor(caps, clRed), 0) << "released: active";
  EXPECT_EQ(0, CountColor(caps, clBlue));

  Bar->Repaints = 0;
  // Three poll intervals pass, and no Repaint is called, so a request could only come from the
  // polls.
  qvClock::Advance(300'000);
  Application->ProcessMessages();
  EXPECT_EQ(0, Bar->Repaints) << "nothing changed";

  // While designing every key shows inactive.
  Bar->SetDesigning(true);
  // Caps Lock is still toggled on at this point, so the blue caption comes from the design state
  // and not from the key.
  Bar->Repaint();
  Application->ProcessMessages();
  EXPECT_EQ(0, CountColor(caps, clRed));
  EXPECT_GT(CountColor(caps, clBlue), 0);
}

TEST_F(StatusBarStyles, KeyboardCellsWidthsBordersAndTheEmptySet) {
  TzqStatusBarPanel* panel = AddStyled(TzqStatusBarKeyboardStatePanelStyle::StaticClass());
  // A second panel keeps the measured one from being the last, which shares its room with the size
  // grip.
  AddStyled(TzqStatusBarTextPanelStyle::StaticClass());
  TzqStatusBarKeyboardStatePanelStyle* style = KeyStyleOf(panel);
  Show();
  TcxCanvas* canvas = Bar->Canvas();
  // The canvas must carry the style's font before TextWidth is asked, or the sum would be taken
  // with another font than the style measures with.
  canvas->SetFont(style->Font());
  // Each cell: the wider caption + 4, plus the content extents (1 + 1), and a
  // separator between cells.
  Integer expected = 0;
  for (const char16_t* c : {u"CAPS", u"NUM", u"SCRL"}) expected += canvas->TextWidth(c) + 4 + 2;
  // The Insert cell has two captions and reserves room for the wider one, so the panel keeps its
  // width when the key toggles.
  expected += std::max(canvas->TextWidth(u"OVR"), canvas->TextWidth(u"INS")) + 4 + 2;
  // Four cells have three separators of 2 pixels. With T as the sum of the caption widths, the
  // total is T + 4 * 6 + 3 * 2 = T + 30.
  expected += 3 * 2;
  EXPECT_EQ(expected, style->GetDefaultMinWidth());
  // The style draws its cells' borders itself: the panel is no wider.
  EXPECT_EQ(expected, PanelRect(0).Width());

  // Cell borders: a lowered edge's shadow line at the first cell's left.
  const Integer midY = (PanelRect(0).Top + PanelRect(0).Bottom) / 2;
  EXPECT_EQ(StylesRgb(clBtnShadow), PixelAt(PanelRect(0).Left, midY));
  style->SetFullRect(true);
  Bar->Repaint();
  Application->ProcessMessages();
  // With FullRect the panel carries one border, cells none.
  const TRect full = PanelRect(0);
  // From T + 30 the four cells lose 2 each and the panel's border adds 2, which gives T + 24; the
  // separators stay.
  EXPECT_EQ(expected - 4 * 2 + 2, full.Width()) << "cells lose their extents, the panel gains 2";
  // Inactive captions are drawn in clBtnShadow too, so the row scanned is close to the top edge,
  // clear of the text. The loop leaves out the first and last column, where the panel's own border
  // runs.
  Integer shadowsInside = 0;
  for (Integer x = full.Left + 1; x < full.Right - 1; ++x)
    if (PixelAt(x, full.Top + 3) == StylesRgb(clBtnShadow)) ++shadowsInside;
  EXPECT_EQ(0, shadowsInside) << "no cell border inside the panel";

  // FullRect has to be off for the background check below, since the panel border would otherwise
  // add pixels in other colors.
  style->SetFullRect(false);
  // With no key to show there is nothing to measure, and the style falls back to a fixed width of
  // 50.
  style->SetKeyboardStates({});
  EXPECT_EQ(50, style->GetDefaultMinWidth());
  Bar->Repaint();
  Application->ProcessMessages();
  const TRect empty = PanelRect(0);
  EXPECT_EQ(50, empty.Width());
  const Integer background = CountColor(empty, Bar->Color());
  EXPECT_EQ(empty.Width() * empty.Height(), background) << "nothing but the background";

  // RestoreDefaults brings the four states back, leaving FullRect alone.
  style->SetFullRect(true);
  style->RestoreDefaults();
  EXPECT_EQ((TzqStatusBarKeyboardStates{zqksCapsLock, zqksNumLock, zqksScrollLock, zqksInsert}),
            style->KeyboardStates());
  EXPECT_TRUE(style->FullRect());
}

TEST_F(StatusBarStyles, TheNotifierWatchesTheFourKeysAndUnsubscribingKeepsTheOrder) {
  TzqStatusBarKeyboardStatePanelStyle* style =
      KeyStyleOf(AddStyled(TzqStatusBarKeyboardStatePanelStyle::StaticClass()));
  TzqStatusBarKeyboardStateNotifier* notifier = style->Notifier();
  auto codes = [&] {
    std::vector<Integer> out;
    for (Integer i = 0; i < notifier->KeyCount(); ++i) out.push_back(notifier->Keys(i)->KeyCode());
    return out;
  };
  // These are the virtual key codes of Caps Lock, Num Lock, Scroll Lock and Insert, in the order
  // of the style's states.
  EXPECT_EQ((std::vector<Integer>{20, 144, 145, 45}), codes());
  EXPECT_EQ(100u, notifier->Timer()->Interval());
  EXPECT_TRUE(notifier->Timer()->Enabled());
  notifier->UnSubScribeKey(144);
  EXPECT_EQ((std::vector<Integer>{20, 145, 45}), codes());
  notifier->UnSubScribeKey(144);  // not watched: nothing happens
  EXPECT_EQ(3, notifier->KeyCount());
  notifier->SubScribeKey(20);  // again: moves to the end, once
  EXPECT_EQ((std::vector<Integer>{145, 45, 20}), codes());

  struct Row {
    TzqStatusBarKeyStateAppearance* info;
    Integer code;
    const char16_t* active;
    const char16_t* inactive;
  };
  // Insert is the one key whose caption changes with its state: OVR when active, INS when not. For
  // the other three only the font color tells the states apart.
  for (const Row& row : {Row{style->CapsLockKeyAppearance(), 20, u"CAPS", u"CAPS"},
                         Row{style->NumLockKeyAppearance(), 144, u"NUM", u"NUM"},
                         Row{style->ScrollLockKeyAppearance(), 145, u"SCRL", u"SCRL"},
                         Row{style->InsertKeyAppearance(), 45, u"OVR", u"INS"}}) {
    EXPECT_EQ(row.code, row.info->Code());
    EXPECT_EQ(String(row.active), row.info->ActiveCaption());
    EXPECT_EQ(String(row.inactive), row.info->InactiveCaption());
    EXPECT_EQ(clBtnShadow, row.info->InactiveFontColor());
  }
}

TEST_F(StatusBarStyles, CopyingAKeyboardStyleTakesStatesFullRectAndAppearances) {
  TzqStatusBarKeyboardStatePanelStyle* from = KeyStyleOf(AddStyled(TzqStatusBarKeyboardStatePanelStyle::StaticClass()));
  TzqStatusBarPanel* toPanel = AddStyled(TzqStatusBarKeyboardStatePanelStyle::StaticClass());
  from->SetKeyboardStates({zqksNumLock});
  from->SetFullRect(true);
  from->SetAlignment(taCenter);
  from->NumLockKeyAppearance()->SetActiveCaption(u"NUMLK");
  from->NumLockKeyAppearance()->SetActiveFontColor(clGreen);
  toPanel->PanelStyle()->Assign(from);
  TzqStatusBarKeyboardStatePanelStyle* to = KeyStyleOf(toPanel);
  EXPECT_EQ(TzqStatusBarKeyboardStates{zqksNumLock}, to->KeyboardStates());
  EXPECT_TRUE(to->FullRect());
  EXPECT_EQ(taCenter, to->Alignment());
  EXPECT_EQ(u"NUMLK", to->NumLockKeyAppearance()->ActiveCaption());
  EXPECT_EQ(clGreen, to->NumLockKeyAppearance()->ActiveFontColor());
  EXPECT_EQ(144, to->NumLockKeyAppearance()->Code()) << "the key stays the slot's own";
  // Only one state shown: one cell, no separator.
  TcxCanvas* canvas = Bar->Canvas();
  canvas->SetFont(to->Font());
  // FullRect was copied as well, so the cell has no extents of its own: the wider caption plus 4,
  // without the 2 that a bordered cell adds.
  EXPECT_EQ(std::max(canvas->TextWidth(u"NUMLK"), canvas->TextWidth(u"NUM")) + 4, to->GetDefaultMinWidth());
}

TEST_F(StatusBarStyles, IndicatorsWidthAndLamps) {
  TzqStatusBarPanel* panel = AddStyled(TzqStatusBarStateIndicatorPanelStyle::StaticClass());
  AddStyled(TzqStatusBarTextPanelStyle::StaticClass());
  TzqStatusBarStateIndicatorPanelStyle* style = IndicatorStyleOf(panel);
  Show();
  EXPECT_EQ(4, style->Spacing());
  // Without lamps the style reports a fixed 20, and the panel's own border makes it 22.
  EXPECT_EQ(20, style->GetDefaultMinWidth());
  EXPECT_EQ(22, PanelRect(0).Width()) << "the style does not use the full rectangle";

  TzqStatusBarStateIndicatorItem* a = style->Indicators()->Add();
  TzqStatusBarStateIndicatorItem* b = style->Indicators()->Add();
  TzqStatusBarStateIndicatorItem* c = style->Indicators()->Add();
  EXPECT_EQ(17, a->IndicatorBitmap()->Width());
  EXPECT_EQ(8, a->IndicatorBitmap()->Height());
  // 4 + 3 * (17 + 4) + the lowered bevel's extents 1 + 1
  EXPECT_EQ(4 + 3 * 21 + 2, style->GetDefaultMinWidth());
  EXPECT_EQ(4 + 3 * 21 + 2 + 2, PanelRect(0).Width()) << "the panel follows its lamps";
  // A hidden lamp gives up its 17 pixels and its gap: 4 + 2 * 21 + 2 = 48.
  b->SetVisible(false);
  EXPECT_EQ(4 + 2 * 21 + 2, style->GetDefaultMinWidth());
  // An empty bitmap loses its gap too, which leaves 27; if the gap stayed, the result would be 31.
  c->IndicatorBitmap()->SetSize(0, 0);
  EXPECT_EQ(4 + 21 + 2, style->GetDefaultMinWidth()) << "an empty lamp takes no room";

  Bar->Repaints = 0;
  a->SetIndicatorType(sitRed);
  EXPECT_EQ(1, Bar->Repaints) << "the panel is marked changed";
  // (8, 4) is the middle of the 17 x 8 bitmap, well inside the lamp's body. The same point is
  // looked up on the screen further down.
  const TColor redBody = (TColor)GetPixel(a->IndicatorBitmap()->Canvas()->Handle(), 8, 4);
  a->SetIndicatorType(sitGreen);
  const TColor greenBody = (TColor)GetPixel(a->IndicatorBitmap()->Canvas()->Handle(), 8, 4);
  EXPECT_NE(redBody, greenBody) << "each type has its own lamp";
  Bar->Repaints = 0;
  a->SetIndicatorType(sitGreen);
  EXPECT_EQ(0, Bar->Repaints) << "unchanged";

  // The lamp is drawn Spacing pixels into the content, vertically centred.
  Bar->Repaint();
  Application->ProcessMessages();
  const TRect r = PanelRect(0);
  // One pixel of border, 4 of spacing and 8 to the middle of the first lamp. No other lamp stands
  // to its left, so nothing else adds to the offset.
  EXPECT_EQ(greenBody, PixelAt(r.Left + 1 + 4 + 8, (r.Top + r.Bottom) / 2));

  // Insert clamps its index; copying a style copies the lamps and spacing.
  style->Indicators()->Insert(99)->SetIndicatorType(sitPurple);
  // With three lamps present, index 99 comes down to 3, the end of the list.
  EXPECT_EQ(sitPurple, style->Indicators()->Items(3)->IndicatorType());
  TzqStatusBarPanel* other = AddStyled(TzqStatusBarStateIndicatorPanelStyle::StaticClass());
  style->SetSpacing(6);
  // Spacing was moved from 4 to 6 beforehand, so the copy cannot pass with a new style's value.
  // Hidden and empty lamps are copied with the rest, hence a count of 4.
  other->PanelStyle()->Assign(style);
  TzqStatusBarStateIndicatorPanelStyle* copy = IndicatorStyleOf(other);
  EXPECT_EQ(6, copy->Spacing());
  ASSERT_EQ(4, copy->Indicators()->Count());
  EXPECT_EQ(sitGreen, copy->Indicators()->Items(0)->IndicatorType());
  EXPECT_FALSE(copy->Indicators()->Items(1)->Visible());
}

TEST_F(StatusBarStyles, TheContainerFollowsItsPanel) {
  TzqStatusBarPanel* first = AddStyled(TzqStatusBarContainerPanelStyle::StaticClass(), 80);
  TzqStatusBarPanel* last = AddStyled(TzqStatusBarContainerPanelStyle::StaticClass(), 60);
  TzqStatusBarContainerControl* c1 = ContainerStyleOf(first)->Container();
  TzqStatusBarContainerControl* c2 = ContainerStyleOf(last)->Container();
  ASSERT_NE(nullptr, c1);
  ASSERT_NE(nullptr, c2);
  // The form owns the control while the bar is its parent, so it can be found with the form's
  // FindComponent.
  EXPECT_EQ(Form, c1->Owner());
  EXPECT_EQ(Bar, c1->Parent());
  EXPECT_EQ(ContainerStyleOf(first), c1->PanelStyle());
  auto* button = new TButton(Form);
  button->SetParent(c1);
  button->SetAlign(alLeft);
  Show();
  struct Case {
    TzqStatusBarContainerControl* control;
    Integer panel;
    Integer grip;
  };
  // Only the last panel gives up 16 pixels to the size grip. A rectangle 100 wide would leave its
  // control 96, or 80 in the last panel.
  for (const Case& c : {Case{c1, 0, 0}, Case{c2, 1, 16}}) {
    const TRect r = PanelRect(c.panel);
    // The standard lowered bevel takes two pixels on each side.
    EXPECT_EQ(r.Left + 2, c.control->Left()) << c.panel;
    EXPECT_EQ(r.Top + 2, c.control->Top()) << c.panel;
    EXPECT_EQ(r.Width() - 4 - c.grip, c.control->Width()) << c.panel;
    EXPECT_EQ(r.Height() - 4, c.control->Height()) << c.panel;
  }
  EXPECT_EQ(alNone, button->Align()) << "the child's alignment is dropped";
  // The child fills the whole container, although it was put there with alLeft.
  EXPECT_EQ((TRect{0, 0, c1->Width(), c1->Height()}), button->BoundsRect());

  // No repaint or message pump follows: the container and its child must have their new size by
  // the time SetWidth returns. The visibility checks below ask the same of SetVisible.
  first->SetWidth(120);
  EXPECT_EQ(PanelRect(0).Width() - 4, c1->Width());
  EXPECT_EQ(c1->Width(), button->Width());

  first->SetVisible(false);
  EXPECT_FALSE(c1->Visible());
  first->SetVisible(true);
  EXPECT_TRUE(c1->Visible());

  // The container's background continues the bar's.
  Bar->Repaint();
  Application->ProcessMessages();
  // c2 has no child, so this point shows the container's own background; in c1 the button would
  // cover it. The point goes through the screen because PixelAt expects bar coordinates.
  const TPoint inside = c2->ClientToScreen(TPoint{2, 2});
  const TPoint inBar = Bar->ScreenToClient(inside);
  EXPECT_EQ(StylesRgb(Bar->Color()), PixelAt(inBar.X, inBar.Y));

  // Freeing the control (a designer deleting it) takes the style from its panel.
  Bar->SetDesigning(true);
  // c2 dangles from here on, and c1 does after the style change below, so the checks go through
  // the panels and the form's component list.
  delete c2;
  EXPECT_EQ(nullptr, last->PanelStyle());
  EXPECT_EQ(nullptr, last->PanelStyleClass());
  // Changing the style frees the control.
  first->SetPanelStyleClass(TzqStatusBarTextPanelStyle::StaticClass());
  EXPECT_EQ(nullptr, Form->FindComponent(u"BarContainer0"));
}

TEST_F(StatusBarStyles, DesignTimeNamesAndTheAncestorRefusal) {
  // Set before any panel is added, so that the containers are created in the design state.
  Form->SetDesigning(true);
  TzqStatusBarPanel* p0 = AddStyled(TzqStatusBarContainerPanelStyle::StaticClass());
  TzqStatusBarPanel* p1 = AddStyled(TzqStatusBarContainerPanelStyle::StaticClass());
  const String n0 = ContainerStyleOf(p0)->Container()->Name();
  const String n1 = ContainerStyleOf(p1)->Container()->Name();
  EXPECT_EQ(u"BarContainer" + IntToStr(p0->ID()), n0);
  EXPECT_EQ(u"BarContainer" + IntToStr(p1->ID()), n1);
  // A taken name moves on to the next number.
  auto* squatter = new TButton(Form);
  // Takes the name the next panel would get, counting on its ID being one higher, which the
  // assertion below confirms. With IDs 0 and 1 in use, the button holds BarContainer2 and the new
  // container becomes BarContainer3.
  squatter->SetName(u"BarContainer" + IntToStr(p1->ID() + 1));
  TzqStatusBarPanel* p2 = AddStyled(TzqStatusBarContainerPanelStyle::StaticClass());
  ASSERT_EQ(p1->ID() + 1, p2->ID());
  EXPECT_EQ(u"BarContainer" + IntToStr(p2->ID() + 1), ContainerStyleOf(p2)->Container()->Name());

  // Designers see each container hatched.
  Show();
  // BoundsRect is relative to the parent, which is the bar, so its values can go to PixelAt as
  // they are.
  const TRect cr = ContainerStyleOf(p1)->Container()->BoundsRect();
  Integer hatch = 0;
  for (Integer x = cr.Left + 1; x < cr.Right - 1; ++x)
    if (PixelAt(x, (cr.Top + cr.Bottom) / 2) == StylesRgb(clBtnShadow)) ++hatch;
  EXPECT_GT(hatch, 2);
  SaveBar("statusbar-container-design.png");

  // A control marked as coming from an ancestor form blocks the removal of its style: the class
  // change must throw and leave the panel with the style it had.
  ContainerStyleOf(p0)->Container()->SetAncestor(true);
  EXPECT_FALSE(p0->PanelStyle()->CanDeleteStyle());
  try {
    p0->SetPanelStyleClass(TzqStatusBarTextPanelStyle::StaticClass());
    // Without this line the test would pass silently if nothing were thrown.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(u"Selection contains a component introduced in an ancestor form which cannot be deleted", e.Message());
  }
  EXPECT_EQ(TzqStatusBarContainerPanelStyle::StaticClass(), p0->PanelStyleClass());
  // Cleared again so that the style can be deleted by the time TearDown frees the form.
  ContainerStyleOf(p0)->Container()->SetAncestor(false);
}

TEST_F(StatusBarStyles, AFormRoundTripKeepsTheStylesAndFindsTheContainerByName) {
  TzqStatusBarPanel* keys = AddStyled(TzqStatusBarKeyboardStatePanelStyle::StaticClass());
  // The values set in this test differ from those of a new style, so the copy can only get them
  // from the stream.
  KeyStyleOf(keys)->SetKeyboardStates({zqksCapsLock, zqksInsert});
  KeyStyleOf(keys)->SetFullRect(true);
  KeyStyleOf(keys)->InsertKeyAppearance()->SetActiveCaption(u"OVER");
  TzqStatusBarPanel* lamps = AddStyled(TzqStatusBarStateIndicatorPanelStyle::StaticClass());
  IndicatorStyleOf(lamps)->Indicators()->Add()->SetIndicatorType(sitTeal);
  IndicatorStyleOf(lamps)->Indicators()->Add()->SetVisible(false);
  IndicatorStyleOf(lamps)->SetSpacing(3);
  TzqStatusBarPanel* host = AddStyled(TzqStatusBarContainerPanelStyle::StaticClass());
  TzqStatusBarContainerControl* container = ContainerStyleOf(host)->Container();
  container->SetName(u"Host");
  ContainerStyleOf(host)->SetAlignControl(false);
  auto* button = new TButton(Form);
  button->SetName(u"Go");
  button->SetParent(container);

  TMemoryStream stream;
  // The form is written as binary, turned into text and read back from that text, so the styles
  // pass through both formats.
  WriteComponentToStream(&stream, Form);
  const std::string binary(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  const String text = ObjectBinaryToText(binary);
  auto* copy = static_cast<TStatusBarStylesForm*>(ReadComponentFromText(text, new TStatusBarStylesForm(nullptr)));
  // Frees the copy when the test ends, also after a failed assertion, and so before TearDown
  // unregisters the classes.
  std::unique_ptr<TStatusBarStylesForm> owner(copy);
  auto* bar = static_cast<TzqStatusBar*>(copy->FindComponent(u"Bar"));
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(3, bar->Panels()->Count());
  auto* k = dynamic_cast<TzqStatusBarKeyboardStatePanelStyle*>(bar->Panels()->Items(0)->PanelStyle());
  ASSERT_NE(nullptr, k);
  EXPECT_EQ((TzqStatusBarKeyboardStates{zqksCapsLock, zqksInsert}), k->KeyboardStates());
  EXPECT_TRUE(k->FullRect());
  EXPECT_EQ(u"OVER", k->InsertKeyAppearance()->ActiveCaption());
  auto* l = dynamic_cast<TzqStatusBarStateIndicatorPanelStyle*>(bar->Panels()->Items(1)->PanelStyle());
  ASSERT_NE(nullptr, l);
  EXPECT_EQ(3, l->Spacing());
  ASSERT_EQ(2, l->Indicators()->Count());
  EXPECT_EQ(sitTeal, l->Indicators()->Items(0)->IndicatorType());
  EXPECT_FALSE(l->Indicators()->Items(1)->Visible());
  auto* h = dynamic_cast<TzqStatusBarContainerPanelStyle*>(bar->Panels()->Items(2)->PanelStyle());
  ASSERT_NE(nullptr, h);
  EXPECT_FALSE(h->AlignControl());
  ASSERT_NE(nullptr, h->Container());
  // The style must be tied to the control read into the copy, not to the one of the same name on
  // the original form.
  EXPECT_EQ(copy->FindComponent(u"Host"), h->Container());
  EXPECT_EQ(h, h->Container()->PanelStyle());
  EXPECT_EQ(h->Container(), static_cast<TControl*>(copy->FindComponent(u"Go"))->Parent());
  // The container comes from the stream as a component, so the style must take that one over
  // instead of keeping one made for itself while reading.
  EXPECT_EQ(1, bar->ControlCount()) << "reading made no second container";

  // Assign between bars finds the container by name in the target bar.
  TzqStatusBarPanel* target = Bar->Panels()->Add();
  target->SetPanelStyleClass(TzqStatusBarContainerPanelStyle::StaticClass());
  // Remembered now, because after Assign the style no longer leads to its first container.
  TzqStatusBarContainerControl* own = ContainerStyleOf(target)->Container();
  // The source style's container is called Host. The target looks that name up on its own side and
  // finds the original form's container, which until now belonged to the panel host.
  target->PanelStyle()->Assign(h);
  EXPECT_EQ(container, ContainerStyleOf(target)->Container());
  EXPECT_FALSE(ContainerStyleOf(target)->AlignControl());
  // The control serves one style: the one that had it lets it go.
  EXPECT_EQ(ContainerStyleOf(target), container->PanelStyle());
  EXPECT_EQ(nullptr, ContainerStyleOf(host)->Container());
  EXPECT_EQ(nullptr, own->PanelStyle());
}

// A keyboard state panel with CAPS on, the seven lamps, and a container
// hosting a button; then the seven lamps at 8x.
TEST_F(StatusBarStyles, PicturesOfTheStyles) {
  TzqStatusBarPanel* keys = AddStyled(TzqStatusBarKeyboardStatePanelStyle::StaticClass());
  TzqStatusBarPanel* lamps = AddStyled(TzqStatusBarStateIndicatorPanelStyle::StaticClass());
  // Relies on the enumerators from sitOff to sitPurple being consecutive; the picture below counts
  // on seven of them.
  for (Integer t = sitOff; t <= sitPurple; ++t)
    IndicatorStyleOf(lamps)->Indicators()->Add()->SetIndicatorType(TzqStatusBarStateIndicatorType(t));
  TzqStatusBarPanel* host = AddStyled(TzqStatusBarContainerPanelStyle::StaticClass(), 90);
  auto* button = new TButton(Form);
  button->SetCaption(u"Stop");
  button->SetParent(ContainerStyleOf(host)->Container());
  (void)keys;
  Show();
  // A full press, down and up, leaves Caps Lock toggled on and released, and the Tick after it
  // lets the poll notice before the picture is taken.
  Drv->PressKey(VK_CAPITAL);
  Tick();
  SaveBar("statusbar-styles.png");

  constexpr Integer kZoom = 8, kGap = 4 * kZoom;
  // Seven lamps of 136 pixels and eight gaps of 32 make 1208, and 64 plus two gaps make a height
  // of 128. The 7 must match the number of lamps added above, since the loop runs to Count and
  // places each lamp by its index.
  const Integer w = 7 * 17 * kZoom + 8 * kGap, h = 8 * kZoom + 2 * kGap;
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFFFFFFFFu);
  TzqStatusBarStateIndicators* items = IndicatorStyleOf(lamps)->Indicators();
  for (Integer i = 0; i < items->Count(); ++i) {
    HDC dc = items->Items(i)->IndicatorBitmap()->Canvas()->Handle();
    for (Integer y = 0; y < 8 * kZoom; ++y)
      for (Integer x = 0; x < 17 * kZoom; ++x) {
        // Integer division repeats each source pixel over an 8 x 8 block: x from 0 to 7 reads
        // column 0, and 8 to 15 reads column 1.
        const COLORREF c = GetPixel(dc, x / kZoom, y / kZoom);
        // COLORREF has red in the low byte and the encoder's buffer has it above green, so red and
        // blue swap places and alpha is set to opaque.
        const uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        // Lamp i starts at 32 + i * 168. The last one starts at 1040 and ends at 1176, which
        // leaves the closing gap of 32 up to 1208.
        pixels[size_t(kGap + y) * size_t(w) + size_t(kGap + i * (17 * kZoom + kGap) + x)] = argb;
      }
  }
  std::vector<unsigned char> png;
  ASSERT_TRUE(qvGdi::EncodePngPixels(w, h, pixels.data(), png, false));
  // Binary mode keeps line feed bytes inside the PNG data from being expanded on Windows.
  std::ofstream out("statusbar-lamps.png", std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

}  // namespace
