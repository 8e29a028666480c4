#pragma once
// The set-up the tests of the tree-view, colour, font-name and image combos
// share: the extended items started as the program starts them, a form with
// a bar manager and a toolbar holding the four combos, and a user's mouse
// and keys through the headless driver.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/bars/zqBar.h"

class TExtCombosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    qvUnits::Clear();
    zqBarExtItems::RegisterUnit();
    InitializeUnits();
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 640, 320);
    Manager = new TzqBarManager(Form);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 240, 120, 24);
    Tree = static_cast<TzqBarTreeViewCombo*>(Manager->AddItem(TzqBarTreeViewCombo::StaticClass()));
    Tree->SetWidth(120);
    Colors = static_cast<TzqBarColorCombo*>(Manager->AddItem(TzqBarColorCombo::StaticClass()));
    Colors->SetWidth(120);
    Fonts = static_cast<TzqBarFontNameCombo*>(Manager->AddItem(TzqBarFontNameCombo::StaticClass()));
    Images = static_cast<TzqBarImageCombo*>(Manager->AddItem(TzqBarImageCombo::StaticClass()));
    Images->SetWidth(100);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Tools");
    Bar->SetDockingStyle(dsTop);
    for (TzqBarItem* item : std::vector<TzqBarItem*>{Tree, Colors, Fonts, Images}) Bar->ItemLinks()->Add(item);
    Bar->SetVisible(true);
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    qvShell::SetDialogScript(qvShell::TDialogScript());
    delete Form;
    Application->OnException = nullptr;
    if (qvClock::Driven()) qvClock::Drive(false);
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  void Show() {
    Form->Show();
    Application->ProcessMessages();
    Other->SetFocus();
    Application->ProcessMessages();
  }
  TzqBarItemLink* LinkOf(TzqBarItem* AItem) { return AItem->GetLinks(0); }
  TCustomzqBarControl* BarWindow(TzqBarItem* AItem) {
    return dynamic_cast<TCustomzqBarControl*>(LinkOf(AItem)->BarControl());
  }
  // A screen point in an item, AX from its left (or from its right when negative).
  TPoint At(TzqBarItem* AItem, Integer AX) {
    const TRect r = LinkOf(AItem)->ItemRect();
    return BarWindow(AItem)->ClientToScreen(TPoint{AX >= 0 ? r.Left + AX : r.Right + AX, (r.Top + r.Bottom) / 2});
  }
  void MoveTo(const TPoint& AScreen) {
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Application->ProcessMessages();
  }
  void ClickAt(const TPoint& AScreen) {
    MoveTo(AScreen);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void DoubleClickAt(const TPoint& AScreen) {
    ClickAt(AScreen);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  // A click on the combo's arrow opens (or closes) its drop-down.
  void ClickArrow(TzqBarItem* AItem) { ClickAt(At(AItem, -6)); }
  // Runs a modal dialog that AStart opens; AInside acts in it once it shows.
  // AInside sends no mouse input: a press could start a loop of its own that
  // waits for a release nobody would send.
  void RunModal(const std::function<TForm*()>& AForm, const std::function<void()>& AStart,
                const std::function<void()>& AInside) {
    bool done = false;
    Integer waits = 0;
    Drv->SetIdleHandler([&] {
      TForm* form = AForm();
      if (done) return false;
      // Until the dialog shows, the loop is asked again (a bounded number of times).
      if (!form || !form->Visible()) return ++waits < 1000;
      done = true;
      AInside();
      // A failed check inside leaves the dialog to be closed here.
      if (AForm() && AForm()->Visible() && AForm()->ModalResult() == mrNone) AForm()->SetModalResult(mrCancel);
      return true;
    });
    AStart();
    Drv->SetIdleHandler(nullptr);
    EXPECT_TRUE(done);
  }
  static std::string OutputFile(const std::string& AName) { return AName; }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TzqBarManager* Manager = nullptr;
  TEdit* Other = nullptr;
  TzqBar* Bar = nullptr;
  TzqBarTreeViewCombo* Tree = nullptr;
  TzqBarColorCombo* Colors = nullptr;
  TzqBarFontNameCombo* Fonts = nullptr;
  TzqBarImageCombo* Images = nullptr;
  std::vector<std::string> Errors;
};
