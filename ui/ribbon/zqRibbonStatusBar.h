#pragma once
// The status bar of a ribbon form: drawn with the ribbon's skin while a
// ribbon is attached (in flat grey and the system grip without one), and a
// co-painter of the ribbon form's frame, which draws the borders beside it.

#include <memory>

#include "ui/barext/statusbar/zqStatusBar.h"
#include "ui/bars/zqBarDock.h"
#include "ui/ribbon/form/zqRibbonFormFrame.h"
#include "ui/ribbon/zqRibbon.h"

class TzqBar;
class TzqCustomRibbon;
class TzqCustomRibbonSkin;
class TzqRibbonStatusBar;
class TzqStatusBarToolbarPanelStyle;
class TzqBarPainter;

// The dock over a toolbar panel: it keeps the size the status bar gives it,
// never takes toolbars dragged to it, and draws the panel behind its toolbar.
class TzqRibbonStatusBarDockControl : public TzqCustomRibbonDockControl {
  QV_CLASS(TzqRibbonStatusBarDockControl, TzqCustomRibbonDockControl)
 public:
  TzqRibbonStatusBarDockControl(TzqRibbonStatusBar* AStatusBar, TzqStatusBarPanel* APanel);
  ~TzqRibbonStatusBarDockControl() override;
  TzqRibbonStatusBar* StatusBar() const { return FStatusBar; }
  TzqStatusBarPanel* Panel() const { return FPanel; }
  // The status bar's ribbon while one is attached; its skin.
  TzqCustomRibbon* Ribbon() const;
  TzqCustomRibbonSkin* ColorScheme() const;
  // The panel's full-height band, in the coordinates of AControl's window
  // (or of its client area).
  TRect PanelBandIn(TWinControl* AControl, bool AClientCoordinates) const;
  bool CanDockBar(TzqBar*) override { return false; }
  // With a ribbon the dock is as high as its toolbar; without one the status
  // bar gives it the panel's height.
  void CalcDockSize() override;
  bool GetSunkenBorder() override { return false; }
  TClass GetBarControlClass() override;
  // The ribbon's status bar painter, or the flat one without a ribbon.
  TzqBarPainter* GetPainter() override;
  void ArrangeRows() override;
  void VisibleChanged() override;
  void FillBackground(HDC DC, const TRect& ARect, TColor AColor, HBRUSH ABrush) override;
  void UpdateDoubleBuffered() override { SetDoubleBuffered(true); }
  // The toolbar's own check list of its items stands in for the toolbars list.
  void ShowToolbarsPopup() override;
  // The ribbon changed: the next painting makes the painter for it.
  void ReleasePainter();

 private:
  TzqRibbonStatusBar* FStatusBar;
  TzqStatusBarPanel* FPanel;
  std::unique_ptr<TzqBarPainter> FPainter;
};

// A panel that shows a toolbar of the form's bar manager.
class TzqStatusBarToolbarPanelStyle : public TzqStatusBarPanelStyle {
  QV_CLASS(TzqStatusBarToolbarPanelStyle, TzqStatusBarPanelStyle)
 public:
  TzqStatusBarToolbarPanelStyle() = default;
  ~TzqStatusBarToolbarPanelStyle() override;
  void Initialize(TzqStatusBarPanel* AOwner) override;

  TzqRibbonStatusBarDockControl* DockControl() const { return FDockControl.get(); }
  // A name read from a form waits for StyleLoaded; the designer comparing a
  // form with its ancestor sees the ancestor's toolbar of that name meanwhile.
  TzqBar* Toolbar() const;
  void SetToolbar(TzqBar* Value);
  // The bar manager of the form that owns the status bar; raises without one.
  TzqBarManager* GetBarManager() const;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  void StyleLoaded() override;
  bool CanDeleteStyle() override;
  // The toolbar going or taken from the form: the panel keeps its empty dock.
  void ToolbarRemoved(TComponent* AComponent);
  virtual void UpdateToolbar();
  void UpdatePainter();

  bool UsesDefaultWidth() override { return !GetPanelFixed(); }
  Integer GetDefaultMinWidth() override;
  bool RequiresSpecialBar() const override { return true; }
  void DrawPanelContent(TcxCanvas*, const TRect&, TzqStatusBarPainterClass) override {}
  void PanelVisibleChanged() override;

 private:
  void ReadToolbarName(TReader* Reader);
  void WriteToolbarName(TWriter* Writer);
  bool ToolbarNameDiffers(TFiler* Filer) const;

  std::unique_ptr<TzqRibbonStatusBarDockControl> FDockControl;
  String FLoadedToolbarName;
  TzqBar* FToolbar = nullptr;
};

// Like the ribbon, it marks itself as a part of the ribbon form's frame.
class TzqRibbonStatusBar : public TzqCustomStatusBar,
                           public IzqRibbonFormStatusBarDraw,
                           public IzqRibbonFormNonClientPart {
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
  // Paints the toolbars while no ribbon is attached.
  TzqBarPainter* DefaultBarPainter() const { return FDefaultBarPainter.get(); }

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
  void RecalcAndInvalidate() override;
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
  std::unique_ptr<TzqBarPainter> FDefaultBarPainter;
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
