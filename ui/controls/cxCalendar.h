/*
 * Lets a user pick a date or date-time from a month grid, or type it as text. The calendar holds
 * the first date of what it shows and the selected date, and keeps the rectangles for drawing and
 * hit testing in one view info record. Inside a drop-down it reports back by two events, one for a
 * changed date and one asking to close, whose signatures match the editor's
 * HandleCalendarDateTimeChanged and HandleCalendarHidePopup. The editor's properties object
 * carries the options and turns text into dates, while the editor itself keeps the time of day and
 * the link to its calendar.
 */
#pragma once
// The month calendar (a self-sizing grid of six weeks with a navigation
// header, week numbers and Today, Now, Clear and OK buttons, and for date-times
// a clock and a time editor), its pop-up month list, and the date editor that
// drops it down below its masked or free date text.

#include <memory>

#include "core/Types.h"
#include "ui/controls/cxTimeEdit.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"

class TcxButton;
// Declared by name only, since NativeHeaderTheme returns just a pointer to it. This keeps the
// visual styles header out of every file that includes this one.
struct HTHEME__;
class TcxTimer;
class TcxCustomCalendarTable;
class TcxCustomDateEdit;

enum TCalendarButton { btnClear, btnNow, btnToday, btnOk };
using TDateButton = TCalendarButton;
using TDateButtons = TSet<TCalendarButton>;
// The values run from 0 to 3, the same span as ArrowRects[4] in TcxCalendarViewInfo, and
// caNextYear, the initial LastVisibleArrow, is the highest. Adding an arrow means widening that
// array, and moving the year arrows off the end would upset the meaning of a last visible arrow.
enum TcxCalendarArrow { caPrevMonth, caNextMonth, caPrevYear, caNextYear };
enum TcxCalendarHotTrackRegion { chrNone, chrMonth, chrYear };
enum TcxCalendarKind { ckDate, ckDateTime };
enum TDateOnError { deNoChange, deToday, deNull };
enum TcxInputKind { ikStandard, ikMask, ikRegExpr };

// A const object at namespace scope has internal linkage by default in C++, so extern is needed
// for other files to share these tables. They cover four of the enums above; the arrow and
// hot-track enums have none. A value added to one of the four has to be reflected in its table
// too.
extern const TEnumInfo cxDateButtonInfo, cxCalendarKindInfo, cxDateOnErrorInfo, cxInputKindInfo;

// Empty rectangles are the starting state, so until a layout has filled the record there is no
// area to draw in or to hit.
struct TcxCalendarViewInfo {
  TRect ArrowRects[4]{};
  TRect CalendarRect{};
  TRect CurrentDateRegion{};
  TRect HeaderRegion{};
  TcxCalendarArrow LastVisibleArrow = caNextYear;
  TRect MonthRegion{};
  TRect YearRegion{};
};

// An analogue clock face drawn by the painter.
class TcxClock : public TcxControl {
  // The QV_CLASS lines name the class and its direct base, so changing a base class means changing
  // it in both places. Where there are two C++ bases, as in TcxCustomCalendar, the control base is
  // the one named.
  QV_CLASS(TcxClock, TcxControl)
 public:
  explicit TcxClock(TComponent* AOwner);
  TColor MinuteDotColor() const { return FMinuteDotColor; }
  void SetMinuteDotColor(TColor Value);
  TTime Time() const { return FTime; }
  // Keeps the time of day only.
  void SetTime(TTime Value);
  // The painter's content colour while the control keeps the window colour.
  TColor BackgroundColor();

 protected:
  void Paint() override;

 private:
  TColor FMinuteDotColor = clWindow;
  // A fraction of a day: 0 is midnight and 0.75 is 18:00. Since whole days are dropped on setting,
  // 45000.75 ends up here as 0.75.
  TTime FTime = 0;
};

class TcxCustomCalendar;

// The month list the calendar's month name opens.
class TcxMonthListBox : public TcxCustomPopupWindow {
  QV_CLASS(TcxMonthListBox, TcxCustomPopupWindow)
 public:
  explicit TcxMonthListBox(TcxCustomCalendar* ACalendar);
  ~TcxMonthListBox() override;

  void Popup(TWinControl* AFocusedControl) override;
  void CloseUp() override;
  // Hands back a stored point instead of working one out, so FOrigin has to be set before the base
  // class asks for a position. Until then the answer is (0, 0).
  TPoint CalculatePosition() override { return FOrigin; }
  // Left empty to switch off the base class's sizing. A call through the base leaves the size
  // alone, so the list has to set its own width and height.
  void AdjustSizeToContent() override {}
  // The first day of the hot item's month, the null date for none.
  TDateTime Date();
  bool ShowYears();
  Integer ItemCount() const { return FItemCount; }
  Integer ItemIndex() const { return FItemIndex; }
  Integer ItemHeight() const { return FItemHeight; }
  Integer TopMonthDelta() const { return FTopMonthDelta; }
  TcxTimer* Timer() const { return FTimer; }
  TcxCustomCalendar* Calendar() const { return FCalendar; }

 protected:
  void PaintWindow(HDC DC) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CreateParams(TCreateParams& Params) override;

 private:
  void SetItemIndex(Integer Value);
  void DoTimer(TObject* Sender);
  TDateTime ItemDate(Integer AIndex, const TcxCustomCalendarTable* ATable);
  void Choose();

  // The one field here without an initialiser, so a constructor must set it. The calendar points
  // back through its FMonthListBox; both are raw pointers, and neither side may be used through
  // the other once it is destroyed.
  TcxCustomCalendar* FCalendar;
  TDateTime FCurrentDate = 0;
  TPoint FOrigin{};
  Integer FTopMonthDelta = 0;
  Integer FItemHeight = 0;
  // -1 stands for no hot item, because 0 is already the first line of the list. In that state Date
  // gives the null date, so a caller has to check for it before moving the calendar to another
  // month.
  Integer FItemIndex = -1;
  Integer FItemCount = 0;
  TcxTimer* FTimer = nullptr;
  Integer FSign = 0;
};

// The second base exists for the case where the pointer leaves and no leave message arrives.
// TrackedAreaLeft then calls DoMouseLeave with null, so both ways of leaving share one clean-up
// path, and DoMouseLeave must cope with a null control.
class TcxCustomCalendar : public TcxControl, public IcxMouseTrackingCaller {
  QV_CLASS(TcxCustomCalendar, TcxControl)
 public:
  explicit TcxCustomCalendar(TComponent* AOwner);
  ~TcxCustomCalendar() override;

  // In slot order.
  virtual void CalculateLayout();
  virtual void UpdateHotTrack();
  virtual Integer GetTimeRegionSpacing();
  virtual TDateTime GetLastDate();
  virtual TPoint GetMargins();
  // Six weeks of seven days make 42 cells, so a 31-day month leaves 11 of them to its neighbours.
  // The visible range is therefore wider than the month, and code that looks for a cell's date
  // must not stop at the month's own first and last day.
  virtual TDateTime GetFirstVisibleDate();
  virtual TDateTime GetLastVisibleDate();
  virtual void CalculateSize(Integer& AWidth, Integer& AHeight);
  virtual void HidePopup(TcxControl* Sender, TcxEditCloseUpReason AReason);
  virtual TDateTime GetDateAtPoint(const TPoint& P);
  virtual void SetFirstDate(TDateTime Value);
  // Compilers place virtual functions in the table by order of declaration. A new one belongs
  // after this line, as inserting it higher up would shift the slots behind it.
  virtual void SetSelectDate(TDateTime Value);

  // Both sizes come in by reference, so the calendar can replace a requested width or height with
  // its own and need not simply accept or refuse it.
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void TranslationChanged() override;

  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value);
  TDateButtons CalendarButtons() const { return FCalendarButtons; }
  void SetCalendarButtons(TDateButtons Value);
  TDateTime FirstDate() const { return FFirstDate; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TcxCalendarKind Kind() const { return FKind; }
  void SetKind(TcxCalendarKind Value);
  TDateTime SelectDate() const { return FSelectDate; }
  // Unlike the options around it, neither the time format nor the 24-hour choice has a field in
  // this class. Both are read and written through functions defined out of line, so a change to
  // how they are kept belongs there.
  TcxTimeEditTimeFormat TimeFormat() const;
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const;
  void SetUse24HourFormat(bool Value);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value);
  const TNotifyEvent& OnDateTimeChanged() const { return FOnDateTimeChanged; }
  void SetOnDateTimeChanged(const TNotifyEvent& Value) { FOnDateTimeChanged = Value; }

  // What layout and tests read.
  const TcxCalendarViewInfo& ViewInfo() const { return FViewInfo; }
  Integer ColWidth() const { return FColWidth; }
  Integer RowHeight() const { return FRowHeight; }
  Integer HeaderHeight() const { return FHeaderHeight; }
  Integer DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  Integer SideWidth() const { return FSideWidth; }
  Integer ButtonWidth() const { return FButtonWidth; }
  Integer ButtonsHeight() const { return FButtonsHeight; }
  Integer ButtonsRegionHeight() const { return FButtonsRegionHeight; }
  Integer ClockSize() const { return FClockSize; }
  Integer DateRegionWidth() const { return FDateRegionWidth; }
  Integer SpaceWidth() const { return FSpaceWidth; }
  Integer WeekNumberWidth() const { return FWeekNumberWidth; }
  TcxCalendarHotTrackRegion HotTrackRegion() const { return FHotTrackRegion; }
  TRect GetDateCellRect(Integer ACol, Integer ARow);
  bool HasButtonRegion();
  TcxButton* TodayButton() const { return FTodayButton; }
  // The four buttons, the clock, the time editor, the month list and the timer all start as null
  // pointers, so code that may run during construction has to test them before use.
  TcxButton* NowButton() const { return FNowButton; }
  TcxButton* ClearButton() const { return FClearButton; }
  TcxButton* OKButton() const { return FOKButton; }
  TcxClock* Clock() const { return FClock; }
  TcxTimeEdit* TimeEdit() const { return FTimeEdit; }
  TcxMonthListBox* MonthListBox() const { return FMonthListBox; }
  TcxTimer* ArrowTimer() const { return FTimer; }
  TColor BackgroundColor();
  // The painter the calendar draws with: a skin painter while one is given.
  TcxCustomLookAndFeelPainter* GetPainter() override;
  // Only stores the pointer, with no layout or repaint. Whoever changes the painter of a visible
  // calendar has to cause both, and must keep the painter alive as long as it is set here.
  void SetSkinPainter(TcxCustomLookAndFeelPainter* Value) { FSkinPainter = Value; }
  // The number of months in the year of the first date, by the locale's calendar.
  Integer MonthsInShownYear();

 protected:
  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;
  void FontChanged() override;
  void CreateWnd() override;
  void CreateParams(TCreateParams& Params) override;
  void SetInternalControlsParent() override;
  bool HandlesEraseBackground() override;
  // IcxMouseTrackingCaller: the pointer left the calendar without a leave message.
  void TrackedAreaLeft() override { DoMouseLeave(nullptr); }

  // Selects without showing another month, repainting the grid only.
  void SelectWithoutMonthChange(TDateTime ADate);
  // The calendar passes itself as Sender, so one handler can serve several calendars and read
  // SelectDate from the sender.
  void FireDateTimeChanged() { FOnDateTimeChanged(this); }
  bool IsOffice11Style();
  // Drawn by a skin: the date editor's, or the look-and-feel's own.
  bool IsSkinned();
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  // The visual style's header theme when the look-and-feel is native and
  // styles are on, else null.
  HTHEME__* NativeHeaderTheme();
  void InvalidateGrid();
  // Saves the screen cursor on becoming hot, restores it on returning to none.
  void SetHotTrackRegion(TcxCalendarHotTrackRegion ARegion);

  // Protected, while the rest of the layout state is private, so descendants can use these
  // rectangles directly in their own mouse and hot-track overrides.
  TcxCalendarViewInfo FViewInfo;

 private:
  void HandleButtonClick(TObject* Sender);
  void HandleTimeChange(TObject* Sender);
  void HandleArrowTimer(TObject* Sender);
  void StepArrow(TcxCalendarArrow AArrow);
  // The arrow comes back through AArrow because all four enum values are real arrows and none
  // could mean a miss. The result carries that answer, so AArrow is to be read only after true.
  bool ArrowAt(const TPoint& P, TcxCalendarArrow& AArrow);
  bool IsMonthTextAt(const TPoint& P);
  void ShowMonthList();
  void UpdateButtons();
  void CalculateMetrics();
  void CalculateViewInfo();
  void PositionChildren();
  void SetTabStops();
  Integer ListedButtonCount();
  // Gives the whole room the column takes, so layout can add it without testing the flag. With
  // FWeekNumberWidth at 20 the result is 25 when week numbers are on and 0 when they are off,
  // whatever width is still stored.
  Integer WeekNumberColumnWidth() { return FWeekNumbers ? FWeekNumberWidth + 5 : 0; }
  TDateTime SelectedOrToday();
  // This and the five painting methods after it take the canvas and the painter as arguments, so
  // one pass can fetch the painter once and draw every part in the same style.
  void PaintDateCaption(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  void PaintHeader(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  void PaintDayNames(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  void PaintDays(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  void PaintWeekNumbers(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  void PaintButtonRegion(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);

  bool FArrowsForYear = true;
  Integer FButtonsHeight = 0;
  Integer FButtonsOffset = 0;
  Integer FButtonsRegionHeight = 0;
  Integer FButtonWidth = 0;
  TDateButtons FCalendarButtons{btnClear, btnToday};
  TcxButton* FClearButton = nullptr;
  TcxClock* FClock = nullptr;
  Integer FClockSize = 0;
  Integer FColWidth = 0;
  Integer FDateRegionWidth = 0;
  Integer FDaysOfWeekHeight = 0;
  TDateTime FFirstDate = 0;
  bool FFlat = true;
  Integer FHeaderHeight = 0;
  TcxCalendarHotTrackRegion FHotTrackRegion = chrNone;
  TcxCalendarKind FKind = ckDate;
  TcxMonthListBox* FMonthListBox = nullptr;
  TcxButton* FNowButton = nullptr;
  TcxButton* FOKButton = nullptr;
  // Holds a cursor worth restoring only while FHotTrackRegion is not chrNone. Change the region
  // through SetHotTrackRegion, since writing FHotTrackRegion directly would skip the saving or the
  // restoring and could leave the wrong cursor on screen.
  TCursor FPrevCursor = 0;
  Integer FRowHeight = 0;
  TDateTime FSelectDate = 0;
  Integer FSideWidth = 0;
  Integer FSpaceWidth = 0;
  TcxTimeEdit* FTimeEdit = nullptr;
  TcxTimer* FTimer = nullptr;
  TcxButton* FTodayButton = nullptr;
  bool FWeekNumbers = false;
  Integer FWeekNumberWidth = 0;
  bool FYearsInMonthList = true;
  TNotifyEvent FOnDateTimeChanged;
  TcxCustomLookAndFeelPainter* FSkinPainter = nullptr;
};

using TcxEditClosePopupReasonEvent = TClosure<void(TcxControl* Sender, TcxEditCloseUpReason AReason)>;

// The calendar inside a date editor's drop-down.
class TcxPopupCalendar : public TcxCustomCalendar {
  QV_CLASS(TcxPopupCalendar, TcxCustomCalendar)
 public:
  explicit TcxPopupCalendar(TComponent* AOwner);
  void HidePopup(TcxControl* Sender, TcxEditCloseUpReason AReason) override;
  void UpdateHotTrack() override;
  TcxCustomDateEdit* Edit() const { return FEdit; }
  // The other half of the editor's FCalendar link. It stays null until set, so a popup calendar
  // created without an editor has no one to hand its keys to.
  void SetEdit(TcxCustomDateEdit* Value) { FEdit = Value; }
  const TcxEditClosePopupReasonEvent& OnHidePopup() const { return FOnHidePopup; }
  void SetOnHidePopup(const TcxEditClosePopupReasonEvent& Value) { FOnHidePopup = Value; }

 protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

 private:
  TcxCustomDateEdit* FEdit = nullptr;
  TcxEditClosePopupReasonEvent FOnHidePopup;
};

// ---- the date editor ----------------------------------------------------------------------

class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
  QV_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
 public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  // These flags say whether a property was given a value of its own, not what that value is. The
  // value itself lives in the properties object under the same name.
  bool DateButtons() const { return FDateButtons; }
  void SetDateButtons(bool Value) { SetFlag(FDateButtons, Value); }
  bool InputKind() const { return FInputKind; }
  void SetInputKind(bool Value) { SetFlag(FInputKind, Value); }
  // The date limits have no flags of their own but use the inherited value limits, so setting
  // either name shows in both. Assign and RestoreDefaults in this class have only the two flags
  // below to add.
  bool MaxDate() const { return MaxValue(); }
  void SetMaxDate(bool Value) { SetMaxValue(Value); }
  bool MinDate() const { return MinValue(); }
  void SetMinDate(bool Value) { SetMinValue(Value); }

 private:
  bool FDateButtons = false;
  bool FInputKind = false;
};

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
  QV_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
 public:
  explicit TcxCustomDateEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;

  // In slot order.
  virtual Char GetTimeZoneBlank(Integer APosition);
  virtual bool GetTimeZoneInfo(Integer APosition, TcxTimeEditZoneInfo& AInfo);

  TcxEditClassRef GetContainerClass() override;
  TcxCustomEditPopupWindowNew GetPopupWindowClass() override;
  bool ValidatesOnCloseUp() override { return true; }
  // The calendar works out its own size from its grid, so dragging the window border would have
  // nothing to stretch.
  bool AllowsPopupResize() override { return false; }
  bool HasNumericValue() override { return true; }
  TcxMaskEditCustomModeClass GetMaskModeClass(TcxEditMaskKind AMaskKind) override;
  bool IsValueBoundSet(Integer ABoundKind) override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  void HandleFormatChange() override;

  // The cast relies on GetPropertiesValuesClass naming this class. A descendant that overrides
  // that function must return TcxDateEditPropertiesValues or a class derived from it, or this
  // pointer would be of the wrong type.
  TcxDateEditPropertiesValues* AssignedValues() {
    return static_cast<TcxDateEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxDateEditPropertiesValues* Value) { TcxCustomEditProperties::SetAssignedValues(Value); }
  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value);
  TDateButtons DateButtons();
  void SetDateButtons(TDateButtons Value);
  // An empty button set can be a deliberate choice, so FDateButtons alone cannot tell "none
  // wanted" from "never set". The assigned flag keeps the two apart.
  bool IsDateButtonsStored() { return AssignedValues()->DateButtons(); }
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value);
  TcxInputKind InputKind();
  void SetInputKind(TcxInputKind Value);
  bool IsInputKindStored() { return AssignedValues()->InputKind(); }
  TcxCalendarKind Kind() const { return FKind; }
  void SetKind(TcxCalendarKind Value);
  // The limits are kept by the base class as value limits. A date is a number in TDateTime, so no
  // separate date fields are needed.
  TDateTime MaxDate() { return MaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime MinDate() { return MinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value);
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value);

  // The text of an empty value; for a focused date-time editor with the
  // controller's own mask its time part reads midnight.
  String EmptyText(bool AFocusedDateTime);
  // The text as a date: Null for the empty text, a date, or by DateOnError.
  Variant TextToDate(const String& AText);
  // Whether the standard date-time mask is the controller's own.
  bool UsesOwnDateTimeMask();

 protected:
  TClass GetPropertiesValuesClass() override { return TcxDateEditPropertiesValues::StaticClass(); }
  Integer GetDisplayFormatFlags() override { return 3; }

 private:
  void UpdateMask();
  // The year arrows, kind, week numbers and years in the month list start with the same values as
  // in TcxCustomCalendar. Change a default in both classes, or a dropped-down calendar will differ
  // from a stand-alone one. The button set is the exception: empty here, Clear and Today there.
  bool FArrowsForYear = true;
  TDateButtons FDateButtons{};
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  TcxCalendarKind FKind = ckDate;
  bool FSaveTime = true;
  bool FShowTime = true;
  bool FWeekNumbers = false;
  bool FYearsInMonthList = true;
  bool FUpdatingMask = false;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  QV_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
 public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
};

class TcxDateEditPopupWindow : public TcxPopupEditPopupWindow {
  QV_CLASS(TcxDateEditPopupWindow, TcxPopupEditPopupWindow)
 public:
  explicit TcxDateEditPopupWindow(TcxCustomDropDownEdit* AEdit);
  // Serves as the class reference for this window: GetPopupWindowClass returns a pointer to a
  // function of this kind, so the signature has to stay as it is. The new object is handed over as
  // a raw pointer.
  static TcxCustomEditPopupWindow* New(TcxCustomDropDownEdit* AEdit) { return new TcxDateEditPopupWindow(AEdit); }

 protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
};

// The standard mask's blanks: "0" in the hour, minute and second zones.
class TcxDateEditMaskStandardMode : public TcxMaskEditStandardMode {
  QV_CLASS(TcxDateEditMaskStandardMode, TcxMaskEditStandardMode)
 public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  static TcxMaskEditCustomMode* New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties) {
    return new TcxDateEditMaskStandardMode(AEdit, AProperties);
  }
  // A mask mode is identified by its factory function, so this override must return the New of
  // this very class. Without it the inherited answer would describe the base mode, which lacks the
  // zeros in the time zones.
  TcxMaskEditCustomModeClass GetModeClass() override { return &New; }
  Char GetClearChar(Integer APosition) override;
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  QV_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
 public:
  explicit TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomDateEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomDateEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCustomDateEditProperties::StaticClass(); }
  TcxCustomDateEditProperties* Properties() const {
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomDateEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomEdit::ActiveProperties());
  }

  // In slot order.
  virtual void CreateCalendar();
  virtual void HandleCalendarDateTimeChanged(TObject* Sender);
  // FCalendar is typed as TcxPopupCalendar, so an override has to return that class or a
  // descendant of it.
  virtual TClass GetCalendarClass() { return TcxPopupCalendar::StaticClass(); }
  virtual TDateTime GetDate();
  virtual void DateToDisplayText(Variant& ADisplayValue, TDateTime ADate);
  virtual void SetDate(TDateTime Value);

  TDateTime Date() { return GetDate(); }
  TDateTime CurrentDate();
  TDateTime SavedTime() const { return FSavedTime; }
  void SetSavedTime(TDateTime Value) { FSavedTime = Value; }
  TcxPopupCalendar* Calendar() const { return FCalendar; }
  void Clear() override;
  bool DoEditingQuery() { return DoEditing(); }
  // The calendar's close request.
  void HandleCalendarHidePopup(TcxControl* Sender, TcxEditCloseUpReason AReason);
  // Key handling of the editor, as the popup hands keys on.
  void PassKeyDown(WORD& Key, TShiftState Shift) { EditKeyDown(Key, Shift); }

  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  bool UsesMaskNow() override;
  bool IsCharValidAt(Char& AChar, Integer APosition) override;
  // Empty on purpose of the date editor's text handling: this step of the base class does nothing
  // here. The two overrides below send reading and setting of the text through the display text,
  // as the edit value is a date and not a string.
  void ApplyTextAsDisplayValue() override {}
  String GetCurrentText() override { return GetCurrentDisplayText(); }
  bool TrySetEditingText(const String& AText) override { return TrySetDisplayText(AText); }
  void EnforceValueBounds() override;
  // Adds no behaviour to the base call; it redeclares the method in the public section, so other
  // classes can call it on a date editor.
  void ProcessEditValueChange() override { TcxCustomPopupEdit::ProcessEditValueChange(); }

 protected:
  // Lets a descendant hand its class references up. While a base constructor runs, virtual calls
  // such as GetPropertiesClass resolve to the base's own version, so the descendant's classes
  // could not be found that way.
  TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  void StoreEditValue(const Variant& Value) override;
  void UpdateDisplayValue(const Variant& ADisplayValue) override;
  Variant ConvertDisplayTextToValue() override;
  void CreatePopupWindow() override;
  void OpenPopup() override;
  void SetupPopupWindow() override;
  void PositionPopupWindow() override;
  void HandlePopupClosed(TObject* Sender) override;
  void HandlePopupShowed(TObject* Sender) override;

 private:
  // Gives the properties class access to private state such as the saved time, which it needs
  // since text is validated there while the time of day is kept here.
  friend class TcxCustomDateEditProperties;
  void InitializeDateEdit();
  // Beware of plain addition for days before the base date, 30 December 1899, where TDateTime
  // counts the time away from zero. Day -2 at 06:00 is -2.25, which is what
  // cxCalendar::CombineDateTime gives by subtracting; -2 + 0.25 would be -1.75, or 18:00 on the
  // following day.
  TDateTime WithSavedTime(TDateTime ADate, TDateTime ATime);

  TDateTime FDateDropDown = 0;
  TDateTime FSavedTime = 0;
  TcxPopupCalendar* FCalendar = nullptr;
  bool FValidating = false;
};

class TcxDateEdit : public TcxCustomDateEdit {
  QV_CLASS(TcxDateEdit, TcxCustomDateEdit)
 public:
  explicit TcxDateEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxDateEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxDateEditProperties::StaticClass(); }
  // Hides the base version to return the narrower type. The cast holds because GetPropertiesClass
  // above names the same class, so the two must change together.
  TcxDateEditProperties* Properties() const { return static_cast<TcxDateEditProperties*>(TcxCustomEdit::Properties()); }
};

class TcxFilterDateEditHelper : public TcxFilterDropDownEditHelper {
  QV_CLASS(TcxFilterDateEditHelper, TcxFilterDropDownEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  // The default for AExtendedSet is taken from the static type of the pointer used for the call,
  // not from the object. Keep it equal to the base class's default, or the same call would behave
  // differently through a base pointer.
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet = false) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

namespace cxCalendar {

// The whole day of a date, the null date kept.
TDateTime DateOf(TDateTime ADate);
// The time of day of a date, always positive.
TDateTime TimeOf(TDateTime ADate);
// A day plus a time of day, the time subtracted for days before the base date.
TDateTime CombineDateTime(TDateTime ADay, TDateTime ATime);
void RegisterUnit();

}  // namespace cxCalendar
