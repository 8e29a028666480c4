/*
 * Checks how an editor's layout, mouse states and painting follow from its properties and style,
 * mostly without creating an editor. The fixture makes view data from the properties and style,
 * and the view data fills a view info with rectangles and button states. The tests read those
 * values directly, or paint the view info on an off-screen canvas and probe its pixels. Two tests
 * use a form's update region to see what a repaint invalidates. Changes to the fixture's focus,
 * enabled state or content offset reach the view info only through the next calculation, which
 * refills the same object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/cxEditTestKinds.h"
#include "tests/ui/foundation/cxCanvasFixture.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "ui/editors/cxEditPaintUtils.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "framework/PngImage.h"

namespace {

class cxEditViewTest : public testing::Test {
 protected:
  // The style is made last, when the units are already initialized, and TearDown frees it before
  // they are finalized. Keep that nesting when adding objects here.
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    qvUnits::Clear();
    cxEdit::RegisterUnit();
    InitializeUnits();
    Style = std::make_unique<TcxEditStyle>(nullptr);
    Style->SetBorderStyle(cbsSingle);
  }
  // The view data goes before the style because it was created from a pointer to it. Deleting a
  // form takes it off the screen's list, so the loop deletes index 0 until none is left, which
  // also covers forms of a test that stopped early.
  void TearDown() override {
    ViewData.reset();
    Style.reset();
    FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  // A width of 0 means that the button has no width of its own and is sized by its kind, glyph or
  // caption. The button is returned so that a test can go on setting it.
  TcxEditButton* AddButton(TcxEditButtonKind AKind, Integer AWidth = 0, bool ALeft = false) {
    TcxEditButton* b = Properties.Buttons()->Add();
    b->SetKind(AKind);
    b->SetWidth(AWidth);
    b->SetLeftAlignment(ALeft);
    return b;
  }
  // A fresh view data of the properties and style, calculated into ViewInfo.
  void Calculate(const TRect& ABounds, bool AInplace = false, TShiftState AShift = {},
                 TcxMouseButton AButton = cxmbNone, TPoint P = {-1, -1}, bool AIsMouseEvent = false,
                 TcxCanvas* ACanvas = nullptr) {
    // New view data for each call picks up whatever the test has changed in the properties or
    // style since the last one. The defaults describe a standalone editor with the mouse
    // elsewhere: no button, no mouse event and a point outside the bounds.
    ViewData.reset(Properties.CreateViewData(Style.get(), AInplace));
    ViewData->ContentOffset = Offset;
    ViewData->Focused = Focused;
    ViewData->Enabled = Enabled;
    // This one-pixel canvas is only handed to the calculation; tests that look at pixels paint on
    // a fixture of their own. A test can pass its own canvas instead.
    TCanvasFixture f(1, 1);
    ViewData->Calculate(ACanvas ? ACanvas : &f.Cx, ABounds, AIsMouseEvent, &ViewInfo, AShift, AButton, P);
  }
  // The index counts visible buttons, so it matches the collection only while none is hidden.
  TcxEditButtonViewInfo& Button(Integer i) { return *ViewInfo.ButtonsInfo.at(i); }

  // The properties and the view info are held by value, so they are built before SetUp runs and
  // destroyed after TearDown, outside the lifetime of the initialized units. The style and view
  // data are pointers because they must live inside it.
  TTestEditProperties Properties;
  std::unique_ptr<TcxEditStyle> Style;
  std::unique_ptr<TcxCustomEditViewData> ViewData;
  TcxCustomEditViewInfo ViewInfo;
  // Widths of the four bands a host leaves around an in-place editor, not a rectangle with
  // corners.
  TRect Offset{};
  bool Focused = false;
  bool Enabled = true;
};

// The button added last touches the right edge. With widths 15 and 17 the two take 32 pixels off
// the border rect, and the client rect ends where the first button begins.
TEST_F(cxEditViewTest, RightAlignedButtonsFillFromTheRightEdgeInCollectionOrder) {
  AddButton(bkEllipsis, 15);
  AddButton(bkDown, 17);
  Calculate({0, 0, 120, 21});
  ASSERT_EQ(2, ViewInfo.ButtonCount());
  const TRect border = ViewInfo.BorderRect;
  EXPECT_EQ(border.Right, Button(1).Bounds.Right);
  EXPECT_EQ(17, Button(1).Bounds.Right - Button(1).Bounds.Left);
  EXPECT_EQ(Button(1).Bounds.Left, Button(0).Bounds.Right);
  EXPECT_TRUE(Button(0).Data.Leftmost);
  EXPECT_FALSE(Button(0).Data.Rightmost);
  EXPECT_TRUE(Button(1).Data.Rightmost);
  EXPECT_EQ(Button(0).Bounds.Left, ViewInfo.ClientRect.Right);
}

// In the buttons-only style the buttons share out the free room: by their
// widths among the stretchable ones (all of them when none is), the last
// handled taking the remainder, and those beside a widened one move aside.
TEST_F(cxEditViewTest, ButtonsOnlyStyleSharesTheRoomAmongStretchableButtons) {
  Properties.SetButtonsViewStyle(bvsButtonsOnly);
  TcxEditButton* a = AddButton(bkEllipsis, 10);
  TcxEditButton* b = AddButton(bkEllipsis, 20);
  TcxEditButton* l = AddButton(bkEllipsis, 10, true);
  // A width of 101 leaves 97 inside the border. The buttons ask for 10 + 20 + 10 = 40, so 57 are
  // free, a number that does not divide evenly and so shows who gets the remainder.
  const TRect bounds{0, 0, 101, 21};
  const struct {
    const char* Name;
    bool Stretches;  // A and the left-aligned one; B always
    bool BStretches;
    // With all three sharing, L gets 57 * 10 / 40 = 14 and B gets 57 * 20 / 40 = 28, both rounded
    // down, and A takes the 15 left over: 24, 48 and 25. When only B stretches it gets all 57,
    // which makes 77.
    Integer A, B, L;  // widths
  } cases[] = {
      {"all stretch", true, true, 25, 48, 24},
      {"only B stretches", false, true, 10, 77, 10},
      {"none stretches: all count", false, false, 25, 48, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    a->SetStretchable(c.Stretches);
    l->SetStretchable(c.Stretches);
    b->SetStretchable(c.BStretches);
    Calculate(bounds);
    ASSERT_EQ(3, ViewInfo.ButtonCount());
    const TRect room = ViewInfo.BorderRect;
    ASSERT_EQ(97, room.Right - room.Left);
    // Visible indexes follow the collection; the left-aligned one sits at the left edge.
    const TRect ra = Button(0).Bounds, rb = Button(1).Bounds, rl = Button(2).Bounds;
    EXPECT_EQ(room.Left, rl.Left);
    EXPECT_EQ(rl.Right, ra.Left);
    EXPECT_EQ(ra.Right, rb.Left);
    EXPECT_EQ(room.Right, rb.Right);
    EXPECT_EQ(c.A, ra.Right - ra.Left);
    EXPECT_EQ(c.B, rb.Right - rb.Left);
    EXPECT_EQ(c.L, rl.Right - rl.Left);
    // The buttons fill the room exactly, so nothing is clipped.
    EXPECT_EQ(ra, Button(0).VisibleBounds);
  }
}

// Bounds keeps the full 200 pixels and so reaches out of the 120-pixel editor, while VisibleBounds
// is cut to the border rect on both sides. Code that needs the width wants the first, code that
// needs the area on screen the second.
TEST_F(cxEditViewTest, AButtonWiderThanTheRoomKeepsItsBoundsButIsClipped) {
  AddButton(bkEllipsis, 200);
  Calculate({0, 0, 120, 21});
  ASSERT_EQ(1, ViewInfo.ButtonCount());
  EXPECT_EQ(200, Button(0).Bounds.Right - Button(0).Bounds.Left);
  EXPECT_EQ(ViewInfo.BorderRect.Left, Button(0).VisibleBounds.Left);
  EXPECT_EQ(ViewInfo.BorderRect.Right, Button(0).VisibleBounds.Right);
}

// ButtonCount leaves hidden buttons out. Without focus the single button is gone and takes no room
// from the client; with focus it is back after the next calculation.
TEST_F(cxEditViewTest, HiddenInactiveButtonsLeaveTheClientTheWholeBorderRect) {
  AddButton(bkDown);
  Style->SetButtonTransparency(ebtHideInactive);
  Calculate({0, 0, 100, 21});
  EXPECT_EQ(0, ViewInfo.ButtonCount());
  EXPECT_EQ(ViewInfo.BorderRect, ViewInfo.ClientRect);
  Focused = true;
  Calculate({0, 0, 100, 21});
  EXPECT_EQ(1, ViewInfo.ButtonCount());
}

TEST_F(cxEditViewTest, BorderExtentStandaloneInPlaceAndShadowed) {
  Calculate({0, 0, 100, 21});
  const TRect plain = ViewInfo.BorderExtent;
  EXPECT_EQ(ebsSingle, ViewInfo.EditBorderStyle);
  Style->SetShadow(true);
  Calculate({0, 0, 100, 21});
  // The shadow widens the extent by 3 on the right and bottom only.
  EXPECT_EQ((TRect{plain.Left, plain.Top, plain.Right + 3, plain.Bottom + 3}), ViewInfo.BorderExtent);
  Offset = TRect{2, 1, 3, 1};
  // The style still asks for a single border and a shadow here. In place both are ignored, and the
  // extent is just what the host's offset says.
  Calculate({0, 0, 100, 21}, true);
  EXPECT_EQ(Offset, ViewInfo.BorderExtent);
  EXPECT_EQ(ebsNone, ViewInfo.EditBorderStyle);
  EXPECT_FALSE(ViewInfo.Shadow);
}

TEST_F(cxEditViewTest, BackgroundFillsTheContentOffsetBandsInPlaceAndTheBorderRectStandalone) {
  const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
  // Each call paints on a new canvas, which starts out white, so white means not painted and no
  // pixel is left over from the previous round.
  auto paint = [&](bool AFillAll) {
    auto f = std::make_unique<TCanvasFixture>(40, 20);
    cxEditUtils::DrawEditBackgroundAndBorder(&f->Cx, &ViewInfo, AFillAll, cxEditPaintUtils::GetSolidBrush(clRed));
    return f;
  };
  // The right and bottom edges are outside, as in the platform's rectangles.
  auto inside = [](const TRect& R, int x, int y) { return x >= R.Left && x < R.Right && y >= R.Top && y < R.Bottom; };
  // In place: without filling all, only the bands the host's offsets leave.
  Offset = TRect{2, 1, 3, 1};
  // Bounds of 30 by 12 less the offset give a border rect from 2, 1 to 27, 11. The bands are then
  // columns 0 to 1 and 27 to 29, and rows 0 and 11.
  Calculate({0, 0, 30, 12}, true);
  ASSERT_TRUE(ViewInfo.HasContentOffsets);
  for (bool fillAll : {false, true}) {
    SCOPED_TRACE(fillAll);
    const auto f = paint(fillAll);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        // Pixel 1, 5 is red in both rounds, 2, 1 only when everything is filled, and 30, 0 in
        // neither. The canvas is larger than the editor so that painting past its bounds would
        // show.
        const bool filled = inside(ViewInfo.Bounds, x, y) && (fillAll || !inside(ViewInfo.BorderRect, x, y));
        ASSERT_EQ(filled ? red : white, f->At(x, y)) << x << "," << y;
      }
  }
  // A transparent in-place editor leaves its background alone.
  ViewInfo.Transparent = true;
  EXPECT_EQ(white, paint(true)->At(0, 0));
  // Put back by hand because the same view info is used again below.
  ViewInfo.Transparent = false;

  // Standalone: the shadow, then the border around BorderRect, filled only
  // when asked to.
  Offset = TRect{};
  Style->SetShadow(true);
  Calculate({0, 0, 30, 12});
  ASSERT_TRUE(ViewInfo.Shadow);
  const TRect b = ViewInfo.BorderRect;
  for (bool fillAll : {false, true}) {
    SCOPED_TRACE(fillAll);
    const auto f = paint(fillAll);
    EXPECT_EQ(fillAll ? red : white, f->At(b.Left, b.Top));
    EXPECT_EQ(fillAll ? red : white, f->At(b.Right - 1, b.Bottom - 1));
    // The border's exact colour is left open. It only has to differ from the canvas and from the
    // fill, which proves that a border was drawn in both rounds.
    const COLORREF border = f->At(b.Left - 1, b.Top);
    EXPECT_NE(white, border);
    EXPECT_NE(red, border);
    EXPECT_EQ(ColorToRGB(clBtnShadow), f->At(b.Right + 1, b.Top + 5));
    EXPECT_EQ(ColorToRGB(clBtnShadow), f->At(b.Left + 5, b.Bottom + 1));
    // The shadow is set off downwards, so it does not reach up to the row above the border rect.
    EXPECT_EQ(white, f->At(b.Right + 1, b.Top - 1));
  }
}

// A host draws its cell background in its own coordinates; asked for it on
// a canvas that starts at APos of the host, the background lands there.
TEST_F(cxEditViewTest, ABackgroundAskedForAtAPositionLandsAtTheCanvasOrigin) {
  Calculate({0, 0, 30, 12}, true);
  // The canvas may be null, so the handler gives its answer first and draws only when there is
  // something to draw on.
  ViewInfo.OnDrawBackground = [](TcxCustomEditViewInfo*, TcxCanvas* ACanvas, bool& AHandled) {
    AHandled = true;
    if (ACanvas) cxEditUtils::FillRectByColor(ACanvas, TRect{30, 10, 40, 20}, clRed);
  };
  TCanvasFixture f(40, 20);
  // The handler fills from 30, 10 to 40, 20 in host coordinates. Taking the position 30, 10 off
  // that gives 0, 0 to 10, 10, so 9, 9 is the last red pixel and 10, 10 is white again.
  EXPECT_TRUE(ViewInfo.DrawBackground(&f.Cx, TPoint{30, 10}));
  EXPECT_EQ(RGB(255, 0, 0), f.At(0, 0));
  EXPECT_EQ(RGB(255, 0, 0), f.At(9, 9));
  EXPECT_EQ(RGB(255, 255, 255), f.At(10, 10));
  EXPECT_EQ(RGB(255, 255, 255), f.At(39, 19));
}

// No button style is set, so each expected value is a derived one.
TEST_F(cxEditViewTest, DefaultButtonStyleFollowsTheBorderOrInPlaceTheLookAndFeel) {
  AddButton(bkDown);
  struct Case {
    TcxContainerBorderStyle Border;
    TcxEditButtonStyle Expected;
  } byBorder[] = {{cbsNone, btsSimple}, {cbsSingle, btsHotFlat},      {cbsThick, bts3D},         {cbsFlat, btsFlat},
                  {cbs3D, bts3D},       {cbsUltraFlat, btsUltraFlat}, {cbsOffice11, btsOffice11}};
  for (const Case& c : byBorder) {
    Style->SetBorderStyle(c.Border);
    Calculate({0, 0, 100, 21});
    EXPECT_EQ(c.Expected, Button(0).Data.Style) << int(c.Border);
  }
  struct KindCase {
    TcxLookAndFeelKind Kind;
    TcxEditButtonStyle Expected;
  } byKind[] = {{lfFlat, btsFlat}, {lfStandard, bts3D}, {lfUltraFlat, btsUltraFlat}, {lfOffice11, btsOffice11}};
  // The border style is still cbsOffice11 from the last round above. That lfFlat gives btsFlat all
  // the same shows that the border has no say in place.
  for (const KindCase& c : byKind) {
    Style->LookAndFeel()->SetKind(c.Kind);
    Calculate({0, 0, 100, 21}, true);
    EXPECT_EQ(c.Expected, Button(0).Data.Style) << int(c.Kind);
  }
}

TEST_F(cxEditViewTest, ButtonStatesFollowTheMouse) {
  AddButton(bkDown);
  Calculate({0, 0, 100, 21});
  const TRect b = Button(0).VisibleBounds;
  const TPoint inside{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  // The steps form one mouse gesture and run in this order on the same view info. The point 5, 5
  // is inside the editor but off the button, so dragging there with the button held gives neither
  // a pressed nor a selected state.
  struct Step {
    const char* What;
    TShiftState Shift;
    TcxMouseButton MouseButton;
    TPoint P;
    TcxEditButtonState State;
  } steps[] = {
      {"hover", {}, cxmbNone, inside, ebsSelected},
      {"press", {ssLeft}, cxmbLeft, inside, ebsPressed},
      {"held inside", {ssLeft}, cxmbNone, inside, ebsPressed},
      {"dragged out", {ssLeft}, cxmbNone, {5, 5}, ebsNormal},
      {"released outside", {}, cxmbNone, {5, 5}, ebsNormal},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    Calculate({0, 0, 100, 21}, false, s.Shift, s.MouseButton, s.P, true);
    EXPECT_EQ(s.State, Button(0).Data.State);
    // A button is either pressed or selected, not both: the index that does not apply is -1, also
    // while the mouse is over a pressed button.
    EXPECT_EQ(s.State == ebsPressed ? 0 : -1, ViewInfo.PressedButton);
    EXPECT_EQ(s.State == ebsSelected ? 0 : -1, ViewInfo.SelectedButton);
  }
  // The mouse is back over the button, yet the disabled state wins over hovering.
  Enabled = false;
  Calculate({0, 0, 100, 21}, false, {}, cxmbNone, inside, true);
  EXPECT_EQ(ebsDisabled, Button(0).Data.State);
}

// A part of 0 or more is a button's index, -1 is the editor apart from its buttons, and -2 is
// outside the editor. The button covers 15 pixels near the right edge of 100, so x 90 hits it,
// while 150 is past the bounds.
TEST_F(cxEditViewTest, PartsUnderThePoint) {
  AddButton(bkEllipsis, 15);
  Calculate({0, 0, 100, 21});
  EXPECT_EQ(0, ViewInfo.GetPartAt({90, 10}));
  EXPECT_EQ(-1, ViewInfo.GetPartAt({10, 10}));
  EXPECT_EQ(-2, ViewInfo.GetPartAt({150, 10}));
  EXPECT_EQ(Button(0).Bounds, ViewInfo.GetPartRect(0));
  EXPECT_EQ(Button(0).Bounds.Left, ViewInfo.GetPartRect(-1).Right);
}

TEST_F(cxEditViewTest, FromVistaOnANativeLoneDropDownArrowRunsOverTheFrame) {
  TUxThemeFake themes;
  Style->LookAndFeel()->SetNativeStyle(true);
  const bool vista = zqCore::IsWinVistaOrLater;
  // The flag is global, so it has to be restored however the test ends, or later tests would run
  // as another platform version.
  auto restore = ScopeExit([vista] { zqCore::IsWinVistaOrLater = vista; });
  struct Case {
    const char* What;
    bool Vista;
    std::vector<TcxEditButtonKind> Kinds;
    bool Inplace;
    bool OverTheFrame;
  } cases[] = {
      {"a lone arrow", true, {bkDown}, false, true},     {"before Vista", false, {bkDown}, false, false},
      {"an ellipsis", true, {bkEllipsis}, false, false}, {"two buttons", true, {bkEllipsis, bkDown}, false, false},
      {"in place", true, {bkDown}, true, false},
  };
  // One pixel on each side gives the in-place case the same inset as the native frame gives the
  // standalone ones, so one formula below serves every case.
  Offset = TRect{1, 1, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Properties.Buttons()->Clear();
    for (TcxEditButtonKind kind : c.Kinds) AddButton(kind, 15);
    // Set before calculating, since the button's place is decided there.
    zqCore::IsWinVistaOrLater = c.Vista;
    Calculate({0, 0, 120, 21}, c.Inplace);
    ASSERT_TRUE(ViewData->NativeStyle);
    const TcxEditButtonViewInfo& last = Button(ViewInfo.ButtonCount() - 1);
    const Integer inset = c.OverTheFrame ? 0 : 1;
    // Over the frame the 15-pixel arrow spans 105, 0 to 120, 21, the editor's full height.
    // Otherwise it stays inside the frame, from 104, 1 to 119, 20.
    EXPECT_EQ((TRect{120 - inset - 15, inset, 120 - inset, 21 - inset}), last.Bounds);
  }
}

// Paints the calculated view info on a fixture of the editor's size.
std::unique_ptr<TCanvasFixture> PaintOf(TcxCustomEditViewInfo& AViewInfo, const TRect& ABounds) {
  // The size is taken from the right and bottom edges, so the bounds must start at 0, 0.
  auto f = std::make_unique<TCanvasFixture>(ABounds.Right, ABounds.Bottom);
  AViewInfo.Paint(&f->Cx);
  return f;
}

TEST_F(cxEditViewTest, APressed3DButtonShowsAFlatFrameAndMovesItsArrow) {
  AddButton(bkDown, 17);
  Style->SetButtonStyle(bts3D);
  const TRect bounds{0, 0, 60, 21};
  // This first calculation is needed to learn where the button is; the second one then presses it
  // there.
  Calculate(bounds);
  auto normal = PaintOf(ViewInfo, bounds);
  const TRect b = Button(0).Bounds;
  Calculate(bounds, false, {ssLeft}, cxmbLeft, {b.Left + 5, 10}, true);
  ASSERT_EQ(ebsPressed, Button(0).Data.State);
  auto pressed = PaintOf(ViewInfo, bounds);
  EXPECT_EQ(ColorToRGB(cl3DLight), normal->At(b.Left, b.Top));
  // The raised button has a light top left corner. Pressed, both opposite corners have the same
  // shadow colour, which is what makes the frame flat.
  EXPECT_EQ(ColorToRGB(clBtnShadow), pressed->At(b.Left, b.Top));
  EXPECT_EQ(ColorToRGB(clBtnShadow), pressed->At(b.Right - 1, b.Bottom - 1));
  // The arrow's first dark pixel moves one down and one right.
  auto firstArrowPixel = [&](TCanvasFixture& f) {
    // The scan starts two pixels in from the edges to skip the frame, and goes row by row, so it
    // finds the topmost arrow pixel first.
    for (Integer y = b.Top + 2; y < b.Bottom - 2; ++y)
      for (Integer x = b.Left + 2; x < b.Right - 2; ++x)
        if (f.At(x, y) == ColorToRGB(clBtnText)) return TPoint{x, y};
    return TPoint{-1, -1};
  };
  const TPoint n = firstArrowPixel(*normal), p = firstArrowPixel(*pressed);
  // Without this check a missing arrow would go on with -1 as if it were a position.
  ASSERT_NE(-1, n.X);
  EXPECT_EQ((TPoint{n.X + 1, n.Y + 1}), p);
}

// An editor with button controls of its own, which paint themselves.
class TButtonControlEdit : public TcxCustomEdit {
 public:
  using TcxCustomEdit::TcxCustomEdit;
  // Only the device context that a test names counts as a button control's. While ButtonDC is null
  // no real canvas matches, so the class then serves as a plain editor.
  bool ContainsButtonControl(HDC ADC) override { return ADC == ButtonDC; }
  HDC ButtonDC = nullptr;
};

// A host whose painter keeps pressed contents in place clears the option
// in its editor's content parameters.
TEST_F(cxEditViewTest, APressedButtonKeepsItsArrowWhenTheEditorTakesNoContentOffset) {
  AddButton(bkDown, 17);
  Style->SetButtonStyle(bts3D);
  const TRect bounds{0, 0, 60, 21};
  TButtonControlEdit edit(nullptr);
  // Declared after the editor, so it runs first and detaches the fixture's view info before the
  // editor is destroyed.
  auto unset = ScopeExit([this] { ViewInfo.SetEdit(nullptr); });
  Calculate(bounds);
  const TRect b0 = Button(0).Bounds;
  auto firstArrowPixel = [&](bool APressed, bool AOffsetOption) {
    if (APressed)
      Calculate(bounds, false, {ssLeft}, cxmbLeft, {b0.Left + 5, 10}, true);
    else
      Calculate(bounds);
    // The option changes between calculating and painting. The button is laid out the same way
    // each time, and only the painting differs.
    edit.ContentParams.Options =
        AOffsetOption ? TcxEditContentOptions{ecoOffsetButtonContent} : TcxEditContentOptions{};
    ViewInfo.SetEdit(&edit);
    auto f = PaintOf(ViewInfo, bounds);
    const TRect b = Button(0).Bounds;
    for (Integer y = b.Top + 2; y < b.Bottom - 2; ++y)
      for (Integer x = b.Left + 2; x < b.Right - 2; ++x)
        if (f->At(x, y) == ColorToRGB(clBtnText)) return TPoint{x, y};
    return TPoint{-1, -1};
  };
  const TPoint normal = firstArrowPixel(false, true);
  ASSERT_NE(-1, normal.X);
  EXPECT_EQ((TPoint{normal.X + 1, normal.Y + 1}), firstArrowPixel(true, true));
  // Still pressed, but with the option cleared the arrow stays where the normal button has it.
  EXPECT_EQ(normal, firstArrowPixel(true, false));
}

// Sees the brush colour the border step chose for a skinned button.
struct TBrushRecordingViewInfo : TcxCustomEditViewInfo {
  // Starts as clNone, which no case expects, so a button that is never drawn fails the comparison.
  TColor Brush = clNone;
  void DrawButtonContent(TcxCanvas*, Integer, bool, TColor ABrushColor, TColor, const TRect&) override {
    Brush = ABrushColor;
  }
};

TEST_F(cxEditViewTest, ASkinnedButtonWithoutSkinColoursTakesTheEditorsBackground) {
  TcxStandardLookAndFeelPainter skin;
  Style->LookAndFeel()->SetSkinPainter(&skin);
  // The style outlives this test's painter, so the pointer must be taken out of it before the
  // painter goes. Being declared later, this runs first.
  auto unskin = ScopeExit([this] { Style->LookAndFeel()->SetSkinPainter(nullptr); });
  AddButton(bkEllipsis, 17);
  TButtonControlEdit edit(nullptr);
  edit.Style()->SetColor(0x00ABCDEF);
  const struct {
    bool HasEdit, Enabled;
    // With an editor the brush is that editor's own colour, even though the view data's style is a
    // different one. Without an editor it falls back to clWindow, or clBtnFace when disabled.
    TColor Brush;
  } cases[] = {{true, true, 0x00ABCDEF}, {false, true, clWindow}, {false, false, clBtnFace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.HasEdit) + std::to_string(c.Enabled));
    Enabled = c.Enabled;
    // The fixture's Calculate always fills its own view info, so the same steps are repeated here
    // for the recording one. It dies at the end of each round, before the editor it points to.
    TBrushRecordingViewInfo vi;
    ViewData.reset(Properties.CreateViewData(Style.get(), false));
    ViewData->Enabled = Enabled;
    TCanvasFixture f(80, 21);
    ViewData->Calculate(&f.Cx, TRect{0, 0, 80, 21}, false, &vi, {}, cxmbNone, TPoint{-1, -1});
    ASSERT_TRUE(vi.ButtonsInfo.at(0)->Data.UseSkins);
    if (c.HasEdit) vi.SetEdit(&edit);
    vi.Paint(&f.Cx);
    EXPECT_EQ(c.Brush, vi.Brush);
  }
}

TEST_F(cxEditViewTest, ADisabledEllipsisDrawsLightDotsUnderDarkOnes) {
  // Only the button is disabled; the editor itself stays enabled.
  AddButton(bkEllipsis, 20)->SetEnabled(false);
  Style->SetButtonStyle(btsFlat);
  const TRect bounds{0, 0, 60, 21};
  Calculate(bounds);
  auto f = PaintOf(ViewInfo, bounds);
  const TRect b = Button(0).Bounds;
  Integer dark = 0, light = 0;
  TPoint firstDark{-1, -1};
  for (Integer y = b.Top + 2; y < b.Bottom - 2; ++y)
    for (Integer x = b.Left + 2; x < b.Right - 2; ++x) {
      if (f->At(x, y) == ColorToRGB(clBtnShadow)) {
        if (firstDark.X < 0) firstDark = {x, y};
        ++dark;
      }
      if (f->At(x, y) == ColorToRGB(clBtnHighlight)) ++light;
    }
  EXPECT_EQ(12, dark);  // three 2 x 2 dots
  EXPECT_GT(light, 0);
  // The light dots are the dark ones moved one pixel right and down. A dark dot covers offsets 0
  // and 1, its light copy 1 and 2, so the copy's far corner at 2, 2 stays uncovered.
  EXPECT_EQ(ColorToRGB(clBtnHighlight), f->At(firstDark.X + 2, firstDark.Y + 2));
}

// A transparent hot-flat button takes the editor's colour while normal or hot,
// but pressed it stays dark, so that its light arrow remains visible.
TEST_F(cxEditViewTest, ATransparentHotFlatButtonKeepsItsArrowVisibleInEveryState) {
  AddButton(bkDown, 17);
  Style->SetButtonStyle(btsHotFlat);
  Style->SetButtonTransparency(ebtAlways);
  Style->SetColor(clWindow);
  const TRect bounds{0, 0, 60, 21};
  Calculate(bounds);
  const TRect b = Button(0).Bounds;
  const struct {
    const char* Name;
    TShiftState Shift;
    TcxMouseButton Mouse;
    TPoint P;
    TcxEditButtonState State;
    // The arrow's colour differs from the fill in each state. Pressed swaps the normal pair: the
    // fill takes the text colour and the arrow the window colour.
    TColor Fill, Arrow;
  } cases[] = {
      {"normal", {}, cxmbNone, {-1, -1}, ebsNormal, clWindow, clBtnText},
      {"hot", {}, cxmbNone, {b.Left + 5, 10}, ebsSelected, clWindow, clBtnShadow},
      {"pressed", {ssLeft}, cxmbLeft, {b.Left + 5, 10}, ebsPressed, clBtnText, clWindow},
  };
  for (const auto& c : cases) {
    Calculate(bounds, false, c.Shift, c.Mouse, c.P, true);
    ASSERT_EQ(c.State, Button(0).Data.State) << c.Name;
    // The button counts as transparent when pressed too, so the dark fill is decided by the
    // painting and not by this flag.
    ASSERT_TRUE(Button(0).Data.Transparent) << c.Name;
    auto f = PaintOf(ViewInfo, bounds);
    // Three pixels in from the corner is past the frame and still clear of the arrow.
    EXPECT_EQ(ColorToRGB(c.Fill), f->At(b.Left + 3, b.Top + 3)) << c.Name;
    Integer arrow = 0;
    for (Integer y = b.Top + 2; y < b.Bottom - 2; ++y)
      for (Integer x = b.Left + 2; x < b.Right - 2; ++x)
        if (f->At(x, y) == ColorToRGB(c.Arrow)) ++arrow;
    EXPECT_GT(arrow, 3) << c.Name;
  }
}

TEST_F(cxEditViewTest, UltraFlatHotButtonIsFramedInTheHighlightColour) {
  AddButton(bkDown, 17);
  Style->SetButtonStyle(btsUltraFlat);
  Style->SetBorderStyle(cbsNone);
  const TRect bounds{0, 0, 60, 21};
  Calculate(bounds);
  const TRect b = Button(0).Bounds;
  // No mouse button is down, so being under the pointer is enough for the selected state.
  Calculate(bounds, false, {}, cxmbNone, {b.Left + 5, 10}, true);
  ASSERT_EQ(ebsSelected, Button(0).Data.State);
  auto f = PaintOf(ViewInfo, bounds);
  EXPECT_EQ(ColorToRGB(clHighlight), f->At(b.Left, b.Top));
  EXPECT_EQ(ColorToRGB(clHighlight), f->At(b.Right - 1, b.Bottom - 1));
  EXPECT_EQ(ColorToRGB(cxEditUtils::GetButtonStateColor(false, false)), f->At(b.Left + 2, b.Top + 2));
}

TEST_F(cxEditViewTest, Office11ButtonsWithGradientRunFromTopToBottom) {
  AddButton(bkEllipsis, 17);
  Style->SetButtonStyle(btsOffice11);
  Style->SetGradientButtons(true);
  const TRect bounds{0, 0, 60, 30};
  Calculate(bounds);
  auto f = PaintOf(ViewInfo, bounds);
  const TRect b = Button(0).Bounds;
  // A column near the left edge, clear of the dots in the middle, so that only the background is
  // compared.
  const Integer x = b.Left + 2;
  EXPECT_NE(f->At(x, b.Top + 2), f->At(x, b.Bottom - 3));
  // The same two pixels match without the gradient, which shows that the difference above came
  // from it and not from the frame.
  Style->SetGradientButtons(false);
  Calculate(bounds);
  auto flat = PaintOf(ViewInfo, bounds);
  EXPECT_EQ(flat->At(x, b.Top + 2), flat->At(x, b.Bottom - 3));
}

TEST_F(cxEditViewTest, AHandledDrawButtonHidesThatButtonOnly) {
  AddButton(bkEllipsis, 17);
  AddButton(bkEllipsis, 17);
  Style->SetButtonStyle(bts3D);
  const TRect bounds{0, 0, 80, 21};
  Calculate(bounds);
  // The handler claims the first button but draws nothing, so its place keeps the canvas's white,
  // while the second is painted as usual.
  ViewInfo.OnDrawButton = [](TcxCustomEditViewInfo*, TcxCanvas*, Integer AIndex, bool& AHandled) {
    AHandled = AIndex == 0;
  };
  auto f = PaintOf(ViewInfo, bounds);
  EXPECT_EQ(0xFFFFFFu, f->At(Button(0).Bounds.Left, Button(0).Bounds.Top));
  EXPECT_EQ(ColorToRGB(cl3DLight), f->At(Button(1).Bounds.Left, Button(1).Bounds.Top));
}

TEST_F(cxEditViewTest, ButtonsAreNotDrawnOntoTheCanvasOfTheEditorsButtonControl) {
  AddButton(bkEllipsis, 17);
  Style->SetButtonStyle(bts3D);
  const TRect bounds{0, 0, 80, 21};
  Calculate(bounds);
  TButtonControlEdit edit(nullptr);
  ViewInfo.SetEdit(&edit);
  auto unset = ScopeExit([this] { ViewInfo.SetEdit(nullptr); });
  TCanvasFixture own(bounds.Right, bounds.Bottom), control(bounds.Right, bounds.Bottom);
  // The same view info is painted twice and only the device context differs. On the one named here
  // the buttons are left out.
  edit.ButtonDC = control.Cx.Handle();
  ViewInfo.Paint(&own.Cx);
  ViewInfo.Paint(&control.Cx);
  const TRect b = Button(0).Bounds;
  EXPECT_EQ(ColorToRGB(cl3DLight), own.At(b.Left, b.Top));
  EXPECT_EQ(0xFFFFFFu, control.At(b.Left, b.Top));
}

TEST_F(cxEditViewTest, AHotChangeOfOneButtonInvalidatesOnlyThatButton) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  Application->ProcessMessages();
  AddButton(bkEllipsis, 17);
  AddButton(bkDown, 17);
  const TRect bounds{0, 0, 120, 21};
  // The mouse is over the editor's text already, then moves onto a button.
  Calculate(bounds, false, {}, cxmbNone, {10, 10}, true);
  TcxCustomEditViewInfo old;
  // A copy is needed because the next calculation overwrites the view info, and Repaint compares
  // the state before with the state after.
  old.Assign(&ViewInfo);
  const TRect b = Button(1).Bounds;
  Calculate(bounds, false, {}, cxmbNone, {b.Left + 3, 10}, true);
  ASSERT_EQ(ebsSelected, Button(1).Data.State);
  // Clears what showing the form left to paint, so that the update region holds only what Repaint
  // adds.
  ValidateRect(form->Handle(), nullptr);
  EXPECT_TRUE(ViewInfo.Repaint(form, &old));
  RECT r{};
  ASSERT_TRUE(GetUpdateRect(form->Handle(), &r, false));
  // The update rectangle encloses everything invalid, so being equal to the button's bounds means
  // that nothing beyond them was invalidated.
  EXPECT_EQ(b, TRect(r));
  // An ASSERT that fails above returns before this line, and the form is then deleted by TearDown.
  delete form;
}

// A cell painted at (Left, Top) of its grid whose border style changed
// repaints its border there and keeps the inside of its own border valid.
TEST_F(cxEditViewTest, ABorderChangeOfACellRepaintsItsFrameWhereTheCellIs) {
  auto* form = new TForm(nullptr);
  auto free = ScopeExit([form] { delete form; });
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  Application->ProcessMessages();
  ViewData.reset(Properties.CreateViewData(Style.get(), false));
  TCanvasFixture f(1, 1);
  // Unlike the other tests, the bounds do not start at 0, 0: the cell lies at 60, 40 and is 100 by
  // 21.
  ViewData->CalculateEx(&f.Cx, TRect{60, 40, 160, 61}, false, &ViewInfo);
  TcxCustomEditViewInfo old;
  old.Assign(&ViewInfo);
  // Only the border style of the old copy is changed, so it alone can cause the repaint.
  old.EditBorderStyle = ebsThick;
  ValidateRect(form->Handle(), nullptr);
  EXPECT_TRUE(ViewInfo.Repaint(form, &old));
  // GetUpdateRgn copies into an existing region, so an empty one is created first. A region is
  // needed because a frame's enclosing rectangle would take in its inside as well.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  auto freeRegion = ScopeExit([region] { DeleteObject(region); });
  ASSERT_NE(NULLREGION, GetUpdateRgn(form->Handle(), region, false));
  EXPECT_TRUE(PtInRegion(region, 60, 40)) << "the frame's corner";
  EXPECT_FALSE(PtInRegion(region, 110, 50)) << "inside the border";
  // This point would lie in the cell if its place were ignored and it were taken from 0, 0 to 100,
  // 21.
  EXPECT_FALSE(PtInRegion(region, 20, 10)) << "outside the cell";
}

// A sheet of cells, one row per button style, columns normal, hot, pressed
// and disabled, saved as edit-button-styles.png.
TEST_F(cxEditViewTest, SheetOfButtonStyles) {
  const TcxEditButtonStyle styles[] = {bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11};
  Style->SetColor(clWindow);
  AddButton(bkText, 0)->SetCaption(u"&Go");
  AddButton(bkEllipsis, 17);
  AddButton(bkDown, 17);
  const Integer cellWidth = 140, cellHeight = 22;
  // Six pixels separate the cells and surround the sheet, which makes 4 * 146 + 6 = 590 by 6 * 28
  // + 6 = 174.
  TCanvasFixture sheet(4 * (cellWidth + 6) + 6, 6 * (cellHeight + 6) + 6);
  for (Integer row = 0; row < 6; ++row) {
    Style->SetButtonStyle(styles[row]);
    Style->SetGradientButtons(styles[row] == btsOffice11);
    for (Integer col = 0; col < 4; ++col) {
      const TRect bounds{0, 0, cellWidth, cellHeight};
      Enabled = col != 3;
      // Calculated without the mouse first, which is enough for the normal and disabled columns
      // and tells the other two where the arrow button is.
      Calculate(bounds);
      const TRect down = Button(2).Bounds;
      if (col == 1) Calculate(bounds, false, {}, cxmbNone, {down.Left + 3, 10}, true);
      if (col == 2) Calculate(bounds, false, {ssLeft}, cxmbLeft, {down.Left + 3, 10}, true);
      // The bounds stay at 0, 0 and the cell is moved by Left and Top instead. The last cell
      // starts at 444, 146 and ends at 584, 168, which leaves the margin of 6.
      ViewInfo.Left = 6 + col * (cellWidth + 6);
      ViewInfo.Top = 6 + row * (cellHeight + 6);
      ViewInfo.PaintEx(&sheet.Cx);
    }
  }
  TBitmap bitmap(sheet.Surface.W, sheet.Surface.H);
  BitBlt(bitmap.Canvas()->Handle(), 0, 0, bitmap.Width(), bitmap.Height(), sheet.Surface.DC, 0, 0, SRCCOPY);
  TPngImage png;
  png.Assign(&bitmap);
  png.SaveToFile(u"edit-button-styles.png");
  // Only the width is checked, 590; how the styles look is for a person to judge from the saved
  // picture.
  EXPECT_EQ(4 * (cellWidth + 6) + 6, png.Width());
}

}  // namespace

namespace {

TEST_F(cxEditViewTest, ButtonWidthsFromWidthGlyphCaptionOrTheSystem) {
  // A fixed metric keeps the widths that come from the system the same on every machine.
  qvWm::SetSystemMetric(SM_CYHSCROLL, 19);
  TCanvasFixture f(1, 1);
  TBitmap glyph(10, 8);
  // Measured on the canvas that is passed on below, so the expected widths hold for whatever font
  // it has.
  const Integer captionWidth = f.Cx.TextWidth(u"Go");
  struct Case {
    const char* What;
    TcxEditButtonKind Kind;
    Integer Width;
    TBitmap* Glyph;
    const char16_t* Caption;
    // An own width is kept but not below 4. A glyph adds 4, so 10 gives 14, which may be less than
    // the system's 19. A caption adds 4 and 3 and is at least 19 wide. An arrow or a missing glyph
    // takes the 19 itself.
    Integer Expected;
  } cases[] = {
      {"own width", bkEllipsis, 30, nullptr, u"", 30},
      {"own width below the margins", bkEllipsis, 2, nullptr, u"", 4},
      {"glyph", bkGlyph, 0, &glyph, u"", 14},
      {"empty glyph", bkGlyph, 0, nullptr, u"", 19},
      {"caption", bkText, 0, nullptr, u"Go", std::max(4 + captionWidth + 3, 19)},
      {"long caption", bkText, 0, nullptr, u"A much longer caption", 4 + f.Cx.TextWidth(u"A much longer caption") + 3},
      {"arrow", bkDown, 0, nullptr, u"", 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Filled by hand with just the fields the width depends on, so no properties, style or view
    // data take part.
    TcxEditButtonViewInfo info;
    info.Data.Kind = c.Kind;
    info.Width = c.Width;
    info.Glyph = c.Glyph;
    info.Data.VisibleCaption = c.Caption;
    EXPECT_EQ(c.Expected, cxEditUtils::CalculateEditButtonWidth(&f.Cx, &info));
  }
}

}  // namespace
