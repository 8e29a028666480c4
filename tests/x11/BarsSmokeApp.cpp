// A program for the smoke run of the bars on an X server: the converter's
// menu bar and large-button toolbar, read from their text description, in a
// window, logging what the user did to them, one line each.
//
//   x11_bars_smoke_app run FORM LOG   the form on the display of DISPLAY
//
// Besides the clicks, popups and close-ups: "origin X Y" (the window's top
// left when the points after it were taken), "at MENU X Y" for each menu of
// the menu bar, "ready X Y" (the toolbar's first button, told last), and
// while a menu shows, "menu MENU X Y SX SY ITEM": the screen point of its
// second item, a point of the shadow along its right edge, and the item's
// caption.

#include <string>

#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/x11/SmokeAppLib.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarControl.h"

namespace {
using namespace qvSmoke;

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

// The description with the form's close logged.
bool LogClose(std::string& AText) {
  const std::string head = "object MainForm: TConverterMainForm\n";
  if (AText.compare(0, head.size(), head) != 0) return false;
  AText.insert(head.size(), "  OnClose = FormClose\n");
  return true;
}

// " X Y", the screen point of the centre of a rectangle of a control.
std::string Where(TControl* AControl, const TRect& R) { return " " + Pt(ScreenMid(AControl, R)); }

void Show() {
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
  ready->SetOnTimer([form, manager, ready](TObject*) {
    ready->SetEnabled(false);
    // a window manager may still move the window: the points hold relative
    // to its top left then; "ready" comes last, once they are all told
    Log("origin " + Pt(WindowBounds(form->Handle()).TopLeft()));
    TzqBar* menus = manager->Bars()->Items(0);
    for (Integer i = 0; i < menus->ItemLinks()->Count(); ++i) {
      TzqBarItemLink* link = menus->ItemLinks()->Items(i);
      const TRect m = link->ItemRect();
      Log("at " + Plain(link->Caption()) + Where(static_cast<TControl*>(menus->Control()), m));
    }
    TzqBar* tools = manager->Bars()->Items(1);
    const TRect r = tools->ItemLinks()->Items(0)->ItemRect();
    Log("ready" + Where(static_cast<TControl*>(tools->Control()), r));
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
      Log("menu " + Plain(sub->Caption()) + Where(menu, r) + " " +
          Pt(menu->ClientToScreen(TPoint{menu->Width() + 1, menu->Height() / 2})) + " " + Plain(link->Caption()));
    }
    shown = open;
  });
}

}  // namespace

int main(int argc, char** argv) {
  return qvSmoke::Main(argc, argv, TConverterMainForm::StaticClass(), LogClose, zqBar::RegisterUnit, Show);
}
