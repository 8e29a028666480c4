#pragma once
// Helpers of the extended editors: turning a canvas font by an angle.

#include "core/Types.h"

class TcxCanvas;
class TFont;

namespace cxExtEditUtils {

// The canvas takes AFont, turned by AAngle degrees counter-clockwise when it
// is a TrueType font; answers whether it is one.
bool SetCanvasFontAngle(TcxCanvas* ACanvas, TFont* AFont, Integer AAngle);
// Whether the canvas's font is TrueType. Every face here is; tests replace
// the check to reach the other branch.
bool IsTrueTypeFont(TcxCanvas* ACanvas);
using TIsTrueTypeFontCheck = bool (*)(TcxCanvas* ACanvas);
void SetTrueTypeFontCheck(TIsTrueTypeFontCheck ACheck);

}  // namespace cxExtEditUtils
