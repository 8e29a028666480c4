#pragma once
// The bar painter of skinned look-and-feels: toolbars, menus, docks and bar
// status bars are drawn from the elements of the skin's "Bars" group (read
// through the skin info of the look-and-feel's skin painter), and editor
// buttons, buttons, progress bars and the size grip come from that
// look-and-feel painter. Where the skin lacks an element the inherited
// drawing stands in, and sizes taken from a missing element are 0. The
// customize mark fades, and hints show as screen tips.

#include <memory>

#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/skins/zqSkinsCore.h"

class TzqSkinElement;
class TzqSkinElementCacheList;
class TzqSkinInfo;
class TzqBarFlatPainter;
class TzqBarOffice11Painter;

class TzqBarSkinPainter : public TzqBarPainter, public IzqFadingPainterHelper {
  QV_CLASS(TzqBarSkinPainter, TzqBarPainter)
 public:
  explicit TzqBarSkinPainter(TcxCustomLookAndFeelPainter* AData = nullptr);
  ~TzqBarSkinPainter() override;

  // ---- fading ----
  bool FadingAvailable() { return true; }
  // The customize element of the bar, hot or normal, background first when it uses alpha.
  void PaintBarMark(TCustomzqBarControl* ABarControl, HDC DC, bool AHot, const TRect& R);
  // The glyph frame over the item's bounds (a split button's widened by its arrow part).
  void PaintItemFrame(TzqBarButtonLikeControlDrawParams* ADrawParams);
  void DrawBarMarkForFading(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, TzqBarMarkState AState) override {
    PaintBarMark(ABarControl, DC, AState != msNone, R);
  }
  void DrawButtonLikeControlBackground(TzqBarItemControlDrawParams* ADrawParams) override;
  bool NeedsOpaqueFadingImages() override { return false; }
  bool IsFadingAvailable() override { return FadingAvailable(); }

  // ---- skin access ----
  // The skin info of the look-and-feel painter; nil without one.
  TzqSkinInfo* SkinInfo();
  // The background element of a bar control (nil when the skin has none).
  TzqSkinElement* BarElement(TCustomzqBarControl* ABarControl);
  // The element whose text colours the bar's items take.
  TzqSkinElement* BarTextColorElement(TCustomzqBarControl* ABarControl);
  bool IsSkinnedBarControl(TCustomzqBarControl* ABarControl) { return BarElement(ABarControl) != nullptr; }
  TzqSkinElement* BarCustomizeElement(TCustomzqBarControl* ABarControl);
  TzqSkinElement* BarDragElement(TCustomzqBarControl* ABarControl);
  // The element's "TextColorHot" when present and neither clDefault nor clNone, else clDefault.
  static TColor ValidTextColorHot(TzqSkinElement* AElement);
  // Draws the element with the image index limited to its last image; False for nil.
  static bool DrawElement(TzqSkinElement* AElement, HDC DC, const TRect& R, TzqSkinElementState AState = esNormal,
                          Integer AImageIndex = 0);
  // MinSize when not empty, else the image size; 0 × 0 for nil.
  static TSize ElementSize(TzqSkinElement* AElement);
  static TRect ElementContentOffset(TzqSkinElement* AElement);
  TzqSkinElementCacheList* BarElementCacheList() const { return FBarElementCacheList.get(); }

  // ---- toolbars, docks and floating toolbars ----
  Integer GetPopupWindowBorderWidth() override { return 1; }
  Integer BorderSizeX() override { return 2; }
  Integer BorderSizeY() override { return 2; }
  Integer GripperSize(TCustomzqBarControl* ABarControl) override;
  Integer FingersSize(TCustomzqBarControl* ABarControl) override { return GripperSize(ABarControl); }
  Integer BarBeginGroupSize() override;
  void BarBorderSizes(TzqBar* ABar, TzqBarDockingStyle AStyle, TRect& R) override;
  void BarBorderPaintSizes(TCustomzqBarControl* ABarControl, TRect& R) override;
  TRect BarMarkItemRect(TCustomzqBarControl* ABarControl) override;
  TRect BarMarkRect(TCustomzqBarControl* ABarControl) override;
  Integer MarkSizeX(TCustomzqBarControl* ABarControl) override;
  void BarMarkRectInvalidate(TCustomzqBarControl* ABarControl) override;
  bool BarCaptionTransparent() override { return true; }
  void BarCaptionFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                HBRUSH AToolbarBrush) override;
  TColor GetBarCaptionTextColor(TCustomzqBarControl* ABarControl) override;
  void BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, TRect& R) override;
  void BarDrawFloatingBarCaption(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                 HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                HBRUSH AToolbarBrush) override;
  void BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  void BarDrawMark(TCustomzqBarControl* ABarControl, HDC DC, const TRect& MarkR) override;
  void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) override;
  void BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override {}
  void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ABeginGroupRect, HBRUSH AToolbarBrush,
                         bool AHorz) override;
  void BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                               HBRUSH ABrush, TColor AColor) override;
  void BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                 HBRUSH ABrush, TColor AColor) override;
  void DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                 const TRect& AWholeR, HBRUSH ABrush, TColor AColor) override;
  bool IsNativeBackground() override { return true; }
  Integer BarDockedGetRowIndent() override { return 1; }
  bool IsQuickControlPopupOnRight() override { return true; }
  void BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                        const TRect& R) override;
  bool BarNeedsDoubleBuffering() override { return true; }

  // ---- bar status bars ----
  TRect StatusBarBorderOffsets() override;
  Integer StatusBarTopBorderSize() override { return 0; }
  TSize StatusBarGripSize(TzqBarManager* ABarManager) override;
  void StatusBarFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                               const TRect& AWholeR, HBRUSH ABrush, TColor AColor) override;
  void BarDrawStatusBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) override;
  void BarDrawStatusBarGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) override;
  TRect StaticControlGetBorderOffsets(TCustomzqBarControl* AParent, TzqBarStaticBorderStyle ABorderStyle) override;
  void DrawStaticBackground(TzqBarStaticLikeControlDrawParams* ADrawParams, const TRect& ARect) override;
  void DrawStaticBorder(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& ARect) override;

  // ---- menus ----
  bool SubMenuControlHasBand() override { return true; }
  Integer SubMenuControlArrowsOffset() override { return 1; }
  Integer SubMenuBeginGroupIndent() override;
  Integer SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams) override;
  void CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex, const TRect& ARect,
                           TOwnerDrawState AState, bool AInteriorIsDrawing) override;
  Integer SubMenuControlBeginGroupSize() override;
  Integer SubMenuGetSeparatorSize() override;
  TRect SubMenuControlBeginGroupRect(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                     const TRect& AItemRect) override;
  void SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                       Integer& AMarkSize) override;
  Integer SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) override;
  void SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl* AMenu, TRect& R) override;
  void SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH ABrush) override {}
  void SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& ARect, HBRUSH ABrush,
                                    TColor AColor) override;
  void SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, TcxCanvas* ACanvas,
                                    const TRect& ABeginGroupRect) override;
  void SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& ARect) override;
  void SubMenuControlDrawMarkContent(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, bool ASelected) override;
  void SubMenuControlPaintMarkSelection(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  bool InPlaceSubItemControlIsArrowSelected(TzqBarItemControlDrawParams* ADrawParams) override { return false; }
  void InPlaceSubItemControlDrawBackground(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect) override;
  void DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* ADrawParams, const TRect& ARect) override;

  // ---- buttons and glyphs ----
  bool IsFlatGlyphImage() override { return true; }
  bool IsFlatItemText() override { return true; }
  bool IsFlatButtonText() override { return true; }
  // Button captions and arrows are flat text in the item's text colour.
  bool UsesTextColorForArrows() override { return true; }
  bool IsCustomSelectedTextColorExists(TzqBarItemControl* AItemControl) override;
  TColor GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) override;
  void GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat, TColor& AColor1,
                             TColor& AColor2) override;
  TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override { return FSkinPainter; }
  void DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown, bool APressed,
                      bool ADown, bool ASelected, bool AGlyphEmpty, TzqBarPaintType APaintType, const TRect& R,
                      bool ANeedBorder, HBRUSH ABrush) override;
  void DrawGlyphCornerCheck(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, TzqBarPaintType APaintType,
                            bool ADowned) override;
  void CorrectButtonControlDefaultHeight(Integer& ADefaultHeight) override { ADefaultHeight += 5; }
  void CorrectButtonControlDefaultWidth(Integer& ADefaultWidth) override { ADefaultWidth += 9; }
  bool IsButtonControlArrowBackgroundOpaque(TzqBarButtonLikeControlDrawParams*) override { return false; }
  bool IsButtonControlArrowDrawSelected(TzqBarButtonLikeControlDrawParams*) override { return false; }
  bool IsDropDownRepaintNeeded() override { return false; }
  void DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R1,
                                        HBRUSH ABrush) override;
  TObject* MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText, const String& AShortCut,
                            TzqScreenTip* AScreenTip) override;

  // ---- edits, combos, spin edits, colour combos, date navigator, progress ----
  TColor EditGetEnabledBkColor(TzqBarItemControl* AItemControl) override;
  TColor EditGetDisabledBkColor(TzqBarItemControl* AItemControl) override;
  TColor EditGetEnabledTextColor() override;
  TColor EditGetDisabledTextColor() override;
  TRect EditControlBorderOffsets(TzqBarPaintType APaintType) override;
  void EditControlDrawBackground(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  void EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& ARect) override;
  void EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect) override;
  bool EditControlCaptionBackgroundIsOpaque(TzqBarEditLikeControlDrawParams*) override { return false; }
  bool EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams*) override { return false; }
  Integer EditControlCaptionAbsoluteLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  Integer ProgressControlIndent(TzqBarProgressControlDrawParams* ADrawParams) override;
  Integer ComboBoxArrowWidth(TCustomzqBarControl* ABarControl, Integer cX) override { return cX + 11; }
  Integer ComboControlArrowOffset() override { return 0; }
  void ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect,
                                   bool AInClientArea) override;
  void DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& ARect) override;
  bool ColorComboHasCompleteFrame() override { return true; }
  TRect GetCustomColorButtonIndents(TzqBarPaintType APaintType) override;
  TRect GetSpinEditButtonIndents(TzqBarPaintType APaintType) override;
  Integer GetCustomColorButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) override { return 17; }
  Integer GetSpinEditButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) override { return 17; }
  void ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& ARect) override;
  void ColorComboDrawCustomButtonAdjacentZone(TzqBarColorComboControlDrawParams* ADrawParams,
                                              const TRect& ARect) override;
  void SpinEditControlDrawButtonsAdjacentZone(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect) override;
  void SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                 Integer AButtonIndex) override;
  void CalculateSpinEditParts(TzqBarSpinEditDrawParams* ADrawParams, std::vector<TRect>& AParts,
                              const TRect& R) override;
  void SpinEditCorrectFrameRect(TzqBarSpinEditDrawParams* ADrawParams, TRect& ARect) override {}
  bool IsDateNavigatorFlat() override { return true; }
  TColor DateNavigatorHeaderColor() override;
  void DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption, bool APressed) override;
  Integer ProgressControlBarHeight(TzqBarItemControl*) override { return 24; }
  void ProgressControlDrawBackground(TzqBarProgressControlDrawParams* ADrawParams, TRect& R) override;
  void ProgressControlFillContent(TzqBarProgressControlDrawParams* ADrawParams, const TRect& R,
                                  HBRUSH ABarBrush) override;

 private:
  // A toolbar's background: the skin's bar element, then its marks and drag grip.
  void DrawToolbarBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& AWhole, bool ASkipDecorations);
  // The caption buttons of a floating toolbar: button, then glyph image.
  void DrawCaptionButton(HDC DC, const TRect& R, Integer AState, Integer AGlyph);
  // A fading picture of the item into R clipped to AClip; False when none runs.
  bool DrawFadingImage(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, const TRect& AClip);

  TcxCustomLookAndFeelPainter* FSkinPainter;
  std::unique_ptr<TzqSkinElementCacheList> FBarElementCacheList;
  // The painters whose answers this one shares for a few operations.
  std::unique_ptr<TzqBarFlatPainter> FFlatPainter;
  std::unique_ptr<TzqBarOffice11Painter> FOffice11Painter;
  // Set while a mark's background is drawn, which must not draw the mark again.
  bool FPaintingBackground = false;
};

namespace zqSkinszqBarPainter {
// The bar unit's skin paint style uses this painter while the unit runs.
void RegisterUnit();
}  // namespace zqSkinszqBarPainter
