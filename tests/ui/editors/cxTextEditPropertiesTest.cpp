/*
 * Checks how text edit properties turn values into shown text, validate input, keep their settings
 * and survive streaming. Two small helper classes support this: one makes a text kind numeric with
 * switchable answers, the other lets a form own text properties so that they can be written and
 * read back. The fixture starts the unit system and pins the global number format before each
 * test, then undoes both, so expected strings such as "1,234,567.5" do not depend on the machine's
 * locale. Most tests set properties directly and compare the getters or the formatted text; the
 * streaming tests go through a whole form.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Filer.h"
#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "tests/ui/editors/cxEditTestKinds.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxTextEdit.h"

// A numeric text kind, as the spin and currency editors are.
class TTestNumericProperties : public TcxCustomTextEditProperties {
  QV_CLASS(TTestNumericProperties, TcxCustomTextEditProperties)
 public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
  // Sends values down the number formatting and bounds paths, which the tests of formats and of
  // minimum and maximum rely on.
  bool HasNumericValue() override { return true; }
  // The argument is ignored, so the field alone decides and a test can flip it between two calls
  // on one object.
  bool UsesThousandSeparator(bool) override { return ThousandSeparator; }
  // Replaces the style that the base class would work out, so tests of the view style must use the
  // plain TcxTextEditProperties instead.
  TcxEditEditingStyle GetEditingStyle() override { return Style; }
  bool ThousandSeparator = false;
  TcxEditEditingStyle Style = esEdit;
};

// The repository item a text row would name, for streaming.
class TcxEditRepositoryTextTestItem : public TcxEditRepositoryItem {
  QV_CLASS(TcxEditRepositoryTextTestItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  // The cast in Properties() is valid only while this names TcxTextEditProperties or a class
  // derived from it.
  TClass GetEditPropertiesClass() override { return TcxTextEditProperties::StaticClass(); }
  TcxTextEditProperties* Properties() {
    return static_cast<TcxTextEditProperties*>(TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxTextEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }
};

namespace {
// Publishing the property is what lets the form streaming reach the nested settings, which appear
// in the text as "Properties.MaxLength" and the like. The table has to stand before the class
// implementation macro that takes it.
constexpr TPropInfo TextItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryTextTestItem, Properties, TcxTextEditProperties),
};
}  // namespace

QV_CLASS_IMPL(TTestNumericProperties, TcxCustomTextEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryTextTestItem, TcxEditRepositoryItem, TextItemProps)

namespace {

class cxTextEditPropertiesTest : public testing::Test {
 protected:
  // The order matters: the unit list is emptied, the text edit unit is registered, and only then
  // are units initialized, so that its start-up registrations exist when a test begins. The item
  // class is registered by hand because reading a form creates components from the class names in
  // the stream.
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    qvUnits::Clear();
    cxTextEdit::RegisterUnit();
    InitializeUnits();
    RegisterTestKinds();
    RegisterClass(TcxEditRepositoryTextTestItem::StaticClass());
    // A full copy is kept because the next lines write through to the shared settings, which other
    // tests in the process would otherwise inherit.
    FSavedSettings = FormatSettings();
    FormatSettings().ThousandSeparator = u',';
    FormatSettings().DecimalSeparator = u'.';
    // Gives the currency case its two decimals: 12.3 is expected as "12.30".
    FormatSettings().CurrencyDecimals = 2;
  }
  // Runs against the order of the set-up: settings first, then the class, the units and the window
  // state.
  void TearDown() override {
    FormatSettings() = FSavedSettings;
    UnRegisterClass(TcxEditRepositoryTextTestItem::StaticClass());
    FinalizeUnits();
    qvUnits::Clear();
    qvWm::ResetForTests();
  }
  TFormatSettings FSavedSettings;
};

// The mask has one character per character of the value, and a password character of 0 falls back
// to an asterisk, so "abc" becomes "***". Masking wins over the character case, while outside
// password mode a password character such as '#' has no effect. An empty value stays empty, and
// the "ÄbC" row shows that case conversion reaches beyond ASCII.
TEST_F(cxTextEditPropertiesTest, DisplayTextMasksPasswordsAndAppliesCharCaseOtherwise) {
  struct TCase {
    TcxEditEchoMode Echo;
    Char PasswordChar;
    TEditCharCase CharCase;
    const char16_t* Value;
    const char16_t* Expected;
  } cases[] = {
      {eemPassword, 0, ecNormal, u"abc", u"***"},     {eemPassword, u'#', ecNormal, u"abc", u"###"},
      {eemPassword, 0, ecUpperCase, u"abc", u"***"},  {eemPassword, u'#', ecLowerCase, u"", u""},
      {eemNormal, u'#', ecUpperCase, u"abc", u"ABC"}, {eemNormal, 0, ecLowerCase, u"ÄbC", u"äbc"},
      {eemNormal, 0, ecNormal, u"AbC", u"AbC"},
  };
  for (const TCase& c : cases) {
    TcxTextEditProperties properties;
    properties.SetEchoMode(c.Echo);
    properties.SetPasswordChar(c.PasswordChar);
    properties.SetCharCase(c.CharCase);
    EXPECT_EQ(String(c.Expected), properties.GetDisplayText(Variant(String(c.Value)))) << int(c.Echo);
  }
  TcxTextEditProperties properties;
  // Null shows as empty text instead of raising an error, and a number is converted to text.
  EXPECT_EQ(u"", properties.GetDisplayText(Variant::Null()));
  EXPECT_EQ(u"12", properties.GetDisplayText(Variant(12)));
}

TEST_F(cxTextEditPropertiesTest, MaxLengthIsNeverNegativeAndMarkedAssigned) {
  TTestValuesProvider provider;
  TcxTextEditProperties properties;
  properties.SetIDefaultValuesProvider(&provider);
  EXPECT_FALSE(properties.AssignedValues()->MaxLength());
  Integer changes = 0;
  properties.SetOnPropertiesChanged(TNotifyEvent([&](TObject*) { ++changes; }));
  // A negative length is clamped to 0, yet it still counts as an explicit setting: the assigned
  // flag goes up and one change is reported.
  properties.SetMaxLength(-5);
  EXPECT_EQ(0, properties.MaxLength());
  EXPECT_TRUE(properties.AssignedValues()->MaxLength());
  EXPECT_EQ(1, changes);
  // The stored value is already 0 and already flagged, so nothing changes and no second
  // notification is sent.
  properties.SetMaxLength(0);
  EXPECT_EQ(1, changes);
  // Clearing the flags is how a property returns to following its defaults.
  properties.AssignedValues()->RestoreDefaults();
  EXPECT_FALSE(properties.AssignedValues()->MaxLength());
}

TEST_F(cxTextEditPropertiesTest, ValueBoundsAreSetByTheirFlagsOrByARange) {
  TTestNumericProperties properties;
  EXPECT_FALSE(properties.IsValueBoundSet(0));
  EXPECT_FALSE(properties.IsValueBoundSet(1));
  EXPECT_FALSE(properties.HasValueBounds());
  // With only a minimum set, only that side is bounded; index 0 asks about the minimum and index 1
  // about the maximum.
  properties.SetMinValue(10);
  EXPECT_TRUE(properties.IsValueBoundSet(0));
  EXPECT_FALSE(properties.IsValueBoundSet(1));
  // A minimum of 10 and a maximum of 5 contradict each other, so both sides count as unset rather
  // than rejecting every value.
  properties.SetMaxValue(5);  // both flags, but no range
  EXPECT_FALSE(properties.IsValueBoundSet(0));
  EXPECT_FALSE(properties.IsValueBoundSet(1));
  // The limits may come in either order: 20 and 10 give the range 10 to 20, as the cases further
  // down confirm.
  properties.SetMinMaxValues(20, 10);
  EXPECT_TRUE(properties.IsValueBoundSet(0));
  EXPECT_TRUE(properties.IsValueBoundSet(1));

  // No flag: the provider's range decides.
  TTestValuesProvider provider;
  provider.MinValue = 1;
  provider.MaxValue = 9;
  TTestNumericProperties bound;
  bound.SetIDefaultValuesProvider(&provider);
  EXPECT_TRUE(bound.IsValueBoundSet(0));
  EXPECT_TRUE(bound.IsValueBoundSet(1));

  // Both ends are inclusive: 10 and 20.0 pass, 5 and 21 fail. Text that is no number, such as
  // "abc", is not treated as out of bounds here.
  struct TCase {
    Variant Value;
    bool Error;
  } cases[] = {
      {Variant(5), true}, {Variant(10), false}, {Variant(20.0), false}, {Variant(21), true}, {Variant(u"abc"), false}};
  for (const TCase& c : cases) {
    Variant value = c.Value;
    String errorText;
    bool error = false;
    properties.ValidateDisplayValue(value, errorText, error, nullptr);
    EXPECT_EQ(c.Error, error) << VarToStr(c.Value).size();
    // The error text is filled in even when there is no error; it then holds the general invalid
    // input message, so callers must look at the flag and not at the text.
    EXPECT_EQ(c.Error ? u"Value out of bounds" : u"Invalid input value. Use escape key to abandon changes", errorText);
  }
}

TEST_F(cxTextEditPropertiesTest, ViewStyleIsStoredAsButtonsStyleAndHideCursor) {
  TcxTextEditProperties properties;
  EXPECT_EQ(vsNormal, properties.ViewStyle());
  // One view style sets two stored values: the buttons style and the hidden cursor. Together they
  // also turn the editing style into esNoEdit.
  properties.SetViewStyle(vsButtonsOnly);
  EXPECT_EQ(bvsButtonsOnly, properties.ButtonsViewStyle());
  EXPECT_TRUE(properties.HideCursor());
  EXPECT_EQ(esNoEdit, properties.GetEditingStyle());
  EXPECT_FALSE(properties.IsResetEditClass());
  // Going back to normal has to reset both stored values, or the getter would still report a
  // different style.
  properties.SetViewStyle(vsNormal);
  EXPECT_EQ(bvsNormal, properties.ButtonsViewStyle());
  EXPECT_EQ(esEdit, properties.GetEditingStyle());
  EXPECT_EQ(vsNormal, properties.ViewStyle());
  // Here only the cursor part differs from normal, so the buttons style stays bvsNormal and the
  // getter must tell the two styles apart by HideCursor.
  properties.SetViewStyle(vsHideCursor);
  EXPECT_EQ(bvsNormal, properties.ButtonsViewStyle());
  EXPECT_EQ(vsHideCursor, properties.ViewStyle());
  properties.SetViewStyle(vsButtonsAutoWidth);
  EXPECT_EQ(vsButtonsAutoWidth, properties.ViewStyle());
}

// Fixed and edit lists accept only texts found among the items, ignoring case, so "beta" matches
// "Beta"; the fixed list also accepts empty text. The other two styles accept anything. The value
// is passed by reference and comes back upper-cased when accepted, for example "BETA", whereas a
// rejected "gamma" is left as typed.
TEST_F(cxTextEditPropertiesTest, LookupStylesAcceptOnlyItemTexts) {
  TTestNumericProperties properties;
  properties.LookupItems()->Add(u"Alpha");
  properties.LookupItems()->Add(u"Beta");
  properties.SetCharCase(ecUpperCase);
  struct TCase {
    TcxEditEditingStyle Style;
    const char16_t* Text;
    bool Valid;
    const char16_t* Written;
  } cases[] = {{esFixedList, u"gamma", false, u"gamma"}, {esFixedList, u"", true, u""},
               {esFixedList, u"beta", true, u"BETA"},    {esEditList, u"gamma", false, u"gamma"},
               {esEdit, u"gamma", true, u"GAMMA"},       {esNoEdit, u"gamma", true, u"GAMMA"}};
  for (const TCase& c : cases) {
    properties.Style = c.Style;
    Variant value{String(c.Text)};
    EXPECT_EQ(c.Valid, properties.IsDisplayValueValid(value, false)) << int(c.Style);
    EXPECT_EQ(String(c.Written), VarToStr(value));
  }
  properties.Style = esEdit;
  properties.SetIncrementalSearch(false);
  EXPECT_FALSE(properties.CanIncrementalSearch());
  // A fixed list searches incrementally even with the setting switched off, since the switch only
  // matters for the other style tried here.
  properties.Style = esFixedList;
  EXPECT_TRUE(properties.CanIncrementalSearch());
}

// Unfocused the display format applies; focused the edit format, else the
// display format when allowed, else currency or plain numbers.
TEST_F(cxTextEditPropertiesTest, NumericValuesStepThroughTheEditFormats) {
  TTestNumericProperties properties;
  const Variant value(1234567.5);
  EXPECT_EQ(u"1234567.5", VarToStr(properties.FormatDisplayValue(value, false)));
  EXPECT_EQ(u"1234567.5", VarToStr(properties.FormatDisplayValue(value, true)));
  // The separator is applied on the focused path, and the next checks show that numeric text is
  // grouped just like a real number.
  properties.ThousandSeparator = true;
  EXPECT_EQ(u"1,234,567.5", VarToStr(properties.FormatDisplayValue(value, true)));
  EXPECT_EQ(u"1,234,567.5", VarToStr(properties.FormatDisplayValue(Variant(u"1234567.5"), true)));
  properties.ThousandSeparator = false;

  // Affects the unfocused text only; the focused text stays "1234567.5" until the display format
  // is allowed while editing.
  properties.SetDisplayFormat(u"0.00");
  EXPECT_EQ(u"1234567.50", VarToStr(properties.FormatDisplayValue(value, false)));
  EXPECT_EQ(u"1234567.5", VarToStr(properties.FormatDisplayValue(value, true)));
  // The EditFormat getter now answers with the display format, although no edit format has been
  // set.
  properties.SetUseDisplayFormatWhenEditing(true);
  EXPECT_EQ(u"0.00", properties.EditFormat());
  EXPECT_EQ(u"1234567.50", VarToStr(properties.FormatDisplayValue(value, true)));
  // An edit format of its own takes precedence over the borrowed display format, so "1,234,567.5"
  // replaces "1234567.50".
  properties.SetEditFormat(u"#,##0.0");
  EXPECT_EQ(u"1,234,567.5", VarToStr(properties.FormatDisplayValue(value, true)));

  // A currency field without formats edits with the currency decimals.
  struct TCurrencyProvider : TTestValuesProvider {
    bool IsCurrency() override { return true; }
  } currency;
  TTestNumericProperties money;
  money.SetIDefaultValuesProvider(&currency);
  bool isCurrency = false, onGetText = false;
  String format;
  money.GetEffectiveEditFormat(isCurrency, onGetText, format);
  EXPECT_TRUE(isCurrency);
  EXPECT_EQ(u"12.30", VarToStr(money.FormatDisplayValue(Variant(12.3), true)));

  // Null gives empty text and non-numeric text passes through unchanged, but a date value raises a
  // conversion error.
  EXPECT_EQ(u"", VarToStr(money.FormatDisplayValue(Variant::Null(), true)));
  EXPECT_THROW(money.GetDisplayText(Variant::FromDate(45000.5)), EConvertError);
  EXPECT_EQ(u"abc", VarToStr(money.FormatDisplayValue(Variant(u"abc"), true)));
}

TEST_F(cxTextEditPropertiesTest, AssignCopiesTheItemsInTheSourceOrderThenSorts) {
  TcxTextEditProperties source;
  source.LookupItems()->Add(u"cherry");
  source.LookupItems()->Add(u"apple");
  source.LookupItems()->Add(u"banana");
  // Sorting is switched on after the items were added out of order, so the target must end up with
  // both the sorted flag and the sorted list.
  source.SetLookupItemsSorted(true);
  source.SetEchoMode(eemPassword);
  source.SetPasswordChar(u'#');
  source.SetCharCase(ecLowerCase);
  source.SetDisplayFormat(u"0.0");
  source.SetMaxLength(7);
  source.SetHideSelection(false);
  source.SetImeMode(imOpen);

  TcxTextEditProperties target;
  // Gives the target an edit format and an item that the source lacks, to show that assigning
  // replaces what was there instead of merging. Both are set before the handler is attached, so
  // they are not counted.
  target.SetEditFormat(u"0.000");
  target.LookupItems()->Add(u"zebra");
  Integer changes = 0;
  target.SetOnPropertiesChanged(TNotifyEvent([&](TObject*) { ++changes; }));
  target.Assign(&source);
  // All the copied settings are reported as a single change, not one for each property.
  EXPECT_EQ(1, changes);
  ASSERT_EQ(3, target.LookupItems()->Count());
  EXPECT_TRUE(target.LookupItemsSorted());
  EXPECT_EQ(u"apple", target.LookupItems()->Strings(0));
  EXPECT_EQ(u"cherry", target.LookupItems()->Strings(2));
  EXPECT_EQ(eemPassword, target.EchoMode());
  EXPECT_EQ(u'#', target.PasswordChar());
  EXPECT_EQ(ecLowerCase, target.CharCase());
  EXPECT_TRUE(target.AssignedValues()->DisplayFormat());
  EXPECT_EQ(u"0.0", target.DisplayFormat());
  // The source has no edit format, so the target loses its own along with the flag.
  EXPECT_FALSE(target.AssignedValues()->EditFormat());
  EXPECT_EQ(7, target.MaxLength());
  EXPECT_FALSE(target.HideSelection());
  EXPECT_EQ(imOpen, target.ImeMode());
}

TEST_F(cxTextEditPropertiesTest, AFormDescriptionRoundTripKeepsTheTextSettings) {
  TTestRepositoryForm form;
  form.SetName(u"Form");
  // The form is passed as owner, which makes the repository part of what gets streamed and leaves
  // its deletion to the form.
  auto* repository = new TcxEditRepository(&form);
  repository->SetName(u"Repository");
  auto* item = static_cast<TcxEditRepositoryTextTestItem*>(
      repository->CreateItemEx(TcxEditRepositoryTextTestItem::StaticClass(), &form));
  item->SetName(u"Name");
  TcxTextEditProperties* properties = item->Properties();
  // Stored as an assigned 0, which must be written even though 0 is also the value of an untouched
  // property.
  properties->SetMaxLength(-5);
  properties->SetCharCase(ecUpperCase);
  properties->SetEchoMode(eemPassword);
  properties->SetHideSelection(false);
  properties->LookupItems()->Add(u"MP4");
  properties->LookupItems()->Add(u"AVI");

  TMemoryStream stream;
  WriteComponentToStream(&stream, &form);
  // Writing leaves the position at the end, so the stream is rewound before it is read; the same
  // is done again before the second form is loaded.
  stream.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&stream, &text);
  // The length is given explicitly because the memory buffer is not a terminated string.
  const std::string written(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
  EXPECT_NE(std::string::npos, written.find("Properties.MaxLength = 0")) << written;
  // The flag is not written itself: reading the 0 back raises it again, as the check on the copy
  // shows. The old IsDisplayFormatAssigned name must not be written either.
  EXPECT_EQ(std::string::npos, written.find("AssignedValues.MaxLength")) << written;
  EXPECT_EQ(std::string::npos, written.find("IsDisplayFormatAssigned")) << written;
  EXPECT_NE(std::string::npos, written.find("Properties.CharCase = ecUpperCase")) << written;
  EXPECT_NE(std::string::npos, written.find("Properties.EchoMode = eemPassword")) << written;
  EXPECT_NE(std::string::npos, written.find("'AVI'")) << written;

  stream.SetPosition(0);
  TTestRepositoryForm copy;
  ReadComponentFromStream(&stream, &copy);
  // Yields null when the component is missing or of another class, and the assertion then stops
  // the test before the pointer is used.
  auto* read = dynamic_cast<TcxEditRepositoryTextTestItem*>(copy.FindComponent(u"Name"));
  ASSERT_NE(nullptr, read);
  TcxTextEditProperties* p = read->Properties();
  EXPECT_TRUE(p->AssignedValues()->MaxLength());
  EXPECT_EQ(0, p->MaxLength());
  EXPECT_EQ(ecUpperCase, p->CharCase());
  EXPECT_EQ(eemPassword, p->EchoMode());
  EXPECT_FALSE(p->HideSelection());
  ASSERT_EQ(2, p->LookupItems()->Count());
  // The list is unsorted, so the order of entry, "MP4" then "AVI", has to survive.
  EXPECT_EQ(u"AVI", p->LookupItems()->Strings(1));
}

// Older descriptions may carry this flag without any format. Reading it must mark the display
// format as assigned while the format stays empty, so an empty format can still be a deliberate
// choice.
TEST_F(cxTextEditPropertiesTest, TheObsoleteDisplayFormatFlagIsRead) {
  const std::string description =
      "object Form: TTestRepositoryForm\n"
      "  object Repository: TcxEditRepository\n"
      "  end\n"
      "  object Name: TcxEditRepositoryTextTestItem\n"
      "    Properties.IsDisplayFormatAssigned = True\n"
      "  end\n"
      "end\n";
  TTestRepositoryForm form;
  ReadComponentFromText(UTF8ToString(description), &form);
  auto* item = dynamic_cast<TcxEditRepositoryTextTestItem*>(form.FindComponent(u"Name"));
  ASSERT_NE(nullptr, item);
  EXPECT_TRUE(item->Properties()->AssignedValues()->DisplayFormat());
  EXPECT_EQ(u"", item->Properties()->DisplayFormat());
}

// Relies on the fixture having initialized the unit, since the test itself registers nothing.
TEST_F(cxTextEditPropertiesTest, StartUpRegistersTheKindAndItsFilterEditor) {
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  EXPECT_EQ(TcxTextEditProperties::StaticClass(), registry->FindByClassName(u"TcxTextEditProperties"));
  EXPECT_EQ(u"TextEdit", registry->GetDescriptionByClass(TcxTextEditProperties::StaticClass()));
  EXPECT_EQ(u"Represents a single line text editor", registry->GetHintByClass(TcxTextEditProperties::StaticClass()));
  EXPECT_EQ(TcxFilterTextEditHelper::Class(),
            cxFilterControlUtils::GetFilterEditsController()->FindHelper(TcxTextEditProperties::StaticClass()));

  // The filter editor copies the column's settings, then types freely.
  TcxTextEditProperties column;
  column.SetHideSelection(false);
  column.SetAutoSelect(false);
  column.SetViewStyle(vsHideCursor);
  column.SetCharCase(ecUpperCase);
  TcxTextEditProperties filter;
  // Selection hiding, automatic selection and the view style return to their normal values, while
  // the character case is kept from the column.
  TcxFilterTextEditHelper::Class()->InitializeProperties(&filter, &column, false);
  EXPECT_TRUE(filter.HideSelection());
  EXPECT_TRUE(filter.AutoSelect());
  EXPECT_EQ(vsNormal, filter.ViewStyle());
  EXPECT_EQ(ecUpperCase, filter.CharCase());
}

TEST_F(cxTextEditPropertiesTest, AFormatChangeNotifiesWithTheFlagRaised) {
  TcxTextEditProperties properties;
  bool flagInside = false;
  // The flag is sampled inside the handler, because it is up only while the change is being
  // reported and is down again once the call returns.
  properties.SetOnPropertiesChanged(TNotifyEvent([&](TObject*) { flagInside = properties.FormatChanging(); }));
  cxFormats::GetFormatController()->NotifyListeners();
  EXPECT_TRUE(flagInside);
  EXPECT_FALSE(properties.FormatChanging());
  // A handler that fails still leaves the flag down.
  properties.SetOnPropertiesChanged(TNotifyEvent([&](TObject*) { throw Exception(u"failed"); }));
  // Calls the handler method directly instead of going through the controller, so the exception
  // comes straight from the properties.
  EXPECT_THROW(properties.HandleFormatChange(), Exception);
  EXPECT_FALSE(properties.FormatChanging());
}

TEST_F(cxTextEditPropertiesTest, KindAnswers) {
  TcxTextEditProperties properties;
  const TcxEditSupportedOperations operations = properties.GetSupportedOperations();
  for (TcxEditSupportedOperation o :
       {esoAutoHeight, esoEditing, esoFiltering, esoHorzAlignment, esoIncSearch, esoSorting, esoEditingAutoHeight})
    EXPECT_TRUE(operations.Contains(o)) << int(o);
  EXPECT_FALSE(operations.Contains(esoHotTrack));
  // One button swaps two answers: automatic height while editing is dropped and hot tracking is
  // added. The earlier set is a stored result, so the operations are asked for again.
  properties.Buttons()->Add();
  EXPECT_FALSE(properties.GetSupportedOperations().Contains(esoEditingAutoHeight));
  EXPECT_TRUE(properties.GetSupportedOperations().Contains(esoHotTrack));
  EXPECT_TRUE(properties.CanValidate());
  EXPECT_TRUE(properties.CompareDisplayValues(Variant(u"a"), Variant(u"a")));
  // The comparison is case-sensitive here, unlike the lookup of item texts.
  EXPECT_FALSE(properties.CompareDisplayValues(Variant(u"a"), Variant(u"A")));
  EXPECT_EQ(8, properties.GetDropDownRowCount());
  EXPECT_EQ(u"", VarToStr(properties.GetEmptyDisplayValue()));
}

}  // namespace
