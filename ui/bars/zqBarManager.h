#pragma once
// The bar manager: the non-visual component that gives one window control its
// toolbars and menus, owning the items, categories, groups, fonts, brushes,
// image options and the painter that draws every bar of the window; and the
// process-wide list of managers.

#include <array>
#include <memory>
#include <vector>

#include "core/Classes.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "ui/foundation/cxClasses.h"
#include "ui/bars/zqBarComponents.h"
#include "ui/bars/zqBarMDIButtons.h"
#include "ui/bartexts/zqScreenTip.h"

class TWinControl;
class TCustomForm;
class TcxLookAndFeel;
class TcxEventHandlerCollection;
class TzqThemeChangedNotificator;
class TzqBarItem;
class TzqBarButton;
class TzqBarSubItem;
class TzqBarManager;
class TzqBarPainter;
class TcxCustomLookAndFeelPainter;
class TCustomIniFile;
class TMemIniFile;
class TStream;
enum TzqBarStoringKind : int;

enum TzqBarManagerStyle { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel };
extern const TEnumInfo BarManagerStyleInfo;
// The painter style of a skin: a style chosen by the look-and-feel's skin
// painter. Style never takes this value; only GetPainterStyle answers it.
constexpr TzqBarManagerStyle bmsSkin = bmsUseLookAndFeel;

enum TzqBarMenuAnimations { maNone, maRandom, maUnfold, maSlide, maFade };
extern const TEnumInfo BarMenuAnimationsInfo;

enum TzqBarDockingStyle { dsNone, dsLeft, dsTop, dsRight, dsBottom };
using TzqBarDockingStyles = TSet<TzqBarDockingStyle>;
extern const TEnumInfo BarDockingStyleInfo;

enum TzqBarInternalState {
  bisAfterLoading,
  bisBarsLoading,
  bisCreating,
  bisHandleCreating,
  bisModalActivating,
  bisFormActivating,
  bisToolbarsVisibleChanging,
  bisWasActive,
  bisStateSaving,
  bisStyleChanging
};
using TzqBarInternalStates = TSet<TzqBarInternalState>;

class TzqBar;
class TzqBars;
class TzqDockControl;
class TzqBarItemControl;
class TCustomzqBarControl;
class TzqBarItemLink;
class TzqBarItemLinks;
class TzqBarPopupMenuLinks;
class TzqBarCustomPopupMenu;
class TzqBarDragInfo;

// Told after every change of a toolbar's visibility.
class IzqBarListener {
 public:
  virtual ~IzqBarListener() = default;
  virtual void VisibilityChanged(TzqBar* ABar) = 0;
};
using TzqBarEvent = TClosure<void(TzqBarManager* Sender, TzqBar* ABar)>;
enum TzqBarItemMergeKind : int;
using TzqBarMergeItemLinkEvent =
    TClosure<void(TzqBarManager* Sender, TzqBarItemLinks* ADstItemLinks, TzqBarItemLinks* ASrcItemLinks,
                  TzqBarItemLink* ASrcItemLink, TzqBarItemMergeKind& AMergeKind, Integer& AMergeIndex)>;
using TzqBarItemLinkEvent = TClosure<void(TzqBarManager* Sender, TzqBarItemLink* AItemLink)>;
using TzqBarPopupItemLinksEvent = TClosure<void(TzqBarManager* Sender, TzqBarItemLinks* PopupItemLinks)>;
using TzqBarClickItemEvent = TClosure<void(TzqBarManager* Sender, TzqBarItem* ClickedItem)>;
// AddItems: True when the child's toolbars are merged, False when unmerged.
using TzqBarMergeEvent = TClosure<void(TObject* Sender, TzqBarManager* ChildBarManager, bool AddItems)>;
// What the listeners of MDIStateChangedHandlers receive: Kind 0 the child
// became the active one, 1 it stopped being it, 2 the active child's
// maximized state changed.
struct TzqBarMDIStateChangeEventArgs {
  Integer Change;
  HWND Wnd;
};
using TzqBarDockingEvent =
    TClosure<void(TObject* Sender, TzqBarDockingStyle Style, TObject* DockControl, bool& CanDocking)>;

// Every live manager of the process; holds each once.
class TzqBarManagerList : public TzqObjectList {
  QV_CLASS(TzqBarManagerList, TzqObjectList)
 public:
  // The hooks go with the list, also when managers outlive it.
  ~TzqBarManagerList() override;
  // Nil out of range.
  TzqBarManager* GetBarManager(Integer AIndex) const;
  // The first manager whose customization is open.
  TzqBarManager* CustomizingBarManager() const;
  // The next manager of the same form, wrapping around; ABarManager itself
  // when there is none.
  TzqBarManager* NextActive(TzqBarManager* ABarManager, bool AGoForward) const;
};

class TzqBarManager : public TComponent, public IzqBarListener, public IzqScreenTipProvider {
  QV_CLASS(TzqBarManager, TComponent)
 public:
  explicit TzqBarManager(TComponent* AOwner);
  ~TzqBarManager() override;

  // What the bar windows answer as their manager: it leads to the form the
  // manager belongs to (a floating toolbar's window has a form of its own).
  IzqManager* ManagerInterface() { return &FManagerInterface; }

  // ---- published ----
  bool AllowCallFromAnotherForm() const { return FAllowCallFromAnotherForm; }
  void SetAllowCallFromAnotherForm(bool Value) { FAllowCallFromAnotherForm = Value; }
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  bool AlwaysMerge() const { return FAlwaysMerge; }
  void SetAlwaysMerge(bool Value) { FAlwaysMerge = Value; }
  bool AlwaysSaveText() const { return FAlwaysSaveText; }
  void SetAlwaysSaveText(bool Value) { FAlwaysSaveText = Value; }
  bool AutoAlignBars() const { return FAutoAlignBars; }
  void SetAutoAlignBars(bool Value);
  bool AutoDockColor() const { return FAutoDockColor; }
  void SetAutoDockColor(bool Value);
  bool AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  void SetAutoHideEmptyBars(bool Value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TzqBarBackgrounds* Backgrounds() const { return FBackgrounds.get(); }
  void SetBackgrounds(TzqBarBackgrounds* Value);
  Integer ButtonArrowWidth() const { return FButtonArrowWidth; }
  void SetButtonArrowWidth(Integer Value);
  bool CanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(bool Value) { FCanCustomize = Value; }
  TzqBarManagerCategories* Categories() const { return FCategories.get(); }
  void SetCategories(TStrings* Value);
  TColor DockColor() const;
  void SetDockColor(TColor Value);
  bool FlatCloseButton() const { return FFlatCloseButton; }
  void SetFlatCloseButton(bool Value) { FFlatCloseButton = Value; }
  TBitmap* HelpButtonGlyph() const { return FHelpButtonGlyph.get(); }
  void SetHelpButtonGlyph(TBitmap* Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  bool HideFloatingBarsWhenInactive() const { return FHideFloatingBarsWhenInactive; }
  void SetHideFloatingBarsWhenInactive(bool Value) { FHideFloatingBarsWhenInactive = Value; }
  TzqBarImageOptions* ImageOptions() const { return FImageOptions.get(); }
  void SetImageOptions(TzqBarImageOptions* Value);
  // Forwarded to ImageOptions, so that older form resources still load.
  TCustomImageList* DisabledImages() const;
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* DisabledLargeImages() const;
  void SetDisabledLargeImages(TCustomImageList* Value);
  TCustomImageList* HotImages() const;
  void SetHotImages(TCustomImageList* Value);
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const;
  void SetLargeImages(TCustomImageList* Value);
  TColor ImageListBkColor() const;
  void SetImageListBkColor(TColor Value);
  bool LargeIcons() const;
  void SetLargeIcons(bool Value);
  bool MakeDisabledImagesFaded() const;
  void SetMakeDisabledImagesFaded(bool Value);
  bool StretchGlyphs() const;
  void SetStretchGlyphs(bool Value);
  bool UseLargeImagesForLargeIcons() const;
  void SetUseLargeImagesForLargeIcons(bool Value);
  const String& IniFileName() const { return FIniFileName; }
  void SetIniFileName(const String& Value) { FIniFileName = Value; }
  Integer LargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
  void SetLargeButtonArrowWidth(Integer Value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  TzqBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  void SetMenuAnimations(TzqBarMenuAnimations Value);
  bool MenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
  void SetMenusShowRecentItemsFirst(bool Value);
  Byte MostRecentItemsPercents() const { return FMostRecentItemsPercents; }
  void SetMostRecentItemsPercents(Byte Value);
  TzqBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TzqBarDockingStyles Value);
  const String& RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const String& Value);
  bool ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool Value) { FShowCloseButton = Value; }
  bool ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(bool Value);
  bool ShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(bool Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
  void SetShowHintForDisabledItems(bool Value) { FShowHintForDisabledItems = Value; }
  bool ShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(bool Value);
  bool StoreInIniFile() const { return FStoreInIniFile; }
  void SetStoreInIniFile(bool Value) { FStoreInIniFile = Value; }
  bool StoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
  TzqBarManagerStyle Style() const { return FStyle; }
  void SetStyle(TzqBarManagerStyle Value);
  bool SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool Value);
  bool UseBarHintWindow() const { return FUseBarHintWindow; }
  void SetUseBarHintWindow(bool Value) { FUseBarHintWindow = Value; }
  bool UseF10ForMenu() const { return FUseF10ForMenu; }
  void SetUseF10ForMenu(bool Value) { FUseF10ForMenu = Value; }
  bool UseFullReset() const { return FUseFullReset; }
  void SetUseFullReset(bool Value) { FUseFullReset = Value; }
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  Integer WaitForDockingTime() const { return FWaitForDockingTime; }
  void SetWaitForDockingTime(Integer Value);

  const TzqBarClickItemEvent& OnClickItem() const { return FOnClickItem; }
  void SetOnClickItem(const TzqBarClickItemEvent& Value) { FOnClickItem = Value; }
  const TzqBarMergeItemLinkEvent& OnMergeItemLink() const { return FOnMergeItemLink; }
  void SetOnMergeItemLink(const TzqBarMergeItemLinkEvent& Value) { FOnMergeItemLink = Value; }
  const TzqBarItemLinkEvent& OnItemLinkAdd() const { return FOnItemLinkAdd; }
  void SetOnItemLinkAdd(const TzqBarItemLinkEvent& Value) { FOnItemLinkAdd = Value; }
  const TzqBarItemLinkEvent& OnItemLinkChange() const { return FOnItemLinkChange; }
  void SetOnItemLinkChange(const TzqBarItemLinkEvent& Value) { FOnItemLinkChange = Value; }
  const TzqBarItemLinkEvent& OnItemLinkDelete() const { return FOnItemLinkDelete; }
  void SetOnItemLinkDelete(const TzqBarItemLinkEvent& Value) { FOnItemLinkDelete = Value; }
  const TzqBarDockingEvent& OnDocking() const { return FOnDocking; }
  void SetOnDocking(const TzqBarDockingEvent& Value) { FOnDocking = Value; }
  const TzqBarMergeEvent& OnMenuMerge() const { return FOnMenuMerge; }
  void SetOnMenuMerge(const TzqBarMergeEvent& Value) { FOnMenuMerge = Value; }
  const TzqBarMergeEvent& OnMerge() const { return FOnMerge; }
  void SetOnMerge(const TzqBarMergeEvent& Value) { FOnMerge = Value; }
  const TNotifyEvent& OnCloseButtonClick() const { return FOnCloseButtonClick; }
  void SetOnCloseButtonClick(const TNotifyEvent& Value) { FOnCloseButtonClick = Value; }
  const TNotifyEvent& OnHelpButtonClick() const { return FOnHelpButtonClick; }
  void SetOnHelpButtonClick(const TNotifyEvent& Value) { FOnHelpButtonClick = Value; }
  const TNotifyEvent& OnShowCustomizingForm() const { return FOnShowCustomizingForm; }
  void SetOnShowCustomizingForm(const TNotifyEvent& Value) { FOnShowCustomizingForm = Value; }
  const TNotifyEvent& OnHideCustomizingForm() const { return FOnHideCustomizingForm; }
  void SetOnHideCustomizingForm(const TNotifyEvent& Value) { FOnHideCustomizingForm = Value; }

  const TzqBarEvent& OnBarAdd() const { return FOnBarAdd; }
  void SetOnBarAdd(const TzqBarEvent& Value) { FOnBarAdd = Value; }
  const TzqBarEvent& OnBarDelete() const { return FOnBarDelete; }
  void SetOnBarDelete(const TzqBarEvent& Value) { FOnBarDelete = Value; }
  const TzqBarEvent& OnBarDockingStyleChange() const { return FOnBarDockingStyleChange; }
  void SetOnBarDockingStyleChange(const TzqBarEvent& Value) { FOnBarDockingStyleChange = Value; }
  const TzqBarEvent& OnBarVisibleChange() const { return FOnBarVisibleChange; }
  void SetOnBarVisibleChange(const TzqBarEvent& Value) { FOnBarVisibleChange = Value; }
  // A toolbar closed by its caption's close button.
  const TzqBarEvent& OnBarClose() const { return FOnBarClose; }
  void SetOnBarClose(const TzqBarEvent& Value) { FOnBarClose = Value; }

  // The customizing popup and the toolbars list popup ask for their links.
  const TzqBarPopupItemLinksEvent& OnShowCustomizingPopup() const { return FOnShowCustomizingPopup; }
  void SetOnShowCustomizingPopup(const TzqBarPopupItemLinksEvent& Value) { FOnShowCustomizingPopup = Value; }
  const TzqBarPopupItemLinksEvent& OnShowToolbarsPopup() const { return FOnShowToolbarsPopup; }
  void SetOnShowToolbarsPopup(const TzqBarPopupItemLinksEvent& Value) { FOnShowToolbarsPopup = Value; }

  // ---- popup menus ----
  // Controls of the form whose context menu is a bar popup menu.
  TzqBarPopupMenuLinks* PopupMenuLinks() const { return FPopupMenuLinks.get(); }
  void SetPopupMenuLinks(TzqBarPopupMenuLinks* Value);
  // The popup menus of the manager; the manager frees them with itself.
  Integer PopupMenuCount() const { return FPopupMenus.Count(); }
  TzqBarCustomPopupMenu* PopupMenus(Integer AIndex) const;
  void AddPopupMenu(TzqBarCustomPopupMenu* AMenu);
  void RemovePopupMenu(TzqBarCustomPopupMenu* AMenu);

  // ---- toolbars and docks ----
  TzqBars* Bars() const { return FBars.get(); }
  // Nil while the main menu's toolbar lies in a window that is no main-menu bar.
  TzqBar* MainMenuBar() const;
  // The toolbar marked as the main menu, whatever window shows it.
  TzqBar* StoredMainMenuBar() const { return FMainMenuBar; }
  void SetMainMenuBar(TzqBar* Value) { FMainMenuBar = Value; }
  TzqBar* BarByCaption(const String& ACaption) const;
  TzqBar* BarByComponentName(const String& AName) const { return FindBarByName(AName); }
  // Exact, case counting.
  TzqBar* FindBarByName(const String& AName) const;
  TzqBar* BarByOldName(const String& AName) const;
  String GetUniqueToolbarCaption(const String& ABaseName) const;
  String GetUniqueToolbarName(const String& ABaseName) const;
  bool ReadingOldBars() const { return FReadingOldBars; }
  // A new toolbar "Custom n", floating beside the owner and docked at the
  // top; nil when the user cancels the name dialog.
  TzqBar* AddToolBar(bool AIsMainMenu = false, bool ANeedEditCaption = false);
  void DeleteToolBar(TzqBar* ABar, bool AConfirmation);
  Integer DockControlCount() const { return FDockControls.Count(); }
  TzqDockControl* GetDockControl(Integer AIndex) const;
  TzqDockControl* GetInternalDockControl(TzqBarDockingStyle AStyle) const;
  void AddDockControl(TzqDockControl* ADockControl);
  void RemoveDockControl(TzqDockControl* ADockControl);
  void VisibilityChanged(TzqBar* ABar) override;
  // Toolbars that lost their windows with their dock control's window and
  // come back when it is made again. The list exists from StartRestoringList on.
  void StartRestoringList();
  bool HasRestoringList() const { return FBarRestoringList != nullptr; }
  void AddToRestoringList(TzqBar* ABar);
  void RemoveFromRestoringList(TzqBar* ABar);
  // -1 when absent or when there is no list.
  Integer IndexInRestoringList(TzqBar* ABar) const;
  Integer RestoringListCount() const { return FBarRestoringList ? FBarRestoringList->Count() : 0; }
  TzqBar* GetRestoringListBar(Integer AIndex) const;
  // ADockControl nil: every listed toolbar whose dock has a window (or none).
  void ShowRestoredBars(TzqDockControl* ADockControl);

  // ---- public ----
  bool BarsLoading() const { return FInternalState.Contains(bisBarsLoading); }
  // The owner's window is being made again and brings back the toolbars that lost theirs.
  bool HandlesCreating() const { return FInternalState.Contains(bisHandleCreating); }
  TzqBarPainter* DefaultPainter() const { return FPainter.get(); }
  // Nil while no painter class is known for the painter style.
  TClass PainterClass() const;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  // Loading, or the steps that end a load still run.
  bool IsLoadingOrJustLoaded() const { return IsLoading() || FInternalState.Contains(bisAfterLoading); }
  bool IsCustomizing() const { return FIsCustomizing || Designing(); }
  Integer ItemCount() const;
  // Nil out of range.
  TzqBarItem* GetItem(Integer AIndex) const;
  TzqBarItem* Items(Integer AIndex) const { return GetItem(AIndex); }
  TzqBarComponentList* ItemList() const { return FItems.get(); }
  Integer GroupCount() const;
  TzqBarGroup* GetGroup(Integer AIndex) const;
  // The groups in their order, with the change event that the customization dialog follows.
  TzqBarComponentList* GroupList() const { return FGroups.get(); }
  bool LockUpdate() const { return FLockUpdateCount > 0; }
  void SetLockUpdate(bool Value);
  bool IsUpdateLocked() const { return FLockUpdateCount > 0; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  TWinControl* Owner() const;
  TCustomForm* ParentForm() const;
  TCustomForm* MainForm() const { return ParentForm(); }
  TCustomForm* MasterForm() const;
  TzqBarManager* ParentBarManager() const;
  TzqBarInternalStates InternalState() const { return FInternalState; }
  bool ThemeAvailable() const { return FThemeAvailable; }
  Integer MostRecentlyUsedUseCount() const { return FMostRecentlyUsedUseCount; }
  TFont* BarCaptionFont() const { return FBarCaptionFont.get(); }
  TFont* EditFont() const { return FEditFont.get(); }
  HBRUSH FlatToolbarsBorderBrush() const { return FFlatToolbarsBorderBrush; }
  HBRUSH FlatToolbarsBrush() const { return FFlatToolbarsBrush; }
  HBRUSH FlatToolbarsDownedBrush() const { return FFlatToolbarsDownedBrush; }
  HBRUSH FlatToolbarsDownedSelBrush() const { return FFlatToolbarsDownedSelBrush; }
  HBRUSH FlatToolbarsSelBrush() const { return FFlatToolbarsSelBrush; }
  // The colour the flat selection brush paints.
  TColor FlatToolbarsSelColor() const;
  HBRUSH ThemeToolbarsBrush() const { return FThemeToolbarsBrush; }
  TcxEventHandlerCollection* SystemFontChangedHandlers() const { return FSystemFontChangedHandlers.get(); }
  TcxEventHandlerCollection* ReadIniFileHandlers() const { return FReadIniFileHandlers.get(); }
  TcxEventHandlerCollection* WriteIniFileHandlers() const { return FWriteIniFileHandlers.get(); }
  TcxEventHandlerCollection* MDIStateChangedHandlers() const { return FMDIStateChangedHandlers.get(); }
  // The sizes of the internal dock controls: left width, right width, top
  // height, bottom height.
  const std::array<Integer, 4>& DockControlSizes() const { return FDockControlSizes; }
  void SetDockControlSize(Integer AIndex, Integer Value) { FDockControlSizes[size_t(AIndex)] = Value; }

  // ---- items ----
  TzqBarItem* AddItem(TClass AClass);
  TzqBarButton* AddButton();
  TzqBarSubItem* AddSubItem();
  TzqBarItem* GetItemByName(const String& AName) const;
  String GetUniqueItemName(TClass ABarItemClass) const;
  void ExchangeItems(Integer AIndex1, Integer AIndex2);
  void MoveItem(Integer ACurIndex, Integer ANewIndex);
  Integer GetAllItemsByCategory(Integer ACategory, TList* AList) const;
  Integer GetItemsByCategory(Integer ACategory, TList* AList) const;
  Integer GetCountByCategory(Integer ACategory) const;
  TzqBarItem* GetItemByCategory(Integer ACategory, Integer AIndex) const;
  void SortItemsByCategory();

  // ---- groups and categories ----
  TzqBarGroup* CreateGroup();
  TzqBarItemVisible GetCategoryItemsVisible(Integer AIndex) const;
  void SetCategoryItemsVisible(Integer AIndex, TzqBarItemVisible Value);
  bool GetCategoryVisible(Integer AIndex) const;
  void SetCategoryVisible(Integer AIndex, bool Value);
  // The category index of the AIndex-th visible category; -1 when none.
  Integer GetCategoryRealIndex(Integer AIndex) const;

  // ---- updating ----
  void BeginUpdate();
  void EndUpdate(bool ACheckBarsChanges = true);
  // A menu whose layout changed while updates were locked; it is laid out
  // again at the last unlock.
  TCustomzqBarControl* ChangedSubMenuControl() const { return FChangedSubMenuControl; }
  void SetChangedSubMenuControl(TCustomzqBarControl* Value) { FChangedSubMenuControl = Value; }
  void ForgetChangedSubMenuControl(TCustomzqBarControl* AControl);
  // The first of the manager's parts to go while its form is destroyed saves
  // the layout to the automatic stores: the form takes them down before its window.
  void SaveLayoutWithOwner();
  void MarkModified();
  void LockDesignerModified(bool ALock, bool ANotifyAtEnd = true);

  // ---- painting ----
  TzqBarManagerStyle GetPainterStyle() const;
  TzqBarManagerStyle GetPaintStyle() const;
  bool CanShowRecentItems() const { return GetPaintStyle() != bmsStandard; }
  void FillEditorLookAndFeel(TcxLookAndFeel* ALookAndFeel);
  void RecreatePainter();
  void StyleChanged();
  // Every dock and toolbar window measures and paints itself again.
  void RefreshDocksAndBars();
  void RefreshBrushes();
  void ApplySystemFont();

  // ---- layout store ----
  // Registry: the framed RegistryPath; INI forms: the manager's component path and ".".
  String BaseSectionName(TzqBarStoringKind AKind) const;
  String ManagerSectionName(const String& ABaseSection, TzqBarStoringKind AKind) const;
  // Nil when the path names no dock control.
  TzqDockControl* FindDockControlByPath(const String& APath) const;
  void SaveToRegistry(const String& ARegistryPath);
  void LoadFromRegistry(const String& ARegistryPath);
  void SaveToIniFile(const String& AFileName);
  void LoadFromIniFile(const String& AFileName);
  void SaveToStream(TStream* AStream);
  void LoadFromStream(TStream* AStream);
  void WriteLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TzqBarStoringKind AKind);
  void ReadLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TzqBarStoringKind AKind);
  // The design layout, kept for resets; run time only.
  void SnapshotDesignLayout();
  TMemIniFile* SavedState() const { return FSavedState.get(); }
  // The snapshot's number of the toolbar section of a caption; -1 when none.
  Integer FindSavedBarSection(const String& ACaption) const;
  // While a layout is read: an item the store did not know when it was written.
  bool IsNewItem(TzqBarItem* AItem) const;
  bool ReadingNewItems() const { return FNewItems != nullptr; }
  void ResetUsageData();
  void ResetUsageDataWithConfirmation();
  void ResetToolBar(TzqBar* ABar);
  void RenameToolBar(TzqBar* ABar);
  const TzqBarEvent& OnBarBeforeReset() const { return FOnBarBeforeReset; }
  void SetOnBarBeforeReset(const TzqBarEvent& Value) { FOnBarBeforeReset = Value; }
  const TzqBarEvent& OnBarAfterReset() const { return FOnBarAfterReset; }
  void SetOnBarAfterReset(const TzqBarEvent& Value) { FOnBarAfterReset = Value; }

  // ---- services of the bar classes ----
  virtual void ReportItemClick(TzqBarItem* AItem);
  void DoClickItem(TzqBarItem* AItem) { ReportItemClick(AItem); }
  // ADockControl nil or an internal dock control; the toolbar's own refusals
  // are asked by the toolbar first.
  virtual bool CanDockBar(TObject* ABar, TzqBarDockingStyle AStyle, TObject* ADockControl);
  // Asked by every painter change; the constructor's first painter can ask
  // only this class's answer.
  virtual TClass ResolvePainterClass();
  void Customizing(bool AShow);
  bool IsCustomizingElsewhere() const;
  bool CanResetBars() const { return FReadStateCount > 0 && FAllowReset; }
  // The item and link a customizing drag moves, or is about to move.
  TzqBarItem* DraggingItem() const;
  TzqBarItemLink* DraggingItemLink() const;
  void SetDragging(TzqBarItem* AItem, TzqBarItemLink* ALink);
  TzqBarItem* DraggedItem() const { return DraggingItem(); }
  void SetDraggedItem(TzqBarItem* Value);
  TzqBarItemLink* DraggedItemLink() const { return DraggingItemLink(); }
  void SetDraggedItemLink(TzqBarItemLink* Value);
  TzqBarDragInfo* DragInfo() const { return FDragInfo.get(); }
  bool IsDragging() const;
  // The modal customizing drag of a command (ALink nil: from the customization form) or a link.
  void RunItemDrag(TzqBarItem* AItem, TzqBarItemLink* ALink);
  // The window a dialog of the manager belongs to: the customization form
  // while customizing, else the shown application window, else the owner's.
  HWND GetDialogParentWindow() const;
  // Around a modal window: disables the windows of the floating toolbars;
  // EnableFloatingBars enables again those it disabled, and only those.
  void DisableFloatingBars();
  void EnableFloatingBars();

  // ---- the designer and the design selection ----
  // The form designer while designed; nil at run time.
  IzqBarDesigner* Designer() const { return FDesigner; }
  void SetDesigner(IzqBarDesigner* Value) { FDesigner = Value; }
  // Appends the designer's selection; nothing at run time.
  void CollectDesignerSelection(TList* AList) const;
  void CollectActiveSelection(TList* AList) const { CollectDesignerSelection(AList); }
  void SelectInDesigner(TPersistent* AObject, TzqBarSelectionOperation AOperation);
  // True without a designer.
  bool CanDeleteComponent(TComponent* AComponent) const;
  // False for a frame inlined in a designed form: its items belong to the frame.
  bool CanAddComponents() const;
  // Closes the active menu chain, whichever manager it belongs to.
  void HideAll();
  // The design controller's last selected object when it is a link of this manager.
  TzqBarItemLink* GetSelectedItemLink() const;
  TzqBarItemLink* LastSelectedLink() const { return GetSelectedItemLink(); }
  // Designing, after loading: offers to free the links without an item.
  // False when the user cancels the load.
  bool CheckBrokenLinks();
  TComponentList* OwnedObjects() const { return FOwnedObjects.get(); }

  // ---- merging, MDI and the system menu ----
  // Each toolbar of ABarManager goes into this manager's toolbar of its
  // caption; with ACanCreateNewBar the others get host toolbars of their own
  // in a new top row.
  void Merge(TzqBarManager* ABarManager, bool ACanCreateNewBar = false);
  void Unmerge(TzqBarManager* ABarManager);
  TzqBar* AddMergeHostBar();
  // AManager nil: every merge. While customizing, the merges are remembered
  // and host toolbars are hidden instead of freed, for RemergeBars.
  void UnmergeBars(TzqBarManager* AManager, bool AForCustomizing);
  void RemergeBars();
  // With ARecursive the form holding the manager, else the owner itself, is an MDI child.
  bool IsOwnedByMDIChild(bool ARecursive) const;
  // The active MDI child of the application's main form; 0 without an MDI client.
  virtual HWND ActiveMDIChild() const;
  void DoMDIButtonCommand(TzqBarMDIButton AButton);
  bool IsMDIMaximized() const { return FIsMDIMaximized; }
  // Called when a child of the MDI client is activated or goes.
  void CheckMDIState();
  void MDIStateChanged(Integer AChange, HWND AWnd);
  void AddSystemMenuItem(HWND AWnd);
  void FreeInternalItems();
  bool HasInternalItems() const;
  TzqBarComponentList* InternalItems() const { return FInternalItems.get(); }
  // The main-menu toolbar's window; nil without one.
  TCustomzqBarControl* MainMenuControl() const;

  // ---- hints ----
  // Shows (after the show delay) or hides the hint of AHintObject, or
  // CustomHint when given; nothing while customizing or with ShowHint off.
  void ActivateHint(bool AShow, const String& CustomHint = String(), TObject* AHintObject = nullptr);
  void HideHint() { ActivateHint(false); }
  // Raised while keyboard navigation moves the selection between two objects of the manager.
  void BeginFocusChangeLock() { ++FFocusChangeLockCount; }
  void EndFocusChangeLock() { --FFocusChangeLockCount; }
  bool IsFocusChangeLocked() const { return FFocusChangeLockCount > 0; }
  // Gives the shared hint window the class this manager's hints need.
  void EnsureHintWindow();
  // Keepers that work with the application's hint use it unless UseBarHintWindow.
  bool UsesApplicationHint() const { return FCustomHintSuppoted && !FUseBarHintWindow; }
  // How long the mouse rests on a menu's expand mark before the menu expands.
  Integer HoverDelay() const;
  TObject* HintObject() const { return FHintObject; }
  // An object that goes away stops being the hint's subject; its hint goes.
  void ForgetHintObject(TObject* AObject);
  // The formatted shortcut of the hint shown, " (Ctrl+O)"; empty without one.
  const String& HintShortCut() const { return FShortCut; }
  // IzqScreenTipProvider, for the hint window: the hint object's action and
  // screen tip (when it offers them) and the shortcut of the hint shown.
  TBasicAction* GetAction() override;
  TzqScreenTip* GetScreenTip() override;
  void GetShortCut(String& AShortCut) override { AShortCut = FShortCut; }
  TzqBarItemControl* SelectedItem() const { return FSelectedItem; }
  void SetSelectedItem(TzqBarItemControl* Value) { FSelectedItem = Value; }
  // The window that had the keyboard focus before a bar edit took it.
  HWND PrevFocusedWnd() const { return FPrevFocusedWnd; }
  void SetPrevFocusedWnd(HWND Value) { FPrevFocusedWnd = Value; }

  // ---- keyboard ----
  // True when some item executed the shortcut: the items of this manager's
  // windows, of the managers of its owner's parents, then of the other
  // managers of its form.
  bool ExecuteShortCut(TShortCut AShortCut);
  // The first link, searched in the same order, whose caption's accelerator is AKey.
  TzqBarItemLink* FindLinkByAccelerator(Word AKey, TShiftState AShift);

  // ---- owner messages and activation ----
  // What the manager does with a message of its owner (or of a window it lies in).
  void HandleOwnerWindowMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);
  static bool IsStateMessage(UINT AMsg);
  bool MainFormActive() const { return FMainFormActive; }
  void SetMainFormActive(bool AActive, bool AForce, HWND AWnd);
  // Shows the floating toolbars with an active form, hides them (or only
  // redraws their captions) when the activation goes elsewhere.
  void UpdateFloatingBarsVisibility(bool AActive, bool AForce, HWND AWnd);
  // Moves floating toolbars that left the work area back inside it.
  void KeepFloatingBarsOnScreen();
  // The help context of a help request about AWnd at the screen point AMousePos:
  // the item's, else the bar window's; 0 without one. AItemControl is the
  // item control whose context was taken.
  Integer HelpContextOfRequest(HWND AWnd, const TPoint& AMousePos, TzqBarItemControl*& AItemControl);

  // ---- mouse tracking ----
  // The bar window whose mouse-leave is watched; one at a time: a new one
  // replaces the previous, which is told that the mouse left.
  void StartMouseTracking(TCustomzqBarControl* ABarControl);
  void StopMouseTracking(TCustomzqBarControl* ABarControl);
  bool IsMouseTracking(TCustomzqBarControl* ABarControl) const {
    return ABarControl && ABarControl == FMouseTrackingBarControl;
  }
  TCustomzqBarControl* MouseTrackingBarControl() const { return FMouseTrackingBarControl; }
  // The bar window that holds the bar focus (menu mode taken by keyboard or
  // click); a dying window clears it.
  TCustomzqBarControl* FocusedBarControl() const { return FFocusedBarControl; }
  void SetFocusedBarControl(TCustomzqBarControl* Value) { FFocusedBarControl = Value; }
  // The bar window under the cursor (ABarControl only, when given) is sent a
  // mouse move at the cursor, so that its hot item is found again.
  void RefreshHotTracking(TCustomzqBarControl* ABarControl = nullptr);

  // ---- component ----
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ReadState(TReader* Reader) override;
  void SetName(const String& NewName) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return TComponent::Owner(); }
  void SetChildOrder(TComponent* Child, Integer Order) override;

 private:
  friend class TzqBarItem;
  friend class TzqBarGroup;
  void FontChanged(TObject* Sender);
  // An option the customization dialog shows changed: it follows.
  void OptionChanged();
  void HelpButtonGlyphChanged(TObject* Sender);
  void CreateBrushes();
  void ReleaseBrushes();
  void UpdateMostRecentlyUsedUseCount();
  void ImagesChanged(TObject* Sender);
  void HotImagesChanged(TObject* Sender);
  void LargeImagesChanged(TObject* Sender);
  void ImageOptionsChanged(TObject* Sender);
  void LargeIconsChanged(TObject* Sender);
  // Every toolbar window lays itself out again and repaints.
  void RepaintToolbars();
  void VisitItemsForImages(bool (TzqBarItem::*ATest)(), void (TzqBarItem::*ANotify)());
  void LookAndFeelChanged(TcxLookAndFeel* Sender, Integer AChangedValues);
  void ReadOldBars(TReader* Reader);
  // The work of Loaded up to the check for links without item.
  void LoadedSteps();
  void ReadDockControlHeights(TReader* Reader);
  void WriteDockControlHeights(TWriter* Writer);
  void SetInternalFont(TFont* AFont);
  void UpdateDockColors();
  void SendRedrawToDocks(bool ARedraw);
  std::vector<TzqBar*> BarsWithoutAvailableLinks() const;
  void HideOrShowEmptyBars(TzqBarItemVisible AValue, const std::vector<TzqBar*>& AEmptyBefore);
  TCustomzqBarControl* FChangedSubMenuControl = nullptr;
  // layout store
  void LoadStoredLayout();
  void SaveStoredLayout();
  std::unique_ptr<TMemIniFile> FSavedState;
  std::unique_ptr<std::vector<String>> FNewItems;
  TStream* FIniFileStream = nullptr;
  bool FLayoutSavedOnDestroy = false;
  TzqBarEvent FOnBarBeforeReset, FOnBarAfterReset;

  bool FAllowCallFromAnotherForm = false;
  bool FAllowReset = true;
  bool FAlwaysMerge = false;
  bool FAlwaysSaveText = false;
  bool FAutoAlignBars = false;
  bool FAutoDockColor = true;
  bool FAutoHideEmptyBars = false;
  bool FScaled = true;
  Integer FButtonArrowWidth = 11;
  bool FCanCustomize = true;
  TColor FDockColor = clBtnFace;
  bool FFlatCloseButton = false;
  Integer FHelpContext = 0;
  bool FHideFloatingBarsWhenInactive = true;
  String FIniFileName;
  Integer FLargeButtonArrowWidth = 13;
  TzqBarMenuAnimations FMenuAnimations = maNone;
  bool FMenusShowRecentItemsFirst = true;
  Byte FMostRecentItemsPercents = 95;
  TzqBarDockingStyles FNotDocking;
  String FRegistryPath;
  bool FShowCloseButton = false;
  bool FShowFullMenusAfterDelay = true;
  bool FShowHelpButton = false;
  bool FShowHint = true;
  bool FShowHintForDisabledItems = true;
  bool FShowShortCutInHint = false;
  bool FStoreInIniFile = false;
  bool FStoreInRegistry = false;
  TzqBarManagerStyle FStyle = bmsUseLookAndFeel;
  bool FSunkenBorder = false;
  bool FUseBarHintWindow = true;
  bool FUseF10ForMenu = true;
  Integer FFocusChangeLockCount = 0;
  bool FUseFullReset = false;
  bool FUseSystemFont = false;
  Integer FWaitForDockingTime = 21;

  TzqBarClickItemEvent FOnClickItem;
  TzqBarDockingEvent FOnDocking;
  TzqBarEvent FOnBarAdd, FOnBarDelete, FOnBarDockingStyleChange, FOnBarVisibleChange, FOnBarClose;
  std::unique_ptr<TzqBars> FBars;
  TzqBar* FMainMenuBar = nullptr;
  TList FDockControls;
  std::unique_ptr<TList> FBarRestoringList;
  TzqBarMergeItemLinkEvent FOnMergeItemLink;
  TzqBarItemLinkEvent FOnItemLinkAdd, FOnItemLinkChange, FOnItemLinkDelete;
  TNotifyEvent FOnCloseButtonClick;
  TzqBarMergeEvent FOnMenuMerge, FOnMerge;
  HWND FPrevActiveMDIChild = nullptr;
  bool FIsMDIMaximized = false;
  // The merge decision of an MDI state change: 1 merge, -1 unmerge, 0 nothing.
  Integer MDIMergeDecision(Integer AChange) const;
  void MergeChildMainMenu(TzqBarManager* AChildManager);
  void UnmergeChildMainMenu(TzqBarManager* AChildManager);
  TNotifyEvent FOnHelpButtonClick;
  TNotifyEvent FOnShowCustomizingForm;
  TNotifyEvent FOnHideCustomizingForm;

  TzqBarInternalStates FInternalState;
  std::unique_ptr<TzqBarBackgrounds> FBackgrounds;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TzqBarComponentList> FInternalItems;
  std::unique_ptr<TzqBarComponentList> FItems;
  std::unique_ptr<TzqBarManagerCategories> FCategories;
  std::unique_ptr<TcxEventHandlerCollection> FReadIniFileHandlers, FWriteIniFileHandlers, FMDIStateChangedHandlers,
      FSystemFontChangedHandlers;
  std::unique_ptr<TFont> FBarCaptionFont, FEditFont, FFont;
  std::unique_ptr<TzqBarComponentList> FGroups;
  std::unique_ptr<TComponentList> FOwnedObjects;
  IzqBarDesigner* FDesigner = nullptr;
  std::unique_ptr<TBitmap> FHelpButtonGlyph;
  std::unique_ptr<TzqThemeChangedNotificator> FThemeChangedNotificator;
  std::unique_ptr<TzqBarImageOptions> FImageOptions;
  std::unique_ptr<TzqBarPainter> FPainter;
  std::array<Integer, 4> FDockControlSizes{};
  HBRUSH FFlatToolbarsBorderBrush = nullptr;
  HBRUSH FFlatToolbarsBrush = nullptr;
  HBRUSH FFlatToolbarsDownedBrush = nullptr;
  HBRUSH FFlatToolbarsDownedSelBrush = nullptr;
  HBRUSH FFlatToolbarsSelBrush = nullptr;
  HBRUSH FThemeToolbarsBrush = nullptr;
  bool FBrushesCreated = false;
  bool FThemeAvailable = false;
  bool FIsCustomizing = false;
  bool FModified = false;
  bool FFontChangingInternally = false;
  bool FReadingOldBars = false;
  Integer FLockUpdateCount = 0;
  Integer FLockDesignerModifiedCount = 0;
  bool FDesignerModifiedInvoked = false;
  Integer FReadStateCount = 0;
  Integer FMostRecentlyUsedUseCount = 20;
  std::unique_ptr<TzqBarDragInfo> FDragInfo;
  std::unique_ptr<TzqBarPopupMenuLinks> FPopupMenuLinks;
  TList FPopupMenus;
  std::vector<HWND> FDisabledFloatingWindows;
  TzqBarPopupItemLinksEvent FOnShowCustomizingPopup, FOnShowToolbarsPopup;

  // owner messages
  void HandleActivate(WORD AState, bool AMinimized, HWND AOther, HWND AWnd);
  // No bar stays hot or pressed on a form that is disabled or inactive.
  void EndHotStates();
  void HandleActivateApp(bool AActive);
  void HandleCancelMode();
  void HandleOwnerCreate();
  void HandleSysColorChange();
  void HandleSettingChange(WPARAM AWParam);
  void HandleWindowPosChanging(LPARAM ALParam);
  void HandleWindowPosChanged(HWND AWnd, LPARAM ALParam);
  // The open quick-customize popup of one of this manager's toolbars closes.
  void CloseQuickPopup();
  void HandleSysCommand(WPARAM AWParam);
  void HandleHelp(LPARAM ALParam);
  bool IsInMDIChildForm() const;
  bool FMainFormActive = false;

  // hints and mouse tracking
  static void HintTimerProc(HWND AWnd, UINT AMsg, UINT_PTR AId, DWORD ATime);
  void UpdateHint(bool AShow, const String& ACustomHint, TObject* AHintObject);
  bool IsHintWanted(bool AShow, const String& ACustomHint, TObject* AHintObject);
  void ShowHintNow();
  void DisplayHint(const String& AText, const String& AShortCut, TObject* AKeeper);
  Integer HintShowDelay();
  Integer HintHideDelay();
  TObject* FHintObject = nullptr;
  bool FCustomHintSuppoted = false;
  String FShortCut;
  TzqBarItemControl* FSelectedItem = nullptr;
  HWND FPrevFocusedWnd = nullptr;
  TCustomzqBarControl* FMouseTrackingBarControl = nullptr;
  TCustomzqBarControl* FFocusedBarControl = nullptr;
  class TManagerInterface : public IzqManager {
   public:
    explicit TManagerInterface(TzqBarManager* AManager) : FManager(AManager) {}
    TComponent* GetParentComponent() override;

   private:
    TzqBarManager* FManager;
  };
  TManagerInterface FManagerInterface{this};
};
