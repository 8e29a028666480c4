// The ribbon form: its frame, region, glass strip and the messages it hands
// to the ribbon's caption helper.
#include "ui/ribbon/form/zqRibbonForm.h"

#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "platform/SysVersion.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/uxtheme/zqUxTheme.h"

QV_CLASS_IMPL(TzqRibbonHostForm, TForm)

using namespace zqRibbonFormCaptionHelper;

namespace zqRibbonForm {

// Changes the window's text without the system painting its own caption over the ribbon's.
// DefWindowProc draws the caption only for a window marked visible, so that style bit is off
// during the call. Calling it directly also bypasses the form's WndProc, so FOwnCaption keeps its
// value.
void SetWindowTextSilently(HWND Wnd, const String& AText) {
  const LONG style = GetWindowLong(Wnd, GWL_STYLE);
  SetWindowLong(Wnd, GWL_STYLE, style & ~LONG(WS_VISIBLE));
  auto restore = ScopeExit([&] { SetWindowLong(Wnd, GWL_STYLE, style); });
  DefWindowProc(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AText.c_str()));
}

void InitializeUnit() {
  // The buffered paint functions exist from Windows version 6 on. FinalizeUnit makes the same
  // test, which keeps the two calls paired.
  if (Win32MajorVersion() > 5) zqUxTheme::CallBufferedPaintInit();
}

void FinalizeUnit() {
  if (Win32MajorVersion() > 5) zqUxTheme::CallBufferedPaintUnInit();
}

void RegisterUnit() { ::RegisterUnit(u"zqRibbonForm", InitializeUnit, FinalizeUnit); }

}  // namespace zqRibbonForm

TzqRibbonHostForm::TzqRibbonHostForm(TComponent* AOwner) : TForm(AOwner) {
  // the ribbon hears the keys of every control (Ctrl+F1)
  SetKeyPreview(true);
}

TzqRibbonHostForm::~TzqRibbonHostForm() {
  // Withdraws the free notification, so the control does not keep a reference to a form that is
  // gone.
  SetRememberedActiveControl(nullptr);
  // the ribbon and its helper go with the form's components
  FRibbonCaptionHelper = nullptr;
  FUseRibbonCaption = false;
}

// ---- the ribbon's side ------------------------------------------------------------------------

bool TzqRibbonHostForm::UsesRibbonCaption() {
  // A hidden ribbon counts as none: the form falls back to the standard frame while the helper
  // stays attached.
  return FUseRibbonCaption && FRibbonCaptionHelper && FRibbonCaptionHelper->Control()->Visible();
}

// Answers from the record last filled by UpdateFormData, not from the window itself.
bool TzqRibbonHostForm::IsGlassActive() { return IsGlassFrameActive(FFormData); }

bool TzqRibbonHostForm::IsNormalWindowState() {
  return HandleAllocated() && !IsIconic(Handle()) && !IsZoomed(Handle());
}

void TzqRibbonHostForm::SetRibbonCaptionHelper(TzqRibbonFormCaptionHelper* AHelper) {
  if (AHelper == FRibbonCaptionHelper) return;
  FRibbonCaptionHelper = AHelper;
  FUseRibbonCaption = AHelper != nullptr;
  // -1 matches no real height, so the next SetGlassFrameHeight applies its value even if that is
  // 0.
  FGlassFrameHeight = -1;
  if (ComponentState().Contains(csDestroying)) {
    FUseRibbonCaption = false;
    return;
  }
  if (UsesRibbonCaption()) {
    // A helper attached to a living window has missed earlier WM_NCACTIVATE messages, so the
    // active state is read from the system.
    if (HandleAllocated()) FCaptionActive = GetActiveWindow() == Handle();
    UpdateFormData();
    if (HandleAllocated()) {
      NotifyFrameChanged();
      ResetWindowRegion();
      UpdateBorderIcons();
    }
    FRibbonCaptionHelper->CaptionChanged();
  } else {
    if (HandleAllocated()) {
      // Back to the standard frame, also when the helper is set but its control is hidden. The
      // ribbon's window shape is dropped first.
      ResetWindowRegion();
      NotifyFrameChanged();
      UpdateBorderIcons();
      UpdateSystemMenu(GetSystemMenu(Handle(), FALSE));
    }
  }
}

void TzqRibbonHostForm::RecalculateFrame() {
  UpdateGlassFrame();
  if (!HandleAllocated()) return;
  UpdateBorderIcons();
  // Position and size stay as they are; SWP_FRAMECHANGED is the point, as it makes the system send
  // WM_NCCALCSIZE.
  SetWindowPos(Handle(), nullptr, 0, 0, Width(), Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawFrameNow();
  // the region follows the new frame
  UpdateWindowRegion();
}

void TzqRibbonHostForm::UpdateFrame() {
  UpdateGlassFrame();
  // the frame follows a ribbon that was shown or hidden
  if (HandleAllocated() && FFrameIsRibbons != UsesRibbonCaption()) RefreshWindowFrame(this);
  UpdateBorderIcons();
  UpdateWindowRegion();
}

void TzqRibbonHostForm::ResetWindowRegion() {
  if (HandleAllocated()) SetWindowRegion(nullptr, false);
}

void TzqRibbonHostForm::SetFrameRedraw(bool AEnable) {
  if (!HandleAllocated() || !Visible()) return;
  if (!AEnable) {
    // Calls nest and only the outermost pair reaches the window: after two disables the first
    // enable lowers the count to 1, and the second turns drawing on and repaints the frame.
    if (FRedrawLockCount++ == 0) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
    return;
  }
  // An enable without a matching disable is ignored, which keeps the count from going below zero.
  if (FRedrawLockCount == 0) return;
  if (--FRedrawLockCount == 0) {
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    RedrawFrameNow();
  }
}

void TzqRibbonHostForm::NotifyFrameChanged() {
  const UINT frameMessage = cxControls::FormSkinRefreshMessage;
  if (frameMessage != 0 && HandleAllocated()) SendMessage(Handle(), frameMessage, UsesRibbonCaption() ? 1 : 0, 0);
}

void TzqRibbonHostForm::SetRememberedActiveControl(TWinControl* AControl) {
  if (AControl == FRememberedActiveControl) return;
  // The old control is released before the new one is watched, so the form is notified for the
  // remembered control alone.
  if (FRememberedActiveControl) FRememberedActiveControl->RemoveFreeNotification(this);
  FRememberedActiveControl = AControl;
  if (AControl) AControl->FreeNotification(this);
}

void TzqRibbonHostForm::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  // The control is being freed, so the pointer must be cleared before anything can use it.
  if (Operation == opRemove && AComponent == FRememberedActiveControl) FRememberedActiveControl = nullptr;
}

void TzqRibbonHostForm::RedrawFrameNow() { RedrawWindowFrame(this, true, true); }

// Rebuilds the record of window facts that the glass test and the helper work from. Without a
// ribbon caption, or during destruction, the old record stays.
void TzqRibbonHostForm::UpdateFormData() {
  if (!UsesRibbonCaption() || ComponentState().Contains(csDestroying)) return;
  FFormData = TzqRibbonFormData();
  if (HandleAllocated()) {
    FFormData.Handle = Handle();
    TRect r = cxControls::GetControlWindowRect(this);
    // The frame is drawn in window coordinates, so the bounds move to the origin: a window from
    // (100, 50) to (500, 350) gives (0, 0, 400, 300).
    r = {0, 0, r.Width(), r.Height()};
    FFormData.Bounds = r;
    // 0 is normal, 1 minimized, 2 maximized.
    FFormData.State = IsIconic(Handle()) ? 1 : IsZoomed(Handle()) ? 2 : 0;
  }
  FFormData.Active = FCaptionActive;
  FFormData.Border = Byte(BorderStyle());
  FFormData.Style = Byte(FormStyle());
  // A form placed inside another window is treated like one with Aero disabled.
  FFormData.DontUseAero = FDisableAero || ParentWindow() != nullptr;
  FRibbonCaptionHelper->CheckWindowStates(FFormData);
}

void TzqRibbonHostForm::PaintNonClientArea(bool ADrawCaption, HRGN ARegion) {
  // With glass active the system composes the frame, and painting here would cover it.
  if (IsGlassActive()) return;
  UpdateFormData();
  if (!UsesRibbonCaption() || !HandleAllocated()) return;
  HDC dc;
  // WM_NCPAINT passes 1 in place of a region when the whole frame needs painting.
  if (ARegion == reinterpret_cast<HRGN>(1) || ARegion == nullptr) {
    dc = GetDCEx(Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
  } else {
    // GetDCEx takes ownership of the region it is given, so it gets a copy and the message's own
    // region stays intact.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, ARegion, nullptr, RGN_COPY);
    dc = GetDCEx(Handle(), copy, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_INTERSECTRGN | DCX_VALIDATE);
  }
  if (!dc) return;
  TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
  canvas->BeginPaint(dc);
  canvas->Canvas()->Lock();
  // Undoes the steps above in reverse order on leaving the function, also when a drawing call
  // throws.
  auto done = ScopeExit([&] {
    canvas->Canvas()->Unlock();
    canvas->EndPaint();
    ReleaseDC(Handle(), dc);
  });
  if (IsIconic(Handle())) {
    FRibbonCaptionHelper->DrawWindowCaption(canvas, OwnCaption());
  } else {
    // A maximized form has no borders, as WMNCCalcSize reserves none.
    if (!IsZoomed(Handle())) FRibbonCaptionHelper->DrawWindowBorders(canvas);
    if (ADrawCaption) FRibbonCaptionHelper->DrawWindowCaption(nullptr, OwnCaption());
  }
}

void TzqRibbonHostForm::RepaintNonClientArea() {
  UpdateFormData();
  if (!UsesRibbonCaption() || !HandleAllocated() || !IsWindowVisible(Handle())) return;
  // Paints only the borders here; the helper's update follows for its own part.
  PaintNonClientArea(false, reinterpret_cast<HRGN>(1));
  FRibbonCaptionHelper->UpdateNonClientArea();
}

// ---- glass ------------------------------------------------------------------------------------

void TzqRibbonHostForm::SetDisableAero(bool Value) {
  if (FDisableAero == Value) return;
  FDisableAero = Value;
  UpdateFrame();
}

void TzqRibbonHostForm::UpdateGlassFrame() {
  UpdateFormData();
  // Without desktop composition there is no glass to size, but the form data above is refreshed
  // all the same.
  if (!cxDWMApi::IsDwmCompositionActive()) return;
  // Height 0 takes back a strip that was extended earlier.
  if (!UsesRibbonCaption() || FDisableAero)
    SetGlassFrameHeight(0);
  else
    ExtendGlassFrame(WindowState() == wsMaximized);
  if (UsesRibbonCaption()) {
    FRibbonCaptionHelper->CaptionChanged();
    RepaintNonClientArea();
  }
}

void TzqRibbonHostForm::ExtendGlassFrame(bool AMaximized) {
  if (!UsesRibbonCaption() || !HandleAllocated() || !IsGlassActive()) return;
  // The glass reaches below the caption by the helper's extension: 30 and 24 give 54, or 58 when
  // maximized.
  Integer height = FRibbonCaptionHelper->GetWindowCaptionHeight() + FRibbonCaptionHelper->GetCaptionAreaExtention();
  if (AMaximized && height > 0) height += 4;
  SetGlassFrameHeight(height);
}

void TzqRibbonHostForm::SetGlassFrameHeight(Integer AHeight) {
  if (!HandleAllocated() || AHeight == FGlassFrameHeight) return;
  // Only a growing strip is filled. GDI's black leaves the alpha at 0, which shows as glass, so
  // old content does not flash through. Going from 30 to 54 fills rows 30 to 53; from the initial
  // -1 the fill starts at row 0.
  if (AHeight > FGlassFrameHeight) {
    const RECT strip{FGlassFillFromLeftEdge ? 0 : 100, std::max(FGlassFrameHeight, 0), Width(), AHeight};
    if (strip.Left < strip.Right && strip.Top < strip.Bottom) {
      HDC dc = GetWindowDC(Handle());
      FillRect(dc, &strip, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      ReleaseDC(Handle(), dc);
    }
  }
  FGlassFrameHeight = AHeight;
  // The order is left, right, top, bottom, so only the top edge is extended.
  const MARGINS margins{0, 0, AHeight, 0};
  // The function pointer is null where the system does not offer the call.
  if (cxDWMApi::DwmExtendFrameIntoClientArea) cxDWMApi::DwmExtendFrameIntoClientArea(Handle(), &margins);
  if (IsWindowVisible(Handle())) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- region, buttons, caption -----------------------------------------------------------------

void TzqRibbonHostForm::UpdateWindowRegion() {
  if (!UsesRibbonCaption() || !HandleAllocated()) return;
  // Under glass the window keeps the system's shape and only the caption is updated.
  if (!IsGlassActive()) {
    if (IsNormalWindowState())
      SetWindowRegion(FRibbonCaptionHelper->GetWindowRegion(), true);
    else
      // a maximized or minimized form is a plain rectangle
      SetWindowRegion(nullptr, true);
  }
  UpdateCaption();
}

// Takes over ARegion in either case: the system owns a region once it is set, and a refused one is
// deleted here. The caller must not use or free it afterwards.
void TzqRibbonHostForm::SetWindowRegion(HRGN ARegion, bool ARedraw) {
  if (CanSetWindowRegion(ARegion))
    SetWindowRgn(Handle(), ARegion, ARedraw && IsWindowVisible(Handle()));
  else if (ARegion)
    DeleteObject(ARegion);
}

bool TzqRibbonHostForm::CanSetWindowRegion(HRGN ARegion) {
  // A null region is accepted for a hidden window too, so a shape can be removed at any time while
  // the handle exists.
  return HandleAllocated() && (IsWindowVisible(Handle()) || FAllowHiddenRegion || ARegion == nullptr);
}

void TzqRibbonHostForm::UpdateBorderIcons() {
  if (!UsesRibbonCaption()) return;
  FRibbonCaptionHelper->InitWindowBorderIcons(GetVisibleBorderIcons());
  ResetSystemMenu();
}

void TzqRibbonHostForm::ResetSystemMenu() {
  // TRUE makes the system discard the window's changed menu and return to the default one.
  // ShowWindowMenu sets the item states again before each display.
  if (UsesRibbonCaption() && HandleAllocated()) GetSystemMenu(Handle(), TRUE);
}

void TzqRibbonHostForm::UpdateCaption() {
  UpdateFormData();
  // Tests the helper alone, so a helper whose ribbon is hidden also hears of the new caption.
  if (FRibbonCaptionHelper) FRibbonCaptionHelper->CaptionChanged();
}

TBorderIcons TzqRibbonHostForm::GetVisibleBorderIcons() {
  TBorderIcons icons = BorderIcons();
  // Without the system menu icon the form shows no buttons at all.
  if (!icons.Contains(biSystemMenu)) return {};
  switch (BorderStyle()) {
    case bsNone: return {};
    case bsToolWindow:
    case bsSizeToolWin: return {biSystemMenu};
    case bsDialog:
      // These go before the help test below: with all four icons set, a dialog keeps its help
      // button while a sizeable form loses it.
      icons.Exclude(biMinimize);
      icons.Exclude(biMaximize);
      break;
    default: break;
  }
  // the help button shows only on a form without minimize and maximize buttons
  if (icons.Contains(biMinimize) || icons.Contains(biMaximize)) icons.Exclude(biHelp);
  return icons;
}

void TzqRibbonHostForm::UpdateSystemMenu(HMENU AMenu) {
  if (AMenu == nullptr) return;
  const TBorderIcons icons = GetVisibleBorderIcons();
  const bool sizeable = BorderStyle() == bsSizeable || BorderStyle() == bsSizeToolWin;
  const bool zoomed = HandleAllocated() && IsZoomed(Handle());
  auto enable = [&](UINT ACommand, bool AEnabled) {
    EnableMenuItem(AMenu, ACommand, MF_BYCOMMAND | (AEnabled ? MF_ENABLED : MF_GRAYED));
  };
  // The states follow the form's buttons and window state: a maximized sizeable form can be
  // restored, but its Maximize and Size items are grey.
  enable(SC_MINIMIZE, icons.Contains(biMinimize));
  enable(SC_MAXIMIZE, icons.Contains(biMaximize) && !zoomed);
  enable(SC_RESTORE, zoomed);
  enable(SC_SIZE, sizeable && !zoomed);
}

Integer TzqRibbonHostForm::GetExtraCaptionHeight(bool) { return 0; }

// ---- messages ---------------------------------------------------------------------------------

void TzqRibbonHostForm::KeyDown(WORD& Key, TShiftState Shift) {
  // The ribbon sees the key before the form does. By setting Key to 0 it consumes the key, and the
  // form's own handling is skipped.
  if (FRibbonCaptionHelper)
    if (auto* listener = dynamic_cast<IzqFormKeyPreviewListener*>(FRibbonCaptionHelper->Control())) {
      listener->FormKeyDown(Key, Shift);
      if (Key == 0) return;
    }
  TForm::KeyDown(Key, Shift);
}

void TzqRibbonHostForm::WndProc(TMessage& Message) {
  // Records whose rules this frame calculation follows, so that UpdateFrame can tell when a shown
  // or hidden ribbon calls for a new one.
  if (Message.Msg == WM_NCCALCSIZE) FFrameIsRibbons = UsesRibbonCaption();
  // Stored before the branch below, so the caption is known even if it was set while the standard
  // frame was in use.
  if (Message.Msg == WM_SETTEXT) {
    const auto* text = reinterpret_cast<const char16_t*>(Message.LParam);
    FOwnCaption = text ? String(text) : String();
    FOwnCaptionSet = true;
  }
  if (!UsesRibbonCaption()) {
    TForm::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_NCPAINT: PaintNonClientArea(true, reinterpret_cast<HRGN>(Message.WParam)); return;
    case WM_NCACTIVATE: WMNCActivate(Message); return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP: WMNCMouse(Message); return;
    case WM_LBUTTONUP: WMMouseUp(Message, mbLeft); return;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // The helper drops its mouse state first; the form still needs the message for its own.
      FRibbonCaptionHelper->CancelMode();
      TForm::WndProc(Message);
      return;
    case WM_APP + 0xD0: ShowWindowMenu(); return;
    case WM_WINDOWPOSCHANGED: {
      // The form takes in its new size first, because StateChanged works from it.
      TForm::WndProc(Message);
      // a new size, state or visibility needs a new region; a move does not
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      // A plain move carries SWP_NOSIZE and neither of the other two flags, so it causes no work
      // here.
      if (pos && (!(pos->flags & SWP_NOSIZE) || (pos->flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)))) StateChanged();
      return;
    }
    case WM_SETTEXT:
      TForm::WndProc(Message);
      UpdateCaption();
      return;
    default: TForm::WndProc(Message);
  }
}

void TzqRibbonHostForm::StateChanged() {
  if (!UsesRibbonCaption() || !HandleAllocated()) return;
  // The region depends on fresh form data, and the ribbon is told last, when both are up to date.
  UpdateFormData();
  UpdateWindowRegion();
  FRibbonCaptionHelper->RibbonFormResized();
}

// Only the borders stay frame; the caption is the ribbon's client area. A
// maximized form fills its work area without borders.
void TzqRibbonHostForm::WMNCCalcSize(TMessage& Message) {
  // LParam starts with the window rectangle in both forms of this message, so the cast holds
  // whatever WParam says.
  auto* rc = reinterpret_cast<RECT*>(Message.LParam);
  if (rc == nullptr || IsIconic(Handle())) {
    TForm::WndProc(Message);
    return;
  }
  Message.Result = 0;
  // Leaving the rectangle unchanged makes the whole window client area.
  if (IsZoomed(Handle())) return;
  const TRect b = FRibbonCaptionHelper->GetWindowBordersWidth();
  rc->Left += b.Left;
  rc->Top += b.Top;
  // Keeps a tiny window from getting a negative width: from 0 to 10 with borders of 8, the left
  // becomes 8 and the right would be 2, so it is raised to 8.
  rc->Right = std::max(rc->Left, rc->Right - b.Right);
  rc->Bottom = std::max(rc->Top, rc->Bottom - b.Bottom);
}

void TzqRibbonHostForm::WMNCHitTest(TMessage& Message) {
  TForm::WndProc(Message);
  if (IsIconic(Handle())) {
    FRibbonCaptionHelper->GetWindowCaptionHitTest(Message);
    return;
  }
  // Only points the default handling calls client area are judged again, so the border answers
  // that allow resizing stay.
  if (Message.Result == HTCLIENT && FRibbonCaptionHelper->IsInCaptionArea(Message.XPos(), Message.YPos()))
    FRibbonCaptionHelper->GetWindowCaptionHitTest(Message);
}

void TzqRibbonHostForm::WMNCActivate(TMessage& Message) {
  // The base handling is left out because it would paint the standard caption. TRUE lets the
  // system go on with the activation change.
  FCaptionActive = Message.WParam != 0;
  Message.Result = TRUE;
  RepaintNonClientArea();
}

void TzqRibbonHostForm::WMNCMouse(TMessage& Message) {
  const TPoint p = Message.Pos();
  switch (Message.Msg) {
    case WM_NCLBUTTONDOWN:
      // A press the helper does not take falls through to the default handling below.
      if (Message.WParam == HTNOWHERE && FRibbonCaptionHelper->MouseDown(p, mbLeft)) return;
      break;
    case WM_NCLBUTTONUP:
      if (FRibbonCaptionHelper->MouseUp(p, mbLeft)) return;
      break;
    case WM_NCLBUTTONDBLCLK:
      if (Message.WParam == HTCAPTION && (BorderIcons().Contains(biMaximize)) && BorderStyle() == bsSizeable) {
        // Posted, not sent, so the size changes only after this mouse message has been handled.
        PostMessage(Handle(), WM_SYSCOMMAND, IsZoomed(Handle()) ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
      }
      if (Message.WParam == HTNOWHERE && FRibbonCaptionHelper->MouseDown(p, mbLeft)) return;
      break;
    case WM_NCRBUTTONDOWN:
      // The press is kept from the default handling; its release is offered to the helper below.
      if (Message.WParam == HTCAPTION || Message.WParam == HTSYSMENU) return;
      break;
    case WM_NCRBUTTONUP:
      if (FRibbonCaptionHelper->MouseUp(p, mbRight)) return;
      break;
    default: break;
  }
  TForm::WndProc(Message);
}

void TzqRibbonHostForm::WMMouseUp(TMessage& Message, TMouseButton AButton) {
  // WM_LBUTTONUP carries client coordinates while the non-client messages carry screen ones; the
  // helper is given screen coordinates in both cases.
  TPoint p = Message.Pos();
  ::ClientToScreen(Handle(), &p);
  if (FRibbonCaptionHelper->MouseUp(p, AButton)) return;
  TForm::WndProc(Message);
}

void TzqRibbonHostForm::WMGetMinMaxInfo(TMessage& Message) {
  // The form fills in its values first, so that only the maximized position and size are replaced
  // below.
  TForm::WMGetMinMaxInfo(Message);
  auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (mmi == nullptr || !UsesRibbonCaption() || IsGlassActive()) return;
  // without borders the maximized form covers exactly the work area
  MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
  if (!GetMonitorInfo(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &mi)) return;
  mmi->ptMaxPosition = {0, 0};
  // A work area 1920 wide and 1040 high gives just that size, with no allowance for borders.
  mmi->ptMaxSize = {mi.rcWork.Right - mi.rcWork.Left, mi.rcWork.Bottom - mi.rcWork.Top};
}

void TzqRibbonHostForm::ShowWindowMenu() {
  HMENU menu = GetSystemMenu(Handle(), FALSE);
  if (menu == nullptr) return;
  // The menu may have been reset to its default since the last time, so the item states are set
  // before it opens.
  UpdateSystemMenu(menu);
  POINT p{};
  GetCursorPos(&p);
  // TPM_RETURNCMD returns the chosen command instead of sending it; 0 means the menu was closed
  // without a choice. The command is then posted as if the system menu had issued it.
  const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.X, p.Y, 0, Handle(), nullptr));
  if (command != 0) PostMessage(Handle(), WM_SYSCOMMAND, command, 0);
}
