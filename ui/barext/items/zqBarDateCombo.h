#pragma once
// The date combo of the bars: a combo item whose text is a date, led by the
// locale's short day name, with a one-month calendar (the date navigator)
// as its drop-down and a month list on the navigator's title. Main thread only.

#include "framework/Controls.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"

class TzqBarDateCombo;
class TzqBarPainter;
class TForm;
class TEdit;

enum TzqBarCalendarStyle { cs3D, csFlat, csUltraFlat };
enum TzqBarDateOnStart { bdsToday, bdsNullDate, bdsCustom };

// The shown month, the selection and the style of a calendar.
class TzqBarCustomCalendar : public TCustomControl {
  QV_CLASS(TzqBarCustomCalendar, TCustomControl)
 public:
  explicit TzqBarCustomCalendar(TComponent* AOwner);

  TzqBarCalendarStyle Style() { return GetStyle(); }
  void SetStyle(TzqBarCalendarStyle Value);
  TDateTime FirstDate() const { return FFirstDate; }
  void SetFirstDateValue(TDateTime Value) { SetFirstDate(Value); }
  TDateTime LastDate() { return GetLastDate(); }
  TDateTime SelStart() { return GetSelStart(); }
  void SetSelStartValue(TDateTime Value) { SetSelStart(Value); }
  TDateTime SelFinish() { return GetSelFinish(); }
  const TNotifyEvent& OnDateTimeChanged() const { return FOnDateTimeChanged; }
  void SetOnDateTimeChanged(const TNotifyEvent& Value) { FOnDateTimeChanged = Value; }

  virtual TzqBarCalendarStyle GetStyle() { return FStyle; }
  virtual TDateTime GetRealFirstDate() { return FFirstDate; }
  virtual TDateTime GetRealLastDate() { return GetLastDate(); }
  virtual TDateTime GetLastDate() = 0;
  virtual TDateTime GetSelStart();
  virtual TDateTime GetSelFinish();
  virtual void SetFirstDate(TDateTime Value);
  virtual void SetSelStart(TDateTime Value);
  virtual void SetSelFinish(TDateTime Value);
  virtual void CheckFirstDate() = 0;
  virtual TDateTime PosToDateTime(const TPoint& P) = 0;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Ends mouse tracking: a release at (-1, -1).
  virtual void CancelMode();
  virtual void DateChanged();

  TDateTime FDragDate = 0;
  TDateTime FFirstDate = 0;
  TDateTime FSelStart = 0;
  TDateTime FSelFinish = 0;
  TzqBarCalendarStyle FStyle = csFlat;
  TNotifyEvent FOnDateTimeChanged;
};

class TAMonthListBox;

// One month with its day grid, arrows that scroll it, a title that opens
// the month list and, as a drop-down, "Today" and "Clear" buttons.
class TzqBarDateNavigator : public TzqBarCustomCalendar {
  QV_CLASS(TzqBarDateNavigator, TzqBarCustomCalendar)
 public:
  explicit TzqBarDateNavigator(TComponent* AOwner);
  ~TzqBarDateNavigator() override;

  bool IsPopup = false;
  bool ShowTodayButton = true;
  bool ShowClearButton = false;

  TzqBarDateCombo* Combo() const { return FCombo; }
  void SetCombo(TzqBarDateCombo* Value) { FCombo = Value; }
  void SetSize();
  Integer GetWidth();
  Integer GetHeight();

  TzqBarCalendarStyle GetStyle() override;
  TDateTime GetRealFirstDate() override;
  TDateTime GetRealLastDate() override { return GetRealFirstDate() + 41; }
  TDateTime GetLastDate() override;
  void SetFirstDate(TDateTime Value) override;
  void SetSelFinish(TDateTime Value) override;
  void CheckFirstDate() override;
  TDateTime PosToDateTime(const TPoint& P) override;

  // Metrics and the rectangles of the parts, in client coordinates.
  Integer ColWidth() const { return FColWidth; }
  Integer SideWidth() const { return FSideWidth; }
  Integer RowHeight() const { return FRowHeight; }
  Integer HeaderHeight() const { return FHeaderHeight; }
  Integer DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  Integer TodayButtonWidth() const { return FTodayButtonWidth; }
  Integer ButtonsHeight() const { return FButtonsHeight; }
  Integer ButtonsRegionHeight() const { return FButtonsRegionHeight; }
  TRect HeaderRect();
  TRect DaysRect();
  TRect PrevArrowRect();
  TRect NextArrowRect();
  TRect TitleRect();
  TRect TodayButtonRect();
  TRect ClearButtonRect();
  bool ButtonsShown() { return IsPopup && (ShowTodayButton || ShowClearButton); }

  TAMonthListBox* ListBox() const { return FListBox; }
  // The running scroll timer: 1 back, 2 forward, 0 none.
  UINT_PTR TimerId() const { return FTimer; }
  bool TodayButtonPressed() const { return FTodayButtonActive && FTodayButtonPressed; }
  // Ends the timer, the month list and the button tracking.
  void StopTracking();
  TzqBarPainter* Painter();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void CancelMode() override;
  void DateChanged() override;

 private:
  void FontChanged();
  void StopTimer();
  void FreeListBox();
  void ShowMonthList();
  void ScrollMonth(Integer ADelta);
  void TimerTick(UINT_PTR AId);
  void PaintHeader(const TRect& R);
  void PaintDays();
  void PaintButtons();

  TzqBarDateCombo* FCombo = nullptr;
  Integer FColCount = 1, FRowCount = 1;
  Integer FColWidth = 0, FSideWidth = 0, FRowHeight = 0, FHeaderHeight = 0, FDaysOfWeekHeight = 0;
  Integer FTodayButtonWidth = 0, FClearButtonWidth = 0;
  Integer FButtonsOffset = 0, FButtonsHeight = 0, FButtonsRegionHeight = 0;
  TAMonthListBox* FListBox = nullptr;
  Integer FListBoxDelta = 0;
  UINT_PTR FTimer = 0;
  bool FTodayButtonActive = false, FTodayButtonPressed = false;
  bool FClearButtonActive = false, FClearButtonPressed = false;
};

// Seven months around the navigator's, one of them highlighted; the pointer
// above or below the list scrolls it, faster the farther away.
class TAMonthListBox : public TCustomControl {
  QV_CLASS(TAMonthListBox, TCustomControl)
 public:
  explicit TAMonthListBox(TComponent* AOwner);
  ~TAMonthListBox() override;

  // The first day of the highlighted row's month, or the null date.
  TDateTime Date();
  TDateTime TopDate() const { return FTopDate; }
  void SetTopDate(TDateTime Value) { FTopDate = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  Integer ItemHeight() const { return FItemHeight; }
  // The running scroll timer: 1..4 up, 6..9 down, 0 none.
  UINT_PTR TimerId() const { return FTimerId; }
  void SetNavigator(TzqBarDateNavigator* Value) { FNavigator = Value; }
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;

 private:
  void FontChanged();
  void StopTimer();

  TzqBarDateNavigator* FNavigator = nullptr;
  TDateTime FTopDate;
  Integer FItemHeight = 0;
  Integer FItemIndex = 0;
  UINT_PTR FTimerId = 0;
};

class TzqBarDateCombo : public TCustomzqBarCombo {
  QV_CLASS(TzqBarDateCombo, TCustomzqBarCombo)
 public:
  explicit TzqBarDateCombo(TComponent* AOwner);
  ~TzqBarDateCombo() override;

  TDateTime Date();
  void SetDate(TDateTime Value);
  TDateTime CurDate();
  void SetCurDate(TDateTime Value);
  TzqBarDateOnStart DateOnStart() const { return FDateOnStart; }
  void SetDateOnStart(TzqBarDateOnStart Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  bool ShowDayText() const { return FShowDayText; }
  void SetShowDayText(bool Value);
  bool ShowTodayButton() const { return FShowTodayButton; }
  void SetShowTodayButton(bool Value) { FShowTodayButton = Value; }
  bool ShowClearButton() const { return FShowClearButton; }
  void SetShowClearButton(bool Value) { FShowClearButton = Value; }
  TzqBarDateNavigator* DatePopup() const { return FDatePopup; }
  // The dialog's parts while it runs, nil otherwise.
  TForm* Form() const { return FForm; }
  TEdit* DateEdit() const { return FDateEdit; }
  TzqBarDateNavigator* DateNavigator() const { return FDateNavigator; }

  // The date within MinDate..MaxDate when either is set; the null date stays.
  TDateTime CheckDate(TDateTime ADate);
  // The text of a date: the short day name, a blank and the locale's date.
  String FormatDate(TDateTime ADate);
  // The date of a text; a leading day name is skipped.
  TDateTime ParseText(const String& AText);
  TzqBarPainter* NavigatorPainter(bool AIsPopup);

  void SetText(const String& Value) override;
  void Loaded() override;
  bool IsKeyForDropDownWindow(Word AKey, TShiftState AShift) override;
  HWND GetDropDownWindow() override;
  void HandleDropDown(Integer X, Integer Y) override;
  void HandleCloseUp() override;
  void PrepareDropDownWindow() override;
  void DoClick() override;

 private:
  void ApplyDateOnStart();
  void RecheckDate();
  void PopupDateChosen(TObject* Sender);
  void DialogEditChange(TObject* Sender);
  void DialogNavigatorChanged(TObject* Sender);
  void DialogButtonClick(TObject* Sender);

  TzqBarDateOnStart FDateOnStart = bdsToday;
  TzqBarDateNavigator* FDatePopup = nullptr;
  TzqBarDateNavigator* FDateNavigator = nullptr;
  TEdit* FDateEdit = nullptr;
  TForm* FForm = nullptr;
  bool FInternalUpdate = false;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  bool FShowDayText = false;
  bool FShowTodayButton = true;
  bool FShowClearButton = true;
};

class TzqBarDateComboControl : public TCustomzqBarComboControl {
  QV_CLASS(TzqBarDateComboControl, TCustomzqBarComboControl)
 public:
  TzqBarDateCombo* DateCombo() const;
  void ProcessWindowMessage(TMessage& Message) override;
};
