// The library's radio button: owner-drawn through its look-and-feel, its
// state following the mouse, with its own popup menu.

#include "ui/controls/cxRadioGroup.h"

#include <algorithm>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace cxRadioGroupUnit {

// Takes client coordinates; the right and bottom edges are outside, so at width 20 X may be 0 to
// 19. The point -1,-1 is therefore outside at any size, and the callers here use it to say that
// the mouse is elsewhere.
bool RadioButtonIsInPoint(TControl* AControl, const TPoint& P) {
  return P.X >= 0 && P.Y >= 0 && P.X < AControl->Width() && P.Y < AControl->Height();
}

TcxButtonState RadioToButtonState(TcxRadioButtonState AState) {
  switch (AState) {
    case rbsDisabled: return cxbsDisabled;
    case rbsHot: return cxbsHot;
    case rbsPressed: return cxbsPressed;
    default: return cxbsNormal;
  }
}

// The true given for ParentBackground agrees with the SetParentBackground(true) in the
// constructor; change both together.
constexpr TPropInfo RadioButtonProps[] = {
    QV_PROP_CLASS(TcxRadioButton, LookAndFeel, TcxLookAndFeel), QV_PROP_CLASS(TcxRadioButton, PopupMenu, TComponent),
    QV_PROP_BOOL(TcxRadioButton, ParentBackground, true),       QV_PROP_BOOL(TcxRadioButton, ShowEndEllipsis, false),
    QV_PROP_BOOL(TcxRadioButton, Transparent, false),
};

}  // namespace cxRadioGroupUnit

using namespace cxRadioGroupUnit;

QV_CLASS_IMPL_PUBLISHED(TcxRadioButton, TRadioButton, RadioButtonProps)

TcxRadioButton::TcxRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {
  SetControlStyle(ControlStyle() + csDoubleClicks);
  FControlCanvas = std::make_unique<TControlCanvas>();
  FControlCanvas->SetControl(this);
  // FCanvas draws through a plain pointer to FControlCanvas, so the control canvas must be made
  // first and outlive it.
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxRadioButton::LookAndFeelChanged));
  SetParentBackground(true);
  cxLookAndFeelPainters::GetRadioButtonImages();
}

TcxRadioButton::~TcxRadioButton() {
  // Marks the control as being destroyed first, so that a draw request still arriving is answered
  // without painting. Mouse tracking ends next, because the tracker holds a pointer to this
  // control. The canvases go in reverse order of creation, since FCanvas uses FControlCanvas.
  Destroying();
  cxControls::EndMouseTracking(this);
  FLookAndFeel.reset();
  FCanvas.reset();
  FControlCanvas.reset();
}

void TcxRadioButton::SetPopupMenu(TComponent* Value) { cxControls::AssignPopupMenu(this, FPopupMenu, Value); }

void TcxRadioButton::SetShowEndEllipsis(bool Value) {
  if (FShowEndEllipsis == Value) return;
  FShowEndEllipsis = Value;
  Invalidate();
}

void TcxRadioButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

// Reports no focus at design time, which keeps the focus rectangle out of the form designer.
bool TcxRadioButton::Focused() { return !ComponentState().Contains(csDesigning) && TRadioButton::Focused(); }

void TcxRadioButton::Invalidate() {
  // No erase is requested, because DrawItem paints the background itself and WM_ERASEBKGND is
  // answered without doing anything.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TcxRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  // The menu is only referenced, not owned. When it is freed elsewhere the pointer must be
  // dropped, or the next shortcut or right click would use a dead object.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxRadioButton::TrackedAreaLeft() {
  // An outside point and an empty shift state make an enabled button normal again, or hot if it
  // still holds the mouse capture.
  UpdateState(cxmbNone, {}, TPoint{-1, -1});
  cxControls::EndMouseTracking(this);
}

void TcxRadioButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); }

void TcxRadioButton::CreateParams(TCreateParams& Params) {
  TRadioButton::CreateParams(Params);
  // The control draws everything; the system keeps the grouping and the click.
  Params.Style = (Params.Style & ~DWORD(0xF)) | BS_OWNERDRAW;
}

void TcxRadioButton::CreateWnd() {
  TRadioButton::CreateWnd();
  // The new window may appear under a resting mouse, which sends no move that would make it hot.
  UpdateStateFromCursor();
}

// ---- state ----

void TcxRadioButton::SetState(TcxRadioButtonState Value) {
  // Mouse moves come through here constantly, so an unchanged state must not cause a repaint. A
  // new state is kept even without a window, and the first paint then uses it. Only the glyph from
  // the last DrawItem, plus one pixel around it, is repainted, because the caption does not depend
  // on the state.
  if (FState == Value) return;
  FState = Value;
  if (!HandleAllocated()) return;
  RECT r = cxGeometry::InflateRectBy(FButtonRect, 1, 1, 1, 1);
  InvalidateRect(Handle(), &r, FALSE);
}

// The tests run in order of priority: disabled, then design time, then mouse capture, then plain
// hovering. While the button holds the capture, dragging off it turns pressed into hot and
// dragging back turns it into pressed again. Without the capture, a mouse that arrives with a
// button held down leaves it normal. The mouse button argument is not used.
void TcxRadioButton::UpdateState(TcxMouseButton, TShiftState AShift, const TPoint& P) {
  if (!Enabled()) {
    SetState(rbsDisabled);
  } else if (ComponentState().Contains(csDesigning)) {
    SetState(rbsNormal);
  } else if (HandleAllocated() && GetCapture() == Handle()) {
    SetState(RadioButtonIsInPoint(this, P) ? rbsPressed : rbsHot);
  } else {
    SetState(RadioButtonIsInPoint(this, P) && cxControls::IsNoButtonShiftState(AShift) ? rbsHot : rbsNormal);
  }
}

void TcxRadioButton::UpdateStateFromCursor() {
  // Without a window the cursor cannot be converted to client coordinates, so it counts as
  // outside.
  const TPoint p = HandleAllocated() ? ScreenToClient(cxContainer::GetCursorPosition()) : TPoint{-1, -1};
  UpdateState(cxmbNone, cxContainer::GetKeyboardShiftState(), p);
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The base class goes first, here and in MouseUp, because UpdateState looks at the mouse capture
  // as that call leaves it.
  TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateState(cxmbLeft, Shift, TPoint{X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateState(cxmbNone, Shift, TPoint{X, Y});
  // Asked for on every move, so that TrackedAreaLeft is called once the mouse leaves the control's
  // rectangle.
  cxControls::BeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateState(cxmbLeft, Shift, TPoint{X, Y});
}

void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  // Getting the focus also checks the button. Clicks are disabled while Checked is set, so that
  // the change does not raise a click of its own, and one Click follows explicitly. A button that
  // is already checked, or whose clicks are disabled by a caller, is left alone. While the form is
  // loading the button is checked without a Click.
  if (Checked() || ClicksDisabled()) return;
  SetClicksDisabled(true);
  SetChecked(true);
  SetClicksDisabled(false);
  if (!ComponentState().Contains(csLoading)) Click();
}

// ---- messages ----

void TcxRadioButton::Dispatch(TMessage& Message) {
  // Event handlers run by the base class may free this control. The token outlives it, so the
  // cases below test it after the base call and before they touch a member.
  auto alive = AliveToken();
  switch (Message.Msg) {
    case CN_DRAWITEM: HandleDrawItem(Message); return;
    case CN_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      // The item is the whole control, so DrawItem can work in client coordinates starting at 0,0.
      m->itemWidth = UINT(Width());
      m->itemHeight = UINT(Height());
      Message.Result = 1;
      return;
    }
    // Claims that the background is erased. DrawItem paints it, and erasing beforehand would make
    // the control flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // A shortcut of the popup menu is consumed here, before the base class can treat the key as
      // its own.
      if (FPopupMenu && cxControls::IsPopupMenuShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_CONTEXTMENU: HandleContextMenu(Message); return;
    case CM_MOUSEENTER:
      TRadioButton::Dispatch(Message);
      if (!*alive) return;
      UpdateStateFromCursor();
      cxControls::BeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
      return;
    case CM_MOUSELEAVE:
      TRadioButton::Dispatch(Message);
      if (!*alive) return;
      // Does the same as TrackedAreaLeft; whichever notice of leaving comes first resets the
      // state, and the second then changes nothing.
      UpdateState(cxmbNone, {}, TPoint{-1, -1});
      cxControls::EndMouseTracking(this);
      return;
    case CM_ENABLEDCHANGED:
      TRadioButton::Dispatch(Message);
      if (!*alive) return;
      UpdateStateFromCursor();
      // UpdateStateFromCursor repaints the glyph at most, but the caption's colour depends on
      // Enabled too, so the whole control is repainted.
      Invalidate();
      return;
    case CM_SYSCOLORCHANGE:
      TRadioButton::Dispatch(Message);
      if (*alive) Invalidate();
      return;
    case BM_SETCHECK: {
      TRadioButton::Dispatch(Message);
      // The window is tested again because a handler may have destroyed it while the control
      // itself lives on. A changed check mark affects the glyph alone, so its rectangle is enough.
      if (!*alive || !HandleAllocated()) return;
      RECT r = FButtonRect;
      InvalidateRect(Handle(), &r, FALSE);
      return;
    }
    case WM_WINDOWPOSCHANGED:
      TRadioButton::Dispatch(Message);
      // A see-through button shows what lies behind it, and after a move that picture belongs to
      // the old place.
      if (*alive && HasSeeThroughBackground() && !ComponentState().Contains(csDestroying)) Invalidate();
      return;
    default: break;
  }
  TRadioButton::Dispatch(Message);
}

void TcxRadioButton::HandleDrawItem(TMessage& Message) {
  Message.Result = 1;
  if (ComponentState().Contains(csDestroying)) return;
  auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  // The canvas borrows the DC for this one paint and gives it up below, as Windows owns it and it
  // is not valid afterwards. Only an action that is exactly ODA_FOCUS skips the background; a
  // combined action paints everything.
  FControlCanvas->SetHandle(item->hDC);
  DrawItem(item->itemAction == ODA_FOCUS);
  FControlCanvas->SetHandle(nullptr);
}

void TcxRadioButton::HandleContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // Windows sends -1,-1 when the menu is asked for from the keyboard. That pair is not a position,
  // so it skips the bounds test and goes to DoContextPopup unconverted, where it is recognised
  // again.
  const bool keyboard = p.X == -1 && p.Y == -1;
  if (!ComponentState().Contains(csDesigning) && !keyboard && !RadioButtonIsInPoint(this, ScreenToClient(p))) {
    TRadioButton::Dispatch(Message);
    return;
  }
  auto alive = AliveToken();
  bool handled = false;
  DoContextPopup(keyboard ? p : ScreenToClient(p), handled);
  if (!*alive) return;
  Message.Result = handled ? 1 : 0;
  // An unhandled request goes on to the base class. The token was tested first, because a menu
  // command may have freed the control.
  if (!handled) TRadioButton::Dispatch(Message);
}

void TcxRadioButton::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // A keyboard request opens the menu at the control's top left corner. The base call above comes
  // first, so a handler that sets Handled keeps this menu from opening.
  const TPoint p = MousePos.X == -1 && MousePos.Y == -1 ? TPoint{0, 0} : MousePos;
  const TPoint at = ClientToScreen(p);
  Handled = ShowPopupMenu(FPopupMenu, at.X, at.Y);
}

bool TcxRadioButton::ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) {
  return cxControls::ShowPopupMenuAt(this, AMenu, X, Y);
}

// ---- painting ----

bool TcxRadioButton::IsNativeStyle() { return cxContainer::ShouldUseThemes(FLookAndFeel->NativeStyle(), totButton); }

bool TcxRadioButton::UsesNativeBackground() {
  return IsNativeStyle() && ParentBackground() && !IsInplace() && !FTransparent;
}

TcxCustomLookAndFeelPainter* TcxRadioButton::GetPainter() { return FLookAndFeel->GetAvailablePainter(totButton); }

void TcxRadioButton::DrawBackground() {
  if (HasSeeThroughBackground()) return;
  FCanvas->FillRect(TRect{0, 0, Width(), Height()}, Color());
}

TRect TcxRadioButton::CalculateButtonRect(const TSize& AGlyphSize, bool ANative) {
  TRect r;
  // Centres the glyph vertically: height 17 and a 13-pixel glyph give 2..15. With taRightJustify
  // the caption is on the right and the glyph at the left edge, moved in one pixel for a
  // stand-alone button without native style. Otherwise the glyph ends at the right edge, 87..100
  // for a width of 100.
  r.Top = (Height() - AGlyphSize.cy) / 2;
  r.Bottom = r.Top + AGlyphSize.cy;
  if (Alignment() == taRightJustify) {
    r.Left = !ANative && !IsInplace() ? 1 : 0;
    r.Right = r.Left + AGlyphSize.cx;
  } else {
    r.Right = Width();
    r.Left = r.Right - AGlyphSize.cx;
  }
  return r;
}

TColor TcxRadioButton::GetBackgroundBrushColor(TcxCustomLookAndFeelPainter* APainter) {
  // An opaque button gives the painter its own colour to fill around the glyph. For a see-through
  // one there is no such colour, so a marker value is passed, which differs between skinned and
  // other painters.
  if (!HasSeeThroughBackground()) return Color();
  return FLookAndFeel->SkinPainter() ? clNone : clDefault;
}

// With native style the background goes down first and the glyph on top. Otherwise the glyph is
// drawn first and the background is filled around it with the glyph's rectangle clipped out, so
// the fill cannot cover it. FButtonRect must be set before DrawCaption, which places the text
// beside it; SetState and BM_SETCHECK use it later for their repaints. A focus change skips the
// background but draws glyph and caption again.
void TcxRadioButton::DrawItem(bool AFocusOnly) {
  const bool native = IsNativeStyle();
  if (!AFocusOnly) {
    if (IsTransparent())
      cxGraphics::PaintParentUnderControl(this, FCanvas.get(), TRect{0, 0, Width(), Height()}, false);
    else if (UsesNativeBackground())
      cxGraphics::DrawParentBackgroundThemed(this, FCanvas.get(), TRect{0, 0, Width(), Height()});
    if (native) DrawBackground();
  }
  TcxCustomLookAndFeelPainter* painter = GetPainter();
  FButtonRect = CalculateButtonRect(painter->RadioButtonSize(), native);
  painter->DrawRadioButton(FCanvas.get(), FButtonRect.Left, FButtonRect.Top, RadioToButtonState(FState), Checked(),
                           Focused(), GetBackgroundBrushColor(painter), ComponentState().Contains(csDesigning));
  FCanvas->SaveClipRegion();
  FCanvas->ExcludeClipRect(FButtonRect);
  if (!AFocusOnly && !native) DrawBackground();
  DrawCaption(FCanvas.get(), native);
  FCanvas->RestoreClipRegion();
}

// The four numbers are insets, not a rectangle, and AdjustTextRect moves each side inwards by
// them; a top of -1 therefore lifts the upper edge by one pixel. For a glyph at 1..14 in a button
// 100 wide, without native style and with wrapping, the margins 5 and 2 give text from 19 to 98.
TRect TcxRadioButton::GetTextMargins(bool ANative) {
  const bool captionRight = Alignment() == taRightJustify;
  if (IsInplace()) return ANative ? TRect{3, 0, 0, 0} : TRect{5, 0, 1, 0};
  if (ANative) {
    if (captionRight) return TRect{3, -1, 0, 0};
    return WordWrap() ? TRect{0, -1, 3, 0} : TRect{0, -1, 1, 0};
  }
  if (captionRight) return WordWrap() ? TRect{5, -1, 2, 0} : TRect{5, -1, 0, 0};
  return WordWrap() ? TRect{2, -1, 6, 0} : TRect{2, -1, 1, 0};
}

void TcxRadioButton::AdjustTextRect(TRect& R, bool ANative) {
  const TRect m = GetTextMargins(ANative);
  R.Left += m.Left;
  R.Top += m.Top;
  R.Right -= m.Right;
  R.Bottom -= m.Bottom;
}

TColor TcxRadioButton::GetTextColor(TcxCustomLookAndFeelPainter* APainter) {
  // clWindowText is taken to mean that no colour of its own was chosen, so the painter's colour
  // for the enabled or disabled state comes first. Another font colour is kept while enabled and
  // replaced by clBtnShadow while disabled.
  if (Font()->Color() == clWindowText) {
    const TColor c = APainter->DefaultEditorTextColor(!Enabled());
    if (c != clDefault) return c;
  }
  return Enabled() ? Font()->Color() : clBtnShadow;
}

void TcxRadioButton::PrepareCaptionFont(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  // Inside a container the caption follows the container's active style, and the skin's text
  // colour replaces the font's only when the skin has one. clDefault stands for no colour given.
  if (auto* inner = dynamic_cast<IcxContainerInnerControl*>(this)) {
    TcxContainer* container = inner->GetControlContainer();
    ACanvas->Font()->Assign(container->ActiveStyle()->GetVisibleFont());
    TColor background = clDefault, text = clDefault;
    container->GetSkinDefaultColors(background, text);
    if (text != clDefault) ACanvas->Font()->SetColor(text);
    return;
  }
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(GetTextColor(APainter));
}

Cardinal TcxRadioButton::GetCaptionTextFlags() {
  namespace g = cxGraphics;
  Cardinal flags = g::tfAlignLeft | g::tfAlignVCenter | g::tfShowPrefix;
  if (WordWrap()) {
    flags |= g::tfWordBreak | g::tfDontClip;
  } else {
    flags |= g::tfSingleLine;
    // The ellipsis applies to a single line only; a wrapping caption ignores ShowEndEllipsis.
    if (FShowEndEllipsis) flags |= g::tfShowEndEllipsis;
  }
  return flags;
}

void TcxRadioButton::DrawCaption(TcxCanvas* ACanvas, bool ANative) {
  TcxCustomLookAndFeelPainter* painter = GetPainter();
  PrepareCaptionFont(ACanvas, painter);
  TRect r{0, 0, Width(), Height()};
  if (Alignment() == taRightJustify)
    r.Left = FButtonRect.Right;
  else
    r.Right = FButtonRect.Left;
  AdjustTextRect(r, ANative);
  const Cardinal flags = GetCaptionTextFlags();
  // No refresh of the canvas after a themed parent background: the canvas
  // gets the item's DC fresh at each paint, and the parent paints into that
  // DC between SaveDC and RestoreDC, so what the canvas selected is still
  // selected.
  const bool isInner = dynamic_cast<IcxContainerInnerControl*>(this) != nullptr;
  const bool painterColour = painter->DefaultEditorTextColor(true) != clDefault;
  // The disabled look is requested only for a disabled button that is not native, not inside a
  // container, and whose painter has no disabled text colour to offer.
  const bool enabledLook = painterColour || isInner || ANative || Enabled();
  const TBrushStyle oldStyle = ACanvas->Brush()->Style();
  // A clear brush keeps the text from filling its own background over what DrawItem painted.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(Caption(), r, flags, enabledLook);
  ACanvas->Brush()->SetStyle(oldStyle);
  if (!Focused() || Caption().empty()) return;
  TRect focus = r;
  // Measures with the same flags as the drawing, so the ring fits a wrapped or shortened caption.
  // The height is then centred: r from -1 to 20 and a text 13 high give 3..16, and 2..18 after
  // widening.
  ACanvas->TextExtent(Caption(), focus, flags);
  const Integer h = focus.Height();
  focus.Top = (r.Top + r.Bottom - h) / 2;
  focus.Bottom = focus.Top + h;
  focus = cxGeometry::InflateRectBy(focus, 1, 1, 1, 2);
  if (IsInplace()) {
    // In a cell the widened ring could reach past the edges, so its top, bottom and right sides
    // are pulled back.
    focus.Top = std::max(focus.Top, 1);
    focus.Bottom = std::min(focus.Bottom, Height() - 1);
    focus.Right = std::min(focus.Right, Width());
  }
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Color());
  ACanvas->Font()->SetColor(Font()->Color());
  ACanvas->DrawFocusRect(focus);
}

namespace cxRadioGroup {

namespace {

void StartRadioGroupUnit() {
  // The property class goes into both registries, for editing and for filters, and the component
  // classes are registered so that they can be found by name. StopRadioGroupUnit takes back the
  // same entries; an addition here needs its counterpart there.
  cxEdit::GetEditPropertiesRegistry()->Register(TcxRadioGroupProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryRadioGroupItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxRadioGroupProperties::StaticClass(),
                                                             TcxFilterRadioGroupHelper::Class());
  RegisterClasses({TcxRadioButton::StaticClass(), TcxRadioGroup::StaticClass()});
}

void StopRadioGroupUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxRadioGroupProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxRadioGroupProperties::StaticClass(),
                                                               TcxFilterRadioGroupHelper::Class());
  UnRegisterClass(TcxRadioGroup::StaticClass());
  UnRegisterClass(TcxRadioButton::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The check box unit registers before this one. The leading :: on the next call is needed,
  // because the plain name would find this function, which takes no arguments.
  cxCheckBox::RegisterUnit();
  ::RegisterUnit(u"cxRadioGroup", &StartRadioGroupUnit, &StopRadioGroupUnit);
}

}  // namespace cxRadioGroup
