#pragma once
// The process-wide services the library's controls share (window-procedure
// chains, hidden message windows, the system, settings and design
// controllers, library cursors and registered messages) and the small
// routines the whole library calls for windows, keys, the mouse and menus.

#include <memory>
#include <vector>

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/zqCore.h"

class IzqSpellCheckerHook;
class Variant;

class TMenu;
class TPopupMenu;
class TcxBitmap;
class TcxCanvas;
class TcxRegion;
class TcxControl;
class IcxFontListener;
class TcxLookAndFeel;
class TcxCustomLookAndFeelPainter;
enum TcxLookAndFeelValue : int;
using TcxLookAndFeelValues = TSet<TcxLookAndFeelValue>;

// ---- doubly linked lists ------------------------------------------------------

class TcxDoublyLinkedObject : public TObject {
 public:
  TcxDoublyLinkedObject* Prev() const { return FPrev; }
  TcxDoublyLinkedObject* Next() const { return FNext; }

 protected:
  TcxDoublyLinkedObject* FPrev = nullptr;
  TcxDoublyLinkedObject* FNext = nullptr;
  friend class TcxDoublyLinkedObjectList;
};

class TcxDoublyLinkedObjectList : public TObject {
 public:
  ~TcxDoublyLinkedObjectList() override;
  // Appends a new element as the last one.
  virtual TcxDoublyLinkedObject* Add();
  // Unlinks and frees the element; the variable becomes nil.
  virtual void Remove(TcxDoublyLinkedObject*& AObject);
  void Clear();
  TcxDoublyLinkedObject* Last() const { return FLast; }

 protected:
  virtual TcxDoublyLinkedObject* CreateLinkedObject();
  void Unlink(TcxDoublyLinkedObject* AObject);
  TcxDoublyLinkedObject* FLast = nullptr;
};

// ---- window-procedure chains ----------------------------------------------------

class TcxWindowProcLinkedObjectList;

// One substitute window procedure in a window's chain; the newest link sees a
// message first and passes it on with DefaultProc.
class TcxWindowProcLinkedObject : public TcxDoublyLinkedObject {
 public:
  explicit TcxWindowProcLinkedObject(TControl* AControl);
  explicit TcxWindowProcLinkedObject(HWND AHandle);
  TControl* Control() const { return FControl; }
  HWND Handle() const { return FHandle; }
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void DefaultProc(TMessage& Message);

 private:
  TControl* FControl = nullptr;
  HWND FHandle = nullptr;
  TWndMethod FWindowProc;
  bool FRemoved = false;
  friend class TcxWindowProcLinkedObjectList;
  friend class TcxWindowProcController;
};

class TcxSubclassingHelper : public TObject {
 public:
  virtual TcxWindowProcLinkedObject* NewLinkedObject() = 0;
  virtual void RestoreWindowProc() = 0;
  virtual void ReplaceWindowProc(const TWndMethod& AWndProc) = 0;
  const TWndMethod& DefaultWindowProc() const { return FDefaultWindowProc; }

 protected:
  TWndMethod FDefaultWindowProc;
};

// Subclasses a framework control through its WindowProc.
class TcxRuskSubclassingHelper : public TcxSubclassingHelper {
 public:
  explicit TcxRuskSubclassingHelper(TControl* AControl);
  TcxWindowProcLinkedObject* NewLinkedObject() override;
  void RestoreWindowProc() override;
  void ReplaceWindowProc(const TWndMethod& AWndProc) override;

 private:
  TControl* FControl;
  // A control already gone (a free notification comes after its own
  // destructor ran) has no window procedure left to restore.
  std::shared_ptr<const bool> FControlAlive;
};

// Subclasses a raw window: one shared window procedure finds the chain by the
// window handle, so no per-object procedure has to be made.
class TcxWin32SubclassingHelper : public TcxSubclassingHelper {
 public:
  explicit TcxWin32SubclassingHelper(HWND AHandle) : FHandle(AHandle) {}
  TcxWindowProcLinkedObject* NewLinkedObject() override;
  void RestoreWindowProc() override;
  void ReplaceWindowProc(const TWndMethod& AWndProc) override;
  HWND Handle() const { return FHandle; }
  const TWndMethod& APIWndProc() const { return FAPIWndProc; }

 private:
  void DefaultHandler(TMessage& Message);
  WNDPROC FAPIDefaultWndProc = nullptr;
  TWndMethod FAPIWndProc;
  HWND FHandle;
};

class TcxWindowProcController;

class TcxWindowProcLinkedObjectList : public TcxDoublyLinkedObjectList {
 public:
  TcxWindowProcLinkedObjectList(TcxWindowProcController* AController, TControl* AControl, HWND AHandle);
  ~TcxWindowProcLinkedObjectList() override;
  TControl* Control() const { return FControl; }
  HWND Handle() const { return FHandle; }
  // Installs the dispatch procedure; the first link is the window's own.
  void Subclass();
  void WndProc(TMessage& Message);
  // Unlinks a link; while a message is being dispatched, freeing waits until
  // the outermost dispatch ends so that no handler runs on a freed link.
  void RemoveLink(TcxWindowProcLinkedObject* ALink);
  bool OnlyOwnProcLeft() const { return FLast && !FLast->Prev(); }
  // The window has its own procedure back; the list waits to be freed.
  bool Restored() const { return FRestored; }

 protected:
  TcxDoublyLinkedObject* CreateLinkedObject() override;

 private:
  void Release();
  TcxWindowProcController* FController;
  TControl* FControl;
  HWND FHandle;
  std::unique_ptr<TcxSubclassingHelper> FHelper;
  int FDispatchDepth = 0;
  bool FRestored = false;
  std::vector<TcxWindowProcLinkedObject*> FPendingFree;
};

class TcxWindowProcController : public TObject {
 public:
  ~TcxWindowProcController() override;
  // Nil for a nil control or handle 0.
  TcxWindowProcLinkedObject* Add(TControl* AControl, const TWndMethod& AWndProc);
  TcxWindowProcLinkedObject* Add(HWND AHandle, const TWndMethod& AWndProc);
  void Remove(TcxWindowProcLinkedObject*& AWndProcObject);
  // The chain of a raw window, for the shared window procedure.
  TcxWindowProcLinkedObjectList* FindHandleList(HWND AHandle) const;

 private:
  TcxWindowProcLinkedObjectList* FindList(TControl* AControl, HWND AHandle) const;
  TcxWindowProcLinkedObject* AddLink(TControl* AControl, HWND AHandle, const TWndMethod& AWndProc);
  void FreeList(TcxWindowProcLinkedObjectList* AList);
  std::vector<std::unique_ptr<TcxWindowProcLinkedObjectList>> FWindowProcObjects;
  friend class TcxWindowProcLinkedObjectList;
};

// ---- hidden windows and controllers -------------------------------------------------

class TcxMessageWindow : public TObject {
 public:
  TcxMessageWindow();
  ~TcxMessageWindow() override;
  HWND Handle() const { return FHandle; }

 protected:
  virtual void HandleMessage(TMessage& Message);

 private:
  void MainWndProc(TMessage& Message);
  HWND FHandle = nullptr;
};

constexpr UINT DXM_RECALCSCROLLBARSIZES = 0x8065;  // re-read the system scroll-bar sizes
constexpr UINT DXM_SYNCHRONIZE = 0x8066;           // run the workers' synchronised calls

// In a library, wakes the main thread for the workers' synchronised calls
// through its own hidden window, since the host runs the message loop.
class TcxSystemController : public TcxMessageWindow {
 public:
  TcxSystemController();
  ~TcxSystemController() override;

 protected:
  void HandleMessage(TMessage& Message) override;

 private:
  void WakeMainThread(TObject* Sender);
  TNotifyEvent FPrevWakeMainThread;
  bool FHooked = false;
};

// Tells the listening windows when the system's non-client metrics change.
class TcxSettingsController : public TObject {
 public:
  ~TcxSettingsController() override;
  void AddListener(TWinControl* AControl);
  void RemoveListener(TWinControl* AControl);
  HWND Window() const { return FWindow; }
  const std::vector<TWinControl*>& Listeners() const { return FList; }

 protected:
  virtual void HandleMessage(TMessage& Message);
  HWND FWindow = nullptr;

 private:
  void MainWndProc(TMessage& Message);
  std::vector<TWinControl*> FList;
};

enum TcxDesignState { dsDesignerModifying };
using TcxDesignStates = TSet<TcxDesignState>;

class TcxDesignController : public TObject {
  QV_CLASS(TcxDesignController, TObject)
 public:
  void DesignerModified(TCustomForm* AForm);
  void LockDesignerModified() { ++FLockDesignerModifiedCount; }
  void UnLockDesignerModified() {
    if (FLockDesignerModifiedCount > 0) --FLockDesignerModifiedCount;
  }
  bool IsDesignerModifiedLocked() const { return FLockDesignerModifiedCount > 0; }

 private:
  Integer FLockDesignerModifiedCount = 0;
  TcxDesignStates FState;
};

// A popup menu that library controls can use besides the framework's.
class IcxPopupMenu {
 public:
  virtual ~IcxPopupMenu() = default;
  virtual bool IsShortCut(TMessage& Message) = 0;
  virtual void Popup(Integer X, Integer Y) = 0;
};

// ---- mouse-leave tracking ----

// Told once when the mouse has left the tracked area.
class IcxMouseTrackingCaller {
 public:
  virtual ~IcxMouseTrackingCaller() = default;
  virtual void TrackedAreaLeft() = 0;
};

// A caller that decides the area itself (P in the tracked control's client coordinates).
class IcxMouseTrackingCaller2 : public IcxMouseTrackingCaller {
 public:
  virtual bool ContainsTrackedPoint(const TPoint& P) = 0;
};

// ---- the module ----------------------------------------------------------------------

constexpr TCursor crcxDragCopy = 2100, crcxFullScroll = 2101, crcxHorScroll = 2102, crcxVerScroll = 2103,
                  crcxUpScroll = 2104, crcxRightScroll = 2105, crcxDownScroll = 2106, crcxLeftScroll = 2107,
                  crcxRemove = 2108, crcxVertSize = 2109, crcxHorzSize = 2110, crcxMultiDrag = 2111, crcxNoDrop = 2112,
                  crcxDrag = 2113, crcxHandPoint = -2099, crcxColorPicker = 2114, crcxMultiDragCopy = 2115;
constexpr TCursor cxHandPointCursor = crcxHandPoint;

namespace cxControls {

// Registered at the unit's start: a form answering the first with non-zero
// refuses form skinning; the second asks form skinning to refresh.
extern UINT FormSkinQueryMessage;
extern UINT FormSkinRefreshMessage;

// Set for the whole of the unit's finalization; the getters then answer nil.
bool IsFinalizing();
TcxWindowProcController* GetWindowProcController();
TcxSettingsController* GetSettingsController();
TcxMessageWindow* GetMessageWindow();
TcxSystemController* GetSystemController();
TcxDesignController* GetDesignController();

// Where an optional spell checker plugs in (the checker and its automatic
// correction); nothing in the program fills them.
extern IzqSpellCheckerHook* SpellChecker;
extern IzqSpellCheckerHook* SpellCheckerAutoCorrect;

// Filled by a form designer; told of changes at design time.
using TcxDesignerModifiedProc = void (*)(TComponent* ARoot);
extern TcxDesignerModifiedProc DesignerModifiedProc;

void RegisterUnit();

// ---- routines ----
bool CanHaveWindowHandle(TWinControl* AControl);
bool IsOwnEraseBackgroundMessage(const TMessage& Message);
bool AreStyleServicesEnabled();
char16_t KeyCodeToChar(Word AKey);
Integer GetAsyncMouseKeys();
UINT GetDoubleClickInterval();
TRect GetWorkAreaAtPoint(const TPoint& P);
TPoint ReadCursorPosition();
bool IsNoButtonShiftState(TShiftState Shift);
bool IsLeftButtonOnlyShiftState(TShiftState Shift, bool ACanIncludeDoubleClick);
bool HasChildStyle(HWND AWnd);
bool IsSelfOrChildWindow(HWND AParentWnd, HWND AWnd);
bool IsRunningMDIChild(TCustomForm* AForm);
bool IsRunningMDIForm(TCustomForm* AForm);
bool IsCtrlPressed();
bool StartsEditing(char16_t Ch);
bool StartsIncrementalSearch(char16_t Ch);
bool IsAncestorWindow(HWND AOwnerWnd, HWND AWnd);
bool IsWindowChainEnabled(HWND AWnd);
bool IsControlWindowVisible(TWinControl* AControl);
TWinControl* FindFrameworkControl(HWND AWnd);
TComponent* FindComponentOfClass(TComponent* AOwner, TClass AClass);
bool IsWithinDragThreshold(const TPoint& ADownPos, Integer X, Integer Y);
bool IsNumberChar(char16_t Ch, Integer AKind);
bool IsSystemKey(Word AKey);
bool IsPrintableChar(char16_t Ch);
void MakeVisibleOnDesktop(TRect& R, const TPoint& P);
void MapPointBetweenWindows(HWND AFrom, HWND ATo, TPoint& P);
void MapRectBetweenWindows(HWND AFrom, HWND ATo, TRect& R);
TRect GetClientRectOrEmpty(HWND AWnd);
TRect GetWindowRectOrEmpty(HWND AWnd);
TRect GetControlWindowRect(TWinControl* AControl);
HWND FindDeepestWindowAtPoint(const TPoint& P);
void SetWindowZOrder(HWND AWnd, HWND AWndAfter, bool AActivate, UINT AFlags = 0);
HMENU LoadSystemMenuTemplate(Integer AIndex);
void AdjustSystemMenu(HMENU ASysMenu, HWND AWnd, bool AIsDialog, bool ALockUpdate, TWindowState AWindowState,
                      TBorderIcons ABorderIcons);
void CopyMenuItems(HMENU ASource, HMENU ADest);
String RemoveAccelChars(const String& AText, bool AAppendUnderscore = true);
String GetFullComponentName(TComponent* AComponent);
void ReleaseFormAndNil(TCustomForm*& AForm);
Integer ShiftStateToMouseKeys(TShiftState Shift);
Word TranslateKeyCode(Word AKey);
void SetWindowAlphaBlend(HWND AWnd, Byte AAlpha);
Integer GetPopupMenuHeight(TPopupMenu* AMenu);
bool IsPopupMenuShortCut(TComponent* AMenu, TMessage& Message);
// Stores AValue in AField when it is a framework popup menu or offers
// IcxPopupMenu (anything else as nil) and moves AOwner's free notification
// from the old menu to the new one.
void AssignPopupMenu(TComponent* AOwner, TComponent*& AField, TComponent* AValue);
bool ShowPopupMenuAt(TControl* AControl, TComponent* AMenu, Integer X, Integer Y);
void SetDesignerModified(TComponent* AControl);

// Polls the cursor every 10 ms until it leaves ABounds (client coordinates of
// AControl, or the screen's without one); then the control hears
// CM_MOUSELEAVE when the cursor left its window too, and the caller is told.
void BeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller);
void EndMouseTracking(IcxMouseTrackingCaller* ACaller);
bool IsMouseTracking(IcxMouseTrackingCaller* ACaller);

}  // namespace cxControls
