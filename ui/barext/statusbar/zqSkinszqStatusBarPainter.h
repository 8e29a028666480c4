#pragma once
// The status bar painter of skinned look-and-feels: the bar, its empty area
// and its grip come from the "StatusBar" and "SizeGrip" elements, panel
// borders from "LinkStatic", and inactive text from "DisabledTextColor".
// Each operation whose skin part is missing does what the standard painter
// (or the painter base) does. The grip is painted after the panels.

#include "ui/barext/statusbar/zqStatusBar.h"

class TzqSkinElement;
class TzqSkinInfo;

class TzqStatusBarSkinPainter : public TzqStatusBarStandardPainter {
 public:
  static TzqStatusBarPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqStatusBarSkinPainter"; }

  void AdjustTextColor(TzqCustomStatusBar* AStatusBar, TColor& AColor, bool AActive) const override;
  TRect ContentExtents(TzqCustomStatusBar* AStatusBar) const override;
  bool DrawSizeGripFirst() const override { return false; }
  bool IsGripClippedOut(TzqCustomStatusBar* AStatusBar) const override;
  TRect PanelContentExtents(TzqStatusBarPanel* APanel, bool AHasBorders) const override;
  Integer SeparatorSize() const override { return 1; }
  void DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const override;
  void DrawContainerChildBackground(TzqStatusBarContainerPanelStyle* APanelStyle) const override;
  void DrawEmptyPanel(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect R) const override;
  void DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                       TcxCanvas* ACanvas) const override;
  void DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped, TRect R) const override;
  void FillBackground(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel, const TRect& R,
                      TcxCanvas* ACanvas) const override;

  // The skin info of the bar's look-and-feel skin painter; nil without one.
  static TzqSkinInfo* SkinData(TzqCustomStatusBar* AStatusBar);
  // R grown left, right and down (not up) by the element's content offset.
  static TRect ExpandByContentOffset(TzqSkinElement* AElement, const TRect& R);
  // The element (image 0, normal) in ADrawRect with the canvas clip set to,
  // or intersected with, AClipRect for the time of the drawing.
  static void DrawClippedElement(TzqSkinElement* AElement, TcxCanvas* ACanvas, TcxRegionOperation AOperation,
                                 const TRect& AClipRect, const TRect& ADrawRect);
};

namespace zqSkinszqStatusBarPainter {
// Stores the painter as the status bar's skin painter while the unit runs.
void RegisterUnit();
}  // namespace zqSkinszqStatusBarPainter
