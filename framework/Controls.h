#pragma once
// Controls: the tree of visual components (parent and children, bounds,
// alignment and anchors), windowed controls over the window manager with
// their message handlers, focus and tab order, the keyboard and mouse steps,
// the framework's CM_ notices and reflected CN_ messages, drag and drop,
// and the helpers that reach a control from a window handle.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "framework/ActnList.h"
#include "framework/Graphics.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;
class TControl;
class TDragImageList;
struct TEnumInfo;
struct TIdentMap;

// A message as the framework's handlers see it; the result is pointer-sized.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
  // Mouse messages: the signed client point and the key flags.
  Integer XPos() const { return GET_X_LPARAM(LParam); }
  Integer YPos() const { return GET_Y_LPARAM(LParam); }
  TPoint Pos() const { return {XPos(), YPos()}; }
  WORD Keys() const { return LOWORD(WParam); }
  // Key messages: the key or character and the key data.
  WORD CharCode() const { return LOWORD(WParam); }
  void SetCharCode(WORD Value) { WParam = Value; }
  LPARAM KeyData() const { return LParam; }
};

using TWndMethod = TClosure<void(TMessage&)>;

// ---- The framework's own messages ----------------------------------------------
constexpr UINT CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
               CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
               CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
               CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
               CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
               CM_CURSORCHANGED = CM_BASE + 15, CM_CTL3DCHANGED = CM_BASE + 16, CM_PARENTCTL3DCHANGED = CM_BASE + 17,
               CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
               CM_MENUCHANGED = CM_BASE + 21, CM_APPKEYDOWN = CM_BASE + 22, CM_APPSYSCOMMAND = CM_BASE + 23,
               CM_BUTTONPRESSED = CM_BASE + 24, CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26,
               CM_EXIT = CM_BASE + 27, CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29,
               CM_WANTSPECIALKEY = CM_BASE + 30, CM_INVOKEHELP = CM_BASE + 31, CM_WINDOWHOOK = CM_BASE + 32,
               CM_RELEASE = CM_BASE + 33, CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
               CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37, CM_FONTCHANGE = CM_BASE + 38,
               CM_TIMECHANGE = CM_BASE + 39, CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
               CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43, CM_CONTROLLISTCHANGE = CM_BASE + 44,
               CM_GETDATALINK = CM_BASE + 45, CM_CHILDKEY = CM_BASE + 46, CM_DRAG = CM_BASE + 47,
               CM_HINTSHOW = CM_BASE + 48, CM_DIALOGHANDLE = CM_BASE + 49, CM_ISTOOLCONTROL = CM_BASE + 50,
               CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52, CM_SYSFONTCHANGED = CM_BASE + 53,
               CM_CONTROLCHANGE = CM_BASE + 54, CM_CHANGED = CM_BASE + 55, CM_DOCKCLIENT = CM_BASE + 56,
               CM_UNDOCKCLIENT = CM_BASE + 57, CM_FLOAT = CM_BASE + 58, CM_BORDERCHANGED = CM_BASE + 59,
               CM_BIDIMODECHANGED = CM_BASE + 60, CM_PARENTBIDIMODECHANGED = CM_BASE + 61,
               CM_ALLCHILDRENFLIPPED = CM_BASE + 62, CM_ACTIONUPDATE = CM_BASE + 63, CM_ACTIONEXECUTE = CM_BASE + 64,
               CM_HINTSHOWPAUSE = CM_BASE + 65, CM_DOCKNOTIFICATION = CM_BASE + 66, CM_MOUSEWHEEL = CM_BASE + 67,
               CM_ISSHORTCUT = CM_BASE + 68, CM_INVALIDATEDOCKHOST = CM_BASE + 70, CM_SETACTIVECONTROL = CM_BASE + 71,
               CM_POPUPHWNDDESTROY = CM_BASE + 72, CM_CREATEPOPUP = CM_BASE + 73, CM_DESTROYHANDLE = CM_BASE + 74,
               CM_MOUSEACTIVATE = CM_BASE + 75, CM_CONTROLLISTCHANGING = CM_BASE + 76,
               CM_BUFFEREDPRINTCLIENT = CM_BASE + 77, CM_UNTHEMECONTROL = CM_BASE + 78,
               CM_DOUBLEBUFFEREDCHANGED = CM_BASE + 79, CM_PARENTDOUBLEBUFFEREDCHANGED = CM_BASE + 80,
               CM_STYLECHANGED = CM_BASE + 81, CM_GESTURE = CM_BASE + 84;

// Notifications a parent reflects back to the control they concern.
constexpr UINT CN_CHARTOITEM = CN_BASE + 0x002F, CN_COMMAND = CN_BASE + WM_COMMAND, CN_COMPAREITEM = CN_BASE + 0x0039,
               CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN, CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG,
               CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT, CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
               CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX, CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR,
               CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC, CN_DELETEITEM = CN_BASE + WM_DELETEITEM,
               CN_DRAWITEM = CN_BASE + WM_DRAWITEM, CN_HSCROLL = CN_BASE + WM_HSCROLL,
               CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM, CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY,
               CN_VKEYTOITEM = CN_BASE + 0x002E, CN_VSCROLL = CN_BASE + WM_VSCROLL, CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
               CN_KEYUP = CN_BASE + WM_KEYUP, CN_CHAR = CN_BASE + WM_CHAR, CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
               CN_SYSCHAR = CN_BASE + WM_SYSCHAR, CN_NOTIFY = CN_BASE + WM_NOTIFY;

// CM_DRAG steps (WParam); LParam points to a TDragRec.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };

// Modal results
constexpr Integer mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;
using TModalResult = Integer;

// ---- Cursors ------------------------------------------------------------------------
using TCursor = int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
                  crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
                  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19,
                  crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22;

// ---- Enumerations and sets -----------------------------------------------------------
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TSet<TAlign>;
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
  csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint
};
using TControlStyle = TSet<TControlStyleItem>;
enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csDesignerHide,
  csPanning,
  csRecreating,
  csAligning,
  csGlassPaint,
  csPrintClient
};
using TControlState = TSet<TControlStateItem>;
enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TScalingFlag { sfLeft, sfTop, sfWidth, sfHeight, sfFont, sfDesignSize };
using TScalingFlags = TSet<TScalingFlag>;
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// How an input method editor behaves for a control; kept for form descriptions
// and handed to edits, since this system has no input method switching.
enum TImeMode {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};
using TImeName = String;
// The mouse button enumeration is the display layer's (mbLeft, mbRight, mbMiddle).

extern const TEnumInfo AlignInfo, AlignmentInfo, AnchorKindInfo, DragModeInfo, DragKindInfo, BiDiModeInfo,
    BorderStyleInfo, ImeModeInfo;
extern const TIdentMap CursorIdents;

TShiftState KeysToShiftState(WORD Keys);
// The keyboard and button state right now.
TShiftState KeyboardStateToShiftState();
// Whether Text marks Key as its accelerator ("&Open" for 'o', ignoring case; "&&" is no mark).
bool IsAccel(WORD Key, const String& Text);

// ---- Constraints ---------------------------------------------------------------------
using TConstraintSize = Integer;

class TSizeConstraints : public TPersistent {
  QV_CLASS(TSizeConstraints, TPersistent)
 public:
  explicit TSizeConstraints(TControl* Control = nullptr) : FControl(Control) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  Integer MaxHeight() const { return FMaxHeight; }
  Integer MaxWidth() const { return FMaxWidth; }
  Integer MinHeight() const { return FMinHeight; }
  Integer MinWidth() const { return FMinWidth; }
  void SetMaxHeight(Integer Value);
  void SetMaxWidth(Integer Value);
  void SetMinHeight(Integer Value);
  void SetMinWidth(Integer Value);
  TNotifyEvent OnChange;

 protected:
  void Change();

 private:
  TControl* FControl;
  Integer FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// ---- Drag and drop -------------------------------------------------------------------
class TDragObject : public TObject {
  QV_CLASS(TDragObject, TObject)
 public:
  TDragObject() = default;
  virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) { return Accepted ? crDrag : crNoDrop; }
  virtual void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {}
  // The target that accepted the last move, and where the mouse is (screen).
  TObject* DragTarget() const { return FDragTarget; }
  TPoint DragPos() const { return FDragPos; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  bool Cancelling() const { return FCancelling; }
  bool Dropped() const { return FDropped; }

 private:
  friend class TControl;
  friend struct TDragSession;
  TObject* FDragTarget = nullptr;
  TPoint FDragPos, FDragTargetPos;
  bool FCancelling = false, FDropped = false;
};

class TBaseDragControlObject : public TDragObject {
  QV_CLASS(TBaseDragControlObject, TDragObject)
 public:
  explicit TBaseDragControlObject(TControl* AControl = nullptr) : FControl(AControl) {}
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }

 private:
  TControl* FControl;
};

class TDragControlObject : public TBaseDragControlObject {
  QV_CLASS(TDragControlObject, TBaseDragControlObject)
 public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
};

// A drag-dock of a control: where the control would go (its bounds on the
// screen, moving with the mouse). The framework has no dock sites, so a
// dock drag ends without a target and the control stays where it is.
class TDragDockObject : public TBaseDragControlObject {
  QV_CLASS(TDragDockObject, TBaseDragControlObject)
 public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
  TRect DockRect() const { return FDockRect; }
  void SetDockRect(const TRect& Value) { FDockRect = Value; }

 private:
  TRect FDockRect;
};

// The control being dragged, null when no drag runs.
TControl* DragControl();
// Ends the running drag: dropped where the mouse is, or cancelled.
void CancelDrag();

using TMouseEvent = TClosure<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = TClosure<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
// The answer to a click on a window whose form is not active; maDefault asks
// the parent as the system does. The others are the MA_ answers.
enum TMouseActivate { maDefault, maActivate, maActivateAndEat, maNoActivate, maNoActivateAndEat };
using TMouseActivateEvent = TClosure<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                          Integer HitTest, TMouseActivate& MouseActivate)>;
using TKeyEvent = TClosure<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = TClosure<void(TObject* Sender, Char& Key)>;
using TMouseWheelEvent =
    TClosure<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = TClosure<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = TClosure<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TDragOverEvent =
    TClosure<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TClosure<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = TClosure<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TClosure<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TStartDockEvent = TClosure<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TCanResizeEvent = TClosure<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;

LRESULT ControlWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// ---- TControl -------------------------------------------------------------------------
class TControl : public TComponent {
  QV_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // The message path: WindowProc (replaceable, starts as WndProc), WndProc,
  // Dispatch (the handlers by number, each class's own then its parent's),
  // DefaultHandler.
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void SetWindowProc(const TWndMethod& Value) { FWindowProc = Value; }
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  // A control is streamed as its parent's child.
  bool HasParent() override { return true; }

  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect GetClientRect();
  TRect ClientRect() { return GetClientRect(); }
  Integer ClientWidth() { return GetClientRect().Width(); }
  Integer ClientHeight() { return GetClientRect().Height(); }
  virtual void SetClientWidth(Integer Value);
  virtual void SetClientHeight(Integer Value);
  virtual TPoint GetClientOrigin();
  TPoint ClientOrigin() { return GetClientOrigin(); }
  TPoint ClientToScreen(const TPoint& P);
  TPoint ScreenToClient(const TPoint& P);
  TPoint ClientToParent(const TPoint& P, TWinControl* AParent = nullptr);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  // Asks the parent to lay its children out again because of this one.
  virtual void RequestAlign();

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show();
  void Hide();
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  virtual bool Showing() const;
  // Ancestors up to the top are visible (or only one of them is being designed).
  bool IsControlVisible() const;

  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  String Text() const { return GetText(); }
  void SetText(const String& Value);
  Integer GetTextLen() const { return static_cast<Integer>(GetText().size()); }

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  // Text flags for the bidirectional mode: right-aligned controls turn a left
  // (not centred) text right and a right one left; right-to-left reading.
  Integer DrawTextBiDiModeFlags(Integer Flags) const;
  Integer DrawTextBiDiModeFlagsReadingOnly() const;

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  // Starts dragging at once, or when the mouse has moved Threshold pixels
  // (-1: the system's drag distance) with the button down.
  void BeginDrag(bool Immediate, Integer Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  virtual void DragDrop(TObject* Source, Integer X, Integer Y);
  // The picture that follows the mouse while this control is dragged, shown
  // over controls with csDisplayDragImage; asked when the drag starts. Not owned.
  virtual TDragImageList* GetDragImages() { return nullptr; }

  virtual void Invalidate();
  virtual void InvalidateControl(bool IsVisible, bool IsOpaque);
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  void ChangeScale(Integer M, Integer D) { ChangeScale(M, D, false); }
  virtual void ChangeScale(Integer M, Integer D, bool IsDpiChange);
  TScalingFlags ScalingFlags() const { return FScalingFlags; }
  void SetScalingFlags(TScalingFlags Value) { FScalingFlags = Value; }
  virtual void Click();
  virtual void DblClick();
  virtual bool IsWinControl() const { return false; }

  // The action the control shows and runs: caption, enabling, hint,
  // visibility and the click come from it while they are linked.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  // A standard action asks whether this control is its target.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // Lets the linked action update the control (called when idle).
  virtual void InitiateAction();

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Events
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(const TNotifyEvent& Value) { FOnDblClick = Value; }
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(const TMouseEvent& Value) { FOnMouseDown = Value; }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(const TMouseEvent& Value) { FOnMouseUp = Value; }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(const TMouseMoveEvent& Value) { FOnMouseMove = Value; }
  const TMouseActivateEvent& OnMouseActivate() const { return FOnMouseActivate; }
  void SetOnMouseActivate(const TMouseActivateEvent& Value) { FOnMouseActivate = Value; }
  const TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(const TNotifyEvent& Value) { FOnMouseEnter = Value; }
  const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(const TNotifyEvent& Value) { FOnMouseLeave = Value; }
  const TMouseWheelEvent& OnMouseWheel() const { return FOnMouseWheel; }
  void SetOnMouseWheel(const TMouseWheelEvent& Value) { FOnMouseWheel = Value; }
  const TMouseWheelUpDownEvent& OnMouseWheelDown() const { return FOnMouseWheelDown; }
  void SetOnMouseWheelDown(const TMouseWheelUpDownEvent& Value) { FOnMouseWheelDown = Value; }
  const TMouseWheelUpDownEvent& OnMouseWheelUp() const { return FOnMouseWheelUp; }
  void SetOnMouseWheelUp(const TMouseWheelUpDownEvent& Value) { FOnMouseWheelUp = Value; }
  const TNotifyEvent& OnResize() const { return FOnResize; }
  void SetOnResize(const TNotifyEvent& Value) { FOnResize = Value; }
  const TCanResizeEvent& OnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(const TCanResizeEvent& Value) { FOnCanResize = Value; }
  const TContextPopupEvent& OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(const TContextPopupEvent& Value) { FOnContextPopup = Value; }
  const TDragOverEvent& OnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(const TDragOverEvent& Value) { FOnDragOver = Value; }
  const TDragDropEvent& OnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(const TDragDropEvent& Value) { FOnDragDrop = Value; }
  const TStartDragEvent& OnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(const TStartDragEvent& Value) { FOnStartDrag = Value; }
  const TEndDragEvent& OnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(const TEndDragEvent& Value) { FOnEndDrag = Value; }
  // A drag with DragKind dkDock starts and ends with these in place of the drag events.
  const TStartDockEvent& OnStartDock() const { return FOnStartDock; }
  void SetOnStartDock(const TStartDockEvent& Value) { FOnStartDock = Value; }
  const TEndDragEvent& OnEndDock() const { return FOnEndDock; }
  void SetOnEndDock(const TEndDragEvent& Value) { FOnEndDock = Value; }

  // A token that turns false when the control is destroyed: a step that runs
  // an event handler checks it before touching the control again, as the
  // handler may have freed it.
  std::shared_ptr<const bool> AliveToken() const { return FAlive; }

 protected:
  friend class TWinControl;
  friend class TCustomForm;
  friend class TApplication;
  friend LRESULT ControlWindowProc(HWND, UINT, WPARAM, LPARAM);

  virtual String GetText() const;
  virtual void SetTextBuf(const String& Value);
  virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
  virtual void SetZOrder(bool TopMost);
  virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) { return true; }
  virtual void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) {}
  void DoConstrainedResize(Integer& NewWidth, Integer& NewHeight);
  virtual void Resize();
  virtual void ConstraintsChanged(TObject* Sender);
  void UpdateAnchorRules();
  void UpdateBoundsRect(const TRect& R);
  virtual void VisibleChanging() {}
  virtual void Changed() {}
  virtual void DoContextPopup(const TPoint& MousePos, bool& Handled);
  virtual TBasicActionLink* CreateActionLink();
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  TBasicActionLink* ActionLink() const { return FActionLink.get(); }
  virtual TPopupMenu* GetPopupMenu() { return FPopupMenu; }
  // A click on the control while its form is not active: OnMouseActivate.
  virtual TMouseActivate MouseActivate(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, Integer HitTest);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // OnMouseWheel first; a turn it leaves goes to the down or up event by its direction.
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos);
  virtual void DoMouseEnter() { FOnMouseEnter(this); }
  virtual void DoMouseLeave() { FOnMouseLeave(this); }
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);
  void SendCancelMode(TControl* Sender);

  // Drag steps
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
  virtual void DoStartDock(TDragObject*& DragObject);
  virtual void DoEndDock(TObject* Target, Integer X, Integer Y);
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DragCanceled() {}
  virtual TDragObject* CreateDragObject() { return nullptr; }
  // The start of a dmAutomatic drag from a left-button press.
  virtual void BeginAutoDrag() { BeginDrag(false, -1); }

  // Message handlers
  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  virtual void WMRButtonDown(TMessage& Message);
  virtual void WMRButtonDblClk(TMessage& Message);
  virtual void WMRButtonUp(TMessage& Message);
  virtual void WMMButtonDown(TMessage& Message);
  virtual void WMMButtonDblClk(TMessage& Message);
  virtual void WMMButtonUp(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  virtual void WMMouseWheel(TMessage& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void WMContextMenu(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMParentBiDiModeChanged(TMessage& Message);
  virtual void CMBiDiModeChanged(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMHitTest(TMessage& Message);
  virtual void CMDesignHitTest(TMessage& Message);
  virtual void CMCursorChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMHintShow(TMessage& Message);
  virtual void CMMouseWheel(TMessage& Message);
  virtual void CMDrag(TMessage& Message);

  TWinControl* FParent = nullptr;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle;
  TControlState FControlState;
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentColor = true;
  bool FParentFont = true;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
  String FText;
  TScalingFlags FScalingFlags;
  TNotifyEvent FOnClick;

 private:
  friend struct TDragSession;
  void InvalidateParentRect();
  TPoint AnchorOrigin();
  void FontChanged(TObject* Sender);
  bool FUpdatingFont = false;

  TWndMethod FWindowProc;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  // The distances the anchors keep: to the parent's right and bottom edge,
  // or the centre's share of the parent's size when neither side is anchored.
  TPoint FAnchorRules;
  TPoint FOriginalParentSize;
  bool FAnchorMove = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  std::unique_ptr<TBasicActionLink> FActionLink;
  void DoActionChange(TObject* Sender);
  std::shared_ptr<bool> FAlive;

  TNotifyEvent FOnDblClick, FOnMouseEnter, FOnMouseLeave, FOnResize;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseActivateEvent FOnMouseActivate;
  TMouseMoveEvent FOnMouseMove;
  TMouseWheelEvent FOnMouseWheel;
  TMouseWheelUpDownEvent FOnMouseWheelDown, FOnMouseWheelUp;
  TCanResizeEvent FOnCanResize;
  TContextPopupEvent FOnContextPopup;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
  TStartDragEvent FOnStartDrag;
  TEndDragEvent FOnEndDrag;
  TStartDockEvent FOnStartDock;
  TEndDragEvent FOnEndDock;
};

// A canvas on a control: the DC of its window, or for a graphic control the
// parent's DC moved and clipped to the control.
class TControlCanvas : public TCanvas {
  QV_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  // Lets go of the DC this canvas made itself.
  void FreeHandle();
  // Text flags follow the control's reading order.
  void UpdateTextFlags();

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// The link between a control and its action.
class TControlActionLink : public TActionLink {
  QV_CLASS(TControlActionLink, TActionLink)
 public:
  explicit TControlActionLink(TObject* AClient);
  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHintLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

 protected:
  TControl* FClient;
};

class TWinControlActionLink : public TControlActionLink {
  QV_CLASS(TWinControlActionLink, TControlActionLink)
 public:
  using TControlActionLink::TControlActionLink;
};

// ---- Windowed controls ------------------------------------------------------------------
struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSW WindowClass{};
  String WinClassName;
};

class TWinControl : public TControl {
  QV_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // A window for a control that has no framework parent, only a window.
  static TWinControl* CreateParented(HWND ParentWindow);

  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  // A window that another control made and owns, carried as this control's
  // handle (a stand-in for it in its form's focus bookkeeping): it is never
  // moved, shown, reparented, enabled or destroyed through this control, and
  // dropping the handle only forgets it. Nil forgets a borrowed handle.
  void SetBorrowedHandle(HWND AHandle);
  bool HandleBorrowed() const { return FHandleBorrowed; }
  // The window stays, no longer the control's: it gets the default handling
  // from now on, and the caller destroys it. Nil without a window of its own.
  HWND DetachHandle();
  // A window this control made and detached before becomes its handle again:
  // its messages come to the control once more. Nothing while it has one.
  void AdoptHandle(HWND AHandle);
  bool Showing() const override { return FShowing; }
  bool IsWinControl() const override { return true; }

  // Children: every control whose parent this is, in z-order (back first);
  // windowed children also in the tab list.
  Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The visible child at a client point (graphic children first, topmost first).
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false, bool AllLevels = false);
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  // Layout
  void DisableAlign();
  void EnableAlign();
  void Realign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  TRect GetClientRect() override;
  // Inside the window's frame, where the window manager puts its client area.
  TPoint GetClientOrigin() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);

  // Focus and tab order
  virtual bool CanFocus();
  virtual bool Focused();
  virtual void SetFocus();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  Integer TabOrder() const;
  void SetTabOrder(Integer Value);
  virtual void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectFirst();
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  // Painting
  void InvalidateControl(bool IsVisible, bool IsOpaque) override {}
  // a windowed control repaints its own window, and its parent where it lets the parent show through
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void PaintTo(HDC DC, Integer X, Integer Y);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  bool ParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }
  void SetEnabled(bool Value) override;
  using TControl::ChangeScale;
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;

  // Recreates the window, keeping the control's text, bounds, visibility
  // and children.
  void RecreateWnd();
  void DefaultHandler(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // The framework's mouse steps leave the window's own procedure out; a
  // control over a native window hands it the presses, releases and moves
  // first, so that it can track, select and click. False when the control
  // did not survive them.
  bool PassMouseToNative(TMessage& Message);

  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(const TKeyEvent& Value) { FOnKeyDown = Value; }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(const TKeyEvent& Value) { FOnKeyUp = Value; }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(const TKeyPressEvent& Value) { FOnKeyPress = Value; }
  const TNotifyEvent& OnEnter() const { return FOnEnter; }
  void SetOnEnter(const TNotifyEvent& Value) { FOnEnter = Value; }
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(const TNotifyEvent& Value) { FOnExit = Value; }

  void Loaded() override;

 protected:
  friend class TControl;
  friend class TCustomForm;
  friend class TApplication;
  friend LRESULT ControlWindowProc(HWND, UINT, WPARAM, LPARAM);

  TBasicActionLink* CreateActionLink() override;
  String GetText() const override;
  virtual void CreateParams(TCreateParams& Params);
  // Uses a window class of the system (a native control) as the base of the
  // control's own class: its procedure becomes the default handler.
  void CreateSubClass(TCreateParams& Params, const char16_t* ControlClassName);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  void DestroyHandle();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  void AlignControl(TControl* AControl);
  virtual void CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                   Integer& NewHeight, TRect& AlignRect) {}
  void UpdateBounds();
  void UpdateShowing();
  void UpdateControlState();
  virtual void ShowControl(TControl* AControl);
  void SetZOrder(bool TopMost) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  // Graphic children draw on the parent's DC; First starts after that child.
  void PaintControls(HDC DC, TControl* First);
  void PaintHandler(TMessage& Message);
  virtual void PaintWindow(HDC DC);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  bool IsControlMouseMsg(TMessage& Message);
  // The popup menus of this control and its parents, then the form, may own the key.
  bool IsMenuKey(TMessage& Message);

  // Message handlers
  virtual void WMPaint(TMessage& Message);
  virtual void WMEraseBkgnd(TMessage& Message);
  virtual void WMSize(TMessage& Message);
  virtual void WMMove(TMessage& Message);
  virtual void WMWindowPosChanged(TMessage& Message);
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMSysKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMSysKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMSysChar(TMessage& Message);
  virtual void WMSetCursor(TMessage& Message);
  virtual void WMMouseActivate(TMessage& Message);
  virtual void WMCommand(TMessage& Message);
  virtual void WMNotify(TMessage& Message);
  virtual void WMCtlColor(TMessage& Message);
  virtual void WMDrawItem(TMessage& Message);
  virtual void WMMeasureItem(TMessage& Message);
  virtual void WMHScroll(TMessage& Message);
  virtual void WMVScroll(TMessage& Message);
  virtual void WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMNCDestroy(TMessage& Message);
  virtual void CNKeyDown(TMessage& Message);
  virtual void CNKeyUp(TMessage& Message);
  virtual void CNChar(TMessage& Message);
  virtual void CNSysKeyDown(TMessage& Message);
  virtual void CNSysChar(TMessage& Message);
  virtual void CMDialogKey(TMessage& Message) { Broadcast(Message); }
  virtual void CMDialogChar(TMessage& Message) { Broadcast(Message); }
  virtual void CMEnter(TMessage& Message) { DoEnter(); }
  virtual void CMExit(TMessage& Message) { DoExit(); }
  virtual void CMFocusChanged(TMessage& Message) { Broadcast(Message); }
  virtual void CMShowingChanged(TMessage& Message);
  virtual void CMRecreateWnd(TMessage& Message);
  virtual void CMInvalidate(TMessage& Message);
  virtual void CMSysColorChange(TMessage& Message) { Broadcast(Message); }
  virtual void CMWinIniChange(TMessage& Message) { Broadcast(Message); }
  virtual void CMCtl3DChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMBiDiModeChanged(TMessage& Message) override;
  void CMParentBiDiModeChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;

  HWND FHandle = nullptr;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;

 private:
  friend struct TAlignSorter;
  void DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect, std::vector<TControl*>& Done);
  void DoPositionAnchored(TControl* Control);
  void UpdateTabOrder(Integer Value);

  HWND FParentWindow = nullptr;
  bool FHandleBorrowed = false;
  Integer FAlignLevel = 0;
  Integer FBorderWidth = 0;
  bool FShowing = false;
  bool FTabStop = false;
  bool FDoubleBuffered = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  Integer FTabOrderToApply = -1;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
  TNotifyEvent FOnEnter, FOnExit;
};

// A windowed control that paints itself: Paint runs with PaintDC, the DC of
// the paint cycle.
class TCustomControl : public TWinControl {
  QV_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The DC painting goes to while Paint runs, else null.
  HDC PaintDC() const { return FPaintDC; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  void Dispatch(TMessage& Message) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
  HDC FPaintDC = nullptr;
};

// A control without a window of its own; it paints on its parent's DC.
class TGraphicControl : public TControl {
  QV_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  HDC PaintDC() const { return FPaintDC; }

 protected:
  friend class TWinControl;
  virtual void Paint() {}
  void Dispatch(TMessage& Message) override;
  virtual void WMPaint(TMessage& Message);

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
  HDC FPaintDC = nullptr;
};

// ---- The mouse ------------------------------------------------------------------------
class TMouse : public TObject {
  QV_CLASS(TMouse, TObject)
 public:
  TMouse() = default;
  HWND Capture() const { return GetCapture(); }
  void SetCapture(HWND Value);
  TPoint CursorPos() const;
  void SetCursorPos(const TPoint& Value);
  bool DragImmediate() const { return FDragImmediate; }
  void SetDragImmediate(bool Value) { FDragImmediate = Value; }
  Integer DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(Integer Value) { FDragThreshold = Value; }
  bool MousePresent() const { return true; }
  bool WheelPresent() const;
  Integer WheelScrollLines() const;

 private:
  bool FDragImmediate = true;
  Integer FDragThreshold = 5;
};

extern TMouse* Mouse;

// ---- Helpers ----------------------------------------------------------------------------
// The framework control that owns a window, null for any other window.
TWinControl* FindControl(HWND Handle);
// The control under a screen point: the deepest framework window there, then
// its graphic child at that point when AllowDisabled lets disabled ones count.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
TControl* FindVCLWindow(const TPoint& Pos);
// A control's window or its parent form as the framework sees it.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);
// As GetParentForm, raising EInvalidOperation when the control has no form.
TCustomForm* ValidParentForm(TControl* Control, bool TopForm = true);
// The graphic control holding the mouse capture, or the windowed one.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// A hidden window whose messages go to Method; for timers and notices.
HWND AllocateHWnd(const TWndMethod& Method);
void DeallocateHWnd(HWND Wnd);

struct SCROLLINFO;
// The replaceable entry points through which framework code sets a scroll
// bar's position and information; they lead to the platform's SetScrollPos
// and SetScrollInfo until a library puts its own in their place.
namespace FlatSB {
using TSetScrollPos = int (*)(HWND Wnd, int Bar, int Pos, BOOL Redraw);
using TSetScrollInfo = int (*)(HWND Wnd, int Bar, const SCROLLINFO* Info, BOOL Redraw);
extern TSetScrollPos SetScrollPos;
extern TSetScrollInfo SetScrollInfo;
}  // namespace FlatSB
