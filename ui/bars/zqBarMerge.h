#pragma once
// Merging of bar managers and the MDI child's system menu: the item at the
// front of the main menu that stands for a maximized child's window menu,
// its control, and the entries built from the child's menu.

#include "platform/WinTypes.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarItems.h"

class TSystemMenuSubItem : public TCustomzqBarSubItem {
  QV_CLASS(TSystemMenuSubItem, TCustomzqBarSubItem)
 public:
  explicit TSystemMenuSubItem(TComponent* AOwner) : TCustomzqBarSubItem(AOwner) {}
  HWND MDIChildHandle() const { return FMDIChildHandle; }
  void SetMDIChildHandle(HWND Value) { FMDIChildHandle = Value; }
  // A new 16 x 16 copy of the child's small icon, else of its big one; the
  // caller destroys it. Null when the child has neither.
  HICON IconHandle() const;
  // Opening: the entries of the last opening go, fresh ones come from the
  // child's current window menu, then the menu opens.
  void DirectClick() override;
  // Appends to ASubItem's links an entry for each item of AMenu; sub-menus recurse.
  void BuildEntries(HMENU AMenu, TCustomzqBarSubItem* ASubItem);

 private:
  void EntryClick(TObject* Sender);
  HWND FMDIChildHandle = nullptr;
};

class TSystemMenuSubItemControl : public TzqBarSubItemControl {
  QV_CLASS(TSystemMenuSubItemControl, TzqBarSubItemControl)
 public:
  TSystemMenuSubItem* Item() const;
  bool IsCustomizable() override { return false; }
  bool IsSelectable() override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  Integer HeightInParent() override;
  Integer WidthInParent() override;
  bool ChildWindowsHaveShadows() override { return false; }
  // Not a menu owner for the bar's double-click step, which then reaches DoDblClick.
  bool IsSubMenuOwner() override { return false; }
  bool AcceptsActivation() override;
  bool HandlesDoubleClicks() override { return true; }
  // Closes the menus and sends the child its window menu's default command.
  void DoDblClick() override;
};
