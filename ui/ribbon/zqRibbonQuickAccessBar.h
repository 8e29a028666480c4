// The quick access toolbar's window and its painter: a single row of small
// items sized by the ribbon's group row height, ending with the mark arrow.
#pragma once

#include <memory>

#include "ui/bars/zqBarItems.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonGroupBar.h"

class TcxBitmap32;
class TcxObjectLink;
class TzqRibbonQuickAccessPopupBarControl;

class TzqRibbonQuickAccessPainter : public TzqRibbonBarPainter {
  QV_CLASS(TzqRibbonQuickAccessPainter, TzqRibbonBarPainter)
 public:
  using TzqRibbonBarPainter::TzqRibbonBarPainter;
  // Half the group row height rounded up to an odd width, so the arrow has a middle column.
  virtual Integer MarkArrowWidth();
  // The gap the skin keeps before the arrow (with or without the application button, above or below).
  virtual Integer MarkButtonOffset();
  Integer MarkSizeX(TCustomzqBarControl* ABarControl) override;
  // The last MarkArrowWidth pixels of the client area.
  TRect BarMarkRect(TCustomzqBarControl* ABarControl) override;
  TRect BarMarkItemRect(TCustomzqBarControl* ABarControl) override;
  TRect GetToolbarContentOffsets(TzqBar*, TzqBarDockingStyle, bool, TCustomzqBarControl* = nullptr) override {
    return TRect();
  }
  // The ribbon's group row height.
  Integer RibbonRowHeight();
  // In the caption on glass an edit's arrow outside its client area is drawn opaque.
  void ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect,
                                   bool AInClientArea) override;
  // What lies behind the toolbar in the ribbon: its band, or the form's caption.
  void BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) override;
  // In the caption, off glass, the arrow takes the caption's glyph colour.
  void BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  // Behind the arrow of a hot or pressed mark: the small button's face in that state.
  void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) override;
  // A group button: the skin's group-button part in the button's state, then
  // its glyph inside the part's content offsets (zqRibbonQuickAccessGroupButton.cpp).
  virtual void DrawGroupButton(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R);
};

// One row of items without separators, ending with the last item laid out.
class TzqRibbonQuickAccessBarControlViewInfo : public TzqBarControlViewInfo {
  QV_CLASS(TzqRibbonQuickAccessBarControlViewInfo, TzqBarControlViewInfo)
 public:
  using TzqBarControlViewInfo::TzqBarControlViewInfo;
  bool NeedsSeparators() override { return false; }
  // The items behind the mark have no place in the row.
  bool IsLastControl(TzqBarItemControl* AControl) override;
};

class TzqRibbonQuickAccessBarControl : public TzqRibbonCustomBarControl {
  QV_CLASS(TzqRibbonQuickAccessBarControl, TzqRibbonCustomBarControl)
 public:
  explicit TzqRibbonQuickAccessBarControl(TComponent* AOwner);
  ~TzqRibbonQuickAccessBarControl() override;
  TzqCustomRibbon* GetRibbon() override;
  TzqBarPainter* GetPainter() override;
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  TzqBarAccessibilityHelper* NewMarkAccessibilityHelper() override;
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override;
  bool AllowsQuickCustomizing() override { return true; }
  // The mark shows while the ribbon has any context command to offer.
  bool HasMark() override;
  Integer GetMarkSize() override;
  Integer CalcMaxControlWidth(TzqBarDockingStyle) override { return 0; }
  // A large item starts small, so that a group's large command takes one
  // row's height here; the others keep the toolbar's own look.
  TzqBarItemViewLevel GetInitialViewLevel(TzqBarItemControl* AControl) override;
  Integer CalcMaxControlHeight(TzqBarDockingStyle AStyle) override;
  // The margins around the items.
  virtual TRect GetContentOffsets() { return TRect(); }
  // The size the toolbar needs when at most AMaxWidth wide: the items that fit and the mark.
  virtual TSize CalcBarSizeForWidth(Integer AMaxWidth);
  // One row from the left; what does not fit goes behind the mark.
  void CalcItemsLayout() override;
  bool IsPopupBar() override { return false; }
  // The mark opens a TzqRibbonQuickAccessPopupBarControl.
  TClass GetQuickControlClass() override;
  // The mark's open drop-down; nil while it is closed.
  TzqRibbonQuickAccessPopupBarControl* PopupBarControl() const;
  // The skin's glyph for items that have none, made with the window.
  TBitmap* GetDefaultItemGlyph() override;
  virtual void PrepareDefaultGlyph(TBitmap* ABitmap);
  // The ribbon draws the toolbar on glass in the form's caption.
  bool IsOnGlass() override;
  // On glass an item is drawn off screen and copied opaque: text drawn by GDI would be see-through there.
  void DrawItemControl(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) override;
  // The mark's drop-down ends with the customize sub-menu.
  void AddQuickCustomizeItem(TzqBarItemLinks* ALinks) override;
  // A check entry per available item, then the ribbon's context commands.
  void FillQuickCustomizePopup(TzqBarItemLinks* ALinks) override;
  // The context menu opens anywhere on the toolbar; it offers removing only
  // for a right-clicked item (zqRibbonContextMenu.cpp).
  TzqRibbonPopupMenuItems GetPopupMenuItems() override;
  void ShowCustomizePopup() override;

 protected:
  void CreateWnd() override;
  // On glass through the system's paint buffer when it offers one, else as any double-buffered window.
  void WMPaint(TMessage& Message) override;

 private:
  std::unique_ptr<TcxBitmap32> FBitmap;
  std::unique_ptr<TBitmap> FDefaultGlyph;
  bool FIsWindowCreation = false;
};

// The sub-menu at the end of the mark's drop-down.
class TzqRibbonQuickAccessPopupSubItem : public TzqBarSubItem {
  QV_CLASS(TzqRibbonQuickAccessPopupSubItem, TzqBarSubItem)
 public:
  explicit TzqRibbonQuickAccessPopupSubItem(TComponent* AOwner) : TzqBarSubItem(AOwner) {}
  // A TzqRibbonQuickAccessPopupSubMenuControl.
  TObject* CreateSubMenuWindow() override;
};

// A check entry of the customize sub-menu: down while its link shows.
class TzqRibbonQuickAccessPopupSubItemButton : public TzqBarButton {
  QV_CLASS(TzqRibbonQuickAccessPopupSubItemButton, TzqBarButton)
 public:
  explicit TzqRibbonQuickAccessPopupSubItemButton(TComponent* AOwner) : TzqBarButton(AOwner) {}
  ~TzqRibbonQuickAccessPopupSubItemButton() override;
  // The toolbar's link the entry stands for; nil once that link is gone.
  TzqBarItemLink* Link() const;
  void SetLink(TzqBarItemLink* Value);
  // The click has checked the entry in or out; the link follows.
  void DoClick() override;

 private:
  TcxObjectLink* FLink = nullptr;
};
