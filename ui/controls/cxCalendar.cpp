// The month calendar: metrics and self-sizing from the font, the kind and the
// buttons, the six-week grid through the locale's calendar table, the header
// with its repeating arrows and month list, keys, mouse and painting; the
// clock; and the month list.

#include "ui/controls/cxCalendar.h"

#include <algorithm>
#include <cmath>

#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/controls/cxButtons.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxCalendarGrid {

constexpr TDateTime kNullDate = cxDateUtils::NullDate;
// Milliseconds between repeated steps while the mouse button is held on a header arrow.
constexpr Cardinal kArrowInterval = 200;

// Goes through the calendar table rather than Gregorian arithmetic, so the month is the locale's
// own. The time fields are cleared as well, because SetFirstDate compares the result with
// FFirstDate by plain equality and a leftover hour would look like a different month.
TDateTime FirstOfMonth(const TcxCustomCalendarTable* ATable, TDateTime ADate) {
  TcxDateTime parts = ATable->FromDateTime(ADate);
  parts.Day = 1;
  parts.Hours = parts.Minutes = parts.Seconds = 0;
  parts.Milliseconds = 0;
  return ATable->ToDateTime(parts);
}

// Both ends of the table's range are accepted. Dates outside it must not be handed on to the
// table's conversions, so painting, hit testing and the setters ask here first.
bool IsValidCalendarDate(const TcxCustomCalendarTable* ATable, TDateTime ADate) {
  return ADate >= ATable->MinSupportedDate() && ADate <= ATable->MaxSupportedDate();
}

// The locale's abbreviated day name; the shortest form from Vista on. ADay 0 = Sunday.
String DayName(Integer ADay) {
  // The locale constants count from Monday while ADay counts from Sunday: Sunday is (0 + 6) % 7 =
  // 6, the seventh name, and Monday is (1 + 6) % 7 = 0, the first. ShortDayNames, the fallback, is
  // indexed by ADay unchanged.
  const Integer monday0 = (ADay + 6) % 7;
  const Cardinal first = zqCore::IsWinVistaOrLater ? LOCALE_SSHORTESTDAYNAME1 : LOCALE_SABBREVDAYNAME1;
  return GetLocaleStr(GetThreadLocale(), first + Cardinal(monday0), FormatSettings().ShortDayNames[ADay]);
}

// Half open: the right and bottom edges lie outside, so a point on the border between two
// neighbouring cells or arrows belongs to just one of them.
bool InRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Lets a painter leave the second separator line out: with clNone or clDefault the line is drawn
// in the background colour, which still covers the pixels that an opaque control has to fill.
TColor OrBackground(TColor AColor, TColor ABackground) {
  return AColor == clNone || AColor == clDefault ? ABackground : AColor;
}

// A filled triangle pointing left or right, centred in R: the arrow the
// painters draw for such a cell, sized by the cell.
void DrawHeaderArrow(TcxCanvas* ACanvas, const TRect& R, bool ALeft, TColor AColor) {
  TcxArrowPoints points;
  TcxCustomLookAndFeelPainter::CalculateArrowPoints(R, points, ALeft ? adLeft : adRight, true, 0);
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polygon(TPointArray(std::begin(points), std::end(points)));
}

// The header class's item part and its normal state.
constexpr int kCalendarHeaderItemPart = 1, kCalendarHeaderItemNormal = 1;

}  // namespace cxCalendarGrid

using namespace cxCalendarGrid;

namespace {
const char16_t* const DateButtonNames[] = {u"btnClear", u"btnNow", u"btnToday", u"btnOk"};
const char16_t* const CalendarKindNames[] = {u"ckDate", u"ckDateTime"};
const char16_t* const DateOnErrorNames[] = {u"deNoChange", u"deToday", u"deNull"};
const char16_t* const InputKindNames[] = {u"ikStandard", u"ikMask", u"ikRegExpr"};

const TPropInfo ClockProps[] = {
    QV_PROP_INT(TcxClock, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_INT(TcxClock, MinuteDotColor, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_FLOAT(TcxClock, Time, ftDate),
};
}  // namespace

// The table has four names but the count is 3, so btnOk stays outside the enumeration: OK is shown
// by the kind, not chosen through the CalendarButtons set.
const TEnumInfo cxDateButtonInfo{u"TDateButton", DateButtonNames, 3};
const TEnumInfo cxCalendarKindInfo{u"TcxCalendarKind", CalendarKindNames, 2};
const TEnumInfo cxDateOnErrorInfo{u"TDateOnError", DateOnErrorNames, 3};
const TEnumInfo cxInputKindInfo{u"TcxInputKind", InputKindNames, 3};

QV_CLASS_IMPL_PUBLISHED(TcxClock, TcxControl, ClockProps)
QV_CLASS_IMPL(TcxMonthListBox, TcxCustomPopupWindow)
QV_CLASS_IMPL(TcxCustomCalendar, TcxControl)
QV_CLASS_IMPL(TcxPopupCalendar, TcxCustomCalendar)

// ---- the clock ----

TcxClock::TcxClock(TComponent* AOwner) : TcxControl(AOwner) {
  SetControlStyle(ControlStyle() + csOpaque);
  SetColor(clWindow);
}

void TcxClock::SetMinuteDotColor(TColor Value) {
  if (FMinuteDotColor == Value) return;
  FMinuteDotColor = Value;
  Invalidate();
}

// Keeps just the time of day. The equality test also ends the exchange with the time editor:
// HandleButtonClick sets the clock, then the editor, whose change handler sets the same time here
// again and finds nothing to do.
void TcxClock::SetTime(TTime Value) {
  const TTime time = cxCalendar::TimeOf(Value);
  if (FTime == time) return;
  FTime = time;
  Invalidate();
}

// A painter's content colour replaces the default clWindow alone; a colour set explicitly on the
// control wins over the skin. The calendar's BackgroundColor uses the same rule, so that the clock
// blends into it.
TColor TcxClock::BackgroundColor() {
  const TColor content = LookAndFeel()->Painter()->DefaultDateNavigatorContentColor();
  return content != clDefault && Color() == clWindow ? content : Color();
}

void TcxClock::Paint() {
  Canvas()->FillRect(ClientRect(), BackgroundColor());
  LookAndFeel()->Painter()->DrawClock(Canvas(), ClientRect(), FTime, BackgroundColor());
}

// ---- the calendar: construction and settings ----

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  SetKeys(TcxKeys{kAll, kArrows, kChars, kTab});
  // A placeholder size: the real one depends on font metrics and a window handle, and
  // CalculateLayout sets it once CreateWnd has run.
  SetBounds(Left(), Top(), 20, 20);
  SetColor(clWindow);
  const TDateTime today = ::Date();
  FSelectDate = today;
  {
    TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
    // FFirstDate holds the first day of the shown month at midnight from here on. SetFirstDate is
    // the other place that writes it and keeps to the same rule; the grid arithmetic depends on
    // it.
    FFirstDate = FirstOfMonth(table.get(), today);
  }
  FMonthListBox = new TcxMonthListBox(this);
  FMonthListBox->SetCaptureFocus(false);
  FMonthListBox->SetIsTopMost(true);
  FTimer = new TcxTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kArrowInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomCalendar::HandleArrowTimer));

  auto makeButton = [&](Integer ATabOrder, Integer ATag) {
    auto* button = new TcxButton(this);
    button->SetUseSystemPaint(false);
    button->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
    button->SetTag(ATag);
    button->SetOnClick(TNotifyEvent(this, &TcxCustomCalendar::HandleButtonClick));
    // A tab order means a place among the siblings: it needs the parent first.
    button->SetParent(this);
    button->SetTabOrder(ATabOrder);
    return button;
  };
  FTodayButton = makeButton(1, btnToday);
  FNowButton = makeButton(2, btnNow);
  FClearButton = makeButton(3, btnClear);
  FOKButton = makeButton(4, btnOk);
  // Enter in the date-time kind reaches OK through the default button.
  FOKButton->SetDefault(true);

  FTimeEdit = new TcxTimeEdit(this);
  FTimeEdit->Properties()->SetCircular(true);
  FTimeEdit->Style()->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FTimeEdit->Properties()->SetOnChange(TNotifyEvent(this, &TcxCustomCalendar::HandleTimeChange));
  FTimeEdit->SetParent(this);
  FTimeEdit->SetTabOrder(0);
  FClock = new TcxClock(this);
  FClock->SetTabStop(false);
  FClock->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FClock->SetParent(this);
  // The captions must be set after the buttons exist. The layout this asks for does nothing yet,
  // since there is no window handle.
  TranslationChanged();
  UpdateButtons();
}

// The timers, the buttons and the editor are owned components and outlive this destructor's body.
// Their events are cut off here, so that none of them calls back into a calendar that is already
// partly destroyed.
TcxCustomCalendar::~TcxCustomCalendar() {
  cxControls::EndMouseTracking(this);
  // An open month list must not outlive its calendar among the open popups.
  if (FMonthListBox && FMonthListBox->IsVisible()) FMonthListBox->CloseUp();
  FOnDateTimeChanged = nullptr;
  if (FTimer) FTimer->SetEnabled(false);
  if (FTimeEdit) FTimeEdit->Properties()->SetOnChange(nullptr);
}

void TcxCustomCalendar::TranslationChanged() {
  FTodayButton->SetCaption(cxEditConsts::ResolveString(cxSDatePopupToday));
  FNowButton->SetCaption(cxEditConsts::ResolveString(cxSDatePopupNow));
  FClearButton->SetCaption(cxEditConsts::ResolveString(cxSDatePopupClear));
  FOKButton->SetCaption(cxEditConsts::ResolveString(cxSDatePopupOK));
  // New captions can change the widest button, and with it the width of the whole calendar.
  CalculateLayout();
}

void TcxCustomCalendar::SetArrowsForYear(bool Value) {
  if (FArrowsForYear == Value) return;
  FArrowsForYear = Value;
  CalculateLayout();
}

void TcxCustomCalendar::SetCalendarButtons(TDateButtons Value) {
  if (FCalendarButtons == Value) return;
  FCalendarButtons = Value;
  UpdateButtons();
  CalculateLayout();
}

void TcxCustomCalendar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  CalculateLayout();
}

// The kind decides which children show, whether Tab stays inside and how the size is computed, so
// the buttons are updated before the layout that measures them. Click and double-click events are
// enabled for the date-time kind alone, where DblClick accepts a day; in the date kind a single
// release already does.
void TcxCustomCalendar::SetKind(TcxCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  if (FKind == ckDateTime)
    SetControlStyle(ControlStyle() + TControlStyle{csClickEvents, csDoubleClicks});
  else
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents, csDoubleClicks});
  UpdateButtons();
  CalculateLayout();
}

TcxTimeEditTimeFormat TcxCustomCalendar::TimeFormat() const { return FTimeEdit->Properties()->TimeFormat(); }

void TcxCustomCalendar::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (TimeFormat() == Value) return;
  FTimeEdit->Properties()->SetTimeFormat(Value);
  // The editor's width comes from its format, and the column beside the grid is at least as wide
  // as the editor.
  CalculateLayout();
}

bool TcxCustomCalendar::Use24HourFormat() const { return FTimeEdit->Properties()->Use24HourFormat(); }

void TcxCustomCalendar::SetUse24HourFormat(bool Value) {
  if (Use24HourFormat() == Value) return;
  FTimeEdit->Properties()->SetUse24HourFormat(Value);
  CalculateLayout();
}

void TcxCustomCalendar::SetWeekNumbers(bool Value) {
  if (FWeekNumbers == Value) return;
  FWeekNumbers = Value;
  CalculateLayout();
}

// No layout follows: the month list asks for this setting itself, and nothing in the calendar's
// own metrics depends on it.
void TcxCustomCalendar::SetYearsInMonthList(bool Value) { FYearsInMonthList = Value; }

// Now needs a time to be of use, so it shows in the date-time kind alone, even if the set contains
// it. OK, the clock and the time editor follow the kind and ignore the set.
void TcxCustomCalendar::UpdateButtons() {
  FClearButton->SetVisible(FCalendarButtons.Contains(btnClear));
  FNowButton->SetVisible(FKind == ckDateTime && FCalendarButtons.Contains(btnNow));
  FTodayButton->SetVisible(FCalendarButtons.Contains(btnToday));
  FOKButton->SetVisible(FKind == ckDateTime);
  FClock->SetVisible(FKind == ckDateTime);
  FTimeEdit->SetVisible(FKind == ckDateTime);
}

// btnNow is left out on purpose: it is visible in the date-time kind alone, and that kind has a
// button region anyway.
bool TcxCustomCalendar::HasButtonRegion() {
  return FKind == ckDateTime || FCalendarButtons.Contains(btnToday) || FCalendarButtons.Contains(btnClear);
}

// Counts the buttons that will be visible. It must agree with UpdateButtons and with the list
// built in PositionChildren; otherwise the width reserved in CalculateSize would not match the
// buttons placed there.
Integer TcxCustomCalendar::ListedButtonCount() {
  Integer count = 0;
  if (FCalendarButtons.Contains(btnToday)) ++count;
  if (FKind == ckDateTime && FCalendarButtons.Contains(btnNow)) ++count;
  if (FCalendarButtons.Contains(btnClear)) ++count;
  if (FKind == ckDateTime) ++count;
  return count;
}

bool TcxCustomCalendar::IsOffice11Style() {
  // The style the calendar is drawn in: an Office11 kind under a visual
  // style or a skin draws neither its insets nor its header.
  return !FSkinPainter && LookAndFeel()->ActiveStyle() == lfsOffice11;
}

bool TcxCustomCalendar::IsSkinned() { return FSkinPainter || LookAndFeel()->ActiveStyle() == lfsSkin; }

void TcxCustomCalendar::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  // The Office11 style changes the header's height and insets; any style
  // changes the picture.
  CalculateLayout();
  Invalidate();
}

// An explicitly set skin painter takes precedence over the look and feel. Metrics, header and
// background all have to ask here, or parts of one calendar would be drawn in two styles.
TcxCustomLookAndFeelPainter* TcxCustomCalendar::GetPainter() {
  if (FSkinPainter) return FSkinPainter;
  return LookAndFeel()->Painter();
}

TColor TcxCustomCalendar::BackgroundColor() {
  const TColor content = GetPainter()->DefaultDateNavigatorContentColor();
  return content != clDefault && Color() == clWindow ? content : Color();
}

// Returns null when the header is not to be drawn by the system theme; PaintHeader then falls back
// to plain fills and edges.
HTHEME__* TcxCustomCalendar::NativeHeaderTheme() {
  if (!LookAndFeel()->NativeStyle() || !zqThemeManager::AreVisualStylesAvailable()) return nullptr;
  return zqThemeManager::GetThemeHandle(totHeader);
}

bool TcxCustomCalendar::HandlesEraseBackground() {
  return FTodayButton->LookAndFeel()->NativeStyle() && zqThemeManager::AreVisualStylesAvailable();
}

void TcxCustomCalendar::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // The kind, and with it csDoubleClicks, may change once the window exists
  // (the date editor sets it on every drop-down): the window always hears
  // double clicks and the control style decides whether they count.
  Params.WindowClass.style |= CS_DBLCLKS;
}

void TcxCustomCalendar::CreateWnd() {
  TcxControl::CreateWnd();
  CalculateLayout();
}

void TcxCustomCalendar::SetInternalControlsParent() {
  TcxControl::SetInternalControlsParent();
  for (TControl* child :
       {static_cast<TControl*>(FTodayButton), static_cast<TControl*>(FNowButton), static_cast<TControl*>(FClearButton),
        static_cast<TControl*>(FOKButton), static_cast<TControl*>(FTimeEdit), static_cast<TControl*>(FClock)})
    if (child) child->SetParent(this);
  FontChanged();
}

void TcxCustomCalendar::FontChanged() {
  TcxControl::FontChanged();
  // The editor and the buttons get copies of the calendar's font, so each font change has to be
  // passed on before the layout measures them.
  if (FTimeEdit) FTimeEdit->Style()->Font()->Assign(Font());
  for (TcxButton* button : {FTodayButton, FNowButton, FClearButton, FOKButton})
    if (button) button->Font()->Assign(Font());
  CalculateLayout();
}

// The calendar dictates its own size: whatever width and height are asked for are overwritten with
// the computed ones. FColWidth is zero until CalculateMetrics has run, and until then the request
// passes unchanged, since there is nothing to compute from.
bool TcxCustomCalendar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (HandleAllocated() && FColWidth > 0) CalculateSize(NewWidth, NewHeight);
  return true;
}

// ---- layout ----

void TcxCustomCalendar::SetTabStops() {
  const bool dateTime = FKind == ckDateTime;
  for (TcxButton* button : {FTodayButton, FNowButton, FClearButton, FOKButton}) button->SetTabStop(dateTime);
  FTimeEdit->SetTabStop(dateTime);
  TcxKeys keys{kAll, kArrows, kChars};
  if (!dateTime) keys += kTab;
  SetKeys(keys);
}

// Derives all cell sizes from the calendar's font. With a zero 6 wide and 13 high, a column is 18,
// each side margin 12, a row 15, the header 18 and the day-name band 16. CalculateSize,
// PositionChildren and CalculateViewInfo read these fields, so this must run before them.
void TcxCustomCalendar::CalculateMetrics() {
  TcxCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const Integer size = Font()->Size();
  // Week numbers are printed at two thirds of the font size, so their column is measured at that
  // size too; PaintWeekNumbers must use the same fraction. The full font is put back before
  // anything else is measured.
  canvas->Font()->SetSize(MulDiv(size, 2, 3));
  FWeekNumberWidth = canvas->TextWidth(u"99");
  canvas->Font()->Assign(Font());
  const Integer zeroWidth = canvas->TextWidth(u"0");
  const Integer textHeight = canvas->TextHeight(u"0");
  FColWidth = 3 * zeroWidth;
  FSideWidth = 2 * zeroWidth;
  FRowHeight = textHeight + 2;
  FHeaderHeight = textHeight + 5;
  if (FKind == ckDate && IsOffice11Style()) --FHeaderHeight;
  FDaysOfWeekHeight = FRowHeight + 1;
  Integer widest = 0;
  if (FCalendarButtons.Contains(btnToday)) widest = std::max(widest, canvas->TextWidth(FTodayButton->Caption()));
  if (FKind == ckDateTime && FCalendarButtons.Contains(btnNow))
    widest = std::max(widest, canvas->TextWidth(FNowButton->Caption()));
  if (FCalendarButtons.Contains(btnClear)) widest = std::max(widest, canvas->TextWidth(FClearButton->Caption()));
  if (FKind == ckDateTime) widest = std::max(widest, canvas->TextWidth(FOKButton->Caption()));
  // All buttons share one width: the widest visible caption plus a column of padding.
  FButtonWidth = widest + FColWidth;
  FButtonsOffset = size / 2;
  const Integer dcTextHeight = cxGraphics::GetDCTextHeight(canvas->Handle());
  FButtonsHeight = MulDiv(dcTextHeight, 20, 13) + 1;
  if (FKind == ckDateTime) {
    const Integer a = MulDiv(size, 5, 4);
    // The extra pixel for an odd value keeps the space around the buttons even. At font size 9, a
    // is 11 and the region is 11 + 1 + 1 = 13 more than the button height, so the gap b used
    // elsewhere, (13 - 1) / 2 = 6, divides without a remainder.
    FButtonsRegionHeight = a + 1 + (a % 2 != 0 ? 1 : 0) + FButtonsHeight;
  } else {
    FButtonsRegionHeight = MulDiv(size, 3, 4) + MulDiv(textHeight, 20, 13) + FButtonsOffset;
  }
}

// Computes the total size and, on the way, stores FDateRegionWidth, FClockSize and FSpaceWidth for
// the steps that follow. In the plain date kind, with a zero 6 wide and 13 high and neither
// buttons nor week numbers, it gives 2 * 12 + 7 * 18 = 150 wide and 16 + 6 * 15 + 18 + 1 + 1 = 126
// high.
void TcxCustomCalendar::CalculateSize(Integer& AWidth, Integer& AHeight) {
  const TPoint margins = GetMargins();
  AHeight = FDaysOfWeekHeight + 6 * FRowHeight + FHeaderHeight + 1;
  if (HasButtonRegion()) AHeight += FButtonsRegionHeight;
  if (FKind == ckDateTime)
    AHeight += margins.Y + FHeaderHeight + GetTimeRegionSpacing();
  else
    AHeight += 1;
  if (FKind == ckDate && IsOffice11Style()) AHeight += 2;
  FDateRegionWidth = WeekNumberColumnWidth() + 2 * FSideWidth + 7 * FColWidth;
  AWidth = FDateRegionWidth;
  if (FKind == ckDateTime) {
    const Integer b = (FButtonsRegionHeight - FButtonsHeight - 1) / 2;
    // The clock is a square filling what is left of the height: the three gaps of b are those
    // above the clock, between clock and editor, and between editor and button region.
    // PositionChildren places both with the same gaps.
    FClockSize = AHeight - FHeaderHeight - margins.Y - FButtonsRegionHeight - FTimeEdit->Height() - 3 * b;
    Canvas()->Font()->Assign(Font());
    const Integer timeWidth =
        FTimeEdit->Properties()
            ->GetEditSize(Canvas(), FTimeEdit->Style(), false, Variant(0.0), TcxEditSizeProperties{-1, 1, -1})
            .cx +
        Canvas()->TextWidth(u"0");
    AWidth += 2 * margins.X + FColWidth + 2 * b + std::max(FClockSize, timeWidth);
  }
  // When the button row needs more room than the grid, the calendar grows and the surplus is
  // spread as side space. In the date kind, a row of 240 over a grid of 150 gives FSpaceWidth 45
  // on either side; the date-time kind divides by 4, as it has the grid and the clock column to
  // pad.
  const Integer buttonsWidth = FColWidth + (FButtonWidth + FColWidth) * ListedButtonCount();
  if (buttonsWidth > AWidth) {
    FSpaceWidth = (buttonsWidth - AWidth) / (FKind == ckDateTime ? 4 : 2);
    AWidth = buttonsWidth;
  } else {
    FSpaceWidth = 0;
  }
}

// Places the children from the bottom edge up, using the client size. It relies on the button
// metrics, FClockSize and FSpaceWidth, so it must follow CalculateSize and the SetBounds that
// applies its result.
void TcxCustomCalendar::PositionChildren() {
  const Integer W = ClientWidth(), H = ClientHeight();
  const Integer BW = FButtonWidth;
  if (FKind == ckDate) {
    const bool today = FTodayButton->Visible(), clear = FClearButton->Visible();
    const Integer top = H + FButtonsOffset - FButtonsRegionHeight;
    // Two buttons leave three equal gaps, a single one is centred. With W 200 and BW 55 the gap is
    // (200 - 110) / 3 = 30: Today starts at 30 and Clear at 200 - 55 - 30 = 115. Alone, either
    // would start at 72 or 73.
    FTodayButton->SetBounds(clear ? (W - 2 * BW) / 3 : (W - BW) / 2, top, BW + 1, FButtonsHeight);
    FClearButton->SetBounds(today ? W - BW - (W - 2 * BW) / 3 : W - BW - (W - BW) / 2, top, BW + 1, FButtonsHeight);
    return;
  }
  const TPoint margins = GetMargins();
  const Integer a = MulDiv(Font()->Size(), 5, 4);
  const Integer regionTop = H - FButtonsRegionHeight;
  const Integer top = regionTop + (FButtonsRegionHeight - FButtonsHeight) / 2;
  std::vector<TcxButton*> listed;
  if (FCalendarButtons.Contains(btnToday)) listed.push_back(FTodayButton);
  if (FCalendarButtons.Contains(btnNow)) listed.push_back(FNowButton);
  if (FCalendarButtons.Contains(btnClear)) listed.push_back(FClearButton);
  listed.push_back(FOKButton);
  const Integer lastLeft = W - a - BW - 1;
  // A single button besides OK sits directly to the left of it. With more, they line up from the
  // left edge while OK keeps the right one.
  if (listed.size() == 2) {
    listed[0]->SetBounds(lastLeft - (a + BW + 1), top, BW, FButtonsHeight);
  } else {
    for (size_t i = 0; i + 1 < listed.size(); ++i)
      listed[i]->SetBounds(a + Integer(i) * (a + BW + 1), top, BW, FButtonsHeight);
  }
  listed.back()->SetBounds(lastLeft, top, BW, FButtonsHeight);
  const Integer b = (FButtonsRegionHeight - FButtonsHeight - 1) / 2;
  Canvas()->Font()->Assign(Font());
  const Integer timeWidth =
      FTimeEdit->Properties()
          ->GetEditSize(Canvas(), FTimeEdit->Style(), false, Variant(0.0), TcxEditSizeProperties{-1, 1, -1})
          .cx +
      Canvas()->TextWidth(u"0");
  const Integer timeHeight = FTimeEdit->Height();
  FTimeEdit->SetBounds(W - (margins.X + FClockSize + 2 * b) / 2 - timeWidth / 2 - FSpaceWidth,
                       regionTop - b - timeHeight, timeWidth, timeHeight);
  FClock->SetBounds(W - margins.X - b - FClockSize - FSpaceWidth, margins.Y + FHeaderHeight + b, FClockSize,
                    FClockSize);
}

// Works out the rectangles that painting and hit testing share. They are first built as if the
// grid began at the left edge, then shifted into place at the end. Reruns on each month change,
// since the widths of the month and year texts may move the inner arrows.
void TcxCustomCalendar::CalculateViewInfo() {
  TcxCalendarViewInfo& vi = FViewInfo;
  vi = TcxCalendarViewInfo{};
  const bool dateTime = FKind == ckDateTime;
  const bool office = !dateTime && IsOffice11Style();
  const Integer inset = office ? 2 : 0;
  const Integer b = dateTime || !FFlat ? 1 : 0;
  const Integer W = ClientWidth();
  // The arrows and texts lie over the day grid; the date kind's header band
  // alone spans the whole width, which buttons wider than the grid widen.
  TRect header{0, inset, FDateRegionWidth, inset + FHeaderHeight};
  if (dateTime) {
    const Integer captionInset = IsOffice11Style() ? 2 : 0;
    vi.CurrentDateRegion = TRect{captionInset, captionInset, W - captionInset, FHeaderHeight};
  }
  const Integer cellWidth = FColWidth - 2;
  auto leftArrow = [&] {
    const Integer left = header.Left + b + inset;
    return TRect{left, header.Top + b + inset, left + cellWidth, header.Bottom - 1};
  };
  auto rightArrow = [&] {
    const Integer right = header.Right - b - inset;
    return TRect{right - cellWidth, header.Top + b + inset, right, header.Bottom - 1};
  };
  vi.ArrowRects[caPrevMonth] = leftArrow();
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  if (FArrowsForYear) {
    vi.LastVisibleArrow = caNextYear;
    vi.ArrowRects[caNextYear] = rightArrow();
    TcxCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const Integer n = MonthsInShownYear();
    Integer M = 0, Y = 0;
    // Measures the month names and, with the same counter, a run of following years, and keeps the
    // widest of each. Sizing by the widest text keeps the arrows from jumping as the user steps
    // through one year.
    for (Integer i = 1; i <= n; ++i) {
      String text;
      cxDateUtils::GetCalendarMonthName(table.get(), text, table->AddMonths(FFirstDate, i));
      M = std::max(M, canvas->TextWidth(text));
      cxDateUtils::GetCalendarYearText(table.get(), text, table->AddYears(FFirstDate, i));
      Y = std::max(Y, canvas->TextWidth(text));
    }
    // F is the room left once four arrows and both texts are placed; the + 8 makes up for each
    // arrow being 2 narrower than a column. It is shared in proportion to the text widths. With
    // width 150, column 18, b 1, no inset, M 40 and Y 24, F is 20: the month gets 20 * 40 / 64 =
    // 12 of it, so the next-month arrow starts at 17 + 40 + 12 = 69 and the year keeps 32. The
    // test on M + Y avoids a division by zero.
    const Integer F = FDateRegionWidth - 2 * b - 2 * inset - M - Y - 4 * FColWidth + 8;
    const Integer nextMonthLeft = vi.ArrowRects[caPrevMonth].Right + M + (M + Y > 0 ? F * M / (M + Y) : 0);
    TRect& next = vi.ArrowRects[caNextMonth];
    next = vi.ArrowRects[caPrevMonth];
    next.Left = nextMonthLeft;
    next.Right = nextMonthLeft + cellWidth;
    TRect& prevYear = vi.ArrowRects[caPrevYear];
    prevYear = next;
    prevYear.Left = next.Right;
    prevYear.Right = prevYear.Left + cellWidth;
    vi.MonthRegion = TRect{vi.ArrowRects[caPrevMonth].Right, header.Top, next.Left, header.Bottom};
    vi.YearRegion = TRect{prevYear.Right, header.Top, vi.ArrowRects[caNextYear].Left, header.Bottom};
  } else {
    vi.LastVisibleArrow = caNextMonth;
    vi.ArrowRects[caNextMonth] = rightArrow();
    vi.MonthRegion =
        TRect{vi.ArrowRects[caPrevMonth].Right, header.Top, vi.ArrowRects[caNextMonth].Left, header.Bottom};
  }
  // The date kind's header already spans the full width, which is why it is missing from the
  // shifts further down.
  vi.HeaderRegion = dateTime ? header : TRect{0, header.Top, W, header.Bottom};
  vi.CalendarRect =
      TRect{0, header.Bottom + 1, FDateRegionWidth, header.Bottom + 1 + FDaysOfWeekHeight + 6 * FRowHeight + 1};
  auto move = [](TRect& R, Integer DX, Integer DY) {
    // An all-zero rectangle marks a part not in use, such as the year arrows without
    // ArrowsForYear. Shifting it would turn it into a rectangle at a real position.
    if (R.Left == 0 && R.Right == 0 && R.Top == 0 && R.Bottom == 0) return;
    R = cxGeometry::OffsetRectBy(R, DX, DY);
  };
  if (dateTime) {
    const TPoint margins = GetMargins();
    const Integer dx = margins.X + FSpaceWidth, dy = margins.Y + vi.CurrentDateRegion.Bottom;
    for (TRect& arrow : vi.ArrowRects) move(arrow, dx, dy);
    move(vi.CalendarRect, dx, dy);
    move(vi.HeaderRegion, dx, dy);
    move(vi.MonthRegion, dx, dy);
    move(vi.YearRegion, dx, dy);
  } else {
    for (TRect& arrow : vi.ArrowRects) move(arrow, FSpaceWidth, 0);
    move(vi.CalendarRect, FSpaceWidth, 0);
    move(vi.MonthRegion, FSpaceWidth, 0);
    move(vi.YearRegion, FSpaceWidth, 0);
  }
}

// The one entry point after any change of font, kind, style, buttons or format. The order matters:
// the metrics feed the size, the size must be applied before the children are placed by the client
// area, and the view info uses the stored widths. Calls before the window exists return at once,
// and CreateWnd makes up for them.
void TcxCustomCalendar::CalculateLayout() {
  if (!HandleAllocated() || !FOKButton) return;
  SetTabStops();
  CalculateMetrics();
  Integer width = 0, height = 0;
  CalculateSize(width, height);
  SetBounds(Left(), Top(), width, height);
  PositionChildren();
  CalculateViewInfo();
  Invalidate();
}

Integer TcxCustomCalendar::GetTimeRegionSpacing() { return Font()->Size() / 2; }

TPoint TcxCustomCalendar::GetMargins() {
  const Integer m = MulDiv(Font()->Size(), 3, 4);
  return TPoint{m, m};
}

// Asked of the table because the number of months can differ between years in some calendars; the
// result also sets the item count of the month list.
Integer TcxCustomCalendar::MonthsInShownYear() {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const TcxDateTime parts = table->FromDateTime(FFirstDate);
  return Integer(table->GetMonthsInYear(parts.Era, parts.Year));
}

TDateTime TcxCustomCalendar::GetLastDate() {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const TcxDateTime parts = table->FromDateTime(FFirstDate);
  return FFirstDate + table->GetDaysInMonth(parts.Era, parts.Year, parts.Month) - 1;
}

// The grid starts on the first day of the week that holds the first of the month. If the month
// itself begins on that day, it starts a whole week earlier, so that days of the previous month
// are visible: with index 3 it starts 3 days before the first, with index 0 it starts 7 days
// before. In the table's first month there is no earlier week to show.
TDateTime TcxCustomCalendar::GetFirstVisibleDate() {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const Integer k = cxDateUtils::GetWeekDayIndex(FFirstDate);
  TDateTime result = FFirstDate - k;
  if (k == 0 && FFirstDate > table->MinSupportedDate()) result -= 7;
  return result;
}

TDateTime TcxCustomCalendar::GetLastVisibleDate() {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const TcxDateTime parts = table->FromDateTime(FFirstDate);
  const Integer days = Integer(table->GetDaysInMonth(parts.Era, parts.Year, parts.Month));
  const Integer k = cxDateUtils::GetWeekDayIndex(FFirstDate);
  // Reaches the last of the 42 cells. For a 30-day month whose first has index 3, this is first +
  // 29 + 42 - 30 - 3 = first + 38, which is 41 days after the first visible date, first - 3.
  TDateTime result = GetLastDate() + 42 - days - k;
  if (k == 0) result -= 7;
  return result;
}

// CalendarRect already contains the side space and margins, so cells computed here are final
// client coordinates. PaintDays and GetDateAtPoint both build on this, which keeps a click on the
// day that was drawn.
TRect TcxCustomCalendar::GetDateCellRect(Integer ACol, Integer ARow) {
  const Integer left = FViewInfo.CalendarRect.Left + WeekNumberColumnWidth() + FSideWidth + ACol * FColWidth;
  const Integer top = FViewInfo.CalendarRect.Top + FDaysOfWeekHeight + ARow * FRowHeight;
  return TRect{left, top, left + FColWidth, top + FRowHeight};
}

TDateTime TcxCustomCalendar::GetDateAtPoint(const TPoint& P) {
  if (!InRect(ClientRect(), P)) return kNullDate;
  const TRect first = GetDateCellRect(0, 0);
  // Must come before the divisions: integer division rounds toward zero, so a point slightly left
  // of or above the grid would otherwise count as column or row 0.
  if (P.X < first.Left || P.Y < first.Top) return kNullDate;
  // With cells of 18 by 15 and the first one at (12, 35), the point (60, 70) gives column 48 / 18
  // = 2 and row 35 / 15 = 2, that is the first visible date plus 16.
  const Integer col = (P.X - first.Left) / FColWidth, row = (P.Y - first.Top) / FRowHeight;
  if (col > 6 || row > 5) return kNullDate;
  // A cell the calendar table cannot represent is blank: it holds no date to pick.
  const TDateTime date = GetFirstVisibleDate() + 7 * row + col;
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  return IsValidCalendarDate(table.get(), date) ? date : kNullDate;
}

// Changes the shown month and leaves the selection alone. Any day of the month may be passed;
// dates outside the table's range are ignored, which is what stops the arrows and the wheel at its
// ends.
void TcxCustomCalendar::SetFirstDate(TDateTime Value) {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  if (!IsValidCalendarDate(table.get(), Value)) return;
  const TDateTime first = FirstOfMonth(table.get(), Value);
  if (first == FFirstDate) return;
  FFirstDate = first;
  if (HandleAllocated()) CalculateViewInfo();
  Invalidate();
}

// Selects a date and brings its month into view. The null date is allowed and clears the selection
// without moving the month; other dates outside the table's range are ignored. No event is fired:
// callers do that when the user has accepted the date.
void TcxCustomCalendar::SetSelectDate(TDateTime Value) {
  if (Value == FSelectDate) return;
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  if (Value != kNullDate && !IsValidCalendarDate(table.get(), Value)) return;
  FSelectDate = Value;
  if (Value != kNullDate) SetFirstDate(Value);
  Invalidate();
}

// Used while the mouse is down. Changing the month on a click on a grey neighbouring day would
// move the grid under the pointer, so in the date-time kind MouseUp brings the month into view
// afterwards.
void TcxCustomCalendar::SelectWithoutMonthChange(TDateTime ADate) {
  if (ADate == FSelectDate || ADate == kNullDate) return;
  FSelectDate = ADate;
  InvalidateGrid();
}

void TcxCustomCalendar::InvalidateGrid() {
  if (!HandleAllocated()) return;
  TRect grid = FViewInfo.CalendarRect;
  grid.Top += FDaysOfWeekHeight;
  InvalidateRect(grid, false);
}

// With nothing selected, today stands in as the current day, matching the cell PaintDays
// highlights. The time is cut off, so a date reached by the keys is a whole day; OK adds the
// clock's time again.
TDateTime TcxCustomCalendar::SelectedOrToday() {
  return FSelectDate == kNullDate ? ::Date() : cxCalendar::DateOf(FSelectDate);
}

// ---- buttons and the time editor ----

void TcxCustomCalendar::HandleButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TcxButton*>(Sender);
  if (!button) return;
  TDateTime result = kNullDate;
  switch (TCalendarButton(button->Tag())) {
    case btnClear: result = kNullDate; break;
    case btnNow: result = Now(); break;
    // Today keeps the time on the clock, whereas Now takes the current time as well.
    case btnToday: result = cxCalendar::CombineDateTime(::Date(), FClock->Time()); break;
    // With no date selected, OK takes today's, as the grid shows it selected:
    // the null date plus a time would be no date at all.
    case btnOk: result = cxCalendar::CombineDateTime(SelectedOrToday(), FClock->Time()); break;
  }
  FClock->SetTime(result == kNullDate ? 0 : cxCalendar::TimeOf(result));
  FTimeEdit->SetTime(FClock->Time());
  if (result == kNullDate) {
    FSelectDate = kNullDate;
    Invalidate();
  } else {
    SetSelectDate(result);
  }
  FireDateTimeChanged();
  HidePopup(this, crEnter);
}

// The clock follows the editor. The caption band shows the time too, but the grid does not, so the
// band alone is repainted.
void TcxCustomCalendar::HandleTimeChange(TObject*) {
  FClock->SetTime(FTimeEdit->Time());
  if (HandleAllocated()) InvalidateRect(FViewInfo.CurrentDateRegion, false);
}

// The base version merely stops the repeating timers and closes the month list; the popup calendar
// extends it to close the drop-down itself.
void TcxCustomCalendar::HidePopup(TcxControl*, TcxEditCloseUpReason) {
  FTimer->SetEnabled(false);
  FMonthListBox->Timer()->SetEnabled(false);
  if (FMonthListBox->IsVisible()) FMonthListBox->CloseUp();
}

// ---- keys ----

void TcxCustomCalendar::KeyDown(WORD& Key, TShiftState Shift) {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const TDateTime current = SelectedOrToday();
  const bool ctrlAlone = Shift == TShiftState{ssCtrl};
  // Moves are made from the selected day, or from today if there is none, and a target outside the
  // table's range is dropped by SetSelectDate. Home and End go to the ends of the week, with Ctrl
  // alone to the ends of the month: from a day with week index 2, Home goes back 2 days and End
  // forward 4.
  switch (Key) {
    case VK_PRIOR: SetSelectDate(table->AddMonths(current, -1)); break;
    case VK_NEXT: SetSelectDate(table->AddMonths(current, 1)); break;
    case VK_HOME:
      if (ctrlAlone)
        SetSelectDate(FirstOfMonth(table.get(), current));
      else
        SetSelectDate(current - cxDateUtils::GetWeekDayIndex(current));
      break;
    case VK_END:
      if (ctrlAlone) {
        const TcxDateTime parts = table->FromDateTime(current);
        SetSelectDate(FirstOfMonth(table.get(), current) + table->GetDaysInMonth(parts.Era, parts.Year, parts.Month) -
                      1);
      } else {
        SetSelectDate(current - cxDateUtils::GetWeekDayIndex(current) + 6);
      }
      break;
    case VK_LEFT: SetSelectDate(current - 1); break;
    case VK_RIGHT: SetSelectDate(current + 1); break;
    case VK_UP:
      // Alt with Up or Down is the popup calendar's closing key, so the selection must not move on
      // it.
      if (Shift != TShiftState{ssAlt}) SetSelectDate(current - 7);
      break;
    case VK_DOWN:
      if (Shift != TShiftState{ssAlt}) SetSelectDate(current + 7);
      break;
    default: break;
  }
  TcxControl::KeyDown(Key, Shift);
}

// ---- mouse ----

bool TcxCustomCalendar::ArrowAt(const TPoint& P, TcxCalendarArrow& AArrow) {
  for (Integer a = caPrevMonth; a <= FViewInfo.LastVisibleArrow; ++a) {
    if (!FArrowsForYear && a > caNextMonth) break;
    if (InRect(FViewInfo.ArrowRects[a], P)) {
      AArrow = TcxCalendarArrow(a);
      return true;
    }
  }
  return false;
}

bool TcxCustomCalendar::IsMonthTextAt(const TPoint& P) {
  TRect R = FViewInfo.MonthRegion;
  --R.Bottom;
  R.Top += FFlat ? 0 : 1;
  return InRect(R, P);
}

void TcxCustomCalendar::StepArrow(TcxCalendarArrow AArrow) {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  switch (AArrow) {
    case caPrevMonth: SetFirstDate(table->AddMonths(FFirstDate, -1)); break;
    case caNextMonth: SetFirstDate(table->AddMonths(FFirstDate, 1)); break;
    case caPrevYear: SetFirstDate(table->AddYears(FFirstDate, -1)); break;
    case caNextYear: SetFirstDate(table->AddYears(FFirstDate, 1)); break;
  }
}

// Looks up the arrow under the pointer on every tick instead of remembering the pressed one.
// Moving off the arrows pauses the stepping without stopping the timer, and moving back resumes
// it.
void TcxCustomCalendar::HandleArrowTimer(TObject*) {
  TPoint P{};
  GetCursorPos(&P);
  P = ScreenToClient(P);
  TcxCalendarArrow arrow;
  if (ArrowAt(P, arrow)) StepArrow(arrow);
}

void TcxCustomCalendar::ShowMonthList() { FMonthListBox->Popup(this); }

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  UpdateHotTrack();
  const TPoint P{X, Y};
  // Days are tried first, then arrows, then the month text. An arrow steps once at the press and
  // the timer repeats it; the running timer also tells MouseMove and MouseUp that this press
  // belongs to an arrow and not to a day.
  const TDateTime date = GetDateAtPoint(P);
  TcxCalendarArrow arrow;
  if (date != kNullDate) {
    SelectWithoutMonthChange(date);
  } else if (ArrowAt(P, arrow)) {
    StepArrow(arrow);
    FTimer->SetEnabled(true);
  } else if (IsMonthTextAt(P)) {
    ShowMonthList();
  }
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  UpdateHotTrack();
  if (FHotTrackRegion != chrNone) cxControls::BeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
  // Dragging with the left button selects the day under the pointer, except while an arrow is
  // held: straying onto the grid must not change the selection then.
  if (!Shift.Contains(ssLeft) || FTimer->Enabled()) return;
  const TDateTime date = GetDateAtPoint(TPoint{X, Y});
  if (date != kNullDate) SelectWithoutMonthChange(date);
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  // The release that ends an arrow press does nothing more; without this return it would go on to
  // accept a date or close the popup.
  if (FTimer->Enabled()) {
    FTimer->SetEnabled(false);
    return;
  }
  if (Button != mbLeft) return;
  const TPoint P{X, Y};
  if (FKind == ckDate) {
    // The month text opens its list on the press, so the release over the header texts must not be
    // taken as a choice. A release outside the calendar is no choice either.
    if (!InRect(ClientRect(), P) || InRect(FViewInfo.MonthRegion, P) || InRect(FViewInfo.YearRegion, P)) return;
    if (GetDateAtPoint(P) != kNullDate) FireDateTimeChanged();
    HidePopup(this, crEnter);
  } else if (FSelectDate != kNullDate) {
    // Follows the day picked by the press or drag if it belongs to a neighbouring month; now that
    // the button is up, the grid may move.
    SetFirstDate(FSelectDate);
  }
}

// Accepts the day under the pointer together with the editor's time. The position is read from the
// cursor because the event brings no coordinates. A double click off the grid is ignored, so fast
// clicks on an arrow do not close the popup.
void TcxCustomCalendar::DblClick() {
  TcxControl::DblClick();
  if (FKind != ckDateTime) return;
  TPoint P{};
  GetCursorPos(&P);
  const TDateTime date = GetDateAtPoint(ScreenToClient(P));
  if (date == kNullDate) return;
  SetSelectDate(cxCalendar::CombineDateTime(date, FTimeEdit->Time()));
  FireDateTimeChanged();
  HidePopup(this, crEnter);
}

// Turning the wheel up goes back in time. It acts on the header text under the pointer, a month or
// a year at a time, and reports false elsewhere so that the message can be handled by others.
// MousePos is in screen coordinates.
bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (FMonthListBox->IsVisible()) return false;
  const TPoint P = ScreenToClient(MousePos);
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const Integer step = WheelDelta > 0 ? -1 : 1;
  if (InRect(FViewInfo.MonthRegion, P)) {
    SetFirstDate(table->AddMonths(FFirstDate, step));
    return true;
  }
  if (FArrowsForYear && InRect(FViewInfo.YearRegion, P)) {
    SetFirstDate(table->AddYears(FFirstDate, step));
    return true;
  }
  return false;
}

void TcxCustomCalendar::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  UpdateHotTrack();
  // The header text stays hot only while the pointer is over the calendar:
  // a fast move out may bring no leave message.
  if (HandleAllocated()) cxControls::BeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
}

void TcxCustomCalendar::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  cxControls::EndMouseTracking(this);
  UpdateHotTrack();
}

// Works out the hot text from the current cursor position, so it can be called from any mouse
// event. While the month list is open or the mouse is captured nothing is hot, which clears the
// highlight during drags.
void TcxCustomCalendar::UpdateHotTrack() {
  TcxCalendarHotTrackRegion region = chrNone;
  if (HandleAllocated() && !FMonthListBox->IsVisible() && GetCapture() == 0) {
    TPoint P{};
    GetCursorPos(&P);
    P = ScreenToClient(P);
    if (InRect(FViewInfo.MonthRegion, P))
      region = chrMonth;
    else if (FArrowsForYear && InRect(FViewInfo.YearRegion, P))
      region = chrYear;
  }
  SetHotTrackRegion(region);
}

void TcxCustomCalendar::SetHotTrackRegion(TcxCalendarHotTrackRegion ARegion) {
  if (ARegion == FHotTrackRegion) return;
  if (FHotTrackRegion == chrNone) FPrevCursor = Screen->Cursor();
  FHotTrackRegion = ARegion;
  if (ARegion == chrNone) Screen->SetCursor(FPrevCursor);
  if (HandleAllocated()) {
    // Both texts are repainted because the highlight can pass straight from one to the other.
    InvalidateRect(FViewInfo.MonthRegion, false);
    InvalidateRect(FViewInfo.YearRegion, false);
  }
}

// ---- painting ----

void TcxCustomCalendar::Paint() {
  TcxCanvas* canvas = Canvas();
  TcxCustomLookAndFeelPainter* painter = GetPainter();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  if (FKind == ckDateTime) PaintDateCaption(canvas, painter);
  PaintHeader(canvas, painter);
  PaintDayNames(canvas, painter);
  PaintDays(canvas, painter);
  PaintWeekNumbers(canvas, painter);
  PaintButtonRegion(canvas, painter);
  // The background around the parts.
  canvas->SaveClipRegion();
  canvas->ExcludeClipRect(FViewInfo.HeaderRegion);
  canvas->ExcludeClipRect(FViewInfo.CalendarRect);
  if (FKind == ckDateTime) canvas->ExcludeClipRect(FViewInfo.CurrentDateRegion);
  if (HasButtonRegion())
    canvas->ExcludeClipRect(TRect{0, ClientHeight() - FButtonsRegionHeight, ClientWidth(), ClientHeight()});
  canvas->FillRect(ClientRect(), BackgroundColor());
  canvas->RestoreClipRegion();
  if (FKind == ckDateTime) {
    const Integer x = FViewInfo.CalendarRect.Right + FColWidth / 2;
    canvas->Pen()->SetColor(painter->DefaultDateNavigatorSeparator1Color());
    canvas->MoveTo(x, FViewInfo.CalendarRect.Top);
    canvas->LineTo(x, FTimeEdit->Top() + FTimeEdit->Height());
  }
}

void TcxCustomCalendar::PaintDateCaption(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  TRect R = FViewInfo.CurrentDateRegion;
  APainter->DrawDateNavigatorDateHeader(ACanvas, R);
  const TDateTime time = FTimeEdit->Time();
  const TDateTime value = cxCalendar::CombineDateTime(SelectedOrToday(), time);
  String text = FormatDateTime(FormatSettings().LongDateFormat, value);
  // A time of exactly midnight counts as no time and is left out of the caption.
  if (time != 0) text += u" " + FormatDateTime(FormatSettings().LongTimeFormat, value);
  ACanvas->Font()->SetColor(APainter->DefaultDateNavigatorHeaderTextColor(false));
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(text, R, cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine);
}

void TcxCustomCalendar::PaintHeader(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  const TRect header = FViewInfo.HeaderRegion;
  const bool skinned = IsSkinned();
  const HTHEME native = skinned ? nullptr : NativeHeaderTheme();
  const TColor headerColor = APainter->DefaultDateNavigatorHeaderColor();
  if (skinned) {
    const TcxBorders borders = FKind == ckDate ? TcxBorders{bBottom} : cxBordersAll;
    APainter->DrawHeader(ACanvas, header, header, TcxNeighbors{}, borders, cxbsNormal, taCenter, vaCenter, false, false,
                         String(), nullptr, clDefault, clDefault, nullptr, false, false);
  } else if (native) {
    zqUxTheme::CallDrawThemeBackground(native, ACanvas->Handle(), kCalendarHeaderItemPart, kCalendarHeaderItemNormal,
                                       RECT{header.Left, header.Top, header.Right, header.Bottom});
  } else {
    ACanvas->FillRect(header, headerColor);
  }
  const TColor arrowColor = APainter->DefaultDateNavigatorHeaderTextColor(false);
  for (Integer a = caPrevMonth; a <= caNextYear; ++a) {
    if (!FArrowsForYear && a > caNextMonth) break;
    const TRect R = FViewInfo.ArrowRects[a];
    // A theme or skin has painted the band under the arrows already, and filling their cells would
    // leave flat patches in it.
    if (!skinned && !native) {
      ACanvas->FillRect(R, headerColor);
      ACanvas->FrameRect(TRect{R.Left, R.Bottom, R.Right, R.Bottom + 1}, headerColor);
      if (FFlat && FKind == ckDate) ACanvas->FrameRect(TRect{R.Left, R.Top - 1, R.Right, R.Top}, headerColor);
    }
    DrawHeaderArrow(ACanvas, R, a == caPrevMonth || a == caPrevYear, arrowColor);
  }
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  String month;
  if (FArrowsForYear)
    cxDateUtils::GetCalendarMonthName(table.get(), month, FFirstDate);
  else
    cxDateUtils::GetCalendarMonthYearText(table.get(), month, FFirstDate);
  ACanvas->Brush()->SetStyle(bsClear);
  const Cardinal centred = cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine;
  ACanvas->Font()->SetColor(APainter->DefaultDateNavigatorHeaderTextColor(FHotTrackRegion == chrMonth));
  ACanvas->DrawTexT(month, FViewInfo.MonthRegion, centred);
  if (FArrowsForYear) {
    String year;
    cxDateUtils::GetCalendarYearText(table.get(), year, FFirstDate);
    ACanvas->Font()->SetColor(APainter->DefaultDateNavigatorHeaderTextColor(FHotTrackRegion == chrYear));
    ACanvas->DrawTexT(year, FViewInfo.YearRegion, centred);
  }
  // The canvas is shared by the painting steps, so the header's text colour is not left behind.
  // The frame below is drawn after the arrow cells, whose fills would otherwise cut into it.
  ACanvas->Font()->SetColor(Font()->Color());
  if (skinned || native) return;
  if (!FFlat) {
    ACanvas->DrawEdge(header, false, false);
  } else if (FKind == ckDateTime) {
    ACanvas->FrameRect(header, IsOffice11Style() ? BackgroundColor() : TColor(clBtnShadow));
  } else {
    ACanvas->FrameRect(header, clBtnText, 1, {bBottom});
  }
}

void TcxCustomCalendar::PaintDayNames(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  const TRect grid = FViewInfo.CalendarRect;
  const TColor background = BackgroundColor();
  const Integer weekColumn = WeekNumberColumnWidth();
  // The band leaves its last two pixels for the pair of separator lines, so the first row of days
  // starts right below them. The side pieces of those two lines are filled with the background,
  // since the lines stop at the side margins.
  TRect row{grid.Left, grid.Top, grid.Right, grid.Top + FDaysOfWeekHeight - 2};
  ACanvas->FillRect(row, background);
  ACanvas->FillRect(TRect{row.Left, row.Top, row.Left + 8, row.Bottom}, background);
  ACanvas->FillRect(TRect{row.Right - 8, row.Top, row.Right, row.Bottom}, background);
  ACanvas->Font()->SetColor(APainter->DefaultDateNavigatorTextColor());
  ACanvas->Brush()->SetStyle(bsClear);
  const Integer start = cxFormats::GetFormatController()->StartOfWeek();
  for (Integer c = 0; c < 7; ++c) {
    const Integer left = grid.Left + weekColumn + FSideWidth + c * FColWidth;
    // The 3 pixels taken off the right match those taken off the day cells, so that names and
    // numbers share a right edge.
    const TRect cell{left, row.Top, left + FColWidth - 3, row.Bottom};
    ACanvas->DrawTexT(DayName((start + c) % 7), cell,
                      cxGraphics::tfAlignRight | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine);
  }
  const Integer lineLeft = grid.Left + weekColumn + FSideWidth, lineRight = grid.Right - FSideWidth;
  ACanvas->FillRect(TRect{lineLeft, row.Bottom, lineRight, row.Bottom + 1},
                    APainter->DefaultDateNavigatorSeparator1Color());
  ACanvas->FillRect(TRect{lineLeft, row.Bottom + 1, lineRight, row.Bottom + 2},
                    OrBackground(APainter->DefaultDateNavigatorSeparator2Color(), background));
  ACanvas->FillRect(TRect{grid.Left, row.Bottom, lineLeft, row.Bottom + 2}, background);
  ACanvas->FillRect(TRect{lineRight, row.Bottom, grid.Right, row.Bottom + 2}, background);
}

void TcxCustomCalendar::PaintDays(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const TColor background = BackgroundColor();
  const TRect grid = FViewInfo.CalendarRect;
  ACanvas->FillRect(TRect{grid.Left, grid.Top + FDaysOfWeekHeight, grid.Right, grid.Bottom}, background);
  const TDateTime first = GetFirstVisibleDate(), today = ::Date(), last = GetLastDate();
  const TDateTime selected = cxCalendar::DateOf(FSelectDate);
  for (Integer r = 0; r < 6; ++r) {
    for (Integer c = 0; c < 7; ++c) {
      const TDateTime date = first + 7 * r + c;
      TRect cell = GetDateCellRect(c, r);
      if (!IsValidCalendarDate(table.get(), date)) continue;
      // With no date selected, today is drawn as selected, in agreement with SelectedOrToday. The
      // comparison uses the day alone, because FSelectDate may carry a time.
      const bool isSelected = date == selected || (FSelectDate == kNullDate && date == today);
      if (date == today) ACanvas->FrameRect(cell, APainter->DefaultDateNavigatorTodayFrameColor());
      // Today's cell is filled one pixel inside its frame, as the full cell would wipe the frame
      // out. The selection colour takes precedence for the text, then the grey of the neighbouring
      // months, then today's own colour.
      const TRect inner = date == today ? cxGeometry::InflateRectBy(cell, -1, -1, -1, -1) : cell;
      ACanvas->FillRect(inner, isSelected ? APainter->DefaultDateNavigatorSelectionColor() : background);
      TColor textColor = APainter->DefaultDateNavigatorTextColor();
      if (isSelected)
        textColor = APainter->DefaultDateNavigatorSelectionTextColor();
      else if (date < FFirstDate || date > last)
        textColor = APainter->DefaultDateNavigatorInactiveTextColor();
      else if (date == today)
        textColor = APainter->DefaultDateNavigatorTodayTextColor();
      String text;
      cxDateUtils::GetCalendarDayText(text, date);
      ACanvas->Font()->SetColor(textColor);
      ACanvas->Brush()->SetStyle(bsClear);
      cell.Right -= 3;
      ACanvas->DrawTexT(text, cell, cxGraphics::tfAlignRight | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine);
    }
  }
  if (FKind == ckDate && HasButtonRegion()) {
    const Integer y = grid.Bottom;
    ACanvas->FillRect(TRect{grid.Left + FSideWidth, y - 1, grid.Right - FSideWidth, y}, clBtnShadow);
  }
}

void TcxCustomCalendar::PaintWeekNumbers(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  if (!FWeekNumbers) return;
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const TRect grid = FViewInfo.CalendarRect;
  const Integer columnLeft = grid.Left + FSideWidth;
  const TRect column{grid.Left, grid.Top + FDaysOfWeekHeight, columnLeft + FWeekNumberWidth + 5,
                     grid.Top + FDaysOfWeekHeight + 6 * FRowHeight};
  const TColor background = BackgroundColor();
  ACanvas->FillRect(column, background);
  // The same pair of lines as under the day names, standing.
  ACanvas->FillRect(TRect{column.Right - 2, column.Top, column.Right - 1, column.Bottom},
                    APainter->DefaultDateNavigatorSeparator1Color());
  ACanvas->FillRect(TRect{column.Right - 1, column.Top, column.Right, column.Bottom},
                    OrBackground(APainter->DefaultDateNavigatorSeparator2Color(), background));
  ACanvas->Font()->SetSize(MulDiv(Font()->Size(), 2, 3));
  ACanvas->Font()->SetColor(APainter->DefaultDateNavigatorTextColor());
  ACanvas->Brush()->SetStyle(bsClear);
  TcxFormatController* formats = cxFormats::GetFormatController();
  const TDateTime first = GetFirstVisibleDate();
  for (Integer r = 0; r < 6; ++r) {
    const TDateTime date = first + 7 * r;
    // Tests the first day of the row, the one the week number is computed from; a row starting
    // before the table's range stays without a number.
    if (!IsValidCalendarDate(table.get(), date)) continue;
    const Cardinal week = table->GetWeekNumber(date, TDay(formats->StartOfWeek()), formats->FirstWeekOfYear());
    const Integer top = grid.Top + FDaysOfWeekHeight + r * FRowHeight;
    ACanvas->DrawTexT(IntToStr(Integer(week)), TRect{columnLeft, top, columnLeft + FWeekNumberWidth, top + FRowHeight},
                      cxGraphics::tfAlignRight | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine);
  }
  // Undoes the smaller size set above, as the canvas goes on to the next painting step.
  ACanvas->Font()->Assign(Font());
}

void TcxCustomCalendar::PaintButtonRegion(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  if (!HasButtonRegion()) return;
  TRect R{0, ClientHeight() - FButtonsRegionHeight, ClientWidth(), ClientHeight()};
  if (FKind == ckDateTime) {
    ACanvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, APainter->GetContainerBorderColor(false));
    // The region starts below its border line, so that the edge and the fill do not cover it.
    ++R.Top;
    if (!FFlat) {
      ACanvas->DrawEdge(R, false, false);
      R = cxGeometry::InflateRectBy(R, -1, -1, -1, -1);
    }
  }
  ACanvas->FillRect(R, BackgroundColor());
}

// ---- the popup calendar ----

TcxPopupCalendar::TcxPopupCalendar(TComponent* AOwner) : TcxCustomCalendar(AOwner) {}

// The timers are stopped and the month list closed before the handler runs, so the owner is told
// about a calendar that is already at rest.
void TcxPopupCalendar::HidePopup(TcxControl* Sender, TcxEditCloseUpReason AReason) {
  TcxCustomCalendar::HidePopup(Sender, AReason);
  FOnHidePopup(this, AReason);
}

// The calendar object remains after the drop-down closes, so the highlight is forced off unless
// the editor is actually dropped down.
void TcxPopupCalendar::UpdateHotTrack() {
  if (FEdit && FEdit->DroppedDown())
    TcxCustomCalendar::UpdateHotTrack();
  else
    SetHotTrackRegion(chrNone);
}

void TcxPopupCalendar::KeyDown(WORD& Key, TShiftState Shift) {
  // The calendar moves the selection first; the keys below then accept, cancel or close with the
  // selection already up to date.
  TcxCustomCalendar::KeyDown(Key, Shift);
  switch (Key) {
    case VK_TAB:
      if (FEdit && Kind() == ckDate) {
        // The date is posted before the key goes on, because the editor may leave the focus when
        // it gets the Tab.
        if (FEdit->ActiveProperties()->PostPopupValueOnTab()) FireDateTimeChanged();
        FEdit->PassKeyDown(Key, Shift);
      }
      break;
    case VK_RETURN:
      // While the month list is open, Enter does not accept the date.
      if (!MonthListBox()->IsVisible()) {
        FireDateTimeChanged();
        HidePopup(this, crEnter);
      }
      break;
    case VK_ESCAPE:
      // Escape closes just the list when it shows the months of one year. In its scrolling form
      // the whole popup is cancelled, and HidePopup closes the list along with it.
      if (MonthListBox()->IsVisible() && !MonthListBox()->ShowYears())
        MonthListBox()->CloseUp();
      else
        HidePopup(this, crCancel);
      break;
    case VK_UP:
    case VK_DOWN:
      if (Shift == TShiftState{ssAlt}) HidePopup(this, crClose);
      break;
    case VK_F4:
      // F4 closes the drop-down; Alt+F4 is left alone, as it is the system's key for closing a
      // window.
      if (!Shift.Contains(ssAlt)) HidePopup(this, crClose);
      break;
    default: break;
  }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  // Dragging out of the calendar drops the day picked during the drag. The test on the timer
  // leaves out a held arrow, whose press did not touch the selection.
  if (FEdit && Shift.Contains(ssLeft) && !ArrowTimer()->Enabled() && !InRect(ClientRect(), TPoint{X, Y})) {
    // Back to what the drop-down opened with: the editor's day, or today when
    // it holds no date.
    const TDateTime held = FEdit->Date();
    const TDateTime date = held == kNullDate ? ::Date() : cxCalendar::DateOf(held);
    if (date != SelectDate()) {
      SelectWithoutMonthChange(date);
      InvalidateGrid();
    }
  }
}

// ---- the month list ----

TcxMonthListBox::TcxMonthListBox(TcxCustomCalendar* ACalendar) : TcxCustomPopupWindow(ACalendar), FCalendar(ACalendar) {
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csOpaque, csClickEvents});
  SetAdjustable(false);
  SetBorderStyle(pbsFlat);
  // The timer has no owner, so the destructor has to delete it.
  FTimer = new TcxTimer(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxMonthListBox::DoTimer));
}

TcxMonthListBox::~TcxMonthListBox() {
  FTimer->SetEnabled(false);
  delete FTimer;
}

void TcxMonthListBox::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  Params.WindowClass.style |= 0x800;  // save bits
}

// Decides between the list's two forms: a scrolling run of months with their years, or the months
// of the shown year. The form with years is needed when the header has no year arrows, since the
// list is then the quick way to another year.
bool TcxMonthListBox::ShowYears() { return !FCalendar->ArrowsForYear() || FCalendar->YearsInMonthList(); }

// In the scrolling form item 0 lies FTopMonthDelta months from FCurrentDate: with -3, item 3 is
// the current month. In the other form the index is simply the month number less one, within the
// year of FCurrentDate.
TDateTime TcxMonthListBox::ItemDate(Integer AIndex, const TcxCustomCalendarTable* ATable) {
  if (ShowYears()) return ATable->AddMonths(FCurrentDate, FTopMonthDelta + AIndex);
  TcxDateTime parts = ATable->FromDateTime(FCurrentDate);
  parts.Month = Cardinal(AIndex + 1);
  parts.Day = 1;
  return ATable->ToDateTime(parts);
}

void TcxMonthListBox::Popup(TWinControl* AFocusedControl) {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  FCurrentDate = FCalendar->FirstDate();
  const bool years = ShowYears();
  // Seven items put the shown month in the middle with three on either side, matching the -3
  // below.
  FItemCount = years ? 7 : FCalendar->MonthsInShownYear();
  Font()->Assign(FCalendar->Font());
  FItemHeight = FCalendar->HeaderHeight() - 2;
  const Integer width = 6 * FCalendar->ColWidth() + 2, height = FItemCount * FItemHeight + 2;
  if (years) {
    FTopMonthDelta = -3;
  } else {
    FTopMonthDelta = 1 - Integer(table->FromDateTime(FCurrentDate).Month);
  }
  // Near the start of the table's range AddMonths may give the same date for several offsets,
  // which would show one month more than once at the top. Each repeat moves the top down by one:
  // if -3, -2 and -1 all give the same date, the delta becomes -1 and that month is listed once.
  if (FTopMonthDelta < 0) {
    const TDateTime top = table->AddMonths(FCurrentDate, FTopMonthDelta);
    for (Integer offset = FTopMonthDelta + 1; offset <= 0; ++offset)
      if (table->AddMonths(FCurrentDate, offset) == top) ++FTopMonthDelta;
  }
  const TRect month = FCalendar->ViewInfo().MonthRegion;
  const TPoint centre =
      FCalendar->ClientToScreen(TPoint{(month.Left + month.Right) / 2, (month.Top + month.Bottom) / 2});
  FOrigin = TPoint{centre.X - width / 2, centre.Y - height / 2};
  SetBounds(FOrigin.X, FOrigin.Y, width, height);
  FItemIndex = -1;
  TcxCustomPopupWindow::Popup(AFocusedControl);
  // Set again after the base call, so that the list ends up centred on the month text wherever
  // that call left the window.
  SetBounds(FOrigin.X, FOrigin.Y, width, height);
  // The scrolling form needs mouse messages from outside its window to scroll. It also receives
  // the release of the press that opened it, so the user can press, drag to a month and let go.
  if (years) SetCapture(Handle());
}

void TcxMonthListBox::CloseUp() {
  FTimer->SetEnabled(false);
  // Capture is released only if this window still holds it, so as not to take it from another one.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  TcxCustomPopupWindow::CloseUp();
}

// The null date means no item is under the pointer, and Choose then just closes the list.
TDateTime TcxMonthListBox::Date() {
  if (FItemIndex < 0) return kNullDate;
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  return FirstOfMonth(table.get(), ItemDate(FItemIndex, table.get()));
}

void TcxMonthListBox::SetItemIndex(Integer Value) {
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  Invalidate();
}

void TcxMonthListBox::PaintWindow(HDC DC) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  TcxCanvas cx(&canvas);
  cx.Font()->Assign(FCalendar->Font());
  const TRect client{0, 0, Width(), Height()};
  cx.FrameRect(client, clBlack);
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  const bool years = ShowYears();
  const TColor color = FCalendar->Color();
  for (Integer i = 0; i < FItemCount; ++i) {
    const TRect R{1, 1 + i * FItemHeight, Width() - 1, 1 + (i + 1) * FItemHeight};
    const bool hot = i == FItemIndex;
    cx.FillRect(R, hot ? TColor(clWindowText) : color);
    const TDateTime date = ItemDate(i, table.get());
    String text;
    // An item outside the table's range is drawn as an empty line, keeping the fixed number of
    // rows.
    if (IsValidCalendarDate(table.get(), date)) {
      if (years)
        cxDateUtils::GetCalendarMonthYearText(table.get(), text, date);
      else
        cxDateUtils::GetCalendarMonthName(table.get(), text, date);
    }
    cx.Font()->SetColor(hot ? color : TColor(clWindowText));
    cx.Brush()->SetStyle(bsClear);
    cx.DrawTexT(text, R, cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine);
  }
  // Detaches the caller's device context before the local canvas is destroyed.
  canvas.SetHandle(0);
}

void TcxMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  // The test starts at 1 because of the frame; with an item height of 16, Y 40 is item 39 / 16 =
  // 2. Over an item the scrolling stops.
  if (X >= 0 && X < Width() && Y >= 1 && Y < 1 + FItemCount * FItemHeight) {
    SetItemIndex((Y - 1) / FItemHeight);
    FTimer->SetEnabled(false);
    return;
  }
  SetItemIndex(-1);
  // The one-year form has nothing to scroll to, and leaving sideways does not scroll either.
  if (!ShowYears() || (Y >= 0 && Y < Height())) {
    FTimer->SetEnabled(false);
    return;
  }
  // Above or below the list it scrolls, faster the farther the pointer is.
  FSign = Y < 0 ? -1 : 1;
  // The distance is counted in items and picks the interval. With a height of 114 and items 16
  // high, Y 150 is 36 / 16 = 2 items below, which gives 100 ms; three or more give 50 ms. The
  // lower limit of 1 guards the division.
  const Integer distance = (Y < 0 ? -Y : Y - Height()) / std::max(1, FItemHeight);
  static const Cardinal intervals[] = {500, 250, 100, 50};
  FTimer->SetInterval(intervals[std::min(distance, 3)]);
  FTimer->SetEnabled(true);
}

void TcxMonthListBox::DoTimer(TObject*) {
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  // Scrolling moves the base date and leaves FTopMonthDelta alone, so all items shift by one
  // month. The calendar behind does not change until an item is chosen.
  FCurrentDate = table->AddMonths(FCurrentDate, FSign);
  Invalidate();
}

void TcxMonthListBox::Choose() {
  // Read before closing, so that the choice does not depend on what closing does to the list's
  // state. Choosing moves the shown month and leaves the selected date as it is.
  const TDateTime date = Date();
  CloseUp();
  if (date != kNullDate) FCalendar->SetFirstDate(date);
}

void TcxMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A click can arrive without a mouse move before it, in which case no item is marked yet; the
  // index is then taken from the click position.
  if (!ShowYears() && FItemIndex < 0) {
    if (X >= 0 && X < Width() && Y >= 1 && Y < 1 + FItemCount * FItemHeight) FItemIndex = (Y - 1) / FItemHeight;
  }
  Choose();
}

// ---- unit helpers ----

namespace cxCalendar {

// The null date is passed through unchanged, so that callers can go on comparing the result with
// it.
TDateTime DateOf(TDateTime ADate) { return ADate == cxDateUtils::NullDate ? ADate : std::trunc(ADate); }

// For days before the epoch the fraction still counts forward in time: -1.25 is day -1 at a
// quarter of the day, hence the absolute value, 0.25.
TDateTime TimeOf(TDateTime ADate) { return std::fabs(ADate - std::trunc(ADate)); }

TDateTime CombineDateTime(TDateTime ADay, TDateTime ATime) {
  const TDateTime day = std::trunc(ADay);
  // The time moves away from zero on negative days, the reverse of TimeOf: day -1 with time 0.25
  // gives -1.25, whereas adding would give -0.75, which belongs to day 0.
  return day < 0 ? day - ATime : day + ATime;
}

}  // namespace cxCalendar
