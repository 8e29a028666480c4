// The vertical grid's layout, paint-style helpers and painter.

#include "ui/vgrid/cxVGridViewInfo.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridRowList.h"
#include "ui/vgrid/cxVGridRows.h"
#include "ui/vgrid/cxVGridStyles.h"

// Measures the rows of a vertical grid, places them in bands and paints the result. DoCalculate
// drives the layout: line widths and header width first, then row heights, band rectangles and
// finally Calc on the rows that come into view, where the header is worked out before the values
// that depend on it. Grid lines gather in lists, some shared in the view info and some kept by a
// row's header, and the painter draws them over the fills. A paint-style helper supplies colours,
// line brushes and dividers. A focus change recalculates the rows concerned in place, with the
// shared line list locked so that their lines are not added twice.
QV_CLASS_IMPL(TcxRowValueInfo, TcxEditCellViewInfo)
QV_CLASS_IMPL(TcxRowCaptionInfo, TObject)
QV_CLASS_IMPL(TcxvgCustomPaintStyleCalcHelper, TObject)
QV_CLASS_IMPL(TcxvgDotNetStyleCalcHelper, TcxvgCustomPaintStyleCalcHelper)
QV_CLASS_IMPL(TcxvgStyle3DCalcHelper, TcxvgCustomPaintStyleCalcHelper)
QV_CLASS_IMPL(TcxvgSkinCalcHelper, TcxvgDotNetStyleCalcHelper)
QV_CLASS_IMPL(TcxCustomRowHeaderInfo, TObject)
QV_CLASS_IMPL(TcxCategoryRowHeaderInfo, TcxCustomRowHeaderInfo)
QV_CLASS_IMPL(TcxEditorRowHeaderInfo, TcxCustomRowHeaderInfo)
QV_CLASS_IMPL(TcxMultiEditorRowHeaderInfo, TcxCustomRowHeaderInfo)
QV_CLASS_IMPL(TcxCustomRowViewInfo, TObject)
QV_CLASS_IMPL(TcxCategoryRowViewInfo, TcxCustomRowViewInfo)
QV_CLASS_IMPL(TcxEditorRowViewInfo, TcxCustomRowViewInfo)
QV_CLASS_IMPL(TcxMultiEditorRowViewInfo, TcxCustomRowViewInfo)
QV_CLASS_IMPL(TcxvgCustomViewInfo, TcxCustomControlViewInfo)
QV_CLASS_IMPL(TcxInspectorViewInfo, TcxvgCustomViewInfo)
QV_CLASS_IMPL(TcxBandsViewInfo, TcxvgCustomViewInfo)
QV_CLASS_IMPL(TcxvgPainter, TcxCustomControlPainter)
QV_CLASS_IMPL(TcxStyle3DPainter, TcxvgPainter)

namespace {

// An inverted rectangle counts as empty too, so a width that was subtracted below zero needs no
// test of its own.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Rectangles that miss or merely touch give a zeroed rectangle, not an inverted one: {0,0,10,10}
// and {10,0,20,10} share Left 10 and Right 10, which is empty. The position is lost in that case.
TRect Intersect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return IsEmptyRect(r) ? TRect{} : r;
}

// Does not look for empty input: a zeroed rectangle would pull the result to the origin. Join
// handles that case for areas that grow from nothing.
TRect Union(const TRect& A, const TRect& B) {
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

TcxVerticalGridStyles* GridStyles(TcxCustomVerticalGrid* AGrid) { return AGrid->Styles(); }

// Heights are measured before the cells are placed, so the cell's content
// rectangle is first given the width the cell will have.
Integer EditHeightAt(TcxRowValueInfo* AValue, Integer AWidth) {
  // The bottom stays 0 because the height is what is being asked for. A border on the left or
  // right takes one pixel of the width: 100 with both borders gives a content from 1 to 99, 98
  // wide. The measurement overwrites the value's CellContentRect.
  TRect content{0, 0, std::max(0, AWidth), 0};
  if (AValue->CellBorders.Contains(bLeft)) ++content.Left;
  if (AValue->CellBorders.Contains(bRight)) --content.Right;
  AValue->CellContentRect = content;
  return AValue->GetEditHeight();
}

bool IsCategory(TcxCustomRow* ARow) { return dynamic_cast<TcxCategoryRow*>(ARow) != nullptr; }

// An empty area is the starting state and is replaced by the first rectangle. United with
// {50,60,90,80} instead, a zeroed area would reach from 0,0 and repaint far too much. R itself is
// not tested.
void Join(TRect& AArea, const TRect& R) { AArea = IsEmptyRect(AArea) ? R : Union(AArea, R); }

// Null when the row's properties are of another class; GetCategoryFocusRect then falls back to
// left and top alignment.
TcxCaptionRowProperties* CaptionProperties(TcxCustomRow* ARow) {
  return dynamic_cast<TcxCaptionRowProperties*>(ARow->PropertiesObject());
}

}  // namespace

// Insets by the text editor's default offsets plus one pixel on each side. Nothing is clamped, so
// a very small R can come out inverted.
TRect cxVGridViewInfo::TextRectIn(const TRect& R) {
  const TRect offsets = cxTextEdit::GetDefaultTextOffsets(true);
  return TRect{R.Left + offsets.Left + 1, R.Top + offsets.Top + 1, R.Right - offsets.Right - 1,
               R.Bottom - offsets.Bottom - 1};
}

// Bits 1 and 2 choose the horizontal alignment, bits 16 and 32 the vertical one, and the larger
// bit of a pair wins. 18, which is 16 + 2, gives right-aligned and vertically centred; 0 gives
// left and top. The result is a single line in every case.
Cardinal cxVGridViewInfo::TextFlagsOf(Integer AFlags) {
  Cardinal result = cxGraphics::tfSingleLine;
  if (AFlags & 2)
    result |= cxGraphics::tfAlignRight;
  else if (AFlags & 1)
    result |= cxGraphics::tfAlignHCenter;
  else
    result |= cxGraphics::tfAlignLeft;
  if (AFlags & 32)
    result |= cxGraphics::tfAlignBottom;
  else if (AFlags & 16)
    result |= cxGraphics::tfAlignVCenter;
  else
    result |= cxGraphics::tfAlignTop;
  if (AFlags & cxvgEndEllipsis) result |= cxGraphics::tfShowEndEllipsis;
  return result;
}

// ---- value info -----------------------------------------------------------------------------

TcxRowValueInfo::TcxRowValueInfo(TcxCellEdit* AContainer, TcxCustomRow* ARow, Integer ARecordIndex,
                                 Integer ARowCellIndex)
    : TcxEditCellViewInfo(AContainer), FRow(ARow), FRowCellIndex(ARowCellIndex), FRecordIndex(ARecordIndex) {}

// The style is asked with the focus state and the record index, so the answer can differ between
// two cells of one row. Without a grid or an edit container the inherited parameters are used.
TcxViewParams TcxRowValueInfo::GetEditViewParams() {
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  auto* container = static_cast<TcxCellEdit*>(EditContainer());
  if (!grid || !container) return TcxEditCellViewInfo::GetEditViewParams();
  return GridStyles(grid)->GetContentParams(container->EditRowProperties(), GetFocused(), FRecordIndex);
}

// Row, cell and record must all match. Without the cell index the whole of a multi-editor row
// would count as focused, and without the record index the row's cells in other records would.
bool TcxRowValueInfo::GetFocused() {
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  if (!grid || !grid->Controller()) return false;
  TcxvgController* controller = grid->Controller();
  return controller->FocusedRow() == FRow && controller->CellIndex() == FRowCellIndex &&
         controller->FocusedRecordIndex() == FRecordIndex;
}

// Tests IncSearch just as GetSelectedBackgroundColor does, so the text and its background come
// from the same source. Change the condition in both.
TColor TcxRowValueInfo::GetSelectedTextColor() {
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  if (!grid || !GridStyles(grid)->IncSearch()) return TcxEditCellViewInfo::GetSelectedTextColor();
  return GridStyles(grid)->GetIncSearchParams().TextColor;
}

TColor TcxRowValueInfo::GetSelectedBackgroundColor() {
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  if (!grid || !GridStyles(grid)->IncSearch()) return TcxEditCellViewInfo::GetSelectedBackgroundColor();
  return GridStyles(grid)->GetIncSearchParams().Color;
}

// ---- paint-style helpers --------------------------------------------------------------------

TcxvgCustomPaintStyleCalcHelper::TcxvgCustomPaintStyleCalcHelper(TcxvgCustomViewInfo* AViewInfo)
    : FViewInfo(AViewInfo) {}

// Helpers are made with the grid's first view info, while the grid is still
// being constructed: the grid is reached only when they are used.
TcxCustomVerticalGrid* TcxvgCustomPaintStyleCalcHelper::VerticalGrid() const { return FViewInfo->VerticalGrid(); }

// Looked up at each use and not stored, so a skin that is set or removed later takes effect at the
// next call. The skin painter goes before the view info's own.
TcxCustomLookAndFeelPainter* TcxvgCustomPaintStyleCalcHelper::Painter() const {
  if (TcxCustomLookAndFeelPainter* skin = VerticalGrid()->LookAndFeel()->SkinPainter()) return skin;
  return FViewInfo->LookAndFeelPainter();
}

TColor TcxvgCustomPaintStyleCalcHelper::GetBandLineColor() { return VerticalGrid()->OptionsView()->GridLineColor(); }

// The four extra pixels leave two on each side of the button, which CalcExpandButton centres in
// this width: a button of 9 gives an indent of 13.
Integer TcxvgCustomPaintStyleCalcHelper::GetIndentWidth() { return Painter()->ExpandButtonSize() + 4; }

namespace {
// The caller owns the brush; CreateLineBrushes hands it to a smart pointer of the view info.
TBrush* SolidBrush(TColor AColor) {
  auto* brush = new TBrush();
  brush->SetColor(AColor);
  return brush;
}
}  // namespace

TBrush* TcxvgDotNetStyleCalcHelper::CreateHorzLineBrush() { return SolidBrush(GetBandLineColor()); }
TBrush* TcxvgDotNetStyleCalcHelper::CreateVertLineBrush() { return SolidBrush(GetBandLineColor()); }

// Starts right of the indents, because AddHeaderIndentLines has already given those their bottom
// lines. IndentBounds must therefore be known before this is called, which is the order Calc
// keeps.
void TcxvgDotNetStyleCalcHelper::AddBoundHeaderLines(TcxCustomRowHeaderInfo* AHeader) {
  const TRect& header = AHeader->HeaderRect();
  AHeader->AddBottomLine(TRect{AHeader->IndentBounds().Right, header.Top, header.Right, header.Bottom});
}

// The line lies at R.Right, just outside the rectangle, and is longer than it by the horizontal
// line's width so that it bridges the gap to the next row. Focus and colour make no difference in
// this style.
void TcxvgDotNetStyleCalcHelper::AddDivider(TLineInfoList* ALinesInfo, const TRect& R, bool, TColor) {
  if (FViewInfo->DividerWidth() <= 0) return;
  ALinesInfo->Add(R.Right, R.Top, FViewInfo->VertLineBrush(), R.Height() + FViewInfo->HorzLineWidth(),
                  FViewInfo->VertLineWidth());
}

// The right line lies inside R, the bottom line below it. With a right line the bottom one is
// shortened so that the corner belongs to the vertical line: for R from 0 to 17 and lines of one
// pixel, the vertical line is at 16 and the bottom one covers 0 to 16. Where no underline is
// wanted the gap below R is filled with the indent's own look, so that the indent runs on into the
// next row.
void TcxvgDotNetStyleCalcHelper::AddHeaderIndentLines(TcxCustomRowHeaderInfo* AHeader, const TRect& R, bool ARightLine,
                                                      bool AUnderline, bool, const TcxViewParams& AViewParams) {
  if (!FViewInfo->ShowHeaders()) return;
  const Integer vert = FViewInfo->VertLineWidth();
  const Integer horz = FViewInfo->HorzLineWidth();
  if (ARightLine) AHeader->LinesInfo()->Add(R.Right - vert, R.Top, FViewInfo->VertLineBrush(), R.Height() + horz, vert);
  if (horz <= 0) return;
  const Integer width = R.Width() - (ARightLine ? vert : 0);
  if (AUnderline)
    AHeader->LinesInfo()->Add(R.Left, R.Bottom, FViewInfo->HorzLineBrush(), horz, width);
  else if (AViewParams.Bitmap && !AViewParams.Bitmap->Empty())
    // A solid line would cut the indent's picture between the rows it runs along.
    AHeader->RowIndents()->Add(TRect{R.Left, R.Bottom, R.Left + width, R.Bottom + horz}, AViewParams);
  else
    AHeader->LinesInfo()->Add(R.Left, R.Bottom, AViewParams.Color, horz, width);
}

TColor TcxvgDotNetStyleCalcHelper::GetBackgroundColor() { return Painter()->DefaultContentColor(); }
TColor TcxvgDotNetStyleCalcHelper::GetCategoryColor() { return Painter()->DefaultHeaderColor(); }
TColor TcxvgDotNetStyleCalcHelper::GetContentColor(bool) { return Painter()->DefaultContentColor(); }
TColor TcxvgDotNetStyleCalcHelper::GetContentTextColor() { return Painter()->DefaultContentTextColor(); }
TColor TcxvgDotNetStyleCalcHelper::GetHeaderColor() { return Painter()->DefaultContentColor(); }
TColor TcxvgDotNetStyleCalcHelper::GetHeaderTextColor() { return Painter()->DefaultContentTextColor(); }

// A focus frame shows where the keyboard is: not while the grid lacks the
// focus (a focus change recalculates the focused row).
namespace {
bool KeyboardIn(TcxCustomVerticalGrid* AGrid) {
  return AGrid->IsFocused() || (AGrid->Controller() && AGrid->Controller()->GetFocused());
}
}  // namespace

// The frame fits the caption's measured size, not its cell, so the text rectangle is reduced to
// that size and moved by the alignment. For a text rectangle from 20 to 120 and a caption 40 wide,
// right alignment gives 80 to 120 and centring (20 + 120 - 40) / 2 = 50 to 90. An empty result
// means no frame, and DrawRowHeader tests for that.
TRect TcxvgDotNetStyleCalcHelper::GetCategoryFocusRect(TcxCustomRowHeaderInfo* AHeader) {
  if (!AHeader->Focused() || AHeader->CaptionsInfo().empty()) return TRect{};
  if (!KeyboardIn(VerticalGrid())) return TRect{};
  TcxRowCaptionInfo* caption = AHeader->CaptionsInfo().front().get();
  if (caption->Caption.empty()) return TRect{};
  const TSize size = cxGraphics::GetFontTextExtent(AHeader->ViewParams().Font, caption->Caption);
  const TRect& text = caption->CaptionTextRect;
  auto* properties = CaptionProperties(AHeader->Row());
  TRect r{text.Left, text.Top, text.Left + size.cx, text.Top + size.cy};
  switch (properties ? properties->HeaderAlignmentHorz() : taLeftJustify) {
    case taRightJustify: r.Left = text.Right - size.cx; break;
    case taCenter: r.Left = (text.Left + text.Right - size.cx) / 2; break;
    default: break;
  }
  switch (properties ? properties->HeaderAlignmentVert() : vaTop) {
    case vaBottom: r.Top = text.Bottom - size.cy; break;
    case vaCenter: r.Top = (text.Top + text.Bottom - size.cy) / 2; break;
    default: break;
  }
  // Right and Bottom are set again because the switches above moved Left and Top alone.
  r.Right = r.Left + size.cx;
  r.Bottom = r.Top + size.cy;
  // One pixel of air around the text, then cut to the header, so that the frame of a long caption
  // does not run out of the row.
  return Intersect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, AHeader->HeaderRect());
}

// Recalculates the two rows where they stand; rows that are not laid out have no view info and are
// skipped. Categories whose indent colour changed are collected and their descendants handled
// afterwards. ARepaint grows by each rectangle that was touched, and the caller invalidates it
// once.
void TcxvgDotNetStyleCalcHelper::ChangeFocusedRow(TcxCustomRow* ANewFocus, TcxCustomRow* AOldFocus, TRect& ARepaint) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  std::vector<TcxCustomRow*> recoloured;
  for (TcxCustomRow* row : {ANewFocus, AOldFocus}) {
    TcxCustomRowViewInfo* info = row ? FViewInfo->GetRowViewInfo(row) : nullptr;
    if (!info) continue;
    TcxCustomRowHeaderInfo* header = info->HeaderInfo();
    // Must be read before Calc, which overwrites the parameters in the same header object. A row
    // whose header does not exist yet counts as clNone.
    const TColor before = header ? header->IndentViewParams().Color : clNone;
    Join(ARepaint, info->RowRect());
    info->Calc(info->RowRect(), grid->NextVisibleRow(row));
    if (IsCategory(row) && info->HeaderInfo()->IndentViewParams().Color != before) recoloured.push_back(row);
  }
  // A descendant paints the indent of each ancestor in that ancestor's colour.
  for (TcxCustomRow* category : recoloured)
    for (TcxCustomRow* row = grid->NextVisibleRow(category); row && category->IsParent(row);
         row = grid->NextVisibleRow(row)) {
      TcxCustomRowViewInfo* info = FViewInfo->GetRowViewInfo(row);
      if (!info) break;  // the rest lie below the screen too
      // The header alone is redone, since a descendant's values do not show the ancestor's colour.
      // Descendants directly follow their category in visible order, so the walk ends at the first
      // row that is not below it.
      info->CalcHeaderInfo(grid->NextVisibleRow(row));
      Join(ARepaint, info->HeaderInfo()->HeaderRect());
    }
}

// The row's own indent follows its header, selection colours included. It reads the header's
// ViewParams, so CalcViewParams has to run before CalcIndentBounds.
TcxViewParams TcxvgDotNetStyleCalcHelper::GetIndentViewParams(TcxCustomRow* ARow, TcxCustomRow* AParentIndentRow) {
  if (ARow == AParentIndentRow) return FViewInfo->RowViewInfoOf(ARow)->HeaderInfo()->ViewParams();
  // An ancestor's indent never shows the selection, so its styles answer directly.
  TcxVerticalGridStyles* styles = GridStyles(VerticalGrid());
  return IsCategory(AParentIndentRow) ? styles->GetCategoryParams(AParentIndentRow)
                                      : styles->GetHeaderParams(AParentIndentRow);
}

// A line one pixel thick cut from the checkerboard alternates between the grid line colour and
// clBtnFace and so looks dotted. The release passes ownership to the caller, as with the solid
// brushes.
TBrush* TcxvgStyle3DCalcHelper::CreateHorzLineBrush() {
  return cxVGridUtils::MakeCheckerBrush(GetBandLineColor(), clBtnFace).release();
}
TBrush* TcxvgStyle3DCalcHelper::CreateVertLineBrush() {
  return cxVGridUtils::MakeCheckerBrush(GetBandLineColor(), clBtnFace).release();
}

// Runs under the whole header, indents included, where the flat style begins after the indents.
void TcxvgStyle3DCalcHelper::AddBoundHeaderLines(TcxCustomRowHeaderInfo* AHeader) {
  if (FViewInfo->HorzLineWidth() > 0) AHeader->AddBottomLine(AHeader->HeaderRect());
}

// An unfocused divider is a groove of two columns, shadow and then highlight. The other form puts
// a 2 x 2 cap of AColor at each end with a shorter groove between: for R 20 high and a horizontal
// line of 1, height is 21, so the groove starts at Top + 2, is 16 long and ends at Top + 18, where
// the lower cap begins.
void TcxvgStyle3DCalcHelper::AddDivider(TLineInfoList* ALinesInfo, const TRect& R, bool AFocused, TColor AColor) {
  if (FViewInfo->DividerWidth() <= 0) return;
  const Integer height = R.Height() + FViewInfo->HorzLineWidth();
  if (!AFocused) {
    ALinesInfo->Add(R.Right, R.Top, clBtnShadow, height, 1);
    ALinesInfo->Add(R.Right + 1, R.Top, clBtnHighlight, height, 1);
    return;
  }
  ALinesInfo->Add(R.Right, R.Top, AColor, 2, 2);
  ALinesInfo->Add(R.Right, R.Bottom - 2, AColor, 2, 2);
  ALinesInfo->Add(R.Right, R.Top + 2, clBtnShadow, height - 5, 1);
  ALinesInfo->Add(R.Right + 1, R.Top + 2, clBtnHighlight, height - 5, 1);
}

// Collects the sunken frame of the focused row. The lines go to a list of their own, apart from
// the grid lines, so a focus change can clear and rebuild them without touching the rest.
void TcxvgStyle3DCalcHelper::CalcPaintViewParamsLines(TcxCustomRowViewInfo* ARowViewInfo, TcxCustomRow* ANextRow) {
  TcxCustomRow* focused = VerticalGrid()->FocusedRow();
  if (!focused) return;
  TLineInfoList* lines = FViewInfo->FocusLinesInfo();
  const TRect& r = ARowViewInfo->RowRect();
  if (ANextRow == focused) {
    TcxCustomRowViewInfo* next = FViewInfo->GetRowViewInfo(ANextRow);
    // At a band break the next row stands at the top of another band, and lines at this row's
    // bottom would be far away from it.
    if (next && next->BandIndex() == ARowViewInfo->BandIndex()) {
      lines->Add(r.Left, r.Bottom - 1, cl3DDkShadow, 1, r.Width());
      lines->Add(r.Left + 1, r.Bottom, clBtnShadow, 1, r.Width() - 1);
    }
  }
  // Light lines below and dark ones on the left make the row look pressed in. The lower highlight
  // lies at r.Bottom, one pixel outside the row.
  if (ARowViewInfo->Row() == focused) {
    lines->Add(r.Left, r.Bottom - 1, clBtnFace, 1, r.Width());
    lines->Add(r.Left, r.Bottom, clBtnHighlight, 1, r.Width());
    lines->Add(r.Left, r.Top - 1, cl3DDkShadow, r.Height() + 1, 1);
    lines->Add(r.Left + 1, r.Top, clBtnShadow, r.Height() - 1, 1);
  }
}

TColor TcxvgStyle3DCalcHelper::GetCategoryColor() { return Painter()->DefaultHeaderColor(); }
TColor TcxvgStyle3DCalcHelper::GetCategoryTextColor() { return Painter()->DefaultHeaderTextColor(); }
// In this style the focused cell stands out by its content colour, while the other cells share the
// header's colour.
TColor TcxvgStyle3DCalcHelper::GetContentColor(bool AFocused) {
  return AFocused ? Painter()->DefaultContentColor() : Painter()->DefaultHeaderColor();
}
TColor TcxvgStyle3DCalcHelper::GetHeaderColor() { return Painter()->DefaultHeaderColor(); }
TColor TcxvgStyle3DCalcHelper::GetHeaderTextColor() { return Painter()->DefaultHeaderTextColor(); }

// The focus lines describe one focused row, so they are cleared first; otherwise the frame around
// the old row would stay. Calc on the rows below then adds the new ones. Calc puts each row back
// into the rectangle it already has.
void TcxvgStyle3DCalcHelper::ChangeFocusedRow(TcxCustomRow* ANewFocus, TcxCustomRow* AOldFocus, TRect& ARepaint) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  FViewInfo->FocusLinesInfo()->Clear();
  for (TcxCustomRow* row : {ANewFocus, AOldFocus}) {
    TcxCustomRowViewInfo* info = row ? FViewInfo->GetRowViewInfo(row) : nullptr;
    if (!info) continue;
    info->Calc(info->RowRect(), grid->NextVisibleRow(row));
    Join(ARepaint, info->RowRect());
    // The sunken line above the focused row belongs to the row above.
    if (TcxCustomRowViewInfo* above = FViewInfo->GetRowViewInfo(grid->PrevVisibleRow(row))) {
      above->Calc(above->RowRect(), row);
      Join(ARepaint, above->RowRect());
    }
  }
  // The frame's lower line lies one pixel below the row. With grid lines the caller widens the
  // area by their width, which covers it; without them the pixel has to be added here.
  if (!IsEmptyRect(ARepaint) && FViewInfo->HorzLineWidth() == 0) ++ARepaint.Bottom;
}

// The ancestor is ignored: indents take the row's own header colour. That is why ChangeFocusedRow
// in this style has no descendants to recolour.
TcxViewParams TcxvgStyle3DCalcHelper::GetIndentViewParams(TcxCustomRow* ARow, TcxCustomRow*) {
  return FViewInfo->RowViewInfoOf(ARow)->HeaderInfo()->ViewParams();
}

TBrush* TcxvgSkinCalcHelper::CreateHorzLineBrush() { return SolidBrush(Painter()->DefaultVGridLineColor()); }
TBrush* TcxvgSkinCalcHelper::CreateVertLineBrush() { return SolidBrush(Painter()->DefaultVGridLineColor()); }
TColor TcxvgSkinCalcHelper::GetBandLineColor() { return Painter()->DefaultVGridBandLineColor(); }

// A category is enclosed by two lines in the band colour, one in the gap above it and one below.
// Other rows get the inherited single bottom line.
void TcxvgSkinCalcHelper::AddBoundHeaderLines(TcxCustomRowHeaderInfo* AHeader) {
  if (!IsCategory(AHeader->Row())) {
    TcxvgDotNetStyleCalcHelper::AddBoundHeaderLines(AHeader);
    return;
  }
  const Integer horz = FViewInfo->HorzLineWidth();
  if (horz <= 0) return;
  const TRect& header = AHeader->HeaderRect();
  const TRect& indent = AHeader->IndentBounds();
  const Integer width = header.Right - indent.Right;
  AHeader->LinesInfo()->Add(indent.Right, indent.Top - horz, GetBandLineColor(), horz, width);
  AHeader->LinesInfo()->Add(indent.Right, indent.Bottom, GetBandLineColor(), horz, width);
}

// The inherited lines are added first and the category's band-coloured ones after them, since the
// painter draws in list order and the later line covers the earlier.
void TcxvgSkinCalcHelper::AddHeaderIndentLines(TcxCustomRowHeaderInfo* AHeader, const TRect& R, bool ARightLine,
                                               bool AUnderline, bool AIsCategory, const TcxViewParams& AViewParams) {
  TcxvgDotNetStyleCalcHelper::AddHeaderIndentLines(AHeader, R, ARightLine, AUnderline, AIsCategory, AViewParams);
  if (!FViewInfo->ShowHeaders() || !AIsCategory || FViewInfo->VertLineWidth() <= 0) return;
  const Integer vert = FViewInfo->VertLineWidth();
  const Integer horz = FViewInfo->HorzLineWidth();
  const TColor color = GetBandLineColor();
  // This picks the indent that ends where all the indents end. It needs the final IndentBounds,
  // and so CalcIndentBounds makes a pass for the bounds before it adds indents.
  if (R.Right == AHeader->IndentBounds().Right) AHeader->LinesInfo()->Add(R.Left, R.Top - horz, color, horz, R.Width());
  if (ARightLine) AHeader->LinesInfo()->Add(R.Right - vert, R.Top - horz, color, R.Height() + 2 * horz, vert);
  if (AUnderline) AHeader->LinesInfo()->Add(R.Left, R.Bottom, color, horz, R.Width());
}

namespace {
// A skin answers clDefault for a colour it does not set.
TColor OrDefault(TColor AColor, TColor ADefault) { return AColor == clDefault ? ADefault : AColor; }
}  // namespace

TColor TcxvgSkinCalcHelper::GetCategoryColor() { return Painter()->DefaultVGridCategoryColor(); }
TColor TcxvgSkinCalcHelper::GetCategoryTextColor() {
  return OrDefault(Painter()->DefaultVGridCategoryTextColor(), clGrayText);
}
TColor TcxvgSkinCalcHelper::GetHeaderColor() {
  return OrDefault(Painter()->DefaultVGridHeaderColor(), TcxvgDotNetStyleCalcHelper::GetHeaderColor());
}
TColor TcxvgSkinCalcHelper::GetHeaderTextColor() {
  return OrDefault(Painter()->DefaultVGridHeaderTextColor(), TcxvgDotNetStyleCalcHelper::GetHeaderTextColor());
}
// A category below draws its own line into the gap above itself, so the values of this row leave
// theirs out. Without a next row the answer is false as well.
bool TcxvgSkinCalcHelper::IsBottomLineNeeded(TcxCustomRow* ANextRow) { return ANextRow && !IsCategory(ANextRow); }

// ---- header infos -----------------------------------------------------------------------------

bool TcxCustomRowHeaderInfo::IsStyle3D() { return FViewInfo && FViewInfo->CalcHelper()->IsStyle3D(); }

// A row whose children are all hidden gets no button. The button rectangle then stays as Clear
// left it, empty, which is how DrawButton knows to skip it.
bool TcxCustomRowHeaderInfo::ShowButton() {
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  return grid->OptionsView()->ShowButtons() && grid->OptionsView()->ShowHeaders() &&
         FRow->Options()->ShowExpandButton() && FRow->HasVisibleChildren();
}

// The header object is reused by each Calc, so whatever is not emptied here would double at the
// next one. This destroys the captions; a pointer to a TcxRowCaptionInfo is good only until the
// next Calc.
void TcxCustomRowHeaderInfo::Clear() {
  FCaptionsInfo.clear();
  FLinesInfo.Clear();
  FCategoryIndents.Clear();
  FRowIndents.Clear();
  FButtonRect = TRect{};
  FFocusRect = TRect{};
}

// The order counts. The view parameters come first because the row's own indent takes its colour
// from them, and the indents come before the button, the bottom line and the caption cells, which
// are all placed by IndentBounds.
void TcxCustomRowHeaderInfo::Calc(const TRect& AHeaderRect, TcxvgCustomViewInfo* AViewInfo, TcxCustomRow* ANextRow,
                                  bool AAllowSelection) {
  FViewInfo = AViewInfo;
  Clear();
  FTransparent = false;
  FHeaderRect = AHeaderRect;
  FFocused = FRow->VerticalGrid()->FocusedRow() == FRow;
  CalcViewParams(AAllowSelection);
  CalcIndentBounds(ANextRow, AAllowSelection);
  if (ShowButton()) {
    CalcExpandButton();
    FButtonColor = GetButtonColor();
  }
  AViewInfo->CalcHelper()->AddBoundHeaderLines(this);
  FHeaderCellsRect = FHeaderRect;
  FHeaderCellsRect.Left = FIndentBounds.Right;
  // Reached when the indents use up the width, and by editor rows while headers are hidden, since
  // their header rectangle has no width then. Such a header gets no divider, captions or focus
  // frame.
  if (IsEmptyRect(FHeaderCellsRect)) {
    FHeaderCellsRect = TRect{};
    return;
  }
  if (AViewInfo->ShowHeaders()) AddDivider(FHeaderRect);
  CalcRowCaptionsInfo();
  FFocusRect = GetFocusRect();
}

// The captions paint with FViewParams, which may be the selection; FIndentViewParams keeps the
// plain header colour. In the 3D style the focused row keeps plain colours too and is marked by
// its frame lines.
void TcxCustomRowHeaderInfo::CalcViewParams(bool AAllowSelection) {
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  FIndentViewParams = GridStyles(grid)->GetHeaderParams(FRow);
  if (AAllowSelection && grid->FocusedRow() == FRow && !IsStyle3D())
    FViewParams = GridStyles(grid)->GetSelectedHeaderParams(FRow);
  else
    FViewParams = FIndentViewParams;
}

void TcxCustomRowHeaderInfo::AddBottomLine(const TRect& R) {
  if (FViewInfo->HorzLineWidth() <= 0) return;
  FLinesInfo.Add(R.Left, R.Bottom, FViewInfo->HorzLineBrush(), FViewInfo->HorzLineWidth(), R.Width());
}

void TcxCustomRowHeaderInfo::AddDivider(const TRect& R) {
  FViewInfo->CalcHelper()->AddDivider(&FLinesInfo, R, false, clDefault);
}

// Adds the indent's area and its lines together, so that both always work from the same rectangle.
void TcxCustomRowHeaderInfo::AddIndent(TIndentInfoList* AList, const TRect& R, const TcxViewParams& AParams,
                                       bool ARightLine, bool AUnderline, bool AIsCategory) {
  AList->Add(R, AParams);
  FViewInfo->CalcHelper()->AddHeaderIndentLines(this, R, ARightLine, AUnderline, AIsCategory, AParams);
}

// Neighbouring levels that are not categories merge into one pending indent, while a category gets
// a cell of its own that ends in a vertical line. For an editor row below one category, with an
// indent of 13 and a line of 1 from x = 0: the category's cell is 0 to 14, the pending run starts
// at 14 and grows to 27, and the indents end at 27. With hidden headers the level is -1 and no
// indent is made.
void TcxCustomRowHeaderInfo::CalcIndentBounds(TcxCustomRow* ANextRow, bool) {
  const Integer level = FViewInfo->ShowHeaders() ? FRow->Level() : -1;
  const Integer indentWidth = FViewInfo->RowIndentWidth();
  const Integer vert = FViewInfo->VertLineWidth();
  // The chain from the outermost ancestor down to the row.
  std::vector<TcxCustomRow*> chain;
  // The root row is left out, so that chain[i] is the row at level i, the header's own row being
  // the last.
  for (TcxCustomRow* row = FRow; row && row != FRow->VerticalGrid()->RootRow(); row = row->Parent())
    chain.insert(chain.begin(), row);
  // Without a next row -1 is below all levels, so the indents are closed by a line at the bottom.
  const Integer nextLevel = ANextRow ? ANextRow->Level() : -1;
  // Walked twice: first for the bounds alone, which the paint style's indent
  // lines compare against, then adding the indents.
  auto walk = [&](bool AAdd) {
    Integer offset = 0;
    TRect pending{FHeaderRect.Left, FHeaderRect.Top, FHeaderRect.Left, FHeaderRect.Bottom};
    TcxViewParams pendingParams = FIndentViewParams;
    for (Integer i = 0; i <= level && i < Integer(chain.size()); ++i) {
      TcxCustomRow* row = chain[size_t(i)];
      if (!IsCategory(row)) {
        pending.Right += indentWidth;
        if (AAdd) pendingParams = FViewInfo->CalcHelper()->GetIndentViewParams(FRow, row);
      } else {
        if (!IsEmptyRect(pending)) {
          TRect r = pending;
          // The run before a category is widened by the vertical line, and offset moves by the
          // same amount below, so that the category's cell starts exactly where the run ends.
          r.Right += vert;
          if (AAdd) AddIndent(&FRowIndents, Intersect(r, FHeaderRect), pendingParams, false, nextLevel <= i, false);
          offset += vert;
        }
        // The cell of a category stays open at the bottom while its descendants follow. For a
        // category at level 0, a next row at level 1 gives no underline and one at level 0 gives
        // one.
        const bool underline = !ANextRow || row->Level() >= nextLevel;
        const TRect cell{FHeaderRect.Left + offset, FHeaderRect.Top, FHeaderRect.Left + offset + indentWidth + vert,
                         FHeaderRect.Bottom};
        if (AAdd)
          AddIndent(&FCategoryIndents, Intersect(cell, FHeaderRect),
                    FViewInfo->CalcHelper()->GetIndentViewParams(FRow, row), i < level, underline, true);
        // The line at the end of an ancestor's cell always takes room. For the row's own cell it
        // does so just when IsIndentEndedByLine says so.
        if (i < level || IsIndentEndedByLine()) offset += vert;
        pending = TRect{cell.Right, FHeaderRect.Top, cell.Right, FHeaderRect.Bottom};
      }
      offset += indentWidth;
    }
    // What is left over belongs to the row itself, and its underline is always drawn.
    if (AAdd && !IsEmptyRect(pending))
      AddIndent(&FRowIndents, Intersect(pending, FHeaderRect), pendingParams, false, true, false);
    return offset;
  };
  FIndentBounds = TRect{FHeaderRect.Left, FHeaderRect.Top, FHeaderRect.Left + walk(false), FHeaderRect.Bottom};
  walk(true);
}

Integer TcxCustomRowHeaderInfo::GetButtonAreaWidth() { return FViewInfo->RowIndentWidth(); }

// Centred in the last button area before the captions, and vertically in the row. With indents
// ending at 27, an area of 13 and a button of 9, left is (54 - 13 - 9) / 2 = 16, so the button
// covers 16 to 25 of the indent from 14 to 27.
void TcxCustomRowHeaderInfo::CalcExpandButton() {
  const Integer size = FViewInfo->ButtonSize();
  const Integer left = (2 * FIndentBounds.Right - GetButtonAreaWidth() - size) / 2;
  const Integer top = (FIndentBounds.Top + FIndentBounds.Bottom - size) / 2;
  FButtonRect = TRect{left, top, left + size, top + size};
}

// CalcIndentBounds adds from the outermost level inwards, so the last entry is the innermost one.
Integer TcxCustomRowHeaderInfo::GetLastRowIndentLeft() {
  if (IsStyle3D() || FRowIndents.Count() == 0) return FHeaderRect.Left;
  return FRowIndents.GetItem(FRowIndents.Count() - 1).Bounds.Left;
}

// The hit-test controller may still refer to this caption as the thing under the mouse, so it is
// told. Captions are rebuilt with each header calculation, not just when a row goes away, so this
// runs often. The tests cover a grid that has no controller.
TcxRowCaptionInfo::~TcxRowCaptionInfo() {
  TcxCustomVerticalGrid* grid = Row ? Row->VerticalGrid() : nullptr;
  if (grid && grid->Controller() && grid->Controller()->HitTestController())
    grid->Controller()->HitTestController()->CheckDestroyingItem(this);
}

// A hint text set for the row or editor is always shown. Failing that, the caption itself becomes
// the hint, but only where part of it is cut off. The canvas keeps the caption's font afterwards,
// because the text is measured with it.
bool TcxRowCaptionInfo::IsNeedHint(TcxCanvas* ACanvas, const TPoint&, String& AText, bool& AIsMultiLine,
                                   TRect& ATextRect, bool& IsNeedOffsetHint) {
  AIsMultiLine = false;
  IsNeedOffsetHint = false;
  ACanvas->SetFont(ViewParams.Font);
  // The row's hint as it is now (of the editor under the mouse in a
  // multi-editor row).
  String hint;
  if (Row) {
    if (auto* multi = dynamic_cast<TcxMultiEditorRowProperties*>(Row->PropertiesObject())) {
      if (RowCellIndex >= 0 && RowCellIndex < multi->Editors()->Count())
        hint = multi->Editors()->GetItem(RowCellIndex)->Hint();
    } else if (auto* properties = dynamic_cast<TcxCaptionRowProperties*>(Row->PropertiesObject())) {
      hint = properties->Hint();
    }
  }
  if (!hint.empty()) {
    AText = hint;
    const TSize size = ACanvas->TextExtent(AText);
    // An explicit hint starts at the caption cell's corner and takes the size of its text, even if
    // it is wider than the cell.
    FHintBounds = Bounds(CaptionRect.Left, CaptionRect.Top, size.cx, size.cy);
    ATextRect = FHintBounds;
    return true;
  }
  AText = Caption;
  const TSize size = ACanvas->TextExtent(AText);
  // FHintBounds is here the visible part of the caption: cut by its header and by the grid's
  // client area, so a caption partly off the screen gets a hint too.
  FHintBounds = Intersect(CaptionTextRect, HeaderRect);
  if (Row && Row->VerticalGrid()) FHintBounds = Intersect(FHintBounds, Row->VerticalGrid()->ClientBounds());
  ATextRect = CaptionTextRect;
  // One pixel of shortage is tolerated. A text 80 wide with 79 visible gives no hint; with 78
  // visible it does.
  return !AText.empty() && (FHintBounds.Width() < size.cx - 1 || FHintBounds.Height() < size.cy - 1);
}

bool TcxRowCaptionInfo::HasHintPoint(const TPoint& P) { return cxGeometry::IsPointInRect(CaptionRect, P.X, P.Y); }

// The caption belongs to FCaptionsInfo and the returned pointer is borrowed; it ends with the next
// Clear. Properties of another class give an empty caption without an image.
TcxRowCaptionInfo* TcxCustomRowHeaderInfo::CreateCaptionInfo(TcxCustomRowProperties* AProperties, const TRect& R) {
  auto* properties = dynamic_cast<TcxCaptionRowProperties*>(AProperties);
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  auto caption = std::make_unique<TcxRowCaptionInfo>();
  caption->CaptionRect = R;
  caption->Images = grid->Images();
  Integer imageWidth = caption->Images ? caption->Images->Width() : 0;
  const Integer imageHeight = caption->Images ? caption->Images->Height() : 0;
  const Integer index = properties ? properties->ImageIndex() : -1;
  if (caption->Images && index >= 0 && index < caption->Images->Count()) {
    caption->ImageIndex = index;
  } else {
    caption->ImageIndex = -1;
    // With ShowEmptyRowImage the room for an image is kept although there is none, so that
    // captions with and without an image line up.
    if (!grid->OptionsView()->ShowEmptyRowImage()) imageWidth = 0;
  }
  const Integer top = R.Top + (R.Height() - imageHeight) / 2;
  caption->ImageRect = TRect{R.Left, top, R.Left + imageWidth, top + imageHeight};
  const Integer imageRight = caption->ImageRect.Right;
  // The text box begins one pixel after the image and ends one pixel before the cell. For a cell
  // from 27 to 127 and an image 16 wide, imageRight is 43 and the box is 44 to 126, before
  // TextRectIn takes its own margins. The max keeps a narrow cell from giving a negative width.
  caption->CaptionTextRect = cxVGridViewInfo::TextRectIn(
      TRect{imageRight + 1, R.Top, imageRight + 1 + std::max(0, R.Right - imageRight - 2), R.Bottom});
  caption->TextFlags = properties ? properties->GetHeaderAlignmentFlags() : 0;
  if (grid->OptionsView()->CellEndEllipsis()) caption->TextFlags |= cxvgEndEllipsis;
  caption->ViewParams = GetCaptionViewParams();
  caption->Caption = properties ? properties->Caption() : String();
  caption->HeaderRect = FHeaderRect;
  caption->Focused = FFocused;
  caption->Row = FRow;
  FCaptionsInfo.push_back(std::move(caption));
  return FCaptionsInfo.back().get();
}

void TcxCustomRowHeaderInfo::CalcRowCaptionsInfo() { CreateCaptionInfo(FRow->PropertiesObject(), FHeaderCellsRect); }

// The selection flag is ignored: a focused category is shown by its focus frame and not by the
// selected header's style. Caption and indents share one set of parameters.
void TcxCategoryRowHeaderInfo::CalcViewParams(bool) {
  FViewParams = GridStyles(FRow->VerticalGrid())->GetCategoryParams(FRow);
  FIndentViewParams = FViewParams;
}

TColor TcxCategoryRowHeaderInfo::GetButtonColor() {
  return IsStyle3D() ? TcxCustomRowHeaderInfo::GetButtonColor() : FViewParams.Color;
}

Integer TcxCategoryRowHeaderInfo::GetLastRowIndentLeft() {
  return IsStyle3D() ? TcxCustomRowHeaderInfo::GetLastRowIndentLeft() : FIndentBounds.Right;
}

TRect TcxCategoryRowHeaderInfo::GetFocusRect() { return FViewInfo->CalcHelper()->GetCategoryFocusRect(this); }

// Longer than R by one vertical line at each end, so that it also covers the corners there: R from
// 14 to 200 with lines of 1 gives 13 to 201.
void TcxCategoryRowHeaderInfo::AddBottomLine(const TRect& R) {
  const Integer horz = FViewInfo->HorzLineWidth();
  if (horz <= 0) return;
  const Integer vert = FViewInfo->VertLineWidth();
  FLinesInfo.Add(R.Left - vert, R.Bottom, FViewInfo->HorzLineBrush(), horz, R.Width() + 2 * vert);
}

// A category has no value column to divide off. Its line stands at the right end of the whole row
// instead, in the band border's colour, and reaches over the gap to the next row.
void TcxCategoryRowHeaderInfo::AddDivider(const TRect&) {
  const Integer vert = FViewInfo->VertLineWidth();
  if (vert <= 0) return;
  TcxCustomRowViewInfo* rowViewInfo = FViewInfo->RowViewInfoOf(FRow);
  const TRect& row = rowViewInfo->RowRect();
  FLinesInfo.Add(row.Right, row.Top, FViewInfo->BandBorderColor(), row.Height() + FViewInfo->HorzLineWidth(), vert);
}

// In the explorer style the button stands at the right end of the header, one pixel in, and no
// longer in the indent.
void TcxCategoryRowHeaderInfo::CalcExpandButton() {
  if (!FRow->HasVisibleChildren()) return;
  if (!FViewInfo->UseCategoryExplorerStyle()) {
    TcxCustomRowHeaderInfo::CalcExpandButton();
    return;
  }
  const TSize size = FViewInfo->ExplorerButtonSize();
  const Integer left = FHeaderRect.Right - size.cx - 1;
  const Integer top = (FHeaderRect.Top + FHeaderRect.Bottom - size.cy) / 2;
  FButtonRect = TRect{left, top, left + size.cx, top + size.cy};
}

// Keeps the caption clear of a button at the right end. This works because Calc places the button
// before the captions.
void TcxCategoryRowHeaderInfo::CalcRowCaptionsInfo() {
  if (FViewInfo->UseCategoryExplorerStyle() && !IsEmptyRect(FButtonRect))
    FHeaderCellsRect.Right = std::min(FHeaderCellsRect.Right, FButtonRect.Left);
  TcxCustomRowHeaderInfo::CalcRowCaptionsInfo();
}

void TcxMultiEditorRowHeaderInfo::Clear() {
  TcxCustomRowHeaderInfo::Clear();
  FSeparatorRects.Clear();
}

// A text separator is as wide as its string and one extra digit, which leaves some air around it.
// It is measured with FViewParams' font, so CalcViewParams must have run. Other kinds are as wide
// as the divider.
void TcxMultiEditorRowHeaderInfo::CalcSeparatorWidth(Integer ADividerWidth) {
  auto* properties = static_cast<TcxMultiEditorRowProperties*>(FRow->PropertiesObject());
  FSeparatorInfo.Kind = properties->SeparatorKind();
  FSeparatorInfo.Caption = properties->SeparatorString();
  if (FSeparatorInfo.Kind == skString)
    FSeparatorInfo.Width = cxGraphics::GetFontTextWidth(FViewParams.Font, FSeparatorInfo.Caption + u"0");
  else
    FSeparatorInfo.Width = ADividerWidth;
}

void TcxMultiEditorRowHeaderInfo::CalcSeparatorStyle() {
  auto* properties = static_cast<TcxMultiEditorRowProperties*>(FRow->PropertiesObject());
  FSeparatorInfo.ViewParams = FViewParams;
  FSeparatorInfo.TextFlags = cxVGrid::GetAlignmentFlags(taCenter, properties->SeparatorAlignmentVert());
}

// The separator's width comes first, since GetCellRects leaves gaps of exactly that width between
// the cells.
void TcxMultiEditorRowHeaderInfo::CalcRowCaptionsInfo() {
  CalcSeparatorWidth(FViewInfo->DividerWidth());
  CalcSeparatorStyle();
  std::unique_ptr<TcxRectList> cells =
      TcxMultiEditorRowViewInfo::GetCellRects(FRow, FHeaderCellsRect, FSeparatorInfo.Width);
  if (!cells) return;
  auto* properties = static_cast<TcxMultiEditorRowProperties*>(FRow->PropertiesObject());
  for (Integer i = 0; i < cells->Count() && i < properties->Editors()->Count(); ++i) {
    const TRect r = cells->GetRect(i);
    // Cells of fixed width are not scaled to the header and can begin beyond its right edge; those
    // get no caption. RowCellIndex keeps the editor's index, which therefore need not be recovered
    // from the caption's place in the list.
    if (r.Left >= FHeaderCellsRect.Right) continue;
    CreateCaptionInfo(properties->Editors()->GetItem(i), r)->RowCellIndex = i;
  }
  CalcSeparatorRects(cells.get());
}

// String separators arrive as rectangles in FSeparatorRects, other kinds as divider lines in the
// header's line list.
void TcxMultiEditorRowHeaderInfo::CalcSeparatorRects(TcxRectList* ACellRects) {
  TcxMultiEditorRowViewInfo::AddSeparators(FViewInfo->RowViewInfoOf(FRow), true, &FSeparatorRects, FHeaderCellsRect,
                                           ACellRects, FSeparatorInfo.Kind);
}

// ---- row view infos -------------------------------------------------------------------------

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo)
    : FRow(ARow), FViewInfo(AViewInfo) {}

// Takes its cells out of the view info, which must therefore still be alive when a row view info
// is destroyed.
TcxCustomRowViewInfo::~TcxCustomRowViewInfo() { ResetValuesInfo(); }

TcxCustomVerticalGrid* TcxCustomRowViewInfo::VerticalGrid() const { return FRow->VerticalGrid(); }

// The focused row goes the way of a focus change, with the row above in the place of the old
// focus, so that the frame and its neighbour are redone together. Any other row is recalculated in
// its present rectangle with both line lists locked: its lines are in the lists already and would
// be added a second time.
void TcxCustomRowViewInfo::Update() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (grid->FocusedRow() == FRow) {
    FViewInfo->ChangeFocusedRow(FRow, grid->PrevVisibleRow(FRow));
  } else {
    FViewInfo->LinesInfo()->SetLocked(true);
    FViewInfo->FocusLinesInfo()->SetLocked(true);
    auto unlock = ScopeExit([this] {
      FViewInfo->LinesInfo()->SetLocked(false);
      FViewInfo->FocusLinesInfo()->SetLocked(false);
    });
    Calc(FRowRect, grid->NextVisibleRow(FRow));
  }
  grid->InvalidateArea(FRowRect, false);
}

// A value keeps the record index it was made with, so the values have to be dropped before the
// range of records shown changes. Resetting FInitialized also makes CalculatedHeight measure the
// row again.
void TcxCustomRowViewInfo::ResetValuesInfo() {
  // The control owns the cells; one whose item went has been freed by it already.
  for (TcxRowValueInfo* value : FValuesInfo) FViewInfo->RemoveEditCellViewInfo(value);
  FValuesInfo.clear();
  FInitialized = false;
}

// Builds the values once; until ResetValuesInfo further calls return at once. When an editor is
// not ready nothing is built and FInitialized stays false, so a later call tries again.
void TcxCustomRowViewInfo::InitValuesInfo() {
  if (FInitialized) return;
  const Integer first = FViewInfo->FirstVisibleRecordIndex();
  const Integer cells = FRow->GetEditContainerCount();
  // An editor being added or removed is not an item of the grid; its row waits for the next layout.
  for (Integer c = 0; c < cells; ++c)
    if (TcxCellEdit* cell = FRow->GetEditContainer(c); !cell || cell->ItemIndex() < 0) return;
  for (Integer v = 0; v < FViewInfo->VisibleValueCount(); ++v)
    for (Integer c = 0; c < cells; ++c) {
      // The values are stored record by record, and within a record cell by cell. With two editors
      // the first cell of the second record is at index 0 + 1 * 2 = 2. TcxMultiEditorRowViewInfo
      // finds its values by this order.
      auto* value = new TcxRowValueInfo(FRow->GetEditContainer(c), FRow, first + v, c);
      FValuesInfo.push_back(value);
      FViewInfo->EditCellViewInfoList().push_back(value);
    }
  FInitialized = true;
}

// Null when the record or the cell is not among those laid out.
TcxRowValueInfo* TcxCustomRowViewInfo::GetRowValueInfo(Integer ARecordIndex, Integer ACellIndex) {
  for (TcxRowValueInfo* value : FValuesInfo)
    if (value->RecordIndex() == ARecordIndex && value->RowCellIndex() == ACellIndex) return value;
  return nullptr;
}

// Automatic height can raise the row but not make it lower than its set height or the default edit
// height. CalcAutoHeight answers -1 when it has nothing to measure, which leaves the height as it
// is.
void TcxCustomRowViewInfo::CalcHeight(Integer AWidth) {
  FCalculatedHeight = std::max(FRow->GetEffectiveHeight(), FViewInfo->DefaultEditHeight());
  if (FViewInfo->UseAutoHeight()) FCalculatedHeight = std::max(FCalculatedHeight, CalcAutoHeight(AWidth));
}

// Measures on first use, with FInitialized telling whether the stored height is still good. A row
// whose editors are not ready yet is measured anew at each call.
Integer TcxCustomRowViewInfo::CalculatedHeight() {
  if (!FInitialized) {
    InitValuesInfo();
    CalcHeight(FViewInfo->ViewBandWidth());
  }
  return FCalculatedHeight;
}

void TcxCustomRowViewInfo::CalcHeaderInfo(TcxCustomRow* ANextRow) {
  if (!FHeaderInfo) FHeaderInfo.reset(FRow->CreateHeaderInfo());
  FHeaderInfo->Calc(FHeaderRect, FViewInfo, ANextRow, true);
}

void TcxCustomRowViewInfo::CalcPaintViewParamsLines(TcxCustomRow* ANextRow) {
  FViewInfo->CalcHelper()->CalcPaintViewParamsLines(this, ANextRow);
}

// The header goes before the values because a multi-editor row reads the separator's width and
// kind from it. InitValuesInfo does nothing if the values are there already, and the focus lines
// come last. Calling it again for the same rectangle adds the row's lines once more unless the
// list is locked.
void TcxCustomRowViewInfo::Calc(const TRect& ARowRect, TcxCustomRow* ANextRow) {
  FRowRect = ARowRect;
  FViewInfo->CalcRowRects(this);
  CalcHeaderInfo(ANextRow);
  InitValuesInfo();
  CalcValuesInfo();
  CalcPaintViewParamsLines(ANextRow);
}

// A value that reaches the clip rectangle's right edge is treated like the last one: it is cut
// there and its line takes the band border's colour. Both lines lie outside R, the bottom one at
// R.Bottom and the right one at R.Right.
void TcxCustomRowViewInfo::AddValueRightLine(TRect R, bool ALast, bool ABottomLine) {
  const TRect& clip = FViewInfo->ClipRect();
  const bool bandEdge = ALast || R.Right >= clip.Right;
  if (bandEdge) R.Right = std::min(R.Right, clip.Right);
  if (ABottomLine && FViewInfo->HorzLineWidth() > 0)
    FViewInfo->LinesInfo()->Add(R.Left, R.Bottom, FViewInfo->HorzLineBrush(), FViewInfo->HorzLineWidth(), R.Width());
  FViewInfo->AddValueRightLine(R, bandEdge);
}

TcxCategoryRowViewInfo::TcxCategoryRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo)
    : TcxCustomRowViewInfo(ARow, AViewInfo) {}

// A category has no values, so its header gets the whole row instead of the header column.
void TcxCategoryRowViewInfo::CalcHeaderInfo(TcxCustomRow* ANextRow) {
  if (!FHeaderInfo) FHeaderInfo.reset(FRow->CreateHeaderInfo());
  FValuesRect = TRect{};
  FHeaderInfo->Calc(FRowRect, FViewInfo, ANextRow, true);
}

TcxEditorRowViewInfo::TcxEditorRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo)
    : TcxCustomRowViewInfo(ARow, AViewInfo) {}

// An editor row has one cell per record, so the value's index is the position of its record on the
// screen. A row whose editors are not ready has no values yet and is left alone.
void TcxEditorRowViewInfo::CalcValuesInfo() {
  if (!FInitialized) return;
  const Integer count = FViewInfo->VisibleValueCount();
  TcxCustomRow* next = VerticalGrid()->NextVisibleRow(FRow);
  const bool bottomLine = FViewInfo->CalcHelper()->IsBottomLineNeeded(next);
  for (Integer i = 0; i < count; ++i) {
    const TRect r = FViewInfo->GetValueRect(i, this);
    AddValueRightLine(r, i == count - 1 || r.Right >= FViewInfo->ClipRect().Right, bottomLine);
    // The layout's own consistency check, not an error of the caller's.
    Assert(Integer(FValuesInfo.size()) > i, u"Wrong value index");
    FViewInfo->CalcEditCell(r, FValuesInfo[size_t(i)]);
  }
}

// At the value column's width whatever width the caller measures the row at:
// a row measured before it comes into view gets the height it has there.
Integer TcxEditorRowViewInfo::CalcAutoHeight(Integer) {
  // The tallest of the visible records decides; without values the -1 remains and CalcHeight
  // ignores it.
  Integer result = -1;
  for (TcxRowValueInfo* value : FValuesInfo)
    result = std::max(result, EditHeightAt(value, FViewInfo->ViewValueWidth()));
  return result;
}

TcxMultiEditorRowViewInfo::TcxMultiEditorRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo)
    : TcxCustomRowViewInfo(ARow, AViewInfo) {}

// Splits R among the editors by their widths, unchanged for fixed ones and scaled to fill R
// otherwise. The last editor has no gap after it. Header and values both use this function with
// the same separator width, which keeps a caption and its cells in the same proportions. Null when
// the row has no editors.
std::unique_ptr<TcxRectList> TcxMultiEditorRowViewInfo::GetCellRects(TcxCustomRow* ARow, const TRect& R,
                                                                     Integer ASeparatorWidth) {
  auto* properties = static_cast<TcxMultiEditorRowProperties*>(ARow->PropertiesObject());
  const Integer count = properties->Editors()->Count();
  TRectScaler scaler;
  const Integer minWidth = ARow->VerticalGrid()->OptionsView()->RowHeaderMinWidth();
  for (Integer i = 0; i < count; ++i)
    scaler.Add(properties->Editors()->GetItem(i)->Width(), minWidth, i == count - 1 ? 0 : ASeparatorWidth);
  if (properties->Fixed())
    scaler.CalcRect(R);
  else
    scaler.ScaleRect(R);
  if (!scaler.ScaledRects() || scaler.ScaledRects()->Count() == 0) return nullptr;
  auto result = std::make_unique<TcxRectList>();
  // Copied because the scaler owns its rectangles and ends with this function.
  result->Assign(scaler.ScaledRects());
  return result;
}

// A string separator becomes a rectangle that the painter later fills and writes into; the other
// kinds become divider lines straight away. Everything is cut to AClipRect, so a separator beyond
// the edge is dropped.
void TcxMultiEditorRowViewInfo::AddSeparators(TcxCustomRowViewInfo* ARowViewInfo, bool AForHeader,
                                              TcxRectList* ASeparators, const TRect& AClipRect, TcxRectList* ACellRects,
                                              TSeparatorKind AKind) {
  if (ACellRects->Count() < 2) return;
  TcxvgCustomViewInfo* viewInfo = ARowViewInfo->ViewInfo();
  TcxCustomRowHeaderInfo* header = ARowViewInfo->HeaderInfo();
  for (Integer i = 0; i + 1 < ACellRects->Count(); ++i) {
    const TRect cell = ACellRects->GetRect(i);
    const TRect nextCell = ACellRects->GetRect(i + 1);
    if (AKind == skString) {
      const TRect gap = Intersect(TRect{cell.Right, cell.Top, nextCell.Left, cell.Bottom}, AClipRect);
      if (!IsEmptyRect(gap)) ASeparators->Add(gap);
      continue;
    }
    // AddDivider draws at the right edge of what it is given, so the strip is the end of the cell
    // and the line falls into the gap after it. A cell ending at 60 with a divider of 1 gives the
    // strip 59 to 60 and a line at 60. Without a divider width the strip is empty and nothing is
    // drawn.
    TRect strip = Intersect(TRect{cell.Right - viewInfo->DividerWidth(), cell.Top, cell.Right, cell.Bottom}, AClipRect);
    if (IsEmptyRect(strip)) continue;
    if (AForHeader) {
      // A header's dividers go into its own list, which Clear empties; those of the values go into
      // the view info's shared list below, which has to be locked during a recalculation in place.
      viewInfo->CalcHelper()->AddDivider(header->LinesInfo(), strip, true, header->ViewParams().Color);
    } else {
      TcxCustomRow* next = ARowViewInfo->VerticalGrid()->NextVisibleRow(ARowViewInfo->Row());
      // AddDivider lengthens the line over the gap below the row. Where the next row draws into
      // that gap itself, the strip is shortened by a pixel to make up for it.
      if (!viewInfo->CalcHelper()->IsBottomLineNeeded(next)) --strip.Bottom;
      viewInfo->CalcHelper()->AddDivider(viewInfo->LinesInfo(), strip, true, header->ViewParams().Color);
    }
  }
}

// Needs a header that has been calculated, since the separator is measured there. Unlike in an
// editor row the index is checked against the values, so a row whose values are not built still
// gets its separators and lines.
void TcxMultiEditorRowViewInfo::CalcValuesInfo() {
  FSeparatorRects.Clear();
  auto* header = static_cast<TcxMultiEditorRowHeaderInfo*>(FHeaderInfo.get());
  const Integer separatorWidth = header->SeparatorInfo().Width;
  const Integer cellCount = FRow->GetEditContainerCount();
  const Integer count = FViewInfo->VisibleValueCount();
  TcxCustomRow* next = VerticalGrid()->NextVisibleRow(FRow);
  const bool bottomLine = FViewInfo->CalcHelper()->IsBottomLineNeeded(next);
  for (Integer i = 0; i < count; ++i) {
    const TRect r = FViewInfo->GetValueRect(i, this);
    if (std::unique_ptr<TcxRectList> cells = GetCellRects(FRow, r, separatorWidth)) {
      for (Integer j = 0; j < std::min(cells->Count(), cellCount); ++j) {
        const TRect cell = cells->GetRect(j);
        // The same order in which InitValuesInfo stores the values: record times cells per record,
        // plus the cell.
        const size_t index = size_t(j + i * cellCount);
        if (!IsEmptyRect(cell) && index < FValuesInfo.size()) FViewInfo->CalcEditCell(cell, FValuesInfo[index]);
      }
      AddSeparators(this, false, &FSeparatorRects, r, cells.get(), header->SeparatorInfo().Kind);
    }
    AddValueRightLine(r, i == count - 1, bottomLine);
  }
  CalcEmptyRow();
}

// A multi-editor row without editors has neither captions nor cells to paint.
void TcxMultiEditorRowViewInfo::CalcEmptyRow() {
  if (FRow->GetEditContainerCount() > 0 || FValuesRect.Width() <= 0) return;
  // A line record is simply a filled rectangle, so one record can cover the whole row in the
  // header's colour.
  FHeaderInfo->LinesInfo()->Add(FRowRect, FHeaderInfo->ViewParams().Color);
  AddValueRightLine(FValuesRect, true, true);
}

Integer TcxMultiEditorRowViewInfo::CalcAutoHeight(Integer) {
  Integer result = -1;
  const Integer cellCount = FRow->GetEditContainerCount();
  if (FValuesInfo.empty() || cellCount == 0) return result;
  // The header's separator, as the header will measure it.
  if (!FHeaderInfo) FHeaderInfo.reset(FRow->CreateHeaderInfo());
  // Heights are measured before the header is calculated, so its view parameters and then the
  // separator's width are prepared here. Without them the cells would be split differently from
  // the way CalcValuesInfo splits them, and a wrapped text could get the wrong height.
  auto* header = static_cast<TcxMultiEditorRowHeaderInfo*>(FHeaderInfo.get());
  header->CalcViewParams(true);
  header->CalcSeparatorWidth(FViewInfo->DividerWidth());
  // Any height: the cells only split the value column's width.
  const TRect values{0, 0, FViewInfo->ViewValueWidth(), 1};
  for (Integer i = 0; i < FViewInfo->VisibleValueCount(); ++i) {
    std::unique_ptr<TcxRectList> cells = GetCellRects(FRow, values, header->SeparatorInfo().Width);
    if (!cells) continue;
    for (Integer j = 0; j < std::min(cells->Count(), cellCount); ++j) {
      const TRect cell = cells->GetRect(j);
      const size_t index = size_t(j + i * cellCount);
      if (!IsEmptyRect(cell) && index < FValuesInfo.size())
        result = std::max(result, EditHeightAt(FValuesInfo[index], cell.Width()));
    }
  }
  return result;
}

// ---- grid view info -------------------------------------------------------------------------

TcxvgCustomViewInfo::TcxvgCustomViewInfo(TcxEditingControl* AOwner) : TcxCustomControlViewInfo(AOwner) {
  // The base made its own painter before this class existed.
  CreatePainter();
  // Room for the rows on the screen, so that the list rarely has to move while a layout fills it.
  FRowsViewInfo.reserve(1024);
  // The first view info is made while the grid is still being constructed:
  // only once its parts exist is it reached as a grid.
  const bool ready = FControl->SubClassesCreated();
  if (ready)
    FCalcHelper.reset(VerticalGrid()->GetPaintStyleCalcHelperClass()(this));
  else
    FCalcHelper = std::make_unique<TcxvgDotNetStyleCalcHelper>(this);
  if (!ready) return;
  // The helper has to exist by now: it supplies the divider width, the indent width, the colours
  // and the line brushes.
  CalcLayoutGeneral();
  Scroller()->RecreateScrollStrategy();
}

TcxvgCustomViewInfo::~TcxvgCustomViewInfo() {
  // Cleared here, while the object is still whole, because the destructors of the row view infos
  // call back into it. The list of plain pointers goes first, then the map that owns them.
  FRowsViewInfo.clear();
  FRowViewInfos.clear();
}

TcxCustomVerticalGrid* TcxvgCustomViewInfo::VerticalGrid() const {
  return static_cast<TcxCustomVerticalGrid*>(FControl);
}

// The style is read at construction alone, so another paint style needs a new painter. The 3D
// painter is the one that draws the focus lines.
void TcxvgCustomViewInfo::CreatePainter() {
  // The first view info is made while the grid is still being constructed:
  // only once its parts exist is it reached as a grid.
  if (FControl->SubClassesCreated() && VerticalGrid()->OptionsView()->PaintStyle() == psTarsil)
    FPainter = std::make_unique<TcxStyle3DPainter>(FControl);
  else
    FPainter = std::make_unique<TcxvgPainter>(FControl);
}

// The largest of the font height plus 4, the image height plus 2 and the row height option, which
// does not count when negative. A font of 13 gives 17 and images of 16 give 18, so with an option
// of -1 the result is 18. Stores the image size on the way.
Integer TcxvgCustomViewInfo::CalculateDefaultEditHeight() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TCustomImageList* images = grid->Images();
  FImageSize = images ? TSize{images->Width(), images->Height()} : TSize{0, 0};
  Integer height = cxGraphics::GetFontTextHeight(grid->Font()) + 4;
  height = std::max(height, FImageSize.cy + 2);
  if (grid->OptionsView() && grid->OptionsView()->RowHeight() >= 0)
    height = std::max(height, grid->OptionsView()->RowHeight());
  return height;
}

void TcxvgCustomViewInfo::UpdateSelectionParams() {
  TcxCustomControlViewInfo::UpdateSelectionParams();
  // The focused header shows the new selection colours; a pending calculation does it anyway.
  if (GetState(cvis_IsDirty)) return;
  if (TcxCustomRow* row = VerticalGrid()->FocusedRow()) ChangeFocusedRow(row, nullptr);
}

// Makes the view info on first demand and keeps it, so it answers for rows that are not on the
// screen too. The map owns it until FreeRowViewInfo or the destructor.
TcxCustomRowViewInfo* TcxvgCustomViewInfo::RowViewInfoOf(TcxCustomRow* ARow) {
  auto it = FRowViewInfos.find(ARow);
  if (it != FRowViewInfos.end()) return it->second.get();
  std::unique_ptr<TcxCustomRowViewInfo> info(ARow->CreateViewInfo(this));
  TcxCustomRowViewInfo* result = info.get();
  FRowViewInfos.emplace(ARow, std::move(info));
  return result;
}

// The list goes first because the search reads Row() from view infos that erasing the map entry
// destroys.
void TcxvgCustomViewInfo::FreeRowViewInfo(TcxCustomRow* ARow) {
  FRowsViewInfo.erase(std::remove_if(FRowsViewInfo.begin(), FRowsViewInfo.end(),
                                     [ARow](TcxCustomRowViewInfo* info) { return info->Row() == ARow; }),
                      FRowsViewInfo.end());
  FRowViewInfos.erase(ARow);
}

// Unlike RowViewInfoOf this knows only the rows the current layout has placed, and null means that
// the row is not on the screen.
TcxCustomRowViewInfo* TcxvgCustomViewInfo::GetRowViewInfo(TcxCustomRow* ARow) {
  for (TcxCustomRowViewInfo* info : FRowsViewInfo)
    if (info->Row() == ARow) return info;
  return nullptr;
}

// Null outside the range, which lets the layout ask for the row after the last one.
TcxCustomRow* TcxvgCustomViewInfo::GetVisibleRow(Integer AIndex) {
  if (AIndex < 0 || AIndex >= VisibleRowCount()) return nullptr;
  return VerticalGrid()->Rows()->GetVisibleRow(AIndex);
}

Integer TcxvgCustomViewInfo::VisibleRowCount() { return VerticalGrid()->Rows()->GetVisibleRowCount(); }

// The record the horizontal bar scrolled to, so the cells show that one.
Integer TcxvgCustomViewInfo::FirstVisibleRecordIndex() {
  // -1 stands for a grid without records.
  return VerticalGrid()->GetRecordCount() > 0 ? Scroller()->LeftVisibleRecord() : -1;
}

// Empties the list of placed rows as well, but not the view infos themselves, which stay in the
// map for the next layout.
void TcxvgCustomViewInfo::ClearLines() {
  FLinesInfo.Clear();
  FFocusLinesInfo.Clear();
  FRowsViewInfo.clear();
}

// Replacing the brushes frees the old ones, while the line records hold them by plain pointer.
// DoCalculate therefore clears the lines before and recalculates the rows afterwards.
void TcxvgCustomViewInfo::CreateLineBrushes() {
  FHorzLineBrush.reset(FCalcHelper->CreateHorzLineBrush());
  FVertLineBrush.reset(FCalcHelper->CreateVertLineBrush());
}

// Later values build on earlier ones. The visible rows and the indent width have to be known
// before GetHeaderWidth, whose minimum depends on the deepest level, and the line widths before
// the clip rectangle and the divider.
void TcxvgCustomViewInfo::CalcLayoutGeneral() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TcxvgOptionsView* options = grid->OptionsView();
  grid->Rows()->RefreshVisibleRows();
  const TcxvgGridLines lines = options->GridLines();
  FHorzLineWidth = (lines == vglHorizontal || lines == vglBoth) ? 1 : 0;
  FVertLineWidth = (lines == vglVertical || lines == vglBoth) ? 1 : 0;
  FClipRect = TRect{FClientRect.Left + FVertLineWidth, FClientRect.Top + FHorzLineWidth,
                    FClientRect.Right - FVertLineWidth, FClientRect.Bottom - FHorzLineWidth};
  FBandsInterval = options->BandsInterval();
  FRowHeaderMinWidth = options->RowHeaderMinWidth();
  FShowHeaders = options->ShowHeaders();
  FButtonSize = LookAndFeelPainter()->ExpandButtonSize();
  // The divider needs vertical lines and a header column; without either, header and values meet
  // directly.
  FDividerWidth = (FVertLineWidth > 0 && FShowHeaders) ? FCalcHelper->GetDividerWidth() : 0;
  FBandBorderColor = FCalcHelper->GetBandLineColor();
  FRowIndentWidth = FCalcHelper->GetIndentWidth();
  FBandMinWidth = options->ValueMinWidth() + FRowHeaderMinWidth + FDividerWidth;
  FFullHeaderWidth = FShowHeaders ? GetHeaderWidth() + FDividerWidth : 0;
  CreateLineBrushes();
  // Visual styles are not available here, so explorer-bar categories draw as plain headers.
  FUseCategoryExplorerStyle = false;
  FExplorerButtonSize = TSize{FButtonSize, FButtonSize};
}

// Room for the indents of the deepest visible level with their lines, and one pixel more: level 1
// with an indent of 13 and a line of 1 gives 2 * 14 + 1 = 29.
Integer TcxvgCustomViewInfo::GetMinHeaderWidth() {
  return (VerticalGrid()->Rows()->MaxVisibleLevel() + 1) * (FRowIndentWidth + FVertLineWidth) + 1;
}

// The option is raised to the minimum just for this answer; CheckRowHeaderWidth is what writes a
// corrected width back.
Integer TcxvgCustomViewInfo::GetHeaderWidth() {
  if (!FShowHeaders) return 0;
  return std::max(GetMinHeaderWidth(), VerticalGrid()->OptionsView()->RowHeaderWidth());
}

Integer TcxvgCustomViewInfo::GetBandWidth() { return FClientRect.Width(); }

// The value width is worked out last because the single-band layout gets it by subtracting from
// the other two.
void TcxvgCustomViewInfo::CalcViewWidths() {
  FViewBandWidth = GetBandWidth();
  FViewHeaderWidth = GetHeaderWidth();
  FViewValueWidth = GetValueWidth();
}

// Starts at the top visible row. Rows above it are measured by CalculatedHeight when scrolling
// asks for them.
void TcxvgCustomViewInfo::CalcRowsHeights() {
  for (Integer i = TopVisibleRowIndex(); i < VisibleRowCount(); ++i) {
    TcxCustomRowViewInfo* info = RowViewInfoOf(GetVisibleRow(i));
    info->InitValuesInfo();
    info->CalcHeight(FViewValueWidth);
  }
}

// The values of all visible rows are dropped first, also of those off the screen, so that no
// height measured at the old widths survives.
void TcxvgCustomViewInfo::CalcBandsInfo() {
  BeforeRowsCalculation();
  for (Integer i = 0; i < VisibleRowCount(); ++i) RowViewInfoOf(GetVisibleRow(i))->ResetValuesInfo();
  CalcViewWidths();
  CalcRowsHeights();
  Scroller()->RecalcBandsInfo();
}

void TcxvgCustomViewInfo::RecalcBandsInfo() {
  FBandInfo.Clear();
  // One band holds all the rows. Its height is -1, not measured, because CalcBandRects of this
  // layout adds the heights up itself.
  FBandInfo.Add(0, VisibleRowCount(), GetVisibleRow(0), -1);
}

// The band starts where the one before it ends, without a gap, and is no higher than the client
// area. A shorter band leaves an empty area below it for the background.
void TcxvgCustomViewInfo::AddBandRect(Integer AHeight, Integer AWidth) {
  TcxRectList& bands = FViewRects.BandRects;
  const Integer left = bands.Count() > 0 ? bands.GetRect(bands.Count() - 1).Right : FClientRect.Left;
  const Integer height = std::min(AHeight, FClientRect.Height());
  const TRect band{left, FClientRect.Top, left + AWidth, FClientRect.Top + height};
  bands.Add(band);
  if (band.Bottom < FClientRect.Bottom)
    FViewRects.EmptyRects.Add(TRect{left, band.Bottom, band.Right, FClientRect.Bottom});
}

// One line on top and one under each row: three rows of 20 with lines of 1 give 1 + 3 * 21 = 64.
void TcxvgCustomViewInfo::CalcBandRects() {
  Integer height = FHorzLineWidth;
  for (Integer i = TopVisibleRowIndex(); i < VisibleRowCount(); ++i)
    height += RowViewInfoOf(GetVisibleRow(i))->CalculatedHeight() + FHorzLineWidth;
  AddBandRect(height, FViewBandWidth);
}

// Without rows there is still a band, with no height, and the whole client area is painted as
// empty.
void TcxvgCustomViewInfo::CalcViewRects() {
  FViewRects.Clear();
  if (VisibleRowCount() == 0) {
    FViewRects.BandRects.Add(TRect{FClientRect.Left, FClientRect.Top, FClientRect.Right, FClientRect.Top});
    FViewRects.EmptyRects.Add(FClientRect);
    return;
  }
  CalcBandRects();
  AddEmptyRects();
}

// A row need only begin inside the band, so the last one may be cut by the lower edge.
bool TcxvgCustomViewInfo::CanAddRowToBand(const TRect& ARowRect, const TRect& ABandRect, Integer) {
  return ARowRect.Top < ABandRect.Bottom;
}

// Draws the top, the bottom and the left side. The right side comes from the rows themselves, as
// the line after the last value or as a category's divider. The bottom line is shorter by a
// vertical line at each end.
void TcxvgCustomViewInfo::AddBandBorderLines(const TRect& R) {
  if (FHorzLineWidth > 0) {
    FLinesInfo.Add(R.Left, R.Top, FBandBorderColor, FHorzLineWidth, R.Width());
    FLinesInfo.Add(R.Left + FVertLineWidth, R.Bottom - FHorzLineWidth, FBandBorderColor, FHorzLineWidth,
                   R.Width() - 2 * FVertLineWidth);
  }
  if (FVertLineWidth > 0)
    FLinesInfo.Add(R.Left, R.Top + FHorzLineWidth, FBandBorderColor, R.Height() - FHorzLineWidth, FVertLineWidth);
}

// The line is longer than the value by the horizontal line's width, so that the pieces of
// successive rows join up.
void TcxvgCustomViewInfo::AddValueRightLine(const TRect& R, bool ABandEdge) {
  if (FVertLineWidth <= 0) return;
  if (ABandEdge)
    FLinesInfo.Add(R.Right, R.Top, FBandBorderColor, R.Height() + FHorzLineWidth, FVertLineWidth);
  else
    FLinesInfo.Add(R.Right, R.Top, FVertLineBrush.get(), R.Height() + FHorzLineWidth, FVertLineWidth);
}

// ARowIndex goes in as the first row to place and comes out as the first that found no room, where
// the next band continues. Rows are placed one horizontal line apart.
void TcxvgCustomViewInfo::CalcBandRowsViewInfo(Integer& ARowIndex, const TRect& ABandRect, Integer ABandIndex) {
  Integer top = ABandRect.Top + FHorzLineWidth;
  const Integer width = ABandRect.Width() - 2 * FVertLineWidth;
  if (width <= 0) return;
  Integer bandRow = 0;
  while (ARowIndex < VisibleRowCount()) {
    TcxCustomRow* row = GetVisibleRow(ARowIndex);
    TcxCustomRowViewInfo* info = RowViewInfoOf(row);
    const Integer height = info->CalculatedHeight();
    const TRect rowRect{ABandRect.Left + FVertLineWidth, top, ABandRect.Left + FVertLineWidth + width, top + height};
    // Tested before anything is stored, so that a refused row goes to the next band untouched.
    if (!CanAddRowToBand(rowRect, ABandRect, bandRow)) break;
    // The band has to be set before Calc, because the focus lines compare the band of this row
    // with that of the next.
    info->SetBandPlace(ABandIndex, bandRow);
    info->Calc(rowRect, GetVisibleRow(ARowIndex + 1));
    FRowsViewInfo.push_back(info);
    // Added with the first row, so a band that received no rows gets no border.
    if (bandRow == 0) AddBandBorderLines(ABandRect);
    top += height + FHorzLineWidth;
    ++ARowIndex;
    ++bandRow;
  }
}

// The divider is otherwise drawn by the rows' headers, so a grid without rows has to draw its own.
void TcxvgCustomViewInfo::AddEmptyGridDivider() {
  if (!FShowHeaders || FDividerWidth <= 0) return;
  FCalcHelper->AddDivider(&FLinesInfo,
                          TRect{FClientRect.Left, FClientRect.Top, FClientRect.Left + FViewHeaderWidth,
                                FClientRect.Bottom - FHorzLineWidth},
                          false, clDefault);
}

void TcxvgCustomViewInfo::CalcRowsViewInfo() {
  Integer rowIndex = TopVisibleRowIndex();
  const TcxRectList& bands = FViewRects.BandRects;
  for (Integer band = 0; band < bands.Count(); ++band) {
    const TRect r = bands.GetRect(band);
    // Bands go from left to right, so the first one beyond the client area ends the layout.
    if (r.Left > FClientRect.Right) break;
    CalcBandRowsViewInfo(rowIndex, r, FirstVisibleBand() + band);
  }
  if (VisibleRowCount() == 0) AddEmptyGridDivider();
}

// The header comes first, then the gap for the divider, then the values. A row from 1 to 300 with
// a header of 100 and a divider of 1 gives a header from 1 to 101 and values from 102 to 300. With
// hidden headers the header has no width and the values take the whole row.
void TcxvgCustomViewInfo::CalcRowRects(TcxCustomRowViewInfo* ARowViewInfo) {
  const TRect& row = ARowViewInfo->RowRect();
  TRect header{row.Left, row.Top, row.Left, row.Bottom};
  TRect values = row;
  if (FShowHeaders) {
    header.Right = row.Left + FViewHeaderWidth;
    values.Left = header.Right + FDividerWidth;
  }
  ARowViewInfo->SetValuesRect(values);
  ARowViewInfo->SetHeaderRect(header);
}

void TcxvgCustomViewInfo::CheckDividerPos() {
  if (FLockDividerPos) return;
  CheckRowHeaderWidth();
}

std::unique_ptr<TRectScaler> TcxvgCustomViewInfo::CreateRectScaler(const TRect& R) {
  auto scaler = std::make_unique<TRectScaler>();
  scaler->Add(FViewHeaderWidth, FRowHeaderMinWidth, FDividerWidth);
  scaler->Add(FViewBandWidth - FViewHeaderWidth, FBandMinWidth);
  scaler->ScaleRect(R);
  return scaler;
}

void TcxvgCustomViewInfo::SetDividerPos(Integer APos) {
  TcxvgOptionsView* options = VerticalGrid()->OptionsView();
  if (APos == options->RowHeaderWidth()) return;
  // Limited here and not after the layout: a width corrected inside the
  // layout would only show at the next one, so a divider dragged to the
  // edge would paint the value column narrower than its minimum meanwhile.
  // The limit is the one the layout keeps when the grid is made narrower.
  if (FViewBandWidth > 0 && FViewBandWidth - APos - FDividerWidth < options->ValueMinWidth())
    APos = FViewBandWidth - options->ValueMinWidth();
  options->SetRowHeaderWidth(APos);
}

void TcxvgCustomViewInfo::SetValueWidth(Integer AWidth) { VerticalGrid()->OptionsView()->SetValueWidth(AWidth); }

// A strip of three pixels across the band's right border, down to the client's lower edge even
// where the band ends earlier.
TRect TcxvgCustomViewInfo::GetBandSizingRect(const TRect& ABandRect) {
  return TRect{ABandRect.Right - 1, ABandRect.Top, ABandRect.Right + 2, FClientRect.Bottom};
}

bool TcxvgCustomViewInfo::UseAutoHeight() { return VerticalGrid()->OptionsView()->CellAutoHeight(); }

void TcxvgCustomViewInfo::DoCalculate() {
  // A header width corrected after the layout (a grid made narrower than
  // its header) arrives inside this layout, which would not show it: the
  // layout is made once more with it. The second pass finds it fitting.
  TcxvgOptionsView* options = VerticalGrid()->OptionsView();
  for (Integer pass = 0; pass < 2; ++pass) {
    ClearLines();
    CalcLayoutGeneral();
    CalcBandsInfo();
    CalcViewRects();
    CalcRowsViewInfo();
    const Integer header = options->RowHeaderWidth();
    // Comes after the layout because the limit depends on the band width just calculated. While
    // the divider position is locked nothing changes, and the loop ends after the first pass.
    CheckDividerPos();
    if (options->RowHeaderWidth() == header) break;
  }
  TcxCustomControlViewInfo::DoCalculate();
}

void TcxvgCustomViewInfo::CalcEditCell(const TRect& ABounds, TcxRowValueInfo* AValueInfo) {
  cxInplaceContainer::CalculateCellInfo(AValueInfo, ABounds, FClipRect);
  // The cell has to be calculated first, since the focus rectangle is its DisplayRect. An empty
  // rectangle says that the cell is not focused or the keyboard is elsewhere.
  AValueInfo->SetFocusRect(AValueInfo->Focused() && KeyboardIn(VerticalGrid()) ? AValueInfo->DisplayRect : TRect{});
}

TRect TcxvgCustomViewInfo::GetValuesRect(TcxCustomRowViewInfo* ARowViewInfo) {
  TRect r = ARowViewInfo->RowRect();
  r.Left += FViewHeaderWidth + FDividerWidth;
  return r;
}

// The index is ignored: this layout shows one record, whose value reaches from the end of the
// divider to the end of the row.
TRect TcxvgCustomViewInfo::GetValueRect(Integer, TcxCustomRowViewInfo* ARowViewInfo) {
  const TRect& values = ARowViewInfo->ValuesRect();
  return TRect{values.Left, ARowViewInfo->RowRect().Top, ARowViewInfo->RowRect().Right, ARowViewInfo->RowRect().Bottom};
}

void TcxvgCustomViewInfo::ChangeFocusedRow(TcxCustomRow* ANewFocus, TcxCustomRow* AOldFocus) {
  if (VerticalGrid()->IsLocked()) return;
  // Just the grid lines are locked: the rows keep their rectangles, so their lines are in the list
  // already. The focus lines stay open because the 3D helper clears and rebuilds them.
  FLinesInfo.SetLocked(true);
  auto unlock = ScopeExit([this] { FLinesInfo.SetLocked(false); });
  TRect area{};
  FCalcHelper->ChangeFocusedRow(ANewFocus, AOldFocus, area);
  if (IsEmptyRect(area)) return;
  // The horizontal line below the last row touched has to be repainted too.
  area.Bottom += FHorzLineWidth;
  FControl->InvalidateArea(area, false);
}

// Recalculates the values of all placed rows, but repaints just the cells that show the record.
// The lock keeps the lines from being added again.
void TcxvgCustomViewInfo::UpdateRecord(Integer ARecordIndex) {
  if (ARecordIndex < 0 || VerticalGrid()->IsLocked()) return;
  FLinesInfo.SetLocked(true);
  auto unlock = ScopeExit([this] { FLinesInfo.SetLocked(false); });
  for (TcxCustomRowViewInfo* info : FRowsViewInfo) {
    info->CalcValuesInfo();
    for (TcxRowValueInfo* value : info->ValuesInfo())
      if (value->RecordIndex() == ARecordIndex) value->Invalidate(true);
  }
}

TcxvgScroller* TcxvgCustomViewInfo::Scroller() const { return VerticalGrid()->Controller()->Scroller(); }

Integer TcxvgCustomViewInfo::TopVisibleRowIndex() const { return Scroller()->TopVisibleRowIndex(); }

Integer TcxvgCustomViewInfo::FirstVisibleBand() const { return Scroller()->LeftVisibleBand(); }

// ---- the band list ----

QV_CLASS_IMPL(TBandInfoList, TcxDataList)

static_assert(std::is_trivially_copyable_v<TBandInfo>, "band records are moved as raw bytes");

// A grid has few bands, so the block grows by 32 records and not by the default 1024.
TBandInfoList::TBandInfoList() : TcxDataList(sizeof(TBandInfo)) { SetDelta(32); }

Integer TBandInfoList::Add(Integer ABandIndex, Integer ARowsCount, TcxCustomRow* AFirstRow, Integer ABandHeight) {
  // The record holds the height before the row, unlike the parameter list. The row is a plain
  // pointer, so the list has to be rebuilt when rows go.
  const TBandInfo info{ABandIndex, ARowsCount, ABandHeight, AFirstRow};
  return AppendRecord(&info);
}

// Counts how many rows fit when starting at AIndex and going on by AStep, over as many bands as
// CanAddBand allows. With a height of 64, lines of 1 and rows of 20, the space used goes 1, 22,
// 43, 64, so three rows fill a band and the fourth opens the next.
Integer TcxvgCustomViewInfo::GetVisibleCount(Integer AIndex, Integer AHeight, bool AForward, Integer AStep) {
  if (FViewBandWidth <= 0) return 0;
  Integer used = FHorzLineWidth;
  Integer left = FClientRect.Left;
  Integer rows = 0, total = 0, bands = 0;
  while (AForward ? AIndex < VisibleRowCount() : AIndex >= 0) {
    const Integer h = RowViewInfoOf(GetVisibleRow(AIndex))->CalculatedHeight();
    if (used + h + FHorzLineWidth > AHeight) {
      if (rows > 0) {
        total += rows;
      } else {
        // A row higher than the client makes a band of its own.
        total += 1;
        AIndex += AStep;
      }
      rows = 0;
      used = FHorzLineWidth;
      left += FBandsInterval + FViewBandWidth;
      ++bands;
      if (!CanAddBand(left, bands)) return total;
      // Goes round again without having moved on, so that the row that did not fit is tried in the
      // new band.
      continue;
    }
    used += h + FHorzLineWidth;
    ++rows;
    AIndex += AStep;
  }
  return total + rows;
}

// The last useful top row is the one from which the remaining rows just fill the client: of 10
// rows with 4 fitting from the bottom, that is index 6. When everything fits it is 0.
Integer TcxvgCustomViewInfo::CheckTopVisibleIndex(Integer AIndex, Integer) {
  const Integer count = VisibleRowCount();
  if (count == 0) return 0;
  const Integer last = count - GetVisibleCountFromBottom(count - 1);
  return std::clamp(AIndex, 0, std::max(0, last));
}

// When the client has grown, the top row moves back so that no room is left unused below the last
// row. It is never moved forward here.
void TcxvgCustomViewInfo::CheckDecreaseTopIndex(Integer AHeight) {
  const Integer count = VisibleRowCount();
  const Integer last = std::max(0, count - GetVisibleCount(count - 1, AHeight, false, -1));
  if (TopVisibleRowIndex() > last) Scroller()->StoreTopVisibleRowIndex(last);
}

void TcxInspectorViewInfo::CheckRowHeaderWidth() {
  TcxvgOptionsView* options = VerticalGrid()->OptionsView();
  Integer width = options->RowHeaderWidth();
  // Leaves room for the value column, at least 4 pixels. A band width of 0 means that no layout
  // has been made yet and there is nothing to limit by. The minimum for the header is applied
  // afterwards and so wins in a very narrow grid.
  if (FViewBandWidth > 0) width = std::min(width, FViewBandWidth - std::max(options->ValueMinWidth(), 4));
  // The stored width never stays below what the deepest visible level needs.
  width = std::max(width, GetMinHeaderWidth());
  if (width != options->RowHeaderWidth()) options->SetRowHeaderWidth(width);
}

// The value column gets what is left of the band: 300 less a header of 100, a divider of 1 and two
// border lines gives 197.
Integer TcxInspectorViewInfo::GetValueWidth() {
  return FViewBandWidth - FViewHeaderWidth - FDividerWidth - 2 * FVertLineWidth;
}

// ---- bands layout --------------------------------------------------------------------------

void TcxBandsViewInfo::RecalcBandsInfo() {
  // Fills one band after another with as many rows as the client height holds. In a client 64 high
  // with lines of 1, rows of 20 go three to a band, since 1 + 3 * 21 = 64. The width of the bands
  // plays no part here.
  FBandInfo.Clear();
  FViewValueWidth = GetValueWidth();
  const Integer clientHeight = FClientRect.Height();
  Integer height = FHorzLineWidth;
  Integer rows = 0;
  Integer band = 0;
  Integer first = 0;
  for (Integer i = 0; i < VisibleRowCount();) {
    const Integer h = RowViewInfoOf(GetVisibleRow(i))->CalculatedHeight();
    if (height + h + FHorzLineWidth <= clientHeight) {
      if (rows == 0) first = i;
      height += h + FHorzLineWidth;
      ++rows;
      ++i;
      continue;
    }
    // The row is not moved past when a band is closed, so it is tried again as the first of the
    // next one.
    if (rows > 0) {
      FBandInfo.Add(band, rows, GetVisibleRow(first), height);
    } else {
      // A row higher than the client makes a band of its own.
      FBandInfo.Add(band, 1, GetVisibleRow(i), h + FHorzLineWidth);
      ++i;
    }
    height = FHorzLineWidth;
    rows = 0;
    ++band;
  }
  if (rows > 0) FBandInfo.Add(band, rows, GetVisibleRow(first), height);
}

void TcxBandsViewInfo::CalcBandsInfo() {
  BeforeRowsCalculation();
  for (Integer i = 0; i < VisibleRowCount(); ++i) RowViewInfoOf(GetVisibleRow(i))->ResetValuesInfo();
  // Set before the heights, because automatic heights are measured at the value column's width.
  FViewValueWidth = GetValueWidth();
  CalcRowsHeights();
  // With scaled bands their count decides their width.
  if (VerticalGrid()->OptionsView()->AutoScaleBands()) {
    Scroller()->RecalcBandsInfo();
    CalcViewWidths();
  } else {
    CalcViewWidths();
    Scroller()->RecalcBandsInfo();
  }
}

// Without scaling a band is the sum of its parts. With scaling the bands share the client after
// the gaps between them are taken off: 402 pixels, two bands and a gap of 2 give 200 each. The
// lower limit keeps room for the indents and the least value width, so many bands can overrun the
// client.
Integer TcxBandsViewInfo::GetBandWidth() {
  if (!VerticalGrid()->OptionsView()->AutoScaleBands())
    return FViewHeaderWidth + FDividerWidth + FViewValueWidth + 2 * FVertLineWidth;
  const Integer count = FBandInfo.Count();
  const Integer width = count == 0 ? FClientRect.Width() : (FClientRect.Width() - (count - 1) * FBandsInterval) / count;
  return std::max(width, GetMinHeaderWidth() + VerticalGrid()->OptionsView()->ValueMinWidth());
}

Integer TcxBandsViewInfo::GetValueWidth() { return VerticalGrid()->OptionsView()->ValueWidth(); }

// With scaling the band width comes from the number of bands and the value width is the remainder;
// without it the value width is given and the band width follows.
void TcxBandsViewInfo::CalcViewWidths() {
  FViewHeaderWidth = GetHeaderWidth();
  if (!VerticalGrid()->OptionsView()->AutoScaleBands()) {
    FViewValueWidth = GetValueWidth();
    FViewBandWidth = GetBandWidth();
    return;
  }
  const Integer oldWidth = FViewBandWidth;
  FViewBandWidth = GetBandWidth();
  // The header keeps its share when the bands change width: from 200 to 150, a header of 80
  // becomes 60. An old width of 0 is the first layout, which has no share to keep.
  if (FShowHeaders && oldWidth != 0 && oldWidth != FViewBandWidth && !FLockDividerPos) {
    SetDividerPos(Integer(std::lround(double(FViewBandWidth) * FViewHeaderWidth / oldWidth)));
    // Read again because SetDividerPos may have limited the position.
    FViewHeaderWidth = GetHeaderWidth();
  }
  FViewValueWidth = FViewBandWidth - FViewHeaderWidth - FDividerWidth - 2 * FVertLineWidth;
}

void TcxBandsViewInfo::CalcBandRects() {
  // Starts with the band scrolled to. AddBandRect puts the bands edge to edge, so the loop below
  // moves them apart by the interval.
  for (Integer i = std::max(0, FirstVisibleBand()); i < FBandInfo.Count(); ++i)
    AddBandRect(FBandInfo.Items(i).BandHeight, FViewBandWidth);
  TcxRectList& bands = FViewRects.BandRects;
  TcxRectList& empty = FViewRects.EmptyRects;
  const bool autoScale = VerticalGrid()->OptionsView()->AutoScaleBands();
  Integer emptyIndex = 0;
  for (Integer i = 0; i < bands.Count(); ++i) {
    TRect r = bands.GetRect(i);
    r.Left = FClientRect.Left + i * (FViewBandWidth + FBandsInterval);
    r.Right = r.Left + FViewBandWidth;
    // The division in GetBandWidth drops a remainder; the last band takes it so that no strip
    // stays open at the right.
    if (autoScale && i == bands.Count() - 1) r.Right = FClientRect.Right;
    bands.SetRect(i, r);
    // The area below the band, when it has one, follows it.
    if (r.Bottom < FClientRect.Bottom && emptyIndex < empty.Count()) {
      TRect e = empty.GetRect(emptyIndex);
      e.Left = r.Left;
      e.Right = r.Right;
      // The index moves on just for bands that have an area below them. This relies on AddBandRect
      // having added those areas in band order and on AddEmptyRects running later.
      empty.SetRect(emptyIndex++, e);
    }
  }
}

// Adds the gaps between the bands and the area right of the last one. It runs after CalcBandRects,
// which has by then given the bands their final places.
void TcxBandsViewInfo::AddEmptyRects() {
  const TcxRectList& bands = FViewRects.BandRects;
  if (bands.Count() == 0) return;
  if (FBandsInterval > 0)
    for (Integer i = 0; i + 1 < bands.Count(); ++i) {
      const TRect r = bands.GetRect(i);
      FViewRects.EmptyRects.Add(TRect{r.Right, FClientRect.Top, r.Right + FBandsInterval, FClientRect.Bottom});
    }
  const TRect last = bands.GetRect(bands.Count() - 1);
  if (last.Right < FClientRect.Right)
    FViewRects.EmptyRects.Add(TRect{last.Right, FClientRect.Top, FClientRect.Right, FClientRect.Bottom});
}

// Rows have to fit whole, except the first of a band. Otherwise a row higher than the client would
// be refused by every band and the rows after it would never be reached.
bool TcxBandsViewInfo::CanAddRowToBand(const TRect& ARowRect, const TRect& ABandRect, Integer ABandRowIndex) {
  return ARowRect.Bottom <= ABandRect.Bottom || ABandRowIndex == 0;
}

void TcxBandsViewInfo::CheckRowHeaderWidth() {
  TcxvgOptionsView* options = VerticalGrid()->OptionsView();
  // A band that does not scale is as wide as its header: without headers it
  // is the value column alone and would cut the hidden header's width.
  if (!FShowHeaders && !options->AutoScaleBands()) return;
  Integer width = std::min(options->RowHeaderWidth(), FViewBandWidth - std::max(options->ValueMinWidth(), 4));
  width = std::max(width, GetMinHeaderWidth());
  if (width != options->RowHeaderWidth()) options->SetRowHeaderWidth(width);
}

// Scaled bands take their width from the client, so there is no border to drag.
TRect TcxBandsViewInfo::GetBandSizingRect(const TRect& ABandRect) {
  if (VerticalGrid()->OptionsView()->AutoScaleBands()) return TRect{};
  return TcxvgCustomViewInfo::GetBandSizingRect(ABandRect);
}

// Off with scaled bands, where it would go in a circle: the heights would depend on the band
// width, the width on the number of bands and that number on the heights.
bool TcxBandsViewInfo::UseAutoHeight() {
  return TcxvgCustomViewInfo::UseAutoHeight() && !VerticalGrid()->OptionsView()->AutoScaleBands();
}

void TcxBandsViewInfo::SetDividerPos(Integer APos) {
  // CalcViewWidths calls this from inside a layout, so a call that arrives while another is
  // running is dropped.
  if (FLock) return;
  FLock = true;
  auto unlock = ScopeExit([this] { FLock = false; });
  TcxvgOptionsView* options = VerticalGrid()->OptionsView();
  // Without scaling the band grows with its header: only the client's edge limits it.
  if (!options->AutoScaleBands()) {
    if (APos != options->RowHeaderWidth()) options->SetRowHeaderWidth(std::min(APos, FClipRect.Right - 4));
    return;
  }
  TcxvgCustomViewInfo::SetDividerPos(APos);
}

bool TcxBandsViewInfo::CanAddBand(Integer ALeft, Integer ABandCount) {
  // The band needs its width, the interval and one pixel more before the right border line. With a
  // client of 402, bands of 200 and an interval of 2, the second band at 202 would need 405 and
  // fails here; the scaled case below accepts it, since it overhangs by 0.
  if (ALeft + FViewBandWidth + FBandsInterval + 1 <= FClientRect.Right - FVertLineWidth) return true;
  // A band that overhangs the edge by no more than the bands counted so far still counts.
  return VerticalGrid()->OptionsView()->AutoScaleBands() && ALeft + FViewBandWidth - FClientRect.Right <= ABandCount;
}

Integer TcxBandsViewInfo::GetVisibleBandCount() {
  const Integer count = FBandInfo.Count();
  if (count == 0) return 0;
  // n whole bands take n widths and the n - 1 gaps between them, so n fit
  // while n * (width + interval) <= client width + interval. Subtracting the
  // gaps of all bands, or the band count in their place, miscounts: 402
  // pixels hold two bands of 200 two apart, and 205 pixels only one band of
  // 100 ten apart. A client narrower than one band still pages by one.
  const Integer step = std::max(1, FViewBandWidth) + std::max(0, FBandsInterval);
  const Integer fit = std::max(1, (FClientRect.Width() + std::max(0, FBandsInterval)) / step);
  return std::min(count, fit);
}

// A band stores its number of rows and not its start, so the starts are added up on the way. -1
// for a row beyond the last band.
Integer TcxBandsViewInfo::GetBandIndexByRowIndex(Integer ARowIndex) {
  Integer first = 0;
  for (Integer i = 0; i < FBandInfo.Count(); ++i) {
    if (ARowIndex >= first && ARowIndex < first + FBandInfo.Items(i).RowsCount) return i;
    first += FBandInfo.Items(i).RowsCount;
  }
  return -1;
}

// The top row has to be the first of a band. A row inside a band moves on by AStep bands: with ten
// rows per band, index 11 and a step of 1 lead to the band that begins at row 20. If that leads
// outside the bands the index comes back unchanged. Also stores the band as the left one, and
// reports it just when it changed.
Integer TcxBandsViewInfo::CheckTopVisibleIndex(Integer AIndex, Integer AStep) {
  Integer band = GetBandIndexByRowIndex(AIndex);
  if (band < 0) return AIndex;
  TcxCustomRow* row = GetVisibleRow(AIndex);
  if (FBandInfo.Items(band).FirstRow != row) band += AStep;
  if (band < 0 || band >= FBandInfo.Count()) return AIndex;
  if (band != Scroller()->LeftVisibleBand()) {
    Scroller()->StoreLeftVisibleBand(band);
    VerticalGrid()->FireLeftVisibleBandIndexChanged();
  }
  return FBandInfo.Items(band).FirstRow->VisibleIndex();
}

void TcxBandsViewInfo::CheckDecreaseTopIndex(Integer) {
  const Integer count = FBandInfo.Count();
  // The last band that may stand at the left while the view stays full: with five bands and two
  // visible that is band 3.
  const Integer last = std::max(0, count - GetVisibleBandCount());
  // New bands (another height, a rebuilt layout) may hold the top row in
  // another band than the first one shown: the band that holds it comes first.
  Integer band = GetBandIndexByRowIndex(TopVisibleRowIndex());
  if (band < 0) band = Scroller()->LeftVisibleBand();
  band = std::min(band, last);
  // No band at all leaves no first row, and the top goes to 0.
  TcxCustomRow* first = band < count ? FBandInfo.Items(band).FirstRow : nullptr;
  Scroller()->StoreTopVisibleRowIndex(first ? first->VisibleIndex() : 0);
  if (band == Scroller()->LeftVisibleBand()) return;
  Scroller()->StoreLeftVisibleBand(band);
  VerticalGrid()->FireLeftVisibleBandIndexChanged();
}

// ---- painter ---------------------------------------------------------------------------------

TcxvgPainter::TcxvgPainter(TcxEditingControl* AOwner) : TcxCustomControlPainter(AOwner) { SetBuffered(true); }

TcxvgCustomViewInfo* TcxvgPainter::GridViewInfo() const { return static_cast<TcxvgCustomViewInfo*>(ViewInfo()); }

TcxCustomVerticalGrid* TcxvgPainter::VerticalGrid() const { return static_cast<TcxCustomVerticalGrid*>(FControl); }

// A bitmap goes before the colour. Otherwise the canvas brush is used as it stands, so the caller
// sets it first.
void TcxvgPainter::FillRect(const TRect& R, TBitmap* ABitmap) {
  if (ABitmap && !ABitmap->Empty())
    FCanvas->FillRect(R, ABitmap);
  else
    FCanvas->FillRect(R);
}

// What comes later covers what came before: the grid lines go over the rows, and the focus lines
// over the grid lines.
void TcxvgPainter::DoPaint() {
  DrawBackground();
  DrawRows();
  DrawLines(GridViewInfo()->LinesInfo(), ViewInfo()->ClientRect());
  DrawFocusLines();
}

void TcxvgPainter::DrawBackground() {
  TcxViewParams params;
  VerticalGrid()->Styles()->GetBackgroundParams(params);
  const TcxRectList& empty = GridViewInfo()->ViewRects()->EmptyRects;
  for (Integer i = 0; i < empty.Count(); ++i) {
    // An area for which the event answers true has been painted by the handler and is left alone.
    if (VerticalGrid()->FireDrawBackground(FCanvas, empty.GetRect(i), params)) continue;
    FCanvas->SetBrushColor(params.Color);
    FillRect(empty.GetRect(i), params.Bitmap);
  }
}

void TcxvgPainter::DrawRows() {
  for (TcxCustomRowViewInfo* info : GridViewInfo()->RowsViewInfo())
    if (FCanvas->RectVisible(info->RowRect())) DrawRow(info);
}

void TcxvgPainter::DrawRow(TcxCustomRowViewInfo* ARowViewInfo) {
  TcxCustomRowHeaderInfo* header = ARowViewInfo->HeaderInfo();
  TcxCustomVerticalGrid* grid = VerticalGrid();
  auto headerDone = [&] { return grid->FireDrawRowHeader(FCanvas, this, header); };
  if (IsCategory(ARowViewInfo->Row())) {
    if (!headerDone()) DrawCategoryRowHeader(header);
  } else {
    if (!headerDone()) DrawRowHeader(header);
    // Drawn even when a handler has painted the header, and again for the values, because
    // separators are not part of the captions or cells.
    DrawHeaderSeparators(header);
    DrawValuesSeparators(ARowViewInfo);
    for (TcxRowValueInfo* value : ARowViewInfo->ValuesInfo()) {
      if (!value->ItemVisible) continue;
      BeforeCustomDraw(value);
      if (!grid->FireDrawValue(FCanvas, this, value)) {
        // A handler may recolour the cell through the canvas.
        value->ItemViewParams.TextColor = FCanvas->Font()->Color();
        value->ItemViewParams.Color = FCanvas->Brush()->Color();
        DrawRowValueCell(value);
      }
      AfterCustomDraw(value);
    }
  }
  // Comes after the header and the cells, whose fills would otherwise cover the lines.
  DrawLines(header->LinesInfo(), ARowViewInfo->RowRect());
}

void TcxvgPainter::DrawRowHeader(TcxCustomRowHeaderInfo* ARowHeader) {
  DrawRowIndent(ARowHeader);
  for (const auto& caption : ARowHeader->CaptionsInfo()) DrawRowHeaderCell(caption.get(), ARowHeader->Transparent());
  if (!IsEmptyRect(ARowHeader->FocusRect())) FCanvas->DrawFocusRect(ARowHeader->FocusRect());
  DrawDesignSelection(ARowHeader);
}

// Two frames, one inside the other, set the mark of a selected row apart from an ordinary focus
// frame.
void TcxvgPainter::DrawDesignSelection(TcxCustomRowHeaderInfo* ARowHeader) {
  TcxCustomVerticalGrid* grid = ARowHeader->Row()->VerticalGrid();
  if (!grid->IsDesigning() || !grid->DesignSelectionHelper() ||
      !grid->DesignSelectionHelper()->IsObjectSelected(ARowHeader->Row()))
    return;
  const TRect r = ARowHeader->HeaderRect();
  FCanvas->DrawFocusRect(r);
  FCanvas->DrawFocusRect(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
}

void TcxvgPainter::DrawRowIndent(TcxCustomRowHeaderInfo* ARowHeader) {
  // A transparent header draws neither its indents nor its button.
  if (ARowHeader->Transparent()) return;
  // Straight on the screen the button goes first and is kept out of the
  // fill, so it does not flicker; a painter that blends the button into what
  // lies under it needs the fill first.
  const bool buttonFirst = !Buffered() && Painter()->DrawExpandButtonFirst();
  if (buttonFirst) DrawButton(ARowHeader);
  for (TIndentInfoList* list : {ARowHeader->CategoryIndents(), ARowHeader->RowIndents()})
    for (Integer i = 0; i < list->Count(); ++i) {
      const TIndentInfo& indent = list->GetItem(i);
      FCanvas->SetBrushColor(indent.ViewParams.Color);
      FillRect(indent.Bounds, indent.ViewParams.Bitmap);
    }
  if (!buttonFirst) DrawButton(ARowHeader);
}

void TcxvgPainter::DrawButton(TcxCustomRowHeaderInfo* ARowHeader) {
  if (IsEmptyRect(ARowHeader->ButtonRect())) return;
  Painter()->DrawExpandButton(FCanvas, ARowHeader->ButtonRect(), ARowHeader->Row()->Expanded(),
                              ARowHeader->ButtonColor());
  // When painting straight on the screen, the fills that follow would go over the button, so its
  // rectangle is taken out of the clip region.
  if (!Buffered()) FCanvas->ExcludeClipRect(ARowHeader->ButtonRect());
}

void TcxvgPainter::DrawRowHeaderCell(TcxRowCaptionInfo* ACaptionInfo, bool ATransparent) {
  FCanvas->SetParams(ACaptionInfo->ViewParams);
  if (!ATransparent) FillRect(ACaptionInfo->CaptionRect, ACaptionInfo->ViewParams.Bitmap);
  // The clear brush lets the text stand on the fill or bitmap without a box of its own. It has to
  // be solid again afterwards, because later fills use the same brush.
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->DrawTexT(ACaptionInfo->Caption, ACaptionInfo->CaptionTextRect,
                    cxVGridViewInfo::TextFlagsOf(ACaptionInfo->TextFlags));
  FCanvas->Brush()->SetStyle(bsSolid);
  DrawImage(ACaptionInfo);
}

void TcxvgPainter::DrawImage(TcxRowCaptionInfo* ACaptionInfo) {
  if (ACaptionInfo->ImageIndex == -1 || !ACaptionInfo->Images) return;
  FCanvas->SaveClipRegion();
  auto restore = ScopeExit([this] { FCanvas->RestoreClipRegion(); });
  // An image can be larger than a small caption cell; the clip keeps it out of the neighbouring
  // cells. The guard puts the clip region back however the function ends.
  FCanvas->IntersectClipRect(Intersect(ACaptionInfo->ImageRect, ACaptionInfo->CaptionRect));
  ACaptionInfo->Images->Draw(FCanvas->Canvas(), ACaptionInfo->ImageRect.Left, ACaptionInfo->ImageRect.Top,
                             ACaptionInfo->ImageIndex, true);
}

void TcxvgPainter::DrawCategoryRowIndent(TcxCustomRowHeaderInfo* ARowHeader) {
  if (ARowHeader->Transparent()) return;
  TIndentInfoList* categories = ARowHeader->CategoryIndents();
  for (Integer i = 0; i + 1 < categories->Count(); ++i)
    FCanvas->FillRect(categories->GetItem(i).Bounds, categories->GetItem(i).ViewParams.Color);
  TIndentInfoList* rows = ARowHeader->RowIndents();
  for (Integer i = 0; i < rows->Count(); ++i)
    FCanvas->FillRect(rows->GetItem(i).Bounds, rows->GetItem(i).ViewParams.Color);
}

void TcxvgPainter::DrawCategoryRowHeader(TcxCustomRowHeaderInfo* ARowHeader) {
  // Without the explorer-bar theme categories draw as other headers.
  DrawRowHeader(ARowHeader);
}

void TcxvgPainter::DrawRowValueCell(TcxRowValueInfo* AValueInfo) {
  // An empty display rectangle means that no part of the cell is in view.
  if (IsEmptyRect(AValueInfo->DisplayRect)) return;
  if (TBitmap* bitmap = AValueInfo->ItemViewParams.Bitmap; bitmap && !bitmap->Empty())
    FCanvas->FillRect(AValueInfo->DisplayRect, bitmap);
  if (AValueInfo->ViewInfo) {
    // The edit draws from its own view info, so the colours a handler may have changed have to be
    // passed on before DrawEditCell.
    AValueInfo->ViewInfo->TextColor = AValueInfo->ItemViewParams.TextColor;
    AValueInfo->ViewInfo->BackgroundColor(AValueInfo->ItemViewParams.Color);
  }
  DrawEditCell(AValueInfo);
  // FocusRect serves as a flag here: CalcEditCell leaves it empty unless the keyboard is in the
  // grid. The frame itself follows DisplayRect.
  if (AValueInfo->Focused() && GridViewInfo()->CalcHelper()->IsDrawValueFocusRect() &&
      !IsEmptyRect(AValueInfo->FocusRect()))
    FCanvas->DrawFocusRect(AValueInfo->DisplayRect);
}

// The list holds string separators alone, as the other kinds were added as lines, so for those
// rows the loop finds nothing.
void TcxvgPainter::DrawHeaderSeparators(TcxCustomRowHeaderInfo* ARowHeader) {
  auto* header = dynamic_cast<TcxMultiEditorRowHeaderInfo*>(ARowHeader);
  if (!header) return;
  const TSeparatorInfo& info = header->SeparatorInfo();
  for (Integer i = 0; i < header->SeparatorRects()->Count(); ++i) {
    const TRect r = header->SeparatorRects()->GetRect(i);
    if (IsEmptyRect(r)) continue;
    FCanvas->SetParams(info.ViewParams);
    if (!header->Transparent()) FillRect(r, info.ViewParams.Bitmap);
    FCanvas->Brush()->SetStyle(bsClear);
    FCanvas->DrawTexT(info.Caption, cxVGridViewInfo::TextRectIn(r), cxVGridViewInfo::TextFlagsOf(info.TextFlags));
    FCanvas->Brush()->SetStyle(bsSolid);
  }
}

// Takes the text and its alignment from the header, but the colours of plain content, asked for
// without a particular row, so that the separators match the value area.
void TcxvgPainter::DrawValuesSeparators(TcxCustomRowViewInfo* ARowViewInfo) {
  auto* row = dynamic_cast<TcxMultiEditorRowViewInfo*>(ARowViewInfo);
  if (!row) return;
  auto* header = static_cast<TcxMultiEditorRowHeaderInfo*>(row->HeaderInfo());
  const TSeparatorInfo& info = header->SeparatorInfo();
  const TcxViewParams params = VerticalGrid()->Styles()->GetContentParams(nullptr, false, 0);
  for (Integer i = 0; i < row->SeparatorRects()->Count(); ++i) {
    const TRect r = row->SeparatorRects()->GetRect(i);
    if (IsEmptyRect(r)) continue;
    FCanvas->SetParams(params);
    FillRect(r, params.Bitmap);
    FCanvas->Brush()->SetStyle(bsClear);
    FCanvas->DrawTexT(info.Caption, cxVGridViewInfo::TextRectIn(r), cxVGridViewInfo::TextFlagsOf(info.TextFlags));
    FCanvas->Brush()->SetStyle(bsSolid);
  }
}

void TcxvgPainter::DrawLines(TLineInfoList* ALinesInfo, const TRect&) {
  // A line's pattern must not leak into the fills that follow.
  TBrush saved;
  saved.Assign(FCanvas->Brush());
  auto restore = ScopeExit([this, &saved] { FCanvas->Brush()->Assign(&saved); });
  for (Integer i = 0; i < ALinesInfo->Count(); ++i) {
    const TLineInfo& line = ALinesInfo->GetItem(i);
    // IsBrush tells which member of the record's union is valid, so the brush must not be read
    // before this test. The rectangle parameter is not used; lines are drawn at full length.
    if (line.IsBrush) {
      FCanvas->Brush()->Assign(line.Brush);
      FCanvas->Canvas()->FillRect(line.Rect);
    } else {
      FCanvas->FillRect(line.Rect, line.Color);
    }
  }
}

// The indents are left out and the frame begins after them, so that the image shows the captions
// alone. A multi-editor header also needs its dividers and separators.
void TcxvgPainter::DrawHeaderDragImage(TcxCustomRowHeaderInfo* ARowHeader) {
  for (const auto& caption : ARowHeader->CaptionsInfo()) DrawRowHeaderCell(caption.get(), ARowHeader->Transparent());
  if (dynamic_cast<TcxMultiEditorRowHeaderInfo*>(ARowHeader)) {
    DrawLines(ARowHeader->LinesInfo(), ARowHeader->HeaderRect());
    DrawHeaderSeparators(ARowHeader);
  }
  TRect r = ARowHeader->HeaderRect();
  r.Left = ARowHeader->IndentBounds().Right;
  FCanvas->FrameRect(r, GridViewInfo()->BandBorderColor());
}

// Shifts the window origin so that the header, which keeps its grid coordinates, lands at the
// corner of the drag image. The guard restores the origin and the painter's canvas even if drawing
// raises an exception.
void TcxvgPainter::PaintHeaderDragImage(TcxCanvas* ACanvas, TcxCustomRowHeaderInfo* ARowHeader, const TRect& ABounds) {
  TcxCanvas* saved = FCanvas;
  const TPoint origin = ACanvas->WindowOrg();
  auto restore = ScopeExit([this, saved, ACanvas, origin] {
    ACanvas->SetWindowOrg(origin);
    FCanvas = saved;
  });
  FCanvas = ACanvas;
  ACanvas->SetWindowOrg(TPoint{ABounds.Left, ABounds.Top});
  DrawHeaderDragImage(ARowHeader);
}

void TcxStyle3DPainter::DrawFocusLines() { DrawLines(GridViewInfo()->FocusLinesInfo(), ViewInfo()->ClientRect()); }
