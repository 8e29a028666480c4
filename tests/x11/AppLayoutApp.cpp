// Where the converter's buttons are, for the smoke run of the program: the
// main window and its dialogs (convert, split, join, DVD ripper, settings) loaded on the
// memory-only display as the program loads them (the same fonts give the
// same layout), each button's middle printed relative to its window's
// top-left corner, one line each:
//
//   NAME DX DY
//
// and the picture panel, the profile combo and the file list of the convert
// dialog and the join dialog's file list as
// "PanelPlay|ComboBox|ListBox|JoinListBox DX DY W H" (their top-left corners).

#include <cstdio>
#include <string>
#include <utility>

#include "app/AppUnits.h"
#include "app/Unit1Main.h"
#include "app/Unit2Convert.h"
#include "app/Unit3SplitFile.h"
#include "app/Unit4JoinFile.h"
#include "app/Unit5DVDRipper.h"
#include "app/Unit6Settings.h"
#include "app/Unit7About.h"
#include "app/Unit8Wait.h"
#include "core/Units.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBar.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"

namespace {

void Print(const char* AName, TCustomForm* AForm, TControl* AControl, const TRect& ARect) {
  const TPoint p = AControl->ClientToScreen(TPoint{(ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2});
  RECT r{};
  GetWindowRect(AForm->Handle(), &r);
  std::printf("%s %d %d\n", AName, p.X - r.Left, p.Y - r.Top);
}

void Print(const char* AName, TCustomForm* AForm, TControl* AControl) {
  Print(AName, AForm, AControl, TRect{0, 0, AControl->Width(), AControl->Height()});
}

bool PrintLink(Integer ABar, const char* AName, const String& ACaption) {
  TzqBar* tools = Form1->zqBarManager1->Bars()->Items(ABar);
  for (Integer i = 0; i < tools->ItemLinks()->Count(); ++i) {
    TzqBarItemLink* link = tools->ItemLinks()->Items(i);
    if (link->Caption() != ACaption) continue;
    Print(AName, Form1, static_cast<TControl*>(tools->Control()), link->ItemRect());
    return true;
  }
  std::fprintf(stderr, "no bar link %s\n", AName);
  return false;
}

bool PrintTool(const char* AName, const String& ACaption) { return PrintLink(1, AName, ACaption); }

}  // namespace

int main() {
  AppUnits::RegisterUnits();
  InitializeUnits();
  Application->Initialize();
  Application->SetTitle(u"Quenvar Video Converter");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
  Application->CreateForm(Form5);
  Application->CreateForm(Form6);
  Application->CreateForm(Form7);
  Application->CreateForm(Form8);
  Form1->ConnectDialogs();
  Form1->Show();
  Application->ProcessMessages();
  Form2->Show();
  Application->ProcessMessages();
  const bool found = PrintTool("Start", u"    Start     ") && PrintTool("Stop", u"   Stop   ") &&
                     PrintTool("ToolConvert", u"Convert Video  ") && PrintLink(0, "MenuTask", u"Task");
  // the first job row, as a row added there would lie
  TListItem* row = Form1->ListView1->Items()->Add();
  row->SetCaption(u"1");
  Print("Row1", Form1, Form1->ListView1, row->DisplayRect(drBounds));
  Form1->ListView1->Items()->Clear();
  {
    const TPoint p = Form1->PanelPlay->ClientToScreen(TPoint{0, 0});
    RECT r{};
    GetWindowRect(Form1->Handle(), &r);
    std::printf("PanelPlay %d %d %d %d\n", p.X - r.Left, p.Y - r.Top, Form1->PanelPlay->Width(),
                Form1->PanelPlay->Height());
  }
  Print("ButtonAddFiles", Form2, Form2->ButtonAddFiles);
  Print("ButtonOK", Form2, Form2->ButtonOK);
  Print("ButtonCancel", Form2, Form2->ButtonCancel);
  Print("ComboOutputFormat", Form2, Form2->ComboOutputFormat);
  Print("ButtonOutputFolder", Form2, Form2->ButtonOutputFolder);
  Print("Form2List", Form2, Form2->Form2ListView1);
  // the buttons of the split, join, DVD ripper and settings dialogs
  for (TCustomForm* form : {static_cast<TCustomForm*>(Form3), static_cast<TCustomForm*>(Form4),
                            static_cast<TCustomForm*>(Form5), static_cast<TCustomForm*>(Form6)})
    form->HandleNeeded();
  Print("SplitOK", Form3, Form3->ButtonOK);
  Print("JoinAdd", Form4, Form4->AddFileButton);
  Print("JoinOK", Form4, Form4->ButtonOK);
  Print("RipOK", Form5, Form5->ButtonOK);
  Print("RipCancel", Form5, Form5->ButtonCANCEL);
  Print("SettingsOK", Form6, Form6->cxButton1);
  Print("SettingsCancel", Form6, Form6->ButtonCancel);
  {
    const TPoint p = Form4->Form4ListView1->ClientToScreen(TPoint{0, 0});
    RECT r{};
    GetWindowRect(Form4->Handle(), &r);
    std::printf("JoinListBox %d %d %d %d\n", p.X - r.Left, p.Y - r.Top, Form4->Form4ListView1->Width(),
                Form4->Form4ListView1->Height());
  }
  {
    // the profile combo's box and the file list, for pictures of them
    RECT r{};
    GetWindowRect(Form2->Handle(), &r);
    for (auto [name, control] : {std::pair<const char*, TControl*>{"ComboBox", Form2->ComboOutputFormat},
                                 std::pair<const char*, TControl*>{"ListBox", Form2->Form2ListView1}}) {
      const TPoint p = control->ClientToScreen(TPoint{0, 0});
      std::printf("%s %d %d %d %d\n", name, p.X - r.Left, p.Y - r.Top, control->Width(), control->Height());
    }
  }
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return found ? 0 : 1;
}
