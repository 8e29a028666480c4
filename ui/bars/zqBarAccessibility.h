/*
 * Declares a tree of helper objects in which docks hold toolbars and toolbars hold item controls
 * and caption buttons. The base class gives default ways of moving the selection and gathering key
 * tips, resting on virtual questions about parent, children, bounds, state and selectability.
 * Subclasses answer those questions for their kind of window or control and override the movement
 * where their arrow keys behave differently. A keystroke is offered through ProcessNavigationKey,
 * the selection moves by MakeSelectedObject and ClearSelectedObject, and a chosen key tip ends in
 * ExecuteKeyTip.
 */
#pragma once
// The accessibility helpers of the bar objects: dock controls, toolbar and
// menu windows, the toolbar's mark and caption buttons, item controls. They
// mirror the windows as a tree for accessibility clients and tell keyboard
// navigation what can be selected, what lies next in a direction or in
// logical order, and which key tips exist.

#include <vector>

#include "ui/bars/zqBarNavigation.h"

class TCustomzqBarControl;
class TzqBarControl;
class TzqBarItemControl;
class TzqDockControl;
class TzqBarCaptionButtons;

// Joins two views of one object: the accessibility tree from TcxAccessibilityHelper and the
// navigation interface used for keyboard selection and key tips. The defaults below suit a plain
// node, so a subclass overrides just the answers that differ.
class TzqBarAccessibilityHelper : public TcxAccessibilityHelper, public IzqBarAccessibilityHelper {
  QV_CLASS(TzqBarAccessibilityHelper, TcxAccessibilityHelper)
 public:
  using TcxAccessibilityHelper::TcxAccessibilityHelper;

  TzqBarManager* BarManager() { return GetOwnerBarManager(); }
  // Nil both at the top of the tree and when the parent is a helper of some other kind, since the
  // cast then yields nil; check before use.
  TzqBarAccessibilityHelper* BarParent() { return dynamic_cast<TzqBarAccessibilityHelper*>(GetParent()); }
  // Child id 0 stands for the object itself, as CHILDID_SELF does in Active Accessibility, so this
  // and State never describe a child.
  TRect ScreenBounds() { return GetScreenBounds(0); }
  Cardinal State() { return GetState(0); }
  TzqBarAccessibilityHelper* Child(Integer AIndex) { return InternalGetChild(AIndex); }
  Integer ChildIndex(TcxAccessibilityHelper* AChild) { return IndexOfChild(AChild); }

  // IzqBarAccessibilityHelper
  TzqBarAccessibilityHelper* GetBarHelper() override { return this; }
  TzqBarManager* GetOwnerBarManager() override;
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override { return false; }
  bool AcceptsNavigationKey(Word AKey) override { return false; }
  bool AllowsChildNavigation(Word AKey) override { return true; }
  IzqBarAccessibilityHelper* GetDefaultSelectableObject(TcxAccessibilityNavigationDirection ADirection) override;
  IzqBarAccessibilityHelper* NeighbourInDirection(TcxAccessibilityNavigationDirection ADirection) override;
  IzqBarAccessibilityHelper* SelectNextSibling(TShiftState AShift) override;
  bool KeyTipsAvailable(IzqBarKeyTipWindowsManager*& AWindowsManager) override;
  // Nothing where no host offers key tips: a letter typed after Alt stays an accelerator.
  void CollectKeyTipsOfLevel(TObjectList* AKeyTipsData) override;
  void LeaveKeyTipLevel() override;

  virtual IzqBarAccessibilityHelper* GetNavigationInterface() { return this; }
  virtual String GetUserKeyTip() { return String(); }
  virtual String CalcDefaultKeyTip() { return String(); }
  // The user's key tip, else the default, cut to three characters.
  virtual String GetResolvedKeyTip();
  virtual TzqBarKeyTipData* CreateKeyTipData();
  virtual void FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo);
  // Adds one entry for this helper without asking HoldsKeyTips, so that test belongs to the
  // caller. The new object is handed to the list and no pointer to it stays here.
  virtual void CollectKeyTipData(TObjectList* AKeyTipsData) { AKeyTipsData->Add(CreateKeyTipData()); }
  virtual void CollectChildrenKeyTips(TObjectList* AKeyTipsData);
  virtual TzqBarAccessibilityHelper* KeyTipParent() { return BarParent(); }
  // A helper that can be selected takes part in key tips by default. Menu windows answer true
  // outright, whether or not they are selectable themselves.
  virtual bool HoldsKeyTips() { return Selectable(); }
  virtual void ExecuteKeyTip(TObject* Sender) {}
  // This and the next two methods form one set: navigation may see other children than the
  // accessibility tree does, but child, count and index must describe the same sequence. Override
  // them together, or an index found by one will name a different child in another.
  virtual TzqBarAccessibilityHelper* GetNavigationChild(Integer AIndex) { return InternalGetChild(AIndex); }
  virtual Integer GetNavigationChildCount() { return ChildCount(); }
  virtual Integer GetNavigationChildIndex(TzqBarAccessibilityHelper* AChild) { return IndexOfChild(AChild); }
  virtual IzqBarAccessibilityHelper* GetNextNavigationChild(Integer AIndex, TShiftState AShift);

  // Nil when invisible; itself when selectable; else its first selectable descendant.
  TzqBarAccessibilityHelper* GetFirstSelectableObject();
  // A child that is no bar helper comes back as nil, so a loop over the child count has to skip
  // nils instead of stopping at the first one.
  TzqBarAccessibilityHelper* InternalGetChild(Integer AIndex) {
    return dynamic_cast<TzqBarAccessibilityHelper*>(GetChild(AIndex));
  }
  TzqBarAccessibilityHelper* GetRootObject();
  bool IsSelectedObject();
  void CollectNavigationCandidates(TzqBarAccessibilityHelper* ASelected, TList& AList, bool ANearOnly,
                                   TcxAccessibilityNavigationDirection ADirection, const TRect& ABounds);
  TzqBarAccessibilityHelper* FindNextLogicalSelectable(Integer AIndex, bool AForward);
  void GetKeyTipsData(TObjectList* AKeyTipsData);
  // Static because uniqueness concerns the whole list: whether one tip must change depends on the
  // others, not on a single helper.
  static void MakeKeyTipsUnique(TObjectList* AKeyTipsData);

 protected:
  bool IsLive() { return IsOwnerObjectLive(); }
  bool IsCandidate(bool ANearOnly, TcxAccessibilityNavigationDirection ADirection, const TRect& ABounds);
  TzqBarAccessibilityHelper* LastSelectableDescendant();
};

class TzqDockControlAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TzqDockControlAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  using TzqBarAccessibilityHelper::TzqBarAccessibilityHelper;
  TzqDockControl* DockControl();
  TzqBarManager* GetOwnerBarManager() override;

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  HWND GetOwnerObjectWindow() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;

 private:
  // Returns a fresh vector by value. An index taken from one call is good only while the dock's
  // toolbars stay the same, so GetChild and IndexOfChild need the same order from it.
  std::vector<TzqBarControl*> Bars();
};

// Common ground of toolbar and menu windows. The children are item controls, and an arrow key
// pressed in one of them is answered by the bar, which knows the neighbours.
class TCustomzqBarControlAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TCustomzqBarControlAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  using TzqBarAccessibilityHelper::TzqBarAccessibilityHelper;
  TCustomzqBarControl* BarControl() { return GetBarControl(); }
  TzqBarManager* GetOwnerBarManager() override;
  bool AllowsChildNavigation(Word AKey) override;
  IzqBarAccessibilityHelper* GetNextNavigationChild(Integer AIndex, TShiftState AShift) override;

  virtual TCustomzqBarControlAccessibilityHelper* GetPopupBarHelper();
  virtual TCustomzqBarControl* GetBarControl();
  virtual void GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint, TAlignment& AHorzAlign,
                                  TcxAlignmentVert& AVertAlign);
  // The nearest control of this bar in the direction, without wrapping.
  virtual TzqBarItemControl* NeighbourItemControl(TzqBarItemControl* AControl,
                                                  TcxAccessibilityNavigationDirection ADirection);
  // What an item control's arrow key selects; a host whose items lead on to
  // objects that are no item controls answers more than NeighbourItemControl.
  virtual IzqBarAccessibilityHelper* NeighbourOfItemControl(TzqBarItemControl* AControl,
                                                            TcxAccessibilityNavigationDirection ADirection);
  virtual bool IsCollapsed() { return false; }
  virtual void ReleaseSelection();

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  HWND GetOwnerObjectWindow() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;
  // Not virtual, unlike GetChildCount, so it keeps its meaning when a subclass overrides
  // GetChildCount to add children that are no item controls.
  Integer ItemChildCount();
};

// Adds to the item controls what a toolbar window has besides them, and so overrides the three
// child methods as a set, along with GetParent, which links the toolbar into the tree.
class TzqBarControlAccessibilityHelper : public TCustomzqBarControlAccessibilityHelper {
  QV_CLASS(TzqBarControlAccessibilityHelper, TCustomzqBarControlAccessibilityHelper)
 public:
  using TCustomzqBarControlAccessibilityHelper::TCustomzqBarControlAccessibilityHelper;
  TzqBarControl* ToolbarControl();
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  TzqBarItemControl* NeighbourItemControl(TzqBarItemControl* AControl,
                                          TcxAccessibilityNavigationDirection ADirection) override;
  virtual void GetCaptionButtonKeyTipPlace(Integer& AY, TcxAlignmentVert& AVertAlign);

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  TcxAccessibilityHelper* GetParent() override;

 private:
  // GetChild, GetChildCount and IndexOfChild all have to follow this one answer; if one of them
  // ignored it, the count and the indexes would disagree.
  bool HasCaptionButtonsChild();
};

class TzqBarSubMenuControl;

// The helper of a menu window: its links in a column, Left and Right along the chain of open bars.
class TzqBarSubMenuControlAccessibilityHelper : public TCustomzqBarControlAccessibilityHelper {
  QV_CLASS(TzqBarSubMenuControlAccessibilityHelper, TCustomzqBarControlAccessibilityHelper)
 public:
  using TCustomzqBarControlAccessibilityHelper::TCustomzqBarControlAccessibilityHelper;
  TzqBarSubMenuControl* SubMenuControl();
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  TzqBarAccessibilityHelper* KeyTipParent() override;
  bool HoldsKeyTips() override { return true; }
  // Escape closes the menu and brings back the tips of the level that opened it.
  void LeaveKeyTipLevel() override;
  void ReleaseSelection() override;
  void GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint, TAlignment& AHorzAlign,
                          TcxAlignmentVert& AVertAlign) override;
  // The next selectable link up or down, going round; the first when none is selected.
  virtual TzqBarItemControl* GetNextMenuLink(bool AUp);
  virtual void SelectInRow(bool ALeft);
  virtual void SelectInColumn(bool AUp, bool ASetFocus);
};

class TzqBarControlMarkAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TzqBarControlMarkAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  using TzqBarAccessibilityHelper::TzqBarAccessibilityHelper;
  TzqBarControl* ToolbarControl();
  TzqBarManager* GetOwnerBarManager() override;
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  bool AcceptsNavigationKey(Word AKey) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;

 protected:
  TcxAccessibilityHelper* GetParent() override;
  HWND GetOwnerObjectWindow() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;
  // Visibility is the sole condition; being disabled does not by itself take the mark out of
  // navigation.
  bool GetSelectable() override { return Visible(); }
};

class TzqBarCaptionButtonAccessibilityHelper;

// Owner: the toolbar window whose caption buttons these are.
class TzqBarCaptionButtonsAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TzqBarCaptionButtonsAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  explicit TzqBarCaptionButtonsAccessibilityHelper(TObject* AOwnerObject);
  ~TzqBarCaptionButtonsAccessibilityHelper() override;
  TzqBarControl* ToolbarControl();
  TzqBarCaptionButtons* Buttons();
  TzqBarManager* GetOwnerBarManager() override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  void UpdateButtonStates();
  // Button helpers are made for the buttons there are and kept.
  TzqBarCaptionButtonAccessibilityHelper* ButtonHelper(Integer AButtonIndex);
  void DetachButtons();

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  TcxAccessibilityHelper* GetParent() override;
  HWND GetOwnerObjectWindow() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;

 private:
  // A TList holds bare pointers and does not free the objects behind them, so ending the lives of
  // the kept helpers is up to this class.
  TList FButtonHelpers;
};

// Stands for one button by its position, not by a button object. The index is set in the
// constructor and has no setter, so the helper means whichever button holds that position at the
// moment.
class TzqBarCaptionButtonAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TzqBarCaptionButtonAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  TzqBarCaptionButtonAccessibilityHelper(TzqBarCaptionButtonsAccessibilityHelper* AButtons, Integer AButtonIndex);
  Integer ButtonIndex() const { return FButtonIndex; }
  TzqBarManager* GetOwnerBarManager() override;
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  bool AcceptsNavigationKey(Word AKey) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  String GetUserKeyTip() override;
  // The same letter for each button: a toolbar with three buttons and no user key tips yields Y
  // three times, and telling them apart is left to MakeKeyTipsUnique, which sees the whole list.
  String CalcDefaultKeyTip() override { return u"Y"; }
  void FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) override;
  void ExecuteKeyTip(TObject* Sender) override;

 protected:
  // Returned without a check, so the group helper must outlive its button helpers.
  TcxAccessibilityHelper* GetParent() override { return FButtons; }
  HWND GetOwnerObjectWindow() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;
  bool GetSelectable() override { return Visible(); }

 private:
  TzqBarCaptionButtonsAccessibilityHelper* FButtons;
  Integer FButtonIndex;
};

// Overrides none of the child methods, so it adds no children of its own. Its bar is reached
// through BarHelper, and the bar decides which neighbour an arrow key selects.
class TzqBarItemControlAccessibilityHelper : public TzqBarAccessibilityHelper {
  QV_CLASS(TzqBarItemControlAccessibilityHelper, TzqBarAccessibilityHelper)
 public:
  using TzqBarAccessibilityHelper::TzqBarAccessibilityHelper;
  TzqBarItemControl* ItemControl();
  TzqBarManager* GetOwnerBarManager() override;
  void MakeSelectedObject(bool ASetFocus) override;
  void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) override;
  bool ProcessNavigationKey(Word& AKey, TShiftState AShift) override;
  IzqBarAccessibilityHelper* NeighbourInDirection(TcxAccessibilityNavigationDirection ADirection) override;
  String GetUserKeyTip() override;
  String CalcDefaultKeyTip() override;
  void FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) override;
  // Tells whether the key tip of a control in a collapsed container has to run through
  // ExecuteKeyTipInPopup. False here; button-like controls say yes when they open something, and
  // window controls say yes always.
  virtual bool ExecutesKeyTipInPopup() { return false; }
  // The key tip of a control hidden in a collapsed container runs on the
  // control at the same place in the bar that shows the container's content.
  void ExecuteKeyTipInPopup(TObject* Sender);

 protected:
  TCustomzqBarControlAccessibilityHelper* BarHelper();
  TcxAccessibilityHelper* GetParent() override;
  HWND GetOwnerObjectWindow() override;
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID) override;
  Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID) override;
  bool GetSelectable() override;
};

// Divides running a key tip into two ways, opening the control or clicking it. Subclasses choose
// through OpensByKeyTip and supply the opening in DropDownByKeyTip.
class TzqBarButtonLikeControlAccessibilityHelper : public TzqBarItemControlAccessibilityHelper {
  QV_CLASS(TzqBarButtonLikeControlAccessibilityHelper, TzqBarItemControlAccessibilityHelper)
 public:
  using TzqBarItemControlAccessibilityHelper::TzqBarItemControlAccessibilityHelper;
  void ExecuteKeyTip(TObject* Sender) override;
  // Follows OpensByKeyTip, so a subclass gives one answer and both agree: a sub item yields true
  // here without overriding this method, a plain button-like control false.
  bool ExecutesKeyTipInPopup() override { return OpensByKeyTip(); }
  // A click that leaves a check button as the click made it.
  virtual void ClickByKeyTip();
  virtual bool OpensByKeyTip() { return false; }
  // Drops the control down; whether it is dropped down now.
  virtual bool DropDownByKeyTip() { return false; }
};

class TzqBarButtonControlAccessibilityHelper : public TzqBarButtonLikeControlAccessibilityHelper {
  QV_CLASS(TzqBarButtonControlAccessibilityHelper, TzqBarButtonLikeControlAccessibilityHelper)
 public:
  using TzqBarButtonLikeControlAccessibilityHelper::TzqBarButtonLikeControlAccessibilityHelper;
  // Decided for the button at run time, unlike the fixed answers of the base class and of sub
  // items.
  bool OpensByKeyTip() override;
  bool DropDownByKeyTip() override;
};

class TzqBarSubItemControlAccessibilityHelper : public TzqBarButtonLikeControlAccessibilityHelper {
  QV_CLASS(TzqBarSubItemControlAccessibilityHelper, TzqBarButtonLikeControlAccessibilityHelper)
 public:
  using TzqBarButtonLikeControlAccessibilityHelper::TzqBarButtonLikeControlAccessibilityHelper;
  bool OpensByKeyTip() override { return true; }
  bool DropDownByKeyTip() override;
};

// Derives from the item control helper directly, not from the button-like one, so its key tip has
// neither a click nor a drop-down step to inherit and ExecuteKeyTip has to do the whole work.
class TzqBarWinControlAccessibilityHelper : public TzqBarItemControlAccessibilityHelper {
  QV_CLASS(TzqBarWinControlAccessibilityHelper, TzqBarItemControlAccessibilityHelper)
 public:
  using TzqBarItemControlAccessibilityHelper::TzqBarItemControlAccessibilityHelper;
  void ExecuteKeyTip(TObject* Sender) override;
  bool ExecutesKeyTipInPopup() override { return true; }
};
