/*
 * Gives painters a common set of default colours, sizes and drawing steps, and keeps the registry
 * that finds a painter by name or style. Many defaults are empty or return clDefault, while others
 * build on neighbouring methods: a header or footer cell draws its border, shrinks its bounds and
 * then draws its content. The registry owns its painters, keeps them sorted by name, and after a
 * change refreshes the root look and feel before it tells the listeners. Start-up creates the
 * registry before the standard painters are registered, and shutdown frees it last.
 */
#include "ui/skins/cxLookAndFeelPainters.h"

#include <algorithm>

#include "core/Strings.h"
#include "core/Units.h"
#include "platform/WinUser.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

QV_CLASS_IMPL(TcxCustomLookAndFeelPainter, TPersistent)

TColor TcxCustomLookAndFeelPainter::DateHeaderAccentTextColor() {
  // TColor keeps blue in its high byte, so 0xCC6600 is red 0x00, green 0x66 and blue 0xCC, a mid
  // blue. Systems below major version 6 get the highlight text colour. The version is read at each
  // call, so a changed version takes effect at once.
  return qvWm::SystemVersion().Major >= 6 ? TColor(0xCC6600) : clHighlightText;
}

TRect TcxCustomLookAndFeelPainter::FooterCellInnerBounds(const TRect& R) {
  // With a border of 1, {0, 0, 100, 20} becomes {1, 1, 99, 19}. The result isn't clamped, so a
  // cell narrower than two borders gives a rectangle whose right lies before its left.
  const Integer s = FooterCellBorderSize();
  return TRect{R.Left + s, R.Top + s, R.Right - s, R.Bottom - s};
}

TRect TcxCustomLookAndFeelPainter::FooterCellTextBounds(const TRect& R) {
  // Keeps 2 more pixels between the border and the text on each side: with a border of 1, {0, 0,
  // 100, 20} becomes {3, 3, 97, 17}. DrawFooterCellContent passes both rectangles on, the inner
  // one as the cell and this one as the text area.
  const TRect r = FooterCellInnerBounds(R);
  return TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
}

// Returns a strip ASize thick that runs the full length of R and is centred across it.
TRect TcxCustomLookAndFeelPainter::CenteredStripRect(const TRect& R, Integer ASize, bool AIsVertical) {
  if (AIsVertical) {
    // Both halvings drop the remainder. For R from 0 to 101 and ASize 5, start is 50 - 2 = 48 and
    // the strip covers 48 to 53. The far edge is start + ASize rather than a second division,
    // which keeps the thickness exact for odd sizes.
    const Integer start = (R.Left + R.Right) / 2 - ASize / 2;
    return TRect{start, R.Top, start + ASize, R.Bottom};
  }
  // The same arithmetic on the top and bottom edges. A strip thicker than R isn't cut: for R from
  // 0 to 10 and ASize 20 it runs from -5 to 15.
  const Integer start = (R.Top + R.Bottom) / 2 - ASize / 2;
  return TRect{R.Left, start, R.Right, start + ASize};
}

// False reports that nothing was filled in; the pointer is ignored, so the caller's data stays as
// it was.
bool TcxCustomLookAndFeelPainter::GetPainterData(void*) { return false; }

bool TcxCustomLookAndFeelPainter::GetPainterDetails(void*) { return false; }

bool TcxCustomLookAndFeelPainter::IsInternalPainter() { return false; }

// Register refuses a second painter with the same name, so at most one painter that keeps this
// empty name can be in the registry.
String TcxCustomLookAndFeelPainter::LookAndFeelName() { return String(); }

// The lookup by style compares this value, so a painter that keeps the default answers to
// lfsStandard.
TcxLookAndFeelStyle TcxCustomLookAndFeelPainter::LookAndFeelStyle() { return lfsStandard; }

bool TcxCustomLookAndFeelPainter::NeedRedrawOnResize() { return false; }

TColor TcxCustomLookAndFeelPainter::DefaultContentColor() { return clWindow; }

// Even and odd rows both take the plain content colour, so rows look uniform until one of the two
// is given its own colour.
TColor TcxCustomLookAndFeelPainter::DefaultContentEvenColor() { return DefaultContentColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultContentOddColor() { return DefaultContentColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultContentTextColor() { return clWindowText; }

TColor TcxCustomLookAndFeelPainter::DefaultEditorBackgroundColor(bool AIsDisabled) {
  // The flag reaches only two of the edit states, esckDisabled and esckNormal. Both go through the
  // Ex method, so a colour set there holds for this call too.
  return DefaultEditorBackgroundColorEx(AIsDisabled ? esckDisabled : esckNormal);
}

// clDefault means that the painter has no colour of its own here, and the caller must choose one.
// DefaultDateNavigatorContentColor shows the pattern: it tests for clDefault and falls back to the
// content colour.
TColor TcxCustomLookAndFeelPainter::DefaultEditorBackgroundColorEx(TcxEditStateColorKind) { return clDefault; }

TColor TcxCustomLookAndFeelPainter::DefaultEditorTextColor(bool AIsDisabled) {
  // Maps the flag in the same way as the background colour does, so text and background are picked
  // for the same state.
  return DefaultEditorTextColorEx(AIsDisabled ? esckDisabled : esckNormal);
}

TColor TcxCustomLookAndFeelPainter::DefaultEditorTextColorEx(TcxEditStateColorKind) { return clDefault; }

TColor TcxCustomLookAndFeelPainter::DefaultFilterBoxColor() { return clBtnShadow; }

TColor TcxCustomLookAndFeelPainter::DefaultFilterBoxTextColor() { return clBtnHighlight; }

TColor TcxCustomLookAndFeelPainter::DefaultFixedSeparatorColor() { return clBtnText; }

TColor TcxCustomLookAndFeelPainter::DefaultFooterColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultFooterTextColor() { return clBtnText; }

TColor TcxCustomLookAndFeelPainter::DefaultGridDetailsSiteColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultGridLineColor() { return clBtnShadow; }

TColor TcxCustomLookAndFeelPainter::DefaultGroupByBoxColor() { return clBtnShadow; }

// The box colours are swapped against the usual pair: text in the button face colour on a
// background in the button shadow colour. Change both together to keep the text readable.
TColor TcxCustomLookAndFeelPainter::DefaultGroupByBoxTextColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultGroupColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultGroupTextColor() { return clBtnText; }

TColor TcxCustomLookAndFeelPainter::DefaultHeaderBackgroundColor() { return clBtnShadow; }

TColor TcxCustomLookAndFeelPainter::DefaultHeaderBackgroundTextColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultHeaderColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultHeaderTextColor() { return clBtnText; }

// Pure blue, not red, because the high byte of a TColor is blue.
TColor TcxCustomLookAndFeelPainter::DefaultHyperlinkTextColor() { return TColor(0xFF0000); }

TColor TcxCustomLookAndFeelPainter::DefaultInactiveColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultInactiveTextColor() { return clBtnText; }

TColor TcxCustomLookAndFeelPainter::DefaultPreviewTextColor() { return TColor(0xFF0000); }

// Follows the grid lines, so separators between records match the lines between cells.
TColor TcxCustomLookAndFeelPainter::DefaultRecordSeparatorColor() { return DefaultGridLineColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultSizeGripAreaColor() { return clBtnFace; }

// Band lines follow the ordinary lines, which are black here (0).
TColor TcxCustomLookAndFeelPainter::DefaultVGridBandLineColor() { return DefaultVGridLineColor(); }

// Category rows share the header colour, but their text colour is clDefault, so the caller must
// pick a text colour that suits DefaultHeaderColor.
TColor TcxCustomLookAndFeelPainter::DefaultVGridCategoryColor() { return DefaultHeaderColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultVGridCategoryTextColor() { return clDefault; }

TColor TcxCustomLookAndFeelPainter::DefaultVGridHeaderColor() { return DefaultHeaderColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultVGridHeaderTextColor() { return DefaultHeaderTextColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultVGridLineColor() { return TColor(0); }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorContentColor() {
  // Asks for the colour of an enabled editor, so that the calendar matches edit boxes. With the
  // defaults here the answer is clDefault, and the result becomes DefaultContentColor, which is
  // clWindow.
  const TColor c = DefaultEditorBackgroundColor(false);
  return c == clDefault ? DefaultContentColor() : c;
}

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorHeaderColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorHeaderTextColor(bool AIsHighlight) {
  // The highlighted text depends on the system version through DateHeaderAccentTextColor; ordinary
  // text follows the headers.
  return AIsHighlight ? DateHeaderAccentTextColor() : DefaultHeaderTextColor();
}

// Only the low byte is set, which makes this pure red.
TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorHolydayTextColor() { return TColor(0x0000FF); }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorInactiveTextColor() { return clGrayText; }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorSelectionColor() { return clHighlight; }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorSelectionTextColor() { return clHighlightText; }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorSeparator1Color() { return clBtnShadow; }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorSeparator2Color() { return clWindow; }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorTextColor() { return clWindowText; }

// Half-strength red (0x80 in the low byte), while the text for the same day uses 0x800000, which
// is half-strength blue.
TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorTodayFrameColor() { return TColor(0x000080); }

TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorTodayTextColor() { return TColor(0x800000); }

TColor TcxCustomLookAndFeelPainter::DefaultSchedulerBackgroundColor() { return clWindow; }

TColor TcxCustomLookAndFeelPainter::DefaultSchedulerTextColor() { return clWindowText; }

TColor TcxCustomLookAndFeelPainter::DefaultSchedulerBorderColor() { return TColor(0x9D9DA1); }

TColor TcxCustomLookAndFeelPainter::DefaultSchedulerControlColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultSchedulerNavigatorColor() { return clBtnFace; }

// The ruler takes both its background and its text colour from the headers, so the pair stays
// consistent when the header colours change.
TColor TcxCustomLookAndFeelPainter::DefaultSchedulerTimeRulerColor() { return DefaultHeaderColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultSchedulerTimeRulerTextColor() { return DefaultHeaderTextColor(); }

// Red and green are 0xFF and blue is 0xD5, which gives a pale yellow.
TColor TcxCustomLookAndFeelPainter::DefaultSchedulerViewContentColor() { return TColor(0xD5FFFF); }

// Tied to the general selection text colour, so selected text in the views changes along with it.
TColor TcxCustomLookAndFeelPainter::DefaultSchedulerViewSelectedTextColor() { return DefaultSelectionTextColor(); }

TColor TcxCustomLookAndFeelPainter::DefaultSchedulerViewTextColor() { return clWindowText; }

TColor TcxCustomLookAndFeelPainter::DefaultSelectionColor() { return clHighlight; }

TColor TcxCustomLookAndFeelPainter::DefaultSelectionTextColor() { return clHighlightText; }

TColor TcxCustomLookAndFeelPainter::DefaultSeparatorColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultTabColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultTabTextColor() { return clBtnText; }

TColor TcxCustomLookAndFeelPainter::DefaultTabsBackgroundColor() { return clWindow; }

TColor TcxCustomLookAndFeelPainter::DefaultRootTabsBackgroundColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultTimeGridMajorScaleColor() { return TColor(0xFFFFFF); }

TColor TcxCustomLookAndFeelPainter::DefaultTimeGridMajorScaleTextColor() { return TColor(0); }

TColor TcxCustomLookAndFeelPainter::DefaultTimeGridMinorScaleColor() { return clBtnFace; }

TColor TcxCustomLookAndFeelPainter::DefaultTimeGridMinorScaleTextColor() { return clBtnText; }

TColor TcxCustomLookAndFeelPainter::DefaultTimeGridSelectionBarColor() { return TColor(0xFFFFFF); }

TColor TcxCustomLookAndFeelPainter::DefaultChartDiagramValueBorderColor() { return TColor(0); }

TColor TcxCustomLookAndFeelPainter::DefaultChartDiagramValueCaptionTextColor() { return TColor(0); }

TColor TcxCustomLookAndFeelPainter::DefaultChartHistogramAxisColor() { return TColor(0); }

TColor TcxCustomLookAndFeelPainter::DefaultChartHistogramGridLineColor() { return TColor(0xCFCFCF); }

TColor TcxCustomLookAndFeelPainter::DefaultChartHistogramPlotColor() { return TColor(0xFFFFFF); }

TColor TcxCustomLookAndFeelPainter::DefaultChartPieDiagramSeriesSiteBorderColor() { return clBtnShadow; }

// Read from the low byte up: red 0xA6, green 0xCA, blue 0xF0, a light blue. The caption text is
// dark blue (0x800000), chosen to contrast with it.
TColor TcxCustomLookAndFeelPainter::DefaultChartPieDiagramSeriesSiteCaptionColor() { return TColor(0xF0CAA6); }

TColor TcxCustomLookAndFeelPainter::DefaultChartPieDiagramSeriesSiteCaptionTextColor() { return TColor(0x800000); }

TColor TcxCustomLookAndFeelPainter::DefaultChartToolBoxDataLevelInfoBorderColor() { return clBtnShadow; }

TColor TcxCustomLookAndFeelPainter::DefaultChartToolBoxItemSeparatorColor() { return clBtnShadow; }

TColor TcxCustomLookAndFeelPainter::DefaultGridOptionsTreeViewCategoryColor(bool ASelected) {
  // Must be used with the matching text colour for the same ASelected value, because highlight
  // text is meant for the highlight background.
  return ASelected ? clHighlight : clBtnShadow;
}

TColor TcxCustomLookAndFeelPainter::DefaultGridOptionsTreeViewCategoryTextColor(bool ASelected) {
  return ASelected ? clHighlightText : clBtnText;
}

Integer TcxCustomLookAndFeelPainter::BorderSize() { return 0; }

// Falls back to the border width, so with the default border of 0 the separator takes no space
// either.
Integer TcxCustomLookAndFeelPainter::SeparatorSize() { return BorderSize(); }

void TcxCustomLookAndFeelPainter::DrawBorder(TcxCanvas*, TRect) {}

TRect TcxCustomLookAndFeelPainter::AdjustGroupButtonDisplayRect(const TRect& R, Integer, Integer) { return R; }

Integer TcxCustomLookAndFeelPainter::ButtonBorderSize(TcxButtonState) { return 0; }

TColor TcxCustomLookAndFeelPainter::ButtonColor(TcxButtonState) { return clBtnFace; }

TRect TcxCustomLookAndFeelPainter::ButtonFocusRect(TcxCanvas*, TRect R) {
  // Insets the focus frame by 4 on each side, unless nothing would be left. A button 8 wide would
  // give 4 to 4, so R itself comes back; one 9 wide gives 4 to 5 and keeps the inset. Either
  // direction running out is enough to drop the inset for both.
  TRect r{R.Left + 4, R.Top + 4, R.Right - 4, R.Bottom - 4};
  return r.Right <= r.Left || r.Bottom <= r.Top ? R : r;
}

TRect TcxCustomLookAndFeelPainter::ButtonGroupBorderSizes(Integer, Integer) {
  // Uses the border of the normal state for all four sides, whatever state the buttons are in, so
  // the group doesn't change size while a button is pressed. The two arguments have no effect.
  const Integer s = ButtonBorderSize(cxbsNormal);
  return TRect{s, s, s, s};
}

Integer TcxCustomLookAndFeelPainter::ButtonTextOffset() { return 0; }

Integer TcxCustomLookAndFeelPainter::ButtonTextShift() { return 0; }

TColor TcxCustomLookAndFeelPainter::ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) {
  // Tested first, so a disabled button shows its symbol in the shadow colour even when the caller
  // passed a colour of its own. In the other states clDefault is turned into clBtnText, and any
  // other colour is used as given.
  if (AState == cxbsDisabled) return clBtnShadow;
  return ADefaultColor == clDefault ? clBtnText : ADefaultColor;
}

TcxButtonState TcxCustomLookAndFeelPainter::ButtonSymbolState(TcxButtonState AState) { return AState; }

void TcxCustomLookAndFeelPainter::DrawButtonInGroup(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, Integer,
                                                    Integer, TColor) {
  // Draws an ordinary button without text. The two integers and the colour passed to this method
  // are dropped, so a look that shows a button's place in its group needs its own version.
  DrawButton(ACanvas, R, String(), AState, true, clDefault, clDefault, false, false);
}

void TcxCustomLookAndFeelPainter::DrawButtonBorder(TcxCanvas*, TRect, TcxButtonState) {}

void TcxCustomLookAndFeelPainter::DrawButtonGroupBorder(TcxCanvas*, TRect, bool, bool) {}

void TcxCustomLookAndFeelPainter::DrawExpandButton(TcxCanvas*, const TRect&, bool, TColor) {}

bool TcxCustomLookAndFeelPainter::DrawExpandButtonFirst() { return true; }

Integer TcxCustomLookAndFeelPainter::ExpandButtonSize() { return 0; }

Integer TcxCustomLookAndFeelPainter::GroupExpandButtonSize() { return 15; }

bool TcxCustomLookAndFeelPainter::IsButtonHotTrack() { return false; }

bool TcxCustomLookAndFeelPainter::IsPointOverGroupExpandButton(const TRect& R, const TPoint& P) {
  // Left and top edges count as inside, right and bottom don't. For {0, 0, 15, 15} the point (14,
  // 14) hits and (15, 15) misses, so buttons that touch never both claim a point.
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

Integer TcxCustomLookAndFeelPainter::SmallExpandButtonSize() { return 9; }

Integer TcxCustomLookAndFeelPainter::CheckBorderSize() { return 2; }

TColor TcxCustomLookAndFeelPainter::CheckButtonColor(TcxButtonState AState) {
  // The pressed and disabled states share the button face colour, which sets them apart from the
  // white-style window background of the other states. RadioButtonBodyColor applies the same rule,
  // so check boxes and radio buttons look alike.
  return AState == cxbsPressed || AState == cxbsDisabled ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainter::DrawCheckBorder(TcxCanvas*, TRect, TcxButtonState) {}

void TcxCustomLookAndFeelPainter::DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AChecked) {
  // Turns the flag into a check state and calls the overload that takes one. A third state can't
  // be expressed through this overload.
  DrawCheckButton(ACanvas, R, AState, AChecked ? cbsChecked : cbsUnchecked);
}

TColor TcxCustomLookAndFeelPainter::RadioButtonBodyColor(TcxButtonState AState) {
  return AState == cxbsPressed || AState == cxbsDisabled ? clBtnFace : clWindow;
}

Integer TcxCustomLookAndFeelPainter::LabelLineHeight() { return 2; }

void TcxCustomLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                             TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                             TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                             bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                             TColor ATextColor, TColor ABkColor,
                                             const TcxDrawBackgroundEvent& AOnDrawBackground, bool, bool) {
  // The border takes the full bounds, and the cell drawn next gets only what HeaderContentBounds
  // leaves, so the background doesn't cover the border.
  DrawHeaderBorder(ACanvas, ABounds, ANeighbors, ABorders);
  // The text area is passed as the caller gave it, not shrunk by the border, so callers must
  // already have allowed for the border there. The two flags at the end of the parameter list are
  // ignored.
  DrawTextCell(ACanvas, HeaderContentBounds(ABounds, ABorders), ATextAreaBounds, AState, AAlignmentHorz, AAlignmentVert,
               AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::DrawHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                               TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                               TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                               bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                               TFont* AFont, TColor ATextColor, TColor ABkColor,
                                               const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Passes false for both trailing flags. Here they make no difference, but a painter with its own
  // DrawHeader receives them.
  DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
             AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false, false);
}

void TcxCustomLookAndFeelPainter::DrawHeaderBorder(TcxCanvas*, const TRect&, TcxNeighbors, TcxBorders) {}

void TcxCustomLookAndFeelPainter::DrawHeaderControlSection(TcxCanvas* ACanvas, const TRect& ABounds,
                                                           const TRect& ATextAreaBounds, TcxNeighbors,
                                                           TcxBorders ABorders, TcxButtonState AState,
                                                           TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                           bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                           TFont* AFont, TColor ATextColor, TColor ABkColor) {
  // Border first, then the content inside it. Both steps use the same state, because the border
  // width can depend on it. The neighbours play no part.
  DrawHeaderControlSectionBorder(ACanvas, ABounds, ABorders, AState);
  // Only the outer bounds are shrunk here. The text area goes on unchanged, and
  // DrawHeaderControlSectionContent moves it for the pressed state.
  DrawHeaderControlSectionContent(ACanvas, HeaderControlSectionContentBounds(ABounds, AState), ATextAreaBounds, AState,
                                  AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont,
                                  ATextColor, ABkColor);
}

void TcxCustomLookAndFeelPainter::DrawHeaderControlSectionBorder(TcxCanvas*, const TRect&, TcxBorders, TcxButtonState) {
}

void TcxCustomLookAndFeelPainter::DrawHeaderControlSectionContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                                  const TRect& ATextAreaBounds, TcxButtonState AState,
                                                                  TAlignment AAlignmentHorz,
                                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                                  bool AShowEndEllipsis, const String& AText,
                                                                  TFont* AFont, TColor ATextColor, TColor ABkColor) {
  // The fill must come before the text, which it would otherwise cover. It ignores the state, so a
  // pressed section shows only by its border and by the shifted text.
  ACanvas->FillRect(ABounds, ABkColor);
  DrawHeaderControlSectionText(ACanvas, HeaderControlSectionTextAreaBounds(ATextAreaBounds, AState), AState,
                               AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor);
}

void TcxCustomLookAndFeelPainter::DrawSortingMark(TcxCanvas*, const TRect&, bool) {}

// All sides, whatever the neighbours. As a result HeaderBounds, which adds only the sides missing
// from this set, returns its input unchanged by default.
TcxBorders TcxCustomLookAndFeelPainter::HeaderBorders(TcxNeighbors) { return cxBordersAll; }

Integer TcxCustomLookAndFeelPainter::HeaderBorderSize() { return 0; }

TRect TcxCustomLookAndFeelPainter::HeaderBounds(const TRect& ABounds, TcxNeighbors ANeighbors, TcxBorders ABorders) {
  // Keeps the sides the caller asks for that HeaderBorders doesn't already give for these
  // neighbours; only these push the rectangle outward.
  const TcxBorders grow = ABorders - HeaderBorders(ANeighbors);
  const Integer s = HeaderBorderSize();
  TRect r = ABounds;
  // If only bRight is left in the set and the border is 2, {0, 0, 50, 20} grows to {0, 0, 52, 20}.
  // With a border size of 0 the rectangle stays as it is.
  if (grow.Contains(bLeft)) r.Left -= s;
  if (grow.Contains(bTop)) r.Top -= s;
  if (grow.Contains(bRight)) r.Right += s;
  if (grow.Contains(bBottom)) r.Bottom += s;
  return r;
}

TRect TcxCustomLookAndFeelPainter::HeaderContentBounds(const TRect& ABounds, TcxBorders ABorders) {
  // Works inward, where HeaderBounds works outward, and trims only the sides that really have a
  // border. With a border of 2 and just bLeft and bTop, {0, 0, 50, 20} becomes {2, 2, 50, 20}; the
  // other two sides give their space to the content.
  const Integer s = HeaderBorderSize();
  TRect r = ABounds;
  if (ABorders.Contains(bLeft)) r.Left += s;
  if (ABorders.Contains(bTop)) r.Top += s;
  if (ABorders.Contains(bRight)) r.Right -= s;
  if (ABorders.Contains(bBottom)) r.Bottom -= s;
  return r;
}

bool TcxCustomLookAndFeelPainter::HeaderDrawCellsFirst() { return true; }

Integer TcxCustomLookAndFeelPainter::HeaderHeight(Integer AFontHeight) {
  // Room for the text, a border above and below, and 4 spare pixels. A font height of 13 with a
  // border of 1 needs 13 + 2 + 4 = 19.
  return AFontHeight + 2 * HeaderBorderSize() + 4;
}

Integer TcxCustomLookAndFeelPainter::HeaderControlSectionBorderSize(TcxButtonState) { return 1; }

TRect TcxCustomLookAndFeelPainter::HeaderControlSectionTextAreaBounds(TRect ABounds, TcxButtonState AState) {
  // Moves the text one pixel right and down without changing its size, which gives the pressed
  // look. {4, 2, 60, 18} becomes {5, 3, 61, 19}. ABounds is a copy, so the caller's rectangle
  // isn't touched.
  if (AState == cxbsPressed) ABounds = TRect{ABounds.Left + 1, ABounds.Top + 1, ABounds.Right + 1, ABounds.Bottom + 1};
  return ABounds;
}

TRect TcxCustomLookAndFeelPainter::HeaderControlSectionContentBounds(const TRect& ABounds, TcxButtonState AState) {
  // The width is asked for with the state, so a look may use another border while pressed. With
  // the default of 1, {0, 0, 80, 20} becomes {1, 1, 79, 19}.
  const Integer s = HeaderControlSectionBorderSize(AState);
  return TRect{ABounds.Left + s, ABounds.Top + s, ABounds.Right - s, ABounds.Bottom - s};
}

Integer TcxCustomLookAndFeelPainter::HeaderWidth(TcxCanvas*, TcxBorders ABorders, const String& AText, TFont* AFont) {
  Integer result = cxGraphics::GetFontTextWidth(AFont, AText) + 4;
  if (ABorders.Contains(bLeft)) result += HeaderBorderSize();
  if (ABorders.Contains(bRight)) result -= HeaderBorderSize();
  return result;
}

bool TcxCustomLookAndFeelPainter::IsHeaderHotTrack() { return false; }

// The width reserved beside the text is fixed at 16, while the height follows the mark itself and
// is 0 until SortingMarkSize gives one.
TPoint TcxCustomLookAndFeelPainter::SortingMarkAreaSize() { return TPoint{16, SortingMarkSize().Y}; }

TPoint TcxCustomLookAndFeelPainter::SortingMarkSize() { return TPoint{0, 0}; }

void TcxCustomLookAndFeelPainter::DrawGroupByBox(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent,
                                                 TColor ABackgroundColor, TBitmap* ABackgroundBitmap) {
  // The argument order changes here: the bitmap goes ahead of the colour, and the transparency
  // flag comes last. DrawFilterPanel passes its arguments on in the same way.
  PaintBackgroundArea(ACanvas, ARect, ABackgroundBitmap, ABackgroundColor, ATransparent);
}

TColor TcxCustomLookAndFeelPainter::GridGroupRowStyleOffice11ContentColor(bool AHasData) {
  // Rows with data keep the window background; the others take the colour of the current scheme.
  // The scheme value is read at each call, so no copy here needs updating when the scheme changes.
  return AHasData ? clWindow : zqOffice11::SchemeGroupRowColor;
}

TColor TcxCustomLookAndFeelPainter::GridGroupRowStyleOffice11SeparatorColor() {
  return zqOffice11::SchemeGroupRowSeparatorColor;
}

TColor TcxCustomLookAndFeelPainter::GridGroupRowStyleOffice11TextColor() { return zqOffice11::SchemeGroupRowTextColor; }

// Grids follow the general header order, so changing HeaderDrawCellsFirst changes both.
bool TcxCustomLookAndFeelPainter::GridDrawHeaderCellsFirst() { return HeaderDrawCellsFirst(); }

// The headers area reuses the header background and its matching text colour, so the two must be
// used as a pair.
TColor TcxCustomLookAndFeelPainter::PivotGridHeadersAreaColor() { return DefaultHeaderBackgroundColor(); }

TColor TcxCustomLookAndFeelPainter::PivotGridHeadersAreaTextColor() { return DefaultHeaderBackgroundTextColor(); }

void TcxCustomLookAndFeelPainter::LayoutViewDrawItem(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                                     TcxBorders) {
  // Items are highlighted on cxbsPressed, whereas the record parts below use cxbsHot. The borders
  // argument isn't used, so the fill covers the whole of ABounds.
  ACanvas->FillRect(ABounds, AState == cxbsPressed ? DefaultSelectionColor() : DefaultGroupColor());
}

void TcxCustomLookAndFeelPainter::LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds,
                                                              TcxGroupBoxCaptionPosition, TcxButtonState AState) {
  // Drawn on all four sides, and the fill below leaves out the same four, so the two border sets
  // must agree.
  LayoutViewDrawRecordBorder(ACanvas, ABounds, AState, cxBordersAll);
  // The fill uses the full ABounds and would paint over the frame just drawn; the clipping in
  // DrawInsideFrame protects it. The lambda captures by reference, which works because it runs
  // before the call returns.
  cxLookAndFeelPainters::DrawInsideFrame(ACanvas, ABounds, cxBordersAll, [&] {
    ACanvas->FillRect(ABounds, AState == cxbsHot ? DefaultSelectionColor() : DefaultGroupColor());
  });
}

void TcxCustomLookAndFeelPainter::LayoutViewDrawRecordBorder(TcxCanvas* ACanvas, const TRect& ABounds,
                                                             TcxButtonState AState, TcxBorders ABorders) {
  // The width of 1 must match the width that DrawInsideFrame excludes. A thicker frame would be
  // partly painted over by the fill.
  ACanvas->FrameRect(ABounds, AState == cxbsHot ? DefaultSelectionColor() : clBtnShadow, 1, ABorders);
}

void TcxCustomLookAndFeelPainter::LayoutViewDrawRecordContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                              TcxGroupBoxCaptionPosition, TcxButtonState AState,
                                                              TcxBorders ABorders) {
  // The same ABorders goes to the border and to the clipping. On a side without a border nothing
  // is excluded, so the fill reaches the edge there and leaves no unpainted line, for instance
  // where a caption joins the content.
  LayoutViewDrawRecordBorder(ACanvas, ABounds, AState, ABorders);
  cxLookAndFeelPainters::DrawInsideFrame(ACanvas, ABounds, ABorders,
                                         [&] { ACanvas->FillRect(ABounds, DefaultGroupColor()); });
}

void TcxCustomLookAndFeelPainter::LayoutViewDrawRecordExpandButton(TcxCanvas* ACanvas, const TRect& ABounds,
                                                                   TcxButtonState AState, bool AExpanded) {
  // The callee takes the expanded flag before the state, the reverse of the order here.
  DrawGroupExpandButton(ACanvas, ABounds, AExpanded, AState);
}

TRect TcxCustomLookAndFeelPainter::LayoutViewGetPadding(TcxLayoutElement) { return TRect{0, 0, 0, 0}; }

TRect TcxCustomLookAndFeelPainter::LayoutViewGetSpacing(TcxLayoutElement) { return TRect{0, 0, 0, 0}; }

TcxBorders TcxCustomLookAndFeelPainter::FooterBorders() { return cxBordersAll; }

Integer TcxCustomLookAndFeelPainter::FooterBorderSize() { return 0; }

Integer TcxCustomLookAndFeelPainter::FooterCellBorderSize() { return 0; }

Integer TcxCustomLookAndFeelPainter::FooterCellOffset() { return 0; }

bool TcxCustomLookAndFeelPainter::FooterDrawCellsFirst() { return true; }

TColor TcxCustomLookAndFeelPainter::FooterSeparatorColor() { return clBtnShadow; }

Integer TcxCustomLookAndFeelPainter::FooterSeparatorSize() { return 1; }

void TcxCustomLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText,
                                                 TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                 const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The border gets the cell's full bounds. So does the content step, because it takes the border
  // off by itself; shrinking the bounds here would count the border twice.
  DrawFooterCellBorder(ACanvas, ABounds);
  DrawFooterCellContent(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine, AText, AFont, ATextColor,
                        ABkColor, AOnDrawBackground);
}

void TcxCustomLookAndFeelPainter::DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                        TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                        bool AMultiLine, const String& AText, TFont* AFont,
                                                        TColor ATextColor, TColor ABkColor,
                                                        const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Footer cells are drawn in the normal state and without an end ellipsis, so long text isn't
  // marked as cut. The inner bounds carry the background, and the text area lies 2 further in.
  DrawTextCell(ACanvas, FooterCellInnerBounds(ABounds), FooterCellTextBounds(ABounds), cxbsNormal, AAlignmentHorz,
               AAlignmentVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::DrawFooterBorder(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::DrawFooterCellBorder(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::DrawFilterActivateButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                           bool AChecked) {
  // The button that switches a filter on and off is drawn as a plain check box, so its look
  // follows the check button methods.
  DrawCheckButton(ACanvas, R, AState, AChecked);
}

void TcxCustomLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas*, TRect, TcxButtonState, bool) {}

void TcxCustomLookAndFeelPainter::DrawFilterPanel(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent,
                                                  TColor ABackgroundColor, TBitmap* ABackgroundBitmap) {
  PaintBackgroundArea(ACanvas, ARect, ABackgroundBitmap, ABackgroundColor, ATransparent);
}

TPoint TcxCustomLookAndFeelPainter::FilterActivateButtonSize() { return TPoint{13, 13}; }

TPoint TcxCustomLookAndFeelPainter::FilterCloseButtonSize() { return TPoint{16, 14}; }

TPoint TcxCustomLookAndFeelPainter::FilterDropDownButtonSize() { return TPoint{15, 0}; }

void TcxCustomLookAndFeelPainter::DrawWindowContent(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FillRect(ARect, clBtnFace);
}

Integer TcxCustomLookAndFeelPainter::GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle AStyle) {
  // Indexed directly by the style, with no range test. The table needs one entry for each enum
  // value in declaration order, so a new style needs a new width here and in the client edge table
  // below.
  static const Integer widths[] = {0, 1, 4, 2};
  return widths[AStyle];
}

Integer TcxCustomLookAndFeelPainter::GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle AStyle) {
  // Counts the inner edge separately from the outer border width. The same style value indexes
  // both tables: index 2 gives a border of 4 and an edge of 2.
  static const Integer widths[] = {0, 2, 2, 1};
  return widths[AStyle];
}

TcxPopupBorderStyle TcxCustomLookAndFeelPainter::PopupBorderStyle() { return pbsUltraFlat; }

TColor TcxCustomLookAndFeelPainter::GetHintBorderColor() { return clDefault; }

void TcxCustomLookAndFeelPainter::DrawHintBackground(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  // clDefault asks for the system tooltip background; any other colour is used as it is.
  ACanvas->FillRect(ARect, AColor == clDefault ? clInfoBk : AColor);
}

TColor TcxCustomLookAndFeelPainter::ScreenTipGetDescriptionTextColor() { return clDefault; }

TColor TcxCustomLookAndFeelPainter::ScreenTipGetTitleTextColor() { return clDefault; }

Integer TcxCustomLookAndFeelPainter::ScreenTipGetFooterLineSize() { return 3; }

void TcxCustomLookAndFeelPainter::DrawTab(TcxCanvas*, TRect, TcxBorders, const String&, TcxButtonState, bool, TFont*,
                                          TColor, TColor, bool) {}

void TcxCustomLookAndFeelPainter::DrawTabBorder(TcxCanvas*, TRect, TcxBorder, TcxBorders, bool) {}

void TcxCustomLookAndFeelPainter::DrawTabsRoot(TcxCanvas*, const TRect&, TcxBorders, bool) {}

bool TcxCustomLookAndFeelPainter::IsDrawTabImplemented(bool) { return false; }

bool TcxCustomLookAndFeelPainter::IsTabHotTrack(bool) { return false; }

Integer TcxCustomLookAndFeelPainter::TabBorderSize(bool) { return 0; }

void TcxCustomLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                    TColor AColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Draws an empty header as the background of the indicator. The borders are those of a header
  // with neighbours above and below, though DrawHeader itself is told of no neighbours. The text
  // is empty and the font null, so any DrawHeader used here must accept that pair.
  DrawHeader(ACanvas, R, R, TcxNeighbors(), HeaderBorders({nTop, nBottom}), cxbsNormal, taLeftJustify, vaTop, false,
             false, String(), nullptr, clDefault, AColor, AOnDrawBackground, false, false);
  // Comes after the header, whose background would otherwise cover the image.
  DrawIndicatorImage(ACanvas, R, AKind);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorItemEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                      TColor AColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Differs from DrawIndicatorItem in going through DrawHeaderEx and in asking for all four
  // borders rather than those that depend on neighbours.
  DrawHeaderEx(ACanvas, R, R, TcxNeighbors(), cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, String(),
               nullptr, clDefault, AColor, AOnDrawBackground);
  DrawIndicatorImage(ACanvas, R, AKind);
}

bool TcxCustomLookAndFeelPainter::IndicatorDrawItemsFirst() { return true; }

Integer TcxCustomLookAndFeelPainter::ScrollBarMinimalThumbSize(bool) { return 8; }

void TcxCustomLookAndFeelPainter::DrawScrollBarPart(TcxCanvas*, bool, TRect, TcxScrollBarPart, TcxButtonState) {}

TSize TcxCustomLookAndFeelPainter::SizeGripSize() {
  // The width of a vertical scroll bar by the height of a horizontal one, which is the size of the
  // corner where the two meet. Both are read from the system at each call, so a changed setting is
  // picked up.
  return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

TSize TcxCustomLookAndFeelPainter::SmallCloseButtonSize() { return TSize{14, 15}; }

void TcxCustomLookAndFeelPainter::DrawSmallCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  // Shares the drawing of the filter panel's close button, though the sizes differ: 14 by 15 here
  // and 16 by 14 there. That drawing must therefore follow R and not assume one size.
  DrawFilterCloseButton(ACanvas, R, AState);
}

// Follows the general border, which draws nothing by default, so the scheduler has no border until
// DrawBorder does something.
void TcxCustomLookAndFeelPainter::DrawSchedulerBorder(TcxCanvas* ACanvas, TRect R) { DrawBorder(ACanvas, R); }

void TcxCustomLookAndFeelPainter::DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  // The same plain, textless button as in DrawButtonInGroup, with both colours left at clDefault.
  DrawButton(ACanvas, R, String(), AState, true, clDefault, clDefault, false, false);
}

void TcxCustomLookAndFeelPainter::DrawSchedulerSplitterBorder(TcxCanvas*, TRect, const TcxViewParams&, bool) {}

TRect TcxCustomLookAndFeelPainter::SchedulerEventProgressOffsets() { return TRect{2, 2, 2, 2}; }

TColor TcxCustomLookAndFeelPainter::SchedulerNavigationButtonTextColor(bool, TcxButtonState AState,
                                                                       TColor ADefaultColor) {
  // Leaves out the flag, so buttons in both directions get the same colour and disabled ones the
  // shadow colour.
  return ButtonSymbolColor(AState, ADefaultColor);
}

void TcxCustomLookAndFeelPainter::SchedulerNavigationButtonSizes(bool AIsNextButton, TRect& ABorders, TSize& AArrowSize,
                                                                 bool& AHasTextArea) {
  // The rectangle holds margins, not a position. The two directions mirror each other: the next
  // button has 2 on the left and 0 on the right, the previous one 0 and 2, and both have 6 above
  // and below. All three outputs are set on each call, so callers needn't initialise them.
  ABorders = AIsNextButton ? TRect{2, 6, 0, 6} : TRect{0, 6, 2, 6};
  AArrowSize = TSize{7, 7};
  AHasTextArea = true;
}

Integer TcxCustomLookAndFeelPainter::ChartToolBoxDataLevelInfoBorderSize() { return 1; }

void TcxCustomLookAndFeelPainter::DrawEditorButton(TcxCanvas*, const TRect&, TcxEditBtnKind, TcxButtonState,
                                                   TcxEditBtnPosition) {}

Integer TcxCustomLookAndFeelPainter::EditButtonTextOffset() { return 0; }

TSize TcxCustomLookAndFeelPainter::EditButtonSize() { return TSize{0, 0}; }

TColor TcxCustomLookAndFeelPainter::EditButtonTextColor() { return clDefault; }

TColor TcxCustomLookAndFeelPainter::GetContainerBorderColor(bool) { return clBtnText; }

Integer TcxCustomLookAndFeelPainter::GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle) {
  // Seven widths indexed directly by the border style. The order must follow the enum, and a new
  // style needs an entry of its own.
  static const Integer widths[] = {0, 1, 2, 2, 2, 1, 1};
  return widths[ABorderStyle];
}

// Paints the header and then shrinks R in place, so the caller can go on to draw the text in what
// is left.
void TcxCustomLookAndFeelPainter::DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) {
  ACanvas->FillRect(R, DefaultDateNavigatorHeaderColor());
  // Without BF_ADJUST in the flags DrawEdge leaves R alone. The edge goes on after the fill, which
  // covers the same area.
  DrawEdge(ACanvas->Handle(), &R, BDR_RAISEDINNER, BF_RECT);
  // Takes off the single pixel of the raised edge: {0, 0, 140, 20} comes back as {1, 1, 139, 19}.
  // Callers that still need the outer bounds must keep a copy.
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

TSize TcxCustomLookAndFeelPainter::NavigatorGlyphSize() { return TSize{0, 0}; }

void TcxCustomLookAndFeelPainter::DrawProgressBarBorder(TcxCanvas*, TRect, bool) {}

void TcxCustomLookAndFeelPainter::DrawProgressBarChunk(TcxCanvas*, TRect, bool) {}

TRect TcxCustomLookAndFeelPainter::ProgressBarBorderSize(bool) { return TRect{0, 0, 0, 0}; }

// The plain call means the text over the unfilled part, so it gives clWindowText. Over the filled
// part the Ex method answers clDefault and leaves the choice to the caller.
TColor TcxCustomLookAndFeelPainter::ProgressBarTextColor() { return ProgressBarTextColorEx(false); }

TColor TcxCustomLookAndFeelPainter::ProgressBarTextColorEx(bool AIsFilledArea) {
  return AIsFilledArea ? clDefault : clWindowText;
}

void TcxCustomLookAndFeelPainter::DrawGroupBoxBackground(TcxCanvas*, TRect, TRect) {}

void TcxCustomLookAndFeelPainter::DrawGroupBoxCaption(TcxCanvas*, TRect, TcxGroupBoxCaptionPosition) {}

void TcxCustomLookAndFeelPainter::DrawGroupBoxContent(TcxCanvas*, TRect, TcxGroupBoxCaptionPosition, TcxBorders) {}

void TcxCustomLookAndFeelPainter::DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                           bool AExpanded, TcxRotationAngle ARotationAngle) {
  // Passes the rotation on unchanged, so a caption at the side of the box can turn its button.
  DrawExpandButtonEx(ACanvas, R, AState, AExpanded, ARotationAngle);
}

void TcxCustomLookAndFeelPainter::DrawGroupBoxFrame(TcxCanvas*, TRect, bool, TcxGroupBoxCaptionPosition, TcxBorders) {}

TRect TcxCustomLookAndFeelPainter::GroupBoxBorderSize(bool, TcxGroupBoxCaptionPosition) { return TRect{0, 0, 0, 0}; }

TColor TcxCustomLookAndFeelPainter::GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition) {
  // Disabled text takes the button shadow colour. The caption position makes no difference here,
  // which lets PanelTextColor pass a fixed one.
  return AEnabled ? clWindowText : clBtnShadow;
}

bool TcxCustomLookAndFeelPainter::IsGroupBoxTransparent(bool, TcxGroupBoxCaptionPosition) { return false; }

void TcxCustomLookAndFeelPainter::DrawPanelBackground(TcxCanvas* ACanvas, TWinControl*, TRect ABounds, TColor, TColor) {
  // A panel is drawn as a group box whose two rectangles are the same. The control and both
  // colours are ignored, so a look that wants them needs its own version.
  DrawGroupBoxBackground(ACanvas, ABounds, ABounds);
}

void TcxCustomLookAndFeelPainter::DrawPanelBorders(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::DrawPanelCaption(TcxCanvas* ACanvas, const TRect& ACaptionRect,
                                                   TcxGroupBoxCaptionPosition ACaptionPosition) {
  DrawGroupBoxCaption(ACanvas, ACaptionRect, ACaptionPosition);
}

void TcxCustomLookAndFeelPainter::DrawPanelContent(TcxCanvas* ACanvas, const TRect& ABorderRect, bool) {
  ACanvas->FillRect(ABorderRect, clBtnFace);
}

TRect TcxCustomLookAndFeelPainter::PanelBorderSize() { return TRect{0, 0, 0, 0}; }

// Panels borrow the text colour of an enabled group box; cxgpTop only fills the parameter.
TColor TcxCustomLookAndFeelPainter::PanelTextColor() { return GroupBoxTextColor(true, cxgpTop); }

void TcxCustomLookAndFeelPainter::DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& ARect, const TRect&, bool, bool,
                                                    bool, TColor ATrackColor) {
  // The fill comes first so that the outline, where a look draws one, stays visible on top. The
  // second rectangle and the three flags aren't used.
  ACanvas->FillRect(ARect, ATrackColor);
  DrawTrackBarTrackBounds(ACanvas, ARect);
}

void TcxCustomLookAndFeelPainter::DrawTrackBarTrackBounds(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::DrawTrackBarThumbBorderUpDown(TcxCanvas*, const TPointArray&, const TPointArray&,
                                                                const TPointArray&) {}

void TcxCustomLookAndFeelPainter::DrawTrackBarThumbBorderBoth(TcxCanvas*, const TRect&) {}

TSize TcxCustomLookAndFeelPainter::TrackBarThumbSize(bool) { return TSize{0, 0}; }

TColor TcxCustomLookAndFeelPainter::TrackBarTicksColor(bool) { return clDefault; }

Integer TcxCustomLookAndFeelPainter::TrackBarTrackSize() { return 0; }

TColor TcxCustomLookAndFeelPainter::GetSplitterInnerColor(bool) { return TColor(0xFFFFFF); }

TColor TcxCustomLookAndFeelPainter::GetSplitterOuterColor(bool) { return clBtnShadow; }

TSize TcxCustomLookAndFeelPainter::GetSplitterSize(bool AHorizontal) {
  // Width comes first: a horizontal splitter is 17 wide and 2 high, and a vertical one swaps the
  // two numbers.
  return AHorizontal ? TSize{17, 2} : TSize{2, 17};
}

TColor TcxCustomLookAndFeelPainter::LayoutControlEmptyAreaColor() { return clBtnFace; }

void TcxCustomLookAndFeelPainter::DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) {
  // Asks LayoutControlEmptyAreaColor for the colour, so that the background and the empty area
  // stay the same.
  ACanvas->FillRect(R, LayoutControlEmptyAreaColor());
}

TRect TcxCustomLookAndFeelPainter::PrintPreviewPageBordersWidth() { return TRect{2, 2, 4, 4}; }

void TcxCustomLookAndFeelPainter::DrawPrintPreviewBackground(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->FillRect(R, clBtnShadow);
}

TColor TcxCustomLookAndFeelPainter::CalcEditButtonTextColor(TcxCalcButtonKind AButtonKind) {
  // Groups the keys by colour. Blue is the high byte, so 0x000080 is dark red for back, cancel and
  // clear, 0x0000FF is bright red for memory and arithmetic, and 0x800000 is dark blue for root,
  // percent and reciprocal-style keys. Every kind not listed, including any added later, falls to
  // the default, bright blue.
  switch (AButtonKind) {
    case cbBack:
    case cbCancel:
    case cbClear: return TColor(0x000080);
    case cbMC:
    case cbMR:
    case cbMS:
    case cbMP:
    case cbDiv:
    case cbMul:
    case cbSub:
    case cbAdd:
    case cbEqual: return TColor(0x0000FF);
    case cbSqrt:
    case cbPercent:
    case cbRev: return TColor(0x800000);
    default: return TColor(0xFF0000);
  }
}

TColor TcxCustomLookAndFeelPainter::GetCustomizationFormListBackgroundColor() { return clBtnFace; }

// ---- registry -------------------------------------------------------------------

QV_CLASS_IMPL(TcxLookAndFeelPaintersManager, TObject)

namespace {

// Only a-z fold; other characters compare by code unit.
bool SameAsciiText(const String& A, const String& B) {
  // Also what makes the loop safe to index B with positions of A. Two empty strings count as
  // equal.
  if (A.size() != B.size()) return false;
  // Lower and upper case lie 32 apart in ASCII: 'a' is 97 and becomes 65, 'A'. An accented letter
  // isn't changed, so its two cases stay different names.
  auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  for (size_t i = 0; i < A.size(); ++i)
    if (up(A[i]) != up(B[i])) return false;
  return true;
}

// Owns the registry from unit start-up to shutdown; it is null before and after, and so is the
// result of PaintersManager.
std::unique_ptr<TcxLookAndFeelPaintersManager> gManager;

}  // namespace

TcxLookAndFeelPaintersManager::~TcxLookAndFeelPaintersManager() {
  // Neither clear sends a notification, so listeners don't hear PainterRemoved for painters freed
  // here. The listeners themselves aren't owned and are only forgotten.
  FListeners.clear();
  FPainters.clear();
}

// Takes ownership of APainter whether or not it succeeds. False means the painter was null or its
// name was taken; a refused painter has been deleted, so the caller mustn't touch it again. For
// the same reason the argument must be a new object, never one the registry already holds.
bool TcxLookAndFeelPaintersManager::Register(TcxCustomLookAndFeelPainter* APainter) {
  // Wrapped before any test, so the early return below frees the painter.
  std::unique_ptr<TcxCustomLookAndFeelPainter> owned(APainter);
  // The null test must stay first, because the name is read through the pointer. The name check
  // ignores ASCII case, so "flat" is refused when "Flat" is present.
  if (!APainter || GetPainter(APainter->LookAndFeelName())) return false;
  FPainters.push_back(std::move(owned));
  // Sorted again after each addition, so the list is in name order whatever the order of
  // registration. Sorting moves the owning pointers, not the painters, which keeps raw pointers
  // held elsewhere valid. A name mustn't change while its painter is registered, or the order
  // would no longer hold.
  std::stable_sort(FPainters.begin(), FPainters.end(), [](const auto& a, const auto& b) {
    return AnsiCompareStr(a->LookAndFeelName(), b->LookAndFeelName()) < 0;
  });
  // Sent only when the painter is in its place in the list, so a listener that looks it up finds
  // it. APainter is still valid here, since the list owns the object now.
  NotifyPainterAdded(APainter);
  return true;
}

// Removes the painter and frees it; false means that no painter has that name and that nobody was
// told.
bool TcxLookAndFeelPaintersManager::Unregister(const String& AName) {
  auto it = std::find_if(FPainters.begin(), FPainters.end(),
                         [&](const auto& p) { return SameAsciiText(p->LookAndFeelName(), AName); });
  if (it == FPainters.end()) return false;
  // Freed however the listeners take it.
  std::unique_ptr<TcxCustomLookAndFeelPainter> painter = std::move(*it);
  // Erased before the notification, so lookups made by the root refresh or by a listener no longer
  // find the painter. The object itself lives until this method returns, so listeners may still
  // read it but must let go of their pointers to it.
  FPainters.erase(it);
  NotifyPainterRemoved(painter.get());
  return true;
}

bool TcxLookAndFeelPaintersManager::GetPainter(TcxLookAndFeelStyle AStyle,
                                               TcxCustomLookAndFeelPainter*& APainter) const {
  // Sets APainter to null when nothing matches, so an earlier value in the caller's variable
  // doesn't survive a failed search.
  APainter = GetPainter(AStyle);
  return APainter != nullptr;
}

TcxCustomLookAndFeelPainter* TcxLookAndFeelPaintersManager::GetPainter(TcxLookAndFeelStyle AStyle) const {
  // Several painters may share a style, since only names must be unique. The first in name order
  // wins, so adding a painter whose name sorts earlier can change the answer. The result is still
  // owned by the registry.
  for (const auto& p : FPainters)
    if (p->LookAndFeelStyle() == AStyle) return p.get();
  return nullptr;
}

bool TcxLookAndFeelPaintersManager::GetPainter(const String& AName, TcxCustomLookAndFeelPainter*& APainter) const {
  // Like the lookup by style, this overwrites APainter with null on a miss.
  APainter = GetPainter(AName);
  return APainter != nullptr;
}

TcxCustomLookAndFeelPainter* TcxLookAndFeelPaintersManager::GetPainter(const String& AName) const {
  // Names are unique under this same comparison, so at most one painter can match.
  for (const auto& p : FPainters)
    if (SameAsciiText(p->LookAndFeelName(), AName)) return p.get();
  return nullptr;
}

void TcxLookAndFeelPaintersManager::AddListener(IcxLookAndFeelPainterListener* AListener) {
  // Adding a listener twice has no effect, so it is called once for each event and one removal is
  // enough. Only the pointer is kept: a listener must remove itself before it is destroyed.
  if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

void TcxLookAndFeelPaintersManager::RemoveListener(IcxLookAndFeelPainterListener* AListener) {
  // Does nothing for a listener that isn't in the list. The others keep their order.
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

void TcxLookAndFeelPaintersManager::NotifyPainterAdded(TcxCustomLookAndFeelPainter* APainter) {
  // The root comes before the listeners, so they see it already refreshed. It may be null, in
  // which case only the listeners are told.
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->Refresh();
  // Works on a copy, so a listener may add or remove listeners during its call without upsetting
  // the loop. In return, one removed during the pass is still called from the copy and must stay
  // alive until the pass ends, and one added is first called for the next event.
  const auto listeners = FListeners;
  // Runs from the last added to the first: listeners A, B, C are called as C, B, A. Counting down
  // from size to 1 keeps the unsigned index from wrapping when the list is empty.
  for (size_t i = listeners.size(); i > 0; --i) listeners[i - 1]->PainterAdded(APainter);
}

void TcxLookAndFeelPaintersManager::NotifyPainterRemoved(TcxCustomLookAndFeelPainter* APainter) {
  // Unregister has already taken the painter off the list, so the root can't pick it again while
  // it refreshes. The copy and the reverse order work as in NotifyPainterAdded.
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->Refresh();
  const auto listeners = FListeners;
  for (size_t i = listeners.size(); i > 0; --i) listeners[i - 1]->PainterRemoved(APainter);
}

// ---- unit -----------------------------------------------------------------------

namespace cxLookAndFeelPainters {

// Starts as null, so code that uses the hook must test it first.
bool (*ClassSupportsSkinHook)(TObject* AObject) = nullptr;

namespace {

// Resets the shared images before any other listener repaints with them.
class TSystemPaletteChangedNotifier : public TcxSystemPaletteChangedNotifier {
 public:
  TSystemPaletteChangedNotifier() : TcxSystemPaletteChangedNotifier(true) {}
  void FireChanged() override {
    // The list may be null, and then there is nothing to reset.
    if (TcxRadioButtonImageList* images = ExistingRadioButtonImages()) images->Reset();
  }
};

// Kept alive by the unit from start-up to shutdown, so that palette changes are handled for that
// whole time.
std::unique_ptr<TSystemPaletteChangedNotifier> gPrimaryNotifier;

}  // namespace

// The registry stays owned by this unit; callers mustn't delete it, and get null outside the
// unit's lifetime.
TcxLookAndFeelPaintersManager* PaintersManager() { return gManager.get(); }

// Runs ADraw with the one-pixel frame of R clipped away on the sides in ABorders, so a fill of the
// whole of R leaves a border drawn earlier intact.
void DrawInsideFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, const std::function<void()>& ADraw) {
  // Pairs with the restore at the end, which undoes the exclusion for later drawing. ADraw must
  // return normally, because the restore is a plain call that an exception would skip.
  ACanvas->SaveClipRegion();
  ACanvas->ExcludeFrameRect(R, 1, ABorders);
  ADraw();
  ACanvas->RestoreClipRegion();
}

void RegisterStandardPainters() {
  // The order of these calls doesn't matter, because Register sorts by name. The registry owns
  // each new painter from here on, and gManager must already exist.
  gManager->Register(new TcxFlatLookAndFeelPainter());
  gManager->Register(new TcxOffice11LookAndFeelPainter());
  gManager->Register(new TcxStandardLookAndFeelPainter());
  gManager->Register(new TcxUltraFlatLookAndFeelPainter());
  gManager->Register(new TcxWinXPLookAndFeelPainter());
}

void RegisterUnit() {
  // These two are registered ahead of this unit, because its painters rely on the colour scheme
  // and on the graphics helpers.
  zqOffice11::RegisterUnit();
  cxGraphics::RegisterUnit();
  ::RegisterUnit(
      u"cxLookAndFeelPainters",
      [] {
        // Must come before RegisterStandardPainters, which calls through gManager without testing
        // it.
        gManager = std::make_unique<TcxLookAndFeelPaintersManager>();
        gPrimaryNotifier = std::make_unique<TSystemPaletteChangedNotifier>();
        LoadIndicatorImages();
        CreateScrollBarPatternBitmaps();
        MeasureSystemCheckBox();
        // Comes last, so the images, patterns and check box measurements are in place before a
        // painter is announced and something repaints with it.
        RegisterStandardPainters();
      },
      [] {
        // The shared drawing resources go first and the registry goes last, which frees the
        // painters without telling any listener.
        FreeScrollBarPatternBitmaps();
        FreeIndicatorImages();
        FreeRadioButtonImages();
        gPrimaryNotifier.reset();
        gManager.reset();
      });
}

}  // namespace cxLookAndFeelPainters
