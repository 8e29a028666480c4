#pragma once
// The ribbon in the bars' keyboard navigation and key tips: one accessibility
// helper per navigable ribbon object (the ribbon, its tab collection, each
// tab, the application button, the tab-row buttons, each tab's groups dock,
// the group windows, the quick access toolbar with its mark and group
// buttons), and the windows that show the ribbon's key tips.
//
// The tree: ribbon -> tab collection -> tab -> groups dock -> group windows ->
// item controls; ribbon -> tab-row buttons, application button, quick access
// toolbar -> its item controls and mark. Key-tip levels: the ribbon (tabs,
// application button, toolbar numbers, "00" for the mark), a tab (its
// groups), a collapsed group's drop-down, the toolbar's drop-down.

#include <memory>

#include "framework/Controls.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarControl.h"

class TzqCustomRibbon;
class TzqCustomRibbonSkin;
class TzqRibbonTab;
class TzqRibbonTabCollection;
class TzqRibbonApplicationButton;
class TzqRibbonTabsAreaButtonViewInfo;
class TzqRibbonGroupsDockControl;
class TzqRibbonGroupBarControl;
class TzqRibbonCustomBarControl;
class TzqRibbonKeyTipWindows;

// Owner: the ribbon. The root of the ribbon's tree and its top key-tip level.
class TzqRibbonAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TzqRibbonAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  explicit TzqRibbonAccessibilityHelper(TObject* AOwnerObject);
  ~TzqRibbonAccessibilityHelper() override;
  TzqCustomRibbon* Ribbon();
  // The ribbon's key-tip windows; nil until key tips were first asked for.
  TzqRibbonKeyTipWindows* KeyTipWindows() const { return FKeyTipWindowsManager.get(); }

  TzqBarManager* GetOwnerBarManager() override;
  // Key tips are always available under a ribbon: its own windows show them.
  bool KeyTipsAvailable(IzqBarKeyTipWindowsManager*& AWindowsManager) override;
  // Where keyboard navigation starts: the active tab while the groups show,
  // else the application button when it is visible.
  IzqBarAccessibilityHelper* GetNavigationInterface() override;
  IzqBarAccessibilityHelper* GetDefaultSelectableObject(TcxAccessibilityNavigationDirection ADirection) override;
  TzqBarAccessibilityHelper* GetNavigationChild(Integer AIndex) override;
  Integer GetNavigationChildIndex(TzqBarAccessibilityHelper* AChild) override;

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  HWND GetOwnerObjectWindow() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;

 private:
  std::unique_ptr<TzqRibbonKeyTipWindows> FKeyTipWindowsManager;
};

// The helpers below hang off the ribbon and answer its bar manager.
class TzqRibbonPartAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TzqRibbonPartAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  using TzqBarAccessibilityHelper::TzqBarAccessibilityHelper;
  virtual TzqCustomRibbon* Ribbon() = 0;
  TzqBarManager* GetOwnerBarManager() override;

 protected:
  HWND GetOwnerObjectWindow() override;
  // The parent's state, plus invisible when the object itself is hidden.
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;
  virtual bool IsObjectHidden() = 0;
  // A rectangle in ribbon client coordinates on the screen.
  TRect RibbonToScreen(const TRect& R);
};

// Owner: the ribbon's tab collection.
class TzqRibbonTabCollectionAccessibilityHelper : public TzqRibbonPartAccessibilityHelper {
  QV_CLASS(TzqRibbonTabCollectionAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
 public:
  using TzqRibbonPartAccessibilityHelper::TzqRibbonPartAccessibilityHelper;
  TzqRibbonTabCollection* Tabs();
  TzqCustomRibbon* Ribbon() override;
  // The active tab's helper; none without an active tab.
  IzqBarAccessibilityHelper* GetNavigationInterface() override;
  // Tab order passes through one tab only: the active one while the groups
  // show, else the first selectable tab.
  TzqBarAccessibilityHelper* GetNavigationChild(Integer AIndex) override;
  Integer GetNavigationChildCount() override;
  Integer GetNavigationChildIndex(TzqBarAccessibilityHelper* AChild) override;

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  TcxAccessibilityHelper* GetParent() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  bool IsObjectHidden() override;

 private:
  TzqBarAccessibilityHelper* LogicalChild();
};

// Owner: a tab. A key-tip level of its own: its groups.
class TzqRibbonTabAccessibilityHelper : public TzqRibbonPartAccessibilityHelper {
  QV_CLASS(TzqRibbonTabAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
 public:
  using TzqRibbonPartAccessibilityHelper::TzqRibbonPartAccessibilityHelper;
  TzqRibbonTab* Tab();
  TzqCustomRibbon* Ribbon() override;
  TzqBarAccessibilityHelper* DockHelper();
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  IzqBarAccessibilityHelper* NeighbourInDirection(TcxAccessibilityNavigationDirection ADirection) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  bool AcceptsNavigationKey(Word AKey) override;
  IzqBarAccessibilityHelper* SelectNextSibling(TShiftState AShift) override;
  String GetUserKeyTip() override;
  String CalcDefaultKeyTip() override { return u"Y"; }
  void FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) override;
  void ExecuteKeyTip(TObject* Sender) override;
  void LeaveKeyTipLevel() override;
  // The minimized ribbon's popup closed: by Escape, the tab takes the selection back.
  void CloseUpHandler(TzqBarCloseUpReason AReason);

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  TcxAccessibilityHelper* GetParent() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  bool GetSelectable() override { return Visible(); }
  bool IsObjectHidden() override;
};

// Owner: the application button. Its key tip and Enter open the application menu.
class TzqRibbonApplicationButtonAccessibilityHelper : public TzqRibbonPartAccessibilityHelper {
  QV_CLASS(TzqRibbonApplicationButtonAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
 public:
  using TzqRibbonPartAccessibilityHelper::TzqRibbonPartAccessibilityHelper;
  TzqRibbonApplicationButton* Button();
  TzqCustomRibbon* Ribbon() override;
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  IzqBarAccessibilityHelper* NeighbourInDirection(TcxAccessibilityNavigationDirection ADirection) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  bool AcceptsNavigationKey(Word AKey) override;
  String GetUserKeyTip() override;
  String CalcDefaultKeyTip() override { return u"F"; }
  void FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) override;
  void ExecuteKeyTip(TObject* Sender) override;
  // Drops the selection, posts AMessage for the menu when it can hear it, opens the menu.
  void OpenApplicationMenu(UINT AMessage);

 protected:
  TcxAccessibilityHelper* GetParent() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  bool GetSelectable() override { return Visible(); }
  bool IsObjectHidden() override;
};

// Owner: the ribbon; one per tab-row button (help, minimize, MDI buttons).
// The buttons have no key tips.
class TzqRibbonTabsAreaButtonAccessibilityHelper : public TzqRibbonPartAccessibilityHelper {
  QV_CLASS(TzqRibbonTabsAreaButtonAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
 public:
  TzqRibbonTabsAreaButtonAccessibilityHelper(TObject* AOwnerObject, TzqRibbonTabsAreaButtonViewInfo* AButtonViewInfo)
      : TzqRibbonPartAccessibilityHelper(AOwnerObject), FButtonViewInfo(AButtonViewInfo) {}
  TzqRibbonTabsAreaButtonViewInfo* ButtonViewInfo() { return IsLive() ? FButtonViewInfo : nullptr; }
  TzqCustomRibbon* Ribbon() override;
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  IzqBarAccessibilityHelper* NeighbourInDirection(TcxAccessibilityNavigationDirection ADirection) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  bool AcceptsNavigationKey(Word AKey) override;
  String GetUserKeyTip() override { return String(); }
  String CalcDefaultKeyTip() override { return String(); }
  void CollectKeyTipData(TObjectList*) override {}

 protected:
  TcxAccessibilityHelper* GetParent() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  bool GetSelectable() override { return Visible(); }
  bool IsObjectHidden() override { return !ButtonViewInfo(); }

 private:
  TzqRibbonTabsAreaButtonViewInfo* FButtonViewInfo;
};

// Owner: a tab's groups dock control. Its children are the group windows in layout order.
class TzqRibbonGroupsDockControlAccessibilityHelper : public TzqDockControlAccessibilityHelper {
  QV_CLASS(TzqRibbonGroupsDockControlAccessibilityHelper, TzqDockControlAccessibilityHelper)
 public:
  using TzqDockControlAccessibilityHelper::TzqDockControlAccessibilityHelper;
  TzqRibbonGroupsDockControl* GroupsDock();
  // The tab's helper, also inside the minimized ribbon's popup.
  TzqBarAccessibilityHelper* KeyTipParent() override;

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  // None while the dock lies in the minimized ribbon's popup: Tab cycles there.
  TcxAccessibilityHelper* GetParent() override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;
};

// The ribbon's bar windows move with Tab in the ribbon's logical order, not the toolbar's.
class TzqRibbonBarControlAccessibilityHelper : public TzqBarControlAccessibilityHelper {
  QV_CLASS(TzqRibbonBarControlAccessibilityHelper, TzqBarControlAccessibilityHelper)
 public:
  using TzqBarControlAccessibilityHelper::TzqBarControlAccessibilityHelper;
  TzqRibbonCustomBarControl* RibbonBarControl();
  TzqCustomRibbon* Ribbon();
  IzqBarAccessibilityHelper* GetNextNavigationChild(Integer AIndex, TShiftState AShift) override;
};

// Owner: a group window or a collapsed group's drop-down.
class TzqRibbonGroupBarControlAccessibilityHelper : public TzqRibbonBarControlAccessibilityHelper {
  QV_CLASS(TzqRibbonGroupBarControlAccessibilityHelper, TzqRibbonBarControlAccessibilityHelper)
 public:
  using TzqRibbonBarControlAccessibilityHelper::TzqRibbonBarControlAccessibilityHelper;
  TzqRibbonGroupBarControl* GroupBarControl();
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  IzqBarAccessibilityHelper* NeighbourInDirection(TcxAccessibilityNavigationDirection ADirection) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  bool AcceptsNavigationKey(Word AKey) override;
  String GetUserKeyTip() override;
  String CalcDefaultKeyTip() override;
  void FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) override;
  void CollectKeyTipData(TObjectList* AKeyTipsData) override;
  TzqBarAccessibilityHelper* KeyTipParent() override;
  bool HoldsKeyTips() override;
  void ExecuteKeyTip(TObject* Sender) override;
  void LeaveKeyTipLevel() override;
  // A collapsed group drops down and answers its drop-down's helper; an expanded one raises.
  TCustomzqBarControlAccessibilityHelper* OpenExpandedPopup();
  TCustomzqBarControlAccessibilityHelper* GetPopupBarHelper() override { return OpenExpandedPopup(); }
  void GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint, TAlignment& AHorzAlign,
                          TcxAlignmentVert& AVertAlign) override;
  IzqBarAccessibilityHelper* NeighbourOfItemControl(TzqBarItemControl* AControl,
                                                    TcxAccessibilityNavigationDirection ADirection) override;
  bool IsCollapsed() override;
  void GetCaptionButtonKeyTipPlace(Integer& AY, TcxAlignmentVert& AVertAlign) override;
  // The group's drop-down closed: by Escape, the group takes the selection back.
  void CloseUpHandler(TzqBarCloseUpReason AReason);

 protected:
  bool GetSelectable() override;

 private:
  // The search from AStart (an item's helper, or the group's own) over the groups.
  TzqBarAccessibilityHelper* NeighbourFrom(TzqBarAccessibilityHelper* AStart,
                                           TcxAccessibilityNavigationDirection ADirection);
};

// Owner: the quick access toolbar's window (or its drop-down). Its key tips are numbers.
class TzqRibbonQuickAccessBarControlAccessibilityHelper : public TzqRibbonBarControlAccessibilityHelper {
  QV_CLASS(TzqRibbonQuickAccessBarControlAccessibilityHelper, TzqRibbonBarControlAccessibilityHelper)
 public:
  using TzqRibbonBarControlAccessibilityHelper::TzqRibbonBarControlAccessibilityHelper;
  // Every visible link of the toolbar has a place and, with a control, a rectangle.
  bool AllItemsFit();
  TzqBarAccessibilityHelper* MarkHelper();
  void CollectChildrenKeyTips(TObjectList* AKeyTipsData) override;
  TzqBarAccessibilityHelper* KeyTipParent() override;
  bool HoldsKeyTips() override;
  void LeaveKeyTipLevel() override;
  // The items that did not fit are in the mark's drop-down: it opens.
  TCustomzqBarControlAccessibilityHelper* OpenExpandedPopup();
  TCustomzqBarControlAccessibilityHelper* GetPopupBarHelper() override { return OpenExpandedPopup(); }
  void GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint, TAlignment& AHorzAlign,
                          TcxAlignmentVert& AVertAlign) override;
  IzqBarAccessibilityHelper* NeighbourOfItemControl(TzqBarItemControl* AControl,
                                                    TcxAccessibilityNavigationDirection ADirection) override;

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  TcxAccessibilityHelper* GetParent() override;
};

// Owner: the quick access toolbar's window, for its mark. Key tip "00" while items are hidden behind it.
class TzqRibbonQuickAccessBarControlMarkAccessibilityHelper : public TzqBarControlMarkAccessibilityHelper {
  QV_CLASS(TzqRibbonQuickAccessBarControlMarkAccessibilityHelper, TzqBarControlMarkAccessibilityHelper)
 public:
  using TzqBarControlMarkAccessibilityHelper::TzqBarControlMarkAccessibilityHelper;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  String GetResolvedKeyTip() override;
  void FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) override;
  void ExecuteKeyTip(TObject* Sender) override;
  // The mark's drop-down closed: after Escape in keyboard navigation the mark
  // is selected again.
  void CloseUpHandler(TzqBarCloseUpReason AReason);

 private:
  TzqRibbonQuickAccessBarControlAccessibilityHelper* BarHelper();
  // The drop-down's first item takes the selection while it is open.
  void SelectInDropDown();
};

// Owner: a group button on the quick access toolbar: its key tip drops the group down.
class TzqRibbonQuickAccessGroupButtonControlAccessibilityHelper : public TzqBarButtonLikeControlAccessibilityHelper {
  QV_CLASS(TzqRibbonQuickAccessGroupButtonControlAccessibilityHelper, TzqBarButtonLikeControlAccessibilityHelper)
 public:
  using TzqBarButtonLikeControlAccessibilityHelper::TzqBarButtonLikeControlAccessibilityHelper;
  bool OpensByKeyTip() override { return true; }
  bool DropDownByKeyTip() override;
};

// One key tip on the screen: a small top-level window that the mouse passes through.
class TzqRibbonKeyTipWindow : public TCustomControl {
  QV_CLASS(TzqRibbonKeyTipWindow, TCustomControl)
 public:
  explicit TzqRibbonKeyTipWindow(TzqCustomRibbonSkin* AColorScheme);
  TzqCustomRibbonSkin* ColorScheme() const { return FColorScheme; }
  void ShowKeyTip();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;

 private:
  void AdjustSize();
  TzqCustomRibbonSkin* FColorScheme;
};

// The ribbon's key-tip windows: opened hidden, shown together, freed with the manager.
class TzqRibbonKeyTipWindows : public TObject, public IzqBarKeyTipWindowsManager {
  QV_CLASS(TzqRibbonKeyTipWindows, TObject)
 public:
  explicit TzqRibbonKeyTipWindows(TzqCustomRibbon* ARibbon);
  ~TzqRibbonKeyTipWindows() override;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  Integer Count() const { return FWindowList.Count(); }
  TzqRibbonKeyTipWindow* Items(Integer AIndex) const {
    return static_cast<TzqRibbonKeyTipWindow*>(FWindowList.Items(AIndex));
  }

  void OpenTipWindow(const String& AKeyTip, const TPoint& ABasePoint, TAlignment AHorzAlign,
                     TcxAlignmentVert AVertAlign, bool AEnabled, TObject*& AWindow) override;
  // A window the manager did not open raises the list's index error.
  void CloseTipWindow(TObject*& AWindow) override;
  void DisplayTipWindows() override;

 private:
  TzqCustomRibbon* FRibbon;
  TList FWindowList;
};

namespace zqRibbon {
// The first selectable object under AHelper (the helper itself first) becomes
// the selected object; with none the selection is cleared.
void SelectFirstSelectableObject(TzqBarAccessibilityHelper* AHelper);
// The bars' root provider: the navigation root of the ribbon on AWnd's form.
IzqBarAccessibilityHelper* GetRibbonRootAccessibilityHelper(HWND AWnd);
// A ribbon object's helper as the bars' class, nil for none.
TzqBarAccessibilityHelper* BarHelperOf(IzqBarAccessibilityHelper* AHelper);
}  // namespace zqRibbon
