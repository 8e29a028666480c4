// The date combo item, its control and its "Select the date" dialog.

#include "ui/barext/items/zqBarDateCombo.h"

#include <algorithm>

#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/editors/cxDateUtils.h"

namespace zqBarDateComboImpl {

const char16_t* const DateOnStartNames[] = {u"bdsToday", u"bdsNullDate", u"bdsCustom"};
const TEnumInfo DateOnStartInfo{u"TzqBarDateOnStart", DateOnStartNames, 3};

// A bound of 0 stands for none, so it need not be written with the form.
bool NonZero(TDateTime (TzqBarDateCombo::*AGet)() const, TObject* o) {
  return (static_cast<TzqBarDateCombo*>(o)->*AGet)() != 0;
}
bool MaxDateStored(TObject* o) { return NonZero(&TzqBarDateCombo::MaxDate, o); }
bool MinDateStored(TObject* o) { return NonZero(&TzqBarDateCombo::MinDate, o); }
// The text is kept only when it is the date the combo starts with.
bool TextStored(TObject* o) { return static_cast<TzqBarDateCombo*>(o)->DateOnStart() == bdsCustom; }

const TPropInfo DateComboProps[] = {
    QV_PROP_ENUM(TzqBarDateCombo, DateOnStart, &DateOnStartInfo, bdsToday),
    QV_PROP_FLOAT(TzqBarDateCombo, MaxDate, ftDouble).WithStored(&MaxDateStored),
    QV_PROP_FLOAT(TzqBarDateCombo, MinDate, ftDouble).WithStored(&MinDateStored),
    QV_PROP_BOOL(TzqBarDateCombo, ShowDayText, true),
    QV_PROP_BOOL(TzqBarDateCombo, ShowTodayButton, true),
    QV_PROP_BOOL(TzqBarDateCombo, ShowClearButton, true),
    QV_PROP_STR(TzqBarDateCombo, Text).WithStored(&TextStored),
};

// Marks assignments made by the combo itself for the scope.
struct TInternalUpdate {
  explicit TInternalUpdate(bool& AFlag) : Flag(AFlag), Saved(AFlag) { Flag = true; }
  // The earlier value is restored rather than false, so an inner scope that ends does not clear
  // the mark of an outer one.
  ~TInternalUpdate() { Flag = Saved; }
  bool& Flag;
  bool Saved;
};

}  // namespace zqBarDateComboImpl

using namespace zqBarDateComboImpl;

QV_CLASS_IMPL_PUBLISHED(TzqBarDateCombo, TCustomzqBarCombo, DateComboProps)
QV_CLASS_IMPL(TzqBarDateComboControl, TCustomzqBarComboControl)

TzqBarDateCombo::TzqBarDateCombo(TComponent* AOwner) : TCustomzqBarCombo(AOwner) {
  if (FindResource(HInstance, u"ZQBARDATECOMBO", RT_BITMAP))
    Glyph()->LoadFromResourceName(HInstance, u"ZQBARDATECOMBO");
  FShowTodayButton = FShowClearButton = true;
  {
    // Without the mark, SetText would take today's date for a choice and switch DateOnStart to
    // bdsCustom.
    TInternalUpdate update(FInternalUpdate);
    SetDate(::Date());
  }
  FDatePopup = new TzqBarDateNavigator(this);
  FDatePopup->SetCombo(this);
  FDatePopup->IsPopup = true;
  FDatePopup->SetVisible(false);
  FShowDayText = true;
}

TzqBarDateCombo::~TzqBarDateCombo() {
  TzqBarDateNavigator* popup = FDatePopup;
  // The pointer is cleared before the delete, so GetDropDownWindow does not ask a dying popup for
  // its window.
  FDatePopup = nullptr;
  delete popup;
}

// The text is also how the date is stored, so whatever is put in front here must be something
// ParseText takes off again. No date gives an empty text, without a day name.
String TzqBarDateCombo::FormatDate(TDateTime ADate) {
  if (ADate == cxDateUtils::NullDate) return String();
  String text = cxDateUtils::DateToText(ADate);
  if (FShowDayText) text = FormatDateTime(u"ddd ", ADate) + text;
  return text;
}

TDateTime TzqBarDateCombo::ParseText(const String& AText) {
  String text = AText;
  const TFormatSettings& fs = FormatSettings();
  // A short day name followed by a blank means the text up to its first blank is dropped: "Mon
  // 3/4/2024" leaves "3/4/2024". The name is not compared with the date, so "Tue 3/4/2024" gives
  // the same day.
  for (const String& name : fs.ShortDayNames)
    if (!name.empty() && text.find(name + u" ") != String::npos) {
      const size_t blank = text.find(u' ');
      text.erase(0, blank + 1);
      break;
    }
  return cxDateUtils::TextToDate(text);
}

// Both bounds are inclusive. With 45000 and 45100 as bounds, 44990 becomes 45000, 45200 becomes
// 45100 and 45050 stays.
TDateTime TzqBarDateCombo::CheckDate(TDateTime ADate) {
  // No date stays no date: a bound is for dates the user chose.
  if ((FMinDate == 0 && FMaxDate == 0) || ADate == cxDateUtils::NullDate) return ADate;
  if (ADate <= FMinDate) return FMinDate;
  if (ADate >= FMaxDate) return FMaxDate;
  return ADate;
}

// There is no date field: the date is parsed from the text on reading and formatted into it on
// writing. Anything the text does not show is therefore lost. CurDate and SetCurDate do the same
// with CurText.
TDateTime TzqBarDateCombo::Date() { return ParseText(Text()); }
void TzqBarDateCombo::SetDate(TDateTime Value) { SetText(FormatDate(CheckDate(Value))); }
TDateTime TzqBarDateCombo::CurDate() { return ParseText(CurText()); }
void TzqBarDateCombo::SetCurDate(TDateTime Value) { SetCurText(FormatDate(CheckDate(Value))); }

void TzqBarDateCombo::RecheckDate() {
  const TDateTime date = Date();
  // The date is written just when a bound moves it. Writing it regardless would go through SetText
  // and turn DateOnStart into bdsCustom for a date that did not change.
  if (CheckDate(date) != date) SetDate(CheckDate(date));
}

void TzqBarDateCombo::SetMinDate(TDateTime Value) {
  // A minimum above the maximum is cut to it, and SetMaxDate does the reverse, so the two cannot
  // cross. With a maximum of 45100, a minimum of 45200 is stored as 45100.
  if (Value >= FMaxDate) Value = FMaxDate;
  if (Value == FMinDate) return;
  FMinDate = Value;
  RecheckDate();
}

void TzqBarDateCombo::SetMaxDate(TDateTime Value) {
  if (Value <= FMinDate) Value = FMinDate;
  if (Value == FMaxDate) return;
  FMaxDate = Value;
  RecheckDate();
}

void TzqBarDateCombo::SetShowDayText(bool Value) {
  if (FShowDayText == Value) return;
  // The date is taken from the old text and written back in the new form. The mark below keeps
  // this from counting as a date the user chose.
  const TDateTime date = Date();
  FShowDayText = Value;
  TInternalUpdate update(FInternalUpdate);
  SetDate(date);
}

void TzqBarDateCombo::SetDateOnStart(TzqBarDateOnStart Value) {
  if (FDateOnStart == Value) return;
  FDateOnStart = Value;
  ApplyDateOnStart();
}

void TzqBarDateCombo::ApplyDateOnStart() {
  // SetText would otherwise set DateOnStart to bdsCustom and undo the very setting being applied.
  TInternalUpdate update(FInternalUpdate);
  switch (FDateOnStart) {
    case bdsToday: SetDate(::Date()); break;
    case bdsNullDate: SetDate(cxDateUtils::NullDate); break;
    // Writing the date back to itself puts the present text through the bounds and the formatting.
    case bdsCustom: SetDate(Date()); break;
  }
}

void TzqBarDateCombo::Loaded() {
  ApplyDateOnStart();
  TCustomzqBarCombo::Loaded();
}

void TzqBarDateCombo::SetText(const String& Value) {
  // Whatever is assigned is parsed, bounded and formatted anew, so the stored text has one form.
  // Text that parses to no date is stored as an empty text.
  const String text = FormatDate(CheckDate(ParseText(Value)));
  // A date set from outside becomes the starting date, which also makes TextStored keep the text.
  // While the form loads, the DateOnStart read from it must stand.
  if (!FInternalUpdate && !IsLoading()) FDateOnStart = bdsCustom;
  TCustomzqBarCombo::SetText(text);
}

TzqBarPainter* TzqBarDateCombo::NavigatorPainter(bool AIsPopup) {
  TzqBarItemLink* link = CurItemLink();
  // A popup is drawn in the style of the link it drops from; the dialog's calendar has no link and
  // takes the manager's painter.
  if (AIsPopup && link && link->Control()) return link->Control()->GetPainter();
  return BarManager() ? BarManager()->DefaultPainter() : nullptr;
}

bool TzqBarDateCombo::IsKeyForDropDownWindow(Word AKey, TShiftState AShift) {
  // Enter goes to the calendar as well, in addition to the keys the base class passes on.
  return AKey == VK_RETURN || TCustomzqBarCombo::IsKeyForDropDownWindow(AKey, AShift);
}

HWND TzqBarDateCombo::GetDropDownWindow() {
  HWND wnd = TCustomzqBarCombo::GetDropDownWindow();
  if (!wnd && FDatePopup && FDatePopup->HandleAllocated()) wnd = FDatePopup->Handle();
  return wnd;
}

void TzqBarDateCombo::HandleDropDown(Integer X, Integer Y) {
  TDateTime d = Date();
  // An empty combo opens its calendar at today. The text itself stays empty until a date is
  // chosen.
  if (d == cxDateUtils::NullDate) d = ::Date();
  TzqBarItemLink* link = CurItemLink();
  auto* control = link ? dynamic_cast<TzqBarWinControl*>(link->Control()) : nullptr;
  FDatePopup->ShowTodayButton = FShowTodayButton;
  FDatePopup->ShowClearButton = FShowClearButton;
  // The popup gets the bar as its parent while its window is created and filled;
  // PrepareDropDownWindow makes that window free-standing again.
  if (control) FDatePopup->SetParent(control->Parent());
  FDatePopup->HandleNeeded();
  FDatePopup->Perform(CM_FONTCHANGED, 0, 0);
  FDatePopup->SetFirstDateValue(d);
  FDatePopup->SetSelStartValue(d);
  FDatePopup->SetOnDateTimeChanged(TNotifyEvent(this, &TzqBarDateCombo::PopupDateChosen));
  TCustomzqBarCombo::HandleDropDown(X, Y);
}

void TzqBarDateCombo::PrepareDropDownWindow() {
  // The bar's control took the window as its child again on the way: the
  // drop-down floats above everything.
  if (FDatePopup->HandleAllocated() && GetParent(FDatePopup->Handle())) ::SetParent(FDatePopup->Handle(), nullptr);
}

void TzqBarDateCombo::HandleCloseUp() {
  // A drag may still be running in the calendar when it closes. The mouse capture and the tracking
  // end before the base class closes the window, so the mouse is not left with a hidden one.
  if (FDatePopup->HandleAllocated() && IsWindowVisible(FDatePopup->Handle())) {
    if (GetCapture() == FDatePopup->Handle()) ReleaseCapture();
    FDatePopup->StopTracking();
  }
  TCustomzqBarCombo::HandleCloseUp();
  // This undoes the parent set by HandleDropDown, so the popup is not tied to a bar that may go
  // away.
  FDatePopup->SetParent(nullptr);
}

void TzqBarDateCombo::PopupDateChosen(TObject*) {
  // The date is copied out before anything closes and assigned last, once the popup and the menus
  // are gone.
  const TDateTime date = FDatePopup->SelStart();
  if (TzqBarItemLink* link = CurItemLink()) {
    if (link->RealItemLink()) link->RealItemLink()->BringToTopInRecentList(false);
    auto* bar = dynamic_cast<TCustomzqBarControl*>(link->BarControl());
    // In a live bar the whole chain of open menus is closed as after Enter; otherwise just the
    // drop-down closes.
    if (zqBar::IsLiveBarControl(bar))
      bar->HideAll(bcrEnter);
    else
      SetDroppedDown(false);
  } else {
    SetDroppedDown(false);
  }
  SetDate(date);
}

// ---- the dialog

void TzqBarDateCombo::DoClick() {
  TCustomzqBarCombo::DoClick();
  // The dialog is the default action: a click handler replaces it, and a read-only combo does not
  // open it.
  if (OnClick() || ReadOnly()) return;
  FForm = new TForm(nullptr);
  // The edit and the navigator are owned by the form and go with it, so their pointers are cleared
  // too. This also runs when an exception leaves the dialog.
  auto cleanUp = ScopeExit([&] {
    delete FForm;
    FForm = nullptr;
    FDateEdit = nullptr;
    FDateNavigator = nullptr;
  });
  FForm->SetBorderStyle(bsDialog);
  FForm->SetCaption(ResolveResourceString(&zqSBAR_DATEDIALOGCAPTION));
  if (BarManager()) FForm->Font()->Assign(BarManager()->Font());
  FForm->SetPosition(poScreenCenter);
  FDateEdit = new TEdit(FForm);
  FDateEdit->SetParent(FForm);
  FDateNavigator = new TzqBarDateNavigator(FForm);
  FDateNavigator->SetStyle(cs3D);
  FDateNavigator->SetCombo(this);
  FDateNavigator->SetParent(FForm);
  FDateNavigator->Font()->Assign(FForm->Font());
  FDateNavigator->HandleNeeded();
  FDateNavigator->SetOnDateTimeChanged(TNotifyEvent(this, &TzqBarDateCombo::DialogNavigatorChanged));
  // The tag tells DialogButtonClick which button was pressed: 1 is today and 2 is clear. OK and
  // Cancel carry 0 and close the form through their modal results.
  auto button = [&](const TResStringRec& ACaption, Integer ATag) {
    auto* b = new TButton(FForm);
    b->SetParent(FForm);
    b->SetCaption(ResolveResourceString(&ACaption));
    b->SetTag(ATag);
    return b;
  };
  TButton* ok = button(zqSBAR_DIALOGOK, 0);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  TButton* cancel = button(zqSBAR_DIALOGCANCEL, 0);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  TButton* today = FShowTodayButton ? button(zqSBAR_DATETODAY, 1) : nullptr;
  TButton* clear = FShowClearButton ? button(zqSBAR_DATECLEAR, 2) : nullptr;
  for (TButton* b : {today, clear})
    if (b) b->SetOnClick(TNotifyEvent(this, &TzqBarDateCombo::DialogButtonClick));

  // With a today button 60 wide and navigator buttons 24 high, a is 90, b is 28 and c is 6. A
  // navigator of 180 by 150 under an edit 21 high then gives a client area of 288 by 189.
  const Integer a = MulDiv(FDateNavigator->TodayButtonWidth(), 3, 2);
  const Integer b = MulDiv(FDateNavigator->ButtonsHeight(), 7, 6);
  const Integer c = FDateNavigator->ButtonsHeight() / 4;
  const Integer cw = FDateNavigator->Width() + a + 3 * c;
  const Integer ch = FDateEdit->Height() + FDateNavigator->Height() + 3 * c;
  // The window manager may adjust the size it is given; a few tries are enough.
  for (Integer i = 0; i < 3 && (FForm->ClientWidth() != cw || FForm->ClientHeight() != ch); ++i) {
    FForm->SetClientWidth(cw);
    FForm->SetClientHeight(ch);
  }
  FDateEdit->SetBounds(c, c, FDateNavigator->Width(), FDateEdit->Height());
  FDateNavigator->SetLeft(c);
  FDateNavigator->SetTop(FDateEdit->Top() + FDateEdit->Height() + c);
  ok->SetBounds(FDateEdit->Left() + FDateEdit->Width() + c, c, a, b);
  cancel->SetBounds(ok->Left(), ok->Top() + b + c, a, b);
  // These two are placed from the bottom edge up. With the numbers above, today starts at 121 and
  // clear at 155, ending 6 above the edge; clear keeps its place when today is not shown.
  if (today) today->SetBounds(ok->Left(), ch - 2 * c - 2 * b, a, b);
  if (clear) clear->SetBounds(ok->Left(), ch - c - b, a, b);

  FDateEdit->SetText(FormatDate(Date()));
  FDateNavigator->SetSelStartValue(Date());
  // The handler is attached after the edit has its first text, so filling it in does not run
  // DialogEditChange.
  FDateEdit->SetOnChange(TNotifyEvent(this, &TzqBarDateCombo::DialogEditChange));
  // The edit's text decides the result, not the calendar. Typed dates meet the bounds here, in
  // SetDate, and not while typing.
  if (FForm->ShowModal() == mrOk) SetDate(ParseText(FDateEdit->Text()));
}

void TzqBarDateCombo::DialogEditChange(TObject*) {
  const TDateTime date = ParseText(FDateEdit->Text());
  // Text that is not yet a date leaves the calendar where it is. An empty text does pass and
  // clears the selection.
  if (date == cxDateUtils::NullDate && !FDateEdit->Text().empty()) return;
  FDateNavigator->SetSelStartValue(date);
}

// The edit gets the same form as the combo's text, so ParseText can read it back on OK.
void TzqBarDateCombo::DialogNavigatorChanged(TObject*) { FDateEdit->SetText(FormatDate(FDateNavigator->SelStart())); }

void TzqBarDateCombo::DialogButtonClick(TObject* Sender) {
  const TDateTime date = static_cast<TComponent*>(Sender)->Tag() == 1 ? ::Date() : cxDateUtils::NullDate;
  FDateNavigator->SetSelStartValue(date);
  // Both sides are set here, so clearing empties the edit and the calendar together.
  FDateEdit->SetText(FormatDate(date));
}

// ---- the control

TzqBarDateCombo* TzqBarDateComboControl::DateCombo() const { return dynamic_cast<TzqBarDateCombo*>(Item()); }

void TzqBarDateComboControl::ProcessWindowMessage(TMessage& Message) {
  // Plus and minus step the date by one day, as a TDateTime counts in days: "Mon 3/4/2024" and a
  // plus give "Tue 3/5/2024". Without a date in the text nothing is stepped.
  if (Message.Msg == WM_CHAR && (Message.WParam == u'+' || Message.WParam == u'-')) {
    if (TzqBarDateCombo* combo = DateCombo()) {
      const TDateTime date = combo->ParseText(GetText());
      // A step is not checked against the bounds: the item checks what it is given.
      if (date != cxDateUtils::NullDate) SetText(combo->FormatDate(date + (Message.WParam == u'+' ? 1 : -1)));
    }
    // The character is cleared even when no step was made, so the sign is not typed into the text
    // by the base class.
    Message.WParam = 0;
  }
  TCustomzqBarComboControl::ProcessWindowMessage(Message);
}
