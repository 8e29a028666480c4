/*
 * Answers a control's requests for colours, sizes and painting from one skin, with the Office 2003
 * painter as the base class for whatever the skin leaves out. Requests reach the skin through
 * GetSkinInfo, which reads the resource named at construction and keeps the result for later
 * calls, while GetSkinDetails can serve a list of skins without that full read. Elements found
 * this way go to DrawElement together with a state. StartSkinUnit turns a resource name into a
 * registered painter through a factory, StopSkinUnit takes a painter out again by its name, and
 * RegisterSkinUnit ties such a pair to a unit's start-up and shut-down.
 */
#pragma once
// The painter that draws controls from a skin: each operation looks up its
// element, colour or property in the resolved skin and draws with it, and
// does what the Office-2003 painter does where the skin lacks that piece.
// The skin is read from the program's resources only when first needed;
// until then only its details may be read, for lists of skins.

#include <memory>

#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqSkinInfo.h"

// A forward declaration is enough, since this header uses the bitmap just through the pointer of
// MakeBitmapDisabled. There the double weight of alpha lightens dark opaque pixels: with A 255 and
// B, G, R of 10, 20 and 30, the sum is 510 + 60 = 570 and all three channels become 114. Opaque
// black becomes 102 and opaque white stays 255, the largest possible result, so a channel cannot
// overflow.
class TcxBitmap32;

// Takes over the constructors of TzqSkinInfo and adds no data, so it is built with the same
// arguments. It matters as a type: GetSkinInfo returns it and FSkinInfo holds it, so a class named
// by an override of GetPainterInfoClass must be this one or derive from it, not directly from
// TzqSkinInfo.
class TzqSkinLookAndFeelPainterInfo : public TzqSkinInfo {
  QV_CLASS(TzqSkinLookAndFeelPainterInfo, TzqSkinInfo)
 public:
  using TzqSkinInfo::TzqSkinInfo;
};

// A painter can be in three states: nothing read, details alone, or skin read. IsSkinLoaded tests
// both FSkinInfo and its Skin(), because an info object with no skin inside must not count as
// loaded. IsSkinLoaded and LoadedDetails are const and just report; GetSkinInfo and GetSkinDetails
// are not const, as they may read the resource. The unique_ptr members and the declared destructor
// leave the class neither copyable nor movable, so painters are handed round by pointer, as
// TzqSkinPainterFactory does.
class TzqSkinLookAndFeelPainter : public TcxOffice11LookAndFeelPainter {
  QV_CLASS(TzqSkinLookAndFeelPainter, TcxOffice11LookAndFeelPainter)
 public:
  // Loads nothing: the skin is the "ZQSKINS" resource ASkinResName of ASkinResInstance.
  TzqSkinLookAndFeelPainter(const String& ASkinResName = String(), HMODULE ASkinResInstance = 0);
  // Ends the life of the details and the skin info, which the painter owns. Raw pointers got from
  // GetSkinInfo, GetSkinDetails or LoadedDetails, and the reference from SkinResName, must not be
  // used after this.
  ~TzqSkinLookAndFeelPainter() override;

  // A skin info of this class is made on first need.
  virtual TClass GetPainterInfoClass();
  // Loads the skin on first use; never null. A resource that cannot be read
  // raises from this first call, and the painter then stays without a skin.
  TzqSkinLookAndFeelPainterInfo* GetSkinInfo();
  // Has the same effect as GetSkinInfo, including the first read and its possible exception. To
  // ask whether a skin is there without causing a read, use IsSkinLoaded.
  TzqSkinLookAndFeelPainterInfo* SkinInfo() { return GetSkinInfo(); }
  // The loaded skin's details, or the details read alone from the resource.
  TzqSkinDetails* GetSkinDetails();
  // Costs less than SkinInfo before the skin is read, because the details are then taken from the
  // resource by themselves, and a list of many skins need not load each one in full. The object
  // behind the pointer can be a different one once the skin is read, so ask again instead of
  // keeping it.
  TzqSkinDetails* SkinDetails() { return GetSkinDetails(); }
  // Whether the skin itself was read.
  bool IsSkinLoaded() const { return FSkinInfo && FSkinInfo->Skin(); }
  // The details read alone, until the skin itself is read.
  TzqSkinDetails* LoadedDetails() const { return FSkinDetails.get(); }
  // Gives a reference to the stored string, not a copy, and reads no resource.
  const String& SkinResName() const { return FSkinResName; }

  // Static, so it needs no painter and has no skin of its own to read. It translates a control's
  // button state into the kind of state that DrawElement takes; a caller that passes no state
  // there gets esNormal and image 0.
  static TzqSkinElementState SkinStateByButtonState(TcxButtonState AState);
  // Every pixel's colour channels become (2·A + B + G + R) div 5.
  static void MakeBitmapDisabled(TcxBitmap32* ABitmap);

  // AData is untyped, so the compiler cannot check what is passed. The caller and this override
  // must agree on the type it points to, and a change of that type here has to be made at the
  // callers too. The same holds for ADetails below.
  bool GetPainterData(void* AData) override;
  bool GetPainterDetails(void* ADetails) override;
  String LookAndFeelName() override;
  TcxLookAndFeelStyle LookAndFeelStyle() override;

  // Colours
  TColor DefaultContentColor() override;
  // The colour queries draw nothing, yet they depend on the skin, so one made before any painting
  // can be the call that reads the resource, and it can raise if that read fails. A skin colour
  // counts as given when IsSkinColorAssigned accepts it: the entry must exist and hold something
  // other than clNone or clDefault. An entry that is present but unset is therefore treated like a
  // missing one.
  TColor DefaultGridDetailsSiteColor() override;
  TColor GetCustomizationFormListBackgroundColor() override;
  TColor DefaultSchedulerBackgroundColor() override;
  TColor DefaultSchedulerControlColor() override;
  TColor DefaultContentEvenColor() override;
  TColor DefaultContentOddColor() override;
  TColor DefaultContentTextColor() override;
  TColor DefaultHyperlinkTextColor() override;
  TColor DefaultPreviewTextColor() override;
  // The edit state is part of the request, so a control must ask again when its state changes
  // instead of storing one colour. DefaultEditorTextColorEx takes the same kind; pass both the
  // same value so that text and background belong together.
  TColor DefaultEditorBackgroundColorEx(TcxEditStateColorKind AKind) override;
  TColor DefaultEditorTextColorEx(TcxEditStateColorKind AKind) override;
  TColor DefaultFixedSeparatorColor() override;
  TColor DefaultRecordSeparatorColor() override;
  TColor DefaultGridLineColor() override;
  TColor DefaultGroupColor() override;
  TColor DefaultHeaderColor() override;
  TColor DefaultSeparatorColor() override;
  TColor DefaultVGridCategoryColor() override;
  TColor DefaultVGridHeaderColor() override;
  TColor DefaultVGridLineColor() override;
  TColor DefaultVGridBandLineColor() override;
  TColor DefaultFilterBoxTextColor() override;
  TColor DefaultGroupByBoxTextColor() override;
  TColor DefaultGroupTextColor() override;
  TColor DefaultHeaderTextColor() override;
  TColor DefaultVGridCategoryTextColor() override;
  TColor DefaultVGridHeaderTextColor() override;
  TColor DefaultSchedulerViewTextColor() override;
  TColor PanelTextColor() override;
  TColor EditButtonTextColor() override;
  TColor DefaultSchedulerTimeRulerColor() override;
  TColor DefaultSchedulerTimeRulerTextColor() override;
  TColor DefaultTimeGridMajorScaleTextColor() override;
  TColor PivotGridHeadersAreaColor() override;
  TColor PivotGridHeadersAreaTextColor() override;
  TColor DefaultHeaderBackgroundColor() override;
  TColor DefaultHeaderBackgroundTextColor() override;
  TColor DefaultSelectionColor() override;
  TColor DefaultSelectionTextColor() override;
  TColor LayoutControlEmptyAreaColor() override;
  TColor DefaultSchedulerNavigatorColor() override;
  TColor DefaultSchedulerBorderColor() override;
  TColor ScreenTipGetDescriptionTextColor() override;
  TColor ScreenTipGetTitleTextColor() override;
  TColor GridGroupRowStyleOffice11ContentColor(bool AHasData) override;
  TColor GridGroupRowStyleOffice11SeparatorColor() override;
  TColor GridGroupRowStyleOffice11TextColor() override;
  TColor DefaultDateNavigatorTextColor() override;
  TColor DefaultDateNavigatorHolydayTextColor() override;
  TColor DefaultDateNavigatorInactiveTextColor() override;
  TColor DefaultDateNavigatorSelectionColor() override;
  TColor DefaultDateNavigatorSelectionTextColor() override;
  TColor DefaultDateNavigatorSeparator1Color() override;
  TColor DefaultDateNavigatorTodayFrameColor() override;
  TColor DefaultDateNavigatorTodayTextColor() override;
  TColor CalcEditButtonTextColor(TcxCalcButtonKind AButtonKind) override;
  // The flag separates text over the filled part from text over the rest, so a caption that
  // crosses the edge of the filled part needs one query for each side.
  TColor ProgressBarTextColorEx(bool AIsFilledArea) override;
  TColor DefaultFooterColor() override;
  TColor DefaultDateNavigatorHeaderColor() override;
  TColor DefaultDateNavigatorHeaderTextColor(bool AIsHighlight) override;
  TColor DefaultDateNavigatorSeparator2Color() override;
  TColor DefaultSchedulerViewSelectedTextColor() override;
  TColor DefaultTimeGridMinorScaleTextColor() override;
  TColor DefaultGridOptionsTreeViewCategoryColor(bool ASelected) override;
  TColor DefaultGridOptionsTreeViewCategoryTextColor(bool ASelected) override;
  TColor FooterSeparatorColor() override;
  TColor DefaultSizeGripAreaColor() override;
  TColor GetContainerBorderColor(bool AIsHighlightBorder) override;
  TColor GetHintBorderColor() override;
  // Unlike the plain queries above, this one and SchedulerNavigationButtonTextColor receive a
  // colour from the caller, so the answer can differ between callers for the same skin and state.
  TColor ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) override;
  TColor SchedulerNavigationButtonTextColor(bool AIsNextButton, TcxButtonState AState, TColor ADefaultColor) override;
  TColor GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) override;

  // Borders, separators, lines
  void DrawBorder(TcxCanvas* ACanvas, TRect R) override;
  // The width comes from the caller and is not implied by AStyle. GetContainerBorderWidth gives
  // the width for a style, so use its result both to reserve the space and as AWidth, or layout
  // and painting can drift apart.
  void DrawContainerBorder(TcxCanvas* ACanvas, const TRect& R, TcxContainerBorderStyle AStyle, Integer AWidth,
                           TColor AColor, TcxBorders ABorders) override;
  Integer GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle) override;
  // R is a non-const reference, unlike the rectangle of DrawBorder, so it may come back changed.
  // Pass a variable that may be altered, and keep a copy if the outer bounds are needed
  // afterwards.
  void DrawEditPopupWindowBorder(TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle ABorderStyle,
                                 bool AClientEdge) override;
  Integer GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle AStyle) override;
  Integer GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle AStyle) override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) override;
  void DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor AOuterColor, TColor AInnerColor,
                     bool AIsVertical) override;
  Integer LabelLineHeight() override;

  // Buttons
  Integer ButtonBorderSize(TcxButtonState AState) override;
  // The TRect returned holds four side widths, not an area. For instance, widths of (2, 1, 0, 1)
  // taken from a button at (0, 0, 40, 20) leave (2, 1, 40, 19) for its content. Count and index
  // are both needed to tell a button at the end of the group from one in the middle.
  TRect ButtonGroupBorderSizes(Integer AButtonCount, Integer AButtonIndex) override;
  // R is passed by value, so it can be shrunk or shifted while drawing without the caller's
  // rectangle changing. Methods here that take TRect& instead can hand a changed rectangle back,
  // so the two forms are not interchangeable.
  void DrawButton(TcxCanvas* ACanvas, TRect R, const String& ACaption, TcxButtonState AState, bool ADrawBorder,
                  TColor AColor, TColor ATextColor, bool AWordWrap, bool AIsToolButton) override;
  void DrawButtonInGroup(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, Integer AButtonCount, Integer AButtonIndex,
                         TColor ABackgroundColor) override;
  void DrawButtonGroupBorder(TcxCanvas* ACanvas, TRect R, bool AInplace, bool ASelected) override;
  void DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  void DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded, TColor ABorderColor, TColor AColor) override;
  void DrawExpandButtonEx(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AExpanded,
                          TcxRotationAngle ARotationAngle) override;
  Integer ExpandButtonSize() override;
  // An override hides the base class's other overloads of the same name from callers that use this
  // class. The using declaration that follows brings them back; without it, calls to those
  // overloads through this type would no longer compile.
  void DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, TcxCheckBoxState ACheckState) override;
  using TcxOffice11LookAndFeelPainter::DrawCheckButton;
  TSize CheckButtonSize() override;
  // Takes a position and no rectangle, so the extent has to come from RadioButtonSize when a
  // caller lays out or repaints the area around the button.
  void DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AButtonState, bool AChecked,
                       bool AFocused, TColor ABrushColor, bool AIsDesigning) override;
  TSize RadioButtonSize() override;
  TSize SizeGripSize() override;
  void DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect) override;
  TSize SmallCloseButtonSize() override;
  void DrawSmallCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  // The extent comes back as a TPoint, with the width in X and the height in Y, where the
  // neighbouring size queries return a TSize. The override must keep the return type of the base
  // class.
  TPoint FilterCloseButtonSize() override;
  void DrawFilterCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AIsFilterActive) override;
  void DrawFilterPanel(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent, TColor ABackgroundColor,
                       TBitmap* ABackgroundBitmap) override;
  void DrawGroupByBox(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent, TColor ABackgroundColor,
                      TBitmap* ABackgroundBitmap) override;
  TSize EditButtonSize() override;
  Integer EditButtonTextOffset() override;
  void DrawEditorButton(TcxCanvas* ACanvas, const TRect& ARect, TcxEditBtnKind AButtonKind, TcxButtonState AState,
                        TcxEditBtnPosition APosition) override;
  void DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) override;
  TSize NavigatorGlyphSize() override;
  void DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* AImageList, Integer AImageIndex, Integer AButtonIndex,
                          const TRect& AGlyphRect, bool AEnabled, bool AUserGlyphs) override;

  // Progress bars, group boxes, panels
  void DrawProgressBarBorder(TcxCanvas* ACanvas, TRect ARect, bool AVertical) override;
  void DrawProgressBarChunk(TcxCanvas* ACanvas, TRect ARect, bool AVertical) override;
  // Again four side widths in a TRect. They depend on the direction, so pass the same AVertical
  // here as to DrawProgressBarBorder and DrawProgressBarChunk, or the chunk will not fit inside
  // its border.
  TRect ProgressBarBorderSize(bool AVertical) override;
  void DrawSchedulerEventProgress(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgress,
                                  const TcxViewParams& AViewParams, bool ATransparent) override;
  TRect SchedulerEventProgressOffsets() override;
  TRect GroupBoxBorderSize(bool ACaption, TcxGroupBoxCaptionPosition ACaptionPosition) override;
  bool IsGroupBoxTransparent(bool AIsCaption, TcxGroupBoxCaptionPosition ACaptionPosition) override;
  void DrawGroupBoxCaption(TcxCanvas* ACanvas, TRect ACaptionRect,
                           TcxGroupBoxCaptionPosition ACaptionPosition) override;
  // ABorders names the sides that are wanted. ExtendRectOverBorders works with such a set: for R
  // (0, 0, 100, 50), margins of 3 on each side and a set without the bottom, it gives (0, 0, 100,
  // 53). Drawing the larger rectangle clipped to R puts the unwanted edge out of sight and leaves
  // the other three where they were.
  void DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition,
                         TcxBorders ABorders) override;
  void DrawGroupBoxBackground(TcxCanvas* ACanvas, TRect ABounds, TRect ARect) override;
  void DrawGroupBoxContent(TcxCanvas* ACanvas, TRect ABorderRect, TcxGroupBoxCaptionPosition ACaptionPosition,
                           TcxBorders ABorders) override;
  void DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AExpanded,
                                TcxRotationAngle ARotationAngle) override;
  void DrawPanelContent(TcxCanvas* ACanvas, const TRect& ABorderRect, bool ABorder) override;
  void DrawPanelBorders(TcxCanvas* ACanvas, const TRect& ABorderRect) override;

  // Headers, indicators, footers
  bool HeaderDrawCellsFirst() override;
  // The queries ending in First tell the control in which order to paint. What is painted later
  // covers what is already there, so where a skin's images reach over the edge of a cell, the
  // answer decides which of the two stays visible.
  bool FooterDrawCellsFirst() override;
  bool IndicatorDrawItemsFirst() override;
  bool GridDrawHeaderCellsFirst() override;
  TcxBorders HeaderBorders(TcxNeighbors ANeighbors) override;
  // The cell's bounds and the area for its text are separate, so the background can fill the whole
  // cell while the text keeps clear of other content. The last two flags are what DrawHeaderEx
  // lacks: through that method a caller cannot say that a header is the last one or belongs to a
  // group.
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                  TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                  TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                  TFont* AFont, TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                  bool AIsLast, bool AIsGroup) override;
  void DrawHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                    TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                    TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                    TFont* AFont, TColor ATextColor, TColor ABkColor,
                    const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawTextCell(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxButtonState AState,
                    TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                    const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                    const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolidFill) override;
  void DrawHeaderSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndentSize, TColor AColor,
                           const TcxViewParams& AViewParams) override;
  void DrawIndicatorImage(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind) override;
  void DrawIndicatorCustomizationMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) override;
  void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                         const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawIndicatorItemEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                           const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxNeighbors ANeighbors,
                       const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer ASideWidth,
                       const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  // R may come back changed, since it is passed by non-const reference. Use its value after the
  // call, not a copy made before, to place what belongs inside the header.
  void DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) override;
  void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) override;
  Integer FooterCellBorderSize() override;
  void DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                             TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                             TColor ATextColor, TColor ABkColor,
                             const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void DrawFooterContent(TcxCanvas* ACanvas, const TRect& ARect, const TcxViewParams& AViewParams) override;
  void DrawFooterWithSeparator(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders) override;

  // Layout view
  void LayoutViewDrawItem(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                          TcxBorders ABorders) override;
  void LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds, TcxGroupBoxCaptionPosition APosition,
                                   TcxButtonState AState) override;
  void LayoutViewDrawRecordContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                   TcxGroupBoxCaptionPosition ACaptionPosition, TcxButtonState AState,
                                   TcxBorders ABorders) override;
  void LayoutViewDrawRecordExpandButton(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                        bool AExpanded) override;
  // Padding and spacing are four side values in a TRect, as with the border sizes above, and must
  // not be used as a position. They vary by element, so a value fetched for one AElement does not
  // serve for another.
  TRect LayoutViewGetPadding(TcxLayoutElement AElement) override;
  TRect LayoutViewGetSpacing(TcxLayoutElement AElement) override;

  // Track bars, splitters, hints, windows, printing
  void DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& ARect, const TRect& ASelection, bool AShowSelection,
                         bool AEnabled, bool AHorizontal, TColor ATrackColor) override;
  // AHorizontal describes the track bar. Use the same value for TrackBarThumbSize when working out
  // ARect, because width and height are given for that direction.
  void DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState, bool AHorizontal,
                         TcxTrackBarTicksAlign ATicks, TColor AThumbColor) override;
  TSize TrackBarThumbSize(bool AHorizontal) override;
  Integer TrackBarTrackSize() override;
  void DrawSplitter(TcxCanvas* ACanvas, const TRect& ARect, bool AHighlighted, bool AClicked,
                    bool AHorizontal) override;
  TSize GetSplitterSize(bool AHorizontal) override;
  void DrawHintBackground(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) override;
  void ScreenTipDrawBackground(TcxCanvas* ACanvas, TRect ARect) override;
  Integer ScreenTipGetFooterLineSize() override;
  void ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawWindowContent(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) override;
  TRect PrintPreviewPageBordersWidth() override;
  void DrawPrintPreviewBackground(TcxCanvas* ACanvas, const TRect& R) override;
  // The frame and the page area come as separate rectangles. PrintPreviewPageBordersWidth gives
  // the side widths for working out one from the other, and ADrawContent lets the caller leave the
  // page area undrawn.
  void DrawPrintPreviewPageBackground(TcxCanvas* ACanvas, const TRect& ABorderRect, const TRect& AContentRect,
                                      bool ASelected, bool ADrawContent) override;

  // Scheduler
  void SchedulerNavigationButtonSizes(bool AIsNextButton, TRect& ABorders, TSize& AArrowSize,
                                      bool& AHasTextArea) override;
  // Both text sizes are passed whichever button is asked for, so the layout of one button can take
  // the other's text into account. ABounds is a non-const reference like the two results, so the
  // button's own bounds may be altered as well; paint with the values as they stand after the
  // call.
  void CalculateSchedulerNavigationButtonRects(bool AIsNextButton, bool ACollapsed, TSize APrevButtonTextSize,
                                               TSize ANextButtonTextSize, TRect& ABounds, TRect& ATextRect,
                                               TRect& AArrowRect) override;
  // Expects the arrow rectangle worked out by CalculateSchedulerNavigationButtonRects, so that
  // call has to come first, with the same AIsNextButton. No text is passed here; the caller draws
  // it, with SchedulerNavigationButtonTextColor for its colour.
  void PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AIsNextButton,
                                          const TRect& AArrowRect) override;

  // Scroll bars, clock
  Integer ScrollBarMinimalThumbSize(bool AVertical) override;
  // The flag has the opposite sense to the one of ScrollBarMinimalThumbSize. For a vertical bar,
  // pass true there but false here and to DrawScrollBarPart; handing one variable to all three
  // without negating it mixes up the directions.
  void DrawScrollBarBackground(TcxCanvas* ACanvas, const TRect& R, bool AHorizontal) override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                         TcxButtonState AState) override;
  void DrawClock(TcxCanvas* ACanvas, const TRect& ARect, TDateTime ADateTime, TColor ABackgroundColor) override;

 protected:
  // The element over R on the canvas's device context.
  static void DrawElement(TcxCanvas* ACanvas, TzqSkinElement* AElement, const TRect& R,
                          TzqSkinElementState AState = esNormal, Integer AImageIndex = 0);

 private:
  // Filled when details are asked for before the skin is read, and null until then. Since it
  // serves just until the skin itself is read, a pointer from LoadedDetails must not be kept
  // across a first call of GetSkinInfo.
  std::unique_ptr<TzqSkinDetails> FSkinDetails;
  // Null until the skin is first needed. Creating it that late, and not in the constructor, lets a
  // descendant's GetPainterInfoClass take effect, since a virtual call made while this class's
  // constructor runs would not reach the descendant.
  std::unique_ptr<TzqSkinLookAndFeelPainterInfo> FSkinInfo;
  // Kept because reading is put off: the module must still be loaded when the details or the skin
  // are first read, not merely when the painter is made. Members are initialised in the order
  // declared here, so this one comes before FSkinResName although the constructor takes the name
  // first.
  HMODULE FSkinResInstance;
  // Needed for as long as the painter lives, since details and skin can be read from the same
  // resource at different times.
  String FSkinResName;
};

namespace zqSkinsLookAndFeelPainter {

// How many skins the skin painters have read from resources so far.
Integer SkinLoadCount();

// False exactly for clNone and clDefault.
bool IsColorAssigned(TColor AColor);
// A skin colour that is present and holds an assigned colour.
bool IsSkinColorAssigned(TzqSkinColor* AColor);

// Each side not in ABorders pushed out by that side of AMargins.
TRect ExtendRectOverBorders(const TRect& R, const TRect& AMargins, TcxBorders ABorders);

}  // namespace zqSkinsLookAndFeelPainter

namespace zqSkinsLookAndFeelPainter {

using TzqSkinPainterFactory = TzqSkinLookAndFeelPainter* (*)(const String& ASkinResName, HMODULE ASkinResInstance);

// The work of a skin unit's start-up: with the imaging library present, a
// painter for the skin's resource of the program is made and registered.
void StartSkinUnit(const String& ASkinResName, TzqSkinPainterFactory AFactory);
// The work of its shut-down: the painter of that name leaves the registry.
void StopSkinUnit(const String& APainterName);
// Enters a skin unit (after the units it needs) with its own start-up and shut-down.
void RegisterSkinUnit(const String& AUnitName, void (*AInitialize)(), void (*AFinalize)());

}  // namespace zqSkinsLookAndFeelPainter
