// Editor defaults answered from dataset fields of an in-memory dataset.

#include <gtest/gtest.h>

#include <string>

#include "core/Utf.h"
#include "framework/MemoryDataSet.h"
#include "tests/ui/data/FieldTestUtil.h"
#include "ui/editors/cxDBEdit.h"

namespace {

// Checks that a default values provider pointed at a dataset field answers with that field's
// settings, and with the plain base provider's answers where the field has none. Tests add fields
// to the fixture's closed dataset, open it when the answer depends on live data, then question the
// one shared provider. Limits, kinds and formats are read with the dataset closed. Permission to
// modify needs it open, and permission to start editing also needs a data source.
class cxDBEditDefaultsTest : public TFieldTest {
 protected:
  // The provider's answers for a field.
  TcxCustomDBEditDefaultValuesProvider* For(TField* AField) {
    // Moves the shared provider to another field, so each call changes what earlier returned
    // pointers answer. Use the result before the next call; two results can't be compared as
    // separate providers.
    Provider.SetField(AField);
    return &Provider;
  }
  // Not attached to the provider by the fixture: a test that needs edit-mode answers must call
  // SetDataSource itself, after giving the source its dataset.
  TDataSource* Source = new TDataSource(&Owner);
  TcxCustomDBEditDefaultValuesProvider Provider;
};

TEST_F(cxDBEditDefaultsTest, LengthsKindsAndRangesComeFromTheField) {
  TStringField* name = Add<TStringField>(u"Name", [](TStringField* f) { f->SetSize(30); });
  TMemoField* memo = Add<TMemoField>(u"Notes");
  TBlobField* blob = Add<TBlobField>(u"Data");
  TGraphicField* picture = Add<TGraphicField>(u"Picture");
  TFloatField* amount = Add<TFloatField>(u"Amount", [](TFloatField* f) {
    f->SetPrecision(4);
    // Has more digits than the precision of 4 allows, so the limit must come back rounded to four
    // significant digits: 1234.5678 gives 1235.
    f->SetMaxValue(1234.5678);
    f->SetMinValue(-98.76543);
  });
  TIntegerField* count = Add<TIntegerField>(u"Count", [](TIntegerField* f) {
    f->SetMinValue(-5);
    f->SetMaxValue(100);
  });
  TBCDField* price = Add<TBCDField>(u"Price", [](TBCDField* f) {
    f->SetMaxValue(1234567);  // currency units of 1/10000
    f->SetPrecision(12);
  });
  // Has no field, so it supplies the expected fallback answers without writing them here as
  // literals.
  TcxCustomEditDefaultValuesProvider base;

  EXPECT_EQ(For(name)->DefaultMaxLength(), 30);
  EXPECT_EQ(For(name)->DefaultBlobKind(), bkNone);
  EXPECT_FALSE(For(name)->IsBlob());
  EXPECT_EQ(For(memo)->DefaultMaxLength(), base.DefaultMaxLength());
  EXPECT_EQ(For(memo)->DefaultBlobKind(), bkMemo);
  EXPECT_TRUE(For(memo)->IsBlob());
  // A plain blob gets the same kind as the string field above, so bkNone alone doesn't mean that a
  // field is no blob.
  EXPECT_EQ(For(blob)->DefaultBlobKind(), bkNone);
  EXPECT_EQ(For(picture)->DefaultBlobKind(), bkGraphic);

  EXPECT_EQ(For(amount)->DefaultMaxValue(), 1235);
  // Precision counts significant digits, not decimals: -98.76543 keeps four digits and becomes
  // -98.77.
  EXPECT_EQ(For(amount)->DefaultMinValue(), -98.77);
  EXPECT_EQ(For(amount)->DefaultPrecision(), 4);
  EXPECT_TRUE(For(amount)->DefaultIsFloatValue());
  EXPECT_EQ(For(count)->DefaultMaxValue(), 100);
  EXPECT_EQ(For(count)->DefaultMinValue(), -5);
  EXPECT_EQ(For(count)->DefaultPrecision(), base.DefaultPrecision());
  EXPECT_FALSE(For(count)->DefaultIsFloatValue());
  EXPECT_EQ(For(count)->DefaultAlignment(), taRightJustify);
  EXPECT_FALSE(For(count)->IsValidChar(u'a'));
  EXPECT_TRUE(For(count)->IsValidChar(u'5'));
  // The raw 1234567 divided by 10000 gives 123.4567; the precision of 12 leaves every digit in
  // place.
  EXPECT_EQ(For(price)->DefaultMaxValue(), 123.4567);
  EXPECT_EQ(For(price)->DefaultPrecision(), 12);
  EXPECT_TRUE(For(price)->DefaultIsFloatValue());
  // A string field has no numeric range, so the base answer must show through, even though the
  // same provider has just answered for numeric fields.
  EXPECT_EQ(For(name)->DefaultMaxValue(), base.DefaultMaxValue());
}

TEST_F(cxDBEditDefaultsTest, WhatMayBeModifiedAndWhenEditingMayStart) {
  TIntegerField* id = Add<TIntegerField>(u"ID");
  TIntegerField* total = Add<TIntegerField>(u"Total", [](TIntegerField* f) {
    f->SetFieldKind(fkCalculated);
    f->SetReadOnly(true);
  });
  TMemoryDataSet groups(nullptr);
  groups.FieldDefs()->Add(u"GroupID", DB::ftInteger);
  groups.FieldDefs()->Add(u"Title", DB::ftString, 20);
  groups.CreateDataSet();
  TIntegerField* group = Add<TIntegerField>(u"GroupRef");
  TStringField* title = Add<TStringField>(u"GroupTitle", [](TStringField* f) {
    f->SetFieldKind(fkLookup);
    f->SetKeyFields(u"GroupRef");
    f->SetLookupKeyFields(u"GroupID");
    f->SetLookupResultField(u"Title");
  });
  title->SetLookupDataSet(&groups);
  EXPECT_FALSE(For(id)->DefaultCanModify());  // no data while closed
  Data.CreateDataSet();
  Source->SetDataSet(&Data);

  EXPECT_TRUE(For(id)->DefaultCanModify());
  EXPECT_FALSE(For(total)->DefaultCanModify());
  EXPECT_TRUE(For(total)->DefaultReadOnly());
  // Guards the next check: the lookup field itself refuses changes, so a true answer from the
  // provider can only come from looking at the key field.
  ASSERT_FALSE(title->CanModify());
  EXPECT_TRUE(For(title)->DefaultCanModify());  // its key field can be written
  // GroupRef is the lookup's key field. Once it is read-only, choosing another title could not be
  // stored, so the lookup stops being modifiable too.
  group->SetReadOnly(true);
  EXPECT_FALSE(For(title)->DefaultCanModify());

  EXPECT_FALSE(Provider.CanSetEditMode());  // no data source
  Provider.SetDataSource(Source);
  // The provider still points at the lookup field, which was just reported as not modifiable. Edit
  // mode therefore depends here on the data source and dataset state, not on that field's
  // permission.
  EXPECT_TRUE(Provider.CanSetEditMode());
  Source->SetAutoEdit(false);
  EXPECT_FALSE(Provider.CanSetEditMode());  // browsing
  // Inserting puts the dataset into an editing state already, so the disabled automatic edit no
  // longer matters.
  Data.Insert();
  EXPECT_TRUE(Provider.CanSetEditMode());
  Data.Cancel();
}

TEST_F(cxDBEditDefaultsTest, DisplayTextsComeFromTheFieldWhenItsFormatIsNotTheEditorsOwn) {
  TDateTimeField* day = Add<TDateTimeField>(u"Day", [](TDateTimeField* f) { f->SetDisplayFormat(u"dd.mm"); });
  TDateTimeField* plainDay = Add<TDateTimeField>(u"PlainDay");
  TFloatField* money = Add<TFloatField>(u"Money", [](TFloatField* f) { f->SetCurrency(true); });
  TFloatField* fixed = Add<TFloatField>(u"Fixed", [](TFloatField* f) { f->SetDisplayFormat(u"0.00"); });
  TStringField* text = Add<TStringField>(u"Text");
  // The handlers do nothing because only their being assigned is examined, never their result.
  text->SetOnGetText([](TField*, String&, bool) {});
  text->SetOnSetText([](TField*, const String&) {});

  // Each row holds the answers for one field: the format check with currency counted, the same
  // check without it, then the two flags. Money differs between the first two because its currency
  // setting is its only format. Day reports OnGetText without having a handler, since its date
  // format alone is enough, while the numeric format of Fixed is not.
  const struct {
    TField* Field;
    bool DefinedWithCurrency, Defined, OnGetText, Currency;
  } cases[] = {
      {day, true, true, true, false},    {plainDay, false, false, false, false}, {money, true, false, false, true},
      {fixed, true, true, false, false}, {text, true, true, true, false},
  };
  for (const auto& c : cases) {
    const std::string name = StringToUTF8(c.Field->FieldName());
    EXPECT_EQ(For(c.Field)->IsDisplayFormatDefined(true), c.DefinedWithCurrency) << name;
    EXPECT_EQ(For(c.Field)->IsDisplayFormatDefined(false), c.Defined) << name;
    EXPECT_EQ(For(c.Field)->IsOnGetTextAssigned(), c.OnGetText) << name;
    EXPECT_EQ(For(c.Field)->IsCurrency(), c.Currency) << name;
  }
  EXPECT_EQ(For(fixed)->DefaultDisplayFormat(), u"0.00");
  EXPECT_TRUE(For(text)->IsOnSetTextAssigned());
  EXPECT_FALSE(For(fixed)->IsOnSetTextAssigned());
  EXPECT_TRUE(For(text)->IsDataStorage());
}

TEST_F(cxDBEditDefaultsTest, AFreedFieldOrDataSourceIsForgotten) {
  // These settings are meant to stand apart from the base defaults, so that a value kept after the
  // field is gone would show up below.
  TStringField* name = Add<TStringField>(u"Name", [](TStringField* f) {
    f->SetSize(30);
    f->SetAlignment(taCenter);
    f->SetEditMask(u"LLL");
    f->SetRequired(true);
    f->SetReadOnly(true);
  });
  Data.CreateDataSet();
  Source->SetDataSet(&Data);
  Provider.SetField(name);
  Provider.SetDataSource(Source);
  // Proves that the provider was really reading the field; otherwise the fallback checks after the
  // deletion would show nothing.
  ASSERT_EQ(Provider.DefaultMaxLength(), 30);
  // The source goes first, while the field is still alive, so each link is seen to be dropped by
  // itself.
  delete Source;
  EXPECT_EQ(Provider.DataSource(), nullptr);
  EXPECT_FALSE(Provider.CanSetEditMode());
  // The dataset is closed before its field is freed, so no open dataset is left using it.
  Data.Close();
  delete name;
  EXPECT_EQ(Provider.Field(), nullptr);

  TcxCustomEditDefaultValuesProvider base;
  EXPECT_EQ(Provider.DefaultMaxLength(), base.DefaultMaxLength());
  EXPECT_EQ(Provider.DefaultAlignment(), base.DefaultAlignment());
  EXPECT_EQ(Provider.DefaultEditMask(), base.DefaultEditMask());
  EXPECT_EQ(Provider.DefaultRequired(), base.DefaultRequired());
  EXPECT_EQ(Provider.DefaultReadOnly(), base.DefaultReadOnly());
  EXPECT_EQ(Provider.DefaultPrecision(), base.DefaultPrecision());
  EXPECT_EQ(Provider.DefaultDisplayFormat(), base.DefaultDisplayFormat());
  EXPECT_EQ(Provider.IsCurrency(), base.IsCurrency());
  EXPECT_EQ(Provider.IsValidChar(u'#'), base.IsValidChar(u'#'));
  EXPECT_FALSE(Provider.IsDataAvailable());
  EXPECT_FALSE(Provider.IsDisplayFormatDefined(true));
  EXPECT_EQ(Provider.DefaultBlobKind(), bkNone);
}

}  // namespace
