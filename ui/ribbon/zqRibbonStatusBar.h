#pragma once
// The status bar of a ribbon form: drawn with the ribbon's skin while a
// ribbon is attached (in flat grey and the system grip without one), and a
// co-painter of the ribbon form's frame, which draws the borders beside it.

#include <memory>

#include "ui/barext/statusbar/zqStatusBar.h"
#include "ui/bars/zqBarDock.h"
#include "ui/ribbon/form/zqRibbonFormFrame.h"

class TzqBar;
class TzqCustomRibbon;
class TzqCustomRibbonSkin;
class TzqRibbonStatusBar;
class TzqStatusBarToolbarPanelStyle;

// The dock over a toolbar panel: it keeps the size the status bar gives it
// and never takes toolbars dragged to it.
class TzqRibbonStatusBarDockControl : public TzqBarDockControl {
  QV_CLASS(TzqRibbonStatusBarDockControl, TzqBarDockControl)
 public:
  TzqRibbonStatusBarDockControl(TzqRibbonStatusBar* AStatusBar, TzqStatusBarPanel* APanel);
  TzqRibbonStatusBar* StatusBar() const { return FStatusBar; }
  TzqStatusBarPanel* Panel() const { return FPanel; }
  bool CanDockBar(TzqBar*) override { return false; }
  void CalcDockSize() override {}
  bool GetSunkenBorder() override { return false; }

 private:
  TzqRibbonStatusBar* FStatusBar;
  TzqStatusBarPanel* FPanel;
};

// A panel that shows a toolbar of the form's bar manager.
class TzqStatusBarToolbarPanelStyle : public TzqStatusBarPanelStyle {
  QV_CLASS(TzqStatusBarToolbarPanelStyle, TzqStatusBarPanelStyle)
 public:
  TzqStatusBarToolbarPanelStyle() = default;
  ~TzqStatusBarToolbarPanelStyle() override;
  void Initialize(TzqStatusBarPanel* AOwner) override;

  TzqRibbonStatusBarDockControl* DockControl() const { return FDockControl.get(); }
  TzqBar* Toolbar() const { return FToolbar; }
  void SetToolbar(TzqBar* Value);
  // The toolbar going: the panel keeps its empty dock.
  void ToolbarRemoved(TComponent* AComponent);
  virtual void UpdateToolbar();

  bool UsesDefaultWidth() override { return !GetPanelFixed(); }
  Integer GetDefaultMinWidth() override;
  bool RequiresSpecialBar() const override { return true; }
  void DrawPanelContent(TcxCanvas*, const TRect&, TzqStatusBarPainterClass) override {}
  void PanelVisibleChanged() override;

 private:
  std::unique_ptr<TzqRibbonStatusBarDockControl> FDockControl;
  TzqBar* FToolbar = nullptr;
};

class TzqRibbonStatusBar : public TzqCustomStatusBar, public IzqRibbonFormStatusBarDraw {
  QV_CLASS(TzqRibbonStatusBar, TzqCustomStatusBar)
 public:
  // Raises for a bad owner (see zqRibbon::CheckOwnerForm); a nil owner becomes the main form.
  explicit TzqRibbonStatusBar(TComponent* AOwner);
  ~TzqRibbonStatusBar() override;

  TColor Color() const { return FColor; }
  // clDefault: the ribbon skin's form colour; anything else is kept.
  void SetColor(TColor Value);
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  void SetRibbon(TzqCustomRibbon* Value);
  // A ribbon counts while it is set and not being destroyed.
  bool IsRibbonAttached() const;
  TzqCustomRibbonSkin* ColorScheme() const;
  bool NeedSizeGripSeparator() const { return FNeedSizeGripSeparator; }

  // IzqRibbonFormStatusBarDraw
  bool GetActive(TCustomForm* AForm) override;
  int GetHeight() override { return Height(); }
  bool GetIsRaised(bool ALeft) override { return FRisedSideStates[ALeft ? 1 : 0]; }

  virtual void ColorSchemeChanged(TObject* Sender, const void* AEventArgs);
  virtual Integer GetMinHeight();

  void GetDefaultPanelTextColor(TColor& AColor, bool AActive) override;
  TzqStatusBarViewInfo* CreateBarViewInfo() override;
  void CalculateLayout() override;
  TzqStatusBarPainterClass ResolvePainterClass() override;
  TzqStatusBarPaintStyle ResolvePaintStyle() override { return stpsOffice11; }
  void PainterChanged() override;
  bool CanAcceptPanelStyle(TzqStatusBarPanelStyleClass) override { return true; }

  // The bar sits in a form, below every other bottom-aligned control.
  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Every toolbar panel's dock re-arranges its toolbar.
  void UpdateToolbars();

 protected:
  void CMVisibleChanged(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

 private:
  void UpdateSideStates();
  void RefreshFormFrame();

  TColor FColor = clDefault;
  TzqCustomRibbon* FRibbon = nullptr;
  bool FNeedSizeGripSeparator = true;
  // [1]: the left end is raised; [0]: the right end is.
  bool FRisedSideStates[2] = {false, false};
};

// The panels and separators of a ribbon status bar in the skin's parts, or
// in flat greys without a ribbon.
class TzqRibbonStatusBarPainter : public TzqStatusBarPainter {
 public:
  static TzqStatusBarPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqRibbonStatusBarPainter"; }
  TRect ContentExtents(TzqCustomStatusBar*) const override { return TRect{}; }
  Integer TopBorderSize() const override { return 0; }
  TSize GripAreaSize() const override { return {19, 19}; }
  Integer SeparatorSizeEx(TzqCustomStatusBar* AStatusBar) const override;
  void DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const override;
  void DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                       TcxCanvas* ACanvas) const override;
  void DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  TzqStatusBarPanelBevel GetPanelBevel(TzqStatusBarPanel* APanel) const override;
  void DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped, TRect R) const override;

  static TzqCustomRibbonSkin* SkinOf(TzqCustomStatusBar* AStatusBar);
};

class TzqRibbonStatusBarViewInfo : public TzqStatusBarViewInfo {
  QV_CLASS(TzqRibbonStatusBarViewInfo, TzqStatusBarViewInfo)
 public:
  explicit TzqRibbonStatusBarViewInfo(TzqCustomStatusBar* AOwner = nullptr) : TzqStatusBarViewInfo(AOwner) {}
  TzqRibbonStatusBar* RibbonStatusBar() const { return dynamic_cast<TzqRibbonStatusBar*>(StatusBar()); }
  // Then places the toolbar panels' docks over their panels.
  void Calculate(const TRect& ABounds) override;
};

#include "ui/ribbon/zqRibbonStatusBarUnit.h"
