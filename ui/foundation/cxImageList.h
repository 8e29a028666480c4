#pragma once
// The library's image list: the framework's drag image list keeping, beside
// the platform list, its own copy of every image (image, mask, mask colour)
// so that images keep full 32-bit colour and alpha. The copies are what form
// resources hold; the platform list is rebuilt from them whenever the two
// get out of step. Drawing goes through the alpha-aware glyph routine.
// Main thread only.

#include <memory>

#include "framework/ImgList.h"
#include "ui/foundation/cxGraphics.h"

class TcxImageList;

class TcxImageInfo : public TPersistent {
  QV_CLASS(TcxImageInfo, TPersistent)
 public:
  TcxImageInfo();
  ~TcxImageInfo() override;
  void Assign(TPersistent* Source) override;

  TcxBitmap* Image() const { return FImage.get(); }
  virtual void SetImage(TBitmap* Value);
  TcxBitmap* Mask() const { return FMask.get(); }
  virtual void SetMask(TBitmap* Value);
  TColor MaskColor() const { return FMaskColor; }
  void SetMaskColor(TColor Value) { FMaskColor = Value; }
  TcxBitmap* InternalMask() const { return FInternalMask.get(); }

 private:
  std::unique_ptr<TcxBitmap> FImage, FMask, FInternalMask;
  TColor FMaskColor = clNone;
};

class TcxImageInfoItem : public TCollectionItem {
  QV_CLASS(TcxImageInfoItem, TCollectionItem)
 public:
  explicit TcxImageInfoItem(TCollection* ACollection = nullptr);
  TcxImageInfoItem(TCollection* ACollection, TBitmap* AImage, TBitmap* AMask, TColor AMaskColor);
  ~TcxImageInfoItem() override;
  void Assign(TPersistent* Source) override;

  TcxBitmap* Image() const { return FImageInfo->Image(); }
  void SetImage(TcxBitmap* Value) { FImageInfo->SetImage(Value); }
  TcxBitmap* Mask() const { return FImageInfo->Mask(); }
  void SetMask(TcxBitmap* Value) { FImageInfo->SetMask(Value); }
  TColor MaskColor() const { return FImageInfo->MaskColor(); }
  void SetMaskColor(TColor Value) { FImageInfo->SetMaskColor(Value); }
  // True only when both bitmaps stream compressed.
  bool CompressData() const;
  void SetCompressData(bool Value);
  TcxImageInfo* ImageInfo() const { return FImageInfo.get(); }
  void SetCollection(TCollection* Value) override;

 private:
  void TakeCompressData();
  std::unique_ptr<TcxImageInfo> FImageInfo;
};

class TcxImageInfoCollection : public TCollection {
  QV_CLASS(TcxImageInfoCollection, TCollection)
 public:
  explicit TcxImageInfoCollection(TcxImageList* AImageList);
  TPersistent* GetOwner() override;

  TcxImageInfoItem* Add(TBitmap* AImage, TBitmap* AMask, TColor AMaskColor);
  TcxImageInfoItem* Items(Integer AIndex) const { return static_cast<TcxImageInfoItem*>(TCollection::Items(AIndex)); }
  void Move(Integer ACurrentIndex, Integer ANewIndex);
  // -1 deletes every item.
  void Delete(Integer AIndex);
  bool CompressData() const { return FCompressData; }
  void SetCompressData(bool Value);

 private:
  bool FCompressData = false;
  TcxImageList* FImageList;
};

class TcxImageList : public TDragImageList {
  QV_CLASS(TcxImageList, TDragImageList)
 public:
  explicit TcxImageList(TComponent* AOwner);
  TcxImageList(Integer AWidth, Integer AHeight);
  ~TcxImageList() override;
  void Assign(TPersistent* Source) override;

  // The index of the (first) image added, -1 when the platform refused it.
  Integer Add(TBitmap* AImage, TBitmap* AMask) override;
  // clNone adds without a mask.
  Integer AddMasked(TBitmap* AImage, TColor AMaskColor) override;
  // The index image AIndex of AValue got here; -1 when none was added.
  Integer AddImage(TCustomImageList* AValue, Integer AIndex);
  void AddImages(TCustomImageList* AImages) override;
  void CopyImages(TCustomImageList* AImages, Integer AStartIndex = 0, Integer AEndIndex = -1);
  // Nothing unless 0 <= AIndex <= Count; a strip lands in strip order.
  void Insert(Integer AIndex, TBitmap* AImage, TBitmap* AMask);
  void InsertMasked(Integer AIndex, TBitmap* AImage, TColor AMaskColor);
  // Nothing for a negative index; a new image the platform refuses leaves
  // the old one in place.
  void Replace(Integer AIndex, TBitmap* AImage, TBitmap* AMask) override;
  void ReplaceMasked(Integer AIndex, TBitmap* AImage, TColor AMaskColor) override;
  Integer AddIcon(TIcon* AIcon) override;
  void InsertIcon(Integer AIndex, TIcon* AIcon);
  void ReplaceIcon(Integer AIndex, TIcon* AIcon) override;
  void Move(Integer ACurIndex, Integer ANewIndex);
  // -1 deletes every image.
  void Delete(Integer AIndex) override;
  // Named: a subclass's Delete may keep the image.
  void Clear() override { TcxImageList::Delete(-1); }

  // The platform list is put in step with the stored images first: inside an
  // update a new depth or mask setting empties it for a while.
  Integer Count() override;
  // Nothing for an index outside the list.
  void GetImageInfo(Integer AIndex, TBitmap* AImage, TBitmap* AMask);
  void GetImage(Integer AIndex, TBitmap* AImage) { GetImageInfo(AIndex, AImage, nullptr); }
  void GetMask(Integer AIndex, TBitmap* AMask) { GetImageInfo(AIndex, nullptr, AMask); }
  static void GetImageInfo(TCustomImageList* AImages, Integer AIndex, TBitmap* AImage, TBitmap* AMask);
  // -1 copies the whole strip and mask; a missing mask gives a cleared one.
  static void GetImageInfo(HIMAGELIST AHandle, Integer AIndex, TBitmap* AImage, TBitmap* AMask);
  static Integer GetPixelFormat(HIMAGELIST AHandle);
  // Copies image AIndex into the top-left corner of AImage and, when the list
  // has a mask for it, the mask into AMask (1-bits white), both bitmaps the
  // caller keeps, so that no bitmap is made; answers the bits per pixel of
  // the list's images (0 when there is no such image) and whether a mask
  // was copied.
  static Integer CopyImageInto(TCustomImageList* AImages, Integer AIndex, TBitmap* AImage, TBitmap* AMask,
                               bool& AMaskCopied);

  using TDragImageList::Draw;
  void Draw(TCanvas* ACanvas, const TRect& ARect, Integer AIndex, bool AStretch = true, bool ASmoothResize = false,
            bool AEnabled = true);
  // Values below 1 become 1; a new size removes every image.
  void SetSize(Integer AWidth, Integer AHeight) override;
  // Copies the images of a platform list, which is then destroyed.
  void SetHandle(HIMAGELIST Value) override;

  // A bitmap resource (or, with lfLoadFromFile, a file) cut into AWidth-wide
  // images; clNone adds no mask colour, clDefault the platform's.
  enum TcxImageLoadFlag {
    lfDefaultColor,
    lfDefaultSize,
    lfLoadFromFile,
    lfLoadMap3DColors,
    lfLoadTransparent,
    lfMonochrome
  };
  using TcxImageLoadFlags = TSet<TcxImageLoadFlag>;
  bool LoadImage(HMODULE AInstance, const String& AResourceName, TColor AMaskColor, Integer AWidth,
                 TcxImageLoadFlags AFlags);
  // The framework's loaders, after which the stored images are read back
  // from the platform list.
  bool FileLoad(TResType AResType, const String& AName, TColor AMaskColor);
  bool GetResource(TResType AResType, const String& AName, Integer AWidth, TLoadResources ALoadFlags,
                   TColor AMaskColor);
  bool GetInstRes(HMODULE AInstance, TResType AResType, const String& AName, Integer AWidth, TLoadResources ALoadFlags,
                  TColor AMaskColor);
  bool GetInstRes(HMODULE AInstance, TResType AResType, Cardinal AResID, Integer AWidth, TLoadResources ALoadFlags,
                  TColor AMaskColor);
  bool ResourceLoad(TResType AResType, const String& AName, TColor AMaskColor);
  bool ResInstLoad(HMODULE AInstance, TResType AResType, const String& AName, TColor AMaskColor);

  void BeginUpdate() { ++FLockCount; }
  // Unbalanced, as EndUpdate: a lock below zero would never hold again.
  void CancelUpdate() {
    if (FLockCount > 0) --FLockCount;
  }
  void EndUpdate();

  bool AlphaBlending() const { return FAlphaBlending; }
  void SetAlphaBlending(bool Value) { FAlphaBlending = Value; }
  bool CompressData() const { return FImages->CompressData(); }
  void SetCompressData(bool Value) { FImages->SetCompressData(Value); }
  TcxImageInfoCollection* ImageInfos() const { return FImages.get(); }
  Integer FormatVersion() const { return FFormatVersion; }
  // Where the designer shows the list; streamed as "DesignInfo".
  Integer DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Integer Value) { FDesignInfo = Value; }

  void DefineProperties(TFiler* Filer) override;

 protected:
  void Change() override;
  // The platform list is made from the images read.
  void Loaded() override;
  // The loaders and the older form data bring a whole platform list: its
  // images become the stored ones.
  void AdoptHandle(HIMAGELIST Value) override;
  void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) override;

 private:
  void Initialize();
  bool IsLoading() const;
  // The list's own copy of image AIndex when it serves reads (it keeps
  // alpha), with the mask to go with it; nil when the platform list serves.
  TcxImageInfo* OwnImageInfo(Integer AIndex, TcxBitmap*& AMask);
  // The platform drawing style of DrawingStyle and ImageType.
  UINT DrawStyle() const;
  void DrawWithStyle(TCanvas* ACanvas, const TRect& ARect, Integer AIndex, bool AStretch, bool ASmoothResize,
                     bool AEnabled, UINT AStyle);
  // The framework's drawing of image AIndex with AStyle as a glyph of
  // AGlyph's size, its transparency kept.
  void DrawStyledGlyph(Integer AIndex, UINT AStyle, TcxBitmap& AGlyph);
  void StoreImageData(TBitmap* AImage, TBitmap* AMask, TColor AMaskColor, Integer AAdded);
  // What an add stores, unless the platform list is being rebuilt.
  void StoreAdded(TBitmap* AImage, TBitmap* AMask, TColor AMaskColor, Integer AAdded);
  bool IsOwnHandle(HIMAGELIST Value);
  void Synchronize();
  // Inside an update a new colour depth or mask setting empties the platform
  // list while the stored images stay; an operation that answers or takes an
  // index rebuilds it first, or it would name another image.
  void CatchUp();
  Integer PlatformCount() { return TDragImageList::Count(); }
  void ReadStoredDataFromPlatform();
  void AddItem(TcxImageInfoItem* AItem);
  void ReadImageInfo(TReader* Reader);
  void WriteImageInfo(TWriter* Writer);
  bool DiffersFromAncestor(TPersistent* AAncestor);
  Integer AddMaskedQuiet(TBitmap* AImage, TColor AMaskColor);
  Integer AddQuiet(TBitmap* AImage, TBitmap* AMask);
  template <class F>
  void InsertWith(Integer AIndex, F AAdd);
  template <class F>
  void ReplaceWith(Integer AIndex, F AInsert);
  // Runs a framework loader inside an update; the list it loads comes in
  // through AdoptHandle.
  template <class F>
  bool LoadWith(F ALoad);

  bool FAlphaBlending = true;
  Integer FFormatVersion = 1;
  Integer FDesignInfo = 0;
  std::unique_ptr<TcxImageInfoCollection> FImages;
  Integer FLockCount = 0;
  bool FSynchronization = false;
  // Set from a rebuild until its closing notification has run.
  bool FResynchronized = false;
};
