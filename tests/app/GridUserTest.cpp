// The settings grids and the profile list under a user's hands, mouse and
// keys at the pixels where the controls are drawn: a value's editor shown
// again after its list changed, an item clicked in a row's open list, and
// the convert dialog's profile list scrolled to its end.

#include "MainWindowFixture.h"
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
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{form.Left, form.Top, std::max(form.Right, frame.Right),
                                                  std::max(form.Bottom, frame.Bottom)},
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
  while (profiles->ItemIndex() != dvd) Press(profiles->ItemIndex() < dvd ? VK_DOWN : VK_UP);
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

}  // namespace
