/*
 * Each item keeps one hosted control and one placeholder form, while every link shown in a bar has
 * a link control of its own. Painting drives the placement: PaintControl draws a command in the
 * quick-customize list, moves placeholder and control into its bar, or draws a box with a name
 * when it cannot host. The placeholder's parent window records which bar holds it, and code that
 * hides or detaches it checks that first. The item also listens to the hosted control's messages,
 * so that a new size lays the bars out again. Size changes made by the placement itself are kept
 * out of this by FInPlaceControl.
 */
#include "ui/barext/items/zqBarControlContainer.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"

namespace zqBarControlContainer {

const TzqBarKinds AllKinds{bkBarControl, bkBarQuickControl, bkSubMenu};

const TPropInfo ContainerProps[] = {
    QV_PROP_CLASS(TzqBarControlContainerItem, Control, TControl),
};

}  // namespace zqBarControlContainer

QV_CLASS_IMPL(TPlaceForm, TCustomForm)
QV_CLASS_IMPL_PUBLISHED(TzqBarControlContainerItem, TzqBarItem, zqBarControlContainer::ContainerProps)
QV_CLASS_IMPL(TzqBarControlContainerControl, TzqBarItemControl)

// ---- TPlaceForm ---------------------------------------------------------------------------------

TPlaceForm::TPlaceForm(TComponent* AOwner) : TCustomForm(AOwner) {
  SetBorderStyle(bsNone);
  // The form stays hidden until PlaceControl has given it a parent window and bounds.
  SetVisible(false);
}

// The item background can be drawn once a link control with a bar and a painter is known and both
// windows exist. Otherwise the form's plain colour is used, which PlaceControl takes from the bar.
void TPlaceForm::EraseBackground(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TRect r = ClientRect();
  TCustomzqBarControl* bar = FBarItemControl ? FBarItemControl->Parent() : nullptr;
  TzqBarPainter* painter = FBarItemControl ? FBarItemControl->GetPainter() : nullptr;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  auto freeBrush = ScopeExit([&] { DeleteObject(brush); });
  if (bar && painter && bar->HandleAllocated() && HandleAllocated()) {
    // The toolbar's own background continues behind the control.
    const TPoint old = zqBar::ShiftWindowOriginToParent(dc, Handle(), bar->Handle(), r);
    TCanvas canvas;
    canvas.SetHandle(dc);
    TcxCanvas paint(&canvas);
    painter->DrawItemBackground(FBarItemControl, &paint, r, brush);
    // The canvas just borrows the device context of the message, so it lets go of it before it
    // goes out of scope. The shifted origin is put back for the same reason: the context belongs
    // to the caller.
    canvas.SetHandle(nullptr);
    zqBar::RestoreWindowOrigin(dc, old);
  } else {
    FillRect(dc, &r, brush);
  }
  // A nonzero result tells Windows that the background has been erased.
  Message.Result = 1;
}

void TPlaceForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) return EraseBackground(Message);
  TCustomForm::WndProc(Message);
  // The placeholder is part of a toolbar: form skinning must leave it alone.
  if (cxControls::FormSkinQueryMessage != 0 && Message.Msg == cxControls::FormSkinQueryMessage) Message.Result = 1;
}

// ---- TzqBarControlContainerItem -----------------------------------------------------------------

TzqBarControlContainerItem::TzqBarControlContainerItem(TComponent* AOwner) : TzqBarItem(AOwner) {
  // The form has no owner, so the destructor has to delete it. It lives as long as the item, with
  // or without a control.
  FPlace = new TPlaceForm(nullptr);
}

TzqBarControlContainerItem::~TzqBarControlContainerItem() {
  // Releasing the control first ends the listening and takes a placed control off the form before
  // the form is deleted. FPlace is cleared ahead of the delete so that a call arriving meanwhile
  // finds no half-destroyed form.
  SetControl(nullptr);
  TPlaceForm* place = FPlace;
  FPlace = nullptr;
  delete place;
}

bool TzqBarControlContainerItem::AcceptsAccelerator(TzqBarItemLink* ALink) {
  auto* bar = ALink ? dynamic_cast<TCustomzqBarControl*>(ALink->BarControl()) : nullptr;
  return bar && bar->Kind() == bkBarQuickControl;
}

// All links are asked, because placing in one bar can send messages that reach the link control in
// another. Both PlaceControl and ControlWndProc stop when this is true.
bool TzqBarControlContainerItem::IsPlacing() {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* control = dynamic_cast<TzqBarControlContainerControl*>(GetLinks(i)->Control()))
      if (control->InPlaceControl()) return true;
  return false;
}

void TzqBarControlContainerItem::SetControl(TControl* Value) {
  // The check for a second container comes before any change, so an exception leaves the present
  // control in place. Without a manager there are no other containers to compare with.
  if (Value) {
    if (TzqBarManager* manager = BarManager())
      for (Integer i = 0; i < manager->ItemCount(); ++i) {
        auto* other = dynamic_cast<TzqBarControlContainerItem*>(manager->Items(i));
        if (other && other != this && other->Control() == Value)
          throw EzqException(ResolveResourceString(&zqSBAR_CANTASSIGNCONTROL));
      }
  }
  if (Value == FControl) return;
  if (FControl) {
    // The listening stops before the control loses its parent, so the messages of that move do not
    // come back to this item.
    cxControls::GetWindowProcController()->Remove(FWindowProcObject);
    FControl->RemoveFreeNotification(this);
    TzqBarManager* manager = BarManager();
    // A control that is being destroyed must not be given a new parent, and at design time the
    // control was never moved onto the placeholder, so it stays where it is.
    if (!FControl->ComponentState().Contains(csDestroying) && !(manager && manager->Designing()))
      FControl->SetParent(nullptr);
  }
  FControl = Value;
  if (FControl) {
    // The notification is what lets Notification drop FControl when the control is freed
    // elsewhere; without it the pointer would outlive the control.
    FControl->FreeNotification(this);
    FWindowProcObject =
        cxControls::GetWindowProcController()->Add(FControl, [this](TMessage& m) { ControlWndProc(m); });
    // Starting from the present size keeps a first size message that changes nothing from laying
    // out the bars.
    FPrevControlSize = TPoint{FControl->Width(), FControl->Height()};
  } else if (FPlace) {
    FPlace->Hide();
  }
  UpdateBars(zqBarControlContainer::AllKinds);
}

void TzqBarControlContainerItem::ControlWndProc(TMessage& Message) {
  if (!FWindowProcObject) return;
  if (Message.Msg == CM_RECREATEWND) {
    // Recreating the window sends size messages from inside DefaultProc. The flag makes those
    // nested calls return before they update the bars, and it is reset even if an exception passes
    // through.
    FIsControlRecreating = true;
    auto done = ScopeExit([&] { FIsControlRecreating = false; });
    FWindowProcObject->DefaultProc(Message);
    return;
  }
  // Handling a message can run code that frees this item. The link's Ref is tested afterwards,
  // before any member is read again.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  FWindowProcObject->DefaultProc(Message);
  if (!alive->Ref || !FControl || FIsControlRecreating || IsPlacing()) return;
  // A windowed control hears WM_SIZE; the framework tells a plain control
  // of new bounds with a WM_WINDOWPOSCHANGED of its own, without a record.
  const bool resized = Message.Msg == WM_SIZE || (Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam == 0);
  const TPoint size{FControl->Width(), FControl->Height()};
  // A change from 100 by 21 to 150 by 21 updates the bars once; a second message with 150 by 21
  // stops here.
  if (!resized || (size.X == FPrevControlSize.X && size.Y == FPrevControlSize.Y)) return;
  // The new size is stored before the update, so size messages raised by the new layout compare
  // equal and end.
  FPrevControlSize = size;
  UpdateBars(zqBarControlContainer::AllKinds);
}

void TzqBarControlContainerItem::HideHostedControl(TzqBarItemControl* AControl) {
  auto* control = dynamic_cast<TzqBarControlContainerControl*>(AControl);
  if (!control || !control->HostsControl() || !FPlace) return;
  // The placeholder may be in use by a link another bar shows.
  if (FPlace->ParentWindow() && !control->OwnsPlace()) return;
  FPlace->Hide();
  FPlace->SetEnabled(false);
  FPlace->SetParentWindow(nullptr);
  // The form is disabled just while it loses its parent window. Left disabled, it would keep the
  // mouse and keyboard from the control at the next placement.
  FPlace->SetEnabled(true);
}

void TzqBarControlContainerItem::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) SetControl(nullptr);
}

void TzqBarControlContainerItem::SetName(const String& NewName) {
  TzqBarItem::SetName(NewName);
  // Without a control the placeholder box shows the item's name.
  if (!FControl && !IsLoading()) UpdateBars(zqBarControlContainer::AllKinds);
}

// ---- TzqBarControlContainerControl --------------------------------------------------------------

TzqBarControlContainerControl::~TzqBarControlContainerControl() {
  if (TzqBarControlContainerItem* item = Item()) item->HideHostedControl(this);
}

// A bar window on its way out can no longer say its kind: the placeholder
// was never placed in a quick-customize list anyway.
bool TzqBarControlContainerControl::InQuickCustomizeBar() {
  return FParent && !FParent->State().Contains(bsDestroying) && BarKind() == bkBarQuickControl;
}

bool TzqBarControlContainerControl::HostsControl() {
  TzqBarControlContainerItem* item = Item();
  TzqBarManager* manager = GetBarManager();
  return FParent && !InQuickCustomizeBar() && item && item->Control() && !(manager && manager->Designing());
}

// Ownership is decided by window: the placeholder's parent must be the window of this control's
// bar. It names the bar, not the link, so two links of the item in one bar both get true.
bool TzqBarControlContainerControl::OwnsPlace() {
  TzqBarControlContainerItem* item = Item();
  return item && item->Control() && item->Place() && FParent && FParent->HandleAllocated() &&
         item->Place()->ParentWindow() == FParent->Handle();
}

TObject* TzqBarControlContainerControl::GetHostedControl() {
  TzqBarControlContainerItem* item = Item();
  return item ? item->Control() : nullptr;
}

// In an ordinary bar at run time the hosted control takes input itself, so the link is not a stop
// for the bar's selection.
bool TzqBarControlContainerControl::IsSelectable() {
  if (InQuickCustomizeBar()) return true;
  TzqBarManager* manager = GetBarManager();
  return manager && manager->Designing();
}

void TzqBarControlContainerControl::VisibilityChanged(bool AShown) {
  TzqBarControlContainerItem* item = Item();
  // Only the bar the placeholder stands in moves it: another bar showing a
  // link of the item must not hide it there.
  if (!FPlacedControl || !item || !item->Place() || !OwnsPlace()) return;
  if (item->Place()->Visible() != AShown) item->Place()->SetVisible(AShown);
}

void TzqBarControlContainerControl::BarWindowDestroying() {
  TzqBarItemControl::BarWindowDestroying();
  TzqBarControlContainerItem* item = Item();
  // Windows destroys child windows together with their parent. A control that is not a TWinControl
  // has no window to lose and needs no rescue.
  if (!item || !OwnsPlace() || !dynamic_cast<TWinControl*>(item->Control())) return;
  // The hosted window must outlive the bar window it was shown in.
  item->Control()->SetParent(nullptr);
  // The placeholder leaves after the control has been taken off it. The next PlaceControl gives
  // both a parent again.
  item->Place()->Hide();
  item->Place()->SetParentWindow(nullptr);
}

void TzqBarControlContainerControl::CalcPartRects() {
  TzqBarItemControl::CalcPartRects();
  const TRect b = GetItemBounds();
  TzqBarControlContainerItem* item = Item();
  // As above: a link without room hides the placeholder only where it stands.
  if ((b.Width() <= 0 || b.Height() <= 0) && item && item->Place() && OwnsPlace()) item->Place()->Hide();
}

// Being parented to another bar is not enough: the placeholder and that bar must be visible, and
// the bar must show a link of this item. With links in bars A and B and the control in A, B gets
// true; once A is hidden, B gets false and takes the control at its next paint.
bool TzqBarControlContainerControl::PlaceShownElsewhere() {
  TzqBarControlContainerItem* item = Item();
  TCustomForm* place = item ? item->Place() : nullptr;
  if (!place || !place->HandleAllocated() || !IsWindowVisible(place->Handle()) || !FParent ||
      !FParent->HandleAllocated())
    return false;
  HWND owner = place->ParentWindow();
  if (!owner || owner == FParent->Handle() || !IsWindowVisible(owner)) return false;
  for (Integer i = 0; i < item->LinkCount(); ++i) {
    auto* bar = dynamic_cast<TCustomzqBarControl*>(item->GetLinks(i)->BarControl());
    if (bar && bar->HandleAllocated() && bar->Handle() == owner && item->GetLinks(i)->Control() != this) return true;
  }
  return false;
}

void TzqBarControlContainerControl::PlaceControl() {
  TzqBarControlContainerItem* item = Item();
  // Moving and resizing windows can cause bars to paint while the work is under way, so neither
  // this link control nor another one of the item may start a second placement.
  if (!HostsControl() || FInPlaceControl || item->IsPlacing()) return;
  FInPlaceControl = true;
  auto done = ScopeExit([&] { FInPlaceControl = false; });
  TCustomForm* place = item->Place();
  TControl* control = item->Control();
  const TRect b = GetItemBounds();
  const bool empty = b.Width() <= 0 || b.Height() <= 0;
  // A link without room does not pull the placeholder away from the item's other links. When it is
  // the sole link there is nobody to take it from, so the parent is set all the same.
  if (!(empty && item->LinkCount() != 1)) {
    // The placeholder takes the control's font before it becomes the parent, so a control that
    // follows its parent's font keeps its look.
    place->Font()->Assign(control->Font());
    place->SetParentWindow(FParent->Handle());
  }
  place->SetPosition(poDesigned);
  // The bounds are relative to the bar's window, so an empty rectangle is applied just when the
  // placeholder lies in this bar. Item bounds of 40, 2, 140, 23 put the form at 40, 2 with a size
  // of 100 by 21, which the control then fills.
  if (!empty || OwnsPlace()) place->SetBounds(b.Left, b.Top, b.Width(), b.Height());
  control->SetParent(place);
  if (!empty) {
    control->SetBounds(0, 0, place->ClientWidth(), place->ClientHeight());
    control->SetVisible(true);
  }
  // The colour of the bar's brush becomes the form's colour. With no brush, or one GetObject
  // cannot describe, the bar's own colour is used.
  LOGBRUSH lb{};
  if (HBRUSH brush = GetBackgroundBrush(); brush && GetObject(brush, sizeof(lb), &lb) > 0)
    place->SetColor(TColor(lb.lbColor));
  else
    place->SetColor(FParent->Color());
  // The link control is set before the form is shown, so that erasing finds the bar and painter to
  // draw with.
  static_cast<TPlaceForm*>(place)->SetBarItemControl(this);
  place->SetVisible(true);
  FPlacedControl = true;
}

Integer TzqBarControlContainerControl::TextWidth(const String& AText) {
  if (!FParent) return 0;
  TBitmap measure;
  TzqBarManager* manager = GetBarManager();
  measure.Canvas()->Font()->Assign(manager ? manager->Font() : FParent->Font());
  return measure.Canvas()->TextWidth(AText);
}

void TzqBarControlContainerControl::PaintAsCommand(const TRect& R) {
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas) return;
  FillDrawParams(true);
  HDC dc = canvas->Handle();
  const bool selected = IsHighlighted() && FParent->IsActive();
  TRect imageBounds{};
  // The glyph column is as wide as a default button and the text starts where it ends. With a
  // width of 23 in a row from 0 to 200, the glyph takes 0 to 23 and the text 23 to 200.
  TRect glyph{R.Left, R.Top, R.Left + DrawParams()->DefaultButtonSize.cx, R.Bottom};
  // The quick-customize list always keeps a glyph column.
  const bool glyphColumn = true;
  if (glyphColumn)
    painter->DrawGlyph(this, dc, glyph, glyph, imageBounds, GetPaintType(), GetViewLevelPaintStyle(), GetViewSize(),
                       !HasGlyph(GetViewSize()), selected, false, false, false, true, false, false, false);
  TRect text = R;
  text.Left += glyphColumn ? DrawParams()->DefaultButtonSize.cx : FParent->TextSize() / 2;
  painter->OffsetEllipsisBounds(false, text);
  painter->DrawItemText(this, dc, GetCaption(), text, 0, GetEnabled(), selected, false, true, false, 0);
}

void TzqBarControlContainerControl::PaintPlaceBox(const TRect& R) {
  TcxCanvas* canvas = CurrentCanvas();
  TzqBarPainter* painter = GetPainter();
  if (!canvas || !painter) return;
  HDC dc = canvas->Handle();
  // The system owns this brush, so it is not deleted, unlike the hatch brush created below.
  FrameRect(dc, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  TRect inside{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  HBRUSH back = GetBackgroundBrush();
  if (back) FillRect(dc, &inside, back);
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, ColorToRGB(clBtnShadow));
  // In transparent mode the gaps between the hatch lines keep the background just filled in. The
  // old mode is restored because the device context is shared with the rest of the bar's painting.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &inside, hatch);
  SetBkMode(dc, oldMode);
  DeleteObject(hatch);
  painter->DrawItemText(this, dc, PlaceBoxText(), inside, 1, true, false, false, true, false, DT_SINGLELINE);
}

String TzqBarControlContainerControl::PlaceBoxText() {
  TzqBarControlContainerItem* item = Item();
  if (!item) return String();
  // Without a control the box names the item; with one, the place it keeps.
  if (!item->Control()) return item->Name();
  return ResolveResourceString(&zqSBAR_PLACEFORCONTROL) + item->Control()->Name();
}

void TzqBarControlContainerControl::PaintControl(const TRect& R, TzqBarPaintType) {
  if (InQuickCustomizeBar()) return PaintAsCommand(R);
  if (HostsControl()) {
    // One control, one place: the bar showing it keeps it (two bars taking
    // it in turn would repaint each other without end); this one names it.
    if (PlaceShownElsewhere()) return PaintPlaceBox(R);
    PlaceControl();
    TzqBarControlContainerItem* item = Item();
    // Both windows are repainted with the bar, since the background behind the control may have
    // changed. Asking for an erase leads to EraseBackground.
    if (item->Place()->HandleAllocated()) InvalidateRect(item->Place()->Handle(), nullptr, TRUE);
    item->Control()->Invalidate();
    return;
  }
  PaintPlaceBox(R);
}

// The control's own height counts at design time too, so the box has the size the control will
// need. Without a control, a text height of 17 and a button height of 22 give 22 in a bar and 17
// in a submenu.
Integer TzqBarControlContainerControl::HeightInParent() {
  TzqBarControlContainerItem* item = Item();
  if (item && item->Control() && !InQuickCustomizeBar()) return item->Control()->Height();
  const Integer text = EffectiveTextSize();
  if (BarKind() == bkSubMenu) return text;
  FillDrawParams(false);
  return std::max(text, DrawParams()->DefaultButtonSize.cy);
}

Integer TzqBarControlContainerControl::WidthInParent() {
  TzqBarControlContainerItem* item = Item();
  if (item && item->Control() && !InQuickCustomizeBar()) return item->Control()->Width();
  // Without a control the box shows the item's name alone.
  const String name = item ? item->Name() : String();
  TzqBarPainter* painter = GetPainter();
  // A name 60 wide with a text size of 17 and a painter offset of 0 gives 60 + 34 + 0 + 6 = 100.
  if (BarKind() == bkSubMenu)
    return TextWidth(name) + 2 * (FParent ? FParent->TextSize() : 0) +
           (painter ? painter->ContainerControlSubMenuOffset() : 0) + 6;
  if (InQuickCustomizeBar()) {
    FillDrawParams(false);
    return CalcCaptionWidth() + DrawParams()->DefaultButtonSize.cx + 4;
  }
  TzqBarManager* manager = GetBarManager();
  // The font size is used as padding and may be negative, hence the absolute value: a name 60 wide
  // in size 8 gives 68.
  const Integer fontSize = std::abs(manager ? manager->Font()->Size() : FParent ? FParent->Font()->Size() : 0);
  return TextWidth(name) + fontSize;
}
