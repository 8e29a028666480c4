// The vertical grid's rows, row list and control, built through the grid's
// own operations.

#include <memory>
#include <string>
#include <vector>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Variants.h"
#include "framework/ImgList.h"
#include "platform/WinUser.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxControls.h"
#include "tests/support/TextOf.h"

namespace {

// Builds small row trees and checks what the grid, its row list and its rows report after they are
// moved, hidden, focused, measured, copied or destroyed. BuildTree fills the fixture's grid and
// row pointers, which most tests start from. CountLayouts counts layout notifications during an
// action, so a test can demand exactly one or none. ErrorOf turns a grid or list exception into
// text with a prefix for its kind and lets other exceptions through. Row classes near the end
// count the layout objects that the grid asks them to make.
template <class F>
std::string ErrorOf(F&& AAction) {
  try {
    AAction();
  } catch (const EcxVerticalGridError& e) {
    return "grid: " + S(e.Message());
  } catch (const EListError& e) {
    return "list: " + S(e.Message());
  }
  return "none";
}

class VerticalGrid : public VerticalGridFixture {
 protected:
  // Video(Codec, Size), Audio(Rate).
  void BuildTree() {
    // The order of these calls fixes the numbers used in later tests: IDs and absolute indexes
    // both run Video 0, Codec 1, Size 2, Audio 3, Rate 4.
    Grid = NewGrid();
    Video = AddCategory(Grid, nullptr, u"Video");
    Codec = AddText(Grid, Video, u"Codec");
    Size = AddText(Grid, Video, u"Size");
    Audio = AddCategory(Grid, nullptr, u"Audio");
    Rate = AddText(Grid, Audio, u"Rate");
  }
  // Replaces the grid's OnLayoutChanged handler for the length of the action. The handler refers
  // to the local count, so it has to be taken off again before the method returns.
  Integer CountLayouts(const std::function<void()>& AAction) {
    Integer count = 0;
    Grid->SetOnLayoutChanged(TNotifyEvent([&count](TObject*) { ++count; }));
    AAction();
    Grid->SetOnLayoutChanged(TNotifyEvent());
    return count;
  }

  // Stays null until BuildTree runs or the test assigns it; tests of an empty grid call NewGrid
  // and leave the row pointers null.
  TcxVerticalGrid* Grid = nullptr;
  // The row pointers own nothing and are not reset when a row is removed or deleted. After a test
  // deletes Video, for example, Codec and Size must not be used either.
  TcxCategoryRow* Video = nullptr;
  TcxEditorRow* Codec = nullptr;
  TcxEditorRow* Size = nullptr;
  TcxCategoryRow* Audio = nullptr;
  TcxEditorRow* Rate = nullptr;
};

// A designer hears of a relayout made through the grid only when it was
// laid out, not from inside an update.
TEST_F(VerticalGrid, ALayoutAndDesignerChangeTellsTheDesignerWhenUnlocked) {
  // Static so that the lambda can reach it without a capture. The assignment below resets it,
  // because a static keeps its value when the test is repeated in one process.
  static Integer told = 0;
  told = 0;
  cxControls::DesignerModifiedProc = [](TComponent*) { ++told; };
  // The hook is global, so it is taken off on leaving the test by whatever path.
  auto restore = ScopeExit([] { cxControls::DesignerModifiedProc = nullptr; });
  BuildTree();
  Grid->SetDesigning(true);
  Grid->BeginUpdate();
  Grid->LayoutAndDesignerChanged();
  // Inside BeginUpdate no layout takes place, so the designer is not told yet.
  EXPECT_EQ(told, 0);
  Grid->CancelUpdate();
  Grid->LayoutAndDesignerChanged();
  // The count covers the whole test: CancelUpdate dropped the locked change without telling the
  // designer, and the unlocked call made the single report.
  EXPECT_EQ(told, 1);
  Grid->SetDesigning(false);
}

TEST_F(VerticalGrid, ANewGridHasItsRecordFocusedAndNoRows) {
  auto* grid = new TcxVerticalGrid(Form);
  EXPECT_EQ(grid->Width(), 200);
  EXPECT_EQ(grid->Height(), 150);
  // The one record is there from the start, because row values are kept in it; a focused record
  // does not imply a focused row, as the null below shows.
  EXPECT_EQ(grid->GetRecordCount(), 1);
  EXPECT_EQ(grid->DataController()->FocusedRecordIndex(), 0);
  EXPECT_FALSE(grid->HasRows());
  EXPECT_EQ(grid->FirstRow(), nullptr);
  EXPECT_EQ(grid->LastRow(), nullptr);
  EXPECT_EQ(grid->FirstVisibleRow(), nullptr);
  EXPECT_EQ(grid->LastVisibleRow(), nullptr);
  EXPECT_EQ(grid->FocusedRow(), nullptr);
  EXPECT_EQ(grid->LayoutStyle(), ulsSingleRecordView);
}

TEST_F(VerticalGrid, OnlyTheThreeRowKindsCanBeAdded) {
  Grid = NewGrid();
  // Rows made through the grid could be left among the form's components, so the count before the
  // refused calls shows whether a failed Add left anything behind.
  const Integer components = Form->ComponentCount();
  // The refused values are nil, two base row classes that are not among the three kinds, and a
  // class that is not a row at all.
  for (TClass cls :
       {TClass(nullptr), TcxCustomRow::StaticClass(), TcxCustomEditorRow::StaticClass(), TcxCellEdit::StaticClass()}) {
    SCOPED_TRACE(cls ? S(cls->Name) : "nil");
    EXPECT_EQ(ErrorOf([&] { Grid->Add(cls); }), "grid: Can't create row");
  }
  EXPECT_EQ(Form->ComponentCount(), components);
  for (TClass cls : {TcxCategoryRow::StaticClass(), TcxEditorRow::StaticClass(), TcxMultiEditorRow::StaticClass()})
    EXPECT_EQ(Grid->Add(cls)->ClassType(), cls);
  EXPECT_EQ(Grid->Rows()->Count(), 3);
}

TEST_F(VerticalGrid, ViewOptionsClampTheirValues) {
  Grid = NewGrid();
  TcxvgOptionsView* view = Grid->OptionsView();
  // Each case pairs a setter with its getter through member pointers, so a single loop can cover
  // options that have nothing else in common.
  struct Case {
    const char* Name;
    void (TcxvgOptionsView::*Set)(Integer);
    Integer (TcxvgOptionsView::*Get)() const;
    Integer Value, Expected;
  } cases[] = {
      {"RowHeaderWidth below the minimum", &TcxvgOptionsView::SetRowHeaderWidth, &TcxvgOptionsView::RowHeaderWidth, 10,
       24},
      {"ValueMinWidth below 20", &TcxvgOptionsView::SetValueMinWidth, &TcxvgOptionsView::ValueMinWidth, 5, 20},
      {"ValueWidth below its minimum", &TcxvgOptionsView::SetValueWidth, &TcxvgOptionsView::ValueWidth, 3, 20},
      {"RowHeight below -1", &TcxvgOptionsView::SetRowHeight, &TcxvgOptionsView::RowHeight, -5, -1},
      {"BandsInterval negative", &TcxvgOptionsView::SetBandsInterval, &TcxvgOptionsView::BandsInterval, -3, 0},
      {"RowHeaderMinWidth negative", &TcxvgOptionsView::SetRowHeaderMinWidth, &TcxvgOptionsView::RowHeaderMinWidth, -4,
       0},
      {"RowHeaderWidth above the minimum", &TcxvgOptionsView::SetRowHeaderWidth, &TcxvgOptionsView::RowHeaderWidth, 130,
       130},
  };
  // The cases share one view, so their order counts: the ValueMinWidth case turns 5 into 20, and
  // the ValueWidth case after it then raises 3 to that 20.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    (view->*c.Set)(c.Value);
    EXPECT_EQ((view->*c.Get)(), c.Expected);
  }
  // a larger minimum drags the value width along
  view->SetValueMinWidth(150);
  // The table left the value width at 20, below the new minimum, so raising the minimum has to
  // raise the width too.
  EXPECT_EQ(view->ValueWidth(), 150);
}

TEST_F(VerticalGrid, GridLineColorAndAlwaysShowEditorFollowThePaintStyleUntilAssigned) {
  Grid = NewGrid();
  TcxvgOptionsView* view = Grid->OptionsView();
  TcxvgOptionsBehavior* behavior = Grid->OptionsBehavior();
  EXPECT_EQ(view->GridLineColor(), clBtnFace);
  EXPECT_FALSE(behavior->AlwaysShowEditor());
  // Neither option has been set, so both are derived from the paint style and change together with
  // it.
  view->SetPaintStyle(psTarsil);
  EXPECT_EQ(view->GridLineColor(), clBtnShadow);
  EXPECT_TRUE(behavior->AlwaysShowEditor());
  EXPECT_TRUE(Grid->Controller()->GetAlwaysShowEditor());

  view->SetGridLineColor(clRed);
  behavior->SetAlwaysShowEditor(false);
  // Going away and back would bring in the style's own values if the options did not remember that
  // they had been assigned.
  view->SetPaintStyle(psdotNet);
  view->SetPaintStyle(psTarsil);
  EXPECT_EQ(view->GridLineColor(), clRed);
  EXPECT_FALSE(behavior->AlwaysShowEditor());

  // Clears the assigned state of both options but leaves the paint style at psTarsil, so the
  // values return to that style's and follow the next change again.
  Grid->RestoreDefaults();
  EXPECT_EQ(view->GridLineColor(), clBtnShadow);
  EXPECT_TRUE(behavior->AlwaysShowEditor());
  view->SetPaintStyle(psdotNet);
  EXPECT_EQ(view->GridLineColor(), clBtnFace);
  EXPECT_FALSE(behavior->AlwaysShowEditor());
}

// Options copied from another grid arrive whole, in one layout, with the
// painter of the copied paint style.
TEST_F(VerticalGrid, CopiedViewOptionsArriveWholeInOneLayout) {
  BuildTree();
  auto* other = new TcxVerticalGrid(Form);
  TcxvgOptionsView* source = other->OptionsView();
  source->SetRowHeaderMinWidth(60);
  source->SetRowHeaderWidth(90);
  source->SetValueMinWidth(30);
  source->SetValueWidth(70);
  source->SetRowHeight(30);
  source->SetBandsInterval(5);
  source->SetShowHeaders(false);
  source->SetShowButtons(false);
  source->SetGridLines(vglHorizontal);
  source->SetGridLineColor(clRed);
  source->SetAutoScaleBands(false);
  source->SetCellEndEllipsis(true);
  source->SetPaintStyle(psTarsil);
  // Settles the layout first, so that the count below belongs to Assign alone.
  Grid->LayoutChanged();
  // The source differs in thirteen options. Copying them one at a time with a layout for each
  // would show up here as a larger count.
  const Integer layouts = CountLayouts([&] { Grid->OptionsView()->Assign(source); });
  EXPECT_EQ(layouts, 1);
  TcxvgOptionsView* view = Grid->OptionsView();
  EXPECT_EQ(view->RowHeaderMinWidth(), 60);
  EXPECT_EQ(view->RowHeaderWidth(), 90);
  EXPECT_EQ(view->ValueMinWidth(), 30);
  EXPECT_EQ(view->ValueWidth(), 70);
  EXPECT_EQ(view->RowHeight(), 30);
  EXPECT_EQ(view->BandsInterval(), 5);
  EXPECT_FALSE(view->ShowHeaders());
  EXPECT_FALSE(view->ShowButtons());
  EXPECT_EQ(view->GridLines(), vglHorizontal);
  EXPECT_EQ(view->GridLineColor(), clRed);
  // The assigned state has to be copied along with the colour, or the next change of paint style
  // would replace red.
  EXPECT_TRUE(view->IsGridLineColorAssigned());
  EXPECT_FALSE(view->AutoScaleBands());
  EXPECT_TRUE(view->CellEndEllipsis());
  EXPECT_EQ(view->PaintStyle(), psTarsil);
  // A copied paint style also has to change the painter object, not just the option's value.
  EXPECT_NE(dynamic_cast<TcxStyle3DPainter*>(Grid->GetControlPainter()), nullptr);
  auto* info = static_cast<TcxvgCustomViewInfo*>(Grid->ViewInfo());
  // The layout that was counted used the copied row height, as the measured row shows.
  EXPECT_GE(info->GetRowViewInfo(Codec)->RowRect().Height(), 30);
}

TEST_F(VerticalGrid, LooksUpRowsInTreeOrder) {
  BuildTree();
  Rate->SetName(u"Grid1Rate");
  // Added last at root level, so it is the last row in tree order, which the NextRow and PrevRow
  // cases rely on.
  auto* multi = static_cast<TcxMultiEditorRow*>(Grid->Add(TcxMultiEditorRow::StaticClass()));
  multi->Properties()->Editors()->Add()->SetCaption(u"Width");
  multi->Properties()->Editors()->Add()->SetCaption(u"Height");
  // Got is evaluated while the array is built, and the loop just compares. Passing nil to NextRow
  // gives the first row and to PrevRow the last, so a walk can start from nil in either direction.
  struct Case {
    const char* Name;
    TcxCustomRow* Got;
    TcxCustomRow* Expected;
  } cases[] = {
      {"NextRow(nil)", Grid->NextRow(nullptr), Video},
      {"NextRow into a child", Grid->NextRow(Video), Codec},
      {"NextRow out of a category", Grid->NextRow(Size), Audio},
      {"NextRow of the last", Grid->NextRow(multi), nullptr},
      {"PrevRow(nil)", Grid->PrevRow(nullptr), multi},
      {"PrevRow of the first", Grid->PrevRow(Video), nullptr},
      {"PrevRow back into a category", Grid->PrevRow(Audio), Size},
      {"RowByCaption ignores case", Grid->RowByCaption(u"sAMPLE"), nullptr},
      {"RowByCaption of a category", Grid->RowByCaption(u"AUDIO"), Audio},
      {"RowByCaption of an editor", Grid->RowByCaption(u"rate"), Rate},
      {"RowByCaption of a multi-editor's editor", Grid->RowByCaption(u"height"), multi},
      {"RowByName ignores case", Grid->RowByName(u"GRID1RATE"), Rate},
      {"RowByName unknown", Grid->RowByName(u"Nothing"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Got, c.Expected);
  }
}

// The absolute index counts rows in tree order whatever their state, while the visible index is -1
// for a row that is hidden itself or lies under a hidden or collapsed ancestor.
TEST_F(VerticalGrid, CollapsingAndHidingTakeRowsOffTheVisibleListButKeepTheirAbsoluteIndex) {
  BuildTree();
  TcxVerticalGridRows* rows = Grid->Rows();
  EXPECT_EQ(rows->GetVisibleRowCount(), 5);
  EXPECT_EQ(rows->MaxVisibleLevel(), 1);
  EXPECT_EQ(Size->AbsoluteIndex(), 2);
  EXPECT_EQ(Size->VisibleIndex(), 2);

  Video->Collapse(false);
  EXPECT_FALSE(Grid->IsRowVisible(Codec));
  EXPECT_TRUE(Grid->IsRowVisible(Video));
  EXPECT_EQ(Size->VisibleIndex(), -1);
  EXPECT_EQ(Size->AbsoluteIndex(), 2);
  // With Codec and Size out of the visible list, Audio moves from visible index 3 up to 1.
  EXPECT_EQ(Audio->VisibleIndex(), 1);
  Video->Expand(false);
  EXPECT_TRUE(Grid->IsRowVisible(Codec));

  Video->SetVisible(false);
  EXPECT_FALSE(Grid->IsRowVisible(Codec));
  // Codec's own Visible flag was not touched; hiding the parent is enough to take it off the
  // visible list.
  EXPECT_EQ(Codec->VisibleIndex(), -1);
  EXPECT_EQ(Codec->AbsoluteIndex(), 1);
  EXPECT_EQ(Grid->FirstVisibleRow(), Audio);
  EXPECT_EQ(Grid->NextVisibleRow(nullptr), Audio);
  EXPECT_EQ(Grid->PrevVisibleRow(Audio), nullptr);

  Grid->FullCollapse();
  // Video is still hidden and Audio is now collapsed, so Audio is the one row left.
  EXPECT_EQ(rows->GetVisibleRowCount(), 1);
  EXPECT_EQ(rows->MaxVisibleLevel(), 0);
  EXPECT_EQ(Grid->LastVisibleRow(), Audio);
  Grid->FullExpand();
  // Expanding does not bring back the hidden Video, so the visible rows are Audio and Rate, at
  // levels 0 and 1.
  EXPECT_EQ(Grid->LastVisibleRow(), Rate);
  EXPECT_EQ(rows->MaxVisibleLevel(), 1);
}

TEST_F(VerticalGrid, RowHeightsClampAndNeverFallBelowTheDefault) {
  BuildTree();
  Codec->SetHeight(-5);
  // -1 stands for "not assigned", and values below it are clamped to it.
  EXPECT_EQ(Codec->Height(), -1);
  EXPECT_FALSE(Codec->IsHeightAssigned());
  const Integer byDefault = Codec->GetDefaultHeight();
  // Ensures that the height of 1 set below really is smaller than the default, so the floor is
  // what gets tested.
  EXPECT_GT(byDefault, 2);
  EXPECT_EQ(Codec->GetEffectiveHeight(), byDefault);
  Codec->SetHeight(1);
  EXPECT_EQ(Codec->GetEffectiveHeight(), byDefault);
  Codec->SetHeight(byDefault + 30);
  EXPECT_EQ(Codec->GetEffectiveHeight(), byDefault + 30);
  Grid->OptionsView()->SetRowHeight(byDefault + 50);
  // Video has no height of its own, so the height set for the whole view applies to it.
  EXPECT_EQ(Video->GetEffectiveHeight(), byDefault + 50);
}

// A header or content style with a large font makes its row tall enough for it.
TEST_F(VerticalGrid, DefaultHeightsFollowTheFontsOfTheRowsStyles) {
  BuildTree();
  auto* big = new TcxStyle(Form);
  big->Font()->SetSize(24);
  const Integer bigText = cxGraphics::GetFontTextHeight(big->Font());
  // If the large font were not taller than the present default height, the checks that follow
  // could pass without the style having any effect.
  ASSERT_GT(bigText, Video->GetDefaultHeight());

  Video->Styles()->SetHeader(big);
  // A category row is as high as its header text plus 4.
  EXPECT_EQ(Video->GetDefaultHeight(), bigText + 4);
  Codec->Styles()->SetHeader(big);
  EXPECT_GE(Codec->GetDefaultHeight(), bigText + 2);

  // Taken before the content style is set, as the height to compare the large editor with.
  const Integer plain = Size->GetDefaultHeight();
  Size->Styles()->SetContent(big);
  const Integer bigEdit = Size->Properties()->EditContainer()->CalculateDefaultEditHeight(big->Font());
  EXPECT_GT(bigEdit, plain);
  // For an editor row the height comes from the editor's default height in the content font, plus
  // 2.
  EXPECT_EQ(Size->GetDefaultHeight(), bigEdit + 2);
  EXPECT_EQ(Size->GetEffectiveHeight(), bigEdit + 2);

  auto* multi = static_cast<TcxMultiEditorRow*>(Grid->AddChild(Audio, TcxMultiEditorRow::StaticClass()));
  multi->Properties()->Editors()->Add()->SetEditPropertiesClassName(u"TcxTextEditProperties");
  multi->Properties()->Editors()->Add()->SetEditPropertiesClassName(u"TcxTextEditProperties");
  EXPECT_LT(multi->GetDefaultHeight(), bigEdit + 2);
  multi->Styles()->SetContent(big);
  // Two editors still give the height of one, so the editors' heights are not added up.
  EXPECT_EQ(multi->GetDefaultHeight(), bigEdit + 2);
}

// Without children there is nothing to show or hide, so the flag changes and no layout follows.
// Video has children, and collapsing it costs one layout.
TEST_F(VerticalGrid, CollapsingARowWithoutChildrenOnlySetsTheFlag) {
  BuildTree();
  EXPECT_EQ(CountLayouts([&] { Codec->Collapse(true); }), 0);
  EXPECT_FALSE(Codec->Expanded());
  EXPECT_EQ(CountLayouts([&] { Codec->SetExpanded(true); }), 0);
  EXPECT_EQ(CountLayouts([&] { Video->Collapse(true); }), 1);
}

TEST_F(VerticalGrid, BadIndexesRaiseIndexErrors) {
  BuildTree();
  // Codec has no children and raises the grid's own error. Video has two, with indexes 0 and 1, so
  // index 2 gets as far as its list, which raises a list error that names the index.
  EXPECT_EQ(ErrorOf([&] { Codec->GetRow(0); }), "grid: Index error");
  EXPECT_EQ(ErrorOf([&] { Video->GetRow(2); }), "list: List index out of bounds (2)");
  EXPECT_EQ(ErrorOf([&] { Video->RemoveChildAt(-1); }), "grid: Index error");
  EXPECT_EQ(ErrorOf([&] { Codec->RemoveChildAt(0); }), "grid: Index error");
  // The tree has five rows, so 4 is the last valid index.
  EXPECT_EQ(ErrorOf([&] { Grid->Rows()->GetRow(5); }), "grid: Index error");
  EXPECT_EQ(ErrorOf([&] { Grid->Rows()->AssignRows(nullptr); }), "grid: Can't assign rows");
  EXPECT_EQ(ErrorOf([&] { Grid->Rows()->GetVisibleRow(9); }), "list: List index out of bounds (9)");
  // out-of-range moves are ignored
  Size->SetIndex(7);
  Size->SetIndex(-1);
  // Size keeps index 1: moves to 7 and -1 are dropped, not clamped to the nearest end, and raise
  // no error.
  EXPECT_EQ(Size->Index(), 1);
  Size->SetIndex(0);
  EXPECT_EQ(TreeText(Grid->RootRow()), u"Video(Size,Codec),Audio(Rate)");
}

TEST_F(VerticalGrid, IdsAreNeverReused) {
  BuildTree();
  EXPECT_EQ(Video->ID(), 0);
  EXPECT_EQ(Rate->ID(), 4);
  Grid->Remove(Size);
  // The new row gets 5, neither the 2 freed by Size nor 4, the number of rows left. A stored ID
  // therefore cannot come to mean a different row later.
  EXPECT_EQ(AddText(Grid, nullptr, u"Bitrate")->ID(), 5);
  EXPECT_EQ(Grid->Rows()->FindByID(4), Rate);
  EXPECT_EQ(Grid->Rows()->FindByID(2), nullptr);
  // The root row answers to -1, and an unknown ID gives null.
  EXPECT_EQ(Grid->Rows()->FindByID(-1), Grid->RootRow());
}

TEST_F(VerticalGrid, RowValuesLiveInTheGridsRecord) {
  BuildTree();
  EXPECT_TRUE(VarIsNull(Codec->Properties()->Value()));
  Codec->Properties()->SetValue(Variant(String(u"H.264")));
  Rate->Properties()->SetValue(Variant(String(u"48000")));
  EXPECT_EQ(VarToStr(Codec->Properties()->Value()), u"H.264");
  EXPECT_EQ(VarToStr(Rate->Properties()->Value()), u"48000");
  // The value is held by the data controller, in record 0 under the column that the row's
  // ItemIndex names; the row has no copy to keep in step.
  EXPECT_EQ(VarToStr(Grid->DataController()->GetValue(0, Codec->Properties()->ItemIndex())), u"H.264");
  EXPECT_EQ(Codec->Properties()->GetDisplayText(0), u"H.264");

  // a write while the record is edited goes to the edit value
  TcxCustomDataController* data = Grid->DataController();
  // From here until Cancel or Post, writes go to a pending edit value.
  data->Edit();
  ASSERT_TRUE(data->EditState().Contains(dceEdit));
  Codec->Properties()->SetValue(Variant(String(u"VP9")));
  EXPECT_EQ(VarToStr(data->GetEditValue(Codec->Properties()->ItemIndex(), evsValue)), u"VP9");
  data->Cancel();
  // Cancel dropped VP9, so the record still has the value from before the edit.
  EXPECT_EQ(VarToStr(Codec->Properties()->Value()), u"H.264");
  data->Edit();
  Codec->Properties()->SetValue(Variant(String(u"VP9")));
  data->Post();
  EXPECT_FALSE(data->EditState().Contains(dceEdit));
  EXPECT_EQ(VarToStr(Codec->Properties()->Value()), u"VP9");

  // without records the value is Null and a write does nothing
  data->DeleteRecord(0);
  EXPECT_TRUE(VarIsNull(Codec->Properties()->Value()));
  Codec->Properties()->SetValue(Variant(String(u"AV1")));
  // The write must not add a record to hold its value.
  EXPECT_EQ(data->GetRecordCount(), 0);
  EXPECT_TRUE(VarIsNull(Codec->Properties()->Value()));
}

// A row's display text is its value shown by the editor properties its
// handler gives for the record, then passed through OnGetDisplayText.
TEST_F(VerticalGrid, TheDisplayTextUsesTheRecordsEditPropertiesThenTheHandler) {
  BuildTree();
  Codec->Properties()->SetValue(Variant(String(u"H.264")));
  // A local object that the handler hands out by pointer. The grid does not take it over, and the
  // handler must be removed before this object goes out of scope.
  TcxTextEditProperties masked(nullptr);
  masked.SetEchoMode(eemPassword);
  std::vector<Integer> asked;
  Codec->Properties()->SetOnGetEditProperties(
      [&](TcxCustomEditorRowProperties* Sender, Integer ARecord, TcxCustomEditProperties*& AProperties) {
        EXPECT_EQ(Sender, Codec->Properties());
        asked.push_back(ARecord);
        AProperties = &masked;
      });
  // H.264 has five characters, and the password echo mode shows one asterisk for each.
  EXPECT_EQ(Codec->Properties()->GetDisplayText(0), u"*****");
  // The handler was asked exactly once, for the record whose text was requested.
  EXPECT_EQ(asked, std::vector<Integer>{0});
  Codec->Properties()->SetOnGetDisplayText([&](TcxCustomEditorRowProperties* Sender, Integer ARecord, String& AText) {
    EXPECT_EQ(Sender, Codec->Properties());
    AText = IntToStr(ARecord) + u":" + AText;
  });
  // The text handler received the masked text, not the raw value, so it runs after the editor
  // properties have done their part.
  EXPECT_EQ(Codec->Properties()->GetDisplayText(0), u"0:*****");
  // A handler that gives nothing leaves the row's own properties.
  Codec->Properties()->SetOnGetEditProperties([](TcxCustomEditorRowProperties*, Integer, TcxCustomEditProperties*&) {});
  // Back to the row's own unmasked properties, while the text handler is still set and goes on
  // adding its prefix.
  EXPECT_EQ(Codec->Properties()->GetDisplayText(0), u"0:H.264");
  // Both handlers refer to locals of this test, and the grid outlives them, so they are taken off
  // here.
  Codec->Properties()->SetOnGetEditProperties(nullptr);
  Codec->Properties()->SetOnGetDisplayText(nullptr);
}

TEST_F(VerticalGrid, RenamingTheGridRenamesTheRowsNamedAfterIt) {
  BuildTree();
  // Starts with the grid's old name, so just that part is replaced and the rest, Row3, is kept.
  // Codec's new name does not start with it and is left alone.
  Rate->SetName(u"Grid1Row3");
  Codec->SetName(u"Other");
  Grid->SetName(u"Settings");
  EXPECT_EQ(Rate->Name(), u"SettingsRow3");
  EXPECT_EQ(Codec->Name(), u"Other");
  // an unnamed grid has no prefix to hand on: every name starts with the empty one
  Grid->SetName(u"");
  Grid->SetName(u"Output");
  EXPECT_EQ(Rate->Name(), u"SettingsRow3");
  EXPECT_EQ(Codec->Name(), u"Other");
}

TEST_F(VerticalGrid, ABatchOfChangesRelayoutsOnce) {
  BuildTree();
  // Three changes that would each ask for a layout are gathered by the update lock, and EndUpdate
  // makes the single layout for them.
  EXPECT_EQ(CountLayouts([&] {
              Grid->BeginUpdate();
              AddText(Grid, Video, u"Bitrate");
              AddCategory(Grid, nullptr, u"Output");
              Codec->SetVisible(false);
              Grid->EndUpdate();
            }),
            1);
  // Operations on the whole tree do their own batching, so the caller needs no lock around them.
  EXPECT_EQ(CountLayouts([&] { Grid->FullCollapse(); }), 1);
  EXPECT_EQ(CountLayouts([&] { Grid->ClearRows(); }), 1);
  EXPECT_FALSE(Grid->HasRows());
}

TEST_F(VerticalGrid, HidingARowRelayouts) {
  BuildTree();
  EXPECT_EQ(CountLayouts([&] { Size->SetVisible(false); }), 1);
  // Setting the value the row already has does not cause a layout.
  EXPECT_EQ(CountLayouts([&] { Size->SetVisible(false); }), 0);
  EXPECT_EQ(CountLayouts([&] { Codec->SetHeight(40); }), 1);
}

TEST_F(VerticalGrid, FocusingARowShowsItsAncestorsAndReportsTheChange) {
  BuildTree();
  std::vector<std::pair<TcxCustomRow*, Integer>> changes;
  // The event passes the row and cell that lose the focus, so each entry describes the state
  // before the change.
  Grid->SetOnItemChanged(TcxVerticalGridItemChangedEvent(
      [&changes](TObject*, TcxCustomRow* AOldRow, Integer AOldCell) { changes.emplace_back(AOldRow, AOldCell); }));
  // Rate is now unreachable for two reasons, a collapsed and a hidden parent; focusing it has to
  // undo both.
  Audio->Collapse(false);
  Audio->SetVisible(false);
  Grid->SetFocusedRow(Rate);
  EXPECT_EQ(Grid->FocusedRow(), Rate);
  EXPECT_TRUE(Rate->Focused());
  EXPECT_TRUE(Audio->Visible());
  EXPECT_TRUE(Audio->Expanded());
  // The qualified call reaches the base control's controller, whose focused item is the editor
  // container and not the row.
  EXPECT_EQ(Grid->TcxEditingControl::Controller()->FocusedItem(), Rate->Properties()->EditContainer());
  Grid->SetFocusedRow(Video);
  // A category has no editor, so the row is focused while the focused item becomes nil.
  EXPECT_EQ(Grid->TcxEditingControl::Controller()->FocusedItem(), nullptr);
  ASSERT_EQ(changes.size(), 2u);
  // Nothing was focused before the first change, which is reported as a nil row with cell -1. The
  // second change leaves cell 0 of Rate.
  EXPECT_EQ(changes[0], std::make_pair(static_cast<TcxCustomRow*>(nullptr), -1));
  EXPECT_EQ(changes[1], std::make_pair(static_cast<TcxCustomRow*>(Rate), 0));
  // a row that refuses the focus is not focused
  Codec->Options()->SetFocusing(false);
  Grid->SetFocusedRow(Codec);
  // The refusal leaves the focus where it was instead of clearing it.
  EXPECT_EQ(Grid->FocusedRow(), Video);
}

TEST_F(VerticalGrid, SwitchingTheLayoutStyleKeepsTheFocusAndTheHeaderWidth) {
  BuildTree();
  Grid->OptionsView()->SetRowHeaderWidth(150);
  Grid->FocusRow(Rate);
  Integer changes = 0;
  // Attached after Rate was focused, so a count above 0 could come only from the switch of style.
  Grid->SetOnItemChanged(TcxVerticalGridItemChangedEvent([&changes](TObject*, TcxCustomRow*, Integer) { ++changes; }));
  Grid->SetLayoutStyle(ulsBandsView);
  EXPECT_EQ(Grid->LayoutStyle(), ulsBandsView);
  EXPECT_EQ(Grid->FocusedRow(), Rate);
  // Both views of the focus must survive the switch, the focused row and the controller's focused
  // item.
  EXPECT_EQ(Grid->TcxEditingControl::Controller()->FocusedItem(), Rate->Properties()->EditContainer());
  EXPECT_EQ(Grid->OptionsView()->RowHeaderWidth(), 150);
  EXPECT_EQ(changes, 0);
}

// Clicks and keys reach only what the grid has of its own, never an unanswered part.
TEST_F(VerticalGrid, TakesTheMouseAndKeysOfAUser) {
  BuildTree();
  Grid->SetFocusedRow(Codec);
  // The point is given relative to the grid and converted, because the click is sent in screen
  // coordinates.
  const TPoint p = Grid->ClientToScreen(TPoint{60, 30});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  for (uint8_t key : {uint8_t(VK_DOWN), uint8_t(VK_TAB), uint8_t(VK_RETURN), uint8_t(VK_ESCAPE), uint8_t('A')})
    Drv->PressKey(key);
  Application->ProcessMessages();
  // Which row ends up focused is left open; what matters is that no input adds or removes a row
  // and that a row still has the focus.
  EXPECT_EQ(Grid->Rows()->Count(), 5);
  EXPECT_NE(Grid->FocusedRow(), nullptr);
}

TEST_F(VerticalGrid, DestroyingTheFocusedRowClearsTheFocus) {
  BuildTree();
  Grid->SetFocusedRow(Codec);
  delete Video;  // takes Codec with it
  EXPECT_EQ(Grid->FocusedRow(), nullptr);
  // The controller's reference to the deleted editor container has to go too, or it would point at
  // freed memory.
  EXPECT_EQ(Grid->TcxEditingControl::Controller()->FocusedItem(), nullptr);
  EXPECT_EQ(TreeText(Grid->RootRow()), u"Audio(Rate)");
  EXPECT_EQ(Grid->Rows()->Count(), 2);
  // The tree had three editor containers, for Codec, Size and Rate. Deleting Video removed two,
  // and categories have none.
  EXPECT_EQ(Grid->ContainerCount(), 1);
}

TEST_F(VerticalGrid, ARowCannotBecomeTheParentOfItsAncestor) {
  BuildTree();
  // Codec is a child of Video, so this would cut both off from the root in a circle. The call is
  // ignored without an error, as is making a row its own parent.
  Video->SetParent(Codec);
  Video->SetParent(Video);
  EXPECT_EQ(TreeText(Grid->RootRow()), u"Video(Codec,Size),Audio(Rate)");
  Audio->SetParent(Codec);
  EXPECT_EQ(TreeText(Grid->RootRow()), u"Video(Codec(Audio(Rate)),Size)");
  // Levels count from 0 at the root level: Video 0, Codec 1, Audio 2, Rate 3. The moved row took
  // its child along.
  EXPECT_EQ(Rate->Level(), 3);
  Audio->SetParent(nullptr);
  EXPECT_EQ(TreeText(Grid->RootRow()), u"Video(Codec,Size),Audio(Rate)");
  EXPECT_TRUE(Audio->IsRootLevel());
  // A root level row reports no parent, although the grid keeps such rows under its internal
  // RootRow.
  EXPECT_EQ(Audio->Parent(), nullptr);
}

TEST_F(VerticalGrid, CategoryFontFollowsTheFontAndAFreedImageListLeavesTheGrid) {
  BuildTree();
  const Integer before = Video->GetDefaultHeight();
  EXPECT_TRUE(Grid->CategoryFont()->Style().Contains(fsBold));
  // The category font changes along with the grid's font, and the two changes together cost one
  // layout.
  EXPECT_EQ(CountLayouts([&] { Grid->Font()->SetSize(20); }), 1);
  EXPECT_EQ(Grid->CategoryFont()->Size(), 20);
  // The size was taken over but the style was not overwritten.
  EXPECT_TRUE(Grid->CategoryFont()->Style().Contains(fsBold));
  EXPECT_GT(Video->GetDefaultHeight(), before);

  auto* images = new TImageList(Form);
  Grid->SetImages(images);
  EXPECT_EQ(Grid->Images(), images);
  // The grid refers to the list without owning it, so it has to drop the reference when the list
  // is destroyed elsewhere.
  delete images;
  EXPECT_EQ(Grid->Images(), nullptr);
}

TEST_F(VerticalGrid, AssignRowsCopiesTheTreeWithIdsCaptionsAndCellOptions) {
  BuildTree();
  // Rate gets settings that the other rows lack, which lets the copy show both that they arrive
  // and that they land on the right row.
  Rate->SetHeight(33);
  TcxCustomEditContainerItemOptions* options = Rate->Properties()->Options();
  options->SetEditing(false);
  options->SetFocusing(false);
  options->SetShowEditButtons(eisbAlways);
  auto* copy = new TcxVerticalGrid(Form);
  copy->AssignRows(Grid);
  EXPECT_EQ(TreeText(copy->RootRow()), u"Video(Codec,Size),Audio(Rate)");
  auto* rate = static_cast<TcxEditorRow*>(copy->RowByCaption(u"Rate"));
  ASSERT_NE(rate, nullptr);
  // Copied rows keep their source IDs and do not draw new ones, so data keyed by ID fits both
  // grids.
  EXPECT_EQ(rate->ID(), Rate->ID());
  EXPECT_EQ(rate->Height(), 33);
  EXPECT_EQ(rate->Properties()->EditPropertiesClassName(), u"TcxTextEditProperties");
  TcxCustomEditContainerItemOptions* copied = rate->Properties()->Options();
  EXPECT_FALSE(copied->Editing());
  EXPECT_FALSE(copied->Focusing());
  EXPECT_EQ(copied->ShowEditButtons(), eisbAlways);
  // Focusing was switched off in the cell options, not in the row's own, and that is enough to
  // make this single-cell row unfocusable.
  EXPECT_FALSE(rate->IsFocusable());
  auto* codec = static_cast<TcxEditorRow*>(copy->RowByCaption(u"Codec"));
  ASSERT_NE(codec, nullptr);
  EXPECT_TRUE(codec->Properties()->Options()->Editing()) << "each row its own source's";
}

TEST_F(VerticalGrid, AMultiEditorRowHasACellPerEditor) {
  BuildTree();
  auto* multi = static_cast<TcxMultiEditorRow*>(Grid->AddChild(Video, TcxMultiEditorRow::StaticClass()));
  TcxEditorPropertiesCollection* editors = multi->Properties()->Editors();
  TcxEditorRowItemProperties* width = editors->Add();
  TcxEditorRowItemProperties* height = editors->Add();
  width->SetCaption(u"Width");
  height->SetEditPropertiesClassName(u"TcxTextEditProperties");
  // Containers are counted per editor: the three from BuildTree plus two for this row.
  EXPECT_EQ(Grid->ContainerCount(), 5);
  EXPECT_EQ(multi->GetEditContainerCount(), 2);
  EXPECT_EQ(multi->GetEditContainer(1)->CellIndex(), 1);
  ASSERT_NE(multi->ViewInfo(), nullptr);
  EXPECT_EQ(multi->GetEditContainer(1)->ViewInfo(), multi->ViewInfo());
  // An index past the last editor gives null here and raises no error.
  EXPECT_EQ(multi->GetEditContainer(2), nullptr);
  EXPECT_NE(dynamic_cast<TcxMultiEditorRowPropertiesOptions*>(width->Options()), nullptr);
  // A new editor starts at width 50, and the 5 set next is clamped to the minimum of 20.
  EXPECT_EQ(width->Width(), 50);
  width->SetWidth(5);
  EXPECT_EQ(width->Width(), 20);

  height->SetValue(Variant(String(u"480")));
  EXPECT_EQ(VarToStr(height->Value()), u"480");
  // Each editor has its own value, so writing to Height leaves Width empty.
  EXPECT_TRUE(VarIsNull(width->Value()));

  Grid->FocusRow(multi, 1);
  EXPECT_EQ(Grid->Controller()->CellIndex(), 1);
  // Cell 1 belongs to the second editor, so the controller focuses that editor's container.
  EXPECT_EQ(Grid->TcxEditingControl::Controller()->FocusedItem(), height->EditContainer());
  editors->Delete(1);
  // The deleted editor was the focused one, and its container must not stay behind as the focused
  // item.
  EXPECT_EQ(Grid->TcxEditingControl::Controller()->FocusedItem(), nullptr);
  EXPECT_EQ(Grid->ContainerCount(), 4);

  width->Options()->SetFocusing(false);
  // Width is the one editor left, and with it unfocusable the row has no cell that could take the
  // focus.
  EXPECT_FALSE(multi->IsFocusable());
  delete multi;
  // Deleting the row removes its last container as well, which leaves the three of BuildTree.
  EXPECT_EQ(Grid->ContainerCount(), 3);
}

}  // namespace

namespace {
// An editor row of its own kind, counting the layout objects it is asked for.
class TCountingRow : public TcxEditorRow {
 public:
  using TcxEditorRow::TcxEditorRow;
  // Counts the request and leaves the work to the base class, so the row is laid out like an
  // ordinary editor row.
  TcxCustomRowHeaderInfo* CreateHeaderInfo() override {
    ++HeadersMade;
    return TcxEditorRow::CreateHeaderInfo();
  }
  TcxCustomRowViewInfo* CreateViewInfo(TcxvgCustomViewInfo* AViewInfo) override {
    ++ViewInfosMade;
    return TcxEditorRow::CreateViewInfo(AViewInfo);
  }
  // The counts run over the row's whole life and are not reset between layouts.
  Integer HeadersMade = 0;
  Integer ViewInfosMade = 0;
};

// The same for a row with several editors, where measuring for automatic cell height also needs a
// header.
class TCountingMultiRow : public TcxMultiEditorRow {
 public:
  using TcxMultiEditorRow::TcxMultiEditorRow;
  TcxCustomRowHeaderInfo* CreateHeaderInfo() override {
    ++HeadersMade;
    return TcxMultiEditorRow::CreateHeaderInfo();
  }
  Integer HeadersMade = 0;
};
}  // namespace

TEST_F(VerticalGrid, EachRowKindMakesItsOwnPartsAndLayoutObjects) {
  BuildTree();
  auto* multi = static_cast<TcxMultiEditorRow*>(Grid->AddChild(Audio, TcxMultiEditorRow::StaticClass()));
  struct TCase {
    TcxCustomRow* Row;
    TClass Properties, Styles, ViewInfo, HeaderInfo;
  };
  // Editor and multi-editor rows share their styles class but differ in properties, view info and
  // header info; a category differs from both in all four.
  for (const TCase& c : {
           TCase{Video, TcxCaptionRowProperties::StaticClass(), TcxCategoryRowStyles::StaticClass(),
                 TcxCategoryRowViewInfo::StaticClass(), TcxCategoryRowHeaderInfo::StaticClass()},
           TCase{Codec, TcxEditorRowProperties::StaticClass(), TcxEditorRowStyles::StaticClass(),
                 TcxEditorRowViewInfo::StaticClass(), TcxEditorRowHeaderInfo::StaticClass()},
           TCase{multi, TcxMultiEditorRowProperties::StaticClass(), TcxEditorRowStyles::StaticClass(),
                 TcxMultiEditorRowViewInfo::StaticClass(), TcxMultiEditorRowHeaderInfo::StaticClass()},
       }) {
    SCOPED_TRACE(S(c.Row->ClassName()));
    EXPECT_EQ(c.Row->GetPropertiesClass(), c.Properties);
    EXPECT_EQ(c.Row->PropertiesObject()->ClassType(), c.Properties);
    EXPECT_EQ(c.Row->GetStylesClass(), c.Styles);
    EXPECT_EQ(c.Row->GetOptionsClass(), TcxRowOptions::StaticClass());
    ASSERT_NE(c.Row->ViewInfo(), nullptr);
    EXPECT_EQ(c.Row->ViewInfo()->ClassType(), c.ViewInfo);
    // Asking twice gives the same object, so a caller may compare or keep the pointer between
    // calls.
    EXPECT_EQ(c.Row->ViewInfo(), c.Row->ViewInfo());
    // CreateHeaderInfo makes a new object on each call and leaves it to the caller, who has to
    // free it.
    std::unique_ptr<TcxCustomRowHeaderInfo> header(c.Row->CreateHeaderInfo());
    EXPECT_EQ(header->ClassType(), c.HeaderInfo);
  }
  EXPECT_EQ(Codec->Properties()->GetEditContainerClass(), TcxCellEdit::StaticClass());
  EXPECT_EQ(Codec->Properties()->EditContainer()->ClassType(), TcxCellEdit::StaticClass());
  // The container has no layout object of its own and passes on that of its row.
  EXPECT_EQ(Codec->Properties()->EditContainer()->ViewInfo(), Codec->ViewInfo());
  EXPECT_EQ(multi->Properties()->GetEditorsClass(), TcxEditorPropertiesCollection::StaticClass());

  // The grid lays a row out with the objects its class makes.
  auto* own = new TCountingRow(Form);
  // Until the row belongs to a grid there is no layout, and the container reports none.
  EXPECT_EQ(own->Properties()->EditContainer()->ViewInfo(), nullptr);
  // The row is constructed directly, because Grid->Add takes one of the three known classes. It
  // therefore has to be tied to the grid by hand before it joins the row list.
  own->SetVerticalGrid(Grid);
  Grid->Rows()->Add(own);
  Grid->LayoutChanged();
  // Joining the list and the layout asked for afterwards together make one object of each kind; a
  // repeated layout must not make the row build them again unnoticed.
  EXPECT_EQ(own->ViewInfosMade, 1);
  EXPECT_EQ(own->HeadersMade, 1);
  // Also where the row is measured for its cells' heights before it is laid out.
  Grid->OptionsView()->SetCellAutoHeight(true);
  auto* ownMulti = new TCountingMultiRow(Form);
  // The editor is added before the row joins the grid, so the first layout already has a cell to
  // measure.
  ownMulti->Properties()->Editors()->Add()->SetEditPropertiesClassName(u"TcxTextEditProperties");
  ownMulti->SetVerticalGrid(Grid);
  Grid->Rows()->Add(ownMulti);
  Grid->LayoutChanged();
  ASSERT_NE(ownMulti->ViewInfo(), nullptr);
  // Measuring and laying out have to share one header; a separate one for measuring would make
  // this 2.
  EXPECT_EQ(ownMulti->HeadersMade, 1);
}

// Editors that come and go while the grid is locked leave no value cell behind.
TEST_F(VerticalGrid, ChangingTheEditorsDropsTheRowsValueCells) {
  BuildTree();
  auto* multi = static_cast<TcxMultiEditorRow*>(Grid->AddChild(nullptr, TcxMultiEditorRow::StaticClass()));
  TcxEditorPropertiesCollection* editors = multi->Properties()->Editors();
  editors->Add()->SetEditPropertiesClassName(u"TcxTextEditProperties");
  editors->Add()->SetEditPropertiesClassName(u"TcxTextEditProperties");
  Grid->LayoutChanged();
  // Two cells must exist at this point, or the empty list checked below would prove nothing.
  ASSERT_EQ(multi->ViewInfo()->ValuesInfo().size(), 2u);

  Grid->BeginUpdate();
  editors->Delete(1);
  // No layout can run under the lock, so the cells have to go at the moment an editor is deleted;
  // one kept until EndUpdate would refer to a container that no longer exists.
  EXPECT_TRUE(multi->ViewInfo()->ValuesInfo().empty());
  Grid->EndUpdate();
  // EndUpdate runs the delayed layout, which builds one cell for the editor that is left.
  EXPECT_EQ(multi->ViewInfo()->ValuesInfo().size(), 1u);
  EXPECT_EQ(multi->ViewInfo()->ValuesInfo()[0]->EditContainer(), multi->GetEditContainer(0));
}
