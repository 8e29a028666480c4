#pragma once
// The toolbar window of a ribbon status bar's toolbar panel and its two
// painters: the ribbon skin's status bar parts while a ribbon is attached,
// flat toolbars without one.

#include "ui/barext/customize/zqBarDesignHelpers.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"

class TzqRibbonStatusBarDockControl;

// One row of the toolbar's items, no mark; its customize popup lists every
// item with a check mark for its visibility.
class TzqRibbonStatusBarBarControl : public TzqRibbonQuickAccessBarControl {
  QV_CLASS(TzqRibbonStatusBarBarControl, TzqRibbonQuickAccessBarControl)
 public:
  explicit TzqRibbonStatusBarBarControl(TComponent* AOwner);
  // The toolbar's item controls go with the window, before the popup window
  // it is built on lets go of the toolbar's links.
  ~TzqRibbonStatusBarBarControl() override;
  TzqRibbonStatusBarDockControl* StatusBarDock();
  // It has a window and its bar manager neither loads nor goes.
  bool IsReady();

  TzqCustomRibbon* GetRibbon() override;
  TzqBarPainter* GetPainter() override;
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override;
  bool HasMark() override { return false; }
  // Unlike the quick access toolbar's, a button without a glyph shows its caption.
  TBitmap* GetDefaultItemGlyph() override { return nullptr; }
  Integer CalcMaxControlHeight(TzqBarDockingStyle AStyle) override;
  void CalcItemsLayout() override;
  bool CanShowCustomizePopup(bool AOnPress) override;
  void ShowCustomizePopup() override;
  void InitCustomizePopup(TzqBarItemLinks* ALinks) override;
  void UpdateFont() override;

 private:
  // The begin-group gap in front of a link that starts a group.
  Integer GroupGapBefore(TzqBarItemLink* ALink, bool AFirst);
};

// Separators before items that begin a group.
class TzqRibbonStatusBarBarControlViewInfo : public TzqRibbonQuickAccessBarControlViewInfo {
  QV_CLASS(TzqRibbonStatusBarBarControlViewInfo, TzqRibbonQuickAccessBarControlViewInfo)
 public:
  using TzqRibbonQuickAccessBarControlViewInfo::TzqRibbonQuickAccessBarControlViewInfo;
  bool NeedsSeparators() override { return true; }
  bool UsesButtonGroups() override { return true; }
};

class TzqRibbonStatusBarBarControlPainter : public TzqRibbonBarPainter {
  QV_CLASS(TzqRibbonStatusBarBarControlPainter, TzqRibbonBarPainter)
 public:
  using TzqRibbonBarPainter::TzqRibbonBarPainter;
  // The skin of the dock the toolbar lies in; nil without a ribbon.
  static TzqCustomRibbonSkin* GetColorScheme(TCustomzqBarControl* ABarControl);

  TRect GetToolbarContentOffsets(TzqBar*, TzqBarDockingStyle, bool, TCustomzqBarControl* = nullptr) override {
    return TRect{2, 2, 2, 1};
  }
  Integer GetButtonBorderHeight() override;
  Integer MarkSizeX(TCustomzqBarControl*) override { return 0; }
  Integer BarBeginGroupSize() override { return 2; }
  void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush, bool AHorz) override;
  void BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) override;
  void BarDrawNonClient(TCustomzqBarControl* ABarControl, HDC DC) override;
  TColor GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) override;
  void GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat, TColor& AColor1,
                             TColor& AColor2) override;
};

class TzqDefaultRibbonStatusBarBarControlPainter : public TzqBarFlatPainter {
  QV_CLASS(TzqDefaultRibbonStatusBarBarControlPainter, TzqBarFlatPainter)
 public:
  using TzqBarFlatPainter::TzqBarFlatPainter;
  TRect GetToolbarContentOffsets(TzqBar*, TzqBarDockingStyle, bool, TCustomzqBarControl* = nullptr) override {
    return TRect{1, 1, 1, 3};
  }
  Integer GetButtonBorderHeight() override;
  Integer MarkSizeX(TCustomzqBarControl*) override { return 0; }
};

// View levels and button groups may change on a status bar toolbar.
class TzqRibbonStatusBarBarControlDesignHelper : public TCustomzqBarControlDesignHelper {
  QV_CLASS(TzqRibbonStatusBarBarControlDesignHelper, TCustomzqBarControlDesignHelper)
 public:
  TzqBarCustomizationActions GetForbiddenActions() override;
};
