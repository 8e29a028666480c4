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

// Opens, uses and closes a vertical grid's in-place editors, by injected input and by the grid's
// own methods, and checks the stored values and the events raised on the way. TextGrid builds two
// text rows with known values and lays them out, which the position helpers depend on because they
// read the calculated view info. Exceptions that reach the application during message handling are
// collected in Errors, so a test can show at its end that none occurred.
class VerticalGridEditing : public VerticalGridFixture {
 protected:
  void SetUp() override {
    VerticalGridFixture::SetUp();
    Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(S(E.Message())); };
  }
  void TearDown() override {
    // The handler captures this fixture, so it must not outlive it.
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
    // Without this pass the cells would have no rectangles for ValuePoint and ValueRect to read.
    grid->LayoutChanged();
    Application->ProcessMessages();
    return grid;
  }
  // The middle of a row's value cell, on the screen.
  static TPoint ValuePoint(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    auto* info = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
    // Takes the row's first value, so the row must be on show and have one.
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
  // All six characters of MPEG-4 are selected on opening, which is why the typing below replaces
  // the text instead of adding to it.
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
  // The editor's properties report the change before the grid does. Just the first and last events
  // are compared, so the test does not depend on how many come between.
  EXPECT_EQ(events.front(), "properties editor");
  EXPECT_EQ(events.back(), "grid codec");
}

TEST_F(VerticalGridEditing, AValueCellIsCalculatedForItsRecordByItsContainer) {
  TcxVerticalGrid* grid = TextGrid();
  auto* info = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
  TcxRowValueInfo* value = info->GetRowViewInfo(Size)->ValuesInfo()[0];
  TcxCellEdit* cell = Size->Properties()->EditContainer();
  // Clears what the layout already worked out, so the expectations below can be met only by the
  // new calculation.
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

// The application opens, closes and cancels the focused row's editor through
// the grid; OnEditing names the row and may refuse, OnEdited follows each
// close, and without OptionsData.Editing no way opens an editor.
TEST_F(VerticalGridEditing, TheGridOpensClosesAndCancelsTheFocusedRowsEditor) {
  TcxVerticalGrid* grid = TextGrid();
  std::vector<std::string> events;
  auto name = [&](TcxCustomEditorRowProperties* P) {
    return std::string(P == Codec->Properties() ? "codec" : P == Size->Properties() ? "size" : "other");
  };
  // Captured by reference, so changing it later changes the answer OnEditing gives.
  bool allow = true;
  grid->SetOnEditing([&](TObject* Sender, TcxCustomEditorRowProperties* P, bool& Allow) {
    EXPECT_EQ(Sender, grid);
    EXPECT_TRUE(Allow);
    events.push_back("editing " + name(P));
    Allow = allow;
  });
  grid->SetOnEdited([&](TObject*, TcxCustomEditorRowProperties* P) { events.push_back("edited " + name(P)); });
  auto typeInto = [&](const char16_t* AText) {
    Drv->TypeText(AText);
    Application->ProcessMessages();
  };
  grid->SetFocusedRow(Codec);
  // Focusing a row through the grid does not open its editor.
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  grid->ShowEdit();
  ASSERT_TRUE(grid->IsEditing());
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(grid->InplaceEditor());
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->Focused());
  typeInto(u"H.264");
  // HideEdit posts the typed text, while CancelEdit further down drops it and leaves H.264 in
  // place.
  grid->HideEdit();
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(S(VarToStr(Codec->Properties()->Value())), "H.264");

  grid->ShowEdit();
  ASSERT_TRUE(grid->IsEditing());
  typeInto(u"VP8");
  grid->CancelEdit();
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(S(VarToStr(Codec->Properties()->Value())), "H.264");

  // a key opens the editor with that key typed into it
  grid->SetFocusedRow(Size);
  grid->ShowEditByKey(u'8');
  ASSERT_TRUE(grid->IsEditing());
  grid->HideEdit();
  // The key replaced the old 640x480 and did not extend it.
  EXPECT_EQ(S(VarToStr(Size->Properties()->Value())), "8");
  const TRect r = ValueRect(grid, Size);
  grid->ShowEditByMouse((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, TShiftState{ssLeft});
  EXPECT_TRUE(grid->IsEditing());
  grid->CancelEdit();

  allow = false;
  // A refused opening still raises OnEditing but no OnEdited, so the list below ends with an
  // unpaired "editing size".
  grid->ShowEdit();
  EXPECT_FALSE(grid->IsEditing());
  allow = true;
  // Codec is opened twice, closed by HideEdit and then CancelEdit; Size is opened by key and by
  // mouse and closed the same two ways; the ninth entry is the refusal.
  const std::vector<std::string> expected = {"editing codec", "edited codec", "editing codec",
                                             "edited codec",  "editing size", "edited size",
                                             "editing size",  "edited size",  "editing size"};
  EXPECT_EQ(events, expected);

  events.clear();
  // With editing off the application is not even asked: no event comes, and the key 9 does not
  // reach the value.
  grid->OptionsData()->SetEditing(false);
  grid->ShowEdit();
  grid->ShowEditByKey(u'9');
  grid->ShowEditByMouse((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, TShiftState{ssLeft});
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(S(VarToStr(Size->Properties()->Value())), "8");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
