/*
 * Loads a form from its description on disk, shows it under a driven clock, and hands the tests
 * its bar manager and first two bars. The form class must be registered before reading and stay so
 * until the form is gone, so set-up and tear-down mirror each other.
 */
#include "ConverterBarsFixture.h"

#include <string>

#include "core/Clock.h"
#include "core/Utf.h"
#include "ui/bars/zqBarItems.h"

namespace {
const TMethodEntry ConverterBarsFormMethods[] = {QV_METHOD(TConverterBarsForm, ManagerDocking)};
}  // namespace
QV_CLASS_IMPL_METHODS(TConverterBarsForm, TForm, ConverterBarsFormMethods)

namespace qvTest {

TConverterBarsForm* ReadConverterBarsForm() {
  std::string text = ReadFile(SourceDir() + "/tests/ui/bars/forms/ConverterBars.dfm");
  const std::string from = "TConverterMainForm";
  // The root's class name is swapped for the test class, so that the reader meets a registered
  // class. Just the first occurrence is replaced.
  if (size_t p = text.find(from); p != std::string::npos) text.replace(p, from.size(), "TConverterBarsForm");
  return static_cast<TConverterBarsForm*>(ReadComponentFromText(UTF8ToString(text), new TConverterBarsForm(nullptr)));
}

}  // namespace qvTest

void ConverterBarsTest::SetUp() {
  TBarsTest::SetUp();
  Drv = &qvHeadless::Driver();
  qvClock::Drive(true);
  RegisterClass(TConverterBarsForm::StaticClass());
  // The plain form from the base set-up gives way to the loaded one, which the base tear-down then
  // deletes.
  delete Form;
  Form = qvTest::ReadConverterBarsForm();
  Form->SetBounds(40, 40, 960, 480);
  Manager = static_cast<TzqBarManager*>(Form->FindComponent(u"zqBarManager1"));
  Manager->SetMenusShowRecentItemsFirst(false);
  Form->Show();
  Application->ProcessMessages();
  Menu = Manager->Bars()->Items(0);
  Tools = Manager->Bars()->Items(1);
}

void ConverterBarsTest::TearDown() {
  // The base frees the form first, while its class is still registered.
  TBarsTest::TearDown();
  UnRegisterClass(TConverterBarsForm::StaticClass());
  qvClock::Drive(false);
}

TzqBar* ConverterBarsTest::AddToolbar(const char16_t* ACaption, std::initializer_list<const char16_t*> AButtons) {
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetCaption(ACaption);
  bar->SetDockingStyle(dsTop);
  bar->SetRow(2);
  for (const char16_t* caption : AButtons) {
    auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    item->SetCaption(caption);
    bar->ItemLinks()->Add(item);
  }
  bar->SetVisible(true);
  Application->ProcessMessages();
  return bar;
}
