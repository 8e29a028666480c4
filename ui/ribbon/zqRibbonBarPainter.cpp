// The groups' bar painter.

#include "ui/ribbon/zqRibbonBarPainter.h"

#include <algorithm>

#include "ui/bars/zqBarItemControls.h"
#include "ui/ribbon/form/zqRibbonSkinBridge.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbon.h"

// Paints the ribbon's group bars by feeding the ribbon's skin, through a bridge, to the general
// skinned painter. It adds button states for the 2010 style, separator sizes taken from the
// ribbon's colour scheme, and the geometry of a collapsed group. That geometry rests on one ratio,
// from which both the caption bounds and the glyph frame are scaled, so the two stay in step when
// the group's height changes.
QV_CLASS_IMPL(TzqRibbonBarPainter, TzqBarSkinnedPainter)

TzqRibbonBarPainterSkinSource::TzqRibbonBarPainterSkinSource(TzqCustomRibbon* ARibbon)
    : FBridge(new TzqRibbonSkinBridge(ARibbon)) {}

// Defined here because the header only forward-declares the bridge, and unique_ptr needs the
// complete type to delete it.
TzqRibbonBarPainterSkinSource::~TzqRibbonBarPainterSkinSource() = default;

// The skin source is the first base, so the bridge is built before its pointer goes to the skinned
// painter and is destroyed after that painter.
TzqRibbonBarPainter::TzqRibbonBarPainter(TzqCustomRibbon* ARibbon)
    : TzqRibbonBarPainterSkinSource(ARibbon), TzqBarSkinnedPainter(FBridge.get()), FRibbon(ARibbon) {}

TzqRibbonBarPainter::~TzqRibbonBarPainter() = default;

TRect TzqRibbonBarPainter::ContentOffsets(Integer APart) { return FBridge->GetPartContentOffsets(APart); }

Integer TzqRibbonBarPainter::CalcButtonPartState(TzqBarButtonLikeControlDrawParams* P, Integer APartIndex) {
  if (FRibbon->Style() != rs2010 || P->IsCustomizing) return TzqBarSkinnedPainter::CalcButtonPartState(P, APartIndex);
  if (APartIndex == 0) {
    if (P->IsPressed) return 4;
    if (P->Downed) {
      if (P->DroppedDown) return 3;
      // A checked button that is not dropped down gets 7 when this part is hot, or when it is
      // selected by key and is no drop-down; otherwise it gets 6.
      return P->HotPartIndex == 0 || (P->SelectedByKey && !P->IsDropDown) ? 7 : 6;
    }
    if (P->DroppedDown) return 5;
    return zqBar::SkinnedPartState(P, 0);
  }
  if (APartIndex == 1) {
    if (P->DroppedDown) return 5;
    if (P->Downed && !P->SelectedByKey && P->HotPartIndex != 1) return 6;
    return zqBar::SkinnedPartState(P, 1);
  }
  return 0;
}

Integer TzqRibbonBarPainter::SubMenuControlBeginGroupSize() {
  TzqCustomRibbonSkin* skin = FRibbon ? FRibbon->ColorScheme() : nullptr;
  return skin ? skin->GetMenuSeparatorSize() : TzqBarSkinnedPainter::SubMenuControlBeginGroupSize();
}

Integer TzqRibbonBarPainter::SubMenuGetSeparatorSize() {
  TzqCustomRibbonSkin* skin = FRibbon ? FRibbon->ColorScheme() : nullptr;
  return skin ? skin->GetMenuSeparatorSize() : TzqBarSkinnedPainter::SubMenuGetSeparatorSize();
}

void TzqRibbonBarPainter::CalculateCollapsedGroupProportions(Integer& ANumerator, Integer& ADenominator) {
  const Integer S = GetSmallIconSize();
  const TRect o1000 = ContentOffsets(1000);
  const TRect o1001 = ContentOffsets(1001);
  // With small icons of 16, rows of 22 and offsets of 2 on each side of both parts, the ratio is
  // 27 / 82: a frame of 20 with gaps of 3 and 4, over three rows plus 18 less the bottom offset.
  ANumerator = o1001.Top + o1001.Bottom + S + 3 + 4;
  ADenominator = o1000.Top + 3 * GetButtonHeight(S, 16) + 14 + 4 - (o1000.Top + o1000.Bottom);
}

TRect TzqRibbonBarPainter::GetCollapsedGroupCaptionBounds(const TRect& R) {
  const TRect o = ContentOffsets(1000);
  TRect K{R.Left + o.Left + 1, R.Top + o.Top, R.Right - o.Right - 1, R.Bottom - o.Bottom};
  Integer n = 0, d = 0;
  CalculateCollapsedGroupProportions(n, d);
  if (d != 0) K.Top += K.Height() * n / d;
  return K;
}

Integer TzqRibbonBarPainter::GetCollapsedGroupGlyphFrameSize(Integer AControlHeight) {
  const TRect o1000 = ContentOffsets(1000);
  const TRect o1001 = ContentOffsets(1001);
  Integer n = 0, d = 0;
  CalculateCollapsedGroupProportions(n, d);
  const Integer H = AControlHeight - o1000.Top - o1000.Bottom;
  return d != 0 ? (GetSmallIconSize() + o1001.Top + o1001.Bottom) * H / d : 0;
}

TSize TzqRibbonBarPainter::GetGroupGlyphSize(TSize AGlyph) {
  const Integer S = GetSmallIconSize();
  if (AGlyph.cx <= 0 || AGlyph.cy <= 0) return {S, S};
  if (AGlyph.cx <= S && AGlyph.cy <= S) return AGlyph;
  // The longer side becomes S and the other follows: with S = 16, a 32x16 glyph gives 16x8 and a
  // 24x48 one gives 8x16.
  if (AGlyph.cx >= AGlyph.cy) return {S, AGlyph.cy * S / AGlyph.cx};
  return {AGlyph.cx * S / AGlyph.cy, S};
}

void TzqRibbonBarPainter::PrepareCollapsedGroupDrawParams(TzqBarButtonLikeControlDrawParams* P, Integer AState) {
  // The parameters are shared by every group: a group drawn pressed must not
  // leave the next one pressed.
  switch (AState) {
    case 0:
      P->IsPressed = false;
      P->HotPartIndex = -1;
      break;
    case 2:
      P->IsPressed = false;
      P->HotPartIndex = 0;
      break;
    case 4:
      P->HotPartIndex = 0;
      P->IsPressed = true;
      break;
    default:  // keyboard-selected: as it stands
      break;
  }
  P->IsDropDown = true;
  P->SetViewSize(cvsLarge);
  P->Enabled = true;
  P->CanSelect = true;
}
