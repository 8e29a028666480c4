#pragma once
// The popup toolbar window that shows an internal toolbar beside an owner
// rectangle, the quick-customize popup of a toolbar's mark built on it, and
// the internal items of its "Add or Remove Buttons" menu.

#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"

class TcxObjectLink;

class TzqBarPopupControl : public TzqBarControl {
  QV_CLASS(TzqBarPopupControl, TzqBarControl)
 public:
  explicit TzqBarPopupControl(TComponent* AOwner);
  ~TzqBarPopupControl() override;

  // Shows the links of a new internal toolbar of the master toolbar's manager,
  // as a child bar of AParentBar.
  virtual void InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar);
  virtual bool AllowsNonClientHits() { return false; }
  // A popup, and the ribbon's bars made on it, show every link they are given.
  bool ShowsRecentItemsWhenShort() override { return false; }
  virtual TSize GetMinPopupSize() { return TSize{}; }
  virtual TPoint CalcPopupPosition(const TSize& ASize, const TRect& AOwnerRect, TXDirection ADirection);
  virtual void AdjustPopupPosition(TPoint& APosition, const TSize& ASize, const TRect& AWorkArea,
                                   const TRect& AOwnerRect);
  virtual bool LocksOtherBarsTracking() { return true; }
  // The parent bar's mark, in screen coordinates.
  virtual TRect GetOwnerBounds();
  virtual bool WantsGlobalMouseMove() { return false; }
  // Every mouse move of the application while the popup is open and wants them (screen point).
  virtual void GlobalMouseMove(const TPoint&) {}
  // A key pressed anywhere while the popup is open closes it before anything else sees the key.
  virtual bool ClosesOnKey(Word AKey, LPARAM AKeyData) { return false; }
  // Ends the popup: the parent bar's mark returns to normal, which frees it.
  virtual void CloseUp();
  virtual void Popup(const TRect& AOwnerRect) { PopupEx(AOwnerRect, xdRight); }
  void PopupEx(const TRect& AOwnerRect, TXDirection ADirection);
  // Closes the popup 200 ms later unless an item of its own is selected by then.
  void StartHidingTimer();
  bool HidingTimerRunning() const { return FHidingTimerOn; }
  TzqBar* InternalBar() const;
  TzqBar* MasterBar() const { return FMasterBar; }
  // Frees the window after the message being handled.
  void Release();

  void Hide() override { CloseUp(); }
  bool AllowsDocking() override { return false; }
  // Not a popup itself; a popup made on it (the quick popup, the ribbon's
  // drop-downs) starts a chain of menus of its own: closing that chain
  // closes the popup.
  bool IsPopupControlBar() override { return IsPopupBar(); }
  bool IsStandalonePopup() override { return IsPopupBar(); }
  bool ShowsCloseButton() override { return false; }
  // It shows its toolbar inside another (a popup, a ribbon group): it is not the user's to close.
  bool AllowsClosing() override { return false; }
  bool SavesPosition() override { return false; }
  bool HasMark() override { return false; }
  // A popup is never see-through, whatever its master toolbar's opacity.
  void UpdateWindowTransparency() override {}
  // A popup bar closes before one of its caption buttons acts.
  void CaptionButtonClicking() override;
  void DeactivateBar() override;
  void WndProc(TMessage& Message) override;

 protected:
  void HidingTimerElapsed();
  // The internal toolbar is one of the manager's: it may go first when the manager does.
  TcxObjectLink* FInternalBar = nullptr;
  TzqBar* FMasterBar = nullptr;
  bool FHidingTimerOn = false;
  bool FReleasing = false;
};

// The popup of a toolbar's mark: the links that did not fit and the
// "Add or Remove Buttons" menu.
class TzqBarQuickControl : public TzqBarPopupControl {
  QV_CLASS(TzqBarQuickControl, TzqBarPopupControl)
 public:
  using TzqBarPopupControl::TzqBarPopupControl;
  // The "Add or Remove Buttons" item and its entries go with the popup.
  ~TzqBarQuickControl() override;
  TzqBarKind Kind() override { return bkBarQuickControl; }
  bool IsPopupBar() override { return true; }
  bool IsQuickControl() override { return true; }
  // It hangs from its toolbar window and works for that window's form.
  TWinControl* GetOwnerControl() override;
  TCustomForm* GetOwnerForm() override;
  bool HasFloatingCaption() override { return false; }
  bool LocksOtherBarsTracking() override { return false; }
  HBRUSH GetToolbarBrush() override;
  TSize GetMinPopupSize() override;
  void AdjustPopupPosition(TPoint& APosition, const TSize& ASize, const TRect& AWorkArea,
                           const TRect& AOwnerRect) override;
  TPoint CalcPopupPosition(const TSize& ASize, const TRect& AOwnerRect, TXDirection ADirection) override;
  void Popup(const TRect& AOwnerRect) override;
  // Its owner is the parent toolbar's mark: it joins the mark and shadows around it.
  void InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) override;
  void DrawNonClientArea(HDC DC) override;
  // Escape closes it, as it closes the bars' other popups.
  bool ClosesOnKey(Word AKey, LPARAM AKeyData) override;
  TzqBarControl* ParentToolbar() const;
  void WndProc(TMessage& Message) override;
};

// "&Add or Remove Buttons": its menu lists every link of the toolbar.
class TzqBarQuickAccessItem : public TzqBarSubItem {
  QV_CLASS(TzqBarQuickAccessItem, TzqBarSubItem)
 public:
  // Its menu's entries are no part of the layout.
  explicit TzqBarQuickAccessItem(TComponent* AOwner) : TzqBarSubItem(AOwner) { ItemLinks()->SetInternal(true); }
  void SetToolbarControl(TzqBarControl* Value) { FToolbarControl = Value; }
  // The menu is filled afresh on every opening.
  void DirectClick() override;
  // Its menu window is a quick-customize one.
  TObject* CreateSubMenuWindow() override;

 private:
  TzqBarControl* FToolbarControl = nullptr;
};

// One entry of the menu: it stands for a link of the toolbar and switches its visibility.
class TzqBarQuickCustItem : public TzqBarButton {
  QV_CLASS(TzqBarQuickCustItem, TzqBarButton)
 public:
  explicit TzqBarQuickCustItem(TComponent* AOwner) : TzqBarButton(AOwner) {}
  ~TzqBarQuickCustItem() override;
  TzqBarItemLink* CarriedLink() const;
  void SetCarriedLink(TzqBarItemLink* Value);
  void DoClick() override;

 private:
  TcxObjectLink* FCarried = nullptr;
};

// "&Reset Toolbar" and the customize entry.
class TzqBarQuickCustExtButton : public TzqBarButton {
  QV_CLASS(TzqBarQuickCustExtButton, TzqBarButton)
 public:
  explicit TzqBarQuickCustExtButton(TComponent* AOwner) : TzqBarButton(AOwner) {}
};

// The menu of "&Add or Remove Buttons".
class TzqBarQuickAccessSubControl : public TzqBarSubMenuControl {
  QV_CLASS(TzqBarQuickAccessSubControl, TzqBarSubMenuControl)
 public:
  using TzqBarSubMenuControl::TzqBarSubMenuControl;
  bool IsQuickControl() override { return true; }
};

// An entry with a square check area in front of the button.
class TzqCustomQuickCustItemControl : public TzqBarButtonControl {
  QV_CLASS(TzqCustomQuickCustItemControl, TzqBarButtonControl)
 public:
  virtual bool IsChecked() = 0;
  bool IsCustomizable() override { return false; }
  Integer WidthInParent() override { return TzqBarButtonControl::WidthInParent() + HeightInParent(); }
  // The check area's frame, the button, the check, then the painter's selection frame.
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
};

// Stands for a link of the toolbar: it shows that link and checks while the link is visible.
class TzqBarQuickCustItemControl : public TzqCustomQuickCustItemControl {
  QV_CLASS(TzqBarQuickCustItemControl, TzqCustomQuickCustItemControl)
 public:
  bool IsChecked() override;
  String GetCaption() override;
  TBitmap* GetGlyph() override;
  Integer GetImageIndex() override;
  TBitmap* GetLargeGlyph() override;
  Integer GetLargeImageIndex() override;
  String GetHintText() override;
  TShortCut GetShortCut() override;
  // The menu stays open, so that several links are switched in a row.
  bool ClosesMenusOnClick() override { return false; }
  void ExecuteClick(bool AByMouse) override;
};

class TzqBarQuickCustExtButtonControl : public TzqCustomQuickCustItemControl {
  QV_CLASS(TzqBarQuickCustExtButtonControl, TzqCustomQuickCustItemControl)
 public:
  bool IsChecked() override { return false; }
  // Its caption lines up with those of the entries.
  Integer GetTextAreaOffset() override { return TzqCustomQuickCustItemControl::GetTextAreaOffset() + HeightInParent(); }
};
