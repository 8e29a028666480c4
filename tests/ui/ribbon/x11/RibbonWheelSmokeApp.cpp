// A program for the wheel run of the ribbon on an X server: a form with a
// ribbon of three tabs, each with one group of buttons; it logs every change
// of the active tab, one line each, and where the groups are.
//
//   ribbon_wheel_smoke_app run LOG   the form on the display of DISPLAY

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/Driver.h"
#include "ui/bars/zqBar.h"
#include "ui/ribbon/skins/zqRibbonSkinsUnit.h"
#include "ui/ribbon/zqRibbon.h"

namespace {
FILE* gWheelLog = nullptr;

void WheelLog(const std::string& line) {
  if (!gWheelLog) return;
  std::fprintf(gWheelLog, "%s\n", line.c_str());
  std::fflush(gWheelLog);
}

class TWheelSmokeRibbon : public TzqCustomRibbon {
  QV_CLASS(TWheelSmokeRibbon, TzqCustomRibbon)
 public:
  explicit TWheelSmokeRibbon(TComponent* AOwner) : TzqCustomRibbon(AOwner, StaticClass()) {}
};
}  // namespace

QV_CLASS_IMPL(TWheelSmokeRibbon, TzqCustomRibbon)

namespace {

int RunWheel(const char* logName) {
  gWheelLog = std::fopen(logName, "w");
  if (!gWheelLog) return 2;
  if (std::u16string(qvWm::Driver().Name()) != u"x11") {
    WheelLog("no x11 display");
    return 3;
  }
  zqRibbon::RegisterUnit();
  zqRibbonSkins::RegisterUnit();
  InitializeUnits();
  Application->Initialize();
  Application->OnException = [](TObject*, const Exception& e) { WheelLog(std::string("exception ") + e.what()); };
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Ribbon Wheel");
  form->SetBounds(40, 40, 700, 360);
  form->SetOnClose([](TObject*, TCloseAction&) { WheelLog("close"); });
  auto* manager = new TzqBarManager(form);
  auto* ribbon = new TWheelSmokeRibbon(form);
  ribbon->SetParent(form);
  ribbon->SetBarManager(manager);
  ribbon->SetColorSchemeName(u"Blue");
  Integer n = 0;
  for (const char16_t* caption : {u"Home", u"View", u"Insert"}) {
    TzqRibbonTab* tab = ribbon->Tabs()->Add();
    tab->SetCaption(caption);
    TzqBar* bar = manager->Bars()->Add();
    bar->SetName(String(u"Group") + char16_t(u'A' + n++));
    bar->SetCaption(caption);
    for (const char16_t* button : {u"One", u"Two", u"Three"}) {
      auto* item = static_cast<TzqBarButton*>(manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(button);
      bar->ItemLinks()->Add(item);
    }
    bar->SetVisible(true);
    tab->AddToolBar(bar);
  }
  ribbon->OnTabChanged = [](TzqCustomRibbon* ARibbon) {
    WheelLog("tab " + StringToUTF8(ARibbon->ActiveTab() ? ARibbon->ActiveTab()->Caption() : String()));
  };
  // once the window is up: the middle of the groups, on the screen
  TTimer* ready = new TTimer(form);
  ready->SetInterval(300);
  ready->SetOnTimer([ribbon, ready](TObject*) {
    ready->SetEnabled(false);
    const TRect r = ribbon->ViewInfo()->GroupsDockControlSiteBounds();
    const TPoint p = ribbon->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    WheelLog("ready " + std::to_string(p.X) + " " + std::to_string(p.Y) + " " +
             StringToUTF8(ribbon->ActiveTab()->Caption()));
  });
  form->Show();
  Application->Run();
  WheelLog("done");
  FinalizeUnits();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) return RunWheel(argv[2]);
  std::fprintf(stderr, "usage: %s run LOG\n", argv[0]);
  return 2;
}
