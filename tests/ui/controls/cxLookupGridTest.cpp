/*
 * Tests the lookup grid on a real form, with input sent through the platform driver and results
 * read from the grid, its data controller, its view info and in places the pixels on screen.
 * MakeGrid builds an unbound grid over a table of cities, and the last test binds a grid to a data
 * set instead. Changes to options, data or bounds are mostly followed by a pass over the message
 * queue, after which the view info holds the new layout. Expected sizes are derived from the
 * measured row and header heights, so that they do not depend on fonts.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Clock.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "framework/DB.h"
#include "framework/MemoryDataSet.h"
#include "ui/controls/cxLookupDBGrid.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/controls/cxLookupGrid.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"

namespace {

// The first 18 cities are in alphabetical order and the last six, from Athens on, are not. A sort
// therefore has a visible effect: Athens moves from record 18 to row 1. The tests count on 24
// rows, with 23 as the last index.
const char16_t* const kLookupGridCities[][3] = {
    {u"Amsterdam", u"NL", u"AMS"},  {u"Berlin", u"DE", u"BER"},     {u"Bern", u"CH", u"BRN"},
    {u"Brussels", u"BE", u"BRU"},   {u"Dublin", u"IE", u"DUB"},     {u"Lisbon", u"PT", u"LIS"},
    {u"London", u"GB", u"LON"},     {u"Madrid", u"ES", u"MAD"},     {u"Oslo", u"NO", u"OSL"},
    {u"Paris", u"FR", u"PAR"},      {u"Prague", u"CZ", u"PRG"},     {u"Rome", u"IT", u"ROM"},
    {u"Sofia", u"BG", u"SOF"},      {u"Stockholm", u"SE", u"STO"},  {u"Vienna", u"AT", u"VIE"},
    {u"Vilnius", u"LT", u"VNO"},    {u"Warsaw", u"PL", u"WAW"},     {u"Zagreb", u"HR", u"ZAG"},
    {u"Athens", u"GR", u"ATH"},     {u"Bratislava", u"SK", u"BTS"}, {u"Budapest", u"HU", u"BUD"},
    {u"Copenhagen", u"DK", u"CPH"}, {u"Helsinki", u"FI", u"HEL"},   {u"Riga", u"LV", u"RIX"}};

class cxLookupGridTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxLookupGrid::RegisterUnit, 400, -1); }

  // A popup-style grid (no border) of AColumns string columns over the cities.
  TcxLookupGrid* MakeGrid(Integer AColumns, Integer AWidth = 300, Integer AHeight = 200, Integer ARows = 24) {
    auto* grid = new TcxLookupGrid(Form);
    grid->SetIsPopupControl(true);
    grid->SetBorderStyle(cxcbsNone);
    grid->SetParent(Form);
    grid->SetBounds(5, 5, AWidth, AHeight);
    const char16_t* captions[] = {u"City", u"Country", u"Code"};
    // The grid and its controller are both locked while columns and records are made. Each lock is
    // released in reverse order before the messages are pumped, so a test gets a grid whose layout
    // is complete.
    grid->BeginUpdate();
    for (Integer i = 0; i < AColumns; ++i) {
      TcxLookupGridColumn* column = grid->Columns()->Add();
      column->SetValueTypeClass(TcxStringValueType::Class());
      column->SetCaption(captions[i % 3]);
    }
    TcxCustomDataController* data = grid->DataController();
    data->BeginUpdate();
    // ARows may be at most 24, the length of the table. A grid without columns gets no records, as
    // there would be no item to hold a value.
    for (Integer r = 0; r < ARows && AColumns > 0; ++r) {
      const Integer record = data->AppendRecord();
      for (Integer i = 0; i < AColumns; ++i) data->SetValue(record, i, Variant(kLookupGridCities[r][i % 3]));
    }
    data->EndUpdate();
    grid->EndUpdate();
    Application->ProcessMessages();
    return grid;
  }
  Integer RowHeight(TcxLookupGrid* AGrid) { return AGrid->ViewInfo()->GetRowHeight(); }
  Integer HeaderHeight(TcxLookupGrid* AGrid) { return AGrid->ViewInfo()->HeadersRect.Height(); }
  void FocusGrid(TcxLookupGrid* AGrid) {
    AGrid->SetFocus();
    Application->ProcessMessages();
  }
  void MoveTo(TcxLookupGrid* AGrid, Integer X, Integer Y) {
    POINT p{X, Y};
    // The driver moves the mouse in screen pixels, while the tests take their points from the view
    // info in the grid's client coordinates.
    ClientToScreen(AGrid->Handle(), &p);
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  void ClickAt(TcxLookupGrid* AGrid, Integer X, Integer Y, uint8_t AModifier = 0) {
    // The clock counts microseconds, so successive clicks at one spot lie a full second apart.
    qvClock::Advance(1'000'000);
    MoveTo(AGrid, X, Y);
    // The modifier is held from before the press until after the release, so the grid sees it
    // whichever of the two it acts on. Zero means none.
    if (AModifier) Drv->KeyDown(AModifier);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
    if (AModifier) Drv->KeyUp(AModifier);
    Application->ProcessMessages();
  }
  TPoint HeaderCentre(TcxLookupGrid* AGrid, Integer AColumn) {
    // Taken from the current layout, so the point has to be asked for again once columns change
    // their place or width.
    const TRect r = AGrid->ViewInfo()->Columns(AColumn)->Bounds;
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

TEST_F(cxLookupGridTest, ColumnsAlwaysFillTheGridAndAFixedColumnKeepsItsWidth) {
  TcxLookupGrid* grid = MakeGrid(3, 300, 200, 5);
  TcxLookupGridViewInfo* viewInfo = grid->ViewInfo();
  ASSERT_EQ(viewInfo->ColumnCount(), 3);
  // The column keeps its default width of 64 while the layout stretches it: three such columns
  // make 192 pixels and have to fill 300. The stretched width is found only in the view info.
  EXPECT_EQ(grid->Columns()->Items(0)->Width(), 64);
  EXPECT_EQ(viewInfo->Columns(0)->Bounds.Left, 0);
  EXPECT_EQ(viewInfo->Columns(2)->Bounds.Right, 300);
  EXPECT_EQ(viewInfo->HeadersRect.Right, 300);
  for (Integer i = 1; i < 3; ++i) EXPECT_EQ(viewInfo->Columns(i)->Bounds.Left, viewInfo->Columns(i - 1)->Bounds.Right);
  EXPECT_FALSE(viewInfo->Columns(0)->Neighbors.Contains(nLeft));
  EXPECT_TRUE(viewInfo->Columns(1)->Neighbors.Contains(nLeft));
  EXPECT_FALSE(viewInfo->Columns(2)->Neighbors.Contains(nRight));

  grid->Columns()->Items(0)->SetFixed(true);
  Application->ProcessMessages();
  // The fixed column goes back to its own 64 pixels and the other two share the remaining 236.
  EXPECT_EQ(viewInfo->Columns(0)->Bounds.Width(), 64);
  EXPECT_EQ(viewInfo->Columns(2)->Bounds.Right, 300);

  // MinWidth below zero is zero; a width is raised to MinWidth.
  TcxLookupGridColumn* column = grid->Columns()->Items(1);
  column->SetMinWidth(-5);
  EXPECT_EQ(column->MinWidth(), 0);
  column->SetMinWidth(30);
  // A width below the minimum is not refused but raised, here from 10 to 30.
  column->SetWidth(10);
  EXPECT_EQ(column->Width(), 30);
}

TEST_F(cxLookupGridTest, TheControllerPublishesItsCompareEvent) {
  TcxLookupGrid* grid = MakeGrid(1);
  TcxCustomDataController* data = grid->DataController();
  // The event is looked up by its published name, and the same info then reads and clears it. This
  // shows that property access and the OnCompare member reach one and the same handler.
  const TPropInfo* info = GetPropInfo(data, u"OnCompare");
  ASSERT_NE(nullptr, info);
  EXPECT_FALSE(IsMethodPropAssigned(data, info));
  data->OnCompare = [](TcxCustomDataController*, Integer, Integer, Integer, const Variant&, const Variant&,
                       Integer& Compare) { Compare = 0; };
  EXPECT_TRUE(IsMethodPropAssigned(data, info));
  // An empty TMethod unassigns the event.
  SetMethodProp(data, info, TMethod{});
  EXPECT_FALSE(data->OnCompare);
}

TEST_F(cxLookupGridTest, ACancelledUpdateLeavesTheLayoutAndStillHearsTheData) {
  TcxLookupGrid* grid = MakeGrid(2, 300, 200, 3);
  const Integer header = HeaderHeight(grid);
  grid->BeginUpdate();
  // The header is switched off inside the update, and CancelUpdate drops the lock without laying
  // the grid out again, so the header keeps its measured height.
  grid->Options()->SetShowHeader(false);
  grid->CancelUpdate();
  EXPECT_EQ(grid->LockCount(), 0);
  EXPECT_EQ(HeaderHeight(grid), header);
  // Records added afterwards are shown.
  TcxCustomDataController* data = grid->DataController();
  // The cancelled update must not leave the grid deaf to its controller: the fourth record has to
  // arrive both in the grid's row count and in the layout.
  const Integer record = data->AppendRecord();
  data->SetValue(record, 0, Variant(String(u"Oslo")));
  Application->ProcessMessages();
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->ViewInfo()->RowCount(), 4);
}

TEST_F(cxLookupGridTest, RowsHaveTheTallestEditorsHeightAndGridLines) {
  TcxLookupGrid* grid = MakeGrid(3);
  TcxLookupGridViewInfo* viewInfo = grid->ViewInfo();
  ASSERT_GT(viewInfo->RowCount(), 1);
  const Integer rowHeight = RowHeight(grid);
  // glBoth: each row has a one-pixel bottom line, every cell but the last a right line.
  TcxLookupGridRowViewInfo* row = viewInfo->Rows(0);
  EXPECT_EQ(row->Bounds.Height(), rowHeight);
  // The bottom line is part of the row's height, so the content is one pixel lower than the row.
  // This is also why rows shrink by one pixel when the lines are switched off below.
  EXPECT_EQ(row->ContentBounds.Height(), rowHeight - 1);
  EXPECT_TRUE(row->Borders.Contains(bBottom));
  EXPECT_TRUE(row->Cells(0)->Borders.Contains(bRight));
  EXPECT_FALSE(row->Cells(2)->Borders.Contains(bRight));
  EXPECT_EQ(viewInfo->Rows(1)->Bounds.Top, row->Bounds.Bottom);
  EXPECT_EQ(row->Bounds.Top, viewInfo->HeadersRect.Bottom);
  // Only whole rows count as visible, by integer division. With a header of 18 and rows of 18, for
  // instance, 182 / 18 gives 10 whole rows, and the row cut off at the bottom makes the partial
  // count 11.
  EXPECT_EQ(viewInfo->VisibleRowCount, (200 - HeaderHeight(grid)) / rowHeight);
  EXPECT_EQ(viewInfo->PartialVisibleRowCount, viewInfo->VisibleRowCount + 1);

  grid->Options()->SetGridLines(glNone);
  Application->ProcessMessages();
  EXPECT_EQ(RowHeight(grid), rowHeight - 1);
  EXPECT_FALSE(viewInfo->Rows(0)->Cells(0)->Borders.Contains(bRight));

  grid->Options()->SetShowHeader(false);
  Application->ProcessMessages();
  EXPECT_EQ(HeaderHeight(grid), 0);
  EXPECT_EQ(viewInfo->Rows(0)->Bounds.Top, 0);
}

// A column without an item of its own shows the default text editor, whatever
// the type of its values: the list stays plain text, with no check boxes or
// date editors.
TEST_F(cxLookupGridTest, AColumnWithoutItsOwnItemTakesTheDefaultTextItem) {
  TcxLookupGrid* grid = MakeGrid(0);
  TcxEditRepositoryItem* text = GetDefaultEditDataRepositoryItems()->GetDefaultItem();
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(TcxEditRepositoryTextItem::StaticClass(), text->ClassType());
  for (TcxValueTypeClass type : {TcxBooleanValueType::Class(), TcxDateTimeValueType::Class(),
                                 TcxCurrencyValueType::Class(), TcxStringValueType::Class()}) {
    SCOPED_TRACE(::testing::PrintToString(type->Caption()));
    TcxLookupGridColumn* column = grid->Columns()->Add();
    column->SetValueTypeClass(type);
    // Compares pointers, so each column must return the one shared default item and not an equal
    // copy.
    EXPECT_EQ(text, column->GetRepositoryItem());
  }
}

TEST_F(cxLookupGridTest, AGridWithoutColumnsHasNoHeaderAndNoRows) {
  TcxLookupGrid* grid = MakeGrid(0);
  EXPECT_EQ(grid->ViewInfo()->HeadersRect.Width(), 0);
  EXPECT_EQ(grid->ViewInfo()->HeadersRect.Height(), 0);
  EXPECT_EQ(grid->ViewInfo()->RowCount(), 0);
  // With neither header nor rows a point inside the grid hits nothing.
  EXPECT_EQ(grid->GetHitInfo(TPoint{10, 10}).HitTest, htNone);
}

TEST_F(cxLookupGridTest, PopupHeightsAreWholeRows) {
  TcxLookupGrid* grid = MakeGrid(3);
  const Integer header = HeaderHeight(grid);
  const Integer row = RowHeight(grid);
  EXPECT_EQ(grid->GetPopupHeight(5), header + 5 * row);
  // Half a row is still given one whole row, and so is a height of 5, which may not even hold the
  // header.
  EXPECT_EQ(grid->GetNearestPopupHeight(header + row / 2), header + row);
  EXPECT_EQ(grid->GetNearestPopupHeight(5), header + row);
  // A started row is dropped, not rounded up. With a header and rows of 20 pixels, 179 holds seven
  // rows and 19 pixels over, and becomes 160.
  EXPECT_EQ(grid->GetNearestPopupHeight(header + 7 * row + row - 1), header + 7 * row);
  // Never more rows than the grid has.
  EXPECT_EQ(grid->GetNearestPopupHeight(header + 100 * row), header + 24 * row);
}

TEST_F(cxLookupGridTest, PageDownGoesToTheLastVisibleRowThenScrollsAPage) {
  // A first grid serves only to measure the header and row heights, from which the second gets
  // room for exactly 10 rows. The 3 extra pixels leave a strip of an eleventh row, which must not
  // count as visible.
  TcxLookupGrid* probe = MakeGrid(3);
  const Integer height = HeaderHeight(probe) + 10 * RowHeight(probe) + 3;
  delete probe;
  TcxLookupGrid* grid = MakeGrid(3, 300, height);
  ASSERT_EQ(grid->ViewInfo()->VisibleRowCount, 10);
  FocusGrid(grid);
  grid->SetFocusedRowIndex(3);
  // Rows 0 to 9 are in view, so the first page down only moves the focus to 9. The second makes
  // row 9 the top row and focuses the new last visible row, 9 + 9 = 18. Page up then goes to the
  // top row of that view.
  Key(VK_NEXT);
  EXPECT_EQ(grid->FocusedRowIndex(), 9);
  EXPECT_EQ(grid->TopRowIndex(), 0);
  Key(VK_NEXT);
  EXPECT_EQ(grid->TopRowIndex(), 9);
  EXPECT_EQ(grid->FocusedRowIndex(), 18);
  EXPECT_TRUE(grid->DataController()->IsRowSelected(18));
  Key(VK_PRIOR);
  EXPECT_EQ(grid->FocusedRowIndex(), 9);
  // The last rows fill the grid: the top row never leaves space below them.
  grid->SetTopRowIndex(20);
  EXPECT_EQ(grid->TopRowIndex(), 14);
  // Scrolling has left the focus at row 9, above the view. The keys go on from there, to 10, 9 and
  // 8, and the view follows until the focused row is the top one.
  Key(VK_DOWN);
  EXPECT_EQ(grid->FocusedRowIndex(), 10);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(grid->FocusedRowIndex(), 8);
  EXPECT_EQ(grid->TopRowIndex(), 8);
}

// The vertical bar stands for the top row: its arrows move the top row by
// one, a click beside the thumb by a page, and the dragged thumb moves the
// rows while it is still held.
TEST_F(cxLookupGridTest, TheScrollBarMovesTheTopRowByLinePageAndThumb) {
  TcxLookupGrid* probe = MakeGrid(3);
  const Integer height = HeaderHeight(probe) + 10 * RowHeight(probe) + 3;
  delete probe;
  TcxLookupGrid* grid = MakeGrid(3, 300, height);
  ASSERT_EQ(grid->ViewInfo()->VisibleRowCount, 10);
  TcxControlScrollBar* bar = grid->VScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->Visible());
  // The range runs over the row indexes, 0 to 23. With a page of 10 the highest position is 14,
  // the same limit that holds for the top row.
  EXPECT_EQ(bar->Max(), 23);
  EXPECT_EQ(bar->PageSize(), 10);
  EXPECT_EQ(bar->Position(), 0);
  // The bar has a window of its own, so its rectangles are converted through the bar's handle and
  // not the grid's.
  auto at = [&](const TRect& R) {
    POINT p{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    ClientToScreen(bar->Handle(), &p);
    return p;
  };
  auto click = [&](const TRect& R) {
    const POINT p = at(R);
    Drv->MoveMouse(p.X, p.Y);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  };
  grid->SetFocusedRowIndex(2);
  click(bar->ViewInfo()->BottomRightArrowRect());
  EXPECT_EQ(grid->TopRowIndex(), 1);
  EXPECT_EQ(bar->Position(), 1);
  // A page moves by 9 of the 10 visible rows, from 1 to 10, so that the former last row becomes
  // the top one.
  click(bar->ViewInfo()->PageDownRect());
  EXPECT_EQ(grid->TopRowIndex(), 10) << "a page keeps one row in view";
  click(bar->ViewInfo()->TopLeftArrowRect());
  EXPECT_EQ(grid->TopRowIndex(), 9);
  EXPECT_EQ(grid->FocusedRowIndex(), 2) << "scrolling leaves the focus";

  // The thumb's centre is taken before the press, and the drag keeps its X and goes up to the
  // height of the top arrow. That is past the start of the track, so the position ends at 0, which
  // is checked before the button is released.
  const POINT thumb = at(bar->ViewInfo()->ThumbnailRect());
  Drv->MoveMouse(thumb.X, thumb.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->MoveMouse(thumb.X, at(bar->ViewInfo()->TopLeftArrowRect()).Y);
  Application->ProcessMessages();
  EXPECT_EQ(grid->TopRowIndex(), 0) << "the rows follow the thumb while it is dragged";
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(grid->TopRowIndex(), 0);
  EXPECT_EQ(bar->Position(), 0);
}

TEST_F(cxLookupGridTest, RowSelectDisablesLeftAndRightAndMakesHomeAndEndRows) {
  TcxLookupGrid* grid = MakeGrid(3);
  FocusGrid(grid);
  grid->SetFocusedRowIndex(5);
  // While whole rows are selected there is no focused column, so Right has nothing to move and End
  // and Home go to the last and first row.
  Key(VK_RIGHT);
  EXPECT_EQ(grid->FocusedColumnIndex(), -1);
  Key(VK_END);
  EXPECT_EQ(grid->FocusedRowIndex(), 23);
  Key(VK_HOME);
  EXPECT_EQ(grid->FocusedRowIndex(), 0);

  grid->Options()->SetRowSelect(false);
  // The focused column starts at -1, so the first Right gives column 0 and the second column 1.
  // End now means the last column, and only Ctrl with End reaches the last row.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(grid->FocusedColumnIndex(), 1);
  Key(VK_END);
  EXPECT_EQ(grid->FocusedColumnIndex(), 2);
  EXPECT_EQ(grid->FocusedRowIndex(), 0);
  KeyWith(VK_CONTROL, VK_END);
  EXPECT_EQ(grid->FocusedRowIndex(), 23);
  // Switching RowSelect on forgets the focused column.
  grid->Options()->SetRowSelect(true);
  EXPECT_EQ(grid->FocusedColumnIndex(), -1);

  bool accepted = false;
  // The handler stores AAccept itself, so the check holds only if Return closes with acceptance; a
  // cancelling close would leave it false.
  grid->OnCloseUp = TcxLookupGridCloseUpEvent([&](TObject*, bool AAccept) { accepted = AAccept; });
  Key(VK_RETURN);
  EXPECT_TRUE(accepted);
}

TEST_F(cxLookupGridTest, HeaderClicksSortPlainWithShiftAndWithCtrl) {
  TcxLookupGrid* grid = MakeGrid(3);
  TcxLookupGridColumns* columns = grid->Columns();
  TPoint p = HeaderCentre(grid, 0);
  ClickAt(grid, p.X, p.Y);
  EXPECT_EQ(columns->Items(0)->SortOrder(), soAscending);
  // Sorting reorders the rows and not the records, so a row is first translated to its record
  // before the text is read.
  EXPECT_EQ(grid->DataController()->GetDisplayText(grid->DataController()->GetRowInfo(0).RecordIndex, 0), u"Amsterdam");
  EXPECT_EQ(grid->DataController()->GetDisplayText(grid->DataController()->GetRowInfo(1).RecordIndex, 0), u"Athens");
  ClickAt(grid, p.X, p.Y);
  EXPECT_EQ(columns->Items(0)->SortOrder(), soDescending);
  EXPECT_EQ(grid->ViewInfo()->Columns(0)->SortOrder, soDescending);

  p = HeaderCentre(grid, 1);
  // Shift adds the second column to the sorting and leaves the first one descending.
  ClickAt(grid, p.X, p.Y, VK_SHIFT);
  EXPECT_EQ(columns->Items(0)->SortOrder(), soDescending);
  EXPECT_EQ(columns->Items(1)->SortOrder(), soAscending);

  p = HeaderCentre(grid, 2);
  // A plain click starts over: the clicked column sorts ascending and the other two lose their
  // order.
  ClickAt(grid, p.X, p.Y);
  EXPECT_EQ(columns->Items(0)->SortOrder(), soNone);
  EXPECT_EQ(columns->Items(1)->SortOrder(), soNone);
  EXPECT_EQ(columns->Items(2)->SortOrder(), soAscending);

  // Ctrl takes the column out of the sorting.
  ClickAt(grid, p.X, p.Y, VK_CONTROL);
  EXPECT_EQ(columns->Items(2)->SortOrder(), soNone);

  // A column that does not sort ignores its header.
  columns->Items(2)->SetSorting(false);
  ClickAt(grid, p.X, p.Y);
  EXPECT_EQ(columns->Items(2)->SortOrder(), soNone);
}

TEST_F(cxLookupGridTest, APopupGridFollowsTheMouseAndAClickClosesIt) {
  TcxLookupGrid* grid = MakeGrid(3);
  bool closed = false;
  grid->OnCloseUp = TcxLookupGridCloseUpEvent([&](TObject*, bool AAccept) { closed = AAccept; });
  const TRect row4 = grid->ViewInfo()->Rows(4)->Bounds;
  MoveTo(grid, row4.Left + 20, row4.Top + 3);
  EXPECT_EQ(grid->FocusedRowIndex(), 4);
  // A drop-down opened under a still mouse keeps its row.
  grid->SetFocusedRowIndex(1);
  grid->LockPopupMouseMove();
  // The mouse is already at this point, so the move changes nothing on screen. Under the lock it
  // must not pull the focus back from row 1 to row 4.
  MoveTo(grid, row4.Left + 20, row4.Top + 3);
  EXPECT_EQ(grid->FocusedRowIndex(), 1);
  EXPECT_TRUE(grid->IsMouseOverList(TPoint{row4.Left + 20, row4.Top + 3}));
  EXPECT_FALSE(grid->IsMouseOverList(HeaderCentre(grid, 0)));

  const TRect row2 = grid->ViewInfo()->Rows(2)->Bounds;
  // Moving to another row ends the effect of the lock: the focus follows to row 2, and the click
  // there closes the list with acceptance.
  ClickAt(grid, row2.Left + 150, row2.Top + 3);
  EXPECT_EQ(grid->FocusedRowIndex(), 2);
  EXPECT_TRUE(closed);

  grid->SetIsPopupControl(false);
  // Outside a drop-down the mouse has to click to move the focus, so it stays at row 2.
  MoveTo(grid, row4.Left + 20, row4.Top + 3);
  EXPECT_EQ(grid->FocusedRowIndex(), 2);
}

TEST_F(cxLookupGridTest, APressedMouseOutsideTheRowsAutoScrollsOnTheClock) {
  // Puts the clock under the test's control, so that scroll ticks come when Advance is called. The
  // destructor hands it back however the test ends, and later tests find the clock as usual.
  struct DrivenClock {
    DrivenClock() { qvClock::Drive(true); }
    ~DrivenClock() { qvClock::Drive(false); }
  } clock;
  TcxLookupGrid* grid = MakeGrid(3, 300, 120);
  grid->SetIsPopupControl(false);
  const Integer visible = grid->ViewInfo()->VisibleRowCount;
  const TRect row0 = grid->ViewInfo()->Rows(0)->Bounds;
  MoveTo(grid, row0.Left + 20, row0.Top + 3);
  Drv->PressButton();
  Application->ProcessMessages();
  // The button is still down from the press on the first row; leaving the rows with it held is
  // what starts the scrolling.
  MoveTo(grid, row0.Left + 20, grid->ViewInfo()->VisibleRowsRect.Bottom + 5);
  EXPECT_EQ(grid->ScrollMode(), smBottom);
  // Each 50 ms tick focuses the row after the one below the last visible row.
  qvClock::Advance(50'000);
  Application->ProcessMessages();
  EXPECT_EQ(grid->FocusedRowIndex(), visible + 1);
  // With V visible rows the first tick focuses row V + 1, and the top row must be 2 for that row
  // to be the last in view. The second tick starts from there, focuses V + 3 and brings the top
  // row to 4.
  EXPECT_EQ(grid->TopRowIndex(), 2);
  qvClock::Advance(50'000);
  Application->ProcessMessages();
  EXPECT_EQ(grid->TopRowIndex(), 4);
  // Above the rows: the row before the top row, one per tick.
  MoveTo(grid, row0.Left + 20, grid->ViewInfo()->VisibleRowsRect.Top - 2);
  EXPECT_EQ(grid->ScrollMode(), smTop);
  qvClock::Advance(50'000);
  Application->ProcessMessages();
  EXPECT_EQ(grid->TopRowIndex(), 3);
  EXPECT_EQ(grid->FocusedRowIndex(), 3);
  // Back over the rows the scrolling stops although the button is still held, and the release does
  // not start it again.
  MoveTo(grid, row0.Left + 20, row0.Top + 3);
  EXPECT_EQ(grid->ScrollMode(), smNone);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(grid->ScrollMode(), smNone);
}

// The default (ultra-flat) look frames the header row in one-pixel lines of
// the button text colour; neighbours share one line between them.
TEST_F(cxLookupGridTest, HeadersAreFramedInSingleLinesSharedBetweenNeighbours) {
  TcxLookupGrid* grid = MakeGrid(3);
  TcxLookupGridViewInfo* viewInfo = grid->ViewInfo();
  // The pixels are read back from the window, so it has to be painted now and not at some later
  // paint message.
  grid->Repaint();
  HDC dc = GetDC(grid->Handle());
  // Reduces a pixel to '#' for the line colour and '.' for anything else, so that a row of samples
  // can be compared as a string.
  auto line = [&](Integer X, Integer Y) { return GetPixel(dc, X, Y) == ColorToRGB(clBtnText) ? '#' : '.'; };
  const TRect first = viewInfo->Columns(0)->Bounds, second = viewInfo->Columns(1)->Bounds;
  const Integer mid = (first.Top + first.Bottom) / 2;
  // across the middle of the row: the left edge, the line between the first
  // two headers, the one pixel after it; down the first header's middle
  std::string across, down;
  for (Integer x : {first.Left, first.Left + 1, first.Right - 2, first.Right - 1, second.Left, second.Left + 1,
                    second.Right - 1, viewInfo->HeadersRect.Right - 1})
    across += line(x, mid);
  const Integer x = (first.Left + first.Right) / 2;
  for (Integer y : {first.Top, first.Top + 1, mid, first.Bottom - 2, first.Bottom - 1}) down += line(x, y);
  ReleaseDC(grid->Handle(), dc);
  // In order, the marks are the left edge, two inner pixels, the last pixel of the first header,
  // two pixels of the second header without a line, its last pixel, and the right end of the
  // header row. The shared line thus belongs to the left-hand neighbour; if both drew it, the
  // fifth mark would be '#' as well.
  EXPECT_EQ("#..#..##", across);
  EXPECT_EQ("#...#", down);
}

TEST_F(cxLookupGridTest, TheDrawnGridShowsHeaderSortingMarkLinesAndTheFocusedRow) {
  TcxLookupGrid* grid = MakeGrid(3);
  TPoint p = HeaderCentre(grid, 0);
  ClickAt(grid, p.X, p.Y);
  grid->SetFocusedRowIndex(2);
  grid->SyncSelected(true);
  grid->Invalidate();
  Application->ProcessMessages();
  // Writes the whole top-level window to a picture. Only the success of saving is checked here,
  // not what the picture shows.
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(grid->Handle(), GA_ROOT), "lookup-grid.png"));
  TcxLookupGridRowViewInfo* row = grid->ViewInfo()->Rows(2);
  EXPECT_TRUE(row->IsFocused);
  EXPECT_EQ(grid->ViewInfo()->GetGridColor(), clBtnFace);
}

// Without row select the focused cell of the focused row keeps the content
// colours; the rest of the row shows the selection.
TEST_F(cxLookupGridTest, TheFocusedCellOfASelectedRowKeepsTheContentColours) {
  TcxLookupGrid* grid = MakeGrid(3);
  grid->Options()->SetRowSelect(false);
  Application->ProcessMessages();
  TcxLookupGridViewInfo* viewInfo = grid->ViewInfo();
  // The rectangle is copied before the click, which must hit row 2, column 1 to focus a cell in
  // the middle of its row, with a selected cell on either side.
  const TRect cell = viewInfo->Rows(2)->Cells(1)->ContentBounds;
  ClickAt(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_EQ(grid->FocusedRowIndex(), 2);
  ASSERT_EQ(grid->FocusedColumnIndex(), 1);
  grid->Repaint();
  HDC dc = GetDC(grid->Handle());
  // near each cell's right end, past its text
  auto colourAt = [&](Integer ARow, Integer AColumn) {
    const TRect r = viewInfo->Rows(ARow)->Cells(AColumn)->ContentBounds;
    return GetPixel(dc, r.Right - 3, (r.Top + r.Bottom) / 2);
  };
  const COLORREF selected = ColorToRGB(viewInfo->GetSelectedColor());
  const COLORREF content = ColorToRGB(viewInfo->GetContentColor());
  // If both colours were the same, the comparisons below would pass whatever was drawn.
  ASSERT_NE(selected, content);
  EXPECT_EQ(colourAt(2, 0), selected);
  EXPECT_EQ(colourAt(2, 1), content);
  EXPECT_EQ(colourAt(2, 2), selected);
  EXPECT_EQ(colourAt(3, 0), content);
  ReleaseDC(grid->Handle(), dc);
}

// Which lines each grid-line option draws: right lines between cells, the
// row's right end, a bottom line under every row, or under the last only.
TEST_F(cxLookupGridTest, EachGridLinesOptionFramesCellsAndRowsItsOwnWay) {
  struct Case {
    TcxGridLines Lines;
    bool CellRight, RowRight, RowBottom, LastRowBottom;
  };
  const Case cases[] = {
      {glBoth, true, true, true, true},
      {glVertical, true, true, false, true},
      {glHorizontal, false, true, true, true},
      {glNone, false, false, false, false},
  };
  // Five rows leave room below the last one.
  TcxLookupGrid* grid = MakeGrid(3, 300, 200, 5);
  TcxLookupGridViewInfo* viewInfo = grid->ViewInfo();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(static_cast<int>(c.Lines)));
    grid->Options()->SetGridLines(c.Lines);
    Application->ProcessMessages();
    ASSERT_EQ(viewInfo->RowCount(), 5);
    TcxLookupGridRowViewInfo* first = viewInfo->Rows(0);
    TcxLookupGridRowViewInfo* last = viewInfo->Rows(4);
    EXPECT_EQ(first->Cells(0)->Borders.Contains(bRight), c.CellRight);
    // The last cell has no line of its own under any option. The line at the right end belongs to
    // the row and is tested next.
    EXPECT_FALSE(first->Cells(2)->Borders.Contains(bRight));
    EXPECT_EQ(first->Borders.Contains(bRight), c.RowRight);
    EXPECT_EQ(first->Borders.Contains(bBottom), c.RowBottom);
    EXPECT_EQ(last->Borders.Contains(bBottom), c.LastRowBottom);
    // The rows below the last one are the empty area, in the grid's colour.
    EXPECT_EQ(viewInfo->EmptyRectBottom.Top, last->Bounds.Bottom);
    // Together with the check above, this makes the empty area reach from the last row down to the
    // bottom of the client area, without gap or overlap.
    EXPECT_EQ(viewInfo->EmptyRectBottom.Bottom, grid->ClientBounds().Bottom);
  }
  grid->Repaint();
  HDC dc = GetDC(grid->Handle());
  // Five rows keep this area high enough for its centre to lie clear of the last row.
  const TRect empty = viewInfo->EmptyRectBottom;
  EXPECT_EQ(GetPixel(dc, (empty.Left + empty.Right) / 2, (empty.Top + empty.Bottom) / 2), ColorToRGB(grid->Color()));
  ReleaseDC(grid->Handle(), dc);
}

// A grid scrolled to its end that grows takes the rows above back in, so
// that no space is left under its last row.
TEST_F(cxLookupGridTest, AGrowingGridScrolledToItsEndShowsTheRowsAbove) {
  TcxLookupGrid* grid = MakeGrid(3);
  // Asks for the last row as top row; the grid stops earlier, where the last rows just fill it.
  grid->SetTopRowIndex(23);
  const Integer visible = grid->ViewInfo()->VisibleRowCount;
  ASSERT_EQ(grid->TopRowIndex(), 24 - visible);
  const Integer rowHeight = RowHeight(grid);
  // Growing by exactly three row heights leaves the cut-off strip as it was and adds three whole
  // rows. With 10 rows in view, for instance, the top row would go from 14 back to 11, and row 23
  // stays the last one shown.
  grid->SetBounds(grid->Left(), grid->Top(), grid->Width(), grid->Height() + 3 * rowHeight);
  Application->ProcessMessages();
  EXPECT_EQ(grid->ViewInfo()->VisibleRowCount, visible + 3);
  EXPECT_EQ(grid->TopRowIndex(), 24 - visible - 3);
  EXPECT_EQ(grid->ViewInfo()->Rows(grid->ViewInfo()->RowCount() - 1)->RowIndex, 23);
}

TEST_F(cxLookupGridTest, ADataBoundGridMakesColumnsFromTheFieldsAndShowsTheRecords) {
  // The data set and the source are locals, so they are gone at the end of the test, before the
  // form. That is why the grid on top of them is deleted explicitly as the last step.
  TMemoryDataSet cities(Form);
  cities.FieldDefs()->Add(u"City", DB::ftString, 20);
  cities.FieldDefs()->Add(u"Country", DB::ftString, 2);
  cities.FieldDefs()->Add(u"Id", DB::ftInteger);
  cities.CreateDataSet();
  for (Integer r = 0; r < 5; ++r) {
    cities.Append();
    cities.FieldByName(u"City")->SetAsString(kLookupGridCities[r][0]);
    cities.FieldByName(u"Country")->SetAsString(kLookupGridCities[r][1]);
    cities.FieldByName(u"Id")->SetAsInteger(r + 1);
    cities.Post();
  }
  cities.First();
  TDataSource source(Form);
  source.SetDataSet(&cities);

  auto* grid = new TcxLookupDBGrid(Form);
  grid->SetIsPopupControl(true);
  grid->SetParent(Form);
  grid->SetBounds(5, 5, 300, 200);
  grid->SetKeyFieldNames(u"Id");
  grid->SetDataSource(&source);
  EXPECT_FALSE(grid->Options()->SyncMode());
  // Makes one column per field in the order of the field definitions, so column 2 is Id.
  grid->CreateAllColumns();
  Application->ProcessMessages();
  ASSERT_EQ(grid->Columns()->Count(), 3);
  EXPECT_EQ(grid->Columns()->Items(0)->Caption(), u"City");
  EXPECT_EQ(grid->Columns()->Items(2)->FieldName(), u"Id");
  EXPECT_EQ(grid->RowCount(), 5);
  ASSERT_EQ(grid->ViewInfo()->RowCount(), 5);
  TcxCustomDataController* data = grid->DataController();
  EXPECT_EQ(data->GetDisplayText(grid->ViewInfo()->Rows(1)->RecordIndex, 0), u"Berlin");
  // A field's display width sets the column's default width.
  EXPECT_GT(grid->Columns()->Items(0)->Width(), grid->Columns()->Items(1)->Width());

  // Replaces the columns instead of adding to them, in the order of the list and not of the
  // fields. Names are separated by a semicolon, and the blank after it does not count.
  grid->CreateColumnsByFieldNames(u"Country; City");
  Application->ProcessMessages();
  ASSERT_EQ(grid->Columns()->Count(), 2);
  EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), u"Country");
  // Field names are found regardless of letter case, while a field that no longer has a column
  // gives null.
  EXPECT_EQ(grid->Columns()->ColumnByFieldName(u"CITY"), grid->Columns()->Items(1));
  EXPECT_EQ(grid->Columns()->ColumnByFieldName(u"Id"), nullptr);
  // Item 0 is now Country, so the row that showed "Berlin" shows "DE".
  EXPECT_EQ(data->GetDisplayText(grid->ViewInfo()->Rows(1)->RecordIndex, 0), u"DE");
  delete grid;
}

}  // namespace
