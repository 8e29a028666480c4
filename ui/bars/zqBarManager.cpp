/*
 * The bar manager ties one owner window to its toolbars, items, categories, groups, docks and
 * popup menus, and it supplies their shared fonts, brushes, image lists and painter. Changes to
 * look, fonts or images arrive through change handlers, which refresh the derived resources first
 * and then the docks and toolbars. Layout work is bracketed by BeginUpdate and EndUpdate, a
 * counted lock whose last release rebuilds and redraws. After streaming, Loaded resolves links,
 * applies the stored layout and the values parked while reading. MarkModified is the common gate
 * for reporting changes and stays silent while loading or destroying.
 */
#include "ui/bars/zqBarManager.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/IniFiles.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinShell.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarActivation.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLayoutStore.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"

namespace {
// The names stand for enum values by position, so their order has to follow the enum. bmsSkin,
// which GetPainterStyle can answer, has no name in this list.
const char16_t* const StyleNames[] = {u"bmsStandard", u"bmsEnhanced", u"bmsFlat",
                                      u"bmsXP",       u"bmsOffice11", u"bmsUseLookAndFeel"};
const char16_t* const AnimationNames[] = {u"maNone", u"maRandom", u"maUnfold", u"maSlide", u"maFade"};
const char16_t* const DockingStyleNames[] = {u"dsNone", u"dsLeft", u"dsTop", u"dsRight", u"dsBottom"};
}  // namespace

// The last number is the length of the name array (6, 5 and 5) and has to change together with it.
const TEnumInfo BarManagerStyleInfo{u"TzqBarManagerStyle", StyleNames, 6};
const TEnumInfo BarMenuAnimationsInfo{u"TzqBarMenuAnimations", AnimationNames, 5};
const TEnumInfo BarDockingStyleInfo{u"TzqBarDockingStyle", DockingStyleNames, 5};

// ---- TzqBarManagerList --------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarManagerList, TzqObjectList)

TzqBarManagerList::~TzqBarManagerList() { zqBar::ReleaseManagerHooks(); }

TzqBarManager* TzqBarManagerList::GetBarManager(Integer AIndex) const {
  return static_cast<TzqBarManager*>(Items(AIndex));
}

TzqBarManager* TzqBarManagerList::CustomizingBarManager() const {
  // The first match in list order wins. Managers in design mode are skipped, so a form open in a
  // designer does not stop a running manager from entering customizing.
  for (Integer i = 0; i < Count(); ++i)
    if (GetBarManager(i)->IsCustomizing() && !GetBarManager(i)->Designing()) return GetBarManager(i);
  return nullptr;
}

TzqBarManager* TzqBarManagerList::NextActive(TzqBarManager* ABarManager, bool AGoForward) const {
  // Walks the manager list as a ring, starting beside ABarManager, and answers the next manager on
  // the same top-level form. When there is no other one, ABarManager itself comes back, so a
  // caller sees "nothing to move to" as an unchanged result.
  TCustomForm* form = ABarManager ? zqBar::FormOfManager(ABarManager, fkTopLevel) : nullptr;
  auto sameForm = [&](TzqBarManager* m) {
    if (!form || !m->Owner()) return false;
    TCustomForm* top = zqBar::FormOfManager(m, fkTopLevel);
    if (top != form) return false;
    // Of the MDI children only the active one counts.
    TCustomForm* master = zqBar::FormOfManager(m, fkMaster);
    // A manager directly on the top-level form, or on a form that is no MDI child, counts at once.
    // For an MDI child both windows must exist, because the active child is found by comparing
    // handles.
    if (!master || master->FormStyle() != fsMDIChild) return true;
    return master->HandleAllocated() && form->HandleAllocated() &&
           zqBar::ActiveMDIChildOf(form->Handle()) == master->Handle();
  };
  Integer start = IndexOf(ABarManager);
  // A manager that is not in the list (IndexOf gives -1), a null one, or one whose own form does
  // not qualify is handed back without a search.
  if (start < 0 || !sameForm(ABarManager)) return ABarManager;
  for (Integer step = 1; step < Count(); ++step) {
    // Count() is added before the remainder is taken because % of a negative number is negative in
    // C++. With 3 managers, start 0 and going back, step 1 gives (0 - 1 + 3) % 3 = 2. Steps end at
    // Count() - 1, so the start is not visited again.
    Integer i = AGoForward ? (start + step) % Count() : (start - step + Count()) % Count();
    if (sameForm(GetBarManager(i))) return GetBarManager(i);
  }
  return ABarManager;
}

// ---- published properties ----------------------------------------------------------------------

namespace {
// While the dock colour is automatic it follows the owner, so there is nothing to store. Storing
// it would also do harm: SetDockColor switches the automatic mode off when the value is read back.
bool DockColorStored(TObject* o) { return !static_cast<TzqBarManager*>(o)->AutoDockColor(); }
// For the image properties that merely forward to FImageOptions. ImageOptions is published itself,
// so their values belong to the stream under that name and would otherwise be written twice.
bool NeverStored(TObject*) { return false; }
// The system font is the system's, not the form's.
bool FontStored(TObject* o) { return !static_cast<TzqBarManager*>(o)->UseSystemFont(); }
// Style is declared without a default, so this test alone decides whether it is written:
// everything except bmsUseLookAndFeel is.
bool StyleStored(TObject* o) { return static_cast<TzqBarManager*>(o)->Style() != bmsUseLookAndFeel; }

// The defaults in this table have to agree with the values a new manager starts with, since the
// streaming system leaves out a property that equals its default. A changed initial value
// therefore needs a change here too.
const TPropInfo ManagerProps[] = {
    QV_PROP_BOOL(TzqBarManager, AllowCallFromAnotherForm, false),
    QV_PROP_BOOL(TzqBarManager, AllowReset, true),
    QV_PROP_BOOL(TzqBarManager, AlwaysMerge, false),
    QV_PROP_BOOL(TzqBarManager, AlwaysSaveText, false),
    QV_PROP_BOOL(TzqBarManager, AutoAlignBars, false),
    QV_PROP_BOOL(TzqBarManager, AutoDockColor, true),
    QV_PROP_BOOL(TzqBarManager, AutoHideEmptyBars, false),
    QV_PROP_BOOL(TzqBarManager, Scaled, true),
    QV_PROP_CLASS(TzqBarManager, Font, TFont).WithStored(&FontStored),
    QV_PROP_CLASS(TzqBarManager, Backgrounds, TzqBarBackgrounds),
    QV_PROP_INT(TzqBarManager, ButtonArrowWidth, 11),
    QV_PROP_BOOL(TzqBarManager, CanCustomize, true),
    QV_PROP_CLASS(TzqBarManager, Categories, TStrings),
    QV_PROP_INT(TzqBarManager, DockColor, clBtnFace).WithIdents(ColorIdentMap()).WithStored(&DockColorStored),
    QV_PROP_BOOL(TzqBarManager, FlatCloseButton, false),
    QV_PROP_CLASS(TzqBarManager, HelpButtonGlyph, TBitmap),
    QV_PROP_INT(TzqBarManager, HelpContext, 0),
    QV_PROP_BOOL(TzqBarManager, HideFloatingBarsWhenInactive, true),
    QV_PROP_CLASS(TzqBarManager, ImageOptions, TzqBarImageOptions),
    QV_PROP_CLASS(TzqBarManager, DisabledImages, TCustomImageList).WithStored(&NeverStored),
    QV_PROP_CLASS(TzqBarManager, DisabledLargeImages, TCustomImageList).WithStored(&NeverStored),
    QV_PROP_CLASS(TzqBarManager, HotImages, TCustomImageList).WithStored(&NeverStored),
    QV_PROP_CLASS(TzqBarManager, Images, TCustomImageList).WithStored(&NeverStored),
    QV_PROP_CLASS(TzqBarManager, LargeImages, TCustomImageList).WithStored(&NeverStored),
    QV_PROP_INT(TzqBarManager, ImageListBkColor, clFuchsia).WithIdents(ColorIdentMap()).WithStored(&NeverStored),
    QV_PROP_BOOL(TzqBarManager, LargeIcons, false).WithStored(&NeverStored),
    QV_PROP_BOOL(TzqBarManager, MakeDisabledImagesFaded, false).WithStored(&NeverStored),
    QV_PROP_BOOL(TzqBarManager, StretchGlyphs, true).WithStored(&NeverStored),
    QV_PROP_BOOL(TzqBarManager, UseLargeImagesForLargeIcons, false).WithStored(&NeverStored),
    QV_PROP_STR(TzqBarManager, IniFileName),
    QV_PROP_INT(TzqBarManager, LargeButtonArrowWidth, 13),
    QV_PROP_CLASS(TzqBarManager, LookAndFeel, TcxLookAndFeel),
    QV_PROP_ENUM(TzqBarManager, MenuAnimations, &BarMenuAnimationsInfo, maNone),
    QV_PROP_BOOL(TzqBarManager, MenusShowRecentItemsFirst, true),
    QV_PROP_INT(TzqBarManager, MostRecentItemsPercents, 95),
    QV_PROP_SET(TzqBarManager, NotDocking, &BarDockingStyleInfo, 0),
    QV_PROP_CLASS(TzqBarManager, PopupMenuLinks, TzqBarPopupMenuLinks),
    QV_PROP_STR(TzqBarManager, RegistryPath),
    QV_PROP_BOOL(TzqBarManager, ShowCloseButton, false),
    QV_PROP_BOOL(TzqBarManager, ShowFullMenusAfterDelay, true),
    QV_PROP_BOOL(TzqBarManager, ShowHelpButton, false),
    QV_PROP_BOOL(TzqBarManager, ShowHint, true),
    QV_PROP_BOOL(TzqBarManager, ShowHintForDisabledItems, true),
    QV_PROP_BOOL(TzqBarManager, ShowShortCutInHint, false),
    QV_PROP_BOOL(TzqBarManager, StoreInIniFile, false),
    QV_PROP_BOOL(TzqBarManager, StoreInRegistry, false),
    QV_PROP_ENUM(TzqBarManager, Style, &BarManagerStyleInfo, bmsUseLookAndFeel).NoDefault().WithStored(&StyleStored),
    QV_PROP_BOOL(TzqBarManager, SunkenBorder, false),
    QV_PROP_BOOL(TzqBarManager, UseBarHintWindow, true),
    QV_PROP_BOOL(TzqBarManager, UseF10ForMenu, true),
    QV_PROP_BOOL(TzqBarManager, UseFullReset, false),
    QV_PROP_BOOL(TzqBarManager, UseSystemFont, true),
    QV_PROP_INT(TzqBarManager, WaitForDockingTime, 21),
    QV_PROP_EVENT(TzqBarManager, OnBarAdd),
    QV_PROP_EVENT(TzqBarManager, OnBarAfterReset),
    QV_PROP_EVENT(TzqBarManager, OnBarBeforeReset),
    QV_PROP_EVENT(TzqBarManager, OnBarClose),
    QV_PROP_EVENT(TzqBarManager, OnBarDelete),
    QV_PROP_EVENT(TzqBarManager, OnBarDockingStyleChange),
    QV_PROP_EVENT(TzqBarManager, OnBarVisibleChange),
    QV_PROP_EVENT(TzqBarManager, OnClickItem),
    QV_PROP_EVENT(TzqBarManager, OnCloseButtonClick),
    QV_PROP_EVENT(TzqBarManager, OnDocking),
    QV_PROP_EVENT(TzqBarManager, OnHelpButtonClick),
    QV_PROP_EVENT(TzqBarManager, OnHideCustomizingForm),
    QV_PROP_EVENT(TzqBarManager, OnItemLinkAdd),
    QV_PROP_EVENT(TzqBarManager, OnItemLinkChange),
    QV_PROP_EVENT(TzqBarManager, OnItemLinkDelete),
    QV_PROP_EVENT(TzqBarManager, OnMenuMerge),
    QV_PROP_EVENT(TzqBarManager, OnMerge),
    QV_PROP_EVENT(TzqBarManager, OnMergeItemLink),
    QV_PROP_EVENT(TzqBarManager, OnShowCustomizingForm),
    QV_PROP_EVENT(TzqBarManager, OnShowCustomizingPopup),
    QV_PROP_EVENT(TzqBarManager, OnShowToolbarsPopup),
};

// The owner a manager may take; raises the two owner errors.
TComponent* CheckedManagerOwner(TComponent* AOwner) {
  // Runs inside the base class initialiser, before a member of the manager exists, so a throw here
  // leaves nothing half built. Without an owner the application's main form is taken. If that is
  // missing as well, dynamic_cast of null gives null and the bad-owner error is raised. The second
  // check keeps it to one manager per owner.
  if (!AOwner && Application) AOwner = Application->MainForm();
  if (!dynamic_cast<TWinControl*>(AOwner)) throw EzqException(ResolveResourceString(&zqSBAR_BARMANAGERBADOWNER));
  if (zqBar::ManagerOfOwner(AOwner)) throw EzqException(ResolveResourceString(&zqSBAR_BARMANAGERMORETHANONE));
  return AOwner;
}

NONCLIENTMETRICSW NonClientMetrics() {
  NONCLIENTMETRICSW m{};
  // Windows reads cbSize to learn which version of the structure it is given, so it must be set
  // before the call. The other fields start at zero.
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  return m;
}

// The caller owns the brush and has to free it, which the manager does through DeleteBrush.
HBRUSH NearestSolidBrush(TColor AColor) { return CreateSolidBrush(zqBar::NearestScreenColor(AColor)); }

// The shares are rounded to the nearest channel value, as the system-colour
// mix of the other flat brushes rounds its shares.
TColor ScaleChannels(TColor AColor, Integer ANum, Integer ADen) {
  // ColorToRGB comes first because a system colour such as clBtnShadow is an index, not channel
  // values. MulDiv rounds to the nearest: a channel of 128 scaled by 8/10 is 102.4 and becomes
  // 102. ANum must not exceed ADen, or a bright channel would overflow its byte.
  COLORREF c = ColorToRGB(AColor);
  return TColor(RGB(BYTE(MulDiv(GetRValue(c), ANum, ADen)), BYTE(MulDiv(GetGValue(c), ANum, ADen)),
                    BYTE(MulDiv(GetBValue(c), ANum, ADen))));
}

TColor Lighten(TColor AColor, Integer APercent) {
  // Moves each channel by a share of its distance to white, so the result stays within a byte for
  // 0 to 100 percent. With 16 percent a channel of 240 gains MulDiv(15, 16, 100) = 2 and becomes
  // 242, while 255 stays 255.
  COLORREF c = ColorToRGB(AColor);
  auto up = [&](BYTE v) { return BYTE(v + MulDiv(255 - v, APercent, 100)); };
  return TColor(RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c))));
}

// Clearing the handle makes a second call do nothing, and it lets FlatToolbarsSelColor see that
// there is no brush to read.
void DeleteBrush(HBRUSH& ABrush) {
  if (ABrush) DeleteObject(ABrush);
  ABrush = nullptr;
}
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarManager, TComponent, ManagerProps)

// ---- life ----------------------------------------------------------------------------------------

TzqBarManager::TzqBarManager(TComponent* AOwner) : TComponent(CheckedManagerOwner(AOwner)) {
  zqBar::RegisterManagerHooks(this);
  if (!Designing()) EnsureHintWindow();
  FBackgrounds = std::make_unique<TzqBarBackgrounds>(this);
  // The look-and-feel must exist before RecreatePainter, which reads its kind and its skin
  // painter. Its change handler leads to StyleChanged, which returns at once while FLookAndFeel is
  // null.
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged([this](TcxLookAndFeel*, TcxLookAndFeelValues) { StyleChanged(); });
  RecreatePainter();
  FInternalItems = std::make_unique<TzqBarComponentList>();
  FItems = std::make_unique<TzqBarComponentList>();
  FCategories = std::make_unique<TzqBarManagerCategories>(this);
  // While a form is being loaded its categories come from the stream, so the default one is added
  // just for managers created otherwise. AddItem looks it up again by this same resource text.
  if (!IsLoading()) FCategories->Add(ResolveResourceString(&zqSBAR_DEFAULTCATEGORYNAME));
  FBars = std::make_unique<TzqBars>(this);
  FReadIniFileHandlers = std::make_unique<TcxEventHandlerCollection>();
  FWriteIniFileHandlers = std::make_unique<TcxEventHandlerCollection>();
  FMDIStateChangedHandlers = std::make_unique<TcxEventHandlerCollection>();
  FSystemFontChangedHandlers = std::make_unique<TcxEventHandlerCollection>();
  FBarCaptionFont = std::make_unique<TFont>();
  FEditFont = std::make_unique<TFont>();
  FFont = std::make_unique<TFont>();
  // FontChanged writes to the edit and caption fonts and calls the system font handlers. These are
  // created above this line because SetUseSystemFont(true) further down sets the font and so
  // triggers it.
  FFont->OnChange = TNotifyEvent(this, &TzqBarManager::FontChanged);
  FGroups = std::make_unique<TzqBarComponentList>();
  FOwnedObjects = std::make_unique<TComponentList>(true);
  FPopupMenuLinks = std::make_unique<TzqBarPopupMenuLinks>(this);
  FHelpButtonGlyph.reset(zqBar::NewNotifyingBitmap(TNotifyEvent(this, &TzqBarManager::HelpButtonGlyphChanged)));
  FThemeChangedNotificator = std::make_unique<TzqThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged([this] { StyleChanged(); });
  UpdateMostRecentlyUsedUseCount();
  SetUseSystemFont(true);
  // Comes after RecreatePainter, which finds out whether themes are available: the theme brush is
  // created on that answer.
  CreateBrushes();
  FDragInfo = std::make_unique<TzqBarDragInfo>(this);
  FImageOptions = std::make_unique<TzqBarImageOptions>(this);
  FImageOptions->FImagesChangeLink.OnChange = TNotifyEvent(this, &TzqBarManager::ImagesChanged);
  FImageOptions->FDisabledImagesChangeLink.OnChange = TNotifyEvent(this, &TzqBarManager::ImagesChanged);
  FImageOptions->FHotImagesChangeLink.OnChange = TNotifyEvent(this, &TzqBarManager::HotImagesChanged);
  FImageOptions->FLargeImagesChangeLink.OnChange = TNotifyEvent(this, &TzqBarManager::LargeImagesChanged);
  FImageOptions->FDisabledLargeImagesChangeLink.OnChange = TNotifyEvent(this, &TzqBarManager::LargeImagesChanged);
  FImageOptions->FOnImageOptionsChange = TNotifyEvent(this, &TzqBarManager::ImageOptionsChanged);
  FImageOptions->FOnLargeIconsChange = TNotifyEvent(this, &TzqBarManager::LargeIconsChanged);
  // Its first category made no change anybody asked for.
  FModified = false;
}

TzqBarManager::~TzqBarManager() {
  // Deleted alone, the manager saves nothing; going with its form, it saves unless a part of the form did.
  if (!ComponentState().Contains(csDestroying)) FLayoutSavedOnDestroy = true;
  SaveLayoutWithOwner();
  // Has to follow the csDestroying test above, which tells a manager deleted alone from one going
  // with its form. Once this call has set the flag, the two cases look the same.
  Destroying();
  zqBar::UnregisterManager(this);
  // Ends the tracking while the control still exists, since the toolbars are deleted further down.
  if (FMouseTrackingBarControl) StopMouseTracking(FMouseTrackingBarControl);
  zqBarHints::ManagerDestroying(this);
  // Before the image options and the look-and-feel go: leaving the state
  // makes the item controls anew, and they measure with both.
  Customizing(false);
  FImageOptions.reset();
  FLookAndFeel.reset();
  FThemeChangedNotificator.reset();
  ReleaseBrushes();
  // Popup menus belong to the manager and go with it, wherever they are owned.
  while (FPopupMenus.Count() > 0) delete PopupMenus(FPopupMenus.Count() - 1);
  FHelpButtonGlyph.reset();
  FOwnedObjects.reset();
  while (FGroups->Count() > 0) delete FGroups->Items(FGroups->Count() - 1);
  FFont.reset();
  FEditFont.reset();
  FBarCaptionFont.reset();
  // The toolbars go, then the internal docks with them.
  while (FBars->Count() > 0) delete FBars->Items(FBars->Count() - 1);
  // From here FBars is null. RemoveDockControl, called next for the docks that remain, tests for
  // that and skips its toolbar part.
  FBars.reset();
  while (FDockControls.Count() > 0) RemoveDockControl(GetDockControl(FDockControls.Count() - 1));
  // So do the design controller's internal items made for this manager (an open popup's).
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController()) {
    // The shared controller may outlive this manager, so it has to drop the items it made for it
    // and the manager itself. During program shutdown the controller is not asked for at all.
    controller->FreeInternalItemsOf(this);
    controller->RemoveObject(this);
  }
  // Items are owned by the form, but they belong to the manager and go with it.
  while (FInternalItems->Count() > 0) delete FInternalItems->Items(FInternalItems->Count() - 1);
  while (FItems->Count() > 0) delete FItems->Items(FItems->Count() - 1);
  FCategories.reset();
  FPopupMenuLinks.reset();
  FBackgrounds.reset();
  FPainter.reset();
}

void TzqBarManager::SetPopupMenuLinks(TzqBarPopupMenuLinks* Value) { FPopupMenuLinks->Assign(Value); }

TzqBarCustomPopupMenu* TzqBarManager::PopupMenus(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FPopupMenus.Count() ? static_cast<TzqBarCustomPopupMenu*>(FPopupMenus.Items(AIndex))
                                                     : nullptr;
}

void TzqBarManager::AddPopupMenu(TzqBarCustomPopupMenu* AMenu) {
  // A null menu or one already listed is ignored. A new one is given the current font at once,
  // because FontChanged reaches just the menus that are registered when the font changes.
  if (!AMenu || FPopupMenus.IndexOf(AMenu) >= 0) return;
  FPopupMenus.Add(AMenu);
  AMenu->ManagerFontChanged();
}

void TzqBarManager::RemovePopupMenu(TzqBarCustomPopupMenu* AMenu) { FPopupMenus.Remove(AMenu); }

// Hides TComponent::Owner with a version typed as a window control. Code that needs the plain
// component, for example to read its streaming state, names TComponent::Owner explicitly.
TWinControl* TzqBarManager::Owner() const { return dynamic_cast<TWinControl*>(TComponent::Owner()); }

TCustomForm* TzqBarManager::ParentForm() const { return Owner() ? GetParentForm(Owner(), false) : nullptr; }

TCustomForm* TzqBarManager::MasterForm() const {
  return zqBar::FormOfManager(const_cast<TzqBarManager*>(this), fkMaster);
}

TzqBarManager* TzqBarManager::ParentBarManager() const {
  // Climbs from the owner's window through the framework controls above it and answers the manager
  // of the nearest one that has a manager. The climb goes by window handles, so it ends with null
  // at the first control without a window, which includes the owner.
  TWinControl* owner = Owner();
  if (!owner || !owner->HandleAllocated()) return nullptr;
  for (TWinControl* c = zqBar::FrameworkControlAboveChild(owner->Handle()); c;
       c = c->HandleAllocated() ? zqBar::FrameworkControlAboveChild(c->Handle()) : nullptr)
    if (TzqBarManager* m = zqBar::ManagerOfOwner(c)) return m;
  return nullptr;
}

// ---- simple setters ------------------------------------------------------------------------------

void TzqBarManager::SetAutoAlignBars(bool Value) {
  if (FAutoAlignBars == Value) return;
  FAutoAlignBars = Value;
  if (!IsLoading()) {
    // Nothing happens between the two calls on purpose: releasing the lock realigns and redraws
    // the visible docks, and that is how the new setting takes effect. Inside an outer lock this
    // waits for the outer release.
    BeginUpdate();
    EndUpdate(true);
  }
}

void TzqBarManager::SetAutoDockColor(bool Value) {
  if (FAutoDockColor == Value) return;
  FAutoDockColor = Value;
  UpdateDockColors();
}

void TzqBarManager::SetAutoHideEmptyBars(bool Value) {
  if (FAutoHideEmptyBars == Value) return;
  FAutoHideEmptyBars = Value;
  // A toolbar hidden for want of commands stays as it is, but no longer comes back by itself.
  if (!Value && FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetInternallyHidden(false);
}

void TzqBarManager::SetSunkenBorder(bool Value) {
  if (FSunkenBorder == Value) return;
  FSunkenBorder = Value;
  // Nothing is refreshed while loading. LoadedSteps realigns the docks at its end.
  if (IsLoading()) return;
  for (Integer i = 0; i < DockControlCount(); ++i) GetDockControl(i)->RecreateFrames();
}

void TzqBarManager::UpdateDockColors() {
  if (IsLoading()) return;
  for (Integer i = 0; i < DockControlCount(); ++i) GetDockControl(i)->UpdateColor();
}

TColor TzqBarManager::DockColor() const {
  // In automatic mode the owner's present colour is answered, not a copy. The stored FDockColor is
  // the fallback when the owner is no window control.
  if (FAutoDockColor && Owner()) return Owner()->Color();
  return FDockColor;
}

void TzqBarManager::SetDockColor(TColor Value) {
  // Setting a colour ends the automatic mode, even when the value equals the present colour.
  FAutoDockColor = false;
  FDockColor = Value;
  UpdateDockColors();
}

void TzqBarManager::SetScaled(bool Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  // With the system font in use the font already comes from the system, so there is nothing to
  // adapt. A font of its own has just its height replaced, as ApplySystemFont does for a scaled
  // font.
  if (FScaled && !FUseSystemFont) ApplySystemFont();
}

void TzqBarManager::SetFont(TFont* Value) { FFont->Assign(Value); }

void TzqBarManager::SetBackgrounds(TzqBarBackgrounds* Value) { FBackgrounds->Assign(Value); }

void TzqBarManager::SetButtonArrowWidth(Integer Value) {
  // A width below 2 is ignored without an error and the previous one stays. The large variant
  // below keeps the same limit.
  if (Value > 1) FButtonArrowWidth = Value;
}

void TzqBarManager::SetLargeButtonArrowWidth(Integer Value) {
  if (Value >= 2) FLargeButtonArrowWidth = Value;
}

void TzqBarManager::SetWaitForDockingTime(Integer Value) {
  if (Value >= 0) FWaitForDockingTime = Value;
}

void TzqBarManager::SetCategories(TStrings* Value) { FCategories->Assign(Value); }

void TzqBarManager::SetHelpButtonGlyph(TBitmap* Value) {
  // The bitmap object is kept and just its content changes. Replacing the object would lose the
  // change handler that the constructor attached, and null therefore means "make it empty".
  if (Value)
    FHelpButtonGlyph->Assign(Value);
  else
    FHelpButtonGlyph->SetSize(0, 0);
}

void TzqBarManager::SetImageOptions(TzqBarImageOptions* Value) { FImageOptions->Assign(Value); }
TCustomImageList* TzqBarManager::DisabledImages() const { return FImageOptions->DisabledImages(); }
void TzqBarManager::SetDisabledImages(TCustomImageList* Value) { FImageOptions->SetDisabledImages(Value); }
TCustomImageList* TzqBarManager::DisabledLargeImages() const { return FImageOptions->DisabledLargeImages(); }
void TzqBarManager::SetDisabledLargeImages(TCustomImageList* Value) { FImageOptions->SetDisabledLargeImages(Value); }
TCustomImageList* TzqBarManager::HotImages() const { return FImageOptions->HotImages(); }
void TzqBarManager::SetHotImages(TCustomImageList* Value) { FImageOptions->SetHotImages(Value); }
// The one getter of this group that tolerates missing image options. They are created at the very
// end of the constructor and released early in the destructor, so a caller can ask for Images()
// outside that span.
TCustomImageList* TzqBarManager::Images() const { return FImageOptions ? FImageOptions->Images() : nullptr; }
void TzqBarManager::SetImages(TCustomImageList* Value) { FImageOptions->SetImages(Value); }
TCustomImageList* TzqBarManager::LargeImages() const { return FImageOptions->LargeImages(); }
void TzqBarManager::SetLargeImages(TCustomImageList* Value) { FImageOptions->SetLargeImages(Value); }
TColor TzqBarManager::ImageListBkColor() const { return FImageOptions->ImageListBkColor(); }
void TzqBarManager::SetImageListBkColor(TColor Value) { FImageOptions->SetImageListBkColor(Value); }
bool TzqBarManager::LargeIcons() const { return FImageOptions->LargeIcons(); }
void TzqBarManager::SetLargeIcons(bool Value) { FImageOptions->SetLargeIcons(Value); }
bool TzqBarManager::MakeDisabledImagesFaded() const { return FImageOptions->MakeDisabledImagesFaded(); }
void TzqBarManager::SetMakeDisabledImagesFaded(bool Value) { FImageOptions->SetMakeDisabledImagesFaded(Value); }
bool TzqBarManager::StretchGlyphs() const { return FImageOptions->StretchGlyphs(); }
void TzqBarManager::SetStretchGlyphs(bool Value) { FImageOptions->SetStretchGlyphs(Value); }
bool TzqBarManager::UseLargeImagesForLargeIcons() const { return FImageOptions->UseLargeImagesForLargeIcons(); }
void TzqBarManager::SetUseLargeImagesForLargeIcons(bool Value) { FImageOptions->SetUseLargeImagesForLargeIcons(Value); }

void TzqBarManager::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TzqBarManager::SetMenuAnimations(TzqBarMenuAnimations Value) {
  if (FMenuAnimations == Value) return;
  FMenuAnimations = Value;
  OptionChanged();
}

void TzqBarManager::SetMenusShowRecentItemsFirst(bool Value) {
  if (FMenusShowRecentItemsFirst == Value) return;
  FMenusShowRecentItemsFirst = Value;
  OptionChanged();
}

void TzqBarManager::SetShowFullMenusAfterDelay(bool Value) {
  if (FShowFullMenusAfterDelay == Value) return;
  FShowFullMenusAfterDelay = Value;
  OptionChanged();
}

void TzqBarManager::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  OptionChanged();
}

void TzqBarManager::SetShowShortCutInHint(bool Value) {
  if (FShowShortCutInHint == Value) return;
  FShowShortCutInHint = Value;
  OptionChanged();
}

void TzqBarManager::OptionChanged() {
  // Common end of the setters whose options the customizing form shows. The form registers itself
  // through a function pointer, which is null when it is not in use, hence the test.
  MarkModified();
  if (zqBar::UpdateCustomizingFormOptions) zqBar::UpdateCustomizingFormOptions(this);
}

void TzqBarManager::SetShowHelpButton(bool Value) {
  if (FShowHelpButton == Value) return;
  FShowHelpButton = Value;
  if (zqBar::UpdateCustomizationHelpButton) zqBar::UpdateCustomizationHelpButton();
}

void TzqBarManager::HelpButtonGlyphChanged(TObject*) {
  if (zqBar::UpdateCustomizationHelpButton) zqBar::UpdateCustomizationHelpButton();
}

void TzqBarManager::SetMostRecentItemsPercents(Byte Value) {
  Value = std::min<Byte>(Value, 100);
  if (FMostRecentItemsPercents == Value) return;
  FMostRecentItemsPercents = Value;
  UpdateMostRecentlyUsedUseCount();
}

void TzqBarManager::UpdateMostRecentlyUsedUseCount() {
  // Turns the percentage into the smallest use count n whose remaining share reaches a whole use.
  // With 95 percent, 19 * 5 / 100 is 0 and 20 * 5 / 100 is 1, so n is 20; with 75 percent it is 4,
  // with 0 percent it is 1. At 100 percent the product would stay 0 and the loop would not end, so
  // that case is answered with 0 beforehand.
  if (FMostRecentItemsPercents == 100) {
    FMostRecentlyUsedUseCount = 0;
    return;
  }
  Integer n = 1;
  while (n * (100 - FMostRecentItemsPercents) / 100 == 0) ++n;
  FMostRecentlyUsedUseCount = n;
}

void TzqBarManager::SetNotDocking(TzqBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  StyleChanged();
}

void TzqBarManager::SetRegistryPath(const String& Value) { FRegistryPath = zqBar::NormalizeRegistryPath(Value); }

void TzqBarManager::SetStyle(TzqBarManagerStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  StyleChanged();
}

void TzqBarManager::SetLockUpdate(bool Value) {
  // Works as a switch on top of the counted lock. Turning it on adds a level just when there is
  // none, and turning it off removes a single level, so nested BeginUpdate calls can keep the
  // manager locked. The release passes false: toolbars marked as changed are redrawn like the
  // others and are not rebuilt.
  if (Value == (FLockUpdateCount > 0)) return;
  if (Value)
    BeginUpdate();
  else
    EndUpdate(false);
}

// ---- fonts ---------------------------------------------------------------------------------------

void TzqBarManager::SetInternalFont(TFont* AFont) {
  // The flag tells FontChanged that the manager itself makes this change; without it the
  // assignment would count as the user's choice and switch UseSystemFont off. The scope guard
  // resets it even if Assign throws.
  FFontChangingInternally = true;
  auto done = ScopeExit([&] { FFontChangingInternally = false; });
  FFont->Assign(AFont);
}

void TzqBarManager::SetUseSystemFont(bool Value) {
  // There is no early return for an unchanged value. Calling it again with true reads the system
  // font afresh, and the constructor uses it to fill the fonts the first time.
  FUseSystemFont = Value;
  if (Value) ApplySystemFont();
}

void TzqBarManager::ApplySystemFont() {
  NONCLIENTMETRICSW m = NonClientMetrics();
  TFont menu;
  menu.SetHandle(CreateFontIndirect(&m.lfMenuFont));
  // Three cases: the system font is taken over whole; a scaled font of its own takes just the
  // system height and keeps its face and style; an unscaled font of its own is left alone.
  if (FUseSystemFont) {
    SetInternalFont(&menu);
  } else if (FScaled) {
    FFontChangingInternally = true;
    auto done = ScopeExit([&] { FFontChangingInternally = false; });
    FFont->SetHeight(menu.Height());
  }
}

void TzqBarManager::FontChanged(TObject*) {
  // A change from outside means that the user has chosen a font, so the system font is no longer
  // followed.
  if (!FFontChangingInternally) FUseSystemFont = false;
  if (FScaled) {
    NONCLIENTMETRICSW m = NonClientMetrics();
    // The handler is taken off while the height is corrected, otherwise SetHeight would call this
    // method again from within itself.
    TNotifyEvent handler = FFont->OnChange;
    FFont->OnChange = TNotifyEvent();
    FFont->SetHeight(m.lfMenuFont.lfHeight);
    FFont->OnChange = handler;
  }
  // The edit and caption fonts are derived before anybody is told. The handlers, popup menus and
  // toolbars called below may read them and must not find the old ones.
  zqBar::MakeEditFont(FEditFont.get(), FFont.get(), FScaled);
  std::unique_ptr<TFont> caption(zqBar::MakeBarCaptionFont(FFont.get(), FUseSystemFont));
  FBarCaptionFont->Assign(caption.get());
  FSystemFontChangedHandlers->CallEvents(this, nullptr);
  for (Integer i = 0; i < FPopupMenus.Count(); ++i) PopupMenus(i)->ManagerFontChanged();
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ManagerFontChanged();
}

// ---- brushes -------------------------------------------------------------------------------------

TColor TzqBarManager::FlatToolbarsSelColor() const {
  LOGBRUSH lb{};
  // Reads the colour back from the brush in use. Without a brush it is computed by the same mix
  // that CreateBrushes uses for FFlatToolbarsSelBrush, so the two sets of numbers have to be
  // changed together.
  if (FFlatToolbarsSelBrush && GetObject(FFlatToolbarsSelBrush, sizeof lb, &lb)) return TColor(lb.lbColor);
  return zqBar::NearestScreenColor(zqOffice11::MixSystemColors(-2, 30, 72));
}

void TzqBarManager::CreateBrushes() {
  // Expects the brush members to be empty, because it overwrites the handles without freeing them.
  // RefreshBrushes deletes them first.
  FFlatToolbarsBorderBrush = NearestSolidBrush(ScaleChannels(clBtnShadow, 8, 10));
  FFlatToolbarsBrush = NearestSolidBrush(Lighten(clBtnFace, 16));
  FFlatToolbarsDownedBrush = NearestSolidBrush(zqOffice11::MixSystemColors(11, 9, 73));
  FFlatToolbarsDownedSelBrush = NearestSolidBrush(zqOffice11::MixSystemColors(14, 44, 40));
  FFlatToolbarsSelBrush = NearestSolidBrush(zqOffice11::MixSystemColors(-2, 30, 72));
  if (FThemeAvailable) FThemeToolbarsBrush = CreateSolidBrush(ColorToRGB(zqBar::ToolbarThemeFillColor()));
  // The colour scheme is acquired once per manager. RefreshBrushes comes through here again with
  // FBrushesCreated still true, so it takes no second reference and the single release in
  // ReleaseBrushes stays balanced.
  if (!FBrushesCreated) zqOffice11::AcquireColorScheme();
  FBrushesCreated = true;
}

void TzqBarManager::ReleaseBrushes() {
  for (HBRUSH* b : {&FFlatToolbarsBorderBrush, &FFlatToolbarsBrush, &FFlatToolbarsDownedBrush,
                    &FFlatToolbarsDownedSelBrush, &FFlatToolbarsSelBrush, &FThemeToolbarsBrush})
    DeleteBrush(*b);
  if (FBrushesCreated) zqOffice11::ReleaseColorScheme();
  FBrushesCreated = false;
}

void TzqBarManager::RefreshBrushes() {
  for (HBRUSH* b : {&FFlatToolbarsBorderBrush, &FFlatToolbarsBrush, &FFlatToolbarsDownedBrush,
                    &FFlatToolbarsDownedSelBrush, &FFlatToolbarsSelBrush, &FThemeToolbarsBrush})
    DeleteBrush(*b);
  CreateBrushes();
  // The manager's brushes and the shared colour scheme are both renewed before the docks and
  // toolbars are redrawn, so that they paint with the new colours.
  zqOffice11::RefreshColorScheme();
  RefreshDocksAndBars();
}

// ---- painter -------------------------------------------------------------------------------------

TzqBarManagerStyle TzqBarManager::GetPainterStyle() const {
  // Decides how things are really drawn. An explicit style wins, except that bmsXP falls back to
  // bmsEnhanced without theme support. Otherwise the look-and-feel decides: native drawing with
  // themes first, then a skin, then its kind.
  if (FStyle == bmsXP) return FThemeAvailable ? bmsXP : bmsEnhanced;
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->NativeStyle() && FThemeAvailable) return bmsXP;
  if (FLookAndFeel->SkinPainter()) return bmsSkin;
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    case lfOffice11: return bmsOffice11;
    default: return bmsFlat;
  }
}

TzqBarManagerStyle TzqBarManager::GetPaintStyle() const {
  // The declared style, as opposed to the one drawn. It differs from GetPainterStyle in two cases:
  // bmsXP is answered even when themes are missing, and a skin is not reported but shows as the
  // kind beneath it.
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->NativeStyle() && FThemeAvailable) return bmsXP;
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    case lfOffice11: return bmsOffice11;
    default: return bmsFlat;
  }
}

TClass TzqBarManager::ResolvePainterClass() { return zqBar::PainterClassOf(GetPainterStyle()); }

TClass TzqBarManager::PainterClass() const { return FPainter ? FPainter->ClassType() : nullptr; }

void TzqBarManager::RecreatePainter() {
  // Has to come first, since GetPainterStyle below depends on the result.
  FThemeAvailable = zqThemeManager::AreVisualStylesAvailable(
      {totComboBox, totEdit, totProgress, totRebar, totScrollBar, totSpin, totStatus, totToolBar, totWindow});
  FPainter.reset();
  // The class a descendant resolves is made by the factory registered for
  // it; a class registered for no style is made by its class reference.
  const TClass painterClass = ResolvePainterClass();
  // The class normally matches the style, and then that style's factory is used. When
  // ResolvePainterClass answers something else, the loop looks for a style registered for that
  // class and stops at the first one that has a factory.
  const Integer style = GetPainterStyle();
  TzqBarPainterFactory factory = nullptr;
  if (painterClass == zqBar::PainterClassOf(style)) {
    factory = zqBar::PainterFactoryOf(style);
  } else {
    for (Integer s = bmsStandard; s <= bmsUseLookAndFeel && !factory; ++s)
      if (painterClass && zqBar::PainterClassOf(s) == painterClass) factory = zqBar::PainterFactoryOf(s);
  }
  // The factory receives the skin painter directly; a painter made from its class reference is
  // given it afterwards. If neither way applies, FPainter stays null, which PainterClass answers
  // with null.
  if (factory) {
    FPainter.reset(factory(FLookAndFeel->SkinPainter()));
  } else if (painterClass && painterClass->Create && painterClass->InheritsFrom(TzqBarPainter::StaticClass())) {
    FPainter.reset(static_cast<TzqBarPainter*>(painterClass->Create(nullptr)));
    FPainter->SetSkinPainter(FLookAndFeel->SkinPainter());
  }
}

void TzqBarManager::FillEditorLookAndFeel(TcxLookAndFeel* ALookAndFeel) {
  // Starts from a reset look without a skin name, so nothing of an earlier style remains. The
  // editors then get the closest style of their own; bmsSkin falls to the default case and takes
  // over the manager's look-and-feel whole, the skin included.
  ALookAndFeel->Reset();
  ALookAndFeel->SetSkinName(String());
  switch (GetPainterStyle()) {
    case bmsFlat: ALookAndFeel->SetStyle(lfsUltraFlat); break;
    case bmsXP: ALookAndFeel->SetStyle(lfsNative); break;
    case bmsOffice11: ALookAndFeel->SetStyle(lfsOffice11); break;
    case bmsStandard:
    case bmsEnhanced: ALookAndFeel->SetStyle(lfsFlat); break;
    default: ALookAndFeel->Assign(FLookAndFeel.get()); break;
  }
}

void TzqBarManager::StyleChanged() {
  // The state flag stops a second run when renewing the look causes another change notice. The
  // null test covers the time before the look-and-feel is created and after it is released.
  if (IsDestroying() || FInternalState.Contains(bisStyleChanging) || !FLookAndFeel) return;
  FInternalState.Include(bisStyleChanging);
  auto done = ScopeExit([&] { FInternalState.Exclude(bisStyleChanging); });
  bool themeWas = FThemeAvailable;
  RecreatePainter();
  // The theme brush depends on theme support alone, so it is remade just when that has come or
  // gone. The other brushes come from system colours and are left to RefreshBrushes.
  if (themeWas != FThemeAvailable && FBrushesCreated) {
    DeleteBrush(FThemeToolbarsBrush);
    if (FThemeAvailable) FThemeToolbarsBrush = CreateSolidBrush(ColorToRGB(zqBar::ToolbarThemeFillColor()));
  }
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (TzqBarControl* control = FBars->Items(i)->BarControl()) control->ResetLook();
  if (zqBar::CustomizingFormStyleChanged) zqBar::CustomizingFormStyleChanged(this);
  RefreshDocksAndBars();
}

void TzqBarManager::RefreshDocksAndBars() {
  if (IsLoading() || IsDestroying()) return;
  // Frames and cached backgrounds were made with the old look and would be painted again unless
  // they are dropped before the invalidation.
  for (Integer i = 0; i < DockControlCount(); ++i) {
    TzqDockControl* dock = GetDockControl(i);
    dock->RecreateFrames();
    dock->UpdateDoubleBuffered();
    dock->ResetBackgroundCache();
    dock->Invalidate();
  }
  if (!FBars) return;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TzqBarControl* control = FBars->Items(i)->BarControl()) {
      control->ClearBackgroundCache();
      control->UpdateDoubleBuffered();
      if (control->HandleAllocated())
        RedrawWindow(control->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    }
}

// ---- items ---------------------------------------------------------------------------------------

Integer TzqBarManager::ItemCount() const { return FItems ? FItems->Count() : 0; }

TzqBarItem* TzqBarManager::GetItem(Integer AIndex) const {
  return AIndex >= 0 && AIndex < ItemCount() ? static_cast<TzqBarItem*>(FItems->Items(AIndex)) : nullptr;
}

Integer TzqBarManager::GroupCount() const { return FGroups ? FGroups->Count() : 0; }

TzqBarGroup* TzqBarManager::GetGroup(Integer AIndex) const {
  return AIndex >= 0 && AIndex < GroupCount() ? static_cast<TzqBarGroup*>(FGroups->Items(AIndex)) : nullptr;
}

TzqBarItem* TzqBarManager::AddItem(TClass AClass) {
  // The static_cast below relies on this check: a class that is no item, or that cannot be
  // created, gives null. AddButton and AddSubItem pass that null on.
  if (!AClass || !AClass->InheritsFrom(TzqBarItem::StaticClass()) || !AClass->Create) return nullptr;
  auto* item = static_cast<TzqBarItem*>(AClass->Create(this));
  if (item->BarManager() != this) item->SetBarManager(this);
  // The default category is found by its translated name. If it was renamed or deleted the item
  // goes to category 0.
  Integer category = FCategories->IndexOf(ResolveResourceString(&zqSBAR_DEFAULTCATEGORYNAME));
  item->SetCategory(category >= 0 ? category : 0);
  return item;
}

TzqBarButton* TzqBarManager::AddButton() { return static_cast<TzqBarButton*>(AddItem(TzqBarButton::StaticClass())); }

TzqBarSubItem* TzqBarManager::AddSubItem() {
  return static_cast<TzqBarSubItem*>(AddItem(TzqBarSubItem::StaticClass()));
}

TzqBarItem* TzqBarManager::GetItemByName(const String& AName) const {
  for (Integer i = 0; i < ItemCount(); ++i)
    if (SameText(GetItem(i)->Name(), AName)) return GetItem(i);
  return nullptr;
}

String TzqBarManager::GetUniqueItemName(TClass ABarItemClass) const {
  // The leading letter of the class name is dropped and a number is appended: for a class named
  // TzqBarButton the first try is zqBarButton1. In design mode the designer chooses the name,
  // because it knows the other components of the form too. At run time just this manager's items
  // are compared.
  String base = String(ABarItemClass->Name).substr(1);
  if (Designing() && FDesigner) return FDesigner->UniqueName(base);
  for (Integer n = 1;; ++n) {
    String name = base + IntToStr(n);
    if (!GetItemByName(name)) return name;
  }
}

void TzqBarManager::ExchangeItems(Integer AIndex1, Integer AIndex2) {
  FItems->Exchange(AIndex1, AIndex2);
  MarkModified();
}

void TzqBarManager::MoveItem(Integer ACurIndex, Integer ANewIndex) {
  FItems->Move(ACurIndex, ANewIndex);
  MarkModified();
}

Integer TzqBarManager::GetAllItemsByCategory(Integer ACategory, TList* AList) const {
  // The list is emptied even for an invalid category, so the caller does not see leftovers. It
  // receives pointers to the items, which stay with the manager.
  AList->Clear();
  if (!FCategories->IsIndexValid(ACategory)) return 0;
  for (Integer i = 0; i < ItemCount(); ++i)
    if (GetItem(i)->Category() == ACategory) AList->Add(GetItem(i));
  return AList->Count();
}

Integer TzqBarManager::GetItemsByCategory(Integer ACategory, TList* AList) const {
  // In design mode the full category is answered. At run time hidden and excluded items are
  // removed, walking from the end so that a deletion does not move entries still to be looked at.
  GetAllItemsByCategory(ACategory, AList);
  if (!Designing())
    for (Integer i = AList->Count() - 1; i >= 0; --i) {
      auto* item = static_cast<TzqBarItem*>(AList->Items(i));
      if (!item->ActuallyVisible() || item->IsExcludedFromCategoryLists()) AList->Delete(i);
    }
  return AList->Count();
}

Integer TzqBarManager::GetCountByCategory(Integer ACategory) const {
  TList list;
  return GetItemsByCategory(ACategory, &list);
}

TzqBarItem* TzqBarManager::GetItemByCategory(Integer ACategory, Integer AIndex) const {
  TList list;
  // Builds the whole filtered list for a single item. A caller that wants several should call
  // GetItemsByCategory once instead of asking by index in a loop.
  GetItemsByCategory(ACategory, &list);
  return AIndex >= 0 && AIndex < list.Count() ? static_cast<TzqBarItem*>(list.Items(AIndex)) : nullptr;
}

void TzqBarManager::SortItemsByCategory() {
  // Swaps neighbours until a pass moves nothing. The comparison is strict, so items of the same
  // category keep their order. Categories 2, 0, 1 become 0, 2, 1 and then 0, 1, 2 in the first
  // pass, and the second pass ends the loop.
  for (bool moved = true; moved;) {
    moved = false;
    for (Integer i = 1; i < ItemCount(); ++i)
      if (GetItem(i)->Category() < GetItem(i - 1)->Category()) {
        MoveItem(i, i - 1);
        moved = true;
      }
  }
}

// ---- groups and categories -----------------------------------------------------------------------

TzqBarGroup* TzqBarManager::CreateGroup() {
  // The group is owned by the manager's owner, not by the manager, so that GetChildren can write
  // it with the form. The manager's destructor still deletes whatever is left in FGroups.
  auto* group = new TzqBarGroup(TComponent::Owner());
  group->SetBarManager(this);
  FGroups->Add(group);
  return group;
}

TzqBarItemVisible TzqBarManager::GetCategoryItemsVisible(Integer AIndex) const {
  // An index out of range counts as hidden, whereas a valid category without stored data counts as
  // shown. Data is created by the setters when a value is first assigned.
  if (!FCategories->IsIndexValid(AIndex)) return ivNever;
  auto* data = FCategories->Data(AIndex);
  return data ? data->ItemsVisible : ivAlways;
}

bool TzqBarManager::GetCategoryVisible(Integer AIndex) const {
  if (!FCategories->IsIndexValid(AIndex)) return false;
  auto* data = FCategories->Data(AIndex);
  return data ? data->Visible : true;
}

void TzqBarManager::SetCategoryItemsVisible(Integer AIndex, TzqBarItemVisible Value) {
  if (!FCategories->IsIndexValid(AIndex)) return;
  TzqBarItemVisible old = GetCategoryItemsVisible(AIndex);
  auto* data = FCategories->EnsureData(AIndex);
  // While the form loads, its items may not be there yet. The value is parked and LoadedSteps
  // passes it to this method again once the items and links are in place.
  if (IsLoading()) {
    data->LoadedItemsVisible = Value;
    return;
  }
  data->ItemsVisible = Value;
  if (!Designing()) {
    // Toolbars that were empty before the change are noted here, before an item is touched.
    // HideOrShowEmptyBars uses the list to hide just those that this change has emptied.
    std::vector<TzqBar*> empty;
    if (FAutoHideEmptyBars) empty = BarsWithoutAvailableLinks();
    BeginUpdate();
    auto unlock = ScopeExit([&] { EndUpdate(true); });
    std::vector<TzqBarItem*> items = FCategories->ItemsOf(AIndex);
    if (Value == ivAlways) std::reverse(items.begin(), items.end());
    // Items follow the category as long as they still have its former value; an item set
    // differently keeps its own. When a category goes from ivAlways to ivNever, an item set to
    // ivInCustomizing is left as it is.
    for (TzqBarItem* item : items)
      if (item->Visible() == old) item->SetVisible(Value);
    if (FAutoHideEmptyBars) HideOrShowEmptyBars(Value, empty);
  }
  if (Value != old) MarkModified();
}

void TzqBarManager::SetCategoryVisible(Integer AIndex, bool Value) {
  if (!FCategories->IsIndexValid(AIndex) || GetCategoryVisible(AIndex) == Value) return;
  FCategories->EnsureData(AIndex)->Visible = Value;
  MarkModified();
}

Integer TzqBarManager::GetCategoryRealIndex(Integer AIndex) const {
  if (Designing()) return AIndex;
  // Translates a position among the visible categories into an index among all of them. With
  // categories shown, hidden, shown, AIndex 1 gives 2: the hidden one does not raise the counter,
  // because && stops before the increment. In design mode hidden ones are listed too, so the index
  // is returned unchanged.
  for (Integer i = 0, visible = 0; i < FCategories->Count(); ++i)
    if (GetCategoryVisible(i) && visible++ == AIndex) return i;
  return -1;
}

std::vector<TzqBar*> TzqBarManager::BarsWithoutAvailableLinks() const {
  std::vector<TzqBar*> result;
  for (Integer i = 0; FBars && i < FBars->Count(); ++i)
    if (FBars->Items(i)->ItemLinks()->AvailableItemCount() == 0) result.push_back(FBars->Items(i));
  return result;
}

void TzqBarManager::HideOrShowEmptyBars(TzqBarItemVisible AValue, const std::vector<TzqBar*>& AEmptyBefore) {
  // A change to ivInCustomizing neither hides nor brings back a toolbar.
  if (AValue == ivInCustomizing) return;
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TzqBar* bar = FBars->Items(i);
    // InternallyHidden marks the toolbars that were hidden here for want of items. Only those come
    // back when items return, so a toolbar that was hidden for another reason stays hidden.
    bool available = bar->ItemLinks()->AvailableItemCount() > 0;
    if (AValue == ivNever && !available &&
        std::find(AEmptyBefore.begin(), AEmptyBefore.end(), bar) == AEmptyBefore.end()) {
      bar->SetVisible(false);
      bar->SetInternallyHidden(true);
    } else if (AValue == ivAlways && bar->InternallyHidden() && available) {
      bar->SetVisible(true);
    }
  }
}

// ---- updating ------------------------------------------------------------------------------------

void TzqBarManager::SendRedrawToDocks(bool ARedraw) {
  for (Integer i = 0; i < DockControlCount(); ++i) {
    TzqDockControl* dock = GetDockControl(i);
    // Hidden docks are left out because WM_SETREDRAW with TRUE also makes a hidden window visible.
    if (dock->Visible() && dock->HandleAllocated()) SendMessage(dock->Handle(), WM_SETREDRAW, ARedraw, 0);
  }
}

void TzqBarManager::BeginUpdate() {
  // Locks may be nested; redrawing is switched off for the first one alone. Each call needs a
  // matching EndUpdate, which the code here mostly ensures with a scope guard so that an exception
  // cannot leave the docks frozen.
  if (FLockUpdateCount++ == 0) SendRedrawToDocks(false);
}

void TzqBarManager::EndUpdate(bool ACheckBarsChanges) {
  // An EndUpdate too many is ignored, which keeps the counter from going negative. Inner releases
  // just count down, and a manager being destroyed does no layout work.
  if (FLockUpdateCount == 0) return;
  if (--FLockUpdateCount > 0 || IsDestroying()) return;
  SendRedrawToDocks(true);
  if (TCustomzqBarControl* menu = FChangedSubMenuControl) {
    // The pointer is cleared before the repaint, so the menu is not repainted a second time if the
    // repaint leads back here.
    FChangedSubMenuControl = nullptr;
    menu->RepaintBar();
  }
  std::vector<TzqBarControl*> changed, others;
  // Splits the toolbars in two groups. Changed ones have their controls recreated and are rebuilt;
  // the others just have frame and content redrawn. Without ACheckBarsChanges they all go to the
  // second group.
  for (Integer i = 0; FBars && i < FBars->Count(); ++i)
    if (TzqBarControl* control = FBars->Items(i)->BarControl())
      (ACheckBarsChanges && FBars->Items(i)->FChanged ? changed : others).push_back(control);
  // The controls of the changed toolbars are made anew before the first toolbar is rebuilt, so a
  // rebuild that affects its neighbours does not meet old controls.
  for (TzqBarControl* control : changed) control->RecreateControls();
  for (TzqBarControl* control : changed) control->RebuildBar(false);
  for (Integer i = 0; i < DockControlCount(); ++i) {
    TzqDockControl* dock = GetDockControl(i);
    // Empty rows are removed from hidden docks as well. Realigning and redrawing need a visible
    // dock with a window, and they come after the toolbars are rebuilt so that the new sizes
    // count.
    dock->DeleteEmptyRows();
    if (!dock->Visible() || !dock->HandleAllocated()) continue;
    dock->RealignAndResize();
    RedrawWindow(dock->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
  for (TzqBarControl* control : others) {
    if (!control->HandleAllocated()) continue;
    // The position and size arguments are ignored because of the flags. The call serves to have
    // Windows calculate and draw the frame again.
    SetWindowPos(control->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    control->Invalidate();
  }
  // The marks are cleared for all toolbars, also when ACheckBarsChanges was false and they led to
  // no rebuild.
  for (Integer i = 0; FBars && i < FBars->Count(); ++i) FBars->Items(i)->FChanged = false;
}

void TzqBarManager::SaveLayoutWithOwner() {
  // Saves just once, and just when the manager is going. The flag is set before the attempt, so a
  // failed save is not tried again by a later caller.
  if (FLayoutSavedOnDestroy || !ComponentState().Contains(csDestroying)) return;
  FLayoutSavedOnDestroy = true;
  try {
    SaveStoredLayout();
  } catch (...) {
    // The owner is being destroyed: a failed save is shown and the destruction goes on.
    if (Application) Application->HandleException(std::current_exception(), this);
  }
}

void TzqBarManager::ForgetChangedSubMenuControl(TCustomzqBarControl* AControl) {
  // A control that goes away while updates are locked has to be forgotten here, otherwise the last
  // EndUpdate would repaint a control that no longer exists.
  if (FChangedSubMenuControl == AControl) FChangedSubMenuControl = nullptr;
}

void TzqBarManager::LockDesignerModified(bool ALock, bool ANotifyAtEnd) {
  // While locked, MarkModified just notes that something changed. The outermost lock clears that
  // note, and the last unlock reports the changes in one go. If that last unlock passes
  // ANotifyAtEnd as false, they are dropped. An unlock without a lock does nothing.
  if (ALock) {
    if (FLockDesignerModifiedCount++ == 0) FDesignerModifiedInvoked = false;
    return;
  }
  if (FLockDesignerModifiedCount > 0 && --FLockDesignerModifiedCount == 0 && ANotifyAtEnd && FDesignerModifiedInvoked)
    MarkModified();
}

void TzqBarManager::MarkModified() {
  if (IsLoading() || FInternalState.Contains(bisAfterLoading) || IsDestroying()) return;
  if (FLockDesignerModifiedCount > 0) {
    FDesignerModifiedInvoked = true;
    return;
  }
  // The manager's own mark is set at run time too. What follows concerns the form's designer
  // alone, which must not take loading or window creation for an edit.
  FModified = true;
  if (!Designing() || ComponentState().Contains(csUpdating) || FInternalState.Contains(bisBarsLoading) ||
      FInternalState.Contains(bisHandleCreating))
    return;
  TComponent* owner = TComponent::Owner();
  if (owner && owner->ComponentState().Contains(csReading)) return;
  // Image lists may live in another module that is still loading; their change notices then are no
  // edits of this form.
  if (TzqBarImageOptions* images = FImageOptions.get())
    for (TCustomImageList* list : {images->Images(), images->DisabledImages(), images->HotImages(),
                                   images->LargeImages(), images->DisabledLargeImages()})
      if (list && list->ComponentState().Contains(csLoading)) return;
  if (TzqBarDesignController* controller = zqBar::SharedDesignController())
    controller->DesignerModified(dynamic_cast<TCustomForm*>(owner));
}

// ---- services ------------------------------------------------------------------------------------

void TzqBarManager::ReportItemClick(TzqBarItem* AItem) {
  if (FOnClickItem) FOnClickItem(this, AItem);
}

bool TzqBarManager::CanDockBar(TObject* ABar, TzqBarDockingStyle AStyle, TObject* ADockControl) {
  auto* bar = dynamic_cast<TzqBar*>(ABar);
  auto* dock = dynamic_cast<TzqDockControl*>(ADockControl);
  bool can;
  // The toolbar's own ban comes first. A dock placed by the application then decides for itself,
  // and the manager's NotDocking applies just to the internal docks and to calls without a dock.
  // The event is called last and can overturn the answer either way.
  if (bar && bar->NotDocking().Contains(AStyle))
    can = false;
  else if (dock && !dock->IsInternal())
    can = dock->CanDockBar(bar);
  else
    can = !FNotDocking.Contains(AStyle);
  if (FOnDocking) FOnDocking(ABar, AStyle, ADockControl, can);
  return can;
}

// ---- the designer ----

void TzqBarManager::CollectDesignerSelection(TList* AList) const {
  if (FDesigner && AList) FDesigner->GetSelection(AList);
}

void TzqBarManager::SelectInDesigner(TPersistent* AObject, TzqBarSelectionOperation AOperation) {
  if (FDesigner) FDesigner->SelectComponent(AObject, AOperation);
}

bool TzqBarManager::CanDeleteComponent(TComponent* AComponent) const {
  return !FDesigner || FDesigner->CanDeleteComponent(AComponent);
}

bool TzqBarManager::CanAddComponents() const {
  TComponent* owner = TComponent::Owner();
  // Refused just for a manager designed within an embedded frame (csInline), where the components
  // belong to the frame's own designer. At run time the answer is true.
  return !(Designing() && owner && owner->ComponentState().Contains(csInline));
}

void TzqBarManager::HideAll() {
  // Closes from the root of the open menu chain, so parent menus go with the sub-menu. The current
  // control is checked for being alive before it is used.
  auto* active = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  if (active && zqBar::IsLiveBarControl(active)) zqBar::RootBarControl(active)->HideAll();
}

TzqBarItemLink* TzqBarManager::GetSelectedItemLink() const {
  TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController();
  auto* link = controller ? dynamic_cast<TzqBarItemLink*>(controller->LastSelectedObject()) : nullptr;
  // The controller is shared by the managers, so a selected link that belongs to another one is
  // answered as null.
  return link && link->BarManager() == this ? link : nullptr;
}

bool TzqBarManager::CheckBrokenLinks() {
  // The links are collected first and deleted later, since deleting during the walk would shift
  // the indexes of the lists being read.
  std::vector<TzqBarItemLink*> broken;
  auto collect = [&](TzqBarItemLinks* ALinks) {
    for (Integer i = 0; ALinks && i < ALinks->Count(); ++i)
      if (!ALinks->Items(i)->Item()) broken.push_back(ALinks->Items(i));
  };
  for (Integer i = 0; i < ItemCount(); ++i) collect(GetItem(i)->GetItemLinks());
  for (Integer i = 0; i < FBars->Count(); ++i) collect(FBars->Items(i)->ItemLinks());
  if (broken.empty()) return true;
  const String text = Name() +
                      u" has broken bar item links. These links are not associated with any bar item, and may "
                      u"cause problems when creating a bar layout.\n\nDo you want to delete broken bar item links?";
  // False comes from Cancel alone and makes Loaded end the form's load. No keeps the broken links
  // and carries on like Yes.
  switch (zqBar::MessageBoxWithAppTitle(text, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDCANCEL: return false;
    case IDYES:
      for (TzqBarItemLink* link : broken) delete link;
      MarkModified();
      break;
    default: break;
  }
  return true;
}

void TzqBarManager::Customizing(bool AShow) {
  if (AShow == FIsCustomizing) return;
  // One manager at a time may customize at run time. The request is dropped silently when another
  // does, or when the customizing form is still open.
  if (AShow && zqBar::BarManagerList() && zqBar::BarManagerList()->CustomizingBarManager()) return;
  if (AShow && zqBar::CustomizationFormInstance && zqBar::CustomizationFormInstance()) return;
  // A customize popup left open would offer commands of a state that is over.
  if (!AShow)
    if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->CloseCustomizePopup(this);
  // Menus close and item controls go first: they are made again for the new state.
  for (Integer i = FBars->Count() - 1; i >= 0; --i) {
    // Closing menus can run code that removes toolbars, so the index is tested again on each
    // round.
    if (i >= FBars->Count()) continue;
    TzqBarControl* window = FBars->Items(i)->BarControl();
    if (!window) continue;
    const Integer count = FBars->Count();
    // HideAll may free this very window. The link's Ref becomes null in that case, and the
    // controls are destroyed just if the window is alive and the number of toolbars has not
    // changed.
    TcxObjectLink* alive = CreateObjectLink(window);
    window->HideAll();
    if (alive->Ref && count == FBars->Count()) window->DoDestroyControls();
    DestroyObjectLink(alive);
  }
  // Set between destroying the old controls and creating the new ones, so that the views and
  // controls made below see the new state.
  FIsCustomizing = AShow;
  {
    // The lock ends with this block, so the toolbars are laid out before the customizing form
    // appears or the events are called.
    BeginUpdate();
    auto unlock = ScopeExit([&] { EndUpdate(true); });
    // Items shown only while customizing come and go with the state.
    for (Integer i = 0; i < FBars->Count(); ++i) {
      TzqBar* bar = FBars->Items(i);
      // The views come first, because the controls are created for the links that are visible in
      // the new state.
      if (bar->ItemLinks()) bar->ItemLinks()->RebuildViews();
      if (TzqBarControl* window = bar->BarControl()) window->DoCreateControls();
    }
    for (Integer i = 0; i < ItemCount(); ++i)
      if (auto* sub = dynamic_cast<TCustomzqBarSubItem*>(GetItem(i)); sub && sub->ItemLinks())
        sub->ItemLinks()->RebuildViews();
    for (Integer i = 0; i < PopupMenuCount(); ++i)
      if (auto* owner = dynamic_cast<IzqBarLinksOwner*>(PopupMenus(i)); owner && owner->GetItemLinks())
        owner->GetItemLinks()->RebuildViews();
  }
  // A registered customizing form takes over completely; the two events are called just when there
  // is none.
  if (zqBar::ShowCustomizationForm)
    zqBar::ShowCustomizationForm(this, AShow);
  else
    CallNotifyEvent(this, AShow ? FOnShowCustomizingForm : FOnHideCustomizingForm);
  // The other managers' toolbars take the hatch on, or drop it, frame and client.
  if (TzqBarManagerList* managers = zqBar::BarManagerList())
    for (Integer m = 0; m < managers->Count(); ++m) {
      TzqBarManager* other = managers->GetBarManager(m);
      if (!other || other == this || other->IsDestroying()) continue;
      for (Integer i = 0; i < other->Bars()->Count(); ++i)
        if (TzqBarControl* window = other->Bars()->Items(i)->BarControl(); window && window->HandleAllocated())
          RedrawWindow(window->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
  // The destructor leaves the customizing state through this method too. The toolbars are about to
  // go then, so nothing more is repainted.
  if (IsDestroying()) return;
  // Customizing takes double clicks also where the look does not.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TzqBarControl* window = FBars->Items(i)->BarControl()) {
      window->UpdateDoubleClicks();
      window->RepaintBar();
    }
}

TzqBarItem* TzqBarManager::DraggingItem() const { return FDragInfo ? FDragInfo->DraggingItem() : nullptr; }

TzqBarItemLink* TzqBarManager::DraggingItemLink() const { return FDragInfo ? FDragInfo->DraggingItemLink() : nullptr; }

void TzqBarManager::SetDragging(TzqBarItem* AItem, TzqBarItemLink* ALink) {
  SetDraggedItem(AItem);
  SetDraggedItemLink(ALink);
}

void TzqBarManager::SetDraggedItem(TzqBarItem* Value) {
  if (FDragInfo) FDragInfo->SetDraggingItem(Value);
}

void TzqBarManager::SetDraggedItemLink(TzqBarItemLink* Value) {
  if (FDragInfo) FDragInfo->SetDraggingItemLink(Value);
}

bool TzqBarManager::IsDragging() const { return FDragInfo && FDragInfo->DraggingState() != dsNoDrag; }

void TzqBarManager::RunItemDrag(TzqBarItem* AItem, TzqBarItemLink* ALink) {
  FDragInfo->BeginDrag(AItem, ALink);
  // Set up after BeginDrag has succeeded, so EndDrag matches a drag that really began. It runs
  // however HandleDragging ends, also by an exception.
  auto end = ScopeExit([this] { FDragInfo->EndDrag(); });
  FDragInfo->HandleDragging();
}

HWND TzqBarManager::GetDialogParentWindow() const {
  // In order of preference: the open customizing form, the application window if it is visible,
  // then the owner. This keeps a dialog from opening behind the customizing form. The result is
  // null when none of them has a window.
  if (IsCustomizing() && zqBar::CustomizationFormInstance)
    if (auto* form = dynamic_cast<TWinControl*>(zqBar::CustomizationFormInstance()); form && form->HandleAllocated())
      return form->Handle();
  if (Application && Application->Handle() && IsWindowVisible(Application->Handle())) return Application->Handle();
  TWinControl* owner = Owner();
  return owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
}

bool TzqBarManager::IsCustomizingElsewhere() const {
  TzqBarManager* m = zqBar::BarManagerList() ? zqBar::BarManagerList()->CustomizingBarManager() : nullptr;
  return m && m != this;
}

// ---- image lists ---------------------------------------------------------------------------------

void TzqBarManager::VisitItemsForImages(bool (TzqBarItem::*ATest)(), void (TzqBarItem::*ANotify)()) {
  // ATest picks the items concerned and ANotify tells them. All of it happens under one update
  // lock, so many items cause a single new layout. Calls during loading or destruction are
  // dropped.
  if (IsLoading() || IsDestroying()) return;
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(true); });
  for (Integer i = 0; i < ItemCount(); ++i)
    if ((GetItem(i)->*ATest)()) (GetItem(i)->*ANotify)();
}

namespace {
bool HasImageIndex(TzqBarItem* AItem) { return AItem->ImageIndex() >= 0; }
}  // namespace

void TzqBarManager::ImagesChanged(TObject*) {
  // Serves the normal and the disabled list alike. An item counts by its image index, since
  // without one it draws nothing from these lists.
  if (IsLoading() || IsDestroying()) return;
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(true); });
  for (Integer i = 0; i < ItemCount(); ++i)
    if (HasImageIndex(GetItem(i))) GetItem(i)->GlyphChanged();
}

void TzqBarManager::HotImagesChanged(TObject*) {
  VisitItemsForImages(&TzqBarItem::HasHotGlyph, &TzqBarItem::HotGlyphChanged);
}

void TzqBarManager::LargeImagesChanged(TObject*) {
  VisitItemsForImages(&TzqBarItem::HasGlyph, &TzqBarItem::LargeGlyphChanged);
}

void TzqBarManager::RepaintToolbars() {
  if (IsLoading() || IsDestroying() || !FBars) return;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TzqBarControl* control = FBars->Items(i)->BarControl()) control->RepaintBar();
}

void TzqBarManager::ImageOptionsChanged(TObject*) { RepaintToolbars(); }

void TzqBarManager::LargeIconsChanged(TObject*) {
  // The glyph size has to be right before the toolbars repaint with it.
  FImageOptions->UpdateGlyphSize();
  MarkModified();
  if (zqBar::UpdateCustomizingFormOptions) zqBar::UpdateCustomizingFormOptions(this);
  RepaintToolbars();
}

// ---- component -----------------------------------------------------------------------------------

void TzqBarManager::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Has a reader but no writer, so old forms can be read while the property itself is not written
  // again. The dock sizes below are written each time.
  Filer->DefineProperty(u"Bars", TReaderProc(this, &TzqBarManager::ReadOldBars), TWriterProc(), false);
  Filer->DefineProperty(u"DockControlHeights", TReaderProc(this, &TzqBarManager::ReadDockControlHeights),
                        TWriterProc(this, &TzqBarManager::WriteDockControlHeights), true);
}

void TzqBarManager::ReadOldBars(TReader* Reader) {
  // The older form kept the toolbars as a collection of this property; each
  // item becomes a toolbar, its stored name going to OldName.
  FReadingOldBars = true;
  auto done = ScopeExit([&] { FReadingOldBars = false; });
  // Any other value is skipped whole, which leaves the reader at the next property.
  if (Reader->NextValue() != vaCollection) {
    Reader->SkipValue();
    return;
  }
  Reader->ReadValue();
  while (!Reader->EndOfList()) {
    const TValueType v = Reader->NextValue();
    // An item in a streamed collection may be preceded by its index. The number is read to get
    // past it and is not used.
    if (v == vaInt8 || v == vaInt16 || v == vaInt32) Reader->ReadInteger();
    TzqBar* bar = FBars->Add();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) Reader->ReadProperty(bar);
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
}

void TzqBarManager::ReadDockControlHeights(TReader* Reader) {
  Reader->ReadListBegin();
  for (size_t i = 0; !Reader->EndOfList(); ++i) {
    Integer v = Reader->ReadInteger();
    // Values beyond the array are still read, so that the reader reaches the end of the list. If
    // there are fewer, the remaining entries keep their previous sizes.
    if (i < FDockControlSizes.size()) FDockControlSizes[i] = v;
  }
  Reader->ReadListEnd();
  // Left width, right width, top height, bottom height.
  const TzqBarDockingStyle styles[] = {dsLeft, dsRight, dsTop, dsBottom};
  for (size_t i = 0; i < 4; ++i)
    if (TzqDockControl* dock = GetInternalDockControl(styles[i])) {
      // The one number per dock is its thickness: the width of a left or right dock, the height of
      // a top or bottom one. The list 0, 0, 26, 0 thus gives the top dock a height of 26. The
      // order must match WriteDockControlHeights.
      if (dock->IsVertical())
        dock->SetWidth(FDockControlSizes[i]);
      else
        dock->SetHeight(FDockControlSizes[i]);
    }
}

void TzqBarManager::WriteDockControlHeights(TWriter* Writer) {
  const TzqBarDockingStyle styles[] = {dsLeft, dsRight, dsTop, dsBottom};
  for (size_t i = 0; i < 4; ++i)
    if (TzqDockControl* dock = GetInternalDockControl(styles[i]))
      FDockControlSizes[i] = dock->IsVertical() ? dock->Width() : dock->Height();
  Writer->WriteListBegin();
  for (Integer v : FDockControlSizes) Writer->WriteInteger(v);
  Writer->WriteListEnd();
}

void TzqBarManager::ReadState(TReader* Reader) {
  ++FReadStateCount;
  TComponent::ReadState(Reader);
}

void TzqBarManager::Loaded() {
  TComponent::Loaded();
  if (FLockUpdateCount > 0) return;
  {
    // MarkModified is mute while this state is set. Resolving, sorting and restoring use the
    // ordinary setters, which would otherwise mark a freshly loaded form as changed.
    FInternalState.Include(bisAfterLoading);
    auto done = ScopeExit([&] { FInternalState.Exclude(bisAfterLoading); });
    LoadedSteps();
  }
  // Once loaded, so that the deletion reaches the form's designer. A
  // cancelled check ends the form's load.
  if (Designing() && !CheckBrokenLinks()) Abort();
}

void TzqBarManager::LoadedSteps() {
  // Links were read with the names of their items, which may have come later in the stream. They
  // are tied to the items here, before sorting, layout and visibility work with them.
  for (Integer i = 0; i < ItemCount(); ++i)
    if (TzqBarItemLinks* links = GetItem(i)->GetItemLinks()) links->ResolveLoadedNames();
  for (Integer i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ItemLinks()->ResolveLoadedNames();
  if (Designing()) SortItemsByCategory();
  {
    FInternalState.Include(bisBarsLoading);
    auto loaded = ScopeExit([&] { FInternalState.Exclude(bisBarsLoading); });
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ApplyLoadedState();
    // The snapshot has to be taken before the stored layout is applied, otherwise it would hold
    // the user's changes instead of the design.
    SnapshotDesignLayout();
    LoadStoredLayout();
  }
  {
    BeginUpdate();
    auto unlock = ScopeExit([&] { EndUpdate(true); });
    // Applies the visibilities that SetCategoryItemsVisible parked during loading. One lock around
    // the loop gives one new layout for all categories.
    for (Integer i = 0; i < FCategories->Count(); ++i)
      if (auto* data = FCategories->Data(i)) SetCategoryItemsVisible(i, data->LoadedItemsVisible);
  }
  for (Integer i = 0; i < DockControlCount(); ++i) GetDockControl(i)->RealignAndResize();
}

void TzqBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Tested for null because removals are also reported while the manager is being built or
  // destroyed.
  if (FPopupMenuLinks) FPopupMenuLinks->ComponentRemoved(AComponent);
  for (Integer i = 0; i < DockControlCount(); ++i)
    if (static_cast<TComponent*>(GetDockControl(i)) == AComponent) {
      RemoveDockControl(GetDockControl(i));
      break;
    }
}

void TzqBarManager::SetName(const String& NewName) {
  String old = Name();
  TComponent::SetName(NewName);
  // A change of letter case alone renames too: the prefixes follow it.
  if (!Designing() || old == NewName || old.empty()) return;
  for (Integer i = 0; i < ItemCount(); ++i) {
    TzqBarItem* item = GetItem(i);
    // Only items that share the manager's owner and begin with its old name, whatever the letter
    // case, are renamed. When BarManager1 becomes MainBars, BarManager1Button1 becomes
    // MainBarsButton1.
    if (item->TComponent::Owner() != TComponent::Owner() || !SameText(item->Name().substr(0, old.size()), old))
      continue;
    try {
      // A name that is already taken or not valid raises EComponentError. That item then keeps its
      // old name and the others are still renamed.
      item->SetName(NewName + item->Name().substr(old.size()));
    } catch (const EComponentError&) {
    }
  }
}

void TzqBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // The order toolbars, items, groups is the one SetChildOrder counts by, so the two have to stay
  // in step. Children with another owner are left out, and so are items with a negative category.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->TComponent::Owner() == Root) Proc(FBars->Items(i));
  for (Integer i = 0; i < ItemCount(); ++i)
    if (GetItem(i)->Category() >= 0 && GetItem(i)->TComponent::Owner() == Root) Proc(GetItem(i));
  for (Integer i = 0; i < GroupCount(); ++i)
    if (GetGroup(i)->TComponent::Owner() == Root) Proc(GetGroup(i));
}

void TzqBarManager::SetChildOrder(TComponent* Child, Integer Order) {
  Integer bars = FBars->Count();
  if (auto* bar = dynamic_cast<TzqBar*>(Child)) {
    bar->SetIndex(Order);
  } else if (auto* item = dynamic_cast<TzqBarItem*>(Child); item && FItems->IndexOf(item) >= 0) {
    // Order counts over toolbars, items and groups together. With 3 toolbars and 10 items, order 5
    // is item 2, and order 14 is group 14 - 3 - 10 = 1. An item position out of range is ignored.
    Integer cur = FItems->IndexOf(item), to = Order - bars;
    if (to >= 0 && to < ItemCount() && to != cur) FItems->Move(cur, to);
  } else if (auto* group = dynamic_cast<TzqBarGroup*>(Child); group && FGroups->IndexOf(group) >= 0) {
    group->SetIndex(Order - bars - ItemCount());
  }
}

// ---- toolbars and docks --------------------------------------------------------------------------

TzqBar* TzqBarManager::BarByCaption(const String& ACaption) const {
  for (Integer i = 0; FBars && i < FBars->Count(); ++i)
    if (FBars->Items(i)->Caption() == ACaption) return FBars->Items(i);
  return nullptr;
}

TzqBar* TzqBarManager::MainMenuBar() const {
  TzqBarControl* control = FMainMenuBar ? FMainMenuBar->BarControl() : nullptr;
  // A toolbar whose window says that it is not the main menu is not answered as one. Without a
  // window there is nothing to ask, and the stored toolbar is returned.
  return control && !control->IsMainMenuBar() ? nullptr : FMainMenuBar;
}

TzqBar* TzqBarManager::FindBarByName(const String& AName) const {
  for (Integer i = 0; FBars && i < FBars->Count(); ++i)
    if (FBars->Items(i)->Name() == AName) return FBars->Items(i);
  return nullptr;
}

TzqBar* TzqBarManager::BarByOldName(const String& AName) const {
  for (Integer i = 0; FBars && i < FBars->Count(); ++i)
    if (FBars->Items(i)->OldName() == AName) return FBars->Items(i);
  return nullptr;
}

String TzqBarManager::GetUniqueToolbarCaption(const String& ABaseName) const {
  for (Integer n = 1;; ++n)
    if (!BarByCaption(ABaseName + IntToStr(n))) return ABaseName + IntToStr(n);
}

String TzqBarManager::GetUniqueToolbarName(const String& ABaseName) const {
  // While loading, the designer is not asked for a name even in design mode. The number is then
  // found by comparing this manager's toolbars alone.
  if (Designing() && !IsLoading() && FDesigner) return FDesigner->UniqueName(ABaseName);
  for (Integer n = 1;; ++n)
    if (!FindBarByName(ABaseName + IntToStr(n))) return ABaseName + IntToStr(n);
}

TzqDockControl* TzqBarManager::GetDockControl(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FDockControls.Count() ? static_cast<TzqDockControl*>(FDockControls.Items(AIndex))
                                                       : nullptr;
}

TzqDockControl* TzqBarManager::GetInternalDockControl(TzqBarDockingStyle AStyle) const {
  return FBars ? FBars->GetDockControl(AStyle) : nullptr;
}

void TzqBarManager::AddDockControl(TzqDockControl* ADockControl) {
  if (FDockControls.IndexOf(ADockControl) < 0) FDockControls.Add(ADockControl);
  // Asks to be told when the dock is freed, which leads to RemoveDockControl through Notification.
  ADockControl->FreeNotification(this);
}

void TzqBarManager::RemoveDockControl(TzqDockControl* ADockControl) {
  // A dock that is not listed is ignored, so removing it twice does no harm. Toolbars docked there
  // are not deleted: they lose the reference and are hidden.
  if (FDockControls.IndexOf(ADockControl) < 0) return;
  for (Integer i = 0; FBars && i < FBars->Count(); ++i) {
    TzqBar* bar = FBars->Items(i);
    // Asked first: losing its dock control would answer the internal dock instead.
    const bool docked = bar->RealDockControl() == ADockControl;
    if (bar->DockControl() == ADockControl) bar->SetDockControl(nullptr);
    if (bar->DockedDockControl() == ADockControl) bar->SetDockedDockControl(nullptr);
    if (docked) bar->SetVisible(false);
  }
  FDockControls.Remove(ADockControl);
  if (FBars) FBars->ForgetDockControl(ADockControl);
  ADockControl->SetParentColor(true);
}

void TzqBarManager::StartRestoringList() {
  if (!FBarRestoringList) FBarRestoringList = std::make_unique<TList>();
}

void TzqBarManager::AddToRestoringList(TzqBar* ABar) {
  // Toolbars waiting to be shown again are held here without being owned. The list is created on
  // first use and holds a toolbar once at most.
  StartRestoringList();
  if (FBarRestoringList->IndexOf(ABar) < 0) FBarRestoringList->Add(ABar);
}

void TzqBarManager::RemoveFromRestoringList(TzqBar* ABar) {
  if (FBarRestoringList) FBarRestoringList->Remove(ABar);
}

Integer TzqBarManager::IndexInRestoringList(TzqBar* ABar) const {
  return FBarRestoringList ? FBarRestoringList->IndexOf(ABar) : -1;
}

TzqBar* TzqBarManager::GetRestoringListBar(Integer AIndex) const {
  return AIndex >= 0 && AIndex < RestoringListCount() ? static_cast<TzqBar*>(FBarRestoringList->Items(AIndex))
                                                      : nullptr;
}

void TzqBarManager::ShowRestoredBars(TzqDockControl* ADockControl) {
  // Showing a toolbar takes it off the list: walk it from the end.
  for (Integer i = RestoringListCount() - 1; i >= 0; --i) {
    // Showing one toolbar may take others off the list as well, so the index is checked again
    // before use.
    if (i >= RestoringListCount()) continue;
    TzqBar* bar = GetRestoringListBar(i);
    bool show;
    if (ADockControl) {
      // With a dock given, just the toolbars docked on it are shown. Without one, a toolbar is
      // shown if it has no dock or if its dock already has a window; the rest keep waiting.
      show = bar->DockControl() == ADockControl && bar->DockingStyle() != dsNone;
    } else {
      TzqDockControl* dock = bar->RealDockControl();
      show = !dock || dock->HandleAllocated();
    }
    if (!show) continue;
    // Taken off before it is shown, so that code run by the change of visibility no longer finds
    // it waiting.
    RemoveFromRestoringList(bar);
    bar->SetVisible(true);
  }
}

void TzqBarManager::VisibilityChanged(TzqBar* ABar) {
  if (!IsDestroying() && FOnBarVisibleChange) FOnBarVisibleChange(this, ABar);
}

TzqBar* TzqBarManager::AddToolBar(bool AIsMainMenu, bool ANeedEditCaption) {
  String caption = GetUniqueToolbarCaption(ResolveResourceString(&zqSBAR_TOOLBARNEWNAME));
  // The dialog may change the caption. Cancelling it returns null before the toolbar is created,
  // so nothing has to be undone.
  if (ANeedEditCaption && zqBar::ShowNameDialog && !zqBar::ShowNameDialog(caption, 0, 0, nullptr, this)) return nullptr;
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(true); });
  FBars->BeginUpdate();
  // The guards run in reverse order: the toolbar collection is released first, and the manager
  // lays everything out after that.
  auto unlockBars = ScopeExit([&] { FBars->EndUpdate(); });
  TzqBar* bar = FBars->Add();
  bar->SetCaption(caption);
  TWinControl* owner = Owner();
  if (owner) {
    // The monitor under the owner's top-left corner (its frame, not its client area).
    TPoint corner{owner->Left(), owner->Top()};
    if (TWinControl* parent = owner->Parent(); parent && parent->HandleAllocated())
      corner = parent->ClientToScreen(corner);
    TRect work = zqBar::DesktopWorkAreaAt(corner);
    // Beside the owner: left of it, or right of it when there is no room on the left.
    Integer left = owner->Left() - 50;
    // An owner at 200 with the work area starting at 0 gives 150. At 30 the left side would be
    // -20, so with a width of 800 the place is 30 + 800 + 10 = 840. The toolbar is docked at the
    // top below, and this is where it goes when it floats.
    bar->SetFloatLeft(left < work.Left ? owner->Left() + owner->Width() + 10 : left);
    bar->SetFloatTop(owner->Top() < work.Top ? work.Top + 10 : owner->Top());
  }
  bar->SetDockingStyle(dsTop);
  if (AIsMainMenu) {
    bar->SetRow(0);
    bar->SetIsMainMenu(true);
    bar->SetVisible(true);
  } else {
    TzqDockControl* dock = bar->RealDockControl();
    // Row numbers start at 0, so the row count is the first free row: with rows 0 and 1 in use the
    // new toolbar takes row 2. OneOnRow holds while it is being shown, which gives it a row to
    // itself, and is then lifted so that others may join it.
    bar->SetRow(dock ? dock->RowCount() : 0);
    bar->SetOneOnRow(true);
    bar->SetVisible(true);
    bar->SetOneOnRow(false);
  }
  if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->SelectItem(bar, soExclusive);
  return bar;
}

void TzqBarManager::DeleteToolBar(TzqBar* ABar, bool AConfirmation) {
  if (!ABar) return;
  if (AConfirmation) {
    String text = ResolveResourceString(&zqSBAR_WANTTODELETETOOLBAR);
    // Replaces the first %s alone, and a translation without one is shown as it is. After the
    // deletion the caller's pointer is no longer valid.
    if (size_t p = text.find(u"%s"); p != String::npos) text.replace(p, 2, ABar->Caption());
    if (zqBar::MessageBoxWithAppTitle(text, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  }
  delete ABar;
}

// ---- mouse tracking ------------------------------------------------------------------------------

void TzqBarManager::StartMouseTracking(TCustomzqBarControl* ABarControl) {
  if (!ABarControl) return;
  // One bar control is tracked at a time. The former one is told that the mouse has left it before
  // the new one takes over. Starting again with the same control just renews its tracked area.
  if (FMouseTrackingBarControl && FMouseTrackingBarControl != ABarControl) FMouseTrackingBarControl->TrackedAreaLeft();
  FMouseTrackingBarControl = ABarControl;
  cxControls::BeginMouseTracking(ABarControl, ABarControl->MouseTrackingRect(), ABarControl);
}

void TzqBarManager::StopMouseTracking(TCustomzqBarControl* ABarControl) {
  // A request from a control that is not the tracked one is ignored, so a late stop cannot end the
  // tracking of its successor. The member is cleared before the tracking ends, which keeps a
  // nested call from doing it again.
  if (!ABarControl || ABarControl != FMouseTrackingBarControl) return;
  FMouseTrackingBarControl = nullptr;
  cxControls::EndMouseTracking(ABarControl);
}

void TzqBarManager::RefreshHotTracking(TCustomzqBarControl* ABarControl) {
  const TPoint cursor = cxControls::ReadCursorPosition();
  HWND wnd = WindowFromPoint(cursor);
  auto* bar = dynamic_cast<TCustomzqBarControl*>(FindControl(wnd));
  // Goes on just if the cursor is over a live bar window, and over ABarControl when one is given.
  // A null ABarControl accepts whichever bar is under the cursor.
  if (!bar || !zqBar::IsLiveBarControl(bar) || (ABarControl && bar != ABarControl)) return;
  // Seen as a fresh entry, the move is not taken for the cursor standing still.
  bar->ForgetLastMousePos();
  // WM_MOUSEMOVE carries client coordinates, so the screen position has to be converted. The
  // message is posted rather than sent, and the bar handles it after the current work is done.
  const TPoint p = bar->ScreenToClient(cursor);
  PostMessage(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
}

TComponent* TzqBarManager::TManagerInterface::GetParentComponent() { return FManager->Owner(); }
