// The vertical grid edits a row's value in place: a click or a key opens the
// row's editor over its value cell, the editor's events reach the
// application, and the value reaches the grid's record.

#include <string>
#include <vector>

#include "core/Variants.h"
#include "platform/WinUser.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/editors/cxTextEdit.h"
#include "tests/support/TextOf.h"

namespace {

class VerticalGridEditing : public VerticalGridFixture {
 protected:
  void SetUp() override {
    VerticalGridFixture::SetUp();
    Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(S(E.Message())); };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    VerticalGridFixture::TearDown();
  }
  TcxVerticalGrid* TextGrid() {
    TcxVerticalGrid* grid = NewGrid();
    grid->OptionsView()->SetRowHeaderWidth(120);
    Video = AddCategory(grid, nullptr, u"Video");
    Codec = AddText(grid, Video, u"Codec");
    Size = AddText(grid, Video, u"Frame size");
    Codec->Properties()->SetValue(Variant(String(u"MPEG-4")));
    Size->Properties()->SetValue(Variant(String(u"640x480")));
    grid->LayoutChanged();
    Application->ProcessMessages();
    return grid;
  }
  // The middle of a row's value cell, on the screen.
  static TPoint ValuePoint(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    auto* info = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
    const TRect r = info->GetRowViewInfo(ARow)->ValuesInfo()[0]->DisplayRect;
    return AGrid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  static TRect ValueRect(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    auto* info = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
    return info->GetRowViewInfo(ARow)->ValuesInfo()[0]->DisplayRect;
  }
  void ClickValue(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    const TPoint p = ValuePoint(AGrid, ARow);
    Drv->Click(p.X, p.Y);
    Application->ProcessMessages();
  }

  std::vector<std::string> Errors;
  TcxCategoryRow* Video = nullptr;
  TcxEditorRow* Codec = nullptr;
  TcxEditorRow* Size = nullptr;
};

TEST_F(VerticalGridEditing, AClickOnAValueOpensItsEditorAndEnterPostsTheTypedValue) {
  TcxVerticalGrid* grid = TextGrid();
  std::vector<std::string> events;
  Codec->Properties()->GetEditProperties()->SetOnEditValueChanged([&](TObject* Sender) {
    events.push_back(std::string("properties ") + (Sender == grid->InplaceEditor() ? "editor" : "other"));
  });
  grid->SetOnEditValueChanged([&](TObject*, TcxCustomEditorRowProperties* P) {
    events.push_back(std::string("grid ") + (P == Codec->Properties() ? "codec" : "other"));
  });
  ClickValue(grid, Codec);
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(grid->InplaceEditor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(grid->FocusedRow(), Codec);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->BoundsRect(), ValueRect(grid, Codec));
  EXPECT_EQ(S(edit->Text()), "MPEG-4");
  EXPECT_EQ(edit->SelLength(), 6);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-edit-text.png"));
  Drv->TypeText(u"H.264");
  Application->ProcessMessages();
  EXPECT_EQ(S(edit->Text()), "H.264");
  Drv->PressKey(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(S(VarToStr(Codec->Properties()->Value())), "H.264");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "properties editor");
  EXPECT_EQ(events.back(), "grid codec");
}

TEST_F(VerticalGridEditing, AValueCellIsCalculatedForItsRecordByItsContainer) {
  TcxVerticalGrid* grid = TextGrid();
  auto* info = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
  TcxRowValueInfo* value = info->GetRowViewInfo(Size)->ValuesInfo()[0];
  TcxCellEdit* cell = Size->Properties()->EditContainer();
  value->ViewInfo.reset();
  value->CellValue = Variant();
  bool calculating = false;
  Size->Properties()->SetOnGetDisplayText(
      [&](TcxCustomEditorRowProperties*, Integer, String&) { calculating = calculating || cell->Calculating(); });
  cell->CalculateValueInfo(value);
  EXPECT_FALSE(cell->Calculating());
  ASSERT_NE(value->ViewInfo, nullptr);
  EXPECT_EQ(S(VarToStr(value->CellValue)), "640x480");
  EXPECT_TRUE(calculating);
}

}  // namespace
