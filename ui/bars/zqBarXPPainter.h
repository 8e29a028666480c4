/*
 * Supplies the sizes, brushes and drawing steps of a bar painter as overrides of the TzqBarPainter
 * virtuals. Fixed answers and small sums are given inline, and several of these call another
 * override, so a change to one size carries into the sizes built on it. The measurements belong to
 * the class, not to one painter: they are held in a TMetrics and read through Metrics(). The
 * static operations need no painter object and take the bar, manager or item they work for as an
 * argument. GlyphFrameState turns the flags of a glyph frame into one part state.
 */
#pragma once
// The native bar painter: toolbars, docks, floating captions, menus and item
// controls drawn with the visual style's parts (toolbar, rebar, window,
// combo box, edit, spin, progress, status), system colours only where the
// style has no part. The manager picks it only while visual styles are
// available. Its class-level operations (themed status-bar background, size
// grip, date-navigator button) serve the other painters too.

#include "ui/bars/zqBarPainter.h"

class TzqBarXPPainter : public TzqBarPainter {
  QV_CLASS(TzqBarXPPainter, TzqBarPainter)
 public:
  // Measures the visual style's parts once for every XP painter.
  explicit TzqBarXPPainter(TcxCustomLookAndFeelPainter* AData = nullptr);

  // The flags from ASplit to ASelected stand in the same order as in GlyphFrameState, which also
  // wants an enabled flag that this call does not carry. They are all plain bools, so two swapped
  // arguments still compile and simply give another state.
  void DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown, bool APressed,
                      bool ADown, bool ASelected, bool AGlyphEmpty, TzqBarPaintType APaintType, const TRect& R,
                      bool ANeedBorder, HBRUSH ABrush) override;
  void DrawCheckSign(TzqBarItemControl* AItemControl, HDC DC, Integer X, Integer Y, Integer AScale) override;
  bool AreDisabledImagesFaded(TCustomzqBarControl*) override { return true; }
  bool DrawsAsMainMenuItem(TzqBarItemControl* AItemControl) override;
  void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) override;
  // X and R are both passed by writable reference, so the result comes back through the caller's
  // own variables and there is no return value to check.
  void BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, TRect& R) override;
  // Scales with the dot instead of being a fixed distance: a dot of 2 gives an offset of 4, and a
  // dot of 0 gives 0.
  Integer GetEllipsisDotOffset(Integer ADotSize) override { return 2 * ADotSize; }
  void DrawEllipsisDot(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  void DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  // Here ASelected comes before the down flags, while in DrawGlyphFrame it comes after them. Check
  // the positions when passing flags from one to the other, as the compiler accepts either order.
  HBRUSH GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType APaintType, bool AGlyphEmpty, bool ASelected,
                         bool ADowned, bool ADrawDowned, bool ADroppedDown, bool AForceUseBkBrush,
                         bool AGrayScale) override;
  Integer GlyphDownShift(TzqBarItemControl*) override { return 1; }
  // The shift is for the state that is not down: 1 while ADown is false and 0 once it is true.
  // GlyphDownShift, by contrast, is 1 whatever the control.
  Integer GlyphDrawDownedShift(TzqBarItemControl*, bool ADown) override { return ADown ? 0 : 1; }
  bool IsFlatGlyphImage() override { return true; }
  Integer BeforeFingersSize() override { return 0; }
  // Adds the gripper, the gap before it and 2 more. The gap is 0 here, so a gripper of 6 gives 8.
  // Both parts are virtual calls, so a descendant that changes either one changes this total too.
  Integer FingersSize(TCustomzqBarControl* ABarControl) override {
    return GripperSize(ABarControl) + BeforeFingersSize() + 2;
  }
  Integer GripperSize(TCustomzqBarControl*) override;
  // Widens the base painter's arrow by 3, so a base width of 11 becomes 14. The call must stay
  // qualified with TzqBarPainter, since an unqualified one would dispatch back to this override
  // and recurse without end.
  Integer RealButtonArrowWidth(TzqBarManager* ABarManager) override {
    return TzqBarPainter::RealButtonArrowWidth(ABarManager) + 3;
  }
  // Applies the same extra 3 to large buttons, but starts from the base class's separate
  // large-button width, so the two results can differ.
  Integer RealLargeButtonArrowWidth(TzqBarManager* ABarManager) override {
    return TzqBarPainter::RealLargeButtonArrowWidth(ABarManager) + 3;
  }
  void DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                 const TRect& AWholeR, HBRUSH ABrush, TColor AColor) override;
  bool IsNativeBackground() override { return true; }
  HBRUSH BarToolbarBrush(TCustomzqBarControl* ABarControl) override;
  // Forwards to the virtual BarToolbarBrush, so both queries give the same brush and a descendant
  // need override only that one.
  HBRUSH BarToolbarBrushEx(TCustomzqBarControl* ABarControl) override { return BarToolbarBrush(ABarControl); }
  HBRUSH BarToolbarDownedBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarDownedSelBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarSelBrush(TCustomzqBarControl* ABarControl) override;
  Integer ComboBoxArrowWidth(TCustomzqBarControl*, Integer) override;
  Integer BarBeginGroupSideSize() override { return (BarBeginGroupSize() - 1) / 2; }
  Integer BarBeginGroupSize() override;
  Integer BarBorderSize() override { return 0; }
  void BarCaptionFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                HBRUSH AToolbarBrush) override;
  bool BarCaptionTransparent() override { return true; }
  TSize BarCloseButtonSize() override;
  void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                         bool AHorizontal) override;
  void BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  void BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                HBRUSH AToolbarBrush) override;
  void BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                        const TRect& R) override;
  bool IsQuickControlPopupOnRight() override { return true; }
  bool IsButtonControlArrowFlat() override { return true; }
  Integer GetButtonBorderHeight() override;
  Integer GetButtonBorderWidth() override;
  // Changes the caller's value in place, 22 becoming 23. Each further call adds another 1, so
  // apply it once per computed height.
  void CorrectButtonControlDefaultHeight(Integer& AHeight) override { AHeight += 1; }
  void DrawButtonControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R) override;
  // R is writable here but const in DrawButtonControlArrow. A caller that passes the same variable
  // to both must expect the arrow to be placed in whatever rectangle this call leaves behind.
  void DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R,
                                        HBRUSH ABrush) override;
  Integer ComboControlArrowOffset() override { return 0; }
  void ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& R,
                                   bool AInClientArea) override;
  Integer SubMenuControlArrowsOffset() override { return 1; }
  Integer SubMenuControlBeginGroupSize() override;
  Integer SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) override;
  TRect SubMenuControlBeginGroupRect(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                     const TRect& AItemRect) override;
  void SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl* AMenu, TRect& R) override;
  void SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH ABrush) override;
  void SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, TcxCanvas* ACanvas,
                                    const TRect& R) override;
  void SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& R) override;
  HBRUSH SubMenuControlToolbarItemsBrush(TCustomzqBarControl* AMenu) override;
  TColor EditGetEnabledBkColor(TzqBarItemControl* AItemControl) override;
  TColor EditGetDisabledBkColor(TzqBarItemControl* AItemControl) override;
  TColor EditGetEnabledTextColor() override;
  TColor EditGetDisabledTextColor() override;
  void CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex, const TRect& ARect,
                           TOwnerDrawState AState, bool AInteriorIsDrawing) override;
  TRect EditControlBorderOffsets(TzqBarPaintType) override;
  void EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& R) override;
  bool EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  Integer EditControlCaptionAbsoluteLeftIndent(TzqBarEditLikeControlDrawParams*) override { return 6; }
  Integer EditControlCaptionRightIndent() override { return 5; }
  // Only the left side is indented, by 5; top, right and bottom stay 0.
  TRect EditControlSubMenuGlyphIndents(TzqBarEditLikeControlDrawParams*) override { return TRect{5, 0, 0, 0}; }
  HBRUSH EditControlGetRightCaptionIndentBrush(TzqBarItemControl* AEditControl) override;
  TRect GetCustomColorButtonIndents(TzqBarPaintType) override { return TRect{1, 1, 1, 1}; }
  void ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& R) override;
  void ColorComboDrawCustomButtonAdjacentZone(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& R) override;
  Integer SysPanelSize() override;
  bool IsDateNavigatorFlat() override { return true; }
  void DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption, bool APressed) override;
  // An empty initialiser yields a rectangle of zeros, so spin buttons get no indent on any side,
  // unlike the custom colour button with 1 on each.
  TRect GetSpinEditButtonIndents(TzqBarPaintType) override { return TRect{}; }
  void SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& R, Integer AButtonIndex) override;
  TColor ProgressControlBarBrushColor() override;
  Integer ProgressControlBarHeight(TzqBarItemControl*) override;
  // BarR can be altered here, while ProgressControlDrawChunks takes it as const. The order matters
  // if one variable serves both calls: the background has to come first for the chunks to see the
  // adjusted bar.
  void ProgressControlDrawBackground(TzqBarProgressControlDrawParams* ADrawParams, TRect& BarR) override;
  void ProgressControlDrawChunks(TzqBarProgressControlDrawParams* ADrawParams, const TRect& BarR,
                                 HBRUSH ABrush) override;
  Integer SubMenuGetSeparatorSize() override;

  // ---- class-level: used by every painter while themes are on ----
  static void StatusBarNativeGripSize(TzqBarManager* ABarManager, TSize& ASize);
  // Being static, it cannot be overridden and has no painter to ask, so all it needs about the bar
  // must come through ABarControl and the rectangles.
  static void StatusBarFillNativeBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                            const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush, TColor AColor);
  static void DrawNativeSizeGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush);
  // Takes the same arguments as the virtual DateNavigatorDrawButton, but can be called without an
  // instance of this class.
  static void DateNavigatorDrawNativeButton(TObject* ABarItem, HDC DC, const TRect& R, const String& AText,
                                            bool APressed);

  // The class-wide metrics, in the order the constructor takes them.
  struct TMetrics {
    // Every field has an initialiser, so a freshly made TMetrics reads as zeros and not as
    // leftover memory. Give any new field one as well.
    Integer BeginGroupSize = 0;
    TSize CloseButtonSize{};
    Integer ButtonBorder = 0;
    Integer ComboArrowWidth = 0;
    TRect EditBorderOffsets{};
    Integer GripperSize = 0;
    Integer ProgressBarHeight = 0;
    Integer MenuSeparatorHeight = 0;
    TSize SizeGripSize{};
  };
  // Hands out a const reference, so callers read the shared values without being able to change
  // them for the other painters.
  static const TMetrics& Metrics();

 private:
  // The toolbar part state of a glyph frame (first that applies).
  static Integer GlyphFrameState(bool AEnabled, bool ASplit, bool ADroppedDown, bool APressed, bool ADown,
                                 bool ASelected);
};
