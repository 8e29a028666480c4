/*
 * Tests the repository items that hold editor properties: that they can be made by class name,
 * carry the properties class of their kind, survive streaming, and serve as default editors for
 * data value types. The fixture registers and initializes the units before a test and finalizes
 * them after it, so class names, the editor registry and the default item table depend on that
 * set-up. The streaming tests build or parse a form, write it out, read the result into a second
 * root and look the items up there by component name. The remaining tests follow object lifetimes:
 * a default item that is replaced, freed or shut down, and image lists freed while an item still
 * refers to them.
 */
#include <gtest/gtest.h>

#include "core/Filer.h"
#include "core/Units.h"
#include "ui/controls/cxCalc.h"
#include "ui/controls/cxCalendar.h"
#include "ui/controls/cxCheckBox.h"
#include "ui/controls/cxCurrencyEdit.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/controls/cxHyperLinkEdit.h"
#include "ui/controls/cxImage.h"
#include "ui/controls/cxMRUEdit.h"
#include "ui/controls/cxMemo.h"
#include "ui/controls/cxRadioGroup.h"
#include "ui/controls/cxSpinEdit.h"
#include "ui/controls/cxTimeEdit.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "framework/ImgList.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxImageComboBox.h"

namespace {

// A stream root that writes the components it owns at top level.
class TItemsTestRoot : public TComponent {
  QV_CLASS(TItemsTestRoot, TComponent)
 public:
  explicit TItemsTestRoot(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Reports only owned components without a parent. One that has a parent, such as an item inside
  // a repository, is left for that parent to report; passing it here as well would write it a
  // second time at the top level.
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};
QV_CLASS_IMPL(TItemsTestRoot, TComponent)

class cxEditRepositoryItemsTest : public testing::Test {
 protected:
  // Clearing comes first, so that units left registered by earlier tests in the same process don't
  // take part. Initialization comes last because it works on the units registered by then.
  void SetUp() override {
    qvUnits::Clear();
    cxEditRepositoryItems::RegisterUnit();
    InitializeUnits();
  }
  // The reverse of SetUp: units are finalized while they are still listed, and only then is the
  // list cleared.
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
  }
};

// Makes items the way a form reader does, from a class name alone, and compares exact classes. A
// mask item holding plain text properties would fail here even if the two property classes are
// related.
TEST_F(cxEditRepositoryItemsTest, EachItemIsMadeByNameWithPropertiesOfItsKind) {
  struct Case {
    const char16_t* Name;
    TClass PropertiesClass;
  };
  const Case cases[] = {
      {u"TcxEditRepositoryTextItem", TcxTextEditProperties::StaticClass()},
      {u"TcxEditRepositoryButtonItem", TcxButtonEditProperties::StaticClass()},
      {u"TcxEditRepositoryMaskItem", TcxMaskEditProperties::StaticClass()},
      {u"TcxEditRepositoryComboBoxItem", TcxComboBoxProperties::StaticClass()},
      {u"TcxEditRepositoryPopupItem", TcxPopupEditProperties::StaticClass()},
  };
  // The base item class has to be known by name as well, although no row of the table makes one.
  ASSERT_NE(nullptr, GetClass(u"TcxEditRepositoryItem"));
  for (const Case& c : cases) {
    // The checks below share their lines between rows, so the trace puts the item's name into a
    // failure message.
    SCOPED_TRACE(::testing::PrintToString(String(c.Name)));
    TClass cls = GetClass(c.Name);
    // A fatal check, since the next line calls through the class and a name that isn't registered
    // would crash there.
    ASSERT_NE(nullptr, cls);
    // Creation through the class yields a general object and the cast is unchecked, so the table
    // may name only repository item classes. Without an owner, the smart pointer alone frees the
    // item.
    std::unique_ptr<TcxEditRepositoryItem> item(static_cast<TcxEditRepositoryItem*>(cls->Create(nullptr)));
    ASSERT_NE(nullptr, item->Properties());
    EXPECT_EQ(c.PropertiesClass, item->Properties()->ClassType());
    // The class an item announces must agree with the class of the properties object it really
    // holds.
    EXPECT_EQ(c.PropertiesClass, item->GetEditPropertiesClass());
  }
}

// The editor units register their kinds with a description and a filter
// helper.
TEST_F(cxEditRepositoryItemsTest, EditorKindsAreRegisteredWithDescriptionAndFilterHelper) {
  struct Case {
    TClass PropertiesClass;
    const char16_t* Description;
    const char16_t* Hint;
    // Null means that no helper is expected by name and the lookup is skipped for that row.
    TcxCustomFilterEditHelperClass Helper;
  };
  const Case cases[] = {
      {TcxMemoProperties::StaticClass(), u"Memo", u"Represents an edit control that allows editing memo data",
       TcxFilterMemoHelper::Class()},
      {TcxImageComboBoxProperties::StaticClass(), u"ImageComboBox",
       u"Represents an editor displaying the list of images and text strings within the dropdown window",
       TcxFilterImageComboBoxHelper::Class()},
      {TcxBlobEditProperties::StaticClass(), u"BlobEdit", u"Represents the BLOB editor", nullptr},
      {TcxCalcEditProperties::StaticClass(), u"CalcEdit",
       u"Represents an edit control with a dropdown calculator window", TcxFilterCalcEditHelper::Class()},
      {TcxHyperLinkEditProperties::StaticClass(), u"HyperLink",
       u"Represents a text editor with hyperlink functionality", TcxFilterHyperLinkEditHelper::Class()},
      {TcxMRUEditProperties::StaticClass(), u"MRUEdit",
       u"Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window",
       TcxFilterTextEditHelper::Class()},
  };
  // The registry is keyed by properties class, not by editor or item class, so the same key serves
  // the description, the hint and the helper lookup below.
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Description)));
    EXPECT_EQ(String(c.Description), registry->GetDescriptionByClass(c.PropertiesClass));
    EXPECT_EQ(String(c.Hint), registry->GetHintByClass(c.PropertiesClass));
    // The BLOB editor registers none: it takes what its family's lookup finds.
    if (c.Helper) {
      // Several kinds may share a helper: the MRU row expects the text edit's helper, not one of
      // its own.
      EXPECT_EQ(c.Helper, cxFilterControlUtils::GetFilterEditsController()->FindHelper(c.PropertiesClass));
    }
  }
}

// A round trip through the binary form: two items are set up in code, written with their form, and
// read into an empty root. The mask checks a string setting, the button a boolean one.
TEST_F(cxEditRepositoryItemsTest, AFormWithTypedItemsReadsBackTheirProperties) {
  TItemsTestRoot form;
  form.SetName(u"Form1");
  // The form owns the repository and frees it, so there is no delete here.
  auto* repository = new TcxEditRepository(&form);
  repository->SetName(u"Repository");
  // The call takes the class to make and the owner. The form is the owner, not the repository, and
  // the result is cast to the class just asked for.
  auto* mask = static_cast<TcxEditRepositoryMaskItem*>(
      repository->CreateItemEx(TcxEditRepositoryMaskItem::StaticClass(), &form));
  // The name is what the reading side searches for; without it the item could not be found in the
  // copy.
  mask->SetName(u"MaskItem");
  mask->Properties()->SetEditMask(u"000");
  auto* button = static_cast<TcxEditRepositoryButtonItem*>(
      repository->CreateItemEx(TcxEditRepositoryButtonItem::StaticClass(), &form));
  button->SetName(u"ButtonItem");
  button->Properties()->SetReadOnly(true);

  TMemoryStream stream;
  WriteComponentToStream(&stream, &form);
  // Writing leaves the position at the end of the data, so it must go back to the start or the
  // reader would find nothing.
  stream.SetPosition(0);
  // The copy starts with no components, so whatever is found in it later came from the stream.
  TItemsTestRoot copy;
  ReadComponentFromStream(&stream, &copy);

  // The dynamic cast checks two things at once: that a component of this name was read, and that
  // it was made as the right item class. Either failure gives null.
  auto* maskCopy = dynamic_cast<TcxEditRepositoryMaskItem*>(copy.FindComponent(u"MaskItem"));
  ASSERT_NE(nullptr, maskCopy);
  EXPECT_EQ(u"000", maskCopy->Properties()->EditMask());
  auto* buttonCopy = dynamic_cast<TcxEditRepositoryButtonItem*>(copy.FindComponent(u"ButtonItem"));
  ASSERT_NE(nullptr, buttonCopy);
  EXPECT_TRUE(buttonCopy->Properties()->ReadOnly());
}

// One form description naming an item of every kind, each with a setting of
// its own kind.
const char16_t* const kEveryItemForm =
    u"object Form1: TItemsTestRoot\n"
    u"  object Repository: TcxEditRepository\n"
    u"    object TextItem: TcxEditRepositoryTextItem\n"
    u"      Properties.MaxLength = 12\n"
    u"    end\n"
    u"    object ButtonItem: TcxEditRepositoryButtonItem\n"
    u"      Properties.ReadOnly = True\n"
    u"    end\n"
    u"    object MaskItem: TcxEditRepositoryMaskItem\n"
    u"      Properties.EditMask = '000'\n"
    u"    end\n"
    u"    object ComboBoxItem: TcxEditRepositoryComboBoxItem\n"
    u"      Properties.DropDownRows = 5\n"
    u"    end\n"
    u"    object PopupItem: TcxEditRepositoryPopupItem\n"
    u"      Properties.PopupWidth = 210\n"
    u"    end\n"
    u"    object ImageItem: TcxEditRepositoryImageItem\n"
    u"      Properties.Stretch = True\n"
    u"    end\n"
    u"    object CalcItem: TcxEditRepositoryCalcItem\n"
    u"      Properties.Precision = 7\n"
    u"    end\n"
    u"    object DateItem: TcxEditRepositoryDateItem\n"
    u"      Properties.Kind = ckDateTime\n"
    u"    end\n"
    u"    object CurrencyItem: TcxEditRepositoryCurrencyItem\n"
    u"      Properties.DecimalPlaces = 3\n"
    u"    end\n"
    u"    object SpinItem: TcxEditRepositorySpinItem\n"
    u"      Properties.Increment = 5.0\n"
    u"    end\n"
    u"    object MemoItem: TcxEditRepositoryMemoItem\n"
    u"      Properties.WordWrap = False\n"
    u"    end\n"
    u"    object CheckBoxItem: TcxEditRepositoryCheckBoxItem\n"
    u"      Properties.AllowGrayed = True\n"
    u"    end\n"
    u"    object TimeItem: TcxEditRepositoryTimeItem\n"
    u"      Properties.TimeFormat = tfHourMin\n"
    u"    end\n"
    u"    object MRUItem: TcxEditRepositoryMRUItem\n"
    u"      Properties.MaxItemCount = 4\n"
    u"    end\n"
    u"    object HyperLinkItem: TcxEditRepositoryHyperLinkItem\n"
    u"      Properties.Prefix = 'ftp://'\n"
    u"    end\n"
    u"    object RadioGroupItem: TcxEditRepositoryRadioGroupItem\n"
    u"      Properties.DefaultCaption = 'none'\n"
    u"    end\n"
    u"    object BlobItem: TcxEditRepositoryBlobItem\n"
    u"      Properties.MemoMaxLength = 40\n"
    u"    end\n"
    u"    object ImageComboBoxItem: TcxEditRepositoryImageComboBoxItem\n"
    u"      Properties.DefaultDescription = 'unknown'\n"
    u"    end\n"
    u"  end\n"
    u"end\n";

// One row per object in the form text above. Name must match the object's name there, and
// HasSetting must test the value given there, so the text and the table have to be changed
// together.
struct TEveryItemCase {
  const char16_t* Name;
  TClass ItemClass;
  TClass PropertiesClass;
  // Whether the read properties hold the description's setting.
  bool (*HasSetting)(TcxCustomEditProperties* AProperties);
};

// Gives null when the object is of another class. The table's lambdas use the result without a
// check, so the type named in a lambda must match the row's PropertiesClass.
template <class TProperties>
TProperties* EveryItemProperties(TcxCustomEditProperties* AProperties) {
  return dynamic_cast<TProperties*>(AProperties);
}

// Works in two halves. First the form text is parsed and the items are checked row by row; then
// the form is written as text, compared with the description setting by setting, and sent through
// one more read and write to show that the text is stable.
TEST_F(cxEditRepositoryItemsTest, EveryItemKindIsMadeByNameFromOneFormDescriptionAndWrittenBackUnchanged) {
  const TEveryItemCase cases[] = {
      {u"TextItem", TcxEditRepositoryTextItem::StaticClass(), TcxTextEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxTextEditProperties>(p)->MaxLength() == 12; }},
      {u"ButtonItem", TcxEditRepositoryButtonItem::StaticClass(), TcxButtonEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return p->ReadOnly(); }},
      {u"MaskItem", TcxEditRepositoryMaskItem::StaticClass(), TcxMaskEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxMaskEditProperties>(p)->EditMask() == u"000"; }},
      {u"ComboBoxItem", TcxEditRepositoryComboBoxItem::StaticClass(), TcxComboBoxProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxComboBoxProperties>(p)->DropDownRows() == 5; }},
      {u"PopupItem", TcxEditRepositoryPopupItem::StaticClass(), TcxPopupEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxPopupEditProperties>(p)->PopupWidth() == 210; }},
      {u"ImageItem", TcxEditRepositoryImageItem::StaticClass(), TcxImageProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxImageProperties>(p)->Stretch(); }},
      {u"CalcItem", TcxEditRepositoryCalcItem::StaticClass(), TcxCalcEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxCalcEditProperties>(p)->Precision() == 7; }},
      {u"DateItem", TcxEditRepositoryDateItem::StaticClass(), TcxDateEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxDateEditProperties>(p)->Kind() == ckDateTime; }},
      {u"CurrencyItem", TcxEditRepositoryCurrencyItem::StaticClass(), TcxCurrencyEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) {
         return EveryItemProperties<TcxCurrencyEditProperties>(p)->DecimalPlaces() == 3;
       }},
      {u"SpinItem", TcxEditRepositorySpinItem::StaticClass(), TcxSpinEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxSpinEditProperties>(p)->Increment() == 5; }},
      {u"MemoItem", TcxEditRepositoryMemoItem::StaticClass(), TcxMemoProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return !EveryItemProperties<TcxMemoProperties>(p)->WordWrap(); }},
      {u"CheckBoxItem", TcxEditRepositoryCheckBoxItem::StaticClass(), TcxCheckBoxProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxCheckBoxProperties>(p)->AllowGrayed(); }},
      {u"TimeItem", TcxEditRepositoryTimeItem::StaticClass(), TcxTimeEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) {
         return EveryItemProperties<TcxTimeEditProperties>(p)->TimeFormat() == tfHourMin;
       }},
      {u"MRUItem", TcxEditRepositoryMRUItem::StaticClass(), TcxMRUEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxMRUEditProperties>(p)->MaxItemCount() == 4; }},
      {u"HyperLinkItem", TcxEditRepositoryHyperLinkItem::StaticClass(), TcxHyperLinkEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) {
         return EveryItemProperties<TcxHyperLinkEditProperties>(p)->Prefix() == u"ftp://";
       }},
      {u"RadioGroupItem", TcxEditRepositoryRadioGroupItem::StaticClass(), TcxRadioGroupProperties::StaticClass(),
       [](TcxCustomEditProperties* p) {
         return EveryItemProperties<TcxRadioGroupProperties>(p)->DefaultCaption() == u"none";
       }},
      {u"BlobItem", TcxEditRepositoryBlobItem::StaticClass(), TcxBlobEditProperties::StaticClass(),
       [](TcxCustomEditProperties* p) { return EveryItemProperties<TcxBlobEditProperties>(p)->MemoMaxLength() == 40; }},
      {u"ImageComboBoxItem", TcxEditRepositoryImageComboBoxItem::StaticClass(),
       TcxImageComboBoxProperties::StaticClass(),
       [](TcxCustomEditProperties* p) {
         return EveryItemProperties<TcxImageComboBoxProperties>(p)->DefaultDescription() == u"unknown";
       }},
  };
  TItemsTestRoot form;
  // Only the root exists beforehand. The repository and its items are made from the class names in
  // the text, which therefore need the registration done in SetUp.
  ReadComponentFromText(kEveryItemForm, &form);
  auto* repository = dynamic_cast<TcxEditRepository*>(form.FindComponent(u"Repository"));
  ASSERT_NE(nullptr, repository);
  // Catches an item that is in the text but has no row here: 18 rows call for exactly 18 items in
  // the repository.
  EXPECT_EQ(Integer(std::size(cases)), repository->Count());
  for (const TEveryItemCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Name)));
    // The search starts at the form although the items are nested in the repository in the text:
    // nesting gives the parent, while the form being read is the owner.
    auto* item = dynamic_cast<TcxEditRepositoryItem*>(form.FindComponent(c.Name));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(c.ItemClass, item->ClassType());
    // Shows that the nesting in the text really attached the item to this repository.
    EXPECT_EQ(repository, item->Repository());
    ASSERT_NE(nullptr, item->Properties());
    EXPECT_EQ(c.PropertiesClass, item->Properties()->ClassType());
    EXPECT_TRUE(c.HasSetting(item->Properties()));
  }
  // Written back, every setting of the description is there, and the
  // written form reads and writes again to the same text.
  const auto writeText = [](TComponent* AForm) {
    TMemoryStream stream;
    WriteComponentToStream(&stream, AForm);
    // The length is passed explicitly because the binary form may contain zero bytes, at which a
    // string built from the pointer alone would end.
    return ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  };
  const String written = writeText(&form);
  const String description = kEveryItemForm;
  // Steps through the description from one setting to the next; starting at one past the last hit
  // keeps the search from finding the same place again.
  for (size_t at = description.find(u"Properties."); at != String::npos;
       at = description.find(u"Properties.", at + 1)) {
    // Cuts from the word to the end of the line, leaving the indentation out: the first pass gives
    // "Properties.MaxLength = 12". The line is then looked for anywhere in the written text,
    // whichever object it stands under.
    const String line = description.substr(at, description.find(u'\n', at) - at);
    EXPECT_NE(String::npos, written.find(line)) << ::testing::PrintToString(line);
  }
  // The currency format the locale gives is not written as the form's own.
  EXPECT_EQ(String::npos, written.find(u"DisplayFormat"));
  TItemsTestRoot again;
  ReadComponentFromText(written, &again);
  // The second text is compared with the first written one, not with the description, whose layout
  // and set of properties need not equal the writer's.
  EXPECT_EQ(written, writeText(&again));
}

// Follows the table of default items through its life: the item for each value type, an override
// by version, the loss of an item, and the shut-down. The steps build on one another, so their
// order matters.
TEST_F(cxEditRepositoryItemsTest, ValueTypesWithoutAnEditorGetTheirDefaultEditorsKind) {
  struct Case {
    TcxValueTypeClass ValueType;
    TClass ItemClass;
  };
  const Case cases[] = {
      {TcxBooleanValueType::Class(), TcxEditRepositoryCheckBoxItem::StaticClass()},
      {TcxCurrencyValueType::Class(), TcxEditRepositoryCurrencyItem::StaticClass()},
      {TcxFMTBcdValueType::Class(), TcxEditRepositoryCurrencyItem::StaticClass()},
      {TcxDateTimeValueType::Class(), TcxEditRepositoryDateItem::StaticClass()},
      {TcxSQLTimeStampValueType::Class(), TcxEditRepositoryDateItem::StaticClass()},
      {TcxStringValueType::Class(), TcxEditRepositoryTextItem::StaticClass()},
      {TcxIntegerValueType::Class(), TcxEditRepositoryTextItem::StaticClass()},
  };
  TcxEditDataRegisteredRepositoryItems* table = GetDefaultEditDataRepositoryItems();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ValueType->Caption()));
    TcxEditRepositoryItem* item = table->GetItem(c.ValueType);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(c.ItemClass, item->ClassType());
    // The default items live in the global repository, not in one belonging to a form.
    EXPECT_EQ(cxEdit::GetGlobalEditRepository(), item->Repository());
  }

  // Each type has an item of its own, even where two share an editor kind.
  EXPECT_NE(table->GetItem(TcxCurrencyValueType::Class()), table->GetItem(TcxFMTBcdValueType::Class()));
  EXPECT_NE(table->GetItem(TcxDateTimeValueType::Class()), table->GetItem(TcxSQLTimeStampValueType::Class()));

  // A later version wins while it is registered.
  TcxEditRepositoryItem* checkBox = table->GetItem(TcxBooleanValueType::Class());
  // Without an owner the test keeps the item itself. It is unregistered below, well before it is
  // freed at the end of the test.
  std::unique_ptr<TcxEditRepositoryItem> own(new TcxEditRepositoryRadioGroupItem(nullptr));
  // Registers for the same value type under version 1 without removing the check box item, which
  // stays in the table behind it.
  table->RegisterItem(TcxBooleanValueType::Class(), 1, own.get());
  EXPECT_EQ(own.get(), table->GetItem(TcxBooleanValueType::Class()));
  // Removal goes by value type and version, so only the override leaves and the earlier item is
  // found again.
  table->UnregisterItem(TcxBooleanValueType::Class(), 1);
  EXPECT_EQ(checkBox, table->GetItem(TcxBooleanValueType::Class()));

  // A freed item leaves the table: its type falls back to the default text item.
  delete checkBox;
  EXPECT_EQ(TcxEditRepositoryTextItem::StaticClass(), table->GetItem(TcxBooleanValueType::Class())->ClassType());

  // Shut-down empties the table and frees the items it made.
  FinalizeUnits();
  // Fetched again, because the pointer taken before the shut-down can't be relied on after it.
  table = GetDefaultEditDataRepositoryItems();
  EXPECT_EQ(0, table->GetItemCount());
  EXPECT_EQ(0, table->GetDefaultItemCount());
  // With the default items gone as well there is no text item left to fall back on, so the lookup
  // gives null, unlike after the deletion above.
  EXPECT_EQ(nullptr, table->GetItem(TcxBooleanValueType::Class()));
}

// First makes two more kinds by name, then frees image lists in different ways while an item
// refers to them. The item must drop the reference each time and never delete a list itself.
TEST_F(cxEditRepositoryItemsTest, BlobAndImageComboItemsAndAFreedImageList) {
  const struct {
    const char16_t* Name;
    TClass PropertiesClass;
  } cases[] = {
      {u"TcxEditRepositoryBlobItem", TcxBlobEditProperties::StaticClass()},
      {u"TcxEditRepositoryImageComboBoxItem", TcxImageComboBoxProperties::StaticClass()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Name)));
    TClass cls = GetClass(c.Name);
    ASSERT_NE(nullptr, cls);
    std::unique_ptr<TcxEditRepositoryItem> item(static_cast<TcxEditRepositoryItem*>(cls->Create(nullptr)));
    EXPECT_EQ(c.PropertiesClass, item->Properties()->ClassType());
  }

  // The item's lists go when they are freed, whoever owns them.
  TItemsTestRoot form;
  auto* repository = new TcxEditRepository(&form);
  auto* item = static_cast<TcxEditRepositoryImageComboBoxItem*>(
      repository->CreateItemEx(TcxEditRepositoryImageComboBoxItem::StaticClass(), &form));
  // Both lists belong to the form, as the item does. Two separate lists make it visible whether
  // freeing one clears only its own reference.
  auto* small = new TCustomImageList(&form);
  auto* large = new TCustomImageList(&form);
  item->Properties()->SetImages(small);
  item->Properties()->SetLargeImages(large);
  delete small;
  EXPECT_EQ(nullptr, item->Properties()->Images());
  // Guards against clearing too much: the large list is still alive and must stay assigned.
  EXPECT_EQ(large, item->Properties()->LargeImages());
  // This list has no owner, so the item can't learn of its end through the form; the reference has
  // to be tracked between the list and the item's properties themselves.
  auto unowned = std::make_unique<TCustomImageList>(16, 16);
  item->Properties()->SetImages(unowned.get());
  // Frees the list while it is still assigned, which is the case under test.
  unowned.reset();
  EXPECT_EQ(nullptr, item->Properties()->Images());
  // Deleting a component also takes it off its owner's list, so the form won't free it again when
  // the test ends.
  delete large;
  EXPECT_EQ(nullptr, item->Properties()->LargeImages());
}

}  // namespace
