#pragma once
// The library's base control (its scroll bars, size grip, drag and drop and
// child components) and the drags it starts, over the shared services of
// cxControls.h.

#include "ui/controlbase/cxScrollBar.h"
#include "ui/foundation/cxControls.h"

namespace cxControls {

// Results of DetectDragStart.
constexpr Integer cxDragStartReleased = 0, cxDragStartMoved = 1, cxDragStartCancelled = 2;
// Holds the mouse in AWnd until it leaves the drag-threshold square round
// AScreenPoint (1), a button is released (0), or Esc, a lost capture or the
// end of the message loop cancels (2). Every message is dispatched.
Integer DetectDragStart(HWND AWnd, const TPoint& AScreenPoint);

// The source of the framework drag passing over a library control, nil
// otherwise; painting takes the drag's image away while it draws.
extern TObject* DragObject;
// The drag image list of that drag while it runs, else nil.
TDragImageList* DraggedImages();

}  // namespace cxControls

// ---- the base control --------------------------------------------------------------

enum TcxControlBorderStyle { cxcbsNone, cxcbsDefault };
enum TcxKey { kAll, kArrows, kChars, kTab };
using TcxKeys = TSet<TcxKey>;
enum TcxDragAndDropState { ddsNone, ddsStarting, ddsInProcess };

// The control that is really active inside a compound control.
class IcxCompoundControl {
 public:
  virtual ~IcxCompoundControl() = default;
  virtual TWinControl* GetActiveControl() = 0;
};

// Asked when a parent that repaints wholly invalidates its children.
class IcxTransparentControl {
 public:
  virtual ~IcxTransparentControl() = default;
  virtual bool IsTransparentBackground() = 0;
};

// How a spell checker drives an editor; editors implement it.
class IzqSpellCheckerControl {
 public:
  virtual ~IzqSpellCheckerControl() = default;
  virtual bool IsSpellCheckable() = 0;
  virtual void SetIsBarControl(bool AValue) = 0;
  // A correction of the selected text, posted to the data when asked.
  virtual void ApplySpellCheckerText(const String& AText, bool APost) = 0;
  // A corrected value stored as it is.
  virtual void ApplyValue(const Variant& AValue) = 0;
};

// What an installed spell checker hears of the editors.
class IzqSpellCheckerHook {
 public:
  virtual ~IzqSpellCheckerHook() = default;
  virtual void EditEnter(TWinControl* AEdit, TWinControl* AInnerControl) = 0;
  virtual void EditExit(TWinControl* AEdit) = 0;
  virtual void EditKeyDown(TWinControl* AEdit, WORD AKey, TShiftState AShift) = 0;
  virtual void EditKeyPress(TWinControl* AEdit, Char AKey) = 0;
  virtual void EditKeyUp(TWinControl* AEdit, WORD AKey, TShiftState AShift) = 0;
  // Told first when an editor is destroyed.
  virtual void EditDestroying(TWinControl* AEdit) = 0;
  // A context menu asked for on a control, at a screen point: True when the
  // checker showed its own menu there, so that the control's popup stays shut.
  virtual bool ShowPopupMenu(TWinControl* AControl, TComponent* APopupMenu, Integer X, Integer Y) { return false; }
  // Whether AWnd is one of the checker's own windows shown for AEdit (its
  // suggestion list), which counts as part of the editor.
  virtual bool IsOwnWindow(TWinControl* AEdit, HWND AWnd) { return false; }
};

// A frozen picture of a control: painting copies from it instead of drawing.
class IcxLockedStateImage {
 public:
  virtual ~IcxLockedStateImage() = default;
  virtual TcxBitmap* GetImage() = 0;
  // The control in whose client coordinates the image lies.
  virtual TWinControl* GetControl() = 0;
};

class IcxFontChangeHandler {
 public:
  virtual ~IcxFontChangeHandler() = default;
  virtual void FontChanged(TFont* AFont) = 0;
};

// Told that another object took the control's mouse capture.
class IcxMouseCaptureRelease {
 public:
  virtual ~IcxMouseCaptureRelease() = default;
  virtual void ReleaseMouseCapture() = 0;
};

// The pending state of one of a control's own scroll bars.
struct TcxScrollBarData {
  Integer Min = 0, Max = 0, Position = 0, PageSize = 0;
  SmallInt SmallChange = 1, LargeChange = 1;
  bool Enabled = true, Visible = false, AllowShow = false, AllowHide = false;
};

// A look-and-feel scroll bar along an edge of its control.
class TcxControlScrollBar : public TcxScrollBar {
  QV_CLASS(TcxControlScrollBar, TcxScrollBar)
 public:
  explicit TcxControlScrollBar(TComponent* AOwner = nullptr);
  void ApplyData();
  bool Visible() const { return TcxScrollBar::Visible(); }
  void SetVisible(bool Value) { TcxScrollBar::SetVisible(Value); }
  TcxScrollBarData Data;

 protected:
  virtual void FocusParentOnClick();
  void WndProc(TMessage& Message) override;
  void DrawScrollBar(TcxCanvas* ACanvas) override;
  void CMDesignHitTest(TMessage& Message) override { Message.Result = 1; }
  void SetZOrder(bool TopMost) override;

 private:
  friend class TcxControl;
};

// The box in the corner between a control's two scroll bars.
class TcxSizeGrip : public TCustomControl {
  QV_CLASS(TcxSizeGrip, TCustomControl)
 public:
  explicit TcxSizeGrip(TComponent* AOwner = nullptr);
  ~TcxSizeGrip() override;
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }

 protected:
  void Paint() override;
  void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }
  void SetZOrder(bool TopMost) override;

 private:
  friend class TcxControl;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
};

using TcxControlScrollBarClass = TcxControlScrollBar* (*)();
using TcxSizeGripClass = TcxSizeGrip* (*)();

// Carries one in-control drag-and-drop operation; a new one is made for each.
class TcxDragAndDropObject : public TObject {
  QV_CLASS(TcxDragAndDropObject, TObject)
 public:
  explicit TcxDragAndDropObject(TcxControl* AControl = nullptr);

  void DoBeginDragAndDrop();
  void DoDragAndDrop(const TPoint& P, bool& Accepted);
  void DoEndDragAndDrop(bool Accepted);

  TcxControl* Control() const { return FControl; }
  TcxCanvas* Canvas() const { return FCanvas; }
  bool Dirty() const { return FDirty; }
  void SetDirty(bool Value);
  bool ImmediateStart() { return GetImmediateStart(); }

  TPoint CurMousePos{-1, -1};
  TPoint PrevMousePos{-1, -1};

 protected:
  virtual void DirtyChanged() {}
  virtual TPoint GetCursorClientPos();
  virtual TCursor GetDragDropCursor(bool Accepted);
  virtual bool GetImmediateStart() { return false; }
  virtual void AfterDragAndDropEnd(bool Accepted) {}
  virtual void BeginDragAndDrop() { DirtyChanged(); }
  virtual void DragAndDrop(const TPoint& P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted) { SetDirty(true); }

 private:
  TcxCanvas* FCanvas = nullptr;
  TcxControl* FControl = nullptr;
  bool FDirty = false;
};

// Makes the drag-and-drop object of a control; nil stands for the base class.
using TcxDragAndDropObjectClass = TcxDragAndDropObject* (*)(TcxControl* AControl);

// The drag object of a framework drag from a library control: the copy cursor
// when Ctrl is held over a target that accepts; it frees itself at the end.
class TcxDragControlObject : public TDragControlObject {
  QV_CLASS(TcxDragControlObject, TDragControlObject)
 public:
  using TDragControlObject::TDragControlObject;
  void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
};

// Makes the drag object of a framework drag; nil makes none.
using TcxDragControlObjectClass = TDragObject* (*)(TcxControl* AControl);
class TcxDragImageList;

// The base of the library's windowed controls: chrome through its own
// look-and-feel, flicker-free painting, its own scroll bars and size grip,
// in-control drag and drop, focus on click, wheel and middle-button scrolling.
class TcxControl : public TCustomControl, public IzqLocalizerListener, public IcxLookAndFeelContainer {
  QV_CLASS(TcxControl, TCustomControl)
 public:
  explicit TcxControl(TComponent* AOwner);
  ~TcxControl() override;

  void InvalidateRect(const TRect& R, bool EraseBackground);
  void InvalidateRgn(TcxRegion* ARegion, bool EraseBackground);
  void InvalidateWithChildren();
  void UpdateWithChildren();
  void PostMouseMove();
  void PostMouseMove(const TPoint& AMousePos);
  bool IsMouseInPressedArea(Integer X, Integer Y);
  virtual bool CanFocusEx();
  virtual bool AcceptMousePosForClick(Integer X, Integer Y);
  void AddFontListener(IcxFontListener* AListener);
  void RemoveFontListener(IcxFontListener* AListener);
  void TranslationChanged() override {}

  // Scroll bars
  void SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                        Integer APos, bool AAllowShow, bool AAllowHide);
  virtual void UpdateScrollBars();
  void LockScrollBars();
  void UnlockScrollBars();
  void ScrollContent(TcxDirection ADirection);
  void ScrollWindow(Integer AOffsetX, Integer AOffsetY, const TRect& AScrollRect);
  bool IsHScrollBarVisible();
  bool IsVScrollBarVisible();
  // Creates the bars and the grip when the control wants them, else frees them;
  // bars of other classes than the control names now are made anew.
  void CheckInternalControls();
  TcxControlScrollBar* HScrollBar() const { return FHScrollBar.get(); }
  TcxControlScrollBar* VScrollBar() const { return FVScrollBar.get(); }
  TcxSizeGrip* SizeGrip() const { return FSizeGrip.get(); }
  bool IsScrollingContent() const { return FIsScrollingContent; }

  // In-control drag and drop
  virtual void BeginDragAndDrop();
  void FinishDragAndDrop(bool Accepted);
  virtual bool StartDrag(TDragObject* ADragObject) { return true; }
  TcxDragAndDropObject* DragAndDropObject();
  TcxDragAndDropObjectClass DragAndDropObjectClass() const { return FDragAndDropObjectClass; }
  void SetDragAndDropObjectClass(TcxDragAndDropObjectClass Value) { FDragAndDropObjectClass = Value; }
  TcxDragAndDropState DragAndDropState() const { return FDragAndDropState; }
  void SetDragAndDropState(TcxDragAndDropState Value);

  // Framework drag: the picture of what is dragged, made once per drag.
  TDragImageList* GetDragImages() override;

  TcxCanvas* ActiveCanvas() { return GetActiveCanvas(); }
  TcxCanvas* GetActiveCanvas();
  TRect Bounds() { return GetBounds(); }
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TRect ClientBounds() { return GetClientBounds(); }
  bool IsDesigning() { return GetIsDesigning(); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsFocused() { return GetIsFocused(); }
  TObject* MouseCaptureObject() const { return FMouseCaptureObject; }
  void SetMouseCaptureObject(TObject* Value);
  const TPoint& MouseDownPos() const { return FMouseDownPos; }
  void SetMouseDownPos(const TPoint& Value) { FMouseDownPos = Value; }

  TcxControlBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxControlBorderStyle Value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  // A framework popup menu or a component offering IcxPopupMenu; anything else reads nil.
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TcxKeys Keys() const { return FKeys; }
  void SetKeys(TcxKeys Value) { FKeys = Value; }
  bool FocusOnClick() const { return FFocusOnClick; }
  void SetFocusOnClick(bool Value) { FFocusOnClick = Value; }
  const TNotifyEvent& OnFocusChanged() const { return FOnFocusChanged; }
  void SetOnFocusChanged(const TNotifyEvent& Value) { FOnFocusChanged = Value; }

  // IcxLookAndFeelContainer
  TcxLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }

  void Notification(TComponent* AComponent, TOperation Operation) override;
  using TWinControl::InvalidateControl;
  // Tells the parent, then invalidates the window and, when asked, the
  // children that let the background show through. Nothing without a window.
  void InvalidateControl(TWinControl* AControl, bool AInvalidateSelf, bool AInvalidateChildren);

 protected:
  virtual bool ShowPopupMenu(TComponent* APopupMenu, Integer X, Integer Y);
  virtual void SetDesignerModified();
  virtual void EraseBackground(HDC DC);
  virtual void AfterMouseDown(TMouseButton AButton, Integer X, Integer Y);
  virtual void BeforeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {}
  virtual void BringInternalControlsToFront();
  virtual void EndMouseOperations();
  virtual void DoPaint();
  virtual Integer GetBorderSize();
  virtual TRect GetBounds();
  virtual TRect GetClientBounds();
  virtual TCursor GetCursorAt(Integer X, Integer Y) { return FDefaultCursor; }
  virtual bool GetIsDesigning() { return ComponentState().Contains(csDesigning); }
  virtual bool GetIsFocused() { return Focused(); }
  virtual TScrollStyle GetMouseWheelScrollKind();
  virtual bool KeepsPaintAlphaOnGlass() { return ControlStyle().Contains(csPaintBlackOpaqueOnGlass); }
  virtual TcxControlScrollBarClass GetScrollBarClass(TScrollBarKind AKind);
  virtual TcxSizeGripClass GetSizeGripClass();
  virtual void SetInternalControlsParent();
  virtual bool NeedsBufferedPaintOnGlass() { return true; }
  virtual bool CanFocusOnClick();
  virtual bool CanFocusOnClickAt(Integer X, Integer Y) { return CanFocusOnClick(); }
  virtual bool CanFocusOnScrollBarClick() { return CanFocusOnClick(); }
  virtual bool HandlesEraseBackground() { return false; }
  virtual bool IsInternalControl(TControl* AControl);
  virtual bool NeedsFullRepaint() { return false; }
  virtual bool CorrectsMouseDownPos() { return true; }
  virtual void ParentBackgroundChanged() {}
  virtual TcxCustomLookAndFeelPainter* GetPainter();
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {}
  virtual bool AllowScrollContent(TcxDirection ADirection) { return false; }
  virtual TRect GetHScrollBarBounds();
  virtual TRect GetSizeGripBounds();
  virtual TRect GetVScrollBarBounds();
  virtual void InitScrollBarsParameters() {}
  virtual bool NeedsScrollPositionCheck(TScrollBarKind AKind) { return false; }
  virtual bool HasScrollBars() { return true; }
  virtual bool BringsInternalControlsToFront() { return !IsDesigning(); }
  virtual void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {}
  virtual void SetInternalControlsBounds();
  virtual void UpdateInternalControlsState();
  virtual bool AllowDesignTimeDragAt(Integer X, Integer Y) { return true; }
  virtual bool CancelDragStartOnCaptureLoss() { return true; }
  virtual TcxDragAndDropObject* CreateDragAndDropObject();
  virtual TcxDragAndDropObjectClass GetDragAndDropObjectClass();
  virtual void DrawDragImage(TcxCanvas* ACanvas, const TRect& R) {}
  virtual TSize GetDragImagesSize() { return {0, 0}; }
  virtual bool IsCopyDragDrop();
  virtual bool HasDragImages() { return false; }
  virtual TcxDragControlObjectClass GetDragObjectClass();
  // A class of TcxDragImageList or a descendant.
  virtual TClass GetDragImagesClass();
  virtual void InitDragImages(TcxDragImageList* AImages);
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;

  // Steps descendants extend
  virtual void AddChildComponent(class TcxControlChildComponent* AComponent);
  virtual void RemoveChildComponent(class TcxControlChildComponent* AComponent);
  virtual void CancelMouseOperations();
  virtual bool GetDesignHitTest(Integer X, Integer Y, TShiftState Shift);
  void DoMouseEnter() override {}
  void DoMouseLeave() override {}
  virtual void DoMouseEnter(TControl* AControl);
  virtual void DoMouseLeave(TControl* AControl);
  virtual bool MayFocus() { return true; }
  virtual void BoundsChanged();
  virtual void ColorChanged() {}
  virtual void CursorChanged() { FDefaultCursor = Cursor(); }
  virtual void FocusChanged();
  virtual void FontChanged();
  virtual void TextChanged() {}
  virtual void VisibleChanged() {}
  virtual bool AllowUnfocusedMouseDown() { return false; }
  virtual void DoDragAndDrop(const TPoint& P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted);
  virtual bool StartDragAndDrop(const TPoint& P) { return false; }
  virtual bool CanDrag(Integer X, Integer Y) { return FDragAndDropState == ddsNone; }

  // Framework steps
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWindowHandle() override;
  void PaintWindow(HDC DC) override;
  void Paint() override;
  void Resize() override;
  void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  TPopupMenu* GetPopupMenu() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  void WMCancelMode(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMPaint(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMCursorChanged(TMessage& Message) override;
  void CMDesignHitTest(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMInvalidate(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CNKeyDown(TMessage& Message) override;
  void CNSysKeyDown(TMessage& Message) override;

  TRect FBounds{};

 private:
  friend class TcxControlScrollBar;
  friend class TcxControlChildComponent;
  friend class TcxDragControlObject;
  void CreateScrollBars();
  void DestroyScrollBars();
  void ScrollBarScroll(TObject* Sender, TScrollCode AScrollCode, Integer& AScrollPos);
  void CalculateScrollBarsParams();
  void RecalcScrollBarSizes();
  void RunMouseScrolling();
  void PaintPlain(TMessage& Message);
  void PaintBuffered(TMessage& Message);
  bool IsPopupMenuShortCut(TMessage& Message);
  void LookAndFeelChangeHandler(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);

  std::unique_ptr<TcxCanvas> FActiveCanvas;
  TcxControlBorderStyle FBorderStyle = cxcbsNone;
  bool FCalculatingScrollBarsParams = false;
  std::unique_ptr<TcxCanvas> FCanvas;
  bool FCreatingWindow = false;
  bool FDescendantAnswersTaken = false;
  TCursor FDefaultCursor = crDefault;
  std::unique_ptr<TcxDragAndDropObject> FDragAndDropObject;
  TcxDragAndDropObjectClass FDragAndDropObjectClass = nullptr;
  TCursor FDragAndDropPrevCursor = crDefault;
  TcxDragAndDropState FDragAndDropState = ddsNone;
  bool FFinishingDragAndDrop = false;
  std::unique_ptr<TcxDragImageList> FDragImages;
  bool FFocusOnClick = true;
  std::vector<IcxFontListener*> FFontListenerList;
  std::unique_ptr<TcxControlScrollBar> FHScrollBar;
  std::unique_ptr<TcxControlScrollBar> FVScrollBar;
  bool FInitialHScrollBarVisible = false;
  bool FInitialVScrollBarVisible = false;
  bool FIsInitialScrollBarsParams = false;
  TcxKeys FKeys;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FMouseButtonPressed = false;
  TObject* FMouseCaptureObject = nullptr;
  TPoint FMouseDownPos{};
  bool FMouseRightButtonReleased = false;
  TComponent* FPopupMenu = nullptr;
  TScrollStyle FScrollBars = TScrollStyle::ssBoth;
  Integer FScrollBarsLockCount = 0;
  bool FScrollBarsUpdateNeeded = false;
  bool FUpdatingScrollBars = false;
  std::unique_ptr<TcxSizeGrip> FSizeGrip;
  // The factories the bars and the grip were made by.
  TcxControlScrollBarClass FHScrollBarClass = nullptr, FVScrollBarClass = nullptr;
  TcxSizeGripClass FSizeGripClass = nullptr;
  bool FIsScrollingContent = false;
  bool FLastParentBackground = true;
  TNotifyEvent FOnFocusChanged;
};

// A non-visual part of one control (a grid's rows), stored with it.
class TcxControlChildComponent : public TcxComponent {
  QV_CLASS(TcxControlChildComponent, TcxComponent)
 public:
  explicit TcxControlChildComponent(TComponent* AOwner = nullptr);
  // Owned by the control's owner when AAssignOwner, else by nobody.
  TcxControlChildComponent(TcxControl* AControl, bool AAssignOwner);
  ~TcxControlChildComponent() override;

  TcxControl* Control() const { return FControl; }
  void SetControl(TcxControl* Value) { DoSetControl(Value); }
  TComponent* GetParentComponent() override;
  bool HasParent() override { return FControl != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

 protected:
  // Run by the constructor, where a virtual call reaches only this class: a
  // descendant sets itself up in its own constructor, which runs after it.
  virtual void Initialize() {}
  virtual void DoSetControl(TcxControl* Value) { FControl = Value; }

 private:
  TcxControl* FControl = nullptr;
};

namespace cxControls {
// Enters the start-up of the base control's half of the unit: the child
// component class registered by name.
void RegisterControlUnit();
}  // namespace cxControls
