// The vertical grid's controller: keys that expand and collapse, presses,
// row tracking with its timer, and rows dragged to a new place.

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Clock.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "core/Variants.h"
#include "ui/editors/cxDropDownEdit.h"

namespace {

class VerticalGridController : public VerticalGridFixture {
 protected:
  // "Video" (Codec, Frame size), "Audio" (Sample rate, Channels), "Other".
  TcxVerticalGrid* SettingsGrid() {
    TcxVerticalGrid* grid = NewGrid();
    grid->OptionsView()->SetRowHeaderWidth(127);
    Video = AddCategory(grid, nullptr, u"Video");
    Codec = AddText(grid, Video, u"Codec");
    FrameSize = AddText(grid, Video, u"Frame size");
    Audio = AddCategory(grid, nullptr, u"Audio");
    SampleRate = AddText(grid, Audio, u"Sample rate");
    Channels = AddText(grid, Audio, u"Channels");
    Other = AddText(grid, nullptr, u"Other");
    Relayout(grid);
    grid->SetFocus();
    Application->ProcessMessages();
    return grid;
  }
  static void Relayout(TcxVerticalGrid* AGrid) {
    AGrid->LayoutChanged();
    Application->ProcessMessages();
  }
  static TcxvgCustomViewInfo* ViewInfo(TcxVerticalGrid* AGrid) {
    return static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
  }
  static TcxCustomRowViewInfo* RowInfo(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    return ViewInfo(AGrid)->GetRowViewInfo(ARow);
  }
  static TPoint CaptionOf(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    const TRect R = RowInfo(AGrid, ARow)->HeaderInfo()->CaptionsInfo()[0]->CaptionRect;
    return TPoint{R.Left + 8, (R.Top + R.Bottom) / 2};
  }
  static TPoint ButtonOf(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    const TRect R = RowInfo(AGrid, ARow)->HeaderInfo()->ButtonRect();
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void MoveTo(TcxVerticalGrid* AGrid, const TPoint& P) {
    const TPoint s = AGrid->ClientToScreen(P);
    Drv->MoveMouse(s.X, s.Y);
    Application->ProcessMessages();
  }
  void Press(TcxVerticalGrid* AGrid, const TPoint& P) {
    MoveTo(AGrid, P);
    Drv->PressButton();
    Application->ProcessMessages();
  }
  void Release() {
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Presses a row's caption and starts dragging it: the press waits in the
  // drag detection's own loop, so the move that starts the drag comes from
  // the driver's idle handler.
  void StartRowDrag(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    Relayout(AGrid);
    qvClock::Advance(1'000'000);
    const TPoint from = AGrid->ClientToScreen(CaptionOf(AGrid, ARow));
    auto moved = std::make_shared<bool>(false);
    Drv->SetIdleHandler([=, this] {
      if (*moved) return false;
      *moved = true;
      Drv->MoveMouse(from.X + 10, from.Y + 10);
      return true;
    });
    Drv->MoveMouse(from.X, from.Y);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->SetIdleHandler(nullptr);
  }
  void Click(TcxVerticalGrid* AGrid, const TPoint& P) {
    qvClock::Advance(1'000'000);  // a click of its own, never the second of a double click
    Press(AGrid, P);
    Release();
  }
  void Key(Word AKey, std::vector<Word> AModifiers = {}) {
    for (Word m : AModifiers) Drv->KeyDown(uint8_t(m));
    Drv->PressKey(uint8_t(AKey));
    for (Word m : AModifiers) Drv->KeyUp(uint8_t(m));
    Application->ProcessMessages();
  }

  void SetUp() override {
    VerticalGridFixture::SetUp();
    qvClock::Drive(true);
  }
  void TearDown() override {
    qvClock::Drive(false);
    VerticalGridFixture::TearDown();
  }

  TcxCategoryRow* Video = nullptr;
  TcxEditorRow* Codec = nullptr;
  TcxEditorRow* FrameSize = nullptr;
  TcxCategoryRow* Audio = nullptr;
  TcxEditorRow* SampleRate = nullptr;
  TcxEditorRow* Channels = nullptr;
  TcxEditorRow* Other = nullptr;
};

TEST_F(VerticalGridController, KeysExpandAndCollapseTheFocusedRow) {
  TcxVerticalGrid* grid = SettingsGrid();
  struct TCase {
    const char* Situation;
    TcxCustomRow* Focus;
    bool Expanded;
    Word Key;
    std::vector<Word> Modifiers;
    bool ExpandedAfter;
  };
  const TCase cases[] = {
      {"Right on a collapsed category", Video, false, VK_RIGHT, {}, true},
      {"Left on an expanded category", Video, true, VK_LEFT, {}, false},
      {"numpad + on a collapsed category", Audio, false, VK_ADD, {}, true},
      {"numpad - on an expanded category", Audio, true, VK_SUBTRACT, {}, false},
      {"Ctrl+numpad + without an editor", Audio, false, VK_ADD, {VK_CONTROL}, true},
  };
  for (const TCase& c : cases) {
    c.Focus->SetExpanded(c.Expanded);
    grid->SetFocusedRow(c.Focus);
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(c.Focus->Expanded(), c.ExpandedAfter) << c.Situation;
    EXPECT_EQ(grid->FocusedRow(), c.Focus) << c.Situation;
    EXPECT_FALSE(grid->IsEditing()) << c.Situation;  // the character reached no editor
  }

  // numpad * expands a row with all its descendants
  TcxCategoryRow* nested = AddCategory(grid, Audio, u"Nested");
  AddText(grid, nested, u"Deep");
  grid->FullCollapse();
  grid->SetFocusedRow(Audio);
  Key(VK_MULTIPLY);
  EXPECT_TRUE(Audio->Expanded());
  EXPECT_TRUE(nested->Expanded());

  // Right on an editor row without children changes nothing and still eats the key
  grid->SetFocusedRow(Other);
  const bool otherExpanded = Other->Expanded();
  Key(VK_RIGHT);
  EXPECT_EQ(grid->FocusedRow(), Other);
  EXPECT_EQ(Other->Expanded(), otherExpanded);

  // without buttons nothing expands
  grid->OptionsView()->SetShowButtons(false);
  Video->SetExpanded(false);
  grid->SetFocusedRow(Video);
  Key(VK_RIGHT);
  EXPECT_FALSE(Video->Expanded());
}

TEST_F(VerticalGridController, AnOpenEditorKeepsTheNumpadKeysUnlessCtrlIsHeld) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxEditorRow* child = AddText(grid, Codec, u"Profile");
  Codec->SetExpanded(false);
  grid->SetFocusedRow(Codec);
  Key(VK_F2);
  ASSERT_TRUE(grid->IsEditing());
  Key(VK_ADD);
  EXPECT_FALSE(Codec->Expanded());
  EXPECT_TRUE(grid->IsEditing());
  Key(VK_ADD, {VK_CONTROL});
  EXPECT_TRUE(Codec->Expanded());
  EXPECT_TRUE(grid->IsRowVisible(child));
}

TEST_F(VerticalGridController, ArrowsPagesAndEnterMoveTheFocus) {
  TcxVerticalGrid* grid = SettingsGrid();
  // the grid focuses its first row when it takes the focus without one
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(8, 220, 60, 24);
  button->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(grid->FocusedRow(), nullptr);
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(grid->FocusedRow(), Video);
  struct TCase {
    const char* Situation;
    TcxCustomRow* From;
    Word Key;
    std::vector<Word> Modifiers;
    TcxCustomRow* To;
  };
  Audio->Options()->SetTabStop(false);
  const TCase cases[] = {
      {"Down from a row", Codec, VK_DOWN, {}, FrameSize},
      {"Down past a category that is no tab stop", FrameSize, VK_DOWN, {}, SampleRate},
      {"Up past it", SampleRate, VK_UP, {}, FrameSize},
      {"Down on the last row", Other, VK_DOWN, {}, Other},
      {"Ctrl+PgDn", Video, VK_NEXT, {VK_CONTROL}, Other},
      {"Ctrl+PgUp", Channels, VK_PRIOR, {VK_CONTROL}, Video},
      {"PgDn on the last page", Codec, VK_NEXT, {}, Other},
      {"PgUp on the first page", Channels, VK_PRIOR, {}, Video},
  };
  for (const TCase& c : cases) {
    grid->SetFocusedRow(c.From);
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(grid->FocusedRow(), c.To) << c.Situation;
  }
  // Enter opens the editor; with GoToNextCellOnEnter the next Enter moves on and opens the next one
  grid->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  grid->SetFocusedRow(Codec);
  Key(VK_RETURN);
  ASSERT_TRUE(grid->IsEditing());
  Key(VK_RETURN);
  EXPECT_EQ(grid->FocusedRow(), FrameSize);
  EXPECT_TRUE(grid->IsEditing());
  EXPECT_EQ(grid->Controller()->GetEditingItem(), FrameSize->GetEditContainer(0));
}

TEST_F(VerticalGridController, LeftAndRightMoveBetweenTheEditorsOfAMultiEditorRow) {
  TcxVerticalGrid* grid = SettingsGrid();
  auto* multi = static_cast<TcxMultiEditorRow*>(grid->AddChild(Video, TcxMultiEditorRow::StaticClass()));
  for (const char16_t* caption : {u"Width", u"Height", u"Depth"}) {
    TcxEditorRowItemProperties* item = multi->Properties()->Editors()->Add();
    item->SetCaption(caption);
    item->SetEditPropertiesClassName(u"TcxTextEditProperties");
  }
  Relayout(grid);
  grid->FocusRow(multi, 0);
  ASSERT_EQ(grid->Controller()->CellIndex(), 0);
  // A move within the row lays out only that row: the lines of the whole
  // layout stand as they were.
  Application->ProcessMessages();
  TLineInfoList* lines = ViewInfo(grid)->LinesInfo();
  ASSERT_NE(lines->Add(TRect{1, 2, 3, 4}, clRed), -1);
  const Integer lineCount = lines->Count();
  Key(VK_RIGHT);
  Application->ProcessMessages();
  EXPECT_EQ(grid->Controller()->CellIndex(), 1);
  ASSERT_EQ(lines->Count(), lineCount);
  EXPECT_EQ(lines->GetItem(lineCount - 1).Rect, (TRect{1, 2, 3, 4}));
  EXPECT_TRUE(RowInfo(grid, multi)->GetRowValueInfo(0, 1)->Focused());
  Key(VK_RIGHT);
  EXPECT_EQ(grid->Controller()->CellIndex(), 2);
  Key(VK_RIGHT);  // no further cell: the key is eaten and nothing moves
  EXPECT_EQ(grid->Controller()->CellIndex(), 2);
  EXPECT_EQ(grid->FocusedRow(), multi);
  Key(VK_LEFT);
  EXPECT_EQ(grid->Controller()->CellIndex(), 1);
  // a cell that is no tab stop is stepped over
  multi->Properties()->Editors()->GetItem(0)->Options()->SetTabStop(false);
  Key(VK_LEFT);
  EXPECT_EQ(grid->Controller()->CellIndex(), 1);
  EXPECT_EQ(grid->FocusedRow(), multi);
  // Tab with GoToNextCellOnTab walks the row's cells, then goes down to the next row
  grid->OptionsBehavior()->SetGoToNextCellOnTab(true);
  Key(VK_TAB);
  EXPECT_EQ(grid->FocusedRow(), multi);
  EXPECT_EQ(grid->Controller()->CellIndex(), 2);
  Key(VK_TAB);
  EXPECT_EQ(grid->FocusedRow(), Audio);
}

// With several records a cell index counts records first: a cell of another
// record of the focused row moves the focused record, and the focus lands on
// the first (forward) or last (backward) focusable cell of the row there.
TEST_F(VerticalGridController, TheNavigatorCountsRecordsFirstAndStepsToTheNeighbouringRecord) {
  TcxVerticalGrid* grid = SettingsGrid();
  auto* multi = static_cast<TcxMultiEditorRow*>(grid->AddChild(Video, TcxMultiEditorRow::StaticClass()));
  for (const char16_t* caption : {u"Width", u"Height", u"Depth"}) {
    TcxEditorRowItemProperties* item = multi->Properties()->Editors()->Add();
    item->SetCaption(caption);
    item->SetEditPropertiesClassName(u"TcxTextEditProperties");
  }
  TcxCustomDataController* data = grid->DataController();
  data->AppendRecord();
  data->AppendRecord();
  ASSERT_EQ(grid->GetRecordCount(), 3);
  Relayout(grid);
  data->ChangeFocusedRowIndex(1);
  grid->FocusRow(multi, 1);
  TcxvgCellNavigator navigator(grid->Controller());
  Integer row = 0, cell = 0, rows = 0;
  navigator.Init(row, cell, rows);
  EXPECT_EQ(row, multi->VisibleIndex());
  EXPECT_EQ(cell, 1 * 3 + 1);
  EXPECT_EQ(rows, ViewInfo(grid)->VisibleRowCount());
  EXPECT_EQ(navigator.GetCount(row), 3 * 3);
  EXPECT_EQ(navigator.GetCellContainer(row, 3 * 2 + 2), multi->GetEditContainer(2));
  EXPECT_EQ(navigator.GetCellContainer(row, 3 * 3), nullptr);
  EXPECT_EQ(navigator.GetCellContainer(rows, 0), nullptr);

  // a cell of the focused record only moves within the row
  navigator.SetFocusCell(row, 1 * 3 + 2, {});
  EXPECT_EQ(data->FocusedRowIndex(), 1);
  EXPECT_EQ(grid->Controller()->CellIndex(), 2);
  // backward into the record before: its last focusable cell
  multi->Properties()->Editors()->GetItem(2)->Options()->SetFocusing(false);
  navigator.SetFocusCell(row, 0 * 3 + 2, {});
  EXPECT_EQ(data->FocusedRowIndex(), 0);
  EXPECT_EQ(grid->FocusedRow(), multi);
  EXPECT_EQ(grid->Controller()->CellIndex(), 1);
  // forward into the record after: its first focusable cell
  multi->Properties()->Editors()->GetItem(0)->Options()->SetFocusing(false);
  navigator.SetFocusCell(row, 1 * 3 + 0, {});
  EXPECT_EQ(data->FocusedRowIndex(), 1);
  EXPECT_EQ(grid->Controller()->CellIndex(), 1);
  // another row keeps the focused record and takes the cell within the row
  navigator.SetFocusCell(Codec->VisibleIndex(), 1, {});
  EXPECT_EQ(grid->FocusedRow(), Codec);
  EXPECT_EQ(data->FocusedRowIndex(), 1);
}

TEST_F(VerticalGridController, AClickOnAValueFocusesItsRowAndOpensItsEditor) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocusedRow(Video);
  const TRect value = RowInfo(grid, SampleRate)->ValuesRect();
  Click(grid, TPoint{value.Left + 10, (value.Top + value.Bottom) / 2});
  EXPECT_EQ(grid->FocusedRow(), SampleRate);
  EXPECT_TRUE(grid->IsEditing());
  EXPECT_EQ(grid->Controller()->GetEditingItem(), SampleRate->GetEditContainer(0));
  // without ImmediateEditor only the focus moves
  grid->OptionsBehavior()->SetImmediateEditor(false);
  const TRect other = RowInfo(grid, Codec)->ValuesRect();
  Click(grid, TPoint{other.Left + 10, (other.Top + other.Bottom) / 2});
  EXPECT_EQ(grid->FocusedRow(), Codec);
  EXPECT_FALSE(grid->IsEditing());
}

TEST_F(VerticalGridController, SizingDragsMoveTheDividerRowEdgesAndBandEdges) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxvgController* controller = grid->Controller();
  const Integer y = CaptionOf(grid, Codec).Y;
  // the divider dragged to 10 pixels stops at the minimum header width
  const Integer divider = ViewInfo(grid)->ClientRect().Left + 128;
  Press(grid, TPoint{divider, y});
  EXPECT_EQ(controller->ResizeKind(), rkDivider);
  EXPECT_EQ(grid->DragAndDropState(), ddsInProcess);
  MoveTo(grid, TPoint{divider + 30, y});
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 127 + 30);  // live: the width follows the mouse
  MoveTo(grid, TPoint{10, y});
  Release();
  EXPECT_EQ(controller->ResizeKind(), rkNone);
  // the layout then stores the width the visible levels need, as it shows it
  const Integer least = std::max(grid->OptionsView()->RowHeaderMinWidth(), ViewInfo(grid)->GetMinHeaderWidth());
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), least);
  Relayout(grid);
  EXPECT_EQ(ViewInfo(grid)->ViewHeaderWidth(), least);

  // a row edge dragged up beyond the default height keeps the default height; down it grows
  grid->OptionsBehavior()->SetRowSizing(true);
  grid->OptionsView()->SetRowHeaderWidth(127);
  Relayout(grid);
  const Integer defaultHeight = Codec->GetDefaultHeight();
  const TRect row = RowInfo(grid, Codec)->RowRect();
  const TPoint edge{row.Right - 20, row.Bottom};
  Press(grid, edge);
  EXPECT_EQ(controller->ResizeKind(), rkRowSizing);
  MoveTo(grid, TPoint{edge.X, edge.Y + 12});
  EXPECT_EQ(Codec->Height(), RowInfo(grid, Codec)->CalculatedHeight());
  EXPECT_EQ(Codec->Height(), row.Height() + 12);
  MoveTo(grid, TPoint{edge.X, edge.Y - 15});
  Release();
  EXPECT_EQ(Codec->Height(), defaultHeight);
  Relayout(grid);
  EXPECT_EQ(RowInfo(grid, Codec)->CalculatedHeight(), std::max(defaultHeight, ViewInfo(grid)->DefaultEditHeight()));

  // Esc during a sizing drag leaves the size as the live drag made it and ends the sizing
  Press(grid, TPoint{divider - 1, y});
  ASSERT_EQ(controller->ResizeKind(), rkDivider);
  MoveTo(grid, TPoint{divider + 10, y});
  Key(VK_ESCAPE);
  Release();
  EXPECT_EQ(controller->ResizeKind(), rkNone);
  EXPECT_EQ(grid->DragAndDropState(), ddsNone);
}

// The divider dragged to the grid's right edge stops where the value column
// keeps its minimum width, while the mouse moves and after the release, in
// the layout and on the screen; a grid made narrower then shows its cut-back
// header at once.
TEST_F(VerticalGridController, TheDividerDraggedToTheRightEdgeLeavesTheValueColumnItsMinimum) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  const Integer valueMin = grid->OptionsView()->ValueMinWidth();
  const TRect client = info->ClientRect();
  const Integer y = CaptionOf(grid, Codec).Y;
  // The value column as the screen shows it in Codec's row: from the pixel
  // after the divider line to the row's right edge.
  auto paintedValueWidth = [&] {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const TRect values = RowInfo(grid, Codec)->ValuesRect();
    const TPoint origin = grid->ClientToScreen(TPoint{0, 0});
    const uint32_t value = s->Pixels[size_t(origin.Y + y - s->Rect.Top) * size_t(s->Rect.Width()) +
                                     size_t(origin.X + values.Right - 2 - s->Rect.Left)];
    Integer width = 0;
    for (Integer x = values.Right - 1; x >= client.Left; --x, ++width) {
      const size_t at =
          size_t(origin.Y + y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(origin.X + x - s->Rect.Left);
      if (x < values.Right - 2 && s->Pixels[at] != value) break;
    }
    return width;
  };
  const Integer start = RowInfo(grid, Codec)->ValuesRect().Width();
  ASSERT_GT(start, valueMin);
  EXPECT_EQ(paintedValueWidth(), start);

  Press(grid, TPoint{client.Left + 128, y});
  ASSERT_EQ(grid->Controller()->ResizeKind(), rkDivider);
  // the header stops where the band leaves the value column its minimum,
  // the divider and the lines inside it
  const Integer limit = client.Width() - valueMin;
  Integer atLimit = 0;
  for (Integer x = client.Left + 150; x <= client.Right + 20; x += 10) {
    SCOPED_TRACE(x);
    MoveTo(grid, TPoint{x, y});
    EXPECT_LE(grid->OptionsView()->RowHeaderWidth(), limit);
    EXPECT_EQ(info->ViewHeaderWidth(), grid->OptionsView()->RowHeaderWidth());
    EXPECT_EQ(paintedValueWidth(), RowInfo(grid, Codec)->ValuesRect().Width());
    if (grid->OptionsView()->RowHeaderWidth() == limit) atLimit = RowInfo(grid, Codec)->ValuesRect().Width();
  }
  EXPECT_GE(atLimit, valueMin - 3);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-divider-at-edge.png"));
  Release();
  EXPECT_EQ(grid->Controller()->ResizeKind(), rkNone);
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), limit);
  EXPECT_EQ(RowInfo(grid, Codec)->ValuesRect().Width(), atLimit);
  EXPECT_EQ(paintedValueWidth(), atLimit);
  // a grid made narrower cuts the header back, and shows it so at once
  grid->SetWidth(grid->Width() - 60);
  Application->ProcessMessages();
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), info->ClientRect().Width() - valueMin);
  EXPECT_EQ(info->ViewHeaderWidth(), grid->OptionsView()->RowHeaderWidth());
  EXPECT_GT(RowInfo(grid, Codec)->ValuesRect().Width(), valueMin / 2);
  EXPECT_EQ(paintedValueWidth(), RowInfo(grid, Codec)->ValuesRect().Width());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-divider-narrower-grid.png"));
  // back to the left the divider follows again
  const Integer header = grid->OptionsView()->RowHeaderWidth();
  const Integer pressed = RowInfo(grid, Codec)->ValuesRect().Left - 1;
  qvClock::Advance(1'000'000);  // a press of its own, never the second of a double click
  Press(grid, TPoint{pressed, y});
  ASSERT_EQ(grid->Controller()->ResizeKind(), rkDivider);
  MoveTo(grid, TPoint{client.Left + 100, y});
  Release();
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), header + client.Left + 100 - pressed);
  // the limit is the divider's own, not the layout's: it holds with no
  // layout between
  grid->BeginUpdate();
  info->SetDividerPos(info->ClientRect().Width() + 50);
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), info->ClientRect().Width() - valueMin);
  grid->EndUpdate();
}

TEST_F(VerticalGridController, ABandEdgeSizesTheValueWidth) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  grid->OptionsView()->SetRowHeaderWidth(60);
  grid->OptionsView()->SetValueWidth(60);
  grid->OptionsView()->SetAutoScaleBands(false);
  grid->SetLayoutStyle(ulsBandsView);
  for (Integer i = 0; i < 3; ++i) AddText(grid, nullptr, u"Row");
  Relayout(grid);
  const TRect band = ViewInfo(grid)->ViewRects()->BandRects.GetRect(0);
  Press(grid, TPoint{band.Right, band.Top + 5});
  EXPECT_EQ(grid->Controller()->ResizeKind(), rkBandSizing);
  MoveTo(grid, TPoint{band.Right + 25, band.Top + 5});
  Release();
  EXPECT_EQ(grid->OptionsView()->ValueWidth(), 85);
  // below the minimum the value width stops there
  Relayout(grid);
  const TRect wider = ViewInfo(grid)->ViewRects()->BandRects.GetRect(0);
  Press(grid, TPoint{wider.Right, wider.Top + 5});
  MoveTo(grid, TPoint{wider.Right - 80, wider.Top + 5});
  Release();
  EXPECT_EQ(grid->OptionsView()->ValueWidth(), grid->OptionsView()->ValueMinWidth());
}

// Bands that do not scale grow with their header: the divider dragged right
// widens the header and the value column keeps its width.
TEST_F(VerticalGridController, TheDividerOfAnUnscaledBandWidensTheBand) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  grid->OptionsView()->SetRowHeaderWidth(60);
  grid->OptionsView()->SetValueWidth(60);
  grid->OptionsView()->SetAutoScaleBands(false);
  grid->SetLayoutStyle(ulsBandsView);
  AddText(grid, nullptr, u"Row");
  Relayout(grid);
  const TRect band = ViewInfo(grid)->ViewRects()->BandRects.GetRect(0);
  const Integer y = band.Top + 9;
  Press(grid, TPoint{band.Left + 61, y});
  ASSERT_EQ(grid->Controller()->ResizeKind(), rkDivider);
  MoveTo(grid, TPoint{band.Left + 161, y});
  Release();
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 160);
  Relayout(grid);
  EXPECT_EQ(ViewInfo(grid)->ViewValueWidth(), 60);
  EXPECT_EQ(ViewInfo(grid)->ViewRects()->BandRects.GetRect(0).Width(), band.Width() + 100);
}

TEST_F(VerticalGridController, MakingTheFocusedRowVisibleShowsAndExpandsItsParent) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocusedRow(SampleRate);
  Audio->SetVisible(false);
  Relayout(grid);
  EXPECT_FALSE(grid->IsRowVisible(SampleRate));
  grid->Controller()->MakeRowVisible(SampleRate);
  EXPECT_TRUE(Audio->Visible());
  EXPECT_TRUE(Audio->Expanded());
  EXPECT_TRUE(grid->IsRowVisible(SampleRate));
  // the focused row of a collapsed parent comes back the same way
  Audio->SetExpanded(false);
  grid->Controller()->MakeFocusedItemVisible();
  EXPECT_TRUE(Audio->Expanded());
}

TEST_F(VerticalGridController, InsertAndDeleteAreRefused) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocusedRow(Codec);
  Key(VK_INSERT);
  Key(VK_DELETE);
  Key(VK_DELETE, {VK_CONTROL});
  EXPECT_EQ(grid->GetRecordCount(), 1);
  EXPECT_EQ(grid->Rows()->Count(), 7);
  EXPECT_EQ(grid->FocusedRow(), Codec);
}

TEST_F(VerticalGridController, PressesFocusRowsAndToggleCategories) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocusedRow(Video);
  std::vector<TcxCustomRow*> changes;
  grid->SetOnItemChanged([&](TObject*, TcxCustomRow* AOldRow, Integer) { changes.push_back(AOldRow); });
  // a click on a caption focuses its row
  Click(grid, CaptionOf(grid, SampleRate));
  EXPECT_EQ(grid->FocusedRow(), SampleRate);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], Video);
  // a double click on a category caption toggles it
  Click(grid, CaptionOf(grid, Video));
  ASSERT_TRUE(Video->Expanded());
  Press(grid, CaptionOf(grid, Video));
  Release();
  EXPECT_FALSE(Video->Expanded());
  EXPECT_EQ(grid->FocusedRow(), Video);
  Relayout(grid);
  Click(grid, ButtonOf(grid, Video));
  EXPECT_TRUE(Video->Expanded());
  // collapsing the focused row's parent with the mouse focuses the parent
  Relayout(grid);
  Click(grid, CaptionOf(grid, Channels));
  ASSERT_EQ(grid->FocusedRow(), Channels);
  Click(grid, ButtonOf(grid, Audio));
  EXPECT_FALSE(Audio->Expanded());
  EXPECT_EQ(grid->FocusedRow(), Audio);
  // a click below the rows focuses nothing
  Relayout(grid);
  Click(grid, TPoint{30, ViewInfo(grid)->ClientRect().Bottom - 3});
  EXPECT_EQ(grid->FocusedRow(), Audio);
}

TEST_F(VerticalGridController, ACategorysFocusFrameShowsOnlyWhileTheGridHasTheFocus) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetBounds(8, 8, 320, 150);
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(8, 170, 120, 22);
  Relayout(grid);
  Click(grid, CaptionOf(grid, Audio));
  ASSERT_EQ(grid->FocusedRow(), Audio);
  TcxCustomRowHeaderInfo* header = RowInfo(grid, Audio)->HeaderInfo();
  const TRect frame = header->FocusRect();
  ASSERT_LT(frame.Left, frame.Right);
  const COLORREF face = ColorToRGB(header->ViewParams().Color);
  // The frame's dots start at its top-left corner.
  auto corner = [&] {
    Application->ProcessMessages();
    HDC dc = GetDC(grid->Handle());
    const COLORREF c = GetPixel(dc, frame.Left, frame.Top);
    ReleaseDC(grid->Handle(), dc);
    return c;
  };
  EXPECT_NE(corner(), face) << "the focused grid marks its category";
  const TPoint at = edit->ClientToScreen(TPoint{10, 10});
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(RowInfo(grid, Audio)->HeaderInfo()->FocusRect(), TRect{});
  EXPECT_EQ(corner(), face) << "no focus frame while another control has the focus";
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-category-unfocused.png"));
  Click(grid, CaptionOf(grid, Audio));
  EXPECT_NE(corner(), face) << "the frame comes back with the focus";
}

TEST_F(VerticalGridController, RowTrackingFollowsTheMouseAndScrollsOnATimerOnlyOutsideTheRows) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  std::vector<TcxEditorRow*> rows;
  for (Integer i = 0; i < 30; ++i) rows.push_back(AddText(grid, nullptr, u"Row"));
  Relayout(grid);
  grid->SetFocus();
  Application->ProcessMessages();
  TcxvgController* controller = grid->Controller();
  const Integer fit = controller->Scroller()->VisibleRowCount();
  ASSERT_GT(fit, 3);
  ASSERT_LT(fit, 30);

  Press(grid, CaptionOf(grid, rows[1]));
  EXPECT_EQ(grid->FocusedRow(), rows[1]);
  EXPECT_TRUE(controller->TrackingEnabled());
  MoveTo(grid, CaptionOf(grid, rows[3]));
  EXPECT_EQ(grid->FocusedRow(), rows[3]);
  EXPECT_FALSE(controller->IsRowTrackingScrolling());
  // beside the rows, on the height of a row: that row
  const TRect client = ViewInfo(grid)->ClientRect();
  MoveTo(grid, TPoint{client.Right + 30, CaptionOf(grid, rows[2]).Y});
  EXPECT_EQ(grid->FocusedRow(), rows[2]);
  EXPECT_FALSE(controller->IsRowTrackingScrolling());
  // below the client and below a row cut at its bottom: the timer moves the focus down a row each 5 ms
  MoveTo(grid, TPoint{40, client.Bottom + 40});
  EXPECT_TRUE(controller->IsRowTrackingScrolling());
  std::vector<Int64> times;
  grid->SetOnItemChanged([&](TObject*, TcxCustomRow*, Integer) { times.push_back(ClockMicroseconds()); });
  Drv->SetSkipTimeWhenIdle(true);
  for (Integer i = 0; i < 200 && times.size() < 3; ++i) Application->HandleMessage();
  Drv->SetSkipTimeWhenIdle(false);
  grid->SetOnItemChanged(nullptr);
  ASSERT_EQ(times.size(), 3u);
  // asked for 5 ms; the system's timers never tick faster than every 10 ms
  EXPECT_EQ(times[1] - times[0], 10000);
  EXPECT_EQ(times[2] - times[1], 10000);
  EXPECT_EQ(grid->FocusedRow()->VisibleIndex(), 2 + 3);
  // over the rows again the timer stops
  MoveTo(grid, CaptionOf(grid, grid->Rows()->GetVisibleRow(controller->Scroller()->TopVisibleRowIndex() + 1)));
  EXPECT_FALSE(controller->IsRowTrackingScrolling());
  MoveTo(grid, TPoint{40, client.Top - 10});
  EXPECT_TRUE(controller->IsRowTrackingScrolling());
  Release();
  EXPECT_FALSE(controller->IsRowTrackingScrolling());
  EXPECT_FALSE(controller->TrackingEnabled());
  // without RowTracking nothing follows the mouse
  grid->OptionsBehavior()->SetRowTracking(false);
  Relayout(grid);
  TcxCustomRow* top = grid->Rows()->GetVisibleRow(controller->Scroller()->TopVisibleRowIndex());
  Press(grid, CaptionOf(grid, top));
  MoveTo(grid, CaptionOf(grid, grid->NextVisibleRow(top)));
  EXPECT_EQ(grid->FocusedRow(), top);
  Release();
}

TEST_F(VerticalGridController, DraggedRowsGoUnderCaptionsBesideHeadersOrToTheEnd) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetDragMode(dmAutomatic);
  auto drag = [&](TcxCustomRow* ARow, const TPoint& ATarget) {
    StartRowDrag(grid, ARow);
    EXPECT_TRUE(grid->Dragging());
    MoveTo(grid, ATarget);
    Release();
    EXPECT_FALSE(grid->Dragging());
  };

  // on its own descendant a category is refused
  drag(Video, CaptionOf(grid, Codec));
  EXPECT_EQ(TreeText(grid->RootRow()), u"Video(Codec,Frame size),Audio(Sample rate,Channels),Other");
  // on the empty area a row becomes the last top-level row
  drag(Codec, TPoint{30, ViewInfo(grid)->ClientRect().Bottom - 3});
  EXPECT_EQ(TreeText(grid->RootRow()), u"Video(Frame size),Audio(Sample rate,Channels),Other,Codec");
  // on a caption it becomes a child there, at that row's index
  drag(Other, CaptionOf(grid, FrameSize));
  EXPECT_EQ(TreeText(grid->RootRow()), u"Video(Frame size(Other)),Audio(Sample rate,Channels),Codec");
  // on the indent of a header it goes beside that row, at its place
  Relayout(grid);
  const TRect header = RowInfo(grid, Channels)->HeaderInfo()->HeaderRect();
  drag(Codec, TPoint{header.Left + 3, (header.Top + header.Bottom) / 2});
  EXPECT_EQ(TreeText(grid->RootRow()), u"Video(Frame size(Other)),Audio(Sample rate,Codec,Channels)");
  EXPECT_EQ(grid->Controller()->DragRow(), nullptr);
}

// While a row is dragged, a value cell under the mouse opens no editor; over
// a caption a cell answers as it would without the drag.
TEST_F(VerticalGridController, ADraggedRowKeepsTheEditorsShutOnlyOverTheValueCells) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetDragMode(dmAutomatic);
  StartRowDrag(grid, Codec);
  ASSERT_TRUE(grid->Dragging());
  TcxCustomInplaceEditContainer* cell = SampleRate->GetEditContainer(0);
  const TRect value = RowInfo(grid, SampleRate)->ValuesRect();
  MoveTo(grid, TPoint{(value.Left + value.Right) / 2, (value.Top + value.Bottom) / 2});
  EXPECT_FALSE(cell->CanInitEditing());
  MoveTo(grid, CaptionOf(grid, SampleRate));
  EXPECT_TRUE(cell->CanInitEditing());
  Release();
  EXPECT_FALSE(grid->Dragging());
  EXPECT_TRUE(cell->CanInitEditing());
}

TEST_F(VerticalGridController, AQuickHandDragsTheRowItPressedNotTheRowTheMouseHasReached) {
  // The press and the moves after it are all waiting when the press is read:
  // the mouse is already two rows further on, out of the drag-start square.
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetDragMode(dmAutomatic);
  Relayout(grid);
  qvClock::Advance(1'000'000);
  const TPoint from = grid->ClientToScreen(CaptionOf(grid, Other));
  const TPoint on = grid->ClientToScreen(CaptionOf(grid, SampleRate));
  Drv->MoveMouse(from.X, from.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  Drv->MoveMouse(on.X + 10, on.Y);
  Drv->MoveMouse(on.X + 10, on.Y - 1);
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Dragging());
  EXPECT_EQ(grid->Controller()->DragRow(), Other);
  // the picture keeps the pressed point of the row under the mouse
  ASSERT_NE(grid->DragHelper(), nullptr);
  const TRect cells = RowInfo(grid, Other)->HeaderInfo()->HeaderCellsRect();
  const TPoint grip = grid->ScreenToClient(from);
  EXPECT_EQ(grid->DragHelper()->HotSpot, (TPoint{cells.Left - grip.X, cells.Top - grip.Y}));
  MoveTo(grid, CaptionOf(grid, Codec));
  Release();
  EXPECT_EQ(TreeText(grid->RootRow()), u"Video(Codec(Other),Frame size),Audio(Sample rate,Channels)");
}

TEST_F(VerticalGridController, ADraggedRowShowsItsHeaderAndScrollsTheGridNearItsEdges) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  std::vector<TcxEditorRow*> rows;
  for (Integer i = 0; i < 30; ++i) rows.push_back(AddText(grid, nullptr, u"Row " + String(1, Char(u'A' + i % 26))));
  grid->SetDragMode(dmAutomatic);
  TcxvgController* controller = grid->Controller();
  StartRowDrag(grid, rows[2]);
  ASSERT_TRUE(grid->Dragging());
  // the picture is the row's header cells
  ASSERT_NE(grid->DragHelper(), nullptr);
  const TRect cells = RowInfo(grid, rows[2])->HeaderInfo()->HeaderCellsRect();
  EXPECT_EQ(grid->DragHelper()->DragPictureBounds, (TRect{0, 0, cells.Width(), cells.Height()}));
  ASSERT_NE(controller->AutoScrollObject(), nullptr);
  MoveTo(grid, CaptionOf(grid, rows[5]));
  EXPECT_TRUE(grid->DragHelper()->DragImage->Visible());
  EXPECT_EQ(controller->HitTest()->HitRow(), rows[5]);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-row-drag.png"));
  EXPECT_TRUE(Drv->SaveToPng(grid->DragHelper()->DragImage->Handle(), "vgrid-row-drag-image.png"));
  // below the grid the rows scroll up on the auto-scrolling timer
  const TRect client = ViewInfo(grid)->ClientRect();
  MoveTo(grid, TPoint{40, client.Bottom + 5});
  EXPECT_TRUE(controller->AutoScrollObject()->Active());
  Drv->SetSkipTimeWhenIdle(true);
  for (Integer i = 0; i < 100 && grid->TopVisibleRowIndex() < 2; ++i) Application->HandleMessage();
  Drv->SetSkipTimeWhenIdle(false);
  EXPECT_GE(grid->TopVisibleRowIndex(), 2);
  MoveTo(grid, CaptionOf(grid, grid->Rows()->GetVisibleRow(grid->TopVisibleRowIndex() + 1)));
  EXPECT_FALSE(controller->AutoScrollObject()->Active());
  Key(VK_ESCAPE);
  Release();
  EXPECT_FALSE(grid->Dragging());
  EXPECT_EQ(grid->DragHelper(), nullptr);
  EXPECT_EQ(controller->AutoScrollObject(), nullptr);
  EXPECT_EQ(TreeText(grid->RootRow()).substr(0, 17), u"Row A,Row B,Row C");
}

TEST_F(VerticalGridController, TheDragCursorSaysWhereTheRowWouldGo) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetDragMode(dmAutomatic);
  TcxvgController* controller = grid->Controller();
  controller->SetDragRow(Codec);
  TcxvgDragRowObject drag(grid);
  TcxvgHitTest* hitTest = controller->HitTest();
  struct TCase {
    const char* Where;
    TPoint P;
    bool Accepted;
    TCursor Cursor;
  };
  const TRect header = RowInfo(grid, Channels)->HeaderInfo()->HeaderRect();
  const TCase cases[] = {
      {"a caption", CaptionOf(grid, SampleRate), true, crcxVGridAddChild},
      {"the empty area", TPoint{30, ViewInfo(grid)->ClientRect().Bottom - 3}, true, crcxVGridAdd},
      {"an indent", TPoint{header.Left + 3, (header.Top + header.Bottom) / 2}, true, crcxVGridInsert},
      {"itself", CaptionOf(grid, Codec), false, crcxVGridNoDrag},
  };
  for (const TCase& c : cases) {
    hitTest->SetHitPoint(c.P);
    EXPECT_EQ(drag.GetDragCursor(c.Accepted, c.P.X, c.P.Y), c.Cursor) << c.Where;
  }
  hitTest->SetHitPoint(TPoint{-20, 5});
  EXPECT_EQ(drag.GetDragCursor(true, -20, 5), TcxDragControlObject(grid).GetDragCursor(true, -20, 5));
  EXPECT_EQ(drag.Row(), Codec);
  EXPECT_TRUE(grid->IsInternalDragging(&drag));
  grid->SetDragMode(dmManual);
  EXPECT_FALSE(grid->IsInternalDragging(&drag));
  controller->SetDragRow(nullptr);
}

}  // namespace

namespace {

// A grid of combo-box rows: the keys of an open list.
class VerticalGridComboKeys : public VerticalGridController {
 protected:
  void SetUp() override {
    Drv = qvTest::StartControlUnits([] {
      cxTextEdit::RegisterUnit();
      cxDropDownEdit::RegisterUnit();
      cxVGrid::RegisterUnit();
    });
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 360, 260);
    qvClock::Drive(true);
  }
  TcxEditorRow* AddCombo(TcxVerticalGrid* AGrid, const String& ACaption, std::vector<String> AItems) {
    auto* row = static_cast<TcxEditorRow*>(AGrid->AddChild(nullptr, TcxEditorRow::StaticClass()));
    row->Properties()->SetCaption(ACaption);
    row->Properties()->SetEditPropertiesClassName(u"TcxComboBoxProperties");
    auto* combo = static_cast<TcxComboBoxProperties*>(row->Properties()->GetEditProperties());
    combo->SetDropDownListStyle(lsFixedList);
    for (const String& item : AItems) combo->LookupItems()->Add(item);
    row->Properties()->SetValue(Variant(AItems.front()));
    return row;
  }
};

TEST_F(VerticalGridComboKeys, KeysInAnOpenListStayWithTheEditor) {
  TcxVerticalGrid* grid = NewGrid();
  TcxEditorRow* rotate = AddCombo(grid, u"Rotate", {u"None", u"Right", u"Left"});
  TcxEditorRow* flip = AddCombo(grid, u"Flip", {u"None", u"Vertically"});
  grid->SetFocus();
  Application->ProcessMessages();
  grid->SetFocusedRow(rotate);
  Key(VK_F2);
  ASSERT_TRUE(grid->IsEditing());
  Key(VK_DOWN, {VK_MENU});
  Key(VK_DOWN);  // in the list, not to the next row
  EXPECT_EQ(grid->FocusedRow(), rotate);
  Key(VK_RETURN);  // takes the item; the editor stays
  EXPECT_TRUE(grid->IsEditing());
  Key(VK_RETURN);  // now the editor closes and posts
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(VarToStr(rotate->Properties()->Value()), u"Right");
  // with the list closed Down moves to the next row
  Key(VK_F2);
  Key(VK_DOWN);
  EXPECT_EQ(grid->FocusedRow(), flip);
}

}  // namespace
