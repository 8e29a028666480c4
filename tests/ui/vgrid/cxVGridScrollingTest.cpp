// The vertical grid's scrolling: scroll-bar codes, the thumb, the first band,
// bringing rows into view, and moving the focused record.

#include <string>
#include <vector>

#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/data/cxCustomData.h"
#include "ui/controlbase/cxScrollBar.h"

namespace {

class VerticalGridScrolling : public VerticalGridFixture {
 protected:
  // ARows text rows of 18 pixels in a client 300 high: 15 fit.
  TcxVerticalGrid* TallGrid(Integer ARows = 40) {
    TcxVerticalGrid* grid = NewGrid();
    grid->OptionsView()->SetRowHeight(18);
    for (Integer i = 0; i < ARows; ++i) AddText(grid, nullptr, u"Row " + IntToStr(i));
    SetClientHeight(grid, 300);
    return grid;
  }
  static void SetClientHeight(TcxVerticalGrid* AGrid, Integer AHeight) {
    const Integer border = AGrid->Height() - AGrid->ClientBounds().Height();
    AGrid->SetBounds(AGrid->Left(), AGrid->Top(), AGrid->Width(), AHeight + border);
    Relayout(AGrid);
  }
  // Five bands of which two fit: rows are added until the fifth band starts.
  TcxVerticalGrid* BandsGrid() {
    TcxVerticalGrid* grid = NewGrid();
    grid->OptionsView()->SetRowHeight(18);
    grid->OptionsView()->SetAutoScaleBands(false);
    grid->OptionsView()->SetRowHeaderWidth(100);
    grid->OptionsView()->SetValueWidth(100);
    grid->SetLayoutStyle(ulsBandsView);
    grid->SetBounds(grid->Left(), grid->Top(), 460, grid->Height());
    do {
      AddText(grid, nullptr, u"Row");
      Relayout(grid);
    } while (ViewInfo(grid)->BandInfo().Count() < 5);
    return grid;
  }
  static void Relayout(TcxVerticalGrid* AGrid) {
    AGrid->LayoutChanged();
    Application->ProcessMessages();
  }
  static TcxvgCustomViewInfo* ViewInfo(TcxVerticalGrid* AGrid) {
    return static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
  }
  static TcxvgScroller* Scroller(TcxVerticalGrid* AGrid) { return AGrid->Controller()->Scroller(); }
};

TEST_F(VerticalGridScrolling, ScrollCodesMoveTheTopRowAndHandBackWhereItWent) {
  TcxVerticalGrid* grid = TallGrid();
  ASSERT_EQ(Scroller(grid)->VisibleRowCount(), 15);
  struct TCase {
    TScrollCode Code;
    Integer Pos;
    Integer Top;
  };
  // from row 10; 15 rows a page; 25 at most
  const TCase cases[] = {
      {scLineUp, 0, 9},  {scLineDown, 0, 11}, {scPageUp, 0, 0}, {scPageDown, 0, 25}, {scTrack, 7, 7},
      {scTrack, 99, 25}, {scPosition, 3, 10}, {scTop, 0, 10},   {scBottom, 0, 10},   {scEndScroll, 0, 10},
  };
  for (const TCase& c : cases) {
    Scroller(grid)->SetTopVisibleRowIndex(10);
    Relayout(grid);
    Integer pos = c.Pos;
    grid->Controller()->Scroll(sbVertical, c.Code, pos);
    EXPECT_EQ(grid->TopVisibleRowIndex(), c.Top) << "code " << Integer(c.Code);
    EXPECT_EQ(pos, c.Top) << "code " << Integer(c.Code);
  }
  // the bar follows: 40 rows, a page of 15, at the top row; no horizontal bar for the one record
  Relayout(grid);
  TcxControlScrollBar* bar = grid->VScrollBar();
  ASSERT_TRUE(bar->Data.Visible);
  EXPECT_EQ(bar->Data.Max, 39);
  EXPECT_EQ(bar->Data.PageSize, 15);
  EXPECT_EQ(bar->Data.Position, 10);
  EXPECT_FALSE(grid->HScrollBar()->Data.Visible);
  // records: one record, nowhere to go
  Integer pos = 0;
  grid->Controller()->Scroll(sbHorizontal, scLineDown, pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(Scroller(grid)->LeftVisibleRecord(), 0);
}

TEST_F(VerticalGridScrolling, WithoutVisibleRowsTheBarHasNothingToShow) {
  TcxVerticalGrid* grid = TallGrid(3);
  for (Integer i = 0; i < 3; ++i) grid->Rows()->GetRow(i)->SetVisible(false);
  Relayout(grid);
  EXPECT_EQ(Scroller(grid)->VisibleRowCount(), 0);
  EXPECT_EQ(grid->TopVisibleRowIndex(), 0);
  // maximum -1 and page 0 leave the bar hidden
  EXPECT_FALSE(grid->VScrollBar()->Data.Visible);
  Integer pos = 5;
  grid->Controller()->Scroll(sbVertical, scPageDown, pos);
  EXPECT_EQ(pos, 0);
}

TEST_F(VerticalGridScrolling, TheThumbScrollsWhileDraggedAndItsReleaseKeepsTheTop) {
  TcxVerticalGrid* grid = TallGrid();
  Integer topEvents = 0;
  grid->SetOnTopRowIndexChanged([&](TObject*) { ++topEvents; });
  TcxControlScrollBar* bar = grid->VScrollBar();
  ASSERT_TRUE(bar->Visible());
  const TRect thumb = bar->ViewInfo()->ThumbnailRect();
  const TPoint grip = bar->ClientToScreen(TPoint{thumb.Left + thumb.Width() / 2, thumb.Top + thumb.Height() / 2});
  Drv->MoveMouse(grip.X, grip.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  // a third of the track down
  const Integer track = bar->ViewInfo()->PageDownRect().Bottom - bar->ViewInfo()->PageUpRect().Top;
  Drv->MoveMouse(grip.X, grip.Y + track / 3);
  Application->ProcessMessages();
  const Integer tracked = grid->TopVisibleRowIndex();
  EXPECT_GT(tracked, 5);
  EXPECT_LE(tracked, 25);
  EXPECT_GE(topEvents, 1);
  Relayout(grid);
  EXPECT_EQ(ViewInfo(grid)->RowsViewInfo().front()->Row(), grid->Rows()->GetVisibleRow(tracked));
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(grid->TopVisibleRowIndex(), tracked);
  EXPECT_EQ(bar->Data.Position, tracked);
}

TEST_F(VerticalGridScrolling, TheFirstBandStaysWhereTheLastBandsFillTheClient) {
  TcxVerticalGrid* grid = BandsGrid();
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  ASSERT_EQ(info->BandInfo().Count(), 5);
  ASSERT_EQ(Scroller(grid)->BandsInfo(), &info->BandInfo());
  ASSERT_EQ(info->GetVisibleBandCount(), 2);
  Integer bandEvents = 0;
  grid->SetOnLeftVisibleBandIndexChanged([&](TObject*) { ++bandEvents; });
  grid->SetLeftVisibleBand(99);
  EXPECT_EQ(grid->LeftVisibleBand(), 3);
  EXPECT_EQ(bandEvents, 1);
  EXPECT_EQ(grid->TopVisibleRowIndex(), info->BandInfo().Items(3).FirstRow->VisibleIndex());
  grid->SetLeftVisibleBand(99);
  EXPECT_EQ(bandEvents, 1);
  // the bands' bar: five bands, two a page, no vertical bar
  Relayout(grid);
  ASSERT_TRUE(grid->HScrollBar()->Data.Visible);
  EXPECT_EQ(grid->HScrollBar()->Data.Max, 4);
  EXPECT_EQ(grid->HScrollBar()->Data.PageSize, 2);
  EXPECT_EQ(grid->HScrollBar()->Data.Position, 3);
  EXPECT_FALSE(grid->VScrollBar()->Data.Visible);

  struct TCase {
    TScrollCode Code;
    Integer Pos;
    Integer Band;
  };
  // from band 1
  const TCase cases[] = {{scLineUp, 0, 0}, {scLineDown, 0, 2}, {scPageUp, 0, 0},   {scPageDown, 0, 3},
                         {scTrack, 2, 2},  {scTrack, 9, 3},    {scPosition, 0, 1}, {scEndScroll, 0, 1}};
  for (const TCase& c : cases) {
    grid->SetLeftVisibleBand(1);
    Relayout(grid);
    Integer pos = c.Pos;
    grid->Controller()->Scroll(sbHorizontal, c.Code, pos);
    EXPECT_EQ(grid->LeftVisibleBand(), c.Band) << "code " << Integer(c.Code);
    EXPECT_EQ(pos, c.Band) << "code " << Integer(c.Code);
  }
}

// Whole bands that fit side by side: n bands take n widths and n - 1 gaps.
// Charging a gap for every band, or the band count once in place of the
// gaps, miscounts the rows below.
TEST_F(VerticalGridScrolling, TheBandsThatFitCountTheirWidthsAndTheGapsBetweenThem) {
  struct TCase {
    Integer Client;
    Integer HeaderWidth;  // the band is header + divider 1 + value + two lines
    Integer ValueWidth;
    Integer Interval;
    Integer Bands;
    Integer Fit;
  };
  const TCase cases[] = {
      {402, 97, 100, 2, 3, 2},  // 200 + 2 + 200 fills the client exactly
      {200, 47, 50, 0, 5, 2},   // no gaps: two of five
      {205, 47, 50, 10, 3, 1},  // 100 + 10 + 100 is five pixels too wide
      {604, 97, 100, 2, 3, 3},  // all three
      {150, 97, 100, 2, 3, 1},  // not even one whole band still pages by one
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Client << " wide, interval " << c.Interval << ", " << c.Bands << " bands");
    TcxVerticalGrid* grid = NewGrid();
    grid->OptionsView()->SetRowHeight(18);
    grid->OptionsView()->SetAutoScaleBands(false);
    grid->OptionsView()->SetRowHeaderWidth(c.HeaderWidth);
    grid->OptionsView()->SetValueWidth(c.ValueWidth);
    grid->OptionsView()->SetBandsInterval(c.Interval);
    grid->SetLayoutStyle(ulsBandsView);
    const Integer border = grid->Width() - grid->ClientBounds().Width();
    grid->SetBounds(grid->Left(), grid->Top(), c.Client + border, grid->Height());
    do {
      AddText(grid, nullptr, u"Row");
      Relayout(grid);
    } while (ViewInfo(grid)->BandInfo().Count() < c.Bands);
    TcxvgCustomViewInfo* info = ViewInfo(grid);
    ASSERT_EQ(info->BandInfo().Count(), c.Bands);
    ASSERT_EQ(info->ClientRect().Width(), c.Client);
    ASSERT_EQ(info->ViewBandWidth(), c.HeaderWidth + c.ValueWidth + 3);
    EXPECT_EQ(info->GetVisibleBandCount(), c.Fit);
    if (c.Fit < c.Bands) {
      EXPECT_EQ(grid->HScrollBar()->Data.PageSize, c.Fit);
    }
    grid->SetLeftVisibleBand(99);
    EXPECT_EQ(grid->LeftVisibleBand(), c.Bands - c.Fit);
    delete grid;
  }
}

// Scrolled to the bottom and made taller, the grid brings rows in from above
// instead of leaving the room below its last row empty.
TEST_F(VerticalGridScrolling, AGrownGridBringsRowsInFromAboveRatherThanLeaveRoomBelow) {
  struct TCase {
    TcxvgGridLines Lines;
    Integer Top;  // 40 rows less those that fit in 540 pixels
  };
  const TCase cases[] = {
      {vglBoth, 40 - 28},      // a line under each row: 1 + 28 x 19 = 533
      {vglVertical, 40 - 30},  // no lines between rows: 30 x 18 = 540
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "lines " << Integer(c.Lines));
    TcxVerticalGrid* grid = TallGrid();
    grid->OptionsView()->SetGridLines(c.Lines);
    Relayout(grid);
    grid->SetTopVisibleRowIndex(99);
    Relayout(grid);
    ASSERT_EQ(grid->TopVisibleRowIndex(), c.Lines == vglBoth ? 25 : 40 - 300 / 18);
    SetClientHeight(grid, 540);
    EXPECT_EQ(grid->TopVisibleRowIndex(), c.Top);
    const TcxvgCustomViewInfo* info = ViewInfo(grid);
    ASSERT_FALSE(info->RowsViewInfo().empty());
    EXPECT_EQ(info->RowsViewInfo().front()->Row(), grid->Rows()->GetVisibleRow(c.Top));
    EXPECT_EQ(info->RowsViewInfo().back()->Row(), grid->Rows()->GetVisibleRow(39));
    // less room under the last row's line than one more row would take
    const Integer line = info->HorzLineWidth();
    EXPECT_LT(info->ClientRect().Bottom - info->RowsViewInfo().back()->RowRect().Bottom - line, 18 + line);
    EXPECT_EQ(grid->VScrollBar()->Data.Position, c.Top);
    delete grid;
  }
  // bands: widened from two bands on screen to three, the first band moves back by one
  TcxVerticalGrid* grid = BandsGrid();
  grid->SetLeftVisibleBand(99);
  ASSERT_EQ(grid->LeftVisibleBand(), 3);
  Integer bandEvents = 0;
  grid->SetOnLeftVisibleBandIndexChanged([&](TObject*) { ++bandEvents; });
  grid->SetBounds(grid->Left(), grid->Top(), 700, grid->Height());
  Application->ProcessMessages();
  ASSERT_EQ(ViewInfo(grid)->GetVisibleBandCount(), 3);
  EXPECT_EQ(grid->LeftVisibleBand(), 2);
  EXPECT_EQ(bandEvents, 1);
  EXPECT_EQ(grid->TopVisibleRowIndex(), ViewInfo(grid)->BandInfo().Items(2).FirstRow->VisibleIndex());
}

// A rebuilt layout starts anew and takes the saved positions back through
// the setters, then checks them against its own rows: the bands layout shows
// the band that holds the top row first, the single-record layout has no
// first band.
TEST_F(VerticalGridScrolling, ARebuiltLayoutTakesBackWhatItCanShow) {
  TcxVerticalGrid* grid = BandsGrid();
  grid->SetLeftVisibleBand(3);
  const Integer bandTop = grid->TopVisibleRowIndex();
  // another paint style rebuilds the bands layout: the first band stays
  grid->OptionsView()->SetPaintStyle(psTarsil);
  Application->ProcessMessages();
  EXPECT_EQ(grid->LeftVisibleBand(), 3);
  EXPECT_EQ(grid->TopVisibleRowIndex(), bandTop);
  // to the single-record layout: the top row stays, no band but the first
  grid->SetLayoutStyle(ulsSingleRecordView);
  Application->ProcessMessages();
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  EXPECT_EQ(grid->LeftVisibleBand(), 0);
  const Integer count = info->VisibleRowCount();
  EXPECT_EQ(grid->TopVisibleRowIndex(), std::min(bandTop, count - info->GetVisibleCountFromBottom(count - 1)));
  ASSERT_FALSE(info->RowsViewInfo().empty());
  EXPECT_EQ(info->RowsViewInfo().front()->Row(), grid->Rows()->GetVisibleRow(grid->TopVisibleRowIndex()));
  for (TcxCustomRowViewInfo* row : info->RowsViewInfo()) EXPECT_EQ(row->BandIndex(), 0);
  // and back, scrolled to a row inside a band: that band comes first
  grid->SetTopVisibleRowIndex(bandTop - 2);
  Relayout(grid);
  const Integer top = grid->TopVisibleRowIndex();
  grid->SetLayoutStyle(ulsBandsView);
  Application->ProcessMessages();
  info = ViewInfo(grid);
  const Integer band = info->GetBandIndexByRowIndex(top);
  ASSERT_EQ(band, 2);
  ASSERT_NE(info->BandInfo().Items(2).FirstRow->VisibleIndex(), top);
  EXPECT_EQ(grid->LeftVisibleBand(), band);
  EXPECT_EQ(grid->TopVisibleRowIndex(), info->BandInfo().Items(2).FirstRow->VisibleIndex());
  ASSERT_FALSE(info->RowsViewInfo().empty());
  EXPECT_EQ(info->RowsViewInfo().front()->Row(), info->BandInfo().Items(2).FirstRow);
  EXPECT_EQ(info->RowsViewInfo().front()->BandIndex(), 2);
}

TEST_F(VerticalGridScrolling, TurningAutoScaleBandsOnScrollsBackToTheFirstRow) {
  TcxVerticalGrid* grid = BandsGrid();
  // scaled bands no narrower than 150 pixels of value: two of the five fit still
  grid->OptionsView()->SetValueMinWidth(150);
  Relayout(grid);
  grid->SetLeftVisibleBand(3);
  ASSERT_EQ(grid->LeftVisibleBand(), 3);
  grid->OptionsView()->SetAutoScaleBands(true);
  Application->ProcessMessages();
  ASSERT_EQ(ViewInfo(grid)->GetVisibleBandCount(), 2);
  EXPECT_EQ(grid->TopVisibleRowIndex(), 0);
  EXPECT_EQ(grid->LeftVisibleBand(), 0);
  // turning it off leaves the position alone
  grid->OptionsView()->SetAutoScaleBands(false);
  Application->ProcessMessages();
  grid->SetLeftVisibleBand(2);
  const Integer top = grid->TopVisibleRowIndex();
  grid->OptionsView()->SetAutoScaleBands(false);
  EXPECT_EQ(grid->TopVisibleRowIndex(), top);
}

TEST_F(VerticalGridScrolling, RowsComeIntoViewAtTheNearerEdge) {
  TcxVerticalGrid* grid = TallGrid();
  TcxvgScroller* scroller = Scroller(grid);
  Integer topEvents = 0;
  grid->SetOnTopRowIndexChanged([&](TObject*) { ++topEvents; });
  scroller->SetRowVisible(grid->Rows()->GetVisibleRow(30));
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 30 - 15 + 1);  // the last row on screen
  Relayout(grid);
  scroller->SetRowVisible(grid->Rows()->GetVisibleRow(20));
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 16);  // already on screen
  scroller->SetRowVisible(grid->Rows()->GetVisibleRow(3));
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 3);  // the first row on screen
  scroller->SetRowVisible(nullptr);
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 3);
  EXPECT_EQ(topEvents, 0);  // this road fires no event
  // focusing a row below the page scrolls it in
  Relayout(grid);
  grid->SetFocusedRow(grid->Rows()->GetVisibleRow(35));
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 35 - 15 + 1);
}

TEST_F(VerticalGridScrolling, AnExpandedRowShowsAsManyOfItsChildrenAsFit) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  for (Integer i = 0; i < 10; ++i) AddText(grid, nullptr, u"Row");
  TcxCategoryRow* small = AddCategory(grid, nullptr, u"Small");
  for (Integer i = 0; i < 4; ++i) AddText(grid, small, u"Child");
  TcxCategoryRow* big = AddCategory(grid, nullptr, u"Big");
  for (Integer i = 0; i < 30; ++i) AddText(grid, big, u"Child");
  small->SetExpanded(false);
  big->SetExpanded(false);
  SetClientHeight(grid, 300);
  TcxvgScroller* scroller = Scroller(grid);
  // "Small" is row 10 of 12: its four children end at row 14, the page of 15 starts at row 0
  small->SetExpanded(true);
  Relayout(grid);
  scroller->SetRowMaxVisible(small);
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 10 + 4 - 15 + 1);
  // "Big" with its children is higher than the client: it comes first
  big->SetExpanded(true);
  Relayout(grid);
  scroller->SetRowMaxVisible(big);
  EXPECT_EQ(scroller->TopVisibleRowIndex(), big->VisibleIndex());
  // a collapsed row only comes into view: row 15 of 16 as the last row on screen
  scroller->SetTopVisibleRowIndex(0);
  big->SetExpanded(false);
  Relayout(grid);
  ASSERT_EQ(big->VisibleIndex(), 15);
  scroller->SetRowMaxVisible(big);
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 1);
}

TEST_F(VerticalGridScrolling, FindNextCustomItemNeverWraps) {
  struct TCase {
    Integer From;
    Integer Count;
    bool Forward;
    bool Found;
    Integer Index;
  };
  const TCase cases[] = {
      {-1, 3, true, true, 0},   {0, 3, true, true, 1},  {2, 3, true, false, 3}, {-1, 3, false, false, -1},
      {0, 3, false, false, -1}, {2, 3, false, true, 1}, {3, 3, false, true, 2}, {-1, 0, true, false, -7},
  };
  for (const TCase& c : cases) {
    Integer index = -7;
    EXPECT_EQ(TcxvgScroller::FindNextCustomItem(c.From, c.Count, index, c.Forward), c.Found)
        << c.From << (c.Forward ? " forward" : " backward");
    EXPECT_EQ(index, c.Index) << c.From << (c.Forward ? " forward" : " backward");
  }
}

TEST_F(VerticalGridScrolling, GoToMovesTheFocusedRecord) {
  TcxVerticalGrid* grid = TallGrid(2);
  TcxCustomDataController* data = grid->DataController();
  data->AppendRecord();
  data->AppendRecord();
  ASSERT_EQ(grid->GetRecordCount(), 3);
  data->ChangeFocusedRowIndex(0);
  TcxvgScroller* scroller = Scroller(grid);
  EXPECT_TRUE(scroller->GoToLast());
  EXPECT_EQ(data->FocusedRowIndex(), 2);
  EXPECT_FALSE(scroller->GoToNext());
  EXPECT_EQ(data->FocusedRowIndex(), 2);
  EXPECT_TRUE(scroller->GoToPrev());
  EXPECT_EQ(data->FocusedRowIndex(), 1);
  EXPECT_TRUE(scroller->GoToFirst());
  EXPECT_EQ(data->FocusedRowIndex(), 0);
  EXPECT_FALSE(scroller->GoToPrev());
  // a record out of range is refused; the one record on screen is always visible
  EXPECT_FALSE(scroller->SetRecordVisible(3));
  EXPECT_FALSE(scroller->SetRecordVisible(-1));
  EXPECT_FALSE(scroller->SetRecordVisible(0));
}

// Moving on from a record being edited finishes its edit first: a changed
// record is posted and the focus moves on from it; an inserted record left
// untouched is dropped, and the focus goes no further.
TEST_F(VerticalGridScrolling, MovingOnFinishesTheFocusedRecordsEdit) {
  TcxVerticalGrid* grid = TallGrid(2);
  TcxCustomDataController* data = grid->DataController();
  for (int i = 0; i < 3; ++i) data->AppendRecord();
  TcxvgScroller* scroller = Scroller(grid);

  data->ChangeFocusedRowIndex(1);
  data->Edit();
  ASSERT_TRUE(data->SetEditValue(0, Variant(u"changed"), evsValue));
  ASSERT_TRUE(data->EditState().Contains(dceModified));
  EXPECT_TRUE(scroller->FocusNextRecord(1, true));
  EXPECT_FALSE(data->IsEditing());
  EXPECT_EQ(data->FocusedRowIndex(), 2);
  EXPECT_EQ(VarToStr(data->GetValue(1, 0)), u"changed");

  data->ChangeFocusedRowIndex(1);
  const Integer records = grid->GetRecordCount();
  data->Insert();
  ASSERT_TRUE(data->EditState() == TcxDataControllerEditState{dceInsert});
  ASSERT_EQ(grid->GetRecordCount(), records + 1);
  const Integer inserted = data->FocusedRowIndex();
  EXPECT_TRUE(scroller->FocusNextRecord(inserted, true));
  EXPECT_FALSE(data->IsEditing());
  EXPECT_EQ(grid->GetRecordCount(), records);
  EXPECT_EQ(data->FocusedRowIndex(), 1);
}

// A data set in grid mode: only a window of its records is loaded, and it
// says whether more lie before (not BOF) or after (not EOF) that window.
class GridModeProvider : public TcxCustomDataProvider {
 public:
  using TcxCustomDataProvider::TcxCustomDataProvider;
  Boolean IsGridMode() override { return GridMode; }
  Boolean IsBOF() override { return BOF; }
  Boolean IsEOF() override { return EOF_; }
  void Scroll(Integer ADistance) override { Calls.push_back("scroll " + std::to_string(ADistance)); }
  void First() override { Calls.push_back("first"); }
  bool GridMode = false, BOF = true, EOF_ = true;
  std::vector<std::string> Calls;
};

class GridModeDataController : public TcxControlDataController {
 public:
  explicit GridModeDataController(TComponent* AOwner) : TcxControlDataController(AOwner) { RecreateClassedParts(); }
  TcxCustomDataProviderClass GetDataProviderClass() override {
    return [](TcxCustomDataController* c) -> TcxCustomDataProvider* { return new GridModeProvider(c); };
  }
  GridModeProvider* Provider() { return static_cast<GridModeProvider*>(TcxCustomDataController::Provider()); }
};

class GridModeVerticalGrid : public TcxCustomVerticalGrid {
 public:
  explicit GridModeVerticalGrid(TComponent* AOwner) : TcxCustomVerticalGrid(AOwner, Refs()) {}
  GridModeProvider* Provider() { return static_cast<GridModeDataController*>(DataController())->Provider(); }

 private:
  static TClassRefs Refs() {
    TClassRefs refs;
    refs.DataControllerClass = [](TcxEditingControl* AOwner) -> TcxCustomDataController* {
      return new GridModeDataController(AOwner);
    };
    return refs;
  }
};

// Records scroll past the loaded window of a grid-mode data set: the
// horizontal positions keep a step before the loaded records while the data
// set goes on there, and moving past them scrolls the data set instead.
TEST_F(VerticalGridScrolling, AGridModeDataSetScrollsPastItsLoadedRecords) {
  auto* grid = new GridModeVerticalGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(8, 8, 320, 200);
  AddText(grid, nullptr, u"Row");
  grid->DataController()->AppendRecord();
  Form->Show();
  Application->ProcessMessages();
  ASSERT_EQ(grid->GetRecordCount(), 2);
  GridModeProvider* provider = grid->Provider();
  provider->GridMode = true;
  provider->BOF = provider->EOF_ = false;
  TcxvgScroller* scroller = grid->Controller()->Scroller();
  struct TCase {
    TScrollCode Code;
    Integer Pos;
    const char* Call;  // what the data set is asked, "" for nothing
    Integer Left;
  };
  const TCase cases[] = {
      {scLineUp, 0, "scroll -1", 0},    // before the first loaded record
      {scLineDown, 0, "", 1},           // the second loaded record
      {scLineDown, 0, "scroll 1", 1},   // after the last one
      {scTrack, 0, "", 1},              // a drag does not reload the data set
      {scPosition, 0, "scroll -1", 0},  // its release does: bar 0 is before record 0
      {scPosition, 2, "", 1},
  };
  for (const TCase& c : cases) {
    provider->Calls.clear();
    Integer pos = c.Pos;
    scroller->Scroll(sbHorizontal, c.Code, pos);
    EXPECT_EQ(provider->Calls, c.Call[0] ? std::vector<std::string>{c.Call} : std::vector<std::string>{})
        << int(c.Code) << " " << c.Pos;
    EXPECT_EQ(scroller->LeftVisibleRecord(), c.Left) << int(c.Code) << " " << c.Pos;
    EXPECT_EQ(pos, c.Left + 1) << int(c.Code) << " " << c.Pos;
  }
  // at the data set's end nothing more is asked of it
  provider->EOF_ = true;
  provider->Calls.clear();
  Integer pos = 0;
  scroller->Scroll(sbHorizontal, scLineDown, pos);
  EXPECT_TRUE(provider->Calls.empty());
}

// Moving the focus on past the loaded records scrolls the data set by one;
// going to the first record starts the data set from its beginning.
TEST_F(VerticalGridScrolling, AGridModeDataSetScrollsWhenTheFocusMovesPastItsEnds) {
  auto* grid = new GridModeVerticalGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(8, 8, 320, 200);
  AddText(grid, nullptr, u"Row");
  TcxCustomDataController* data = grid->DataController();
  data->AppendRecord();
  data->AppendRecord();
  Form->Show();
  Application->ProcessMessages();
  ASSERT_EQ(grid->GetRecordCount(), 3);
  GridModeProvider* provider = grid->Provider();
  provider->GridMode = true;
  provider->BOF = provider->EOF_ = false;
  TcxvgScroller* scroller = grid->Controller()->Scroller();
  // still not at the end after the scroll: the last loaded record is the next one
  EXPECT_EQ(scroller->FindNextRecord(2, true), 2);
  EXPECT_EQ(scroller->FindNextRecord(0, false), 0);
  EXPECT_EQ(provider->Calls, (std::vector<std::string>{"scroll 1", "scroll -1"}));
  provider->Calls.clear();
  EXPECT_EQ(scroller->FindNextRecord(1, true), 2);
  EXPECT_TRUE(provider->Calls.empty());
  scroller->GoToFirst();
  EXPECT_EQ(provider->Calls, (std::vector<std::string>{"first"}));
}

}  // namespace

namespace {

// A wheel turn over the grid: OnMouseWheel hears it first; what it leaves
// goes to OnMouseWheelDown or OnMouseWheelUp by the direction, and what they
// leave scrolls the rows.
TEST_F(VerticalGridScrolling, AWheelTurnFiresTheWheelEventsBeforeItScrolls) {
  TcxVerticalGrid* grid = TallGrid();
  for (const char* name : {"OnMouseWheel", "OnMouseWheelDown", "OnMouseWheelUp"})
    EXPECT_NE(nullptr, GetPropInfo(grid, String(name, name + std::char_traits<char>::length(name)))) << name;
  std::vector<std::string> heard;
  bool handleWheel = false, handleDown = false;
  grid->SetOnMouseWheel([&](TObject*, TShiftState, Integer ADelta, TPoint, bool& AHandled) {
    heard.push_back("wheel " + std::to_string(ADelta));
    AHandled = handleWheel;
  });
  grid->SetOnMouseWheelDown([&](TObject* ASender, TShiftState, TPoint, bool& AHandled) {
    heard.push_back(ASender == grid ? "down" : "down elsewhere");
    AHandled = handleDown;
  });
  grid->SetOnMouseWheelUp([&](TObject*, TShiftState, TPoint, bool&) { heard.push_back("up"); });
  const TPoint over = grid->ClientToScreen(TPoint{60, 40});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  const auto turn = [&](Integer ADelta) {
    heard.clear();
    Drv->Wheel(ADelta);
    Application->ProcessMessages();
    return heard;
  };
  EXPECT_EQ((std::vector<std::string>{"wheel -120", "down"}), turn(-120));
  const Integer scrolled = grid->TopVisibleRowIndex();
  EXPECT_GT(scrolled, 0);
  EXPECT_EQ((std::vector<std::string>{"wheel 120", "up"}), turn(120));
  EXPECT_EQ(0, grid->TopVisibleRowIndex());
  // A handled turn goes no further: not to the direction's event, not to the rows.
  handleDown = true;
  EXPECT_EQ((std::vector<std::string>{"wheel -120", "down"}), turn(-120));
  EXPECT_EQ(0, grid->TopVisibleRowIndex());
  handleWheel = true;
  EXPECT_EQ((std::vector<std::string>{"wheel -120"}), turn(-120));
  EXPECT_EQ(0, grid->TopVisibleRowIndex());
}

}  // namespace
