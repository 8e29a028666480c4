#include "ui/foundation/cxImageList.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "ui/foundation/cxGeometry.h"

namespace {

const TPropInfo ImageInfoItemProps[] = {
    QV_PROP_CLASS(TcxImageInfoItem, Image, TcxBitmap),
    QV_PROP_CLASS(TcxImageInfoItem, Mask, TcxBitmap),
    QV_PROP_INT(TcxImageInfoItem, MaskColor, clNone).WithIdents(ColorIdentMap()),
};

const TPropInfo ImageListProps[] = {
    QV_PROP_BOOL(TcxImageList, CompressData, false),
    // The framework keeps the change handler as a plain event field.
    TPropInfo{
        .Name = u"OnChange",
        .Kind = tkMethod,
        .FindMethod =
            [](TObject* o, TObject* cand, TMethod& out) {
              return qvTypInfo::FindBoundMethod(static_cast<TcxImageList*>(o)->OnChange, cand, out);
            },
        .IsAssigned = [](TObject* o) { return static_cast<bool>(static_cast<TcxImageList*>(o)->OnChange); },
        .SetMethod =
            [](TObject* o, const TMethod& m) {
              TNotifyEvent c;
              if (m.Code) {
                if (*m.Code->ClosureType != typeid(TNotifyEvent))
                  qvTypInfo::MethodTypeMismatch(u"OnChange", m.Code->Name);
                m.Code->Bind(m.Data, &c);
              }
              static_cast<TcxImageList*>(o)->OnChange = c;
            },
    },
};

// A copy of part of a bitmap handle as a new bitmap of the given format.
void CopyPart(HBITMAP ASource, const TRect& APart, TBitmap* ADest, TPixelFormat AFormat) {
  ADest->SetPixelFormat(AFormat);
  ADest->SetSize(APart.Width(), APart.Height());
  if (!ASource || cxGeometry::IsRectEmpty(APart)) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ASource);
  BitBlt(ADest->Canvas()->Handle(), 0, 0, APart.Width(), APart.Height(), dc, APart.Left, APart.Top, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
}

TPixelFormat FormatOfBits(Integer ABits) {
  switch (ABits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

}  // namespace

QV_CLASS_IMPL(TcxImageInfo, TPersistent)
QV_CLASS_IMPL_PUBLISHED(TcxImageInfoItem, TCollectionItem, ImageInfoItemProps)
QV_CLASS_IMPL(TcxImageInfoCollection, TCollection)
QV_CLASS_IMPL_PUBLISHED(TcxImageList, TDragImageList, ImageListProps)

// ---- image info ----------------------------------------------------------------

TcxImageInfo::TcxImageInfo()
    : FImage(std::make_unique<TcxBitmap>()),
      FMask(std::make_unique<TcxBitmap>()),
      FInternalMask(std::make_unique<TcxBitmap>()) {}

TcxImageInfo::~TcxImageInfo() = default;

void TcxImageInfo::Assign(TPersistent* Source) {
  if (auto* info = dynamic_cast<TcxImageInfo*>(Source)) {
    SetImage(info->Image());
    SetMask(info->Mask());
    FMaskColor = info->MaskColor();
    return;
  }
  TPersistent::Assign(Source);
}

void TcxImageInfo::SetImage(TBitmap* Value) {
  FImage->Assign(Value);
  if (!FImage->Empty()) FImage->Handle();
}

void TcxImageInfo::SetMask(TBitmap* Value) {
  FMask->Assign(Value);
  if (!FMask->Empty()) FMask->Handle();
}

TcxImageInfoItem::TcxImageInfoItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FImageInfo(std::make_unique<TcxImageInfo>()) {
  TakeCompressData();
}

TcxImageInfoItem::TcxImageInfoItem(TCollection* ACollection, TBitmap* AImage, TBitmap* AMask, TColor AMaskColor)
    : TcxImageInfoItem(ACollection) {
  FImageInfo->SetImage(AImage);
  FImageInfo->SetMask(AMask);
  FImageInfo->SetMaskColor(AMaskColor);
}

TcxImageInfoItem::~TcxImageInfoItem() = default;

// A collection makes its items through their class and only then takes them
// in (so does a form being read): they take its setting when they join it, or
// a compressed list read back would be written out uncompressed.
void TcxImageInfoItem::SetCollection(TCollection* Value) {
  TCollectionItem::SetCollection(Value);
  TakeCompressData();
}

void TcxImageInfoItem::TakeCompressData() {
  if (auto* c = dynamic_cast<TcxImageInfoCollection*>(Collection())) SetCompressData(c->CompressData());
}

void TcxImageInfoItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TcxImageInfoItem*>(Source))
    FImageInfo->Assign(item->ImageInfo());
  else
    TCollectionItem::Assign(Source);
}

bool TcxImageInfoItem::CompressData() const { return Image()->CompressData() && Mask()->CompressData(); }

void TcxImageInfoItem::SetCompressData(bool Value) {
  if (Value == CompressData()) return;
  Image()->SetCompressData(Value);
  Mask()->SetCompressData(Value);
}

TcxImageInfoCollection::TcxImageInfoCollection(TcxImageList* AImageList)
    : TCollection(TcxImageInfoItem::StaticClass()), FImageList(AImageList) {}

TPersistent* TcxImageInfoCollection::GetOwner() { return FImageList; }

TcxImageInfoItem* TcxImageInfoCollection::Add(TBitmap* AImage, TBitmap* AMask, TColor AMaskColor) {
  auto* item = static_cast<TcxImageInfoItem*>(TCollection::Add());
  item->ImageInfo()->SetImage(AImage);
  item->ImageInfo()->SetMask(AMask);
  item->ImageInfo()->SetMaskColor(AMaskColor);
  return item;
}

void TcxImageInfoCollection::Move(Integer ACurrentIndex, Integer ANewIndex) {
  if (ACurrentIndex >= 0 && ACurrentIndex < Count()) Items(ACurrentIndex)->SetIndex(ANewIndex);
}

void TcxImageInfoCollection::Delete(Integer AIndex) {
  if (AIndex == -1)
    Clear();
  else if (AIndex >= 0 && AIndex < Count())
    TCollection::Delete(AIndex);
}

void TcxImageInfoCollection::SetCompressData(bool Value) {
  if (Value == FCompressData) return;
  FCompressData = Value;
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetCompressData(Value);
}

// ---- TcxImageList -----------------------------------------------------------------

TcxImageList::TcxImageList(TComponent* AOwner) : TDragImageList(AOwner) { Initialize(); }

TcxImageList::TcxImageList(Integer AWidth, Integer AHeight) : TDragImageList(AWidth, AHeight) { Initialize(); }

TcxImageList::~TcxImageList() { FImages.reset(); }

void TcxImageList::Initialize() {
  BeginUpdate();
  FImages = std::make_unique<TcxImageInfoCollection>(this);
  FAlphaBlending = true;
  SetColorDepth(cd32Bit);
  CancelUpdate();
}

void TcxImageList::EndUpdate() {
  if (FLockCount <= 0) return;
  if (--FLockCount == 0) Change();
}

void TcxImageList::Change() {
  if (FLockCount > 0 || IsLoading() || ComponentState().Contains(csDestroying)) return;
  // A rebuild that still leaves the counts apart would only rebuild again.
  if (PlatformCount() == FImages->Count() || FResynchronized)
    TDragImageList::Change();
  else
    Synchronize();
}

void TcxImageList::Synchronize() {
  BeginUpdate();
  FSynchronization = true;
  FResynchronized = true;
  ImageList_RemoveAll(Handle());
  for (Integer i = 0; i < FImages->Count();) {
    TcxImageInfoItem* item = FImages->Items(i);
    // The mask read from the old platform list may no longer be the new
    // one's (a list made unmasked keeps none): it is read again on demand.
    item->ImageInfo()->InternalMask()->Assign(nullptr);
    const Integer before = PlatformCount();
    const Integer index = item->Mask()->Empty() ? AddMaskedQuiet(item->Image(), item->MaskColor())
                                                : AddQuiet(item->Image(), item->Mask());
    if (index < 0) {
      FImages->Delete(i);
      continue;
    }
    const Integer added = std::max(PlatformCount() - before, 1);
    if (added > 1) {
      // An item that the platform cut into several (a stream may hold one)
      // is stored as it was cut, in its place: otherwise every item after it
      // would answer for another image.
      const Integer end = FImages->Count();
      StoreImageData(item->Image(), item->Mask()->Empty() ? nullptr : item->Mask(), item->MaskColor(), added);
      for (Integer k = 0; k < FImages->Count() - end; ++k) FImages->Move(end + k, i + 1 + k);
      FImages->Delete(i);
    }
    i += added;
  }
  FSynchronization = false;
  EndUpdate();
  FResynchronized = false;
}

void TcxImageList::CatchUp() {
  // While a form is read the stored images may be of a size still to come:
  // loading ends with the rebuild.
  if (!FImages || FSynchronization || FResynchronized || IsLoading()) return;
  if (PlatformCount() != FImages->Count()) Synchronize();
}

Integer TcxImageList::Count() {
  CatchUp();
  return PlatformCount();
}

// Stores what an add put into the platform list (AAdded images): one item,
// or one per part of a strip of whole images.
void TcxImageList::StoreImageData(TBitmap* AImage, TBitmap* AMask, TColor AMaskColor, Integer AAdded) {
  const Integer w = Width(), h = Height();
  const Integer iw = AImage->Width(), ih = AImage->Height();
  const bool whole = (iw == w && ih == h) || iw % w != 0 || ih % h != 0;
  // The platform cuts an image that is no whole strip but at least two images
  // wide into several, left to right along its top; stored as one item it
  // would leave the two sides apart for good, so it is stored as the
  // platform cut it.
  const Integer cols = whole ? (AAdded > 1 ? AAdded : 1) : iw / w;
  const Integer rows = whole ? 1 : ih / h;
  if (cols == 1 && rows == 1) {
    TcxImageInfoItem* item = FImages->Add(AImage, AMask, AMaskColor);
    item->Image()->Dormant();
    item->Mask()->Dormant();
    return;
  }
  for (Integer row = 0; row < rows; ++row)
    for (Integer col = 0; col < cols; ++col) {
      const TRect part = Bounds(col * w, row * h, w, h);
      TcxBitmap image, mask;
      CopyPart(AImage->Handle(), part, &image, AImage->PixelFormat());
      if (AMask && !AMask->Empty()) CopyPart(AMask->Handle(), part, &mask, AMask->PixelFormat());
      TcxImageInfoItem* item = FImages->Add(&image, &mask, AMaskColor);
      item->Image()->Dormant();
      item->Mask()->Dormant();
    }
}

void TcxImageList::StoreAdded(TBitmap* AImage, TBitmap* AMask, TColor AMaskColor, Integer AAdded) {
  if (FSynchronization) return;
  StoreImageData(AImage, AMask, AMaskColor, AAdded);
  // The platform takes only the top row of a square of images, which is
  // stored cut row by row. Within an update the two sides are put in step at
  // once, or the index of a later add and the moves of an insert would name
  // another image; outside one the change notice that follows does it.
  if (FLockCount > 0 && PlatformCount() != FImages->Count()) Synchronize();
}

Integer TcxImageList::AddQuiet(TBitmap* AImage, TBitmap* AMask) {
  if (!AImage || AImage->Empty()) return -1;
  CatchUp();
  TBitmap zeroMask;
  if (!AMask || AMask->Empty()) {
    // No transparent pixels: an all-zero one-bit mask, as large as the image
    // so that every part of a strip gets one.
    zeroMask.SetMonochrome(true);
    zeroMask.SetSize(AImage->Width(), AImage->Height());
    AMask = &zeroMask;
  }
  const Integer before = PlatformCount();
  const Integer index = ImageList_Add(Handle(), AImage->Handle(), AMask->Handle());
  if (index != -1) StoreAdded(AImage, AMask == &zeroMask ? nullptr : AMask, clNone, PlatformCount() - before);
  return index;
}

Integer TcxImageList::Add(TBitmap* AImage, TBitmap* AMask) {
  const Integer index = AddQuiet(AImage, AMask);
  Change();
  return index;
}

Integer TcxImageList::AddMaskedQuiet(TBitmap* AImage, TColor AMaskColor) {
  if (AMaskColor == clNone) return AddQuiet(AImage, nullptr);
  if (!AImage || AImage->Empty()) return -1;
  // As the framework's list does; passed on as it is, the platform would key
  // out black.
  if (AMaskColor == clDefault) AMaskColor = AImage->TransparentColor();
  CatchUp();
  TBitmap copy;
  copy.Assign(AImage);
  const Integer before = PlatformCount();
  Integer index = ImageList_AddMasked(Handle(), copy.Handle(), ColorToRGB(AMaskColor));
  if (index >= PlatformCount()) index = -1;
  if (index != -1) StoreAdded(AImage, nullptr, AMaskColor, PlatformCount() - before);
  return index;
}

Integer TcxImageList::AddMasked(TBitmap* AImage, TColor AMaskColor) {
  BeginUpdate();
  const Integer index = AddMaskedQuiet(AImage, AMaskColor);
  EndUpdate();
  return index;
}

void TcxImageList::AddItem(TcxImageInfoItem* AItem) {
  if (!AItem->Mask()->Empty())
    AddQuiet(AItem->Image(), AItem->Mask());
  else
    AddMaskedQuiet(AItem->Image(), AItem->MaskColor());
}

void TcxImageList::CopyImages(TCustomImageList* AImages, Integer AStartIndex, Integer AEndIndex) {
  if (!AImages) return;
  auto* source = dynamic_cast<TcxImageList*>(AImages);
  std::unique_ptr<TcxImageList> temporary;
  if (!source) {
    temporary = std::make_unique<TcxImageList>(AImages->Width(), AImages->Height());
    temporary->Assign(AImages);
    source = temporary.get();
  }
  const Integer count = source->ImageInfos()->Count();
  if (AStartIndex < 0) AStartIndex = 0;
  if (AEndIndex < 0 || AEndIndex >= count) AEndIndex = count - 1;
  BeginUpdate();
  for (Integer i = AStartIndex; i <= AEndIndex; ++i) AddItem(source->ImageInfos()->Items(i));
  EndUpdate();
}

Integer TcxImageList::AddImage(TCustomImageList* AValue, Integer AIndex) {
  if (!AValue || AIndex < 0 || AIndex >= AValue->Count()) return -1;
  // In step first, or the count would not be the index the image gets.
  CatchUp();
  const Integer index = Count();
  CopyImages(AValue, AIndex, AIndex);
  // An image the platform refused has no index.
  return Count() > index ? index : -1;
}

void TcxImageList::AddImages(TCustomImageList* AImages) { CopyImages(AImages); }

Integer TcxImageList::AddIcon(TIcon* AIcon) {
  if (!AIcon || !AIcon->Handle()) return -1;
  BeginUpdate();
  CatchUp();
  const Integer index = ImageList_AddIcon(Handle(), AIcon->Handle());
  if (index >= 0 && !FSynchronization) {
    TcxBitmap image, mask;
    GetImageInfo(Handle(), index, &image, &mask);
    image.SetPixelFormat(pf32bit);
    StoreImageData(&image, &mask, clNone, 1);
  }
  EndUpdate();
  return index;
}

void TcxImageList::InsertIcon(Integer AIndex, TIcon* AIcon) {
  InsertWith(AIndex, [&] { AddIcon(AIcon); });
}

void TcxImageList::ReplaceIcon(Integer AIndex, TIcon* AIcon) {
  ReplaceWith(AIndex, [&](Integer AAt) { InsertIcon(AAt, AIcon); });
}

template <class F>
void TcxImageList::ReplaceWith(Integer AIndex, F AInsert) {
  // Delete(-1) would remove every image, and the insert at -1 adds none: a
  // replace there would empty the list.
  if (AIndex < 0) return;
  BeginUpdate();
  CatchUp();
  // The new image goes in behind the old one, which goes only when the new
  // one came in: an image the platform refuses leaves the old one in place.
  const Integer before = Count();
  const bool existing = AIndex < before;
  AInsert(existing ? AIndex + 1 : AIndex);
  if (existing && Count() > before) TcxImageList::Delete(AIndex);
  EndUpdate();
}

template <class F>
void TcxImageList::InsertWith(Integer AIndex, F AAdd) {
  CatchUp();
  if (AIndex < 0 || AIndex > Count()) return;
  BeginUpdate();
  const Integer before = Count();
  AAdd();
  for (Integer i = before; i < Count(); ++i) Move(i, AIndex + (i - before));
  EndUpdate();
}

void TcxImageList::Insert(Integer AIndex, TBitmap* AImage, TBitmap* AMask) {
  InsertWith(AIndex, [&] { AddQuiet(AImage, AMask); });
}

void TcxImageList::InsertMasked(Integer AIndex, TBitmap* AImage, TColor AMaskColor) {
  InsertWith(AIndex, [&] { AddMaskedQuiet(AImage, AMaskColor); });
}

void TcxImageList::Replace(Integer AIndex, TBitmap* AImage, TBitmap* AMask) {
  ReplaceWith(AIndex, [&](Integer AAt) { Insert(AAt, AImage, AMask); });
}

void TcxImageList::ReplaceMasked(Integer AIndex, TBitmap* AImage, TColor AMaskColor) {
  ReplaceWith(AIndex, [&](Integer AAt) { InsertMasked(AAt, AImage, AMaskColor); });
}

void TcxImageList::Move(Integer ACurIndex, Integer ANewIndex) {
  CatchUp();
  if (ACurIndex == ANewIndex || ACurIndex < 0 || ANewIndex < 0 || ACurIndex >= Count() || ANewIndex >= Count()) return;
  BeginUpdate();
  const Integer step = ANewIndex > ACurIndex ? 1 : -1;
  for (Integer i = ACurIndex; i != ANewIndex; i += step) ImageList_Copy(Handle(), i + step, Handle(), i, ILCF_SWAP);
  FImages->Move(ACurIndex, ANewIndex);
  EndUpdate();
}

void TcxImageList::Delete(Integer AIndex) {
  BeginUpdate();
  // Everything goes with -1, in step or not: the stored images go first, so
  // that the platform list is not rebuilt only to be emptied.
  if (AIndex == -1 && !FSynchronization) FImages->Delete(-1);
  CatchUp();
  TDragImageList::Delete(AIndex);
  if (!FSynchronization && AIndex != -1) FImages->Delete(AIndex);
  EndUpdate();
}

void TcxImageList::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  // A size the platform list refuses keeps the list and its images.
  if (!qvImage::ImageListSizeAllowed(AWidth, AHeight)) return;
  if (AWidth == Width() && AHeight == Height()) return;
  BeginUpdate();
  // A form may give the size after the images (as its own description puts
  // them first): read, they are images of that size, not ones to drop. The
  // platform list is made from them when loading ends.
  if (!IsLoading()) Clear();
  TDragImageList::SetSize(AWidth, AHeight);
  EndUpdate();
}

bool TcxImageList::IsLoading() const {
  const TComponentState state = ComponentState();
  return state.Contains(csLoading) || state.Contains(csReading);
}

void TcxImageList::Loaded() {
  // Still loading: reading the list tells its users of no change, as before.
  if (PlatformCount() != FImages->Count()) Synchronize();
  TDragImageList::Loaded();
}

bool TcxImageList::IsOwnHandle(HIMAGELIST Value) { return Value && HandleAllocated() && Value == Handle(); }

void TcxImageList::SetHandle(HIMAGELIST Value) {
  // Its own handle: the copy would clear the images it copies from, and the
  // temporary list would then destroy the handle this list keeps using.
  if (IsOwnHandle(Value)) return;
  TImageList temporary(Width(), Height());
  temporary.SetHandle(Value);
  Assign(&temporary);
}

bool TcxImageList::LoadImage(HMODULE AInstance, const String& AResourceName, TColor AMaskColor, Integer AWidth,
                             TcxImageLoadFlags AFlags) {
  UINT flags = LR_CREATEDIBSECTION;
  if (AFlags.Contains(lfDefaultSize)) flags |= LR_DEFAULTSIZE;
  if (AFlags.Contains(lfLoadFromFile)) flags |= LR_LOADFROMFILE;
  if (AFlags.Contains(lfLoadMap3DColors)) flags |= LR_LOADMAP3DCOLORS;
  if (AFlags.Contains(lfLoadTransparent)) flags |= LR_LOADTRANSPARENT;
  if (AFlags.Contains(lfMonochrome)) flags |= LR_MONOCHROME;
  const COLORREF mask = AMaskColor == clNone      ? CLR_NONE
                        : AMaskColor == clDefault ? CLR_DEFAULT
                                                  : ColorToRGB(AMaskColor);
  HIMAGELIST loaded = ImageList_LoadImageW(AInstance, AResourceName.c_str(), AWidth, 4, mask, IMAGE_BITMAP, flags);
  if (!loaded) return false;
  TImageList temporary(AWidth, Height());
  temporary.SetHandle(loaded);
  CopyImages(&temporary);
  return true;
}

void TcxImageList::AdoptHandle(HIMAGELIST Value) {
  if (IsOwnHandle(Value)) return;
  BeginUpdate();
  auto end = ScopeExit([this] { EndUpdate(); });
  TDragImageList::AdoptHandle(Value);
  ReadStoredDataFromPlatform();
}

template <class F>
bool TcxImageList::LoadWith(F ALoad) {
  BeginUpdate();
  auto end = ScopeExit([this] { EndUpdate(); });
  return ALoad();
}

bool TcxImageList::FileLoad(TResType AResType, const String& AName, TColor AMaskColor) {
  return LoadWith([&] { return TDragImageList::FileLoad(AResType, AName, AMaskColor); });
}

bool TcxImageList::GetResource(TResType AResType, const String& AName, Integer AWidth, TLoadResources ALoadFlags,
                               TColor AMaskColor) {
  return LoadWith([&] { return TDragImageList::GetResource(AResType, AName, AWidth, ALoadFlags, AMaskColor); });
}

bool TcxImageList::GetInstRes(HMODULE AInstance, TResType AResType, const String& AName, Integer AWidth,
                              TLoadResources ALoadFlags, TColor AMaskColor) {
  return LoadWith(
      [&] { return TDragImageList::GetInstRes(AInstance, AResType, AName, AWidth, ALoadFlags, AMaskColor); });
}

bool TcxImageList::GetInstRes(HMODULE AInstance, TResType AResType, Cardinal AResID, Integer AWidth,
                              TLoadResources ALoadFlags, TColor AMaskColor) {
  return LoadWith(
      [&] { return TDragImageList::GetInstRes(AInstance, AResType, AResID, AWidth, ALoadFlags, AMaskColor); });
}

bool TcxImageList::ResourceLoad(TResType AResType, const String& AName, TColor AMaskColor) {
  return LoadWith([&] { return TDragImageList::ResourceLoad(AResType, AName, AMaskColor); });
}

bool TcxImageList::ResInstLoad(HMODULE AInstance, TResType AResType, const String& AName, TColor AMaskColor) {
  return LoadWith([&] { return TDragImageList::ResInstLoad(AInstance, AResType, AName, AMaskColor); });
}

// ---- reading images ------------------------------------------------------------------

void TcxImageList::GetImageInfo(HIMAGELIST AHandle, Integer AIndex, TBitmap* AImage, TBitmap* AMask) {
  IMAGEINFO info{};
  // Only -1 names the whole strip; another negative index names no image.
  if (!AHandle || AIndex < -1 || !ImageList_GetImageInfo(AHandle, AIndex < 0 ? 0 : AIndex, &info)) return;
  BITMAP bm{};
  GetObjectW(info.hbmImage, sizeof bm, &bm);
  const TRect part = AIndex < 0 ? TRect{0, 0, bm.bmWidth, bm.bmHeight} : info.rcImage;
  if (AImage) CopyPart(info.hbmImage, part, AImage, FormatOfBits(bm.bmBitsPixel));
  if (AMask) {
    CopyPart(info.hbmMask, part, AMask, pf1bit);
    if (!info.hbmMask) {
      const TRect r{0, 0, AMask->Width(), AMask->Height()};
      ::FillRect(AMask->Canvas()->Handle(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
}

Integer TcxImageList::GetPixelFormat(HIMAGELIST AHandle) {
  IMAGEINFO info{};
  if (!AHandle || !ImageList_GetImageInfo(AHandle, 0, &info) || !info.hbmImage) return 0;
  BITMAP bm{};
  GetObjectW(info.hbmImage, sizeof bm, &bm);
  return bm.bmBitsPixel;
}

TcxImageInfo* TcxImageList::OwnImageInfo(Integer AIndex, TcxBitmap*& AMask) {
  AMask = nullptr;
  if (AIndex < 0 || AIndex >= Count() || AIndex >= FImages->Count()) return nullptr;
  TcxImageInfo* info = FImages->Items(AIndex)->ImageInfo();
  if (info->Image()->PixelFormat() != pf32bit && !zqCore::IsWin9X) return nullptr;
  AMask = info->Mask();
  if (AMask->Empty()) {
    if (info->InternalMask()->Empty()) GetImageInfo(Handle(), AIndex, nullptr, info->InternalMask());
    AMask = info->InternalMask();
  }
  return info;
}

void TcxImageList::GetImageInfo(Integer AIndex, TBitmap* AImage, TBitmap* AMask) {
  CatchUp();
  if (AIndex < 0 || AIndex >= Count() || AIndex >= FImages->Count()) return;
  TcxBitmap* mask = nullptr;
  if (TcxImageInfo* info = OwnImageInfo(AIndex, mask)) {
    if (AImage) AImage->Assign(info->Image());
    if (AMask) AMask->Assign(mask);
  } else {
    GetImageInfo(Handle(), AIndex, AImage, AMask);
  }
  FImages->Items(AIndex)->ImageInfo()->Image()->Dormant();
}

namespace {

// A block copy into ADest at (0, 0); one-bit sources give white for their
// 1-bits and black for the rest, as on a fresh device context.
void CopyCorner(HDC ASource, const TPoint& AFrom, const TSize& ASize, TBitmap* ADest) {
  HDC dest = ADest->Canvas()->Handle();
  const COLORREF text = SetTextColor(dest, 0), back = SetBkColor(dest, 0xFFFFFF);
  BitBlt(dest, 0, 0, ASize.cx, ASize.cy, ASource, AFrom.X, AFrom.Y, SRCCOPY);
  SetTextColor(dest, text);
  SetBkColor(dest, back);
}

Integer BitsOf(TPixelFormat AFormat) {
  switch (AFormat) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

}  // namespace

Integer TcxImageList::CopyImageInto(TCustomImageList* AImages, Integer AIndex, TBitmap* AImage, TBitmap* AMask,
                                    bool& AMaskCopied) {
  AMaskCopied = false;
  if (!AImages || AIndex < 0 || AIndex >= AImages->Count()) return 0;
  TcxBitmap* mask = nullptr;
  auto* list = dynamic_cast<TcxImageList*>(AImages);
  // The same source as GetImageInfo reads: the list's own copies keep alpha.
  if (TcxImageInfo* own = list ? list->OwnImageInfo(AIndex, mask) : nullptr) {
    TcxBitmap* image = own->Image();
    if (AImage) CopyCorner(image->Canvas()->Handle(), {0, 0}, {image->Width(), image->Height()}, AImage);
    if (AMask && !mask->Empty()) {
      CopyCorner(mask->Canvas()->Handle(), {0, 0}, {mask->Width(), mask->Height()}, AMask);
      AMaskCopied = true;
    }
    const Integer bits = BitsOf(image->PixelFormat());
    image->Dormant();
    return bits;
  }
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(AImages->Handle(), AIndex, &info) || !info.hbmImage) return 0;
  BITMAP bm{};
  GetObjectW(info.hbmImage, sizeof bm, &bm);
  const TRect& part = info.rcImage;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmImage);
  if (AImage) CopyCorner(dc, {part.Left, part.Top}, {part.Width(), part.Height()}, AImage);
  if (AMask && info.hbmMask) {
    SelectObject(dc, info.hbmMask);
    CopyCorner(dc, {part.Left, part.Top}, {part.Width(), part.Height()}, AMask);
    AMaskCopied = true;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bm.bmBitsPixel;
}

void TcxImageList::GetImageInfo(TCustomImageList* AImages, Integer AIndex, TBitmap* AImage, TBitmap* AMask) {
  if (auto* list = dynamic_cast<TcxImageList*>(AImages))
    list->GetImageInfo(AIndex, AImage, AMask);
  else if (AImages)
    GetImageInfo(AImages->Handle(), AIndex, AImage, AMask);
}

// ---- drawing ---------------------------------------------------------------------------

UINT TcxImageList::DrawStyle() const {
  static const UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  return styles[DrawingStyle()] | (ImageType() == itMask ? UINT(ILD_MASK) : 0u);
}

void TcxImageList::Draw(TCanvas* ACanvas, const TRect& ARect, Integer AIndex, bool AStretch, bool ASmoothResize,
                        bool AEnabled) {
  DrawWithStyle(ACanvas, ARect, AIndex, AStretch, ASmoothResize, AEnabled, DrawStyle());
}

void TcxImageList::DrawWithStyle(TCanvas* ACanvas, const TRect& ARect, Integer AIndex, bool AStretch,
                                 bool ASmoothResize, bool AEnabled, UINT AStyle) {
  CatchUp();
  if (!ACanvas || AIndex < 0 || AIndex >= Count()) return;
  if (ARect.Width() == Width() && ARect.Height() == Height()) AStretch = false;
  // The halves of the difference are rounded toward zero, also where the
  // image is larger than the place.
  const TRect glyph = AStretch ? ARect
                               : Bounds(ARect.Left + (ARect.Width() - Width()) / 2,
                                        ARect.Top + (ARect.Height() - Height()) / 2, Width(), Height());
  const TcxImageDrawMode mode = AEnabled ? idmNormal : idmDisabled;
  if (FAlphaBlending) {
    cxGraphics::DrawGlyphImage(ACanvas->Handle(), glyph, ARect, true, clNone, nullptr, ASmoothResize, mode, AIndex,
                               this, nullptr);
  } else if (AStretch) {
    TcxBitmap image(Width(), Height(), pf32bit);
    DrawStyledGlyph(AIndex, AStyle, image);
    cxGraphics::DrawGlyphImage(ACanvas->Handle(), glyph, ARect, true, clNone, nullptr, ASmoothResize, mode, -1, nullptr,
                               &image);
  } else {
    TDragImageList::DoDraw(AIndex, ACanvas, glyph.Left, glyph.Top, AStyle, AEnabled);
  }
}

// Drawn over one background only, the glyph's transparent colour (its
// bottom-left pixel) would take out a colour of the image itself: drawn over
// black and over white, the two tell where the image covers what lies under
// it, and how much. An image that only covers or leaves out gets a key
// colour it does not use where it leaves out; one with partial cover
// becomes an alpha glyph.
void TcxImageList::DrawStyledGlyph(Integer AIndex, UINT AStyle, TcxBitmap& AGlyph) {
  const size_t count = size_t(AGlyph.Width()) * size_t(AGlyph.Height());
  TcxBitmap overWhite(AGlyph.Width(), AGlyph.Height(), pf32bit);
  zqCore::SetBitmapPixels(AGlyph.Handle(), TRGBColors(count, 0), true);
  zqCore::SetBitmapPixels(overWhite.Handle(), TRGBColors(count, 0xFFFFFF), true);
  TDragImageList::DoDraw(AIndex, AGlyph.Canvas(), 0, 0, AStyle, true);
  TDragImageList::DoDraw(AIndex, overWhite.Canvas(), 0, 0, AStyle, true);
  TRGBColors pixels, white;
  zqCore::ReadBitmapPixels(AGlyph.Handle(), pixels, true);
  zqCore::ReadBitmapPixels(overWhite.Handle(), white, true);
  std::vector<Byte> cover(pixels.size());
  std::unordered_set<Cardinal> used;
  bool partial = false;
  for (size_t i = 0; i < pixels.size() && i < white.size(); ++i) {
    Integer through = 0;
    for (int shift = 0; shift < 24; shift += 8)
      through += std::max(Integer((white[i] >> shift) & 0xFF) - Integer((pixels[i] >> shift) & 0xFF), 0);
    cover[i] = Byte(255 - std::min((through + 1) / 3, 255));
    pixels[i] &= 0xFFFFFF;
    if (cover[i] == 255) used.insert(pixels[i]);
    partial = partial || (cover[i] != 0 && cover[i] != 255);
  }
  Cardinal key = 0xFF00FF;
  while (used.count(key)) key = (key - 1) & 0xFFFFFF;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const Cardinal a = cover[i];
    if (!partial) {
      if (a == 0) pixels[i] = key;
    } else {
      // Over black the colour came out multiplied by its cover, as an alpha
      // glyph holds it.
      pixels[i] |= a << 24;
    }
  }
  zqCore::SetBitmapPixels(AGlyph.Handle(), pixels, true);
  if (!partial) AGlyph.SetTransparentColor(TColor((key & 0xFF) << 16 | (key & 0xFF00) | key >> 16));
}

void TcxImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) {
  DrawWithStyle(Canvas, Bounds(X, Y, Width(), Height()), Index, false, false, Enabled, Style);
}

// ---- copying and streaming ---------------------------------------------------------------

void TcxImageList::ReadStoredDataFromPlatform() {
  FImages->Clear();
  for (Integer i = 0; i < PlatformCount(); ++i) {
    TcxBitmap image, mask;
    GetImageInfo(Handle(), i, &image, &mask);
    image.SetPixelFormat(pf32bit);
    StoreImageData(&image, &mask, clNone, 1);
  }
}

void TcxImageList::Assign(TPersistent* Source) {
  auto* list = dynamic_cast<TCustomImageList*>(Source);
  if (!list) {
    TDragImageList::Assign(Source);
    return;
  }
  if (list == this) return;
  BeginUpdate();
  TDragImageList::SetSize(list->Width(), list->Height());
  SetBkColor(list->BkColor());
  SetBlendColor(list->BlendColor());
  SetDrawingStyle(list->DrawingStyle());
  SetImageType(list->ImageType());
  // Masked is left as it is: this list adds every image with a mask.
  SetColorDepth(list->ColorDepth());
  Clear();
  if (auto* source = dynamic_cast<TcxImageList*>(list)) {
    for (Integer i = 0; i < source->ImageInfos()->Count(); ++i) AddItem(source->ImageInfos()->Items(i));
  } else {
    for (Integer i = 0; i < list->Count(); ++i) {
      TcxBitmap image, mask;
      GetImageInfo(list->Handle(), i, &image, &mask);
      image.SetPixelFormat(pf32bit);
      AddQuiet(&image, &mask);
    }
  }
  EndUpdate();
}

bool TcxImageList::DiffersFromAncestor(TPersistent* AAncestor) {
  auto* ancestor = dynamic_cast<TCustomImageList*>(AAncestor);
  if (!ancestor) return Count() > 0;
  TMemoryStream mine, theirs;
  TStreamAdapter a(&mine), b(&theirs);
  ImageList_Write(Handle(), &a);
  ImageList_Write(ancestor->Handle(), &b);
  return mine.Size() != theirs.Size() || std::memcmp(mine.Memory(), theirs.Memory(), size_t(mine.Size())) != 0;
}

void TcxImageList::ReadImageInfo(TReader* Reader) {
  FImages->Clear();
  Reader->CheckValue(vaCollection);
  Reader->ReadCollection(FImages.get());
  // The size may still follow: made at the present one, the platform list
  // would cut the images of another size into parts for good. The images it
  // holds go now, or as many of them as were read would pass for these.
  if (IsLoading()) {
    if (HandleAllocated()) ImageList_RemoveAll(Handle());
  } else {
    Synchronize();
  }
}

void TcxImageList::WriteImageInfo(TWriter* Writer) { Writer->WriteCollection(FImages.get()); }

void TcxImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(u"FormatVersion", TReaderProc([this](TReader* r) { FFormatVersion = r->ReadInteger(); }),
                        TWriterProc([this](TWriter* w) {
                          FFormatVersion = 1;
                          w->WriteInteger(FFormatVersion);
                        }),
                        true);
  auto* ancestor = dynamic_cast<TcxImageList*>(Filer->Ancestor());
  Filer->DefineProperty(u"DesignInfo", TReaderProc([this](TReader* r) { FDesignInfo = r->ReadInteger(); }),
                        TWriterProc([this](TWriter* w) { w->WriteInteger(FDesignInfo); }),
                        FDesignInfo != (ancestor ? ancestor->DesignInfo() : 0));
  // Older streams hold the platform list's own data; it is read, never written.
  Filer->DefineBinaryProperty(u"Bitmap", TStreamProc([this](TStream* s) { TDragImageList::ReadData(s); }),
                              TStreamProc(), false);
  Filer->DefineProperty(u"ImageInfo", TReaderProc([this](TReader* r) { ReadImageInfo(r); }),
                        TWriterProc([this](TWriter* w) { WriteImageInfo(w); }), DiffersFromAncestor(Filer->Ancestor()));
}
