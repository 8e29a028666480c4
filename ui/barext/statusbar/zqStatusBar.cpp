/*
 * Implements a status bar made of panels, each of which can take its content from a replaceable
 * style object: text with an image, a hosted control, keyboard states or coloured indicators. A
 * change in a panel or style runs up to the panel collection, whose Update makes the bar
 * recalculate and repaint. The recalculation turns panel widths into rectangles kept in the view
 * info, and both Paint and the mouse handlers read those. Drawing goes through a shared painter
 * object that the bar picks from its paint style, look-and-feel, theme and skin; a painter must be
 * resolved before a layout can run.
 */
#include "ui/barext/statusbar/zqStatusBar.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ActnList.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "framework/Graphics.h"
#include "core/Resources.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {

const char16_t* const kStatusBarPaintStyleNames[] = {u"stpsStandard", u"stpsFlat", u"stpsXP", u"stpsOffice11",
                                                     u"stpsUseLookAndFeel"};
const char16_t* const kStatusBarBevelNames[] = {u"zqpbNone", u"zqpbLowered", u"zqpbRaised"};
const char16_t* const kStatusBarEllipsisNames[] = {u"zqetNone", u"zqetTruncate", u"zqetSmartPath"};
const char16_t* const kStatusBarAlignmentNames[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};

const TEnumInfo StatusBarPaintStyleInfo = {u"TzqStatusBarPaintStyle", kStatusBarPaintStyleNames, 5};
const TEnumInfo StatusBarBevelInfo = {u"TzqStatusBarPanelBevel", kStatusBarBevelNames, 3};
const TEnumInfo StatusBarEllipsisInfo = {u"TzqStatusBarEllipsisType", kStatusBarEllipsisNames, 3};
const TEnumInfo StatusBarAlignmentInfo = {u"TAlignment", kStatusBarAlignmentNames, 3};

// Part numbers for the theme calls of the XP painter, which passes them with state 0.
constexpr Integer kStatusBarThemePartBackground = 0, kStatusBarThemePartPane = 1, kStatusBarThemePartGripper = 3;

// Hands out the owning pointer by reference, so that PanelStyleClassRegistry can fill it on first
// use and the unit's finalization can empty it.
std::unique_ptr<TcxRegisteredClasses>& StatusBarStyleRegistry() {
  static std::unique_ptr<TcxRegisteredClasses> registry;
  return registry;
}

// The result isn't clamped: {0,0,3,20} less two pixels on each side gives {2,2,1,18}, whose right
// edge lies left of its left one. Callers that need a width must limit it to zero themselves.
TRect StatusBarShrink(const TRect& R, const TRect& E) {
  return {R.Left + E.Left, R.Top + E.Top, R.Right - E.Right, R.Bottom - E.Bottom};
}

// Searches from the end, and the first visible panel found decides. With panels 0 and 1 visible
// and 2 hidden, the answer is true for panel 1. APanel must belong to a collection, since its
// pointer is used unchecked.
bool StatusBarPanelIsLastVisible(TzqStatusBarPanel* APanel) {
  TzqStatusBarPanels* panels = static_cast<TzqStatusBarPanels*>(APanel->Collection());
  for (Integer i = panels->Count() - 1; i >= 0; --i)
    if (panels->Items(i)->Visible()) return panels->Items(i) == APanel;
  return false;
}

}  // namespace

// Null means that no skin painter is registered; ResolvePainterClass then goes on to the unskinned
// painters.
TzqStatusBarPainterClass zqStatusBar::RegisteredSkinPainterClass = nullptr;

// ---- panel style -----------------------------------------------------------------

namespace {
// A colour is stored only when it was set on the style. An unset one follows the bar, and storing
// it would freeze the bar's colour of that moment.
bool StatusBarStyleColorStored(TObject* o) { return static_cast<TzqStatusBarPanelStyle*>(o)->IsColorAssigned(); }
bool StatusBarStyleFontStored(TObject* o) { return !static_cast<TzqStatusBarPanelStyle*>(o)->ParentFont(); }

constexpr TPropInfo kTextStyleProps[] = {
    QV_PROP_ENUM(TzqStatusBarTextPanelStyle, Alignment, &StatusBarAlignmentInfo, taLeftJustify),
    QV_PROP_BOOL(TzqStatusBarTextPanelStyle, AutoHint, false),
    QV_PROP_INT(TzqStatusBarTextPanelStyle, Color, 0).WithStored(&StatusBarStyleColorStored),
    QV_PROP_INT(TzqStatusBarTextPanelStyle, ImageIndex, -1),
    QV_PROP_ENUM(TzqStatusBarTextPanelStyle, EllipsisType, &StatusBarEllipsisInfo, zqetNone),
    QV_PROP_CLASS(TzqStatusBarTextPanelStyle, Font, TFont).WithStored(&StatusBarStyleFontStored),
    QV_PROP_BOOL(TzqStatusBarTextPanelStyle, ParentFont, true),
    QV_PROP_EVENT(TzqStatusBarTextPanelStyle, OnGetText),
};
}  // namespace

QV_CLASS_IMPL(TzqStatusBarPanelStyle, TPersistent)
QV_CLASS_IMPL_PUBLISHED(TzqStatusBarTextPanelStyle, TzqStatusBarPanelStyle, kTextStyleProps)

TzqStatusBarPanelStyle::TzqStatusBarPanelStyle() : FFont(std::make_unique<TFont>()) {}

TzqStatusBarPanelStyle::~TzqStatusBarPanelStyle() {
  FOwner = nullptr;
  // The font's handler captures this style, so it is cut off before the members are torn down.
  FFont->OnChange = nullptr;
}

// Style objects are created without an owner, and CreatePanelStyle calls this straight afterwards.
// Until then StatusBarControl answers null. Descendants call this version first because their own
// setup asks for the bar and the font.
void TzqStatusBarPanelStyle::Initialize(TzqStatusBarPanel* AOwner) {
  FOwner = AOwner;
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  SetParentFont(true);
}

void TzqStatusBarPanelStyle::MarkPanelChanged(bool AAllPanels) {
  if (FOwner) FOwner->MarkChanged(AAllPanels);
}

void TzqStatusBarPanelStyle::FontChanged(TObject*) {
  // Any change of the font counts as giving the style a font of its own. ParentFontChanged
  // triggers this as well and therefore has to set the flag again.
  FParentFont = false;
  if (FOwner) FOwner->PanelStyleChanged();
}

void TzqStatusBarPanelStyle::Assign(TPersistent* Source) {
  if (auto* style = dynamic_cast<TzqStatusBarPanelStyle*>(Source)) {
    // The copy runs many setters, and each may report a change. Holding the collection's update
    // count up merges these into one layout at the end.
    BeginUpdate();
    CopyStyleFrom(style);
    EndUpdate();
  } else {
    TPersistent::Assign(Source);
  }
}

void TzqStatusBarPanelStyle::BeginUpdate() {
  if (FOwner && FOwner->Collection()) FOwner->Collection()->BeginUpdate();
}

void TzqStatusBarPanelStyle::EndUpdate() {
  if (FOwner && FOwner->Collection()) FOwner->Collection()->EndUpdate();
}

bool TzqStatusBarPanelStyle::GetPanelFixed() const { return FOwner && FOwner->StoredFixed(); }

void TzqStatusBarPanelStyle::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  StyleChanged();
}

// Without an assigned colour the answer is asked for afresh each time, so the panel follows later
// changes of the bar's colour.
TColor TzqStatusBarPanelStyle::Color() { return FIsColorAssigned ? FColor : GetDefaultColor(); }

void TzqStatusBarPanelStyle::SetColor(TColor Value) {
  // The assigned flag is part of the test: setting clBtnFace on a panel that merely inherits
  // clBtnFace still has an effect, because from then on the panel no longer follows the bar.
  if (FIsColorAssigned && FColor == Value) return;
  FColor = Value;
  FIsColorAssigned = true;
  StyleChanged();
}

void TzqStatusBarPanelStyle::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  ParentFontChanged();
}

TzqStatusBarPainterClass TzqStatusBarPanelStyle::Painter() const {
  TzqCustomStatusBar* bar = StatusBarControl();
  return bar ? bar->Painter() : nullptr;
}

TzqCustomStatusBar* TzqStatusBarPanelStyle::StatusBarControl() const {
  return FOwner ? FOwner->StatusBarControl() : nullptr;
}

void TzqStatusBarPanelStyle::ResolveDefaultTextColor(TColor& AColor, bool AActive) {
  // Runs after the painter's own adjustment, so clDefault is replaced by the bar's colour only if
  // the painter has left it in place.
  if (AColor == clDefault && StatusBarControl()) StatusBarControl()->GetDefaultPanelTextColor(AColor, AActive);
}

void TzqStatusBarPanelStyle::StyleChanged() {
  if (FOwner) FOwner->PanelStyleChanged();
}

void TzqStatusBarPanelStyle::AdjustLastPanelContentRect(TRect& R) {
  TzqCustomStatusBar* bar = StatusBarControl();
  if (bar == nullptr || !bar->IsSizeGripVisible() || bar->ViewInfo()->PanelCount() == 0) return;
  // Keeps content out from under the grip. A last visible panel ending at 199 with a grip area 16
  // wide ends at 183 instead. Both DrawPanel and the container style's bounds calculation come
  // through here.
  if (StatusBarPanelIsLastVisible(FOwner)) R.Right -= bar->Painter()->GripAreaSize().cx;
}

TColor TzqStatusBarPanelStyle::GetDefaultColor() {
  return StatusBarControl() ? StatusBarControl()->Color() : clBtnFace;
}

void TzqStatusBarPanelStyle::CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) {
  // Starting from the defaults means that only what the source has set itself is carried over. A
  // source that follows its bar leaves the copy following the copy's own bar, which may have
  // another colour or font.
  RestoreDefaults();
  SetAlignment(AStyle->Alignment());
  if (AStyle->IsColorAssigned()) SetColor(AStyle->FColor);
  if (!AStyle->ParentFont())
    SetFont(AStyle->Font());
  else
    ParentFontChanged();
}

void TzqStatusBarPanelStyle::DrawPanelContent(TcxCanvas* ACanvas, const TRect& R, TzqStatusBarPainterClass APainter) {
  // Descendants call this before drawing their own content, which therefore lies on top of the
  // fill.
  APainter->FillBackground(StatusBarControl(), FOwner, R, ACanvas);
}

void TzqStatusBarPanelStyle::ParentFontChanged() {
  if (!FParentFont || StatusBarControl() == nullptr) return;
  FFont->Assign(StatusBarControl()->Font());
  // Assign fires the font's change handler, and FontChanged clears the flag. Setting it again
  // afterwards is what keeps the style tied to the bar's font.
  FParentFont = true;
}

void TzqStatusBarPanelStyle::RestoreDefaults() {
  // The fields are written directly, without a notification for each, and the owner is told once
  // at the end.
  FAlignment = taLeftJustify;
  FIsColorAssigned = false;
  SetParentFont(true);
  if (FOwner) FOwner->MarkChanged();
}

// ---- text panel style ----------------------------------------------------------------

void TzqStatusBarTextPanelStyle::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  // One text panel of a bar at most receives the hints.
  if (TzqCustomStatusBar* bar = StatusBarControl())
    for (Integer i = 0; i < bar->Panels()->Count(); ++i)
      if (auto* style = dynamic_cast<TzqStatusBarTextPanelStyle*>(bar->Panels()->Items(i)->PanelStyle()))
        style->FAutoHint = false;
  // Has to come after the loop, which also clears the flag of this very style when it is already
  // attached to its panel.
  FAutoHint = Value;
}

void TzqStatusBarTextPanelStyle::SetEllipsisType(TzqStatusBarEllipsisType Value) {
  if (FEllipsisType == Value) return;
  FEllipsisType = Value;
  StyleChanged();
}

void TzqStatusBarTextPanelStyle::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  StyleChanged();
}

void TzqStatusBarTextPanelStyle::CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) {
  TzqStatusBarPanelStyle::CopyStyleFrom(AStyle);
  if (auto* style = dynamic_cast<TzqStatusBarTextPanelStyle*>(AStyle)) {
    // Copying a style that receives hints onto another panel of the same bar moves the role:
    // SetAutoHint takes the flag from the source.
    SetAutoHint(style->AutoHint());
    SetImageIndex(style->ImageIndex());
    SetEllipsisType(style->EllipsisType());
  }
}

void TzqStatusBarTextPanelStyle::DrawPanelContent(TcxCanvas* ACanvas, const TRect& R0,
                                                  TzqStatusBarPainterClass APainter) {
  TzqStatusBarPanelStyle::DrawPanelContent(ACanvas, R0, APainter);
  TzqCustomStatusBar* bar = StatusBarControl();
  TRect R = R0;
  TCustomImageList* images = bar->Images();
  // An index of -1, or one beyond a list that has since become shorter, draws no image and leaves
  // the text its full width.
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // The image is centred vertically: in a rectangle from 3 to 21 an image 16 high starts at 12 -
    // 8 = 4. The text then begins after the image width plus two, one pixel for each side.
    ACanvas->DrawImage(images, R.Left + 1, (R.Top + R.Bottom) / 2 - images->Height() / 2, FImageIndex, bar->Enabled());
    R.Left += images->Width() + 2;
  }
  // With a clear brush the text leaves the background painted above untouched. The brush goes back
  // to solid at the end because later fills on the same canvas depend on it.
  ACanvas->Brush()->SetStyle(bsClear);
  TColor color = Font()->Color();
  // The painter sees the font's colour first, and only a remaining clDefault goes to the bar. The
  // colour is applied after SetFont, which would otherwise bring back the font's own.
  APainter->AdjustTextColor(bar, color, true);
  ResolveDefaultTextColor(color, true);
  ACanvas->SetFont(Font());
  ACanvas->Font()->SetColor(color);
  R.Left += 2;
  R.Right -= 2;
  String text = Owner()->Text();
  R = APainter->ValidatePanelTextRect(bar, Owner(), R);
  // The handler runs once the text rectangle is final and before the drawing flags are put
  // together, so it works with the same rectangle and text that are drawn.
  if (FOnGetText) FOnGetText(this, R, text);
  // DT_VCENTER takes effect only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it
  // is instead of underlining the next character.
  Cardinal flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (Alignment() == taRightJustify)
    flags |= DT_RIGHT;
  else if (Alignment() == taCenter)
    flags |= DT_CENTER;
  if (FEllipsisType == zqetTruncate)
    flags |= DT_END_ELLIPSIS;
  else if (FEllipsisType == zqetSmartPath)
    flags |= DT_PATH_ELLIPSIS;
  // Set last, so that a disabled bar shows grey whatever the font, painter or skin chose.
  if (!bar->Enabled()) ACanvas->Font()->SetColor(clGrayText);
  DrawTextW(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &R, flags);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// ---- container panel style -------------------------------------------------------------

namespace {
constexpr TPropInfo kContainerStyleProps[] = {
    QV_PROP_BOOL(TzqStatusBarContainerPanelStyle, AlignControl, true),
    QV_PROP_CLASS(TzqStatusBarContainerPanelStyle, Container, TzqStatusBarContainerControl),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqStatusBarContainerPanelStyle, TzqStatusBarPanelStyle, kContainerStyleProps)
QV_CLASS_IMPL(TzqStatusBarContainerControl, TcxControl)

namespace {
// In these states Initialize creates no container and SetContainer deletes none. A form being
// loaded, or an Assign between BeginUpdate and EndUpdate, can so supply an existing control
// without a second one appearing beside it.
bool StatusBarContainerBusy(TzqCustomStatusBar* bar, TzqStatusBarPanel* panel) {
  return bar == nullptr || bar->IsReadingOrLoading() || (panel->Collection() && panel->Collection()->UpdateCount() > 0);
}
}  // namespace

void TzqStatusBarContainerPanelStyle::Initialize(TzqStatusBarPanel* AOwner) {
  TzqStatusBarPanelStyle::Initialize(AOwner);
  FAlignControl = true;
  TzqCustomStatusBar* bar = StatusBarControl();
  if (StatusBarContainerBusy(bar, AOwner)) return;
  // The bar's owner, usually the form, owns the control, while the bar becomes its parent. The
  // control is thus a component of the form and can be found there by name.
  auto* container = new TzqStatusBarContainerControl(bar->Owner());
  if (bar->IsDesigning() && bar->Owner()) {
    // Designers see the control under a name of its own.
    for (Integer n = AOwner->ID();; ++n) {
      // The panel's ID is only the first try. For a bar named StatusBar1 and ID 2 the name is
      // StatusBar1Container2, or StatusBar1Container3 if that one is taken, and so on upwards.
      const String name = bar->Name() + u"Container" + IntToStr(n);
      if (bar->Owner()->FindComponent(name)) continue;
      container->SetName(name);
      break;
    }
  }
  // Both links are in place before the control gets its parent, so a reaction to SetParent already
  // finds the style and, through it, the painter.
  container->FPanelStyle = this;
  FContainer = container;
  container->SetParent(bar);
  PanelVisibleChanged();
}

// Detaching goes through SetContainer, which also decides whether the control is deleted along
// with the style or left to its owner.
TzqStatusBarContainerPanelStyle::~TzqStatusBarContainerPanelStyle() { SetContainer(nullptr); }

void TzqStatusBarContainerPanelStyle::SetContainer(TzqStatusBarContainerControl* Value) {
  if (FContainer == Value) return;
  if (Value) {
    // The former control is only unlinked here, not deleted; it stays a child of the bar.
    if (FContainer) FContainer->FPanelStyle = nullptr;
    // A control serves one style: the style that had it forgets it.
    if (Value->FPanelStyle && Value->FPanelStyle != this) {
      Value->FPanelStyle->FContainer = nullptr;
      Value->FPanelStyle->PanelVisibleChanged();
    }
    FContainer = Value;
    Value->FPanelStyle = this;
  } else {
    // FContainer can't be null in this branch, because equal values returned at the top.
    TzqStatusBarContainerControl* old = FContainer;
    // Cleared before the deletion below: with a link still set, the control's destructor would
    // turn round and take the style off the panel.
    old->FPanelStyle = nullptr;
    FContainer = nullptr;
    TzqCustomStatusBar* bar = StatusBarControl();
    // The control outlives the link while the bar is loading, being updated or being destroyed,
    // and also when the control's own destruction has brought us here; deleting it then would do
    // so twice.
    const bool keep =
        Owner() == nullptr || StatusBarContainerBusy(bar, Owner()) || bar->IsDestroying() || old->IsDestroying();
    if (!keep) delete old;
  }
  PanelVisibleChanged();
}

void TzqStatusBarContainerPanelStyle::PanelBoundsChanged(const TRect& R) {
  if (FContainer == nullptr) return;
  TzqStatusBarPainterClass painter = Painter();
  if (painter == nullptr) return;
  // The container is placed inside the panel's border. With two pixel borders, bounds {0,3,60,21}
  // become {2,5,58,19}, that is, a control at (2,5) of 56 by 14.
  const TRect borders = painter->PanelBorderSizes(painter->GetPanelBevel(Owner()));
  TRect R2 = StatusBarShrink(R, borders);
  AdjustLastPanelContentRect(R2);
  // Borders and grip may leave less than nothing of a narrow panel, hence the lower limit of zero.
  FContainer->SetBounds(R2.Left, R2.Top, std::max<Integer>(R2.Right - R2.Left, 0),
                        std::max<Integer>(R2.Bottom - R2.Top, 0));
  // Designers keep their own arrangement of the children. At run time each child is stretched over
  // the whole container, so several children lie on top of one another.
  if (!FAlignControl || StatusBarControl()->IsDesigning()) return;
  for (Integer i = 0; i < FContainer->ControlCount(); ++i) {
    TControl* child = FContainer->Controls(i);
    // An aligned child would be moved again by its parent's alignment, so the alignment is removed
    // before the bounds are set.
    if (child->Align() != alNone) child->SetAlign(alNone);
    child->SetBounds(0, 0, FContainer->Width(), FContainer->Height());
  }
}

bool TzqStatusBarContainerPanelStyle::CanDeleteStyle() {
  // A control inherited from an ancestor form can't be deleted in the descendant;
  // DestroyPanelStyle turns a false answer into an exception.
  return FContainer == nullptr || !FContainer->ComponentState().Contains(csAncestor);
}

void TzqStatusBarContainerPanelStyle::CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) {
  TzqStatusBarPanelStyle::CopyStyleFrom(AStyle);
  auto* style = dynamic_cast<TzqStatusBarContainerPanelStyle*>(AStyle);
  if (style == nullptr) return;
  FAlignControl = style->AlignControl();
  if (style->Container() && StatusBarControl())
    SetContainer(dynamic_cast<TzqStatusBarContainerControl*>(
        StatusBarControl()->FindContainerControl(style->Container()->Name())));
}

void TzqStatusBarContainerPanelStyle::PanelVisibleChanged() {
  // Either link may be missing, since SetContainer calls this after detaching too.
  if (FContainer && Owner()) FContainer->SetVisible(Owner()->Visible());
}

void TzqStatusBarContainerPanelStyle::RestoreDefaults() {
  FAlignControl = true;
  TzqStatusBarPanelStyle::RestoreDefaults();
}

TzqStatusBarContainerControl::TzqStatusBarContainerControl(TComponent* AOwner) : TcxControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csNoDesignVisible);
  // The background comes from Paint, which has the painter draw the bar's piece behind the
  // control, and not from the parent background mechanism.
  style.Exclude(csParentBackground);
  SetControlStyle(style);
}

TzqStatusBarContainerControl::~TzqStatusBarContainerControl() {
  if (FPanelStyle == nullptr) return;
  // The panel loses its style with the control it hosted.
  TzqStatusBarContainerPanelStyle* style = FPanelStyle;
  // Both links are cut before the panel drops its style. The style's destructor then finds no
  // container and doesn't delete this object again, and CanDeleteStyle has nothing left to refuse.
  style->FContainer = nullptr;
  FPanelStyle = nullptr;
  if (TzqStatusBarPanel* panel = style->Owner()) panel->SetPanelStyleClass(nullptr);
}

void TzqStatusBarContainerControl::Paint() {
  TcxControl::Paint();
  // A control that is not attached to a style has no painter and gets a plain clBtnFace fill.
  TzqStatusBarPainterClass painter = FPanelStyle ? FPanelStyle->Painter() : nullptr;
  if (painter)
    painter->DrawContainerChildBackground(FPanelStyle);
  else
    Canvas()->FillRect(ClientBounds(), clBtnFace);
  // At design time a hatch and a frame mark the area. The brush is set back to solid before the
  // frame is drawn.
  if (IsDesigning()) {
    const TRect r = ClientBounds();
    Canvas()->Brush()->SetColor(clBtnShadow);
    Canvas()->Brush()->SetStyle(bsBDiagonal);
    Canvas()->Canvas()->FillRect(r);
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FrameRect(r, clBtnShadow);
  }
}

// ---- keyboard state panel style ----------------------------------------------------------

namespace {
constexpr TPropInfo kKeyAppearanceProps[] = {
    QV_PROP_INT(TzqStatusBarKeyStateAppearance, ActiveFontColor, clWindowText),
    QV_PROP_INT(TzqStatusBarKeyStateAppearance, InactiveFontColor, clBtnShadow),
    QV_PROP_STR(TzqStatusBarKeyStateAppearance, ActiveCaption),
    QV_PROP_STR(TzqStatusBarKeyStateAppearance, InactiveCaption),
};

const char16_t* const kStatusBarKeyboardStateNames[] = {u"zqksCapsLock", u"zqksNumLock", u"zqksScrollLock",
                                                        u"zqksInsert"};
const TEnumInfo StatusBarKeyboardStateInfo = {u"TzqStatusBarKeyboardState", kStatusBarKeyboardStateNames, 4};
constexpr Int64 kStatusBarAllKeyboardStates =
    qvTypInfo::SetMask({zqksCapsLock, zqksNumLock, zqksScrollLock, zqksInsert});

bool StatusBarKeyStyleColorStored(TObject* o) {
  return static_cast<TzqStatusBarKeyboardStatePanelStyle*>(o)->IsColorAssigned();
}
bool StatusBarKeyStyleFontStored(TObject* o) {
  return !static_cast<TzqStatusBarKeyboardStatePanelStyle*>(o)->ParentFont();
}

constexpr TPropInfo kKeyboardStyleProps[] = {
    QV_PROP_INT(TzqStatusBarKeyboardStatePanelStyle, Color, 0).WithStored(&StatusBarKeyStyleColorStored),
    QV_PROP_CLASS(TzqStatusBarKeyboardStatePanelStyle, Font, TFont).WithStored(&StatusBarKeyStyleFontStored),
    QV_PROP_SET(TzqStatusBarKeyboardStatePanelStyle, KeyboardStates, &StatusBarKeyboardStateInfo,
                kStatusBarAllKeyboardStates),
    QV_PROP_BOOL(TzqStatusBarKeyboardStatePanelStyle, FullRect, false),
    QV_PROP_CLASS(TzqStatusBarKeyboardStatePanelStyle, CapsLockKeyAppearance, TzqStatusBarKeyStateAppearance),
    QV_PROP_CLASS(TzqStatusBarKeyboardStatePanelStyle, NumLockKeyAppearance, TzqStatusBarKeyStateAppearance),
    QV_PROP_CLASS(TzqStatusBarKeyboardStatePanelStyle, ScrollLockKeyAppearance, TzqStatusBarKeyStateAppearance),
    QV_PROP_CLASS(TzqStatusBarKeyboardStatePanelStyle, InsertKeyAppearance, TzqStatusBarKeyStateAppearance),
    QV_PROP_BOOL(TzqStatusBarKeyboardStatePanelStyle, ParentFont, true),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqStatusBarKeyStateAppearance, TPersistent, kKeyAppearanceProps)
QV_CLASS_IMPL_PUBLISHED(TzqStatusBarKeyboardStatePanelStyle, TzqStatusBarPanelStyle, kKeyboardStyleProps)

TzqStatusBarKeyStateAppearance::TzqStatusBarKeyStateAppearance(TzqStatusBarKeyboardState AId, Integer ACode,
                                                               TColor AActiveFontColor, TColor AInactiveFontColor,
                                                               const String& AActiveCaption,
                                                               const String& AInactiveCaption,
                                                               const TNotifyEvent& AOnChange)
    : FId(AId),
      FCode(ACode),
      FActiveFontColor(AActiveFontColor),
      FInactiveFontColor(AInactiveFontColor),
      FActiveCaption(AActiveCaption),
      FInactiveCaption(AInactiveCaption),
      FOnChange(AOnChange) {}

void TzqStatusBarKeyStateAppearance::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqStatusBarKeyStateAppearance*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // The key's id and code are left out because they tie the object to its slot in the panel style.
  // The fields are written directly, so a single Changed covers all four.
  FActiveFontColor = source->FActiveFontColor;
  FInactiveFontColor = source->FInactiveFontColor;
  FActiveCaption = source->FActiveCaption;
  FInactiveCaption = source->FInactiveCaption;
  Changed();
}

Integer TzqStatusBarKeyStateAppearance::GetRectWidth(TcxCanvas* ACanvas) {
  // The wider of the two captions decides, so the cell keeps its width when the key toggles:
  // captions of 18 and 22 pixels give 26. The canvas must already have the panel's font selected.
  return std::max(ACanvas->TextWidth(FActiveCaption), ACanvas->TextWidth(FInactiveCaption)) + 4;
}

void TzqStatusBarKeyStateAppearance::Changed() {
  // During Initialize the panel style installs a handler here that marks its panel as changed,
  // which leads to a new layout.
  if (FOnChange) FOnChange(this);
}

void TzqStatusBarKeyStateAppearance::SetActiveFontColor(TColor Value) {
  FActiveFontColor = Value;
  Changed();
}

void TzqStatusBarKeyStateAppearance::SetInactiveFontColor(TColor Value) {
  FInactiveFontColor = Value;
  Changed();
}

void TzqStatusBarKeyStateAppearance::SetActiveCaption(const String& Value) {
  FActiveCaption = Value;
  Changed();
}

void TzqStatusBarKeyStateAppearance::SetInactiveCaption(const String& Value) {
  FInactiveCaption = Value;
  Changed();
}

TzqStatusBarKeyboardStateWatchedKey::TzqStatusBarKeyboardStateWatchedKey(Integer AKeyCode)
    : FKeyCode(AKeyCode), FKeyState(GetCurrentState()) {}

// The low byte is 1 for a key that is toggled on and at rest, and has another value while the key
// is held. A press therefore counts as a change as well as the release.
Integer TzqStatusBarKeyboardStateWatchedKey::GetCurrentState() const { return GetKeyState(FKeyCode) & 0xFF; }

TzqStatusBarKeyboardStateNotifier::TzqStatusBarKeyboardStateNotifier(TzqCustomStatusBar* AStatusBar)
    : FStatusBar(AStatusBar), FTimer(std::make_unique<TcxTimer>(nullptr)) {
  // Key states are polled on a timer whose handler captures this object. The destructor drops the
  // timer first, while the list of watched keys still exists.
  FTimer->SetInterval(100);
  FTimer->SetOnTimer([this](TObject*) { CheckKeys(); });
  FTimer->SetEnabled(true);
}

TzqStatusBarKeyboardStateNotifier::~TzqStatusBarKeyboardStateNotifier() { FTimer.reset(); }

void TzqStatusBarKeyboardStateNotifier::SubScribeKey(Integer AKeyCode) {
  // Removing an earlier entry keeps one entry per code. The new entry reads the key's present
  // state, so the next poll doesn't report a change that happened before the subscription.
  UnSubScribeKey(AKeyCode);
  FKeys.push_back(std::make_unique<TzqStatusBarKeyboardStateWatchedKey>(AKeyCode));
}

void TzqStatusBarKeyboardStateNotifier::UnSubScribeKey(Integer AKeyCode) {
  auto it = std::find_if(FKeys.begin(), FKeys.end(), [AKeyCode](const auto& k) { return k->KeyCode() == AKeyCode; });
  if (it != FKeys.end()) FKeys.erase(it);
}

void TzqStatusBarKeyboardStateNotifier::CheckKeys() {
  bool changed = false;
  // The loop doesn't stop at the first change, because each remembered state has to be brought up
  // to date. Two keys changing within one tick cause a single recalculation.
  for (auto& key : FKeys) {
    const Integer state = key->GetCurrentState();
    if (state != key->KeyState()) {
      key->SetKeyState(state);
      changed = true;
    }
  }
  if (changed && FStatusBar) FStatusBar->RecalcAndInvalidate();
}

void TzqStatusBarKeyboardStatePanelStyle::Initialize(TzqStatusBarPanel* AOwner) {
  // The base version comes first: it sets the owner and the font handler, and the code below uses
  // both the font's colour and the bar.
  TzqStatusBarPanelStyle::Initialize(AOwner);
  struct KeyDef {
    TzqStatusBarKeyboardState id;
    Integer code;
    const char16_t* active;
    const char16_t* inactive;
  };
  static const KeyDef kKeys[4] = {{zqksCapsLock, VK_CAPITAL, u"CAPS", u"CAPS"},
                                  {zqksNumLock, VK_NUMLOCK, u"NUM", u"NUM"},
                                  {zqksScrollLock, VK_SCROLL, u"SCRL", u"SCRL"},
                                  {zqksInsert, VK_INSERT, u"OVR", u"INS"}};
  // The handler captures this style, which also owns the four objects that hold it, so it can't
  // outlive the style.
  const TNotifyEvent onChange = [this](TObject*) { MarkPanelChanged(); };
  for (Integer i = 0; i < 4; ++i)
    FKeyInfos[i] = std::make_unique<TzqStatusBarKeyStateAppearance>(
        kKeys[i].id, kKeys[i].code, Font()->Color(), clBtnShadow, kKeys[i].active, kKeys[i].inactive, onChange);
  FKeyboardStates = TzqStatusBarKeyboardStates{zqksCapsLock, zqksNumLock, zqksScrollLock, zqksInsert};
  // The notifier keeps the bar it is given here. With a null bar it still tracks the keys but has
  // nothing to repaint.
  FNotifier = std::make_unique<TzqStatusBarKeyboardStateNotifier>(StatusBarControl());
  for (Integer i = 0; i < 4; ++i) FNotifier->SubScribeKey(FKeyInfos[i]->Code());
}

TzqStatusBarKeyboardStatePanelStyle::~TzqStatusBarKeyboardStatePanelStyle() {
  // CanAcceptPanelStyle makes and deletes a style without ever initializing it, so the notifier
  // and the key objects may not exist here.
  if (FNotifier)
    for (Integer i = 3; i >= 0; --i)
      if (FKeyInfos[i]) FNotifier->UnSubScribeKey(FKeyInfos[i]->Code());
  FNotifier.reset();
  for (Integer i = 3; i >= 0; --i) FKeyInfos[i].reset();
}

void TzqStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TzqStatusBarKeyboardStates Value) {
  if (FKeyboardStates == Value) return;
  FKeyboardStates = Value;
  MarkPanelChanged();
}

void TzqStatusBarKeyboardStatePanelStyle::SetFullRect(bool Value) {
  if (FFullRect == Value) return;
  FFullRect = Value;
  MarkPanelChanged(true);
}

bool TzqStatusBarKeyboardStatePanelStyle::IsShown(Integer AIndex) const {
  return FKeyInfos[AIndex] && FKeyboardStates.Contains(FKeyInfos[AIndex]->Id());
}

// Drawing and measuring put a separator after each shown key but the last one, and both use this
// index to tell. With only Caps Lock and Num Lock chosen it is 1; with none it is -1 and their
// loops don't run.
Integer TzqStatusBarKeyboardStatePanelStyle::LastShownIndex() const {
  for (Integer i = 3; i >= 0; --i)
    if (IsShown(i)) return i;
  return -1;
}

void TzqStatusBarKeyboardStatePanelStyle::CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) {
  TzqStatusBarPanelStyle::CopyStyleFrom(AStyle);
  auto* style = dynamic_cast<TzqStatusBarKeyboardStatePanelStyle*>(AStyle);
  if (style == nullptr) return;
  SetKeyboardStates(style->KeyboardStates());
  SetFullRect(style->FullRect());
  // Appearances are copied slot by slot. Both styles fill their slots from the same table in
  // Initialize, so equal indexes mean the same key.
  for (Integer i = 0; i < 4; ++i)
    if (FKeyInfos[i] && style->FKeyInfos[i]) FKeyInfos[i]->Assign(style->FKeyInfos[i].get());
}

void TzqStatusBarKeyboardStatePanelStyle::DrawPanelContent(TcxCanvas* ACanvas, const TRect& R0,
                                                           TzqStatusBarPainterClass APainter) {
  TzqStatusBarPanelStyle::DrawPanelContent(ACanvas, R0, APainter);
  TzqCustomStatusBar* bar = StatusBarControl();
  TRect R = R0;
  ACanvas->SetFont(Font());
  const Integer last = LastShownIndex();
  for (Integer i = 0; i <= last; ++i) {
    if (!IsShown(i)) continue;
    TzqStatusBarKeyStateAppearance* info = FKeyInfos[i].get();
    // Toggled on and not held down.
    const bool active = !bar->IsDesigning() && (GetKeyState(info->Code()) & 0xFF) == 1;
    const String caption = active ? info->ActiveCaption() : info->InactiveCaption();
    TColor color = active ? info->ActiveFontColor() : info->InactiveFontColor();
    APainter->AdjustTextColor(bar, color, active);
    ResolveDefaultTextColor(color, active);
    ACanvas->Font()->SetColor(color);
    // In full rectangle mode the extents are asked for without borders, matching the skipped
    // DrawPanelBorder below.
    const TRect E = APainter->PanelContentExtents(Owner(), !FFullRect);
    // A cell is as wide as its caption area plus the side extents: from 10, with extents of 1 and
    // 1 and a caption area of 30, it reaches to 42. GetDefaultMinWidth adds up the same terms, so
    // a change here has to be made there too.
    TRect cell{R.Left, R.Top, R.Left + E.Left + E.Right + info->GetRectWidth(ACanvas), R.Bottom};
    // Remembered because DrawPanelBorder may shrink the cell to its inside, while the next cell
    // has to start from the outer edge.
    const Integer cellRight = cell.Right;
    if (!FFullRect) APainter->DrawPanelBorder(bar, Owner()->Bevel(), cell, ACanvas);
    ACanvas->Brush()->SetStyle(bsClear);
    if (!bar->Enabled()) ACanvas->Font()->SetColor(clGrayText);
    DrawTextW(ACanvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &cell,
              DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    ACanvas->Brush()->SetStyle(bsSolid);
    // The step leaves room for a separator but draws none, so the panel's background shows in the
    // gap.
    if (i != last) R.Left = cellRight + APainter->SeparatorSizeEx(bar);
  }
}

Integer TzqStatusBarKeyboardStatePanelStyle::GetDefaultMinWidth() {
  const Integer last = LastShownIndex();
  TzqCustomStatusBar* bar = StatusBarControl();
  // Fifty is the fallback when no key is shown or nothing is there to measure with.
  if (last < 0 || bar == nullptr || bar->Painter() == nullptr) return 50;
  TzqStatusBarPainterClass painter = bar->Painter();
  // GetRectWidth measures with whatever font the canvas holds, so the panel's font has to be
  // selected before the loop.
  bar->Canvas()->SetFont(Font());
  Integer width = 0;
  for (Integer i = 0; i <= last; ++i) {
    if (!IsShown(i)) continue;
    const TRect E = painter->PanelContentExtents(Owner(), !FFullRect);
    // Four cells with 30 pixel caption areas, extents of 1 and 1 and separators of 2 make 4 * 32 +
    // 3 * 2 = 134.
    width += FKeyInfos[i]->GetRectWidth(bar->Canvas()) + E.Left + E.Right;
    if (i != last) width += painter->SeparatorSizeEx(bar);
  }
  return width;
}

void TzqStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  // Captions and colours of the keys are not reset here. The field is written directly because the
  // base version called next reports the change.
  FKeyboardStates = TzqStatusBarKeyboardStates{zqksCapsLock, zqksNumLock, zqksScrollLock, zqksInsert};
  TzqStatusBarPanelStyle::RestoreDefaults();
}

// ---- state indicator panel style ----------------------------------------------------------

namespace {
const char16_t* const kStatusBarIndicatorTypeNames[] = {u"sitOff", u"sitYellow", u"sitBlue",  u"sitGreen",
                                                        u"sitRed", u"sitTeal",   u"sitPurple"};
const TEnumInfo StatusBarIndicatorTypeInfo = {u"TzqStatusBarStateIndicatorType", kStatusBarIndicatorTypeNames, 7};
// Indexed by the indicator type's value, so the order has to follow the type names above; the off
// state uses the grey picture.
const char16_t* const kStatusBarIndicatorResources[] = {
    u"ZQSTATUSBAR_GRAY", u"ZQSTATUSBAR_YELLOW", u"ZQSTATUSBAR_BLUE",  u"ZQSTATUSBAR_GREEN",
    u"ZQSTATUSBAR_RED",  u"ZQSTATUSBAR_TEAL",   u"ZQSTATUSBAR_PURPLE"};

constexpr TPropInfo kIndicatorItemProps[] = {
    QV_PROP_ENUM(TzqStatusBarStateIndicatorItem, IndicatorType, &StatusBarIndicatorTypeInfo, sitOff),
    QV_PROP_BOOL(TzqStatusBarStateIndicatorItem, Visible, true),
};

bool StatusBarIndicatorStyleColorStored(TObject* o) {
  return static_cast<TzqStatusBarStateIndicatorPanelStyle*>(o)->IsColorAssigned();
}

constexpr TPropInfo kIndicatorStyleProps[] = {
    QV_PROP_INT(TzqStatusBarStateIndicatorPanelStyle, Color, 0).WithStored(&StatusBarIndicatorStyleColorStored),
    QV_PROP_CLASS(TzqStatusBarStateIndicatorPanelStyle, Indicators, TzqStatusBarStateIndicators),
    QV_PROP_INT(TzqStatusBarStateIndicatorPanelStyle, Spacing, 4),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqStatusBarStateIndicatorItem, TCollectionItem, kIndicatorItemProps)
QV_CLASS_IMPL(TzqStatusBarStateIndicators, TCollection)
QV_CLASS_IMPL_PUBLISHED(TzqStatusBarStateIndicatorPanelStyle, TzqStatusBarPanelStyle, kIndicatorStyleProps)

TzqStatusBarStateIndicatorItem::TzqStatusBarStateIndicatorItem(TCollection* Collection)
    : TCollectionItem(Collection), FIndicatorBitmap(std::make_unique<TBitmap>()) {
  LoadIndicatorBitmap();
}

TzqStatusBarStateIndicatorItem::~TzqStatusBarStateIndicatorItem() = default;

void TzqStatusBarStateIndicatorItem::LoadIndicatorBitmap() {
  const char16_t* name = kStatusBarIndicatorResources[FIndicatorType];
  // A missing resource leaves a bitmap of size zero. Drawing and measuring both skip an empty
  // bitmap, so such an indicator takes no room and the others still appear.
  if (FindResource(HInstance, name, RT_BITMAP))
    FIndicatorBitmap->LoadFromResourceName(HInstance, name);
  else
    FIndicatorBitmap->SetSize(0, 0);
}

void TzqStatusBarStateIndicatorItem::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TzqStatusBarStateIndicatorItem*>(Source)) {
    SetIndicatorType(source->IndicatorType());
    SetVisible(source->Visible());
  } else {
    TCollectionItem::Assign(Source);
  }
}

void TzqStatusBarStateIndicatorItem::SetIndicatorType(TzqStatusBarStateIndicatorType Value) {
  if (FIndicatorType == Value) return;
  FIndicatorType = Value;
  // The new bitmap is loaded before the change is reported, since the report leads to a layout
  // that reads the bitmap's width.
  LoadIndicatorBitmap();
  Changed(false);
}

void TzqStatusBarStateIndicatorItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

TzqStatusBarStateIndicators::TzqStatusBarStateIndicators()
    : TCollection(TzqStatusBarStateIndicatorItem::StaticClass()) {}

TzqStatusBarStateIndicatorItem* TzqStatusBarStateIndicators::Insert(Integer Index) {
  BeginUpdate();
  // An index outside the list is pulled to its nearest end: with four items, -3 inserts at 0 and
  // 99 appends at 4.
  auto* item = static_cast<TzqStatusBarStateIndicatorItem*>(TCollection::Insert(std::clamp(Index, 0, Count())));
  EndUpdate();
  return item;
}

void TzqStatusBarStateIndicators::Update(TCollectionItem*) {
  // Changes of single items and of the list arrive here alike, and the style's handler passes them
  // to the panel.
  if (FOnChange) FOnChange(this);
}

TzqStatusBarStateIndicatorPanelStyle::TzqStatusBarStateIndicatorPanelStyle()
    : FIndicators(std::make_unique<TzqStatusBarStateIndicators>()) {}

// The handler captures the style, and tearing down the list could still report a change to it.
TzqStatusBarStateIndicatorPanelStyle::~TzqStatusBarStateIndicatorPanelStyle() { FIndicators->SetOnChange(nullptr); }

void TzqStatusBarStateIndicatorPanelStyle::Initialize(TzqStatusBarPanel* AOwner) {
  TzqStatusBarPanelStyle::Initialize(AOwner);
  FIndicators->SetOnChange([this](TObject*) { MarkPanelChanged(); });
}

void TzqStatusBarStateIndicatorPanelStyle::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  MarkPanelChanged();
}

void TzqStatusBarStateIndicatorPanelStyle::CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) {
  TzqStatusBarPanelStyle::CopyStyleFrom(AStyle);
  auto* style = dynamic_cast<TzqStatusBarStateIndicatorPanelStyle*>(AStyle);
  if (style == nullptr) return;
  SetSpacing(style->Spacing());
  SetIndicators(style->Indicators());
}

void TzqStatusBarStateIndicatorPanelStyle::DrawPanelContent(TcxCanvas* ACanvas, const TRect& R,
                                                            TzqStatusBarPainterClass APainter) {
  TzqStatusBarPanelStyle::DrawPanelContent(ACanvas, R, APainter);
  // Positions run from the left with a gap before each picture: with spacing 4 and two bitmaps 12
  // wide they are drawn 4 and 20 pixels in. A hidden or empty item moves nothing, so it leaves no
  // gap.
  Integer x = R.Left + FSpacing;
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TzqStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    TBitmap* bitmap = item->IndicatorBitmap();
    if (!item->Visible() || bitmap->Empty()) continue;
    ACanvas->Canvas()->Draw(x, (R.Top + R.Bottom) / 2 - bitmap->Height() / 2, bitmap);
    x += bitmap->Width() + FSpacing;
  }
}

Integer TzqStatusBarStateIndicatorPanelStyle::GetDefaultMinWidth() {
  if (FIndicators->Count() == 0) return 20;
  // Mirrors the steps of the drawing loop: spacing 4 and two bitmaps 12 wide need 4 + 12 + 4 + 12
  // + 4 = 36, plus the side extents of the panel's border. The fixed 20 above applies to an empty
  // list, not to one whose items are hidden.
  Integer width = FSpacing;
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TzqStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    if (item->Visible() && !item->IndicatorBitmap()->Empty()) width += item->IndicatorBitmap()->Width() + FSpacing;
  }
  if (TzqStatusBarPainterClass painter = Painter()) {
    const TRect E = painter->PanelContentExtents(Owner(), painter->GetPanelBevel(Owner()) != zqpbNone);
    width += E.Left + E.Right;
  }
  return width;
}

// ---- panel ---------------------------------------------------------------------------

namespace {
bool StatusBarPanelMinWidthStored(TObject* o) { return static_cast<TzqStatusBarPanel*>(o)->IsMinWidthStored(); }
bool StatusBarPanelWidthStored(TObject* o) { return static_cast<TzqStatusBarPanel*>(o)->IsWidthStored(); }
bool StatusBarPanelStyleStored(TObject* o) { return static_cast<TzqStatusBarPanel*>(o)->PanelStyle() != nullptr; }
bool StatusBarPanelBiDiModeStored(TObject* o) { return !static_cast<TzqStatusBarPanel*>(o)->ParentBiDiMode(); }

constexpr TPropInfo kPanelProps[] = {
    QV_PROP_STR(TzqStatusBarPanel, PanelStyleClassName),
    QV_PROP_CLASS(TzqStatusBarPanel, PanelStyle, TzqStatusBarPanelStyle).WithStored(&StatusBarPanelStyleStored),
    QV_PROP_EVENT(TzqStatusBarPanel, PanelStyleEvents),
    QV_PROP_ENUM(TzqStatusBarPanel, Bevel, &StatusBarBevelInfo, zqpbLowered),
    QV_PROP_ENUM(TzqStatusBarPanel, BiDiMode, &BiDiModeInfo, bdLeftToRight)
        .NoDefault()
        .WithStored(&StatusBarPanelBiDiModeStored),
    QV_PROP_BOOL(TzqStatusBarPanel, Fixed, true),
    QV_PROP_INT_ND(TzqStatusBarPanel, MinWidth).WithStored(&StatusBarPanelMinWidthStored),
    QV_PROP_BOOL(TzqStatusBarPanel, ParentBiDiMode, true),
    QV_PROP_STR(TzqStatusBarPanel, Text),
    QV_PROP_BOOL(TzqStatusBarPanel, Visible, true),
    QV_PROP_INT_ND(TzqStatusBarPanel, Width).WithStored(&StatusBarPanelWidthStored),
    QV_PROP_EVENT(TzqStatusBarPanel, OnClick),
    QV_PROP_EVENT(TzqStatusBarPanel, OnDblClick),
    QV_PROP_EVENT(TzqStatusBarPanel, OnDrawPanel),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqStatusBarPanel, TCollectionItem, kPanelProps)

TzqStatusBarPanel::TzqStatusBarPanel(TCollection* Collection) : TCollectionItem(Collection) {
  // While the base constructor runs, its virtual calls don't reach this class, so the joining is
  // done here for a panel constructed with a collection. SetCollection itself avoids adding the
  // item twice.
  if (Collection) SetCollection(Collection);
}

// Collections make their items first and add them afterwards: a new panel
// takes the bar's defaults when it first joins one.
void TzqStatusBarPanel::SetCollection(TCollection* Value) {
  if (Value != TCollectionItem::Collection()) TCollectionItem::SetCollection(Value);
  TzqCustomStatusBar* bar = StatusBarControl();
  // The defaults are given once. A panel without a bar stays unjoined and gets them when it later
  // enters a bar's collection; moving on after that changes nothing.
  if (FJoined || bar == nullptr) return;
  FJoined = true;
  ParentBiDiModeChanged();
  // While a form is loading the style class comes from the stored properties, so no default style
  // is made.
  if (!bar->IsReadingOrLoading()) SetPanelStyleClass(bar->GetDefaultPanelStyleClass());
}

// A panel on its way out cannot refuse: its style goes with it even where
// DestroyPanelStyle would keep a container an ancestor form introduced.
TzqStatusBarPanel::~TzqStatusBarPanel() { FPanelStyle.reset(); }

TzqCustomStatusBar* TzqStatusBarPanel::StatusBarControl() const {
  auto* panels = dynamic_cast<TzqStatusBarPanels*>(Collection());
  return panels ? panels->StatusBarControl() : nullptr;
}

String TzqStatusBarPanel::GetDisplayName() { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

// Decides for Fixed, MinWidth and Width whether the panel's own values count. A style that sizes
// itself makes the panel fixed and supplies both widths; the values set on the panel are kept and
// count again once the style changes.
bool TzqStatusBarPanel::UsesOwnWidths() const { return FPanelStyle == nullptr || FPanelStyle->UsesDefaultWidth(); }

void TzqStatusBarPanel::SetBevel(TzqStatusBarPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed(false);
}

void TzqStatusBarPanel::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  // A direction set here is the panel's own. ParentBiDiModeChanged also comes through this setter
  // and puts the flag back afterwards.
  FParentBiDiMode = false;
  Changed(false);
}

bool TzqStatusBarPanel::Fixed() { return UsesOwnWidths() ? FFixed : true; }

void TzqStatusBarPanel::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed(false);
}

Integer TzqStatusBarPanel::MinWidth() {
  return FIsMinWidthAssigned && UsesOwnWidths() ? FMinWidth : GetDefaultMinWidth();
}

void TzqStatusBarPanel::SetMinWidth(Integer Value) {
  // Negative values become zero. With a width of 50, a minimum of 80 also raises the width to 80
  // and marks it as assigned.
  FMinWidth = std::max<Integer>(Value, 0);
  FIsMinWidthAssigned = true;
  // Through the setter, so that the raised width is the one the panel answers and lays out.
  if (Width() < FMinWidth) SetWidth(FMinWidth);
  Changed(false);
}

Integer TzqStatusBarPanel::Width() { return FIsWidthAssigned && UsesOwnWidths() ? FWidth : GetDefaultWidth(); }

void TzqStatusBarPanel::SetWidth(Integer Value) {
  // The width can't be set below the minimum: 10 with a minimum of 20 is stored as 20.
  FWidth = std::max(Value, FMinWidth);
  FIsWidthAssigned = true;
  Changed(false);
}

void TzqStatusBarPanel::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  ParentBiDiModeChanged();
}

void TzqStatusBarPanel::ParentBiDiModeChanged() {
  if (!FParentBiDiMode || StatusBarControl() == nullptr) return;
  SetBiDiMode(StatusBarControl()->BiDiMode());
  // SetBiDiMode has cleared the flag if the direction changed, so it has to be set again for the
  // panel to keep following the bar.
  FParentBiDiMode = true;
}

// This system runs with a left-to-right locale.
bool TzqStatusBarPanel::UseRightToLeftReading() { return false; }
bool TzqStatusBarPanel::UseRightToLeftAlignment() { return false; }

String TzqStatusBarPanel::PanelStyleClassName() const { return FPanelStyle ? FPanelStyle->ClassName() : String(); }

void TzqStatusBarPanel::SetPanelStyleClassName(const String& Value) {
  SetPanelStyleClass(zqStatusBar::PanelStyleClassRegistry()->FindByClassName(Value));
}

void TzqStatusBarPanel::SetPanelStyle(TzqStatusBarPanelStyle* Value) {
  // Copies the other style's settings into the existing one and takes no ownership. Without a
  // style of its own the panel ignores the call, so the style class has to be set first.
  if (FPanelStyle && Value && Value != FPanelStyle.get()) FPanelStyle->Assign(Value);
}

void TzqStatusBarPanel::SetPanelStyleClass(TzqStatusBarPanelStyleClass Value) {
  if (FPanelStyleClass == Value) return;
  TzqCustomStatusBar* bar = StatusBarControl();
  // The bar is asked before anything is torn down, so a refusal leaves the present style working.
  if (bar && !bar->CanAcceptPanelStyle(Value)) return;
  // Comes before the class is stored: it resets FPanelStyleClass to null, and it may throw, in
  // which case the old style and class both remain.
  DestroyPanelStyle();
  FPanelStyleClass = Value;
  CreatePanelStyle();
}

void TzqStatusBarPanel::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TzqStatusBarPanel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // A container control is shown or hidden before Changed starts the layout that gives it its
  // bounds.
  if (FPanelStyle) FPanelStyle->PanelVisibleChanged();
  Changed(false);
}

void TzqStatusBarPanel::PanelClick() {
  if (FOnClick) FOnClick(this);
}

void TzqStatusBarPanel::PanelDblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TzqStatusBarPanel::CreatePanelStyle() {
  if (FPanelStyleClass) {
    TObject* object = FPanelStyleClass->Create(nullptr);
    auto* style = dynamic_cast<TzqStatusBarPanelStyle*>(object);
    // A class that doesn't produce a panel style leaves the panel without one, and its object is
    // deleted at once.
    if (style == nullptr) {
      delete object;
      FPanelStyleClass = nullptr;
    } else {
      // Stored before Initialize, so that anything the setup triggers on the panel already meets
      // the new style.
      FPanelStyle.reset(style);
      style->Initialize(this);
    }
  }
  if (StatusBarControl()) StatusBarControl()->Invalidate();
}

void TzqStatusBarPanel::DestroyPanelStyle() {
  if (!FPanelStyle) return;
  TzqCustomStatusBar* bar = StatusBarControl();
  // A style may object only when the bar is in normal use. During loading, destruction or a batch
  // update it is removed without being asked.
  const bool busy = bar == nullptr || bar->IsReadingOrLoading() || bar->IsDestroying() ||
                    (Collection() && Collection()->UpdateCount() > 0);
  if (!busy && !FPanelStyle->CanDeleteStyle())
    throw EzqException(u"Selection contains a component introduced in an ancestor form which cannot be deleted");
  FPanelStyle.reset();
  FPanelStyleClass = nullptr;
}

Integer TzqStatusBarPanel::GetDefaultMinWidth() { return FPanelStyle ? FPanelStyle->GetDefaultMinWidth() : 20; }

Integer TzqStatusBarPanel::GetDefaultWidth() {
  // Styles that size themselves are exactly as wide as they need; other panels start at 50.
  return FPanelStyle == nullptr || FPanelStyle->UsesDefaultWidth() ? 50 : GetDefaultMinWidth();
}

Integer TzqStatusBarPanel::GetRealMinWidth() {
  // The layout uses these adjusted widths, while MinWidth and Width answer the plain ones.
  Integer width = MinWidth();
  AdjustWidth(width);
  return width;
}

Integer TzqStatusBarPanel::GetRealWidth() {
  Integer width = Width();
  AdjustWidth(width);
  return width;
}

void TzqStatusBarPanel::AdjustWidth(Integer& AWidth) {
  if (!FPanelStyle) return;
  // Two pixels are added for a style that doesn't use the full rectangle. The panel at the end of
  // the collection also gets the grip's width, so its content keeps its size beside the grip: 50
  // becomes 50 + 2 + 16 = 68 with a grip area 16 wide.
  if (!FPanelStyle->UsesFullRect()) AWidth += 2;
  TzqCustomStatusBar* bar = StatusBarControl();
  if (bar && Index() == Collection()->Count() - 1 && bar->IsSizeGripVisible())
    AWidth += bar->Painter()->GripAreaSize().cx;
}

void TzqStatusBarPanel::PanelStyleChanged() { Changed(false); }

void TzqStatusBarPanel::RestoreDefaults() {
  // Written past the setters, so the panel goes through no half reset states; one Changed reports
  // the whole.
  FVisible = true;
  FMinWidth = 20;
  FWidth = 50;
  FFixed = true;
  FParentBiDiMode = true;
  FBevel = zqpbLowered;
  FIsMinWidthAssigned = FIsWidthAssigned = false;
  Changed(true);
}

void TzqStatusBarPanel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqStatusBarPanel*>(Source);
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Holds back the layout until all values are in. The raised update count also keeps a container
  // style from creating a control of its own while it is being copied.
  if (Collection()) Collection()->BeginUpdate();
  RestoreDefaults();
  // The class name goes first because it creates the style object that SetPanelStyle then fills.
  SetPanelStyleClassName(source->PanelStyleClassName());
  SetPanelStyle(source->PanelStyle());
  SetVisible(source->Visible());
  SetBevel(source->Bevel());
  SetBiDiMode(source->BiDiMode());
  SetFixed(source->Fixed());
  // Widths are copied only where the source has set them, so the copy goes on using its style's
  // defaults. The minimum precedes the width, as SetWidth compares against it.
  if (source->IsMinWidthStored()) SetMinWidth(source->MinWidth());
  // Has to follow SetBiDiMode, which turns the flag off. Turning it on again takes the direction
  // from this panel's own bar.
  SetParentBiDiMode(source->ParentBiDiMode());
  SetText(source->Text());
  if (source->IsWidthStored()) SetWidth(source->Width());
  FOnClick = source->FOnClick;
  FOnDblClick = source->FOnDblClick;
  FOnDrawPanel = source->FOnDrawPanel;
  if (Collection()) Collection()->EndUpdate();
}

// ---- panels ----------------------------------------------------------------------------

QV_CLASS_IMPL(TzqStatusBarPanels, TCollection)

TzqStatusBarPanels::TzqStatusBarPanels(TzqCustomStatusBar* AStatusBarControl)
    : TCollection(AStatusBarControl ? AStatusBarControl->GetPanelClass() : TzqStatusBarPanel::StaticClass()),
      FStatusBarControl(AStatusBarControl) {}

TzqStatusBarPanel* TzqStatusBarPanels::Insert(Integer Index) {
  // The update bracket keeps the layout from running on a panel that is still being set up and
  // moved to its place.
  BeginUpdate();
  TzqStatusBarPanel* panel = static_cast<TzqStatusBarPanel*>(TCollection::Insert(std::clamp(Index, 0, Count())));
  EndUpdate();
  return panel;
}

TPersistent* TzqStatusBarPanels::GetOwner() { return FStatusBarControl; }

void TzqStatusBarPanels::NotifyLoaded() {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->PanelStyle()) Items(i)->PanelStyle()->StyleLoaded();
}

void TzqStatusBarPanels::Update(TCollectionItem*) {
  // Which panel changed is of no interest: a new width in one shifts its neighbours, so the whole
  // bar is laid out again.
  if (FStatusBarControl) FStatusBarControl->RecalcAndInvalidate();
}

// ---- view infos -------------------------------------------------------------------------

QV_CLASS_IMPL(TzqStatusBarPanelViewInfo, TObject)
QV_CLASS_IMPL(TzqStatusBarViewInfo, TObject)

void TzqStatusBarPanelViewInfo::SetBounds(const TRect& Value) {
  FBounds = Value;
  // A container style moves its hosted control at this point, so a layout has effects on child
  // controls beyond filling in rectangles.
  if (FPanel && FPanel->PanelStyle()) FPanel->PanelStyle()->PanelBoundsChanged(Value);
}

TzqStatusBarViewInfo::~TzqStatusBarViewInfo() = default;

void TzqStatusBarViewInfo::Calculate(const TRect& ABounds) {
  // The view infos are rebuilt on each call, so a pointer to one must not be kept across a layout.
  // Hidden panels get none, and indexes here therefore differ from those of the collection.
  FPanelsViewInfos.clear();
  FSizeGripOvelapped = false;
  TzqStatusBarPanels* panels = FStatusBar->Panels();
  for (Integer i = 0; i < panels->Count(); ++i)
    if (panels->Items(i)->Visible())
      FPanelsViewInfos.push_back(std::make_unique<TzqStatusBarPanelViewInfo>(panels->Items(i)));
  const Integer n = PanelCount();
  if (n == 0) return;
  TzqStatusBarPainterClass painter = FStatusBar->Painter();
  // Panels and separators alternate: n panels need n - 1 separators, panel i is item 2 * i and the
  // separator after it item 2 * i + 1. Three panels make five items.
  TcxAutoWidthObject autoWidth(2 * n - 1);
  bool nonFixedBefore = false;
  for (Integer i = 0; i < n; ++i) {
    TzqStatusBarPanel* panel = GetPanel(i);
    TcxAutoWidthItem* item = autoWidth.AddItem();
    item->MinWidth = panel->GetRealMinWidth();
    item->Width = panel->GetRealWidth();
    // When every panel is fixed the last one still stretches.
    item->Fixed = panel->Fixed() && (nonFixedBefore || i < n - 1);
    if (!panel->Fixed()) nonFixedBefore = true;
    if (i < n - 1) {
      TcxAutoWidthItem* separator = autoWidth.AddItem();
      // An equal minimum and width, together with Fixed, keep the separator out of the sharing of
      // space.
      separator->MinWidth = separator->Width = painter->SeparatorSizeEx(FStatusBar);
      separator->Fixed = true;
    }
  }
  // A bar narrower than its borders would give a negative width.
  autoWidth.AvailableWidth = std::max<Integer>(ABounds.Right - ABounds.Left, 0);
  autoWidth.Calculate();
  // Tells the painters that the panels reach the right end, where the grip is; Paint passes it to
  // DrawSizeGrip.
  FSizeGripOvelapped = autoWidth.Width() >= autoWidth.AvailableWidth;
  // The rectangles are laid edge to edge. Starting at 1, with a panel of 50 and a separator of 2,
  // the panel covers 1 to 51, the separator 51 to 53, and the next panel starts at 53.
  Integer x = ABounds.Left;
  for (Integer i = 0; i < n; ++i) {
    TzqStatusBarPanelViewInfo* info = GetPanelViewInfo(i);
    const Integer w = autoWidth.Items(2 * i)->AutoWidth;
    info->SetBounds(TRect{x, ABounds.Top, x + w, ABounds.Bottom});
    x += w;
    if (i < n - 1) {
      const Integer s = autoWidth.Items(2 * i + 1)->AutoWidth;
      info->SetSeparatorRect(TRect{x, ABounds.Top, x + s, ABounds.Bottom});
      x += s;
    }
  }
}

TzqStatusBarPanel* TzqStatusBarViewInfo::GetPanelAt(const TPoint& P) const {
  for (const auto& info : FPanelsViewInfos) {
    const TRect& r = info->Bounds();
    // Right and bottom edges don't belong to a panel, so a point on a shared edge hits one panel
    // at most. A point on a separator or the border gives null.
    if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) return info->Panel();
  }
  return nullptr;
}

// ---- the bar -------------------------------------------------------------------------------

namespace {
constexpr TPropInfo kStatusBarProps[] = {
    QV_PROP_INT(TzqStatusBar, BorderWidth, 0),
    QV_PROP_CLASS(TzqStatusBar, Images, TCustomImageList),
    QV_PROP_CLASS(TzqStatusBar, Panels, TzqStatusBarPanels),
    QV_PROP_ENUM(TzqStatusBar, PaintStyle, &StatusBarPaintStyleInfo, stpsStandard),
    QV_PROP_BOOL(TzqStatusBar, SizeGrip, true),
    QV_PROP_EVENT(TzqStatusBar, OnHint),
};
}  // namespace

QV_CLASS_IMPL(TzqCustomStatusBar, TcxControl)
QV_CLASS_IMPL_PUBLISHED(TzqStatusBar, TzqCustomStatusBar, kStatusBarProps)

TzqCustomStatusBar::TzqCustomStatusBar(TComponent* AOwner) : TcxControl(AOwner) {
  // Made first, as the setters below may already ask for a layout. RecalculateLayout turns such
  // calls down until the panels and the painter exist.
  FViewInfo.reset(CreateBarViewInfo());
  SetControlStyle((ControlStyle() - TControlStyle{csSetCaption}) +
                  TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
  SetDoubleBuffered(true);
  SetColor(clBtnFace);
  SetHeight(20);
  SetAlign(alBottom);
  SetParentFont(false);
  FSizeGrip = true;
  FPanels.reset(CreatePanelCollection());
  FImageChangeLink = std::make_unique<TChangeLink>();
  FImageChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  FThemeChangedNotificator = std::make_unique<TzqThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged([this] { ThemeChanged(); });
  // Resolves the first painter and runs the first layout, so it has to follow the creation of the
  // panels.
  PainterChanged();
  // Paired with the release in the destructor.
  zqOffice11::AcquireColorScheme();
}

TzqCustomStatusBar::~TzqCustomStatusBar() {
  zqOffice11::ReleaseColorScheme();
  // Dropped early, so that no theme change reaches a bar that is partly taken down.
  FThemeChangedNotificator.reset();
  // The list must forget the change link before the link is freed, or its next change would call
  // into freed memory.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImageChangeLink.reset();
  FPanels.reset();
  FViewInfo.reset();
}

bool TzqCustomStatusBar::IsReadingOrLoading() const {
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
}

void TzqCustomStatusBar::SetBorderWidth(Integer Value) {
  // A negative width counts as zero, so the borders can't grow the content area.
  Value = std::max<Integer>(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  RecalcAndInvalidate();
}

void TzqCustomStatusBar::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    // Asks to be told when the list is destroyed; Notification then clears the pointer.
    FImages->FreeNotification(this);
  }
  RecalcAndInvalidate();
}

void TzqCustomStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  // The setter rather than a plain null, so that the change link is taken off the list and the bar
  // is laid out without images.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TzqCustomStatusBar::SetPaintStyle(TzqStatusBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  PainterChanged();
}

void TzqCustomStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  RecalcAndInvalidate();
}

TzqStatusBarViewInfo* TzqCustomStatusBar::CreateBarViewInfo() { return new TzqStatusBarViewInfo(this); }

void TzqCustomStatusBar::CalculateLayout() {
  // The panels get the client area less the painter's margins. With extents of {3,5,3,3} a bar of
  // 300 by 20 leaves {3,5,297,17}. Paint gets its content area from DrawBorder instead, so the two
  // methods of a painter have to agree.
  FViewInfo->Calculate(StatusBarShrink(ClientBounds(), FPainter->ContentExtents(this)));
}

TzqStatusBarPanel* TzqCustomStatusBar::CreatePanelItem() { return FPanels->Add(); }

TzqStatusBarPanels* TzqCustomStatusBar::CreatePanelCollection() { return new TzqStatusBarPanels(this); }

// True means that an event handler has dealt with the hint, and ExecuteAction then leaves the
// panel's text alone.
bool TzqCustomStatusBar::TriggerHint() {
  if (!FOnHint) return false;
  FOnHint(this);
  return true;
}

TzqStatusBarPanelStyleClass TzqCustomStatusBar::GetDefaultPanelStyleClass() {
  return TzqStatusBarTextPanelStyle::StaticClass();
}

TzqStatusBarPaintStyle TzqCustomStatusBar::ResolvePaintStyle() {
  if (FPaintStyle != stpsUseLookAndFeel) return FPaintStyle;
  // Native style wins over the look-and-feel's kind, but only while a theme can be drawn.
  if (LookAndFeel()->NativeStyle() && FThemeAvailable) return stpsXP;
  switch (LookAndFeel()->Kind()) {
    case lfUltraFlat: return stpsFlat;
    case lfOffice11: return stpsOffice11;
    default: return stpsStandard;
  }
}

TzqStatusBarPainterClass TzqCustomStatusBar::ResolvePainterClass() {
  // A skin applies only when the bar follows its look-and-feel. An explicitly chosen paint style
  // is kept even when a skin painter is present.
  if (FPaintStyle == stpsUseLookAndFeel && zqStatusBar::RegisteredSkinPainterClass && LookAndFeel()->SkinPainter())
    return zqStatusBar::RegisteredSkinPainterClass;
  switch (ResolvePaintStyle()) {
    case stpsFlat: return TzqStatusBarFlatPainter::Class();
    // The themed style can be chosen outright on a system without themes, so availability is
    // tested here too.
    case stpsXP: return FThemeAvailable ? TzqStatusBarXPPainter::Class() : TzqStatusBarStandardPainter::Class();
    case stpsOffice11: return TzqStatusBarOffice11Painter::Class();
    default: return TzqStatusBarStandardPainter::Class();
  }
}

TClass TzqCustomStatusBar::GetPanelClass() { return TzqStatusBarPanel::StaticClass(); }

void TzqCustomStatusBar::UpdateThemeState() {
  // Refreshed before the painter is resolved, because the choice reads this flag.
  FThemeAvailable = zqThemeManager::AreVisualStylesAvailable(TzqThemedObjectTypes{totStatus});
  FPainter = ResolvePainterClass();
}

void TzqCustomStatusBar::PainterChanged() {
  UpdateThemeState();
  RecalcAndInvalidate();
}

// The grip belongs to the form, so it shows only when the form can be sized, is neither maximized
// nor minimized, and has the bar's lower right corner in its own. Drawing, hit testing and panel
// widths all depend on this answer.
bool TzqCustomStatusBar::IsSizeGripVisible() {
  if (!FSizeGrip) return false;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  auto* f = dynamic_cast<TForm*>(form);
  const TFormBorderStyle border = f ? f->BorderStyle() : form->BorderStyle();
  if (border != bsSizeable && border != bsSizeToolWin) return false;
  if (form->WindowState() != wsNormal) return false;
  TPoint corner{Width(), Height()};
  if (Parent() != form)
    corner = form->ScreenToClient(ClientToScreen(corner));
  else
    corner = TPoint{Left() + Width(), Top() + Height()};
  // The right edge has to match exactly, while a bar reaching below the form's lower edge still
  // counts.
  return corner.X == form->ClientWidth() && corner.Y >= form->ClientHeight();
}

void TzqCustomStatusBar::ThemeChanged() { PainterChanged(); }

void TzqCustomStatusBar::RecalcAndInvalidate() {
  // The layout comes first, so that the repaint uses the new rectangles.
  RecalculateLayout();
  Invalidate();
}

bool TzqCustomStatusBar::CanAcceptPanelStyle(TzqStatusBarPanelStyleClass AClass) {
  // No class means removing the style, which a bar doesn't refuse.
  if (AClass == nullptr) return true;
  // The question can only be put to an object, so one is made for it and deleted. It gets no owner
  // and is never initialized, which is why style destructors have to cope with empty members.
  TObject* probe = AClass->Create(nullptr);
  auto* style = dynamic_cast<TzqStatusBarPanelStyle*>(probe);
  const bool special = style && style->RequiresSpecialBar();
  delete probe;
  return !special;
}

TzqStatusBarPanel* TzqCustomStatusBar::GetPanelAt(Integer X, Integer Y) { return FViewInfo->GetPanelAt({X, Y}); }

void TzqCustomStatusBar::RecalculateLayout() {
  // Changes can arrive while the bar is being built or destroyed, when there is nothing to lay out
  // or to draw with.
  if (IsDestroying() || !FPanels || !FPainter) return;
  CalculateLayout();
}

TControl* TzqCustomStatusBar::FindContainerControl(const String& AName) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    // The class name is compared exactly, so descendants under another name are not found. The
    // control's name is matched without regard to case.
    if (control->ClassName() == u"TzqStatusBarContainerControl" && SameText(control->Name(), AName)) return control;
  }
  return nullptr;
}

bool TzqCustomStatusBar::ExecuteAction(TBasicAction* Action) {
  TzqStatusBarPanel* hintPanel = nullptr;
  for (Integer i = 0; i < FPanels->Count(); ++i)
    if (auto* style = dynamic_cast<TzqStatusBarTextPanelStyle*>(FPanels->Items(i)->PanelStyle()))
      if (style->AutoHint()) hintPanel = FPanels->Items(i);
  auto* hint = dynamic_cast<THintAction*>(Action);
  if (!IsDesigning() && hintPanel && hint) {
    // An event handler takes precedence: with one assigned, the panel's text stays as it is and
    // the action goes on to the base class.
    if (TriggerHint()) return TcxControl::ExecuteAction(Action);
    hintPanel->SetText(hint->Hint());
    return true;
  }
  return TcxControl::ExecuteAction(Action);
}

void TzqCustomStatusBar::Loaded() {
  TcxControl::Loaded();
  // Styles finish their loading before the layout, so that what they set up there is counted in
  // the widths.
  FPanels->NotifyLoaded();
  RecalculateLayout();
}

void TzqCustomStatusBar::Resize() {
  TcxControl::Resize();
  RecalculateLayout();
  Invalidate();
}

void TzqCustomStatusBar::FontChanged() {
  TcxControl::FontChanged();
  // Each style is told, and ParentFontChanged ignores the call for a style that has a font of its
  // own.
  for (Integer i = 0; i < FPanels->Count(); ++i)
    if (FPanels->Items(i)->PanelStyle()) FPanels->Items(i)->PanelStyle()->ParentFontChanged();
}

void TzqCustomStatusBar::Paint() {
  TcxControl::Paint();
  TcxCanvas* canvas = Canvas();
  TRect R = ClientBounds();
  canvas->SaveClipRegion();
  // R comes back as the area inside the border. The two lambdas below capture it by reference, so
  // they use this reduced rectangle, and the clip set next keeps the panels off the border.
  FPainter->DrawBorder(this, canvas, R);
  canvas->IntersectClipRect(R);
  auto drawGrip = [&] {
    if (IsSizeGripVisible())
      FPainter->DrawSizeGrip(this, canvas, FViewInfo->PanelCount() > 0 && FViewInfo->SizeGripOvelapped(), R);
  };
  auto drawPanels = [&] {
    if (FViewInfo->PanelCount() == 0) {
      // Painters also draw a bar without visible panels, as one empty panel over the whole content
      // area.
      FPainter->DrawEmptyPanel(this, canvas, R);
      return;
    }
    for (Integer i = 0; i < FViewInfo->PanelCount(); ++i) {
      TzqStatusBarPanelViewInfo* info = FViewInfo->GetPanelViewInfo(i);
      FPainter->DrawPanel(this, info->Panel(), info->Bounds(), canvas);
      if (info->HasSeparator()) FPainter->DrawPanelSeparator(this, canvas, info->SeparatorRect());
    }
  };
  // Painters that draw the grip first take its area out of the clip, so the panels can't paint
  // over it. A painter that draws it last has to keep the panels' content clear of it instead.
  if (FPainter->DrawSizeGripFirst()) {
    drawGrip();
    drawPanels();
  } else {
    drawPanels();
    drawGrip();
  }
  canvas->RestoreClipRegion();
}

void TzqCustomStatusBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      // The base class answers first, and its result is replaced only within the grip area.
      TcxControl::WndProc(Message);
      if (IsDesigning() || !IsSizeGripVisible()) return;
      const TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      const TRect b = ClientBounds();
      const TSize g = FPainter->GripAreaSize();
      // The sensitive area is two pixels larger than the grip to the left and top. On a bar of 400
      // by 20 with a grip area of 16 by 16 it covers x from 382 to 399 and y from 2 to 19.
      if (p.X >= b.Right - g.cx - 2 && p.X < b.Right && p.Y >= b.Bottom - g.cy - 2 && p.Y < b.Bottom)
        Message.Result = HTBOTTOMRIGHT;
      return;
    }
    case WM_NCLBUTTONDOWN:
      // The grip sizes the form, not the bar.
      if (Message.WParam == HTBOTTOMRIGHT) {
        if (HWND top = GetAncestor(Handle(), GA_ROOT))
          SendMessageW(top, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, Message.LParam);
        Message.Result = 0;
        return;
      }
      TcxControl::WndProc(Message);
      return;
    case WM_SYSCOLORCHANGE:
      // The colour scheme is renewed before anything repaints, since the Office 11 painter takes
      // its colours from it.
      zqOffice11::RefreshColorScheme();
      TcxControl::WndProc(Message);
      RecalcAndInvalidate();
      return;
    case WM_WININICHANGE:
    case CM_PARENTFONTCHANGED:
      TcxControl::WndProc(Message);
      RecalcAndInvalidate();
      return;
    case CM_ENABLEDCHANGED:
      TcxControl::WndProc(Message);
      // Being enabled changes colours but no widths, so a repaint without a layout is enough.
      Invalidate();
      return;
    case CM_BIDIMODECHANGED:
      TcxControl::WndProc(Message);
      if (HandleAllocated()) {
        // Only panels that follow the bar take over its new direction.
        for (Integer i = 0; i < FPanels->Count(); ++i)
          if (FPanels->Items(i)->ParentBiDiMode()) FPanels->Items(i)->ParentBiDiModeChanged();
        RecalcAndInvalidate();
      }
      return;
    default: TcxControl::WndProc(Message);
  }
}

void TzqCustomStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // A double click arrives as a press with ssDouble in the shift state. Points on separators and
  // borders belong to no panel and are ignored.
  if (Button == mbLeft && Shift.Contains(ssDouble))
    if (TzqStatusBarPanel* panel = GetPanelAt(X, Y)) panel->PanelDblClick();
}

void TzqCustomStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft)
    if (TzqStatusBarPanel* panel = GetPanelAt(X, Y)) panel->PanelClick();
}

// ---- painters --------------------------------------------------------------------------------

TRect TzqStatusBarPainter::ContentExtents(TzqCustomStatusBar* AStatusBar) const {
  const Integer bw = AStatusBar->BorderWidth();
  // Has to equal what DrawBorder takes off R: the border width on each side and the painter's own
  // top border above it.
  return {bw, TopBorderSize() + bw, bw, bw};
}

TRect TzqStatusBarPainter::PanelContentExtents(TzqStatusBarPanel*, bool AHasBorders) const {
  return AHasBorders ? TRect{1, 0, 1, 0} : TRect{};
}

void TzqStatusBarPainter::DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const {
  DrawTopBorder(AStatusBar, ACanvas, TRect{R.Left, R.Top, R.Right, R.Top + TopBorderSize()});
  R.Top += TopBorderSize();
  const Integer bw = AStatusBar->BorderWidth();
  if (bw < 1) return;
  // Each strip is cut from what the one before has left, so none overlaps. With a border of 2 on
  // {0,0,100,20} and no top border, the top and bottom strips span the full width, and the sides
  // run from 2 to 18.
  const TColor color = AStatusBar->Color();
  ACanvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + bw}, color);
  R.Top += bw;
  ACanvas->FillRect(TRect{R.Left, R.Bottom - bw, R.Right, R.Bottom}, color);
  R.Bottom -= bw;
  ACanvas->FillRect(TRect{R.Left, R.Top, R.Left + bw, R.Bottom}, color);
  R.Left += bw;
  ACanvas->FillRect(TRect{R.Right - bw, R.Top, R.Right, R.Bottom}, color);
  R.Right -= bw;
}

void TzqStatusBarPainter::DrawContainerChildBackground(TzqStatusBarContainerPanelStyle* APanelStyle) const {
  TzqStatusBarContainerControl* container = APanelStyle->Container();
  TzqCustomStatusBar* bar = APanelStyle->StatusBarControl();
  if (container == nullptr || bar == nullptr) return;
  TRect R = bar->ClientBounds();
  R = TRect{R.Left - container->Left(), R.Top - container->Top(), R.Right - container->Left(),
            R.Bottom - container->Top()};
  // Drawn with the bar's rectangle in the container's coordinates, so a border the container
  // covers continues in the right place. The fill afterwards takes the container's own area.
  DrawBorder(bar, container->Canvas(), R);
  FillBackground(bar, APanelStyle->Owner(), container->ClientBounds(), container->Canvas());
}

void TzqStatusBarPainter::DrawEmptyPanel(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect R) const {
  DrawPanelBorder(AStatusBar, zqpbLowered, R, ACanvas);
  // A null panel makes the fill use the bar's colour.
  FillBackground(AStatusBar, nullptr, R, ACanvas);
}

void TzqStatusBarPainter::DrawPanel(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel, TRect R,
                                    TcxCanvas* ACanvas) const {
  if (APanel == nullptr) {
    DrawEmptyPanel(AStatusBar, ACanvas, R);
    return;
  }
  if (!APanel->Visible()) {
    FillBackground(AStatusBar, nullptr, R, ACanvas);
    return;
  }
  // Only for painters whose grip is not already protected by the clip; otherwise the panel would
  // lose the grip's width without need.
  if (!IsGripClippedOut(AStatusBar) && APanel->PanelStyle()) APanel->PanelStyle()->AdjustLastPanelContentRect(R);
  // R shrinks to the inside of the border, and both the event handler and the style draw in that
  // smaller rectangle.
  DrawPanelBorder(AStatusBar, GetPanelBevel(APanel), R, ACanvas);
  if (APanel->OnDrawPanel()) {
    // A handler that leaves this false has only added to the panel, and the style's normal content
    // is drawn after it.
    bool done = false;
    APanel->OnDrawPanel()(APanel, ACanvas, R, done);
    if (done) return;
  }
  if (APanel->PanelStyle())
    APanel->PanelStyle()->DrawPanelContent(ACanvas, R, this);
  else
    FillBackground(AStatusBar, APanel, R, ACanvas);
}

void TzqStatusBarPainter::DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped,
                                       TRect R) const {
  // One pixel is kept free all round. For {0,0,100,20} and a grip area of 16 by 16 the grip is
  // {83,3,99,19}, and the two lines further down fill the column at 99 and the row at 19.
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  const TSize a = GripAreaSize();
  const TRect grip{R.Right - a.cx, R.Bottom - a.cy, R.Right, R.Bottom};
  TRect back = grip;
  // When the panels reach the right end, the background is widened by the pixel column beside the
  // grip.
  if (AOverlapped) ++back.Right;
  ACanvas->FillRect(back, AStatusBar->Color());
  zqStatusBar::DrawTransparentSizeGrip(ACanvas->Handle(), grip);
  const TSize g = GripSize();
  const TRect line1{R.Right - g.cx, R.Bottom, R.Right + 1, R.Bottom + 1};
  const TRect line2{R.Right, R.Bottom - g.cy, R.Right + 1, R.Bottom};
  ACanvas->FillRect(line1, AStatusBar->Color());
  ACanvas->FillRect(line2, AStatusBar->Color());
  // The panels are drawn after the grip, and leaving these areas out of the clip is what protects
  // them.
  ACanvas->ExcludeClipRect(back);
  ACanvas->ExcludeClipRect(line1);
  ACanvas->ExcludeClipRect(line2);
}

void TzqStatusBarPainter::DrawTopBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillRect(R, AStatusBar->Color());
}

TzqStatusBarPanelBevel TzqStatusBarPainter::GetPanelBevel(TzqStatusBarPanel* APanel) const {
  // No panel stands for the empty bar, which is shown lowered. A style that uses the full
  // rectangle gets no border, whatever bevel is set on its panel.
  if (APanel == nullptr) return zqpbLowered;
  if (APanel->PanelStyle() && APanel->PanelStyle()->UsesFullRect()) return zqpbNone;
  return APanel->Bevel();
}

TColor TzqStatusBarPainter::GetPanelColor(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel) const {
  return APanel && APanel->PanelStyle() ? APanel->PanelStyle()->Color() : AStatusBar->Color();
}

TzqStatusBarPainterClass TzqStatusBarStandardPainter::Class() {
  // One object serves all bars that use this painter, so it must not keep anything about a
  // particular bar.
  static const TzqStatusBarStandardPainter painter;
  return &painter;
}

void TzqStatusBarStandardPainter::DrawPanelBorder(TzqCustomStatusBar*, TzqStatusBarPanelBevel ABevel, TRect& R,
                                                  TcxCanvas* ACanvas) const {
  if (ABevel == zqpbNone) return;
  // BF_ADJUST makes DrawEdge shrink R to the inside of the edge, which is how the caller gets its
  // content rectangle.
  DrawEdge(ACanvas->Handle(), &R, ABevel == zqpbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
}

TRect TzqStatusBarStandardPainter::PanelBorderSizes(TzqStatusBarPanelBevel ABevel) const {
  // Used for placing a hosted control inside the panel, not for drawing.
  return ABevel == zqpbNone ? TRect{} : TRect{2, 2, 2, 2};
}

void TzqStatusBarStandardPainter::DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas,
                                                     const TRect& R) const {
  ACanvas->FillRect(R, AStatusBar->Color());
}

void TzqStatusBarStandardPainter::FillBackground(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel,
                                                 const TRect& R, TcxCanvas* ACanvas) const {
  ACanvas->FillRect(R, GetPanelColor(AStatusBar, APanel));
}

TzqStatusBarPainterClass TzqStatusBarFlatPainter::Class() {
  static const TzqStatusBarFlatPainter painter;
  return &painter;
}

void TzqStatusBarFlatPainter::DrawPanelBorder(TzqCustomStatusBar*, TzqStatusBarPanelBevel ABevel, TRect& R,
                                              TcxCanvas* ACanvas) const {
  if (ABevel == zqpbNone) return;
  ACanvas->FrameRect(R, clBtnShadow);
  // The same sizes place a hosted control, so the frame and the control can't drift apart.
  R = StatusBarShrink(R, PanelBorderSizes(ABevel));
}

TRect TzqStatusBarFlatPainter::PanelBorderSizes(TzqStatusBarPanelBevel ABevel) const {
  return ABevel == zqpbNone ? TRect{} : TRect{1, 1, 1, 1};
}

TzqStatusBarPainterClass TzqStatusBarOffice11Painter::Class() {
  static const TzqStatusBarOffice11Painter painter;
  return &painter;
}

void TzqStatusBarOffice11Painter::DrawBorder(TzqCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  // The dock background's gradient, so that the bar continues the docks above it.
  zqOffice11::FillRectWithTwoStageGradient(ACanvas->Handle(), R, zqOffice11::SchemeGradientColor1, false,
                                           zqOffice11::SchemeGradientColor2);
  // The gradient covers the whole bar, including the one pixel margin taken off here.
  R = StatusBarShrink(R, TRect{1, 1, 1, 1});
}

void TzqStatusBarOffice11Painter::DrawPanelBorder(TzqCustomStatusBar*, TzqStatusBarPanelBevel ABevel, TRect& R,
                                                  TcxCanvas* ACanvas) const {
  if (ABevel == zqpbNone) return;
  ACanvas->FrameRect(R, zqOffice11::MixColorWithBlack(zqOffice11::SchemeGradientColor2, 90));
  R = StatusBarShrink(R, PanelBorderSizes(ABevel));
}

TRect TzqStatusBarOffice11Painter::PanelBorderSizes(TzqStatusBarPanelBevel ABevel) const {
  return ABevel == zqpbNone ? TRect{} : TRect{1, 1, 1, 1};
}

void TzqStatusBarOffice11Painter::DrawSizeGrip(TzqCustomStatusBar*, TcxCanvas* ACanvas, bool AOverlapped,
                                               TRect R) const {
  R.Top += 1;
  R.Bottom -= 1;
  const TSize a = GripAreaSize();
  TRect grip{R.Right - a.cx, R.Bottom - a.cy, R.Right, R.Bottom};
  zqOffice11::DrawSizeGripDots(ACanvas->Handle(), grip, zqOffice11::SchemeGripDarkColor,
                               zqOffice11::SchemeGripLightColor);
  // When the panels stop short of the right end, the last pixel column of the grip stays inside
  // the clip and can still be painted.
  if (!AOverlapped) --grip.Right;
  ACanvas->ExcludeClipRect(grip);
}

TzqStatusBarPainterClass TzqStatusBarXPPainter::Class() {
  static const TzqStatusBarXPPainter painter;
  return &painter;
}

namespace {
// Asked for at each use, so no handle is kept here that a theme change could make invalid.
HTHEME StatusBarTheme() { return zqThemeManager::GetThemeHandle(totStatus); }

TSize StatusBarThemePartSize(Integer APart) {
  // The size starts at zero, so a query that doesn't fill it in yields an empty part. The screen's
  // device context is borrowed for the call and has to be released again.
  SIZE size{0, 0};
  HDC dc = GetDC(nullptr);
  zqUxTheme::CallGetThemePartSize(StatusBarTheme(), dc, APart, 0, TRect{}, TS_TRUE, &size);
  ReleaseDC(nullptr, dc);
  return {size.cx, size.cy};
}
}  // namespace

void TzqStatusBarXPPainter::DrawBorder(TzqCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  zqUxTheme::CallDrawThemeBackground(StatusBarTheme(), ACanvas->Handle(), kStatusBarThemePartBackground, 0, R, nullptr);
  // Only the top margin is taken off; the themed background runs to the other edges.
  R.Top += TopBorderSize();
}

void TzqStatusBarXPPainter::DrawPanelSeparator(TzqCustomStatusBar*, TcxCanvas* ACanvas, const TRect& R) const {
  // The pane part is stretched over the gap between two panels, and SeparatorSize takes the width
  // of that gap from the same part.
  zqUxTheme::CallDrawThemeBackground(StatusBarTheme(), ACanvas->Handle(), kStatusBarThemePartPane, 0, R, nullptr);
}

void TzqStatusBarXPPainter::DrawSizeGrip(TzqCustomStatusBar*, TcxCanvas* ACanvas, bool AOverlapped, TRect R) const {
  R.Left += 1;
  R.Right -= 1;
  const TSize a = GripAreaSize();
  TRect grip{R.Right - a.cx, R.Bottom - a.cy, R.Right, R.Bottom};
  zqUxTheme::CallDrawThemeBackground(StatusBarTheme(), ACanvas->Handle(), kStatusBarThemePartGripper, 0, grip, nullptr);
  // With the panels reaching the right end, the pixel column beside the grip is taken out of the
  // clip as well.
  if (AOverlapped) ++grip.Right;
  ACanvas->ExcludeClipRect(grip);
}

// Measured from the theme on each call, so a new theme takes effect with the next layout or paint.
TSize TzqStatusBarXPPainter::GripAreaSize() const { return StatusBarThemePartSize(kStatusBarThemePartGripper); }

Integer TzqStatusBarXPPainter::SeparatorSize() const { return StatusBarThemePartSize(kStatusBarThemePartPane).cx; }

// ---- unit ---------------------------------------------------------------------------------------

namespace zqStatusBar {

TcxRegisteredClasses* PanelStyleClassRegistry() {
  auto& registry = StatusBarStyleRegistry();
  // Made on the first request, so the order in which units ask for it doesn't matter.
  if (!registry) registry = std::make_unique<TcxRegisteredClasses>(true);
  return registry.get();
}

// Pixels of the glyph in clBtnFace stay transparent.
void DrawTransparentSizeGrip(HDC DC, const TRect& R) {
  const Integer w = R.Right - R.Left, h = R.Bottom - R.Top;
  // An empty area returns before any device context or bitmap has been created, so there is
  // nothing to release.
  if (w <= 0 || h <= 0) return;
  HDC sDC = CreateCompatibleDC(DC), fDC = CreateCompatibleDC(DC), mDC = CreateCompatibleDC(DC);
  HBITMAP s = CreateCompatibleBitmap(DC, w, h), f = CreateCompatibleBitmap(DC, w, h);
  HBITMAP m = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldS = SelectObject(sDC, s), oldF = SelectObject(fDC, f), oldM = SelectObject(mDC, m);
  // The picture is put together in memory, starting from what is on the target, and copied back in
  // one step, so no half finished state shows.
  BitBlt(sDC, 0, 0, w, h, DC, R.Left, R.Top, SRCCOPY);
  RECT fr{0, 0, w, h};
  DrawFrameControl(fDC, &fr, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // Copying colour into a one bit bitmap gives 1 for pixels in the source's background colour and
  // 0 for the rest. The colour has to be set before the copy, as it decides what counts as
  // background in the mask.
  SetBkColor(fDC, ColorToRGB(clBtnFace));
  BitBlt(mDC, 0, 0, w, h, fDC, 0, 0, SRCCOPY);
  // MERGEPAINT combines the inverted mask with the saved background: it stays where the mask is 1
  // and turns white where the glyph will go.
  BitBlt(sDC, 0, 0, w, h, mDC, 0, 0, MERGEPAINT);
  BitBlt(fDC, 0, 0, w, h, mDC, 0, 0, SRCPAINT);
  BitBlt(sDC, 0, 0, w, h, fDC, 0, 0, SRCAND);
  BitBlt(DC, R.Left, R.Top, w, h, sDC, 0, 0, SRCCOPY);
  // The original objects go back in first, because a bitmap can't be deleted properly while it is
  // selected into a device context.
  SelectObject(sDC, oldS);
  SelectObject(fDC, oldF);
  SelectObject(mDC, oldM);
  DeleteObject(s);
  DeleteObject(f);
  DeleteObject(m);
  DeleteDC(sDC);
  DeleteDC(fDC);
  DeleteDC(mDC);
}

namespace {
void InitializeStatusBarUnit() {
  RegisterClass(TzqStatusBar::StaticClass());
  RegisterClass(TzqStatusBarPanels::StaticClass());
  RegisterClass(TzqStatusBarPanel::StaticClass());
  // The descriptions are named texts, so that a translation can list them.
  PanelStyleClassRegistry()->Register(TzqStatusBarTextPanelStyle::StaticClass(),
                                      ResolveResourceString(&zqSBAR_STATUSBARTEXTPANEL));
  PanelStyleClassRegistry()->Register(TzqStatusBarContainerPanelStyle::StaticClass(),
                                      ResolveResourceString(&zqSBAR_STATUSBARCONTAINERPANEL));
  PanelStyleClassRegistry()->Register(TzqStatusBarKeyboardStatePanelStyle::StaticClass(),
                                      ResolveResourceString(&zqSBAR_STATUSBARKEYBOARDSTATEPANEL));
  PanelStyleClassRegistry()->Register(TzqStatusBarStateIndicatorPanelStyle::StaticClass(),
                                      ResolveResourceString(&zqSBAR_STATUSBARSTATEINDICATORPANEL));
  RegisterClass(TzqStatusBarContainerControl::StaticClass());
}

// Undoes the registrations in reverse order.
void FinalizeStatusBarUnit() {
  UnRegisterClass(TzqStatusBarContainerControl::StaticClass());
  PanelStyleClassRegistry()->Unregister(TzqStatusBarStateIndicatorPanelStyle::StaticClass());
  PanelStyleClassRegistry()->Unregister(TzqStatusBarKeyboardStatePanelStyle::StaticClass());
  PanelStyleClassRegistry()->Unregister(TzqStatusBarContainerPanelStyle::StaticClass());
  PanelStyleClassRegistry()->Unregister(TzqStatusBarTextPanelStyle::StaticClass());
  // Comes after the last Unregister: a later request through PanelStyleClassRegistry would create
  // a new, empty registry.
  StatusBarStyleRegistry().reset();
  UnRegisterClass(TzqStatusBarPanel::StaticClass());
  UnRegisterClass(TzqStatusBarPanels::StaticClass());
  UnRegisterClass(TzqStatusBar::StaticClass());
}
}  // namespace

void RegisterUnit() {
  // The units this one depends on are registered ahead of it; the colour scheme, theme and text
  // services are used as soon as a bar or a style description is set up.
  zqBarStrs::RegisterUnit();
  cxClasses::RegisterUnit();  // the keyboard state poll runs on its timers
  cxLookAndFeelPainters::RegisterUnit();
  cxLookAndFeels::RegisterUnit();
  zqOffice11::RegisterUnit();
  zqThemeManager::RegisterUnit();
  ::RegisterUnit(u"zqStatusBar", &InitializeStatusBarUnit, &FinalizeStatusBarUnit);
}

}  // namespace zqStatusBar
