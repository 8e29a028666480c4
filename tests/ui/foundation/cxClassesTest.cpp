/*
 * Exercises the basic object services of the UI layer: weak links, object lists, class registries,
 * event collections, width sharing and interface queries. Ownership is observed through a helper
 * object that writes its own address into a vector when it is destroyed, so a test can tell what
 * was freed and when. The weak link tests also check that the shared link controller is gone,
 * which needs every link created before them to have been destroyed. The small class hierarchy
 * supplies class references; no instances of it are made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Exceptions.h"
#include "ui/foundation/cxClasses.h"

namespace {

// Test classes: a small hierarchy A <- B <- C, and D beside it.
class TA : public TObject {
  QV_CLASS(TA, TObject)
};
class TB : public TA {
  QV_CLASS(TB, TA)
};
class TC : public TB {
  QV_CLASS(TC, TB)
};
class TD : public TObject {
  QV_CLASS(TD, TObject)
};
// These three are the values stored in the registry tests, deliberately unrelated to the classes
// used as keys.
class TRegA : public TObject {
  QV_CLASS(TRegA, TObject)
};
class TRegB : public TObject {
  QV_CLASS(TRegB, TObject)
};
class TRegC : public TObject {
  QV_CLASS(TRegC, TObject)
};

}  // namespace

QV_CLASS_IMPL(TA, TObject)
QV_CLASS_IMPL(TB, TA)
QV_CLASS_IMPL(TC, TB)
QV_CLASS_IMPL(TD, TObject)
QV_CLASS_IMPL(TRegA, TObject)
QV_CLASS_IMPL(TRegB, TObject)
QV_CLASS_IMPL(TRegC, TObject)

namespace {

// An object that, like the library's components, drops the links to it when it dies.
class TLinked : public TObject {
 public:
  // The vector must outlive the object, because the destructor writes to it; null turns the record
  // off.
  explicit TLinked(std::vector<TLinked*>* freed = nullptr) : Freed(freed) {}
  ~TLinked() override {
    ResetLinksToObject(this);
    // The stored address is that of a dying object, fit for comparing but not for dereferencing.
    if (Freed) Freed->push_back(this);
  }
  TNotifyEvent OnAction;
  // Calls out to a handler that may free this object, and stops when it did.
  bool DoAction() {
    // The link has to exist before the handler runs, since afterwards this object may be gone and
    // could not be asked.
    TcxObjectLink* link = CreateObjectLink(this);
    OnAction(this);
    // The answer comes from the link, which lives outside the object. Members may be touched only
    // when it is not null.
    const bool alive = link->Ref != nullptr;
    if (alive) ++ActionsFinished;
    // Done on both paths: a link left behind would keep the controller in existence.
    DestroyObjectLink(link);
    return alive;
  }
  Integer ActionsFinished = 0;
  std::vector<TLinked*>* Freed;
};

TEST(WeakLinks, LinkIsClearedWhenItsObjectDiesAndControllerLivesWithTheLinks) {
  // A null object yields a null link and does not bring the controller into being.
  EXPECT_EQ(CreateObjectLink(nullptr), nullptr);
  EXPECT_FALSE(cxClasses::ObjectLinkControllerExists());
  auto* a = new TLinked();
  auto* b = new TLinked();
  TcxObjectLink* la1 = CreateObjectLink(a);
  TcxObjectLink* la2 = CreateObjectLink(a);
  TcxObjectLink* lb = CreateObjectLink(b);
  EXPECT_TRUE(cxClasses::ObjectLinkControllerExists());
  // Both links to this object are cleared by its destructor, while the link to the other object
  // stays as it was.
  delete a;
  EXPECT_EQ(la1->Ref, nullptr);
  EXPECT_EQ(la2->Ref, nullptr);
  EXPECT_EQ(lb->Ref, b);
  // A cleared link still has to be destroyed by its holder; a null link is accepted and ignored.
  DestroyObjectLink(la1);
  DestroyObjectLink(nullptr);
  DestroyObjectLink(lb);
  EXPECT_TRUE(cxClasses::ObjectLinkControllerExists());  // la2 still held
  DestroyObjectLink(la2);
  EXPECT_FALSE(cxClasses::ObjectLinkControllerExists());
  delete b;  // no controller: nothing to reset
}

TEST(WeakLinks, HandlerThatFreesTheObjectStopsTheCaller) {
  std::vector<TLinked*> freed;
  auto* keeper = new TLinked(&freed);
  keeper->OnAction = [](TObject*) {};
  EXPECT_TRUE(keeper->DoAction());
  EXPECT_EQ(keeper->ActionsFinished, 1);

  auto* victim = new TLinked(&freed);
  victim->OnAction = [](TObject* sender) { delete sender; };
  EXPECT_FALSE(victim->DoAction());
  // The victim was recorded before the keeper is deleted, so it was freed inside DoAction.
  EXPECT_EQ(freed, (std::vector<TLinked*>{victim}));
  EXPECT_FALSE(cxClasses::ObjectLinkControllerExists());
  delete keeper;
}

TEST(ObjectList, OwningListFreesOnClearFreeAndDeleteAndRemove) {
  std::vector<TLinked*> freed;
  {
    TcxObjectList list(true);
    auto* a = new TLinked(&freed);
    auto* b = new TLinked(&freed);
    auto* c = new TLinked(&freed);
    auto* d = new TLinked(&freed);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    list.Add(d);
    // Deleting b at index 1 moves c and d down, so d is found at index 2 by the next call, which
    // returns the index it had.
    list.FreeAndDelete(1);
    EXPECT_EQ(freed, (std::vector<TLinked*>{b}));
    EXPECT_EQ(list.FreeAndRemove(d), 2);
    // An object on the stack must not be freed by the list; since it is not in it, the answer is
    // -1 and nothing happens.
    TLinked outsider;
    EXPECT_EQ(list.FreeAndRemove(&outsider), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.Items(2), EListError);
    list.Clear();
    // Clear freed a and c; b and d had gone before, which makes four.
    EXPECT_EQ(freed.size(), 4u);
    list.Add(new TLinked(&freed));
  }  // destruction frees what is left
  EXPECT_EQ(freed.size(), 5u);

  // This object lives on the stack, so a list that wrongly took ownership would delete memory that
  // did not come from new. Neither Clear nor the list's destructor may add to the record.
  TLinked kept(&freed);
  {
    TcxObjectList borrowed(false);
    borrowed.Add(&kept);
    borrowed.Clear();
    borrowed.Add(&kept);
  }
  EXPECT_EQ(freed.size(), 5u);
}

TEST(RegisteredClassList, EntriesFollowTheirAncestorsAndLookUpFindsTheNearest) {
  TcxRegisteredClassList list;
  // The descendant is registered before its ancestor on purpose: the list has to place TA in front
  // of it, whatever the order of the calls.
  list.Register(TC::StaticClass(), TRegC::StaticClass());
  list.Register(TA::StaticClass(), TRegA::StaticClass());
  list.Register(TD::StaticClass(), TRegA::StaticClass());
  // B has its ancestor A and its descendant C registered: it goes between them.
  list.Register(TB::StaticClass(), TRegB::StaticClass());
  std::vector<TClass> order;
  for (Integer i = 0; i < list.Count(); ++i) order.push_back(list.Items(i).ItemClass);
  EXPECT_EQ(order, (std::vector<TClass>{TA::StaticClass(), TB::StaticClass(), TC::StaticClass(), TD::StaticClass()}));

  EXPECT_EQ(list.FindClass(TC::StaticClass()), TRegC::StaticClass());
  EXPECT_EQ(list.FindClass(TB::StaticClass()), TRegB::StaticClass());
  // The search goes from a class up to its ancestors and not down, so the root class finds nothing
  // although its descendants are registered.
  EXPECT_EQ(list.FindClass(TObject::StaticClass()), nullptr);
  // An entry is removed only when both classes match; TB is registered with TRegB, so the count
  // stays at 4.
  list.Unregister(TB::StaticClass(), TRegA::StaticClass());  // not that pair
  EXPECT_EQ(list.Count(), 4);
  list.Unregister(TC::StaticClass(), TRegC::StaticClass());
  // An unregistered descendant gets its nearest registered ancestor's class.
  EXPECT_EQ(list.FindClass(TC::StaticClass()), TRegB::StaticClass());
  list.Register(TB::StaticClass(), TRegC::StaticClass());
  EXPECT_EQ(list.FindClass(TB::StaticClass()), TRegC::StaticClass());  // the later pair wins
  EXPECT_THROW(list.Items(-1), EListError);
}

TEST(RegisteredClasses, DescriptionsHintsSortingAndLookUp) {
  TcxRegisteredClasses classes;
  classes.Register(TB::StaticClass(), u"beta|the second");
  classes.Register(TA::StaticClass(), u"Alpha");
  classes.Register(TB::StaticClass(), u"again");  // present already
  // The text is split at the first bar only, so the hint keeps the second one.
  classes.Register(TC::StaticClass(), u"gamma|x|y");
  ASSERT_EQ(classes.Count(), 3);
  EXPECT_EQ(classes.Descriptions(0), u"beta");
  EXPECT_EQ(classes.Hints(0), u"the second");
  EXPECT_EQ(classes.Hints(1), u"Alpha");  // no bar: the whole text both ways
  EXPECT_EQ(classes.Hints(2), u"x|y");
  EXPECT_EQ(classes.GetDescriptionByClass(TC::StaticClass()), u"gamma");
  // An unregistered class gives an empty text and no exception, unlike a bad index.
  EXPECT_EQ(classes.GetHintByClass(TD::StaticClass()), u"");
  EXPECT_EQ(classes.FindByClassName(u"TA"), TA::StaticClass());
  EXPECT_EQ(classes.FindByClassName(u"ta"), nullptr);
  EXPECT_EQ(classes.FindByDescription(u"gamma"), TC::StaticClass());
  EXPECT_EQ(classes.FindByDescription(u"Beta"), nullptr);

  // The order is now by description: Alpha, beta, gamma.
  classes.SetSorted(true);
  EXPECT_EQ(classes.Items(0), TA::StaticClass());
  EXPECT_EQ(classes.Items(1), TB::StaticClass());
  // Ignoring case this falls between Alpha and beta. By character codes it would come before Alpha
  // and land at index 0.
  classes.Register(TD::StaticClass(), u"ALPHB");
  EXPECT_EQ(classes.Items(1), TD::StaticClass());  // sorted on arrival, case ignored
  classes.Unregister(TA::StaticClass());
  // Removing a class that is no longer there does nothing.
  classes.Unregister(TA::StaticClass());
  EXPECT_EQ(classes.GetIndexByClass(TA::StaticClass()), -1);
  EXPECT_EQ(classes.Count(), 3);
  EXPECT_THROW(classes.Items(3), EListError);
}

TEST(RegisteredClasses, RegisteringCanAlsoMakeTheClassCreatableByName) {
  TcxRegisteredClasses plain;
  plain.Register(TRegA::StaticClass(), u"a");
  // Shows that registering in a plain list leaves the lookup by name untouched; without this, the
  // later success would prove little.
  EXPECT_EQ(GetClass(u"TRegA"), nullptr);
  TcxRegisteredClasses registering(true);
  registering.Register(TRegA::StaticClass(), u"a");
  EXPECT_EQ(GetClass(u"TRegA"), TRegA::StaticClass());
  // The lookup by name is shared by the whole program, so the class is taken out again for the
  // sake of other tests.
  UnRegisterClass(TRegA::StaticClass());
}

TEST(StringList, SortsByOnCompareWhenAssignedElseByText) {
  TcxStringList list;
  for (const char16_t* s : {u"ccc", u"a", u"Bb"}) list.Add(s);
  // The comparison gets positions, not texts, and must read the strings from the list itself.
  // Subtracting the first length from the second puts the longest in front: lengths 3, 1, 2 become
  // 3, 2, 1.
  list.OnCompare = [](TcxStringList* AList, Integer AIndex1, Integer AIndex2) {
    return Integer(AList->Strings(AIndex2).size()) - Integer(AList->Strings(AIndex1).size());
  };
  list.Sort();  // longest first
  EXPECT_EQ(list.Strings(0), u"ccc");
  EXPECT_EQ(list.Strings(2), u"a");
  list.OnCompare = TcxStringListCompareEvent();
  list.Sort();
  // The default order ignores case here: by character codes "Bb" would come before "a".
  EXPECT_EQ(list.Strings(0), u"a");
  EXPECT_EQ(list.Strings(1), u"Bb");
}

class Receiver {
 public:
  // The arguments arrive untyped, so whoever raises the event must pass the address of an int.
  void Handle(TObject*, const void* args) { Log.push_back(*static_cast<const int*>(args)); }
  std::vector<int> Log;
};

TEST(EventHandlerCollection, EqualHandlersAreKeptOnceAndCalledInOrder) {
  TcxEventHandlerCollection handlers;
  Receiver r1, r2;
  handlers.Add(TcxEventHandler(&r1, &Receiver::Handle));
  handlers.Add(TcxEventHandler(&r2, &Receiver::Handle));
  // The same object with the same method counts as equal and is not added again, while the same
  // method on r2 was a handler of its own.
  handlers.Add(TcxEventHandler(&r1, &Receiver::Handle));
  EXPECT_EQ(handlers.Count(), 2);
  std::vector<int> order;
  handlers.Add([&](TObject*, const void*) { order.push_back(3); });
  const int args = 7;
  handlers.CallEvents(nullptr, &args);
  EXPECT_EQ(r1.Log, std::vector<int>{7});
  EXPECT_EQ(r2.Log, std::vector<int>{7});
  EXPECT_EQ(order, std::vector<int>{3});
  handlers.Remove(TcxEventHandler(&r1, &Receiver::Handle));
  // The second removal finds nothing and leaves the lambda and the handler of r2.
  handlers.Remove(TcxEventHandler(&r1, &Receiver::Handle));
  EXPECT_EQ(handlers.Count(), 2);
}

TEST(AutoWidth, WidthsAreSharedInProportionHonouringMinimumsAndFixedItems) {
  struct Item {
    Integer width, minWidth;
    bool fixed;
  };
  // Fixed widths come off first, and the rest is shared by width: 300 - 50 = 250 split 100 to 50
  // gives 167 and 83. A share under its minimum is raised and the others pay: 150 halves to 75,
  // but a minimum of 80 leaves 70 for the other.
  struct Case {
    Integer available;
    std::vector<Item> items;
    std::vector<Integer> expected;
  } cases[] = {
      {150, {{100, 0, false}, {100, 0, false}}, {75, 75}},
      {150, {{100, 80, false}, {100, 0, false}}, {80, 70}},
      {100, {{1, 0, false}, {1, 0, false}, {1, 0, false}}, {33, 34, 33}},  // shares add up exactly
      {300, {{50, 0, true}, {100, 0, false}, {50, 0, false}}, {50, 167, 83}},
      {500, {{40, 0, true}, {60, 0, true}}, {40, 60}},  // nothing left to divide
      {90,
       {{100, 60, false}, {100, 60, false}, {100, 0, false}},
       {60, 60, 0}},  // the last share drops below its minimum of 0
  };
  for (const Case& c : cases) {
    TcxAutoWidthObject widths(static_cast<Integer>(c.items.size()));
    widths.AvailableWidth = c.available;
    for (const Item& it : c.items) {
      TcxAutoWidthItem* item = widths.AddItem();
      // A new item holds -1 until Calculate has given it a width.
      EXPECT_EQ(item->AutoWidth, -1);
      item->Width = it.width;
      item->MinWidth = it.minWidth;
      item->Fixed = it.fixed;
    }
    widths.Calculate();
    std::vector<Integer> got;
    for (Integer i = 0; i < widths.Count(); ++i) got.push_back(widths.Items(i)->AutoWidth);
    EXPECT_EQ(got, c.expected) << c.available;
  }
}

TEST(Helpers, ArithmeticAndCharacterLengths) {
  // The midpoint is rounded down, not towards zero: -3 / 2 gives -2 while 3 / 2 gives 1. The
  // MaxInt row and the one with the lowest Integer have sums that do not fit in an Integer.
  struct Mid {
    Integer a, b, expected;
  } mids[] = {{-3, 0, -2}, {3, 0, 1}, {-4, 0, -2}, {MaxInt, MaxInt, MaxInt}, {-MaxInt - 1, -1, -1073741825}};
  for (const Mid& m : mids) EXPECT_EQ(MidpointOf(m.a, m.b), m.expected) << m.a << "," << m.b;
  // Zero counts as positive.
  EXPECT_EQ(SignOfDouble(0.0), 1);
  EXPECT_EQ(SignOfDouble(-0.5), -1);
  EXPECT_EQ(MakeSize(3, 4), (TSize{3, 4}));

  // Positions count from 1 in UTF-16 units: a at 1, the surrogate pair at 2 and 3, e at 4 with its
  // accent at 5, x at 6. Positions 0 and 7 lie outside and give length 0.
  const String s = u"a\U0001F600e\u0301x";
  EXPECT_EQ(GetCharLength(s, 1), 1);
  EXPECT_EQ(GetCharLength(s, 2), 2);  // a surrogate pair
  EXPECT_EQ(GetCharLength(s, 4), 2);  // e with a combining accent
  EXPECT_EQ(GetCharLength(s, 6), 1);
  EXPECT_EQ(GetCharLength(s, 7), 0);
  EXPECT_EQ(GetCharLength(s, 0), 0);
}

TEST(Helpers, NotifyEventsAreCalledOnlyWhenAssignedAndCompareByMethod) {
  Integer calls = 0;
  CallNotifyEvent(nullptr, TNotifyEvent());
  CallNotifyEvent(nullptr, [&](TObject*) { ++calls; });
  EXPECT_EQ(calls, 1);
  struct Target {
    void A(TObject*) {}
    void B(TObject*) {}
  } t1, t2;
  // Object and method must both agree, and two unassigned events count as equal.
  EXPECT_TRUE(IsSameMethod(TNotifyEvent(&t1, &Target::A), TNotifyEvent(&t1, &Target::A)));
  EXPECT_FALSE(IsSameMethod(TNotifyEvent(&t1, &Target::A), TNotifyEvent(&t1, &Target::B)));
  EXPECT_FALSE(IsSameMethod(TNotifyEvent(&t1, &Target::A), TNotifyEvent(&t2, &Target::A)));
  EXPECT_TRUE(IsSameMethod(TNotifyEvent(), TNotifyEvent()));
  EXPECT_FALSE(IsSameMethod(TNotifyEvent(), TNotifyEvent(&t1, &Target::A)));
}

TEST(IUnknownObject, QueryAnswersForImplementedInterfacesAndCountsNothing) {
  struct IFoo {
    virtual ~IFoo() = default;
  };
  struct IBar {
    virtual ~IBar() = default;
  };
  struct TFoo : TcxIUnknownObject, IFoo {};
  TFoo foo;
  IFoo* f = nullptr;
  IBar* b = nullptr;
  EXPECT_EQ(foo.QueryInterface(f), TcxIUnknownObject::cxS_OK);
  EXPECT_EQ(f, static_cast<IFoo*>(&foo));
  EXPECT_EQ(foo.QueryInterface(b), TcxIUnknownObject::cxE_NOINTERFACE);
  EXPECT_EQ(b, nullptr);
  // The -1 tells that no references are counted, so Release does not free the object; here its
  // scope decides its lifetime.
  EXPECT_EQ(foo.AddRef(), -1);
  EXPECT_EQ(foo.Release(), -1);
}

// Settings objects, collections and their items answer interfaces the same way.
TEST(IUnknownObject, OwnedObjectsCollectionsAndItemsAnswerAlike) {
  struct IFoo {
    virtual ~IFoo() = default;
  };
  struct IBar {
    virtual ~IBar() = default;
  };
  struct TItem : TcxInterfacedCollectionItem, IFoo {
    using TcxInterfacedCollectionItem::TcxInterfacedCollectionItem;
  };
  struct TCollection : TcxOwnedInterfacedCollection, IFoo {
    using TcxOwnedInterfacedCollection::TcxOwnedInterfacedCollection;
  };
  struct TSettings : TcxOwnedInterfacedPersistent, IFoo {
    using TcxOwnedInterfacedPersistent::TcxOwnedInterfacedPersistent;
  };
  TCollection collection(nullptr, TcxInterfacedCollectionItem::StaticClass());
  TItem item(nullptr);
  TSettings settings(nullptr);
  auto check = [](auto& AObject, auto* AExpected) {
    IFoo* f = nullptr;
    // Starts from a non-null pointer, so the later check proves that a refused query clears it.
    // The pointer is not dereferenced.
    IBar* b = reinterpret_cast<IBar*>(&AObject);
    EXPECT_EQ(cxS_OK, AObject.QueryInterface(f));
    EXPECT_EQ(static_cast<IFoo*>(AExpected), f);
    EXPECT_EQ(cxE_NOINTERFACE, AObject.QueryInterface(b));
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ(-1, AObject.AddRef());
    EXPECT_EQ(-1, AObject.Release());
  };
  check(collection, &collection);
  check(item, &item);
  check(settings, &settings);
}

}  // namespace
