// The button's glyph: its picture source, the images per state in the
// process-wide cache of image lists by size, and the layout of glyph and
// caption within the button.
#include <algorithm>
#include <functional>

#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/controls/cxButtons.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"

// Draws a button's glyph and caption, taking the glyph's pictures from image lists that buttons
// share by picture size. Draw first computes both positions in CalcButtonLayout, then paints the
// glyph and after it the caption. The picture for a state is rendered the first time it is drawn,
// stored in the shared list of its size and afterwards found again by its index. A change of
// picture runs through GlyphChanged, which gives those indexes back before it notifies the owner.
// A list whose last image is given back is deleted, so a pointer to it must not be kept after
// that.
QV_CLASS_IMPL(TcxGlyphList, TcxImageList)
QV_CLASS_IMPL(TcxGlyphCache, TObject)
QV_CLASS_IMPL(TcxButtonGlyph, TObject)
namespace cxButtons {
QV_CLASS_IMPL(TcxImageInfo, TObject)
}

namespace {
// Sole owner of the cache. It is null until the first TcxButtonGlyph is constructed, and so is
// what GlyphCache() returns.
std::unique_ptr<TcxGlyphCache> gGlyphCache;

// DrawText with the canvas's font and the given colour, whatever the canvas
// selected last.
void DrawCanvasText(TCanvas* ACanvas, const String& AText, TRect& R, UINT AFlags, TColor AColor) {
  HDC dc = ACanvas->Handle();
  SelectObject(dc, ACanvas->Font()->Handle());
  SetTextColor(dc, ColorToRGB(AColor));
  // With an opaque background the second text of a disabled caption would paint over the light
  // copy beneath it.
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, AText.c_str(), Integer(AText.size()), &R, AFlags);
}
}  // namespace

// ---- the shared lists ---------------------------------------------------------------------

TcxGlyphList::TcxGlyphList(Integer AWidth, Integer AHeight) : TcxImageList(AWidth, AHeight) {}

// Returns the first released slot, or grows the flags by one: {used, free, used} gives 1, {used,
// used} gives 2. The slot is still marked free on return; Store marks it.
Integer TcxGlyphList::FreeSlot() {
  auto it = std::find(FUsed.begin(), FUsed.end(), false);
  if (it != FUsed.end()) return Integer(it - FUsed.begin());
  FUsed.push_back(false);
  return Integer(FUsed.size()) - 1;
}

Integer TcxGlyphList::Add(TBitmap* AImage, TBitmap* AMask) {
  return Store([&](Integer ASlot, bool AReuse) {
    if (AReuse)
      Replace(ASlot, AImage, AMask);
    else
      TcxImageList::Add(AImage, AMask);
  });
}

Integer TcxGlyphList::AddMasked(TBitmap* AImage, TColor AMaskColor) {
  return Store([&](Integer ASlot, bool AReuse) {
    if (AReuse)
      ReplaceMasked(ASlot, AImage, AMaskColor);
    else
      TcxImageList::AddMasked(AImage, AMaskColor);
  });
}

Integer TcxGlyphList::Store(const std::function<void(Integer ASlot, bool AReuse)>& APut) {
  const Integer slot = FreeSlot();
  // A slot below the base list's count already holds a released image to overwrite. A new slot
  // equals that count, so appending puts the image at exactly this index. This holds only while
  // images are never removed from the base list.
  APut(slot, slot < TcxImageList::Count());
  // Marked only after the image is stored: if APut throws, the slot stays free for the next call.
  FUsed[slot] = true;
  ++FCount;
  return slot;
}

void TcxGlyphList::Delete(Integer AIndex) {
  // A second Delete of the same index is ignored, which keeps FCount from dropping twice for one
  // image.
  if (AIndex < 0 || AIndex >= Integer(FUsed.size()) || !FUsed[AIndex]) return;
  FUsed[AIndex] = false;  // the image stays for the next one
  --FCount;
}

TcxGlyphCache::~TcxGlyphCache() {
  for (TcxGlyphList* l : FGlyphLists) delete l;
}

// Both dimensions must match exactly, so 16x32 and 32x16 get separate lists. The cache keeps
// ownership of the list it returns.
TcxGlyphList* TcxGlyphCache::GetList(Integer AWidth, Integer AHeight) {
  for (auto it = FGlyphLists.rbegin(); it != FGlyphLists.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return *it;
  FGlyphLists.push_back(new TcxGlyphList(AWidth, AHeight));
  return FGlyphLists.back();
}

void TcxGlyphCache::ReturnList(TcxGlyphList* AList) {
  // A list that other buttons still have images in stays alive; only the return of the last one
  // deletes it.
  if (!AList || AList->Count() != 0) return;
  auto it = std::find(FGlyphLists.begin(), FGlyphLists.end(), AList);
  if (it == FGlyphLists.end()) return;
  FGlyphLists.erase(it);
  delete AList;
}

namespace cxButtons {

TcxGlyphCache* GlyphCache() { return gGlyphCache.get(); }

// ---- the picture source ---------------------------------------------------------------------

TcxImageInfo::TcxImageInfo() : FGlyph(std::make_unique<TBitmap>()) {}
// Unhooks the handler first, so nothing the bitmap does during its own destruction can call back
// into the glyph.
TcxImageInfo::~TcxImageInfo() { FGlyph->OnChange = nullptr; }

void TcxImageInfo::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  // The bitmap takes precedence over the image list, so a new list changes the picture only while
  // the bitmap is empty and an index is set. The bitmap's handler is borrowed to report it.
  if (FGlyph->Empty() && FImageIndex != -1) FGlyph->OnChange(FGlyph.get());
}

void TcxImageInfo::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FGlyph->Empty() && FImages) FGlyph->OnChange(FGlyph.get());
}

bool TcxImageInfo::IsImageAssigned() const {
  return !FGlyph->Empty() || (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count());
}

}  // namespace cxButtons

// ---- the glyph -------------------------------------------------------------------------------

TcxButtonGlyph::TcxButtonGlyph(TcxCustomButton* AButton)
    : FButton(AButton), FImageInfo(std::make_unique<cxButtons::TcxImageInfo>()) {
  if (!gGlyphCache) gGlyphCache = std::make_unique<TcxGlyphCache>();
  FImageInfo->SetOnChange(TNotifyEvent(this, &TcxButtonGlyph::GlyphChanged));
}

TcxButtonGlyph::~TcxButtonGlyph() {
  // Must come before the cache is tested: it gives the indexes back, which may delete the list
  // they were in.
  Invalidate();
  FImageInfo.reset();
  if (gGlyphCache && gGlyphCache->Empty()) gGlyphCache.reset();
}

// Forgets the rendered images, so that the next drawing renders them anew. Without a list no index
// was ever handed out and there is nothing to do.
void TcxButtonGlyph::Invalidate() {
  if (!FGlyphList) return;
  for (Integer& index : FIndexs) {
    if (index >= 0) FGlyphList->Delete(index);
    index = -1;
  }
  if (gGlyphCache) gGlyphCache->ReturnList(FGlyphList);
  // ReturnList may just have deleted the list, so the pointer is dropped in either case.
  FGlyphList = nullptr;
}

void TcxButtonGlyph::GlyphChanged(TObject*) {
  // Before the notification, so that a repaint started by the handler cannot pick up an old image.
  Invalidate();
  OnChange(this);
}

void TcxButtonGlyph::SetGlyph(TBitmap* Value) {
  FImageInfo->SetGlyph(Value);
  TBitmap* g = FImageInfo->Glyph();
  Integer n = 1;
  // The number of pictures is read off the proportions: 64x16 holds four, 16x16 one. A width that
  // is no multiple of the height, or five pictures and more such as 80x16, counts as one. A width
  // of 0 divides to 0, which the maximum lifts to 1.
  if (g->Height() > 0 && g->Width() % g->Height() == 0 && g->Width() / g->Height() <= 4)
    n = std::max(1, g->Width() / g->Height());
  SetNumGlyphs(n);
}

void TcxButtonGlyph::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  // The count divides the strip's width, so the images rendered so far have the wrong size and
  // part.
  GlyphChanged(this);
}

TSize TcxButtonGlyph::ImageSize() const {
  TBitmap* g = FImageInfo->Glyph();
  if (!g->Empty()) return {g->Width() / FNumGlyphs, g->Height()};
  if (FImageInfo->Images()) return {FImageInfo->Images()->Width(), FImageInfo->Images()->Height()};
  return {0, 0};
}

// The result is both the index into FIndexs and the position in the strip. A pressed button has a
// picture of its own only from three pictures on; hot and default states share the normal one.
Integer TcxButtonGlyph::GlyphPart(TcxButtonState AState) const {
  switch (AState) {
    case cxbsDisabled: return 1;
    case cxbsPressed: return FNumGlyphs >= 3 ? 2 : 0;
    default: return 0;
  }
}

// Returns the list index of the state's image, rendering it on first use, or -1 when there is
// nothing to draw. The bitmaps made here are temporary; the list is handed both picture and mask.
Integer TcxButtonGlyph::CreateButtonGlyph(TcxButtonState AState) {
  const Integer part = GlyphPart(AState);
  if (FIndexs[part] != -1 || !IsImageAssigned()) return FIndexs[part];
  const TSize size = ImageSize();
  if (size.cx <= 0 || size.cy <= 0) return -1;
  std::unique_ptr<TBitmap> image(cxGraphics::NewBitmap(size.cx, size.cy));
  std::unique_ptr<TBitmap> mask(cxGraphics::NewBitmap(size.cx, size.cy, pf1bit));
  TBitmap* glyph = FImageInfo->Glyph();
  const TRect r{0, 0, size.cx, size.cy};
  if (!glyph->Empty()) {
    if (part == 1 && FNumGlyphs == 1) {
      // one picture only: its disabled look is drawn from it
      image->Canvas()->Brush()->SetColor(glyph->TransparentColor());
      image->Canvas()->FillRect(r);
      cxGraphics::DrawGlyphImage(image->Canvas()->Handle(), r, r, true, glyph->TransparentColor(), nullptr, false,
                                 idmDisabled, -1, nullptr, glyph);
    } else {
      const Integer strip = part < FNumGlyphs ? part : 0;
      // Cuts one picture out of the strip: part 2 of 16-pixel pictures spans 32 to 48.
      const TRect source{strip * size.cx, 0, strip * size.cx + size.cx, size.cy};
      image->Canvas()->CopyRect(r, glyph->Canvas(), source);
    }
    // The new bitmap does not know the glyph's transparent colour, and the mask made next depends
    // on it.
    image->SetTransparentColor(glyph->TransparentColor());
    // A glyph with an alpha channel is masked by it; a plain one by its
    // transparent colour.
    cxGraphics::MakeMaskFromAlpha(image.get(), mask.get());
    glyph->Dormant();
  } else {
    TCustomImageList* images = FImageInfo->Images();
    // An image list has no separate disabled picture, so that look is drawn from the normal image
    // and needs a mask made for it. Other states take image and mask as the list has them.
    if (part == 1) {
      cxGraphics::DrawGlyphImage(image->Canvas()->Handle(), r, r, true, clNone, nullptr, false, idmDisabled,
                                 FImageInfo->ImageIndex(), images, nullptr);
      cxGraphics::MakeMaskFromAlpha(image.get(), mask.get());
    } else {
      TcxImageList::GetImageInfo(images, FImageInfo->ImageIndex(), image.get(), mask.get());
    }
  }
  // One list serves all the parts, because they share one size and a new picture or count passes
  // through Invalidate first.
  if (!FGlyphList) FGlyphList = gGlyphCache->GetList(size.cx, size.cy);
  FIndexs[part] = FGlyphList->Add(image.get(), mask.get());
  return FIndexs[part];
}

void TcxButtonGlyph::DrawImage(TCanvas* ACanvas, const TPoint& AGlyphPos, TcxButtonState AState) {
  const Integer index = CreateButtonGlyph(AState);
  if (index >= 0 && FGlyphList) FGlyphList->Draw(ACanvas, AGlyphPos.X, AGlyphPos.Y, index, true);
}

TRect TcxButtonGlyph::GetTextOffsets(TButtonLayout) {
  // A caption on its own keeps one pixel free on the left and two on the right; beside a glyph it
  // gets no margins.
  if (GlyphVisible()) return {0, 0, 0, 0};
  return {1, 0, 2, 0};
}

bool TcxButtonGlyph::CaptionVisible(const String& ACaption) const {
  const TcxButtonPaintStyle style = FButton ? FButton->PaintStyle() : bpsDefault;
  return (style == bpsDefault || style == bpsCaption) && !ACaption.empty();
}

bool TcxButtonGlyph::GlyphVisible() const {
  const TcxButtonPaintStyle style = FButton ? FButton->PaintStyle() : bpsDefault;
  return (style == bpsDefault || style == bpsGlyph) && IsImageAssigned();
}

// Measures the caption, then places glyph and caption along the layout's axis and centres each
// across it. A margin or spacing of -1 is worked out from the free room. Positions are relative to
// the client corner until the last lines.
void TcxButtonGlyph::CalcButtonLayout(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset,
                                      const String& ACaption, TButtonLayout ALayout, Integer AMargin, Integer ASpacing,
                                      TPoint& GlyphPos, TRect& TextBounds, Integer ABiDiFlags, bool AWordWrap) {
  // Right-to-left reading swaps the sides; top and bottom layouts stay as they are.
  if (ABiDiFlags & DT_RIGHT) {
    if (ALayout == blGlyphLeft)
      ALayout = blGlyphRight;
    else if (ALayout == blGlyphRight)
      ALayout = blGlyphLeft;
  }
  const Integer clientW = AClient.Width(), clientH = AClient.Height();
  const bool horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  const TSize image = IsImageAssigned() ? ImageSize() : TSize{0, 0};
  TSize caption{0, 0};
  TextBounds = {};
  if (CaptionVisible(ACaption)) {
    TextBounds = {0, 0, clientW, 0};
    // The caption may use what the image and spacing leave: 80 pixels in a client width of 100
    // with a 16-pixel image and spacing 4. With word wrap this width decides the line breaks.
    if (horizontal) TextBounds.Right -= image.cx + ASpacing;
    const TRect m = GetTextOffsets(ALayout);
    TextBounds = {TextBounds.Left + m.Left, TextBounds.Top + m.Top, TextBounds.Right - m.Right,
                  TextBounds.Bottom - m.Bottom};
    UINT flags = DT_CALCRECT | UINT(ABiDiFlags);
    if (AWordWrap) flags |= DT_WORDBREAK;
    DrawCanvasText(ACanvas, ACaption, TextBounds, flags, ACanvas->Font()->Color());
    // The margins count towards the caption's extent but not towards TextBounds: text 40 wide
    // gives bounds from 1 to 41 and an extent of 43.
    caption = {TextBounds.Width() + m.Left + m.Right, TextBounds.Height() + m.Top + m.Bottom};
  }
  const TSize glyph = GlyphVisible() ? image : TSize{0, 0};
  TPoint textPos{0, 0};
  if (horizontal) {
    GlyphPos.Y = (clientH - glyph.cy) / 2;
    textPos.Y = (clientH - caption.cy - 1) / 2;
  } else {
    GlyphPos.X = (clientW - glyph.cx) / 2;
    textPos.X = (clientW - caption.cx) / 2;
  }
  // One item alone needs no gap. This also turns an automatic spacing into 0, so the single item
  // is centred below instead of being placed at a third.
  if (caption.cx == 0 || glyph.cx == 0) ASpacing = 0;
  const Integer extent = horizontal ? clientW : clientH;
  const Integer glyphExtent = horizontal ? glyph.cx : glyph.cy;
  const Integer captionExtent = horizontal ? caption.cx : caption.cy;
  if (AMargin == -1 && ASpacing == -1) {
    // Splits the free room into three gaps: extent 100, glyph 16 and caption 40 leave 44, so
    // margin and spacing are 14 each and the rounding rest falls at the far end.
    AMargin = (extent - glyphExtent - captionExtent) / 3;
    ASpacing = AMargin;
  } else if (AMargin == -1) {
    // Centres the pair as a block: with spacing 4 the same sizes give a margin of 20.
    AMargin = (extent - (glyphExtent + ASpacing + captionExtent)) / 2;
  } else if (ASpacing == -1) {
    // Centres the caption in the room beyond the glyph: with margin 10 the spacing is 17, and 17
    // remain after the caption.
    ASpacing = (extent - AMargin - glyphExtent - captionExtent) / 2;
  }
  switch (ALayout) {
    case blGlyphLeft:
      GlyphPos.X = AMargin;
      textPos.X = AMargin + glyph.cx + ASpacing;
      break;
    case blGlyphRight:
      // Worked back from the far edge, so the margin lies on the right and the caption ends before
      // the glyph.
      GlyphPos.X = clientW - AMargin - glyph.cx;
      textPos.X = GlyphPos.X - ASpacing - caption.cx;
      break;
    case blGlyphTop:
      GlyphPos.Y = AMargin;
      textPos.Y = AMargin + glyph.cy + ASpacing;
      break;
    case blGlyphBottom:
      GlyphPos.Y = clientH - AMargin - glyph.cy;
      textPos.Y = GlyphPos.Y - ASpacing - caption.cy;
      break;
  }
  GlyphPos = {GlyphPos.X + AClient.Left + AOffset.X, GlyphPos.Y + AClient.Top + AOffset.Y};
  const Integer dx = AClient.Left + textPos.X + AOffset.X, dy = AClient.Top + textPos.Y + AOffset.Y;
  // Shifted, not assigned, because the bounds already start at the left text offset.
  TextBounds = {TextBounds.Left + dx, TextBounds.Top + dy, TextBounds.Right + dx, TextBounds.Bottom + dy};
}

void TcxButtonGlyph::DrawCaption(TCanvas* ACanvas, const String& ACaption, TRect& ATextBounds, TcxButtonState AState,
                                 Integer ABiDiFlags, bool ANativeStyle, bool AWordWrap, bool ASkinsUsed) {
  if (!CaptionVisible(ACaption)) return;
  const TBrushStyle oldStyle = ACanvas->Brush()->Style();
  ACanvas->Brush()->SetStyle(bsClear);
  UINT flags = DT_CENTER | DT_VCENTER | UINT(ABiDiFlags);
  if (AWordWrap) flags |= DT_WORDBREAK;
  const TColor color = ACanvas->Font()->Color();
  // With skins in use a disabled caption is drawn once, in the font's colour.
  if (AState == cxbsDisabled && !ASkinsUsed) {
    // the engraved look: a light copy one pixel down and right, then the text
    TRect r{ATextBounds.Left + 1, ATextBounds.Top + 1, ATextBounds.Right + 1, ATextBounds.Bottom + 1};
    DrawCanvasText(ACanvas, ACaption, r, flags, clBtnHighlight);
  }
  DrawCanvasText(ACanvas, ACaption, ATextBounds, flags, color);
  ACanvas->Brush()->SetStyle(oldStyle);
}

void TcxButtonGlyph::Draw(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                          TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TcxButtonState AState,
                          Integer ABiDiFlags, bool ANativeStyle, bool AWordWrap, bool ASkinsUsed) {
  TPoint glyphPos{};
  TRect textBounds{};
  CalcButtonLayout(ACanvas, AClient, AOffset, ACaption, ALayout, AMargin, ASpacing, glyphPos, textBounds, ABiDiFlags,
                   AWordWrap);
  if (GlyphVisible()) DrawImage(ACanvas, glyphPos, AState);
  DrawCaption(ACanvas, ACaption, textBounds, AState, ABiDiFlags, ANativeStyle, AWordWrap, ASkinsUsed);
}
