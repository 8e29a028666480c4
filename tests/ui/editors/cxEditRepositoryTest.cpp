/*
 * Exercises edit repositories, their items, the registry of editor kinds and the helper routines
 * of cxEdit. The fixture registers and starts the cxEdit unit before each test and stops it
 * afterwards; the plain tests either run the units themselves or start none. The repository tests
 * follow an item through creation, moves, change notices, streaming and deletion, keeping apart
 * its owner, which frees it, and its repository, which lists it. The routine tests mostly run
 * tables of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "tests/ui/editors/cxEditTestKinds.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxMaskEdit.h"

namespace {

// A sibling of TTestEditProperties, not a descendant, so it serves as the incompatible kind in the
// tests below.
class TOtherTestEditProperties : public TcxCustomEditProperties {
  QV_CLASS(TOtherTestEditProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
};
QV_CLASS_IMPL(TOtherTestEditProperties, TcxCustomEditProperties)

class TPlainRepositoryItem : public TcxEditRepositoryItem {
  QV_CLASS(TPlainRepositoryItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
};
QV_CLASS_IMPL(TPlainRepositoryItem, TcxEditRepositoryItem)

// Records what it hears and what the item's properties were at that moment.
struct TRecordingListener : IcxEditRepositoryItemListener {
  std::vector<std::string> Log;
  // Turns true only if the properties can still be read during the removal call and AutoSelect is
  // false. As AutoSelect starts out true, a test has to switch it off before deleting the item.
  bool PropertiesAliveWhenRemoved = false;
  void ItemRemoved(TcxEditRepositoryItem* Sender) override {
    Log.push_back("removed");
    PropertiesAliveWhenRemoved = Sender->Properties() != nullptr && Sender->Properties()->AutoSelect() == false;
  }
  void PropertiesChanged(TcxEditRepositoryItem*) override { Log.push_back("changed"); }
};

class cxEditRepositoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Starts from an empty list, so units registered by an earlier test are not run again.
    // Registration has to come before InitializeUnits, which runs what is listed.
    qvUnits::Clear();
    cxEdit::RegisterUnit();
    InitializeUnits();
    RegisterTestKinds();
  }
  void TearDown() override {
    // Stops the units while they are still listed, then empties the list for the next test.
    FinalizeUnits();
    qvUnits::Clear();
  }
};

TEST_F(cxEditRepositoryTest, TheRegistryOfKindsIsSortedAndFoundByClassName) {
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  EXPECT_EQ(registry, cxEdit::GetEditPropertiesRegistry());
  // Registered in the opposite order to the one expected: ComboBox must come out at index 0. The
  // text before the bar is what Descriptions returns.
  registry->Register(TTestEditProperties::StaticClass(), u"TextEdit|Represents a single line text editor");
  registry->Register(TOtherTestEditProperties::StaticClass(), u"ComboBox|Represents the combo box editor");
  ASSERT_EQ(2, registry->Count());
  EXPECT_EQ(TOtherTestEditProperties::StaticClass(), registry->Items(0));
  EXPECT_EQ(u"ComboBox", registry->Descriptions(0));
  EXPECT_EQ(TTestEditProperties::StaticClass(), registry->FindByClassName(u"TTestEditProperties"));
  EXPECT_EQ(nullptr, registry->FindByClassName(u"TNoSuchProperties"));
}

TEST_F(cxEditRepositoryTest, ItemsAreOwnedAsAskedAndFoundByNameIgnoringCase) {
  TTestRepositoryForm form;
  auto* repository = new TcxEditRepository(&form);
  TcxEditRepositoryItem* own = repository->CreateItem(TcxEditRepositoryTestItem::StaticClass());
  // The second argument sets the owner alone; the item still joins this repository, so Count
  // reaches 2.
  TcxEditRepositoryItem* formOwned = repository->CreateItemEx(TcxEditRepositoryTestItem::StaticClass(), &form);
  own->SetName(u"PriceItem");
  EXPECT_EQ(repository, own->Owner());
  EXPECT_EQ(&form, formOwned->Owner());
  EXPECT_EQ(repository, own->Repository());
  EXPECT_EQ(repository, formOwned->Repository());
  EXPECT_EQ(2, repository->Count());
  EXPECT_EQ(own, repository->ItemByName(u"priceITEM"));
  // A leading part of the name is not a match, although letter case is ignored.
  EXPECT_EQ(nullptr, repository->ItemByName(u"Price"));
  // An item accepts its own kind of properties seen as the base class, but not a sibling kind.
  EXPECT_TRUE(own->IsPropertiesClassCompatible(TcxCustomEditProperties::StaticClass()));
  EXPECT_FALSE(own->IsPropertiesClassCompatible(TOtherTestEditProperties::StaticClass()));
  EXPECT_EQ(own, own->Properties()->Owner());

  // Deleting an item takes it off the repository's list even though the form owns it. It also
  // leaves the form, so once the repository is deleted no component remains there.
  delete formOwned;
  EXPECT_EQ(1, repository->Count());
  delete repository;  // frees its own items with it
  EXPECT_EQ(0, form.ComponentCount());
}

TEST_F(cxEditRepositoryTest, AnItemMovesBetweenRepositories) {
  TcxEditRepository first(nullptr), second(nullptr);
  TcxEditRepositoryItem* item = first.CreateItemEx(TcxEditRepositoryTestItem::StaticClass(), nullptr);
  // The item has no owner, so the test must free it. Being declared after both repositories, this
  // pointer is destroyed first and the item can still leave its repository.
  std::unique_ptr<TcxEditRepositoryItem> owned(item);
  item->SetRepository(&second);
  EXPECT_EQ(0, first.Count());
  ASSERT_EQ(1, second.Count());
  EXPECT_EQ(item, second.Items(0));
  // For an item the parent is its repository, so setting the parent moves it just as SetRepository
  // does: it leaves the second list and joins the first.
  item->SetParentComponent(&first);
  EXPECT_EQ(1, first.Count());
  EXPECT_EQ(0, second.Count());
  EXPECT_TRUE(item->HasParent());
  EXPECT_EQ(&first, item->GetParentComponent());
}

TEST_F(cxEditRepositoryTest, ListenersHearChangesAndRemovalBeforeThePropertiesGo) {
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* item = repository.CreateItem(TcxEditRepositoryTestItem::StaticClass());
  TRecordingListener a, b;
  item->AddListener(&a);
  // Adding the same listener twice has no further effect: the count is 2 with b, and one change
  // gives a single "changed" entry in a.
  item->AddListener(&a);
  item->AddListener(&b);
  EXPECT_EQ(2, item->ListenerCount());
  // Also prepares the removal check, which looks for AutoSelect being false.
  item->Properties()->SetAutoSelect(false);
  EXPECT_EQ((std::vector<std::string>{"changed"}), a.Log);
  // Having left before the deletion, b must not hear "removed".
  item->RemoveListener(&b);
  delete item;
  EXPECT_EQ((std::vector<std::string>{"changed", "removed"}), a.Log);
  EXPECT_TRUE(a.PropertiesAliveWhenRemoved);
  EXPECT_EQ((std::vector<std::string>{"changed"}), b.Log);
  EXPECT_EQ(0, repository.Count());
}

TEST_F(cxEditRepositoryTest, BaseNameIsTheRepositoryNameAndTheKindSuffix) {
  TcxEditRepository repository(nullptr);
  repository.SetName(u"R");
  TcxEditRepositoryItem* typed = repository.CreateItem(TcxEditRepositoryTestItem::StaticClass());
  TcxEditRepositoryItem* base = repository.CreateItem(TcxEditRepositoryItem::StaticClass());
  TcxEditRepositoryItem* plain = repository.CreateItem(TPlainRepositoryItem::StaticClass());
  // In these three cases the suffix is what follows TcxEditRepository in the class name: TestItem
  // for the first and Item for the second. TPlainRepositoryItem does not begin that way, so the
  // repository name stands alone.
  EXPECT_EQ(u"RTestItem", typed->GetBaseName());
  EXPECT_EQ(u"RItem", base->GetBaseName());
  EXPECT_EQ(u"R", plain->GetBaseName());
}

TEST_F(cxEditRepositoryTest, AFormWithARepositoryReadsBackAsWritten) {
  TTestRepositoryForm form;
  form.SetName(u"Form");
  auto* repository = new TcxEditRepository(&form);
  repository->SetName(u"Repository");
  // Items are owned by the form, and after reading the copied form must own them in turn, while
  // they are still listed by the repository.
  TcxEditRepositoryItem* first = repository->CreateItemEx(TcxEditRepositoryTestItem::StaticClass(), &form);
  first->SetName(u"Amount");
  first->Properties()->SetReadOnly(true);
  // The ampersand marks the shortcut key. It is part of the caption, and VisibleCaption returns
  // Calc without it.
  first->Properties()->Buttons()->Add()->SetCaption(u"&Calc");
  TcxEditRepositoryItem* second = repository->CreateItemEx(TcxEditRepositoryTestItem::StaticClass(), &form);
  second->SetName(u"Note");
  second->Properties()->SetAutoSelect(false);

  TMemoryStream stream;
  WriteComponentToStream(&stream, &form);
  // Writing leaves the position at the end, so reading has to start by going back to 0.
  stream.SetPosition(0);
  TTestRepositoryForm copy;
  ReadComponentFromStream(&stream, &copy);

  auto* readRepository = dynamic_cast<TcxEditRepository*>(copy.FindComponent(u"Repository"));
  ASSERT_NE(nullptr, readRepository);
  ASSERT_EQ(2, readRepository->Count());
  TcxEditRepositoryItem* amount = readRepository->ItemByName(u"Amount");
  TcxEditRepositoryItem* note = readRepository->ItemByName(u"Note");
  ASSERT_NE(nullptr, amount);
  ASSERT_NE(nullptr, note);
  EXPECT_EQ(&copy, amount->Owner());
  EXPECT_EQ(TcxEditRepositoryTestItem::StaticClass(), amount->ClassType());
  EXPECT_TRUE(amount->Properties()->ReadOnly());
  ASSERT_EQ(1, amount->Properties()->Buttons()->Count());
  EXPECT_EQ(u"Calc", amount->Properties()->Buttons()->Items(0)->VisibleCaption());
  EXPECT_FALSE(note->Properties()->AutoSelect());
  // ReadOnly was never set on this item, and reading must not mark it as assigned. A plain check
  // of the value could not tell unset from set to false.
  EXPECT_FALSE(note->Properties()->AssignedValues()->ReadOnly());

  TMemoryStream again;
  // Writes the copy again and compares the bytes, which also catches lost or reordered data that
  // the checks above do not look at.
  WriteComponentToStream(&again, &copy);
  EXPECT_EQ(stream.Size(), again.Size());
  EXPECT_EQ(0, memcmp(stream.Memory(), again.Memory(), static_cast<size_t>(stream.Size())));
}

TEST_F(cxEditRepositoryTest, TheDefaultRepositoryLivesUntilShutDown) {
  TcxEditRepository* global = cxEdit::GetGlobalEditRepository();
  ASSERT_NE(nullptr, global);
  EXPECT_EQ(nullptr, global->Owner());
  EXPECT_EQ(global, cxEdit::GetGlobalEditRepository());
  // Not deleted here, because an item made with CreateItem is owned by its repository.
  global->CreateItem(TcxEditRepositoryTestItem::StaticClass());
  EXPECT_EQ(1, global->Count());
}

// The editor units take their kinds out of the registry when they stop: a
// unit that stops after them finds none of them left.
TEST(cxEditUnits, EditorKindsLeaveTheRegistryWhenTheirUnitsStop) {
  qvUnits::Clear();
  cxEdit::RegisterUnit();
  // Starts at -1 so that the test fails if the probe's stop procedure never runs; 0 would look
  // like success.
  Integer leftWhenStopped = -1;
  // Units stop in the reverse order of their registration. Placed between cxEdit and the editor
  // units, the probe stops after the editors have removed their kinds and before cxEdit itself
  // stops. Moving this line would change what it counts.
  RegisterUnit(u"KindsProbe", TUnitProc(), [&] { leftWhenStopped = cxEdit::GetEditPropertiesRegistry()->Count(); });
  cxMaskEdit::RegisterUnit();
  cxDropDownEdit::RegisterUnit();
  InitializeUnits();
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  // The two editor units between them supply all five kinds.
  for (const char16_t* name : {u"TcxTextEditProperties", u"TcxMaskEditProperties", u"TcxButtonEditProperties",
                               u"TcxComboBoxProperties", u"TcxPopupEditProperties"})
    EXPECT_NE(nullptr, registry->FindByClassName(name)) << String(name).size();
  FinalizeUnits();
  qvUnits::Clear();
  EXPECT_EQ(0, leftWhenStopped);
}

TEST(cxEditRoutines, ValueComparisonsForEditing) {
  // Strict asks for the same type as well as the same value, while ForEdit lets numeric types mix:
  // 3 and 3.0 are unequal strictly but equal for editing. Neither treats the text "3" as the
  // number 3, ignores letter case, or takes Null for 0.
  struct Case {
    Variant A, B;
    bool Strict, ForEdit;
  } cases[] = {
      {Variant(Integer(3)), Variant(Integer(3)), true, true}, {Variant(Integer(3)), Variant(3.0), false, true},
      {Variant(u"3"), Variant(Integer(3)), false, false},     {Variant(u"abc"), Variant(u"abc"), true, true},
      {Variant(u"abc"), Variant(u"ABC"), false, false},       {Variant::Null(), Variant::Null(), true, true},
      {Variant::Null(), Variant(Integer(0)), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << VarToStr(c.A).size() << "/" << VarType(c.A) << " vs " << VarType(c.B));
    EXPECT_EQ(c.Strict, cxEdit::AreSameTypeValuesStrictlyEqual(c.A, c.B));
    EXPECT_EQ(c.ForEdit, cxEdit::VarEqualsForEdit(c.A, c.B));
  }
}

TEST(cxEditRoutines, RepositoryItemPropertiesGiveWayToTheContainersOwn) {
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* item = repository.CreateItem(TcxEditRepositoryTestItem::StaticClass());
  TTestEditProperties containerProperties;
  TOtherTestEditProperties otherKind;
  TcxCustomEditProperties* properties = item->Properties();
  // The third argument is both input and output. When the container's properties are compatible
  // with the item's, they replace it and the result is true.
  EXPECT_TRUE(cxEdit::PrepareRepositoryItemProperties(&containerProperties, item, properties));
  EXPECT_EQ(&containerProperties, properties);
  // Restores the item's properties, since the call above overwrote the variable. An incompatible
  // kind must then leave it alone and return false.
  properties = item->Properties();
  EXPECT_FALSE(cxEdit::PrepareRepositoryItemProperties(&otherKind, item, properties));
  EXPECT_EQ(item->Properties(), properties);
  // Without an item there is nothing to replace, so the result is false.
  EXPECT_FALSE(cxEdit::PrepareRepositoryItemProperties(&containerProperties, nullptr, properties));
  // The search goes from the properties up to the component that owns them, here the item.
  EXPECT_EQ(item, cxEdit::FindOwningComponent(item->Properties()));
}

TEST(cxEditRoutines, MouseButtonsGiveTheirShiftFlagAndNoneGivesNone) {
  struct TCase {
    TcxMouseButton Button;
    TShiftState Shift;
  } cases[] = {{cxmbNone, {}}, {cxmbLeft, {ssLeft}}, {cxmbRight, {ssRight}}, {cxmbMiddle, {ssMiddle}}};
  for (const TCase& c : cases) EXPECT_EQ(c.Shift, cxEdit::CxMouseButtonToShift(c.Button)) << int(c.Button);
  EXPECT_EQ(TShiftState{ssMiddle}, cxEdit::MouseButtonToShift(mbMiddle));
  EXPECT_FALSE(cxEdit::PlainDrawingMode);
}

TEST(cxEditRoutines, BlankCharacters) {
  // The null character counts as blank along with the usual white space.
  for (Char c : {Char(0), Char(u'\t'), Char(u'\n'), Char(u'\f'), Char(u'\r'), Char(u' ')})
    EXPECT_TRUE(cxEdit::IsBlankChar(c)) << int(c);
  // Vertical tab (0x0B) and no-break space (0xA0) are not blank here, so the standard isspace,
  // which accepts 0x0B, could not take this routine's place.
  for (Char c : {Char(u'a'), Char(0x0B), Char(0xA0)}) EXPECT_FALSE(cxEdit::IsBlankChar(c)) << int(c);
}

}  // namespace
