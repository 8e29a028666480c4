// The native painter: chrome drawn with the platform's visual styles. Each
// operation opens the theme class it needs and, when that class is not
// available, draws what the standard or the base painter draws.

#include <algorithm>

#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

// Paints buttons, headers, tabs, scroll bars, scheduler parts and hints as theme parts, and
// reports the sizes and colours that go with them. A drawing method typically gets a handle from
// NatTheme, turns the TcxButtonState into a state number through one of the tables, and passes
// both to NatBackground. Measuring methods query sizes or content insets of the parts being drawn,
// so a part changed in the drawing has to be changed in its size method as well. Colours go
// through GetThemeColorOf, whose failure leaves the caller's fallback in force. Theme handles are
// kept in locals and looked up again on the next call.
QV_CLASS_IMPL(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter)

namespace {

// Theme parts and properties of the visual styles.
constexpr int kNatButtonPush = 1, kNatButtonRadio = 2, kNatButtonCheck = 3, kNatButtonGroupBox = 4;
// DrawHeader chooses between the plain and the right-hand item, and the date navigator header uses
// the left-hand one. The header insets are measured on the plain item alone.
constexpr int kNatHeaderItem = 1, kNatHeaderItemLeft = 2, kNatHeaderItemRight = 3;
constexpr int kNatTabItem = 1, kNatTabPane = 9;
constexpr int kNatWindowSmallClose = 19;
constexpr int kNatComboDropDown = 1;
constexpr int kNatScrollArrow = 1, kNatScrollThumbHorz = 2, kNatScrollThumbVert = 3, kNatScrollLowerHorz = 4,
              kNatScrollUpperHorz = 5, kNatScrollUpperVert = 6, kNatScrollLowerVert = 7, kNatScrollGripperHorz = 8,
              kNatScrollGripperVert = 9, kNatScrollSizeBox = 10;
constexpr int kNatToolButton = 1, kNatToolSeparator = 5, kNatToolSeparatorVert = 6;
constexpr int kNatListViewItem = 5, kNatListBoxBorder = 3;
constexpr int kNatTreeGlyph = 2;
// Part 6 is drawn for an expanded group and part 7 for a collapsed one. The button's size and its
// hit test are both taken from part 7.
constexpr int kNatExplorerNormalGroupCollapse = 7, kNatExplorerNormalGroupExpand = 6;
constexpr int kNatTrackTrack = 1, kNatTrackTrackVert = 2;
constexpr int kNatProgressBar = 1, kNatProgressChunk = 3;
constexpr int kNatToolTipStandard = 1;
// Property numbers for theme queries, not parts: the colours go to GetThemeColorOf, the margins to
// CallGetThemeMargins.
constexpr int kNatPropBorderColor = 3801, kNatPropTextColor = 3803, kNatPropFillColor = 204,
              kNatPropContentMargins = 3602;

// States by TcxButtonState (default, normal, hot, pressed, disabled).
constexpr int kNatPushStates[] = {5, 1, 2, 3, 4};
// The first index is the checked flag used as 0 or 1, the second the button state: checked and hot
// reads [1][2] and gives 6, unchecked and disabled reads [0][4] and gives 4. Check boxes and radio
// buttons share the table.
constexpr int kNatCheckStates[2][5] = {{1, 1, 2, 3, 4}, {5, 5, 6, 7, 8}};
// Default and disabled both map to 1, so a disabled header looks like a normal one, and the test
// for state 1 in DrawHeader covers three button states.
constexpr int kNatHeaderStates[] = {1, 1, 2, 3, 1};
constexpr int kNatItemStates[] = {1, 1, 2, 3, 4};
// A navigator button at rest already uses state 2, so the hot one takes 5 in order to differ from
// it.
constexpr int kNatNavigatorStates[] = {2, 2, 5, 3, 4};
// Default shares 2 with hot, and disabled is 5 where kNatItemStates has 4, so neither table can
// stand in for the other.
constexpr int kNatThumbStates[] = {2, 1, 2, 3, 5};

// Gives the same numbers as kNatItemStates, but a value outside the listed cases ends at 1 instead
// of reading past the end of a table.
int NatScrollState(TcxButtonState AState) {
  switch (AState) {
    case cxbsHot: return 2;
    case cxbsPressed: return 3;
    case cxbsDisabled: return 4;
    default: return 1;
  }
}

// A null result is the signal to fall back, so callers test it before drawing. The module check
// comes first, so that the theme manager is not asked for a handle while the theme library is not
// loaded. None of the callers closes the handle.
HTHEME NatTheme(TzqThemedObjectType AType) {
  return zqUxTheme::IsUxThemeModuleLoaded() ? zqThemeManager::GetThemeHandle(AType) : nullptr;
}

// A negative D widens the rect, which DrawHintBackground relies on: {10, 10, 110, 30} with -4
// gives {6, 6, 114, 34}. With a positive D the rect should be at least 2 * D wide and high, or its
// sides cross.
TRect NatShrink(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

RECT NatRect(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }

// With AClip the part is still laid out over the whole of R, but only the pixels inside the clip
// are painted. DrawTab and DrawTabsRoot use this to push unwanted edges out of sight.
void NatBackground(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, const TRect* AClip = nullptr) {
  const RECT clip = AClip ? NatRect(*AClip) : RECT{};
  zqUxTheme::CallDrawThemeBackground(ATheme, ADC, APart, AState, NatRect(R), AClip ? &clip : nullptr);
}

// The size of a part, or false when the theme cannot tell.
bool NatPartSize(HTHEME ATheme, HDC ADC, int APart, int AState, THEMESIZE AKind, TSize& ASize) {
  // ASize is written only on success, so a caller that zeroes it first ends up with a zero size
  // when the theme has none.
  SIZE size{0, 0};
  if (zqUxTheme::CallGetThemePartSizeWithoutRect(ATheme, ADC, APart, AState, AKind, &size) != S_OK) return false;
  ASize = TSize{size.cx, size.cy};
  return true;
}

// The screen DC the measuring operations use.
class TNatScreenDC {
 public:
  // A null window stands for the whole screen, and the DC has to be given back with the same null
  // window.
  TNatScreenDC() : FDC(GetDC(nullptr)) {}
  ~TNatScreenDC() { ReleaseDC(nullptr, FDC); }
  // Two owners of one DC would release it twice, so copying is barred.
  TNatScreenDC(const TNatScreenDC&) = delete;
  TNatScreenDC& operator=(const TNatScreenDC&) = delete;
  // Lets a temporary stand where an HDC is expected. A TNatScreenDC() written in an argument list
  // lives until the full expression ends, so the DC is released only after the theme has answered.
  operator HDC() const { return FDC; }

 private:
  HDC FDC;
};

// The content rect of a 100 x 100 part, or false.
bool NatContent100(HTHEME ATheme, int APart, int AState, TRect& AContent) {
  TNatScreenDC dc;
  RECT content{};
  // In a box of 100 pixels the left and top insets can be read off directly, and the other two are
  // 100 minus the far edge: content {3, 3, 97, 96} means insets of 3, 3, 3 and 4. On failure
  // AContent keeps its old value, so callers either test the result or set a default first.
  if (zqUxTheme::CallGetThemeBackgroundContentRect(ATheme, dc, APart, AState, RECT{0, 0, 100, 100}, &content) != S_OK)
    return false;
  AContent = TRect{content.Left, content.Top, content.Right, content.Bottom};
  return true;
}

// The fallback is returned both when the class is not available and when the theme does not define
// the property. It is an argument, so it has been computed even if the theme answers.
TColor NatColorOf(TzqThemedObjectType AType, int APart, int AState, int AProperty, TColor AFallback) {
  TColor color = AFallback;
  return cxLookAndFeelPainters::GetThemeColorOf(AType, APart, AState, color, AProperty) ? color : AFallback;
}

// Packs direction and state into one number, four states to a direction: direction value 2 while
// pressed gives 4 * 2 + 3 = 11. The order of TcxArrowDirection therefore has to match the order of
// the arrow states in the scroll bar theme.
int NatArrowState(TcxArrowDirection ADirection, TcxButtonState AState) {
  return 4 * int(ADirection) + kNatItemStates[AState];
}

// Copies R of the canvas into a 32-bit bitmap turned by AAngle (flipped
// when asked), for drawing a part in the other orientation.
struct TNatTurnedArea {
  TcxBitmap32 Bitmap;
  TNatTurnedArea(TcxCanvas* ACanvas, const TRect& R) : Bitmap(R.Width(), R.Height(), true) {
    // Starting from the pixels already on the canvas lets them show through where the part drawn
    // later is transparent.
    BitBlt(Bitmap.cxCanvas()->Handle(), 0, 0, R.Width(), R.Height(), ACanvas->Handle(), R.Left, R.Top, SRCCOPY);
  }
  // A quarter turn together with the flip is a mirror image about a diagonal, so the same call
  // made twice restores the picture. Without the flip, the way back needs the opposite angle.
  void Turn(TcxRotationAngle AAngle, bool AFlip) { Bitmap.cxCanvas()->RotateBitmap(&Bitmap, AAngle, AFlip); }
  // Copies R.Width() by R.Height() pixels from the bitmap's corner, so the bitmap must have been
  // turned back to the canvas's orientation before.
  void CopyTo(TcxCanvas* ACanvas, const TRect& R) {
    BitBlt(ACanvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), Bitmap.cxCanvas()->Handle(), 0, 0, SRCCOPY);
  }
};

}  // namespace

// ---- identity and colours -----------------------------------------------------------

String TcxWinXPLookAndFeelPainter::LookAndFeelName() { return u"Native"; }
TcxLookAndFeelStyle TcxWinXPLookAndFeelPainter::LookAndFeelStyle() { return lfsNative; }
bool TcxWinXPLookAndFeelPainter::NeedRedrawOnResize() { return zqThemeManager::AreVisualStylesAvailable(); }

// The border colour of a combo box serves as the scheduler's border. clDefault is only a start
// value: when the query fails, the base painter's colour is returned instead.
TColor TcxWinXPLookAndFeelPainter::DefaultSchedulerBorderColor() {
  TColor color = clDefault;
  if (cxLookAndFeelPainters::GetThemeColorOf(totComboBox, 1, 1, color, kNatPropBorderColor)) return color;
  return TcxCustomLookAndFeelPainter::DefaultSchedulerBorderColor();
}

// The low byte of a TColor is red, so this is full red and green with blue at D5, a pale yellow.
// It does not depend on the theme.
TColor TcxWinXPLookAndFeelPainter::DefaultSchedulerViewContentColor() { return TColor(0xD5FFFF); }

// ---- text -------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawThemedText(TcxCanvas* ACanvas, HTHEME ATheme, TColor, TColor ATextColor,
                                                TFont* AFont, const String& AText, bool AShowPrefix,
                                                bool AShowEndEllipsis, bool AMultiLine, TcxAlignmentVert AAlignmentVert,
                                                TAlignment AAlignmentHorz, TRect ATextRect, const TRect&,
                                                Integer AStateId, Integer APartId) {
  // Leaves before the canvas font is touched. The caption of a layout view record comes this way,
  // as it draws a tab with an empty text and no font.
  if (AText.empty()) return;
  // A null font, and likewise clDefault as the colour, keeps what the canvas already has. What is
  // set here stays on the canvas after the return.
  if (AFont) ACanvas->SetFont(AFont);
  if (ATextColor != clDefault) ACanvas->Font()->SetColor(ATextColor);
  // The DT_ flags for bottom and centre work for a single line only, so the rect of a multi-line
  // text is aligned vertically before the text is drawn.
  if (AMultiLine)
    ACanvas->AlignMultiLineTextRectVertically(ATextRect, AText, AAlignmentVert, true, AShowPrefix, true, false,
                                              AShowEndEllipsis);
  // Both tables are indexed by the enum values, so a change in the order of either enum has to be
  // repeated here.
  static constexpr DWORD kHorz[] = {DT_LEFT, DT_RIGHT, DT_CENTER};   // by TAlignment
  static constexpr DWORD kVert[] = {DT_TOP, DT_BOTTOM, DT_VCENTER};  // by TcxAlignmentVert
  DWORD flags = kHorz[AAlignmentHorz] | kVert[AAlignmentVert] | DT_EDITCONTROL;
  flags |= AMultiLine ? DT_WORDBREAK : DT_SINGLELINE;
  if (AShowEndEllipsis) flags |= DT_END_ELLIPSIS;
  // Without this flag an ampersand would be taken as a mnemonic mark and vanish from the text.
  // Headers and footer cells pass false for AShowPrefix, so their ampersands are shown as written.
  if (!AShowPrefix) flags |= DT_NOPREFIX;
  zqUxTheme::CallDrawThemeText(ATheme, ACanvas->Handle(), APartId, AStateId, AText, -1, flags, 0, NatRect(ATextRect));
}

// ---- arrows, borders, separators ---------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection AArrowDirection,
                                           TColor AColor) {
  TcxCustomLookAndFeelPainter::DrawArrow(ACanvas, R, AArrowDirection, AColor);
}

// The line buttons of DrawScrollBarPart are drawn through here too. ADrawBorder matters only to
// the base painter; the themed arrow is the same part with the flag on or off.
void TcxWinXPLookAndFeelPainter::DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                           TcxArrowDirection AArrowDirection, bool ADrawBorder) {
  HTHEME theme = NatTheme(totScrollBar);
  if (!theme) return TcxCustomLookAndFeelPainter::DrawArrow(ACanvas, R, AState, AArrowDirection, ADrawBorder);
  NatBackground(theme, ACanvas->Handle(), kNatScrollArrow, NatArrowState(AArrowDirection, AState), R);
}

void TcxWinXPLookAndFeelPainter::DrawArrowBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME theme = NatTheme(totButton);
  if (!theme) return TcxCustomLookAndFeelPainter::DrawArrowBorder(ACanvas, R, AState);
  NatBackground(theme, ACanvas->Handle(), kNatButtonPush, kNatPushStates[AState], R);
}

// Has to agree with DrawBorder, which paints just a one-pixel edge; both test the list view class.
Integer TcxWinXPLookAndFeelPainter::BorderSize() {
  return NatTheme(totListView) ? 1 : TcxStandardLookAndFeelPainter::BorderSize();
}

void TcxWinXPLookAndFeelPainter::DrawBorder(TcxCanvas* ACanvas, TRect R) {
  HTHEME theme = NatTheme(totListView);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawBorder(ACanvas, R);
  // A one-pixel frame: the inside stays as it is.
  ACanvas->SaveClipRegion();
  // The region is saved before this exclusion and restored after the drawing. Without that pair
  // the hole would remain for whatever is painted next.
  ACanvas->ExcludeClipRect(NatShrink(R, 1));
  NatBackground(theme, ACanvas->Handle(), kNatListViewItem, 0, R);
  ACanvas->RestoreClipRegion();
}

void TcxWinXPLookAndFeelPainter::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) {
  HTHEME theme = NatTheme(totToolBar);
  if (!theme) return TcxCustomLookAndFeelPainter::DrawSeparator(ACanvas, R, AIsVertical);
  // A separator in a vertical run is the plain part, in a horizontal run the
  // vertical one.
  NatBackground(theme, ACanvas->Handle(), AIsVertical ? kNatToolSeparator : kNatToolSeparatorVert, 1, R);
}

// ---- buttons -------------------------------------------------------------------------

TRect TcxWinXPLookAndFeelPainter::AdjustGroupButtonDisplayRect(const TRect& R, Integer AButtonCount,
                                                               Integer AButtonIndex) {
  TRect result = TcxCustomLookAndFeelPainter::AdjustGroupButtonDisplayRect(R, AButtonCount, AButtonIndex);
  HTHEME theme = NatTheme(totButton);
  // Push buttons with see-through edges would leave gaps in a group, so the rect grows by a pixel
  // on all sides and neighbours overlap: {10, 0, 30, 20} becomes {9, -1, 31, 21}.
  // ButtonGroupBorderSizes takes the same pixel off its insets.
  if (theme && zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, kNatButtonPush, 1))
    result = TRect{result.Left - 1, result.Top - 1, result.Right + 1, result.Bottom + 1};
  return result;
}

// With a theme, the left content inset of the push button stands for all four sides. If the theme
// gives no content rect the border is 0, not the standard one.
Integer TcxWinXPLookAndFeelPainter::ButtonBorderSize(TcxButtonState AState) {
  TRect content;
  if (HTHEME theme = NatTheme(totButton))
    return NatContent100(theme, kNatButtonPush, kNatPushStates[AState], content) ? content.Left : 0;
  // The standard border of the state: a default button's frame is one pixel
  // wider, and the face must not cover it.
  return TcxStandardLookAndFeelPainter::ButtonBorderSize(AState);
}

TColor TcxWinXPLookAndFeelPainter::ButtonColor(TcxButtonState AState) {
  if (!NatTheme(totButton)) return TcxCustomLookAndFeelPainter::ButtonColor(AState);
  // The class being there does not mean that the colour is: a theme may define no fill colour for
  // the push button, so the base colour is passed along.
  return NatColorOf(totButton, kNatButtonPush, kNatPushStates[AState], kNatPropFillColor,
                    TcxCustomLookAndFeelPainter::ButtonColor(AState));
}

// Measured for state 1 whatever the button's real state, as none is passed in. The base painter's
// rect serves both for a missing class and for a failed query.
TRect TcxWinXPLookAndFeelPainter::ButtonFocusRect(TcxCanvas* ACanvas, TRect R) {
  HTHEME theme = NatTheme(totButton);
  RECT content{};
  if (theme && zqUxTheme::CallGetThemeBackgroundContentRect(theme, ACanvas->Handle(), kNatButtonPush, 1, NatRect(R),
                                                            &content) == S_OK)
    return TRect{content.Left, content.Top, content.Right, content.Bottom};
  return TcxCustomLookAndFeelPainter::ButtonFocusRect(ACanvas, R);
}

// The unnamed arguments have no effect: one set of insets serves for the whole group. Content {3,
// 3, 97, 97} gives 3 on all sides. With a partly transparent button this becomes 2, because
// AdjustGroupButtonDisplayRect lets the button reach one pixel beyond its own rect. When the
// content cannot be read, all four are zero.
TRect TcxWinXPLookAndFeelPainter::ButtonGroupBorderSizes(Integer, Integer) {
  TRect result{0, 0, 0, 0};
  HTHEME theme = NatTheme(totButton);
  TRect content;
  if (!NatContent100(theme, kNatButtonPush, 1, content)) return result;
  result = TRect{content.Left, content.Top, 100 - content.Right, 100 - content.Bottom};
  if (zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, kNatButtonPush, 1))
    result = TRect{result.Left - 1, result.Top - 1, result.Right - 1, result.Bottom - 1};
  return result;
}

// A text colour defined by the theme takes precedence; ADefaultColor is used only through the base
// painter's answer.
TColor TcxWinXPLookAndFeelPainter::ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) {
  if (!NatTheme(totButton)) return TcxCustomLookAndFeelPainter::ButtonSymbolColor(AState, ADefaultColor);
  return NatColorOf(totButton, kNatButtonPush, kNatPushStates[AState], kNatPropTextColor,
                    TcxCustomLookAndFeelPainter::ButtonSymbolColor(AState, ADefaultColor));
}

// The native look keeps a pressed caption in place, with the theme or without.
Integer TcxWinXPLookAndFeelPainter::ButtonTextOffset() { return 2; }

Integer TcxWinXPLookAndFeelPainter::ButtonTextShift() { return 0; }

// With a theme, the border flag, both colours and word wrap have no effect. Face and border come
// as one part, and the caption is a single centred line in the canvas's current font.
void TcxWinXPLookAndFeelPainter::DrawButton(TcxCanvas* ACanvas, TRect R, const String& ACaption, TcxButtonState AState,
                                            bool ADrawBorder, TColor AColor, TColor ATextColor, bool AWordWrap,
                                            bool AIsToolButton) {
  HTHEME theme = NatTheme(AIsToolButton ? totToolBar : totButton);
  if (!theme)
    return TcxCustomLookAndFeelPainter::DrawButton(ACanvas, R, ACaption, AState, ADrawBorder, AColor, ATextColor,
                                                   AWordWrap, AIsToolButton);
  const int part = AIsToolButton ? kNatToolButton : kNatButtonPush;
  NatBackground(theme, ACanvas->Handle(), part, kNatPushStates[AState], R);
  if (!ACaption.empty())
    zqUxTheme::CallDrawThemeText(theme, ACanvas->Handle(), part, kNatPushStates[AState], ACaption, -1,
                                 DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, NatRect(R));
}

// ---- expand buttons -------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  HTHEME theme = NatTheme(totTreeview);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawExpandButton(ACanvas, R, AExpanded, AColor);
  NatBackground(theme, ACanvas->Handle(), kNatTreeGlyph, AExpanded ? 2 : 1, R);
  // Keeps later painting from covering the glyph. The exclusion stays in force after the return,
  // so a caller that wants to paint over R has to restore the clip region itself.
  ACanvas->ExcludeClipRect(R);
}

bool TcxWinXPLookAndFeelPainter::DrawExpandButtonFirst() { return false; }

void TcxWinXPLookAndFeelPainter::DrawGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TcxButtonState AState) {
  HTHEME theme = NatTheme(totExplorerBar);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawGroupExpandButton(ACanvas, R, AExpanded, AState);
  // Default and disabled have no look of their own here and are drawn as normal.
  const int state = AState == cxbsHot ? 2 : AState == cxbsPressed ? 3 : 1;
  NatBackground(theme, ACanvas->Handle(), AExpanded ? kNatExplorerNormalGroupExpand : kNatExplorerNormalGroupCollapse,
                state, R);
}

// With a theme the small button is the same glyph as the normal one, which is why
// SmallExpandButtonSize then returns ExpandButtonSize.
void TcxWinXPLookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded, TColor,
                                                       TColor AColor) {
  if (!NatTheme(totTreeview))
    return TcxCustomLookAndFeelPainter::DrawSmallExpandButton(ACanvas, R, AExpanded, AColor, clDefault);
  DrawExpandButton(ACanvas, R, AExpanded, AColor);
}

// Only the width is reported, so the glyph is treated as square. If the theme has no size for it,
// the result is 0.
Integer TcxWinXPLookAndFeelPainter::ExpandButtonSize() {
  HTHEME theme = NatTheme(totTreeview);
  if (!theme) return TcxStandardLookAndFeelPainter::ExpandButtonSize();
  TSize size{0, 0};
  NatPartSize(theme, TNatScreenDC(), kNatTreeGlyph, 2, TS_TRUE, size);
  return size.cx;
}

Integer TcxWinXPLookAndFeelPainter::GroupExpandButtonSize() {
  HTHEME theme = NatTheme(totExplorerBar);
  if (!theme) return TcxCustomLookAndFeelPainter::GroupExpandButtonSize();
  TSize size{0, 0};
  NatPartSize(theme, TNatScreenDC(), kNatExplorerNormalGroupCollapse, 1, TS_TRUE, size);
  return size.cx;
}

Integer TcxWinXPLookAndFeelPainter::SmallExpandButtonSize() {
  if (!NatTheme(totTreeview)) return TcxCustomLookAndFeelPainter::SmallExpandButtonSize();
  return ExpandButtonSize();
}

bool TcxWinXPLookAndFeelPainter::IsButtonHotTrack() { return true; }

// Tests the shape of the button instead of its rect, so the corners outside a rounded button do
// not count as a hit. The region is built from R, so P must be in the same coordinates. A theme
// without a region gives false.
bool TcxWinXPLookAndFeelPainter::IsPointOverGroupExpandButton(const TRect& R, const TPoint& P) {
  HTHEME theme = NatTheme(totExplorerBar);
  if (!theme) return TcxCustomLookAndFeelPainter::IsPointOverGroupExpandButton(R, P);
  HRGN region = nullptr;
  if (zqUxTheme::CallGetThemeBackgroundRegion(theme, TNatScreenDC(), kNatExplorerNormalGroupCollapse, 2, NatRect(R),
                                              &region) != S_OK ||
      !region)
    return false;
  const bool inside = PtInRegion(region, P.X, P.Y);
  // The region created by the query belongs to this method, and without the delete one GDI object
  // would be lost per test.
  DeleteObject(region);
  return inside;
}

// ---- check boxes and radio buttons --------------------------------------------------

Integer TcxWinXPLookAndFeelPainter::CheckBorderSize() {
  // Zero because the themed box already contains its frame. DrawCheckBorder accordingly draws
  // nothing while the class is available, and the two have to stay in step.
  return NatTheme(totButton) ? 0 : TcxCustomLookAndFeelPainter::CheckBorderSize();
}

// Measured on state 5, which kNatCheckStates gives for a checked box in normal state.
TSize TcxWinXPLookAndFeelPainter::CheckButtonSize() {
  HTHEME theme = NatTheme(totButton);
  if (!theme) return TcxCustomLookAndFeelPainter::CheckButtonSize();
  TSize size{0, 0};
  NatPartSize(theme, TNatScreenDC(), kNatButtonCheck, 5, TS_TRUE, size);
  return size;
}

void TcxWinXPLookAndFeelPainter::DrawCheck(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                                           TColor AColor) {
  HTHEME theme = NatTheme(totButton);
  if (!theme) return TcxCustomLookAndFeelPainter::DrawCheck(ACanvas, R, AState, AChecked, AColor);
  NatBackground(theme, ACanvas->Handle(), kNatButtonCheck, kNatCheckStates[AChecked][AState], R);
}

void TcxWinXPLookAndFeelPainter::DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  if (!NatTheme(totButton)) TcxStandardLookAndFeelPainter::DrawCheckBorder(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AButtonState,
                                                 bool AChecked, bool, TColor, bool) {
  HTHEME theme = NatTheme(totButton);
  if (!theme) return;  // chosen only while the class is there
  // The caller gives only a corner, and the rect is built from the size that RadioButtonSize
  // reports, so layout and drawing agree.
  const TSize size = RadioButtonSize();
  NatBackground(theme, ACanvas->Handle(), kNatButtonRadio, kNatCheckStates[AChecked][AButtonState],
                TRect{X, Y, X + size.cx, Y + size.cy});
}

// Does not ask the base painter: without the button class the size is zero by zero, just as
// DrawRadioButton then draws nothing.
TSize TcxWinXPLookAndFeelPainter::RadioButtonSize() {
  TSize size{0, 0};
  if (HTHEME theme = NatTheme(totButton)) NatPartSize(theme, TNatScreenDC(), kNatButtonRadio, 1, TS_TRUE, size);
  return size;
}

// ---- headers --------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                            TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                            TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                            bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                            TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                                            bool AIsLast, bool AIsGroup) {
  // Neighbours, borders, the group flag and the background callback reach only the base painter; a
  // themed header is drawn without them.
  HTHEME theme = NatTheme(totHeader);
  if (!theme)
    return TcxCustomLookAndFeelPainter::DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState,
                                                   AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                                                   AFont, ATextColor, ABkColor, AOnDrawBackground, AIsLast, AIsGroup);
  const int state = kNatHeaderStates[AState];
  const Integer scheme = zqOffice11::GetColorScheme();
  // The last header gets the right-hand item only under colour schemes 1 and 2 and only in state
  // 1. Once it is hot or pressed it changes to the plain item, like the headers before it.
  const int part = AIsLast && state == 1 && (scheme == 1 || scheme == 2) ? kNatHeaderItemRight : kNatHeaderItem;
  NatBackground(theme, ACanvas->Handle(), part, state, ABounds);
  TRect text = ATextAreaBounds;
  // The caption moves one pixel right and down while pressed; the header's own bounds stay where
  // they are.
  if (AState == cxbsPressed) text = TRect{text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1};
  DrawThemedText(ACanvas, theme, ABkColor, ATextColor, AFont, AText, false, AShowEndEllipsis, AMultiLine,
                 AAlignmentVert, AAlignmentHorz, text, ABounds, state, part);
}

// Empty, since DrawHeader already shows the pressed look through the state number.
void TcxWinXPLookAndFeelPainter::DrawHeaderPressed(TcxCanvas*, const TRect&) {}

// The fill comes first because a themed item may be partly transparent and would let old pixels
// show. AIsLast is passed as false, so under a theme even the final section is drawn with the
// plain item.
void TcxWinXPLookAndFeelPainter::DrawHeaderControlSection(TcxCanvas* ACanvas, const TRect& ABounds,
                                                          const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                                                          TcxBorders ABorders, TcxButtonState AState,
                                                          TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                          bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                          TFont* AFont, TColor ATextColor, TColor ABkColor) {
  ACanvas->FillRect(ABounds, clBtnFace);
  DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
             AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, TcxDrawBackgroundEvent(), false, false);
}

void TcxWinXPLookAndFeelPainter::DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  DrawSortingArrow(ACanvas, R, AAscendingSorting, clBtnShadow, clBtnShadow);
}

TPoint TcxWinXPLookAndFeelPainter::SortingMarkSize() { return TPoint{7, 8}; }

Integer TcxWinXPLookAndFeelPainter::HeaderBorderSize() {
  HTHEME theme = NatTheme(totHeader);
  if (!theme) return TcxStandardLookAndFeelPainter::HeaderBorderSize();
  TRect content{0, 0, 0, 0};
  NatContent100(theme, kNatHeaderItem, 1, content);
  // The mean of the left and top insets in whole pixels, but at least 1: insets of 3 and 2 give 2,
  // and the zeros left by a failed query give 1. The section methods below build on this value.
  return std::max<Integer>(1, (content.Left + content.Top) / 2);
}

Integer TcxWinXPLookAndFeelPainter::HeaderControlSectionBorderSize(TcxButtonState) { return HeaderBorderSize(); }

TRect TcxWinXPLookAndFeelPainter::HeaderControlSectionContentBounds(const TRect& ABounds, TcxButtonState AState) {
  if (!NatTheme(totHeader)) return TcxCustomLookAndFeelPainter::HeaderControlSectionContentBounds(ABounds, AState);
  return NatShrink(ABounds, HeaderBorderSize());
}

bool TcxWinXPLookAndFeelPainter::IsHeaderHotTrack() { return true; }

// ---- footers --------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME theme = NatTheme(totEdit);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawFooterBorder(ACanvas, R);
  // BDR_RAISEDINNER is a single inner edge, which matches the one pixel that FooterBorderSize
  // reports for the same class.
  zqUxTheme::CallDrawThemeEdge(theme, ACanvas->Handle(), 0, 0, NatRect(R), BDR_RAISEDINNER, BF_RECT, nullptr);
}

Integer TcxWinXPLookAndFeelPainter::FooterBorderSize() {
  return NatTheme(totEdit) ? 1 : TcxStandardLookAndFeelPainter::FooterBorderSize();
}

void TcxWinXPLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText,
                                                TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The track of a track bar serves as the cell's background. The cell's border size and offset
  // therefore test the track bar class, while the border of the footer itself depends on the edit
  // class.
  HTHEME theme = NatTheme(totTrackBar);
  if (!theme)
    return TcxCustomLookAndFeelPainter::DrawFooterCell(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine,
                                                       AText, AFont, ATextColor, ABkColor, AOnDrawBackground);
  NatBackground(theme, ACanvas->Handle(), kNatTrackTrack, 1, ABounds);
  DrawThemedText(ACanvas, theme, ABkColor, ATextColor, AFont, AText, false, false, AMultiLine, AAlignmentVert,
                 AAlignmentHorz, FooterCellTextBounds(ABounds), ABounds, 1, kNatTrackTrack);
}

Integer TcxWinXPLookAndFeelPainter::FooterCellBorderSize() {
  HTHEME theme = NatTheme(totTrackBar);
  if (!theme) return TcxStandardLookAndFeelPainter::FooterCellBorderSize();
  // Zeroed first so that a failed query gives a border of 0 instead of an undefined value.
  TRect content{0, 0, 0, 0};
  NatContent100(theme, kNatTrackTrack, 1, content);
  return content.Left;
}

Integer TcxWinXPLookAndFeelPainter::FooterCellOffset() {
  return NatTheme(totTrackBar) ? 1 : TcxStandardLookAndFeelPainter::FooterCellOffset();
}

bool TcxWinXPLookAndFeelPainter::FooterDrawCellsFirst() { return false; }

// ---- filter buttons, small close button ------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawFilterCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  HTHEME theme = NatTheme(totWindow);
  if (!theme) return TcxCustomLookAndFeelPainter::DrawFilterCloseButton(ACanvas, R, AState);
  NatBackground(theme, ACanvas->Handle(), kNatWindowSmallClose, kNatItemStates[AState], R);
}

void TcxWinXPLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                          bool AIsFilterActive) {
  // The themed button looks the same whether or not a filter is active; the flag is handed only to
  // the standard painter.
  HTHEME theme = NatTheme(totComboBox);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawFilterDropDownButton(ACanvas, R, AState, AIsFilterActive);
  NatBackground(theme, ACanvas->Handle(), kNatComboDropDown, kNatItemStates[AState], R);
}

// Uses the same part and state as CheckButtonSize, so with the theme the two report equal sizes.
TPoint TcxWinXPLookAndFeelPainter::FilterActivateButtonSize() {
  HTHEME theme = NatTheme(totButton);
  if (!theme) return TcxCustomLookAndFeelPainter::FilterActivateButtonSize();
  TSize size{0, 0};
  NatPartSize(theme, TNatScreenDC(), kNatButtonCheck, 5, TS_TRUE, size);
  return TPoint{size.cx, size.cy};
}

TPoint TcxWinXPLookAndFeelPainter::FilterCloseButtonSize() {
  if (!NatTheme(totWindow)) return TcxCustomLookAndFeelPainter::FilterCloseButtonSize();
  const TSize size = SmallCloseButtonSize();
  // Four pixels are added in each direction, so a small close button of 13 x 13 gives 17 x 17.
  // DrawFilterCloseButton then passes the whole rect it gets to the theme.
  return TPoint{size.cx + 4, size.cy + 4};
}

// Returns zero by zero without the window class. FilterCloseButtonSize tests the class itself
// beforehand, so that it can use the base painter's size instead.
TSize TcxWinXPLookAndFeelPainter::SmallCloseButtonSize() {
  TSize size{0, 0};
  if (HTHEME theme = NatTheme(totWindow)) NatPartSize(theme, TNatScreenDC(), kNatWindowSmallClose, 1, TS_TRUE, size);
  return size;
}

// ---- layout view, tabs -----------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds,
                                                             TcxGroupBoxCaptionPosition APosition,
                                                             TcxButtonState AState) {
  // The border is drawn before the tab that goes inside it. The tab has neither text nor font, so
  // under the theme just its face is painted, and a position other than the top gives a vertical
  // tab.
  LayoutViewDrawRecordBorder(ACanvas, ABounds, AState, cxBordersAll);
  cxLookAndFeelPainters::DrawInsideFrame(ACanvas, ABounds, cxBordersAll, [&] {
    DrawTab(ACanvas, ABounds, cxBordersAll, String(), AState, APosition != cxgpTop, nullptr, clDefault, clDefault,
            false);
  });
}

void TcxWinXPLookAndFeelPainter::DrawTab(TcxCanvas* ACanvas, TRect R, TcxBorders ABorders, const String& AText,
                                         TcxButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor,
                                         TColor ABkColor, bool AShowPrefix) {
  HTHEME theme = NatTheme(totTab);
  if (!theme)
    return TcxCustomLookAndFeelPainter::DrawTab(ACanvas, R, ABorders, AText, AState, AVertical, AFont, ATextColor,
                                                ABkColor, AShowPrefix);
  // For a tab, cxbsPressed stands for the selected one, which is laid out and clipped differently
  // from the rest.
  const bool selected = AState == cxbsPressed;
  const int state = kNatItemStates[AState];
  // The tab laid out horizontally: a vertical one is drawn turned in a
  // bitmap whose left and right stand for R's top and bottom.
  const TRect clipBase = AVertical ? TRect{0, 0, R.Height(), R.Width()} : R;
  // drawn is where the part is laid out and clip is what may be painted. They start equal, and the
  // steps below move them apart to hide single edges.
  TRect drawn = clipBase, clip = clipBase;
  const bool openFirst = !ABorders.Contains(AVertical ? bTop : bLeft);
  const bool openLast = !ABorders.Contains(AVertical ? bBottom : bRight);
  // A side without a border is laid out two pixels beyond the clip, so the edge the theme draws
  // there is not seen.
  if (openFirst) drawn.Left -= 2;
  if (openLast) drawn.Right += 2;
  // The selected tab is laid out one pixel too long, which puts its lower edge outside the clip.
  // Other tabs lose the last row of the clip instead, so what the canvas already shows there stays
  // visible.
  if (selected)
    ++drawn.Bottom;
  else
    --clip.Bottom;
  if (AVertical) {
    // The canvas pixels are turned, the tab is drawn over them as a horizontal one, and the second
    // turn brings everything back. Both rects are in bitmap coordinates here, starting at 0.
    TNatTurnedArea area(ACanvas, R);
    area.Turn(raPlus90, true);
    NatBackground(theme, area.Bitmap.cxCanvas()->Handle(), kNatTabItem, state, drawn, &clip);
    area.Turn(raPlus90, true);
    area.CopyTo(ACanvas, R);
    // The drawn rect back in R's terms.
    drawn = TRect{R.Left + drawn.Top, R.Top + drawn.Left, R.Left + drawn.Bottom, R.Top + drawn.Right};
  } else {
    NatBackground(theme, ACanvas->Handle(), kNatTabItem, state, drawn, &clip);
  }
  // The text goes straight onto the canvas, as it would come out mirrored in the turned bitmap.
  // For a selected vertical tab with R {10, 20, 40, 100} and only bTop missing, drawn is {-2, 0,
  // 80, 31} in the bitmap and {10, 18, 41, 100} here. Taking off two pixels on the right gives a
  // text rect of {10, 18, 39, 100}.
  TRect text = drawn;
  if (selected) {
    if (AVertical)
      text.Right -= 2;
    else
      text.Bottom -= 2;
  }
  DrawThemedText(ACanvas, theme, ABkColor, ATextColor, AFont, AText, AShowPrefix, false, false, vaCenter, taCenter,
                 text, R, state, kNatTabItem);
}

void TcxWinXPLookAndFeelPainter::DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders,
                                               bool AVertical) {
  // Nothing is left to do with a theme, because the tab part brings its own edges and DrawTab
  // hides the ones that are not wanted.
  if (!NatTheme(totTab)) TcxStandardLookAndFeelPainter::DrawTabBorder(ACanvas, R, ABorder, ABorders, AVertical);
}

void TcxWinXPLookAndFeelPainter::DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) {
  HTHEME theme = NatTheme(totTab);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawTabsRoot(ACanvas, R, ABorders, AVertical);
  // Starts as R itself, so that after a failed query the insets count as zero and the pane just
  // grows by the fixed ten pixels.
  RECT c = NatRect(R);
  zqUxTheme::CallGetThemeBackgroundContentRect(theme, ACanvas->Handle(), kNatTabPane, 0, NatRect(R), &c);
  // The pane reaches beyond R on the far side, so only its near edge shows.
  TRect pane = R;
  if (AVertical) {
    pane.Bottom = R.Bottom + (R.Bottom - c.Bottom) - (c.Top - R.Top);
    pane.Right = R.Right + 10;
  } else {
    // Evens out the insets of the two ends. With R from 0 to 100 and content from 2 to 97, the
    // pane ends at 100 + 3 - 2 = 101; its content then ends at 98, two pixels inside R, as at the
    // near end. The vertical branch does the same from top to bottom.
    pane.Right = R.Right + (R.Right - c.Right) - (c.Left - R.Left);
    pane.Bottom = R.Bottom + 10;
  }
  NatBackground(theme, ACanvas->Handle(), kNatTabPane, 0, pane, &R);
}

// With the theme the answer is yes for both orientations, since DrawTab produces a vertical tab by
// turning a horizontal one.
bool TcxWinXPLookAndFeelPainter::IsDrawTabImplemented(bool AVertical) {
  return NatTheme(totTab) ? true : TcxCustomLookAndFeelPainter::IsDrawTabImplemented(AVertical);
}

bool TcxWinXPLookAndFeelPainter::IsTabHotTrack(bool AVertical) {
  return NatTheme(totTab) ? true : TcxCustomLookAndFeelPainter::IsTabHotTrack(AVertical);
}

Integer TcxWinXPLookAndFeelPainter::TabBorderSize(bool AVertical) {
  return NatTheme(totTab) ? 1 : TcxStandardLookAndFeelPainter::TabBorderSize(AVertical);
}

// ---- indicators, scroll bars, size grip ---------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                   TColor AColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Indicators are drawn by the flat painter and no theme class is asked for. The base painter
  // steps in when there is no manager or it has no flat painter to give.
  TcxLookAndFeelPaintersManager* m = cxLookAndFeelPainters::PaintersManager();
  if (TcxCustomLookAndFeelPainter* flat = m ? m->GetPainter(lfsFlat) : nullptr)
    flat->DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
  else
    TcxCustomLookAndFeelPainter::DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
}

Integer TcxWinXPLookAndFeelPainter::ScrollBarMinimalThumbSize(bool AVertical) {
  HTHEME theme = NatTheme(totScrollBar);
  if (!theme) return TcxCustomLookAndFeelPainter::ScrollBarMinimalThumbSize(AVertical);
  const int part = AVertical ? kNatScrollThumbVert : kNatScrollThumbHorz;
  TNatScreenDC dc;
  TSize size{0, 0};
  if (!NatPartSize(theme, dc, part, 1, TS_MIN, size))
    return TcxCustomLookAndFeelPainter::ScrollBarMinimalThumbSize(AVertical);  // never a zero thumb
  Integer result = AVertical ? size.cy : size.cx;
  // From major version 6 on, the content margins along the bar are added to the minimum: a minimum
  // of 8 with margins of 3 and 3 gives 14. If the margins cannot be read, the plain minimum is
  // kept.
  if (qvWm::SystemVersion().Major >= 6) {
    MARGINS margins{};
    if (zqUxTheme::CallGetThemeMargins(theme, dc, part, 1, kNatPropContentMargins, nullptr, &margins) == S_OK)
      result += AVertical ? margins.cyTopHeight + margins.cyBottomHeight : margins.cxLeftWidth + margins.cxRightWidth;
  }
  return result;
}

void TcxWinXPLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R,
                                                   TcxScrollBarPart APart, TcxButtonState AState) {
  // A page area can shrink to nothing when the thumb stands at an end of the bar. An empty or
  // reversed rect is skipped before either painter sees it.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  HTHEME theme = NatTheme(totScrollBar);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
  HDC dc = ACanvas->Handle();
  switch (APart) {
    // AState is passed on unmapped, because DrawArrow combines it with the direction itself.
    // Sending a scroll state number here would map it twice.
    case sbpLineUp: DrawArrow(ACanvas, R, AState, AHorizontal ? adLeft : adUp, false); break;
    case sbpLineDown: DrawArrow(ACanvas, R, AState, AHorizontal ? adRight : adDown, false); break;
    case sbpThumbnail: {
      const int state = NatScrollState(AState);
      NatBackground(theme, dc, AHorizontal ? kNatScrollThumbHorz : kNatScrollThumbVert, state, R);
      const int gripper = AHorizontal ? kNatScrollGripperHorz : kNatScrollGripperVert;
      TSize size{0, 0};
      // The gripper is a separate part laid over the thumb, so it has to come second. When the
      // theme cannot give its size it is drawn all the same.
      if (!NatPartSize(theme, dc, gripper, state, TS_TRUE, size) ||
          (AHorizontal ? R.Width() > size.cy : R.Height() > size.cx))
        NatBackground(theme, dc, gripper, state, R);
      break;
    }
    case sbpPageUp:
      // The two orientations run crosswise: page up takes the lower part in a horizontal bar but
      // the upper part in a vertical one, and page down takes the opposite in both.
      NatBackground(theme, dc, AHorizontal ? kNatScrollLowerHorz : kNatScrollUpperVert, NatScrollState(AState), R);
      break;
    case sbpPageDown:
      NatBackground(theme, dc, AHorizontal ? kNatScrollUpperHorz : kNatScrollLowerVert, NatScrollState(AState), R);
      break;
    default: break;
  }
}

TSize TcxWinXPLookAndFeelPainter::SizeGripSize() {
  TSize size{0, 0};
  if (HTHEME theme = NatTheme(totScrollBar)) NatPartSize(theme, TNatScreenDC(), kNatScrollSizeBox, 1, TS_TRUE, size);
  return size;
}

void TcxWinXPLookAndFeelPainter::DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect) {
  HTHEME theme = NatTheme(totScrollBar);
  if (!theme) return TcxCustomLookAndFeelPainter::DoDrawSizeGrip(ACanvas, ARect);
  NatBackground(theme, ACanvas->Handle(), kNatScrollSizeBox, 1, ARect);
}

// ---- scheduler and date navigator ------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                 TcxNeighbors ANeighbors, const TcxViewParams& AViewParams,
                                                 TcxHeaderArrows AArrows, Integer ASideWidth,
                                                 const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The text may use the whole of the bounds. A month without a neighbour on the right counts as
  // the last header, which lets DrawHeader choose the right-hand item.
  DrawHeader(ACanvas, ABounds, ABounds, ANeighbors, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, AText,
             AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground,
             !ANeighbors.Contains(nRight), false);
  // The arrows have to follow the header, whose background would otherwise cover them.
  DrawMonthHeaderArrows(ACanvas, ABounds, clWindowText, ASideWidth, AArrows);
}

void TcxWinXPLookAndFeelPainter::DrawSchedulerEventProgress(TcxCanvas* ACanvas, const TRect& ABounds,
                                                            const TRect& AProgress, const TcxViewParams& AViewParams,
                                                            bool ATransparent) {
  HTHEME theme = NatTheme(totProgress);
  if (!theme)
    return TcxCustomLookAndFeelPainter::DrawSchedulerEventProgress(ACanvas, ABounds, AProgress, AViewParams,
                                                                   ATransparent);
  // The bar goes first and the chunk on top, since the reverse order would hide the progress. The
  // view parameters and the transparent flag matter only to the base painter.
  NatBackground(theme, ACanvas->Handle(), kNatProgressBar, 0, ABounds);
  NatBackground(theme, ACanvas->Handle(), kNatProgressChunk, 0, AProgress);
}

// Three pixels on each side, the same with or without a theme.
TRect TcxWinXPLookAndFeelPainter::SchedulerEventProgressOffsets() { return TRect{3, 3, 3, 3}; }

void TcxWinXPLookAndFeelPainter::DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  HTHEME theme = NatTheme(totToolBar);
  if (!theme) return TcxCustomLookAndFeelPainter::DrawSchedulerNavigatorButton(ACanvas, R, AState);
  NatBackground(theme, ACanvas->Handle(), kNatToolButton, kNatNavigatorStates[AState], R);
}

void TcxWinXPLookAndFeelPainter::DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R,
                                                             const TcxViewParams& AViewParams, bool AIsHorizontal) {
  TColor border = clDefault;
  // Two classes are involved: the list view decides whether the themed form is used, and the combo
  // box supplies the line colour. If either fails, the standard painter draws the whole splitter.
  if (!NatTheme(totListView) || !cxLookAndFeelPainters::GetThemeColorOf(totComboBox, 1, 1, border, kNatPropBorderColor))
    return TcxStandardLookAndFeelPainter::DrawSchedulerSplitterBorder(ACanvas, R, AViewParams, AIsHorizontal);
  if (AIsHorizontal) {
    ACanvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, border);
    ACanvas->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, border);
    // The fill lies between the two lines and reaches one pixel past both ends. For R {0, 0, 100,
    // 5} the lines are rows 0 and 4, and the fill is {-1, 1, 101, 4}. The vertical branch swaps
    // the axes.
    R = TRect{R.Left - 1, R.Top + 1, R.Right + 1, R.Bottom - 1};
  } else {
    ACanvas->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, border);
    ACanvas->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, border);
    R = TRect{R.Left + 1, R.Top - 1, R.Right - 1, R.Bottom + 1};
  }
  ACanvas->FillRect(R, AViewParams);
}

void TcxWinXPLookAndFeelPainter::PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                                    TcxButtonState AState, bool AIsNextButton,
                                                                    const TRect& AArrowRect) {
  HTHEME theme = NatTheme(totTab);
  if (!theme)
    return TcxCustomLookAndFeelPainter::PaintSchedulerNavigationButtonFace(ACanvas, R, AState, AIsNextButton,
                                                                           AArrowRect);
  TNatTurnedArea area(ACanvas, R);
  // The next and the previous button are turned in opposite directions, so the same tab part faces
  // opposite ways. No flip is used, so the way back takes the opposite angle, unlike in DrawTab.
  area.Turn(AIsNextButton ? raMinus90 : raPlus90, false);
  // The client rect is read after the turn, so it fits the bitmap in its turned shape.
  NatBackground(theme, area.Bitmap.cxCanvas()->Handle(), kNatTabItem, kNatItemStates[AState], area.Bitmap.ClientRect());
  area.Turn(AIsNextButton ? raPlus90 : raMinus90, false);
  area.CopyTo(ACanvas, R);
  // AArrowRect is in canvas coordinates, and the copied face would cover an arrow drawn earlier,
  // so the arrow comes last and is not turned.
  DrawSchedulerNavigationButtonArrow(ACanvas, AArrowRect, AIsNextButton, ButtonSymbolColor(AState, clDefault));
}

void TcxWinXPLookAndFeelPainter::DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) {
  // Draws only while the header class is available. R is passed by reference but is left unchanged
  // in either case.
  if (HTHEME theme = NatTheme(totHeader)) NatBackground(theme, ACanvas->Handle(), kNatHeaderItemLeft, 1, R);
}

// ---- group box, panel, popup, hints --------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled,
                                                   TcxGroupBoxCaptionPosition ACaptionPosition, TcxBorders ABorders) {
  HTHEME theme = NatTheme(totButton);
  if (!theme) return TcxStandardLookAndFeelPainter::DrawGroupBoxFrame(ACanvas, R, AEnabled, ACaptionPosition, ABorders);
  // The caption position and the border set have an effect only in the standard painter; the theme
  // draws one complete frame, in state 2 when disabled.
  NatBackground(theme, ACanvas->Handle(), kNatButtonGroupBox, AEnabled ? 1 : 2, R);
}

TColor TcxWinXPLookAndFeelPainter::GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) {
  const TColor fallback = TcxCustomLookAndFeelPainter::GroupBoxTextColor(AEnabled, ACaptionPosition);
  // No separate class test is needed, because NatColorOf also returns the fallback when the class
  // is missing.
  return NatColorOf(totButton, kNatButtonGroupBox, AEnabled ? 1 : 2, kNatPropTextColor, fallback);
}

void TcxWinXPLookAndFeelPainter::DrawPanelBackground(TcxCanvas* ACanvas, TWinControl* AControl, TRect ABounds,
                                                     TColor AColorFrom, TColor) {
  // clDefault means that the panel has no colour of its own, so the parent's surface is painted in
  // its place. With a real colour the fill is plain, as the second colour is not used.
  if (AColorFrom == clDefault)
    cxGraphics::PaintParentUnderControl(AControl, ACanvas, ABounds, false);
  else
    ACanvas->FillRect(ABounds, AColorFrom);
}

void TcxWinXPLookAndFeelPainter::DrawEditPopupWindowBorder(TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle,
                                                           bool) {
  // The list box border is asked for only from system version 6 on. Earlier systems, and later
  // ones without the class, get a plain frame in clBtnText.
  HTHEME theme = qvWm::SystemVersion().Major >= 6 ? NatTheme(totListBox) : nullptr;
  if (theme)
    NatBackground(theme, ACanvas->Handle(), kNatListBoxBorder, 3, R);
  else
    ACanvas->FrameRect(R, clBtnText);
  // Both ways of drawing use up one pixel, as GetEditPopupWindowBorderWidth reports, and the
  // caller receives the inner rect through R.
  R = NatShrink(R, 1);
}

Integer TcxWinXPLookAndFeelPainter::GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle) { return 1; }
Integer TcxWinXPLookAndFeelPainter::GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle) { return 2; }

TColor TcxWinXPLookAndFeelPainter::GetHintBorderColor() {
  return NatTheme(totToolTip) ? TColor(clWindowFrame) : TcxCustomLookAndFeelPainter::GetHintBorderColor();
}

void TcxWinXPLookAndFeelPainter::DrawHintBackground(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  HTHEME theme = NatTheme(totToolTip);
  if (!theme) return TcxCustomLookAndFeelPainter::DrawHintBackground(ACanvas, ARect, AColor);
  // The negative amount lays the part out four pixels beyond ARect on each side, so an edge up to
  // that width falls outside and the hint shows the part's inside.
  NatBackground(theme, ACanvas->Handle(), kNatToolTipStandard, 1, NatShrink(ARect, -4));
}

// Description and title ask for the same theme colour, so they can differ only when their
// fallbacks from the base painter are used.
TColor TcxWinXPLookAndFeelPainter::ScreenTipGetDescriptionTextColor() {
  return NatColorOf(totToolTip, kNatToolTipStandard, 1, kNatPropTextColor,
                    TcxCustomLookAndFeelPainter::ScreenTipGetDescriptionTextColor());
}

TColor TcxWinXPLookAndFeelPainter::ScreenTipGetTitleTextColor() {
  return NatColorOf(totToolTip, kNatToolTipStandard, 1, kNatPropTextColor,
                    TcxCustomLookAndFeelPainter::ScreenTipGetTitleTextColor());
}

// ---- track bar, splitter ------------------------------------------------------------------

Integer TcxWinXPLookAndFeelPainter::TrackBarThumbPart(bool AHorizontal, TcxTrackBarTicksAlign ATicks) {
  // CorrectThumbRect and DrawTrackBarThumb both take the part from here, so the rect is measured
  // for the very part that is drawn. Tick alignments other than up and down share the default.
  switch (ATicks) {
    case tbtaUp: return AHorizontal ? 5 : 7;
    case tbtaDown: return AHorizontal ? 4 : 8;
    default: return AHorizontal ? 3 : 6;
  }
}

void TcxWinXPLookAndFeelPainter::CorrectThumbRect(TcxCanvas* ACanvas, TRect& ARect, bool AHorizontal,
                                                  TcxTrackBarTicksAlign ATicks) {
  HTHEME theme = NatTheme(totTrackBar);
  if (!theme) return TcxCustomLookAndFeelPainter::CorrectThumbRect(ACanvas, ARect, AHorizontal, ATicks);
  SIZE size{0, 0};
  // TS_DRAW asks for the size the part will have when drawn into ARect. If the query fails, the
  // rect stays as the caller passed it.
  if (zqUxTheme::CallGetThemePartSize(theme, ACanvas->Handle(), TrackBarThumbPart(AHorizontal, ATicks), 1,
                                      NatRect(ARect), TS_DRAW, &size) != S_OK)
    return;
  // Centres the part in the old rect with whole-pixel halves: a part of 11 x 21 in {0, 0, 20, 30}
  // has 9 pixels to spare each way, starts at 4, 4 and gives {4, 4, 15, 25}. A part larger than
  // the rect reaches beyond it.
  const Integer left = ARect.Left + (ARect.Width() - size.cx) / 2, top = ARect.Top + (ARect.Height() - size.cy) / 2;
  ARect = TRect{left, top, left + size.cx, top + size.cy};
}

void TcxWinXPLookAndFeelPainter::DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& ARect, const TRect& ASelection,
                                                   bool AShowSelection, bool AEnabled, bool AHorizontal,
                                                   TColor ATrackColor) {
  HTHEME theme = NatTheme(totTrackBar);
  if (!theme)
    return TcxCustomLookAndFeelPainter::DrawTrackBarTrack(ACanvas, ARect, ASelection, AShowSelection, AEnabled,
                                                          AHorizontal, ATrackColor);
  // The selection, the enabled flag and the track colour apply only to the base painter; the
  // themed track is drawn in state 1 throughout.
  NatBackground(theme, ACanvas->Handle(), AHorizontal ? kNatTrackTrack : kNatTrackTrackVert, 1, ARect);
}

void TcxWinXPLookAndFeelPainter::DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState,
                                                   bool AHorizontal, TcxTrackBarTicksAlign ATicks, TColor AThumbColor) {
  HTHEME theme = NatTheme(totTrackBar);
  if (!theme)
    return TcxCustomLookAndFeelPainter::DrawTrackBarThumb(ACanvas, ARect, AState, AHorizontal, ATicks, AThumbColor);
  NatBackground(theme, ACanvas->Handle(), TrackBarThumbPart(AHorizontal, ATicks), kNatThumbStates[AState], ARect);
}

// Paints nothing with or without a theme, so whatever is already behind the splitter stays
// visible.
void TcxWinXPLookAndFeelPainter::DrawSplitter(TcxCanvas*, const TRect&, bool, bool, bool) {}

// ---- unit routine ------------------------------------------------------------------------

bool cxLookAndFeelPainters::GetThemeColorOf(TzqThemedObjectType AType, Integer APart, Integer AState, TColor& AColor,
                                            Integer AProperty) {
  HTHEME theme = NatTheme(AType);
  if (!theme) return false;
  COLORREF color = 0;
  if (zqUxTheme::CallGetThemeColor(theme, APart, AState, AProperty, &color) != S_OK) return false;
  // Written only once the query has succeeded, so a false result leaves the caller's value alone.
  // NatColorOf and DefaultSchedulerBorderColor count on the result to choose their fallback.
  // COLORREF and TColor share the byte order, so a cast is enough.
  AColor = TColor(color);
  return true;
}
