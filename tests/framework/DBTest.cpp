// Datasets through an in-memory table: the cursor and the window a data
// link sees, editing states, locate, bookmarks, filters, lookup and
// calculated fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/DB.h"
#include "framework/DBActns.h"
#include "framework/Forms.h"
#include "framework/MemoryDataSet.h"
#include "framework/SqliteDataSet.h"
#include "tests/support/TestSupport.h"

using qvTest::MessageOf;

namespace {

// Records the nine notices of its data source, in words.
class TRecordingLink : public TDataLink {
 public:
  // Notices pile up here in the order they arrive, until Take empties the list.
  std::vector<std::string> Notices;
  std::vector<std::string> Take() {
    std::vector<std::string> n;
    // The swap leaves Notices empty, so a call returns just what arrived since the previous one. A
    // test can then compare the notices of a single step with an exact list.
    n.swap(Notices);
    return n;
  }

 protected:
  void ActiveChanged() override { Notices.push_back(Active() ? "active" : "inactive"); }
  // The disabled-state event has no override of its own in this class, so it is written down here.
  // The call to the base must stay, because it turns events into the calls the other overrides
  // record.
  void DataEvent(TDataEvent Event, NativeInt Info) override {
    if (Event == deDisabledStateChange) Notices.push_back("disabled state " + std::to_string(Info));
    TDataLink::DataEvent(Event, Info);
  }
  void DataSetChanged() override { Notices.push_back("changed"); }
  // Distance tells how far the window slid, not how far the cursor went. With five buffers, a move
  // from record 2 to 7 shifts the window from 1..5 to 3..7 and is recorded as "scrolled 2".
  void DataSetScrolled(Integer Distance) override { Notices.push_back("scrolled " + std::to_string(Distance)); }
  void EditingChanged() override { Notices.push_back(Editing() ? "editing" : "not editing"); }
  void FocusControl(TField** Field) override { Notices.push_back("focus " + StringToUTF8((*Field)->FieldName())); }
  void LayoutChanged() override { Notices.push_back("layout"); }
  // A null Field means that the record as a whole changed, written as "record -". Edit causes that
  // one, while setting a single field gives "record Name".
  void RecordChanged(TField* Field) override {
    Notices.push_back("record " + (Field ? StringToUTF8(Field->FieldName()) : std::string("-")));
  }
  void UpdateData() override { Notices.push_back("update"); }
};

// A table of ID 1..count and Name "Name<ID>", with a recording link.
struct TTable {
  // The order of these members matters: they are destroyed in reverse, so the link goes before its
  // source and the source before the dataset.
  TMemoryDataSet Data{nullptr};
  TDataSource Source{nullptr};
  TRecordingLink Link;
  explicit TTable(Integer count, Integer bufferCount = 5) {
    Data.FieldDefs()->Add(u"ID", DB::ftInteger);
    Data.FieldDefs()->Add(u"Name", DB::ftString, 20);
    Data.CreateDataSet();
    for (Integer i = 1; i <= count; ++i) {
      Data.Append();
      Data.FieldByName(u"ID")->SetAsInteger(i);
      Data.FieldByName(u"Name")->SetAsString(u"Name" + UTF8ToString(std::to_string(i)));
      Data.Post();
    }
    Data.First();
    Source.SetDataSet(&Data);
    // The buffer count is set before the source is attached, so the link's window has its size
    // when the open dataset first reaches it. Attaching it after the rows are in also keeps the
    // appends above out of the link's notices.
    Link.SetBufferCount(bufferCount);
    Link.SetDataSource(&Source);
    // Drops what attaching the source caused, so that a test's first Take starts with its own
    // first step.
    Link.Take();
  }
  // Reads through the dataset's current buffer. After Link.SetActiveRecord it therefore gives the
  // ID of the row the link chose, not that of the cursor.
  Integer Id() { return Data.FieldByName(u"ID")->AsInteger(); }
};

// Makes the expected list from literals so that it compares directly with Take(). V({}) is the
// empty list, meaning a step that sent nothing.
std::vector<std::string> V(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

}  // namespace

// The steps form one chain, each starting where the one before ended, so changing or moving one
// alters the results of those after it. The first record in the window is id minus activeRecord:
// after Last it is 20 - 4 = 16, and going to record 10 makes it 10 - 0 = 10, hence "scrolled -6".
TEST(DataSetNavigation, TheCursorAndTheLinkWindowFollowEachMove) {
  TTable t(20);
  struct TStep {
    const char* action;
    Integer arg;
    Integer moved, id, activeRecord, windowCount;
    bool bof, eof;
    std::vector<std::string> notices;
  } steps[] = {
      {"First", 0, 0, 1, 0, 5, true, false, V({"changed"})},
      {"Next", 0, 1, 2, 1, 5, false, false, V({"scrolled 0"})},
      {"MoveBy", 5, 5, 7, 4, 5, false, false, V({"scrolled 2"})},
      {"MoveBy", -3, -3, 4, 1, 5, false, false, V({"scrolled 0"})},
      {"MoveBy", -10, -3, 1, 0, 5, true, false, V({"scrolled -2"})},
      {"Prior", 0, 0, 1, 0, 5, true, false, V({})},
      {"Last", 0, 0, 20, 4, 5, false, true, V({"changed"})},
      {"Next", 0, 0, 20, 4, 5, false, true, V({})},
      {"RecNo", 10, -10, 10, 0, 5, false, false, V({"scrolled -6"})},
      {"MoveBy", 2, 2, 12, 2, 5, false, false, V({"scrolled 0"})},
      {"RecNo", 20, 8, 20, 4, 5, false, false, V({"scrolled 6"})},
      {"Next", 0, 0, 20, 4, 5, false, true, V({"scrolled 0"})},
      {"MoveBy", -19, -19, 1, 0, 5, false, false, V({"scrolled -15"})},
  };
  // Bof and Eof depend on how the end was reached. MoveBy -10 from record 4 gets just 3 records
  // far and sets Bof, but MoveBy -19 from 20 lands exactly on record 1 and leaves it false.
  // Likewise RecNo 20 leaves Eof false; the Next after it moves 0 records, sets Eof and still
  // sends "scrolled 0". A further Next with Eof already set sends nothing, as the one after Last
  // shows.
  for (auto& s : steps) {
    std::string a = s.action;
    // SetRecNo reports no distance, so the position is kept here and the distance worked out
    // afterwards: from 20 to 10 gives -10.
    Integer moved = 0, before = t.Data.RecNo();
    if (a == "First")
      t.Data.First();
    else if (a == "Last")
      t.Data.Last();
    else if (a == "Next")
      moved = t.Data.MoveBy(1);
    else if (a == "Prior")
      moved = t.Data.MoveBy(-1);
    else if (a == "MoveBy")
      moved = t.Data.MoveBy(s.arg);
    else if (a == "RecNo")
      t.Data.SetRecNo(s.arg), moved = t.Data.RecNo() - before;
    std::string name = a + " " + std::to_string(s.arg);
    EXPECT_EQ(moved, s.moved) << name;
    EXPECT_EQ(t.Id(), s.id) << name;
    // The record number equals the ID because the IDs were appended as 1 to 20 and no filter or
    // deletion has disturbed them yet.
    EXPECT_EQ(t.Data.RecNo(), s.id) << name;
    EXPECT_EQ(t.Link.ActiveRecord(), s.activeRecord) << name;
    EXPECT_EQ(t.Link.RecordCount(), s.windowCount) << name;
    EXPECT_EQ(t.Data.Bof(), s.bof) << name;
    EXPECT_EQ(t.Data.Eof(), s.eof) << name;
    EXPECT_EQ(t.Link.Take(), s.notices) << name;
  }
  // Fewer records than buffers: the window holds them all.
  t.Data.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName(u"ID")->AsInteger() <= 3; });
  // Switching the filter on sends a single "changed", however many rows drop out. Three of the 20
  // rows pass, fewer than the five buffers, so both counts below are 3.
  t.Data.SetFiltered(true);
  EXPECT_EQ(t.Link.Take(), V({"changed"}));
  EXPECT_EQ(t.Data.RecordCount(), 3);
  EXPECT_EQ(t.Link.RecordCount(), 3);
  t.Data.Last();
  EXPECT_EQ(t.Link.ActiveRecord(), 2);
  // A link reads another buffered record without moving the dataset.
  t.Link.SetActiveRecord(0);
  EXPECT_EQ(t.Id(), 1);
  // Puts the link back on row 2 of its window, where the cursor's own record 3 is. Left at 0,
  // field reads would go on showing record 1.
  t.Link.SetActiveRecord(2);
  EXPECT_EQ(t.Id(), 3);
  EXPECT_EQ(t.Data.RecNo(), 3);
}

// An empty open table reports Bof and Eof together, refuses to move and gives record number 0, so
// 0 is never the number of a real record here.
TEST(DataSetNavigation, ClosingAndOpeningTellTheLinkAndAnEmptyTableIsAtBothEnds) {
  TTable t(0);
  EXPECT_TRUE(t.Data.Bof());
  EXPECT_TRUE(t.Data.Eof());
  EXPECT_TRUE(t.Data.IsEmpty());
  EXPECT_EQ(t.Data.MoveBy(3), 0);
  EXPECT_EQ(t.Data.RecNo(), 0);
  EXPECT_EQ(t.Link.RecordCount(), 0);
  t.Data.Close();
  EXPECT_EQ(t.Link.Take(), V({"inactive"}));
  EXPECT_FALSE(t.Link.Active());
  t.Data.Open();
  EXPECT_EQ(t.Link.Take(), V({"active"}));
  // The table has been closed and opened again by now, so this also shows that Delete checks for
  // rows and raises instead of quietly doing nothing.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { t.Data.Delete(); }), "Cannot perform this operation on an empty dataset");
}

// The steps run on from each other. An inserted row is not counted until it is posted, so the
// count stays 3 through Insert and Append and becomes 4 when CheckBrowseMode posts "z". Deleting
// that last row puts the cursor on the one before it, Name3.
TEST(DataSetEditing, StatesAndTheNoticesEachStepSends) {
  TTable t(3);
  // The field object is fetched once and stays usable through the edits, inserts and the delete
  // below; it shows whatever record is current, so it need not be looked up again.
  TField* name = t.Data.FieldByName(u"Name");
  struct TStep {
    const char* action;
    TDataSetState state;
    bool modified;
    Integer recordCount;
    const char* currentName;
    std::vector<std::string> notices;
  } steps[] = {
      {"Edit", dsEdit, false, 3, "Name1", V({"editing", "record -"})},
      {"set x", dsEdit, true, 3, "x", V({"record Name"})},
      {"Cancel", dsBrowse, false, 3, "Name1", V({"not editing", "changed"})},
      {"Edit", dsEdit, false, 3, "Name1", V({"editing", "record -"})},
      {"set y", dsEdit, true, 3, "y", V({"record Name"})},
      {"Post", dsBrowse, false, 3, "y", V({"update", "not editing", "changed"})},
      {"Insert", dsInsert, false, 3, "", V({"editing", "changed"})},
      {"Cancel", dsBrowse, false, 3, "y", V({"not editing", "changed"})},
      {"Append", dsInsert, false, 3, "", V({"editing", "changed"})},
      {"set z", dsInsert, true, 3, "z", V({"record Name"})},
      {"CheckBrowseMode", dsBrowse, false, 4, "z", V({"update", "not editing", "changed"})},
      {"Edit", dsEdit, false, 4, "z", V({"editing", "record -"})},
      {"CheckBrowseMode", dsBrowse, false, 4, "z", V({"update", "not editing", "changed"})},
      {"Delete", dsBrowse, false, 3, "Name3", V({"changed"})},
      {"Next", dsBrowse, false, 3, "Name3", V({"scrolled 0"})},
  };
  // CheckBrowseMode leaves the editing state by posting when something was modified. For the
  // second "Edit", where nothing was, it still sends "update" first, so that a control holding
  // unsaved input gets the chance to hand it over before the state is dropped.
  for (auto& s : steps) {
    std::string a = s.action;
    if (a == "Edit")
      t.Data.Edit();
    else if (a == "Cancel")
      t.Data.Cancel();
    else if (a == "Post")
      t.Data.Post();
    else if (a == "Insert")
      t.Data.Insert();
    else if (a == "Append")
      t.Data.Append();
    else if (a == "CheckBrowseMode")
      t.Data.CheckBrowseMode();
    else if (a == "Delete")
      t.Data.Delete();
    else if (a == "Next")
      t.Data.Next();
    else if (a.rfind("set ", 0) == 0)
      name->SetAsString(UTF8ToString(a.substr(4)));
    EXPECT_EQ(t.Data.State(), s.state) << a;
    EXPECT_EQ(t.Data.Modified(), s.modified) << a;
    EXPECT_EQ(t.Data.RecordCount(), s.recordCount) << a;
    // While a record is being edited this reads the pending value: "x" right after it is set, and
    // "Name1" again after Cancel.
    EXPECT_EQ(StringToUTF8(name->AsString()), s.currentName) << a;
    EXPECT_EQ(t.Link.Take(), s.notices) << a;
  }
  // The last step left the dataset in browse state, where assigning to a field raises and does not
  // start an edit by itself.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { name->SetAsString(u"w"); }), "Dataset not in edit or insert mode");
  // The Edit has to come first. Without it the assignment would fail for the state, as above, and
  // the text "seven" would never be examined.
  t.Data.Edit();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { t.Data.FieldByName(u"ID")->SetAsString(u"seven"); }),
            "Invalid value for field 'ID'");
  t.Data.Cancel();
}

// The brackets nest. The outer DisableControls sends "disabled state 0", and the inner pair sends
// nothing at all. When the outer EnableControls closes the bracket the link hears "disabled state
// 1" and then one "changed" for the moves and the edit together.
TEST(DataSetEditing, ADisableControlsBracketSendsNothingInsideAndOneNoticeAfter) {
  TTable t(10);
  t.Data.DisableControls();
  EXPECT_EQ(t.Link.Take(), V({"disabled state 0"}));
  t.Data.DisableControls();
  t.Data.Next();
  t.Data.MoveBy(4);
  t.Data.Edit();
  t.Data.FieldByName(u"Name")->SetAsString(u"quiet");
  t.Data.Post();
  t.Data.EnableControls();
  // Covers the inner DisableControls, two moves, an edit, a post and the inner EnableControls: the
  // count of brackets is still one, so none of them may show up.
  EXPECT_TRUE(t.Link.Take().empty());
  t.Data.EnableControls();
  EXPECT_EQ(t.Link.Take(), V({"disabled state 1", "changed"}));
  // The window follows the cursor even while notices are off. Next and MoveBy(4) go from record 1
  // to 6, which slides the five-row window to 2..6: the cursor is at index 4, and FirstRecord is
  // 1.
  EXPECT_EQ(t.Link.ActiveRecord(), 4);
  EXPECT_EQ(t.Link.FirstRecord(), 1);
}

TEST(DataSetEditing, RequiredFieldsAndFocusingAFieldReachTheLink) {
  TTable t(1);
  TField* name = t.Data.FieldByName(u"Name");
  name->SetRequired(true);
  t.Data.Append();
  // Drops the notices of Append, so that the Take below holds just those of the failed Post.
  t.Link.Take();
  // Post sends "update" before it checks required fields, since a control may still be holding the
  // missing value. After the check fails the field gets the focus and the dataset stays in
  // dsInsert, so the user can fill it in and post again.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { t.Data.Post(); }), "Field 'Name' must have a value");
  EXPECT_EQ(t.Link.Take(), V({"update", "focus Name"}));
  EXPECT_EQ(t.Data.State(), dsInsert);
  // Gives up the unposted row, which brings the count back to the one record the table started
  // with.
  t.Data.Cancel();
  EXPECT_EQ(t.Data.RecordCount(), 1);
}

// A link runs a dataset action on its own data source; each action is enabled
// only where its command makes sense.
TEST(DataSetActions, ALinkRunsAndUpdatesThemOnItsDataSource) {
  TTable t(3);
  TDataSetFirst first(nullptr);
  TDataSetPrior prior(nullptr);
  TDataSetNext next(nullptr);
  TDataSetLast last(nullptr);
  TDataSetInsert insert(nullptr);
  TDataSetDelete del(nullptr);
  TDataSetEdit edit(nullptr);
  TDataSetPost post(nullptr);
  TDataSetCancel cancel(nullptr);
  TDataSetRefresh refresh(nullptr);
  // The order here is the order of the digits in the strings that enabled() returns. Adding or
  // moving an action means rewriting those strings.
  TCustomAction* all[] = {&first, &prior, &next, &last, &insert, &del, &edit, &post, &cancel, &refresh};
  auto enabled = [&] {
    std::string out;
    for (TCustomAction* a : all) {
      // UpdateAction returning true means that the link took charge of the action, not that the
      // action is enabled. With the dataset closed it still returns true for all ten, and each is
      // switched off.
      EXPECT_TRUE(t.Link.UpdateAction(a));
      out += a->Enabled() ? '1' : '0';
    }
    return out;
  };
  // first prior next last insert delete edit post cancel refresh
  EXPECT_EQ(enabled(), "0011111001");
  EXPECT_TRUE(t.Link.ExecuteAction(&last));
  EXPECT_EQ(t.Id(), 3);
  EXPECT_EQ(enabled(), "1100111001");
  EXPECT_TRUE(t.Link.ExecuteAction(&prior));
  EXPECT_EQ(t.Id(), 2);
  EXPECT_TRUE(t.Link.ExecuteAction(&edit));
  EXPECT_EQ(t.Data.State(), dsEdit);
  // During an edit, insert and edit go off while post and cancel come on. Record 2 of 3 has
  // neighbours on both sides, so all four moves are on.
  EXPECT_EQ(enabled(), "1111010111");
  t.Data.FieldByName(u"Name")->SetAsString(u"two");
  EXPECT_TRUE(t.Link.ExecuteAction(&post));
  EXPECT_EQ(StringToUTF8(t.Data.FieldByName(u"Name")->AsString()), "two");
  // Removes record 2, leaving IDs 1 and 3. That is why the next action at the end of this sequence
  // goes from 1 straight to 3.
  EXPECT_TRUE(t.Link.ExecuteAction(&del));
  EXPECT_EQ(t.Data.RecordCount(), 2);
  EXPECT_TRUE(t.Link.ExecuteAction(&insert));
  EXPECT_EQ(t.Data.State(), dsInsert);
  EXPECT_TRUE(t.Link.ExecuteAction(&cancel));
  EXPECT_EQ(t.Data.State(), dsBrowse);
  EXPECT_TRUE(t.Link.ExecuteAction(&first));
  EXPECT_EQ(t.Id(), 1);
  EXPECT_TRUE(t.Link.ExecuteAction(&next));
  EXPECT_EQ(t.Id(), 3);

  // An action given another data source, or a source without a dataset, is not the link's.
  TDataSource other(nullptr);
  // A data source set on the action takes precedence over the one the link would offer. This one
  // differs from the link's, so the link declines, and as it has no dataset the action does not
  // accept it as a target either.
  next.SetDataSource(&other);
  EXPECT_FALSE(t.Link.ExecuteAction(&next));
  EXPECT_FALSE(next.HandlesTarget(&other));
  next.SetDataSource(&t.Source);
  // Naming the link's own source outright works the same as naming none.
  EXPECT_TRUE(t.Link.UpdateAction(&next));
  t.Data.Close();
  EXPECT_EQ(enabled(), "0000000000");
  t.Source.SetDataSet(nullptr);
  // A closed dataset is still a target, with its actions turned off, but a source without any
  // dataset is not, so the link now declines even an action that names no source.
  EXPECT_FALSE(t.Link.UpdateAction(&refresh));
  // A data source freed before its action leaves the action free of it.
  {
    TDataSource gone(nullptr);
    next.SetDataSource(&gone);
  }
  // The source died at the end of the block while the action still referred to it. The action has
  // to be told of that and clear its pointer, or its next use would reach freed memory.
  EXPECT_EQ(next.DataSource(), nullptr);
}

TEST(DataSetLocate, FindsByOneOrSeveralFieldsWithTheOptions) {
  TMemoryDataSet d(nullptr);
  d.FieldDefs()->Add(u"ID", DB::ftInteger);
  d.FieldDefs()->Add(u"Name", DB::ftString, 20);
  d.FieldDefs()->Add(u"City", DB::ftString, 20);
  d.CreateDataSet();
  // The rows are chosen to collide: "beta" and "Beta" differ in case alone, "Alpha" and "Alphabet"
  // share a beginning, and a null stands once in Name and once in City.
  const std::vector<std::vector<Variant>> rows = {
      {Variant(1), Variant(u"Alpha"), Variant(u"Oslo")},   {Variant(2), Variant(u"beta"), Variant(u"Rome")},
      {Variant(3), Variant(u"Beta"), Variant(u"Oslo")},    {Variant(4), Variant::Null(), Variant(u"Rome")},
      {Variant(5), Variant(u"Alphabet"), Variant::Null()},
  };
  for (auto& r : rows) {
    d.Append();
    // Values go in by position, so the columns of a row must keep the order in which the field
    // definitions were added.
    for (Integer i = 0; i < 3; ++i) d.Fields()->Fields(i)->SetValue(r[i]);
    d.Post();
  }
  struct TCase {
    const char* fields;
    Variant values;
    TLocateOptions options;
    Integer id;  // 0: not found
  } cases[] = {
      {"ID", Variant(3), {}, 3},
      {"Name", Variant(u"Beta"), {}, 3},
      {"Name", Variant(u"BETA"), {}, 0},
      {"Name", Variant(u"BETA"), {loCaseInsensitive}, 2},
      {"Name", Variant(u"Alph"), {}, 0},
      {"Name", Variant(u"Alph"), {loPartialKey}, 1},
      {"Name", Variant(u"alphab"), {loPartialKey, loCaseInsensitive}, 5},
      {"Name;City", VarArrayOf({Variant(u"Beta"), Variant(u"Oslo")}), {}, 3},
      {"Name;City", VarArrayOf({Variant(u"beta"), Variant(u"Oslo")}), {}, 0},
      {"Name;City", VarArrayOf({Variant::Null(), Variant(u"Rome")}), {}, 4},
      {"City", Variant::Null(), {}, 5},
      {"ID", Variant(u"2"), {}, 2},
  };
  // Where several rows match, the first in record order wins. "BETA" without regard to case finds
  // row 2 before row 3, and the partial key "Alph" finds row 1 before row 5. A null key matches a
  // null field, and the text "2" finds the integer 2.
  for (auto& c : cases) {
    // A known starting place: a search that finds nothing must leave the cursor where it was,
    // which is record 1 for the check below.
    d.First();
    bool found = d.Locate(UTF8ToString(c.fields), c.values, c.options);
    EXPECT_EQ(found, c.id != 0) << c.fields << " " << StringToUTF8(VarToStr(c.values));
    EXPECT_EQ(d.FieldByName(u"ID")->AsInteger(), c.id != 0 ? c.id : 1) << c.fields;
  }
  EXPECT_EQ(VarToStr(d.Lookup(u"ID", Variant(2), u"City")), u"Rome");
  // A key that matches no row gives Null, with no exception. An unknown field name does raise, as
  // the next check shows, even when the first name in the list is good.
  EXPECT_TRUE(VarIsNull(d.Lookup(u"ID", Variant(9), u"City")));
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              d.Locate(u"ID;Nope", VarArrayOf({Variant(1), Variant(2)}), {});
            }),
            "Field 'Nope' not found");
}

TEST(DataSetBookmarks, StayValidAcrossOtherDeletesAndSortByRecordOrder) {
  TTable t(10);
  std::vector<TBookmark> marks;
  // Bookmarks are gathered in record order, so marks[i] belongs to ID i + 1. The later indexes
  // rely on this: marks[8] is ID 9 and marks[6] the ID 7 deleted below.
  for (t.Data.First(); !t.Data.Eof(); t.Data.Next()) marks.push_back(t.Data.Bookmark());
  t.Data.SetRecNo(7);
  TBookmark gone = t.Data.Bookmark();
  t.Data.Delete();
  EXPECT_FALSE(t.Data.BookmarkValid(gone));
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { t.Data.GotoBookmark(gone); }), "Record not found");
  // Record 9 has become the eighth row since the delete. Its mark still finds it, so a bookmark
  // names a record and not a position.
  t.Data.GotoBookmark(marks[8]);
  EXPECT_EQ(t.Id(), 9);
  t.Data.GotoBookmark(marks[2]);
  EXPECT_EQ(t.Id(), 3);
  // An insert before a record keeps the order of the others.
  t.Data.Insert();
  t.Data.FieldByName(u"ID")->SetAsInteger(100);
  t.Data.Post();
  TBookmark inserted = t.Data.Bookmark();
  std::vector<TBookmark> shuffled = marks;
  shuffled.push_back(inserted);
  // An empty bookmark joins the list to show that it can be compared too, and that it sorts before
  // the others.
  shuffled.push_back(TBookmark());
  // The fixed seed gives the same shuffle on each run, so a failure can be repeated.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  // std::sort needs a consistent ordering from its comparison, so CompareBookmarks has to give one
  // for deleted and empty marks as well. An inconsistent answer would be undefined behaviour, not
  // merely a wrong order.
  std::sort(shuffled.begin(), shuffled.end(),
            [&](const TBookmark& a, const TBookmark& b) { return t.Data.CompareBookmarks(a, b) < 0; });
  EXPECT_TRUE(shuffled.front().empty());
  std::vector<Integer> ids;
  for (size_t i = 1; i < shuffled.size(); ++i) {
    // GotoBookmark would raise for the deleted record, so its place in the order is marked with
    // -1. The loop starts at 1 to pass over the empty bookmark at the front.
    if (!t.Data.BookmarkValid(shuffled[i])) {
      ids.push_back(-1);
      continue;
    }
    t.Data.GotoBookmark(shuffled[i]);
    ids.push_back(t.Id());
  }
  // Record 7 is gone: its mark sorts after those that remain.
  EXPECT_EQ(ids, (std::vector<Integer>{1, 2, 100, 3, 4, 5, 6, 8, 9, 10, -1}));
  EXPECT_EQ(t.Data.CompareBookmarks(marks[0], marks[0]), 0);
}

TEST(DataSetFields, LookupAndCalculatedFieldsDefaultFieldsAndFieldLists) {
  TMemoryDataSet groups(nullptr);
  groups.FieldDefs()->Add(u"GroupID", DB::ftInteger);
  groups.FieldDefs()->Add(u"Title", DB::ftString, 20);
  groups.CreateDataSet();
  for (auto [id, title] : {std::pair{1, u"One"}, std::pair{2, u"Two"}}) {
    groups.Append();
    groups.FieldByName(u"GroupID")->SetAsInteger(id);
    groups.FieldByName(u"Title")->SetAsString(title);
    groups.Post();
  }

  // Declared before items, so it is destroyed after it and outlives the dataset that names it as
  // owner.
  TComponent owner(nullptr);
  TMemoryDataSet items(&owner);
  auto* id = new TIntegerField(&owner);
  id->SetFieldName(u"ID");
  id->SetDataSet(&items);
  auto* group = new TIntegerField(&owner);
  group->SetFieldName(u"GroupRef");
  group->SetDataSet(&items);
  auto* title = new TStringField(&owner);
  title->SetFieldName(u"GroupTitle");
  // How the lookup gets its value: GroupRef of the current item is searched for in GroupID of
  // groups, and Title of the row found is the result. Item 1 has GroupRef 2 and so shows "Two".
  title->SetFieldKind(fkLookup);
  title->SetLookupDataSet(&groups);
  title->SetKeyFields(u"GroupRef");
  title->SetLookupKeyFields(u"GroupID");
  title->SetLookupResultField(u"Title");
  title->SetDataSet(&items);
  auto* twice = new TIntegerField(&owner);
  twice->SetFieldName(u"Twice");
  twice->SetFieldKind(fkCalculated);
  twice->SetDataSet(&items);
  // The handler runs with a record's stored values in place and fills in the calculated field.
  // Assigning to twice is allowed from inside it, while the same assignment during a plain edit
  // raises further down.
  items.SetOnCalcFields([&](TDataSet*) { twice->SetAsInteger(id->AsInteger() * 2); });
  items.CreateDataSet();
  // The fields were attached before CreateDataSet, so the table is built from them and makes none
  // of its own. Just ID and GroupRef become definitions, since lookup and calculated fields hold
  // no stored data.
  EXPECT_FALSE(items.DefaultFields());
  EXPECT_EQ(items.FieldDefs()->Count(), 2);
  // The third item refers to group 9, which does not exist. Its lookup comes out empty and raises
  // nothing, giving "/6" in the list below.
  for (auto [i, g] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 9}}) {
    items.Append();
    id->SetAsInteger(i);
    group->SetAsInteger(g);
    items.Post();
  }
  std::vector<std::string> seen;
  for (items.First(); !items.Eof(); items.Next())
    seen.push_back(StringToUTF8(title->AsString()) + "/" + StringToUTF8(twice->AsString()));
  EXPECT_EQ(seen, V({"Two/2", "One/4", "/6"}));
  EXPECT_FALSE(title->CanModify());
  items.First();
  items.Edit();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { twice->SetAsInteger(5); }), "Field 'Twice' cannot be modified");
  group->SetAsInteger(1);  // the lookup follows the edit
  EXPECT_EQ(title->AsString(), u"One");
  items.Cancel();
  EXPECT_TRUE(items.AggFields()->Count() == 0);

  std::vector<TField*> list;
  // The blank after the semicolon is not part of the name: both fields are found, in the order the
  // list gives them.
  items.GetFieldList(list, u"ID; Twice");
  EXPECT_EQ(list, (std::vector<TField*>{id, twice}));
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { items.GetFieldList(list, u"ID;Missing"); }), "Field 'Missing' not found");

  // Default fields go at close and come back at open, with the records.
  groups.Close();
  EXPECT_EQ(groups.FieldCount(), 0);
  groups.Open();
  // The fields are made anew from the definitions at Open, so a pointer to a default field must
  // not be kept across a Close. The rows themselves stay in the memory table.
  EXPECT_TRUE(groups.DefaultFields());
  EXPECT_EQ(groups.FieldCount(), 2);
  EXPECT_EQ(groups.RecordCount(), 2);
  EXPECT_EQ(groups.Fields()->Fields(1)->AsString(), u"One");
  EXPECT_EQ(groups.FieldByName(u"GroupID")->DataType(), DB::ftInteger);
  EXPECT_TRUE(groups.FieldByName(u"GroupID")->InheritsFrom(TIntegerField::StaticClass()));
}

TEST(DataSetFilters, OnFilterRecordFiltersAndAFilterTextIsRefusedByTheMemoryTable) {
  TTable t(6);
  t.Data.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName(u"ID")->AsInteger() % 2 == 0; });
  EXPECT_EQ(t.Data.RecordCount(), 6);  // not filtered yet
  // Assigning the handler had no effect on the row count; it takes part from here on.
  t.Data.SetFiltered(true);
  std::vector<Integer> ids;
  for (t.Data.First(); !t.Data.Eof(); t.Data.Next()) ids.push_back(t.Id());
  EXPECT_EQ(ids, (std::vector<Integer>{2, 4, 6}));
  // An edit the filter refuses leaves the rows when posted.
  t.Data.First();
  t.Data.Edit();
  t.Data.FieldByName(u"ID")->SetAsInteger(7);
  // ID 2 becomes 7, which is odd, so the row drops out of view as soon as it is posted. Two rows
  // remain visible and the cursor settles on the next one, ID 4.
  t.Data.Post();
  EXPECT_EQ(t.Data.RecordCount(), 2);
  EXPECT_EQ(t.Id(), 4);
  t.Data.SetFiltered(false);
  // The text is accepted while filtering is off; the refusal comes when it is switched on. That
  // failed switch must leave Filtered false with all six rows showing, including the one whose ID
  // is now 7.
  t.Data.SetFilter(u"ID > 2");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { t.Data.SetFiltered(true); }),
            "Filter text is not supported: filter with OnFilterRecord");
  EXPECT_FALSE(t.Data.Filtered());
  EXPECT_EQ(t.Data.RecordCount(), 6);
}

TEST(DataSetParams, ParseSQLFindsNamedParametersAndKeepsValues) {
  TParams params;
  // Four places look like parameters and are not: a quoted string, a comment to the end of the
  // line, a block comment and the double colon of a cast. Names compare without regard to case, so
  // :FIRST adds nothing, and the spelling met first is the one kept.
  EXPECT_EQ(params.ParseSQL(u"SELECT * FROM t WHERE a = :first AND b = ':not' -- :nor\n AND c = :Second OR "
                            u"d = :FIRST /* :never */ AND e::text = 'x'",
                            true),
            (std::vector<String>{u"first", u"Second"}));
  // The parameter is found although its list entry is spelled "Second". Giving it an integer value
  // also settles its data type.
  params.ParamByName(u"second")->SetValue(Variant(5));
  EXPECT_EQ(params.Items(1)->DataType(), DB::ftInteger);
  // A second parse replaces the list but carries over values by name: "second" still has its 5,
  // "third" starts out null, and "first" is gone.
  params.ParseSQL(u"SELECT :second, :third", true);
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Items(0)->AsInteger(), 5);
  EXPECT_TRUE(params.Items(1)->IsNull());
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { params.ParamByName(u"first"); }), "Parameter 'first' not found");
}

namespace {
// A form whose handlers the form text names.
class TDataForm : public TForm {
  QV_CLASS(TDataForm, TForm)
 public:
  using TForm::TForm;
  // Counters, because the test needs to know just that the handlers named in the form text were
  // really called.
  Integer Calculations = 0, DataChanges = 0;
  void ItemsCalcFields(TDataSet*) { ++Calculations; }
  // Works from the plain value and ignores the display flag, so neither Currency nor DisplayFormat
  // affects the text: 2.5 is shown as "$2.5", not "$2.50".
  void PriceGetText(TField* Sender, String& Text, bool) { Text = u"$" + Sender->AsString(); }
  void SourceDataChange(TObject*, TField*) { ++DataChanges; }
};
// Form text refers to handlers by name, and this table is what joins a name to its method. A new
// handler must be listed here as well as declared, or a description naming it cannot be bound.
constexpr TMethodEntry DataFormMethods[] = {
    QV_METHOD(TDataForm, ItemsCalcFields),
    QV_METHOD(TDataForm, PriceGetText),
    QV_METHOD(TDataForm, SourceDataChange),
};
}  // namespace
QV_CLASS_IMPL_METHODS(TDataForm, TForm, DataFormMethods)

TEST(DataSetStreaming, PersistentFieldsStreamAsTheirDataSetsChildren) {
  // Active = True stands before the field definitions and the field objects, so opening has to
  // wait until the whole text is read. Opened at once, the dataset would have neither.
  const String text =
      u"object F: TForm\n"
      u"  object Items: TMemoryDataSet\n"
      u"    Active = True\n"
      u"    OnCalcFields = ItemsCalcFields\n"
      u"    FieldDefs = <\n"
      u"      item\n        Name = 'ID'\n        DataType = ftInteger\n      end\n"
      u"      item\n        Name = 'Price'\n        DataType = ftFloat\n      end>\n"
      u"    object ItemsID: TIntegerField\n      FieldName = 'ID'\n      Required = True\n    end\n"
      u"    object ItemsPrice: TFloatField\n      FieldName = 'Price'\n      Currency = True\n"
      u"      DisplayFormat = '0.00'\n      OnGetText = PriceGetText\n    end\n"
      u"    object ItemsTwice: TFloatField\n      FieldName = 'Twice'\n      FieldKind = fkCalculated\n    end\n"
      u"  end\n"
      u"  object Source: TDataSource\n    DataSet = Items\n    AutoEdit = False\n"
      u"    OnDataChange = SourceDataChange\n  end\n"
      u"  object Query: TSqliteQuery\n    DatabaseName = 'shop.db'\n"
      u"    SQL.Strings = (\n      'SELECT * FROM t WHERE id = :id')\n"
      u"    Params = <\n      item\n        DataType = ftInteger\n        Name = 'id'\n"
      u"        ParamType = ptInput\n        Value = 3\n      end>\n"
      u"    UpdateTableName = 't'\n  end\n"
      u"end\n";
  // The text calls the form a TForm, yet it is read into this existing TDataForm. The handler
  // names are looked up on the object given, which is how they reach the methods above.
  TDataForm form(nullptr);
  ReadComponentFromText(text, &form);
  auto* items = static_cast<TMemoryDataSet*>(form.FindComponent(u"Items"));
  ASSERT_NE(items, nullptr);
  EXPECT_TRUE(items->Active());
  EXPECT_FALSE(items->DefaultFields());
  ASSERT_EQ(items->FieldCount(), 3);
  auto* price = static_cast<TFloatField*>(items->FieldByName(u"Price"));
  // The dataset and the form lead to the same field object. Although the text nests the field
  // inside Items, the form owns it, and so its name must be unique within the form.
  EXPECT_EQ(price, form.FindComponent(u"ItemsPrice"));
  EXPECT_EQ(price->Owner(), &form);
  EXPECT_TRUE(price->Currency());
  EXPECT_TRUE(items->FieldByName(u"ID")->Required());
  auto* source = static_cast<TDataSource*>(form.FindComponent(u"Source"));
  EXPECT_EQ(source->DataSet(), items);
  EXPECT_FALSE(source->AutoEdit());
  EXPECT_EQ(source->State(), dsBrowse);
  // The query is described but never opened here, so no database file is needed; its parameter's
  // type and value come from the text alone.
  auto* query = static_cast<TSqliteQuery*>(form.FindComponent(u"Query"));
  EXPECT_EQ(query->ParamByName(u"id")->AsInteger(), 3);
  EXPECT_EQ(query->ParamByName(u"id")->DataType(), DB::ftInteger);
  EXPECT_EQ(query->UpdateTableName(), u"t");
  // Published as "Params", which the dataset-bound controller looks up by name.
  EXPECT_NE(GetPropInfo(query, u"Params"), nullptr);

  items->Append();
  items->FieldByName(u"ID")->SetAsInteger(1);
  price->SetAsFloat(2.5);
  items->Post();
  EXPECT_EQ(price->DisplayText(), u"$2.5");
  // ItemsCalcFields counts its calls and assigns nothing, so the calculated field stays null.
  EXPECT_TRUE(items->FieldByName(u"Twice")->IsNull());
  // How often the handlers run is left open on purpose; one call is enough to prove the binding.
  EXPECT_GT(form.Calculations, 0);
  EXPECT_GT(form.DataChanges, 0);

  // The way back: the form is written as binary, turned into text, searched for telling lines, and
  // read into a second form. Searching for pieces keeps the test independent of the order and
  // number of the other properties.
  TBytesStream stream;
  WriteComponentToStream(&stream, &form);
  String back = ObjectBinaryToText(stream.Bytes());
  // The leading blanks are part of what is checked. Four of them before ItemsPrice show that a
  // field is written inside its dataset, even though the form owns it.
  for (const char16_t* part :
       {u"  object Items: TMemoryDataSet\n", u"    object ItemsPrice: TFloatField\n", u"      Currency = True\n",
        u"        Value = 3\n", u"    DataSet = Items\n", u"      OnGetText = PriceGetText\n",
        u"    OnCalcFields = ItemsCalcFields\n", u"      'SELECT * FROM t WHERE id = :id')\n"})
    EXPECT_NE(back.find(part), String::npos) << StringToUTF8(part) << "\n" << StringToUTF8(back);
  TDataForm again(nullptr);
  ReadComponentFromText(back, &again);
  EXPECT_EQ(static_cast<TDataSet*>(again.FindComponent(u"Items"))->FieldCount(), 3);
  EXPECT_EQ(static_cast<TSqliteQuery*>(again.FindComponent(u"Query"))->ParamByName(u"id")->AsInteger(), 3);
}

TEST(DataSetFields, TextsValuesAndTheirErrorsByFieldKind) {
  TMemoryDataSet d(nullptr);
  d.FieldDefs()->Add(u"Small", DB::ftSmallint);
  d.FieldDefs()->Add(u"Flag", DB::ftBoolean);
  d.FieldDefs()->Add(u"Day", DB::ftDate);
  d.FieldDefs()->Add(u"Amount", DB::ftBCD);
  d.FieldDefs()->Add(u"Note", DB::ftMemo);
  d.CreateDataSet();
  // The cases and the checks after them all work on this one unposted row, since fields can be set
  // just in edit or insert state. Cancel at the end throws it away.
  d.Append();
  struct TCase {
    const char16_t* field;
    const char16_t* text;
    const char* result;  // the field's Text afterwards, or the error
  } cases[] = {
      {u"Small", u"-32768", "-32768"},
      {u"Small", u"40000", "40000 is not a valid value for field 'Small'. The allowed range is -32768 to 32767"},
      {u"Small", u"", ""},
      {u"Flag", u"false", "False"},
      {u"Flag", u"T", "True"},
      {u"Flag", u"maybe", "'maybe' is not a valid boolean value for field 'Flag'"},
      {u"Amount", u"12.3456", "12.3456"},
      {u"Note", u"two\nlines", "two\nlines"},
  };
  // A refused text ends up in the same string as an accepted one, so one column of the table can
  // hold either. Empty text is accepted even for a number and reads back as empty, and "T" is
  // enough for True.
  for (auto& c : cases) {
    TField* f = d.FieldByName(c.field);
    std::string result;
    try {
      f->SetText(c.text);
      result = StringToUTF8(f->Text());
    } catch (const EDatabaseError& e) {
      result = e.what();
    }
    EXPECT_EQ(result, c.result) << StringToUTF8(c.field) << " <- " << StringToUTF8(c.text);
  }
  TField* day = d.FieldByName(u"Day");
  day->SetAsDateTime(EncodeDate(2024, 2, 29));
  // The cast is needed because the display format belongs to the date field class and not to
  // TField.
  static_cast<TDateTimeField*>(day)->SetDisplayFormat(u"dd.mm");
  EXPECT_EQ(day->DisplayText(), u"29.02");
  EXPECT_TRUE(d.FieldByName(u"Note")->IsBlob());
  // Handlers take over the texts.
  TField* flag = d.FieldByName(u"Flag");
  // The display flag separates the text shown from the text being edited: DisplayText asks with
  // true and gets "shown", whatever the value is.
  flag->SetOnGetText([](TField* f, String& text, bool display) { text = display ? u"shown" : f->AsString(); });
  // SetText hands the text over as it is and leaves the storing to the handler. Here "yes" stores
  // true, and any other text would store false without an error.
  flag->SetOnSetText([](TField* f, const String& text) { f->SetAsBoolean(text == u"yes"); });
  flag->SetText(u"yes");
  EXPECT_EQ(flag->DisplayText(), u"shown");
  EXPECT_TRUE(flag->AsBoolean());
  d.Cancel();
}
