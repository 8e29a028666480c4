/*
 * Supplies the sizes, colours, brushes and drawing steps that bars, menus and item controls ask
 * for, through one class of virtual methods with classic defaults. Callers first measure (borders,
 * indents, arrow widths, part rectangles) and then draw, handing the measured rectangles back in,
 * so the two halves of a style must agree. Item data travels in draw-parameter objects or as
 * separate state flags, and results often return through reference arguments. Many defaults
 * forward to another virtual, so one override in a style can change several answers. The painter's
 * own field is a pointer to skin data, which may be null. A group of non-virtual helpers near the
 * end holds the geometry and glyph work that styles share.
 */
#pragma once
// The bar painter: the measuring and drawing strategy behind every toolbar,
// menu window and item control. The base class answers in the classic
// three-dimensional look from system colours and metrics; the painter
// styles derive from it and override single operations. It keeps no state,
// so bars may share one.

#include <vector>

#include "core/Types.h"
#include "framework/StdCtrls.h"
#include "platform/WinTypes.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxClasses.h"
#include "ui/skins/cxLookAndFeelPainters.h"

// Forward declarations are enough because this header handles these types by pointer alone. Inline
// code added here that looks inside one of them would need its full header.
class TCanvas;
class TcxCanvas;
class TcxCustomLookAndFeelPainter;
class TCustomzqBarControl;
class TzqBar;
class TzqBarManager;
class TzqBarItemControl;
class TzqBarItemControlDrawParams;
class TzqBarButtonLikeControlDrawParams;
class TzqBarEditLikeControlDrawParams;
class TzqBarColorComboControlDrawParams;
class TzqBarSpinEditDrawParams;
class TzqBarStaticLikeControlDrawParams;
class TzqBarSeparatorControlDrawParams;
class TzqBarProgressControlDrawParams;
class TzqBarInPlaceSubItemControlDrawParams;
class TzqScreenTip;
class TzqBarEdit;
class TzqBarCustomCombo;
class TzqBarItemLink;
class TcxLookAndFeel;

// Painting and measuring methods take this value as an argument instead of asking the control.
// Pass the same value to the offsets, the part calculation and the drawing of one item, or the
// drawn parts will not match the measured ones.
enum TzqBarPaintType { ptHorz, ptMenu, ptVert };
enum TzqBarItemControlViewSize { cvsSmall, cvsMedium, cvsLarge };
// These are set elements, so an item may show the icon, the text, both or neither.
// GetLargeImageBounds takes the set because an image's place can depend on whether text shares the
// space.
enum TzqBarItemControlPart { cpIcon, cpText };
using TzqBarItemControlViewStructure = TSet<TzqBarItemControlPart>;
enum TzqBarStaticBorderStyle { sbsNone, sbsLowered, sbsRaised, sbsEtched, sbsBump };
enum TzqBarButtonGroupRealPosition { bgrpNone, bgrpStart, bgrpMember, bgrpFinish, bgrpSingle };
// Which area of an item the indents are asked for.
enum TzqBarItemControlAreaType { iatCaption, iatIcon };
// Spin buttons are parts 3 (up) and 4 (down) of a spin edit.
constexpr Integer SpinEditUpButtonIndex = 3;
// Methods with an AButtonIndex argument take one of these two constants. The numbers start above
// zero because they count among the parts of the whole control, so they cannot serve as a 0 or 1
// index into an array of two buttons.
constexpr Integer SpinEditDownButtonIndex = 4;

// Styles override single operations, and defaults that forward do so through virtual calls.
// Raising BarBeginGroupSize from 6 to 8, for instance, makes the default BarBeginGroupSideSize
// answer 3 instead of 2 with no further change. Before overriding a method, look for other
// defaults built on it, since they will move too. Empty bodies are hooks: they draw nothing and
// leave their reference arguments as they were.
class TzqBarPainter : public TcxIUnknownObject {
  QV_CLASS(TzqBarPainter, TcxIUnknownObject)
 public:
  // The argument is skin data for skinned descendants; the base ignores it.
  explicit TzqBarPainter(TcxCustomLookAndFeelPainter* AData = nullptr) : FData(AData) {}
  // May return null, since the constructor argument defaults to null and SetSkinPainter accepts
  // any pointer. A skinned style made by class reference has no skin data until SetSkinPainter has
  // been called, so that call must come before the first use of this pointer.
  TcxCustomLookAndFeelPainter* SkinPainter() const { return FData; }
  // For a painter made by its class reference, which takes no skin data.
  void SetSkinPainter(TcxCustomLookAndFeelPainter* AData) { FData = AData; }

  // ---- bars ----
  // Fills the client area on ACanvas, in the control's client coordinates.
  virtual void BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas);
  // Empty here, so a style that paints its own frame has to override it. The device context is a
  // raw handle rather than a TcxCanvas, unlike the one BarFillBackground receives.
  virtual void BarDrawNonClient(TCustomzqBarControl* ABarControl, HDC DC) {}
  virtual void BarCalcFloatingCaptionRect(TCustomzqBarControl* ABarControl, const TRect& AWindowRect, TRect& R);
  virtual bool BarDrawsOwnFrame() { return false; }
  virtual bool BarNeedsDoubleBuffering() { return false; }
  virtual bool AllowsLargeIcons() { return true; }
  virtual TColor GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat);
  // Hands back two colours because the classic disabled look is embossed, with one copy of the
  // text drawn slightly offset from another. An override must assign both references, as there is
  // no return value to signal that one is unused.
  virtual void GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat, TColor& AColor1,
                                     TColor& AColor2);
  // Follows GetItemTextColor, so a style that overrides just that method changes this answer as
  // well. Override this one where enabled text needs a colour that differs from the general rule.
  virtual TColor GetEnabledTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) {
    return GetItemTextColor(AItemControl, ASelected, AFlat);
  }
  virtual bool AreDisabledImagesFaded(TCustomzqBarControl* ABarControl);
  virtual bool IsStandardGlyphStyle() { return false; }
  virtual bool SubMenuControlSkipsNonRecentFill() { return false; }
  virtual bool IsFadingAvailable() { return false; }
  virtual bool DrawsAsMainMenuItem(TzqBarItemControl* AItemControl) { return false; }
  virtual bool UsesTextColorForArrows() { return false; }
  virtual TPoint GetBarHintPosition(TCustomzqBarControl* ABarControl, const TRect& AItemRect, const TPoint& ACursorPos,
                                    Integer AHeight);
  virtual bool AllowsCustomHintWindow() { return true; }
  // The view the bar hint window draws: a plain hint at the cursor (nil
  // until the hint units give its maker). Painters that show screen tips
  // answer zqBar::CreateBarHintViewInfo instead.
  virtual TObject* MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText, const String& AShortCut,
                                    TzqScreenTip* AScreenTip);
  // The screen tips' colours and drawing, through the look-and-feel painter.
  virtual TColor ScreenTipGetDescriptionTextColor();
  virtual Integer ScreenTipGetFooterLineSize();
  virtual TColor ScreenTipGetTitleTextColor();
  virtual void ScreenTipDrawBackground(TcxCanvas* ACanvas, const TRect& ARect);
  virtual void ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect);
  // The comparison is strict: a rectangle 16 pixels high counts as small and one of 17 does not.
  // The bar itself is not consulted here, but overrides may use it.
  virtual bool IsBarSmall(TCustomzqBarControl* ABarControl, const TRect& R) { return R.Height() < 17; }
  virtual TColor GetBarCaptionBackgroundColor(TCustomzqBarControl* ABarControl, bool AMainFormActive);
  virtual TColor GetBarCaptionTextColor(TCustomzqBarControl* ABarControl);
  virtual TColor GetMarkArrowColor(TCustomzqBarControl* ABarControl, Integer AState);
  virtual void DrawSizeGripGlyph(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush);
  // Both X and R are references, so the call may change the starting offset and the remaining
  // rectangle together. Keep copies if the values from before the call are still needed.
  virtual void BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, TRect& R);
  virtual Integer GetMarkElementColorIndex(TCustomzqBarControl* ABarControl) { return 18; }
  // A rectangle returned by an Indents, Offsets or Sizes method is not an area on screen. Its
  // fields hold the margins for the left, top, right and bottom sides, in that order, so this one
  // keeps 4 pixels free on the left and none elsewhere.
  virtual TRect GetButtonTextIndents() { return TRect{4, 0, 0, 0}; }
  // The offset equals the dot's own size, so the spacing grows with the dot: a dot of 2 pixels
  // gives an offset of 2, and one of 3 gives 3.
  virtual Integer GetEllipsisDotOffset(Integer ADotSize) { return ADotSize; }
  virtual Integer GetCustomColorButtonWidth(TzqBarPaintType APaintType, const TRect& ARect);
  virtual Integer SubMenuControlScrollBandHeight(TCustomzqBarControl* AMenu);
  // Integer division comes first, so the size grows in steps of three: a text size of 16 gives 5 -
  // 1 = 4, and 18 gives 5. Text sizes from 3 to 5 give 0 and smaller ones give -1, so the result
  // is usable as a size from 6 upwards.
  virtual Integer SubMenuControlScrollArrowSize(Integer ATextSize) { return ATextSize / 3 - 1; }
  virtual bool SubMenuControlHasSeparateScrollBands() { return false; }
  // The cl constants returned by the colour methods are system colour codes, not RGB values. They
  // follow the user's current colour scheme when resolved, but must go through a conversion such
  // as ColorToRGB before a raw GDI call can use them.
  virtual TColor SysPanelBorderColor() { return clWindowFrame; }
  // The bottom panel of a resizable drop-down (size grip and close button) in
  // its non-client area: AClientRect is the window's rectangle on entry and
  // its client rectangle on return; the grip and close-button rectangles come
  // back in the coordinates of AClientRect. Without resizing only a
  // one-pixel frame is kept.
  virtual void SysPanelCalcSize(TRect& AClientRect, TRect& AGripRect, TRect& ACloseButtonRect, TzqCorner& ACorner,
                                TObject* ACombo, bool AAllowResizing);
  // Works from the rectangles and the corner that SysPanelCalcSize returned, so that method has to
  // run first, and again after the window changes size. Hovering and tracking arrive as flags
  // because the painter does not remember the mouse state between calls.
  virtual void SysPanelDraw(HWND AHandle, bool AAllowResizing, bool AMouseAboveCloseButton, bool ACloseButtonIsTracking,
                            const TRect& ACloseButtonRect, const TRect& AGripRect, TzqCorner ACorner);
  virtual Integer SysPanelSize();
  // Differs from SkinPainter, which returns the stored pointer as it is, possibly null. This
  // method is virtual, so a style can choose which look-and-feel painter answers, and the screen
  // tip methods take their colours and drawing from it.
  virtual TcxCustomLookAndFeelPainter* GetLookAndFeelPainter();
  // AControl is the window that shows the bar's links when that is not the
  // bar's own window (a popup showing them); nil asks for the bar's own.
  virtual TRect GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle ADockingStyle, bool AHasSizeGrip,
                                         TCustomzqBarControl* AControl = nullptr);
  virtual Integer GetToolbarsOffsetForAutoAlign() { return 0; }
  virtual Integer GetBorderSize() { return 0; }
  virtual Integer GetIconAreaSize(TCustomzqBarControl* ABarControl);
  virtual Integer GetDefaultTextSize(TCanvas* ACanvas);
  virtual Integer GetPopupWindowBorderWidth() { return 2; }
  // R is passed by reference, so it may come back changed once the edge is drawn. Go on drawing in
  // the returned rectangle, and copy it beforehand if the outer bounds are needed later.
  virtual void DrawLowered(HDC DC, TRect& R);
  // The bottom margin is one pixel larger than the top one. A caption 20 pixels high therefore
  // leaves 20 - 2 - 3 = 15 pixels for its content.
  virtual TRect GetCaptionOffsets() { return TRect{2, 2, 2, 3}; }
  virtual Integer GlyphDownShift(TzqBarItemControl*) { return 0; }
  virtual bool IsFlatGlyphImage() { return false; }
  virtual bool IsFlatItemText() { return false; }
  // Button captions are drawn flat: never shifted or embossed, in the item's text colours.
  virtual bool IsFlatButtonText() { return false; }
  // Menus keep the classic inverted text in white high-contrast mode.
  virtual bool IsFlatItemTextForMenu();
  virtual bool IsGlyphImageHasShadow() { return false; }
  virtual bool IsItemTextSelectedInverted() { return true; }
  virtual Integer LoweredBorderSize(TzqBarItemControl*) { return 0; }
  virtual Integer BeforeFingersSize() { return 0; }
  virtual Integer BorderSizeX();
  virtual Integer BorderSizeY();
  virtual Integer EmptyFingersSize() { return 0; }
  virtual Integer FingersSize(TCustomzqBarControl*) { return 0; }
  // The control argument is unnamed because the default is the same 3 pixels for any bar. A style
  // whose gripper depends on the bar can use it in an override.
  virtual Integer GripperSize(TCustomzqBarControl*) { return 3; }
  virtual Integer RealButtonArrowWidth(TzqBarManager* ABarManager);
  virtual Integer RealLargeButtonArrowWidth(TzqBarManager* ABarManager);
  virtual Integer SubMenuBeginGroupIndent() { return 0; }
  // The three rectangles let a pattern or gradient run on unbroken: ADestR is the target in the
  // device context, ASourceR the matching piece of the surface, and AWholeR the full extent the
  // pattern covers. Mixing up the first two would not show with a solid colour but would shift a
  // pattern.
  virtual void DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                         const TRect& AWholeR, HBRUSH ABrush, TColor AColor);
  virtual bool IsNativeBackground() { return false; }
  virtual bool BarChildrenHaveShadows(TCustomzqBarControl*) { return false; }
  virtual bool BarHasShadow(TCustomzqBarControl* ABarControl);
  virtual bool BarLinkedOwnerHasShadow(TCustomzqBarControl* ABarControl);
  virtual HBRUSH BarControlOwnerBrush(TzqBarManager* ABarManager);
  virtual Integer BarDockedGetRowIndent() { return 0; }
  virtual HBRUSH BarToolbarBrush(TCustomzqBarControl* ABarControl);
  // The start of a forwarding chain: BarToolbarBrushEx2 calls this method, and this method calls
  // BarToolbarBrush. Overriding BarToolbarBrush changes all three answers, overriding this one
  // changes it and Ex2, and overriding Ex2 changes that one alone. Pick the level by how far the
  // new brush should reach.
  virtual HBRUSH BarToolbarBrushEx(TCustomzqBarControl* ABarControl) { return BarToolbarBrush(ABarControl); }
  virtual HBRUSH BarToolbarDownedBrush(TCustomzqBarControl* ABarControl);
  virtual HBRUSH BarToolbarDownedSelBrush(TCustomzqBarControl* ABarControl);
  virtual HBRUSH BarToolbarSelBrush(TCustomzqBarControl* ABarControl);
  // The result is odd for any cX, which leaves a middle pixel column for a symmetrical arrow: a cX
  // of 8 gives 15. A cX of 0 would give -1, so the caller must pass a positive width.
  virtual Integer ComboBoxArrowWidth(TCustomzqBarControl* ABarControl, Integer cX) { return 2 * cX - 1; }
  virtual Integer EditTextSize(TCustomzqBarControl* ABarControl, Integer cY);
  // Both offsets return through references, separately for top and bottom, so a style can place
  // edit text off centre. An override has to assign both.
  virtual void GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom);
  // Empty by default, so windows keep the shape they have. The name matches the Win32 function and
  // hides it inside this class and its descendants: an override that wants the system call must
  // write ::SetWindowRgn, or it will find this method instead.
  virtual void SetWindowRgn(HWND AHandle, const TRect& AWindowRect, bool ARedraw) {}
  virtual bool BarAllowHotTrack() { return true; }
  virtual bool BarAllowQuickCustomizing() { return true; }
  // The space on either side of a two-pixel group line: with the default gap of 6 this is (6 - 2)
  // / 2 = 2, so 2 + 2 + 2 fills the gap. With an odd gap such as 7 the result is still 2 and one
  // pixel is left over. A gap of 0 would give -1, so an override that removes the gap should
  // override this as well.
  virtual Integer BarBeginGroupSideSize() { return (BarBeginGroupSize() - 2) / 2; }
  virtual Integer BarBeginGroupSize() { return 6; }
  virtual Integer BarBorderSize() { return 1; }
  // R receives border widths for the four sides, not a position. The docking style is an argument
  // of its own, so the borders can be asked for a style that the bar is not yet docked in.
  virtual void BarBorderSizes(TzqBar* ABar, TzqBarDockingStyle AStyle, TRect& R);
  // One pixel is added below or beside the caption itself, so a caption of 15 takes up 16.
  // Override BarCaptionSize to change the height and keep this relation.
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
  // Invalidates the mark: the rectangle of a docked bar, the caption buttons of a floating one.
  virtual void BarMarkRectInvalidate(TCustomzqBarControl* ABarControl);
  virtual void StatusBarFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                       const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush, TColor AColor);
  // All four margins are zero here. A style that draws a frame around the status bar has to return
  // its widths, or the content will be laid out over the frame.
  virtual TRect StatusBarBorderOffsets() { return TRect{}; }
  virtual Integer StatusBarTopBorderSize() { return 2; }
  virtual TSize StatusBarGripSize(TzqBarManager* ABarManager);
  virtual bool IsQuickControlPopupOnRight() { return false; }
  // Follows IsFlatItemText, as IsDropDownRepaintNeeded does. A style that turns flat item text on
  // therefore also gets flat arrows and a repaint on drop-down, unless it overrides these two
  // separately.
  virtual bool IsButtonControlArrowFlat() { return IsFlatItemText(); }
  virtual bool IsDropDownRepaintNeeded() { return IsFlatItemText(); }
  virtual Integer GetButtonBorderHeight() { return 6; }
  virtual Integer GetButtonBorderWidth() { return 7; }
  // The text size is ignored here and so is GetButtonWidth's: a 16-pixel icon gives a button 16 +
  // 6 = 22 high and 16 + 7 = 23 wide, however tall the font. A style whose buttons must grow with
  // the text has to override both methods, since changing the border sizes adds just a constant.
  virtual Integer GetButtonHeight(Integer AIconSize, Integer ATextSize) { return AIconSize + GetButtonBorderHeight(); }
  virtual Integer GetButtonWidth(Integer AIconSize, Integer ATextSize) { return AIconSize + GetButtonBorderWidth(); }
  virtual TSize GetButtonSize(Integer AIconSize, Integer ATextSize);
  // The width comes first: 5 across and 3 down, which is what a solid triangle with rows of 5, 3
  // and 1 pixels fills. GetSpinEditArrowSize is described with the height first, so do not carry
  // one result over to the other unchecked.
  virtual TSize GetDefaultArrowSignSize() { return TSize{5, 3}; }
  // An in-out hook: the argument holds the default on entry, and leaving it alone, as here,
  // accepts that default. The width hook that follows works the same way.
  virtual void CorrectButtonControlDefaultHeight(Integer& ADefaultHeight) {}
  virtual void CorrectButtonControlDefaultWidth(Integer& ADefaultWidth) {}
  virtual Integer ComboControlArrowOffset() { return 1; }
  virtual Integer DropDownListBoxBorderSize() { return 2; }
  // The border drawn must fit the width that DropDownListBoxBorderSize reports, 2 by default.
  // Change both together, or the border will overlap the list or leave a gap beside it.
  virtual void DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& ARect);
  virtual bool SubMenuControlHasBand() { return false; }
  virtual Integer SubMenuControlArrowsOffset() { return 2; }
  // The division runs before the multiplication, so the width moves in steps of 3: text sizes 16
  // to 19 give 4 * 3 + 1 = 13, and 20 gives 16. Rewriting it as ATextSize * 3 / 4 + 1 would change
  // the result for 19 from 13 to 15.
  virtual Integer SubMenuControlArrowWidth(Integer ATextSize) { return (ATextSize / 4) * 3 + 1; }
  virtual Integer SubMenuControlBeginGroupSize() { return 10; }
  // The sum of the non-client and the client border, 1 + 1 = 2 by default. The parts stay separate
  // because the system paints the two areas at different times. Override the parts rather than
  // this sum, or layout code that uses one part will disagree with code that uses the total.
  virtual Integer SubMenuControlBorderSize() { return SubMenuControlNCBorderSize() + SubMenuControlClientBorderSize(); }
  virtual Integer SubMenuControlNCBorderSize() { return 1; }
  virtual Integer SubMenuControlClientBorderSize() { return 1; }
  // The menu arrow width and the expand mark's size for a text height.
  virtual void SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                               Integer& AMarkSize);
  virtual Integer SubMenuControlInternalBorderSize() { return 0; }
  // Takes 6 pixels off the mark and halves the rest, rounding down: a mark of 18 gives 6, and one
  // of 17 gives 5. A mark of 6 leaves nothing, and one of 4 or less makes the result negative.
  virtual Integer SubMenuControlMarkArrowSize(Integer AMarkSize) { return (AMarkSize - 6) / 2; }
  virtual Integer SubMenuControlNormalItemHeight() { return 19; }
  virtual TRect SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize);
  virtual void SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& ARect);
  virtual Integer SubMenuControlTextSize(TCanvas* ACanvas) { return GetDefaultTextSize(ACanvas); }
  virtual Integer ExtraMenuPinButtonSize() { return 30; }
  virtual Integer ExtraMenuSeparatorSize() { return 2; }
  virtual TRect EditControlBorderOffsets(TzqBarPaintType APaintType) { return TRect{2, 2, 2, 2}; }
  // Margins again, with more room above and below than at the sides: a button of 20 by 20 keeps an
  // inner area of 18 by 16.
  virtual TRect GetCustomColorButtonIndents(TzqBarPaintType APaintType) { return TRect{1, 2, 1, 2}; }
  // The height and width of a spin button's arrow for a button height.
  virtual TSize GetSpinEditArrowSize(Integer AHeight);
  virtual TRect GetSpinEditButtonIndents(TzqBarPaintType APaintType) { return TRect{1, 0, 1, 0}; }
  virtual TColor ProgressControlBarBrushColor() { return clHighlight; }
  virtual bool CanUpdateBarPartly() { return false; }
  virtual Integer ProgressControlBarHeight(TzqBarItemControl*) { return 12; }
  virtual Integer InPlaceSubItemGetTextIndent() { return 5; }
  virtual Integer SubMenuGetSeparatorSize() { return 2; }
  // Follows the menu separator's size, so a separator item and a menu separator keep the same
  // thickness unless a style sets them apart.
  virtual Integer SeparatorControlSeparatorSize() { return SubMenuGetSeparatorSize(); }
  virtual bool IsDateNavigatorFlat() { return false; }
  virtual TColor DateNavigatorHeaderColor() { return clBtnFace; }
  virtual void DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption, bool APressed);

  // ---- drawing ----
  virtual void CalcButtonCaptionRect(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R,
                                     const TRect& AImageBounds, Integer& AAlignment);
  // Item state comes in as a row of separate flags because nothing about the item is stored here.
  // Several neighbours share the type bool, so the compiler will accept two of them in the wrong
  // order; check each call against this list.
  virtual void DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown, bool APressed,
                              bool ADown, bool ASelected, bool AGlyphEmpty, TzqBarPaintType APaintType, const TRect& R,
                              bool ANeedBorder, HBRUSH ABrush) {}
  virtual void DrawCheckSign(TzqBarItemControl* AItemControl, HDC DC, Integer X, Integer Y, Integer AScale) {}
  virtual void DrawGlyphCornerCheck(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, TzqBarPaintType APaintType,
                                    bool ADowned);
  virtual void DrawDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, bool AEnabled, bool ASelected,
                                 bool AFlat, TColor AColor);
  // Beyond the extra ASize, the flags stand in a different order from DrawDropDownArrow: here
  // ASelected comes before AEnabled, there AEnabled comes first. Both are bool, so a call copied
  // from one to the other compiles and draws the wrong state.
  virtual void DrawLargeDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, Integer ASize,
                                      bool ASelected, bool AEnabled, bool AFlat, TColor AColor);
  virtual void DrawFlatSelectionFrame(HDC DC, const TRect& R) {}
  virtual TColor GetDropDownArrowColor(TzqBarItemControlDrawParams* ADrawParams);
  virtual void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) {}
  virtual void DrawButtonLikeControlText(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R,
                                         Integer AAlignment, UINT AFormat);
  virtual TRect CalcCaptionTextRect(TzqBarItemControlDrawParams* ADrawParams);
  // AWidth holds the width worked out so far and is corrected in place. An override should adjust
  // the incoming value rather than replace it, unless it means to discard the earlier measuring.
  virtual void CorrectButtonControlWidth(TzqBarButtonLikeControlDrawParams* ADrawParams, Integer& AWidth);
  virtual TRect CalcCustomColorButtonRect(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& AComboRect);
  virtual void DrawEllipsisDot(TzqBarItemControlDrawParams* ADrawParams, const TRect& R);
  virtual void DrawEllipsis(TzqBarItemControlDrawParams* ADrawParams, const TRect& R);
  virtual void ComboControlDrawArrow(TzqBarItemControlDrawParams* ADrawParams, const TRect& R, Integer ASize,
                                     TColor AColor);
  virtual void SubMenuControlPaintScrollArrow(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  virtual void SubMenuControlDrawScrollArrow(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                             TColor AColor, bool ADown);
  // ADown tells the lower band from the upper one. The methods for its background, its recent line
  // and its rectangle take the same flag, so pass one value through a whole drawing pass, or one
  // band's content will land in the other band's place.
  virtual void SubMenuControlDrawScrollBand(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown);
  virtual void SubMenuControlDrawScrollBandBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown);
  virtual void SubMenuControlDrawScrollRecentLine(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown);
  virtual TRect SubMenuControlGetScrollBandRect(TCustomzqBarControl* AMenu, bool ADown);
  virtual void SubMenuControlDrawMarkContent(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, bool ASelected);
  virtual void SubMenuControlDrawMark(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R, bool ASelected);
  virtual void SubMenuControlPaintMarkSelection(TCustomzqBarControl* AMenu, HDC DC, const TRect& R);
  virtual void GetEditTextRect(TzqBarItemControlDrawParams* ADrawParams, TRect& R);
  virtual void SpinEditControlDrawArrow(TzqBarSpinEditDrawParams* ADrawParams, const TPoint& P, Integer AButtonIndex);
  virtual void DrawCenteredButtonText(HDC DC, const TRect& R, Integer AShift, const String& AText, bool AOpaque);
  // Fills AParts with the rectangles of the control's parts, as the other Calculate...Parts
  // methods do for their controls. Parts are told apart by their position in the vector alone, as
  // the spin button constants show, so an override must keep the order and must not drop an entry
  // in the middle.
  virtual void CalculateButtonParts(TzqBarButtonLikeControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                    const TRect& R);
  virtual void CalculateComboParts(TzqBarItemControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                   const TRect& R);
  // The edit field first, then the caption and the glyph.
  virtual void CalculateEditParts(TzqBarEditLikeControlDrawParams* ADrawParams, std::vector<TRect>& AParts);
  virtual void CalculateColorComboParts(TzqBarColorComboControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                        const TRect& R);
  virtual void CalculateSpinEditParts(TzqBarSpinEditDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                      const TRect& R);
  virtual Integer GetControlCaptionOffset(TzqBarItemControl* AItemControl);
  // Virtual, unlike GetSmallImageBounds, so a style can place large images its own way. It takes
  // the glyph layout and the shown parts instead of the pressed flags, because a large image
  // shares its area with text.
  virtual TRect GetLargeImageBounds(TzqBarItemControl* AItemControl, const TSize& AImageSize, const TRect& ADrawRect,
                                    TzqBarPaintType APaintType, TzqBarItemControlViewStructure AViewStructure,
                                    TzqBarGlyphLayout AGlyphLayout);
  virtual void DrawBackground(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush, bool AOpaque);
  virtual void DrawBackgroundFrameRect(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                       bool AOpaque);
  virtual void DrawDisabledShadowRect(TzqBarItemControl* AItemControl, HDC DC, const TRect& R);
  virtual void DrawItemBackground(TzqBarItemControl* AItemControl, TcxCanvas* ACanvas, const TRect& ASourceRect,
                                  HBRUSH ABrush);
  // AImageBounds is an output that tells where the image went, and DrawButtonLikeControlCaption
  // needs such bounds to place the text, so the glyph comes before the caption. A non-virtual
  // overload of the same name is declared further down: a style that overrides this one hides that
  // overload in its own scope and needs a using declaration, or a call through the base class, to
  // reach it.
  virtual void DrawGlyph(TzqBarItemControl* AItemControl, HDC DC, const TRect& ADrawRect, const TRect& AFullBounds,
                         TRect& AImageBounds, TzqBarPaintType APaintType, TzqBarItemControlViewStructure AViewStructure,
                         TzqBarItemControlViewSize AViewSize, bool AGlyphEmpty, bool ASelected, bool ADowned,
                         bool ADrawDowned, bool ADroppedDown, bool ACenter, bool AForceUseBkBrush, bool AGrayScale,
                         bool AIsSplit);
  // Here AImageBounds is an input, so the image's place must already be known, from GetImageParams
  // for example. DrawGlyph returns such bounds; this method takes them as given.
  virtual void DrawGlyphAndBkgnd(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, const TRect& AImageBounds,
                                 TzqBarPaintType APaintType, bool AGlyphEmpty, bool ASelected, bool ADowned,
                                 bool ADrawDowned, bool ADroppedDown, bool AForceUseBkBrush, bool AGrayScale,
                                 bool AIsSplit);
  virtual void DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) {}
  virtual void DrawItemText(TzqBarItemControl* AItemControl, HDC DC, const String& S, const TRect& APaintRect,
                            Integer AAlignment, bool AEnabled, bool ASelected, bool ARotated, bool AClipped,
                            bool AFlatText, UINT AFormat);
  // Does nothing by default, and R comes back unchanged. A style that draws a frame can shrink R
  // to the area inside it, so callers should use the returned rectangle for the content.
  virtual void FrameAndFillRect(TzqBarItemControl* AItemControl, HDC DC, TRect& R, bool AEnabled, bool ASelected,
                                bool APressed) {}
  virtual HBRUSH GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType APaintType, bool AGlyphEmpty,
                                 bool ASelected, bool ADowned, bool ADrawDowned, bool ADroppedDown,
                                 bool AForceUseBkBrush, bool AGrayScale);
  virtual Integer GlyphDrawDownedShift(TzqBarItemControl* AItemControl, bool ADown) { return 0; }
  virtual bool IsCustomSelectedTextColorExists(TzqBarItemControl* AItemControl) { return false; }
  virtual bool IsGlyphImageBackgroundOpaque(TzqBarItemControl* AItemControl, bool ADown, bool ADrawDowned,
                                            bool ASelected, bool AGlyphEmpty);
  virtual bool IsGlyphImageTransparent(TzqBarItemControl* AItemControl);
  virtual Integer TextAreaOffset(TzqBarItemControl* AItemControl);
  virtual void BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                       const TRect& ASourceR, HBRUSH ABrush, TColor AColor);
  // Separate from the docked case because a docked bar can continue its dock's background, while a
  // floating bar has no dock behind it. BarFillParentBackground does nothing for a floating bar,
  // so the fill here has to cover the whole area by itself.
  virtual void BarDrawFloatingBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                         const TRect& ASourceR, HBRUSH ABrush, TColor AColor);
  virtual void BarCaptionFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush);
  virtual void BarDrawBackground(TCustomzqBarControl* ABarControl, HDC ADC, const TRect& ADestRect,
                                 const TRect& ASourceRect, HBRUSH ABrush, TColor AColor);
  virtual void BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ABeginGroupRect,
                                 HBRUSH AToolbarBrush, bool AHorz);
  virtual void BarDrawCaptionElement(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AState);
  virtual void BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {}
  virtual void BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) {}
  virtual void BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                        HBRUSH AToolbarBrush) {}
  virtual void BarDrawFloatingBarCaption(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                         HBRUSH AToolbarBrush);
  // Passes straight on to the arrow. A style that wants something under or around the arrow can
  // override this and still call BarDrawMarkArrow for the arrow itself.
  virtual void BarDrawMark(TCustomzqBarControl* ABarControl, HDC DC, const TRect& MarkR) {
    BarDrawMarkArrow(ABarControl, DC, MarkR);
  }
  virtual void BarDrawMarks(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas, const TRect& AItemRect,
                            HBRUSH AToolbarBrush);
  virtual void BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                                const TRect& R) {}
  // Equal to the item rectangle by default. Overriding BarMarkItemRect moves both, while
  // overriding this method alone lets the mark's outer area differ from the part that holds its
  // content.
  virtual TRect BarMarkRect(TCustomzqBarControl* ABarControl) { return BarMarkItemRect(ABarControl); }
  virtual TRect BarMarkItemRect(TCustomzqBarControl* ABarControl);
  virtual void BarDrawMarkArrow(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R);
  virtual void BarDrawMarkChevron(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AOffset);
  virtual void BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ItemRect);
  virtual HBRUSH BarToolbarBrushEx2(TCustomzqBarControl* ABarControl) { return BarToolbarBrushEx(ABarControl); }
  // Both rectangles are references and may return changed, so the caller cannot reuse the earlier
  // values after the call. The hook for the selected frame takes its rectangles as constants
  // instead.
  virtual void DrawQuickCustItemFrame(TzqBarItemControl* AItemControl, HDC DC, TRect& R, TRect& ARect, bool ASelected);
  virtual void DrawQuickCustItemFrameSelected(TzqBarItemControl* AItemControl, HDC DC, const TRect& AWholeR,
                                              const TRect& R, bool ASelected) {}
  virtual Integer GetTailAreaSize(TzqBarItemControlDrawParams* ADrawParams);
  // Gives 3 pixels on the left and right for captions and icons alike, since AArea is not looked
  // at here. A 16-pixel icon thus needs 3 + 16 + 3 = 22 pixels across.
  virtual TRect ItemControlGetIndents(TzqBarItemControlDrawParams* ADrawParams, TzqBarItemControlAreaType AArea) {
    return TRect{3, 0, 3, 0};
  }
  virtual HBRUSH ButtonControlArrowBrush(TzqBarButtonLikeControlDrawParams* ADrawParams);
  virtual bool IsButtonControlArrowBackgroundOpaque(TzqBarButtonLikeControlDrawParams* ADrawParams);
  virtual bool IsButtonControlArrowDrawSelected(TzqBarButtonLikeControlDrawParams* ADrawParams);
  // Moves R in place. Call it once for each drawing of a caption and on a fresh rectangle, because
  // repeating it on the same rectangle could add the shift again.
  virtual void OffsetCaptionBounds(bool ADowned, bool ADrawDowned, TRect& R);
  virtual void OffsetEllipsisBounds(bool APressed, TRect& R);
  virtual void DrawButtonLikeControl(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect);
  // AImageBounds must already describe where the glyph was placed, because the text is arranged
  // around it. Calculate or draw the glyph first and pass its bounds on.
  virtual void DrawButtonLikeControlCaption(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect,
                                            const TRect& AImageBounds);
  virtual void DrawButtonControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R1);
  // Has to run before the arrow is drawn, as a fill made afterwards would cover it. R1 is a
  // reference so that a background with a frame can hand back the smaller area left for the arrow.
  virtual void DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R1,
                                                HBRUSH ABrush);
  virtual void DrawSplitControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect);
  virtual void DrawAssociateControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect);
  virtual TColor ComboControlArrowColor(TzqBarItemControlDrawParams* ADrawParams) { return clBtnText; }
  virtual HBRUSH ComboControlButtonBrush(TzqBarItemControlDrawParams* ADrawParams);
  // Follows EditControlBorderOffsets, 2 pixels on each side by default, so the drop-down button
  // sits inside the edit's border. A style that makes the edit border wider moves the button with
  // it.
  virtual TRect ComboControlButtonOffsets(TzqBarPaintType APaintType) { return EditControlBorderOffsets(APaintType); }
  virtual void ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect,
                                           bool AInClientArea);
  virtual void ComboControlDrawSimpleButton(TzqBarItemControlDrawParams* ADrawParams, TRect& ARect, HBRUSH ABrush) {}
  virtual TRect SubMenuControlGetItemTextRect(TzqBarItemControlDrawParams* ADrawParams, const TRect& AItemRect);
  virtual Integer SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams);
  virtual Integer SubMenuControlGetBandSize(TCustomzqBarControl* AMenu);
  virtual TRect SubMenuControlBeginGroupRect(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                             const TRect& AItemRect);
  virtual void SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl* AMenu, TRect& R);
  virtual Integer SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu);
  virtual void SubMenuControlDrawScrollButton(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown) {}
  virtual void SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R);
  virtual void SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH ABrush);
  virtual void SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R);
  virtual void SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, TcxCanvas* ACanvas,
                                            const TRect& ABeginGroupRect);
  virtual void SubMenuControlDrawItemFrame(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, HDC DC,
                                           const TRect& AItemRect, Integer AIndex) {}
  virtual HBRUSH SubMenuControlToolbarItemsBrush(TCustomzqBarControl* AMenu);
  virtual TRect SubMenuControlContentRectOffset(TCustomzqBarControl* AMenu);
  virtual Integer SubMenuControlGetControlContentIndent(TCustomzqBarControl* AMenu);
  virtual bool SubMenuControlIsOffsetRecentGroupNeeded() { return false; }
  virtual Integer SubMenuControlInternalBorderOffset() { return 0; }
  virtual void SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& ARect,
                                            HBRUSH ABrush, TColor AColor);
  // ABkBrush is a reference, so the handle may be replaced by another brush during the call. A
  // caller that created the original brush must keep its own copy of that handle for DeleteObject,
  // since the variable may no longer hold it afterwards.
  virtual void SubMenuControlPrepareBkBrush(TCustomzqBarControl* AMenu, HBRUSH& ABkBrush);
  virtual TRect ApplicationMenuContentButtonOffsets() { return TRect{}; }
  virtual TRect ApplicationMenuGetFrameSizes() { return TRect{}; }
  // The application menu outside its items area, as a menu background on the downed brush.
  virtual void ApplicationMenuDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                             const TRect& AItemsArea);
  virtual void ExtraMenuControlDrawBackground(TCustomzqBarControl* AExtraMenuControl, TcxCanvas* ACanvas,
                                              const TRect& ARect, HBRUSH ABrush, TColor AColor);
  virtual void ExtraMenuControlDrawBeginGroup(TCustomzqBarControl* AExtraMenuControl, TcxCanvas* ACanvas,
                                              const TRect& ABeginGroupRect, HBRUSH AToolbarBrush, bool AHorz);
  virtual void ApplicationMenuDrawButton(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R) {}
  // clDefault is a marker for having no colour of one's own, not a colour to paint with. The
  // caller has to recognise it and use its normal text colour, whereas ExtraMenuHeaderTextColor
  // returns a real system colour.
  virtual TColor ExtraMenuButtonTextColor(bool AEnabled, bool ASelected) { return clDefault; }
  virtual void ExtraMenuDrawButton(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect) {}
  virtual TColor ExtraMenuHeaderTextColor() { return clBtnText; }
  virtual void CalculateExtraMenuButtonParts(TzqBarButtonLikeControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                             const TRect& R);
  virtual TColor EditGetEnabledBkColor(TzqBarItemControl* AItemControl) { return clWindow; }
  virtual TColor EditGetDisabledBkColor(TzqBarItemControl* AItemControl);
  virtual TColor EditGetBkColor(TzqBarItemControlDrawParams* ADrawParams);
  virtual TColor EditGetEnabledTextColor() { return clWindowText; }
  virtual TColor EditGetDisabledTextColor() { return clGrayText; }
  virtual TColor EditGetTextColor(TzqBarItemControl* AItemControl);
  // Returns the text and background colours in one call so that a pair taken together belongs to
  // the same state of the item. An override must assign both references.
  virtual void EditGetColors(TzqBarItemControl* AItemControl, TColor& ATextColor, TColor& ABkColor);
  virtual bool EditButtonAllowOffsetContent() { return true; }
  virtual bool EditButtonAllowCompositeFrame() { return false; }
  virtual bool EditButtonAllowHotTrack(TzqBarItemControlDrawParams* ADrawParams);
  virtual bool EditButtonIsCustomBorder() { return false; }
  // Asked for each button state, so a style may take over some states and leave the rest. The
  // drawing methods for the background and border are empty here, so a style that answers true
  // must supply the matching drawing as well.
  virtual bool EditButtonIsCustomBackground(Integer AState) { return false; }
  virtual void EditButtonCorrectDefaultWidth(Integer& ADefaultWidth) {}
  // Button states: 0 normal, 1 disabled, 2 selected, 3 normal while the control is hot, 5 pressed.
  virtual void EditButtonDrawBackground(TzqBarItemControlDrawParams* ADrawParams, Integer AState, const TRect& ARect,
                                        HBRUSH ABrush) {}
  // Takes two references so that a style can report the area left for the background and the area
  // left for the content separately. The default leaves both as passed, which amounts to a border
  // of no width.
  virtual void EditButtonDrawBorder(TzqBarItemControlDrawParams* ADrawParams, Integer AState, TRect& ADrawRect,
                                    TRect& AContentRect) {}
  // The look-and-feel of editors hosted in bars.
  virtual void EditGetRealLookAndFeel(TzqBarManager* ABarManager, TcxLookAndFeel* ALookAndFeel);
  virtual void EditDrawInterior(TzqBarItemControl* ABarEditControl, TzqBarEdit* ABarEdit, TcxCanvas* ACanvas,
                                const TRect& R, TzqBarItemLink* AItemLink);
  virtual void CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                   const TRect& ARect, TOwnerDrawState AState, bool AInteriorIsDrawing);
  virtual void EditControlDrawTextField(TzqBarItemControl* ABarEditControl, TcxCanvas* ACanvas, const TRect& ARect);
  virtual void EditControlUpdateWndText(TzqBarItemControl* ABarEditControl, HWND AHandle, bool ANotEqual);
  virtual bool EditControlShowIconDefault(TzqBarEditLikeControlDrawParams* ADrawParams) { return false; }
  virtual TRect EditControlIndents(TzqBarEditLikeControlDrawParams* ADrawParams, TzqBarItemControlAreaType AArea);
  virtual Integer EditControlCaptionLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams);
  // Adjusts ARect in place, so it must run before the frame is drawn with that rectangle.
  // SpinEditCorrectFrameRect does the same job for spin edits.
  virtual void ColorComboCorrectFrameRect(TzqBarColorComboControlDrawParams* ADrawParams, TRect& ARect);
  virtual void ColorComboDrawCustomButtonAdjacentZone(TzqBarColorComboControlDrawParams* ADrawParams,
                                                      const TRect& ARect);
  virtual void SpinEditCorrectFrameRect(TzqBarSpinEditDrawParams* ADrawParams, TRect& ARect);
  virtual Integer InPlaceSubItemGetArrowWidth(TzqBarItemControlDrawParams* ADrawParams);
  virtual void InPlaceSubItemControlDrawArrow(TzqBarInPlaceSubItemControlDrawParams* ADrawParams,
                                              TcxArrowDirection ADirection, const TRect& ARect);
  virtual void InPlaceSubItemControlDrawInMenu(TzqBarInPlaceSubItemControlDrawParams* ADrawParams, const TRect& ARect);
  virtual void DrawStaticLikeControl(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& ARect,
                                     const TRect& AIndentsRect);
  virtual void DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* ADrawParams, const TRect& ARect);
  // Takes the window that shows the bar, where BarBorderSizes takes the bar and a docking style. R
  // receives four border widths for painting, so do not treat it as a position.
  virtual void BarBorderPaintSizes(TCustomzqBarControl* ABarControl, TRect& R);
  virtual void DrawEditLikeControl(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect);
  virtual void EditControlDrawBackground(TzqBarEditLikeControlDrawParams* ADrawParams);
  // ARect comes in as the full area and may come back as what remains inside the border. Later
  // steps should draw in the returned rectangle, or they will paint over the border.
  virtual void EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& ARect);
  virtual void EditControlDrawCaption(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect);
  virtual void EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect);
  virtual void EditControlDrawGlyph(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect);
  virtual bool EditControlCaptionBackgroundIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams);
  virtual bool EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams);
  virtual Integer EditControlCaptionRelativeLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) { return 2; }
  virtual Integer EditControlCaptionAbsoluteLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) { return 2; }
  virtual Integer EditControlCaptionRightIndent() { return 4; }
  // Sets the glyph 4 pixels in from the left in a menu and adds no margin on the other sides.
  virtual TRect EditControlSubMenuGlyphIndents(TzqBarEditLikeControlDrawParams* ADrawParams) {
    return TRect{4, 0, 0, 0};
  }
  virtual HBRUSH EditControlGetRightCaptionIndentBrush(TzqBarItemControl* AEditControl);
  virtual bool EditControlGlyphIsDrawSelected(TzqBarItemControl* AEditControl) { return false; }
  virtual bool HasEditControlExternalFrame(TzqBarPaintType APaintType, bool ASelected) { return false; }
  virtual bool ColorComboHasCompleteFrame() { return false; }
  virtual bool IsCustomColorButtonVisible(TzqBarColorComboControlDrawParams* ADrawParams);
  virtual void ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& ARect);
  virtual TPoint GetSpinEditArrowPos(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect, Integer AButtonIndex);
  // Up and down have bounds of their own, chosen by AButtonIndex. An override must take care that
  // the two do not overlap, or a point in the shared strip would belong to both buttons.
  virtual TRect GetSpinEditButtonBounds(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                        Integer AButtonIndex);
  virtual Integer GetSpinEditButtonWidth(TzqBarPaintType APaintType, const TRect& ARect);
  // Asked for each button, so the up button can be pressed while the down button is not. Passing
  // the wrong index yields a valid-looking state for the other button rather than an error.
  virtual Integer GetSpinEditButtonState(TzqBarSpinEditDrawParams* ADrawParams, Integer AButtonIndex);
  virtual void SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                         Integer AButtonIndex);
  virtual void SpinEditControlDrawButtonsAdjacentZone(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect);
  virtual Integer ProgressControlIndent(TzqBarProgressControlDrawParams* ADrawParams) { return 0; }
  virtual void ProgressControlDrawBar(TzqBarProgressControlDrawParams* ADrawParams, const TRect& BarR,
                                      TColor ABarBrushColor);
  // R is a reference, so a background that includes a border can hand back the inner area. The bar
  // should be measured from that returned rectangle, so this step comes before the bar itself.
  virtual void ProgressControlDrawBackground(TzqBarProgressControlDrawParams* ADrawParams, TRect& R);
  virtual void ProgressControlDrawChunks(TzqBarProgressControlDrawParams* ADrawParams, const TRect& BarR,
                                         HBRUSH ABarBrush);
  virtual void ProgressControlFillContent(TzqBarProgressControlDrawParams* ADrawParams, const TRect& R,
                                          HBRUSH ABarBrush);
  // Falls back to the continuous fill, so a style without separate blocks looks the same in both
  // modes. Overriding ProgressControlFillContent changes both; override this one as well to draw
  // blocks.
  virtual void ProgressControlFillDiscreteContent(TzqBarProgressControlDrawParams* ADrawParams, const TRect& R,
                                                  HBRUSH ABarBrush) {
    ProgressControlFillContent(ADrawParams, R, ABarBrush);
  }
  virtual Integer ContainerControlSubMenuOffset() { return 0; }
  virtual HBRUSH InPlaceSubItemControlBrush();
  virtual bool InPlaceSubItemControlIsFlatItemText(TzqBarItemControlDrawParams* ADrawParams);
  virtual bool InPlaceSubItemControlIsArrowSelected(TzqBarItemControlDrawParams* ADrawParams) { return true; }
  virtual void InPlaceSubItemControlDrawBackground(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect);
  virtual void DrawStaticBackground(TzqBarStaticLikeControlDrawParams* ADrawParams, const TRect& ARect);
  // ARect is a reference and may shrink by the border just drawn. Its loss on each side should
  // match StaticControlGetBorderOffsets for the same border style, otherwise the content is drawn
  // in a different place from where it was measured.
  virtual void DrawStaticBorder(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& ARect);
  virtual void DrawStaticGlyphAndCaption(TzqBarStaticLikeControlDrawParams* ADrawParams, const TRect& ARect);
  virtual bool StaticBackgroundIsOpaque(TzqBarStaticLikeControlDrawParams* ADrawParams);
  virtual TRect StaticControlGetBorderOffsets(TCustomzqBarControl* AParent, TzqBarStaticBorderStyle ABorderStyle);
  // A left margin of 6 pixels and no others, the same for captions and icons because AArea is
  // ignored. This replaces the 3 pixels on both sides that ItemControlGetIndents gives to ordinary
  // items.
  virtual TRect SeparatorControlGetIndents(TzqBarItemControlDrawParams* ADrawParams, TzqBarItemControlAreaType AArea) {
    return TRect{6, 0, 0, 0};
  }
  virtual void DrawSeparatorControl(TzqBarSeparatorControlDrawParams* ADrawParams, const TRect& ARect);
  // Shares the menu separator's drawing, so an override of SubMenuControlDrawSeparator also
  // changes separator items. Override this method to change the line of separator items alone.
  virtual void DrawSeparatorControlLine(TcxCanvas* ACanvas, const TRect& R) { SubMenuControlDrawSeparator(ACanvas, R); }
  virtual void BarDrawStatusBarGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush);
  virtual void BarDrawStatusBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush);
  virtual void BarDrawOwnerLink(TCustomzqBarControl* ABarControl, HDC DC);

  // ---- shared non-virtual operations ----
  static Integer GetSmallIconSize() { return 16; }
  // This method and the other non-virtual ones here cannot be overridden: a method of the same
  // name in a style would merely hide it, and calls through a TzqBarPainter pointer would still
  // land here. To change results for a style, override a virtual method instead. Both arguments
  // are outputs.
  void GetEditTextParams(TRect& AOffsets, Integer& AHeightCorrection);
  TRect EditControlGetContentRect(TzqBarPaintType APaintType, const TRect& ARect);
  Integer BarFingersSize(TzqBar* ABar);
  // The three corners of an arrow triangle of a size in R, on whole pixels.
  void CalculateArrowPoints(const TRect& R, Integer AArrowSize, TcxArrowDirection ADirection, TPoint (&P)[3]);
  // Goes the other way from CalculateArrowPoints, from three corners back to a rectangle, so pass
  // the direction the points were made with. The parameter is a reference to an array of exactly
  // three points, so the compiler rejects an array of another length or a plain pointer.
  static TRect GetArrowRectByPoints(const TPoint (&P)[3], TcxArrowDirection ADirection);
  // Takes the points from CalculateArrowPoints and the same direction, and combines the triangle
  // with the canvas's region by AOperation. The region affects what is drawn afterwards, so the
  // caller should put the earlier one back when the arrow is done.
  void SetArrowRegion(TcxCanvas* ACanvas, TcxArrowDirection ADirection, const TPoint (&P)[3],
                      TcxRegionOperation AOperation);
  // Where the glyph of a control goes and where it comes from.
  TRect GetImageParams(TzqBarItemControl* AItemControl, const TRect& ADrawRect, TzqBarPaintType APaintType,
                       TzqBarItemControlViewStructure AViewStructure, TzqBarItemControlViewSize AViewSize, bool ADowned,
                       bool ADrawDowned, bool ACenter, Integer& AImageIndex, TCustomImageList*& AImages,
                       TBitmap*& AGlyph);
  // Takes the pressed flags, which the large-image method does not, so a small image can shift
  // when its button is down. With ACenter false the image is not centred in ADrawRect.
  TRect GetSmallImageBounds(TzqBarItemControl* AItemControl, const TSize& AImageSize, const TRect& ADrawRect,
                            TzqBarPaintType APaintType, bool ADowned, bool ADrawDowned, bool ACenter);
  // The shorter overload for callers that do not need to know where the image went: it has no
  // bounds output and takes no view structure or view size. Use the virtual overload when a
  // caption must be placed next to the image.
  void DrawGlyph(TzqBarItemControl* AItemControl, HDC DC, const TRect& ADrawRect, const TRect& AFullBounds,
                 TzqBarPaintType APaintType, bool AGlyphEmpty, bool ASelected, bool ADowned, bool ADrawDowned,
                 bool ADroppedDown, bool ACenter, bool AForceUseBkBrush, bool AGrayScale, bool AIsSplit);
  void DrawGlyphAndTextInSubMenu(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R);
  // AMaxLineCount limits the lines drawn, so text that would wrap further does not show in full.
  // The rectangle is constant, which means the caller has to measure enough height for that many
  // lines beforehand.
  void DrawItemMultilineText(TzqBarItemControlDrawParams* ADrawParams, const String& AText, const TRect& ATextRect,
                             Integer AAlignment, Integer AMaxLineCount);
  void DrawItemTextInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R);
  // The bar-side fill of a rectangle with a brush (no colour), the style's plain fill otherwise.
  void BarFill(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush);
  // A docked bar shows its dock's background, continued from where the bar
  // lies in the dock; a floating bar gets nothing.
  void BarFillParentBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                               HBRUSH ABrush, TColor AColor);

 private:
  // A plain pointer that this class does not free, as the constructor and setter merely store it.
  // Whoever supplies the skin data must keep it alive for as long as the painter, and any bar
  // sharing that painter, can still draw. A change through SetSkinPainter affects all bars that
  // share the painter.
  TcxCustomLookAndFeelPainter* FData;
};
