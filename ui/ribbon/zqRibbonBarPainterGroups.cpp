// The groups' bar painter and the group windows: frames, collapsed groups
// and the measures the group layout takes.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonGroupBar.h"

namespace zqRibbonBarPainterGroups {

// Measures and draws the ribbon's group windows, telling collapsed groups from the rest by a cast
// to the group control. A collapsed group has no frame offsets and is painted in two passes, the
// background and then the button with its caption, glyph frame and glyph. Other bars go to the
// skinned painter, unless a group is fading and the fader's frame is drawn instead. Captions are
// measured and drawn through one kept set of draw parameters, which borrows a shared canvas and
// must give it up after each use.
TzqRibbonGroupBarControl* AsGroup(TCustomzqBarControl* AControl) {
  return dynamic_cast<TzqRibbonGroupBarControl*>(AControl);
}

// AText's extent in AFont, measured on a memory DC.
TSize TextSize(TFont* AFont, const String& AText) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, AFont->Handle());
  SIZE size{0, 0};
  // An empty text is measured as a sample, so callers that need only a line height can pass an
  // empty string; the width then comes back as 0.
  const String text = AText.empty() ? String(u"Wg") : AText;
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  // The font's handle belongs to AFont, so it is taken out of the DC before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return TSize{AText.empty() ? 0 : size.cx, size.cy};
}

}  // namespace zqRibbonBarPainterGroups

TRect TzqRibbonBarPainter::GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle ADockingStyle, bool AHasSizeGrip,
                                                    TCustomzqBarControl* AControl) {
  // A null ABar, or one without a control, gives no group here and so takes the inherited offsets.
  auto* group = ABar ? zqRibbonBarPainterGroups::AsGroup(dynamic_cast<TCustomzqBarControl*>(ABar->Control())) : nullptr;
  if (group && group->Collapsed()) return TRect{};
  return TzqBarSkinnedPainter::GetToolbarContentOffsets(ABar, ADockingStyle, AHasSizeGrip, AControl);
}

TRect TzqRibbonBarPainter::GroupContentOffsets(TCustomzqBarControl* AGroupBarControl) {
  auto* group = zqRibbonBarPainterGroups::AsGroup(AGroupBarControl);
  if (group && group->Collapsed()) return TRect{};
  return ContentOffsets(GetBarSkinPartID(AGroupBarControl));
}

TRect TzqRibbonBarPainter::BarMarkRect(TCustomzqBarControl* ABarControl) { return ABarControl->ClientRect(); }
TRect TzqRibbonBarPainter::BarMarkItemRect(TCustomzqBarControl* ABarControl) { return ABarControl->ClientRect(); }

Integer TzqRibbonBarPainter::GetGroupRowHeight(Integer AIconSize, TFont* AGroupFont) {
  return GetButtonHeight(AIconSize, zqRibbonBarPainterGroups::TextSize(AGroupFont, String()).cy + 3);
}

Integer TzqRibbonBarPainter::GetGroupCaptionHeight(TFont* AFont) {
  TFont font;
  font.Assign(AFont);
  // The minimum size is applied to a copy, so the caller's font keeps its own size.
  if (font.Size() < 8) font.SetSize(8);
  return GetCaptionHeightFromTextHeight(zqRibbonBarPainterGroups::TextSize(&font, String()).cy);
}

Integer TzqRibbonBarPainter::GetGroupCaptionWidth(TCustomzqBarControl* AGroupBarControl) {
  auto* group = zqRibbonBarPainterGroups::AsGroup(AGroupBarControl);
  if (!group) return 0;
  Integer width =
      zqRibbonBarPainterGroups::TextSize(FRibbon->Fonts()->GetGroupHeaderFont(), group->GetBarCaption()).cx + 4;
  TzqBar* bar = group->Bar();
  if (bar && bar->CaptionButtons()->Count() > 0) {
    // The buttons are laid out first because their rectangle is read on the next line.
    group->LayoutCaptionButtons();
    width += bar->CaptionButtons()->Rect().Width() + ContentOffsets(GetBarSkinPartID(group)).Right;
  }
  return width;
}

Integer TzqRibbonBarPainter::GetCollapsedGroupWidth(TCustomzqBarControl* AGroupBarControl) {
  auto* group = zqRibbonBarPainterGroups::AsGroup(AGroupBarControl);
  if (!group) return 0;
  // A 100 by 100 probe yields the caption's side insets, which do not depend on the width: with
  // offsets of 2 left and right, Left is 3 and Right is 97, so T starts at 6.
  const TRect inner = GetCollapsedGroupCaptionBounds(TRect{0, 0, 100, 100});
  Integer T = inner.Left + (100 - inner.Right);
  // Measured as the button draws it: a large drop-down button's caption, over two lines.
  if (TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas()) {
    canvas->SetFont(group->Font());
    TzqBarButtonLikeControlDrawParams* P = CollapsedGroupDrawParams(canvas, group->GetBarCaption());
    T += CalcCaptionTextRect(P).Right;
    // The parameters are kept for the next group, so they must not go on pointing at a canvas that
    // is being released.
    P->Canvas = nullptr;
    canvas->Dormant();
  }
  const TRect o1000 = ContentOffsets(1000);
  // The width must also hold the glyph frame at full group height with 3 pixels on either side, so
  // a short caption cannot make the button narrower than its glyph.
  const Integer F = GetCollapsedGroupGlyphFrameSize(GetCollapsedGroupHeight(FRibbon->Fonts()->GetGroupFont())) + 3 + 3 +
                    o1000.Left + o1000.Right;
  return std::max(T, F);
}

Integer TzqRibbonBarPainter::GetCollapsedGroupHeight(TFont* AGroupFont) {
  const TRect o = ContentOffsets(1);
  return 3 * GetGroupRowHeight(GetSmallIconSize(), AGroupFont) + o.Top + o.Bottom;
}

Integer TzqRibbonBarPainter::GetCollapsedGroupState(TCustomzqBarControl* AGroupBarControl) {
  // Keyboard selection is tested first and so wins over the mouse state: a group that is both
  // selected by key and hot gives 3, not 2.
  if (TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance())
    if (IzqBarAccessibilityHelper* selected = navigation->AssignedSelectedObject())
      if (selected == AGroupBarControl->IAccessibilityHelper()) return 3;
  switch (AGroupBarControl->GetMarkState()) {
    case msSelected: return 2;
    case msPressed: return 4;
    default: return 0;
  }
}

void TzqRibbonBarPainter::BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) {
  auto* group = zqRibbonBarPainterGroups::AsGroup(ABarControl);
  HDC dc = ACanvas->Handle();
  if (!group || !group->Collapsed()) {
    // A fading group fades inside as well as along its frame.
    if (!group || !DrawGroupFadeImage(ABarControl, dc)) TzqBarSkinnedPainter::BarFillBackground(ABarControl, ACanvas);
    return;
  }
  const Integer state = GetCollapsedGroupState(ABarControl);
  const TRect R = ABarControl->ClientRect();
  DrawCollapsedGroupBackground(ABarControl, dc, R, state);
  DrawCollapsedGroupButton(ABarControl, dc, R, state);
}

void TzqRibbonBarPainter::BarDrawBackground(TCustomzqBarControl* ABarControl, HDC ADC, const TRect& ADestRect,
                                            const TRect&, HBRUSH, TColor) {
  TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
  if (!canvas) return;
  canvas->BeginPaint(ADC);
  auto end = ScopeExit([&] { canvas->EndPaint(); });
  // The background and the fill below both work from the whole client rectangle, so the clip is
  // what keeps the drawing inside the item's own area.
  canvas->IntersectClipRect(ADestRect);
  // A skin's bar part may be translucent or empty (the 2010 drop-downs): the
  // groups area must show through it.
  if (auto* bar = dynamic_cast<TzqRibbonCustomBarControl*>(ABarControl))
    bar->DrawContainerBackground(canvas, ABarControl->ClientRect());
  BarFillBackground(ABarControl, canvas);
}

bool TzqRibbonBarPainter::DrawGroupFadeImage(TCustomzqBarControl* ABarControl, HDC DC) {
  TzqFader* fader = zqFading::GetFader();
  if (!fader || !ABarControl->HandleAllocated() || !fader->Contains(ABarControl)) return false;
  // The frame covers the whole window: placed so that its client part lies on the client area.
  RECT w{};
  GetWindowRect(ABarControl->Handle(), &w);
  const TPoint c = ABarControl->ClientToScreen(TPoint{0, 0});
  // With the window at (100, 200) and its client origin at (102, 203), the frame starts at (-2,
  // -3), so its border falls outside the client area.
  return fader->DrawFadeImage(ABarControl, DC, TRect{w.Left - c.X, w.Top - c.Y, w.Right - c.X, w.Bottom - c.Y});
}

void TzqRibbonBarPainter::DrawCollapsedGroupBackground(TCustomzqBarControl* AControl, HDC DC, const TRect& R,
                                                       Integer AState) {
  // The fader's frame replaces the skin's background; without a control there is no fade to look
  // for and the part is drawn directly.
  if (AControl && DrawGroupFadeImage(AControl, DC)) return;
  if (IzqSkin* skin = GetSkin()) skin->DrawPart(DC, R, 1000, AState);
}

TzqBarButtonLikeControlDrawParams* TzqRibbonBarPainter::CollapsedGroupDrawParams(TcxCanvas* ACanvas,
                                                                                 const String& ACaption) {
  // Created on first use and then reused, so fields not set here keep their values from the
  // previous group. The caller must clear Canvas when it is done.
  if (!FDrawParams) FDrawParams.reset(new TzqBarButtonLikeControlDrawParams(nullptr));
  FDrawParams->Canvas = ACanvas;
  FDrawParams->Caption = ACaption;
  FDrawParams->ViewStructure = TzqBarItemControlViewStructure{cpText};
  FDrawParams->SetViewSize(cvsLarge);
  FDrawParams->IsDropDown = true;
  return FDrawParams.get();
}

void TzqRibbonBarPainter::DrawCollapsedGroupButton(TCustomzqBarControl* AControl, HDC DC, const TRect& R,
                                                   Integer AState) {
  auto* group = zqRibbonBarPainterGroups::AsGroup(AControl);
  const TRect K = GetCollapsedGroupCaptionBounds(R);
  if (TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas()) {
    canvas->BeginPaint(DC);
    TzqBarButtonLikeControlDrawParams* P = CollapsedGroupDrawParams(canvas, group ? group->GetBarCaption() : String());
    // Runs at the end of this block, so the canvas is released before the glyph frame and glyph
    // are drawn straight on the DC.
    auto end = ScopeExit([&] {
      P->Canvas = nullptr;
      canvas->EndPaint();
    });
    canvas->SetFont(AControl ? AControl->Font() : FRibbon->Fonts()->GetGroupFont());
    PrepareCollapsedGroupDrawParams(P, AState);
    DrawButtonLikeControlCaption(P, K, TRect{});
  }
  // The glyph frame, centred in the upper part of the button.
  const TRect o1000 = ContentOffsets(1000);
  // For R of 60 by 86, offsets of 2 and a ratio of 27 / 82, K.Top is 29 and s is 20. G starts as
  // 2..58 across and 2..29 down, and ends as 20..40 across and 5..25 down, which leaves the gaps
  // of 3 and 4 counted in the ratio.
  const Integer s = GetCollapsedGroupGlyphFrameSize(R.Height());
  TRect G{R.Left + o1000.Left, R.Top + o1000.Top, R.Right - o1000.Right, K.Top};
  G.Left += (G.Width() - s) / 2;
  G.Right = G.Left + s;
  G.Top += 3;
  G.Bottom -= 4;
  G.Top += (G.Height() - s) / 2;
  G.Bottom = G.Top + s;
  if (IzqSkin* skin = GetSkin()) skin->DrawPart(DC, G, 1001, AState);
  // The toolbar's glyph, fitted into the frame; without one the frame stays empty.
  TzqBar* bar = group ? group->Bar() : nullptr;
  TBitmap* glyph = bar ? bar->Glyph() : nullptr;
  if (!glyph || glyph->Empty()) return;
  const TRect o1001 = ContentOffsets(1001);
  // The offsets of part 1001 move only the vertical bounds; across, the glyph is centred on the
  // whole frame.
  G.Top += o1001.Top;
  G.Bottom -= o1001.Bottom;
  const TSize size = GetGroupGlyphSize(TSize{glyph->Width(), glyph->Height()});
  const Integer x = G.Left + (G.Width() - size.cx) / 2;
  const Integer y = G.Top + (G.Height() - size.cy) / 2;
  zqBar::DrawGlyphTransparent(DC, TRect{x, y, x + size.cx, y + size.cy}, glyph, true);
}
