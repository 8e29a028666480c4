// Font rotation for the extended editors.

#include "ui/controls/cxExtEditUtils.h"

#include "framework/Graphics.h"
#include "platform/WinText.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/cxGraphics.h"

namespace cxExtEditUtils {

namespace {

// Reads the metrics of the font now selected in the canvas; a failed query counts as not TrueType.
bool PlatformTrueTypeCheck(TcxCanvas* ACanvas) {
  TEXTMETRICW metrics{};
  return GetTextMetrics(ACanvas->Handle(), &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

TIsTrueTypeFontCheck gTrueTypeCheck = &PlatformTrueTypeCheck;

}  // namespace

bool IsTrueTypeFont(TcxCanvas* ACanvas) { return gTrueTypeCheck(ACanvas); }

// Null puts the platform check back, so the pointer stays callable.
void SetTrueTypeFontCheck(TIsTrueTypeFontCheck ACheck) { gTrueTypeCheck = ACheck ? ACheck : &PlatformTrueTypeCheck; }

bool SetCanvasFontAngle(TcxCanvas* ACanvas, TFont* AFont, Integer AAngle) {
  ACanvas->SetFont(AFont);
  const bool trueType = IsTrueTypeFont(ACanvas);
  // Folds the angle into 0 to 359: -90 gives 270, 450 gives 90, and 360 gives 0, which skips the
  // rotation.
  const Integer angle = ((AAngle % 360) + 360) % 360;
  if (trueType && angle != 0) {
    LOGFONTW logFont{};
    if (cxEditUtils::GetCanvasLogFont(ACanvas, logFont)) {
      // LOGFONT counts in tenths of a degree, so 90 is stored as 900.
      logFont.lfEscapement = angle * 10;
      logFont.lfOrientation = angle * 10;
      cxEditUtils::SetCanvasFontFromLogFont(ACanvas, logFont);
    }
  }
  return trueType;
}

}  // namespace cxExtEditUtils
