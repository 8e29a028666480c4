// What the vertical grid finds under a point, and the cursor it shows there.

#include <memory>

#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"

namespace {

class VerticalGridHitTest : public VerticalGridFixture {
 protected:
  // "Video" with "Codec" and "Frame size", "Audio" with "Sample rate".
  TcxVerticalGrid* SettingsGrid() {
    TcxVerticalGrid* grid = NewGrid();
    // The width is fixed because a later test works out the divider's place from it: 127 + 1 = 128
    // pixels from the client's left edge.
    grid->OptionsView()->SetRowHeaderWidth(127);
    Video = AddCategory(grid, nullptr, u"Video");
    Codec = AddText(grid, Video, u"Codec");
    FrameSize = AddText(grid, Video, u"Frame size");
    Audio = AddCategory(grid, nullptr, u"Audio");
    SampleRate = AddText(grid, Audio, u"Sample rate");
    Relayout(grid);
    return grid;
  }
  static void Relayout(TcxVerticalGrid* AGrid) {
    // The places of the rows are read from the view info, so a change to the rows or options has
    // to be laid out, and its messages handled, before a test asks for a rectangle.
    AGrid->LayoutChanged();
    Application->ProcessMessages();
  }
  static TcxvgCustomViewInfo* ViewInfo(TcxVerticalGrid* AGrid) {
    return static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
  }
  static TcxCustomRowViewInfo* RowInfo(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    return ViewInfo(AGrid)->GetRowViewInfo(ARow);
  }
  // Moves the controller's own hit test to P and returns that same object, so a pointer from an
  // earlier call answers for the new point as well. Read what is needed before the next call.
  static TcxvgHitTest* HitAt(TcxVerticalGrid* AGrid, const TPoint& P) {
    TcxvgHitTest* hitTest = AGrid->Controller()->HitTest();
    hitTest->SetHitPoint(P);
    return hitTest;
  }
  // The division drops the fraction: a span from 10 to 15 gives 12.
  static TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // The hit bits as letters, for readable failures.
  static std::string Bits(TcxvgHitTest* H) {
    std::string s;
    // The parts are added in a fixed order, so an expected text must keep to it: "Divider Empty",
    // never "Empty Divider".
    if (H->HitAtBandSizing()) s += "BandSizing ";
    if (H->HitAtButton()) s += "Button ";
    if (H->HitAtCaption()) s += "Caption ";
    if (H->HitAtDivider()) s += "Divider ";
    if (H->HitAtEmpty()) s += "Empty ";
    if (H->HitAtImage()) s += "Image ";
    if (H->HitAtIndent()) s += "Indent ";
    if (H->HitAtRowSizing()) s += "RowSizing ";
    if (H->HitAtValue()) s += "Value ";
    // Cuts the blank that follows the last part.
    return s.empty() ? s : s.substr(0, s.size() - 1);
  }
  // The cursor the grid takes when the mouse moves to P.
  TCursor CursorAt(TcxVerticalGrid* AGrid, const TPoint& P) {
    // The driver moves the mouse in screen coordinates while P belongs to the grid's client area.
    // The grid learns of the move only when the messages are handled, so its cursor is read after
    // that.
    const TPoint screen = AGrid->ClientToScreen(P);
    Drv->MoveMouse(screen.X, screen.Y);
    Application->ProcessMessages();
    return AGrid->Cursor();
  }

  // These are set by SettingsGrid and stay null in a test that builds its own rows.
  TcxCategoryRow* Video = nullptr;
  TcxEditorRow* Codec = nullptr;
  TcxEditorRow* FrameSize = nullptr;
  TcxCategoryRow* Audio = nullptr;
  TcxEditorRow* SampleRate = nullptr;
};

TEST_F(VerticalGridHitTest, FindsThePartOfTheRowUnderThePoint) {
  TcxVerticalGrid* grid = SettingsGrid();
  auto images = std::make_unique<TImageList>(nullptr);
  images->SetSize(16, 16);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(16, 16);
  // The picture itself does not matter; the list only needs an image at index 0, so that the
  // caption gets an image rectangle.
  images->AddMasked(bitmap.get(), clFuchsia);
  grid->SetImages(images.get());
  FrameSize->Properties()->SetImageIndex(0);
  Relayout(grid);

  TcxCustomRowViewInfo* video = RowInfo(grid, Video);
  TcxCustomRowViewInfo* codec = RowInfo(grid, Codec);
  TcxCustomRowViewInfo* frame = RowInfo(grid, FrameSize);
  TcxCustomRowViewInfo* rate = RowInfo(grid, SampleRate);
  TcxRowCaptionInfo* frameCaption = frame->HeaderInfo()->CaptionsInfo()[0].get();
  // With an empty image rectangle its middle would lie on some other part of the header, and the
  // image case below would test nothing.
  ASSERT_GT(frameCaption->ImageRect.Width(), 0);
  const TRect client = ViewInfo(grid)->ClientRect();
  const Integer dividerX = client.Left + ViewInfo(grid)->ViewHeaderWidth() + 1;
  // Bits is compared as a whole, so a part too many fails as well as one too few. Row is null
  // where no row lies under the point, and Cell is -1 where the point is on no caption, image or
  // value.
  struct TCase {
    const char* Where;
    TPoint P;
    const char* Bits;
    TcxCustomRow* Row;
    Integer Cell;
  };
  // The bottom line of a row answers with the row but with no part of it. The divider runs on
  // below the last row, so there it comes together with "Empty".
  const TCase cases[] = {
      {"the category's button", Middle(video->HeaderInfo()->ButtonRect()), "Button", Video, -1},
      {"the category's caption", Middle(video->HeaderInfo()->CaptionsInfo()[0]->CaptionRect), "Caption", Video, 0},
      {"the codec's caption", Middle(codec->HeaderInfo()->CaptionsInfo()[0]->CaptionRect), "Caption", Codec, 0},
      {"the codec's indent", TPoint{codec->RowRect().Left + 3, Middle(codec->RowRect()).Y}, "Indent", Codec, -1},
      {"the codec's value", Middle(codec->ValuesRect()), "Value", Codec, 0},
      {"the codec's bottom line", TPoint{Middle(codec->ValuesRect()).X, codec->RowRect().Bottom}, "", Codec, -1},
      {"the frame size's image", Middle(frameCaption->ImageRect), "Image", FrameSize, 0},
      {"the frame size's text", TPoint{frameCaption->ImageRect.Right + 8, Middle(frameCaption->ImageRect).Y}, "Caption",
       FrameSize, 0},
      {"the divider", TPoint{dividerX, Middle(rate->RowRect()).Y}, "Divider", SampleRate, -1},
      {"the divider below the rows", TPoint{dividerX, client.Bottom - 2}, "Divider Empty", nullptr, -1},
      {"below the rows", TPoint{client.Left + 20, client.Bottom - 2}, "Empty", nullptr, -1},
  };
  for (const TCase& c : cases) {
    TcxvgHitTest* hit = HitAt(grid, c.P);
    EXPECT_EQ(Bits(hit), c.Bits) << c.Where;
    EXPECT_EQ(hit->HitRow(), c.Row) << c.Where;
    EXPECT_EQ(hit->HitCellIndex(), c.Cell) << c.Where;
    EXPECT_TRUE(hit->HitInControl()) << c.Where;
    // The band is 0 on the rows, and -1 only for an empty point lower than the bottom of the first
    // band.
    EXPECT_EQ(hit->HitBandIndex(),
              hit->HitAtEmpty() && c.P.Y > ViewInfo(grid)->ViewRects()->BandRects.GetRect(0).Bottom ? -1 : 0)
        << c.Where;
  }
  // an image and a caption are both the row header; the value's cell becomes the hit item
  EXPECT_TRUE(HitAt(grid, Middle(frameCaption->ImageRect))->HitAtRowHeader());
  // "Codec" has no children and may have no button; then the middle of its header cells is tried
  // instead, and either point has to count as row header.
  EXPECT_TRUE(
      HitAt(grid, Middle(codec->HeaderInfo()->ButtonRect().Width() > 0 ? codec->HeaderInfo()->ButtonRect()
                                                                       : codec->HeaderInfo()->HeaderCellsRect()))
          ->HitAtRowHeader());
  // The pointers are compared, so the hit item has to be the very cell the row's view info holds
  // and not an equal one.
  EXPECT_EQ(HitAt(grid, Middle(codec->ValuesRect()))->HitTestItem(), codec->ValuesInfo()[0]);
  EXPECT_EQ(HitAt(grid, Middle(codec->HeaderInfo()->CaptionsInfo()[0]->CaptionRect))->HitTestItem(),
            codec->HeaderInfo()->CaptionsInfo()[0].get());
  // outside the client nothing is hit
  TcxvgHitTest* outside = HitAt(grid, TPoint{-5, 10});
  EXPECT_FALSE(outside->HitInControl());
  EXPECT_EQ(Bits(outside), "");
  EXPECT_EQ(outside->HitRow(), nullptr);
  // a locked grid is not hit tested, and nothing of the last point answers
  // for the new one: its row may be gone by then
  ASSERT_EQ(HitAt(grid, Middle(codec->ValuesRect()))->HitRow(), Codec);
  // The hit test has just found "Codec", so there is an old answer to forget while the grid is
  // locked.
  grid->BeginUpdate();
  TcxvgHitTest* locked = HitAt(grid, TPoint{-5, 10});
  EXPECT_EQ(locked->HitRow(), nullptr);
  EXPECT_EQ(locked->HitCellIndex(), -1);
  EXPECT_FALSE(locked->HitInControl());
  // The checks since BeginUpdate are EXPECTs, which do not leave the test, so the lock is undone
  // even when one of them fails.
  grid->EndUpdate();
  // a freed caption leaves the hit test, which finds the row that moved up in its place
  HitAt(grid, Middle(codec->HeaderInfo()->CaptionsInfo()[0]->CaptionRect));
  // The image list is freed at the end of this test while the grid belongs to the fixture, so the
  // grid lets go of it here.
  grid->SetImages(nullptr);
  grid->Remove(Codec);
  Relayout(grid);
  // The point is not set again: the hit test still stands where the caption of "Codec" was and has
  // to find "Frame size" there by itself. The view info is fetched anew too, because the rows were
  // laid out again.
  EXPECT_EQ(grid->Controller()->HitTest()->HitRow(), FrameSize);
  EXPECT_EQ(grid->Controller()->HitTest()->HitTestItem(),
            RowInfo(grid, FrameSize)->HeaderInfo()->CaptionsInfo()[0].get());
}

TEST_F(VerticalGridHitTest, TheRowSizingStripBeatsTheRowAndTheDividerNeedsHeaders) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxCustomRowViewInfo* codec = RowInfo(grid, Codec);
  const TPoint edge{Middle(codec->ValuesRect()).X, codec->RowRect().Bottom};
  const TPoint divider{ViewInfo(grid)->ClientRect().Left + 128, Middle(codec->RowRect()).Y};
  EXPECT_EQ(Bits(HitAt(grid, edge)), "");  // the bottom line belongs to the row
  EXPECT_EQ(HitAt(grid, edge)->HitRow(), Codec);
  EXPECT_EQ(CursorAt(grid, divider), crHSplit);

  grid->OptionsBehavior()->SetRowSizing(true);
  // The sizing strip is three pixels high, from one above the row's bottom line to one below it,
  // and all three answer with the row above. Two pixels above the line is the value again.
  for (Integer dy : {-1, 0, 1}) {
    TcxvgHitTest* hit = HitAt(grid, TPoint{edge.X, edge.Y + dy});
    EXPECT_EQ(Bits(hit), "RowSizing") << dy;
    EXPECT_EQ(hit->HitRow(), Codec) << dy;
    // Starts as false, so that a true can only come from the call, which reports through it that a
    // row is sized and not a band or the divider.
    bool rowSizing = false;
    EXPECT_TRUE(hit->IsAtSizingArea(rowSizing));
    EXPECT_TRUE(rowSizing);
  }
  EXPECT_EQ(Bits(HitAt(grid, TPoint{edge.X, edge.Y - 2})), "Value");
  EXPECT_EQ(CursorAt(grid, edge), crVSplit);
  EXPECT_EQ(CursorAt(grid, Middle(codec->ValuesRect())), crDefault);
  // a row that may not be sized keeps its edge
  Codec->Options()->SetCanResized(false);
  // Forbidding it for this one row gives back the answer from before row sizing was switched on:
  // the row, but no part.
  EXPECT_EQ(Bits(HitAt(grid, edge)), "");
  EXPECT_EQ(HitAt(grid, edge)->HitRow(), Codec);

  // no divider without headers or without header sizing
  grid->OptionsBehavior()->SetHeaderSizing(false);
  EXPECT_FALSE(HitAt(grid, divider)->HitAtDivider());
  // Switched on again, so that the missing headers alone can explain the next result.
  grid->OptionsBehavior()->SetHeaderSizing(true);
  grid->OptionsView()->SetShowHeaders(false);
  Relayout(grid);
  EXPECT_FALSE(HitAt(grid, divider)->HitAtDivider());
}

TEST_F(VerticalGridHitTest, OnlyTheFirstBandSizesAndOnlyWithoutScaledBands) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  grid->OptionsView()->SetRowHeaderWidth(60);
  grid->OptionsView()->SetValueWidth(60);
  grid->SetLayoutStyle(ulsBandsView);
  // Adds rows until they overflow into a second band, so the test does not rest on how many rows
  // of 18 pixels fit the grid's height.
  do {
    AddText(grid, nullptr, u"Row");
    Relayout(grid);
  } while (ViewInfo(grid)->BandInfo().Count() < 2);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  ASSERT_GE(info->ViewRects()->BandRects.Count(), 2);
  // The rectangles are copies and do not follow a new layout, so they are read again after the
  // bands change below.
  TRect first = info->ViewRects()->BandRects.GetRect(0);
  TRect second = info->ViewRects()->BandRects.GetRect(1);
  // Five pixels below the top of the band falls within its first row, which is 18 high.
  const Integer y = first.Top + 5;
  // scaled bands cannot be sized
  EXPECT_FALSE(HitAt(grid, TPoint{first.Right, y})->HitAtBandSizing());
  grid->OptionsView()->SetAutoScaleBands(false);
  Relayout(grid);
  first = info->ViewRects()->BandRects.GetRect(0);
  second = info->ViewRects()->BandRects.GetRect(1);
  TcxvgHitTest* hit = HitAt(grid, TPoint{first.Right, y});
  EXPECT_TRUE(hit->HitAtBandSizing());
  EXPECT_EQ(CursorAt(grid, TPoint{first.Right, y}), crHSplit);
  EXPECT_FALSE(HitAt(grid, TPoint{second.Right, y})->HitAtBandSizing());
  // the second band's divider is no sizing area either
  EXPECT_FALSE(HitAt(grid, TPoint{second.Left + info->ViewHeaderWidth() + 1, y})->HitAtDivider());
  // The same distance from the left edge that gave nothing in the second band is the divider in
  // the first.
  EXPECT_TRUE(HitAt(grid, TPoint{first.Left + info->ViewHeaderWidth() + 1, y})->HitAtDivider());
  EXPECT_EQ(HitAt(grid, TPoint{second.Left + 10, y})->HitBandIndex(), 1);
  // without band sizing the edge is a plain edge
  grid->OptionsBehavior()->SetBandSizing(false);
  EXPECT_FALSE(HitAt(grid, TPoint{first.Right, y})->HitAtBandSizing());
}

// A sizing drag leaves the value cells it crosses without hot tracking; a
// row moves only from its caption in automatic drag mode; at design time the
// grid takes the mouse on headers and sizing edges, never with Ctrl or Alt.
TEST_F(VerticalGridHitTest, SizingMovingAndDesignTimeTakeOnlyTheirParts) {
  TcxVerticalGrid* grid = SettingsGrid();
  // Only the points are kept, not the view infos they come from, so they can be used through all
  // the steps below.
  const TPoint caption = Middle(RowInfo(grid, Codec)->HeaderInfo()->CaptionsInfo()[0]->CaptionRect);
  const TPoint value = Middle(RowInfo(grid, FrameSize)->ValuesRect());
  const TPoint divider{ViewInfo(grid)->ClientRect().Left + ViewInfo(grid)->ViewHeaderWidth() + 1, caption.Y};
  const TPoint empty{ViewInfo(grid)->ClientRect().Left + 20, ViewInfo(grid)->ClientRect().Bottom - 2};

  const TPoint press = grid->ClientToScreen(divider);
  Drv->MoveMouse(press.X, press.Y);
  // A real press is needed here: setting the hit point alone does not start a drag, and the
  // controller's resize kind changes only once the messages are handled.
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_EQ(grid->Controller()->ResizeKind(), rkDivider);
  // During the drag the point is still known to be on a value, but there is no hit item and no
  // cell. After the release the same point gives the cell again.
  TcxvgHitTest* hit = HitAt(grid, value);
  EXPECT_TRUE(hit->HitAtValue());
  EXPECT_EQ(hit->HitTestItem(), nullptr);
  EXPECT_EQ(hit->HitCellIndex(), -1);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  ASSERT_EQ(grid->Controller()->ResizeKind(), rkNone);
  EXPECT_EQ(HitAt(grid, value)->HitTestItem(), RowInfo(grid, FrameSize)->ValuesInfo()[0]);

  // Before automatic drag mode is set, not even the caption moves its row. With it the caption
  // does, unless the row's own Moving option is off; the value and the divider do not.
  EXPECT_FALSE(HitAt(grid, caption)->CanMoveRow());
  grid->SetDragMode(dmAutomatic);
  EXPECT_TRUE(HitAt(grid, caption)->CanMoveRow());
  EXPECT_FALSE(HitAt(grid, value)->CanMoveRow());
  EXPECT_FALSE(HitAt(grid, divider)->CanMoveRow());
  Codec->Options()->SetMoving(false);
  EXPECT_FALSE(HitAt(grid, caption)->CanMoveRow());
  Codec->Options()->SetMoving(true);
  grid->SetDragMode(dmManual);

  // Takes says whether the grid keeps the mouse event for itself at design time, given the point
  // and the keys held.
  struct TCase {
    const char* Where;
    TPoint P;
    TShiftState Shift;
    bool Takes;
  };
  const TCase cases[] = {
      {"a caption", caption, {}, true},
      {"a caption with Ctrl", caption, {ssCtrl}, false},
      {"a caption with Alt", caption, {ssAlt}, false},
      {"the divider", divider, {}, true},
      {"a value", value, {}, false},
      {"below the rows", empty, {}, false},
  };
  grid->SetDesigning(true);
  // The call is given the coordinates itself, so the point does not have to be set with HitAt
  // first.
  for (const TCase& c : cases)
    EXPECT_EQ(grid->Controller()->HitTest()->AllowDesignMouseEvents(c.P.X, c.P.Y, c.Shift), c.Takes) << c.Where;
  grid->SetDesigning(false);
}

TEST_F(VerticalGridHitTest, TheRowDragCursorsAreLoaded) {
  for (TCursor id : {crcxVGridInsert, crcxVGridAddChild, crcxVGridAdd, crcxVGridHide, crcxVGridNoDrag}) {
    EXPECT_NE(Screen->Cursors(id), nullptr) << id;
    // A lookup that answers an unknown id with the default cursor would pass the null check, so
    // each cursor must also differ from that one.
    EXPECT_NE(Screen->Cursors(id), Screen->Cursors(crDefault)) << id;
  }
}

}  // namespace
