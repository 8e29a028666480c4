/*
 * Tests collections whose items are components, along with a component list and a sorted
 * collection. In the fixture a form owns a host, the host holds the collection, and new items are
 * owned by the form while belonging to the collection. Two channels write to one log: the
 * collection's own notification override and its change event, so their relative order can be
 * checked. Items reach a collection through their parent, and can also be filled from a stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/NumConv.h"
#include "ui/foundation/cxClasses.h"

namespace {

// Points at the running fixture's log, and is null otherwise. The notification override has no
// access to the fixture, so it reports through this pointer.
std::vector<std::string>* gLog = nullptr;

class TTestCollection;

class TTestHost : public TComponent {
  QV_CLASS(TTestHost, TComponent)
 public:
  explicit TTestHost(TComponent* AOwner);
  ~TTestHost() override;
  TTestCollection* Items;
};

class TTestItem : public TcxComponentCollectionItem {
  QV_CLASS(TTestItem, TcxComponentCollectionItem)
 public:
  explicit TTestItem(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {}
  Integer Value_ = 0;
  Integer Value() const { return Value_; }
  void SetValue(Integer v) { Value_ = v; }
  // The cast is unchecked: the source must be a TTestItem.
  void Assign(TPersistent* Source) override { Value_ = static_cast<TTestItem*>(Source)->Value_; }
  // Raises the item's change report without altering its value.
  void Touch() { NotifyChanged(); }

 protected:
  TcxComponentCollection* GetCollectionFromParent(TComponent* AParent) override;
};

class TOtherItem : public TcxComponentCollectionItem {
  QV_CLASS(TOtherItem, TcxComponentCollectionItem)
 public:
  explicit TOtherItem(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {}

 protected:
  TcxComponentCollection* GetCollectionFromParent(TComponent* AParent) override;
};

// The value is used as an index, so the names must stand in the order of the enumeration's values.
const char* ActionName(TcxComponentCollectionNotification a) {
  static const char* names[] = {"added", "changed", "extracting", "extracted", "deleting"};
  return names[a];
}

class TTestCollection : public TcxComponentCollection {
 public:
  using TcxComponentCollection::TcxComponentCollection;

 protected:
  void NotifyItem(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override {
    if (gLog) gLog->push_back(std::string("notify ") + ActionName(AAction));
  }
  // Names come from the ID, not the position, so an item inserted in front does not take a name
  // already in use.
  void SetItemName(TcxComponentCollectionItem* AItem) override { AItem->SetName(u"Item" + IntToStr(AItem->ID())); }
};

TTestHost::TTestHost(TComponent* AOwner)
    : TComponent(AOwner), Items(new TTestCollection(this, TTestItem::StaticClass())) {}
// The host owns its collection, and the collection in turn frees its items.
TTestHost::~TTestHost() { delete Items; }

// Defined down here because converting Items to the base pointer needs the complete
// TTestCollection, which was only declared above.
TcxComponentCollection* TTestItem::GetCollectionFromParent(TComponent* AParent) {
  return static_cast<TTestHost*>(AParent)->Items;
}
TcxComponentCollection* TOtherItem::GetCollectionFromParent(TComponent* AParent) {
  return static_cast<TTestHost*>(AParent)->Items;
}

}  // namespace

QV_CLASS_IMPL(TTestHost, TComponent)
namespace {
// Publishing Value lets the reader find it by its name in a stream; the streaming test depends on
// this.
constexpr TPropInfo TestItemProps[] = {QV_PROP_INT(TTestItem, Value, 0)};
}
QV_CLASS_IMPL_PUBLISHED(TTestItem, TcxComponentCollectionItem, TestItemProps)
QV_CLASS_IMPL(TOtherItem, TcxComponentCollectionItem)

namespace {

class ComponentCollection : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &Log;
    host = new TTestHost(&form);
    host->Items->OnChange = [this](TObject*, TcxComponentCollectionItem* item,
                                   TcxComponentCollectionNotification action) {
      // A null item means the change concerns the collection as a whole, logged as "all".
      Log.push_back(std::string("change ") + ActionName(action) + (item ? " item" : " all"));
    };
  }
  // Cut before the members are destroyed, so that notifications during teardown go nowhere.
  void TearDown() override { gLog = nullptr; }
  // Must stay declared before form: members die in reverse order, and the change event writes to
  // this log for as long as the host exists.
  std::vector<std::string> Log;
  TComponent form{nullptr};
  TTestHost* host = nullptr;
};

TEST_F(ComponentCollection, ItemsAreAddedNamedAndDeletedWithTheirNotifications) {
  TcxComponentCollectionItem* a = host->Items->Add();
  EXPECT_EQ(Log, (std::vector<std::string>{"notify added", "change added item"}));
  EXPECT_EQ(a->Owner(), &form);  // owned by the parent's owner
  EXPECT_EQ(a->GetParentComponent(), host);
  EXPECT_TRUE(a->HasParent());
  EXPECT_EQ(a->Name(), u"Item0");
  TcxComponentCollectionItem* b = host->Items->Add();
  // Gives the order c, a, b with IDs 2, 0, 1, which shows that IDs follow creation and not
  // position.
  TcxComponentCollectionItem* c = host->Items->Insert(0);
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(c->Index(), 0);
  EXPECT_EQ(host->Items->FindItemByID(1), b);
  EXPECT_EQ(host->Items->FindItemByID(7), nullptr);
  EXPECT_THROW(host->Items->Items(3), EListError);

  Log.clear();
  host->Items->Delete(2);  // b
  // The item hears of its removal in three steps, and the outside world is told once, after it has
  // left.
  EXPECT_EQ(Log, (std::vector<std::string>{"notify deleting", "notify extracting", "notify extracted",
                                           "change extracted item"}));
  EXPECT_EQ(host->Items->Count(), 2);
  // b is no longer among the form's components: Delete frees the item and does not merely detach
  // it.
  EXPECT_EQ(form.ComponentCount(), 3);  // host, a and c

  // An item of another class is not taken.
  auto* stranger = new TOtherItem(&form);
  // The collection was made for TTestItem, so the parent is set but the item stays without a
  // collection and its index is -1.
  stranger->SetParentComponent(host);
  EXPECT_EQ(stranger->Collection(), nullptr);
  EXPECT_EQ(stranger->Index(), -1);

  Log.clear();
  static_cast<TTestItem*>(a)->Touch();
  // Moving an item shifts others too, so it is reported as a change of the whole and not of one
  // item.
  a->SetIndex(0);
  EXPECT_EQ(Log, (std::vector<std::string>{"change changed item", "change changed all"}));
  EXPECT_EQ(host->Items->Items(0), a);

  Log.clear();
  host->Items->Clear();  // one change for the whole clearing
  EXPECT_EQ(Log.back(), "change changed all");
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "change extracted item"), 0);
  EXPECT_EQ(host->Items->Count(), 0);
}

TEST_F(ComponentCollection, FreeingAnItemOrTheHostLeavesNothingBehind) {
  TcxComponentCollectionItem* a = host->Items->Add();
  host->Items->Add();
  delete a;  // its owner no longer holds it, nor the collection
  EXPECT_EQ(host->Items->Count(), 1);
  Log.clear();
  delete host;  // the collection frees its items without telling anyone
  // Neither channel may speak here, as listeners would be called about a host that is half
  // destroyed.
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(ComponentCollection, AssignCopiesEveryItem) {
  TTestHost other(nullptr);
  static_cast<TTestItem*>(other.Items->Add())->SetValue(5);
  static_cast<TTestItem*>(other.Items->Add())->SetValue(6);
  host->Items->Add();
  Log.clear();
  host->Items->Assign(other.Items);
  // The item already present was replaced and not kept, otherwise there would be three.
  ASSERT_EQ(host->Items->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(host->Items->Items(1))->Value(), 6);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "change changed all"), 1);
}

TEST_F(ComponentCollection, StreamedItemsFillPresentItemsThenAddAndBadBytesRaise) {
  host->Items->Add();
  // The length is passed explicitly because the bytes end in a zero; without it the string would
  // stop short of its terminator. The 5 before the name is its length.
  const std::string entry1 = std::string("\x01\x05Value\x02\x07\x00", 10);
  const std::string entry2 = std::string("\x02\x09\x01\x05Value\x02\x08\x00", 12);  // with an ignored index
  const std::string good = "\x01" + entry1 + entry2 + std::string("\x00", 1);
  {
    TMemoryStream stream;
    stream.WriteBuffer(good.data(), static_cast<Integer>(good.size()));
    // Writing leaves the position at the end, so it is set back before reading.
    stream.SetPosition(0);
    TReader reader(&stream);
    host->Items->ReadItems(&reader);
  }
  // The item added above took the first entry, and one new item was made for the second. The index
  // 9 in that entry had no influence on its place.
  ASSERT_EQ(host->Items->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(host->Items->Items(0))->Value(), 7);
  EXPECT_EQ(static_cast<TTestItem*>(host->Items->Items(1))->Value(), 8);

  const std::string bad[] = {
      good.substr(0, good.size() - 1),                   // no outer terminator
      good.substr(0, 5),                                 // cut inside a property name
      "\x02" + good.substr(1),                           // no list start
      std::string("\x01\x01\x05Value\x07\x00\x00", 11),  // a name where a number belongs
  };
  // Each damaged input gets its own stream and reader, so a failure halfway cannot affect the next
  // one.
  for (const std::string& bytes : bad) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    EXPECT_THROW(host->Items->ReadItems(&reader), Exception) << bytes.size();
  }
}

TEST(ComponentListTest, RefusesOtherClassesAndReportsChanges) {
  class TButtonsOnly : public TcxComponentList {
   protected:
    // The filter goes by class: a host is accepted, while a plain component is turned away without
    // an exception or a report.
    TClass AcceptedItemClass() override { return TTestHost::StaticClass(); }
  };
  TButtonsOnly list;
  std::vector<std::string> log;
  list.OnComponentListChanged = [&](TObject*, TComponent* c, TcxComponentCollectionNotification a) {
    log.push_back(std::string(ActionName(a)) + (c ? "" : " all"));
  };
  TTestHost host(nullptr);
  TComponent plain(nullptr);
  list.Add(&plain);
  EXPECT_EQ(list.Count(), 0);
  list.Add(&host);
  EXPECT_EQ(list.Count(), 1);
  list.Extract(&host);
  list.Add(&host);
  list.Clear();
  // The refused component left no trace, and clearing gives one report for the whole instead of
  // one per component.
  EXPECT_EQ(log, (std::vector<std::string>{"added", "extracted", "added", "changed all"}));
  {
    auto* freed = new TTestHost(nullptr);
    list.Add(freed);
    delete freed;  // leaves the list on its own
  }
  EXPECT_EQ(list.Count(), 0);
}

class TSortItem : public TCollectionItem {
  QV_CLASS(TSortItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  Integer Key = 0;
};

}  // namespace

QV_CLASS_IMPL(TSortItem, TCollectionItem)

namespace {

TEST(OwnedInterfacedCollectionTest, SortsWhenAllItemsChangeAndReportsEachChange) {
  TcxOwnedInterfacedCollection coll(nullptr, TSortItem::StaticClass());
  std::vector<TCollectionItem*> changes;
  coll.OnChange = [&](TObject*, TCollectionItem* item) { changes.push_back(item); };
  for (Integer key : {3, 1, 2}) static_cast<TSortItem*>(coll.Add())->Key = key;
  // Drops the reports caused by adding, so that what follows counts the sort alone.
  changes.clear();
  // Assigned before sorting is switched on, because that call sorts at once and needs the
  // comparison. A negative result puts the first item in front.
  coll.OnCompare = [](TObject*, TCollectionItem* a, TCollectionItem* b) {
    return static_cast<TSortItem*>(a)->Key - static_cast<TSortItem*>(b)->Key;
  };
  coll.SetSorted(true);
  std::vector<Integer> keys;
  for (Integer i = 0; i < coll.Count(); ++i) keys.push_back(static_cast<TSortItem*>(coll.Items(i))->Key);
  EXPECT_EQ(keys, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(changes, std::vector<TCollectionItem*>{nullptr});  // one report for the sort
  // Both state marks must be gone once the sort is over.
  EXPECT_FALSE(coll.InternalState().Contains(cisUpdating));
  EXPECT_FALSE(coll.InternalState().Contains(cisSorting));
}

}  // namespace
