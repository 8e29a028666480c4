/*
 * Loads a form from BarEditItemForm.dfm and checks its combo-box items first as data, including
 * the text they are written back as, and then under a user's mouse and keys on a toolbar. The
 * fixture replaces the form of TBarEditItemTest with the one Load reads, and the base TearDown
 * frees it. Messages are pumped by hand after input, before its result is checked.
 */
#include "core/Clock.h"
#include "core/StringList.h"
#include "framework/StdCtrls.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/barext/items/BarEditItemTestUtil.h"
#include "tests/ui/barext/BarExtTestUtil.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxDropDownEdit.h"

namespace {

// Two combo-box edit items on no toolbar, one of them with a fixed list of
// two entries, as the converter's main form declares them.
String MainFormText() { return BarExtForm("BarEditItemForm.dfm"); }

class BarEditItemMainForm : public TBarEditItemTest {
 protected:
  void SetUp() override {
    TBarEditItemTest::SetUp();
    // The base fixture's empty form makes way for the loaded one. Form stays null until Load sets
    // it; otherwise a test that stopped earlier would have TearDown delete the old form a second
    // time.
    delete Form;
    Form = nullptr;
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
  }
  void TearDown() override {
    TBarEditItemTest::TearDown();
    qvClock::Drive(false);
  }
  TForm* Load() {
    Form = static_cast<TForm*>(ReadComponentFromText(MainFormText(), new TForm(nullptr)));
    return Form;
  }
  THeadlessDriver* Drv = nullptr;
};

TEST_F(BarEditItemMainForm, TheTwoComboItemsLoadWithTheirListsAndValue) {
  TForm* form = Load();
  auto* preset = dynamic_cast<TcxBarEditItem*>(form->FindComponent(u"cxBarEditItem1"));
  auto* quality = dynamic_cast<TcxBarEditItem*>(form->FindComponent(u"cxBarEditItem2"));
  ASSERT_NE(nullptr, preset);
  ASSERT_NE(nullptr, quality);
  EXPECT_EQ(0, preset->LinkCount());
  EXPECT_EQ(TcxComboBoxProperties::StaticClass(), preset->PropertiesClass());
  EXPECT_TRUE(VarIsNull(preset->EditValue()));
  auto* properties = dynamic_cast<TcxComboBoxProperties*>(quality->GetProperties());
  ASSERT_NE(nullptr, properties);
  EXPECT_EQ(lsFixedList, properties->DropDownListStyle());
  ASSERT_EQ(2, properties->Items()->Count());
  EXPECT_EQ(u"High", properties->Items()->Strings(1));
  EXPECT_EQ(u"Normal", quality->EditValue().AsString());
  // Written back, the first item carries no value and the second its list and value.
  const String text = WriteText(form);
  // Counts the hits, each search starting one character past the last one. A single hit for two
  // items shows that the null value was left out.
  EXPECT_EQ(1, [&] {
    int n = 0;
    for (size_t at = text.find(u"InternalEditValue"); at != String::npos; at = text.find(u"InternalEditValue", at + 1))
      ++n;
    return n;
  }());
  EXPECT_NE(String::npos, text.find(u"PropertiesClassName = 'TcxComboBoxProperties'"));
}

TEST_F(BarEditItemMainForm, AToolbarEditsALoadedItemInPlace) {
  TForm* form = Load();
  auto* manager = dynamic_cast<TzqBarManager*>(form->FindComponent(u"BarManager"));
  auto* quality = dynamic_cast<TcxBarEditItem*>(form->FindComponent(u"cxBarEditItem2"));
  ASSERT_NE(nullptr, manager);
  TzqBar* bar = manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->ItemLinks()->Add(quality);
  bar->SetVisible(true);
  form->SetBounds(40, 40, 600, 300);
  form->Show();
  Application->ProcessMessages();
  TzqBarItemLink* link = quality->GetLinks(0);
  auto* control = dynamic_cast<TcxBarEditItemControl*>(link->Control());
  ASSERT_NE(nullptr, control);
  TRect r = link->ItemRect();
  // The point lies 40 pixels in from the item's right edge at half its height. It is in the bar
  // window's client coordinates until ClientToScreen turns it into the screen point the driver
  // takes.
  POINT p{r.Right - 40, (r.Top + r.Bottom) / 2};
  ::ClientToScreen(dynamic_cast<TCustomzqBarControl*>(link->BarControl())->Handle(), &p);
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  Drv->PressButton(mbLeft);
  Drv->ReleaseButton(mbLeft);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, control->Edit());
  // The fixed list completes the single letter h to High, replacing the loaded Normal. Return then
  // commits the value and closes the in-place editor, which is why Edit is null at the end.
  Drv->TypeText(u"h");
  Application->ProcessMessages();
  Drv->PressKey(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(u"High", quality->EditValue().AsString());
  EXPECT_EQ(nullptr, control->Edit());
}

}  // namespace
