#pragma once
// The vertical grid's layout and drawing: the grid view info turns the row
// tree and the options into band, row, header and value rectangles and the
// lists of grid lines; the paint-style helpers decide colours and lines per
// paint style; the painter fills what the layout produced.

#include <map>
#include <memory>
#include <vector>

#include "ui/vgrid/cxInplaceContainerViewInfo.h"
#include "ui/vgrid/cxVGridRows.h"
#include "ui/vgrid/cxVGridUtils.h"

class TBrush;
class TcxCellEdit;
class TcxCustomRow;
class TcxCustomEditorRowProperties;
class TcxCustomVerticalGrid;
class TcxvgCustomViewInfo;
class TcxCustomRowViewInfo;
class TcxCustomRowHeaderInfo;

// One value cell of a row in one record.
class TcxRowValueInfo : public TcxEditCellViewInfo {
  QV_CLASS(TcxRowValueInfo, TcxEditCellViewInfo)
 public:
  TcxRowValueInfo(TcxCellEdit* AContainer, TcxCustomRow* ARow, Integer ARecordIndex, Integer ARowCellIndex);
  Integer GetRecordIndex() override { return FRecordIndex; }
  TcxViewParams GetEditViewParams() override;
  bool GetFocused() override;
  // The grid's IncSearch style's colours when it is assigned.
  TColor GetSelectedTextColor() override;
  TColor GetSelectedBackgroundColor() override;

  TcxCustomRow* Row() const { return FRow; }
  Integer RowCellIndex() const { return FRowCellIndex; }
  const TRect& FocusRect() const { return FFocusRect; }
  void SetFocusRect(const TRect& Value) { FFocusRect = Value; }

 private:
  TRect FFocusRect{};
  TcxCustomRow* FRow;
  Integer FRowCellIndex;
  Integer FRecordIndex;
};

// One caption of a row header: text, image and their rectangles. Under the
// mouse it shows the row's hint, or without one the caption when it is cut.
class TcxRowCaptionInfo : public TObject, public IcxHotTrackElement, public IcxHintableObject {
  QV_CLASS(TcxRowCaptionInfo, TObject)
 public:
  // Tells the hit test, which may hold it as its item.
  ~TcxRowCaptionInfo() override;

  // IcxHotTrackElement
  TRect GetHintBounds() override { return FHintBounds; }
  bool IsNeedHint(TcxCanvas* ACanvas, const TPoint& P, String& AText, bool& AIsMultiLine, TRect& ATextRect,
                  bool& IsNeedOffsetHint) override;
  void UpdateHotTrackState(const TPoint&) override {}
  // IcxHintableObject: the hint lasts while the mouse stays on the caption.
  bool HasHintPoint(const TPoint& P) override;
  bool IsHintAtMousePos() override { return false; }
  bool UseHintHidePause() override { return true; }

  String Caption;
  TRect CaptionRect{};
  TRect CaptionTextRect{};
  bool Focused = false;
  Integer ImageIndex = -1;
  TRect ImageRect{};
  TCustomImageList* Images = nullptr;
  TcxCustomRow* Row = nullptr;
  Integer RowCellIndex = 0;
  // Grid alignment flags (cxVGrid::GetAlignmentFlags) plus cxvgEndEllipsis.
  Integer TextFlags = 0;
  TcxViewParams ViewParams;
  // The header the caption lies in.
  TRect HeaderRect{};

 private:
  TRect FHintBounds{};
};
constexpr Integer cxvgEndEllipsis = 0x8000;

// Colours, lines and focus marks of one paint style.
class TcxvgCustomPaintStyleCalcHelper : public TObject {
  QV_CLASS(TcxvgCustomPaintStyleCalcHelper, TObject)
 public:
  explicit TcxvgCustomPaintStyleCalcHelper(TcxvgCustomViewInfo* AViewInfo);
  virtual TBrush* CreateHorzLineBrush() = 0;
  virtual TBrush* CreateVertLineBrush() = 0;
  virtual TColor GetBandLineColor();
  virtual Integer GetDividerWidth() = 0;
  virtual Integer GetIndentWidth();
  virtual void AddBoundHeaderLines(TcxCustomRowHeaderInfo* AHeader) = 0;
  virtual void AddDivider(TLineInfoList* ALinesInfo, const TRect& R, bool AFocused, TColor AColor) = 0;
  virtual void AddHeaderIndentLines(TcxCustomRowHeaderInfo* AHeader, const TRect& R, bool ARightLine, bool AUnderline,
                                    bool AIsCategory, const TcxViewParams& AViewParams) = 0;
  virtual void CalcPaintViewParamsLines(TcxCustomRowViewInfo* ARowViewInfo, TcxCustomRow* ANextRow) {}
  // Lays out again what a move of the focus changes on screen; ARepaint
  // gathers it.
  virtual void ChangeFocusedRow(TcxCustomRow* ANewFocus, TcxCustomRow* AOldFocus, TRect& ARepaint) = 0;
  virtual TColor GetBackgroundColor() { return GetHeaderColor(); }
  virtual TColor GetCategoryColor() = 0;
  virtual TRect GetCategoryFocusRect(TcxCustomRowHeaderInfo* AHeader) { return TRect{}; }
  virtual TColor GetCategoryTextColor() = 0;
  virtual TColor GetContentColor(bool AFocused) = 0;
  virtual TColor GetContentTextColor() = 0;
  virtual TColor GetHeaderColor() = 0;
  virtual TColor GetHeaderTextColor() = 0;
  virtual TcxViewParams GetIndentViewParams(TcxCustomRow* ARow, TcxCustomRow* AParentIndentRow) = 0;
  virtual bool IsBottomLineNeeded(TcxCustomRow* ANextRow) { return ANextRow != nullptr; }
  virtual bool IsDrawValueFocusRect() = 0;
  virtual bool IsStyle3D() { return false; }

  TcxvgCustomViewInfo* ViewInfo() const { return FViewInfo; }
  TcxCustomVerticalGrid* VerticalGrid() const;
  TcxCustomLookAndFeelPainter* Painter() const;

 protected:
  TcxvgCustomViewInfo* FViewInfo;
};

class TcxvgDotNetStyleCalcHelper : public TcxvgCustomPaintStyleCalcHelper {
  QV_CLASS(TcxvgDotNetStyleCalcHelper, TcxvgCustomPaintStyleCalcHelper)
 public:
  using TcxvgCustomPaintStyleCalcHelper::TcxvgCustomPaintStyleCalcHelper;
  TBrush* CreateHorzLineBrush() override;
  TBrush* CreateVertLineBrush() override;
  Integer GetDividerWidth() override { return 1; }
  void AddBoundHeaderLines(TcxCustomRowHeaderInfo* AHeader) override;
  void AddDivider(TLineInfoList* ALinesInfo, const TRect& R, bool AFocused, TColor AColor) override;
  void AddHeaderIndentLines(TcxCustomRowHeaderInfo* AHeader, const TRect& R, bool ARightLine, bool AUnderline,
                            bool AIsCategory, const TcxViewParams& AViewParams) override;
  void ChangeFocusedRow(TcxCustomRow* ANewFocus, TcxCustomRow* AOldFocus, TRect& ARepaint) override;
  TColor GetBackgroundColor() override;
  TColor GetCategoryColor() override;
  TRect GetCategoryFocusRect(TcxCustomRowHeaderInfo* AHeader) override;
  TColor GetCategoryTextColor() override { return clGrayText; }
  TColor GetContentColor(bool AFocused) override;
  TColor GetContentTextColor() override;
  TColor GetHeaderColor() override;
  TColor GetHeaderTextColor() override;
  TcxViewParams GetIndentViewParams(TcxCustomRow* ARow, TcxCustomRow* AParentIndentRow) override;
  bool IsDrawValueFocusRect() override { return true; }
};

class TcxvgStyle3DCalcHelper : public TcxvgCustomPaintStyleCalcHelper {
  QV_CLASS(TcxvgStyle3DCalcHelper, TcxvgCustomPaintStyleCalcHelper)
 public:
  using TcxvgCustomPaintStyleCalcHelper::TcxvgCustomPaintStyleCalcHelper;
  TBrush* CreateHorzLineBrush() override;
  TBrush* CreateVertLineBrush() override;
  Integer GetDividerWidth() override { return 2; }
  void AddBoundHeaderLines(TcxCustomRowHeaderInfo* AHeader) override;
  void AddDivider(TLineInfoList* ALinesInfo, const TRect& R, bool AFocused, TColor AColor) override;
  void AddHeaderIndentLines(TcxCustomRowHeaderInfo*, const TRect&, bool, bool, bool, const TcxViewParams&) override {}
  void CalcPaintViewParamsLines(TcxCustomRowViewInfo* ARowViewInfo, TcxCustomRow* ANextRow) override;
  void ChangeFocusedRow(TcxCustomRow* ANewFocus, TcxCustomRow* AOldFocus, TRect& ARepaint) override;
  TColor GetCategoryColor() override;
  TColor GetCategoryTextColor() override;
  TColor GetContentColor(bool AFocused) override;
  TColor GetContentTextColor() override { return clNavy; }
  TColor GetHeaderColor() override;
  TColor GetHeaderTextColor() override;
  TcxViewParams GetIndentViewParams(TcxCustomRow* ARow, TcxCustomRow* AParentIndentRow) override;
  bool IsDrawValueFocusRect() override { return false; }
  bool IsStyle3D() override { return true; }
};

// Colours from the skin, lines as dotNet's with band-colour edges round categories.
class TcxvgSkinCalcHelper : public TcxvgDotNetStyleCalcHelper {
  QV_CLASS(TcxvgSkinCalcHelper, TcxvgDotNetStyleCalcHelper)
 public:
  using TcxvgDotNetStyleCalcHelper::TcxvgDotNetStyleCalcHelper;
  TBrush* CreateHorzLineBrush() override;
  TBrush* CreateVertLineBrush() override;
  TColor GetBandLineColor() override;
  void AddBoundHeaderLines(TcxCustomRowHeaderInfo* AHeader) override;
  void AddHeaderIndentLines(TcxCustomRowHeaderInfo* AHeader, const TRect& R, bool ARightLine, bool AUnderline,
                            bool AIsCategory, const TcxViewParams& AViewParams) override;
  TColor GetCategoryColor() override;
  TColor GetCategoryTextColor() override;
  TColor GetHeaderColor() override;
  TColor GetHeaderTextColor() override;
  bool IsBottomLineNeeded(TcxCustomRow* ANextRow) override;
};

// The header part of a row: indents, expand button, captions, lines.
class TcxCustomRowHeaderInfo : public TObject {
  QV_CLASS(TcxCustomRowHeaderInfo, TObject)
 public:
  explicit TcxCustomRowHeaderInfo(TcxCustomRow* ARow) : FRow(ARow) {}
  void Calc(const TRect& AHeaderRect, TcxvgCustomViewInfo* AViewInfo, TcxCustomRow* ANextRow, bool AAllowSelection);

  virtual void AddBottomLine(const TRect& R);
  virtual void AddDivider(const TRect& R);
  virtual void CalcIndentBounds(TcxCustomRow* ANextRow, bool AAllowSelection);
  virtual void CalcRowCaptionsInfo();
  virtual void CalcViewParams(bool AAllowSelection);
  virtual void Clear();
  virtual void CalcExpandButton();
  virtual Integer GetButtonAreaWidth();
  virtual TcxViewParams GetCaptionViewParams() { return FViewParams; }
  virtual TColor GetButtonColor() { return clWindow; }
  virtual TRect GetFocusRect() { return TRect{}; }
  virtual bool IsIndentEndedByLine() { return false; }
  virtual Integer GetLastRowIndentLeft();

  // A caption for the properties over R, appended to the captions.
  TcxRowCaptionInfo* CreateCaptionInfo(TcxCustomRowProperties* AProperties, const TRect& R);
  bool ShowButton();
  bool IsStyle3D();

  TcxCustomRow* Row() const { return FRow; }
  TcxvgCustomViewInfo* ViewInfo() const { return FViewInfo; }
  const std::vector<std::unique_ptr<TcxRowCaptionInfo>>& CaptionsInfo() const { return FCaptionsInfo; }
  TIndentInfoList* CategoryIndents() { return &FCategoryIndents; }
  TIndentInfoList* RowIndents() { return &FRowIndents; }
  TLineInfoList* LinesInfo() { return &FLinesInfo; }
  const TRect& ButtonRect() const { return FButtonRect; }
  TColor ButtonColor() const { return FButtonColor; }
  bool Focused() const { return FFocused; }
  const TRect& FocusRect() const { return FFocusRect; }
  const TRect& HeaderCellsRect() const { return FHeaderCellsRect; }
  const TRect& HeaderRect() const { return FHeaderRect; }
  const TRect& IndentBounds() const { return FIndentBounds; }
  const TcxViewParams& IndentViewParams() const { return FIndentViewParams; }
  const TcxViewParams& ViewParams() const { return FViewParams; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }

 protected:
  void AddIndent(TIndentInfoList* AList, const TRect& R, const TcxViewParams& AParams, bool ARightLine, bool AUnderline,
                 bool AIsCategory);

  std::vector<std::unique_ptr<TcxRowCaptionInfo>> FCaptionsInfo;
  TIndentInfoList FCategoryIndents;
  TIndentInfoList FRowIndents;
  TRect FFocusRect{};
  TLineInfoList FLinesInfo;
  bool FTransparent = false;
  TcxvgCustomViewInfo* FViewInfo = nullptr;
  TRect FButtonRect{};
  TColor FButtonColor = clWindow;
  bool FFocused = false;
  TRect FHeaderCellsRect{};
  TRect FHeaderRect{};
  TRect FIndentBounds{};
  TcxViewParams FIndentViewParams;
  TcxCustomRow* FRow;
  TcxViewParams FViewParams;
};

class TcxCategoryRowHeaderInfo : public TcxCustomRowHeaderInfo {
  QV_CLASS(TcxCategoryRowHeaderInfo, TcxCustomRowHeaderInfo)
 public:
  using TcxCustomRowHeaderInfo::TcxCustomRowHeaderInfo;
  void AddBottomLine(const TRect& R) override;
  void AddDivider(const TRect& R) override;
  void CalcViewParams(bool AAllowSelection) override;
  void CalcExpandButton() override;
  void CalcRowCaptionsInfo() override;
  TColor GetButtonColor() override;
  TRect GetFocusRect() override;
  bool IsIndentEndedByLine() override { return true; }
  Integer GetLastRowIndentLeft() override;
};

class TcxEditorRowHeaderInfo : public TcxCustomRowHeaderInfo {
  QV_CLASS(TcxEditorRowHeaderInfo, TcxCustomRowHeaderInfo)
 public:
  using TcxCustomRowHeaderInfo::TcxCustomRowHeaderInfo;
};

struct TSeparatorInfo {
  Integer Width = 0;
  TSeparatorKind Kind = skVertLine;
  String Caption;
  Integer TextFlags = 0;
  TcxViewParams ViewParams;
};

class TcxMultiEditorRowHeaderInfo : public TcxCustomRowHeaderInfo {
  QV_CLASS(TcxMultiEditorRowHeaderInfo, TcxCustomRowHeaderInfo)
 public:
  using TcxCustomRowHeaderInfo::TcxCustomRowHeaderInfo;
  void CalcRowCaptionsInfo() override;
  void Clear() override;
  virtual void CalcSeparatorRects(TcxRectList* ACellRects);
  virtual void CalcSeparatorWidth(Integer ADividerWidth);
  virtual void CalcSeparatorStyle();
  TcxRectList* SeparatorRects() { return &FSeparatorRects; }
  const TSeparatorInfo& SeparatorInfo() const { return FSeparatorInfo; }

 private:
  TcxRectList FSeparatorRects;
  TSeparatorInfo FSeparatorInfo;
};

// The layout of one row on screen: its rectangle, header and value cells.
class TcxCustomRowViewInfo : public TObject {
  QV_CLASS(TcxCustomRowViewInfo, TObject)
 public:
  TcxCustomRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo);
  ~TcxCustomRowViewInfo() override;

  virtual void CalcHeight(Integer AWidth);
  virtual void CalcValuesInfo() = 0;
  virtual void CalcHeaderInfo(TcxCustomRow* ANextRow);
  virtual void CalcPaintViewParamsLines(TcxCustomRow* ANextRow);
  virtual Integer CalcAutoHeight(Integer AWidth) { return -1; }

  void Calc(const TRect& ARowRect, TcxCustomRow* ANextRow);
  // Lays the row out again where it stands, with the lines of the rest kept, and repaints it.
  void Update();
  // The value infos of the visible records, created once.
  void InitValuesInfo();
  void ResetValuesInfo();
  // The value area's right line, clipped at the band edge, with the line under it when asked.
  void AddValueRightLine(TRect R, bool ALast, bool ABottomLine);
  TcxRowValueInfo* GetRowValueInfo(Integer ARecordIndex, Integer ACellIndex);

  Integer CalculatedHeight();
  TcxCustomRow* Row() const { return FRow; }
  TcxvgCustomViewInfo* ViewInfo() const { return FViewInfo; }
  TcxCustomRowHeaderInfo* HeaderInfo() const { return FHeaderInfo.get(); }
  const std::vector<TcxRowValueInfo*>& ValuesInfo() const { return FValuesInfo; }
  const TRect& RowRect() const { return FRowRect; }
  const TRect& ValuesRect() const { return FValuesRect; }
  void SetValuesRect(const TRect& Value) { FValuesRect = Value; }
  void SetHeaderRect(const TRect& Value) { FHeaderRect = Value; }
  Integer BandIndex() const { return FBandIndex; }
  Integer BandRowIndex() const { return FBandRowIndex; }
  void SetBandPlace(Integer ABandIndex, Integer ABandRowIndex) {
    FBandIndex = ABandIndex;
    FBandRowIndex = ABandRowIndex;
  }
  TcxCustomVerticalGrid* VerticalGrid() const;

 protected:
  Integer FBandIndex = -1;
  Integer FBandRowIndex = -1;
  Integer FCalculatedHeight = 0;
  std::unique_ptr<TcxCustomRowHeaderInfo> FHeaderInfo;
  TRect FHeaderRect{};
  bool FInitialized = false;
  TcxCustomRow* FRow;
  TRect FRowRect{};
  std::vector<TcxRowValueInfo*> FValuesInfo;
  TRect FValuesRect{};
  TcxvgCustomViewInfo* FViewInfo;
};

class TcxCategoryRowViewInfo : public TcxCustomRowViewInfo {
  QV_CLASS(TcxCategoryRowViewInfo, TcxCustomRowViewInfo)
 public:
  TcxCategoryRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo);
  void CalcValuesInfo() override {}
  void CalcHeaderInfo(TcxCustomRow* ANextRow) override;
};

class TcxEditorRowViewInfo : public TcxCustomRowViewInfo {
  QV_CLASS(TcxEditorRowViewInfo, TcxCustomRowViewInfo)
 public:
  TcxEditorRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo);
  void CalcValuesInfo() override;
  Integer CalcAutoHeight(Integer AWidth) override;
};

class TcxMultiEditorRowViewInfo : public TcxCustomRowViewInfo {
  QV_CLASS(TcxMultiEditorRowViewInfo, TcxCustomRowViewInfo)
 public:
  TcxMultiEditorRowViewInfo(TcxCustomRow* ARow, TcxvgCustomViewInfo* AViewInfo);
  void CalcValuesInfo() override;
  Integer CalcAutoHeight(Integer AWidth) override;
  virtual void CalcEmptyRow();
  // The cells of R for the row's editors; nil when none fits. The caller owns the list.
  static std::unique_ptr<TcxRectList> GetCellRects(TcxCustomRow* ARow, const TRect& R, Integer ASeparatorWidth);
  // Separator rectangles between neighbouring cells, clipped to AClipRect.
  static void AddSeparators(TcxCustomRowViewInfo* ARowViewInfo, bool AForHeader, TcxRectList* ASeparators,
                            const TRect& AClipRect, TcxRectList* ACellRects, TSeparatorKind AKind);
  TcxRectList* SeparatorRects() { return &FSeparatorRects; }

 private:
  TcxRectList FSeparatorRects;
};

// One band of rows: its index, how many visible rows it holds from its first
// row on, and its height in pixels (-1 where it is not measured).
struct TBandInfo {
  Integer BandIndex;
  Integer RowsCount;
  Integer BandHeight;
  TcxCustomRow* FirstRow;
};

// The bands of a layout in one block, 32 records a growth; rebuilt in place
// by each calculation.
class TBandInfoList : public TcxDataList {
  QV_CLASS(TBandInfoList, TcxDataList)
 public:
  TBandInfoList();
  Integer Add(Integer ABandIndex, Integer ARowsCount, TcxCustomRow* AFirstRow, Integer ABandHeight);
  TBandInfo GetItem(Integer AIndex) const { return *static_cast<const TBandInfo*>(GetItemData(AIndex)); }
  TBandInfo Items(Integer AIndex) const { return GetItem(AIndex); }
};

// The grid's scroll position: the first row on screen among the visible rows,
// the first record and, in the bands layout, the first band. It outlives the
// view infos; the counting over the laid-out rows is the view info's, which
// plays the scroll strategy of its layout style.
class TcxvgScroller : public TObject {
  QV_CLASS(TcxvgScroller, TObject)
 public:
  // Made while the grid is still being constructed: the grid is only reached later.
  explicit TcxvgScroller(TcxEditingControl* AControl) : FControl(AControl) {}
  virtual void RestoreLayout();
  virtual void SaveLayout();
  virtual void InitScrollBarsParameters();
  // False for an index outside the records; else whether the first record moved.
  virtual bool SetRecordVisible(Integer ARecordIndex);
  virtual void SetRowVisible(TcxCustomRow* ARow);

  // A new layout starts from the first row, record and band, and checks the
  // range once it is calculated.
  void RecreateScrollStrategy();
  // The band list anew, then the range check a change of rows or size asked for.
  void RecalcBandsInfo();
  // Asks for the range check and relayouts.
  void RequestRangeCheck();
  // A scroll-bar message; APosition comes back as the resulting position.
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos);
  // After a row was expanded: as many of its children on screen as fit.
  void SetRowMaxVisible(TcxCustomRow* ARow);
  bool GoToFirst();
  bool GoToLast();
  bool GoToNext();
  bool GoToPrev();
  // Moves the data controller's focused record on from AFocusedRecordIndex,
  // finishing a pending edit first.
  bool FocusNextRecord(Integer AFocusedRecordIndex, bool AGoForward);
  // The record after or before AIndex, -1 when none.
  Integer FindNextRecord(Integer AIndex, bool AGoForward);
  // The item after or before AFocusedItemIndex (-1: from the first or the
  // last); False past either end: the search never wraps.
  static bool FindNextCustomItem(Integer AFocusedItemIndex, Integer AItemCount, Integer& AItemIndex, bool AGoForward);

  bool CheckDecrease() const { return FCheckDecreaseLeftIndex || FCheckDecreaseTopIndex; }
  void SetCheckDecrease(bool Value) { FCheckDecreaseLeftIndex = FCheckDecreaseTopIndex = Value; }
  Integer TopVisibleRowIndex() const { return FTopVisibleRowIndex; }
  void SetTopVisibleRowIndex(Integer Value);
  Integer LeftVisibleBand() const { return FLeftVisibleBand; }
  void SetLeftVisibleBand(Integer Value);
  Integer LeftVisibleRecord() const { return FLeftVisibleRecord; }
  void SetLeftVisibleRecord(Integer Value);
  Integer VisibleRowCount();
  Integer VisibleValueCount();
  // The bands of the current layout; nil before it has a view info.
  const TBandInfoList* BandsInfo() const;
  // 1 at the end of the horizontal bar before (after) the loaded records
  // while a grid-mode data set goes on there; else 0.
  Integer ScrollBarOffsetBegin();
  Integer ScrollBarOffsetEnd();
  TcxCustomVerticalGrid* VerticalGrid() const;
  TcxvgCustomViewInfo* ViewInfo() const;

  // Set by the view info's range checks, which fire their own events.
  void StoreTopVisibleRowIndex(Integer Value) { FTopVisibleRowIndex = Value; }
  void StoreLeftVisibleBand(Integer Value) { FLeftVisibleBand = Value; }

  // The top row without an event: relayouts when it changed.
  bool ApplyTopVisibleRowIndex(Integer Value);

 private:
  // The first record within the records; -1 without records.
  Integer CheckLeftVisibleRecord(Integer Value);
  void InitHScrollBarParameters(TcxvgCustomViewInfo* AViewInfo);
  void InitVScrollBarParameters(TcxvgCustomViewInfo* AViewInfo);
  void ScrollH(TcxvgCustomViewInfo* AViewInfo, TScrollCode AScrollCode, Integer& AScrollPos);
  void ScrollV(TScrollCode AScrollCode, Integer& AScrollPos);

  bool FCheckDecreaseLeftIndex = false;
  bool FCheckDecreaseTopIndex = false;
  bool FCheckingCoordinate = false;
  Integer FLeftVisibleBand = 0;
  Integer FLeftVisibleRecord = 0;
  Integer FSaveLeftVisibleBand = 0;
  Integer FSaveLeftVisibleRecord = 0;
  Integer FSaveTopVisibleRowIndex = 0;
  Integer FTopVisibleRowIndex = 0;
  TcxEditingControl* FControl;
};

// The grid's layout.
class TcxvgCustomViewInfo : public TcxCustomControlViewInfo {
  QV_CLASS(TcxvgCustomViewInfo, TcxCustomControlViewInfo)
 public:
  explicit TcxvgCustomViewInfo(TcxEditingControl* AOwner);
  ~TcxvgCustomViewInfo() override;
  TcxCustomVerticalGrid* VerticalGrid() const;

  virtual void AddBandBorderLines(const TRect& R);
  virtual void AddEmptyRects() = 0;
  virtual void AddValueRightLine(const TRect& R, bool ABandEdge);
  virtual void CalcBandRects();
  virtual void CalcBandRowsViewInfo(Integer& ARowIndex, const TRect& ABandRect, Integer ABandIndex);
  virtual void CalcViewWidths();
  virtual void CalcBandsInfo();
  virtual void AddEmptyGridDivider();
  virtual void CalcLayoutGeneral();
  virtual void CalcRowRects(TcxCustomRowViewInfo* ARowViewInfo);
  virtual void CalcRowsViewInfo();
  virtual void CalcViewRects();
  virtual bool CanAddRowToBand(const TRect& ARowRect, const TRect& ABandRect, Integer ABandRowIndex);
  virtual void CheckRowHeaderWidth() = 0;
  virtual void AddBandRect(Integer AHeight, Integer AWidth);
  virtual TRect GetBandSizingRect(const TRect& ABandRect);
  virtual bool UseAutoHeight();
  virtual Integer GetBandWidth();
  virtual Integer GetHeaderWidth();
  virtual Integer GetMinHeaderWidth();
  virtual Integer GetValueWidth() = 0;
  virtual Integer GetVisibleValueCount() = 0;
  // Runs first in each calculation of the rows, after the general values;
  // nothing here: a layout of a descendant may prepare its rows.
  virtual void BeforeRowsCalculation() {}
  // The header and value parts of a band scaled to R; the caller owns it.
  virtual std::unique_ptr<TRectScaler> CreateRectScaler(const TRect& R);
  virtual void SetDividerPos(Integer APos);
  virtual void SetValueWidth(Integer AWidth);

  void CalcEditCell(const TRect& ABounds, TcxRowValueInfo* AValueInfo);
  void ChangeFocusedRow(TcxCustomRow* ANewFocus, TcxCustomRow* AOldFocus);
  TRect GetValueRect(Integer AValueIndex, TcxCustomRowViewInfo* ARowViewInfo);
  TRect GetValuesRect(TcxCustomRowViewInfo* ARowViewInfo);
  void UpdateRecord(Integer ARecordIndex);

  // The row's layout object, made on first use; freed with the view info or the row.
  TcxCustomRowViewInfo* RowViewInfoOf(TcxCustomRow* ARow);
  void FreeRowViewInfo(TcxCustomRow* ARow);
  TcxCustomRowViewInfo* GetRowViewInfo(TcxCustomRow* ARow);
  TcxCustomRow* GetVisibleRow(Integer AIndex);
  Integer VisibleRowCount();
  Integer VisibleValueCount() { return GetVisibleValueCount(); }
  Integer FirstVisibleRecordIndex();
  // A grid-mode data set loads as many records as the grid shows.
  Integer GetDefaultGridModeBufferCount() { return VisibleValueCount(); }
  TcxvgScroller* Scroller() const;
  // Rows placed from this visible index down.
  Integer TopVisibleRowIndex() const;
  Integer FirstVisibleBand() const;
  // How many whole rows from AIndex on fit in AHeight, going forward or
  // backward, band after band while another band fits; at least the first row.
  Integer GetVisibleCount(Integer AIndex, Integer AHeight, bool AForward, Integer AStep);
  Integer GetVisibleCountFromTop(Integer AIndex) { return GetVisibleCount(AIndex, FClientRect.Height(), true, 1); }
  Integer GetVisibleCountFromBottom(Integer AIndex) { return GetVisibleCount(AIndex, FClientRect.Height(), false, -1); }
  virtual bool CanAddBand(Integer ALeft, Integer ABandCount) { return false; }
  virtual Integer GetVisibleBandCount() { return 1; }
  virtual Integer GetBandIndexByRowIndex(Integer ARowIndex) { return 0; }
  // The top row kept where the last row sits at the bottom at the latest.
  virtual Integer CheckTopVisibleIndex(Integer AIndex, Integer AStep);
  virtual void CheckDecreaseTopIndex(Integer AHeight);
  // The rows split into bands: one band of all rows in the single-record layout.
  virtual void RecalcBandsInfo();
  // The horizontal bar scrolls records, not bands.
  virtual bool IsRecordsScrollMode() { return true; }
  virtual bool IsHideHScrollBar();
  virtual bool IsHideVScrollBar();
  // The top row that shows an expanded row with as many of its children as fit.
  virtual void SetRowMaxVisible(TcxCustomRow* ARow);
  // The band's first row; nil outside the bands.
  TcxCustomRow* GetFirstRowByBandIndex(Integer ABandIndex);
  const TBandInfoList& BandInfo() const { return FBandInfo; }
  bool LockDividerPos() const { return FLockDividerPos; }
  void SetLockDividerPos(bool Value) { FLockDividerPos = Value; }

  TColor BandBorderColor() const { return FBandBorderColor; }
  Integer BandMinWidth() const { return FBandMinWidth; }
  Integer BandsInterval() const { return FBandsInterval; }
  Integer ButtonSize() const { return FButtonSize; }
  TcxvgCustomPaintStyleCalcHelper* CalcHelper() const { return FCalcHelper.get(); }
  const TRect& ClipRect() const { return FClipRect; }
  Integer DividerWidth() const { return FDividerWidth; }
  TSize ExplorerButtonSize() const { return FExplorerButtonSize; }
  bool UseCategoryExplorerStyle() const { return FUseCategoryExplorerStyle; }
  TLineInfoList* FocusLinesInfo() { return &FFocusLinesInfo; }
  Integer FullHeaderWidth() const { return FFullHeaderWidth; }
  TBrush* HorzLineBrush() const { return FHorzLineBrush.get(); }
  Integer HorzLineWidth() const { return FHorzLineWidth; }
  TSize ImageSize() const { return FImageSize; }
  TLineInfoList* LinesInfo() { return &FLinesInfo; }
  Integer RowHeaderMinWidth() const { return FRowHeaderMinWidth; }
  Integer RowIndentWidth() const { return FRowIndentWidth; }
  const std::vector<TcxCustomRowViewInfo*>& RowsViewInfo() const { return FRowsViewInfo; }
  bool ShowHeaders() const { return FShowHeaders; }
  TBrush* VertLineBrush() const { return FVertLineBrush.get(); }
  Integer VertLineWidth() const { return FVertLineWidth; }
  Integer ViewBandWidth() const { return FViewBandWidth; }
  Integer ViewHeaderWidth() const { return FViewHeaderWidth; }
  Integer ViewValueWidth() const { return FViewValueWidth; }
  TViewRects* ViewRects() { return &FViewRects; }

 protected:
  Integer CalculateDefaultEditHeight() override;
  void CreatePainter() override;
  void DoCalculate() override;
  void UpdateSelectionParams() override;
  void ClearLines();
  void CheckDividerPos();
  void CreateLineBrushes();
  void CalcRowsHeights();

  TBandInfoList FBandInfo;
  TColor FBandBorderColor = clBtnFace;
  Integer FBandMinWidth = 0;
  Integer FBandsInterval = 0;
  Integer FButtonSize = 0;
  std::unique_ptr<TcxvgCustomPaintStyleCalcHelper> FCalcHelper;
  TRect FClipRect{};
  Integer FDividerWidth = 0;
  TSize FExplorerButtonSize{};
  bool FUseCategoryExplorerStyle = false;
  TLineInfoList FFocusLinesInfo;
  Integer FFullHeaderWidth = 0;
  std::unique_ptr<TBrush> FHorzLineBrush;
  Integer FHorzLineWidth = 1;
  TSize FImageSize{};
  TLineInfoList FLinesInfo;
  bool FLockDividerPos = true;
  Integer FRowHeaderMinWidth = 0;
  Integer FRowIndentWidth = 0;
  std::vector<TcxCustomRowViewInfo*> FRowsViewInfo;
  std::map<TcxCustomRow*, std::unique_ptr<TcxCustomRowViewInfo>> FRowViewInfos;
  bool FShowHeaders = true;
  std::unique_ptr<TBrush> FVertLineBrush;
  Integer FVertLineWidth = 1;
  Integer FViewBandWidth = 0;
  Integer FViewHeaderWidth = 0;
  Integer FViewValueWidth = 0;
  TViewRects FViewRects;
};

// One band as wide as the client, rows stacked from the top row down.
class TcxInspectorViewInfo : public TcxvgCustomViewInfo {
  QV_CLASS(TcxInspectorViewInfo, TcxvgCustomViewInfo)
 public:
  using TcxvgCustomViewInfo::TcxvgCustomViewInfo;
  void AddEmptyRects() override {}
  void CheckRowHeaderWidth() override;
  Integer GetValueWidth() override;
  Integer GetVisibleValueCount() override { return 1; }
};

// The rows wrapped into side-by-side bands as high as the client.
class TcxBandsViewInfo : public TcxvgCustomViewInfo {
  QV_CLASS(TcxBandsViewInfo, TcxvgCustomViewInfo)
 public:
  using TcxvgCustomViewInfo::TcxvgCustomViewInfo;
  void AddEmptyRects() override;
  void CalcBandRects() override;
  void CalcViewWidths() override;
  void CalcBandsInfo() override;
  bool CanAddRowToBand(const TRect& ARowRect, const TRect& ABandRect, Integer ABandRowIndex) override;
  void CheckRowHeaderWidth() override;
  TRect GetBandSizingRect(const TRect& ABandRect) override;
  bool UseAutoHeight() override;
  Integer GetBandWidth() override;
  Integer GetValueWidth() override;
  Integer GetVisibleValueCount() override { return 1; }
  void SetDividerPos(Integer APos) override;
  void RecalcBandsInfo() override;
  bool CanAddBand(Integer ALeft, Integer ABandCount) override;
  Integer GetVisibleBandCount() override;
  Integer GetBandIndexByRowIndex(Integer ARowIndex) override;
  Integer CheckTopVisibleIndex(Integer AIndex, Integer AStep) override;
  void CheckDecreaseTopIndex(Integer AHeight) override;
  bool IsRecordsScrollMode() override;
  bool IsHideVScrollBar() override { return true; }
  void SetRowMaxVisible(TcxCustomRow* ARow) override;

 private:
  bool FLock = false;
};

// Paints the grid from its view info.
class TcxvgPainter : public TcxCustomControlPainter {
  QV_CLASS(TcxvgPainter, TcxCustomControlPainter)
 public:
  explicit TcxvgPainter(TcxEditingControl* AOwner);
  virtual void DrawFocusLines() {}
  virtual void DrawBackground();
  virtual void DrawButton(TcxCustomRowHeaderInfo* ARowHeader);
  virtual void DrawCategoryRowHeader(TcxCustomRowHeaderInfo* ARowHeader);
  virtual void DrawCategoryRowIndent(TcxCustomRowHeaderInfo* ARowHeader);
  virtual void DrawHeaderDragImage(TcxCustomRowHeaderInfo* ARowHeader);
  // The row header drawn on ACanvas with ABounds' top-left at its origin;
  // the painter's own canvas and origin come back in every case.
  void PaintHeaderDragImage(TcxCanvas* ACanvas, TcxCustomRowHeaderInfo* ARowHeader, const TRect& ABounds);
  virtual void DrawHeaderSeparators(TcxCustomRowHeaderInfo* ARowHeader);
  virtual void DrawImage(TcxRowCaptionInfo* ACaptionInfo);
  virtual void DrawLines(TLineInfoList* ALinesInfo, const TRect& R);
  virtual void DrawRow(TcxCustomRowViewInfo* ARowViewInfo);
  virtual void DrawRowHeader(TcxCustomRowHeaderInfo* ARowHeader);
  virtual void DrawRowHeaderCell(TcxRowCaptionInfo* ACaptionInfo, bool ATransparent);
  virtual void DrawRowIndent(TcxCustomRowHeaderInfo* ARowHeader);
  virtual void DrawRowValueCell(TcxRowValueInfo* AValueInfo);
  virtual void DrawValuesSeparators(TcxCustomRowViewInfo* ARowViewInfo);

  void FillRect(const TRect& R, TBitmap* ABitmap);
  void DrawRows();
  TcxvgCustomViewInfo* GridViewInfo() const;
  TcxCustomVerticalGrid* VerticalGrid() const;

 protected:
  void DoPaint() override;
  // A row selected in the form designer: a focus rectangle on its header and
  // one a pixel inside it.
  void DrawDesignSelection(TcxCustomRowHeaderInfo* ARowHeader);
};

class TcxStyle3DPainter : public TcxvgPainter {
  QV_CLASS(TcxStyle3DPainter, TcxvgPainter)
 public:
  using TcxvgPainter::TcxvgPainter;
  void DrawFocusLines() override;
};

namespace cxVGridViewInfo {
// The framework's single-line text format of grid alignment flags.
Cardinal TextFlagsOf(Integer AFlags);
// Where a header caption or a separator text goes in R: inside the in-place
// editors' text offsets and one pixel more, so it lines up with the values.
TRect TextRectIn(const TRect& R);
}  // namespace cxVGridViewInfo
