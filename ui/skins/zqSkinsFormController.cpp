// The form controller: while its window has a skin painter it computes the
// frame from the skin, answers the non-client messages with it, clips the
// window with a region and shows the system menu itself. Without a skin
// painter every message goes to the window's own procedure.

#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

// Messages enter through HandleWindowMessage. A few, such as text changes and refresh requests,
// are handled with or without a skin. While a skin is used, DispatchSkinnedMessage may answer a
// message completely; what it declines goes through PreProcessMessage, default processing and
// PostProcessMessage. FViewInfo holds the shared geometry and button state and FPainter draws from
// it, so handlers recalculate before they paint or set the region. Default processing can destroy
// the controller, so handlers that touch members afterwards mostly hold a TAliveGuard and test it
// first.
QV_CLASS_IMPL(TzqSkinFormController, TzqSkinWinController)

namespace zqSkinsFormController {

// Holds a weak link to a controller for as long as a handler runs: the
// window, and with it the controller, may be destroyed in default processing.
class TAliveGuard {
 public:
  explicit TAliveGuard(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TAliveGuard() { DestroyObjectLink(FLink); }
  // Each guard destroys its own link, so a copy would destroy the same link twice.
  TAliveGuard(const TAliveGuard&) = delete;
  TAliveGuard& operator=(const TAliveGuard&) = delete;
  // Alive reads only the link, not the watched object, so it can be called after that object is
  // gone.
  bool Alive() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// Uses the current cursor position, not the one stored in a message, and measures from the
// window's outer corner, so the frame has coordinates from 0 up. With the cursor at 500,300 and
// the window at 480,290 the result is 20,10.
TPoint CursorInWindow(HWND AWnd) {
  POINT p{};
  GetCursorPos(&p);
  RECT r{};
  GetWindowRect(AWnd, &r);
  return {p.X - r.Left, p.Y - r.Top};
}

}  // namespace zqSkinsFormController

using zqSkinsFormController::TAliveGuard;

TzqSkinFormController::~TzqSkinFormController() {
  // Turning skinning back leaves no trace on a window that lives on.
  if (Handle() && IsWindow(Handle())) RemoveWindowRegion(false);
  // Must come before ReleaseHandle, because Unhook still needs the handle to restore the system
  // menu.
  Unhook();
  ReleaseHandle();
  // Running handlers see the destruction through their TAliveGuard links.
  ResetLinksToObject(this);
}

void TzqSkinFormController::Create(HWND AHandle) {
  // The window is not hooked yet: the geometry object does not exist.
  TzqSkinWinController::Create(AHandle);
  // The painter is given a raw pointer to this object, so the geometry must be created first and
  // must outlive the painter's use of it.
  FViewInfo = std::make_unique<TzqSkinFormNonClientAreaInfo>(this);
  FPainter = std::make_unique<TzqSkinFormPainter>(FViewInfo.get());
  FScrollBarsController = std::make_unique<TzqSkinFormScrollBarsController>(this);
  // Posted rather than sent, so the labels are adjusted once the message loop runs, not in the
  // middle of creation.
  if (IsMessageDlgWindow(AHandle)) PostMessageW(AHandle, WM_ZQSKIN_UPDATELABELS, 0, 0);
}

void TzqSkinFormController::CreateEx(TzqSkinForm* ASkinForm) {
  // Set before Create, so that CanHook, Form and CallDefaultProc already see the form while Create
  // runs.
  FSkinForm = ASkinForm;
  Create(ASkinForm->Handle());
}

TCustomForm* TzqSkinFormController::Form() const {
  if (FSkinForm) return FSkinForm;
  return TzqSkinFormHelper::GetForm(Handle());
}

TzqSkinFormIconInfoList* TzqSkinFormController::IconsInfo() const {
  return FViewInfo ? FViewInfo->IconInfoList() : nullptr;
}

// The skinned handlers use FViewInfo without testing it, so a skin does not count as used until
// that object exists.
bool TzqSkinFormController::GetIsSkinUsed() { return TzqSkinWinController::GetIsSkinUsed() && FViewInfo; }

// A form given through CreateEx is not hooked; CallDefaultProc reaches its default code through
// InheritedWndProc instead.
bool TzqSkinFormController::CanHook() { return TzqSkinWinController::CanHook() && !FSkinForm; }

void TzqSkinFormController::CallDefaultProc(TMessage& Message) {
  if (FSkinForm)
    FSkinForm->InheritedWndProc(Message);
  else
    TzqSkinWinController::CallDefaultProc(Message);
}

// Asks the registered controllers for a painter, in one of two orders. The result is null if there
// are no controllers, if none yields a painter, or if the final painter is not a
// TzqSkinLookAndFeelPainter.
TzqSkinLookAndFeelPainter* TzqSkinFormController::ChooseSkinPainter(bool AOnRefresh) {
  std::vector<TzqSkinController*>* list = zqSkinsForm::SkinControllers();
  if (!list || list->empty()) return nullptr;
  // The loops run over a copy, so a controller that registers or unregisters during the calls
  // cannot invalidate the iteration.
  const std::vector<TzqSkinController*> controllers = *list;
  TCustomForm* form = Form();
  TcxCustomLookAndFeelPainter* painter = nullptr;
  if (!AOnRefresh) {
    // First attach: the first controller that yields a painter decides.
    for (size_t i = 0; i < controllers.size() && !painter; ++i) {
      // The first controller is asked directly. Later ones are reached only while there is no
      // painter, and they resolve the skin name and use flag that GetFormSkin gives for the form.
      if (i == 0) {
        painter = controllers[i]->GetFormSkinPainter(form);
      } else {
        String name;
        bool useSkin = TzqSkinController::GetFormSkin(form, name);
        painter = controllers[i]->ResolveFormSkinPainter(form, name, useSkin);
      }
    }
  } else {
    // Refresh: newest to oldest, every one acts; the oldest has the last word.
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
      // With A, B and C registered in that order, C is asked first, B then resolves the skin name
      // of C's painter, and A resolves the name of B's result. A controller being destroyed is
      // passed over.
      TzqSkinController* c = *it;
      if (c->ComponentState().Contains(csDestroying)) continue;
      if (!painter) {
        painter = c->GetFormSkinPainter(form);
      } else if (TzqSkinFormHelper::CanUseSkin(form)) {
        String name = painter->LookAndFeelName();
        bool useSkin = true;
        painter = c->ResolveFormSkinPainter(form, name, useSkin);
      } else {
        // Dropping the painter does not end the loop: the next older controller starts again with
        // GetFormSkinPainter.
        painter = nullptr;
      }
    }
  }
  return dynamic_cast<TzqSkinLookAndFeelPainter*>(painter);
}

void TzqSkinFormController::UpdateLookAndFeelPainter() { SetLookAndFeelPainter(ChooseSkinPainter(false)); }

void TzqSkinFormController::RefreshController() {
  TzqSkinWinController::RefreshController();
  SetLookAndFeelPainter(ChooseSkinPainter(true));
  if (FViewInfo) FViewInfo->UpdateFormCaption();
}

// The cache is flushed even without a window, so that images of the previous skin are not reused
// later.
void TzqSkinFormController::Refresh() {
  TzqSkinWinController::Refresh();
  if (FPainter) FPainter->FlushCache();
  if (!Handle() || !FViewInfo) return;
  if (IsSkinUsed()) {
    ApplySizeType();
    CalculateViewInfo();
    // ApplySizeType has already set a region, but from the bounds before CalculateViewInfo, so it
    // is set again from the new ones.
    UpdateWindowRegion();
  } else {
    RemoveWindowRegion(false);
  }
}

void TzqSkinFormController::Unhook() {
  // Must precede the inherited Unhook, while IsHooked still answers for the attached window.
  if (IsHooked() && FViewInfo) FViewInfo->RebuildSystemMenu(GetSystemMenu(Handle(), FALSE));
  TzqSkinWinController::Unhook();
}

void TzqSkinFormController::RedrawNow() {
  UpdateHotState(true);
  UpdateWindow(Handle());
}

// Brings hot buttons and scroll bar parts in line with the cursor and repaints the frame if
// something changed or the caller insists. The result tells WM_NCMOUSEMOVE whether a repaint has
// already taken place.
bool TzqSkinFormController::UpdateHotState(bool AForceRepaint) {
  if (!FViewInfo || !Handle()) return false;
  const TPoint p = zqSkinsFormController::CursorInWindow(Handle());
  TzqSkinFormIconInfoList* icons = FViewInfo->IconInfoList();
  FScrollBarsController->MouseMove(p);
  bool changed = icons->CalculateStates(p);
  if (TzqSkinFormIconInfo* hot = icons->IconHot()) {
    // Tracking takes the part's bounds in screen coordinates, hence the conversion from window
    // coordinates.
    cxControls::BeginMouseTracking(nullptr, FViewInfo->ClientToScreen(hot->Bounds()), this);
  } else if (TzqSkinFormScrollBarPartViewInfo* part = FScrollBarsController->HotPart()) {
    const bool tracking = cxControls::IsMouseTracking(this);
    cxControls::BeginMouseTracking(nullptr, FViewInfo->ClientToScreen(part->Bounds()), this);
    changed = !tracking;
  } else {
    // Tracking that is still on means the cursor has just left a hot part, which needs one more
    // repaint to lose its highlight. The question must come before EndMouseTracking, which would
    // make the answer false.
    changed = changed || cxControls::IsMouseTracking(this);
    cxControls::EndMouseTracking(this);
  }
  if (AForceRepaint || changed) RecalculateAndPaintFrame();
  return changed;
}

// ---- routing ----

void TzqSkinFormController::HandleWindowMessage(TMessage& Message) {
  if (Message.Msg == WM_SETTEXT) return HandleSetText(Message);
  if (Message.Msg == WM_THEMECHANGED) {
    if (FViewInfo) FViewInfo->ClearThemeActiveAssigned();
    return;
  }
  // The test against 0 keeps an unset message number from matching WM_NULL, which would start a
  // refresh.
  if (Message.Msg == cxControls::FormSkinRefreshMessage && Message.Msg != 0) {
    RefreshController();
    Refresh();
    return;
  }
  if (Message.Msg == WM_ZQSKIN_UPDATELABELS) return UpdateLabelsForSkin();
  if (!IsSkinUsed()) return CallDefaultProc(Message);
  // True means the message is finished, with its result set where one matters; false sends it on
  // to default processing.
  if (DispatchSkinnedMessage(Message)) return;
  TAliveGuard guard(this);
  PreProcessMessage(Message);
  // Pre-processing can reach code that destroys the controller, so even CallDefaultProc must not
  // be called on it unchecked.
  if (!guard.Alive()) return;
  CallDefaultProc(Message);
  if (guard.Alive()) PostProcessMessage(Message);
}

bool TzqSkinFormController::DispatchSkinnedMessage(TMessage& Message) {
  // Set by HandleNonClientButtonDown. The next message to arrive here, including one from a move
  // or size loop inside default processing, repaints the border once and clears the flag.
  if (FForceRedraw) {
    PaintWindowBorder(nullptr);
    FForceRedraw = false;
  }
  switch (Message.Msg) {
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE: HandleActivate(Message); return true;
    case 0x003F:
      CallDefaultProc(Message);
      Refresh();
      return true;
    case WM_CONTEXTMENU: return HandleContextMenu(Message);
    case WM_NCCALCSIZE: HandleNonClientCalcSize(Message); return true;
    case WM_NCHITTEST: return HandleNonClientHitTest(Message);
    case WM_NCACTIVATE: HandleNonClientActivate(Message); return true;
    case WM_SYSCOMMAND: HandleSystemCommand(Message); return true;
    case WM_INITMENU: HandleInitMenu(Message); return true;
    case 0x0313: HandlePopupSystemMenu(Message); return true;
    case WM_ERASEBKGND: HandleEraseBackground(Message); return true;
    case WM_NCPAINT: HandleNonClientPaint(Message); return true;
    // The system's own frame drawing for these does not run.
    case WM_SYNCPAINT:
    case 0x00AE:
    case 0x00AF: PaintWindowBorder(nullptr); return true;
    case WM_NCMOUSEMOVE:
      if (!UpdateHotState(false)) {
        // With HTNOWHERE default processing does not take the cursor to be over a system caption
        // button, so it does not highlight one over the skin.
        Message.WParam = HTNOWHERE;
        CallDefaultProc(Message);
        PaintWindowBorder(nullptr);
      }
      return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: HandleNonClientButtonDown(Message); return true;
    case WM_NCLBUTTONUP: return NonClientMouseUp(zqSkinsFormController::CursorInWindow(Handle()));
    // The skinned scroll bars have the mouse while one scrolls.
    case WM_MOUSEMOVE:
      // Returning false leaves ordinary client mouse messages to the window; they are taken over
      // only during a scroll.
      if (!FScrollBarsController->Scrolling()) return false;
      FScrollBarsController->MouseMove(zqSkinsFormController::CursorInWindow(Handle()));
      return true;
    case WM_LBUTTONUP:
      if (!FScrollBarsController->Scrolling()) return false;
      FScrollBarsController->MouseUp(zqSkinsFormController::CursorInWindow(Handle()));
      UpdateHotState(true);
      return true;
    default: return HandlePrivateMessage(Message);
  }
}

bool TzqSkinFormController::HandlePrivateMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ZQSKIN_REDRAW:
      RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      return true;
    case WM_ZQSKIN_CAPTIONCHANGED:
      FViewInfo->UpdateFormCaption();
      PaintWindowBorder(nullptr);
      return true;
    case WM_ZQSKIN_APPLYSIZETYPE: ApplySizeType(); return true;
    default: return false;
  }
}

// Work that must be done before default processing sees the message, such as recalculating the
// scroll area before WM_PAINT.
void TzqSkinFormController::PreProcessMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: RefreshScrollArea(Message); break;
    case WM_QUERYOPEN:
    case WM_EXITMENULOOP: FViewInfo->ResetSystemMenu(); break;
    case WM_SHOWWINDOW: PostFullRedraw(); break;
    case WM_NCCREATE:
      RemoveWindowRegion(true);
      CalculateViewInfo();
      break;
    default: break;
  }
}

void TzqSkinFormController::PostProcessMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
    case WM_MDIDESTROY:
      // Default processing has already run here. The painter is dropped before unhooking, so the
      // skin is off when the window gets its own procedure back.
      if (Message.WParam == 0) {
        SetLookAndFeelPainter(nullptr);
        Unhook();
      }
      break;
    case WM_SIZE: HandleSize(Message); break;
    case WM_WINDOWPOSCHANGED: HandleWindowPosChanged(Message); break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      RedrawWindow(Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      break;
    case WM_PRINT: RepaintFrameIfVisible(Message); break;
    default: break;
  }
}

// ---- handlers ----

void TzqSkinFormController::HandleActivate(TMessage& Message) {
  TAliveGuard guard(this);
  CallDefaultProc(Message);
  if (guard.Alive()) PaintWindowBorder(nullptr);
}

bool TzqSkinFormController::HandleContextMenu(TMessage& Message) {
  // The macros sign-extend each half, which matters on monitors left of or above the primary one:
  // a low word of 0xFFF6 is -10, not 65526.
  const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  const Integer hit = FViewInfo->GetHitTest(p, 0);
  // Outside the caption and the menu icon the message goes on to default processing, so the
  // window's own context menus still work.
  if (hit != HTCAPTION && hit != HTSYSMENU) return false;
  ShowSystemMenu(p);
  Message.Result = 0;
  return true;
}

// Paints the skin background except beneath visible opaque children, which cover their own area;
// leaving them out avoids flicker. SaveDC and RestoreDC keep that clipping from affecting later
// drawing in the same DC.
void TzqSkinFormController::HandleEraseBackground(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return CallDefaultProc(Message);
  const int saved = SaveDC(dc);
  if (!cxControls::IsOwnEraseBackgroundMessage(Message))
    if (TWinControl* control = WinControl())
      for (Integer i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        if (!child->Visible() || !child->ControlStyle().Contains(csOpaque)) continue;
        const TRect b = child->BoundsRect();
        ExcludeClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
      }
  PaintWindowBackground(dc);
  // A nonzero result tells the system that the background has been erased.
  Message.Result = 1;
  RestoreDC(dc, saved);
}

void TzqSkinFormController::CallSkinControllersOnPopupSysMenu(HMENU AMenu) {
  std::vector<TzqSkinController*>* list = zqSkinsForm::SkinControllers();
  if (!list) return;
  TCustomForm* form = Form();
  // Copied for the same reason as in ChooseSkinPainter: a callback may change the registered list.
  const std::vector<TzqSkinController*> controllers = *list;
  for (TzqSkinController* c : controllers) c->CallOnPopupSysMenu(form, AMenu);
}

void TzqSkinFormController::HandleInitMenu(TMessage& Message) {
  HWND wnd = Handle();
  HMENU menu = GetSystemMenu(wnd, FALSE);
  Message.WParam = reinterpret_cast<WPARAM>(menu);
  // Hidden for the while, so that default processing cannot paint a system frame.
  const LONG style = GetWindowLong(wnd, GWL_STYLE);
  SetWindowLong(wnd, GWL_STYLE, style & ~LONG(WS_VISIBLE));
  // Only the visible bit is put back, and the rest of the style is read afresh, so other style
  // changes made meanwhile survive. IsWindow covers a window destroyed during the callbacks.
  auto restore = ScopeExit([&] {
    if (IsWindow(wnd))
      SetWindowLong(wnd, GWL_STYLE, (GetWindowLong(wnd, GWL_STYLE) & ~LONG(WS_VISIBLE)) | (style & WS_VISIBLE));
  });
  // The menu is rebuilt before the controllers are called, so their changes apply to the rebuilt
  // menu and are not overwritten.
  FViewInfo->RebuildSystemMenu(menu);
  CallSkinControllersOnPopupSysMenu(menu);
  CallDefaultProc(Message);
}

void TzqSkinFormController::HandleNonClientActivate(TMessage& Message) {
  // Must precede the painting below, which shows the frame as active or inactive.
  FViewInfo->SetActive(Message.WParam != 0);
  HWND wnd = Handle();
  const LONG style = GetWindowLong(wnd, GWL_STYLE);
  if (style & WS_CHILD) {
    // Default processing answers, but must not paint a system frame.
    TAliveGuard guard(this);
    SetWindowLong(wnd, GWL_STYLE, style & ~LONG(WS_VISIBLE));
    auto restore = ScopeExit([&] {
      if (IsWindow(wnd)) SetWindowLong(wnd, GWL_STYLE, GetWindowLong(wnd, GWL_STYLE) | (style & WS_VISIBLE));
    });
    // Default processing works on a copy, so WParam is still the original when it is passed on to
    // the MDI child.
    TMessage m = Message;
    CallDefaultProc(m);
    Message.Result = m.Result;
    if (!guard.Alive()) return;
  } else {
    // A result of 1 lets the system go on with the activation change without default processing,
    // which would draw the system caption.
    Message.Result = 1;
  }
  if (TCustomForm* child = TzqSkinFormHelper::GetActiveMDIChild(wnd))
    SendMessageW(child->Handle(), WM_NCACTIVATE, Message.WParam, 0);
  PaintWindowBorder(nullptr);
}

void TzqSkinFormController::HandleNonClientButtonDown(TMessage& Message) {
  TAliveGuard guard(this);
  FForceRedraw = true;
  NonClientMouseDown(zqSkinsFormController::CursorInWindow(Handle()));
  // Read after NonClientMouseDown, which determines the pressed icon. A press on a skinned close
  // button skips default processing; a press on the bare caption leaves this null and goes
  // through, which is how the window gets moved.
  TzqSkinFormIconInfo* pressed = FViewInfo->IconInfoList()->IconPressed();
  // Moving, sizing, the menu icon's menu and double clicks keep their system
  // behaviour; the skinned buttons do not.
  if (Message.WParam != HTHSCROLL && Message.WParam != HTVSCROLL && (!pressed || pressed->IconType() == sfiMenu))
    CallDefaultProc(Message);
  // Default processing may run a whole move or size loop, or a menu, before it returns, and the
  // window may be gone by then.
  if (!guard.Alive()) return;
  UpdateHotState(true);
  PaintWindowBorder(nullptr);
  Message.Result = 0;
}

// Replaces the system's client area with one that leaves room for the skin's margins.
void TzqSkinFormController::HandleNonClientCalcSize(TMessage& Message) {
  auto* rect = reinterpret_cast<RECT*>(Message.LParam);
  // Saved first because default processing overwrites the rectangle with its own client area. The
  // cast holds for both forms of the message: with a nonzero WParam the structure begins with this
  // same rectangle.
  const RECT proposed = rect ? *rect : RECT{};
  CallDefaultProc(Message);
  CalculateViewInfo();
  if (Message.WParam != 0 && rect && FViewInfo->NeedCheckNonClientSize()) {
    const TRect m = FViewInfo->GetNonClientMargins();
    // A proposed window of 100,100,500,400 with margins 8,30,8,8 gives the client area
    // 108,130,492,392.
    rect->Left = proposed.Left + m.Left;
    rect->Top = proposed.Top + m.Top;
    // Keeps the client area from turning inside out: a window from 100 to 110 with margins of 8
    // gives left 108 and right 108, not 102.
    rect->Right = std::max(rect->Left, proposed.Right - m.Right);
    rect->Bottom = std::max(rect->Top, proposed.Bottom - m.Bottom);
  }
}

bool TzqSkinFormController::HandleNonClientHitTest(TMessage& Message) {
  const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  Message.Result = FViewInfo->GetHitTest(p, Integer(Message.Result));
  // HTNOWHERE and HTSYSMENU are not accepted as final: the message then goes on to default
  // processing, whose answer replaces this one.
  return Message.Result != HTNOWHERE && Message.Result != HTSYSMENU;
}

// Paints the skin's frame first, then lets default processing draw the remaining parts through a
// region that leaves the skin out.
void TzqSkinFormController::HandleNonClientPaint(TMessage& Message) {
  RecalculateAndPaintFrame();
  if (FViewInfo->HasMenu() || FViewInfo->IsMDIClient()) {
    // Default painting draws the menu bar or the client edge: only outside the skin's parts.
    const TRect w = FViewInfo->WindowRect();
    HRGN region = CreateRectRgn(w.Left, w.Top, w.Right, w.Bottom);
    HRGN skin = FViewInfo->CreateDrawRgn();
    CombineRgn(region, region, skin, RGN_DIFF);
    DeleteObject(skin);
    // The update region that came with the message belongs to the system.
    if (Message.WParam > 1) CombineRgn(region, region, reinterpret_cast<HRGN>(Message.WParam), RGN_AND);
    TAliveGuard guard(this);
    TMessage m = Message;
    m.WParam = reinterpret_cast<WPARAM>(region);
    CallDefaultProc(m);
    // Deleted before the alive test, so the region is also released when the window has been
    // destroyed.
    DeleteObject(region);
    if (!guard.Alive()) return;
  }
  Message.WParam = 1;
  Message.Result = 0;
}

void TzqSkinFormController::RefreshScrollArea(TMessage&) {
  FViewInfo->CalculateScrollArea();
  PaintWindowScrollArea(nullptr);
}

// Serves WM_PRINT, drawing the frame into the DC that comes with the message instead of the
// window's own. It honours the caller's wish to skip hidden windows.
void TzqSkinFormController::RepaintFrameIfVisible(TMessage& Message) {
  if (!(Message.LParam & PRF_NONCLIENT)) return;
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return;
  PaintWindowBorder(reinterpret_cast<HDC>(Message.WParam));
}

void TzqSkinFormController::HandleSetText(TMessage& Message) {
  // Default processing stores the new text first; the caption is then updated from it. This runs
  // without a skin as well, so the caption is current when one is applied.
  CallDefaultProc(Message);
  if (!FViewInfo) return;
  FViewInfo->UpdateFormCaption();
  InvalidateNC();
}

void TzqSkinFormController::HandleSize(TMessage& Message) {
  // SizeType still holds the previous state here, so the test must come before SetSizeType:
  // restoring a maximized window posts a full redraw, while maximizing a normal one does not.
  if (FViewInfo->SizeType() == SIZE_MAXIMIZED) PostFullRedraw();
  FViewInfo->SetSizeType(Integer(Message.WParam));
}

void TzqSkinFormController::HandleSystemCommand(TMessage& Message) {
  TAliveGuard guard(this);
  PrepareFrameRedraw();
  HWND wnd = Handle();
  // The system uses the low four bits of the command itself, so they are masked off: 0xF103
  // becomes 0xF100, which is SC_KEYMENU.
  if ((Message.WParam & 0xFFF0) == SC_KEYMENU && Message.LParam == 32) {
    // The window menu opened with the space key: nothing of the system frame shows meanwhile.
    LockWindowUpdate(wnd);
    auto unlock = ScopeExit([] { LockWindowUpdate(nullptr); });
    CallDefaultProc(Message);
  } else {
    CallDefaultProc(Message);
  }
  if (guard.Alive()) PaintWindowBorder(nullptr);
}

void TzqSkinFormController::HandlePopupSystemMenu(TMessage& Message) {
  HWND wnd = Handle();
  Message.Result = 0;
  if (!IsWindowEnabled(wnd)) return;
  CallSkinControllersOnPopupSysMenu(GetSystemMenu(wnd, FALSE));
  POINT p{};
  GetCursorPos(&p);
  ShowSystemMenu({p.X, p.Y});
}

void TzqSkinFormController::HandleWindowPosChanged(TMessage& Message) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
  // Changes of z-order or visibility alone leave geometry and region as they are. A mere move
  // still counts, because the region of a maximized window depends on its place on the monitor.
  if (pos && (pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE)) return;
  CalculateViewInfo();
  UpdateWindowRegion();
}

// ---- geometry, region, painting ----

void TzqSkinFormController::CalculateViewInfo() {
  if (FViewInfo && Handle()) FViewInfo->Calculate(nullptr);
}

void TzqSkinFormController::RecalculateAndPaintFrame() {
  CalculateViewInfo();
  PaintWindowBorder(nullptr);
}

namespace zqSkinsFormController {
// Binds the painter to a DC for one drawing step, ending even after an exception.
template <class F>
void PaintWith(TzqSkinFormPainter* APainter, HDC DC, F ADraw) {
  if (!APainter) return;
  APainter->BeginPaint(DC);
  auto end = ScopeExit([APainter] { APainter->EndPaint(); });
  ADraw();
}
}  // namespace zqSkinsFormController

void TzqSkinFormController::PaintWindowBackground(HDC DC) {
  zqSkinsFormController::PaintWith(FPainter.get(), DC, [this] { FPainter->DrawWindowBackground(); });
}

void TzqSkinFormController::PaintWindowBorder(HDC DC) {
  // Tested here so that callers need not check again, for example after default processing has
  // detached the skin.
  if (!Handle() || !IsSkinUsed()) return;
  zqSkinsFormController::PaintWith(FPainter.get(), DC, [this] { FPainter->DrawWindowBorder(); });
}

void TzqSkinFormController::PaintWindowScrollArea(HDC DC) {
  if (!Handle() || !IsSkinUsed()) return;
  zqSkinsFormController::PaintWith(FPainter.get(), DC, [this] { FPainter->DrawWindowScrollArea(); });
}

void TzqSkinFormController::UpdateLabelsForSkin() {
  TCustomForm* form = Form();
  if (!form || !FPainter) return;
  const TColor color = FPainter->FormContentTextColor();
  for (Integer i = form->ControlCount() - 1; i >= 0; --i) {
    auto* label = dynamic_cast<TCustomLabel*>(form->Controls(i));
    if (!label) continue;
    // With clDefault the labels keep their font colour, but they still become transparent so that
    // the skin's background shows through.
    if (color != clDefault) label->Font()->SetColor(color);
    label->SetTransparent(true);
  }
}

bool TzqSkinFormController::NonClientMouseDown(const TPoint& P) {
  if (TzqSkinFormIconInfoList* icons = IconsInfo()) icons->MouseDown(P);
  FScrollBarsController->MouseDown(P);
  return true;
}

// The result becomes the answer for WM_NCLBUTTONUP: true ends the message, false hands it to
// default processing. A disabled button swallows the click, while the help button is left to the
// system.
bool TzqSkinFormController::NonClientMouseUp(const TPoint& P) {
  FScrollBarsController->MouseUp(P);
  TzqSkinFormIconInfo* icon = nullptr;
  if (TzqSkinFormIconInfoList* icons = IconsInfo()) icons->MouseUp(P, icon);
  UpdateHotState(true);
  if (!icon) return false;
  if (!icon->Enabled()) return true;
  if (icon->IconType() == sfiHelp) return false;
  // The command may close the window and destroy the controller before this returns, so no member
  // is touched afterwards, here or on the way back through the dispatch.
  SendMessageW(Handle(), WM_SYSCOMMAND, icon->Command(), 0);
  return true;
}

void TzqSkinFormController::UpdateWindowRegion() {
  HWND wnd = Handle();
  if (!wnd || !FViewInfo) return;
  // A window without a border style gets no region from the skin, and an earlier one is taken
  // away.
  if (!(GetWindowLong(wnd, GWL_STYLE) & WS_BORDER)) return RemoveWindowRegion(true);
  const TRect& b = FViewInfo->WindowBounds();
  HRGN region = CreateRectRgn(b.Left, b.Top, b.Right, b.Bottom);
  if (FViewInfo->IsZoomed() && !FViewInfo->HasSizeConstraints() && !FViewInfo->HasParent()) {
    // The parts of a maximized window outside its monitor are cut.
    const TRect monitor = FViewInfo->ScreenToClient(FViewInfo->ScreenRect());
    HRGN clip = CreateRectRgn(monitor.Left, monitor.Top, monitor.Right, monitor.Bottom);
    CombineRgn(region, region, clip, RGN_AND);
    DeleteObject(clip);
  }
  FHasRegion = true;
  // After this call the system owns the region, so unlike clip it must not be deleted or used
  // again.
  SetWindowRgn(wnd, region, TRUE);
}

void TzqSkinFormController::RemoveWindowRegion(bool ARedraw) {
  // Only a region set by UpdateWindowRegion is removed; one the window had from elsewhere stays.
  if (!FHasRegion) return;
  FHasRegion = false;
  SetWindowRgn(Handle(), nullptr, FALSE);
  if (ARedraw) PostFullRedraw();
}

// Calls may nest, and only the outermost pair reaches the window: after two locks and one unlock
// the count is 1 and redrawing stays off. Going through CallDefaultProc bypasses this controller's
// own message handling.
void TzqSkinFormController::LockRedraw() {
  if (FLockRedrawCount++ != 0) return;
  TMessage m{WM_SETREDRAW, FALSE, 0, 0};
  CallDefaultProc(m);
}

void TzqSkinFormController::UnlockRedraw() {
  // An unlock without a matching lock is ignored, so the count cannot drop below 0.
  if (FLockRedrawCount == 0 || --FLockRedrawCount != 0) return;
  TMessage m{WM_SETREDRAW, TRUE, 0, 0};
  CallDefaultProc(m);
}

// Posting delays the redraw until the current message is finished, so it also covers whatever
// default processing paints in the meantime.
void TzqSkinFormController::PostFullRedraw() { PostMessageW(Handle(), WM_ZQSKIN_REDRAW, 0, 0); }

// Called before default processing, yet takes effect after it, because the redraw is posted.
void TzqSkinFormController::PrepareFrameRedraw() {
  if (zqCore::IsWin2K || FViewInfo->NativeBorderWidth()) PostFullRedraw();
}

void TzqSkinFormController::ShowSystemMenu(const TPoint& P) {
  PrepareFrameRedraw();
  HWND wnd = Handle();
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it, so it is passed
  // on below as WM_SYSCOMMAND. P is in screen coordinates.
  const UINT command = UINT(TrackPopupMenuEx(GetSystemMenu(wnd, FALSE), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                             P.X, P.Y, wnd, nullptr));
  PostMessageW(wnd, WM_SYSCOMMAND, command, 0);
}

void TzqSkinFormController::ApplySizeType() {
  HWND wnd = Handle();
  if (!wnd || !FViewInfo) return;
  // Reads the state from the window itself, for cases where no WM_SIZE has reported it, such as a
  // skin applied to a window that is already maximized.
  FViewInfo->SetSizeType(IsZoomed(wnd) ? SIZE_MAXIMIZED : SIZE_RESTORED);
  FViewInfo->ResetSystemMenu();
  UpdateWindowRegion();
}
