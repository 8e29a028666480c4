/*
 * Implements the window that shows a set of item links as a bar, together with the record of its
 * laid-out controls and separators. The links supply item controls when the window handle is made,
 * the layout gives the links rectangles, and hit testing, painting and mouse handling all look
 * those rectangles up. Mouse and key messages end in a selected link, which is shared with the
 * manager, and bars opened from one another form a parent and child chain that closes upwards.
 * Handlers called on the way may free a bar or its controls, so the methods hold a weak link to
 * the bar and test it before touching a member again. Controls have to be made after the window
 * and destroyed before it, and layout has to follow the making of the controls.
 */
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarWinControls.h"

#include <algorithm>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarActivation.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarShadow.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqFading.h"

// ---- TCustomzqBarControlViewInfo -----------------------------------------------------------------

QV_CLASS_IMPL(TCustomzqBarControlViewInfo, TObject)

void TCustomzqBarControlViewInfo::ResetLayout() {
  // Separator records hold pointers to item controls, so the two lists are emptied together; a
  // separator kept from the old layout could match a control that is no longer listed.
  FItemControlViewInfos.Clear();
  FSeparatorsData.clear();
}

TzqBarItemControl* TCustomzqBarControlViewInfo::GetItemControlViewInfo(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FItemControlViewInfos.Count()
             ? static_cast<TzqBarItemControl*>(FItemControlViewInfos.Items(AIndex))
             : nullptr;
}

// An index out of range gives a default record instead of an error, so a caller that needs to tell
// the two apart has to check SeparatorCount first.
TzqBarSeparatorInfo TCustomzqBarControlViewInfo::GetSeparatorInfo(Integer AIndex) const {
  return AIndex >= 0 && AIndex < SeparatorCount() ? FSeparatorsData[size_t(AIndex)] : TzqBarSeparatorInfo{};
}

// Replaces only the rectangle and the kind. The control the separator belongs to stays the one
// given to AppendSeparatorInfo, so IsAssociatedWithSeparator keeps finding it. An index out of
// range changes nothing.
void TCustomzqBarControlViewInfo::SetSeparatorInfo(Integer AIndex, const TzqBarSeparatorInfo& AInfo) {
  if (AIndex < 0 || AIndex >= SeparatorCount()) return;
  FSeparatorsData[size_t(AIndex)].Bounds = AInfo.Bounds;
  FSeparatorsData[size_t(AIndex)].Kind = AInfo.Kind;
}

// Gives the first separator whose associated control matches. AIndex is written only on success,
// so the caller sets its own start value, as GetDropTarget does with -1.
bool TCustomzqBarControlViewInfo::IsAssociatedWithSeparator(TzqBarItemControl* AControl, Integer& AIndex) const {
  for (size_t i = 0; i < FSeparatorsData.size(); ++i)
    if (FSeparatorsData[i].AssociatedItemControl == AControl) {
      AIndex = Integer(i);
      return true;
    }
  return false;
}

void TCustomzqBarControlViewInfo::AppendSeparatorInfo(const TRect& ABounds, TzqBarSeparatorKind AKind,
                                                      TzqBarItemControl* AControl) {
  FSeparatorsData.push_back({AControl, ABounds, AKind});
}

// ---- TCustomzqBarControl -------------------------------------------------------------------------

QV_CLASS_IMPL(TCustomzqBarControl, TCustomControl)

TCustomzqBarControl::TCustomzqBarControl(TComponent* AOwner)
    : TCustomControl(AOwner), FCanvas(new TcxCanvas(Canvas())), FBackgroundTempBitmap(new TBitmap) {
  // The internal objects are no overridable step: a constructor cannot reach
  // a descendant's override. What depends on the descendant is made on first
  // use instead: the view info of its class, the shadow when its painter
  // gives the window one.
  zqBar::AddLiveBarControl(this);
  // The window takes the mouse itself, only for the presses that need it.
  TControlStyle style = ControlStyle();
  style.Exclude(csCaptureMouse);
  SetControlStyle(style);
  UpdateDoubleClicks();
  SetColor(clBtnFace);
  SetVisible(false);
  SetBounds(100, 100, 50, 30);
}

// The order matters: the manager lets go of the bar first, then the listeners hear of it, then the
// window and its controls go, and the links are released last because the earlier steps still walk
// through them.
TCustomzqBarControl::~TCustomzqBarControl() {
  // A destructor no longer reaches a descendant's overrides: the destroying
  // steps below run as this class has them, a descendant does its own part
  // in its own destructor (before this one), and OnDestroy reaches every
  // listener.
  BeforeDestruction();
  TzqBarManager* manager = BarManager();
  if (manager) {
    manager->StopMouseTracking(this);
    if (manager->FocusedBarControl() == this) manager->SetFocusedBarControl(nullptr);
    manager->ForgetHintObject(this);
    manager->ForgetChangedSubMenuControl(this);
  }
  DoDestroy();
  // Tested before the controls are destroyed, since ContainsItemControl looks the selected control
  // up among the links. Later the manager would be left holding a control that no longer exists.
  if (manager && manager->SelectedItem() && FItemLinks && ContainsItemControl(manager->SelectedItem())) {
    manager->SetSelectedItem(nullptr);
    manager->HideHint();
  }
  // Destroying the handle runs DestroyWindowHandle, which destroys the controls as well. The
  // separate call after it covers a bar whose window was not there; for the other case it finds
  // nothing more to do than repeat the clean-up on links without controls.
  if (HandleAllocated()) DestroyHandle();
  DoDestroyControls();
  // Links may have been handed to another bar in the meantime, so they are detached only while
  // they still name this one.
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  DestroyingBar();
  zqBar::RemoveLiveBarControl(this);
  ResetLinksToObject(this);
  FViewInfo.reset();
  FState.Include(bsDestroyed);
}

// Sets bsDestroying before anything else, because the lazy getters and the paint and selection
// methods test it and must not build or touch anything from here on. The child bar goes first,
// then this bar takes itself out of its parent.
void TCustomzqBarControl::BeforeDestruction() {
  FState.Include(bsDestroying);
  zqBar::ReleaseBarAccessibilityHelper(FIAccessibilityHelper);
  if (FChildBar && !FChildBar->FState.Contains(bsDestroying)) {
    // The pointer is cleared before the delete. The child's own BeforeDestruction then finds that
    // it is not its parent's child any more and skips ChildBarNotification on a bar that is itself
    // being destroyed.
    TCustomzqBarControl* child = FChildBar;
    FChildBar = nullptr;
    delete child;
  }
  if (FParentBar && FParentBar->FChildBar == this) {
    FParentBar->FChildBar = nullptr;
    FParentBar->ChildBarNotification(this);
  }
  FParentBar = nullptr;
}

// Made on first request. Once destruction has begun no new helper is made, so the result can be
// nil and callers have to expect that.
IzqBarAccessibilityHelper* TCustomzqBarControl::IAccessibilityHelper() {
  if (!FIAccessibilityHelper && !FState.Contains(bsDestroying)) FIAccessibilityHelper = NewAccessibilityHelper();
  return FIAccessibilityHelper;
}

TzqBarAccessibilityHelper* TCustomzqBarControl::NewAccessibilityHelper() {
  return new TCustomzqBarControlAccessibilityHelper(this);
}

// Created on first use from the class that GetViewInfoClass names, which is why the constructor
// leaves it alone. During destruction an existing object is still returned, but a missing one
// stays nil.
TCustomzqBarControlViewInfo* TCustomzqBarControl::ViewInfo() {
  if (!FViewInfo && !FState.Contains(bsDestroying)) FViewInfo.reset(GetViewInfoClass()(this));
  return FViewInfo.get();
}

// The manager is simply the owner when it has the right type. A bar owned by anything else, or by
// nothing, has no manager, hence the nil checks throughout.
TzqBarManager* TCustomzqBarControl::BarManager() const { return dynamic_cast<TzqBarManager*>(Owner()); }

IzqManager* TCustomzqBarControl::GetManager() {
  TzqBarManager* manager = BarManager();
  return manager ? manager->ManagerInterface() : nullptr;
}

// True only with a manager present, which lets SetSelectedItemControl use the manager without a
// further check in its customizing branch.
bool TCustomzqBarControl::IsCustomizing() {
  TzqBarManager* manager = BarManager();
  return manager && manager->IsCustomizing() && !IgnoresCustomizing();
}

// Asked up the chain of parents, so one ancestor that ignores customizing exempts the bars opened
// from it. A bar without a parent does not ignore it.
bool TCustomzqBarControl::IgnoresCustomizing() { return FParentBar && FParentBar->IgnoresCustomizing(); }

// Link and bar point at each other. The old links are released only if they still name this bar,
// because another bar may have taken them over; clearing them blindly would cut that bar off.
void TCustomzqBarControl::SetItemLinks(TzqBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = Value;
  if (FItemLinks) FItemLinks->SetBarControl(this);
}

void TCustomzqBarControl::SetParentBar(TCustomzqBarControl* Value) {
  // The bar it leaves must not keep it as its child: it would free it or
  // ask it later.
  if (TCustomzqBarControl* old = FParentBar; old && old != Value && old->FChildBar == this) {
    // This side is cleared before the old parent is notified, so its ChildBarNotification sees
    // both pointers already undone.
    FParentBar = nullptr;
    old->FChildBar = nullptr;
    old->ChildBarNotification(this);
  }
  FParentBar = Value;
  if (!Value) return;
  Value->FChildBar = this;
  Value->ChildBarNotification(this);
}

// With a window, the bar's own canvas is used; without one, a screen canvas stands in for
// measuring. Either way the font is brought up to date before the canvas is handed out.
TcxCanvas* TCustomzqBarControl::BarCanvas() {
  if (HandleAllocated()) {
    // UpdateCanvasFont writes to the screen canvas as long as one exists, so it has to be dropped
    // first or the window's canvas would keep an old font.
    FActiveCanvas.reset();
    UpdateCanvasFont();
    return FCanvas.get();
  }
  // Measuring before the window exists must not make it.
  if (!FActiveCanvas) FActiveCanvas = std::make_unique<TcxScreenCanvas>();
  UpdateCanvasFont();
  return FActiveCanvas.get();
}

// Looks for a painter in three steps: the bar's own, then that of the parent chain, then the
// manager's default. With none of them the result is nil, and the getters below fall back to
// system brushes or stored sizes.
TzqBarPainter* TCustomzqBarControl::GetPainter() {
  if (FPainter) return FPainter;
  if (FParentBar) return FParentBar->GetPainter();
  return BarManager() ? BarManager()->DefaultPainter() : nullptr;
}

// The owner control counts only while the owner rectangle has an area; with empty bounds there is
// nothing to attach to and the answer is nil.
TWinControl* TCustomzqBarControl::GetOwnerControl() {
  return FOwnerBounds.Width() <= 0 || FOwnerBounds.Height() <= 0 ? nullptr : FOwnerControl;
}

TCustomForm* TCustomzqBarControl::GetOwnerForm() { return BarManager() ? BarManager()->MainForm() : nullptr; }

bool TCustomzqBarControl::IsLocked() { return FLockCount > 0 || (BarManager() && BarManager()->IsUpdateLocked()); }

Integer TCustomzqBarControl::GetNormalItemHeight() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlNormalItemHeight() : 19;
}

TzqBarBehaviorOptions TCustomzqBarControl::GetBehaviorOptions() {
  if (FParentBar) return FParentBar->GetBehaviorOptions();
  return {bboAllowDetach, bboAllowSelectWindowItemsWithoutFocusing, bboExtendItemWhenAlignedToClient};
}

TFont* TCustomzqBarControl::GetEditFont() { return BarManager() ? BarManager()->EditFont() : Font(); }

// The gap in front of a group. A link that begins a group but is the first visible one
// (VisibleIndex 0) gets none, so a bar does not start with an empty strip.
Integer TCustomzqBarControl::GetItemGroupOffset(TzqBarItemLink* ALink) {
  return ALink->BeginGroup() && ALink->VisibleIndex() > 0 ? GetBeginGroupSize() : 0;
}

HBRUSH TCustomzqBarControl::GetToolbarBrush() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarBrush(this) : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TCustomzqBarControl::GetToolbarDownedBrush() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarDownedBrush(this) : GetToolbarBrush();
}

HBRUSH TCustomzqBarControl::GetToolbarDownedSelBrush() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarDownedSelBrush(this) : GetToolbarBrush();
}

HBRUSH TCustomzqBarControl::GetToolbarSelBrush() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarSelBrush(this) : GetToolbarBrush();
}

bool TCustomzqBarControl::ChildrenHaveShadows() {
  TzqBarPainter* painter = GetPainter();
  return painter && painter->BarChildrenHaveShadows(this);
}

Integer TCustomzqBarControl::GetBorderSize() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->GetBorderSize() : 0;
}

Integer TCustomzqBarControl::GetIconAreaSize() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->GetIconAreaSize(this) : FIconAreaSize;
}

Integer TCustomzqBarControl::GetTextSize() { return GetPainter() ? TextSizeFor(BarCanvas()->Canvas()) : FTextSize; }

Integer TCustomzqBarControl::TextSizeFor(TCanvas* ACanvas) {
  TzqBarPainter* painter = GetPainter();
  return painter && ACanvas ? painter->GetDefaultTextSize(ACanvas) : FTextSize;
}

// A control's text size of 0 means that it has none of its own, and the bar's size applies.
Integer TCustomzqBarControl::GetItemTextSize(TzqBarItemControl* AControl) {
  return AControl && AControl->TextSize() != 0 ? AControl->TextSize() : FTextSize;
}

HFONT TCustomzqBarControl::EditFontHandle() {
  TFont* font = GetEditFont();
  return font ? font->Handle() : nullptr;
}

TRect TCustomzqBarControl::ClientBounds() {
  const TPoint o = GetClientOffset();
  return TRect{o.X, o.Y, o.X + ClientWidth(), o.Y + ClientHeight()};
}

TzqFader* TCustomzqBarControl::GetFader() { return zqFading::GetFader(); }

void TCustomzqBarControl::ShowWithoutActivation() {
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  if (TzqBarItemControl* selected = SelectedItemControl()) selected->ShowPopupWindows(true);
}

void TCustomzqBarControl::SetDragCursor(bool AMoving) { SetCursor(AMoving ? crSizeAll : crDefault); }

// A popup window's region is fixed to the size it was made for, so it is set again on each resize;
// the rectangle starts at 0, 0 because a window region is relative to the window.
void TCustomzqBarControl::Resize() {
  TCustomControl::Resize();
  if (!IsPopupBar() || !HandleAllocated()) return;
  if (TzqBarPainter* painter = GetPainter()) painter->SetWindowRgn(Handle(), TRect{0, 0, Width(), Height()}, true);
}

// Sending WM_NCPAINT redraws the frame at once, while the client area is only marked and painted
// later. RepaintNonClient is the variant that paints both before it returns.
void TCustomzqBarControl::InvalidateNonClient() {
  if (!HandleAllocated()) return;
  SendMessage(Handle(), WM_NCPAINT, 0, 0);
  Invalidate();
}

void TCustomzqBarControl::RepaintNonClient() {
  if (!HandleAllocated()) return;
  SendMessage(Handle(), WM_NCPAINT, 1, 0);
  Repaint();
}

// AWindowRect is relative to the window, but the region of WM_NCPAINT is in screen coordinates.
// For a window at 100, 50 the rectangle 0, 0, 20, 4 becomes 100, 50, 120, 54. The message is sent,
// not posted, so the region can be deleted right after it.
void TCustomzqBarControl::RepaintNonClientRect(const TRect& AWindowRect) {
  if (!HandleAllocated()) return;
  RECT w{};
  GetWindowRect(Handle(), &w);
  HRGN region = CreateRectRgn(w.Left + AWindowRect.Left, w.Top + AWindowRect.Top, w.Left + AWindowRect.Right,
                              w.Top + AWindowRect.Bottom);
  SendMessage(Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
  DeleteObject(region);
}

void TCustomzqBarControl::WindowPosChanged(const WINDOWPOS* APos) {
  // A background painted for the old place or size is of no use at the new one.
  if (!APos || (~APos->flags & (SWP_NOMOVE | SWP_NOSIZE))) ClearBackgroundCache();
  UpdateShadow();
}

void TCustomzqBarControl::WMPrint(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // A printed bar shows its own frame, as its window does.
  DrawNonClient(reinterpret_cast<HDC>(Message.WParam));
}

// ---- owner seam ----

bool TCustomzqBarControl::IsAttachedToOwner() {
  const TRect& O = FOwnerBounds;
  if (O.Width() <= 0 || O.Height() <= 0) return false;
  TRect W = BoundsRect();
  bool overlapX = std::max(O.Left, W.Left) < std::min(O.Right, W.Right);
  bool overlapY = std::max(O.Top, W.Top) < std::min(O.Bottom, W.Bottom);
  if ((O.Bottom == W.Top || O.Top == W.Bottom) && overlapX) return true;
  return (O.Right == W.Left || O.Left == W.Right) && overlapY;
}

// The one-pixel strip where bar and owner meet, shortened by a pixel at both ends. The bar's part
// is relative to its window, the owner's part is in the coordinates of BoundsRect. For owner 100,
// 20, 160, 42 and bar 100, 42, 250, 300 the bar's part is 1, 0, 59, 1 and the owner's part 101,
// 41, 159, 42. Not attached gives an empty rectangle.
TRect TCustomzqBarControl::GetOwnerLinkBounds(bool AOwnerPart) {
  if (FOwnerBounds.Width() <= 0 || FOwnerBounds.Height() <= 0 || !IsAttachedToOwner()) return TRect{};
  TRect B = BoundsRect();
  TRect W{0, 0, B.Width(), B.Height()};
  TRect O{FOwnerBounds.Left - B.Left, FOwnerBounds.Top - B.Top, FOwnerBounds.Right - B.Left,
          FOwnerBounds.Bottom - B.Top};
  // A menu opened beside its owner: work on the transposed rectangles.
  bool horizontal = O.Bottom == W.Top || O.Top == W.Bottom;
  auto transpose = [](TRect& r) { r = TRect{r.Top, r.Left, r.Bottom, r.Right}; };
  if (!horizontal) {
    transpose(W);
    transpose(O);
  }
  TRect R = W;
  // After the transposition this also stands for a bar to the right of its owner, so the code
  // below handles four sides with two cases.
  bool below = W.Top == O.Bottom;
  if (below)
    R.Bottom = R.Top + 1;
  else
    R.Top = R.Bottom - 1;
  // The owner's strip lies one pixel across the shared edge: upwards when the bar is below,
  // downwards when it is above.
  if (AOwnerPart) {
    Integer d = below ? -1 : 1;
    R.Top += d;
    R.Bottom += d;
  }
  R.Left = std::max(W.Left, O.Left) + 1;
  R.Right = std::min(W.Right, O.Right) - 1;
  if (!horizontal) transpose(R);
  if (AOwnerPart) R = TRect{R.Left + B.Left, R.Top + B.Top, R.Right + B.Left, R.Bottom + B.Top};
  return R;
}

// Starts at the parent of ABar, so a bar is not its own ancestor, and a nil ABar gives false.
bool TCustomzqBarControl::IsAncestorOf(TCustomzqBarControl* ABar) {
  for (TCustomzqBarControl* b = ABar ? ABar->FParentBar : nullptr; b; b = b->FParentBar)
    if (b == this) return true;
  return false;
}

// A window belongs to the bar if it is the bar's own or a child window of it, or if the open child
// bar or the selected control claims it. The question runs down the chain of child bars, so a root
// bar answers for its open menus too.
bool TCustomzqBarControl::OwnsWindow(HWND AWnd) {
  if (!AWnd) return false;
  if (HandleAllocated() && (AWnd == Handle() || IsChild(Handle(), AWnd))) return true;
  if (FChildBar && zqBar::IsLiveBarControl(FChildBar) && FChildBar->OwnsWindow(AWnd)) return true;
  TzqBarItemControl* selected = SelectedItemControl();
  return selected && selected->OwnsWindow(AWnd);
}

// Takes client coordinates and tests left and top as inside, right and bottom as outside, so a
// point on the line between two neighbours belongs to one of them only. While customizing, a bar
// that does not allow it reports no items.
TzqBarItemControl* TCustomzqBarControl::ItemAtPos(const TPoint& P) {
  if (IsCustomizing() && !AllowsCustomizing()) return nullptr;
  TCustomzqBarControlViewInfo* viewInfo = ViewInfo();
  for (Integer i = 0; viewInfo && i < viewInfo->ItemControlCount(); ++i) {
    TzqBarItemControl* c = viewInfo->GetItemControlViewInfo(i);
    TRect r = GetItemRect(c);
    if (P.X < r.Left || P.X >= r.Right || P.Y < r.Top || P.Y >= r.Bottom) continue;
    // A control that customizing looks through leaves nothing under the point.
    return IsCustomizing() && c->IgnoredWhileCustomizing() ? nullptr : c;
  }
  return nullptr;
}

// The rectangle is kept by the link, so the control is searched among the links and is only
// compared, not used. A control that no link holds gives an empty rectangle, which ItemAtPos
// cannot hit.
TRect TCustomzqBarControl::GetItemRect(TzqBarItemControl* AControl) {
  if (!AControl || !FItemLinks) return TRect{};
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (FItemLinks->Items(i)->Control() == AControl) return FItemLinks->Items(i)->ItemRect();
  return TRect{};
}

bool TCustomzqBarControl::ContainsItemControl(TzqBarItemControl* AControl) const {
  return FItemLinks && FItemLinks->IsControlExists(AControl);
}

// ---- hints ----

bool TCustomzqBarControl::IsCustomHintSupported() {
  TzqBarPainter* painter = GetPainter();
  return !painter || painter->AllowsCustomHintWindow();
}

bool TCustomzqBarControl::DoHint(bool&, String& AHintText, String& AShortCut) {
  AHintText = GetBarHintText();
  AShortCut.clear();
  return true;
}

TObject* TCustomzqBarControl::CreateHintViewInfo(const String& AHintText, const String& AShortCut) {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->MakeHintViewInfo(BarManager(), AHintText, AShortCut, nullptr) : nullptr;
}

TPoint TCustomzqBarControl::GetHintPosition(const TPoint& ACursorPos, Integer AHeight) {
  TzqBarPainter* painter = GetPainter();
  if (painter) return painter->GetBarHintPosition(this, GetMarkRect(), ACursorPos, AHeight);
  TPoint p = ACursorPos;
  CalcHintPosition(p, AHeight);
  return p;
}

// Places the hint under the cursor at an offset scaled to the screen: at 144 pixels per inch it is
// one and a half times the offset for 96. If the hint would pass the bottom of the work area, say
// 1000 + 30 against 1020, it goes above the client area's top edge instead. Without a window there
// is no such edge, and it stays below.
void TCustomzqBarControl::CalcHintPosition(TPoint& APoint, Integer AHeight) {
  TRect area = cxControls::GetWorkAreaAtPoint(APoint);
  Integer below = APoint.Y + MulDiv(zqBarHints::HintCursorOffset, Screen->PixelsPerInch(), 96);
  if (below + AHeight > area.Bottom && HandleAllocated())
    APoint.Y = ClientToScreen(TPoint{0, 0}).Y - AHeight;
  else
    APoint.Y = below;
}

void TCustomzqBarControl::ActivateBarHint(bool AShow, const String& ACustomHint, TObject* AHintObject) {
  if (TzqBarManager* manager = BarManager()) manager->ActivateHint(AShow, ACustomHint, AHintObject);
}

// ---- mouse tracking ----

TRect TCustomzqBarControl::MouseTrackingRect() {
  // The whole window in client coordinates. With a frame the left and top values are negative,
  // which lets points on the frame be compared with client points.
  if (!HandleAllocated()) return TRect{};
  RECT w{};
  GetWindowRect(Handle(), &w);
  TPoint topLeft = ScreenToClient(TPoint{w.Left, w.Top});
  return TRect{topLeft.X, topLeft.Y, topLeft.X + (w.Right - w.Left), topLeft.Y + (w.Bottom - w.Top)};
}

bool TCustomzqBarControl::ContainsTrackedPoint(const TPoint& P) {
  if (!HandleAllocated()) return false;
  // The bar in menu mode keeps the mouse over its whole area, frame included.
  if (IsFocused()) {
    const TRect r = MouseTrackingRect();
    return P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom;
  }
  // The window under the point is the bar's own, or the point lies on an item. The second test is
  // needed for items with a child window, such as an edit, where WindowFromPoint names that child.
  return WindowFromPoint(ClientToScreen(P)) == Handle() || ItemAtPos(P) != nullptr;
}

// Forgets the last position even if tracking goes on, so that the next move counts as a new one.
// Tracking is stopped before MouseLeaveBar, which may deselect an item and run other code.
void TCustomzqBarControl::TrackedAreaLeft() {
  ForgetLastMousePos();
  TzqBarManager* manager = BarManager();
  if (!manager || !manager->IsMouseTracking(this) || KeepsMouseTracking()) return;
  manager->StopMouseTracking(this);
  MouseLeaveBar();
}

bool TCustomzqBarControl::HasShadow() {
  TzqBarPainter* painter = GetPainter();
  return painter && painter->BarHasShadow(this);
}

bool TCustomzqBarControl::IsShadowVisible() { return HasShadow() && HandleAllocated() && IsWindowVisible(Handle()); }

void TCustomzqBarControl::UpdateShadow() {
  // No shadow object is made until one is to be seen, but an existing one is still updated when
  // the bar is hidden, since that is how it gets hidden too.
  if (!HandleAllocated() || (!FShadow && !IsShadowVisible())) return;
  if (!FShadow) FShadow = std::make_unique<TzqBarShadow>(this);
  RECT w{};
  GetWindowRect(Handle(), &w);
  TzqBarPainter* painter = GetPainter();
  bool linked = IsAttachedToOwner() && painter && painter->BarLinkedOwnerHasShadow(this);
  TRect window{w.Left, w.Top, w.Right, w.Bottom};
  // Bounds are passed on only if they differ from those the shadow has. The owner's rectangle is
  // included when bar and owner touch and the painter gives the owner a shadow, so that both are
  // shadowed as one shape; otherwise it is empty.
  if (FShadow->R2() != window || FShadow->R1() != (linked ? FOwnerBounds : TRect{}))
    FShadow->SetOwnerBounds(linked ? FOwnerBounds : TRect{}, window);
  FShadow->SetVisible(IsShadowVisible());
  ClearBackgroundCache();
}

HBRUSH TCustomzqBarControl::LightBrush() { return GetSysColorBrush(COLOR_BTNHIGHLIGHT); }

// ---- edit items ----

TzqBarItemControl* TCustomzqBarControl::EditControlOfWindow(HWND AWnd) {
  if (!AWnd || !FItemLinks) return nullptr;
  for (Integer i = 0; i < FItemLinks->Count(); ++i) {
    TzqBarItemControl* control = FItemLinks->Items(i)->Control();
    auto* edit = dynamic_cast<IzqBarEditWindowControl*>(control);
    if (edit && edit->EditWindowHandle() == AWnd) return control;
  }
  return nullptr;
}

// Windows asks for the colours of an edit before drawing it. The text and background colours go
// into the device context, and the brush for the rest is the message result. A window that belongs
// to no item, or a bar without a painter, gets the default handling.
void TCustomzqBarControl::WMCtlColorEditItem(TMessage& Message) {
  TzqBarItemControl* control = EditControlOfWindow(reinterpret_cast<HWND>(Message.LParam));
  TzqBarPainter* painter = GetPainter();
  if (!control || !painter) {
    TCustomControl::WndProc(Message);
    return;
  }
  auto* edit = dynamic_cast<IzqBarEditWindowControl*>(control);
  TColor text = clWindowText, background = clWindow;
  painter->EditGetColors(control, text, background);
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  SetBkColor(dc, ColorToRGB(background));
  SetTextColor(dc, ColorToRGB(text));
  // On glass the edit is switched to buffered painting on its first colour request. The flag keeps
  // the switch from being requested again, and the message is posted so that it is handled after
  // the paint now running.
  if (IsOnGlass() && !edit->BufferedPaint()) {
    edit->SetBufferedPaint(true);
    PostMessage(edit->EditWindowHandle(), zqBar::WM_BUFFEREDPAINTEDIT, 0, 0);
  }
  Message.Result = reinterpret_cast<LRESULT>(edit->EditBrush());
}

void TCustomzqBarControl::WMCommandEditItem(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // A change nobody answered goes on to the edit itself.
  if (Message.Result == 0 && HIWORD(Message.WParam) == EN_CHANGE && Message.LParam)
    SendMessage(reinterpret_cast<HWND>(Message.LParam), WM_COMMAND, Message.WParam, Message.LParam);
}

// ---- drawing constants and layout ----

void TCustomzqBarControl::CalcDrawingConsts() {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  // The text size comes first because the next values are made of it. With a text size of 30 and a
  // normal item height of 20 the ratio is 1.5 and the arrow height 6; with 16 the ratio is held at
  // 1.0 and the arrow height at 4.
  FTextSize = TextSizeFor(BarCanvas()->Canvas());
  FRatio = std::max(1.0, double(FTextSize) / GetNormalItemHeight());
  FMenuArrowHeight = std::max(FTextSize / 5, 4);
  FIconAreaSize = painter->GetIconAreaSize(this);
  // The edit font can differ from the bar's font, so its digit size is measured on a scratch
  // bitmap and the bar's canvas keeps its own font.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(GetEditFont());
  TSize zero = measure.Canvas()->TextExtent(u"0");
  FEditTextSize = painter->EditTextSize(this, zero.cy);
  FComboBoxArrowWidth = painter->ComboBoxArrowWidth(this, zero.cx);
}

// Only the bar's own lock count holds the calculation back. An update lock of the manager, which
// IsLocked also looks at, does not.
void TCustomzqBarControl::CalcViewInfo() {
  if (FLockCount > 0) return;
  ViewInfo()->Calculate();
}

void TCustomzqBarControl::CalcItemsRect() {
  TRect r = ClientRect();
  // The result is used as four margins and not as a rectangle: its right and bottom values are
  // subtracted from the client area's edges.
  TRect o = GetBorderOffsets();
  FItemsRect = TRect{r.Left + o.Left, r.Top + o.Top, r.Right - o.Right, r.Bottom - o.Bottom};
}

// AKind 1 lays the links out as a column from visible index AValue; 0 and 2 leave it to
// CalcControlsPositions; other values only clear the rectangles. The visible area starts from the
// full items area each time, before the Before hook runs, and old rectangles go first so that
// links left out of the layout keep none.
void TCustomzqBarControl::CalcItemPositions(Integer AKind, Integer AValue) {
  FVisibleItemsRect = FItemsRect;
  BeforeCalcItemPositions();
  if (FItemLinks) FItemLinks->ClearItemRects();
  if (AKind == 1) {
    Integer bottom = 0;
    CalcColumnItemPositions(AValue, bottom);
  } else if (AKind == 0 || AKind == 2) {
    CalcControlsPositions();
  }
  AfterCalcItemPositions();
}

TRect TCustomzqBarControl::CalcColumnItemRect(TzqBarItemLink* ALink, Integer ATop) {
  // The control's own height; a link without a control yet takes a normal row.
  TzqBarItemControl* control = ALink ? ALink->Control() : nullptr;
  const Integer height = control ? control->CalcHeight() : 0;
  return TRect{FVisibleItemsRect.Left, ATop, FVisibleItemsRect.Right,
               ATop + (height > 0 ? height : GetNormalItemHeight())};
}

// Stacks the visible links from AFirst on. In an area from 3 to 60 with rows of 20 and a group gap
// of 6 before the second, they get 3 to 23, 29 to 49 and 49 to 69. The third does not fit: it is
// dropped and ABottom stays 49, or, if partial items are allowed, it keeps its full rectangle and
// ABottom becomes 60.
void TCustomzqBarControl::CalcColumnItemPositions(Integer AFirst, Integer& ABottom) {
  Integer top = FVisibleItemsRect.Top;
  ABottom = top;
  if (!FItemLinks) return;
  for (Integer i = std::max(AFirst, 0); i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TRect r = CalcColumnItemRect(link, top);
    Integer offset = GetItemGroupOffset(link);
    r.Top += offset;
    r.Bottom += offset;
    // Stops at the first link that does not fit. The ones after it keep the cleared rectangles
    // from CalcItemPositions, even if a lower one would have fitted.
    if (r.Bottom > FVisibleItemsRect.Bottom) {
      if (AllowsPartialItems()) {
        link->SetItemRect(r);
        ABottom = FVisibleItemsRect.Bottom;
      }
      return;
    }
    link->SetItemRect(r);
    top = ABottom = r.Bottom;
  }
}

// ---- the window handle and the item controls ----

void TCustomzqBarControl::CreateWnd() {
  // The font is set before the constants, because the text size and the values derived from it are
  // measured with it.
  TCustomControl::CreateWnd();
  UpdateFont();
  CalcDrawingConsts();
}

void TCustomzqBarControl::CreateWindowHandle(const TCreateParams& Params) {
  // The window has to exist before the item controls are made, as some of them have windows of
  // their own.
  TCustomControl::CreateWindowHandle(Params);
  DoCreateControls();
  // A window made anew lists its new controls in the layout the old ones had.
  if (FHandleRecreating) {
    FHandleRecreating = false;
    CalcViewInfo();
  }
  UpdateWindowTransparency();
}

void TCustomzqBarControl::DestroyWindowHandle() {
  if (FShadow) FShadow->SetVisible(false);
  if (HandleAllocated()) {
    // The mouse leaves the old window: the new one starts cold and is tracked afresh.
    if (!FState.Contains(bsDestroying) && !ComponentState().Contains(csDestroying)) {
      // Remembered until the next CreateWindowHandle, which then lays the new controls out at
      // once. It is not set during destruction, when no new window will follow.
      FHandleRecreating = true;
      ForgetLastMousePos();
      if (TzqBarManager* manager = BarManager(); manager && manager->IsMouseTracking(this))
        manager->StopMouseTracking(this);
      MouseLeaveBar();
    }
    // The controls hear of it and are destroyed while the window still exists; the inherited call
    // then removes the window. The reverse order would leave controls that refer to a destroyed
    // handle.
    TellControlsWindowGoes();
    DoDestroyControls();
  }
  TCustomControl::DestroyWindowHandle();
}

void TCustomzqBarControl::TellControlsWindowGoes() {
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i)
    if (TzqBarItemControl* control = FItemLinks->CanVisibleItems(i)->Control()) control->BarWindowDestroying();
}

void TCustomzqBarControl::TellControlsVisibility(bool AShown) {
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i)
    if (TzqBarItemControl* control = FItemLinks->CanVisibleItems(i)->Control()) control->VisibilityChanged(AShown);
}

void TCustomzqBarControl::DoCreateControls() {
  // Making and destroying controls exclude each other and themselves. A call that comes in during
  // either one is dropped, not postponed, and RepaintBar tests the same two flags. The scope guard
  // clears the flag even if a control throws.
  if (FState.Contains(bsCreatingControls) || FState.Contains(bsDestroyingControls)) return;
  FState.Include(bsCreatingControls);
  auto done = ScopeExit([&] { FState.Exclude(bsCreatingControls); });
  CreateControls();
}

void TCustomzqBarControl::DoDestroyControls() {
  if (FState.Contains(bsCreatingControls) || FState.Contains(bsDestroyingControls)) return;
  FState.Include(bsDestroyingControls);
  auto done = ScopeExit([&] { FState.Exclude(bsDestroyingControls); });
  DestroyControls();
}

void TCustomzqBarControl::CreateControls() {
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i) FItemLinks->CanVisibleItems(i)->CreateControl();
}

// The tracked, clicked and selected references are cleared first, so that ItemControlDestroying
// finds nothing left to undo. The loop covers the full list of links, not just those that can be
// visible now, since a link may have been hidden after its control was made.
void TCustomzqBarControl::DestroyControls() {
  FPrevTrackedLink = nullptr;
  FClickedControl = nullptr;
  if (!FItemLinks) return;
  FSelectedLink = nullptr;
  for (Integer i = 0; i < FItemLinks->Count(); ++i) FItemLinks->Items(i)->DestroyControl();
}

// Puts the content of container items into the bar's own links and records how to undo it. With
// links A, C, B, where C holds X and Y, the content goes in from index 2. If C is replaced, it
// leaves the list and A, X, Y, B remain; otherwise C stays in front of X and Y.
// CollapseContainerLinks reverses this from the records.
void TCustomzqBarControl::ExpandContainerLinks() {
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->Count(); ++i) {
    TzqBarItemLink* link = FItemLinks->Items(i);
    auto* container = dynamic_cast<TCustomzqBarContainerItem*>(link->Item());
    if (!container || link->CanVisibleIndex() < 0) continue;
    if (!FExpandedItemLinks) FExpandedItemLinks = std::make_unique<TObjectList>(true);
    auto* data = new TzqBarContainerLinkData;
    FExpandedItemLinks->Add(data);
    data->FItem = container;
    data->FItemLink = link;
    data->FItemIndex = i;
    bool replaces = container->ReplacesLinkWithContent();
    // Read while the link is still at its old place in the recent list; further down it is sent to
    // the bottom and taken out of the collection.
    if (replaces) data->FRecentIndex = FItemLinks->RecentIndexOf(link);
    zqBar::PopulateContainer(container, FItemLinks, data, i + 1);
    if (!replaces) {
      // Content shown below its container is as recent as the container, so
      // that a menu of recent entries shows it with it.
      Integer at = FItemLinks->RecentIndexOf(link);
      // The content follows the container in the recent list: with the container at 2 the entries
      // go to 3, 4 and on. A container that is not in that list (-1) leaves its content where it
      // is.
      for (Integer k = 0; k < data->FLinks.Count() && at >= 0; ++k) {
        auto* content = static_cast<TzqBarItemLink*>(data->FLinks.Items(k));
        content->SetUseCount(link->UseCount());
        FItemLinks->MoveInRecentList(content, ++at);
      }
      continue;
    }
    link->DestroyControl();
    link->SendToBottomInRecentList();
    link->SetCollection(nullptr);
    data->FRemoved = true;
    // The first inserted link has moved into the container's index, so stepping back lets the loop
    // look at it next. In this way a container inside the content is expanded too.
    --i;
  }
}

void TCustomzqBarControl::CollapseContainerLinks() {
  if (!FExpandedItemLinks) return;
  // The records are moved out of the member first, so a nested call finds nothing to collapse.
  // They are freed when this method ends.
  std::unique_ptr<TObjectList> records = std::move(FExpandedItemLinks);
  for (Integer i = 0; i < records->Count(); ++i)
    static_cast<TzqBarContainerLinkData*>(records->Items(i))->FItem->SetNeedClearItemList(true);
  // Undone in the reverse order of the expansion, because a saved index is right only for the list
  // as it was at that moment. For A, X, Y, B the content goes first, leaving A, B, and C returns
  // to index 1 between them.
  for (Integer i = records->Count() - 1; i >= 0; --i) {
    auto* data = static_cast<TzqBarContainerLinkData*>(records->Items(i));
    data->FItem->ReleaseContent(data);
    if (!data->FRemoved || !FItemLinks) continue;
    TzqBarItemLink* link = data->FItemLink;
    link->SetCollection(FItemLinks);
    // The link has just joined the list at some place, so the last valid index is the count less
    // one. The limit matters if the list has become shorter since the expansion.
    link->SetIndex(std::min(data->FItemIndex, FItemLinks->Count() - 1));
    if (data->FRecentIndex >= 0) FItemLinks->MoveInRecentList(link, data->FRecentIndex);
  }
}

// Controls made before cannot be kept when links or items change, so they are replaced as a set.
// The manager then refreshes the hot tracking, as the control under the mouse is a new object.
void TCustomzqBarControl::RecreateControls() {
  DoDestroyControls();
  DoCreateControls();
  if (TzqBarManager* manager = BarManager()) manager->RefreshHotTracking(this);
}

// At this level only the controls are made anew; calculating the layout again is not part of it.
void TCustomzqBarControl::RebuildBar(bool ARecreateControls) {
  if (ARecreateControls) RecreateControls();
}

void TCustomzqBarControl::RepaintBar() {
  // A bar that is going, has no window, is busy with its controls or is already in here skips the
  // call entirely; a nested request is not repeated afterwards.
  if (FState.Contains(bsDestroying) || !HandleAllocated() || FState.Contains(bsCreatingControls) ||
      FState.Contains(bsDestroyingControls) || FState.Contains(bsRepaintBar))
    return;
  if (IsLocked()) {
    // A menu that could not follow a change inside a batch does so at its end.
    TzqBarManager* manager = BarManager();
    if (IsPopupBar() && manager && manager->IsUpdateLocked()) manager->SetChangedSubMenuControl(this);
    return;
  }
  // The rebuild may free this bar: its flag is cleared only while it is alive.
  TcxObjectLink* alive = CreateObjectLink(this);
  FState.Include(bsRepaintBar);
  auto done = ScopeExit([&] {
    if (alive->Ref) FState.Exclude(bsRepaintBar);
    DestroyObjectLink(alive);
  });
  // While customizing, the command the user picked on this bar stays picked
  // across the controls made anew.
  TzqBarItemLink* reselect = nullptr;
  if (TzqBarManager* manager = BarManager(); manager && IsCustomizing())
    if (TzqBarItemControl* selected = manager->SelectedItem(); selected && ContainsItemControl(selected)) {
      // The link is kept and not the control, because the rebuild destroys the control. The
      // manager's selection is cleared before that for the same reason.
      reselect = selected->ItemLink();
      manager->SetSelectedItem(nullptr);
    }
  FSelectedLink = nullptr;
  RebuildBar(true);
  if (!alive->Ref || !reselect || !FItemLinks) return;
  // The remembered link is first looked for in the list by its address and used only if it is
  // still there, since the rebuild may have removed it.
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (FItemLinks->Items(i) == reselect) {
      if (reselect->Control()) SelectItemControlByKey(reselect->Control());
      break;
    }
}

void TCustomzqBarControl::HideAll(TzqBarCloseUpReason AReason) {
  // Closing runs up the chain through DeactivateBar, and a handler on the way may ask for it
  // again; the flag turns that second call away. The reason is stored first because DeactivateBar
  // passes it on to the parent bar.
  if (FState.Contains(bsHideAll)) return;
  FCloseUpReason = AReason;
  FState.Include(bsHideAll);
  TcxObjectLink* alive = CreateObjectLink(this);
  // A close-up handler that throws must not leave the bar unable to close again.
  auto done = ScopeExit([&] {
    if (alive->Ref) FState.Exclude(bsHideAll);
    DestroyObjectLink(alive);
  });
  DeactivateBar();
}

void TCustomzqBarControl::SetDockingStyle(TzqBarDockingStyle AStyle) {
  if (FDockingStyle == AStyle) return;
  FDockingStyle = AStyle;
  // The descendant adapts to the new style before the font message is sent. That message makes
  // WndProc calculate the text sizes again, and for a vertical bar the canvas font has to be the
  // turned one by then.
  DockingStyleChanged();
  ClearBackgroundCache();
  Perform(CM_FONTCHANGED, 0, 0);
  UpdateWindowTransparency();
}

// Size 0, 0 marks the cache as empty without giving the bitmap object up.
void TCustomzqBarControl::ClearBackgroundCache() { FBackgroundTempBitmap->SetSize(0, 0); }

void TCustomzqBarControl::UpdateCanvasFont() {
  // Changing the canvas font can lead back here through code that asks for the canvas; the flag
  // ends that loop.
  if (FState.Contains(bsUpdatingCanvasFont)) return;
  FState.Include(bsUpdatingCanvasFont);
  auto done = ScopeExit([&] { FState.Exclude(bsUpdatingCanvasFont); });
  TFont* target = FActiveCanvas ? FActiveCanvas->Font() : Canvas()->Font();
  if (!IsVertical()) {
    target->Assign(Font());
    return;
  }
  // A vertical bar writes its text turned a quarter clockwise.
  LOGFONTW lf{};
  Font()->GetLogFont(lf);
  // Both angles are in tenths of a degree and count counterclockwise, so -900 is 90 degrees
  // clockwise. The precision setting limits the choice to TrueType fonts, as raster fonts cannot
  // be turned.
  lf.lfEscapement = -900;
  lf.lfOrientation = -900;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // The canvas font adopts the rotated font object.
  target->SetHandle(CreateFontIndirectW(&lf));
}

// ---- painting ----

bool TCustomzqBarControl::CanDrawItemControl(TzqBarItemControl* AControl) {
  // Says no while another item is being painted, which keeps paint messages let through by an
  // item's own code from nesting.
  if (FState.Contains(bsDestroying) || !AControl || FState.Contains(bsPaintItem) || IsLocked()) return false;
  if (AControl->IsDestroying()) return false;
  // Nor for an item on its way out: its OnDestroy may let paint messages through.
  if (TzqBarItem* item = AControl->GetItem(); item && item->ComponentState().Contains(csDestroying)) return false;
  // Having passed the state tests, the control must also still belong to a link of this bar and be
  // visible in the current layout.
  bool linked = false;
  for (Integer i = 0; FItemLinks && i < FItemLinks->Count() && !linked; ++i)
    linked = FItemLinks->Items(i)->Control() == AControl;
  return linked && ViewInfo()->IsItemControlVisible(AControl);
}

void TCustomzqBarControl::DrawItemControls() {
  TcxCanvas* canvas = BarCanvas();
  HDC dc = canvas->Canvas()->Handle();
  for (Integer i = 0; i < ViewInfo()->ItemControlCount(); ++i) {
    TzqBarItemControl* control = ViewInfo()->GetItemControlViewInfo(i);
    if (CanDrawItemControl(control)) DrawItemControlNow(canvas, control);
    // The item's area is cut out of the clip region whether or not it was drawn, so what is
    // painted later on the same context fills only the space between the items. The clipping is
    // still in force when this method returns.
    TRect r = GetItemRect(control);
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  }
}

void TCustomzqBarControl::DrawItemControlNow(TcxCanvas* ACanvas, TzqBarItemControl* AControl) {
  FState.Include(bsPaintItem);
  auto done = ScopeExit([&] { FState.Exclude(bsPaintItem); });
  // Set before the item paints, so that the brush belongs to the painter in use now.
  FBkBrush = GetToolbarBrush();
  DrawItemControl(AControl, ACanvas, GetItemRect(AControl));
}

void TCustomzqBarControl::DrawItemControl(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  HDC dc = ACanvas->Canvas()->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
  AControl->Paint(ACanvas, R, GetPaintType());
  // The clip region is restored by hand so that the selection frame is drawn without the item's
  // clipping. The guard is then dismissed, or it would restore the same region a second time; it
  // is there for a Paint that throws.
  zqBar::RestoreClipRegion(dc, saved);
  restore.Dismiss();
  DrawItemSelectionFrame(AControl, ACanvas, R);
}

void TCustomzqBarControl::DrawItemSelectionFrame(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  TzqBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  if (!link || !ACanvas || !link->IsDesignSelected()) return;
  HDC dc = ACanvas->Canvas()->Handle();
  TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController();
  const RECT frame = R;
  if (controller && controller->NeedDefaultSelection(link))
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWTEXT));
  else
    DrawFocusRect(dc, &frame);
}

void TCustomzqBarControl::GetDropTarget(const TPoint& P, TzqBarItemLink*& ALink, bool& AOnSeparator, bool& ABefore,
                                        bool& AVertical) {
  // The results are set to "no place" first, so an empty bar or a point outside the links leaves
  // ALink nil. The first link that answers to the point wins.
  ALink = nullptr;
  AOnSeparator = false;
  ABefore = false;
  AVertical = IsVerticalLayout();
  if (!FItemLinks) return;
  auto contains = [&](const TRect& R) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; };
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TzqBarItemControl* control = link->Control();
    // The area the item answers in is its region, as the bar (or a
    // descendant) makes it.
    bool hit;
    if (control) {
      HRGN region = CreateItemRegion(control);
      hit = region && PtInRegion(region, P.X, P.Y);
      if (region) DeleteObject(region);
    } else {
      hit = contains(link->ItemRect());
    }
    TRect r = control ? CalcItemRect(control) : link->ItemRect();
    Integer separator = -1;
    // The group separator in front of a link is part of its drop place in
    // every bar, menus included: a drop there moves the group boundary
    // instead of finding no place and removing the dragged link.
    if (control && !contains(r) && ViewInfo()->IsAssociatedWithSeparator(control, separator)) {
      const TRect s = ViewInfo()->GetSeparatorInfo(separator).Bounds;
      if (contains(s)) {
        AOnSeparator = true;
        // A separator above its item is a horizontal one, so the point is judged by its height
        // even in a bar whose items run sideways.
        if (P.Y < r.Top) AVertical = true;
        r = s;
        hit = true;
      }
    }
    if (!hit) continue;
    ALink = link;
    // The nearer edge decides. For an item from 40 to 80 a point at 55 is before it (15 against
    // 25), and the exact middle, 60, counts as after it. On a separator the halves of the
    // separator are meant.
    ABefore = AVertical ? P.Y - r.Top < r.Bottom - P.Y : P.X - r.Left < r.Right - P.X;
    return;
  }
}

void TCustomzqBarControl::UpdateDoubleBuffered() {
  TzqBarPainter* painter = GetPainter();
  bool elsewhere = BarManager() && BarManager()->IsCustomizingElsewhere();
  SetDoubleBuffered(HasOwnBackground() || elsewhere || (painter && painter->BarNeedsDoubleBuffering()));
}

HDC TCustomzqBarControl::GetNonClientDC(HRGN) { return GetWindowDC(Handle()); }

void TCustomzqBarControl::ReleaseNonClientDC(HDC DC) { ReleaseDC(Handle(), DC); }

bool TCustomzqBarControl::HasOwnBackground() {
  auto* dock = dynamic_cast<TzqDockControl*>(Parent());
  return dock && dock->HasOwnBackground();
}

// ARegion narrows the clipping already set and does not replace it; nil leaves that as it is. The
// rectangle handed on is the whole window moved to 0, 0, and it is empty while there is no window.
void TCustomzqBarControl::DrawClippedBackground(HDC DC, HRGN ARegion, bool AClientCoordinates, HBRUSH ABrush) {
  HRGN saved = zqBar::SaveClipRegion(DC);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(DC, saved); });
  if (ARegion) ExtSelectClipRgn(DC, ARegion, RGN_AND);
  TRect w{};
  if (HandleAllocated()) {
    RECT r{};
    GetWindowRect(Handle(), &r);
    w = TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top};
  }
  DrawBackground(DC, w, AClientCoordinates, clNone, ABrush);
}

// Without csDoubleClicks a quick second click arrives as a plain press. The answer depends on the
// paint style and on customizing, so this has to be called again when either changes.
void TCustomzqBarControl::UpdateDoubleClicks() {
  TzqBarManager* manager = BarManager();
  bool wants = manager && (manager->GetPaintStyle() != bmsStandard || IsCustomizing());
  TControlStyle style = ControlStyle();
  if (wants)
    style.Include(csDoubleClicks);
  else
    style.Exclude(csDoubleClicks);
  SetControlStyle(style);
}

namespace {

TWinControl* OpenCustomizationForm() {
  return zqBar::CustomizationFormInstance ? dynamic_cast<TWinControl*>(zqBar::CustomizationFormInstance()) : nullptr;
}

// While the selection moves from one control to another, a window item
// losing the focus leaves it for the next one instead of handing it back.
// Only a control with a window of its own takes the focus over: moving to
// any other control hands it back as usual, or it would stay nowhere.
TzqBarManager* FocusChangeLockManager(TzqBarItemControl* AOld, TzqBarItemControl* ANew) {
  // Nil means that no lock is taken, and TFocusChangeLock then does nothing in its constructor and
  // destructor.
  return AOld && ANew && ANew->HasWindow() ? ANew->GetBarManager() : nullptr;
}

class TFocusChangeLock {
 public:
  // Holds the manager by a weak link, because deactivating a control inside the scope can run code
  // that frees the manager. The lock is ended only if the manager is still there, so begin and end
  // stay balanced.
  explicit TFocusChangeLock(TzqBarManager* AManager) : FLink(AManager ? CreateObjectLink(AManager) : nullptr) {
    if (AManager) AManager->BeginFocusChangeLock();
  }
  ~TFocusChangeLock() {
    if (!FLink) return;
    if (auto* manager = static_cast<TzqBarManager*>(FLink->Ref)) manager->EndFocusChangeLock();
    DestroyObjectLink(FLink);
  }
  TFocusChangeLock(const TFocusChangeLock&) = delete;
  TFocusChangeLock& operator=(const TFocusChangeLock&) = delete;

 private:
  TcxObjectLink* FLink;
};

bool IsMouseMessage(UINT AMsg) { return (AMsg >= WM_MOUSEFIRST && AMsg <= 0x20E) || (AMsg >= 0xA0 && AMsg <= 0xA9); }

// A weak link that goes with the scope: an item's click may free the bar.
class TAlive {
 public:
  // Made on the stack before a call that may free the object. Afterwards a false result means that
  // no member may be touched and the method has to return.
  explicit TAlive(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TAlive() { DestroyObjectLink(FLink); }
  TAlive(const TAlive&) = delete;
  TAlive& operator=(const TAlive&) = delete;
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

}  // namespace

void TCustomzqBarControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) {
    // A bar outside the chain of active bars does not react to the mouse while a menu of another chain is open.
    if (!IsInActiveChain()) return;
    // Kept for MouseDown, which turns a double click it does not treat as one into a plain press
    // in this copy.
    FCurrentMessage = Message;
  }
  switch (Message.Msg) {
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); return;
    case WM_NCACTIVATE: WMNCActivate(Message); return;
    // A click must not activate the bar's window, or the form would lose its active state while
    // its toolbar is used.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_CLOSE: WMClose(Message); return;
    case WM_NCPAINT:
      if (PaintsNonClientArea() && HandleAllocated()) {
        // The default frame comes first and the bar's own frame is drawn over it; the other way
        // round the default would cover it.
        TCustomControl::WndProc(Message);
        HDC dc = GetNonClientDC(HRGN(Message.WParam));
        auto release = ScopeExit([&] { ReleaseNonClientDC(dc); });
        DrawNonClient(dc);
        return;
      }
      break;
    // Reports the background as erased without drawing it, so the window is not cleared before
    // each paint, which would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_PRINT: WMPrint(Message); return;
    case WM_WINDOWPOSCHANGED:
      // The inherited handling comes first, so that the control's own bounds are already the new
      // ones when the shadow and the attachment to the owner are worked out.
      TCustomControl::WndProc(Message);
      if (!FState.Contains(bsDestroying)) WindowPosChanged(reinterpret_cast<const WINDOWPOS*>(Message.LParam));
      return;
    case WM_SHOWWINDOW:
      TCustomControl::WndProc(Message);
      if (!FState.Contains(bsDestroying)) TellControlsVisibility(Message.WParam != 0);
      return;
    case zqBar::WM_REBUILDBAR: RepaintBar(); return;
    case WM_DESTROY:
      // A window that goes with its parent's takes its mark's popup with it.
      if (!ComponentState().Contains(csDestroying) && !FState.Contains(bsDestroying)) {
        SetMarkState(msNone);
        TellControlsWindowGoes();
      }
      break;
    case WM_SETCURSOR:
      // Over its own client area the bar shows its own cursor, whatever the
      // screen's cursor is.
      if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == Handle() && Screen) {
        ::SetCursor(Screen->Cursors(Cursor()));
        Message.Result = 1;
        return;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: WMCtlColorEditItem(Message); return;
    case WM_COMMAND: WMCommandEditItem(Message); return;
    case WM_PAINT:
      if (ComponentState().Contains(csDestroying)) return;
      break;
    case CM_FONTCHANGED:
      // The text sizes and the metrics made of them follow the font.
      TCustomControl::WndProc(Message);
      if (HandleAllocated() && !FState.Contains(bsDestroying)) CalcDrawingConsts();
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---- menu mode and the focus ----

bool TCustomzqBarControl::IsBarWindowEnabled() { return HandleAllocated() && IsWindowEnabled(Handle()); }

bool TCustomzqBarControl::CanChangeActiveState() {
  return (Application && Application->Active()) || IsBarWindowEnabled() || IsCustomizing();
}

// Changes the state only if it differs and the application or the bar can take it. While
// customizing, leaving is carried out even for a bar that is not active, so that its selected link
// is dropped.
void TCustomzqBarControl::SetIsActive(bool Value) {
  TzqBarManager* manager = BarManager();
  if (manager) manager->HideHint();
  bool customizing = IsCustomizing();
  if ((Value != FIsActive && CanChangeActiveState()) || (customizing && !Value)) DoSetIsActive(Value);
}

void TCustomzqBarControl::DoSetIsActive(bool Value) {
  bool customizing = IsCustomizing();
  if (Value) {
    FIsActive = true;
    auto* current = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
    // With no live current bar this one starts a new chain, and the two shared settings are fixed
    // for the chain at this point. Bars opened later in the same chain leave them alone.
    if (!current || !zqBar::IsLiveBarControl(current)) {
      zqBar::SetActivatedWhileCustomizing(customizing);
      zqBarSubMenu::SetMenusExpanded(customizing);
    }
    // The bar that was current is kept so that it can become current again when this one leaves.
    // It may be freed meanwhile, which is why the branch below checks it against the live bars
    // before use.
    FPrevActiveBarControl = current && zqBar::IsLiveBarControl(current) ? current : nullptr;
    zqBar::SetCurrentBarControl(this);
    if (!customizing && FItemLinks)
      for (Integer i = 0; i < FItemLinks->Count(); ++i)
        if (TzqBarItem* item = FItemLinks->Items(i)->Item())
          if (TBasicAction* action = item->Action()) action->Update();
    return;
  }
  FIsActive = false;
  // While customizing only the link is dropped. Going through SelectItemControlByKey would also
  // deactivate the control and take the selection from the manager.
  if (customizing)
    FSelectedLink = nullptr;
  else
    SelectItemControlByKey(nullptr);
  // A bar that is not the current one must not change who is. For the current one the previous bar
  // follows only if it is alive and still active; otherwise there is no current bar.
  if (zqBar::CurrentBarControl() != this) return;
  TCustomzqBarControl* previous = FPrevActiveBarControl;
  bool usable = previous && zqBar::IsLiveBarControl(previous) && previous->IsActive();
  zqBar::SetCurrentBarControl(usable ? previous : nullptr);
}

void TCustomzqBarControl::BarGetFocus(TzqBarItemControl* AControl) { DoBarGetFocus(AControl); }

// Also a bar that does not hold the manager's focus leaves menu mode here: a
// bar put into menu mode by a press alone (the ribbon's quick access toolbar
// dropping a group down) closes the drop-down on a second press through this
// call. The manager's focus record is kept by the toolbar window itself.
void TCustomzqBarControl::BarLostFocus() { DoBarLostFocus(); }

void TCustomzqBarControl::DoBarGetFocus(TzqBarItemControl* AControl) {
  SelectItemControlByKey(AControl);
  SetIsActive(true);
}

void TCustomzqBarControl::DoBarLostFocus() {
  SelectItemControlByKey(nullptr);
  SetIsActive(false);
}

// The caller owns the region and has to delete it, as GetDropTarget does.
HRGN TCustomzqBarControl::CreateItemRegion(TzqBarItemControl* AControl) {
  const TRect r = CalcItemPartRect(AControl, 1);
  return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
}

bool TCustomzqBarControl::IsFocused() {
  TzqBarManager* manager = BarManager();
  return manager && manager->FocusedBarControl() == this;
}

bool TCustomzqBarControl::IsInActiveChain() {
  auto* current = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  // While no menu is open there is no chain to respect, and the mouse works in any bar.
  if (!current || !zqBar::IsLiveBarControl(current)) return true;
  for (TCustomzqBarControl* bar = current; bar; bar = bar->FParentBar) {
    if (bar == this) return true;
    // The walk ends at a standalone popup that was opened from an ordinary bar: the popup itself
    // is in the chain, the bar below it is not. The comparison with this bar comes first, so the
    // popup still finds itself.
    if (bar->IsStandalonePopup() && bar->FParentBar && !bar->FParentBar->IsStandalonePopup()) break;
  }
  return false;
}

void TCustomzqBarControl::DeactivateBar() {
  TAlive alive(this);
  SetIsActive(false);
  // Leaving the active state may free the bar, so the parent is reached only if it survived. The
  // parent closes through its own HideAll with the same reason, and so on up to a bar without a
  // parent.
  if (alive && FParentBar) FParentBar->HideAll(FCloseUpReason);
}

bool TCustomzqBarControl::CanReleaseFocus(TzqBarManager* AManager, HWND AWnd) {
  // The customization form's own bars hand the focus on to any other window.
  if (IsCustomizing() && AManager && AManager->Owner() && AManager->Owner() == OpenCustomizationForm() &&
      !(HandleAllocated() && AWnd == Handle()))
    return true;
  TzqBarItemControl* selected = SelectedItemControl();
  return !selected || selected->CanLoseFocusTo(AWnd);
}

// Any selected control from this bar down to the last open child can refuse. The question stops at
// the first refusal.
bool TCustomzqBarControl::CanCloseChain() {
  TzqBarItemControl* selected = SelectedItemControl();
  if (selected && !selected->CanDeactivate()) return false;
  return !FChildBar || FChildBar->CanCloseChain();
}

// ---- selection ----

void TCustomzqBarControl::SelectItemControl(TzqBarItemControl* AControl) {
  if (!HandleAllocated() || FState.Contains(bsDestroying) || ComponentState().Contains(csDestroying)) return;
  // The keyboard's item in the navigation bar is not taken away by a passing mouse.
  if (GetBehaviorOptions().Contains(bboMouseCantUnselectNavigationItem))
    if (TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
        nav && nav->IsNavigationBarControl(this))
      return;
  TzqBarItemControl* old = SelectedItemControl();
  if (old == AControl) return;
  // While the old item's own window has the keyboard focus, a passing mouse must not end the input
  // in it.
  if (old && old->HasWindow() && old->OwnsWindow(GetFocus())) return;
  TAlive alive(this);
  {
    TFocusChangeLock lock(FocusChangeLockManager(old, AControl));
    if (old && old->IsActive()) old->Deactivate(false);
    if (!alive) return;
    if (AControl) AControl->SetSelectedByMouse(true);
    SetSelectedItemControl(AControl);
  }
  // Read again, because the manager and the handlers called by the selection may have changed it
  // or freed the bar.
  TzqBarItemControl* selected = alive ? SelectedItemControl() : nullptr;
  if (!selected) return;
  // A menu that may not take the dragged item stays shut under it.
  TzqBarManager* manager = BarManager();
  if (TzqBarItem* dragged = manager ? manager->DraggingItem() : nullptr; dragged && selected->HasDropDownPart())
    if (auto* owner = dynamic_cast<IzqBarLinksOwner*>(selected->GetItem())) {
      String reason;
      if (!owner->CanContainItem(dragged, reason)) return;
    }
  if (auto* buttonLike = dynamic_cast<TzqBarButtonLikeControl*>(selected)) buttonLike->SetShowAnimation(true);
  selected->EnterActiveState(false, true);
}

void TCustomzqBarControl::StartQuickPopupHiding() {
  // An item of another bar selected while the quick popup waits unused: the popup goes shortly.
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBarPopupControl* popup = controller ? controller->QuickControl() : nullptr;
  if (!popup || popup == this || ParentBar() == popup || popup->IsActive() || popup->LocksOtherBarsTracking()) return;
  popup->StartHidingTimer();
}

// Tells whether a drop-down or submenu is open in the current bar, with the quick popup taking its
// place when no bar is current. With ACheckCursor a drop-down whose item lies under the cursor
// does not count by itself.
bool TCustomzqBarControl::IsOtherPopupActive(TCustomzqBarControl* ABarControl, bool ACheckCursor) {
  auto* bar = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  if (bar && !zqBar::IsLiveBarControl(bar)) bar = nullptr;
  if (!bar)
    if (TzqBarDesignController* controller = zqBar::SharedDesignController()) bar = controller->QuickControl();
  if (!bar) return false;
  if (TzqBarItemControl* selected = bar->SelectedItemControl(); selected && selected->IsDroppedDown()) {
    if (!ACheckCursor || !bar->HandleAllocated()) return true;
    TRect r = selected->GetItemBounds();
    POINT a{r.Left, r.Top}, b{r.Right, r.Bottom}, cursor{};
    ::ClientToScreen(bar->Handle(), &a);
    ::ClientToScreen(bar->Handle(), &b);
    GetCursorPos(&cursor);
    if (!(cursor.X >= a.X && cursor.X < b.X && cursor.Y >= a.Y && cursor.Y < b.Y)) return true;
  }
  // The cursor over the dropped item says nothing of a submenu open in another bar.
  return bar != ABarControl && bar->ParentBar() != nullptr;
}

// Selection by key or by code. The old control is deactivated before the new one is recorded, and
// both happen under the focus lock, so a window item does not hand the focus back in between. Only
// this path reports to ItemFocusChanged.
void TCustomzqBarControl::SelectItemControlByKey(TzqBarItemControl* AControl) {
  if (!HandleAllocated() || FState.Contains(bsDestroying) || ComponentState().Contains(csDestroying)) return;
  TzqBarItemControl* old = SelectedItemControl();
  if (old == AControl) return;
  TAlive alive(this);
  {
    TFocusChangeLock lock(FocusChangeLockManager(old, AControl));
    if (old && old->IsActive()) old->Deactivate(true);
    if (!alive) return;
    // Menus opened from the keyboard show at once.
    if (auto* sub = dynamic_cast<TzqBarSubItemControl*>(AControl)) sub->SetShowAnimation(false);
    if (AControl) AControl->SetSelectedByMouse(false);
    SetSelectedItemControl(AControl);
  }
  if (alive) ItemFocusChanged(AControl);
}

void TCustomzqBarControl::SetSelectedItemControl(TzqBarItemControl* AControl) {
  TzqBarItemControl* old = SelectedItemControl();
  // The link can outlast its control, and the selected control then reads as nil. Selecting nil
  // must therefore go on as long as a link is remembered, or that link would stay selected.
  if (old == AControl && (AControl || !FSelectedLink)) return;
  FSelectedLink = AControl ? AControl->ItemLink() : nullptr;
  if (GetBehaviorOptions().Contains(bboMouseCantUnselectNavigationItem)) FIsDowned = false;
  TzqBarManager* manager = BarManager();
  if (IsCustomizing()) {
    TAlive alive(this);
    manager->SetSelectedItem(AControl);
    if (!alive) return;
  } else if (manager) {
    manager->SetSelectedItem(AControl);
    if (AControl) StartQuickPopupHiding();
  }
  if (old) old->Repaint();
  if (AControl) AControl->Repaint();
  if (!AControl) SetCursor(crDefault);
  if (AControl || Kind() == bkSubMenu || FMarkState == msNone) ActivateBarHint(true, String(), AControl);
  bool showsHint = AControl && (AControl->GetEnabled() || (manager && manager->ShowHintForDisabledItems()));
  String hint = showsHint ? AControl->GetHintText() : String();
  // The short part: what comes before the bar that starts a long hint.
  SetHint(hint.substr(0, hint.find(u'|')));
  // A popup menu's own loop passes no idle time to the application, which
  // would otherwise take the hint of the control under the mouse.
  if (TCustomzqBarControl* root = zqBar::RootBarControl(this); root && root->ItemLinks())
    if (auto* popup = dynamic_cast<TzqBarCustomPopupMenu*>(root->ItemLinks()->Owner());
        popup && popup->InOwnMessageLoop() && Application)
      Application->SetHint(Hint());
  SelectedControlChanged(AControl);
}

// Enter is sent as a key message, so it takes the full path through WMKeyDown and lands in the
// selected control as if typed. With AOnlySelect the item is just selected.
void TCustomzqBarControl::SelectControlAndEnter(TzqBarItemControl* AControl, bool AOnlySelect) {
  TAlive alive(this);
  SelectItemControlByKey(AControl);
  if (alive && !AOnlySelect && HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TCustomzqBarControl::WindowItemActivated(TzqBarItemControl* AControl) {
  if (GetBehaviorOptions().Contains(bboAllowSelectWindowItemsWithoutFocusing))
    SetSelectedItemControl(AControl);
  else
    HideAllByEscape();
}

// ---- keyboard in menu mode ----

TzqBarItemLink* TCustomzqBarControl::FindLinkByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* AAfter) {
  return FItemLinks ? FItemLinks->FindByAccelerator(AKey, AShift, AAfter) : nullptr;
}

// A second search starts after the link found. If it arrives at another link, the key is shared,
// and WMKeyDown only selects so that repeated presses walk through the candidates; if it returns
// to the same link or finds none, the item is also entered. A disabled item gives nil without
// looking further.
TzqBarItemLink* TCustomzqBarControl::FindEnabledLinkByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* AAfter,
                                                                  bool& AShared) {
  AShared = false;
  TzqBarItemLink* link = FindLinkByAccelerator(AKey, AShift, AAfter);
  if (!link || !link->Item() || !link->Item()->Enabled()) return nullptr;
  TzqBarItemLink* next = FindLinkByAccelerator(AKey, AShift, link);
  AShared = next && next != link;
  return link;
}

void TCustomzqBarControl::ProcessKey(Word& AKey) {
  TzqBarItemControl* selected = SelectedItemControl();
  if (AKey != VK_RETURN || !selected) return;
  // The key tips would otherwise stay on screen over the item's result.
  if (TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
      nav && (nav->IsKeyTipsWaiting() || nav->KeyTipsHandlingMode())) {
    TAlive alive(this);
    nav->StopKeyboardHandling();
    // Ending the key tips may rebuild the bar, so the control is looked up among the links again
    // before it is activated.
    if (!alive || !ContainsItemControl(selected)) return;
  }
  selected->Activate(false);
}

namespace {

// The controls the keyboard can select, in the bar's order.
std::vector<TzqBarItemControl*> KeyboardSelectable(TzqBarItemLinks* ALinks) {
  std::vector<TzqBarItemControl*> controls;
  for (Integer i = 0; ALinks && i < ALinks->VisibleItemCount(); ++i)
    if (TzqBarItemControl* c = ALinks->VisibleItems(i)->Control(); c && c->IsSelectable()) controls.push_back(c);
  return controls;
}

}  // namespace

void TCustomzqBarControl::WMKeyDown(TMessage& Message) {
  TAlive alive(this);
  TCustomControl::WMKeyDown(Message);
  // The inherited handling may have ended menu mode; without a current bar the key is no longer
  // ours.
  if (!alive || !zqBar::CurrentBarControl()) return;
  Word key = Word(Message.WParam);
  TShiftState shift = KeyboardStateToShiftState() + KeyDataToShiftState(Message.LParam);
  if (IsRealVertical()) {
    static const std::pair<Word, Word> turned[] = {
        {VK_LEFT, VK_UP}, {VK_UP, VK_LEFT}, {VK_RIGHT, VK_DOWN}, {VK_DOWN, VK_RIGHT}};
    // Only one replacement may happen. Without the break, Left would become Up and the next entry
    // would turn it straight back into Left.
    for (auto [from, to] : turned)
      if (key == from) {
        key = to;
        break;
      }
  }
  // In a menu Up and Down become Left and Right, so one pair of steps below serves bars and menus
  // alike. The original Left and Right become 0, which the rest of this method ignores.
  if (Kind() == bkSubMenu) {
    // The menu's own key handling takes Left and Right.
    if (key == VK_LEFT || key == VK_RIGHT)
      key = 0;
    else if (key == VK_UP)
      key = VK_LEFT;
    else if (key == VK_DOWN)
      key = VK_RIGHT;
  }
  bool forward = true, activateWindowItem = false;
  // Tab alone moves to the next item and with Shift to the previous one; with Ctrl it stays a Tab
  // and goes to another bar. After a plain Tab a window item is also activated, so that typing can
  // start in it.
  if (key == VK_TAB) {
    if (shift.Contains(ssCtrl)) {
      forward = !shift.Contains(ssShift);
    } else {
      key = shift.Contains(ssShift) ? VK_LEFT : VK_RIGHT;
      activateWindowItem = true;
    }
  }
  std::vector<TzqBarItemControl*> order = KeyboardSelectable(FItemLinks);
  // Steps round in a circle: among 4 controls, one back from index 0 gives (0 - 1 + 4) % 4 = 3. If
  // the selection is not in the list, either direction starts at the first control.
  auto step = [&](Integer ADelta) {
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), SelectedItemControl());
    if (at == order.end()) {
      SelectItemControlByKey(order.front());
      return;
    }
    Integer n = Integer(order.size());
    SelectItemControlByKey(order[size_t(((at - order.begin()) + ADelta + n) % n)]);
  };
  TzqBarManager* manager = BarManager();
  switch (key) {
    case VK_TAB: MoveFocusToNextBar(forward); break;
    case VK_END:
      if (!order.empty()) SelectItemControlByKey(order.back());
      break;
    case VK_HOME:
      if (!order.empty()) SelectItemControlByKey(order.front());
      break;
    case VK_LEFT: step(-1); break;
    case VK_RIGHT: step(1); break;
    case VK_F10:
      if (!manager || !manager->UseF10ForMenu()) break;
      [[fallthrough]];
    case VK_MENU:
      // The key is used up here; as 0 it reaches neither the selected control nor the code that
      // reads it back from the message.
      key = 0;
      HideAll(bcrCancel);
      break;
    default:
      if (key && zqBar::KeyGivesKeyTipChar(key)) {
        bool shared = false;
        TzqBarItemLink* link = FindEnabledLinkByAccelerator(key, shift, FSelectedLink, shared);
        if (link && link->Control()) SelectControlAndEnter(link->Control(), shared);
      }
      break;
  }
  if (!alive) return;
  if (activateWindowItem)
    if (TzqBarItemControl* selected = SelectedItemControl(); selected && selected->HasWindow())
      selected->Activate(false);
  // If the key closed the menu, the selected control must not be given it as well. The translated
  // key is written back in both exits, so later handling sees what is left of it.
  if (!alive || !zqBar::CurrentBarControl()) {
    Message.WParam = key;
    return;
  }
  TzqBarItemControl* selected = SelectedItemControl();
  if (selected && selected->GetEnabled() && selected->WantsKey(key))
    selected->DoKeyDown(key, shift);
  else
    ProcessKey(key);
  if (alive) Message.WParam = key;
}

void TCustomzqBarControl::MoveFocusToNextBar(bool AForward) {
  TCustomzqBarControl* top = this;
  while (top->FParentBar) top = top->FParentBar;
  TCustomzqBarControl* next = GetNextBarControl(AForward);
  // No other usable bar means that the focus stays. Otherwise the top bar of the chain leaves menu
  // mode before the next one enters, so that only one chain is active.
  if (!next || next == top) return;
  top->BarLostFocus();
  TzqBarItemLinks* links = next->ItemLinks();
  TzqBarItemLink* first = links && links->VisibleItemCount() > 0 ? links->VisibleItems(0) : nullptr;
  next->BarGetFocus(first ? first->Control() : nullptr);
}

// Goes through the bars of this manager and then of the others until it finds a live, enabled,
// visible window with at least one visible item. Menus have no next bar, and neither has a top bar
// that the manager does not list.
TCustomzqBarControl* TCustomzqBarControl::GetNextBarControl(bool AForward) {
  TCustomzqBarControl* top = this;
  while (top->FParentBar) top = top->FParentBar;
  TzqBarManager* manager = top->BarManager();
  if (!manager || top->Kind() == bkSubMenu) return nullptr;
  // A toolbar's window is the one that shows its links.
  auto windowOf = [](TzqBarManager* AManager, Integer AIndex) {
    TzqBarItemLinks* links = AManager->Bars()->Items(AIndex)->ItemLinks();
    return links ? dynamic_cast<TCustomzqBarControl*>(links->BarControl()) : nullptr;
  };
  auto indexOf = [&](TzqBarManager* AManager, TCustomzqBarControl* AControl) {
    for (Integer i = 0; i < AManager->Bars()->Count(); ++i)
      if (windowOf(AManager, i) == AControl) return i;
    return Integer(-1);
  };
  Integer start = indexOf(manager, top);
  if (start < 0) return nullptr;
  TzqBarManager* m = manager;
  Integer i = start;
  for (;;) {
    i += AForward ? 1 : -1;
    if (i < 0 || i >= m->Bars()->Count()) {
      // On to the next manager with bars, round to this one again.
      TzqBarManager* candidate = m;
      do candidate = zqBar::BarManagerList()->NextActive(candidate, AForward);
      while (candidate != manager && candidate->Bars()->Count() == 0);
      m = candidate;
      i = AForward ? 0 : m->Bars()->Count() - 1;
    }
    // Back at the start: there is no other bar. With a single manager, three bars and a start at
    // 2, going forward tries 0 and 1 and ends here.
    if (m == manager && i == start) return nullptr;
    TCustomzqBarControl* bar = windowOf(m, i);
    if (bar && bar->HandleAllocated() && IsWindowEnabled(bar->Handle()) && IsWindowVisible(bar->Handle()) &&
        bar->ItemLinks() && bar->ItemLinks()->VisibleItemCount() > 0)
      return bar;
  }
}

// ---- mouse ----

bool TCustomzqBarControl::IsMouseTrackingSuppressed(bool ACheckUnmoved) {
  // Suppressed means that the mouse is not to be followed: while customizing, without a visible
  // window, with the cursor outside the window, or, if asked, at the same place as last time.
  // Positions are compared in screen coordinates, the form FLastMousePos is stored in.
  if (IsCustomizing() || !HandleAllocated() || !IsWindowVisible(Handle())) return true;
  POINT cursor{};
  GetCursorPos(&cursor);
  if (ACheckUnmoved && cursor == FLastMousePos) return true;
  RECT window{};
  GetWindowRect(Handle(), &window);
  return !(cursor.X >= window.Left && cursor.X < window.Right && cursor.Y >= window.Top && cursor.Y < window.Bottom);
}

void TCustomzqBarControl::WMMouseMove(TMessage& Message) {
  TAlive alive(this);
  TCustomControl::WMMouseMove(Message);
  if (!alive) return;
  // Runs after the inherited handling, which calls MouseMove. MouseMove therefore still sees the
  // previous position and can tell the first move into the bar from the following ones; only then
  // is the new one stored.
  TrackMouseMove(KeyboardStateToShiftState(), TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
}

void TCustomzqBarControl::TrackMouseMove(TShiftState, const TPoint& P) {
  if (IsMouseTrackingSuppressed(false)) {
    TrackedAreaLeft();
    return;
  }
  if (IsMouseTrackingSuppressed(true)) return;
  FLastMousePos = ClientToScreen(P);
}

void TCustomzqBarControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDestroying) || FState.Contains(bsDestroying)) return;
  TPoint P{X, Y};
  if (FDragDown) {
    Integer cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    // The drag starts when the mouse leaves a small rectangle around the press point. With a width
    // of 4 and a press at 10 the positions 8 to 11 still count as resting.
    TRect still{FDragPoint.X - cx / 2, FDragPoint.Y - cy / 2, FDragPoint.X - cx / 2 + cx, FDragPoint.Y - cy / 2 + cy};
    if (!(P.X >= still.Left && P.X < still.Right && P.Y >= still.Top && P.Y < still.Bottom)) {
      TzqBarManager* manager = BarManager();
      TzqBarItem* item = manager ? manager->DraggingItem() : nullptr;
      TzqBarItemLink* link = manager ? manager->DraggingItemLink() : nullptr;
      // Cleared before the capture is released. WMCaptureChanged would otherwise take this for an
      // abandoned drag and clear the manager's dragged item.
      FDragDown = false;
      ReleaseCapture();
      if (link && link->Control()) link->Control()->Deactivate(true);
      if (manager && zqBar::RunItemDragProc) zqBar::RunItemDragProc(manager, item, link);
      return;
    }
  }
  TzqBarItemControl* control = ItemAtPos(P);
  TAlive alive(this);
  if (FLastMousePos.X == -1 && FLastMousePos.Y == -1 && !IsMouseTrackingSuppressed(true))
    MouseEnterBar(Shift, P, control);
  // The item is looked up a second time, because entering the bar may have replaced the controls.
  if (alive) MouseMoveOverItems(Shift, P, ItemAtPos(P));
}

void TCustomzqBarControl::MouseEnterBar(TShiftState AShift, const TPoint& P, TzqBarItemControl* AControl) {
  TAlive alive(this);
  if (TzqBarManager* manager = BarManager()) manager->StartMouseTracking(this);
  if (!alive) return;
  TrackLink(AControl ? AControl->ItemLink() : nullptr, P, AShift);
  SetViewState(TzqBarViewState::bvsHot);
}

void TCustomzqBarControl::MouseMoveOverItems(TShiftState AShift, const TPoint& P, TzqBarItemControl* AControl) {
  if (IsMouseTrackingSuppressed(true)) return;
  TAlive alive(this);
  TrackLink(AControl ? AControl->ItemLink() : nullptr, P, AShift);
  if (!alive) return;
  // An edit item that holds the keyboard focus keeps the selection.
  TzqBarManager* manager = BarManager();
  TzqBarItemControl* focused = manager ? manager->SelectedItem() : nullptr;
  if (focused && focused->HasWindow() && focused->OwnsWindow(GetFocus())) return;
  if (AControl && !AControl->CanSelectByMouse()) AControl = nullptr;
  // Over an empty spot the selection is kept while a child bar is open, so crossing a gap on the
  // way to a submenu does not close it.
  if (CanHotTrack(P, AControl) && !FClickedControl && (AControl || !FChildBar)) SelectItemControl(AControl);
}

void TCustomzqBarControl::MouseLeaveBar() {
  SetViewState(TzqBarViewState::bvsNormal);
  TrackLink(nullptr, TPoint{-1, -1}, TShiftState{});
  if (FMarkState == msSelected) SetMarkState(msNone);
  TzqBarItemControl* selected = SelectedItemControl();
  // The selection stays for a pressed control, for one whose menu is open, and while customizing;
  // in the other cases it goes with the mouse.
  if (!FClickedControl && !(selected && selected->IsDroppedDown()) && !IsCustomizing()) SelectItemControl(nullptr);
}

void TCustomzqBarControl::EndHotState() {
  TAlive alive(this);
  if (TCustomzqBarControlViewInfo* info = ViewInfo())
    for (Integer i = 0; i < info->ItemControlCount(); ++i)
      if (TzqBarItemControl* control = info->GetItemControlViewInfo(i); control && control->Pressed())
        control->SetPressed(false);
  if (!alive) return;
  ForgetLastMousePos();
  MouseLeaveBar();
  if (!alive) return;
  TzqBarItemControl* selected = SelectedItemControl();
  // MouseLeaveBar keeps the selection while a clicked control is waiting. Here the hot state has
  // to end regardless, so only an open drop-down or customizing still holds it.
  if (selected && !selected->IsDroppedDown() && !IsCustomizing()) SelectItemControl(nullptr);
}

void TCustomzqBarControl::ItemControlDestroying(TzqBarItemControl* AControl) {
  TzqBarItemLink* link = AControl->ItemLink();
  if (FPrevTrackedLink && FPrevTrackedLink == link) FPrevTrackedLink = nullptr;
  if (FClickedControl == AControl) FClickedControl = nullptr;
  if (!FSelectedLink || FSelectedLink != link) return;
  // A link being freed, or one that can no longer be shown, is forgotten
  // without asking it for its control.
  if (link->IsDestroying() || link->CanVisibleIndex() < 0) {
    FSelectedLink = nullptr;
    return;
  }
  // While customizing the selection stays on the link, so that the control
  // made again for it (after a change of its item) is selected again.
  if (!IsCustomizing()) SetSelectedItemControl(nullptr);
}

// For a link that is about to go. It is compared and forgotten, and the manager's selected control
// is cleared only if it is this link's.
void TCustomzqBarControl::ItemLinkDestroying(TzqBarItemLink* ALink) {
  if (FPrevTrackedLink == ALink) FPrevTrackedLink = nullptr;
  if (FSelectedLink != ALink) return;
  FSelectedLink = nullptr;
  if (TzqBarManager* manager = BarManager(); manager && ALink->Control() && manager->SelectedItem() == ALink->Control())
    manager->SetSelectedItem(nullptr);
}

void TCustomzqBarControl::TrackLink(TzqBarItemLink* ALink, const TPoint& P, TShiftState) {
  if (ALink != FPrevTrackedLink) {
    if (FPrevTrackedLink && FPrevTrackedLink->Control()) FPrevTrackedLink->Control()->DoMouseLeave();
    // Stored between leave and enter, so code called by DoMouseEnter already sees the new link as
    // the tracked one. The old control hears of the leaving before the new one of the entering.
    FPrevTrackedLink = ALink;
    if (ALink && ALink->Control()) ALink->Control()->DoMouseEnter(P);
  }
  if (ALink && ALink->Control()) ALink->Control()->DoMouseMove(P);
}

void TCustomzqBarControl::SetViewState(TzqBarViewState Value) {
  if (FViewState == Value || IsCustomizing()) return;
  TzqBarViewState old = FViewState;
  FViewState = Value;
  ViewStateChanged(old);
}

namespace {
bool IsShownWindow(TObject* AObject) {
  auto* window = dynamic_cast<TWinControl*>(AObject);
  return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
}
}  // namespace

void TCustomzqBarControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAlive alive(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  TPoint P{X, Y};
  TzqBarItemControl* control = ItemAtPos(P);
  TzqBarManager* manager = BarManager();
  bool customizing = IsCustomizing();
  bool tracked = manager && manager->IsMouseTracking(this);
  // A press can come without a move before it, for example after the window was made anew. The bar
  // is then entered first, so that tracking is running when the item gets the press.
  if ((FLastMousePos == TPoint{-1, -1} || !tracked) && !customizing) MouseEnterBar(Shift, P, control);
  if (!alive) return;
  // An opener's double click expands its open menu; with the menu closed
  // (Escape came between the clicks) the second click opens it as a first would.
  bool menuClosed = control && control->OpensSubMenuOnDblClick() && !IsShownWindow(control->GetChildSubMenu());
  if (Shift.Contains(ssDouble) && control && control == SelectedItemControl() && control->HandlesDoubleClicks() &&
      !menuClosed) {
    DoItemDblClick(control);
    return;
  }
  switch (FCurrentMessage.Msg) {
    case WM_LBUTTONDBLCLK: FCurrentMessage.Msg = WM_LBUTTONDOWN; break;
    case WM_RBUTTONDBLCLK: FCurrentMessage.Msg = WM_RBUTTONDOWN; break;
    case WM_MBUTTONDBLCLK: FCurrentMessage.Msg = WM_MBUTTONDOWN; break;
    default: break;
  }
  TRect client = ClientRect();
  bool inClient = P.X >= client.Left && P.X < client.Right && P.Y >= client.Top && P.Y < client.Bottom;
  HandleItemMouseDown(Button, Shift, inClient, control, P);
}

void TCustomzqBarControl::DoItemDblClick(TzqBarItemControl* AControl) {
  // In the form designer a double click opens what the designer opens for the item.
  if (TzqBarManager* manager = BarManager(); manager && manager->Designing()) {
    if (IzqBarDesigner* designer = manager->Designer(); designer && AControl->GetItem())
      designer->ShowDefaultEventHandler(AControl->GetItem());
    return;
  }
  if (AControl->OpensSubMenuOnDblClick()) {
    if (auto* menu = dynamic_cast<TCustomzqBarControl*>(AControl->GetChildSubMenu()); menu && menu->HasMark())
      menu->SetMarkState(msPressed);
    return;
  }
  AControl->DoDblClick();
}

void TCustomzqBarControl::HandleItemMouseDown(TMouseButton AButton, TShiftState AShift, bool,
                                              TzqBarItemControl* AControl, const TPoint& P) {
  bool customizing = IsCustomizing();
  if (customizing && AControl && !AControl->IsCustomizable()) return;
  TAlive alive(this);
  if (!IsMouseTrackingSuppressed(false) && AControl) AControl->DoMouseDown(P);
  if (!alive) return;
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  // The designer's selection is noted before the customizing step and compared after it by count
  // and last object. Choosing another object in place of one leaves the count at 1, and only the
  // last object shows the change.
  Integer selectedBefore = designer ? designer->SelectionCount() : 0;
  TObject* lastBefore = designer && selectedBefore ? designer->LastSelectedObject() : nullptr;
  if (customizing) CustomizingMouseDown(AControl, AButton, AShift);
  if (!alive) return;
  bool unchanged = !designer || (designer->SelectionCount() == selectedBefore &&
                                 (selectedBefore == 0 || designer->LastSelectedObject() == lastBefore));
  if (AButton == mbLeft)
    LeftButtonPressed(AControl, P, unchanged);
  else if (AButton == mbRight)
    RightButtonPressed(AControl);
}

void TCustomzqBarControl::LeftButtonPressed(TzqBarItemControl* AControl, const TPoint& P, bool ASelectionUnchanged) {
  if (IsCustomizing())
    BeginCustomizingDrag(P, ASelectionUnchanged);
  else
    PressItemControl(AControl);
}

void TCustomzqBarControl::RightButtonPressed(TzqBarItemControl* AControl) {
  TAlive alive(this);
  // A right click beside the selected item first ends menu mode, which may free the bar.
  if (AControl != SelectedItemControl()) BarLostFocus();
  if (alive && CanShowCustomizePopup(true)) ShowCustomizePopup();
}

void TCustomzqBarControl::PressItemControl(TzqBarItemControl* AControl) {
  if (!AControl || !ContainsItemControl(AControl) || !AControl->GetEnabled() || !AControl->IsInteractive()) return;
  TAlive alive(this);
  // A press on the entry whose menu is open, in a pressed bar, lets the menu go.
  // Only then is the control asked first: the other presses select and
  // activate it below, where a window control passes a press beside its
  // window on to the window and a control that opens a menu presses the bar.
  if (FIsActive && FIsDowned && AControl == SelectedItemControl() && AControl->IsDroppedDown()) {
    bool handled = false;
    AControl->PressInActiveBar(true, handled);
    return;
  }
  // The control is selected, and the old one deactivated, before it is activated. Each of these
  // calls can run handlers, so the bar and the control are checked again before further use.
  SelectItemControlByKey(AControl);
  if (!alive) return;
  if (TzqBarManager* manager = BarManager()) manager->HideHint();
  TzqBarItemControl* selected = SelectedItemControl();
  if (auto* buttonLike = dynamic_cast<TzqBarButtonLikeControl*>(selected)) buttonLike->SetShowAnimation(true);
  if (selected && selected->HasWindow()) MakeItemControlVisible(selected);
  AControl->DoActivate(true, false);
  if (!alive || !ContainsItemControl(AControl)) return;
  if (auto* button = dynamic_cast<TzqBarButtonControl*>(SelectedItemControl())) button->SetShowAnimation(false);
}

bool TCustomzqBarControl::CanShowCustomizePopup(bool AOnPress) {
  TzqBarBehaviorOptions options = GetBehaviorOptions();
  // The popup comes either on the press or on the release, never on both: on the press while
  // customizing, or in an ordinary bar without the item popup option; on the release only if that
  // option is set and the press did not show it.
  bool onPress = (!options.Contains(bboItemCustomizePopup) && !IsStandalonePopup()) || IsCustomizing();
  return AOnPress ? onPress : options.Contains(bboItemCustomizePopup) && !onPress;
}

void TCustomzqBarControl::ShowCustomizePopup() {
  TzqBarManager* manager = BarManager();
  TzqBarItemControl* selected = SelectedItemControl();
  if (!manager || (!selected && !manager->Designing())) return;
  if (TzqBarDesignController* designer = zqBar::SharedDesignController())
    designer->ShowCustomizePopup(manager, selected ? selected->ItemLink() : nullptr, this);
}

void TCustomzqBarControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAlive alive(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (alive) HandleItemMouseUp(Button, Shift, ItemAtPos(TPoint{X, Y}), TPoint{X, Y});
}

void TCustomzqBarControl::HandleItemMouseUp(TMouseButton AButton, TShiftState, TzqBarItemControl* AControl,
                                            const TPoint& P) {
  TAlive alive(this);
  if (!IsMouseTrackingSuppressed(false) && AControl) AControl->DoMouseUp(P);
  if (alive && AButton == mbRight && CanShowCustomizePopup(false)) ShowCustomizePopup();
}

void TCustomzqBarControl::WMLButtonDown(TMessage& Message) {
  if (!FIgnoreMouseClick) TCustomControl::WMLButtonDown(Message);
}

void TCustomzqBarControl::WMLButtonDblClk(TMessage& Message) {
  if (!FIgnoreMouseClick) TCustomControl::WMLButtonDblClk(Message);
}

void TCustomzqBarControl::WMLButtonUp(TMessage& Message) {
  // The one release that belongs to the ignored press is swallowed as well, and with it the flag
  // is used up.
  if (FIgnoreMouseClick) {
    FIgnoreMouseClick = false;
    return;
  }
  TAlive alive(this);
  {
    // The inherited handling gives up the mouse capture. The flag tells WMCaptureChanged to leave
    // FClickedControl alone, since ProcessLButtonUp still needs it.
    FReleasingButton = true;
    auto done = ScopeExit([&] {
      if (alive) FReleasingButton = false;
    });
    TCustomControl::WMLButtonUp(Message);
  }
  if (alive) ProcessLButtonUp(Message);
}

void TCustomzqBarControl::ProcessLButtonUp(TMessage& Message) {
  if (FDragDown) {
    // The button came up before the mouse moved far enough for a drag. Releasing the capture leads
    // to WMCaptureChanged, which clears the drag state and the manager's dragged item.
    ReleaseCapture();
    return;
  }
  TzqBarItemControl* waiting = FClickedControl;
  FClickedControl = nullptr;
  if (waiting) ReleaseCapture();
  TAlive alive(this);
  TPoint P = TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TRect client = ClientRect();
  bool inClient = P.X >= client.Left && P.X < client.Right && P.Y >= client.Top && P.Y < client.Bottom;
  if (alive && inClient && FIsActive && !IsCustomizing()) {
    TzqBarItemControl* control = ItemAtPos(P);
    TzqBarItemControl* selected = SelectedItemControl();
    if (control && control->IsInteractive()) {
      // A click is carried out only on the enabled control that is selected, so releasing the
      // button over a neighbour does nothing. A windowed control gets the mouse message first, and
      // the click follows only if it is still selected.
      if (control->GetEnabled() && control == selected) {
        bool stillThere = true;
        if (auto* windowed = dynamic_cast<TzqBarWinControl*>(control); windowed && control->HasWindow()) {
          windowed->SendBarMouseMessage(Message);
          stillThere = alive && SelectedItemControl() == control;
        }
        if (stillThere) control->ExecuteClick(true);
      } else if (!control->GetEnabled() && control != selected && Kind() != bkSubMenu) {
        auto* button = dynamic_cast<TzqBarButtonControl*>(selected);
        if (!(button && button->IsDroppedDown())) HideAll(bcrCancel);
      }
    }
  }
  if (waiting && alive) HideAll(bcrCancel);
}

void TCustomzqBarControl::WMCaptureChanged(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // Losing the capture for any reason ends a drag that has not started yet, so that a later move
  // does not begin one with the button up.
  if (FDragDown) {
    if (TzqBarManager* manager = BarManager()) manager->SetDragging(nullptr, nullptr);
    FDragDown = false;
  }
  if (!FReleasingButton) FClickedControl = nullptr;
}

// ---- customizing ----

void TCustomzqBarControl::CustomizingMouseDown(TzqBarItemControl* AControl, TMouseButton AButton, TShiftState AShift) {
  TAlive alive(this);
  IzqBarSelectableItem* subject = nullptr;
  if (AControl) {
    BarGetFocus(AControl);
    if (!alive) return;
    subject = AControl->ItemLink();
    TzqBarItemControl* selected = SelectedItemControl();
    if (AButton == mbLeft) {
      if (ViewInfo() && ViewInfo()->ItemControlCount() > 0) {
        // The control clicked is made active, or is taken out of that state if it was in it
        // already. The manager is told afterwards, as deactivating may have cleared its selection.
        if (AControl->IsCustomizable() && AControl == selected) {
          if (AControl->IsActive())
            AControl->Deactivate(true);
          else
            AControl->EnterActiveState(true, true);
          if (alive && BarManager()) BarManager()->SetSelectedItem(AControl);
        }
        if (alive) SelectItemControl(AControl);
      }
    } else if (AButton == mbRight) {
      if (selected) selected->Deactivate(true);
      if (alive && AControl == selected && BarManager()) BarManager()->SetSelectedItem(AControl);
      if (alive) SelectItemControlByKey(AControl);
    }
  } else {
    subject = GetSelectableObject();
    // The window itself takes the place of the item selected before, so no
    // drag of that item starts from the empty area.
    if (subject && SelectedItemControl()) {
      SelectItemControl(nullptr);
      if (alive && BarManager()) BarManager()->SetSelectedItem(nullptr);
    }
  }
  if (!alive) return;
  if (TzqBarDesignController* designer = zqBar::SharedDesignController())
    designer->SelectItem(subject, GetSelectionOperation(AButton, AShift, subject));
}

TzqBarSelectionOperation TCustomzqBarControl::GetSelectionOperation(TMouseButton AButton, TShiftState AShift,
                                                                    IzqBarSelectableItem* ASubject) {
  // Without a subject the operation is exclusive. Shift alone adds the object or takes it out, and
  // other left clicks select it alone. A right click on a selected object keeps a simple selection
  // as it is, so that the popup works on all of it.
  if (!ASubject) return soExclusive;
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  bool selected = designer && designer->IsSelected(zqBar::SelectableInstance(ASubject));
  if (AButton == mbRight) return selected && !designer->IsSelectionComplex() ? soAdd : soExclusive;
  if (AShift.Contains(ssShift) && !AShift.Contains(ssCtrl)) return selected ? soExclude : soAdd;
  return soExclusive;
}

void TCustomzqBarControl::BeginCustomizingDrag(const TPoint& P, bool) {
  TzqBarManager* manager = BarManager();
  TzqBarItemControl* selected = manager ? manager->SelectedItem() : nullptr;
  if (!selected || !ContainsItemControl(selected) || !selected->IsCustomizable()) return;
  // Only prepares the drag. MouseMove starts it once the mouse has left the rest area, and the
  // capture makes sure that moves outside the bar arrive too.
  FDragPoint = P;
  manager->SetDragging(selected->GetItem(), selected->ItemLink());
  FDragDown = true;
  SetCapture(Handle());
}

// ---- focus, activation and closing ----

void TCustomzqBarControl::WMSetFocus(TMessage& Message) {
  // The bar itself does not keep the keyboard focus. It is accepted only on behalf of a selected
  // window item and handed back otherwise.
  TzqBarItemControl* selected = SelectedItemControl();
  if (selected && selected->HasWindow()) {
    TCustomControl::WMSetFocus(Message);
    return;
  }
  ReturnFocus();
}

void TCustomzqBarControl::ReturnFocus() {
  TzqBarManager* manager = BarManager();
  TWinControl* owner = manager ? manager->Owner() : nullptr;
  TWinControl* dialog = IsCustomizing() ? OpenCustomizationForm() : nullptr;
  if (dialog && dialog->HandleAllocated()) {
    // Topmost while the dialog takes the focus, so that the dialog coming to
    // the front does not cover the bar the user is customizing.
    const bool own = HandleAllocated();
    if (own) SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TAlive alive(this);
    ::SetFocus(dialog->Handle());
    if (own && alive && HandleAllocated())
      SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else if (owner && owner->HandleAllocated() && IsWindowVisible(owner->Handle()))
    ::SetFocus(owner->Handle());
  else if (owner && owner->HandleAllocated())
    ::SetFocus(GetWindow(owner->Handle(), GW_HWNDNEXT));
}

void TCustomzqBarControl::WMKillFocus(TMessage& Message) {
  TAlive alive(this);
  TCustomControl::WMKillFocus(Message);
  // A focus lost to no window at all (WParam 0) happens when another application takes over, and
  // menu mode ends. A move to a known window is left to the other focus checks.
  if (alive && Message.WParam == 0 && FIsActive) HideAll(bcrCancel);
}

void TCustomzqBarControl::WMNCActivate(TMessage& Message) {
  // The parent window is drawn as active along with the bar, and the bar's own frame is drawn
  // active regardless of the message, so a popup does not make the form look inactive.
  if (Message.WParam && !IsCustomizing() && HandleAllocated())
    if (HWND parent = GetParent(Handle())) SendMessage(parent, WM_NCACTIVATE, 1, 0);
  Message.WParam = 1;
  TCustomControl::WndProc(Message);
}

// The request goes to the main form, and the inherited handling is not called, so the bar window
// is not closed by it directly.
void TCustomzqBarControl::WMClose(TMessage&) {
  TzqBarManager* manager = BarManager();
  TCustomForm* form = manager ? manager->MainForm() : nullptr;
  if (form && form->HandleAllocated()) SendMessage(form->Handle(), WM_CLOSE, 0, 0);
}

// ---- unit routines ----

namespace zqBar {

namespace {
bool gActivatedWhileCustomizing = false;
}  // namespace

// Set by the code that carries out drags. While it is nil, MouseMove ends the prepared drag
// without running one.
void (*RunItemDragProc)(TzqBarManager*, TzqBarItem*, TzqBarItemLink*) = nullptr;

bool ActivatedWhileCustomizing() { return gActivatedWhileCustomizing; }
void SetActivatedWhileCustomizing(bool Value) { gActivatedWhileCustomizing = Value; }

bool KeyGivesKeyTipChar(Word AKey) {
  // The layout's own character for the key: Ctrl or AltGr held still types the letter of a tip.
  const UINT c = MapVirtualKey(AKey, MAPVK_VK_TO_CHAR);
  // Keys without a character, such as function keys, give 0. Dead keys have the highest bit set
  // and fail the upper limit. Of the rest, blanks and control characters are refused, so A passes
  // and the space bar does not.
  if (c == 0 || c >= 0x10000) return false;
  const bool blank = c <= 0x20 || c == 0xA0;
  const bool control = (c >= 0x7F && c <= 0x9F);
  return !blank && !control;
}

// Where the mouse wheel should go: 3 when no bar is current, 2 when the selected control's own
// window has the focus, 1 when the bar takes the wheel itself, 0 when it does not.
Integer GetMouseWheelTargetKind() {
  auto* bar = static_cast<TCustomzqBarControl*>(CurrentBarControl());
  if (bar && !IsLiveBarControl(bar)) bar = nullptr;
  if (!bar) return 3;
  if (auto* edit = dynamic_cast<TzqBarWinControl*>(bar->SelectedItemControl()); edit && edit->Focused()) return 2;
  return bar->AcceptsMouseWheel() ? 1 : 0;
}

}  // namespace zqBar
