#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxStandardMask.h"

namespace {

class cxMaskEditTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    qvUnits::Clear();
    cxMaskEdit::RegisterUnit();
    InitializeUnits();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 320, 200);
    Form->Show();
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 150, 100, 21);
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  template <class T = TcxMaskEdit>
  T* NewEdit(Integer X, Integer Y) {
    auto* edit = new T(Form);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, 150, 21);
    Application->ProcessMessages();
    return edit;
  }
  TcxMaskEdit* NewMasked(const String& AMask, Integer Y = 10) {
    TcxMaskEdit* edit = NewEdit(10, Y);
    edit->Properties()->SetEditMask(AMask);
    return edit;
  }
  TWinControl* Inner(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl(); }
  void Focus(TcxCustomTextEdit* AEdit) {
    Inner(AEdit)->SetFocus();
    Application->ProcessMessages();
  }
  void Type(const std::u16string& AText) {
    Drv->TypeText(AText);
    Application->ProcessMessages();
  }
  void Key(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  void KeyWith(uint8_t AModifier, uint8_t AKey) {
    Drv->KeyDown(AModifier);
    Drv->PressKey(AKey);
    Drv->KeyUp(AModifier);
    Application->ProcessMessages();
  }
  void Leave() {
    Other->SetFocus();
    Application->ProcessMessages();
  }
  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TEdit* Other = nullptr;
};

// (999)000-0000 with literals saved and "_" as blank.
const char16_t* const kPhoneMask = u"(999)000-0000;1;_";

TEST_F(cxMaskEditTest, APhoneMaskTakesATypedNumber) {
  TcxMaskEdit* edit = NewMasked(kPhoneMask);
  Focus(edit);
  EXPECT_EQ(String(u"(___)___-____"), edit->EditText());
  Key(VK_HOME);
  EXPECT_EQ(1, edit->SelStart());
  EXPECT_EQ(1, edit->SelLength());
  Type(u"2125550123");
  EXPECT_EQ(String(u"(212)555-0123"), edit->EditText());
  EXPECT_EQ(13, edit->SelStart());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "mask-edit-phone.png"));
  Leave();
  EXPECT_EQ(Variant(u"(212)555-0123"), edit->EditValue());
}

}  // namespace
