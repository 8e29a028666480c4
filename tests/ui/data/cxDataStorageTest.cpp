/*
 * Checks the typed in-memory record storage and its value types against exact bytes, offsets and
 * comparison results. A value type turns a Variant into raw bytes in a buffer, compares and
 * releases them, and moves them to and from streams; a storage lays such values out one column
 * after another in each record's buffer. Ordinary records count up from index 0, internal ones
 * down from -1 with column definitions of their own. The type registry and the object handles are
 * shared by the whole process, so what one test leaves in them is seen by later ones.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/FMTBcd.h"
#include "core/SqlTimSt.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "tests/ui/data/DataTestUtil.h"
#include "ui/data/cxDataStorage.h"
#include "ui/foundation/zqCore.h"

namespace {

// Counts live instances, so a test can tell that the storage destroyed the objects handed to it by
// handle. The count is shared by all tests and has to be back at 0 when one that asserts on it
// ends.
struct TCounted : TObject {
  static inline int Alive = 0;
  TCounted() { ++Alive; }
  ~TCounted() override { --Alive; }
};

// Stores both values, compares the raw bytes through the type and reduces the result to -1, 0 or
// 1, so that the cases can name a sign and not a magnitude. A Null is not stored at all; its
// buffer stays as it was set up.
Integer CompareHeld(TcxValueTypeClass type, const Variant& a, const Variant& b) {
  // The zeroing matters: a string type takes what lies in the slot as the string it already holds,
  // so stray bytes there would break the first store.
  Byte d1[40] = {}, d2[40] = {};
  if (!VarIsNull(a)) type->StoreValue(d1, a);
  if (!VarIsNull(b)) type->StoreValue(d2, b);
  Integer r = type->CompareData(d1, d2);
  type->ReleaseData(d1);
  type->ReleaseData(d2);
  return (r > 0) - (r < 0);
}

}  // namespace

TEST(ValueTypes, CaptionsAndRegistry) {
  // The position in this list is also the position in the registry, so the order is checked along
  // with the names.
  const char16_t* captions[] = {u"String",  u"WideString",   u"Smallint", u"Integer",  u"Word",
                                u"Boolean", u"Float",        u"Currency", u"DateTime", u"LargeInt",
                                u"FMTBcd",  u"SQLTimeStamp", u"Variant",  u"Object"};
  TcxValueTypeClassList* registry = cxDataStorage::GetValueTypeRegistry();
  ASSERT_EQ(registry->Count(), 14);
  for (Integer i = 0; i < 14; ++i) {
    EXPECT_EQ(registry->GetItem(i)->Caption(), captions[i]);
    EXPECT_EQ(registry->ItemByCaption(captions[i]), registry->GetItem(i));
  }
  // Lookup by caption is case-sensitive and gives a null pointer for an unknown name.
  EXPECT_EQ(registry->ItemByCaption(u"string"), nullptr);
  EXPECT_EQ(TcxValueType::Class()->Caption(), u"");
  // Registering a type a second time adds no entry: the count stays 14, so index 14 is one past
  // the end and raises.
  registry->RegisterItem(TcxIntegerValueType::Class());
  EXPECT_EQ(registry->Count(), 14);
  EXPECT_THROW(registry->GetItem(14), EListError);
}

// An extra type left in the registry would break the tests that count 14 entries. The base type
// brings the count to 15; once the units are finalized, the next request yields a list with the 14
// standard types only.
TEST(ValueTypes, TheUnitsShutDownFreesTheRegistryWithWhatWasAddedToIt) {
  qvUnits::Clear();
  cxDataStorage::RegisterUnit();
  InitializeUnits();
  cxDataStorage::GetValueTypeRegistry()->RegisterItem(TcxValueType::Class());
  ASSERT_EQ(cxDataStorage::GetValueTypeRegistry()->Count(), 15);
  FinalizeUnits();
  qvUnits::Clear();
  TcxValueTypeClassList* fresh = cxDataStorage::GetValueTypeRegistry();
  EXPECT_EQ(fresh->Count(), 14);
  EXPECT_EQ(fresh->ItemByCaption(u""), nullptr);
}

// The Integer rows are chosen so that comparing by subtraction fails: 2147483647 - (-2) is
// 2147483649, which does not fit 32 bits and would wrap to a negative number, and INT32_MIN - 1
// would wrap to a positive one. Word 65535 would likewise be -1 if read as a signed 16-bit number.
TEST(ValueTypes, HeldValuesCompareByKind) {
  // The two stamps match in all fields but the last, so a comparison that stops at the seconds
  // would call them equal.
  TSQLTimeStamp t1{2020, 1, 2, 3, 4, 5, 10}, t2 = t1;
  t2.Fractions = 11;
  struct Case {
    TcxValueTypeClass type;
    Variant a, b;
    Integer sign;
    const char* what;
  } cases[] = {
      {TcxIntegerValueType::Class(), Variant(2147483647), Variant(-2), 1, "int max vs -2"},
      {TcxIntegerValueType::Class(), Variant(INT32_MIN), Variant(1), -1, "int min vs 1"},
      {TcxSmallintValueType::Class(), Variant(-5), Variant(3), -1, "smallint"},
      {TcxWordValueType::Class(), Variant(65535), Variant(1), 1, "word is unsigned"},
      {TcxLargeIntValueType::Class(), Variant(INT64_MIN), Variant(INT64_MAX), -1, "largeint"},
      {TcxBooleanValueType::Class(), Variant(false), Variant(true), -1, "False before True"},
      {TcxFloatValueType::Class(), Variant(2.5), Variant(2.5), 0, "float equal"},
      {TcxFloatValueType::Class(), Variant(-1.0), Variant(0.5), -1, "float"},
      {TcxCurrencyValueType::Class(), Variant(3.0), Variant(2.9999), 1, "currency"},
      {TcxDateTimeValueType::Class(), Variant::FromDate(2), Variant::FromDate(1), 1, "date"},
      {TcxStringValueType::Class(), Variant(u"B"), Variant(u"a"), -1, "ordinal B before a"},
      {TcxStringValueType::Class(), Variant(u""), Variant::Null(), 1, "empty after none"},
      {TcxWideStringValueType::Class(), Variant(u"b"), Variant(u"ab"), 1, "wide ordinal"},
      {TcxVariantValueType::Class(), Variant(2), Variant(u"x"), -1, "variant"},
      {TcxFMTBcdValueType::Class(), Variant(u"1.50"), Variant(u"1.5"), 0, "bcd by value"},
      {TcxFMTBcdValueType::Class(), Variant(u"-2"), Variant(u"1"), -1, "bcd sign"},
      {TcxSQLTimeStampValueType::Class(), VarSQLTimeStampCreate(t1), VarSQLTimeStampCreate(t2), -1,
       "time stamps differ in fractions"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareHeld(c.type, c.a, c.b), c.sign) << c.what;
}

TEST(ValueTypes, LoadAndDisplayText) {
  // One buffer is reused for type after type. Each load must follow a store by the same type,
  // since the bytes carry no note of what they are.
  Byte data[40] = {};
  // Currency is held as a 64-bit integer scaled by 10000, so 1.2345 lies in the buffer as 12345.
  TcxCurrencyValueType::Class()->StoreValue(data, Variant(1.2345));
  Int64 held;
  std::memcpy(&held, data, 8);
  EXPECT_EQ(held, 12345);
  EXPECT_EQ(VarType(TcxCurrencyValueType::Class()->LoadValue(data)), varCurrency);

  TcxBooleanValueType::Class()->StoreValue(data, Variant(true));
  EXPECT_EQ(TcxBooleanValueType::Class()->LoadDisplayText(data), u"True");

  // StoreValue does not refuse a number too large for a Word: 65537 is 0x10001, and its low 16
  // bits, 1, are what remains.
  TcxWordValueType::Class()->StoreValue(data, Variant(65537));
  EXPECT_EQ(TcxWordValueType::Class()->LoadValue(data).AsInteger(), 1);

  // The display text drops the trailing zero, 12.50 becoming 12.5. The variant kind for BCD values
  // is assigned at run time, hence VarFMTBcd() is a call and not a constant.
  TcxFMTBcdValueType::Class()->StoreValue(data, Variant(u"12.50"));
  EXPECT_EQ(TcxFMTBcdValueType::Class()->LoadDisplayText(data), u"12.5");
  EXPECT_EQ(VarType(TcxFMTBcdValueType::Class()->LoadValue(data)), VarFMTBcd());

  // A time stamp accepts a plain date and comes back as varDate, not as a time stamp variant. In
  // 2.5 the half is noon, which shows that the time part survives.
  TcxSQLTimeStampValueType::Class()->StoreValue(data, Variant::FromDate(2.5));
  EXPECT_EQ(VarType(TcxSQLTimeStampValueType::Class()->LoadValue(data)), varDate);
  EXPECT_EQ(TcxSQLTimeStampValueType::Class()->LoadValue(data).AsDateTime(), 2.5);

  // The buffer still holds time stamp bytes, which a string type would take for a string of its
  // own, so they are cleared before the first store.
  std::memset(data, 0, sizeof data);
  TcxWideStringValueType::Class()->StoreValue(data, Variant::Null());
  EXPECT_TRUE(VarIsNull(TcxWideStringValueType::Class()->LoadValue(data)));
  TcxWideStringValueType::Class()->StoreValue(data, Variant(u"w"));
  EXPECT_EQ(VarType(TcxWideStringValueType::Class()->LoadValue(data)), varOleStr);
  // The buffer is plain bytes with no destructor for the string in it, so the string is released
  // by hand.
  TcxWideStringValueType::Class()->ReleaseData(data);
}

// IsValueValid takes the Variant by reference and rewrites it to the column's kind when it
// converts, so both the answer and the kind left behind are checked. A refused value keeps its
// kind: 100000 is above the Smallint limit of 32767 and stays varInteger. Null is valid for the
// Integer type and stays Null.
TEST(ValueTypes, IsValueValidConvertsOrRefuses) {
  struct Case {
    TcxValueTypeClass type;
    Variant in;
    bool valid;
    Word typeAfter;
  } cases[] = {
      {TcxIntegerValueType::Class(), Variant(u"12"), true, varInteger},
      {TcxIntegerValueType::Class(), Variant(u"x"), false, varUString},
      {TcxIntegerValueType::Class(), Variant::Null(), true, varNull},
      {TcxVariantValueType::Class(), Variant(u"x"), true, varUString},
      {TcxDateTimeValueType::Class(), Variant(2.0), true, varDate},
      {TcxFMTBcdValueType::Class(), Variant(u"1.5"), true, VarFMTBcd()},
      {TcxSmallintValueType::Class(), Variant(100000), false, varInteger},
  };
  for (const auto& c : cases) {
    // The copy is needed because the case is read through a const reference while the call writes
    // to its argument.
    Variant v = c.in;
    EXPECT_EQ(c.type->IsValueValid(v), c.valid) << std::string(c.type->Caption().begin(), c.type->Caption().end());
    EXPECT_EQ(VarType(v), c.typeAfter);
  }
  Variant twelve = Variant(u"12");
  TcxIntegerValueType::Class()->IsValueValid(twelve);
  EXPECT_EQ(twelve.AsInteger(), 12);
}

// A record starts with one flag byte, plus four bytes of ID when record IDs are on. Each column
// then has a mark byte and its data: the Integer takes 1 + 4 = 5 bytes from offset 1, the String
// with its text slot 1 + 4 + 4 = 9 from offset 6, and 1 + 5 + 9 gives a record size of 15. Turning
// IDs on moves both columns by 4, to 5 and 10, and the size to 19.
TEST(RecordStorage, LayoutOffsetsAndSizes) {
  TcxDataStorage storage;
  TcxValueDef* i = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
  EXPECT_EQ(i->Offset(), 1);
  EXPECT_EQ(i->BufferSize(), 5);
  EXPECT_EQ(s->Offset(), 6);
  EXPECT_EQ(s->BufferSize(), 9);
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 15);
  storage.SetUseRecordID(true);
  EXPECT_EQ(i->Offset(), 5);
  EXPECT_EQ(s->Offset(), 10);
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 19);
  // The twins share the offsets.
  EXPECT_EQ(storage.InternalValueDefs()->FindByLinkObject(s)->Offset(), 10);

  // A record that was never written to reads as Null with an empty text, so callers may read
  // before they store.
  Integer r = storage.AppendRecord();
  EXPECT_TRUE(VarIsNull(storage.GetValue(r, i)));
  EXPECT_EQ(storage.GetDisplayText(r, s), u"");
}

// Deleting an internal record frees its entry without renumbering the others: -2 stays valid while
// -1 goes to the next caller. With both taken again, the following one is -3.
TEST(RecordStorage, InternalRecordsReuseFreedEntries) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, false, nullptr);
  EXPECT_EQ(storage.AddInternalRecord(), -1);
  EXPECT_EQ(storage.AddInternalRecord(), -2);
  storage.SetValue(-1, s, Variant(u"scratch"));
  EXPECT_EQ(storage.GetValue(-1, s).AsString(), u"scratch");
  storage.DeleteRecord(-1);
  EXPECT_EQ(storage.AddInternalRecord(), -1);
  // The reused entry must not show the value its previous owner stored.
  EXPECT_TRUE(VarIsNull(storage.GetValue(-1, s)));
  EXPECT_EQ(storage.AddInternalRecord(), -3);
  int cleared = 0;
  // The event fires once for the whole clear, although three records were taken.
  storage.OnClearInternalRecords = [&](TObject*) { ++cleared; };
  storage.ClearInternalRecords();
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(storage.InternalRecordCount(), 0);
}

// A column's change of kind or text slot, or its removal, drops what the
// internal records hold, but a record in use stays taken: its owner keeps
// its index.
TEST(RecordStorage, InternalRecordsStayTakenWhenTheirColumnsChange) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, false, nullptr);
  Integer taken = storage.AddInternalRecord();
  storage.SetValue(taken, s, Variant(u"row"));
  // The third entry changes the internal twin directly and not the main column. The deletion has
  // to stay last because the entries before it still use `s`.
  const std::function<void()> changes[] = {
      [&] { s->SetTextStored(true); }, [&] { s->SetValueTypeClass(TcxIntegerValueType::Class()); },
      [&] { storage.InternalValueDefs()->FindByLinkObject(s)->SetValueTypeClass(TcxFloatValueType::Class()); },
      [&] { delete s; },  // the only column
  };
  // Each change keeps every record taken so far.
  Integer next = taken;
  // The first record is -1, so the four additions must return -2, -3, -4 and -5. A change that
  // gave records back would make an earlier index turn up again.
  for (const auto& change : changes) {
    change();
    EXPECT_EQ(storage.AddInternalRecord(), --next);
  }
  EXPECT_EQ(storage.InternalRecordCount(), 5);
}

TEST(RecordStorage, RecordIDsCountUpAndResetWhenEmpty) {
  TcxDataStorage storage;
  storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  storage.SetUseRecordID(true);
  // IDs follow the order of creation, not the position: the two appended records get 1 and 2, the
  // one inserted before them gets 3. Emptying the storage starts the count at 1 again, and a
  // negative record count is taken as 0.
  storage.AppendRecord();
  storage.AppendRecord();
  storage.InsertRecord(0);
  EXPECT_EQ(storage.GetRecordID(0), 3);
  EXPECT_EQ(storage.GetRecordID(1), 1);
  storage.SetRecordCount(0);
  EXPECT_EQ(storage.GetRecordID(storage.AppendRecord()), 1);
  storage.SetRecordCount(-5);
  EXPECT_EQ(storage.RecordCount(), 0);

  // A record read with ID 41 moves the counter past it.
  TMemoryStream s;
  // After the six marker bytes, 00 says that a buffer follows, 29 00 00 00 is the ID 41 with the
  // low byte first, and 01 marks the Integer column as Null. If the counter did not move, later
  // appends would in time hand out 41 a second time.
  StreamFromHex(s, "5A 51 55 46 4D 54 00 29 00 00 00 01");
  storage.AppendRecord();
  storage.ReadData(0, &s);
  EXPECT_EQ(storage.GetRecordID(0), 41);
  EXPECT_EQ(storage.GetRecordID(storage.AppendRecord()), 42);
}

// Without record IDs the bytes after the flag byte are the first column's:
// an ID asked for there must neither read nor overwrite them.
TEST(RecordStorage, WithoutRecordIDsNoIDIsReadOrWritten) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, false, nullptr);
  storage.AppendRecord();
  storage.SetValue(0, s, Variant(u"kept"));
  // Four ID bytes written here would land on the first column and damage the string in it, which
  // the check for "kept" would reveal. With IDs off the getter answers 0.
  storage.SetRecordID(0, 0x01020304);
  EXPECT_EQ(storage.GetRecordID(0), 0);
  EXPECT_EQ(storage.GetValue(0, s).AsString(), u"kept");
  // A record of a storage without columns has a one-byte buffer.
  TcxDataStorage bare;
  bare.AppendRecord();
  // Reading a four-byte ID here would run past the end of the buffer.
  EXPECT_EQ(bare.GetRecordID(0), 0);
  EXPECT_NE(bare.GetRecordBuffer(0), nullptr);

  // Only ordinary records travel in record streams.
  Integer internal = storage.AddInternalRecord();
  TMemoryStream out;
  // The index is refused before any output, so not even the marker reaches the stream.
  EXPECT_THROW(storage.WriteData(internal, &out), EListError);
  EXPECT_EQ(out.Size(), 0);
  EXPECT_THROW(storage.ReadData(internal, &out), EListError);
}

TEST(RecordStorage, RecordStreamLayout) {
  TcxDataStorage storage;
  storage.SetUseRecordID(true);
  TcxValueDef* i = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
  storage.ValueDefs()->Add(TcxBooleanValueType::Class(), true, false, nullptr);  // a column left empty
  TcxValueDef* f = storage.ValueDefs()->Add(TcxFloatValueType::Class(), true, false, nullptr);
  Integer r = storage.AppendRecord();
  storage.SetRecordID(r, 7);
  storage.SetValue(r, i, Variant(258));
  storage.SetValue(r, s, Variant(u"H\u00e9"));
  storage.SetDisplayText(r, s, u"x");
  storage.SetValue(r, f, Variant(2.5));
  // One line per part: marker, buffer flag and ID 7; the Integer as mark 00 and 258 = 0x0102, low
  // byte first; the String as mark, a count of 2 characters and their code units, then its text
  // with a count but no mark; the lone 01 of the empty Boolean; the Float as mark and ten bytes.
  const std::string expected =
      "5A 51 55 46 4D 54 00 07 00 00 00 "
      "00 02 01 00 00 "
      "00 02 00 00 00 48 00 E9 00 01 00 00 00 78 00 "
      "01 "
      "00 00 00 00 00 00 00 00 A0 00 40";
  TMemoryStream out;
  storage.WriteData(r, &out);
  EXPECT_EQ(StreamHex(out), expected);

  // Read back into a second storage of the same layout, Unicode and ANSI forms.
  const std::string ansi =
      "5A 51 41 46 4D 54 00 07 00 00 00 "
      "00 02 01 00 00 "
      "00 03 00 00 00 48 C3 A9 01 00 00 00 78 "
      "01 "
      "00 00 00 00 00 00 00 00 A0 00 40";
  // Cuts the marker off: six bytes at three characters each, two digits and a space, make 18. Data
  // without a marker is read in the ANSI form, where the count is in bytes: the accented letter
  // takes two, so the count is 3 instead of 2.
  const std::string unmarked = ansi.substr(18);
  for (const std::string& hex : {expected, ansi, unmarked}) {
    TcxDataStorage copy;
    copy.SetUseRecordID(true);
    TcxValueDef* ci = copy.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
    TcxValueDef* cs = copy.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
    TcxValueDef* cb = copy.ValueDefs()->Add(TcxBooleanValueType::Class(), true, false, nullptr);
    TcxValueDef* cf = copy.ValueDefs()->Add(TcxFloatValueType::Class(), true, false, nullptr);
    copy.AppendRecord();
    // The Boolean holds a value beforehand, so the Null mark in the stream has to clear it and not
    // just leave the column alone.
    copy.SetValue(0, cb, Variant(true));
    TMemoryStream in;
    StreamFromHex(in, hex);
    copy.ReadData(0, &in);
    // A reader that misjudged the size of a column would stop early or run short.
    EXPECT_EQ(in.Position(), in.Size()) << hex;
    EXPECT_EQ(copy.GetRecordID(0), 7);
    EXPECT_EQ(copy.GetValue(0, ci).AsInteger(), 258);
    EXPECT_EQ(copy.GetValue(0, cs).AsString(), u"H\u00e9");
    EXPECT_EQ(copy.GetDisplayText(0, cs), u"x");
    EXPECT_TRUE(VarIsNull(copy.GetValue(0, cb)));
    EXPECT_EQ(copy.GetValue(0, cf).AsDouble(), 2.5);
  }
}

TEST(RecordStorage, RecordWithoutBufferAndSkippedColumns) {
  TcxDataStorage storage;
  TcxValueDef* a = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  TcxValueDef* b = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  storage.AppendRecord();
  // Nothing was stored in this record, so it is written as the marker and a single 01, with no
  // columns after it.
  TMemoryStream empty;
  storage.WriteData(0, &empty);
  EXPECT_EQ(StreamHex(empty), "5A 51 55 46 4D 54 01");

  // A column left out of the stream takes up no bytes there, not even a mark, and reading leaves
  // its value alone: `b` is still 2 after the read, while `a` goes from 9 back to the streamed 1.
  // Writer and reader therefore have to agree on which columns are skipped.
  b->SetStreamStored(false);
  storage.SetValue(0, a, Variant(1));
  storage.SetValue(0, b, Variant(2));
  TMemoryStream out;
  storage.WriteData(0, &out);
  EXPECT_EQ(StreamHex(out), "5A 51 55 46 4D 54 00 00 01 00 00 00");
  storage.SetValue(0, a, Variant(9));
  out.SetPosition(0);
  storage.ReadData(0, &out);
  EXPECT_EQ(storage.GetValue(0, a).AsInteger(), 1);
  EXPECT_EQ(storage.GetValue(0, b).AsInteger(), 2);

  // A no-buffer record read frees the buffer.
  empty.SetPosition(0);
  storage.ReadData(0, &empty);
  EXPECT_EQ(storage.GetRecordBuffer(0), nullptr);
}

TEST(RecordStorage, ColumnsComeAndGoWhileRecordsExist) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
  for (int k = 0; k < 3; ++k) {
    Integer r = storage.AppendRecord();
    storage.SetValue(r, s, Variant(String(u"v") + char16_t(u'0' + k)));
    storage.SetDisplayText(r, s, u"t");
  }
  // Both columns are added behind the String while three records hold data, so each buffer has to
  // grow: the String values must survive and the new Integer starts as Null.
  TcxValueDef* i = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  TcxValueDef* v = storage.ValueDefs()->Add(TcxVariantValueType::Class(), true, true, nullptr);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(storage.GetValue(k, s).AsString(), String(u"v") + char16_t(u'0' + k));
    EXPECT_TRUE(VarIsNull(storage.GetValue(k, i)));
    storage.SetValue(k, i, Variant(k));
    storage.SetValue(k, v, Variant(u"variant"));
    storage.SetDisplayText(k, v, u"vt");
  }
  delete s;  // the first column goes; the others move down
  // The Integer lands right after the record's flag byte, as if it had been the first column all
  // along, and its values move with it.
  EXPECT_EQ(i->Offset(), 1);
  EXPECT_EQ(storage.GetValue(2, i).AsInteger(), 2);
  EXPECT_EQ(storage.GetDisplayText(1, v), u"vt");
  delete v;
  delete i;  // the only stored column: buffers go, records stay
  EXPECT_EQ(storage.RecordCount(), 3);
  EXPECT_EQ(storage.GetRecordBuffer(0), nullptr);
}

// Record IDs are keys callers hold: removing the last column keeps them,
// and a column added afterwards starts Null.
TEST(RecordStorage, RemovingTheLastColumnKeepsRecordIDs) {
  TcxDataStorage storage;
  storage.SetUseRecordID(true);
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
  storage.SetRecordCount(3);
  storage.DeleteRecord(0);  // IDs 2 and 3 remain
  storage.SetValue(1, s, Variant(u"gone"));
  delete s;
  EXPECT_EQ(storage.GetRecordID(0), 2);
  EXPECT_EQ(storage.GetRecordID(1), 3);
  TcxValueDef* i = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  EXPECT_TRUE(VarIsNull(storage.GetValue(1, i)));
  EXPECT_EQ(storage.GetRecordID(1), 3);
  // The counter survives as well: the next record gets 4 and not an ID already in use.
  EXPECT_EQ(storage.GetRecordID(storage.AppendRecord()), 4);
}

TEST(RecordStorage, ReshapingSettingsDropValuesButKeepRecords) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), false, false, nullptr);
  storage.AppendRecord();
  storage.AppendRecord();
  storage.SetValue(1, s, Variant(u"x"));
  // Record IDs change the start of each buffer, so switching them on drops the values, while the
  // records stay and receive IDs by position, 2 for the second.
  storage.SetUseRecordID(true);
  EXPECT_EQ(storage.RecordCount(), 2);
  EXPECT_TRUE(VarIsNull(storage.GetValue(1, s)));
  EXPECT_EQ(storage.GetRecordID(1), 2);

  storage.SetValue(1, s, Variant(u"y"));
  storage.SetStoredValuesOnly(true);  // the column has no room now
  EXPECT_EQ(s->BufferSize(), 0);
  // With stored values only, a column that is not stored has a buffer size of 0. Writing to it
  // raises nothing and has no effect, so reading gives Null.
  storage.SetValue(1, s, Variant(u"z"));
  EXPECT_TRUE(VarIsNull(storage.GetValue(1, s)));
  Integer scratch = storage.AddInternalRecord();
  storage.SetValue(scratch, s, Variant(u"typed"));
  s->SetStored(true);
  // The internal records always had room for the column: they keep it all.
  EXPECT_EQ(storage.GetValue(scratch, s).AsString(), u"typed");
  EXPECT_NE(storage.AddInternalRecord(), scratch);
  storage.SetValue(1, s, Variant(u"w"));
  s->SetTextStored(true);
  EXPECT_TRUE(VarIsNull(storage.GetValue(1, s)));
  // The value is stored anew before each change; otherwise the Null after the change of kind would
  // prove nothing.
  storage.SetValue(1, s, Variant(u"w"));
  s->SetValueTypeClass(TcxIntegerValueType::Class());
  EXPECT_TRUE(VarIsNull(storage.GetValue(1, s)));
  storage.SetValue(1, s, Variant(5));
  EXPECT_EQ(storage.GetValue(1, s).AsInteger(), 5);
}

// Changing one column's layout drops that column's values only: the other
// columns of the ordinary and internal records keep theirs.
TEST(RecordStorage, ReshapingAColumnKeepsTheOtherColumns) {
  struct TCase {
    const char* name;
    std::function<void(TcxDataStorage&, TcxValueDef*)> change;
  };
  const TCase cases[] = {
      {"value type", [](TcxDataStorage&, TcxValueDef* d) { d->SetValueTypeClass(TcxIntegerValueType::Class()); }},
      {"text stored", [](TcxDataStorage&, TcxValueDef* d) { d->SetTextStored(true); }},
      {"stored", [](TcxDataStorage&, TcxValueDef* d) { d->SetStored(true); }},
  };
  // The changed column sits in the middle: the one before it keeps its offset, the one after it
  // may have to move, and both need their values carried over.
  for (const TCase& tc : cases) {
    TcxDataStorage storage;
    // Becoming stored gives a column room only if the storage keeps stored values only, so just
    // this case turns that setting on.
    const Boolean stored = std::string(tc.name) == "stored";
    storage.SetStoredValuesOnly(stored);
    TcxValueDef* before = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
    TcxValueDef* changed = storage.ValueDefs()->Add(TcxStringValueType::Class(), false, false, nullptr);
    TcxValueDef* after = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
    storage.SetUseRecordID(true);
    storage.SetRecordCount(2);
    Integer scratch = storage.AddInternalRecord();
    // `scratch` is -1, so the two records hold 10 and -10 and cannot be mistaken for each other.
    for (Integer r : {1, scratch}) {
      storage.SetValue(r, before, Variant(r * 10));
      storage.SetValue(r, after, Variant(u"kept"));
      storage.SetDisplayText(r, after, u"text");
    }
    storage.SetValue(1, changed, Variant(u"dropped"));  // no room for it while not stored
    tc.change(storage, changed);
    for (Integer r : {1, scratch}) {
      EXPECT_EQ(storage.GetValue(r, before).AsInteger(), r * 10) << tc.name;
      EXPECT_EQ(storage.GetValue(r, after).AsString(), u"kept") << tc.name;
      EXPECT_EQ(storage.GetDisplayText(r, after), u"text") << tc.name;
    }
    EXPECT_TRUE(VarIsNull(storage.GetValue(1, changed))) << tc.name;
    EXPECT_EQ(storage.GetRecordID(1), 2) << tc.name;
    // A reshape that gave the internal record back would hand out the same index here.
    EXPECT_NE(storage.AddInternalRecord(), scratch) << tc.name;
    // The reshaped column takes values again.
    storage.SetValue(0, changed, Variant(7));
    // Compared as text because the column is an Integer in the first case and a String in the
    // other two.
    EXPECT_EQ(VarToStr(storage.GetValue(0, changed)), u"7") << tc.name;
  }
}

// A record whose buffer a stream read dropped gets a fresh one, already in
// the new layout, while a column shrinks: only the buffers that were there
// before the change are cut down.
TEST(RecordStorage, AShrinkingColumnLeavesAFreshBufferAlone) {
  TcxDataStorage storage;
  storage.SetUseRecordID(true);
  TcxValueDef* changed = storage.ValueDefs()->Add(TcxFMTBcdValueType::Class(), true, true, nullptr);
  TcxValueDef* after = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
  storage.SetRecordCount(2);
  storage.SetValue(1, after, Variant(u"kept"));
  TMemoryStream empty;
  StreamFromHex(empty, "5A 51 55 46 4D 54 01");
  // Record 0 loses its buffer through the flag 01 while record 1 keeps its own, so the change
  // below meets one record of each sort.
  storage.ReadData(0, &empty);
  ASSERT_EQ(storage.GetRecordBuffer(0), nullptr);
  // A Boolean needs less room than a BCD value, so the column behind it has to move down in record
  // 1, taking its string along.
  changed->SetValueTypeClass(TcxBooleanValueType::Class());
  EXPECT_TRUE(VarIsNull(storage.GetValue(0, after)));
  EXPECT_EQ(storage.GetDisplayText(0, after), u"");
  EXPECT_EQ(storage.GetValue(1, after).AsString(), u"kept");
  EXPECT_EQ(storage.GetRecordID(1), 2);
}

TEST(RecordStorage, HeldValuesAreReleasedOnNullDeleteAndClear) {
  ASSERT_EQ(TCounted::Alive, 0);
  {
    // The inner block ends the storage before the last check, so the two objects it still holds by
    // then must be destroyed by it.
    TcxDataStorage storage;
    TcxValueDef* o = storage.ValueDefs()->Add(TcxObjectValueType::Class(), true, false, nullptr);
    TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
    TcxValueDef* w = storage.ValueDefs()->Add(TcxWideStringValueType::Class(), true, false, nullptr);
    for (int k = 0; k < 4; ++k) {
      Integer r = storage.AppendRecord();
      // The column holds an integer handle, not a pointer. Once stored, the object belongs to the
      // storage, which destroys it when the value goes.
      storage.SetValue(r, o, Variant(cxDataStorage::AddObjectHandle(new TCounted)));
      storage.SetValue(r, s, Variant(u"s"));
      storage.SetValue(r, w, Variant(u"w"));
      storage.SetDisplayText(r, s, u"t");
    }
    Integer internal = storage.AddInternalRecord();
    storage.SetValue(internal, o, Variant(cxDataStorage::AddObjectHandle(new TCounted)));
    // Four ordinary records and the internal one make 5. Each step below lowers the count by one:
    // Null in record 0, the deletion of record 1 and that of the internal record.
    EXPECT_EQ(TCounted::Alive, 5);
    storage.SetValue(0, o, Variant::Null());
    storage.SetValue(0, s, Variant::Null());
    storage.SetValue(0, w, Variant::Null());
    EXPECT_EQ(TCounted::Alive, 4);
    EXPECT_EQ(storage.GetDisplayText(0, s), u"t");  // the stored text stays with a Null value
    storage.DeleteRecord(1);
    EXPECT_EQ(TCounted::Alive, 3);
    storage.DeleteRecord(internal);
    EXPECT_EQ(TCounted::Alive, 2);
    // A released handle is handed out again.
    Integer h = storage.GetValue(1, o).AsInteger();
    TObject* held = cxDataStorage::GetObjectByHandle(h);
    ASSERT_NE(held, nullptr);
    // Storing Null ends the object and frees its handle, and the next AddObjectHandle gives out
    // the same number. A handle kept past this point could therefore name a different object.
    storage.SetValue(1, o, Variant::Null());
    EXPECT_EQ(cxDataStorage::GetObjectByHandle(h), nullptr);
    auto* again = new TCounted;
    EXPECT_EQ(cxDataStorage::AddObjectHandle(again), h);
    storage.SetValue(1, o, Variant(h));
  }
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST(RecordStorage, ObjectsDoNotTravelInStreams) {
  TcxDataStorage storage;
  TcxValueDef* o = storage.ValueDefs()->Add(TcxObjectValueType::Class(), true, false, nullptr);
  storage.AppendRecord();
  storage.SetValue(0, o, Variant(cxDataStorage::AddObjectHandle(new TCounted)));
  TMemoryStream out;
  storage.WriteData(0, &out);
  // After the marker come the buffer flag 00 and the column's mark 00 for a present value, with no
  // data behind it. Read back, the column gives 0 and not the first record's handle, so two
  // records never end up owning one object.
  EXPECT_EQ(StreamHex(out), "5A 51 55 46 4D 54 00 00");
  storage.AppendRecord();
  out.SetPosition(0);
  storage.ReadData(1, &out);
  EXPECT_EQ(storage.GetValue(1, o).AsInteger(), 0);
}

TEST(RecordStorage, CompareRecordsAndCompareInfo) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, false, nullptr);
  storage.SetRecordCount(3);
  storage.SetValue(0, s, Variant(u"b"));
  storage.SetValue(1, s, Variant(u"a"));
  EXPECT_GT(storage.CompareRecords(0, 1, s), 0);
  EXPECT_LT(storage.CompareRecords(2, 1, s), 0);  // no buffer counts as null
  EXPECT_EQ(storage.CompareRecords(2, 2, s), 0);
  Integer internal = storage.AddInternalRecord();
  storage.SetValue(internal, s, Variant(u"b"));
  EXPECT_EQ(storage.CompareRecords(internal, 0, s), 0);
  void* p1 = nullptr;
  void* p2 = nullptr;
  // GetCompareInfo answers true for a Null and false for a present value, whose data the pointer
  // then leads to. The second call therefore has to set `p1` before the comparison below can use
  // it.
  EXPECT_TRUE(storage.GetCompareInfo(2, s, p1));
  EXPECT_FALSE(storage.GetCompareInfo(0, s, p1));
  EXPECT_FALSE(storage.GetCompareInfo(1, s, p2));
  EXPECT_GT(s->CompareValues(false, false, p1, p2), 0);
  // The null flags decide first: a Null against a present value gives -1 although `p1` still leads
  // to "b", which is greater than "a".
  EXPECT_EQ(s->CompareValues(true, false, p1, p2), -1);
}

// Only stored columns have room in the ordinary records, while the internal
// ones keep every column: a column lies elsewhere in each kind of buffer.
TEST(RecordStorage, InternalRecordsCompareThroughTheirOwnLayout) {
  TcxDataStorage storage;
  storage.SetStoredValuesOnly(true);
  storage.ValueDefs()->Add(TcxIntegerValueType::Class(), false, false, nullptr);
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, false, nullptr);
  storage.AppendRecord();
  storage.SetValue(0, s, Variant(u"b"));
  // In the ordinary record the Integer has no room and the String starts at offset 1; in an
  // internal record the Integer takes 5 bytes and the String starts at 6. Comparing across the two
  // kinds needs the offset chosen for each record, not once for the column.
  Integer first = storage.AddInternalRecord(), second = storage.AddInternalRecord();
  storage.SetValue(first, s, Variant(u"a"));
  storage.SetValue(second, s, Variant(u"b"));
  EXPECT_LT(storage.CompareRecords(first, second, s), 0);
  EXPECT_EQ(storage.CompareRecords(second, 0, s), 0);
  EXPECT_LT(storage.CompareRecords(first, 0, s), 0);
  void* p1 = nullptr;
  void* p2 = nullptr;
  ASSERT_FALSE(storage.GetCompareInfo(first, s, p1));
  ASSERT_FALSE(storage.GetCompareInfo(0, s, p2));
  EXPECT_LT(s->CompareValues(false, false, p1, p2), 0);
}

// A definition taken from an internal record (a twin) used on an ordinary
// record reaches the column in the ordinary layout.
TEST(RecordStorage, ATwinOnAnOrdinaryRecordReachesItsMainColumn) {
  TcxDataStorage storage;
  storage.SetStoredValuesOnly(true);
  storage.ValueDefs()->Add(TcxIntegerValueType::Class(), false, false, nullptr);
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
  // A twin has its main column as link object, which is how one is found from the other.
  TcxValueDef* twin = storage.InternalValueDefs()->FindByLinkObject(s);
  // The test needs the two offsets to differ; with equal ones a lookup in the wrong layout would
  // go unnoticed.
  ASSERT_NE(twin->Offset(), s->Offset());
  storage.AppendRecord();
  Integer internal = storage.AddInternalRecord();
  storage.SetValue(internal, s, Variant(u"typed"));
  storage.SetDisplayText(internal, s, u"shown");
  // Copies an internal record into an ordinary one, definition by definition.
  storage.ReadRecordFrom(internal, 0, nullptr, [&](TcxValueDef* d, Integer from, Integer to, TcxValueDefReader*) {
    storage.SetValue(to, d, storage.GetValue(from, d));
    storage.SetDisplayText(to, d, storage.GetDisplayText(from, d));
  });
  EXPECT_EQ(storage.GetValue(0, s).AsString(), u"typed");
  EXPECT_EQ(storage.GetDisplayText(0, s), u"shown");
  EXPECT_EQ(storage.GetValue(0, twin).AsString(), u"typed");
  EXPECT_EQ(storage.CompareRecords(0, internal, twin), 0);
  void* p = nullptr;
  ASSERT_FALSE(storage.GetCompareInfo(0, twin, p));
  // The pointer leads to the String inside the ordinary buffer; taken at the twin's offset it
  // would hit other bytes.
  EXPECT_EQ(*static_cast<String*>(p), u"typed");
}

// A value that fails to convert or to read raises and leaves the column as
// it was: a Null column does not turn into a present zero.
TEST(RecordStorage, AFailedWriteLeavesTheColumnAsItWas) {
  TcxDataStorage storage;
  TcxValueDef* i = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  storage.SetRecordCount(2);
  storage.SetValue(0, i, Variant(5));
  storage.SetValue(1, i, Variant::Null());
  // One record holds 5 and the other Null, because a mark set to present before the conversion
  // succeeds would show only on the Null one.
  for (Integer r : {0, 1}) {
    const Variant before = storage.GetValue(r, i);
    EXPECT_ANY_THROW(storage.SetValue(r, i, Variant(u"not a number")));
    EXPECT_EQ(VarIsNull(storage.GetValue(r, i)), VarIsNull(before)) << r;
    if (!VarIsNull(before)) {
      EXPECT_EQ(storage.GetValue(r, i).AsInteger(), 5);
    }
    // A present value cut short in a record stream.
    TMemoryStream in;
    // The column's mark 00 announces a value, but only two of the four Integer bytes follow. The
    // mark in the record may change only after the value has been read in full.
    StreamFromHex(in, "5A 51 55 46 4D 54 00 00 07 00");
    EXPECT_THROW(storage.ReadData(r, &in), EReadError);
    EXPECT_EQ(VarIsNull(storage.GetValue(r, i)), VarIsNull(before)) << r;
  }
}

TEST(RecordStorage, BadRecordStreamsRaiseReadError) {
  // FF FF FF 7F is a count of 2147483647 characters with two bytes behind it, and doubling it for
  // the size in bytes would overflow 32 bits. FE FF FF FF is -2. In the last row 01 marks the
  // value as Null, yet the text still follows, and its four-byte count is cut to two.
  const char* cases[] = {
      "5A 51 55 46 4D 54",                          // no flag byte
      "5A 51 55 46 4D 54 00 00 FF FF FF 7F 41 00",  // oversized string count
      "5A 51 55 46 4D 54 00 00 FE FF FF FF",        // negative string count
      "5A 51 55 46 4D 54 00 00 02 00 00 00 41",     // truncated code units
      "5A 51 55 46 4D 54 00 01 05 00",              // truncated text count
  };
  for (const char* hex : cases) {
    TcxDataStorage storage;
    TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, nullptr);
    storage.AppendRecord();
    storage.SetValue(0, s, Variant(u"kept"));
    TMemoryStream in;
    StreamFromHex(in, hex);
    EXPECT_THROW(storage.ReadData(0, &in), EReadError) << hex;
  }
}

TEST(RecordStorage, ReadRecordTakesValuesFromAReader) {
  // Answers by the column's link object, so the test can tell that each column's own definition
  // reaches the reader: "linked" for a column that has one, 3 for one without.
  struct TReader : TcxValueDefReader {
    Variant GetValue(TcxValueDef* d) override { return d->LinkObject() ? Variant(u"linked") : Variant(3); }
    String GetDisplayText(TcxValueDef*) override { return u"shown"; }
  } reader;
  TcxDataStorage storage;
  TcxValueDef* a = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  // `&reader` serves here merely as a link object that is not null; the values come from the
  // reader passed to ReadRecord.
  TcxValueDef* b = storage.ValueDefs()->Add(TcxStringValueType::Class(), true, true, &reader);
  storage.AppendRecord();
  storage.ReadRecord(0, &reader);
  EXPECT_EQ(storage.GetValue(0, a).AsInteger(), 3);
  EXPECT_EQ(storage.GetValue(0, b).AsString(), u"linked");
  EXPECT_EQ(storage.GetDisplayText(0, b), u"shown");
  int calls = 0;
  // The function is called once per column and gets both indexes as they were given, even -1,
  // although no internal record has been added. What is done with them is left to the function.
  storage.ReadRecordFrom(0, -1, &reader, [&](TcxValueDef*, Integer from, Integer to, TcxValueDefReader*) {
    ++calls;
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, -1);
  });
  EXPECT_EQ(calls, 2);
}

TEST(RecordStorage, StreamingOrderFollowsTheCompare) {
  TcxDataStorage storage;
  TcxValueDef* a = storage.ValueDefs()->Add(TcxIntegerValueType::Class(), true, false, nullptr);
  TcxValueDef* b = storage.ValueDefs()->Add(TcxSmallintValueType::Class(), true, false, nullptr);
  storage.AppendRecord();
  storage.SetValue(0, a, Variant(1));
  storage.SetValue(0, b, Variant(2));
  // The compare puts smaller data first, so the two-byte Smallint precedes the four-byte Integer
  // although it was added later. The order lasts until EndStreaming. The stream carries no column
  // names, so a reader has to use the same order.
  storage.BeginStreaming([](void* x, void* y) {
    return static_cast<TcxValueDef*>(x)->DataSize() - static_cast<TcxValueDef*>(y)->DataSize();
  });
  EXPECT_EQ(storage.ValueDefs()->GetItem(0), b);
  TMemoryStream out;
  storage.WriteData(0, &out);
  storage.EndStreaming();
  EXPECT_EQ(StreamHex(out), "5A 51 55 46 4D 54 00 00 02 00 00 01 00 00 00");
  EXPECT_EQ(storage.ValueDefs()->GetItem(0), a);
}

TEST(ValueTypes, StreamFormsFollowTheStreamsMarker) {
  // A String value on an ANSI stream is a byte count and bytes, on a Unicode
  // stream a character count and code units; a WideString is always wide.
  struct Case {
    const char* hex;
    TcxValueTypeClass type;
  } cases[] = {
      {"5A 51 41 46 4D 54 02 00 00 00 C3 A9", TcxStringValueType::Class()},
      {"5A 51 55 46 4D 54 01 00 00 00 E9 00", TcxStringValueType::Class()},
      {"02 00 00 00 C3 A9", TcxStringValueType::Class()},
      {"5A 51 41 46 4D 54 01 00 00 00 E9 00", TcxWideStringValueType::Class()},
  };
  for (const auto& c : cases) {
    TMemoryStream raw;
    StreamFromHex(raw, c.hex);
    // The wrapper has to take in the marker, if there is one, before the value is read. The third
    // row has none and is read as ANSI.
    TzqStream stream(&raw);
    // Either string kind fits in four bytes, and zeros mean that none is held yet.
    Byte data[4] = {};
    c.type->ReadValue(data, &stream);
    EXPECT_EQ(c.type->LoadValue(data).AsString(), u"\u00e9") << c.hex;
    EXPECT_EQ(raw.Position(), raw.Size());
    c.type->ReleaseData(data);
  }
  Byte data[8] = {};
  TcxFloatValueType::Class()->StoreValue(data, Variant(2.5));
  TMemoryStream out;
  // On a stream a Float is ten bytes, wider than the buffer it is held in, and WriteValue puts
  // neither the marker nor a null mark in front.
  TcxFloatValueType::Class()->WriteValue(data, &out, true);
  EXPECT_EQ(out.Size(), 10);
}
