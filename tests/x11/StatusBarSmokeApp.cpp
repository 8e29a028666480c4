// A program for the smoke run of the status bar's keyboard state panel on an
// X server: a form with the panel, logging how CAPS was drawn each time the
// panel is painted ("caps active" / "caps inactive"), one line a change.
//
//   x11_statusbar_smoke_app run LOG   the form on the display of DISPLAY

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/Units.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "ui/barext/statusbar/zqStatusBar.h"

namespace {
FILE* gStatusBarSmokeLog = nullptr;

void StatusBarSmokeLog(const std::string& line) {
  if (!gStatusBarSmokeLog) return;
  std::fprintf(gStatusBarSmokeLog, "%s\n", line.c_str());
  std::fflush(gStatusBarSmokeLog);
}

int RunStatusBarSmoke(const char* logName) {
  gStatusBarSmokeLog = std::fopen(logName, "w");
  if (!gStatusBarSmokeLog) return 2;
  if (std::u16string(qvWm::Driver().Name()) != u"x11") {
    StatusBarSmokeLog("no x11 display");
    return 3;
  }
  zqStatusBar::RegisterUnit();
  InitializeUnits();
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Quenvar Status Bar");
  form->SetBounds(100, 100, 360, 120);
  auto* bar = new TzqStatusBar(form);
  bar->SetParent(form);
  TzqStatusBarPanel* panel = bar->Panels()->Add();
  panel->SetPanelStyleClass(TzqStatusBarKeyboardStatePanelStyle::StaticClass());
  auto last = std::make_shared<std::string>();
  // What the panel shows for CAPS is what it reads when it paints.
  panel->SetOnDrawPanel([last](TzqStatusBarPanel*, TcxCanvas*, const TRect&, bool&) {
    const std::string now = (GetKeyState(VK_CAPITAL) & 0xFF) == 1 ? "caps active" : "caps inactive";
    if (now != *last) StatusBarSmokeLog(now);
    *last = now;
  });
  TTimer* ready = new TTimer(form);
  ready->SetInterval(200);
  ready->SetOnTimer([ready](TObject*) {
    ready->SetEnabled(false);
    StatusBarSmokeLog("ready");
  });
  form->Show();
  Application->Run();
  StatusBarSmokeLog("done");
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) return RunStatusBarSmoke(argv[2]);
  std::fprintf(stderr, "usage: %s run LOG\n", argv[0]);
  return 2;
}
