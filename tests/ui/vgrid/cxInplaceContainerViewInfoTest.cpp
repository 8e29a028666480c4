// The edit cells, the control painter, the style combination and the cell
// hints' gating, on the test control with the text editor's properties.

#include <string>
#include <vector>

#include "tests/ui/foundation/ScreenShot.h"
#include "tests/ui/vgrid/VGridFixture.h"
#include "ui/data/cxCustomData.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

// Adds helpers that read the painted picture back from the headless display. Tests compare whole
// pictures, or count the pixels of a row that differ from a background colour. Painting happens
// while messages are processed, so a test runs the message loop before it reads pixels or cells.
class cxInplaceContainerViewInfoTest : public VGridFixture {
 protected:
  // A text column showing AText in the grid's one record.
  TTestColumn* NewTextColumn(TTestGrid* AGrid, const String& AText) {
    TTestColumn* column = NewColumn(AGrid, u"TcxTextEditProperties");
    // The value type is set before the value is written, and the value goes to record 0 under the
    // column's current index.
    column->ItemDataBinding()->SetValueType(u"String");
    AGrid->DataController()->SetValue(0, column->ItemIndex(), Variant(AText));
    return column;
  }
  // The grid's client bounds as the display shows them, row by row.
  std::vector<uint32_t> GridPixels(TTestGrid* AGrid) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const TRect client = AGrid->ClientBounds();
    std::vector<uint32_t> pixels;
    // A form without a surface gives an empty picture.
    if (!s) return pixels;
    const TPoint origin = AGrid->ClientToScreen(TPoint{0, 0});
    for (Integer y = client.Top; y < client.Bottom; ++y)
      for (Integer x = client.Left; x < client.Right; ++x) {
        // Client coordinates are taken to the screen and from there into the form's surface. With
        // the grid at screen 110,220 and the surface at 100,200, client pixel 5,3 is surface pixel
        // 15,23. In a surface 300 wide that is index 23 * 300 + 15 = 6915.
        const Integer sx = origin.X + x - s->Rect.Left, sy = origin.Y + y - s->Rect.Top;
        pixels.push_back(s->Pixels[size_t(sy) * size_t(s->Rect.Width()) + size_t(sx)]);
      }
    return pixels;
  }
  // Pixels of a grid row that differ from the background colour.
  static Integer InkInRow(const std::vector<uint32_t>& APixels, Integer AWidth, Integer ARow, uint32_t ABackground) {
    Integer ink = 0;
    for (Integer y = ARow * 20; y < ARow * 20 + 20; ++y)
      for (Integer x = 0; x < AWidth; ++x)
        if (APixels[size_t(y) * size_t(AWidth) + size_t(x)] != ABackground) ++ink;
    return ink;
  }
  static uint32_t Rgb(TColor AColor) {
    // A TColor has red in its lowest byte, while the surface has it in the highest of the three.
    // Red and blue change places and green stays: 0x102030 becomes 0x302010. ColorToRGB comes
    // first because system colours are not RGB values.
    const uint32_t c = uint32_t(ColorToRGB(AColor));
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
};

TEST_F(cxInplaceContainerViewInfoTest, TheGridPaintsEachCellWithItsTextValue) {
  TTestGrid* grid = NewGrid();
  NewTextColumn(grid, u"Video codec");
  NewTextColumn(grid, u"MPEG-4 Visual");
  NewTextColumn(grid, u"");
  Application->ProcessMessages();
  auto& cells = grid->ViewInfo()->EditCellViewInfoList();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0]->CellValue, Variant(String(u"Video codec")));
  EXPECT_EQ(cells[1]->CellValue, Variant(String(u"MPEG-4 Visual")));
  // Painting is what fills in the visible info, so after the message loop each cell has an editor
  // view info as wide as the cell's content.
  for (TcxEditCellViewInfo* cell : cells) {
    ASSERT_TRUE(cell->ViewInfo);
    EXPECT_TRUE(cell->VisibleInfoCalculated());
    EXPECT_EQ(cell->ViewInfo->Bounds.Width(), cell->CellContentRect.Width());
  }
  // the cells take the background's parameters
  EXPECT_EQ(cells[0]->ItemViewParams.Color, grid->ViewInfo()->ViewParams.Color);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-cells.png"));
  const std::vector<uint32_t> pixels = GridPixels(grid);
  const Integer width = grid->ClientBounds().Width();
  const uint32_t background = Rgb(grid->ViewInfo()->ViewParams.Color);
  EXPECT_GT(InkInRow(pixels, width, 0, background), 20);
  EXPECT_GT(InkInRow(pixels, width, 1, InkInRow(pixels, width, 0, background)), 20);
  // The third column holds an empty text and row 4 lies below the last column, so both show
  // nothing but background.
  EXPECT_EQ(InkInRow(pixels, width, 2, background), 0);
  EXPECT_EQ(InkInRow(pixels, width, 4, background), 0);
}

TEST_F(cxInplaceContainerViewInfoTest, BufferedAndUnbufferedPaintsGiveTheSamePixels) {
  TTestGrid* grid = NewGrid();
  NewTextColumn(grid, u"Container");
  NewTextColumn(grid, u"Matroska");
  Application->ProcessMessages();
  // The unbuffered picture is the reference for each later comparison.
  const std::vector<uint32_t> direct = GridPixels(grid);
  EXPECT_EQ(grid->TestPainter()->LastCanvas, grid->Canvas());
  EXPECT_EQ(grid->TestPainter()->GetBufferCanvas(), nullptr);
  // Kept to show that switching the buffer on or off repaints without a new layout. Only the
  // explicit LayoutChanged below may raise the count, by one.
  const Integer calculations = grid->Calculations;
  grid->SetBufferedPaint(true);
  EXPECT_TRUE(grid->BufferedPaint());
  ASSERT_TRUE(grid->TestPainter()->GetBufferCanvas());
  // the whole picture is painted again, into the buffer, from the same layout
  grid->TestPainter()->LastCanvas = nullptr;
  Application->ProcessMessages();
  EXPECT_EQ(grid->TestPainter()->LastCanvas, grid->TestPainter()->GetBufferCanvas());
  EXPECT_EQ(grid->Calculations, calculations);
  EXPECT_EQ(GridPixels(grid), direct);
  // The buffer stands in only while painting. Afterwards the painter's canvas is the grid's own
  // again.
  EXPECT_EQ(grid->TestPainter()->Canvas(), grid->Canvas());
  // a relayout paints the whole client into the buffer
  grid->LayoutChanged();
  Application->ProcessMessages();
  EXPECT_FALSE(grid->IsLayoutChanged());
  EXPECT_EQ(GridPixels(grid), direct);
  // Switching buffering off releases the buffer at once, before the next paint.
  grid->SetBufferedPaint(false);
  EXPECT_EQ(grid->TestPainter()->GetBufferCanvas(), nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(grid->Calculations, calculations + 1);
  EXPECT_EQ(GridPixels(grid), direct);
}

TEST_F(cxInplaceContainerViewInfoTest, ACustomDrawHandlerReplacesTheCellsPaintingOnlyWhereVisible) {
  TTestGrid* grid = NewGrid();
  NewTextColumn(grid, u"Audio codec");
  NewTextColumn(grid, u"AAC");
  std::vector<TcxCustomViewInfoItem*> drawn;
  // The handler is called for each visible cell but handles only the second. Leaving ADone false
  // for the first lets the normal painting go on, while setting it true keeps the text from being
  // drawn over the red.
  grid->SetOnCustomDrawCell([&](TObject* Sender, TcxCanvas* ACanvas, TcxCustomViewInfoItem* AItem, bool& ADone) {
    drawn.push_back(AItem);
    if (AItem != grid->ViewInfo()->EditCellViewInfoList()[1]) return;
    ACanvas->FillRect(AItem->ClipRect, clRed);
    ADone = true;
  });
  grid->Invalidate();
  Application->ProcessMessages();
  auto& cells = grid->ViewInfo()->EditCellViewInfoList();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], cells[0]);
  EXPECT_EQ(drawn[1], cells[1]);
  const std::vector<uint32_t> pixels = GridPixels(grid);
  const Integer width = grid->ClientBounds().Width();
  EXPECT_GT(InkInRow(pixels, width, 0, Rgb(grid->ViewInfo()->ViewParams.Color)), 20);
  // Measured against red, the row has no differing pixel, so the fill covers the whole cell and no
  // text was drawn on top.
  EXPECT_EQ(InkInRow(pixels, width, 1, Rgb(clRed)), 0);
  // a cell outside the visible rectangle reaches neither the handler nor the canvas
  TcxEditCellViewInfo outside(cells[0]->EditContainer());
  outside.CalculateCellBounds(TRect{0, 500, 100, 520}, grid->ViewInfo()->ClientRect());
  EXPECT_FALSE(outside.ItemVisible);
  drawn.clear();
  TcxCustomControlPainter* painter = grid->GetControlPainter();
  // True means that no default painting is needed. Here it is returned without calling the
  // handler, because the cell is not visible.
  EXPECT_TRUE(painter->DoCustomDraw(&outside, grid->OnCustomDrawCell()));
  painter->DrawEditCell(&outside);
  EXPECT_TRUE(drawn.empty());
  // Skipping the cell also skips the preparation for drawing, so no editor view info is created
  // for it.
  EXPECT_FALSE(outside.VisibleInfoCalculated());
  EXPECT_FALSE(outside.ViewInfo);
}

TEST_F(cxInplaceContainerViewInfoTest, TheButtonUnderTheMouseIsHotTracked) {
  TTestGrid* grid = NewGrid();
  // The look is fixed so that the expected button states do not depend on the default style.
  grid->LookAndFeel()->SetNativeStyle(false);
  grid->LookAndFeel()->SetKind(lfUltraFlat);
  TTestColumn* column = NewTextColumn(grid, u"Preset");
  column->Properties()->Buttons()->Add();
  // The button has to be shown although the column is not focused.
  column->Options()->SetShowEditButtons(eisbAlways);
  Application->ProcessMessages();
  TcxEditCellViewInfo* cell = grid->ViewInfo()->EditCellViewInfoList()[0];
  ASSERT_TRUE(cell->CanHotTrack());
  ASSERT_EQ(cell->ViewInfo->ButtonCount(), 1);
  const TRect button = cell->ViewInfo->ButtonsInfo[0]->Bounds;
  // Button bounds are relative to the editor's view info, so its Left and Top are added to get
  // client coordinates. A button from 80 to 96 in an editor at 1 has its middle at 88 + 1 = 89.
  const TPoint over{(button.Left + button.Right) / 2 + cell->ViewInfo->Left,
                    (button.Top + button.Bottom) / 2 + cell->ViewInfo->Top};
  const TPoint screen = grid->ClientToScreen(over);
  Drv->MoveMouse(screen.X, screen.Y);
  Application->ProcessMessages();
  EXPECT_EQ(grid->Controller()->HotTrackController()->PrevElement, cell);
  EXPECT_EQ(cell->ViewInfo->ButtonsInfo[0]->Data.State, ebsSelected);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "vgrid-hot-button.png"));
  // Forty pixels down is two rows below the only cell, so the mouse leaves it and the button
  // returns to its normal state.
  const TPoint away = grid->ClientToScreen(TPoint{over.X, over.Y + 40});
  Drv->MoveMouse(away.X, away.Y);
  Application->ProcessMessages();
  EXPECT_EQ(cell->ViewInfo->ButtonsInfo[0]->Data.State, ebsNormal);
  // at design time nothing is hot-tracked
  grid->SetDesigning(true);
  EXPECT_FALSE(cell->CanHotTrack());
  grid->SetDesigning(false);
}

TEST_F(cxInplaceContainerViewInfoTest, CellsMeasureTheSameAfterARepaint) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewTextColumn(grid, u"Aspect ratio");
  grid->OptionsView()->SetCellAutoHeight(true);
  Application->ProcessMessages();
  TcxEditCellViewInfo* cell = grid->ViewInfo()->EditCellViewInfoList()[0];
  // Both heights are taken after a first paint and again after a second. Measuring must not pick
  // up state that painting leaves in the cell's view info.
  const Integer height = cell->GetEditHeight();
  const Integer defaultHeight = column->CalculateDefaultEditHeight();
  EXPECT_GT(height, 0);
  grid->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(cell->GetEditHeight(), height);
  EXPECT_EQ(column->CalculateDefaultEditHeight(), defaultHeight);
}

TEST_F(cxInplaceContainerViewInfoTest, RefreshAnswersTrueExactlyWhenAnAutoHeightCellsHeightChanged) {
  TTestGrid* grid = NewGrid();
  NewTextColumn(grid, u"Frame rate");
  Application->ProcessMessages();
  TcxEditCellViewInfo* cell = grid->ViewInfo()->EditCellViewInfoList()[0];
  // without auto height the height is the default editor height and never reported
  cell->CellHeight = 1;
  EXPECT_EQ(cell->GetEditHeight(), grid->ViewInfo()->DefaultEditHeight());
  EXPECT_FALSE(cell->Refresh(true));
  grid->OptionsView()->SetCellAutoHeight(true);
  // Changing the option lays the grid out again, so the cell is fetched anew instead of using the
  // earlier pointer.
  cell = grid->ViewInfo()->EditCellViewInfoList()[0];
  const Integer height = cell->GetEditHeight();
  EXPECT_GT(height, 0);
  cell->CellHeight = height;
  EXPECT_FALSE(cell->Refresh(true));
  // Seven pixels too many stand for a stale layout. Refresh answers true and stores the measured
  // height, so the next call finds nothing changed and answers false.
  cell->CellHeight = height + 7;
  EXPECT_TRUE(cell->Refresh(true));
  EXPECT_EQ(cell->CellHeight, height);
  EXPECT_FALSE(cell->Refresh(true));
  // without recalculation the editor's view info takes the cell's colours again
  cell->ViewInfo->TextColor = clLime;
  EXPECT_FALSE(cell->Refresh(false));
  EXPECT_EQ(cell->ViewInfo->TextColor, cell->GetEditViewParams().TextColor);
  EXPECT_FALSE(cell->ViewInfo->Transparent);
  // a cell without a container answers False
  TcxEditCellViewInfo orphan(nullptr);
  orphan.CellHeight = 3;
  EXPECT_FALSE(orphan.Refresh(true));
}

TEST_F(cxInplaceContainerViewInfoTest, CellQueriesFollowTheOptionsAndTheItemsColours) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewTextColumn(grid, u"Bit rate");
  Application->ProcessMessages();
  TcxEditCellViewInfo* cell = grid->ViewInfo()->EditCellViewInfoList()[0];
  grid->OptionsView()->SetCellTextMaxLineCount(2);
  grid->OptionsView()->SetCellEndEllipsis(true);
  // The two option changes above relayout the grid, so the cell is fetched again before it is
  // questioned.
  cell = grid->ViewInfo()->EditCellViewInfoList()[0];
  EXPECT_EQ(cell->MaxLineCount(), 2);
  EXPECT_TRUE(cell->IsEndEllipsis());
  EXPECT_TRUE(cell->ViewData->PaintOptions.Contains(epoShowEndEllipsis));
  cell->ItemViewParams.TextColor = TColor(0x102030);
  cell->ItemViewParams.Color = clWhite;
  // Selection colours are the cell's colours inverted: 0xFFFFFF - 0x102030 = 0xEFDFCF, and white
  // turns into black.
  EXPECT_EQ(cell->GetSelectedTextColor(), TColor(0xEFDFCF));
  EXPECT_EQ(cell->GetSelectedBackgroundColor(), TColor(0x000000));
  // transparency is the cell's or its editor view info's
  cell->SetTransparent(true);
  EXPECT_TRUE(cell->CellTransparent);
  EXPECT_TRUE(cell->ViewInfo->Transparent);
  // Clearing the field alone leaves the editor's view info transparent, so the cell still counts
  // as transparent. SetTransparent writes both and is the way to switch it off.
  cell->CellTransparent = false;
  EXPECT_TRUE(cell->Transparent());
  cell->SetTransparent(false);
  EXPECT_FALSE(cell->Transparent());
  // the display value is Null outside the records
  Variant value;
  cell->GetDisplayValue(value);
  EXPECT_EQ(value, Variant(String(u"Bit rate")));
  struct TFarCell : TcxEditCellViewInfo {
    using TcxEditCellViewInfo::TcxEditCellViewInfo;
    // The grid has one record, so index 5 lies outside the data and the display value must come
    // back as Null rather than keep the text read before.
    Integer GetRecordIndex() override { return 5; }
  } far(column);
  far.GetDisplayValue(value);
  EXPECT_TRUE(VarIsNull(value));
  EXPECT_EQ(cell->GetEditData(), std::make_pair(static_cast<TcxCustomInplaceEditContainer*>(column), 0));
  // an offset moves the cell and asks for its visible info again
  const Integer top = cell->DisplayRect.Top;
  // The move marks the visible info as outdated, and the next Draw calculates it at the new place.
  // The cell holds the canvas only during that call, so it is null again afterwards.
  cell->DoOffset(0, 20);
  EXPECT_EQ(cell->DisplayRect.Top, top + 20);
  EXPECT_FALSE(cell->VisibleInfoCalculated());
  cell->Draw(grid->Canvas());
  EXPECT_TRUE(cell->VisibleInfoCalculated());
  EXPECT_EQ(cell->ControlCanvas, nullptr);
  EXPECT_EQ(cell->ViewInfo->Top, top + 20);
}

TEST_F(cxInplaceContainerViewInfoTest, CombiningStylesTakesEachValueFromTheFirstStyleThatAssignsIt) {
  TTestGrid* grid = NewGrid();
  TcxCustomControlStyles* styles = grid->Styles();
  TcxCustomLookAndFeelPainter* painter = grid->LookAndFeel()->Painter();
  TcxStyle first(nullptr), second(nullptr);
  first.SetColor(clYellow);
  second.SetColor(clGreen);
  TFont font;
  font.SetName(u"DejaVu Serif");
  second.SetFont(&font);
  TcxViewParams params;
  // The list is in order of priority and null entries are passed over. The colour comes from the
  // first style although the second has one too, the font from the second, and the text colour,
  // assigned by neither, from the painter's default.
  cxInplaceContainer::CombineViewParams(styles, TcxCustomControlStyles::ecs_Content, nullptr, params,
                                        {nullptr, &first, &second});
  EXPECT_EQ(params.Color, clYellow);
  EXPECT_EQ(params.Font, second.Font());
  EXPECT_EQ(params.TextColor, painter->DefaultContentTextColor());
  EXPECT_EQ(params.Bitmap, nullptr);
  // with nothing assigned every value is the style index's default
  struct TCase {
    Integer Index;
    TColor Color, TextColor;
  };
  const TCase cases[] = {
      {TcxCustomControlStyles::ecs_Content, painter->DefaultContentColor(), painter->DefaultContentTextColor()},
      {TcxCustomControlStyles::ecs_Background, painter->DefaultContentColor(), painter->DefaultContentTextColor()},
      {TcxCustomControlStyles::ecs_Inactive, painter->DefaultInactiveColor(), painter->DefaultInactiveTextColor()},
      {TcxCustomControlStyles::ecs_Selection, painter->DefaultSelectionColor(), painter->DefaultSelectionTextColor()},
  };
  for (const TCase& c : cases) {
    // The same params object is used in each round, so every value must be written even with no
    // styles. Otherwise the result of the previous index would show through.
    cxInplaceContainer::CombineViewParams(styles, c.Index, nullptr, params, {});
    EXPECT_EQ(params.Color, c.Color) << c.Index;
    EXPECT_EQ(params.TextColor, c.TextColor) << c.Index;
    EXPECT_EQ(params.Font, grid->Font()) << c.Index;
    EXPECT_EQ(params.Bitmap, nullptr) << c.Index;
  }
}

TEST_F(cxInplaceContainerViewInfoTest, ACellWhoseTextDoesNotFitShowsItAsAHint) {
  TTestGrid* grid = NewGrid();
  grid->OptionsBehavior()->SetCellHints(true);
  const String longText = u"Keep the source's frame rate and aspect ratio while converting";
  NewTextColumn(grid, longText);
  NewTextColumn(grid, u"Short");
  Application->ProcessMessages();
  TcxHotTrackController* hotTrack = grid->Controller()->HotTrackController();
  // With rows 20 pixels high, y = 10 lies in the first cell, and y = 30 further down lies in the
  // second.
  const TPoint p0 = grid->ClientToScreen(TPoint{40, 10});
  Drv->MoveMouse(p0.X, p0.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(hotTrack->HintHelper()->HintWindow());
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), grid->ViewInfo()->EditCellViewInfoList()[0]);
  EXPECT_TRUE(IsWindowVisible(hotTrack->HintHelper()->HintWindow()->Handle()));
  EXPECT_EQ(hotTrack->HintHelper()->HintWindow()->Caption(), longText);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{0, 0, 480, 300},
                                      {Form->Handle(), hotTrack->HintHelper()->HintWindow()->Handle()},
                                      "vgrid-cell-text-hint.png"));
  // a text that fits shows none
  const TPoint p1 = grid->ClientToScreen(TPoint{20, 30});
  Drv->MoveMouse(p1.X, p1.Y);
  Application->ProcessMessages();
  // The mouse is tracked onto the second cell as usual. Only the hint is withheld, and the window
  // left from the first cell is hidden.
  EXPECT_EQ(hotTrack->PrevElement, grid->ViewInfo()->EditCellViewInfoList()[1]);
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), nullptr);
  EXPECT_FALSE(IsWindowVisible(hotTrack->HintHelper()->HintWindow()->Handle()));
}

TEST_F(cxInplaceContainerViewInfoTest, NoCellHintAtDesignTimeOrOnAnInactiveFormAndNoneLeftWhenTheFormGoes) {
  TTestGrid* grid = NewGrid();
  grid->HintCells = true;
  grid->OptionsBehavior()->SetCellHints(true);
  NewColumn(grid);
  Application->ProcessMessages();
  TcxHotTrackController* hotTrack = grid->Controller()->HotTrackController();
  const TPoint p = grid->ClientToScreen(TPoint{40, 8});
  // Deactivating the application affects the hint but not the tracking: the cell under the mouse
  // is still the hot element.
  Drv->ActivateApp(false);
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(hotTrack->PrevElement, grid->ViewInfo()->EditCellViewInfoList()[0]);
  EXPECT_FALSE(hotTrack->CanShowHint());
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), nullptr);
  Drv->ActivateApp(true);
  Form->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(hotTrack->CanShowHint());
  grid->SetDesigning(true);
  EXPECT_FALSE(hotTrack->CanShowHint());
  grid->SetDesigning(false);
  // The hot element is cleared so that the next move counts as entering the cell again. The move
  // goes one pixel further because the mouse already stands at p.
  hotTrack->SetHotElement(nullptr, TPoint{-1, -1});
  Drv->MoveMouse(p.X + 1, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), grid->ViewInfo()->EditCellViewInfoList()[0]);
  // the form goes while the hint shows: its items go first, taking their cells
  // and the hint with them
  delete Form;
  // Form is the fixture's member, so it is cleared to leave no pointer to the deleted form behind.
  Form = nullptr;
}

TEST_F(cxInplaceContainerViewInfoTest, AnItemThatStopsFocusingLeavesNoFocusedItem) {
  TTestGrid* grid = NewGrid();
  TTestColumn* column = NewTextColumn(grid, u"Width");
  grid->Controller()->SetFocusedItem(column);
  ASSERT_EQ(grid->Controller()->FocusedItem(), column);
  // Focusing is withdrawn while the column holds the focus. The controller has to let go of it at
  // once, without waiting for the next focus change.
  column->Options()->SetFocusing(false);
  EXPECT_EQ(grid->Controller()->FocusedItem(), nullptr);
  EXPECT_FALSE(column->IsFocusable());
}

}  // namespace
