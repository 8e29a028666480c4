/*
 * Keeps equally sized images in a Windows common controls image list made on first need. Settings
 * live in fields and HandleNeeded turns them into a platform list, so a change of depth or masking
 * drops the handle and the next HandleNeeded builds a new one. Loaders and streamed data arrive as
 * finished handles and pass through AdoptHandle, which brings the size and background fields into
 * line. Successful edits end in Change, which tells the change links and OnChange, or waits while
 * an update is open. The drag list adds a session on top: begin, enter a window, move, leave, end.
 */
#include "framework/ImgList.h"

#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "platform/WinImage.h"
#include "platform/WinUser.h"

namespace {

// clNone and clDefault are markers, not colours, so they map to the platform's own markers before
// ColorToRGB can treat them as a colour.
COLORREF ListColor(TColor c) {
  if (c == clNone) return CLR_NONE;
  if (c == clDefault) return CLR_DEFAULT;
  return ColorToRGB(c);
}

// Indexed by the enum value, so the table must keep the order of TColorDepth: cd32Bit is 5 and
// picks ILC_COLOR32.
UINT DepthFlags(TColorDepth d) {
  static const UINT flags[] = {ILC_COLORDDB, ILC_COLOR4, ILC_COLOR8, ILC_COLOR16, ILC_COLOR24, ILC_COLOR32};
  return flags[d];
}

// The name tables list the enumerators in declaration order, and the number after each table is
// its length; a new enumerator needs both changed.
const char16_t* const DrawingStyleNames[] = {u"dsFocus", u"dsSelected", u"dsNormal", u"dsTransparent"};
const TEnumInfo DrawingStyleInfo{u"TDrawingStyle", DrawingStyleNames, 4};
const char16_t* const ImageTypeNames[] = {u"itImage", u"itMask"};
const TEnumInfo ImageTypeInfo{u"TImageType", ImageTypeNames, 2};
const char16_t* const ColorDepthNames[] = {u"cdDeviceDependent", u"cd4Bit",  u"cd8Bit",
                                           u"cd16Bit",           u"cd24Bit", u"cd32Bit"};
const TEnumInfo ColorDepthInfo{u"TColorDepth", ColorDepthNames, 6};

// The last value of each entry agrees with the field's initial value in the class, such as 16 for
// the size and cd32Bit for the depth. Keep the two equal when changing either.
const TPropInfo ImageListProps[] = {
    QV_PROP_ENUM(TCustomImageList, ColorDepth, &ColorDepthInfo, cd32Bit),
    QV_PROP_INT(TCustomImageList, BkColor, clNone).WithIdents(ColorIdentMap()),
    QV_PROP_INT(TCustomImageList, BlendColor, clNone).WithIdents(ColorIdentMap()),
    QV_PROP_ENUM(TCustomImageList, DrawingStyle, &DrawingStyleInfo, dsNormal),
    QV_PROP_INT(TCustomImageList, Height, 16),
    QV_PROP_ENUM(TCustomImageList, ImageType, &ImageTypeInfo, itImage),
    QV_PROP_BOOL(TCustomImageList, ShareImages, false),
    QV_PROP_INT(TCustomImageList, Width, 16),
};

// Only the plain list streams how its platform list is made: the library's
// lists keep their own copies of the images and always want a mask.
const TPropInfo PlainImageListProps[] = {
    QV_PROP_INT(TImageList, AllocBy, 4),
    QV_PROP_BOOL(TImageList, Masked, true),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TCustomImageList, TComponent, ImageListProps)
QV_CLASS_IMPL_PUBLISHED(TImageList, TCustomImageList, PlainImageListProps)
QV_CLASS_IMPL(TDragImageList, TCustomImageList)

namespace {
// Form resources create image lists by class name.
const bool ImageListClassRegistered = (RegisterClass(TImageList::StaticClass()), true);
}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

// Writes the fields directly, without the size check of SetSize. A size the platform refuses shows
// up later, as the exception from HandleNeeded.
TCustomImageList::TCustomImageList(Integer AWidth, Integer AHeight) : TComponent(nullptr) {
  FWidth = AWidth;
  FHeight = AHeight;
}

TCustomImageList::~TCustomImageList() { FreeHandle(); }

void TCustomImageList::FreeHandle() {
  // With ShareImages set the platform list belongs to someone else, so it is forgotten here but
  // not destroyed.
  if (FHandle && !FShareImages) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

// Size, depth and mask are fixed into the platform list here, which is why the setters for depth
// and masking drop the handle. The defaults give a 16 x 16 list with ILC_COLOR32 | ILC_MASK and
// room for 4 images, growing by 4.
void TCustomImageList::HandleNeeded() {
  if (FHandle) return;
  FHandle = ImageList_Create(FWidth, FHeight, DepthFlags(FColorDepth) | (FMasked ? ILC_MASK : 0), FAllocBy, FAllocBy);
  if (!FHandle) throw EInvalidOperation(u"Invalid image size");
  ImageList_SetBkColor(FHandle, ListColor(FBkColor));
}

HIMAGELIST TCustomImageList::Handle() {
  HandleNeeded();
  return FHandle;
}

void TCustomImageList::SetHandle(HIMAGELIST Value) { AdoptHandle(Value); }

// Ownership of Value passes to this list unless ShareImages is set. A null Value just empties the
// list and keeps the size and colour fields, so a later HandleNeeded can build a list from them.
void TCustomImageList::AdoptHandle(HIMAGELIST Value) {
  // Taking the handle it holds already must not destroy it.
  if (Value && Value == FHandle) return;
  FreeHandle();
  FHandle = Value;
  if (Value) {
    int cx = 0, cy = 0;
    // The new list's own size wins over the fields: adopting a 32 x 32 list makes Width and Height
    // 32 whatever they were.
    ImageList_GetIconSize(Value, &cx, &cy);
    FWidth = cx;
    FHeight = cy;
    const COLORREF bk = ImageList_GetBkColor(Value);
    FBkColor = bk == CLR_NONE ? clNone : TColor(bk);
  }
  Change();
}

// ---- loaders -------------------------------------------------------------------

bool TCustomImageList::LoadInstRes(HMODULE Instance, TResType ResType, const char16_t* Name, Integer Width,
                                   TLoadResources LoadFlags, TColor MaskColor) {
  // Both tables are indexed by enum value and must follow the order of TResType and TLoadResource.
  // The set becomes a bit mask: {lrFromFile, lrTransparent} gives LR_LOADFROMFILE |
  // LR_LOADTRANSPARENT.
  static const UINT kinds[] = {IMAGE_BITMAP, IMAGE_CURSOR, IMAGE_ICON};
  static const UINT loadFlags[] = {LR_DEFAULTCOLOR,    LR_DEFAULTSIZE,     LR_LOADFROMFILE,
                                   LR_LOADMAP3DCOLORS, LR_LOADTRANSPARENT, LR_MONOCHROME};
  UINT flags = 0;
  for (Integer i = lrDefaultColor; i <= lrMonoChrome; ++i)
    if (LoadFlags.Contains(TLoadResource(i))) flags |= loadFlags[i];
  HIMAGELIST loaded =
      ImageList_LoadImageW(Instance, Name, Width, FAllocBy, ListColor(MaskColor), kinds[ResType], flags);
  // Nothing has been touched up to here, so a failed load leaves the old images and settings in
  // place.
  if (!loaded) return false;
  // Set before AdoptHandle, because that call reports the change and listeners should already see
  // the new value. It also decides whether a list built later from the fields has a mask.
  FMasked = MaskColor != clNone;
  AdoptHandle(loaded);
  return true;
}

bool TCustomImageList::GetInstRes(HMODULE Instance, TResType ResType, const String& Name, Integer Width,
                                  TLoadResources LoadFlags, TColor MaskColor) {
  return LoadInstRes(Instance, ResType, Name.c_str(), Width, LoadFlags, MaskColor);
}

bool TCustomImageList::GetInstRes(HMODULE Instance, TResType ResType, Cardinal ResID, Integer Width,
                                  TLoadResources LoadFlags, TColor MaskColor) {
  // MAKEINTRESOURCEW carries the number inside the pointer value, so a numeric ID can share the
  // path of the named resources.
  return LoadInstRes(Instance, ResType, MAKEINTRESOURCEW(ResID), Width, LoadFlags, MaskColor);
}

bool TCustomImageList::GetResource(TResType ResType, const String& Name, Integer Width, TLoadResources LoadFlags,
                                   TColor MaskColor) {
  return GetInstRes(HInstance, ResType, Name, Width, LoadFlags, MaskColor);
}

bool TCustomImageList::ResInstLoad(HMODULE Instance, TResType ResType, const String& Name, TColor MaskColor) {
  // The current Width decides how a bitmap is cut: a 64 pixel strip loaded into a list of width 16
  // becomes 4 images.
  return GetInstRes(Instance, ResType, Name, FWidth, {lrDefaultColor}, MaskColor);
}

bool TCustomImageList::ResourceLoad(TResType ResType, const String& Name, TColor MaskColor) {
  return ResInstLoad(HInstance, ResType, Name, MaskColor);
}

bool TCustomImageList::FileLoad(TResType ResType, const String& Name, TColor MaskColor) {
  // lrFromFile makes the platform read Name as a file path instead of a resource name.
  return GetInstRes(HInstance, ResType, Name, FWidth, {lrFromFile}, MaskColor);
}

// Asks without creating the platform list, so a list that has had no need of a handle yet answers
// 0.
Integer TCustomImageList::Count() { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

void TCustomImageList::SetSize(Integer AWidth, Integer AHeight) {
  // A size the platform list cannot take is refused: kept, the list would
  // answer a size its images do not have, and a form storing it would no
  // longer load.
  if (!qvImage::ImageListSizeAllowed(AWidth, AHeight)) return;
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  // A live platform list is resized in place and loses its images by that call; without a handle
  // the new fields are enough, as HandleNeeded reads them.
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

void TCustomImageList::SetWidth(Integer Value) { SetSize(Value, FHeight); }
void TCustomImageList::SetHeight(Integer Value) { SetSize(FWidth, Value); }

// A live list takes the colour at once and keeps its images. Otherwise the field waits for
// HandleNeeded to apply it.
void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(Value));
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (Value == FBlendColor) return;
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == FImageType) return;
  FImageType = Value;
  Change();
}

// Whether a list has a mask cannot be changed after creation, so the old list goes, with its
// images, and HandleNeeded makes the next one.
void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  FreeHandle();
  Change();
}

void TCustomImageList::SetColorDepth(TColorDepth Value) {
  if (Value == FColorDepth) return;
  FColorDepth = Value;
  FreeHandle();
  Change();
}

// Inside an update the change is just remembered for EndUpdate. The flag is cleared before
// listeners run, so a change they make in an update of their own is recorded afresh.
void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  FChangeLinks.Change();
  OnChange(this);
}

void TCustomImageList::BeginUpdate() { ++FUpdateCount; }

// Updates nest: after two BeginUpdate calls the first EndUpdate goes from 2 to 1 and stays silent,
// the second reaches 0 and reports once if anything changed. A call without a matching BeginUpdate
// does nothing.
void TCustomImageList::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) { FChangeLinks.RegisterChanges(Value); }
void TCustomImageList::UnRegisterChanges(TChangeLink* Value) { FChangeLinks.UnRegisterChanges(Value); }

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Empty()) return -1;
  HandleNeeded();
  // A wide bitmap adds several images: a 48 x 16 strip put in a 16 x 16 list that holds 5 returns
  // 5 and leaves 8.
  const Integer index = ImageList_Add(FHandle, Image->Handle(), Mask ? Mask->Handle() : nullptr);
  if (index >= 0) Change();
  return index;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  if (MaskColor == clNone) return Add(Image, nullptr);
  // clDefault has to become a real colour before ColorToRGB; clNone has already left through Add,
  // which passes no mask.
  if (MaskColor == clDefault) MaskColor = Image->TransparentColor();
  HandleNeeded();
  const Integer index = ImageList_AddMasked(FHandle, Image->Handle(), ColorToRGB(MaskColor));
  if (index >= 0) Change();
  return index;
}

Integer TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image || !Image->Handle()) return -1;
  HandleNeeded();
  const Integer index = ImageList_AddIcon(FHandle, Image->Handle());
  if (index >= 0) Change();
  return index;
}

// Copies through icons, since an icon carries picture and mask together and the platform fits it
// to this list's size. The update around the loop turns many additions into one notification.
void TCustomImageList::AddImages(TCustomImageList* Value) {
  if (!Value || Value == this || !Value->FHandle) return;
  HandleNeeded();
  BeginUpdate();
  for (Integer i = 0; i < Value->Count(); ++i) {
    HICON icon = ImageList_GetIcon(Value->FHandle, i, ILD_NORMAL);
    if (!icon) continue;
    ImageList_AddIcon(FHandle, icon);
    // ImageList_GetIcon makes a new icon that the caller owns, and the list has taken its own
    // copy, so without this an icon would leak for each image.
    DestroyIcon(icon);
    FChanged = true;
  }
  EndUpdate();
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  if (!FHandle || !Image) return;
  if (ImageList_Replace(FHandle, Index, Image->Handle(), Mask ? Mask->Handle() : nullptr)) Change();
}

// Builds picture and mask in a temporary list through AddMasked, copies both out into bitmaps and
// hands them to Replace, which also does the notifying.
void TCustomImageList::ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor) {
  if (!FHandle || !NewImage || Index < 0 || Index >= Count()) return;
  // The mask is made by a one-image list of the same kind.
  TCustomImageList temp(FWidth, FHeight);
  temp.SetColorDepth(FColorDepth);
  if (temp.AddMasked(NewImage, MaskColor) < 0) return;
  IMAGEINFO info{};
  // rcImage tells where image 0 lies inside the temporary list's bitmaps. Both bitmaps still
  // belong to that list, so they are read here but not deleted.
  ImageList_GetImageInfo(temp.Handle(), 0, &info);
  TBitmap image, mask;
  image.SetPixelFormat(pf32bit);
  image.SetSize(FWidth, FHeight);
  mask.SetPixelFormat(pf1bit);
  mask.SetSize(FWidth, FHeight);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, info.hbmImage);
  BitBlt(image.Canvas()->Handle(), 0, 0, FWidth, FHeight, src, info.rcImage.Left, info.rcImage.Top, SRCCOPY);
  SelectObject(src, info.hbmMask);
  BitBlt(mask.Canvas()->Handle(), 0, 0, FWidth, FHeight, src, info.rcImage.Left, info.rcImage.Top, SRCCOPY);
  // The DC's first bitmap goes back in before the DC is deleted, so that the list's mask bitmap is
  // no longer selected when the temporary list is destroyed.
  SelectObject(src, old);
  DeleteDC(src);
  Replace(Index, &image, &mask);
}

void TCustomImageList::ReplaceIcon(Integer Index, TIcon* Image) {
  if (!FHandle || !Image || !Image->Handle()) return;
  if (ImageList_ReplaceIcon(FHandle, Index, Image->Handle()) >= 0) Change();
}

void TCustomImageList::Delete(Integer Index) {
  // -1 is let through on purpose, as ImageList_Remove takes it to mean all images; -2 and below,
  // and indexes from Count() up, are refused.
  if (!FHandle || Index < -1 || Index >= Count()) return;
  if (ImageList_Remove(FHandle, Index)) Change();
}

void TCustomImageList::Clear() {
  if (!FHandle) return;
  ImageList_RemoveAll(FHandle);
  Change();
}

void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) {
  IMAGELISTDRAWPARAMS p{};
  p.cbSize = sizeof p;
  p.himl = FHandle;
  p.i = Index;
  p.hdcDst = Canvas->Handle();
  p.x = X;
  p.y = Y;
  p.rgbBk = ListColor(FBkColor);
  p.rgbFg = ListColor(FBlendColor);
  p.fStyle = Style;
  p.dwRop = SRCCOPY;
  // Disabled images are drawn grey and transparent.
  if (!Enabled) {
    p.fState = ILS_SATURATE;
    // Blending would tint the grey picture, so those bits go. A disabled dsSelected image starts
    // as ILD_BLEND50 and ends as plain ILD_TRANSPARENT, while an ILD_MASK bit survives.
    p.fStyle = (Style & ~UINT(ILD_BLEND25 | ILD_BLEND50)) | ILD_TRANSPARENT;
  }
  ImageList_DrawIndirect(&p);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // DoDraw answers for the index: a list keeping its own copies of the
  // images may have to put its platform list in step first.
  if (!Canvas || Index < 0) return;
  // Follows the order of TDrawingStyle: dsSelected is 1 and picks ILD_SELECTED.
  static const UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT style = styles[ADrawingStyle];
  if (AImageType == itMask) style |= ILD_MASK;
  DoDraw(Index, Canvas, X, Y, style, Enabled);
}

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image || !FHandle || Index < 0 || Index >= Count()) return false;
  Image->SetSize(FWidth, FHeight);
  ImageList_Draw(FHandle, Index, Image->Canvas()->Handle(), 0, 0, ILD_NORMAL);
  Image->Canvas()->Refresh();
  return true;
}

void TCustomImageList::GetIcon(Integer Index, TIcon* Image) {
  if (!Image || !FHandle || Index < 0 || Index >= Count()) return;
  Image->SetHandle(ImageList_GetIcon(FHandle, Index, ILD_NORMAL));
}

// Copies the settings and duplicates the platform list, so later edits on either side stay
// separate. A source without a handle leaves this one without a handle too. ShareImages, the
// change links and an open update are not copied.
void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TCustomImageList*>(Source)) {
    if (l == this) return;
    FreeHandle();
    FWidth = l->FWidth;
    FHeight = l->FHeight;
    FBkColor = l->FBkColor;
    FBlendColor = l->FBlendColor;
    FDrawingStyle = l->FDrawingStyle;
    FImageType = l->FImageType;
    FColorDepth = l->FColorDepth;
    FMasked = l->FMasked;
    FAllocBy = l->FAllocBy;
    if (l->FHandle) FHandle = ImageList_Duplicate(l->FHandle);
    Change();
    return;
  }
  TComponent::Assign(Source);
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The last argument limits writing to lists that hold images; an empty list stores no "Bitmap"
  // data.
  Filer->DefineBinaryProperty(u"Bitmap", TStreamProc([this](TStream* s) { ReadData(s); }),
                              TStreamProc([this](TStream* s) { WriteData(s); }), Count() > 0);
}

void TCustomImageList::ReadData(TStream* Stream) {
  TStreamAdapter adapter(Stream);
  HIMAGELIST list = ImageList_Read(&adapter);
  if (!list) throw EReadError(u"Failed to read ImageList data from stream");
  // The streamed list replaces the current one, so its size and background colour override the
  // fields.
  AdoptHandle(list);
}

void TCustomImageList::WriteData(TStream* Stream) {
  TStreamAdapter adapter(Stream);
  if (!ImageList_Write(Handle(), &adapter)) throw EWriteError(u"Failed to write ImageList data to stream");
}

// ---- drag images -------------------------------------------------------------

TDragImageList::~TDragImageList() {
  // Runs before the base destructor frees the platform list, so the drag ends while its images
  // still exist.
  if (FDragging) EndDrag();
}

// Before a drag this just stores the choice for BeginDrag; during one it also swaps the image on
// screen. An index outside the list changes nothing.
bool TDragImageList::SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY) {
  if (Index < 0 || Index >= Count()) return false;
  FDragIndex = Index;
  FDragHotspot = Point(HotSpotX, HotSpotY);
  if (FDragging) ImageList_SetDragCursorImage(Handle(), Index, HotSpotX, HotSpotY);
  return true;
}

bool TDragImageList::BeginDrag(HWND Window, Integer X, Integer Y) {
  if (FDragIndex < 0 || FDragIndex >= Count()) return false;
  // A drag still running is closed first, so its window lock is released before the new one
  // starts.
  if (FDragging) EndDrag();
  if (!ImageList_BeginDrag(Handle(), FDragIndex, FDragHotspot.X, FDragHotspot.Y)) return false;
  FDragging = true;
  FDragHandle = nullptr;
  return DragLock(Window, X, Y);
}

// Entering the window already held returns true without a second DragEnter, and XPos and YPos are
// then ignored. For another window the old lock is released first.
bool TDragImageList::DragLock(HWND Window, Integer XPos, Integer YPos) {
  if (!FDragging) return false;
  if (FDragHandle && Window == FDragHandle) return true;
  DragUnlock();
  FDragHandle = Window;
  return ImageList_DragEnter(Window, XPos, YPos) != 0;
}

void TDragImageList::DragUnlock() {
  if (!FDragHandle) return;
  ImageList_DragLeave(FDragHandle);
  FDragHandle = nullptr;
}

bool TDragImageList::DragMove(Integer X, Integer Y) { return FDragging && ImageList_DragMove(X, Y); }

bool TDragImageList::EndDrag() {
  if (!FDragging) return false;
  // Leaves the window before the platform drops the drag image; after that DragUnlock, DragMove
  // and a second EndDrag find nothing to do.
  DragUnlock();
  ImageList_EndDrag();
  FDragging = false;
  return true;
}

// Hides the image but keeps the window lock and the drag itself, so ShowDragImage can bring it
// back without a new DragLock.
void TDragImageList::HideDragImage() {
  if (FDragging) ImageList_DragShowNolock(FALSE_);
}

void TDragImageList::ShowDragImage() {
  if (FDragging) ImageList_DragShowNolock(TRUE_);
}
