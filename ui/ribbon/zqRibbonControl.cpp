// The ribbon control without its window: creation, the bar manager, tabs
// and the active tab, update locking, skin choice and streaming.
#include <algorithm>

#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/form/zqRibbonForm.h"
#include "ui/ribbon/skins/zqBarSkin.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbonTabGroupsPopup.h"

QV_CLASS_IMPL(EzqRibbonException, EzqException)
QV_CLASS_IMPL(TzqRibbonPart, TObject)
QV_CLASS_IMPL(TzqRibbonViewInfo, TzqRibbonPart)
QV_CLASS_IMPL(TzqRibbonPainter, TzqRibbonPart)
QV_CLASS_IMPL(TzqRibbonController, TzqRibbonPart)
QV_CLASS_IMPL(TzqRibbonGroupsDockControlSite, TcxControl)
QV_CLASS_IMPL(TzqCustomRibbon, TcxControl)

namespace zqRibbonControl {
// The owner check runs before any member exists: a failed check leaves
// nothing half-built to free.
TComponent* CheckedOwner(TComponent* AOwner, TClass AClass) {
  zqRibbon::CheckOwnerForm(AOwner, AClass);
  return AOwner;
}
}  // namespace zqRibbonControl

TzqCustomRibbon::TzqCustomRibbon(TComponent* AOwner, TClass AClass)
    : TcxControl(zqRibbonControl::CheckedOwner(AOwner, AClass)) {
  FInternalState.Include(risCreating);
  SetDoubleBuffered(true);
  FPainter.reset(CreatePainter());
  FViewInfo.reset(CreateViewInfo());
  CreateFormCaptionInfo();
  FGroupsDockControlSite = new TzqRibbonGroupsDockControlSite(this);
  FGroupsDockControlSite->SetParent(this);
  FGroupsPainter.reset(CreateGroupsPainter());
  FFonts.reset(new TzqRibbonFonts(this));
  FContexts.reset(new TzqRibbonContexts(this));
  FTabs.reset(new TzqRibbonTabCollection(this));
  SetAlign(alTop);
  FApplicationButton.reset(CreateApplicationButton());
  FQuickAccessToolbar.reset(CreateQuickAccessToolbar());
  FController.reset(CreateController());
  FColorSchemeHandlers.reset(new TcxEventHandlerCollection);
  FLockModified = true;
  SelectDefaultSkin();
  if (IsDesigning()) {
    // At design time a new ribbon binds the form's manager and starts with one tab.
    TzqBarManager* manager = dynamic_cast<TzqBarManager*>(Owner());
    TzqBarManager* first = zqBar::BarManagerList()->GetBarManager(0);
    for (Integer i = 0; !manager && zqBar::BarManagerList()->GetBarManager(i); ++i)
      if (zqBar::BarManagerList()->GetBarManager(i)->Owner() == Owner())
        manager = zqBar::BarManagerList()->GetBarManager(i);
    SetBarManager(manager ? manager : first);
    FTabs->Add();
  }
  FLockModified = false;
  FFading = true;
  FInternalState.Exclude(risCreating);
}

TzqCustomRibbon::~TzqCustomRibbon() {
  Destroying();
  // An open menu closes while the controller, the painters and the view it
  // is drawn and placed with are all still here.
  if (FApplicationButton) FApplicationButton->SetMenu(nullptr);
  ClearHorizontalNavigationList();
  zqBar::ReleaseBarAccessibilityHelper(FIAccessibilityHelper);
  FTabGroupsPopupWindow.reset();
  FRibbonFormNonClientPainters.clear();
  FController.reset();
  SetBarManager(nullptr);
  SetSupportNonClientDrawing(false);
  FApplicationButton.reset();
  FQuickAccessToolbar.reset();
  // Tabs are the form's components: each leaves the collection as it goes.
  FTabs.reset();
  FContexts.reset();
  if (FColorScheme) FColorScheme->RemoveReference();
  FColorScheme = nullptr;
  FColorSchemeHandlers.reset();
  FViewInfo.reset();
  FGroupsPainter.reset();
  FListeners.clear();
  FPainter.reset();
  FFonts.reset();
  delete FGroupsDockControlSite;
  FGroupsDockControlSite = nullptr;
}

TzqRibbonApplicationButton* TzqCustomRibbon::CreateApplicationButton() { return new TzqRibbonApplicationButton(this); }
TzqRibbonController* TzqCustomRibbon::CreateController() { return new TzqRibbonController(this); }
TzqRibbonPainter* TzqCustomRibbon::CreatePainter() { return new TzqRibbonPainter(this); }
TzqRibbonQuickAccessToolbar* TzqCustomRibbon::CreateQuickAccessToolbar() {
  return new TzqRibbonQuickAccessToolbar(this);
}
TzqRibbonBarPainter* TzqCustomRibbon::CreateGroupsPainter() { return new TzqRibbonBarPainter(this); }
TzqRibbonViewInfo* TzqCustomRibbon::CreateViewInfo() { return new TzqRibbonViewInfo(this); }
TClass TzqCustomRibbon::GetTabClass() { return TzqRibbonTab::StaticClass(); }

// ---- update locking ---------------------------------------------------------------------------

bool TzqCustomRibbon::IsUpdateLocked() {
  return FLockCount > 0 || !HandleAllocated() || !cxControls::CanHaveWindowHandle(this) ||
         ComponentState().Contains(csLoading) || IsDestroying();
}

namespace zqRibbonControl {
// The groups site repaints once with its children when drawing resumes.
void SetSiteRedraw(TWinControl* ASite, bool AEnable) {
  if (ASite == nullptr || !ASite->HandleAllocated()) return;
  SendMessage(ASite->Handle(), WM_SETREDRAW, AEnable, 0);
  if (AEnable) RedrawWindow(ASite->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}
}  // namespace zqRibbonControl

void TzqCustomRibbon::BeginUpdate() {
  if (FLockCount++ == 0) zqRibbonControl::SetSiteRedraw(FGroupsDockControlSite, false);
}

void TzqCustomRibbon::EndUpdate() {
  if (FLockCount == 0) return;
  if (--FLockCount > 0 || IsDestroying()) return;
  Changed();
  zqRibbonControl::SetSiteRedraw(FGroupsDockControlSite, true);
  RedrawFormFrame();
}

void TzqCustomRibbon::EndUpdateWithoutChanges() {
  if (FLockCount == 0) return;
  if (--FLockCount == 0 && !IsDestroying()) zqRibbonControl::SetSiteRedraw(FGroupsDockControlSite, true);
}

void TzqCustomRibbon::Changed() {
  if (IsUpdateLocked()) return;
  if (!IsDesigning() && !FLockedCancelHint)
    if (TzqFader* fader = zqFading::GetFader()) fader->Clear();
  if (!FLockedCancelHint) FController->CancelHint();
  CalculateFormCaptionHeight();
  if (FFormCaptionHelper) FFormCaptionHelper->Calculate();
  FViewInfo->Calculate();
  Invalidate();
}

void TzqCustomRibbon::SetRedraw(bool AEnable) {
  if (!HandleAllocated() || !Visible()) return;
  SendMessage(Handle(), WM_SETREDRAW, AEnable, 0);
  if (!AEnable) return;
  FQuickAccessToolbar->UpdateColorScheme();
  if (FActiveTab) FActiveTab->UpdateColorScheme();
  if (FSupportNonClientDrawing) zqRibbonFormCaptionHelper::RedrawWindowFrame(GetRibbonForm(), false, false);
  FGroupsDockControlSite->Invalidate();
  Invalidate();
}

void TzqCustomRibbon::SetFading(bool AValue) {
  if (FFading == AValue) return;
  FFading = AValue;
  if (!AValue)
    if (TzqFader* fader = zqFading::GetFader()) fader->Clear();
  Invalidate();
}

void TzqCustomRibbon::SetDesignerModified() {
  if (FLockModified || !IsDesigning()) return;
  if (TzqBarDesignController* controller = zqBar::SharedDesignController();
      controller && controller->IsDesignerModifiedLocked())
    return;
  if (cxControls::DesignerModifiedProc) cxControls::DesignerModifiedProc(Owner());
}

// ---- tabs -------------------------------------------------------------------------------------

Integer TzqCustomRibbon::TabCount() const { return FTabs->Count(); }

Integer TzqCustomRibbon::VisibleTabCount() const {
  Integer n = 0;
  for (Integer i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Visible()) ++n;
  return n;
}

TzqRibbonTab* TzqCustomRibbon::GetVisibleTab(Integer Index) const {
  for (Integer i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Visible() && Index-- == 0) return FTabs->Items(i);
  return nullptr;
}

bool TzqCustomRibbon::ContainsToolBar(TzqBar* AToolBar) const {
  return AToolBar && (FQuickAccessToolbar->Toolbar() == AToolBar || FTabs->ContainsToolBar(AToolBar));
}

bool TzqCustomRibbon::IsBarManagerAvailable() const {
  return FBarManager && !FBarManagerFreed && !FBarManager->IsDestroying();
}

bool TzqCustomRibbon::IsQuickAccessToolbarAvailable() const {
  return FQuickAccessToolbar->Visible() && FQuickAccessToolbar->Toolbar() != nullptr;
}

void TzqCustomRibbon::TabAdded(TzqRibbonTab* ATab) {
  ATab->BindRibbon(this);
  if (FActiveTab == nullptr && !ComponentState().Contains(csLoading)) SetActiveTab(ATab);
  Changed();
}

void TzqCustomRibbon::TabRemoved(TzqRibbonTab* ATab) {
  // Taking a tab out is no edit of the form by itself.
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (controller) controller->LockDesignerModified();
  auto unlock = ScopeExit([controller] {
    if (controller) controller->UnLockDesignerModified();
  });
  ATab->UnbindRibbon();
  if (ATab == FHighlightedTab) FHighlightedTab = nullptr;
  if (ATab == FActiveTab) {
    const bool saved = FLockModified;
    if (ATab->IsDestroying()) FLockModified = true;
    auto restore = ScopeExit([&] { FLockModified = saved; });
    SetActiveTab(FindVisibleTabFrom(ATab));
  }
  if (FLoadedActiveTab == ATab) FLoadedActiveTab = nullptr;
  if (FActiveTab == ATab) {
    // The handover was refused: the tab still leaves, and its groups with it.
    ATab->Deactivate();
    FActiveTab = nullptr;
  }
  Changed();
}

TzqRibbonTab* TzqCustomRibbon::FindVisibleTabFrom(TzqRibbonTab* ATab) {
  // The ribbon that goes has let go of its tabs already.
  if (!FTabs) return nullptr;
  Integer start = 0;
  if (ATab) start = ATab->IsDestroying() || ATab->Index() < 0 ? ATab->FLastIndex : ATab->Index();
  if (start < 0) start = 0;
  const Integer count = FTabs->Count();
  for (Integer i = start; i < count; ++i) {
    TzqRibbonTab* t = FTabs->Items(i);
    if (t != ATab && t->IsShown()) return t;
  }
  for (Integer i = std::min(start, count) - 1; i >= 0; --i) {
    TzqRibbonTab* t = FTabs->Items(i);
    if (t != ATab && t->IsShown()) return t;
  }
  return nullptr;
}

TzqRibbonTab* TzqCustomRibbon::ActiveTab() const {
  return ComponentState().Contains(csLoading) ? FLoadedActiveTab : FActiveTab;
}

void TzqCustomRibbon::SetActiveTab(TzqRibbonTab* Value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedActiveTab = Value;
    return;
  }
  if (Value == FActiveTab || IsDestroying()) return;
  if (!IsDesigning()) {
    // A menu or a collapsed group's drop-down (a quick popup, outside the
    // menu chain) of the old tab's groups would stay open over the new tab.
    if (IsBarManagerAvailable()) {
      FBarManager->HideAll();
      if (TzqBarDesignController* controller = zqBar::SharedDesignController())
        if (TzqBarPopupControl* quick = controller->QuickControl(); quick && quick->BarManager() == FBarManager)
          quick->CloseUp();
    }
    if (TzqFader* fader = zqFading::GetFader()) {
      if (FActiveTab) fader->Remove(FActiveTab);
      if (Value) fader->Remove(Value);
    }
    if (!DoTabChanging(Value)) return;
  }
  // The popup shows the old tab's groups: it goes with them.
  CloseTabGroupsPopupWindow();
  if (FActiveTab) FActiveTab->Deactivate();
  FActiveTab = Value;
  zqRibbonControl::SetSiteRedraw(FGroupsDockControlSite, false);
  {
    auto redraw = ScopeExit([&] { zqRibbonControl::SetSiteRedraw(FGroupsDockControlSite, true); });
    if (FActiveTab) FActiveTab->Activate();
    Changed();
    DoTabChanged();
    Changed();
  }
  SetDesignerModified();
}

bool TzqCustomRibbon::DoTabChanging(TzqRibbonTab* ANewTab) {
  bool allow = true;
  if (OnTabChanging) OnTabChanging(this, ANewTab, allow);
  return allow;
}

void TzqCustomRibbon::DoTabChanged() {
  if (OnTabChanged) OnTabChanged(this);
}

void TzqCustomRibbon::DoMinimizedChanged() {
  if (OnMinimizedChanged) OnMinimizedChanged(this);
}

void TzqCustomRibbon::UpdateActiveTabDockControl() {
  if (FActiveTab) FActiveTab->UpdateDockControl();
}

void TzqCustomRibbon::SetShowTabGroups(bool Value) {
  if (FShowTabGroups == Value) return;
  FShowTabGroups = Value;
  // The popup holds the groups site: it gives it back before the groups show in place.
  CloseTabGroupsPopupWindow();
  if (FActiveTab) {
    if (Value)
      FActiveTab->Activate();
    else
      FActiveTab->DockControl()->SetVisible(false);
  }
  // The handler may free the ribbon (a command that closes the form).
  TcxObjectLink* alive = CreateObjectLink(this);
  DoMinimizedChanged();
  const bool freed = alive->Ref == nullptr;
  DestroyObjectLink(alive);
  if (!freed) Changed();
}

void TzqCustomRibbon::SetShowTabHeaders(bool Value) {
  if (FShowTabHeaders == Value) return;
  FShowTabHeaders = Value;
  CloseTabGroupsPopupWindow();
  FullSkinRefresh();
}

void TzqCustomRibbon::SetEnableTabAero(bool Value) {
  if (FEnableTabAero == Value) return;
  FEnableTabAero = Value;
  Changed();
  // The glass reaches over the tabs row or not.
  if (TzqRibbonHostForm* form = GetRibbonForm()) form->UpdateFrame();
}

void TzqCustomRibbon::SetDocumentName(const String& Value) {
  if (FDocumentName == Value) return;
  FDocumentName = Value;
  // the main form's window text names the document without the form hearing of it
  TzqRibbonHostForm* form = GetRibbonForm();
  if (form && form == Application->MainForm() && form->HandleAllocated())
    zqRibbonForm::SetWindowTextSilently(form->Handle(), FViewInfo->GetFormCaptionText());
  Changed();
}

void TzqCustomRibbon::SetHelpButtonScreenTip(TzqScreenTip* Value) {
  if (FHelpButtonScreenTip == Value) return;
  if (FHelpButtonScreenTip) FHelpButtonScreenTip->RemoveFreeNotification(this);
  FHelpButtonScreenTip = Value;
  if (Value) Value->FreeNotification(this);
}

// ---- bar manager ------------------------------------------------------------------------------

void TzqCustomRibbon::RemoveListener(IzqRibbonListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TzqCustomRibbon::BarManagerSystemFontChanged(TObject*, const void*) { FontChanged(); }

void TzqCustomRibbon::FontChanged() {
  // The control's font changes while it is being built, before the fonts exist.
  if (!FFonts || IsDestroying()) {
    TcxControl::FontChanged();
    return;
  }
  BeginUpdate();
  auto done = ScopeExit([&] { EndUpdate(); });
  TcxControl::FontChanged();
  FFonts->UpdateFonts();
  if (FActiveTab) FActiveTab->UpdateBarControlFonts();
}

void TzqCustomRibbon::SetBarManager(TzqBarManager* Value) {
  if (FBarManager == Value) return;
  for (IzqRibbonListener* l : std::vector<IzqRibbonListener*>(FListeners)) l->BarManagerChanging();
  // The context menu's entries belong to the manager that goes.
  if (FPopupInternalItems) FPopupInternalItems->Clear();
  TzqBarManager* old = FBarManager;
  const bool oldUsable = old && !FBarManagerFreed && !old->IsDestroying();
  if (oldUsable) {
    old->SystemFontChangedHandlers()->Remove(TcxEventHandler(this, &TzqCustomRibbon::BarManagerSystemFontChanged));
    old->MDIStateChangedHandlers()->Remove(TcxEventHandler(this, &TzqCustomRibbon::BarManagerMDIStateChanged));
    old->ReadIniFileHandlers()->Remove(TcxEventHandler(this, &TzqCustomRibbon::BarManagerReadIniFile));
    old->WriteIniFileHandlers()->Remove(TcxEventHandler(this, &TzqCustomRibbon::BarManagerWriteIniFile));
    old->RemoveFreeNotification(this);
  }
  FBarManager = Value;
  if (Value && !Value->IsDestroying()) {
    Value->SystemFontChangedHandlers()->Add(TcxEventHandler(this, &TzqCustomRibbon::BarManagerSystemFontChanged));
    Value->MDIStateChangedHandlers()->Add(TcxEventHandler(this, &TzqCustomRibbon::BarManagerMDIStateChanged));
    Value->ReadIniFileHandlers()->Add(TcxEventHandler(this, &TzqCustomRibbon::BarManagerReadIniFile));
    Value->WriteIniFileHandlers()->Add(TcxEventHandler(this, &TzqCustomRibbon::BarManagerWriteIniFile));
    Value->FreeNotification(this);
    FFonts->UpdateFonts();
  }
  const bool lockOld = oldUsable && Value == nullptr;
  if (lockOld) old->BeginUpdate();
  {
    auto done = ScopeExit([&] {
      if (lockOld) old->EndUpdate(true);
    });
    FTabs->UpdateBarManager(Value);
    FQuickAccessToolbar->DockControl()->SetBarManager(Value);
  }
  for (IzqRibbonListener* l : std::vector<IzqRibbonListener*>(FListeners)) l->BarManagerChanged();
  Changed();
}

void TzqCustomRibbon::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FApplicationButton && AComponent == FApplicationButton->Menu()) FApplicationButton->SetMenu(nullptr);
  if (AComponent == FBarManager && FBarManager) {
    FBarManagerFreed = true;
    auto done = ScopeExit([&] { FBarManagerFreed = false; });
    SetBarManager(nullptr);
  }
  if (IsDestroying()) {
    // Nothing is laid out any more, but the toolbar going first must not be
    // reached through the quick access toolbar on the way out.
    if (FQuickAccessToolbar && AComponent == FQuickAccessToolbar->Toolbar()) FQuickAccessToolbar->ForgetToolbar();
    return;
  }
  if (AComponent == FHelpButtonScreenTip) FHelpButtonScreenTip = nullptr;
  if (FApplicationButton && AComponent == FApplicationButton->ScreenTip()) FApplicationButton->SetScreenTip(nullptr);
  if (FQuickAccessToolbar && AComponent == FQuickAccessToolbar->Toolbar()) FQuickAccessToolbar->SetToolbar(nullptr);
}

// ---- skins ------------------------------------------------------------------------------------

void TzqCustomRibbon::SelectDefaultSkin() {
  TzqBarSkinManager* manager = zqBarSkin::BarSkinManager();
  for (Integer i = 0; manager && i < manager->SkinCount(); ++i)
    if (auto* skin = dynamic_cast<TzqCustomRibbonSkin*>(manager->Skins(i))) {
      SetColorScheme(skin);
      return;
    }
}

void TzqCustomRibbon::SetColorScheme(TzqCustomRibbonSkin* Value) {
  if (Value == nullptr || Value == FColorScheme) return;
  // The new skin cuts its parts before the old one lets go: a sheet that
  // fails to load leaves the ribbon whole on the skin it had.
  Value->AddReference();
  if (FColorScheme) FColorScheme->RemoveReference();
  FColorScheme = Value;
  FullSkinRefresh();
  SetDesignerModified();
}

String TzqCustomRibbon::ColorSchemeName() const { return FColorScheme ? FColorScheme->DisplayName() : String(); }

void TzqCustomRibbon::SetColorSchemeName(const String& Value) {
  SetColorScheme(zqRibbonSkins::FindRibbonSkin(Value, Style()));
}

TzqRibbonStyle TzqCustomRibbon::Style() const { return FColorScheme ? FColorScheme->Style() : rs2007; }

void TzqCustomRibbon::SetStyle(TzqRibbonStyle Value) {
  SetColorScheme(zqRibbonSkins::FindRibbonSkin(ColorSchemeName(), Value));
}

void TzqCustomRibbon::NotifyColorSchemeHandlers() {
  if (FColorSchemeHandlers) FColorSchemeHandlers->CallEvents(this, nullptr);
}

void TzqCustomRibbon::UpdateColorScheme() { FullSkinRefresh(); }

void TzqCustomRibbon::FullSkinRefresh() {
  // The form shows no half-skinned state: its drawing stops for the refresh
  // and it repaints once, children and frame, when the new skin is in place.
  TCustomForm* form = Parent() ? GetParentForm(this) : nullptr;
  const bool suspended = form && form->HandleAllocated() && IsWindowVisible(form->Handle());
  if (suspended) SendMessage(form->Handle(), WM_SETREDRAW, FALSE, 0);
  // The frame is recalculated once drawing is back: a window that does not
  // draw counts as hidden, and its frame would be measured as such.
  auto finish = ScopeExit([&] {
    NotifyColorSchemeHandlers();
    if (suspended && form->HandleAllocated()) SendMessage(form->Handle(), WM_SETREDRAW, TRUE, 0);
    if (FSupportNonClientDrawing) zqRibbonFormCaptionHelper::RefreshWindowFrame(GetRibbonForm());
    if (suspended && form->HandleAllocated()) zqRibbonFormCaptionHelper::RedrawWindowFrame(form, true, true);
  });
  if (IzqRibbonApplicationMenu* menu = FApplicationButton ? FApplicationButton->IMenu() : nullptr)
    menu->UpdateColorScheme();
  if (FFonts) FFonts->UpdateFonts();
  if (IsBarManagerAvailable()) {
    FBarManager->BeginUpdate();
    auto done = ScopeExit([&] { FBarManager->EndUpdate(true); });
    // Leaving the manager's update refreshes every toolbar window it has.
    FQuickAccessToolbar->UpdateColorScheme();
  }
  if (FTabs) Changed();
}

// ---- application menu -------------------------------------------------------------------------

bool TzqCustomRibbon::ApplicationMenuPopup() {
  if (FInternalState.Contains(risAppMenuActive)) return false;
  TzqRibbonApplicationButtonViewInfo* button = FViewInfo->ApplicationButtonViewInfo();
  button->SetIsPressed(true);
  // The menu's loop may free the ribbon: nothing of it is touched then.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto unlink = ScopeExit([&] { DestroyObjectLink(alive); });
  // In every case the button comes up again and nothing stays pressed.
  auto unpress = ScopeExit([&] {
    if (alive->Ref == nullptr) return;
    button->SetIsPressed(false);
    if (FController) FController->SetPressedObject(rhtNone);
  });
  bool handled = false;
  if (OnApplicationMenuClick) OnApplicationMenuClick(this, handled);
  // The handler may free the ribbon: then there is no menu to open.
  if (alive->Ref == nullptr) return false;
  IzqRibbonApplicationMenu* menu = FApplicationButton->IMenu();
  if (handled || menu == nullptr) {
    if (TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance())
      navigation->StopKeyboardHandling();
    return false;
  }
  if (!menu->CanShow(this)) return false;
  FInternalState.Include(risAppMenuActive);
  const bool covers = menu->IsGroupsAreaCovered();
  if (covers) Changed();
  auto done = ScopeExit([&] {
    if (alive->Ref == nullptr) return;
    FInternalState.Exclude(risAppMenuActive);
    if (covers) Changed();
  });
  bool keyboardReturn = false;
  const bool result = menu->Popup(this, keyboardReturn);
  if (alive->Ref == nullptr) return result;
  // Closed from the keyboard: the keyboard is back on the button.
  if (result && keyboardReturn)
    if (TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance();
        navigation && navigation->NavigationMode())
      navigation->ChangeSelectedObject(false, GetApplicationButtonAccessibilityHelper());
  return result;
}

void TzqCustomRibbon::SetParent(TWinControl* AParent) {
  TWinControl* form = AParent ? GetParentForm(AParent, !IsDesigning()) : nullptr;
  TcxControl::SetParent(form);
  SetTop(0);
  if (FSupportNonClientDrawing && !IsLoading()) RefreshFormBinding();
}

void TzqCustomRibbon::SetName(const String& NewName) {
  TcxControl::SetName(NewName);
  if (!IsDesigning() || FTabsLoaded || ComponentState().Contains(csLoading) || FTabs->Count() == 0) return;
  TzqRibbonTab* tab = FTabs->Items(0);
  FTabs->NameItem(tab);
  tab->SetCaption(tab->Name());
}

// ---- streaming --------------------------------------------------------------------------------

void TzqCustomRibbon::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (Integer i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Owner() == Root) Proc(FTabs->Items(i));
}

void TzqCustomRibbon::ReadState(TReader* Reader) {
  // The first read drops the tab a new ribbon starts with.
  if (!FTabsLoaded) {
    FTabsLoaded = true;
    FTabs->Clear();
  }
  TcxControl::ReadState(Reader);
}

void TzqCustomRibbon::Loaded() {
  BeginUpdate();
  auto done = ScopeExit([&] { EndUpdate(); });
  FTabs->UpdateBarManager(FBarManager);
  TcxControl::Loaded();
  TzqRibbonTab* loaded = FLoadedActiveTab;
  FLoadedActiveTab = nullptr;
  FTabs->RestoreLoadedOrder();
  FTabs->ResolveContexts();
  // Tabs read without an active one streamed start on the first shown tab,
  // as a tab added to a ribbon without an active tab becomes active.
  SetActiveTab(loaded ? loaded : FindVisibleTabFrom(nullptr));
  if (FActiveTab) FActiveTab->DockToolbars();
}

void TzqCustomRibbon::Updating() {
  TcxControl::Updating();
  FTabs->SaveContextIndexes();
}

void TzqCustomRibbon::Updated() {
  FTabs->RestoreContextIndexes();
  TcxControl::Updated();
}
