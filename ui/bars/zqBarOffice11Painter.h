/*
 * Declares a bar painter that overrides drawing steps, sizes, colours and brushes of the flat
 * painter, and beside it the functions that supply the scheme's colours and brushes. Callers stay
 * with the general painter interface: a drawing routine in the base asks for a size, a colour or a
 * brush and then calls a paint step, and these overrides answer in its place. Measuring and
 * painting are separate methods here, so a size changed in one has to fit what the matching draw
 * method covers.
 */
#pragma once
// The Office-2003 bar painter: gradient docks, toolbars with gradient bodies,
// rounded ends, a shadow line and dotted grippers, menus with a gradient
// icon band, and gradient selected, pressed and checked faces, all in the
// colours of the Office-2003 scheme (zqOffice11). It keeps the flat
// painter's geometry and its merging of a dropped-down button with its menu.

#include "ui/bars/zqBarFlatPainter.h"

// The declaration adds no data members: bar, item or draw parameters come in as arguments, so
// nothing has to be kept in step between two calls. The constructors are the flat painter's own.
class TzqBarOffice11Painter : public TzqBarFlatPainter {
  QV_CLASS(TzqBarOffice11Painter, TzqBarFlatPainter)
 public:
  using TzqBarFlatPainter::TzqBarFlatPainter;

  // ---- introduced here ----
  virtual void BarDrawDotGripper(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, bool AHorizontal);
  // BeforeFingersSize below adds this to the inherited value. A derived painter can change the gap
  // alone by overriding this method and leaving the sum as it is.
  virtual Integer BarBeforeFingersIndent() { return 2; }

  // ---- overridden ----
  void DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown, bool APressed,
                      bool ADown, bool ASelected, bool AGlyphEmpty, TzqBarPaintType APaintType, const TRect& R,
                      bool ANeedBorder, HBRUSH ABrush) override;
  void DrawDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, bool AEnabled, bool ASelected,
                         bool AFlat, TColor AColor) override;
  void DrawLargeDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, Integer ASize, bool ASelected,
                              bool AEnabled, bool AFlat, TColor AColor) override;
  void DrawFlatSelectionFrame(HDC DC, const TRect& R) override;
  TColor GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) override;
  void GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat, TColor& AColor1,
                             TColor& AColor2) override;
  // Ignores the bar, where TzqBarPainter asks the bar's manager for its option. The manager's
  // setting therefore has no effect on this answer.
  bool AreDisabledImagesFaded(TCustomzqBarControl*) override { return true; }
  bool SubMenuControlSkipsNonRecentFill() override { return true; }
  TColor GetBarCaptionBackgroundColor(TCustomzqBarControl* ABarControl, bool AMainFormActive) override;
  TColor GetBarCaptionTextColor(TCustomzqBarControl* ABarControl) override;
  TColor GetMarkArrowColor(TCustomzqBarControl* ABarControl, Integer AState) override;
  // TzqBarPainter::BarDrawMarks calls this first and BarDrawMarkElements second with the same
  // rectangle, so the elements land on top of what is painted here.
  void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) override;
  void BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  // When called from TzqBarPainter::SubMenuControlDrawMark, the DC belongs to a temporary bitmap
  // whose origin is moved, so R still holds menu coordinates. Background and selection are already
  // painted by then.
  void SubMenuControlDrawMarkContent(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, bool ASelected) override;
  TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  void DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  // R is passed by reference and comes back as the area left for content: the base draws the three
  // dots of a colour combo's button inside the returned rectangle.
  void FrameAndFillRect(TzqBarItemControl* AItemControl, HDC DC, TRect& R, bool AEnabled, bool ASelected,
                        bool APressed) override;
  // This answer and the shadow answer below travel as the FlatGlyph and GlyphShadow flags of
  // TzqBarPainter::DrawGlyphAndBkgnd.
  bool IsFlatGlyphImage() override { return false; }
  bool IsGlyphImageHasShadow() override { return false; }
  bool IsItemTextSelectedInverted() override;
  // The call has to name the base class, since an unqualified one would call this override again
  // without end. An inherited size of 4 would give 4 + 2 = 6.
  Integer BeforeFingersSize() override { return TzqBarFlatPainter::BeforeFingersSize() + BarBeforeFingersIndent(); }
  // Replaces the system frame width that TzqBarPainter returns. With 3 on both axes, a floating
  // window 200 wide has its caption from x = 3 to x = 197, starting at y = 3.
  Integer BorderSizeX() override { return 3; }
  Integer BorderSizeY() override { return 3; }
  // TzqBarPainter::BarFingersSize falls back to this for a bar that cannot be docked or has no
  // control yet.
  Integer EmptyFingersSize() override { return 2; }
  void DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                 const TRect& AWholeR, HBRUSH ABrush, TColor AColor) override;
  // True changes the order in TzqBarPainter::DrawGlyphAndBkgnd: the frame is painted before the
  // glyph and has to supply the background, because the separate background fill is skipped. It
  // also permits the themed size grip and status bar fill when themes are available.
  bool IsNativeBackground() override { return true; }
  // BarHasShadow stays inherited: the bar window's HasShadow asks the painter,
  // so the inherited rule (a floating bar casts one) is the bar's own answer.
  HBRUSH BarControlOwnerBrush(TzqBarManager* ABarManager) override;
  // ADestR is where to paint in the DC and ASourceR the matching part of the bar.
  // TzqBarPainter::BarDrawBackground gets here after a bar's own picture and own colour have been
  // ruled out.
  void BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                               HBRUSH ABrush, TColor AColor) override;
  void BarDrawFloatingBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                 HBRUSH ABrush, TColor AColor) override;
  void BarDrawOwnerLink(TCustomzqBarControl* ABarControl, HDC DC) override;
  HBRUSH BarToolbarBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarBrushEx(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarDownedBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarDownedSelBrush(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarSelBrush(TCustomzqBarControl* ABarControl) override;
  // Both arguments are ignored, so the answer does not follow the bar's font or height.
  Integer ComboBoxArrowWidth(TCustomzqBarControl*, Integer) override { return 13; }
  void BarBorderPaintSizes(TCustomzqBarControl* ABarControl, TRect& R) override;
  void BarBorderSizes(TzqBar* ABar, TzqBarDockingStyle AStyle, TRect& R) override;
  void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                         bool AHorizontal) override;
  void BarDrawCaptionElement(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AState) override;
  void BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarCaption(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                 HBRUSH AToolbarBrush) override;
  // The base uses this rectangle both to repaint the mark and to invalidate it. If the two uses
  // disagreed, part of an old mark would stay on screen.
  TRect BarMarkRect(TCustomzqBarControl* ABarControl) override;
  void BarMarkRectInvalidate(TCustomzqBarControl* ABarControl) override;
  HBRUSH BarToolbarBrushEx2(TCustomzqBarControl* ABarControl) override;
  void DrawQuickCustItemFrameSelected(TzqBarItemControl* AItemControl, HDC DC, const TRect& AWholeR, const TRect& R,
                                      bool ASelected) override;
  HBRUSH ButtonControlArrowBrush(TzqBarButtonLikeControlDrawParams* ADrawParams) override;
  TColor ComboControlArrowColor(TzqBarItemControlDrawParams* ADrawParams) override;
  HBRUSH ComboControlButtonBrush(TzqBarItemControlDrawParams* ADrawParams) override;
  // R comes back as the inner face, and TzqBarPainter::ComboControlDrawArrowButton derives the
  // arrow's place and size from it.
  void ComboControlDrawSimpleButton(TzqBarItemControlDrawParams* ADrawParams, TRect& R, HBRUSH ABrush) override;
  void DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& R) override;
  // In TzqBarPainter::EditControlDrawBackground this makes a menu row paint its caption area even
  // when it shows neither text nor icon.
  bool SubMenuControlHasBand() override { return true; }
  void SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                       Integer& AMarkSize) override;
  // Goes together with SubMenuControlOffsetDetachCaptionRect: the base reserves an area of this
  // height, less one pixel, and then insets the caption within it.
  Integer SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) override;
  void SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl* AMenu, TRect& R) override;
  void SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R, HBRUSH ABrush,
                                    TColor AColor) override;
  void SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH ABrush) override;
  void SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  HBRUSH SubMenuControlToolbarItemsBrush(TCustomzqBarControl* AMenu) override;
  TColor SubMenuControlGetSeparatorColor() override;
  // TzqBarPainter reads the colour out of the bar's toolbar brush instead. Here the result is the
  // same system colour whatever the bar.
  TColor EditGetDisabledBkColor(TzqBarItemControl*) override { return clBtnFace; }
  TColor EditGetDisabledTextColor() override;
  bool EditButtonIsCustomBackground(Integer AState) override { return AState == 0 || AState == 3; }
  void EditButtonDrawBackground(TzqBarItemControlDrawParams* ADrawParams, Integer AState, const TRect& R,
                                HBRUSH ABrush) override;
  // One pixel per side for every paint type. TzqBarPainter::EditTextSize adds top and bottom, two
  // pixels in height, and EditControlGetContentRect removes them again from the field.
  TRect EditControlBorderOffsets(TzqBarPaintType) override { return TRect{1, 1, 1, 1}; }
  // R is in and out: the caller goes on with the rectangle that remains inside the border.
  void EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& R) override;
  bool EditControlCaptionBackgroundIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  bool EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  bool EditControlShowIconDefault(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  Integer EditControlCaptionAbsoluteLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  TRect EditControlSubMenuGlyphIndents(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  Integer ProgressControlIndent(TzqBarProgressControlDrawParams* ADrawParams) override;
  void DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption, bool APressed) override;
  TColor DateNavigatorHeaderColor() override;
  HBRUSH InPlaceSubItemControlBrush() override;
  // TzqBarPainter::DrawSeparatorControl draws its lines after this call, at the bottom edge and,
  // unless the separator is the top one, at the upper edge too, so they cover what is painted
  // there.
  void DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* ADrawParams, const TRect& R) override;
  void DrawArrowButtonFrame(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush,
                            TzqBarPaintType APaintType, bool ASelected, bool ADowned) override;
  HBRUSH MenuGlyphBkgndBrush(TzqBarItemControl* AItemControl) override;
  HBRUSH StaticBorderBrush(TzqBarItemControl* AItemControl, TzqBarStaticBorderStyle ABorderStyle) override;
  void BarDrawBarControlOwnerFrame(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R) override;
  void BarDrawBarControlOwnerLink(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R, const TRect& ALinkR,
                                  TzqBarItemControl* AItemControl) override;

  // A menu draws one border when it has no band or has a side strip.
  static bool SubMenuControlIsSingleMenuBorder(TCustomzqBarControl* AMenu);
  // A control that opens a popup from a bar that is not itself one: its face
  // and the link strip take the dropped-down gradient.
  static bool IsMergingOwner(TzqBarItemControl* AItemControl);
  // The face colours of a pressed, checked or hot item (Begin = End for a solid face).
  static void GetStateColors(TCustomzqBarControl* ABarControl, bool APressed, bool ADown, bool ASelected,
                             TColor& ABegin, TColor& AEnd);
};

namespace zqBar {
// The Office-2003 scheme's values by the use the bar painter makes of them.
namespace Office11 {
TColor DockColor1();
TColor DockColor2();
TColor ToolbarColor1();
TColor ToolbarColor2();
TColor ToolbarShadowColor();
TColor ToolbarCornerColor();
// Indexed by the mark state.
TColor MarkColors1(Integer AState);
TColor MarkColors2(Integer AState);
TColor MarkCornerColors(Integer AState);
TColor MenuSeparatorColor();
TColor MarkArrowColor();
TColor MarkArrowLightColor();
TColor FloatingBorderColor();
TColor FloatingInnerBorderColor();
TColor FloatingCaptionBrushColor();
TColor FloatingCaptionColor();
TColor FloatingCaptionTextColor();
TColor CaptionArrowSelectedColor();
TColor CaptionArrowPressedColor();
TColor DroppedDownColor1();
TColor DroppedDownColor2();
TColor MenuBandColor1();
TColor MenuBandColor2();
TColor MenuBandNonRecentColor1();
TColor MenuBandNonRecentColor2();
TColor SelectedColor1();
TColor SelectedColor2();
TColor PressedColor1();
TColor PressedColor2();
TColor PopupDroppedDownColor();
TColor CheckedColor();
TColor TextColor();
TColor SelectedTextColor();
TColor DisabledTextColor();
TColor DateNavigatorHeaderColor();
// The drawing code in zqBarPainter.cpp never deletes a brush it got from a painter method, and
// where an object would adopt one it makes a copy first. Treat these handles the same way.
HBRUSH MenuSeparatorBrush();
HBRUSH MenuSeparatorLightBrush();
HBRUSH MenuBrush();
HBRUSH HighlightBrush();
HBRUSH SelectedBrush();
HBRUSH OwnerBrush();
HBRUSH CheckedBrush();
HBRUSH PressedBrush();
HBRUSH BorderBrush();
HBRUSH DetachCaptionBrush();
HBRUSH InPlaceSubItemBrush();
}  // namespace Office11
}  // namespace zqBar
