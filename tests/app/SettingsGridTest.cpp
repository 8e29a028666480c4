// The application's settings grid end to end: a vertical grid read from a
// form description with its four categories and rows Grid0 .. Grid22, filled
// from a profile through IProfileGrid, then values chosen with the keyboard
// and the mouse in the in-place combo boxes and read back.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ProfileGrid.h"
#include "core/Clock.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "platform/WinUser.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxInplaceContainerController.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace {

// IProfileGrid over the loaded grid: row N is the editor row named "GridN",
// its items are its combo box's items and its value lives in record 0.
class TGridAdapter : public IProfileGrid {
 public:
  explicit TGridAdapter(TcxVerticalGrid* AGrid) : FGrid(AGrid) {}
  TcxEditorRow* Row(Integer ARow) const {
    return dynamic_cast<TcxEditorRow*>(FGrid->RowByName(u"Grid" + IntToStr(ARow)));
  }
  TcxCustomTextEditProperties* Properties(Integer ARow) const {
    TcxEditorRow* row = Row(ARow);
    return row ? dynamic_cast<TcxCustomTextEditProperties*>(row->Properties()->GetEditProperties()) : nullptr;
  }
  std::vector<String> Items(Integer ARow) const {
    std::vector<String> items;
    if (TcxCustomTextEditProperties* p = Properties(ARow))
      for (Integer i = 0; i < p->LookupItems()->Count(); ++i) items.push_back(p->LookupItems()->Strings(i));
    return items;
  }

  void SetRowItems(Integer ARow, const std::vector<String>& AItems) override {
    TcxCustomTextEditProperties* p = Properties(ARow);
    if (!p) return;
    // one repaint per row
    p->BeginUpdate();
    p->LookupItems()->Clear();
    for (const String& item : AItems) p->LookupItems()->Add(item);
    p->EndUpdate();
  }
  void SetRowValue(Integer ARow, const String& AValue) override {
    if (TcxEditorRow* row = Row(ARow)) row->Properties()->SetValue(Variant(AValue));
  }
  String RowValue(Integer ARow) const override {
    TcxEditorRow* row = Row(ARow);
    return row ? VarToStr(row->Properties()->Value()) : String();
  }
  bool IsMainWindow() const override { return false; }
  bool StandardRowsFilled() const override { return FFilled; }
  void SetStandardRowsFilled(bool AValue) override { FFilled = AValue; }

 private:
  TcxVerticalGrid* FGrid;
  bool FFilled = false;
};

class SettingsGrid : public testing::Test {
 protected:
  void SetUp() override {
    Drv = qvTest::StartControlUnits([] {
      cxTextEdit::RegisterUnit();
      cxDropDownEdit::RegisterUnit();
      cxVGrid::RegisterUnit();
    });
    qvClock::Drive(true);
    Form = new TForm(nullptr);
  }
  void TearDown() override {
    qvClock::Drive(false);
    delete Form;
    qvTest::StopControlUnits();
    StartSynchronize();  // the units' end stopped the hand-overs of workers
  }
  TcxVerticalGrid* Load() {
    const std::string text = qvTest::ReadFile(qvTest::SourceDir() + "/tests/app/forms/SettingsGrid.dfm");
    ReadComponentFromText(UTF8ToString(text), Form);
    Form->Show();
    Application->ProcessMessages();
    return static_cast<TcxVerticalGrid*>(Form->FindComponent(u"cxVerticalGrid1"));
  }
  void Key(Word AKey, std::vector<Word> AModifiers = {}) {
    for (Word m : AModifiers) Drv->KeyDown(uint8_t(m));
    Drv->PressKey(uint8_t(AKey));
    for (Word m : AModifiers) Drv->KeyUp(uint8_t(m));
    Application->ProcessMessages();
  }
  void ClickAt(TControl* AControl, const TPoint& P) {
    qvClock::Advance(1'000'000);  // never the second click of a double click
    const TPoint s = AControl->ClientToScreen(P);
    Drv->MoveMouse(s.X, s.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  static TcxCustomRowViewInfo* RowInfo(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    return static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo())->GetRowViewInfo(ARow);
  }
  static TPoint ValuePoint(TcxVerticalGrid* AGrid, TcxCustomRow* ARow, Integer AX = 20) {
    const TRect R = RowInfo(AGrid, ARow)->ValuesRect();
    return TPoint{R.Left + AX, (R.Top + R.Bottom) / 2};
  }

  // The mouse over the row's caption; the hint shown then, empty for none.
  String HintOverCaption(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    const TRect R = RowInfo(AGrid, ARow)->HeaderInfo()->CaptionsInfo().front()->CaptionRect;
    const TPoint s = AGrid->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    Drv->MoveMouse(s.X, s.Y);
    Application->ProcessMessages();
    THintWindow* hint = AGrid->Controller()->HotTrackController()->HintHelper()->HintWindow();
    return hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle()) ? hint->Caption() : String();
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

TEST_F(SettingsGrid, AProfileFillsTheRowsAndChoicesReadBackThroughTheAdapter) {
  TcxVerticalGrid* grid = Load();
  ASSERT_NE(grid, nullptr);
  TGridAdapter adapter(grid);

  // the form: four categories, 23 combo rows keeping strings, Tag = row number, "File Locations" hidden
  ASSERT_EQ(grid->RootRow()->Count(), 4);
  const char16_t* categories[] = {u"File", u"File Locations", u"Video", u"Audio"};
  for (Integer i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<TcxCategoryRow*>(grid->RootRow()->GetRow(i))->Properties()->Caption(), categories[i]);
  EXPECT_FALSE(grid->RootRow()->GetRow(1)->Visible());
  for (Integer row = 0; row < GridRowCount; ++row) {
    TcxEditorRow* editor = adapter.Row(row);
    ASSERT_NE(editor, nullptr) << row;
    EXPECT_EQ(editor->Tag(), row);
    EXPECT_EQ(editor->Properties()->DataBinding()->ValueType(), u"String") << row;
    auto* combo = dynamic_cast<TcxComboBoxProperties*>(adapter.Properties(row));
    ASSERT_NE(combo, nullptr) << row;
    EXPECT_EQ(combo->DropDownListStyle(), lsFixedList) << row;
  }

  // a profile of the table, row by row against the same profile in memory
  const String profile = u"BlackBerry 3GP (Mono)";
  ASSERT_TRUE(ProfileGrid::ParseProfileToGrid(adapter, profile));
  adapter.SetStandardRowsFilled(true);
  ProfileGrid::SetChannelItems(adapter, profile);
  TGridRows expected;
  ASSERT_TRUE(ProfileGrid::ParseProfileToGrid(expected, profile));
  ProfileGrid::SetChannelItems(expected, profile);
  for (Integer row = 0; row < GridRowCount; ++row) {
    EXPECT_EQ(adapter.Items(row), expected.RowItems(row)) << "Grid" << row;
    EXPECT_EQ(adapter.RowValue(row), expected.RowValue(row)) << "Grid" << row;
  }
  EXPECT_EQ(adapter.RowValue(grVideoSize), u"320x240");
  EXPECT_EQ(adapter.Items(grVideoSize).size(), 4u);
  EXPECT_EQ(adapter.RowValue(grRotate), u"None");
  EXPECT_EQ(adapter.RowValue(grAudioVolume), u"100%");
  EXPECT_EQ(adapter.Items(grAudioChannel), (std::vector<String>{u"1 (Mono)"}));
  EXPECT_EQ(adapter.RowValue(grAudioChannel), u"1 (Mono)");

  // the application's handler on the rows' properties sees the in-place combo box
  std::vector<TObject*> senders;
  for (Integer row = 0; row < GridRowCount; ++row)
    adapter.Properties(row)->SetOnEditValueChanged([&](TObject* Sender) { senders.push_back(Sender); });
  std::vector<TcxCustomRow*> reached;
  grid->SetOnItemChanged([&](TObject*, TcxCustomRow*, Integer) { reached.push_back(grid->FocusedRow()); });

  // the keyboard: Down to "Rotate", F2, Alt+Down, Down, Enter, Enter
  grid->SetFocus();
  Application->ProcessMessages();
  for (Integer guard = 0; guard < 30 && grid->FocusedRow() != adapter.Row(grRotate); ++guard) Key(VK_DOWN);
  ASSERT_EQ(grid->FocusedRow(), adapter.Row(grRotate));
  Key(VK_F2);
  ASSERT_TRUE(grid->IsEditing());
  Key(VK_DOWN, {VK_MENU});
  Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_FALSE(senders.empty());
  EXPECT_EQ(senders.back(), grid->InplaceEditor());
  EXPECT_NE(dynamic_cast<TcxComboBox*>(senders.back()), nullptr);
  Key(VK_RETURN);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(adapter.RowValue(grRotate), u"Right");

  // the mouse: the "Volume" value, its text, "50%", another row
  senders.clear();
  TcxEditorRow* volume = adapter.Row(grAudioVolume);
  ClickAt(grid, ValuePoint(grid, volume));
  ASSERT_EQ(grid->FocusedRow(), volume);
  ASSERT_TRUE(grid->IsEditing());
  ClickAt(grid, ValuePoint(grid, volume));
  auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->DroppedDown());
  // "50%" is the third item of the list
  TcxCustomEditListBox* listBox = combo->LookupData() ? combo->LookupData()->ActiveControl() : nullptr;
  ASSERT_NE(listBox, nullptr);
  const TRect item = listBox->ItemRect(2);
  ClickAt(listBox, TPoint{item.Left + 5, (item.Top + item.Bottom) / 2});
  EXPECT_FALSE(combo->DroppedDown());
  ClickAt(grid, ValuePoint(grid, adapter.Row(grAudioCodec)));
  EXPECT_EQ(adapter.RowValue(grAudioVolume), u"50%");
  ASSERT_FALSE(senders.empty());
  EXPECT_NE(dynamic_cast<TcxComboBox*>(senders.front()), nullptr);

  // the hidden rows were never reached
  for (TcxCustomRow* row : reached) {
    EXPECT_TRUE(grid->IsRowVisible(row));
    EXPECT_NE(row, adapter.Row(grSourceFile));
    EXPECT_NE(row, adapter.Row(grOutputFile));
    EXPECT_NE(row, adapter.Row(grLetterBox));
    EXPECT_NE(row, adapter.Row(grHighDefinition));
  }
  grid->Invalidate();
  grid->Update();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "settings-grid-after-choices.png"));
}

// A row header shows the row's hint, or without one its caption when the
// header cuts it; the hint goes after the hide pause on the test clock.
TEST_F(SettingsGrid, ARowHeaderHintsItsHintOrItsCutCaption) {
  TcxVerticalGrid* grid = Load();
  ASSERT_NE(grid, nullptr);
  TGridAdapter adapter(grid);
  TcxEditorRow* rotate = adapter.Row(grRotate);
  TcxEditorRow* volume = adapter.Row(grAudioVolume);
  const String caption = rotate->Properties()->Caption();
  ASSERT_FALSE(caption.empty());
  Application->ProcessMessages();
  EXPECT_EQ(HintOverCaption(grid, rotate), u"");  // the caption fits

  grid->OptionsView()->SetRowHeaderWidth(45);
  Application->ProcessMessages();
  EXPECT_EQ(HintOverCaption(grid, rotate), caption);
  THintWindow* shown = grid->Controller()->HotTrackController()->HintHelper()->HintWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle(), shown->Handle()},
                                      "settings-grid-caption-hint.png"));
  qvClock::Advance(Int64(Application->HintHidePause() + 100) * 1000);
  Application->ProcessMessages();
  THintWindow* window = grid->Controller()->HotTrackController()->HintHelper()->HintWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window->Handle()));

  grid->OptionsView()->SetRowHeaderWidth(200);
  volume->Properties()->SetHint(u"How loud the output is");
  Application->ProcessMessages();
  EXPECT_EQ(HintOverCaption(grid, volume), u"How loud the output is");
  EXPECT_EQ(HintOverCaption(grid, rotate), u"");
}

}  // namespace
