#pragma once
// Windows that show a picture under the mouse while something is dragged,
// the hatched frame shown while sizing, and the list box of customization
// forms whose items are dragged out.

#include <memory>

#include "framework/ImgList.h"
#include "framework/StdCtrls.h"
#include "ui/foundation/cxPopupWindow.h"
#include "ui/skins/cxLookAndFeels.h"

class TcxBitmap;
class TcxRegion;

// The drag image list of library controls, a class of its own so that they can name it.
class TcxDragImageList : public TDragImageList {
  QV_CLASS(TcxDragImageList, TDragImageList)
 public:
  using TDragImageList::TDragImageList;
};

// Never takes the mouse: clicks fall through to the window below.
class TcxCustomDragImage : public TcxPopupWindow, public IzqSkinSupport2 {
  QV_CLASS(TcxCustomDragImage, TcxPopupWindow)

 public:
  TcxCustomDragImage();
  ~TcxCustomDragImage() override;

  // The window takes the source's size; ASourcePoint stays under the mouse.
  void Init(const TRect& ASourceBounds, const TPoint& ASourcePoint);
  // Puts the window so that APosition (screen) lies at PositionOffset in it.
  void MoveTo(const TPoint& APosition);
  void Show(Integer ACmdShow = SW_SHOWNA);
  void Hide();

  bool AlphaBlended() const;
  bool Visible() const;
  void SetVisible(bool Value);
  const TPoint& PositionOffset() const { return FPositionOffset; }
  void SetPositionOffset(const TPoint& Value) { FPositionOffset = Value; }

  bool IsSkinSupported() override { return false; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  TPoint FPositionOffset;
};

class TcxDragImage : public TcxCustomDragImage {
  QV_CLASS(TcxDragImage, TcxCustomDragImage)

 public:
  TcxDragImage();
  ~TcxDragImage() override;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Always the window's size; users draw on Canvas.
  TcxBitmap* Image() const { return FImage.get(); }
  TcxCanvas* Canvas() const;
  // The window's own canvas, valid while the window paints.
  TcxCanvas* WindowCanvas() const { return FWindowCanvas.get(); }

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void PaintImage();
  std::unique_ptr<TcxBitmap> FImage;
  std::unique_ptr<TCanvas> FWindowDCCanvas;
  std::unique_ptr<TcxCanvas> FWindowCanvas;
};

// A hatched frame FrameWidth wide (or a filled area with FillSelection).
class TcxSizeFrame : public TcxCustomDragImage {
  QV_CLASS(TcxSizeFrame, TcxCustomDragImage)

 public:
  explicit TcxSizeFrame(Integer AFrameWidth = 2);
  ~TcxSizeFrame() override;

  void DrawSizeFrame(const TRect& R);
  // ARegion is in window coordinates; the frame takes it over.
  void DrawSizeFrame(const TRect& R, TcxRegion* ARegion);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  bool FillSelection() const { return FFillSelection; }
  void SetFillSelection(bool Value) { FFillSelection = Value; }
  Integer FrameWidth() const { return FFrameWidth; }
  // The window's shape, in window coordinates.
  TcxRegion* Region() const { return FRegion.get(); }

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void PaintFrame();
  bool FFillSelection = false;
  Integer FFrameWidth;
  std::unique_ptr<TcxRegion> FRegion;
  std::unique_ptr<TBitmap> FPattern;
};

// Items that carry an object can be dragged out; while a press holds a
// candidate, the selection stays where it was.
class TcxCustomizeListBox : public TListBox {
  QV_CLASS(TcxCustomizeListBox, TListBox)
 public:
  explicit TcxCustomizeListBox(TComponent* AOwner);

  TObject* ItemObject() const;
  void SetItemObject(TObject* Value);
  // The item a press made the drag candidate, -1 without one.
  Integer DragAndDropItemIndex() const { return FDragAndDropItemIndex; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Descendants start their drag here.
  virtual void BeginDragItem();

 private:
  Integer FDragAndDropItemIndex = -1;
  TPoint FMouseDownPos;
};
