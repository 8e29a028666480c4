/*
 * Keeps the state shared by all toolbars in one TUnitState, reached through State(), and offers
 * helper functions for windows, fonts, sounds, messages and captions. The design controller in it
 * tracks the selection and the internal items that belong to no layout, and it opens the
 * quick-customize popups. StartServices has to run before bar controls register themselves, and
 * BeginFinalization has to precede StopServices. After BeginFinalization the objects made on
 * demand are no longer created, so callers must be ready for a null controller or registry.
 */
#include "ui/bars/zqBarServices.h"

#include <algorithm>
#include <memory>

#include <unistd.h>

#include "core/ScopeGuard.h"
#include "core/DynLib.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/WinShell.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

// ---- TzqBarDesignController ----------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarDesignController, TcxDesignController)

TzqBarDesignController::TzqBarDesignController() = default;

TzqBarDesignController::~TzqBarDesignController() {
  // Drops only the weak links; the queued items are not deleted through them.
  for (TcxObjectLink* link : FLeftOverItems) DestroyObjectLink(link);
  ClearInternalItems();
}

// Kept as a weak link, so an item that is destroyed by other means before the queue is emptied
// does no harm.
void TzqBarDesignController::FreeInternalItemLater(TzqBarItem* AItem) {
  if (AItem) FLeftOverItems.push_back(CreateObjectLink(AItem));
}

void TzqBarDesignController::FreeLeftOverInternalItems() {
  std::vector<TcxObjectLink*> links;
  // The queue is emptied into a local list first, because deleting an item can run code that
  // queues another one while the loop is going.
  links.swap(FLeftOverItems);
  for (TcxObjectLink* link : links) {
    // Ref is null for an item that has already gone, and deleting null does nothing.
    delete static_cast<TzqBarItem*>(link->Ref);
    DestroyObjectLink(link);
  }
}

// Takes the item out of the manager's list, yet leaves it knowing its manager, which
// FreeInternalItemsOf and the customize click depend on.
void TzqBarDesignController::RemoveItemFromBarManagerList(TzqBarItem* AItem) {
  TzqBarManager* manager = AItem ? AItem->BarManager() : nullptr;
  if (!manager) return;
  manager->ItemList()->Remove(AItem);
  // The qualified call uses the base class's version and is not dispatched to an override in the
  // item's class.
  AItem->TzqBarComponent::SetBarManager(manager);
}

void TzqBarDesignController::AddInternalItem(TzqBarItem* AItem, TList* AList) {
  if (!AItem) return;
  RemoveItemFromBarManagerList(AItem);
  // A caller's list takes the place of the controller's own, and FreeInternalItemsOf does not see
  // an item stored there.
  if (AList)
    AList->Add(AItem);
  else
    FInternalItems.Add(AItem);
}

void TzqBarDesignController::ClearInternalItems() { FInternalItems.Clear(); }

// Goes backwards because deleting an item removes it from this list through RemoveObject.
void TzqBarDesignController::FreeInternalItemsOf(TzqBarManager* ABarManager) {
  for (Integer i = FInternalItems.Count() - 1; i >= 0; --i) {
    // One deletion can take other items with it. If deleting index 4 of 5 also removes another
    // item, 3 remain, so index 3 is skipped and the loop goes on at 2.
    if (i >= FInternalItems.Count()) continue;
    auto* item = dynamic_cast<TzqBarItem*>(FInternalItems.Items(i));
    if (item && item->BarManager() == ABarManager) delete item;
  }
}

// Creates the item through the manager, moves it to the internal list, sets it up and links it.
// The result is null when the links have no manager or the class yields no item.
TzqBarItemLink* TzqBarDesignController::AddInternalItem(TzqBarItemLinks* ALinks, TClass AItemClass,
                                                        const String& ACaption, const TNotifyEvent& AOnClick,
                                                        Integer ATag, bool ABeginGroup) {
  TzqBarManager* manager = ALinks ? ALinks->BarManager() : nullptr;
  if (!manager) return nullptr;
  TzqBarItem* item = manager->AddItem(AItemClass);
  if (!item) return nullptr;
  AddInternalItem(item);
  item->SetCaption(ACaption);
  item->SetOnClick(AOnClick);
  item->SetTag(ATag);
  TzqBarItemLink* link = ALinks->Add(item);
  link->SetBeginGroup(ABeginGroup);
  return link;
}

// Deletes the linked items themselves and not just the links, so it is meant for lists filled with
// internal items. The loop takes index 0 again each time and ends because each deletion shortens
// the list; an item linked twice takes both links along.
void TzqBarDesignController::ClearItemLinks(TzqBarItemLinks* ALinks) {
  while (ALinks && ALinks->Count() > 0) {
    TzqBarItemLink* link = ALinks->Items(0);
    if (TzqBarItem* item = link->Item())
      delete item;
    else
      delete link;
  }
}

void TzqBarDesignController::AddCustomizeItem(TzqBarItemLinks* ALinks, TClass AItemClass, bool ABeginGroup) {
  TzqBarManager* manager = ALinks ? ALinks->BarManager() : nullptr;
  // A manager that does not allow customizing gets no entry at all, rather than a disabled one.
  if (!manager || !manager->CanCustomize()) return;
  // Captures nothing and finds the manager through the clicked item, so it does not depend on the
  // popup that added it.
  TNotifyEvent click([](TObject* Sender) {
    if (auto* item = dynamic_cast<TzqBarItem*>(Sender); item && item->BarManager())
      item->BarManager()->Customizing(true);
  });
  TzqBarItemLink* link =
      AddInternalItem(ALinks, AItemClass, ResolveResourceString(&zqSBAR_CUSTOMIZE), click, 0, ABeginGroup);
  // Disabled while a customization form exists. Without the hook there is no form to find, and the
  // item stays enabled.
  if (link && link->Item())
    link->Item()->SetEnabled(!zqBar::CustomizationFormInstance || !zqBar::CustomizationFormInstance());
}

// The new toolbar is hidden and belongs to whoever asked for it: the popup control deletes it in
// its destructor. The result is null without a manager or a toolbar collection.
TzqBar* TzqBarDesignController::AddInternalBar(TzqBarManager* ABarManager) {
  if (!ABarManager || !ABarManager->Bars()) return nullptr;
  TzqBars* bars = ABarManager->Bars();
  // A bar made for a popup is no change to the layout.
  ABarManager->LockDesignerModified(true);
  bars->BeginUpdate();
  auto done = ScopeExit([&] {
    // EndUpdate comes before the unlock, so that changes it reports still fall under the lock and
    // do not mark the layout as modified.
    bars->EndUpdate();
    ABarManager->LockDesignerModified(false, false);
  });
  TzqBar* bar = bars->Add();
  bar->SetAllowQuickCustomizing(false);
  bar->SetHidden(true);
  return bar;
}

// Creates the popup from the class the toolbar names, fills it with the hidden links and shows it.
// The result is null when the control has no toolbar or the class cannot be created or is no popup
// control.
TzqBarPopupControl* TzqBarDesignController::ShowQuickControl(TzqBarControl* ABarControl, const TRect& AOwnerRect) {
  if (!ABarControl || !ABarControl->Bar()) return nullptr;
  TClass cls = ABarControl->GetQuickControlClass();
  if (!cls || !cls->Create || !cls->InheritsFrom(TzqBarPopupControl::StaticClass())) return nullptr;
  FCustomizingBarManager = ABarControl->BarManager();
  // The items of the popups closed before; this one makes its own.
  if (!FQuickControl) FreeLeftOverInternalItems();
  // The cast holds because the class was checked above to inherit from TzqBarPopupControl.
  auto* popup = static_cast<TzqBarPopupControl*>(cls->Create(ABarControl->BarManager()));
  {
    // Filled in one go: the popup lays itself out once, when it shows.
    popup->BeginUpdate();
    // Ends with the inner block, so the update lock is gone before the popup is measured and shown
    // below.
    auto unlock = ScopeExit([&] { popup->EndUpdate(); });
    popup->InitPopup(ABarControl, ABarControl->Bar());
    ABarControl->AddHiddenLinksToPopup(popup);
  }
  ShowQuickControl(popup, ABarControl->GetPainter(), AOwnerRect);
  return popup;
}

void TzqBarDesignController::ShowQuickControl(TzqBarPopupControl* AQuickControl, TzqBarPainter* APainter,
                                              const TRect& AOwnerRect) {
  if (!AQuickControl) return;
  // Recorded before the popup appears, so that code run while it opens already finds it as the
  // current one.
  FQuickControl = AQuickControl;
  // The painter it would find on its own (its toolbar's) is not pinned: that one follows the toolbar.
  if (APainter && APainter != AQuickControl->GetPainter()) AQuickControl->SetOwnPainter(APainter);
  zqBar::PlayMenuSound(msMenuPopup);
  AQuickControl->Popup(AOwnerRect);
}

void TzqBarDesignController::SelectItem(IzqBarSelectableItem* AItem, TzqBarSelectionOperation AOperation) {
  TObject* object = zqBar::SelectableInstance(AItem);
  if (!object) return;
  switch (AOperation) {
    case soAdd:
      // Removing first avoids a duplicate and moves an object that was already selected to the
      // end: adding A to A, B, C gives B, C, A.
      FSelection.Remove(object);
      FSelection.Add(object);
      break;
    case soExclude: FSelection.Remove(object); break;
    case soExclusive:
      FSelection.Clear();
      FSelection.Add(object);
      break;
  }
}

void TzqBarDesignController::ClearSelection() { FSelection.Clear(); }

namespace {
// True as soon as one of the registered managers is customizing; with no list yet it is false.
bool DesignControllerCustomizingNow() {
  TzqBarManagerList* list = zqBar::BarManagerList();
  for (Integer i = 0; list && i < list->Count(); ++i)
    if (list->GetBarManager(i)->IsCustomizing()) return true;
  return false;
}
}  // namespace

// Moves the selection one level up, from the object selected last to its parent. It returns false,
// with the selection unchanged, when nothing is being customized or the parent is not selectable.
bool TzqBarDesignController::SelectParentComponent() {
  if (!DesignControllerCustomizingNow() || SelectionCount() == 0) return false;
  IzqBarSelectableItem* selected = zqBar::AsSelectableItem(LastSelectedObject());
  // Only a selectable parent is selected here; others belong to the designer.
  IzqBarSelectableItem* parent = selected ? zqBar::AsSelectableItem(selected->SelectionParent()) : nullptr;
  if (!parent) return false;
  SelectItem(parent, soExclusive);
  // The old object is repainted too, since its selection mark has to disappear.
  selected->RepaintSelection();
  parent->RepaintSelection();
  return true;
}

// Returns true when at least one object was deleted. Objects that refuse deletion are skipped and
// do not stop the rest.
bool TzqBarDesignController::DeleteSelectedObjects(bool ADestructive, bool) {
  if (!DesignControllerCustomizingNow() || SelectionCount() == 0) return false;
  TList objects;
  // Works on a copy, because each deletion can change the selection through RemoveObject.
  for (Integer i = 0; i < SelectionCount(); ++i) objects.Add(SelectedObject(i));
  bool deleted = false;
  for (Integer i = objects.Count() - 1; i >= 0; --i) {
    auto* object = static_cast<TObject*>(objects.Items(i));
    // An earlier deletion may have taken this one with it.
    if (!IsSelected(object)) continue;
    IzqBarSelectableItem* item = zqBar::AsSelectableItem(object);
    if (!item || !item->AllowsDeletion(ADestructive)) continue;
    item->DeleteSelf(item, ADestructive);
    deleted = true;
  }
  return deleted;
}

// Clears the plain pointers the controller holds to an object that is going away. The queue of
// left-over items needs nothing here, as it holds weak links.
void TzqBarDesignController::RemoveObject(TObject* AObject) {
  FSelection.Remove(AObject);
  if (FCustomizingItemLink && AObject == static_cast<TObject*>(FCustomizingItemLink)) FCustomizingItemLink = nullptr;
  if (FCustomizingBarManager && AObject == static_cast<TObject*>(FCustomizingBarManager))
    FCustomizingBarManager = nullptr;
  // An object that is no component becomes null in the cast and so matches no item.
  FInternalItems.Extract(static_cast<TComponent*>(dynamic_cast<TComponent*>(AObject)));
}

namespace zqBar {

// These hooks start out null and are filled in by whoever implements the feature, so test them
// before a call, as AddCustomizeItem and CreateBarHintViewInfo do.
bool (*ShowNameDialog)(String& AName, Integer AKind, Integer AMode, TzqBar* ABar, TzqBarManager* ABarManager) = nullptr;
TObject* (*CustomizationFormInstance)() = nullptr;
void (*UpdateCustomizingFormOptions)(TzqBarManager* ABarManager) = nullptr;
void (*CustomizingFormStyleChanged)(TzqBarManager* ABarManager) = nullptr;
void (*ShowCustomizationForm)(TzqBarManager* ABarManager, bool AShow) = nullptr;
void (*UpdateCustomizationHelpButton)() = nullptr;
void (*UpdateCustomizationFormVisibility)(const WINDOWPOS& AWindowPos) = nullptr;
const IzqBarCommandsListPainter* (*CommandsListPainter)() = nullptr;
TClass HintWindowClass = nullptr;
TzqBarHintViewInfoFactory HintViewInfoFactory = nullptr;
TzqBarLikeHintScreenTipViewInfoFactory LikeHintScreenTipViewInfoFactory = nullptr;
TzqBarScreenTipViewInfoFactory ScreenTipViewInfoFactory = nullptr;
TUpdateLayeredWindow UpdateLayeredWindowProc = nullptr;
TAnimateWindow AnimateWindowProc = nullptr;
TSetLayeredWindowAttributes SetLayeredWindowAttributesProc = nullptr;
// Read by PlayMenuSound on each call, so a change takes effect from the next sound on.
bool MenuSoundsEnabled = true;
bool DingyGlyphsEnabled = true;

namespace {

struct TPainterSlot {
  TClass Class = nullptr;
  TzqBarPainterFactory Factory = nullptr;
};

// The unique_ptr members own what they point to. CurrentBarControl is only a reference, cleared
// when its control leaves the live list, and PatternBrush is a GDI handle that has to be deleted
// by hand.
struct TUnitState {
  std::unique_ptr<TzqBarManagerList> Managers;
  std::unique_ptr<TzqObjectList> LiveBarControls;
  std::unique_ptr<TzqBarItemList> ItemClasses;
  std::unique_ptr<TzqBarDesignController> DesignController;
  TzqBarDesignController* (*DesignControllerFactory)() = nullptr;
  TObject* CurrentBarControl = nullptr;
  // Indexed directly by painter style from 0 to bmsUseLookAndFeel inclusive, hence the extra
  // element.
  TPainterSlot Painters[bmsUseLookAndFeel + 1];
  Integer ColorDepth = 32;
  HBRUSH PatternBrush = nullptr;
  bool Finalized = false;
};

// Constructed on the first call, so registrations made by static initializers elsewhere find it
// ready, whatever order those run in.
TUnitState& State() {
  static TUnitState s;
  return s;
}

}  // namespace

// ---- registries and singletons ----

TzqBarManagerList* BarManagerList() { return State().Managers.get(); }

// Created on first use, by the registered factory if there is one. During finalization an existing
// controller is still returned, but a missing one is not created, so the result can be null.
TzqBarDesignController* SharedDesignController() {
  TUnitState& s = State();
  if (!s.DesignController && !s.Finalized)
    s.DesignController.reset(s.DesignControllerFactory ? s.DesignControllerFactory() : new TzqBarDesignController);
  return s.DesignController.get();
}

void SetDesignControllerClass(TzqBarDesignController* (*AFactory)()) {
  TUnitState& s = State();
  // The same factory again keeps the current controller with its selection and internal items.
  if (s.DesignControllerFactory == AFactory) return;
  s.DesignControllerFactory = AFactory;
  // The old controller is destroyed here and the next SharedDesignController call builds the new
  // one, so a pointer to the controller must not be kept across this call.
  s.DesignController.reset();
}

TzqBarItemList* ItemClassRegistry() {
  TUnitState& s = State();
  if (!s.ItemClasses && !s.Finalized) s.ItemClasses = std::make_unique<TzqBarItemList>();
  return s.ItemClasses.get();
}

// Records which control class displays an item class and whether it is visible, and registers the
// class with the framework too. After finalization has begun without a registry it does nothing.
void RegisterBarItemClass(TClass AItemClass, TClass AItemControlClass, bool AVisible) {
  TzqBarItemList* registry = ItemClassRegistry();
  if (!registry) return;
  auto* record = new TRegItemRecord;
  record->FItemClass = AItemClass;
  record->FItemControlClass = AItemControlClass;
  record->FVisible = AVisible;
  registry->Add(record);
  RegisterClass(AItemClass);
}

void UnregisterBarItemClass(TClass AItemClass) {
  // Reads the state directly, because ItemClassRegistry would create a registry just to search it.
  TzqBarItemList* registry = State().ItemClasses.get();
  for (Integer i = 0; registry && i < registry->Count(); ++i)
    if (registry->GetItemClass(i) == AItemClass) {
      UnRegisterClass(AItemClass);
      delete registry->GetItem(i);
      registry->Delete(i);
      // Only the first matching record is removed; returning here also avoids going on with an
      // index the deletion has shifted.
      return;
    }
}

void AddLiveBarControl(TObject* ABarControl) {
  // Before StartServices and after StopServices there is no list, and registering is silently
  // skipped.
  if (State().LiveBarControls) State().LiveBarControls->Add(ABarControl);
}
void RemoveLiveBarControl(TObject* ABarControl) {
  if (State().LiveBarControls) State().LiveBarControls->Remove(ABarControl);
  // Done even without a list, so that the current control does not outlast its object.
  if (State().CurrentBarControl == ABarControl) State().CurrentBarControl = nullptr;
}
// Compares addresses without touching the object, so it can be asked about a pointer whose control
// may already be gone.
bool IsLiveBarControl(TObject* ABarControl) {
  return ABarControl && State().LiveBarControls && State().LiveBarControls->IndexOf(ABarControl) >= 0;
}
Integer LiveBarControlCount() { return State().LiveBarControls ? State().LiveBarControls->Count() : 0; }
TObject* CurrentBarControl() { return State().CurrentBarControl; }
void SetCurrentBarControl(TObject* ABarControl) { State().CurrentBarControl = ABarControl; }

void MarkManagerModified(TzqBarManager* AManager) {
  if (AManager) AManager->MarkModified();
}

// The caller owns the bitmap. The handler runs on later changes, as it is attached only after
// construction.
TBitmap* NewNotifyingBitmap(const TNotifyEvent& AHandler) {
  auto* bitmap = new TBitmap;
  bitmap->OnChange = AHandler;
  return bitmap;
}

bool IsFinalized() { return State().Finalized; }

// ---- class slots ----

void RegisterPainterClass(Integer APainterStyle, TClass APainterClass, TzqBarPainterFactory AFactory) {
  // The upper bound is inclusive, matching the array size in TUnitState; a style outside the range
  // is ignored.
  if (APainterStyle < 0 || APainterStyle > bmsUseLookAndFeel) return;
  State().Painters[APainterStyle] = {APainterClass, AFactory};
}
TClass PainterClassOf(Integer APainterStyle) {
  // Null for a style outside the range and also for one nothing was registered for.
  return APainterStyle >= 0 && APainterStyle <= bmsUseLookAndFeel ? State().Painters[APainterStyle].Class : nullptr;
}
TzqBarPainterFactory PainterFactoryOf(Integer APainterStyle) {
  return APainterStyle >= 0 && APainterStyle <= bmsUseLookAndFeel ? State().Painters[APainterStyle].Factory : nullptr;
}
void SetSkinPainterClass(TClass AClass, TzqBarPainterFactory AFactory) {
  RegisterPainterClass(bmsSkin, AClass, AFactory);
}

// Chooses between a full screen tip and a hint-like one. The full kind needs a repository that
// shows descriptions; otherwise only a single line of text and the shortcut are passed on. The
// result is null when the matching factory is not set.
TObject* CreateBarHintViewInfo(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut,
                               TzqScreenTip* AScreenTip, TzqBarPainter* APainter) {
  TzqScreenTipRepository* repository = AScreenTip ? AScreenTip->Repository() : nullptr;
  if (repository && repository->ShowDescription())
    return ScreenTipViewInfoFactory ? ScreenTipViewInfoFactory(AScreenTip, APainter, AHint, AShortCut) : nullptr;
  String hint = AHint;
  // A header replaces the hint only if the tip does not use the hint as its header and the header
  // has text.
  if (AScreenTip && !AScreenTip->UseHintAsHeader() && !AScreenTip->Header()->Text().empty())
    hint = AScreenTip->Header()->Text();
  return LikeHintScreenTipViewInfoFactory ? LikeHintScreenTipViewInfoFactory(ABarManager, APainter, hint, AShortCut,
                                                                             cxControls::ReadCursorPosition())
                                          : nullptr;
}

// ---- screen and shared drawing state ----

Integer ScreenColorDepth() { return State().ColorDepth; }

// Asks the screen's device context, which belongs to no window and is therefore released with a
// null window as well.
void ReadScreenColorDepth() {
  HDC dc = GetDC(nullptr);
  State().ColorDepth = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(nullptr, dc);
}

void SetScreenColorDepth(Integer ABitsPerPixel) { State().ColorDepth = ABitsPerPixel; }

HBRUSH PatternBrush() { return State().PatternBrush; }

// Builds an 8 by 8 checkerboard: (0, 0) gets the face colour, (1, 0) the highlight. The colours
// are read at this moment, so the brush has to be rebuilt when the system colours change.
void RebuildPatternBrush() {
  TUnitState& s = State();
  if (s.Finalized) return;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(8, 8);
  HDC dc = bitmap.Canvas()->Handle();
  COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, (x % 2) == (y % 2) ? face : highlight);
  // The old handle goes first, or each rebuild would leak a brush. A caller must not hold on to
  // the result of PatternBrush across a rebuild.
  if (s.PatternBrush) DeleteObject(s.PatternBrush);
  // GDI brushes do not depend on the source bitmap afterwards, so the local bitmap may be freed on
  // return.
  s.PatternBrush = CreatePatternBrush(bitmap.Handle());
}

void PlayMenuSound(TzqBarMenuSoundKind AKind) {
  if (!MenuSoundsEnabled) return;
  // Any other kind gives a null alias, which makes PlaySound stop the sound that is playing;
  // StopMenuSound relies on that.
  const char16_t* alias = AKind == msMenuPopup ? u"MenuPopup" : AKind == msMenuCommand ? u"MenuCommand" : nullptr;
  // Returns without waiting for the sound, and SND_NODEFAULT keeps Windows from playing its
  // default sound when the alias has none.
  PlaySound(reinterpret_cast<LPCWSTR>(alias), 0, SND_ALIAS | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC);
}

void StopMenuSound() { PlayMenuSound(msNoSound); }

TColor NearestScreenColor(TColor AColor) {
  HDC dc = GetDC(nullptr);
  // ColorToRGB comes first, because GDI needs a real colour and not a system colour index.
  COLORREF c = GetNearestColor(dc, ColorToRGB(AColor));
  ReleaseDC(nullptr, dc);
  return TColor(c);
}

namespace {
constexpr int ThemeFillColorProp = 3802;  // TMT_FILLCOLOR
}  // namespace

// Loads the library for the length of the check only; the FreeLibrary call balances the reference
// count that LoadLibrary raised.
bool HasThemeEntry(const char* AName) {
  HMODULE ux = LoadLibrary(u"uxtheme.dll");
  bool has = ux && GetProcAddress(ux, AName);
  if (ux) FreeLibrary(ux);
  return has;
}

// Falls back to the button face colour when there is no theme, no such entry point, or the call
// returns anything but 0, the success code.
TColor ToolbarThemeFillColor() {
  HTHEME theme = zqThemeManager::GetThemeHandle(totToolBar);
  COLORREF c = 0;
  // A theme library without the colour entry has no colour to give.
  if (theme && HasThemeEntry("GetThemeColor") && zqUxTheme::CallGetThemeColor(theme, 0, 0, ThemeFillColorProp, &c) == 0)
    return TColor(c);
  return clBtnFace;
}

namespace {
NONCLIENTMETRICSW NcMetrics() {
  NONCLIENTMETRICSW m{};
  // Windows reads cbSize to tell which version of the structure it was handed, so it has to be set
  // before the call.
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  return m;
}
}  // namespace

// The caller owns the new font. It starts from the system's small caption font, and AFont is read
// only when AUseSystemFont is false.
TFont* MakeBarCaptionFont(TFont* AFont, bool AUseSystemFont) {
  NONCLIENTMETRICSW m = NcMetrics();
  auto* font = new TFont;
  font->SetHandle(CreateFontIndirect(&m.lfSmCaptionFont));
  if (!AUseSystemFont) {
    // Raises small heights to 11 and keeps the sign, which tells character height from cell
    // height: -9 becomes -11 and 8 becomes 11, while -13 stays.
    if (font->Height() > -11 && font->Height() < 11) font->SetHeight(font->Height() < 0 ? -11 : 11);
    font->SetName(AFont->Name());
  }
  return font;
}

// Copies AFont and, when scaled, replaces only its height with that of the system's icon title
// font.
void MakeEditFont(TFont* AEditFont, TFont* AFont, bool AScaled) {
  AEditFont->Assign(AFont);
  if (!AScaled) return;
  LOGFONTW iconTitle{};
  SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(iconTitle), &iconTitle, 0);
  // Negative heights mean character height, so a larger font has a smaller number: -16 stays as it
  // is, while -9, like zero or a positive value, becomes -11.
  Integer height = iconTitle.lfHeight;
  // At least 11 pixels high.
  if (height > -11) height = -11;
  AEditFont->SetHeight(height);
}

// ---- windows, controls, forms and managers ----

TzqBarManager* ManagerOfOwner(TComponent* AComponent) {
  if (!AComponent) return nullptr;
  // A manager stands for itself. Otherwise only a direct owner counts, and the first manager in
  // the list wins if one owner has several.
  if (auto* m = dynamic_cast<TzqBarManager*>(AComponent)) return m;
  TzqBarManagerList* list = BarManagerList();
  for (Integer i = 0; list && i < list->Count(); ++i)
    if (list->GetBarManager(i)->TComponent::Owner() == AComponent) return list->GetBarManager(i);
  return nullptr;
}

TzqBarManager* ManagerByWindow(HWND AWnd) { return AWnd ? ManagerOfOwner(FindControl(AWnd)) : nullptr; }

// The search starts with the component itself, so a windowed control is its own answer.
TWinControl* WinControlOwnerOf(TComponent* AComponent) {
  for (TComponent* c = AComponent; c; c = c->Owner())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  return nullptr;
}

// Starts at the parent, so the control of AWnd itself is not returned. Windows without a framework
// control are stepped over, and the climb ends at the first window that is no child.
TWinControl* FrameworkControlAboveChild(HWND AWnd) {
  for (HWND w = AWnd; w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD);) {
    w = GetParent(w);
    if (TWinControl* c = w ? FindControl(w) : nullptr) return c;
  }
  return nullptr;
}

// Looks from the inside out, so the nearest enclosing manager wins. The climb follows window
// handles, and a component whose control has no window yet gives null.
TzqBarManager* ManagerAboveComponent(TComponent* AComponent) {
  TWinControl* control = WinControlOwnerOf(AComponent);
  if (!control || !control->HandleAllocated()) return nullptr;
  if (TzqBarManager* m = ManagerOfOwner(control)) return m;
  for (TWinControl* c = FrameworkControlAboveChild(control->Handle()); c;
       c = c->HandleAllocated() ? FrameworkControlAboveChild(c->Handle()) : nullptr)
    if (TzqBarManager* m = ManagerOfOwner(c)) return m;
  return nullptr;
}

// Unlike FrameworkControlAboveChild, it tests AWnd itself first and does not stop at windows
// without the child style.
TWinControl* FrameworkControlAtWindow(HWND AWnd) {
  for (HWND w = AWnd; w; w = GetParent(w))
    if (TWinControl* c = FindControl(w)) return c;
  return nullptr;
}

// Follows parents and owners upwards from AWnd. A window does not count as owned by itself.
bool IsWindowOwnedBy(HWND AWnd, HWND AOther) {
  if (!AWnd || !AOther) return false;
  // An owned window with a caption has no parent: its owner counts as well.
  auto up = [](HWND w) {
    HWND parent = GetParent(w);
    return parent ? parent : GetWindow(w, GW_OWNER);
  };
  for (HWND w = up(AWnd); w; w = up(w))
    if (w == AOther) return true;
  return false;
}

// Climbs from the control's window to the first window that is no child, keeping the last form
// met. For a control in form B embedded in form A, fkNearest gives B; the other kinds go on to A,
// except that fkMaster stops at an MDI child.
TCustomForm* FindFormOfControl(TWinControl* AControl, TzqBarFormKind AKind) {
  if (!AControl || !AControl->HandleAllocated()) return nullptr;
  TCustomForm* result = nullptr;
  for (HWND w = AControl->Handle(); w; w = GetParent(w)) {
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(w))) {
      result = form;
      if (AKind == fkNearest) break;
      if (AKind == fkMaster && form->FormStyle() == fsMDIChild) break;
    }
    // Beyond a window that is no child, GetParent would return its owner, and the search would
    // leave the control's own window tree.
    if (!(GetWindowLong(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return result;
}

TCustomForm* FormOfComponent(TComponent* AComponent) {
  TWinControl* control = WinControlOwnerOf(AComponent);
  return control ? GetParentForm(control, false) : nullptr;
}

// The window search comes first. The fallback knows only top-level or not, so fkNearest and
// fkMaster get the same answer there.
TCustomForm* FormOfManager(TzqBarManager* AManager, TzqBarFormKind AKind) {
  if (!AManager || !AManager->Owner()) return nullptr;
  if (TCustomForm* f = FindFormOfControl(AManager->Owner(), AKind)) return f;
  // Without a window the owner chain of controls tells.
  return GetParentForm(AManager->Owner(), AKind == fkTopLevel);
}

// True for the owner's window and those enclosing it, up to and including the first one that is no
// child.
bool IsManagerWindow(TzqBarManager* AManager, HWND AWnd) {
  TWinControl* owner = AManager ? AManager->Owner() : nullptr;
  if (!owner || !owner->HandleAllocated() || !AWnd) return false;
  for (HWND w = owner->Handle(); w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (w == AWnd) return true;
  return false;
}

// A control without a window of its own is drawn on its parent's, so the parent stands in for it.
TWinControl* WindowControlOf(TControl* AControl) {
  if (!AControl) return nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) return w;
  return AControl->Parent();
}

// IsChild covers descendants at any depth but not the window itself, hence the separate
// comparison.
bool IsWindowInControl(TWinControl* AControl, HWND AWnd) {
  return AControl && AControl->HandleAllocated() && AWnd &&
         (AWnd == AControl->Handle() || IsChild(AControl->Handle(), AWnd));
}

bool ContainsControl(TControl* AContainer, TControl* AControl) {
  if (!AContainer || !AControl) return false;
  auto* container = dynamic_cast<TWinControl*>(AContainer);
  TWinControl* control = WindowControlOf(AControl);
  // Window handles decide when both exist, which also finds controls nested through foreign
  // windows. Before the handles are created the Parent chain is used, and there a control contains
  // itself too.
  if (container && control && container->HandleAllocated() && control->HandleAllocated())
    return IsWindowInControl(container, control->Handle());
  for (TControl* c = AControl; c; c = c->Parent())
    if (c == AContainer) return true;
  return false;
}

bool IsControlInManagerOwner(TzqBarManager* AManager, TControl* AControl) {
  return AManager && ContainsControl(AManager->Owner(), AControl);
}

// Tests AWnd and the windows enclosing it, not its children: focus in an edit inside AWnd does not
// count.
bool IsFocusInWindowChain(HWND AWnd) {
  for (HWND w = AWnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (GetFocus() == w) return true;
  return false;
}

TCustomForm* KeyboardTargetForm() {
  HWND active = GetActiveWindow();
  // A disabled active window, such as a form behind a modal dialog, takes no keys.
  if (!active || !IsWindowEnabled(active)) return nullptr;
  auto* form = dynamic_cast<TCustomForm*>(FindControl(active));
  // Keys of an MDI main form belong to the document the user works in.
  if (form && form->FormStyle() == fsMDIForm && form->HandleAllocated())
    if (auto* child = dynamic_cast<TCustomForm*>(FindControl(ActiveMDIChildOf(form->Handle())))) return child;
  return form;
}

// Searches the direct children for the MDI client window and asks it for its active child. The
// result is null when the form has no client window or no document is open.
HWND ActiveMDIChildOf(HWND AMDIForm) {
  for (HWND child = AMDIForm ? GetWindow(AMDIForm, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
    char16_t name[32] = {};
    GetClassName(child, name, 32);
    if (CompareText(name, u"MDICLIENT") == 0) return reinterpret_cast<HWND>(SendMessage(child, WM_MDIGETACTIVE, 0, 0));
  }
  return nullptr;
}

TClass BarControlClassOf(TzqBar* ABar) {
  if (!ABar) return nullptr;
  // A control that already exists is asked for its real class; the toolbar's own choice applies
  // only until then.
  if (TzqBarControl* control = ABar->BarControl()) return control->ClassType();
  return ABar->GetControlClass();
}

void CancelActiveFormModes() {
  if (auto* form = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()))) form->Perform(CM_CANCELMODE, 0, 0);
}

// Climbs to the top-level window, because a child window cannot be activated itself.
void ActivateOwningTopWindow(HWND AWnd) {
  HWND top = AWnd;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  if (top) SetActiveWindow(top);
}

bool IsForeignProcessWindow(HWND AWnd) {
  // No window counts as foreign, so callers need no null check of their own.
  if (!AWnd) return true;
  DWORD process = 0;
  GetWindowThreadProcessId(AWnd, &process);
  return process != DWORD(getpid());
}

// The object selected last is the active one, and the others in the selection are reported as
// inactive.
TzqBarSelectionStatus SelectionStatusOf(TObject* AObject) {
  TzqBarDesignController* controller = SharedDesignController();
  if (!controller || !AObject || !controller->IsSelected(AObject)) return ssUnselected;
  return controller->LastSelectedObject() == AObject ? ssActiveSelected : ssInactiveSelected;
}

TObject* SelectableInstance(IzqBarSelectableItem* AItem) { return AItem ? AItem->SelfObject() : nullptr; }
bool SupportsSelectableItem(TObject* AObject) { return dynamic_cast<IzqBarSelectableItem*>(AObject) != nullptr; }
IzqBarSelectableItem* AsSelectableItem(TObject* AObject) { return dynamic_cast<IzqBarSelectableItem*>(AObject); }

void RemoveNonSelectableItems(TList* AList) {
  // Backwards, so that deleting an entry does not shift those still to be tested.
  for (Integer i = AList->Count() - 1; i >= 0; --i)
    if (!SupportsSelectableItem(static_cast<TObject*>(AList->Items(i)))) AList->Delete(i);
}

// Loading an inherited component without reading its stream at the moment; the three flags have to
// be tested together.
bool IsComparingWithAncestor(TComponent* AComponent) {
  TComponentState s = AComponent->ComponentState();
  return s.Contains(csLoading) && s.Contains(csAncestor) && !s.Contains(csReading);
}

// ---- messages, timers, input ----

void DispatchPendingMouseMessages() {
  MSG msg;
  // Only looks for a message, and GetMessage then removes it. That way a quit request can be told
  // apart from an ordinary mouse message.
  while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, 0x20E, PM_NOREMOVE)) {
    if (!GetMessage(&msg, nullptr, WM_MOUSEFIRST, 0x20E)) {
      // GetMessage delivers WM_QUIT whatever the filter and takes it off the queue, so it is
      // posted again with its exit code for the main loop.
      PostQuitMessage(int(msg.wParam));
      return;
    }
    DispatchMessage(&msg);
  }
}

void DispatchPendingPaintMessages() {
  // Removing WM_PAINT from the queue does not clear it: Windows generates it as long as a window
  // has an invalid area. The loop therefore ends only if the paint handlers validate their
  // windows.
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
}

void DropPendingChars(HWND AWnd) {
  MSG msg;
  // The empty body is intended: fetching the message with PM_REMOVE is what discards it.
  while (PeekMessage(&msg, AWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

// Covers presses and double clicks of the left, right and middle buttons, inside and outside the
// client area. Releases and moves are not presses.
bool IsButtonPressMessage(UINT AMessage) {
  switch (AMessage) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

bool IsMouseButtonDown(Integer AButton, Integer ASwappedButton) {
  // GetAsyncKeyState reports the physical buttons, so with swapped buttons the other key code has
  // to be asked for the same logical button.
  Integer button = GetSystemMetrics(SM_SWAPBUTTON) ? ASwappedButton : AButton;
  // The top bit says the button is down, and it makes the signed result negative.
  return GetAsyncKeyState(button) < 0;
}
bool IsLeftButtonDown() { return IsMouseButtonDown(VK_LBUTTON, VK_RBUTTON); }
bool IsRightButtonDown() { return IsMouseButtonDown(VK_RBUTTON, VK_LBUTTON); }

// Shift and Ctrl are read from the keyboard state, Alt from bit 29 of the message's key data. Key
// 0 gives 0, no shortcut, whatever modifiers are held.
TShortCut ShortCutFromKeyData(Word AKey, LPARAM AKeyData) {
  if (AKey == 0) return 0;
  TShortCut result = AKey;
  if (GetKeyState(VK_SHIFT) < 0) result += scShift;
  if (GetKeyState(VK_CONTROL) < 0) result += scCtrl;
  if (AKeyData & (LPARAM(1) << 29)) result += scAlt;
  return result;
}

bool KillTimerAndClearId(HWND AWnd, UINT_PTR& ATimerId) {
  // The id is kept when the timer could not be killed, so the caller can still see it as running.
  if (ATimerId == 0 || !KillTimer(AWnd, ATimerId)) return false;
  ATimerId = 0;
  return true;
}

// With ADestroy false the window is left alone and only the handle is forgotten.
void DestroyWindowAndClear(HWND& AWnd, bool ADestroy) {
  if (!AWnd) return;
  if (ADestroy) DestroyWindow(AWnd);
  AWnd = nullptr;
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing.
void FreeObjectLink(TcxObjectLink*& ALink) {
  if (ALink) DestroyObjectLink(ALink);
  ALink = nullptr;
}

// Returns 0 when there is no application object, which is none of the button codes a message box
// returns.
Integer MessageBoxWithAppTitle(const String& AText, Integer AFlags) {
  return Application ? Application->MessageBox(AText, Application->Title(), AFlags) : 0;
}

// ---- text ----

Integer AcceleratorCharPosition(String& AText, bool ARemoveMarks) {
  // Finds the 1-based position of the accelerator character, 0 when there is none; the last mark
  // wins. With marks kept the position counts them: "&File" gives 2. With marks removed the text
  // becomes "File" and the result is 1.
  Integer result = 0;
  size_t i = 0;
  // The last character is never a marker.
  while (i + 1 < AText.size()) {
    if (AText[i] != u'&') {
      ++i;
      continue;
    }
    if (ARemoveMarks) {
      AText.erase(i, 1);
      // After the erase, index i holds the character behind the mark. A second ampersand there is
      // a literal one: "A&&B" becomes "A&B" with result 0, and the step past it keeps it from
      // being read as a mark.
      if (AText[i] != u'&') result = Integer(i) + 1;
      ++i;
    } else {
      if (AText[i + 1] != u'&') result = Integer(i) + 2;
      // Skips the pair as a whole, so the second half of a doubled ampersand does not start a new
      // mark.
      i += 2;
    }
  }
  return result;
}

Integer AcceleratorCharPosition(const String& AText) {
  // The other overload takes a reference it may edit, so it works on a copy. The position refers
  // to the text with its marks.
  String copy = AText;
  return AcceleratorCharPosition(copy, false);
}

String ShortCutHintSuffix(TShortCut AShortCut) {
  String text = ShortCutToText(AShortCut);
  // A shortcut without a text adds nothing, so a hint does not end in empty brackets.
  return text.empty() ? String() : u" (" + text + u")";
}

// Turns doubled ampersands into one and drops single ones, including one at the very end: "Save &&
// &Exit" becomes "Save & Exit".
String RemoveAcceleratorMarks(const String& ACaption) {
  String result;
  for (size_t i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] == u'&') {
      if (i + 1 < ACaption.size() && ACaption[i + 1] == u'&') result += u'&', ++i;
      continue;
    }
    result += ACaption[i];
  }
  return result;
}

std::vector<String> EnumNamesToStringArray(const TEnumInfo* AEnum) {
  std::vector<String> names;
  // A null AEnum gives an empty list.
  for (Integer i = 0; AEnum && i < AEnum->Count; ++i) names.push_back(AEnum->Names[i]);
  return names;
}

std::vector<String> SetElementNamesToStringArray(const TEnumInfo* AElementEnum) {
  return EnumNamesToStringArray(AElementEnum);
}

String SectionDelimiter(Integer AStoringKind) { return AStoringKind == skReg ? u"\\" : u"."; }

TzqBarItemVisible VisibleToItemVisible(bool AVisible) { return AVisible ? ivAlways : ivNever; }

// ---- view levels ----

TzqBarItemViewLevel FirstViewLevel(TzqBarItemViewLevels ALevels) {
  // Tried from the largest form to the smallest; an empty set gives ivlDefault.
  for (auto l : {ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly})
    if (ALevels.Contains(l)) return l;
  return ivlDefault;
}

TzqBarItemViewLevel LastViewLevel(TzqBarItemViewLevels ALevels) {
  for (auto l : {ivlControlOnly, ivlSmallIcon, ivlSmallIconWithText, ivlLargeIconWithText})
    if (ALevels.Contains(l)) return l;
  // Unlike FirstViewLevel, an empty set gives 255 here and not ivlDefault, so a caller has to test
  // for that value.
  return TzqBarItemViewLevel(255);
}

// Walks the enum values above ALevel, so it depends on their declared order with ivlControlOnly as
// the last one tried. ivlDefault means there is no further level.
TzqBarItemViewLevel NextViewLevel(TzqBarItemViewLevels ALevels, TzqBarItemViewLevel ALevel) {
  for (Integer l = Integer(ALevel) + 1; l <= Integer(ivlControlOnly); ++l)
    if (ALevels.Contains(TzqBarItemViewLevel(l))) return TzqBarItemViewLevel(l);
  return ivlDefault;
}

// ---- the unit's own state ----

void StartServices() {
  TUnitState& s = State();
  // Cleared first, because RebuildPatternBrush returns at once while the flag is set.
  s.Finalized = false;
  s.Managers = std::make_unique<TzqBarManagerList>();
  ReadScreenColorDepth();
  RebuildPatternBrush();
  s.LiveBarControls = std::make_unique<TzqObjectList>();
}

// From here on the shared controller and the item registry are no longer created on demand, though
// those that exist stay available until StopServices.
void BeginFinalization() { State().Finalized = true; }

void StopServices() {
  TUnitState& s = State();
  // Bar controls destroyed after this point find no list, and RemoveLiveBarControl skips it.
  s.LiveBarControls.reset();
  s.CurrentBarControl = nullptr;
  s.ItemClasses.reset();
  // reset stores null before it deletes, so a SharedDesignController call made during the
  // destruction would build a new controller if BeginFinalization had not run. The manager list is
  // kept until the controller has gone.
  s.DesignController.reset();
  if (s.PatternBrush) DeleteObject(s.PatternBrush);
  s.PatternBrush = nullptr;
  s.Managers.reset();
}

}  // namespace zqBar
