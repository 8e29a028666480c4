/*
 * Drives a data controller through its public calls and compares what comes out: records, rows,
 * selection, focus, edit state and the notices sent to handlers. A typical test gives a controller
 * typed items with SetUpItems and records with AddRows, makes one change or a batch between
 * BeginUpdate and EndUpdate, then compares a text form of the rows or a log of notices. In the row
 * text "g0+:2" is an expanded level-0 group row whose first record is 2, "-" marks a collapsed
 * one, and a bare number is the record of a data row. Recorders and counters are attached or
 * cleared after the set-up, so that only the step being checked shows in them. Small local
 * sources, providers and controllers override single virtual methods to count calls, supply data,
 * refuse or raise.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <utility>

#include "tests/support/TestSupport.h"
#include "tests/ui/data/DataControllerTestUtil.h"

using qvTest::MessageOf;

namespace {

// The item lists passed to SetUpItems name one value type per item, and the position in that list
// is the item index used in the calls that follow.
TcxValueTypeClass IntValueType() { return TcxIntegerValueType::Class(); }
TcxValueTypeClass StrValueType() { return TcxStringValueType::Class(); }

// A controller without an owner component, so each test decides its lifetime itself: on the stack
// in the plain case, on the heap where a handler has to free it. Tests that need a hook derive
// from it and override one virtual method.
struct TController : TcxDataController {
  TController() : TcxDataController(nullptr) {}
};

}  // namespace

// ---- items, records and values ----

TEST(DataControllerCore, ItemsAndRecordRangesAreCheckedBeforeAnyChange) {
  TController c;
  TObject item;
  c.AddItem(&item);
  // One object can stand for one item only, so the second add is refused. Null is exempt: the two
  // null adds that follow each make an item of their own, which gives 1 + 2 = 3 items.
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.AddItem(&item); }), "Item already exists");
  c.AddItem(nullptr);
  c.AddItem(nullptr);
  EXPECT_EQ(c.GetItemCount(), 3);
  c.ChangeValueTypeClass(0, IntValueType());
  c.AppendRecord();
  EXPECT_EQ(c.InsertRecord(1), 1);  // RecordCount appends
  // With two records, -1 and 3 are the nearest positions that fail on either side. Position 2
  // would still be accepted, because an insert at the record count appends.
  for (Integer bad : {-1, 3})
    EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.InsertRecord(bad); }), "RecordIndex out of range");
  // GetValue takes the record first and the item second. (0, 3) therefore fails on the item, whose
  // range is 0 to 2, and (2, 0) on the record, whose range is 0 to 1.
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetValue(0, 3); }), "ItemIndex out of range");
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetValue(2, 0); }), "RecordIndex out of range");
  // The new-item record is a valid target for values, not for record IDs.
  Integer newItem = c.GetNewItemRecordIndex();
  // The new-item record lies outside the ordinary range: its index is negative and it is not
  // counted. That is why the record count is still 2 at the end, although a value was stored in
  // it.
  EXPECT_LT(newItem, 0);
  c.SetValue(newItem, 0, Variant(7));
  EXPECT_EQ(c.GetValue(newItem, 0).AsInteger(), 7);
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetRecordId(newItem); }), "RecordIndex out of range");
  EXPECT_EQ(c.GetRecordCount(), 2);
}

// A change of the count concerns no single item or record, so both numbers of the notice are -1
// and only the kind tells growth (dcNew) from shrinkage (dcDeleted).
TEST(DataControllerCore, SetRecordCountReportsGrowthAndShrinkOnlyWhenTheCountChanges) {
  TController c;
  SetUpItems(c, {IntValueType()});
  TNoticeRecorder rec;
  rec.Attach(c);
  c.SetRecordCount(3);
  EXPECT_EQ(rec.Only("data"), std::vector<std::string>{"data dcNew -1 -1"});
  rec.Notices.clear();
  // Setting the count that is already there must send nothing, or views would redraw for no
  // change. The list was cleared just before, so a single notice would show.
  c.SetRecordCount(3);
  EXPECT_TRUE(rec.Notices.empty());
  // A negative count is taken as 0. Going from 3 records to -5 thus empties the controller and
  // sends one dcDeleted notice.
  c.SetRecordCount(-5);
  EXPECT_EQ(c.GetRecordCount(), 0);
  EXPECT_EQ(rec.Only("data"), std::vector<std::string>{"data dcDeleted -1 -1"});
}

TEST(DataControllerCore, AReferringFieldTakesOverTheValuesOfTheFieldItReferredTo) {
  TController c;
  SetUpItems(c, {IntValueType()});
  TcxCustomDataField* a = c.AddItem(nullptr);
  TcxCustomDataField* b = c.AddItem(nullptr);
  a->SetReferenceField(c.Fields()->Items(0));
  b->SetReferenceField(c.Fields()->Items(0));
  // Only item 0 gets a value. Item 1 refers to it, so reading item 1 of the record gives the same
  // 5 without a copy being set for it.
  AddRows(c, {{Variant(5)}});
  EXPECT_EQ(c.GetValue(0, 1).AsInteger(), 5);
  // Deleting a field also takes its item out of the controller, so the indexes move down: a
  // becomes item 0 and b item 1. The reads below use the new positions.
  delete c.Fields()->Items(0);
  // The first referrer owns the definition now, the second reads through it.
  EXPECT_EQ(a->ReferenceField(), nullptr);
  EXPECT_EQ(b->ReferenceField(), a);
  EXPECT_EQ(c.GetValue(0, 0).AsInteger(), 5);
  EXPECT_EQ(c.GetValue(0, 1).AsInteger(), 5);
}

// A field that reads through another hands its referrers on to that one when
// it goes, rather than leaving them without values.
TEST(DataControllerCore, ReferrersOfAFreedReferringFieldFollowItsReference) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  TcxCustomDataField* through = c.Fields()->Items(0);
  TcxCustomDataField* target = c.Fields()->Items(1);
  TcxCustomDataField* reader = c.AddItem(nullptr);
  reader->SetReferenceField(through);
  through->SetReferenceField(target);
  // The chain runs from reader through the middle field to target. Item 0 is filled with an empty
  // Variant and item 1 with 5, and item 2 gives 5, so the read goes to the end of the chain
  // instead of stopping halfway.
  AddRows(c, {{Variant(), Variant(5)}});
  EXPECT_EQ(c.GetValue(0, 2).AsInteger(), 5);
  delete through;
  EXPECT_EQ(reader->ReferenceField(), target);
  EXPECT_EQ(reader->ValueTypeClass(), IntValueType());
  EXPECT_EQ(c.GetValue(0, 1).AsInteger(), 5);
  // With the middle field gone, target is item 0 and reader item 1. The 6 is written through
  // reader and read back from target, which shows that a reference carries writes as well as
  // reads.
  c.SetValue(0, 1, Variant(6));
  EXPECT_EQ(c.GetValue(0, 0).AsInteger(), 6);
}

// Removing the item whose summary orders the groups is a change of sorting.
TEST(DataControllerCore, RemovingTheSummarySortingItemReportsASortingChange) {
  TController c;
  TObject group, amount;
  c.AddItem(&group);
  c.AddItem(&amount);
  c.ChangeValueTypeClass(0, StrValueType());
  c.ChangeValueTypeClass(1, IntValueType());
  AddRows(c, {{Variant(u"a"), Variant(1)}, {Variant(u"b"), Variant(4)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.SetSortingBySummaryDataItemIndex(1);
  int sortings = 0;
  // The handler is set after the grouping and summary sorting are in place, so the count of 1
  // belongs to the removal alone. The index must fall back to -1, since the item it named is gone.
  c.OnSortingChanged = [&](TObject*) { ++sortings; };
  c.RemoveItem(&amount);
  EXPECT_EQ(c.SortingBySummaryDataItemIndex(), -1);
  EXPECT_EQ(sortings, 1);
  EXPECT_EQ(RowsText(c), "g0-:0 g0-:1");
}

TEST(DataControllerCore, RowWalksGroupValuesAndPropertyChangesOfItems) {
  TController c;
  SetUpItems(c, {StrValueType(), IntValueType()});
  AddRows(c, {{Variant(u"b"), Variant(1)}, {Variant(u"a"), Variant(2)}, {Variant(u"b"), Variant(3)}});
  c.SetMultiSelect(true);
  // Row 2 is selected before row 0 on purpose. The walk over selected rows still gives 0, 2,
  // because it goes in row order and not in the order of selection.
  c.ChangeRowSelection(2, true);
  c.ChangeRowSelection(0, true);
  std::vector<Integer> all, selected;
  // Row and record are packed into one number, row * 10 + record. The expected 0, 11, 22 says that
  // rows 0, 1 and 2 show records 0, 1 and 2, as nothing is sorted yet.
  c.ForEachRow(false, [&](Integer ARow, const TcxRowInfo& AInfo) { all.push_back(ARow * 10 + AInfo.RecordIndex); });
  c.ForEachRow(true, [&](Integer ARow, const TcxRowInfo&) { selected.push_back(ARow); });
  EXPECT_EQ(all, (std::vector<Integer>{0, 11, 22}));
  EXPECT_EQ(selected, (std::vector<Integer>{0, 2}));

  // Only a sorted item (or -1, every item) needs the rows rebuilt.
  c.ChangeSorting(1, soAscending);
  EXPECT_TRUE(c.ItemPropertiesChanged(1));
  EXPECT_TRUE(c.ItemPropertiesChanged(-1));
  EXPECT_FALSE(c.ItemPropertiesChanged(0));

  // One value per grouping item; Nulls for a record that does not exist.
  c.Groups()->ChangeGrouping(0, 0);
  Variant values;
  // With a single grouping item the array runs from 0 to 0. Record 2 gives its "b", while record
  // 3, one past the last, still yields an array of that size where GetValue would raise.
  c.GetGroupValues(2, values);
  ASSERT_EQ(VarArrayHighBound(values, 1), 0);
  EXPECT_EQ(VarToStr(VarArrayGet(values, {0})), u"b");
  c.GetGroupValues(3, values);
  EXPECT_TRUE(VarIsNull(VarArrayGet(values, {0})));
}

TEST(DataControllerCore, AssignCopiesCompareButNotTheViewNotice) {
  TController a, b;
  // The handlers are empty because only their presence after Assign matters. The compare handler
  // decides the order of the data and goes along with the options; the update handler speaks for
  // the view of the controller it was set on and stays behind.
  a.OnCompare = [](TcxCustomDataController*, Integer, Integer, Integer, const Variant&, const Variant&, Integer&) {};
  a.OnUpdateControl = [](TcxUpdateControlInfo*) {};
  a.SetOptions({dcoCaseInsensitive});
  b.Assign(&a);
  EXPECT_TRUE(static_cast<bool>(b.OnCompare));
  EXPECT_FALSE(static_cast<bool>(b.OnUpdateControl));
  EXPECT_EQ(b.Options(), TcxDataControllerOptions({dcoCaseInsensitive}));
}

// ---- notices ----

TEST(DataControllerNotices, DataChangesMergeIntoTheMostSpecificKind) {
  // Each case starts from the same two records of two items. The expected text gives kind, item
  // and record: "dcField 1 1" is item 1 of record 1, and "dcRecord -1 1" is record 1 with no
  // single item. For dcTotal the two numbers are those of the last change.
  struct TCase {
    const char* name;
    std::function<void(TController&)> change;
    std::string expected;
  } cases[] = {
      {"one value", [](TController& c) { c.SetValue(1, 1, Variant(9)); }, "data dcField 1 1"},
      {"two items of one record",
       [](TController& c) {
         // Inside the lock, changes gather into one pending notice. The first write makes it a
         // change of item 0, the second touches another item of the same record, so it widens to
         // the record and the item becomes -1.
         c.BeginUpdate();
         c.SetValue(1, 0, Variant(9));
         c.SetValue(1, 1, Variant(9));
         c.EndUpdate();
       },
       "data dcRecord -1 1"},
      {"the same item twice",
       [](TController& c) {
         // A repeated write to the same item and record adds nothing new, so the pending notice
         // can stay as narrow as dcField.
         c.BeginUpdate();
         c.SetValue(1, 0, Variant(8));
         c.SetValue(1, 0, Variant(9));
         c.EndUpdate();
       },
       "data dcField 0 1"},
      {"two records",
       [](TController& c) {
         c.BeginUpdate();
         c.SetValue(0, 0, Variant(9));
         c.SetValue(1, 0, Variant(9));
         c.EndUpdate();
       },
       "data dcTotal 0 1"},
      // A later change never narrows a wider one that waits.
      {"three items of one record",
       [](TController& c) {
         c.BeginUpdate();
         c.SetValue(1, 0, Variant(9));
         c.SetValue(1, 1, Variant(9));
         c.SetValue(1, 0, Variant(8));
         c.EndUpdate();
       },
       "data dcRecord -1 1"},
      {"two records, then the second again",
       [](TController& c) {
         c.BeginUpdate();
         c.SetValue(0, 0, Variant(9));
         c.SetValue(1, 0, Variant(9));
         c.SetValue(1, 0, Variant(8));
         c.EndUpdate();
       },
       "data dcTotal 0 1"},
      {"a new record, then a value",
       [](TController& c) {
         c.BeginUpdate();
         // Two records exist, so the appended one has index 2. Adding a record is already a wide
         // change, and the value set after it must not narrow the notice to "dcField 0 2".
         Integer r = c.AppendRecord();
         c.SetValue(r, 0, Variant(9));
         c.EndUpdate();
       },
       "data dcTotal 0 2"},
  };
  // Every case gets a fresh controller, and the recorder is attached after the rows are added.
  // Comparing with a list of one text also demands that exactly one data notice was sent.
  for (auto& tc : cases) {
    TController c;
    SetUpItems(c, {IntValueType(), IntValueType()});
    AddRows(c, {{Variant(1), Variant(2)}, {Variant(3), Variant(4)}});
    TNoticeRecorder rec;
    rec.Attach(c);
    tc.change(c);
    EXPECT_EQ(rec.Only("data"), std::vector<std::string>{tc.expected}) << tc.name;
  }
}

// A cancelled edit names the record it gave its values back to, so a change
// of another record in the same update widens the notice instead of taking it.
TEST(DataControllerNotices, ACancelledEditIsNotLostToALaterChangeOfAnotherRecord) {
  for (Boolean another : {false, true}) {
    TController c;
    SetUpItems(c, {IntValueType(), IntValueType()});
    AddRows(c, {{Variant(1), Variant(2)}, {Variant(3), Variant(4)}});
    c.SetFocusedRowIndex(0);
    c.Edit();
    ASSERT_TRUE(c.SetEditValue(0, Variant(7), evsValue));
    TNoticeRecorder rec;
    // Attached after the edited value is set, so the notice of that write is not recorded and only
    // the cancel and what follows it are compared.
    rec.Attach(c);
    c.BeginUpdate();
    c.Cancel();
    // Cancelling restores the whole record, which alone gives "dcRecord -1 0". The write to record
    // 1 then widens the same pending notice to dcTotal, named after the last change: item 0,
    // record 1.
    if (another) c.SetValue(1, 0, Variant(9));
    c.EndUpdate();
    EXPECT_EQ(c.GetValue(0, 0).AsInteger(), 1);
    EXPECT_EQ(rec.Only("data"), std::vector<std::string>{another ? "data dcTotal 0 1" : "data dcRecord -1 0"})
        << another;
  }
}

TEST(DataControllerNotices, FocusMovesSendRowAndRecordNoticesAndSelectionListsChangedRows) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(0)}, {Variant(1)}, {Variant(2)}, {Variant(3)}});
  // Nothing is sorted here, so row and record numbers agree. That is why the move to row 3 is
  // expected as the same pair, 2->3, in both the row and the record notice.
  c.SetFocusedRowIndex(2);
  TNoticeRecorder rec;
  rec.Attach(c);
  c.SetFocusedRowIndex(3);
  EXPECT_TRUE(rec.Has("row 2->3"));
  EXPECT_TRUE(rec.Has("record 2->3"));
  // A sort that moves the focused record tells the view of its new row, though
  // the record stays the same.
  rec.Notices.clear();
  // Each value equals its record index, so descending order puts the focused record 3 at the top.
  // The focus follows the record, and its row goes from 3 to 0.
  c.ChangeSorting(0, soDescending);
  EXPECT_EQ(c.FocusedRowIndex(), 0);
  EXPECT_TRUE(rec.Has("row 3->0"));

  c.SetMultiSelect(true);  // selects the focused row, row 0 after the sort
  ASSERT_EQ(c.GetSelectedCount(), 1);
  ASSERT_EQ(c.GetSelectedRowIndex(0), 0);
  rec.Notices.clear();
  // The two selection changes are batched so that they are judged together. Comparing the state
  // before with the state after gives one row left and one row taken, whatever the steps between
  // were.
  c.BeginUpdate();
  c.ChangeRowSelection(0, false);
  c.ChangeRowSelection(1, true);
  c.EndUpdate();
  // One row selected before and one after: the notice names the row left and the row taken.
  EXPECT_EQ(rec.Only("selection"), std::vector<std::string>{"selection 0 1"});
  rec.Notices.clear();
  c.ChangeRowSelection(0, true);  // a second selected row: many rows changed
  EXPECT_EQ(rec.Only("selection"), std::vector<std::string>{"selection"});
}

TEST(DataControllerNotices, ListenersAreCalledPerEntryAndRemovedOneAtATime) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}});
  struct TListener : TObject {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
  } l;
  TNotifyEvent e(&l, &TListener::Changed);
  // The same object and event are registered twice on purpose. Each entry counts by itself: one
  // data change makes two calls, and one removal takes out one entry and leaves the other.
  c.AddDataChangedListener(&l, e);
  c.AddDataChangedListener(&l, e);
  c.SetValue(0, 0, Variant(2));
  EXPECT_EQ(l.Calls, 2);
  c.RemoveDataChangedListener(&l, e);
  EXPECT_EQ(c.DataChangedListenerCount(), 1);
}

TEST(DataControllerNotices, AListenerFreedByAnEarlierOneIsNotCalled) {
  // The first listener frees the second one's object, whose end takes its
  // entry out: the round of calls must not reach the freed object.
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}});
  struct TListener : TObject {
    TcxCustomDataController* Controller = nullptr;
    std::vector<std::string>* Log = nullptr;
    std::string Name;
    TListener* Victim = nullptr;
    // A listener unregisters itself when it is destroyed. The event passed here is built anew, yet
    // the entry is found, so entries are matched by object and method and not by the very event
    // value that was added.
    ~TListener() override {
      if (Controller) Controller->RemoveDataChangedListener(this, TNotifyEvent(this, &TListener::Changed));
    }
    void Changed(TObject*) {
      Log->push_back(Name);
      // The pointer is emptied before the object is deleted. On the second round Victim is null,
      // and deleting null does nothing, so the same handler can run again.
      delete std::exchange(Victim, nullptr);
    }
  };
  std::vector<std::string> log;
  auto* second = new TListener;
  TListener first;
  // The order of registration matters: first comes before second, so its call frees second while
  // second's own call is still due in the same round.
  for (auto [l, name] : {std::pair{&first, "first"}, std::pair{second, "second"}}) {
    l->Controller = &c;
    l->Log = &log;
    l->Name = name;
    c.AddDataChangedListener(l, TNotifyEvent(l, &TListener::Changed));
  }
  first.Victim = second;
  c.SetValue(0, 0, Variant(2));
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_EQ(c.DataChangedListenerCount(), 1);
  c.SetValue(0, 0, Variant(3));
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
  // The entry is taken out by hand here, so Controller is cleared afterwards. Otherwise the
  // destructor would ask for the same removal a second time.
  first.Controller->RemoveDataChangedListener(&first, TNotifyEvent(&first, &TListener::Changed));
  first.Controller = nullptr;
}

TEST(DataControllerNotices, ASortingHandlerThatSortsAgainIsNotCalledFromInsideItself) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(2), Variant(1)}, {Variant(1), Variant(2)}});
  int calls = 0, depth = 0, deepest = 0;
  c.OnSortingChanged = [&](TObject*) {
    ++calls;
    deepest = std::max(deepest, ++depth);
    // Sorting from inside the handler is what the guard has to absorb. Were nested calls let
    // through, depth would climb to 3 and stop there. The order depends on the call number, so
    // that the two inner sorts, ascending then descending, are both real changes.
    if (depth < 3) c.ChangeSorting(1, calls % 2 ? soAscending : soDescending);  // bounded, should the guard fail
    --depth;
  };
  c.ChangeSorting(0, soAscending);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(deepest, 1);
  c.ChangeSorting(0, soDescending);
  EXPECT_EQ(calls, 2) << "the guard is lifted once the handler returns";
  EXPECT_EQ(deepest, 1);
}

TEST(DataControllerNotices, ADescendantHearsEachUnlockedCheckBeforeItsNotices) {
  struct THooked : TController {
    std::vector<std::string> Log;
    void BeforeNotifyChanges() override { Log.push_back("before"); }
  } c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}});
  // Notices go into the same log as the hook's entries, which makes their relative order visible
  // in one list.
  c.OnUpdateControl = [&c](TcxUpdateControlInfo* info) { c.Log.push_back(TNoticeRecorder::Describe(info)); };
  c.Log.clear();
  c.BeginUpdate();
  // Two locks are taken, so the first EndUpdate still leaves one open and the log must stay empty.
  // Only the second EndUpdate may let the hook and the notice through.
  c.BeginUpdate();
  c.SetValue(0, 0, Variant(2));
  c.EndUpdate();
  EXPECT_TRUE(c.Log.empty()) << "still locked";
  c.EndUpdate();
  // The row engine's refresh at the end of the lock is one check, the end
  // of the lock itself another, with nothing left for it.
  EXPECT_EQ(c.Log, (std::vector<std::string>{"before", "data dcField 0 0", "before"}));
  // With nothing pending it is still asked, and nothing follows.
  c.Log.clear();
  c.AddChanges({});
  EXPECT_EQ(c.Log, std::vector<std::string>{"before"});
}

TEST(DataControllerNotices, AHandlerThatFreesTheControllerEndsTheNoticeCleanly) {
  // A handler frees the controller from inside a notice: the call that sent
  // it returns, a link the caller took learns that the controller went, and
  // nothing of what the change would have led to reaches a handler after it.
  struct TWatch {
    bool Freed = false;
    std::vector<std::string> AfterFree;
    // The link outlives the controller: once the controller is gone its Ref is null, which is how
    // a holder learns of it. Whoever took the link gives it back through RemoveListenerLink, a
    // static method, so no controller is needed for that.
    TcxDataListenerLink* Link = nullptr;
    TObject ListenerOwner;
    // Sets handlers for the kinds of call that could follow the notice that frees the controller.
    // Heard writes a name down only once Freed is set, so calls made before that moment do not
    // count and AfterFree has to stay empty.
    void Attach(TController* c) {
      Link = c->AddListenerLink();
      c->OnDataChanged = [this](TObject*) { Heard("data changed"); };
      c->OnGroupingChanged = [this](TObject*) { Heard("grouping changed"); };
      c->OnRecordChanged = [this](TcxCustomDataController*, Integer, Integer) { Heard("record changed"); };
      c->AddDataChangedListener(&ListenerOwner, [this](TObject*) { Heard("listener"); });
    }
    void Heard(const char* AWhat) {
      if (Freed) AfterFree.push_back(AWhat);
    }
    void Check(const char* ACase) {
      // Freed is checked first because the other checks mean nothing if the handler was not
      // reached: a case in which the controller is still there would have an empty AfterFree too.
      EXPECT_TRUE(Freed) << ACase;
      EXPECT_EQ(nullptr, Link->Ref) << ACase;
      EXPECT_TRUE(AfterFree.empty()) << ACase << ": " << (AfterFree.empty() ? "" : AfterFree.front());
      TcxCustomDataController::RemoveListenerLink(Link);
    }
  };
  {
    TWatch w;
    // On the heap, since the handler deletes it. After the call that triggers the notice only w is
    // used, which lives outside the controller.
    auto* c = new TController;
    SetUpItems(*c, {IntValueType()});
    AddRows(*c, {{Variant(1)}});
    w.Attach(c);
    c->OnUpdateControl = [c, &w](TcxUpdateControlInfo* info) {
      // Other update notices may pass by, so the type of the info picks the one that matters.
      // Freed is set before the delete, so that calls made while the controller is being destroyed
      // are caught as well.
      if (!dynamic_cast<TcxDataChangedInfo*>(info)) return;
      w.Freed = true;
      delete c;
    };
    c->SetValue(0, 0, Variant(2));
    w.Check("the data notice");
  }
  {
    TWatch w;
    auto* c = new TController;
    SetUpItems(*c, {IntValueType()});
    AddRows(*c, {{Variant(1)}});
    c->SetFocusedRowIndex(0);
    w.Attach(c);
    // The controller goes while Post is still on the call stack, so Post has to return without
    // touching its own members again.
    c->OnAfterPost = [c, &w](TcxCustomDataController*) {
      w.Freed = true;
      delete c;
    };
    c->Edit();
    c->SetEditValue(0, Variant(5), evsValue);
    c->Post();
    w.Check("after the post");
  }
  {
    // The notice sent while grouping is being rebuilt.
    TWatch w;
    auto* c = new TController;
    SetUpItems(*c, {IntValueType()});
    AddRows(*c, {{Variant(1)}, {Variant(2)}});
    w.Attach(c);
    c->OnUpdateControl = [c, &w](TcxUpdateControlInfo* info) {
      // This notice is sent from within ChangeGrouping, with the rows half way between the old and
      // the new layout. What remains of the rebuild must be dropped once the controller is gone.
      if (!dynamic_cast<TcxGroupingChangingInfo*>(info)) return;
      w.Freed = true;
      delete c;
    };
    c->Groups()->ChangeGrouping(0, 0);
    w.Check("the grouping notice");
  }
}

TEST(DataControllerNotices, AHandlerCannotStartARebuildInsideARebuild) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(3)}, {Variant(1)}, {Variant(2)}});
  int inner = 0;
  c.SetOnFilterRecord([&](TcxCustomDataController* dc, Integer, Boolean& accept) {
    // Setting the handler runs the filter pass over three records, hence three calls. If the inner
    // Refresh started a pass of its own, the handler would be entered again and the count would
    // exceed 3.
    ++inner;
    dc->Refresh();  // must not recurse into the running rebuild
    accept = true;
  });
  EXPECT_EQ(inner, 3);
  EXPECT_EQ(c.RowCount(), 3);
  // A handler that deletes records during the pass leaves rows of existing records only.
  c.SetOnFilterRecord([](TcxCustomDataController* dc, Integer r, Boolean& accept) {
    // The deletion happens once, on the first record of a pass that still has three. The check of
    // the count keeps later passes from deleting more, and the rows left are those of records 0
    // and 1.
    if (r == 0 && dc->GetRecordCount() == 3) dc->DeleteRecord(2);
    accept = true;
  });
  ASSERT_EQ(c.GetRecordCount(), 2);
  EXPECT_EQ(RowsText(c), "0 1");
}

// ---- sorting ----

TEST(DataControllerSorting, EqualValuesKeepRecordOrderInBothDirections) {
  TController c;
  SetUpItems(c, {IntValueType(), StrValueType()});
  AddRows(c, {{Variant(2), Variant(u"b")},
              {Variant(1), Variant(u"a")},
              {Variant(2), Variant(u"c")},
              {Variant::Null(), Variant(u"d")},
              {Variant(1), Variant(u"e")}});
  // The values are 2, 1, 2, Null, 1. Ascending gives Null (3), the ones (1, 4) and the twos (0,
  // 2). Descending is not the mirror image: twos 0 2, ones 1 4, then Null, with each tie still in
  // record order.
  c.ChangeSorting(0, soAscending);
  EXPECT_EQ(RowsText(c), "3 1 4 0 2");
  c.ChangeSorting(0, soDescending);
  EXPECT_EQ(RowsText(c), "0 2 1 4 3");
  c.ClearSorting(false);
  EXPECT_EQ(RowsText(c), "0 1 2 3 4");
}

// A field taken out of the sorting and grouping lays the rows out again at
// once, unless a batch of changes is open.
TEST(DataControllerSorting, RemovingASortedFieldRebuildsTheRows) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(0)}, {Variant(3), Variant(0)}, {Variant(2), Variant(0)}});
  c.ChangeSorting(0, soDescending);
  ASSERT_EQ(RowsText(c), "1 2 0");
  // The values 1, 3, 2 sorted descending show records 1 2 0. The removal goes to the info object
  // directly, and the rows have to be back in record order without a Refresh by the caller.
  c.DataControllerInfo()->RemoveField(c.GetItemField(0));
  EXPECT_EQ(RowsText(c), "0 1 2");
}

// A field whose properties changed may group its rows otherwise: a grouping
// one drops the selection, a field that only sorts keeps it.
TEST(DataControllerSorting, ChangedPropertiesOfAGroupingFieldDropTheSelection) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(0)}, {Variant(3), Variant(1)}, {Variant(2), Variant(0)}});
  c.SetMultiSelect(true);
  c.ChangeSorting(0, soAscending);
  // The values 1, 3, 2 put records 0 2 1 on the rows, so row 1 is record 2. Item 0 only sorts at
  // this point, which is why the selection of that row survives UpdateField.
  c.ChangeRowSelection(1, true);
  c.DataControllerInfo()->UpdateField(c.GetItemField(0));
  EXPECT_EQ(RowsText(c), "0 2 1");
  EXPECT_EQ(c.GetSelectedCount(), 1);
  c.Groups()->ChangeGrouping(1, 0);
  c.ChangeRowSelection(0, true);
  // The exact number does not matter here, only that something is selected before the field is
  // updated. Otherwise the 0 expected below would prove nothing.
  ASSERT_GT(c.GetSelectedCount(), 0);
  c.DataControllerInfo()->UpdateField(c.GetItemField(1));
  EXPECT_EQ(c.GetSelectedCount(), 0);
}

// The row that takes the focus when a row goes: a neighbour of the same
// level first, the next one before the previous one.
TEST(DataControllerSorting, TheNearestRowPrefersANeighbourOfTheSameLevel) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}});
  // A lone data row has no neighbour, so the answer is -1. A lone group row, checked at the end,
  // answers with itself instead.
  EXPECT_EQ(c.GetNearestRowIndex(0), -1);
  AddRows(c, {{Variant(2)}, {Variant(3)}});
  EXPECT_EQ(c.GetNearestRowIndex(0), 1);
  EXPECT_EQ(c.GetNearestRowIndex(2), 1);
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetNearestRowIndex(3); }), "RowIndex out of range");

  TController g;
  SetUpItems(g, {StrValueType(), StrValueType()});
  AddRows(g, {{Variant(u"A"), Variant(u"1")},
              {Variant(u"A"), Variant(u"2")},
              {Variant(u"B"), Variant(u"1")},
              {Variant(u"A"), Variant(u"2")}});
  g.Groups()->ChangeGrouping(0, 0);
  ASSERT_EQ(RowsText(g), "g0-:0 g0-:2");
  EXPECT_EQ(g.GetNearestRowIndex(1), 0);
  g.Groups()->ChangeGrouping(1, 1);
  g.Groups()->ChangeExpanding(0, true, false);
  g.Groups()->ChangeExpanding(2, true, false);
  // Row 0 is A, 1 is A/1, 2 is A/2, 3 and 4 are its records 1 and 3, and 5 is B. A neighbour is a
  // row directly above or below: B has the same level as A but does not stand next to it, so row 0
  // gives row 1.
  ASSERT_EQ(RowsText(g), "g0+:0 g1-:0 g1+:1 1 3 g0-:2");
  const struct {
    Integer Row, Nearest;
  } cases[] = {
      {0, 1},  // no neighbour of its level: the next row
      {1, 2},  // the next row of its level
      {2, 1},  // the previous row of its level
      {4, 3},  // the last record of its group: the one above
      {5, 4},  // the last row, alone on its level: the one above
  };
  for (const auto& t : cases) EXPECT_EQ(g.GetNearestRowIndex(t.Row), t.Nearest) << t.Row;
  // a lone group row stays itself
  c.Groups()->ChangeGrouping(0, 0);
  // The higher index goes first, because deleting record 1 first would move record 2 down to 1 and
  // make index 2 invalid.
  c.DeleteRecord(2);
  c.DeleteRecord(1);
  ASSERT_EQ(RowsText(c), "g0-:0");
  EXPECT_EQ(c.GetNearestRowIndex(0), 0);
}

// Clearing the sorting may keep the grouping fields' orders; without that
// every group level sorts ascending again.
TEST(DataControllerSorting, ClearingTheSortingKeepsOrResetsTheGroupingFieldsOrder) {
  TController c;
  SetUpItems(c, {StrValueType(), IntValueType()});
  AddRows(c, {{Variant(u"A"), Variant(2)},
              {Variant(u"B"), Variant(1)},
              {Variant(u"A"), Variant(1)},
              {Variant(u"B"), Variant(3)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.ChangeSorting(0, soDescending);
  // Group B comes before A in descending order. Within B, record 3 (value 3) precedes record 1
  // (value 1), and within A record 0 (value 2) precedes record 2 (value 1).
  c.ChangeSorting(1, soDescending);
  c.Groups()->FullExpand();
  EXPECT_EQ(RowsText(c), "g0+:3 3 1 g0+:0 0 2");
  // Group B keeps its place at the top, but its records fall back to record order, 1 then 3. The
  // group row therefore names record 1 now, where it named record 3 before.
  c.ClearSorting(true);
  c.Groups()->FullExpand();
  EXPECT_EQ(RowsText(c), "g0+:1 1 3 g0+:0 0 2") << "the group field stays descending, the other is unsorted";
  c.ClearSorting(false);
  c.Groups()->FullExpand();
  EXPECT_EQ(RowsText(c), "g0+:0 0 2 g0+:1 1 3");
}

TEST(DataControllerSorting, StoredValuesOrderAtTheEdgesOfEachKind) {
  const Double inf = std::numeric_limits<Double>::infinity();
  const Int64 low = std::numeric_limits<Int64>::min(), high = std::numeric_limits<Int64>::max();
  // Both directions are written out because one is not the reverse of the other: equal values keep
  // record order either way. The two "abcd" texts, records 1 and 5, read 1 5 ascending and
  // descending alike.
  struct TCase {
    const char* name;
    TcxValueTypeClass type;
    // One text is built with an explicit length of 2, so its zero character belongs to it and it
    // must sort after the plain "a" instead of tying with it. In the 64-bit case the lowest value,
    // at records 1 and 4, must still come after Null when ascending.
    std::vector<Variant> values;
    const char* ascending;
    const char* descending;
  } cases[] = {
      {"texts that share their first four characters",
       StrValueType(),
       {Variant(u"abcdz"), Variant(u"abcd"), Variant::Null(), Variant(u"abcda"), Variant(u"abc"), Variant(u"abcd")},
       "2 4 1 5 3 0",
       "0 3 1 5 4 2"},
      {"texts past the first code units and an empty text",
       StrValueType(),
       {Variant(u"\uffff"), Variant(u"b"), Variant(String(u"a\0", 2)), Variant(u"a"), Variant(u"")},
       "4 3 2 1 0",
       "0 1 2 3 4"},
      {"reals: signed zeros tie, infinities at the ends",
       TcxFloatValueType::Class(),
       {Variant(0.0), Variant(inf), Variant(-0.0), Variant::Null(), Variant(-inf), Variant(-1e-300)},
       "3 4 5 0 2 1",
       "1 0 2 5 4 3"},
      {"64-bit integers: the lowest value above Null",
       TcxLargeIntValueType::Class(),
       {Variant(high), Variant(low), Variant::Null(), Variant(Int64(0)), Variant(low)},
       "2 1 4 3 0",
       "0 3 1 4 2"},
      {"small integers",
       TcxSmallintValueType::Class(),
       {Variant(5), Variant(-32768), Variant(32767), Variant::Null(), Variant(-1)},
       "3 1 4 0 2",
       "2 0 4 1 3"},
      {"booleans",
       TcxBooleanValueType::Class(),
       {Variant(true), Variant(false), Variant::Null(), Variant(true)},
       "2 1 0 3",
       "0 3 1 2"},
  };
  for (auto& tc : cases) {
    TController c;
    SetUpItems(c, {tc.type});
    std::vector<std::vector<Variant>> rows;
    // Each value becomes a record of its own with a single item, so the numbers in the expected
    // texts are positions in the list of values.
    for (const Variant& v : tc.values) rows.push_back({v});
    AddRows(c, rows);
    c.ChangeSorting(0, soAscending);
    EXPECT_EQ(RowsText(c), tc.ascending) << tc.name;
    c.ChangeSorting(0, soDescending);
    EXPECT_EQ(RowsText(c), tc.descending) << tc.name;
  }
}

TEST(DataControllerSorting, ChangedValuesAndFlippedOrdersAreResortedFromTheRecords) {
  TController c;
  SetUpItems(c, {IntValueType(), StrValueType()});
  AddRows(c, {{Variant(3), Variant(u"x")},
              {Variant(1), Variant(u"y")},
              {Variant(2), Variant(u"x")},
              {Variant(1), Variant(u"z")}});
  // Item 0 ascending decides first, item 1 descending breaks ties. Records 1 and 3 both hold 1,
  // and "z" goes before "y", so record 3 leads; then come record 2 with 2 and record 0 with 3.
  c.BeginUpdate();
  c.ChangeSorting(0, soAscending);
  c.ChangeSorting(1, soDescending);
  c.EndUpdate();
  EXPECT_EQ(RowsText(c), "3 1 2 0");
  c.SetValue(0, 0, Variant(0));  // record 0 moves to the top
  EXPECT_EQ(RowsText(c), "0 3 1 2");
  c.SetValue(3, 1, Variant(u"a"));  // now behind record 1 among the 1s
  EXPECT_EQ(RowsText(c), "0 1 3 2");
  // The values are now 0, 1, 2, 1 by record. Reversing item 0 puts record 2 first and record 0
  // last, while the tie between 1 and 3 is still decided by item 1: "y" before "a". Once item 1 is
  // ascending as well, 3 goes before 1.
  c.ChangeSorting(0, soDescending);
  EXPECT_EQ(RowsText(c), "2 1 3 0");
  c.ChangeSorting(1, soAscending);
  EXPECT_EQ(RowsText(c), "2 3 1 0");
  // A value that leaves its group regroups it.
  c.Groups()->ChangeGrouping(1, 0);
  // Record 2 joins record 1 under "y". The groups follow the ascending order of item 1 ("a", "x",
  // "y"), and inside "y" item 0 still sorts descending, so record 2 with value 2 stands before
  // record 1 with value 1.
  c.SetValue(2, 1, Variant(u"y"));
  c.Groups()->FullExpand();
  EXPECT_EQ(RowsText(c), "g0+:3 3 g0+:0 0 g0+:2 2 1");
}

TEST(DataControllerSorting, ChangeItemSortingIndexMovesAddsOrDropsTheItemsSorting) {
  struct TCase {
    const char* Name;
    Integer Item, Index;
    const char* Sorting;  // item indexes of the sorting list after the call
  } cases[] = {
      {"moves a sorted item", 1, 0, "1 0"},
      {"-1 puts a sorted item first", 1, -1, "1 0"},
      {"a grouped ascending item given -1 loses its sorting", 2, -1, "0 1"},
      {"a grouped item joins with its group order", 2, 0, "2 0 1"},
      {"an item neither sorted nor grouped stays out", 3, 0, "0 1"},
  };
  for (const TCase& tc : cases) {
    TController c;
    SetUpItems(c, {IntValueType(), IntValueType(), IntValueType(), IntValueType()});
    AddRows(c, {{Variant(1), Variant(2), Variant(3), Variant(4)}});
    c.ChangeSorting(0, soAscending);
    c.ChangeSorting(1, soDescending);
    // Grouping by item 2 does not by itself put it on the sorting list, which reads "0 1" at this
    // point. The last case, where the call has no effect, shows that list unchanged.
    c.Groups()->ChangeGrouping(2, 0);
    // One case needs item 2 to have an ascending order of its own first, and it is recognised by a
    // word in its name. Renaming that case would change what it checks.
    if (std::string(tc.Name).find("loses") != std::string::npos) c.ChangeSorting(2, soAscending);
    c.ChangeItemSortingIndex(tc.Item, tc.Index);
    std::string got;
    for (Integer i = 0; i < c.GetSortingItemCount(); ++i)
      got += (i ? " " : "") + std::to_string(c.GetSortingItemIndex(i));
    EXPECT_EQ(got, tc.Sorting) << tc.Name;
  }
}

TEST(DataControllerSorting, CaseInsensitiveOptionMakesTextsThatDifferInCaseEqual) {
  TController c;
  SetUpItems(c, {StrValueType()});
  AddRows(c, {{Variant(u"b")}, {Variant(u"B")}, {Variant(u"a")}});
  c.ChangeSorting(0, soAscending);
  EXPECT_NE(c.CompareRecordsByField(0, 1, c.Fields()->Items(0), false), 0);
  // Changing the options is enough to lay the rows out again: they are read below without a
  // Refresh or another sorting call.
  c.SetOptions({dcoCaseInsensitive});
  EXPECT_EQ(c.CompareRecordsByField(0, 1, c.Fields()->Items(0), false), 0);
  EXPECT_EQ(RowsText(c), "2 0 1");  // "b" and "B" tie: record order
}

TEST(DataControllerSorting, AnInconsistentCompareHandlerGivesSomeOrderWithoutFault) {
  TController c;
  SetUpItems(c, {IntValueType()});
  std::vector<std::vector<Variant>> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({Variant(i % 7)});
  AddRows(c, rows);
  // A fixed seed makes the sequence the same on each run, so a failure can be repeated.
  std::mt19937 random(7);
  c.OnCompare = [&](TcxCustomDataController*, Integer, Integer, Integer, const Variant&, const Variant&, Integer& r) {
    // Gives -1, 0 or 1 with no relation to the records compared, which is no valid ordering at
    // all. Nothing can be said about the resulting order, only that the sort ends and loses no
    // record.
    r = static_cast<Integer>(random() % 3) - 1;
  };
  c.ChangeSorting(0, soAscending);
  ASSERT_EQ(c.RowCount(), 300);
  std::vector<bool> seen(300);
  // With 300 rows and 300 marks set, each record must appear exactly once. The checked access
  // raises for a record index outside 0 to 299 instead of writing past the flags.
  for (Integer r = 0; r < 300; ++r) seen.at(c.GetRowInfo(r).RecordIndex) = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300);
  // A handler that leaves Compare at 0 keeps record order.
  c.OnCompare = [](TcxCustomDataController*, Integer, Integer, Integer, const Variant&, const Variant&, Integer&) {};
  // The stored values repeat every seven records, so sorting by them would bring records 0, 7, 14
  // together. Plain record order shows that the handler's 0 counts as a tie and the values are not
  // looked at after it.
  c.Refresh();
  for (Integer r = 0; r < 300; ++r) EXPECT_EQ(c.GetRowInfo(r).RecordIndex, r);
}

TEST(DataControllerSorting, SortPointerListIsBoundedAndStable) {
  std::vector<int> values = {5, 1, 4, 1, 3};
  std::vector<void*> list;
  // The list holds addresses of the numbers, so the two equal 1s can be told apart: the one at
  // position 1 must come out before the one at position 3.
  for (int& v : values) list.push_back(&v);
  cxCustomData::SortPointerList(list.data(), 5,
                                [](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  EXPECT_EQ(list[0], &values[1]);
  EXPECT_EQ(list[1], &values[3]);
  EXPECT_EQ(*static_cast<int*>(list[4]), 5);
  std::mt19937 random(1);
  // A compare that contradicts itself must still end and stay within the five entries; no order is
  // expected from it. The call after it passes a null list with a count of 3, which has to return
  // without reading an entry.
  cxCustomData::SortPointerList(list.data(), 5, [&](void*, void*) { return static_cast<Integer>(random() % 3) - 1; });
  cxCustomData::SortPointerList(nullptr, 3, [](void*, void*) { return 0; });
}

// A position outside a field list is the framework's list index error, never a
// silent clamp or a library exception that no caller expects.
TEST(DataControllerSorting, FieldListPositionsOutsideTheListRaiseTheListIndexError) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  // A list on its own, not the one the controller sorts by; the controller only lends its fields.
  // Its rows are not involved in any of the errors below.
  TcxSortingFieldList list;
  list.Add(c.Fields()->Items(0), soAscending);
  EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(2, c.Fields()->Items(1), soAscending); }),
            "List index out of bounds (2)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(-1, c.Fields()->Items(1), soAscending); }),
            "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.SetSortOrder(1, soDescending); }), "List index out of bounds (1)");
  EXPECT_EQ(list.Count(), 1);
  // With one entry, position 1 is a valid insert and appends, while 2 and -1 are refused.
  // SetSortOrder needs an entry that exists, so for it 1 is already outside. The refused inserts
  // left the count at 1.
  list.Insert(1, c.Fields()->Items(1), soDescending);
  EXPECT_EQ(list.SortOrderByField(c.Fields()->Items(1)), soDescending);
}

// ---- group tree ----

TEST(DataControllerGroups, RowsFollowExpansionOfTheGroupTree) {
  TController c;
  SetUpItems(c, {StrValueType(), StrValueType(), IntValueType()});
  AddRows(c, {{Variant(u"A"), Variant(u"1"), Variant(0)},
              {Variant(u"A"), Variant(u"2"), Variant(1)},
              {Variant(u"B"), Variant(u"1"), Variant(2)},
              {Variant(u"A"), Variant(u"2"), Variant(3)},
              {Variant(u"A"), Variant(u"2"), Variant(4)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeGrouping(1, 1);
  // The records form A with A/1 (record 0) and A/2 (records 1, 3, 4), and B with B/1 (record 2).
  // Groups start collapsed, so only the two outer rows show.
  EXPECT_EQ(RowsText(c), "g0-:0 g0-:2");
  EXPECT_EQ(c.Groups()->GetChildCount(-1), 2);
  c.Groups()->ChangeExpanding(0, true, false);  // A
  EXPECT_EQ(RowsText(c), "g0+:0 g1-:0 g1-:1 g0-:2");
  c.Groups()->ChangeExpanding(2, true, false);  // A/2 with three records
  EXPECT_EQ(RowsText(c), "g0+:0 g1-:0 g1+:1 1 3 4 g0-:2");
  EXPECT_EQ(c.RowCount(), 7);
  // The rows are A, A/1, A/2, records 1, 3 and 4, then B. Row 4 lies under A although A/2 stands
  // between them, row 2 counts as lying under itself, and row 6 is B, outside of A.
  EXPECT_TRUE(c.Groups()->HasAsParent(4, 0));
  EXPECT_TRUE(c.Groups()->HasAsParent(2, 2));
  EXPECT_FALSE(c.Groups()->HasAsParent(6, 0));
  // A row number is turned into a group index here, because the tree's own calls take the group.
  // Rows shift with each expansion, whereas the group index stays as long as the tree is the same.
  Integer a2 = c.Groups()->GetDataGroupIndexByRowIndex(2);
  EXPECT_EQ(c.Groups()->GetChildCount(a2), 3);
  EXPECT_EQ(c.Groups()->GetChildRecordIndex(a2, 2), 4);
  // Collapsing A hides A/2; the row of A answers for the hidden groups too.
  c.Groups()->ChangeExpanding(0, false, false);
  EXPECT_EQ(RowsText(c), "g0-:0 g0-:2");
  EXPECT_EQ(c.Groups()->GetDataGroupIndexByRowIndex(0), 0);
  c.Groups()->FullExpand();
  EXPECT_EQ(RowsText(c), "g0+:0 g1+:0 0 g1+:1 1 3 4 g0+:2 g1+:2 2");
  std::vector<Integer> records;
  // Row 0 is A, and its records are gathered from both inner groups in row order: 0 from A/1, then
  // 1, 3 and 4 from A/2. Record 2 belongs to B and is left out.
  c.Groups()->LoadRecordIndexesByRowIndex(records, 0);
  EXPECT_EQ(records, (std::vector<Integer>{0, 1, 3, 4}));
}

// Groups found by their value and by a record, and the rows of groups and
// of their records, opened up on the way where asked.
TEST(DataControllerGroups, GroupsAreFoundByValueAndRecordAndOpenedToShowThem) {
  TController c;
  SetUpItems(c, {StrValueType(), StrValueType()});
  AddRows(c, {{Variant(u"A"), Variant(u"1")},
              {Variant(u"A"), Variant(u"2")},
              {Variant(u"B"), Variant(u"1")},
              {Variant(u"A"), Variant(u"2")},
              {Variant(u"A"), Variant(u"2")}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeGrouping(1, 1);
  // The flat tree: A 0, A/1 1, A/2 2, B 3, B/1 4; the record list holds
  // A/1 at 0, A/2 at 1..3 and B/1 at 4.
  TcxDataControllerGroups* groups = c.Groups();
  // Parent is a group index, -1 for the top level, and the search covers direct children only. "2"
  // is found under A (0) but not under B (3), which holds just "1", and group 2 is on the last
  // level, so it has no child groups to search.
  struct TCase {
    Integer Parent;
    const char16_t* Value;
    Integer Group;
  } cases[] = {{-1, u"B", 3}, {-1, u"C", -1}, {0, u"2", 2}, {3, u"2", -1}, {2, u"2", -1}};
  for (const TCase& tc : cases)
    EXPECT_EQ(groups->GetDataGroupIndexByGroupValue(tc.Parent, Variant(tc.Value)), tc.Group);
  EXPECT_EQ(VarToStr(groups->GetGroupValue(2)), u"2");
  EXPECT_EQ(groups->GetGroupDisplayText(3), u"B");
  EXPECT_EQ(groups->GetFirstRecordIndex(0), 0);
  EXPECT_EQ(groups->GetFirstRecordIndex(2), 1);

  TcxCustomDataControllerInfo* info = c.DataControllerInfo();
  TcxDataGroups* tree = info->DataGroups();
  EXPECT_EQ(tree->FindGroupAtLevel(4, 0), 3);
  EXPECT_EQ(tree->FindGroupAtLevel(2, 1), 2);
  EXPECT_EQ(tree->FindGroupAtLevel(5, 0), -1);
  // The record list reads 0, 1, 3, 4, 2 by record. Position 3 is record 4, the last one of A/2,
  // which is group 2.
  EXPECT_EQ(info->FindDataGroupByListIndex(3), 2);

  // A first child stands for its parent's row; a later one opens its parent.
  EXPECT_EQ(info->RevealGroupRow(1, -1), 0);
  EXPECT_EQ(RowsText(c), "g0-:0 g0-:2");
  EXPECT_EQ(info->RevealGroupRow(2, -1), 2);
  EXPECT_EQ(RowsText(c), "g0+:0 g1-:0 g1-:1 g0-:2");
  // The row of a record of a collapsed group: none, unless it may be opened.
  EXPECT_EQ(info->GetDataRowOfGroup(2, 3, false), -1);
  // The second argument is a position in the record list and not a record: 4 is record 2, the only
  // one of B/1. Showing it opens both B (row 3) and B/1 (row 4), so the record lands on row 5.
  EXPECT_EQ(info->GetDataRowOfGroup(4, 4, true), 5);
  EXPECT_EQ(RowsText(c), "g0+:0 g1-:0 g1-:1 g0+:2 g1+:2 2");
  EXPECT_EQ(info->GetDataRowOfGroup(4, 4, false), 5);
}

// A tree put together group by group: A (expanded: A1 collapsed, A2
// expanded over three records) and B collapsed over B1.
TEST(DataControllerGroups, AHandBuiltTreeNumbersItsRowsAndTakesReplacedGroups) {
  TcxDataGroups tree;
  // The number of fields sets the number of group levels, here two. Null will do, because the tree
  // is numbered without reading a value.
  tree.AddField(nullptr);
  tree.AddField(nullptr);
  struct TGroup {
    Integer Level;
    bool Expanded;
    Integer Begin, End;
  };
  // Begin and End include both ends but mean different things by level. For an outer group they
  // are indexes of its child groups: A spans groups 1 to 2 and B just group 4. For a last-level
  // group they are record list positions: A2 spans positions 1 to 3.
  const TGroup groups[] = {{0, true, 1, 2}, {1, false, 0, 0}, {1, true, 1, 3}, {0, false, 4, 4}, {1, true, 4, 5}};
  for (const TGroup& g : groups) {
    TcxDataGroupInfo* info = tree.AddItem();
    info->Level = g.Level;
    info->Expanded = g.Expanded;
    info->BeginRecordListIndex = g.Begin;
    info->EndRecordListIndex = g.End;
  }
  // The groups were filled in after being added, so the row numbers have to be worked out now. A,
  // A1 and A2 take rows 0 to 2, A2's records 3 to 5 and B row 6. Hidden B1 shares row 6 with its
  // parent, which leaves 7 rows in all.
  tree.Rebuild();
  std::vector<Integer> rows;
  for (Integer i = 0; i < tree.Count(); ++i) rows.push_back(tree.Items(i)->RowIndex);
  EXPECT_EQ(rows, (std::vector<Integer>{0, 1, 2, 6, 6}));
  EXPECT_EQ(tree.RowCount(), 7);
  TcxDataGroupInfo* shown;
  EXPECT_EQ(tree.FindByRowIndex(6, shown), 3);  // B, not the hidden B1
  // a data row belongs to its last-level group and to that group's parents
  EXPECT_EQ(tree.GetIndexByRowIndex(4), 2);
  EXPECT_EQ(tree.GetIndexByRowIndexLevel(4, 0), 0);
  // Row 0 is A itself. Asked for a deeper level than its own, it answers with its first child, A1.
  EXPECT_EQ(tree.GetIndexByRowIndexLevel(0, 1), 1);
  EXPECT_EQ(tree.GetRowInfo(4).Level, 2);
  // A2's records fill rows 3 to 5 from list positions 1 to 3, so row 4 is position 2. Data rows
  // have the level after the last group level, which is 2 here.
  EXPECT_EQ(tree.GetRowInfo(4).RecordListIndex, 2);

  // an expanded B in B's place shows B1 and its two records
  auto* b = new TcxDataGroupInfo;
  b->Expanded = true;
  b->BeginRecordListIndex = b->EndRecordListIndex = 4;
  // The tree takes the very pointer it is given, as the next check shows. Row numbers stay stale
  // until Rebuild: B is then row 6, B1 row 7 and its records rows 8 and 9, so the count grows from
  // 7 to 10.
  tree.SetItem(3, b);
  EXPECT_EQ(tree.Items(3), b);
  tree.Rebuild();
  EXPECT_EQ(tree.Items(4)->RowIndex, 7);
  EXPECT_EQ(tree.RowCount(), 10);
  EXPECT_EQ(tree.GetIndexByRowIndex(9), 4);
  EXPECT_EQ(MessageOf<EListError>([&] { tree.SetItem(5, nullptr); }), "List index out of bounds (5)");
  EXPECT_EQ(tree.Count(), 5);
}

TEST(DataControllerGroups, GroupingWithoutRowsLeavesNoTreeAndAlwaysExpandedIgnoresCollapse) {
  TController c;
  SetUpItems(c, {IntValueType()});
  // Grouping is set before a single record exists. That must give no rows at all, so asking for
  // row 0 is an error and not an empty group.
  c.Groups()->ChangeGrouping(0, 0);
  EXPECT_EQ(c.RowCount(), 0);
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetRowInfo(0); }), "RowIndex out of range");
  AddRows(c, {{Variant(1)}, {Variant(2)}, {Variant(1)}});
  c.SetOptions(c.Options() + dcoGroupsAlwaysExpanded);
  EXPECT_EQ(RowsText(c), "g0+:0 0 2 g0+:1 1");
  // With the option on, collapsing one group or all of them is accepted without an error but has
  // no effect, so the row text stays as it was.
  c.Groups()->ChangeExpanding(0, false, false);
  c.Groups()->FullCollapse();
  EXPECT_EQ(RowsText(c), "g0+:0 0 2 g0+:1 1");
}

TEST(DataControllerGroups, SavedExpansionSurvivesARefreshWhereTheValueStillExists) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}, {Variant(2)}, {Variant(3)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeExpanding(1, true, false);  // group 2
  // Record 0 now holds 5 and moves to a new group at the end. Group 2 slides from row 1 to row 0
  // and is still the open one, so the saved state was found by value and not by row.
  c.SetValue(0, 0, Variant(5));                 // group 1 vanishes
  EXPECT_EQ(RowsText(c), "g0+:1 1 g0-:2 g0-:0");
}

TEST(DataControllerGroups, TheSavedStatesOfAVanishedGroupsChildrenGoWithIt) {
  TController c;
  SetUpItems(c, {IntValueType(), StrValueType()});
  c.SetOptions(c.Options() + dcoSaveExpanding);
  AddRows(c, {{Variant(1), Variant(u"x")}, {Variant(2), Variant(u"x")}, {Variant(4), Variant(u"x")}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeGrouping(1, 1);
  // Each call adds rows, so the later numbers count those opened before. With 1 and 1/x open,
  // their rows and record 0 fill rows 0 to 2, group 2 is row 3, and 4 is row 4 with its child on
  // row 5.
  for (Integer row : {0, 1, 4, 5}) c.Groups()->ChangeExpanding(row, true, false);  // 1, 1/x, 4, 4/x
  ASSERT_EQ(RowsText(c), "g0+:0 g1+:0 0 g0-:1 g0+:2 g1+:2 2");
  c.SetValue(0, 0, Variant(3));  // group 1 vanishes, 4 stays
  EXPECT_EQ(RowsText(c), "g0-:1 g0-:0 g0+:2 g1+:2 2");
  // Group 2's "x" shares only the child's own value with the vanished one.
  c.Groups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(RowsText(c), "g0+:1 g1-:1 g0-:0 g0+:2 g1+:2 2");
}

TEST(DataControllerGroups, SavedExpansionFindsItsGroupTheWayRowsAreGrouped) {
  TController c;
  SetUpItems(c, {StrValueType()});
  c.SetOptions(c.Options() + dcoCaseInsensitive);
  AddRows(c, {{Variant(u"a")}, {Variant(u"b")}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeExpanding(0, true, false);
  // InsertRecord returns the new index, which is then given its value; the old records move up to
  // 1 and 2. The state was saved under "a" and the group is now named by "A", so it is found only
  // if the lookup ignores case as the grouping does.
  c.SetValue(c.InsertRecord(0), 0, Variant(u"A"));  // the group now starts with "A"
  EXPECT_EQ(RowsText(c), "g0+:0 0 1 g0-:2");
}

TEST(DataControllerGroups, SavedExpansionKeepsItsGroupWhenRecordsMoveUnderIt) {
  // Deleting or inserting a record renumbers the records after it while the
  // old tree still names them: the expanded group must stay the one expanded.
  for (const char* change : {"delete", "insert"}) {
    TController c;
    SetUpItems(c, {IntValueType()});
    AddRows(c, {{Variant(1)}, {Variant(2)}, {Variant(3)}});
    c.SetMultiSelect(true);
    c.Groups()->ChangeGrouping(0, 0);
    c.Groups()->ChangeExpanding(1, true, false);  // group 2
    // One group is open and another is selected, so both kinds of saved state have to follow their
    // groups when the records are renumbered. Row 3 is group 3, because the open group 2 shows its
    // record on row 2.
    c.ChangeRowSelection(3, true);                // group 3
    ASSERT_EQ(RowsText(c), "g0-:0 g0+:1 1 g0-:2") << change;
    if (std::string(change) == "delete") {
      // Group 1 loses its only record. The rows are then group 2, its record (now 0) and group 3,
      // so the selected group moves from row 3 to row 2.
      c.DeleteRecord(0);
      EXPECT_EQ(RowsText(c), "g0+:0 0 g0-:1") << change;
      EXPECT_TRUE(c.IsRowSelected(2)) << change;
    } else {
      // The new record takes index 0 and pushes the others up by one. Its value 4 makes a last
      // group, so groups 1 to 3 keep their rows and the selection stays on row 3.
      c.SetValue(c.InsertRecord(0), 0, Variant(4));
      EXPECT_EQ(RowsText(c), "g0-:1 g0+:2 2 g0-:3 g0-:0") << change;
      EXPECT_TRUE(c.IsRowSelected(3)) << change;
    }
    EXPECT_EQ(c.GetSelectedCount(), 1) << change;
  }
}

TEST(DataControllerGroups, EditingTheGroupValueOfAGroupsFirstRecordKeepsThatGroupExpanded) {
  // The tree names a group by its first record: its value must be read
  // before the edit moves that record to another group.
  for (bool byEditor : {false, true}) {
    TController c;
    SetUpItems(c, {StrValueType()});
    AddRows(c, {{Variant(u"a")}, {Variant(u"a")}, {Variant(u"b")}});
    c.Groups()->ChangeGrouping(0, 0);
    c.Groups()->ChangeExpanding(0, true, false);  // group "a"
    ASSERT_EQ(RowsText(c), "g0+:0 0 1 g0-:2") << byEditor;
    // The same change is made in two ways, by an edit that is posted and by a direct write. Both
    // must read the old value before the record leaves group "a".
    if (byEditor) {
      c.SetFocusedRecordIndex(0);
      c.Edit();
      c.SetEditValue(0, Variant(u"c"), evsValue);
      c.Post();
      EXPECT_EQ(c.FocusedRecordIndex(), 0) << byEditor;
      // The posted record is focused: its new group opens to show it.
      EXPECT_EQ(RowsText(c), "g0+:1 1 g0-:2 g0+:0 0") << byEditor;
    } else {
      // No record is focused here, so nothing asks for the new group "c" to be opened and it
      // appears collapsed, unlike after the posted edit.
      c.SetValue(0, 0, Variant(u"c"));
      EXPECT_EQ(RowsText(c), "g0+:1 1 g0-:2 g0-:0") << byEditor;
    }
  }
}

// ---- editing ----

TEST(DataControllerEditing, EditInsertCancelPostFollowTheStateMachine) {
  // State, record count and focused record are checked after each step and not only at the end, so
  // a wrong state in between cannot hide behind a right final one.
  struct TStep {
    const char* action;
    TcxDataControllerEditState state;
    Integer recordCount;
    Integer focusedRecord;
  };
  struct TCase {
    const char* name;
    std::vector<TStep> steps;
    const char* record1Value;
  } cases[] = {
      {"edit then cancel restores",
       {{"edit", {dceEdit}, 3, 1}, {"set 9", {dceEdit, dceChanging, dceModified}, 3, 1}, {"cancel", {}, 3, 1}},
       "11"},
      {"edit then post keeps",
       {{"edit", {dceEdit}, 3, 1}, {"set 9", {dceEdit, dceChanging, dceModified}, 3, 1}, {"post", {}, 3, 1}},
       "9"},
      {"insert then cancel removes", {{"insert", {dceInsert}, 4, 1}, {"cancel", {}, 3, 1}}, "11"},
      {"untouched insert is dropped by post", {{"insert", {dceInsert}, 4, 1}, {"post", {}, 3, 1}}, "11"},
      {"forced post keeps an untouched insert", {{"insert", {dceInsert}, 4, 1}, {"force post", {}, 4, 1}}, "null"},
      {"append then post",
       {{"append", {dceInsert}, 4, 3}, {"set 9", {dceInsert, dceChanging, dceModified}, 4, 3}, {"post", {}, 4, 3}},
       "11"},
      {"delete focused", {{"delete", {}, 2, 1}}, "12"},
  };
  for (auto& tc : cases) {
    TController c;
    SetUpItems(c, {IntValueType()});
    AddRows(c, {{Variant(10)}, {Variant(11)}, {Variant(12)}});
    // Record 1, with 11, is focused at the start. An insert goes before it and takes index 1
    // itself, an append gets index 3, and a delete lets 12 move down to index 1, where the focus
    // stays.
    c.SetFocusedRowIndex(1);
    for (auto& step : tc.steps) {
      std::string a = step.action;
      if (a == "edit")
        c.Edit();
      else if (a == "insert")
        c.Insert();
      else if (a == "append")
        c.Append();
      else if (a == "cancel")
        c.Cancel();
      else if (a == "post")
        c.Post();
      else if (a == "force post")
        c.Post(true);
      else if (a == "delete")
        c.DeleteFocused();
      else if (a == "set 9")
        c.SetEditValue(0, Variant(9), evsValue);
      EXPECT_EQ(c.EditState(), step.state) << tc.name << ": " << a;
      EXPECT_EQ(c.GetRecordCount(), step.recordCount) << tc.name << ": " << a;
      EXPECT_EQ(c.FocusedRecordIndex(), step.focusedRecord) << tc.name << ": " << a;
    }
    // Null is shown as "null", the expected text after the forced post: the inserted record, still
    // without a value, sits at index 1.
    EXPECT_EQ(StringToUTF8(VarToStrDef(c.GetValue(1, 0), u"null")), tc.record1Value) << tc.name;
  }
}

TEST(DataControllerEditing, AnEditedRecordStaysInPlaceUntilPostedAndAnInsertGoesBeforeTheFocusedRow) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(10)}, {Variant(20)}, {Variant(30)}});
  c.ChangeSorting(0, soAscending);
  c.SetFocusedRowIndex(0);
  c.Edit();
  // The new value 25 belongs between 20 and 30, but the row must not jump away under the user.
  // Only Post sorts the record again, which gives records 1, 0, 2.
  c.SetEditValue(0, Variant(25), evsValue);
  EXPECT_EQ(RowsText(c), "0 1 2");  // stays before the record that followed it
  c.Post();
  EXPECT_EQ(RowsText(c), "1 0 2");
  EXPECT_EQ(c.FocusedRecordIndex(), 0);
  c.SetFocusedRowIndex(2);  // record 2
  // The inserted record has no value yet, and Null sorts first when ascending. It still stands
  // where it was inserted, because a record being edited is held in place.
  c.Insert();
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
  EXPECT_EQ(c.GetRecordCount(), 4);
  EXPECT_EQ(RowsText(c), "1 0 2 3");  // the new record 2 sits before the shifted old one
}

// The grouping values of the record an insert goes before fill the new record's
// grouping items: with no focused row that is record 0.
TEST(DataControllerEditing, AnInsertTakesTheGroupValuesOfTheRecordItGoesBefore) {
  struct TCase {
    Integer FocusedRow;  // -1: none
    const char* Kind;
  } cases[] = {{-1, "b"}, {0, "a"}, {2, "b"}};
  for (const TCase& tc : cases) {
    TController c;
    SetUpItems(c, {StrValueType(), IntValueType()});
    AddRows(c, {{Variant(u"b"), Variant(1)}, {Variant(u"a"), Variant(2)}});
    c.Groups()->ChangeGrouping(0, 0);
    c.Groups()->FullExpand();
    c.SetFocusedRowIndex(tc.FocusedRow);  // rows: g a, record 1, g b, record 0
    ASSERT_EQ(c.FocusedRowIndex(), tc.FocusedRow);
    c.Insert();
    Integer r = c.GetEditingRecordIndex();
    // With no row focused the new record is put before record 0 and so becomes record 0. With a
    // focus it is the record in focus after the insert. Item 1 does not group, so it is left Null
    // in each case.
    EXPECT_EQ(r, tc.FocusedRow < 0 ? 0 : c.FocusedRecordIndex()) << tc.FocusedRow;
    EXPECT_EQ(StringToUTF8(VarToStrDef(c.GetValue(r, 0), u"null")), tc.Kind) << tc.FocusedRow;
    EXPECT_TRUE(VarIsNull(c.GetValue(r, 1))) << tc.FocusedRow;
  }
}

TEST(DataControllerEditing, EmptyTextStoresNullAndImmediatePostEndsTheEdit) {
  TController c;
  SetUpItems(c, {StrValueType()});
  AddRows(c, {{Variant(u"x")}});
  c.SetFocusedRowIndex(0);
  // Neither Edit nor Post is called here. Setting the value starts the edit, and this option ends
  // it straight away, so the edit state is empty again when the call returns.
  c.SetOptions(c.Options() + dcoImmediatePost);
  EXPECT_TRUE(c.SetEditValue(0, Variant(u""), evsText));
  EXPECT_TRUE(VarIsNull(c.GetValue(0, 0)));
  EXPECT_TRUE(c.EditState().Empty());
}

TEST(DataControllerEditing, TheFocusedRecordsEditValueIsReadBeforeEditingAndAnEditedControllerCanGo) {
  auto c = std::make_unique<TController>();
  SetUpItems(*c, {StrValueType()});
  AddRows(*c, {{Variant(u"x")}, {Variant(u"y")}});
  c->SetFocusedRowIndex(1);
  // Reading the value for an editor needs no open edit and must not start one, which is why the
  // edit state is still empty right after it.
  EXPECT_EQ(c->GetEditValue(0, evsValue).AsString(), u"y");
  EXPECT_TRUE(c->EditState().Empty());
  c->Edit();
  EXPECT_TRUE(c->SetEditValue(0, Variant(u"z"), evsValue));
  EXPECT_EQ(c->GetEditValue(0, evsValue).AsString(), u"z");
  // freed in the middle of the edit, with its saved copy of the record
  c.reset();
}

TEST(DataControllerEditing, TheNewItemRowPostsIntoAFreshRecordEachTime) {
  TController c;
  SetUpItems(c, {IntValueType()});
  c.SetUseNewItemRowForEditing(true);
  for (int i = 0; i < 2; ++i) {
    // Each round goes through focus, edit and post on the new-item row. Edit counts as an insert
    // there, and the value reads Null at the start of the second round too, so the 40 posted
    // before has not stayed in the row.
    c.SetNewItemRowFocused(true);
    c.Edit();
    EXPECT_TRUE(c.EditState().Contains(dceInsert));
    EXPECT_TRUE(VarIsNull(c.GetEditValue(0, evsValue)));
    c.SetEditValue(0, Variant(40 + i), evsValue);
    c.Post();
  }
  EXPECT_EQ(c.GetRecordCount(), 2);
  EXPECT_EQ(c.GetValue(1, 0).AsInteger(), 41);
  // Switching the new-item row off leaves GetEditValue no record to read, and it reports this as
  // an index out of range instead of returning Null.
  c.SetUseNewItemRowForEditing(false);
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.GetEditValue(0, evsValue); }),
            "RecordIndex out of range");
}

TEST(DataControllerEditing, AnUntouchedInsertIsPostedOnlyWhenForced) {
  for (Boolean force : {false, true}) {
    TController c;
    SetUpItems(c, {IntValueType()});
    AddRows(c, {{Variant(1)}, {Variant(2)}});
    c.SetFocusedRowIndex(0);
    std::vector<std::string> heard;
    c.OnBeforePost = [&](TcxCustomDataController*) { heard.push_back("before post"); };
    c.OnAfterPost = [&](TcxCustomDataController*) { heard.push_back("after post"); };
    c.OnAfterCancel = [&](TcxCustomDataController*) { heard.push_back("cancel"); };
    c.Insert();
    // Without force, posting an untouched insert acts as a cancel: the count returns to 2 and not
    // even the before-post handler is called. With force the empty record is kept, 2 + 1 = 3, and
    // both post handlers run.
    c.Post(force);
    EXPECT_EQ(c.GetRecordCount(), force ? 3 : 2) << force;
    EXPECT_EQ(heard,
              force ? (std::vector<std::string>{"before post", "after post"}) : (std::vector<std::string>{"cancel"}))
        << force;
  }
}

// A cancelled edit gives a source's record back its own shown text, not the
// text of its value.
TEST(DataControllerEditing, ACancelledEditWritesTheSavedTextBackToTheSource) {
  struct TTextSource : TcxCustomDataSource {
    Integer Value = 1;
    Integer GetRecordCount() override { return 1; }
    TcxDataRecordHandle GetRecordHandle(Integer) override { return reinterpret_cast<TcxDataRecordHandle>(1); }
    Variant GetValue(TcxDataRecordHandle, TcxDataItemHandle) override { return Variant(Value); }
    // The text depends on the value in a way that the value alone cannot give: 1 is shown as
    // "one", not "1". Writing back "one" after a cancel therefore proves that the saved text was
    // used.
    String GetDisplayText(TcxDataRecordHandle, TcxDataItemHandle) override { return Value == 1 ? u"one" : u"?"; }
    void SetValue(TcxDataRecordHandle, TcxDataItemHandle, const Variant& AValue) override {
      Value = AValue.AsInteger();
    }
  } source;
  struct TTextProvider : TcxCustomDataProvider {
    using TcxCustomDataProvider::TcxCustomDataProvider;
    std::vector<String> Texts;
    // Only notes the texts that come back for the source. The check at the end can then demand
    // exactly one, so a write during the edit itself would show as well.
    void SetSourceDisplayText(Integer, TcxCustomDataField*, const String& AText) override { Texts.push_back(AText); }
  };
  struct TTextController : TcxDataController {
    // While the base constructor runs, a call of a virtual method does not reach this class. The
    // parts are made again here, when GetDataProviderClass below is in effect, so that the
    // controller gets the recording provider.
    TTextController() : TcxDataController(nullptr) { RecreateClassedParts(); }
    TcxCustomDataProviderClass GetDataProviderClass() override {
      return [](TcxCustomDataController* c) -> TcxCustomDataProvider* { return new TTextProvider(c); };
    }
  } c;
  SetUpItems(c, {IntValueType()});
  c.ChangeTextStored(0, true);
  c.SetCustomDataSource(&source);
  c.SetFocusedRowIndex(0);
  c.Edit();
  ASSERT_TRUE(c.SetEditValue(0, Variant(5), evsValue));
  // The edit has already reached the source, so cancelling cannot just drop a copy. It has to
  // write the old value 1 and the old text back.
  EXPECT_EQ(source.Value, 5);
  c.Cancel();
  EXPECT_EQ(source.Value, 1);
  EXPECT_EQ(static_cast<TTextProvider*>(c.Provider())->Texts, (std::vector<String>{u"one"}));
}

// Without MultiSelect the focused row is the selection; with it, every
// selected row goes, last record first.
TEST(DataControllerEditing, DeletingTheSelectionTakesTheFocusedOrTheSelectedRecords) {
  for (Boolean multi : {false, true}) {
    TController c;
    SetUpItems(c, {IntValueType()});
    AddRows(c, {{Variant(10)}, {Variant(11)}, {Variant(12)}, {Variant(13)}});
    c.SetMultiSelect(multi);
    c.SetFocusedRowIndex(1);
    if (multi) {
      // The focus is on row 1, which is not selected. With multi-select only rows 0 and 2 are to
      // go, so the focused record 11 must survive the deletion.
      c.ChangeRowSelection(0, true);
      c.ChangeRowSelection(2, true);
    }
    std::vector<Integer> deleted;
    c.OnBeforeDelete = [&](TcxCustomDataController*, Integer r) { deleted.push_back(r); };
    c.DeleteSelection();
    // Records go from the highest index down: after record 2 is deleted, 0 still names the same
    // record. From the lowest up, each deletion would shift the ones still to come.
    EXPECT_EQ(deleted, multi ? (std::vector<Integer>{2, 0}) : (std::vector<Integer>{1})) << multi;
    std::string left;
    for (Integer r = 0; r < c.GetRecordCount(); ++r) left += std::to_string(c.GetValue(r, 0).AsInteger()) + " ";
    EXPECT_EQ(left, multi ? "11 13 " : "10 12 13 ") << multi;
    // With multi-select the selected rows are gone and nothing takes their place. Without it the
    // focused row is itself the selection, so one row still counts.
    EXPECT_EQ(c.GetSelectedCount(), multi ? 0 : 1) << multi;
  }
}

TEST(DataControllerEditing, DeletingAGroupRowDeletesItsRecordsLastFirst) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}, {Variant(2)}, {Variant(1)}, {Variant(1)}});
  c.Groups()->ChangeGrouping(0, 0);
  std::vector<Integer> deleted;
  c.OnBeforeDelete = [&](TcxCustomDataController*, Integer r) { deleted.push_back(r); };
  c.SetFocusedRowIndex(0);
  c.DeleteFocused();
  // Group 1 holds records 0, 2 and 3. Deleting 3, then 2, then 0 keeps each remaining index valid,
  // and the single record left is the one with value 2.
  EXPECT_EQ(deleted, (std::vector<Integer>{3, 2, 0}));
  EXPECT_EQ(c.GetRecordCount(), 1);
  EXPECT_EQ(c.GetValue(0, 0).AsInteger(), 2);
}

// ---- focus, navigation, selection, bookmarks ----

TEST(DataControllerFocus, NavigationClampsToTheRows) {
  TController c;
  SetUpItems(c, {IntValueType()});
  EXPECT_TRUE(c.IsBOF());
  EXPECT_TRUE(c.IsEOF());
  // An empty controller is at its beginning and its end at once, and moving in it must leave the
  // focus at -1 instead of making up a row.
  c.GotoLast();
  EXPECT_EQ(c.FocusedRowIndex(), -1);
  AddRows(c, {{Variant(0)}, {Variant(1)}, {Variant(2)}, {Variant(3)}, {Variant(4)}});
  EXPECT_FALSE(c.IsBOF());
  // Adding rows does not focus one. The position before the first row does not count as the
  // beginning, and GotoNext steps from -1 to row 0.
  c.GotoNext();
  EXPECT_EQ(c.FocusedRowIndex(), 0);
  c.GotoPrev();
  EXPECT_EQ(c.FocusedRowIndex(), 0);
  c.SetFocusedRowIndex(3);
  // Ten rows back from row 3 would be -7. Moves stop at the first and last row, so this gives 0,
  // and GotoNext on the last row stays at 4.
  c.MoveBy(-10);
  EXPECT_EQ(c.FocusedRowIndex(), 0);
  c.GotoLast();
  c.GotoNext();
  EXPECT_EQ(c.FocusedRowIndex(), 4);
  EXPECT_TRUE(c.IsEOF());
}

TEST(DataControllerFocus, FocusAndSelectionFollowRecordsThroughSortAndCollapse) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(3)}, {Variant(2), Variant(1)}, {Variant(1), Variant(2)}});
  c.SetMultiSelect(true);
  c.SetFocusedRowIndex(0);
  c.ChangeRowSelection(2, true);  // record 2
  // Item 1 holds 3, 1, 2, so ascending order shows records 1 2 0. The focus stays with record 0,
  // now on row 2, and the selection with record 2, now on row 1.
  c.ChangeSorting(1, soAscending);
  EXPECT_EQ(RowsText(c), "1 2 0");
  EXPECT_EQ(c.FocusedRecordIndex(), 0);
  EXPECT_EQ(c.FocusedRowIndex(), 2);
  EXPECT_TRUE(c.IsRowSelected(1));
  // Grouping: the focused data row becomes visible; collapsing moves focus to its group.
  c.Groups()->ChangeGrouping(0, 0);
  EXPECT_EQ(c.FocusedRecordIndex(), 0);
  Integer row = c.FocusedRowIndex();
  ASSERT_GT(row, 0);
  c.Groups()->ChangeExpanding(0, false, false);
  EXPECT_EQ(c.FocusedRowIndex(), 0);
  EXPECT_EQ(c.GetSelectedCount(), 0);  // the selected record inside left the selection
  // Opening the group again must not bring the old selection back. Leaving the rows ended it for
  // that record.
  c.Groups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(c.GetSelectedCount(), 0);
}

TEST(DataControllerFocus, FocusedRowSelectionAndRangeSelection) {
  TController c;
  SetUpItems(c, {IntValueType()});
  std::vector<std::vector<Variant>> rows;
  for (int i = 0; i < 9; ++i) rows.push_back({Variant(i)});
  AddRows(c, rows);
  c.SetFocusedRowIndex(2);
  // Without multi-select there is no more to select than the focused row, so the count is 1 and
  // not 9.
  c.SelectAll();
  EXPECT_EQ(c.GetSelectedCount(), 1);
  TNoticeRecorder rec;
  rec.Attach(c);
  c.SyncSelected(false);
  EXPECT_EQ(c.GetSelectedCount(), 0);
  EXPECT_FALSE(rec.Only("selection").empty());
  c.SetMultiSelect(true);
  // The bounds may come in either order: 7 and 3 cover rows 3 to 7, which is five rows. Rows run
  // from 0 to 8, so the anchor at 9 below is the first one outside.
  c.SelectRows(7, 3);
  EXPECT_EQ(c.GetSelectedCount(), 5 + 1);  // the focused row 2 was selected when switching
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.SetSelectionAnchor(9); }), "RowIndex out of range");
}

TEST(DataControllerFocus, BookmarkIsForgottenWhenItsRecordGoes) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(0)}, {Variant(1)}, {Variant(2)}});
  c.SetFocusedRowIndex(1);
  c.SaveBookmark();
  EXPECT_TRUE(c.IsBookmarkAvailable());
  TNoticeRecorder rec;
  rec.Attach(c);
  c.DeleteRecord(1);
  EXPECT_FALSE(c.IsBookmarkAvailable());
  EXPECT_TRUE(rec.Has("bookmark"));
  c.SetFocusedRowIndex(0);
  c.SaveBookmark();
  // Being hidden counts like being deleted. Record 0 still exists, but the filter takes it out of
  // the rows, and a bookmark must name a row that can be reached.
  c.SetOnFilterRecord([](TcxCustomDataController*, Integer r, Boolean& accept) { accept = r != 0; });
  EXPECT_FALSE(c.IsBookmarkAvailable());
}

// The selected records, by their values in item 0, in row order.
static std::string SelectedValues(TcxCustomDataController& c) {
  // Values are used in place of record indexes, because inserts and deletes shift the indexes
  // while a record's value goes with it.
  std::string out;
  for (Integer i = 0; i < c.GetSelectedCount(); ++i) {
    Integer r = c.GetRowInfo(c.GetSelectedRowIndex(i)).RecordIndex;
    if (!out.empty()) out += ' ';
    out += std::to_string(c.GetValue(r, 0).AsInteger());
  }
  return out;
}

TEST(DataControllerFocus, SelectedRecordsStaySelectedWhenRecordsAreInsertedOrDeletedBeforeThem) {
  for (bool grouped : {false, true}) {
    TController c;
    SetUpItems(c, {IntValueType(), IntValueType()});
    AddRows(c, {{Variant(10), Variant(0)},
                {Variant(11), Variant(0)},
                {Variant(12), Variant(0)},
                {Variant(13), Variant(0)},
                {Variant(14), Variant(0)}});
    if (grouped) {
      c.Groups()->ChangeGrouping(1, 0);
      c.Groups()->FullExpand();
    }
    c.SetMultiSelect(true);
    Integer first = grouped ? 1 : 0;  // the group row stands above the records
    // With or without the group row above them, these two rows show records 2 and 4, so the same
    // values 12 and 14 are expected in both runs.
    c.ChangeRowSelection(first + 2, true);
    c.ChangeRowSelection(first + 4, true);
    ASSERT_EQ(SelectedValues(c), "12 14") << grouped;
    Integer r = c.InsertRecord(1);
    c.SetValue(r, 0, Variant(99));
    // The new record gets the grouping value of all the others, so in the grouped run it joins
    // their single group and does not form one of its own.
    c.SetValue(r, 1, Variant(0));
    EXPECT_EQ(SelectedValues(c), "12 14") << grouped;
    c.DeleteRecord(0);
    EXPECT_EQ(SelectedValues(c), "12 14") << grouped;
    // A selected record that goes leaves the selection; the others stay.
    c.DeleteRecord(c.GetRowInfo(c.GetSelectedRowIndex(0)).RecordIndex);
    EXPECT_EQ(SelectedValues(c), "14") << grouped;
    EXPECT_EQ(c.GetSelectedCount(), 1) << grouped;
  }
}

// ---- filtering ----

TEST(DataControllerFilter, CriteriaFilterOnlyWhileActiveAndTheEditedRecordStays) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}, {Variant(5)}, {Variant(7)}});
  TcxDataFilterCriteria* f = c.Filter();
  f->AddItem(f->Root(), c.Fields()->Items(0), foGreater, Variant(4), u"4");
  // Adding a condition alone does not filter. Only SetActive puts "greater than 4" to work, which
  // drops record 0 and leaves records 1 and 2.
  EXPECT_EQ(c.RowCount(), 3);
  f->SetActive(true);
  EXPECT_EQ(RowsText(c), "1 2");
  EXPECT_EQ(c.FocusedRowIndex(), 0);  // the filter change focuses the first row
  c.SetFocusedRowIndex(1);
  c.Edit();
  // A value of 0 no longer passes the filter, yet the record stays visible while it is edited.
  // Post ends that exemption and record 2 leaves the rows.
  c.SetEditValue(0, Variant(0), evsValue);
  EXPECT_EQ(RowsText(c), "1 2");
  c.Post();
  EXPECT_EQ(RowsText(c), "1");
}

TEST(DataControllerFilter, AFocusedRecordThatLeavesTheRowsTakesTheFocusToTheTopOnlyOnAFilterChange) {
  // A filter change focuses the first row, unless a locate is under way;
  // a plain data change that hides the record leaves no row focused.
  for (const char* how : {"filter", "filter while locating", "data"}) {
    TController c;
    SetUpItems(c, {IntValueType()});
    AddRows(c, {{Variant(1)}, {Variant(5)}, {Variant(7)}});
    TcxDataFilterCriteria* f = c.Filter();
    TcxFilterCriteriaItem* item = f->AddItem(f->Root(), c.Fields()->Items(0), foGreater, Variant(2), u"2");
    f->SetActive(true);
    c.SetFocusedRowIndex(0);  // record 1
    const std::string kind = how;
    if (kind == "data") {
      // The value -1 fails "greater than 2", so the focused record is hidden by a change of data,
      // with the filter itself untouched.
      c.SetValue(1, 0, Variant(-1));
      EXPECT_EQ(c.FocusedRowIndex(), -1) << how;
    } else {
      if (kind != "filter") c.Provider()->BeginLocating();
      // Raising the limit from 2 to 6 hides the focused record with value 5 and leaves only record
      // 2 with 7. The same change is made with and without the locating bracket, which decides
      // whether the first row takes the focus.
      item->SetValue(Variant(6));
      if (kind != "filter") c.Provider()->EndLocating();
      EXPECT_EQ(RowsText(c), "2") << how;
      EXPECT_EQ(c.FocusedRowIndex(), kind == "filter" ? 0 : -1) << how;
    }
  }
}

TEST(DataControllerFilter, IncrementalFilterMatchesTheBeginningOfDisplayTexts) {
  TController c;
  SetUpItems(c, {StrValueType()});
  AddRows(c, {{Variant(u"apple")}, {Variant(u"banana")}, {Variant(u"Apricot")}});
  // The match looks at the beginning of the text and ignores case, so "ap" finds both "apple" and
  // "Apricot". A call that finds nothing returns -1 but stays in force: no row is left until the
  // filter is reset.
  EXPECT_EQ(c.SetIncrementalFilter(0, u"ap"), 0);
  EXPECT_EQ(RowsText(c), "0 2");
  EXPECT_EQ(c.SetIncrementalFilter(0, u"zz"), -1);
  EXPECT_EQ(c.RowCount(), 0);
  c.ResetIncrementalFilter();
  EXPECT_EQ(c.RowCount(), 3);
  // An empty text would match everything, so it counts as no incremental filter at all.
  c.SetIncrementalFilter(0, u"");
  EXPECT_FALSE(c.IsIncrementalFilter());
}

TEST(DataControllerFilter, ValueListsAddBlanksOnlyForColumnsWithNulls) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(1)}, {Variant::Null(), Variant(2)}, {Variant(1), Variant(2)}});
  // The caller owns the list it asked for, hence the smart pointer. One list is loaded twice, and
  // the second load has to replace the first column's entries.
  std::unique_ptr<TcxDataFilterValueList> list(c.Filter()->CreateValueList());
  list->Load(0);
  std::vector<std::string> texts;
  for (Integer i = 0; i < list->Count(); ++i) texts.push_back(StringToUTF8(list->GetItem(i)->DisplayText));
  // The column holds 1, Null, 1. The repeated 1 is listed once, and the Null is what brings in the
  // entries for blanks and non-blanks.
  EXPECT_EQ(texts, (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1"}));
  list->Load(1);
  EXPECT_EQ(list->FindItemByKind(fviBlanks), -1);
  EXPECT_EQ(list->FindItemByKind(fviNonBlanks), -1);
  // The second column has no Null, so only the two general entries and the values 1 and 2 remain:
  // 2 + 2 = 4.
  EXPECT_EQ(list->Count(), 4);
}

// ---- provider mode ----

namespace {
// Handles far above 32 bits; the last source record is the null handle's neighbour.
class TWideSource : public TcxCustomDataSource {
 public:
  std::vector<Integer> Values{30, 10, 20};
  static TcxDataRecordHandle Handle(Integer i) {
    // The shift keeps the constant part clear of the low 32 bits, so a handle cut down to 32 bits
    // on its way would match no record. The handles are only compared, and nothing is read through
    // them.
    return reinterpret_cast<TcxDataRecordHandle>((std::uintptr_t(0x7ABC) << 36) + std::uintptr_t(i) * 16);
  }
  Integer GetRecordCount() override { return static_cast<Integer>(Values.size()); }
  TcxDataRecordHandle GetRecordHandle(Integer i) override { return Handle(i); }
  Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle) override {
    // A handle is turned back into a record by comparing it with each one in turn. One that
    // matches none reads as Null.
    for (Integer i = 0; i < GetRecordCount(); ++i)
      if (Handle(i) == h) return Variant(Values[i]);
    return Variant::Null();
  }
  void SetValue(TcxDataRecordHandle h, TcxDataItemHandle, const Variant& v) override {
    for (Integer i = 0; i < GetRecordCount(); ++i)
      if (Handle(i) == h) Values[i] = v.AsInteger();
  }
};
}  // namespace

// Inserting at RecordCount appends, also when the records are a source's.
TEST(DataControllerProvider, InsertingAtTheRecordCountAppendsToTheSource) {
  struct TListSource : TcxCustomDataSource {
    std::vector<Integer> Values{1, 2};
    // The handle is the position plus one, and Index undoes that. Handles are tied to positions,
    // so after an insert the same handle names another record.
    static TcxDataRecordHandle Handle(Integer i) { return reinterpret_cast<TcxDataRecordHandle>(std::intptr_t(i) + 1); }
    static Integer Index(TcxDataRecordHandle h) { return static_cast<Integer>(reinterpret_cast<std::intptr_t>(h)) - 1; }
    Integer GetRecordCount() override { return static_cast<Integer>(Values.size()); }
    TcxDataRecordHandle GetRecordHandle(Integer i) override { return Handle(i); }
    Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle) override { return Variant(Values.at(Index(h))); }
    TcxDataRecordHandle AddRecord() override {
      Values.push_back(0);
      // The source reports the change from inside the call the controller made, after the value is
      // in place. The controller therefore hears of the new count before it receives the handle.
      DataChanged();
      return Handle(GetRecordCount() - 1);
    }
    TcxDataRecordHandle InsertRecord(TcxDataRecordHandle h) override {
      Values.insert(Values.begin() + Index(h), 0);
      DataChanged();
      // The new value takes over the position of the record it was put before, so the handle that
      // came in now names the new record and can be returned as it is.
      return h;
    }
  } source;
  TController c;
  SetUpItems(c, {IntValueType()});
  c.SetCustomDataSource(&source);
  // With two records, position 2 names no record whose handle could be passed to InsertRecord, so
  // the source must be asked to add one instead. Position 0 then goes through InsertRecord and
  // puts a second 0 in front.
  EXPECT_EQ(c.InsertRecord(2), 2);
  EXPECT_EQ(source.Values, (std::vector<Integer>{1, 2, 0}));
  EXPECT_EQ(c.InsertRecord(0), 0);
  EXPECT_EQ(source.Values, (std::vector<Integer>{0, 1, 2, 0}));
  EXPECT_EQ(c.GetRecordCount(), 4);
}

// A group row shows its grouping item's value, also for record 0 of records
// loaded from a source, before any new-item record exists.
TEST(DataControllerProvider, AGroupRowOfRecordZeroShowsItsGroupingValue) {
  struct TPairSource : TcxCustomDataSource {
    std::vector<std::pair<Integer, Integer>> Rows{{7, 70}, {8, 80}};
    Integer GetRecordCount() override { return static_cast<Integer>(Rows.size()); }
    TcxDataRecordHandle GetRecordHandle(Integer i) override {
      return reinterpret_cast<TcxDataRecordHandle>(std::intptr_t(i) + 1);
    }
    Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle AItem) override {
      const auto& row = Rows.at(static_cast<size_t>(reinterpret_cast<std::intptr_t>(h) - 1));
      // Item handles are compared as plain numbers here. The source gives none of its own, so they
      // equal the item indexes and 0 selects the first of the pair.
      return Variant(reinterpret_cast<std::intptr_t>(AItem) == 0 ? row.first : row.second);
    }
  } source;
  for (bool text : {false, true}) {
    // A new controller for each form of the question, because asking could itself create a
    // new-item record and only the first answer is then given without one.
    TController c;
    SetUpItems(c, {IntValueType(), IntValueType()});
    c.SetCustomDataSource(&source);
    c.Groups()->ChangeGrouping(0, 0);
    ASSERT_EQ(RowsText(c), "g0-:0 g0-:1");
    // While no new-item record exists this index reads 0, the same number as the record of the
    // first group row. The two must not be mistaken for each other when the row's value is looked
    // up.
    EXPECT_EQ(c.NewItemRecordIndex(), 0);
    // The first question is the one asked before a new-item record exists.
    if (text)
      EXPECT_EQ(c.GetRowDisplayText(c.GetRowInfo(0), 1), u"7");
    else
      EXPECT_EQ(c.GetRowValue(c.GetRowInfo(0), 1).AsInteger(), 7);
    // Item 1 is asked for, but a group row answers for its grouping item 0: the result is 8 and
    // not the 80 stored for item 1.
    EXPECT_EQ(c.GetRowValue(c.GetRowInfo(1), 1).AsInteger(), 8);
  }
}

TEST(DataControllerProvider, PointerWideHandlesReachTheirRecordsAndDetachingLeavesProviderMode) {
  TController c;
  SetUpItems(c, {IntValueType()});
  TWideSource source;
  c.SetCustomDataSource(&source);
  EXPECT_TRUE(c.IsProviderMode());
  ASSERT_EQ(c.GetRecordCount(), 3);
  EXPECT_EQ(source.GetRecordIndexByHandle(TWideSource::Handle(2)), 2);
  EXPECT_EQ(source.GetRecordIndexByHandle(cxNullRecordHandle()), -1);
  EXPECT_EQ(c.GetValue(1, 0).AsInteger(), 10);
  // The write lands in the source and not in a copy. The sort below then sees 30, 15, 20 and puts
  // the records in the order 1 2 0.
  c.SetValue(1, 0, Variant(15));
  EXPECT_EQ(source.Values[1], 15);
  c.ChangeSorting(0, soAscending);  // converted values: no compare info needed
  EXPECT_EQ(RowsText(c), "1 2 0");
  // The records belonged to the source, so none is left after detaching, and the field that held
  // their handles goes as well.
  c.SetCustomDataSource(nullptr);
  EXPECT_FALSE(c.IsProviderMode());
  EXPECT_EQ(c.GetRecordCount(), 0);
  EXPECT_EQ(c.RecordHandlesField(), nullptr);
}

TEST(DataControllerProvider, AStructureChangeWhileLockedReloadsOnceTheLockEnds) {
  struct TCounting : TController {
    int Loads = 0;
    void LoadStorage() override {
      ++Loads;
      TController::LoadStorage();
    }
  } c;
  SetUpItems(c, {IntValueType()});
  TWideSource source;
  c.SetCustomDataSource(&source);
  // Cleared after the source is attached, so that only the loads caused from here on are counted.
  c.Loads = 0;
  c.BeginUpdate();
  // The source grows without a word, and the change is then announced twice under the lock. The
  // controller goes on showing 3 records until the lock ends, and both announcements are served by
  // one load.
  source.Values.push_back(40);
  c.StructureChanged();
  c.StructureChanged();
  EXPECT_EQ(c.Loads, 0) << "the reload waits for the lock";
  EXPECT_EQ(c.GetRecordCount(), 3);
  c.EndUpdate();
  EXPECT_EQ(c.Loads, 1);
  EXPECT_EQ(c.GetRecordCount(), 4);
  // The source was declared after the controller and is destroyed before it, so it is detached
  // while both still exist.
  c.SetCustomDataSource(nullptr);
}

TEST(DataControllerProvider, AFieldRemovedWhilePreparingFieldsRestartsThePass) {
  // Preparing a field may remove fields, the one prepared among them: the
  // pass starts again over the fields left and prepares each of them once.
  struct TRemoving : TController {
    TObject A, B, C;
    TObject* RemoveOnPrepare = nullptr;
    std::string Log;
    void PrepareField(TcxCustomDataField* AField) override {
      TObject* item = AField->Item();
      Log += item == &A ? "a" : item == &B ? "b" : "c";
      // The marker is cleared before the removal starts, so the item is removed once even though
      // the pass runs again over the fields left.
      if (item == RemoveOnPrepare) RemoveItem(std::exchange(RemoveOnPrepare, nullptr));
    }
  } c;
  for (TObject* item : {&c.A, &c.B, &c.C}) c.AddItem(item);
  c.RemoveOnPrepare = &c.B;
  c.UpdateFields();
  // Preparing b removes it and restarts the pass. The a is not prepared a second time, or the log
  // would read "abac". The next call is a new pass and prepares both remaining fields again.
  EXPECT_EQ(c.Log, "abc");
  EXPECT_EQ(c.GetItemCount(), 2);
  c.Log.clear();
  c.UpdateFields();
  EXPECT_EQ(c.Log, "ac");
}

TEST(DataControllerProvider, AnUnbalancedUnlockLeavesTheNextLockHeld) {
  // An extra end of a lock must not make the next lock count for nothing.
  struct TCounting : TController {
    int FieldUpdates = 0;
    void UpdateFields() override {
      ++FieldUpdates;
      TController::UpdateFields();
    }
  } c;
  SetUpItems(c, {IntValueType()});
  TWideSource source;
  c.SetCustomDataSource(&source);
  c.FieldUpdates = 0;
  // An end without a beginning must not push the lock count below zero. If it did, the next
  // BeginUpdateFields would only bring it back to zero and the update below would run at once.
  c.EndUpdateFields();
  c.BeginUpdateFields();
  c.UpdateStructure(true);
  EXPECT_EQ(c.FieldUpdates, 0) << "the fields update waits for the lock";
  c.EndUpdateFields();
  EXPECT_EQ(c.FieldUpdates, 1) << "the end of the lock runs the waiting fields update";
  // The same rule for the lock on data-changed calls: after one unlock too many, a single lock
  // still has to hold and a single unlock has to release it.
  c.UnlockDataChangedNotify();
  c.LockDataChangedNotify();
  EXPECT_TRUE(c.DataChangedNotifyLocked());
  c.UnlockDataChangedNotify();
  EXPECT_FALSE(c.DataChangedNotifyLocked());
  c.SetCustomDataSource(nullptr);
}

TEST(DataControllerFocus, TopRowFocusAfterSortingClearsTheSelectionOnlyWithItsOption) {
  for (bool option : {false, true}) {
    TController c;
    SetUpItems(c, {IntValueType()});
    AddRows(c, {{Variant(3)}, {Variant(1)}, {Variant(2)}});
    if (option) c.SetOptions(c.Options() + dcoFocusTopRowAfterSorting);
    c.SetMultiSelect(true);
    c.SetFocusedRowIndex(0);
    c.ChangeRowSelection(1, true);
    c.ChangeSorting(0, soAscending);
    // Sorted, the rows show records 1 2 0. Without the option the focus stays on record 0, which
    // is now row 2. With it the focus goes to row 0, which is record 1, and the selection is
    // dropped.
    EXPECT_EQ(c.FocusedRowIndex(), option ? 0 : 2) << option;
    EXPECT_EQ(c.FocusedRecordIndex(), option ? 1 : 0) << option;
    EXPECT_EQ(c.GetSelectedCount(), option ? 0 : 1) << option;
    if (!option) {
      EXPECT_TRUE(c.IsRowSelected(0));  // record 1 moved to the top
    }
  }
}

TEST(DataControllerFocus, ASelectedGroupRowIsDroppedByARegroupOnAnotherField) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(5)}, {Variant(2), Variant(6)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.SetMultiSelect(true);
  c.ChangeRowSelection(1, true);
  ASSERT_EQ(c.GetSelectedCount(), 1);
  EXPECT_EQ(c.DataControllerInfo()->Selection()->Items(0).Level, -1);  // the group, not a record
  c.Refresh();
  EXPECT_TRUE(c.IsRowSelected(1));
  c.BeginUpdate();
  // The grouping changes from one item to the other within a single batch. The selected group had
  // value 2 of item 0, and none of the new groups on item 1, with 5 and 6, stands for it.
  c.Groups()->ClearGrouping();
  c.Groups()->ChangeGrouping(1, 0);
  c.EndUpdate();
  EXPECT_EQ(c.GetSelectedCount(), 0);
}

namespace {
// Opens the component's loading flag to the tests, so that a controller can be given an owner that
// is still loading.
struct TLoadingOwner : TComponent {
  TLoadingOwner() : TComponent(nullptr) {}
  void SetLoading(bool on) { SetComponentState(csLoading, on); }
};
}  // namespace

TEST(DataControllerNotices, DataChangedHandlersWaitWhileTheOwnerLoads) {
  // Declared before the controller, so that it is destroyed after it.
  TLoadingOwner owner;
  TcxDataController c(&owner);
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}});
  int calls = 0;
  c.OnDataChanged = [&](TObject*) { ++calls; };
  owner.SetLoading(true);
  c.SetValue(0, 0, Variant(2));
  c.SetValue(0, 0, Variant(3));
  EXPECT_EQ(calls, 0);
  owner.SetLoading(false);
  // The flag is cleared first and then the controller is told. The two changes made during loading
  // arrive as one call, because the handler learns only that something changed.
  c.Loaded();
  EXPECT_EQ(calls, 1);
}

TEST(DataControllerEditing, ExceptionsFromHandlersLeaveLocksAndFlagsRestored) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}, {Variant(2)}});
  c.SetFocusedRowIndex(0);
  c.Edit();
  c.SetEditValue(0, Variant(5), evsValue);
  // The handler raises before anything is posted. The edit has to stay open with its lock
  // released, so that the same Post can succeed once the handler is taken away.
  c.OnBeforePost = [](TcxCustomDataController*) { throw Exception(u"refused"); };
  EXPECT_EQ(MessageOf<Exception>([&] { c.Post(); }), "refused");
  EXPECT_TRUE(c.EditState().Contains(dceEdit));
  EXPECT_EQ(c.LockCount(), 0);
  c.OnBeforePost = nullptr;
  c.Post();
  EXPECT_TRUE(c.EditState().Empty());

  // A view that raises on a notice: the pending change is reset and the next notice is plain.
  TNoticeRecorder rec;
  bool raise = true;
  c.OnUpdateControl = [&](TcxUpdateControlInfo* info) {
    rec.Notices.push_back(TNoticeRecorder::Describe(info));
    if (raise) throw Exception(u"view failed");
  };
  EXPECT_EQ(MessageOf<Exception>([&] { c.SetValue(0, 0, Variant(6)); }), "view failed");
  raise = false;
  rec.Notices.clear();
  c.SetValue(1, 0, Variant(7));
  // Had the first change stayed pending after the view raised, this one on another record would
  // have been merged with it into "dcTotal 0 1". A plain dcField shows that nothing was left over.
  EXPECT_EQ(rec.Only("data"), std::vector<std::string>{"data dcField 0 1"});
  EXPECT_EQ(c.LockCount(), 0);
}

TEST(DataControllerFocus, AFocusedGroupRowIsFoundAgainAfterAReload) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(1)}, {Variant(1), Variant(2)}, {Variant(2), Variant(1)}});
  c.BeginUpdate();
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeGrouping(1, 1);
  c.EndUpdate();
  c.Groups()->FullExpand();
  ASSERT_EQ(RowsText(c), "g0+:0 g1+:0 0 g1+:1 1 g0+:2 g1+:2 2");
  c.SetFocusedRowIndex(3);  // the level-1 group of record 1
  c.Groups()->FullCollapse();
  EXPECT_EQ(c.FocusedRowIndex(), 0);  // its collapsed ancestor
  c.SetFocusedRowIndex(1);            // group 2 at level 0
  // Only the inner value of the group's record changes, so the outer group 2 still exists after
  // the reload. The focus must find it by its value and level and not move to the new inner group.
  c.SetValue(2, 1, Variant(5));       // a reload
  EXPECT_EQ(c.FocusedRowIndex(), 1);
  EXPECT_EQ(c.GetRowInfo(c.FocusedRowIndex()).Level, 0);
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
}

TEST(DataControllerFocus, DeletingTheAnchorsSelectionItemClearsTheAnchor) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(0)}, {Variant(1)}, {Variant(2)}});
  c.SetMultiSelect(true);
  c.SetSelectionAnchor(1);
  // The range covers the anchor's row 1 and row 2. Deselecting row 1 then removes the very
  // selection item that the anchor stands on, so the anchor cannot remain.
  c.SelectFromAnchor(2, false);
  EXPECT_EQ(c.GetSelectedCount(), 2);
  c.ChangeRowSelection(1, false);
  EXPECT_FALSE(c.IsSelectionAnchorExist());
  // One item is left, so 5 is outside. The text says "List count", where the field list and the
  // group tree say "List index"; code that compares messages has to keep the two apart.
  EXPECT_EQ(MessageOf<EListError>([&] { c.DataControllerInfo()->Selection()->Delete(5); }),
            "List count out of bounds (5)");
}

TEST(DataControllerFocus, ClearingTheSelectionDropsItsFieldsAndKeepsTheAnchorUnlessAllGoes) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(0), Variant(0)}, {Variant(1), Variant(1)}});
  c.SetMultiSelect(true);
  c.SetSelectionAnchor(0);
  c.SelectFromAnchor(1, false);
  TcxDataSelection* sel = c.DataControllerInfo()->Selection();
  sel->AddField(c.GetItemField(1));
  ASSERT_EQ(sel->FieldCount(), 1);
  EXPECT_EQ(sel->Fields(0), c.GetItemField(1));
  // Clear empties the items and the fields but leaves the anchor, which is kept apart from them,
  // so a later range can still start from the same row. ClearAll drops the anchor too.
  sel->Clear();
  EXPECT_EQ(sel->FieldCount(), 0);
  EXPECT_EQ(sel->Count(), 0);
  EXPECT_TRUE(c.IsSelectionAnchorExist());
  sel->ClearAll();
  EXPECT_FALSE(c.IsSelectionAnchorExist());
}

TEST(DataControllerProvider, ASourceWithoutProviderIgnoresItsDataChangedAndHandlesDefaultToIndexes) {
  // No controller has taken this source, so its DataChanged has nobody to tell and must simply
  // return.
  TcxCustomDataSource lonely;
  lonely.DataChanged();
  struct TIndexSource : TcxCustomDataSource {
    Integer GetRecordCount() override { return 2; }
    Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle i) override {
      // Both handles go into the value, record * 10 + item. Reading 11 for record 1 and item 1
      // therefore proves that the default handles of both are their indexes.
      return Variant(static_cast<Integer>(reinterpret_cast<std::intptr_t>(h)) * 10 +
                     static_cast<Integer>(reinterpret_cast<std::intptr_t>(i)));
    }
  } source;
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  c.SetCustomDataSource(&source);
  EXPECT_EQ(c.GetValue(1, 1).AsInteger(), 11);
  TNoticeRecorder rec;
  rec.Attach(c);
  c.SetDisplayText(0, 0, u"x");  // the base source keeps no texts, the change is still reported
  EXPECT_EQ(rec.Only("data"), std::vector<std::string>{"data dcField 0 0"});
  c.SetCustomDataSource(nullptr);
}

TEST(DataControllerCore, DeletingTheNewItemRecordIsReportedAndTheRowGetsAFreshRecord) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}});
  Integer newItem = c.GetNewItemRecordIndex();
  c.SetValue(newItem, 0, Variant(7));
  TNoticeRecorder rec;
  rec.Attach(c);
  // The index is negative and outside the record count, but deleting it is allowed and reported
  // like any deletion. The next request gives an empty record and not the old 7, and the count
  // stays 1.
  c.DeleteRecord(newItem);
  EXPECT_EQ(rec.Only("data"), std::vector<std::string>{"data dcDeleted -1 -1"});
  Integer fresh = c.GetNewItemRecordIndex();
  EXPECT_TRUE(VarIsNull(c.GetValue(fresh, 0)));
  EXPECT_EQ(c.GetRecordCount(), 1);
}

TEST(DataControllerCore, DescendantsAnswerTheRecordAndDetailHooksAndNameTheirSummaryClass) {
  struct TSummary : TcxDataSummary {
    using TcxDataSummary::TcxDataSummary;
  };
  struct THooked : TController {
    std::vector<std::string> Log;
    // The summary object is chosen by a virtual method that the base constructor cannot reach in
    // this class, so the parts are made again once this constructor runs.
    THooked() { RecreateClassedParts(); }
    TcxDataSummaryClass GetSummaryClass() override {
      return [](TcxCustomDataController* c) -> TcxDataSummary* { return new TSummary(c); };
    }
    void DoNewRecord(Integer ARecordIndex) override { Log.push_back("new " + std::to_string(ARecordIndex)); }
    void DoDetailExpanding(Integer ARecordIndex, Boolean& AAllow) override {
      // Refuses record 1 only. In the log its "expanding 1" has no "expanded 1" after it, and
      // ChangeDetailExpanding returns false for it.
      AAllow = ARecordIndex != 1;
      Log.push_back("expanding " + std::to_string(ARecordIndex));
    }
    void DoDetailExpanded(Integer ARecordIndex) override { Log.push_back("expanded " + std::to_string(ARecordIndex)); }
    void DoDetailCollapsing(Integer ARecordIndex, Boolean&) override {
      Log.push_back("collapsing " + std::to_string(ARecordIndex));
    }
    void DoDetailCollapsed(Integer ARecordIndex) override {
      Log.push_back("collapsed " + std::to_string(ARecordIndex));
    }
  } c;
  EXPECT_NE(dynamic_cast<TSummary*>(c.Summary()), nullptr);
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}, {Variant(2)}});
  TObject relationItem;
  c.Relations()->Add(&relationItem);
  // An overridden hook takes the place of the event, so this handler must stay silent and fails
  // the test if it is called.
  c.OnDetailExpanding = [](TcxCustomDataController*, Integer, Boolean&) { FAIL() << "the hook answers"; };
  EXPECT_TRUE(c.ChangeDetailExpanding(0, true));
  EXPECT_FALSE(c.ChangeDetailExpanding(1, true));
  EXPECT_TRUE(c.ChangeDetailExpanding(0, false));
  c.SetFocusedRecordIndex(0);
  c.Append();
  EXPECT_EQ(c.Log, (std::vector<std::string>{"expanding 0", "expanded 0", "expanding 1", "collapsing 0", "collapsed 0",
                                             "new " + std::to_string(c.GetEditingRecordIndex())}));
  c.Cancel();
}

TEST(DataControllerCore, ItemIndexesFollowTheViewAndNamesMatchWithoutCaseForLettersOnly) {
  // A view that keeps its own item order, as the vertical grid does.
  struct TView : TController {
    std::vector<TObject*> Order;
    TObject* GetItem(Integer AIndex) override { return Order[static_cast<size_t>(AIndex)]; }
  } c;
  TComponent alpha(nullptr), beta(nullptr), gamma(nullptr);
  alpha.SetName(u"Alpha");
  beta.SetName(u"Beta_1");
  gamma.SetName(u"Gamma");
  // Filled before the items are added, since GetItem reads from it and needs an entry for each
  // index it is asked for. It is then reordered to play a view whose columns were moved.
  c.Order = {&alpha, &beta, &gamma};
  for (TObject* item : c.Order) c.AddItem(item);
  c.Order = {&gamma, &alpha, &beta};
  TNoticeRecorder rec;
  rec.Attach(c);
  c.UpdateItemIndexes();
  EXPECT_EQ(rec.Only("layout"), std::vector<std::string>{"layout"});
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(c.Fields()->Items(i)->Item(), c.Order[static_cast<size_t>(i)]) << i;
  // "Alpha" is found at 1, its place after the reordering. Case is ignored for letters, but "-"
  // does not pass for "_", and the beginning of a name is not enough.
  EXPECT_EQ(c.FindItemByName(u"ALPHA"), 1);
  EXPECT_EQ(c.FindItemByName(u"beta_1"), 2);
  EXPECT_EQ(c.FindItemByName(u"Beta-1"), -1);
  EXPECT_EQ(c.FindItemByName(u"Gamm"), -1);
}

TEST(DataControllerCore, FieldsWithoutAnItemKeepTheirOrderWhenIndexesAreUpdated) {
  TController c;
  c.AddItem(nullptr);
  c.AddItem(nullptr);
  c.AddItem(nullptr);
  std::vector<TcxCustomDataField*> fields;
  for (Integer i = 0; i < 3; ++i) {
    fields.push_back(c.Fields()->Items(i));
    c.ChangeValueTypeClass(i, IntValueType());
  }
  Integer r = c.AppendRecord();
  for (Integer i = 0; i < 3; ++i) c.SetValue(r, i, Variant(10 + i));
  // Two passes, because an order that is swapped once and swapped back the next time would look
  // right after an even number of updates. Field objects and stored values are both compared after
  // each one.
  for (Integer pass = 0; pass < 2; ++pass) {
    c.UpdateItemIndexes();
    for (Integer i = 0; i < 3; ++i) {
      EXPECT_EQ(c.Fields()->Items(i), fields[static_cast<size_t>(i)]) << pass << " " << i;
      EXPECT_EQ(c.GetValue(r, i).AsInteger(), 10 + i) << pass << " " << i;
    }
  }
}

TEST(DataControllerProvider, RecordsOfASourceHoldOnlyTheirHandleWhileScratchRecordsKeepEveryColumn) {
  TController c;
  SetUpItems(c, {IntValueType(), StrValueType(), IntValueType()});
  TWideSource source;
  c.SetCustomDataSource(&source);
  TcxValueDefs* defs = c.DataStorage()->ValueDefs();
  // The items' values stay in the source, so the handle is the only column kept per record. The 8
  // in the size below is the width of a pointer and holds for 64-bit builds.
  EXPECT_EQ(defs->StoredCount(), 1);
  EXPECT_EQ(defs->RecordSize(), 1 + 1 + 8);  // flag byte, then the pointer-wide handle
  EXPECT_EQ(c.GetValue(2, 2).AsInteger(), 20);
  Integer newItem = c.GetNewItemRecordIndex();
  // The new-item record has no counterpart in the source. What is typed into it must be stored
  // here, although item 1 has no column in the records of the source.
  c.SetValue(newItem, 1, Variant(u"typed"));
  EXPECT_EQ(VarToStr(c.GetValue(newItem, 1)), u"typed");
  c.SetCustomDataSource(nullptr);
  EXPECT_EQ(defs->StoredCount(), 3);
}

namespace {
// A source whose records are ids; adding or removing one reports a full change.
struct TIdSource : TcxCustomDataSource {
  std::vector<Integer> Ids{1, 2, 3};
  Integer NextId = 100;
  static TcxDataRecordHandle Handle(Integer id) { return reinterpret_cast<TcxDataRecordHandle>(std::intptr_t(id)); }
  static Integer Id(TcxDataRecordHandle h) { return Integer(reinterpret_cast<std::intptr_t>(h)); }
  Integer GetRecordCount() override { return Integer(Ids.size()); }
  TcxDataRecordHandle GetRecordHandle(Integer i) override { return Handle(Ids[size_t(i)]); }
  Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle) override { return Variant(Id(h)); }
  TcxDataRecordHandle AddRecord() override {
    Ids.push_back(NextId);
    DataChanged();
    // The id is advanced only after the change was reported, so the handle returned is that of the
    // record just added.
    return Handle(NextId++);
  }
  void RemoveRecord(TcxDataRecordHandle h) override {
    // The id must be in the list, since erasing at the end position is undefined. Each record can
    // therefore be removed only once.
    Ids.erase(std::find(Ids.begin(), Ids.end(), Id(h)));
    DataChanged();
  }
};
struct TSmartController : TController {
  Boolean IsSmartLoad() override { return true; }
};
std::string IdsText(TcxCustomDataController& c) {
  std::string s;
  // Reads the ids through the controller and not from the source, so the text shows which records
  // the controller believes it has.
  for (Integer r = 0; r < c.GetRecordCount(); ++r)
    s += (s.empty() ? "" : " ") + std::to_string(c.GetValue(r, 0).AsInteger());
  return s;
}
}  // namespace

// A cancelled insert of a smart-loading controller goes from the source and the
// storage once: the change the source reports meanwhile reloads nothing.
TEST(DataControllerProvider, ACancelledSmartInsertLeavesTheOtherRecordsOnce) {
  TSmartController c;
  SetUpItems(c, {IntValueType()});
  TIdSource source;
  c.SetCustomDataSource(&source);
  ASSERT_EQ(IdsText(c), "1 2 3");
  c.SetFocusedRecordIndex(0);
  c.Append();
  // Append reaches the source right away, before anything is posted, so the cancel has a record to
  // take out there as well.
  ASSERT_EQ(source.Ids.size(), 4u);
  // The source reports a change while it removes the record. If the storage dropped one for that
  // report and one for the cancel itself, only two of the old records would remain.
  c.Cancel();
  EXPECT_EQ(source.Ids, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(IdsText(c), "1 2 3");
  c.SetCustomDataSource(nullptr);
}

// Only the selection is saved here (a sort, or a reload without saved
// expansion); the selected inner group is found again through the values of
// the expanded groups above it.
TEST(DataControllerFocus, ASelectedInnerGroupStaysSelectedWhenOnlyTheSelectionIsSaved) {
  struct TCase {
    const char* Name;
    bool SaveExpanding, Sort;
    Integer SelectedRow;  // where group (2, 5) shows afterwards
  } cases[] = {
      {"sort, expansion saved", true, true, 6},
      {"sort, expansion not saved", false, true, 6},
      {"reload, expansion not saved: under its collapsed parent", false, false, 1},
  };
  for (const TCase& t : cases) {
    TController c;
    SetUpItems(c, {IntValueType(), IntValueType(), IntValueType()});
    AddRows(c, {{Variant(1), Variant(5), Variant(0)},
                {Variant(1), Variant(6), Variant(1)},
                {Variant(2), Variant(5), Variant(2)},
                {Variant(2), Variant(6), Variant(3)}});
    // Without this option the expansion is not saved, so a rebuild has only the selection to go by
    // and must work out the path to the inner group from the values alone.
    if (!t.SaveExpanding) c.SetOptions(c.Options() - dcoSaveExpanding);
    c.BeginUpdate();
    c.Groups()->ChangeGrouping(0, 0);
    c.Groups()->ChangeGrouping(1, 1);
    c.EndUpdate();
    c.Groups()->FullExpand();
    ASSERT_EQ(RowsText(c), "g0+:0 g1+:0 0 g1+:1 1 g0+:2 g1+:2 2 g1+:3 3");
    c.SetMultiSelect(true);
    c.ChangeRowSelection(6, true);  // the inner group (2, 5), not its parent
    // Item 2 does not take part in the grouping, so sorting by it leaves the groups where they are
    // and row 6 is expected again. The reload without saved expansion collapses everything
    // instead.
    if (t.Sort)
      c.ChangeSorting(2, soDescending);
    else
      c.Refresh();
    TcxDataSelection* sel = c.DataControllerInfo()->Selection();
    ASSERT_EQ(sel->Count(), 1) << t.Name;
    EXPECT_EQ(sel->Items(0).Level, -1) << t.Name;
    // For a group row, marked by level -1, the selection item keeps the index of the group in the
    // tree where a data row would have its record.
    const Integer group = sel->Items(0).RecordIndex;
    TcxDataGroups* tree = c.DataControllerInfo()->DataGroups();
    ASSERT_EQ(tree->Items(group)->Level, 1) << t.Name;
    EXPECT_EQ(c.Groups()->GetGroupValue(group), Variant(5)) << t.Name;
    // The value 5 occurs under both 1 and 2, so the group's own value is not proof enough. Only
    // the parent's value 2 shows that the right one was found.
    EXPECT_EQ(c.Groups()->GetGroupValue(tree->GetParentIndex(group)), Variant(2)) << t.Name;
    // When the parent is collapsed the inner group has no row of its own and reports that of its
    // parent, which is row 1.
    EXPECT_EQ(sel->Items(0).RowIndex, t.SelectedRow) << t.Name;
  }
}

namespace {
// A bound source whose cursor moves while the controller asks whether it may
// leave the record, and which then refuses.
struct TMovingSourceController : TController {
  Integer SourceRecord = 0;
  Integer MoveTo = -1;
  Integer GetSyncFocusedRecordIndex() override { return SourceRecord; }
  // While MoveTo is -1 the source follows the request and agrees. Otherwise it moves to MoveTo
  // first and raises after that, so the caller gets an exception with the source already on
  // another record.
  Boolean DoCanFocusRecord(Integer ARecordIndex) override {
    if (MoveTo == -1) {
      SourceRecord = ARecordIndex;
      return true;
    }
    SourceRecord = MoveTo;
    throw Exception(u"refused");
  }
};
}  // namespace

// A refusal that raised after the source moved still leaves the focus on the
// source's record and tells the view that the focus moved.
TEST(DataControllerFocus, AFocusChangeThatRaisesStillReportsWhereTheFocusWent) {
  TMovingSourceController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(0)}, {Variant(1)}, {Variant(2)}});
  c.SetFocusedRowIndex(0);
  TNoticeRecorder rec;
  rec.Attach(c);
  c.MoveTo = 1;
  // Row 2 is asked for, but the source stops on record 1 and refuses. The focus has to end there,
  // and the notices must say 0->1, not 0->2 and not nothing.
  EXPECT_EQ(MessageOf<Exception>([&] { c.SetFocusedRowIndex(2); }), "refused");
  EXPECT_EQ(c.FocusedRowIndex(), 1);
  EXPECT_EQ(rec.Only("row"), std::vector<std::string>{"row 0->1"});
  EXPECT_EQ(rec.Only("record"), std::vector<std::string>{"record 0->1"});
}

TEST(DataControllerFocus, ASummaryOfTheSelectedRecordsFollowsTheFocusedRow) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(10)}, {Variant(20)}, {Variant(40)}});
  TcxDataSummaryItem* item = c.Summary()->FooterSummaryItems()->Add();
  item->SetField(c.Fields()->Items(0));
  item->SetKind(skSum);
  c.Summary()->SetOptions({soSelectedRecords});
  // Without multi-select the focused row is the selection: each move recounts.
  for (Integer row : {0, 2, 1}) {
    c.SetFocusedRowIndex(row);
    // The sum over one selected record is that record's value: 10, then 40, then 20. Both sides
    // are compared as text, so the number type of the sum does not matter.
    EXPECT_EQ(VarToStr(c.Summary()->FooterSummaryValues(0)), VarToStr(c.GetValue(row, 0))) << row;
  }
}

TEST(DataControllerGroups, AnExpandedChildOfACollapsedGroupLendsItsStateToNoOtherGroup) {
  TController c;
  SetUpItems(c, {IntValueType(), StrValueType()});
  c.SetOptions(c.Options() + dcoSaveExpanding);
  AddRows(c, {{Variant(1), Variant(u"x")}, {Variant(2), Variant(u"x")}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeGrouping(1, 1);
  // Opening group 1 puts its child on row 1 and moves group 2 to row 2, with 2/x on row 3. The
  // child 1/x is left collapsed, and it shares its own value "x" with the open one.
  for (Integer row : {0, 2, 3}) c.Groups()->ChangeExpanding(row, true, false);  // 1, 2, 2/x
  c.Groups()->ChangeExpanding(2, false, false);                                 // 2 hides its open child
  ASSERT_EQ(RowsText(c), "g0+:0 g1-:0 g0-:1");
  c.Refresh();
  // Saved after group 1, 2/x would be replayed as 1/x.
  EXPECT_EQ(RowsText(c), "g0+:0 g1-:0 g0-:1");
}

TEST(DataControllerFocus, AnAnchorLeftOffTheSelectionBySortingIsCleared) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(0)}, {Variant(1)}, {Variant(2)}, {Variant(3)}});
  c.SetMultiSelect(true);
  c.SetSelectionAnchor(0);
  c.SelectFromAnchor(1, false);
  c.ChangeSorting(0, soDescending);  // records 0 and 1 move to rows 3 and 2
  // The selection follows its records to rows 2 and 3. The anchor was set on row 0, which now
  // shows record 3, and that record is not selected.
  EXPECT_TRUE(c.IsRowSelected(2) && c.IsRowSelected(3));
  EXPECT_FALSE(c.IsSelectionAnchorExist());
}

TEST(DataControllerNotices, APreviousRowThatVanishedInTheBatchIsReportedAsNone) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(0)}, {Variant(1)}, {Variant(2)}, {Variant(3)}});
  c.SetFocusedRowIndex(3);
  TNoticeRecorder rec;
  rec.Attach(c);
  c.BeginUpdate();
  c.SetFocusedRowIndex(0);
  // The focus left row 3 earlier in the batch, and cutting the count to 2 removes that row. When
  // the notice goes out there is no row 3 to name, so the previous row is given as -1 instead of
  // 3.
  c.SetRecordCount(2);
  c.EndUpdate();
  EXPECT_EQ(rec.Only("row"), std::vector<std::string>{"row -1->0"});
}

TEST(DataControllerFocus, CollapsingAnotherGroupKeepsTheFocusedDataRow) {
  TController c;
  SetUpItems(c, {IntValueType()});
  AddRows(c, {{Variant(1)}, {Variant(2)}, {Variant(2)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->FullExpand();
  ASSERT_EQ(RowsText(c), "g0+:0 0 g0+:1 1 2");
  c.SetFocusedRowIndex(4);
  // Collapsing the first group hides one row above the focus. The row number drops from 4 to 3
  // while the focused record is still 2.
  c.Groups()->ChangeExpanding(0, false, false);
  EXPECT_EQ(c.FocusedRowIndex(), 3);
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
}

TEST(DataControllerFilter, FilteredOutRecordsLeaveTheSelectionOfGroupedRows) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(0)}, {Variant(1), Variant(1)}, {Variant(2), Variant(0)}, {Variant(2), Variant(0)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->FullExpand();
  ASSERT_EQ(RowsText(c), "g0+:0 0 1 g0+:2 2 3");
  c.SetMultiSelect(true);
  c.ChangeRowSelection(2, true);  // record 1
  c.ChangeRowSelection(5, true);  // record 3
  TcxDataFilterCriteria* f = c.Filter();
  f->AddItem(f->Root(), c.Fields()->Items(1), foEqual, Variant(0), u"0");
  f->SetActive(true);
  ASSERT_EQ(RowsText(c), "g0+:0 0 g0+:2 2 3");
  ASSERT_EQ(c.GetSelectedCount(), 1);
  // The filter takes record 1 out of the rows and so out of the selection. Record 3 moves from row
  // 5 to row 4, because one row above it is gone, and it must stay the selected one.
  EXPECT_EQ(c.GetSelectedRowIndex(0), 4);
  EXPECT_EQ(c.DataControllerInfo()->Selection()->Items(0).RecordIndex, 3);
}

TEST(DataControllerFilter, AHandlerThatRaisesMidRebuildLeavesReadableRowsAndSelection) {
  TController c;
  SetUpItems(c, {IntValueType(), IntValueType()});
  AddRows(c, {{Variant(1), Variant(0)}, {Variant(1), Variant(1)}, {Variant(2), Variant(0)}, {Variant(2), Variant(0)}});
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->FullExpand();
  c.SetMultiSelect(true);
  c.ChangeRowSelection(2, true);  // record 1
  c.ChangeRowSelection(5, true);  // record 3
  bool fail = false;
  c.SetOnFilterRecord([&](TcxCustomDataController*, Integer ARecordIndex, Boolean& AAccept) {
    // Until fail is set the handler leaves the answer as it came, so the set-up runs on all four
    // records.
    if (!fail) return;
    if (ARecordIndex == 1) AAccept = false;
    if (ARecordIndex == 3) throw Exception(u"bad");
  });
  fail = true;
  EXPECT_EQ(MessageOf<Exception>([&] { c.Refresh(); }), "bad");
  // The list lost record 1: the groups of the old list are gone with it.
  std::string records;
  for (Integer r = 0; r < c.RowCount(); ++r) records += std::to_string(c.GetRowInfo(r).RecordIndex);
  // The pass dropped record 1 and raised on record 3 before deciding about it, so 3 is still in
  // the list. What is left are three plain rows without group rows, and the selected record 3
  // stands on row 2.
  EXPECT_EQ(records, "023");
  ASSERT_EQ(c.GetSelectedCount(), 1);
  EXPECT_EQ(c.GetSelectedRowIndex(0), 2);
  fail = false;
  // A pass that runs to its end brings record 1 and the groups back. They come back collapsed,
  // although all were expanded before the failure.
  c.Refresh();
  EXPECT_EQ(RowsText(c), "g0-:0 g0-:2");

  // So does a compare handler that raises after the list lost a record.
  c.Groups()->FullExpand();
  c.OnCompare = [&](TcxCustomDataController*, Integer, Integer, Integer, const Variant&, const Variant&, Integer&) {
    if (fail) throw Exception(u"bad compare");
  };
  fail = true;
  // Setting fail also wakes the filter handler again. With three records there is no record 3 for
  // it to raise on, so it just drops record 1, and the compare handler raises after that. Records
  // 0 and 2 are left.
  EXPECT_EQ(MessageOf<Exception>([&] { c.SetRecordCount(3); }), "bad compare");
  records.clear();
  for (Integer r = 0; r < c.RowCount(); ++r) records += std::to_string(c.GetRowInfo(r).RecordIndex);
  EXPECT_EQ(records, "02");
}

// A source that keeps the default handles needs no more than its count and
// values, sorting included; one that claims native compare without giving its
// compare data cannot be sorted.
TEST(DataControllerProvider, ADefaultSourceSortsByValuesButNativeCompareNeedsCompareData) {
  struct TPlainSource : TcxCustomDataSource {
    std::vector<Integer> Values{3, 1, 2};
    Boolean Native = false;
    Integer GetRecordCount() override { return static_cast<Integer>(Values.size()); }
    Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle) override {
      // The default handle is the record index itself, so it can be used as a position directly.
      // The values 3, 1, 2 sort to records 1, 2, 0, which is what the first and the last row are
      // checked for.
      return Variant(Values.at(static_cast<size_t>(reinterpret_cast<std::intptr_t>(h))));
    }
    Boolean IsNativeCompare() override { return Native; }
  } source;
  TController c;
  SetUpItems(c, {IntValueType()});
  c.SetCustomDataSource(&source);
  ASSERT_EQ(c.GetRecordCount(), 3);
  c.ChangeSorting(0, soAscending);
  EXPECT_EQ(c.GetFilteredRecordIndex(0), 1);
  EXPECT_EQ(c.GetFilteredRecordIndex(2), 0);

  TController native;
  SetUpItems(native, {IntValueType()});
  source.Native = true;
  native.SetCustomDataSource(&source);
  // A source that claims native compare is taken at its word: its values are not used as a
  // fallback, and sorting raises as soon as the compare data is asked for.
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { native.ChangeSorting(0, soAscending); }),
            "GetInfoForCompare not implemented");
}
