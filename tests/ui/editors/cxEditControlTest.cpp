/*
 * Exercises the base editor through small test kinds: validation, change events, repository items,
 * cell editing, focus, anchors, streaming and painting. A fixture test starts with a shown form
 * that holds an editor and a plain edit box for the focus to move to, and most input goes through
 * the headless driver and the message queue. Several kinds replace settings, binding or defaults
 * provider through the class references passed to the editor's constructor, then record what the
 * editor asks of them. Editors made on the stack or by an in-place list are taken off the form
 * before they are destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "tests/ui/editors/cxEditTestTextKind.h"

namespace {

class TTestTextItem : public TcxEditRepositoryItem {
  // Naming the settings of TTestTextEdit is what lets such an editor accept the item; a plain
  // TcxEditRepositoryItem is refused in the test below.
  QV_CLASS(TTestTextItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override { return TTestTextProperties::StaticClass(); }
};

// Anchored at its right edge (or centre); the scaling step made reachable.
class TAnchoredTestEdit : public TTestTextEdit {
  // The kind has class information of its own because the streaming test registers it and reads it
  // back.
  QV_CLASS(TAnchoredTestEdit, TTestTextEdit)
 public:
  explicit TAnchoredTestEdit(TComponent* AOwner) : TTestTextEdit(AOwner) {}
  bool IsAnchoredHorizontally() override { return true; }
  using TcxCustomEdit::ChangeScale;
};

QV_CLASS_IMPL(TTestTextItem, TcxEditRepositoryItem)
QV_CLASS_IMPL(TAnchoredTestEdit, TTestTextEdit)

// A cell that starts its editor when the user types on it, as a grid does.
class TTestCell : public TCustomControl {
 public:
  // As a tab stop the cell can appear in the form's tab order, which one test checks.
  explicit TTestCell(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  // Not owned: the test sets it, and the form owns cell and editor alike.
  TcxCustomEdit* Editor = nullptr;
  TcxCustomEditData* Data = nullptr;

 protected:
  // Control characters below 32, and all keys when no editor is set, stay with the cell. The
  // character is copied before Key is zeroed: zero marks it as consumed, while ActivateByKey still
  // needs its value.
  void KeyPress(Char& Key) override {
    TCustomControl::KeyPress(Key);
    if (Key < 32 || !Editor) return;
    const Char key = Key;
    Key = 0;
    Editor->ActivateByKey(key, Data);
  }
};

// Sees what reaches its inner control through the activation's window procedure.
struct TRecordingTextEdit : TTestTextEdit {
  using TTestTextEdit::TTestTextEdit;
  std::vector<std::pair<UINT, WPARAM>> Seen;
  // Makes an activation fail half way, so that the test can see whether the inner control gets its
  // own procedure back.
  bool RefuseSelect = false;
  void SelectAll() override {
    if (RefuseSelect) throw Exception(u"refused");
    TTestTextEdit::SelectAll();
  }
  void InnerEditWindowProc(TMessage& Message) override {
    // Recorded before the base class handles the message, so a message whose handling raises is
    // still in the list.
    Seen.emplace_back(Message.Msg, Message.WParam);
    TTestTextEdit::InnerEditWindowProc(Message);
  }
  // Message and character are compared as a pair, so a key message with the same number does not
  // count.
  bool SawChar(Char C) const {
    return std::find(Seen.begin(), Seen.end(), std::pair<UINT, WPARAM>(WM_CHAR, C)) != Seen.end();
  }
};

// ---- a store-bound kind whose copies paint the stored value ----

class TStoreValuesProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  TStoreValuesProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  bool IsDataStorage() override { return IsStore; }
  // Read afresh on each call, so the host can switch it between one painted record and the next.
  bool IsStore = true;
};

// The record a replicating host is painting lends the stored value.
class TStoreBinding : public TcxEditDataBinding {
 public:
  explicit TStoreBinding(TcxCustomEdit* AEdit)
      : TcxEditDataBinding(AEdit, []() -> TcxCustomEditDefaultValuesProvider* { return new TStoreValuesProvider; }) {}
  Variant GetStoredValue() override { return Stored; }
  // Counts the call instead of passing it to the base class, so that the naming test can measure
  // it.
  void UpdateNotConnectedDBEditDisplayValue() override { ++NotConnectedUpdates; }
  // The cast holds because the factory in the constructor makes nothing but TStoreValuesProvider.
  TStoreValuesProvider* Provider() { return static_cast<TStoreValuesProvider*>(IDefaultValuesProvider()); }
  // Returned by GetStoredValue as it stands; the painting host changes it before each copy.
  Variant Stored;
  Integer NotConnectedUpdates = 0;
};

// Draws the value it was given for drawing, only on a replicated copy.
class TStoreViewInfo : public TcxCustomEditViewInfo {
 public:
  // The text goes on after the base class has painted, with a clear brush that leaves the
  // background showing. An ordinary paint stops at the flag test and adds no text, which is how
  // the painting test tells a copy showing the stored value from the others.
  void Paint(TcxCanvas* ACanvas) override {
    TcxCustomEditViewInfo::Paint(ACanvas);
    if (!IsDBEditPaintCopyDrawing) return;
    ACanvas->Font()->Assign(Font);
    ACanvas->Font()->SetColor(clWindowText);
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->DrawTexT(DrawText, ShrinkBy(ClientRect, TRect{2, 0, 2, 0}), taLeftJustify, vaCenter, false, false);
  }
  String DrawText;

 private:
  // D holds four margins and not a rectangle: its left and top are added, its right and bottom
  // taken away. Margins of 2,0,2,0 turn 0,0,140,21 into 2,0,138,21.
  static TRect ShrinkBy(const TRect& R, const TRect& D) {
    return TRect{R.Left + D.Left, R.Top + D.Top, R.Right - D.Right, R.Bottom - D.Bottom};
  }
};

class TStoreViewData : public TcxCustomEditViewData {
 public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // The cast relies on the view info coming from TStoreProperties. The text is only kept here;
  // Paint draws it later.
  void EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override {
    static_cast<TStoreViewInfo*>(AViewInfo)->DrawText = VarToStr(AEditValue);
  }
};

class TStoreProperties : public TTestTextProperties {
  QV_CLASS(TStoreProperties, TTestTextProperties)
 public:
  using TTestTextProperties::TTestTextProperties;
  // This factory and the next belong together: TStoreViewData casts the view info it is given to
  // TStoreViewInfo, so replacing just one of them would break the cast.
  TcxEditViewDataClass GetViewDataClass() override {
    return [](TcxCustomEditProperties* AProperties, bool AIsInplace,
              TcxCustomEditStyle* AStyle) -> TcxCustomEditViewData* {
      return new TStoreViewData(AProperties, AIsInplace, AStyle);
    };
  }
  TcxContainer::TViewInfoFactory GetViewInfoClass() override {
    return []() -> TcxContainerViewInfo* { return new TStoreViewInfo; };
  }
};
QV_CLASS_IMPL(TStoreProperties, TTestTextProperties)

class TStoreEdit : public TTestTextEdit {
 public:
  explicit TStoreEdit(TComponent* AOwner) : TTestTextEdit(AOwner, false, Refs()) {}
  TStoreBinding* Binding() { return static_cast<TStoreBinding*>(DataBinding()); }

 private:
  // Begins with the base kind's references and replaces two, so the rest of the editor stays a
  // TTestTextEdit. It is static because it runs before the base part of the object exists.
  static TEditClassRefs Refs() {
    TEditClassRefs refs = ClassRefs();
    refs.PropertiesClass = TStoreProperties::StaticClass();
    refs.DataBindingClass = [](TcxCustomEdit* AEdit) -> TcxEditDataBinding* { return new TStoreBinding(AEdit); };
    return refs;
  }
};

// Paints one copy of its editor per record, each a row below the last,
// as a replicating container does: the editor's own window with the
// record's value as the stored one.
class TReplicatingHost : public TCustomControl {
 public:
  // Stored goes to the binding, Modified to the editor's flag for typing after entering, and Store
  // to the provider that says whether the value is stored at all.
  struct TRecord {
    Variant Stored;
    bool Modified;
    bool Store;
  };
  TReplicatingHost(TComponent* AOwner, TStoreEdit* AEdit) : TCustomControl(AOwner), FEdit(AEdit) {}
  std::vector<TRecord> Records;
  // Leaves a gap of 5 pixels between copies of an editor 21 high.
  static constexpr Integer RowHeight = 26;

 protected:
  void Paint() override {
    HDC dc = PaintDC();
    const RECT all{0, 0, Width(), Height()};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (size_t i = 0; i < Records.size(); ++i) {
      const TRecord& r = Records[i];
      // These three settings have to be in place before WM_PAINT, since the copy reads them while
      // it paints.
      FEdit->Binding()->Stored = r.Stored;
      FEdit->Binding()->Provider()->IsStore = r.Store;
      FEdit->SetModifiedAfterEnter(r.Modified);
      const int saved = SaveDC(dc);
      POINT org;
      GetViewportOrgEx(dc, &org);
      // The shift is added to the origin already in force, so the host's own offset is kept: row 2
      // moves down by 4 + 2 * 26 = 56. RestoreDC takes the shift back, or the rows would drift
      // apart.
      SetViewportOrgEx(dc, org.X + 4, org.Y + 4 + Integer(i) * RowHeight, nullptr);
      // The flag is on only around this one message. Left on, it would make the live editor paint
      // as a copy too.
      FEdit->SetControlState(FEdit->ControlState() + csPaintCopy);
      FEdit->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
      FEdit->SetControlState(FEdit->ControlState() - csPaintCopy);
      RestoreDC(dc, saved);
    }
    // Clears what the last record left, so that the live editor does not count as typed in.
    FEdit->SetModifiedAfterEnter(false);
  }

 private:
  TStoreEdit* FEdit;
};

// A field that takes digits only.
class TDigitsProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  TDigitsProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  // Both ends of the range are accepted, from 0 to 9.
  bool IsValidChar(Char AChar) override { return AChar >= u'0' && AChar <= u'9'; }
};

class TDigitsEdit : public TTestTextEdit {
 public:
  explicit TDigitsEdit(TComponent* AOwner) : TTestTextEdit(AOwner, false, Refs()) {}

 private:
  // The binding remains the plain one; only the provider it creates is replaced, and that is where
  // a character is asked about.
  static TEditClassRefs Refs() {
    TEditClassRefs refs = ClassRefs();
    refs.DataBindingClass = [](TcxCustomEdit* AEdit) -> TcxEditDataBinding* {
      return new TcxEditDataBinding(AEdit, []() -> TcxCustomEditDefaultValuesProvider* { return new TDigitsProvider; });
    };
    return refs;
  }
};

// A store that writes down the values it is given, or refuses them.
class TRecordingStoreBinding : public TcxEditDataBinding {
 public:
  using TcxEditDataBinding::TcxEditDataBinding;
  // The switch lets a value be posted that nobody typed.
  bool GetModified() override { return AlwaysModified || TcxEditDataBinding::GetModified(); }
  void SetStoredValue(const Variant& Value) override {
    // Raises before the value is noted, so Stored lists accepted values only.
    if (Refuse) throw Exception(u"store failed");
    Stored.push_back(VarToStr(Value));
  }
  bool AlwaysModified = false;
  bool Refuse = false;
  std::vector<String> Stored;
};

class TStoringEdit : public TTestTextEdit {
 public:
  explicit TStoringEdit(TComponent* AOwner) : TTestTextEdit(AOwner, false, Refs()) {}
  TRecordingStoreBinding* Binding() { return static_cast<TRecordingStoreBinding*>(DataBinding()); }

 private:
  static TEditClassRefs Refs() {
    TEditClassRefs refs = ClassRefs();
    refs.DataBindingClass = [](TcxCustomEdit* AEdit) -> TcxEditDataBinding* {
      return new TRecordingStoreBinding(AEdit);
    };
    return refs;
  }
};

class cxEditControlTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    // Registrations are cleared before the unit registers itself, and the units are initialized
    // before the first form and editor are made.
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
    // The form goes first, so that its editors are destroyed while their unit is still
    // initialized. Forms a test left behind are deleted after that, and the window layer is reset
    // last.
    delete Form;
    FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  TTestTextEdit* NewEdit(Integer X, Integer Y) {
    auto* edit = new TTestTextEdit(Form);
    // The test kind measures no content: it keeps the size it is given.
    edit->SetAutoSize(false);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, 150, 21);
    return edit;
  }
  // The cast holds for editors whose settings are TTestTextProperties or derive from it, as those
  // of the kinds here do.
  TTestTextProperties* Props(TcxCustomEdit* AEdit) { return static_cast<TTestTextProperties*>(AEdit->Properties()); }
  // Focus the editor and type as a user does.
  void Type(TTestTextEdit* AEdit, const std::u16string& AText) {
    // Typed text goes to the focused control, so the inner edit box needs the focus first.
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
  // A plain edit box and not an editor of the tested kind: giving it the focus is how a test
  // leaves the editor.
  TEdit* Other = nullptr;
};

TEST_F(cxEditControlTest, ValidationTable) {
  struct Case {
    const char* What;
    bool Modified;            // typed after entering
    bool SetError;            // OnValidate sets Error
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
    // The handler plays out the case: it sets the error flag and, where a replacement is given,
    // changes the text by way of its reference argument.
    Props(Edit)->SetOnValidate([&](TObject*, Variant& DisplayValue, String&, bool& Error) {
      ++validations;
      Error = c.SetError;
      if (c.Replace) DisplayValue = Variant(String(c.Replace));
    });
    // Set before the editor is entered, so that it is the starting value and does not count as
    // typing.
    Edit->SetEditValue(Variant(u"start"));
    Edit->Inner()->SetFocus();
    Application->ProcessMessages();
    if (c.Modified) Type(Edit, u"x");
    std::string raised;
    bool result = false;
    // Only the name of the exception is kept. When one was raised, result never got its value, so
    // it is compared only in the other cases.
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
    // The handler is asked only after typing: the unmodified case passes although its handler
    // would have set the error.
    EXPECT_EQ(c.Modified ? 1 : 0, validations);
    if (c.Replace) {
      EXPECT_EQ(String(c.Replace), Edit->Inner()->Text());
      // The replacement is shown with all of it selected, 5 characters for "fixed".
      EXPECT_EQ(Integer(Edit->Inner()->Text().size()), Edit->Inner()->SelLength());
    }
    // Without this, leaving the editor for Other would validate the rejected text once more.
    Edit->SetEditModified(false);
    Other->SetFocus();
    Application->ProcessMessages();
  }
}

TEST_F(cxEditControlTest, AnEmptyMessageWithAbortRaisesTheSilentAbort) {
  Props(Edit)->SetOnValidate([](TObject*, Variant&, String& ErrorText, bool& Error) {
    Error = true;
    // The empty text is what changes the exception: with the message left in place, the same
    // failure raises EcxEditValidationError, as in the table above.
    ErrorText.clear();
  });
  Type(Edit, u"a");
  EXPECT_THROW(Edit->ValidateEdit(true), EAbort);
}

// An editor that cannot take the focus accepts its text rather than report
// an error it could not show: the next validation passes at once.
TEST_F(cxEditControlTest, AnEditorThatCannotTakeTheFocusAcceptsItsText) {
  Integer validations = 0;
  Props(Edit)->SetOnValidate([&](TObject*, Variant&, String&, bool& Error) {
    ++validations;
    Error = true;
  });
  // The flag is set by hand, because typing would need the focus that a disabled editor cannot
  // take.
  Edit->SetModifiedAfterEnter(true);
  Edit->SetEnabled(false);
  bool result = true;
  EXPECT_NO_THROW(result = Edit->ValidateEdit(true));
  // The failure is returned and not raised, although raising was asked for. The second call
  // answers true without running the handler again, so the count stays at 1.
  EXPECT_FALSE(result);
  EXPECT_TRUE(Edit->ValidateEdit(true));
  EXPECT_EQ(1, validations);
}

TEST_F(cxEditControlTest, ChangeEventsOfEqualValuesAndOfAKindThatCannotCompare) {
  Integer changed = 0;
  Props(Edit)->SetOnEditValueChanged([&](TObject*) { ++changed; });
  Edit->SetEditValue(Variant(u"a"));
  Edit->SetEditValue(Variant(u"a"));
  EXPECT_EQ(1, changed);
  // From here on the kind cannot tell values apart, and even the real change from "a" to "b"
  // raises no event.
  Props(Edit)->Comparable = false;
  Edit->SetEditValue(Variant(u"b"));
  EXPECT_EQ(1, changed);
}

// A new editor holds Null, the value Clear gives, so clearing it changes
// nothing; it is not streamed, and a skin may paint it.
TEST_F(cxEditControlTest, ANewEditorHoldsNullSoClearingItChangesNothing) {
  TTestTextEdit* fresh = NewEdit(10, 100);
  EXPECT_TRUE(VarIsNull(fresh->EditValue()));
  EXPECT_FALSE(fresh->HasNonNullEditValue());
  EXPECT_TRUE(cxLookAndFeels::ClassSupportsSkin(fresh));
  Integer changed = 0;
  Props(fresh)->SetOnEditValueChanged([&](TObject*) { ++changed; });
  fresh->Clear();
  EXPECT_EQ(0, changed);
  fresh->SetEditValue(Variant(u"a"));
  fresh->Clear();
  // One event for the change to "a" and one for clearing it again.
  EXPECT_EQ(2, changed);
  EXPECT_TRUE(VarIsNull(fresh->EditValue()));
}

// A new cell editor's settings wait for the host's provider; a standalone
// editor's answer from the editor's own binding.
TEST_F(cxEditControlTest, OnlyAStandaloneEditorsSettingsTakeItsBindingsProvider) {
  // Given no parent and destroyed by the test, ahead of the form that owns it. Its settings have
  // no provider because no host has supplied one.
  std::unique_ptr<TTestTextEdit> cell(new TTestTextEdit(Form, true));
  EXPECT_EQ(nullptr, Props(cell.get())->IDefaultValuesProvider());
  EXPECT_EQ(Edit->DataBinding()->IDefaultValuesProvider(), Props(Edit)->IDefaultValuesProvider());
}

// The default style controller serves standalone editors and bare styles;
// an in-place editor and a style read in direct access follow none.
TEST_F(cxEditControlTest, OnlyStandaloneEditorsFollowTheDefaultStyleController) {
  TcxEditStyleController* shared = cxEdit::SharedEditStyleController();
  ASSERT_NE(nullptr, shared);
  auto* cell = new TTestTextEdit(Form, true);
  EXPECT_EQ(shared, Edit->Style()->ActiveStyleController());
  EXPECT_EQ(nullptr, cell->Style()->ActiveStyleController());
  // The style is shared, so the guard puts its defaults back however the test ends. The standalone
  // editor shows the new value at once, and the cell editor keeps its own.
  shared->Style()->SetButtonStyle(btsOffice11);
  auto restore = ScopeExit([&] { shared->Style()->RestoreDefaults(); });
  EXPECT_EQ(btsOffice11, Edit->Style()->ButtonStyle());
  EXPECT_EQ(btsDefault, cell->Style()->ButtonStyle());
  TcxEditStyle bare;
  EXPECT_EQ(shared, bare.ActiveStyleController());
  // The second argument asks for direct access.
  TcxEditStyle direct(nullptr, true);
  EXPECT_EQ(nullptr, direct.ActiveStyleController());
  delete cell;
}

TEST_F(cxEditControlTest, RepositoryItemHandlersFireAfterTheEditorsOwn) {
  TcxEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TTestTextItem::StaticClass());
  std::vector<std::string> log;
  Props(Edit)->SetOnEditValueChanged([&](TObject*) { log.push_back("own"); });
  item->Properties()->SetOnEditValueChanged([&](TObject*) { log.push_back("item"); });
  Edit->SetRepositoryItem(item);
  EXPECT_EQ(item->Properties(), Edit->ActiveProperties());
  Edit->SetEditValue(Variant(u"new"));
  EXPECT_EQ((std::vector<std::string>{"own", "item"}), log);
  // An item of a kind the editor cannot use is refused.
  auto* plain = repository.CreateItem(TcxEditRepositoryItem::StaticClass());
  EXPECT_THROW(Edit->SetRepositoryItem(plain), EcxEditError);
  // The refusal leaves the earlier item in place.
  EXPECT_EQ(item, Edit->RepositoryItem());
  // The editor must notice the deletion and drop its reference, or ActiveProperties would lead to
  // a destroyed object.
  delete item;  // the editor falls back on its own properties
  EXPECT_EQ(nullptr, Edit->RepositoryItem());
  EXPECT_EQ(Edit->Properties(), Edit->ActiveProperties());
}

// An item shared by two editors answers each with the defaults of its own
// binding; an editor's own properties keep none while an item stands in.
TEST_F(cxEditControlTest, ASharedItemTakesTheDefaultsOfTheEditorReadingIt) {
  TcxEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TTestTextItem::StaticClass());
  TTestTextEdit* other = NewEdit(10, 100);
  IcxEditDefaultValuesProvider* mine = Edit->DataBinding()->IDefaultValuesProvider();
  IcxEditDefaultValuesProvider* theirs = other->DataBinding()->IDefaultValuesProvider();
  ASSERT_NE(mine, theirs);
  Edit->SetRepositoryItem(item);
  other->SetRepositoryItem(item);
  // The item is read by the first editor, then by the second, then by the first again. The third
  // reading shows that the provider follows the editor that asks and is not stuck at the last one.
  EXPECT_EQ(mine, Edit->ActiveProperties()->IDefaultValuesProvider());
  EXPECT_EQ(theirs, other->ActiveProperties()->IDefaultValuesProvider());
  EXPECT_EQ(mine, Edit->ActiveProperties()->IDefaultValuesProvider());
  EXPECT_EQ(nullptr, Edit->Properties()->IDefaultValuesProvider());
  Edit->SetRepositoryItem(nullptr);
  EXPECT_EQ(mine, Edit->Properties()->IDefaultValuesProvider());
  delete item;  // the other editor's own properties get their defaults back
  EXPECT_EQ(theirs, other->Properties()->IDefaultValuesProvider());
}

// A cell's handlers see the editor modified while they run, as the host
// reads it; a standalone editor's see it as it is. A raising handler leaves
// the flags as they were.
TEST_F(cxEditControlTest, AnInPlaceEditorIsModifiedWhileItsChangeHandlersRun) {
  for (bool inplace : {true, false}) {
    SCOPED_TRACE(inplace);
    // The editor lives on the stack and ends with each pass, so it is taken off the form at the
    // end of the pass.
    TTestTextEdit edit(Form, inplace);
    edit.SetParent(Form);
    std::vector<std::string> seen;
    // Notes both flags as they stand while the handler runs; reading them after the call would
    // miss a change that is undone on the way out.
    auto flags = [&](const char* AWhat) {
      seen.push_back(std::string(AWhat) + (edit.EditModified() ? " modified" : " clean") +
                     (edit.ModifiedAfterEnter() ? " after enter" : ""));
    };
    Props(&edit)->SetOnChange([&](TObject*) { flags("change"); });
    // Notes the flags before raising, so both events are in the list although the call fails.
    Props(&edit)->SetOnEditValueChanged([&](TObject*) {
      flags("value");
      throw Exception(u"refused");
    });
    EXPECT_THROW(edit.SetEditValue(Variant(u"new")), Exception);
    const std::vector<std::string> expected =
        inplace ? std::vector<std::string>{"change modified after enter", "value modified after enter"}
                : std::vector<std::string>{"change clean", "value clean"};
    EXPECT_EQ(expected, seen);
    EXPECT_FALSE(edit.EditModified());
    EXPECT_FALSE(edit.ModifiedAfterEnter());
    edit.SetParent(nullptr);
  }
}

TEST_F(cxEditControlTest, LockedChangesFireOnceAtTheLastInvokingUnlock) {
  Integer changes = 0;
  Props(Edit)->SetOnChange([&](TObject*) { ++changes; });
  // Two nested locks hold back two changes. The first unlock leaves one level and fires nothing;
  // the second reaches zero and fires a single event for both.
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
  // Caught before an unlock that does not invoke, a change is dropped: a
  // later lock and invoking unlock do not bring it back.
  Edit->LockChangeEvents(true);
  Edit->ProcessChange();
  Edit->LockChangeEvents(false, false);
  Edit->LockChangeEvents(true);
  Edit->LockChangeEvents(false, true);
  EXPECT_EQ(1, changes);
}

TEST_F(cxEditControlTest, InplaceListReusesEditorsOfAKindOnlyWhenFree) {
  TcxInplaceEditList list(Form);
  TTestTextProperties a, b, c;
  Integer changes = 0;
  // Shows that giving properties an editor does not count as a change of their value.
  a.SetOnChange([&](TObject*) { ++changes; });
  TcxCustomEdit* ea = list.GetEdit(&a);
  // The editor of a is of the same kind but still in use, so b gets one of its own.
  TcxCustomEdit* eb = list.GetEdit(&b);
  EXPECT_NE(ea, eb);
  EXPECT_EQ(2, list.Count());
  EXPECT_EQ(0, changes);
  TcxCustomEdit* ec = list.GetEdit(&c);
  EXPECT_EQ(3, list.Count());
  list.RemoveItem(&c);
  (void)ec;
  // Frees the editor of b without removing it from the list, which is why d receives that same
  // editor.
  list.DisconnectProperties(&b);
  TTestTextProperties d;
  EXPECT_EQ(eb, list.GetEdit(&d));
  {
    // These properties are destroyed at the end of the block while the list still holds an editor
    // for them, and the list has to stay usable.
    TTestTextProperties gone;
    list.GetEdit(&gone);
  }
  EXPECT_EQ(3, list.Count());
  EXPECT_NE(nullptr, list.FindEdit(TTestTextProperties::StaticClass()));
}

TEST_F(cxEditControlTest, TheListOfListsGoesWithTheLastList) {
  // No list may be left from an earlier test, or the answers below would be about that one.
  EXPECT_FALSE(cxEdit::InplaceEditListsExist());
  auto first = std::make_unique<TcxInplaceEditList>(Form);
  auto second = std::make_unique<TcxInplaceEditList>(Form);
  // One list is still alive, so the list of lists has to stay; it goes with the second and is made
  // again for a third.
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
  // The editor runs from 100 to 111. Half of 11 is 5, and the odd pixel goes to the left half: 100
  // + 5 + 1 = 106.
  EXPECT_EQ(106, label->AnchorX());
}

// The dialog code is what a host grid or dialog asks before it takes a key
// for itself: a cell editor keeps every key, Tab only when no inner edit
// answers for it, and a standalone editor leaves them to the form.
TEST_F(cxEditControlTest, ACellEditorAsksForEveryKeyAndTabOnlyWithoutAnInnerEdit) {
  struct Case {
    bool Inplace, Inner;
    LRESULT Code;
  };
  for (const Case& c : {Case{true, true, DLGC_WANTALLKEYS | DLGC_WANTARROWS},
                        Case{true, false, DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB}, Case{false, true, 0},
                        Case{false, false, 0}}) {
    // The bare TcxCustomEdit stands for an editor without an inner edit, which is the one that has
    // to ask for Tab itself.
    TcxCustomEdit* edit = c.Inner ? new TTestTextEdit(Form, c.Inplace) : new TcxCustomEdit(Form, c.Inplace);
    edit->SetParent(Form);
    edit->SetBounds(10, 100, 100, 21);
    // The mask leaves only the three bits of interest, so other bits in the dialog code cannot
    // fail a case.
    EXPECT_EQ(c.Code,
              ::SendMessage(edit->Handle(), WM_GETDLGCODE, 0, 0) & (DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB))
        << "in place " << c.Inplace << ", inner edit " << c.Inner;
    delete edit;
  }
}

TEST_F(cxEditControlTest, InPlaceEditorsIgnoreAutoSize) {
  TTestTextEdit inplace(Form, true);
  EXPECT_FALSE(inplace.AutoSize());
  inplace.SetAutoSize(true);
  EXPECT_FALSE(inplace.AutoSize());
}

// ---- input, as a user gives it ----

TEST_F(cxEditControlTest, ACharacterTypedOnAnInactiveCellStartsTheText) {
  TcxInplaceEditList list(Form);
  TTestTextProperties properties;
  auto* edit = static_cast<TTestTextEdit*>(list.GetEdit(&properties));
  edit->SetParent(Form);
  edit->SetBounds(10, 100, 120, 20);
  // The old text is there to show that the typed character comes before it or takes its place.
  edit->SetEditValue(Variant(u"old"));
  TcxCustomEditData* data = nullptr;
  edit->ActivateByKey(u'a', data);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(u'a', edit->Inner()->Text().substr(0, 1)[0]) << testing::PrintToString(edit->Inner()->Text());
  // The editor came from the list, which is destroyed before the form, so it is taken off the form
  // first.
  edit->SetParent(nullptr);
}

TEST_F(cxEditControlTest, EscapeRestoresTheEnteringValueAndIsSwallowed) {
  // Set before typing, so this is the value Escape has to bring back.
  Edit->SetEditValue(Variant(u"start"));
  Type(Edit, u"xy");
  ASSERT_TRUE(Edit->ModifiedAfterEnter());
  Integer keyPresses = 0;
  // Attached after the typing, so only a character from Escape could be counted. None arrives.
  Edit->SetOnKeyPress([&](TObject*, Char&) { ++keyPresses; });
  Key(VK_ESCAPE);
  EXPECT_EQ(u"start", Edit->Inner()->Text());
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
  EXPECT_EQ(0, keyPresses);
}

TEST_F(cxEditControlTest, CtrlEnterClicksOnlyAnEnabledDefaultButton) {
  // Two buttons and no default yet, so the first Ctrl+Enter has nothing to click. The default is
  // then the second one, and the index 1 in the list shows that it is not just the first button
  // that gets clicked.
  TcxEditButton* button = Props(Edit)->Buttons()->Add();
  Props(Edit)->Buttons()->Add();
  std::vector<Integer> clicks;
  Props(Edit)->SetOnButtonClick([&](TObject*, Integer AIndex) { clicks.push_back(AIndex); });
  auto ctrlEnter = [&] {
    Drv->KeyDown(VK_CONTROL);
    Drv->PressKey(VK_RETURN);
    Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  };
  Edit->Inner()->SetFocus();
  ctrlEnter();
  EXPECT_TRUE(clicks.empty());
  Props(Edit)->Buttons()->Items(1)->SetDefault(true);
  ctrlEnter();
  EXPECT_EQ((std::vector<Integer>{1}), clicks);
  Props(Edit)->Buttons()->Items(1)->SetEnabled(false);
  ctrlEnter();
  // The list still holds the one earlier click; the disabled default button added none.
  EXPECT_EQ(1u, clicks.size());
  (void)button;
}

TEST_F(cxEditControlTest, CtrlTabStaysAndArrowsAreReportedAndConsumed) {
  Edit->Inner()->SetFocus();
  Application->ProcessMessages();
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey(VK_TAB);
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  // Ctrl+Tab does not move the focus, while the plain Tab at the end does.
  EXPECT_TRUE(Edit->Focused());
  std::vector<WORD> after;
  Edit->SetOnAfterKeyDown([&](TObject*, WORD& Key, TShiftState) { after.push_back(Key); });
  Key(VK_DOWN);
  // The handler runs after the editor has dealt with the key, and it still gets the arrow's code.
  EXPECT_EQ((std::vector<WORD>{VK_DOWN}), after);
  Key(VK_TAB);
  EXPECT_TRUE(Other->Focused());
}

TEST_F(cxEditControlTest, AButtonClicksOnlyWhenReleasedOverIt) {
  Props(Edit)->Buttons()->Add()->SetKind(bkEllipsis);
  Application->ProcessMessages();
  // Calculates the view now, because the button's place is read from it next.
  Edit->ShortRefreshContainer(false);
  Integer clicks = 0;
  Props(Edit)->SetOnButtonClick([&](TObject*, Integer) { ++clicks; });
  // Taken as a copy, since the view may be calculated again while the mouse moves.
  const TRect b = Edit->ViewInfo()->ButtonsInfo.at(0)->Bounds;
  const TPoint inside = Edit->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  // Near the top left corner, which is over the text and away from the button.
  const TPoint outside = Edit->ClientToScreen(TPoint{5, 5});
  Drv->MoveMouse(inside.X, inside.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(ebsPressed, Edit->ViewInfo()->ButtonsInfo.at(0)->Data.State);
  // The mouse button stays down. The look follows the pointer, normal outside and pressed inside,
  // while the place of the release decides about the click.
  Drv->MoveMouse(outside.X, outside.Y);
  Application->ProcessMessages();
  EXPECT_EQ(ebsNormal, Edit->ViewInfo()->ButtonsInfo.at(0)->Data.State);
  Drv->MoveMouse(inside.X, inside.Y);
  Application->ProcessMessages();
  EXPECT_EQ(ebsPressed, Edit->ViewInfo()->ButtonsInfo.at(0)->Data.State);
  Drv->MoveMouse(outside.X, outside.Y);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(0, clicks);
  Drv->Click(inside.X, inside.Y);
  Application->ProcessMessages();
  EXPECT_EQ(1, clicks);
}

// A single calculation draws and measures the border of the style its new
// state selects, not of the style the editor showed before.
TEST_F(cxEditControlTest, OneCalculationTakesTheBorderOfTheStyleItsNewStateSelects) {
  Edit->Style()->LookAndFeel()->SetNativeStyle(false);
  Edit->Style()->SetBorderStyle(cbsSingle);
  Edit->Style()->SetTransparentBorder(false);
  Edit->Style()->SetHotTrack(true);
  Edit->StyleHot()->SetBorderStyle(cbsThick);
  // Takes the pointer off the editor, so that the first view is calculated in its normal state
  // with the single border.
  Drv->MoveMouse(0, 0);
  Application->ProcessMessages();
  Edit->ShortRefreshContainer(false);
  struct Step {
    TPoint At;
    TcxEditBorderStyle Style;
    Integer Width;
  } steps[] = {{{20, 10}, ebsThick, 2}, {{200, 10}, ebsSingle, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Width);
    std::unique_ptr<TcxCustomEditViewData> data(Edit->CreateEditViewData());
    // One calculation writes into the live view info, which still holds the border of the step
    // before. Taking the extent from that old border would give 1 where 2 is due.
    data->Calculate(cxGraphics::GetSharedScreenCanvas(), TRect{0, 0, Edit->Width(), Edit->Height()}, true,
                    Edit->ViewInfo(), {}, cxmbNone, s.At);
    EXPECT_EQ(s.Style, Edit->ViewInfo()->EditBorderStyle);
    EXPECT_EQ(static_cast<TcxContainerBorderStyle>(s.Style), Edit->ViewInfo()->BorderStyle);
    EXPECT_EQ((TRect{s.Width, s.Width, s.Width, s.Width}), Edit->ViewInfo()->BorderExtent);
  }
}

TEST_F(cxEditControlTest, PasteIntoAReadOnlyEditorDoesNothing) {
  Edit->SetEditValue(Variant(u"keep"));
  Props(Edit)->SetReadOnly(true);
  Integer pastes = 0;
  struct TCounting : TTestTextEdit {
    using TTestTextEdit::TTestTextEdit;
  };
  // The message goes to the editor's own window and not to the inner control.
  SendMessageW(Edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(u"keep", Edit->Inner()->Text());
  (void)pastes;
}

// Only printable characters are checked against the field: control
// characters such as Ctrl+Backspace's DEL and the C1 controls pass on.
TEST_F(cxEditControlTest, TheFieldRefusesOnlyPrintableCharacters) {
  auto* edit = new TDigitsEdit(Form);
  edit->SetAutoSize(false);
  edit->SetParent(Form);
  edit->SetBounds(10, 100, 150, 21);
  std::u16string reached;
  // The inner control's handler hears only the characters that the check against the field let
  // through.
  edit->Inner()->SetOnKeyPress([&](TObject*, Char& Key) { reached += Key; });
  // The literal is split because a hex escape takes in every hex digit that follows, and the 9
  // would become part of it. Of the characters typed, only the letter and the percent sign are
  // dropped.
  Type(edit,
       u"5a\x7f\x85"
       u"9%");
  EXPECT_EQ(
      u"5\x7f\x85"
      u"9",
      reached);
}

// An in-place editor checks characters against the field of the cell,
// whose provider comes with the host's properties.
TEST_F(cxEditControlTest, AnInPlaceEditorRefusesWhatTheCellsFieldRefuses) {
  TcxInplaceEditList list(Form);
  // Declared before the properties that point to it, so it outlives them.
  TDigitsProvider digits;
  TTestTextProperties properties;
  properties.SetIDefaultValuesProvider(&digits);
  auto* edit = static_cast<TTestTextEdit*>(list.GetEdit(&properties));
  edit->SetParent(Form);
  edit->SetBounds(10, 100, 120, 20);
  TcxCustomEditData* data = nullptr;
  edit->ActivateByKey(u'a', data);
  // The letter used for activation is refused like the typed b, so only 7 and 8 are left.
  Drv->TypeText(u"7b8");
  Application->ProcessMessages();
  EXPECT_EQ(u"78", edit->Inner()->Text());
  edit->SetParent(nullptr);
}

// Entering makes an inner control writable again when the binding can
// modify and the properties allow it.
TEST_F(cxEditControlTest, EnteringMakesTheInnerControlWritableUnlessTheEditorIsReadOnly) {
  for (const bool readOnly : {false, true}) {
    // Leaves the editor first, so that the click below really enters it in both passes.
    Other->SetFocus();
    Application->ProcessMessages();
    Props(Edit)->SetReadOnly(readOnly);
    // Set on the inner control behind the editor's back: entering has to lift it when the settings
    // allow editing, and has to leave it when they do not.
    Edit->Inner()->SetReadOnly(true);
    const TPoint p = Edit->ClientToScreen(TPoint{20, 10});
    Drv->Click(p.X, p.Y);
    Application->ProcessMessages();
    ASSERT_TRUE(Edit->Focused());
    EXPECT_EQ(readOnly, Edit->Inner()->ReadOnly()) << readOnly;
  }
}

// Text typed before the editor turned read-only is dropped: leaving
// neither validates it nor makes it the value.
TEST_F(cxEditControlTest, TextTypedBeforeTheEditorTurnsReadOnlyIsNotKept) {
  Edit->SetEditValue(Variant(u"start"));
  Integer validations = 0;
  Props(Edit)->SetOnValidate([&](TObject*, Variant&, String&, bool&) { ++validations; });
  Type(Edit, u"xy");
  ASSERT_TRUE(Edit->ModifiedAfterEnter());
  Props(Edit)->SetReadOnly(true);
  // The mark goes as soon as the setting changes, before the editor is left, and that is why
  // leaving has nothing to validate.
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
  EXPECT_TRUE(Edit->Inner()->ReadOnly());
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(0, validations);
  EXPECT_EQ(u"start", VarToStr(Edit->EditValue()));
}

// While a cell's editor is shown, moving through the form's tab order
// goes past the cell instead of back into it.
TEST_F(cxEditControlTest, AShownCellEditorTakesItsCellOutOfTheTabOrder) {
  auto* cell = new TTestCell(Form);
  cell->SetParent(Form);
  cell->SetBounds(10, 100, 200, 60);
  auto* edit = new TTestTextEdit(Form, true);
  edit->SetParent(cell);
  edit->SetBounds(0, 0, 120, 20);
  // Tells whether the cell is in the tab order, and checks on each call that the editor itself is
  // listed, also while it is hidden.
  auto cellInOrder = [&] {
    std::vector<TWinControl*> order;
    Form->GetTabOrderList(order);
    EXPECT_NE(std::find(order.begin(), order.end(), edit), order.end());
    return std::find(order.begin(), order.end(), cell) != order.end();
  };
  EXPECT_FALSE(cellInOrder());
  edit->Hide();
  EXPECT_TRUE(cellInOrder());
}

// A skin's own editor colours, which a standalone editor takes unless
// its style sets colours of its own.
class TEditorColoursSkin : public TcxStandardLookAndFeelPainter {
 public:
  // Two different colours, so that a mix-up of background and text would show.
  static constexpr TColor Back = 0x00336699, Text = 0x00224466;
  TColor DefaultEditorBackgroundColorEx(TcxEditStateColorKind) override { return Back; }
  TColor DefaultEditorTextColorEx(TcxEditStateColorKind) override { return Text; }
  // The same name registers, selects and unregisters the skin, so the three have to agree.
  String LookAndFeelName() override { return u"EditorColoursSkin"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
};

TEST_F(cxEditControlTest, AStandaloneSkinnedEditorTakesTheSkinsEditorColours) {
  cxLookAndFeelPainters::PaintersManager()->Register(new TEditorColoursSkin);
  // Painters are registered for all editors, so the guard removes this one when the test ends.
  auto unregister = ScopeExit([] { cxLookAndFeelPainters::PaintersManager()->Unregister(u"EditorColoursSkin"); });
  TTestTextEdit inplace(Form, true);
  inplace.SetParent(Form);
  inplace.SetBounds(10, 100, 150, 21);
  for (TTestTextEdit* edit : {Edit, &inplace}) {
    const bool standalone = edit == Edit;
    edit->Style()->LookAndFeel()->SetNativeStyle(false);
    edit->Style()->LookAndFeel()->SetSkinName(u"EditorColoursSkin");
    ASSERT_NE(nullptr, edit->Style()->LookAndFeel()->SkinPainter());
    edit->ShortRefreshContainer(false);
    // One comparison serves both passes: the standalone editor must have the skin's colour and the
    // cell editor must not.
    EXPECT_EQ(standalone, edit->ViewInfo()->BackgroundColor() == TEditorColoursSkin::Back) << standalone;
    EXPECT_EQ(standalone, edit->ViewInfo()->TextColor == TEditorColoursSkin::Text) << standalone;
    edit->Style()->LookAndFeel()->SetSkinName(u"");
  }
  inplace.SetParent(nullptr);
}

// A kind that shows its parent's colour, as a label does; its parent colour
// switched off here, so that only the kind's answer keeps the skin's fill away.
struct TParentColouredEdit : TTestTextEdit {
  using TTestTextEdit::TTestTextEdit;
  bool DefaultParentColor() override { return true; }
};

TEST_F(cxEditControlTest, AKindShowingItsParentsColourKeepsTheStylesColourUnderASkin) {
  cxLookAndFeelPainters::PaintersManager()->Register(new TEditorColoursSkin);
  auto unregister = ScopeExit([] { cxLookAndFeelPainters::PaintersManager()->Unregister(u"EditorColoursSkin"); });
  TParentColouredEdit edit(Form);
  edit.SetParent(Form);
  edit.SetBounds(10, 100, 150, 21);
  edit.SetParentColor(false);
  edit.Style()->LookAndFeel()->SetNativeStyle(false);
  edit.Style()->LookAndFeel()->SetSkinName(u"EditorColoursSkin");
  edit.ShortRefreshContainer(false);
  EXPECT_EQ(edit.Style()->Color(), edit.ViewInfo()->BackgroundColor());
  EXPECT_NE(TEditorColoursSkin::Back, edit.ViewInfo()->BackgroundColor());
  // Only the background stays with the style; the text still takes the skin's colour.
  EXPECT_EQ(TEditorColoursSkin::Text, edit.ViewInfo()->TextColor);
  edit.SetParent(nullptr);
}

TEST_F(cxEditControlTest, HintsFollowTheButtonUnderTheCursorAndAcceleratorsClick) {
  TcxEditButton* go = Props(Edit)->Buttons()->Add();
  go->SetKind(bkText);
  go->SetCaption(u"&Go");
  go->SetHint(u"Go &there");
  Props(Edit)->Buttons()->Add()->SetHint(u"Open");
  Edit->ShortRefreshContainer(false);
  TcxCustomEditViewInfo* vi = Edit->ViewInfo();
  for (Integer i = 0; i < 2; ++i) {
    const TRect b = vi->ButtonsInfo.at(i)->Bounds;
    // The handler fills this structure in place through the pointer in the message. The cursor is
    // put one pixel inside the button, so the rectangle that comes back has to be that button's.
    THintInfo info;
    info.CursorPos = TPoint{b.Left + 1, b.Top + 1};
    SendMessageW(Edit->Handle(), CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(b, info.CursorRect);
    // The accelerator mark is dropped from the hint as well: "Go &there" is shown as "Go there".
    EXPECT_EQ(i == 0 ? String(u"Go there") : String(u"Open"), info.HintStr);
  }
  std::vector<Integer> clicks;
  Props(Edit)->SetOnButtonClick([&](TObject*, Integer AIndex) { clicks.push_back(AIndex); });
  // An answer of 1 says the character was taken. The lower-case g matches the capital in "&Go"; x
  // matches no caption and gives 0 without a click.
  EXPECT_EQ(1, SendMessageW(Edit->Handle(), CM_DIALOGCHAR, u'g', 0));
  EXPECT_EQ((std::vector<Integer>{0}), clicks);
  EXPECT_EQ(0, SendMessageW(Edit->Handle(), CM_DIALOGCHAR, u'x', 0));
}

// The refused exit raises out of the focus change, where the application
// reports it in a message box; the editor keeps the focus.
TEST_F(cxEditControlTest, AFailingExitRefocusesTheEditorAndReportsTheError) {
  Props(Edit)->SetOnValidate([](TObject*, Variant&, String&, bool& Error) { Error = true; });
  Type(Edit, u"bad");
  // The answer has to be waiting beforehand, because the message box opens while the focus change
  // is still being handled.
  qvShell::SetDialogAnswers({qvShell::Answer(IDOK)});
  Other->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(u"Invalid input value. Use escape key to abandon changes.", qvShell::Requests()[0].Text);
  qvShell::ClearDialogScript();
  EXPECT_TRUE(Edit->Focused());
  EXPECT_FALSE(Other->Focused());
}

TEST_F(cxEditControlTest, AnEditorKeepsTheFocusInItsFormWhileAnotherFormIsActive) {
  TTestTextEdit* second = NewEdit(10, 100);
  Type(Edit, u"x");
  EXPECT_TRUE(Edit->HasFocusInForm());
  EXPECT_FALSE(second->HasFocusInForm());
  auto* dialog = new TForm(nullptr);
  dialog->SetBounds(200, 200, 160, 100);
  dialog->Show();
  Application->ProcessMessages();
  // The checks after this rest on the other form really being the active one.
  ASSERT_EQ(Screen->ActiveForm(), dialog);
  EXPECT_FALSE(Edit->Focused());
  EXPECT_TRUE(Edit->HasFocusInForm()) << "its inner control is its form's active control";
  EXPECT_FALSE(second->HasFocusInForm());
  // Changes the active control of a form that is not active, so the answer moves from one editor
  // to the other without either having the focus.
  Form->SetActiveControl(second);
  Application->ProcessMessages();
  EXPECT_FALSE(Edit->HasFocusInForm());
  EXPECT_TRUE(second->HasFocusInForm()) << "the editor itself is its form's active control";
  delete dialog;
  Application->ProcessMessages();
  // With a control that is neither editor active, both have to answer no.
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(Edit->HasFocusInForm());
  EXPECT_FALSE(second->HasFocusInForm());
}

TEST_F(cxEditControlTest, APostExceptionStaysInPlaceAndIsRaisedStandalone) {
  TTestTextEdit inplace(Form, true);
  inplace.SetParent(Form);
  inplace.SetBounds(10, 120, 100, 20);
  inplace.SetOnPostEditValue([](TObject*) { throw Exception(u"post failed"); });
  inplace.Inner()->SetFocus();
  Application->ProcessMessages();
  // Marks the value by hand so that there is something to post.
  inplace.SetModifiedAfterEnter(true);
  EXPECT_NO_THROW(inplace.PostEditValue());
  inplace.SetParent(nullptr);
  // Alone, the editor takes the focus back with its text selected, and the
  // failure goes on to the caller.
  auto* refusing = new TStoringEdit(Form);
  // The first switch makes the untyped value count as changed, so that it reaches the store; the
  // second makes the store refuse it.
  refusing->Binding()->AlwaysModified = refusing->Binding()->Refuse = true;
  refusing->SetAutoSize(false);
  refusing->SetParent(Form);
  refusing->SetBounds(10, 150, 150, 21);
  refusing->SetEditValue(Variant(u"kept"));
  // Puts the focus elsewhere, so that its return to the editor can be seen.
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_THROW(refusing->PostEditValue(), Exception);
  Application->ProcessMessages();
  EXPECT_TRUE(refusing->Focused());
  // The mark for a posting in progress must go even when the posting raises.
  EXPECT_FALSE(refusing->IsPosting());
  // All of "kept" is selected, which is 4 characters.
  EXPECT_EQ(4, refusing->Inner()->SelLength());
}

// An unmodified value is posted only from the focused editor, which
// enters editing for it and leaves it again.
TEST_F(cxEditControlTest, AFocusedEditorPostsItsValueEvenUnmodified) {
  auto* edit = new TStoringEdit(Form);
  edit->SetAutoSize(false);
  edit->SetParent(Form);
  edit->SetBounds(10, 150, 150, 21);
  edit->SetEditValue(Variant(u"shown"));
  // Neither changed nor focused, the editor sends nothing to the store. The same call after it
  // takes the focus stores the value once.
  edit->PostEditValue();
  EXPECT_TRUE(edit->Binding()->Stored.empty());
  edit->Inner()->SetFocus();
  Application->ProcessMessages();
  edit->PostEditValue();
  EXPECT_EQ(std::vector<String>{u"shown"}, edit->Binding()->Stored);
  EXPECT_FALSE(edit->ModifiedAfterEnter());
}

TEST_F(cxEditControlTest, AnchorsAreStreamedAndScaledWithTheForm) {
  struct TAnchored : TTestTextEdit {
    using TTestTextEdit::TTestTextEdit;
    bool IsAnchoredHorizontally() override { return true; }
  };
  // The local kind declares no class information of its own, so its base class is the one
  // registered.
  RegisterClasses({TTestTextEdit::StaticClass()});
  auto* anchored = new TAnchored(Form);
  anchored->SetAutoSize(false);
  anchored->SetParent(Form);
  anchored->SetName(u"Anchored");
  anchored->SetBounds(100, 10, 40, 20);
  TMemoryStream stream;
  WriteComponentToStream(&stream, anchored);
  stream.SetPosition(0);
  TMemoryStream text;
  // The text form lets the property be found by a plain search.
  ObjectBinaryToText(&stream, &text);
  const std::string written(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  // The anchor is the right edge, 100 + 40 = 140.
  EXPECT_NE(std::string::npos, written.find("AnchorX = 140")) << written;
  UnRegisterClass(TTestTextEdit::StaticClass());
}

TEST_F(cxEditControlTest, AnAutoWidthEditorKeepsItsAnchorWhileItGrows) {
  struct TAnchored : TTestTextEdit {
    using TTestTextEdit::TTestTextEdit;
    bool IsAnchoredHorizontally() override { return true; }
  };
  for (TAlignment horz : {taCenter, taRightJustify}) {
    SCOPED_TRACE(int(horz));
    auto* anchored = new TAnchored(Form);
    anchored->SetAutoSize(false);
    anchored->SetParent(Form);
    anchored->Properties()->Alignment()->SetHorz(horz);
    anchored->Properties()->SetButtonsViewStyle(bvsButtonsAutoWidth);
    anchored->SetBounds(100, 140, 11, 20);
    anchored->CalculateAnchor();
    const Integer anchor = anchored->AnchorX();
    // The editor runs from 100 to 111, so the right anchor is 111 and the centre, with the odd
    // pixel to the left, is 106.
    EXPECT_EQ(horz == taCenter ? 106 : 111, anchor);
    // A button of 30 does not fit into a width of 11, so the editor has to grow once auto-sizing
    // is on.
    anchored->Properties()->Buttons()->Add()->SetWidth(30);
    anchored->SetAutoSize(true);
    Application->ProcessMessages();
    const Integer width = anchored->Width();
    EXPECT_GT(width, 11);
    // At a width of 31, for example, the centred editor would start at 106 - (15 + 1) = 90 and the
    // right-anchored one at 111 - 31 = 80. In both cases the anchor stays and the left edge moves.
    if (horz == taCenter)
      EXPECT_EQ(anchor - (width / 2 + width % 2), anchored->Left());
    else
      EXPECT_EQ(anchor, anchored->Left() + width);
    delete anchored;
  }
}

// A wrapped auto-size is one that is active: an editor whose kind wraps but
// does not size itself, or sits in a cell, is not wrapped-auto-sized.
TEST_F(cxEditControlTest, AWrappedAutoSizeIsAnActiveOne) {
  struct TWrapping : TTestTextEdit {
    using TTestTextEdit::TTestTextEdit;
    bool Wrapped = false;
    bool IsAutoSizeWrapped() override { return Wrapped; }
    using TcxCustomEdit::IsWrappedAutoSize;
  };
  struct TCase {
    bool AutoSize, Wrapped, Expected;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const TCase& c : cases) {
    // The loop variable refers into the array, so the pointer difference is the index of the case.
    SCOPED_TRACE(std::to_string(&c - cases));
    auto* edit = new TWrapping(Form);
    edit->SetParent(Form);
    edit->Wrapped = c.Wrapped;
    edit->SetAutoSize(c.AutoSize);
    EXPECT_EQ(c.Expected, edit->IsWrappedAutoSize());
    delete edit;
  }
}

// A child aligned in the editor follows its client area when only the
// border changes, with no change of the editor's size.
TEST_F(cxEditControlTest, AlignedChildrenFollowTheClientAreaOfANewBorder) {
  Edit->Style()->LookAndFeel()->SetNativeStyle(false);
  // With a transparent border switched off, the chosen border decides how much room is left
  // inside.
  Edit->Style()->SetTransparentBorder(false);
  auto* strip = new TPanel(Form);
  strip->SetParent(Edit);
  strip->SetHeight(5);
  strip->SetAlign(alTop);
  // Each border differs from the one before, so the client area changes in each pass while the
  // bounds of the editor do not.
  for (TcxContainerBorderStyle border : {cbsThick, cbsNone, cbsSingle}) {
    SCOPED_TRACE(int(border));
    Edit->Style()->SetBorderStyle(border);
    Application->ProcessMessages();
    const TRect client = Edit->ViewInfo()->ClientRect;
    EXPECT_EQ(client, Edit->Inner()->BoundsRect());
    // The strip keeps its height of 5 and follows the new client area at its left, top and right.
    EXPECT_EQ((TRect{client.Left, client.Top, client.Right, client.Top + 5}), strip->BoundsRect());
  }
  EXPECT_EQ(150, Edit->Width());
}

// Reading the height makes the window first, so that an auto-sized
// height is current; an editor hosted in a foreign window gets one too.
TEST_F(cxEditControlTest, ReadingTheHeightMakesTheWindowWhereOneCanLive) {
  auto* orphan = new TTestTextEdit(Form);
  // Without a parent there is nowhere to make a window, so the call has to do without one.
  orphan->EditHeight();
  EXPECT_FALSE(orphan->HandleAllocated());
  auto* hosted = new TTestTextEdit(Form);
  // Hidden, so that setting the parent window does not make the editor's window early; the
  // assertion below confirms that EditHeight is the one to make it.
  hosted->SetVisible(false);
  hosted->SetParentWindow(Form->Handle());
  ASSERT_FALSE(hosted->HandleAllocated());
  hosted->EditHeight();
  EXPECT_TRUE(hosted->HandleAllocated());
  EXPECT_TRUE(Edit->HandleAllocated());
}

TEST_F(cxEditControlTest, HeightIsNotStreamedWhileAutoSizeIsOn) {
  RegisterClasses({TTestTextEdit::StaticClass()});
  auto textOf = [&](TTestTextEdit* AEdit) {
    TMemoryStream stream;
    WriteComponentToStream(&stream, AEdit);
    // Writing leaves the position at the end, so it goes back to the start for the conversion.
    stream.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&stream, &text);
    return std::string(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  };
  Edit->SetName(u"Edit1");
  // The editor's own lines are indented by two spaces.
  EXPECT_NE(std::string::npos, textOf(Edit).find("\n  Height = 21")) << textOf(Edit);
  Edit->SetAutoSize(true);
  EXPECT_EQ(std::string::npos, textOf(Edit).find("\n  Height")) << textOf(Edit);
  EXPECT_NE(std::string::npos, textOf(Edit).find("\n  Width = 150")) << textOf(Edit);
  UnRegisterClass(TTestTextEdit::StaticClass());
}

TEST_F(cxEditControlTest, AnAnchorReadFromAStreamScalesWithTheForm) {
  RegisterClasses({TAnchoredTestEdit::StaticClass()});
  auto* written = new TAnchoredTestEdit(Form);
  written->SetAutoSize(false);
  written->SetParent(Form);
  written->SetName(u"Anchored");
  written->SetBounds(100, 10, 40, 20);
  TMemoryStream stream;
  WriteComponentToStream(&stream, written);
  // Deleted before its copy is read, since both would have the same name under the same owner.
  delete written;
  stream.SetPosition(0);
  auto* read = new TAnchoredTestEdit(Form);
  read->SetAutoSize(false);
  ReadComponentFromStream(&stream, read);
  EXPECT_EQ(140, read->AnchorX());
  // Scales by 3 to 2: 140 * 3 / 2 = 210.
  read->ChangeScale(3, 2, false);
  EXPECT_EQ(210, read->AnchorX());
  read->ChangeScale(1, 1, false);  // nothing awaits scaling any more
  EXPECT_EQ(210, read->AnchorX());
  UnRegisterClass(TAnchoredTestEdit::StaticClass());
}

// Closing a dialog with OK validates the focused editor; Cancel does not.
TEST_F(cxEditControlTest, ClosingAModalDialogWithOkValidatesTheFocusedEditor) {
  for (TModalResult result : {mrOk, mrCancel}) {
    SCOPED_TRACE(int(result));
    auto* dialog = new TForm(nullptr);
    dialog->SetBounds(60, 60, 240, 120);
    auto* edit = new TTestTextEdit(dialog);
    edit->SetAutoSize(false);
    edit->SetParent(dialog);
    edit->SetBounds(10, 10, 150, 21);
    Integer validations = 0;
    static_cast<TTestTextProperties*>(edit->Properties())->SetOnValidate([&](TObject*, Variant&, String&, bool&) {
      ++validations;
    });
    Integer step = 0;
    // ShowModal does not return while the dialog is open, so the input is fed in from the idle
    // handler, one step per call. The first step types, the second sets the modal result, and
    // later calls have nothing left to do.
    Drv->SetIdleHandler([&] {
      switch (step++) {
        case 0:
          edit->Inner()->SetFocus();
          Drv->TypeText(u"typed");
          return true;
        case 1:
          dialog->SetModalResult(result);
          // The empty message wakes the dialog's loop, so that it looks at the modal result.
          PostMessageW(dialog->Handle(), WM_NULL, 0, 0);
          return true;
        default: return false;
      }
    });
    dialog->ShowModal();
    // The handler refers to locals of this pass, so it is taken away before they go.
    Drv->SetIdleHandler(nullptr);
    EXPECT_EQ(result == mrOk ? 1 : 0, validations);
    delete dialog;
  }
}

TEST_F(cxEditControlTest, ASecondClickSoonAfterActivationDoubleClicks) {
  TcxInplaceEditList list(Form);
  TTestTextProperties properties;
  auto* edit = static_cast<TTestTextEdit*>(list.GetEdit(&properties));
  edit->SetParent(Form);
  edit->SetBounds(10, 100, 120, 20);
  Integer doubleClicks = 0;
  edit->SetOnDblClick([&](TObject*) { ++doubleClicks; });
  TcxCustomEditData* data = nullptr;
  // The form's point 20,105 is the editor's point 10,5, the same spot the next click hits.
  // Activation counts as the first click, so the one that follows completes a double click.
  edit->ActivateByMouse({}, 20, 105, data);
  Application->ProcessMessages();
  const TPoint p = edit->ClientToScreen(TPoint{10, 5});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(1, doubleClicks);
  // Once the double-click time has passed, a click is a click.
  qvClock::Drive(true);
  edit->ActivateByMouse({}, 20, 105, data);
  // Goes 50 milliseconds past the limit. The factor of 1000 turns milliseconds into the clock's
  // smaller unit: a limit of 500 advances it by 550000.
  qvClock::Advance(Int64(GetDoubleClickTime() + 50) * 1000);
  Application->ProcessMessages();
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  qvClock::Drive(false);
  EXPECT_EQ(1, doubleClicks);
  edit->SetParent(nullptr);
}

TEST_F(cxEditControlTest, AKeyTypedOnACellPassesTheInnerWindowProcedureOnlyWhileActivating) {
  auto* edit = new TRecordingTextEdit(Form, true);
  // Hidden at first, so that being visible later shows that the key activated it.
  edit->SetVisible(false);
  edit->SetParent(Form);
  edit->SetBounds(10, 100, 120, 20);
  edit->SetEditValue(Variant(u"old"));
  auto* cell = new TTestCell(Form);
  cell->SetParent(Form);
  cell->SetBounds(140, 100, 60, 20);
  cell->Editor = edit;
  // The cell has the focus and not the editor, so the typed character reaches the cell's KeyPress
  // first.
  cell->SetFocus();
  Application->ProcessMessages();
  Drv->TypeText(u"a");
  Application->ProcessMessages();
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Inner()->Focused());
  EXPECT_EQ(u"a", edit->Inner()->Text());
  EXPECT_TRUE(edit->SawChar(u'a'));
  // Typing on goes straight to the inner control.
  const size_t seen = edit->Seen.size();
  Drv->TypeText(u"b");
  Application->ProcessMessages();
  EXPECT_EQ(u"ab", edit->Inner()->Text());
  // The count has not moved although the text grew, so the editor's procedure no longer stands
  // before the inner control.
  EXPECT_EQ(seen, edit->Seen.size());

  // A step that raises still leaves the inner control's procedure its own.
  edit->SetVisible(false);
  cell->SetFocus();
  Application->ProcessMessages();
  edit->Seen.clear();
  edit->RefuseSelect = true;
  // Called directly and not by typing, so that the exception comes straight to the check.
  EXPECT_THROW(edit->ActivateByKey(u'c', cell->Data), Exception);
  edit->RefuseSelect = false;
  // Messages were seen before the failure, so the procedure was in place when the step raised. The
  // check after typing d then shows it was taken out all the same.
  EXPECT_FALSE(edit->Seen.empty());
  edit->Seen.clear();
  Drv->TypeText(u"d");
  Application->ProcessMessages();
  EXPECT_TRUE(edit->Seen.empty());
  EXPECT_EQ(u'd', edit->Inner()->Text().back());
}

TEST_F(cxEditControlTest, AReplicatedCopyOfAStoreBoundEditorPaintsTheStoredValue) {
  auto* edit = new TStoreEdit(Form);
  edit->SetAutoSize(false);
  edit->SetParent(Form);
  edit->SetBounds(10, 90, 140, 21);
  edit->SetEditValue(Variant(u"Rome"));
  edit->Binding()->Stored = Variant(u"Rome");
  auto* host = new TReplicatingHost(Form, edit);
  host->SetParent(Form);
  // Four rows of 26 and 8 for the margins give a height of 112.
  host->SetBounds(165, 5, 150, 4 * TReplicatingHost::RowHeight + 8);
  struct Case {
    const char* What;
    TReplicatingHost::TRecord Record;
    bool PaintsStored;
  } cases[] = {
      {"another record's value", {Variant(u"Paris"), false, true}, true},
      {"the editor's own value", {Variant(u"Rome"), false, true}, false},
      {"modified after entering", {Variant(u"Oslo"), true, true}, false},
      {"a value that is not stored", {Variant(u"Lima"), false, false}, false},
  };
  for (const Case& c : cases) host->Records.push_back(c.Record);
  host->Invalidate();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "cxedit-replicated-copies.png"));

  const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(nullptr, surface);
  // Dark text pixels in a copy's content, which is blank unless drawn there.
  auto darkPixels = [&](Integer ARow) {
    const TPoint origin = host->ClientToScreen(TPoint{4, 4 + ARow * TReplicatingHost::RowHeight});
    Integer count = 0;
    for (Integer y = 3; y < 18; ++y)
      for (Integer x = 3; x < 130; ++x) {
        // Screen positions become positions in the window's pixel array by taking off the corner
        // of the window.
        const Integer sx = origin.X + x - surface->Rect.Left, sy = origin.Y + y - surface->Rect.Top;
        const uint32_t p = surface->Pixels[size_t(sy) * size_t(surface->Rect.Width()) + size_t(sx)];
        // A pixel is dark when red, green and blue are each below 0x60.
        if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++count;
      }
    return count;
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].What);
    if (cases[i].PaintsStored)
      EXPECT_GT(darkPixels(Integer(i)), 20);
    else
      EXPECT_EQ(0, darkPixels(Integer(i)));
  }
  // The live editor is untouched by its copies.
  EXPECT_EQ(u"Rome", edit->Inner()->Text());
  EXPECT_FALSE(edit->ControlState().Contains(csPaintCopy));
}

TEST_F(cxEditControlTest, TheEditorAndItsChildrenAreReplicatable) {
  EXPECT_TRUE(Edit->ControlStyle().Contains(csReplicatable));
  EXPECT_TRUE(Edit->Inner()->ControlStyle().Contains(csReplicatable));
}

TEST_F(cxEditControlTest, OwnReadOnlyPropertiesGiveTheReadOnlyColoursWhileEnabled) {
  EXPECT_EQ(Edit->GetEditStateColorKind(), esckInactive);
  Props(Edit)->SetReadOnly(true);
  EXPECT_EQ(Edit->GetEditStateColorKind(), esckReadOnly);
  Edit->SetEnabled(false);
  // The settings are still read-only here, so being disabled comes before being read-only.
  EXPECT_EQ(Edit->GetEditStateColorKind(), esckDisabled);
}

TEST_F(cxEditControlTest, ValidateHandlersOfTheEditorAndItsItemAreSeenAndFiredOwnFirst) {
  TcxEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TTestTextItem::StaticClass());
  Edit->SetRepositoryItem(item);
  std::vector<std::string> log;
  const TcxEditValidateEvent own = [&](TObject*, Variant&, String&, bool&) { log.push_back("own"); };
  const TcxEditValidateEvent fromItem = [&](TObject*, Variant&, String&, bool&) { log.push_back("item"); };
  struct Case {
    bool Own, Item, Has;
    std::vector<std::string> Fired;
  } cases[] = {
      {false, false, false, {}},
      {true, false, true, {"own"}},
      {false, true, true, {"item"}},
      {true, true, true, {"own", "item"}},
  };
  for (const Case& c : cases) {
    Props(Edit)->SetOnValidate(c.Own ? own : TcxEditValidateEvent());
    item->Properties()->SetOnValidate(c.Item ? fromItem : TcxEditValidateEvent());
    EXPECT_EQ(c.Has, Edit->HasOnValidateHandlers()) << c.Own << c.Item;
    log.clear();
    Variant value(u"x");
    String text;
    bool error = false;
    // Called on the item's settings with the editor as an argument, and the editor's own handler
    // still fires first when there is one.
    item->Properties()->ValidateDisplayValue(value, text, error, Edit);
    EXPECT_EQ(c.Fired, log) << c.Own << c.Item;
  }
  // Detaches the item before the repository goes out of scope.
  Edit->SetRepositoryItem(nullptr);
}

TEST_F(cxEditControlTest, NamingTheEditorRefreshesAnUnconnectedBinding) {
  auto* edit = new TStoreEdit(Form);
  // Taken as a starting point, because building the editor may already have caused updates. Naming
  // it must add exactly one.
  const Integer before = edit->Binding()->NotConnectedUpdates;
  edit->SetName(u"Named");
  EXPECT_EQ(before + 1, edit->Binding()->NotConnectedUpdates);
}

}  // namespace
