/*
 * Declares a tree of drawing classes, the registry that owns them and the image store behind the
 * radio buttons. A caller looks a painter up by style or by name and then works through the base
 * class, asking it for sizes and colours and handing it a canvas and rectangles to draw on. The
 * standard, flat and ultra-flat classes branch off that base, the Office-2003 class refines the
 * ultra-flat one and the themed class the standard one, so a method that a class leaves alone
 * behaves as in its parent. The painter classes declare no fields; shared state sits in the
 * registry and in the images of the namespace at the end. Both depend on the unit's start-up,
 * which therefore has to come before the first lookup.
 */
#pragma once
// The drawing vocabulary of the UI library: every piece of chrome (buttons,
// check boxes, headers, footers, scroll bars, tabs, group boxes, progress and
// track bars, splitters, size grips, popup borders, hints, scheduler and date
// navigator parts) is drawn, measured or coloured through these operations.
// Painters are stateless singletons owned by the registry; look-and-feels
// and controls hold them by reference.

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/Classes.h"
#include "core/Events.h"
#include "core/Sets.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/zqThemeManager.h"

// Forward declarations are enough because the painters take window controls and image lists by
// pointer only. Code that calls into either class has to include its definition itself.
class TWinControl;
class TCustomImageList;
// The struct has no definition here, which makes HIMAGELIST an opaque handle: it can be passed on
// and compared with null, while anything else goes through the common-controls calls.
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

enum TcxLookAndFeelStyle { lfsFlat, lfsStandard, lfsUltraFlat, lfsNative, lfsOffice11, lfsSkin };
// The first three looks have the same numbers as in TcxLookAndFeelStyle, but then the lists part:
// lfOffice11 is 3, whereas 3 among the styles is lfsNative and lfsOffice11 is 4. Convert between
// the two with a switch, since a cast would turn the Office look into the native one.
enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
enum TcxArrowDirection { adUp, adDown, adLeft, adRight };
// Values run from cxbsDefault at 0 to cxbsDisabled at 4. The fixed underlying type lets another
// header forward-declare the enumeration. cxbsDefault is a state of its own, so a switch over the
// states needs a case for it even where it is drawn like cxbsNormal.
enum TcxButtonState : int { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
// Unchecked and checked are 0 and 1 and so convert to bool as one would expect. cbsGrayed is 2 and
// converts to true as well, which loses the third state; keep the enumeration type wherever a
// grayed box can occur.
enum TcxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
enum TcxEditBtnKind {
  cxbkCloseBtn,
  cxbkComboBtn,
  cxbkEditorBtn,
  cxbkEllipsisBtn,
  cxbkSpinUpBtn,
  cxbkSpinDownBtn,
  cxbkSpinLeftBtn,
  cxbkSpinRightBtn
};
enum TcxEditBtnPosition { cxbpLeft, cxbpRight };
// The first two kinds line up with the plain AIsDisabled flag of the older colour calls, false
// being esckNormal (0) and true esckDisabled (1). Inactive and read-only editors cannot be
// expressed by that flag and need the calls that take this kind.
enum TcxEditStateColorKind { esckNormal, esckDisabled, esckInactive, esckReadOnly };
// The digit keys are consecutive, cbNum0 being 7 and cbNum9 being 16, so digit d is cbNum0 + d: 7
// + 5 = 12 is cbNum5. An entry put between them would break that sum. cbNone comes last at 27 and
// therefore equals the number of real buttons before it.
enum TcxCalcButtonKind {
  cbBack,
  cbCancel,
  cbClear,
  cbMC,
  cbMR,
  cbMS,
  cbMP,
  cbNum0,
  cbNum1,
  cbNum2,
  cbNum3,
  cbNum4,
  cbNum5,
  cbNum6,
  cbNum7,
  cbNum8,
  cbNum9,
  cbSign,
  cbDecimal,
  cbDiv,
  cbMul,
  cbSub,
  cbAdd,
  cbSqrt,
  cbPercent,
  cbRev,
  cbEqual,
  cbNone
};
// Shares the cbs prefix with TcxCheckBoxState. Both enumerations are unscoped, so their entries
// land in one scope and a name added here must not occur there.
enum TcxContainerBorderStyle { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };
enum TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
enum TcxGroupBoxCaptionPosition { cxgpTop, cxgpBottom, cxgpLeft, cxgpRight, cxgpCenter };
// Without initialisers the values are 0, 1, 2 and 3, so haBoth has exactly the bits of haLeft and
// haRight together (1 + 2 = 3). A new entry before haBoth would end that relation.
enum TcxHeaderArrows { haNone, haLeft, haRight, haBoth };
// ikNone is 0 and has no picture, so the zero-based position in the shared indicator image list is
// the kind less one: ikEdit is 2 and finds its glyph at 1, ikFilter is 6 and finds it at 5. Test
// for ikNone before subtracting, or the index becomes -1.
enum TcxIndicatorKind { ikNone, ikArrow, ikEdit, ikInsert, ikMultiDot, ikMultiArrow, ikFilter };
// Used as a set, because one cell can have neighbours on several sides at once; an empty set
// stands for a cell with none.
enum TcxNeighbor { nLeft, nTop, nRight, nBottom };
using TcxNeighbors = TSet<TcxNeighbor>;
// The values do not follow the layout of a bar: the thumb (3) stands after both line buttons (1
// and 2) and before both page areas (4 and 5). Do not compare them to learn which part comes
// first. There are no left and right entries; the up and down ones serve horizontal bars too, with
// the orientation passed separately.
enum TcxScrollBarPart : int { sbpNone, sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown };
// Names only up and down, although a vertical track has its ticks to the left or right. The value
// has a meaning only together with the AHorizontal flag that accompanies it in the thumb calls.
enum TcxTrackBarTicksAlign { tbtaUp, tbtaDown, tbtaBoth };
enum TcxLayoutElement { leGroup, leGroupWithoutBorders, leTabbedGroup, leRootGroup, leRootGroupWithoutBorders, leItem };

using TcxArrowPoints = TPoint[3];
// Paints a background itself; true when it did.
using TcxDrawBackgroundEvent = TClosure<bool(TcxCanvas* ACanvas, const TRect& ABounds)>;

// Neither this class nor the painters derived from it below have data members, so one object can
// serve many controls in turn. Whatever differs from control to control has to arrive as an
// argument; a field added to a painter would be shared by everything drawn with it.
class TcxCustomLookAndFeelPainter : public TPersistent {
  // The second macro argument repeats the direct base class. Both have to be changed together when
  // a painter is moved to another parent.
  QV_CLASS(TcxCustomLookAndFeelPainter, TPersistent)
 public:
  TcxCustomLookAndFeelPainter() = default;

  // Operations without a published name.
  virtual TColor DateHeaderAccentTextColor();
  // Takes bitmap, colour and transparency in that order, while DrawGroupByBox and DrawFilterPanel
  // take transparency, colour and bitmap. Reorder the three when forwarding from one of those to
  // this call.
  virtual void PaintBackgroundArea(TcxCanvas* ACanvas, const TRect& R, TBitmap* ABackgroundBitmap,
                                   TColor ABackgroundColor, bool ATransparent);
  // Here the arrow gets a rectangle and a colour but no direction, unlike DrawArrow, so it cannot
  // be used as a replacement for the directed calls.
  virtual void FillArrowTriangle(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // Has the parameters of DrawHeaderControlSection without neighbours and borders, followed by a
  // background callback and ASolidFill. ABounds is the whole cell and ATextAreaBounds the part for
  // the text. When the callback returns true the background is already painted, and a fill after
  // that would cover it. Of the built-in painters only Office11 replaces this step.
  virtual void DrawTextCell(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                            TcxButtonState AState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                            bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                            TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                            bool ASolidFill);
  // The ultra-flat painter replaces this and Office11 inherits that replacement, so a change there
  // shows in both looks.
  virtual void DrawFooterWithSeparator(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders);
  // Draws from ready-made rectangles: AArrowRect has to lie in the same coordinates as R.
  // Ultra-flat, Office11 and the themed painter each bring their own; standard and flat use the
  // one of this class.
  virtual void PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                  bool AIsNextButton, const TRect& AArrowRect);
  virtual TRect FooterCellInnerBounds(const TRect& R);
  virtual TRect FooterCellTextBounds(const TRect& R);
  virtual TRect CenteredStripRect(const TRect& R, Integer ASize, bool AIsVertical);

  // Identity.
  virtual bool GetPainterData(void* AData);
  virtual bool GetPainterDetails(void* ADetails);
  virtual bool IsInternalPainter();
  // The built-in painters each override this. The registry keeps its entries under names and folds
  // the ASCII letters, so a name that differs from another only in case, such as Abc and ABC,
  // counts as taken.
  virtual String LookAndFeelName();
  virtual TcxLookAndFeelStyle LookAndFeelStyle();
  // Answered separately by Office11 and by the themed painter. The standard, flat and ultra-flat
  // looks keep the answer of this class.
  virtual bool NeedRedrawOnResize();

  // Default colours.
  virtual TColor DefaultContentColor();
  // Each colour is its own virtual function and nothing is stored, so a painter changes a single
  // colour by overriding a single function, and a caller that asks again on each paint follows the
  // current answer. A caller that keeps a returned value has to refresh it itself.
  virtual TColor DefaultContentEvenColor();
  virtual TColor DefaultContentOddColor();
  virtual TColor DefaultContentTextColor();
  virtual TColor DefaultEditorBackgroundColor(bool AIsDisabled);
  // Covers the inactive and read-only states, which the call with a plain flag cannot tell apart
  // from the others. A painter that overrides one of the two calls should keep them in agreement
  // for the normal and the disabled editor.
  virtual TColor DefaultEditorBackgroundColorEx(TcxEditStateColorKind AKind);
  virtual TColor DefaultEditorTextColor(bool AIsDisabled);
  virtual TColor DefaultEditorTextColorEx(TcxEditStateColorKind AKind);
  virtual TColor DefaultFilterBoxColor();
  virtual TColor DefaultFilterBoxTextColor();
  virtual TColor DefaultFixedSeparatorColor();
  virtual TColor DefaultFooterColor();
  virtual TColor DefaultFooterTextColor();
  virtual TColor DefaultGridDetailsSiteColor();
  virtual TColor DefaultGridLineColor();
  virtual TColor DefaultGroupByBoxColor();
  virtual TColor DefaultGroupByBoxTextColor();
  virtual TColor DefaultGroupColor();
  virtual TColor DefaultGroupTextColor();
  virtual TColor DefaultHeaderBackgroundColor();
  virtual TColor DefaultHeaderBackgroundTextColor();
  virtual TColor DefaultHeaderColor();
  virtual TColor DefaultHeaderTextColor();
  virtual TColor DefaultHyperlinkTextColor();
  virtual TColor DefaultInactiveColor();
  virtual TColor DefaultInactiveTextColor();
  virtual TColor DefaultPreviewTextColor();
  virtual TColor DefaultRecordSeparatorColor();
  virtual TColor DefaultSizeGripAreaColor();
  virtual TColor DefaultVGridBandLineColor();
  virtual TColor DefaultVGridCategoryColor();
  virtual TColor DefaultVGridCategoryTextColor();
  virtual TColor DefaultVGridHeaderColor();
  virtual TColor DefaultVGridHeaderTextColor();
  virtual TColor DefaultVGridLineColor();
  virtual TColor DefaultDateNavigatorContentColor();
  virtual TColor DefaultDateNavigatorHeaderColor();
  virtual TColor DefaultDateNavigatorHeaderTextColor(bool AIsHighlight);
  virtual TColor DefaultDateNavigatorHolydayTextColor();
  virtual TColor DefaultDateNavigatorInactiveTextColor();
  virtual TColor DefaultDateNavigatorSelectionColor();
  virtual TColor DefaultDateNavigatorSelectionTextColor();
  virtual TColor DefaultDateNavigatorSeparator1Color();
  virtual TColor DefaultDateNavigatorSeparator2Color();
  virtual TColor DefaultDateNavigatorTextColor();
  virtual TColor DefaultDateNavigatorTodayFrameColor();
  virtual TColor DefaultDateNavigatorTodayTextColor();
  virtual TColor DefaultSchedulerBackgroundColor();
  virtual TColor DefaultSchedulerTextColor();
  virtual TColor DefaultSchedulerBorderColor();
  virtual TColor DefaultSchedulerControlColor();
  virtual TColor DefaultSchedulerNavigatorColor();
  virtual TColor DefaultSchedulerTimeRulerColor();
  virtual TColor DefaultSchedulerTimeRulerTextColor();
  virtual TColor DefaultSchedulerViewContentColor();
  virtual TColor DefaultSchedulerViewSelectedTextColor();
  virtual TColor DefaultSchedulerViewTextColor();
  virtual TColor DefaultSelectionColor();
  virtual TColor DefaultSelectionTextColor();
  virtual TColor DefaultSeparatorColor();
  virtual TColor DefaultTabColor();
  virtual TColor DefaultTabTextColor();
  virtual TColor DefaultTabsBackgroundColor();
  virtual TColor DefaultRootTabsBackgroundColor();
  virtual TColor DefaultTimeGridMajorScaleColor();
  virtual TColor DefaultTimeGridMajorScaleTextColor();
  virtual TColor DefaultTimeGridMinorScaleColor();
  virtual TColor DefaultTimeGridMinorScaleTextColor();
  virtual TColor DefaultTimeGridSelectionBarColor();
  virtual TColor DefaultChartDiagramValueBorderColor();
  virtual TColor DefaultChartDiagramValueCaptionTextColor();
  virtual TColor DefaultChartHistogramAxisColor();
  virtual TColor DefaultChartHistogramGridLineColor();
  virtual TColor DefaultChartHistogramPlotColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteBorderColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteCaptionColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteCaptionTextColor();
  virtual TColor DefaultChartToolBoxDataLevelInfoBorderColor();
  virtual TColor DefaultChartToolBoxItemSeparatorColor();
  virtual TColor DefaultGridOptionsTreeViewCategoryColor(bool ASelected);
  virtual TColor DefaultGridOptionsTreeViewCategoryTextColor(bool ASelected);

  // Arrows.
  virtual void DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection AArrowDirection, TColor AColor);
  // The two calls are told apart by their third argument: an arrow direction selects the plain
  // coloured arrow, a button state this one. The enumerations do not convert to each other, so a
  // mix-up fails to compile. Overriding just one in a derived class would hide the other from
  // callers using that class.
  virtual void DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowDirection AArrowDirection,
                         bool ADrawBorder);
  virtual void DrawArrowBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // R is a copy, so an implementation may shrink it for its own use without the caller noticing.
  // Parameters of type TRect without a reference work this way throughout, whereas TRect& ones
  // hand changes back.
  virtual void DrawScrollBarArrow(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                  TcxArrowDirection AArrowDirection);

  // Borders and separators.
  virtual Integer BorderSize();
  // The flat painter is the only built-in one with a separator size of its own. Ultra-flat,
  // Office11 and the themed painter change how a separator is drawn but keep the size from this
  // class, so their drawing has to fit it.
  virtual Integer SeparatorSize();
  // Belongs with BorderSize: callers reserve the room that BorderSize reports and this call fills
  // it. The two must be changed together. Office11 overrides only the drawing, which therefore has
  // to stay within the size reported by the ultra-flat painter.
  virtual void DrawBorder(TcxCanvas* ACanvas, TRect R);
  // Width and colour are arguments and are not derived from the style alone.
  // GetContainerBorderWidth and GetContainerBorderColor give the painter's own values for them.
  virtual void DrawContainerBorder(TcxCanvas* ACanvas, const TRect& R, TcxContainerBorderStyle AStyle, Integer AWidth,
                                   TColor AColor, TcxBorders ABorders);
  virtual void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical);

  // Buttons.
  virtual TRect AdjustGroupButtonDisplayRect(const TRect& R, Integer AButtonCount, Integer AButtonIndex);
  // The size depends on the state, so the content area of a button can differ between, say, normal
  // and pressed. Ask with the state that is about to be drawn and do not reuse an answer obtained
  // for another one.
  virtual Integer ButtonBorderSize(TcxButtonState AState);
  virtual TColor ButtonColor(TcxButtonState AState);
  virtual TRect ButtonFocusRect(TcxCanvas* ACanvas, TRect R);
  // Needs the count as well as the index, because an index alone can identify the first button of
  // a group but never the last. The result is a rectangle, which leaves room for a different
  // amount on each side.
  virtual TRect ButtonGroupBorderSizes(Integer AButtonCount, Integer AButtonIndex);
  virtual Integer ButtonTextOffset();
  virtual Integer ButtonTextShift();
  // ADefaultColor is the caller's own choice for the symbol. Passing it in lets a painter keep it
  // for some states and replace it for others without the caller having to know which.
  virtual TColor ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor);
  virtual TcxButtonState ButtonSymbolState(TcxButtonState AState);
  // The themed painter replaces this call as a whole. The other built-in ones leave it alone and
  // change smaller pieces such as the border and the offsets. AColor and ATextColor are neighbours
  // of the same type, as are AWordWrap and AIsToolButton, so a swapped pair compiles without a
  // warning.
  virtual void DrawButton(TcxCanvas* ACanvas, TRect R, const String& ACaption, TcxButtonState AState, bool ADrawBorder,
                          TColor AColor, TColor ATextColor, bool AWordWrap, bool AIsToolButton);
  virtual void DrawButtonInGroup(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, Integer AButtonCount,
                                 Integer AButtonIndex, TColor ABackgroundColor);
  // Keep the thickness drawn here equal to ButtonBorderSize for the same state. Office11 overrides
  // the drawing only and relies on the ultra-flat size, while the themed painter overrides the
  // size only and inherits the standard drawing.
  virtual void DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState);
  virtual void DrawButtonGroupBorder(TcxCanvas* ACanvas, TRect R, bool AInplace, bool ASelected);

  // Expand buttons.
  virtual void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
  virtual void DrawExpandButtonEx(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AExpanded,
                                  TcxRotationAngle ARotationAngle);
  // Answers a question about order and draws nothing. Where the button and its surroundings
  // overlap, whatever is painted later stays visible, so the caller has to ask before it starts
  // painting. Office11 and the themed painter give their own answers.
  virtual bool DrawExpandButtonFirst();
  virtual void DrawGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState);
  virtual void DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded, TColor ABorderColor, TColor AColor);
  virtual Integer ExpandButtonSize();
  virtual Integer GroupExpandButtonSize();
  virtual bool IsButtonHotTrack();
  // Expects the same R that was given to DrawGroupExpandButton, with P in the same coordinates;
  // otherwise the clickable area drifts away from the visible one. The themed painter overrides
  // drawing, size and hit test together, and a painter that reshapes the button should do
  // likewise.
  virtual bool IsPointOverGroupExpandButton(const TRect& R, const TPoint& P);
  virtual Integer SmallExpandButtonSize();

  // Check boxes and radio buttons.
  virtual Integer CheckBorderSize();
  virtual TColor CheckButtonColor(TcxButtonState AState);
  // The themed painter overrides this together with CheckBorderSize and the drawing of check and
  // border. These belong together, since a mark drawn for one box size does not fit another.
  virtual TSize CheckButtonSize();
  virtual void DrawCheck(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked, TColor AColor);
  virtual void DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState);
  virtual void DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AChecked);
  // An argument of type bool picks the two-state call and one of type TcxCheckBoxState picks this
  // one. An integer does not convert to the enumeration, so a literal 2 would go to the bool call
  // and come out as checked instead of grayed.
  virtual void DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, TcxCheckBoxState ACheckState);
  // Takes a corner position instead of a rectangle, so the room needed has to come from
  // RadioButtonSize beforehand. The three flags are of one type and easily swapped: checked, then
  // focused, then the colour, then designing.
  virtual void DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AButtonState, bool AChecked,
                               bool AFocused, TColor ABrushColor, bool AIsDesigning);
  virtual TColor RadioButtonBodyColor(TcxButtonState AState);
  virtual TSize RadioButtonSize();

  // Label lines.
  virtual void DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor AOuterColor, TColor AInnerColor,
                             bool AIsVertical);
  virtual Integer LabelLineHeight();

  // Headers, header-control sections and sorting marks.
  virtual void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                          TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                          TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                          bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                          const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast, bool AIsGroup);
  // The same as DrawHeader without AIsLast and AIsGroup. The looks hook in at different places:
  // ultra-flat overrides this call and Office11 overrides DrawHeader. Called on an Office11
  // painter, this one therefore enters the ultra-flat code.
  virtual void DrawHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                            TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                            TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                            bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                            TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground);
  // The border drawn here has to match HeaderBorderSize. Standard, flat, ultra-flat and Office11
  // override both; the themed painter overrides the size and inherits the standard drawing.
  virtual void DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders);
  virtual void DrawHeaderPressed(TcxCanvas* ACanvas, const TRect& ABounds);
  virtual void DrawHeaderControlSection(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                        TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                        TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                        bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                        TColor ABkColor);
  // Border, content and text of a section are separate calls with shrinking argument lists: the
  // content still gets the full bounds, the text only its own area. A painter can thus replace one
  // layer, as ultra-flat does for border and content, and keep the rest.
  virtual void DrawHeaderControlSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                              TcxButtonState AState);
  virtual void DrawHeaderControlSectionContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                               TcxButtonState AState, TAlignment AAlignmentHorz,
                                               TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                               const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor);
  virtual void DrawHeaderControlSectionText(TcxCanvas* ACanvas, const TRect& ATextAreaBounds, TcxButtonState AState,
                                            TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                            bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                            TColor ATextColor);
  virtual void DrawHeaderSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndentSize, TColor AColor,
                                   const TcxViewParams& AViewParams);
  virtual void DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting);
  // Turns the set of neighbours into the set of borders, the type that the header calls expect as
  // ABorders. Only ultra-flat and Office11 override it, so in the other built-in looks the answer
  // follows the rule of this class.
  virtual TcxBorders HeaderBorders(TcxNeighbors ANeighbors);
  virtual Integer HeaderBorderSize();
  virtual TRect HeaderBounds(const TRect& ABounds, TcxNeighbors ANeighbors, TcxBorders ABorders);
  virtual TRect HeaderContentBounds(const TRect& ABounds, TcxBorders ABorders);
  virtual bool HeaderDrawCellsFirst();
  // Needs just a font height and so works without a canvas. HeaderWidth has to measure a concrete
  // text and therefore asks for canvas, font and text as well.
  virtual Integer HeaderHeight(Integer AFontHeight);
  virtual Integer HeaderControlSectionBorderSize(TcxButtonState AState);
  virtual TRect HeaderControlSectionTextAreaBounds(TRect ABounds, TcxButtonState AState);
  virtual TRect HeaderControlSectionContentBounds(const TRect& ABounds, TcxButtonState AState);
  virtual Integer HeaderWidth(TcxCanvas* ACanvas, TcxBorders ABorders, const String& AText, TFont* AFont);
  virtual bool IsHeaderHotTrack();
  // The area is kept apart from the mark itself. The built-in painters override at most
  // SortingMarkSize, so a mark made larger there still has to fit the area reported here.
  virtual TPoint SortingMarkAreaSize();
  // Returned as a point, unlike CheckButtonSize and RadioButtonSize, which return a TSize. The
  // filter button sizes below follow the same habit.
  virtual TPoint SortingMarkSize();

  // Grid areas.
  virtual void DrawGroupByBox(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent, TColor ABackgroundColor,
                              TBitmap* ABackgroundBitmap);
  // These Office11 row colours belong to the base class, so the row style can be asked of
  // whichever painter is active and does not require the Office11 painter.
  virtual TColor GridGroupRowStyleOffice11ContentColor(bool AHasData);
  virtual TColor GridGroupRowStyleOffice11SeparatorColor();
  virtual TColor GridGroupRowStyleOffice11TextColor();
  virtual bool GridDrawHeaderCellsFirst();
  virtual TColor PivotGridHeadersAreaColor();
  virtual TColor PivotGridHeadersAreaTextColor();

  // Layout view.
  virtual void LayoutViewDrawItem(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState, TcxBorders ABorders);
  // Caption position comes before the state here, and so it does in LayoutViewDrawRecordContent,
  // where the borders follow last.
  virtual void LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds,
                                           TcxGroupBoxCaptionPosition APosition, TcxButtonState AState);
  virtual void LayoutViewDrawRecordBorder(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                          TcxBorders ABorders);
  virtual void LayoutViewDrawRecordContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                           TcxGroupBoxCaptionPosition ACaptionPosition, TcxButtonState AState,
                                           TcxBorders ABorders);
  virtual void LayoutViewDrawRecordExpandButton(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                                bool AExpanded);
  // The rectangle carries one amount for each side and is no area on the screen. The answer
  // depends on the element, so groups with and without borders have to be asked for separately.
  virtual TRect LayoutViewGetPadding(TcxLayoutElement AElement);
  virtual TRect LayoutViewGetSpacing(TcxLayoutElement AElement);

  // Footers.
  virtual TcxBorders FooterBorders();
  virtual Integer FooterBorderSize();
  virtual Integer FooterCellBorderSize();
  // Border size, cell border size and this offset form one set of measures: standard, flat,
  // ultra-flat and the themed painter override all three, and Office11 takes them from ultra-flat.
  // Changing one alone shifts the cells against the frame that is drawn for them.
  virtual Integer FooterCellOffset();
  virtual bool FooterDrawCellsFirst();
  // Overridden by Office11 alone, while no built-in painter changes the separator size. The looks
  // thus differ in the colour of the line and share its thickness.
  virtual TColor FooterSeparatorColor();
  virtual Integer FooterSeparatorSize();
  // Unlike the header calls this one has no ellipsis flag, so a caller cannot ask for it here. The
  // background callback follows the common rule: a result of true means that the background is
  // done.
  virtual void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                              TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                              TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground);
  virtual void DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                     TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText,
                                     TFont* AFont, TColor ATextColor, TColor ABkColor,
                                     const TcxDrawBackgroundEvent& AOnDrawBackground);
  virtual void DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawFooterContent(TcxCanvas* ACanvas, const TRect& ARect, const TcxViewParams& AViewParams);
  virtual void DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R);

  // Filter panel and buttons.
  virtual void DrawFilterActivateButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AChecked);
  virtual void DrawFilterCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState);
  virtual void DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AIsFilterActive);
  virtual void DrawFilterPanel(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent, TColor ABackgroundColor,
                               TBitmap* ABackgroundBitmap);
  virtual TPoint FilterActivateButtonSize();
  virtual TPoint FilterCloseButtonSize();
  virtual TPoint FilterDropDownButtonSize();

  // Popup windows, hints and screen tips.
  virtual void DrawEditPopupWindowBorder(TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle ABorderStyle,
                                         bool AClientEdge);
  virtual void DrawWindowContent(TcxCanvas* ACanvas, const TRect& ARect);
  // Measured apart from the client edge, because the drawing call treats that edge as optional
  // through its AClientEdge flag. Both widths depend on the style and must be asked with the style
  // that is drawn.
  virtual Integer GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle AStyle);
  virtual Integer GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle AStyle);
  virtual TcxPopupBorderStyle PopupBorderStyle();
  virtual TColor GetHintBorderColor();
  virtual void DrawHintBackground(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor);
  virtual TColor ScreenTipGetDescriptionTextColor();
  virtual TColor ScreenTipGetTitleTextColor();
  virtual Integer ScreenTipGetFooterLineSize();
  virtual void ScreenTipDrawBackground(TcxCanvas* ACanvas, TRect ARect);
  virtual void ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect);

  // Tabs.
  virtual void DrawTab(TcxCanvas* ACanvas, TRect R, TcxBorders ABorders, const String& AText, TcxButtonState AState,
                       bool AVertical, TFont* AFont, TColor ATextColor, TColor ABkColor, bool AShowPrefix);
  // ABorder is the single side to draw now and ABorders the whole set that the tab has, so drawing
  // a complete tab takes one call for each side. The full set tells the painter which sides meet
  // at a corner.
  virtual void DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders, bool AVertical);
  virtual void DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical);
  // Ask this before DrawTab, with the same orientation that will be passed to it, as the answer
  // may differ between horizontal and vertical tabs. The themed painter is the only built-in one
  // to override both; the others supply borders and root line instead.
  virtual bool IsDrawTabImplemented(bool AVertical);
  virtual bool IsTabHotTrack(bool AVertical);
  virtual Integer TabBorderSize(bool AVertical);

  // Indicators.
  virtual void DrawIndicatorCustomizationMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // AKind can be ikNone, for which there is no glyph. The other kinds are one ahead of their
  // position in the shared image list.
  virtual void DrawIndicatorImage(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind);
  virtual void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                                 const TcxDrawBackgroundEvent& AOnDrawBackground);
  virtual void DrawIndicatorItemEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                                   const TcxDrawBackgroundEvent& AOnDrawBackground);
  virtual bool IndicatorDrawItemsFirst();

  // Scroll bars.
  virtual Integer ScrollBarMinimalThumbSize(bool AVertical);
  // Mind the flag: drawing takes AHorizontal, but ScrollBarMinimalThumbSize takes AVertical. For a
  // horizontal bar the size is asked with false and the drawing done with true.
  virtual void DrawScrollBarBackground(TcxCanvas* ACanvas, const TRect& R, bool AHorizontal);
  virtual void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                                 TcxButtonState AState);

  // Size grip and small close button.
  virtual TSize SizeGripSize();
  virtual void DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect);
  // The outer call knows the corner and the background colour; DoDrawSizeGrip receives neither and
  // draws only the grip. Office11 and the themed painter override that inner step, so whatever
  // depends on the corner has to be settled here.
  virtual void DrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect, TColor ABackgroundColor, TzqCorner ACorner);
  virtual TSize SmallCloseButtonSize();
  virtual void DrawSmallCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState);

  // Scheduler and chart.
  virtual void CalculateSchedulerNavigationButtonRects(bool AIsNextButton, bool ACollapsed, TSize APrevButtonTextSize,
                                                       TSize ANextButtonTextSize, TRect& ABounds, TRect& ATextRect,
                                                       TRect& AArrowRect);
  // ASideWidth is the width at each end that belongs to the arrows, and AArrows says which of them
  // are present. Standard, Office11 and the themed painter have their own month header; flat and
  // ultra-flat use the one of this class.
  virtual void DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxNeighbors ANeighbors,
                               const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer ASideWidth,
                               const TcxDrawBackgroundEvent& AOnDrawBackground);
  virtual void DrawSchedulerBorder(TcxCanvas* ACanvas, TRect R);
  virtual void DrawSchedulerEventProgress(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgress,
                                          const TcxViewParams& AViewParams, bool ATransparent);
  // Takes the rectangles for button, text and arrow ready-made, matching the three that
  // CalculateSchedulerNavigationButtonRects returns through its references. Run the calculation
  // first and pass the results on unchanged, for the same AIsNextButton.
  virtual void DrawSchedulerNavigationButton(TcxCanvas* ACanvas, const TRect& ARect, bool AIsNextButton,
                                             TcxButtonState AState, const String& AText, const TRect& ATextRect,
                                             const TRect& AArrowRect);
  virtual void DrawSchedulerNavigationButtonArrow(TcxCanvas* ACanvas, const TRect& ARect, bool AIsNextButton,
                                                  TColor AColor);
  virtual void DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState);
  virtual void DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R, const TcxViewParams& AViewParams,
                                           bool AIsHorizontal);
  virtual TRect SchedulerEventProgressOffsets();
  virtual TColor SchedulerNavigationButtonTextColor(bool AIsNextButton, TcxButtonState AState, TColor ADefaultColor);
  // The results come back through the three reference arguments. When AHasTextArea is false there
  // is no place for a text, so it has to be read before the text is measured or drawn.
  virtual void SchedulerNavigationButtonSizes(bool AIsNextButton, TRect& ABorders, TSize& AArrowSize,
                                              bool& AHasTextArea);
  virtual Integer ChartToolBoxDataLevelInfoBorderSize();

  // Clock.
  virtual void DrawClock(TcxCanvas* ACanvas, const TRect& ARect, TDateTime ADateTime, TColor ABackgroundColor);

  // Editor buttons and container borders.
  virtual void DrawEditorButton(TcxCanvas* ACanvas, const TRect& ARect, TcxEditBtnKind AButtonKind,
                                TcxButtonState AState, TcxEditBtnPosition APosition);
  virtual Integer EditButtonTextOffset();
  virtual TSize EditButtonSize();
  virtual TColor EditButtonTextColor();
  virtual TColor GetContainerBorderColor(bool AIsHighlightBorder);
  virtual Integer GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle);

  // Date navigator header and navigator glyphs.
  virtual void DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R);
  // Two different indices: AImageIndex belongs to the image list and AButtonIndex to the
  // navigator. They need not be equal, so neither may stand in for the other.
  virtual void DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* AImageList, Integer AImageIndex,
                                  Integer AButtonIndex, const TRect& AGlyphRect, bool AEnabled, bool AUserGlyphs);
  virtual TSize NavigatorGlyphSize();

  // Progress bar.
  virtual void DrawProgressBarBorder(TcxCanvas* ACanvas, TRect ARect, bool AVertical);
  virtual void DrawProgressBarChunk(TcxCanvas* ACanvas, TRect ARect, bool AVertical);
  // Gets the rectangle of the whole bar and that of the filled chunk, because the text can lie
  // across the edge between them and need a different colour on each side. ProgressBarTextColorEx
  // answers for the filled or the empty part.
  virtual void DrawProgressBarText(TcxCanvas* ACanvas, bool AVertical, bool ASolid, const String& AText,
                                   const TRect& ATextRect, const TRect& AProgressBarRect,
                                   const TRect& AProgressChunkRect, TColor ATextColor);
  virtual TRect ProgressBarBorderSize(bool AVertical);
  virtual TColor ProgressBarTextColor();
  virtual TColor ProgressBarTextColorEx(bool AIsFilledArea);

  // Group box and panel.
  virtual void DrawGroupBoxBackground(TcxCanvas* ACanvas, TRect ABounds, TRect ARect);
  virtual void DrawGroupBoxCaption(TcxCanvas* ACanvas, TRect ACaptionRect, TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual void DrawGroupBoxContent(TcxCanvas* ACanvas, TRect ABorderRect, TcxGroupBoxCaptionPosition ACaptionPosition,
                                   TcxBorders ABorders);
  virtual void DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AExpanded,
                                        TcxRotationAngle ARotationAngle);
  virtual void DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled,
                                 TcxGroupBoxCaptionPosition ACaptionPosition, TcxBorders ABorders);
  // The caption flag and its position both matter: a caption takes room on one side only, so the
  // four amounts in the result generally differ. Ask again when the caption is shown, hidden or
  // moved.
  virtual TRect GroupBoxBorderSize(bool ACaption, TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual TColor GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual bool IsGroupBoxTransparent(bool AIsCaption, TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual void DrawPanelBackground(TcxCanvas* ACanvas, TWinControl* AControl, TRect ABounds, TColor AColorFrom,
                                   TColor AColorTo);
  virtual void DrawPanelBorders(TcxCanvas* ACanvas, const TRect& ABorderRect);
  virtual void DrawPanelCaption(TcxCanvas* ACanvas, const TRect& ACaptionRect,
                                TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual void DrawPanelContent(TcxCanvas* ACanvas, const TRect& ABorderRect, bool ABorder);
  virtual TRect PanelBorderSize();
  virtual TColor PanelTextColor();

  // Track bar.
  virtual void CorrectThumbRect(TcxCanvas* ACanvas, TRect& ARect, bool AHorizontal, TcxTrackBarTicksAlign ATicks);
  // ASelection counts only together with AShowSelection; the rectangle has to be passed in either
  // case. It uses the same coordinates as ARect.
  virtual void DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& ARect, const TRect& ASelection, bool AShowSelection,
                                 bool AEnabled, bool AHorizontal, TColor ATrackColor);
  virtual void DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect);
  virtual void DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState, bool AHorizontal,
                                 TcxTrackBarTicksAlign ATicks, TColor AThumbColor);
  // Receives three polylines and so leaves the shape to the caller, the painter choosing just the
  // colours and strokes. DrawTrackBarThumbBorderBoth needs only a rectangle. The themed painter
  // overrides neither, since it replaces DrawTrackBarThumb as a whole.
  virtual void DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALightPolyLine,
                                             const TPointArray& AShadowPolyLine, const TPointArray& ADarkPolyLine);
  virtual void DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect);
  virtual TSize TrackBarThumbSize(bool AHorizontal);
  virtual TColor TrackBarTicksColor(bool AText);
  virtual Integer TrackBarTrackSize();

  // Splitter.
  virtual TColor GetSplitterInnerColor(bool AHighlighted);
  virtual TColor GetSplitterOuterColor(bool AHighlighted);
  virtual void DrawSplitter(TcxCanvas* ACanvas, const TRect& ARect, bool AHighlighted, bool AClicked, bool AHorizontal);
  // Ultra-flat, and with it Office11, has its own splitter size. The other built-in painters
  // report the one of this class, even the themed painter, which does draw the splitter itself.
  virtual TSize GetSplitterSize(bool AHorizontal);

  // Layout control, print preview, calculator, customization form, message box.
  virtual TColor LayoutControlEmptyAreaColor();
  virtual void DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R);
  virtual TRect PrintPreviewPageBordersWidth();
  virtual void DrawPrintPreviewBackground(TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawPrintPreviewPageBackground(TcxCanvas* ACanvas, const TRect& ABorderRect, const TRect& AContentRect,
                                              bool ASelected, bool ADrawContent);
  virtual TColor CalcEditButtonTextColor(TcxCalcButtonKind AButtonKind);
  virtual TColor GetCustomizationFormListBackgroundColor();
  virtual void DrawMessageBox(TcxCanvas* ACanvas, const TRect& ABounds, const String& AMessage, TFont* AFont,
                              TColor AColor);

  // Shared by every painter.
  static void CalculateArrowPoints(TRect R, TcxArrowPoints& P, TcxArrowDirection AArrowDirection, bool AProportional,
                                   Integer AArrowSize);
  // From here on the methods are not virtual. A method of the same name in a derived painter would
  // hide them and not be reached through a base pointer, so a look that has to differ must
  // override one of the virtual calls instead.
  void DrawButtonCross(TcxCanvas* ACanvas, const TRect& R, TColor AColor, TcxButtonState AState);
  void DrawFooterPanel(TcxCanvas* ACanvas, const TRect& ABounds, const TcxViewParams& AViewParams, TcxBorders ABorders);
  Integer PopupPanelSize();
  // The first four rectangles are results, grip before close button. The flags at the end run the
  // other way, close button before grip. All are of the same types, so a swap goes unnoticed by
  // the compiler.
  void CalculatePopupPanelClientRect(TRect& AClientRect, TRect& APanelRect, TRect& AGripRect, TRect& ACloseButtonRect,
                                     TzqCorner ACorner, const TRect& ABorders, const TRect& APanelBorders,
                                     Integer APanelHeight, bool AShowCloseButton, bool AShowGripSize);
  // Expects the close button rectangle before the grip, the reverse of
  // CalculatePopupPanelClientRect and DrawPopupPanelBand. It is given a window handle instead of a
  // canvas, so it has to obtain its own device context.
  void DrawPopupNCPanel(HWND AHandle, bool AMouseAboveCloseButton, bool ACloseButtonIsTracking, TzqCorner ACorner,
                        TRect ACloseButtonRect, TRect AGripRect, TColor ABorderColor);
  // Takes the grip before the close button in the rectangles and in the flags too, whereas
  // CalculatePopupPanelClientRect orders its flags the opposite way.
  void DrawPopupPanelBand(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AGripRect,
                          const TRect& ACloseButtonRect, TzqCorner AGripCorner, TcxButtonState ACloseButtonState,
                          TRect ABorders, TColor ABorderColor, bool AShowGripSize, bool AShowCloseButton);
  void DrawGroupExpandChevrons(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AExpanded);
  void DrawPlusMinusGlyph(TcxCanvas* ACanvas, const TRect& R, TColor AColor, bool AExpanded);
  void DrawMonthHeaderArrows(TcxCanvas* ACanvas, const TRect& ABounds, TColor AColor, Integer ASideWidth,
                             TcxHeaderArrows AArrows);
  void DrawSortingArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting, TColor ALightColor,
                        TColor ADarkColor);
};

// The classic raised and sunken 3-D look with two-pixel bevels.
class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  QV_CLASS(TcxStandardLookAndFeelPainter, TcxCustomLookAndFeelPainter)
 public:
  String LookAndFeelName() override;
  TcxLookAndFeelStyle LookAndFeelStyle() override;
  // Overridden here and again in the themed painter derived from this class; flat, ultra-flat and
  // Office11 keep the base colour.
  TColor DefaultSchedulerViewContentColor() override;
  Integer BorderSize() override;
  void DrawBorder(TcxCanvas* ACanvas, TRect R) override;
  Integer ButtonBorderSize(TcxButtonState AState) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  // Also serves the themed painter, which does not override it. A change to the thickness
  // therefore has to be checked against the ButtonBorderSize of both classes.
  void DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  void DrawGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) override;
  Integer ExpandButtonSize() override;
  bool IsButtonHotTrack() override;
  void DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  // Inherited by the themed painter, as is the border of header-control sections below. Edits made
  // for the classic look show wherever that painter uses these calls.
  void DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void DrawHeaderControlSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                      TcxButtonState AState) override;
  void DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) override;
  Integer HeaderBorderSize() override;
  // Of the classic painters only this one sets a section border size by state. Flat and ultra-flat
  // draw their own section border but measure it with the base class.
  Integer HeaderControlSectionBorderSize(TcxButtonState AState) override;
  TPoint SortingMarkSize() override;
  Integer FooterBorderSize() override;
  Integer FooterCellBorderSize() override;
  Integer FooterCellOffset() override;
  void DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) override;
  void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AIsFilterActive) override;
  void DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders, bool AVertical) override;
  void DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  Integer TabBorderSize(bool AVertical) override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                         TcxButtonState AState) override;
  void DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxNeighbors ANeighbors,
                       const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer ASideWidth,
                       const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R, const TcxViewParams& AViewParams,
                                   bool AIsHorizontal) override;
  void DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition,
                         TcxBorders ABorders) override;
  // The three track-bar border calls come as a group, for the track and for both thumb shapes. The
  // shared drawing around them stays in the base class.
  void DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALightPolyLine,
                                     const TPointArray& AShadowPolyLine, const TPointArray& ADarkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) override;
};

// The classic look with one-pixel bevels.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  QV_CLASS(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
 public:
  String LookAndFeelName() override;
  TcxLookAndFeelStyle LookAndFeelStyle() override;
  Integer BorderSize() override;
  // Has to agree with what the inherited DrawSeparator paints, as this class changes the size and
  // not the drawing.
  Integer SeparatorSize() override;
  void DrawBorder(TcxCanvas* ACanvas, TRect R) override;
  Integer ButtonBorderSize(TcxButtonState AState) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  void DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  Integer ExpandButtonSize() override;
  bool IsButtonHotTrack() override;
  void DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void DrawHeaderControlSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                      TcxButtonState AState) override;
  void DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) override;
  Integer HeaderBorderSize() override;
  TPoint SortingMarkSize() override;
  Integer FooterBorderSize() override;
  Integer FooterCellBorderSize() override;
  Integer FooterCellOffset() override;
  void DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) override;
  void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AIsFilterActive) override;
  void DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders, bool AVertical) override;
  void DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  Integer TabBorderSize(bool AVertical) override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                         TcxButtonState AState) override;
  void DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R, const TcxViewParams& AViewParams,
                                   bool AIsHorizontal) override;
  // R is a reference, so the caller sees what is left of it after the call and goes on with that.
  // Pass a copy where the original rectangle is still needed.
  void DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) override;
  void DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition,
                         TcxBorders ABorders) override;
  void DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALightPolyLine,
                                     const TPointArray& AShadowPolyLine, const TPointArray& ADarkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) override;
  // Overrides the outer colour and not the inner one, which stays with the base class.
  TColor GetSplitterOuterColor(bool AHighlighted) override;
};

// Flat single-line borders; hot and pressed states tinted with the
// highlight colour.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  QV_CLASS(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
 public:
  void DrawFooterWithSeparator(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders) override;
  void PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AIsNextButton,
                                          const TRect& AArrowRect) override;
  String LookAndFeelName() override;
  TcxLookAndFeelStyle LookAndFeelStyle() override;
  TColor DefaultSchedulerBorderColor() override;
  Integer BorderSize() override;
  void DrawBorder(TcxCanvas* ACanvas, TRect R) override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) override;
  Integer ButtonBorderSize(TcxButtonState AState) override;
  // Button colour, symbol colour and symbol state vary with the button state in this look, so a
  // hot or pressed button has to be repainted as a whole and not merely around its border.
  TColor ButtonColor(TcxButtonState AState) override;
  TRect ButtonFocusRect(TcxCanvas* ACanvas, TRect R) override;
  TRect ButtonGroupBorderSizes(Integer AButtonCount, Integer AButtonIndex) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  TColor ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) override;
  TcxButtonState ButtonSymbolState(TcxButtonState AState) override;
  // Overrides the group calls together: border sizes, the single button and the frame around the
  // group. Neighbouring buttons share an edge, so a line dropped from one of them must be supplied
  // by another.
  void DrawButtonInGroup(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, Integer AButtonCount, Integer AButtonIndex,
                         TColor ABackgroundColor) override;
  void DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawButtonGroupBorder(TcxCanvas* ACanvas, TRect R, bool AInplace, bool ASelected) override;
  void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  Integer ExpandButtonSize() override;
  bool IsButtonHotTrack() override;
  void DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  TColor RadioButtonBodyColor(TcxButtonState AState) override;
  // Office11 inherits this, but overrides DrawHeader, HeaderBorders and DrawHeaderBorder. Changes
  // here must be tried with both looks.
  void DrawHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                    TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                    TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                    TFont* AFont, TColor ATextColor, TColor ABkColor,
                    const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void DrawHeaderControlSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                      TcxButtonState AState) override;
  void DrawHeaderControlSectionContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                       TcxButtonState AState, TAlignment AAlignmentHorz,
                                       TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                       const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor) override;
  void DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) override;
  // Decides which sides carry a line, and the overridden DrawHeaderBorder has to draw just those.
  // If the two disagree, neighbouring headers show a double line or none between them.
  TcxBorders HeaderBorders(TcxNeighbors ANeighbors) override;
  Integer HeaderBorderSize() override;
  TPoint SortingMarkSize() override;
  TcxBorders FooterBorders() override;
  Integer FooterBorderSize() override;
  Integer FooterCellBorderSize() override;
  Integer FooterCellOffset() override;
  void DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) override;
  void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AIsFilterActive) override;
  TPoint FilterCloseButtonSize() override;
  void DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders, bool AVertical) override;
  void DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  Integer TabBorderSize(bool AVertical) override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                         TcxButtonState AState) override;
  void DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R, const TcxViewParams& AViewParams,
                                   bool AIsHorizontal) override;
  void DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition,
                         TcxBorders ABorders) override;
  void DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALightPolyLine,
                                     const TPointArray& AShadowPolyLine, const TPointArray& ADarkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) override;
  TColor GetSplitterOuterColor(bool AHighlighted) override;
  // Office11 has no override and therefore gets its splitter size from here, although it picks its
  // own inner and outer colours.
  TSize GetSplitterSize(bool AHorizontal) override;
  void DrawPrintPreviewBackground(TcxCanvas* ACanvas, const TRect& R) override;

  // This and the three colours after it are new in this class and absent from the base, so they
  // cannot be called through a base reference. Office11 overrides all four, which lets it recolour
  // the shared geometry without repeating the drawing.
  virtual TColor GetButtonStateBorderColor(TcxButtonState AState);
  virtual TColor GetBorderShadowColor();
  virtual TColor GetBorderTextColor();
  virtual TColor BorderHighlightColor();
};

// The ultra-flat geometry in the Office-2003 colour scheme.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
  QV_CLASS(TcxOffice11LookAndFeelPainter, TcxUltraFlatLookAndFeelPainter)
 public:
  TColor DateHeaderAccentTextColor() override;
  TColor DefaultFilterBoxColor() override;
  TColor DefaultFilterBoxTextColor() override;
  TColor DefaultFooterColor() override;
  TColor DefaultFooterTextColor() override;
  TColor DefaultGroupByBoxColor() override;
  TColor DefaultGroupByBoxTextColor() override;
  TColor DefaultGroupColor() override;
  TColor DefaultHeaderBackgroundColor() override;
  TColor DefaultHeaderColor() override;
  TColor DefaultDateNavigatorHeaderColor() override;
  TColor DefaultDateNavigatorSelectionColor() override;
  TColor DefaultDateNavigatorSelectionTextColor() override;
  TColor DefaultSchedulerBorderColor() override;
  TColor DefaultSchedulerControlColor() override;
  TColor DefaultTabColor() override;
  TColor DefaultTabsBackgroundColor() override;
  TColor DefaultTimeGridMinorScaleColor() override;
  TColor DefaultTimeGridSelectionBarColor() override;

  // Among the built-in painters this is the sole override of the text cell. ASolidFill is the
  // caller's way to ask for a plain fill, so it has to be honoured before any shading is chosen.
  void DrawTextCell(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxButtonState AState,
                    TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                    const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                    const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolidFill) override;
  void PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AIsNextButton,
                                          const TRect& AArrowRect) override;
  String LookAndFeelName() override;
  TcxLookAndFeelStyle LookAndFeelStyle() override;
  bool NeedRedrawOnResize() override;
  void DrawBorder(TcxCanvas* ACanvas, TRect R) override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) override;
  TColor ButtonColor(TcxButtonState AState) override;
  TColor ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) override;
  void DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  bool DrawExpandButtonFirst() override;
  void DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded, TColor ABorderColor, TColor AColor) override;
  // Expand and small expand buttons are resized and redrawn in this class; size and drawing must
  // be edited as pairs.
  Integer ExpandButtonSize() override;
  Integer SmallExpandButtonSize() override;
  TColor CheckButtonColor(TcxButtonState AState) override;
  TColor RadioButtonBodyColor(TcxButtonState AState) override;
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                  TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                  TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                  TFont* AFont, TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                  bool AIsLast, bool AIsGroup) override;
  // Works with HeaderBorders and HeaderBorderSize, both overridden here too, so none of the three
  // may fall back to the ultra-flat one on its own.
  void DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void DrawHeaderControlSection(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                TColor ABkColor) override;
  void DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) override;
  TcxBorders HeaderBorders(TcxNeighbors ANeighbors) override;
  Integer HeaderBorderSize() override;
  bool IsHeaderHotTrack() override;
  void LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds, TcxGroupBoxCaptionPosition APosition,
                                   TcxButtonState AState) override;
  TColor FooterSeparatorColor() override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AIsFilterActive) override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                         TcxButtonState AState) override;
  // Only the grip itself is replaced. Corner and background colour are not available at this point
  // and are dealt with by the inherited DrawSizeGrip.
  void DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxNeighbors ANeighbors,
                       const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer ASideWidth,
                       const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawSchedulerBorder(TcxCanvas* ACanvas, TRect R) override;
  void DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  // R comes back to the caller, as in the flat and the themed painter; whatever is changed in it
  // decides where the caller continues.
  void DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) override;
  void DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition,
                         TcxBorders ABorders) override;
  TColor GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) override;
  void DrawPanelBackground(TcxCanvas* ACanvas, TWinControl* AControl, TRect ABounds, TColor AColorFrom,
                           TColor AColorTo) override;
  void DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALightPolyLine,
                                     const TPointArray& AShadowPolyLine, const TPointArray& ADarkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) override;
  TColor GetSplitterInnerColor(bool AHighlighted) override;
  TColor GetSplitterOuterColor(bool AHighlighted) override;
  void DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) override;
  TColor GetButtonStateBorderColor(TcxButtonState AState) override;
  TColor GetBorderShadowColor() override;
  TColor GetBorderTextColor() override;
  TColor BorderHighlightColor() override;

  // Four more colours introduced by this class for the edges of its headers. Being virtual, they
  // let a derived painter shift the scheme by overriding colours alone.
  virtual TColor HeaderShadowColor();
  virtual TColor HeaderDarkEdgeColor();
  virtual TColor HeaderLightEdgeColor();
  virtual TColor HeaderTopColor();
};

// Draws with the platform's visual styles; every part whose theme class
// cannot be opened falls back to the standard or the base drawing.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
  // DrawThemedText takes the state before the part, the reverse of the platform's DrawThemeText
  // and of GetThemeColorOf at the end of this header. Both are plain integers, so a swapped pair
  // compiles and draws the wrong element.
  QV_CLASS(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter)
 public:
  // Text with the theme's text call; nothing for an empty text.
  virtual void DrawThemedText(TcxCanvas* ACanvas, HTHEME ATheme, TColor ABkColor, TColor ATextColor, TFont* AFont,
                              const String& AText, bool AShowPrefix, bool AShowEndEllipsis, bool AMultiLine,
                              TcxAlignmentVert AAlignmentVert, TAlignment AAlignmentHorz, TRect ATextRect,
                              const TRect& ABounds, Integer AStateId, Integer APartId);

  void PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AIsNextButton,
                                          const TRect& AArrowRect) override;
  String LookAndFeelName() override;
  TcxLookAndFeelStyle LookAndFeelStyle() override;
  bool NeedRedrawOnResize() override;
  TColor DefaultSchedulerBorderColor() override;
  TColor DefaultSchedulerViewContentColor() override;
  void DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection AArrowDirection, TColor AColor) override;
  // Both arrow calls are overridden. With just one of them declared here, the other would be
  // hidden from code that holds this class by its own type.
  void DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowDirection AArrowDirection,
                 bool ADrawBorder) override;
  void DrawArrowBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  Integer BorderSize() override;
  void DrawBorder(TcxCanvas* ACanvas, TRect R) override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) override;
  TRect AdjustGroupButtonDisplayRect(const TRect& R, Integer AButtonCount, Integer AButtonIndex) override;
  // Measures in this class can depend on whether a theme class opens, and that can change while
  // the program runs, when the user turns visual styles on or off. Ask for them again after such a
  // change and do not keep them.
  Integer ButtonBorderSize(TcxButtonState AState) override;
  TColor ButtonColor(TcxButtonState AState) override;
  TRect ButtonFocusRect(TcxCanvas* ACanvas, TRect R) override;
  TRect ButtonGroupBorderSizes(Integer AButtonCount, Integer AButtonIndex) override;
  TColor ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  void DrawButton(TcxCanvas* ACanvas, TRect R, const String& ACaption, TcxButtonState AState, bool ADrawBorder,
                  TColor AColor, TColor ATextColor, bool AWordWrap, bool AIsToolButton) override;
  void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  bool DrawExpandButtonFirst() override;
  // Drawn, measured and hit-tested by this class through GroupExpandButtonSize and
  // IsPointOverGroupExpandButton. All three need the same decision between themed and fallback
  // drawing, or clicks miss the visible button.
  void DrawGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) override;
  void DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded, TColor ABorderColor, TColor AColor) override;
  Integer ExpandButtonSize() override;
  Integer GroupExpandButtonSize() override;
  Integer SmallExpandButtonSize() override;
  bool IsButtonHotTrack() override;
  bool IsPointOverGroupExpandButton(const TRect& R, const TPoint& P) override;
  Integer CheckBorderSize() override;
  TSize CheckButtonSize() override;
  void DrawCheck(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked, TColor AColor) override;
  void DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AButtonState, bool AChecked,
                       bool AFocused, TColor ABrushColor, bool AIsDesigning) override;
  TSize RadioButtonSize() override;
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                  TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                  TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                  TFont* AFont, TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                  bool AIsLast, bool AIsGroup) override;
  void DrawHeaderPressed(TcxCanvas* ACanvas, const TRect& ABounds) override;
  void DrawHeaderControlSection(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                TColor ABkColor) override;
  void DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) override;
  TPoint SortingMarkSize() override;
  Integer HeaderBorderSize() override;
  Integer HeaderControlSectionBorderSize(TcxButtonState AState) override;
  TRect HeaderControlSectionContentBounds(const TRect& ABounds, TcxButtonState AState) override;
  bool IsHeaderHotTrack() override;
  void DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) override;
  Integer FooterBorderSize() override;
  void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                      TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                      TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  Integer FooterCellBorderSize() override;
  Integer FooterCellOffset() override;
  // The order of painting differs where a themed background covers a whole area: cells drawn
  // before it would disappear beneath it. Callers have to follow the answer and not assume the
  // classic order.
  bool FooterDrawCellsFirst() override;
  void DrawFilterCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AIsFilterActive) override;
  TPoint FilterActivateButtonSize() override;
  TPoint FilterCloseButtonSize() override;
  TSize SmallCloseButtonSize() override;
  void LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds, TcxGroupBoxCaptionPosition APosition,
                                   TcxButtonState AState) override;
  // Overridden along with IsDrawTabImplemented, whose answer has to stay true to what this call
  // can really draw for an orientation.
  void DrawTab(TcxCanvas* ACanvas, TRect R, TcxBorders ABorders, const String& AText, TcxButtonState AState,
               bool AVertical, TFont* AFont, TColor ATextColor, TColor ABkColor, bool AShowPrefix) override;
  void DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders, bool AVertical) override;
  void DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  bool IsDrawTabImplemented(bool AVertical) override;
  bool IsTabHotTrack(bool AVertical) override;
  Integer TabBorderSize(bool AVertical) override;
  void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                         const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  Integer ScrollBarMinimalThumbSize(bool AVertical) override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                         TcxButtonState AState) override;
  TSize SizeGripSize() override;
  void DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxNeighbors ANeighbors,
                       const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer ASideWidth,
                       const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawSchedulerEventProgress(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgress,
                                  const TcxViewParams& AViewParams, bool ATransparent) override;
  TRect SchedulerEventProgressOffsets() override;
  void DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R, const TcxViewParams& AViewParams,
                                   bool AIsHorizontal) override;
  void DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) override;
  void DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition,
                         TcxBorders ABorders) override;
  TColor GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) override;
  void DrawPanelBackground(TcxCanvas* ACanvas, TWinControl* AControl, TRect ABounds, TColor AColorFrom,
                           TColor AColorTo) override;
  // R is passed by reference, so after the call the caller holds the changed rectangle. The border
  // and client-edge widths below must describe the same change, because layout is done from them
  // before anything is drawn.
  void DrawEditPopupWindowBorder(TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle ABorderStyle,
                                 bool AClientEdge) override;
  Integer GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle AStyle) override;
  Integer GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle AStyle) override;
  TColor GetHintBorderColor() override;
  void DrawHintBackground(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) override;
  TColor ScreenTipGetDescriptionTextColor() override;
  TColor ScreenTipGetTitleTextColor() override;
  // May alter ARect in place; the corrected rectangle is the one to hand to DrawTrackBarThumb and
  // to use for hit testing, so that the drawn and the clickable thumb coincide.
  void CorrectThumbRect(TcxCanvas* ACanvas, TRect& ARect, bool AHorizontal, TcxTrackBarTicksAlign ATicks) override;
  void DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& ARect, const TRect& ASelection, bool AShowSelection,
                         bool AEnabled, bool AHorizontal, TColor ATrackColor) override;
  void DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState, bool AHorizontal,
                         TcxTrackBarTicksAlign ATicks, TColor AThumbColor) override;
  void DrawSplitter(TcxCanvas* ACanvas, const TRect& ARect, bool AHighlighted, bool AClicked,
                    bool AHorizontal) override;

  // The theme part of the track-bar thumb for the ticks and orientation.
  static Integer TrackBarThumbPart(bool AHorizontal, TcxTrackBarTicksAlign ATicks);
};

using TcxCustomLookAndFeelPainterClass = TClass;

// The registry holds listeners as plain pointers and does not own them. A listener must remove
// itself before it is destroyed, or a later change to the registry would call into a dead object.
class IcxLookAndFeelPainterListener {
 public:
  virtual ~IcxLookAndFeelPainterListener() = default;
  virtual void PainterAdded(TcxCustomLookAndFeelPainter* APainter) = 0;
  // The time to drop any reference to the painter. The registry is its owner, so a pointer kept
  // beyond the removal ends up dangling.
  virtual void PainterRemoved(TcxCustomLookAndFeelPainter* APainter) = 0;
};

// The registry of painters, kept in name order; it owns every painter.
class TcxLookAndFeelPaintersManager : public TObject {
  QV_CLASS(TcxLookAndFeelPaintersManager, TObject)
 public:
  TcxLookAndFeelPaintersManager() = default;
  ~TcxLookAndFeelPaintersManager() override;

  // Takes the painter in every case; a second one of a name is freed (false).
  bool Register(TcxCustomLookAndFeelPainter* APainter);
  // Controls and look-and-feels keep references to painters without owning them. Move them to
  // another painter before this call, since a painter taken out of the owning list does not live
  // on by itself.
  bool Unregister(const String& AName);
  // The result says whether the style was found; read APainter only when it is true. The pointer
  // is borrowed and must not be deleted by the caller.
  bool GetPainter(TcxLookAndFeelStyle AStyle, TcxCustomLookAndFeelPainter*& APainter) const;
  TcxCustomLookAndFeelPainter* GetPainter(TcxLookAndFeelStyle AStyle) const;
  // Names compare with the ASCII letters folded, nothing else.
  bool GetPainter(const String& AName, TcxCustomLookAndFeelPainter*& APainter) const;
  TcxCustomLookAndFeelPainter* GetPainter(const String& AName) const;
  // Stores the bare pointer, so the listener has to outlive its registration. Each call should
  // have its RemoveListener.
  void AddListener(IcxLookAndFeelPainterListener* AListener);
  void RemoveListener(IcxLookAndFeelPainterListener* AListener);

  Integer Count() const { return Integer(FPainters.size()); }
  TcxCustomLookAndFeelPainter* Items(Integer Index) const { return GetItem(Index); }
  // The index runs from 0 to Count() - 1. With five painters, 4 is the last; 5 makes at() throw
  // std::out_of_range, and so does -1, which turns into a huge value when cast to size_t. Since
  // the entries are sorted by name, an index is good only until the next change: between A and C
  // at 0 and 1, adding B moves C to 2.
  TcxCustomLookAndFeelPainter* GetItem(Integer Index) const { return FPainters.at(size_t(Index)).get(); }

 private:
  void NotifyPainterAdded(TcxCustomLookAndFeelPainter* APainter);
  void NotifyPainterRemoved(TcxCustomLookAndFeelPainter* APainter);
  // Declared before the painters and so destroyed after them, as members go in reverse order.
  std::vector<IcxLookAndFeelPainterListener*> FListeners;
  // Sole owner of the painters. The vector stores pointers, so its growth or reordering moves the
  // pointers and never the painters, and addresses handed out earlier stay valid until that
  // painter is removed. The unique pointers also make the registry impossible to copy.
  std::vector<std::unique_ptr<TcxCustomLookAndFeelPainter>> FPainters;
};

// The radio-button images of every painter kind, state, check and focus,
// tinted from one pattern of region codes measured off the system's radio
// glyph.
class TcxRadioButtonImageList : public TObject {
  QV_CLASS(TcxRadioButtonImageList, TObject)
 public:
  // Region codes of the pattern.
  enum : Byte { rcOutside, rcOuterUpperLeft, rcOuterLowerRight, rcInnerUpperLeft, rcInnerLowerRight, rcBody, rcDot };

  TcxRadioButtonImageList();
  ~TcxRadioButtonImageList() override;

  // Builds every image when the list is empty.
  void Prepare();
  // Prepare builds only into an empty list. After a change of system colours the old images
  // therefore have to be dropped here first, otherwise Prepare finds them and leaves the old tints
  // in place.
  void Reset();
  TSize GetSize() const;
  Integer Count() const;
  // Takes kind before state and focus before design, whereas MapIndexFor takes state before kind
  // and design before focus. The flags would swap silently. Leaving cxbsDefault aside, 4 states, 4
  // kinds and 3 flags give 4 x 4 x 8 = 128 combinations to look up.
  void Draw(TcxCanvas* ACanvas, Integer X, Integer Y, TColor ABrushColor, TcxLookAndFeelKind ALookAndFeelKind,
            TcxButtonState AButtonState, bool AChecked, bool AFocused, bool AIsDesigning);

  // Takes the column first but indexes the row first, since the outer vector holds rows:
  // PatternCode(3, 1) reads FRadioButtonPattern[1][3]. There is no range check, so the pattern
  // must have been built and both numbers must lie inside it.
  Byte PatternCode(Integer ACol, Integer ARow) const { return FRadioButtonPattern[size_t(ARow)][size_t(ACol)]; }
  const TRect& RadioButtonCheckRect() const { return FRadioButtonCheckRect; }
  const TRect& RadioButtonRect() const { return FRadioButtonRect; }

  // The map key of one combination; cxbsDefault has none of its own.
  static Integer MapIndexFor(TcxButtonState AState, TcxLookAndFeelKind AKind, bool AChecked, bool AIsDesigning,
                             bool AFocused);

 private:
  // Measuring comes before BuildPattern, which needs the glyph's extent, and the pattern in turn
  // has to exist before an image can be tinted.
  void MeasureRadioGlyph();
  void BuildPattern();

  // A raw GDI handle with no destructor of its own; it stays allocated until it is released
  // explicitly. The same goes for the image list handle after it. Null means that nothing has been
  // created yet.
  HBITMAP FButtonMask = nullptr;
  HIMAGELIST FList = nullptr;
  TRect FRadioButtonCheckRect;
  // One inner vector for each row. New elements start at 0, which is rcOutside, so a cell that is
  // never assigned counts as lying outside the button.
  std::vector<std::vector<Byte>> FRadioButtonPattern;
  TRect FRadioButtonRect;
};

namespace cxLookAndFeelPainters {

// The shared images, made at the unit's start-up (the radio images on first
// use) and kept in step with the system colours.
extern TSize SystemCheckBoxSize;
// A shared variable that is read at the time of use. Code running before the unit's start-up would
// see an unmeasured size.
extern TSize RadioButtonGlyphSize;
// Translates the key from MapIndexFor into a position in the radio image list. Key and position
// are different numbers, so the key must not be handed to the image list directly.
extern std::vector<Integer> RadioButtonImageIndexMap;
// Six glyphs in indicator-kind order without ikNone.
HIMAGELIST IndicatorImages();
// Two 8 x 8 bitmaps for pressed scroll-bar page areas.
HBITMAP ScrollBarPatternBitmap(Integer AIndex);
// Makes the list on the first call. Code that merely wants to discard or refresh the images should
// ask ExistingRadioButtonImages, or it would build them just to throw them away.
TcxRadioButtonImageList* GetRadioButtonImages();
// Null until the first use.
TcxRadioButtonImageList* ExistingRadioButtonImages();
void MeasureSystemCheckBox();
void LoadIndicatorImages();
// Handles obtained from IndicatorImages are worthless after this. Fetch the handle for each
// drawing and do not store it.
void FreeIndicatorImages();
void CreateScrollBarPatternBitmaps();
// Keeps the two patterns in step with the system colours. A bitmap handle or a brush made earlier
// may carry the old colours, so both should be fetched anew afterwards.
void RefreshScrollBarPatternBitmaps();
void FreeScrollBarPatternBitmaps();
// Afterwards the images can be made again on demand, so during shutdown this belongs after the
// last drawing call.
void FreeRadioButtonImages();
// Returns a new rectangle and leaves R as it was, so the caller can still use the outer bounds for
// the frame.
TRect InsetRectByTwo(const TRect& R);
// Pairs of one-pixel lines along the two long sides of a scheduler
// splitter (top or left colour first), R growing along the splitter and
// shrinking across it after each pair; then the rest from the view params.
void DrawSplitterBorderLines(TcxCanvas* ACanvas, TRect R, const TcxViewParams& AViewParams, bool AIsHorizontal,
                             std::initializer_list<std::pair<TColor, TColor>> APairs);
// Fills R with a brush of a scroll-bar pattern: the second when pressed.
void FillScrollBarPattern(TcxCanvas* ACanvas, const TRect& R, bool APressed);

// Runs ADraw with the one-pixel frame of R on ABorders left out of the
// clip, so that a fill after a record frame keeps the frame.
void DrawInsideFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, const std::function<void()>& ADraw);

// The registry; null outside the unit's life.
TcxLookAndFeelPaintersManager* PaintersManager();
// Registers the five built-in painters.
void RegisterStandardPainters();
// Reads a colour property of a themed part; false when the class does not
// open or the read fails.
bool GetThemeColorOf(TzqThemedObjectType AType, Integer APart, Integer AState, TColor& AColor, Integer AProperty);
// Set by the look-and-feel unit: whether an object takes part in skinned painting.
extern bool (*ClassSupportsSkinHook)(TObject* AObject);

// Nothing in this namespace should be relied on before the unit has started: PaintersManager gives
// null until then and again after shutdown. Constructors and destructors of static objects have to
// allow for that null.
void RegisterUnit();

}  // namespace cxLookAndFeelPainters
