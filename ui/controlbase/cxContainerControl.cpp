// The container control: its refresh cycle, the colour and font that follow
// its normal style, focus handed on to the inner control, keys forwarded to
// it, and the mouse feeding hot tracking.

#include "core/TypInfo.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "core/NumConv.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/controlbase/cxScrollBar.h"
#include "ui/skins/cxDWMApi.h"

namespace {

// Restores a flag however the scope ends.
struct TFlagScope {
  bool& Flag;
  bool Saved;
  // The previous value is saved, not assumed to be false, so a scope opened inside another with
  // the same flag leaves it true when it ends, and the outer one then restores the first value.
  TFlagScope(bool& AFlag, bool AValue) : Flag(AFlag), Saved(AFlag) { Flag = AValue; }
  ~TFlagScope() { Flag = Saved; }
};

// Counts instead of setting a flag, so that nested scopes add up: two of them take the count from
// 0 to 2, and it is back at 0 when the outer one ends.
struct TCountScope {
  Integer& Count;
  explicit TCountScope(Integer& ACount) : Count(ACount) { ++Count; }
  ~TCountScope() { --Count; }
};

bool IsComposited(bool AOnGlass) { return AOnGlass && cxDWMApi::IsDwmCompositionActive(); }

// Reaches a framework control's protected drag step.
class TDragAccess : public TWinControl {
 public:
  static void Canceled(TWinControl* AControl) { static_cast<TDragAccess*>(AControl)->DragCanceled(); }
};

}  // namespace

namespace {
bool NeverStored(TObject*) { return false; }
// The controller link shows at design time only; the normal style stores it.
const TPropInfo ContainerProps[] = {
    QV_PROP_CLASS(TcxContainer, FakeStyleController, TcxStyleController).WithStored(&NeverStored),
    QV_PROP_BOOL(TcxContainer, TabStop, true),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxContainer, TcxControl, ContainerProps)

TcxContainer::TcxContainer(TComponent* AOwner) : TcxContainer(AOwner, TClassRefs{}) {}

// FIsCreating is true throughout the body, so style and colour changes made here neither refresh
// the container nor reach ContainerStyleChanged's work. The styles come first because the active
// style, the look and feel and the parent colour are all read from Style().
TcxContainer::TcxContainer(TComponent* AOwner, const TClassRefs& AClassRefs)
    : TcxControl(AOwner), FClassRefs(AClassRefs) {
  FIsCreating = true;
  FSizeGripData.Visible = false;
  FStyles.reset(FClassRefs.StylesClass(this, FClassRefs.StyleClass));
  FStyles->SetOnChanged(TNotifyEvent(this, &TcxContainer::ContainerStyleChanged));
  // Seeds the cache of GetActiveStyle: while the view info's state is exactly csNormal, the normal
  // style is returned without a new choice.
  FActiveStyleData.ContainerState = {csNormal};
  FActiveStyleData.ActiveStyle = Style();
  FViewInfo.reset(FClassRefs.ViewInfoClass());
  LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csSetCaption);
  SetControlStyle(style);
  SetTabStop(true);
  InitParentColor();
  ClearSavedChildControlRegions();
  FIsCreating = false;
}

void TcxContainer::InitParentColor() {
  // The container's own choice of colour is no style value.
  TFlagScope internal(FInternalSetting, true);
  // The parent's colour is followed only if that is the default, the container is not in-place and
  // the style has no colour assigned. If ParentColor is off afterwards, the colour starts as
  // clWindow; with FInternalSetting on, ColorChanged does not write it into the style.
  SetParentColor(DefaultParentColor() && !IsInplace() && !Style()->IsValueAssigned(csvColor));
  if (!ParentColor()) SetColor(clWindow);
}

TcxContainer::~TcxContainer() {
  cxControls::EndMouseTracking(this);
  // Inner list boxes outlive this part of the container: they must not call it back.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* list = dynamic_cast<TcxCustomInnerListBox*>(Controls(i)))
      if (list->Container() == this) list->SetContainer(nullptr);
  // The notification is withdrawn before the pointer is dropped. The inner control is not deleted
  // here.
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FInnerControl = nullptr;
  FViewInfo.reset();
  // The handler is detached before the styles are freed: a change reported during their
  // destruction would otherwise reach ContainerStyleChanged when the view info is already gone.
  FStyles->SetOnChanged(nullptr);
  FStyles.reset();
}

// ---- public operations ----------------------------------------------------------------------

bool TcxContainer::Focused() {
  // The container counts as focused when the focus is in its own window or in the inner control's.
  // A window nested deeper inside the inner control does not count.
  if (IsDesigning() || !HandleAllocated() || ControlState().Contains(csDestroyingHandle)) return false;
  HWND focus = GetFocus();
  if (!focus) return false;
  return focus == Handle() || (FInnerControl && FInnerControl->HandleAllocated() && focus == FInnerControl->Handle());
}

void TcxContainer::SetFocus() {
  if (IsDesigning() || IsContainerFocused()) return;
  TcxControl::SetFocus();
  // WMSetFocus may already have handed the focus on during the base call; then GetFocus() is no
  // longer this window and the step is skipped. Otherwise the focus moves here and the form is
  // told that the inner control holds it.
  if (FInnerControl && FInnerControl->HandleAllocated() && HandleAllocated() && GetFocus() == Handle()) {
    FocusInnerControl();
    if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(FInnerControl);
  }
}

void TcxContainer::FocusInnerControl() {
  if (FInnerControl) FInnerControl->SetFocus();
}

// The form's active control is the inner control while the list names the container. Swapping the
// entry lets a search that starts from the active control find its place in the tab order.
void TcxContainer::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (KeepsOwnTabOrder()) return TcxControl::GetTabOrderList(List);
  TCustomForm* form = GetParentForm(this);
  if (FInnerControl && form && form->ActiveControl() == FInnerControl && CanFocus())
    std::replace(List.begin(), List.end(), static_cast<TWinControl*>(this), FInnerControl);
}

void TcxContainer::Invalidate() {
  TcxControl::Invalidate();
  // The inner control has a window of its own, so it is invalidated separately.
  if (FInnerControl) FInnerControl->Invalidate();
}

void TcxContainer::Update() {
  TcxControl::Update();
  if (FInnerControl) FInnerControl->Update();
}

// A drag can start in either window, so the inner control is given the same mode; SetDragKind and
// DragCanceled pass their part on in the same way.
void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

TDragImageList* TcxContainer::GetDragImages() {
  return FInnerControl ? FInnerControl->GetDragImages() : TcxControl::GetDragImages();
}

void TcxContainer::SetDragKind(TDragKind Value) {
  TcxControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

void TcxContainer::DragCanceled() {
  TcxControl::DragCanceled();
  if (FInnerControl) TDragAccess::Canceled(FInnerControl);
}

// The free notification moves along with the pointer: the old control stops reporting to this
// container and the new one starts. Notification relies on it to clear FInnerControl when the
// control is freed elsewhere. The old control is not deleted.
void TcxContainer::SetInnerControl(TWinControl* Value) {
  if (FInnerControl == Value) return;
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FInnerControl = Value;
  if (FInnerControl) FInnerControl->FreeNotification(this);
}

void TcxContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FInnerControl) FInnerControl = nullptr;
}

// ContainerStyleChanged returns at once while loading, so the colour and font of the loaded style
// are applied here, after the base call. Aligning under the lock first keeps the move of the inner
// control from starting a refresh of its own.
void TcxContainer::Loaded() {
  TcxControl::Loaded();
  LockedAlignInnerControl();
  ContainerStyleChanged(Style());
}

bool TcxContainer::InnerControlDefaultHandler(TMessage& Message) {
  if (!FInnerControl || IsDestroying()) return false;
  return ProcessInnerControlMessage(Message);
}

bool TcxContainer::InnerControlMenuHandler(TMessage& Message) {
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
  // The search starts at the container and climbs through its parents, so the nearest popup menu
  // that knows the shortcut takes the key. Result 1 marks the key as handled.
  for (TControl* control = this; control; control = control->Parent()) {
    TComponent* menu = nullptr;
    if (auto* cx = dynamic_cast<TcxControl*>(control)) {
      menu = cx->PopupMenu();
    } else {
      menu = control->PopupMenu();
    }
    if (menu && cxControls::IsPopupMenuShortCut(menu, Message)) {
      Message.Result = 1;
      return true;
    }
  }
  return false;
}

bool TcxContainer::IsStylePropertyPublished(const String& APropertyName, bool AExtended) {
  if (AExtended && !Style()->IsExtendedStylePropertyPublished(APropertyName)) return false;
  TcxContainerStyleValue value;
  // A name that stands for no style value counts as published. Otherwise its bit is looked up in
  // the mask of unused values, and a set bit hides the property.
  if (!Style()->GetStyleValue(APropertyName, value)) return true;
  return (GetUnusedStyleValues() & cxContainerStyleValueMask(value)) == 0;
}

// Calls nest and must be paired: after two locks, one unlock still leaves AlignControls switched
// off. An unlock too many is ignored, so the count stays at 0 or above.
void TcxContainer::LockAlignControls(bool ALock) {
  if (ALock) {
    ++FLockAlignControlsCount;
  } else if (FLockAlignControlsCount > 0) {
    --FLockAlignControlsCount;
  }
}

// While the count is above zero, DoContextPopup reports the request as handled and the base class
// does not get it. Locks nest as in LockAlignControls.
void TcxContainer::LockPopupMenu(bool ALock) {
  if (ALock) {
    ++FPopupMenuLockCount;
  } else if (FPopupMenuLockCount > 0) {
    --FPopupMenuLockCount;
  }
}

void TcxContainer::RestoreStyles() { FStyles->RestoreDefaults(); }

void TcxContainer::CallInnerControlWndProc(TMessage& Message) {
  if (SaveInnerControlWndProc) SaveInnerControlWndProc(Message);
}

// The update is posted, not called, so it runs after the current message is finished. WndProc
// answers it with SetScrollBarsParameters.
void TcxContainer::UpdateScrollBarsParameters() {
  if (HandleAllocated() && FInnerControl && !IsDestroying())
    PostMessageW(Handle(), cxContainer::CM_UPDATESCROLLBARS, 0, 0);
}

void TcxContainer::EnsureViewInfoCalculated() {
  if (!FIsViewInfoCalculated) ShortRefreshContainer(false);
}

// Moving the inner control can ask for a refresh. With the count raised, such a request does no
// work and just marks the view info as out of date.
void TcxContainer::LockedAlignInnerControl() {
  TCountScope lock(FRefreshLockCount);
  AlignInnerControl();
}

// ---- refresh cycle ----------------------------------------------------------------------------

bool TcxContainer::CanRefreshContainer() {
  // The handle is needed because a refresh works on the window's region and invalid area. The lock
  // count also keeps a refresh from starting inside another one.
  return FRefreshLockCount == 0 && !FIsCreating && !IsDestroying() && !ControlState().Contains(csDestroyingHandle) &&
         HandleAllocated();
}

void TcxContainer::ShortRefreshContainer(bool AIsMouseEvent) {
  // The point (-1, -1) stands for a mouse that is outside. The real position is used only if the
  // window under the cursor is this one or a child of it, so a cursor above another window that
  // covers the container counts as outside.
  TPoint P{-1, -1};
  if (HandleAllocated()) {
    const TPoint cursor = cxContainer::GetCursorPosition();
    HWND under = WindowFromPoint(POINT{cursor.X, cursor.Y});
    if (under && (under == Handle() || IsChild(Handle(), under))) P = ScreenToClient(cursor);
  }
  DoRefreshContainer(P, cxmbNone, cxContainer::GetKeyboardShiftState(), AIsMouseEvent);
}

// A request made during a refresh finds the lock count at 1, sets FHasChanges and leaves. When the
// outer call ends, refreshed is true but FHasChanges is too, so FIsViewInfoCalculated becomes
// false and the next Paint or EnsureViewInfoCalculated calculates again.
void TcxContainer::DoRefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) {
  FHasChanges = true;
  bool refreshed = false;
  if (CanRefreshContainer()) {
    TCountScope lock(FRefreshLockCount);
    FHasChanges = false;
    refreshed = RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  }
  // Pending events run after the lock scope has closed, so what they do may refresh the container
  // again.
  if (AIsMouseEvent && CanRefreshContainer()) RunPendingEvents();
  FIsViewInfoCalculated = refreshed && !FHasChanges;
}

// The count stops recursion: an event that causes another mouse refresh comes back here and
// returns, leaving the rest to the outer call.
void TcxContainer::RunPendingEvents() {
  if (FProcessEventsLockCount > 0) return;
  TCountScope lock(FProcessEventsLockCount);
  ProcessPendingEvents();
}

bool TcxContainer::RefreshContainer(const TPoint& P, TcxMouseButton, TShiftState AShift, bool) {
  // Hot tracking is off while a mouse button is held. The active style asked here belongs to the
  // state the view info holds before CalculateViewInfo runs.
  const bool hotTrackAllowed = cxControls::IsNoButtonShiftState(AShift) && GetActiveStyle()->HotTrack();
  CalculateViewInfo(P, hotTrackAllowed);
  {
    // Under DoRefreshContainer the count goes from 1 to 2 and back to 1. The scope matters when
    // RefreshContainer is reached in another way, since aligning must not start a second refresh.
    TCountScope lock(FRefreshLockCount);
    AlignInnerControl();
  }
  UpdateInnerControlAppearance();
  UpdateWindowRegion();
  InvalidateAfterRefresh();
  if (FViewInfo->ContainerState.Contains(csHotTrack))
    cxControls::BeginMouseTracking(this, Rect(0, 0, Width(), Height()), this);
  return true;
}

void TcxContainer::InvalidateAfterRefresh() {
  if (!HandleAllocated()) return;
  const TRect bounds = Rect(0, 0, Width(), Height());
  // Without an inner control the exception is an empty rectangle, so the whole container is
  // redrawn.
  cxContainer::InvalidateRectExcept(Handle(), bounds, FInnerControl ? FViewInfo->BorderRect : TRect{});
}

// The style is chosen anew only when the container state differs from the cached one. State and
// style are stored together so that they stay a pair.
TcxContainerStyle* TcxContainer::GetActiveStyle() {
  if (FViewInfo->ContainerState == FActiveStyleData.ContainerState && FActiveStyleData.ActiveStyle)
    return FActiveStyleData.ActiveStyle;
  FActiveStyleData.ContainerState = FViewInfo->ContainerState;
  FActiveStyleData.ActiveStyle = GetStyleForState(FViewInfo->ContainerState);
  return FActiveStyleData.ActiveStyle;
}

// The order sets the priority: disabled, then focused, then hot. A state with both csActive and
// csHotTrack gives the focused style, and csHotTrack counts only if the normal style allows hot
// tracking.
TcxContainerStyle* TcxContainer::GetStyleForState(TcxContainerState AState) {
  if (AState.Contains(csDisabled)) return StyleDisabled();
  if (AState.Contains(csActive)) return StyleFocused();
  if (Style()->HotTrack() && AState.Contains(csHotTrack)) return StyleHot();
  return Style();
}

// The repaint asks the colours again: the flag, cleared only after it, keeps
// that request from posting one more repaint. No inner control of the library
// brings its colour request here today (edits answer it in their own window
// procedure), so no test drives this path.
bool TcxContainer::ProcessInnerControlMessage(TMessage& Message) {
  if (Message.Msg == CN_CTLCOLOREDIT && IsComposited(FOnGlass) && !FInnerControlBufferedPaint) {
    FInnerControlBufferedPaint = true;
    PostMessageW(FInnerControl->Handle(), cxContainer::CM_BUFFEREDPAINTONGLASS, 0, 0);
  } else if (Message.Msg == cxContainer::CM_BUFFEREDPAINTONGLASS && FInnerControlBufferedPaint) {
    cxContainer::RepaintWindowBuffered(FInnerControl->Handle());
    FInnerControlBufferedPaint = false;
  }
  return false;
}

// ---- styles, colour and font ------------------------------------------------------------------

void TcxContainer::ContainerStyleChanged(TObject*) {
  if (FIsCreating || IsLoading()) return;
  ShortRefreshContainer(false);
  // The flag breaks a loop: SetColor and the font assignment come back through ColorChanged and
  // CMFontChanged, which would otherwise write the values into the style they were just read from.
  TFlagScope internal(FInternalSetting, true);
  if (!ParentColor() || Style()->IsValueAssigned(csvColor)) SetColor(Style()->GetControlColor());
  if (TFont* font = Style()->Font()) Font()->Assign(font);
  if (Style()->IsValueAssigned(csvFont)) SetParentFont(false);
}

// A colour set from outside goes into the normal style. The base call and the refresh belong to
// the internal pass, which ContainerStyleChanged makes with FInternalSetting on.
void TcxContainer::ColorChanged() {
  if (FInternalSetting) {
    TcxControl::ColorChanged();
    ShortRefreshContainer(false);
  } else {
    Style()->SetColor(Color());
  }
}

void TcxContainer::CMFontChanged(TMessage& Message) {
  if (FInternalSetting) {
    TcxControl::CMFontChanged(Message);
    // A new font can change the size the inner control needs, so it is aligned and the scroll bars
    // are updated before the refresh.
    LockedAlignInnerControl();
    SetScrollBarsParameters(false);
    ShortRefreshContainer(false);
    return;
  }
  // A font set in code is drawn, but stays out of what the style stores.
  const bool wasAssigned = Style()->IsOwnValueAssigned(csvFont);
  Style()->SetFont(Font());
  if (!wasAssigned) Style()->SetOwnValueAssigned(csvFont, false);
  TcxControl::CMFontChanged(Message);
}

void TcxContainer::CMParentColorChanged(TMessage& Message) {
  // Read before the base call, because that call can change the colour and so write it into the
  // style through ColorChanged. A colour that was not the style's own before, or that follows the
  // parent, is then unmarked again.
  const bool wasAssigned = Style()->IsOwnValueAssigned(csvColor);
  TcxControl::CMParentColorChanged(Message);
  if (!wasAssigned || ParentColor()) Style()->SetOwnValueAssigned(csvColor, false);
  if (Style()->Color() != Color()) ContainerStyleChanged(Style());
  if (IsTransparentBackground() && !ParentColor()) Invalidate();
}

void TcxContainer::CMParentFontChanged(TMessage& Message) {
  const bool wasAssigned = Style()->IsOwnValueAssigned(csvFont);
  TcxControl::CMParentFontChanged(Message);
  if (!ParentFont()) Style()->SyncFontFromController();
  if (!wasAssigned || ParentFont()) Style()->SetOwnValueAssigned(csvFont, false);
}

void TcxContainer::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  {
    // With a font of its own, the base call scales Font() while the flag keeps CMFontChanged from
    // copying it into the style, whose font is scaled below. Otherwise, at M = 144 and D = 96,
    // size 8 would become 12 and then 18.
    TFlagScope internal(FInternalSetting, !ParentFont());
    TcxControl::ChangeScale(M, D, IsDpiChange);
  }
  if (M != D && Style()->IsOwnValueAssigned(csvFont) && (!IsLoading() || ScalingFlags().Contains(sfFont)))
    Style()->Font()->SetSize(MulDiv(Style()->Font()->Size(), M, D));
}

// Scroll bars that are direct children follow the enabled state before the refresh.
void TcxContainer::EnabledChanged() {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TcxScrollBar*>(Controls(i))) bar->SetEnabled(Enabled());
  ShortRefreshContainer(false);
}

void TcxContainer::CMEnabledChanged(TMessage& Message) {
  TcxControl::CMEnabledChanged(Message);
  EnabledChanged();
}

void TcxContainer::CMCtl3DChanged(TMessage& Message) {
  TcxControl::CMCtl3DChanged(Message);
  ShortRefreshContainer(false);
}

void TcxContainer::CMSysColorChange(TMessage& Message) {
  TcxControl::CMSysColorChange(Message);
  ShortRefreshContainer(false);
}

void TcxContainer::TranslationChanged() {
  TcxControl::TranslationChanged();
  ShortRefreshContainer(false);
}

void TcxContainer::CursorChanged() {
  TcxControl::CursorChanged();
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

// ---- geometry hooks of the base control ---------------------------------------------------------

TRect TcxContainer::GetClientBounds() { return FViewInfo->ClientRect; }

bool TcxContainer::CanFocusOnClick() {
  // A click must not pull the focus back to the container while the inner control has it, or while
  // InnerControlMouseDown is passing on a press made in the inner control.
  return TcxControl::CanFocusOnClick() && !(FInnerControl && FInnerControl->Focused()) && !FInnerControlMouseDown;
}

bool TcxContainer::MayFocus() { return !(FInnerControl && FInnerControl->Focused()); }

void TcxContainer::UpdateScrollBars() {
  TcxControl::UpdateScrollBars();
  SetScrollBarsParameters(false);
}

void TcxContainer::AdjustClientRect(TRect& Rect) {
  // The destructor frees the view info, so it is not read during destruction and the rectangle
  // stays as it came.
  if (!IsDestroying()) Rect = FViewInfo->ClientRect;
}

void TcxContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (KeepsOwnTabOrder()) return TcxControl::AlignControls(AControl, Rect);
  if (FLockAlignControlsCount > 0 || (AControl && IsInternalControl(AControl))) return;
  if (!AControl) TcxControl::AlignControls(AControl, Rect);
  // A null AControl means a full layout: the base class has aligned the children, and the inner
  // control's region is checked next. Otherwise the region concerns just the child that was
  // passed.
  auto* child = dynamic_cast<TWinControl*>(AControl ? AControl : FInnerControl);
  if (!child || !child->HandleAllocated() || FIsCreating) return;
  const TcxContainerInnerControlBounds bounds = GetChildControlVisibleBounds(Rect, child);
  if (child != FInnerControl) return cxContainer::ApplyChildRegion(child, bounds);
  // Two empty bounds count as equal whatever their rectangles hold; otherwise both the flag and
  // the rectangle must match. Equal bounds leave the window region alone.
  const bool same =
      bounds.IsEmpty == FInnerControlBounds.IsEmpty && (bounds.IsEmpty || bounds.Rect == FInnerControlBounds.Rect);
  if (same) return;
  cxContainer::ApplyChildRegion(child, bounds);
  // Only the inner control's record is kept: another child's would make the
  // inner control's next change look like none.
  FInnerControlBounds = bounds;
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  ShortRefreshContainer(false);
}

// ---- window ----------------------------------------------------------------------------------------

void TcxContainer::CreateHandle() {
  TcxControl::CreateHandle();
  if (FInnerControl && cxControls::CanHaveWindowHandle(FInnerControl)) FInnerControl->HandleNeeded();
  ShortRefreshContainer(false);
  // The new inner window has no region yet; when the container was laid out
  // before its window existed no change of bounds comes to give it one.
  if (FInnerControl && FInnerControl->HandleAllocated()) Realign();
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without these styles Windows does not invalidate the whole window on each change of size;
  // Resize refreshes the container, which invalidates what it needs.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateWindowHandle(const TCreateParams& Params) {
  // A caption this long is not passed at creation; it is set afterwards.
  if (Params.Caption.size() < 65536) return TcxControl::CreateWindowHandle(Params);
  // The window is created with an empty caption in a copy of the parameters. 65535 characters
  // still take the direct way, 65536 come here, and DefWindowProcW stores the text without passing
  // through this control's WndProc.
  TCreateParams params = Params;
  params.Caption.clear();
  TcxControl::CreateWindowHandle(params);
  if (HandleAllocated()) DefWindowProcW(Handle(), WM_SETTEXT, 0, LPARAM(Params.Caption.c_str()));
}

void TcxContainer::Paint() {
  // The refresh can be refused, for instance while the lock count is above zero. Painting then
  // goes on with the view info as it stands.
  if (!FIsViewInfoCalculated) ShortRefreshContainer(false);
  TcxCanvas* canvas = Canvas();
  if (!canvas->RectVisible(FViewInfo->Bounds)) return;
  if (ControlState().Contains(csPaintCopy)) ClipToShadowRegion(canvas);
  FViewInfo->Paint(canvas);
}

void TcxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (!Visible()) return;
      break;
    case WM_PAINT:
      if (IsComposited(FOnGlass)) {
        cxContainer::PaintWindowBuffered(Handle());
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCCALCSIZE:
      // A size calculation that arrives during a refresh is answered here with the proposed
      // rectangle unchanged, which makes the whole window client area.
      if (FRefreshLockCount > 0) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      // Keys reach this window when it holds the focus itself. They are sent on, and the inner
      // control's answer becomes the result; the base class does not see them.
      if (FInnerControl) {
        Message.Result = SendMessageW(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The press starts the drag and goes no further, so no ordinary mouse down follows from it.
      if (DragMode() == dmAutomatic && !IsDesigning()) {
        BeginAutoDrag();
        return;
      }
      break;
    case WM_WINDOWPOSCHANGING: return HandleWindowPosChanging(Message);
    // Nothing is drawn in the non-client area; the view info's Paint draws the container.
    case WM_NCPAINT: Message.Result = 0; return;
    case cxContainer::CM_SHORTREFRESHCONTAINER: ShortRefreshContainer(false); return;
    case cxContainer::CM_UPDATESCROLLBARS: SetScrollBarsParameters(false); return;
    case cxContainer::CM_BUFFEREDPAINTONGLASS:
      // Cleared after the repaint, as above; the container's own window asks
      // no colours of its parent today, so nothing reaches this yet.
      if (FRepaintOnGlass) {
        cxContainer::RepaintWindowBuffered(Handle());
        FRepaintOnGlass = false;
      }
      break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: return HandleBufferedPaintOnGlass(Message);
    default: break;
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::HandleBufferedPaintOnGlass(TMessage& Message) {
  TcxControl::WndProc(Message);
  // One repaint is enough for many colour requests: while the flag is set, further ones post
  // nothing.
  if (IsComposited(FOnGlass) && !FRepaintOnGlass) {
    FRepaintOnGlass = true;
    PostMessageW(Handle(), cxContainer::CM_BUFFEREDPAINTONGLASS, 0, 0);
  }
}

void TcxContainer::HandleWindowPosChanging(TMessage& Message) {
  if (IsDestroying()) {
    Message.Result = 0;
    return;
  }
  TcxControl::WndProc(Message);
  // If the focus is still on the container's own window, for example because the inner control
  // could not take it earlier, it is handed on now. The flag stops this from repeating when
  // focusing moves the window again.
  if (!FFocusingInnerControl && HandleAllocated() && GetFocus() == Handle() && FInnerControl &&
      FInnerControl->HandleAllocated() && FInnerControl->CanFocus()) {
    TFlagScope focusing(FFocusingInnerControl, true);
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(FInnerControl);
  }
}

void TcxContainer::WMSetFocus(TMessage& Message) {
  if (IsDestroying() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated())
    return TcxControl::WMSetFocus(Message);
  // WParam is the window that loses the focus. Coming from the inner control, it has not left the
  // container, so this is no focus change to report.
  if (reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle()) return;
  TcxControl::WMSetFocus(Message);
  if (FInnerControl->CanFocus() && !FFocusingInnerControl) {
    TFlagScope focusing(FFocusingInnerControl, true);
    FocusInnerControl();
  }
}

void TcxContainer::WMKillFocus(TMessage& Message) {
  // WParam is the window that gets the focus. If it is the inner control, the container still
  // counts as focused and the base class is not told of a loss.
  if (FInnerControl && FInnerControl->HandleAllocated() &&
      reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle())
    return;
  TcxControl::WMKillFocus(Message);
}

void TcxContainer::WMWindowPosChanged(TMessage& Message) {
  TcxControl::WMWindowPosChanged(Message);
  // A transparent background shows what lies behind it, so it must be drawn again after a move as
  // well as after a resize.
  if (IsTransparentBackground() && !IsDestroying()) ShortRefreshContainer(false);
}

void TcxContainer::WMSetCursor(TMessage& Message) {
  if (FInnerControl && HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
      LOWORD(Message.LParam) == HTCLIENT) {
    const TPoint P = ScreenToClient(cxContainer::GetCursorPosition());
    // The border is part of the window's client area, so Windows reports HTCLIENT there too.
    // Outside ClientRect the arrow is shown instead of the container's cursor, and result 1 ends
    // the search for a cursor.
    if (!cxGeometry::IsPointInRect(FViewInfo->ClientRect, P.X, P.Y)) {
      ::SetCursor(Screen->Cursors(crArrow));
      Message.Result = 1;
      return;
    }
  }
  TcxControl::WMSetCursor(Message);
}

// ---- keyboard and mouse ------------------------------------------------------------------------------

void TcxContainer::KeyDown(WORD& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  // Tested after the base call, so a key that was cleared there is left alone.
  if (Key != VK_TAB || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || !Focused() || !IsTabKeyMovingFocus()) return;
  Key = 0;
  if (TCustomForm* form = GetParentForm(this)) {
    form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
    // If the selection ends on this container's own window, the focus goes on to the inner
    // control.
    if (HandleAllocated() && GetFocus() == Handle() && FInnerControl) FInnerControl->SetFocus();
  }
}

bool TcxContainer::IsMouseTracking() { return cxControls::IsMouseTracking(this); }

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // A press refreshes only while the mouse is tracked, whereas MouseMove and MouseUp refresh in
  // every case.
  if (IsMouseTracking()) DoRefreshContainer(TPoint{X, Y}, cxContainer::ToCxMouseButton(Button), Shift, true);
}

void TcxContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  DoRefreshContainer(TPoint{X, Y}, cxmbNone, Shift, true);
  cxControls::BeginMouseTracking(this, Rect(0, 0, Width(), Height()), this);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  DoRefreshContainer(TPoint{X, Y}, cxContainer::ToCxMouseButton(Button), Shift, true);
}

void TcxContainer::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  ShortRefreshContainer(true);
  cxControls::BeginMouseTracking(this, Rect(0, 0, Width(), Height()), this);
}

void TcxContainer::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  ShortRefreshContainer(true);
  // Tracking ends after the refresh, because RefreshContainer starts it again if the state still
  // contains csHotTrack.
  cxControls::EndMouseTracking(this);
}

void TcxContainer::TrackedMouseLeave() {
  DoMouseLeave(this);
  cxControls::EndMouseTracking(this);
}

void TcxContainer::FocusChanged() {
  TcxControl::FocusChanged();
  ShortRefreshContainer(false);
}

void TcxContainer::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  // The position (-1, -1) means the menu was asked for by keyboard, so no place is checked. In the
  // refused case Handled is set to true, which keeps the request from going further.
  if (FPopupMenuLockCount == 0 && ((MousePos.X == -1 && MousePos.Y == -1) || CanShowPopupMenuAt(MousePos))) {
    TcxControl::DoContextPopup(MousePos, Handled);
  } else {
    Handled = true;
  }
}

// ---- access classes -------------------------------------------------------------------------------------

void TcxContainerAccess::BeginAutoDrag(TcxContainer* AInstance) { AInstance->BeginAutoDrag(); }
void TcxContainerAccess::Click(TcxContainer* AInstance) { AInstance->Click(); }
void TcxContainerAccess::DblClick(TcxContainer* AInstance) { AInstance->DblClick(); }
bool TcxContainerAccess::DoMouseWheel(TcxContainer* AInstance, TShiftState Shift, Integer WheelDelta,
                                      const TPoint& MousePos) {
  return AInstance->DoMouseWheel(Shift, WheelDelta, MousePos);
}
void TcxContainerAccess::DragOver(TcxContainer* AInstance, TObject* Source, Integer X, Integer Y, TDragState State,
                                  bool& Accept) {
  AInstance->DragOver(Source, X, Y, State, Accept);
}
void TcxContainerAccess::DragDrop(TcxContainer* AInstance, TObject* Source, Integer X, Integer Y) {
  AInstance->DragDrop(Source, X, Y);
}
void TcxContainerAccess::KeyDown(TcxContainer* AInstance, WORD& Key, TShiftState Shift) {
  AInstance->KeyDown(Key, Shift);
}
void TcxContainerAccess::KeyPress(TcxContainer* AInstance, Char& Key) { AInstance->KeyPress(Key); }
void TcxContainerAccess::KeyUp(TcxContainer* AInstance, WORD& Key, TShiftState Shift) { AInstance->KeyUp(Key, Shift); }
void TcxContainerAccess::MouseDown(TcxContainer* AInstance, TMouseButton Button, TShiftState Shift, Integer X,
                                   Integer Y) {
  AInstance->MouseDown(Button, Shift, X, Y);
}
void TcxContainerAccess::InnerControlMouseDown(TcxContainer* AInstance, TControl* AInner, TMouseButton Button,
                                               TShiftState Shift, Integer X, Integer Y) {
  // While the flag is set, CanFocusOnClick refuses, so the press does not take the focus from the
  // inner control. The reset object clears it even if MouseDown throws.
  AInstance->SetInnerControlMouseDown(true);
  struct TReset {
    TcxContainer* Container;
    ~TReset() { Container->SetInnerControlMouseDown(false); }
  } reset{AInstance};
  // The point is moved from the inner control's coordinates to the container's: with the inner
  // control at (2, 2), a press at (5, 3) arrives as (7, 5).
  AInstance->MouseDown(Button, Shift, X + AInner->Left(), Y + AInner->Top());
}
void TcxContainerAccess::MouseMove(TcxContainer* AInstance, TShiftState Shift, Integer X, Integer Y) {
  // Coordinates pass through unchanged here and in MouseUp, so the caller must give them relative
  // to the container.
  AInstance->MouseMove(Shift, X, Y);
}
void TcxContainerAccess::MouseUp(TcxContainer* AInstance, TMouseButton Button, TShiftState Shift, Integer X,
                                 Integer Y) {
  AInstance->MouseUp(Button, Shift, X, Y);
}

void TWinControlAccess::RecreateWnd(TWinControl* AInstance) { AInstance->RecreateWnd(); }
