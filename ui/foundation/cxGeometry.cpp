/*
 * Implements two owner-aware value objects, a rectangle and a size, together with free functions
 * for rectangle, point and size arithmetic. The property setters build a complete candidate value
 * and hand it to SetRect or SetSize, which first normalises it, then drops it if nothing changed,
 * and only then stores it and notifies. The free functions keep no state and return new values,
 * except IntersectRects, which writes to its first argument. Rectangles are half-open throughout,
 * so the emptiness and hit tests agree.
 */
#include "ui/foundation/cxGeometry.h"

#include <algorithm>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "ui/foundation/cxClasses.h"

namespace {

const TPropInfo RectProps[] = {
    QV_PROP_INT(TcxRect, Left, 0),   QV_PROP_INT(TcxRect, Top, 0),     QV_PROP_INT(TcxRect, Right, 0),
    QV_PROP_INT(TcxRect, Bottom, 0), QV_PROP_EVENT(TcxRect, OnChange),
};

// The stored predicates pass 1 for the width and 0 for the height, matching TcxSize::GetValue, so
// a dimension of zero counts as not stored.
const TPropInfo SizeProps[] = {
    QV_PROP_INT_ND(TcxSize, Width).WithStored([](TObject* o) { return static_cast<TcxSize*>(o)->IsValueStored(1); }),
    QV_PROP_INT_ND(TcxSize, Height).WithStored([](TObject* o) { return static_cast<TcxSize*>(o)->IsValueStored(0); }),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxRect, TPersistent, RectProps)
QV_CLASS_IMPL_PUBLISHED(TcxSize, TPersistent, SizeProps)

// ---- TcxRect -----------------------------------------------------------------

void TcxRect::Assign(TPersistent* Source) {
  // Copies only the edges, through SetRect, so the adjustment hook and the change test still
  // apply; owner and handler stay as they are. A source of another type is ignored.
  if (auto* r = dynamic_cast<TcxRect*>(Source)) SetRect(r->Rect());
}

bool TcxRect::IsEmpty() const { return cxGeometry::IsRectEmpty(FRect); }
bool TcxRect::IsEqual(const TRect& ARect) const { return FRect == ARect; }
bool TcxRect::IsEqual(const TcxRect* ARect) const { return ARect && FRect == ARect->FRect; }

void TcxRect::SetRect(const TRect& Value) {
  TRect r = Value;
  // The hook runs before the comparison, so a proposal that an override turns back into the
  // current rectangle causes no notification.
  AdjustRect(r);
  if (r == FRect) return;
  FRect = r;
  FOnChange(this);
}

Integer TcxRect::GetValue(Integer AIndex) const {
  switch (AIndex) {
    case 0: return FRect.Left;
    case 1: return FRect.Top;
    case 2: return FRect.Right;
    default: return FRect.Bottom;
  }
}

void TcxRect::SetValue(Integer AIndex, Integer AValue) {
  TRect r = FRect;
  switch (AIndex) {
    case 0: r.Left = AValue; break;
    case 1: r.Top = AValue; break;
    case 2: r.Right = AValue; break;
    case 3: r.Bottom = AValue; break;
    // An unknown index changes nothing here, whereas GetValue answers it with the bottom edge.
    default: return;
  }
  SetRect(r);
}

void TcxRect::SetWidth(Integer Value) { SetRect({FRect.Left, FRect.Top, FRect.Left + Value, FRect.Bottom}); }
void TcxRect::SetHeight(Integer Value) { SetRect({FRect.Left, FRect.Top, FRect.Right, FRect.Top + Value}); }
// The corner setters keep the opposite corner fixed, so they resize rather than move: (0, 0, 10,
// 10) with top left (2, 3) becomes (2, 3, 10, 10).
void TcxRect::SetTopLeft(const TPoint& Value) { SetRect({Value.X, Value.Y, FRect.Right, FRect.Bottom}); }
void TcxRect::SetTopRight(const TPoint& Value) { SetRect({FRect.Left, Value.Y, Value.X, FRect.Bottom}); }
void TcxRect::SetBottomLeft(const TPoint& Value) { SetRect({Value.X, FRect.Top, FRect.Right, Value.Y}); }
void TcxRect::SetBottomRight(const TPoint& Value) { SetRect({FRect.Left, FRect.Top, Value.X, Value.Y}); }

// ---- TcxSize -----------------------------------------------------------------

void TcxSize::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxSize*>(Source)) {
    SetSize(s->Size());
    return;
  }
  TPersistent::Assign(Source);
}

bool TcxSize::IsEqual(const TSize& ASize) const { return FSize == ASize; }
bool TcxSize::IsEqual(TcxSize* ASize) { return ASize && FSize == ASize->Size(); }

void TcxSize::SetSize(const TSize& ASize) {
  // Clamping comes before the comparison: (-5, 7) becomes (0, 7), and nothing is reported if that
  // is already the stored size.
  const TSize s{std::max(ASize.cx, 0), std::max(ASize.cy, 0)};
  if (s == FSize) return;
  FSize = s;
  DoChange();
}

void TcxSize::SetWidth(Integer Value) {
  // Size() reads through the virtual GetValue, so an override of it also supplies the dimension
  // that is not being set.
  TSize s = Size();
  s.cx = Value;
  SetSize(s);
}

void TcxSize::SetHeight(Integer Value) {
  TSize s = Size();
  s.cy = Value;
  SetSize(s);
}

Integer TcxSize::GetValue(Integer AIndex) { return AIndex == 1 ? FSize.cx : FSize.cy; }
bool TcxSize::IsValueStored(Integer AIndex) { return GetValue(AIndex) != 0; }
void TcxSize::DoChange() { FOnChange(this); }

// ---- helpers -----------------------------------------------------------------

namespace cxGeometry {

bool IntersectRects(TRect& R, const TRect& R1, const TRect& R2) {
  // The edges are all computed before R is assigned, so R may be the same object as R1 or R2.
  R = {std::max(R1.Left, R2.Left), std::max(R1.Top, R2.Top), std::min(R1.Right, R2.Right),
       std::min(R1.Bottom, R2.Bottom)};
  // Rectangles that merely touch do not intersect: (0, 0, 10, 10) and (10, 0, 20, 10) give Left =
  // Right = 10.
  if (IsRectEmpty(R)) {
    R = TRect{};
    return false;
  }
  return true;
}

// Positive amounts push each edge outward and negative ones pull it in; nothing stops the edges
// from crossing when shrinking too far.
TRect InflateRectBy(const TRect& R, Integer DL, Integer DT, Integer DR, Integer DB) {
  return {R.Left - DL, R.Top - DT, R.Right + DR, R.Bottom + DB};
}

// Inverted rectangles count as empty too, not just those of zero width or height.
bool IsRectEmpty(const TRect& R) { return !(R.Left < R.Right && R.Top < R.Bottom); }
bool IsRectEqual(const TRect& R1, const TRect& R2) { return R1 == R2; }

TRect OffsetRectBy(const TRect& R, Integer ADeltaX, Integer ADeltaY, bool APositive) {
  if (!APositive) {
    ADeltaX = -ADeltaX;
    ADeltaY = -ADeltaY;
  }
  return {R.Left + ADeltaX, R.Top + ADeltaY, R.Right + ADeltaX, R.Bottom + ADeltaY};
}

TRect OffsetRectByPointSum(const TRect& R, const std::vector<TPoint>& APoints, bool APositive) {
  const TPoint p = PointSum(APoints);
  return OffsetRectBy(R, p.X, p.Y, APositive);
}

// Right and bottom edges are outside, so a point on the border shared by two adjacent rectangles
// belongs to just one of them.
bool IsPointInRect(const TRect& R, Integer X, Integer Y) {
  return R.Left <= X && X < R.Right && R.Top <= Y && Y < R.Bottom;
}

TRect TransposeRect(const TRect& R) { return {R.Top, R.Left, R.Bottom, R.Right}; }
TRect RectFromPoints(const TPoint& ATopLeft, const TPoint& ABottomRight) {
  return {ATopLeft.X, ATopLeft.Y, ABottomRight.X, ABottomRight.Y};
}

TRect SetRectLeftAndWidth(const TRect& R, Integer ALeft, Integer AWidth) {
  return {ALeft, R.Top, ALeft + AWidth, R.Bottom};
}

// With R = (0, 0, 10, 10), width 5 gives left 2 and right 7, the odd pixel falling on the right. A
// width of 15 gives -2 to 13, overhanging both sides.
TRect CenterSizeInRect(const TRect& R, Integer AWidth, Integer AHeight) {
  // Integer division truncates toward zero, as the layout code expects.
  const Integer l = (R.Left + R.Right - AWidth) / 2;
  const Integer t = (R.Top + R.Bottom - AHeight) / 2;
  return {l, t, l + AWidth, t + AHeight};
}

TPoint NegatePoint(const TPoint& P) { return {-P.X, -P.Y}; }

TPoint OffsetPointBy(const TPoint& P, Integer ADeltaX, Integer ADeltaY, bool APositive) {
  return APositive ? TPoint{P.X + ADeltaX, P.Y + ADeltaY} : TPoint{P.X - ADeltaX, P.Y - ADeltaY};
}

TPoint MakePoint(Integer X, Integer Y) { return {X, Y}; }

TPoint PointSum(const std::vector<TPoint>& APoints) {
  TPoint sum;
  for (const TPoint& p : APoints) {
    sum.X += p.X;
    sum.Y += p.Y;
  }
  return sum;
}

bool IsSizeEqual(const TSize& S1, const TSize& S2) { return S1 == S2; }

Integer RangeMidpoint(Integer ABound1, Integer ABound2) { return MidpointOf(ABound1, ABound2); }

// The leading :: is needed because this function hides the global one of the same name. The second
// callback undoes the registration made by the first.
void RegisterUnit() {
  ::RegisterUnit(
      u"cxGeometry", [] { ::RegisterClass(TcxRect::StaticClass()); },
      [] { ::UnRegisterClass(TcxRect::StaticClass()); });
}

}  // namespace cxGeometry
