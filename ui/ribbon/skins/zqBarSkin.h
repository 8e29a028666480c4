#pragma once
// Skins of bars: picture parts cut out of sprite sheets and drawn by the
// nine-part rule, named lists of them, and the process-wide registry of
// skins. Main thread only.

#include "core/Classes.h"
#include "core/Lists.h"
#include "platform/Imaging.h"
#include "platform/WinGdi.h"

class TzqGPImage;
class TcxBitmap32;

enum TzqSkinRectStretchMode { srsmStretch, srsmTile };

// One picture element of a skin: its own copy of a region of a picture,
// split into fixed corners and edges and a centre that stretch or tile.
// The composed picture is kept for the last size drawn.
class TzqSkinnedRect : public TObject {
  QV_CLASS(TzqSkinnedRect, TObject)
 public:
  explicit TzqSkinnedRect(bool AOpaque = false);
  ~TzqSkinnedRect() override;

  void LoadFromBitmap(GpImage* ABitmap, const TRect& ARect, const TRect& AFixedPartSize);
  void LoadFromFile(const String& AFileName, const TRect& AFixedPartSize);
  void LoadFromFile(const String& AFileName, const TRect& ARect, const TRect& AFixedPartSize);

  void Draw(HDC DC, const TRect& R, Byte AAlphaValue = 255);
  // A new bitmap the caller owns, the part drawn into it at full alpha;
  // with AUseAlphaChannel fuchsia pixels become transparent.
  TcxBitmap32* GetBitmap(Integer AWidth, Integer AHeight, bool AUseAlphaChannel);
  virtual TRect GetTextBounds(const TRect& R);

  Byte AlphaValue() const { return FAlphaValue; }
  Integer ID() const { return FID; }
  void SetID(Integer Value) { FID = Value; }
  Integer InterpolationMode() const { return FInterpolationMode; }
  // Windows 7 keeps the default mode whatever is asked.
  void SetInterpolationMode(Integer Value);
  TSize MinSize() const { return FMinSize; }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  bool Opaque() const { return FOpaque; }
  TSize Size() const { return FSize; }
  TzqSkinRectStretchMode StretchMode() const { return FStretchMode; }
  void SetStretchMode(TzqSkinRectStretchMode Value);
  TRect TextOffset() const { return FTextOffset; }
  void SetTextOffset(const TRect& Value) { FTextOffset = Value; }

  // What the last draw laid out and composed (0 x 0 before the first).
  TSize CalculatedSize() const { return FCalculatedSize; }
  const TRect& PartBounds(Integer AIndex) const { return FPartsBounds[AIndex]; }
  const TRect& SourcePartBounds(Integer AIndex) const { return FSourcePartsBounds[AIndex]; }
  // How many times the picture was composed.
  Integer CompositionCount() const { return FCompositionCount; }

 protected:
  virtual void CalculateDestParts(Integer W, Integer H);
  virtual void ResetCalculatedSize();
  virtual void FillDefault(HDC DC, const TRect& R);
  virtual void DrawCached(HDC DC, const TRect& R);

 private:
  void CalculateSourceParts();
  void UpdateOffsets();
  void SetCalculatedSize(Integer W, Integer H);
  void UpdateCache();
  void RenderCache();
  void FreeImages();
  void FreeCacheHandle();

  Byte FAlphaValue = 255;
  TSize FCalculatedSize{};
  TRect FFixedPartSize{};
  TzqGPImage* FGPCacheBitmap = nullptr;
  // The cache as a device bitmap, made at the first draw after each render:
  // a copy per draw costs a bitmap of the part's size every time it paints.
  HBITMAP FCacheHandle = nullptr;
  TzqGPImage* FGPImage = nullptr;
  Integer FID = -1;
  Integer FInterpolationMode = 0;
  TSize FLastSize{};
  TSize FMinSize{};
  String FName;
  bool FOpaque = false;
  TRect FPartsBounds[9]{};
  TSize FSize{};
  TRect FSourcePartsBounds[9]{};
  TzqSkinRectStretchMode FStretchMode = srsmStretch;
  TRect FTextOffset{8, 8, 8, 8};
  Integer FCompositionCount = 0;
};

// A named list of parts, which it owns, addressed by index, ID or name.
class TzqCustomBarSkin : public TList {
  QV_CLASS(TzqCustomBarSkin, TList)
 public:
  explicit TzqCustomBarSkin(const String& AName);
  ~TzqCustomBarSkin() override;

  // The new part's index, or -1 for nil. A second part with the same ID
  // (other than -1) or name (ignoring case) raises; the list stays as it was.
  Integer Add(TzqSkinnedRect* ASkinnedRect);
  Integer AddPart1x1(GpImage* ABitmap, const TRect& R, Integer AID = -1, const String& AName = String(),
                     Integer AInterpolationMode = 0);
  Integer AddPart1x3(GpImage* ABitmap, const TRect& R, Integer ATop, Integer ABottom, Integer AID = -1,
                     const String& AName = String(), Integer AInterpolationMode = 0);
  Integer AddPart3x3(GpImage* ABitmap, const TRect& R, const TRect& AFixedSize, Integer AID = -1,
                     const String& AName = String(), Integer AInterpolationMode = 0);
  TzqSkinnedRect* PartByID(Integer AID) const;
  TzqSkinnedRect* PartByName(const String& AName) const;
  void Clear() override;

  // Nil outside the list, and a nil part draws nothing.
  TzqSkinnedRect* Parts(Integer AIndex) const;
  String DisplayName() { return GetSkinDisplayName(); }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }

  virtual String GetSkinDisplayName() = 0;
  virtual bool IsLocked() { return false; }

 private:
  Integer AddLoadedPart(GpImage* ABitmap, const TRect& R, const TRect& AMargins, Integer AID, const String& AName,
                        Integer AInterpolationMode);
  String FName;
};

// The registry of skins by name; it owns the skins registered in it.
class TzqBarSkinManager : public TPersistent {
  QV_CLASS(TzqBarSkinManager, TPersistent)
 public:
  TzqBarSkinManager();
  ~TzqBarSkinManager() override;

  // Its index, or -1 without the imaging library or when a skin of the same
  // name is registered (the refused skin stays the caller's).
  Integer AddSkin(TzqCustomBarSkin* ASkin);
  // False when the skin refuses; a skin not registered is left alone.
  bool RemoveSkin(TzqCustomBarSkin* ASkin);
  TzqCustomBarSkin* SkinByName(const String& AName) const;
  Integer SkinCount() const { return FSkins.Count(); }
  // The list's index error out of range.
  TzqCustomBarSkin* Skins(Integer AIndex) const;

 protected:
  virtual bool CanRemoveSkin(TzqCustomBarSkin* ASkin) { return !ASkin->IsLocked(); }
  virtual void Changed() {}

 private:
  TList FSkins;
};

namespace zqBarSkin {

TzqBarSkinManager* BarSkinManager();
void FreeBarSkinManager();
// The unit: its end frees the manager with every skin still registered.
void RegisterUnit();
// Per-pixel source-over with a constant alpha; False when the system
// blend is not there.
bool AlphaBlendRect(HDC ADestDC, const TRect& ADestRect, HDC ASrcDC, Byte AAlpha, const TRect& ASrcRect);

}  // namespace zqBarSkin
