/*
 * Checks the vertical grid's columns through a test grid and column made by the fixture: how a
 * column obtains, replaces and shares its editor properties, and how its value type, index, stored
 * values and focus stay in step with the data controller and the controller. Later groups cover
 * cell buttons, measuring and bounds, and the control's option objects. Many tests set the grid's
 * Calculations counter to zero and then make one change, so the count read back is the number of
 * relayouts that change caused. Tables of cases are walked in order, and some rows depend on the
 * state left by the row before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "core/TypInfo.h"
#include "tests/support/TextOf.h"
#include "tests/ui/vgrid/VGridFixture.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

using cxInplaceContainerItemsTest = VGridFixture;

// ---- properties ----

TEST_F(cxInplaceContainerItemsTest, PropertiesClassNameMakesDropsOrKeepsTheProperties) {
  TTestGrid* grid = NewGrid();
  // SameObject tells whether the properties object present before the call survives it. Only
  // setting the class name already in effect keeps the object. Another class makes a new one, and
  // an unknown or empty name leaves none, which reads back as an empty class name.
  struct TCase {
    const char16_t* Before;
    const char16_t* Set;
    const char16_t* After;  // the class name read back
    bool SameObject;
  };
  const TCase cases[] = {
      {u"", u"TcxTestTextEditProperties", u"TcxTestTextEditProperties", false},
      {u"TcxTestTextEditProperties", u"TcxTestOtherEditProperties", u"TcxTestOtherEditProperties", false},
      {u"TcxTestTextEditProperties", u"TcxTestTextEditProperties", u"TcxTestTextEditProperties", true},
      {u"TcxTestTextEditProperties", u"TcxNoSuchEditProperties", u"", false},
      {u"TcxTestTextEditProperties", u"", u"", false},
  };
  for (const TCase& c : cases) {
    // The label shows both class names, for example "TcxTestTextEditProperties -> ", so a failure
    // inside the loop names its row.
    SCOPED_TRACE(std::string(StringToUTF8(String(c.Before) + u" -> " + c.Set)));
    TTestColumn* column = NewColumn(grid, c.Before);
    // a mark that a new properties object would not carry
    if (column->Properties()) column->Properties()->SetAutoSelect(false);
    column->SetPropertiesClassName(c.Set);
    EXPECT_EQ(column->PropertiesClassName(), String(c.After));
    // AutoSelect is False only on the marked object. For the row that sets the same name again the
    // mark is still there and the left side is true. A fresh object has AutoSelect True, and a
    // missing one ends the expression at the null test, so both give false.
    EXPECT_EQ(column->Properties() && !column->Properties()->AutoSelect(), c.SameObject);
    // The class and the object come and go together: one is null exactly when the other is.
    EXPECT_EQ(column->PropertiesClass() == nullptr, column->Properties() == nullptr);
    // no own properties and no default editor registered for strings: nothing in effect
    EXPECT_EQ(column->PropertiesValue(), column->Properties());
    // Deleting the column takes it out of the grid, so the next row starts with a new column
    // rather than one carrying this row's properties.
    delete column;
  }
}

// SetProperties copies values into the column's own object and does not take over the pointer
// passed in. Null has no values to copy, so it changes nothing, neither the object nor its
// settings.
TEST_F(cxInplaceContainerItemsTest, SettingNilPropertiesKeepsTheOwnOnes) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TcxCustomEditProperties* own = column->Properties();
  own->SetAutoSelect(false);
  column->SetProperties(nullptr);
  EXPECT_EQ(column->Properties(), own);
  EXPECT_FALSE(own->AutoSelect());
  // This object lives on the stack and has no owner, so the column must not hold on to it after
  // the call. The pointer comparison below shows that it does not.
  TcxTestTextEditProperties other(nullptr);
  // The column's own object has False at this point, so reading True from it afterwards can only
  // come from the copy.
  other.SetAutoSelect(true);
  column->SetProperties(&other);
  EXPECT_EQ(column->Properties(), own);
  EXPECT_TRUE(own->AutoSelect());
}

// Assign carries over the properties class, the value type and the display event. The editing
// event stays with the item it was set on.
TEST_F(cxInplaceContainerItemsTest, AssignCopiesTheDisplayEventButNotTheEditingOne) {
  TTestGrid* grid = NewGrid();
  TTestColumn* source = NewColumn(grid, u"TcxTestOtherEditProperties");
  TTestColumn* target = NewColumn(grid);
  Integer shown = 0, editedBySource = 0, editedByTarget = 0;
  source->SetOnGetEditProperties([&](TObject*, void*, TcxCustomEditProperties*&) { ++shown; });
  source->SetOnGetEditingProperties([&](TObject*, void*, TcxCustomEditProperties*&) { ++editedBySource; });
  // The target gets its own editing handler before Assign. If Assign copied that event, the
  // source's counter would rise below and this one would stay at zero.
  target->SetOnGetEditingProperties([&](TObject*, void*, TcxCustomEditProperties*&) { ++editedByTarget; });
  source->ItemDataBinding()->SetValueType(u"Integer");
  target->Assign(source);
  EXPECT_EQ(target->PropertiesClassName(), u"TcxTestOtherEditProperties");
  // Both columns have properties of the same class but separate objects, so a later change to one
  // does not reach the other.
  EXPECT_NE(target->Properties(), source->Properties());
  EXPECT_EQ(target->ItemDataBinding()->ValueType(), u"Integer");
  // the layout's cells ask for their properties too
  shown = 0;
  target->GetEditPropertiesFor(0);
  TcxCustomEditProperties* editing = target->Properties();
  // The second argument is passed by name and not as a temporary, and starts out as the target's
  // own properties.
  target->GetEditingPropertiesFor(0, editing);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(editedByTarget, 1);
  EXPECT_EQ(editedBySource, 0);
}

TEST_F(cxInplaceContainerItemsTest, AGetPropertiesEventAnsweringNilKeepsTheDefault) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TcxTestOtherEditProperties other(nullptr);
  // A non-null start value makes the later null check meaningful. The record index travels as a
  // pointer, so record 0 arrives as null, and without this mark an event that was not fired would
  // look the same.
  void* data = reinterpret_cast<void*>(1);
  column->SetOnGetEditProperties([&](TObject* Sender, void* AData, TcxCustomEditProperties*& AProperties) {
    EXPECT_EQ(Sender, column);
    data = AData;
    AProperties = nullptr;
  });
  // The handler set the reference to null, so the lookup falls back to the column's own properties
  // instead of returning null.
  EXPECT_EQ(column->GetEditPropertiesFor(0), column->Properties());
  EXPECT_EQ(data, nullptr);  // record 0
  column->SetOnGetEditProperties([&](TObject*, void*, TcxCustomEditProperties*& AProperties) { AProperties = &other; });
  // The handler's object is returned itself, not a copy, so the address can be compared.
  EXPECT_EQ(column->GetEditPropertiesFor(0), &other);
  // the answer is prepared with the item's default values
  EXPECT_EQ(other.IDefaultValuesProvider(), column->DataBinding()->DefaultValuesProvider());
}

TEST_F(cxInplaceContainerItemsTest, TheItemHooksOnlyPropertiesWithoutAChangeHandler) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TcxCustomEditProperties* own = column->Properties();
  // The column has already put its own change handler on the properties. That handler is what
  // turns a changed setting into a relayout of the grid.
  ASSERT_TRUE(own->OnPropertiesChanged());
  grid->Calculations = 0;
  // Negating the current value makes this a real change whatever the default is, and one change
  // must give one calculation.
  own->SetAutoSelect(!own->AutoSelect());
  EXPECT_EQ(grid->Calculations, 1);
  // a handler already there stays
  Integer told = 0;
  TTestColumn* other = NewColumn(grid);
  TNotifyEvent handler = [&](TObject*) { ++told; };
  // This replaces the hook the column had set. UpdateProperties then finds a handler present and
  // must leave it, so the toggle that follows reaches the test's handler once.
  other->Properties()->SetOnPropertiesChanged(handler);
  other->UpdateProperties();
  other->Properties()->SetAutoSelect(!other->Properties()->AutoSelect());
  EXPECT_EQ(told, 1);
}

TEST_F(cxInplaceContainerItemsTest, TheEffectivePropertiesComeFromTheRepositoryItemFirst) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* item = repository.CreateItem(TcxEditRepositoryItem::StaticClass());
  // The column still has its own properties here. The repository item takes precedence over them
  // without removing them, which is why they can come back into effect below.
  column->SetRepositoryItem(item);
  EXPECT_EQ(column->PropertiesValue(), item->Properties());
  // The column registers as a listener of the item. This link lets it hear of the item's
  // destruction.
  EXPECT_EQ(item->ListenerCount(), 1);
  // Destroying the item must clear the column's reference to it. A reference left behind would
  // point at freed memory when the effective properties are next read.
  delete item;
  EXPECT_EQ(column->RepositoryItem(), nullptr);
  EXPECT_EQ(column->PropertiesValue(), column->Properties());
}

TEST_F(cxInplaceContainerItemsTest, TheDefaultEditorOfTheValueTypeStandsInForMissingProperties) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid, u"");
  // With neither own properties, a repository item nor a registered default editor, there is
  // nothing to fall back on.
  EXPECT_EQ(column->PropertiesValue(), nullptr);
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* item = repository.CreateItem(TcxEditRepositoryItem::StaticClass());
  // The registry is shared by the whole process, while the item comes from a repository local to
  // this test. The entry is therefore taken out again before the repository goes out of scope, and
  // other tests that count on strings having no default editor are not affected.
  GetDefaultEditDataRepositoryItems()->RegisterItem(TcxStringValueType::Class(), 1, item);
  // The column already had no properties in effect before the registration, so it is told to work
  // them out again.
  column->UpdateProperties();
  EXPECT_EQ(column->PropertiesValue(), item->Properties());
  GetDefaultEditDataRepositoryItems()->UnregisterItem(TcxStringValueType::Class(), 1);
}

// ---- the value type ----

TEST_F(cxInplaceContainerItemsTest, ValueTypeReadsBackItsCaptionAndIsStoredOnlyWhenNotTheDefault) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TcxItemDataBinding* binding = column->ItemDataBinding();
  const TPropInfo* prop = GetPropInfo(binding, u"ValueType");
  // The property info is handed to IsStoredProp in the loop, so the test stops here if the
  // property is not published.
  ASSERT_TRUE(prop);
  struct TCase {
    const char16_t* Set;
    const char16_t* ReadBack;
    bool Stored;
  };
  // The rows run on one binding and build on each other. "NoSuchType" and the empty name read back
  // as Integer only because the row before left Integer in place. The last row returns to String,
  // which the check after the loop relies on.
  const TCase cases[] = {
      {u"String", u"String", false}, {u"Integer", u"Integer", true}, {u"NoSuchType", u"Integer", true},  // ignored
      {u"", u"Integer", true},       {u"String", u"String", false},
  };
  for (const TCase& c : cases) {
    binding->SetValueType(c.Set);
    EXPECT_EQ(binding->ValueType(), String(c.ReadBack));
    // String is the default type and is not written to the form. Integer differs from it and is.
    EXPECT_EQ(IsStoredProp(binding, prop), c.Stored);
    // The data controller keeps the type class by item index, and it must agree with the binding
    // after every row, including those whose name is ignored.
    EXPECT_EQ(grid->DataController()->GetItemValueTypeClass(column->ItemIndex()), binding->ValueTypeClass());
  }
  EXPECT_EQ(binding->ValueTypeClass(), TcxStringValueType::Class());
}

TEST_F(cxInplaceContainerItemsTest, AnItemReadFromAFormDescriptionGetsItsProperties) {
  ShowForm();
  // PropertiesClassName stands before Properties.AutoSelect in the text because the class name
  // creates the object that the second line writes into.
  ReadComponentFromText(
      u"object Settings: TForm\n"
      u"  object Grid: TTestGrid\n"
      u"    Width = 200\n    Height = 100\n"
      u"    object Format: TTestColumn\n"
      u"      PropertiesClassName = 'TcxTextEditProperties'\n"
      u"      Properties.AutoSelect = False\n"
      u"      DataBinding.ValueType = 'String'\n"
      u"    end\n"
      u"  end\n"
      u"end\n",
      Form);
  // The column is found through the form although it is nested in the grid, since the names in a
  // form description belong to the form being read.
  auto* column = dynamic_cast<TTestColumn*>(Form->FindComponent(u"Format"));
  ASSERT_TRUE(column);
  ASSERT_TRUE(dynamic_cast<TcxTextEditProperties*>(column->Properties()));
  EXPECT_FALSE(column->Properties()->AutoSelect());
  EXPECT_EQ(column->PropertiesValue(), column->Properties());
  // Loading must end with the same hook that a column made in code gets, or later changes to the
  // properties would not relayout the grid.
  EXPECT_TRUE(column->Properties()->OnPropertiesChanged());
  EXPECT_EQ(column->ItemDataBinding()->ValueType(), u"String");
  EXPECT_EQ(column->ItemDataBinding()->ValueTypeClass(), TcxStringValueType::Class());
  // The type was written out in the text, yet it equals the default. Whether it is stored depends
  // on the value and not on having been read.
  EXPECT_FALSE(IsStoredProp(column->ItemDataBinding(), GetPropInfo(column->ItemDataBinding(), u"ValueType")));
  EXPECT_TRUE(column->EditViewData());
}

// ---- values and numbering ----

TEST_F(cxInplaceContainerItemsTest, ItemsAreNumberedByTheirPlaceAfterAddsAndRemoves) {
  TTestGrid* grid = NewGrid();
  TTestColumn* a = NewColumn(grid);
  TTestColumn* b = NewColumn(grid);
  TTestColumn* c = NewColumn(grid);
  TcxCustomDataController* data = grid->DataController();
  EXPECT_EQ(a->ItemIndex(), 0);
  EXPECT_EQ(b->ItemIndex(), 1);
  EXPECT_EQ(c->ItemIndex(), 2);
  // The value is written while the column has index 2. After the middle column is deleted it must
  // be found under index 1, so the stored values move together with the numbering.
  c->SetValue(0, Variant(String(u"third")));
  delete b;
  EXPECT_EQ(grid->ContainerCount(), 2);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(data->GetItemCount(), 2);
  EXPECT_EQ(data->GetItem(1), c);
  EXPECT_EQ(data->GetItemID(c), 1);
  // An object that is not one of the grid's items has no ID and gives -1.
  EXPECT_EQ(data->GetItemID(grid), -1);
  EXPECT_EQ(c->GetValue(0).AsString(), u"third");
  // moved to another control and back: last again
  a->SetEditingControl(nullptr);
  EXPECT_EQ(a->ItemIndex(), -1);
  EXPECT_EQ(c->ItemIndex(), 0);
  a->SetEditingControl(grid);
  EXPECT_EQ(a->ItemIndex(), 1);
  EXPECT_EQ(data->GetItem(1), a);
  EXPECT_EQ(a->GetValueCount(), 1);
}

TEST_F(cxInplaceContainerItemsTest, TheEditValueIsUnassignedWhileNotEditing) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  column->SetValue(0, Variant(String(u"AVI")));
  EXPECT_FALSE(column->IsEditing());
  EXPECT_TRUE(VarIsEmpty(column->GetEditValue()));
  // With no edit in progress there is no editor to receive the value, so the record keeps "AVI".
  column->SetEditValue(Variant(String(u"MKV")));
  EXPECT_EQ(column->GetValue(0).AsString(), u"AVI");
  EXPECT_EQ(column->GetDisplayValue(column->Properties(), 0).AsString(), u"AVI");
  // without a focused record the editor cannot be given a value: the item
  // stays not editing and no editor is left behind
  EXPECT_THROW(column->SetEditing(true), Exception);
  EXPECT_FALSE(column->IsEditing());
  EXPECT_EQ(grid->Controller()->EditingController()->Edit(), nullptr);
  EXPECT_EQ(grid->Controller()->FocusedItem(), column);
}

TEST_F(cxInplaceContainerItemsTest, TheValueSourceOfAnItemIsItsPropertiesWhileFocused) {
  TTestGrid* grid = NewGrid();
  NewColumn(grid);
  NewColumn(grid, u"TcxTestOtherEditProperties");
  // Items are addressed by index in order of creation. The answer follows the properties class:
  // plain values for the text properties and keys for the other test class.
  EXPECT_EQ(grid->DataController()->GetItemValueSource(0), evsValue);
  EXPECT_EQ(grid->DataController()->GetItemValueSource(1), evsKey);
  // an item without any properties posts plain values rather than failing
  NewColumn(grid, u"");
  EXPECT_EQ(grid->DataController()->GetItemValueSource(2), evsValue);
}

// ---- the focus pair ----

TEST_F(cxInplaceContainerItemsTest, TheFocusPairFollowsItsSetters) {
  TTestGrid* grid = NewGrid();
  TTestColumn* a = NewColumn(grid);
  TTestColumn* b = NewColumn(grid);
  TcxCustomControlController* controller = grid->Controller();
  // Sets record and item in one step. The steps that follow each start from the focus left by the
  // one before, so their order matters.
  controller->SetFocusedRecordItem(0, a);
  EXPECT_EQ(controller->FocusedItem(), a);
  EXPECT_EQ(controller->FocusedRecordIndex(), 0);
  EXPECT_TRUE(controller->AllowCheckEdit());
  EXPECT_FALSE(controller->DisableCellsRefresh());
  EXPECT_TRUE(a->GetFocused());
  // a record outside the records changes nothing
  controller->SetFocusedRecordIndex(5);
  EXPECT_EQ(controller->FocusedRecordIndex(), 0);
  // unfocusing an item that is not focused leaves the focus
  b->SetFocused(false);
  EXPECT_EQ(controller->FocusedItem(), a);
  // an item that may not take the focus is refused
  b->Options()->SetFocusing(false);
  b->SetFocused(true);
  EXPECT_EQ(controller->FocusedItem(), a);
  // the focused item giving up focusing leaves none
  a->Options()->SetFocusing(false);
  EXPECT_EQ(controller->FocusedItem(), nullptr);
  // a removed item is no longer the focused one, nor are its cells left behind
  b->Options()->SetFocusing(true);
  b->SetFocused(true);
  EXPECT_EQ(controller->FocusedItem(), b);
  // The update lock holds back the relayout. The shorter cell list seen before EndUpdate must then
  // come from the deletion itself and not from a rebuilt layout, leaving just the cell of the
  // remaining column.
  grid->BeginUpdate();
  delete b;
  EXPECT_EQ(controller->FocusedItem(), nullptr);
  EXPECT_EQ(grid->ViewInfo()->EditCellViewInfoList().size(), 1u);
  grid->EndUpdate();
}

// ---- the form designer's selection ----

// Stands for a form designer's selection, recording what it is asked to drop.
class TRecordingSelection : public TcxCustomDesignSelectionHelper {
 public:
  using TcxCustomDesignSelectionHelper::TcxCustomDesignSelectionHelper;
  bool IsObjectSelected(TPersistent*) override { return false; }
  void Select(TPersistent*, TShiftState) override {}
  void SetSelection(TList*) override {}
  void UnselectObject(TPersistent* AObject) override { Unselected.push_back(AObject); }
  // Static because the control creates the helper through the class hook and the test has no
  // instance to ask. It outlives each helper, so a test has to clear it first.
  static inline std::vector<TPersistent*> Unselected;
};

TEST_F(cxInplaceContainerItemsTest, ADestroyedItemLeavesTheDesignersSelection) {
  TRecordingSelection::Unselected.clear();
  // The hook is global and decides which helper a control creates. The scope guard below resets it
  // to null even if a failed assertion leaves the test early.
  cxInplaceContainer::DesignSelectionHelperClass = [](TcxEditingControl* AControl) -> TcxCustomDesignSelectionHelper* {
    return new TRecordingSelection(AControl);
  };
  auto restore = ScopeExit([] { cxInplaceContainer::DesignSelectionHelperClass = nullptr; });
  TTestGrid* grid = NewGrid();
  TTestColumn* running = NewColumn(grid);
  // A control that is not being designed has no selection helper, so deleting its column reports
  // nothing.
  EXPECT_EQ(grid->Controller()->GetDesignSelectionHelper(), nullptr);
  delete running;
  EXPECT_TRUE(TRecordingSelection::Unselected.empty());

  grid->SetDesigning(true);
  // The window is created anew with the design flag set, and the messages are processed, before
  // the helper is expected to exist.
  grid->RecreateWnd();
  Application->ProcessMessages();
  ASSERT_NE(grid->DesignSelectionHelper(), nullptr);
  EXPECT_EQ(grid->Controller()->GetDesignSelectionHelper(), grid->DesignSelectionHelper());
  TTestColumn* designed = NewColumn(grid);
  delete designed;
  ASSERT_EQ(TRecordingSelection::Unselected.size(), 1u);
  EXPECT_EQ(TRecordingSelection::Unselected[0], designed);
  // The flag is taken back so that the grid is torn down as a running control.
  grid->SetDesigning(false);
}

}  // namespace

namespace {

using cxInplaceContainerCellTest = VGridFixture;

TEST_F(cxInplaceContainerCellTest, ACellDrawsItsButtonsByTheItemsAndTheControlsOptions) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TcxCustomControlController* controller = grid->Controller();
  controller->SetFocusedRecordItem(0, column);
  // a cell of the item that is not its cell in the focused record
  TcxEditCellViewInfo other(column);
  // The item's own setting wins over the control's. With eisbDefault the control decides, and
  // ecsbFocused is the one setting where the cell in the focused record and another cell of the
  // same item differ.
  struct TCase {
    TcxEditItemShowEditButtons Item;
    TcxEditingControlEditShowButtons Control;
    TcxEditButtonTransparency Focused, Other;
  };
  const TCase cases[] = {
      {eisbAlways, ecsbNever, ebtNone, ebtNone},
      {eisbNever, ecsbAlways, ebtHideInactive, ebtHideInactive},
      {eisbDefault, ecsbAlways, ebtNone, ebtNone},
      {eisbDefault, ecsbFocused, ebtNone, ebtHideInactive},
      {eisbDefault, ecsbNever, ebtHideInactive, ebtHideInactive},
  };
  for (const TCase& c : cases) {
    column->Options()->SetShowEditButtons(c.Item);
    grid->OptionsView()->SetShowEditButtons(c.Control);
    // Fetched after both options are set, so that the pointer belongs to the current layout and
    // not to cells from before the change.
    TcxEditCellViewInfo* focusedCell = controller->GetFocusedCellViewInfo(column);
    TcxEditCellViewInfo* otherCell = &other;
    ASSERT_TRUE(focusedCell);
    EXPECT_TRUE(focusedCell->GetFocused());
    EXPECT_FALSE(otherCell->GetFocused());
    EXPECT_EQ(focusedCell->GetButtonTransparency(), c.Focused) << int(c.Item) << " " << int(c.Control);
    EXPECT_EQ(otherCell->GetButtonTransparency(), c.Other) << int(c.Item) << " " << int(c.Control);
  }
}

// A cell that limits its own lines: the measurement asks the cell.
class TOwnLinesCell : public TcxEditCellViewInfo {
 public:
  using TcxEditCellViewInfo::TcxEditCellViewInfo;
  // Counts how often the limit is asked for, which shows that measuring goes through this override
  // and does not read the control's option directly.
  Integer GetMaxLineCount() override {
    ++Asked;
    return 1;
  }
  Integer Asked = 0;
};

TEST_F(cxInplaceContainerCellTest, TheMeasuredHeightTakesTheCellsOwnLineLimit) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TOwnLinesCell cell(column);
  cell.CellValue = Variant(String(u"MPEG-4"));
  column->GetCellHeight(&cell);
  column->GetCellWidth(&cell);
  // One question comes from the height and one from the width.
  EXPECT_EQ(cell.Asked, 2);
}

TEST_F(cxInplaceContainerCellTest, TopAndBottomBordersAddToTheMeasuredCellHeight) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  TcxEditCellViewInfo* cell = grid->Controller()->GetFocusedCellViewInfo(column);
  ASSERT_TRUE(cell);
  cell->CellValue = Variant(String(u"MPEG-4"));
  const Integer plain = column->GetCellHeight(cell);
  cell->CellBorders = TcxBorders{bLeft, bRight};
  EXPECT_EQ(column->GetCellHeight(cell), plain);
  // Only horizontal edges add height, one pixel each: a cell measuring 18 without borders measures
  // 20 with top and bottom, and still 18 with left and right.
  cell->CellBorders = TcxBorders{bTop, bBottom};
  EXPECT_EQ(column->GetCellHeight(cell), plain + 2);
  // the content loses a pixel on each bordered side only
  cell->CellBorders = TcxBorders{bLeft, bTop};
  // Left and top borders move those two edges of the content from 0 to 1, while right and bottom
  // stay at 100 and 20.
  cell->CalculateCellBounds(TRect{0, 0, 100, 20}, TRect{0, 0, 200, 200});
  EXPECT_EQ(cell->CellContentRect, (TRect{1, 1, 100, 20}));
  // outside the visible rectangle: invisible, with the empty clip rectangle
  cell->CalculateCellBounds(TRect{0, 300, 100, 320}, TRect{0, 0, 200, 200});
  EXPECT_FALSE(cell->ItemVisible);
  EXPECT_EQ(cell->ClipRect, TRect{});
}

TEST_F(cxInplaceContainerCellTest, FontAndLookAndFeelChangesRelayoutOnce) {
  TTestGrid* grid = NewGrid();
  NewColumn(grid);
  NewColumn(grid);
  grid->Calculations = 0;
  // With two columns present the count must still be one, so the relayout happens per control and
  // not per item.
  grid->Font()->SetSize(grid->Font()->Size() + 4);
  EXPECT_EQ(grid->Calculations, 1);
  EXPECT_FALSE(grid->ViewInfo()->GetState(cvis_StyleInvalid));
  grid->Calculations = 0;
  // Switches to whichever of the two kinds is not in use, so that the setter sees a real change.
  // The update lock must be fully released afterwards.
  grid->LookAndFeel()->SetKind(grid->LookAndFeel()->Kind() == lfFlat ? lfStandard : lfFlat);
  EXPECT_EQ(grid->Calculations, 1);
  EXPECT_EQ(grid->LockUpdate(), 0);
}

TEST_F(cxInplaceContainerCellTest, RangeRoutines) {
  struct TCase {
    Integer Value, Min, Max;
    bool InRange;
    Integer Corrected;
  };
  // Both bounds belong to the range, so 0 and 9 pass unchanged. Values outside are moved to the
  // nearer bound: -1 becomes 0 and 10 becomes 9.
  const TCase cases[] = {
      {5, 0, 9, true, 5}, {0, 0, 9, true, 0}, {9, 0, 9, true, 9}, {-1, 0, 9, false, 0}, {10, 0, 9, false, 9}};
  for (const TCase& c : cases) {
    EXPECT_EQ(cxInplaceContainer::ValueInRange(c.Value, c.Min, c.Max), c.InRange);
    // CorrectToRange changes its argument in place, so it works on a copy. Its result tells
    // whether the value was in range before the correction.
    Integer v = c.Value;
    EXPECT_EQ(cxInplaceContainer::CorrectToRange(v, c.Min, c.Max), c.InRange);
    EXPECT_EQ(v, c.Corrected);
  }
  EXPECT_EQ(cxInplaceContainer::SelectValue(true, 1, 2), 1);
  EXPECT_EQ(cxInplaceContainer::SelectValue(false, 1, 2), 2);
}

}  // namespace

namespace {

using cxInplaceContainerOptionsTest = VGridFixture;

TEST_F(cxInplaceContainerOptionsTest, TabReachesTheControlOnlyWithGoToNextCellOnTab) {
  TTestGrid* grid = NewGrid();
  EXPECT_EQ(grid->Keys(), (TcxKeys{kArrows, kChars}));
  grid->OptionsBehavior()->SetGoToNextCellOnTab(true);
  EXPECT_TRUE(grid->Keys().Contains(kTab));
  // A dialog sends this message to learn whether a control wants the Tab key for itself. Without
  // the flag, Tab moves on to the next control.
  EXPECT_EQ(grid->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, DLGC_WANTTAB);
  grid->OptionsBehavior()->SetGoToNextCellOnTab(false);
  EXPECT_FALSE(grid->Keys().Contains(kTab));
}

TEST_F(cxInplaceContainerOptionsTest, AssigningBehaviourOptionsLeavesSearchAndDragTextAlone) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewColumn(grid);
  // An options object without a control can hold settings and serve as the source of an
  // assignment.
  TcxControlOptionsBehavior source(nullptr);
  source.SetHintHidePause(2500);
  source.SetIncSearch(true);
  source.SetIncSearchItem(column);
  source.SetDragDropText(true);
  source.SetAlwaysShowEditor(true);
  source.SetImmediateEditor(false);
  grid->OptionsBehavior()->Assign(&source);
  TcxControlOptionsBehavior* target = grid->OptionsBehavior();
  EXPECT_EQ(target->HintHidePause(), 2500);
  EXPECT_EQ(grid->GetHintHidePause(), 2500);
  EXPECT_TRUE(target->AlwaysShowEditor());
  EXPECT_FALSE(target->ImmediateEditor());
  // These three were set on the source and stay at their initial values on the target, so Assign
  // leaves them out on purpose of the rule tested here.
  EXPECT_FALSE(target->IncSearch());
  EXPECT_EQ(target->IncSearchItem(), nullptr);
  EXPECT_FALSE(target->DragDropText());
  // the data options are assigned into the control's own object
  TcxControlOptionsData data(nullptr);
  data.SetEditing(false);
  data.SetCancelOnExit(false);
  TcxControlOptionsData* own = grid->OptionsData();
  // As with the column's properties, the setter copies values and keeps the control's object.
  // Pointers to the options that others hold remain valid.
  grid->SetOptionsData(&data);
  EXPECT_EQ(grid->OptionsData(), own);
  EXPECT_FALSE(own->Editing());
  EXPECT_FALSE(own->CancelOnExit());
  // Switching editing off for the control's data makes each column non-editable, whatever the
  // column's own settings are.
  EXPECT_FALSE(column->IsEditable());
}

// Any editing control's view and behaviour options stream their settings,
// not only the vertical grid's.
TEST_F(cxInplaceContainerOptionsTest, TheControlsViewAndBehaviourOptionsArePublished) {
  TTestGrid* grid = NewGrid();
  for (const char16_t* name :
       {u"CellAutoHeight", u"CellEndEllipsis", u"CellTextMaxLineCount", u"ScrollBars", u"ShowEditButtons"})
    EXPECT_NE(GetPropInfo(grid->OptionsView(), name), nullptr) << S(name);
  for (const char16_t* name : {u"AlwaysShowEditor", u"CellHints", u"GoToNextCellOnEnter", u"GoToNextCellOnTab",
                               u"HintHidePause", u"ImmediateEditor"})
    EXPECT_NE(GetPropInfo(grid->OptionsBehavior(), name), nullptr) << S(name);
  // Writing through the property info takes the same path as reading a form, so this shows that
  // the published entry reaches the real setter.
  SetOrdProp(grid->OptionsView(), u"CellTextMaxLineCount", 4);
  EXPECT_EQ(grid->OptionsView()->CellTextMaxLineCount(), 4);
  SetOrdProp(grid->OptionsBehavior(), u"HintHidePause", 900);
  EXPECT_EQ(grid->GetHintHidePause(), 900);
  // the plain control shows no cell hints unless asked
  const TPropInfo* hints = GetPropInfo(grid->OptionsBehavior(), u"CellHints");
  ASSERT_NE(hints, nullptr);
  // The declared default 0 means False. A value equal to the declared default is left out when the
  // form is written.
  EXPECT_TRUE(hints->HasDefault);
  EXPECT_EQ(hints->Default, 0);
}

TEST_F(cxInplaceContainerOptionsTest, ViewOptionsRelayoutTheControl) {
  TTestGrid* grid = NewGrid();
  grid->Calculations = 0;
  // Three calls give two calculations, because setting the same value a second time is not a
  // change and causes no relayout.
  grid->OptionsView()->SetCellAutoHeight(true);
  grid->OptionsView()->SetCellAutoHeight(true);
  grid->OptionsView()->SetCellTextMaxLineCount(3);
  EXPECT_EQ(grid->Calculations, 2);
  TcxControlOptionsView copy(nullptr);
  copy.Assign(grid->OptionsView());
  EXPECT_TRUE(copy.CellAutoHeight());
  EXPECT_EQ(copy.CellTextMaxLineCount(), 3);
}

}  // namespace
