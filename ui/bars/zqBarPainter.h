#pragma once
// The bar painter: the measuring and drawing strategy behind every toolbar,
// menu window and item control. The base class answers in the classic
// three-dimensional look from system colours and metrics; the painter
// styles derive from it and override single operations. It keeps no state,
// so bars may share one.

#include "core/Types.h"
#include "platform/WinTypes.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/cxClasses.h"

class TCanvas;
class TcxCanvas;
class TcxCustomLookAndFeelPainter;
class TCustomzqBarControl;
class TzqBar;
class TzqBarManager;
class TzqBarItemControl;

enum TzqBarPaintType { ptHorz, ptMenu, ptVert };

class TzqBarPainter : public TcxIUnknownObject {
  QV_CLASS(TzqBarPainter, TcxIUnknownObject)
 public:
  // The argument is skin data for skinned descendants; the base ignores it.
  explicit TzqBarPainter(TcxCustomLookAndFeelPainter* AData = nullptr) : FData(AData) {}
  TcxCustomLookAndFeelPainter* SkinPainter() const { return FData; }

  // ---- bars ----
  virtual void BarFillBackground(TCustomzqBarControl* ABarControl);
  virtual void BarDrawNonClient(TCustomzqBarControl* ABarControl, HDC DC) {}
  virtual void BarCalcFloatingCaptionRect(TCustomzqBarControl* ABarControl, const TRect& AWindowRect, TRect& R);
  virtual bool BarDrawsOwnFrame() { return false; }
  virtual bool BarNeedsDoubleBuffering() { return false; }
  virtual bool AllowsLargeIcons() { return true; }
  virtual TColor GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat);
  virtual void GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat, TColor& AColor1,
                                     TColor& AColor2);
  virtual TColor GetEnabledTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) {
    return GetItemTextColor(AItemControl, ASelected, AFlat);
  }
  virtual bool AreDisabledImagesFaded(TCustomzqBarControl* ABarControl);
  virtual bool IsStandardGlyphStyle() { return false; }
  virtual bool SubMenuControlSkipsNonRecentFill() { return false; }
  virtual bool IsFadingAvailable() { return false; }
  virtual bool DrawsAsMainMenuItem(TzqBarItemControl* AItemControl) { return false; }
  virtual bool UsesTextColorForArrows() { return false; }
  virtual TPoint GetBarHintPosition(TCustomzqBarControl* ABarControl, const TRect& AItemRect,
                                    const TPoint& ACursorPos, Integer AHeight);
  virtual bool AllowsCustomHintWindow() { return true; }
  // The view the bar hint window draws; nil until the hint units give its class.
  virtual TObject* MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText, const String& AShortCut,
                                    TObject* AScreenTip) {
    return nullptr;
  }
  // The colours of an edit item's window; the item's draw parameters decide them once item controls draw.
  virtual void EditGetColors(TzqBarItemControl* AItemControl, TColor& ATextColor, TColor& ABkColor) {
    ATextColor = clWindowText;
    ABkColor = clWindow;
  }
  virtual bool IsBarSmall(TCustomzqBarControl* ABarControl, const TRect& R) { return R.Height() < 17; }
  virtual TColor GetBarCaptionBackgroundColor(TCustomzqBarControl* ABarControl, bool AMainFormActive);
  virtual TColor GetBarCaptionTextColor(TCustomzqBarControl* ABarControl);
  virtual TColor GetMarkArrowColor(TCustomzqBarControl* ABarControl, Integer AState);
  virtual void DrawSizeGripGlyph(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush);
  virtual void BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, const TRect& R);
  virtual Integer GetMarkElementColorIndex(TCustomzqBarControl* ABarControl) { return 18; }
  virtual TRect GetButtonTextIndents() { return TRect{4, 0, 0, 0}; }
  virtual Integer GetEllipsisDotOffset(Integer ADotSize) { return ADotSize; }
  virtual Integer GetCustomColorButtonWidth(TzqBarPaintType APaintType, const TRect& ARect);
  virtual Integer SubMenuControlScrollBandHeight(TCustomzqBarControl* AMenu);
  virtual Integer SubMenuControlScrollArrowSize(Integer ATextSize) { return ATextSize / 3 - 1; }
  virtual bool SubMenuControlHasSeparateScrollBands() { return false; }
  virtual TColor SysPanelBorderColor() { return clWindowFrame; }
  virtual TcxCustomLookAndFeelPainter* GetLookAndFeelPainter();
  virtual TRect GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle ADockingStyle, bool AHasSizeGrip);
  virtual Integer GetToolbarsOffsetForAutoAlign() { return 0; }
  virtual Integer GetBorderSize() { return 0; }
  virtual Integer GetIconAreaSize(TCustomzqBarControl* ABarControl);
  virtual Integer GetDefaultTextSize(TCanvas* ACanvas);
  virtual Integer GetPopupWindowBorderWidth() { return 2; }
  virtual void DrawLowered(HDC DC, TRect& R);
  virtual TRect GetCaptionOffsets() { return TRect{2, 2, 2, 3}; }
  virtual Integer GlyphDownShift(TzqBarItemControl*) { return 0; }
  virtual bool IsFlatGlyphImage() { return false; }
  virtual bool IsFlatItemText() { return false; }
  virtual bool IsFlatItemTextForMenu() { return IsFlatItemText(); }
  virtual bool IsGlyphImageHasShadow() { return false; }
  virtual bool IsItemTextSelectedInverted() { return true; }
  virtual Integer LoweredBorderSize(TzqBarItemControl*) { return 0; }
  virtual Integer BeforeFingersSize() { return 0; }
  virtual Integer BorderSizeX();
  virtual Integer BorderSizeY();
  virtual Integer EmptyFingersSize() { return 0; }
  virtual Integer FingersSize(TCustomzqBarControl*) { return 0; }
  virtual Integer GripperSize(TCustomzqBarControl*) { return 3; }
  virtual Integer RealButtonArrowWidth(TzqBarManager* ABarManager);
  virtual Integer RealLargeButtonArrowWidth(TzqBarManager* ABarManager);
  virtual Integer SubMenuBeginGroupIndent() { return 0; }
  virtual void DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                         const TRect& AWholeR, HBRUSH ABrush, TColor AColor);
  virtual bool IsNativeBackground() { return false; }
  virtual bool BarChildrenHaveShadows(TCustomzqBarControl*) { return false; }
  virtual bool BarHasShadow(TCustomzqBarControl* ABarControl);
  virtual bool BarLinkedOwnerHasShadow(TCustomzqBarControl* ABarControl);
  virtual HBRUSH BarControlOwnerBrush(TzqBarManager* ABarManager);
  virtual Integer BarDockedGetRowIndent() { return 0; }
  virtual HBRUSH BarToolbarBrush(TCustomzqBarControl* ABarControl);
  virtual HBRUSH BarToolbarBrushEx(TCustomzqBarControl* ABarControl) { return BarToolbarBrush(ABarControl); }
  virtual HBRUSH BarToolbarDownedBrush(TCustomzqBarControl* ABarControl);
  virtual HBRUSH BarToolbarDownedSelBrush(TCustomzqBarControl* ABarControl);
  virtual HBRUSH BarToolbarSelBrush(TCustomzqBarControl* ABarControl);
  virtual Integer ComboBoxArrowWidth(TCustomzqBarControl* ABarControl, Integer cX) { return 2 * cX - 1; }
  virtual Integer EditTextSize(TCustomzqBarControl* ABarControl, Integer cY);
  virtual void GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom);
  virtual void SetWindowRgn(HWND AHandle, const TRect& AWindowRect, bool ARedraw) {}
  virtual bool BarAllowHotTrack() { return true; }
  virtual bool BarAllowQuickCustomizing() { return true; }
  virtual Integer BarBeginGroupSideSize() { return (BarBeginGroupSize() - 2) / 2; }
  virtual Integer BarBeginGroupSize() { return 6; }
  virtual Integer BarBorderSize() { return 1; }
  virtual void BarBorderSizes(TzqBar* ABar, TzqBarDockingStyle AStyle, TRect& R);
  virtual Integer BarCaptionAreaSize() { return BarCaptionSize() + 1; }
  virtual Integer BarCaptionSize();
  virtual bool BarCaptionTransparent() { return false; }
  virtual TSize BarCloseButtonSize();
  virtual Integer BarHorSize() { return 0; }
  virtual Integer BarTopSize() { return 0; }
  virtual Integer BarBottomSize() { return 0; }
  virtual bool BarUseSystemClose() { return false; }
  virtual bool BarUseSystemNCBorder() { return false; }
  virtual Integer MarkSizeX(TCustomzqBarControl*) { return 11; }
  virtual TRect StatusBarBorderOffsets() { return TRect{}; }
  virtual Integer StatusBarTopBorderSize() { return 2; }
  virtual TSize StatusBarGripSize(TzqBarManager* ABarManager);
  virtual bool IsQuickControlPopupOnRight() { return false; }
  virtual bool IsButtonControlArrowFlat() { return IsFlatItemText(); }
  virtual bool IsDropDownRepaintNeeded() { return IsFlatItemText(); }
  virtual Integer GetButtonBorderHeight() { return 6; }
  virtual Integer GetButtonBorderWidth() { return 7; }
  virtual Integer GetButtonHeight(Integer AIconSize, Integer ATextSize) { return AIconSize + GetButtonBorderHeight(); }
  virtual Integer GetButtonWidth(Integer AIconSize, Integer ATextSize) { return AIconSize + GetButtonBorderWidth(); }
  virtual TSize GetButtonSize(Integer AIconSize, Integer ATextSize);
  virtual TSize GetDefaultArrowSignSize() { return TSize{5, 3}; }
  virtual void CorrectButtonControlDefaultHeight(Integer& ADefaultHeight) {}
  virtual void CorrectButtonControlDefaultWidth(Integer& ADefaultWidth) {}
  virtual TColor ComboControlArrowColor() { return clBtnText; }
  virtual Integer ComboControlArrowOffset() { return 1; }
  virtual Integer DropDownListBoxBorderSize() { return 2; }
  virtual void DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& ARect);
  virtual bool SubMenuControlHasBand() { return false; }
  virtual Integer SubMenuControlArrowsOffset() { return 2; }
  virtual Integer SubMenuControlArrowWidth(Integer ATextSize) { return (ATextSize / 4) * 3 + 1; }
  virtual Integer SubMenuControlBeginGroupSize() { return 10; }
  virtual Integer SubMenuControlBorderSize() { return SubMenuControlNCBorderSize() + SubMenuControlClientBorderSize(); }
  virtual Integer SubMenuControlNCBorderSize() { return 1; }
  virtual Integer SubMenuControlClientBorderSize() { return 1; }
  // The menu arrow width and the expand mark's size for a text height.
  virtual void SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                               Integer& AMarkSize);
  virtual Integer SubMenuControlInternalBorderSize() { return 0; }
  virtual Integer SubMenuControlMarkArrowSize(Integer AMarkSize) { return (AMarkSize - 6) / 2; }
  virtual Integer SubMenuControlNormalItemHeight() { return 19; }
  virtual TRect SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize);
  virtual void SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& ARect);
  virtual Integer SubMenuControlTextSize(TCanvas* ACanvas) { return GetDefaultTextSize(ACanvas); }
  virtual Integer ExtraMenuPinButtonSize() { return 30; }
  virtual Integer ExtraMenuSeparatorSize() { return 2; }
  virtual TRect EditControlBorderOffsets(TzqBarPaintType APaintType) { return TRect{2, 2, 2, 2}; }
  virtual TRect GetCustomColorButtonIndents(TzqBarPaintType APaintType) { return TRect{1, 2, 1, 2}; }
  // The height and width of a spin button's arrow for a button height.
  virtual TSize GetSpinEditArrowSize(Integer AHeight);
  virtual TRect GetSpinEditButtonIndents(TzqBarPaintType APaintType) { return TRect{1, 0, 1, 0}; }
  virtual TColor ProgressControlBarBrushColor() { return clHighlight; }
  virtual bool CanUpdateBarPartly() { return false; }
  virtual Integer ProgressControlBarHeight(TzqBarItemControl*) { return 12; }
  virtual Integer InPlaceSubItemGetTextIndent() { return 5; }
  virtual Integer SubMenuGetSeparatorSize() { return 2; }
  virtual Integer SeparatorControlSeparatorSize() { return SubMenuGetSeparatorSize(); }
  virtual bool IsDateNavigatorFlat() { return false; }
  virtual TColor DateNavigatorHeaderColor() { return clBtnFace; }

  // ---- drawing that the item controls bring (abstract until then) ----
  virtual void BarDrawBackground(TCustomzqBarControl* ABarControl, HDC ADC, const TRect& ADestRect,
                                 const TRect& ASourceRect, HBRUSH ABrush, TColor AColor);
  virtual void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ABeginGroupRect,
                                 HBRUSH AToolbarBrush, bool AHorz);
  virtual void BarDrawFloatingBarCaption(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                         HBRUSH AToolbarBrush);
  virtual TRect BarMarkItemRect(TCustomzqBarControl* ABarControl);
  virtual TRect BarMarkRect(TCustomzqBarControl* ABarControl) { return BarMarkItemRect(ABarControl); }
  virtual void BarDrawMarkArrow(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R);
  virtual void BarDrawMarkChevron(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AOffset);
  virtual void BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ItemRect);
  virtual void BarDrawMark(TCustomzqBarControl* ABarControl, HDC DC, const TRect& MarkR) {
    BarDrawMarkArrow(ABarControl, DC, MarkR);
  }
  virtual void SubMenuControlDrawBorder(TCustomzqBarControl* ABarSubMenuControl, HDC DC, const TRect& R);
  virtual void SubMenuControlDrawBeginGroup(TCustomzqBarControl* ABarSubMenuControl, TzqBarItemControl* AControl,
                                            TcxCanvas* ACanvas, const TRect& ABeginGroupRect);
  virtual void BarDrawStatusBarGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush);
  virtual void BarDrawStatusBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush);
  virtual void BarDrawOwnerLink(TCustomzqBarControl* ABarControl, HDC DC);

  // ---- shared non-virtual operations ----
  static Integer GetSmallIconSize() { return 16; }
  void GetEditTextParams(TRect& AOffsets, Integer& AHeightCorrection);
  TRect EditControlGetContentRect(TzqBarPaintType APaintType, const TRect& ARect);
  Integer BarFingersSize(TzqBar* ABar);

 private:
  TcxCustomLookAndFeelPainter* FData;
};

// The native (visual-style) painter. Its class-level operations draw the
// themed status-bar background and size grip, and the base painter uses them
// whenever a native background is asked for and themes are available.
class TzqBarXPPainter : public TzqBarPainter {
  QV_CLASS(TzqBarXPPainter, TzqBarPainter)
 public:
  using TzqBarPainter::TzqBarPainter;
  bool IsNativeBackground() override { return true; }

  static void StatusBarNativeGripSize(TzqBarManager* ABarManager, TSize& ASize);
  static void StatusBarFillNativeBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                            const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush,
                                            TColor AColor);
  static void DrawNativeSizeGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush);
  static void DateNavigatorDrawNativeButton(TObject* ABarItem, HDC DC, const TRect& R, const String& AText,
                                            bool APressed);
};
