/*
 * Exercises the check box control, and briefly the radio button, through a headless window driver:
 * real mouse and key input goes in, and state, view info, events and pixels are read back. The
 * fixture starts the control units, takes over the clock and shows a form; helpers place boxes on
 * it and turn client positions into driver input, handling queued messages after each step so that
 * results can be read at once. Layout and painting are also tested directly, by calculating view
 * infos for a given rectangle and by drawing on a small bitmap. A recording theme and a coloured
 * skin painter stand in for the system's drawing; the theme writes to one shared list, which its
 * constructor empties.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DynLib.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "framework/ActnList.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "tests/ui/foundation/cxCanvasFixture.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxCheckBox.h"
#include "ui/controls/cxProgressBar.h"
#include "ui/controls/cxRadioGroup.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/zqThemeManager.h"

namespace {

// ---- a theme library that records the check-box states it draws ----

std::vector<std::pair<int, int>> gCheckThemeDrawn;

// Hands out a fixed non-null handle, so the theme counts as opened. The fakes here never look
// behind it, and closing it frees nothing.
HTHEME CheckFakeOpen(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(intptr_t(7)); }
HRESULT CheckFakeClose(HTHEME) { return S_OK; }
BOOL CheckFakeActive() { return TRUE; }
HRESULT CheckFakeDraw(HTHEME, HDC dc, int part, int state, const RECT* r, const RECT*) {
  // The list keeps the order of the draws, which ThemeReceivesTheStateTable relies on when it
  // compares entry i with state i + 1.
  gCheckThemeDrawn.emplace_back(part, state);
  // A different colour per state, so that pictures of two states compare.
  HBRUSH brush = CreateSolidBrush(COLORREF(0x010101 * state));
  FillRect(dc, r, brush);
  DeleteObject(brush);
  return S_OK;
}
BOOL CheckFakeTransparent(HTHEME, int, int) { return FALSE; }

// Replaces the theme library for the lifetime of one object. The constructor empties the record,
// registers the fakes under the library's name and then rebinds; the destructor registers the
// qvTheme modules and rebinds again, so later tests do not draw through the fakes. Rebinding comes
// after registration both times, because it has to find the new functions. Declare it before the
// first draw that should be recorded.
struct TCheckRecordingTheme {
  TCheckRecordingTheme() {
    gCheckThemeDrawn.clear();
    qvDynLib::RegisterBuiltinModule(
        u"uxtheme.dll", {{"OpenThemeData", 0, reinterpret_cast<void*>(&CheckFakeOpen)},
                         {"CloseThemeData", 0, reinterpret_cast<void*>(&CheckFakeClose)},
                         {"IsThemeActive", 0, reinterpret_cast<void*>(&CheckFakeActive)},
                         {"DrawThemeBackground", 0, reinterpret_cast<void*>(&CheckFakeDraw)},
                         {"IsThemeBackgroundPartiallyTransparent", 0, reinterpret_cast<void*>(&CheckFakeTransparent)}});
    zqThemeManager::RebindThemeModules();
  }
  ~TCheckRecordingTheme() {
    qvTheme::RegisterModules();
    zqThemeManager::RebindThemeModules();
  }
};

// A skin painter that draws every check state in its own colour.
class TCheckSkinPainter : public TcxStandardLookAndFeelPainter {
 public:
  void DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, TcxCheckBoxState ACheckState) override {
    // Puts the check state in the high digits and the button state in the low ones, so two check
    // states differ in colour even with the same button state. The + 1 keeps the check part from
    // being zero for the first ordinal.
    ACanvas->FillRect(R, TColor(0x100000 * (Integer(ACheckState) + 1) + Integer(AState)));
  }
};

// Base fixture for the tests that need a live form. Boxes made with Form as owner are freed with
// it, so tests need not delete them, and TearDown deletes the form while the control units are
// still running.
class cxCheckBoxTest : public testing::Test {
 public:
  void SetUp() override {
    // The unary plus turns the captureless lambda into a plain function pointer.
    Drv = qvTest::StartControlUnits(+[] {
      cxCheckBox::RegisterUnit();
      cxRadioGroup::RegisterUnit();
    });
    // From here on time moves by qvClock::Advance, so tests can space out clicks without waiting.
    // TearDown gives the clock back.
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 420, 300);
    Form->SetColor(clBtnFace);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // Goes first: the boxes and windows of the form must be gone before the units that serve them
    // are stopped.
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  // Makes a stand-alone box, 21 pixels high, owned by the form and parented to it. Messages are
  // handled before it returns, so callers may read its view info straight away.
  TcxCheckBox* NewBox(Integer X, Integer Y, const String& ACaption, Integer W = 140) {
    auto* box = new TcxCheckBox(Form);
    box->SetParent(Form);
    box->SetBounds(X, Y, W, 21);
    box->SetCaption(ACaption);
    Application->ProcessMessages();
    return box;
  }
  // Takes a position in the client coordinates of C and converts it to the screen coordinates the
  // driver is given. The position may lie outside the control: y = 60 on a 21-pixel-high box lands
  // below it.
  void MoveTo(TControl* C, Integer X, Integer Y) {
    const TPoint p = C->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  void Press() {
    Drv->PressButton();
    Application->ProcessMessages();
  }
  void Release() {
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // A click at the box, a second after the last so that none is a double click.
  void ClickBox(TcxCheckBox* B) {
    qvClock::Advance(1'000'000);
    // The target comes from the current view info, not from fixed numbers, so the click hits the
    // check square whatever the alignment or size of the box.
    const TRect r = B->ViewInfo()->CheckBoxRect;
    MoveTo(B, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Press();
    Release();
  }
  void Key(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  // Owned by the fixture, and in turn the owner of the boxes the tests put on it.
  TForm* Form = nullptr;
};

// Vertical stripes, 3 pixels of red then 3 of yellow, from its left edge.
class TStripedPanel : public TPanel {
 public:
  using TPanel::TPanel;
  // Integer division groups the columns in threes: x = 0 to 2 gives 0 and red, 3 to 5 gives 1 and
  // yellow, 6 to 8 gives 2 and red again. It is static so that a test can work out the expected
  // colour from the same formula that paints. x must not be negative, or the division would round
  // towards zero and widen the stripe at the edge.
  static TColor StripeAt(Integer X) { return (X / 3) % 2 ? clYellow : clRed; }

 protected:
  // Paints column by column over the full height, so the colour at a point depends on x alone and
  // a test may sample any row.
  void Paint() override {
    for (Integer x = 0; x < Width(); ++x) {
      Canvas()->Brush()->SetColor(StripeAt(x));
      Canvas()->FillRect(TRect{x, 0, x + 1, Height()});
    }
  }
};

// Names a state for failure messages; a value that is neither checked nor grayed reads as
// "unchecked".
const char* StateName(TcxCheckBoxState S) {
  return S == cbsChecked ? "checked" : S == cbsGrayed ? "grayed" : "unchecked";
}

// ---- background ----

// A transparent box shows its parent's picture around the box and caption;
// an opaque one fills with its style's colour. The parent is striped, so that
// a solid fill of any colour shows.
TEST_F(cxCheckBoxTest, ATransparentBoxShowsItsParentAndAnOpaqueOneItsColour) {
  auto* panel = new TStripedPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 300, 120);
  struct TCase {
    const char* Name;
    bool Transparent;
    Integer Top;
  } cases[] = {{"transparent", true, 10}, {"opaque", false, 50}};
  std::vector<TcxCheckBox*> boxes;
  for (const TCase& c : cases) {
    // Built by hand and not with NewBox, because the parent has to be the striped panel, not the
    // form.
    auto* box = new TcxCheckBox(Form);
    box->SetParent(panel);
    box->SetBounds(20, c.Top, 150, 21);
    box->SetCaption(u"Clear");
    // Both boxes get the same lime style colour, so only the transparency flag can account for a
    // difference between them.
    box->Style()->SetColor(clLime);
    box->SetTransparent(c.Transparent);
    boxes.push_back(box);
  }
  Application->ProcessMessages();
  Form->Repaint();
  Application->ProcessMessages();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const TCase& c = cases[i];
    TcxCheckBox* box = boxes[i];
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Transparent, box->ViewInfo()->IsBackgroundTransparent());
    HDC dc = GetDC(box->Handle());
    // Right of the caption, where only the background shows.
    for (Integer x = 110; x < 130; ++x) {
      // The stripes are laid out in panel coordinates, so the box's own left is added to x. With
      // the box at 20, x = 110 is panel column 130; 130 / 3 is 43, which is odd, so yellow is
      // expected. The 20 columns sampled cover more than three full red and yellow periods, so a
      // shift of the picture by a pixel or two would show.
      const TColor expected = c.Transparent ? TStripedPanel::StripeAt(box->Left() + x) : clLime;
      EXPECT_EQ(ColorToRGB(expected), GetPixel(dc, x, 10)) << x;
    }
    // The box itself is still drawn over it.
    const TRect r = box->ViewInfo()->CheckBoxRect;
    // The boxes are still unchecked, so a point inside the square has the window colour in both
    // cases, neither lime nor a stripe.
    EXPECT_EQ(ColorToRGB(clWindow), GetPixel(dc, (r.Left + r.Right) / 2 - 3, (r.Top + r.Bottom) / 2 + 3));
    ReleaseDC(box->Handle(), dc);
  }
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "checkbox-transparent.png"));
}

// ---- values ----

TEST_F(cxCheckBoxTest, DefaultValuesMapToStatesByStrictEquality) {
  auto* box = NewBox(8, 8, u"Value");
  // Each value is compared with the default checked and unchecked values, and one that matches
  // neither makes the box grayed with an empty text. The integer 1 shows the strictness: it does
  // not count as true, although a loose comparison would accept it. The string "True" does match
  // the checked value.
  struct TCase {
    Variant Value;
    TcxCheckBoxState State;
    const char16_t* Text;
  } cases[] = {{Variant(true), cbsChecked, u"True"},
               {Variant(false), cbsUnchecked, u"False"},
               {Variant::Null(), cbsGrayed, u""},
               {Variant(Integer(1)), cbsGrayed, u""},
               {Variant(u"True"), cbsChecked, u"True"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(VarToStr(c.Value).empty() ? std::string("null") : std::string(StateName(c.State)));
    box->SetEditValue(c.Value);
    EXPECT_EQ(c.State, box->State());
    EXPECT_EQ(String(c.Text), box->ActiveProperties()->GetDisplayText(c.Value));
  }
  // A new box starts unchecked, 121 wide.
  auto* fresh = new TcxCheckBox(Form);
  // This box has no parent, so these defaults hold before any window exists.
  EXPECT_EQ(cbsUnchecked, fresh->State());
  EXPECT_EQ(121, fresh->Width());
  // Clearing a box unchecks it, from any state.
  for (const Variant& value : {Variant(true), Variant::Null()}) {
    // Starts once from checked and once from grayed. Clear must leave the unchecked value itself,
    // a Boolean false, and not Null, which would read as grayed.
    box->SetEditValue(value);
    box->Clear();
    EXPECT_EQ(cbsUnchecked, box->State());
    EXPECT_TRUE(cxEdit::AreSameTypeValuesStrictlyEqual(Variant(false), box->EditValue()));
  }
}

TEST_F(cxCheckBoxTest, CollidingValuesAreRefusedAtRunTimeButTakenWhileLoading) {
  TcxCheckBoxProperties props;
  // Both calls are refused: false is already the default unchecked value and Null the default
  // grayed one. Two states sharing a value could not be told apart from the edit value, so the
  // checked value stays true.
  props.SetValueChecked(Variant(false));
  props.SetValueChecked(Variant::Null());
  EXPECT_TRUE(cxEdit::AreSameTypeValuesStrictlyEqual(Variant(true), props.ValueChecked()));
  // The same rule from the other side: true belongs to the checked state, so the grayed value
  // stays Null.
  props.SetValueGrayed(Variant(true));
  EXPECT_TRUE(VarIsNull(props.ValueGrayed()));
  // "Y" clashes with neither of the other two values and is accepted.
  props.SetValueChecked(Variant(u"Y"));
  EXPECT_EQ(String(u"Y"), VarToStr(props.ValueChecked()));

  // Assign with colliding values copies none of the three; such values
  // can only come from form data.
  struct TLoadingOwner : TComponent {
    using TComponent::SetComponentState;
    using TComponent::TComponent;
  } owner(nullptr);
  TcxCheckBoxProperties source(&owner);
  // The properties look to their owner for the loading flag. While it is set, equal values are
  // taken, which is how source ends up with "A" for both checked and unchecked. The flag is
  // cleared again before Assign, so that runs under normal conditions.
  owner.SetComponentState(csLoading, true);
  source.SetValueChecked(Variant(u"A"));
  source.SetValueUnchecked(Variant(u"A"));
  owner.SetComponentState(csLoading, false);
  EXPECT_EQ(String(u"A"), VarToStr(source.ValueUnchecked()));
  TcxCheckBoxProperties target;
  // Gives the target three distinct values of its own, so that a partial copy from source would be
  // noticed.
  target.SetValues(Variant(u"on"), Variant(u"?"), Variant(u"off"));
  target.Assign(&source);
  EXPECT_EQ(String(u"on"), VarToStr(target.ValueChecked()));

  // Form data may set values that would collide one at a time.
  const std::string description =
      "object Dialog: TForm\n"
      "  object Box: TcxCheckBox\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Properties.ValueChecked = False\n"
      "    Properties.ValueUnchecked = True\n"
      "    Properties.Caption = 'Stored caption'\n"
      "    State = cbsChecked\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  // The text swaps the two defaults. When ValueChecked = False is read, the unchecked value is
  // still False, so a run-time check would refuse it; the pair is only free of collisions once the
  // next line has been read as well.
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  auto* box = dynamic_cast<TcxCheckBox*>(dialog->FindComponent(u"Box"));
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(cxEdit::AreSameTypeValuesStrictlyEqual(Variant(false), box->Properties()->ValueChecked()));
  EXPECT_EQ(cbsChecked, box->State());
  // With the values swapped, a checked box holds false. This shows that the stored state is turned
  // into an edit value by the loaded values, not by the defaults.
  EXPECT_TRUE(cxEdit::AreSameTypeValuesStrictlyEqual(Variant(false), box->EditValue()));
  EXPECT_EQ(String(u"Stored caption"), box->Caption());
}

// ---- toggling ----

TEST_F(cxCheckBoxTest, ClicksCycleThroughTheStates) {
  // After holds the state expected after each click. With grayed allowed the cycle is unchecked,
  // grayed, checked, unchecked; without it, a box that starts out grayed goes to checked and then
  // alternates between the other two. ReadOnly defaults to false, so only the last case names it.
  struct TCase {
    const char* Name;
    bool AllowGrayed;
    Variant Start;
    std::vector<TcxCheckBoxState> After;
    bool ReadOnly = false;
  } cases[] = {
      {"two states", false, Variant(false), {cbsChecked, cbsUnchecked, cbsChecked}},
      {"three states", true, Variant(false), {cbsGrayed, cbsChecked, cbsUnchecked}},
      {"from grayed", false, Variant::Null(), {cbsChecked, cbsUnchecked}},
      {"read-only", true, Variant(false), {cbsUnchecked, cbsUnchecked}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* box = NewBox(8, 8, u"Cycle");
    box->Properties()->SetAllowGrayed(c.AllowGrayed);
    box->SetEditValue(c.Start);
    // Set after the start value, and both handlers are attached later still, so that setting up a
    // case is not counted as a click or a change.
    box->Properties()->SetReadOnly(c.ReadOnly);
    Integer clicks = 0, changes = 0;
    box->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    box->Properties()->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    for (size_t i = 0; i < c.After.size(); ++i) {
      ClickBox(box);
      EXPECT_EQ(c.After[i], box->State()) << "after click " << i + 1;
    }
    // Each click that toggles must raise OnClick and OnChange exactly once: three clicks in the
    // two-state case make 3 and 3. Read-only clicks raise neither.
    const Integer toggles = c.ReadOnly ? 0 : Integer(c.After.size());
    EXPECT_EQ(toggles, clicks);
    EXPECT_EQ(toggles, changes);
    // The next case puts its box at the same place, so this one has to go first. Deleting it here
    // also ends its handlers before the counters they hold by reference go out of scope.
    delete box;
  }
}

TEST_F(cxCheckBoxTest, OnlyAPressAndReleaseInsideToggles) {
  auto* box = NewBox(8, 8, u"Mouse");
  // The rectangle is copied once, as the box neither moves nor changes size during the test.
  const TRect r = box->ViewInfo()->CheckBoxRect;
  const Integer x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
  // Pressed inside, dragged out: normal look, no toggle on release outside.
  MoveTo(box, x, y);
  EXPECT_EQ(ecsHot, box->ViewInfo()->CheckBoxState);
  Press();
  EXPECT_EQ(ecsPressed, box->ViewInfo()->CheckBoxState);
  MoveTo(box, x, 60);
  // The button is still down at this point, so the look depends on where the pointer is and not on
  // the button alone.
  EXPECT_EQ(ecsNormal, box->ViewInfo()->CheckBoxState);
  Release();
  EXPECT_EQ(cbsUnchecked, box->State());
  // Out and back in with the button held: a move is no press, no toggle.
  qvClock::Advance(1'000'000);
  MoveTo(box, x, y);
  Press();
  MoveTo(box, x, 60);
  MoveTo(box, x, y);
  // The pointer is back over the box with the button held, yet the look is neither pressed nor
  // hot. Leaving has ended the press, which is why the release that follows does not toggle.
  EXPECT_EQ(ecsNormal, box->ViewInfo()->CheckBoxState);
  Release();
  EXPECT_EQ(cbsUnchecked, box->State());
  // Inside all along.
  ClickBox(box);
  EXPECT_EQ(cbsChecked, box->State());
  // A double click does not toggle twice more than its two clicks.
  EXPECT_FALSE(box->ControlStyle().Contains(csDoubleClicks));
}

TEST_F(cxCheckBoxTest, SpaceLooksPressedWhileHeldAndTogglesOnRelease) {
  auto* box = NewBox(8, 8, u"Space");
  NewBox(8, 40, u"Other");
  box->SetFocus();
  Application->ProcessMessages();
  // Key down and key up are sent separately, with the messages handled in between, because the
  // pressed look exists only while the key is held.
  Drv->KeyDown(VK_SPACE);
  Application->ProcessMessages();
  EXPECT_EQ(ecsPressed, box->ViewInfo()->CheckBoxState);
  EXPECT_EQ(cbsUnchecked, box->State());
  Drv->KeyUp(VK_SPACE);
  Application->ProcessMessages();
  EXPECT_EQ(cbsChecked, box->State());
  EXPECT_NE(ecsPressed, box->ViewInfo()->CheckBoxState);

  // Disabled: nothing.
  box->SetEnabled(false);
  Application->ProcessMessages();
  Drv->KeyDown(VK_SPACE);
  Application->ProcessMessages();
  Drv->KeyUp(VK_SPACE);
  Application->ProcessMessages();
  // The box was left checked by the first half, so a toggle while disabled would show up as
  // unchecked.
  EXPECT_EQ(cbsChecked, box->State());
  EXPECT_EQ(ecsDisabled, box->ViewInfo()->CheckBoxState);
}

TEST_F(cxCheckBoxTest, AnAcceleratorFocusesAndToggles) {
  auto* first = NewBox(8, 8, u"First");
  auto* box = NewBox(8, 40, u"&Grayable");
  // With grayed allowed, one toggle from unchecked ends at grayed and two would end at checked, so
  // the state checked below also proves that the key toggled just once.
  box->Properties()->SetAllowGrayed(true);
  // The focus starts on the other box, so finding it on the second one can only be the work of the
  // accelerator.
  first->SetFocus();
  Application->ProcessMessages();
  // Alt stays down around the G, which makes it an accelerator and not typed text.
  Drv->KeyDown(VK_MENU);
  Drv->PressKey('G');
  Drv->KeyUp(VK_MENU);
  Application->ProcessMessages();
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(cbsGrayed, box->State());
}

TEST_F(cxCheckBoxTest, ImmediatePostPostsEachToggle) {
  // In place, as a grid cell's editor, where posting reaches OnPostEditValue.
  auto* box = new TcxCheckBox(Form, true);
  box->SetParent(Form);
  box->SetBounds(8, 8, 60, 20);
  box->Properties()->SetImmediatePost(true);
  Application->ProcessMessages();
  Integer posts = 0;
  box->SetOnPostEditValue(TNotifyEvent([&](TObject*) { ++posts; }));
  ClickBox(box);
  EXPECT_EQ(cbsChecked, box->State());
  EXPECT_EQ(1, posts);
  box->Properties()->SetImmediatePost(false);
  // The box still toggles with the option off, but the count stays at 1: changing the value and
  // posting it are separate steps.
  ClickBox(box);
  EXPECT_EQ(cbsUnchecked, box->State());
  EXPECT_EQ(1, posts);
}

// ---- layout ----

TEST_F(cxCheckBoxTest, LayoutFollowsAlignmentStandAloneAndInPlace) {
  // Serves only as the source of a style for the view data; its own layout is not tested here.
  auto* host = NewBox(8, 8, u"Host");
  const TSize size = TcxStandardLookAndFeelPainter().CheckButtonSize();
  // Each case gives the requested alignment and the one the calculation should settle on. In place
  // with no caption the box is centred even though left was asked for, unless
  // UseAlignmentWhenInplace is set; then it stays left, with a margin of 1 where a stand-alone box
  // has 2. In the last case the client area is narrower than the check square.
  struct TCase {
    const char* Name;
    bool Inplace;
    TAlignment Alignment;
    bool UseAlignment;
    String Text;
    Integer Width;
    Integer BoxLeft;  // -1: centred, -2: at the right less the margin
    TAlignment Effective;
  } cases[] = {
      {"left stand-alone", false, taLeftJustify, false, u"Caption", 120, 2, taLeftJustify},
      {"right stand-alone", false, taRightJustify, false, u"Caption", 120, -2, taRightJustify},
      {"centre stand-alone", false, taCenter, false, u"Caption", 120, -1, taCenter},
      {"in place without caption", true, taLeftJustify, false, u"", 120, -1, taCenter},
      {"in place following alignment", true, taLeftJustify, true, u"", 120, 1, taLeftJustify},
      {"narrower than the box", false, taLeftJustify, false, u"Caption", size.cx - 4, -1, taLeftJustify},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCheckBoxProperties props;
    props.SetCheckAlignment(c.Alignment);
    props.SetUseAlignmentWhenInplace(c.UseAlignment);
    // The view data belongs to the caller, and is made anew per case because the in-place choice
    // is fixed when it is created.
    std::unique_ptr<TcxCustomEditViewData> data(props.CreateViewData(host->Style(), c.Inplace));
    TcxCustomCheckBoxViewInfo vi;
    vi.Text = c.Text;
    data->Calculate(cxGraphics::GetSharedScreenCanvas(), TRect{0, 0, c.Width, 21}, false, &vi);
    EXPECT_EQ(c.Effective, vi.Alignment);
    const TRect& box = vi.CheckBoxRect;
    const TRect& client = vi.ClientRect;
    // The square shrinks in width to fit a narrow client area, so it never sticks out of it. Its
    // height is checked only through the vertical centring on the next line.
    EXPECT_EQ(std::min(size.cx, client.Width()), box.Width());
    EXPECT_EQ((client.Top + client.Bottom - box.Height()) / 2, box.Top);
    // Turns the code in BoxLeft into a position. For a client area from 0 to 120 and a square 13
    // wide, -2 gives 120 - 2 - 13 = 105 and -1 gives (120 - 13) / 2 = 53, rounded down. In the
    // narrow case the square is as wide as the client area, so centring it yields the client's
    // left edge.
    const Integer left = c.BoxLeft >= 0    ? client.Left + c.BoxLeft
                         : c.BoxLeft == -2 ? client.Right - 2 - box.Width()
                                           : (client.Left + client.Right - box.Width()) / 2;
    EXPECT_EQ(left, box.Left);
    // Once the square fills the client area no room is left for the caption, and the text
    // rectangle must be empty. Otherwise the caption starts or ends 3 pixels from the square, on
    // the side the alignment gives it; a centred box has no such rule to check.
    if (box.Width() >= client.Width()) {
      EXPECT_EQ(vi.TextRect.Left, vi.TextRect.Right);
    } else if (c.Effective == taLeftJustify) {
      EXPECT_EQ(box.Right + 3, vi.TextRect.Left);
    } else if (c.Effective == taRightJustify) {
      EXPECT_EQ(box.Left - 3, vi.TextRect.Right);
    }
  }
}

TEST_F(cxCheckBoxTest, FocusRectangleOnlyWhereTheCaptionOrTheCentredBoxShowsIt) {
  auto* host = NewBox(8, 8, u"Host");
  struct TCase {
    const char* Name;
    bool Inplace;
    TcxEditPaintOptions Options;
    bool Expected;
  } cases[] = {{"in place centred, no option", true, {}, false},
               {"in place centred, option", true, {epoShowFocusRectWhenInplace}, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCheckBoxProperties props;
    std::unique_ptr<TcxCustomEditViewData> data(props.CreateViewData(host->Style(), c.Inplace));
    // Focus and paint options are inputs of Calculate, so they are set before it; changing them
    // later would not alter the finished view info.
    data->Focused = true;
    data->PaintOptions = c.Options;
    TcxCustomCheckBoxViewInfo vi;
    data->Calculate(cxGraphics::GetSharedScreenCanvas(), TRect{0, 0, 60, 20}, false, &vi);
    EXPECT_EQ(c.Expected, !cxGeometry::IsRectEmpty(vi.FocusRect));
    if (c.Expected) {
      // The rectangle is inset by one pixel on each side: a cell 20 high gives top 1 and bottom
      // 19.
      EXPECT_EQ((TRect{vi.ClientRect.Left + 1, 1, vi.ClientRect.Right - 1, 19}), vi.FocusRect);
    }
  }
  // Stand-alone with a caption: around the text, one more pixel at the bottom.
  host->SetFocus();
  Application->ProcessMessages();
  const TRect focus = host->ViewInfo()->FocusRect;
  const TRect text = host->ViewInfo()->TextRect;
  EXPECT_EQ(text.Left - 1, focus.Left);
  // The text area of this 140-pixel-wide box runs on past the short caption, and the focus
  // rectangle stops before the end of that area.
  EXPECT_LT(focus.Right, text.Right);
}

TEST_F(cxCheckBoxTest, AutoSizeFitsBoxAndCaption) {
  auto* box = NewBox(8, 8, u"A longer caption");
  box->SetAutoSize(true);
  Application->ProcessMessages();
  const TSize size = TcxStandardLookAndFeelPainter().CheckButtonSize();
  // Only a lower bound, since the caption's font may need more height than the check square plus
  // 4.
  EXPECT_GE(box->Height(), size.cy + 4);
  EXPECT_GT(box->ViewInfo()->TextRect.Width(), 0);
}

// Asked how tall it is at another width, a multi-line box wraps its caption
// at that width, not at its own: the answer is the height it then takes.
TEST_F(cxCheckBoxTest, AMultiLineCaptionIsMeasuredAtTheWidthAskedFor) {
  auto* box = NewBox(8, 8, u"one two three four five six seven eight nine ten", 400);
  box->Properties()->SetMultiLine(true);
  box->SetAutoSize(true);
  Application->ProcessMessages();
  // At 400 pixels wide this is the height the box takes before it is narrowed, the yardstick for
  // the wrapped height below.
  const Integer wide = box->Height();
  std::unique_ptr<TcxCustomEditViewData> viewData(box->CreateEditViewData());
  TcxEditSizeProperties request;
  // The box itself is still 400 wide when the question is asked, so an answer based on its own
  // width would be too small.
  request.Width = 70;
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  const TSize asked = viewData->GetEditSize(canvas, box->EditValue(), request, box->ViewInfo());
  canvas->Dormant();
  // More than twice the earlier height means the caption was broken into several lines at 70
  // pixels.
  EXPECT_GT(asked.cy, 2 * wide);
  box->SetWidth(70);
  Application->ProcessMessages();
  // Auto-size now has to reach by itself the same height that was predicted, so measuring and
  // resizing must follow the same wrapping rules.
  EXPECT_EQ(box->Height(), asked.cy);
}

// ---- loading and actions ----

TEST_F(cxCheckBoxTest, StoredStateWinsOverALinkedActionAndTheActionSetsLaterWithoutEvents) {
  const std::string description =
      "object Dialog: TForm\n"
      "  object List: TActionList\n"
      "    object Act: TAction\n"
      "      Caption = 'Act'\n"
      "      Checked = True\n"
      "    end\n"
      "  end\n"
      "  object Stored: TcxCheckBox\n"
      "    Action = Act\n"
      "    State = cbsUnchecked\n"
      "  end\n"
      "  object Linked: TcxCheckBox\n"
      "    Top = 30\n"
      "    Action = Act\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  // Both boxes are linked to an action that is checked, but only the first has a State of its own
  // in the text. That stored state must survive the link, while the second box takes its state
  // from the action.
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  auto* stored = dynamic_cast<TcxCheckBox*>(dialog->FindComponent(u"Stored"));
  auto* linked = dynamic_cast<TcxCheckBox*>(dialog->FindComponent(u"Linked"));
  auto* action = dynamic_cast<TAction*>(dialog->FindComponent(u"Act"));
  ASSERT_TRUE(stored && linked && action);
  EXPECT_EQ(cbsUnchecked, stored->State());
  EXPECT_EQ(cbsChecked, linked->State());
  // The linked box merely mirrors its action, so its state is not to be written out; the other box
  // differs from the action and has to keep its own.
  EXPECT_FALSE(linked->IsStateStored());
  EXPECT_TRUE(stored->IsStateStored());

  Integer clicks = 0, changes = 0;
  linked->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  linked->Properties()->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  // The handlers are in place by now, so the zero counts below mean that a change coming from the
  // action updates the state without looking like a click or an edit.
  action->SetChecked(false);
  EXPECT_EQ(cbsUnchecked, linked->State());
  EXPECT_EQ(0, clicks);
  EXPECT_EQ(0, changes);
}

// A check box in a form description keeps the control settings and events
// it publishes: written out and read back, and read from text.
TEST_F(cxCheckBoxTest, TheCheckBoxPublishesItsSettingsAndEvents) {
  const std::string description =
      "object Dialog: TForm\n"
      "  object Subtitles: TcxCheckBox\n"
      "    Anchors = [akTop, akRight]\n"
      "    Constraints.MinWidth = 90\n"
      "    DragMode = dmAutomatic\n"
      "    Enabled = False\n"
      "    ParentShowHint = False\n"
      "    ShowHint = True\n"
      "    TabStop = False\n"
      "    State = cbsChecked\n"
      "    Properties.ValueChecked = 'Y'\n"
      "    Properties.ValueGrayed = '?'\n"
      "    Properties.ValueUnchecked = 'N'\n"
      "  end\n"
      "end\n";
  TcxCheckBox* fresh = NewBox(8, 8, u"Fresh");
  // Property and event names are checked in one list. A name dropped from the published set would
  // make form descriptions that use it lose the setting.
  cxPublished::ExpectPublished(
      fresh,
      {u"Action",      u"Anchors",        u"AutoSize",     u"Caption",        u"Checked",          u"Constraints",
       u"DragCursor",  u"DragKind",       u"DragMode",     u"Enabled",        u"ParentBackground", u"ParentColor",
       u"ParentFont",  u"ParentShowHint", u"PopupMenu",    u"Properties",     u"ShowHint",         u"State",
       u"Style",       u"StyleDisabled",  u"StyleFocused", u"StyleHot",       u"TabOrder",         u"TabStop",
       u"Transparent", u"Visible",        u"OnClick",      u"OnContextPopup", u"OnDragDrop",       u"OnDragOver",
       u"OnEditing",   u"OnEndDock",      u"OnEndDrag",    u"OnEnter",        u"OnExit",           u"OnKeyDown",
       u"OnKeyPress",  u"OnKeyUp",        u"OnMouseDown",  u"OnMouseEnter",   u"OnMouseLeave",     u"OnMouseMove",
       u"OnMouseUp",   u"OnStartDock",    u"OnStartDrag"});
  cxPublished::ExpectPublished(fresh->Properties(), {u"Alignment",
                                                     u"AllowGrayed",
                                                     u"AssignedValues",
                                                     u"Caption",
                                                     u"ClearKey",
                                                     u"DisplayChecked",
                                                     u"DisplayUnchecked",
                                                     u"DisplayGrayed",
                                                     u"FullFocusRect",
                                                     u"Glyph",
                                                     u"GlyphCount",
                                                     u"ImmediatePost",
                                                     u"MultiLine",
                                                     u"NullStyle",
                                                     u"ReadOnly",
                                                     u"ShowEndEllipsis",
                                                     u"UseAlignmentWhenInplace",
                                                     u"ValueChecked",
                                                     u"ValueGrayed",
                                                     u"ValueUnchecked",
                                                     u"OnChange",
                                                     u"OnEditValueChanged",
                                                     u"OnValidate"});
  // The defaults the list declares are a new box's.
  for (bool value : {fresh->AutoSize(), fresh->ParentBackground(), fresh->ParentColor(), fresh->TabStop()})
    EXPECT_TRUE(value);
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  // The dialog is handed over and replaced by the one read back, so the checks below cover writing
  // as well as reading. The box is looked up only afterwards, because a pointer into the old
  // dialog would not belong to the new one.
  dialog = cxPublished::ReadBack(std::move(dialog));
  auto* box = dynamic_cast<TcxCheckBox*>(dialog->FindComponent(u"Subtitles"));
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(TAnchors({akTop, akRight}), box->Anchors());
  EXPECT_EQ(90, box->Constraints()->MinWidth());
  EXPECT_EQ(dmAutomatic, box->DragMode());
  EXPECT_FALSE(box->Enabled());
  EXPECT_TRUE(box->ShowHint());
  EXPECT_FALSE(box->TabStop());
  EXPECT_EQ(cbsChecked, box->State());
  EXPECT_EQ(u"Y", VarToStr(box->Properties()->ValueChecked()));
  EXPECT_EQ(u"?", VarToStr(box->Properties()->ValueGrayed()));
  EXPECT_EQ(u"N", VarToStr(box->Properties()->ValueUnchecked()));
  // In the description State comes before ValueChecked, so the edit value must end up as the
  // custom checked value "Y" and not as the default true that applied when the state was read.
  EXPECT_EQ(u"Y", VarToStr(box->EditValue()));
}

TEST_F(cxCheckBoxTest, FilterHelperListsCheckedFirstAndGrayedSelectsNothing) {
  TcxCheckBoxProperties props;
  props.SetDisplayChecked(u"Yes");
  props.SetDisplayUnchecked(u"No");
  // The helper is looked up by the class of the properties, so a filter row needs to know nothing
  // about check boxes.
  TcxCustomFilterEditHelperClass helper =
      cxFilterControlUtils::GetFilterEditsController()->FindHelper(TcxCheckBoxProperties::StaticClass());
  ASSERT_EQ(TcxFilterCheckBoxHelper::Class(), helper);
  // The editor returned belongs to the caller. For a check box it is a combo box, not another
  // check box.
  std::unique_ptr<TcxCustomEdit> edit(helper->GetFilterEdit(&props));
  auto* combo = dynamic_cast<TcxCustomComboBox*>(edit.get());
  ASSERT_NE(nullptr, combo);
  TStrings* items = combo->ActiveProperties()->Items();
  // Two entries only: the grayed state has no entry of its own, which is why Null has to select
  // nothing further down.
  ASSERT_EQ(2, items->Count());
  EXPECT_EQ(String(u"Yes"), items->Strings(0));
  EXPECT_EQ(String(u"No"), items->Strings(1));
  helper->SetFilterValue(combo, &props, Variant(false));
  // Checked is listed first, at index 0, so false selects index 1.
  EXPECT_EQ(1, combo->ItemIndex());
  Variant v;
  String s;
  helper->GetFilterValue(combo, &props, v, s);
  EXPECT_TRUE(cxEdit::AreSameTypeValuesStrictlyEqual(Variant(false), v));
  EXPECT_EQ(String(u"No"), s);
  // v and s still hold false and "No" from the round trip above, so the checks that follow also
  // show that both are overwritten when nothing is selected.
  helper->SetFilterValue(combo, &props, Variant::Null());
  EXPECT_EQ(-1, combo->ItemIndex());
  helper->GetFilterValue(combo, &props, v, s);
  EXPECT_TRUE(VarIsNull(v));
  EXPECT_TRUE(s.empty());
}

// ---- drawing ----

TEST(cxCheckBoxDraw, GlyphCellIndexTable) {
  // The strip holds one group of cells per look. A group is unchecked, checked and, with
  // GrayedCells, grayed, and a second group, if Count has room for one, is for the pressed look.
  // Checked and pressed with 6 cells gives 3 + 1 = 4; with 3 cells there is no second group and it
  // stays 1. Without grayed cells groups are 2 wide, so 4 cells give 2 + 1 = 3. Hot and disabled
  // use the first group, and grayed falls back to cell 0 when it has no cell.
  struct TCase {
    TcxCheckBoxState State;
    TcxEditCheckState Look;
    bool GrayedCells;
    Integer Count, Index;
  } cases[] = {
      {cbsChecked, ecsPressed, true, 6, 4},    {cbsChecked, ecsHot, true, 6, 1},
      {cbsChecked, ecsPressed, true, 3, 1},    {cbsGrayed, ecsPressed, true, 6, 5},
      {cbsChecked, ecsPressed, false, 4, 3},   {cbsChecked, ecsPressed, false, 2, 1},
      {cbsUnchecked, ecsDisabled, true, 6, 0}, {cbsGrayed, ecsNormal, false, 2, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Index, cxCheckBox::GetCheckGlyphIndex(c.State, c.Look, c.GrayedCells, c.Count))
        << StateName(c.State) << " look " << c.Look << " count " << c.Count;
}

TEST(cxCheckBoxDraw, ClassicFrameControlFlagsPerState) {
  // The flags add up from three choices. The state gives checked, or the three-state button for
  // grayed, where the null style picks between checked and inactive. The look adds pushed when
  // pressed and nothing when hot, while disabled combines pushed with the three-state button, plus
  // checked or inactive to keep the states apart. The single and flat borders add the flat flag,
  // the 3D one does not.
  struct TCase {
    TcxCheckBoxState State;
    TcxEditCheckState Look;
    TcxEditBorderStyle Border;
    TcxCheckBoxNullValueShowingStyle Null;
    UINT Flags;
  } cases[] = {
      {cbsUnchecked, ecsNormal, ebs3D, nssGrayedChecked, 0},
      {cbsChecked, ecsNormal, ebsSingle, nssGrayedChecked, DFCS_CHECKED | DFCS_FLAT},
      {cbsChecked, ecsPressed, ebs3D, nssGrayedChecked, DFCS_CHECKED | DFCS_PUSHED},
      {cbsGrayed, ecsNormal, ebs3D, nssGrayedChecked, DFCS_BUTTON3STATE | DFCS_CHECKED},
      {cbsGrayed, ecsHot, ebs3D, nssInactive, DFCS_BUTTON3STATE | DFCS_INACTIVE},
      {cbsChecked, ecsDisabled, ebs3D, nssGrayedChecked, DFCS_PUSHED | DFCS_BUTTON3STATE | DFCS_CHECKED},
      {cbsUnchecked, ecsDisabled, ebsFlat, nssGrayedChecked,
       DFCS_PUSHED | DFCS_BUTTON3STATE | DFCS_INACTIVE | DFCS_FLAT},
      {cbsGrayed, ecsDisabled, ebs3D, nssInactive, DFCS_PUSHED | DFCS_BUTTON3STATE | DFCS_INACTIVE},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Flags, cxCheckBox::SystemCheckContentFlags(c.State, c.Look, c.Border, c.Null))
        << StateName(c.State) << " look " << c.Look << " border " << c.Border;
}

// Adds off-screen drawing to the fixture, so that appearance can be compared pixel by pixel
// without a window for the box.
class cxCheckBoxPaintTest : public cxCheckBoxTest {
 public:
  // The box drawn on a fresh 20 x 20 bitmap filled with clFuchsia.
  std::vector<COLORREF> Draw(TcxCheckBoxState AState, TcxEditCheckState ALook, TcxEditBorderStyle ABorder,
                             TBitmap* AGlyph, bool ANative, TcxCustomLookAndFeelPainter* APainter,
                             TcxCheckBoxNullValueShowingStyle ANull, bool AFocused = false,
                             bool ADrawBackground = true) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(20, 20);
    // A colour the box does not use, so any pixel still fuchsia afterwards was not painted.
    bitmap.Canvas()->Brush()->SetColor(clFuchsia);
    bitmap.Canvas()->FillRect(TRect{0, 0, 20, 20});
    TcxCanvas canvas(bitmap.Canvas());
    // The target covers pixels 2 to 16 both ways, which leaves an untouched margin around it. A
    // glyph is taken to be a strip of 6 cells; without one the count is 0.
    cxCheckBox::DrawCheckBox(&canvas, TRect{2, 2, 17, 17}, AState, ALook, AGlyph, AGlyph ? 6 : 0, ABorder, ANative,
                             clNavy, clWindow, ADrawBackground, false, AFocused, true, APainter, ANull);
    // Copied out row by row, because the bitmap is gone once the method returns.
    std::vector<COLORREF> pixels;
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 20; ++x) pixels.push_back(GetPixel(bitmap.Canvas()->Handle(), x, y));
    return pixels;
  }
  // Row first: the point (15, 9) is entry 9 * 20 + 15 = 195. Both coordinates must be within 0 to
  // 19, as there is no range check.
  static COLORREF At(const std::vector<COLORREF>& P, Integer X, Integer Y) { return P[size_t(Y * 20 + X)]; }
};

TEST_F(cxCheckBoxPaintTest, GrayedWithNssUncheckedLooksUncheckedInEveryWay) {
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(90, 15);
  strip.Canvas()->Brush()->SetColor(clGray);
  strip.Canvas()->FillRect(TRect{0, 0, 90, 15});
  // Six cells of 15 pixels, each with a 9-pixel square in its own shade, from 0x202020 in the
  // first to 0xC0C0C0 in the last. Picking the wrong cell therefore changes the picture.
  for (Integer i = 0; i < 6; ++i) {
    strip.Canvas()->Brush()->SetColor(TColor(0x202020 * (i + 1)));
    strip.Canvas()->FillRect(TRect{i * 15 + 3, 3, i * 15 + 12, 12});
  }
  TCheckSkinPainter skin;
  TCheckRecordingTheme theme;
  // One entry per way of drawing. The glyph, the skin painter and the native flag each select
  // their own path; with none of them, the border style decides between the classic box and the
  // two flat ones.
  struct TWay {
    const char* Name;
    TBitmap* Glyph;
    bool Native;
    TcxCustomLookAndFeelPainter* Painter;
    TcxEditBorderStyle Border;
  } ways[] = {{"glyph", &strip, false, nullptr, ebs3D},        {"skin", nullptr, false, &skin, ebs3D},
              {"theme", nullptr, true, nullptr, ebs3D},        {"classic", nullptr, false, nullptr, ebs3D},
              {"flat", nullptr, false, nullptr, ebsUltraFlat}, {"office", nullptr, false, nullptr, ebsOffice11}};
  for (const TWay& w : ways) {
    SCOPED_TRACE(w.Name);
    // Only this call uses nssUnchecked. The other two draw plain states, for which the null style
    // should not matter, and serve as references.
    const auto grayed = Draw(cbsGrayed, ecsNormal, w.Border, w.Glyph, w.Native, w.Painter, nssUnchecked);
    const auto unchecked = Draw(cbsUnchecked, ecsNormal, w.Border, w.Glyph, w.Native, w.Painter, nssGrayedChecked);
    const auto checked = Draw(cbsChecked, ecsNormal, w.Border, w.Glyph, w.Native, w.Painter, nssGrayedChecked);
    EXPECT_EQ(unchecked, grayed);
    // Guards the comparison above: if a way drew all states alike, grayed would equal unchecked
    // without proving anything.
    EXPECT_NE(checked, grayed);
  }
}

TEST_F(cxCheckBoxPaintTest, ThemeReceivesTheStateTable) {
  TCheckRecordingTheme theme;
  // The nesting sets the expected numbering: four looks per state, with the state as the outer
  // loop. Unchecked and normal is 1, checked and normal is 5, grayed and disabled is 12.
  for (TcxCheckBoxState s : {cbsUnchecked, cbsChecked, cbsGrayed})
    for (TcxEditCheckState l : {ecsNormal, ecsHot, ecsPressed, ecsDisabled})
      Draw(s, l, ebs3D, nullptr, true, nullptr, nssGrayedChecked);
  // Stops the test on a wrong count, since the loop below indexes 12 entries. It also shows that
  // each box takes a single theme draw.
  ASSERT_EQ(12u, gCheckThemeDrawn.size());
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(3, gCheckThemeDrawn[i].first);
    EXPECT_EQ(Integer(i) + 1, gCheckThemeDrawn[i].second);
  }
}

TEST_F(cxCheckBoxPaintTest, FlatFramesAndMarksByLook) {
  // Focus alone changes only the frame to the highlight colour, while the hot look changes the
  // fill too. Disabled boxes use the shadow for frame and mark on a face-coloured fill, and a
  // grayed mark is drawn in the shadow colour on a normal fill.
  struct TCase {
    const char* Name;
    TcxCheckBoxState State;
    TcxEditCheckState Look;
    TcxEditBorderStyle Border;
    bool Focused;
    TColor Frame, Fill, Mark;  // clNone: no mark
  } cases[] = {
      {"office idle", cbsChecked, ecsNormal, ebsOffice11, false, clBtnText, clWindow, clBtnText},
      {"office focused", cbsUnchecked, ecsNormal, ebsOffice11, true, cxEditUtils::GetHighlightBorderColor(true),
       clWindow, clNone},
      {"office hot", cbsUnchecked, ecsHot, ebsOffice11, false, cxEditUtils::GetHighlightBorderColor(true),
       cxEditUtils::GetButtonStateColor(false, true), clNone},
      {"ultra-flat idle", cbsChecked, ecsNormal, ebsUltraFlat, false, clBtnShadow, clWindow, clBtnText},
      {"ultra-flat disabled", cbsChecked, ecsDisabled, ebsUltraFlat, false, clBtnShadow, clBtnFace, clBtnShadow},
      {"ultra-flat grayed", cbsGrayed, ecsNormal, ebsUltraFlat, false, clBtnShadow, clWindow, clBtnShadow},
      {"office disabled", cbsUnchecked, ecsDisabled, ebsOffice11, false, clBtnShadow, clBtnFace, clNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto p = Draw(c.State, c.Look, c.Border, nullptr, false, nullptr, nssGrayedChecked, c.Focused);
    // The ring of 2 less the border width in the background colour, then the 1-pixel frame.
    EXPECT_EQ(ColorToRGB(clWindow), At(p, 2, 2));
    EXPECT_EQ(ColorToRGB(c.Frame), At(p, 3, 3));
    // The right-hand frame: the target ends before 17, the ring takes column 16 and the frame
    // column 15.
    EXPECT_EQ(ColorToRGB(c.Frame), At(p, 15, 9));
    EXPECT_EQ(ColorToRGB(c.Fill), At(p, 5, 5));
    // Looks for the mark's colour anywhere inside the frame, so the test depends on a mark being
    // there and not on its exact shape.
    bool marked = false;
    for (Integer y = 5; y < 14; ++y)
      for (Integer x = 5; x < 14; ++x) marked |= At(p, x, y) == ColorToRGB(c.Mark);
    EXPECT_EQ(c.Mark != clNone, marked);
    // The corner lies outside the target rectangle and must keep the fuchsia of the fresh bitmap.
    EXPECT_EQ(COLORREF(0xFF00FF), At(p, 0, 0));
  }
  // Without the background flag nothing outside the frame is painted.
  const auto bare = Draw(cbsChecked, ecsNormal, ebsUltraFlat, nullptr, false, nullptr, nssGrayedChecked, false, false);
  EXPECT_EQ(COLORREF(0xFF00FF), At(bare, 2, 2));
}

TEST_F(cxCheckBoxPaintTest, TheMaskMarksWhereTheSystemBoxesDiffer) {
  TBitmap* mask = cxCheckBox::CheckMask();
  ASSERT_NE(nullptr, mask);
  const TSize size = TcxStandardLookAndFeelPainter().CheckButtonSize();
  EXPECT_EQ(size.cx, mask->Width());
  EXPECT_EQ(size.cy, mask->Height());
  // The system's own bitmap of check boxes, with pictures of one cell size side by side. The test
  // reads its first two cells and rebuilds from them what the mask should contain.
  HBITMAP system = LoadBitmapW(HINSTANCE(nullptr), int(OBM_CHECKBOXES));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, system);
  Integer black = 0;
  for (Integer y = 0; y < size.cy; ++y)
    for (Integer x = 0; x < size.cx; ++x) {
      // Compares a pixel of the first picture with the same one in the second, one cell to the
      // right. Where they differ the mask must be black, elsewhere white.
      const bool differs = GetPixel(dc, x + size.cx, y) != GetPixel(dc, x, y);
      EXPECT_EQ(differs ? COLORREF(0) : COLORREF(0xFFFFFF), GetPixel(mask->Canvas()->Handle(), x, y));
      black += differs;
    }
  // Without this, two identical pictures and an all-white mask would pass.
  EXPECT_GT(black, 5);
  // The bitmap has to be out of the device context before it is deleted, so the old object goes
  // back first, then the context goes, then the bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(system);
}

TEST_F(cxCheckBoxPaintTest, FormShowsEveryStateBorderAndAlignment) {
  struct TRow {
    TcxLookAndFeelKind Kind;
    Integer Top;
  } rows[] = {{lfStandard, 8}, {lfUltraFlat, 140}};
  for (const TRow& row : rows) {
    Integer y = row.Top;
    struct TBox {
      const char16_t* Caption;
      Variant Value;
      TAlignment Alignment;
      TcxContainerBorderStyle Border;
      bool Enabled;
    } boxes[] = {{u"&Unchecked", Variant(false), taLeftJustify, cbsNone, true},
                 {u"Checked", Variant(true), taLeftJustify, cbs3D, true},
                 {u"Grayed", Variant::Null(), taLeftJustify, cbsFlat, true},
                 {u"Right box", Variant(true), taRightJustify, cbsSingle, true},
                 {u"", Variant(true), taCenter, cbsUltraFlat, true},
                 {u"Disabled", Variant(true), taLeftJustify, cbsOffice11, false}};
    Integer x = 8;
    for (const TBox& b : boxes) {
      auto* box = NewBox(x, y, b.Caption, 120);
      box->Style()->LookAndFeel()->SetKind(row.Kind);
      // The second row keeps the border its look-and-feel gives.
      if (row.Kind == lfStandard) box->Style()->SetBorderStyle(b.Border);
      box->Properties()->SetCheckAlignment(b.Alignment);
      box->SetEditValue(b.Value);
      box->SetEnabled(b.Enabled);
      y += 22;
      // Starts a new column after three boxes: from a top of 8 they sit at 8, 30 and 52, and the
      // next y of 74 exceeds 68. Six boxes thus fill two columns, at x = 8 and 138, which end
      // before the radio buttons at 280.
      if (y > row.Top + 60) {
        y = row.Top;
        x += 130;
      }
    }
  }
  // Two radio buttons, captions right and left of the glyph; clicking the
  // second checks it out of the first.
  auto* first = new TcxRadioButton(Form);
  first->SetParent(Form);
  first->SetBounds(280, 8, 120, 19);
  first->SetCaption(u"First &radio");
  first->SetChecked(true);
  auto* second = new TcxRadioButton(Form);
  second->SetParent(Form);
  second->SetBounds(280, 30, 120, 19);
  second->SetCaption(u"Second radio");
  second->SetAlignment(taLeftJustify);
  Application->ProcessMessages();
  // Moves time on so the press cannot pair with an earlier one as a double click.
  qvClock::Advance(1'000'000);
  MoveTo(second, 10, 9);
  Press();
  Release();
  EXPECT_TRUE(second->Checked());
  // Nothing unchecks the first button directly; checking its sibling under the same parent does.
  EXPECT_FALSE(first->Checked());
  // Moves the pointer to an empty part of the form, so that the saved picture shows no control in
  // its hot look.
  MoveTo(Form, 5, 250);
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "checkbox-radiobutton.png"));
}

// A grid asks a cell for its hint with the part of the cell that shows:
// the kinds that offer no hint stay silent on that path too, however cut
// their text, while a plain text cell offers its whole text.
TEST_F(cxCheckBoxTest, KindsWithoutHintsStaySilentWhenAGridAsksWithTheVisiblePart) {
  TCanvasFixture f(200, 22);
  struct Case {
    const char* Kind;
    // Held through the text view info, the common base of the four kinds, which lets one loop fill
    // in their text and rectangles.
    std::unique_ptr<TcxCustomTextEditViewInfo> Info;
    bool Hint;
  };
  Case cases[4];
  cases[0] = {"text", std::make_unique<TcxCustomTextEditViewInfo>(), true};
  cases[1] = {"check box", std::make_unique<TcxCustomCheckBoxViewInfo>(), false};
  cases[2] = {"progress bar", std::make_unique<TcxCustomProgressBarViewInfo>(), false};
  cases[3] = {"blob", std::make_unique<TcxBlobEditViewInfo>(), false};
  for (Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    TcxCustomTextEditViewInfo* info = c.Info.get();
    info->Text = u"a rather long file name.mp4";
    // The 27 characters cannot fit in 40 pixels, so the text is cut and a kind that offers hints
    // has a reason to do so.
    info->Bounds = info->BorderRect = info->ClientRect = info->TextRect = TRect{0, 0, 40, 20};
    info->DrawTextFlags = cxDrawTextUtils::CXTO_SINGLELINE;
    // Both overloads are called through the base type, so a derived class that redeclares one of
    // them cannot hide the other from the call.
    TcxCustomEditViewInfo* cell = info;
    TRect rect;
    bool multiLine = false;
    String hint;
    EXPECT_EQ(c.Hint, cell->NeedShowHint(&f.Cx, TPoint{10, 10}, TRect{0, 0, 40, 20}, rect, multiLine, hint));
    EXPECT_EQ(c.Hint, !hint.empty());
    // The overload without the visible part must give the same answer, so that a cell behaves
    // alike whichever one is asked.
    EXPECT_EQ(c.Hint, cell->NeedShowHint(&f.Cx, TPoint{10, 10}, rect, multiLine, hint));
  }
}

}  // namespace
