// Drawing skin elements: frame geometry of the textures, the nine-part
// composition, fills and borders, and the renderings kept for redrawing.

#include <algorithm>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqSkinsCore.h"

// Paints skin elements onto a device context or a GDI+ surface and keeps finished renderings for
// reuse. An element either paints at once through a temporary canvas or hands the call to its
// cache, and both routes end in the same layered painting of fill, image, borders and glyph.
// Images cut their texture into state frames and nine parts lazily, so geometry has to be read
// through the accessors that refresh it. A canvas needs BeginPaint before drawing and EndPaint
// after it. A cached rendering is reused while element, revision, state, image index and size stay
// the same.
QV_CLASS_IMPL(TzqSkinCanvas, TObject)
QV_CLASS_IMPL(TzqSkinElementCache, TObject)
QV_CLASS_IMPL(TzqSkinElementCacheList, TcxObjectList)

namespace gp = zqGDIPlusAPI;

namespace zqSkinsCoreDraw {

// A state set is a bit mask whose bit number is the state's ordinal: a mask of 5 holds states 0
// and 2.
bool HasState(TzqSkinElementStates AStates, Integer AState) { return (AStates >> AState) & 1; }

// Each offset moves its own side inwards. Nothing is clamped, so offsets larger than R give a
// rectangle whose sides have crossed.
TRect Deflated(const TRect& R, const TRect& AOffsets) {
  return TRect{R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom};
}

}  // namespace zqSkinsCoreDraw

namespace zqSkinsCore {

// Two cuts per axis give the nine parts. R = (0, 0, 100, 30) with margins 10, 5, 10, 5 cuts at x
// 10 and 90 and at y 5 and 25, so the centre is (10, 5, 90, 25). The cuts stay inside R, but they
// can cross when two opposite margins add up to more than the extent; FitMarginsToRect prevents
// that for a destination.
void SplitRectIntoNineParts(const TRect& R, const TRect& AMargins, TzqSkinElementPartBounds& AParts) {
  const Integer x1 = std::min(R.Left + AMargins.Left, R.Right), x2 = std::max(R.Right - AMargins.Right, R.Left);
  const Integer y1 = std::min(R.Top + AMargins.Top, R.Bottom), y2 = std::max(R.Bottom - AMargins.Bottom, R.Top);
  AParts[sipTopLeft] = TRect{R.Left, R.Top, x1, y1};
  AParts[sipTop] = TRect{x1, R.Top, x2, y1};
  AParts[sipTopRight] = TRect{x2, R.Top, R.Right, y1};
  AParts[sipLeft] = TRect{R.Left, y1, x1, y2};
  AParts[sipCenter] = TRect{x1, y1, x2, y2};
  AParts[sipRight] = TRect{x2, y1, R.Right, y2};
  AParts[sipBottomLeft] = TRect{R.Left, y2, x1, R.Bottom};
  AParts[sipBottom] = TRect{x1, y2, x2, R.Bottom};
  AParts[sipBottomRight] = TRect{x2, y2, R.Right, R.Bottom};
}

// Takes the excess over n from both margins in proportion to their size. With a = 30, b = 10 and n
// = 20 the excess is 20 of 40, so a loses 15, b loses 5 and 15 + 5 fits. Sum and excess are fixed
// before a changes, or b would get the wrong share. Each share is rounded separately, so the new
// sum can miss n by one.
void ShrinkMarginPair(Integer& a, Integer& b, Integer n) {
  const Integer s = a + b;
  if (s - n <= 0) return;
  const Integer excess = s - n;
  a -= MulDiv(a, excess, s);
  b -= MulDiv(b, excess, s);
}

// Works on a copy, so the image's own margins survive being drawn into a small rectangle.
TRect FitMarginsToRect(const TRect& AMargins, const TRect& R) {
  TRect result = AMargins;
  ShrinkMarginPair(result.Left, result.Right, R.Width());
  ShrinkMarginPair(result.Top, result.Bottom, R.Height());
  return result;
}

}  // namespace zqSkinsCore

// ---- TzqSkinImage geometry and drawing -------------------------------------

void TzqSkinImage::RecalculateParts() {
  // The texture is one strip: for each image, one frame per state in FStates. A horizontal strip
  // 120 wide with 2 images and 3 states has frames 120 / 2 / 3 = 20 wide.
  FStateCount = 0;
  for (Integer s = 0; s < zqSkinElementStateCount; ++s)
    if (zqSkinsCoreDraw::HasState(FStates, s)) ++FStateCount;
  FSize = FTexture->Empty() ? TSize{} : TSize{FTexture->Width(), FTexture->Height()};
  // Without any state the frame size remains that of the whole texture, and the division by the
  // state count is avoided.
  if (FStateCount > 0) {
    Integer& extent = FImageLayout == ilHorizontal ? FSize.cx : FSize.cy;
    extent = extent / ImageCount() / FStateCount;
  }
  TRect frame{0, 0, FSize.cx, FSize.cy};
  // Frames are handed out in ascending state order and absent states take no room. With states 0,
  // 2 and 3 and a width of 20, state 2 starts at x = 20 and state 3 at x = 40.
  for (Integer s = 0; s < zqSkinElementStateCount; ++s) {
    if (!zqSkinsCoreDraw::HasState(FStates, s)) {
      FStateBounds[s] = TRect{};
      continue;
    }
    FStateBounds[s] = frame;
    if (FImageLayout == ilHorizontal)
      frame = cxGeometry::OffsetRectBy(frame, FSize.cx, 0);
    else
      frame = cxGeometry::OffsetRectBy(frame, 0, FSize.cy);
  }
  // Part bounds are relative to one frame, not to the texture; DrawImage adds the frame's origin.
  zqSkinsCore::SplitRectIntoNineParts(TRect{0, 0, FSize.cx, FSize.cy}, FMargins->Rect(), FPartsBounds);
  for (Integer p = 0; p < 9; ++p) FPartsVisibility[p] = !zqSkinsCore::IsRectEmptyForSkin(FPartsBounds[p]);
  FIsDirty = false;
}

void TzqSkinImage::EnsureCalculated() {
  if (FIsDirty) RecalculateParts();
}

// Falls back to the lowest state the texture has, so a control asking for an absent state still
// gets a picture. With no states at all AState stays as it was.
void TzqSkinImage::CorrectState(TzqSkinElementState& AState) const {
  if (zqSkinsCoreDraw::HasState(FStates, AState)) return;
  for (Integer s = 0; s < zqSkinElementStateCount; ++s)
    if (zqSkinsCoreDraw::HasState(FStates, s)) {
      AState = TzqSkinElementState(s);
      return;
    }
}

TSize TzqSkinImage::Size() {
  EnsureCalculated();
  return FSize;
}

Integer TzqSkinImage::StateCount() {
  EnsureCalculated();
  return FStateCount;
}

// FStateBounds describes image 0 only; later images lie a whole run of states further on. With 3
// states of width 20, image 1 in the second state starts at 1 * 3 * 20 + 20 = 80. The state is not
// corrected here, and an absent one gives an empty rectangle at the origin before the shift.
TRect TzqSkinImage::GetStateBounds(Integer AImageIndex, TzqSkinElementState AState) {
  EnsureCalculated();
  TRect result = FStateBounds[AState];
  if (AImageIndex > 0) {
    if (FImageLayout == ilHorizontal)
      result = cxGeometry::OffsetRectBy(result, AImageIndex * FStateCount * FSize.cx, 0);
    else
      result = cxGeometry::OffsetRectBy(result, 0, AImageIndex * FStateCount * FSize.cy);
  }
  return result;
}

TRect TzqSkinImage::GetPartBounds(TzqSkinImagePart APart) {
  EnsureCalculated();
  return FPartsBounds[APart];
}

bool TzqSkinImage::GetPartVisible(TzqSkinImagePart APart) {
  EnsureCalculated();
  return FPartsVisibility[APart];
}

// A gradient replaces a missing picture here and fills R inside the margins. When there is a
// picture, DrawImage uses the gradient for the centre part instead.
void TzqSkinImage::DrawEx(TzqSkinCanvas* ACanvas, const TRect& R, Integer AImageIndex, TzqSkinElementState AState) {
  if (!Empty()) {
    EnsureCalculated();
    CorrectState(AState);
    ACanvas->DrawImage(this, R, GetStateBounds(AImageIndex, AState));
  } else if (HasGradient()) {
    ACanvas->FillRectByGradient(zqSkinsCoreDraw::Deflated(R, FMargins->Rect()), FGradientBeginColor, FGradientEndColor,
                                FGradient);
  }
}

void TzqSkinImage::Draw(HDC DC, const TRect& R, Integer AImageIndex, TzqSkinElementState AState) {
  EnsureCalculated();
  if (FSize.cx <= 0 || FSize.cy <= 0 || zqSkinsCore::IsRectEmptyForSkin(R) || !TzqSkinCanvas::IsRectVisible(DC, R))
    return;
  TzqSkinCanvas canvas;
  canvas.BeginPaint(DC, R);
  // The guard closes the canvas even when drawing throws.
  auto end = ScopeExit([&] { canvas.EndPaint(); });
  DrawEx(&canvas, R, AImageIndex, AState);
}

void TzqSkinImage::GetBitmap(Integer AImageIndex, TzqSkinElementState AState, TBitmap* ABitmap, TColor ABkColor) {
  const TSize size = Size();
  ABitmap->SetSize(0, 0);
  // The bitmap passes through 0 by 0 first, so that pixels of an earlier picture do not stay when
  // the size is unchanged.
  ABitmap->SetSize(size.cx, size.cy);
  const TRect R{0, 0, size.cx, size.cy};
  // clNone skips the background fill, clDefault fills with the brush the canvas already has, and
  // another colour is set on the brush first.
  if (ABkColor != clNone) {
    if (ABkColor != clDefault) ABitmap->Canvas()->Brush()->SetColor(ABkColor);
    ABitmap->Canvas()->FillRect(R);
  }
  Draw(ABitmap->Canvas()->Handle(), R, AImageIndex, AState);
}

// Rebuilds the texture so that it has one frame for each state in AStates, per image. Frames are
// written in the order of AStates, while RecalculateParts later assigns them in ascending order,
// so the list has to be ascending and free of duplicates. States the old texture lacks become
// transparent frames; old states not listed are dropped.
void TzqSkinImage::SetStateMapping(const std::vector<TzqSkinElementState>& AStates) {
  if (FTexture->Empty()) return;
  EnsureCalculated();
  const Integer frames = ImageCount() * Integer(AStates.size());
  const bool horizontal = FImageLayout == ilHorizontal;
  const Integer width = horizontal ? FSize.cx * frames : FSize.cx;
  const Integer height = horizontal ? FSize.cy : FSize.cy * frames;
  TzqSkinElementStates states = 0;
  for (TzqSkinElementState s : AStates) states |= TzqSkinElementStates(1u << s);
  // Zeroed pixels are transparent, which is what a slot without an old frame keeps. GDI+ draws
  // straight into this buffer, so it has to outlive the bitmap made over it.
  TRGBColors bits(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
  if (width > 0 && height > 0) {
    GpBitmap* bitmap = nullptr;
    gp::VerifyGdipStatus(gp::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                                       reinterpret_cast<BYTE*>(bits.data()), &bitmap));
    auto freeBitmap = ScopeExit([&] { gp::GdipDisposeImage(bitmap); });
    GpGraphics* graphics = nullptr;
    gp::VerifyGdipStatus(gp::GdipGetImageGraphicsContext(bitmap, &graphics));
    auto freeGraphics = ScopeExit([&] { gp::GdipDeleteGraphics(graphics); });
    // Frames are copied one to one; nearest neighbour keeps neighbouring frames from bleeding into
    // each other.
    gp::VerifyGdipStatus(gp::GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor));
    Integer slot = 0;
    for (Integer index = 0; index < ImageCount(); ++index)
      for (TzqSkinElementState s : AStates) {
        const TRect dest = horizontal ? Bounds(slot * FSize.cx, 0, FSize.cx, FSize.cy)
                                      : Bounds(0, slot * FSize.cy, FSize.cx, FSize.cy);
        if (zqSkinsCoreDraw::HasState(FStates, s))
          zqGDIPlusClasses::DrawImagePartWithAlpha(graphics, dest, GetStateBounds(index, s), FTexture.get(), 255);
        // The slot advances for a missing state too, or the frames after it would land one place
        // early.
        ++slot;
      }
  }
  // The old set was needed by the copy loop above. It changes before the texture does, because
  // loading can fire OnChange and a handler may then ask for the geometry.
  FStates = states;
  FTexture->LoadFromBits(width, height, bits, true);
  MarkDirtyAndNotify();
}

// ---- borders -------------------------------------------------------------------

void TzqSkinBorder::DrawEx(TzqSkinCanvas* ACanvas, const TRect& R) {
  if (FColor == clNone) return;
  TRect strip = R;
  switch (FKind) {
    case bLeft: strip.Right = R.Left + FThin; break;
    case bTop: strip.Bottom = R.Top + FThin; break;
    case bRight: strip.Left = R.Right - FThin; break;
    case bBottom: strip.Top = R.Bottom - FThin; break;
  }
  ACanvas->FillRectByColor(strip, FColor, 255);
}

void TzqSkinBorder::Draw(HDC DC, const TRect& R) {
  TzqSkinCanvas canvas;
  canvas.BeginPaint(DC, R);
  auto end = ScopeExit([&] { canvas.EndPaint(); });
  DrawEx(&canvas, R);
}

void TzqSkinBorders::Draw(TzqSkinCanvas* ACanvas, const TRect& R) {
  // Sides painted later cover the shared corners, so the bottom border wins at both lower corners.
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) Items(side)->DrawEx(ACanvas, R);
}

// ---- elements ------------------------------------------------------------------

void TzqSkinElement::DrawOnCanvas(TzqSkinCanvas* ACanvas, const TRect& R, Integer AImageIndex,
                                  TzqSkinElementState AState) {
  // The order is the stacking order, with the glyph on top and kept inside the content offsets.
  // Direct drawing and both kinds of cached rendering come through here, so they look alike.
  if (IsColorAssigned()) ACanvas->FillRectByColor(R, Color(), Alpha());
  Image()->DrawEx(ACanvas, R, AImageIndex, AState);
  Borders()->Draw(ACanvas, R);
  Glyph()->DrawEx(ACanvas, zqSkinsCoreDraw::Deflated(R, ContentOffset()->Rect()), AImageIndex, AState);
}

// One counter serves all elements, so two calls never give the same number.
std::uint64_t TzqSkinElement::NewRevision() {
  static std::uint64_t last = 0;
  return ++last;
}

void TzqSkinElement::CallOnChange() {
  // A rendering of the old look must not be blitted again, by this element's
  // cache nor by any cache list that drew it.
  FRevision = NewRevision();
  if (FCache) FCache->Flush();
  // Listeners are told last: one that redraws at once must already meet the new revision and an
  // empty cache.
  TzqSkinPersistent::CallOnChange();
}

void TzqSkinElement::Draw(HDC DC, const TRect& R, Integer AImageIndex, TzqSkinElementState AState) {
  if (zqSkinsCore::IsRectEmptyForSkin(R) || !TzqSkinCanvas::IsRectVisible(DC, R)) return;
  if (UseCache()) {
    Cache()->DrawEx(DC, this, R, AState, AImageIndex);
    return;
  }
  TzqSkinCanvas canvas;
  canvas.BeginPaint(DC, R);
  auto end = ScopeExit([&] { canvas.EndPaint(); });
  DrawOnCanvas(&canvas, R, AImageIndex, AState);
}

// Decides which kind of rendering the cache builds. Without a texture, only a fill colour at full
// alpha counts as opaque.
bool TzqSkinElement::IsAlphaUsed() {
  if (!Image()->Empty()) return !IsColorAssigned() && Image()->Texture()->IsAlphaUsed();
  return !IsColorAssigned() || Alpha() < 255;
}

void TzqSkinElement::SetStateMapping(const std::vector<TzqSkinElementState>& AStates) {
  Image()->SetStateMapping(AStates);
  Glyph()->SetStateMapping(AStates);
}

// Paints a white box with a red frame whatever the state or image index, and bypasses the cache.
void TzqSkinEmptyElement::Draw(HDC DC, const TRect& R, Integer, TzqSkinElementState) {
  const RECT rect{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(DC, &rect, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // A COLORREF keeps red in its lowest byte, hence 0x0000FF. This brush is created here and must
  // be deleted; the stock brush above must not be.
  HBRUSH red = CreateSolidBrush(0x0000FF);
  FrameRect(DC, &rect, red);
  DeleteObject(red);
}

// ---- TzqSkinCanvas ---------------------------------------------------------------

TzqSkinCanvas::~TzqSkinCanvas() {
  if (FGraphics) EndPaint();
}

void TzqSkinCanvas::BeginPaint(HDC DC, const TRect& R) {
  FGraphics = zqGDIPlusClasses::BeginGdipPaint(DC, R);
  FDC = DC;
}

// FDC stays null on this route, and that is what sends the fills through GDI+.
void TzqSkinCanvas::BeginPaint(GpGraphics* AGraphics) {
  FGraphics = zqGDIPlusClasses::BeginGdipPaintOnHandle(AGraphics);
  FDC = nullptr;
}

void TzqSkinCanvas::EndPaint() {
  zqGDIPlusClasses::EndGdipPaint(FGraphics);
  FDC = nullptr;
}

bool TzqSkinCanvas::IsRectVisible(HDC DC, const TRect& R) {
  const RECT rect{R.Left, R.Top, R.Right, R.Bottom};
  return RectVisible(DC, &rect);
}

void TzqSkinCanvas::FillRectByColor(const TRect& R, TColor AColor, Byte AAlpha) {
  if (zqSkinsCore::IsRectEmptyForSkin(R)) return;
  if (AColor == clNone) {
    // Fully transparent: leaves the destination as it is.
    return;
  }
  // GDI leaves a bitmap's alpha at 0, so an opaque fill of a rendering with
  // alpha goes through the imaging library too.
  if (AAlpha == 255 && FDC) {
    const RECT rect{R.Left, R.Top, R.Right, R.Bottom};
    HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
    FillRect(FDC, &rect, brush);
    DeleteObject(brush);
    return;
  }
  zqGDIPlusClasses::FillRectSolidGdip(FGraphics->Handle(), R, TColor(ColorToRGB(AColor)), AAlpha);
}

// Without a usable second colour this becomes a plain fill with the first, and a first colour of
// clNone then paints nothing.
void TzqSkinCanvas::FillRectByGradient(const TRect& R, TColor AColor1, TColor AColor2, TzqSkinGradientMode AMode) {
  if (AColor1 == AColor2 || AColor2 == clNone || AColor2 == clDefault) {
    FillRectByColor(R, AColor1, 255);
    return;
  }
  if (zqSkinsCore::IsRectEmptyForSkin(R)) return;
  if ((AMode == gmHorizontal || AMode == gmVertical) && FDC) {
    zqOffice11::FillRectWithGradient(FDC, RECT{R.Left, R.Top, R.Right, R.Bottom}, AColor1, AMode == gmHorizontal,
                                     AColor2);
    return;
  }
  // AMode indexes this table, so its order has to follow TzqSkinGradientMode.
  static constexpr GpLinearGradientMode modes[] = {LinearGradientModeHorizontal, LinearGradientModeVertical,
                                                   LinearGradientModeForwardDiagonal,
                                                   LinearGradientModeBackwardDiagonal};
  zqGDIPlusClasses::FillRectLinearGradientGdip(FGraphics->Handle(), R, TColor(ColorToRGB(AColor1)), 255,
                                               TColor(ColorToRGB(AColor2)), 255, modes[AMode]);
}

void TzqSkinCanvas::DrawImage(TzqSkinImage* AImage, const TRect& ADestRect, const TRect& ASourceRect) {
  GpGraphics* graphics = FGraphics->Handle();
  TzqGPImage* texture = AImage->Texture();
  // The frame keeps its own size and is centred: 20 wide in a destination of 100 leaves 40 on
  // either side. A frame larger than the destination sticks out on both sides.
  if (AImage->Stretch() == smNoResize) {
    FGraphics->SetInterpolationMode(InterpolationModeNearestNeighbor);
    const Integer w = ASourceRect.Width(), h = ASourceRect.Height();
    const TRect dest =
        Bounds(ADestRect.Left + (ADestRect.Width() - w) / 2, ADestRect.Top + (ADestRect.Height() - h) / 2, w, h);
    zqGDIPlusClasses::DrawImagePartWithAlpha(graphics, dest, ASourceRect, texture, 255);
    return;
  }
  // Only the destination margins are shrunk to fit. The source parts keep their full size, so
  // corners are scaled down in a destination too small for them.
  TzqSkinElementPartBounds parts;
  zqSkinsCore::SplitRectIntoNineParts(ADestRect, zqSkinsCore::FitMarginsToRect(AImage->Margins()->Rect(), ADestRect),
                                      parts);
  FGraphics->SetInterpolationMode(InterpolationModeDefault);
  for (Integer p = 0; p < 9; ++p) {
    const auto part = TzqSkinImagePart(p);
    // Visibility comes from the texture's parts: a zero margin leaves nothing to copy for that
    // edge.
    if (!AImage->GetPartVisible(part)) continue;
    TRect source = AImage->GetPartBounds(part);
    source = cxGeometry::OffsetRectBy(source, ASourceRect.Left, ASourceRect.Top);
    if (part == sipCenter && AImage->HasGradient())
      FillRectByGradient(parts[p], AImage->GradientBeginColor(), AImage->GradientEndColor(), AImage->Gradient());
    else if (AImage->Stretch() == smTile)
      zqGDIPlusClasses::DrawImageTiled(graphics, parts[p], source, texture, 255);
    else
      zqGDIPlusClasses::DrawImagePartWithAlpha(graphics, parts[p], source, texture, 255);
  }
}

// ---- element caches ----------------------------------------------------------------

TzqSkinElementCache::~TzqSkinElementCache() { FreeCache(); }

// Releases whichever rendering exists. FCache is a raw GDI+ handle and needs an explicit dispose.
void TzqSkinElementCache::FreeCache() {
  if (FCache) gp::GdipDisposeImage(FCache);
  FCache = nullptr;
  FCacheOpaque.reset();
}

// Position is not part of the key, because renderings start at (0, 0): an element drawn at x 0 to
// 50 and then at x 100 to 150 with equal height reuses the same one.
void TzqSkinElementCache::CheckCacheState(TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState,
                                          Integer AImageIndex) {
  const std::uint64_t revision = AElement ? AElement->Revision() : 0;
  if (AElement == FElement && revision == FElementRevision && AState == FState && AImageIndex == FImageIndex &&
      R.Width() == FRect.Width() && R.Height() == FRect.Height())
    return;
  // The key is stored before building, since both builders read size, state, element and index
  // from these fields.
  FRect = R;
  FState = AState;
  FElement = AElement;
  FElementRevision = revision;
  FImageIndex = AImageIndex;
  FreeCache();
  if (zqSkinsCore::IsRectEmptyForSkin(R) || !AElement) return;
  if (AElement->IsAlphaUsed())
    BuildAlphaCache();
  else
    BuildOpaqueCache();
}

// Renders into a GDI+ bitmap that keeps per-pixel alpha. The guards run in reverse order, so
// painting ends before the graphics object is deleted.
void TzqSkinElementCache::BuildAlphaCache() {
  const TRect R{0, 0, FRect.Width(), FRect.Height()};
  FCache = gp::CreateGdipBitmap(R.Right, R.Bottom);
  GpGraphics* graphics = nullptr;
  gp::VerifyGdipStatus(gp::GdipGetImageGraphicsContext(FCache, &graphics));
  auto freeGraphics = ScopeExit([&] { gp::GdipDeleteGraphics(graphics); });
  TzqSkinCanvas canvas;
  canvas.BeginPaint(graphics);
  auto end = ScopeExit([&] { canvas.EndPaint(); });
  FElement->DrawOnCanvas(&canvas, R, FImageIndex, FState);
}

// Renders through a device context, so the result can later be copied with a plain BitBlt.
void TzqSkinElementCache::BuildOpaqueCache() {
  const TRect R{0, 0, FRect.Width(), FRect.Height()};
  FCacheOpaque = std::make_unique<TcxBitmap>(R.Right, R.Bottom, pf32bit);
  TzqSkinCanvas canvas;
  canvas.BeginPaint(FCacheOpaque->Canvas()->Handle(), R);
  auto end = ScopeExit([&] { canvas.EndPaint(); });
  FElement->DrawOnCanvas(&canvas, R, FImageIndex, FState);
}

// An opaque rendering overwrites the target, while one with alpha is blended over it. With
// neither, as after an empty rectangle, nothing is drawn.
void TzqSkinElementCache::Draw(HDC DC, const TRect& R) {
  if (FCacheOpaque) {
    BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), FCacheOpaque->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else if (FCache) {
    TzqGPCustomPaintCanvas* canvas = zqGDIPlusClasses::BeginGdipPaint(DC, R);
    auto end = ScopeExit([&] { zqGDIPlusClasses::EndGdipPaint(canvas); });
    gp::VerifyGdipStatus(gp::GdipDrawImageRectI(canvas->Handle(), FCache, R.Left, R.Top, R.Width(), R.Height()));
  }
}

void TzqSkinElementCache::DrawEx(HDC DC, TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState,
                                 Integer AImageIndex) {
  CheckCacheState(AElement, R, AState, AImageIndex);
  Draw(DC, R);
}

// Clearing the element makes the next CheckCacheState for a real element miss and render again.
void TzqSkinElementCache::Flush() {
  FElement = nullptr;
  FElementRevision = 0;
  FRect = TRect{};
  FreeCache();
}

// An entry is found by element and exact rectangle, so each place gets its own. A new state or
// image index at the same place renders again within the same entry.
void TzqSkinElementCacheList::DrawElement(HDC DC, TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState,
                                          Integer AImageIndex) {
  TzqSkinElementCache* cache = nullptr;
  for (Integer i = 0; i < Count() && !cache; ++i)
    if (GetElementCache(i)->Element() == AElement && GetElementCache(i)->Rect() == R) cache = GetElementCache(i);
  if (!cache) {
    // New entries go to the end and the oldest leaves from index 0. With a limit of 3, a fourth
    // entry pushes out the first added, even if it was used recently, as hits do not move.
    cache = new TzqSkinElementCache;
    Add(cache);
    // The one about to draw never goes, whatever the limit; a lowered limit
    // takes effect at once.
    while (Count() > std::max(FCacheListLimit, 1)) FreeAndDelete(0);
  }
  cache->DrawEx(DC, AElement, R, AState, AImageIndex);
}
