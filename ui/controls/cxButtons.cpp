// The push button: colours, speed-button groups, painting, the mouse, the
// kinds with their drop-down menu, the context menu and the optimal size.
#include "ui/controls/cxButtons.h"

#include <algorithm>

#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {

// The position in each of these tables is the enum value, so the names must stay in the order of
// the enum's declaration.
constexpr const char16_t* kKindNames[] = {u"cxbkStandard", u"cxbkDropDown", u"cxbkDropDownButton"};
constexpr const char16_t* kPaintStyleNames[] = {u"bpsDefault", u"bpsCaption", u"bpsGlyph"};
// Each text slot directly follows its face slot. SlotOf relies on this when it adds 1 to get from
// a face colour to its text colour.
constexpr const char16_t* kAssignedColorNames[] = {
    u"cxbcDefault", u"cxbcDefaultText", u"cxbcDisabled",   u"cxbcDisabledText", u"cxbcHot",
    u"cxbcHotText", u"cxbcNormal",      u"cxbcNormalText", u"cxbcPressed",      u"cxbcPressedText"};
constexpr const char16_t* kPopupAlignmentNames[] = {u"paLeft", u"paRight", u"paCenter"};
// The last number is the length of the name table, written by hand: a new enum value needs a new
// name and a higher count.
const TEnumInfo ButtonKindInfo{u"TcxButtonKind", kKindNames, 3};
const TEnumInfo ButtonPaintStyleInfo{u"TcxButtonPaintStyle", kPaintStyleNames, 3};
const TEnumInfo ButtonAssignedColorInfo{u"TcxButtonAssignedColor", kAssignedColorNames, 10};
const TEnumInfo PopupAlignmentInfo{u"TPopupAlignment", kPopupAlignmentNames, 3};

// Every colour property defaults to clDefault, the value that also marks an unassigned slot in
// TcxButtonColors, so unassigned colours need not be stored.
#define CX_COLOR_PROP(N) QV_PROP_INT(TcxButtonColors, N, clDefault).WithIdents(ColorIdentMap())
const TPropInfo ButtonColorsProps[] = {
    QV_PROP_SET(TcxButtonColors, AssignedColors, &ButtonAssignedColorInfo, 0),
    CX_COLOR_PROP(Default),
    CX_COLOR_PROP(DefaultText),
    CX_COLOR_PROP(Normal),
    CX_COLOR_PROP(NormalText),
    CX_COLOR_PROP(Hot),
    CX_COLOR_PROP(HotText),
    CX_COLOR_PROP(Pressed),
    CX_COLOR_PROP(PressedText),
    CX_COLOR_PROP(Disabled),
    CX_COLOR_PROP(DisabledText),
};
#undef CX_COLOR_PROP

const TPropInfo SpeedButtonOptionsProps[] = {
    QV_PROP_INT(TcxSpeedButtonOptions, GroupIndex, 0),      QV_PROP_BOOL(TcxSpeedButtonOptions, CanBeFocused, true),
    QV_PROP_BOOL(TcxSpeedButtonOptions, AllowAllUp, false), QV_PROP_BOOL(TcxSpeedButtonOptions, Down, false),
    QV_PROP_BOOL(TcxSpeedButtonOptions, Flat, false),       QV_PROP_BOOL(TcxSpeedButtonOptions, Transparent, false),
};

// CanBeFocused, GroupIndex, Down and AllowAllUp appear here and in SpeedButtonOptionsProps. They
// describe the same state, so their defaults have to agree in both tables.
const TPropInfo ButtonProps[] = {
    QV_PROP_CLASS(TcxButton, Action, TBasicAction),
    QV_PROP_ENUM(TcxButton, Align, &AlignInfo, alNone),
    QV_PROP_SET(TcxButton, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_ENUM(TcxButton, BiDiMode, &BiDiModeInfo, bdLeftToRight),
    QV_PROP_BOOL(TcxButton, Cancel, false),
    QV_PROP_STR(TcxButton, Caption),
    QV_PROP_CLASS_RO(TcxButton, Colors, TcxButtonColors),
    QV_PROP_CLASS(TcxButton, Constraints, TSizeConstraints),
    QV_PROP_BOOL(TcxButton, Default, false),
    QV_PROP_CLASS(TcxButton, DropDownMenu, TPopupMenu),
    QV_PROP_BOOL(TcxButton, Enabled, true),
    QV_PROP_CLASS(TcxButton, Glyph, TBitmap),
    QV_PROP_ENUM(TcxButton, Kind, &ButtonKindInfo, cxbkStandard),
    QV_PROP_ENUM(TcxButton, Layout, &ButtonLayoutInfo, blGlyphLeft),
    QV_PROP_CLASS(TcxButton, LookAndFeel, TcxLookAndFeel),
    QV_PROP_INT(TcxButton, Margin, -1),
    QV_PROP_INT(TcxButton, ModalResult, mrNone),
    QV_PROP_INT(TcxButton, NumGlyphs, 1),
    QV_PROP_ENUM(TcxButton, PaintStyle, &ButtonPaintStyleInfo, bpsDefault),
    QV_PROP_BOOL(TcxButton, ParentBiDiMode, true),
    QV_PROP_BOOL(TcxButton, ParentShowHint, true),
    QV_PROP_ENUM(TcxButton, PopupAlignment, &PopupAlignmentInfo, paLeft),
    QV_PROP_CLASS(TcxButton, PopupMenu, TPopupMenu),
    QV_PROP_BOOL(TcxButton, ShowHint, false),
    QV_PROP_INT(TcxButton, Spacing, 4),
    QV_PROP_CLASS_RO(TcxButton, SpeedButtonOptions, TcxSpeedButtonOptions),
    QV_PROP_INT(TcxButton, TabOrder, -1),
    QV_PROP_BOOL(TcxButton, TabStop, true),
    QV_PROP_BOOL(TcxButton, UseSystemPaint, false),
    QV_PROP_BOOL(TcxButton, Visible, true),
    QV_PROP_BOOL(TcxButton, WordWrap, false),
    QV_PROP_CLASS(TcxButton, Font, TFont),
    QV_PROP_BOOL(TcxButton, ParentFont, true),
    QV_PROP_INT(TcxButton, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxButton, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxButton, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxButton, CanBeFocused, true),
    QV_PROP_INT(TcxButton, GroupIndex, 0),
    QV_PROP_BOOL(TcxButton, Down, false),
    QV_PROP_BOOL(TcxButton, AllowAllUp, false),
    QV_PROP_EVENT(TcxButton, OnClick),
    QV_PROP_EVENT(TcxButton, OnContextPopup),
    QV_PROP_EVENT(TcxButton, OnDragDrop),
    QV_PROP_EVENT(TcxButton, OnDragOver),
    QV_PROP_EVENT(TcxButton, OnDropDownMenuPopup),
    QV_PROP_EVENT(TcxButton, OnEndDock),
    QV_PROP_EVENT(TcxButton, OnEndDrag),
    QV_PROP_EVENT(TcxButton, OnEnter),
    QV_PROP_EVENT(TcxButton, OnExit),
    QV_PROP_EVENT(TcxButton, OnGetDrawParams),
    QV_PROP_EVENT(TcxButton, OnKeyDown),
    QV_PROP_EVENT(TcxButton, OnKeyPress),
    QV_PROP_EVENT(TcxButton, OnKeyUp),
    QV_PROP_EVENT(TcxButton, OnMouseActivate),
    QV_PROP_EVENT(TcxButton, OnMouseDown),
    QV_PROP_EVENT(TcxButton, OnMouseEnter),
    QV_PROP_EVENT(TcxButton, OnMouseLeave),
    QV_PROP_EVENT(TcxButton, OnMouseMove),
    QV_PROP_EVENT(TcxButton, OnMouseUp),
    QV_PROP_EVENT(TcxButton, OnStartDock),
    QV_PROP_EVENT(TcxButton, OnStartDrag),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxButtonColors, TPersistent, ButtonColorsProps)
QV_CLASS_IMPL_PUBLISHED(TcxSpeedButtonOptions, TPersistent, SpeedButtonOptionsProps)
QV_CLASS_IMPL(TcxCustomButton, TCustomButton)
QV_CLASS_IMPL(TcxButtonActionLink, TWinControlActionLink)
QV_CLASS_IMPL_PUBLISHED(TcxButton, TcxCustomButton, ButtonProps)

namespace {

// Left and top belong to the rectangle, right and bottom do not: a client area 75 wide holds X
// from 0 to 74. An empty rectangle contains no point, which callers use for buttons without a menu
// part.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// The default answer of GetGlyphClass. The button that calls it takes ownership of the new glyph.
TcxButtonGlyph* NewGlyph(TcxCustomButton* AButton) { return new TcxButtonGlyph(AButton); }

// Maps a state to its colour slot, with any state not listed falling to the normal one. Hot with
// AText gives cxbcHot + 1, which is cxbcHotText.
TcxButtonAssignedColor SlotOf(TcxButtonState AState, bool AText) {
  TcxButtonAssignedColor face;
  switch (AState) {
    case cxbsDefault: face = cxbcDefault; break;
    case cxbsHot: face = cxbcHot; break;
    case cxbsPressed: face = cxbcPressed; break;
    case cxbsDisabled: face = cxbcDisabled; break;
    default: face = cxbcNormal; break;
  }
  return AText ? TcxButtonAssignedColor(face + 1) : face;
}

}  // namespace

// ---- colours -----------------------------------------------------------------------------------

TcxButtonColors::TcxButtonColors(TcxCustomButton* AOwner) : FButton(AOwner) {
  // clDefault means "not assigned, let the painter choose"; the assigned set starts empty to
  // match.
  std::fill(std::begin(FColors), std::end(FColors), clDefault);
}

void TcxButtonColors::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TcxButtonColors*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Copies the raw arrays instead of calling SetAssignedColors, which does nothing outside the
  // designer. Colours and set are taken together, so they stay consistent.
  std::copy(std::begin(other->FColors), std::end(other->FColors), std::begin(FColors));
  FAssignedColors = other->FAssignedColors;
  if (FButton) FButton->Invalidate();
}

// Works in the designer alone, and can take slots away but not add them: a slot left out loses its
// colour, and a slot asked for without a colour is dropped again. SetColor is the way to add one.
void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors Value) {
  if (!FButton || !FButton->ComponentState().Contains(csDesigning)) return;
  for (Integer i = cxbcDefault; i <= cxbcPressedText; ++i) {
    const auto slot = TcxButtonAssignedColor(i);
    if (!Value.Contains(slot))
      FColors[slot] = clDefault;
    else if (FColors[slot] == clDefault)
      Value -= slot;
  }
  FAssignedColors = Value;
  FButton->Invalidate();
}

// Keeps colour and set in step: clNone and clDefault both clear the slot, another colour fills it
// and marks it as assigned.
void TcxButtonColors::SetColor(TcxButtonAssignedColor AIndex, TColor Value) {
  if (Value == clNone || Value == clDefault) {
    FColors[AIndex] = clDefault;
    FAssignedColors -= AIndex;
  } else if (Value != FColors[AIndex]) {
    FColors[AIndex] = Value;
    FAssignedColors += AIndex;
  }
  if (FButton) FButton->Invalidate();
}

TColor TcxButtonColors::GetColor(TcxButtonState AState, bool AText) const {
  const TcxButtonAssignedColor slot = SlotOf(AState, AText);
  if (FAssignedColors.Contains(slot)) return FColors[slot];
  // One step of fallback, not a chain: an unassigned hot, pressed, disabled or default slot takes
  // the normal colour, and an unassigned normal slot takes the default one. With Normal red and
  // Hot unset, a hot button is red. With just Default set, a hot button still gets clDefault,
  // because the search ends at Normal.
  const TcxButtonAssignedColor fallback =
      slot == SlotOf(cxbsNormal, AText) ? SlotOf(cxbsDefault, AText) : SlotOf(cxbsNormal, AText);
  return FColors[fallback];
}

// ---- speed-button options ------------------------------------------------------------------------

TcxSpeedButtonOptions::TcxSpeedButtonOptions(TcxCustomButton* AOwner) : FOwner(AOwner) {}

void TcxSpeedButtonOptions::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TcxSpeedButtonOptions*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // The group and AllowAllUp have to come before Down. SetDown turns a press into a release while
  // the group is 0, and refuses a release while AllowAllUp is off.
  SetGroupIndex(other->FGroupIndex);
  SetAllowAllUp(other->FAllowAllUp);
  SetCanBeFocused(other->FCanBeFocused);
  SetDown(other->Down());
  SetFlat(other->FFlat);
  SetTransparent(other->FTransparent);
}

// False without an owner, which SetFlat and SetTransparent rely on before they use FOwner.
bool TcxSpeedButtonOptions::Active() const { return FOwner && (FGroupIndex != 0 || !FCanBeFocused); }

// The down state is kept in the button's internal state set, not here, so painting and the mouse
// code read the same flag.
bool TcxSpeedButtonOptions::Down() const { return FOwner && FOwner->FInternalState.Contains(bisDown); }

void TcxSpeedButtonOptions::SetDown(bool Value) {
  if (!FOwner) return;
  // A button outside a group cannot stay down, so a request to press it is treated as a release.
  if (FGroupIndex == 0) Value = false;
  const bool down = Down();
  if (Value == down) return;
  // a group without AllowAllUp always keeps one button down
  if (down && !FAllowAllUp && FGroupIndex != 0 && FLockCount == 0) return;
  if (Value) {
    FOwner->FInternalState += bisDown;
    // Sent after bisDown is set, because the other buttons of the group check the sender's Down
    // before they release themselves. A release is not announced.
    UpdateGroup();
  } else {
    FOwner->FInternalState -= bisDown;
  }
  FOwner->Invalidate();
}

void TcxSpeedButtonOptions::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateGroup();
}

void TcxSpeedButtonOptions::SetCanBeFocused(bool Value) {
  if (FCanBeFocused == Value) return;
  FCanBeFocused = Value;
  UpdateGroup();
  if (FOwner) FOwner->Invalidate();
}

void TcxSpeedButtonOptions::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // FGroupIndex is already 0 when SetDown runs, so the rule that keeps one button down no longer
  // applies and the button is released.
  if (Value == 0)
    SetDown(false);
  else
    UpdateGroup();
}

void TcxSpeedButtonOptions::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  UpdateGroup();
  if (Active()) FOwner->Invalidate();
}

void TcxSpeedButtonOptions::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  UpdateGroup();
  if (Active()) FOwner->Invalidate();
}

void TcxSpeedButtonOptions::EndUpdate() {
  // The count stops at 0, so a surplus call does not unbalance the lock. The group is told once
  // the last lock is gone.
  if (FLockCount > 0) --FLockCount;
  UpdateGroup();
}

void TcxSpeedButtonOptions::UpdateGroup() {
  // A broadcast needs a group, a parent to carry it and no update in progress. The lock also stops
  // a button that is copying another's options from answering with a broadcast of its own.
  if (FLockCount != 0 || !Active() || FGroupIndex == 0 || !FOwner->Parent()) return;
  TMessage m{CM_BUTTONPRESSED, WPARAM(FGroupIndex), reinterpret_cast<LPARAM>(FOwner), 0};
  FOwner->Parent()->Broadcast(m);
}

// ---- the button --------------------------------------------------------------------------------

TcxCustomButton::TcxCustomButton(TComponent* AOwner) : TCustomButton(AOwner) {
  // The control canvas is made first because FCanvas wraps it; the destructor releases the two in
  // the opposite order.
  FControlCanvas = std::make_unique<TControlCanvas>();
  FControlCanvas->SetControl(this);
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FColors = std::make_unique<TcxButtonColors>(this);
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxCustomButton::LookAndFeelChanged));
  FSpeedButtonOptions = std::make_unique<TcxSpeedButtonOptions>(this);
  SetDoubleBuffered(true);
  SetControlStyle(ControlStyle() + csOpaque + csReflector);
}

TcxCustomButton::~TcxCustomButton() {
  // Sets csDestroying before the members go, so LookAndFeelChanged returns early if the look and
  // feel still reports a change. Mouse tracking ends first so that it keeps no reference to this
  // control.
  Destroying();
  cxControls::EndMouseTracking(this);
  FSpeedButtonOptions.reset();
  FLookAndFeel.reset();
  FColors.reset();
  FGlyph.reset();
  FCanvas.reset();
  FControlCanvas.reset();
}

TcxButtonGlyphClass TcxCustomButton::GetGlyphClass() { return &NewGlyph; }

TcxButtonGlyph* TcxCustomButton::GlyphObject() const {
  if (!FGlyph) {
    // The virtual class answer is only the descendant's once construction is over.
    auto* self = const_cast<TcxCustomButton*>(this);
    // The glyph is created on first use and owned here. Its change callback captures the bare
    // button pointer, which holds because the button releases the glyph in its own destructor.
    FGlyph.reset(self->GetGlyphClass()(self));
    FGlyph->OnChange = [self](TObject*) { self->Invalidate(); };
  }
  return FGlyph.get();
}

// A handler may replace the menu through the reference or report that it has dealt with the
// request itself. In the second case DoDropDownMenu shows nothing.
bool TcxCustomButton::FireDropDownMenuPopup(TPopupMenu*& APopupMenu) {
  bool handled = false;
  FOnDropDownMenuPopup(this, APopupMenu, handled);
  return handled;
}

bool TcxCustomButton::DoShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) {
  return cxControls::ShowPopupMenuAt(this, AMenu, X, Y);
}

bool TcxCustomButton::CanFocus() {
  // CanBeFocused is ignored in the designer, so a speed button can still be selected there like
  // other controls.
  return TCustomButton::CanFocus() && (CanBeFocused() || ComponentState().Contains(csDesigning));
}

bool TcxCustomButton::IsGroupActive() const { return !CanBeFocused() || GroupIndex() != 0; }

// Forgets a menu that is being destroyed, so neither pointer is left dangling.
void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // The old menu's notification is withdrawn before the new one is requested. Notification then
  // clears the pointer if the new menu is destroyed before the button.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value) { cxControls::AssignPopupMenu(this, FPopupMenu, Value); }

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Rebuilds an existing window so that CreateParams runs again; without a window the new kind is
  // picked up at creation.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TcxCustomButton::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TcxCustomButton::SetPaintStyle(TcxButtonPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  Invalidate();
}

void TcxCustomButton::SetMargin(Integer Value) {
  // -1 is the lowest value accepted and the published default; a lower one is ignored without an
  // error.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TcxCustomButton::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TcxCustomButton::SetUseSystemPaint(bool Value) {
  if (FUseSystemPaint == Value) return;
  FUseSystemPaint = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (ComponentState().Contains(csDestroying)) return;
  // With system painting the window's own style takes part in the look, so repainting is not
  // enough and the window is built again.
  if (FUseSystemPaint && HandleAllocated())
    RecreateWnd();
  else
    Invalidate();
}

TSize TcxCustomButton::GetOptimalSize() {
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(Font());
  String text = cxControls::RemoveAccelChars(Caption(), true);
  // An empty caption is measured as one space, so the result keeps a sensible minimum.
  if (text.empty()) text.push_back(u' ');
  // The width is the caption without accelerator marks plus three letters R as padding. The height
  // scales the font: a text height of 16 gives 16 * 14 / 8 = 28, and 13 gives 22.75, which MulDiv
  // rounds to 23.
  const Integer width = canvas.Canvas()->TextWidth(text) + 3 * canvas.Canvas()->TextWidth(u"R");
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.Handle(), &tm);
  return {width, MulDiv(tm.tmHeight, 14, 8)};
}

void TcxCustomButton::CheckAutoSize() {
  if (!FAutoSize) return;
  // Passes the current bounds, since SetBounds puts the optimal width and height in their place
  // while auto-size is on.
  SetBounds(Left(), Top(), Width(), Height());
}

void TcxCustomButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FAutoSize) {
    const TSize size = GetOptimalSize();
    AWidth = size.cx;
    AHeight = size.cy;
  }
  TCustomButton::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TcxCustomButton::UpdateAction(TBasicAction* Action) {
  const bool result = TCustomButton::UpdateAction(Action);
  // The action may have changed its image or list during the update, so the glyph is brought up to
  // date here as well as before painting.
  CopyActionImages();
  return result;
}

void TcxCustomButton::CopyActionImages() {
  auto* action = dynamic_cast<TCustomAction*>(this->Action());
  // Without a TCustomAction the glyph keeps its images. ActionChange differs: there a missing
  // action clears the list and sets the index to -1.
  if (!action) return;
  GlyphObject()->SetImageList(action->ActionList() ? action->ActionList()->Images() : nullptr);
  GlyphObject()->SetImageIndex(action->ImageIndex());
}

void TcxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TCustomButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  GlyphObject()->SetImageList(action && action->ActionList() ? action->ActionList()->Images() : nullptr);
  GlyphObject()->SetImageIndex(action ? action->ImageIndex() : -1);
}

TBasicActionLink* TcxCustomButton::CreateActionLink() { return new TcxButtonActionLink(this); }

// ---- the action link -----------------------------------------------------------------------------

TcxButtonActionLink::~TcxButtonActionLink() {
  auto* button = dynamic_cast<TcxCustomButton*>(FClient);
  // Tests FGlyph directly instead of calling GlyphObject, which would create a glyph just to clear
  // it. A button under destruction is left alone.
  if (button && !button->ComponentState().Contains(csDestroying) && button->FGlyph) {
    button->FGlyph->SetImageList(nullptr);
    button->FGlyph->SetImageIndex(-1);
  }
}

bool TcxButtonActionLink::IsCheckedLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  auto* button = dynamic_cast<TcxCustomButton*>(FClient);
  // The link counts as intact while button and action agree. Once Down has been changed
  // separately, the action's Checked no longer drives the button.
  return TWinControlActionLink::IsCheckedLinked() && action && button && button->Down() == action->Checked();
}

void TcxButtonActionLink::SetChecked(bool Value) {
  if (auto* button = dynamic_cast<TcxCustomButton*>(FClient)) button->SetDown(Value);
}

void TcxButtonActionLink::SetImageIndex(Integer Value) {
  if (auto* button = dynamic_cast<TcxCustomButton*>(FClient)) button->GlyphObject()->SetImageIndex(Value);
}

// ---- window and messages ----------------------------------------------------------------------

void TcxCustomButton::CreateParams(TCreateParams& Params) {
  TCustomButton::CreateParams(Params);
  // Replaces the button type in the low four style bits with BS_OWNERDRAW, so Windows asks for the
  // drawing by message and Dispatch passes it to DrawItem.
  if (!IsSystemDrawn()) Params.Style = (Params.Style & ~DWORD(0xF)) | BS_OWNERDRAW;
}

void TcxCustomButton::CreateWnd() {
  TCustomButton::CreateWnd();
  GlyphObject()->CreateButtonGlyph(Enabled() ? cxbsNormal : cxbsDisabled);
}

void TcxCustomButton::DestroyWindowHandle() {
  // Sent, not posted, so that DropDownMenuClosed clears bisMenuVisible while the window still
  // exists. A posted message would be lost with the window, and DropDown would then refuse to open
  // the menu.
  if (FInternalState.Contains(bisMenuVisible) && HandleAllocated()) SendMessage(FHandle, CM_CLOSEUPPOPUPMENU, 0, 0);
  TCustomButton::DestroyWindowHandle();
}

void TcxCustomButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsGroupActive() && !CanBeFocused() && !ComponentState().Contains(csDesigning)) {
        // neither the focus nor a click of the system button: the release decides
        auto alive = AliveToken();
        SetMouseCapture(true);
        if (Message.Msg == WM_LBUTTONDBLCLK && GroupIndex() != 0) DblClick();
        if (!*alive) return;
        MouseDown(mbLeft, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
        return;
      }
      // The second press of a double click is handled as an ordinary press, so two quick clicks
      // count as two.
      if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
      break;
    case BM_SETSTYLE:
      if (!IsSystemDrawn()) {
        // the default-button look is the painter's: only remember it
        const bool focused = (Message.WParam & 0xF) == BS_DEFPUSHBUTTON;
        // Handing the message on would overwrite the BS_OWNERDRAW type that CreateParams set. The
        // repaint is skipped when the default look stays as it was.
        if (focused != FIsFocused) {
          FIsFocused = focused;
          Invalidate();
        }
        return;
      }
      break;
    default: break;
  }
  TCustomButton::WndProc(Message);
}

void TcxCustomButton::Dispatch(TMessage& Message) {
  auto alive = AliveToken();
  switch (Message.Msg) {
    case CN_DRAWITEM:
      // Skipped during destruction, when the glyph, colours and look and feel that painting needs
      // may already be released. The message still counts as handled.
      if (!ComponentState().Contains(csDestroying)) DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case CN_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      m->itemWidth = UINT(Width());
      m->itemHeight = UINT(Height());
      Message.Result = 1;
      return;
    }
    case CN_CTLCOLORBTN: return;
    // No erasing is needed: DrawItem covers the whole client area with one copy, and a separate
    // erase would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    // Goes to the window's own procedure, which answers for an owner-drawn button with the draw
    // request handled above.
    case WM_PAINT: DefaultHandler(Message); return;
    case CN_COMMAND:
      // the system click after a press on the split button's menu part is not a click
      if (HIWORD(Message.WParam) == BN_CLICKED && FKind == cxbkDropDownButton && !FInternalState.Contains(bisPressed) &&
          FInternalState.Contains(bisMenuButtonPressed))
        return;
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      if (FPopupMenu && cxControls::IsPopupMenuShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      // Alt or Shift with Up or Down opens the menu of a split button. The key is consumed even if
      // the menu is already showing.
      if (FKind == cxbkDropDownButton && (Message.CharCode() == VK_UP || Message.CharCode() == VK_DOWN)) {
        const TShiftState shift = KeyDataToShiftState(Message.KeyData());
        if (shift.Contains(ssAlt) || shift.Contains(ssShift)) {
          if (!FInternalState.Contains(bisMenuVisible)) DropDown();
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_CONTEXTMENU: ContextMenu(Message); return;
    case CM_DROPDOWNPOPUPMENU: DoDropDownMenu(); return;
    case CM_CLOSEUPPOPUPMENU: DropDownMenuClosed(); return;
    case CM_BUTTONPRESSED: ButtonPressed(Message); return;
    case CM_MOUSEENTER:
      TCustomButton::Dispatch(Message);
      // The inherited call runs event handlers that may destroy the button, so the alive token is
      // read before members are touched again.
      if (*alive && !ComponentState().Contains(csDesigning)) BeginHotTrack();
      return;
    case CM_MOUSELEAVE:
      TCustomButton::Dispatch(Message);
      if (*alive && !ComponentState().Contains(csDesigning)) EndHotTrack();
      return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      TCustomButton::Dispatch(Message);
      if (!*alive) return;
      CheckAutoSize();
      Invalidate();
      return;
    case CM_ENABLEDCHANGED:
      TCustomButton::Dispatch(Message);
      if (!*alive) return;
      // A disabled button shows no hot state, and the flag must not still be set when it is
      // enabled again.
      if (!Enabled()) FInternalState -= bisHot;
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      // Asks the inherited CanFocus, so a speed button with CanBeFocused off still answers its
      // accelerator. The flag makes Click run without toggling Down, and is cleared only if the
      // click has not destroyed the button.
      if (IsAccel(Message.CharCode(), Caption()) && TCustomButton::CanFocus()) {
        FInternalState += bisAccelExecute;
        Click();
        if (*alive) FInternalState -= bisAccelExecute;
        Message.Result = 1;
        return;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      TCustomButton::Dispatch(Message);
      // A transparent speed button shows the parent's background, which differs at another
      // position, so a move needs a repaint.
      if (*alive && FSpeedButtonOptions->Transparent() && !CanBeFocused() && HandleAllocated() &&
          !ComponentState().Contains(csDestroying))
        Invalidate();
      return;
    case WM_CAPTURECHANGED:
      TCustomButton::Dispatch(Message);
      // Losing the capture with the cursor elsewhere cancels the press. If the cursor is still
      // over the button, the flags stay as they are.
      if (*alive && !ComponentState().Contains(csDesigning) &&
          WindowFromPoint(cxControls::ReadCursorPosition()) != FHandle) {
        FInternalState -= bisHot;
        FInternalState -= bisPressed;
        FInternalState -= bisMenuButtonPressed;
        Invalidate();
      }
      return;
    default: break;
  }
  TCustomButton::Dispatch(Message);
}

void TcxCustomButton::ButtonPressed(TMessage& Message) {
  auto* sender = reinterpret_cast<TcxCustomButton*>(Message.LParam);
  // Every sibling receives the broadcast, so this filters for buttons of the same group other than
  // the sender.
  if (!IsGroupActive() || GroupIndex() == 0 || Integer(Message.WParam) != GroupIndex() || !sender || sender == this ||
      !dynamic_cast<TcxCustomButton*>(reinterpret_cast<TObject*>(sender)))
    return;
  TcxSpeedButtonOptions* mine = FSpeedButtonOptions.get();
  const TcxSpeedButtonOptions* theirs = sender->SpeedButtonOptions();
  // Under the lock the setters below do not broadcast back, and SetDown may release this button
  // although AllowAllUp is off.
  mine->BeginUpdate();
  mine->SetCanBeFocused(theirs->CanBeFocused());
  mine->SetAllowAllUp(theirs->AllowAllUp());
  mine->SetFlat(theirs->Flat());
  mine->SetTransparent(theirs->Transparent());
  // The sender has just gone down, so this button gives way. Its action is unchecked too,
  // otherwise the two would disagree.
  if (Down() && sender->Down()) {
    mine->SetDown(false);
    if (auto* action = dynamic_cast<TCustomAction*>(this->Action())) action->SetChecked(false);
  }
  mine->CancelUpdate();
  Invalidate();
}

// ---- mouse --------------------------------------------------------------------------------------

void TcxCustomButton::BeginHotTrack() {
  cxControls::BeginMouseTracking(this, ClientRect(), this);
  // MouseMove calls this for each move inside the button, so the repaint is limited to the moment
  // the hot state begins.
  const bool was = FInternalState.Contains(bisHot);
  FInternalState += bisHot;
  if (!was && Enabled()) Invalidate();
}

void TcxCustomButton::EndHotTrack() {
  cxControls::EndMouseTracking(this);
  if (!FInternalState.Contains(bisHot)) return;
  FInternalState -= bisHot;
  if (Enabled()) Invalidate();
}

// The part that opens the menu: the whole button for cxbkDropDown, the strip at the right for
// cxbkDropDownButton, and an empty rectangle for the standard kind.
TRect TcxCustomButton::GetMenuButtonBounds() {
  const TRect r = ClientRect();
  if (FKind == cxbkDropDown) return r;
  if (FKind == cxbkDropDownButton) return {r.Right - cxDropDownButtonWidth, r.Top, r.Right, r.Bottom};
  return {};
}

// Decides which part was pressed. cxbkDropDown just records the press and opens its menu from
// Click, while the strip of a split button opens the menu at once unless this same press has just
// closed it.
void TcxCustomButton::SetPressedFromPoint(const TPoint& P) {
  if (FKind == cxbkDropDown) {
    FInternalState += bisMenuButtonPressed;
  } else if (FKind == cxbkDropDownButton && PtIn(GetMenuButtonBounds(), P)) {
    FInternalState += bisMenuButtonPressed;
    if (!FInternalState.Contains(bisMenuVisible) && !FIsDropDownMenuClosing) DropDown();
  } else {
    FInternalState += bisPressed;
  }
}

void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  // A button that takes no focus bypasses the system's press handling, so it captures the mouse
  // itself to see the release outside its bounds.
  if (!CanBeFocused()) SetMouseCapture(true);
  TCustomButton::MouseDown(Button, Shift, X, Y);
  if (!*alive) return;
  if (Button == mbLeft) {
    SetPressedFromPoint({X, Y});
    Invalidate();
  }
}

void TcxCustomButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  TCustomButton::MouseMove(Shift, X, Y);
  if (!*alive) return;
  if (PtIn(ClientRect(), TPoint{X, Y}))
    BeginHotTrack();
  else if (FInternalState.Contains(bisHot))
    EndHotTrack();
}

void TcxCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  // Worked out before the flags are cleared below. A button without focus acts if the release
  // happens while it is hot and its main part, or the whole of a cxbkDropDown, was pressed. With
  // group 0, SetDown changes nothing and the release is a plain click.
  const bool toggle =
      !CanBeFocused() && Button == mbLeft && FInternalState.Contains(bisHot) &&
      (FInternalState.Contains(bisPressed) || (FInternalState.Contains(bisMenuButtonPressed) && FKind == cxbkDropDown));
  if (toggle) SetDown(!Down());
  TCustomButton::MouseUp(Button, Shift, X, Y);
  if (!*alive) return;
  FInternalState -= bisPressed;
  FInternalState -= bisMenuButtonPressed;
  if (!CanBeFocused()) SetMouseCapture(false);
  // Comes after the capture and the pressed flags are gone, so a handler that opens a dialog does
  // not find the button half pressed. Click does not toggle Down again, since it does so for
  // focusable buttons alone.
  if (toggle) Click();
  if (!*alive) return;
  Invalidate();
  // The release ends the press that closed the menu, so the next press may open it again.
  if (!FInternalState.Contains(bisMenuVisible)) FIsDropDownMenuClosing = false;
}

void TcxCustomButton::Click() {
  // Focusable buttons toggle here, the others in MouseUp. An accelerator and a press on the menu
  // part alone leave Down as it is.
  if (CanBeFocused() && !FInternalState.Contains(bisAccelExecute) &&
      !(FInternalState.Contains(bisMenuButtonPressed) && !FInternalState.Contains(bisPressed)))
    SetDown(!Down());
  if (FKind == cxbkDropDown)
    DropDown();
  else
    TCustomButton::Click();
}

// ---- menus ----------------------------------------------------------------------------------------

void TcxCustomButton::DropDown() {
  if (FInternalState.Contains(bisMenuVisible) || FIsDropDownMenuClosing || !HandleAllocated()) return;
  // Posted so that the current mouse or key message is finished before the menu starts its own
  // message loop.
  PostMessage(FHandle, CM_DROPDOWNPOPUPMENU, 0, 0);
}

void TcxCustomButton::DoDropDownMenu() {
  if (FKind == cxbkStandard) return;
  TPopupMenu* menu = FDropDownMenu;
  // The local copy lets a handler substitute a menu for this one time without changing the
  // DropDownMenu property.
  if (FireDropDownMenuPopup(menu) || !menu) return;
  FInternalState -= bisMenuButtonPressed;
  FInternalState += bisMenuVisible;
  FIsDropDownMenuClosing = false;
  // Repaints at once, because Popup does not return until the menu closes and the open state has
  // to be visible meanwhile.
  Repaint();
  TPoint p{0, Height()};
  if (FPopupAlignment == paRight)
    p.X = Width();
  else if (FPopupAlignment == paCenter)
    p.X = Width() / 2;
  p = ClientToScreen(p);
  const TRect work = cxControls::GetWorkAreaAtPoint(p);
  const Integer menuHeight = cxControls::GetPopupMenuHeight(menu);
  // Flips the menu above the button when it does not fit below. For a 25 high button with its
  // bottom at 1000, a 200 high menu and a work area ending at 1040, 1200 is too low; Y becomes
  // 1000 - 227 = 773, the menu ends at 973 and leaves 2 pixels to the button's top at 975.
  if (p.Y + menuHeight > work.Bottom) p.Y -= menuHeight + Height() + 2;
  const TPopupAlignment saved = menu->Alignment();
  if (p.X <= work.Left)
    menu->SetAlignment(paRight);
  else if (p.X >= work.Right)
    menu->SetAlignment(paLeft);
  else
    menu->SetAlignment(FPopupAlignment);
  menu->SetPopupComponent(this);
  // A menu command may destroy the button or its window. The token guards the object, and the
  // saved handle allows the closing message to be posted without touching members.
  auto alive = AliveToken();
  HWND wnd = FHandle;
  menu->Popup(p.X, p.Y);
  if (*alive) menu->SetAlignment(saved);
  if (IsWindow(wnd)) PostMessage(wnd, CM_CLOSEUPPOPUPMENU, 0, 0);
}

void TcxCustomButton::DropDownMenuClosed() {
  // the press that closed the menu must not open it again
  bool closing = FInternalState.Contains(bisMenuButtonPressed);
  MSG msg{};
  // A press that closed the menu may still be waiting in the queue. It is looked at but left
  // there, to arrive later as a normal press that finds FIsDropDownMenuClosing set. The range also
  // includes the button release, hence the second test of the message.
  if (!closing && PeekMessageW(&msg, FHandle, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE) &&
      (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK))
    closing = PtIn(GetMenuButtonBounds(), TPoint{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
  FIsDropDownMenuClosing = closing;
  FInternalState -= bisMenuVisible;
  Repaint();
}

void TcxCustomButton::ContextMenu(TMessage& Message) {
  if (Message.Result != 0 || ComponentState().Contains(csDesigning)) {
    TCustomButton::Dispatch(Message);
    return;
  }
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // Windows sends -1, -1 when the menu is asked for by keyboard. The handler sees that point
  // unchanged, and the menu itself opens at the button's top left corner.
  const bool keyboard = p.X == -1 && p.Y == -1;
  if (!keyboard) {
    p = ScreenToClient(p);
    if (!PtIn(ClientRect(), p)) {
      TCustomButton::Dispatch(Message);
      return;
    }
  }
  auto alive = AliveToken();
  bool handled = false;
  DoContextPopup(p, handled);
  if (!*alive) return;
  // The popup menu is tried when the handler did not take the request. If that shows nothing
  // either, the message goes on to the inherited handling.
  if (!handled) {
    const TPoint at = ClientToScreen(keyboard ? TPoint{0, 0} : p);
    handled = DoShowPopupMenu(FPopupMenu, at.X, at.Y);
  }
  Message.Result = handled ? 1 : 0;
  if (!handled) TCustomButton::Dispatch(Message);
}

// ---- painting ----------------------------------------------------------------------------------------

TcxCustomLookAndFeelPainter* TcxCustomButton::GetPainter() {
  TcxCustomLookAndFeelPainter* painter = FLookAndFeel->Painter();
  // Without a skin, the Office 11 style draws its buttons natively if themes are available and in
  // the standard style if not. If no such painter is found, the look and feel's own one stays.
  if (!FLookAndFeel->SkinPainter() && painter->LookAndFeelStyle() == lfsOffice11) {
    const TcxLookAndFeelStyle style = zqThemeManager::IsThemedObjectTypeAvailable(totButton) ? lfsNative : lfsStandard;
    if (TcxCustomLookAndFeelPainter* p = cxLookAndFeelPainters::PaintersManager()->GetPainter(style)) painter = p;
  }
  return painter;
}

// The order is the priority: disabled beats pressed, then hot, default and normal. The pressed and
// default flags are set by DrawItem, so the answer belongs to the latest draw request.
TcxButtonState TcxCustomButton::GetButtonState() {
  if (!Enabled()) return cxbsDisabled;
  if (FIsPaintPressed) return cxbsPressed;
  if (FInternalState.Contains(bisHot) && !IsSystemDrawn() && GetPainter()->IsButtonHotTrack()) return cxbsHot;
  if (FIsPaintDefault) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomButton::PrepareDrawParams(TcxCanvas* ACanvas, TcxButtonState AState, TColor& AColor) {
  ACanvas->Font()->Assign(Font());
  AColor = FColors->GetColor(AState, false);
  const TColor text = FColors->GetColor(AState, true);
  // A text colour left at clDefault is chosen by the painter for this state. The event comes last,
  // so a handler can override both the face colour and the font.
  ACanvas->Font()->SetColor(text == clDefault ? GetPainter()->ButtonSymbolColor(AState, ACanvas->Font()->Color())
                                              : text);
  FOnGetDrawParams(this, AState, AColor, ACanvas->Font());
}

// Skins, the native style and Office 11 bring their own edges. A flat button gets a border at run
// time only when it is hot, pressed or default.
bool TcxCustomButton::NeedsSpeedButtonBorder(TcxButtonState AState) {
  if (FLookAndFeel->SkinPainter() || GetPainter()->LookAndFeelStyle() == lfsNative ||
      FLookAndFeel->Kind() == lfOffice11)
    return false;
  if (FSpeedButtonOptions->Flat() && !ComponentState().Contains(csDesigning) &&
      (AState == cxbsDisabled || (AState == cxbsNormal && !FInternalState.Contains(bisHot))))
    return false;
  return true;
}

void TcxCustomButton::DrawBackground(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, TColor AColor) {
  TcxCustomLookAndFeelPainter* painter = GetPainter();
  // Flat and Transparent count only for a button that takes no focus; a focusable one is drawn as
  // a full push button.
  const bool speedLike = !CanBeFocused() && (FSpeedButtonOptions->Flat() || FSpeedButtonOptions->Transparent());
  if (!speedLike) {
    painter->DrawButton(ACanvas, R, u"", AState, true, AColor, ACanvas->Font()->Color(), WordWrap(), false);
    return;
  }
  if (NeedsSpeedButtonBorder(AState)) {
    painter->DrawButtonBorder(ACanvas, R, AState);
    const Integer b = painter->ButtonBorderSize(AState);
    R = {R.Left + b, R.Top + b, R.Right - b, R.Bottom - b};
  }
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(R);
  const bool hot = FInternalState.Contains(bisHot);
  // A transparent button shows its parent while normal or disabled, and also while hot if the
  // painter has no hot look. Pressed without the cursor over it, it gets a real face. The clip
  // keeps the parent's image off the border.
  if (FSpeedButtonOptions->Transparent() && (AState == cxbsDisabled || AState == cxbsNormal || hot)) {
    if (hot && painter->IsButtonHotTrack())
      painter->DrawButton(ACanvas, R, u"", AState, false, AColor, ACanvas->Font()->Color(), WordWrap(), true);
    else
      cxGraphics::PaintParentUnderControl(this, ACanvas, ClientRect(), false);
  } else {
    painter->DrawButton(ACanvas, R, u"", AState, false, AColor, ACanvas->Font()->Color(), WordWrap(), true);
  }
  ACanvas->RestoreClipRegion();
}

TRect TcxCustomButton::GetContentBounds(TcxButtonState AState) {
  const Integer b = GetPainter()->ButtonBorderSize(AState);
  TRect r = ClientRect();
  r = {r.Left + b, r.Top + b, r.Right - b, r.Bottom - b};
  if (FKind == cxbkDropDownButton) {
    const bool speedLike = !CanBeFocused() && (FSpeedButtonOptions->Flat() || FSpeedButtonOptions->Transparent());
    // The face runs 2 pixels under the menu strip so that the two borders overlap, except on flat
    // or transparent buttons. Were the strip 15 wide, a 100 wide button with a border of 3 would
    // have its content end at 97 - 13 = 84. PaintButton does the same sum for the face.
    r.Right -= cxDropDownButtonWidth - (speedLike ? 0 : 2);
  }
  return r;
}

void TcxCustomButton::PaintButton(TCanvas* ACanvas) {
  if (IsSystemDrawn()) return;
  TcxCustomLookAndFeelPainter* painter = GetPainter();
  TcxCanvas canvas(ACanvas);
  TRect r = ClientRect();
  // A skin or a partly transparent theme leaves corners uncovered, so the parent has to be painted
  // there before the button.
  if (painter->LookAndFeelStyle() == lfsNative &&
      zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(zqThemeManager::GetThemeHandle(totButton), 1, 1))
    cxGraphics::DrawParentBackgroundThemed(this, &canvas, r);
  else if (FLookAndFeel->SkinPainter())
    cxGraphics::PaintParentUnderControl(this, &canvas, r, false);
  TRect arrow{};
  if (FKind == cxbkDropDownButton) {
    arrow = {r.Right - cxDropDownButtonWidth, r.Top, r.Right, r.Bottom};
    const bool speedLike = !CanBeFocused() && (FSpeedButtonOptions->Flat() || FSpeedButtonOptions->Transparent());
    r.Right -= cxDropDownButtonWidth - (speedLike ? 0 : 2);
  }
  const TcxButtonState state = GetButtonState();
  TColor color = clDefault;
  PrepareDrawParams(&canvas, state, color);
  DrawBackground(&canvas, r, state, color);
  const Integer shift = painter->ButtonTextShift();
  // Pressed content moves by the painter's shift in both directions; in other states it stays in
  // place.
  const TPoint offset = state == cxbsPressed && shift != 0 ? TPoint{shift, shift} : TPoint{0, 0};
  canvas.SaveClipRegion();
  canvas.IntersectClipRect(GetContentBounds(state));
  CopyActionImages();
  // Laid out in the bounds of the default state whatever the current state is, so a border that
  // changes width does not make the caption jump. The clip set above still follows the real state.
  GlyphObject()->Draw(ACanvas, GetContentBounds(cxbsDefault), offset, Caption(), FLayout, FMargin, FSpacing, state,
                      DrawTextBiDiModeFlags(0), painter->LookAndFeelStyle() == lfsNative, WordWrap(),
                      FLookAndFeel->SkinPainter() != nullptr);
  canvas.RestoreClipRegion();
  if (FKind == cxbkDropDownButton) {
    TcxButtonState arrowState = state;
    // The strip has a state of its own: pressed while the menu is open, but not when just the main
    // part is pressed, so the two parts look like separate buttons.
    if (FInternalState.Contains(bisMenuVisible))
      arrowState = cxbsPressed;
    else if (state == cxbsPressed)
      arrowState = FIsFocused ? cxbsHot : cxbsNormal;
    TColor arrowColor = color;
    // Runs OnGetDrawParams a second time on a split button, now with the state of the strip. The
    // strip is drawn after the face and covers the overlap.
    PrepareDrawParams(&canvas, arrowState, arrowColor);
    DrawBackground(&canvas, arrow, arrowState, arrowColor);
    painter->DrawScrollBarArrow(&canvas, arrow, arrowState, adDown);
  }
  // The focus rectangle surrounds the face without the strip, and is left out while the menu is
  // open.
  if (CanFocus() && Focused() && FShowFocusRect && !FInternalState.Contains(bisMenuVisible)) {
    TRect f = painter->ButtonFocusRect(&canvas, r);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->DrawFocusRect(f);
  }
}

void TcxCustomButton::DrawItem(const DRAWITEMSTRUCT* AItem) {
  if (!AItem) return;
  const bool groupActive = IsGroupActive();
  // Looks pressed if the system says so and the press is not on the menu part, if a cxbkDropDown
  // menu is open, or if a speed or group button is down or being pressed under the cursor.
  FIsPaintPressed =
      ((AItem->itemState & ODS_SELECTED) && !FInternalState.Contains(bisMenuButtonPressed)) ||
      (FInternalState.Contains(bisMenuVisible) && FKind == cxbkDropDown) ||
      (groupActive && (Down() || (FInternalState.Contains(bisHot) && FInternalState.Contains(bisPressed))));
  // The default look follows the system focus, the remembered BM_SETSTYLE flag, or Default in the
  // designer, and is withheld from buttons that take no focus.
  FIsPaintDefault =
      ((AItem->itemState & ODS_FOCUS) || (Default() && ComponentState().Contains(csDesigning)) || FIsFocused) &&
      CanBeFocused();
  const Integer w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  // Everything is painted into a bitmap and copied in one step, which avoids flicker. An empty
  // button has returned above, since a bitmap needs a size.
  std::unique_ptr<TBitmap> bitmap(cxGraphics::NewBitmap(w, h));
  bitmap->Canvas()->Lock();
  PaintButton(bitmap->Canvas());
  BitBlt(AItem->hDC, 0, 0, w, h, bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  bitmap->Canvas()->Unlock();
}

namespace cxButtons {

// Hands over two functions: the first registers the classes by name, the second takes the same two
// back. A class added to one has to be added to the other.
void RegisterUnit() {
  ::RegisterUnit(
      u"cxButtons",
      [] {
        RegisterClasses({TcxButton::StaticClass(), TcxCustomButton::StaticClass()});
      },
      [] {
        UnRegisterClass(TcxButton::StaticClass());
        UnRegisterClass(TcxCustomButton::StaticClass());
      });
}

}  // namespace cxButtons
