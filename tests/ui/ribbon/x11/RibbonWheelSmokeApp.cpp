// A program for the wheel run of the ribbon on an X server: a form with a
// ribbon of three tabs, each with one group of buttons; it logs every change
// of the active tab, one line each, and where the groups are.
//
//   ribbon_wheel_smoke_app run LOG   the form on the display of DISPLAY

#include <string>

#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "tests/x11/SmokeAppLib.h"
#include "ui/bars/zqBar.h"
#include "ui/ribbon/skins/zqRibbonSkinsUnit.h"
#include "ui/ribbon/zqRibbon.h"

namespace {
using namespace qvSmoke;

class TWheelSmokeRibbon : public TzqCustomRibbon {
  QV_CLASS(TWheelSmokeRibbon, TzqCustomRibbon)
 public:
  explicit TWheelSmokeRibbon(TComponent* AOwner) : TzqCustomRibbon(AOwner, StaticClass()) {}
};
}  // namespace

QV_CLASS_IMPL(TWheelSmokeRibbon, TzqCustomRibbon)

namespace {

void RegisterUnits() {
  zqRibbon::RegisterUnit();
  zqRibbonSkins::RegisterUnit();
}

void Show() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Ribbon Wheel");
  form->SetBounds(40, 40, 700, 360);
  form->SetOnClose([](TObject*, TCloseAction&) { Log("close"); });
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
    Log("tab " + StringToUTF8(ARibbon->ActiveTab() ? ARibbon->ActiveTab()->Caption() : String()));
  };
  // once the window is up: the middle of the groups, on the screen
  TTimer* ready = new TTimer(form);
  ready->SetInterval(300);
  ready->SetOnTimer([ribbon, ready](TObject*) {
    ready->SetEnabled(false);
    const TRect r = ribbon->ViewInfo()->GroupsDockControlSiteBounds();
    Log("ready " + Pt(ScreenMid(ribbon, r)) + " " + StringToUTF8(ribbon->ActiveTab()->Caption()));
  });
  form->Show();
}

}  // namespace

int main(int argc, char** argv) { return qvSmoke::Main(argc, argv, RegisterUnits, Show); }
