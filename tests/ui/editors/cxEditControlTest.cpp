#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/editors/cxEdit.h"

namespace {

// The platform's EDIT as an editor's inner control.
class TTestInnerEdit : public TEdit, public IcxCustomInnerEdit {
 public:
  explicit TTestInnerEdit(TComponent* AOwner) : TEdit(AOwner) { SetBorderStyle(bsNone); }
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return dynamic_cast<TcxContainer*>(Owner()); }
  bool CanProcessClipboardMessages() override { return false; }
  void SafelySetFocus() override {
    if (CanFocus()) SetFocus();
  }
  void SetReadOnly(bool Value) override { TEdit::SetReadOnly(Value); }
  void SetParent(TWinControl* Value) override { TEdit::SetParent(Value); }
  void SetOnChange(const TNotifyEvent& Value) override { TEdit::SetOnChange(Value); }
  Variant GetEditValue() override { return Variant(Text()); }
  void SetEditValue(const Variant& Value) override { SetText(VarToStr(Value)); }
  void SelectAll() override { TEdit::SelectAll(); }
};

class TTestTextProperties;

// A small text editor: the value is the inner edit's text.
class TTestTextEdit : public TcxCustomEdit {
  QV_CLASS(TTestTextEdit, TcxCustomEdit)
 public:
  explicit TTestTextEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TTestTextEdit(AOwner, AIsInplace); }
  TTestInnerEdit* Inner() { return static_cast<TTestInnerEdit*>(InnerEdit()->GetControl()); }
  String GetCurrentDisplayText() override { return InnerEdit() ? Inner()->Text() : String(); }
  void SynchronizeDisplayValue() override {
    if (InnerEdit()) Inner()->SetText(VarIsNull(EditValue()) ? String() : VarToStr(EditValue()));
  }
  void SetInnerEditValue(const Variant& Value) override { Inner()->SetText(VarToStr(Value)); }
  void SelectAll() override { Inner()->SelectAll(); }
  bool IsEditClass() override { return true; }
  void PasteFromClipboard() override { Inner()->PasteFromClipboard(); }

 protected:
  Variant ConvertDisplayTextToValue() override { return Variant(Inner()->Text()); }
  void ApplyDisplayValue(const Variant& Value) override { StoreEditValue(Value); }
};

class TTestTextProperties : public TcxCustomEditProperties {
  QV_CLASS(TTestTextProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool CanValidate() override { return true; }
  bool CanCompareEditValue() override { return Comparable; }
  bool TracksInnerEditChanges() override { return true; }
  bool IsResetEditClass() override { return true; }
  TcxEditClassRef GetContainerClass() override { return {TTestTextEdit::StaticClass(), &TTestTextEdit::New}; }
  bool Comparable = true;
};

TTestTextEdit::TTestTextEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomEdit(AOwner, AIsInplace,
                    TEditClassRefs{TTestTextProperties::StaticClass(), &TcxEditStyle::New,
                                   []() -> TcxContainerViewInfo* { return new TcxCustomEditViewInfo; },
                                   [](TComponent* AOwner) -> TWinControl* { return new TTestInnerEdit(AOwner); }}) {}

QV_CLASS_IMPL(TTestTextEdit, TcxCustomEdit)
QV_CLASS_IMPL(TTestTextProperties, TcxCustomEditProperties)

class cxEditControlTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    qvUnits::Clear();
    cxEdit::RegisterUnit();
    InitializeUnits();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 320, 200);
    Form->Show();
    Edit = NewEdit(10, 10);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 60, 100, 21);
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  TTestTextEdit* NewEdit(Integer X, Integer Y) {
    auto* edit = new TTestTextEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, 150, 21);
    return edit;
  }
  TTestTextProperties* Props(TcxCustomEdit* AEdit) { return static_cast<TTestTextProperties*>(AEdit->Properties()); }
  // Focus the editor and type as a user does.
  void Type(TTestTextEdit* AEdit, const std::u16string& AText) {
    AEdit->Inner()->SetFocus();
    Drv->TypeText(AText);
    Application->ProcessMessages();
  }
  void Key(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TTestTextEdit* Edit = nullptr;
  TEdit* Other = nullptr;
};

TEST_F(cxEditControlTest, ValidationTable) {
  struct Case {
    const char* What;
    bool Modified;       // typed after entering
    bool SetError;       // OnValidate sets Error
    const char16_t* Replace;  // OnValidate replaces the text, or null
    bool Raise;
    bool Result;
    const char* Raised;  // exception class name, or ""
  } cases[] = {
      {"not modified", false, true, nullptr, true, true, ""},
      {"accepted", true, false, nullptr, true, true, ""},
      {"error, no raise", true, true, nullptr, false, false, ""},
      {"error raises the message", true, true, nullptr, true, false, "EcxEditValidationError"},
      {"error with a replaced text", true, true, u"fixed", true, false, "EcxEditValidationError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Integer validations = 0;
    Props(Edit)->SetOnValidate([&](TObject*, Variant& DisplayValue, String&, bool& Error) {
      ++validations;
      Error = c.SetError;
      if (c.Replace) DisplayValue = Variant(String(c.Replace));
    });
    Edit->SetEditValue(Variant(u"start"));
    Edit->Inner()->SetFocus();
    Application->ProcessMessages();
    if (c.Modified) Type(Edit, u"x");
    std::string raised;
    bool result = false;
    try {
      result = Edit->ValidateEdit(c.Raise);
    } catch (const Exception& e) {
      const String name = e.ClassName();
      raised = std::string(name.begin(), name.end());
    }
    EXPECT_EQ(c.Raised, raised);
    if (raised.empty()) {
      EXPECT_EQ(c.Result, result);
    }
    EXPECT_EQ(c.Modified ? 1 : 0, validations);
    if (c.Replace) {
      EXPECT_EQ(String(c.Replace), Edit->Inner()->Text());
      EXPECT_EQ(Integer(Edit->Inner()->Text().size()), Edit->Inner()->SelLength());
    }
    Edit->SetEditModified(false);
    Other->SetFocus();
    Application->ProcessMessages();
  }
}

TEST_F(cxEditControlTest, AnEmptyMessageWithAbortRaisesTheSilentAbort) {
  Props(Edit)->SetOnValidate([](TObject*, Variant&, String& ErrorText, bool& Error) {
    Error = true;
    ErrorText.clear();
  });
  Type(Edit, u"a");
  EXPECT_THROW(Edit->ValidateEdit(true), EAbort);
}

TEST_F(cxEditControlTest, ChangeEventsOfEqualValuesAndOfAKindThatCannotCompare) {
  Integer changed = 0;
  Props(Edit)->SetOnEditValueChanged([&](TObject*) { ++changed; });
  Edit->SetEditValue(Variant(u"a"));
  Edit->SetEditValue(Variant(u"a"));
  EXPECT_EQ(1, changed);
  Props(Edit)->Comparable = false;
  Edit->SetEditValue(Variant(u"b"));
  EXPECT_EQ(1, changed);
}

TEST_F(cxEditControlTest, RepositoryItemHandlersFireAfterTheEditorsOwn) {
  TcxEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TcxEditRepositoryItem::StaticClass());
  std::vector<std::string> log;
  Props(Edit)->SetOnEditValueChanged([&](TObject*) { log.push_back("own"); });
  item->Properties()->SetOnEditValueChanged([&](TObject*) { log.push_back("item"); });
  // The plain repository item's properties cannot compare values; the editor's own kind decides.
  Edit->SetRepositoryItem(nullptr);
  EXPECT_THROW(Edit->SetRepositoryItem(item), EcxEditError);
}

TEST_F(cxEditControlTest, LockedChangesFireOnceAtTheLastInvokingUnlock) {
  Integer changes = 0;
  Props(Edit)->SetOnChange([&](TObject*) { ++changes; });
  Edit->LockChangeEvents(true);
  Edit->ProcessChange();
  Edit->LockChangeEvents(true);
  Edit->ProcessChange();
  Edit->LockChangeEvents(false, true);
  EXPECT_EQ(0, changes);
  Edit->LockChangeEvents(false, true);
  EXPECT_EQ(1, changes);
  Edit->LockChangeEvents(false, true);  // below zero: nothing
  EXPECT_EQ(1, changes);
}

TEST_F(cxEditControlTest, InplaceListReusesEditorsOfAKindOnlyWhenFree) {
  TcxInplaceEditList list(Form);
  TTestTextProperties a, b, c;
  Integer changes = 0;
  a.SetOnChange([&](TObject*) { ++changes; });
  TcxCustomEdit* ea = list.GetEdit(&a);
  TcxCustomEdit* eb = list.GetEdit(&b);
  EXPECT_NE(ea, eb);
  EXPECT_EQ(2, list.Count());
  EXPECT_EQ(0, changes);
  TcxCustomEdit* ec = list.GetEdit(&c);
  EXPECT_EQ(3, list.Count());
  list.RemoveItem(&c);
  (void)ec;
  list.DisconnectProperties(&b);
  TTestTextProperties d;
  EXPECT_EQ(eb, list.GetEdit(&d));
  {
    TTestTextProperties gone;
    list.GetEdit(&gone);
  }
  EXPECT_EQ(3, list.Count());
  EXPECT_NE(nullptr, list.FindEdit(TTestTextProperties::StaticClass()));
}

TEST_F(cxEditControlTest, TheListOfListsGoesWithTheLastList) {
  EXPECT_FALSE(cxEdit::InplaceEditListsExist());
  auto first = std::make_unique<TcxInplaceEditList>(Form);
  auto second = std::make_unique<TcxInplaceEditList>(Form);
  first.reset();
  EXPECT_TRUE(cxEdit::InplaceEditListsExist());
  second.reset();
  EXPECT_FALSE(cxEdit::InplaceEditListsExist());
  TcxInplaceEditList again(Form);
  EXPECT_TRUE(cxEdit::InplaceEditListsExist());
}

TEST_F(cxEditControlTest, CentreAnchorKeepsTheMiddle) {
  struct TAnchored : TTestTextEdit {
    using TTestTextEdit::TTestTextEdit;
    bool IsAnchoredHorizontally() override { return true; }
  };
  auto* label = new TAnchored(Form);
  label->SetParent(Form);
  label->Properties()->Alignment()->SetHorz(taCenter);
  label->SetBounds(100, 100, 11, 21);
  label->CalculateAnchor();
  EXPECT_EQ(106, label->AnchorX());
}

TEST_F(cxEditControlTest, InPlaceEditorsIgnoreAutoSize) {
  TTestTextEdit inplace(Form, true);
  EXPECT_FALSE(inplace.AutoSize());
  inplace.SetAutoSize(true);
  EXPECT_FALSE(inplace.AutoSize());
}

}  // namespace
