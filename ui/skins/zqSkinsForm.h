/*
 * Declares the parts that put a skin on whole windows and on the buttons and panels in them.
 * TzqSkinController answers which painter a form gets; the global TzqSkinFormControllers list
 * holds the window controllers that ask for it and finds them by handle or control. A form's
 * controller owns three helpers that lean on one another: the geometry of the frame, the painter
 * that draws it, and the controller of the scroll bars. Controllers of buttons and panels own a
 * smaller pair, view info and painter, and get their skin through a master instead of choosing
 * one.
 */
#pragma once
// Form skinning. The skin controller is a look-and-feel controller for the
// main form that also holds the policy of skinning whole windows: which
// forms get a skinned frame and with which skin, with events through which
// the application decides per form and per control, and the global switch
// UseSkins. A thread hook gives every form, frame, MDI client and plain
// button or panel a window controller when its window is created; a window
// is subclassed only while a skin painter is chosen for it.

#include <memory>
#include <vector>

#include "platform/WinCtrl.h"
#include "ui/foundation/cxControls.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinInfo.h"

class TCustomForm;
class TWinControl;
class TFont;
class TzqSkinLookAndFeelPainter;
class TzqSkinLookAndFeelPainterInfo;
class TcxWindowProcLinkedObject;
class TzqSkinWinController;
class TzqSkinFormController;
class TzqSkinFormNonClientAreaInfo;

using TzqSkinFormEvent = TClosure<void(TObject* Sender, TCustomForm* AForm, String& ASkinName, bool& UseSkin)>;
using TzqSkinControlEvent = TClosure<void(TObject* Sender, TWinControl* AControl, bool& UseSkin)>;
using TzqSkinPopupSysMenuEvent = TClosure<void(TObject* Sender, TCustomForm* AForm, HMENU ASysMenu)>;

// Several may live at once. Each enters the global list in its constructor and leaves it in its
// destructor, and both refresh the windows, so creating or freeing a controller at run time can
// change the skin of forms already on screen.
class TzqSkinController : public TcxLookAndFeelController {
  QV_CLASS(TzqSkinController, TcxLookAndFeelController)
 public:
  explicit TzqSkinController(TComponent* AOwner);
  ~TzqSkinController() override;

  // Shared by every controller: the global cxLookAndFeels::UseSkins.
  bool UseSkins() const;
  // Setting the value it already has does nothing; a change refreshes the root look-and-feel and
  // then the window controllers.
  void SetUseSkins(bool Value);
  const TzqSkinPopupSysMenuEvent& OnPopupSysMenu() const { return FOnPopupSysMenu; }
  void SetOnPopupSysMenu(const TzqSkinPopupSysMenuEvent& Value) { FOnPopupSysMenu = Value; }
  const TzqSkinControlEvent& OnSkinControl() const { return FOnSkinControl; }
  void SetOnSkinControl(const TzqSkinControlEvent& Value) { FOnSkinControl = Value; }
  const TzqSkinFormEvent& OnSkinForm() const { return FOnSkinForm; }
  // Stores the handler and no more: windows keep the painter they have until the next Refresh, so
  // call that after assigning a handler at run time.
  void SetOnSkinForm(const TzqSkinFormEvent& Value) { FOnSkinForm = Value; }

  // Re-skins the windows of one control, or all for null.
  void Refresh(TWinControl* AControl);
  // Besides the inherited reset this turns the global UseSkins on, and so affects the other
  // controllers too.
  void Reset() override;
  // Refreshes once the component's properties have been read from its form, since the refresh in
  // the constructor ran before SkinName and the events were set.
  void Loaded() override;

  virtual void CallOnPopupSysMenu(TCustomForm* AForm, HMENU ASysMenu);
  virtual bool CanSkinControl(TWinControl* AControl);
  // Gives null for a form that CanUseSkin refuses, without raising OnSkinForm. Otherwise it starts
  // ResolveFormSkinPainter with this controller's SkinName and with a flag that is true when
  // UseSkins is on and NativeStyle is off.
  virtual TcxCustomLookAndFeelPainter* GetFormSkinPainter(TCustomForm* AForm);
  // Name and flag are references: the caller's values are the proposal, and after the call they
  // hold what OnSkinForm made of them. Null comes back for a null form, a cleared flag, an empty
  // name or a name without a skin painter.
  virtual TcxCustomLookAndFeelPainter* ResolveFormSkinPainter(TCustomForm* AForm, String& ASkinName, bool& AUseSkin);

  // The skin name of the painter that AForm's window controller has now.
  static bool GetFormSkin(TCustomForm* AForm, String& ASkinName);

 protected:
  void HandleRootChanged() override;
  void HandleRootDestroying() override;

 private:
  TzqSkinPopupSysMenuEvent FOnPopupSysMenu;
  TzqSkinControlEvent FOnSkinControl;
  TzqSkinFormEvent FOnSkinForm;
};

// ---- window controllers ----------------------------------------------------------

// The private messages of form skinning.
constexpr UINT WM_ZQSKIN_REDRAW = 0x8113;           // repaint with the frame and all children
// The values of this group run from 0x8113 to 0x8118, inside the range 0x8000 to 0xBFFF that
// Windows leaves to applications. A message of the program's own that reaches the same windows
// must not use one of these numbers.
constexpr UINT WM_ZQSKIN_CAPTIONCHANGED = 0x8114;   // re-read the caption and repaint the frame
constexpr UINT WM_ZQSKIN_APPLYSIZETYPE = 0x8115;    // sizing state, MDI child menu, region
constexpr UINT WM_ZQSKIN_ATTACHMDICLIENT = 0x8116;  // to the helper window: lParam is an MDI client
constexpr UINT WM_ZQSKIN_UPDATELABELS = 0x8117;     // message dialog labels take the skin
constexpr UINT WM_ZQSKIN_SKINSITSELF = 0x8118;      // non-zero: the window needs no controller

// Makes a controller of one class for a window (the class reference).
using TzqSkinWinControllerClass = TzqSkinWinController* (*)(HWND AHandle);

class TzqSkinWinController : public TcxIUnknownObject, public IcxMouseTrackingCaller {
  QV_CLASS(TzqSkinWinController, TcxIUnknownObject)
 public:
  TzqSkinWinController() = default;
  ~TzqSkinWinController() override;
  // The virtual constructor, run right after the object is made.
  virtual void Create(HWND AHandle);
  // For a given T this function has the type TzqSkinWinControllerClass, so its address serves as
  // the class reference that InitializeEngine takes. Create is called on the finished object and
  // therefore reaches the override of T; a virtual call made from the base constructor would stop
  // at the base version.
  template <class T>
  static TzqSkinWinController* NewInstance(HWND AHandle) {
    auto* c = new T();
    c->Create(AHandle);
    return c;
  }

  HWND Handle() const { return FHandle; }
  void SetHandle(HWND Value);
  bool HasVirtualChilds() const;
  // Both parts are needed: a controller keeps its handle while the window is not subclassed, so a
  // handle alone does not mean that messages arrive here.
  bool IsHooked() const { return FHandle && FWindowProcObject; }
  // Judged by the master alone and not by the window's class; to ask about a window as such, use
  // IsMDIClientWindow with its handle.
  bool IsMDIClient() const { return Master() != nullptr; }
  bool IsSkinUsed() { return GetIsSkinUsed(); }
  TzqSkinLookAndFeelPainter* LookAndFeelPainter() const;
  TzqSkinWinController* Master() const { return FMaster; }
  TWinControl* WinControl() const { return FWinControl; }
  bool GetSkinName(String& ASkinName) const;

  virtual bool GetIsSkinUsed();
  virtual TzqSkinWinController* FindMaster(HWND AHandle);
  virtual bool IsControlSkinAllowed();
  virtual bool CanHook();
  virtual void CallDefaultProc(TMessage& Message);
  virtual void Hook();
  // TzqSkinCustomController and TzqSkinFrameController override this with an empty body, because
  // their skin comes with the master. A call through the base class therefore changes nothing for
  // them.
  virtual void UpdateLookAndFeelPainter();
  virtual void NotifyControllerDestroyed();
  virtual void Unhook();
  virtual void HandleWindowMessage(TMessage& Message);
  virtual void RedrawNow();
  virtual void InvalidateNC();
  virtual void Refresh();
  virtual void RefreshController();
  virtual void Update();

  static bool IsMDIChildWindow(HWND AHandle);
  static bool IsMDIClientWindow(HWND AHandle);
  static bool IsMessageDlgWindow(HWND AHandle);
  static bool IsSkinActive(HWND AHandle);
  // Attaches a controller of AClass to the window unless it has one.
  static void InitializeEngine(TzqSkinWinControllerClass AClass, HWND AHandle);
  static void FinalizeEngine(HWND AHandle);

  // Called when the tracked mouse has left. RedrawNow is virtual, so a button controller works out
  // its state again here instead of merely repainting.
  void TrackedAreaLeft() override { RedrawNow(); }

 protected:
  // Stores the pointer without repainting or subclassing; whoever changes the painter has to see
  // to both. The painter is not owned by this object.
  void SetLookAndFeelPainter(TzqSkinLookAndFeelPainter* Value) { FLookAndFeelPainter = Value; }
  void SetMaster(TzqSkinWinController* Value) { FMaster = Value; }
  // Subclassing and handle changes from the destructor: the class's own
  // virtuals no longer dispatch there, so each level releases its part.
  void ReleaseHandle();

 private:
  HWND FHandle = nullptr;
  TzqSkinLookAndFeelPainter* FLookAndFeelPainter = nullptr;
  // A plain pointer that owns nothing: the master is another window controller with its own
  // lifetime, so it must be cleared here before that controller is freed.
  TzqSkinWinController* FMaster = nullptr;
  TWinControl* FWinControl = nullptr;
  TcxWindowProcLinkedObject* FWindowProcObject = nullptr;
  friend class TzqSkinFormControllers;
};

// The one global list of window controllers; owns them.
class TzqSkinFormControllers : public TcxObjectList {
  QV_CLASS(TzqSkinFormControllers, TcxObjectList)
 public:
  // The cast is unchecked, so nothing but window controllers may be put into this list. The index
  // is passed to Items as it is.
  TzqSkinWinController* GetItem(Integer AIndex) const { return static_cast<TzqSkinWinController*>(Items(AIndex)); }
  TzqSkinWinController* GetControllerByHandle(HWND AHandle) const;
  TzqSkinWinController* GetControllerByControl(TWinControl* AControl) const;
  void MasterDestroyed(TzqSkinWinController* AMaster);
  // Re-resolves the painters of AControl's controllers (all for null), then updates them.
  void Refresh(TWinControl* AControl);
};

// Owns the hidden window on which MDI clients are attached one loop turn late.
class TzqSkinWinControllerHelper : public TObject {
  QV_CLASS(TzqSkinWinControllerHelper, TObject)
 public:
  TzqSkinWinControllerHelper();
  ~TzqSkinWinControllerHelper() override;
  HWND Handle() const { return FHandle; }
  void InitializeEngine(HWND AHandle);
  void FinalizeEngine(HWND AHandle);
  static void ChildChanged(HWND AHandle);

 private:
  void Attach(HWND AHandle);
  void WndProc(TMessage& Message);
  HWND FHandle = nullptr;
};

// A form that skins itself without being subclassed.
class TzqSkinForm : public TForm {
  QV_CLASS(TzqSkinForm, TForm)
 public:
  using TForm::TForm;
  ~TzqSkinForm() override;
  TzqSkinFormController* Controller() const { return FController; }

 protected:
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void WndProc(TMessage& Message) override;

 private:
  void FreeController();
  // Names TForm::WndProc outright, which switches off virtual dispatch: a plain call of WndProc
  // would come back to the override above. The controller, a friend, can use it to hand a message
  // to the form's ordinary processing without meeting the message again.
  void InheritedWndProc(TMessage& Message) { TForm::WndProc(Message); }
  TzqSkinFormController* FController = nullptr;
  friend class TzqSkinFormController;
};

class TzqSkinFormHelper {
 public:
  // False settles the matter early: TzqSkinController::GetFormSkinPainter then returns null before
  // the application's event is asked.
  static bool CanUseSkin(TCustomForm* AForm);
  static TCustomForm* GetForm(HWND AHandle);
  static TCustomForm* GetActiveMDIChild(HWND AHandle);
  static TCustomForm* GetZoomedMDIChild(HWND AHandle);
  static Integer GetClientOffset(HWND AHandle);
  static bool HasClientEdge(HWND AHandle);
  static bool IsAlphaBlendUsed(HWND AHandle);
};

// ---- frame geometry -----------------------------------------------------------------

using TzqSkinFormIcons = TSet<TzqSkinFormIcon>;
enum TzqSkinFormCorner { sfcLeftTop, sfcRightTop, sfcLeftBottom, sfcRightBottom };

class TzqSkinFormIconInfoList;

// One caption icon: the drawn icon, its clickable slot and its state.
class TzqSkinFormIconInfo : public TObject {
  QV_CLASS(TzqSkinFormIconInfo, TObject)
 public:
  TzqSkinFormIconInfo(TzqSkinFormIconInfoList* AOwner, TzqSkinFormIcon AIconType)
      : FIconType(AIconType), FOwner(AOwner) {}
  UINT Command() const;
  bool Enabled() const;
  Integer HitTest() const;
  TzqSkinFormNonClientAreaInfo* NonClientAreaInfo() const;
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value) { FBounds = Value; }
  const TRect& HitBounds() const { return FHitBounds; }
  void SetHitBounds(const TRect& Value) { FHitBounds = Value; }
  TzqSkinElementState State() const { return FState; }
  // Stores the state and repaints nothing, so the caller has to notice a change and redraw the
  // icon.
  void SetState(TzqSkinElementState Value) { FState = Value; }
  TzqSkinFormIcon IconType() const { return FIconType; }
  TzqSkinFormIconInfoList* Owner() const { return FOwner; }
  // Works the state out without storing it; the icon's own state stays the same until SetState is
  // called with the result.
  TzqSkinElementState CalculateState() const;

 private:
  TRect FBounds;
  TRect FHitBounds;
  TzqSkinFormIcon FIconType;
  TzqSkinFormIconInfoList* FOwner;
  TzqSkinElementState FState = esNormal;
};

class TzqSkinFormIconInfoList : public TcxObjectList {
  QV_CLASS(TzqSkinFormIconInfoList, TcxObjectList)
 public:
  explicit TzqSkinFormIconInfoList(TzqSkinFormNonClientAreaInfo* AInfo) : FNonClientAreaInfo(AInfo) {}
  TzqSkinFormIconInfo* GetItem(Integer AIndex) const { return static_cast<TzqSkinFormIconInfo*>(Items(AIndex)); }
  TzqSkinFormIconInfo* Add(TzqSkinFormIcon AIcon);
  bool Find(TzqSkinFormIcon AIcon, TzqSkinFormIconInfo*& AInfo) const;
  TzqSkinFormIconInfo* HitTest(const TPoint& P) const;
  bool CalculateStates(const TPoint& P);
  void MouseDown(const TPoint& P);
  void MouseUp(const TPoint& P, TzqSkinFormIconInfo*& AIcon);
  void Validate(TzqSkinFormIcons AIcons);
  TzqSkinFormIconInfo* IconHot() const { return FIconHot; }
  TzqSkinFormIconInfo* IconPressed() const { return FIconPressed; }
  TzqSkinFormNonClientAreaInfo* NonClientAreaInfo() const { return FNonClientAreaInfo; }

 private:
  // Points at an entry of this same list, as FIconPressed does, or is null. Neither owns its
  // entry, so both must be cleared before that entry is deleted; otherwise the next mouse message
  // would use a freed icon.
  TzqSkinFormIconInfo* FIconHot = nullptr;
  TzqSkinFormIconInfo* FIconPressed = nullptr;
  TzqSkinFormNonClientAreaInfo* FNonClientAreaInfo;
};

// Where everything of one window's skinned frame lies. "Bounds" are in
// window coordinates (origin at the window's top-left); WindowRect and
// ClientRect are in screen coordinates.
class TzqSkinFormNonClientAreaInfo : public TObject {
  QV_CLASS(TzqSkinFormNonClientAreaInfo, TObject)
 public:
  explicit TzqSkinFormNonClientAreaInfo(TzqSkinFormController* AController);
  // Must be defined where TFont is a complete type. This header only declares TFont, and the
  // unique_ptr that holds the caption font cannot delete an incomplete type, so an inline or
  // defaulted destructor here would not compile.
  ~TzqSkinFormNonClientAreaInfo() override;

  virtual void Calculate(HRGN AUpdateRgn);
  // Everything the skin paints in the non-client area, in screen coordinates.
  virtual HRGN CreateDrawRgn();
  virtual TRect GetNonClientMargins();
  Integer GetHitTest(const TPoint& AHitPoint, Integer AHitTest);
  void UpdateFormCaption();
  void CalculateIconStates();
  virtual void CalculateScrollArea();

  // System menu.
  void RebuildSystemMenu(HMENU AMenu);
  void ResetSystemMenu();

  // Window state.
  bool HasBorder() const { return (FStyle & WS_BORDER) != 0; }
  // Compares with the whole mask because WS_CAPTION is two bits, WS_BORDER 0x00800000 and
  // WS_DLGFRAME 0x00400000. A window with a border alone gives 0x00800000, which is not
  // 0x00C00000, and so has no caption; a test for non-zero would say it had. HasBorder is true for
  // captioned windows as well.
  bool HasCaption() const { return (FStyle & WS_CAPTION) == WS_CAPTION; }
  // This and the neighbouring style tests look at the copies in FStyle and FExStyle, not at the
  // window. A style changed since the copy was taken is not seen until it is read again.
  bool IsChild() const { return (FStyle & WS_CHILD) != 0; }
  bool IsIconic() const { return (FStyle & WS_MINIMIZE) != 0; }
  bool IsZoomed() const { return (FStyle & WS_MAXIMIZE) != 0; }
  bool IsSizebox() const { return (FStyle & WS_THICKFRAME) != 0; }
  // Goes by the extended style alone, so a dialog without WS_EX_DLGMODALFRAME does not count, and
  // another window that has it does.
  bool IsDialog() const { return (FExStyle & WS_EX_DLGMODALFRAME) != 0; }
  bool ToolWindow() const { return (FExStyle & WS_EX_TOOLWINDOW) != 0; }
  bool HasClientEdge() const;
  bool IsAlphaBlendUsed() const;
  bool HasParent() const;
  bool HasMenu() const { return FHasMenu; }
  bool HasScrollsArea() const;
  bool HasSizeConstraints() const;
  bool HasCaptionTextShadow() const;
  TWindowState WindowState() const;
  bool ThemeActive();
  bool ButtonPressed() const;
  TzqSkinElement* CaptionElement() const;
  // The flag serves as the index: false picks entry 0, the inactive colour, and true entry 1, the
  // active one. FCaptionTextColor has to keep that order.
  TColor CaptionTextColor() const { return FCaptionTextColor[FActive]; }
  TPoint ClientCursorPos() const;
  TRect ContentRect() const;
  TRect ScreenRect() const;
  // The side is used as an array index without a check, so it must be one of the four sides, 0 to
  // 3.
  TRect GetBorderBounds(TcxBorder ASide) const { return FBorderBounds[ASide]; }
  HWND Handle() const;
  bool NativeBorderWidth();
  bool NeedCheckNonClientSize();
  // The larger of the side's frame image size and its minimum size.
  Integer SkinBorderWidth(TcxBorder ASide) const;
  TSize SystemSizeFrame() const;
  TRect SystemBorderWidths() const;
  double SuppressFactor() const;
  TPoint ClientToScreen(const TPoint& P) const;
  TPoint ScreenToClient(const TPoint& P) const;
  TRect ClientToScreen(const TRect& R) const;
  TRect ScreenToClient(const TRect& R) const;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  Integer SizeType() const { return FSizeType; }
  void SetSizeType(Integer Value);
  void SetUpdateRgn(HRGN Value);
  // Clears the flag and leaves FThemeActive as it is, so the remembered value must not be used
  // without looking at the flag first.
  void ClearThemeActiveAssigned() { FThemeActiveAssigned = false; }
  bool ThemeActiveAssigned() const { return FThemeActiveAssigned; }

  Integer ClientOffset() const { return FClientOffset; }
  const TRect& ClientRect() const { return FClientRect; }
  const TRect& WindowRect() const { return FWindowRect; }
  const TRect& ClientBounds() const { return FClientBounds; }
  const TRect& WindowBounds() const { return FWindowBounds; }
  const TRect& BorderWidths() const { return FBorderWidths; }
  const String& Caption() const { return FCaption; }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  const TRect& CaptionTextBounds() const { return FCaptionTextBounds; }
  TColor CaptionTextShadowColor() const { return FCaptionTextShadowColor; }
  TColor CaptionTextColorOf(bool AActive) const { return FCaptionTextColor[AActive]; }
  TSize ClientEdgeSize() const { return FClientEdgeSize; }
  bool IsMDIChild() const { return FIsMDIChild; }
  bool IsMDIClient() const { return FIsMDIClient; }
  Integer MenuBarHeight() const { return FMenuBarHeight; }
  const TRect& MenuSeparatorBounds() const { return FMenuSeparatorBounds; }
  TcxCustomLookAndFeelPainter* Painter() const { return FPainter; }
  TzqSkinLookAndFeelPainterInfo* PainterInfo() const { return FPainterInfo; }
  TSize SizeFrame() const { return FSizeFrame; }
  HICON SysMenuIcon() const { return FSysMenuIcon; }
  HRGN UpdateRgn() const { return FUpdateRgn; }
  bool Supressed() const { return FSupressed; }
  Integer Style() const { return FStyle; }
  Integer ExStyle() const { return FExStyle; }
  TzqSkinFormIconInfoList* IconInfoList() const { return FIconInfoList.get(); }
  TzqSkinFormController* Controller() const { return FController; }

 protected:
  virtual void CalculateBorderBounds();
  virtual void CalculateBorderWidths();
  virtual void CalculateCaption();
  virtual void CalculateIconSize(const TRect& R, TzqSkinElement* AElement, TSize& ASize);
  virtual Integer CalculateCaptionHeight();
  virtual Integer GetMaxIconHeight();
  virtual Integer GetCaptionTextHeight();
  virtual void CalculateFrameSizes();
  virtual Integer GetMenuBarHeight();
  virtual void GetSystemIconSize(bool AToolWindow, TSize& ASize);
  virtual void ReadWindowState();
  virtual TzqSkinFormIcons GetIcons();
  virtual HRGN CreateClientEdgeRegion();
  virtual HICON GetSystemMenuIcon();

 private:
  // Means no more than "not a tool window"; a maximized or minimized window can be normal in this
  // sense.
  bool Normal() const { return !ToolWindow(); }
  void CalculateCaptionFontAndColors();
  TRect CaptionContentRect();
  void LoadSystemMenu();

  Integer FClientOffset = 0;
  TRect FClientRect;
  TzqSkinFormController* FController;
  Integer FExStyle = 0;
  std::unique_ptr<TzqSkinFormIconInfoList> FIconInfoList;
  // Starts zeroed. Windows fills such a structure only when its cbSize has been set to the
  // structure's size beforehand.
  NONCLIENTMETRICSW FNonClientMetrics{};
  // Takes the values that WM_SIZE carries in wParam, and counts as restored until SetSizeType is
  // given another.
  Integer FSizeType = SIZE_RESTORED;
  Integer FStyle = 0;
  bool FSupressed = false;
  HMENU FSystemMenu = nullptr;
  bool FThemeActive = false, FThemeActiveAssigned = false;
  TRect FWindowRect;
  bool FActive = true;
  TRect FBorderBounds[4]{};
  TRect FBorderWidths;
  String FCaption;
  std::unique_ptr<TFont> FCaptionFont;
  TRect FCaptionTextBounds;
  TColor FCaptionTextColor[2]{clInactiveCaptionText, clCaptionText};
  TColor FCaptionTextShadowColor = clBtnShadow;
  TRect FClientBounds;
  TSize FClientEdgeSize{};
  bool FHasMenu = false, FIsMDIChild = false, FIsMDIClient = false;
  Integer FMenuBarHeight = 0;
  TRect FMenuSeparatorBounds;
  TcxCustomLookAndFeelPainter* FPainter = nullptr;
  TzqSkinLookAndFeelPainterInfo* FPainterInfo = nullptr;
  TSize FSizeFrame{};
  HICON FSysMenuIcon = nullptr;
  HRGN FUpdateRgn = nullptr;
  TRect FWindowBounds;
};

// ---- skinned scroll bars ------------------------------------------------------------

class TcxTimer;
// The values 0 and 1 index the two-entry FScrollBarViewInfo array, so a further kind would need a
// larger array. They also equal the Windows constants SB_HORZ and SB_VERT.
enum TzqSkinFormScrollBar { saeHorzScroll, saeVertScroll };
class TzqSkinFormScrollBarViewInfo;
class TzqSkinFormScrollBarsController;

class TzqSkinFormScrollBarPartViewInfo : public TObject {
  QV_CLASS(TzqSkinFormScrollBarPartViewInfo, TObject)
 public:
  TzqSkinFormScrollBarPartViewInfo(TzqSkinFormScrollBarViewInfo* AOwner, TcxScrollBarPart AKind)
      : FKind(AKind), FOwner(AOwner) {}
  void Calculate(Integer APos1, Integer APos2, DWORD AState);
  const TRect& Bounds() const { return FBounds; }
  TcxScrollBarPart Kind() const { return FKind; }
  TzqSkinFormScrollBarViewInfo* Owner() const { return FOwner; }
  TcxButtonState State() const { return FState; }
  bool Visible() const { return FVisible; }

 private:
  TRect FBounds;
  TcxScrollBarPart FKind;
  TzqSkinFormScrollBarViewInfo* FOwner;
  TcxButtonState FState = cxbsNormal;
  bool FVisible = true;
};

class TzqSkinFormScrollBarViewInfo : public TObject {
  QV_CLASS(TzqSkinFormScrollBarViewInfo, TObject)
 public:
  TzqSkinFormScrollBarViewInfo(TzqSkinFormScrollBarsController* AController, TzqSkinFormScrollBar AKind);
  ~TzqSkinFormScrollBarViewInfo() override;
  void CalculatePart(Integer APos1, Integer APos2, TcxScrollBarPart APart);
  void CalculateParts();
  bool HitTest(const TPoint& P, TzqSkinFormScrollBarPartViewInfo*& APart) const;
  // The part is used as an index without a check, and the pointer returned stays owned by this
  // object.
  TzqSkinFormScrollBarPartViewInfo* GetPartViewInfo(TcxScrollBarPart APart) const { return FParts[APart].get(); }
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value) { FBounds = Value; }
  // Returned by reference so that it can be filled in place. GetScrollBarInfo fails unless cbSize
  // has been set in it first.
  SCROLLBARINFO& Info() { return FInfo; }
  TzqSkinFormScrollBar Kind() const { return FKind; }
  bool Horizontal() const { return FKind == saeHorzScroll; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TzqSkinFormScrollBarsController* Controller() const { return FController; }

 private:
  TRect FBounds;
  TzqSkinFormScrollBarsController* FController;
  SCROLLBARINFO FInfo{};
  TzqSkinFormScrollBar FKind;
  // Indexed by TcxScrollBarPart, with sbpPageDown taken as its highest value: a part added behind
  // it would index past the end until this size is changed. The parts hold a plain pointer back to
  // this object and die with it.
  std::unique_ptr<TzqSkinFormScrollBarPartViewInfo> FParts[sbpPageDown + 1];
  // A bar starts hidden, while its parts start visible; a part's flag therefore says nothing about
  // whether the bar itself is shown.
  bool FVisible = false;
};

// Draws the system scroll bars of a skinned window with the skin and turns
// the mouse on them into the scroll messages the system would send.
class TzqSkinFormScrollBarsController : public TObject {
  QV_CLASS(TzqSkinFormScrollBarsController, TObject)
 public:
  explicit TzqSkinFormScrollBarsController(TzqSkinFormController* AController);
  // Needs the complete TcxTimer, which this header only declares, to destroy FScrollTimer; that is
  // why it is not defined here.
  ~TzqSkinFormScrollBarsController() override;
  virtual void CalculateScrollArea();
  virtual void ScrollStep();
  void CalculateDrawRegion(HRGN ARegion);
  TzqSkinFormScrollBarPartViewInfo* HitTest(const TPoint& P) const;
  void MouseDown(const TPoint& P);
  void MouseMove(const TPoint& P);
  void MouseUp(const TPoint& P);
  // Lends a pointer to a bar that this controller owns; callers must not delete it.
  TzqSkinFormScrollBarViewInfo* GetScrollBarViewInfo(TzqSkinFormScrollBar ABar) const {
    return FScrollBarViewInfo[ABar].get();
  }
  TzqSkinFormController* Controller() const { return FController; }
  TzqSkinFormScrollBarPartViewInfo* HotPart() const { return FHotPart; }
  TzqSkinFormScrollBarPartViewInfo* PressedPart() const { return FPressedPart; }
  // Has to be true before GetTrackingScrollBarKind is called, which raises otherwise.
  bool IsTracking() const { return FIsTracking; }
  bool Scrolling() const { return FScrolling; }
  const TRect& SizeGripBounds() const { return FSizeGripBounds; }
  bool SizeGripVisible() const;
  // The bar whose thumb is dragged; raises outside a drag.
  TzqSkinFormScrollBar GetTrackingScrollBarKind() const;

 private:
  void SetPressedPart(TzqSkinFormScrollBarPartViewInfo* Value);
  void SetHotPart(TzqSkinFormScrollBarPartViewInfo* Value);
  void ReadBarInfo(TzqSkinFormScrollBarViewInfo* ABar);
  void SendScroll(TzqSkinFormScrollBar ABar, WPARAM ACode);
  void TimerTick(TObject* Sender);
  void BeginTracking(const TPoint& P);
  void EndTracking();

  TzqSkinFormController* FController;
  // This and FPressedPart point at parts owned by the bars in FScrollBarViewInfo, or are null.
  // Recreating a bar would leave them dangling, so clear them first.
  TzqSkinFormScrollBarPartViewInfo* FHotPart = nullptr;
  TzqSkinFormScrollBarPartViewInfo* FPressedPart = nullptr;
  bool FIsTracking = false;
  std::unique_ptr<TzqSkinFormScrollBarViewInfo> FScrollBarViewInfo[2];
  bool FScrolling = false;
  std::unique_ptr<TcxTimer> FScrollTimer;
  TRect FSizeGripBounds;
  SCROLLINFO FTrackingAreaInfo{};
  TPoint FTrackingLastPoint;
  double FTrackingScale = 0;
  double FTrackPosition = 0;
};

// ---- the frame painter --------------------------------------------------------------

class TzqSkinElementCache;

// Draws what the geometry lays out, keeping one element cache per part so
// that an unchanged frame is blitted rather than composed again.
class TzqSkinFormPainter : public TObject {
  QV_CLASS(TzqSkinFormPainter, TObject)
 public:
  // The geometry is borrowed through a plain pointer and supplies the painter's measures, so it
  // must live for as long as anything is painted.
  explicit TzqSkinFormPainter(TzqSkinFormNonClientAreaInfo* AViewInfo);
  ~TzqSkinFormPainter() override;

  // With 0 the window's whole-window DC is taken, and released by EndPaint.
  void BeginPaint(HDC ADestDC);
  // Belongs to a BeginPaint before it, on every way out of the painting, since a window DC that is
  // not released stays taken.
  void EndPaint();
  void FlushCache();
  bool IsRectVisible(const TRect& R) const;

  bool Active() const;
  TzqSkinElement* FormContent() const;
  TColor FormContentTextColor() const;
  bool IsBordersThin() const;
  TcxCustomLookAndFeelPainter* Painter() const;
  TzqSkinLookAndFeelPainterInfo* PainterInfo() const;
  // The scroll bars of the window's controller.
  TzqSkinFormScrollBarsController* ScrollBars() const;
  TzqSkinFormNonClientAreaInfo* ViewInfo() const { return FViewInfo; }
  HDC DC() const { return FDC; }

  // Inside the body the parameter DC hides the method DC(). Draw on the one passed in, which need
  // not be the FDC of the current paint.
  virtual void DrawFormContent(HDC DC, const TRect& R);
  virtual void DrawCaptionText(HDC DC, const TRect& R, const String& AText);
  virtual void DrawCaption(HDC DC, const TRect& R, TzqSkinElement* AElement);
  // Unlike its neighbours this takes the rectangle by value, so the body may shrink or move it
  // without changing the caller's copy.
  virtual void DrawCaptionBackground(HDC DC, TRect R, TzqSkinElement* AElement);
  virtual void DrawCaptionTextWithShadow(HDC DC, const TRect& R);
  virtual void DrawCaptionIcon(HDC DC, const TRect& R, TzqSkinElementState AState, TzqSkinElement* AElement,
                               TzqSkinFormIcon AIcon);
  virtual void DrawClientOffsetArea();
  virtual void DrawMDIClientEdgeArea();
  virtual void DrawMenuSeparator();
  virtual void DrawWindowBackground();
  virtual void DrawWindowBorder();
  virtual void DrawWindowScrollArea();
  virtual void DrawScrollBars();
  virtual void DrawScrollBar(TzqSkinFormScrollBarViewInfo* AViewInfo);

 private:
  bool Normal() const;
  TzqSkinElementState FrameState() const;
  TzqSkinElement* FrameElement(TcxBorder ASide) const;
  // One border strip: through its cache, or composed over the content
  // (AThinWidth > 0 limits the frame to that width at the outer edge).
  void DrawBorderPart(HDC DC, TcxBorder ASide, const TRect& R, bool AComposed, Integer AThinWidth);
  void DrawElementCached(HDC DC, TzqSkinElementCache* ACache, TzqSkinElement* AElement, const TRect& R,
                         TzqSkinElementState AState);

  std::unique_ptr<TzqSkinElementCache> FBackgroundCache;
  std::unique_ptr<TzqSkinElementCache> FBordersCache[4];
  HDC FDC = nullptr;
  // Indexed by TzqSkinFormIcon, with sfiClose taken as the highest value; an icon added behind it
  // needs a larger array. An entry of its own for each icon keeps drawing one from displacing the
  // stored picture of another.
  std::unique_ptr<TzqSkinElementCache> FIconsCache[sfiClose + 1];
  // Tells EndPaint whose DC it has: true for one taken from the window, which must go back, false
  // for one that belongs to the caller of BeginPaint.
  bool FNeedRelease = false;
  TzqSkinFormNonClientAreaInfo* FViewInfo;
};

// ---- the form controller -------------------------------------------------------------

// The window controller of a form, a frame or an MDI client: while its window
// has a skin painter it takes over the non-client area.
class TzqSkinFormController : public TzqSkinWinController {
  QV_CLASS(TzqSkinFormController, TzqSkinWinController)
 public:
  TzqSkinFormController() = default;
  ~TzqSkinFormController() override;
  void Create(HWND AHandle) override;
  void CreateEx(TzqSkinForm* ASkinForm);

  bool ForceRedraw() const { return FForceRedraw; }
  // Sets the flag and paints nothing by itself.
  void SetForceRedraw(bool Value) { FForceRedraw = Value; }
  bool HasRegion() const { return FHasRegion; }
  // Keeps note of whether the window has a region; applying or removing one is the work of
  // UpdateWindowRegion and RemoveWindowRegion.
  void SetHasRegion(bool Value) { FHasRegion = Value; }
  TCustomForm* Form() const;
  TzqSkinFormIconInfoList* IconsInfo() const;
  TzqSkinForm* SkinForm() const { return FSkinForm; }
  TzqSkinFormNonClientAreaInfo* ViewInfo() const { return FViewInfo.get(); }
  TzqSkinFormPainter* Painter() const { return FPainter.get(); }
  TzqSkinFormScrollBarsController* ScrollBarsController() const { return FScrollBarsController.get(); }

  bool GetIsSkinUsed() override;
  bool CanHook() override;
  void CallDefaultProc(TMessage& Message) override;
  void UpdateLookAndFeelPainter() override;
  void Unhook() override;
  void HandleWindowMessage(TMessage& Message) override;
  void RedrawNow() override;
  void Refresh() override;
  void RefreshController() override;

  virtual void CalculateViewInfo();
  virtual void UpdateWindowRegion();
  virtual void PaintWindowBackground(HDC DC);
  virtual void PaintWindowBorder(HDC DC);
  virtual void PaintWindowScrollArea(HDC DC);
  virtual void RemoveWindowRegion(bool ARedraw);
  virtual void UpdateLabelsForSkin();
  virtual bool HandlePrivateMessage(TMessage& Message);
  virtual bool DispatchSkinnedMessage(TMessage& Message);
  virtual bool NonClientMouseDown(const TPoint& P);
  virtual bool NonClientMouseUp(const TPoint& P);
  virtual void HandleActivate(TMessage& Message);
  virtual bool HandleContextMenu(TMessage& Message);
  virtual void HandleEraseBackground(TMessage& Message);
  virtual void HandleInitMenu(TMessage& Message);
  virtual void HandleNonClientActivate(TMessage& Message);
  virtual void HandleNonClientButtonDown(TMessage& Message);
  virtual void HandleNonClientCalcSize(TMessage& Message);
  virtual bool HandleNonClientHitTest(TMessage& Message);
  virtual void HandleNonClientPaint(TMessage& Message);
  virtual void RefreshScrollArea(TMessage& Message);
  virtual void RepaintFrameIfVisible(TMessage& Message);
  virtual void HandleSetText(TMessage& Message);
  virtual void HandleSize(TMessage& Message);
  virtual void HandleSystemCommand(TMessage& Message);
  virtual void HandlePopupSystemMenu(TMessage& Message);
  virtual void HandleWindowPosChanged(TMessage& Message);

  void RecalculateAndPaintFrame();
  void LockRedraw();
  void UnlockRedraw();
  void PostFullRedraw();
  void PrepareFrameRedraw();
  void ShowSystemMenu(const TPoint& P);
  void ApplySizeType();
  bool UpdateHotState(bool AForceRepaint);

 private:
  // Picks the painter through the live skin controllers.
  TzqSkinLookAndFeelPainter* ChooseSkinPainter(bool AOnRefresh);
  void CallSkinControllersOnPopupSysMenu(HMENU AMenu);
  void PreProcessMessage(TMessage& Message);
  void PostProcessMessage(TMessage& Message);

  bool FForceRedraw = false;
  bool FHasRegion = false;
  // A count and not a flag, so that locks can nest: each LockRedraw needs its own UnlockRedraw,
  // also when the code between them raises.
  Integer FLockRedrawCount = 0;
  std::unique_ptr<TzqSkinFormPainter> FPainter;
  std::unique_ptr<TzqSkinFormScrollBarsController> FScrollBarsController;
  // Null for ordinary windows. It is set for a TzqSkinForm, whose messages come from its own
  // WndProc and not through subclassing.
  TzqSkinForm* FSkinForm = nullptr;
  // Left to themselves, members are destroyed in reverse order of declaration, so this object goes
  // before FPainter, which keeps a plain pointer to it. The painter's destructor must therefore
  // not reach through that pointer, unless the controller's destructor frees the painter first.
  std::unique_ptr<TzqSkinFormNonClientAreaInfo> FViewInfo;
};

// ---- buttons, panels and frames ------------------------------------------------------

class TzqSkinCustomController;
class TCanvas;
class TcxCanvas;

// What a skinned control's painting reads of its window.
class TzqSkinCustomControlViewInfo : public TObject {
  QV_CLASS(TzqSkinCustomControlViewInfo, TObject)
 public:
  explicit TzqSkinCustomControlViewInfo(TzqSkinCustomController* AController) : FController(AController) {}
  TzqSkinCustomController* Controller() const { return FController; }
  // The window rectangle moved to the origin.
  TRect ClientRect() const;
  bool IsEnabled() const;
  bool IsFocused() const;
  bool IsMouseAtControl() const;

 private:
  TzqSkinCustomController* FController;
};

class TzqSkinButtonViewInfo : public TzqSkinCustomControlViewInfo {
  QV_CLASS(TzqSkinButtonViewInfo, TzqSkinCustomControlViewInfo)
 public:
  using TzqSkinCustomControlViewInfo::TzqSkinCustomControlViewInfo;
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  TcxButtonState State() const { return FState; }
  // Stores the state and no more; the caller has to repaint for the change to show on the screen.
  void SetState(TcxButtonState Value) { FState = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  bool IsDefault() const;
  bool IsPressed() const;
  bool WordWrap() const;

 private:
  bool FActive = false;
  String FCaption;
  TcxButtonState FState = cxbsNormal;
};

// Draws a skinned control on a DC through the framework canvas.
class TzqSkinCustomControlPainter : public TObject {
  QV_CLASS(TzqSkinCustomControlPainter, TObject)
 public:
  explicit TzqSkinCustomControlPainter(TzqSkinCustomControlViewInfo* AViewInfo);
  ~TzqSkinCustomControlPainter() override;
  // 0 takes the whole-window DC, released by EndPaint.
  void BeginPaint(HDC DC);
  void EndPaint();
  void DrawBackground();
  void DrawButton(const String& ACaption, const TRect& R, TcxButtonState AState, bool AWordWrap, TFont* AFont);
  void DrawFocus(const TRect& R);
  TCanvas* Canvas() const { return FCanvas.get(); }
  TcxCanvas* CxCanvas() const { return FcxCanvas.get(); }
  // Goes through the view info, which must therefore not be null and must outlive the painter.
  TzqSkinCustomController* Controller() const { return FViewInfo->Controller(); }
  TzqSkinLookAndFeelPainter* Painter() const;
  TzqSkinCustomControlViewInfo* ViewInfo() const { return FViewInfo; }

 private:
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TcxCanvas> FcxCanvas;
  HDC FDC = nullptr;
  bool FNeedRelease = false;
  TzqSkinCustomControlViewInfo* FViewInfo;
};

// Takes its form's controller as master, and with it the form's skin.
class TzqSkinCustomController : public TzqSkinWinController {
  QV_CLASS(TzqSkinCustomController, TzqSkinWinController)
 public:
  TzqSkinCustomController() = default;
  ~TzqSkinCustomController() override;
  void Create(HWND AHandle) override;
  TzqSkinWinController* FindMaster(HWND AHandle) override;
  // Empty because a button or panel is no form for which the skin controllers could be asked; a
  // new skin reaches it through its master.
  void UpdateLookAndFeelPainter() override {}
  void HandleWindowMessage(TMessage& Message) override;
  TzqSkinCustomControlPainter* Painter() const { return FPainter.get(); }
  TzqSkinCustomControlViewInfo* ViewInfo() const { return FViewInfo.get(); }

  // Lets a descendant supply its own view info: TzqSkinButtonController returns one with state and
  // caption. The object is made with new and handed over to the unique_ptr FViewInfo.
  virtual TzqSkinCustomControlViewInfo* NewViewInfo();
  virtual bool HandleEraseBackground(TMessage& Message);
  virtual bool HandlePaint(TMessage& Message);
  virtual void DrawContent(HDC DC);
  void DrawBackground(HDC DC);

 private:
  std::unique_ptr<TzqSkinCustomControlPainter> FPainter;
  std::unique_ptr<TzqSkinCustomControlViewInfo> FViewInfo;
};

class TzqSkinButtonController : public TzqSkinCustomController {
  QV_CLASS(TzqSkinButtonController, TzqSkinCustomController)
 public:
  void Create(HWND AHandle) override;
  TzqSkinCustomControlViewInfo* NewViewInfo() override;
  void HandleWindowMessage(TMessage& Message) override;
  void DrawContent(HDC DC) override;
  // For a button a redraw begins with its state, so it goes through UpdateState; whatever calls
  // RedrawNow, such as TrackedAreaLeft, lands there too.
  void RedrawNow() override { UpdateState(); }
  // The cast is unchecked and rests on NewViewInfo above: an override in a descendant has to
  // return a TzqSkinButtonViewInfo or a class derived from it.
  TzqSkinButtonViewInfo* ButtonViewInfo() const { return static_cast<TzqSkinButtonViewInfo*>(ViewInfo()); }
  void UpdateState();

 private:
  void SetActive(bool Value);
};

class TzqSkinPanelController : public TzqSkinCustomController {
  QV_CLASS(TzqSkinPanelController, TzqSkinCustomController)
 public:
  void HandleWindowMessage(TMessage& Message) override;
  // Answers false to whatever message it gets and draws nothing, which replaces the inherited
  // erasing; the panel's drawing lies in HandlePaint, HandlePrintClient and DrawContent.
  bool HandleEraseBackground(TMessage& Message) override { return false; }
  bool HandlePaint(TMessage& Message) override;
  void DrawContent(HDC DC) override;
  virtual bool HandlePrintClient(TMessage& Message);

 private:
  bool FPainting = false;
};

class TzqSkinFrameController : public TzqSkinFormController {
  QV_CLASS(TzqSkinFrameController, TzqSkinFormController)
 public:
  TzqSkinWinController* FindMaster(HWND AHandle) override;
  // The inherited version would pick a painter through the skin controllers. A frame does without
  // that choice and relies on the master that its own FindMaster names.
  void UpdateLookAndFeelPainter() override {}
  void PaintWindowBackground(HDC DC) override;
  void HandleWindowPosChanged(TMessage& Message) override;
};

namespace zqSkinsForm {
void RegisterUnit();
// The live skin controllers in creation order; nil outside the unit's life.
std::vector<TzqSkinController*>* SkinControllers();
// The window controllers; nil outside the unit's life.
TzqSkinFormControllers* FormControllers();
TzqSkinWinControllerHelper* ControllerHelper();
// Chooses the controller class of a window (none: nil).
using TzqSkinControllerClassChooser = TzqSkinWinControllerClass (*)(HWND AHandle);
// A variable and not a function, so the choice of controller class can be replaced at run time. A
// chooser has to accept a bare window handle and may answer null for windows that are to stay
// without a controller.
extern TzqSkinControllerClassChooser ControllerClassChooser;
TzqSkinWinControllerClass ChooseControllerClass(HWND AHandle);
}  // namespace zqSkinsForm
