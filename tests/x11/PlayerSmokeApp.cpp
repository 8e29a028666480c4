// The player embedded in a panel of a form, on an X server: plays a clip into
// the panel and answers the smoke script's commands, one line each.
//
//   x11_player_smoke_app run CLIP LOG CMD   CMD is a file the script appends to

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "media/FFPlay.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "tests/x11/SmokeAppLib.h"

namespace {
using namespace qvSmoke;

// Compares the focused window with the two handles; a null focus or a window such as the Cover
// button's gives "other".
std::string FocusName(TPanel* panel, TEdit* edit) {
  const HWND f = GetFocus();
  return f == panel->Handle() ? "panel" : f == edit->Handle() ? "edit" : "other";
}

int Run(const char* clip, const char* logName, const char* cmdName) {
  // A nonzero code ends the run before any window is made, and becomes the exit code.
  if (const int code = OpenLog(logName)) return code;
  StartApplication();
  TForm* form = nullptr;
  Application->CreateForm(TForm::StaticClass(), &form);
  form->SetCaption(u"Player");
  form->SetBounds(20, 20, 400, 330);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(20, 20, 320, 240);
  panel->SetColor(clLime);
  panel->SetCaption(u"");
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 270, 200, 24);
  // Opens a dialog over the picture until Escape, as the folder chooser
  // covers the split dialog's.
  auto* coverButton = new TButton(form);
  coverButton->SetParent(form);
  coverButton->SetBounds(240, 270, 100, 24);
  coverButton->SetCaption(u"Cover");
  coverButton->SetOnClick([&](TObject*) {
    TForm cover(nullptr);
    cover.SetBorderStyle(bsDialog);
    cover.SetCaption(u"Cover");
    // The dialog's corner goes to the panel's (40, 40), so its 200 by 150 reaches (240, 190) of
    // the panel's 320 by 240 and leaves picture visible on every side.
    const TPoint at = panel->ClientToScreen(TPoint{40, 40});
    cover.SetBounds(at.X, at.Y, 200, 150);
    cover.SetKeyPreview(true);
    // Key preview hands the form the key before its controls; setting the modal result is what
    // ends ShowModal below, and only then is "uncovered" logged.
    cover.SetOnKeyDown([&](TObject*, WORD& AKey, TShiftState) {
      if (AKey == VK_ESCAPE) cover.SetModalResult(mrCancel);
    });
    cover.SetOnShow([](TObject*) { Log("covered"); });
    cover.ShowModal();
    Log("uncovered");
  });
  form->Show();
  edit->SetFocus();

  auto* player = new TCustomPlayer(form);
  player->SetDisableAudio(true);
  // The second load is tried only when the first succeeded, so the logged error belongs to the one
  // that failed.
  if (!player->LoadAVLib(String(), false) || !player->LoadSDLLib(u"/usr/lib/x86_64-linux-gnu", u"libSDL-1.2.so.0")) {
    Log("libraries: " + StringToUTF8(player->LastErrMsg()));
    return 2;
  }
  // The timer handler holds these locals by reference: they last because RunApplication runs
  // inside this function.
  size_t done = 0;
  bool opened = false, announced = false;
  TTimer* timer = new TTimer(form);
  timer->SetInterval(100);
  timer->SetOnTimer([&](TObject*) {
    // The clip opens on the first tick, once messages are being handled. The flag is set before
    // the attempt, so a failed open is not tried again.
    if (!opened) {
      opened = true;
      if (!player->Open(UTF8ToString(clip), panel->Handle())) {
        Log("open failed: " + StringToUTF8(player->LastErrMsg()));
        Application->Terminate();
      }
      return;
    }
    // Starts below zero, so a call that leaves it alone does not count as playing; a frame at
    // exactly 0 does not either.
    Int64 pts = -1;
    player->CurrentFrame(pts);
    if (!announced && pts > 0) {
      announced = true;
      Log("playing " + std::to_string(qvWm::NativeWindowOf(panel->Handle())) + " " +
          Pt(panel->ClientToScreen(TPoint{0, 0})) + " " + Pt(TPoint{panel->ClientWidth(), panel->ClientHeight()}) +
          " focus " + FocusName(panel, edit));
      Log("button " + Pt(coverButton->ClientToScreen(TPoint{50, 12})));
    }
    std::ifstream in(cmdName);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
      // The whole file is read anew each tick and the lines already handled are skipped by count:
      // with done at 2 and three lines, the first two pass by and the third runs, leaving done at
      // 3. The script must therefore only append, never truncate or rewrite.
      if (n++ < done) continue;
      done = n;
      if (line == "focus") {
        Log("focus " + FocusName(panel, edit));
      } else if (line == "close") {
        // Sent, not posted: the close has been handled by the time the next line looks at the
        // window.
        SendMessage(panel->Handle(), WM_CLOSE, 0, 0);
        Log(std::string("closed ") + (IsWindow(panel->Handle()) ? "window-alive" : "window-gone") + " state " +
            std::to_string(player->PlayState()));
      } else if (line == "pause") {
        player->Pause();
        Log("paused");
      } else if (line == "resume") {
        player->Resume();
      } else if (line == "stop") {
        player->Stop(true);
        Log("stopped");
      } else if (line == "quit") {
        Application->Terminate();
      }
    }
  });
  return RunApplication();
}

}  // namespace

int main(int argc, char** argv) {
  // Five arguments are the program's name, "run" and the three paths.
  if (argc == 5 && std::strcmp(argv[1], "run") == 0) return Run(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: %s run CLIP LOG CMD\n", argv[0]);
  return 2;
}
