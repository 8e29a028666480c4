// The ribbon form's caption helper: layout, regions, hit tests, the system
// buttons and the buffered caption paint.
#include "ui/ribbon/form/zqRibbonFormCaptionHelper.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/ExtCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxDWMApi.h"

// Draws and runs the title bar of a form for the ribbon control that owns the helper.
// CheckWindowStates and InitWindowBorderIcons bring in the facts about the form, and Calculate
// turns them into the regions, button slots and text bounds that hit tests and painting read
// later. Sizes and the actual drawing come from the ribbon through IRibbonFormNonClientDraw. A
// hook on the ribbon's window procedure recalculates on resize and lets caption hits fall through
// to the form. Hovering and pressing change the hot and pressed icon, and each such change
// repaints the buttons through an off-screen bitmap.
QV_CLASS_IMPL(TzqRibbonFormCaptionHelper, TObject)

namespace zqRibbonFormCaptionHelper {

// The caller owns the returned region and has to delete it.
HRGN GetDCClipRegion(HDC DC) {
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn gives 1 only when the DC has a clip region. Otherwise a very large rectangle stands
  // for "unclipped", so that a later RGN_AND with it still leaves the other region whole.
  if (GetClipRgn(DC, result) != 1) SetRectRgn(result, 0, 0, 30000, 30000);
  return result;
}

// Lets the system grow an empty rectangle by the frame of the window's styles. Left and top come
// back negative, hence the signs: (-8, -31, 8, 8) becomes margins 8, 31, 8, 8. An iconic window
// has no margins.
TRect GetWindowFrameMargins(HWND Wnd) {
  if (IsIconic(Wnd)) return TRect();
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, DWORD(GetWindowLong(Wnd, GWL_STYLE)), FALSE, DWORD(GetWindowLong(Wnd, GWL_EXSTYLE)));
  return {-r.Left, -r.Top, r.Right, r.Bottom};
}

TRect GetWindowBorderMargins(HWND Wnd) {
  TRect r = GetWindowFrameMargins(Wnd);
  // AdjustWindowRectEx counts the caption into the top margin, so it is taken off here: 31 with a
  // caption of 23 leaves 8. All-zero margins are left alone, or the top would turn negative.
  if (r.Left != 0 || r.Top != 0 || r.Right != 0 || r.Bottom != 0) r.Top -= GetSystemMetrics(SM_CYCAPTION);
  return r;
}

bool IsChildOrNonAppWindow(HWND Wnd) {
  return (GetWindowLong(Wnd, GWL_STYLE) & WS_CHILD) != 0 || (GetWindowLong(Wnd, GWL_EXSTYLE) & WS_EX_APPWINDOW) == 0;
}

bool IsGlassFrameActive(const TzqRibbonFormData& AData) {
  return !AData.DontUseAero && AData.Style != fsMDIChild && AData.Handle != nullptr &&
         cxDWMApi::IsDwmCompositionActive();
}

void RefreshWindowFrame(TCustomForm* AForm) {
  if (AForm == nullptr || !AForm->HandleAllocated()) return;
  // Nothing moves or resizes; SWP_FRAMECHANGED alone makes the system send WM_NCCALCSIZE again, so
  // the form can work out its frame anew.
  SetWindowPos(AForm->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
}

void RedrawWindowFrame(TWinControl* AForm, bool AAllChildren, bool ANow) {
  if (AForm == nullptr || !AForm->HandleAllocated() || !IsWindowVisible(AForm->Handle())) return;
  AForm->Invalidate();
  UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME;
  if (AAllChildren) flags |= RDW_ALLCHILDREN;
  // With ANow the erasing and painting happen before RedrawWindow returns; without it they are
  // left to the Update call below.
  if (ANow) flags |= RDW_UPDATENOW | RDW_ERASENOW;
  RedrawWindow(AForm->Handle(), nullptr, nullptr, flags);
  if (!ANow) AForm->Update();
}

}  // namespace zqRibbonFormCaptionHelper

using namespace zqRibbonFormCaptionHelper;

namespace zqRibbonFormCaptionHelperImpl {
bool Contains(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
bool IsEmptyRect(const TRect& R) { return R.Left >= R.Right || R.Top >= R.Bottom; }
// Region B taken from A (B deleted); nothing for a 0 region.
void CombineAndDelete(HRGN A, HRGN B, int AMode) {
  if (B == nullptr) return;
  // A is changed in place and stays with the caller, while B is used up. Passing a region that is
  // still needed elsewhere as B would leave a dead handle there.
  CombineRgn(A, A, B, AMode);
  DeleteObject(B);
}
// Outside its paint the ribbon's canvas takes a window DC of its own; giving
// it back shows what was drawn at once.
void ReleaseBorrowedDC(TcxCanvas* ACanvas, bool AInPaint) {
  if (AInPaint) return;
  if (auto* c = dynamic_cast<TControlCanvas*>(ACanvas->Canvas())) c->FreeHandle();
}
// Indexed by TBorderIcon, so the entries must stay in the order of that enumeration's values.
const TzqTrackedBorderIcon kTracked[4] = {tbiSystemMenu, tbiMinimize, tbiMaximize, tbiHelp};
}  // namespace zqRibbonFormCaptionHelperImpl

TzqRibbonFormCaptionHelper::TzqRibbonFormCaptionHelper(TcxControl* AOwner) : FOwner(AOwner) {
  // The cast gives null when the owner does not implement the painter interface. Apart from
  // GetWindowColor the methods use the pointer unchecked, so an owner has to implement it.
  IRibbonFormNonClientDraw = dynamic_cast<IzqRibbonFormNonClientPainter*>(AOwner);
  FBitmap = std::make_unique<TcxBitmap32>();
  FOldWndProc = AOwner->WindowProc();
  // From here on the ribbon's messages go through WndProc below, which hands them on to the
  // procedure saved one line earlier. Saving has to come first, or the helper would call itself.
  AOwner->SetWindowProc(TWndMethod(this, &TzqRibbonFormCaptionHelper::WndProc));
}

TzqRibbonFormCaptionHelper::~TzqRibbonFormCaptionHelper() {
  StopMouseTimer();
  // Puts back the procedure saved in the constructor, so the ribbon no longer calls into an object
  // that is going away. Whatever was set as window procedure in between is replaced as well, so
  // later hooks must be taken off before this one.
  FOwner->SetWindowProc(FOldWndProc);
  DestroyRegions();
}

// Guards the mouse and paint entry points: while the ribbon is loading or has no window, they do
// nothing.
bool TzqRibbonFormCaptionHelper::IsReady() { return FOwner->HandleAllocated() && !FOwner->IsLoading(); }

bool TzqRibbonFormCaptionHelper::HasGlass() const { return IsGlassFrameActive(FFormData); }

bool TzqRibbonFormCaptionHelper::IsApplicationMenuDropped() {
  return IRibbonFormNonClientDraw->IsApplicationMenuDropped();
}

// ---- forwarded questions ----------------------------------------------------------------------

void TzqRibbonFormCaptionHelper::CaptionChanged() { IRibbonFormNonClientDraw->CaptionChanged(); }
void TzqRibbonFormCaptionHelper::RibbonFormResized() { IRibbonFormNonClientDraw->RibbonFormResized(); }
void TzqRibbonFormCaptionHelper::UpdateNonClientArea() { IRibbonFormNonClientDraw->UpdateNonClientArea(); }
Integer TzqRibbonFormCaptionHelper::GetCaptionAreaExtention() {
  return IRibbonFormNonClientDraw->GetCaptionAreaExtention();
}
TCaption TzqRibbonFormCaptionHelper::GetTaskbarCaption() { return IRibbonFormNonClientDraw->GetTaskbarCaption(); }
TRect TzqRibbonFormCaptionHelper::GetWindowBordersWidth() { return IRibbonFormNonClientDraw->GetWindowBordersWidth(); }

Integer TzqRibbonFormCaptionHelper::GetWindowCaptionHeight() {
  // A minimized window is all caption, so its full height counts.
  if (FFormData.Handle && IsMinimized()) return FFormData.Bounds.Height();
  return IRibbonFormNonClientDraw->GetCaptionHeight();
}

HRGN TzqRibbonFormCaptionHelper::GetApplicationButtonRegion() {
  // A null region means "nothing to cut out", which CombineAndDelete accepts. Otherwise the caller
  // gets a region it must delete; CalculateRegions does so by passing it straight to
  // CombineAndDelete. The two getters below follow the same rule.
  if (!FFormData.Handle || IsMinimized()) return nullptr;
  return IRibbonFormNonClientDraw->GetApplicationButtonRegion();
}

HRGN TzqRibbonFormCaptionHelper::GetContextsRegion() {
  if (!FFormData.Handle || IsMinimized()) return nullptr;
  return IRibbonFormNonClientDraw->GetContextsRegion();
}

HRGN TzqRibbonFormCaptionHelper::GetCaptionExtensionRegion() {
  if (!FFormData.Handle || IsMinimized()) return nullptr;
  return IRibbonFormNonClientDraw->GetCaptionExtensionRegion();
}

void TzqRibbonFormCaptionHelper::GetDesignInfo(Integer& ALoadedHeight, Integer& ACurrentHeight) {
  ALoadedHeight = IRibbonFormNonClientDraw->GetRibbonLoadedHeight();
  ACurrentHeight = FOwner->Height();
}

TColor TzqRibbonFormCaptionHelper::GetWindowColor() {
  if (IRibbonFormNonClientDraw) return IRibbonFormNonClientDraw->GetWindowColor();
  if (auto* form = dynamic_cast<TCustomForm*>(FOwner->Owner())) return form->Color();
  return clBtnFace;
}

bool TzqRibbonFormCaptionHelper::IsTopmostControl(TControl* AControl) { return AControl == FOwner; }

// ---- geometry ---------------------------------------------------------------------------------

TRect TzqRibbonFormCaptionHelper::GetFormClientBounds() {
  if (!FFormData.Handle) return FOwner->GetClientRect();
  // A minimized form has no useful client area, so its window bounds stand in, shortened on the
  // right by the left border's width to keep the buttons off the edge.
  if (IsMinimized()) {
    TRect r = FFormData.Bounds;
    r.Right -= GetWindowBordersWidth().Left;
    return r;
  }
  RECT r{};
  if (!GetClientRect(FFormData.Handle, &r)) return TRect();
  return r;
}

TPoint TzqRibbonFormCaptionHelper::WindowToRibbon(const TPoint& P) {
  // Takes off the left and top border, the same shift CalculateRegions applies to the draw region.
  const TRect b = GetWindowBordersWidth();
  return {P.X - b.Left, P.Y - b.Top};
}

TPoint TzqRibbonFormCaptionHelper::ScreenToRibbon(const TPoint& P) {
  TPoint r = P;
  // Without a window there is nothing to map against, and the point comes back in screen
  // coordinates unchanged.
  if (FOwner->HandleAllocated()) ScreenToClient(FOwner->Handle(), &r);
  return r;
}

TRect TzqRibbonFormCaptionHelper::GetWindowCaptionBounds() {
  TRect r = FOwner->GetClientRect();
  if (FFormData.Handle) {
    r = FFormData.Bounds;
    // State 2 is the one in which the maximize button restores. The bounds are then moved in by
    // the border margins on the left, top and right; the bottom is set below from the caption
    // height anyway.
    if (FFormData.State == 2) {
      const TRect m = GetWindowBorderMargins(FFormData.Handle);
      r.Left += m.Left;
      r.Top += m.Top;
      r.Right -= m.Right;
    }
  }
  r.Bottom = r.Top + GetWindowCaptionHeight();
  return r;
}

HRGN TzqRibbonFormCaptionHelper::GetWindowCaptionRegion() {
  if (!FFormData.Handle) return nullptr;
  const TRect& b = FFormData.Bounds;
  return CreateRectRgn(b.Left, b.Top, b.Right, b.Top + GetWindowCaptionHeight());
}

void TzqRibbonFormCaptionHelper::DestroyRegions() {
  for (HRGN& rgn : FFormCaptionRegions) {
    if (rgn) DeleteObject(rgn);
    rgn = nullptr;
  }
}

void TzqRibbonFormCaptionHelper::CalculateRegions() {
  // Frees the old handles first, since the array owns its regions and they are about to be
  // overwritten. Index 0 is the caption in window coordinates, 1 the part to draw and 2 the part
  // that answers hit tests. Without a form handle all three stay null, and the users of the
  // regions check for that.
  DestroyRegions();
  FFormCaptionRegions[0] = GetWindowCaptionRegion();
  if (!FFormCaptionRegions[0]) return;
  HRGN draw = CreateRectRgn(0, 0, 0, 0);
  // Works on a copy, so that region 0 keeps the full caption.
  CombineRgn(draw, FFormCaptionRegions[0], nullptr, RGN_COPY);
  RECT wr{};
  if (FFormData.Handle && FFormData.State != 2 && GetWindowRect(FFormData.Handle, &wr)) {
    const TRect b = GetWindowBordersWidth();
    const Integer h = GetWindowCaptionHeight(), w = wr.Right - wr.Left;
    // Cuts off the side borders and then moves the rest into the ribbon's coordinates. With a
    // window 800 wide, side borders of 8 and no top border, 0..800 becomes 8..792 and after the
    // shift 0..784. The cuts must come before the shift because they are given in window
    // coordinates.
    zqRibbonFormCaptionHelperImpl::CombineAndDelete(draw, CreateRectRgn(0, 0, b.Left, h), RGN_DIFF);
    zqRibbonFormCaptionHelperImpl::CombineAndDelete(draw, CreateRectRgn(w - b.Right, 0, w, h), RGN_DIFF);
    OffsetRgn(draw, -b.Left, -b.Top);
  }
  FFormCaptionRegions[1] = draw;
  HRGN hit = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(hit, draw, nullptr, RGN_COPY);
  // The application button and the contexts lie in the caption but need the mouse themselves, so
  // they are cut out of the hit region. The extension is added last, so it counts as caption even
  // where it overlaps them.
  zqRibbonFormCaptionHelperImpl::CombineAndDelete(hit, GetApplicationButtonRegion(), RGN_DIFF);
  zqRibbonFormCaptionHelperImpl::CombineAndDelete(hit, GetContextsRegion(), RGN_DIFF);
  zqRibbonFormCaptionHelperImpl::CombineAndDelete(hit, GetCaptionExtensionRegion(), RGN_OR);
  FFormCaptionRegions[2] = hit;
}

void TzqRibbonFormCaptionHelper::Calculate() {
  const HWND wnd = FFormData.Handle;
  // An iconic window is skipped unless it is a child or lacks WS_EX_APPWINDOW; such a window still
  // shows a caption of its own when minimized. The earlier results stay in place when this
  // returns.
  if (!wnd || (IsIconic(wnd) && !IsChildOrNonAppWindow(wnd))) return;
  ++FCalculateCount;
  CalculateRegions();
  if (IsMinimized()) {
    FFormCaptionDrawBounds = FFormData.Bounds;
  } else {
    const TRect b = GetWindowBordersWidth();
    const TRect c = GetFormClientBounds();
    // Widened by the borders, so the ribbon can draw the caption as one piece across them. A
    // client area of 0..784 with borders of 8 gives -8..792, a width of 800. The bottom is only a
    // placeholder until the next line.
    FFormCaptionDrawBounds = {c.Left - b.Left, c.Top - b.Top, c.Right + b.Right, 0};
    FFormCaptionDrawBounds.Bottom = FFormCaptionDrawBounds.Top + GetWindowCaptionHeight();
  }
  FBitmap->SetSize(FFormCaptionDrawBounds.Width(), GetWindowCaptionHeight());
  // The text bounds must come last: they begin at the system menu icon's right edge and end at the
  // left edge of the button area.
  CalculateBorderIcons();
  CalculateSysMenu();
  CalculateTextBounds();
}

void TzqRibbonFormCaptionHelper::CalculateBorderIcons() {
  // Under glass only the total area is fetched, and it keeps its old value if the call fails. The
  // single slots are not worked out, as DrawBorderIcons and MouseDown return early in that case.
  if (HasGlass()) {
    RECT r{};
    if (FFormData.Handle && cxDWMApi::DwmGetWindowAttribute &&
        cxDWMApi::DwmGetWindowAttribute(FFormData.Handle, 5, &r, sizeof(r)) == S_OK) {
      const Integer shift = GetWindowBorderMargins(FFormData.Handle).Right;
      FBorderIconsArea = {r.Left - shift, r.Top, r.Right - shift, r.Bottom};
    }
    return;
  }
  const bool small = !FFormData.Handle || FFormData.Border == bsToolWindow || FFormData.Border == bsSizeToolWin;
  const Integer cx = GetSystemMetrics(small ? SM_CXSMSIZE : SM_CXSIZE);
  const Integer cy = GetSystemMetrics(small ? SM_CYSMSIZE : SM_CYSIZE);
  const Integer d = GetWindowCaptionHeight() - cy;
  const TRect client = GetFormClientBounds();
  // Centres the button and gives an odd spare pixel to the top: a caption of 30 and a button of 23
  // leave 7, so the top is 4 and the bottom 27.
  const Integer top = d - d / 2;
  TRect slot{client.Right - cx, top, client.Right, top + cy};
  if (FFormData.Handle && IsMinimized()) --slot.Bottom;
  // The area starts as one slot, even if no icon is present, and grows leftwards with each icon
  // found.
  FBorderIconsArea = slot;
  // Slots are dealt out from the right edge in this order, so close is outermost. A missing icon
  // gets an empty rectangle and takes no space. With a right edge of 784, a width of 30 and no
  // help icon, close gets 754..784, maximize 724..754 and minimize 694..724.
  for (TBorderIcon icon : {biSystemMenu, biHelp, biMaximize, biMinimize}) {
    if (!FBorderIcons.Contains(icon)) {
      FBorderIconBounds[icon] = TRect();
      continue;
    }
    FBorderIconBounds[icon] = slot;
    FBorderIconsArea.Left = slot.Left;
    slot.Left -= cx;
    slot.Right -= cx;
  }
}

TRect TzqRibbonFormCaptionHelper::GetWindowSystemMenuBounds() {
  const TRect m = GetWindowBorderMargins(FFormData.Handle);
  if (HasGlass()) return {0, m.Top, GetSystemMetrics(SM_CYCAPTION), m.Top + GetSystemMetrics(SM_CYCAPTION)};
  return {0, m.Top, GetSystemMetrics(SM_CYSIZE) + 2, GetWindowCaptionHeight() - 2};
}

void TzqRibbonFormCaptionHelper::CalculateSysMenu() {
  // Cleared before the checks, so a form without a system menu or with another border style gets
  // empty rectangles. Hit tests then never match, and the caption text starts at 0.
  FSysMenuBounds = TRect();
  FSysMenuIconBounds = TRect();
  if (!FFormData.Handle || !(GetWindowLong(FFormData.Handle, GWL_STYLE) & WS_SYSMENU) ||
      (FFormData.Border != bsSingle && FFormData.Border != bsSizeable))
    return;
  const Integer size = GetSystemMetrics(SM_CYSMICON);
  FSysMenuBounds = GetWindowSystemMenuBounds();
  const TRect q = IRibbonFormNonClientDraw->GetQuickAccessToolbarBounds();
  // The icon is centred on the quick access toolbar when there is one: a toolbar from 4 to 26 and
  // an icon of 16 give a top of 7. Otherwise it is centred in the system menu bounds below the top
  // border.
  const Integer top = !zqRibbonFormCaptionHelperImpl::IsEmptyRect(q)
                          ? (q.Top + q.Bottom - size) / 2
                          : GetWindowBorderMargins(FFormData.Handle).Top + (FSysMenuBounds.Height() - size) / 2 - 2;
  FSysMenuIconBounds = {2, top, 2 + size, top + size};
  if (IsMinimized()) FSysMenuIconBounds = {6, top + 4, 6 + size, top + 4 + size};
}

void TzqRibbonFormCaptionHelper::CalculateTextBounds() {
  FTextBounds = GetFormClientBounds();
  FTextBounds.Top += 1;
  FTextBounds.Left = FSysMenuIconBounds.Right;
  FTextBounds.Bottom = GetWindowCaptionHeight();
  // The button area is at least one slot wide even without icons, so it limits the text only when
  // there are icons.
  if (!FBorderIcons.Empty()) FTextBounds.Right = FBorderIconsArea.Left;
}

// Builds the rounded outline in window coordinates from the form's current window rectangle. Null
// means that there is no form window to shape.
HRGN TzqRibbonFormCaptionHelper::GetWindowRegion() {
  auto* form = dynamic_cast<TCustomForm*>(FOwner->Owner());
  RECT wr{};
  if (!form || !form->HandleAllocated() || !GetWindowRect(form->Handle(), &wr)) return nullptr;
  // One more than the window's size, because the right and bottom edges given to a region are not
  // part of it.
  const Integer w = wr.Right - wr.Left + 1, h = wr.Bottom - wr.Top + 1;
  const Byte border = FFormData.Border;
  if (border != bsSingle && border != bsDialog && border != bsToolWindow && FFormData.Style != fsMDIChild &&
      !IsMinimized())
    return CreateRoundRectRgn(0, 0, w, h, 9, 9);
  // For these borders, MDI children and minimized forms only the top corners are rounded. A
  // rounded strip 18 high is joined with a plain rectangle starting at 9, which covers the strip's
  // lower corners and runs down to the square bottom.
  HRGN result = CreateRoundRectRgn(0, 0, w, 18, 9, 9);
  zqRibbonFormCaptionHelperImpl::CombineAndDelete(result, CreateRectRgn(0, 9, w, h), RGN_OR);
  return result;
}

// ---- window facts -----------------------------------------------------------------------------

void TzqRibbonFormCaptionHelper::CheckWindowStates(const TzqRibbonFormData& AFormData) {
  // Equal data returns at once, which saves rebuilding the regions and the bitmap. The new data
  // must be stored before Calculate, as every step of it reads FFormData.
  if (AFormData == FFormData) return;
  FFormData = AFormData;
  Calculate();
}

void TzqRibbonFormCaptionHelper::InitWindowBorderIcons(const TBorderIcons& AIcons) {
  FBorderIcons = AIcons;
  // The set of buttons may have changed, so a hot or pressed mark could refer to one that is gone.
  FHotBorderIcon = tbiNone;
  FPressedBorderIcon = tbiNone;
  Calculate();
}

void TzqRibbonFormCaptionHelper::CancelMode() {
  FWasCapture = false;
  if (FPressedBorderIcon == tbiNone) return;
  FPressedBorderIcon = tbiNone;
  // Repaints only if a button was down, as otherwise nothing on screen changes.
  RepaintBorderIcons();
}

// ---- hit tests --------------------------------------------------------------------------------

void TzqRibbonFormCaptionHelper::GetWindowCaptionHitTest(TMessage& Message) {
  // Caption is the default answer, which the system menu and the buttons below override.
  Message.Result = HTCAPTION;
  const TPoint p = ScreenToRibbon(Message.Pos());
  if (zqRibbonFormCaptionHelperImpl::Contains(FBorderIconsArea, p)) {
    // Once the mouse has left the window no further hit test arrives to clear the highlight, so
    // the timer watches the cursor from here on.
    StartMouseTimer();
    for (TBorderIcon icon : {biSystemMenu, biMinimize, biMaximize, biHelp}) {
      if (!FBorderIcons.Contains(icon) || !zqRibbonFormCaptionHelperImpl::Contains(FBorderIconBounds[icon], p))
        continue;
      SetHotBorderIcon(zqRibbonFormCaptionHelperImpl::kTracked[icon]);
      // Keeps the system from treating a press on a button as the start of a caption drag. The
      // early return also keeps the hot icon just set from being cleared at the end.
      Message.Result = HTNOWHERE;
      return;
    }
  }
  if (zqRibbonFormCaptionHelperImpl::Contains(FSysMenuBounds, p)) Message.Result = HTSYSMENU;
  SetHotBorderIcon(tbiNone);
}

bool TzqRibbonFormCaptionHelper::IsInCaptionArea(Integer X, Integer Y) {
  if (!FFormCaptionRegions[0] || !IsReady()) return false;
  // Minimized, the whole window is caption, so the point need not be tested against a region.
  if (IsMinimized()) return true;
  const TPoint p = ScreenToRibbon({X, Y});
  return FFormCaptionRegions[2] && PtInRegion(FFormCaptionRegions[2], p.X, p.Y);
}

void TzqRibbonFormCaptionHelper::SetHotBorderIcon(TzqTrackedBorderIcon AValue) {
  // Hit tests come with every mouse move; without this check each one would repaint the buttons.
  if (FHotBorderIcon == AValue) return;
  FHotBorderIcon = AValue;
  RepaintBorderIcons();
}

// ---- the buttons ------------------------------------------------------------------------------

bool TzqRibbonFormCaptionHelper::MouseDown(const TPoint& P, TMouseButton AButton) {
  if (!IsReady() || AButton != mbLeft || HasGlass()) return false;
  const TPoint p = ScreenToRibbon(P);
  if (!zqRibbonFormCaptionHelperImpl::Contains(FBorderIconsArea, p)) return false;
  for (TBorderIcon icon : {biSystemMenu, biMinimize, biMaximize, biHelp}) {
    if (!FBorderIcons.Contains(icon) || !zqRibbonFormCaptionHelperImpl::Contains(FBorderIconBounds[icon], p)) continue;
    FPressedBorderIcon = zqRibbonFormCaptionHelperImpl::kTracked[icon];
    RepaintBorderIcons();
    // The capture brings the release to the form even when the mouse has left the button by then,
    // so the pressed mark can be cleared.
    SetCapture(FFormData.Handle);
    FWasCapture = true;
    return true;
  }
  return false;
}

bool TzqRibbonFormCaptionHelper::MouseUp(const TPoint& P, TMouseButton AButton) {
  if (!IsReady()) return false;
  const TPoint p = ScreenToRibbon(P);
  bool result = false;
  if (AButton == mbLeft) {
    if (!HasGlass() && zqRibbonFormCaptionHelperImpl::Contains(FBorderIconsArea, p) && FPressedBorderIcon != tbiNone) {
      // The release counts as handled even if it lands on another button; the command below goes
      // out only when it is the button that was pressed.
      result = true;
      TzqTrackedBorderIcon under = tbiNone;
      for (TBorderIcon icon : {biSystemMenu, biMinimize, biMaximize, biHelp})
        if (FBorderIcons.Contains(icon) && zqRibbonFormCaptionHelperImpl::Contains(FBorderIconBounds[icon], p)) {
          under = zqRibbonFormCaptionHelperImpl::kTracked[icon];
          break;
        }
      if (under == FPressedBorderIcon) {
        WPARAM command = 0;
        switch (under) {
          case tbiSystemMenu: command = SC_CLOSE; break;
          case tbiMinimize: command = IsMinimized() ? SC_RESTORE : SC_MINIMIZE; break;
          case tbiMaximize: command = FFormData.State == 2 ? SC_RESTORE : SC_MAXIMIZE; break;
          case tbiHelp: command = SC_CONTEXTHELP; break;
          case tbiNone: break;
        }
        // Posted rather than sent, so the pressed mark is cleared and the capture released before
        // the form closes or changes its size.
        PostMessage(FFormData.Handle, WM_SYSCOMMAND, command, 0);
      }
      FPressedBorderIcon = tbiNone;
      RepaintBorderIcons();
    }
    if (FWasCapture && GetCapture() == FFormData.Handle) ReleaseCapture();
  } else if (AButton == mbRight) {
    const LONG style = GetWindowLong(FFormData.Handle, GWL_STYLE);
    // A right click on the buttons is ignored, and so is one on a child window or a form without a
    // system menu.
    if (!zqRibbonFormCaptionHelperImpl::Contains(FBorderIconsArea, p) && (style & WS_SYSMENU) && !(style & WS_CHILD)) {
      SendMessage(FFormData.Handle, WM_APP + 0xD0, 0, 0);
      result = true;
    }
  }
  return result;
}

TzqBorderIconState TzqRibbonFormCaptionHelper::GetButtonState(TBorderIcon AIcon) const {
  const TzqTrackedBorderIcon tracked = zqRibbonFormCaptionHelperImpl::kTracked[AIcon];
  // An inactive form shows no pressed look, only hot or not.
  if (!FFormData.Active) return tracked == FHotBorderIcon ? bisHotInactive : bisInactive;
  if (FPressedBorderIcon == tbiNone) return tracked == FHotBorderIcon ? bisHot : bisNormal;
  // While a button is held, no other lights up, and the held one looks pressed only as long as the
  // mouse is over it. Press close and slide onto maximize, and both are drawn normal.
  return tracked == FPressedBorderIcon && tracked == FHotBorderIcon ? bisPressed : bisNormal;
}

TzqBorderDrawIcon TzqRibbonFormCaptionHelper::GetButtonKind(TBorderIcon AIcon) const {
  switch (AIcon) {
    case biSystemMenu: return bdiClose;
    case biMinimize: return IsMinimized() ? bdiRestore : bdiMinimize;
    case biMaximize: return FFormData.State == 2 ? bdiRestore : bdiMaximize;
    default: return bdiHelp;
  }
}

void TzqRibbonFormCaptionHelper::DrawBorderIcons(TcxCanvas* ACanvas) {
  if (HasGlass()) return;
  for (TBorderIcon icon : {biSystemMenu, biMinimize, biMaximize, biHelp})
    if (FBorderIcons.Contains(icon))
      IRibbonFormNonClientDraw->DrawRibbonFormBorderIcon(ACanvas, FBorderIconBounds[icon], GetButtonKind(icon),
                                                         GetButtonState(icon));
}

void TzqRibbonFormCaptionHelper::RepaintBorderIcons() {
  if (!IsReady() || HasGlass()) return;
  if (IsMinimized()) {
    // The ribbon's own canvas does not cover a minimized form, so a DC for the whole form window
    // is used.
    HDC dc = GetDCEx(FFormData.Handle, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
    if (!dc) return;
    TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
    canvas->BeginPaint(dc);
    canvas->Canvas()->Lock();
    auto done = ScopeExit([&] {
      canvas->Canvas()->Unlock();
      canvas->EndPaint();
      ReleaseDC(FFormData.Handle, dc);
    });
    // BufferedCaptionPaint draws the full caption, but with this clip only the button area reaches
    // the screen.
    canvas->SetClipRegion(new TcxRegion(FBorderIconsArea), roSet);
    BufferedCaptionPaint(canvas, String());
    return;
  }
  TcxCanvas* canvas = FOwner->GetActiveCanvas();
  canvas->Canvas()->Lock();
  auto done = ScopeExit([&] {
    canvas->Canvas()->Unlock();
    zqRibbonFormCaptionHelperImpl::ReleaseBorrowedDC(canvas, false);
  });
  canvas->SaveClipRegion();
  // Guards run in reverse order: the clip region is restored first, and only then is the canvas
  // unlocked and its DC given back.
  auto restore = ScopeExit([&] { canvas->RestoreClipRegion(); });
  canvas->SetClipRegion(new TcxRegion(FBorderIconsArea), roSet);
  BufferedCaptionPaint(canvas, String());
}

// ---- the hover timer --------------------------------------------------------------------------

void TzqRibbonFormCaptionHelper::StartMouseTimer() {
  if (FMouseTimer) return;
  // The null owner leaves the helper as the only one to free the timer. An existing timer doubles
  // as the sign that it is running, so repeated hit tests do not start a second one.
  FMouseTimer = std::make_unique<TTimer>(nullptr);
  FMouseTimer->SetInterval(20);
  FMouseTimer->SetOnTimer(TNotifyEvent(this, &TzqRibbonFormCaptionHelper::MouseTimerHandler));
}

void TzqRibbonFormCaptionHelper::StopMouseTimer() { FMouseTimer.reset(); }

void TzqRibbonFormCaptionHelper::MouseTimerHandler(TObject*) {
  const HWND wnd = FFormData.Handle;
  if (!wnd || !IsWindow(wnd) || !IsReady()) {
    StopMouseTimer();
    return;
  }
  const TPoint screen = cxControls::ReadCursorPosition();
  TPoint client = screen;
  cxControls::MapPointBetweenWindows(nullptr, wnd, client);
  bool left = !zqRibbonFormCaptionHelperImpl::Contains(FBorderIconsArea, client);
  if (!left) {
    // Being inside the area is not enough, since something else may cover it. Minimized, the form
    // itself must be the window under the cursor; otherwise it must be the ribbon among the form's
    // children.
    if (IsMinimized())
      left = WindowFromPoint(screen) != wnd;
    else
      left = RealChildWindowFromPoint(wnd, client) != FOwner->Handle();
  }
  if (!left) return;
  FHotBorderIcon = tbiNone;
  StopMouseTimer();
  RepaintBorderIcons();
}

// ---- painting ---------------------------------------------------------------------------------

void TzqRibbonFormCaptionHelper::BufferedCaptionPaint(TcxCanvas* ACanvas, const TCaption& ACaption) {
  // Draws caption and buttons into FBitmap and copies the result in one go, so no half-drawn state
  // shows. The bitmap's size comes from Calculate, which therefore has to run before this. The
  // DC's clip is put back on return.
  HDC dc = ACanvas->Handle();
  const int saved = ::SaveDC(dc);
  auto restore = ScopeExit([&] { ::RestoreDC(dc, saved); });
  FBitmap->Clear();
  IRibbonFormNonClientDraw->DrawRibbonFormCaption(FBitmap->cxCanvas(), FFormCaptionDrawBounds, FFormData, ACaption);
  DrawBorderIcons(FBitmap->cxCanvas());
  if (!IsMinimized() && FFormCaptionRegions[1]) {
    // Narrows the clip already set on the DC instead of replacing it, so a caller's limit to the
    // button area still holds.
    HRGN clip = GetDCClipRegion(dc);
    HRGN draw = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(draw, FFormCaptionRegions[1], nullptr, RGN_COPY);
    const TPoint o = ACanvas->DCOrigin();
    // Clip regions are in device coordinates, while the draw region is in the ribbon's, so the
    // canvas origin is added to a copy; the stored region must not move.
    OffsetRgn(draw, o.X, o.Y);
    CombineRgn(clip, clip, draw, RGN_AND);
    SelectClipRgn(dc, clip);
    DeleteObject(draw);
    DeleteObject(clip);
  }
  BitBlt(dc, 0, 0, FBitmap->Width(), FBitmap->Height(), FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TzqRibbonFormCaptionHelper::DrawWindowCaption(TcxCanvas* ACanvas, const TCaption& ACaption) {
  if (!IsReady()) return;
  TcxCanvas* target = nullptr;
  // Inside the ribbon's WM_PAINT, or under glass, the caption is drawn straight onto the ribbon's
  // canvas. In the other cases it goes through the bitmap, and a minimized form needs the canvas
  // passed in or nothing is drawn.
  if (FIsClientDrawing || HasGlass()) {
    target = FOwner->Canvas();
    target->SaveDC();
    auto restore = ScopeExit([&] { target->RestoreDC(); });
    if (FFormCaptionRegions[1]) SelectClipRgn(target->Handle(), FFormCaptionRegions[1]);
    IRibbonFormNonClientDraw->DrawRibbonFormCaption(target, FFormCaptionDrawBounds, FFormData, ACaption);
    DrawBorderIcons(target);
  } else if (IsMinimized()) {
    if (ACanvas) BufferedCaptionPaint(ACanvas, ACaption);
    return;
  } else {
    target = FOwner->GetActiveCanvas();
    BufferedCaptionPaint(target, ACaption);
  }
  // Inside WM_PAINT the DC belongs to the running paint and must be kept; outside it the borrowed
  // one is returned on leaving.
  auto release = ScopeExit([&] { zqRibbonFormCaptionHelperImpl::ReleaseBorrowedDC(target, FIsClientDrawing); });
  if (FFormCaptionRegions[1]) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(r, FFormCaptionRegions[1], nullptr, RGN_COPY);
    const TPoint o = target->DCOrigin();
    OffsetRgn(r, o.X, o.Y);
    // Takes the finished caption out of the clip, so that the rest of the ribbon's painting cannot
    // draw over it.
    ExtSelectClipRgn(target->Handle(), r, RGN_DIFF);
    DeleteObject(r);
  }
}

void TzqRibbonFormCaptionHelper::DrawWindowBorders(TcxCanvas* ACanvas) {
  IRibbonFormNonClientDraw->DrawRibbonFormBorders(ACanvas, FFormData, GetWindowBordersWidth());
}

void TzqRibbonFormCaptionHelper::UpdateCaptionArea(TcxCanvas* ACanvas) {
  if (ACanvas)
    BufferedCaptionPaint(ACanvas, String());
  else
    DrawWindowCaption(nullptr, String());
}

// ---- the hook ---------------------------------------------------------------------------------

void TzqRibbonFormCaptionHelper::WndProc(TMessage& Message) {
  // In the designer the ribbon must act as an ordinary control, so nothing is intercepted.
  if (FOwner->IsDesigning()) {
    FOldWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_SIZE:
      // Runs before the ribbon's own handling, so that code already finds regions and bounds for
      // the new size.
      Calculate();
      FOldWndProc(Message);
      break;
    case WM_PAINT: {
      // Tells DrawWindowCaption that a paint is under way. The guard clears the flag even if the
      // ribbon's painting throws.
      FIsClientDrawing = true;
      auto done = ScopeExit([&] { FIsClientDrawing = false; });
      FOldWndProc(Message);
      break;
    }
    // Reports the background as erased without doing it, which avoids a flash before the ribbon
    // paints itself.
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_SHOWWINDOW:
      // The mouse may be elsewhere when the window appears again, so no button keeps its highlight
      // over a hide or show.
      FHotBorderIcon = tbiNone;
      FPressedBorderIcon = tbiNone;
      if (Message.WParam != 0) Calculate();
      FOldWndProc(Message);
      break;
    case WM_NCHITTEST: {
      // The caption part of the ribbon is the form's title bar: the form
      // underneath answers for it, unless someone holds the mouse.
      const TPoint p = ScreenToRibbon(Message.Pos());
      // HTTRANSPARENT makes the system ask the window beneath, here the form. With the mouse
      // captured the ribbon's own procedure answers.
      if (FFormCaptionRegions[2] && GetCapture() == nullptr && PtInRegion(FFormCaptionRegions[2], p.X, p.Y))
        Message.Result = HTTRANSPARENT;
      else
        FOldWndProc(Message);
      break;
    }
    default: FOldWndProc(Message);
  }
}
