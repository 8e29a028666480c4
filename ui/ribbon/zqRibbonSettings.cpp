// Contexts, and the settings objects of the quick access toolbar and the
// application button.
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/ribbon/form/zqRibbonFormCaptionHelper.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

namespace zqRibbonSettings {
const TPropInfo kContextProps[] = {
    QV_PROP_STR(TzqRibbonContext, Caption),
    QV_PROP_INT(TzqRibbonContext, Color, 0xFFFFFF),
    QV_PROP_BOOL(TzqRibbonContext, Visible, false),
};
// kPositionInfo takes this array together with its length, so a further position needs both a name
// here and a higher count there.
const char16_t* const kPositionNames[] = {u"qtpAboveRibbon", u"qtpBelowRibbon"};
const TEnumInfo kPositionInfo = {u"TzqQuickAccessToolbarPosition", kPositionNames, 2};
const TPropInfo kQuickAccessProps[] = {
    QV_PROP_ENUM(TzqRibbonQuickAccessToolbar, Position, &kPositionInfo, qtpAboveRibbon),
    QV_PROP_CLASS(TzqRibbonQuickAccessToolbar, Toolbar, TzqBar),
    QV_PROP_BOOL(TzqRibbonQuickAccessToolbar, Visible, true),
};
const TPropInfo kApplicationButtonProps[] = {
    QV_PROP_CLASS(TzqRibbonApplicationButton, Glyph, TBitmap),
    QV_PROP_STR(TzqRibbonApplicationButton, KeyTip),
    QV_PROP_CLASS(TzqRibbonApplicationButton, Menu, TComponent),
    QV_PROP_CLASS(TzqRibbonApplicationButton, ScreenTip, TzqScreenTip),
    QV_PROP_BOOL(TzqRibbonApplicationButton, StretchGlyph, true),
    QV_PROP_STR(TzqRibbonApplicationButton, Text),
    QV_PROP_BOOL(TzqRibbonApplicationButton, Visible, true),
};
}  // namespace zqRibbonSettings

QV_CLASS_IMPL_PUBLISHED(TzqRibbonContext, TCollectionItem, zqRibbonSettings::kContextProps)
QV_CLASS_IMPL(TzqRibbonContexts, TCollection)
QV_CLASS_IMPL_PUBLISHED(TzqRibbonQuickAccessToolbar, TPersistent, zqRibbonSettings::kQuickAccessProps)
QV_CLASS_IMPL_PUBLISHED(TzqRibbonApplicationButton, TPersistent, zqRibbonSettings::kApplicationButtonProps)
QV_CLASS_IMPL(TzqRibbonQuickAccessDockControl, TzqCustomRibbonDockControl)

// ---- contexts ---------------------------------------------------------------------------------

TzqCustomRibbon* TzqRibbonContext::Ribbon() const {
  // An item that is in no collection has no ribbon, so callers must be ready for null.
  auto* contexts = static_cast<TzqRibbonContexts*>(Collection());
  return contexts ? contexts->Ribbon() : nullptr;
}

String TzqRibbonContext::GetDisplayName() { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

void TzqRibbonContext::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqRibbonContext*>(Source);
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCaption = source->Caption();
  FColor = source->Color();
  FVisible = source->Visible();
}

void TzqRibbonContext::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

// Beyond the usual change report, the groups area is refreshed only if the active tab belongs to
// this context and the ribbon is not locked for updates.
void TzqRibbonContext::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed(false);
  // The active tab of this context draws its groups area in the colour.
  TzqCustomRibbon* ribbon = Ribbon();
  TzqRibbonTab* active = ribbon ? ribbon->ActiveTab() : nullptr;
  if (active && active->Context() == this && !ribbon->IsUpdateLocked()) {
    active->DockControl()->RealignAndResize();
    active->UpdateColorScheme();
  }
}

// Hiding the context of the active tab first moves the ribbon to another visible tab; in the other
// cases the change is simply reported.
void TzqRibbonContext::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Set before the active tab is changed, so whatever asks for this context's visibility during
  // that change gets the new value.
  FVisible = Value;
  TzqCustomRibbon* ribbon = Ribbon();
  TzqRibbonTab* active = ribbon ? ribbon->ActiveTab() : nullptr;
  if (!Value && active && active->Context() == this) {
    ribbon->SetActiveTab(ribbon->FindVisibleTabFrom(nullptr));
    // A refused change keeps the tab active: the row still loses the context.
    if (ribbon->ActiveTab() == active) Changed(false);
  } else {
    Changed(false);
  }
}

// Tabs point to their context, not the other way round, so the count is taken from the ribbon's
// tabs each time. Without a ribbon it is 0.
Integer TzqRibbonContext::TabCount() {
  TzqCustomRibbon* ribbon = Ribbon();
  Integer n = 0;
  for (Integer i = 0; ribbon && i < ribbon->Tabs()->Count(); ++i)
    if (ribbon->Tabs()->Items(i)->Context() == this) ++n;
  return n;
}

// Index counts only the tabs of this context. With tabs A, B, C, D of which B and D belong here,
// GetTab(1) skips A, lowers the index to 0 at B, skips C and returns D.
TzqRibbonTab* TzqRibbonContext::GetTab(Integer Index) {
  TzqCustomRibbon* ribbon = Ribbon();
  if (Index < 0 || ribbon == nullptr) return nullptr;
  for (Integer i = 0; i < ribbon->Tabs()->Count(); ++i) {
    TzqRibbonTab* tab = ribbon->Tabs()->Items(i);
    if (tab->Context() == this && Index-- == 0) return tab;
  }
  return nullptr;
}

// A hidden context is shown and its first tab activated whatever the argument says; the argument
// matters only when the context is already visible. A context without tabs is left as it is, and a
// first tab that was found also proves that the ribbon is not null.
void TzqRibbonContext::Activate(bool AActivateFirstTab) {
  TzqRibbonTab* first = GetTab(0);
  TzqCustomRibbon* ribbon = Ribbon();
  if (first == nullptr) return;
  if (!FVisible) {
    // One update lock spans both steps, so the ribbon is not brought up to date between showing
    // the context and switching the tab.
    ribbon->BeginUpdate();
    auto endUpdate = ScopeExit([&] { ribbon->EndUpdate(); });
    SetVisible(true);
    first->SetActive(true);
  } else if (AActivateFirstTab) {
    first->SetActive(true);
  }
}

TzqRibbonContexts::TzqRibbonContexts(TzqCustomRibbon* ARibbon)
    : TCollection(TzqRibbonContext::StaticClass()), FRibbon(ARibbon) {}

TPersistent* TzqRibbonContexts::GetOwner() { return FRibbon; }

// Nothing is stored here: the active context is that of the active tab, and null if there is no
// active tab or it has no context.
TzqRibbonContext* TzqRibbonContexts::ActiveContext() const {
  return FRibbon->ActiveTab() ? FRibbon->ActiveTab()->Context() : nullptr;
}

void TzqRibbonContexts::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  // Tabs must drop their pointer to a context that leaves the collection, or Context() would
  // return a freed object. When the ribbon itself is being destroyed the step is skipped.
  if (Action == cnExtracting && !FRibbon->IsDestroying()) FRibbon->Tabs()->RemoveContext(Item);
}

// The item is ignored: a change to one context and a change to the whole collection both refresh
// the ribbon.
void TzqRibbonContexts::Update(TCollectionItem* Item) { FRibbon->Changed(); }

// ---- quick access toolbar ---------------------------------------------------------------------

TzqRibbonQuickAccessDockControl::TzqRibbonQuickAccessDockControl(TzqCustomRibbon* ARibbon)
    : TzqCustomRibbonDockControl(nullptr), FRibbon(ARibbon) {
  FPainter.reset(new TzqRibbonQuickAccessPainter(ARibbon));
  // The dock is not aligned by its parent.
  SetDockAlign(dalNone);
  // It holds the ribbon's toolbar only: no other toolbar docks here.
  SetAllowDocking(false);
  SetVisible(false);
}

TzqRibbonQuickAccessDockControl::~TzqRibbonQuickAccessDockControl() = default;

TClass TzqRibbonQuickAccessDockControl::GetBarControlClass() { return TzqRibbonQuickAccessBarControl::StaticClass(); }

TzqBarPainter* TzqRibbonQuickAccessDockControl::GetPainter() { return FPainter.get(); }

TzqRibbonQuickAccessToolbar::TzqRibbonQuickAccessToolbar(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {
  // The dock control has no component owner, since its constructor passes null to the base. This
  // object holds and frees it, while the ribbon is only its parent window.
  FDockControl.reset(CreateDockControl());
  FDockControl->SetParent(ARibbon);
}

TzqRibbonQuickAccessToolbar::~TzqRibbonQuickAccessToolbar() {
  // Runs before the dock control member is freed, so the toolbar does not keep a pointer to a dock
  // that is gone.
  if (FToolbar) zqRibbon::UndockBar(FToolbar);
}

TPersistent* TzqRibbonQuickAccessToolbar::GetOwner() { return FRibbon; }

TzqRibbonQuickAccessDockControl* TzqRibbonQuickAccessToolbar::CreateDockControl() {
  return new TzqRibbonQuickAccessDockControl(FRibbon);
}

// The add/remove item is left out in every case, and the position item only when the quick access
// toolbar is not available. From {position, add/remove} the result is {position} with an available
// toolbar and an empty set otherwise.
TzqRibbonPopupMenuItems TzqRibbonQuickAccessToolbar::GetValidPopupMenuItems() {
  TzqRibbonPopupMenuItems items = FRibbon->PopupMenuItems();
  if (!FRibbon->IsQuickAccessToolbarAvailable())
    items -= TzqRibbonPopupMenuItems{rpmiQATPosition, rpmiQATAddRemoveItem};
  return items - rpmiQATAddRemoveItem;
}

void TzqRibbonQuickAccessToolbar::UpdateColorScheme() {
  if (FVisible && FDockControl->Visible()) FDockControl->UpdateColorScheme();
}

// The ribbon works out its new layout with drawing switched off. The inner block ends there so
// that drawing is on again before the frame and the ribbon are repainted.
void TzqRibbonQuickAccessToolbar::Changed() {
  if (FRibbon->IsDestroying()) return;
  FRibbon->SetRedraw(false);
  {
    auto resume = ScopeExit([&] { FRibbon->SetRedraw(true); });
    FRibbon->Changed();
  }
  // The group windows moved while drawing was off: nothing invalidated them.
  zqRibbonFormCaptionHelper::RedrawWindowFrame(FRibbon->Parent(), true, false);
  FRibbon->Update();
}

void TzqRibbonQuickAccessToolbar::SetPosition(TzqQuickAccessToolbarPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed();
}

void TzqRibbonQuickAccessToolbar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // FVisible keeps what was asked for, but the dock shows only if there is also a toolbar to hold.
  FDockControl->SetVisible(Value && FToolbar != nullptr);
  Changed();
}

// The order matters: the old toolbar is released, the field is changed, the new toolbar is taken
// out of any group that holds it and only then docked here. The refresh comes last, after the
// update lock is gone.
void TzqRibbonQuickAccessToolbar::SetToolbar(TzqBar* Value) {
  if (FToolbar == Value) return;
  FRibbon->BeginUpdate();
  {
    // The lock ends without a change report of its own because Changed below does the refresh
    // once.
    auto endUpdate = ScopeExit([&] { FRibbon->EndUpdateWithoutChanges(); });
    // A toolbar in the middle of its destruction is only forgotten; calling into it to undock it
    // would reach a partly destroyed object.
    if (FToolbar && !FToolbar->ComponentState().Contains(csDestroying)) {
      FToolbar->RemoveFreeNotification(FRibbon);
      // The group buttons go while the toolbar is still docked here, before it is released for use
      // elsewhere.
      zqRibbonQuickAccessGroupButton::FreeGroupButtons(FToolbar);
      zqRibbon::UndockBar(FToolbar);
    }
    FToolbar = Value;
    if (Value) {
      // A toolbar is never both a group and the quick access toolbar.
      TzqRibbonTabCollection* tabs = FRibbon->Tabs();
      for (Integer i = 0; i < tabs->Count(); ++i) {
        TzqRibbonTabGroups* groups = tabs->Items(i)->Groups();
        // Runs from the last group to the first, so a group that left the list during the call
        // would not shift the ones still to be visited.
        for (Integer j = groups->Count() - 1; j >= 0; --j)
          if (groups->Items(j)->ToolBar() == Value) groups->Items(j)->SetToolBar(nullptr);
      }
      // The ribbon asks to be told when the toolbar is freed, as this object is not a component
      // and cannot receive that notice itself.
      Value->FreeNotification(FRibbon);
      zqRibbon::MoveBarToDockControl(Value, FDockControl.get());
    } else {
      FDockControl->SetVisible(false);
    }
  }
  Changed();
}

void TzqRibbonQuickAccessToolbar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqRibbonQuickAccessToolbar*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // The lock joins the changes made by the three setters. The toolbar is set before the visibility
  // because SetVisible looks at FToolbar to decide whether the dock shows.
  FRibbon->BeginUpdate();
  auto endUpdate = ScopeExit([&] { FRibbon->EndUpdate(); });
  SetPosition(source->Position());
  SetToolbar(source->Toolbar());
  SetVisible(source->Visible());
}

// ---- application button -----------------------------------------------------------------------

TzqRibbonApplicationButton::TzqRibbonApplicationButton(TzqCustomRibbon* ARibbon)
    : FGlyph(new TBitmap), FRibbon(ARibbon) {
  // Changes to the bitmap report themselves through this handler, which is why SetGlyph makes no
  // call to Changed.
  FGlyph->OnChange = TNotifyEvent(this, &TzqRibbonApplicationButton::GlyphChanged);
}

TzqRibbonApplicationButton::~TzqRibbonApplicationButton() {
  zqBar::ReleaseBarAccessibilityHelper(FIAccessibilityHelper);
  // The handler is removed before the bitmap is freed, so no late change can call into an object
  // being destroyed.
  FGlyph->OnChange = nullptr;
  // Closes the menu's popup if there is one and withdraws the ribbon's request for a free notice.
  SetMenu(nullptr);
}

TPersistent* TzqRibbonApplicationButton::GetOwner() { return FRibbon; }

// Layout comes first: the ribbon is updated and the caption areas are calculated again. The
// repainting that follows needs a window, so it is left out while the ribbon has no handle or is
// hidden.
void TzqRibbonApplicationButton::Changed() {
  if (FRibbon->IsDestroying()) return;
  FRibbon->Changed();
  if (TzqRibbonFormCaptionHelper* helper = FRibbon->FormCaptionHelper()) helper->Calculate();
  if (!FRibbon->HandleAllocated() || !FRibbon->Visible()) return;
  // The button stands beside the quick access bar or over the groups: everything it touches is drawn again.
  FRibbon->QuickAccessToolbar()->DockControl()->UpdateColorScheme();
  if (TzqRibbonTab* tab = FRibbon->ActiveTab()) tab->UpdateColorScheme();
  FRibbon->RedrawFormFrame();
  FRibbon->GroupsDockControlSite()->Invalidate();
  FRibbon->Invalidate();
}

void TzqRibbonApplicationButton::SetGlyph(TBitmap* Value) {
  // A 32-bit bitmap is taken over with the alpha it has, and null or an empty bitmap has nothing
  // to convert. Other formats carry no alpha and go through the conversion below.
  if (Value == nullptr || Value->Empty() || Value->PixelFormat() == pf32bit) {
    FGlyph->Assign(Value);
    return;
  }
  // Drawn alpha-blended: the transparent colour's pixels become clear and
  // the others opaque, not all of them alpha 0.
  TcxBitmap32 glyph;
  cxGraphics::ConvertToGlyph32(Value, &glyph);
  FGlyph->Assign(&glyph);
}

// A component that does not implement IzqRibbonApplicationMenu is refused without an error, and
// the present menu stays.
void TzqRibbonApplicationButton::SetMenu(TComponent* Value) {
  if (Value == FMenu) return;
  if (Value && dynamic_cast<IzqRibbonApplicationMenu*>(Value) == nullptr) return;
  if (FMenu) {
    // The popup is closed while FMenu still holds the old menu; after the field changes it could
    // no longer be reached from here.
    if (IzqRibbonApplicationMenu* menu = IMenu()) menu->ClosePopup();
    FMenu->RemoveFreeNotification(FRibbon);
  }
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(FRibbon);
}

void TzqRibbonApplicationButton::SetScreenTip(TzqScreenTip* Value) {
  if (FScreenTip == Value) return;
  // The request moves from the old tip to the new one. It is made in the ribbon's name, since the
  // button is a persistent object and not a component.
  if (FScreenTip) FScreenTip->RemoveFreeNotification(FRibbon);
  FScreenTip = Value;
  if (FScreenTip) FScreenTip->FreeNotification(FRibbon);
}

void TzqRibbonApplicationButton::SetStretchGlyph(bool Value) {
  if (FStretchGlyph == Value) return;
  FStretchGlyph = Value;
  Changed();
}

void TzqRibbonApplicationButton::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TzqRibbonApplicationButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TzqRibbonApplicationButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqRibbonApplicationButton*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Several of these setters call Changed on their own; the lock keeps their ribbon updates
  // together until the last one is done.
  FRibbon->BeginUpdate();
  auto endUpdate = ScopeExit([&] { FRibbon->EndUpdate(); });
  SetGlyph(source->Glyph());
  SetKeyTip(source->KeyTip());
  SetMenu(source->Menu());
  SetVisible(source->Visible());
  SetScreenTip(source->ScreenTip());
  SetStretchGlyph(source->StretchGlyph());
}
