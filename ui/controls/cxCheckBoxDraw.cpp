// Drawing one check box: from a glyph strip, through a skin painter, through
// the theme, or with the library's own frame and content; and the shared
// check-mark mask taken from the system's check-box bitmap.

#include <algorithm>
#include <memory>

#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "ui/controls/cxCheckBox.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxCheckBox {

namespace {

constexpr int kCheckBoxThemePart = 3;  // BP_CHECKBOX
// Paints the brush where the source is black and keeps the destination where it is white.
constexpr DWORD kMaskedBrushRop = 0xB8074A;

// One mask for all check boxes, owned here. While it is null, DrawCheckMark returns without
// drawing.
std::unique_ptr<TBitmap> gCheckMask;

// A negative D enlarges the rectangle: with D = -2 each edge moves 2 pixels outwards.
TRect CheckDrawShrink(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

TcxButtonState CheckDrawButtonState(TcxEditCheckState AState) {
  switch (AState) {
    case ecsHot: return cxbsHot;
    case ecsPressed: return cxbsPressed;
    case ecsDisabled: return cxbsDisabled;
    default: return cxbsNormal;
  }
}

TcxCustomLookAndFeelPainter* StandardCheckPainter() {
  return cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
}

// The clip region of a DC kept across a drawing step, and put back even
// when there was none.
class TCheckDrawClipSaver {
 public:
  // GetClipRgn copies into a region that must already exist, hence the empty one created first.
  explicit TCheckDrawClipSaver(HDC ADC) : FDC(ADC), FRegion(CreateRectRgn(0, 0, 0, 0)) {
    // Only 1 means that a clip region was copied; 0 stands for none and -1 for an error, and both
    // leave FHad false.
    FHad = GetClipRgn(ADC, FRegion) == 1;
  }
  ~TCheckDrawClipSaver() {
    // SelectClipRgn works on a copy, so the region can be deleted right after. Passing null
    // removes the clipping, which restores a DC that had none.
    SelectClipRgn(FDC, FHad ? FRegion : nullptr);
    DeleteObject(FRegion);
  }

 private:
  HDC FDC;
  HRGN FRegion;
  bool FHad = false;
};

}  // namespace

// Four looks per state, counted from 1: state ordinal 2 with ecsDisabled (3) gives 2 * 4 + 3 + 1 =
// 12, the last one.
Integer GetThemeCheckState(TcxCheckBoxState AState, TcxEditCheckState ACheckState) {
  return Integer(AState) * 4 + Integer(ACheckState) + 1;
}

// Only the pressed look has cells of its own; hot and disabled share the normal ones. The state
// ordinal picks the cell within its group.
Integer GetCheckGlyphIndex(TcxCheckBoxState AState, TcxEditCheckState ACheckState, bool AGrayedCells,
                           Integer AGlyphCount) {
  Integer perRow = 3;
  // Two cells per group apply only without grayed cells and with an even count not divisible by 3.
  // A strip of 4 then puts pressed state 1 at 1 + 2 = 3, while a strip of 6 always counts as
  // groups of three.
  if (!AGrayedCells && AGlyphCount % 3 != 0 && AGlyphCount % 2 == 0) perRow = 2;
  Integer index = Integer(AState);
  if (ACheckState == ecsPressed) index += perRow;
  if (index < AGlyphCount || index < perRow) return index;
  // The strip has no pressed cells, so the normal one is used: with 3 cells, pressed state 1 gives
  // index 4, and 4 % 3 = 1.
  return index % perRow;
}

bool HasUsableGlyph(TBitmap* AGlyph, Integer AGlyphCount) {
  return AGlyphCount > 0 && AGlyph && cxGraphics::IsGraphicPresent(AGlyph);
}

Integer CalculateCheckBorderOffset(TcxEditBorderStyle ABorderStyle, bool ANativeStyle, bool AHasGlyph,
                                   TcxCustomLookAndFeelPainter* APainter) {
  if (ANativeStyle || AHasGlyph || APainter) return 0;
  // Padding and frame always add up to 2 pixels: a 1-pixel border leaves an offset of 1.
  // DrawCheckContent relies on this when it shrinks by 2 whatever the style. The cast needs both
  // border enums to keep the same order.
  return 2 - cxContainer::GetStandardContainerBorderWidth(TcxContainerBorderStyle(ABorderStyle));
}

TSize CalculateCheckSize(TcxCanvas*, bool ANativeStyle, TBitmap* AGlyph, Integer AGlyphCount,
                         TcxCustomLookAndFeelPainter* APainter) {
  // A usable strip outranks any painter, as it does in DrawCheckBox, so measuring and drawing
  // agree. A strip 78 wide and 13 high with 6 cells gives 13 by 13.
  if (HasUsableGlyph(AGlyph, AGlyphCount)) return TSize{AGlyph->Width() / AGlyphCount, AGlyph->Height()};
  if (!APainter) {
    // The native painter is not registered yet: the standard one answers for it.
    if (cxContainer::ShouldUseThemes(ANativeStyle, totButton))
      APainter = cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsNative);
    if (!APainter) APainter = StandardCheckPainter();
  }
  return APainter->CheckButtonSize();
}

void DrawGlyphCheck(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                    TBitmap* AGlyph, Integer AGlyphCount, TColor ABackgroundColor, bool AGrayedCells) {
  const Integer index = GetCheckGlyphIndex(AState, ACheckState, AGrayedCells, AGlyphCount);
  auto cell = std::make_unique<TBitmap>();
  // Works on a copy, because the resize that follows would otherwise change the caller's strip.
  cell->Assign(AGlyph);
  cell->SetSize(R.Width(), R.Height());
  // With 13-pixel cells, index 4 starts at 4 * 13 = 52. The row below centres vertically when the
  // strip is taller than R.
  const Integer left = index * (AGlyph->Width() / AGlyphCount);
  const Integer top = (AGlyph->Height() - R.Height()) / 2;
  cell->Canvas()->CopyRect(TRect{0, 0, R.Width(), R.Height()}, AGlyph->Canvas(),
                           TRect{left, top, left + R.Width(), top + R.Height()});
  // clNone means that no background is wanted and is passed on as it is; other colours are
  // resolved to RGB first.
  const TColor background = ABackgroundColor == clNone ? clNone : ColorToRGB(ABackgroundColor);
  cxEditUtils::DrawEditGlyph(ACanvas, R.Left, R.Top, nullptr, background, ACheckState != ecsDisabled, cell.get());
}

void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                    TcxEditBorderStyle ABorderStyle, bool ANativeStyle, TColor& ABorderColor, TColor ABackgroundColor,
                    bool ADrawBackground, bool AIsDesigning, bool AFocused) {
  if (ANativeStyle) {
    if (HTHEME theme = zqThemeManager::GetThemeHandle(totButton))
      zqUxTheme::CallDrawThemeBackground(theme, ACanvas->Handle(), kCheckBoxThemePart,
                                         GetThemeCheckState(AState, ACheckState), R);
    // The theme part already contains frame and mark, so the steps below are skipped, and
    // DrawCheckContent returns at once for the same flag.
    return;
  }
  TRect r = R;
  const Integer offset = CalculateCheckBorderOffset(ABorderStyle, false, false, nullptr);
  // Fills the ring between the outer edge and the frame, which neither the frame nor the content
  // would cover.
  if (ADrawBackground && offset > 0) ACanvas->FrameRect(r, ABackgroundColor, offset);
  r = CheckDrawShrink(r, offset);
  switch (ABorderStyle) {
    case ebsNone: break;
    case ebsSingle: ACanvas->FrameRect(r, ABorderColor); break;
    case ebsThick: ACanvas->FrameRect(r, ABorderColor, 2); break;
    case ebsFlat:
      ACanvas->DrawEdge(r, true, true);
      ACanvas->FrameRect(CheckDrawShrink(r, 1), clBtnFace);
      break;
    case ebs3D:
      ACanvas->DrawEdge(r, true, true);
      ACanvas->DrawComplexFrame(CheckDrawShrink(r, 1), cl3DDkShadow, cl3DLight);
      break;
    case ebsUltraFlat:
    case ebsOffice11: {
      const bool office11 = ABorderStyle == ebsOffice11;
      // The Office 11 look at rest uses the text colour. Hot, pressed, focused and design-time
      // boxes get the highlight colour, and disabled ones the shadow colour. The choice is written
      // back through ABorderColor, replacing what the caller passed.
      if (office11 && ACheckState == ecsNormal && !AIsDesigning && !AFocused)
        ABorderColor = clBtnText;
      else if (ACheckState == ecsHot || ACheckState == ecsPressed || (AIsDesigning && ACheckState != ecsDisabled) ||
               (ACheckState == ecsNormal && AFocused))
        ABorderColor = cxEditUtils::GetHighlightBorderColor(office11);
      else
        ABorderColor = clBtnShadow;
      ACanvas->FrameRect(r, ABorderColor);
      break;
    }
  }
}

// A grayed state under nssUnchecked should be turned into cbsUnchecked beforehand, as DrawCheckBox
// does; the enabled branch here would give it a check.
UINT SystemCheckContentFlags(TcxCheckBoxState AState, TcxEditCheckState ACheckState, TcxEditBorderStyle ABorderStyle,
                             TcxCheckBoxNullValueShowingStyle ANullStyle) {
  UINT flags = DFCS_BUTTONCHECK;
  if (ACheckState == ecsDisabled) {
    flags |= DFCS_PUSHED | DFCS_BUTTON3STATE;
    if (AState == cbsUnchecked || (AState == cbsGrayed && ANullStyle != nssGrayedChecked))
      flags |= DFCS_INACTIVE;
    else
      flags |= DFCS_CHECKED;
  } else {
    if (AState == cbsChecked) flags |= DFCS_CHECKED;
    if (AState == cbsGrayed) flags |= DFCS_BUTTON3STATE | (ANullStyle == nssInactive ? DFCS_INACTIVE : DFCS_CHECKED);
    if (ACheckState == ecsPressed) flags |= DFCS_PUSHED;
  }
  if (ABorderStyle != ebs3D) flags |= DFCS_FLAT;
  return flags;
}

void DrawSystemCheckContent(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                            TcxEditBorderStyle ABorderStyle, TcxCheckBoxNullValueShowingStyle ANullStyle) {
  HDC dc = ACanvas->Handle();
  TCheckDrawClipSaver saver(dc);
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
  // DrawFrameControl draws a whole box with its border. Enlarging by 2 restores the outer size,
  // and the clip to R cuts that border away, leaving the frame already drawn by DrawCheckFrame
  // intact.
  RECT outer = CheckDrawShrink(R, -2);
  DrawFrameControl(dc, &outer, DFC_BUTTON, SystemCheckContentFlags(AState, ACheckState, ABorderStyle, ANullStyle));
}

TColor GetCheckContentColor(TcxCheckBoxState AState, TcxEditCheckState ACheckState, TcxEditBorderStyle ABorderStyle,
                            TcxCheckBoxNullValueShowingStyle ANullStyle) {
  switch (ACheckState) {
    // The dimmed face of nssInactive shows only in this look; hot and pressed colours take its
    // place.
    case ecsNormal: return AState == cbsGrayed && ANullStyle == nssInactive ? clBtnFace : clWindow;
    case ecsHot:
    case ecsPressed: return cxEditUtils::GetButtonStateColor(ACheckState == ecsPressed, ABorderStyle == ebsOffice11);
    default: return clBtnFace;
  }
}

void DrawFlatCheckContent(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                          TcxEditBorderStyle ABorderStyle, TcxCheckBoxNullValueShowingStyle ANullStyle) {
  ACanvas->FillRect(R, GetCheckContentColor(AState, ACheckState, ABorderStyle, ANullStyle));
  if (AState == cbsChecked)
    DrawCheckMark(ACanvas, R, ACheckState == ecsDisabled ? clBtnShadow : clBtnText);
  else if (AState == cbsGrayed && ANullStyle == nssGrayedChecked)
    DrawCheckMark(ACanvas, R, clBtnShadow);
}

void DrawCheckContent(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                      TcxEditBorderStyle ABorderStyle, bool ANativeStyle, TcxCheckBoxNullValueShowingStyle ANullStyle) {
  if (ANativeStyle) return;
  const TRect content = CheckDrawShrink(R, 2);
  if (ABorderStyle == ebsUltraFlat || ABorderStyle == ebsOffice11)
    DrawFlatCheckContent(ACanvas, content, AState, ACheckState, ABorderStyle, ANullStyle);
  else
    DrawSystemCheckContent(ACanvas, content, AState, ACheckState, ABorderStyle, ANullStyle);
}

// R is the content rectangle, while the mask covers the whole box. The blit therefore starts 2
// pixels up and left, and the clip keeps it inside R.
void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  if (!gCheckMask) return;
  HDC dc = ACanvas->Handle();
  TCheckDrawClipSaver saver(dc);
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(AColor);
  // BitBlt takes its colour from the brush selected in the DC, so it is selected by hand and the
  // old one is put back afterwards.
  HGDIOBJ oldBrush = SelectObject(dc, ACanvas->Brush()->Handle());
  BitBlt(dc, R.Left - 2, R.Top - 2, gCheckMask->Width(), gCheckMask->Height(), gCheckMask->Canvas()->Handle(), 0, 0,
         kMaskedBrushRop);
  SelectObject(dc, oldBrush);
}

void DrawCheckBox(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                  TBitmap* AGlyph, Integer AGlyphCount, TcxEditBorderStyle ABorderStyle, bool ANativeStyle,
                  TColor ABorderColor, TColor ABackgroundColor, bool ADrawBackground, bool AIsDesigning, bool AFocused,
                  bool AGrayedCells, TcxCustomLookAndFeelPainter* APainter,
                  TcxCheckBoxNullValueShowingStyle ANullStyle) {
  if (!ADrawBackground) ABackgroundColor = clNone;
  // Done before choosing a drawing path, so strip, painter, theme and own drawing all treat such a
  // box as unchecked.
  if (AState == cbsGrayed && ANullStyle == nssUnchecked) AState = cbsUnchecked;
  if (HasUsableGlyph(AGlyph, AGlyphCount)) {
    DrawGlyphCheck(ACanvas, R, AState, ACheckState, AGlyph, AGlyphCount, ABackgroundColor, AGrayedCells);
  } else if (APainter) {
    if (ADrawBackground) ACanvas->FillRect(R, ABackgroundColor);
    APainter->DrawCheckButton(ACanvas, R, CheckDrawButtonState(ACheckState), AState);
  } else {
    DrawCheckFrame(ACanvas, R, AState, ACheckState, ABorderStyle, ANativeStyle, ABorderColor, ABackgroundColor,
                   ADrawBackground, AIsDesigning, AFocused);
    DrawCheckContent(ACanvas, R, AState, ACheckState, ABorderStyle, ANativeStyle, ANullStyle);
  }
}

// ---- the mask ----

void PrepareCheckMask(HBITMAP ABitmap) {
  // The width serves as the column step in the system bitmap. At a width of 13, mask pixel 5
  // compares columns 18 and 5 of the same row: equal gives white, different gives black.
  const TSize size = StandardCheckPainter()->CheckButtonSize();
  gCheckMask = std::make_unique<TBitmap>();
  gCheckMask->SetPixelFormat(pf24bit);
  gCheckMask->SetSize(size.cx, size.cy);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ABitmap);
  HDC mask = gCheckMask->Canvas()->Handle();
  for (Integer y = 0; y < size.cy; ++y)
    for (Integer x = 0; x < size.cx; ++x)
      SetPixel(mask, x, y, GetPixel(dc, x + size.cx, y) == GetPixel(dc, x, y) ? 0xFFFFFF : 0);
  // A bitmap cannot be deleted while selected into a DC, so it is released here before
  // LoadCheckMask deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
}

void LoadCheckMask() {
  // A null instance asks for a bitmap predefined by the system. If it cannot be loaded, the mask
  // is left as it was.
  HBITMAP bitmap = LoadBitmapW(HINSTANCE(nullptr), int(OBM_CHECKBOXES));
  if (!bitmap) return;
  PrepareCheckMask(bitmap);
  DeleteObject(bitmap);
}

void FreeCheckMask() { gCheckMask.reset(); }

TBitmap* CheckMask() { return gCheckMask.get(); }

}  // namespace cxCheckBox
