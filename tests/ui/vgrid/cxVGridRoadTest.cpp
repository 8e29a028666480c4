// The road of a setting as the application's grids go it: category rows and
// fixed-list combo rows of strings, a click on a value, the list dropped and
// an item chosen, the value posted into the grid's record.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/StringList.h"
#include "core/Variants.h"
#include "platform/DisplaySupport.h"
#include "platform/WinUser.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/editors/cxDropDownEdit.h"
#include "tests/support/TextOf.h"

namespace {

class VerticalGridRoad : public VerticalGridFixture {
 protected:
  void SetUp() override {
    Drv = qvTest::StartControlUnits([] {
      cxTextEdit::RegisterUnit();
      cxDropDownEdit::RegisterUnit();
      cxVGrid::RegisterUnit();
    });
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 360, 260);
    Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(S(E.Message())); };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    VerticalGridFixture::TearDown();
  }
  TcxEditorRow* AddCombo(TcxCustomVerticalGrid* AGrid, TcxCustomRow* AParent, const String& ACaption,
                         std::initializer_list<const char16_t*> AItems, const String& AValue) {
    auto* row = static_cast<TcxEditorRow*>(AGrid->AddChild(AParent, TcxEditorRow::StaticClass()));
    row->Properties()->SetCaption(ACaption);
    row->Properties()->SetEditPropertiesClassName(u"TcxComboBoxProperties");
    auto* properties = static_cast<TcxComboBoxProperties*>(row->Properties()->GetEditProperties());
    properties->SetDropDownListStyle(lsFixedList);
    for (const char16_t* item : AItems) properties->Items()->Add(item);
    row->Properties()->DataBinding()->SetValueType(u"String");
    row->Properties()->SetValue(Variant(AValue));
    return row;
  }
  // The application's settings grid.
  TcxVerticalGrid* SettingsGrid() {
    TcxVerticalGrid* grid = NewGrid();
    grid->OptionsView()->SetRowHeaderWidth(140);
    TcxCategoryRow* video = AddCategory(grid, nullptr, u"Video");
    Codec = AddCombo(grid, video, u"Codec", {u"MPEG-4", u"H.264", u"XviD"}, u"MPEG-4");
    Size = AddCombo(grid, video, u"Frame size", {u"320x240", u"640x480", u"720x576"}, u"640x480");
    TcxCategoryRow* audio = AddCategory(grid, nullptr, u"Audio");
    Rate = AddCombo(grid, audio, u"Sample rate", {u"22050", u"44100", u"48000"}, u"44100");
    grid->LayoutChanged();
    Application->ProcessMessages();
    return grid;
  }
  static TRect ValueRect(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    auto* info = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
    return info->GetRowViewInfo(ARow)->ValuesInfo()[0]->DisplayRect;
  }
  void ClickValue(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    const TRect r = ValueRect(AGrid, ARow);
    const TPoint p = AGrid->ClientToScreen(TPoint{r.Left + 30, (r.Top + r.Bottom) / 2});
    Drv->Click(p.X, p.Y);
    Application->ProcessMessages();
  }
  void AltDown() {
    Drv->KeyDown(VK_MENU);
    Drv->PressKey(VK_DOWN);
    Drv->KeyUp(VK_MENU);
    Application->ProcessMessages();
  }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  static TcxCustomEditListBox* List(TcxComboBox* ACombo) { return ACombo->LookupData()->ActiveControl(); }
  void ClickItem(TcxComboBox* ACombo, Integer AIndex) {
    TcxCustomEditListBox* list = List(ACombo);
    const TRect r = list->ItemRect(AIndex);
    const TPoint p = list->ClientToScreen(TPoint{r.Left + 10, (r.Top + r.Bottom) / 2});
    Drv->Click(p.X, p.Y);
    Application->ProcessMessages();
  }

  // A user's click on a screen point: the mouse comes from aside, presses,
  // rests and releases.
  void UserClick(const TPoint& P) {
    POINT from{};
    GetCursorPos(&from);
    for (Integer step = 1; step <= 6; ++step) {
      Drv->MoveMouse(from.X + (P.X - from.X) * step / 6, from.Y + (P.Y - from.Y) * step / 6);
      Application->ProcessMessages();
    }
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // On the text of a row's value, away from its drop-down button.
  TPoint ValuePoint(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    const TRect r = ValueRect(AGrid, ARow);
    return AGrid->ClientToScreen(TPoint{r.Left + 20, (r.Top + r.Bottom) / 2});
  }
  TPoint ItemPoint(TcxComboBox* ACombo, Integer AIndex) {
    TcxCustomEditListBox* list = List(ACombo);
    const TRect r = list->ItemRect(AIndex);
    return list->ClientToScreen(TPoint{r.Left + 10, (r.Top + r.Bottom) / 2});
  }

  std::vector<std::string> Errors;
  TcxEditorRow* Codec = nullptr;
  TcxEditorRow* Size = nullptr;
  TcxEditorRow* Rate = nullptr;
};

TEST_F(VerticalGridRoad, AClickOnAValueAndOnAListItemChangesTheRowsValue) {
  TcxVerticalGrid* grid = SettingsGrid();
  std::vector<std::string> events;
  Codec->Properties()->GetEditProperties()->SetOnEditValueChanged([&](TObject* Sender) {
    events.push_back(std::string("properties ") + (Sender == grid->InplaceEditor() ? "in-place combo" : "other"));
  });
  grid->SetOnEditValueChanged([&](TObject* Sender, TcxCustomEditorRowProperties* P) {
    events.push_back(std::string("grid ") + (Sender == grid && P == Codec->Properties() ? "codec" : "other"));
  });

  ClickValue(grid, Codec);
  auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(grid->FocusedRow(), Codec);
  EXPECT_TRUE(combo->Visible());
  EXPECT_EQ(combo->BoundsRect(), ValueRect(grid, Codec));
  EXPECT_EQ(S(combo->Text()), "MPEG-4");
  // a fixed list answers no selection of its own; its inner edit has the text selected
  EXPECT_EQ(combo->InnerTextEdit()->GetSelStart(), 0);
  EXPECT_EQ(combo->InnerTextEdit()->GetSelLength(), 6);
  EXPECT_TRUE(combo->Focused());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-road-click.png"));
  EXPECT_FALSE(combo->DroppedDown());

  AltDown();
  ASSERT_TRUE(combo->DroppedDown());
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{0, 0, 460, 360}, {Form->Handle(), combo->PopupWindow()->Handle()},
                                      "vgrid-road-open-list.png"));
  EXPECT_TRUE(events.empty());
  ClickItem(combo, 1);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(S(combo->Text()), "H.264");
  EXPECT_EQ(events, (std::vector<std::string>{"properties in-place combo", "grid codec"}));
  // the record takes the value when the editor is left with it
  EXPECT_EQ(S(VarToStr(Codec->Properties()->Value())), "MPEG-4");
  Press(VK_RETURN);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(S(VarToStr(Codec->Properties()->Value())), "H.264");
  EXPECT_EQ(S(VarToStr(grid->DataController()->GetValue(0, Codec->Properties()->EditContainer()->ItemIndex()))),
            "H.264");
  EXPECT_TRUE(grid->DataController()->EditState().Empty());
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-road-posted.png"));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(VerticalGridRoad, EscapeInTheOpenListChangesNothing) {
  TcxVerticalGrid* grid = SettingsGrid();
  Integer changes = 0;
  Size->Properties()->GetEditProperties()->SetOnEditValueChanged([&](TObject*) { ++changes; });
  ClickValue(grid, Size);
  auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_NE(combo, nullptr);
  AltDown();
  ASSERT_TRUE(combo->DroppedDown());
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(S(combo->Text()), "640x480");
  EXPECT_TRUE(grid->IsEditing());
  Press(VK_RETURN);
  EXPECT_EQ(S(VarToStr(Size->Properties()->Value())), "640x480");
  EXPECT_EQ(changes, 0);
  // a click on another value posts the chosen item of the first
  ClickValue(grid, Size);
  AltDown();
  ClickItem(dynamic_cast<TcxComboBox*>(grid->InplaceEditor()), 2);
  ClickValue(grid, Rate);
  EXPECT_EQ(S(VarToStr(Size->Properties()->Value())), "720x576");
  EXPECT_EQ(grid->FocusedRow(), Rate);
  // Enter in the open list takes the highlighted item and leaves the editor open
  auto* rate = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_NE(rate, nullptr);
  AltDown();
  ASSERT_TRUE(rate->DroppedDown());
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(rate->DroppedDown());
  EXPECT_TRUE(grid->IsEditing());
  EXPECT_EQ(S(rate->Text()), "48000");
  EXPECT_EQ(grid->FocusedRow(), Rate);
  Press(VK_RETURN);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(S(VarToStr(Rate->Properties()->Value())), "48000");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The mouse alone: a click on the value shows the editor, one on its text
// drops the list, one on another item takes that item and closes the list;
// the list drops again on the next click and again takes the clicked item.
TEST_F(VerticalGridRoad, TheItemClickedInAListDroppedByTheMouseIsTaken) {
  TcxVerticalGrid* grid = SettingsGrid();
  Integer changes = 0;
  Size->Properties()->GetEditProperties()->SetOnEditValueChanged([&](TObject*) { ++changes; });
  UserClick(ValuePoint(grid, Size));
  auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->DroppedDown()) << "the click that shows the editor drops no list";
  for (const char* item : {"720x576", "320x240", "640x480"}) {
    UserClick(ValuePoint(grid, Size));
    ASSERT_TRUE(combo->DroppedDown()) << item;
    const Integer index = combo->ActiveProperties()->Items()->IndexOf(String(item, item + strlen(item)));
    UserClick(ItemPoint(combo, index));
    EXPECT_FALSE(combo->DroppedDown()) << item;
    EXPECT_EQ(S(combo->Text()), item);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->FocusedRow(), Size);
  }
  EXPECT_EQ(changes, 3);
  Press(VK_RETURN);
  EXPECT_EQ(S(VarToStr(Size->Properties()->Value())), "640x480");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A stay-on-top window's list, opened by a click after each pick (and by the
// keyboard between), comes up above the window every time, and is a popup
// that no display's window manager takes.
TEST_F(VerticalGridRoad, AListReopenedAfterAPickComesUpAboveItsStayOnTopWindow) {
  Form->SetFormStyle(fsStayOnTop);
  TcxVerticalGrid* grid = SettingsGrid();
  ASSERT_TRUE(GetWindowLong(Form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  UserClick(ValuePoint(grid, Size));
  auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_NE(combo, nullptr);
  auto above = [&](HWND APopup) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (h == APopup) return true;
      if (h == Form->Handle()) return false;
    }
    return false;
  };
  for (const char* item : {"720x576", "320x240", "640x480"}) {
    UserClick(ValuePoint(grid, Size));
    ASSERT_TRUE(combo->DroppedDown()) << item;
    const HWND popup = combo->PopupWindow()->Handle();
    EXPECT_TRUE(IsWindowVisible(popup)) << item;
    EXPECT_TRUE(above(popup)) << item;
    EXPECT_TRUE(qvWm::IsPopupSurface(popup)) << item;
    const Integer index = combo->ActiveProperties()->Items()->IndexOf(String(item, item + strlen(item)));
    UserClick(ItemPoint(combo, index));
    EXPECT_EQ(S(combo->Text()), item);
    AltDown();
    ASSERT_TRUE(combo->DroppedDown()) << item;
    EXPECT_TRUE(above(combo->PopupWindow()->Handle())) << item;
    Press(VK_ESCAPE);
    EXPECT_FALSE(combo->DroppedDown()) << item;
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Keys on a focused row: with its list closed Down goes to the next row,
// whichever way the row was reached; with the list open Down moves the
// highlight and Enter takes it.
TEST_F(VerticalGridRoad, DownOnAClosedListGoesToTheNextRowAndOnAnOpenOneToTheNextItem) {
  TcxVerticalGrid* grid = SettingsGrid();
  struct TCase {
    const char* Name;
    std::function<void()> Reach;
  };
  const std::vector<TCase> cases = {
      {"a click on the value", [&] { UserClick(ValuePoint(grid, Codec)); }},
      {"an item picked with the mouse",
       [&] {
         UserClick(ValuePoint(grid, Codec));
         UserClick(ValuePoint(grid, Codec));
         auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
         ASSERT_TRUE(combo && combo->DroppedDown());
         UserClick(ItemPoint(combo, 0));
       }},
      {"a list opened and closed by keys",
       [&] {
         UserClick(ValuePoint(grid, Codec));
         Press(VK_F4);
         Press(VK_ESCAPE);
       }},
      {"a list opened by the mouse and closed by Escape",
       [&] {
         UserClick(ValuePoint(grid, Codec));
         UserClick(ValuePoint(grid, Codec));
         Press(VK_ESCAPE);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UserClick(ValuePoint(grid, Rate));
    Press(VK_RETURN);
    c.Reach();
    ASSERT_EQ(grid->FocusedRow(), Codec);
    const String before = VarToStr(Codec->Properties()->Value());
    auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
    const String text = combo ? combo->Text() : String();
    Press(VK_DOWN);
    EXPECT_EQ(grid->FocusedRow(), Size);
    EXPECT_EQ(VarToStr(Codec->Properties()->Value()), before);
    if (combo) {
      EXPECT_EQ(S(combo->Text()), S(text));
    }
  }
  // an open list
  UserClick(ValuePoint(grid, Codec));
  auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_NE(combo, nullptr);
  const Integer first = combo->ItemIndex();
  UserClick(ValuePoint(grid, Codec));
  ASSERT_TRUE(combo->DroppedDown());
  Press(VK_DOWN);
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(grid->FocusedRow(), Codec);
  Press(VK_RETURN);
  EXPECT_EQ(combo->ItemIndex(), first + 1);
  EXPECT_EQ(grid->FocusedRow(), Codec);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The keyboard alone, from a row reached with Down: the row's editor opens
// on Enter or F2 (or a typed letter, which drops the list at once), and only
// the open editor drops its list on F4 or Alt+Down; an arrow and Enter pick
// the item, the next Enter posts it.
TEST_F(VerticalGridRoad, TheKeyboardAloneDropsARowsListAndPicksFromIt) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocus();
  Application->ProcessMessages();
  struct TCase {
    const char* Name;
    std::function<void()> Open;  // shows the editor
    std::function<void()> Drop;  // drops its list
  };
  const std::vector<TCase> cases = {
      {"Enter, F4", [&] { Press(VK_RETURN); }, [&] { Press(VK_F4); }},
      {"F2, Alt+Down", [&] { Press(VK_F2); }, [&] { AltDown(); }},
      {"Enter, Alt+Down", [&] { Press(VK_RETURN); }, [&] { AltDown(); }},
      {"F2, F4", [&] { Press(VK_F2); }, [&] { Press(VK_F4); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Codec->Properties()->SetValue(Variant(String(u"MPEG-4")));
    grid->SetFocusedRow(grid->FirstVisibleRow());
    Application->ProcessMessages();
    ASSERT_FALSE(grid->IsEditing());
    Press(VK_DOWN);
    ASSERT_EQ(grid->FocusedRow(), Codec);
    // F4 is the editor's key: a row without an open editor keeps it closed
    Press(VK_F4);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->FocusedRow(), Codec);
    c.Open();
    auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
    ASSERT_TRUE(combo && grid->IsEditing());
    EXPECT_FALSE(combo->DroppedDown());
    c.Drop();
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(IsWindowVisible(combo->PopupWindow()->Handle()));
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(S(combo->Text()), "H.264");
    EXPECT_EQ(grid->FocusedRow(), Codec);
    Press(VK_RETURN);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(S(VarToStr(Codec->Properties()->Value())), "H.264");
  }
  // without an open editor Alt+Down is Down to the grid: the next row
  grid->SetFocusedRow(Codec);
  Application->ProcessMessages();
  AltDown();
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(grid->FocusedRow(), Size);
  // a typed letter opens the editor with its list dropped at the item
  grid->SetFocusedRow(Rate);
  Application->ProcessMessages();
  Drv->TypeText(u"4");
  Application->ProcessMessages();
  auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
  ASSERT_TRUE(combo && combo->DroppedDown());
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(S(combo->Text()), "48000");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
