#pragma once
// Streamable rectangle and size objects that components publish (margins,
// offsets, image sizes), reporting real changes through OnChange, and the
// value helpers on rectangles, points and sizes that the drawing code uses.

#include <vector>

#include "core/Classes.h"

// Left, top, right and bottom edges; Right and Bottom are exclusive.
class TcxRect : public TPersistent {
  QV_CLASS(TcxRect, TPersistent)
 public:
  explicit TcxRect(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }

  bool IsEmpty() const;
  bool IsEqual(const TRect& ARect) const;
  bool IsEqual(const TcxRect* ARect) const;

  TRect Rect() const { return FRect; }
  void SetRect(const TRect& Value);
  // 0 Left, 1 Top, 2 Right, anything else Bottom.
  Integer GetValue(Integer AIndex) const;
  void SetValue(Integer AIndex, Integer AValue);

  Integer Left() const { return GetValue(0); }
  void SetLeft(Integer Value) { SetValue(0, Value); }
  Integer Top() const { return GetValue(1); }
  void SetTop(Integer Value) { SetValue(1, Value); }
  Integer Right() const { return GetValue(2); }
  void SetRight(Integer Value) { SetValue(2, Value); }
  Integer Bottom() const { return GetValue(3); }
  void SetBottom(Integer Value) { SetValue(3, Value); }

  Integer Width() const { return FRect.Right - FRect.Left; }
  void SetWidth(Integer Value);
  Integer Height() const { return FRect.Bottom - FRect.Top; }
  void SetHeight(Integer Value);
  TPoint TopLeft() const { return {FRect.Left, FRect.Top}; }
  void SetTopLeft(const TPoint& Value);
  TPoint TopRight() const { return {FRect.Right, FRect.Top}; }
  void SetTopRight(const TPoint& Value);
  TPoint BottomLeft() const { return {FRect.Left, FRect.Bottom}; }
  void SetBottomLeft(const TPoint& Value);
  TPoint BottomRight() const { return {FRect.Right, FRect.Bottom}; }
  void SetBottomRight(const TPoint& Value);
  // Direct access to the stored rectangle: no adjustment, no notification.
  TRect& Data() { return FRect; }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  // Sees every proposed rectangle before it is stored.
  virtual void AdjustRect(TRect& ARect) { (void)ARect; }

 private:
  TPersistent* FOwner;
  TRect FRect{};
  TNotifyEvent FOnChange;
};

// Width (cx) and height (cy), never negative.
class TcxSize : public TPersistent {
  QV_CLASS(TcxSize, TPersistent)
 public:
  explicit TcxSize(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }

  bool IsEmpty() const { return FSize.cx == 0 && FSize.cy == 0; }
  bool IsEqual(const TSize& ASize) const;
  bool IsEqual(TcxSize* ASize);

  TSize Size() { return {GetValue(1), GetValue(0)}; }
  virtual void SetSize(const TSize& ASize);
  Integer Width() { return GetValue(1); }
  void SetWidth(Integer Value);
  Integer Height() { return GetValue(0); }
  void SetHeight(Integer Value);
  TSize& Data() { return FSize; }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

  // 1 = width, 0 = height.
  virtual Integer GetValue(Integer AIndex);
  virtual bool IsValueStored(Integer AIndex);

 protected:
  virtual void DoChange();

 private:
  TPersistent* FOwner;
  TSize FSize{};
  TNotifyEvent FOnChange;
};

namespace cxGeometry {

// False, and R = (0, 0, 0, 0), when the intersection is empty.
bool IntersectRects(TRect& R, const TRect& R1, const TRect& R2);
TRect InflateRectBy(const TRect& R, Integer DL, Integer DT, Integer DR, Integer DB);
bool IsRectEmpty(const TRect& R);
bool IsRectEqual(const TRect& R1, const TRect& R2);
TRect OffsetRectBy(const TRect& R, Integer ADeltaX, Integer ADeltaY, bool APositive = true);
TRect OffsetRectByPointSum(const TRect& R, const std::vector<TPoint>& APoints, bool APositive = true);
bool IsPointInRect(const TRect& R, Integer X, Integer Y);
TRect TransposeRect(const TRect& R);
TRect RectFromPoints(const TPoint& ATopLeft, const TPoint& ABottomRight);
TRect SetRectLeftAndWidth(const TRect& R, Integer ALeft, Integer AWidth);
TRect CenterSizeInRect(const TRect& R, Integer AWidth, Integer AHeight);
TPoint NegatePoint(const TPoint& P);
TPoint OffsetPointBy(const TPoint& P, Integer ADeltaX, Integer ADeltaY, bool APositive = true);
TPoint MakePoint(Integer X, Integer Y);
TPoint PointSum(const std::vector<TPoint>& APoints);
bool IsSizeEqual(const TSize& S1, const TSize& S2);
// The middle of a range, rounded toward minus infinity (MidpointOf of cxClasses).
Integer RangeMidpoint(Integer ABound1, Integer ABound2);

// Registers TcxRect for creation by name at start-up; a second call does nothing.
void RegisterUnit();

}  // namespace cxGeometry
