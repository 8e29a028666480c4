#pragma once
// The bar painter of the ribbon's groups: the skinned painter over the
// ribbon's skin, with the measures of collapsed groups and the 2010 button
// part states.

#include <memory>

#include "ui/bars/zqBarSkinnedPainter.h"

class TzqCustomRibbon;
class TzqRibbonSkinBridge;

// Holds the painter's skin source, which must exist before the painter.
struct TzqRibbonBarPainterSkinSource {
  explicit TzqRibbonBarPainterSkinSource(TzqCustomRibbon* ARibbon);
  ~TzqRibbonBarPainterSkinSource();
  std::unique_ptr<TzqRibbonSkinBridge> FBridge;
};

class TzqRibbonBarPainter : private TzqRibbonBarPainterSkinSource, public TzqBarSkinnedPainter {
  QV_CLASS(TzqRibbonBarPainter, TzqBarSkinnedPainter)
 public:
  explicit TzqRibbonBarPainter(TzqCustomRibbon* ARibbon);
  ~TzqRibbonBarPainter() override;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }

  Integer CalcButtonPartState(TzqBarButtonLikeControlDrawParams* ADrawParams, Integer APartIndex) override;
  // Menus drawn for the ribbon space their groups as the ribbon skin's separators are thick.
  Integer SubMenuControlBeginGroupSize() override;
  Integer SubMenuGetSeparatorSize() override;

  // A group of three rows of small buttons over its caption band: a collapsed
  // group of another height scales its parts by Numerator / Denominator.
  void CalculateCollapsedGroupProportions(Integer& ANumerator, Integer& ADenominator);
  TRect GetCollapsedGroupCaptionBounds(const TRect& R);
  // The side of the square a collapsed group frames its glyph in.
  Integer GetCollapsedGroupGlyphFrameSize(Integer AControlHeight);
  // A glyph larger than a small icon scaled down to fit one, keeping its proportions.
  static TSize GetGroupGlyphSize(TSize AGlyph);
  static Integer GetCaptionHeightFromTextHeight(Integer ATextHeight) { return ATextHeight + 1; }
  // The draw parameters a collapsed group's button is drawn with in AState
  // (0 normal, 2 hot, 3 keyboard-selected, 4 pressed).
  static void PrepareCollapsedGroupDrawParams(TzqBarButtonLikeControlDrawParams* ADrawParams, Integer AState);

  // ---- the group windows (zqRibbonBarPainterGroups.cpp) ----
  // A collapsed group has no frame: its button fills the window.
  TRect GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle ADockingStyle, bool AHasSizeGrip,
                                 TCustomzqBarControl* AControl = nullptr) override;
  // A group has no mark area of its own: its client rectangle.
  // The frame around a group window's items: none for a collapsed group.
  TRect GroupContentOffsets(TCustomzqBarControl* AGroupBarControl);
  TRect BarMarkRect(TCustomzqBarControl* ABarControl) override;
  TRect BarMarkItemRect(TCustomzqBarControl* ABarControl) override;
  // A collapsed group is one large drop-down button over the group background.
  void BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) override;
  // Behind an item's background, on any DC: the ribbon under the bar, then the bar's fill.
  void BarDrawBackground(TCustomzqBarControl* ABarControl, HDC ADC, const TRect& ADestRect, const TRect& ASourceRect,
                         HBRUSH ABrush, TColor AColor) override;
  Integer GetGroupRowHeight(Integer AIconSize, TFont* AGroupFont);
  // The text height of AFont (at least 8 points) + 1.
  Integer GetGroupCaptionHeight(TFont* AFont);
  // The caption's width with its caption buttons: the group's minimal content width.
  Integer GetGroupCaptionWidth(TCustomzqBarControl* AGroupBarControl);
  Integer GetCollapsedGroupWidth(TCustomzqBarControl* AGroupBarControl);
  // The full height of a group: three rows and the frame of part 1.
  Integer GetCollapsedGroupHeight(TFont* AGroupFont);
  // 0 normal, 2 hot, 3 keyboard-selected, 4 pressed.
  Integer GetCollapsedGroupState(TCustomzqBarControl* AGroupBarControl);
  // The fader's current frame of a group window over its whole window, drawn on
  // a DC of its client area; false while the group does not fade.
  bool DrawGroupFadeImage(TCustomzqBarControl* ABarControl, HDC DC);
  void DrawCollapsedGroupBackground(TCustomzqBarControl* AControl, HDC DC, const TRect& R, Integer AState);
  void DrawCollapsedGroupButton(TCustomzqBarControl* AControl, HDC DC, const TRect& R, Integer AState);

 private:
  TRect ContentOffsets(Integer APart);
  // The shared parameters set up for a collapsed group's caption on ACanvas:
  // a large drop-down button's, measured and drawn by the skinned painter's rule.
  TzqBarButtonLikeControlDrawParams* CollapsedGroupDrawParams(TcxCanvas* ACanvas, const String& ACaption);
  TzqCustomRibbon* FRibbon;
  std::unique_ptr<TzqBarButtonLikeControlDrawParams> FDrawParams;
};
