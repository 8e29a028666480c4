#pragma once
// What an editing control uses while the mouse drags: the sizing object that
// turns a drag into size steps of whatever the controller sizes, the objects
// that scroll the control on a timer while the mouse is near or beyond its
// edges, and the picture of a dragged element that follows the cursor
// through a mouse hook.

#include <memory>

#include "framework/Forms.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/cxLookAndFeelPainters.h"

class TcxEditingControl;
class TcxCustomControlController;
class TcxTimer;
class TcxDragImage;

// What moves: a vertical line sized horizontally, or a horizontal line sized vertically.
enum TcxDragSizingDirection { dsdHorz, dsdVert };

// What the controller sizes; it answers for one direction at a time.
class IcxDragSizing {
 public:
  virtual ~IcxDragSizing() = default;
  virtual bool IsSizingAllowed(TcxDragSizingDirection ADirection) = 0;
  // The area the sizing line may move in, client coordinates.
  virtual TRect GetSizingArea(TcxDragSizingDirection ADirection) = 0;
  virtual Integer GetSizingStep(TcxDragSizingDirection ADirection) = 0;
  // Sizes apply while the mouse moves rather than at the end.
  virtual bool IsLiveSizing() = 0;
  virtual void ApplySizingDelta(TcxDragSizingDirection ADirection, Integer ADelta) = 0;
};

// Turns a mouse drag into whole size steps of the controller's drag item.
class TcxSizingDragAndDropObject : public TcxDragAndDropObject {
  QV_CLASS(TcxSizingDragAndDropObject, TcxDragAndDropObject)
 public:
  explicit TcxSizingDragAndDropObject(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}
  static TcxDragAndDropObject* New(TcxControl* AControl) { return new TcxSizingDragAndDropObject(AControl); }

  TObject* DragItem() const;
  TcxEditingControl* EditingControl() const;
  bool IsHorzSizing() const { return FDirection == dsdHorz; }
  bool IsVertSizing() const { return FDirection == dsdVert; }
  Integer Delta() const { return FDelta; }
  TcxDragSizingDirection Direction() const { return FDirection; }
  const TRect& DragBounds() const { return FDragBounds; }
  const TPoint& DragPos() const { return FDragPos; }
  const TPoint& StartPos() const { return FStartPos; }
  bool DynamicUpdate() const { return FDynamicUpdate; }
  Integer SizeDelta() const { return FSizeDelta; }

  // The one-pixel line across the drag bounds at the current position.
  virtual TRect GetSizingMarkBounds();
  // A paint of the control while the mark is shown takes it off and puts it back.
  void BeforePaint();
  void AfterPaint();

 protected:
  void DirtyChanged() override;
  TCursor GetDragDropCursor(bool Accepted) override;
  bool GetImmediateStart() override { return true; }
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

  // The point's position snapped to whole steps from the start.
  TPoint CalculateDragPos(const TPoint& P) const;
  Integer Coordinate(const TPoint& P) const { return FDirection == dsdHorz ? P.X : P.Y; }
  IcxDragSizing* Sizing() const;
  void InvertSizingMark();

  Integer FDelta = 0;
  TcxDragSizingDirection FDirection = dsdHorz;
  TRect FDragBounds{};
  TPoint FDragPos{};
  bool FDynamicUpdate = false;
  TPoint FStartPos{};
  Integer FSizeDelta = 1;
};

// Scrolls a control's scroll bar by a fixed increment every 50 ms while the
// mouse stays in an area.
class TcxAutoScrollingObject : public TObject {
  QV_CLASS(TcxAutoScrollingObject, TObject)
 public:
  explicit TcxAutoScrollingObject(TObject* AOwner);
  ~TcxAutoScrollingObject() override;

  // The timer runs exactly while P lies in the area; answers that.
  bool Check(const TPoint& P);
  // scLineUp scrolls back by the increment, every other code forward.
  void SetParams(const TRect& AArea, TScrollBarKind AKind, Integer AIncrement, TScrollCode ACode);
  void Stop();

  TcxControl* Control() { return GetControl(); }
  TObject* Owner() const { return FOwner; }
  bool Active() const;
  const TRect& Area() const { return FArea; }
  Integer Increment() const { return FIncrement; }

  virtual void DoScroll();

 protected:
  // Nil here: only descendants that answer a control scroll.
  virtual TcxControl* GetControl() { return nullptr; }
  virtual TcxControlScrollBar* GetScrollBar(TScrollBarKind AKind);
  virtual void HandleTimer(TObject* Sender);
  // Moves the bar by ADelta within its range; false when nothing moved.
  bool ScrollBy(TScrollBarKind AKind, TScrollCode ACode, Integer ADelta);

  TRect FArea{};
  TScrollCode FCode = scLineDown;
  Integer FIncrement = 0;
  TScrollBarKind FKind = sbVertical;
  TObject* FOwner;
  std::unique_ptr<TcxTimer> FTimer;
};

// The auto-scrolling of a control controller's control; in bounds mode it
// scrolls towards whichever sides the mouse lies beyond.
class TcxControllerAutoScrollingObject : public TcxAutoScrollingObject {
  QV_CLASS(TcxControllerAutoScrollingObject, TcxAutoScrollingObject)
 public:
  explicit TcxControllerAutoScrollingObject(TcxCustomControlController* AOwner);

  void SetBoundsParams(const TRect& AClientArea, bool ACheckHorz, Integer AIncrement, bool ACheckVert);
  // The timer runs exactly when P lies beyond a checked side; answers that.
  bool CheckBounds(const TPoint& P);
  void DoScroll() override;

  TcxCustomControlController* Controller() const;
  bool BoundsMode() const { return FBoundsMode; }
  TcxNeighbors Directions() const { return FDirections; }

 protected:
  TcxControl* GetControl() override;
  void ScrollInDirection(TcxNeighbor ADirection);

  bool FBoundsMode = false;
  bool FCheckHorz = false;
  bool FCheckVert = false;
  TcxNeighbors FDirections;
};

// The picture of a dragged element, following the cursor.
class TcxDragImageHelper : public TObject {
  QV_CLASS(TcxDragImageHelper, TObject)
 public:
  TcxDragImageHelper(TcxEditingControl* AControl, const TPoint& ADragPos);
  ~TcxDragImageHelper() override;

  // P is the cursor on the screen.
  virtual void DragAndDrop(const TPoint& P);
  void Show();
  void Hide();

  TRect DragImageRect() const;
  bool DragImageVisible() const { return FDragImageVisible; }
  void SetDragImageVisible(bool Value);
  TcxEditingControl* DragControl() const { return FDragControl; }

  std::unique_ptr<TcxDragImage> DragImage;
  // From the cursor to the picture's top-left corner.
  TPoint HotSpot{};
  TRect DragPictureBounds{};
  // The picture's top-left corner on the screen.
  TPoint MousePos{};

 protected:
  virtual TRect GetDragPictureBounds();
  virtual void InitDragImage();
  virtual void MoveImage(const TPoint& P);

  TcxEditingControl* FDragControl;
  bool FDragImageVisible = false;
  TPoint FDragPos;
};
using TcxDragImageHelperClass = TcxDragImageHelper* (*)(TcxEditingControl* AControl, const TPoint& ADragPos);

namespace cxInplaceContainer {
// The mouse hook moves the control's drag image and ends it at a button
// release; one control at a time.
void SetDragImageMouseHook(TcxEditingControl* AControl);
void ReleaseDragImageMouseHook();
// The control the hook serves, nil without a hook.
TcxEditingControl* DragImageHookControl();
}  // namespace cxInplaceContainer
