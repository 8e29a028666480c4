#pragma once
// Bar popup menus: components that hold item links and show them as a menu
// window at a screen point (from code, at the cursor, or for a control that
// names the menu as its popup menu); the manager's links that give controls a
// bar popup menu as their context menu; and the internal menu windows that
// own their links themselves (the customizing popup among them).

#include <memory>

#include "core/Classes.h"
#include "framework/Controls.h"
#include "ui/bars/zqBarComponents.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/controlbase/cxControlsControl.h"

class TBitmap;
class TFont;
class TCanvas;
class TzqBarItemControl;
class TzqBarItemLinks;
class TzqBarItemOptions;
class TzqBarManager;
class TzqBarPopupMenu;

// The base of every component that owns a menu's links.
class TzqBarCustomPopupComponent : public TzqBarComponent, public IzqBarLinksOwner {
  QV_CLASS(TzqBarCustomPopupComponent, TzqBarComponent)
 public:
  // Raises "There are no TzqBarManagers available" while no manager lives.
  explicit TzqBarCustomPopupComponent(TComponent* AOwner);
  ~TzqBarCustomPopupComponent() override;

  TzqBarItemLinks* ItemLinks() const;
  void SetItemLinks(TzqBarItemLinks* Value);

  virtual TClass GetSubMenuControlClass();
  virtual TClass GetItemLinksClass();
  virtual TzqBarSubMenuControl* CreateSubMenuControl();

  // IzqBarLinksOwner
  bool CanContainItem(TzqBarItem* AItem, String& AErrorText) override;
  TObject* CreateBarControl() override { return CreateSubMenuControl(); }
  TzqBarItemLinks* GetItemLinks() override { return ItemLinks(); }
  TComponent* GetInstance() override { return this; }

  bool GetEnabled() override { return true; }
  void SetEnabled(bool) override {}
  void SetVisible(TzqBarItemVisible) override {}
  void Loaded() override;

 protected:
  std::unique_ptr<TzqBarItemLinks> FItemLinks;
};

// A popup menu: fonts, the side bar, the owner of the popup and the optional
// own message loop that makes Popup return only once the menu closed.
class TzqBarCustomPopupMenu : public TzqBarCustomPopupComponent, public IzqBarSubMenuOwner, public IcxPopupMenu {
  QV_CLASS(TzqBarCustomPopupMenu, TzqBarCustomPopupComponent)
 public:
  explicit TzqBarCustomPopupMenu(TComponent* AOwner);
  ~TzqBarCustomPopupMenu() override;

  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value);
  Integer BarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = Value < 0 ? 0 : Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* EditFont() const { return FEditFont.get(); }
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool Value);
  bool UseRecentItems() const;
  void SetUseRecentItems(bool Value);
  TzqBarItemOptions* ItemOptions() const;
  void SetItemOptions(TzqBarItemOptions* Value);
  // The menu window while the menu is shown, else nil.
  TzqBarSubMenuControl* SubMenuControl() const;
  bool Visible() const { return FPopupMenuVisible; }
  // Leaves the old manager's list of popup menus and joins the new one's.
  void SetBarManager(TzqBarManager* Value) override;
  TzqBarItemVisible GetVisible() override { return ivAlways; }

  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }
  const TzqBarCloseUpEvent& OnCloseUpEx() const { return FOnCloseUpEx; }
  void SetOnCloseUpEx(const TzqBarCloseUpEvent& Value) { FOnCloseUpEx = Value; }
  const TzqBarPaintSubMenuBarEvent& OnPaintBar() const { return FOnPaintBar; }
  void SetOnPaintBar(const TzqBarPaintSubMenuBarEvent& Value) { FOnPaintBar = Value; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& Value) { FOnPopup = Value; }

  // The owner of the next popup: set for one popup by PopupEx and the drop-down buttons.
  TzqBarItemControl* OwnerItemControl() const { return FOwnerItemControl; }
  void SetOwnerItemControl(TzqBarItemControl* Value) { FOwnerItemControl = Value; }
  const TRect* OwnerBounds() const { return FOwnerBounds; }
  TWinControl* OwnerControl() const { return FOwnerControl; }
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value) { FMinWidth = Value; }
  bool UseOwnMessageLoop() const { return FUseOwnMessageLoop; }
  // True while the menu's own message loop runs.
  bool InOwnMessageLoop() const { return FInOwnMessageLoop; }
  // Follows the manager's font unless the menu has its own.
  void ManagerFontChanged();

  virtual void DoCloseUp();
  virtual void DoPopup();
  // A change of its links: the form designer hears of it while the menu is
  // designed and not loading, going or updating; the manager's layout is not the menu's.
  void DesignerModified();
  virtual bool HandlesShortCut() { return false; }
  virtual void DoPaintBar(TCanvas* ACanvas, const TRect& R);
  // Shows the menu at the screen point; nothing while it is shown.
  void Popup(Integer X, Integer Y) override;
  // Popup with the owner's sizes, bounds, control, loop and animation for
  // this one popup; every one of them is back at its default afterwards.
  void PopupEx(Integer X, Integer Y, Integer AOwnerWidth, Integer AOwnerHeight, bool AShowAnimation,
               const TRect* AOwnerBounds, bool AUseOwnMessageLoop, TWinControl* AOwnerControl = nullptr);
  void PopupFromCursorPos();

  // IzqBarSubMenuOwner
  Integer GetBarSize() override { return FBarSize; }
  void PaintSubMenuBar(TCanvas* ACanvas, const TRect& ARect) override { DoPaintBar(ACanvas, ARect); }
  // IcxPopupMenu: a key is a shortcut of the menu when one of its links' items handles it.
  bool IsShortCut(TMessage& Message) override;

 protected:
  void MenuPopup(TObject* Sender);
  void MenuCloseUp(TObject* Sender, TzqBarCloseUpReason AReason);
  void FontChanged(TObject* Sender);
  void RunOwnMessageLoop();
  void CloseActiveChainFor();

  std::unique_ptr<TBitmap> FBackgroundBitmap;
  Integer FBarSize = 0;
  std::unique_ptr<TFont> FEditFont;
  std::unique_ptr<TFont> FFont;
  bool FInternalFontChange = false;
  bool FUseOwnFont = false;
  TRect FOwnerBoundsValue{};
  const TRect* FOwnerBounds = nullptr;
  TzqBarItemControl* FOwnerItemControl = nullptr;
  TWinControl* FOwnerControl = nullptr;
  Integer FOwnerWidth = 0;
  Integer FOwnerHeight = 0;
  Integer FMinWidth = 0;
  bool FPopupMenuVisible = false;
  bool FShowAnimation = true;
  bool FUseOwnMessageLoop = true;
  bool FInOwnMessageLoop = false;
  TNotifyEvent FOnCloseUp;
  TzqBarCloseUpEvent FOnCloseUpEx;
  TzqBarPaintSubMenuBarEvent FOnPaintBar;
  TNotifyEvent FOnPopup;
};

class TzqBarPopupMenu : public TzqBarCustomPopupMenu {
  QV_CLASS(TzqBarPopupMenu, TzqBarCustomPopupMenu)
 public:
  explicit TzqBarPopupMenu(TComponent* AOwner) : TzqBarCustomPopupMenu(AOwner) {}
};

// ---- popup-menu links ----

using TzqBarPopupMenuLinkActionEvent =
    TClosure<void(TObject* Sender, Integer& X, Integer& Y, bool ClickedByMouse, bool& AllowPopup)>;

// Gives a control of the form a bar popup menu as its context menu: the
// control's window procedure is chained while the link holds it.
class TzqBarPopupMenuLink : public TCollectionItem {
  QV_CLASS(TzqBarPopupMenuLink, TCollectionItem)
 public:
  explicit TzqBarPopupMenuLink(TCollection* Collection = nullptr);
  ~TzqBarPopupMenuLink() override;

  TControl* Control() const { return FControl; }
  // A control outside the manager's owner counts as none.
  void SetControl(TControl* Value);
  TzqBarPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TzqBarPopupMenu* Value) { FPopupMenu = Value; }
  bool ProcessChildren() const { return FProcessChildren; }
  void SetProcessChildren(bool Value) { FProcessChildren = Value; }
  const TzqBarPopupMenuLinkActionEvent& OnAction() const { return FOnAction; }
  void SetOnAction(const TzqBarPopupMenuLinkActionEvent& Value) { FOnAction = Value; }
  TzqBarManager* BarManager() const;

  // The control is going: its window procedure goes with it, nothing to give back.
  void ForgetControl();
  // Pops the menu up at a client position of the control (-1, -1: by the keyboard).
  bool DoAction(HWND AWnd, const TPoint& AClientPos);
  // Offers the shortcut to the popup menu's links.
  bool ExecuteShortCut(TShortCut AShortCut);
  void Assign(TPersistent* Source) override;

 private:
  void LinkWndProc(TMessage& Message);
  void LinkContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
  void RestoreControl();
  bool AllowsPopup(Integer& X, Integer& Y, bool AClickedByMouse);

  TControl* FControl = nullptr;
  TzqBarPopupMenu* FPopupMenu = nullptr;
  bool FProcessChildren = true;
  TzqBarPopupMenuLinkActionEvent FOnAction;
  TWndMethod FPrevWindowProc;
  TContextPopupEvent FPrevContextPopup;
  bool FContextPopupInstalled = false;
};

class TzqBarPopupMenuLinks : public TCollection {
  QV_CLASS(TzqBarPopupMenuLinks, TCollection)
 public:
  explicit TzqBarPopupMenuLinks(TzqBarManager* ABarManager = nullptr);
  TzqBarPopupMenuLink* Add() { return static_cast<TzqBarPopupMenuLink*>(TCollection::Add()); }
  TzqBarPopupMenuLink* Items(Integer AIndex) const {
    return static_cast<TzqBarPopupMenuLink*>(TCollection::Items(AIndex));
  }
  TzqBarManager* BarManager() const { return FBarManager; }
  TPersistent* GetOwner() override;
  // Shows a popup menu for a context-menu request; true when handled.
  bool DoAction(TControl* AControl, HWND AWnd, const TPoint& AScreenPos);
  // The first linked menu, for AControl, that executes the shortcut.
  bool ExecuteShortCut(TControl* AControl, TShortCut AShortCut);
  // Clears the control or menu of every link that names the component.
  void ComponentRemoved(TComponent* AComponent);

 private:
  TzqBarManager* FBarManager;
};

// ---- internal menus ----

// A menu window that owns its links; it behaves as at run time even while
// its manager customizes, and so do the menus opened from it.
class TzqBarInternalSubMenuControl : public TzqBarSubMenuControl, public IzqBarLinksOwner {
  QV_CLASS(TzqBarInternalSubMenuControl, TzqBarSubMenuControl)
 public:
  explicit TzqBarInternalSubMenuControl(TComponent* AOwner);
  ~TzqBarInternalSubMenuControl() override;

  bool IsCustomizing() override { return false; }
  bool IgnoresCustomizing() override { return true; }

  // IzqBarLinksOwner
  bool CanContainItem(TzqBarItem*, String&) override { return true; }
  TObject* CreateBarControl() override { return this; }
  TzqBarItemLinks* GetItemLinks() override { return FOwnLinks.get(); }
  TComponent* GetInstance() override { return this; }

 private:
  std::unique_ptr<TzqBarItemLinks> FOwnLinks;
};

// The popup of customizing commands over a link: it never animates.
class TzqBarCustomizingPopup : public TzqBarInternalSubMenuControl {
  QV_CLASS(TzqBarCustomizingPopup, TzqBarInternalSubMenuControl)
 public:
  explicit TzqBarCustomizingPopup(TComponent* AOwner);
  // The manager fills the links (its OnShowCustomizingPopup).
  void DoShowCustomizingPopup();
  void StartShowing() override;
};

namespace zqBar {
// Some popup menu of a live manager is showing.
bool IsAnyPopupMenuShowing();
// The library popup window that a control lies in (through the menus it was opened from too).
TWinControl* FindOwningPopupWindow(TWinControl* AControl, bool AThroughBars);
IzqBarLinksOwner* QueryLinksOwner(TObject* AObject);
TzqBarItemLinks* LinksOfOwner(TObject* AObject);
}  // namespace zqBar
