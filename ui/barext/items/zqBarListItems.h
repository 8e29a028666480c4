#pragma once
// Items whose menus are lists made at run time: the toolbars list (one
// check entry per toolbar of the manager), the most-recently-used list and
// the in-place sub item, which opens its content below itself inside the
// menu it stands in rather than in a menu of its own.

#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarItems.h"

// A sub item whose menu lists the manager's toolbars, to show or hide them.
class TzqBarToolbarsListItem : public TCustomzqBarSubItem {
  QV_CLASS(TzqBarToolbarsListItem, TCustomzqBarSubItem)
 public:
  explicit TzqBarToolbarsListItem(TComponent* AOwner) : TCustomzqBarSubItem(AOwner) {}
  bool CanMergeWith(TzqBarItem* AItem) override { return AItem && AItem->Is<TzqBarToolbarsListItem>(); }
};

class TzqBarToolbarsListItemControl : public TzqBarSubItemControl {
  QV_CLASS(TzqBarToolbarsListItemControl, TzqBarSubItemControl)
 public:
  void CreateSubMenuControl() override;
};

// A list of entries in most-recently-used order, at most MaxItemCount long.
class TzqBarMRUListItem : public TzqBarListItem {
  QV_CLASS(TzqBarMRUListItem, TzqBarListItem)
 public:
  explicit TzqBarMRUListItem(TComponent* AOwner) : TzqBarListItem(AOwner) {}

  // 0 keeps every entry; a negative count is stored as 0.
  Integer MaxItemCount() const { return FMaxItemCount; }
  void SetMaxItemCount(Integer Value);
  bool RemoveItemOnClick() const { return FRemoveItemOnClick; }
  void SetRemoveItemOnClick(bool Value) { FRemoveItemOnClick = Value; }

  // An entry found by its text (in any letter case) or object moves to the
  // top as it is; a new one is put on top and the list trimmed.
  void AddItem(const String& S, TObject* AObject);
  // The entry of S, or of AObject when S is empty or not found.
  void RemoveItem(const String& S, TObject* AObject);
  void DirectClick() override;
  // Long captions keep their ends: a path ellipsis at 300 pixels.
  String FormatEntryText(const String& AText) override;

 private:
  void Trim();
  Integer FMaxItemCount = 5;
  bool FRemoveItemOnClick = false;
};

class TzqBarInPlaceSubItem;
using TzqBarInPlaceSubItemEvent = TClosure<void(TzqBarInPlaceSubItem* Sender, TzqBarItemLink* Link)>;

// A container whose content opens below it in a menu.
class TzqBarInPlaceSubItem : public TzqBarContainerItem {
  QV_CLASS(TzqBarInPlaceSubItem, TzqBarContainerItem)
 public:
  explicit TzqBarInPlaceSubItem(TComponent* AOwner) : TzqBarContainerItem(AOwner) {}

  // Item-wide: every link expands or collapses together.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  bool ExpandedChanging() const { return FExpandedChanging; }
  bool KeepBeginGroupWhileExpanded() const { return FKeepBeginGroupWhileExpanded; }
  void SetKeepBeginGroupWhileExpanded(bool Value) { FKeepBeginGroupWhileExpanded = Value; }
  const TzqBarInPlaceSubItemEvent& OnAfterExpand() const { return FOnAfterExpand; }
  void SetOnAfterExpand(const TzqBarInPlaceSubItemEvent& Value) { FOnAfterExpand = Value; }
  const TzqBarInPlaceSubItemEvent& OnBeforeCollapse() const { return FOnBeforeCollapse; }
  void SetOnBeforeCollapse(const TzqBarInPlaceSubItemEvent& Value) { FOnBeforeCollapse = Value; }

  virtual void DoAfterExpand(TzqBarItemLink* ALink);
  virtual void DoBeforeCollapse(TzqBarItemLink* ALink);

  bool HasVisibleContent() override { return true; }
  bool CanMergeWith(TzqBarItem* AItem) override { return AItem && AItem->Is<TzqBarInPlaceSubItem>(); }
  void ReleaseContent(TzqBarContainerLinkData* ALinkData) override;
  bool ReplacesLinkWithContent() override { return false; }
  void PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) override;
  void RequestContent() override;

 private:
  // A separator after the expanded block, while it is expanded.
  void KeepBeginGroup(TzqBarItemLink* ALink, bool AValue);

  bool FExpanded = false;
  bool FExpandedChanging = false;
  bool FKeepBeginGroupWhileExpanded = false;
  TzqBarInPlaceSubItemEvent FOnAfterExpand;
  TzqBarInPlaceSubItemEvent FOnBeforeCollapse;
};

class TzqBarInPlaceSubItemControl : public TzqBarContainerItemControl {
  QV_CLASS(TzqBarInPlaceSubItemControl, TzqBarContainerItemControl)
 public:
  TzqBarInPlaceSubItem* Item() const { return dynamic_cast<TzqBarInPlaceSubItem*>(GetItem()); }
  bool InMenu() { return FParent && BarKind() == bkSubMenu; }

  void DoActivate(bool AByMouse, bool AExtra = false) override;
  bool WantsKey(Word AKey) override;
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  void FillDrawParams(bool AFull) override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  Integer HeightInParent() override;
  Integer WidthInParent() override;
  bool HandlesActivation() override { return !InMenu(); }
  bool HandlesDoubleClicks() override;
  bool OpensSubMenuOnDblClick() override { return !InMenu() && TzqBarContainerItemControl::OpensSubMenuOnDblClick(); }
  void DoDblClick() override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
};

class TzqBarInPlaceSubItemControlAccessibilityHelper : public TzqBarSubItemControlAccessibilityHelper {
  QV_CLASS(TzqBarInPlaceSubItemControlAccessibilityHelper, TzqBarSubItemControlAccessibilityHelper)
 public:
  using TzqBarSubItemControlAccessibilityHelper::TzqBarSubItemControlAccessibilityHelper;
  // Inside a menu the entry toggles in place and always answers True.
  bool DropDownByKeyTip() override;
};
