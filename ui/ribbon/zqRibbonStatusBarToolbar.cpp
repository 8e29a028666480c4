/*
 * Shows a toolbar inside a status bar panel: it measures the toolbar, lays its items out in one
 * row, offers a check list of them and paints them over the panel's own background. The dock links
 * the two halves: the bar control asks it for the ribbon and the painter, and the painter finds
 * the dock again from the bar control it is handed, to get the skin and the panel's band. Where
 * the dock, the ribbon or the skin is missing, the code falls back to a fixed height or to
 * inherited behaviour, so a change has to hold both with and without a ribbon.
 */
#include "ui/ribbon/zqRibbonStatusBarToolbar.h"

#include <algorithm>

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbonStatusBar.h"
#include "ui/skins/cxDWMApi.h"

namespace zqRibbonStatusBarToolbar {

// The skin's text colours of the status bar (part 10138).
constexpr Integer StatusBarToolbarTextPart = 10138;

// Gives null for a null control, for one that is not a TzqBarControl and for a toolbar in another
// kind of dock; the skinned painter then hands the call to its base class.
TzqRibbonStatusBarDockControl* DockOf(TCustomzqBarControl* ABarControl) {
  auto* control = dynamic_cast<TzqBarControl*>(ABarControl);
  return control ? dynamic_cast<TzqRibbonStatusBarDockControl*>(control->DockControl()) : nullptr;
}

// Buttons sit 2 pixels tighter with composition, as the status bar is then thinner.
Integer StatusBarButtonBorderHeight() { return cxDWMApi::IsDwmCompositionActive() ? 2 : 4; }

bool PanelLowered(TzqRibbonStatusBarDockControl* ADock) {
  // Only a zqpbRaised bevel counts as raised; a missing dock or panel is taken as lowered.
  return !(ADock && ADock->Panel() && ADock->Panel()->Bevel() == zqpbRaised);
}

}  // namespace zqRibbonStatusBarToolbar

using namespace zqRibbonStatusBarToolbar;

QV_CLASS_IMPL(TzqRibbonStatusBarBarControl, TzqRibbonQuickAccessBarControl)
QV_CLASS_IMPL(TzqRibbonStatusBarBarControlViewInfo, TzqRibbonQuickAccessBarControlViewInfo)
QV_CLASS_IMPL(TzqRibbonStatusBarBarControlPainter, TzqRibbonBarPainter)
QV_CLASS_IMPL(TzqDefaultRibbonStatusBarBarControlPainter, TzqBarFlatPainter)
QV_CLASS_IMPL(TzqRibbonStatusBarBarControlDesignHelper, TCustomzqBarControlDesignHelper)

// ---- the bar control ----------------------------------------------------------------------------

TzqRibbonStatusBarBarControl::TzqRibbonStatusBarBarControl(TComponent* AOwner)
    : TzqRibbonQuickAccessBarControl(AOwner) {
  SetDoubleBuffered(true);
}

TzqRibbonStatusBarBarControl::~TzqRibbonStatusBarBarControl() {
  // Both calls run while the object is still of this class: once this body ends, virtual calls no
  // longer reach its overrides.
  BeforeDestruction();
  DoDestroyControls();
}

// Null before a Bar is assigned and while the toolbar sits in another kind of dock; GetRibbon then
// gives null too, so such a toolbar behaves as one without a ribbon.
TzqRibbonStatusBarDockControl* TzqRibbonStatusBarBarControl::StatusBarDock() {
  return Bar() ? dynamic_cast<TzqRibbonStatusBarDockControl*>(Bar()->RealDockControl()) : nullptr;
}

// False until the window exists and the manager has finished loading, and again once the manager
// is being destroyed. CalcMaxControlHeight then gives its fixed height instead of measuring.
bool TzqRibbonStatusBarBarControl::IsReady() {
  TzqBarManager* manager = BarManager();
  return HandleAllocated() && manager && !manager->IsLoading() && !manager->IsDestroying();
}

TzqCustomRibbon* TzqRibbonStatusBarBarControl::GetRibbon() {
  TzqRibbonStatusBarDockControl* dock = StatusBarDock();
  return dock ? dock->Ribbon() : nullptr;
}

// Callers should not keep the pointer: the dock drops its painter through ReleasePainter when the
// ribbon changes, and a later call can give another one.
TzqBarPainter* TzqRibbonStatusBarBarControl::GetPainter() {
  TzqRibbonStatusBarDockControl* dock = StatusBarDock();
  TzqBarPainter* painter = dock ? dock->GetPainter() : nullptr;
  // Names TzqRibbonCustomBarControl itself, so any override in the direct base class,
  // TzqRibbonQuickAccessBarControl, is passed over.
  return painter ? painter : TzqRibbonCustomBarControl::GetPainter();
}

TCustomzqBarControlViewInfoFactory TzqRibbonStatusBarBarControl::GetViewInfoClass() {
  return [](TCustomzqBarControl* b) -> TCustomzqBarControlViewInfo* {
    return new TzqRibbonStatusBarBarControlViewInfo(b);
  };
}

Integer TzqRibbonStatusBarBarControl::CalcMaxControlHeight(TzqBarDockingStyle) {
  TzqBarPainter* painter = GetPainter();
  if (!GetRibbon() || !IsReady() || !painter) return 18;
  // The manager's glyph size: large icons make the panel as high as their buttons.
  TzqBarManager* manager = BarManager();
  const Integer glyph = manager ? manager->ImageOptions()->GlyphSize() : painter->GetSmallIconSize();
  return painter->GetButtonHeight(glyph, TextSize());
}

// The first item placed gets no gap even if its link begins a group, so the row starts at 0
// without room for a separator.
Integer TzqRibbonStatusBarBarControl::GroupGapBefore(TzqBarItemLink* ALink, bool AFirst) {
  return !AFirst && ALink->BeginGroup() ? GetBeginGroupSize() : 0;
}

void TzqRibbonStatusBarBarControl::CalcItemsLayout() {
  // Item controls belong to the window their links name: a window that goes,
  // or one the links do not name yet, makes none (they would outlive it).
  TzqBarItemLinks* links = ItemLinks();
  if (ComponentState().Contains(csDestroying) || State().Contains(bsDestroying) || !links ||
      links->BarControl() != this)
    return;
  // One row from the left, with room for a separator before each group.
  const TRect client = ClientRect();
  Integer x = 0;
  SetTruncated(false);
  TzqBarItemLink* last = nullptr;
  bool first = true;
  for (Integer i = 0; links && i < links->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = links->VisibleItems(i);
    // The width comes from the control, so a missing one is made during layout. A link that still
    // has none is skipped: it takes no room, and the next item can still count as the first.
    if (link->Control() == nullptr) link->CreateControl();
    TzqBarItemControl* control = link->Control();
    if (control == nullptr) continue;
    control->SetLastInRow(false);
    const Integer left = x + GroupGapBefore(link, first);
    const Integer width = control->WidthInParent();
    // The first item is placed even when it is wider than the bar, so the row is not left empty.
    // With a width of 100, items of 40, 40 and 30 and a gap of 6 before the second, the first
    // takes 0 to 40 and the second 46 to 86; the third would end at 116, so the row is marked
    // truncated and the loop stops there.
    if (!first && left + width > client.Width()) {
      SetTruncated(true);
      break;
    }
    link->SetItemRect(TRect{left, 0, left + width, client.Height()});
    link->SetRowHeight(client.Height());
    x = left + width;
    last = link;
    first = false;
  }
  // The flag was cleared on each control the loop reached, so it is set only now, when the last
  // item that fitted is known; an empty row sets none.
  if (last && last->Control()) last->Control()->SetLastInRow(true);
}

bool TzqRibbonStatusBarBarControl::CanShowCustomizePopup(bool AOnPress) {
  // Without a ribbon, or when the inherited check refuses, there is no popup. After that,
  // designing is enough by itself; otherwise the toolbar's AllowQuickCustomizing decides.
  if (!GetRibbon() || !TzqRibbonQuickAccessBarControl::CanShowCustomizePopup(AOnPress)) return false;
  TzqBarManager* manager = BarManager();
  return (manager && manager->Designing()) || (Bar() && Bar()->AllowQuickCustomizing());
}

void TzqRibbonStatusBarBarControl::ShowCustomizePopup() {
  TzqBarManager* manager = BarManager();
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  // The check list serves only normal running: while designing or customizing, or without a
  // manager or controller, the inherited popup is shown.
  if (!manager || !controller || manager->IsCustomizing() || manager->Designing()) {
    TzqRibbonQuickAccessBarControl::ShowCustomizePopup();
    return;
  }
  // The lambda holds a plain pointer to this bar control, which must therefore still exist when
  // the controller calls back to fill the popup.
  controller->ShowCustomCustomizePopup(manager, GetPainter(), nullptr, this,
                                       [this](TzqBarItemLinks* ALinks) { InitCustomizePopup(ALinks); });
}

void TzqRibbonStatusBarBarControl::InitCustomizePopup(TzqBarItemLinks* ALinks) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (!controller || !ALinks) return;
  // Emptied first, so that filling the same links again does not double the entries.
  controller->ClearItemLinks(ALinks);
  TzqBarItemLinks* links = ItemLinks();
  // Walks the available items rather than the visible ones, so that a hidden item is listed too,
  // as an unchecked entry.
  for (Integer i = 0; links && i < links->AvailableItemCount(); ++i) {
    TzqBarItemLink* link = links->AvailableItems(i);
    TzqBarItemLink* entry = controller->AddInternalItem(ALinks, TzqRibbonQuickAccessPopupSubItemButton::StaticClass(),
                                                        link->Caption(), TNotifyEvent());
    auto* button = entry ? dynamic_cast<TzqRibbonQuickAccessPopupSubItemButton*>(entry->Item()) : nullptr;
    if (!button) continue;
    button->SetLink(link);
    button->SetButtonStyle(bsChecked);
    button->SetDown(link->Visible());
  }
}

void TzqRibbonStatusBarBarControl::UpdateFont() {
  // Without a ribbon the realignment below is skipped: CalcMaxControlHeight then returns 18
  // whatever the font.
  TzqRibbonQuickAccessBarControl::UpdateFont();
  // The bar's height follows the font; the status bar lays its panels out again.
  if (TzqRibbonStatusBarDockControl* dock = StatusBarDock())
    if (TzqRibbonStatusBar* bar = dock->StatusBar(); bar && bar->IsRibbonAttached()) bar->Realign();
}

// ---- painters ------------------------------------------------------------------------------------

TzqCustomRibbonSkin* TzqRibbonStatusBarBarControlPainter::GetColorScheme(TCustomzqBarControl* ABarControl) {
  TzqRibbonStatusBarDockControl* dock = DockOf(ABarControl);
  return dock ? dock->ColorScheme() : nullptr;
}

Integer TzqRibbonStatusBarBarControlPainter::GetButtonBorderHeight() { return StatusBarButtonBorderHeight(); }
Integer TzqDefaultRibbonStatusBarBarControlPainter::GetButtonBorderHeight() { return StatusBarButtonBorderHeight(); }

void TzqRibbonStatusBarBarControlPainter::BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                            HBRUSH ABrush, bool AHorz) {
  TzqCustomRibbonSkin* skin = GetColorScheme(ABarControl);
  if (!skin) return TzqRibbonBarPainter::BarDrawBeginGroup(ABarControl, DC, R, ABrush, AHorz);
  // The separator runs up into the toolbar's top margin.
  skin->DrawStatusBarToolbarSeparator(DC, TRect{R.Left, R.Top - 2, R.Right, R.Bottom});
}

void TzqRibbonStatusBarBarControlPainter::BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) {
  TzqCustomRibbonSkin* skin = GetColorScheme(ABarControl);
  TzqRibbonStatusBarDockControl* dock = DockOf(ABarControl);
  TcxCanvas* canvas = ACanvas;
  if (!skin || !dock || !canvas) return TzqRibbonBarPainter::BarFillBackground(ABarControl, ACanvas);
  // The panel as the status bar draws it, so that the toolbar lies flush in it.
  const TRect band = dock->PanelBandIn(ABarControl, true);
  skin->DrawStatusBarPanel(canvas->Handle(), band, band, PanelLowered(dock));
}

void TzqRibbonStatusBarBarControlPainter::BarDrawNonClient(TCustomzqBarControl* ABarControl, HDC DC) {
  TzqCustomRibbonSkin* skin = GetColorScheme(ABarControl);
  TzqRibbonStatusBarDockControl* dock = DockOf(ABarControl);
  if (!skin || !dock) return TzqRibbonBarPainter::BarDrawNonClient(ABarControl, DC);
  // The clip region set below would also cut off whatever the caller draws next on this DC, so the
  // state is saved here and restored at the end.
  const Integer saved = SaveDC(DC);
  RECT window{}, client{};
  GetWindowRect(ABarControl->Handle(), &window);
  GetClientRect(ABarControl->Handle(), &client);
  POINT origin{0, 0};
  ClientToScreen(ABarControl->Handle(), &origin);
  // A window DC counts from the window's corner, not the client's, so the client area is shifted
  // by the border. With the window at 100 and the client origin at 102 on the screen, dx is 2, and
  // a client 200 wide is excluded from 2 to 202.
  const Integer dx = origin.X - window.Left, dy = origin.Y - window.Top;
  ExcludeClipRect(DC, dx, dy, dx + client.Right, dy + client.Bottom);
  // Window coordinates here, client coordinates in BarFillBackground: both passes draw the same
  // band, so the margin and the client area join without a seam.
  const TRect band = dock->PanelBandIn(ABarControl, false);
  skin->DrawStatusBarPanel(DC, band, band, PanelLowered(dock));
  RestoreDC(DC, saved);
}

TColor TzqRibbonStatusBarBarControlPainter::GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected,
                                                             bool AFlat) {
  TzqCustomRibbonSkin* skin = AItemControl ? GetColorScheme(AItemControl->Parent()) : nullptr;
  if (!skin) return TzqRibbonBarPainter::GetItemTextColor(AItemControl, ASelected, AFlat);
  auto* button = dynamic_cast<TzqBarButton*>(AItemControl->GetItem());
  // Only a button can be down: both the item and its control must be of the button classes,
  // otherwise the plain states apply.
  const bool down = dynamic_cast<TzqBarButtonControl*>(AItemControl) && button && button->Down();
  // The part's states as used here: 0 plain, 2 selected, 6 down, 7 down and selected;
  // GetDisabledTextColors takes state 1.
  const Integer state = down ? (ASelected ? 7 : 6) : (ASelected ? 2 : 0);
  return skin->GetPartColor(StatusBarToolbarTextPart, state);
}

void TzqRibbonStatusBarBarControlPainter::GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected,
                                                                bool AFlat, TColor& AColor1, TColor& AColor2) {
  TzqCustomRibbonSkin* skin = AItemControl ? GetColorScheme(AItemControl->Parent()) : nullptr;
  if (!skin) return TzqRibbonBarPainter::GetDisabledTextColors(AItemControl, ASelected, AFlat, AColor1, AColor2);
  // Both colours are the same, and selection makes no difference to a disabled item.
  AColor1 = AColor2 = skin->GetPartColor(StatusBarToolbarTextPart, 1);
}

// ---- the design helper --------------------------------------------------------------------------

TzqBarCustomizationActions TzqRibbonStatusBarBarControlDesignHelper::GetForbiddenActions() {
  // A set difference: these two actions are allowed here even if the base class forbids them, and
  // its other prohibitions stay.
  return TCustomzqBarControlDesignHelper::GetForbiddenActions() -
         TzqBarCustomizationActions{caChangeViewLevels, caChangeButtonGroup};
}
