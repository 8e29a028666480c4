// A program for the smoke run of the status bar's keyboard state panel on an
// X server: a form with the panel, logging how CAPS was drawn each time the
// panel is painted ("caps active" / "caps inactive"), one line a change.
//
//   x11_statusbar_smoke_app run LOG   the form on the display of DISPLAY

#include <memory>
#include <string>

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/x11/SmokeAppLib.h"
#include "ui/barext/statusbar/zqStatusBar.h"

namespace {
using qvSmoke::Log;

void Show() {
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
    if (now != *last) Log(now);
    *last = now;
  });
  TTimer* ready = new TTimer(form);
  ready->SetInterval(200);
  ready->SetOnTimer([ready](TObject*) {
    ready->SetEnabled(false);
    Log("ready");
  });
  form->Show();
}

}  // namespace

int main(int argc, char** argv) { return qvSmoke::Main(argc, argv, zqStatusBar::RegisterUnit, Show); }
