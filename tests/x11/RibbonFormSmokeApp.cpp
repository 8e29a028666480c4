// A ribbon form on the display of DISPLAY for the X11 run: the ribbon draws
// the form's caption, the form takes its rounded region. The log tells where
// the caption and its buttons are on the screen (again after every change of
// size) and that the form closed.
//
//   x11_ribbon_form_smoke_app LOG

#include <string>

#include "app/AppUnits.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "tests/x11/SmokeLog.h"
#include "ui/bars/zqBarManager.h"
#include "ui/ribbon/form/zqRibbonForm.h"
#include "ui/ribbon/zqRibbon.h"

namespace {
using qvSmoke::Log;
TzqRibbonHostForm* gForm = nullptr;
TzqCustomRibbon* gRibbon = nullptr;

// The middle of a rectangle of the ribbon's client area, on the screen.
std::string ScreenMiddle(const TRect& R) { return qvSmoke::Pt(qvSmoke::ScreenMid(gRibbon->Handle(), R)); }

void LogLayout(TObject*) {
  TzqRibbonFormCaptionHelper* h = gRibbon->FormCaptionHelper();
  if (!h || !gRibbon->HandleAllocated()) return;
  const TRect text = h->TextBounds();
  Log("layout " + ScreenMiddle({text.Left + 40, text.Top, text.Left + 40, text.Bottom}) + " " +
      ScreenMiddle(h->BorderIconBounds(biMinimize)) + " " + ScreenMiddle(h->BorderIconBounds(biMaximize)) + " " +
      ScreenMiddle(h->BorderIconBounds(biSystemMenu)));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !qvSmoke::CreateLog(argv[1])) return 2;
  qvWm::SetDriver(qvWm::CreateDefaultDriver());
  AppUnits::RegisterUnits();
  InitializeUnits();
  Application->Initialize();
  Application->CreateForm(gForm);
  gForm->SetPosition(poDesigned);
  gForm->SetBounds(100, 100, 600, 400);
  gForm->SetCaption(u"QV Ribbon");
  auto* manager = new TzqBarManager(gForm);
  gRibbon = new TzqCustomRibbon(gForm);
  gRibbon->SetParent(gForm);
  gRibbon->SetBarManager(manager);
  gRibbon->Tabs()->Add()->SetCaption(u"Home");
  gRibbon->SetDocumentName(u"Clip.mkv");
  gForm->SetOnResize(LogLayout);
  gForm->SetOnClose([](TObject*, TCloseAction&) { Log("close"); });
  gForm->Show();
  gRibbon->SetSupportNonClientDrawing(true);
  Application->ProcessMessages();
  LogLayout(nullptr);
  Log("ready");
  Application->Run();
  // the bar manager hooks into the units: the forms go before the units end
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return 0;
}
