/*
 * Drives the lookup edit over a small in-memory list of cities whose keys are the record indexes
 * themselves. The properties class owns the list's controller and turns a key into text; the edit
 * class is tied to those properties, so a test reaches the list through the edit. Some tests work
 * from outside, with typed text, keys and loss of focus, others call the lookup data directly to
 * locate, step, open and close. Both ways act on the same controller, so rows filtered or selected
 * by the lookup data can be checked on the list itself. An edit has to be placed on the started
 * form before it gets focus or input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Variants.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/ui/data/DataControllerTestUtil.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "ui/controls/cxLookupEdit.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataStorage.h"

namespace {

// A list source of cities in an unbound controller: city, country, code.
class TCityLookupProperties : public TcxCustomLookupEditProperties {
  QV_CLASS(TCityLookupProperties, TcxCustomLookupEditProperties)
 public:
  explicit TCityLookupProperties(TPersistent* AOwner = nullptr)
      : TcxCustomLookupEditProperties(AOwner), FCities(new TcxDataController(nullptr)) {
    // The three string items must exist before the rows are added, since each row fills items 0, 1
    // and 2.
    SetUpItems(*FCities, {TcxStringValueType::Class(), TcxStringValueType::Class(), TcxStringValueType::Class()});
    // The order of the rows fixes the keys the tests spell out: Amsterdam is 0, Berlin 1, Bern 2,
    // Brussels 3 and Paris 4. A row inserted in between shifts the later keys and breaks those
    // numbers.
    AddRows(*FCities, {{Variant(u"Amsterdam"), Variant(u"NL"), Variant(u"AMS")},
                       {Variant(u"Berlin"), Variant(u"DE"), Variant(u"BER")},
                       {Variant(u"Bern"), Variant(u"CH"), Variant(u"BRN")},
                       {Variant(u"Brussels"), Variant(u"BE"), Variant(u"BRU")},
                       {Variant(u"Paris"), Variant(u"FR"), Variant(u"PAR")}});
  }
  // Lends the controller out; the properties keep owning it.
  TcxCustomDataController* GetListDataController() override { return FCities.get(); }
  Integer GetListColumnCount() override { return 3; }
  // Takes the key as a record index and reads that record in the current display column, so key 3
  // gives "Brussels" in column 0 and "BRU" in column 2. A null or empty key is answered before it
  // is converted to a number, and an index outside 0 to 4 gives an empty text too.
  String GetLookupDisplayText(const Variant& AKey) override {
    if (VarIsNull(AKey) || VarIsEmpty(AKey)) return String();
    const Integer record = AKey.AsInteger();
    if (record < 0 || record >= FCities->GetRecordCount()) return String();
    return FCities->GetDisplayText(record, GetValidDisplayColumnIndex());
  }
  TcxCustomDataController* Cities() const { return FCities.get(); }

 private:
  std::unique_ptr<TcxDataController> FCities;
};

class TCityLookupEdit : public TcxCustomLookupEdit {
  QV_CLASS(TCityLookupEdit, TcxCustomLookupEdit)
 public:
  explicit TCityLookupEdit(TComponent* AOwner)
      : TcxCustomLookupEdit(AOwner, false, ComboClassRefs(TCityLookupProperties::StaticClass())) {}
  // Has to name the same class as the constructor's class reference, because Cities() casts the
  // properties to it without a check.
  TClass GetPropertiesClass() override { return TCityLookupProperties::StaticClass(); }
  TCityLookupProperties* Cities() const { return static_cast<TCityLookupProperties*>(Properties()); }
};

}  // namespace

QV_CLASS_IMPL(TCityLookupProperties, TcxCustomLookupEditProperties)
QV_CLASS_IMPL(TCityLookupEdit, TcxCustomLookupEdit)

namespace {

class cxLookupEditTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxLookupEdit::RegisterUnit); }
  // Parents and positions the edit, then pumps the messages so that its window work is done before
  // a test uses it. Returning the argument lets a test create and place an edit in one expression.
  template <class TEdit>
  TEdit* Place(TEdit* AEdit) {
    AEdit->SetParent(Form);
    AEdit->SetLeft(10);
    AEdit->SetTop(10);
    Application->ProcessMessages();
    return AEdit;
  }
  void Focus(TcxCustomTextEdit* AEdit) {
    // The focus goes to the inner text control, not to the edit around it, because that is where
    // typed characters arrive.
    AEdit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
  }
  // Converts a text to a key the way the edit does, without assigning the edit's value. The lookup
  // does move the lookup data's current key to the record found, which the "Paris" case below
  // checks.
  static Variant EditValueOf(TcxCustomLookupEdit* AEdit, const String& AText) {
    Variant value;
    AEdit->PrepareEditValue(Variant(AText), value, true);
    return value;
  }
};

TEST_F(cxLookupEditTest, WithoutAListSourceNothingIsFoundAndTypedTextGivesNull) {
  // The base class is used directly here, so there is no list behind the edit and no valid display
  // column, hence the -1 below.
  TcxCustomLookupEdit* edit = Place(new TcxCustomLookupEdit(Form));
  EXPECT_EQ(145, edit->Width());
  TcxCustomLookupEditLookupData* lookup = edit->LookupEditData();
  ASSERT_NE(nullptr, lookup);
  EXPECT_EQ(String(), lookup->GetDisplayText(Variant(0)));
  EXPECT_EQ(String(), lookup->GetDisplayText(Variant(u"any")));
  EXPECT_TRUE(lookup->IsEmpty());
  lookup->Go(egdNext, true);
  EXPECT_TRUE(VarIsNull(lookup->GetCurrentKey()));
  String text = u"Ber", tail;
  EXPECT_FALSE(lookup->Locate(text, tail, false));
  EXPECT_EQ(-1, edit->Properties()->GetValidDisplayColumnIndex());
  EXPECT_TRUE(VarIsNull(EditValueOf(edit, u"Berlin")));
  // A free-text list style takes the typed text, which names no key.
  edit->Properties()->SetDropDownListStyle(lsEditList);
  Focus(edit);
  Type(u"Berlin");
  Leave();
  // Leaving the edit posts its value. No record matches "Berlin", so the value is null, and a null
  // key has no text to show.
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  EXPECT_EQ(String(), edit->Text());
}

TEST_F(cxLookupEditTest, ATypedPrefixIsCompletedInTheRecordsOwnLetterCase) {
  TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
  Focus(edit);
  // Records are tried in list order, so "be" stops at Berlin, key 1, before Bern, key 2. The
  // record supplies the capital B and the tail "rlin", which stays selected from position 2 over 4
  // characters.
  Type(u"be");
  EXPECT_EQ(String(u"Berlin"), edit->Text());
  EXPECT_EQ(2, edit->SelStart());
  EXPECT_EQ(4, edit->SelLength());
  EXPECT_EQ(1, edit->LookupEditData()->GetCurrentKey().AsInteger());
  // Typing replaces the selected tail: "r" makes "Ber", still Berlin, and "n" makes "Bern", which
  // moves on to key 2.
  Type(u"rn");
  EXPECT_EQ(String(u"Bern"), edit->Text());
  Leave();
  EXPECT_EQ(2, edit->EditValue().AsInteger());
  EXPECT_EQ(String(u"Bern"), edit->Text());
}

TEST_F(cxLookupEditTest, TextsGiveTheKeyOfTheirRecordOrTheNullKey) {
  TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
  EXPECT_EQ(4, EditValueOf(edit, u"Paris").AsInteger());
  EXPECT_EQ(4, edit->LookupEditData()->GetCurrentKey().AsInteger());
  EXPECT_TRUE(VarIsNull(EditValueOf(edit, u"Nowhere")));
  // Unlike the completion of typed text, this conversion needs the whole text of a record.
  EXPECT_TRUE(VarIsNull(EditValueOf(edit, u"Par"))) << "a prefix is no record's text";
  // The key shows its record's text in the display column.
  edit->SetEditValue(Variant(3));
  EXPECT_EQ(String(u"Brussels"), edit->Text());
  edit->Properties()->SetDisplayColumnIndex(2);
  EXPECT_EQ(String(u"BRU"), edit->Cities()->GetLookupDisplayText(Variant(3)));
}

TEST_F(cxLookupEditTest, TheDisplayColumnStaysInsideTheListsColumns) {
  TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
  // Three columns allow indexes 0 to 2, so 5 is lowered to 2 and -1 raised to 0.
  edit->Properties()->SetDisplayColumnIndex(5);
  EXPECT_EQ(2, edit->Properties()->DisplayColumnIndex());
  edit->Properties()->SetDisplayColumnIndex(-1);
  EXPECT_EQ(0, edit->Properties()->DisplayColumnIndex());
}

TEST_F(cxLookupEditTest, NextAtTheLastRowWrapsOnlyWhenCircular) {
  TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
  TcxCustomLookupEditLookupData* lookup = edit->LookupEditData();
  Integer selected = 0;
  lookup->SetOnSelectItem([&](TObject*) { ++selected; });
  // From the last key, 4, a plain step stays at 4, a circular one goes on to 0, and a circular
  // step back returns to 4.
  lookup->SetCurrentKey(Variant(4));
  lookup->Go(egdNext, false);
  EXPECT_EQ(4, lookup->GetCurrentKey().AsInteger());
  lookup->Go(egdNext, true);
  EXPECT_EQ(0, lookup->GetCurrentKey().AsInteger());
  lookup->Go(egdPrev, true);
  EXPECT_EQ(4, lookup->GetCurrentKey().AsInteger());
  lookup->Go(egdBegin, false);
  EXPECT_EQ(0, lookup->GetCurrentKey().AsInteger());
  EXPECT_EQ(4, selected);
  EXPECT_EQ(1, edit->Cities()->Cities()->GetSelectedCount()) << "the list selects the focused row";
}

// Arrows and pages move through the closed list, a page being
// DropDownRows rows and stopping at either end; Ctrl with a page key goes
// to that end.
TEST_F(cxLookupEditTest, ArrowAndPageKeysMoveThroughTheClosedList) {
  TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
  edit->Properties()->SetDropDownRows(2);
  edit->SetEditValue(Variant(0));
  Focus(edit);
  // With a page of 2 rows the keys run 0, 1, 3, 4, 3, 1, 0, then 4 and 0 with Ctrl, and finally 1.
  // The second page down would reach 5 and the second page up -1, so both are stopped at the end
  // of the list.
  struct TStep {
    uint8_t Modifier;
    uint8_t Key;
    const char16_t* Text;
  } steps[] = {
      {0, VK_DOWN, u"Berlin"},         {0, VK_NEXT, u"Brussels"},
      {0, VK_NEXT, u"Paris"},          {0, VK_UP, u"Brussels"},
      {0, VK_PRIOR, u"Berlin"},        {0, VK_PRIOR, u"Amsterdam"},
      {VK_CONTROL, VK_NEXT, u"Paris"}, {VK_CONTROL, VK_PRIOR, u"Amsterdam"},
      {0, VK_DOWN, u"Berlin"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(testing::Message() << int(step.Modifier) << "+" << int(step.Key));
    if (step.Modifier)
      KeyWith(step.Modifier, step.Key);
    else
      Key(step.Key);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(String(step.Text), edit->Text());
  }
  Leave();
  EXPECT_EQ(1, edit->EditValue().AsInteger());
}

TEST_F(cxLookupEditTest, EveryNewCurrentKeyIsReportedOnce) {
  TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
  TcxCustomLookupEditLookupData* lookup = edit->LookupEditData();
  std::vector<Integer> heard;
  lookup->SetOnCurrentKeyChanged([&](TObject* Sender) {
    EXPECT_EQ(lookup, Sender);
    heard.push_back(VarIsNull(lookup->GetCurrentKey()) ? -1 : lookup->GetCurrentKey().AsInteger());
  });
  // Only the first of these two calls changes the key. The plain step at the last row changes
  // nothing either, and the circular one reports 0, which leaves 4 and 0 in the list.
  lookup->SetCurrentKey(Variant(4));
  lookup->SetCurrentKey(Variant(4));
  lookup->Go(egdNext, false);  // the last row stays
  lookup->Go(egdNext, true);
  EXPECT_EQ(heard, (std::vector<Integer>{4, 0}));
  heard.clear();
  Focus(edit);
  // The "r" of the second text still completes to Berlin and reports nothing; the "n" reports
  // Bern.
  Type(u"be");
  Type(u"rn");
  EXPECT_EQ(heard, (std::vector<Integer>{1, 2})) << "each completed text names a new record";
  heard.clear();
  Leave();
  EXPECT_EQ(2, edit->EditValue().AsInteger());
  EXPECT_TRUE(heard.empty()) << "posting the key the text named changes nothing";
}

TEST_F(cxLookupEditTest, AFilterThatLeavesNoRowKeepsThePreviousOneForTheFixedListStyles) {
  struct Case {
    TcxEditDropDownListStyle Style;
    Integer RowsLeft;
  };
  for (const Case& c : {Case{lsEditFixedList, 2}, Case{lsFixedList, 2}, Case{lsEditList, 0}}) {
    SCOPED_TRACE(c.Style);
    TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
    edit->Properties()->SetDropDownListStyle(c.Style);
    TcxCustomLookupEditLookupData* lookup = edit->LookupEditData();
    TcxCustomDataController* cities = edit->Cities()->Cities();
    // The rows are narrowed while the list is shown. Opening it also holds back the controller's
    // change notices, and closing has to release them, as the last check of the round confirms.
    lookup->DropDown();
    ASSERT_TRUE(lookup->Visible());
    String text = u"be", tail;
    ASSERT_TRUE(lookup->Locate(text, tail, false));
    EXPECT_EQ(String(u"Be"), text);
    EXPECT_EQ(String(u"rlin"), tail);
    EXPECT_EQ(2, cities->RowCount()) << "Berlin and Bern";
    // No city begins with "bex". The two fixed list styles keep the rows of the last successful
    // search, while lsEditList shows an empty list; in either case no row stays selected.
    text = u"bex";
    EXPECT_FALSE(lookup->Locate(text, tail, false));
    EXPECT_EQ(c.RowsLeft, cities->RowCount());
    EXPECT_EQ(0, cities->GetSelectedCount());
    // Closing the list shows every row again.
    lookup->CloseUp();
    EXPECT_EQ(5, cities->RowCount());
    EXPECT_FALSE(cities->DataChangedNotifyLocked());
    delete edit;
  }
}

// The list's own changes reach the editors' texts; the lookup data's work on
// the list while it is shown, or while changing is disabled, does not.
TEST_F(cxLookupEditTest, AChangedListShowsInTheTextUnlessTheLookupDataIsAtWork) {
  TCityLookupEdit* edit = Place(new TCityLookupEdit(Form));
  TCityLookupProperties* properties = edit->Cities();
  TcxCustomDataController* cities = properties->Cities();
  // Without this listener the edit would keep the old text, as the end of the test shows.
  properties->AddListDataChangedListener();
  edit->SetEditValue(Variant(1));
  EXPECT_EQ(String(u"Berlin"), edit->Text());
  cities->SetValue(1, 0, Variant(u"Bonn"));
  EXPECT_EQ(String(u"Bonn"), edit->Text());

  TcxCustomLookupEditLookupData* lookup = edit->LookupEditData();
  lookup->DropDown();
  cities->SetValue(1, 0, Variant(u"Berlin"));
  EXPECT_EQ(String(u"Bonn"), edit->Text()) << "the shown list sends no notices";
  // Closing the list does not make up for the change missed while it was open: the text is still
  // "Bonn" further down although the record had been set to "Berlin".
  lookup->CloseUp();
  EXPECT_FALSE(cities->DataChangedNotifyLocked());

  properties->DisableChanging();
  cities->SetValue(1, 0, Variant(u"Bremen"));
  EXPECT_EQ(String(u"Bonn"), edit->Text());
  // Ends the block begun by DisableChanging; the next change to the list is heard again and brings
  // the text up to date.
  properties->EnableChanging();
  cities->SetValue(1, 0, Variant(u"Berlin"));
  EXPECT_EQ(String(u"Berlin"), edit->Text());

  properties->RemoveListDataChangedListener();
  cities->SetValue(1, 0, Variant(u"Bonn"));
  EXPECT_EQ(String(u"Berlin"), edit->Text());
}

}  // namespace
