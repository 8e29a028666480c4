#pragma once
// The large menu of a ribbon's application button: the menu's own items in a
// column of large rows, the extra pane of recent entries (with pins that keep
// an entry in the list) on the right, and a row of command buttons at the
// bottom.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "ui/barext/customize/zqBarDesignHelpers.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/ribbon/zqRibbon.h"

class TzqBarCustomApplicationMenu;
class TzqBarApplicationMenuControl;
class TzqBarExtraPaneListItem;

using TzqBarExtraPaneNotifyEvent = TClosure<void(TObject* Sender, Integer AIndex)>;
using TzqBarExtraPaneGetDisplayTextEvent = TClosure<void(TObject* Sender, Integer AIndex, String& ADisplayText)>;

// ---- the extra pane's model -------------------------------------------------------------------

class TzqBarExtraPaneItem : public TCollectionItem {
  QV_CLASS(TzqBarExtraPaneItem, TCollectionItem)
 public:
  explicit TzqBarExtraPaneItem(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;

  Integer Data() const { return FData; }
  void SetData(Integer Value) { FData = Value; }
  const String& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  bool Pin() const { return FPin; }
  void SetPin(bool Value) { FPin = Value; }
  const String& Text() const { return FText; }
  void SetText(const String& Value);

 private:
  Integer FData = 0;
  String FDisplayText;
  Integer FImageIndex = -1;
  bool FPin = false;
  String FText;
};

class TzqBarExtraPaneItems : public TCollection {
  QV_CLASS(TzqBarExtraPaneItems, TCollection)
 public:
  explicit TzqBarExtraPaneItems(TzqBarCustomApplicationMenu* AApplicationMenu = nullptr)
      : TCollection(TzqBarExtraPaneItem::StaticClass()), FApplicationMenu(AApplicationMenu) {}
  TzqBarExtraPaneItem* Add() { return static_cast<TzqBarExtraPaneItem*>(TCollection::Add()); }
  TzqBarExtraPaneItem* Insert(Integer AIndex) { return static_cast<TzqBarExtraPaneItem*>(TCollection::Insert(AIndex)); }
  TzqBarExtraPaneItem* Items(Integer AIndex) const {
    return static_cast<TzqBarExtraPaneItem*>(TCollection::Items(AIndex));
  }
  // The first entry whose text is AItemText exactly; -1 when none.
  Integer IndexOf(const String& AItemText) const;
  TPersistent* GetOwner() override;

 private:
  TzqBarCustomApplicationMenu* FApplicationMenu;
};

class TzqBarApplicationMenuExtraPane : public TPersistent {
  QV_CLASS(TzqBarApplicationMenuExtraPane, TPersistent)
 public:
  explicit TzqBarApplicationMenuExtraPane(TzqBarCustomApplicationMenu* AApplicationMenu = nullptr);
  ~TzqBarApplicationMenuExtraPane() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  bool AllowPinItems() const;
  void SetAllowPinItems(bool Value);
  String Header() const;
  void SetHeader(const String& Value);
  bool IsHeaderStored() const;
  TzqBarExtraPaneItems* Items() const { return FItems.get(); }
  void SetItems(TzqBarExtraPaneItems* Value) { FItems->Assign(Value); }
  // Negative sizes and ratios are ignored.
  Integer Size() const { return FSize; }
  void SetSize(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  double WidthRatio() const { return FWidthRatio; }
  void SetWidthRatio(double Value);
  const TzqBarExtraPaneGetDisplayTextEvent& OnGetItemDisplayText() const { return FOnGetItemDisplayText; }
  void SetOnGetItemDisplayText(const TzqBarExtraPaneGetDisplayTextEvent& Value) { FOnGetItemDisplayText = Value; }
  const TzqBarExtraPaneNotifyEvent& OnItemClick() const { return FOnItemClick; }
  void SetOnItemClick(const TzqBarExtraPaneNotifyEvent& Value) { FOnItemClick = Value; }

  TzqBarCustomApplicationMenu* ApplicationMenu() const { return FApplicationMenu; }
  TzqBarExtraPaneListItem* ListItem() const { return FListItem; }

 private:
  void ListItemClick(TObject* Sender, Integer AIndex);
  void ListItemGetDisplayText(TObject* Sender, Integer AIndex, String& AText);

  TzqBarCustomApplicationMenu* FApplicationMenu;
  std::unique_ptr<TzqBarExtraPaneItems> FItems;
  TzqBarExtraPaneListItem* FListItem = nullptr;
  Integer FSize = 0;
  bool FVisible = true;
  double FWidthRatio = 2.5;
  TzqBarExtraPaneGetDisplayTextEvent FOnGetItemDisplayText;
  TzqBarExtraPaneNotifyEvent FOnItemClick;
};

// ---- the extra pane's bar items -------------------------------------------------------------

// One button per shown entry; the pinned kind carries a pin part.
class TzqBarExtraPaneButton : public TzqBarButton {
  QV_CLASS(TzqBarExtraPaneButton, TzqBarButton)
 public:
  using TzqBarButton::TzqBarButton;
  TzqBarExtraPaneItem* ExtraPaneItem() const { return FExtraPaneItem; }
  void SetExtraPaneItem(TzqBarExtraPaneItem* Value) { FExtraPaneItem = Value; }

 private:
  TzqBarExtraPaneItem* FExtraPaneItem = nullptr;
};

class TzqBarExtraPanePinnedButton : public TzqBarExtraPaneButton {
  QV_CLASS(TzqBarExtraPanePinnedButton, TzqBarExtraPaneButton)
 public:
  using TzqBarExtraPaneButton::TzqBarExtraPaneButton;
};

class TzqBarExtraPaneButtonControl : public TzqBarButtonControl {
  QV_CLASS(TzqBarExtraPaneButtonControl, TzqBarButtonControl)
 public:
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  void FillDrawParams(bool AFull) override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  // The pane's own text colours where the painter has them; the usual ones otherwise.
  void GetTextColors(bool AEnabled, bool ASelected, bool AFlat, TColor& AColor1, TColor& AColor2) override;
  TzqBarExtraPaneItem* ExtraPaneItem();
};

// Part 0 is the button, part 1 the pin: a click on the pin toggles it and runs no command.
class TzqBarExtraPanePinnedButtonControl : public TzqBarExtraPaneButtonControl {
  QV_CLASS(TzqBarExtraPanePinnedButtonControl, TzqBarExtraPaneButtonControl)
 public:
  bool Pin();
  void SetPin(bool Value);
  Integer PartCount() override { return 2; }
  void CalcPartRects() override;
  void ExecuteClick(bool AByMouse) override;
  bool ClosesMenusOnClick() override;
  bool IsHighlighted() override { return FHotPartIndex == 0 && TzqBarExtraPaneButtonControl::IsHighlighted(); }
  // Left and Right move between the button and its pin.
  bool WantsKey(Word AKey) override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
};

// Shows the pane's entries as buttons: pinned entries always, unpinned ones
// dropped from the end when the pane has no room for them.
class TzqBarExtraPaneListItem : public TzqBarListItem {
  QV_CLASS(TzqBarExtraPaneListItem, TzqBarListItem)
 public:
  explicit TzqBarExtraPaneListItem(TComponent* AOwner);
  bool AllowPinItems() const { return FAllowPinItems; }
  void SetAllowPinItems(bool Value);
  Integer ActuallyVisibleItemsCount() const { return FActuallyVisibleItemsCount; }
  void SetActuallyVisibleItemsCount(Integer Value);
  TzqBarPaintStyle ButtonPaintStyle() const { return FPaintStyle; }

  // The string indices shown when ACount entries fit.
  std::vector<Integer> ShownEntries(Integer ACount);
  TzqBarExtraPaneItem* Entry(Integer AStringIndex);

  TzqBarItem* CreateListButton(Integer AStringIndex, Integer ANumber) override;
  String GetEntryCaption(Integer AIndex) override;
  String GetEntryHint(Integer AIndex) override;
  String GetEntryNumberPrefix(Integer) override { return String(); }
  TClass GetListButtonClass() override;
  void PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) override;
  // The header alone keeps the list shown when it has no entries; entries show under the list's own rule.
  bool HasVisibleContent() override { return TzqBarListItem::HasVisibleContent() || !Caption().empty(); }
  void DirectClick() override;

  TzqBarExtraPaneNotifyEvent OnClickEntry;
  TzqBarExtraPaneGetDisplayTextEvent OnGetDisplayText;

 private:
  Integer FActuallyVisibleItemsCount = -1;
  bool FAllowPinItems = true;
  TzqBarPaintStyle FPaintStyle = psStandard;
};

// ---- the buttons row ---------------------------------------------------------------------------

// Mirrors an external button: clicks, caption, state and looks are that button's.
class TzqBarApplicationMenuButtonItem : public TzqBarButtonLikeItem {
  QV_CLASS(TzqBarApplicationMenuButtonItem, TzqBarButtonLikeItem)
 public:
  explicit TzqBarApplicationMenuButtonItem(TComponent* AOwner);
  ~TzqBarApplicationMenuButtonItem() override;
  TzqBarButton* ExternalItem() const { return FExternalItem; }
  void SetExternalItem(TzqBarButton* Value);

  void DirectClick() override;
  String GetLinksSectionName(const String& ABaseSection) override { return ABaseSection + u"AppMenuButton_" + Name(); }
  String GetCaption() override;
  String GetHint() override;
  bool GetEnabled() override;
  TBitmap* GetGlyph() override;
  Integer GetImageIndex() override;
  TzqBarScreenTip* GetScreenTip() override;
  TzqBarItemVisible GetVisible() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TzqBarButton* FExternalItem = nullptr;
};

class TzqBarApplicationMenuButton : public TCollectionItem {
  QV_CLASS(TzqBarApplicationMenuButton, TCollectionItem)
 public:
  explicit TzqBarApplicationMenuButton(TCollection* Collection = nullptr);
  ~TzqBarApplicationMenuButton() override;
  void Assign(TPersistent* Source) override;
  TzqBarButton* Item() const { return FInternalItem ? FInternalItem->ExternalItem() : nullptr; }
  void SetItem(TzqBarButton* Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  TzqBarApplicationMenuButtonItem* InternalItem() const { return FInternalItem; }
  // The internal item joins the menu's manager, outside its item list.
  void BindToManager(TzqBarManager* AManager);

 private:
  TzqBarApplicationMenuButtonItem* FInternalItem = nullptr;
  Integer FWidth = 0;
};

class TzqBarApplicationMenuButtons : public TCollection {
  QV_CLASS(TzqBarApplicationMenuButtons, TCollection)
 public:
  explicit TzqBarApplicationMenuButtons(TzqBarCustomApplicationMenu* AApplicationMenu = nullptr)
      : TCollection(TzqBarApplicationMenuButton::StaticClass()), FApplicationMenu(AApplicationMenu) {}
  TzqBarApplicationMenuButton* Add() { return static_cast<TzqBarApplicationMenuButton*>(TCollection::Add()); }
  TzqBarApplicationMenuButton* Insert(Integer AIndex) {
    return static_cast<TzqBarApplicationMenuButton*>(TCollection::Insert(AIndex));
  }
  TzqBarApplicationMenuButton* Items(Integer AIndex) const {
    return static_cast<TzqBarApplicationMenuButton*>(TCollection::Items(AIndex));
  }
  TzqBarCustomApplicationMenu* ApplicationMenu() const { return FApplicationMenu; }
  TPersistent* GetOwner() override;
  // Every button's internal item into ALinks, in collection order.
  void PopulateLinks(TzqBarItemLinks* ALinks);

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  TzqBarCustomApplicationMenu* FApplicationMenu;
};

// ---- item links --------------------------------------------------------------------------------

// Large rows without shortcuts; descriptions only while no extra pane shows beside them.
class TzqBarApplicationMenuItemLinks : public TzqBarSubMenuControlItemLinks {
  QV_CLASS(TzqBarApplicationMenuItemLinks, TzqBarSubMenuControlItemLinks)
 public:
  using TzqBarSubMenuControlItemLinks::TzqBarSubMenuControlItemLinks;
  bool DefaultShowDescriptions() const override;
  bool DefaultShowShortCuts() const override { return false; }
  TzqBarMenuItemSize DefaultItemSize() const override { return misLarge; }
};

class TzqBarApplicationMenuButtonItemLinks : public TzqBarSubMenuControlItemLinks {
  QV_CLASS(TzqBarApplicationMenuButtonItemLinks, TzqBarSubMenuControlItemLinks)
 public:
  using TzqBarSubMenuControlItemLinks::TzqBarSubMenuControlItemLinks;
  // Right-aligned in ARect, 6 pixels apart; a button that does not fit and all after it get no place.
  void ArrangeButtons(const TRect& ARect);
  // Unlike a menu's rows, only the buttons the row shows count as shown.
  bool IgnoresClipping() override { return false; }
};

// ---- the pane's windows ------------------------------------------------------------------------

class TzqBarExtraPaneDockControl : public TzqBarDockControl {
  QV_CLASS(TzqBarExtraPaneDockControl, TzqBarDockControl)
 public:
  explicit TzqBarExtraPaneDockControl(TComponent* AOwner);
  bool CanDockBar(TzqBar*) override { return false; }
  // The pane keeps the size the menu gives it (a dock that resized would close
  // the menu chain), and its one toolbar window covers it.
  void CalcDockSize() override;
  void ArrangeRows() override;
  void ArrangeRow(Integer, Integer) override { ArrangeRows(); }
  bool GetSunkenBorder() override { return false; }
  TClass GetBarControlClass() override;

 protected:
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
};

// The pane's toolbar window: a header over its entries, shown in a single
// column; the owner menu's painter draws it.
class TzqBarExtraPaneControl : public TzqBarControl {
  QV_CLASS(TzqBarExtraPaneControl, TzqBarControl)
 public:
  explicit TzqBarExtraPaneControl(TComponent* AOwner) : TzqBarControl(AOwner) {}
  const TRect& HeaderRect() const { return FHeaderRect; }
  // The header band's height: the separator under the caption in the bold
  // form of AFont, with margins.
  static Integer HeaderHeight(TzqBarPainter* APainter, TFont* AFont);
  // The menu window the pane lies in.
  TCustomzqBarControl* OwnerMenu();

  TzqBarPainter* GetPainter() override;
  bool HasMark() override { return false; }
  bool PaintsNonClientArea() override { return false; }
  bool IsVerticalLayout() override { return true; }
  bool CanShowHints() override { return true; }
  // The pane belongs to the menu's chain: the mouse reaches it while the menu is open.
  bool IsInActiveChain() override;
  // The menu stays the active bar while its pane is used: a release over the
  // entry the press selected clicks it.
  bool CanChangeActiveState() override { return false; }
  void ProcessLButtonUp(TMessage& Message) override;
  // The pane going out of use closes the whole menu.
  void DeactivateBar() override;
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  void CreateControls() override;
  void DestroyControls() override;
  void CalcItemsRect() override;
  void CalcItemsLayout() override;
  void CalcControlsPositions() override;
  void DrawBackground(HDC DC, const TRect& R, bool AClientCoordinates, TColor AColor, HBRUSH ABrush) override;
  void DrawNonClient(HDC) override {}
  void DrawBeginGroup(const TRect& R, bool AHorizontal) override;
  // The pane has no frame: its window is all client area.
  void WndProc(TMessage& Message) override;

 protected:
  // The pane's own background and header: never a toolbar's (the ribbon's
  // painter would give it a group's face).
  void Paint() override;

 private:
  TRect FHeaderRect{};
  bool FIsControlsCreated = false;
};

// ---- keyboard and accessibility ------------------------------------------------------------------

// The pane's dock hangs off the menu window in the accessibility tree.
class TzqBarExtraPaneDockControlAccessibilityHelper : public TzqDockControlAccessibilityHelper {
  QV_CLASS(TzqBarExtraPaneDockControlAccessibilityHelper, TzqDockControlAccessibilityHelper)
 public:
  using TzqDockControlAccessibilityHelper::TzqDockControlAccessibilityHelper;

 protected:
  TcxAccessibilityHelper* GetParent() override;
};

// The pane's toolbar: its keys are the menu's (Tab moves as Down, Shift+Tab
// as Up); it shows no key tips of its own.
class TzqBarExtraPaneControlAccessibilityHelper : public TzqBarControlAccessibilityHelper {
  QV_CLASS(TzqBarExtraPaneControlAccessibilityHelper, TzqBarControlAccessibilityHelper)
 public:
  using TzqBarControlAccessibilityHelper::TzqBarControlAccessibilityHelper;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  bool HoldsKeyTips() override { return false; }
  void CollectKeyTipData(TObjectList*) override {}
  void CollectChildrenKeyTips(TObjectList*) override {}
};

// The menu window: its items, the pane's entries and the buttons row are one
// cycle for Up, Down and Tab; the pane's dock is its last child.
class TzqBarApplicationMenuControlAccessibilityHelper : public TzqBarSubMenuControlAccessibilityHelper {
  QV_CLASS(TzqBarApplicationMenuControlAccessibilityHelper, TzqBarSubMenuControlAccessibilityHelper)
 public:
  using TzqBarSubMenuControlAccessibilityHelper::TzqBarSubMenuControlAccessibilityHelper;
  TzqBarApplicationMenuControl* MenuControl();
  // The helper of the control the menu dropped from, when it has one.
  TzqBarAccessibilityHelper* KeyTipParent() override;
  // A button of the row: its centre, the tip below it.
  void GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint, TAlignment& AHorzAlign,
                          TcxAlignmentVert& AVertAlign) override;
  TzqBarItemControl* GetNextMenuLink(bool AUp) override;
  void SelectInColumn(bool AUp, bool ASetFocus) override;
  // Sideways between the menu's column, its pane and its buttons.
  void SelectInRow(bool ALeft) override;

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
};

// ---- the menu window ---------------------------------------------------------------------------

class TzqBarApplicationMenuControl : public TzqBarSubMenuControl {
  QV_CLASS(TzqBarApplicationMenuControl, TzqBarSubMenuControl)
 public:
  explicit TzqBarApplicationMenuControl(TComponent* AOwner);
  ~TzqBarApplicationMenuControl() override;

  TzqBarApplicationMenuButtonItemLinks* ButtonLinks() const { return FButtonLinks.get(); }
  const TRect& ButtonsRect() const { return FButtonsRect; }
  const TRect& ExtraPaneRect() const { return FExtraPaneRect; }
  Integer ExtraPaneSize() const { return FExtraPaneSize; }
  TzqBar* ExtraPaneBar() const { return FExtraPaneBar; }
  TzqBarExtraPaneDockControl* DockControl() const { return FDockControl; }
  TzqBarCustomApplicationMenu* ApplicationMenu();
  TzqBarApplicationMenuExtraPane* ExtraPane();
  bool HasExtraPane() { return FExtraPaneBar != nullptr; }
  // The pane's rectangle on the screen; false without a pane.
  bool GetSidePaneRect(TRect& R) override;
  // How many pane entries fit below its header.
  Integer ExtraPaneFittingCount();
  // The link groups of the keyboard's cycle, each in order: the menu's items,
  // the pane's entries, the buttons; empty groups are left out.
  std::vector<std::vector<TzqBarItemControl*>> NavigationGroups();
  // The entry or item the keyboard stands on: the pane's selection, else the menu's.
  TzqBarItemControl* KeyboardSelection();
  // The next (or previous) control of the cycle; the first item without a current one.
  TzqBarItemControl* NextInCycle(TzqBarItemControl* ACurrent, bool AUp);
  // The nearest control of the cycle to the left or right of ACurrent, wrapping
  // round; the menu's own items count as tall as their column, so that a
  // sideways move from any of them reaches the pane.
  TzqBarItemControl* SidewaysTarget(TzqBarItemControl* ACurrent, bool ALeft);
  // Selects a control of the cycle, in the menu or in its pane.
  void SelectByKeyboard(TzqBarItemControl* AControl);
  // A pinned entry selected by the keyboard takes over the part (button or
  // pin) the one before had; the button part when there was none.
  void PassPinPart(TzqBarItemControl* ABefore, TzqBarItemControl* AAfter);

  virtual Integer GetExtraPaneWidth(Integer AItemsWidth);
  virtual TClass GetExtraPaneDockControlClass() { return TzqBarExtraPaneDockControl::StaticClass(); }

  void SetItemLinks(TzqBarItemLinks* Value) override;
  void StartShowing() override;
  void CalcMenuSize(TSize& ASize) override;
  void CalcItemsRect() override;
  void CalcItemPositions(Integer AKind, Integer AValue) override;
  TRect GetBorderOffsets() override;
  TRect GetContentOffsets(bool AWithCaption) override;
  void ShowItems() override;
  TzqBarBehaviorOptions GetBehaviorOptions() override;
  TzqBarPainter* GetPainter() override;
  TRect GetItemRect(TzqBarItemControl* AControl) override;
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override;
  // The menu's links, then the pane's entries, then the buttons, searched
  // from the one after the keyboard's selection.
  TzqBarItemLink* FindLinkByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* AAfter) override;
  // The control may lie in the pane: the selection goes there.
  void SelectControlAndEnter(TzqBarItemControl* AControl, bool AOnlySelect) override;
  // The buttons row's controls are the menu's own too: they run when activated.
  bool ContainsItemControl(TzqBarItemControl* AControl) const override;
  void WndProc(TMessage& Message) override;

 protected:
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;

 private:
  // Up, Down and Tab through the cycle, Enter and Space on a pane entry.
  bool HandleCycleKey(Word AKey, TShiftState AShift);
  void CreateExtraPane();
  void ShowExtraPane();
  void ListItemGetData(TObject* Sender);

  std::unique_ptr<TzqBarApplicationMenuButtonItemLinks> FButtonLinks;
  TRect FButtonsRect{};
  TzqBarExtraPaneDockControl* FDockControl = nullptr;
  TzqBar* FExtraPaneBar = nullptr;
  TRect FExtraPaneRect{};
  Integer FExtraPaneSize = 0;
  // The links the accelerators are searched in, each standing for itself;
  // rebuilt for every search.
  std::unique_ptr<TList> FTotalItemLinks;
};

// What the designer's customize popup offers on the menu window: a menu's choices.
class TzqBarApplicationMenuControlDesignHelper : public TCustomzqBarControlDesignHelper {
  QV_CLASS(TzqBarApplicationMenuControlDesignHelper, TCustomzqBarControlDesignHelper)
};

// ---- the components -----------------------------------------------------------------------------

class TzqBarCustomApplicationMenu : public TzqBarCustomPopupMenu {
  QV_CLASS(TzqBarCustomApplicationMenu, TzqBarCustomPopupMenu)
 public:
  explicit TzqBarCustomApplicationMenu(TComponent* AOwner);
  ~TzqBarCustomApplicationMenu() override;

  TzqBarApplicationMenuButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TzqBarApplicationMenuButtons* Value) { FButtons->Assign(Value); }
  TzqBarApplicationMenuExtraPane* ExtraPane() const { return FExtraPane.get(); }
  void SetExtraPane(TzqBarApplicationMenuExtraPane* Value) { FExtraPane->Assign(Value); }
  const TNotifyEvent& ExtraPaneEvents() const { return FExtraPaneEvents; }
  void SetExtraPaneEvents(const TNotifyEvent& Value) { FExtraPaneEvents = Value; }
  double ExtraPaneWidthRatio() const { return FExtraPane->WidthRatio(); }
  void SetExtraPaneWidthRatio(double Value) { FExtraPane->SetWidthRatio(Value); }
  Integer ExtraPaneSize() const { return FExtraPane->Size(); }
  void SetExtraPaneSize(Integer Value) { FExtraPane->SetSize(Value); }
  TzqBarExtraPaneItems* ExtraPaneItems() const { return FExtraPane->Items(); }
  void SetExtraPaneItems(TzqBarExtraPaneItems* Value) { FExtraPane->SetItems(Value); }
  String ExtraPaneHeader() const { return FExtraPane->Header(); }
  void SetExtraPaneHeader(const String& Value) { FExtraPane->SetHeader(Value); }
  const TzqBarExtraPaneNotifyEvent& OnExtraPaneItemClick() const { return FExtraPane->OnItemClick(); }
  void SetOnExtraPaneItemClick(const TzqBarExtraPaneNotifyEvent& Value) { FExtraPane->SetOnItemClick(Value); }

  TClass GetSubMenuControlClass() override { return TzqBarApplicationMenuControl::StaticClass(); }
  TClass GetItemLinksClass() override { return TzqBarApplicationMenuItemLinks::StaticClass(); }
  TzqBarSubMenuControl* CreateSubMenuControl() override;
  // The first enabled item of the menu whose shortcut matches is clicked.
  virtual bool ExecuteShortCut(TShortCut AShortCut);

 protected:
  std::unique_ptr<TzqBarApplicationMenuButtons> FButtons;
  std::unique_ptr<TzqBarApplicationMenuExtraPane> FExtraPane;
  TNotifyEvent FExtraPaneEvents;
};

// The menu that a ribbon's application button opens, under the button.
class TzqBarApplicationMenu : public TzqBarCustomApplicationMenu, public IzqRibbonApplicationMenu {
  QV_CLASS(TzqBarApplicationMenu, TzqBarCustomApplicationMenu)
 public:
  explicit TzqBarApplicationMenu(TComponent* AOwner) : TzqBarCustomApplicationMenu(AOwner) {}
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  bool OpenedByKeyboardFlag() const { return FOpenedByKeyboard; }
  bool OpenedByKeyTipFlag() const { return FOpenedByKeyTip; }

  // IzqRibbonApplicationMenu
  bool CanShow(TzqCustomRibbon* ARibbon) override;
  void ClosePopup() override;
  TPoint GetOrigin(bool AIsClientArea) override;
  TObject* GetRootAccessibilityHelper() override;
  bool IsGroupsAreaCovered() override { return true; }
  bool Popup(TzqCustomRibbon* ARibbon, bool& AKeyboardReturn) override;
  void RibbonFormResized() override { ClosePopup(); }
  void OpenedByKeyboard() override;
  void OpenedByKeyTip() override;
  void UpdateColorScheme() override;
  using TzqBarCustomPopupMenu::Popup;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TzqCustomRibbon* FRibbon = nullptr;
  bool FOpenedByKeyboard = false;
  bool FOpenedByKeyTip = false;
};

#include "ui/ribbon/zqBarApplicationMenuUnit.h"
