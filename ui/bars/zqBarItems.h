#pragma once
// The item base: the command that a bar manager owns and that toolbars and
// menus show through links; its action link, its style slots and the
// registry that pairs each item class with its item-control class.

#include <memory>
#include <vector>

#include "core/TypInfo.h"
#include "framework/ActnList.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/bars/zqBarComponents.h"
#include "ui/foundation/cxStyles.h"

class TBitmap;
class TCanvas;
class TCustomIniFile;
class TcxStyle;
class TzqBarItem;
class TzqBarItemLink;
class TzqBarItemLinks;
class TzqBarItemControl;

// The owner of a link list: a toolbar, a sub item or a popup menu.
class IzqBarLinksOwner {
 public:
  virtual ~IzqBarLinksOwner() = default;
  virtual bool CanContainItem(TzqBarItem* AItem, String& AErrorText) = 0;
  virtual TObject* CreateBarControl() = 0;
  virtual TzqBarItemLinks* GetItemLinks() = 0;
  virtual TComponent* GetInstance() = 0;
};

// What a menu window asks the owner of its links: the side bar's width and its drawing.
class IzqBarSubMenuOwner {
 public:
  virtual ~IzqBarSubMenuOwner() = default;
  virtual Integer GetBarSize() = 0;
  virtual void PaintSubMenuBar(TCanvas* ACanvas, const TRect& ARect) = 0;
};

enum TzqBarItemAlign { iaLeft, iaCenter, iaRight, iaClient };
enum TzqBarItemMergeKind : int { mkAdd, mkMergeByCaption, mkNone };
enum TzqBarPaintStyle { psStandard, psCaption, psCaptionInMenu, psCaptionGlyph };
enum TzqBarGlyphLayout { glLeft, glRight, glTop, glBottom };
enum TzqBarKind { bkBarControl, bkBarQuickControl, bkSubMenu };
using TzqBarKinds = TSet<TzqBarKind>;
enum TzqBarItemStyleChangeKind { sckDrawing, sckStructure, sckNone };
enum TzqBarStoringKind : int { skIni, skReg };
extern const TEnumInfo BarItemAlignInfo;
extern const TEnumInfo BarItemMergeKindInfo;
extern const TEnumInfo BarPaintStyleInfo;
extern const TEnumInfo BarGlyphLayoutInfo;

// The screen tip of bar items: a class of its own so that forms name it.
class TzqBarScreenTip : public TzqScreenTip {
  QV_CLASS(TzqBarScreenTip, TzqScreenTip)
 public:
  explicit TzqBarScreenTip(TComponent* AOwner) : TzqScreenTip(AOwner) {}
};

class TzqBarItemActionLink : public TActionLink {
  QV_CLASS(TzqBarItemActionLink, TActionLink)
 public:
  explicit TzqBarItemActionLink(TObject* AClient);
  TzqBarItem* Client() const { return FClient; }

  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpContextLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetCaption(const String& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHelpContext(Integer Value) override;
  void SetHint(const String& Value) override;
  void SetImageIndex(Integer Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

 private:
  TCustomAction* CustomAction() const;
  TzqBarItem* FClient;
};

// A snapshot of a font's description, to tell whether a style's font changed.
struct TzqBarItemFontData {
  Integer Height = 0;
  Integer Orientation = 0;
  Integer Pitch = 0;
  Integer Style = 0;
  Integer Charset = 0;
  std::string Name;  // UTF-8, at most 124 bytes
  friend bool operator==(const TzqBarItemFontData&, const TzqBarItemFontData&) = default;
};

struct TzqBarItemStyleData {
  TcxStyleValues AssignedValues;
  TColor Color = 0;
  TzqBarItemFontData FontData;
  TColor TextColor = 0;
  TcxStyle* Style = nullptr;
};

using TzqBarItemStyleChangeEvent = TClosure<void(TzqBarItemStyleChangeKind AKind)>;

// The item's style slots (slot 0 is Style); listens to each style it holds once.
class TzqBarItemStylesData : public TcxInterfacedPersistent, public IcxStyleChangeListener {
  QV_CLASS(TzqBarItemStylesData, TcxInterfacedPersistent)
 public:
  TzqBarItemStylesData(TPersistent* AOwner, Integer AStyleCount);
  ~TzqBarItemStylesData() override;

  Integer StyleCount() const { return FStyleCount; }
  TcxStyle* GetStyle(Integer AIndex) const;
  void SetStyle(Integer AIndex, TcxStyle* AStyle);
  const TzqBarItemStyleData& Data(Integer AIndex) const { return FStylesData[size_t(AIndex)]; }
  void BeginChange();
  void EndChange();
  void DoChange(TzqBarItemStyleChangeKind AKind);

  void StyleValuesChanged(TcxCustomStyle* Sender) override;
  void StyleDestroying(TcxCustomStyle* Sender) override;

  TzqBarItemStyleChangeEvent OnChange;

 private:
  Integer HolderCount(TcxStyle* AStyle) const;
  void RefreshSlot(Integer AIndex);

  Integer FChangeEventLockCount = 0;
  TzqBarItemStyleChangeKind FChangeKind = sckNone;
  bool FIsDestroying = false;
  Integer FStyleCount;
  std::vector<TzqBarItemStyleData> FStylesData;
};

// Bar defaults a style's values replace.
struct TzqBarItemStyleValues {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

class TzqBarItem : public TzqBarComponent {
  QV_CLASS(TzqBarItem, TzqBarComponent)
 public:
  explicit TzqBarItem(TComponent* AOwner);
  ~TzqBarItem() override;

  // ---- published ----
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TzqBarItemAlign Align() const { return FAlign; }
  void SetAlign(TzqBarItemAlign Value);
  String Caption() { return GetCaption(); }
  Integer Category() const { return FCategory; }
  void SetCategory(Integer Value);
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  bool Enabled() { return GetEnabled(); }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  String Hint() { return GetHint(); }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  TzqBarItemMergeKind MergeKind() const { return FMergeKind; }
  void SetMergeKind(TzqBarItemMergeKind Value) { FMergeKind = Value; }
  Integer MergeOrder() const { return FMergeOrder; }
  void SetMergeOrder(Integer Value);
  TcxStyle* Style() const;
  void SetStyle(TcxStyle* Value);
  TzqBarScreenTip* ScreenTip() { return GetScreenTip(); }
  TzqBarItemVisible Visible() { return GetVisible(); }
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(const TNotifyEvent& Value) { FOnDestroy = Value; }

  // ---- public ----
  bool ActuallyVisible();
  TzqBarItemLink* ClickItemLink() const { return FClickItemLink; }
  void SetClickItemLink(TzqBarItemLink* Value) { FClickItemLink = Value; }
  TzqBarItemLink* CurItemLink();
  TObject* Data() const { return FData; }
  void SetData(TObject* Value) { FData = Value; }
  TBitmap* Glyph() { return GetGlyph(); }
  Integer ImageIndex() { return GetImageIndex(); }
  Integer Index() const;
  void SetIndex(Integer Value);
  TBitmap* LargeGlyph() const { return FLargeGlyph.get(); }
  void SetLargeGlyph(TBitmap* Value);
  Integer LargeImageIndex() const { return FLargeImageIndex; }
  Integer LinkCount() const { return FLinks.Count(); }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool UnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(bool Value) { FUnclickAfterDoing = Value; }
  bool VisibleForUser();
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TNotifyEvent& OnCreate() const { return FOnCreate; }
  void SetOnCreate(const TNotifyEvent& Value) { FOnCreate = Value; }
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  TzqBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TzqBarPaintStyle Value);
  TzqBarGlyphLayout GlyphLayout() const { return FGlyphLayout; }
  void SetGlyphLayout(TzqBarGlyphLayout Value);
  Integer Width() { return GetWidth(); }
  bool CanSelect() const { return FCanSelect; }
  void SetCanSelect(bool Value) { FCanSelect = Value; }
  TzqBarItemStylesData* StylesData() const { return FStylesData.get(); }
  TzqBarItemActionLink* ActionLink() const { return FActionLink.get(); }

  TzqBarItemLink* GetLinks(Integer AIndex) const;
  // Links register and unregister themselves here.
  void AddLink(TzqBarItemLink* ALink);
  void RemoveLink(TzqBarItemLink* ALink);

  // ---- the click ----
  virtual void Click();
  virtual void DirectClick();
  virtual void DoClick();
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  virtual TClass GetActionLinkClass();
  // Makes the link of GetActionLinkClass for this item: a class alone cannot
  // be made with its client, so an item with its own link class makes it here.
  virtual TzqBarItemActionLink* CreateActionLink() { return new TzqBarItemActionLink(this); }
  void DeleteAllLinks();
  // The caption with its first "&" and its first "..." taken out.
  static String GetCaptionAsHint(const String& ACaption);
  // Whether the hint goes with ACaption, so that a new caption carries it
  // along: it is empty, or its short part is ACaption as a hint.
  bool HintFollows(const String& ACaption);
  TzqBarItemStyleValues GetStyleValuesOf(TcxStyle* AStyle);
  TzqBarItemStyleValues GetStyleValues() { return GetStyleValuesOf(Style()); }
  bool HasHotGlyph() { return UsesHotImageList(); }
  bool HasGlyph() { return UsesLargeImageList(); }

  // ---- virtual operations in slot order ----
  virtual Integer GetWidth() { return FWidth; }
  virtual void SetWidth(Integer Value);
  virtual void BarManagerChanged() {}
  virtual bool CanPlaceOnBar(bool InSubMenu, TObject* ABar, String& AErrorText);
  virtual bool CanChangePaintStyle() { return false; }
  virtual bool IsClickable() { return true; }
  virtual void DrawCommandsListItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected);
  virtual void DrawCommandsListImage(TCanvas* ACanvas, const TRect& ARect, bool ASelected);
  virtual Integer GetActionImageIndex() { return ImageIndex(); }
  virtual void SetActionImageIndex(Integer Value) { SetImageIndex(Value); }
  virtual TClass GetControlClass(bool AVertical);
  virtual bool IsExcludedFromCategoryLists() { return false; }
  virtual TzqBarItemLinks* GetItemLinks() { return nullptr; }
  virtual Integer GetStyleCount() { return 1; }
  virtual bool AcceptsAccelerator(TzqBarItemLink* ALink) { return Enabled(); }
  // Hides the window a control of the item hosts, for a link a toolbar does not show.
  virtual void HideHostedControl(TzqBarItemControl* AControl) {}
  virtual bool HasVisibleContent() { return true; }
  virtual bool CanMergeWith(TzqBarItem* AItem) { return false; }
  virtual bool HandleShortCut(TShortCut AShortCut);
  virtual bool HasOwnBackground() { return false; }
  virtual bool HasHostedControl() { return false; }
  virtual void BarNotification(TOperation AOperation, TObject* ABar) {}
  virtual void RefreshControls();
  virtual void RepaintControls();
  virtual void UpdateBars(TzqBarKinds AKinds = {bkBarControl, bkBarQuickControl, bkSubMenu});
  virtual bool UsesHotImageList() { return false; }
  virtual bool UsesLargeImageList() { return ImageIndex() >= 0 || LargeImageIndex() >= 0; }
  virtual String GetCaption() { return FCaption; }
  virtual TBitmap* GetGlyph() { return FGlyph.get(); }
  virtual String GetHint() { return FHint; }
  virtual Integer GetImageIndex() { return FImageIndex; }
  virtual TzqBarScreenTip* GetScreenTip() { return FScreenTip; }
  virtual bool IsCaptionStored();
  virtual bool IsHintStored();
  virtual void SetCaption(const String& Value);
  virtual void SetGlyph(TBitmap* Value);
  virtual void SetHint(const String& Value) { FHint = Value; }
  virtual void SetImageIndex(Integer Value);
  virtual void SetLargeImageIndex(Integer Value);
  // Moves the free notification from the old tip to the new one.
  virtual void SetScreenTip(TzqBarScreenTip* Value);
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void HotGlyphChanged();
  virtual void LargeGlyphChanged();
  virtual void PaintStyleChanged() {}
  virtual void ShortCutChanged();
  virtual void VisibleChanged();
  virtual void WidthChanged();
  virtual void RestoreDesignLinks(TCustomIniFile* AIniFile, const String& ASection) {}
  virtual void ReadOwnLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) {}
  virtual void RestoreUsageData(TCustomIniFile* AIniFile, const String& ASection) {}
  virtual void WriteOwnLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) {}
  virtual String GetDefaultCaption();
  virtual String GetAddMessageName() { return String(); }
  virtual TCustomImageList* GetCurImages();
  virtual void StylesChanged(TzqBarItemStyleChangeKind AKind);
  // Whether a new caption may carry the hint along (sub-items: never).
  virtual bool HintFollowsCaption() { return true; }

  // ---- inherited operations ----
  bool GetEnabled() override;
  void SetEnabled(bool Value) override;
  void SetVisible(TzqBarItemVisible Value) override;
  void SetBarManager(TzqBarManager* Value) override;
  bool AllowsDeletion(bool ADestruction) override;
  void DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) override;
  TzqBarCustomizationActions AvailableActions() override;
  void RepaintSelection() override { RepaintControls(); }
  bool HasComplexSelection() override { return LinkCount() > 1; }
  void CollectMasterObjects(TList* AList) override;
  // Changes the item's only link like the link being customized.
  void ApplyCustomizationAction(TzqBarCustomizationAction AAction) override;
  void SelectionChanged() override;
  // The bar of the design link: Escape while customizing goes up to it.
  TPersistent* SelectionParent() override;
  // After a deletion the selection moves on to the next link of another item.
  void NextSelectable(IzqBarSelectableItem*& AItem) override;
  bool SelectOwnerInstead() override;
  // The link selected in the design controller when it is this item's, else the first.
  TzqBarItemLink* DesignLink() const;

  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void SetName(const String& NewName) override;
  bool HasParent() override { return FCategory >= 0; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void AssignTo(TPersistent* Dest) override;
  void DoActionChange(TObject* Sender);
  void NotifyListeners() { NotifyChangeListeners(false); }
  template <class F>
  void ForEachControlledLink(F AProc);

  std::unique_ptr<TzqBarItemActionLink> FActionLink;
  TzqBarItemAlign FAlign = iaLeft;
  bool FCanSelect = true;
  String FCaption;
  Integer FCategory = -1;
  bool FCheckDefaults = false;
  TzqBarItemLink* FClickItemLink = nullptr;
  TObject* FData = nullptr;
  String FDescription;
  std::unique_ptr<TBitmap> FGlyph;
  Integer FHelpContext = 0;
  String FHint;
  Integer FImageIndex = -1;
  String FKeyTip;
  std::unique_ptr<TBitmap> FLargeGlyph;
  Integer FLargeImageIndex = -1;
  TList FLinks;
  TzqBarItemMergeKind FMergeKind = mkAdd;
  Integer FMergeOrder = 0;
  TzqBarPaintStyle FPaintStyle = psStandard;
  TShortCut FShortCut = 0;
  std::unique_ptr<TzqBarItemStylesData> FStylesData;
  TzqBarScreenTip* FScreenTip = nullptr;
  bool FUnclickAfterDoing = false;
  Integer FWidth = 0;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnCreate;
  TNotifyEvent FOnDestroy;
  TzqBarGlyphLayout FGlyphLayout = glTop;
  bool FShowCaption = false;

 private:
  // The category list moves the items' indexes along without the setter.
  friend class TzqBarManagerCategories;
};

class TRegItemRecord : public TObject {
  QV_CLASS(TRegItemRecord, TObject)
 public:
  TClass FItemClass = nullptr;
  TClass FItemControlClass = nullptr;
  bool FVisible = false;
};

// The registered item classes in registration order; owns its records.
class TzqBarItemList : public TList {
  QV_CLASS(TzqBarItemList, TList)
 public:
  ~TzqBarItemList() override;
  TRegItemRecord* GetItem(Integer AIndex) const { return static_cast<TRegItemRecord*>(Items(AIndex)); }
  TClass GetItemClass(Integer AIndex) const { return GetItem(AIndex)->FItemClass; }
  Integer VisibleItemCount() const;
  // Nil out of range.
  TClass GetVisibleItemClass(Integer AIndex) const;
};

// ---- buttons, large buttons, labels and separators ----

enum TzqBarButtonStyle { bsDefault, bsChecked, bsDropDown, bsCheckedDropDown };
extern const TEnumInfo BarButtonStyleInfo;
enum TzqBarButtonState { bstChecked, bstDropDown };
using TzqBarButtonStates = TSet<TzqBarButtonState>;

// Items that may own a link list of their own and keep it in the layout store.
class TzqBarButtonLikeItem : public TzqBarItem {
  QV_CLASS(TzqBarButtonLikeItem, TzqBarItem)
 public:
  explicit TzqBarButtonLikeItem(TComponent* AOwner) : TzqBarItem(AOwner) {}
  virtual String GetLinksSectionName(const String& ABaseSection) = 0;
  // A named item with a link list keeps the list in its own section.
  void WriteOwnLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) override;
  void ReadOwnLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) override;
  void RestoreUsageData(TCustomIniFile* AIniFile, const String& ASection) override;
  void RestoreDesignLinks(TCustomIniFile* AIniFile, const String& ASection) override;
};

class TzqBarPopupMenu;
class TzqBarItemControl;

class TzqBarButton : public TzqBarButtonLikeItem, public IzqBarLinksOwner {
  QV_CLASS(TzqBarButton, TzqBarButtonLikeItem)
 public:
  explicit TzqBarButton(TComponent* AOwner);
  ~TzqBarButton() override;

  TzqBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  // Raises "You cannot create recursive menus" for a menu that holds this
  // button, directly or through nested menus; the old menu stays.
  void SetDropDownMenu(TzqBarPopupMenu* Value);
  // The drop-down menu's own test; false without a menu.
  bool CanAddToDropDownMenu(TzqBarItem* AItem, String& AErrorText);
  // The drop-down menu's window, nil while closed or without a menu.
  TObject* GetDropDownMenuControl();
  // Opens the drop-down menu from AControl at the screen point.
  virtual void PopupDropDownMenu(TzqBarItemControl* AControl, const TPoint& P, bool AByMouse);
  // Presses the first control of the button on a visible bar, as a user would.
  void DropDown(bool AByMouse = true);

  // IzqBarLinksOwner: the drop-down menu's links
  bool CanContainItem(TzqBarItem* AItem, String& AErrorText) override {
    return CanAddToDropDownMenu(AItem, AErrorText);
  }
  TObject* CreateBarControl() override;
  TzqBarItemLinks* GetItemLinks() override;
  TComponent* GetInstance() override { return this; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  TzqBarButtonStyle ButtonStyle() const;
  void SetButtonStyle(TzqBarButtonStyle Value);
  bool CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  void SetCloseSubMenuOnClick(bool Value) { FCloseSubMenuOnClick = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool Lowered() const { return FLowered; }
  void SetLowered(bool Value);
  bool IsCheckable() const { return FInternalStates.Contains(bstChecked); }
  // The other checkable button of the same manager and group that is down.
  TzqBarButton* FindDownGroupButton();

  void Click() override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  String GetLinksSectionName(const String& ABaseSection) override { return ABaseSection + u"Button_" + Name(); }
  bool CanChangePaintStyle() override { return true; }
  bool AcceptsAccelerator(TzqBarItemLink* ALink) override;
  void PaintStyleChanged() override;
  String GetDefaultCaption() override;
  TzqBarCustomizationActions AvailableActions() override;

 protected:
  bool FAllowAllUp = false;
  bool FCloseSubMenuOnClick = true;
  bool FDown = false;
  bool FDropDownEnabled = true;
  Integer FGroupIndex = 0;
  TzqBarButtonStates FInternalStates;
  bool FLowered = false;
  TzqBarPopupMenu* FDropDownMenu = nullptr;
};

class TzqBarLargeButton : public TzqBarButton {
  QV_CLASS(TzqBarLargeButton, TzqBarButton)
 public:
  explicit TzqBarLargeButton(TComponent* AOwner);

  bool AutoGrayScale() const { return FAutoGrayScale; }
  void SetAutoGrayScale(bool Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  TBitmap* HotGlyph() const { return FHotGlyph.get(); }
  void SetHotGlyph(TBitmap* Value);
  Integer HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(Integer Value);
  bool SyncImageIndex() const { return FSyncImageIndex; }
  void SetSyncImageIndex(bool Value);
  // Whether the index names a picture of the manager's hot, or large, image list.
  bool HasHotImage();
  bool HasLargeImage();

  void SetImageIndex(Integer Value) override;
  Integer GetActionImageIndex() override { return LargeImageIndex(); }
  void SetActionImageIndex(Integer Value) override { SetLargeImageIndex(Value); }
  bool AcceptsAccelerator(TzqBarItemLink* ALink) override;
  void HotGlyphChanged() override;
  void LargeGlyphChanged() override;
  bool UsesHotImageList() override { return FHotImageIndex >= 0; }
  bool UsesLargeImageList() override { return LargeImageIndex() >= 0; }
  void WidthChanged() override { UpdateBars(); }
  TzqBarCustomizationActions AvailableActions() override;
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;

 private:
  void ReadImageIndex(TReader* Reader);
  void WriteImageIndex(TWriter* Writer);

  bool FAutoGrayScale = true;
  Integer FHeight = 0;
  Integer FHotImageIndex = -1;
  bool FInSyncImageIndex = false;
  std::unique_ptr<TBitmap> FHotGlyph;
  bool FSyncImageIndex = true;
  bool FSetImageIndex = false;
  bool FSetLargeImageIndex = false;
  bool FSetSyncImageIndex = false;
};

class TzqBarLabel : public TzqBarItem {
  QV_CLASS(TzqBarLabel, TzqBarItem)
 public:
  explicit TzqBarLabel(TComponent* AOwner);
};

class TzqBarSeparator : public TzqBarLabel {
  QV_CLASS(TzqBarSeparator, TzqBarLabel)
 public:
  explicit TzqBarSeparator(TComponent* AOwner) : TzqBarLabel(AOwner) {}
  bool CanPlaceOnBar(bool InSubMenu, TObject* ABar, String& AErrorText) override;
  String GetDefaultCaption() override;
  TzqBarCustomizationActions AvailableActions() override;
};

// ---- sub-items, container and list items ----

class TzqBar;
class TzqBarItemOptions;
class TzqBarSubMenuControlItemLinks;
class TStringList;
class TComponentList;
class TCustomzqBarContainerItem;

using TzqBarPaintSubMenuBarEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect)>;

// An item that opens a menu of its own links.
class TCustomzqBarSubItem : public TzqBarButtonLikeItem, public IzqBarLinksOwner, public IzqBarSubMenuOwner {
  QV_CLASS(TCustomzqBarSubItem, TzqBarButtonLikeItem)
 public:
  explicit TCustomzqBarSubItem(TComponent* AOwner);
  ~TCustomzqBarSubItem() override;

  Integer BarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = std::max(Value, 0); }
  bool Detachable() const { return FDetachable; }
  void SetDetachable(bool Value) { FDetachable = Value; }
  // The index of the toolbar the menu becomes when torn off; -1 for none.
  Integer DetachingBar() const;
  void SetDetachingBar(Integer Value);
  TzqBar* GetDetachingBar() const { return FDetachingBar; }
  bool IsInternal() const { return FIsInternal; }
  void SetIsInternal(bool Value);
  TzqBarItemLinks* ItemLinks() const;
  void SetItemLinks(TzqBarItemLinks* Value);
  TzqBarItemOptions* ItemOptions() const;
  void SetItemOptions(TzqBarItemOptions* Value);
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }
  const TNotifyEvent& OnDetaching() const { return FOnDetaching; }
  void SetOnDetaching(const TNotifyEvent& Value) { FOnDetaching = Value; }
  const TzqBarPaintSubMenuBarEvent& OnPaintBar() const { return FOnPaintBar; }
  void SetOnPaintBar(const TzqBarPaintSubMenuBarEvent& Value) { FOnPaintBar = Value; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& Value) { FOnPopup = Value; }

  // Focuses and presses the first control of the item on a visible bar, which opens the menu.
  void DropDown(bool AByMouse = true);
  void DoPopup() { CallNotifyEvent(this, FOnPopup); }
  void DoCloseUp() { CallNotifyEvent(this, FOnCloseUp); }
  void DoDetaching() { CallNotifyEvent(this, FOnDetaching); }
  // The item may go into this menu: placeable in menus and no recursion through nested menus.
  bool CanAddItem(TzqBarItem* AItem, String& AErrorText);

  virtual TObject* CreateSubMenuWindow();

  // IzqBarSubMenuOwner
  Integer GetBarSize() override { return FBarSize; }
  void PaintSubMenuBar(TCanvas* ACanvas, const TRect& ARect) override;

  // IzqBarLinksOwner
  bool CanContainItem(TzqBarItem* AItem, String& AErrorText) override { return CanAddItem(AItem, AErrorText); }
  TObject* CreateBarControl() override { return CreateSubMenuWindow(); }
  TzqBarItemLinks* GetItemLinks() override;
  TComponent* GetInstance() override { return this; }

  bool IsClickable() override { return false; }
  void BarManagerChanged() override;
  void SetBarManager(TzqBarManager* Value) override;
  void BarNotification(TOperation AOperation, TObject* ABar) override;
  String GetLinksSectionName(const String& ABaseSection) override { return ABaseSection + u"SubItem_" + Name(); }
  TzqBarCustomizationActions AvailableActions() override;
  bool HintFollowsCaption() override { return false; }

 protected:
  Integer FBarSize = 0;
  bool FDetachable = false;
  TzqBar* FDetachingBar = nullptr;
  bool FIsInternal = false;
  // Registers with the toolbar, so that its end clears FDetachingBar.
  void SetDetachingBarObject(TzqBar* ABar);
  std::unique_ptr<TzqBarSubMenuControlItemLinks> FItemLinks;
  TNotifyEvent FOnCloseUp;
  TNotifyEvent FOnDetaching;
  TzqBarPaintSubMenuBarEvent FOnPaintBar;
  TNotifyEvent FOnPopup;
};

class TzqBarSubItem : public TCustomzqBarSubItem {
  QV_CLASS(TzqBarSubItem, TCustomzqBarSubItem)
 public:
  explicit TzqBarSubItem(TComponent* AOwner) : TCustomzqBarSubItem(AOwner) {}
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  bool CanMergeWith(TzqBarItem* AItem) override { return AItem && AItem->Is<TzqBarSubItem>(); }
  String GetDefaultCaption() override;

 private:
  bool FAllowCustomizing = true;
};

// One expansion of a container: its link and the links generated for it.
class TzqBarContainerLinkData : public TObject {
  QV_CLASS(TzqBarContainerLinkData, TObject)
 public:
  ~TzqBarContainerLinkData() override { FreeLinks(); }
  // Frees the generated links that still exist.
  void FreeLinks();
  TCustomzqBarContainerItem* FItem = nullptr;
  TzqBarItemLink* FItemLink = nullptr;
  Integer FItemIndex = -1;
  Integer FRecentIndex = -1;
  bool FRemoved = false;
  TList FLinks;
};

// A sub-item whose links are generated while some bar shows it.
class TCustomzqBarContainerItem : public TCustomzqBarSubItem {
  QV_CLASS(TCustomzqBarContainerItem, TCustomzqBarSubItem)
 public:
  using TCustomzqBarSubItem::TCustomzqBarSubItem;
  const TNotifyEvent& OnGetData() const { return FOnGetData; }
  void SetOnGetData(const TNotifyEvent& Value) { FOnGetData = Value; }
  bool IsListPopulation() const { return FIsListPopulation; }
  void SetIsListPopulation(bool Value) { FIsListPopulation = Value; }
  bool NeedClearItemList() const { return FNeedClearItemList; }
  void SetNeedClearItemList(bool Value) { FNeedClearItemList = Value; }
  Integer ItemsPopulationCount() const { return FItemsPopulationCount; }
  // Bars re-evaluate whether the container shows.
  void ContentChanged();

  virtual TzqBarItemLink* AddContentLink(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex,
                                         TzqBarItem* AItem);
  virtual void ReleaseContent(TzqBarContainerLinkData* ALinkData);
  virtual void ResetItemList() { FNeedClearItemList = false; }
  virtual bool ReplacesLinkWithContent() { return true; }
  virtual void PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) {}
  virtual void RequestContent();
  virtual bool CanRefreshContent();

  bool HasVisibleContent() override { return static_cast<bool>(FOnGetData); }

 protected:
  TNotifyEvent FOnGetData;
  bool FIsListPopulation = false;
  bool FNeedClearItemList = false;
  Integer FItemsPopulationCount = 0;
};

// One generated button per string that is not "-", numbered and optionally checked.
class TzqBarListItem : public TCustomzqBarContainerItem {
  QV_CLASS(TzqBarListItem, TCustomzqBarContainerItem)
 public:
  explicit TzqBarListItem(TComponent* AOwner);
  ~TzqBarListItem() override;
  Integer DataIndex() const;
  void SetDataIndex(Integer Value);
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value) { FItemIndex = Value; }
  TStringList* Items() const { return FItems.get(); }
  void SetItems(TStringList* Value);
  bool ShowCheck() const { return FShowCheck; }
  void SetShowCheck(bool Value) { FShowCheck = Value; }
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool Value) { FShowNumbers = Value; }
  TComponentList* ItemList() const { return FItemList.get(); }

  virtual TzqBarItem* CreateListButton(Integer AStringIndex, Integer ANumber);
  virtual String GetEntryHint(Integer AIndex) { return String(); }
  virtual String GetEntryNumberPrefix(Integer ANumber);
  virtual String GetEntryCaption(Integer AIndex);
  virtual String FormatEntryText(const String& AText) { return AText; }
  virtual TClass GetListButtonClass();

  void PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) override;
  void ResetItemList() override;
  bool HasVisibleContent() override;
  void DirectClick() override;

 private:
  void EntryClick(TObject* Sender);
  Integer FItemIndex = -1;
  std::unique_ptr<TComponentList> FItemList;
  std::unique_ptr<TStringList> FItems;
  bool FShowCheck = false;
  bool FShowNumbers = true;
};

// Shows copies of its own links in place of itself.
class TzqBarContainerItem : public TCustomzqBarContainerItem {
  QV_CLASS(TzqBarContainerItem, TCustomzqBarContainerItem)
 public:
  explicit TzqBarContainerItem(TComponent* AOwner);
  virtual bool HasVisibleItemLinks();
  void PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) override;
  bool HasVisibleContent() override;
  bool CanMergeWith(TzqBarItem* AItem) override { return AItem && AItem->Is<TzqBarContainerItem>(); }
  bool CanRefreshContent() override;
};

namespace zqBar {
// Generates a container's content into ALinks at AIndex.
void PopulateContainer(TCustomzqBarContainerItem* AItem, TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData,
                       Integer AIndex);
}  // namespace zqBar
