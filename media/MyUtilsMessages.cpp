// The engine's window-side services, on the framework: message pumping while
// the main thread waits, and the about box.
#include "core/SyncObjs.h"
#include "framework/Forms.h"
#include "media/FFBaseComponent.h"
#include "media/MyUtils.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"

namespace MyUtils {

bool ProcessMessage(MSG& AMessage) {
  if (!PeekMessage(&AMessage, nullptr, 0, 0, PM_REMOVE)) return false;
  if (AMessage.message == WM_QUIT) return true;
  TranslateMessage(&AMessage);
  DispatchMessage(&AMessage);
  return true;
}

void ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

void WaitServing(THandleObject& AObject) {
  // Installed here rather than at start-up: the waits of the engine are the
  // ones that must keep the application's windows alive.
  static const bool installed = [] {
    SetMessagePump([] { ProcessMessages(); });
    return true;
  }();
  (void)installed;
  WaitForServing(AObject);
}

}  // namespace MyUtils

void TFFBaseComponent::ShowAbout() {
  const String name = ClassName();
  const String bare = name.empty() ? name : name.substr(1);
  ::MessageBox(Application ? Application->Handle() : nullptr, (name + u" - Version " + FVersion).c_str(),
               (u"About " + bare).c_str(), MB_OK | MB_ICONINFORMATION);
}
