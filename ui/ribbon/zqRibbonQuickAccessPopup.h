// The quick access toolbar's drop-down: the items that did not fit on the
// toolbar in a popup row that ends with the customize arrow, or, when
// everything fits, an invisible popup whose arrow opens the customize menu
// right under the mark.
#pragma once

#include <memory>

#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"

// Paints the drop-down: the skin's popup background, no mark, and the customize arrow.
class TzqRibbonQuickAccessPopupPainter : public TzqRibbonQuickAccessPainter {
  QV_CLASS(TzqRibbonQuickAccessPopupPainter, TzqRibbonQuickAccessPainter)
 public:
  using TzqRibbonQuickAccessPainter::TzqRibbonQuickAccessPainter;
  Integer MarkButtonOffset() override { return 0; }
  Integer MarkSizeX(TCustomzqBarControl*) override { return 0; }
  // The drop-down floats without a caption or frame: its window is all client.
  Integer BarCaptionAreaSize() override { return 0; }
  void BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) override;
  // The customize arrow in AState (0 normal, 3 highlighted, 4 dropped down).
  virtual void DrawPopupSubItemButton(HDC DC, const TRect& R, Integer AState);
};

class TzqRibbonQuickAccessPopupSubItemControl;

// The drop-down of the toolbar's mark (the toolbar's quick control).
class TzqRibbonQuickAccessPopupBarControl : public TzqRibbonQuickAccessBarControl {
  QV_CLASS(TzqRibbonQuickAccessPopupBarControl, TzqRibbonQuickAccessBarControl)
 public:
  explicit TzqRibbonQuickAccessPopupBarControl(TComponent* AOwner);
  ~TzqRibbonQuickAccessPopupBarControl() override;

  // The toolbar whose mark opened the drop-down.
  TzqRibbonQuickAccessBarControl* ParentToolbar() const;
  // Every item the toolbar can show is on it: the drop-down is invisible and
  // only the customize menu opens.
  bool AllItemsFit();
  // The customize arrow's control, the last of the drop-down's row.
  TzqRibbonQuickAccessPopupSubItemControl* CustomizeItemControl();

  void InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) override;
  TzqCustomRibbon* GetRibbon() override;
  TzqBarPainter* GetPainter() override;
  TRect GetContentOffsets() override { return TRect{3, 3, 3, 3}; }
  bool IsPopupBar() override { return true; }
  bool IsQuickControl() override { return true; }
  TzqBarKind Kind() override { return bkBarQuickControl; }
  bool HasMark() override { return false; }
  bool HasFloatingCaption() override { return false; }
  bool LocksOtherBarsTracking() override { return false; }
  // An invisible drop-down casts no shadow.
  bool HasShadow() override;
  TSize GetMinPopupSize() override;
  // Under the mark, right edges lined up.
  void Popup(const TRect& AOwnerRect) override;
  // Closed by Escape, it gives the keyboard's selection back to the mark.
  void CloseUp() override;
  void CalcItemsLayout() override;

 private:
  void PlaceCustomizeItemOverMark();
  std::unique_ptr<TzqRibbonQuickAccessPopupPainter> FPainter;
};

// The customize menu's item on the drop-down.
class TzqRibbonQuickAccessPopupSubItemControl : public TzqBarSubItemControl {
  QV_CLASS(TzqRibbonQuickAccessPopupSubItemControl, TzqBarSubItemControl)
 public:
  Integer WidthInParent() override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  // Esc in the menu of an invisible drop-down gives the toolbar's mark back.
  void CloseUp(bool AHideMenu) override;
};

// The customize menu: no context menu of its own.
class TzqRibbonQuickAccessPopupSubMenuControl : public TzqBarSubMenuControl {
  QV_CLASS(TzqRibbonQuickAccessPopupSubMenuControl, TzqBarSubMenuControl)
 public:
  using TzqBarSubMenuControl::TzqBarSubMenuControl;
  void ShowCustomizePopup() override {}
};

// A check entry of the customize menu.
class TzqRibbonQuickAccessPopupSubItemButtonControl : public TzqBarButtonControl {
  QV_CLASS(TzqRibbonQuickAccessPopupSubItemButtonControl, TzqBarButtonControl)
};

namespace zqRibbonQuickAccessPopup {
// Pairs the customize menu's items with their controls.
void RegisterItemControls();
void UnregisterItemControls();
}  // namespace zqRibbonQuickAccessPopup
