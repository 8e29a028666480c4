/*
 * Checks the bar edit item without showing it: how it is registered, which properties object it
 * uses, when its value is cleared or reported as changed, and how that value travels through a
 * form description. The model tests work on items made by NewItem. The streaming tests write the
 * fixture's form, or start from a description in text, and read into a second form, Copy, so that
 * what comes back owes nothing to the item that was written.
 */
#include <cstring>

#include "core/TypInfo.h"
#include "tests/ui/barext/items/BarEditItemTestUtil.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/bars/zqBarItems.h"

// The header with the two test kinds is included by more than one source, so their class macros
// are completed here, once.
QV_CLASS_IMPL(TBlobTestProperties, TcxTextEditProperties)
QV_CLASS_IMPL(TCaptionTestProperties, TcxCustomEditProperties)

namespace {

using BarEditItemModel = TBarEditItemTest;

TEST_F(BarEditItemModel, StartUpRegistersTheItemAfterTheExtendedItemsAndShutDownFreesTheSharedObjects) {
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  ASSERT_NE(nullptr, registry);
  const Integer last = registry->Count() - 1;
  // Guards the indexes used below: last - 1 must also be a valid entry.
  ASSERT_GE(last, 2);
  EXPECT_EQ(TcxBarEditItem::StaticClass(), registry->GetItemClass(last));
  EXPECT_EQ(TcxBarEditItemControl::StaticClass(), registry->GetItem(last)->FItemControlClass);
  EXPECT_TRUE(registry->GetItem(last)->FVisible);
  EXPECT_EQ(TzqBarInPlaceSubItem::StaticClass(), registry->GetItemClass(last - 1)) << "the last of the extended items";
  EXPECT_EQ(TcxBarEditItem::StaticClass(), GetClass(u"TcxBarEditItem"));
  EXPECT_EQ(TcxEditRepositoryTextItem::StaticClass(), GetClass(u"TcxEditRepositoryTextItem"));
  // The shared objects come on first use.
  TcxBarEditItem* item = NewItem();
  EXPECT_EQ(cxBarEditItem::TextRepositoryItem()->Properties(), item->GetProperties());
  EXPECT_EQ(u"EditorParentForm", cxBarEditItem::EditorParentForm()->Name());
  EXPECT_EQ(u"FakeWinControl", cxBarEditItem::FakeWinControl()->Name());
  EXPECT_FALSE(cxBarEditItem::FakeWinControl()->Visible());
  // The form goes before the units, since the item it owns uses the shared objects that finalizing
  // frees. Form is set to null so that TearDown does not delete it again, and TearDown skips its
  // own FinalizeUnits because the units are no longer initialized.
  delete Form;
  Form = nullptr;
  FinalizeUnits();
  EXPECT_EQ(nullptr, GetClass(u"TcxBarEditItem"));
}

TEST_F(BarEditItemModel, EffectivePropertiesFollowClassAndRepositoryItem) {
  TcxBarEditItem* item = NewItem(u"Item");
  TcxCustomEditProperties* shared = cxBarEditItem::TextRepositoryItem()->Properties();
  // Neither class nor repository item: the shared text item, listened to.
  EXPECT_EQ(shared, item->GetProperties());
  EXPECT_EQ(1, cxBarEditItem::TextRepositoryItem()->ListenerCount());
  EXPECT_TRUE(item->IsEditable());

  item->SetPropertiesClassName(u"TcxMaskEditProperties");
  EXPECT_EQ(TcxMaskEditProperties::StaticClass(), item->PropertiesClass());
  EXPECT_EQ(u"TcxMaskEditProperties", item->PropertiesClassName());
  ASSERT_NE(nullptr, item->GetProperties());
  EXPECT_EQ(TcxMaskEditProperties::StaticClass(), item->GetProperties()->ClassType());
  // With properties of its own the item must stop listening to the shared text item; a listener
  // left behind would keep the count at 1.
  EXPECT_EQ(0, cxBarEditItem::TextRepositoryItem()->ListenerCount());

  // An unknown name clears the own properties: the shared text item again.
  item->SetPropertiesClassName(u"TNoSuchProperties");
  EXPECT_EQ(nullptr, item->PropertiesClass());
  EXPECT_EQ(u"", item->PropertiesClassName());
  EXPECT_EQ(shared, item->GetProperties());

  // A repository item wins over the own properties while it lives.
  item->SetPropertiesClass(TcxMaskEditProperties::StaticClass());
  auto* repositoryItem = new TcxEditRepositoryButtonItem(Form);
  item->SetRepositoryItem(repositoryItem);
  EXPECT_EQ(repositoryItem->Properties(), item->GetProperties());
  EXPECT_EQ(1, repositoryItem->ListenerCount());
  // Deleting the repository item must clear the item's reference to it, not leave it dangling. The
  // mask properties set before were kept underneath and take effect again.
  delete repositoryItem;
  EXPECT_EQ(nullptr, item->RepositoryItem());
  EXPECT_EQ(TcxMaskEditProperties::StaticClass(), item->GetProperties()->ClassType());
}

TEST_F(BarEditItemModel, SwitchingBetweenBlobAndTextKindsClearsTheValue) {
  TcxBarEditItem* item = NewItem();
  int changes = 0;
  item->SetOnChange([&](TObject*) { ++changes; });
  item->SetEditValue(u"text");
  ASSERT_EQ(1, changes);
  // The text would make no sense as bytes, so the change of kind resets it to null. That reset is
  // a change of value too, hence the second OnChange.
  item->SetPropertiesClass(TBlobTestProperties::StaticClass());
  EXPECT_TRUE(VarIsNull(item->EditValue()));
  EXPECT_EQ(2, changes);
  item->SetEditValue(AnsiString("\x01\x02"));
  item->SetPropertiesClass(TcxMaskEditProperties::StaticClass());
  EXPECT_TRUE(VarIsNull(item->EditValue()));
  // Text to text keeps it.
  item->SetEditValue(u"kept");
  item->SetPropertiesClass(TcxButtonEditProperties::StaticClass());
  EXPECT_EQ(u"kept", item->EditValue().AsString());
}

TEST_F(BarEditItemModel, OnlyAValueOfAnotherTypeOrContentFiresOnChange) {
  TcxBarEditItem* item = NewItem();
  int changes = 0;
  item->SetOnChange([&](TObject*) { ++changes; });
  struct Step {
    Variant Value;
    int Changes;
  };
  // The counts are cumulative and the item starts with null, so the first string counts as 1.
  // Integer 1 after the string 1 is a change of type and makes 2, and 1.0 makes 3 though the
  // number is equal. Integer 2 makes 4 and null 5, while repeating a value adds nothing.
  const Step steps[] = {
      {Variant(u"1"), 1}, {Variant(u"1"), 1},       {Variant(Integer(1)), 2}, {Variant(Integer(1)), 2},
      {Variant(1.0), 3},  {Variant(Integer(2)), 4}, {Variant::Null(), 5},     {Variant::Null(), 5},
  };
  for (const Step& s : steps) {
    item->SetEditValue(s.Value);
    EXPECT_EQ(s.Changes, changes) << StringToUTF8(VarTypeAsText(VarType(s.Value)));
  }
}

TEST_F(BarEditItemModel, AssignTakesTheKindAndItsSettings) {
  TcxBarEditItem* source = NewItem();
  source->SetPropertiesClass(TcxMaskEditProperties::StaticClass());
  // The mask is set on the source's own properties object, so finding it in the copy shows that
  // Assign carries the settings and not just the class.
  static_cast<TcxMaskEditProperties*>(source->GetProperties())->SetEditMask(u"00");
  TcxBarEditItem* copy = NewItem();
  copy->Assign(source);
  EXPECT_EQ(TcxMaskEditProperties::StaticClass(), copy->PropertiesClass());
  EXPECT_EQ(u"00", static_cast<TcxMaskEditProperties*>(copy->GetProperties())->EditMask());
  // Nil is ignored.
  copy->SetProperties(nullptr);
  EXPECT_EQ(u"00", static_cast<TcxMaskEditProperties*>(copy->GetProperties())->EditMask());
}

// ---- the value in the form description ----

class BarEditItemStreaming : public TBarEditItemTest {
 protected:
  // Writes the form and reads it into a fresh one; the item read back.
  TcxBarEditItem* RoundTrip() {
    // The item is looked up by name, so the caller must have named it Item. Copy is overwritten
    // here without being freed, so a caller that makes several trips deletes it in between.
    TMemoryStream stream;
    WriteComponentToStream(&stream, Form);
    stream.SetPosition(0);
    Copy = new TForm(nullptr);
    ReadComponentFromStream(&stream, Copy);
    return dynamic_cast<TcxBarEditItem*>(Copy->FindComponent(u"Item"));
  }
  void TearDown() override {
    // Copy goes before the base TearDown, which finalizes the units and deletes the forms still
    // listed by Screen; freed later, it could be deleted twice. Deleting null is harmless when a
    // test made no copy.
    delete Copy;
    TBarEditItemTest::TearDown();
  }
  TForm* Copy = nullptr;
};

TEST_F(BarEditItemStreaming, ANullValueIsNotWrittenAndOthersComeBackWithTheirType) {
  Manager->SetName(u"Manager");
  TcxBarEditItem* item = NewItem(u"Item");
  EXPECT_EQ(String::npos, WriteText(Form).find(u"InternalEditValue"));
  const Variant values[] = {Variant(u"two words"), Variant(Integer(42)), Variant(true), Variant(2.5)};
  for (const Variant& v : values) {
    item->SetEditValue(v);
    EXPECT_NE(String::npos, WriteText(Form).find(u"InternalEditValue"));
    TcxBarEditItem* back = RoundTrip();
    ASSERT_NE(nullptr, back);
    // The type is compared as well as the text, because integer 42 and the string 42 read the same
    // as text.
    EXPECT_EQ(VarType(v), VarType(back->EditValue()));
    EXPECT_EQ(v.AsString(), back->EditValue().AsString());
    delete Copy;
    Copy = nullptr;
  }
}

// The value is published with the item's other settings; form descriptions
// keep it only as "InternalEditValue", whose form follows the editor kind,
// though a description that names it plainly still sets it.
TEST_F(BarEditItemStreaming, EditValueIsPublishedButWrittenOnlyAsTheInternalValue) {
  for (const char16_t* name : {u"CanSelect", u"EditValue", u"Height", u"Properties", u"RepositoryItem", u"StyleEdit"})
    EXPECT_NE(nullptr, GetPropInfo(TcxBarEditItem::StaticClass(), name)) << StringToUTF8(name);
  const TPropInfo* value = GetPropInfo(TcxBarEditItem::StaticClass(), u"EditValue");
  ASSERT_NE(nullptr, value);
  EXPECT_EQ(tkVariant, value->Kind);
  Manager->SetName(u"Manager");
  TcxBarEditItem* item = NewItem(u"Item");
  SetPropValueText(item, value, u"Good");
  EXPECT_EQ(u"Good", item->EditValue().AsString());
  EXPECT_EQ(u"Good", GetPropValueText(item, value));
  const String text = WriteText(Form);
  EXPECT_NE(String::npos, text.find(u"InternalEditValue = 'Good'")) << StringToUTF8(text);
  // The leading space matters: without it the search would also hit the end of InternalEditValue.
  EXPECT_EQ(String::npos, text.find(u" EditValue =")) << StringToUTF8(text);

  const char* description =
      "object Form1: TForm\n"
      "  object Manager: TzqBarManager\n"
      "  end\n"
      "  object Item: TcxBarEditItem\n"
      "    EditValue = 'Fast'\n"
      "  end\n"
      "end\n";
  Copy = new TForm(nullptr);
  ReadComponentFromText(UTF8ToString(description), Copy);
  auto* back = dynamic_cast<TcxBarEditItem*>(Copy->FindComponent(u"Item"));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(u"Fast", back->EditValue().AsString());
}

TEST_F(BarEditItemStreaming, ABlobValueIsALengthAndItsBytes) {
  Manager->SetName(u"Manager");
  TcxBarEditItem* item = NewItem(u"Item");
  item->SetPropertiesClass(TBlobTestProperties::StaticClass());
  // The length is given because the first byte is zero, where a plain C string would end.
  const AnsiString bytes("\x00\x01\xFFzq", 5);
  item->SetEditValue(Variant(bytes));
  const String text = WriteText(Form);
  // Binary data: 05 00 00 00, then the five bytes.
  EXPECT_NE(String::npos, text.find(u"InternalEditValue = {\n")) << StringToUTF8(text);
  // The length 5 is written as four bytes, lowest first, giving 05000000. The value follows as 00
  // 01 FF, then 7A for z and 71 for q.
  EXPECT_NE(String::npos, text.find(u"050000000001FF7A71")) << StringToUTF8(text);
  TcxBarEditItem* back = RoundTrip();
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(varString, VarType(back->EditValue()));
  EXPECT_EQ(bytes, zqCore::ConvertVariantToAnsi(back->EditValue()));
}

TEST_F(BarEditItemStreaming, ALengthBeyondTheBytesIsAReadErrorThatReadsNoFurther) {
  // The data claims nine bytes (09000000) but holds four, 41 to 44. The class name comes first in
  // the description, so the blob kind is already set when the value is read.
  const char* description =
      "object Form1: TForm\n"
      "  object Manager: TzqBarManager\n"
      "  end\n"
      "  object Item: TcxBarEditItem\n"
      "    PropertiesClassName = 'TBlobTestProperties'\n"
      "    InternalEditValue = {\n"
      "      0900000041424344}\n"
      "  end\n"
      "end\n";
  TForm* form = new TForm(nullptr);
  // Copy takes the form before the read, so that TearDown frees it when the read throws.
  Copy = form;
  try {
    ReadComponentFromText(UTF8ToString(description), form);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    // The message must name the property as well as the stream error, so that a bad description
    // can be traced to its entry.
    EXPECT_NE(nullptr, std::strstr(e.what(), "InternalEditValue: Stream read error")) << e.what();
  }
}

}  // namespace
