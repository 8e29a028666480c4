/*
 * Cuts pieces out of bitmaps or image files, splits each into nine cells and paints them at the
 * size asked for, and keeps such parts in skins held by one registry. Loading copies the pixels,
 * so a part does not depend on its source afterwards. Drawing goes from Draw, which lays out the
 * cells for the size, through DrawCached to UpdateCache, which composes the picture again only
 * when the size or the content changed; the result is then blended onto the DC. Ownership runs
 * downwards: the manager deletes its skins, a skin its parts and a part its images.
 */
#include "ui/ribbon/skins/zqBarSkin.h"

#include <memory>

#include "core/DynLib.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqSkinsCore.h"

namespace gp = zqGDIPlusAPI;

QV_CLASS_IMPL(TzqSkinnedRect, TObject)
QV_CLASS_IMPL(TzqCustomBarSkin, TList)
QV_CLASS_IMPL(TzqBarSkinManager, TPersistent)

namespace zqBarSkinImpl {

// A blank premultiplied picture of the size, held by its own pixels.
TzqGPImage* NewBlankImage(Integer AWidth, Integer AHeight) {
  // Negative sizes count as 0, as they would turn into huge values in size_t. Zero pixels are
  // fully transparent, so what is not painted later stays invisible.
  TRGBColors bits(size_t(std::max(AWidth, 0)) * size_t(std::max(AHeight, 0)), 0);
  return TzqGPImage::CreateFromBits(AWidth, AHeight, bits, true);
}

// ARect of ASource into a new picture of ARect's size; with AExact the
// pixels are taken as they are (nearest neighbour, source copy).
TzqGPImage* CopyImageRegion(GpImage* ASource, const TRect& ARect, bool AExact) {
  std::unique_ptr<TzqGPImage> image(NewBlankImage(ARect.Width(), ARect.Height()));
  // A picture without a handle goes back to the caller as it is, so the drawing code tests
  // Handle() before using one.
  if (!image->Handle()) return image.release();
  GpGraphics* graphics = nullptr;
  gp::VerifyGdipStatus(gp::GdipGetImageGraphicsContext(image->Handle(), &graphics));
  // The status is carried along instead of being checked at each step: a failure skips the
  // remaining steps, and the graphics object is deleted before the check, which may leave the
  // function.
  GpStatus status = Ok;
  if (AExact) {
    status = gp::GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor);
    if (status == Ok) status = gp::GdipSetCompositingMode(graphics, CompositingModeSourceCopy);
  }
  if (status == Ok)
    status = gp::GdipDrawImageRectRectI(graphics, ASource, 0, 0, ARect.Width(), ARect.Height(), ARect.Left, ARect.Top,
                                        ARect.Width(), ARect.Height(), UnitPixel, nullptr, nullptr, nullptr);
  gp::GdipDeleteGraphics(graphics);
  gp::VerifyGdipStatus(status);
  return image.release();
}

TSize ImageSize(GpImage* AImage) {
  UINT w = 0, h = 0;
  gp::VerifyGdipStatus(gp::GdipGetImageWidth(AImage, &w));
  gp::VerifyGdipStatus(gp::GdipGetImageHeight(AImage, &h));
  return {Integer(w), Integer(h)};
}

// Owns a picture the imaging library loaded.
struct TBarSkinLoadedImage {
  GpImage* Handle = nullptr;
  explicit TBarSkinLoadedImage(const String& AFileName) {
    gp::VerifyGdipStatus(gp::GdipLoadImageFromFile(AFileName.c_str(), &Handle));
  }
  // GDI+ keeps an image file open until its image is disposed, so the file is let go when this
  // object leaves the scope of the load.
  ~TBarSkinLoadedImage() {
    if (Handle) gp::GdipDisposeImage(Handle);
  }
  // A copy would dispose the same handle a second time.
  TBarSkinLoadedImage(const TBarSkinLoadedImage&) = delete;
  TBarSkinLoadedImage& operator=(const TBarSkinLoadedImage&) = delete;
};

// The common stretch gives up the last column and row of an enlarged
// source so that smoothing stays inside it; nearest neighbour reads no
// neighbours, so the whole source is drawn and no pixel row is lost.
void DrawPartByNearestNeighbour(GpGraphics* AGraphics, const TRect& ADest, const TRect& ASource, TzqGPImage* AImage) {
  // Cells without area are normal: a margin of 0 leaves its row or column of cells empty.
  if (ADest.Width() < 1 || ADest.Height() < 1 || ASource.Width() < 1 || ASource.Height() < 1) return;
  gp::VerifyGdipStatus(gp::GdipDrawImageRectRectI(AGraphics, AImage->Handle(), ADest.Left, ADest.Top, ADest.Width(),
                                                  ADest.Height(), ASource.Left, ASource.Top, ASource.Width(),
                                                  ASource.Height(), UnitPixel, nullptr, nullptr, nullptr));
}

TzqBarSkinManager* gBarSkinManager = nullptr;

}  // namespace zqBarSkinImpl

// ---- TzqSkinnedRect ---------------------------------------------------------------

TzqSkinnedRect::TzqSkinnedRect(bool AOpaque) : FOpaque(AOpaque) {}

TzqSkinnedRect::~TzqSkinnedRect() { FreeImages(); }

void TzqSkinnedRect::FreeCacheHandle() {
  if (FCacheHandle) DeleteObject(FCacheHandle);
  FCacheHandle = nullptr;
}

// Drops the source picture together with everything composed from it. The pointers are cleared, so
// a second call does no harm, and the zero FLastSize makes the next draw compose again.
void TzqSkinnedRect::FreeImages() {
  FreeCacheHandle();
  delete FGPCacheBitmap;
  FGPCacheBitmap = nullptr;
  delete FGPImage;
  FGPImage = nullptr;
  FLastSize = {};
}

void TzqSkinnedRect::LoadFromBitmap(GpImage* ABitmap, const TRect& ARect, const TRect& AFixedPartSize) {
  gp::VerifyGdipCondition(ABitmap != nullptr);
  // SetCalculatedSize skips a size it already has, so without this reset a new picture with other
  // margins would be drawn with the old destination cells.
  ResetCalculatedSize();
  // The new copy is made before the old images are freed, so a copy that raises leaves the part
  // with the picture it had.
  TzqGPImage* image = zqBarSkinImpl::CopyImageRegion(ABitmap, ARect, true);
  FreeImages();
  FGPImage = image;
  FFixedPartSize = AFixedPartSize;
  CalculateSourceParts();
  UpdateOffsets();
}

void TzqSkinnedRect::LoadFromFile(const String& AFileName, const TRect& AFixedPartSize) {
  ResetCalculatedSize();
  FFixedPartSize = AFixedPartSize;
  zqBarSkinImpl::TBarSkinLoadedImage loaded(AFileName);
  const TSize size = zqBarSkinImpl::ImageSize(loaded.Handle);
  TzqGPImage* image = zqBarSkinImpl::CopyImageRegion(loaded.Handle, {0, 0, size.cx, size.cy}, true);
  FreeImages();
  FGPImage = image;
  CalculateSourceParts();
  UpdateOffsets();
}

void TzqSkinnedRect::LoadFromFile(const String& AFileName, const TRect& ARect, const TRect& AFixedPartSize) {
  ResetCalculatedSize();
  zqBarSkinImpl::TBarSkinLoadedImage loaded(AFileName);
  // Unlike the other two loads, this one copies with the default interpolation and compositing of
  // the graphics object.
  TzqGPImage* image = zqBarSkinImpl::CopyImageRegion(loaded.Handle, ARect, false);
  FreeImages();
  FGPImage = image;
  FFixedPartSize = AFixedPartSize;
  CalculateSourceParts();
  UpdateOffsets();
}

// The source cells depend only on the picture and its margins, so they are worked out once per
// load and not per draw.
void TzqSkinnedRect::CalculateSourceParts() {
  FSize = FGPImage ? TSize{FGPImage->Width(), FGPImage->Height()} : TSize{};
  zqSkinsCore::SplitRectIntoNineParts({0, 0, FSize.cx, FSize.cy}, FFixedPartSize, FSourcePartsBounds);
}

// Each load replaces the text offset with the margins, so a SetTextOffset of one's own must come
// after the load. Margins of 3, 4, 5 and 6 (left, top, right, bottom) give a minimum size of 8 x
// 10, where the corners just fit.
void TzqSkinnedRect::UpdateOffsets() {
  FTextOffset = FFixedPartSize;
  FMinSize = {FFixedPartSize.Left + FFixedPartSize.Right, FFixedPartSize.Top + FFixedPartSize.Bottom};
}

// The margins are the same as for the source, so corners keep their pixel size and the middle
// takes up the difference: with margins of 3, a 100 x 20 target has a 94 x 14 centre.
void TzqSkinnedRect::CalculateDestParts(Integer W, Integer H) {
  zqSkinsCore::SplitRectIntoNineParts({0, 0, W, H}, FFixedPartSize, FPartsBounds);
}

void TzqSkinnedRect::ResetCalculatedSize() { FCalculatedSize = {}; }

void TzqSkinnedRect::SetCalculatedSize(Integer W, Integer H) {
  // The layout is redone only for a new size. A reset to 0 x 0 forces it, since Draw turns empty
  // rectangles away before they get here.
  if (FCalculatedSize.cx == W && FCalculatedSize.cy == H) return;
  CalculateDestParts(W, H);
  FCalculatedSize = {W, H};
}

void TzqSkinnedRect::SetStretchMode(TzqSkinRectStretchMode Value) {
  if (FStretchMode == Value) return;
  FStretchMode = Value;
  ResetCalculatedSize();
  // composed again at the next draw, also at the size it had
  FLastSize = {};
}

// The mode is read when the picture is composed, so set it before the first draw, as AddLoadedPart
// does.
void TzqSkinnedRect::SetInterpolationMode(Integer Value) { FInterpolationMode = zqCore::IsWin7 ? 0 : Value; }

void TzqSkinnedRect::FillDefault(HDC DC, const TRect& R) { zqOffice11::PaintSolidRect(DC, R, clBtnFace); }

void TzqSkinnedRect::Draw(HDC DC, const TRect& R, Byte AAlphaValue) {
  // The alpha value is applied when the finished picture is blended and is no part of the cache,
  // so fading a part at one size composes nothing again.
  FAlphaValue = AAlphaValue;
  if (R.Left >= R.Right || R.Top >= R.Bottom) return;
  SetCalculatedSize(R.Width(), R.Height());
  if (RectVisible(DC, &R)) DrawCached(DC, R);
}

void TzqSkinnedRect::UpdateCache() {
  // Only the last size is kept: two draws at 100 x 20 compose once, but 100 x 20, 50 x 20 and 100
  // x 20 again compose three times.
  if (FLastSize.cx == FCalculatedSize.cx && FLastSize.cy == FCalculatedSize.cy && FGPCacheBitmap) return;
  FLastSize = FCalculatedSize;
  // The device bitmap is a copy of the old composition and must go with it, or DrawCached would go
  // on showing the old picture.
  FreeCacheHandle();
  delete FGPCacheBitmap;
  // Cleared before the new picture is made, so that a failure there leaves no pointer to the
  // deleted one.
  FGPCacheBitmap = nullptr;
  FGPCacheBitmap = zqBarSkinImpl::NewBlankImage(FCalculatedSize.cx, FCalculatedSize.cy);
  RenderCache();
}

void TzqSkinnedRect::RenderCache() {
  ++FCompositionCount;
  // Without a source picture the cache stays blank, and drawing it leaves the target as it was
  // unless the part is opaque.
  if (!FGPImage || !FGPImage->Handle() || !FGPCacheBitmap->Handle()) return;
  GpGraphics* graphics = nullptr;
  gp::VerifyGdipStatus(gp::GdipGetImageGraphicsContext(FGPCacheBitmap->Handle(), &graphics));
  // The checks below may leave early, and the graphics object must be deleted on that path too.
  auto deleteGraphics = ScopeExit([&] { gp::GdipDeleteGraphics(graphics); });
  gp::VerifyGdipStatus(gp::GdipSetInterpolationMode(graphics, GpInterpolationMode(FInterpolationMode)));
  // Cells replace the blank pixels, alpha included, instead of being blended with them.
  gp::VerifyGdipStatus(gp::GdipSetCompositingMode(graphics, CompositingModeSourceCopy));
  for (Integer i = 0; i < 9; ++i) {
    // The nearest neighbour path applies to stretching alone; tiling is the same call in every
    // mode. Cells are composed at full alpha (255), as the alpha of the draw is applied once to
    // the whole picture.
    if (FStretchMode == srsmStretch && FInterpolationMode == InterpolationModeNearestNeighbor)
      zqBarSkinImpl::DrawPartByNearestNeighbour(graphics, FPartsBounds[i], FSourcePartsBounds[i], FGPImage);
    else if (FStretchMode == srsmStretch)
      zqGDIPlusClasses::DrawImagePartWithAlpha(graphics, FPartsBounds[i], FSourcePartsBounds[i], FGPImage, 255);
    else
      zqGDIPlusClasses::DrawImageTiled(graphics, FPartsBounds[i], FSourcePartsBounds[i], FGPImage, 255);
  }
}

void TzqSkinnedRect::DrawCached(HDC DC, const TRect& R) {
  UpdateCache();
  if (!FGPCacheBitmap || !FGPCacheBitmap->Handle()) return;
  if (!FCacheHandle)
    gp::VerifyGdipStatus(
        gp::GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(FGPCacheBitmap->Handle()), &FCacheHandle, 0));
  HDC memDC = CreateCompatibleDC(DC);
  HGDIOBJ old = SelectObject(memDC, FCacheHandle);
  const TRect source{0, 0, FCalculatedSize.cx, FCalculatedSize.cy};
  // An opaque part is copied without blending, and so is any part when the blend fails; the alpha
  // value has no effect then. The plain copy needs no scaling because Draw has just set the
  // calculated size to that of R.
  if (FOpaque || !zqBarSkin::AlphaBlendRect(DC, R, memDC, FAlphaValue, source))
    BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), memDC, 0, 0, SRCCOPY);
  // The bitmap outlives this DC, and it can only be deleted later if it is no longer selected into
  // one.
  SelectObject(memDC, old);
  DeleteDC(memDC);
}

TcxBitmap32* TzqSkinnedRect::GetBitmap(Integer AWidth, Integer AHeight, bool AUseAlphaChannel) {
  auto* result = new TcxBitmap32(AWidth, AHeight, true);
  // This is an ordinary draw: it sets AlphaValue to 255 and leaves the cache at this size, so the
  // next draw at another size composes again.
  Draw(result->Canvas()->Handle(), {0, 0, AWidth, AHeight}, 255);
  if (AUseAlphaChannel) result->RecoverTransparency(clFuchsia);
  return result;
}

// R should be at least as large as the offsets, as nothing is clamped. For R (10, 10, 110, 40) and
// offsets of 3, 4, 5 and 6 the text gets (13, 14, 105, 34).
TRect TzqSkinnedRect::GetTextBounds(const TRect& R) {
  return {R.Left + FTextOffset.Left, R.Top + FTextOffset.Top, R.Right - FTextOffset.Right,
          R.Bottom - FTextOffset.Bottom};
}

// ---- TzqCustomBarSkin -------------------------------------------------------------

TzqCustomBarSkin::TzqCustomBarSkin(const String& AName) : FName(AName) {}

TzqCustomBarSkin::~TzqCustomBarSkin() { TzqCustomBarSkin::Clear(); }

Integer TzqCustomBarSkin::Add(TzqSkinnedRect* ASkinnedRect) {
  // An ID of -1 and an empty name count as not set and are not compared, so a list may hold many
  // such parts. When a check raises, the part still belongs to the caller.
  if (!ASkinnedRect) return -1;
  for (Integer i = 0; i < Count(); ++i) {
    TzqSkinnedRect* part = static_cast<TzqSkinnedRect*>(Items(i));
    if (ASkinnedRect->ID() != -1 && ASkinnedRect->ID() == part->ID())
      throw EzqException(Format(u"ERROR: Duplicate part's ID = %d", {ASkinnedRect->ID()}));
    if (!ASkinnedRect->Name().empty() && AnsiSameText(ASkinnedRect->Name(), part->Name()))
      throw EzqException(Format(u"ERROR: Duplicate part's name = \"%s\"", {ASkinnedRect->Name()}));
  }
  return TList::Add(ASkinnedRect);
}

Integer TzqCustomBarSkin::AddLoadedPart(GpImage* ABitmap, const TRect& R, const TRect& AMargins, Integer AID,
                                        const String& AName, Integer AInterpolationMode) {
  std::unique_ptr<TzqSkinnedRect> part(new TzqSkinnedRect(false));
  part->LoadFromBitmap(ABitmap, R, AMargins);
  part->SetID(AID);
  part->SetName(AName);
  part->SetInterpolationMode(AInterpolationMode);
  // The smart pointer gives the part up only after Add has taken it; a duplicate ID or name raises
  // in Add, and the part is then freed here.
  const Integer index = Add(part.get());
  part.release();
  return index;
}

// With no margins the whole picture is the centre cell and stretches both ways.
Integer TzqCustomBarSkin::AddPart1x1(GpImage* ABitmap, const TRect& R, Integer AID, const String& AName,
                                     Integer AInterpolationMode) {
  return AddLoadedPart(ABitmap, R, TRect{}, AID, AName, AInterpolationMode);
}

// Only the top and bottom rows are fixed: with ATop 2 and ABottom 3, two rows above and three
// below keep their height while the full width stretches.
Integer TzqCustomBarSkin::AddPart1x3(GpImage* ABitmap, const TRect& R, Integer ATop, Integer ABottom, Integer AID,
                                     const String& AName, Integer AInterpolationMode) {
  return AddLoadedPart(ABitmap, R, TRect{0, ATop, 0, ABottom}, AID, AName, AInterpolationMode);
}

Integer TzqCustomBarSkin::AddPart3x3(GpImage* ABitmap, const TRect& R, const TRect& AFixedSize, Integer AID,
                                     const String& AName, Integer AInterpolationMode) {
  return AddLoadedPart(ABitmap, R, AFixedSize, AID, AName, AInterpolationMode);
}

TzqSkinnedRect* TzqCustomBarSkin::Parts(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return static_cast<TzqSkinnedRect*>(Items(AIndex));
}

// The first match wins, so asking for -1 finds the first part without an ID; an empty name works
// the same way in PartByName.
TzqSkinnedRect* TzqCustomBarSkin::PartByID(Integer AID) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Parts(i)->ID() == AID) return Parts(i);
  return nullptr;
}

TzqSkinnedRect* TzqCustomBarSkin::PartByName(const String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Parts(i)->Name(), AName)) return Parts(i);
  return nullptr;
}

// The list holds bare pointers, so the parts are deleted before it forgets them. Pointers obtained
// earlier from Parts, PartByID or PartByName are invalid afterwards.
void TzqCustomBarSkin::Clear() {
  for (Integer i = 0; i < Count(); ++i) delete static_cast<TzqSkinnedRect*>(Items(i));
  TList::Clear();
}

// ---- TzqBarSkinManager ------------------------------------------------------------

TzqBarSkinManager::TzqBarSkinManager() = default;

TzqBarSkinManager::~TzqBarSkinManager() {
  // Skins are deleted without asking CanRemoveSkin, so locked ones go too, and Changed is not
  // called.
  for (Integer i = 0; i < FSkins.Count(); ++i) delete static_cast<TzqCustomBarSkin*>(FSkins.Items(i));
  FSkins.Clear();
}

Integer TzqBarSkinManager::AddSkin(TzqCustomBarSkin* ASkin) {
  if (!ASkin || !gp::EnsureGdiPlus(false)) return -1;
  // Skins with an empty name are not compared, so several can be registered. Ownership passes to
  // the manager only when an index is returned.
  if (!ASkin->Name().empty() && SkinByName(ASkin->Name())) return -1;
  const Integer index = FSkins.Add(ASkin);
  Changed();
  return index;
}

bool TzqBarSkinManager::RemoveSkin(TzqCustomBarSkin* ASkin) {
  // The result tells whether the skin permits removal, not whether it was removed: an unlocked
  // skin that is not registered gives True and is not deleted. ASkin must not be null, as its lock
  // is queried first.
  const bool result = CanRemoveSkin(ASkin);
  if (result && FSkins.IndexOf(ASkin) >= 0) {
    FSkins.Remove(ASkin);
    delete ASkin;
    Changed();
  }
  return result;
}

TzqCustomBarSkin* TzqBarSkinManager::SkinByName(const String& AName) const {
  for (Integer i = 0; i < FSkins.Count(); ++i) {
    auto* skin = static_cast<TzqCustomBarSkin*>(FSkins.Items(i));
    if (AnsiSameText(skin->Name(), AName)) return skin;
  }
  return nullptr;
}

TzqCustomBarSkin* TzqBarSkinManager::Skins(Integer AIndex) const {
  return static_cast<TzqCustomBarSkin*>(FSkins.Items(AIndex));
}

// ---- unit routines ----------------------------------------------------------------

namespace zqBarSkin {

TzqBarSkinManager* BarSkinManager() {
  if (!zqBarSkinImpl::gBarSkinManager) zqBarSkinImpl::gBarSkinManager = new TzqBarSkinManager;
  return zqBarSkinImpl::gBarSkinManager;
}

// The pointer is cleared as well, so a later BarSkinManager call makes a new, empty registry
// instead of returning the deleted one.
void FreeBarSkinManager() {
  delete zqBarSkinImpl::gBarSkinManager;
  zqBarSkinImpl::gBarSkinManager = nullptr;
}

void RegisterUnit() {
  ::RegisterUnit(u"zqBarSkin", TUnitProc(), [] { FreeBarSkinManager(); });
}

bool AlphaBlendRect(HDC ADestDC, const TRect& ADestRect, HDC ASrcDC, Byte AAlpha, const TRect& ASrcRect) {
  if (zqCore::IsWin9X) {
    // On Windows 9x the blend is done in software: the target's pixels are fetched, the source is
    // stretched to the same size, and the blended result is copied back. This path returns True
    // without looking at the outcome.
    std::unique_ptr<TcxBitmap32> dest(new TcxBitmap32(ADestRect.Width(), ADestRect.Height(), true));
    std::unique_ptr<TcxBitmap32> source(new TcxBitmap32(ADestRect.Width(), ADestRect.Height(), true));
    BitBlt(dest->Canvas()->Handle(), 0, 0, ADestRect.Width(), ADestRect.Height(), ADestDC, ADestRect.Left,
           ADestRect.Top, SRCCOPY);
    StretchBlt(source->Canvas()->Handle(), 0, 0, ADestRect.Width(), ADestRect.Height(), ASrcDC, ASrcRect.Left,
               ASrcRect.Top, ASrcRect.Width(), ASrcRect.Height(), SRCCOPY);
    cxGraphics::SoftwareAlphaBlend(dest.get(), source.get(), AAlpha);
    BitBlt(ADestDC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), dest->Canvas()->Handle(), 0,
           0, SRCCOPY);
    return true;
  }
  // Bound by name each time, so the answer follows the module in place.
  using TAlphaBlendProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
  cxGraphics::IsAlphaBlendAvailable();  // offers the built-in module on first need
  HMODULE module = LoadLibrary(u"msimg32.dll");
  // False sends DrawCached to its plain copy.
  if (!module) return false;
  auto proc = reinterpret_cast<TAlphaBlendProc>(GetProcAddress(module, "AlphaBlend"));
  bool result = false;
  if (proc) {
    // AC_SRC_ALPHA expects colours already multiplied by their alpha, which is how the blank
    // images are created. AAlpha scales each pixel's own alpha: 128 with a pixel alpha of 128
    // gives about 64 of 255.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, AAlpha, AC_SRC_ALPHA};
    result = proc(ADestDC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASrcDC, ASrcRect.Left,
                  ASrcRect.Top, ASrcRect.Width(), ASrcRect.Height(), blend) != 0;
  }
  // Pairs with the LoadLibrary above and must follow the call, since proc may point into unloaded
  // code afterwards.
  FreeLibrary(module);
  return result;
}

}  // namespace zqBarSkin
