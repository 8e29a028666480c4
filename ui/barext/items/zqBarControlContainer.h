#pragma once
// The control container: a control of the form shown in a toolbar in the
// place of a link. The control lives on a borderless placeholder form whose
// window becomes a child of the toolbar window, so the control keeps its own
// window, input and painting while the toolbar lays it out among its buttons.

#include "framework/Forms.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"

class TcxWindowProcLinkedObject;
class TzqBarControlContainerControl;

// The borderless form a hosted control sits on; it paints the toolbar's item
// background behind the control.
class TPlaceForm : public TCustomForm {
  QV_CLASS(TPlaceForm, TCustomForm)
 public:
  explicit TPlaceForm(TComponent* AOwner);
  // The container control using the form now; nil before the first placement.
  TzqBarItemControl* BarItemControl() const { return FBarItemControl; }
  void SetBarItemControl(TzqBarItemControl* Value) { FBarItemControl = Value; }
  void GetTabOrderList(std::vector<TWinControl*>& List) override { List.clear(); }

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void EraseBackground(TMessage& Message);
  TzqBarItemControl* FBarItemControl = nullptr;
};

class TzqBarControlContainerItem : public TzqBarItem {
  QV_CLASS(TzqBarControlContainerItem, TzqBarItem)
 public:
  explicit TzqBarControlContainerItem(TComponent* AOwner);
  ~TzqBarControlContainerItem() override;

  TControl* Control() const { return FControl; }
  // One control in one container of a manager: raises EzqException when
  // another container of the manager hosts it.
  void SetControl(TControl* Value);
  TCustomForm* Place() const { return FPlace; }
  bool IsControlRecreating() const { return FIsControlRecreating; }
  // A control of one of the item's links is placing the hosted control now.
  bool IsPlacing();

  bool IsClickable() override { return false; }
  bool IsExcludedFromCategoryLists() override { return true; }
  bool AcceptsAccelerator(TzqBarItemLink* ALink) override;
  void HideHostedControl(TzqBarItemControl* AControl) override;
  bool HasHostedControl() override { return true; }
  void SetName(const String& NewName) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ControlWndProc(TMessage& Message);

  TControl* FControl = nullptr;
  bool FIsControlRecreating = false;
  TPlaceForm* FPlace = nullptr;
  TPoint FPrevControlSize{};
  TcxWindowProcLinkedObject* FWindowProcObject = nullptr;
};

class TzqBarControlContainerControl : public TzqBarItemControl {
  QV_CLASS(TzqBarControlContainerControl, TzqBarItemControl)
 public:
  ~TzqBarControlContainerControl() override;
  TzqBarControlContainerItem* Item() const { return dynamic_cast<TzqBarControlContainerItem*>(GetItem()); }
  bool InPlaceControl() const { return FInPlaceControl; }
  bool PlacedControl() const { return FPlacedControl; }
  // Run time, a Control, and no quick-customize list.
  bool HostsControl();
  // The placeholder lies in this control's bar window.
  bool OwnsPlace();
  // Another bar window shows the placeholder for a link of the same item.
  bool PlaceShownElsewhere();

  void VisibilityChanged(bool AShown) override;
  void BarWindowDestroying() override;
  bool ExecutesItemOnClick() override { return InQuickCustomizeBar(); }
  bool IsSelectable() override;
  TObject* GetHostedControl() override;
  void CalcPartRects() override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  Integer HeightInParent() override;
  Integer WidthInParent() override;
  bool ClosesMenusOnClick() override { return InQuickCustomizeBar(); }
  bool CapturesMouseOnPress() override { return InQuickCustomizeBar(); }

 private:
  bool InQuickCustomizeBar();
  void PlaceControl();
  void PaintAsCommand(const TRect& R);
  void PaintPlaceBox(const TRect& R);
  // The item's name; with a control, "The place for the " and its name.
  String PlaceBoxText();
  Integer TextWidth(const String& AText);

  bool FInPlaceControl = false;
  bool FPlacedControl = false;
};
