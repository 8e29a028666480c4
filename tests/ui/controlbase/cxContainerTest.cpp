/*
 * Exercises a bordered container control: how it lays out and paints its border, cuts window
 * regions, and shares focus, keys, menus, cursors, scroll bars and drags with the control placed
 * inside it. The border geometry tests calculate the view info directly on a form that is not
 * shown. Tests that look at pixels or send input show the form first, act through the controls or
 * the driver, and call Pump between the action and the check. Native-style tests create the fake
 * theme before their containers. Where one rule has several variants, a table lists the cases and
 * SCOPED_TRACE names the one that fails.
 */
#include <string>
#include <vector>

#include "core/DynLib.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "cxContainerFixture.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/cxScrollBar.h"

namespace {

class cxContainerTest : public cxContainerFixture {
 protected:
  // A container of the given look with its view info calculated for no point.
  TTestContainer* Calculated(Integer W, Integer H, const std::function<void(TcxContainerStyle*)>& ASetUp) {
    // The position does not affect the results, which are relative to the container's own corner;
    // W and H do.
    TTestContainer* c = NewContainer(10, 10, W, H);
    ASetUp(c->Style());
    c->CalculateViewInfo(TPoint{-1, -1}, false);
    c->CalculateViewInfo(TPoint{-1, -1}, false);
    return c;
  }
};

// An inner control with a picture of its own for drags: a navy bar in a
// frame of the transparent corner colour.
class TPicturedInner : public TcxControl {
 public:
  using TcxControl::TcxControl;

 protected:
  bool HasDragImages() override { return true; }
  // The picture must be large enough for the drag test, which samples a point 5 pixels right and 8
  // down from the pointer and expects to land inside the frame.
  TSize GetDragImagesSize() override { return {40, 16}; }
  void DrawDragImage(TcxCanvas* ACanvas, const TRect& R) override {
    ACanvas->FillRect(R, clFuchsia);
    // One pixel is left on each side, so of the 40 by 16 picture columns 1 to 38 and rows 1 to 14
    // are navy.
    ACanvas->FillRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), clNavy);
  }
};

// Takes every drop and lets drag images show over it.
class TShowsDragImages : public TcxControl {
 public:
  explicit TShowsDragImages(TComponent* AOwner) : TcxControl(AOwner) {
    // The flag is added to the style the control already has, so that its other style flags stay.
    SetControlStyle(ControlStyle() + csDisplayDragImage);
    SetOnDragOver([](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) { Accept = true; });
  }
};

}  // namespace

// Extent is not a rectangle on screen: its four numbers are the widths taken from the left, top,
// right and bottom sides. Visible is a true rectangle within the 100 by 50 container, with right
// and bottom exclusive.
TEST_F(cxContainerTest, BorderExtentAndVisibleBoundsFollowTheStyle) {
  struct TCase {
    const char* Name;
    std::function<void(TcxContainerStyle*)> SetUp;
    TRect Extent, Visible;
  } cases[] = {
      // Ultra-flat is painted as a single line; the transparent band is the 2 pixels around it.
      {"default: transparent border", [](TcxContainerStyle*) {}, Rect(2, 2, 2, 2), Rect(1, 1, 99, 49)},
      {"single, opaque",
       [](TcxContainerStyle* s) {
         s->SetBorderStyle(cbsSingle);
         s->SetTransparentBorder(false);
       },
       Rect(1, 1, 1, 1), Rect(0, 0, 100, 50)},
      {"3D, opaque",
       [](TcxContainerStyle* s) {
         s->SetBorderStyle(cbs3D);
         // Without the transparent band the border starts at the container's very edge, so the
         // visible bounds are the full 100 by 50 while the content still loses 2 pixels a side.
         s->SetTransparentBorder(false);
       },
       Rect(2, 2, 2, 2), Rect(0, 0, 100, 50)},
      {"no border, transparent", [](TcxContainerStyle* s) { s->SetBorderStyle(cbsNone); }, Rect(2, 2, 2, 2),
       Rect(2, 2, 98, 48)},
      {"shadow",
       [](TcxContainerStyle* s) {
         s->SetBorderStyle(cbsSingle);
         s->SetTransparentBorder(false);
         // The shadow takes 3 more pixels on the right and bottom. The extent there is 1 for the
         // line plus 3, which gives 4, and the visible bounds stop at 100 - 3 = 97 and 50 - 3 =
         // 47.
         s->SetShadow(true);
       },
       Rect(1, 1, 4, 4), Rect(0, 0, 97, 47)},
      {"no right edge",
       [](TcxContainerStyle* s) {
         s->SetBorderStyle(cbsThick);
         s->SetTransparentBorder(false);
         // With no transparent band, a side without an edge takes no room at all, hence the 0 for
         // the right extent.
         s->SetEdges({bLeft, bTop, bBottom});
       },
       Rect(2, 2, 0, 2), Rect(0, 0, 100, 50)},
      {"no right edge, transparent",
       [](TcxContainerStyle* s) {
         s->SetBorderStyle(cbsSingle);
         // The transparent band keeps its 2 pixels on each side even where no edge is drawn. On
         // the left the line covers the inner of the two, so the visible bounds start at 1; on the
         // right nothing covers them, so they end at 100 - 2 = 98.
         s->SetEdges({bLeft, bTop, bBottom});
       },
       Rect(2, 2, 2, 2), Rect(1, 1, 98, 49)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestContainer* container = Calculated(100, 50, c.SetUp);
    EXPECT_EQ(container->GetBorderExtent(), c.Extent);
    EXPECT_EQ(container->GetVisibleBounds(), c.Visible);
    // Each case gets a container of its own, so no style setting carries over from one case to the
    // next.
    delete container;
  }
}

TEST_F(cxContainerTest, NativeStyleUsesTheThemeBorderAndNeverAShadow) {
  // The fake must exist before the view info is calculated, since the native look takes its border
  // from the theme. It also outlives the containers, which are deleted inside the loop.
  TUxThemeFake theme;
  struct TCase {
    const char* Name;
    TcxContainerBorderStyle Border;
    bool Transparent;
    TRect Extent, Visible;
  } cases[] = {
      {"bordered", cbsSingle, false, Rect(2, 2, 2, 2), Rect(0, 0, 100, 50)},
      {"bordered, transparent", cbsSingle, true, Rect(2, 2, 2, 2), Rect(0, 0, 100, 50)},
      {"no border", cbsNone, false, Rect(0, 0, 0, 0), Rect(0, 0, 100, 50)},
      {"no border, transparent", cbsNone, true, Rect(2, 2, 2, 2), Rect(2, 2, 98, 48)},
  };
  // With a border, the theme decides and the transparent setting changes nothing. Without one, the
  // setting alone decides between no extent and a band of 2 pixels.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestContainer* container = Calculated(100, 50, [&](TcxContainerStyle* s) {
      s->LookAndFeel()->SetNativeStyle(true);
      s->SetBorderStyle(c.Border);
      s->SetTransparentBorder(c.Transparent);
      // A shadow is asked for in every case, so the check that the view info has none shows that
      // the native style overrides the request.
      s->SetShadow(true);
    });
    // Without the native style the remaining checks would measure the ordinary border, so the case
    // stops here if it is not in force.
    ASSERT_TRUE(container->ViewInfo()->NativeStyle);
    EXPECT_FALSE(container->ViewInfo()->Shadow);
    EXPECT_EQ(container->GetBorderExtent(), c.Extent);
    EXPECT_EQ(container->GetVisibleBounds(), c.Visible);
    delete container;
  }
}

TEST_F(cxContainerTest, WindowRegionCutsOutTheShadowCornersAndTheTransparentBand) {
  Form->Show();
  TTestContainer* shadowed = NewContainer(10, 10, 100, 50);
  shadowed->Style()->SetBorderStyle(cbsSingle);
  shadowed->Style()->SetTransparentBorder(false);
  shadowed->Style()->SetShadow(true);
  TTestContainer* transparent = NewContainer(10, 100, 100, 50);
  transparent->Style()->SetBorderStyle(cbsNone);
  Pump();
  auto inRegion = [](TWinControl* c, Integer X, Integer Y) {
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy belongs to the caller and is deleted below.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // A window without a region gives ERROR and counts as not containing the point. The cases that
    // expect true therefore also prove that a region was set. Points are relative to the window's
    // corner.
    const bool in = GetWindowRgn(c->Handle(), r) != ERROR && PtInRegion(r, X, Y);
    DeleteObject(r);
    return in;
  };
  // The shadowed container's box ends at column 97 and row 47, and its shadow fills the 3 pixels
  // beyond. The shadow is set off from the corner, so (98, 25) is in the region but (98, 1) is
  // not. The borderless container loses its 2 pixel band, so (2, 2) is the first point inside.
  struct TCase {
    const char* Name;
    TWinControl* Control;
    Integer X, Y;
    bool In;
  } cases[] = {
      {"border corner", shadowed, 0, 0, true},
      {"shadow band right", shadowed, 98, 25, true},
      {"shadow band bottom", shadowed, 50, 48, true},
      {"shadow offset top right", shadowed, 98, 1, false},
      {"shadow offset bottom left", shadowed, 1, 48, false},
      {"transparent outer pixel", transparent, 0, 0, false},
      {"transparent second pixel", transparent, 1, 20, false},
      {"inside the band", transparent, 2, 2, true},
      {"right band", transparent, 98, 20, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(inRegion(c.Control, c.X, c.Y), c.In);
  }
}

TEST_F(cxContainerTest, ChildVisibleBoundsCutTheChildAndApplyOnlyChanges) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 120, 60);
  auto* edit = new TEdit(c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  edit->SetBounds(-5, 4, 140, 20);
  // The edit spans -5 to 135 across and 4 to 24 down. Cutting it to 2..118 and 2..58 leaves 2..118
  // by 4..24. The result is in the edit's own coordinates, so its corner (-5, 4) is subtracted,
  // giving 7..123 by 0..20.
  const TcxContainerInnerControlBounds cut = c->GetChildControlVisibleBounds(Rect(2, 2, 118, 58), edit);
  EXPECT_FALSE(cut.IsEmpty);
  EXPECT_EQ(cut.Rect, Rect(7, 0, 123, 20));
  // IsEmpty means that no cut is needed, not that nothing is visible: here the bounds hold the
  // whole edit. A null child gives the same answer.
  EXPECT_TRUE(c->GetChildControlVisibleBounds(Rect(-10, 0, 200, 200), edit).IsEmpty);
  EXPECT_TRUE(c->GetChildControlVisibleBounds(Rect(0, 0, 200, 200), nullptr).IsEmpty);

  // An unchanged record is not applied again: a region set behind the
  // container's back survives a realign.
  c->Realign();
  HRGN own = CreateRectRgn(0, 0, 3, 3);
  // On success the system takes over the region, so own must not be used or deleted afterwards.
  SetWindowRgn(edit->Handle(), own, FALSE);
  c->Realign();
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(edit->Handle(), now), ERROR);
  RECT box{};
  GetRgnBox(now, &box);
  // The 3 by 3 box is unlike any cut the container would make for this edit, so finding it again
  // proves the second realign left the window's region alone.
  EXPECT_EQ(box, Rect(0, 0, 3, 3));
  DeleteObject(now);
}

TEST_F(cxContainerTest, AnotherChildLeavesTheInnerControlRecordAlone) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 120, 60);
  auto* edit = new TEdit(c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  auto hasRegion = [](TWinControl* AControl) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // ERROR is what GetWindowRgn returns for a window that has no region set.
    const bool has = GetWindowRgn(AControl->Handle(), r) != ERROR;
    DeleteObject(r);
    return has;
  };
  edit->SetBounds(-5, 4, 140, 20);
  // The edit sticks out by 5 pixels on the left and 15 on the right of the 120 wide container, so
  // it starts with a cut that can later be lost.
  ASSERT_TRUE(hasRegion(edit));
  // A child wholly inside needs no region; its record is no news about the edit.
  auto* other = new TPanel(c);
  // If the panel's record were kept as the edit's, the container would believe the edit already
  // had no cut. The later move inside would then look like no change, and the old region would
  // stay on the edit.
  other->SetParent(c);
  other->SetBounds(10, 30, 20, 20);
  EXPECT_FALSE(hasRegion(other));
  // The edit moving wholly inside must lose its cut.
  edit->SetBounds(5, 4, 60, 20);
  EXPECT_FALSE(hasRegion(edit));
}

TEST(cxContainerRoutines, MouseButtonsMapToTheLibraryButtons) {
  EXPECT_EQ(cxContainer::ToCxMouseButton(mbLeft), cxmbLeft);
  EXPECT_EQ(cxContainer::ToCxMouseButton(mbRight), cxmbRight);
  EXPECT_EQ(cxContainer::ToCxMouseButton(mbMiddle), cxmbMiddle);
}

TEST_F(cxContainerTest, CreationColourAndFontWrittenInCode) {
  TTestContainer* c = NewContainer(10, 10, 100, 24);
  EXPECT_FALSE(c->ParentColor());
  EXPECT_EQ(c->Color(), clWindow);
  // The assigned values are a set of bits, one for each value the style stores itself; 0 means
  // that everything shown is a default or is followed.
  EXPECT_EQ(c->Style()->AssignedValues(), 0u);
  // A font written on the control shows in the style but is not marked as the style's own. A
  // colour written on the control, below, is marked. The two differ, and both halves are checked.
  c->Font()->SetSize(14);
  EXPECT_EQ(c->Style()->Font()->Size(), 14);
  EXPECT_FALSE(c->Style()->AssignedValues() & cxContainerStyleValueMask(csvFont));
  c->SetColor(clYellow);
  EXPECT_EQ(c->Style()->Color(), clYellow);
  EXPECT_TRUE(c->Style()->AssignedValues() & cxContainerStyleValueMask(csvColor));
  // A style change reaches the control.
  c->Style()->SetColor(clAqua);
  EXPECT_EQ(c->Color(), clAqua);

  // A container that follows its parent's colour by default.
  auto* parented = new TTestContainer(Form, true);
  // Following the parent's colour is chosen at construction, and the form's clBtnFace arrives in
  // both the control and its style once the parent is set.
  parented->SetParent(Form);
  EXPECT_TRUE(parented->ParentColor());
  EXPECT_EQ(parented->Color(), clBtnFace);
  EXPECT_EQ(parented->Style()->Color(), clBtnFace);
}

// Whoever asks a container for its look (a hint drawn in the control's look)
// gets the one its border is drawn with, even when code set the control's own.
TEST_F(cxContainerTest, ItsLookAndFeelForOthersIsTheNormalStyles) {
  TTestContainer* c = NewContainer(10, 10, 100, 24);
  c->Style()->LookAndFeel()->SetNativeStyle(false);
  c->Style()->LookAndFeel()->SetKind(lfOffice11);
  // The control's own look is set to a kind other than the style's, so the answer shows which of
  // the two is handed out.
  c->LookAndFeel()->SetKind(lfFlat);
  // The question goes through the interface, the way a caller that knows nothing of containers
  // would ask.
  IcxLookAndFeelContainer* asked = c;
  // No border style was written, so this one comes from the Office 11 look of the style.
  ASSERT_EQ(c->Style()->BorderStyle(), cbsOffice11);
  EXPECT_EQ(asked->GetLookAndFeel(), c->Style()->LookAndFeel());
  EXPECT_EQ(asked->GetLookAndFeel()->Kind(), lfOffice11);
}

// The parent's colour and font reach a container that follows them, and
// stay out of what its style stores; a container with its own keeps it. The
// font's own change handling must not leave the container off its parent.
TEST_F(cxContainerTest, ParentColourAndFontChangesFollowWithoutBeingStored) {
  auto* following = new TTestContainer(Form, true);
  following->SetParent(Form);
  // This one follows the parent's font but not its colour: it keeps clWindow when the form turns
  // yellow, yet takes the new font size.
  TTestContainer* windowed = NewContainer(10, 40, 100, 24);
  TTestContainer* ownFont = NewContainer(10, 70, 100, 24);
  ownFont->Style()->Font()->SetSize(9);
  // Writing the style's font must end the following of the parent's font, or the form's size 15
  // would overwrite the 9 below.
  ASSERT_FALSE(ownFont->ParentFont());

  Form->SetColor(clYellow);
  Form->Font()->SetSize(15);
  EXPECT_EQ(following->Color(), clYellow);
  EXPECT_EQ(following->Style()->Color(), clYellow);
  EXPECT_EQ(windowed->Color(), clWindow);
  for (TTestContainer* c : {following, windowed}) {
    EXPECT_TRUE(c->ParentFont());
    EXPECT_EQ(c->Font()->Size(), 15);
    EXPECT_EQ(c->Style()->Font()->Size(), 15);
  }
  EXPECT_EQ(ownFont->Font()->Size(), 9);
  for (TTestContainer* c : {following, windowed}) EXPECT_EQ(c->Style()->AssignedValues(), 0u);
  // Exact equality: the font is stored and nothing else has been marked along with it.
  EXPECT_EQ(ownFont->Style()->AssignedValues(), cxContainerStyleValueMask(csvFont));
}

// Scaling grows a font the style owns, once, and the control shows it; a
// font the style merely follows is the parent's business.
TEST_F(cxContainerTest, ScalingGrowsTheStylesOwnFontOnce) {
  TTestContainer* own = NewContainer(10, 10, 100, 24);
  own->Style()->Font()->SetSize(10);
  TTestContainer* following = NewContainer(10, 40, 100, 24);
  const Integer parentSize = following->Font()->Size();
  // The factor is 3/2, so 10 becomes 15. Were the font scaled both in the control and in the
  // style, it would come out above 20. The form itself is not scaled, so the following container
  // keeps its size.
  for (TControl* c : {static_cast<TControl*>(own), static_cast<TControl*>(following)}) c->ChangeScale(3, 2, false);
  EXPECT_EQ(own->Style()->Font()->Size(), 15);
  EXPECT_EQ(own->Font()->Size(), 15);
  EXPECT_EQ(following->Font()->Size(), parentSize);
  EXPECT_EQ(following->Style()->AssignedValues(), 0u);
}

// Leaving a hot container draws its normal border again.
TEST_F(cxContainerTest, TheMouseLeavingEndsHotTracking) {
  Form->Show();
  TTestContainer* c = NewContainer(20, 20, 200, 24);
  // Without the transparent band the border lies on column 0, where the pixel checks look.
  c->Style()->SetTransparentBorder(false);
  Pump();
  // The driver takes screen coordinates, so points inside a control are converted first.
  const TPoint over = c->ClientToScreen({100, 12});
  Drv->MoveMouse(over.X, over.Y);
  Pump();
  ASSERT_TRUE(c->ViewInfo()->ContainerState.Contains(csHotTrack));
  EXPECT_EQ(PixelAt(c, 0, 12), ColorToRGB(clHighlight));
  // The container ends at row 44 of the form, so row 150 is well clear of it.
  const TPoint away = Form->ClientToScreen({100, 150});
  Drv->MoveMouse(away.X, away.Y);
  Pump();
  EXPECT_FALSE(c->ViewInfo()->ContainerState.Contains(csHotTrack));
  EXPECT_EQ(PixelAt(c, 0, 12), ColorToRGB(clBtnShadow));
}

TEST_F(cxContainerTest, EditInsideTakesKeysFocusAndTabMovesOn) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 150, 24);
  auto* edit = new TTestInnerEdit(c, c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  auto* next = new TEdit(Form);
  next->SetParent(Form);
  next->SetBounds(10, 60, 150, 24);
  Pump();
  // The focus is given to the container, which must hand it on: the window with the focus is the
  // edit, while the container still reports itself as focused.
  c->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(edit->BoundsRect(), c->ViewInfo()->ClientRect);

  // Keys sent to the container reach the edit.
  SendMessageW(c->Handle(), WM_CHAR, 'x', 0);
  EXPECT_EQ(edit->Text(), u"x");

  // Tab together with Ctrl or Alt is not a move to the next control. The key is passed by
  // reference, so its unchanged value shows that the container did not consume it.
  for (uint8_t modifier : {uint8_t(VK_CONTROL), uint8_t(VK_MENU)}) {
    SCOPED_TRACE(int(modifier));
    WORD key = VK_TAB;
    TcxContainerAccess::KeyDown(c, key, modifier == VK_CONTROL ? TShiftState{ssCtrl} : TShiftState{ssAlt});
    EXPECT_EQ(key, VK_TAB);
    EXPECT_EQ(GetFocus(), edit->Handle());
  }
  // A plain Tab goes through the driver as real input, and from the edit it leaves the container
  // altogether.
  Drv->KeyDown(VK_TAB);
  Drv->KeyUp(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), next->Handle());
}

// The form's tab order names the inner control in the container's place
// while it is active, and never the container's children besides.
TEST_F(cxContainerTest, TabOrderNamesTheActiveInnerControlInTheContainersPlace) {
  Form->Show();
  auto* first = new TEdit(Form);
  first->SetParent(Form);
  first->SetBounds(10, 10, 150, 24);
  TTestContainer* c = NewContainer(10, 50, 150, 24);
  auto* edit = new TTestInnerEdit(c, c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  Pump();
  std::vector<TWinControl*> order;
  Form->GetTabOrderList(order);
  // While the container is inactive it stands for itself, and the edit inside is not listed as a
  // stop of its own.
  EXPECT_EQ(order, (std::vector<TWinControl*>{first, c}));
  c->SetFocus();
  Pump();
  ASSERT_EQ(Form->ActiveControl(), edit);
  // The list is emptied so that the comparison sees just what the second call adds.
  order.clear();
  Form->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{first, edit}));
}

// A right click asks for the menu at its point, the menu key at (-1, -1);
// a locked menu or a point the container refuses shows none.
TEST_F(cxContainerTest, ContextMenuFollowsTheLockAndThePointsTheContainerAccepts) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 150, 30);
  std::vector<TPoint> asked;
  // Each request is recorded with its point and marked as handled, so counting the entries tells
  // which clicks and keys got through.
  c->SetOnContextPopup([&](TObject*, TPoint P, bool& Handled) {
    asked.push_back(P);
    Handled = true;
  });
  Pump();
  c->SetFocus();
  Pump();
  const TPoint at = c->ClientToScreen({20, 12});
  auto rightClick = [&] {
    Drv->Click(at.X, at.Y, mbRight);
    Pump();
  };
  auto menuKey = [&] {
    Drv->KeyDown(VK_APPS);
    Drv->KeyUp(VK_APPS);
    Pump();
  };
  rightClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (TPoint{20, 12}));
  // The lock must stop both ways of asking, so the click and the key are tried together and the
  // count stays at 1.
  c->LockPopupMenu(true);
  rightClick();
  menuKey();
  EXPECT_EQ(asked.size(), 1u);
  c->LockPopupMenu(false);
  // A refusal concerns points, so it stops the click but not the menu key, which has no point and
  // reports (-1, -1).
  c->RefusesMenuPoints = true;
  rightClick();
  EXPECT_EQ(asked.size(), 1u);
  menuKey();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], (TPoint{-1, -1}));
}

// An inner edit asks its container first about each key, as the editors'
// inner edits do.
class TMenuAskingEdit : public TTestInnerEdit {
 public:
  TMenuAskingEdit(TComponent* AOwner, TcxContainer* AContainer)
      : TTestInnerEdit(AOwner, AContainer), FContainer(AContainer) {}

 protected:
  void WndProc(TMessage& Message) override {
    // True means that the container has used the message, so it ends here and the edit does not
    // act on it.
    if (FContainer->InnerControlMenuHandler(Message)) return;
    TTestInnerEdit::WndProc(Message);
  }

 private:
  // Not owned. Each message to the edit goes through this pointer, so the container must live as
  // long as the edit does.
  TcxContainer* FContainer;
};

// A menu of this library's kind, which the framework's own key handling
// does not know: Ctrl+K is its one shortcut.
class TShortcutMenu : public TComponent, public IcxPopupMenu {
 public:
  using TComponent::TComponent;
  int Fired = 0;
  bool IsShortCut(TMessage& Message) override {
    // GetKeyState sets the high bit for a key held down, which makes the value negative; zero or
    // more means Ctrl is up.
    if (Message.WParam != 'K' || GetKeyState(VK_CONTROL) >= 0) return false;
    ++Fired;
    return true;
  }
  // Required by the interface; the test counts shortcuts and has no need to show the menu.
  void Popup(Integer, Integer) override {}
};

// The container's menu shortcut fires while the inner edit holds the focus,
// and the edit does not see the key; other keys reach the edit.
TEST_F(cxContainerTest, MenuShortcutsFireFromTheInnerControl) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 150, 24);
  auto* menu = new TShortcutMenu(Form);
  c->SetPopupMenu(menu);
  auto* edit = new TMenuAskingEdit(nullptr, c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  Pump();
  c->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  // Ctrl must still be down when K arrives, because the menu reads the key state while handling
  // the message. It is released before the second K, which is then an ordinary letter.
  Drv->KeyDown(VK_CONTROL);
  Drv->KeyDown('K');
  Drv->KeyUp('K');
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(menu->Fired, 1);
  Drv->KeyDown('K');
  Drv->KeyUp('K');
  Pump();
  EXPECT_EQ(menu->Fired, 1);
  // The text is exactly one k: the plain key reached the edit, and Ctrl+K left nothing behind.
  EXPECT_EQ(edit->Text(), u"k");
  delete edit;  // it asks its container until it goes
}

TEST_F(cxContainerTest, BorderShowsTheArrowCursor) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 150, 30);
  auto* edit = new TEdit(c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  Pump();
  // Column 1 lies in the 2 pixel border extent of the default style, outside the edit; column 40
  // below lies over the edit, which shows its text cursor.
  const TPoint border = c->ClientToScreen({1, 15});
  Drv->MoveMouse(border.X, border.Y);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crArrow));
  const TPoint inside = c->ClientToScreen({40, 15});
  Drv->MoveMouse(inside.X, inside.Y);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crIBeam));
}

TEST_F(cxContainerTest, RefreshMessageRepaintsTheBorderAndLongCaptionsArriveWhole) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 100, 24);
  c->Style()->SetTransparentBorder(false);
  c->Style()->SetBorderStyle(cbsSingle);
  Pump();
  EXPECT_EQ(PixelAt(c, 0, 0), ColorToRGB(clWindowFrame));
  // Behind the container's back: the message recalculates and repaints.
  c->Style()->BeginUpdate();
  c->Style()->SetBorderColor(clRed);
  SendMessageW(c->Handle(), cxContainer::CM_SHORTREFRESHCONTAINER, 0, 0);
  Pump();
  EXPECT_EQ(PixelAt(c, 0, 0), ColorToRGB(clRed));
  c->Style()->EndUpdate();

  auto* big = new TTestContainer(Form);
  // 65536 is one more than 16 bits can hold, so a length cut to 16 bits would come out as 0. The
  // caption is set before the window exists and must arrive whole when HandleNeeded creates it.
  big->SetCaption(String(65536, u'a'));
  big->SetParent(Form);
  big->HandleNeeded();
  EXPECT_EQ(GetWindowTextLength(big->Handle()), 65536);
}

TEST_F(cxContainerTest, UltraFlatBorderPerStateAndPicture) {
  Form->SetBounds(40, 40, 260, 200);
  Form->Show();
  // Builds a container with its edit already inside before it gets the form as parent. The rows
  // are 40 apart, so all four states stand in one picture without overlapping.
  auto make = [&](Integer Y) {
    auto* c = new TTestContainer(Form);
    c->Style()->SetTransparentBorder(false);
    auto* edit = new TEdit(c);
    edit->SetBorderStyle(bsNone);
    edit->SetParent(c);
    edit->SetText(u"Quenvar");
    c->SetInnerControl(edit);
    c->SetBounds(20, Y, 200, 24);
    c->SetParent(Form);
    return c;
  };
  TTestContainer* normal = make(20);
  TTestContainer* hot = make(60);
  TTestContainer* focused = make(100);
  TTestContainer* disabled = make(140);
  disabled->SetEnabled(false);
  Pump();
  focused->SetFocus();
  // The pointer goes to the top row of the container, above the edit, so it is the container's own
  // border that is pointed at.
  const TPoint over = hot->ClientToScreen({100, 0});
  Drv->MoveMouse(over.X, over.Y);
  Pump();
  struct TCase {
    const char* Name;
    TTestContainer* Control;
    TColor Border, Background;
  } cases[] = {
      {"normal", normal, clBtnShadow, clWindow},
      {"hot", hot, clHighlight, clWindow},
      {"focused", focused, clHighlight, clWindow},
      {"disabled", disabled, clBtnShadow, clBtnFace},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Columns 0 and 199 are the first and last of the 200 pixel width, so the left and right edges
    // are both checked at mid height.
    EXPECT_EQ(PixelAt(c.Control, 0, 12), ColorToRGB(c.Border));
    EXPECT_EQ(PixelAt(c.Control, 199, 12), ColorToRGB(c.Border));
    // The disabled background must reach the inner edit too, or it would stand out as a white box
    // in a grey container.
    EXPECT_EQ(c.Control->InnerControl()->Color(), c.Background);
  }
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "container-states.png"));
}

TEST_F(cxContainerTest, MirroredBarsTakeTheNativePlacesOfAListBox) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 160, 100);
  c->MirrorsScrollBars = true;
  c->CheckInternalControls();
  auto* list = new TListBox(c);
  list->SetParent(c);
  list->SetBorderStyle(bsNone);
  c->SetInnerControl(list);
  for (int i = 0; i < 40; ++i) list->Items()->Add(UTF8ToString("item " + std::to_string(i)));
  // Scrolled away from the top, so that a position merely left at 0 would not pass for a mirrored
  // one.
  list->SetTopIndex(5);
  Pump();
  c->SetScrollBarsParameters(false);
  TcxScrollBar* v = c->VScrollBar();
  ASSERT_TRUE(v && v->Visible());
  SCROLLBARINFO info{};
  // The size must be filled in before the call, since GetScrollBarInfo fails without it.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetScrollBarInfo(list->Handle(), OBJID_VSCROLL, &info));
  // The system reports the bar in screen coordinates, while the mirrored bar's bounds are relative
  // to the container.
  const TPoint p = c->ScreenToClient(info.rcScrollBar.TopLeft());
  EXPECT_EQ(v->BoundsRect(), Rect(p.X, p.Y, p.X + info.rcScrollBar.Width(), p.Y + info.rcScrollBar.Height()));
  EXPECT_EQ(v->Position(), 5);
  // The 40 items are numbered from 0, so the last one is 39.
  EXPECT_EQ(v->Max(), 39);
  // One native bar: no grip.
  EXPECT_FALSE(c->HScrollBar()->Visible());
  EXPECT_FALSE(c->SizeGripData().Visible);

  // Without the entry point nothing is mirrored.
  v->SetVisible(false);
  qvDynLib::SetEntryPointAbsent("GetScrollBarInfo", true);
  // The entry point is looked up again, as marking it absent does not by itself change what was
  // found before.
  cxContainer::InitScrollBarInfoApi();
  c->SetScrollBarsParameters(false);
  EXPECT_FALSE(v->Visible());
  // The mark is not tied to this test's objects, so it is taken back and the lookup repeated for
  // the tests that follow.
  qvDynLib::SetEntryPointAbsent("GetScrollBarInfo", false);
  cxContainer::InitScrollBarInfoApi();
}

TEST_F(cxContainerTest, ContainerDescriptionsKeepOnlyWhatDiffers) {
  auto describe = [](TcxContainer* AContainer) {
    TMemoryStream stream;
    WriteComponentToStream(&stream, AContainer);
    std::string bytes(size_t(stream.Size()), '\0');
    // Writing leaves the position at the end, so it must go back to the start before the bytes are
    // read.
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), Integer(bytes.size()));
    return StringToUTF8(ObjectBinaryToText(bytes));
  };
  TcxContainer container(nullptr);
  container.SetName(u"Box");
  std::string text = describe(&container);
  EXPECT_EQ(text.find("TabStop"), std::string::npos) << text;
  EXPECT_EQ(text.find("FakeStyleController"), std::string::npos) << text;
  // The first description leaves TabStop out because it has its default value; once it differs it
  // must be written.
  container.SetTabStop(false);
  text = describe(&container);
  EXPECT_NE(text.find("TabStop = False"), std::string::npos) << text;
}

TEST_F(cxContainerTest, NativePaintingTakesTheThemeContentRectBorderAndDisabledFill) {
  TUxThemeFake theme;
  // A margin of 2 makes columns 0 and 1 the border and column 2 the first inside the content,
  // which is where the cases sample.
  theme.ContentMargin = 2;
  theme.Colors[3801] = 0x0000FF;  // border: red
  // Windows colours keep red in the lowest byte, so 0x0000FF is red and 0x00FF00 is green.
  theme.Colors[3802] = 0x00FF00;  // fill: green
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 100, 30);
  c->Style()->LookAndFeel()->SetNativeStyle(true);
  c->Style()->SetBorderStyle(cbsSingle);
  TTestContainer* disabled = NewContainer(10, 60, 100, 30);
  disabled->Style()->LookAndFeel()->SetNativeStyle(true);
  disabled->Style()->SetBorderStyle(cbsSingle);
  disabled->SetEnabled(false);
  Pump();
  ASSERT_TRUE(c->ViewInfo()->NativeStyle);
  struct TCase {
    const char* Name;
    TWinControl* Control;
    Integer X, Y;
    uint32_t Colour;
  } cases[] = {
      {"border band", c, 1, 15, 0x0000FF},
      {"inside the content rectangle", c, 2, 15, ColorToRGB(clWindow)},
      {"disabled border", disabled, 0, 15, 0x0000FF},
      {"disabled fill", disabled, 50, 15, 0x00FF00},
  };
  // The green fill is expected just in the disabled container; the enabled one shows clWindow
  // inside its border.
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(PixelAt(k.Control, k.X, k.Y), k.Colour);
  }
}

TEST_F(cxContainerTest, ADraggedContainerShowsItsInnerControlsPicture) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 150, 30);
  auto* target = new TShowsDragImages(Form);
  target->SetParent(Form);
  target->SetBounds(10, 60, 300, 150);
  EXPECT_EQ(c->GetDragImages(), nullptr);  // no inner control, no picture of its own

  auto* inner = new TPicturedInner(c);
  inner->SetParent(c);
  c->SetInnerControl(inner);
  Pump();
  ASSERT_NE(inner->GetDragImages(), nullptr);
  // The very same list is handed out, not a copy, so the picture stays the inner control's.
  EXPECT_EQ(c->GetDragImages(), inner->GetDragImages());

  // True starts the drag at once, without waiting for the mouse to move some distance.
  c->BeginDrag(true);
  ASSERT_EQ(DragControl(), c);
  const TPoint over = target->ClientToScreen({60, 50});
  Drv->MoveMouse(over.X, over.Y);
  Pump();
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  // Screen coordinates become surface coordinates by taking off the surface's corner. The extra 5
  // and 8 step into the navy part of the picture, past its frame.
  const TPoint at{over.X + 5 - s->Rect.Left, over.Y + 8 - s->Rect.Top};
  // The surface is stored row by row, and the mask drops the top byte. Blue is in the lowest byte
  // here, the reverse of a TColor, so navy reads 0x000080.
  EXPECT_EQ(s->Pixels[size_t(at.Y) * size_t(s->Rect.Width()) + size_t(at.X)] & 0xFFFFFF, 0x000080u);  // navy
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "container-drag-image.png"));
  // The drag is ended here, so that it does not last beyond the controls taking part in it.
  CancelDrag();
}

// What the user sets on the container reaches the control inside it; a
// disabled container disables its own bars and paints in the disabled state.
TEST_F(cxContainerTest, InnerControlAndBarsFollowTheContainersSettings) {
  Form->Show();
  TTestContainer* c = NewContainer(10, 10, 150, 60);
  auto* edit = new TTestInnerEdit(c, c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  auto* bar = new TcxScrollBar(c);
  bar->SetParent(c);
  Pump();
  // The settings are changed after the edit is in place, so they must be passed on at once and not
  // just when the inner control is set.
  c->SetCursor(crHandPoint);
  c->SetDragMode(dmAutomatic);
  c->SetDragKind(dkDock);
  EXPECT_EQ(edit->Cursor(), crHandPoint);
  EXPECT_EQ(edit->DragMode(), dmAutomatic);
  EXPECT_EQ(edit->DragKind(), dkDock);

  c->SetEnabled(false);
  Pump();
  EXPECT_FALSE(bar->Enabled());
  // Equality with the set of one state: a disabled container must not be hot or focused as well.
  EXPECT_EQ(c->ViewInfo()->ContainerState, TcxContainerState{csDisabled});
  EXPECT_EQ(c->ActiveStyle(), c->StyleDisabled());
  // Enabling must undo both effects, so the bar and the state are checked again.
  c->SetEnabled(true);
  Pump();
  EXPECT_TRUE(bar->Enabled());
  EXPECT_FALSE(c->ViewInfo()->ContainerState.Contains(csDisabled));
}
