// A program for the smoke run of the settings grids' lists on an X server:
// one of the converter's windows with its grid (the convert, split or join
// dialog over the main window, or the main window alone), logging what the
// user does to the grid's rows, one line each:
//
//   x11_grid_lists_smoke_app WINDOW LOG [FILE]   WINDOW: main, convert, split
//                                or join; the main window with FILE added
//                                as a job through the convert dialog
//   x11_grid_lists_smoke_app tabs LOG FILE   the convert dialog with FILE in
//                                its list, its list view focused
//   x11_grid_lists_smoke_app modal LOG   the main window, the settings
//                                dialog shown modal over it
//
//   ready                        the window shows
//   focus ROW DX DY              a row with a list got the focus; its value's
//                                middle relative to the window's top-left
//   focus ROW -                  a row without a list got the focus
//   focus ... last               the same for the grid's last row
//   highlight RRGGBB             the colour a list's highlighted item is
//                                drawn in
//   dropped ROW X Y HX HY KEY TEXT   the row's list shows; the item to pick
//                                is at screen point X Y, HX HY is a point of
//                                it clear of its text, KEY (Down or Up)
//                                reaches it from the keyboard, its text TEXT
//   editing ROW                  the row's editor opened
//   value ROW TEXT               the row's value changed (its editor's text
//                                while it is open)
//   control NAME                 (tabs) the keyboard moved to the dialog's
//                                control NAME ("?" for none of them)
//   closed JOBS                  (tabs) the dialog closed, JOBS jobs listed
//   main active|inactive         (modal) what the main window heard of its
//                                activation (WM_ACTIVATE)
//   modal shown|done             (modal) the settings dialog came up, or
//                                its modal run ended
//   sign                         a Shift key came, and every line due from
//                                what came before it is told

#include <cstdio>
#include <string>

#include "app/AppUnits.h"
#include "app/Unit1Main.h"
#include "app/Unit2Convert.h"
#include "app/Unit3SplitFile.h"
#include "app/Unit4JoinFile.h"
#include "app/Unit6Settings.h"
#include "app/Unit7About.h"
#include "app/Unit8Wait.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "tests/x11/SmokeLog.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

namespace {
using qvSmoke::Log;

struct TWatched {
  TCustomForm* Form = nullptr;
  TcxVerticalGrid* Grid = nullptr;
  IProfileGrid* Rows = nullptr;
  TcxEditorRow* (*Row)(Integer) = nullptr;
};
TWatched gW;
String gValues[GridRowCount];
TcxCustomRow* gFocused = nullptr;
TcxComboBox* gDropped = nullptr;
TcxCustomEdit* gEditing = nullptr;

// A Shift key, which nothing in the windows takes, asks for "sign"; the
// watch that tells it runs from a timer, which comes after every paint and
// posted message (an editor the grid shows once it painted, a focus moved
// later), so that what the input before it did has been done and told.
bool gSignAsked = false;
void AskSign(MSG& M, bool& Handled) {
  if (M.message != WM_KEYDOWN || M.wParam != VK_SHIFT) return;
  gSignAsked = true;
  Handled = true;
}
void TellSign() {
  if (!gSignAsked) return;
  gSignAsked = false;
  Log("sign");
}

Integer RowIndex(TcxCustomRow* ARow) {
  for (Integer i = 0; i < GridRowCount; ++i)
    if (gW.Row(i) == ARow) return i;
  return -1;
}

Integer ItemCount(TcxCustomRow* ARow) {
  auto* row = dynamic_cast<TcxEditorRow*>(ARow);
  if (!row) return 0;
  auto* p = dynamic_cast<TcxComboBoxProperties*>(row->Properties()->GetEditProperties());
  return p ? p->Items()->Count() : 0;
}

TPoint ValuePoint(TcxCustomRow* ARow) {
  auto* info = static_cast<TcxvgCustomViewInfo*>(gW.Grid->ViewInfo());
  const TRect r = info->GetRowViewInfo(ARow)->ValuesInfo()[0]->DisplayRect;
  const TPoint p = gW.Grid->ClientToScreen(TPoint{r.Left + 20, (r.Top + r.Bottom) / 2});
  RECT w{};
  GetWindowRect(gW.Form->Handle(), &w);
  return {p.X - w.Left, p.Y - w.Top};
}

// Where the keyboard is in the convert dialog: the control holding the
// focus, or its named container.
String FocusedName() {
  HWND f = GetFocus();
  for (TWinControl* c = f ? FindControl(f) : nullptr; c; c = c->Parent())
    if (c->Owner() == Form2 && !c->Name().empty() && c != Form2->GroupBoxProperties) return c->Name();
  return u"?";
}

String gControl;
bool gClosed = false;

void WatchTabs() {
  if (gClosed) return;
  if (!Form2->Visible()) {
    gClosed = true;
    Log("closed " + std::to_string(Form1->JobList()->Items()->Count()));
    return;
  }
  const String name = FocusedName();
  if (name == gControl) return;
  gControl = name;
  Log("control " + StringToUTF8(name));
}

// What changed since the last look, logged.
void Watch() {
  if (!gW.Form->Visible()) return;
  TcxCustomEdit* editor = gW.Grid->InplaceEditor();
  if (editor && !(editor->HandleAllocated() && IsWindowVisible(editor->Handle()))) editor = nullptr;
  const Integer focusedIndex = RowIndex(gW.Grid->FocusedRow());
  for (Integer i = 0; i < GridRowCount; ++i) {
    const auto* combo = dynamic_cast<TcxComboBox*>(editor);
    const String v = combo && i == focusedIndex ? combo->Text() : gW.Rows->RowValue(i);
    if (v != gValues[i]) {
      gValues[i] = v;
      Log("value " + std::to_string(i) + " " + StringToUTF8(v));
    }
  }
  TcxCustomRow* focused = gW.Grid->FocusedRow();
  if (focused != gFocused) {
    gFocused = focused;
    const Integer index = RowIndex(focused);
    std::string line = "focus " + std::to_string(index);
    if (index >= 0 && ItemCount(focused) >= 2) {
      const TPoint p = ValuePoint(focused);
      line += " " + std::to_string(p.X) + " " + std::to_string(p.Y);
    } else {
      line += " -";
    }
    if (focused && !gW.Grid->NextVisibleRow(focused)) line += " last";
    Log(line);
  }
  if (editor != gEditing) {
    gEditing = editor;
    if (editor) Log("editing " + std::to_string(focusedIndex));
  }
  auto* combo = dynamic_cast<TcxComboBox*>(gW.Grid->InplaceEditor());
  const bool dropped = combo && combo->DroppedDown() && combo->PopupWindow() && combo->PopupWindow()->Visible();
  if (!dropped) {
    gDropped = nullptr;
    return;
  }
  if (gDropped == combo) return;
  TcxCustomEditListBox* list = combo->ComboLookupData()->ActiveControl();
  if (!list || !list->HandleAllocated()) return;
  gDropped = combo;
  const Integer count = combo->ComboLookupData()->GetItemCount();
  const Integer current = combo->ComboLookupData()->IndexOfText(combo->Text());
  // the next item when the list shows it, else the one before
  auto shows = [&](Integer i) {
    if (i < 0 || i >= count) return false;
    const TRect r = list->ItemRect(i);
    return r.Top >= 0 && r.Bottom <= list->ClientHeight();
  };
  const bool down = shows(current + 1);
  const Integer pick = down ? current + 1 : current - 1;
  const TRect r = list->ItemRect(pick);
  const TPoint p = list->ClientToScreen(TPoint{r.Left + 10, (r.Top + r.Bottom) / 2});
  const TPoint clear = list->ClientToScreen(TPoint{r.Right - 3, r.Top + 1});
  Log("dropped " + std::to_string(RowIndex(gFocused)) + " " + std::to_string(p.X) + " " + std::to_string(p.Y) + " " +
      std::to_string(clear.X) + " " + std::to_string(clear.Y) + " " + (down ? "Down" : "Up") + " " +
      StringToUTF8(combo->ComboLookupData()->GetItem(pick)));
}

// The first profile whose name has the text, as a user picks it.
void PickProfile(TComboBox* ACombo, const String& AText) {
  for (Integer i = 0; i < ACombo->Items()->Count(); ++i)
    if (ACombo->Items()->Strings(i).find(AText) != String::npos) {
      ACombo->SetItemIndex(i);
      return;
    }
}
// A job added through the convert dialog, so that the main window's grid
// shows its settings and their lists.
void AddJob(const char* AFile) {
  PickProfile(Form2->ComboOutputFormat, u"MP4");
  Form2->ShowWithEmptyList();
  Form2->ComboOutputFormatChange(nullptr);
  Form2->Form2ListView1->Items()->Add()->SetCaption(UTF8ToString(AFile));
  Form2->ButtonOKClick(nullptr);
  Application->ProcessMessages();
}

int Finish() {
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return 0;
}

// The convert dialog over the main window, a file in its list and its list
// view focused, as the Tab walk starts.
int RunTabs(const char* AFile) {
  PickProfile(Form2->ComboOutputFormat, u"MP4");
  Form2->ShowWithEmptyList();
  Form2->ComboOutputFormatChange(nullptr);
  Form2->Form2ListView1->Items()->Add()->SetCaption(UTF8ToString(AFile));
  Application->ProcessMessages();
  Form2->Form2ListView1->SetFocus();
  Application->ProcessMessages();
  Log("ready");
  TTimer timer(nullptr);
  timer.SetInterval(40);
  timer.SetOnTimer([](TObject*) {
    WatchTabs();
    TellSign();
  });
  timer.SetEnabled(true);
  Application->Run();
  timer.SetEnabled(false);
  return Finish();
}

// The settings dialog shown modal over the main window, once the main
// window has come up; the main window's activation logged throughout.
int RunModal() {
  TWndMethod old = Form1->WindowProc();
  Form1->SetWindowProc([old](TMessage& M) {
    if (M.Msg == WM_ACTIVATE) Log(LOWORD(M.WParam) == WA_INACTIVE ? "main inactive" : "main active");
    old(M);
  });
  Log("ready");
  TTimer watch(nullptr);
  watch.SetInterval(40);
  watch.SetOnTimer([](TObject*) {
    static bool shown = false;
    if (Form6->Visible() && !shown) Log("modal shown");
    shown = Form6->Visible();
    TellSign();
  });
  watch.SetEnabled(true);
  TTimer timer(nullptr);
  timer.SetInterval(500);
  timer.SetOnTimer([](TObject* Sender) {
    static_cast<TTimer*>(Sender)->SetEnabled(false);
    Form6->ShowModal();
    Log("modal done");
  });
  timer.SetEnabled(true);
  Application->Run();
  watch.SetEnabled(false);
  Form1->SetWindowProc(old);
  return Finish();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s main|convert|split|join|modal LOG [FILE], %s tabs LOG FILE\n", argv[0], argv[0]);
    return 2;
  }
  const std::string which = argv[1];
  if (!qvSmoke::CreateLog(argv[2])) return 2;
  AppUnits::RegisterUnits();
  InitializeUnits();
  Application->Initialize();
  Application->OnMessage = AskSign;
  Application->SetTitle(u"Quenvar Video Converter");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
  Application->CreateForm(Form6);
  Application->CreateForm(Form7);
  Application->CreateForm(Form8);
  Form1->ConnectDialogs();
  Form1->Show();
  Application->ProcessMessages();
  if (which == "tabs" && argc == 4) return RunTabs(argv[3]);
  if (which == "modal") return RunModal();
  if (which == "main") {
    gW = {Form1, Form1->cxVerticalGrid1, &Form1->Grid(), [](Integer i) { return Form1->GridRow(i); }};
    if (argc == 4) AddJob(argv[3]);
  } else if (which == "convert") {
    gW = {Form2, Form2->cxVerticalGrid1, &Form2->Grid(), [](Integer i) { return Form2->GridRow(i); }};
    PickProfile(Form2->ComboOutputFormat, u"MP4");
    Form2->ShowWithEmptyList();
    Form2->ComboOutputFormatChange(nullptr);
  } else if (which == "split") {
    gW = {Form3, Form3->cxVerticalGrid1, &Form3->Grid(), [](Integer i) { return Form3->GridRow(i); }};
    PickProfile(Form3->ComboOutputFormat, u"MP4");
    Form3->Show();
    Form3->ComboOutputFormatChange(nullptr);
  } else if (which == "join") {
    gW = {Form4, Form4->cxVerticalGrid1, &Form4->Grid(), [](Integer i) { return Form4->GridRow(i); }};
    PickProfile(Form4->ComboOutputFormat, u"MP4");
    Form4->Show();
    Form4->ComboOutputFormatChange(nullptr);
  } else {
    return 2;
  }
  Application->ProcessMessages();
  for (Integer i = 0; i < GridRowCount; ++i) gValues[i] = gW.Rows->RowValue(i);
  // the first row with a list has the focus, the grid the keyboard
  for (Integer i = 0; i < GridRowCount; ++i)
    if (ItemCount(gW.Row(i)) >= 2) {
      gW.Grid->SetFocusedRow(gW.Row(i));
      break;
    }
  gW.Grid->SetFocus();
  Application->ProcessMessages();
  char highlight[8];
  const COLORREF c = ColorToRGB(clHighlight);
  std::snprintf(highlight, sizeof highlight, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  Log(std::string("highlight ") + highlight);
  Log("ready");
  TTimer timer(nullptr);
  timer.SetInterval(40);
  timer.SetOnTimer([](TObject*) {
    Watch();
    TellSign();
  });
  timer.SetEnabled(true);
  Application->Run();
  timer.SetEnabled(false);
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return 0;
}
