/*
 * Carries a toolbar item or item link under the mouse and drops it as a move, a copy, a deletion,
 * a group change or a category change. BeginDrag must come first, since it takes the mouse capture
 * that keeps the message loop in HandleDragging running; EndDrag then releases it and clears the
 * state. Mouse moves find the bar and link under the cursor and turn them into a dragging state,
 * and a button release acts on that state. Setters of the shared drag-over fields report changes
 * to UpdateFeedback, which picks the cursor and draws or erases the insertion mark.
 */
#include "ui/bars/zqBarDrag.h"

#include <cstdlib>

#include "core/ScopeGuard.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"

QV_CLASS_IMPL(TzqBarDragInfo, TObject)

namespace zqBarDragImpl {
constexpr TCursor DragCursor = 1041, DragCopyCursor = 1042, DragNoDropCursor = 1043;
// A drop on the dragged link itself within this many pixels of the press changes nothing.
constexpr Integer BeginGroupThreshold = 3;

// Null both for a null link and for a link whose bar control is of another class.
TCustomzqBarControl* BarOfLink(TzqBarItemLink* ALink) {
  return ALink ? dynamic_cast<TCustomzqBarControl*>(ALink->BarControl()) : nullptr;
}

// An object link already pointing at AObject is kept, so repeated moves over one bar allocate
// nothing. The pointer is passed by reference because the old link is destroyed and the field
// takes the new one or null.
void ReplaceLink(TcxObjectLink*& ALink, TObject* AObject) {
  if (ALink && ALink->Ref == AObject) return;
  DestroyObjectLink(ALink);
  ALink = AObject ? CreateObjectLink(AObject) : nullptr;
}
}  // namespace zqBarDragImpl

TzqBarDragInfo::TzqBarDragInfo(TzqBarManager* ABarManager) : FBarManager(ABarManager) {}

TzqBarDragInfo::~TzqBarDragInfo() {
  // These are the link objects this class created through ReplaceLink; the bars they refer to are
  // not owned here.
  DestroyObjectLink(FDragLineBarControlLink);
  DestroyObjectLink(FDragOverBarControlLink);
}

// ---- properties ----

TzqBarItemControl* TzqBarDragInfo::DraggingControl() const {
  return FDraggingItemLink ? FDraggingItemLink->Control() : nullptr;
}

TCustomzqBarControl* TzqBarDragInfo::DragOverBarControl() const {
  // The static cast holds because SetDragOverBarControl, which takes a TCustomzqBarControl, is
  // what fills this link. Ref can be null once the bar is gone, so callers test the result.
  return FDragOverBarControlLink ? static_cast<TCustomzqBarControl*>(FDragOverBarControlLink->Ref) : nullptr;
}

void TzqBarDragInfo::SetDragOverBarControl(TCustomzqBarControl* Value) {
  zqBarDragImpl::ReplaceLink(FDragOverBarControlLink, Value);
}

TCustomzqBarControl* TzqBarDragInfo::DragLineBarControl() const {
  return FDragLineBarControlLink ? static_cast<TCustomzqBarControl*>(FDragLineBarControlLink->Ref) : nullptr;
}

TzqBarItemLinks* TzqBarDragInfo::DragOverBarItemLinks() const {
  TCustomzqBarControl* bar = DragOverBarControl();
  return bar ? bar->ItemLinks() : nullptr;
}

TzqBarItemControl* TzqBarDragInfo::DragOverItemControl() const {
  return FDragOverItemLink ? FDragOverItemLink->Control() : nullptr;
}

// An unchanged state gives no feedback. A mark that must move while the state stays dsDrag or
// dsCopy is redrawn through the setters of the drag-over fields.
void TzqBarDragInfo::SetDraggingState(TzqBarDraggingState Value) {
  if (FDraggingState == Value) return;
  FDraggingState = Value;
  UpdateFeedback();
}

void TzqBarDragInfo::SetDragOverBeginGroup(bool Value) {
  if (FDragOverBeginGroup == Value) return;
  FDragOverBeginGroup = Value;
  UpdateFeedback();
}

void TzqBarDragInfo::SetDragOverFirstPart(bool Value) {
  if (FDragOverFirstPart == Value) return;
  FDragOverFirstPart = Value;
  UpdateFeedback();
}

void TzqBarDragInfo::SetDragOverVerticalDirection(bool Value) {
  if (FDragOverVerticalDirection == Value) return;
  FDragOverVerticalDirection = Value;
  UpdateFeedback();
}

// Moving onto a link also selects it in its bar, while a null value leaves the selection as it is.
// DragOverBarControl must already be the bar of the new link, because the selection is made
// through it.
void TzqBarDragInfo::SetDragOverItemLink(TzqBarItemLink* Value) {
  if (FDragOverItemLink == Value) return;
  FDragOverItemLink = Value;
  if (Value) {
    // The mark is drawn by inverting pixels, so it has to be erased before the selection change
    // repaints what lies under it.
    SetDragLineVisible(false);
    TCustomzqBarControl* bar = DragOverBarControl();
    TzqBarItemControl* target = Value->Control();
    TzqBarItemControl* selected = bar ? bar->SelectedItemControl() : nullptr;
    if (bar && ((target && target->HasDropDownPart()) || (selected && selected->HasDropDownPart()))) {
      // As the mouse would: a sub-item's menu opens, an open one closes.
      bar->SelectItemControl(target);
    } else {
      FBarManager->SetSelectedItem(target);
      if (bar) bar->FSelectedLink = Value;
    }
    // The bar paints its new selection now; a later paint would wipe out parts of a mark drawn by
    // the feedback below.
    zqBar::DispatchPendingPaintMessages();
  }
  UpdateFeedback();
}

// ---- predicates ----

bool TzqBarDragInfo::IsDropPossible() const {
  if (DragOverItemControl()) return true;
  TzqBarItemLinks* links = DragOverBarItemLinks();
  return links && links->VisibleItemCount() == 0;
}

// The high bit of GetAsyncKeyState means the key is down at this moment. A drag that started from
// an item without a link counts as a copy, as there is no old link to remove.
bool TzqBarDragInfo::IsCopying() const { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0 || !FDraggingItemLink; }

// Tells whether a move would leave the dragged link where it is. With visible links A, B, C and B
// dragged, the second half of A and the first half of C both mean B's own place. An impossible
// drop counts as unchanged, and a drag without a link as changed.
bool TzqBarDragInfo::IsPositionUnchanged() const {
  if (!IsDropPossible()) return true;
  TzqBarItemLink* dragged = FDraggingItemLink;
  if (!dragged) return false;
  TzqBarItemLink* target = FDragOverItemLink;
  if (target == dragged && !(FDragOverBeginGroup && FDragOverFirstPart)) return true;
  TzqBarItemLinks* own = dragged->Owner();
  if (!own) return false;
  const Integer index = dragged->VisibleIndex();
  // Second half of the previous link. If the dragged link begins a group, dropping it here would
  // take it across the separator, so that counts as a change.
  if (index > 0 && own->Prev(dragged, true) == target && !dragged->BeginGroup() && !FDragOverBeginGroup &&
      !FDragOverFirstPart)
    return true;
  if (index == own->VisibleItemCount() - 1) return false;
  // First half of the next link, or of the separator before it. If the next link begins a group
  // and the cursor is on the link itself, the drop would make the dragged link the start of that
  // group, which is a change.
  return own->Next(dragged, true) == target && target && FDragOverFirstPart &&
         (FDragOverBeginGroup || !target->BeginGroup());
}

// ---- the drag ----

TPoint TzqBarDragInfo::CursorInDraggedLink() const {
  // Relative to the link's corner, or in screen coordinates when the link has no bar with a
  // window. ToggleBeginGroup subtracts two such points to get the distance moved since the press.
  POINT p{};
  GetCursorPos(&p);
  TCustomzqBarControl* bar = zqBarDragImpl::BarOfLink(FDraggingItemLink);
  if (!bar || !bar->HandleAllocated()) return TPoint{p.X, p.Y};
  ScreenToClient(bar->Handle(), &p);
  const TRect r = FDraggingItemLink->ItemRect();
  return TPoint{p.X - r.Left, p.Y - r.Top};
}

void TzqBarDragInfo::BeginDrag(TzqBarItem* AItem, TzqBarItemLink* ALink) {
  FDraggingItem = AItem;
  FDraggingItemLink = ALink;
  if (ALink) FDragDownPoint = CursorInDraggedLink();
  // Kept for UpdateFeedback, which sets this cursor when the state becomes dsNoDrag.
  FDefaultCursor = Screen ? Screen->Cursor() : crDefault;
  // Without a window there is no capture, and HandleDragging returns without entering its loop.
  FCaptureWnd = FBarManager->GetDialogParentWindow();
  if (FCaptureWnd) SetCapture(FCaptureWnd);
  zqBar::DispatchPendingMouseMessages();
}

// Runs a message loop of its own until the button is released, Escape is pressed or the capture
// goes elsewhere. Nothing is dropped in the last two cases, and EndDrag is left to the caller.
void TzqBarDragInfo::HandleDragging() {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (controller) controller->FDesignStates.Include(dsKeyAlreadyProcessed);
  // The guard covers each way out of the loop. It leaves the controller alone once the library is
  // finalized.
  auto restore = ScopeExit([controller] {
    if (controller && !zqBar::IsFinalized()) controller->FDesignStates.Exclude(dsKeyAlreadyProcessed);
  });
  MSG msg{};
  while (FCaptureWnd && GetCapture() == FCaptureWnd) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // GetMessage returns -1 on an error, when msg holds nothing to dispatch.
    if (got == -1) return;
    if (got == 0) {
      // The quit belongs to the loop outside.
      PostQuitMessage(Integer(msg.wParam));
      return;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) return;
        // Pressing or releasing Control changes the feedback without a mouse move.
        // InsertDraggedLink reads the key again at the drop.
        if (msg.wParam == VK_CONTROL && IsDropPossible()) SetDraggingState(dsCopy);
        break;
      case WM_KEYUP:
        if (msg.wParam == VK_CONTROL && IsDropPossible()) SetDraggingState(dsDrag);
        break;
      case WM_MOUSEMOVE: MouseMove(); break;
      case WM_LBUTTONUP: DragDrop(); return;
      default:
        // Other messages, such as paints and timers, still reach their windows during the drag.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        break;
    }
  }
}

IzqBarDragCategoryList* TzqBarDragInfo::CategoryList() const {
  // Categories take part just at design time, for an item dragged without a link, and when the
  // DragCategoryList slot is filled.
  if (!FBarManager->Designing() || FDraggingItemLink || !FDraggingItem || !zqBar::DragCategoryList) return nullptr;
  return zqBar::DragCategoryList(FBarManager);
}

void TzqBarDragInfo::MouseMove() {
  POINT cursor{};
  GetCursorPos(&cursor);
  TPoint p{cursor.X, cursor.Y};
  HWND wnd = cxControls::FindDeepestWindowAtPoint(p);
  if (IzqBarDragCategoryList* list = CategoryList()) {
    if (wnd && wnd == list->CategoryListHandle()) {
      POINT c = cursor;
      ScreenToClient(wnd, &c);
      const Integer index = list->CategoryItemAtPos(TPoint{c.X, c.Y});
      // Over a category the list highlights it as the drop target. Over the list's empty part the
      // highlight returns to the item's own category and nothing can be dropped.
      if (index >= 0 && index < list->CategoryCount()) {
        list->SetCategoryItemIndex(index);
        SetDraggingState(dsCategory);
      } else {
        list->SetCategoryItemIndex(FDraggingItem->Category());
        SetDraggingState(dsNoDrop);
      }
      return;
    }
    list->SetCategoryItemIndex(FDraggingItem->Category());
  }
  // The target update can change four fields and the state after it. The lock holds back the
  // feedback so the mark is not redrawn for each of them.
  BeginUpdate();
  auto unlock = ScopeExit([this] { EndUpdate(); });
  if (zqBar::SubMenuEditorWindow)
    if (HWND editor = zqBar::SubMenuEditorWindow(); editor && editor == wnd)
      SendMessage(editor, zqBar::CM_SUBMENUEDITORACTIVATE, 0, 0);
  // On return p is in the client coordinates of the bar found, and LinkDragOver below receives it
  // that way.
  UpdateDragTarget(p);
  bool accept = true;
  if (TCustomzqBarControl* bar = DragOverBarControl()) bar->LinkDragOver(p.X, p.Y, accept);
  TzqBarDraggingState state;
  // The order of the tests matters: a refused drop wins over everything, and Control wins over the
  // group change, so a link can be copied next to itself. A drag that would not move the link
  // becomes dsBeginGroup.
  if (!accept || !IsDropPossible())
    state = dsNoDrop;
  else if (IsCopying())
    state = dsCopy;
  else if (DragOverItemControl() && FDraggingItemLink &&
           (FDragOverItemLink == FDraggingItemLink || IsPositionUnchanged()))
    state = dsBeginGroup;
  else
    state = dsDrag;
  SetDraggingState(state);
}

// Finds the bar and link under a screen point and stores them with the part of the link that was
// hit. AScreenPoint is rewritten to client coordinates when a bar is found and stays as it was
// otherwise.
void TzqBarDragInfo::UpdateDragTarget(TPoint& AScreenPoint) {
  HWND wnd = cxControls::FindDeepestWindowAtPoint(AScreenPoint);
  TCustomzqBarControl* candidate = nullptr;
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(FindControl(wnd))) {
    if (bar->BarManager() == FBarManager) candidate = bar;
  } else if (wnd) {
    // A window FindControl does not resolve to a bar may still belong to one of this manager's
    // toolbars, so their handles are compared.
    for (Integer i = 0; i < FBarManager->Bars()->Count(); ++i) {
      TzqBarControl* window = FBarManager->Bars()->Items(i)->BarControl();
      if (window && window->HandleAllocated() && window->Handle() == wnd) {
        candidate = window;
        break;
      }
    }
  }
  // A bar that forbids customizing is treated like empty space, as is a bar of another manager.
  if (candidate && !candidate->AllowsCustomizing()) candidate = nullptr;
  // The bar goes first, since SetDragOverItemLink selects the link through it.
  SetDragOverBarControl(candidate);
  TzqBarItemLink* link = nullptr;
  bool onSeparator = false, firstPart = false, vertical = false;
  if (candidate) {
    POINT c{AScreenPoint.X, AScreenPoint.Y};
    ScreenToClient(candidate->Handle(), &c);
    AScreenPoint = TPoint{c.X, c.Y};
    candidate->GetDropTarget(AScreenPoint, link, onSeparator, firstPart, vertical);
  }
  SetDragOverItemLink(link);
  SetDragOverBeginGroup(onSeparator);
  SetDragOverFirstPart(firstPart);
  SetDragOverVerticalDirection(vertical);
}

// ---- feedback ----

void TzqBarDragInfo::EndUpdate() {
  // A call without a matching BeginUpdate is ignored. Under an outer lock UpdateFeedback merely
  // sets FModified.
  if (FLockCount == 0) return;
  --FLockCount;
  UpdateFeedback();
}

void TzqBarDragInfo::UpdateFeedback() {
  if (FLockCount > 0) {
    FModified = true;
    return;
  }
  TCursor cursor = zqBarDragImpl::DragCursor;
  switch (FDraggingState) {
    case dsNoDrop:
      SetDragLineVisible(false);
      // Written directly, as the setter would call back into this method.
      FDragOverItemLink = nullptr;
      cursor = zqBarDragImpl::DragNoDropCursor;
      break;
    case dsBeginGroup: SetDragLineVisible(false); break;
    case dsCategory: break;
    case dsCopy:
      // SetDragLineVisible ignores an unchanged value, so hiding first is what moves the mark to
      // the new place.
      SetDragLineVisible(false);
      SetDragLineVisible(true);
      cursor = zqBarDragImpl::DragCopyCursor;
      break;
    case dsDrag:
      SetDragLineVisible(false);
      if (!IsPositionUnchanged()) SetDragLineVisible(true);
      break;
    case dsNoDrag:
      SetDragLineVisible(false);
      cursor = FDefaultCursor;
      break;
  }
  if (Screen) SetCursor(Screen->Cursors(cursor));
  FModified = false;
}

// The place is calculated just while the mark is hidden, so erasing uses the rectangle and
// direction it was drawn with.
void TzqBarDragInfo::SetDragLineVisible(bool AShow) {
  if (FDragLineVisible == AShow) return;
  if (AShow) {
    TCustomzqBarControl* bar = DragOverBarControl();
    if (!bar) return;
    // Set before the two calls below, which both read the bar from this link.
    zqBarDragImpl::ReplaceLink(FDragLineBarControlLink, bar);
    CalcDragLinePlace();
    DrawDragLine();
    FDragLineVisible = true;
  } else {
    // Drawn again the mark goes; on a window that is gone there is nothing to erase.
    if (DragLineBarControl()) DrawDragLine();
    zqBarDragImpl::ReplaceLink(FDragLineBarControlLink, nullptr);
    FDragLineVisible = false;
  }
}

// Turns the drag-over fields into a link rectangle and the end of it that carries the mark.
// Without a link the mark stands at the start of the bar's client area.
void TzqBarDragInfo::CalcDragLinePlace() {
  FDragLineVerticalDirection = FDragOverVerticalDirection;
  TzqBarItemLink* link = FDragOverItemLink;
  if (!link) {
    FDragLineFirstPart = true;
    TCustomzqBarControl* bar = DragLineBarControl();
    FDragLineRect = bar ? bar->ClientRect() : TRect{};
    return;
  }
  FDragLineFirstPart = FDragOverFirstPart;
  TzqBarItemLinks* links = link->Owner();
  if (FDragOverBeginGroup) {
    // First half of a separator: the end of the previous link; second half: the start of this one.
    if (FDragOverFirstPart && links)
      if (TzqBarItemLink* prev = links->Prev(link, true)) link = prev;
    // On a separator the sides swap: its first half gives the end of the previous link, its second
    // half the start of the link itself.
    FDragLineFirstPart = !FDragLineFirstPart;
  } else if (!FDragOverFirstPart && links) {
    TzqBarItemLink* next = links->Next(link, true);
    const bool lastInRow = link->Control() && link->Control()->LastInRow();
    // The second half of A and the first half of B are one insertion point, so the mark takes the
    // start of B for both. It stays at the end of A when A ends a row or B begins a group, where
    // the two places look apart.
    if (next && !lastInRow && !next->BeginGroup()) {
      link = next;
      FDragLineFirstPart = true;
    }
  }
  FDragLineRect = link->ItemRect();
}

void TzqBarDragInfo::DrawDragLine() {
  TCustomzqBarControl* bar = DragLineBarControl();
  if (!bar || !bar->HandleAllocated()) return;
  TcxCanvas* canvas = bar->BarCanvas();
  // pmNot inverts the pixels, so drawing the same lines a second time restores them. This lets one
  // method both show and erase the mark.
  canvas->Pen()->SetMode(pmNot);
  auto restore = ScopeExit([canvas, bar] {
    canvas->Pen()->SetMode(pmCopy);
    // The window's device context goes back, so that the display shows the change now.
    if (auto* own = dynamic_cast<TControlCanvas*>(bar->Canvas())) own->FreeHandle();
  });
  const TRect& r = FDragLineRect;
  auto line = [canvas](Integer x1, Integer y1, Integer x2, Integer y2) {
    canvas->Polyline(TPointArray{TPoint{x1, y1}, TPoint{x2, y2}});
  };
  if (!FDragLineVerticalDirection) {
    // The mark is an I-beam 6 pixels wide inside the link. For a link from 10 to 40 it starts at x
    // = 10 for the first part and at x = 34 for the second.
    const Integer x = FDragLineFirstPart ? r.Left : r.Right - 6;
    line(x, r.Top, x + 6, r.Top);
    line(x + 1, r.Top + 1, x + 5, r.Top + 1);
    line(x + 2, r.Top + 2, x + 2, r.Bottom - 2);
    line(x + 3, r.Top + 2, x + 3, r.Bottom - 2);
    line(x + 1, r.Bottom - 2, x + 5, r.Bottom - 2);
    line(x, r.Bottom - 1, x + 6, r.Bottom - 1);
  } else {
    // The same shape turned on its side, 6 pixels high, for bars that stack their links.
    const Integer y = FDragLineFirstPart ? r.Top : r.Bottom - 6;
    line(r.Left, y, r.Left, y + 6);
    line(r.Left + 1, y + 1, r.Left + 1, y + 5);
    line(r.Left + 2, y + 2, r.Right - 2, y + 2);
    line(r.Left + 2, y + 3, r.Right - 2, y + 3);
    line(r.Right - 2, y + 1, r.Right - 2, y + 5);
    line(r.Right - 1, y, r.Right - 1, y + 6);
  }
}

// ---- the drop ----

void TzqBarDragInfo::DragDrop() {
  // Releasing where no drop is possible removes the dragged link from its bar. An item dragged
  // without a link has nothing to delete there.
  switch (FDraggingState) {
    case dsNoDrop: DeleteDraggedLink(); break;
    case dsBeginGroup: ToggleBeginGroup(); break;
    case dsCategory: ApplyCategory(); break;
    case dsCopy:
    case dsDrag:
      // No feedback: the mark goes with the repaint of the changed bar.
      FDraggingState = dsNoDrag;
      InsertDraggedLink();
      break;
    case dsNoDrag: break;
  }
}

void TzqBarDragInfo::DeleteDraggedLink() {
  if (TzqBarItemLink* link = FDraggingItemLink) {
    // Called while the link is still alive and in its list.
    link->HandOverBeginGroup();
    // Cleared before the delete, so that DraggingControl and EndDrag do not reach a freed link.
    FDraggingItemLink = nullptr;
    delete link;
  }
  FBarManager->MarkModified();
}

// Dragging a link a little right, or down on a vertical bar, makes it begin a group; left or up
// ends that. Pressed at 5 and released at 12 the delta is 7 and the group starts; a delta of 3 is
// within the threshold and does nothing.
void TzqBarDragInfo::ToggleBeginGroup() {
  TzqBarItemLink* link = FDraggingItemLink;
  if (!link) return;
  const TPoint p = CursorInDraggedLink();
  TCustomzqBarControl* over = DragOverBarControl();
  const Integer delta = over && over->IsVerticalLayout() ? p.Y - FDragDownPoint.Y : p.X - FDragDownPoint.X;
  if (std::abs(delta) <= zqBarDragImpl::BeginGroupThreshold) return;
  TCustomzqBarControl* own = zqBarDragImpl::BarOfLink(link);
  // The link already is as the direction asks, so just the selection is renewed.
  if ((delta > 0) == link->BeginGroup()) {
    if (own) own->SelectItemControlByKey(link->Control());
    return;
  }
  if (own) own->FSelectedLink = link;
  FBarManager->SetSelectedItem(link->Control());
  link->SetBeginGroup(delta > 0);
}

void TzqBarDragInfo::ApplyCategory() {
  IzqBarDragCategoryList* list = CategoryList();
  // The index is the one MouseMove set while the cursor was over the list.
  if (list && FDraggingItem && list->CategoryItemIndex() != FDraggingItem->Category())
    FDraggingItem->SetCategory(list->CategoryItemIndex());
}

// Adds a new link at the drop place for moves and copies alike; a move then deletes the old one.
// The bar and links are read first, and nothing happens without a target list.
void TzqBarDragInfo::InsertDraggedLink() {
  TzqBarItemLinks* target = DragOverBarItemLinks();
  TCustomzqBarControl* bar = DragOverBarControl();
  if (!target) return;
  TzqBarComponentList* items = FBarManager->ItemList();
  FBarManager->LockDesignerModified(true);
  FBarManager->BeginUpdate();
  items->BeginUpdate();
  target->BeginUpdate();
  // The locks are released in the reverse order of taking them, also on an early exit.
  auto unlock = ScopeExit([&] {
    target->EndUpdate();
    items->CancelUpdate();
    FBarManager->EndUpdate(true);
    FBarManager->LockDesignerModified(false, true);
  });
  TzqBarItemLink* added = target->Add();
  if (FBarManager->CanShowRecentItems() && target->UsesRecentItems()) added->BringToTopInRecentList(true);
  // Read once, so that letting go of Control halfway cannot mix a move with a copy.
  const bool copying = IsCopying();
  if (TzqBarItemLink* dragged = FDraggingItemLink) {
    // The mark holds while Assign runs and is taken off at the end of this block.
    dragged->FIsMarkedForDeletion = !copying;
    auto unmark = ScopeExit([dragged] { dragged->FIsMarkedForDeletion = false; });
    added->Assign(dragged);
    // Assign may bring the old link's group flag along; whether the new place begins a group is
    // decided below.
    added->FBeginGroup = false;
  } else {
    added->SetItem(FDraggingItem);
  }
  if (TzqBarItemLink* t = FDragOverItemLink) {
    // The new link takes the group start over from the target when dropped on the second half of
    // its separator or on the first half of a link that begins a group. On the separator's first
    // half it joins the group before.
    const bool takeGroup =
        (FDragOverBeginGroup && !FDragOverFirstPart) || (!FDragOverBeginGroup && FDragOverFirstPart && t->BeginGroup());
    // With the target at index 2, its second half gives 3; its first half and both halves of its
    // separator give 2.
    added->SetIndex(t->Index() + (!FDragOverBeginGroup && !FDragOverFirstPart ? 1 : 0));
    if (takeGroup) {
      added->SetBeginGroup(true);
      t->SetBeginGroup(false);
    }
  }
  added->CreateControl();
  FBarManager->SetSelectedItem(added->Control());
  if (bar) bar->FSelectedLink = added;
  // The old link goes last, because Assign and the target's index were needed with it in place.
  if (!copying) DeleteDraggedLink();
  auto* current = dynamic_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  // A drop on a toolbar other than the current bar control closes the current one and moves the
  // focus to the new link.
  if (current && bar && bar != current && dynamic_cast<TzqBarControl*>(bar)) {
    current->HideAll();
    bar->BarGetFocus(added->Control());
  }
  if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->SelectItem(added, soAdd);
}

// Ends the drag after a drop or a cancel. The state is reset before the fields are cleared,
// because erasing the mark still needs its bar.
void TzqBarDragInfo::EndDrag() {
  if (FCaptureWnd && GetCapture() == FCaptureWnd) ReleaseCapture();
  FCaptureWnd = nullptr;
  SetDraggingState(dsNoDrag);
  if (FDraggingItemLinkParentHandle) {
    // The field is cleared before DestroyWindow, which sends messages while it runs. IsWindow
    // covers a window that is gone already.
    HWND kept = FDraggingItemLinkParentHandle;
    FDraggingItemLinkParentHandle = nullptr;
    if (IsWindow(kept)) DestroyWindow(kept);
  }
  // Must precede the clearing of FDraggingItemLink, through which the control is found.
  if (TzqBarItemControl* control = DraggingControl()) control->Repaint();
  FDraggingItem = nullptr;
  FDraggingItemLink = nullptr;
  FDragOverItemLink = nullptr;
  SetDragOverBarControl(nullptr);
  zqBarDragImpl::ReplaceLink(FDragLineBarControlLink, nullptr);
  // A drop leaves the mark to the repaint of its bar: the next drag starts without one.
  FDragLineVisible = false;
}

// ---- slots ----

namespace zqBar {
// Optional hooks, null until filled; MouseMove and CategoryList test them before a call.
HWND (*SubMenuEditorWindow)() = nullptr;
IzqBarDragCategoryList* (*DragCategoryList)(TzqBarManager*) = nullptr;
}  // namespace zqBar

namespace zqBarDrag {
// Until this runs RunItemDragProc does not lead to the manager's RunItemDrag, and UnregisterDrag
// empties the slot again.
void RegisterDrag() {
  zqBar::RunItemDragProc = [](TzqBarManager* AManager, TzqBarItem* AItem, TzqBarItemLink* ALink) {
    AManager->RunItemDrag(AItem, ALink);
  };
}
void UnregisterDrag() { zqBar::RunItemDragProc = nullptr; }
}  // namespace zqBarDrag
