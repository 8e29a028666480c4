// The record lists, the rectangle scaler and the checkerboard brush.

#include "ui/vgrid/cxVGridUtils.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/Format.h"
#include "framework/Graphics.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TcxDataList, TObject)
QV_CLASS_IMPL(TcxRectList, TcxDataList)
QV_CLASS_IMPL(TLineInfoList, TcxDataList)
QV_CLASS_IMPL(TIndentInfoList, TcxDataList)
QV_CLASS_IMPL(TIndentRectInfoList, TcxDataList)
QV_CLASS_IMPL(TRectScaler, TObject)
QV_CLASS_IMPL(TViewRects, TObject)

static_assert(std::is_trivially_copyable_v<TLineInfo> && std::is_trivially_copyable_v<TIndentInfo> &&
                  std::is_trivially_copyable_v<TIndentRectInfo>,
              "records are moved as raw bytes");

// ---- data lists ---------------------------------------------------------------------------

TcxDataList::TcxDataList(Integer ARecordSize) : FRecordSize(ARecordSize) {}

TcxDataList::~TcxDataList() = default;

void* TcxDataList::GetItemData(Integer AIndex) const {
  // The check is against the records in use, not the allocated ones, because reserved space beyond
  // FCount is unfilled.
  if (AIndex < 0 || AIndex >= FCount) throw EzqException(Format(u"Error %s: Invalid index %d", {ClassName(), AIndex}));
  // Both factors are widened before multiplying, so a large list cannot overflow Integer. The
  // pointer is valid only until the block is next replaced by Reserve.
  return FData.get() + size_t(AIndex) * size_t(FRecordSize);
}

void TcxDataList::Reserve(Integer ACount) {
  // The block only ever grows here; a smaller request leaves it and its records untouched.
  if (ACount <= FAllocated) return;
  // Left unfilled: only the records added are ever read, and a grid's view
  // information reserves a thousand records a list, which zeroing would
  // touch page by page.
  auto block = std::make_unique_for_overwrite<unsigned char[]>(size_t(ACount) * size_t(FRecordSize));
  // An empty list may have no block yet, and memcpy must not be given a null pointer even for zero
  // bytes.
  if (FCount > 0) std::memcpy(block.get(), FData.get(), size_t(FCount) * size_t(FRecordSize));
  FData = std::move(block);
  FAllocated = ACount;
}

void TcxDataList::Grow() {
  // Room is added in steps of FDelta, which must be positive, or AppendRecord would have no space
  // for the next record.
  if (FCount == FAllocated) Reserve(FAllocated + FDelta);
}

// Copies FRecordSize raw bytes and returns the new record's index. ARecord must not point into
// this same list, since Grow may release the block before the copy is made.
Integer TcxDataList::AppendRecord(const void* ARecord) {
  Grow();
  std::memcpy(FData.get() + size_t(FCount) * size_t(FRecordSize), ARecord, size_t(FRecordSize));
  return FCount++;
}

void TcxRectList::Assign(const TcxRectList* ASource) {
  if (!ASource || ASource == this) return;
  // Room comes before the count, so that the records copied below fit. A null source or the list
  // itself changes nothing.
  Reserve(ASource->Allocated());
  FCount = ASource->Count();
  if (FCount > 0) std::memcpy(Data(), ASource->Data(), size_t(FCount) * sizeof(TRect));
}

// While the list is locked nothing is added and the answer is -1, so callers cannot take the
// result as an index unchecked.
Integer TLineInfoList::AddLine(const TLineInfo& AInfo) { return FLocked ? -1 : AppendRecord(&AInfo); }

Integer TLineInfoList::Add(const TRect& R, TBrush* ABrush) {
  TLineInfo info{};
  info.Rect = R;
  // IsBrush tells a reader whether Brush or Color holds the value. The brush is kept as a bare
  // pointer and must outlive the record.
  info.IsBrush = true;
  info.Brush = ABrush;
  return AddLine(info);
}

Integer TLineInfoList::Add(const TRect& R, TColor AColor) {
  TLineInfo info{};
  info.Rect = R;
  info.IsBrush = false;
  info.Color = AColor;
  return AddLine(info);
}

// Height comes before width in the parameters: X 10, Y 20, height 1 and width 50 give the
// rectangle 10, 20, 60, 21.
Integer TLineInfoList::Add(Integer X, Integer Y, TBrush* ABrush, Integer AHeight, Integer AWidth) {
  return Add(TRect{X, Y, X + AWidth, Y + AHeight}, ABrush);
}

Integer TLineInfoList::Add(Integer X, Integer Y, TColor AColor, Integer AHeight, Integer AWidth) {
  return Add(TRect{X, Y, X + AWidth, Y + AHeight}, AColor);
}

Integer TIndentInfoList::Add(const TRect& ABounds, const TcxViewParams& AViewParams) {
  const TIndentInfo info{ABounds, AViewParams};
  return AppendRecord(&info);
}

Integer TIndentRectInfoList::Add(const TSize& ASize, bool AIsCategory, const TcxViewParams& AViewParams,
                                 bool AUnderline) {
  const TIndentRectInfo info{AIsCategory, ASize, AViewParams, AUnderline};
  return AppendRecord(&info);
}

// ---- the rectangle scaler -------------------------------------------------------------------

TRectScaler::TRectScaler() : FScaledRects(std::make_unique<TcxRectList>()) {}

TRectScaler::~TRectScaler() = default;

void TRectScaler::Add(Integer AWidth, Integer AMinWidth, Integer AFixedWidth) {
  FItems.push_back(TScaleParams{AWidth, AMinWidth, AFixedWidth});
}

void TRectScaler::Clear() {
  // The scaled list stays: the next calculation writes into it.
  FScaledRects->Clear();
  FItems.clear();
}

TScaleParams TRectScaler::GetSummaryParam() const {
  TScaleParams sum;
  for (const TScaleParams& item : FItems) {
    sum.Width += item.Width;
    sum.MinWidth += item.MinWidth;
    sum.FixedWidth += item.FixedWidth;
  }
  return sum;
}

// Lays the items from left to right. For R from 0 to 100 and two items of width 50 and 100, each
// with minimum 10 and fixed width 2, ScaleRect passes 96 / 150 = 0.64. The first item gets 0 to
// 32, the next starts at 34, and being last it runs to 100 instead of its scaled width of 64.
void TRectScaler::Calculate(const TRect& R, double AScale, bool AScaled) {
  Integer left = R.Left;
  const Integer last = Count() - 1;
  for (Integer i = 0; i <= last; ++i) {
    const TScaleParams& item = FItems[size_t(i)];
    // Halves round to even.
    const Integer width = AScaled ? Integer(std::nearbyint(double(item.Width) * AScale)) : item.Width;
    TRect rect{left, R.Top, left + width, R.Bottom};
    // The minimum is applied after scaling, so the space it takes is lost to the items further
    // right.
    if (width < item.MinWidth) rect.Right = left + item.MinWidth;
    if (i == last) rect.Right = R.Right;
    // An item that reaches the right edge is cut there and ends the run. The scaled list can
    // therefore hold fewer rectangles than there are items.
    if (rect.Right >= R.Right) {
      rect.Right = R.Right;
      FScaledRects->Add(rect);
      return;
    }
    FScaledRects->Add(rect);
    // The fixed width is a gap after the item and is not scaled.
    left = rect.Right + item.FixedWidth;
  }
}

void TRectScaler::CalcRect(const TRect& R) {
  FScaledRects->Clear();
  if (FItems.empty()) return;
  // Widths are taken as given, but the last item still stretches to the right edge.
  Calculate(R, 1.0, false);
}

void TRectScaler::ScaleRect(const TRect& R) {
  FScaledRects->Clear();
  const TScaleParams sum = GetSummaryParam();
  // A total width below 1 would make the division below meaningless, so the result stays empty.
  if (FItems.empty() || sum.Width < 1) return;
  // The fixed gaps are taken off first, so that only the remaining space is shared among the
  // widths.
  Calculate(R, double(R.Right - R.Left - sum.FixedWidth) / double(sum.Width), true);
}

void TViewRects::Clear() {
  BandRects.Clear();
  EmptyRects.Clear();
}

// ---- the checker brush ---------------------------------------------------------------------

namespace {
// A brush that keeps its pattern bitmap alive as long as itself.
class TCheckerBrush : public TBrush {
 public:
  explicit TCheckerBrush(std::unique_ptr<TBitmap> APattern) : FPattern(std::move(APattern)) {
    SetBitmap(FPattern.get());
  }

 private:
  std::unique_ptr<TBitmap> FPattern;
};
}  // namespace

std::unique_ptr<TBrush> cxVGridUtils::MakeCheckerBrush(TColor AColor1, TColor AColor2) {
  auto pattern = std::make_unique<TBitmap>();
  // An even side length lets the pattern repeat without a seam. Pixel 0, 0 has an even sum and
  // gets AColor2, its neighbour 1, 0 gets AColor1.
  pattern->SetSize(8, 8);
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) pattern->Canvas()->SetPixels(x, y, (x + y) % 2 != 0 ? AColor1 : AColor2);
  return std::make_unique<TCheckerBrush>(std::move(pattern));
}
