#pragma once
// The quick access group button: a button on the quick access toolbar that
// stands for a whole group toolbar of the ribbon and drops it down; with its
// item control, the popup it drops down and the designer's entry that adds one.

#include "ui/barext/customize/zqBarDesignHelpers.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/ribbon/zqRibbonGroupBar.h"

class TzqBar;
class TzqCustomRibbon;
class TzqRibbonQuickAccessGroupButtonControl;

class TzqRibbonQuickAccessGroupButton : public TzqBarItem {
  QV_CLASS(TzqRibbonQuickAccessGroupButton, TzqBarItem)
 public:
  explicit TzqRibbonQuickAccessGroupButton(TComponent* AOwner);
  ~TzqRibbonQuickAccessGroupButton() override;
  TzqBar* Toolbar() const { return FToolbar; }
  // An unacceptable or unchanged toolbar is ignored.
  void SetToolbar(TzqBar* Value);
  // A group toolbar of the same ribbon that no other group button on the
  // button's toolbar stands for yet; anything while loading or unplaced.
  bool IsToolbarAcceptable(TzqBar* AToolbar);

  // Refused on anything but a ribbon's quick access toolbar, for a toolbar
  // outside the ribbon's groups, and a second time for the same toolbar.
  bool CanPlaceOnBar(bool InSubMenu, TObject* ABar, String& AErrorText) override;
  // The toolbar's caption, never stored.
  String GetCaption() override;
  void SetCaption(const String&) override {}
  bool IsCaptionStored() override { return false; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TzqBar* FToolbar = nullptr;
};

// The button on the quick access toolbar; its drop-down shows the group.
class TzqRibbonQuickAccessGroupButtonControl : public TzqBarButtonLikeControl {
  QV_CLASS(TzqRibbonQuickAccessGroupButtonControl, TzqBarButtonLikeControl)
 public:
  ~TzqRibbonQuickAccessGroupButtonControl() override;
  TzqRibbonQuickAccessGroupButton* Item() const { return dynamic_cast<TzqRibbonQuickAccessGroupButton*>(GetItem()); }
  TzqBarPopupControl* PopupBarControl() const { return FPopupBarControl; }
  // The popup went by other means (its owner freed it).
  void ForgetPopup(TzqBarPopupControl* APopup) {
    if (FPopupBarControl == APopup) FPopupBarControl = nullptr;
  }
  bool IsDroppedDown() override { return FPopupBarControl != nullptr; }
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  // Drops the group down below the button; nothing without a toolbar.
  void DropDown(bool AByMouse) override;
  void CloseUp(bool AHideMenu) override;

  void FillDrawParams(bool AFull) override;
  // Through the quick access toolbar's group-button drawing where its painter has one.
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  // The toolbar's glyph when it has one.
  TBitmap* GetGlyph() override;
  TCustomImageList* GetImageList(TzqBarItemControlViewSize) override { return nullptr; }
  Integer GetImageIndex() override { return -1; }
  String GetHintText() override;
  TzqBarItemControlViewStructure GetViewLevelPaintStyle() override;
  bool ClosesMenusOnClick() override { return false; }
  bool HasDropDownPart() override { return true; }
  bool AcceptsActivation() override;
  void DoMouseDown(const TPoint& P) override;
  void DoActivate(bool AByMouse, bool AExtra = false) override;
  void ExecuteClick(bool AByMouse) override;
  void PressInActiveBar(bool AIsSelected, bool& AHandled) override;

 private:
  TzqBarPopupControl* FPopupBarControl = nullptr;
  // The mouse press being handled dropped the group down.
  bool FDroppedDownByPress = false;
};

// The group dropped down from the button, laid out as in its tab.
class TzqRibbonQuickAccessGroupButtonPopupBarControl : public TzqRibbonCollapsedGroupPopupBarControl {
  QV_CLASS(TzqRibbonQuickAccessGroupButtonPopupBarControl, TzqRibbonCollapsedGroupPopupBarControl)
 public:
  explicit TzqRibbonQuickAccessGroupButtonPopupBarControl(TComponent* AOwner)
      : TzqRibbonCollapsedGroupPopupBarControl(AOwner) {}
  ~TzqRibbonQuickAccessGroupButtonPopupBarControl() override;
  // A popup for the button's toolbar, bound to the button's bar.
  static TzqRibbonQuickAccessGroupButtonPopupBarControl* CreateForPopup(
      TzqRibbonQuickAccessGroupButtonControl* AGroupButtonControl);
  TzqRibbonQuickAccessGroupButtonControl* GroupButtonControl() const { return FGroupButtonControl; }
  void ForgetGroupButton() { FGroupButtonControl = nullptr; }
  // Closing: a left press over the button that closes it leaves the button's bar alone.
  void IgnoreClosingPress();
  void InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) override;
  TRect GetOwnerBounds() override;
  // Closing frees the popup through the button.
  void CloseUp() override;
  // Escaped from the keyboard, the button takes the selection back once the bars are hidden.
  void DeactivateBar() override;
  bool UsesContextGroupsArea() override { return false; }
  // The painter it was shown with (its button's), else the groups' one.
  TzqBarPainter* GetPainter() override {
    return FPainter ? FPainter : TzqRibbonCollapsedGroupPopupBarControl::GetPainter();
  }
  bool CanChangeActiveState() override;
  TzqBarBehaviorOptions GetBehaviorOptions() override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateWnd() override;

 private:
  TzqRibbonQuickAccessGroupButtonControl* FGroupButtonControl = nullptr;
  bool FIsActiveChangeLocked = false;
};

// The designer's "Add Gro&upButton" entry.
class TzqAddGroupButtonEditor : public TzqAddSubItemEditor {
  QV_CLASS(TzqAddGroupButtonEditor, TzqAddSubItemEditor)
 public:
  TClass ItemClassForCaption(const String& ACaption) override;
  String EntryCaption() override;
};

namespace zqRibbonQuickAccessGroupButton {
// The item class and its control in the bar manager's item registry.
void RegisterItem();
// The toolbar's links as its window shows them, else its own.
TzqBarItemLinks* ToolbarLinks(TzqBar* ABar);
// The first group button on ABar that stands for AToolbar, not being deleted.
TzqRibbonQuickAccessGroupButton* FindGroupButton(TzqBar* ABar, TzqBar* AToolbar);
// Frees every group button linked on AToolbar.
void FreeGroupButtons(TzqBar* AToolbar);
}  // namespace zqRibbonQuickAccessGroupButton
