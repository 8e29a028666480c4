/*
 * Gives bars, menus and the edit, combo and spin controls in them their flat look by overriding
 * the measuring and drawing hooks of TzqBarPainter. Measuring methods report sizes and offsets in
 * pixels, brush and colour methods pick a fill for a given state, and drawing methods paint on the
 * device context or canvas they are handed. These groups have to agree: a border drawn thicker
 * than its size method reports would run into the contents. The hooks are virtual, so a derived
 * style can change one answer and inherit the rest.
 */
#pragma once
// The flat bar painter: flat toolbars and menus with one-pixel outlines, a
// light menu icon column, a highlight-coloured selection frame and hatched
// grippers, all from the five flat brushes the bar manager mixes from the
// system colours. A dropped-down button and the popup it opened are drawn as
// one shape: the button's frame stays open along the edge they share.

#include "ui/bars/zqBarPainter.h"

// Declares no fields: what a method needs to know about the control, its state and its rectangle
// comes in through the arguments. That is what lets one shared instance serve many bars, so
// per-control state should not be added here.
class TzqBarFlatPainter : public TzqBarPainter {
  QV_CLASS(TzqBarFlatPainter, TzqBarPainter)
 public:
  using TzqBarPainter::TzqBarPainter;

  // ---- introduced here ----
  virtual void DrawArrowButtonFrame(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                    TzqBarPaintType APaintType, bool ASelected, bool ADowned);
  virtual HBRUSH MenuGlyphBkgndBrush(TzqBarItemControl* AItemControl);
  virtual HBRUSH StaticBorderBrush(TzqBarItemControl* AItemControl, TzqBarStaticBorderStyle ABorderStyle);
  virtual void BarDrawBarControlOwner(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R,
                                      TCustomzqBarControl* ABarControl);
  virtual void BarDrawBarControlOwnerBorder(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R,
                                            TzqBarItemControl* AItemControl, TCustomzqBarControl* ABarControl);
  virtual void BarDrawBarControlOwnerFrame(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R);
  virtual void BarDrawBarControlOwnerLink(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R,
                                          const TRect& ALinkR, TzqBarItemControl* AItemControl);
  // A system colour constant, not an RGB value; it has to go through ColorToRGB before it reaches
  // a GDI call. Being virtual, it lets a derived style recolour the separator without replacing
  // the drawing code.
  virtual TColor SubMenuControlGetSeparatorColor() { return clBtnShadow; }

  // ---- overridden ----
  void DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown, bool APressed,
                      bool ADown, bool ASelected, bool AGlyphEmpty, TzqBarPaintType APaintType, const TRect& R,
                      bool ANeedBorder, HBRUSH ABrush) override;
  void DrawCheckSign(TzqBarItemControl* AItemControl, HDC DC, Integer X, Integer Y, Integer AScale) override;
  void DrawFlatSelectionFrame(HDC DC, const TRect& R) override;
  TColor GetBarCaptionBackgroundColor(TCustomzqBarControl* ABarControl, bool AMainFormActive) override;
  TColor GetMarkArrowColor(TCustomzqBarControl* ABarControl, Integer AState) override;
  void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) override;
  // X and R are both in-out: the caller's own variables are adjusted, so they must hold valid
  // starting values before the call.
  void BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, TRect& R) override;
  Integer GetMarkElementColorIndex(TCustomzqBarControl* ABarControl) override;
  // Draws nothing, whatever the arguments; a derived style that wants a line here has to supply
  // the whole drawing itself.
  void SubMenuControlDrawScrollRecentLine(TCustomzqBarControl*, TcxCanvas*, bool) override {}
  void SubMenuControlPaintMarkSelection(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SpinEditControlDrawArrow(TzqBarSpinEditDrawParams* ADrawParams, const TPoint& P, Integer AButtonIndex) override;
  TColor SysPanelBorderColor() override { return clBtnShadow; }
  TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  void CalculateSpinEditParts(TzqBarSpinEditDrawParams* ADrawParams, std::vector<TRect>& AParts,
                              const TRect& R) override;
  // As the base, with the text lower by two pixels per step of the state's
  // value, never lower than its row lets it show whole.
  void CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex, const TRect& ARect,
                           TOwnerDrawState AState, bool AInteriorIsDrawing) override;
  // One pixel, the same figure that LoweredBorderSize and each side of EditControlBorderOffsets
  // give. They are separate constants, so a thicker outline means changing each of them along with
  // the code that draws it.
  Integer GetBorderSize() override { return 1; }
  Integer GetControlCaptionOffset(TzqBarItemControl* AItemControl) override;
  void DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  // R comes by non-const reference and may be different on return; a caller that still needs the
  // outer rectangle should keep a copy.
  void DrawLowered(HDC DC, TRect& R) override;
  void FrameAndFillRect(TzqBarItemControl* AItemControl, HDC DC, TRect& R, bool AEnabled, bool ASelected,
                        bool APressed) override;
  // Seven bools follow one another here, and the compiler accepts them in any order. Check each
  // argument against this list when adding or changing a call.
  HBRUSH GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType APaintType, bool AGlyphEmpty, bool ASelected,
                         bool ADowned, bool ADrawDowned, bool ADroppedDown, bool AForceUseBkBrush,
                         bool AGrayScale) override;
  bool IsFlatGlyphImage() override { return true; }
  bool IsFlatItemText() override { return true; }
  bool IsGlyphImageHasShadow() override { return true; }
  // The flags run in another order than in GlyphBkgndBrush: down, draw-down and selected come
  // first and the empty-glyph flag last, while there the empty-glyph flag leads. Arguments copied
  // from one call to the other would compile and mean something else.
  bool IsGlyphImageBackgroundOpaque(TzqBarItemControl* AItemControl, bool ADown, bool ADrawDowned, bool ASelected,
                                    bool AGlyphEmpty) override;
  Integer LoweredBorderSize(TzqBarItemControl*) override { return 1; }
  Integer TextAreaOffset(TzqBarItemControl* AItemControl) override;
  Integer BeforeFingersSize() override { return 1; }
  // The gripper, the gap before it and two more pixels: a gripper of 3 gives 3 + 1 + 2 = 6. Both
  // terms are asked through virtual calls, so a style that overrides BeforeFingersSize or
  // GripperSize changes this width as well.
  Integer FingersSize(TCustomzqBarControl* ABarControl) override {
    return GripperSize(ABarControl) + BeforeFingersSize() + 2;
  }
  // One pixel narrower than the base, so 12 there becomes 11 here. The base class is named in the
  // call because an unqualified one would come back to this override and recurse without end.
  Integer RealButtonArrowWidth(TzqBarManager* ABarManager) override {
    return TzqBarPainter::RealButtonArrowWidth(ABarManager) - 1;
  }
  // Large buttons start from a base width of their own; a change to the narrowing above does not
  // carry over to them.
  Integer RealLargeButtonArrowWidth(TzqBarManager* ABarManager) override {
    return TzqBarPainter::RealLargeButtonArrowWidth(ABarManager) - 1;
  }
  Integer SubMenuBeginGroupIndent() override { return 8; }
  bool BarChildrenHaveShadows(TCustomzqBarControl*) override { return true; }
  HBRUSH BarToolbarBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarBrushEx(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarDownedBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarDownedSelBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarSelBrush(TCustomzqBarControl* ABarControl) override;
  // The space on either side of a one-pixel line in the middle of the gap: (5 - 1) / 2 = 2, and 2
  // + 1 + 2 fills the 5. Keep BarBeginGroupSize odd; with 6 the integer division still gives 2 and
  // one pixel is left unaccounted for.
  Integer BarBeginGroupSideSize() override { return (BarBeginGroupSize() - 1) / 2; }
  Integer BarBeginGroupSize() override { return 5; }
  void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                         bool AHorizontal) override;
  void BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  void BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                HBRUSH AToolbarBrush) override;
  void BarDrawMark(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  // The button and its state are both plain Integers, with the button first; swapped arguments
  // would compile without a warning.
  void BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                        const TRect& R) override;
  HBRUSH BarToolbarBrushEx2(TCustomzqBarControl* ABarControl) override;
  // Both rectangles can be changed by this call, unlike in DrawQuickCustItemFrameSelected, which
  // takes its two as const.
  void DrawQuickCustItemFrame(TzqBarItemControl* AItemControl, HDC DC, TRect& R, TRect& ARect, bool ASelected) override;
  void DrawQuickCustItemFrameSelected(TzqBarItemControl* AItemControl, HDC DC, const TRect& AWholeR, const TRect& R,
                                      bool ASelected) override;
  bool IsQuickControlPopupOnRight() override { return true; }
  HBRUSH ButtonControlArrowBrush(TzqBarButtonLikeControlDrawParams* ADrawParams) override;
  // Adds to the height the caller has already worked out, so 22 becomes 24. A second call on the
  // same variable would add the two pixels again; call it once per measurement.
  void CorrectButtonControlDefaultHeight(Integer& ADefaultHeight) override { ADefaultHeight += 2; }
  // Works in place like the height above: a width of 23 becomes 32.
  void CorrectButtonControlDefaultWidth(Integer& ADefaultWidth) override { ADefaultWidth += 9; }
  void DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R1,
                                        HBRUSH ABrush) override;
  TColor ComboControlArrowColor(TzqBarItemControlDrawParams* ADrawParams) override;
  HBRUSH ComboControlButtonBrush(TzqBarItemControlDrawParams* ADrawParams) override;
  void ComboControlDrawSimpleButton(TzqBarItemControlDrawParams* ADrawParams, TRect& R, HBRUSH ABrush) override;
  Integer SubMenuControlArrowsOffset() override { return 1; }
  // Equal to BarBeginGroupSize but independent of it; changing the gap on toolbars leaves the gap
  // in menus as it is.
  Integer SubMenuControlBeginGroupSize() override { return 5; }
  // The last two arguments are results, handed back through references; the text size is an input
  // and stays the caller's.
  void SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                       Integer& AMarkSize) override;
  Integer SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) override;
  Integer SubMenuControlMarkArrowSize(Integer AMarkSize) override;
  // A bare pixel count: no scaling for the screen's resolution happens in this method.
  Integer SubMenuControlNormalItemHeight() override { return 20; }
  TRect SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) override;
  TRect SubMenuControlGetItemTextRect(TzqBarItemControlDrawParams* ADrawParams, const TRect& AItemRect) override;
  Integer SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams) override;
  // Returns a new rectangle and leaves AItemRect alone, whereas
  // SubMenuControlOffsetDetachCaptionRect below changes the one it is given.
  TRect SubMenuControlBeginGroupRect(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                     const TRect& AItemRect) override;
  void SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl* AMenu, TRect& R) override;
  void SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH ABrush) override;
  void SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, TcxCanvas* ACanvas,
                                    const TRect& R) override;
  void SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& R) override;
  // One pixel more than the base measures for the same canvas, so 19 becomes 20. The result
  // follows the canvas, so the font must be selected before the call.
  Integer SubMenuControlTextSize(TCanvas* ACanvas) override {
    return TzqBarPainter::SubMenuControlTextSize(ACanvas) + 1;
  }
  HBRUSH SubMenuControlToolbarItemsBrush(TCustomzqBarControl* AMenu) override;
  // Four margins packed in a TRect, not a rectangle: left, top, right and bottom are each 1.
  // Calling Width() on it would give 0, so read the sides one by one.
  TRect EditControlBorderOffsets(TzqBarPaintType) override { return TRect{1, 1, 1, 1}; }
  // R is passed for changing, while the selection frame below gets it as const and cannot alter
  // the caller's rectangle.
  void EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& R) override;
  void EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& R) override;
  bool EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  Integer EditControlCaptionRelativeLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  Integer EditControlCaptionAbsoluteLeftIndent(TzqBarEditLikeControlDrawParams*) override { return 6; }
  Integer EditControlCaptionRightIndent() override { return 5; }
  // Margins again, in the order left, top, right, bottom: 7 pixels on the left and none on the
  // other sides.
  TRect EditControlSubMenuGlyphIndents(TzqBarEditLikeControlDrawParams*) override { return TRect{7, 0, 0, 0}; }
  HBRUSH EditControlGetRightCaptionIndentBrush(TzqBarItemControl* AEditControl) override;
  bool EditControlGlyphIsDrawSelected(TzqBarItemControl* AEditControl) override;
  // Both conditions are needed: a selected edit on a toolbar answers false, and so does an
  // unselected one in a menu.
  bool HasEditControlExternalFrame(TzqBarPaintType APaintType, bool ASelected) override {
    return APaintType == ptMenu && ASelected;
  }
  bool CanUpdateBarPartly() override { return true; }
  bool IsDateNavigatorFlat() override { return true; }
  void DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption, bool APressed) override;
  void SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& R, Integer AButtonIndex) override;
  Integer ContainerControlSubMenuOffset() override { return 9; }
  bool InPlaceSubItemControlIsFlatItemText(TzqBarItemControlDrawParams* ADrawParams) override;
  bool InPlaceSubItemControlIsArrowSelected(TzqBarItemControlDrawParams* ADrawParams) override;
  void DrawStaticBorder(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& R) override;

 protected:
  // The bar-side fill of a rectangle with a brush.
  void BarFillWith(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush);
};

namespace zqBar {
// The unit's one flat painter, made on first request; other styles borrow from it.
TzqBarFlatPainter* SharedFlatPainter();
// A pointer obtained earlier from SharedFlatPainter must not be used after this, so styles that
// borrow from the painter have to be finished with it first.
void FreeSharedFlatPainter();
}  // namespace zqBar
