// The skinned frame painter: client background, caption with text and
// icons, the borders, client offset, MDI client edge and menu separator,
// each part through its own element cache and composed off-screen where
// several layers meet, so that a repaint does not flicker.

#include <algorithm>

#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/zqSkinsCore.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

// Paints a form's frame and client background from skin elements onto a DC that BeginPaint sets up
// and EndPaint lets go; the drawing methods in between rely on that shared FDC. DrawWindowBorder
// works in layers: content fills first, then the caption, the other borders, the menu separator
// and the scroll bars. DrawFormContent is the common base layer: its callers pass their own
// rectangles, and it draws one content picture clipped to them, so the pieces join.
QV_CLASS_IMPL(TzqSkinFormPainter, TObject)

namespace zqSkinsFormPainter {

bool HasArea(const TRect& R) { return R.Right > R.Left && R.Bottom > R.Top; }

TRect Intersect(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

// A memory DC with a bitmap of R's size whose logical coordinates are R's.
class TOffscreen {
 public:
  TOffscreen(HDC ATarget, const TRect& R) : FRect(R) {
    FDC = CreateCompatibleDC(ATarget);
    // An empty R still gets a bitmap of 1 by 1, so the DC has something valid selected.
    FBitmap = CreateCompatibleBitmap(ATarget, std::max(R.Width(), 1), std::max(R.Height(), 1));
    FOld = SelectObject(FDC, FBitmap);
    // Maps R's corner to the bitmap's origin: with R starting at 40, 10, a pixel drawn at 45, 12
    // lands at 5, 2. Painting code can so use window coordinates unchanged.
    SetWindowOrgEx(FDC, R.Left, R.Top, nullptr);
  }
  ~TOffscreen() {
    // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  TOffscreen(const TOffscreen&) = delete;
  TOffscreen& operator=(const TOffscreen&) = delete;
  HDC DC() const { return FDC; }
  void CopyTo(HDC ATarget) const {
    BitBlt(ATarget, FRect.Left, FRect.Top, FRect.Width(), FRect.Height(), FDC, FRect.Left, FRect.Top, SRCCOPY);
  }

 private:
  TRect FRect;
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
};

}  // namespace zqSkinsFormPainter

using zqSkinsFormPainter::HasArea;
using zqSkinsFormPainter::TOffscreen;

TzqSkinFormPainter::TzqSkinFormPainter(TzqSkinFormNonClientAreaInfo* AViewInfo)
    : FBackgroundCache(std::make_unique<TzqSkinElementCache>()), FViewInfo(AViewInfo) {
  for (auto& cache : FBordersCache) cache = std::make_unique<TzqSkinElementCache>();
  for (auto& cache : FIconsCache) cache = std::make_unique<TzqSkinElementCache>();
}

TzqSkinFormPainter::~TzqSkinFormPainter() = default;

void TzqSkinFormPainter::BeginPaint(HDC ADestDC) {
  // A DC passed in stays the caller's; one fetched here must go back through ReleaseDC in
  // EndPaint. DCX_WINDOW makes it cover the whole window, frame included.
  FNeedRelease = ADestDC == nullptr;
  FDC = ADestDC ? ADestDC
                : GetDCEx(FViewInfo->Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
  cxGraphics::GetSharedPaintCanvas()->BeginPaint(FDC);
}

void TzqSkinFormPainter::EndPaint() {
  // The shared canvas ends before the DC it was begun on is released. With FDC cleared,
  // DrawWindowBorder and DrawWindowBackground return at once.
  cxGraphics::GetSharedPaintCanvas()->EndPaint();
  if (FNeedRelease && FDC) ReleaseDC(FViewInfo->Handle(), FDC);
  FNeedRelease = false;
  FDC = nullptr;
}

void TzqSkinFormPainter::FlushCache() {
  FBackgroundCache->Flush();
  for (auto& cache : FBordersCache) cache->Flush();
  for (auto& cache : FIconsCache) cache->Flush();
}

// A rectangle must touch the update region, if there is one, and the clipping region of FDC.
// DrawWindowBorder uses this to skip composing borders that would not show.
bool TzqSkinFormPainter::IsRectVisible(const TRect& R) const {
  if (HRGN update = FViewInfo->UpdateRgn()) {
    RECT r = R;
    if (!RectInRegion(update, &r)) return false;
  }
  RECT r = R;
  return FDC && RectVisible(FDC, &r);
}

bool TzqSkinFormPainter::Active() const { return FViewInfo->Active(); }

// Callers dereference the result without a check, so a missing painter info or element goes
// through GetElementOrEmpty instead of coming back as null.
TzqSkinElement* TzqSkinFormPainter::FormContent() const {
  TzqSkinLookAndFeelPainterInfo* info = PainterInfo();
  return zqSkinsCore::GetElementOrEmpty(info ? info->FormContent : nullptr);
}

TColor TzqSkinFormPainter::FormContentTextColor() const {
  TcxCustomLookAndFeelPainter* painter = Painter();
  return painter ? painter->DefaultContentTextColor() : clWindowText;
}

bool TzqSkinFormPainter::IsBordersThin() const {
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
    if (FViewInfo->SkinBorderWidth(side) < 3) return true;
  return false;
}

TcxCustomLookAndFeelPainter* TzqSkinFormPainter::Painter() const { return FViewInfo->Painter(); }

TzqSkinLookAndFeelPainterInfo* TzqSkinFormPainter::PainterInfo() const { return FViewInfo->PainterInfo(); }

TzqSkinFormScrollBarsController* TzqSkinFormPainter::ScrollBars() const {
  TzqSkinFormController* controller = FViewInfo->Controller();
  return controller ? controller->ScrollBarsController() : nullptr;
}

bool TzqSkinFormPainter::Normal() const { return !FViewInfo->ToolWindow(); }

TzqSkinElementState TzqSkinFormPainter::FrameState() const { return Active() ? esActive : esActiveDisabled; }

// Tool windows take row 0 of FormFrames, other windows row 1. The result may be null; the drawing
// methods then paint no frame.
TzqSkinElement* TzqSkinFormPainter::FrameElement(TcxBorder ASide) const {
  TzqSkinLookAndFeelPainterInfo* info = PainterInfo();
  return info ? info->FormFrames[Normal()][ASide] : nullptr;
}

void TzqSkinFormPainter::DrawElementCached(HDC DC, TzqSkinElementCache* ACache, TzqSkinElement* AElement,
                                           const TRect& R, TzqSkinElementState AState) {
  if (AElement && HasArea(R)) ACache->DrawEx(DC, AElement, R, AState);
}

// ---- client background ----

void TzqSkinFormPainter::DrawWindowBackground() {
  if (!Painter() || !FDC) return;
  const int saved = SaveDC(FDC);
  const TRect& r = FViewInfo->ClientBounds();
  // Window coordinates on the client DC: one picture spans the whole inside.
  POINT org{};
  GetWindowOrgEx(FDC, &org);
  // With r starting at 8, 30, logical 8, 30 now falls on the client DC's former origin. Adding the
  // old origin keeps a shift that was already set.
  SetWindowOrgEx(FDC, org.X + r.Left, org.Y + r.Top, nullptr);
  DrawFormContent(FDC, r);
  RestoreDC(FDC, saved);
}

// Draws the picture at full content size even when R is a small strip, and lets the clip cut it;
// drawn into R it would no longer match its neighbours. The clip calls narrow the clip already
// set, which DrawClientOffsetArea relies on.
void TzqSkinFormPainter::DrawFormContent(HDC DC, const TRect& R) {
  const TRect content = FViewInfo->ContentRect();
  if (!HasArea(zqSkinsFormPainter::Intersect(content, R))) return;
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, content.Left, content.Top, content.Right, content.Bottom);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  TzqSkinElement* element = FormContent();
  if (element->Image()->Empty())
    element->Draw(DC, content, 0, esNormal);
  else
    FBackgroundCache->DrawEx(DC, element, content, esNormal);
  RestoreDC(DC, saved);
}

// ---- the frame ----

void TzqSkinFormPainter::DrawWindowBorder() {
  if (!Painter() || !FDC) return;
  // Both fills go before the borders: the MDI edge fill reaches the window's outer edge and would
  // otherwise paint over them.
  DrawMDIClientEdgeArea();
  DrawClientOffsetArea();
  const TRect caption = FViewInfo->GetBorderBounds(bTop);
  if (HasArea(caption)) {
    TOffscreen buffer(FDC, caption);
    DrawCaption(buffer.DC(), caption, FrameElement(bTop));
    buffer.CopyTo(FDC);
  }
  const bool layered = FViewInfo->IsAlphaBlendUsed();
  const TRect& w = FViewInfo->WindowBounds();
  TRect left = FViewInfo->GetBorderBounds(bLeft), right = FViewInfo->GetBorderBounds(bRight);
  const TRect bottom = FViewInfo->GetBorderBounds(bBottom);
  left.Top = right.Top = caption.Bottom;
  // With thin borders the bottom goes first and the sides overlap it. For a window bottom of 300,
  // a bottom strip from 292 and a skin width of 2, the sides run to 298 and stop at the bottom
  // frame line.
  if (IsBordersThin()) {
    if (HasArea(bottom) && IsRectVisible(bottom))
      DrawBorderPart(FDC, bBottom, bottom, true, FViewInfo->SkinBorderWidth(bBottom));
    left.Bottom = right.Bottom = w.Bottom - FViewInfo->SkinBorderWidth(bBottom);
    if (HasArea(left) && IsRectVisible(left)) DrawBorderPart(FDC, bLeft, left, true, FViewInfo->SkinBorderWidth(bLeft));
    if (HasArea(right) && IsRectVisible(right))
      DrawBorderPart(FDC, bRight, right, true, FViewInfo->SkinBorderWidth(bRight));
  } else {
    left.Bottom = right.Bottom = bottom.Top;
    if (HasArea(left) && IsRectVisible(left)) DrawBorderPart(FDC, bLeft, left, layered, 0);
    if (HasArea(right) && IsRectVisible(right)) DrawBorderPart(FDC, bRight, right, layered, 0);
    if (HasArea(bottom) && IsRectVisible(bottom)) DrawBorderPart(FDC, bBottom, bottom, layered, 0);
  }
  DrawMenuSeparator();
  DrawWindowScrollArea();
}

// Paints one border straight from its cache or, when composed, in a buffer with form content under
// the frame element. An AThinWidth of 0 lets the frame fill R.
void TzqSkinFormPainter::DrawBorderPart(HDC DC, TcxBorder ASide, const TRect& R, bool AComposed, Integer AThinWidth) {
  TzqSkinElement* element = FrameElement(ASide);
  if (!AComposed) {
    DrawElementCached(DC, FBordersCache[ASide].get(), element, R, FrameState());
    return;
  }
  TOffscreen buffer(DC, R);
  FormContent()->Draw(buffer.DC(), R, 0, FrameState());
  TRect frame = R;
  if (AThinWidth > 0) {
    // A thin frame keeps its width at the outer edge; the content shows through the rest.
    if (ASide == bLeft) frame.Right = std::min(frame.Right, frame.Left + AThinWidth);
    // A right strip from 392 to 400 with a width of 2 gives a frame from 398 to 400; the max keeps
    // it inside a narrower strip.
    if (ASide == bRight) frame.Left = std::max(frame.Left, frame.Right - AThinWidth);
    if (ASide == bBottom) frame.Top = std::max(frame.Top, frame.Bottom - AThinWidth);
  }
  if (element && HasArea(frame)) element->Draw(buffer.DC(), frame, 0, FrameState());
  buffer.CopyTo(DC);
}

void TzqSkinFormPainter::DrawCaption(HDC DC, const TRect& R, TzqSkinElement* AElement) {
  DrawCaptionBackground(DC, R, AElement);
  DrawCaptionTextWithShadow(DC, FViewInfo->CaptionTextBounds());
  TzqSkinLookAndFeelPainterInfo* info = PainterInfo();
  TzqSkinFormIconInfoList* icons = FViewInfo->IconInfoList();
  for (Integer i = 0; i < icons->Count(); ++i) {
    TzqSkinFormIconInfo* icon = icons->GetItem(i);
    DrawCaptionIcon(DC, icon->Bounds(), icon->State(), info ? info->FormIcons[Normal()][icon->IconType()] : nullptr,
                    icon->IconType());
  }
}

void TzqSkinFormPainter::DrawCaptionBackground(HDC DC, TRect R, TzqSkinElement* AElement) {
  // A minimized window gets the bottom element under the whole caption, which then stops one row
  // short: with R from 0 to 26, row 25 keeps the bottom frame.
  if (FViewInfo->IsIconic()) {
    DrawBorderPart(DC, bBottom, R, FViewInfo->IsAlphaBlendUsed(), 0);
    --R.Bottom;
  }
  DrawElementCached(DC, FBordersCache[bTop].get(), zqSkinsCore::GetElementOrEmpty(AElement), R, FrameState());
}

// The shadow goes first, at R, and the text over it one pixel up and left. The text has that
// offset without a shadow too, so it sits in the same place either way.
void TzqSkinFormPainter::DrawCaptionTextWithShadow(HDC DC, const TRect& R) {
  const String& caption = FViewInfo->Caption();
  if (caption.empty()) return;
  HGDIOBJ oldFont = SelectObject(DC, FViewInfo->CaptionFont()->Handle());
  const int oldMode = SetBkMode(DC, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(DC);
  if (FViewInfo->HasCaptionTextShadow()) {
    SetTextColor(DC, ColorToRGB(FViewInfo->CaptionTextShadowColor()));
    DrawCaptionText(DC, R, caption);
  }
  SetTextColor(DC, ColorToRGB(FViewInfo->CaptionTextColor()));
  DrawCaptionText(DC, TRect{R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1}, caption);
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
  SelectObject(DC, oldFont);
}

void TzqSkinFormPainter::DrawCaptionText(HDC DC, const TRect& R, const String& AText) {
  RECT r = R;
  DrawTextW(DC, AText.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS);
}

void TzqSkinFormPainter::DrawCaptionIcon(HDC DC, const TRect& R, TzqSkinElementState AState, TzqSkinElement* AElement,
                                         TzqSkinFormIcon AIcon) {
  // The menu icon needs the window's system menu icon even when a skin element is drawn in its
  // place. Other types need an element, so DrawIconEx below serves the menu icon alone.
  if (AIcon == sfiMenu && !FViewInfo->SysMenuIcon()) return;
  if (AIcon != sfiMenu && !AElement) return;
  RECT r = R;
  if (!HasArea(R) || !RectVisible(DC, &r)) return;
  if (AElement) {
    FIconsCache[AIcon]->CheckCacheState(AElement, R, AState, 0);
    FIconsCache[AIcon]->Draw(DC, R);
  } else {
    DrawIconEx(DC, R.Left, R.Top, FViewInfo->SysMenuIcon(), R.Width(), R.Height(), 0, nullptr, DI_NORMAL);
  }
}

void TzqSkinFormPainter::DrawClientOffsetArea() {
  const Integer offset = FViewInfo->ClientOffset();
  if (offset <= 0 || FViewInfo->IsIconic()) return;
  const TRect content = FViewInfo->ContentRect();
  const int saved = SaveDC(FDC);
  // Leaves a ring to paint: with content from 8 to 208 and an offset of 2, columns 8, 9, 206 and
  // 207 remain.
  ExcludeClipRect(FDC, content.Left + offset, content.Top + offset, content.Right - offset, content.Bottom - offset);
  DrawFormContent(FDC, content);
  RestoreDC(FDC, saved);
}

void TzqSkinFormPainter::DrawMDIClientEdgeArea() {
  if (!FViewInfo->IsMDIClient() || !FViewInfo->HasClientEdge()) return;
  const TRect& w = FViewInfo->WindowBounds();
  const TSize edge = FViewInfo->ClientEdgeSize();
  const int saved = SaveDC(FDC);
  ExcludeClipRect(FDC, w.Left + edge.cx, w.Top + edge.cy, w.Right - edge.cx, w.Bottom - edge.cy);
  FormContent()->Draw(FDC, w, 0, esNormal);
  RestoreDC(FDC, saved);
}

void TzqSkinFormPainter::DrawMenuSeparator() {
  if (!FViewInfo->HasMenu() || FViewInfo->IsIconic()) return;
  RECT r = FViewInfo->MenuSeparatorBounds();
  FillRect(FDC, &r, GetSysColorBrush(COLOR_MENU));
}

void TzqSkinFormPainter::DrawWindowScrollArea() {
  if (!FViewInfo->IsIconic() && FViewInfo->HasScrollsArea()) DrawScrollBars();
}

void TzqSkinFormPainter::DrawScrollBars() {
  TzqSkinFormScrollBarsController* bars = ScrollBars();
  DrawScrollBar(bars->GetScrollBarViewInfo(saeHorzScroll));
  DrawScrollBar(bars->GetScrollBarViewInfo(saeVertScroll));
  if (!bars->SizeGripVisible() || !Painter()) return;
  const TRect grip = bars->SizeGripBounds();
  TOffscreen buffer(FDC, grip);
  DrawFormContent(buffer.DC(), grip);
  TCanvas canvas;
  canvas.SetHandle(buffer.DC());
  TcxCanvas cx(&canvas);
  Painter()->DoDrawSizeGrip(&cx, grip);
  // Takes the DC out of the canvas while the buffer still owns it; the buffer deletes it at the
  // end of the scope.
  canvas.SetHandle(nullptr);
  buffer.CopyTo(FDC);
}

void TzqSkinFormPainter::DrawScrollBar(TzqSkinFormScrollBarViewInfo* AViewInfo) {
  if (!AViewInfo->Visible() || !Painter()) return;
  const TRect& r = AViewInfo->Bounds();
  TOffscreen buffer(FDC, r);
  DrawFormContent(buffer.DC(), r);
  TCanvas canvas;
  canvas.SetHandle(buffer.DC());
  TcxCanvas cx(&canvas);
  Painter()->DrawScrollBarBackground(&cx, r, AViewInfo->Horizontal());
  // Starts after sbpNone, whose bounds are the whole bar; the background call above has covered
  // that area.
  for (int i = sbpLineUp; i <= sbpPageDown; ++i) {
    TzqSkinFormScrollBarPartViewInfo* part = AViewInfo->GetPartViewInfo(TcxScrollBarPart(i));
    if (part->Visible())
      Painter()->DrawScrollBarPart(&cx, AViewInfo->Horizontal(), part->Bounds(), part->Kind(), part->State());
  }
  canvas.SetHandle(nullptr);
  buffer.CopyTo(FDC);
}
