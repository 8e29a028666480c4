// The settings grids and the profile list under a user's hands, mouse and
// keys at the pixels where the controls are drawn: a value's editor shown
// again after its list changed, an item clicked in a row's open list, the
// convert dialog's profile list scrolled to its end, and what the grids and
// the job list show of the focus, the hot item and a cleared list.

#include "ComboKeys.h"
#include "MainWindowFixture.h"
#include "app/FormFields.h"
#include "app/ProfileTable.h"
#include "app/Unit2Convert.h"
#include "core/Variants.h"
#include "framework/StdCtrls.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/controls/cxButtons.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

using namespace mwtest;

class GridUser : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    Application->CreateForm(Form2);
    Form1->ConnectDialogs();
  }
  static TRect ValueRect(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    auto* info = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
    return info->GetRowViewInfo(ARow)->ValuesInfo()[0]->DisplayRect;
  }
  // A click on the text of a row's value, away from its drop-down button.
  void ClickValue(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    const TRect r = ValueRect(AGrid, ARow);
    ClickRect(AGrid, TRect{r.Left + 10, r.Top, r.Left + 30, r.Bottom});
  }
  // A user's click: the mouse moves there, presses, rests, releases.
  void ClickScreen(const TPoint& P) {
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(P.X - 3, P.Y - 2);
    Pump();
    Drv->MoveMouse(P.X, P.Y);
    Pump();
    Drv->PressButton();
    Pump();
    Drv->ReleaseButton();
    Pump();
  }
  // The pixels of a window's client rectangle as the display shows them.
  struct TShown {
    const THeadlessDriver::TSurface* Surface = nullptr;
    TPoint Origin;  // client (0, 0) in the surface
    uint32_t At(Integer X, Integer Y) const {
      return Surface->Pixels[size_t(Origin.Y + Y) * size_t(Surface->Rect.Width()) + size_t(Origin.X + X)] & 0xFFFFFF;
    }
  };
  TShown Shown(TWinControl* AControl) {
    RedrawWindow(GetAncestor(AControl->Handle(), GA_ROOT), nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Pump();
    TShown s;
    s.Surface = Drv->SurfaceOf(GetAncestor(AControl->Handle(), GA_ROOT));
    const TPoint p = AControl->ClientToScreen(TPoint{0, 0});
    if (s.Surface) s.Origin = TPoint{p.X - s.Surface->Rect.Left, p.Y - s.Surface->Rect.Top};
    return s;
  }
  // Whether a dotted line, as a focus frame draws, runs along a row of the
  // rectangle: a dozen pixels or more that alternate between two colours.
  static bool Dotted(const TShown& AShown, const TRect& R) {
    for (Integer y = R.Top; y < R.Bottom; ++y) {
      Integer run = 0;
      for (Integer x = R.Left + 2; x < R.Right; ++x) {
        const bool alternates = AShown.At(x, y) != AShown.At(x - 1, y) && AShown.At(x, y) == AShown.At(x - 2, y);
        run = alternates ? run + 1 : 0;
        if (run >= 12) return true;
      }
    }
    return false;
  }
  static uint32_t Rgb(COLORREF C) {
    return (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C);
  }
  static TcxComboBox* Editor(TcxVerticalGrid* AGrid) { return dynamic_cast<TcxComboBox*>(AGrid->InplaceEditor()); }
  static TcxCustomEditListBox* List(TcxComboBox* ACombo) { return ACombo->LookupData()->ActiveControl(); }
  // The middle of a row of an open list, on the screen.
  static TPoint ItemPoint(TcxComboBox* ACombo, Integer AIndex) {
    TcxCustomEditListBox* list = List(ACombo);
    const TRect r = list->ItemRect(AIndex);
    return list->ClientToScreen(TPoint{r.Left + 12, (r.Top + r.Bottom) / 2});
  }
  // Picks an item of a row's list by the mouse alone: a click on the value
  // shows the editor, a second one on its text drops the list, a third on
  // the item takes it.
  void PickByMouse(TcxVerticalGrid* AGrid, TcxEditorRow* ARow, const String& AItem) {
    if (!AGrid->IsEditing() || AGrid->FocusedRow() != ARow) {
      ClickValue(AGrid, ARow);
      ASSERT_NE(Editor(AGrid), nullptr);
      ASSERT_FALSE(Editor(AGrid)->DroppedDown()) << "the activating click opens no list";
    }
    TcxComboBox* combo = Editor(AGrid);
    ASSERT_NE(combo, nullptr);
    ClickValue(AGrid, ARow);
    ASSERT_TRUE(combo->DroppedDown());
    const Integer index = combo->ActiveProperties()->Items()->IndexOf(AItem);
    ASSERT_GE(index, 0) << S(AItem);
    ClickScreen(ItemPoint(combo, index));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), AItem);
  }
};

// The row's list changed while its editor was hidden (the dialog shown
// again, another job selected): the editor kept nothing of its earlier
// showing and opens on the row's value.
TEST_F(GridUser, AValueClickedAfterTheDialogWasCancelledAndShownAgainGetsItsEditor) {
  MenuCommand(1, 0);  // Task > Convert Video
  ASSERT_TRUE(Form2->Visible());
  TcxVerticalGrid* grid = Form2->cxVerticalGrid1;
  TcxEditorRow* codec = Form2->GridRow(grVideoCodec);
  ClickValue(grid, codec);
  ASSERT_NE(Editor(grid), nullptr);
  EXPECT_EQ(grid->FocusedRow(), codec);
  ClickRect(Form2->ButtonCancel, Form2->ButtonCancel->ClientRect());
  ASSERT_FALSE(Form2->Visible());

  MenuCommand(1, 0);
  ASSERT_TRUE(Form2->Visible());
  const String value = VarToStr(codec->Properties()->Value());
  ClickValue(grid, codec);
  TcxComboBox* combo = Editor(grid);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(grid->IsEditing());
  EXPECT_EQ(combo->Text(), value);
  // and the editors still drop their lists and take the clicked item
  TcxEditorRow* size = Form2->GridRow(grVideoSize);
  auto* items = dynamic_cast<TcxComboBoxProperties*>(size->Properties()->GetEditProperties())->Items();
  ASSERT_GE(items->Count(), 2);
  const String other = items->Strings(items->Strings(0) == VarToStr(size->Properties()->Value()) ? 1 : 0);
  PickByMouse(grid, size, other);
  Press(VK_RETURN);
  EXPECT_EQ(VarToStr(size->Properties()->Value()), other);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(GridUser, FileQualityClickedAfterItsJobWasSelectedAgainGetsItsEditor) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  const Integer second = AddJob(u"AVI", clip, "two");
  TcxVerticalGrid* grid = Form1->cxVerticalGrid1;
  auto selectJob = [&](Integer ARow) {
    ClickRect(Form1->ListView1, Row(ARow)->DisplayRect(drBounds));
    ASSERT_EQ(Form1->ListView1->Selected(), Row(ARow));
  };
  selectJob(0);
  const Integer first = SelectedJobIndex;
  ASSERT_NE(first, second);
  // the level changed with the keys
  ClickValue(grid, Form1->GridRow(grFileQuality));
  ASSERT_NE(Editor(grid), nullptr);
  Press(VK_F4);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(JobTable::Job(first).FileQuality, u"Level 7");
  selectJob(1);
  selectJob(0);
  ClickValue(grid, Form1->GridRow(grFileQuality));
  TcxComboBox* combo = Editor(grid);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Text(), u"Level 7");
  PickByMouse(grid, Form1->GridRow(grFileQuality), u"Level 5");
  Press(VK_RETURN);
  EXPECT_EQ(JobTable::Job(first).FileQuality, u"Level 5");
  EXPECT_TRUE(Errors.empty());
}

// The convert dialog's profile list: 31 profiles in 28 rows.
TEST_F(GridUser, TheProfileListScrollsByItsBarTheWheelAndTheKeysAndPicksTheRowItDraws) {
  MenuCommand(1, 0);
  ASSERT_TRUE(Form2->Visible());
  TComboBox* combo = Form2->ComboOutputFormat;
  ASSERT_EQ(combo->Items()->Count(), 31);
  const HWND field = combo->Handle();
  ClickRect(combo, TRect{combo->ClientWidth() - 12, 2, combo->ClientWidth() - 4, combo->ClientHeight() - 2});
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(SendMessage(field, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
  const HWND drop = info.hwndList;
  ASSERT_TRUE(drop && IsWindowVisible(drop)) << "the arrow drops the list";
  ASSERT_TRUE(GetWindowLongPtr(drop, GWL_STYLE) & WS_VSCROLL) << "the list has a scroll bar";
  auto top = [&] { return Integer(SendMessage(field, CB_GETTOPINDEX, 0, 0)); };
  auto open = [&] { return SendMessage(field, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(drop, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 30);
  EXPECT_EQ(si.nPage, 28u);
  RECT frame{};
  GetWindowRect(drop, &frame);
  RECT client{};
  GetClientRect(drop, &client);
  TPoint origin{};
  ClientToScreen(drop, reinterpret_cast<POINT*>(&origin));
  const Integer rowHeight = Integer(SendMessage(field, CB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(rowHeight, 0);
  EXPECT_EQ(client.Bottom, 28 * rowHeight);

  // the wheel over the list scrolls it
  Drv->MoveMouse(origin.X + 20, origin.Y + 20);
  Pump();
  Drv->Wheel(-120);
  Pump();
  EXPECT_EQ(top(), 3);
  Drv->Wheel(120);
  Pump();
  EXPECT_EQ(top(), 0);
  ASSERT_TRUE(open());
  // the bar's lower arrow scrolls a row and leaves the list open
  const Integer bar = GetSystemMetrics(SM_CXVSCROLL);
  // the bar tracks the press in a loop of its own: the button comes up while it waits
  bool released = false;
  Drv->SetIdleHandler([&] {
    if (released || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return false;
    released = true;
    Drv->ReleaseButton();
    return true;
  });
  Drv->MoveMouse(frame.Right - 1 - bar / 2, frame.Bottom - 1 - bar / 2);
  Pump();
  Drv->PressButton();
  Pump();
  Drv->SetIdleHandler(nullptr);
  if (!released) {
    Drv->ReleaseButton();
    Pump();
  }
  EXPECT_EQ(top(), 1);
  ASSERT_TRUE(open());
  // End goes to the last profile and shows it
  Press(VK_END);
  EXPECT_EQ(combo->ItemIndex(), 30);
  EXPECT_EQ(top(), 3);
  ASSERT_TRUE(open());
  ASSERT_TRUE(GetScrollInfo(drop, SB_VERT, &si));
  EXPECT_EQ(si.nPos, 3) << "the bar follows the list";
  RedrawWindow(Form2->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  Pump();
  RECT form{};
  GetWindowRect(Form2->Handle(), &form);
  EXPECT_TRUE(qvTest::SaveScreenToPng(
      *Drv, TRect{form.Left, form.Top, std::max(form.Right, frame.Right), std::max(form.Bottom, frame.Bottom)},
      {Form2->Handle(), drop}, "profile-list-end.png"));

  // The row under the mouse is drawn highlighted, and a click there takes
  // the profile the list has in that row.
  const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(drop);
  ASSERT_NE(surface, nullptr);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t highlightRgb =
      (uint32_t(GetRValue(highlight)) << 16) | (uint32_t(GetGValue(highlight)) << 8) | GetBValue(highlight);
  auto drawnHighlighted = [&](Integer ARow) {
    const Integer x = origin.X - surface->Rect.Left + 1;
    const Integer y = origin.Y - surface->Rect.Top + ARow * rowHeight + 1;
    return (surface->Pixels[size_t(y) * size_t(surface->Rect.Width()) + size_t(x)] & 0xFFFFFF) == highlightRgb;
  };
  EXPECT_TRUE(drawnHighlighted(27)) << "the last profile, in the last row";
  const Integer mp4 = combo->Items()->IndexOf(u"MP4");
  const TPoint at{origin.X + 30, origin.Y + (mp4 - top()) * rowHeight + rowHeight / 2};
  Drv->MoveMouse(at.X, at.Y);
  Pump();
  EXPECT_TRUE(drawnHighlighted(mp4 - top()));
  EXPECT_FALSE(drawnHighlighted(27));
  Drv->PressButton();
  Pump();
  Drv->ReleaseButton();
  Pump();
  EXPECT_FALSE(open());
  EXPECT_EQ(combo->Text(), u"MP4");
  EXPECT_EQ(Form1->CurrentComboOutputFormat, u"MP4");
  EXPECT_TRUE(Errors.empty());
}

// The value's editor shows the value from its first letter, where the
// cell drew it.
TEST_F(GridUser, TheEditorOfALongSizeShowsItFromItsFirstLetter) {
  MenuCommand(1, 0);
  ASSERT_TRUE(Form2->Visible());
  TComboBox* profiles = Form2->ComboOutputFormat;
  profiles->SetFocus();
  Pump();
  const Integer dvd = profiles->Items()->IndexOf(u"DVD");
  qvTest::PressComboKeysTo(Drv, profiles, dvd, [&] { Pump(); });
  ASSERT_EQ(profiles->ItemIndex(), dvd);
  TcxVerticalGrid* grid = Form2->cxVerticalGrid1;
  TcxEditorRow* size = Form2->GridRow(grVideoSize);
  ASSERT_EQ(VarToStr(size->Properties()->Value()), u"DVD(NTSC 16:9)");
  ClickValue(grid, size);
  TcxComboBox* combo = Editor(grid);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->Text(), u"DVD(NTSC 16:9)");
  const HWND inner = combo->InnerTextEdit()->GetControl()->Handle();
  EXPECT_EQ(SendMessage(inner, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the first letter is in view";
  const LRESULT first = SendMessage(inner, EM_POSFROMCHAR, 0, 0);
  EXPECT_GE(int16_t(LOWORD(first)), 0);
  RedrawWindow(Form2->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  Pump();
  EXPECT_TRUE(Drv->SaveToPng(Form2->Handle(), "convert-size-editor.png"));
  EXPECT_TRUE(Errors.empty());
}

// A focus frame shows on the control that has the focus only: a grid's
// focused category or value shows one while the grid has the focus, and
// none once another control took it.
TEST_F(GridUser, OnlyTheFocusedControlShowsAFocusFrame) {
  TcxVerticalGrid* main = Form1->cxVerticalGrid1;
  auto* info = static_cast<TcxvgCustomViewInfo*>(main->ViewInfo());
  auto* category = FormFields::Find<TcxCategoryRow>(Form1, u"GridFileCategory");
  const TRect fileHeader = info->GetRowViewInfo(category)->HeaderInfo()->HeaderRect();
  // the grid is the first control of the window's tab order: it has the
  // focus at start, on its first row
  ASSERT_EQ(GetFocus(), main->Handle());
  ASSERT_EQ(main->FocusedRow(), category);
  EXPECT_TRUE(Dotted(Shown(main), fileHeader));
  ClickRect(Form1->ListView1, TRect{20, 40, 60, 60});
  ASSERT_EQ(GetFocus(), Form1->ListView1->Handle());
  ASSERT_EQ(main->FocusedRow(), category);
  EXPECT_FALSE(Dotted(Shown(main), fileHeader)) << "the job list has the focus";
  SavePicture("main-window-list-focused.png");

  MenuCommand(1, 0);  // Task > Convert Video
  ASSERT_TRUE(Form2->Visible());
  TcxVerticalGrid* grid = Form2->cxVerticalGrid1;
  TcxEditorRow* size = Form2->GridRow(grVideoSize);
  auto* sizeInfo = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo())->GetRowViewInfo(size);
  ASSERT_NE(sizeInfo, nullptr);
  ClickRect(grid, sizeInfo->HeaderInfo()->HeaderRect());  // the caption: the row, no editor
  ASSERT_EQ(grid->FocusedRow(), size);
  ASSERT_FALSE(grid->IsEditing());
  EXPECT_TRUE(Dotted(Shown(grid), ValueRect(grid, size))) << "the focused value of the focused grid";
  TComboBox* profiles = Form2->ComboOutputFormat;
  // a click drops its list, a second one on the field closes it again
  const TRect field{4, 2, 20, profiles->ClientHeight() - 2};
  ClickRect(profiles, field);
  if (SendMessage(profiles->Handle(), CB_GETDROPPEDSTATE, 0, 0)) ClickRect(profiles, field);
  ASSERT_FALSE(SendMessage(profiles->Handle(), CB_GETDROPPEDSTATE, 0, 0));
  ASSERT_TRUE(Form2->Visible());
  ASSERT_EQ(GetFocus(), profiles->Handle());
  ASSERT_EQ(grid->FocusedRow(), size);
  EXPECT_FALSE(Dotted(Shown(grid), ValueRect(grid, size))) << "the profile combo has the focus";
  EXPECT_TRUE(Drv->SaveToPng(Form2->Handle(), "convert-profile-focused.png"));
  EXPECT_TRUE(Errors.empty());
}

// The row under the mouse in a grid row's open list is the hot row, drawn
// in the selection colours; it follows the mouse.
TEST_F(GridUser, TheOpenListOfAGridRowHighlightsTheRowUnderTheMouse) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  TcxVerticalGrid* grid = Form1->cxVerticalGrid1;
  TcxEditorRow* quality = Form1->GridRow(grFileQuality);
  ClickValue(grid, quality);
  TcxComboBox* combo = Editor(grid);
  ASSERT_NE(combo, nullptr);
  ClickValue(grid, quality);
  ASSERT_TRUE(combo->DroppedDown());
  TcxCustomEditListBox* list = List(combo);
  ASSERT_GE(list->Items()->Count(), 4);
  const uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  auto hot = [&](Integer AIndex) {
    const TShown shown = Shown(list);
    const TRect r = list->ItemRect(AIndex);
    return shown.Surface && shown.At(r.Right - 3, (r.Top + r.Bottom) / 2) == highlight;
  };
  for (Integer index : {1, 3, 2}) {
    const TPoint p = ItemPoint(combo, index);
    Drv->MoveMouse(p.X, p.Y);
    Pump();
    for (Integer i = 0; i < 4; ++i) EXPECT_EQ(hot(i), i == index) << "mouse on " << index << ", row " << i;
  }
  RECT frame{}, form{};
  GetWindowRect(GetAncestor(list->Handle(), GA_ROOT), &frame);
  GetWindowRect(Form1->Handle(), &form);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{form.Left, form.Top, form.Right, std::max(form.Bottom, frame.Bottom)},
                                      {Form1->Handle(), GetAncestor(list->Handle(), GA_ROOT)}, "grid-list-hot.png"));
  Press(VK_ESCAPE);
  EXPECT_TRUE(Errors.empty());
}

// The selected job stays marked while the job list has not the focus: its
// whole row in the button face colour of a list view's inactive selection,
// the other rows in the window colour.
TEST_F(GridUser, TheSelectedJobStaysMarkedWhenTheListLosesTheFocus) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"AVI", clip, "two");
  TListView* list = Form1->ListView1;
  ClickRect(list, Row(0)->DisplayRect(drBounds));
  ASSERT_EQ(GetFocus(), list->Handle());
  ClickValue(Form1->cxVerticalGrid1, Form1->GridRow(grVideoCodec));
  ASSERT_NE(GetFocus(), list->Handle());
  ASSERT_EQ(list->Selected(), Row(0));
  const TShown shown = Shown(list);
  const uint32_t face = Rgb(GetSysColor(COLOR_3DFACE)), window = Rgb(GetSysColor(COLOR_WINDOW));
  ASSERT_NE(face, window);
  for (Integer row : {0, 1}) {
    const TRect r = Row(row)->DisplayRect(drBounds);
    // a pixel left of each column's text, where no letter is drawn
    for (Integer x : {r.Left + 2, r.Left + 57, r.Left + 122, r.Left + 222, r.Left + 432})
      EXPECT_EQ(shown.At(x, r.Bottom - 2), row == 0 ? face : window) << "row " << row << " x " << x;
  }
  SavePicture("main-window-list-unfocused.png");
  EXPECT_TRUE(Errors.empty());
}

// With no job left the grid shows no job's values and offers no lists, as
// at start.
TEST_F(GridUser, ClearListLeavesTheGridWithoutAJob) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"AVI", clip, "two");
  TcxVerticalGrid* grid = Form1->cxVerticalGrid1;
  TcxEditorRow* codec = Form1->GridRow(grVideoCodec);
  ClickValue(grid, codec);
  ASSERT_NE(Editor(grid), nullptr);
  ClickTool(u"Clear List   ");
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 0);
  EXPECT_FALSE(grid->IsEditing());
  for (Integer row = 0; row < GridRowCount; ++row) {
    EXPECT_EQ(VarToStr(Form1->GridRow(row)->Properties()->Value()), u"") << row;
    auto* items = dynamic_cast<TcxComboBoxProperties*>(Form1->GridRow(row)->Properties()->GetEditProperties());
    if (items) {
      EXPECT_EQ(items->Items()->Count(), 0) << row;
    }
  }
  SavePicture("main-window-cleared.png");
  // a click on a value and another on its text open no list
  ClickValue(grid, codec);
  ClickValue(grid, codec);
  if (TcxComboBox* combo = Editor(grid)) {
    EXPECT_FALSE(combo->DroppedDown());
  }
  // and a job added again fills the grid as before
  AddJob(u"MP4", clip, "three");
  EXPECT_EQ(VarToStr(codec->Properties()->Value()), JobTable::Job(SelectedJobIndex).VideoCodec);
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
