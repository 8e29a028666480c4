/*
 * Keeps a status bar on a form, drawn with the attached ribbon's skin, whose panels can hold
 * toolbars. Without a ribbon, or while that ribbon is being destroyed, the drawing falls back to
 * plain system colours. Each toolbar panel's style owns a dock control parented to the bar and
 * moves its toolbar there, and every layout pass of the view info places these docks over their
 * panels. Sizes also flow back: the docked toolbars set the bar's least height. During loading a
 * style keeps only its toolbar's name and resolves it once loading is done. The bar receives the
 * removal notices for ribbon and toolbars and passes them on, so that no pointer outlives its
 * object.
 */
#include "ui/ribbon/zqRibbonStatusBar.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonStatusBarToolbar.h"

namespace zqRibbonStatusBarImpl {

// The owner check runs before the bar itself is made.
TComponent* CheckedOwner(TComponent* AOwner) {
  // Replaces a null owner with the main form, and the return value carries that replacement into
  // the base constructor. A failed check throws from here, before any part of the bar exists.
  zqRibbon::CheckOwnerForm(AOwner, TzqRibbonStatusBar::StaticClass());
  return AOwner;
}

// The skin's text colour of the status bar (part 10138).
constexpr Integer StatusBarTextPart = 10138;
// The skin's form colour (part 10018).
constexpr Integer FormColorPart = 10018;

// Calls AProc for the toolbar panels only; panels with another style, or with none, fail the cast
// and are passed over.
template <typename F>
void ForEachToolbarStyle(TzqCustomStatusBar* ABar, F AProc) {
  for (Integer i = 0; i < ABar->Panels()->Count(); ++i)
    if (auto* style = dynamic_cast<TzqStatusBarToolbarPanelStyle*>(ABar->Panels()->Items(i)->PanelStyle()))
      AProc(style);
}

// The owner form is maximized and still being created: its bounds are not final yet.
bool OwnerFormSettling(TComponent* AOwner) {
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  return form && form->WindowState() == wsMaximized && form->FormState().Contains(fsCreating);
}

}  // namespace zqRibbonStatusBarImpl

using namespace zqRibbonStatusBarImpl;

namespace {
// The value given beside a property is the one it has when nobody sets it, such as clDefault for
// Color, which the constructor sets too. Keep the two in step.
const TPropInfo RibbonStatusBarProps[] = {
    QV_PROP_INT(TzqRibbonStatusBar, BorderWidth, 0),
    QV_PROP_INT(TzqRibbonStatusBar, Color, clDefault),
    QV_PROP_CLASS(TzqRibbonStatusBar, Images, TCustomImageList),
    QV_PROP_CLASS(TzqRibbonStatusBar, Panels, TzqStatusBarPanels),
    QV_PROP_BOOL(TzqRibbonStatusBar, SizeGrip, true),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnHint),
    QV_PROP_CLASS(TzqRibbonStatusBar, Ribbon, TzqCustomRibbon),
    // The control's own settings and events; the bar keeps its own font.
    QV_PROP_CLASS(TzqRibbonStatusBar, LookAndFeel, TcxLookAndFeel),
    QV_PROP_SET(TzqRibbonStatusBar, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_ENUM(TzqRibbonStatusBar, BiDiMode, &BiDiModeInfo, bdLeftToRight),
    QV_PROP_CLASS(TzqRibbonStatusBar, Constraints, TSizeConstraints),
    QV_PROP_INT(TzqRibbonStatusBar, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TzqRibbonStatusBar, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TzqRibbonStatusBar, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TzqRibbonStatusBar, Enabled, true),
    QV_PROP_CLASS(TzqRibbonStatusBar, Font, TFont),
    QV_PROP_BOOL(TzqRibbonStatusBar, ParentBiDiMode, true),
    QV_PROP_BOOL(TzqRibbonStatusBar, ParentFont, false),
    QV_PROP_BOOL(TzqRibbonStatusBar, ParentShowHint, true),
    QV_PROP_CLASS(TzqRibbonStatusBar, PopupMenu, TPopupMenu),
    QV_PROP_BOOL(TzqRibbonStatusBar, ShowHint, false),
    QV_PROP_BOOL(TzqRibbonStatusBar, Visible, true),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnClick),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnContextPopup),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnDblClick),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnDragDrop),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnDragOver),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnEndDock),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnEndDrag),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnMouseDown),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnMouseMove),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnMouseUp),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnResize),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnStartDock),
    QV_PROP_EVENT(TzqRibbonStatusBar, OnStartDrag),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqRibbonStatusBar, TzqCustomStatusBar, RibbonStatusBarProps)
QV_CLASS_IMPL(TzqRibbonStatusBarViewInfo, TzqStatusBarViewInfo)

TzqRibbonStatusBar::TzqRibbonStatusBar(TComponent* AOwner) : TzqCustomStatusBar(CheckedOwner(AOwner)) {
  // A virtual call made in the base constructor does not reach this class, so the view info is
  // made again here, where CreateBarViewInfo gives the ribbon's own kind.
  RecreateViewInfo();
  FDefaultBarPainter = std::make_unique<TzqDefaultRibbonStatusBarBarControlPainter>();
  Font()->SetColor(clDefault);
  SetColor(clDefault);
  // The bar has no window yet, so GetMinHeight returns 0 and does not raise this height.
  SetHeight(23);
  // A bar dropped on a form in the designer picks up the ribbon already there; at run time the
  // link has to be set.
  if (IsDesigning()) SetRibbon(zqRibbon::FindRibbonOfComponent(this));
}

TzqRibbonStatusBar::~TzqRibbonStatusBar() {
  // Detaches directly instead of through SetRibbon, which would also call PainterChanged for a bar
  // that is going away.
  if (IsRibbonAttached()) {
    FRibbon->ColorSchemeHandlers()->Remove(TcxEventHandler(this, &TzqRibbonStatusBar::ColorSchemeChanged));
    FRibbon->RemoveNonClientPainter(this);
  }
  FRibbon = nullptr;
}

// A ribbon in destruction counts as not attached, so the calls guarded by this test do not reach
// it although FRibbon may still hold its address.
bool TzqRibbonStatusBar::IsRibbonAttached() const { return FRibbon && !FRibbon->IsDestroying(); }

TzqCustomRibbonSkin* TzqRibbonStatusBar::ColorScheme() const {
  return IsRibbonAttached() ? FRibbon->ColorScheme() : nullptr;
}

void TzqRibbonStatusBar::SetRibbon(TzqCustomRibbon* Value) {
  if (FRibbon == Value) return;
  // The old ribbon is asked to forget this bar only while it is still whole.
  if (IsRibbonAttached()) {
    FRibbon->RemoveFreeNotification(this);
    FRibbon->ColorSchemeHandlers()->Remove(TcxEventHandler(this, &TzqRibbonStatusBar::ColorSchemeChanged));
    FRibbon->RemoveNonClientPainter(this);
  }
  FRibbon = Value;
  // Done after FRibbon has changed: the docks drop the painter they made for the old ribbon, and
  // their next GetPainter call picks one for the new ribbon.
  ForEachToolbarStyle(this, [](TzqStatusBarToolbarPanelStyle* style) { style->UpdatePainter(); });
  if (FRibbon) {
    FRibbon->FreeNotification(this);
    FRibbon->ColorSchemeHandlers()->Add(TcxEventHandler(this, &TzqRibbonStatusBar::ColorSchemeChanged));
    FRibbon->AddNonClientPainter(this);
  }
  // Setting the same bounds again is not idle: SetBounds applies the least height, which depends
  // on the painter, and calculates the layout anew.
  if (!ComponentState().Contains(csDestroying)) SetBounds(Left(), Top(), Width(), Height());
  PainterChanged();
}

// FColor remembers the choice, while the control's own colour holds what is really used. clDefault
// is not passed on, as PainterChanged then puts the skin's form colour there.
void TzqRibbonStatusBar::SetColor(TColor Value) {
  FColor = Value;
  if (Value != clDefault) TControl::SetColor(Value);
  PainterChanged();
}

// The bar takes part in drawing only for the form that owns it, and only while it is visible.
bool TzqRibbonStatusBar::GetActive(TCustomForm* AForm) { return Visible() && Owner() == AForm; }

void TzqRibbonStatusBar::ColorSchemeChanged(TObject*, const void*) { PainterChanged(); }

// The result is the greatest height any docked toolbar needs at its panel's width, with the
// painter's top and bottom offsets added. Offsets of 1 and 2 around a toolbar 22 high give 25. It
// is 0 without a window and during loading or destruction, which leaves a requested height
// unchanged.
Integer TzqRibbonStatusBar::GetMinHeight() {
  if (!HandleAllocated() || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return 0;
  Integer result = 0;
  ForEachToolbarStyle(this, [&](TzqStatusBarToolbarPanelStyle* style) {
    TzqBar* toolbar = style->Toolbar();
    auto* control = toolbar ? dynamic_cast<TzqRibbonStatusBarBarControl*>(toolbar->BarControl()) : nullptr;
    TzqBarPainter* painter = control ? control->GetPainter() : nullptr;
    // Leaves only this call of the lambda, so the panel is passed over and the others are still
    // measured.
    if (!control || !control->IsReady() || !painter) return;
    TRect o = painter->GetToolbarContentOffsets(toolbar, dsNone, false);
    result = std::max(result, o.Top + o.Bottom + control->CalcBarSize(dsTop, style->Owner()->Width()).cy);
  });
  return result;
}

void TzqRibbonStatusBar::GetDefaultPanelTextColor(TColor& AColor, bool AActive) {
  // The skin is asked for state 0 when active and state 1 when not; without a skin both cases use
  // the bar's font colour.
  if (TzqCustomRibbonSkin* skin = ColorScheme())
    AColor = skin->GetPartColor(StatusBarTextPart, AActive ? 0 : 1);
  else
    AColor = Font()->Color();
}

TzqStatusBarViewInfo* TzqRibbonStatusBar::CreateBarViewInfo() { return new TzqRibbonStatusBarViewInfo(this); }

void TzqRibbonStatusBar::CalculateLayout() {
  TzqCustomStatusBar::CalculateLayout();
  // Follows the base layout, so the end states belong to the layout just made.
  UpdateSideStates();
}

// Entry 1 describes the end with the first visible panel and entry 0 the end with the size grip.
// The grip needs a separator if there are no panels at all or the last visible one is not raised.
// If panels exist but all are hidden, neither case applies and the flag stays false.
void TzqRibbonStatusBar::UpdateSideStates() {
  FNeedSizeGripSeparator = Panels()->Count() == 0;
  TzqStatusBarPanel* first = nullptr;
  TzqStatusBarPanel* last = nullptr;
  for (Integer i = 0; i < Panels()->Count(); ++i)
    if (TzqStatusBarPanel* p = Panels()->Items(i); p->Visible()) {
      if (!first) first = p;
      last = p;
    }
  FRisedSideStates[1] = first && first->Bevel() == zqpbRaised;
  FRisedSideStates[0] = IsSizeGripVisible();
  if (last) FNeedSizeGripSeparator = last->Bevel() != zqpbRaised;
}

TzqStatusBarPainterClass TzqRibbonStatusBar::ResolvePainterClass() { return TzqRibbonStatusBarPainter::Class(); }

// The skin's colour goes in through TControl::SetColor. This class's own SetColor would store it
// in FColor, losing the clDefault choice, and would call PainterChanged again.
void TzqRibbonStatusBar::PainterChanged() {
  if (TzqCustomRibbonSkin* skin = ColorScheme(); skin && FColor == clDefault)
    TControl::SetColor(skin->GetPartColor(FormColorPart, 0));
  TzqCustomStatusBar::PainterChanged();
}

// The layout comes first because it places the docks; the toolbars are then aligned inside their
// new bounds, and the repaint shows both.
void TzqRibbonStatusBar::RecalcAndInvalidate() {
  RecalculateLayout();
  UpdateToolbars();
  Invalidate();
}

void TzqRibbonStatusBar::SetParent(TWinControl* AParent) {
  TWinControl* parent = AParent;
  if (parent) {
    // Whatever control is given, the bar ends up directly on its form. The second argument is
    // false in the designer, so that the search does not insist on the topmost form there.
    parent = GetParentForm(parent, !IsDesigning());
    if (!dynamic_cast<TCustomForm*>(parent))
      throw EzqException(Format(ResolveResourceString(&zqSBAR_RIBBONBADPARENT), {ClassName()}));
  }
  TzqCustomStatusBar::SetParent(parent);
  // Below every other bottom-aligned control.
  if (parent) SetTop(32000);
}

void TzqRibbonStatusBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // A height too small for the toolbars is raised: with a least height of 25, a request for 20
  // gives 25 and a request for 30 stays 30.
  TzqCustomStatusBar::SetBounds(ALeft, ATop, AWidth, std::max(AHeight, GetMinHeight()));
  // Also after a move alone: whether the grip shows depends on where the bar
  // lies in its form, and the raised ends and toolbar places follow the grip.
  RecalculateLayout();
}

void TzqRibbonStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TzqCustomStatusBar::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Through the setter: a ribbon only taken from the form is still alive and
  // must forget this bar, and the bar's least height changes with the painter.
  if (AComponent == FRibbon) SetRibbon(nullptr);
  // Compared by address: a component being freed is no longer of its own class.
  ForEachToolbarStyle(this, [&](TzqStatusBarToolbarPanelStyle* style) { style->ToolbarRemoved(AComponent); });
}

void TzqRibbonStatusBar::UpdateToolbars() {
  // Aligning and painting need a window, and a bar in destruction must not start either.
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  ForEachToolbarStyle(this, [](TzqStatusBarToolbarPanelStyle* style) { style->UpdateToolbar(); });
}

// ---- toolbar panels ----------------------------------------------------------------------------

QV_CLASS_IMPL(TzqRibbonStatusBarDockControl, TzqCustomRibbonDockControl)

namespace {
// The toolbar reference itself is not streamed; DefineProperties writes the toolbar's name in its
// place.
bool ToolbarPanelToolbarStored(TObject*) { return false; }
const TPropInfo ToolbarPanelStyleProps[] = {
    QV_PROP_CLASS(TzqStatusBarToolbarPanelStyle, Toolbar, TzqBar).WithStored(&ToolbarPanelToolbarStored),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqStatusBarToolbarPanelStyle, TzqStatusBarPanelStyle, ToolbarPanelStyleProps)

// No component owner: its panel style frees it, so the status bar's
// components never list it and a form never streams it.
TzqRibbonStatusBarDockControl::TzqRibbonStatusBarDockControl(TzqRibbonStatusBar* AStatusBar, TzqStatusBarPanel* APanel)
    : TzqCustomRibbonDockControl(nullptr), FStatusBar(AStatusBar), FPanel(APanel) {
  SetAllowDocking(false);
  // No automatic alignment, because the view info sets the dock's bounds in each layout pass and
  // an aligning parent would work against it.
  SetDockAlign(dalNone);
  SetAlign(alNone);
  SetControlStyle(ControlStyle() + csNoDesignVisible);
  SetDoubleBuffered(true);
  // The status bar is null when the panel belongs to a bar of another class, since Initialize
  // casts to this one. The dock then has no parent, and Ribbon and ColorScheme return null.
  if (AStatusBar) SetParent(AStatusBar);
}

TzqRibbonStatusBarDockControl::~TzqRibbonStatusBarDockControl() = default;

TzqCustomRibbon* TzqRibbonStatusBarDockControl::Ribbon() const {
  return FStatusBar && FStatusBar->IsRibbonAttached() ? FStatusBar->Ribbon() : nullptr;
}

TzqCustomRibbonSkin* TzqRibbonStatusBarDockControl::ColorScheme() const {
  return FStatusBar ? FStatusBar->ColorScheme() : nullptr;
}

TClass TzqRibbonStatusBarDockControl::GetBarControlClass() { return TzqRibbonStatusBarBarControl::StaticClass(); }

// The painter is made on demand and kept for one ribbon; it is thrown away once the ribbon has
// changed or is no longer attached. Without a ribbon the status bar's default painter is returned
// but not stored in FPainter, because the status bar owns it.
TzqBarPainter* TzqRibbonStatusBarDockControl::GetPainter() {
  TzqCustomRibbon* ribbon = Ribbon();
  auto* own = dynamic_cast<TzqRibbonStatusBarBarControlPainter*>(FPainter.get());
  if (!ribbon || (own && own->Ribbon() != ribbon)) FPainter.reset();
  if (!ribbon) return FStatusBar ? FStatusBar->DefaultBarPainter() : TzqCustomRibbonDockControl::GetPainter();
  if (!FPainter) FPainter = std::make_unique<TzqRibbonStatusBarBarControlPainter>(ribbon);
  return FPainter.get();
}

void TzqRibbonStatusBarDockControl::ReleasePainter() { FPainter.reset(); }

// Gives the panel's left and right edges over the bar's full height, in AControl's coordinates. If
// the panel is 100 to 180 in a bar 23 high and the dock's client area starts at (100, 1), the
// result for the dock is (0, -1, 80, 22). A panel the view info does not list yields the whole
// bar.
TRect TzqRibbonStatusBarDockControl::PanelBandIn(TWinControl* AControl, bool AClientCoordinates) const {
  // Converting between windows needs a handle on both sides; without them the result is an empty
  // rectangle.
  if (!FStatusBar || !AControl || !FStatusBar->HandleAllocated() || !AControl->HandleAllocated()) return TRect{};
  TRect panel{0, 0, FStatusBar->Width(), FStatusBar->Height()};
  TzqStatusBarViewInfo* info = FStatusBar->ViewInfo();
  for (Integer i = 0; info && i < info->PanelCount(); ++i)
    if (info->GetPanel(i) == FPanel) {
      const TRect r = info->GetPanelViewInfo(i)->Bounds();
      panel.Left = r.Left;
      panel.Right = r.Right;
    }
  POINT at{panel.Left, panel.Top};
  ::ClientToScreen(FStatusBar->Handle(), &at);
  if (AClientCoordinates) {
    ::ScreenToClient(AControl->Handle(), &at);
  } else {
    // Window coordinates count from the outer corner of the control, including any border, so the
    // window rectangle is subtracted instead of using the client origin.
    RECT window{};
    GetWindowRect(AControl->Handle(), &window);
    at = POINT{at.X - window.Left, at.Y - window.Top};
  }
  return TRect{at.X, at.Y, at.X + panel.Width(), at.Y + panel.Height()};
}

void TzqRibbonStatusBarDockControl::CalcDockSize() {
  // Without a ribbon the panel sets the dock's height in Calculate, so the rows must not change it
  // here.
  if (!Ribbon()) return;
  const Integer rows = GetRowsSize();
  // The comparison with the present height stops the recursion: the new layout asks for a dock
  // height that already matches. A dock with no rows keeps its height.
  if (rows > 0 && rows != Height()) {
    SetHeight(rows);
    if (FStatusBar) FStatusBar->RecalculateLayout();
  }
}

void TzqRibbonStatusBarDockControl::ArrangeRows() {
  TzqCustomRibbonDockControl::ArrangeRows();
  // The arranged rows may have a new size, so the bar lays out its panels and repaints. This is
  // left out while the bar is being destroyed.
  if (FStatusBar && !FStatusBar->ComponentState().Contains(csDestroying)) {
    FStatusBar->RecalculateLayout();
    FStatusBar->Invalidate();
  }
}

void TzqRibbonStatusBarDockControl::VisibleChanged() {
  if (Parent() && Parent()->HandleAllocated()) Parent()->Perform(CM_CHANGED, 0, LPARAM(this));
}

// With a skin ARect is not used: the panel is painted as part of the full band so that its shading
// lines up with the bar behind it. Without a skin ARect is filled with the button face colour.
void TzqRibbonStatusBarDockControl::FillBackground(HDC DC, const TRect& ARect, TColor, HBRUSH) {
  if (TzqCustomRibbonSkin* skin = ColorScheme()) {
    // The skins stretch the panel over the rectangle they paint: the whole
    // band is painted and the window clips it to its client area.
    const TRect band = PanelBandIn(this, true);
    // The last argument is true for a panel that is not raised, and a dock without a panel counts
    // as such.
    skin->DrawStatusBarPanel(DC, band, band, !(FPanel && FPanel->Bevel() == zqpbRaised));
    return;
  }
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnFace));
  RECT r{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
  ::FillRect(DC, &r, brush);
  DeleteObject(brush);
}

void TzqRibbonStatusBarDockControl::ShowToolbarsPopup() {
  // The menu comes from the first toolbar of the first row. An empty dock, or a toolbar that does
  // not allow customizing at the moment, shows nothing.
  TzqBarControl* first = nullptr;
  if (RowCount() > 0 && GetRow(0)->ColCount() > 0)
    first = dynamic_cast<TzqBarControl*>(GetRow(0)->GetCol(0)->BarControl());
  if (first && first->CanShowCustomizePopup(false)) first->ShowCustomizePopup();
}

TzqStatusBarToolbarPanelStyle::~TzqStatusBarToolbarPanelStyle() {
  // The toolbar leaves while the dock still exists; freeing the dock first would leave the toolbar
  // docked in a deleted control.
  SetToolbar(nullptr);
  FDockControl.reset();
}

void TzqStatusBarToolbarPanelStyle::Initialize(TzqStatusBarPanel* AOwner) {
  TzqStatusBarPanelStyle::Initialize(AOwner);
  // The dock is made once and kept if Initialize runs again.
  if (!FDockControl)
    FDockControl =
        std::make_unique<TzqRibbonStatusBarDockControl>(dynamic_cast<TzqRibbonStatusBar*>(StatusBarControl()), AOwner);
}

void TzqStatusBarToolbarPanelStyle::UpdatePainter() {
  // Only drops the cached painter; GetPainter makes the fitting one when it is next asked.
  if (FDockControl) FDockControl->ReleasePainter();
}

TzqBar* TzqStatusBarToolbarPanelStyle::Toolbar() const {
  // The ancestor a descendant is compared with may be read without being
  // loaded: its toolbar is the one its name still waits for.
  if (FLoadedToolbarName.empty() || !Owner() || !Owner()->Collection()) return FToolbar;
  TzqCustomStatusBar* statusBar = StatusBarControl();
  auto* form = statusBar ? dynamic_cast<TCustomForm*>(statusBar->Owner()) : nullptr;
  // Outside such a comparison a waiting name is not looked up here, so the result is FToolbar,
  // whose value changes only in SetToolbar.
  if (!IsAncestorBeingCompared(form)) return FToolbar;
  for (Integer i = 0; form && i < form->ComponentCount(); ++i)
    if (auto* manager = dynamic_cast<TzqBarManager*>(form->Components(i)))
      return manager->BarByComponentName(FLoadedToolbarName);
  return FToolbar;
}

// The old toolbar is undocked, the field changed and the new toolbar docked, in that order. The
// bar is then laid out and painted again, since another toolbar can change both the panel's width
// and the bar's least height.
void TzqStatusBarToolbarPanelStyle::SetToolbar(TzqBar* Value) {
  if (FToolbar == Value) return;
  auto* statusBar = dynamic_cast<TzqRibbonStatusBar*>(StatusBarControl());
  // A toolbar being destroyed is forgotten without a call, as with the quick access toolbar.
  if (FToolbar && !FToolbar->ComponentState().Contains(csDestroying)) {
    if (statusBar) FToolbar->RemoveFreeNotification(statusBar);
    zqRibbon::UndockBar(FToolbar);
  }
  FToolbar = Value;
  if (FToolbar && FDockControl) {
    // The notice goes to the status bar, whose Notification passes it to the styles; a style is no
    // component and cannot be told directly.
    if (statusBar) FToolbar->FreeNotification(statusBar);
    // The dock gets the toolbar's manager before the toolbar arrives, so both belong to the same
    // manager when the docking takes place.
    FDockControl->SetBarManager(FToolbar->BarManager());
    zqRibbon::MoveBarToDockControl(FToolbar, FDockControl.get());
  } else if (FDockControl) {
    FDockControl->SetBarManager(nullptr);
  }
  if (statusBar && !statusBar->ComponentState().Contains(csDestroying)) {
    // Gives the form the chance to make room for a changed bar height.
    if (auto* form = dynamic_cast<TCustomForm*>(statusBar->Owner())) form->Realign();
    statusBar->PainterChanged();
    statusBar->Invalidate();
  }
}

// Returns the first bar manager among the owner form's components. It throws when there is none,
// so Assign and StyleLoaded can use the result without a test, but both can fail on a form without
// a manager.
TzqBarManager* TzqStatusBarToolbarPanelStyle::GetBarManager() const {
  TzqCustomStatusBar* statusBar = Owner() && Owner()->Collection() ? StatusBarControl() : nullptr;
  auto* form = statusBar ? dynamic_cast<TCustomForm*>(statusBar->Owner()) : nullptr;
  TzqBarManager* manager = nullptr;
  for (Integer i = 0; form && !manager && i < form->ComponentCount(); ++i)
    manager = dynamic_cast<TzqBarManager*>(form->Components(i));
  if (!manager) throw EzqException(ResolveResourceString(&zqSBAR_CANTFINDBARMANAGERFORSTATUSBAR));
  return manager;
}

void TzqStatusBarToolbarPanelStyle::Assign(TPersistent* Source) {
  BeginUpdate();
  auto done = ScopeExit([&] { EndUpdate(); });
  TzqStatusBarPanelStyle::Assign(Source);
  auto* src = dynamic_cast<TzqStatusBarToolbarPanelStyle*>(Source);
  // Settings shared by all styles have been copied by now; a source with another style has no
  // toolbar to offer.
  if (!src) return;
  TzqCustomStatusBar* statusBar = StatusBarControl();
  // A copy into another form's status bar takes the toolbar of the same name there.
  if (src->Toolbar() && statusBar && statusBar->ComponentState().Contains(csUpdating))
    SetToolbar(GetBarManager()->BarByComponentName(src->Toolbar()->Name()));
  else
    SetToolbar(src->Toolbar());
}

// Decides whether the name is written. Without an ancestor any toolbar counts as a difference. If
// only one side has a toolbar they differ, and if neither has one they do not. Two toolbars are
// compared by name, since the ancestor's form has its own objects: "Bar1" in both forms is equal
// and is not written.
bool TzqStatusBarToolbarPanelStyle::ToolbarNameDiffers(TFiler* Filer) const {
  // Through the getter: this may be the ancestor itself, written to be compared.
  TzqBar* mine = Toolbar();
  auto* ancestor = dynamic_cast<TzqStatusBarToolbarPanelStyle*>(Filer->Ancestor());
  if (!ancestor) return mine != nullptr;
  TzqBar* theirs = ancestor->Toolbar();
  if (!theirs || !mine) return theirs != mine;
  return theirs->Name() != mine->Name();
}

void TzqStatusBarToolbarPanelStyle::DefineProperties(TFiler* Filer) {
  TzqStatusBarPanelStyle::DefineProperties(Filer);
  Filer->DefineProperty(u"ToolbarName", TReaderProc(this, &TzqStatusBarToolbarPanelStyle::ReadToolbarName),
                        TWriterProc(this, &TzqStatusBarToolbarPanelStyle::WriteToolbarName), ToolbarNameDiffers(Filer));
}

// The name is only kept, because the toolbar or its manager may not have been read from the stream
// yet.
void TzqStatusBarToolbarPanelStyle::ReadToolbarName(TReader* Reader) { FLoadedToolbarName = Reader->ReadString(); }

void TzqStatusBarToolbarPanelStyle::WriteToolbarName(TWriter* Writer) {
  TzqBar* toolbar = Toolbar();
  Writer->WriteString(toolbar ? toolbar->Name() : String());
}

void TzqStatusBarToolbarPanelStyle::StyleLoaded() {
  TzqStatusBarPanelStyle::StyleLoaded();
  if (FLoadedToolbarName.empty()) return;
  // The name is copied and cleared before the lookup, so the style no longer counts as waiting
  // even if GetBarManager throws.
  const String name = FLoadedToolbarName;
  FLoadedToolbarName.clear();
  SetToolbar(GetBarManager()->BarByComponentName(name));
}

// A toolbar that comes from an ancestor form keeps its panel style from being deleted in the
// inheriting form.
bool TzqStatusBarToolbarPanelStyle::CanDeleteStyle() {
  return !(FToolbar && FToolbar->ComponentState().Contains(csAncestor));
}

void TzqStatusBarToolbarPanelStyle::ToolbarRemoved(TComponent* AComponent) {
  if (!FToolbar || AComponent != static_cast<TComponent*>(FToolbar)) return;
  // Through the setter: a toolbar only taken from the form is still alive
  // and must be undocked (a freed one is not), and the panel's width and
  // the bar's layout change with it.
  SetToolbar(nullptr);
}

void TzqStatusBarToolbarPanelStyle::UpdateToolbar() {
  if (!FDockControl) return;
  // The dock is arranged before the toolbar is painted, so the toolbar draws at its final place.
  FDockControl->RealignAndResize();
  if (FToolbar)
    if (TzqBarControl* control = FToolbar->BarControl()) control->RepaintBar();
}

Integer TzqStatusBarToolbarPanelStyle::GetDefaultMinWidth() {
  // Only the toolbar lying in this panel's dock measures the panel.
  auto* control = FToolbar ? dynamic_cast<TzqRibbonStatusBarBarControl*>(FToolbar->BarControl()) : nullptr;
  // Only a fixed panel with a toolbar ready to be measured takes its width from the toolbar;
  // otherwise the width is 50.
  if (!GetPanelFixed() || !control || !control->IsReady()) return 50;
  // The very large limit keeps the toolbar on a single line while it is measured. A toolbar 118
  // wide gives a panel width of 120.
  return control->CalcBarSize(dsTop, 100000).cx + 2;
}

void TzqStatusBarToolbarPanelStyle::PanelVisibleChanged() {
  if (FDockControl && Owner()) FDockControl->SetVisible(Owner()->Visible());
}

// After the base has placed the panels, each dock is moved onto its panel. The base must run
// first, as the panel bounds read here are its result.
void TzqRibbonStatusBarViewInfo::Calculate(const TRect& ABounds) {
  TzqStatusBarViewInfo::Calculate(ABounds);
  TzqRibbonStatusBar* bar = RibbonStatusBar();
  if (!bar || !bar->Owner() || OwnerFormSettling(bar->Owner())) return;
  for (Integer i = 0; i < PanelCount(); ++i) {
    auto* style = dynamic_cast<TzqStatusBarToolbarPanelStyle*>(GetPanel(i)->PanelStyle());
    // Panels with another style have no dock to place.
    if (!style || !style->DockControl()) continue;
    TRect r = GetPanelViewInfo(i)->Bounds();
    // With a ribbon the dock keeps the height that its rows gave it in CalcDockSize. Without one
    // it fills the panel less one pixel at the top and bottom, so 0 to 23 becomes 1 to 22.
    if (bar->IsRibbonAttached())
      r.Bottom = r.Top + style->DockControl()->Height();
    else
      r = TRect{r.Left, r.Top + 1, r.Right, r.Bottom - 1};
    // Keeps toolbars off the size grip by ending them 19 pixels before the bar's right edge: in a
    // bar 300 wide a panel that reaches 300 gives a dock ending at 281. The lower limit of 2 holds
    // in a very narrow bar.
    if (bar->IsSizeGripVisible()) r.Right = std::max(2, std::min(r.Right, ABounds.Right - 19));
    style->DockControl()->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
}

// SWP_FRAMECHANGED makes Windows work out the form's frame again while position, size, order and
// activation stay as they are. The attached ribbon has this bar as a non-client painter, so the
// frame depends on whether the bar is shown.
void TzqRibbonStatusBar::RefreshFormFrame() {
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!IsRibbonAttached() || !form || !form->HandleAllocated() || !form->Visible()) return;
  SetWindowPos(form->Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void TzqRibbonStatusBar::CMVisibleChanged(TMessage& Message) {
  TzqCustomStatusBar::CMVisibleChanged(Message);
  // Comes after the base has handled the message, so the frame is drawn for the bar's new state.
  RefreshFormFrame();
}

void TzqRibbonStatusBar::WndProc(TMessage& Message) {
  if (Message.Msg != WM_WINDOWPOSCHANGED) return TzqCustomStatusBar::WndProc(Message);
  // Taken before the base handles the message, because that is where the control's width and
  // height take their new values.
  const TSize before{Width(), Height()};
  TzqCustomStatusBar::WndProc(Message);
  // A move alone leaves the layout as it was, but the toolbars draw the
  // panels behind them and must follow.
  if (Width() == before.cx && Height() == before.cy) UpdateToolbars();
}

// ---- the painter -------------------------------------------------------------------------------

TzqStatusBarPainterClass TzqRibbonStatusBarPainter::Class() {
  // One constant instance serves all ribbon status bars, so a method must fetch what it needs from
  // the bar passed to it and keep nothing between calls.
  static const TzqRibbonStatusBarPainter painter;
  return &painter;
}

// Null, for a bar of another class or one without an attached ribbon, selects the plain drawing in
// the methods below.
TzqCustomRibbonSkin* TzqRibbonStatusBarPainter::SkinOf(TzqCustomStatusBar* AStatusBar) {
  auto* bar = dynamic_cast<TzqRibbonStatusBar*>(AStatusBar);
  return bar ? bar->ColorScheme() : nullptr;
}

Integer TzqRibbonStatusBarPainter::SeparatorSizeEx(TzqCustomStatusBar* AStatusBar) const {
  TzqCustomRibbonSkin* skin = SkinOf(AStatusBar);
  return skin ? skin->GetStatusBarSeparatorSize() : 3;
}

// R is also a result: the plain drawing shrinks it by the one-pixel frame, while the skin leaves
// the rectangle variable to the caller's own value unless it changes it itself.
void TzqRibbonStatusBarPainter::DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const {
  if (TzqCustomRibbonSkin* skin = SkinOf(AStatusBar)) {
    skin->DrawStatusBar(ACanvas->Handle(), R);
    return;
  }
  ACanvas->FrameRect(R, clBtnShadow);
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  ACanvas->FillRect(R, clBtnFace);
}

void TzqRibbonStatusBarPainter::DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                                                TcxCanvas* ACanvas) const {
  // Without a skin the panel gets no border at all and R stays as it was.
  if (TzqCustomRibbonSkin* skin = SkinOf(AStatusBar))
    skin->DrawStatusBarPanel(ACanvas->Handle(), R, R, ABevel != zqpbRaised);
}

void TzqRibbonStatusBarPainter::DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas,
                                                   const TRect& R) const {
  if (TzqCustomRibbonSkin* skin = SkinOf(AStatusBar))
    skin->DrawStatusBarPanelSeparator(ACanvas->Handle(), R);
  else
    ACanvas->FillRect(R, clBtnShadow);
}

TzqStatusBarPanelBevel TzqRibbonStatusBarPainter::GetPanelBevel(TzqStatusBarPanel* APanel) const {
  return APanel ? APanel->Bevel() : zqpbNone;
}

// Draws the grip at the right end and then takes its area out of the clipping region, so that
// whatever is painted afterwards cannot cover it.
void TzqRibbonStatusBarPainter::DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped,
                                             TRect R) const {
  if (TzqCustomRibbonSkin* skin = SkinOf(AStatusBar)) {
    // For R of (0, 0, 300, 23) the area is (281, 0, 300, 23) and the glyph is (281, 0, 301, 20),
    // or one pixel wider when AOverlapped is set.
    TRect area{R.Right - 19, R.Top, R.Right, R.Bottom};
    skin->DrawStatusBarGripBackground(ACanvas->Handle(), area);
    TRect glyph{area.Left, area.Top, area.Right + 1, area.Bottom - 3};
    if (AOverlapped) ++glyph.Right;
    skin->DrawStatusBarSizeGrip(ACanvas->Handle(), glyph);
    auto* bar = dynamic_cast<TzqRibbonStatusBar*>(AStatusBar);
    // When no separator is needed the first 3 pixels stay open to later painting: in the example
    // the excluded area begins at 284 instead of 281.
    if (bar && !bar->NeedSizeGripSeparator()) area.Left += 3;
    ACanvas->ExcludeClipRect(area);
    return;
  }
  // The plain grip stays inside the one-pixel frame that DrawBorder drew. R of (0, 0, 300, 23)
  // becomes (1, 1, 299, 22), which puts the grip at (280, 3, 299, 22).
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  TRect grip{R.Right - 19, R.Bottom - 19, R.Right, R.Bottom};
  TRect back = grip;
  if (AOverlapped) ++back.Right;
  ACanvas->FillRect(back, clBtnFace);
  zqStatusBar::DrawTransparentSizeGrip(ACanvas->Handle(), grip);
  ACanvas->ExcludeClipRect(back);
}

// ---- the unit -----------------------------------------------------------------------------------

namespace zqRibbonStatusBar {

void RegisterUnit() {
  RegisterClass(TzqRibbonStatusBar::StaticClass());
  // A container panel of this bar streams its control without the plain
  // status bar's unit; the class stays registered, as that unit may share it.
  RegisterClass(TzqStatusBarContainerControl::StaticClass());
  // Registers the toolbar style with the text under which the registry lists it; UnregisterUnit
  // takes it out by class.
  zqStatusBar::PanelStyleClassRegistry()->Register(TzqStatusBarToolbarPanelStyle::StaticClass(),
                                                   ResolveResourceString(&zqSBAR_STATUSBARTOOLBARPANEL));
  // The design helper is registered only if a design controller exists; UnregisterUnit makes the
  // same test.
  if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
    controller->RegisterBarControlDesignHelper(TzqRibbonStatusBarBarControl::StaticClass(),
                                               TzqRibbonStatusBarBarControlDesignHelper::StaticClass());
}

void UnregisterUnit() {
  // Undoes the registration in reverse order, with the bar's class last.
  if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
    controller->UnregisterBarControlDesignHelper(TzqRibbonStatusBarBarControl::StaticClass(),
                                                 TzqRibbonStatusBarBarControlDesignHelper::StaticClass());
  zqStatusBar::PanelStyleClassRegistry()->Unregister(TzqStatusBarToolbarPanelStyle::StaticClass());
  UnRegisterClass(TzqRibbonStatusBar::StaticClass());
}

}  // namespace zqRibbonStatusBar
