/*
 * Exercises the registry that pairs edit properties classes with filter helpers, and the helpers
 * themselves: the operators they offer, the values they accept and the editor they build from a
 * column's properties. The small properties classes form an inheritance tree for the lookups, and
 * the test helpers answer from flags given at construction. FilterEditTest supplies a shown form
 * and a column full of settings that a filter editor should drop, so anything carried over by
 * mistake becomes visible. Registered pairs live in one shared controller, so the registry tests
 * have to take out what they put in.
 */
#include <gtest/gtest.h>

#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "tests/ui/editors/cxEditTestKinds.h"
#include "tests/ui/editors/cxEditTestTextKind.h"

namespace {

// ---- properties classes for the registry: A and B are siblings under the
// base, C derives from B, D from C.
class TPropsA : public TcxCustomEditProperties {
  QV_CLASS(TPropsA, TcxCustomEditProperties)
};
class TPropsB : public TcxCustomEditProperties {
  QV_CLASS(TPropsB, TcxCustomEditProperties)
};
class TPropsC : public TPropsB {
  QV_CLASS(TPropsC, TPropsB)
};
class TPropsD : public TPropsC {
  QV_CLASS(TPropsD, TPropsC)
};
QV_CLASS_IMPL(TPropsA, TcxCustomEditProperties)
QV_CLASS_IMPL(TPropsB, TcxCustomEditProperties)
QV_CLASS_IMPL(TPropsC, TPropsB)
QV_CLASS_IMPL(TPropsD, TPropsC)

// The column's properties: the test text kind, with a display text that
// shows where it came from.
class TColumnProperties : public TTestTextProperties {
  QV_CLASS(TColumnProperties, TTestTextProperties)
 public:
  using TTestTextProperties::TTestTextProperties;
  // The brackets mark text that went through the column: an edit value of abcd comes back as
  // [abcd].
  String GetDisplayText(const Variant& AEditValue, bool, bool) override { return u"[" + VarToStr(AEditValue) + u"]"; }
};
QV_CLASS_IMPL(TColumnProperties, TTestTextProperties)

// Filter-editor classes of the test: what each answers is set per instance.
class TTestFilterHelper : public TcxCustomFilterEditHelper {
  QV_CLASS(TTestFilterHelper, TcxCustomFilterEditHelper)
 public:
  // By default a helper reports no buttons and a usable editor, which is what the tests that don't
  // care about either flag rely on.
  TTestFilterHelper(bool AHasButtons = false, bool AUsable = true) : FHasButtons(AHasButtons), FUsable(AUsable) {}
  // Hands out both the class and the function that creates an instance, so the helper can build an
  // editor without a class-specific override.
  TcxEditClassRef GetFilterEditClass() const override { return {TTestTextEdit::StaticClass(), &TTestTextEdit::New}; }
  bool EditPropertiesHasButtons() const override { return FHasButtons; }
  bool IsFilterEditUsable(TcxCustomEditProperties*) const override { return FUsable; }

 private:
  bool FHasButtons;
  bool FUsable;
};
// Adds a second class identity without changing any answer.
class TOtherFilterHelper : public TTestFilterHelper {
  QV_CLASS(TOtherFilterHelper, TTestFilterHelper)
};
QV_CLASS_IMPL(TTestFilterHelper, TcxCustomFilterEditHelper)
QV_CLASS_IMPL(TOtherFilterHelper, TTestFilterHelper)

TEST(FilterEditsController, LooksUpByTheParentOfThePropertiesClassUnlessANearerKeyIsRegistered) {
  // Static, because the registry is given bare addresses. The checks below compare those
  // addresses, so two helpers with the same answers still count as different.
  static const TTestFilterHelper helperA;
  static const TOtherFilterHelper helperD;
  TcxFilterEditsController* controller = cxFilterControlUtils::GetFilterEditsController();
  // An editor unit names its concrete class; the key is that class's parent.
  controller->Register(TPropsA::StaticClass(), &helperA);
  struct Case {
    TClass Props;
    TcxCustomFilterEditHelperClass Expected;
  };
  // A is keyed by its parent, TcxCustomEditProperties. A lookup also starts at the parent: B finds
  // the key at once, D finds it after C and B. The base class itself gets null, since the search
  // begins above it, and a null class is accepted.
  for (const Case& c : {Case{TPropsA::StaticClass(), &helperA}, Case{TPropsB::StaticClass(), &helperA},
                        Case{TPropsD::StaticClass(), &helperA}, Case{TcxCustomEditProperties::StaticClass(), nullptr},
                        Case{nullptr, nullptr}})
    EXPECT_EQ(c.Expected, controller->FindHelper(c.Props))
        << ::testing::PrintToString(c.Props ? c.Props->ClassName() : String(u"nil"));

  controller->Register(TPropsD::StaticClass(), &helperD);  // keyed by C
  // D's parent is C, which is now a key, so D gets helperD. C itself starts at B and climbs to the
  // base key, so it still gets helperA although C is registered.
  for (const Case& c : {Case{TPropsD::StaticClass(), &helperD}, Case{TPropsC::StaticClass(), &helperA},
                        Case{TPropsB::StaticClass(), &helperA}})
    EXPECT_EQ(c.Expected, controller->FindHelper(c.Props)) << ::testing::PrintToString(c.Props->ClassName());

  controller->Unregister(TPropsA::StaticClass(), &helperA);
  // One pair is left, so the controller has to survive this removal. Without the base key B finds
  // nothing, while D still meets its nearer key.
  EXPECT_EQ(controller, cxFilterControlUtils::GetFilterEditsController());
  EXPECT_EQ(&helperD, controller->FindHelper(TPropsD::StaticClass()));
  EXPECT_EQ(nullptr, controller->FindHelper(TPropsB::StaticClass()));
  // The last one frees the controller; the next lookup meets a new, empty one.
  controller->Unregister(TPropsD::StaticClass(), &helperD);
  // The old pointer must not be used from here on. Comparing it with the new one would prove
  // nothing, as the new object may get the same address; the count of 0 does.
  TcxFilterEditsController* fresh = cxFilterControlUtils::GetFilterEditsController();
  EXPECT_EQ(0, fresh->Count());
  EXPECT_EQ(nullptr, fresh->FindHelper(TPropsD::StaticClass()));
  // Adding and removing one more pair frees this controller too, so the next test starts without
  // one.
  fresh->Register(TPropsA::StaticClass(), &helperA);
  fresh->Unregister(TPropsA::StaticClass(), &helperA);
}

TEST(FilterEditsController, PairsLeftAtShutDownGoWithTheUnit) {
  static const TTestFilterHelper helper;
  qvUnits::Clear();
  cxFilterControlUtils::RegisterUnit();
  InitializeUnits();
  cxFilterControlUtils::GetFilterEditsController()->Register(TPropsA::StaticClass(), &helper);
  FinalizeUnits();
  EXPECT_EQ(nullptr, cxFilterControlUtils::GetFilterEditsController()->FindHelper(TPropsA::StaticClass()));
  // The lookup after shutdown has created another controller. It holds no pair whose removal would
  // free it and the unit is already finalized, so it is deleted by hand.
  delete cxFilterControlUtils::GetFilterEditsController();
  qvUnits::Clear();
}

TEST(FilterEditHelper, SupportedOperatorsByValueTypeAndSet) {
  const TcxFilterControlOperators basic{fcoEqual,        fcoNotEqual, fcoLess,    fcoLessEqual, fcoGreater,
                                        fcoGreaterEqual, fcoLike,     fcoNotLike, fcoBlanks,    fcoNonBlanks};
  const TcxFilterControlOperators extra{fcoBetween, fcoNotBetween, fcoInList, fcoNotInList};
  const TcxFilterControlOperators like{fcoLike, fcoNotLike};
  struct Case {
    TcxValueTypeClass Type;
    bool Extended;
    TcxFilterControlOperators Expected;
    int Count;
  } cases[] = {
      {TcxIntegerValueType::Class(), false, basic - like, 8},
      {TcxStringValueType::Class(), false, basic, 10},
      {TcxWideStringValueType::Class(), false, basic, 10},
      {TcxIntegerValueType::Class(), true, basic + extra - like, 12},
      {TcxStringValueType::Class(), true, basic + extra, 14},
      {nullptr, false, basic - like, 8},
  };
  for (const Case& c : cases) {
    // A null value type is treated like a non-string one: it gets no like operators.
    const TcxFilterControlOperators ops =
        TcxCustomFilterEditHelper::Class()->GetSupportedFilterOperators(nullptr, c.Type, c.Extended);
    EXPECT_TRUE(ops == c.Expected) << ::testing::PrintToString(c.Type ? c.Type->Caption() : String(u"nil"))
                                   << " extended " << c.Extended;
    // The basic set has 10 members, 8 without the two like operators. The extended ones add 4,
    // which gives 14 for strings and 12 for integers.
    EXPECT_EQ(c.Count, ops.Count());
  }
}

TEST(FilterEditHelper, ValueValidityFollowsTheValueType) {
  Variant v(u"12");
  // The check converts the variant in place: the text 12 goes in and an integer comes out.
  EXPECT_TRUE(TcxCustomFilterEditHelper::Class()->IsValueValid(TcxIntegerValueType::Class(), v));
  EXPECT_EQ(varInteger, VarType(v));
  EXPECT_EQ(12, v.AsInteger());
  Variant bad(u"twelve");
  EXPECT_FALSE(TcxCustomFilterEditHelper::Class()->IsValueValid(TcxIntegerValueType::Class(), bad));
  // A refused value keeps its text, so the caller can still show what was entered. Without a value
  // type the same text passes.
  EXPECT_EQ(u"twelve", VarToStr(bad));
  EXPECT_TRUE(TcxCustomFilterEditHelper::Class()->IsValueValid(nullptr, bad));
}

TEST(FilterEditHelper, TheBaseClassHasNoEditorToGive) {
  TcxInplaceEditList list;
  EXPECT_EQ(nullptr, TcxCustomFilterEditHelper::Class()->GetFilterEdit(nullptr));
  EXPECT_EQ(nullptr, TcxCustomFilterEditHelper::Class()->GetFilterEdit(nullptr, &list));
  EXPECT_EQ(0, list.Count());
}

// Keeps the form, the column and its values provider for one test. The column has no owner, so
// TearDown deletes it itself, and both objects go before the units are finalized.
class FilterEditTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    qvUnits::Clear();
    cxFilterControlUtils::RegisterUnit();
    InitializeUnits();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 320, 200);
    Form->Show();
    // The column's properties: everything the filter editor must not keep.
    Column = new TColumnProperties(nullptr);
    Column->Buttons()->Add();
    Column->Buttons()->Add();
    Column->SetReadOnly(true);
    Column->SetBeepOnError(true);
    Column->SetValidateOnEnter(false);
    Column->Alignment()->SetHorz(taRightJustify);
    Column->Alignment()->SetVert(taBottomJustify);
    Column->SetIDefaultValuesProvider(&Provider);
    // Both handlers count into the same field, so a single check for 0 covers the two events.
    Column->SetOnChange([this](TObject*) { ++ColumnChanges; });
    Column->SetOnEditValueChanged([this](TObject*) { ++ColumnChanges; });
  }
  void TearDown() override {
    delete Column;
    delete Form;
    FinalizeUnits();
    qvUnits::Clear();
    qvWm::ResetForTests();
  }
  TForm* Form = nullptr;
  TColumnProperties* Column = nullptr;
  TTestValuesProvider Provider;
  int ColumnChanges = 0;
};

TEST_F(FilterEditTest, TheFilterEditorTakesTheColumnsSettingsPreparedForAFilterValue) {
  struct Case {
    const char* Name;
    bool HasButtons;
    bool Usable;
  } cases[] = {{"plain", false, true}, {"with buttons", true, true}, {"not usable", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTestFilterHelper helper(c.HasButtons, c.Usable);
    // Without an inplace list the editor comes back unowned and belongs to the caller, hence the
    // unique_ptr and the null Owner below.
    std::unique_ptr<TcxCustomEdit> edit(helper.GetFilterEdit(Column));
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->Is<TTestTextEdit>());
    EXPECT_EQ(nullptr, edit->Owner());
    TcxCustomEditProperties* p = edit->ActiveProperties();
    // The column's two buttons are carried over only if the helper says that its editor has
    // buttons.
    EXPECT_EQ(c.HasButtons ? 2 : 0, p->Buttons()->Count());
    EXPECT_FALSE(p->ReadOnly());
    EXPECT_FALSE(p->BeepOnError());
    EXPECT_TRUE(p->ValidateOnEnter());
    EXPECT_EQ(taLeftJustify, p->Alignment()->Horz());
    EXPECT_EQ(taTopJustify, p->Alignment()->Vert());
    // The provider follows the other flag: it is handed on when the filter editor is usable and
    // left out otherwise.
    EXPECT_EQ(c.Usable ? &Provider : nullptr, p->IDefaultValuesProvider());
    EXPECT_FALSE(p->OnChange());
    EXPECT_FALSE(p->OnEditValueChanged());
    // The column's own properties are left as they were.
    EXPECT_EQ(2, Column->Buttons()->Count());
    EXPECT_TRUE(Column->ReadOnly());
    EXPECT_TRUE(Column->OnChange());
  }
}

TEST_F(FilterEditTest, TypingIntoTheFilterEditorLeavesTheColumnsHandlersAlone) {
  const TTestFilterHelper helper;
  std::unique_ptr<TcxCustomEdit> first(helper.GetFilterEdit(Column));
  std::unique_ptr<TcxCustomEdit> second(helper.GetFilterEdit(Column));
  EXPECT_NE(first.get(), second.get());
  auto* edit = static_cast<TTestTextEdit*>(first.get());
  // The unowned editor needs a parent window before its inner control can take the focus and the
  // typed keys.
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 150, 21);
  Application->ProcessMessages();
  edit->Inner()->SetFocus();
  qvHeadless::Driver().TypeText(u"abc");
  Application->ProcessMessages();
  ASSERT_EQ(u"abc", edit->Inner()->Text());
  EXPECT_EQ(0, ColumnChanges);
  // Typing does raise the editor's own change events.
  int ownChanges = 0;
  edit->ActiveProperties()->SetOnChange([&](TObject*) { ++ownChanges; });
  qvHeadless::Driver().TypeText(u"d");
  Application->ProcessMessages();
  // Only the fact that events fire matters here, not how many per key. It shows that the zero for
  // the column doesn't come from silent events.
  EXPECT_GT(ownChanges, 0);
  EXPECT_EQ(0, ColumnChanges);

  Variant v;
  String s;
  edit->ValidateEdit(false);
  // The value is read from the editor, but the display text is made by the column's properties, as
  // the brackets show. The typed text is validated first so that all four characters are in the
  // value.
  helper.GetFilterValue(edit, Column, v, s);
  EXPECT_EQ(u"abcd", VarToStr(v));
  EXPECT_EQ(u"[abcd]", s);
  // The unique_ptr owns the editor, so it leaves the form before it is destroyed at the end of the
  // scope.
  edit->SetParent(nullptr);
}

TEST_F(FilterEditTest, WithAnInplaceListTheListsEditorOfTheKindIsPrepared) {
  const TTestFilterHelper helper;
  TcxInplaceEditList list(Form);
  TcxCustomEdit* edit = helper.GetFilterEdit(Column, &list);
  ASSERT_NE(nullptr, edit);
  EXPECT_TRUE(edit->Is<TTestTextEdit>());
  EXPECT_EQ(Form, edit->Owner());
  // A second request for the same kind reuses the list's editor, so the count stays at 1. Its
  // owner is the form given to the list, which is why no unique_ptr holds it.
  EXPECT_EQ(edit, helper.GetFilterEdit(Column, &list));
  EXPECT_EQ(1, list.Count());
  EXPECT_EQ(0, edit->ActiveProperties()->Buttons()->Count());
  EXPECT_TRUE(edit->ActiveProperties()->ValidateOnEnter());
}

TEST(FilterEditHelper, ClearingEventsKeepsOnClosePopupAndAcceptsNil) {
  TTestEditProperties props;
  props.SetOnButtonClick([](TObject*, Integer) {});
  props.SetOnChange([](TObject*) {});
  props.SetOnEditValueChanged([](TObject*) {});
  props.SetOnValidate([](TObject*, Variant&, String&, bool&) {});
  props.SetOnClosePopup([](TcxControl*, TcxEditCloseUpReason) {});
  // The call is repeated with null to show that absent properties are tolerated.
  TcxCustomFilterEditHelper::Class()->ClearPropertiesEvents(&props);
  TcxCustomFilterEditHelper::Class()->ClearPropertiesEvents(nullptr);
  EXPECT_FALSE(props.OnButtonClick());
  EXPECT_FALSE(props.OnChange());
  EXPECT_FALSE(props.OnEditValueChanged());
  EXPECT_FALSE(props.OnValidate());
  EXPECT_TRUE(props.OnClosePopup());
}

}  // namespace
