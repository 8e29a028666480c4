// The vertical grid's layout, painting and styles, read from the view info
// and from what the grid drew.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/ScopeGuard.h"
#include "core/Variants.h"
#include "framework/StdCtrls.h"
#include "platform/ImageFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/data/cxCustomData.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/vgrid/cxInplaceContainerOptions.h"

namespace {

// A skin that answers the grid's colours of its own.
class TTestSkinPainter : public TcxUltraFlatLookAndFeelPainter {
 public:
  // The three real colours differ from one another, so a colour read back from the layout tells
  // which of these answers was used.
  TColor DefaultVGridBandLineColor() override { return TColor(0x0000C0); }
  TColor DefaultVGridCategoryColor() override { return TColor(0xC0FFC0); }
  // clDefault stands for no answer from the skin. The skin test below then expects clGrayText for
  // the category's text and the painter's content colour for the header.
  TColor DefaultVGridCategoryTextColor() override { return clDefault; }
  TColor DefaultVGridHeaderColor() override { return clDefault; }
  TColor DefaultVGridHeaderTextColor() override { return clDefault; }
  TColor DefaultVGridLineColor() override { return TColor(0xC00000); }
};

// A skin whose expand button notes the colour it lands on and, unlike the
// look-and-feels, leaves the clip region as it found it.
class TButtonProbeSkin : public TTestSkinPainter {
 public:
  void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor) override {
    // The pixel has to be read before the frame is drawn over it. It tells whether the indent was
    // already filled when the button came, which is what the test without a buffer compares.
    Under.push_back(GetPixel(ACanvas->Handle(), R.Left, R.Top));
    ACanvas->FrameRect(R, clBtnShadow);
    ACanvas->FillRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, clWindow);
    const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    ACanvas->FillRect(TRect{R.Left + 2, cy, R.Right - 2, cy + 1}, clBtnText);
    // The horizontal bar is drawn in both states and the vertical one for a collapsed row, which
    // gives a plus or a minus.
    if (!AExpanded) ACanvas->FillRect(TRect{cx, R.Top + 2, cx + 1, R.Bottom - 2}, clBtnText);
  }
  // The grid asks this to choose between drawing the button first and filling the indent first.
  // The test flips First between two paints to get both orders from one skin.
  bool DrawExpandButtonFirst() override { return First; }
  // The test sets the skin and unregisters it by this same name, so the three have to stay equal.
  String LookAndFeelName() override { return u"ButtonProbe"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
  bool First = true;
  // One entry for each button drawn, in drawing order. It grows until the test clears it, which
  // has to happen before each paint that is compared.
  std::vector<COLORREF> Under;
};

// What a layout had done when its hook before the rows ran.
struct THookLog {
  Integer Calls = 0;
  // Starts at -1 so that a width of 0 read by the hook can be told from a hook that never ran.
  Integer LineWidth = -1;
  size_t RowsPlaced = 0;
  size_t Bands = 0;
};
// Global because the grid creates its view info through a class reference and the test holds no
// pointer to the hooked object. Both layouts write to it, so the test resets it before the layout
// it wants to look at.
THookLog HookLog;

template <class TBase>
class THookedViewInfo : public TBase {
 public:
  using TBase::TBase;

 protected:
  // Calls adds up while the other fields are overwritten, so after several layouts they describe
  // the latest one. The calls go through this-> because the base depends on the template parameter
  // and its names would not be found otherwise.
  void BeforeRowsCalculation() override {
    ++HookLog.Calls;
    HookLog.LineWidth = this->HorzLineWidth();
    HookLog.RowsPlaced = this->RowsViewInfo().size();
    HookLog.Bands = size_t(this->BandInfo().Count());
  }
};

class THookedGrid : public TcxCustomVerticalGrid {
 public:
  // Refs has to be static: its result is an argument to the base constructor and is needed before
  // there is an object to call it on.
  THookedGrid(TComponent* AOwner, bool ABands) : TcxCustomVerticalGrid(AOwner, GridClassRefs(Refs(ABands))) {}

 private:
  // Sets the view info factory and leaves the other references as they come. The two branches
  // differ in the base of the hooked view info, the bands layout or the single-record one, so the
  // same hook is watched in both.
  static TClassRefs Refs(bool ABands) {
    TClassRefs refs;
    if (ABands)
      refs.ViewInfoClass = [](TcxEditingControl* AOwner) -> TcxCustomControlViewInfo* {
        return new THookedViewInfo<TcxBandsViewInfo>(AOwner);
      };
    else
      refs.ViewInfoClass = [](TcxEditingControl* AOwner) -> TcxCustomControlViewInfo* {
        return new THookedViewInfo<TcxInspectorViewInfo>(AOwner);
      };
    return refs;
  }
};

class VerticalGridLayout : public VerticalGridFixture {
 protected:
  // The application's grid: "Video" with two text rows, "Audio" with one.
  TcxVerticalGrid* SettingsGrid(Integer AClientWidth = 256) {
    TcxVerticalGrid* grid = NewGrid();
    // Many expected numbers rest on this width. At a client width of 256 the value column gets 256
    // - 127 - 1 for the divider - 2 for the outer lines = 126.
    grid->OptionsView()->SetRowHeaderWidth(127);
    Video = AddCategory(grid, nullptr, u"Video");
    Codec = AddText(grid, Video, u"Codec");
    FrameSize = AddText(grid, Video, u"Frame size");
    Audio = AddCategory(grid, nullptr, u"Audio");
    SampleRate = AddText(grid, Audio, u"Sample rate");
    Codec->Properties()->SetValue(Variant(String(u"MPEG-4")));
    FrameSize->Properties()->SetValue(Variant(String(u"640x480")));
    SampleRate->Properties()->SetValue(Variant(String(u"44100")));
    // Comes last because it ends in a layout: on return the rows have their view infos and the
    // tests can read rectangles at once.
    SetClientWidth(grid, AClientWidth);
    return grid;
  }
  // The grid is sized by its outer width, so what the border takes is measured and added. With a
  // border of 4 in all, asking for 256 sets a width of 260. Ends with a new layout.
  static void SetClientWidth(TcxVerticalGrid* AGrid, Integer AWidth) {
    const Integer border = AGrid->Width() - AGrid->ClientBounds().Width();
    AGrid->SetBounds(AGrid->Left(), AGrid->Top(), AWidth + border, AGrid->Height());
    Relayout(AGrid);
  }
  // Messages are processed as well, so that work posted by the layout is done before a test reads
  // rectangles or pixels.
  static void Relayout(TcxVerticalGrid* AGrid) {
    AGrid->LayoutChanged();
    Application->ProcessMessages();
  }
  // The cast is unchecked and relies on the grid having one of the vertical layouts. Tests that
  // switch the layout style call this again afterwards instead of keeping the earlier pointer.
  static TcxvgCustomViewInfo* ViewInfo(TcxVerticalGrid* AGrid) {
    return static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
  }
  // Gives null for a row that has no place on the screen, such as one scrolled above the top. Take
  // the row info anew after a layout: its cells may have been replaced, and pointers kept from
  // before would be stale.
  static TcxCustomRowViewInfo* RowInfo(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    return ViewInfo(AGrid)->GetRowViewInfo(ARow);
  }
  // Reads what is really on the window, in client coordinates, so the grid has to be shown and
  // painted first. The device context is released on each call because tests read pixels in loops.
  static COLORREF Pixel(TcxVerticalGrid* AGrid, Integer X, Integer Y) {
    HDC dc = GetDC(AGrid->Handle());
    const COLORREF c = GetPixel(dc, X, Y);
    ReleaseDC(AGrid->Handle(), dc);
    return c;
  }
  // Invalidate marks the whole client area and Update paints it before returning. Tests that check
  // what a change invalidates by itself must not call this after the change.
  static void Repaint(TcxVerticalGrid* AGrid) {
    AGrid->Invalidate();
    AGrid->Update();
    Application->ProcessMessages();
  }
  // An empty vector reports a picture that could not be decoded. Callers assert that the result is
  // not empty, since two failed reads would otherwise compare as equal.
  static std::vector<uint32_t> PngPixels(const std::string& AFile, Integer& W, Integer& H) {
    const std::string bytes = qvTest::ReadFile(AFile);
    std::vector<uint32_t> pixels;
    if (!qvGdi::DecodePngPixels(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), W, H, pixels))
      pixels.clear();
    return pixels;
  }

  // Filled by SettingsGrid and null before it. A second call in the same test redirects all five
  // to the newer grid. The fixture does not free the rows, and a test that removes one has to null
  // its pointer itself.
  TcxCategoryRow* Video = nullptr;
  TcxEditorRow* Codec = nullptr;
  TcxEditorRow* FrameSize = nullptr;
  TcxCategoryRow* Audio = nullptr;
  TcxEditorRow* SampleRate = nullptr;
};

// Follows one layout from the outside in: the client's width, the split into header, divider and
// value, the rows, the cells within a row, and last the background. The row count of 5 is asserted
// because the later steps take each row's view info for granted.
TEST_F(VerticalGridLayout, TheApplicationsGridSplitsItsWidthIntoHeaderDividerAndValue) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  const TRect client = info->ClientRect();
  EXPECT_EQ(client.Width(), 256);
  EXPECT_EQ(info->ViewBandWidth(), 256);
  EXPECT_EQ(info->ViewHeaderWidth(), 127);
  EXPECT_EQ(info->DividerWidth(), 1);
  EXPECT_EQ(info->ViewValueWidth(), 126);
  ASSERT_EQ(info->RowsViewInfo().size(), 5u);

  // rows stacked from the top, one line between them
  const Integer height = info->DefaultEditHeight();
  TcxCustomRowViewInfo* video = RowInfo(grid, Video);
  TcxCustomRowViewInfo* codec = RowInfo(grid, Codec);
  ASSERT_NE(codec, nullptr);
  // The row starts one pixel in from the left, top and right, which leaves room for the outer grid
  // lines.
  EXPECT_EQ(video->RowRect(),
            (TRect{client.Left + 1, client.Top + 1, client.Right - 1, client.Top + 1 + video->CalculatedHeight()}));
  EXPECT_EQ(codec->RowRect().Top, video->RowRect().Bottom + 1);
  EXPECT_GE(codec->RowRect().Height(), height);
  EXPECT_EQ(codec->HeaderInfo()->HeaderRect().Width(), 127);
  // 127 for the header and 1 for the divider, counted from the row's left edge and not from the
  // client's.
  EXPECT_EQ(codec->ValuesRect().Left, codec->RowRect().Left + 128);
  EXPECT_EQ(codec->ValuesRect().Right, codec->RowRect().Right);

  // a category spans the band; its child is indented by one category cell
  EXPECT_TRUE(video->ValuesRect().Right <= video->ValuesRect().Left);
  EXPECT_EQ(video->HeaderInfo()->HeaderRect(), video->RowRect());
  const Integer indent = info->RowIndentWidth();
  EXPECT_EQ(indent, grid->LookAndFeel()->Painter()->ExpandButtonSize() + 4);
  EXPECT_EQ(codec->HeaderInfo()->CategoryIndents()->Count(), 1);
  // Two indents, the category's cell and the row's own, and the one line between them. With an
  // indent of 13, say, the caption cells start 27 pixels into the row.
  EXPECT_EQ(codec->HeaderInfo()->HeaderCellsRect().Left, codec->RowRect().Left + 2 * indent + 1);
  ASSERT_EQ(codec->HeaderInfo()->CaptionsInfo().size(), 1u);
  EXPECT_EQ(codec->HeaderInfo()->CaptionsInfo()[0]->Caption, u"Codec");
  ASSERT_EQ(codec->ValuesInfo().size(), 1u);
  EXPECT_EQ(codec->ValuesInfo()[0]->DisplayRect, codec->ValuesRect());
  // the category's button sits in its own indent cell
  EXPECT_FALSE(video->HeaderInfo()->ButtonRect().Right <= video->HeaderInfo()->ButtonRect().Left);
  EXPECT_LE(video->HeaderInfo()->ButtonRect().Right, video->HeaderInfo()->IndentBounds().Right);

  // the band is as high as its rows and the rest is background
  ASSERT_EQ(info->ViewRects()->BandRects.Count(), 1);
  const TRect band = info->ViewRects()->BandRects.GetRect(0);
  // The band includes the line under its last row, hence the extra pixel. The background starts
  // exactly there, so band and background neither overlap nor leave a gap.
  EXPECT_EQ(band.Bottom, RowInfo(grid, SampleRate)->RowRect().Bottom + 1);
  ASSERT_EQ(info->ViewRects()->EmptyRects.Count(), 1);
  EXPECT_EQ(info->ViewRects()->EmptyRects.GetRect(0), (TRect{band.Left, band.Bottom, band.Right, client.Bottom}));
}

// Each option is put back before the next one is tried, so every block starts from the same layout
// and a failure points to one option.
TEST_F(VerticalGridLayout, OptionsChangeTheLayout) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxvgCustomViewInfo* info = ViewInfo(grid);

  grid->OptionsView()->SetShowHeaders(false);
  Relayout(grid);
  // Without headers the divider goes as well, so the values start at the row's own left edge and
  // the indents have no width.
  EXPECT_EQ(info->ViewHeaderWidth(), 0);
  EXPECT_EQ(info->DividerWidth(), 0);
  EXPECT_EQ(RowInfo(grid, Codec)->ValuesRect().Left, RowInfo(grid, Codec)->RowRect().Left);
  EXPECT_EQ(RowInfo(grid, Codec)->HeaderInfo()->IndentBounds().Width(), 0);
  grid->OptionsView()->SetShowHeaders(true);

  grid->OptionsView()->SetGridLines(vglNone);
  Relayout(grid);
  EXPECT_EQ(info->DividerWidth(), 0);
  EXPECT_EQ(info->ClipRect(), info->ClientRect());
  EXPECT_EQ(RowInfo(grid, Codec)->RowRect().Top, RowInfo(grid, Video)->RowRect().Bottom);
  // Without lines there is no divider and no outer line to subtract: 256 - 127 = 129, against 126
  // with lines.
  EXPECT_EQ(info->ViewValueWidth(), 256 - 127);
  grid->OptionsView()->SetGridLines(vglBoth);

  grid->OptionsView()->SetRowHeight(30);
  Relayout(grid);
  // The set height is a lower bound here, as a row may be higher for its content.
  for (TcxCustomRowViewInfo* row : info->RowsViewInfo()) EXPECT_GE(row->RowRect().Height(), 30);
  grid->OptionsView()->SetRowHeight(-1);

  // a level-2 row under two categories: two category cells and its own indent
  TcxCategoryRow* inner = AddCategory(grid, Video, u"Inner");
  TcxEditorRow* deep = AddText(grid, inner, u"Deep");
  Relayout(grid);
  const Integer indent = info->RowIndentWidth();
  TcxCustomRowHeaderInfo* header = RowInfo(grid, deep)->HeaderInfo();
  EXPECT_EQ(header->CategoryIndents()->Count(), 2);
  // Three indents, two for the categories and one of the row's own, with two lines between them.
  // An indent of 13 would give 41.
  EXPECT_EQ(header->HeaderCellsRect().Left, RowInfo(grid, deep)->RowRect().Left + 3 * indent + 2);
  // the least header width grows with the depth
  EXPECT_EQ(info->GetMinHeaderWidth(), 3 * (indent + 1) + 1);
}

// With no rows there is still one band, of no height at the top of the client, so code that reads
// the first band finds one. The background then covers the whole client.
TEST_F(VerticalGridLayout, AGridWithoutVisibleRowsIsAllBackgroundWithTheDivider) {
  TcxVerticalGrid* grid = NewGrid();
  Relayout(grid);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  const TRect client = info->ClientRect();
  ASSERT_EQ(info->ViewRects()->BandRects.Count(), 1);
  EXPECT_EQ(info->ViewRects()->BandRects.GetRect(0), (TRect{client.Left, client.Top, client.Right, client.Top}));
  ASSERT_EQ(info->ViewRects()->EmptyRects.Count(), 1);
  EXPECT_EQ(info->ViewRects()->EmptyRects.GetRect(0), client);
  // The divider is the one line left, as there are no rows to draw lines around. It stands at 100,
  // the header width that the grid has here without the test setting one.
  ASSERT_EQ(info->LinesInfo()->Count(), 1);
  const TRect divider = info->LinesInfo()->GetItem(0).Rect;
  EXPECT_EQ(divider.Left, client.Left + 100);
  EXPECT_EQ(divider.Width(), 1);
  EXPECT_EQ(divider.Top, client.Top);
}

TEST_F(VerticalGridLayout, AHeaderWiderThanTheClientIsCutBackOnceUnlocked) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  // a grid with its parent window keeps the header within the client
  EXPECT_FALSE(info->LockDividerPos());
  // While the divider is locked, a stored width of 400 survives a layout although the client is
  // 256 wide. The lock has to be set before the width, or the layout would cut it.
  info->SetLockDividerPos(true);
  grid->OptionsView()->SetRowHeaderWidth(400);
  Relayout(grid);
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 400);
  info->SetLockDividerPos(false);
  Relayout(grid);
  // The cut leaves 40 pixels for the values: 256 - 40 = 216.
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 256 - 40);
}

// After a layout the stored header width is what the grid shows: at least
// what the deepest visible level needs, in both layouts, and a header of
// bands that do not scale is left as wide as it was set.
TEST_F(VerticalGridLayout, TheStoredHeaderWidthIsTheOneTheLayoutKeeps) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetAutoScaleBands(false);
  TcxCategoryRow* outer = AddCategory(grid, nullptr, u"Outer");
  TcxCategoryRow* inner = AddCategory(grid, outer, u"Inner");
  // The inner call makes the row Parent and the outer one hangs Deep under it, so the deepest row
  // lies below two categories and an editor row.
  AddText(grid, AddText(grid, inner, u"Parent"), u"Deep");
  // The least header width depends on the deepest visible level, so the rows have to be expanded
  // for Deep to count.
  grid->FullExpand();
  for (const TcxvgUnboundLayoutStyle style : {ulsSingleRecordView, ulsBandsView}) {
    SCOPED_TRACE(int(style));
    grid->SetLayoutStyle(style);
    // Starts from the smallest width the option allows, so that the layout has to raise it. The
    // assertion below makes sure that the levels really need more than that; otherwise the test
    // would pass without any change of width.
    grid->OptionsView()->SetRowHeaderWidth(grid->OptionsView()->RowHeaderMinWidth());
    Relayout(grid);
    TcxvgCustomViewInfo* info = ViewInfo(grid);
    ASSERT_GT(info->GetMinHeaderWidth(), grid->OptionsView()->RowHeaderMinWidth());
    EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), info->GetMinHeaderWidth());
    EXPECT_EQ(info->ViewHeaderWidth(), grid->OptionsView()->RowHeaderWidth());
  }
  // bands that do not scale are as wide as their header and value column
  const Integer wide = ViewInfo(grid)->ClientRect().Width() + 50;
  grid->OptionsView()->SetRowHeaderWidth(wide);
  Relayout(grid);
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), wide);
  EXPECT_EQ(ViewInfo(grid)->ViewHeaderWidth(), wide);
}

// Bands that do not scale are as wide as their header: with the headers
// hidden the band is the value column alone and says nothing of the header,
// so showing them again brings the width they had back.
TEST_F(VerticalGridLayout, HidingTheHeadersOfUnscaledBandsKeepsTheirWidth) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->OptionsView()->SetAutoScaleBands(false);
  grid->SetLayoutStyle(ulsBandsView);
  grid->OptionsView()->SetRowHeaderWidth(150);
  Relayout(grid);
  ASSERT_EQ(grid->OptionsView()->RowHeaderWidth(), 150);
  grid->OptionsView()->SetShowHeaders(false);
  // This layout is the critical one: it runs with a header width of 0 on screen, and storing what
  // is shown would lose the 150.
  Relayout(grid);
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 150);
  grid->OptionsView()->SetShowHeaders(true);
  Relayout(grid);
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 150);
  EXPECT_EQ(ViewInfo(grid)->ViewHeaderWidth(), 150);
}

TEST_F(VerticalGridLayout, AnImageIndexBeyondTheListShowsNoImage) {
  TcxVerticalGrid* grid = SettingsGrid();
  Codec->Properties()->SetImageIndex(5);
  Relayout(grid);
  TcxRowCaptionInfo* caption = RowInfo(grid, Codec)->HeaderInfo()->CaptionsInfo()[0].get();
  // The caption info holds -1 instead of the row's 5, and no width is set aside for a picture.
  EXPECT_EQ(caption->ImageIndex, -1);
  EXPECT_EQ(caption->ImageRect.Width(), 0);
}

// A header caption offers a hint when the row has one, and otherwise only
// when the header cuts its caption.
TEST_F(VerticalGridLayout, AHeaderCaptionHintsItsRowsHintOrACutCaption) {
  TcxVerticalGrid* grid = SettingsGrid();
  // One pixel is enough: the canvas is there to measure text and nothing drawn on it is looked at.
  // The bitmap is declared before the canvas that draws on it and so outlives it.
  TBitmap bitmap;
  bitmap.SetSize(1, 1);
  TcxCanvas canvas(bitmap.Canvas());
  auto ask = [&](String& AText) {
    // The caption info is fetched on each call, as the layout between the calls may have replaced
    // it. multiLine starts as true so that the check below sees IsNeedHint write to it.
    TcxRowCaptionInfo* caption = RowInfo(grid, Codec)->HeaderInfo()->CaptionsInfo()[0].get();
    bool multiLine = true, offset = true;
    TRect area;
    const bool shown = caption->IsNeedHint(&canvas, TPoint{}, AText, multiLine, area, offset);
    EXPECT_FALSE(multiLine);
    return shown;
  };
  String text;
  EXPECT_FALSE(ask(text)) << "a caption that fits";
  // The text is filled in even when no hint is offered, so callers have to go by the result and
  // not by the text.
  EXPECT_EQ(text, u"Codec");
  Codec->Properties()->SetCaption(u"A caption far too long for a header of a hundred and twenty pixels");
  Relayout(grid);
  EXPECT_TRUE(ask(text)) << "a cut caption";
  EXPECT_EQ(text, Codec->Properties()->Caption());
  Codec->Properties()->SetHint(u"The video codec");
  // The caption is still cut at this point, so this also shows that the row's own hint goes before
  // the caption.
  EXPECT_TRUE(ask(text)) << "the row's hint";
  EXPECT_EQ(text, u"The video codec");
}

TEST_F(VerticalGridLayout, CountsTheRowsThatFit) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  for (Integer i = 0; i < 40; ++i) AddText(grid, nullptr, u"Row");
  const Integer border = grid->Height() - grid->ClientBounds().Height();
  grid->SetBounds(grid->Left(), grid->Top(), grid->Width(), 300 + border);
  Relayout(grid);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  ASSERT_EQ(info->ClientRect().Height(), 300);
  ASSERT_EQ(RowInfo(grid, grid->FirstVisibleRow())->CalculatedHeight(), 18);
  EXPECT_EQ(info->GetVisibleCountFromTop(0), 15);
  // The highest top that still fills the page: 40 rows - 15 = 25. An index below zero is raised to
  // 0.
  EXPECT_EQ(info->CheckTopVisibleIndex(39, 0), 25);
  EXPECT_EQ(info->CheckTopVisibleIndex(-3, 0), 0);

  // the scroller keeps the top in range and lays the rows out from it
  TcxvgScroller* scroller = grid->Controller()->Scroller();
  Integer topChanges = 0;
  grid->SetOnTopRowIndexChanged([&](TObject*) { ++topChanges; });
  scroller->SetTopVisibleRowIndex(39);
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 25);
  // Asking for 39 and getting 25 counts as one change, so the handler does not see the value
  // before it was limited.
  EXPECT_EQ(topChanges, 1);
  Relayout(grid);
  ASSERT_FALSE(info->RowsViewInfo().empty());
  EXPECT_EQ(info->RowsViewInfo().front()->Row(), grid->Rows()->GetVisibleRow(25));
  EXPECT_EQ(scroller->VisibleRowCount(), 15);
  // hiding rows brings the top back so that the last row ends the page
  for (Integer i = 0; i < 20; ++i) grid->Rows()->GetVisibleRow(0)->SetVisible(false);
  Relayout(grid);
  EXPECT_EQ(scroller->TopVisibleRowIndex(), 20 - 15);

  // a first row higher than the client is one row
  scroller->SetTopVisibleRowIndex(0);
  // 500 is more than the client's 300. The count must still be 1, not 0, or paging from this row
  // could make no progress.
  grid->FirstVisibleRow()->SetHeight(500);
  Relayout(grid);
  EXPECT_EQ(info->GetVisibleCountFromTop(0), 1);
  // and in the bands layout a band of its own
  grid->SetLayoutStyle(ulsBandsView);
  Relayout(grid);
  // The layout style has changed, so the view info is fetched again before its bands are read.
  info = ViewInfo(grid);
  ASSERT_GT(info->BandInfo().Count(), 0);
  EXPECT_EQ(info->BandInfo().Items(0).RowsCount, 1);
  EXPECT_EQ(info->BandInfo().Items(0).FirstRow, grid->FirstVisibleRow());
  // The next band goes back to the ordinary rows, of which 15 fit.
  EXPECT_EQ(info->BandInfo().Items(1).RowsCount, 15);
}

TEST_F(VerticalGridLayout, ScaledBandsShareTheClientWidth) {
  TcxVerticalGrid* grid = NewGrid();
  grid->OptionsView()->SetRowHeight(18);
  grid->SetLayoutStyle(ulsBandsView);
  SetClientWidth(grid, 400);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  ASSERT_NE(dynamic_cast<TcxBandsViewInfo*>(info), nullptr);
  // The number of rows for each band comes from the client height, one line at the top and 19
  // pixels for each row. Two full bands and one row more then make exactly three bands, whatever
  // the height of the grid.
  const Integer perBand = (info->ClientRect().Height() - 1) / 19;
  for (Integer i = 0; i < 2 * perBand + 1; ++i) AddText(grid, nullptr, u"Row");
  Relayout(grid);
  ASSERT_EQ(info->BandInfo().Count(), 3);
  EXPECT_EQ(info->BandInfo().Items(0).RowsCount, perBand);
  EXPECT_EQ(info->BandInfo().Items(2).RowsCount, 1);
  // Two gaps of 2 pixels lie between three bands: (400 - 4) / 3 = 132. So the bands start at 0,
  // 134 and 268, and the last one ends at 400.
  EXPECT_EQ(info->ViewBandWidth(), (400 - 2 * 2) / 3);
  EXPECT_EQ(info->ViewBandWidth(), 132);
  ASSERT_EQ(info->ViewRects()->BandRects.Count(), 3);
  const TRect client = info->ClientRect();
  EXPECT_EQ(info->ViewRects()->BandRects.GetRect(1).Left, client.Left + 134);
  EXPECT_EQ(info->ViewRects()->BandRects.GetRect(2).Right, client.Right);
  // the gaps between the bands and the area under the short last band are background
  std::vector<TRect> empty;
  for (Integer i = 0; i < info->ViewRects()->EmptyRects.Count(); ++i)
    empty.push_back(info->ViewRects()->EmptyRects.GetRect(i));
  const TRect last = info->ViewRects()->BandRects.GetRect(2);
  // The gaps run the whole client height, 132 to 134 and 266 to 268. The expected areas are
  // searched for because their order in the list is not part of what is tested.
  for (const TRect& expected : {TRect{client.Left + 132, client.Top, client.Left + 134, client.Bottom},
                                TRect{client.Left + 266, client.Top, client.Left + 268, client.Bottom},
                                TRect{last.Left, last.Bottom, client.Right, client.Bottom}})
    EXPECT_NE(std::find(empty.begin(), empty.end(), expected), empty.end())
        << expected.Left << "," << expected.Top << " " << expected.Right << "," << expected.Bottom;
  // the first row of the second band starts at its top
  TcxCustomRowViewInfo* second = RowInfo(grid, grid->Rows()->GetVisibleRow(perBand));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->BandIndex(), 1);
  EXPECT_EQ(second->RowRect().Top, client.Top + 1);
  // 134 is the start of the second band and the extra pixel its left line, just as in the first
  // band.
  EXPECT_EQ(second->RowRect().Left, client.Left + 134 + 1);
  EXPECT_EQ(info->GetVisibleBandCount(), 3);
  EXPECT_EQ(info->GetBandIndexByRowIndex(perBand), 1);
  // scrolled by a band, the second band comes first
  grid->Controller()->Scroller()->SetLeftVisibleBand(1);
  Relayout(grid);
  EXPECT_EQ(grid->Controller()->Scroller()->LeftVisibleBand(), 0);  // all three bands fit
  Repaint(grid);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-bands.png"));
}

// The first layout, with lines and three rows, prepares the second: its line width and its rows
// are what the hook would find if the layout had not yet read the options and dropped the old
// rows.
TEST_F(VerticalGridLayout, EachLayoutCallsItsHookAfterTheGeneralValuesAndBeforeAnyRow) {
  for (bool bands : {false, true}) {
    SCOPED_TRACE(bands ? "bands" : "single record");
    auto* grid = new THookedGrid(Form, bands);
    grid->SetParent(Form);
    grid->SetBounds(8, 8, 320, 200);
    Form->Show();
    for (Integer i = 0; i < 3; ++i) AddText(grid, nullptr, u"Row");
    grid->LayoutChanged();
    Application->ProcessMessages();
    TcxvgCustomViewInfo* info = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
    ASSERT_EQ(info->RowsViewInfo().size(), 3u);
    // Reset after the first layout and before the option changes, as setting the option may
    // already start a layout.
    HookLog = THookLog();
    grid->OptionsView()->SetGridLines(vglNone);
    Application->ProcessMessages();
    grid->LayoutChanged();
    Application->ProcessMessages();
    EXPECT_GE(HookLog.Calls, 1);
    EXPECT_EQ(HookLog.LineWidth, 0) << "the grid lines were read first";
    EXPECT_EQ(HookLog.RowsPlaced, 0u) << "no row was placed yet";
    // The bands are worked out before the hook, in the single-record layout too, which counts as
    // one band.
    EXPECT_EQ(HookLog.Bands, 1u);
    EXPECT_EQ(info->RowsViewInfo().size(), 3u);
    // Deleted here because the loop puts another grid in the same place for the next layout.
    delete grid;
  }
}

TEST_F(VerticalGridLayout, AMultiEditorRowDividesItsValueAmongItsEditors) {
  TcxVerticalGrid* grid = SettingsGrid(400);
  auto* multi = static_cast<TcxMultiEditorRow*>(grid->AddChild(Video, TcxMultiEditorRow::StaticClass()));
  TcxEditorPropertiesCollection* editors = multi->Properties()->Editors();
  // Widths in the ratio 1 : 1 : 2, so the scaled cells can be checked against one another.
  const Integer widths[] = {50, 50, 100};
  for (Integer width : widths) {
    TcxEditorRowItemProperties* item = editors->Add();
    item->SetWidth(width);
    item->SetCaption(u"Part");
    item->SetEditPropertiesClassName(u"TcxTextEditProperties");
  }
  Relayout(grid);

  const TRect area{0, 0, 400, 20};
  // Two separators of 1 pixel leave 398 for widths that sum to 200, so the shares are 99.5, 99.5
  // and 199. They have to be rounded, which is why the widths are compared with a tolerance while
  // the outer edges are exact.
  std::unique_ptr<TcxRectList> cells = TcxMultiEditorRowViewInfo::GetCellRects(multi, area, 1);
  ASSERT_TRUE(cells);
  ASSERT_EQ(cells->Count(), 3);
  EXPECT_EQ(cells->GetRect(0).Left, 0);
  EXPECT_EQ(cells->GetRect(2).Right, 400);
  EXPECT_NEAR(cells->GetRect(0).Width(), cells->GetRect(1).Width(), 1);
  EXPECT_NEAR(cells->GetRect(2).Width(), 2 * cells->GetRect(0).Width(), 2);
  // Fixed cells keep their set widths, so the second one starts at 50 + 1 for the separator.
  multi->Properties()->SetFixed(true);
  cells = TcxMultiEditorRowViewInfo::GetCellRects(multi, area, 1);
  ASSERT_TRUE(cells);
  EXPECT_EQ(cells->GetRect(0).Width(), 50);
  EXPECT_EQ(cells->GetRect(1).Width(), 50);
  EXPECT_EQ(cells->GetRect(1).Left, 51);
  // no cell is scaled below the least header width
  multi->Properties()->SetFixed(false);
  // Of 60 pixels, 58 are left after the separators, and a quarter of that is about 14. The least
  // width takes the place of such a share.
  cells = TcxMultiEditorRowViewInfo::GetCellRects(multi, TRect{0, 0, 60, 20}, 1);
  ASSERT_TRUE(cells);
  EXPECT_GE(cells->GetRect(0).Width(), grid->OptionsView()->RowHeaderMinWidth());

  // the row lays out a caption and a value cell per editor, the separators between them
  TcxCustomRowViewInfo* row = RowInfo(grid, multi);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->HeaderInfo()->CaptionsInfo().size(), 3u);
  EXPECT_EQ(row->ValuesInfo().size(), 3u);
  EXPECT_EQ(row->ValuesInfo()[0]->DisplayRect.Left, row->ValuesRect().Left);

  multi->Properties()->SetSeparatorKind(skString);
  multi->Properties()->SetSeparatorString(u"-");
  Relayout(grid);
  auto* header = static_cast<TcxMultiEditorRowHeaderInfo*>(RowInfo(grid, multi)->HeaderInfo());
  // The width set aside is that of the separator's text followed by one more character, a 0, which
  // keeps some room around the text. Two separators serve three editors.
  EXPECT_EQ(header->SeparatorInfo().Width, cxGraphics::GetFontTextWidth(header->ViewParams().Font, u"-0"));
  EXPECT_EQ(header->SeparatorRects()->Count(), 2);
  Repaint(grid);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-multi-editor.png"));
}

// A category's background picture runs down its indent: between two of its
// rows the strip under the indent cell continues the picture instead of
// cutting it with a solid line.
TEST_F(VerticalGridLayout, ACategoryPictureRunsDownItsIndentBetweenTheRows) {
  TcxVerticalGrid* grid = SettingsGrid();
  const COLORREF a = 0x2040C0, b = 0xC08020;
  auto* pattern = new TBitmap();
  pattern->SetSize(2, 2);
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 2; ++x) pattern->Canvas()->SetPixels(x, y, TColor((x + y) % 2 ? b : a));
  auto* style = new TcxStyle(Form);
  style->SetBitmap(pattern);
  // The pattern is deleted once the style has it, so everything later reads the style's own bitmap
  // and never this pointer.
  delete pattern;
  grid->Styles()->SetCategory(style);
  Relayout(grid);
  Repaint(grid);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-category-picture-indent.png"));

  TcxCustomRowHeaderInfo* header = RowInfo(grid, Codec)->HeaderInfo();
  ASSERT_GE(header->CategoryIndents()->Count(), 1);
  const TRect cell = header->CategoryIndents()->GetItem(0).Bounds;
  const Integer horz = ViewInfo(grid)->HorzLineWidth();
  ASSERT_EQ(1, horz);
  // Up to the line on the cell's right, which the row below continues.
  const TRect below{cell.Left, cell.Bottom, cell.Right - ViewInfo(grid)->VertLineWidth(), cell.Bottom + horz};
  TBitmap* stripBitmap = nullptr;
  // Looks for an indent with exactly these bounds. If none matches, the bitmap stays null and the
  // comparison fails, so a strip that is missing and a strip without the picture are both caught.
  for (Integer i = 0; i < header->RowIndents()->Count(); ++i)
    if (header->RowIndents()->GetItem(i).Bounds == below)
      stripBitmap = header->RowIndents()->GetItem(i).ViewParams.Bitmap;
  EXPECT_EQ(style->Bitmap(), stripBitmap) << "an indent of the picture under the category's cell";
  // The pattern repeats every second pixel row, across the strip as well.
  std::vector<COLORREF> under, above;
  for (Integer x = below.Left; x < below.Right; ++x) {
    under.push_back(Pixel(grid, x, cell.Bottom) & 0xFFFFFF);
    // Two rows up from the strip, not one: the pattern repeats every second row, so the row
    // directly above would show the colours swapped.
    above.push_back(Pixel(grid, x, cell.Bottom - 2) & 0xFFFFFF);
  }
  EXPECT_EQ(above, under);
  // Both colours have to occur. Otherwise two solid rows of the same colour would also pass the
  // comparison above.
  EXPECT_NE(under.end(), std::find(under.begin(), under.end(), a));
  EXPECT_NE(under.end(), std::find(under.begin(), under.end(), b));
}

// A string separator of a multi-editor row sits inside the in-place text
// offsets plus a pixel, in the header as in the values.
TEST_F(VerticalGridLayout, AStringSeparatorSitsTwoPixelsInsideItsRectangle) {
  TcxVerticalGrid* grid = SettingsGrid(400);
  auto* multi = static_cast<TcxMultiEditorRow*>(grid->AddChild(Video, TcxMultiEditorRow::StaticClass()));
  // Two editors give one separator, once in the header and once among the values, and both are
  // compared with the same expected drawing.
  for (Integer i = 0; i < 2; ++i) {
    TcxEditorRowItemProperties* item = multi->Properties()->Editors()->Add();
    item->SetCaption(u"Part");
    item->SetEditPropertiesClassName(u"TcxTextEditProperties");
  }
  multi->Properties()->SetSeparatorKind(skString);
  multi->Properties()->SetSeparatorString(u"x");
  Relayout(grid);
  Repaint(grid);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-string-separator.png"));
  auto* row = static_cast<TcxMultiEditorRowViewInfo*>(RowInfo(grid, multi));
  auto* header = static_cast<TcxMultiEditorRowHeaderInfo*>(row->HeaderInfo());
  const TSeparatorInfo& info = header->SeparatorInfo();
  ASSERT_EQ(1, header->SeparatorRects()->Count());
  ASSERT_EQ(1, row->SeparatorRects()->Count());
  // The box of the pixels in AText within R, relative to R.
  auto inkBox = [](const std::function<COLORREF(Integer, Integer)>& APixel, const TRect& R, COLORREF AText) {
    // Starts turned inside out, with left and top at the far end and right and bottom at 0, so the
    // first pixel found sets all four sides. A single pixel at (3, 5) gives 3, 5, 4, 6. With no
    // pixel found, left stays greater than right.
    TRect box{R.Width(), R.Height(), 0, 0};
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if ((APixel(x, y) & 0xFFFFFF) == AText)
          box = TRect{std::min(box.Left, x - R.Left), std::min(box.Top, y - R.Top), std::max(box.Right, x - R.Left + 1),
                      std::max(box.Bottom, y - R.Top + 1)};
    return box;
  };
  const struct {
    const char* Name;
    TRect Rect;
    TcxViewParams Params;
  } cases[] = {{"header", header->SeparatorRects()->GetRect(0), info.ViewParams},
               {"values", row->SeparatorRects()->GetRect(0), grid->Styles()->GetContentParams(nullptr, false, 0)}};
  for (const auto& c : cases) {
    const COLORREF text = ColorToRGB(c.Params.TextColor);
    TBitmap want;
    want.SetSize(c.Rect.Width(), c.Rect.Height());
    TcxCanvas canvas(want.Canvas());
    canvas.SetParams(c.Params);
    // The background is the inverse of the text colour, so no background pixel can be counted as
    // text.
    canvas.FillRect(TRect{0, 0, c.Rect.Width(), c.Rect.Height()}, TColor(text ^ 0xFFFFFF));
    // With a clear brush the text is drawn without a background of its own, and the fill stays
    // visible between the letters.
    canvas.Brush()->SetStyle(bsClear);
    // The expected drawing keeps 2 pixels on all sides and uses the separator's own flags, so the
    // comparison is about position and not about alignment.
    canvas.DrawTexT(info.Caption, TRect{2, 2, c.Rect.Width() - 2, c.Rect.Height() - 2},
                    cxVGridViewInfo::TextFlagsOf(info.TextFlags));
    const TRect drawn = inkBox([&](Integer x, Integer y) { return Pixel(grid, x, y); }, c.Rect, text);
    const TRect wanted = inkBox([&](Integer x, Integer y) { return GetPixel(want.Canvas()->Handle(), x, y); },
                                TRect{0, 0, c.Rect.Width(), c.Rect.Height()}, text);
    // Makes sure that the expected drawing has pixels at all; two empty boxes would otherwise be
    // equal and prove nothing.
    EXPECT_LT(wanted.Left, wanted.Right) << c.Name;
    EXPECT_EQ(wanted, drawn) << c.Name;
  }
}

// With CellAutoHeight a row is as high as its value needs at the width the
// value is shown at: the value column for an editor row, each cell's width
// for a multi-editor row, also for a row measured above the top row.
TEST_F(VerticalGridLayout, AutoHeightRowsGrowForTextThatWrapsAtTheWidthItIsShownAt) {
  TcxVerticalGrid* grid = SettingsGrid(320);
  grid->OptionsView()->SetCellAutoHeight(true);
  Relayout(grid);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  const Integer valueWidth = info->ViewValueWidth();
  // 320 - 127 - 1 for the divider - 2 for the outer lines = 190. The texts below are built from
  // this width.
  ASSERT_EQ(valueWidth, 320 - 127 - 1 - 2);
  // wider than the value column, narrower than the band
  auto textWiderThan = [&](Integer AWidth) {
    String text = u"Keep";
    while (cxGraphics::GetFontTextWidth(grid->Font(), text) <= AWidth + 10) text += u" aspect";
    return text;
  };
  const String text = textWiderThan(valueWidth);
  // The text has to fit into the band. Only then does a height measured at the band's width give
  // one line, and the test can tell the two widths apart.
  ASSERT_LT(cxGraphics::GetFontTextWidth(grid->Font(), text), info->ViewBandWidth() - 20);
  Codec->Properties()->SetValue(Variant(text));
  Relayout(grid);
  // Frame size keeps its short value, so its height is that of a one-line row to compare with.
  const Integer oneLine = RowInfo(grid, FrameSize)->CalculatedHeight();
  const Integer line = cxGraphics::GetFontTextHeight(grid->Font());
  EXPECT_GT(RowInfo(grid, Codec)->CalculatedHeight(), oneLine);
  EXPECT_GE(RowInfo(grid, Codec)->CalculatedHeight(), 2 * line);
  EXPECT_EQ(RowInfo(grid, Codec)->RowRect().Height(), RowInfo(grid, Codec)->CalculatedHeight());

  // two cells share the value column: a text wider than a cell wraps in it
  auto* multi = static_cast<TcxMultiEditorRow*>(grid->AddChild(Audio, TcxMultiEditorRow::StaticClass()));
  for (Integer i = 0; i < 2; ++i) {
    TcxEditorRowItemProperties* item = multi->Properties()->Editors()->Add();
    item->SetCaption(u"Part");
    item->SetEditPropertiesClassName(u"TcxTextEditProperties");
  }
  Relayout(grid);
  // The cells are computed over the value column alone, with the divider's width as separator. The
  // height of 1 does not matter, since the widths are what is used.
  std::unique_ptr<TcxRectList> cells =
      TcxMultiEditorRowViewInfo::GetCellRects(multi, TRect{0, 0, valueWidth, 1}, info->DividerWidth());
  ASSERT_TRUE(cells);
  multi->Properties()->Editors()->GetItem(1)->SetValue(Variant(textWiderThan(cells->GetRect(1).Width())));
  Relayout(grid);
  EXPECT_GE(RowInfo(grid, multi)->CalculatedHeight(), 2 * line);
  EXPECT_EQ(RowInfo(grid, multi)->ValuesInfo()[1]->DisplayRect.Width(), cells->GetRect(1).Width());

  // a row above the top row, measured to count the rows that fit, has the height it has on screen
  const Integer onScreen = RowInfo(grid, Codec)->CalculatedHeight();
  // Enough rows to make the grid scroll, so that Codec can be moved above the top row.
  for (Integer i = 0; i < 30; ++i) AddText(grid, Audio, u"More");
  grid->SetTopVisibleRowIndex(Codec->VisibleIndex() + 1);
  Relayout(grid);
  // Off the screen the row has no place in the layout, yet RowViewInfoOf still measures it. Were
  // that height different, the count of rows that fit would change with the scroll position.
  ASSERT_EQ(RowInfo(grid, Codec), nullptr);
  EXPECT_EQ(info->RowViewInfoOf(Codec)->CalculatedHeight(), onScreen);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-auto-height.png"));
}

// The band split into its header (with the divider after it) and its value,
// laid onto another rectangle as a dragged row's picture needs it.
TEST_F(VerticalGridLayout, TheRectScalerSplitsARectangleAsTheBandIsSplit) {
  TcxVerticalGrid* grid = SettingsGrid(256);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  std::unique_ptr<TRectScaler> scaler = info->CreateRectScaler(TRect{10, 5, 10 + 256, 25});
  ASSERT_EQ(scaler->Count(), 2);
  // The divider is carried as the header's fixed width, which does not scale. The value's entry is
  // what the header leaves of the band, 129, and still contains the divider's pixel.
  EXPECT_EQ(scaler->Items(0).Width, 127);
  EXPECT_EQ(scaler->Items(0).MinWidth, grid->OptionsView()->RowHeaderMinWidth());
  EXPECT_EQ(scaler->Items(0).FixedWidth, 1);
  EXPECT_EQ(scaler->Items(1).Width, 256 - 127);
  EXPECT_EQ(scaler->Items(1).MinWidth, info->BandMinWidth());
  EXPECT_EQ(scaler->Items(1).FixedWidth, 0);
  // at the band's own width the parts are the header and the value of a row
  TcxCustomRowViewInfo* row = RowInfo(grid, Codec);
  ASSERT_EQ(scaler->ScaledRects()->Count(), 2);
  // At full width 255 pixels are left for entries that sum to 256, so the header gets 127 * 255 /
  // 256 = 126.5, rounded to 127, and does not move.
  EXPECT_EQ(scaler->ScaledRects()->GetRect(0), (TRect{10, 5, 10 + 127, 25}));
  // Both sides are offsets from their own left edge, because a row starts one pixel inside the
  // band and the scaler's rectangle does not: 127 + 1 = 128.
  EXPECT_EQ(scaler->ScaledRects()->GetRect(1).Left - 10, row->ValuesRect().Left - row->RowRect().Left);
  EXPECT_EQ(scaler->ScaledRects()->GetRect(1).Right, 10 + 256);
  // half as wide: the header shrinks no further than its least width and the value takes the rest
  scaler = info->CreateRectScaler(TRect{0, 0, 128, 20});
  ASSERT_EQ(scaler->ScaledRects()->Count(), 2);
  // At 128 pixels the scale is 127 / 256, which would make the header about 63 wide. The
  // expectations allow for the least width being more than that.
  EXPECT_LT(scaler->ScaledRects()->GetRect(0).Width(), 127);
  EXPECT_GE(scaler->ScaledRects()->GetRect(0).Width(), grid->OptionsView()->RowHeaderMinWidth());
  EXPECT_EQ(scaler->ScaledRects()->GetRect(1).Left, scaler->ScaledRects()->GetRect(0).Right + 1);
  EXPECT_EQ(scaler->ScaledRects()->GetRect(1).Right, 128);
}

// An editor row's view info that has lost its value infos.
class TValuelessEditorRowViewInfo : public TcxEditorRowViewInfo {
 public:
  using TcxEditorRowViewInfo::TcxEditorRowViewInfo;
  // Drops the value infos and then calls CalcValuesInfo directly, outside the ordinary
  // calculation. That is why the flag is set by hand, and the reset has to come first so that the
  // calculation finds no value to work on.
  void CalculateWithoutValues() {
    ResetValuesInfo();
    FInitialized = true;
    CalcValuesInfo();
  }
};

TEST_F(VerticalGridLayout, AValueWithoutItsValueInfoFailsTheLayoutsOwnCheck) {
  TcxVerticalGrid* grid = NewGrid();
  TcxEditorRow* row = AddText(grid, nullptr, u"Codec");
  Application->ProcessMessages();
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
  ASSERT_TRUE(viewInfo);
  // At least one value has to be visible, or the calculation would have no value to look up and
  // the check could not fail.
  ASSERT_GT(viewInfo->VisibleValueCount(), 0);
  // A separate view info for the same row, so the grid's own layout stays as it was when the probe
  // throws.
  TValuelessEditorRowViewInfo probe(row, viewInfo);
  try {
    probe.CalculateWithoutValues();
    ADD_FAILURE() << "no check failed";
  } catch (const EAssertionFailed& e) {
    // Finding the text at position 0 makes this a test of how the message begins; the index that
    // follows is left open.
    EXPECT_EQ(e.Message().rfind(u"Wrong value index (", 0), 0u) << S(e.Message());
  }
}

// Sample rate is Audio's one child, so hiding it leaves the category with nothing to expand.
// Video, whose rows are still visible, serves as the counterpart: its button keeps the painter's
// full size.
TEST_F(VerticalGridLayout, ACategoryWithoutVisibleChildrenHasNoButton) {
  TcxVerticalGrid* grid = SettingsGrid();
  SampleRate->SetVisible(false);
  Relayout(grid);
  const TRect button = RowInfo(grid, Audio)->HeaderInfo()->ButtonRect();
  EXPECT_TRUE(button.Right <= button.Left);
  const TRect video = RowInfo(grid, Video)->HeaderInfo()->ButtonRect();
  EXPECT_EQ(video.Width(), grid->LookAndFeel()->Painter()->ExpandButtonSize());
}

// The picture as a whole is compared first, and after it single pixels whose colours have a known
// source. If the picture changes, the single pixels help to tell which part of the grid did.
TEST_F(VerticalGridLayout, PaintsTheApplicationsGrid) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocusedRow(Codec);
  Relayout(grid);
  Repaint(grid);
  ASSERT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-settings-painted.png"));
  // Pixel for pixel the reviewed picture.
  Integer w = 0, h = 0, gw = 0, gh = 0;
  const std::vector<uint32_t> shown = PngPixels("vgrid-settings-painted.png", w, h);
  const std::vector<uint32_t> golden =
      PngPixels(qvTest::SourceDir() + "/tests/ui/vgrid/golden/vgrid-settings-painted.png", gw, gh);
  ASSERT_FALSE(shown.empty());
  ASSERT_FALSE(golden.empty());
  // The sizes have to agree before the pixels are compared, because the loop runs over the shown
  // picture and uses the same index in the stored one.
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  size_t differing = 0;
  for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != golden[i];
  EXPECT_EQ(differing, 0u);

  TcxvgCustomViewInfo* info = ViewInfo(grid);
  TcxCustomLookAndFeelPainter* painter = grid->LookAndFeel()->Painter();
  TcxCustomRowViewInfo* codec = RowInfo(grid, Codec);
  TcxCustomRowViewInfo* frame = RowInfo(grid, FrameSize);
  TcxCustomRowViewInfo* video = RowInfo(grid, Video);
  const TRect cells = frame->HeaderInfo()->HeaderCellsRect();
  // an unfocused header in the content colour, the focused one in the selection's
  EXPECT_EQ(Pixel(grid, cells.Right - 3, cells.Top + 2), ColorToRGB(painter->DefaultContentColor()));
  const TRect focused = codec->HeaderInfo()->HeaderCellsRect();
  EXPECT_EQ(codec->HeaderInfo()->ViewParams().Color, grid->ViewInfo()->SelectionParams.Color);
  EXPECT_EQ(Pixel(grid, focused.Right - 3, focused.Top + 2), ColorToRGB(grid->ViewInfo()->SelectionParams.Color));
  // a category in the header colour; grid lines in clBtnFace
  const TRect header = video->HeaderInfo()->HeaderCellsRect();
  EXPECT_EQ(Pixel(grid, header.Right - 3, header.Top + 2), ColorToRGB(painter->DefaultHeaderColor()));
  // One pixel left of the values is the divider, and the row's bottom edge is the line under it.
  // Both are lines of the grid and not part of a cell.
  EXPECT_EQ(Pixel(grid, frame->ValuesRect().Left - 1, frame->RowRect().Top + 3), ColorToRGB(clBtnFace));
  EXPECT_EQ(Pixel(grid, frame->ValuesRect().Left + 20, frame->RowRect().Bottom), ColorToRGB(clBtnFace));
  // the focused value carries a focus rectangle
  ASSERT_EQ(codec->ValuesInfo().size(), 1u);
  EXPECT_TRUE(codec->ValuesInfo()[0]->Focused());
  EXPECT_EQ(codec->ValuesInfo()[0]->FocusRect(), codec->ValuesInfo()[0]->DisplayRect);
  // The controller has to find the very same cell object that the layout holds, not an equal one.
  EXPECT_EQ(grid->Controller()->GetFocusedCellViewInfo(Codec->Properties()->EditContainer()), codec->ValuesInfo()[0]);
  // the background below the rows
  const TRect empty = info->ViewRects()->EmptyRects.GetRect(0);
  EXPECT_EQ(Pixel(grid, empty.Left + 5, empty.Bottom - 5), ColorToRGB(painter->DefaultContentColor()));
}

// Without the buffer an expand button is drawn before its indent is filled
// and kept out of the fill; a skin that blends its button into what lies
// under it still gets the fill first. Either way the picture is the
// buffered one.
TEST_F(VerticalGridLayout, WithoutABufferTheExpandButtonsGoFirstAndStayOutOfTheIndentFill) {
  TcxVerticalGrid* grid = SettingsGrid();
  auto* probe = new TButtonProbeSkin;
  cxLookAndFeelPainters::PaintersManager()->Register(probe);
  // Runs however the test ends, failed assertions included. The grid gives up the skin before the
  // skin is unregistered, so that no grid is left painting with it.
  auto unregister = ScopeExit([grid] {
    grid->LookAndFeel()->SetSkinName(u"");
    cxLookAndFeelPainters::PaintersManager()->Unregister(u"ButtonProbe");
  });
  TButtonProbeSkin& skin = *probe;
  grid->LookAndFeel()->SetNativeStyle(false);
  grid->LookAndFeel()->SetSkinName(u"ButtonProbe");
  ASSERT_EQ(grid->LookAndFeel()->Painter(), probe);
  Relayout(grid);
  ASSERT_TRUE(grid->BufferedPaint());
  // Returns nothing, because the ASSERT macros need a function without a result; the pixels come
  // back through the parameter. Under is cleared first, so that it holds the buttons of this paint
  // alone.
  auto paint = [&](const std::string& AFile, std::vector<uint32_t>& APixels) {
    skin.Under.clear();
    Repaint(grid);
    Integer w = 0, h = 0;
    ASSERT_TRUE(Drv->SaveToPng(Form->Handle(), AFile));
    APixels = PngPixels(AFile, w, h);
    ASSERT_FALSE(APixels.empty());
  };
  std::vector<uint32_t> buffered;
  paint("vgrid-buttons-buffered.png", buffered);
  // the colour of each category's indent under its button
  const std::vector<COLORREF> filled = skin.Under;
  ASSERT_EQ(filled.size(), 2u) << "one button for each category";
  for (COLORREF c : filled) EXPECT_EQ(c, ColorToRGB(TColor(0xC0FFC0)));

  grid->SetBufferedPaint(false);
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "button first" : "fill first");
    skin.First = first;
    std::vector<uint32_t> unbuffered;
    paint(first ? "vgrid-buttons-unbuffered.png" : "vgrid-buttons-unbuffered-blended.png", unbuffered);
    ASSERT_EQ(skin.Under.size(), filled.size());
    // With the button first, the colour under it must not yet be the fill; with the fill first, it
    // must be. One comparison covers both, as the expected answer is the opposite of first.
    for (size_t i = 0; i < filled.size(); ++i) EXPECT_EQ(skin.Under[i] == filled[i], !first) << i;
    ASSERT_EQ(unbuffered.size(), buffered.size());
    size_t differing = 0;
    for (size_t i = 0; i < buffered.size(); ++i) differing += buffered[i] != unbuffered[i];
    EXPECT_EQ(differing, 0u);
  }
}

TEST_F(VerticalGridLayout, CustomDrawHandlersRecolourOrTakeOverCells) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetOnDrawValue([&](TObject*, TcxCanvas* ACanvas, TcxvgPainter*, TcxRowValueInfo* AValueInfo, bool&) {
    // The handler changes the brush and leaves Done alone, so the grid still draws the value
    // itself, on the new colour.
    if (AValueInfo->Row() == FrameSize) ACanvas->SetBrushColor(clYellow);
  });
  Integer headers = 0;
  grid->SetOnDrawRowHeader(
      [&](TObject*, TcxCanvas* ACanvas, TcxvgPainter*, TcxCustomRowHeaderInfo* AHeader, bool& Done) {
        ++headers;
        if (AHeader->Row() != Audio) return;
        ACanvas->FillRect(AHeader->HeaderRect(), clLime);
        // Done tells the grid that the header has been drawn, so its own drawing does not cover
        // the lime fill.
        Done = true;
      });
  TColor background = clNone;
  grid->SetOnDrawBackground([&](TObject*, TcxCanvas*, const TRect&, const TcxViewParams& AParams, bool& Done) {
    background = AParams.Color;
    // Reports the background as drawn without drawing it, as the test is about the parameters the
    // handler receives.
    Done = true;
  });
  Relayout(grid);
  Repaint(grid);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-settings-custom-draw.png"));
  // A paint asks once for each of the five rows. How many paints there were is left open, so the
  // count has to be a multiple of 5.
  EXPECT_TRUE(headers > 0 && headers % 5 == 0) << headers;
  EXPECT_EQ(background, grid->LookAndFeel()->Painter()->DefaultContentColor());
  TcxCustomRowViewInfo* frame = RowInfo(grid, FrameSize);
  EXPECT_EQ(Pixel(grid, frame->ValuesRect().Right - 3, frame->RowRect().Top + 2), ColorToRGB(clYellow));
  TcxCustomRowViewInfo* codec = RowInfo(grid, Codec);
  EXPECT_NE(Pixel(grid, codec->ValuesRect().Right - 3, codec->RowRect().Top + 2), ColorToRGB(clYellow));
  // the handler drew the category; its lines are drawn over it
  TcxCustomRowViewInfo* audio = RowInfo(grid, Audio);
  TcxCustomRowHeaderInfo* header = audio->HeaderInfo();
  ASSERT_GT(header->LinesInfo()->Count(), 0);
  // Taken from the header's line list. Setting Done replaces the drawing of the header's cells but
  // not that of its lines, which are drawn afterwards.
  const TRect line = header->LinesInfo()->GetItem(0).Rect;
  EXPECT_EQ(Pixel(grid, line.Left + line.Width() / 2, line.Top), ColorToRGB(clBtnFace));
  EXPECT_EQ(Pixel(grid, header->HeaderCellsRect().Right - 3, header->HeaderCellsRect().Top + 2), ColorToRGB(clLime));
}

// A grid class of its own takes the custom drawing over through the
// grid's firing operations, in place of the events.
TEST_F(VerticalGridLayout, ADescendantDrawsThroughTheFiringOperations) {
  struct TOwnDrawGrid : TcxVerticalGrid {
    using TcxVerticalGrid::TcxVerticalGrid;
    // Counts the call and answers true in one step, since the count is above 0 once raised. True
    // means that the drawing is done, as Done does in the events.
    bool FireDrawBackground(TcxCanvas*, const TRect&, const TcxViewParams&) override { return ++Backgrounds > 0; }
    bool FireDrawRowHeader(TcxCanvas*, TcxvgPainter*, TcxCustomRowHeaderInfo*) override { return ++Headers > 0; }
    bool FireDrawValue(TcxCanvas* ACanvas, TcxvgPainter*, TcxRowValueInfo* AValue) override {
      // Fills the cell before reporting it as drawn, so that the pixel checked at the end shows
      // that the grid left the cell alone.
      ACanvas->FillRect(AValue->DisplayRect, clLime);
      return ++Values > 0;
    }
    Integer Backgrounds = 0, Headers = 0, Values = 0;
  };
  auto* grid = new TOwnDrawGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(8, 8, 320, 200);
  Form->Show();
  Integer events = 0;
  // Set to show that it stays silent: the override does not pass the call on to the base, so the
  // event is not fired.
  grid->SetOnDrawValue([&](TObject*, TcxCanvas*, TcxvgPainter*, TcxRowValueInfo*, bool&) { ++events; });
  TcxEditorRow* row = AddText(grid, nullptr, u"Codec");
  Relayout(grid);
  Repaint(grid);
  EXPECT_GT(grid->Backgrounds, 0);
  EXPECT_GT(grid->Headers, 0);
  EXPECT_GT(grid->Values, 0);
  EXPECT_EQ(events, 0);
  const TRect value = RowInfo(grid, row)->ValuesInfo()[0]->DisplayRect;
  EXPECT_EQ(Pixel(grid, value.Left + 5, value.Top + 5), ColorToRGB(clLime));
}

// A grid class of its own chooses the paint-style helper its layouts are made with.
TEST_F(VerticalGridLayout, TheGridChoosesThePaintStyleHelper) {
  struct TWideDividerHelper : TcxvgDotNetStyleCalcHelper {
    using TcxvgDotNetStyleCalcHelper::TcxvgDotNetStyleCalcHelper;
    // 3 differs from the widths the other helpers give in these tests, 1 and 2, so the divider's
    // width proves which helper was asked.
    Integer GetDividerWidth() override { return 3; }
  };
  struct TOwnHelperGrid : TcxVerticalGrid {
    using TcxVerticalGrid::TcxVerticalGrid;
    TcxvgPaintStyleCalcHelperClass GetPaintStyleCalcHelperClass() override {
      // Returns a factory and not a helper, because the helper needs the view info it works for.
      // The layout calls it with its own.
      return [](TcxvgCustomViewInfo* AViewInfo) -> TcxvgCustomPaintStyleCalcHelper* {
        return new TWideDividerHelper(AViewInfo);
      };
    }
  };
  auto* grid = new TOwnHelperGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(8, 8, 320, 200);
  Form->Show();
  AddText(grid, nullptr, u"Codec");
  // This style would give a grid without the override the 3D helper, as the plain grid below
  // shows. The override has to win over it.
  grid->OptionsView()->SetPaintStyle(psTarsil);
  Relayout(grid);
  EXPECT_NE(dynamic_cast<TWideDividerHelper*>(ViewInfo(grid)->CalcHelper()), nullptr);
  EXPECT_EQ(ViewInfo(grid)->DividerWidth(), 3);
  // the grid's own answer follows the paint style and the skin
  TcxVerticalGrid* plain = SettingsGrid();
  EXPECT_NE(dynamic_cast<TcxvgDotNetStyleCalcHelper*>(ViewInfo(plain)->CalcHelper()), nullptr);
  plain->OptionsView()->SetPaintStyle(psTarsil);
  EXPECT_NE(dynamic_cast<TcxvgStyle3DCalcHelper*>(ViewInfo(plain)->CalcHelper()), nullptr);
}

// After the first focus change no layout is asked for, so the colours and focus rectangles read
// below are those the focus change produced by itself.
TEST_F(VerticalGridLayout, MovingTheFocusRelaysOnlyTheTwoRows) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocusedRow(Codec);
  Relayout(grid);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  const Integer lines = info->LinesInfo()->Count();
  const TColor selection = grid->ViewInfo()->SelectionParams.Color;
  grid->SetFocusedRow(FrameSize);
  EXPECT_EQ(RowInfo(grid, FrameSize)->HeaderInfo()->ViewParams().Color, selection);
  EXPECT_NE(RowInfo(grid, Codec)->HeaderInfo()->ViewParams().Color, selection);
  // The lines of the two rows are replaced and not added once more. If they piled up, the list
  // would grow with each move of the focus.
  EXPECT_EQ(info->LinesInfo()->Count(), lines);
  EXPECT_EQ(RowInfo(grid, FrameSize)->ValuesInfo()[0]->FocusRect(),
            RowInfo(grid, FrameSize)->ValuesInfo()[0]->DisplayRect);
  // A right edge at or before the left one is how the tests recognise an empty rectangle: the row
  // that lost the focus must not keep its frame.
  EXPECT_TRUE(RowInfo(grid, Codec)->ValuesInfo()[0]->FocusRect().Right <=
              RowInfo(grid, Codec)->ValuesInfo()[0]->FocusRect().Left);

  // a focused category marks its caption's text only
  grid->SetFocusedRow(Audio);
  Relayout(grid);
  ASSERT_EQ(grid->FocusedRow(), Audio);
  TcxCustomRowHeaderInfo* header = RowInfo(grid, Audio)->HeaderInfo();
  const TRect focus = header->FocusRect();
  const TRect text = header->CaptionsInfo()[0]->CaptionTextRect;
  // The frame leaves one pixel on either side of the text: it starts at 1 before it and is 2
  // wider.
  EXPECT_EQ(focus.Left, text.Left - 1);
  EXPECT_EQ(focus.Width(), cxGraphics::GetFontTextWidth(header->ViewParams().Font, u"Audio") + 2);
}

TEST_F(VerticalGridLayout, MovingTheFocusBetweenCategoriesRepaintsTheIndentsOfTheirRows) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxStyle focusedStyle(nullptr);
  focusedStyle.SetColor(clYellow);
  // The style depends on which row has the focus, so a move of the focus changes the colour of two
  // categories and with them the indent cells at the left of their child rows.
  grid->Styles()->SetOnGetCategoryStyle([&](TObject*, TcxCustomRow* ARow, TcxStyle*& AStyle) {
    if (ARow == grid->FocusedRow()) AStyle = &focusedStyle;
  });
  grid->SetFocusedRow(Audio);
  Relayout(grid);
  Repaint(grid);
  // the middle of the category's indent cell at the left of a row
  auto indent = [&](TcxCustomRow* ARow) {
    const TRect r = RowInfo(grid, ARow)->HeaderInfo()->CategoryIndents()->GetItem(0).Bounds;
    return Pixel(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  const COLORREF yellow = ColorToRGB(clYellow);
  // Checks the starting point, so that the colours found after the click are known to be changes.
  ASSERT_EQ(indent(SampleRate), yellow);
  ASSERT_NE(indent(Codec), yellow);

  // Only what the focus change invalidates is painted again.
  const TRect caption = RowInfo(grid, Video)->HeaderInfo()->CaptionsInfo()[0]->CaptionRect;
  // The driver clicks in screen coordinates. The point lies 8 pixels inside the caption, clear of
  // the expand button, so the press moves the focus and does not collapse the category.
  const TPoint p = grid->ClientToScreen(TPoint{caption.Left + 8, (caption.Top + caption.Bottom) / 2});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  ASSERT_EQ(grid->FocusedRow(), Video);
  // There is deliberately no full repaint between the click and these checks, because it would
  // hide an indent that the focus change forgot to invalidate.
  EXPECT_EQ(indent(Codec), yellow);
  EXPECT_EQ(indent(FrameSize), yellow);
  EXPECT_NE(indent(SampleRate), yellow);
  ASSERT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-focused-category-indents.png"));
}

TEST_F(VerticalGridLayout, TheThreeDStyleDrawsCheckeredLinesAndNavyValues) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->OptionsView()->SetPaintStyle(psTarsil);
  grid->SetFocusedRow(Codec);
  Relayout(grid);
  Repaint(grid);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-settings-3d.png"));
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  EXPECT_TRUE(info->CalcHelper()->IsStyle3D());
  // The 3D style has a divider of 2 pixels, against 1 in the default one.
  EXPECT_EQ(info->DividerWidth(), 2);
  EXPECT_GT(info->FocusLinesInfo()->Count(), 0);
  TcxCustomRowViewInfo* frame = RowInfo(grid, FrameSize);
  EXPECT_EQ(frame->ValuesInfo()[0]->ItemViewParams.TextColor, clNavy);
  // Together the two answers decide whether a focus rectangle is drawn in a value, and in this
  // style they must not both be true for the focused row.
  EXPECT_FALSE(RowInfo(grid, Codec)->ValuesInfo()[0]->GetFocused() && info->CalcHelper()->IsDrawValueFocusRect());
  // checkerboard: neighbouring pixels of a horizontal line differ
  const Integer y = frame->RowRect().Bottom;
  const Integer x = frame->ValuesRect().Left + 20;
  // The line is painted with a brush of alternating pixels, so two neighbours in one row of pixels
  // have to differ. The row's bottom edge is where the line lies.
  EXPECT_NE(Pixel(grid, x, y), Pixel(grid, x + 1, y));
}

TEST_F(VerticalGridLayout, ASkinOverridesThePaintStylesColoursAndLines) {
  TcxVerticalGrid* grid = SettingsGrid();
  TTestSkinPainter skin;
  // The 3D style is chosen first, so that a divider of 1 instead of 2 shows that the skin goes
  // before the paint style.
  grid->OptionsView()->SetPaintStyle(psTarsil);
  grid->LookAndFeel()->SetSkinPainter(&skin);
  grid->PaintStyleChanged();
  Relayout(grid);
  TcxvgCustomViewInfo* info = ViewInfo(grid);
  ASSERT_NE(dynamic_cast<TcxvgSkinCalcHelper*>(info->CalcHelper()), nullptr);
  EXPECT_EQ(info->DividerWidth(), 1);
  EXPECT_EQ(info->BandBorderColor(), TColor(0x0000C0));
  EXPECT_EQ(info->HorzLineBrush()->Color(), TColor(0xC00000));
  TcxVerticalGridStyles* styles = grid->Styles();
  EXPECT_EQ(styles->GetCategoryParams(Video).Color, TColor(0xC0FFC0));
  // The skin answers clDefault here, so this colour is the fallback and not the skin's own.
  EXPECT_EQ(styles->GetCategoryParams(Video).TextColor, clGrayText);
  // the skin's clDefault falls back to the dotNet colours
  EXPECT_EQ(styles->GetHeaderParams(Codec).Color, skin.DefaultContentColor());
  // a band-colour line along the top of a category's own indent cell, from
  // the header's first calculation on
  TcxCategoryRowHeaderInfo fresh(Audio);
  // A header info that the grid has never laid out. Its first calculation must already produce the
  // line, without relying on anything left by an earlier one.
  fresh.Calc(RowInfo(grid, Audio)->HeaderInfo()->HeaderRect(), info, SampleRate, true);
  for (TcxCustomRowHeaderInfo* header :
       {RowInfo(grid, Video)->HeaderInfo(), static_cast<TcxCustomRowHeaderInfo*>(&fresh)}) {
    ASSERT_GT(header->CategoryIndents()->Count(), 0);
    // The last indent is the category's own; any before it belong to the categories above.
    const TRect own = header->CategoryIndents()->GetItem(header->CategoryIndents()->Count() - 1).Bounds;
    bool found = false;
    for (Integer i = 0; i < header->LinesInfo()->Count(); ++i) {
      const TLineInfo& line = header->LinesInfo()->GetItem(i);
      // The line is a plain colour and not a brush, is as wide as the cell, and ends where the
      // cell begins, so it lies directly on top of it.
      found = found || (!line.IsBrush && line.Color == info->BandBorderColor() && line.Rect.Left == own.Left &&
                        line.Rect.Right == own.Right && line.Rect.Bottom == own.Top);
    }
    EXPECT_TRUE(found) << (header == &fresh ? "first calculation" : "Video");
  }
  // no line under the row before a category
  EXPECT_FALSE(info->CalcHelper()->IsBottomLineNeeded(Audio));
  EXPECT_TRUE(info->CalcHelper()->IsBottomLineNeeded(SampleRate));
  Repaint(grid);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-settings-skin.png"));
  // The skin is a local object, so the grid has to give it up before the test ends, and the change
  // of style makes the helper be chosen again without it.
  grid->LookAndFeel()->SetSkinPainter(nullptr);
  grid->PaintStyleChanged();
}

TEST_F(VerticalGridLayout, StylesResolveEventRowGridThenDefaults) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxVerticalGridStyles* styles = grid->Styles();
  TcxStyle gridStyle(nullptr), rowStyle(nullptr), eventStyle(nullptr);
  gridStyle.SetColor(TColor(0xC7DDF8));  // F8DDC7 as red, green, blue
  gridStyle.SetTextColor(clRed);
  styles->SetCategory(&gridStyle);
  TcxViewParams params = styles->GetCategoryParams(Video);
  EXPECT_EQ(params.Color, TColor(0xC7DDF8));
  EXPECT_EQ(params.TextColor, clRed);
  // The style assigns no font, so the grid's category font stays in place while both colours come
  // from the style.
  EXPECT_EQ(params.Font, grid->CategoryFont());

  rowStyle.SetTextColor(clBlue);
  Video->Styles()->SetHeader(&rowStyle);
  params = styles->GetCategoryParams(Video);
  // The row's style assigns a text colour and nothing else, so the background still comes from the
  // grid's style. The styles are merged value by value and not taken whole.
  EXPECT_EQ(params.Color, TColor(0xC7DDF8));
  EXPECT_EQ(params.TextColor, clBlue);

  eventStyle.SetColor(clYellow);
  styles->SetOnGetCategoryStyle([&](TObject* Sender, TcxCustomRow* ARow, TcxStyle*& AStyle) {
    EXPECT_EQ(Sender, grid);
    // The handler starts from null and not from the style that would apply otherwise, so leaving
    // it untouched means no style from the event.
    EXPECT_EQ(AStyle, nullptr);
    if (ARow == Video) AStyle = &eventStyle;
  });
  params = styles->GetCategoryParams(Video);
  EXPECT_EQ(params.Color, clYellow);
  // Three sources at once: the background from the event and the text colour from the row, while
  // the grid's style is hidden by both. Audio, for which the handler sets nothing, still shows the
  // grid's colour.
  EXPECT_EQ(params.TextColor, clBlue);
  EXPECT_EQ(styles->GetCategoryParams(Audio).Color, TColor(0xC7DDF8));

  // defaults follow the paint style; the incremental search leaves its colours to the cell
  TcxCustomLookAndFeelPainter* painter = grid->LookAndFeel()->Painter();
  EXPECT_EQ(styles->GetHeaderParams(Codec).Color, painter->DefaultContentColor());
  EXPECT_EQ(styles->GetContentParams(Codec->Properties(), false, 0).TextColor, painter->DefaultContentTextColor());
  EXPECT_EQ(styles->GetIncSearchParams().Color, clDefault);
  EXPECT_EQ(styles->GetIncSearchParams().TextColor, clDefault);
  TcxRowValueInfo* value = RowInfo(grid, Codec)->ValuesInfo()[0];
  // The qualified call goes past the row value's own override to the colour of the underlying
  // cell, which is the one expected while no IncSearch style is assigned.
  const TColor cellText = value->TcxEditCellViewInfo::GetSelectedTextColor();
  EXPECT_EQ(value->GetSelectedTextColor(), cellText);
  // an assigned IncSearch style gives the found text its colours
  TcxStyle incSearch(nullptr);
  incSearch.SetColor(clLime);
  incSearch.SetTextColor(clMaroon);
  styles->SetIncSearch(&incSearch);
  // a style change lays the grid out again, with new cells
  value = RowInfo(grid, Codec)->ValuesInfo()[0];
  EXPECT_EQ(value->GetSelectedTextColor(), clMaroon);
  EXPECT_EQ(value->GetSelectedBackgroundColor(), clLime);
  styles->SetIncSearch(nullptr);
  value = RowInfo(grid, Codec)->ValuesInfo()[0];
  EXPECT_EQ(value->GetSelectedTextColor(), cellText);

  // Assign copies the seven styles, not the handlers
  TcxStyle content(nullptr), background(nullptr), inactive(nullptr), selection(nullptr), header(nullptr);
  styles->SetContent(&content);
  styles->SetBackground(&background);
  styles->SetInactive(&inactive);
  styles->SetSelection(&selection);
  styles->SetHeader(&header);
  styles->SetIncSearch(&incSearch);
  // Handlers are set so that the empty ones in the copy mean something: copying them would leave
  // all three filled.
  styles->SetOnGetHeaderStyle([](TObject*, TcxCustomRow*, TcxStyle*&) {});
  styles->SetOnGetContentStyle([](TObject*, TcxCustomEditorRowProperties*, bool, Integer, TcxStyle*&) {});
  TcxVerticalGridStyles copy(nullptr);
  copy.Assign(styles);
  EXPECT_EQ(copy.Content(), &content);
  EXPECT_EQ(copy.Background(), &background);
  EXPECT_EQ(copy.Inactive(), &inactive);
  EXPECT_EQ(copy.Selection(), &selection);
  EXPECT_EQ(copy.Category(), &gridStyle);
  EXPECT_EQ(copy.Header(), &header);
  EXPECT_EQ(copy.IncSearch(), &incSearch);
  EXPECT_FALSE(bool(copy.OnGetCategoryStyle()));
  EXPECT_FALSE(bool(copy.OnGetHeaderStyle()));
  EXPECT_FALSE(bool(copy.OnGetContentStyle()));
  // The styles are local objects, so both the copy and the grid let go of them before the test
  // ends. vgs_IncSearch is the highest index, and the loop includes it.
  for (Integer i = 0; i <= TcxVerticalGridStyles::vgs_IncSearch; ++i) copy.SetValue(i, nullptr);
  styles->SetOnGetHeaderStyle(nullptr);
  styles->SetOnGetContentStyle(nullptr);
  for (Integer i = 0; i <= TcxVerticalGridStyles::vgs_IncSearch; ++i) styles->SetValue(i, nullptr);
  styles->SetOnGetCategoryStyle(nullptr);
  Video->Styles()->SetHeader(nullptr);
  styles->SetCategory(nullptr);
}

// A value cell takes each value from the content handler's style, then the
// row's Content, then the grid's Content; the focused row's header takes the
// selection colours (inactive ones while the grid has no focus) with what the
// header handler's style assigns laid over them.
TEST_F(VerticalGridLayout, ContentAndSelectedHeaderStylesMergeValueByValue) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxVerticalGridStyles* styles = grid->Styles();
  TcxStyle gridContent(nullptr), rowContent(nullptr), handler(nullptr);
  gridContent.SetColor(clYellow);
  gridContent.SetTextColor(clGreen);
  rowContent.SetColor(clAqua);
  handler.SetTextColor(clRed);
  styles->SetContent(&gridContent);
  Codec->Styles()->SetContent(&rowContent);
  struct TCall {
    TcxCustomEditorRowProperties* Properties;
    bool Focused;
    Integer Record;
  };
  // Records what the handler was asked, so the test can check that one request for parameters asks
  // exactly once and passes on the row, the focus and the record.
  std::vector<TCall> calls;
  styles->SetOnGetContentStyle(
      [&](TObject* Sender, TcxCustomEditorRowProperties* P, bool AFocused, Integer ARecord, TcxStyle*& AStyle) {
        EXPECT_EQ(Sender, grid);
        EXPECT_EQ(AStyle, nullptr);
        calls.push_back({P, AFocused, ARecord});
        if (P == Codec->Properties() && AFocused) AStyle = &handler;
      });
  struct TCase {
    TcxEditorRow* Row;
    bool Focused;
    TColor Color, TextColor;
  };
  // Codec focused: the handler gives red text but no background, so aqua comes from the row. Codec
  // unfocused: no handler style, so the text falls through to the grid's green. Frame size has
  // neither a handler style nor a row style and gets both colours from the grid.
  const TCase cases[] = {
      {Codec, true, clAqua, clRed},
      {Codec, false, clAqua, clGreen},
      {FrameSize, true, clYellow, clGreen},
  };
  for (const TCase& c : cases) {
    calls.clear();
    const TcxViewParams params = styles->GetContentParams(c.Row->Properties(), c.Focused, 0);
    EXPECT_EQ(params.Color, c.Color) << (c.Row == Codec) << c.Focused;
    EXPECT_EQ(params.TextColor, c.TextColor) << (c.Row == Codec) << c.Focused;
    EXPECT_EQ(params.Font, grid->Font());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Properties, c.Row->Properties());
    EXPECT_EQ(calls[0].Focused, c.Focused);
    EXPECT_EQ(calls[0].Record, 0);
  }
  // the focused value cell of the laid-out grid asks with its focus
  grid->SetFocusedRow(Codec);
  Relayout(grid);
  // Here the grid asks by itself and not through the test, so red text shows that it passed the
  // cell's focus to the handler.
  EXPECT_EQ(RowInfo(grid, Codec)->ValuesInfo()[0]->GetEditViewParams().TextColor, clRed);
  styles->SetOnGetContentStyle(nullptr);
  Codec->Styles()->SetContent(nullptr);
  styles->SetContent(nullptr);

  TcxStyle selection(nullptr), inactive(nullptr), header(nullptr);
  selection.SetColor(clNavy);
  selection.SetTextColor(clWhite);
  inactive.SetColor(clGray);
  inactive.SetTextColor(clBlack);
  header.SetTextColor(clFuchsia);
  styles->SetSelection(&selection);
  styles->SetInactive(&inactive);
  styles->SetOnGetHeaderStyle([&](TObject*, TcxCustomRow* ARow, TcxStyle*& AStyle) {
    if (ARow == Codec) AStyle = &header;
  });
  // Another control is needed to take the focus away, as the inactive colours apply while the grid
  // does not have it.
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(8, 220, 60, 24);
  button->SetFocus();
  Application->ProcessMessages();
  ASSERT_FALSE(grid->Focused());
  TcxViewParams params = styles->GetSelectedHeaderParams(Codec);
  EXPECT_EQ(params.Color, clGray);
  EXPECT_EQ(params.TextColor, clFuchsia);
  // Parameters for a selected header can be asked for any row, not just the focused one. The
  // handler sets no style for this row, so the text colour is the inactive style's own.
  EXPECT_EQ(styles->GetSelectedHeaderParams(FrameSize).TextColor, clBlack);
  grid->SetFocus();
  Application->ProcessMessages();
  params = styles->GetSelectedHeaderParams(Codec);
  EXPECT_EQ(params.Color, clNavy);
  EXPECT_EQ(params.TextColor, clFuchsia);
  Relayout(grid);
  EXPECT_EQ(RowInfo(grid, Codec)->HeaderInfo()->ViewParams().Color, clNavy);
  EXPECT_EQ(RowInfo(grid, Codec)->HeaderInfo()->ViewParams().TextColor, clFuchsia);
  // The counterpart: a row without the focus must not pick up the selection's background.
  EXPECT_NE(RowInfo(grid, FrameSize)->HeaderInfo()->ViewParams().Color, clNavy);
  styles->SetOnGetHeaderStyle(nullptr);
  styles->SetSelection(nullptr);
  styles->SetInactive(nullptr);
}

// A form designer's selection: what it was told to select, and what it holds.
class TDesignerSelection : public TcxCustomDesignSelectionHelper {
 public:
  using TcxCustomDesignSelectionHelper::TcxCustomDesignSelectionHelper;
  // The helper keeps to a single object. Selecting another one replaces it, and unselecting an
  // object that is not the current one changes nothing.
  bool IsObjectSelected(TPersistent* AObject) override { return AObject == Selected; }
  void Select(TPersistent* AObject, TShiftState) override { Selected = AObject; }
  void SetSelection(TList*) override {}
  void UnselectObject(TPersistent* AObject) override {
    if (AObject == Selected) Selected = nullptr;
  }
  // Static because the grid creates the helper and the test never sees the instance. It outlives
  // the helpers, so the test clears it before it starts.
  static inline TPersistent* Selected = nullptr;
};

// At design time a press selects the row under it (the grid off the rows) in
// the designer, and a selected row's header shows two focus rectangles.
TEST_F(VerticalGridLayout, TheDesignersSelectionFollowsThePressAndShowsOnTheHeader) {
  TDesignerSelection::Selected = nullptr;
  // Set before the grid is created, so that the factory is in place when the grid wants its
  // helper. It is global, and the guard below resets it for the tests that follow.
  cxInplaceContainer::DesignSelectionHelperClass = [](TcxEditingControl* AControl) -> TcxCustomDesignSelectionHelper* {
    return new TDesignerSelection(AControl);
  };
  auto restore = ScopeExit([] { cxInplaceContainer::DesignSelectionHelperClass = nullptr; });
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetDesigning(true);
  grid->RecreateWnd();
  Relayout(grid);
  ASSERT_NE(grid->DesignSelectionHelper(), nullptr);
  const TRect header = RowInfo(grid, FrameSize)->HeaderInfo()->HeaderRect();
  auto edge = [&] {
    std::vector<COLORREF> px;
    // Takes the two topmost pixel rows of the header in turn, so even entries belong to the outer
    // row and odd ones to the row under it. The ends are left out to avoid the corners.
    for (Integer x = header.Left + 2; x < header.Right - 2; ++x) {
      px.push_back(Pixel(grid, x, header.Top));
      px.push_back(Pixel(grid, x, header.Top + 1));
    }
    return px;
  };
  Repaint(grid);
  const std::vector<COLORREF> plain = edge();
  const TRect caption = RowInfo(grid, FrameSize)->HeaderInfo()->CaptionsInfo()[0]->CaptionRect;
  const TPoint p = grid->ClientToScreen(TPoint{caption.Left + 8, (caption.Top + caption.Bottom) / 2});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(TDesignerSelection::Selected, FrameSize);
  Repaint(grid);
  const std::vector<COLORREF> selected = edge();
  Integer outer = 0, inner = 0;
  // Changes are counted separately for the two pixel rows. A single focus rectangle would change
  // the outer row and leave the inner count at 0.
  for (size_t i = 0; i < plain.size(); ++i) (i % 2 ? inner : outer) += plain[i] != selected[i];
  EXPECT_GT(outer, 0);
  EXPECT_GT(inner, 0);
  const TRect empty = grid->ClientBounds();
  // Close to the bottom of the client, below the last row, where a press meets no row and selects
  // the grid itself.
  const TPoint below = grid->ClientToScreen(TPoint{empty.Left + 20, empty.Bottom - 3});
  Drv->Click(below.X, below.Y);
  Application->ProcessMessages();
  EXPECT_EQ(TDesignerSelection::Selected, grid);
  // A selected row that is freed leaves the designer's selection.
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  ASSERT_EQ(TDesignerSelection::Selected, FrameSize);
  grid->Remove(FrameSize);
  // The row is gone after Remove, so the fixture's pointer is cleared before anything can use it.
  FrameSize = nullptr;
  EXPECT_EQ(TDesignerSelection::Selected, nullptr);
  grid->SetDesigning(false);
}

// The data controller's record notice calculates that record's cells again,
// unless the grid is locked.
TEST_F(VerticalGridLayout, ARecordNoticeCalculatesTheRecordsCellsAgain) {
  TcxVerticalGrid* grid = SettingsGrid();
  auto cell = [&] { return RowInfo(grid, Codec)->ValuesInfo()[0]; };
  // A value that the data does not hold serves as a marker: as long as it is there, the cell has
  // not been calculated again.
  cell()->CellValue = Variant(String(u"stale"));
  TcxUpdateRecordInfo notice(0);
  grid->BeginUpdate();
  grid->HandleDataControllerUpdate(&notice);
  // CancelUpdate and not EndUpdate: ending the lock in the ordinary way would lay the grid out and
  // overwrite the marker, and the test could not see that the notice was ignored.
  grid->CancelUpdate();
  EXPECT_EQ(VarToStr(cell()->CellValue), u"stale");
  grid->HandleDataControllerUpdate(&notice);
  EXPECT_EQ(VarToStr(cell()->CellValue), u"MPEG-4");
}

// The focused row is laid out again for new selection colours, but not while
// the grid is locked: the lock's end lays out every row anyway.
TEST_F(VerticalGridLayout, ASelectionRefreshWaitsForTheLockToEnd) {
  TcxVerticalGrid* grid = SettingsGrid();
  grid->SetFocusedRow(Codec);
  // Looks the cell up on each use, as calculating the row again may replace it.
  auto cell = [&] { return RowInfo(grid, Codec)->ValuesInfo()[0]; };
  cell()->CellValue = Variant(String(u"stale"));
  grid->BeginUpdate();
  grid->ViewInfo()->RefreshSelectionParams();
  grid->CancelUpdate();
  // The marker survives the locked call and the cancelled lock. The same call without a lock then
  // replaces it, which shows that the lock made the difference.
  EXPECT_EQ(VarToStr(cell()->CellValue), u"stale");
  grid->ViewInfo()->RefreshSelectionParams();
  EXPECT_EQ(VarToStr(cell()->CellValue), u"MPEG-4");
}

// The value cells show the record the horizontal bar scrolled to.
TEST_F(VerticalGridLayout, TheCellsShowTheRecordScrolledTo) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxCustomDataController* data = grid->DataController();
  const Integer record = data->AppendRecord();
  // Gives the new record a value for Codec that differs from the first one's, so the text in the
  // cell tells which record is shown.
  data->SetValue(record, Codec->Properties()->ItemIndex(), Variant(String(u"H.264")));
  Relayout(grid);
  ASSERT_EQ(grid->GetRecordCount(), 2);
  auto cell = [&] { return RowInfo(grid, Codec)->ValuesInfo()[0]; };
  EXPECT_EQ(cell()->RecordIndex(), 0);
  grid->Controller()->Scroller()->SetLeftVisibleRecord(1);
  Relayout(grid);
  // The scroll position, the view's first record and the cell's record index have to agree before
  // the value is compared.
  EXPECT_EQ(ViewInfo(grid)->FirstVisibleRecordIndex(), 1);
  EXPECT_EQ(cell()->RecordIndex(), 1);
  EXPECT_EQ(VarToStr(cell()->CellValue), u"H.264");
  EXPECT_EQ(ViewInfo(grid)->GetDefaultGridModeBufferCount(), 1);
  // with the record gone the cells go back to the one that is left
  data->DeleteRecord(record);
  Relayout(grid);
  EXPECT_EQ(cell()->RecordIndex(), 0);
  EXPECT_EQ(VarToStr(cell()->CellValue), u"MPEG-4");
}

}  // namespace
