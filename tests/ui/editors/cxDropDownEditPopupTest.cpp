/*
 * Drives drop-down editors on a headless screen and checks where their popups open, how they are
 * sized by mouse, and what closes them. Small property and editor subclasses switch on one
 * behaviour at a time, and the fixture puts the editor on a form with a fixed popup size. Settings
 * and the work area are set before the popup opens, because its size, side and grip corner are
 * compared right after opening. Mouse and keyboard input goes through the driver, and messages are
 * pumped before results are read. The monitor layout is shared driver state, so teardown sets it
 * again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "ui/foundation/cxGeometry.h"

namespace {

// Items whose rows are 10 pixels high: a resized list keeps whole rows,
// the rows that fit when growing, the row that is cut when shrinking.
class TRowsLookupData : public TcxCustomTextEditLookupData {
  QV_CLASS(TRowsLookupData, TcxCustomTextEditLookupData)
 public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  // The direction is judged against the height granted last time, so a test that needs a known
  // direction sets Current first. With no cap, asking again for the same height gives the same
  // answer: 87 from 50 gives 80, and 87 from 80 gives 80 again. The width passes through
  // unchanged, and the method accepts the resize whatever it is asked.
  bool CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight, Integer AMaxWidth) override {
    const bool growing = NewSize.cy >= Current;
    // Growing rounds down and shrinking rounds up. From 50, a request for 87 becomes 80; from 80,
    // a request for 67 becomes 70. An equal height counts as growing, so a height that is no
    // multiple of ten still loses its partial row.
    NewSize.cy = growing ? NewSize.cy / 10 * 10 : (NewSize.cy + 9) / 10 * 10;
    // The cap is rounded down to whole rows too, so a cap of 65 allows 60 and one below 10 leaves
    // no row at all. A cap of zero or less means no limit.
    if (AMaxHeight > 0) NewSize.cy = std::min(NewSize.cy, AMaxHeight / 10 * 10);
    Current = NewSize.cy;
    LastMaxHeight = AMaxHeight;
    return true;
  }
  // The height granted by the last call. It starts at 0, so a first request of zero or more counts
  // as growing.
  Integer Current = 0;
  Integer LastMaxHeight = 0;
};
QV_CLASS_IMPL(TRowsLookupData, TcxCustomTextEditLookupData)

class TRowsProperties : public TcxCustomDropDownEditProperties {
  QV_CLASS(TRowsProperties, TcxCustomDropDownEditProperties)
 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  // The editor builds its lookup data from this class, which is what makes the static_cast to
  // TRowsLookupData in the sizing test valid.
  TClass GetLookupDataClass() override { return TRowsLookupData::StaticClass(); }
};
QV_CLASS_IMPL(TRowsProperties, TcxCustomDropDownEditProperties)

class TListOnlyProperties : public TcxCustomDropDownEditProperties {
  QV_CLASS(TListOnlyProperties, TcxCustomDropDownEditProperties)
 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  bool IsListOnly() override { return true; }
};
QV_CLASS_IMPL(TListOnlyProperties, TcxCustomDropDownEditProperties)

class TFocusingProperties : public TcxCustomDropDownEditProperties {
  QV_CLASS(TFocusingProperties, TcxCustomDropDownEditProperties)
 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  bool PopupCapturesFocus() override { return true; }
};
QV_CLASS_IMPL(TFocusingProperties, TcxCustomDropDownEditProperties)

class TFixedListProperties : public TcxCustomDropDownEditProperties {
  QV_CLASS(TFixedListProperties, TcxCustomDropDownEditProperties)
 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  TcxEditEditingStyle GetEditingStyle() override { return esFixedList; }
};
QV_CLASS_IMPL(TFixedListProperties, TcxCustomDropDownEditProperties)

// A drop-down editor whose popup always has something to show.
class TPopupTestEdit : public TcxCustomDropDownEdit {
 public:
  // The properties class travels to the base constructor as an argument because a virtual call
  // made during base construction cannot reach the overrides of this class.
  explicit TPopupTestEdit(TComponent* AOwner, TClass APropertiesClass = TcxCustomDropDownEditProperties::StaticClass(),
                          bool AIsInplace = false)
      : TcxCustomDropDownEdit(AOwner, AIsInplace, DropDownClassRefs(APropertiesClass)) {}
  bool CanOpenPopup() override { return true; }
  // Answers from the live properties object, so one editor class serves all the property
  // subclasses above without storing the class it was given.
  TClass GetPropertiesClass() override { return Properties()->ClassType(); }
};

// A popup holding an edit that takes the focus and the typed characters.
class TBoxPopupEdit : public TPopupTestEdit {
 public:
  // The popup window is both owner and parent of the box, so the box goes away with that window
  // and needs no delete here. Modal mode is switched off so that a test can keep working with the
  // editor while the popup is open; the modal test switches it on again.
  explicit TBoxPopupEdit(TComponent* AOwner, bool AIsInplace = false)
      : TPopupTestEdit(AOwner, TFocusingProperties::StaticClass(), AIsInplace) {
    PopupWindow()->SetModalMode(false);
    Box = new TEdit(PopupWindow());
    Box->SetParent(PopupWindow());
  }
  void PositionPopupContent(const TRect& AClientRect) override { Box->SetBoundsRect(AClientRect); }
  TEdit* Box;

 protected:
  // Names the control that receives the focus and the forwarded characters. It works together with
  // TFocusingProperties, which lets the popup capture the focus.
  TWinControl* GetPopupFocusedControl() override { return Box; }
};

class cxDropDownEditPopupTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxMaskEdit::RegisterUnit, 240, 200); }
  void TearDown() override {
    // A squeezed work area must not reach the next test. The monitor set here is 1024 by 768, with
    // the lowest 40 pixels outside the work area.
    Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"one"}});
    EditorFormFixture::TearDown();
  }
  // Returns a focused editor owned by the form, so tests do not delete it. Automatic sizing is
  // off, otherwise the explicit popup width and height would not decide the size. The properties
  // class has to be chosen here, since it is fixed at construction.
  TPopupTestEdit* NewEdit(TClass APropertiesClass = TcxCustomDropDownEditProperties::StaticClass()) {
    auto* edit = new TPopupTestEdit(Form, APropertiesClass);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 21);
    edit->Properties()->SetPopupAutoSize(false);
    edit->Properties()->SetPopupHeight(60);
    Application->ProcessMessages();
    edit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
    return edit;
  }
  // The editor's visible frame on the screen.
  TRect Frame(TcxCustomDropDownEdit* AEdit) {
    const TRect vb = AEdit->VisibleBounds();
    const TPoint p = AEdit->ClientToScreen(vb.TopLeft());
    return TRect{p.X, p.Y, p.X + vb.Width(), p.Y + vb.Height()};
  }
  // A work area that ends ABelow pixels under the editor and ARight pixels right of it.
  void SqueezeWorkArea(TcxCustomDropDownEdit* AEdit, Integer ABelow, Integer ARight = 500) {
    // The area is measured from the editor's present frame, so the editor must already be in
    // place. With 30 pixels below, a popup 60 high does not fit and opens above. Call it while the
    // popup is closed, so that the next opening sees the new area.
    const TRect f = Frame(AEdit);
    const TRect area{0, 0, f.Right + ARight, f.Bottom + ABelow};
    Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, area, 96, true, u"squeezed"}});
  }
  // A failed assertion ends this helper and marks the test as failed, but the calling test carries
  // on with its next statement.
  void Open(TcxCustomDropDownEdit* AEdit) {
    AEdit->SetDroppedDown(true);
    Application->ProcessMessages();
    ASSERT_TRUE(AEdit->DroppedDown());
  }
  void Close(TcxCustomDropDownEdit* AEdit) {
    AEdit->SetDroppedDown(false);
    Application->ProcessMessages();
  }
  // The popup is a window of its own, so its Left and Top are screen coordinates and adding them
  // is enough. The result is stale once the popup moves or is opened on another side.
  TPoint ScreenOf(TcxCustomEditPopupWindow* APopup, const TPoint& P) {
    return TPoint{APopup->Left() + P.X, APopup->Top() + P.Y};
  }
  // Leaves the button down, so a test can look at the sizing in progress before it calls Release.
  // Messages are pumped after the press so that the popup starts sizing at the first point and
  // measures the move from there.
  void Drag(const TPoint& AFrom, const TPoint& ATo) {
    Drv->MoveMouse(AFrom.X, AFrom.Y);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->MoveMouse(ATo.X, ATo.Y);
    Application->ProcessMessages();
  }
  void Release() {
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
};

// One editor runs through all the rows, and each row sets every property it depends on, so nothing
// carries over from the row before. The grip is expected in the corner away from the editor: a
// popup opened below and aligned left has it at the bottom right, one opened above at the top
// right, and one pushed left has it on the left side.
TEST_F(cxDropDownEditPopupTest, SizeAndPlaceFollowTheSettingsAndTheWorkArea) {
  struct TCase {
    const char* Name;
    Integer PopupWidth, PopupHeight, MinWidth, MinHeight;
    bool Sizeable, Shadow;
    Integer WorkAreaBelow, WorkAreaRight;
    // Expected: width (-1: the editor's frame, -2: frame + 3), height, opens above, grip corner.
    Integer Width, Height;
    bool Above;
    TzqCorner Grip;
  };
  const TCase cases[] = {
      {"editor wide", 0, 60, 0, 0, false, false, 500, 500, -1, 60, false, coBottomRight},
      {"shadow adds 3", 0, 60, 0, 0, false, true, 500, 500, -2, 60, false, coBottomRight},
      {"fixed width", 220, 60, 0, 0, false, false, 500, 500, 220, 60, false, coBottomRight},
      {"height from minimum", 0, 0, 0, 45, false, false, 500, 500, -1, 45, false, coBottomRight},
      {"min width when sizeable", 0, 60, 250, 0, true, false, 500, 500, 250, 60, false, coBottomRight},
      {"min width ignored when fixed", 0, 60, 250, 0, false, false, 500, 500, -1, 60, false, coBottomRight},
      {"above at the bottom", 0, 60, 0, 0, false, false, 30, 500, -1, 60, true, coTopRight},
      {"above, 3 lower with shadow", 0, 60, 0, 0, false, true, 30, 500, -2, 60, true, coTopRight},
      {"pushed left at the right", 170, 60, 0, 0, false, false, 500, 20, 170, 60, false, coBottomLeft},
      {"both flips", 170, 60, 0, 0, false, false, 30, 20, 170, 60, true, coTopLeft},
  };
  TPopupTestEdit* edit = NewEdit();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->Style()->SetShadow(c.Shadow);
    edit->Properties()->SetPopupMinWidth(c.MinWidth);
    edit->Properties()->SetPopupMinHeight(c.MinHeight);
    edit->Properties()->SetPopupWidth(c.PopupWidth);
    edit->Properties()->SetPopupHeight(c.PopupHeight);
    edit->Properties()->SetPopupSizeable(c.Sizeable);
    SqueezeWorkArea(edit, c.WorkAreaBelow, c.WorkAreaRight);
    Open(edit);
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    const TRect f = Frame(edit);
    // Negative table values stand for widths known only at run time: -1 is the editor's frame and
    // -2 is the frame plus the 3 pixels of the shadow.
    const Integer width = c.Width == -1 ? f.Width() : c.Width == -2 ? f.Width() + 3 : c.Width;
    EXPECT_EQ(width, popup->Width());
    EXPECT_EQ(c.Height, popup->Height());
    EXPECT_EQ(c.Grip, popup->ViewInfo()->SizeGripCorner);
    // An upward popup ends at the editor's top edge. With a shadow it sits 3 pixels lower and
    // overlaps the editor: at height 60 its top is 57 pixels above the editor's top, not 60.
    if (c.Above)
      EXPECT_EQ(f.Top - c.Height + (c.Shadow ? 3 : 0), popup->Top());
    else
      EXPECT_EQ(f.Bottom, popup->Top());
    // A popup that would cross the end of the work area is moved left until its right edge meets
    // that end. With 20 pixels free and a width of 170, its left edge lies 150 pixels left of the
    // editor's right edge. The negative width codes pass this test too, as their rows leave 500
    // pixels free.
    if (c.WorkAreaRight >= c.Width)
      EXPECT_EQ(f.Left, popup->Left());
    else
      EXPECT_EQ(f.Right + c.WorkAreaRight - c.Width, popup->Left());
    Close(edit);
  }
}

TEST_F(cxDropDownEditPopupTest, TheSystemPanelSitsOnTheGripSideAndAnsweresHitCodes) {
  TPopupTestEdit* edit = NewEdit();
  edit->Properties()->SetPopupSysPanelStyle(true);
  edit->Properties()->SetPopupSizeable(true);
  edit->Properties()->SetPopupWidth(200);
  edit->Properties()->SetPopupHeight(120);
  edit->Style()->SetPopupBorderStyle(epbsSingle);
  Open(edit);
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = popup->ViewInfo();
  ASSERT_TRUE(popup->CloseButton());
  EXPECT_GE(vi->SysPanelBounds.Top, vi->ClientRect.Bottom);
  EXPECT_EQ(vi->SysPanelHeight, vi->SysPanelBounds.Height());
  // The single-line border keeps the last pixel row, so in a popup 120 high the panel's bottom is
  // at 119. Opened upwards, the same border puts the panel's top at 1.
  EXPECT_EQ(popup->Height() - 1, vi->SysPanelBounds.Bottom);
  EXPECT_FALSE(cxGeometry::IsRectEmpty(vi->CloseButtonRect));
  EXPECT_EQ(vi->SysPanelBounds.Right, vi->SizeGripSizingRect.Right);
  EXPECT_EQ(vi->SysPanelBounds.Bottom, vi->SizeGripSizingRect.Bottom);
  // The minimum keeps room for the close button and the grip.
  EXPECT_EQ(vi->CloseButtonRect.Width() + vi->SizeGripSizingRect.Width() + 10 + 2, popup->MinSize().cx);
  auto center = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
  // The hit codes are 0 for the close button, 1 for the bottom-right grip and -1 for no sizing.
  // The last point lies on the right border: while a system panel is shown, that border does not
  // size and the grip does.
  EXPECT_EQ(0, popup->GetSizingHitTest(center(vi->CloseButtonRect)));
  EXPECT_EQ(1, popup->GetSizingHitTest(center(vi->SizeGripSizingRect)));
  EXPECT_EQ(-1, popup->GetSizingHitTest(center(vi->ClientRect)));
  EXPECT_EQ(-1, popup->GetSizingHitTest(TPoint{popup->Width() - 1, 5}));
  Drv->MoveMouse(ScreenOf(popup, center(vi->SizeGripSizingRect)).X, ScreenOf(popup, center(vi->SizeGripSizingRect)).Y);
  Application->ProcessMessages();
  EXPECT_EQ(Screen->Cursors(crSizeNWSE), Drv->Cursor());
  Drv->MoveMouse(ScreenOf(popup, center(vi->CloseButtonRect)).X, ScreenOf(popup, center(vi->CloseButtonRect)).Y);
  Application->ProcessMessages();
  EXPECT_EQ(cxbsHot, vi->CloseButtonState);
  const TRect f = Frame(edit);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{f.Left - 10, f.Top - 10, f.Left + 230, f.Bottom + 140},
                                      {Form->Handle(), popup->Handle()}, "drop-down-popup-system-panel.png"));

  // Opened upwards the band and the grip go to the top.
  Close(edit);
  // The popup is 120 high and gets 40 pixels below the editor, so it must open above. The view
  // info pointer taken before is read again afterwards, which relies on the editor keeping the
  // same popup window between openings.
  SqueezeWorkArea(edit, 40);
  Open(edit);
  EXPECT_EQ(coTopRight, vi->SizeGripCorner);
  EXPECT_LE(vi->SysPanelBounds.Bottom, vi->ClientRect.Top);
  EXPECT_EQ(1, vi->SysPanelBounds.Top);
  // The top-right grip sizes along the other diagonal and so answers 2 instead of 1.
  EXPECT_EQ(2, popup->GetSizingHitTest(center(vi->SizeGripSizingRect)));
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{f.Left - 10, f.Top - 140, f.Left + 230, f.Bottom + 10},
                                      {Form->Handle(), popup->Handle()}, "drop-down-popup-opened-above.png"));

  // The close button asks before closing.
  bool allow = false;
  // The handler captures the flag by reference, so changing the flag alters the answer without
  // installing a new handler.
  edit->Properties()->SetOnCloseQuery([&](TObject*, bool& CanClose) { CanClose = allow; });
  // Computed after the reopening, because the panel and its button have moved with the popup to
  // the other side of the editor.
  const TPoint close = ScreenOf(popup, center(vi->CloseButtonRect));
  Drv->Click(close.X, close.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
  allow = true;
  Drv->Click(close.X, close.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(crUnknown, edit->CloseUpReason());
}

TEST_F(cxDropDownEditPopupTest, WithoutASystemPanelTheBorderSizesTowardsTheGrip) {
  TPopupTestEdit* edit = NewEdit();
  edit->Properties()->SetPopupSizeable(true);
  edit->Properties()->SetPopupWidth(200);
  edit->Style()->SetPopupBorderStyle(epbsFrame3D);
  Open(edit);
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = popup->ViewInfo();
  ASSERT_EQ(4, vi->ClientRect.Left);
  const Integer w = popup->Width(), h = popup->Height();
  // The popup is 200 wide here. The corner reaches along the edge, so 9 pixels from the right
  // still gives the diagonal code 1, while further along the bottom gives 3 and the right side
  // gives 4. The top and left borders face the editor's side and do not size, and a point 11
  // pixels in from both edges is already content.
  const struct {
    TPoint P;
    Integer Code;
  } points[] = {{{w - 2, h - 2}, 1}, {{w - 9, h - 2}, 1}, {{100, h - 2}, 3}, {{w - 2, 30}, 4},
                {{100, 1}, -1},      {{1, 30}, -1},       {{100, 30}, -1},   {{w - 11, h - 11}, -1}};
  for (const auto& p : points) EXPECT_EQ(p.Code, popup->GetSizingHitTest(p.P)) << p.P.X << "," << p.P.Y;
  Close(edit);
  edit->Properties()->SetPopupSizeable(false);
  Open(edit);
  EXPECT_EQ(-1, popup->GetSizingHitTest(TPoint{w - 2, h - 2}));
}

TEST_F(cxDropDownEditPopupTest, TheGripResizesWithAFrameAndKeepsTheSizeForTheNextOpening) {
  TPopupTestEdit* edit = NewEdit();
  edit->Properties()->SetPopupSizeable(true);
  edit->Properties()->SetPopupSysPanelStyle(true);
  edit->Properties()->SetPopupWidth(200);
  edit->Properties()->SetPopupHeight(100);
  edit->Properties()->SetPopupMinWidth(120);
  Open(edit);
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = popup->ViewInfo();
  // A reference, not a copy: the second grip point below is computed from the same name after the
  // popup has grown and the grip has moved.
  const TRect& g = vi->SizeGripSizingRect;
  const TPoint grip = ScreenOf(popup, TPoint{(g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2});
  Drag(grip, TPoint{grip.X + 40, grip.Y + 30});
  ASSERT_TRUE(popup->IsSizing());
  ASSERT_NE(nullptr, popup->SizeFrame());
  // The frame shows the coming size, 200 + 40 by 100 + 30, while the popup itself keeps its 200
  // until the button is released.
  EXPECT_EQ(240, popup->SizeFrame()->Width());
  EXPECT_EQ(130, popup->SizeFrame()->Height());
  EXPECT_EQ(200, popup->Width());
  Release();
  EXPECT_FALSE(popup->IsSizing());
  EXPECT_EQ(nullptr, popup->SizeFrame());
  EXPECT_EQ(240, popup->Width());
  EXPECT_EQ(130, popup->Height());
  // A standalone editor writes the user's size back to its properties, unlike the in-place editor,
  // which stores it in its edit data.
  EXPECT_EQ(240, edit->Properties()->PopupWidth());
  EXPECT_EQ(130, edit->Properties()->PopupHeight());
  EXPECT_TRUE(edit->PopupSizeChanged());

  // Far up and left it stops at the minimum; Escape drops a sizing.
  const TPoint grip2 = ScreenOf(popup, TPoint{(g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2});
  // A move of 400 pixels would make both sizes negative. The width stops at the 120 set as the
  // minimum, the height at the minimum the popup works out itself.
  Drag(grip2, TPoint{grip2.X - 400, grip2.Y - 400});
  EXPECT_EQ(120, popup->SizeFrame()->Width());
  EXPECT_EQ(popup->MinSize().cy, popup->SizeFrame()->Height());
  // Escape, typed into the editor, closes the popup and drops the sizing.
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  // The button comes up after the sizing was dropped, and this late release must not apply the
  // small frame. The reopening below still finds 240 by 130.
  Release();
  EXPECT_FALSE(popup->IsSizing());
  EXPECT_EQ(nullptr, popup->SizeFrame());

  Close(edit);
  Open(edit);
  EXPECT_EQ(240, edit->PopupWindow()->Width());
  EXPECT_EQ(130, edit->PopupWindow()->Height());
}

TEST_F(cxDropDownEditPopupTest, SizingKeepsThePopupBesideTheEditorAndSnapsToTheContent) {
  TPopupTestEdit* edit = NewEdit(TRowsProperties::StaticClass());
  edit->Properties()->SetPopupSizeable(true);
  edit->Properties()->SetPopupWidth(170);
  SqueezeWorkArea(edit, 500, 20);
  Open(edit);
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = popup->ViewInfo();
  ASSERT_EQ(coBottomLeft, vi->SizeGripCorner);
  // A lambda, because each drag moves or resizes the popup and the bottom-left pixel has to be
  // found anew.
  auto corner = [&] { return ScreenOf(popup, TPoint{0, popup->Height() - 1}); };
  ASSERT_EQ(2, popup->GetSizingHitTest(TPoint{0, popup->Height() - 1}));
  const TRect f = Frame(edit);
  const Integer right = popup->Left() + popup->Width();
  // The left edge never passes the editor's right edge.
  const TPoint grip = corner();
  // The left edge starts 150 pixels left of the editor's right edge, so 295 more would carry it
  // well past that edge. It stops one pixel before it, and the right edge stays where it was.
  Drag(grip, TPoint{grip.X + 295, grip.Y});
  EXPECT_EQ(f.Right - 1, popup->SizeFrame()->Left());
  Release();
  EXPECT_EQ(f.Right - 1, popup->Left());
  EXPECT_EQ(right, popup->Left() + popup->Width());

  // The content keeps whole rows, growing and shrinking.
  auto* lookup = static_cast<TRowsLookupData*>(edit->LookupData());
  // Used as the four border thicknesses around the content, not as a rectangle: top and bottom are
  // both subtracted from the height.
  const TRect extent = vi->GetClientExtent();
  auto content = [&] { return popup->Height() - extent.Top - extent.Bottom; };
  const Integer before = content();
  // Makes the real content height the reference, so the next request is judged as growing from
  // what is on the screen.
  lookup->Current = before;
  const TPoint grip2 = corner();
  // 37 more pixels rounded down to whole rows gain at least 28, hence the check against 27. A
  // content of 50 would ask for 87 and get 80.
  Drag(grip2, TPoint{grip2.X, grip2.Y + 37});
  Release();
  const Integer grown = content();
  EXPECT_EQ(0, grown % 10);
  EXPECT_GT(grown, before + 27);
  EXPECT_GT(lookup->LastMaxHeight, 0);
  const TPoint grip3 = corner();
  // 13 pixels less cuts into the second row from the bottom, and rounding up keeps that row: 80
  // asks for 67 and gets 70, so exactly one row is lost.
  Drag(grip3, TPoint{grip3.X, grip3.Y - 13});
  Release();
  EXPECT_EQ(grown - 10, content());
}

TEST_F(cxDropDownEditPopupTest, AnInplaceEditorKeepsTheUsersPopupSizeInItsEditData) {
  auto* edit = new TPopupTestEdit(Form, TcxCustomDropDownEditProperties::StaticClass(), true);
  edit->SetParent(Form);
  edit->SetBounds(10, 60, 150, 21);
  edit->Properties()->SetPopupAutoSize(false);
  edit->Properties()->SetPopupSizeable(true);
  edit->Properties()->SetPopupWidth(180);
  edit->Properties()->SetPopupHeight(90);
  TcxCustomEditData* data = nullptr;
  edit->Activate(data);
  // Ownership is taken after Activate, which fills the pointer. The test deactivates the editor
  // before this owner frees the data at the end of the body.
  std::unique_ptr<TcxCustomEditData> owned(data);
  auto* dropDownData = dynamic_cast<TcxCustomDropDownEditData*>(data);
  ASSERT_NE(nullptr, dropDownData);
  EXPECT_FALSE(dropDownData->Initialized);
  EXPECT_EQ(180, dropDownData->Width);
  EXPECT_EQ(90, dropDownData->Height);
  Application->ProcessMessages();
  Open(edit);
  // A live resize, as the popup does while showing its content.
  edit->PopupWindow()->SetShowContentWhileResize(true);
  // The last pixel of a popup 180 by 90, inside its bottom-right grip. With the content shown
  // during the resize there is no frame, so the popup itself is already 200 wide before the
  // release.
  const TPoint grip = ScreenOf(edit->PopupWindow(), TPoint{179, 89});
  Drag(grip, TPoint{grip.X + 20, grip.Y + 10});
  EXPECT_EQ(200, edit->PopupWindow()->Width());
  EXPECT_EQ(nullptr, edit->PopupWindow()->SizeFrame());
  Release();
  EXPECT_TRUE(dropDownData->Initialized);
  EXPECT_EQ(200, dropDownData->Width);
  EXPECT_EQ(100, dropDownData->Height);
  EXPECT_EQ(180, edit->Properties()->PopupWidth());
  edit->Deactivate();
  Application->ProcessMessages();

  // The same data goes in again. Its Initialized flag is now set, so the stored 200 by 100 wins
  // over the 180 by 90 still in the properties.
  edit->Activate(data);
  EXPECT_TRUE(edit->PopupSizeChanged());
  Open(edit);
  EXPECT_EQ(200, edit->PopupWindow()->Width());
  EXPECT_EQ(100, edit->PopupWindow()->Height());
  edit->Deactivate();
}

TEST_F(cxDropDownEditPopupTest, TheWindowRegionLeavesTheShadowOffTheEditor) {
  TPopupTestEdit* edit = NewEdit();
  edit->Style()->SetShadow(true);
  edit->Style()->SetPopupBorderStyle(epbsFlat);
  edit->Properties()->SetPopupClientEdge(true);
  Open(edit);
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  const TRect f = Frame(edit);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{f.Left - 10, f.Top - 10, f.Left + 180, f.Bottom + 80},
                                      {Form->Handle(), popup->Handle()}, "drop-down-popup-shadow.png"));
  // GetWindowRgn copies into an existing region, so an empty one is created first. The same handle
  // is used for both openings and deleted at the end.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, GetWindowRgn(popup->Handle(), region));
  const Integer w = popup->Width(), h = popup->Height();
  // Opened below: the shadow's corners are cut off.
  EXPECT_TRUE(PtInRegion(region, w - 1, h - 1));
  EXPECT_FALSE(PtInRegion(region, w - 1, 0));
  EXPECT_FALSE(PtInRegion(region, 0, h - 1));
  Close(edit);
  SqueezeWorkArea(edit, 30);
  Open(edit);
  ASSERT_NE(ERROR, GetWindowRgn(popup->Handle(), region));
  // A column 20 pixels inside the editor, in popup coordinates. The popup's last three rows
  // overlap the editor, so row h - 1 is cut away there and h - 4 is the last row kept. The
  // bottom-right pixel stays, because the shadow reaches past the editor's right edge.
  const Integer overEditor = f.Left + 20 - popup->Left();
  EXPECT_FALSE(PtInRegion(region, overEditor, h - 1));
  EXPECT_TRUE(PtInRegion(region, overEditor, h - 4));
  EXPECT_TRUE(PtInRegion(region, w - 1, h - 1));
  DeleteObject(region);
}

TEST_F(cxDropDownEditPopupTest, ThePopupControlsFollowTheEditorsLookAndFeel) {
  TPopupTestEdit* edit = NewEdit();
  TcxEditPopupControlLookAndFeel* lf = edit->PopupControlsLookAndFeel();
  ASSERT_NE(nullptr, lf);
  std::vector<TcxLookAndFeelValues> changes;
  lf->SetOnChanged([&](TcxLookAndFeel*, TcxLookAndFeelValues V) { changes.push_back(V); });
  edit->Style()->LookAndFeel()->SetNativeStyle(false);
  edit->Style()->LookAndFeel()->SetKind(lfFlat);
  Application->ProcessMessages();
  EXPECT_FALSE(lf->NativeStyle());
  EXPECT_EQ(cxEdit::GetPopupControlsKind(edit->ViewInfo(), edit->Style(), false), lf->Kind());
  ASSERT_FALSE(changes.empty());
  const size_t count = changes.size();
  // Setting the kind it already has must not notify again, so the count of changes stays the same.
  edit->Style()->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(count, changes.size());
}

TEST_F(cxDropDownEditPopupTest, DockingTheEditorClosesItsPopupFirst) {
  TPopupTestEdit* edit = NewEdit();
  edit->SetDragKind(dkDock);
  std::vector<TcxEditCloseUpReason> reasons;
  edit->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { reasons.push_back(R); });
  // Starts as true, so the test also fails when the dock event never arrives.
  bool openAtStart = true;
  edit->SetOnStartDock([&](TObject*, TDragDockObject*&) { openAtStart = edit->DroppedDown(); });
  Open(edit);
  edit->BeginDrag(true);
  CancelDrag();
  Application->ProcessMessages();
  EXPECT_FALSE(openAtStart) << "closed before the dock start event";
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crUnknown}), reasons);
}

TEST_F(cxDropDownEditPopupTest, NoHintOverAnOpenEditor) {
  TPopupTestEdit* edit = NewEdit();
  THintInfo info;
  info.CursorPos = TPoint{10, 5};
  const LPARAM hint = reinterpret_cast<LPARAM>(&info);
  TWinControl* inner = edit->InnerTextEdit()->GetControl();
  EXPECT_EQ(0, inner->Perform(CM_HINTSHOW, 0, hint));
  EXPECT_EQ(0, edit->Perform(CM_HINTSHOW, 0, hint));
  Open(edit);
  // A result of 1 tells the sender not to show the hint. The inner edit and the editor are both
  // asked, since the mouse can be over either one.
  EXPECT_EQ(1, inner->Perform(CM_HINTSHOW, 0, hint));
  EXPECT_EQ(1, edit->Perform(CM_HINTSHOW, 0, hint));
}

TEST_F(cxDropDownEditPopupTest, AClickOnTheTextOfAListOnlyEditorOpensItButNotTheActivatingClick) {
  TPopupTestEdit* edit = NewEdit(TListOnlyProperties::StaticClass());
  const TRect c = edit->ViewInfo()->ClientRect;
  const TPoint text = edit->ClientToScreen(TPoint{c.Left + 10, (c.Top + c.Bottom) / 2});
  Drv->Click(text.X, text.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
  Key(VK_ESCAPE);
  ASSERT_FALSE(edit->DroppedDown());
  Drv->MoveMouse(text.X + 5, text.Y);
  Drv->Click(text.X, text.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
  Key(VK_ESCAPE);
  // A press on the drop-down button of an open popup under the mouse closes it for good.
  const TRect b = edit->ViewInfo()->ButtonsInfo[0]->Bounds;
  const TPoint button = edit->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  Drv->Click(button.X, button.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(edit->DroppedDown());
  // One pixel of movement lets the editor notice the mouse over its button while the popup is
  // open. The next press then has to close the popup without opening it again.
  Drv->MoveMouse(button.X - 1, button.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->IsHotAndPopup());
  Drv->Click(button.X, button.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_NE(ebsPressed, edit->ViewInfo()->ButtonsInfo[0]->Data.State);

  // In place, the click that activates the editor only focuses it.
  auto* inplace = new TPopupTestEdit(Form, TListOnlyProperties::StaticClass(), true);
  inplace->SetParent(Form);
  inplace->SetBounds(10, 60, 150, 21);
  inplace->Properties()->SetPopupAutoSize(false);
  inplace->Properties()->SetPopupHeight(40);
  Application->ProcessMessages();
  TcxCustomEditData* data = nullptr;
  // The point 30, 70 lies 20, 10 inside an editor placed at 10, 60. The later click uses that same
  // spot, so the different outcome comes from the editor being active already.
  inplace->ActivateByMouse(TShiftState{ssLeft}, 30, 70, data);
  std::unique_ptr<TcxCustomEditData> owned(data);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(inplace->DroppedDown());
  const TPoint second = inplace->ClientToScreen(TPoint{20, 10});
  Drv->Click(second.X, second.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(inplace->DroppedDown());
  inplace->Deactivate();
}

TEST_F(cxDropDownEditPopupTest, CharactersTypedIntoTheEditorReachTheFocusedControlOfThePopup) {
  auto* edit = new TBoxPopupEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 150, 21);
  edit->Properties()->SetPopupAutoSize(false);
  edit->Properties()->SetPopupHeight(40);
  Application->ProcessMessages();
  edit->InnerTextEdit()->GetControl()->SetFocus();
  Application->ProcessMessages();
  // The first character does two jobs: it opens the popup and is passed on to the box. The
  // editor's own text stays empty, so the character is not entered twice.
  Type(u"q");
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_EQ(String(u"q"), edit->Box->Text());
  EXPECT_EQ(String(), edit->Text());
  Type(u"r");
  EXPECT_EQ(String(u"qr"), edit->Box->Text());
  edit->SetDroppedDown(false);
  Application->ProcessMessages();

  // In place, the key that activates the editor opens the popup and goes there.
  auto* inplace = new TBoxPopupEdit(Form, true);
  inplace->SetParent(Form);
  inplace->SetBounds(10, 60, 150, 21);
  inplace->Properties()->SetPopupAutoSize(false);
  inplace->Properties()->SetPopupHeight(40);
  Application->ProcessMessages();
  TcxCustomEditData* data = nullptr;
  inplace->ActivateByKey(u'w', data);
  std::unique_ptr<TcxCustomEditData> owned(data);
  Application->ProcessMessages();
  EXPECT_TRUE(inplace->DroppedDown());
  EXPECT_EQ(String(u"w"), inplace->Box->Text());
  EXPECT_EQ(String(), inplace->Text());
  inplace->Deactivate();
}

TEST_F(cxDropDownEditPopupTest, PastedTextOpensThePopup) {
  TPopupTestEdit* edit = NewEdit();
  qvCtl::SetClipboardText(u"abc");
  edit->PasteFromClipboard();
  Application->ProcessMessages();
  EXPECT_EQ(String(u"abc"), edit->Text());
  EXPECT_TRUE(edit->DroppedDown());
  Close(edit);
  // The paste still happens, but without immediate drop-down it no longer opens the popup.
  edit->Properties()->SetImmediateDropDown(false);
  edit->PasteFromClipboard();
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
}

TEST_F(cxDropDownEditPopupTest, AFocusedFixedListShowsItsSelectionBarOnlyWhileClosed) {
  TPopupTestEdit* edit = NewEdit(TFixedListProperties::StaticClass());
  // The flag belongs to the calculated view info, so the container is refreshed before each
  // reading; otherwise the value from the previous state could be returned.
  auto bar = [&] {
    edit->ShortRefreshContainer(false);
    return static_cast<TcxCustomTextEditViewInfo*>(edit->ViewInfo())->DrawSelectionBar;
  };
  EXPECT_TRUE(bar());
  Open(edit);
  EXPECT_FALSE(bar());
  Close(edit);
  EXPECT_TRUE(bar());
  Leave();
  EXPECT_FALSE(bar());
}

TEST_F(cxDropDownEditPopupTest, TextPastedIntoAnOpenEditorFindsItsItem) {
  TPopupTestEdit* edit = NewEdit();
  edit->Properties()->LookupItems()->Add(u"apple");
  edit->Properties()->LookupItems()->Add(u"berry");
  qvCtl::SetClipboardText(u"berry");
  edit->PasteFromClipboard();
  Application->ProcessMessages();
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_TRUE(edit->FindSelection());
  // The key is the item's zero-based index, so "berry", the second item, gives 1.
  EXPECT_EQ(1, edit->ILookupData()->GetCurrentKey().AsInteger());
}

TEST_F(cxDropDownEditPopupTest, TheEditorsWindowTakesThePopupsWindowWithIt) {
  TPopupTestEdit* edit = NewEdit();
  Integer finals = 0;
  std::vector<TcxEditCloseUpReason> reasons;
  edit->Properties()->SetOnFinalizePopup([&](TObject*) { ++finals; });
  edit->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { reasons.push_back(R); });
  Open(edit);
  ASSERT_TRUE(edit->PopupWindow()->HandleAllocated());
  // Without a parent the editor loses its window, and the open popup has to close and give up its
  // own window as well. Both events must come exactly once, although the closing starts from the
  // window's destruction and not from a close request.
  edit->SetParent(nullptr);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->HandleAllocated());
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_FALSE(edit->PopupWindow()->HandleAllocated());
  EXPECT_EQ(1, finals);
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crUnknown}), reasons);
}

TEST_F(cxDropDownEditPopupTest, AModalPopupClosesWithTheReasonOfItsResult) {
  auto* edit = new TBoxPopupEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 150, 21);
  edit->Properties()->SetPopupAutoSize(false);
  edit->Properties()->SetPopupHeight(40);
  edit->PopupWindow()->SetModalMode(true);
  std::vector<TcxEditCloseUpReason> reasons;
  edit->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { reasons.push_back(R); });
  Application->ProcessMessages();
  for (const TModalResult result : {mrOk, mrCancel, mrAbort}) {
    SCOPED_TRACE(int(result));
    bool sent = false;
    // Installed before the popup opens, because a modal popup can hold the opening call until it
    // has a result. The handler waits until the popup is down, acts once per round, and returns
    // false when it has nothing to do.
    Drv->SetIdleHandler([&] {
      if (sent || !edit->DroppedDown()) return false;
      sent = true;
      edit->PopupWindow()->SetModalResult(result);
      // An empty message that wakes the message loop, so that it looks at the modal result just
      // set.
      PostMessageW(edit->PopupWindow()->Handle(), WM_NULL, 0, 0);
      return true;
    });
    edit->SetDroppedDown(true);
    Application->ProcessMessages();
    // The handler refers to variables of this round, so it is removed before they go out of scope.
    Drv->SetIdleHandler(nullptr);
    EXPECT_TRUE(sent);
    EXPECT_FALSE(edit->DroppedDown());
  }
  // The reasons are gathered over the three rounds in order: mrOk closes as Enter, mrCancel as
  // Cancel, and mrAbort, which has no reason of its own, as unknown.
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crEnter, crCancel, crUnknown}), reasons);
}

}  // namespace
