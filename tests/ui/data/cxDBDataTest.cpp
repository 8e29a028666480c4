// The dataset-bound controller over in-memory datasets and SQLite queries:
// fields bound by name, records loaded and followed, edits made through the
// dataset, smart refresh, details and summaries.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/StringList.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/DBActns.h"
#include "framework/MemoryDataSet.h"
#include "framework/SqliteDataSet.h"
#include "tests/support/SqliteRun.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/data/DataControllerTestUtil.h"
#include "ui/data/cxDBData.h"

namespace cxDBDataTestImpl {

// Gives each test a freshly filled unit registry: it is emptied, cxDBData is registered and the
// units are initialized, in that order. The teardown finalizes before it empties the registry
// again, so that finalization still finds what was registered and nothing of one test is left for
// the next.
class cxDBDataTest : public testing::Test {
 protected:
  void SetUp() override {
    qvUnits::Clear();
    cxDBData::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
  }
};

// Appends a record with the values of the first fields, in order.
void AddRecord(TDataSet& AData, std::initializer_list<Variant> AValues) {
  // Values go by field position, not by name: the first value goes into field 0, the second into
  // field 1. Fewer values than fields leave the rest as Append made them. After Post the cursor
  // stands on the new record, so a caller that wants to start at the top has to call First itself.
  AData.Append();
  Integer i = 0;
  for (const Variant& v : AValues) AData.Fields()->Fields(i++)->SetValue(v);
  AData.Post();
}

// Name only points at the text, which the row does not own; the tests give string literals, which
// live as long as the program.
struct TDBRow {
  Integer Id;
  const char16_t* Name;
  Double Price;
};

// A table "ID, Name, Price" in memory, in the order given.
void FillItems(TMemoryDataSet& AData, const std::vector<TDBRow>& ARows) {
  // The positions follow from the order of these definitions: ID 0, Name 1, Price 2. Price is a
  // currency field on purpose, because the summary tests take a currency format from it.
  AData.FieldDefs()->Add(u"ID", DB::ftInteger);
  AData.FieldDefs()->Add(u"Name", DB::ftString, 20);
  AData.FieldDefs()->Add(u"Price", DB::ftCurrency);
  AData.CreateDataSet();
  for (const TDBRow& r : ARows) {
    AData.Append();
    AData.FieldByName(u"ID")->SetAsInteger(r.Id);
    AData.FieldByName(u"Name")->SetAsString(r.Name);
    AData.FieldByName(u"Price")->SetAsFloat(r.Price);
    AData.Post();
  }
  // Posting leaves the cursor on the last record. Going back to the first one makes a controller
  // bound afterwards start with record 0 focused, which many tests count on.
  AData.First();
}

// Items bound to the named fields, the key, then the data source.
void BindItems(TcxDBDataController& AController, std::initializer_list<const char16_t*> ANames, const String& AKey,
               TDataSource* ASource) {
  // Item indexes follow the order of ANames, and the tests address the items by these numbers.
  // Names and key are set in one update, before a data source exists, so they are matched to
  // dataset fields only when the source is set in the last step. An empty AKey leaves the
  // controller without a key field.
  AController.BeginUpdate();
  for (const char16_t* name : ANames) {
    TcxCustomDataField* f = AController.AddItem(nullptr);
    AController.ChangeFieldName(f->Index(), name);
  }
  AController.SetKeyFieldNames(AKey);
  AController.EndUpdate();
  AController.SetDataSource(ASource);
}

// The values of one item on every record, in record order.
std::string Column(TcxCustomDataController& AController, Integer AItemIndex) {
  // Walks record indexes and not rows, so sorting or grouping does not change the result. In grid
  // mode the records are those of the window, so the text then shows which part of the dataset is
  // loaded.
  std::string out;
  for (Integer r = 0; r < AController.GetRecordCount(); ++r) {
    if (!out.empty()) out += ',';
    out += StringToUTF8(VarToStr(AController.GetValue(r, AItemIndex)));
  }
  return out;
}

// Reads the dataset's own cursor and asks no controller. Comparing it with FocusedRecordIndex
// shows whether the two moved together: in the item data the ID is one more than the record index,
// so record 2 goes with ID 3.
Integer CurrentId(TDataSet& AData) { return AData.FieldByName(u"ID")->AsInteger(); }

// The names are deliberately out of alphabetical order: sorted they read ink, nib, pad, pen, which
// is records 1, 3, 2, 0. The prices add up to 1.5 + 4 + 2.25 + 0.5 = 8.25, the sum the summary
// tests expect.
const std::vector<TDBRow> kItems = {{1, u"pen", 1.5}, {2, u"ink", 4}, {3, u"pad", 2.25}, {4, u"nib", 0.5}};

}  // namespace cxDBDataTestImpl

using namespace cxDBDataTestImpl;

// ---- fields ----

TEST_F(cxDBDataTest, DatasetFieldTypesGiveTheirValueTypes) {
  // The position in this table is also the number in the field name and the index of the item, so
  // case 8 is field F8 shown by item 8. The checks after the loop use the fixed numbers 1 (memo),
  // 8 (currency) and 9 (BCD); a row put in before them would shift what they test.
  const struct {
    TFieldType Type;
    TcxValueTypeClass ValueType;
  } cases[] = {
      {DB::ftString, TcxStringValueType::Class()},          {DB::ftMemo, TcxStringValueType::Class()},
      {DB::ftSmallint, TcxSmallintValueType::Class()},      {DB::ftInteger, TcxIntegerValueType::Class()},
      {DB::ftAutoInc, TcxIntegerValueType::Class()},        {DB::ftWord, TcxWordValueType::Class()},
      {DB::ftBoolean, TcxBooleanValueType::Class()},        {DB::ftFloat, TcxFloatValueType::Class()},
      {DB::ftCurrency, TcxFloatValueType::Class()},         {DB::ftBCD, TcxCurrencyValueType::Class()},
      {DB::ftDate, TcxDateTimeValueType::Class()},          {DB::ftDateTime, TcxDateTimeValueType::Class()},
      {DB::ftWideString, TcxWideStringValueType::Class()},  {DB::ftLargeint, TcxLargeIntValueType::Class()},
      {DB::ftTimeStamp, TcxSQLTimeStampValueType::Class()}, {DB::ftFMTBcd, TcxFMTBcdValueType::Class()},
      {DB::ftBlob, TcxVariantValueType::Class()},           {DB::ftGraphic, TcxVariantValueType::Class()},
  };
  TMemoryDataSet data(nullptr);
  // Only the plain string type is given a length, 10; the other types, the memo among them, are
  // defined with size 0.
  for (size_t i = 0; i < std::size(cases); ++i)
    data.FieldDefs()->Add(u"F" + IntToStr(Integer(i)), cases[i].Type, cases[i].Type == DB::ftString ? 10 : 0);
  data.CreateDataSet();
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.BeginUpdate();
  for (size_t i = 0; i < std::size(cases); ++i)
    c.ChangeFieldName(c.AddItem(nullptr)->Index(), u"F" + IntToStr(Integer(i)));
  c.EndUpdate();
  c.SetDataSource(&source);
  // Three answers have to agree for each case: the class chosen from the dataset field alone, the
  // class the item ended up with, and the identity of the field the item is bound to.
  for (size_t i = 0; i < std::size(cases); ++i) {
    TField* f = data.FindField(u"F" + IntToStr(Integer(i)));
    EXPECT_EQ(cxDBData::GetValueTypeClassByField(f), cases[i].ValueType) << i;
    EXPECT_EQ(c.GetItemValueTypeClass(Integer(i)), cases[i].ValueType) << i;
    EXPECT_EQ(c.GetItemField(Integer(i)), f) << i;
  }
  EXPECT_EQ(cxDBData::GetValueTypeClassByField(nullptr), TcxStringValueType::Class());
  // A currency field shown as money is a simple currency field; a BCD field is not.
  EXPECT_TRUE(c.GetDBField(8)->IsCurrency());
  // The value type does not decide this. Case 8 has the float type and counts as currency, while
  // case 9 has the type named currency and does not; the answer comes from the kind of dataset
  // field.
  EXPECT_FALSE(c.GetDBField(9)->IsCurrency());
  // A bound field keeps the type of its dataset field.
  c.ChangeValueTypeClass(1, TcxIntegerValueType::Class());
  // Item 1 shows the memo field. The request for an integer type raises nothing and has no effect
  // while the field is bound.
  EXPECT_EQ(c.GetItemValueTypeClass(1), TcxStringValueType::Class());
}

// Key values checked before a dataset is searched by them: Null only where
// the database generates the value.
TEST_F(cxDBDataTest, KeyValuesAreValidForTheirFieldsAndNullOnlyForAnAutoIncrement) {
  TMemoryDataSet data(nullptr);
  data.FieldDefs()->Add(u"ID", DB::ftAutoInc);
  data.FieldDefs()->Add(u"Code", DB::ftInteger);
  data.CreateDataSet();
  // One field name goes with a plain value, several names with an array of one element per name. A
  // plain value for two names, or one element for two names, is refused. Each Null is judged
  // against the field at its own position: Null in front stands for ID and passes, Null in second
  // place stands for Code and fails.
  const struct {
    const char16_t* Names;
    Variant Values;
    Boolean Valid;
  } cases[] = {
      {u"Code", Variant(1), true},
      {u"Code", Variant::Null(), false},
      {u"ID", Variant::Null(), true},
      {u"Missing", Variant(1), false},
      {u"ID;Code", Variant(1), false},
      {u"ID;Code", VarArrayOf({Variant(1), Variant(2)}), true},
      {u"ID;Code", VarArrayOf({Variant::Null(), Variant(2)}), true},
      {u"ID;Code", VarArrayOf({Variant(1), Variant::Null()}), false},
      {u"ID;Code", VarArrayOf({Variant(1)}), false},
      {u"ID;Missing", VarArrayOf({Variant(1), Variant(2)}), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cxDBData::AreKeyValuesValid(&data, c.Names, c.Values), c.Valid) << StringToUTF8(c.Names);
  EXPECT_TRUE(cxDBData::IsNullAllowedInKey(data.FieldByName(u"Code")));
  EXPECT_FALSE(cxDBData::IsNullAllowedInKey(data.FieldByName(u"ID")));

  // A dataset without parameters is positioned, never re-opened.
  AddRecord(data, {Variant(1), Variant(7)});
  AddRecord(data, {Variant(2), Variant(8)});
  // FindAdapter looks the adapter up by the class of the dataset and hands its position back
  // through index, which GetItem then takes.
  Integer index = -1;
  ASSERT_TRUE(cxDBData::DetailFilterAdapters()->FindAdapter(data.ClassType(), index));
  auto* adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(cxDBData::DetailFilterAdapters()->GetItem(index));
  ASSERT_NE(adapter, nullptr);
  // The cursor already stands on the record with Code 8, the last one added. The answer is still
  // false, because it is about query parameters holding the key, and a memory dataset has none.
  EXPECT_FALSE(adapter->IsCurrentQuery(&data, u"Code", Variant(8)));
  Boolean reopened = false;
  adapter->SetFilter(&data, u"Code", Variant(7), true, reopened);
  EXPECT_FALSE(reopened);
  EXPECT_TRUE(data.Active());
  // The target is a different record from the one asked for before, so the check that follows
  // shows that the cursor is placed by the key value while the dataset stays open and reopened
  // stays false.
  adapter->SetFilter(&data, u"Code", Variant(8), false, reopened);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(data.FieldByName(u"Code")->AsInteger(), 8);
}

TEST_F(cxDBDataTest, KeysOfTwoFieldsBecomeSubFieldsAndArrays) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  // The two key names cover both kinds of sub-field. ID is shown by no item, so its sub-field is
  // bound to the dataset field itself; Name is shown by item 0, so its sub-field refers to that
  // item and stores no second copy.
  BindItems(c, {u"Name", u"Price"}, u"ID;Name", &source);
  ASSERT_NE(c.KeyField(), nullptr);
  ASSERT_EQ(c.KeyField()->FieldCount(), 2);
  EXPECT_EQ(c.KeyField()->Fields(0)->Field(), data.FieldByName(u"ID"));
  // The second sub-field shares the values of the item bound to the same field.
  EXPECT_EQ(c.KeyField()->Fields(1)->ReferenceField(), c.GetDBField(0));
  // With two key fields the id of a record is a zero-based array in the order of the key names, so
  // its high bound is 1. For record 2 it holds 3 and "pad".
  Variant id = c.GetRecordId(2);
  ASSERT_TRUE(VarIsArray(id));
  EXPECT_EQ(VarArrayHighBound(id, 1), 1);
  EXPECT_EQ(VarArrayGet(id, {0}).AsInteger(), 3);
  EXPECT_EQ(StringToUTF8(VarToStr(VarArrayGet(id, {1}))), "pad");

  // Both parts have to match the same record: 3 belongs to record 2 and "pen" to record 0, so the
  // two together find nothing. The result for no match is -1, and a key of the wrong shape gives
  // the same answer instead of raising.
  const struct {
    Variant Key;
    Integer Record;
  } cases[] = {
      {VarArrayOf({Variant(3), Variant(u"pad")}), 2},
      {VarArrayOf({Variant(3), Variant(u"pen")}), -1},
      {VarArrayOf({Variant(4), Variant(u"nib"), Variant(9)}), 3},  // extra elements are not read
      {VarArrayOf({Variant(4)}), -1},                              // too short
      {Variant(4), -1},                                            // no array
  };
  for (const auto& k : cases) EXPECT_EQ(c.FindRecordIndexByKey(k.Key), k.Record);

  // A sub-field belongs to one parent only.
  auto* sub = c.KeyField()->Fields(0);
  // The sub-field already has the key field as its parent, so another field may not take it.
  // Adding it once more to that same parent is harmless and does not make the count three.
  EXPECT_EQ(qvTest::MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetDBField(0)->AddSubField(sub); }),
            "ADataField.FParentField <> nil");
  c.KeyField()->AddSubField(sub);  // already there: ignored
  EXPECT_EQ(c.KeyField()->FieldCount(), 2);
}

TEST_F(cxDBDataTest, LookupFieldsGetOneSubFieldPerKeyField) {
  TComponent owner(nullptr);
  TMemoryDataSet kinds(&owner);
  kinds.FieldDefs()->Add(u"Cat", DB::ftInteger);
  kinds.FieldDefs()->Add(u"Kind", DB::ftInteger);
  kinds.FieldDefs()->Add(u"Title", DB::ftString, 10);
  kinds.CreateDataSet();
  // The three titles are chosen so that one key field is not enough: category 1 has both red and
  // blue, and only category and kind together tell them apart.
  for (auto [cat, kind, title] : {std::tuple{1, 1, u"red"}, {1, 2, u"blue"}, {2, 1, u"green"}}) {
    AddRecord(kinds, {Variant(cat), Variant(kind), Variant(title)});
  }
  TMemoryDataSet data(&owner);
  // These are persistent fields: they are made here and attached to the dataset, so the structure
  // comes from them and not from field definitions as in the other tests.
  auto add = [&](TField* f, const char16_t* name) {
    f->SetFieldName(name);
    f->SetDataSet(&data);
    return f;
  };
  add(new TIntegerField(&owner), u"ID");
  add(new TIntegerField(&owner), u"Cat");
  add(new TIntegerField(&owner), u"Kind");
  // The same names serve as key fields on both sides, because Cat and Kind have the same names in
  // the data and in the lookup table. The title comes from the matching row of the lookup dataset.
  auto lookup = [&](const char16_t* name, const char16_t* keys) {
    TField* f = new TStringField(&owner);
    f->SetFieldKind(fkLookup);
    f->SetLookupDataSet(&kinds);
    f->SetKeyFields(keys);
    f->SetLookupKeyFields(keys);
    f->SetLookupResultField(u"Title");
    f->SetSize(10);
    add(f, name);
  };
  lookup(u"ByCat", u"Cat");
  lookup(u"ByBoth", u"Cat;Kind");
  data.CreateDataSet();
  // The three values fill ID, Cat and Kind, the fields attached first. The two lookup fields come
  // after them and are not written, since their values follow from the keys.
  AddRecord(data, {Variant(10), Variant(1), Variant(2)});
  AddRecord(data, {Variant(11), Variant(2), Variant(1)});
  TDataSource source(&owner);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ByCat", u"ByBoth"}, u"ID", &source);
  ASSERT_EQ(c.GetRecordCount(), 2);
  // Sub-fields are counted per key field, not per item: "Cat" makes one, "Cat;Kind" makes two, in
  // the order of the names.
  ASSERT_EQ(c.GetDBField(0)->FieldCount(), 1);
  ASSERT_EQ(c.GetDBField(1)->FieldCount(), 2);
  EXPECT_EQ(c.GetDBField(1)->Fields(1)->Field(), data.FieldByName(u"Kind"));
  // Record 0 has category 1 and kind 2, which is blue. What is shown is the title, while the group
  // value read below is the key.
  EXPECT_EQ(StringToUTF8(VarToStr(c.GetValue(0, 1))), "blue");
  // One key field gives its plain value, here category 2 of record 1. Two key fields give an
  // array, for record 0 the pair 1 and 2, so that groups are formed by the keys and not by equal
  // titles.
  EXPECT_EQ(c.GetGroupValue(1, c.GetDBField(0)).AsInteger(), 2);
  Variant both = c.GetGroupValue(0, c.GetDBField(1));
  ASSERT_TRUE(VarIsArray(both));
  EXPECT_EQ(VarArrayGet(both, {0}).AsInteger(), 1);
  EXPECT_EQ(VarArrayGet(both, {1}).AsInteger(), 2);
  EXPECT_EQ(StringToUTF8(c.GetFilterItemFieldName(c.GetDBField(1))), "Cat;Kind");
  // A lookup field is edited by its keys only.
  EXPECT_FALSE(c.GetDBField(1)->CanModify(evsValue));
  EXPECT_TRUE(c.GetDBField(1)->CanModify(evsKey));
}

TEST_F(cxDBDataTest, TwoItemsOnOneFieldShareTheirValues) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  // The two names differ in case and still mean the same field, so the second item gets no values
  // of its own and refers to the first. The empty key also shows that sharing needs no key field.
  BindItems(c, {u"Name", u"name"}, u"", &source);
  EXPECT_EQ(c.GetDBField(1)->ReferenceField(), c.GetDBField(0));
  EXPECT_EQ(c.GetDBField(1)->Field(), data.FieldByName(u"Name"));
  EXPECT_EQ(Column(c, 1), "pen,ink,pad,nib");
  EXPECT_EQ(c.GetItemByFieldName(u"NAME"), c.GetDBField(0));
  EXPECT_EQ(c.GetItemByFieldName(u"Nothing"), nullptr);
  // The first item gone, the second takes the data over.
  c.RemoveItem(c.GetItem(0));
  // The item that is left moves up to index 0. It has to own the dataset binding and the stored
  // values now, because the item it referred to no longer exists.
  EXPECT_EQ(c.GetDBField(0)->Field(), data.FieldByName(u"Name"));
  EXPECT_EQ(Column(c, 0), "pen,ink,pad,nib");
}

// Renaming the field that another item shares hands the shared values to that
// item first, so that it keeps showing and posting into its own column.
TEST_F(cxDBDataTest, RenamingASharedFieldLeavesTheOtherItemOnItsColumn) {
  // Two string columns with different texts make a mix-up visible: an item reading the wrong
  // storage would show P1 where pen belongs.
  TMemoryDataSet data(nullptr);
  data.FieldDefs()->Add(u"Name", DB::ftString, 10);
  data.FieldDefs()->Add(u"Code", DB::ftString, 10);
  data.CreateDataSet();
  for (auto [name, code] : {std::pair{u"pen", u"P1"}, {u"ink", u"I2"}}) AddRecord(data, {Variant(name), Variant(code)});
  data.First();
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"Name", u"Name"}, u"", &source);
  ASSERT_EQ(c.GetDBField(1)->ReferenceField(), c.GetDBField(0));

  // Item 0 owns the shared values at this point. If it simply changed its field, item 1 would go
  // on referring to storage that now holds codes and would show "P1,I2" as names, so the reference
  // has to be gone before the rename takes hold.
  c.ChangeFieldName(0, u"Code");
  EXPECT_EQ(c.GetDBField(1)->ReferenceField(), nullptr);
  EXPECT_EQ(c.GetItemField(0), data.FieldByName(u"Code"));
  EXPECT_EQ(c.GetItemField(1), data.FieldByName(u"Name"));
  EXPECT_EQ(Column(c, 0), "P1,I2");
  EXPECT_EQ(Column(c, 1), "pen,ink");

  c.SetFocusedRecordIndex(1);
  // The edit goes through item 1, the one that used to refer to the other. Locating the record by
  // its code afterwards shows that the text reached the Name column of the dataset and not just
  // the controller's storage.
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"INK"), evsValue));
  c.Post();
  EXPECT_EQ(Column(c, 0), "P1,I2");
  EXPECT_EQ(Column(c, 1), "pen,INK");
  data.Locate(u"Code", Variant(u"I2"), {});
  EXPECT_EQ(StringToUTF8(data.FieldByName(u"Name")->AsString()), "INK");

  // Named back, the first item shares the second one's values again.
  c.ChangeFieldName(0, u"name");
  // The direction is now the reverse of the one at the start: item 1 is bound to Name already, so
  // item 0 becomes the one that refers. Which item owns the values depends on who was bound first
  // and not on the index.
  EXPECT_EQ(c.GetDBField(0)->ReferenceField(), c.GetDBField(1));
  EXPECT_EQ(Column(c, 0), "pen,INK");
  // A round of closing and opening loads the records again, which shows that the new reference
  // still holds after the fields have been unbound and bound once more.
  data.Close();
  data.Open();
  EXPECT_EQ(Column(c, 0), "pen,INK");
  EXPECT_EQ(Column(c, 1), "pen,INK");
}

TEST_F(cxDBDataTest, ClosingADatasetWithDefaultFieldsUnbindsEveryFieldAndReopeningBindsThem) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"Name", u"Price"}, u"ID", &source);
  ASSERT_EQ(c.GetRecordCount(), 4);
  data.Close();  // the default fields are freed: the notifier tells the controller
  EXPECT_EQ(c.GetRecordCount(), 0);
  EXPECT_EQ(c.GetItemField(0), nullptr);
  EXPECT_EQ(c.GetItemField(1), nullptr);
  // The key field object stays and only its dataset field is gone. The same holds for the items: a
  // pointer kept here would refer to a default field freed by the close.
  EXPECT_EQ(c.KeyField()->Field(), nullptr);
  data.Open();
  // Opening creates new default fields, so the pointers are compared with what the dataset returns
  // now. The bindings are found again by field name.
  EXPECT_EQ(c.GetItemField(0), data.FieldByName(u"Name"));
  EXPECT_EQ(c.KeyField()->Field(), data.FieldByName(u"ID"));
  EXPECT_EQ(Column(c, 0), "pen,ink,pad,nib");
}

// ---- normal mode ----

TEST_F(cxDBDataTest, FocusFollowsTheDatasetAndTheDatasetFollowsTheFocus) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  // The same moves are made with a key and without one. Without key names there is no key value to
  // find a record by, so following the dataset has to work on something else than the key.
  for (const char16_t* key : {u"ID", u""}) {
    SCOPED_TRACE(StringToUTF8(key));
    data.First();
    TcxDBDataController c(nullptr);
    BindItems(c, {u"ID", u"Name"}, key, &source);
    EXPECT_EQ(Column(c, 1), "pen,ink,pad,nib");
    EXPECT_EQ(c.FocusedRecordIndex(), 0);
    // From record 0 two steps forward give record 2 and one step back gives record 1. These moves
    // start in the dataset, while the two focus changes below start in the controller, so both
    // directions are covered.
    data.Next();
    data.Next();
    EXPECT_EQ(c.FocusedRecordIndex(), 2);
    data.Prior();
    EXPECT_EQ(c.FocusedRecordIndex(), 1);
    c.SetFocusedRecordIndex(3);
    EXPECT_EQ(CurrentId(data), 4);
    c.SetFocusedRowIndex(0);
    EXPECT_EQ(CurrentId(data), 1);
    // RecNo counts from 1 as datasets do, while record and row indexes of the controller count
    // from 0.
    EXPECT_EQ(c.RecNo(), 1);
    EXPECT_EQ(c.DataSetRecordCount(), 4);
  }
  // Sorted rows still follow by record.
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  c.ChangeSorting(1, soAscending);
  data.Locate(u"ID", Variant(3), {});
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
  // The rows now read ink, nib, pad, pen, while the dataset keeps its own order. Reading the value
  // by the focused row, and not by the record, shows that the focused row was found through the
  // sorting.
  EXPECT_EQ(StringToUTF8(VarToStr(c.GetRowValue(c.GetRowInfo(c.FocusedRowIndex()), 1))), "pad");
}

// Any controller, not only a detail, hears when the dataset becomes its own.
TEST_F(cxDBDataTest, FocusingARecordMakesTheDatasetCurrentForTheController) {
  struct TWatched : TcxDBDataController {
    using TcxDBDataController::TcxDBDataController;
    // Collects each notice from the moment the controller is bound, so a repeated true, or a false
    // in between, would make the list differ from the single entry expected.
    std::vector<bool> Changes;
    void DoDataSetCurrentChanged(Boolean AValue) override { Changes.push_back(AValue); }
  };
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TWatched c(nullptr);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  c.SetFocusedRecordIndex(2);
  // Focusing a record is what claims the dataset. The state can be read from the provider and is
  // also announced through the virtual method, and the test asks for both.
  EXPECT_TRUE(c.Provider()->IsDataSetCurrent());
  EXPECT_EQ(c.Changes, (std::vector<bool>{true}));
}

TEST_F(cxDBDataTest, LocateByKeyFocusesTheRecordAndMovesTheDataset) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"Name"}, u"ID", &source);
  EXPECT_TRUE(c.LocateByKey(Variant(3)));
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
  EXPECT_EQ(CurrentId(data), 3);
  // A key that is not found leaves the focus where the last successful search put it, at record 2.
  EXPECT_FALSE(c.LocateByKey(Variant(9)));
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
  // The key is a single field, so an array with the right value inside is still the wrong shape
  // and finds nothing; it does not raise.
  EXPECT_FALSE(c.LocateByKey(VarArrayOf({Variant(1)})));
}

TEST_F(cxDBDataTest, DatasetActionsRunOnTheControllersDataSource) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  TDataSetNext next(nullptr);
  TDataSetFirst first(nullptr);
  // The result tells whether the controller handled the action, not whether the action is enabled.
  // On the first record the first-record action is handled and disabled; after one step forward it
  // is handled and enabled.
  EXPECT_TRUE(c.UpdateAction(&first));
  EXPECT_FALSE(first.Enabled());
  EXPECT_TRUE(c.ExecuteAction(&next));
  EXPECT_EQ(CurrentId(data), 2);
  EXPECT_EQ(c.FocusedRecordIndex(), 1);
  EXPECT_TRUE(c.UpdateAction(&first));
  EXPECT_TRUE(first.Enabled());
  // An action tied to another data source is left to others.
  TDataSource other(nullptr);
  // The other source shows the same dataset, so the data source named by the action decides and
  // not the dataset behind it. Refused, the action moves nothing and the cursor stays on ID 2.
  other.SetDataSet(&data);
  next.SetDataSource(&other);
  EXPECT_FALSE(c.ExecuteAction(&next));
  EXPECT_FALSE(c.UpdateAction(&next));
  EXPECT_EQ(CurrentId(data), 2);
}

// An editor of the same data source with a value it has not written yet.
class TPendingEditLink : public TDataLink {
 public:
  // A text still to be written into Name; empty stands for nothing pending.
  String Pending;
  // Counts how often the link is asked to leave its edit; the test expects exactly one time per
  // check.
  Integer BrowseChecks = 0;

 protected:
  // Called when the dataset collects what its editors still hold. It writes only if there is a
  // text, because setting the field would mark the record as modified and turn a cancel into a
  // post. Clearing Pending keeps the same text from being written a second time.
  void UpdateData() override {
    if (!Pending.empty()) DataSet()->FieldByName(u"Name")->SetAsString(Pending);
    Pending.clear();
  }
  void CheckBrowseMode() override { ++BrowseChecks; }
};

// Leaving an edit posts what other editors still held and cancels an edit
// that changed nothing.
TEST_F(cxDBDataTest, CheckBrowseModePostsPendingChangesAndCancelsAnEmptyEdit) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  TPendingEditLink editor;
  editor.SetDataSource(&source);
  Integer posts = 0;
  data.SetAfterPost([&](TDataSet*) { ++posts; });

  // With "nub" pending the collecting step modifies the record, so it is posted once. With nothing
  // pending the record is still unmodified when it is judged, so the edit is cancelled, no post is
  // counted and the name of the first pass stays.
  const struct {
    const char16_t* Pending;
    Integer Posts;
    const char* Names;
  } cases[] = {{u"nub", 1, "pen,nub,pad,nib"}, {u"", 0, "pen,nub,pad,nib"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(StringToUTF8(k.Pending));
    posts = 0;
    c.SetFocusedRecordIndex(1);
    // The edit is opened without a value being given through the controller, so whether there is
    // something to post depends on the other editor alone.
    c.Edit();
    ASSERT_EQ(data.State(), dsEdit);
    editor.Pending = k.Pending;
    editor.BrowseChecks = 0;
    c.CheckBrowseMode();
    EXPECT_EQ(editor.BrowseChecks, 1);
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_FALSE(c.IsEditing());
    EXPECT_EQ(posts, k.Posts);
    EXPECT_EQ(Column(c, 1), k.Names);
  }
  // The handler refers to the local counter, which is destroyed before the dataset is, so it is
  // taken off while both still exist.
  data.SetAfterPost(nullptr);
}

TEST_F(cxDBDataTest, EditsPostsCancelsAndDeletesReachTheDataset) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  TNoticeRecorder notices;
  notices.Attach(c);

  c.SetFocusedRecordIndex(1);
  // Giving a value is enough to start the edit: the dataset goes into edit state without a call of
  // Edit first.
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"INK"), evsValue));
  EXPECT_EQ(data.State(), dsEdit);
  EXPECT_TRUE(c.IsEditing());
  EXPECT_EQ(StringToUTF8(VarToStr(c.GetEditValue(1, evsValue))), "INK");
  c.Post();
  EXPECT_EQ(data.State(), dsBrowse);
  EXPECT_EQ(Column(c, 1), "pen,INK,pad,nib");
  EXPECT_EQ(c.FocusedRecordIndex(), 1);

  ASSERT_TRUE(c.SetEditValue(1, Variant(u"gone"), evsValue));
  // Cancel has to undo both sides: the dataset takes back its own value, and the controller must
  // show "INK" again instead of the text typed.
  c.Cancel();
  EXPECT_EQ(data.State(), dsBrowse);
  EXPECT_EQ(StringToUTF8(data.FieldByName(u"Name")->AsString()), "INK");
  EXPECT_EQ(Column(c, 1), "pen,INK,pad,nib");

  c.Append();
  EXPECT_EQ(data.State(), dsInsert);
  // The new row counts as a record before it is posted, so the controller has five records while
  // the dataset is still inserting.
  EXPECT_EQ(c.GetRecordCount(), 5);
  ASSERT_TRUE(c.SetEditValue(0, Variant(7), evsValue));
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"cap"), evsValue));
  c.Post();
  EXPECT_EQ(data.RecordCount(), 5);
  EXPECT_EQ(Column(c, 1), "pen,INK,pad,nib,cap");
  EXPECT_EQ(c.FocusedRecordIndex(), 4);

  c.SetFocusedRecordIndex(2);
  // Before the delete the records are pen, INK, pad, nib, cap. With index 2 removed, nib moves
  // from 3 to 2, so the focused number stays the same while the record under it is now ID 4.
  c.DeleteFocused();
  EXPECT_EQ(data.RecordCount(), 4);
  EXPECT_EQ(Column(c, 1), "pen,INK,nib,cap");
  EXPECT_EQ(c.FocusedRecordIndex(), 2);  // the record after the deleted one
  EXPECT_EQ(CurrentId(data), 4);
  EXPECT_FALSE(c.IsEditing());
}

// Without SyncInsert an insert begun on the dataset by other code is not
// followed; one the controller asks for itself still is.
TEST_F(cxDBDataTest, WithoutSyncInsertOnlyTheControllersOwnInsertsAreFollowed) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetSyncInsert(false);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);

  // This insert begins in the dataset and the controller stays at four records. It is cancelled
  // before the next part, which needs the dataset back in browse state for an insert of the
  // controller's own.
  data.Append();
  EXPECT_EQ(data.State(), dsInsert);
  EXPECT_EQ(c.GetRecordCount(), 4);
  data.Cancel();

  // The same state of the dataset now gives a fifth record, because the request came from the
  // controller. Editing and posting then work just as they do with SyncInsert on.
  c.Append();
  EXPECT_EQ(data.State(), dsInsert);
  EXPECT_EQ(c.GetRecordCount(), 5);
  EXPECT_TRUE(c.IsEditing());
  ASSERT_TRUE(c.SetEditValue(0, Variant(7), evsValue));
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"cap"), evsValue));
  c.Post();
  EXPECT_EQ(data.RecordCount(), 5);
  EXPECT_EQ(Column(c, 1), "pen,ink,pad,nib,cap");
}

TEST_F(cxDBDataTest, PostingANewGroupValueForAGroupsFirstRecordKeepsThatGroupExpanded) {
  TMemoryDataSet data(nullptr);
  FillItems(data, {{1, u"pen", 1}, {2, u"pen", 1}, {3, u"ink", 1}});
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  c.Groups()->ChangeGrouping(1, 0);
  // In this text the number after the colon is the first record of the group: "ink" starts with
  // record 2, "pen" with record 0, and the minus stands for a collapsed group. Groups are in
  // ascending order, so "pen" is row 1.
  ASSERT_EQ(RowsText(c), "g0-:2 g0-:0");
  c.Groups()->ChangeExpanding(1, true, false);  // "pen"
  c.SetFocusedRecordIndex(0);
  // Record 0 is the first record of "pen" and moves to a new group "zip". A group remembered only
  // by its first record would lose its expanded state here, because "pen" begins with record 1
  // after the post.
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"zip"), evsValue));
  c.Post();
  EXPECT_EQ(Column(c, 1), "zip,pen,ink");
  // "pen" stays open, with the record left in it.
  EXPECT_EQ(RowsText(c).substr(0, 15), "g0-:2 g0+:1 1 g") << RowsText(c);
  // The focus goes with the edited record into its new group and does not stay on the row where it
  // was.
  EXPECT_EQ(c.FocusedRecordIndex(), 0) << c.FocusedRowIndex();
}

TEST_F(cxDBDataTest, AKeyNameWithoutDatasetFieldRaises) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  // Binding with an unknown key name raises nothing. The failure comes when the key fields or
  // their values are asked for, which the two checks below do.
  BindItems(c, {u"Name"}, u"Code", &source);
  std::vector<TField*> fields;
  EXPECT_EQ(qvTest::MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetKeyDBFields(fields); }),
            "Key Field not found");
  EXPECT_EQ(qvTest::MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetKeyFieldsValues(); }),
            "Key Field not found");
  // Without key names there is nothing to look up, so asking for the key values gives Null instead
  // of an error.
  c.SetKeyFieldNames(u"");
  EXPECT_EQ(c.KeyField(), nullptr);
  EXPECT_TRUE(VarIsNull(c.GetKeyFieldsValues()));
}

TEST_F(cxDBDataTest, ASecondControllerWaitsWhileTheFirstLoadsAndReloadsAfterIt) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  // The first controller is bound first. The second one shares its dataset, so it registers as a
  // listener with the provider that is loading and is told when that load is over.
  TcxDBDataController first(nullptr), second(nullptr);
  BindItems(first, {u"Name"}, u"ID", &source);
  BindItems(second, {u"Name"}, u"ID", &source);
  Integer loadsWhileFirstLoads = 0, loads = 0;
  // Runs with each data change of the second controller and notes whether the first one is still
  // locked for loading at that moment. The total is kept too, since zero overlaps would mean
  // nothing without a reload.
  second.OnDataChanged = [&](TObject*) {
    ++loads;
    if (first.Provider()->IsLoadLocked()) ++loadsWhileFirstLoads;
  };
  data.Append();
  data.FieldByName(u"ID")->SetAsInteger(5);
  data.FieldByName(u"Name")->SetAsString(u"cup");
  data.Post();
  data.Refresh();
  EXPECT_GT(loads, 0);
  EXPECT_EQ(loadsWhileFirstLoads, 0);
  // An entry left in the list would mean that a finished load still had somebody waiting for it.
  // Both columns must then hold the posted record, and both controllers focus the same one.
  EXPECT_EQ(first.Provider()->ListenerCount(), 0);
  EXPECT_EQ(Column(first, 0), "pen,ink,pad,nib,cup");
  EXPECT_EQ(Column(second, 0), "pen,ink,pad,nib,cup");
  EXPECT_EQ(second.FocusedRecordIndex(), first.FocusedRecordIndex());
}

TEST_F(cxDBDataTest, ADatasetClosedWhileListenersAreToldFreesEachEntryOnce) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController first(nullptr), second(nullptr), third(nullptr);
  BindItems(first, {u"Name"}, u"ID", &source);
  BindItems(second, {u"Name"}, u"ID", &source);
  BindItems(third, {u"Name"}, u"ID", &source);
  Integer closes = 0;
  // Closes the dataset from inside the round in which the first provider tells its listeners, so
  // the list is changed while it is being walked. The test of Active keeps the close from being
  // repeated when the close itself causes another data change.
  third.OnDataChanged = [&](TObject*) {
    if (first.Provider()->InNotify() && data.Active()) {
      ++closes;
      data.Close();
    }
  };
  data.Refresh();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(data.Active());
  // After the nested close each controller has to be empty and no provider may keep a waiting
  // entry; an entry freed twice or left over would show up here.
  for (TcxDBDataController* c : {&first, &second, &third}) {
    EXPECT_EQ(c->Provider()->ListenerCount(), 0);
    EXPECT_EQ(c->GetRecordCount(), 0);
  }
}

// ---- smart refresh ----

TEST_F(cxDBDataTest, SmartRefreshReReadsOneRecordOrDropsARecordWhoseKeyChanged) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetSmartRefresh(true);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  ASSERT_TRUE(c.IsSmartRefresh());
  TNoticeRecorder notices;
  notices.Attach(c);
  c.SetFocusedRecordIndex(2);
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"PAD"), evsValue));
  c.Post();
  EXPECT_EQ(Column(c, 1), "pen,ink,PAD,nib");
  // A full reload would be announced as a total change. Its absence, together with the notice for
  // record 2 alone, shows that just the posted record was read again.
  EXPECT_FALSE(notices.Has("data dcTotal -1 -1")) << testing::PrintToString(notices.Notices);
  EXPECT_TRUE(notices.Has("data dcRecord -1 2"));
  EXPECT_EQ(c.FocusedRecordIndex(), 2);

  // A new key: the record leaves the storage and the focus comes from the dataset.
  c.SetFocusedRecordIndex(1);
  ASSERT_TRUE(c.SetEditValue(0, Variant(20), evsValue));
  c.Post();
  // The key went from 2 to 20, so the stored record can no longer be found by the key it was
  // loaded with. The controller drops it and shows three records while the dataset still has four;
  // without a row for the current record the focus is -1.
  EXPECT_EQ(c.GetRecordCount(), 3);
  EXPECT_EQ(Column(c, 1), "pen,PAD,nib");
  EXPECT_EQ(c.FocusedRecordIndex(), -1);
  EXPECT_EQ(data.RecordCount(), 4);
}

// A posted insert keeps its row without a reload: typed into an appended row
// or into the new-item row, whose record is copied into the storage.
TEST_F(cxDBDataTest, SmartRefreshKeepsAPostedInsertAndANewItemRowRecord) {
  // Both ways of starting an insert must end alike: a fifth record at index 4 that can be found by
  // its key, and no notice of a total change.
  for (bool newItemRow : {false, true}) {
    SCOPED_TRACE(newItemRow);
    TMemoryDataSet data(nullptr);
    FillItems(data, kItems);
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TcxDBDataController c(nullptr);
    c.DataModeController()->SetSmartRefresh(true);
    c.SetUseNewItemRowForEditing(newItemRow);
    BindItems(c, {u"ID", u"Name"}, u"ID", &source);
    TNoticeRecorder notices;
    notices.Attach(c);
    if (newItemRow)
      c.SetNewItemRowFocused(true);
    else
      c.Append();
    ASSERT_TRUE(c.SetEditValue(0, Variant(5), evsValue));
    ASSERT_TRUE(c.SetEditValue(1, Variant(u"cap"), evsValue));
    ASSERT_EQ(data.State(), dsInsert);
    c.Post();
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(data.RecordCount(), 5);
    EXPECT_EQ(c.GetRecordCount(), 5);
    EXPECT_EQ(Column(c, 1), "pen,ink,pad,nib,cap");
    // Finding the record by key 5 shows more than a right count: the typed ID was taken into the
    // stored record that now serves the search.
    EXPECT_EQ(c.FindRecordIndexByKey(Variant(5)), 4);
    EXPECT_FALSE(notices.Has("data dcTotal -1 -1")) << testing::PrintToString(notices.Notices);
  }
}

// A dataset field asked to focus its control reaches the controller, which
// answers for the item bound to it.
namespace cxDBDataTestImpl {
class TFocusingController : public TcxDBDataController {
 public:
  using TcxDBDataController::TcxDBDataController;
  // Writes down each item asked about and reports success for the one in Focusable alone. Done
  // tells the caller whether the request is finished or has to go on.
  void FocusControl(Integer AItemIndex, Boolean& Done) override {
    Asked.push_back(AItemIndex);
    Done = AItemIndex == Focusable;
  }
  std::vector<Integer> Asked;
  // With -1 no item accepts the focus, since item indexes start at 0.
  Integer Focusable = -1;
};
}  // namespace cxDBDataTestImpl

TEST_F(cxDBDataTest, AFieldAskedToFocusItsControlFocusesTheBoundItem) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TFocusingController c(nullptr);
  c.Focusable = 1;
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  TField* name = data.FieldByName(u"Name");
  TField* price = data.FieldByName(u"Price");
  // The link hears first; the field it leaves set goes on to other links.
  struct TLaterLink : TDataLink {
    // Holds the field as this link finds it: null if an earlier link has dealt with the request,
    // the field itself if not.
    std::vector<TField*> Seen;
    void FocusControl(TField** Field) override { Seen.push_back(*Field); }
  } later;
  // Attached after the controller, so that it is asked later than the controller's link.
  later.SetDataSource(&source);
  name->FocusControl();
  price->FocusControl();
  data.FieldByName(u"ID")->FocusControl();
  // Only items are asked: the key's internal field is skipped; Price has no item.
  EXPECT_EQ(c.Asked, (std::vector<Integer>{1, 0}));
  EXPECT_EQ(later.Seen, (std::vector<TField*>{nullptr, price, data.FieldByName(u"ID")}));
}

// ---- details ----

namespace cxDBDataTestImpl {

// Owns the controller of one detail, so deleting the link deletes the detail with it.
struct TDBDetailLink : TObject {
  std::unique_ptr<TcxDBDataController> Detail;
};

// A master whose details copy the items and settings of a pattern detail.
class TDBMasterController : public TcxDBDataController {
 public:
  // The pattern is not owned and is read whenever a detail is created, so it has to outlive this
  // controller. The tests declare it first for that reason.
  explicit TDBMasterController(TcxDBDataController* APattern) : TcxDBDataController(nullptr), FPattern(APattern) {}
  // The pattern of a second relation.
  TcxDBDataController* SecondPattern = nullptr;
  Integer RelationsChangedCount = 0;
  // Counts the call and passes it on; leaving out the inherited call would keep the master from
  // reacting to the changed relation.
  void RelationsChanged(TcxCustomDataRelation* ARelation) override {
    ++RelationsChangedCount;
    TcxDBDataController::RelationsChanged(ARelation);
  }

 protected:
  // Makes the detail of one master record: first the items with the field names of the pattern,
  // then the place in the relation, then the settings of the pattern. The record index is a real
  // one here, while a pattern joins a relation with -1. The link is made with new and handed to
  // the caller.
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override {
    // The second relation has its own pattern only if SecondPattern is set; without it both
    // relations would copy the first one.
    TcxDBDataController* pattern = ARelation->Index() == 1 && SecondPattern ? SecondPattern : FPattern;
    auto* link = new TDBDetailLink;
    link->Detail = std::make_unique<TcxDBDataController>(nullptr);
    TcxDBDataController* d = link->Detail.get();
    for (Integer i = 0; i < pattern->GetItemCount(); ++i)
      d->ChangeFieldName(d->AddItem(nullptr)->Index(), pattern->GetItemFieldName(i));
    d->SetMasterRelation(ARelation, ARecordIndex);
    d->Assign(pattern);
    return link;
  }
  // The way back from a link to its controller. A link object of another class gives null.
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override {
    auto* link = dynamic_cast<TDBDetailLink*>(ALinkObject);
    return link ? link->Detail.get() : nullptr;
  }

 private:
  TcxDBDataController* FPattern;
};

// Orders 1..3 and their lines, kept together by order.
void FillOrders(TMemoryDataSet& AOrders, TMemoryDataSet& ALines) {
  AOrders.FieldDefs()->Add(u"ID", DB::ftInteger);
  AOrders.FieldDefs()->Add(u"Client", DB::ftString, 10);
  AOrders.CreateDataSet();
  // Orders 1, 2 and 3 become master records 0, 1 and 2.
  for (auto [id, client] : {std::pair{1, u"ann"}, {2, u"bob"}, {3, u"cy"}})
    AddRecord(AOrders, {Variant(id), Variant(client)});
  AOrders.First();
  ALines.FieldDefs()->Add(u"LineID", DB::ftInteger);
  ALines.FieldDefs()->Add(u"OrderID", DB::ftInteger);
  ALines.FieldDefs()->Add(u"Item", DB::ftString, 10);
  ALines.CreateDataSet();
  // The tens of a line number repeat the order: 10 and 11 belong to order 1, 20 to order 2, 30 to
  // 32 to order 3. A detail is a range in this dataset, so the lines of an order have to stand
  // next to each other.
  for (auto [line, order, item] :
       {std::tuple{10, 1, u"a"}, {11, 1, u"b"}, {20, 2, u"c"}, {30, 3, u"d"}, {31, 3, u"e"}, {32, 3, u"f"}})
    AddRecord(ALines, {Variant(line), Variant(order), Variant(item)});
  ALines.First();
}

// Named settings let a test change one of them, as in the grid mode test, and keep the default of
// the other.
struct TOrderLinesOptions {
  bool MasterKey = true;  // the detail names the master's key field
  bool GridMode = false;  // the master loads in grid mode
};

// Orders as the master and their lines as the detail of its one relation:
// the pattern holds the detail's items and keys, each expanded order a copy.
struct TOrderLines {
  // The order of steps matters: the pattern gets its items, keys and source, then it joins the
  // relation, and the master is bound last. When the master loads, the relation and its key names
  // are already there.
  explicit TOrderLines(TOrderLinesOptions AOptions = {}) {
    FillOrders(Orders, Lines);
    OrderSource.SetDataSet(&Orders);
    LineSource.SetDataSet(&Lines);
    Pattern.ChangeFieldName(Pattern.AddItem(nullptr)->Index(), u"Item");
    Pattern.SetKeyFieldNames(u"LineID");
    Pattern.SetDetailKeyFieldNames(u"OrderID");
    if (AOptions.MasterKey) Pattern.SetMasterKeyFieldNames(u"ID");
    Pattern.SetDataSource(&LineSource);
    Relation = Master.Relations()->Add(&RelationItem);
    // The index -1 marks the controller as the pattern of the relation and not as the detail of a
    // record.
    Pattern.SetMasterRelation(Relation, -1);
    if (AOptions.GridMode) Master.DataModeController()->SetGridMode(true);
    BindItems(Master, {u"Client"}, u"ID", &OrderSource);
  }
  // The detail of an expanded order.
  TcxDBDataController* Detail(Integer AMasterRecord) {
    // The cast holds because CreateDetailLinkObject makes details of just this class. The second
    // argument is the index of the relation.
    return static_cast<TcxDBDataController*>(Master.GetDetailDataController(AMasterRecord, 0));
  }

  // The members are destroyed from the last to the first: the master goes before the pattern it
  // points to, and both go before the sources and datasets they are bound to.
  TMemoryDataSet Orders{nullptr}, Lines{nullptr};
  TDataSource OrderSource{nullptr}, LineSource{nullptr};
  TcxDBDataController Pattern{nullptr};
  TDBMasterController Master{&Pattern};
  TObject RelationItem;
  TcxCustomDataRelation* Relation = nullptr;
};

}  // namespace cxDBDataTestImpl

TEST_F(cxDBDataTest, ADetailShowsTheRangeOfItsMasterRecord) {
  TOrderLines d;
  ASSERT_EQ(d.Master.GetRecordCount(), 3);
  EXPECT_EQ(d.Pattern.GetRecordCount(), 0);  // a pattern holds no records
  EXPECT_EQ(static_cast<TcxDBDataRelation*>(d.Relation)->GetMasterRecordID(2).AsInteger(), 3);

  // The orders are expanded out of sequence, last, first, middle, so the shared dataset has to be
  // positioned backwards as well as forwards. Each detail must show exactly the lines of its own
  // order.
  const struct {
    Integer Master;
    const char* Items;
  } cases[] = {{2, "d,e,f"}, {0, "a,b"}, {1, "c"}};
  for (const auto& k : cases) {
    ASSERT_TRUE(d.Master.ChangeDetailExpanding(k.Master, true));
    auto* detail = d.Detail(k.Master);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(Column(*detail, 0), k.Items) << k.Master;
  }
  // Focusing a detail record moves the shared dataset to it.
  auto* detail = d.Detail(2);
  detail->SetFocusedRecordIndex(1);
  EXPECT_EQ(d.Lines.FieldByName(u"LineID")->AsInteger(), 31);
}

// The master rebinds its relation key field once, not once per listener.
TEST_F(cxDBDataTest, APatternJoiningARelationIsReportedToTheMasterOnce) {
  TOrderLines d;
  // The pattern leaves the relation first and the counter is set back afterwards, so that what is
  // counted is the joining alone.
  d.Pattern.SetMasterRelation(nullptr, -1);
  d.Master.RelationsChangedCount = 0;
  d.Pattern.SetMasterRelation(d.Relation, -1);
  EXPECT_EQ(d.Master.RelationsChangedCount, 1);
  // One report has to be enough: the relation must know its master key again and the details must
  // still be limited to their order.
  EXPECT_EQ(static_cast<TcxDBDataRelation*>(d.Relation)->GetMasterRecordID(1).AsInteger(), 2);
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(1, true));
  EXPECT_EQ(Column(*d.Detail(1), 0), "c");
}

TEST_F(cxDBDataTest, ChangingTheKeysOfARelationDropsTheDetailsMadeWithTheOldOnes) {
  TOrderLines d;
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(0, true));
  ASSERT_EQ(Column(*d.Detail(0), 0), "a,b");
  // Without the names of the master key the relation is no longer linked, and a detail made with
  // the old keys would show a range that no longer applies, so it is dropped.
  d.Pattern.SetMasterKeyFieldNames(u"");
  EXPECT_FALSE(d.Master.IsDetailDataControllerExist(0, 0));
  EXPECT_FALSE(static_cast<TcxDBDataRelation*>(d.Relation)->IsLinked());
  d.Pattern.SetMasterKeyFieldNames(u"ID");
  EXPECT_TRUE(static_cast<TcxDBDataRelation*>(d.Relation)->IsLinked());
  // The earlier detail object is gone, so this asks for the detail of order 1 anew; it is made
  // with the restored keys.
  EXPECT_EQ(Column(*d.Detail(0), 0), "a,b");
}

// A detail copy that is a master in turn has relations without a pattern of
// their own: the keys come from its pattern's relation.
TEST_F(cxDBDataTest, ADetailCopyThatIsAMasterTakesTheKeysOfItsPatternsRelation) {
  TOrderLines d;
  // A third level: parts is the pattern of a relation of the line pattern, keyed by the line
  // number on both sides.
  TcxDBDataController parts(nullptr);
  parts.SetDetailKeyFieldNames(u"LineID");
  parts.SetMasterKeyFieldNames(u"LineID");
  TObject partsItem;
  parts.SetMasterRelation(d.Pattern.Relations()->Add(&partsItem), -1);
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(2, true));
  TcxDBDataController* lines = d.Detail(2);
  ASSERT_NE(lines, nullptr);
  // The detail copy gets its relation with the same relation item as the one on the pattern. No
  // controller joins it, so it has no pattern of its own and its key names have to come from
  // elsewhere.
  auto* relation = static_cast<TcxDBDataRelation*>(lines->Relations()->Add(&partsItem));
  EXPECT_EQ(relation->DetailDataController(), nullptr);
  EXPECT_EQ(relation->MasterKeyFieldNames(), String(u"LineID"));
  EXPECT_TRUE(relation->IsLinked());
  // Record 1 of this detail is the second line of order 3, number 31, so the key is read from the
  // rows of the copy and not from those of the pattern.
  EXPECT_EQ(relation->GetMasterRecordID(1).AsInteger(), 31);
  parts.SetMasterRelation(nullptr, -1);
}

// Details of one dataset share it: the one with a focused row has it, unless
// another inserts into it or starts an edit on it.
TEST_F(cxDBDataTest, TheDetailThatHasTheSharedDatasetIsTheOneShowingAFocusedRow) {
  TOrderLines d;
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(0, true));
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(2, true));
  auto* first = d.Detail(0);
  auto* last = d.Detail(2);
  // Asks the provider which detail claims the dataset, which is not the same as where the cursor
  // of the dataset stands.
  auto current = [](TcxDBDataController* c) { return c->Provider()->IsDataSetCurrent(); };
  // Focusing a record takes the dataset; every other detail gives it up with
  // its focused row, so that only one claims it.
  first->SetFocusedRecordIndex(1);
  ASSERT_EQ(last->FocusedRowIndex(), -1);
  EXPECT_TRUE(current(first));
  EXPECT_FALSE(current(last));
  last->SetFocusedRecordIndex(0);
  EXPECT_TRUE(current(last));
  EXPECT_EQ(first->FocusedRowIndex(), -1);
  EXPECT_FALSE(current(first));
  EXPECT_EQ(d.Lines.FieldByName(u"LineID")->AsInteger(), 30);

  // While another detail inserts, or any other view starts an edit, a detail gives it up.
  first->SetFocusedRecordIndex(1);
  std::vector<bool> seen;
  // Looks at the claims in the middle of the insert, from the dataset's own event. Looking after
  // the call would miss a detail that gave the dataset up too late.
  d.Lines.SetOnNewRecord([&](TDataSet*) { seen = {current(first), current(last)}; });
  last->Append();
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  last->Cancel();
  d.Lines.SetOnNewRecord(nullptr);
  // The insert took the claim away from this detail, so it is focused again before the next part,
  // which needs it to be the current one.
  first->SetFocusedRecordIndex(1);
  ASSERT_TRUE(current(first));
  TcxDBDataController other(nullptr);
  BindItems(other, {u"Item"}, u"LineID", &d.LineSource);
  other.SetFocusedRecordIndex(1);
  ASSERT_EQ(d.Lines.FieldByName(u"LineID")->AsInteger(), 11);
  seen.clear();
  d.Lines.SetBeforeEdit([&](TDataSet*) { seen = {current(first)}; });
  ASSERT_TRUE(other.SetEditValue(0, Variant(u"x"), evsValue));
  EXPECT_EQ(seen, (std::vector<bool>{false}));
  other.Cancel();
  d.Lines.SetBeforeEdit(nullptr);
  // The claim was given up for the time of the foreign edit only. After the cancel the detail has
  // it again without being focused anew.
  EXPECT_TRUE(current(first));
}

// Moving the detail dataset by other code moves the master to the record the
// detail belongs to and expands it.
TEST_F(cxDBDataTest, TheMasterFollowsItsDetailDatasetAndExpandsTheFocusedRecord) {
  TMemoryDataSet notes(nullptr);
  notes.FieldDefs()->Add(u"NoteID", DB::ftInteger);
  notes.FieldDefs()->Add(u"OrderID", DB::ftInteger);
  notes.CreateDataSet();
  // Note 1 belongs to order 1 and note 2 to order 3, while order 2 has none; the last part of the
  // test uses this to place the notes on either of the two orders.
  for (auto [note, order] : {std::pair{1, 1}, {2, 3}}) AddRecord(notes, {Variant(note), Variant(order)});
  TDataSource noteSource(nullptr);
  noteSource.SetDataSet(&notes);
  TcxDBDataController notePattern(nullptr);
  notePattern.ChangeFieldName(notePattern.AddItem(nullptr)->Index(), u"NoteID");
  notePattern.SetKeyFieldNames(u"NoteID");
  notePattern.SetDetailKeyFieldNames(u"OrderID");
  notePattern.SetMasterKeyFieldNames(u"ID");
  notePattern.SetDataSource(&noteSource);
  TObject noteRelationItem;
  // The master goes first, while the second relation's pattern still lives.
  TOrderLines d;
  d.Master.SetFocusedRecordIndex(0);

  const struct {
    Integer Line, Order, MasterRecord;
    const char* Item;
  } cases[] = {{31, 3, 2, "e"}, {20, 2, 1, "c"}, {11, 1, 0, "b"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Line);
    ASSERT_TRUE(d.Lines.Locate(u"LineID", Variant(k.Line), {}));
    EXPECT_EQ(d.Orders.FieldByName(u"ID")->AsInteger(), k.Order);
    EXPECT_EQ(d.Master.FocusedRecordIndex(), k.MasterRecord);
    ASSERT_TRUE(d.Master.GetDetailExpanding(k.MasterRecord));
    auto* detail = d.Detail(k.MasterRecord);
    ASSERT_NE(detail, nullptr);
    ASSERT_GE(detail->FocusedRecordIndex(), 0);
    EXPECT_EQ(StringToUTF8(VarToStr(detail->GetValue(detail->FocusedRecordIndex(), 0))), k.Item);
    // Asked for the detail that shows the moved record, the pattern answers with the copy under
    // the focused master record and not with itself.
    EXPECT_EQ(d.Pattern.SyncMasterPos(), detail);
  }

  // A second relation shown on the master record stays while its detail
  // shows the same order; otherwise the relation of the moved detail is shown.
  d.Master.SecondPattern = &notePattern;
  notePattern.SetMasterRelation(d.Master.Relations()->Add(&noteRelationItem), -1);
  ASSERT_TRUE(notes.Locate(u"NoteID", Variant(2), {}));  // order 3
  ASSERT_EQ(d.Master.FocusedRecordIndex(), 2);
  d.Master.ChangeDetailActiveRelationIndex(2, 1);
  auto* noteDetail = d.Master.GetDetailDataController(2, 1);
  ASSERT_TRUE(d.Lines.Locate(u"LineID", Variant(30), {}));
  EXPECT_EQ(d.Master.GetDetailActiveRelationIndex(2), 1);
  EXPECT_EQ(d.Pattern.SyncMasterPos(), noteDetail);
  ASSERT_TRUE(notes.Locate(u"NoteID", Variant(1), {}));  // order 1
  ASSERT_EQ(d.Master.FocusedRecordIndex(), 0);
  ASSERT_TRUE(d.Lines.Locate(u"LineID", Variant(32), {}));
  ASSERT_EQ(d.Master.FocusedRecordIndex(), 2);
  EXPECT_EQ(d.Master.GetDetailActiveRelationIndex(2), 0);
  EXPECT_EQ(d.Pattern.SyncMasterPos(), d.Master.GetDetailDataController(2, 0));
}

TEST_F(cxDBDataTest, AGridModeMasterKeepsOnlyTheCurrentRecordsDetailExpandedWhenItsDatasetChanges) {
  TOrderLines d({.GridMode = true});
  ASSERT_TRUE(d.Master.IsGridMode());
  // Three details can be open side by side in grid mode. Moving the master to order 2 is not what
  // the test is about; the collapse is checked after the refresh that follows.
  for (Integer r = 0; r < 3; ++r) d.Master.ChangeDetailExpanding(r, true);
  ASSERT_TRUE(d.Master.GetDetailExpanding(0) && d.Master.GetDetailExpanding(1) && d.Master.GetDetailExpanding(2));
  ASSERT_TRUE(d.Orders.Locate(u"ID", Variant(2), {}));
  ASSERT_EQ(d.Master.FocusedRecordIndex(), 1);
  // The window is refilled: only the current order's detail stays open.
  d.Orders.Refresh();
  EXPECT_FALSE(d.Master.GetDetailExpanding(0));
  EXPECT_TRUE(d.Master.GetDetailExpanding(1));
  EXPECT_FALSE(d.Master.GetDetailExpanding(2));
  EXPECT_EQ(StringToUTF8(VarToStr(d.Master.GetValue(1, 0))), "bob");
}

TEST_F(cxDBDataTest, ADetailWithoutMasterKeyFieldNamesIsNeverRestricted) {
  TOrderLines d({.MasterKey = false});
  EXPECT_TRUE(d.Pattern.GetActiveDetailKeyFieldNames().empty());
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(1, true));
  auto* detail = d.Detail(1);
  // Without a master key there is nothing to limit the range by, so the detail of order 2 shows
  // the lines of the three orders.
  EXPECT_EQ(Column(*detail, 0), "a,b,c,d,e,f");
  // There is no master to position either, so the controller that was asked returns itself.
  EXPECT_EQ(detail->SyncMasterPos(), detail);
}

TEST_F(cxDBDataTest, CancellingAnAppendedDetailRecordReturnsToTheSecondLastRow) {
  TOrderLines d;

  // The last order's lines end the dataset: an appended line stands at its end.
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(2, true));
  auto* detail = d.Detail(2);
  detail->SetFocusedRecordIndex(0);
  detail->Append();
  ASSERT_EQ(d.Lines.State(), dsInsert);
  EXPECT_EQ(d.Lines.FieldByName(u"OrderID")->AsInteger(), 3);  // the master key is given
  detail->Cancel();
  EXPECT_EQ(d.Lines.State(), dsBrowse);
  EXPECT_EQ(d.Lines.FieldByName(u"LineID")->AsInteger(), 32);
  EXPECT_EQ(Column(*detail, 0), "d,e,f");

  // With its only row being the new one there is no row to return to: the cancel still cancels.
  TMemoryDataSet emptyLines(nullptr);
  // Same structure as the lines but without records, so that the appended record is the sole row
  // of the detail.
  emptyLines.FieldDefs()->Assign(d.Lines.FieldDefs());
  emptyLines.CreateDataSet();
  TDataSource emptySource(nullptr);
  emptySource.SetDataSet(&emptyLines);
  TcxDBDataController lone(nullptr);
  lone.ChangeFieldName(lone.AddItem(nullptr)->Index(), u"Item");
  // The controller joins the relation as a detail of master record 0 by hand and is not made by
  // the master. It then takes the settings of the pattern and, in the next step, the empty source
  // in place of the pattern's.
  lone.SetMasterRelation(d.Master.Relations()->Items(0), 0);
  lone.Assign(&d.Pattern);
  lone.SetDataSource(&emptySource);
  ASSERT_EQ(lone.GetRecordCount(), 0);
  lone.Append();
  ASSERT_EQ(emptyLines.State(), dsInsert);
  ASSERT_EQ(lone.RowCount(), 1);
  lone.Cancel();
  EXPECT_EQ(emptyLines.State(), dsBrowse);
  EXPECT_EQ(emptyLines.RecordCount(), 0);
  EXPECT_EQ(lone.GetRecordCount(), 0);
  // This detail is a local variable held by no link object of the master, so it leaves the
  // relation itself before it goes.
  lone.SetMasterRelation(nullptr, -1);
}

TEST_F(cxDBDataTest, ADetailRecordHoldingOnlyItsGivenMasterKeyIsNotPosted) {
  TOrderLines d;
  ASSERT_TRUE(d.Master.ChangeDetailExpanding(0, true));
  auto* detail = d.Detail(0);
  detail->SetFocusedRecordIndex(0);

  // The master key alone is no user's input: leaving the row drops it.
  detail->Append();
  ASSERT_EQ(d.Lines.State(), dsInsert);
  ASSERT_EQ(d.Lines.FieldByName(u"OrderID")->AsInteger(), 1);
  // The order number was filled in by the controller when the record was appended. It does not
  // count as input, so the insert is cancelled and the dataset still has six lines.
  detail->CheckBrowseMode();
  EXPECT_EQ(d.Lines.State(), dsBrowse);
  EXPECT_EQ(d.Lines.RecordCount(), 6);

  // Any other field typed in makes the record worth keeping.
  detail->Append();
  // Written straight into the dataset and not through the controller. It still counts as input, so
  // the same check now posts and the count goes from 6 to 7.
  d.Lines.FieldByName(u"LineID")->SetAsInteger(12);
  detail->CheckBrowseMode();
  EXPECT_EQ(d.Lines.State(), dsBrowse);
  EXPECT_EQ(d.Lines.RecordCount(), 7);
}

TEST_F(cxDBDataTest, ASummaryItemBoundByFieldNameToACurrencyFieldIsCurrency) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  // Price gets no item here, so the summary has to make a field of its own for it when it is given
  // the name.
  BindItems(c, {u"Name"}, u"ID", &source);
  auto* item = dynamic_cast<TcxDBDataSummaryItem*>(c.Summary()->FooterSummaryItems()->Add());
  ASSERT_NE(item, nullptr);
  item->SetKind(skSum);
  // The value type passed in is the same before and after the name is set. So the change of the
  // answer comes from the bound field and not from the type of the result.
  EXPECT_FALSE(item->IsCurrency(varDouble));
  item->SetFieldName(u"Price");
  EXPECT_TRUE(item->IsCurrency(varDouble));
  ASSERT_NE(item->DataField(), nullptr);
  EXPECT_DOUBLE_EQ(c.Summary()->FooterSummaryValues(0).AsDouble(), 8.25);
  // Clearing the name takes the field away again, so the item no longer refers to data that nobody
  // else shows.
  item->SetFieldName(u"");
  EXPECT_EQ(item->DataField(), nullptr);
}

// A summary named after a field that an item shows shares that item's values:
// its money format comes from the field it refers to.
TEST_F(cxDBDataTest, ASummaryItemSharingAnItemsCurrencyFieldIsCurrency) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"Name", u"Price"}, u"ID", &source);
  auto* item = dynamic_cast<TcxDBDataSummaryItem*>(c.Summary()->FooterSummaryItems()->Add());
  ASSERT_NE(item, nullptr);
  item->SetKind(skSum);
  item->SetFieldName(u"price");
  auto* field = dynamic_cast<TcxDBDataField*>(item->DataField());
  ASSERT_NE(field, nullptr);
  // The field of the summary is not bound directly but refers to the item on Price, found in spite
  // of the lower case. The currency question has to go through this reference to get the right
  // answer.
  ASSERT_NE(field->ReferenceField(), nullptr);
  EXPECT_TRUE(field->IsCurrency());
  EXPECT_TRUE(item->IsCurrency(varDouble));
  EXPECT_DOUBLE_EQ(c.Summary()->FooterSummaryValues(0).AsDouble(), 8.25);
}

// ---- SQLite ----

namespace cxDBDataTestImpl {

class cxDBDataSqliteTest : public cxDBDataTest {
 protected:
  // A database file with the statements run; empty when sqlite3 is missing.
  std::string MakeDatabase(const std::string& ASql) {
    // The directory is a member of the fixture, so it stays for the whole test body, including the
    // queries there that hold the file open.
    FDir = std::make_unique<qvTest::TTempDir>("qv-dbdata");
    std::string file = StringToUTF8(FDir->File("d.db"));
    std::string output;
    TSqliteRun made = RunSqlite({"-batch", file, ASql}, output);
    // An empty name tells the test to skip itself. A run that took place but failed is a failure
    // of the test and not a reason to skip it.
    if (made == TSqliteRun::Missing) return std::string();
    // This has to be an expectation and not an assertion: the fatal form returns without a value
    // and cannot be used in a function that returns a string.
    EXPECT_EQ(made, TSqliteRun::Done) << output;
    return file;
  }
  // Reads the file with the sqlite3 program and not through the query under test, so it shows what
  // was really stored. Columns are separated by a bar, and each row ends with a line break.
  static std::string Select(const std::string& AFile, const std::string& ASql) {
    std::string output;
    EXPECT_EQ(RunSqlite({"-batch", AFile, ASql}, output), TSqliteRun::Done) << output;
    return output;
  }
  std::unique_ptr<qvTest::TTempDir> FDir;
};

}  // namespace cxDBDataTestImpl

TEST_F(cxDBDataSqliteTest, EditsInsertsAndDeletesReachTheDatabaseFile) {
  std::string file = MakeDatabase(
      "CREATE TABLE items(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, qty INTEGER);"
      "INSERT INTO items(name, qty) VALUES('pen', 1), ('ink', 2), ('pad', 3);");
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  // Both passes use the same file, so the second goes on where the first ended. The first sets ink
  // to 20, adds cup as 4 and deletes 1, leaving 2, 3, 4. The second changes record 1, now pad, to
  // 22, adds mug as 5 and deletes 2. That leaves 3, 4 and 5 for the final check.
  for (bool smart : {false, true}) {
    SCOPED_TRACE(smart);
    TSqliteQuery q(nullptr);
    q.SetDatabaseName(UTF8ToString(file));
    q.SQL()->SetText(u"SELECT id, name, qty FROM items ORDER BY id");
    // The query reads through a select, so it is told which table its edits, inserts and deletes
    // are written to.
    q.SetUpdateTableName(u"items");
    q.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&q);
    TcxDBDataController c(nullptr);
    c.DataModeController()->SetSmartRefresh(smart);
    BindItems(c, {u"id", u"name", u"qty"}, u"id", &source);
    ASSERT_EQ(c.GetRecordCount(), smart ? 3 : 3);

    c.SetFocusedRecordIndex(1);
    ASSERT_TRUE(c.SetEditValue(2, Variant(smart ? 22 : 20), evsValue));
    c.Post();

    c.Append();
    // The id is not typed, so the database has to make it. The controller must then take it into
    // the row it already has.
    ASSERT_TRUE(c.SetEditValue(1, Variant(smart ? u"mug" : u"cup"), evsValue));
    c.Post();
    Integer inserted = c.FocusedRecordIndex();
    ASSERT_GE(inserted, 0);
    // The row keeps its place and takes the generated key.
    EXPECT_EQ(StringToUTF8(VarToStr(c.GetValue(inserted, 1))), smart ? "mug" : "cup");
    EXPECT_FALSE(VarIsNull(c.GetValue(inserted, 0)));
    // Comparing with the field of the dataset shows that the stored key is that of the new record
    // and not just some value other than Null.
    EXPECT_EQ(c.GetValue(inserted, 0).AsInteger(), q.FieldByName(u"id")->AsInteger());

    c.SetFocusedRecordIndex(0);
    c.DeleteFocused();
    // Three records, one added and one deleted, give three again, in the first pass as in the
    // second.
    EXPECT_EQ(c.GetRecordCount(), 3);
  }
  // The empty last column of cup and mug is the quantity that was never entered, which is stored
  // as NULL.
  EXPECT_EQ(Select(file, "SELECT id, name, qty FROM items ORDER BY id;"), "3|pad|22\n4|cup|\n5|mug|\n");
}

TEST_F(cxDBDataSqliteTest, ANewItemRowPostedInSmartRefreshTakesTheGeneratedKey) {
  std::string file = MakeDatabase(
      "CREATE TABLE items(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
      "INSERT INTO items(name) VALUES('pen'), ('ink');");
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TSqliteQuery q(nullptr);
  q.SetDatabaseName(UTF8ToString(file));
  q.SQL()->SetText(u"SELECT id, name FROM items ORDER BY id");
  q.SetUpdateTableName(u"items");
  q.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetSmartRefresh(true);
  c.SetUseNewItemRowForEditing(true);
  BindItems(c, {u"id", u"name"}, u"id", &source);
  TNoticeRecorder notices;
  notices.Attach(c);
  c.SetNewItemRowFocused(true);
  // Only the name is typed into the new-item row. The key 3 therefore comes from the database, and
  // it has to reach the copied record although no total reload is announced.
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"mug"), evsValue));
  c.Post();
  ASSERT_EQ(c.GetRecordCount(), 3);
  EXPECT_EQ(Column(c, 1), "pen,ink,mug");
  EXPECT_EQ(Column(c, 0), "1,2,3");
  EXPECT_FALSE(notices.Has("data dcTotal -1 -1")) << testing::PrintToString(notices.Notices);
  EXPECT_EQ(Select(file, "SELECT id, name FROM items ORDER BY id;"), "1|pen\n2|ink\n3|mug\n");
}

TEST_F(cxDBDataSqliteTest, AnSqlDetailReopensItsQueryWithTheMasterKeyAndOnlyWhenItChanged) {
  std::string file = MakeDatabase(
      "CREATE TABLE orders(id INTEGER PRIMARY KEY, client TEXT);"
      "INSERT INTO orders VALUES(1, 'ann'), (2, 'bob');"
      "CREATE TABLE lines(line INTEGER PRIMARY KEY, orderid INTEGER, item TEXT);"
      "INSERT INTO lines VALUES(10, 1, 'a'), (20, 2, 'b'), (21, 2, 'c');");
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TSqliteQuery orders(nullptr), lines(nullptr);
  orders.SetDatabaseName(UTF8ToString(file));
  orders.SQL()->SetText(u"SELECT id, client FROM orders ORDER BY id");
  orders.Open();
  lines.SetDatabaseName(UTF8ToString(file));
  lines.SQL()->SetText(u"SELECT line, orderid, item FROM lines WHERE orderid = :orderid ORDER BY line");
  // No order has the number 0, so the query opens with its columns known but without rows.
  lines.ParamByName(u"orderid")->SetAsInteger(0);
  lines.Open();
  Integer opens = 0;
  // Attached after the first opening, so the counter starts with the openings caused by the
  // controllers.
  lines.SetAfterOpen([&](TDataSet*) { ++opens; });
  TDataSource orderSource(nullptr), lineSource(nullptr);
  orderSource.SetDataSet(&orders);
  lineSource.SetDataSet(&lines);
  TcxDBDataController pattern(nullptr);
  pattern.ChangeFieldName(pattern.AddItem(nullptr)->Index(), u"item");
  pattern.SetKeyFieldNames(u"line");
  pattern.SetDetailKeyFieldNames(u"orderid");
  pattern.SetMasterKeyFieldNames(u"id");
  // Turns the detail from a range searched in a shared dataset into a query that is run again with
  // the master key as its parameter.
  pattern.DataModeController()->SetDetailInSQLMode(true);
  pattern.SetDataSource(&lineSource);
  TDBMasterController master(&pattern);
  TObject relationItem;
  pattern.SetMasterRelation(master.Relations()->Add(&relationItem), -1);
  BindItems(master, {u"client"}, u"id", &orderSource);

  ASSERT_TRUE(master.ChangeDetailExpanding(1, true));
  auto* detail = static_cast<TcxDBDataController*>(master.GetDetailDataController(1, 0));
  EXPECT_EQ(Column(*detail, 0), "b,c");
  EXPECT_EQ(lines.ParamByName(u"orderid")->AsInteger(), 2);
  EXPECT_TRUE(detail->Provider()->IsDataSetCurrent());
  Integer afterFirst = opens;
  // The number of openings for the first expansion is not fixed, so later checks count from the
  // value found here.
  EXPECT_GE(afterFirst, 1);

  // The same key leaves the query alone; another re-opens it.
  Boolean reopened = false;
  TcxDBProviderDetailFilterAdapter* adapter = detail->GetDetailFilterAdapter();
  // The parameter holds 2 since the expansion, so the query already shows order 2. SetFilter with
  // the same key then leaves it open, and neither the flag nor the counter changes.
  EXPECT_TRUE(adapter->IsCurrentQuery(&lines, u"orderid", Variant(2)));
  adapter->SetFilter(&lines, u"orderid", Variant(2), true, reopened);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(opens, afterFirst);
  detail->SetFocus();  // the query shows its master: nothing to do
  EXPECT_EQ(opens, afterFirst);
  adapter->SetFilter(&lines, u"orderid", Variant(1), true, reopened);
  EXPECT_TRUE(reopened);
  // The detail that shows the query takes it back to its master at once.
  EXPECT_EQ(opens, afterFirst + 2);
  EXPECT_EQ(Column(*detail, 0), "b,c");
  EXPECT_FALSE(adapter->IsCurrentQuery(&orders, u"id", Variant(1)));  // no parameters
  // The detail asked to focus finds its query showing another master and re-opens it.
  detail->SetFocus();
  EXPECT_EQ(lines.ParamByName(u"orderid")->AsInteger(), 2);
}

// A closed query whose parameters already hold the key has nothing to move
// to its first record: it is opened, not left closed or made to fail.
TEST_F(cxDBDataSqliteTest, AClosedQueryWithTheKeyAlreadySetIsOpenedBySetFilter) {
  std::string file = MakeDatabase(
      "CREATE TABLE lines(line INTEGER PRIMARY KEY, orderid INTEGER, item TEXT);"
      "INSERT INTO lines VALUES(10, 1, 'a'), (20, 2, 'b'), (21, 2, 'c');");
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TSqliteQuery lines(nullptr);
  lines.SetDatabaseName(UTF8ToString(file));
  lines.SQL()->SetText(u"SELECT line, orderid, item FROM lines WHERE orderid = :orderid ORDER BY line");
  lines.ParamByName(u"orderid")->SetAsInteger(2);
  // The adapter is used alone here, without a controller, so nothing else can open the query.
  TcxDBProviderDetailFilterAdapter adapter;
  Boolean reopened = false;
  // The parameter was set to 2 before, so comparing keys alone would find nothing to do. The
  // closed state has to be looked at as well, and the opening is reported as a re-opening; the
  // cursor then stands on 20, the first line of order 2.
  adapter.SetFilter(&lines, u"orderid", Variant(2), true, reopened);
  EXPECT_TRUE(reopened);
  ASSERT_TRUE(lines.Active());
  EXPECT_EQ(lines.FieldByName(u"line")->AsInteger(), 20);
}

TEST_F(cxDBDataSqliteTest, AQueryReopenedForOneDetailRebindsEveryDetailToItsNewFields) {
  std::string file = MakeDatabase(
      "CREATE TABLE orders(id INTEGER PRIMARY KEY, client TEXT);"
      "INSERT INTO orders VALUES(1, 'ann'), (2, 'bob');"
      "CREATE TABLE lines(line INTEGER PRIMARY KEY, orderid INTEGER, item TEXT);"
      "INSERT INTO lines VALUES(10, 1, 'a'), (20, 2, 'b'), (21, 2, 'c');");
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TSqliteQuery orders(nullptr), lines(nullptr);
  orders.SetDatabaseName(UTF8ToString(file));
  orders.SQL()->SetText(u"SELECT id, client FROM orders ORDER BY id");
  orders.Open();
  lines.SetDatabaseName(UTF8ToString(file));
  lines.SQL()->SetText(u"SELECT line, orderid, item FROM lines WHERE orderid = :orderid ORDER BY line");
  lines.ParamByName(u"orderid")->SetAsInteger(0);
  lines.Open();
  TDataSource orderSource(nullptr), lineSource(nullptr);
  orderSource.SetDataSet(&orders);
  lineSource.SetDataSet(&lines);
  TcxDBDataController pattern(nullptr);
  pattern.ChangeFieldName(pattern.AddItem(nullptr)->Index(), u"item");
  pattern.SetKeyFieldNames(u"line");
  pattern.SetDetailKeyFieldNames(u"orderid");
  pattern.SetMasterKeyFieldNames(u"id");
  pattern.DataModeController()->SetDetailInSQLMode(true);
  // The two details will share this one query, which can show the lines of one order at a time.
  // Its parameter therefore changes whenever the other detail needs it.
  pattern.SetDataSource(&lineSource);
  TDBMasterController master(&pattern);
  TObject relationItem;
  pattern.SetMasterRelation(master.Relations()->Add(&relationItem), -1);
  BindItems(master, {u"client"}, u"id", &orderSource);

  ASSERT_TRUE(master.ChangeDetailExpanding(0, true));
  auto* first = static_cast<TcxDBDataController*>(master.GetDetailDataController(0, 0));
  // Binding is checked by the identity of the field object. That is what changes when the query is
  // opened again, since its default fields are then new objects.
  ASSERT_EQ(first->GetItemField(0), lines.FieldByName(u"item"));
  // The second detail re-opens the query: its default fields are made anew.
  // The first one, waiting for that load, leaves the query to the second
  // (reloading would take it back) and binds to the new fields too.
  ASSERT_TRUE(master.ChangeDetailExpanding(1, true));
  auto* second = static_cast<TcxDBDataController*>(master.GetDetailDataController(1, 0));
  EXPECT_EQ(Column(*second, 0), "b,c");
  EXPECT_EQ(second->GetItemField(0), lines.FieldByName(u"item"));
  EXPECT_EQ(first->GetItemField(0), lines.FieldByName(u"item"));
  EXPECT_EQ(first->KeyField()->Field(), lines.FieldByName(u"line"));
  // Its rows stay those of its own master.
  EXPECT_EQ(Column(*first, 0), "a");
  EXPECT_EQ(first->GetRecordCount(), 1);
  // Taken back to its own master by a focus check, the first detail re-opens
  // the query itself and binds to the fields made for it, as the second does.
  first->SetFocus();
  EXPECT_EQ(lines.ParamByName(u"orderid")->AsInteger(), 1);
  EXPECT_EQ(first->GetItemField(0), lines.FieldByName(u"item"));
  EXPECT_EQ(second->GetItemField(0), lines.FieldByName(u"item"));
  // Both details now hold the fields of the last opening, and each still holds the rows of its own
  // order.
  EXPECT_EQ(Column(*first, 0), "a");
  EXPECT_EQ(Column(*second, 0), "b,c");
}

TEST_F(cxDBDataSqliteTest, AnAutomaticDatasetFilterIsHandedToTheQueryAndNotAppliedAgainInMemory) {
  std::string file = MakeDatabase(
      "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
      "INSERT INTO items VALUES(1, 'pen', 1), (2, 'Pad', 2), (3, 'ink', 3), (4, 'pencil', 4);");
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  // Counts how often the query filters again.
  struct TCountingQuery : TSqliteQuery {
    using TSqliteQuery::TSqliteQuery;
    // One call stands for one run of the filter over the dataset, so the counter shows whether
    // several settings were handed over together or one by one.
    Integer Refilters = 0;
    void FilterChanged() override {
      ++Refilters;
      TSqliteQuery::FilterChanged();
    }
  } q(nullptr);
  q.SetDatabaseName(UTF8ToString(file));
  q.SQL()->SetText(u"SELECT id, name, qty FROM items ORDER BY id");
  q.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  // Filter texts name the items' fields: the items are objects of their own here.
  TObject itemId, itemName, itemQty;
  TcxDBDataController c(nullptr);
  c.BeginUpdate();
  c.ChangeFieldName(c.AddItem(&itemId)->Index(), u"id");
  c.ChangeFieldName(c.AddItem(&itemName)->Index(), u"name");
  c.ChangeFieldName(c.AddItem(&itemQty)->Index(), u"qty");
  c.SetKeyFieldNames(u"id");
  c.EndUpdate();
  c.SetDataSource(&source);
  TcxDBDataFilterCriteria* f = c.Filter();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->IgnoreOrigin());
  // Automatic filter, options, condition and activation are collected in one update. The dataset
  // is therefore touched once, at the end, and not after each step.
  f->BeginUpdate();
  f->SetAutoDataSetFilter(true);
  f->SetOptions({fcoCaseInsensitive});
  f->AddItem(f->Root(), &itemName, foLike, Variant(u"p%"), u"p%");
  f->SetActive(true);
  f->EndUpdate();
  String text = f->FilterText();
  EXPECT_EQ(StringToUTF8(q.Filter()), StringToUTF8(text));
  EXPECT_TRUE(q.Filtered());
  EXPECT_TRUE(q.FilterOptions().Contains(foCaseInsensitive));
  // The criteria is active but the controller does not filter by it, because the dataset already
  // returns just the matching records. The row count below must then equal the record count.
  EXPECT_FALSE(f->IsFiltering());
  // The three settings reach the dataset once; an unchanged criteria leaves them.
  EXPECT_EQ(q.Refilters, 1);
  f->Changed();
  EXPECT_EQ(q.Refilters, 1);
  std::string ids;
  for (Integer r = 0; r < c.GetRecordCount(); ++r) ids += std::to_string(c.GetValue(r, 0).AsInteger()) + "\n";
  // The same filter text is run by SQLite as a condition, so the expected ids are not written out
  // by hand. They should be 1, 2 and 4: pen, Pad and pencil, with case ignored.
  EXPECT_EQ(ids, Select(file, "SELECT id FROM items WHERE " + StringToUTF8(text) + " ORDER BY id;"));
  EXPECT_EQ(c.RowCount(), c.GetRecordCount());

  f->SetActive(false);
  EXPECT_FALSE(q.Filtered());
  // Switching off is a change the dataset has to hear of, so the counter goes up by one, from 1 to
  // 2.
  EXPECT_EQ(q.Refilters, 2);
  EXPECT_EQ(c.GetRecordCount(), 4);

  // A handler that filters by itself: the criteria is kept out of memory too.
  f->SetAutoDataSetFilter(false);
  String handed;
  f->OnBeforeChange = [&](TObject*, TDataSet* d, const String& t) {
    EXPECT_EQ(d, &q);
    handed = t;
  };
  f->SetActive(true);
  EXPECT_EQ(StringToUTF8(handed), StringToUTF8(text));
  EXPECT_FALSE(q.Filtered());
  // With the automatic filter off the dataset is not filtered, and with a handler attached the
  // controller does not filter either, so four rows stay. The handler alone is responsible for
  // what is shown.
  EXPECT_EQ(c.RowCount(), 4);
  f->OnBeforeChange = nullptr;
  // Taking the handler away changes nothing by itself. The explicit notice makes the criteria be
  // judged again, and now the controller applies it to its own records.
  f->Changed();
  EXPECT_EQ(c.RowCount(), 3);  // in memory now: pen, Pad, pencil
}

// Without a dataset the handler is still told, with none.
TEST(cxDBDataFilter, TheBeforeChangeHandlerIsToldAlsoWithoutADataSet) {
  // Nothing but the controller is needed here: no data source is set, so the dataset passed to the
  // handler is null. The handler must get the criteria as the sender all the same.
  TcxDBDataController loose(nullptr);
  TObject looseItem;
  loose.ChangeFieldName(loose.AddItem(&looseItem)->Index(), u"id");
  Integer told = 0;
  loose.Filter()->OnBeforeChange = [&](TObject* Sender, TDataSet* d, const String&) {
    EXPECT_EQ(Sender, loose.Filter());
    EXPECT_EQ(d, nullptr);
    ++told;
  };
  loose.Filter()->Changed();
  EXPECT_EQ(told, 1);
}

// A filter change first takes the dataset out of its edit; when that post
// fails, the filter is switched off and the caller hears of the failure.
TEST_F(cxDBDataTest, AFilterWhoseEditCannotBePostedTurnsItselfOff) {
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TObject itemId, itemName;
  TcxDBDataController c(nullptr);
  c.BeginUpdate();
  c.ChangeFieldName(c.AddItem(&itemId)->Index(), u"ID");
  c.ChangeFieldName(c.AddItem(&itemName)->Index(), u"Name");
  c.SetKeyFieldNames(u"ID");
  c.EndUpdate();
  c.SetDataSource(&source);
  TcxDBDataFilterCriteria* f = c.Filter();
  f->AddItem(f->Root(), &itemName, foEqual, Variant(u"pen"), u"pen");
  // The condition is there but not active, so the activation further down is the one change that
  // can touch the pending edit.
  ASSERT_FALSE(f->Active());

  c.SetFocusedRecordIndex(1);
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"INK"), evsValue));
  ASSERT_EQ(data.State(), dsEdit);
  // Makes the post fail in a controlled way. The edit of record 1 is still open, and activating
  // the filter has to post it first.
  data.SetBeforePost([](TDataSet*) { throw EDatabaseError(u"refused"); });
  // The error must reach the caller, and the criteria must be inactive afterwards as well. Had it
  // stayed active, it would claim a filter that was never applied to the four rows.
  EXPECT_EQ(qvTest::MessageOf<EDatabaseError>([&] { f->SetActive(true); }), "refused");
  EXPECT_FALSE(f->Active());
  EXPECT_FALSE(f->IsFiltering());
  EXPECT_EQ(c.RowCount(), 4);

  data.SetBeforePost(nullptr);
  // With the edit cancelled the dataset is in browse state, so the same activation goes through
  // and leaves the one row with "pen".
  c.Cancel();
  f->SetActive(true);
  EXPECT_TRUE(f->Active());
  EXPECT_EQ(c.RowCount(), 1);
}

// ---- grid mode ----

namespace cxDBDataTestImpl {

// Records 1..ACount with IDs and names "n<ID>", in ID order.
void FillNumbers(TMemoryDataSet& AData, Integer ACount) {
  AData.FieldDefs()->Add(u"ID", DB::ftInteger);
  AData.FieldDefs()->Add(u"Name", DB::ftString, 10);
  AData.CreateDataSet();
  // Holds back the notices for each single record while many are added. The matching
  // EnableControls has to come before a controller relies on hearing of changes. The ID stays one
  // more than the zero-based position, which the expectations below use.
  AData.DisableControls();
  for (Integer i = 1; i <= ACount; ++i) AddRecord(AData, {Variant(i), Variant(u"n" + IntToStr(i))});
  AData.EnableControls();
  AData.First();
}

// The IDs of the selected bookmarks, in their order.
std::string SelectedIds(TcxDBDataController& AController, TDataSet& AData) {
  std::string out;
  TcxBookmarkList* list = AController.DBSelection()->Bookmarks();
  // Visiting the bookmarks moves the cursor, so the place is kept and restored at the end. An
  // empty bookmark means there was no current record to return to. The text follows the order of
  // the list, which shows that it is kept in dataset order.
  TBookmark saved = AData.Bookmark();
  for (Integer i = 0; i < list->Count(); ++i) {
    AData.GotoBookmark(list->GetItem(i));
    if (!out.empty()) out += ',';
    out += std::to_string(CurrentId(AData));
  }
  if (!saved.empty()) AData.GotoBookmark(saved);
  return out;
}

}  // namespace cxDBDataTestImpl

TEST_F(cxDBDataTest, GridModeHoldsAWindowThatScrollsTheDataset) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 150);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  // A negative size is stored as 0, which stands for the standard size. The window asked for below
  // therefore has 100 records, and the link to the dataset uses the same number.
  c.DataModeController()->SetGridModeBufferCount(-5);
  EXPECT_EQ(c.DataModeController()->GridModeBufferCount(), 0);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  ASSERT_TRUE(c.IsGridMode());
  EXPECT_EQ(c.GetGridModeBufferCount(), 100);
  EXPECT_EQ(c.Provider()->DataLink()->BufferCount(), 100);
  EXPECT_EQ(c.GetRecordCount(), 100);
  // The window holds 100 records while the total of 150 still comes from the dataset.
  EXPECT_EQ(c.DataControllerInfo()->GetControllerRecordCount(), 150);
  EXPECT_EQ(c.GetValue(99, 0).AsInteger(), 100);
  EXPECT_EQ(c.FocusedRecordIndex(), 0);

  // The window only mirrors the dataset: writes and count changes through the
  // controller are ignored, without an error and without a notice.
  int notices = 0;
  c.OnDataChanged = [&](TObject*) { ++notices; };
  c.SetValue(2, 1, Variant(u"changed"));
  c.SetDisplayText(2, 1, u"changed");
  c.SetRecordCount(5);
  EXPECT_EQ(VarToStr(c.GetValue(2, 1)), u"n3");
  EXPECT_EQ(c.GetRecordCount(), 100);
  EXPECT_EQ(notices, 0);
  c.OnDataChanged = nullptr;

  // The window follows the dataset; scrolling by -1 from its top row shows the record before.
  data.Last();
  // At the end of 150 records a window of 100 covers the IDs 51 to 150, with the current record in
  // its last row, index 99.
  EXPECT_EQ(c.GetValue(0, 0).AsInteger(), 51);
  EXPECT_EQ(c.FocusedRecordIndex(), 99);
  c.Scroll(-1);
  // One step up from the top row turns the window into 50 to 149 and makes ID 50 current. Row 3 of
  // this window is then ID 53.
  EXPECT_EQ(c.GetValue(0, 0).AsInteger(), 50);
  EXPECT_EQ(CurrentId(data), 50);
  c.SetFocusedRecordIndex(3);
  EXPECT_EQ(CurrentId(data), 53);

  // A key beyond the window: the dataset finds it and the window moves.
  EXPECT_TRUE(c.LocateByKey(Variant(7)));
  EXPECT_EQ(CurrentId(data), 7);
  EXPECT_EQ(c.GetValue(c.FocusedRecordIndex(), 0).AsInteger(), 7);
  // A key that no record has and a Null key both give false; neither is an error.
  EXPECT_FALSE(c.LocateByKey(Variant(700)));
  EXPECT_FALSE(c.LocateByKey(Variant::Null()));

  // Grouping loads every record; ungrouping goes back to the window.
  c.Groups()->ChangeGrouping(1, 0);
  EXPECT_FALSE(c.IsGridMode());
  // Groups need the values of each record, so the window is given up and the controller holds all
  // 150 until the grouping is cleared.
  EXPECT_EQ(c.GetRecordCount(), 150);
  c.Groups()->ClearGrouping();
  EXPECT_TRUE(c.IsGridMode());
  EXPECT_EQ(c.GetRecordCount(), 100);
}

TEST_F(cxDBDataTest, GridModeBookmarksAndRowIdsNameDatasetRecords) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 20);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID"}, u"ID", &source);
  TBookmark b;
  // Bookmarks exist only in grid mode. Outside it both calls raise and do not return an empty
  // bookmark that could be mistaken for a place.
  EXPECT_EQ(qvTest::MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetSelectedBookmark(0, b); }),
            "DataController not in GridMode");
  EXPECT_EQ(qvTest::MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetSelectionAnchorBookmark(b); }),
            "DataController not in GridMode");
  c.DataModeController()->SetGridMode(true);
  ASSERT_TRUE(c.IsGridMode());
  TNoticeRecorder notices;
  notices.Attach(c);
  c.SetFocusedRecordIndex(4);
  c.SaveBookmark();
  // The second call names the record already saved, so nothing changes and no second notice is
  // sent.
  c.SaveBookmark();
  EXPECT_EQ(notices.Only("bookmark").size(), 1u);
  EXPECT_TRUE(c.IsBookmarkAvailable());
  EXPECT_TRUE(c.IsBookmarkRow(4));
  EXPECT_FALSE(c.IsBookmarkRow(5));
  c.SetFocusedRecordIndex(9);
  // The focus was moved to row 9 in between, so landing on ID 5 shows that the saved place belongs
  // to the dataset record.
  c.GotoBookmark();
  EXPECT_EQ(CurrentId(data), 5);
  // The comparison moves the dataset to ID 3 while it is evaluated. That does not disturb row 2,
  // since the 20 records fit into the window as a whole and the rows stay where they are.
  EXPECT_EQ(VarArrayToBytes(c.GetRowId(2)), [&] {
    data.Locate(u"ID", Variant(3), {});
    return data.Bookmark();
  }());
}

TEST_F(cxDBDataTest, SelectingAllRowsInGridModeStoresABookmarkPerRecord) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 10000);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  BindItems(c, {u"ID"}, u"ID", &source);
  c.SetMultiSelect(true);
  // Starts in the middle, so the window does not begin with the first record, and the return after
  // the walk can be checked by an ID that is neither the first nor the last.
  data.Locate(u"ID", Variant(500), {});
  c.SelectAll();
  EXPECT_EQ(c.GetRecordCount(), 100);
  EXPECT_EQ(c.DBSelection()->Bookmarks()->Count(), 10000);
  EXPECT_EQ(c.GetSelectedCount(), 10000);
  EXPECT_EQ(c.DBSelection()->Count(), 10000);
  EXPECT_EQ(CurrentId(data), 500);  // the walk comes back
  EXPECT_TRUE(c.IsRowSelected(0));
  EXPECT_EQ(c.GetSelectedRowIndex(0), -1);  // record 1 lies before the window
  // Positions in the selection count over the dataset: number 499 is ID 500, the current record,
  // which is inside the window and so has a row. Number 0 is ID 1, outside the window, and gives
  // -1 although it is selected.
  EXPECT_EQ(c.GetValue(c.GetSelectedRowIndex(499), 0).AsInteger(), 500);
  c.ClearSelection();
  EXPECT_EQ(c.DBSelection()->Bookmarks()->Count(), 0);
}

TEST_F(cxDBDataTest, RangesFromTheAnchorMergeInDatasetOrder) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 30);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID"}, u"ID", &source);
  c.SetMultiSelect(true);
  // Outside grid mode the selection works by rows.
  c.ClearSelection();
  // Three rows are selected and the bookmark list stays empty, so the count comes from the rows
  // here and from the bookmarks in grid mode.
  c.SelectRows(1, 3);
  EXPECT_EQ(c.GetSelectedCount(), 3);
  EXPECT_EQ(c.DBSelection()->Bookmarks()->Count(), 0);
  c.ClearSelection();

  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(10);
  ASSERT_EQ(c.GetRecordCount(), 10);
  c.SetSelectionAnchor(2);  // ID 3
  EXPECT_TRUE(c.IsSelectionAnchorExist());
  // The anchor is kept as a bookmark in grid mode, not as a row, so it exists and still has no row
  // index.
  EXPECT_EQ(c.GetSelectionAnchorRowIndex(), -1);
  // The second argument tells whether the earlier selection is kept. With false the range replaces
  // it: rows 2 to 5 are the IDs 3 to 6.
  c.SelectFromAnchor(5, false);
  EXPECT_EQ(SelectedIds(c, data), "3,4,5,6");
  c.SelectFromAnchor(6, false);  // one more row: one more bookmark
  EXPECT_EQ(SelectedIds(c, data), "3,4,5,6,7");
  c.SelectFromAnchor(5, false);
  EXPECT_EQ(SelectedIds(c, data), "3,4,5,6");
  // The range turns round the anchor: going up to row 0 it covers the IDs 1 to 3. The rows below
  // the anchor drop out, while the anchor itself stays.
  c.SelectFromAnchor(0, false);  // upwards from the anchor
  EXPECT_EQ(SelectedIds(c, data), "1,2,3");
  // A second range kept beside the first, without duplicates.
  c.SetSelectionAnchor(8);  // ID 9
  // Rows 1 to 8 are the IDs 2 to 9, added to the kept 1, 2 and 3. The IDs 2 and 3 are in both
  // ranges but appear once, which gives nine in all.
  c.SelectFromAnchor(1, true);
  EXPECT_EQ(SelectedIds(c, data), "1,2,3,4,5,6,7,8,9");
  EXPECT_EQ(c.GetSelectedCount(), 9);

  // Deleting the record of the anchor clears the anchor.
  c.SetSelectionAnchor(8);
  data.Locate(u"ID", Variant(9), {});
  // The deleted record is the anchor and part of the selection. Both have to let it go, since its
  // bookmark would no longer lead anywhere.
  data.Delete();
  EXPECT_FALSE(c.IsSelectionAnchorExist());
  EXPECT_EQ(SelectedIds(c, data), "1,2,3,4,5,6,7,8");
  TcxBookmarkList list;
  // On an empty list there is no entry 0 to delete, and position 1 lies behind the end, so both
  // calls raise with the index in the message.
  EXPECT_EQ(qvTest::MessageOf<EListError>([&] { list.Delete(0); }), "List index out of bounds (0)");
  EXPECT_EQ(qvTest::MessageOf<EListError>([&] { list.Insert(1, {}); }), "List index out of bounds (1)");
}

TEST_F(cxDBDataTest, ARangeMovedByOneRowDoesNotWalkTheDataset) {
  // Growing or shrinking a range by one row (the arrow keys) changes one
  // bookmark without a walk over the range; a jump walks it.
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 60);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID"}, u"ID", &source);
  c.SetMultiSelect(true);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(50);
  ASSERT_EQ(c.GetRecordCount(), 50);
  Integer scrolls = 0;
  // Each move of the cursor is counted, which makes the cost of a selection visible without
  // measuring time.
  data.SetAfterScroll([&](TDataSet*) { ++scrolls; });
  c.SetSelectionAnchor(0);
  // From row 0 to row 40 the range has 41 records, each of which has to be visited to get its
  // bookmark.
  c.SelectFromAnchor(40, false);
  EXPECT_GT(scrolls, 40) << "a jump walks the range";
  // First one row more, to 42 bookmarks, then one row fewer, back to 41. The limit of ten moves
  // leaves room for moving the focus but not for another walk over the range.
  for (Integer target : {41, 40}) {
    scrolls = 0;
    c.SelectFromAnchor(target, false);
    EXPECT_EQ(c.DBSelection()->Bookmarks()->Count(), target + 1);
    EXPECT_LT(scrolls, 10) << target;
  }
}

TEST_F(cxDBDataTest, ARangeFromTheAnchorCoversTheGapOfAnEarlierSelection) {
  // Two kept ranges leave a gap; a plain range from the anchor across it
  // selects every record between, even when the old list looks like a
  // range that just shrank by one row.
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 30);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  BindItems(c, {u"ID"}, u"ID", &source);
  c.SetMultiSelect(true);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(20);
  c.SetSelectionAnchor(0);
  c.SelectFromAnchor(2, false);
  c.SetSelectionAnchor(6);
  // Kept beside the first range, this one leaves the IDs 4, 5 and 6 unselected between 3 and 7.
  c.SelectFromAnchor(8, true);
  ASSERT_EQ(SelectedIds(c, data), "1,2,3,7,8,9");
  for (const char* how : {"anchor moved", "first row selected again"}) {
    SCOPED_TRACE(how);
    // Switching row 0 off and on leaves the same records selected. What changes is what happened
    // last in the list, which must not be taken for the end of a range that can be shortened.
    if (std::string(how) == "first row selected again") {
      c.ChangeRowSelection(0, false);
      c.ChangeRowSelection(0, true);
    }
    c.SetSelectionAnchor(0);
    // Rows 0 to 7 are the IDs 1 to 8: the gap is filled and 9 is dropped. Removing one entry at
    // the end of the old list would give 1, 2, 3, 7, 8 instead.
    c.SelectFromAnchor(7, false);
    EXPECT_EQ(SelectedIds(c, data), "1,2,3,4,5,6,7,8");
    // Builds the two ranges with their gap once more, so that the second pass starts from the same
    // selection as the first.
    c.SelectFromAnchor(2, false);
    c.SetSelectionAnchor(6);
    c.SelectFromAnchor(8, true);
    ASSERT_EQ(SelectedIds(c, data), "1,2,3,7,8,9");
  }
}

TEST_F(cxDBDataTest, AnExceptionWhileWalkingTheDatasetLeavesAnEmptyBookmarkSelection) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 30);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  BindItems(c, {u"ID"}, u"ID", &source);
  c.SetMultiSelect(true);
  c.SelectAll();
  ASSERT_EQ(c.GetSelectedCount(), 30);
  Integer scrolls = 0;
  data.SetAfterScroll([&](TDataSet*) {
    // Fails in the middle of the walk. The exact comparison lets the error come once, so moves
    // made while things are put in order again do not raise another.
    if (++scrolls == 10) throw EDatabaseError(u"gone");
  });
  EXPECT_EQ(qvTest::MessageOf<EDatabaseError>([&] { c.SelectAll(); }), "gone");
  // A half-built list would mix what was walked with what was not, so the selection is emptied
  // instead of kept in part.
  EXPECT_EQ(c.GetSelectedCount(), 0);
  EXPECT_EQ(c.DBSelection()->Count(), 0);
  // The lock taken for the walk has to be released on the way out of the exception as well, or the
  // controller would stop following its dataset.
  EXPECT_FALSE(c.Provider()->IsLoadLocked());
}

TEST_F(cxDBDataSqliteTest, DeletingTheSelectionOfAGridModeControllerEmptiesTheTable) {
  std::string file = MakeDatabase(
      "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25)"
      " INSERT INTO items SELECT i, 'n' || i FROM n;");
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TSqliteQuery q(nullptr);
  q.SetDatabaseName(UTF8ToString(file));
  q.SQL()->SetText(u"SELECT id, name FROM items ORDER BY id");
  q.SetUpdateTableName(u"items");
  q.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(10);
  BindItems(c, {u"id", u"name"}, u"id", &source);
  c.SetMultiSelect(true);
  ASSERT_EQ(c.GetRecordCount(), 10);
  c.SelectAll();
  ASSERT_EQ(c.GetSelectedCount(), 25);
  // The selection covers 25 records while the window holds 10, so the delete has to work from the
  // bookmarks and reach records that have no row at the moment.
  c.DeleteSelection();
  EXPECT_EQ(c.GetSelectedCount(), 0);
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_EQ(c.GetRecordCount(), 0);
  // The count in the file shows that the deletes were written to the table and not just taken out
  // of the query's own rows.
  EXPECT_EQ(Select(file, "SELECT count(*) FROM items;"), "0\n");
}

TEST_F(cxDBDataTest, GridModeSearchFindsNextWrapsAndReturnsToItsStartWithoutAMatch) {
  TMemoryDataSet data(nullptr);
  FillItems(data, {{1, u"pen", 1}, {2, u"ink", 1}, {3, u"Pad", 1}, {4, u"nib", 1}, {5, u"pencil", 1}});
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  // With two rows in the window nearly each match lies outside it, so the search has to walk the
  // dataset and move the window along.
  c.DataModeController()->SetGridModeBufferCount(2);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  data.Locate(u"ID", Variant(2), {});
  // The steps build on each other, each starting on the record where the one before ended. A new
  // text starts with the current record and may wrap; going on to the next match leaves the
  // current record out and stops at the ends. From ID 5, "in" passes the end and pen before it
  // finds ink, ID 2.
  const struct {
    const char* Step;
    const char16_t* Text;
    Boolean Next, Forward, Found;
    Integer Id;
  } cases[] = {
      {"the current record matches", u"IN", false, true, true, 2},
      {"on to the next match", u"p", false, true, true, 3},
      {"next, ignoring case", u"p", true, true, true, 5},
      {"next stops at the end", u"p", true, true, false, 5},
      {"the current record again", u"pe", false, true, true, 5},
      {"wraps to the first", u"in", false, true, true, 2},
      {"backwards, stopping at the start", u"in", true, false, false, 2},
      {"no match: back to where it began", u"zz", false, true, false, 2},
  };
  for (const auto& k : cases) {
    // Going on to the next match takes no text, since it repeats the text of the last search. The
    // text in those rows of the table is there for the reader only.
    Boolean found = k.Next ? (c.Search()->LocateNext(k.Forward)) : c.Search()->Locate(1, k.Text);
    EXPECT_EQ(found, k.Found) << k.Step;
    EXPECT_EQ(CurrentId(data), k.Id) << k.Step;
    if (found) {
      EXPECT_EQ(c.GetValue(c.FocusedRecordIndex(), 0).AsInteger(), k.Id) << k.Step;
    }
  }
}

TEST_F(cxDBDataTest, AGridModeSearchWithoutAMatchLeavesTheWindowAsItWas) {
  TMemoryDataSet data(nullptr);
  FillItems(data, {{1, u"a", 1}, {2, u"b", 1}, {3, u"c", 1}, {4, u"d", 1}, {5, u"e", 1}, {6, u"f", 1}});
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(3);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  // The window 3..5 with record 4 current in its middle row.
  data.Locate(u"ID", Variant(5), {});
  // Coming back from record 5 puts record 4 into the middle row of the window 3 to 5. This gives
  // the test a row that is neither the first nor the last, so a window rebuilt around the record
  // would be noticed.
  data.Prior();
  ASSERT_EQ(Column(c, 0), "3,4,5");
  ASSERT_EQ(c.FocusedRecordIndex(), 1);
  ASSERT_TRUE(c.Search()->Locate(1, u"d"));

  // The walk for the next "d" ends on the last window: the row record 4
  // stood on comes back, not only the record.
  EXPECT_FALSE(c.Search()->LocateNext(true));
  EXPECT_EQ(CurrentId(data), 4);
  EXPECT_EQ(Column(c, 0), "3,4,5");
  EXPECT_EQ(c.FocusedRecordIndex(), 1);
}

// A view may search by another text than the one it shows (an editor's
// caption for a code, say): the grid-mode walk asks the controller for it.
namespace cxDBDataTestImpl {
class TSearchTextController : public TcxDBDataController {
 public:
  using TcxDBDataController::TcxDBDataController;
  // Puts a mark before the inherited text, so a search that read the field value directly would
  // behave differently.
  String GetIncrementalSearchText(Integer ARecordIndex, Integer AItemIndex) override {
    return u"#" + TcxDBDataController::GetIncrementalSearchText(ARecordIndex, AItemIndex);
  }
};
}  // namespace cxDBDataTestImpl

TEST_F(cxDBDataTest, GridModeSearchMatchesTheControllersSearchText) {
  TMemoryDataSet data(nullptr);
  FillItems(data, {{1, u"pen", 1}, {2, u"ink", 1}, {3, u"nib", 1}});
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  cxDBDataTestImpl::TSearchTextController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(2);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  // The search text of record 3 is "#nib", which "#ni" begins. The plain "ink" finds nothing,
  // because that record is searched as "#ink", and the cursor returns to ID 3.
  EXPECT_TRUE(c.Search()->Locate(1, u"#ni"));
  EXPECT_EQ(CurrentId(data), 3);
  EXPECT_FALSE(c.Search()->Locate(1, u"ink"));
  EXPECT_EQ(CurrentId(data), 3);
}

TEST_F(cxDBDataTest, TheProviderHasFieldsWhileTheDatasetIsOpenOrKeepsPersistentFields) {
  for (bool persistent : {false, true}) {
    TComponent owner(nullptr);
    TMemoryDataSet data(&owner);
    if (persistent) {
      // The persistent field belongs to the test's owner and not to the opening of the dataset, so
      // it survives the close. In the other pass the field is made from the definition when the
      // dataset opens and goes with it.
      auto* f = new TIntegerField(&owner);
      f->SetFieldName(u"ID");
      f->SetDataSet(&data);
    } else {
      data.FieldDefs()->Add(u"ID", DB::ftInteger);
    }
    data.CreateDataSet();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TcxDBDataController c(nullptr);
    BindItems(c, {u"ID"}, u"", &source);
    EXPECT_TRUE(c.Provider()->HasFields()) << persistent;
    // Told of the close, the dataset still holds its default fields: they
    // are about to go.
    Integer fieldsLeft = -1;
    // Starts with the opposite of what is expected, so the check cannot pass if the handler never
    // runs.
    Boolean hasFields = !persistent;
    source.SetOnStateChange([&](TObject*) {
      // The event also comes for other states; the values are wanted at the moment the dataset
      // reports itself closed.
      if (data.State() != dsInactive) return;
      fieldsLeft = data.FieldCount();
      hasFields = c.Provider()->HasFields();
    });
    data.Close();
    // One field is still listed in both passes, so counting the fields could not tell them apart.
    // HasFields must already say no for the default field and yes for the persistent one.
    ASSERT_EQ(fieldsLeft, 1) << persistent;
    EXPECT_EQ(hasFields, persistent) << persistent;
    EXPECT_EQ(c.Provider()->HasFields(), persistent) << persistent;
    // The handler writes into variables of this pass, so it is removed before they go out of
    // scope.
    source.SetOnStateChange(nullptr);
  }
}

TEST_F(cxDBDataTest, ResizingTheGridModeWindowKeepsTheControllerEditingWithTheDataset) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 20);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(5);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  c.SetFocusedRecordIndex(1);
  c.Edit();
  ASSERT_EQ(data.State(), dsEdit);
  ASSERT_TRUE(c.IsEditing());
  // Another window size means that the records are loaded again, in the middle of an edit. The
  // dataset stays in its edit, and the controller must mark the focused record as the one being
  // edited again.
  c.DataModeController()->SetGridModeBufferCount(8);
  EXPECT_EQ(c.GetRecordCount(), 8);
  EXPECT_EQ(data.State(), dsEdit);
  EXPECT_EQ(c.Provider()->EditingRecordIndex(), c.FocusedRecordIndex());
  // A read-only link leaves the edit to the dataset.
  c.Provider()->DataLink()->SetReadOnly(true);
  c.DataModeController()->SetGridModeBufferCount(6);
  // The dataset goes on editing, but through a read-only link the controller may not take part, so
  // after the reload it has no editing record.
  EXPECT_EQ(data.State(), dsEdit);
  EXPECT_EQ(c.Provider()->EditingRecordIndex(), cxNullEditingRecordIndex);
  data.Cancel();
}

TEST_F(cxDBDataTest, AGridModeRefillKeepsTheNewItemRowFocusedWhileItInserts) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 20);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.SetUseNewItemRowForEditing(true);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(5);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  c.SetNewItemRowFocused(true);
  ASSERT_TRUE(c.SetEditValue(1, Variant(u"new"), evsValue));
  ASSERT_EQ(data.State(), dsInsert);
  Integer newItem = c.NewItemRecordIndex();
  // The new-item record has a negative index, outside the range of the loaded records, so a refill
  // of the window must not treat it like one of them.
  ASSERT_LT(newItem, 0);
  ASSERT_EQ(c.FocusedRecordIndex(), newItem);
  // Sends the change event by hand, which makes the controller refill its window while the insert
  // is still open.
  data.DataEvent(deDataSetChange, 0);
  EXPECT_TRUE(c.NewItemRowFocused());
  EXPECT_EQ(c.FocusedRecordIndex(), newItem);
  // The typed text has to survive the refill, since it exists in the open insert and in no posted
  // record.
  EXPECT_EQ(StringToUTF8(VarToStr(c.GetEditValue(1, evsValue))), "new");
  data.Cancel();
}

TEST_F(cxDBDataTest, AGridModeControllerRefusesAStreamLoadBeforeTouchingItsWindow) {
  // A controller holding every record of another table writes a stream
  // longer than the window, with a first name of its own.
  TMemoryDataSet other(nullptr);
  FillNumbers(other, 8);
  // The first name differs from the one in the second table, so a value that got into the window
  // from the stream could be recognized.
  other.Edit();
  other.FieldByName(u"Name")->SetAsString(u"changed");
  other.Post();
  TDataSource otherSource(nullptr);
  otherSource.SetDataSet(&other);
  TcxDBDataController all(nullptr);
  BindItems(all, {u"ID", u"Name"}, u"ID", &otherSource);
  ASSERT_EQ(all.GetRecordCount(), 8);
  ASSERT_EQ(StringToUTF8(VarToStr(all.GetValue(0, 1))), "changed");
  TMemoryStream stream;
  all.SaveToStream(&stream);

  TMemoryDataSet data(nullptr);
  FillNumbers(data, 8);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(5);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  ASSERT_TRUE(c.IsGridMode());
  ASSERT_EQ(c.GetRecordCount(), 5);
  // Writing left the position at the end of the stream. It goes back to the start so that the
  // error comes from the mode of the controller and not from a lack of data.
  stream.SetPosition(0);
  EXPECT_EQ(qvTest::MessageOf<EcxInvalidDataControllerOperation>([&] { c.LoadFromStream(&stream); }),
            "This operation is not supported in provider mode");
  // A refusal after the first steps of loading would show here: the stream has eight records, and
  // its first name is "changed".
  EXPECT_EQ(c.GetRecordCount(), 5);
  EXPECT_EQ(Column(c, 1), "n1,n2,n3,n4,n5");
}

// ---- form descriptions ----

// A component of the test's own that publishes a dataset-bound controller's filter.
class TcxDBFilterHost : public TComponent {
  QV_CLASS(TcxDBFilterHost, TComponent)
 public:
  // The items are named components, because a form description refers to them by name. They have
  // no owner, so they are kept in Items and not listed among the parts of the host.
  explicit TcxDBFilterHost(TComponent* AOwner) : TComponent(AOwner), Controller(this) {
    for (const char16_t* name : {u"Price", u"Title"}) {
      auto* item = new TComponent(nullptr);
      item->SetName(name);
      Items.emplace_back(item);
      Controller.ChangeFieldName(Controller.AddItem(item)->Index(), name);
    }
  }
  TcxDBDataFilterCriteria* Filter() const { return Controller.Filter(); }
  void SetFilter(TcxDBDataFilterCriteria* AValue) { Controller.SetFilter(AValue); }
  // Declared before the controller and so destroyed after it, since the controller holds pointers
  // to these items until it goes.
  std::vector<std::unique_ptr<TComponent>> Items;
  TcxDBDataController Controller;
};

namespace cxDBDataTestImpl {

const TPropInfo DBFilterHostProps[] = {
    QV_PROP_CLASS(TcxDBFilterHost, Filter, TcxDBDataFilterCriteria),
};

// Writes the component in binary form and turns that into text. The position has to go back to 0
// in between, because writing leaves it at the end and the conversion reads from where the stream
// stands.
std::string FilterHostText(TcxDBFilterHost& AHost) {
  TMemoryStream binary;
  WriteComponentToStream(&binary, &AHost);
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&binary, &text);
  return std::string(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
}

}  // namespace cxDBDataTestImpl

QV_CLASS_IMPL_PUBLISHED(TcxDBFilterHost, TComponent, DBFilterHostProps)

TEST_F(cxDBDataTest, AFilterReadFromAFormDescriptionWritesTheSameTextBack) {
  TcxDBFilterHost host(nullptr);
  host.SetName(u"Host");
  // Defaults are not written.
  EXPECT_EQ(FilterHostText(host).find("Filter."), std::string::npos) << FilterHostText(host);

  TcxDBDataFilterCriteria* f = host.Filter();
  f->BeginUpdate();
  f->AddItem(f->Root(), host.Items[0].get(), foGreater, Variant(5), u"5");
  f->SetActive(true);
  f->SetAutoDataSetFilter(true);
  // This property is true by default, so it has to be set to false to appear in the text.
  f->SetIgnoreOrigin(false);
  f->EndUpdate();
  std::string text = FilterHostText(host);
  EXPECT_NE(text.find("Filter.Active = True"), std::string::npos) << text;
  EXPECT_NE(text.find("Filter.AutoDataSetFilter = True"), std::string::npos) << text;
  EXPECT_NE(text.find("Filter.IgnoreOrigin = False"), std::string::npos) << text;
  EXPECT_NE(text.find("Filter.Criteria = {"), std::string::npos) << text;

  TcxDBFilterHost back(nullptr);
  ReadComponentFromText(UTF8ToString(text), &back);
  EXPECT_TRUE(back.Filter()->Active());
  EXPECT_TRUE(back.Filter()->AutoDataSetFilter());
  EXPECT_FALSE(back.Filter()->IgnoreOrigin());
  // The condition is stored in the criteria block and names its item. It can be built again
  // because the second host has a component of the same name.
  ASSERT_EQ(back.Filter()->Root()->Count(), 1);
  // Writing the copy once more and comparing whole texts also covers properties that are not
  // checked one by one above.
  EXPECT_EQ(FilterHostText(back), text);
}

// A summary group link that names its column, as a view's link does.
class TcxDBSummaryHostLink : public TcxDataSummaryGroupItemLink {
  QV_CLASS(TcxDBSummaryHostLink, TcxDataSummaryGroupItemLink)
 public:
  explicit TcxDBSummaryHostLink(TCollection* ACollection = nullptr) : TcxDataSummaryGroupItemLink(ACollection) {}
  // Shows the general link object as a component, which is what a published property can name in
  // the text; a link object of another kind gives null.
  TComponent* Column() const { return dynamic_cast<TComponent*>(ItemLink()); }
  void SetColumn(TComponent* AValue) { SetItemLink(AValue); }
};

class TcxDBSummaryHostController : public TcxDBDataController {
 public:
  using TcxDBDataController::TcxDBDataController;
  // Makes the summary groups create links of the class that publishes Column. Without it the link
  // would have no such property and the text could not name the column.
  TClass GetSummaryGroupItemLinkClass() override { return TcxDBSummaryHostLink::StaticClass(); }
};

// A component that publishes its controller's summary and filter, with
// handlers of its own; its columns are owned components.
class TcxDBSummaryHost : public TComponent {
  QV_CLASS(TcxDBSummaryHost, TComponent)
 public:
  explicit TcxDBSummaryHost(TComponent* AOwner) : TComponent(AOwner), Controller(this) {
    for (const char16_t* name : {u"Price", u"Title"}) {
      // Unlike in the filter host, the columns are owned by the component. They are freed by the
      // base class, after the controller member that points to them is gone.
      auto* column = new TComponent(this);
      column->SetName(name);
      Controller.ChangeFieldName(Controller.AddItem(column)->Index(), name);
    }
  }
  // Relies on the order of creation in the constructor: index 0 is Price and index 1 is Title.
  TComponent* Column(Integer AIndex) const { return Components(AIndex); }
  TcxDataSummary* Summary() const { return Controller.Summary(); }
  void SetSummary(TcxDataSummary* AValue) { Controller.SetSummary(AValue); }
  TcxDBDataFilterCriteria* Filter() const { return Controller.Filter(); }
  void SetFilter(TcxDBDataFilterCriteria* AValue) { Controller.SetFilter(AValue); }
  // Handlers with the right signatures and little or nothing to do. They are there so that the
  // events have a method whose name can be written and found again.
  void SummaryDone(TcxDataSummary*) {}
  void FilterChanging(TObject*, TDataSet*, const String&) {}
  void FilterChanged(TObject*) { ++FilterChanges; }
  Integer FilterChanges = 0;
  TcxDBSummaryHostController Controller;
};

namespace cxDBDataTestImpl {
const TPropInfo DBSummaryHostLinkProps[] = {
    QV_PROP_CLASS(TcxDBSummaryHostLink, Column, TComponent),
};
const TPropInfo DBSummaryHostProps[] = {
    QV_PROP_CLASS(TcxDBSummaryHost, Summary, TcxDataSummary),
    QV_PROP_CLASS(TcxDBSummaryHost, Filter, TcxDBDataFilterCriteria),
};
// Maps the methods to their names, so that an event can be written as the name of its handler and
// bound again when the text is read.
const TMethodEntry DBSummaryHostMethods[] = {
    QV_METHOD(TcxDBSummaryHost, SummaryDone),
    QV_METHOD(TcxDBSummaryHost, FilterChanging),
    QV_METHOD(TcxDBSummaryHost, FilterChanged),
};

// Takes the same way as for the filter host: binary first, back to the start, then text.
std::string SummaryHostText(TcxDBSummaryHost& AHost) {
  TMemoryStream binary;
  WriteComponentToStream(&binary, &AHost);
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&binary, &text);
  return std::string(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
}
}  // namespace cxDBDataTestImpl

QV_CLASS_IMPL_PUBLISHED(TcxDBSummaryHostLink, TcxDataSummaryGroupItemLink, DBSummaryHostLinkProps)
QV_CLASS_IMPL_PUBLISHED_METHODS(TcxDBSummaryHost, TComponent, DBSummaryHostProps, DBSummaryHostMethods)

TEST_F(cxDBDataTest, SummariesAndTheFilterReadFromAFormDescriptionWriteTheSameTextBack) {
  TcxDBSummaryHost host(nullptr);
  host.SetName(u"Host");
  EXPECT_EQ(SummaryHostText(host).find("Summary."), std::string::npos) << SummaryHostText(host);
  EXPECT_EQ(SummaryHostText(host).find("Filter."), std::string::npos) << SummaryHostText(host);

  TcxDataSummary* s = host.Summary();
  // The cast tells whether the controller supplied the class that knows field names. The general
  // item class would make the field name below impossible.
  auto* sum = dynamic_cast<TcxDBDataSummaryItem*>(s->FooterSummaryItems()->Add());
  ASSERT_NE(sum, nullptr);  // made through the controller's item class
  sum->SetFieldName(u"Price");
  sum->SetKind(skSum);
  sum->SetFormat(u"0.0");
  TcxDataSummaryItem* count = s->FooterSummaryItems()->Add();
  count->SetKind(skCount);
  count->Tag = 7;
  TcxDataGroupSummaryItems* groupItems = s->DefaultGroupSummaryItems();
  groupItems->BeginText = u"[";
  groupItems->EndText = u"]";
  groupItems->Separator = u";";
  auto* max = static_cast<TcxDBDataSummaryItem*>(groupItems->Add());
  max->SetFieldName(u"Price");
  max->SetKind(skMax);
  // A group item stands in the group by default, so the footer is a value that has to be written.
  // For footer items the same position is the default and stays out of the text.
  max->SetPosition(spFooter);
  TcxDataSummaryGroup* group = s->SummaryGroups()->Add();
  // Links the group to the Title column, so the text must contain a reference by name and reading
  // must find the column of the new host.
  group->AddLink(host.Column(1));
  ASSERT_NE(dynamic_cast<TcxDBSummaryHostLink*>(group->Links(0)), nullptr);
  auto* titles = static_cast<TcxDBDataSummaryItem*>(group->SummaryItems()->Add());
  titles->SetFieldName(u"Title");
  titles->SetKind(skCount);
  group->SummaryItems()->EndText = u"}";
  s->SetOptions({soNullIgnore});
  // The event is set to a method of the host by object and method, which is the form that can be
  // written as a name; a plain lambda has none.
  s->OnAfterSummary = TcxAfterSummaryEvent(&host, &TcxDBSummaryHost::SummaryDone);

  TcxDBDataFilterCriteria* f = host.Filter();
  f->BeginUpdate();
  f->AddItem(f->Root(), host.Column(0), foGreater, Variant(5), u"5");
  f->SetActive(true);
  f->TranslateBetween = true;
  f->TranslateIn = true;
  f->TranslateLike = true;
  f->SupportedLike = false;
  f->OnBeforeChange = TcxDBDataFilterBeforeChangeEvent(&host, &TcxDBSummaryHost::FilterChanging);
  f->OnChanged = TNotifyEvent(&host, &TcxDBSummaryHost::FilterChanged);
  f->EndUpdate();

  std::string text = SummaryHostText(host);
  for (const char* piece :
       {"Summary.DefaultGroupSummaryItems.BeginText = '['", "Summary.DefaultGroupSummaryItems.EndText = ']'",
        "Summary.DefaultGroupSummaryItems.Separator = ';'", "Summary.DefaultGroupSummaryItems = <",
        "Summary.FooterSummaryItems = <", "FieldName = 'Price'", "Position = spFooter", "Tag = 7", "Column = Title",
        "SummaryItems.EndText = '}'", "Summary.Options = [soNullIgnore]", "Summary.OnAfterSummary = SummaryDone",
        "Filter.Active = True", "Filter.SupportedLike = False", "Filter.TranslateBetween = True",
        "Filter.TranslateIn = True", "Filter.TranslateLike = True", "Filter.OnBeforeChange = FilterChanging",
        "Filter.Criteria = {"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
  EXPECT_NE(text.find("Filter.OnChanged = FilterChanged"), std::string::npos) << text;
  // Defaults stay out: a footer item's position, the texts left as they were.
  EXPECT_EQ(text.find("spGroup"), std::string::npos) << text;
  EXPECT_EQ(text.find(" SummaryItems.BeginText"), std::string::npos) << text;
  // The first and the last place found are the same, so the position is written exactly once: for
  // the group item and for neither of the footer items.
  EXPECT_EQ(text.find("Position = spFooter"), text.rfind("Position = spFooter")) << text;

  TcxDBSummaryHost back(nullptr);
  ReadComponentFromText(UTF8ToString(text), &back);
  TcxDataSummary* b = back.Summary();
  ASSERT_EQ(b->FooterSummaryItems()->Count(), 2);
  auto* backSum = dynamic_cast<TcxDBDataSummaryItem*>(b->FooterSummaryItems()->Items(0));
  ASSERT_NE(backSum, nullptr);
  EXPECT_EQ(StringToUTF8(backSum->FieldName()), "Price");
  EXPECT_EQ(b->FooterSummaryItems()->Items(1)->Tag, 7);
  EXPECT_EQ(StringToUTF8(b->DefaultGroupSummaryItems()->Separator), ";");
  EXPECT_EQ(b->DefaultGroupSummaryItems()->Items(0)->Position(), spFooter);
  ASSERT_EQ(b->SummaryGroups()->Count(), 1);
  // The name Title is looked up in the component that reads the text. The link must lead to the
  // column of the second host, not to that of the first.
  EXPECT_EQ(b->SummaryGroups()->Items(0)->Links(0)->ItemLink(), back.Column(1));
  EXPECT_EQ(StringToUTF8(b->SummaryGroups()->Items(0)->SummaryItems()->EndText), "}");
  EXPECT_TRUE(static_cast<bool>(b->OnAfterSummary));
  EXPECT_TRUE(back.Filter()->Active());
  EXPECT_FALSE(back.Filter()->SupportedLike);
  EXPECT_TRUE(back.Filter()->TranslateLike);
  // The change handler is bound to the reading form's own method.
  const Integer changes = back.FilterChanges;
  back.Filter()->OnChanged(back.Filter());
  EXPECT_EQ(back.FilterChanges, changes + 1);
  EXPECT_EQ(SummaryHostText(back), text);
}

TEST_F(cxDBDataTest, GridModeCountsDataRowsByTheDatasetAndDeletesListedRecordsByPosition) {
  TMemoryDataSet data(nullptr);
  FillNumbers(data, 12);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TcxDBDataController c(nullptr);
  c.DataModeController()->SetGridMode(true);
  c.DataModeController()->SetGridModeBufferCount(5);
  BindItems(c, {u"ID"}, u"", &source);
  // Twelve records in the dataset are counted although the window holds five.
  EXPECT_EQ(c.GetDataRowCount(), 12);
  data.Locate(u"ID", Variant(8), {});
  // The index counts from 0 over the dataset, so the eighth record has index 7, whatever row of
  // the window it stands on.
  EXPECT_EQ(c.GetFocusedDataRowIndex(), 7);
  // The expected IDs are taken from the window as it stands. If it begins with ID 4, for example,
  // the positions 1 and 3 are the IDs 5 and 7, and 6 between them has to stay.
  Integer first = c.GetValue(0, 0).AsInteger();
  // Window positions 1 and 3, and the appended row past the dataset's end.
  c.Provider()->DeleteRecords({1, 3, 12});
  // Three positions were given but two records are gone: number 12 lies behind the last record and
  // is passed over without an error.
  EXPECT_EQ(data.RecordCount(), 10);
  EXPECT_FALSE(data.Locate(u"ID", Variant(first + 1), {}));
  EXPECT_FALSE(data.Locate(u"ID", Variant(first + 3), {}));
  EXPECT_TRUE(data.Locate(u"ID", Variant(first + 2), {}));
  // A dataset insert in grid mode holds data-change notices back.
  EXPECT_FALSE(c.DataChangedNotifyLocked());
  data.Insert();
  EXPECT_TRUE(c.DataChangedNotifyLocked());
  data.Cancel();
  c.DataModeController()->SetGridMode(false);
  // Outside grid mode the rows are the loaded records, ten after the two deletes. An insert then
  // no longer holds the notices back.
  EXPECT_EQ(c.GetDataRowCount(), 10);
  data.Insert();
  EXPECT_FALSE(c.DataChangedNotifyLocked());
  data.Cancel();
}

// A dataset without record numbers: where the cursor went is found by moving.
class TUnnumberedDataSet : public TMemoryDataSet {
 public:
  using TMemoryDataSet::TMemoryDataSet;
  // Tells users of the dataset that they cannot rely on record numbers, although the records
  // themselves are the same as in the base class.
  bool IsSequenced() const override { return false; }
};

// Without keys the rows go last to first, each move counted from the row
// deleted before; deleting the dataset's last row steps the cursor back, and
// the next move must still land on a listed row, with record numbers or
// without.
TEST_F(cxDBDataTest, DeletingRowsWithoutKeysIncludingTheLastDeletesExactlyThoseRows) {
  struct TCase {
    bool GridMode;
    std::vector<Integer> Rows;
    const char* Left;
    bool Numbered = true;
  };
  // Take the rows 1, 2 and 4 of five. Row 4 goes first, and with nothing after it the cursor steps
  // back to row 3, so row 2 is one step away and not two. After that delete the cursor is on ID 4,
  // and one more step back gives row 1. The IDs 1 and 4 are left.
  const TCase cases[] = {
      {false, {1, 2, 4}, "1,4"},       {false, {3, 4}, "1,2,3"},       {false, {0, 4}, "2,3,4"},
      {true, {1, 2, 4}, "1,4"},        {true, {3, 4}, "1,2,3"},        {true, {0, 2, 4}, "2,4"},
      {true, {1, 2, 4}, "1,4", false}, {true, {3, 4}, "1,2,3", false}, {false, {0, 4}, "2,3,4", false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(std::string(t.GridMode ? "grid mode" : "loaded") + (t.Numbered ? "" : ", unnumbered") +
                 ", rows left " + t.Left);
    TUnnumberedDataSet unnumbered(nullptr);
    TMemoryDataSet numbered(nullptr);
    // Both datasets exist in each case but just the chosen one is filled, and the rest of the loop
    // works through the common base class.
    TMemoryDataSet& data = t.Numbered ? numbered : unnumbered;
    FillNumbers(data, 5);
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TcxDBDataController c(nullptr);
    c.DataModeController()->SetGridMode(t.GridMode);
    c.DataModeController()->SetGridModeBufferCount(10);
    BindItems(c, {u"ID"}, u"", &source);
    c.SetMultiSelect(true);
    ASSERT_EQ(c.GetRecordCount(), 5);
    // In grid mode the positions go straight to the provider. With loaded records the rows are
    // selected first and deleted as a selection, which is the way a view takes.
    if (t.GridMode) {
      c.Provider()->DeleteRecords(t.Rows);
    } else {
      // Starts with the focus on the last row to be deleted, which is then cleared from the
      // selection so that exactly the listed rows are chosen.
      c.ChangeFocusedRowIndex(t.Rows.back());
      c.ClearSelection();
      for (Integer row : t.Rows) c.ChangeRowSelection(row, true);
      ASSERT_EQ(c.GetSelectedCount(), static_cast<Integer>(t.Rows.size()));
      c.DeleteSelection();
    }
    std::string left;
    // The rest is read from the dataset itself, so a wrong record deleted cannot be hidden by what
    // the controller shows.
    for (data.First(); !data.Eof(); data.Next()) left += (left.empty() ? "" : ",") + std::to_string(CurrentId(data));
    EXPECT_EQ(left, t.Left);
  }
}

// While a grid-mode controller refills its window during an insert, its
// fields keep their binding: the reload reads the same dataset fields.
TEST_F(cxDBDataTest, AGridModeRefillDuringAnInsertReloadsWithoutRebindingTheFields) {
  struct TCounting : TcxDBDataController {
    TCounting() : TcxDBDataController(nullptr) {}
    // Does the real preparation and counts it, since this is called when a field is bound to its
    // dataset field.
    void PrepareField(TcxCustomDataField* AField) override {
      TcxDBDataController::PrepareField(AField);
      ++Prepared;
    }
    Integer Prepared = 0;
  };
  TMemoryDataSet data(nullptr);
  FillItems(data, kItems);
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TCounting c;
  c.DataModeController()->SetGridMode(true);
  BindItems(c, {u"ID", u"Name"}, u"ID", &source);
  ASSERT_TRUE(c.IsGridMode());
  // Binding has already prepared the fields some number of times; the number itself does not
  // matter, just that the refill adds nothing to it.
  Integer before = c.Prepared;
  data.Insert();
  ASSERT_TRUE(c.Provider()->IsInserting());
  data.DataEvent(deDataSetChange, 0);
  EXPECT_EQ(c.Prepared, before);
  // Four records and the one being inserted. The value written below reaches the controller
  // through the binding that was kept.
  EXPECT_EQ(c.GetRecordCount(), 5);
  data.FieldByName(u"Name")->SetAsString(u"cap");
  EXPECT_EQ(StringToUTF8(VarToStr(c.GetValue(c.FocusedRecordIndex(), 1))), "cap");
  data.Cancel();
}

// The dataset run time tells a link that serves a control showing the data
// apart from links of other datasets; the provider's link is such a control.
TEST_F(cxDBDataTest, TheProvidersLinkIsTheLinkOfAVisualControl) {
  TcxDBDataController c(nullptr);
  EXPECT_TRUE(c.Provider()->DataLink()->VisualControl());
  // A link without further settings is not one of a visual control, so the provider's link has to
  // set this itself.
  TDataLink plain;
  EXPECT_FALSE(plain.VisualControl());
}
