// A program for the editors' popups run on an X server: a small form with one
// stand-alone editor of each kind that drops a popup (combo box, date,
// calculator, popup edit, lookup combo, image combo, BLOB and MRU), on the
// display of DISPLAY. It logs, one line each:
//
//   ready                           the form is up
//   at NAME X Y                     a screen point to click: KIND-button,
//                                   KIND-text, and while a popup shows the
//                                   places in it (calc-2, blob-ok, ...)
//   shown KIND CLASS X Y CX CY PX PY PICK
//                                   an editor's popup came up: its top left,
//                                   its centre and a point of an item to pick
//                                   ("- - -": none)
//   gone KIND                       it went
//   value KIND TEXT                 the editor's value changed
//   moved                           the form moved: its places again
//   sign                            a Shift key came, and every line due
//                                   from what came before it is told
//
//   x11_editor_popups_smoke_app run LOG

#include <cstdio>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "framework/DB.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/MemoryDataSet.h"
#include "framework/StdCtrls.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxCalc.h"
#include "ui/controls/cxCalendar.h"
#include "ui/controls/cxDBLookupComboBox.h"
#include "ui/controls/cxEditDBRegisteredRepositoryItems.h"
#include "ui/controls/cxImageComboBox.h"
#include "ui/controls/cxLookupDBGrid.h"
#include "ui/controls/cxLookupGrid.h"
#include "ui/controls/cxMRUEdit.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEditConsts.h"
#include "tests/x11/SmokeAppLib.h"
#include "ui/foundation/zqGDIPlusClasses.h"

namespace {
using namespace qvSmoke;

std::string Plain(const String& AText) {
  std::string s;
  for (char c : StringToUTF8(AText))
    if (c != '&') s += c == ' ' || c == '\r' || c == '\n' ? '_' : c;
  return s.empty() ? "-" : s;
}

struct TEditorEntry {
  const char* Kind;
  TcxCustomDropDownEdit* Edit;
  std::string Value;
  bool Shown = false;
};
std::vector<TEditorEntry> gEditors;
TEdit* gPopupText = nullptr;
TcxPopupEdit* gPopupEdit = nullptr;

// The value a user reads: the date as a date, the others as their text.
std::string ValueOf(const TEditorEntry& AEntry) {
  if (auto* date = dynamic_cast<TcxDateEdit*>(AEntry.Edit)) {
    if (date->Date() == cxDateUtils::NullDate) return "-";
    Word y, m, d;
    DecodeDate(date->Date(), y, m, d);
    char s[24];  // room for any three Words, so that nothing is cut
    std::snprintf(s, sizeof s, "%04d-%02d-%02d", y, m, d);
    return s;
  }
  // these show their text while it is typed: the value is what was taken
  if (dynamic_cast<TcxBlobEdit*>(AEntry.Edit) || dynamic_cast<TcxCalcEdit*>(AEntry.Edit) || AEntry.Edit == gPopupEdit)
    return Plain(VarToStr(AEntry.Edit->EditValue()));
  return Plain(AEntry.Edit->Text());
}

// The point of an item to pick in the popup just shown and its text, and the
// other places in it the script clicks.
std::string PickIn(const TEditorEntry& AEntry) {
  TcxCustomDropDownEdit* edit = AEntry.Edit;
  const std::string kind = AEntry.Kind;
  if (kind == "lookup") {
    auto* lookup = static_cast<TcxLookupComboBox*>(edit);
    TcxCustomLookupGrid* grid = lookup->Properties()->Grid();
    TcxLookupGridViewInfo* info = grid ? grid->ViewInfo() : nullptr;
    if (!info || info->RowCount() < 3) return "- - -";
    TcxLookupGridRowViewInfo* row = info->Rows(2);
    const Variant text = lookup->Properties()->DataController()->GetDisplayText(row->RecordIndex, 0);
    return Pt(ScreenMid(grid, row->Bounds)) + " " + Plain(VarToStr(text));
  }
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(edit)) {
    TcxCustomEditListBox* list = combo->ComboLookupData()->ActiveControl();
    if (!list || combo->ComboLookupData()->GetItemCount() < 2) return "- - -";
    const TRect r = list->ItemRect(1);
    return Pt(list->ClientToScreen(TPoint{r.Left + 20, (r.Top + r.Bottom) / 2})) + " " +
           Plain(combo->ComboLookupData()->GetItem(1));
  }
  if (auto* date = dynamic_cast<TcxDateEdit*>(edit)) {
    TcxPopupCalendar* calendar = date->Calendar();
    // a day in the middle of the month shown
    const TRect r = calendar->GetDateCellRect(3, 2);
    const TDateTime day = calendar->GetDateAtPoint(Mid(r));
    Word y, m, d;
    DecodeDate(day, y, m, d);
    char s[24];  // room for any three Words, so that nothing is cut
    std::snprintf(s, sizeof s, "%04d-%02d-%02d", y, m, d);
    return Pt(ScreenMid(calendar, r)) + " " + s;
  }
  if (auto* calc = dynamic_cast<TcxCalcEdit*>(edit)) {
    TcxPopupCalculator* calculator = calc->Calculator();
    const std::pair<const char*, TcxCalcButtonKind> keys[] = {
        {"2", cbNum2}, {"3", cbNum3}, {"plus", cbAdd}, {"equal", cbEqual}};
    for (const auto& [name, key] : keys)
      Log(std::string("at calc-") + name + " " + Pt(ScreenMid(calculator, calculator->Button(key).BtnRect)));
    return Pt(ScreenMid(calculator, calculator->Button(cbNum2).BtnRect)) + " 5";
  }
  if (auto* blob = dynamic_cast<TcxBlobEdit*>(edit)) {
    auto* memo = dynamic_cast<TControl*>(blob->ActiveProperties()->PopupControl());
    if (memo) Log("at blob-memo " + Pt(ScreenMid(memo, memo->ClientRect())));
    if (TcxButton* ok = blob->OkButton()) {
      const TPoint p = ScreenMid(ok, ok->ClientRect());
      Log("at blob-ok " + Pt(p));
      return Pt(p) + " -";
    }
    return "- - -";
  }
  if (edit == gPopupEdit) {
    Log("at popup-memo " + Pt(ScreenMid(gPopupText, gPopupText->ClientRect())));
    TControl* ok = static_cast<TWinControl*>(gPopupEdit->Properties()->PopupControl())->Controls(1);
    const TPoint p = ScreenMid(ok, ok->ClientRect());
    Log("at popup-ok " + Pt(p));
    return Pt(p) + " -";
  }
  return "- - -";
}

void Watch() {
  for (TEditorEntry& e : gEditors) {
    const bool shown = e.Edit->DroppedDown() && e.Edit->PopupWindow() && e.Edit->PopupWindow()->HandleAllocated() &&
                       IsWindowVisible(e.Edit->PopupWindow()->Handle());
    if (shown && !e.Shown)
      LogShown(e.Kind + (" " + StringToUTF8(e.Edit->PopupWindow()->ClassName())), e.Edit->PopupWindow()->Handle(),
               PickIn(e), true);
    else if (!shown && e.Shown)
      LogGone(e.Kind);
    e.Shown = shown;
    const std::string value = ValueOf(e);
    if (value != e.Value) {
      e.Value = value;
      Log(std::string("value ") + e.Kind + " " + value);
    }
  }
}

TMemoryDataSet* Cities(TComponent* AOwner) {
  auto* cities = new TMemoryDataSet(AOwner);
  cities->FieldDefs()->Add(u"id", DB::ftInteger);
  cities->FieldDefs()->Add(u"name", DB::ftString, 20);
  cities->CreateDataSet();
  Integer id = 0;
  for (const char16_t* name : {u"Amsterdam", u"Berlin", u"Bern", u"Dublin", u"Lisbon", u"Oslo"}) {
    cities->Append();
    cities->FieldByName(u"id")->SetAsInteger(++id);
    cities->FieldByName(u"name")->SetAsString(name);
    cities->Post();
  }
  cities->First();
  return cities;
}

template <class T>
T* Place(TForm* AForm, const char* AKind, Integer ARow) {
  auto* edit = new T(AForm);
  edit->SetParent(AForm);
  edit->SetBounds(110, 12 + ARow * 32, 180, 21);
  auto* label = new TLabel(AForm);
  label->SetParent(AForm);
  label->SetCaption(UTF8ToString(AKind));
  label->SetBounds(12, 15 + ARow * 32, 90, 16);
  gEditors.push_back(TEditorEntry{AKind, edit, std::string()});
  return edit;
}

// The popup edit's control: a text box and an OK button that hands the text
// to the editor and closes the popup, as an application's own would.
TPanel* PopupPanel(TForm* AForm) {
  auto* panel = new TPanel(AForm);
  panel->SetParent(AForm);
  panel->SetVisible(false);
  panel->SetBounds(0, 0, 200, 70);
  gPopupText = new TEdit(panel);
  gPopupText->SetParent(panel);
  gPopupText->SetBounds(8, 8, 184, 21);
  auto* ok = new TButton(panel);
  ok->SetParent(panel);
  ok->SetCaption(u"OK");
  ok->SetBounds(117, 38, 75, 25);
  auto take = [] {
    gPopupEdit->SetEditValue(Variant(gPopupText->Text()));
    gPopupEdit->ClosePopupLater(crEnter);
  };
  ok->SetOnClick([take](TObject*) { take(); });
  gPopupText->SetOnKeyDown([take](TObject*, WORD& AKey, TShiftState AShift) {
    if (AKey == VK_RETURN && AShift.Contains(ssCtrl)) {
      AKey = 0;
      take();
    }
  });
  // the popup focuses the panel; the keys belong in its text box
  panel->SetOnEnter([](TObject*) { gPopupText->SetFocus(); });
  return panel;
}

TForm* EditorsForm() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Editor Popups");
  form->SetBounds(20, 20, 320, 300);
  // a stay-on-top form, as the converter's dialogs are: its popups must come
  // up above it all the same
  form->SetFormStyle(fsStayOnTop);
  Integer row = 0;
  auto* combo = Place<TcxComboBox>(form, "combo", row++);
  for (const char16_t* s : {u"Small", u"Medium", u"Large"}) combo->Properties()->Items()->Add(s);
  Place<TcxDateEdit>(form, "date", row++);
  auto* calc = Place<TcxCalcEdit>(form, "calc", row++);
  // "=" closes the calculator with its result
  calc->Properties()->SetQuickClose(true);
  // the result is the editor's value as the calculator closes
  calc->Properties()->SetImmediatePost(true);
  gPopupEdit = Place<TcxPopupEdit>(form, "popup", row++);
  gPopupEdit->Properties()->SetPopupControl(PopupPanel(form));
  auto* lookup = Place<TcxLookupComboBox>(form, "lookup", row++);
  auto* source = new TDataSource(form);
  source->SetDataSet(Cities(form));
  lookup->Properties()->SetListSource(source);
  lookup->Properties()->SetKeyFieldNames(u"id");
  lookup->Properties()->SetListFieldNames(u"name");
  auto* image = Place<TcxImageComboBox>(form, "image", row++);
  for (const char16_t* s : {u"Red", u"Green", u"Blue"}) {
    TcxImageComboBoxItem* item = image->Properties()->Items()->Add();
    item->SetDescription(s);
    item->SetValue(Variant(String(s)));
  }
  auto* blob = Place<TcxBlobEdit>(form, "blob", row++);
  blob->Properties()->SetBlobEditKind(bekMemo);
  auto* mru = Place<TcxMRUEdit>(form, "mru", row++);
  for (const char16_t* s : {u"Third", u"Second", u"First"}) mru->Properties()->AddItem(s);
  form->SetClientHeight(12 + row * 32);
  return form;
}

// Where the user clicks, once the form is laid out: each editor's drop-down
// button and its text.
void LogPlaces(TForm* AForm) {
  // the form's own window, to compare with where the X server shows it
  const TRect f = WindowBounds(AForm->Handle());
  Log("at form " + Pt(TPoint{f.Left, f.Top}));
  for (const TEditorEntry& e : gEditors) {
    const TRect r = e.Edit->ClientRect();
    // the drop-down button (the MRU editor has an ellipsis beside it)
    const Integer index = e.Edit->ActiveProperties()->GetDropDownButtonIndex();
    for (const auto& button : e.Edit->ViewInfo()->ButtonsInfo)
      if (button->ButtonIndex == index)
        Log(std::string("at ") + e.Kind + "-button " + Pt(ScreenMid(e.Edit, button->Bounds)));
    Log(std::string("at ") + e.Kind + "-text " + Pt(e.Edit->ClientToScreen(TPoint{r.Left + 30, r.Bottom / 2})));
    const TRect w = WindowBounds(e.Edit->Handle());
    Log(std::string("at ") + e.Kind + "-below " + Pt(TPoint{w.Left, w.Bottom}));
    Log(std::string("at ") + e.Kind + "-above " + Pt(TPoint{w.Left, w.Top}));
  }
}

void RegisterUnits() {
  zqGDIPlusClasses::RegisterUnit();
  cxEditDBRegisteredRepositoryItems::RegisterUnit();
  cxBlobEdit::RegisterUnit();
}

// A Shift key, which no editor takes, asks for "sign"; the look after it
// runs from a timer, which comes after every paint and posted message, so
// that what the input before it did has been done and told by then.
bool gSignAsked = false;

void Show() {
  Application->OnMessage = [](MSG& M, bool& Handled) {
    if (M.message == WM_KEYDOWN && M.wParam == VK_SHIFT) {
      gSignAsked = true;
      Handled = true;
    }
  };
  TForm* form = EditorsForm();
  form->Show();
  TTimer* ready = new TTimer(form);
  ready->SetInterval(300);
  ready->SetOnTimer([ready, form](TObject*) {
    ready->SetEnabled(false);
    LogPlaces(form);
    Log("ready");
  });
  TTimer* watch = new TTimer(form);
  watch->SetInterval(20);
  watch->SetOnTimer([ready, form](TObject*) {
    Watch();
    if (gSignAsked) {
      gSignAsked = false;
      Log("sign");
    }
    // a form moved from outside (by the window manager) tells its new places
    static TRect last{};
    const TRect now = WindowBounds(form->Handle());
    if (ready->Enabled()) return;
    if (last.Right > 0 && (now.Left != last.Left || now.Top != last.Top)) {
      LogPlaces(form);
      Log("moved");
    }
    last = now;
  });
}

}  // namespace

int main(int argc, char** argv) { return qvSmoke::Main(argc, argv, RegisterUnits, Show); }
