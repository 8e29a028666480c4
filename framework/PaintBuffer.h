// Painting through an off-screen bitmap: the update rectangle is erased and
// painted in memory, then copied in one go, so nothing flickers between the two.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

class TWinControl;

namespace qvPaintBuffer {
// Erases ARect of AControl's window (WM_ERASEBKGND) into a memory bitmap,
// lets APaint draw into it (same coordinates as ADC) and copies it to ADC.
void PaintOffScreen(TWinControl* AControl, HDC ADC, const TRect& ARect, const std::function<void(HDC)>& APaint);
}  // namespace qvPaintBuffer
