#pragma once
// A form with a bar manager, a main menu (a sub-menu with buttons) and a
// toolbar of buttons, a combo and a sub-menu, on the headless display: what
// the bar layout store targets read layouts into. Each input gets a
// fresh form, so a fault found reproduces from its input alone.

#include <cstdlib>
#include <memory>

#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"

inline void StartBarUnitsOnce() {
  static const bool started = [] {
    setenv("QV_DISPLAY_DRIVER", "headless", 1);
    zqBar::RegisterUnit();
    InitializeUnits();
    std::atexit([] {
      while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
      FinalizeUnits();
    });
    return true;
  }();
  (void)started;
}

struct TBarLayoutForm {
  std::unique_ptr<TForm> Form;
  TzqBarManager* Manager = nullptr;

  TBarLayoutForm() : Form(new TForm(nullptr)) {
    Form->SetName(u"MainForm");
    Form->SetBounds(40, 40, 640, 400);
    Manager = new TzqBarManager(Form.get());
    Manager->SetName(u"zqBarManager1");
    TzqBar* menu = Manager->Bars()->Add();
    menu->SetCaption(u"Menu");
    menu->SetDockingStyle(dsTop);
    menu->SetIsMainMenu(true);
    auto* file = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
    file->SetName(u"FileMenu");
    file->SetCaption(u"&File");
    menu->ItemLinks()->Add(file);
    TzqBar* tools = Manager->Bars()->Add();
    tools->SetCaption(u"Tools");
    tools->SetDockingStyle(dsTop);
    tools->SetRow(1);
    const char16_t* names[] = {u"Open", u"Save", u"Convert"};
    for (const char16_t* name : names) {
      auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      button->SetName(name);
      button->SetCaption(name);
      tools->ItemLinks()->Add(button);
      file->ItemLinks()->Add(button);
    }
    auto* combo = static_cast<TzqBarCombo*>(Manager->AddItem(TzqBarCombo::StaticClass()));
    combo->SetName(u"Preset");
    tools->ItemLinks()->Add(combo);
    tools->ItemLinks()->Add(file);
    menu->SetVisible(true);
    tools->SetVisible(true);
    // Its windows made and the bars arranged in them, but never shown: a
    // layout is read, placed and written the same, without the painting
    // that would take most of each run.
    Form->HandleNeeded();
    Application->ProcessMessages();
  }
  ~TBarLayoutForm() {
    Form.reset();
    Application->ProcessMessages();
  }
};
