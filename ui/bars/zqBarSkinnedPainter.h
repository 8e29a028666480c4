#pragma once
// The skinned bar painter: toolbars, menu windows and item controls drawn
// entirely by a skin source. For every element the painter names a part and
// a state; the source draws the part, gives its colour, its content offsets
// or one of its sizes. The painter keeps nothing of the source's: it asks on
// every use, so a change of scheme shows at the next paint. A host (the
// ribbon) creates descendants with itself as the source; a source that does
// not offer IzqSkin is one that knows no part: nothing is drawn through it,
// colours and sizes take their neutral answers.

#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarOffice11Painter.h"

class TzqBarButtonLikeControlDrawParams;

// The contract of a skin source.
class IzqSkin {
 public:
  virtual ~IzqSkin() = default;
  // Draws part APart in state AState so that it fills R.
  virtual void DrawPart(HDC DC, const TRect& R, Integer APart, Integer AState) = 0;
  // As DrawPart; the part surrounds AInnerRect.
  virtual void DrawPartWithInnerRect(HDC DC, const TRect& R, const TRect& AInnerRect, Integer APart,
                                     Integer AState) = 0;
  // A bar's caption text into R.
  virtual void DrawPartCaption(HDC DC, const String& AText, const TRect& R, Integer APart, Integer AState) = 0;
  // The caption strip of the part drawn into R; empty for a part without one.
  virtual TRect GetPartCaptionRect(const TRect& R, Integer APart) = 0;
  // Distances of the part's content from its left, top, right and bottom edges.
  virtual TRect GetPartContentOffsets(Integer APart) = 0;
  virtual bool GetIsAlphaUsed(Integer APart) = 0;
  // Empty for a source drawing from its own colour schemes, else the name of
  // the look-and-feel skin it draws from.
  virtual String GetSkinName() = 0;
  virtual TColor GetPartColor(Integer APart, Integer AState) = 0;
  // One size of a part (a separator's thickness, a pin button's width, ...).
  virtual Integer GetPartOffset(Integer APart) = 0;
};

class TzqBarSkinnedPainter : public TzqBarOffice11Painter, public IzqFadingPainterHelper {
  QV_CLASS(TzqBarSkinnedPainter, TzqBarOffice11Painter)
 public:
  // AData is the skin source; the painter does not own it and must not outlive it.
  explicit TzqBarSkinnedPainter(TObject* AData);
  TObject* SkinnedObject() const { return FSkinnedObject; }
  // The source's skin interface, asked for on every use; nil when it has none.
  IzqSkin* Skin() const { return GetSkin(); }

  // ---- IzqFadingPainterHelper ----
  bool NeedsOpaqueFadingImages() override { return false; }
  void DrawBarMarkForFading(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, TzqBarMarkState AState) override;
  // The interface's answer goes to the painter's own virtual one below.
  void DrawButtonLikeControlBackground(TzqBarItemControlDrawParams* ADrawParams) override;

  // ---- introduced here ----
  virtual void DrawButtonLikeControlBackground(TzqBarButtonLikeControlDrawParams* ADrawParams);
  virtual void DrawBarCaption(TCustomzqBarControl* ABarControl, HDC DC);
  // 1003 for popup bars (menus, popup and quick-customize bars), else 1.
  virtual Integer GetBarSkinPartID(TCustomzqBarControl* ABarControl);
  // The state of part 0 (button) or 1 (arrow) of a button-like control.
  virtual Integer CalcButtonPartState(TzqBarButtonLikeControlDrawParams* ADrawParams, Integer APartIndex);
  virtual void ExtraMenuDrawPinButton(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect);

  // The drop-down arrow sign (part 340) centred in ARect.
  void DrawArrow(HDC ADC, const TRect& ARect, Integer AArrowState);
  static Integer SubMenuControlTextIndent() { return 7; }
  void SubMenuControlDrawItemBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R);
  void ExtraMenuControlDrawItemBackground(TCustomzqBarControl* AControl, TcxCanvas* ACanvas, const TRect& R);
  void SpinEditControlDrawButtonsExternalFrame(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect);

  // ---- measures, switches and colours ----
  void BarCalcFloatingCaptionRect(TCustomzqBarControl* ABarControl, const TRect& AWindowRect, TRect& R) override;
  bool BarDrawsOwnFrame() override { return true; }
  bool AllowsLargeIcons() override { return false; }
  void CalcButtonCaptionRect(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R, const TRect& AImageBounds,
                             Integer& AAlignment) override;
  TColor GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) override;
  void GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat, TColor& AColor1,
                             TColor& AColor2) override;
  TColor GetEnabledTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) override {
    return GetItemTextColor(AItemControl, ASelected, AFlat);
  }
  TObject* MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText, const String& AShortCut,
                            TzqScreenTip* AScreenTip) override;
  bool AllowsCustomHintWindow() override { return false; }
  TRect GetButtonTextIndents() override { return TRect{3, 0, 2, 0}; }
  TRect CalcCaptionTextRect(TzqBarItemControlDrawParams* ADrawParams) override;
  void CorrectButtonControlWidth(TzqBarButtonLikeControlDrawParams* ADrawParams, Integer& AWidth) override;
  Integer GetCustomColorButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) override;
  Integer SubMenuControlScrollBandHeight(TCustomzqBarControl* AMenu) override;
  Integer SubMenuControlScrollArrowSize(Integer ATextSize) override { return ATextSize / 7; }
  bool SubMenuControlHasSeparateScrollBands() override { return true; }
  void CalculateButtonParts(TzqBarButtonLikeControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                            const TRect& R) override;
  void CalculateSpinEditParts(TzqBarSpinEditDrawParams* ADrawParams, std::vector<TRect>& AParts,
                              const TRect& R) override;
  TRect GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle ADockingStyle, bool AHasSizeGrip,
                                 TCustomzqBarControl* AControl = nullptr) override;
  Integer GetToolbarsOffsetForAutoAlign() override;
  Integer GetBorderSize() override { return 2; }
  Integer GetIconAreaSize(TCustomzqBarControl* ABarControl) override;
  Integer GetDefaultTextSize(TCanvas* ACanvas) override;
  TRect GetLargeImageBounds(TzqBarItemControl* AItemControl, const TSize& AImageSize, const TRect& ADrawRect,
                            TzqBarPaintType APaintType, TzqBarItemControlViewStructure AViewStructure,
                            TzqBarGlyphLayout AGlyphLayout) override;
  Integer LoweredBorderSize(TzqBarItemControl*) override { return 0; }
  Integer RealButtonArrowWidth(TzqBarManager*) override { return 13; }
  bool BarLinkedOwnerHasShadow(TCustomzqBarControl*) override { return false; }
  Integer ComboBoxArrowWidth(TCustomzqBarControl* ABarControl, Integer cX) override;
  void SetWindowRgn(HWND AHandle, const TRect& AWindowRect, bool ARedraw) override;
  Integer GetTailAreaSize(TzqBarItemControlDrawParams* ADrawParams) override;
  Integer GetButtonBorderHeight() override;
  Integer GetButtonBorderWidth() override;
  Integer GetButtonHeight(Integer AIconSize, Integer ATextSize) override;
  Integer GetButtonWidth(Integer AIconSize, Integer ATextSize) override;
  TSize GetDefaultArrowSignSize() override { return TSize{5, 4}; }
  void CorrectButtonControlDefaultHeight(Integer&) override {}
  Integer ComboControlArrowOffset() override { return 0; }
  TRect ComboControlButtonOffsets(TzqBarPaintType) override { return TRect{}; }
  bool SubMenuControlHasBand() override { return true; }
  Integer SubMenuControlArrowWidth(Integer ATextSize) override { return ATextSize; }
  Integer SubMenuControlBeginGroupSize() override { return 3; }
  Integer SubMenuControlNCBorderSize() override { return 2; }
  Integer SubMenuControlClientBorderSize() override { return 0; }
  Integer SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) override;
  Integer SubMenuControlGetBandSize(TCustomzqBarControl* AMenu) override;
  Integer SubMenuControlInternalBorderSize() override { return 2; }
  Integer SubMenuControlInternalBorderOffset() override { return 1; }
  Integer SubMenuControlNormalItemHeight() override { return 22; }
  TRect SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) override;
  Integer SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams) override;
  Integer SubMenuControlTextSize(TCanvas* ACanvas) override;
  TRect ApplicationMenuContentButtonOffsets() override;
  TRect ApplicationMenuGetFrameSizes() override;
  TColor ExtraMenuButtonTextColor(bool AEnabled, bool ASelected) override;
  TColor ExtraMenuHeaderTextColor() override;
  Integer ExtraMenuPinButtonSize() override;
  void EditGetRealLookAndFeel(TzqBarManager* ABarManager, TcxLookAndFeel* ALookAndFeel) override;
  TColor EditGetBkColor(TzqBarItemControlDrawParams* ADrawParams) override;
  TColor EditGetEnabledTextColor() override;
  TColor EditGetDisabledTextColor() override;
  bool EditButtonAllowOffsetContent() override { return false; }
  bool EditButtonAllowCompositeFrame() override { return !IsNamedSkin(); }
  bool EditButtonAllowHotTrack(TzqBarItemControlDrawParams*) override { return true; }
  bool EditButtonIsCustomBorder() override { return !IsNamedSkin(); }
  bool EditButtonIsCustomBackground(Integer) override { return true; }
  void EditButtonCorrectDefaultWidth(Integer& ADefaultWidth) override { --ADefaultWidth; }
  bool EditControlCaptionBackgroundIsOpaque(TzqBarEditLikeControlDrawParams*) override { return false; }
  bool EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) override {
    return EditControlCaptionBackgroundIsOpaque(ADrawParams);
  }
  bool EditControlShowIconDefault(TzqBarEditLikeControlDrawParams*) override { return true; }
  bool ColorComboHasCompleteFrame() override { return true; }
  TRect GetCustomColorButtonIndents(TzqBarPaintType) override { return TRect{}; }
  TColor DateNavigatorHeaderColor() override;
  TPoint GetSpinEditArrowPos(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect, Integer AButtonIndex) override;
  void SpinEditCorrectFrameRect(TzqBarSpinEditDrawParams*, TRect&) override {}
  TSize GetSpinEditArrowSize(Integer) override { return TSize{5, 3}; }
  TRect GetSpinEditButtonBounds(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                Integer AButtonIndex) override;
  TRect GetSpinEditButtonIndents(TzqBarPaintType) override { return TRect{}; }
  Integer GetSpinEditButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) override;
  bool CanUpdateBarPartly() override { return false; }
  Integer InPlaceSubItemGetArrowWidth(TzqBarItemControlDrawParams* ADrawParams) override;
  bool StaticBackgroundIsOpaque(TzqBarStaticLikeControlDrawParams*) override { return false; }
  Integer SeparatorControlSeparatorSize() override;
  TColor ScreenTipGetDescriptionTextColor() override;
  TColor ScreenTipGetTitleTextColor() override;

  // ---- drawing ----
  void BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) override;
  void BarDrawNonClient(TCustomzqBarControl* ABarControl, HDC DC) override;
  void BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  // The skin's mark part is the whole mark: no scheme gradient lies under it.
  void BarDrawMarkBackground(TCustomzqBarControl*, HDC, const TRect&, HBRUSH) override {}
  void DrawButtonLikeControlText(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R, Integer AAlignment,
                                 UINT AFormat) override;
  void SubMenuControlPaintScrollArrow(TcxCanvas* ACanvas, const TRect& R, TColor AColor) override;
  void SubMenuControlDrawScrollBandBackground(TCustomzqBarControl*, TcxCanvas*, bool) override {}
  void SubMenuControlDrawMarkContent(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, bool ASelected) override;
  void SubMenuControlPaintMarkSelection(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SpinEditControlDrawArrow(TzqBarSpinEditDrawParams* ADrawParams, const TPoint& P, Integer AButtonIndex) override;
  void DrawGlyphAndBkgnd(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, const TRect& AImageBounds,
                         TzqBarPaintType APaintType, bool AGlyphEmpty, bool ASelected, bool ADowned, bool ADrawDowned,
                         bool ADroppedDown, bool AForceUseBkBrush, bool AGrayScale, bool AIsSplit) override;
  void DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  void BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                               HBRUSH ABrush, TColor AColor) override;
  void BarDrawBackground(TCustomzqBarControl* ABarControl, HDC ADC, const TRect& ADestRect, const TRect& ASourceRect,
                         HBRUSH ABrush, TColor AColor) override;
  void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ABeginGroupRect, HBRUSH AToolbarBrush,
                         bool AHorz) override;
  void DrawButtonLikeControl(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect) override;
  void DrawButtonControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R) override;
  void DrawSplitControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect) override;
  void DrawAssociateControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect) override;
  void ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect,
                                   bool AInClientArea) override;
  void DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& R) override;
  void SubMenuControlDrawScrollButton(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown) override;
  void SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R, HBRUSH ABrush,
                                    TColor AColor) override;
  void SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawClientBorder(TCustomzqBarControl*, HDC, const TRect&, HBRUSH) override {}
  void SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) override;
  void SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, TcxCanvas* ACanvas,
                                    const TRect& ABeginGroupRect) override;
  void SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& R) override;
  void ApplicationMenuDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                     const TRect& AItemsArea) override;
  void ApplicationMenuDrawButton(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R) override;
  void ExtraMenuControlDrawBackground(TCustomzqBarControl* AExtraMenuControl, TcxCanvas* ACanvas, const TRect& R,
                                      HBRUSH ABrush, TColor AColor) override;
  void ExtraMenuControlDrawBeginGroup(TCustomzqBarControl* AExtraMenuControl, TcxCanvas* ACanvas, const TRect& R,
                                      HBRUSH AToolbarBrush, bool AHorz) override;
  void ExtraMenuDrawButton(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R) override;
  void EditButtonDrawBackground(TzqBarItemControlDrawParams* ADrawParams, Integer AState, const TRect& ARect,
                                HBRUSH ABrush) override;
  void EditButtonDrawBorder(TzqBarItemControlDrawParams* ADrawParams, Integer AState, TRect& ADrawRect,
                            TRect& AContentRect) override;
  void EditControlDrawBackground(TzqBarEditLikeControlDrawParams* ADrawParams) override;
  void EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& R) override;
  void EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& R) override;
  void ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& R) override;
  void ColorComboDrawCustomButtonAdjacentZone(TzqBarColorComboControlDrawParams*, const TRect&) override {}
  void SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& R, Integer AButtonIndex) override;
  void SpinEditControlDrawButtonsAdjacentZone(TzqBarSpinEditDrawParams* ADrawParams, const TRect& R) override;
  void ProgressControlDrawBackground(TzqBarProgressControlDrawParams* ADrawParams, TRect& R) override;
  void ProgressControlFillContent(TzqBarProgressControlDrawParams* ADrawParams, const TRect& R,
                                  HBRUSH ABarBrush) override;
  void ProgressControlFillDiscreteContent(TzqBarProgressControlDrawParams* ADrawParams, const TRect& R,
                                          HBRUSH ABarBrush) override;
  void InPlaceSubItemControlDrawArrow(TzqBarInPlaceSubItemControlDrawParams* ADrawParams, TcxArrowDirection ADirection,
                                      const TRect& R) override;
  void InPlaceSubItemControlDrawBackground(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  void DrawStaticBorder(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& R) override;
  void DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* ADrawParams, const TRect& R) override;
  void DrawSeparatorControlLine(TcxCanvas* ACanvas, const TRect& R) override;
  void ScreenTipDrawBackground(TcxCanvas* ACanvas, const TRect& R) override;
  void ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& R) override;

 protected:
  virtual IzqSkin* GetSkin() const;
  // A source with a skin name draws complete edit, combo and spin buttons.
  bool IsNamedSkin() const;
  // The source's answers, neutral without IzqSkin.
  void DrawSkinPart(HDC DC, const TRect& R, Integer APart, Integer AState) const;
  TColor SkinPartColor(Integer APart, Integer AState) const;
  TRect SkinPartContentOffsets(Integer APart) const;
  Integer SkinPartOffset(Integer APart) const;
  // The bar's part over its whole window, in the window's state.
  void DrawBarPart(HDC DC, TCustomzqBarControl* ABarControl);
  // The state of the edit parts: 0 the field, 3 the combo button, 4 the custom-colour button.
  Integer EditPartState(TzqBarItemControlDrawParams* ADrawParams, Integer APartIndex);
  Integer SpinButtonState(TzqBarSpinEditDrawParams* ADrawParams, Integer AButtonIndex);
  // The menu arrow glyph (366 right, 365 otherwise) centred in the arrow rectangle of R.
  void DrawMenuArrow(TzqBarItemControlDrawParams* ADrawParams, HDC DC, TcxArrowDirection ADirection, const TRect& R);
  void DrawEditButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& R, Integer APartIndex);

 private:
  TObject* FSkinnedObject;
};

namespace zqBar {
// The state of a part of an item control from its draw params.
Integer SkinnedPartState(TzqBarItemControlDrawParams* ADrawParams, Integer APartIndex);
}  // namespace zqBar
