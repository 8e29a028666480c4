#pragma once
// Forms, frames, the application object with its message loop, hints and
// exception handling, and the screen with its cursors, forms and monitors.
// A form class reads its form description (the resource named after the
// class, and those of its ancestors) when it is created through
// TApplication::CreateForm or NewForm.

#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "framework/Controls.h"

class TStrings;
class THintWindow;
class Exception;
class TFiler;
class TReader;
class TWriter;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPopupMode { pmNone, pmAuto, pmExplicit };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;
using TFormBorderStyle = TBorderStyle;

extern const TEnumInfo FormStyleInfo, BorderIconInfo, PositionInfo, DefaultMonitorInfo, WindowStateInfo, PopupModeInfo;

using TCloseEvent = TClosure<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TClosure<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = TClosure<void(TMessage& Msg, bool& Handled)>;

class TCustomForm : public TWinControl {
  QV_CLASS(TCustomForm, TWinControl)
 public:
  // An empty form; a form class's description is read by AfterConstruction.
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  // Reads the form descriptions of the class chain (below TForm) and runs
  // OnCreate. CreateForm and NewForm call it; code that creates a form with
  // new calls it once the object is complete.
  virtual void AfterConstruction();
  // Runs OnDestroy once, while the derived form is still whole. Every delete
  // of a form on the heap calls it first (the owner's freeing of its
  // components, Release, the application's end, FreeAndNil); the destructor
  // runs the event only for a form that was not freed that way.
  virtual void BeforeDestruction();
  void operator delete(TCustomForm* Form, std::destroying_delete_t);
  // The plain pair serves construction, and a form whose constructor throws.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Memory);

  void Show();
  virtual Integer ShowModal();
  void Hide() { SetVisible(false); }
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages now waiting have been handled.
  void Release();
  bool Active() const { return FActive; }

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TFormState FormState() const { return FFormState; }

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value);
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  TWinControl* FocusedControl() const { return FFocusedControl; }
  // Moves the focus to Control (making the form active); raises when it cannot take it.
  void FocusControl(TWinControl* Control);
  // The focus arrived at Control's window: exits and enters along the way.
  // False when a handler moved the focus elsewhere meanwhile.
  virtual bool SetFocusedControl(TWinControl* Control);
  // A control that goes away or hides gives up the focus and the active place.
  void DefocusControl(TWinControl* Control, bool Removing);
  void SetFocus() override;
  bool CanFocus() override { return true; }
  TPopupMode PopupMode() const { return FPopupMode; }
  void SetPopupMode(TPopupMode Value);
  TCustomForm* PopupParent() const { return FPopupParent; }
  void SetPopupParent(TCustomForm* Value);
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  bool TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool Value);
  TColor TransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  void SetClientWidth(Integer Value) override;
  void SetClientHeight(Integer Value) override;
  TRect GetClientRect() override;
  TPoint GetClientOrigin() override;
  void SendCancelMode(TControl* Sender);
  virtual bool IsShortCut(TMessage& Message);
  bool DoKeyDown(TMessage& Message) { return TWinControl::DoKeyDown(Message); }
  bool DoKeyUp(TMessage& Message) { return TWinControl::DoKeyUp(Message); }
  bool DoKeyPress(TMessage& Message) { return TWinControl::DoKeyPress(Message); }

  const TNotifyEvent& OnCreate() const { return FOnCreate; }
  void SetOnCreate(const TNotifyEvent& Value) { FOnCreate = Value; }
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(const TNotifyEvent& Value) { FOnDestroy = Value; }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(const TNotifyEvent& Value) { FOnShow = Value; }
  const TNotifyEvent& OnHide() const { return FOnHide; }
  void SetOnHide(const TNotifyEvent& Value) { FOnHide = Value; }
  const TNotifyEvent& OnActivate() const { return FOnActivate; }
  void SetOnActivate(const TNotifyEvent& Value) { FOnActivate = Value; }
  const TNotifyEvent& OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(const TNotifyEvent& Value) { FOnDeactivate = Value; }
  const TCloseEvent& OnClose() const { return FOnClose; }
  void SetOnClose(const TCloseEvent& Value) { FOnClose = Value; }
  const TCloseQueryEvent& OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(const TCloseQueryEvent& Value) { FOnCloseQuery = Value; }
  const TShortCutEvent& OnShortCut() const { return FOnShortCut; }
  void SetOnShortCut(const TShortCutEvent& Value) { FOnShortCut = Value; }

  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TApplication;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DoClose(TCloseAction& Action);
  virtual void DoCreate() { FOnCreate(this); }
  virtual void DoDestroy() { FOnDestroy(this); }
  virtual void DoShow() { FOnShow(this); }
  virtual void DoHide() { FOnHide(this); }
  virtual void Activate() { FOnActivate(this); }
  virtual void Deactivate() { FOnDeactivate(this); }
  void SetActive(bool Value);
  void SetWindowFocus();
  void ApplyPosition();
  void VisibleChanging() override;
  void CloseModal();

  virtual void WMActivate(TMessage& Message);
  virtual void WMClose(TMessage& Message);
  virtual void WMSysCommand(TMessage& Message);
  virtual void WMGetMinMaxInfo(TMessage& Message);
  // As a dialog does: lParam 0 moves to the next (wParam 0) or previous
  // control in tab order; otherwise wParam names the control to focus.
  virtual void WMNextDlgCtl(TMessage& Message);
  virtual void CMActivate(TMessage& Message) { Activate(); }
  virtual void CMDeactivate(TMessage& Message) { Deactivate(); }
  virtual void CMRelease(TMessage& Message);
  void CMDialogKey(TMessage& Message) override;
  void CMShowingChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override { TWinControl::CMTextChanged(Message); }

 private:
  void ReadTextHeight(TReader* Reader);
  void WriteTextHeight(TWriter* Writer);
  HWND PopupOwnerWindow();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDefaultPosOnly;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  TWindowState FWindowState = wsNormal;
  TFormState FFormState;
  bool FActive = false;
  bool FKeyPreview = false;
  bool FAlphaBlend = false;
  Byte FAlphaBlendValue = 255;
  bool FTransparentColor = false;
  TColor FTransparentColorValue = 0;
  Integer FPixelsPerInch = 96;
  Integer FTextHeight = 13;
  bool FScaled = true;
  bool FOldCreateOrder = false;
  bool FConstructed = false;
  bool FDestroyEventDone = false;
  Integer FHelpContext = 0;
  Integer FClientWidth = 0, FClientHeight = 0;
  TModalResult FModalResult = mrNone;
  // While the modal loop runs: the loop's own note of the window it runs
  // for, which outlives the form when the form is freed inside it.
  HWND* FModalWnd = nullptr;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TPopupMode FPopupMode = pmNone;
  TCustomForm* FPopupParent = nullptr;
  TNotifyEvent FOnCreate, FOnDestroy, FOnShow, FOnHide, FOnActivate, FOnDeactivate;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
  TShortCutEvent FOnShortCut;
};

class TForm : public TCustomForm {
  QV_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

using TFormClass = TClass;

// A form class's instance, created, read from its description and told OnCreate.
TCustomForm* NewForm(TClass FormClass, TComponent* AOwner);

// A reusable group of controls described like a form and placed on forms.
class TCustomFrame : public TWinControl {
  QV_CLASS(TCustomFrame, TWinControl)
 public:
  explicit TCustomFrame(TComponent* AOwner);
  // Reads the frame class's description; called as for forms.
  virtual void AfterConstruction();
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 private:
  bool FConstructed = false;
};

class TFrame : public TCustomFrame {
  QV_CLASS(TFrame, TCustomFrame)
 public:
  using TCustomFrame::TCustomFrame;
};

// ---- Hints ----------------------------------------------------------------------------------
class THintWindow : public TCustomControl {
  QV_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  // The size the hint needs at most MaxWidth wide, at (0, 0).
  virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData);
  // Shows the hint over Rect (screen coordinates).
  virtual void ActivateHint(const TRect& Rect, const String& AHint);
  void ReleaseHandle();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
};

using THintWindowClass = TClass;
// The class the application makes its hint window of.
extern THintWindowClass HintWindowClass;

struct THintInfo {
  TControl* HintControl = nullptr;
  THintWindowClass HintWindowClass = nullptr;
  TPoint HintPos;
  Integer HintMaxWidth = 0;
  Integer HintColor = 0;
  TRect CursorRect;
  TPoint CursorPos;
  Integer ReshowTimeout = 0;
  Integer HideTimeout = 0;
  String HintStr;
  void* HintData = nullptr;
};
using TShowHintEvent = TClosure<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TMessageEvent = TClosure<void(MSG& Msg, bool& Handled)>;
using TExceptionEvent = TClosure<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = TClosure<void(TObject* Sender, bool& Done)>;

// ---- The application ---------------------------------------------------------------------------
class TApplication : public TComponent {
  QV_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Runs InitProc, makes the application's window and registers the unit
  // "Forms" last, so that it ends first: the forms still alive then are
  // freed while every unit they use still runs.
  void Initialize();
  // Creates a form of FormClass owned by the application; the first one
  // becomes the main form.
  void CreateForm(TClass FormClass, void* Reference);
  template <class T>
  void CreateForm(T*& Reference) {
    CreateForm(T::StaticClass(), &Reference);
  }
  // Shows the main form and handles messages until Terminate.
  void Run();
  void ProcessMessages();
  // Handles one message, or idles until one comes.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // For tests: the run may start again after it ended (Terminate is final
  // for a program); a quit message still waiting goes too.
  void ResetForTests();
  void HandleException(TObject* Sender);
  void HandleException(const std::exception_ptr& E, TObject* Sender = nullptr);
  virtual void ShowException(const Exception& E);
  Integer MessageBox(const String& Text, const String& Caption, Integer Flags = 0);

  HWND Handle();
  bool Active() const { return FActive; }
  TCustomForm* MainForm() const { return FMainForm; }
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  bool ModalLevel() const { return FModalLevel > 0; }
  void ModalStarted() { ++FModalLevel; }
  void ModalFinished() { --FModalLevel; }

  // Hints
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value) { FHintPause = Value; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  bool HintShortCuts() const { return FHintShortCuts; }
  void SetHintShortCuts(bool Value) { FHintShortCuts = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  void ActivateHint(const TPoint& CursorPos);
  void CancelHint();
  void HideHint();
  THintWindow* HintWindow() const { return FHintWindow; }
  void HintMouseMessage(TControl* Control, TMessage& Message);
  // The control under the mouse, for enter and leave notices.
  TControl* MouseControl() const { return FMouseControl; }
  void ControlDestroying(TControl* Control);

  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TShowHintEvent OnShowHint;
  TNotifyEvent OnHint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  // The switch of the settings-change reaction: with it on, a change of the
  // regional settings re-reads the format settings.
  bool UpdateFormatSettings() const;
  void SetUpdateFormatSettings(bool Value);

 private:
  friend class TCustomForm;
  bool ProcessMessage(MSG& Msg);
  void Idle(const MSG& Msg);
  void DoMouseIdle();
  bool IsKeyMsg(MSG& Msg);
  bool IsHintMsg(MSG& Msg);
  void WndProc(TMessage& Message);
  void HintTimerExpired();
  void StartHintTimer(Integer Value, Integer Kind);
  void StopHintTimer();

  HWND FHandle = nullptr;
  bool FTerminated = false;
  bool FActive = true;
  bool FRunning = false;
  TCustomForm* FMainForm = nullptr;
  bool FMainFormOnTaskBar = false;
  bool FShowMainForm = true;
  String FTitle;
  String FHelpFile;
  Integer FHelpContext = 0;
  Integer FModalLevel = 0;
  String FHint;
  TColor FHintColor = clInfoBk;
  Integer FHintPause = 500;
  Integer FHintShortPause = 50;
  Integer FHintHidePause = 2500;
  bool FHintShortCuts = true;
  bool FShowHint = true;
  THintWindow* FHintWindow = nullptr;
  TControl* FHintControl = nullptr;
  TRect FHintCursorRect;
  bool FHintActive = false;
  Integer FHintTimerKind = 0;
  TControl* FMouseControl = nullptr;
  TWndMethod FDefaultWndMethod;
};

extern TApplication* Application;

namespace qvForms {
// Frees everything the application owns, then the other forms still
// alive; the end of the unit "Forms".
void FreeForms();
}  // namespace qvForms

// ---- The screen ------------------------------------------------------------------------------
class TMonitor : public TObject {
  QV_CLASS(TMonitor, TObject)
 public:
  TMonitor() = default;
  HMONITOR Handle() const { return FHandle; }
  Integer MonitorNum() const { return FMonitorNum; }
  bool Primary() const;
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  Integer Left() const { return BoundsRect().Left; }
  Integer Top() const { return BoundsRect().Top; }
  Integer Width() const { return BoundsRect().Width(); }
  Integer Height() const { return BoundsRect().Height(); }
  Integer PixelsPerInch() const { return 96; }

 private:
  friend class TScreen;
  HMONITOR FHandle = nullptr;
  Integer FMonitorNum = 0;
};

class TScreen : public TComponent {
  QV_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // The cursor handle for a cursor id; unknown ids give the arrow.
  HCURSOR Cursors(TCursor Index);
  void SetCursors(TCursor Index, HCURSOR Handle);
  // A cursor shown over the whole program (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The forms of class TForm among all forms, in the same order.
  Integer FormCount() const;
  TForm* Forms(Integer Index) const;
  Integer CustomFormCount() const { return static_cast<Integer>(FCustomForms.size()); }
  TCustomForm* CustomForms(Integer Index) const;
  TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
  TForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }

  Integer Width() const;
  Integer Height() const;
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  TRect DesktopRect() const;
  TRect WorkAreaRect() const;
  Integer MonitorCount();
  TMonitor* Monitors(Integer Index);
  TMonitor* PrimaryMonitor();
  TMonitor* MonitorFromPoint(const TPoint& Point);
  TMonitor* MonitorFromWindow(HWND Handle);
  TMonitor* MonitorFromRect(const TRect& Rect);
  // The system's fonts of hints, menus and icon titles.
  TFont* HintFont();
  TFont* MenuFont();
  TFont* IconFont();

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

 private:
  friend class TCustomForm;
  friend class TApplication;
  void AddForm(TCustomForm* AForm);
  void RemoveForm(TCustomForm* AForm);
  void UpdateMonitors();
  void SetActive(TCustomForm* Form, TWinControl* Control);
  void ResetFonts();

  std::vector<std::pair<TCursor, HCURSOR>> FCursorMap;
  TCursor FCursor = crDefault;
  std::vector<TCustomForm*> FCustomForms;
  TCustomForm* FActiveCustomForm = nullptr;
  TForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  std::vector<TCustomForm*> FSaveFocusedList;
  std::vector<std::unique_ptr<TMonitor>> FMonitors;
  Integer FPixelsPerInch = 96;
  std::unique_ptr<TFont> FHintFont, FMenuFont, FIconFont;
};

extern TScreen* Screen;
