// TcxRegion: one owned region handle.

#include "platform/WinGdi.h"
#include "ui/foundation/cxGraphics.h"

// Owns one GDI region handle and wraps the calls on it. The constructors create or adopt the
// handle, the destructor deletes it, and the canvas uses Combine and Offset to build clip regions.
QV_CLASS_IMPL(TcxRegion, TObject)

TcxRegion::TcxRegion() : FHandle(CreateRectRgn(0, 0, 0, 0)) {}
// Takes ownership: the caller must not delete AHandle afterwards.
TcxRegion::TcxRegion(HRGN AHandle) : FHandle(AHandle) {}
TcxRegion::TcxRegion(const TRect& ABounds) : FHandle(CreateRectRgnIndirect(&ABounds)) {}
TcxRegion::TcxRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
    : FHandle(CreateRectRgn(ALeft, ATop, ARight, ABottom)) {}

TcxRegion::~TcxRegion() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

TcxRegion* TcxRegion::CreateRoundCorners(const TRect& ABounds, Integer AWidthEllepse, Integer AHeightEllepse) {
  return CreateRoundCorners(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom, AWidthEllepse, AHeightEllepse);
}

TcxRegion* TcxRegion::CreateRoundCorners(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom,
                                         Integer AWidthEllepse, Integer AHeightEllepse) {
  // Left and top move in by one, so (0, 0, 10, 10) is created from (1, 1, 10, 10). The caller owns
  // the result.
  return new TcxRegion(CreateRoundRectRgn(ALeft + 1, ATop + 1, ARight, ABottom, AWidthEllepse, AHeightEllepse));
}

bool TcxRegion::IsEmpty() const {
  TRect r;
  return !FHandle || GetRgnBox(FHandle, &r) == NULLREGION;
}

// A missing handle and an empty region both give a zero rectangle.
TRect TcxRegion::BoundsRect() const {
  TRect r;
  if (!FHandle || GetRgnBox(FHandle, &r) == NULLREGION) return TRect{};
  return r;
}

void TcxRegion::Combine(TcxRegion* ARegion, TcxRegionOperation AOperation, bool ADestroyRegion) {
  // Indexed by AOperation, so the order must follow the enumeration.
  static const int modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  if (ARegion) {
    if (AOperation == roSet)
      CombineRgn(FHandle, ARegion->Handle(), nullptr, RGN_COPY);
    else
      CombineRgn(FHandle, FHandle, ARegion->Handle(), modes[AOperation]);
  }
  // The operand is freed after its use; the caller's pointer is then dead.
  if (ADestroyRegion) delete ARegion;
}

bool TcxRegion::IsEqual(const TcxRegion* ARegion) const {
  if (!ARegion) return false;
  // Two empty regions are equal even when a handle is missing.
  return (IsEmpty() && ARegion->IsEmpty()) || EqualRgn(FHandle, ARegion->Handle());
}

bool TcxRegion::IsEqual(HRGN ARegionHandle) const { return EqualRgn(FHandle, ARegionHandle); }

void TcxRegion::Offset(Integer DX, Integer DY) { OffsetRgn(FHandle, DX, DY); }
bool TcxRegion::PtInRegion(Integer X, Integer Y) const { return ::PtInRegion(FHandle, X, Y); }
// True when some part of R lies inside, not just when the whole does.
bool TcxRegion::RectInRegion(const TRect& R) const { return ::RectInRegion(FHandle, &R); }
