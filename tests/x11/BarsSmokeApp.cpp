// A program for the smoke run of the bars on an X server: the converter's
// menu bar and large-button toolbar, read from their text description, in a
// window, logging what the user did to them, one line each.
//
//   x11_bars_smoke_app run FORM LOG   the form on the display of DISPLAY
//
// Besides the clicks, popups and close-ups: "ready X Y" (the toolbar's first
// button), "at MENU X Y" for each menu of the menu bar, and while a menu
// shows, "menu MENU X Y SX SY ITEM": the screen point of its second item, a
// point of the shadow along its right edge, and the item's caption.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Resources.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarControl.h"

namespace {
FILE* gLog = nullptr;

void Log(const std::string& line) {
  if (!gLog) return;
  std::fprintf(gLog, "%s\n", line.c_str());
  std::fflush(gLog);
}

std::string Num(Integer v) { return std::to_string(v); }

// Without the accelerator's ampersand and the toolbar's padding.
std::string Plain(const String& ACaption) {
  std::string s;
  for (char c : StringToUTF8(ACaption))
    if (c != '&') s += c;
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

class TConverterMainForm : public TForm {
  QV_CLASS(TConverterMainForm, TForm)
 public:
  using TForm::TForm;
  void ManagerDocking(TObject*, TzqBarDockingStyle, TObject*, bool& CanDocking) { CanDocking = false; }
  void FormClose(TObject*, TCloseAction&) { Log("close"); }
};

constexpr TMethodEntry ConverterMethods[] = {
    QV_METHOD(TConverterMainForm, ManagerDocking),
    QV_METHOD(TConverterMainForm, FormClose),
};
}  // namespace

QV_CLASS_IMPL_METHODS(TConverterMainForm, TForm, ConverterMethods)

namespace {

bool RegisterForm(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  static std::string text;
  text = all.str();
  const std::string head = "object MainForm: TConverterMainForm\n";
  if (text.compare(0, head.size(), head) != 0) return false;
  text.insert(head.size(), "  OnClose = FormClose\n");
  static const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  static const TResourceEntry entry{RT_FORM, u"TConverterMainForm", data, data + text.size()};
  qvResources::RegisterTable(HInstance, &entry, 1);
  RegisterClass(TConverterMainForm::StaticClass());
  return true;
}

std::string Where(TControl* Control, TPoint p) {
  p = Control->ClientToScreen(p);
  return " " + Num(p.X) + " " + Num(p.Y);
}

int Run(const char* formPath, const char* logName) {
  gLog = std::fopen(logName, "w");
  if (!gLog) return 2;
  if (std::u16string(qvWm::Driver().Name()) != u"x11") {
    Log("no x11 display");
    return 3;
  }
  if (!RegisterForm(formPath)) {
    Log("cannot read the form description");
    return 2;
  }
  zqBar::RegisterUnit();
  InitializeUnits();
  Application->Initialize();
  Application->OnException = [](TObject*, const Exception& e) { Log(std::string("exception ") + e.what()); };
  TConverterMainForm* form = nullptr;
  Application->CreateForm(form);
  auto* manager = static_cast<TzqBarManager*>(form->FindComponent(u"zqBarManager1"));
  for (Integer i = 0; i < manager->ItemCount(); ++i) {
    TzqBarItem* item = manager->Items(i);
    // a menu tells its opening and closing; its click only stands for the opening
    if (auto* sub = dynamic_cast<TzqBarSubItem*>(item)) {
      sub->SetOnPopup([sub](TObject*) { Log("popup " + Plain(sub->Caption())); });
      sub->SetOnCloseUp([sub](TObject*) { Log("closeup " + Plain(sub->Caption())); });
    } else {
      item->SetOnClick([item](TObject*) { Log("click " + Plain(item->Caption())); });
    }
  }
  // once the window is up, where to click: the middle of the toolbar's first button
  TTimer* ready = new TTimer(form);
  ready->SetInterval(200);
  ready->SetOnTimer([manager, ready](TObject*) {
    ready->SetEnabled(false);
    TzqBar* tools = manager->Bars()->Items(1);
    const TRect r = tools->ItemLinks()->Items(0)->ItemRect();
    Log("ready" + Where(static_cast<TControl*>(tools->Control()), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    TzqBar* menus = manager->Bars()->Items(0);
    for (Integer i = 0; i < menus->ItemLinks()->Count(); ++i) {
      TzqBarItemLink* link = menus->ItemLinks()->Items(i);
      const TRect m = link->ItemRect();
      Log("at " + Plain(link->Caption()) +
          Where(static_cast<TControl*>(menus->Control()), {(m.Left + m.Right) / 2, (m.Top + m.Bottom) / 2}));
    }
  });
  // where an open menu's second item is, once it shows
  TTimer* watch = new TTimer(form);
  watch->SetInterval(20);
  watch->SetOnTimer([manager](TObject*) {
    static TControl* shown = nullptr;
    TControl* open = nullptr;
    for (Integer i = 0; i < manager->ItemCount() && !open; ++i) {
      auto* sub = dynamic_cast<TzqBarSubItem*>(manager->Items(i));
      if (!sub) continue;
      auto* menu = dynamic_cast<TCustomzqBarControl*>(sub->ItemLinks()->BarControl());
      if (!menu || !menu->HandleAllocated() || !IsWindowVisible(menu->Handle()) || sub->ItemLinks()->Count() < 2)
        continue;
      open = menu;
      if (open == shown) break;
      TzqBarItemLink* link = sub->ItemLinks()->Items(1);
      const TRect r = link->ItemRect();
      Log("menu " + Plain(sub->Caption()) + Where(menu, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}) +
          Where(menu, {menu->Width() + 1, menu->Height() / 2}) + " " + Plain(link->Caption()));
    }
    shown = open;
  });
  Application->Run();
  Log("done");
  // the managers go before the units they hook into
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "run") == 0) return Run(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s run FORM LOG\n", argv[0]);
  return 2;
}
