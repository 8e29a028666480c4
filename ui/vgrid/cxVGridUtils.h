#pragma once
// Small containers with which the vertical grid's layout collects
// rectangles, lines and indents in one memory block each instead of one heap
// object per entry; the scaler that divides a width among cells; and the
// checkerboard brush of the grid lines.

#include <memory>
#include <type_traits>
#include <vector>

#include "core/Classes.h"
#include "ui/foundation/cxGraphics.h"

class TBrush;

// A growable array of fixed-size records in one block. Clear keeps the
// block, so a recalculation allocates nothing once the block is large enough.
class TcxDataList : public TObject {
  QV_CLASS(TcxDataList, TObject)
 public:
  explicit TcxDataList(Integer ARecordSize);
  ~TcxDataList() override;

  void Clear() { FCount = 0; }
  Integer Count() const { return FCount; }
  // Records added per growth.
  Integer Delta() const { return FDelta; }
  void SetDelta(Integer Value) { FDelta = Value > 0 ? Value : 1; }
  Integer Allocated() const { return FAllocated; }
  Integer RecordSize() const { return FRecordSize; }
  // Raises EzqException for an index outside 0..Count - 1.
  void* GetItemData(Integer AIndex) const;

 protected:
  void Grow();
  // Room for one more record; its index.
  Integer AppendRecord(const void* ARecord);
  // Exactly ACount records' room, at least; the records kept.
  void Reserve(Integer ACount);
  unsigned char* Data() const { return FData.get(); }

  Integer FCount = 0;

 private:
  Integer FAllocated = 0;
  std::unique_ptr<unsigned char[]> FData;
  Integer FDelta = 1024;
  Integer FRecordSize;
};

class TcxRectList : public TcxDataList {
  QV_CLASS(TcxRectList, TcxDataList)
 public:
  TcxRectList() : TcxDataList(sizeof(TRect)) {}
  Integer Add(const TRect& R) { return AppendRecord(&R); }
  TRect GetRect(Integer AIndex) const { return *static_cast<TRect*>(GetItemData(AIndex)); }
  void SetRect(Integer AIndex, const TRect& R) { *static_cast<TRect*>(GetItemData(AIndex)) = R; }
  TRect operator[](Integer AIndex) const { return GetRect(AIndex); }
  // An exact copy of ASource.
  void Assign(const TcxRectList* ASource);
};

// A line drawn with a brush or a plain colour.
struct TLineInfo {
  TRect Rect;
  bool IsBrush;
  union {
    TColor Color;
    TBrush* Brush;
  };
};

class TLineInfoList : public TcxDataList {
  QV_CLASS(TLineInfoList, TcxDataList)
 public:
  TLineInfoList() : TcxDataList(sizeof(TLineInfo)) {}
  // Each answers the new index, or -1 while the list is locked.
  Integer Add(const TRect& R, TBrush* ABrush);
  Integer Add(const TRect& R, TColor AColor);
  Integer Add(Integer X, Integer Y, TBrush* ABrush, Integer AHeight, Integer AWidth);
  Integer Add(Integer X, Integer Y, TColor AColor, Integer AHeight, Integer AWidth);
  const TLineInfo& GetItem(Integer AIndex) const { return *static_cast<TLineInfo*>(GetItemData(AIndex)); }
  // While locked, new lines are dropped.
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }

 private:
  Integer AddLine(const TLineInfo& AInfo);
  bool FLocked = false;
};

struct TIndentInfo {
  TRect Bounds;
  TcxViewParams ViewParams;
};

class TIndentInfoList : public TcxDataList {
  QV_CLASS(TIndentInfoList, TcxDataList)
 public:
  TIndentInfoList() : TcxDataList(sizeof(TIndentInfo)) {}
  Integer Add(const TRect& ABounds, const TcxViewParams& AViewParams);
  const TIndentInfo& GetItem(Integer AIndex) const { return *static_cast<TIndentInfo*>(GetItemData(AIndex)); }
};

struct TIndentRectInfo {
  bool IsCategory;
  TSize Size;
  TcxViewParams ViewParams;
  bool Underline;
};

class TIndentRectInfoList : public TcxDataList {
  QV_CLASS(TIndentRectInfoList, TcxDataList)
 public:
  TIndentRectInfoList() : TcxDataList(sizeof(TIndentRectInfo)) {}
  Integer Add(const TSize& ASize, bool AIsCategory, const TcxViewParams& AViewParams, bool AUnderline);
  const TIndentRectInfo& GetItem(Integer AIndex) const { return *static_cast<TIndentRectInfo*>(GetItemData(AIndex)); }
};

// One cell's share of a width: its width, the least it may have and the gap
// that follows it.
struct TScaleParams {
  Integer Width = 0;
  Integer MinWidth = 0;
  Integer FixedWidth = 0;
};

// Lays cells out side by side in a rectangle, as given or scaled to fill it;
// the last cell always ends at the rectangle's right edge.
class TRectScaler : public TObject {
  QV_CLASS(TRectScaler, TObject)
 public:
  TRectScaler();
  ~TRectScaler() override;

  void Add(Integer AWidth, Integer AMinWidth = 0, Integer AFixedWidth = 0);
  // Drops the entries and empties the scaled rectangles.
  void Clear();
  void CalcRect(const TRect& R);
  void ScaleRect(const TRect& R);

  Integer Count() const { return Integer(FItems.size()); }
  const TScaleParams& Items(Integer AIndex) const { return FItems.at(size_t(AIndex)); }
  // The sums of the widths, the least widths and the gaps.
  TScaleParams GetSummaryParam() const;
  TScaleParams SummaryParam() const { return GetSummaryParam(); }
  // The result of the last calculation.
  TcxRectList* ScaledRects() const { return FScaledRects.get(); }

 private:
  void Calculate(const TRect& R, double AScale, bool AScaled);
  std::vector<TScaleParams> FItems;
  std::unique_ptr<TcxRectList> FScaledRects;
};

// The band rectangles of the grid and the empty areas between and after them.
class TViewRects : public TObject {
  QV_CLASS(TViewRects, TObject)
 public:
  void Clear();
  TcxRectList BandRects;
  TcxRectList EmptyRects;
};

namespace cxVGridUtils {

inline Integer Max(Integer A, Integer B) { return A > B ? A : B; }
inline Integer Min(Integer A, Integer B) { return A < B ? A : B; }
// An 8 x 8 checkerboard: AColor1 where column + row is odd, AColor2 where it
// is even. The brush owns its pattern bitmap.
std::unique_ptr<TBrush> MakeCheckerBrush(TColor AColor1, TColor AColor2);

}  // namespace cxVGridUtils
