#pragma once
// Image lists of the framework over the platform's image list: images of one
// size with masks or alpha, drawn normal, selected, focused or disabled, and
// users told of every change through change links.

#include <memory>

#include "core/Classes.h"
#include "framework/Graphics.h"

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
enum TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
// What a loader reads: a bitmap strip, a cursor or an icon.
enum TResType { rtBitmap, rtCursor, rtIcon };
enum TLoadResource { lrDefaultColor, lrDefaultSize, lrFromFile, lrMap3DColors, lrTransparent, lrMonoChrome };
using TLoadResources = TSet<TLoadResource>;

class TCustomImageList : public TComponent {
  QV_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  // A list of AWidth x AHeight images without an owner.
  TCustomImageList(Integer AWidth, Integer AHeight);
  ~TCustomImageList() override;
  void Assign(TPersistent* Source) override;

  // The changers are virtual: a list that keeps its own copy of the images
  // must see a change made through this class too, or it would take the
  // change back when it puts the two in step again.
  // The index of the first image added, -1 when nothing was added. The
  // bitmap is cut into images of the list's width.
  virtual Integer Add(TBitmap* Image, TBitmap* Mask);
  // Pixels of MaskColor become transparent; clDefault takes the image's
  // transparent colour, clNone masks nothing.
  virtual Integer AddMasked(TBitmap* Image, TColor MaskColor);
  virtual Integer AddIcon(TIcon* Image);
  // Copies of every image of Value.
  virtual void AddImages(TCustomImageList* Value);
  virtual void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
  virtual void ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor);
  virtual void ReplaceIcon(Integer Index, TIcon* Image);
  // -1 deletes every image.
  virtual void Delete(Integer Index);
  virtual void Clear();

  // Loaders: the list becomes the images of a resource of the module (or a
  // file), a bitmap cut into Width-wide images or one icon or cursor, and
  // takes their size. MaskColor: clNone masks nothing, clDefault takes the
  // top-left pixel's colour. False, with the list unchanged, when nothing loads.
  bool GetInstRes(HMODULE Instance, TResType ResType, const String& Name, Integer Width, TLoadResources LoadFlags,
                  TColor MaskColor);
  bool GetInstRes(HMODULE Instance, TResType ResType, Cardinal ResID, Integer Width, TLoadResources LoadFlags,
                  TColor MaskColor);
  bool GetResource(TResType ResType, const String& Name, Integer Width, TLoadResources LoadFlags, TColor MaskColor);
  bool ResInstLoad(HMODULE Instance, TResType ResType, const String& Name, TColor MaskColor);
  bool ResourceLoad(TResType ResType, const String& Name, TColor MaskColor);
  bool FileLoad(TResType ResType, const String& Name, TColor MaskColor);

  // Nothing for an index outside the list.
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
            bool Enabled = true);
  // The image drawn over the background colour into a bitmap of the
  // list's size; false for an index outside the list.
  bool GetBitmap(Integer Index, TBitmap* Image);
  void GetIcon(Integer Index, TIcon* Image);

  HIMAGELIST Handle();
  // Takes over a list handle (freed by this list unless ShareImages).
  // Virtual: a list that keeps its own copy of the images must follow it.
  virtual void SetHandle(HIMAGELIST Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Virtual: a list keeping its own copies of the images answers once its
  // platform list is in step with them.
  virtual Integer Count();
  Integer Width() const { return FWidth; }
  // Changing the size removes every image.
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // Virtual: a list that keeps its own copies of the images drops them too.
  virtual void SetSize(Integer AWidth, Integer AHeight);
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  bool Masked() const { return FMasked; }
  // Changing it makes a new, empty list.
  void SetMasked(bool Value);
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value);
  Integer AllocBy() const { return FAllocBy; }
  void SetAllocBy(Integer Value) { FAllocBy = Value; }
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  // Changes inside are reported once, at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // The images as form-resource data ("Bitmap").
  void DefineProperties(TFiler* Filer) override;
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  virtual void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled);
  void HandleNeeded();
  void FreeHandle();
  // What a handle write does here; the loaders and ReadData take their lists
  // this way. Virtual: a list that keeps its own copy of the images must
  // read them from the new list, or it would put its old ones back.
  virtual void AdoptHandle(HIMAGELIST Value);

 private:
  bool LoadInstRes(HMODULE Instance, TResType ResType, const char16_t* Name, Integer Width, TLoadResources LoadFlags,
                   TColor MaskColor);
  HIMAGELIST FHandle = nullptr;
  Integer FWidth = 16, FHeight = 16;
  Integer FAllocBy = 4;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  TColorDepth FColorDepth = cd32Bit;
  bool FMasked = true;
  bool FShareImages = false;
  Integer FUpdateCount = 0;
  bool FChanged = false;
  TChangeLinks FChangeLinks{this};
};

// An image list as form resources describe it.
class TImageList : public TCustomImageList {
  QV_CLASS(TImageList, TCustomImageList)
 public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  TImageList(Integer AWidth, Integer AHeight) : TCustomImageList(AWidth, AHeight) {}
};

// An image list whose image follows the mouse while dragging.
class TDragImageList : public TCustomImageList {
  QV_CLASS(TDragImageList, TCustomImageList)
 public:
  explicit TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  TDragImageList(Integer AWidth, Integer AHeight) : TCustomImageList(AWidth, AHeight) {}
  ~TDragImageList() override;

  // Starts dragging the drag image over Window at (X, Y); false when the
  // list has no such image.
  bool BeginDrag(HWND Window, Integer X, Integer Y);
  // Moves the image's lock to Window.
  bool DragLock(HWND Window, Integer XPos, Integer YPos);
  bool DragMove(Integer X, Integer Y);
  void DragUnlock();
  bool EndDrag();
  void HideDragImage();
  void ShowDragImage();
  // The image dragged and its hot spot.
  bool SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY);
  TPoint GetHotSpot() const { return FDragHotspot; }
  bool Dragging() const { return FDragging; }
  Integer DragCursor() const { return FDragCursor; }
  void SetDragCursor(Integer Value) { FDragCursor = Value; }

 private:
  Integer FDragIndex = 0;
  TPoint FDragHotspot;
  HWND FDragHandle = nullptr;
  bool FDragging = false;
  Integer FDragCursor = -12;  // the drag cursor
};
