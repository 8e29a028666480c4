/*
 * Checks the pointer lists and the bit set by editing small instances and comparing contents,
 * return values and error texts. A recording subclass turns list notifications into a log, and a
 * counting object turns destruction into a number, so that ownership can be read off step by step.
 * The plain lists hold addresses of locals, which they do not free. Steps within a test build on
 * each other, so an expected value depends on the calls above it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Lists.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qvTest;

// The defaulted equality compares both fields, which lets a whole log be checked against an
// expected vector, order included.
struct Event {
  void* Ptr;
  TListNotification Action;
  bool operator==(const Event&) const = default;
};

// Notify is replaced without calling the base version, so a change to the list has no effect here
// beyond the log entry.
class TRecordingList : public TList {
 public:
  std::vector<Event> Log;

 protected:
  void Notify(void* ptr, TListNotification action) override { Log.push_back({ptr, action}); }
};

std::vector<void*> Contents(const TList& list) {
  std::vector<void*> out;
  for (Integer i = 0; i < list.Count(); ++i) out.push_back(list.Items(i));
  return out;
}

// Counts its own destructions; may take other objects of its list down with it.
class TTracked : public TObject {
 public:
  explicit TTracked(int* deaths, Integer key = 0) : Deaths(deaths), Key(key) {}
  ~TTracked() override {
    ++*Deaths;
    if (Victim) {
      // The list pointer is copied and the field cleared before Remove, because the list may
      // destroy Victim while this destructor is still running.
      TObjectList* list = VictimList;
      VictimList = nullptr;
      list->Remove(Victim);
    }
  }
  int* Deaths;
  Integer Key;
  // Must be set together with VictimList: the destructor tests Victim alone and then calls through
  // the list pointer.
  TObject* Victim = nullptr;
  TObjectList* VictimList = nullptr;
};

}  // namespace

TEST(ListTest, EditingKeepsOrderAndNotifiesEachNonNilChange) {
  int a, b, c, d;
  TRecordingList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&b), 1);
  list.Insert(0, &c);
  list.Insert(3, nullptr);  // nil is stored but never notified
  EXPECT_EQ(Contents(list), (std::vector<void*>{&c, &a, &b, nullptr}));
  EXPECT_EQ(list.IndexOf(&b), 2);
  EXPECT_EQ(list.IndexOf(&d), -1);
  EXPECT_EQ(list.First(), &c);
  EXPECT_EQ(list.Last(), nullptr);

  // The target index counts after the item is taken out: c leaves slot 0, a and b shift down, and
  // c lands in slot 2.
  list.Move(0, 2);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b, &c, nullptr}));
  list.Exchange(0, 3);
  EXPECT_EQ(Contents(list), (std::vector<void*>{nullptr, &b, &c, &a}));
  list.Pack();
  EXPECT_EQ(Contents(list), (std::vector<void*>{&b, &c, &a}));

  // Cleared so that the final comparison covers just the calls below. The Extract and Remove that
  // find nothing leave no entry, and SetItems reports the old item b as deleted before d as added.
  list.Log.clear();
  EXPECT_EQ(list.Extract(&c), &c);
  EXPECT_EQ(list.Extract(&d), nullptr);
  EXPECT_EQ(list.Remove(&a), 1);
  EXPECT_EQ(list.Remove(&a), -1);
  list.SetItems(0, &d);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Log,
            (std::vector<Event>{{&c, lnExtracted}, {&a, lnDeleted}, {&b, lnDeleted}, {&d, lnAdded}, {&d, lnDeleted}}));
}

TEST(ListTest, CountAndCapacity) {
  int a;
  TRecordingList list;
  list.SetCount(3);
  EXPECT_EQ(Contents(list), (std::vector<void*>{nullptr, nullptr, nullptr}));
  EXPECT_GE(list.Capacity(), 3);
  for (int i = 0; i < 100; ++i) list.Add(&a);
  EXPECT_GE(list.Capacity(), list.Count());
  // The count is 103 here: three nils and 100 times &a. Cutting to 2 drops 101 slots, but one of
  // them is nil, so 100 deletions join the 100 additions in the log.
  list.SetCount(2);  // deletes from the end, notifying each
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Log.size(), 200u);
  EXPECT_EQ(list.Log.back(), (Event{&a, lnDeleted}));
  list.SetCapacity(2);
  EXPECT_EQ(list.Capacity(), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(ListTest, BadIndexesAndSizesRaiseWithTheirText) {
  int a;
  TList list;
  list.Add(&a);
  list.Add(&a);
  struct Case {
    const char* Name;
    std::function<void()> Fn;
    std::string Message;
  };
  // The text carries the offending index: Exchange(1, 9) reports 9, the half that is out of range.
  // Insert accepts Count itself as a position, so with two items 3 is the first index it refuses.
  const Case cases[] = {
      {"Items(-1)", [&] { list.Items(-1); }, "List index out of bounds (-1)"},
      {"Items(Count)", [&] { list.Items(2); }, "List index out of bounds (2)"},
      {"SetItems", [&] { list.SetItems(7, &a); }, "List index out of bounds (7)"},
      {"Insert past end", [&] { list.Insert(3, &a); }, "List index out of bounds (3)"},
      {"Delete", [&] { list.Delete(2); }, "List index out of bounds (2)"},
      {"Move to", [&] { list.Move(0, 5); }, "List index out of bounds (5)"},
      {"Move from", [&] { list.Move(-4, 1); }, "List index out of bounds (-4)"},
      {"Exchange", [&] { list.Exchange(1, 9); }, "List index out of bounds (9)"},
      {"Last of empty",
       [&] {
         TList empty;
         empty.Last();
       },
       "List index out of bounds (-1)"},
      {"SetCount", [&] { list.SetCount(-1); }, "List count out of bounds (-1)"},
      {"SetCapacity below Count", [&] { list.SetCapacity(1); }, "List capacity out of bounds (1)"},
      {"SetCapacity too large", [&] { list.SetCapacity(MaxInt); },
       "List capacity out of bounds (" + std::to_string(MaxInt) + ")"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf<EListError>(c.Fn), c.Message) << c.Name;
  EXPECT_EQ(list.Count(), 2);
}

TEST(ListTest, SortIsStableAndSurvivesAContradictoryComparison) {
  struct Item {
    int Key;
    int Seq;
  };
  std::vector<Item> items;
  // The keys run 0, 2, 4, 1, 3 and repeat, so eight items share each key and Seq tells their
  // original order.
  for (int i = 0; i < 40; ++i) items.push_back({(i * 7) % 5, i});
  TList list;
  // The list stores addresses into the vector, so the vector must not grow from here on.
  for (Item& it : items) list.Add(&it);
  list.Sort([](void* a, void* b) -> Integer { return static_cast<Item*>(a)->Key - static_cast<Item*>(b)->Key; });
  for (Integer i = 1; i < list.Count(); ++i) {
    const auto* prev = static_cast<Item*>(list.Items(i - 1));
    const auto* cur = static_cast<Item*>(list.Items(i));
    ASSERT_TRUE(prev->Key < cur->Key || (prev->Key == cur->Key && prev->Seq < cur->Seq)) << i;
  }

  // A comparison that always says "less" must still leave every item in place once.
  list.Sort([](void*, void*) -> Integer { return -1; });
  std::vector<int> seen(items.size());
  for (Integer i = 0; i < list.Count(); ++i) ++seen[static_cast<Item*>(list.Items(i))->Seq];
  EXPECT_EQ(seen, std::vector<int>(items.size(), 1));
}

TEST(ObjectListTest, FreesOwnedObjectsOnEveryWayOut) {
  int deaths = 0;
  {
    TObjectList list;
    EXPECT_TRUE(list.OwnsObjects());
    auto* kept = new TTracked(&deaths);
    // With kept added below, six objects are in the list. Two removals, one overwrite and one
    // extraction leave four slots after the last Add, and those four die with the list: 4 + 4 = 8.
    for (int i = 0; i < 5; ++i) list.Add(new TTracked(&deaths));
    list.Add(kept);
    list.Delete(0);
    EXPECT_EQ(deaths, 1);
    list.Remove(list.First());
    EXPECT_EQ(deaths, 2);
    list.SetItems(0, new TTracked(&deaths));  // the overwritten one goes
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(list.Extract(kept), kept);  // handed back alive
    EXPECT_EQ(deaths, 3);
    delete kept;
    EXPECT_EQ(deaths, 4);
    list.Add(new TTracked(&deaths));
    EXPECT_EQ(list.Count(), 4);
  }
  EXPECT_EQ(deaths, 8);  // the rest go with the list

  deaths = 0;
  // Lives on the stack past the check below, so a count above 0 would mean the list had deleted an
  // object it was told not to own.
  TTracked loose(&deaths);
  {
    TObjectList borrowed(false);
    borrowed.Add(&loose);
    borrowed.Delete(0);
    borrowed.Add(&loose);
  }
  EXPECT_EQ(deaths, 0);
}

TEST(ObjectListTest, ClearCopesWithAnObjectThatRemovesAnotherAsItDies) {
  int deaths = 0;
  TObjectList list;
  auto* first = new TTracked(&deaths);
  list.Add(first);
  list.Add(new TTracked(&deaths));
  auto* last = new TTracked(&deaths);
  list.Add(last);
  last->Victim = first;
  last->VictimList = &list;
  // Clear has to cope with the list shrinking under it: when last dies it removes first, which the
  // list then frees.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(deaths, 3);
}

TEST(InterfaceListTest, HoldsPointersWithoutOwningThem) {
  struct IThing {
    virtual ~IThing() = default;
    virtual int Value() = 0;
  };
  struct Thing : IThing {
    int V;
    explicit Thing(int v) : V(v) {}
    int Value() override { return V; }
  };
  Thing one(1), two(2);
  TInterfaceList list;
  // The cast fixes which pointer value is stored. Searching and reading back must go through the
  // same interface type.
  list.Add(static_cast<IThing*>(&one));
  list.Add(static_cast<IThing*>(&two));
  list.Exchange(0, 1);
  EXPECT_EQ(static_cast<IThing*>(list.First())->Value(), 2);
  EXPECT_EQ(list.IndexOf(static_cast<IThing*>(&one)), 1);
  EXPECT_EQ(list.Remove(static_cast<IThing*>(&two)), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(MessageOf<EListError>([&] { list.Items(1); }), "List index out of bounds (1)");
}

TEST(BitsTest, GrowsOnWriteAndFindsTheFirstOpenBit) {
  TBits bits;
  EXPECT_EQ(bits.OpenBit(), 0);
  // Writing past the end extends the set to index + 1 bits, and the bits in between read as False.
  bits.SetBits(69, true);
  EXPECT_EQ(bits.Size(), 70);
  EXPECT_TRUE(bits.Bits(69));
  EXPECT_FALSE(bits.Bits(0));
  for (Integer i = 0; i < 69; ++i) bits.SetBits(i, true);
  EXPECT_EQ(bits.OpenBit(), 70);  // all set: Size
  bits.SetBits(33, false);
  EXPECT_EQ(bits.OpenBit(), 33);

  // Shrinking forgets the cut bits: growing again shows them False.
  bits.SetSize(33);
  // Bits 0 to 32 survived the cut, so bit 32 keeps its True, while 34 to 69 had been set before
  // and must come back False.
  bits.SetSize(70);
  for (Integer i = 33; i < 70; ++i) ASSERT_FALSE(bits.Bits(i)) << i;
  EXPECT_TRUE(bits.Bits(32));

  // Reading does not grow the set, so index 70 fails where a write would extend it. Writing at
  // MaxInt fails too, as the size would have to be MaxInt + 1.
  const std::function<void()> bad[] = {
      [&] { bits.Bits(-1); },
      [&] { bits.Bits(70); },
      [&] { bits.SetBits(-1, true); },
      [&] { bits.SetSize(-5); },
      [&] { bits.SetBits(MaxInt, true); },
  };
  for (size_t i = 0; i < std::size(bad); ++i) EXPECT_EQ(MessageOf<EBitsError>(bad[i]), "Bits index out of range") << i;
  EXPECT_EQ(bits.Size(), 70);
}
