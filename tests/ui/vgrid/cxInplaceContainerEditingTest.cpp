// In-place editing on the test control: when the editing controller makes,
// keeps and closes an editor, and what the control controller does with the
// keys, clicks and focus of a user.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Variants.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "tests/ui/vgrid/VGridFixture.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "tests/support/TextOf.h"

namespace {

// The tests drive the grid with simulated keys and clicks from Drv, or call the controllers
// directly, then pump the message queue so that posted messages are handled before anything is
// checked. Exceptions that reach Application are gathered in Errors, so a test can tell a reported
// failure from silence.
class cxInplaceContainerEditingTest : public VGridFixture {
 protected:
  void SetUp() override {
    VGridFixture::SetUp();
    // Application reports an exception here instead of showing it to a user, so a failing editor
    // does not stop the message loop. The handler captures this fixture and so must be taken off
    // again in TearDown.
    Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(S(E.Message())); };
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture and must be gone before the base class tears
    // down the form. The clock is released here too, so a test that drives it need not do so
    // itself, even when an ASSERT ends it early.
    Application->OnException = nullptr;
    qvClock::Drive(false);
    VGridFixture::TearDown();
  }
  // Three text columns "AVI", "MKV", "MP4" in the focused record, and a
  // plain edit beside the grid to take the focus away.
  TTestGrid* TextGrid() {
    // Call it once in a test: it appends to Columns and replaces Other. Columns[i] is the i-th row
    // of the grid, which CellPoint relies on, and its value is stored in record 0.
    TTestGrid* grid = NewGrid();
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(220, 10, 80, 20);
    const char16_t* values[] = {u"AVI", u"MKV", u"MP4"};
    for (const char16_t* value : values) {
      TTestColumn* column = NewColumn(grid, u"TcxTextEditProperties");
      Columns.push_back(column);
      column->SetValue(0, Variant(String(value)));
    }
    // The record and the keyboard focus are both in place before the grid is returned, since
    // ShowEdit makes no editor for a grid without the focus.
    grid->Controller()->SetFocusedRecordIndex(0);
    grid->SetFocus();
    Application->ProcessMessages();
    return grid;
  }
  static TcxEditingController* Editing(TTestGrid* AGrid) { return AGrid->Controller()->EditingController(); }
  // The cast gives null both when no editor is open and when the open one is not a text editor, so
  // callers check the result before using it.
  static TcxCustomTextEdit* Editor(TTestGrid* AGrid) {
    return dynamic_cast<TcxCustomTextEdit*>(Editing(AGrid)->Edit());
  }
  // The middle of a column's cell, on the screen.
  static TPoint CellPoint(TTestGrid* AGrid, Integer AIndex) {
    // Rows are taken to be 20 pixels high and stacked from the top of the client area: index 2
    // gives y = 2 * 20 + 10 = 50, halfway between 40 and 60.
    return AGrid->ClientToScreen(TPoint{60, AIndex * 20 + 10});
  }
  void ClickCell(TTestGrid* AGrid, Integer AIndex, TMouseButton AButton = mbLeft) {
    const TPoint p = CellPoint(AGrid, AIndex);
    Drv->Click(p.X, p.Y, AButton);
    Application->ProcessMessages();
  }
  // The message pump runs before this returns, so a modifier key held down around the call is
  // still down when the key is handled.
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  // The key as the editor's key-down handler leaves it.
  static WORD EditorKeyDown(TcxCustomEdit* AEdit, WORD AKey, TShiftState AShift = {}) {
    // The handler is called directly, without a keyboard message, and changes the local AKey. A
    // result of 0 means the editor's side consumed the key; an unchanged code means it was left
    // for others.
    AEdit->OnKeyDown()(AEdit, AKey, AShift);
    return AKey;
  }

  // Messages are kept in order of arrival. Tests that expect a failure count them or clear them
  // between steps; the others check at the end that none came.
  std::vector<std::string> Errors;
  std::vector<TTestColumn*> Columns;
  TEdit* Other = nullptr;
};

// ---- the editing controller ----

TEST_F(cxInplaceContainerEditingTest, AnEditorIsMadeOnlyForTheFocusedControlAndReactivatedOnlyWhenAsked) {
  TTestGrid* grid = TextGrid();
  std::vector<TcxCustomEdit*> inits;
  grid->SetOnInitEdit([&](TObject*, TObject*, TcxCustomEdit* AEdit) { inits.push_back(AEdit); });
  Other->SetFocus();
  Application->ProcessMessages();
  // The focus is in Other at this point, so the call has to come back quietly with no editor and
  // no editing state.
  Editing(grid)->ShowEdit(Columns[0]);
  EXPECT_EQ(Editing(grid)->Edit(), nullptr);
  EXPECT_FALSE(grid->Controller()->IsEditing());

  grid->SetFocus();
  Application->ProcessMessages();
  Editing(grid)->ShowEdit(Columns[0]);
  TcxCustomTextEdit* edit = Editor(grid);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(grid->Controller()->GetEditingItem(), Columns[0]);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Parent(), grid);
  EXPECT_EQ(edit->BoundsRect(), grid->Controller()->GetFocusedCellViewInfo(Columns[0])->GetEditRect());
  EXPECT_EQ(S(edit->Text()), "AVI");
  // Activation selects the whole text, here the three characters of "AVI", so the first key typed
  // replaces the old value.
  EXPECT_EQ(edit->SelLength(), 3);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0], edit);
  EXPECT_TRUE(VarIsStr(Columns[0]->GetEditValue()));

  // the open editor is not activated again by the keyboard, only by the mouse
  edit->SetSelStart(1);
  // The selection is emptied so that a new activation can be seen: 0 means the editor was left as
  // it was, 3 means it was activated and selected its text again.
  edit->SetSelLength(0);
  Editing(grid)->ShowEdit(Columns[0]);
  EXPECT_EQ(edit->SelLength(), 0);
  // The overload with a shift state and a position is the mouse's way in. It selects the text
  // again but does not run OnInitEdit again, so inits still holds one entry.
  Editing(grid)->ShowEdit(Columns[0], TShiftState{}, -1, -1);
  EXPECT_EQ(edit->SelLength(), 3);
  EXPECT_EQ(inits.size(), 1u);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(cxInplaceContainerEditingTest, EscapeIsConsumedOnlyWhenItDiscardsAChange) {
  TTestGrid* grid = TextGrid();
  Editing(grid)->ShowEdit(Columns[1]);
  TcxCustomTextEdit* edit = Editor(grid);
  ASSERT_NE(edit, nullptr);
  // Nothing was typed, so Escape closes the editor but the key code comes back unchanged. The
  // editor is hidden and not destroyed, which is why edit can still be asked for Visible below.
  EXPECT_EQ(EditorKeyDown(edit, VK_ESCAPE), VK_ESCAPE);
  EXPECT_FALSE(grid->Controller()->IsEditing());
  EXPECT_EQ(Editing(grid)->Edit(), nullptr);
  EXPECT_FALSE(edit->Visible());

  Editing(grid)->ShowEdit(Columns[1]);
  ASSERT_EQ(Editor(grid), edit);
  // The reopened editor has its text selected, so typing replaces "MKV" and the text becomes
  // "WEBM", not "MKVWEBM". That makes a change for Escape to discard.
  Drv->TypeText(u"WEBM");
  Application->ProcessMessages();
  EXPECT_EQ(S(edit->Text()), "WEBM");
  EXPECT_EQ(EditorKeyDown(edit, VK_ESCAPE), 0);
  EXPECT_FALSE(grid->Controller()->IsEditing());
  EXPECT_EQ(S(VarToStr(Columns[1]->GetValue(0))), "MKV");
  // the editor object stays in the list for the next time
  EXPECT_EQ(Editing(grid)->EditList()->FindEdit(Columns[1]->Properties()), edit);
}

TEST_F(cxInplaceContainerEditingTest, EnterPostsTheValueAndTheEditorsEventsReachTheControl) {
  TTestGrid* grid = TextGrid();
  std::vector<std::string> events;
  // The item's own handlers and the control's events write to one list, so the order between them
  // can be checked: for a change and for a posted value alike, the properties' handler runs before
  // the control's event.
  Columns[2]->Properties()->SetOnChange([&](TObject*) { events.push_back("properties change"); });
  Columns[2]->Properties()->SetOnEditValueChanged([&](TObject* Sender) {
    events.push_back(std::string("properties value ") + (Sender == Editing(grid)->Edit() ? "editor" : "other"));
  });
  grid->SetOnEditChanged([&](TObject*, TcxCustomInplaceEditContainer* AItem) {
    events.push_back(std::string("control change ") + (AItem == Columns[2] ? "item" : "other"));
  });
  grid->SetOnEditValueChanged([&](TObject*, TcxCustomInplaceEditContainer* AItem) {
    events.push_back(std::string("control value ") + (AItem == Columns[2] ? "item" : "other"));
  });
  grid->SetOnEdited([&](TObject*, TcxCustomInplaceEditContainer*) { events.push_back("edited"); });
  Editing(grid)->ShowEdit(Columns[2]);
  TcxCustomTextEdit* edit = Editor(grid);
  ASSERT_NE(edit, nullptr);
  Drv->TypeText(u"M");
  Application->ProcessMessages();
  Press(VK_RETURN);
  EXPECT_FALSE(grid->Controller()->IsEditing());
  EXPECT_EQ(S(VarToStr(Columns[2]->GetValue(0))), "M");
  EXPECT_TRUE(grid->Focused());
  // Only the first four entries and the last are fixed. Others may come between them, so the count
  // is a lower bound that keeps the indexing below in range.
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[0], "properties change");
  EXPECT_EQ(events[1], "control change item");
  EXPECT_EQ(events[2], "properties value editor");
  EXPECT_EQ(events[3], "control value item");
  EXPECT_EQ(events.back(), "edited");
  // the properties have their own handlers back
  EXPECT_TRUE(edit->Properties()->OnChange());
  // During editing a change also raised the control's event after the properties' handler. If that
  // link were still in place, the last entry here would be "control change item".
  edit->Properties()->OnChange()(edit);
  EXPECT_EQ(events.back(), "properties change");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(cxInplaceContainerEditingTest, EditingEndsWithTheItemsPropertiesOrItsEditingFlag) {
  TTestGrid* grid = TextGrid();
  Editing(grid)->ShowEdit(Columns[0]);
  TcxCustomEdit* edit = Editing(grid)->Edit();
  ASSERT_NE(edit, nullptr);
  // Removing the editor by its properties closes it and takes it out of the edit list as well,
  // unlike Escape, which leaves it there for reuse. The edit pointer is not used after this.
  Editing(grid)->RemoveEdit(Columns[0]->Properties());
  EXPECT_FALSE(grid->Controller()->IsEditing());
  EXPECT_EQ(Editing(grid)->Edit(), nullptr);
  EXPECT_EQ(Editing(grid)->EditList()->Count(), 0);

  Columns[1]->SetEditing(true);
  EXPECT_TRUE(Columns[1]->IsEditing());
  ASSERT_NE(Editing(grid)->Edit(), nullptr);
  Columns[1]->SetEditing(false);
  EXPECT_FALSE(grid->Controller()->IsEditing());
  EXPECT_EQ(Editing(grid)->Edit(), nullptr);
  // an item that may not be edited gets no editor
  Columns[2]->Options()->SetEditing(false);
  Columns[2]->SetEditing(true);
  EXPECT_FALSE(Columns[2]->IsEditing());
  // Columns[1] got the focus when its editing was switched on above. A refused SetEditing(true)
  // does not move the focus to the refused item.
  EXPECT_EQ(grid->Controller()->FocusedItem(), Columns[1]);
  // nor one the control's OnEditing refuses
  grid->SetOnEditing([](TObject*, TObject*, bool& Allow) { Allow = false; });
  Columns[0]->SetEditing(true);
  EXPECT_FALSE(Columns[0]->IsEditing());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(cxInplaceContainerEditingTest, LeavingTheControlHidesTheEditorUnlessItIsAlwaysShown) {
  TTestGrid* grid = TextGrid();
  Editing(grid)->ShowEdit(Columns[0]);
  Drv->TypeText(u"OGG");
  Application->ProcessMessages();
  // Moving the focus away posts the typed text before the editor closes, so "OGG" ends up in the
  // record, where Escape would have dropped it.
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(grid->Controller()->IsEditing());
  EXPECT_EQ(S(VarToStr(Columns[0]->GetValue(0))), "OGG");

  // With this option the grid opens the editor itself when it gets the focus, without a ShowEdit
  // call, and the same editor object stays open after the focus has gone to Other.
  grid->OptionsBehavior()->SetAlwaysShowEditor(true);
  grid->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Controller()->IsEditing());
  TcxCustomEdit* edit = Editing(grid)->Edit();
  EXPECT_TRUE(edit->Focused());
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(grid->Controller()->IsEditing());
  EXPECT_EQ(Editing(grid)->Edit(), edit);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(cxInplaceContainerEditingTest, ALookAndFeelChangeKeepsTheTypedValueAndReopensTheEditor) {
  TTestGrid* grid = TextGrid();
  Editing(grid)->ShowEdit(Columns[0]);
  Drv->TypeText(u"OGG");
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Controller()->IsEditing());
  // The new kind is chosen to differ from the current one, whichever that is, so that there is a
  // real change to react to.
  grid->LookAndFeel()->SetKind(grid->LookAndFeel()->Kind() == lfFlat ? lfStandard : lfFlat);
  Application->ProcessMessages();
  EXPECT_EQ(S(VarToStr(Columns[0]->GetValue(0))), "OGG");
  EXPECT_EQ(grid->Controller()->GetEditingItem(), Columns[0]);
  // The editor is fetched anew and not compared with an earlier pointer: the test asks for an open
  // editor on the same item, not for the same object.
  ASSERT_NE(Editing(grid)->Edit(), nullptr);
  EXPECT_TRUE(Editing(grid)->Edit()->Visible());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(cxInplaceContainerEditingTest, AnAutomaticDragStartClosesTheEditorKeepingItsValue) {
  TTestGrid* grid = TextGrid();
  Editing(grid)->ShowEdit(Columns[0]);
  Drv->TypeText(u"OGG");
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Controller()->IsEditing());
  grid->BeginAutoDrag();
  EXPECT_FALSE(grid->Controller()->IsEditing());
  EXPECT_EQ(S(VarToStr(Columns[0]->GetValue(0))), "OGG");
  // the framework drag waits for the mouse to pass the threshold
  EXPECT_TRUE(grid->Dragging());
  // The drag is ended without a drop, so it does not outlast the test.
  grid->EndDrag(false);
  EXPECT_FALSE(grid->Dragging());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(cxInplaceContainerEditingTest, AnInvalidValueKeepsTheFocusInTheEditor) {
  TTestGrid* grid = TextGrid();
  // Validation fails whatever the value is, so each attempt to leave the editor is refused until
  // Escape discards the text.
  Columns[0]->Properties()->SetOnValidate([](TObject*, Variant&, String& AErrorText, bool& AError) {
    AError = true;
    AErrorText = u"Not a container";
  });
  Editing(grid)->ShowEdit(Columns[0]);
  TcxCustomEdit* edit = Editing(grid)->Edit();
  ASSERT_NE(edit, nullptr);
  Drv->TypeText(u"XYZ");
  Application->ProcessMessages();
  // The click would move the focus to Columns[1], but the editor has to post first and cannot. The
  // error is reported, item and focus stay, and the record still holds "AVI".
  ClickCell(grid, 1);
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ(Errors.front(), "Not a container");
  EXPECT_TRUE(grid->Controller()->IsEditing());
  EXPECT_EQ(grid->Controller()->FocusedItem(), Columns[0]);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(S(VarToStr(Columns[0]->GetValue(0))), "AVI");

  // leaving the grid with it brings the focus back to the editor
  Errors.clear();
  Other->SetFocus();
  Application->ProcessMessages();
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ(Errors.front(), "Not a container");
  EXPECT_TRUE(grid->Controller()->IsEditing());
  EXPECT_TRUE(edit->Focused());
  // Escape gives the value up and the editor with it
  EXPECT_EQ(EditorKeyDown(edit, VK_ESCAPE), 0);
  EXPECT_FALSE(grid->Controller()->IsEditing());
  // Closing the editor by Escape also clears the exit error, so a later attempt to leave does not
  // start from the old failure.
  EXPECT_FALSE(Editing(grid)->IsErrorOnEditExit());
  EXPECT_EQ(S(VarToStr(Columns[0]->GetValue(0))), "AVI");
}

// A failure while the editor is hidden on leaving it keeps the editor with
// the focus; a press on the grid that fails so is not taken by the grid.
TEST_F(cxInplaceContainerEditingTest, AFailureOnLeavingTheEditorKeepsItAndTheGridIgnoresThePress) {
  qvClock::Drive(true);  // each click a click of its own, never the second of a double click
  TTestGrid* grid = TextGrid();
  // The handler captures this flag by reference, so clearing it further down lets the same editor
  // close without a change of handler.
  bool refuse = true;
  grid->SetOnEdited([&](TObject*, TcxCustomInplaceEditContainer*) {
    if (refuse) throw Exception(u"Cannot store the value");
  });
  Editing(grid)->ShowEdit(Columns[0]);
  TcxCustomEdit* edit = Editing(grid)->Edit();
  ASSERT_NE(edit, nullptr);
  Drv->TypeText(u"XYZ");
  Application->ProcessMessages();
  Other->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(Errors, std::vector<std::string>{"Cannot store the value"});
  EXPECT_TRUE(grid->Controller()->IsEditing());
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(Editing(grid)->IsErrorOnEditExit());
  // a press on another cell: the editor fails to go once more, and the press stays unused
  qvClock::Advance(1'000'000);
  ClickCell(grid, 1);
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(grid->Controller()->FocusedItem(), Columns[0]);
  EXPECT_EQ(Editing(grid)->Edit(), edit);
  EXPECT_TRUE(edit->Focused());
  // once the editor goes the grid takes the press
  refuse = false;
  qvClock::Advance(1'000'000);
  // With the handler no longer throwing, this one click posts "XYZ", closes the old editor and
  // moves the focus to Columns[1]. Errors stays at 2, from the two earlier failures.
  ClickCell(grid, 1);
  EXPECT_FALSE(Editing(grid)->IsErrorOnEditExit());
  EXPECT_EQ(grid->Controller()->FocusedItem(), Columns[1]);
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(S(VarToStr(Columns[0]->GetValue(0))), "XYZ");
}

// ---- the control controller ----

// Tab and Enter step through the cells; on the last cell (the first, with
// Shift) they leave the grid for the form's next (previous) control in tab
// order, which the form finds as a dialog does.
TEST_F(cxInplaceContainerEditingTest, TabAndEnterMoveThroughTheCellsAndTheLastCellHandsTheFocusOn) {
  TTestGrid* grid = TextGrid();
  auto* third = new TEdit(Form);
  third->SetParent(Form);
  third->SetBounds(220, 40, 80, 20);
  // Without the immediate editor, moving the focus opens no editor, so the keys below reach the
  // grid itself until Enter opens one.
  grid->OptionsBehavior()->SetImmediateEditor(false);
  grid->OptionsBehavior()->SetGoToNextCellOnTab(true);
  grid->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  // each row of the test control has one cell: Tab goes on to the next row
  grid->OptionsBehavior()->SetFocusCellOnCycle(true);
  TcxCustomControlController* controller = grid->Controller();
  controller->SetFocusedItem(Columns[0]);
  // From row 0 the first two presses reach rows 1 and 2. The third finds no further cell: the
  // focused item stays Columns[2] while the keyboard focus goes to Other.
  Press(VK_TAB);
  EXPECT_EQ(controller->FocusedItem(), Columns[1]);
  Press(VK_TAB);
  EXPECT_EQ(controller->FocusedItem(), Columns[2]);
  EXPECT_TRUE(grid->Focused());
  Press(VK_TAB);
  EXPECT_EQ(controller->FocusedItem(), Columns[2]);
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Form->ActiveControl(), Other);
  // Shift+Tab on the first cell goes back past the grid: to the last control.
  grid->SetFocus();
  Application->ProcessMessages();
  controller->SetFocusedItem(Columns[0]);
  Drv->KeyDown(VK_SHIFT);
  Press(VK_TAB);
  Drv->KeyUp(VK_SHIFT);
  EXPECT_EQ(controller->FocusedItem(), Columns[0]);
  EXPECT_TRUE(third->Focused());
  // Enter on the last cell leaves as Tab does, where it opens no editor.
  grid->SetFocus();
  Application->ProcessMessages();
  // Enter on an editable item would open its editor, so editing is switched off to make Enter a
  // plain move. It is switched on again afterwards because the last step expects an editor on this
  // column.
  Columns[2]->Options()->SetEditing(false);
  controller->SetFocusedItem(Columns[2]);
  Press(VK_RETURN);
  EXPECT_FALSE(controller->IsEditing());
  EXPECT_TRUE(Other->Focused());
  Columns[2]->Options()->SetEditing(true);
  controller->SetFocusedItem(Columns[0]);
  // Ctrl+Tab is left alone
  grid->SetFocus();
  Drv->KeyDown(VK_CONTROL);
  Press(VK_TAB);
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  EXPECT_EQ(controller->FocusedItem(), Columns[0]);
  EXPECT_TRUE(grid->Focused());

  // Enter opens the editor of an item that can be edited, else it moves on
  grid->SetFocus();
  Application->ProcessMessages();
  Columns[0]->Options()->SetEditing(false);
  // Columns[0] cannot be edited, so the first Enter moves to Columns[1] and opens nothing. The
  // second Enter finds an editable item and opens its editor without moving.
  Press(VK_RETURN);
  EXPECT_EQ(controller->FocusedItem(), Columns[1]);
  EXPECT_FALSE(controller->IsEditing());
  Press(VK_RETURN);
  EXPECT_EQ(controller->FocusedItem(), Columns[1]);
  EXPECT_EQ(controller->GetEditingItem(), Columns[1]);
  // Enter in the editor posts and opens the next cell's editor
  Drv->TypeText(u"X");
  Press(VK_RETURN);
  EXPECT_EQ(S(VarToStr(Columns[1]->GetValue(0))), "X");
  EXPECT_EQ(controller->GetEditingItem(), Columns[2]);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(cxInplaceContainerEditingTest, ArrowsAreConsumedWhetherOrNotTheFocusMoves) {
  TTestGrid* grid = TextGrid();
  TcxCustomControlController* controller = grid->Controller();
  controller->SetFocusedItem(Columns[0]);
  // Each row gives a key and the item expected to be focused after it. The focus carries over from
  // row to row, so the order matters: Down goes 0 to 1 to 2 and then stays at 2, and Up returns to
  // 1.
  struct Case {
    Word Key;
    TcxCustomInplaceEditContainer* Focused;
  } cases[] = {{VK_LEFT, Columns[0]}, {VK_RIGHT, Columns[0]}, {VK_UP, Columns[0]}, {VK_DOWN, Columns[1]},
               {VK_DOWN, Columns[2]}, {VK_DOWN, Columns[2]},  {VK_UP, Columns[1]}};
  for (const Case& c : cases) {
    Word key = c.Key;
    // The key is passed by reference and set to 0 when consumed, which holds even for Left and
    // Right, and for Up on the first row, where the focus cannot move.
    controller->KeyDown(key, {});
    EXPECT_EQ(key, 0);
    EXPECT_EQ(controller->FocusedItem(), c.Focused);
  }
  // a row whose cells are no tab stops is no place to go
  Columns[1]->Options()->SetTabStop(false);
  controller->SetFocusedItem(Columns[0]);
  // The next row down is Columns[1], which is no longer a tab stop. The call returns false and
  // leaves the focus on Columns[0] instead of skipping ahead.
  EXPECT_FALSE(controller->Navigator()->FocusNextCell(true, true, {}));
  EXPECT_EQ(controller->FocusedItem(), Columns[0]);
  // cycling through the cells passes over it
  grid->OptionsBehavior()->SetFocusCellOnCycle(true);
  EXPECT_TRUE(controller->Navigator()->FocusNextCell(true, false, {}));
  EXPECT_EQ(controller->FocusedItem(), Columns[2]);
}

TEST_F(cxInplaceContainerEditingTest, ASecondClickOpensTheEditorAfterTheDoubleClickTime) {
  TTestGrid* grid = TextGrid();
  grid->OptionsBehavior()->SetImmediateEditor(false);
  // From here time moves only through Advance, so the test decides whether two clicks count as a
  // double click and when the editor's timer runs out.
  qvClock::Drive(true);
  TcxCustomControlController* controller = grid->Controller();
  // The double click time is in milliseconds and the clock steps in microseconds. A setting of 500
  // gives (500 + 50) * 1000 = 550000, which is 50 ms past the limit.
  const Int64 wait = Int64(GetDoubleClickTime() + 50) * 1000;
  ClickCell(grid, 1);
  EXPECT_EQ(controller->FocusedItem(), Columns[1]);
  EXPECT_FALSE(controller->IsEditing());
  qvClock::Advance(wait);
  Application->ProcessMessages();
  EXPECT_FALSE(controller->IsEditing());
  // The cell is already focused, so this click starts the timer instead of opening the editor at
  // once: it could still turn out to be the first half of a double click.
  ClickCell(grid, 1);
  EXPECT_FALSE(controller->IsEditing());
  EXPECT_TRUE(Editing(grid)->IsEditShowingTimerRunning());
  qvClock::Advance(wait);
  Application->ProcessMessages();
  EXPECT_EQ(controller->GetEditingItem(), Columns[1]);
  EXPECT_FALSE(Editing(grid)->IsEditShowingTimerRunning());

  // a double click on the focused cell opens nothing
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(controller->IsEditing());
  // Enough time passes that the next click is not paired with the earlier ones. The two clicks
  // after it come with no time between them and so form a double click.
  qvClock::Advance(wait);
  ClickCell(grid, 1);
  ClickCell(grid, 1);
  EXPECT_TRUE(controller->IsDblClick());
  qvClock::Advance(wait);
  Application->ProcessMessages();
  EXPECT_FALSE(controller->IsEditing());

  // the middle button focuses nothing
  qvClock::Advance(wait);
  ClickCell(grid, 2, mbMiddle);
  EXPECT_EQ(controller->FocusedItem(), Columns[1]);
  // with the immediate editor a click opens the editor at once
  grid->OptionsBehavior()->SetImmediateEditor(true);
  qvClock::Advance(wait);
  ClickCell(grid, 2);
  EXPECT_EQ(controller->GetEditingItem(), Columns[2]);
  EXPECT_TRUE(Editing(grid)->Edit()->Focused());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(cxInplaceContainerEditingTest, EscapeCancelsTheRecordsEditAndTypingIntoAnEditedRecordOpensTheEditor) {
  TTestGrid* grid = TextGrid();
  grid->OptionsBehavior()->SetImmediateEditor(false);
  // With incremental search on, a typed letter would normally start a search. The last step shows
  // that a record already in edit state takes the letter into the cell's editor instead.
  grid->OptionsBehavior()->SetIncSearch(true);
  TcxCustomControlController* controller = grid->Controller();
  controller->SetFocusedItem(Columns[0]);
  grid->DataController()->Edit();
  EXPECT_TRUE(grid->DataController()->EditState().Contains(dceEdit));
  Press(VK_ESCAPE);
  EXPECT_TRUE(grid->DataController()->EditState().Empty());
  grid->DataController()->Edit();
  Drv->TypeText(u"W");
  Application->ProcessMessages();
  ASSERT_EQ(controller->GetEditingItem(), Columns[0]);
  EXPECT_EQ(S(Editor(grid)->Text()), "W");
  EXPECT_FALSE(controller->IsIncSearching());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(cxInplaceContainerEditingTest, IncrementalSearchFindsRecordsByTheTypedText) {
  TTestGrid* grid = TextGrid();
  grid->OptionsBehavior()->SetImmediateEditor(false);
  grid->OptionsBehavior()->SetIncSearch(true);
  TcxCustomDataController* data = grid->DataController();
  const char16_t* fruits[] = {u"apple", u"banana", u"blueberry", u"cherry"};
  for (Integer i = 0; i < 4; ++i) {
    // Record 0 already exists from TextGrid, so three records are appended and four are filled.
    // The order matters to the search, as two neighbouring values begin with "b".
    if (i > 0) data->AppendRecord();
    Columns[0]->SetValue(i, Variant(String(fruits[i])));
  }
  TcxCustomControlController* controller = grid->Controller();
  controller->SetFocusedRecordIndex(0);
  controller->SetFocusedItem(Columns[0]);
  Drv->TypeText(u"b");
  Application->ProcessMessages();
  EXPECT_TRUE(controller->IsIncSearching());
  EXPECT_EQ(S(controller->GetIncSearchText()), "b");
  EXPECT_EQ(controller->GetIncSearchingItem(), Columns[0]);
  EXPECT_EQ(controller->FocusedRecordIndex(), 1);
  auto ctrl = [&](uint8_t AKey) {
    Drv->KeyDown(VK_CONTROL);
    Press(AKey);
    Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  };
  // The search text "b" matches records 1 and 2, "banana" and "blueberry". Ctrl+Down goes on to
  // the next match and Ctrl+Up returns to the one before, with the text unchanged.
  ctrl(VK_DOWN);
  EXPECT_EQ(controller->FocusedRecordIndex(), 2);
  ctrl(VK_UP);
  EXPECT_EQ(controller->FocusedRecordIndex(), 1);
  // The text grows to "bl", which "banana" no longer matches, so the focus moves on to
  // "blueberry".
  Drv->TypeText(u"l");
  Application->ProcessMessages();
  EXPECT_EQ(S(controller->GetIncSearchText()), "bl");
  EXPECT_EQ(controller->FocusedRecordIndex(), 2);
  // Shortening the text to "b" does not search again from the top: "blueberry" still matches, so
  // the focus stays on record 2 and does not return to "banana".
  Press(VK_BACK);
  EXPECT_EQ(S(controller->GetIncSearchText()), "b");
  EXPECT_EQ(controller->FocusedRecordIndex(), 2);
  Press(VK_ESCAPE);
  EXPECT_FALSE(controller->IsIncSearching());
  EXPECT_EQ(controller->FocusedRecordIndex(), 2);
  EXPECT_EQ(controller->FocusedItem(), Columns[0]);
  EXPECT_FALSE(controller->IsEditing());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(cxInplaceContainerEditingTest, APressOnADrawnButtonOpensTheEditorAndReachesTheButton) {
  TTestGrid* grid = TextGrid();
  grid->OptionsBehavior()->SetImmediateEditor(false);
  grid->LookAndFeel()->SetNativeStyle(false);
  grid->LookAndFeel()->SetKind(lfUltraFlat);
  TTestColumn* column = Columns[2];
  column->SetPropertiesClass(TcxButtonEditProperties::StaticClass());
  column->Options()->SetShowEditButtons(eisbAlways);
  Integer clicks = 0;
  column->Properties()->SetOnButtonClick([&](TObject*, Integer) { ++clicks; });
  // The properties class and the button option have just changed, so the layout is rebuilt before
  // the cell's view info is read for the button's place.
  grid->LayoutChanged();
  Application->ProcessMessages();
  TcxEditCellViewInfo* cell = grid->Controller()->GetFocusedCellViewInfo(column);
  ASSERT_TRUE(cell && cell->ViewInfo);
  ASSERT_EQ(cell->ViewInfo->ButtonCount(), 1);
  // The button's bounds are relative to the view info, so its Left and Top are added before the
  // conversion to the screen. A button from 80 to 96 in a view info at Left 20 has its middle at
  // (80 + 96) / 2 + 20 = 108.
  const TRect button = cell->ViewInfo->ButtonsInfo[0]->Bounds;
  const TPoint over = grid->ClientToScreen(TPoint{(button.Left + button.Right) / 2 + cell->ViewInfo->Left,
                                                  (button.Top + button.Bottom) / 2 + cell->ViewInfo->Top});
  // a press beside the button only focuses the cell
  ClickCell(grid, 1);
  EXPECT_FALSE(grid->Controller()->IsEditing());
  // A single click does both jobs: it opens the editor and is passed on to the button in it, so
  // the counter reads exactly 1.
  Drv->Click(over.X, over.Y);
  Application->ProcessMessages();
  EXPECT_EQ(grid->Controller()->GetEditingItem(), column);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(cxInplaceContainerEditingTest, TheEditValueIsNullOnceTheControlHasNoRecord) {
  TTestGrid* grid = TextGrid();
  grid->OptionsBehavior()->SetAlwaysShowEditor(true);
  Editing(grid)->ShowEdit(Columns[0]);
  ASSERT_TRUE(Columns[0]->IsEditing());
  // The record goes while the editor is open, and the always shown editor stays. Reading its edit
  // value must then give Null and report no error, though there is no record behind it.
  grid->DataController()->SetRecordCount(0);
  Application->ProcessMessages();
  EXPECT_TRUE(Columns[0]->IsEditing());
  EXPECT_TRUE(VarIsNull(Columns[0]->GetEditValue()));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(cxInplaceContainerEditingTest, AnEditorWhoseCellLeavesTheViewStaysFocusedOutOfSight) {
  TTestGrid* grid = TextGrid();
  Editing(grid)->ShowEdit(Columns[2]);
  TcxCustomEdit* edit = Editing(grid)->Edit();
  ASSERT_NE(edit, nullptr);
  const TRect placed = edit->BoundsRect();
  // At a height of 30 the rows from 0 and 20 are at least partly in view, but Columns[2] begins at
  // 40 and is not.
  grid->SetBounds(grid->Left(), grid->Top(), grid->Width(), 30);
  Application->ProcessMessages();
  // The editor is moved far to the right instead of being hidden, since a hidden control cannot
  // keep the keyboard focus.
  EXPECT_EQ(edit->Left(), 30000);
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(Columns[2]->IsEditing());
  // A height of 120 has room for all three rows again, and the editor returns to exactly the
  // bounds saved before the grid shrank.
  grid->SetBounds(grid->Left(), grid->Top(), grid->Width(), 120);
  Application->ProcessMessages();
  EXPECT_EQ(edit->BoundsRect(), placed);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(cxInplaceContainerEditingTest, LeavingTheControlDropsAnUntouchedInsertAndKeepsAChangedOne) {
  TTestGrid* grid = TextGrid();
  TcxCustomDataController* data = grid->DataController();
  // Insert adds a second record that nobody fills in. When the focus leaves, it is cancelled: the
  // count goes from 2 back to 1 and no edit state remains.
  data->Insert();
  ASSERT_EQ(data->GetRecordCount(), 2);
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(data->GetRecordCount(), 1);
  EXPECT_TRUE(data->EditState().Empty());

  grid->SetFocus();
  Application->ProcessMessages();
  data->Insert();
  // Setting a value marks the inserted record as changed, and this alone makes the outcome differ
  // from the first round: leaving the grid now keeps both records.
  data->SetEditValue(0, Variant(String(u"FLV")), evsValue);
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(data->GetRecordCount(), 2);
  // the data controller posts nothing at once here: the changed record stays inserted
  EXPECT_TRUE(data->EditState().Contains(dceInsert));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
