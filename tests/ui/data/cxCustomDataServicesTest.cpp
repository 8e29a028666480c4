#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "core/DateTime.h"
#include "core/Streams.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/data/DataControllerTestUtil.h"
#include "tests/ui/data/DataTestUtil.h"
#include "ui/foundation/zqCore.h"

using qvTest::MessageOf;

namespace {
TcxValueTypeClass IntT() { return TcxIntegerValueType::Class(); }
TcxValueTypeClass StrT() { return TcxStringValueType::Class(); }
TcxValueTypeClass FloatT() { return TcxFloatValueType::Class(); }

std::string Text(const String& s) { return StringToUTF8(s); }
}  // namespace

// ---- search and locate ----

TEST(DataControllerSearch, LocateWrapsToAnEarlierMatchAndLocateNextDoesNot) {
  TcxDataController c(nullptr);
  SetUpItems(c, {StrT()});
  AddRows(c, {{Variant(u"alpha")}, {Variant(u"beta")}, {Variant(u"Alps")}, {Variant(u"gamma")}});
  TcxDataControllerSearch* s = c.Search();
  EXPECT_FALSE(s->Locate(0, u""));
  EXPECT_FALSE(s->Searching());
  c.SetFocusedRowIndex(1);
  EXPECT_TRUE(s->Locate(0, u"al"));  // from the focused record on: record 2
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
  EXPECT_TRUE(s->Searching());
  c.SetFocusedRowIndex(3);
  EXPECT_FALSE(s->Searching());       // a focus move of the view ends the search
  EXPECT_TRUE(s->Locate(0, u"alp"));  // only earlier records match: wraps
  EXPECT_EQ(c.FocusedRecordIndex(), 0);
  EXPECT_TRUE(s->LocateNext(true));
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
  EXPECT_FALSE(s->LocateNext(true));  // no wrap-around
  EXPECT_EQ(c.FocusedRecordIndex(), 2);
  EXPECT_TRUE(s->LocateNext(false));
  EXPECT_EQ(c.FocusedRecordIndex(), 0);
}

// A found record becomes the selection anchor in focused-row mode too, so a
// switch to multi-select extends the selection from it.
TEST(DataControllerSearch, AFoundRecordIsTheAnchorAlsoInFocusedRowMode) {
  TcxDataController c(nullptr);
  SetUpItems(c, {StrT()});
  AddRows(c, {{Variant(u"a")}, {Variant(u"b")}, {Variant(u"c")}, {Variant(u"d")}, {Variant(u"e")}});
  ASSERT_FALSE(c.MultiSelect());
  EXPECT_TRUE(c.Search()->Locate(0, u"c"));
  EXPECT_EQ(c.GetSelectionAnchorRowIndex(), 2);
  c.SetMultiSelect(true);
  c.SelectFromAnchor(4, false);
  EXPECT_EQ(c.GetSelectedCount(), 3);
  EXPECT_TRUE(c.IsRowSelected(2) && c.IsRowSelected(4) && !c.IsRowSelected(1));
}

// Starting an edit and removing the search item end a search; each end is
// reported once.
TEST(DataControllerSearch, AnEditOrTheSearchItemsRemovalEndsTheSearch) {
  TObject item0, item1;
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "remove" : "edit");
    TcxDataController c(nullptr);
    for (TObject* item : {&item0, &item1}) c.ChangeValueTypeClass(c.AddItem(item)->Index(), StrT());
    AddRows(c, {{Variant(u"alpha"), Variant(u"x")}, {Variant(u"beta"), Variant(u"y")}});
    TNoticeRecorder notices;
    notices.Attach(c);
    ASSERT_TRUE(c.Search()->Locate(0, u"be"));
    ASSERT_EQ(notices.Only("search").size(), 1u);
    if (remove) {
      c.RemoveItem(&item1);  // another item: the search goes on
      EXPECT_TRUE(c.Search()->Searching());
      c.RemoveItem(&item0);
      EXPECT_EQ(c.Search()->ItemIndex(), -1);
    } else {
      c.Edit();
    }
    EXPECT_FALSE(c.Search()->Searching());
    EXPECT_TRUE(c.Search()->SearchText().empty());
    EXPECT_EQ(notices.Only("search").size(), 2u);
    EXPECT_FALSE(c.Search()->LocateNext(true));
  }
}

TEST(DataControllerSearch, AnUnboundReaderTruncatesValuesButKeepsDefinitions) {
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT(), IntT()});
  TcxValueDef* d0 = c.Fields()->Items(0)->ValueDef();
  TcxValueDef* d1 = c.Fields()->Items(1)->ValueDef();
  TcxValueDefUnboundReader reader;
  reader.SetValue(d0, Variant(1));
  reader.SetValue(d1, Variant(2));
  reader.Truncate(1);
  EXPECT_EQ(reader.GetValue(d0).AsInteger(), 1);
  EXPECT_TRUE(VarIsNull(reader.GetValue(d1)));
  reader.SetValue(d1, Variant(3));  // the definition is still listed
  EXPECT_EQ(reader.GetValue(d1).AsInteger(), 3);
  reader.Clear();
  EXPECT_TRUE(VarIsNull(reader.GetValue(d0)));
}

TEST(DataControllerSearch, FindRecordIndexByTextSearchesFilteredPositions) {
  TcxDataController c(nullptr);
  SetUpItems(c, {StrT()});
  AddRows(c, {{Variant(u"x")}, {Variant(u"match")}, {Variant(u"y")}, {Variant(u"z")}});
  c.ChangeSorting(0, soDescending);  // positions: z y x match
  EXPECT_EQ(c.FindRecordIndexByText(1, 0, u"match", false, true, true), 1);
  EXPECT_EQ(c.FindRecordIndexByText(0, 0, u"ma", true, false, true), 1);
  EXPECT_EQ(c.FindRecordIndexByText(0, 0, u"ma", false, false, true), -1);  // whole match needed
  c.ClearSorting(false);
  EXPECT_EQ(c.FindRecordIndexByText(3, 0, u"match", false, true, true), 1);
  EXPECT_EQ(c.FindRecordIndexByText(3, 0, u"match", false, false, true), -1);
  EXPECT_EQ(c.FindRecordIndexByText(4, 0, u"match", false, true, true), -1);
}

TEST(DataControllerSearch, LocateObjectsFindRecordsByKeyAndByGroupValues) {
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT(), StrT()});
  AddRows(c, {{Variant(1), Variant(u"a")}, {Variant(2), Variant(u"b")}, {Variant(2), Variant(u"c")}});
  TcxValueDefUnboundReader reader;
  EXPECT_TRUE(VarIsNull(reader.GetValue(c.Fields()->Items(0)->ValueDef())));
  reader.SetValue(c.Fields()->Items(0)->ValueDef(), Variant(2));
  reader.SetValue(c.Fields()->Items(1)->ValueDef(), Variant(u"c"));
  TcxDataControllerKeyLocateObject key(&c);
  key.ReadData(&reader);
  EXPECT_EQ(key.FindRecordIndex(), -1);  // no fields: never found
  key.AddField(c.Fields()->Items(0));
  EXPECT_EQ(key.FindRecordIndex(), 1);
  key.AddField(c.Fields()->Items(1));
  EXPECT_EQ(key.FindRecordIndex(), 2);

  c.Groups()->ChangeGrouping(0, 0);
  TcxDataControllerGroupLocateObject group(&c);
  group.ReadData(&reader);
  EXPECT_EQ(group.FindRecordIndex(), 1);
}

// Keys sorted by a display text that two of them share: a locate by key
// finds the record of that key, not the first that reads the same.
TEST(DataControllerSearch, AKeyLocateMatchesKeyValuesNotTheirSortedDisplayTexts) {
  struct TSameTextController : TcxDataController {
    using TcxDataController::TcxDataController;
    String GetInternalDisplayText(Integer, TcxCustomDataField*) override { return u"same"; }
    Boolean GetItemSortByDisplayText(Integer, Boolean) override { return true; }
  } c(nullptr);
  SetUpItems(c, {IntT()});
  AddRows(c, {{Variant(1)}, {Variant(2)}, {Variant(3)}});
  c.ChangeSorting(0, soAscending);
  TcxValueDefUnboundReader reader;
  reader.SetValue(c.Fields()->Items(0)->ValueDef(), Variant(2));
  TcxDataControllerKeyLocateObject key(&c);
  key.ReadData(&reader);
  key.AddField(c.Fields()->Items(0));
  EXPECT_EQ(key.FindRecordIndex(), 1);
}

// ---- summaries ----

TEST(DataControllerSummary, FooterKindsFollowTheNullRules) {
  struct TCase {
    TcxSummaryKind kind;
    Boolean nullIgnore;
    std::vector<Variant> values;
    std::string expected;
  } cases[] = {
      {skSum, false, {Variant(1), Variant::Null(), Variant(2)}, "3"},
      {skCount, false, {Variant(1), Variant::Null(), Variant(2)}, "3"},
      {skCount, true, {Variant(1), Variant::Null(), Variant(2)}, "2"},
      {skAverage, false, {Variant(1), Variant::Null(), Variant(2)}, "1"},
      {skAverage, true, {Variant(1), Variant::Null(), Variant(2)}, "1.5"},
      {skSum, false, {Variant::Null(), Variant::Null()}, "0"},
      {skMin, false, {Variant::Null(), Variant(5), Variant(3)}, "3"},
      {skMax, false, {Variant(5), Variant::Null(), Variant(7)}, "7"},
      {skMin, false, {}, "Null"},
  };
  for (auto& tc : cases) {
    TcxDataController c(nullptr);
    SetUpItems(c, {IntT()});
    std::vector<std::vector<Variant>> rows;
    for (auto& v : tc.values) rows.push_back({v});
    AddRows(c, rows);
    TcxDataSummary* s = c.Summary();
    if (tc.nullIgnore) s->SetOptions({soNullIgnore});
    s->FooterSummaryItems()->Add()->SetField(c.Fields()->Items(0));
    s->FooterSummaryItems()->Items(0)->SetKind(tc.kind);
    Variant v = s->FooterSummaryValues(0);
    EXPECT_EQ(VarIsNull(v) ? std::string("Null") : Text(VarToStr(v)), tc.expected) << tc.kind << " " << tc.nullIgnore;
  }
}

TEST(DataControllerSummary, GroupSummariesCoverTheirRecordsAndFormatTheirTexts) {
  TcxDataController c(nullptr);
  SetUpItems(c, {StrT(), FloatT()});
  AddRows(c, {{Variant(u"a"), Variant(1.5)},
              {Variant(u"b"), Variant(4.0)},
              {Variant(u"a"), Variant::Null()},
              {Variant(u"a"), Variant(2.0)}});
  TcxDataSummaryItems* group = c.Summary()->DefaultGroupSummaryItems();
  group->Add(nullptr, spGroup, skSum)->SetField(c.Fields()->Items(1));
  group->Add(nullptr, spGroup, skCount);
  c.Groups()->ChangeGrouping(0, 0);
  ASSERT_EQ(RowsText(c), "g0-:0 g0-:1");
  EXPECT_EQ(Text(c.Summary()->GetGroupSummaryText(0)), "(SUM=3.50, COUNT=3)");
  EXPECT_EQ(Text(c.Summary()->GetGroupSummaryText(1)), "(SUM=4.00, COUNT=1)");
  group->Separator = u";";
  group->BeginText = u"";
  EXPECT_EQ(Text(c.Summary()->GetGroupSummaryText(0)), "SUM=3.50; COUNT=3)");
  // A footer count without a field is not calculated; with one it counts.
  TcxDataSummaryItems* footer = c.Summary()->FooterSummaryItems();
  footer->Add(nullptr, spFooter, skCount);
  footer->Add(nullptr, spFooter, skSum)->SetField(c.Fields()->Items(1));
  EXPECT_TRUE(VarIsEmpty(c.Summary()->FooterSummaryValues(0)));
  EXPECT_EQ(Text(c.Summary()->FooterSummaryTexts(0)), "");  // no value yet: no text, not "0"
  EXPECT_EQ(Text(c.Summary()->FooterSummaryTexts(1)), "7.50");
  c.Summary()->SetFooterSummaryValues(1, Variant(1.0));
  EXPECT_EQ(Text(c.Summary()->FooterSummaryTexts(1)), "1.00");
  c.Refresh();
  EXPECT_EQ(Text(c.Summary()->FooterSummaryTexts(1)), "7.50");
  EXPECT_EQ(Text(c.Summary()->FooterSummaryTexts(7)), "");
}

// A controller that names a group-summary sorter gets one made, run and freed
// for each rebuild while a group summary is sorted; none otherwise.
TEST(DataControllerSummary, AGroupSummarySorterOfTheControllerSortsSortedGroupSummaries) {
  static Integer sorted, alive;
  sorted = alive = 0;
  struct TSorter : TcxDataGroupSummarySorter {
    explicit TSorter(TcxCustomDataControllerInfo* AInfo) : TcxDataGroupSummarySorter(AInfo) { ++alive; }
    ~TSorter() override { --alive; }
    void Sort() override {
      EXPECT_TRUE(DataControllerInfo()->DataController()->Groups()->GroupingItemCount() > 0);
      ++sorted;
    }
  };
  struct TController : TcxDataController {
    TController() : TcxDataController(nullptr) {}
    TcxDataGroupSummarySorterClass GetGroupSummarySorterClass() override {
      return [](TcxCustomDataControllerInfo* AInfo) -> TcxDataGroupSummarySorter* { return new TSorter(AInfo); };
    }
  } c;
  SetUpItems(c, {StrT(), IntT()});
  AddRows(c, {{Variant(u"a"), Variant(1)}, {Variant(u"b"), Variant(4)}});
  TcxDataSummaryItem* sum = c.Summary()->DefaultGroupSummaryItems()->Add(nullptr, spGroup, skSum);
  sum->SetField(c.Fields()->Items(1));
  c.Groups()->ChangeGrouping(0, 0);
  EXPECT_EQ(sorted, 0);
  sum->SetSorted(true);
  c.Refresh();
  EXPECT_GT(sorted, 0);
  EXPECT_EQ(alive, 0);
  Integer before = sorted;
  sum->SetSorted(false);
  c.Refresh();
  EXPECT_EQ(sorted, before);
}

// Sorted asks for a rebuild of its own, so the groups are re-sorted at once;
// a value written by hand that equals the one held asks for no redraw.
TEST(DataControllerSummary, SortedRebuildsAtOnceAndAnUnchangedHandSetGroupValueRedrawsNothing) {
  static Integer sorted;
  sorted = 0;
  struct TSorter : TcxDataGroupSummarySorter {
    using TcxDataGroupSummarySorter::TcxDataGroupSummarySorter;
    void Sort() override { ++sorted; }
  };
  struct TController : TcxDataController {
    TController() : TcxDataController(nullptr) {}
    TcxDataGroupSummarySorterClass GetGroupSummarySorterClass() override {
      return [](TcxCustomDataControllerInfo* AInfo) -> TcxDataGroupSummarySorter* { return new TSorter(AInfo); };
    }
  } c;
  SetUpItems(c, {StrT(), IntT()});
  AddRows(c, {{Variant(u"a"), Variant(1)}, {Variant(u"b"), Variant(4)}});
  TcxDataSummaryItem* sum = c.Summary()->DefaultGroupSummaryItems()->Add(nullptr, spGroup, skSum);
  sum->SetField(c.Fields()->Items(1));
  c.Groups()->ChangeGrouping(0, 0);
  sum->SetSorted(true);
  EXPECT_GT(sorted, 0);
  sum->SetSorted(false);

  TNoticeRecorder recorder;
  recorder.Attach(c);
  c.Summary()->SetGroupSummaryValues(0, 0, Variant(1));
  EXPECT_TRUE(recorder.Notices.empty());
  c.Summary()->SetGroupSummaryValues(0, 0, Variant(5));
  EXPECT_EQ(recorder.Notices, std::vector<std::string>({"layout"}));
  EXPECT_EQ(Text(c.Summary()->GetGroupSummaryText(0)), "(SUM=5.00)");
}

// A descendant summary decides which records count and how they add up, and
// a group value written through its row and level reaches that group.
TEST(DataControllerSummary, ADescendantSummaryChoosesRecordsAndGroupValuesAreWrittenByRow) {
  struct TEvenSummary : TcxDataSummary {
    using TcxDataSummary::TcxDataSummary;
    Integer GetSummaryRecordIndex(Integer ARecordListIndex) const override {
      Integer r = TcxDataSummary::GetSummaryRecordIndex(ARecordListIndex);
      return r % 2 == 0 ? r : -1;
    }
    void AddRecordToSummary(TcxDataSummaryItem* AItem, Integer ARecordIndex, Variant& AValue,
                            Integer& ACount) override {
      TcxDataSummary::AddRecordToSummary(AItem, ARecordIndex, AValue, ACount);
      ++Added;
    }
    Integer Added = 0;
  };
  struct TController : TcxDataController {
    TController() : TcxDataController(nullptr) { RecreateClassedParts(); }
    TcxDataSummaryClass GetSummaryClass() override {
      return [](TcxCustomDataController* c) -> TcxDataSummary* { return new TEvenSummary(c); };
    }
  } c;
  SetUpItems(c, {StrT(), IntT()});
  AddRows(c, {{Variant(u"a"), Variant(1)}, {Variant(u"a"), Variant(2)}, {Variant(u"b"), Variant(4)}});
  auto* summary = static_cast<TEvenSummary*>(c.Summary());
  summary->FooterSummaryItems()->Add(nullptr, spFooter, skSum)->SetField(c.Fields()->Items(1));
  EXPECT_EQ(summary->FooterSummaryValues(0).AsInteger(), 5);  // records 0 and 2
  EXPECT_GT(summary->Added, 0);
  summary->DefaultGroupSummaryItems()->Add(nullptr, spGroup, skCount);
  c.Groups()->ChangeGrouping(0, 0);
  ASSERT_EQ(RowsText(c), "g0-:0 g0-:2");
  EXPECT_EQ(Text(summary->GetGroupSummaryText(0)), "(COUNT=1)");
  summary->SetGroupSummaryDisplayValues(1, 0, 0, Variant(9));
  EXPECT_EQ(summary->GroupSummaryDisplayValues(1, 0, 0).AsInteger(), 9);
  EXPECT_EQ(Text(summary->GetGroupSummaryText(1)), "(COUNT=9)");
  summary->SetGroupSummaryDisplayValues(7, 0, 0, Variant(3));  // no such row: nothing
  EXPECT_EQ(Text(summary->GetGroupSummaryText(0)), "(COUNT=1)");
}

TEST(DataControllerSummary, ASummaryGroupServesTheLevelsOfItsLinkedItems) {
  TcxDataController c(nullptr);
  TObject colA, colB, colV;
  for (TObject* item : {&colA, &colB, &colV}) c.AddItem(item);
  c.ChangeValueTypeClass(0, StrT());
  c.ChangeValueTypeClass(1, StrT());
  c.ChangeValueTypeClass(2, IntT());
  AddRows(c, {{Variant(u"x"), Variant(u"p"), Variant(1)},
              {Variant(u"x"), Variant(u"q"), Variant(2)},
              {Variant(u"y"), Variant(u"p"), Variant(4)}});
  c.Summary()->DefaultGroupSummaryItems()->Add(&colV, spGroup, skSum, u"S=0");
  TcxDataSummaryGroup* group = c.Summary()->SummaryGroups()->Add();
  group->AddLink(&colB);
  group->SummaryItems()->Add(&colV, spGroup, skMax, u"M=0");
  c.BeginUpdate();
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->ChangeGrouping(1, 1);
  c.EndUpdate();
  c.Groups()->FullExpand();
  ASSERT_EQ(RowsText(c), "g0+:0 g1+:0 0 g1+:1 1 g0+:2 g1+:2 2");
  EXPECT_EQ(Text(c.Summary()->GetGroupSummaryText(0)), "(S=3)");  // level 0: the default items
  EXPECT_EQ(Text(c.Summary()->GetGroupSummaryText(3)), "(M=2)");  // level 1: the group of its item
  // Linking the item to a second group takes it out of the first.
  TcxDataSummaryGroup* second = c.Summary()->SummaryGroups()->Add();
  second->AddLink(&colB);
  EXPECT_EQ(group->IndexOfItemLink(&colB), -1);
  EXPECT_EQ(c.Summary()->SummaryGroups()->FindByItemLink(&colB), second);
  EXPECT_EQ(Text(c.Summary()->GetGroupSummaryText(3)), "");
}

TEST(DataControllerSummary, AverageOfDatesStaysADate) {
  TcxDataController c(nullptr);
  SetUpItems(c, {TcxDateTimeValueType::Class()});
  AddRows(c, {{Variant::FromDate(EncodeDate(2024, 1, 1))}, {Variant::FromDate(EncodeDate(2024, 1, 3))}});
  TcxDataSummaryItem* item = c.Summary()->FooterSummaryItems()->Add();
  item->SetField(c.Fields()->Items(0));
  item->SetKind(skAverage);
  Variant v = c.Summary()->FooterSummaryValues(0);
  EXPECT_EQ(VarType(v), varDate);
  EXPECT_EQ(Text(c.Summary()->FooterSummaryTexts(0)), "AVG=" + Text(DateToStr(EncodeDate(2024, 1, 2))));
}

TEST(DataControllerSummary, OptionsKeepOneSelectionModeAndEmptyDataItemsAreFreed) {
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT()});
  c.Summary()->SetOptions({soSelectedRecords});
  c.Summary()->SetOptions({soSelectedRecords, soMultipleSelectedRecords});
  EXPECT_EQ(c.Summary()->Options(), TcxSummaryOptions({soMultipleSelectedRecords}));
  TcxDataSummaryItems* footer = c.Summary()->FooterSummaryItems();
  footer->SetDataItemKind(0, spFooter, skSum);
  EXPECT_EQ(footer->Count(), 1);
  footer->SetDataItemKind(0, spFooter, skNone);
  EXPECT_EQ(footer->Count(), 0);
}

// ---- the controller stream ----

TEST(DataControllerStream, AnEmptyControllerWritesTwentySevenBytes) {
  TcxDataController c(nullptr);
  TMemoryStream s;
  c.SaveToStream(&s);
  EXPECT_EQ(StreamHex(s), "0F 00 00 00 44 61 74 61 43 6F 6E 74 72 6F 6C 6C 65 72 31 00 00 00 00 00 00 00 00");
  s.SetPosition(0);
  TcxDataController d(nullptr);
  d.LoadFromStream(&s);
  EXPECT_EQ(d.GetRecordCount(), 0);
}

TEST(DataControllerStream, AFilledControllerRoundTrips) {
  TcxDataController a(nullptr);
  SetUpItems(a, {IntT(), StrT(), FloatT()});
  AddRows(a, {{Variant(1), Variant(u"one"), Variant(0.5)},
              {Variant::Null(), Variant(u""), Variant::Null()},
              {Variant(-3), Variant(u"three"), Variant(2.25)}});
  TMemoryStream s;
  a.SaveToStream(&s);
  TcxDataController b(nullptr);
  SetUpItems(b, {IntT(), StrT(), FloatT()});
  AddRows(b, {{Variant(9), Variant(u"x"), Variant(9.0)},
              {Variant(9), Variant(u"x"), Variant(9.0)},
              {Variant(9), Variant(u"x"), Variant(9.0)},
              {Variant(9), Variant(u"x"), Variant(9.0)}});
  TNoticeRecorder rec;
  rec.Attach(b);
  s.SetPosition(0);
  b.LoadFromStream(&s);
  ASSERT_EQ(b.GetRecordCount(), 3);
  EXPECT_TRUE(rec.Has("data dcDeleted -1 -1"));
  for (Integer r = 0; r < 3; ++r)
    for (Integer i = 0; i < 3; ++i)
      EXPECT_EQ(Text(VarToStrDef(b.GetValue(r, i), u"<null>")), Text(VarToStrDef(a.GetValue(r, i), u"<null>")));
}

TEST(DataControllerStream, AFormatMarkerInFrontIsSteppedOverOnSavingAndConsumedOnLoading) {
  TcxDataController a(nullptr);
  SetUpItems(a, {IntT(), StrT()});
  AddRows(a, {{Variant(4), Variant(u"four")}});
  TMemoryStream s;
  zqCore::WriteUnicodeStreamMarker(&s);
  const std::string marker(static_cast<const char*>(s.Memory()), 6);
  s.SetPosition(0);
  a.SaveToStream(&s);
  EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), 6), marker);
  EXPECT_EQ(s.Size(), 6 + 4 + 15 + 4 + (4 + 19) + (4 + 18) + 4 + (6 + 1 + 1 + 4 + 1 + 4 + 8));
  s.SetPosition(0);
  TcxDataController b(nullptr);
  SetUpItems(b, {IntT(), StrT()});
  b.LoadFromStream(&s);
  ASSERT_EQ(b.GetRecordCount(), 1);
  EXPECT_EQ(Text(VarToStr(b.GetValue(0, 1))), "four");
}

TEST(DataControllerStream, AStreamThatDoesNotMatchLeavesTheDataIntact) {
  TcxDataController source(nullptr);
  SetUpItems(source, {IntT(), IntT()});
  AddRows(source, {{Variant(1), Variant(2)}});
  TMemoryStream good;
  source.SaveToStream(&good);
  std::string bytes(static_cast<const char*>(good.Memory()), static_cast<size_t>(good.Size()));

  auto withCount = [&](Integer count) {
    std::string b = bytes;
    size_t at = 4 + 15 + 4 + 2 * (4 + 19);  // signature, N, two names "TcxIntegerValueType"
    std::memcpy(&b[at], &count, 4);
    return b;
  };
  struct TCase {
    const char* name;
    std::string stream;
    std::string message;
  } cases[] = {
      {"wrong signature",
       "\x0F\x00\x00\x00"
       "DataController2" +
           bytes.substr(19),
       "Invalid stream format"},
      {"oversized signature length", "\xFF\xFF\xFF\x7F" + bytes.substr(4), "Invalid stream format"},
      {"truncated", bytes.substr(0, 10), "Invalid stream format"},
      {"huge record count", withCount(0x7FFFFFFF), "Invalid stream format"},
      {"negative record count", withCount(-1), "Invalid stream format"},
      {"record data cut short", bytes.substr(0, bytes.size() - 3), "Stream read error"},
  };
  for (auto& tc : cases) {
    TcxDataController c(nullptr);
    SetUpItems(c, {IntT(), IntT()});
    AddRows(c, {{Variant(7), Variant(8)}, {Variant(9), Variant(10)}});
    TBytesStream s(reinterpret_cast<const Byte*>(tc.stream.data()), static_cast<Int64>(tc.stream.size()));
    EXPECT_EQ(MessageOf<Exception>([&] { c.LoadFromStream(&s); }), tc.message) << tc.name;
    if (tc.message == "Invalid stream format") {
      ASSERT_EQ(c.GetRecordCount(), 2) << tc.name;
      EXPECT_EQ(c.GetValue(1, 1).AsInteger(), 10) << tc.name;
    } else {
      EXPECT_EQ(c.GetRecordCount(), 1) << tc.name;
      EXPECT_EQ(c.RowCount(), 1) << tc.name;
    }
  }
  // Another column type: rejected before anything changes.
  TcxDataController other(nullptr);
  SetUpItems(other, {IntT(), StrT()});
  AddRows(other, {{Variant(7), Variant(u"kept")}});
  good.SetPosition(0);
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { other.LoadFromStream(&good); }),
            "Invalid stream format");
  EXPECT_EQ(Text(VarToStr(other.GetValue(0, 1))), "kept");
}

// Records without a format marker are ANSI records, as short as their flag.
TEST(DataControllerStream, RecordsOfAnAnsiStreamLoad) {
  using namespace std::string_literals;
  const std::string stream = "\x0F\0\0\0DataController1"s + "\x01\0\0\0"s + "\x13\0\0\0TcxIntegerValueType"s +
                             "\x02\0\0\0"s + "\0\0\x05\0\0\0"s + "\x01"s;
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT()});
  TBytesStream s(reinterpret_cast<const Byte*>(stream.data()), static_cast<Int64>(stream.size()));
  c.LoadFromStream(&s);
  ASSERT_EQ(c.GetRecordCount(), 2);
  EXPECT_EQ(c.GetValue(0, 0).AsInteger(), 5);
  EXPECT_TRUE(VarIsNull(c.GetValue(1, 0)));
}

// The columns travel in the order of the items, not of their creation.
TEST(DataControllerStream, ColumnsFollowTheItemsOrder) {
  TcxDataController a(nullptr);
  SetUpItems(a, {IntT(), StrT()});
  AddRows(a, {{Variant(1), Variant(u"one")}});
  TcxDataController b(nullptr);
  SetUpItems(b, {StrT(), IntT()});
  b.Fields()->Items(1)->SetIndex(0);
  TMemoryStream s;
  a.SaveToStream(&s);
  s.SetPosition(0);
  b.LoadFromStream(&s);
  ASSERT_EQ(b.GetRecordCount(), 1);
  EXPECT_EQ(b.GetValue(0, 0).AsInteger(), 1);
  EXPECT_EQ(Text(VarToStr(b.GetValue(0, 1))), "one");
  TMemoryStream back;
  b.SaveToStream(&back);
  ASSERT_EQ(back.Size(), s.Size());
  EXPECT_EQ(std::memcmp(back.Memory(), s.Memory(), static_cast<size_t>(s.Size())), 0);
}

TEST(DataControllerStream, ProviderModeCannotLoad) {
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT()});
  TcxCustomDataSource source;
  c.SetCustomDataSource(&source);
  TMemoryStream s;
  c.SaveToStream(&s);
  s.SetPosition(0);
  EXPECT_EQ(MessageOf<EcxInvalidDataControllerOperation>([&] { c.LoadFromStream(&s); }),
            "This operation is not supported in provider mode");
  c.SetCustomDataSource(nullptr);
}

// ---- master-detail ----

namespace {

// Records with IDs; removing one reloads every provider.
class TKeyedSource : public TcxCustomDataSource {
 public:
  std::vector<std::pair<Integer, Integer>> Rows;  // id, value
  Integer GetRecordCount() override { return static_cast<Integer>(Rows.size()); }
  Boolean HasRecordIds() override { return true; }
  Boolean IsNativeCompare() override { return true; }
  Variant GetRecordId(TcxDataRecordHandle h) override { return Variant(Rows.at(Index(h)).first); }
  Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle) override { return Variant(Rows.at(Index(h)).second); }
  void RemoveRecord(TcxDataRecordHandle h) override {
    Rows.erase(Rows.begin() + Index(h));
    DataChanged();
  }

 private:
  static Integer Index(TcxDataRecordHandle h) { return static_cast<Integer>(reinterpret_cast<std::intptr_t>(h)); }
};

class TMasterDetailController;

struct TDetailLink : TObject {
  std::unique_ptr<TMasterDetailController> Detail;
};

// Master and details are of one class, as saved keys of details need.
class TMasterDetailController : public TcxDataController {
 public:
  explicit TMasterDetailController(std::map<Integer, std::unique_ptr<TKeyedSource>>* ADetailSources)
      : TcxDataController(nullptr), FDetailSources(ADetailSources) {
    ChangeValueTypeClass(AddItem(nullptr)->Index(), TcxIntegerValueType::Class());
  }
  Integer Created = 0;

 protected:
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override {
    ++Created;
    auto* link = new TDetailLink;
    link->Detail = std::make_unique<TMasterDetailController>(nullptr);
    link->Detail->SetMasterRelation(ARelation, ARecordIndex);
    Integer key = GetRecordId(ARecordIndex).AsInteger() * 10 + ARelation->Index();
    link->Detail->SetCustomDataSource((*FDetailSources)[key].get());
    return link;
  }
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override {
    auto* link = dynamic_cast<TDetailLink*>(ALinkObject);
    return link ? link->Detail.get() : nullptr;
  }

 private:
  std::map<Integer, std::unique_ptr<TKeyedSource>>* FDetailSources;
};

}  // namespace

TEST(DataControllerMasterDetail, DetailsKeepTheirFocusByTheirSavedKeysAcrossAMasterDelete) {
  std::map<Integer, std::unique_ptr<TKeyedSource>> detailSources;
  TKeyedSource masterSource;
  masterSource.Rows = {{1, 10}, {2, 20}, {3, 30}};
  for (Integer id : {1, 2, 3})
    for (Integer rel : {0, 1}) {
      auto s = std::make_unique<TKeyedSource>();
      for (Integer k = 0; k < 4; ++k) s->Rows.push_back({id * 100 + rel * 10 + k, k});
      detailSources[id * 10 + rel] = std::move(s);
    }
  TMasterDetailController master(&detailSources);
  TObject itemA, itemB;
  master.Relations()->Add(&itemA);
  master.Relations()->Add(&itemB);
  master.SetCustomDataSource(&masterSource);
  ASSERT_EQ(master.GetRecordCount(), 3);

  // Record 0 shows its second detail focused on row 3, record 2 its first on row 1.
  ASSERT_TRUE(master.ChangeDetailExpanding(0, true));
  master.ChangeDetailActiveRelationIndex(0, 1);
  master.GetDetailDataController(0, 1)->SetFocusedRowIndex(3);
  ASSERT_TRUE(master.ChangeDetailExpanding(2, true));
  master.GetDetailDataController(2, 0)->SetFocusedRowIndex(1);
  EXPECT_TRUE(master.ChangeDetailExpanding(2, true));  // already so: True, no events

  EXPECT_EQ(master.Created, 2);
  master.SetFocusedRowIndex(1);
  master.DeleteFocused();
  EXPECT_EQ(master.Created, 4);  // the reload dropped both details; the saved keys rebuilt them
  ASSERT_EQ(master.GetRecordCount(), 2);
  EXPECT_TRUE(master.GetDetailExpanding(0));
  EXPECT_TRUE(master.GetDetailExpanding(1));
  EXPECT_EQ(master.GetDetailActiveRelationIndex(0), 1);
  EXPECT_EQ(master.GetDetailActiveRelationIndex(1), 0);
  EXPECT_EQ(master.GetDetailDataController(0, 1)->FocusedRecordIndex(), 3);
  EXPECT_EQ(master.GetDetailDataController(1, 0)->FocusedRecordIndex(), 1);
  EXPECT_EQ(master.GetDetailDataController(1, 0)->GetMasterRecordIndex(), 1);
}

// A provider-mode delete reloads every record; the groups the user opened
// stay open by their values, not by the positions the records had.
TEST(DataControllerMasterDetail, APatternTakingOverARelationDropsTheDetailsMadeBeforeIt) {
  std::map<Integer, std::unique_ptr<TKeyedSource>> detailSources;
  detailSources[10] = std::make_unique<TKeyedSource>();
  TKeyedSource masterSource;
  masterSource.Rows = {{1, 10}, {2, 20}};
  TMasterDetailController master(&detailSources);
  TObject item;
  TcxCustomDataRelation* relation = master.Relations()->Add(&item);
  master.SetCustomDataSource(&masterSource);
  ASSERT_TRUE(master.ChangeDetailExpanding(0, true));
  ASSERT_NE(master.GetDetailDataController(0, 0), nullptr);
  ASSERT_EQ(master.Created, 1);

  TcxDataController pattern(nullptr);
  pattern.SetMasterMode(relation, true);
  EXPECT_EQ(relation->DetailDataController(), &pattern);
  EXPECT_FALSE(master.IsDetailDataControllerExist(0, 0));
  EXPECT_TRUE(master.GetDetailExpanding(0));
  ASSERT_NE(master.GetDetailDataController(0, 0), nullptr);
  EXPECT_EQ(master.Created, 2);
  pattern.SetMasterMode(nullptr, false);
  EXPECT_EQ(relation->DetailDataController(), nullptr);
}

namespace {

class TStructureCountingController : public TcxDataController {
 public:
  TStructureCountingController() : TcxDataController(nullptr) {}
  Integer StructureReads = 0;

 protected:
  void StructureChanged() override {
    ++StructureReads;
    TcxDataController::StructureChanged();
  }
};

}  // namespace

// The pattern of a removed relation goes on as a controller of its own and
// re-reads its structure; when the master goes, the pattern only loses the
// link, since re-reading would report to the master being torn down.
TEST(DataControllerMasterDetail, RemovingARelationDetachesItsPatternWhichReReadsItsStructure) {
  std::map<Integer, std::unique_ptr<TKeyedSource>> detailSources;
  TKeyedSource masterSource;
  masterSource.Rows = {{1, 10}, {2, 20}};
  TStructureCountingController pattern;
  auto master = std::make_unique<TMasterDetailController>(&detailSources);
  TObject item;
  TObject other;
  TcxCustomDataRelation* relation = master->Relations()->Add(&item);
  master->SetCustomDataSource(&masterSource);
  pattern.SetMasterMode(relation, true);
  ASSERT_TRUE(master->ChangeDetailExpanding(0, true));
  ASSERT_NE(master->GetDetailDataController(0, 0), nullptr);

  pattern.StructureReads = 0;
  master->Relations()->RemoveByItem(&item);
  EXPECT_EQ(master->Relations()->Count(), 0);
  EXPECT_EQ(pattern.GetMasterRelation(), nullptr);
  EXPECT_FALSE(pattern.IsDetailMode());
  EXPECT_TRUE(pattern.IsPattern());  // the flag is kept
  EXPECT_GT(pattern.StructureReads, 0);

  pattern.SetMasterMode(master->Relations()->Add(&other), true);
  pattern.StructureReads = 0;
  master->SetCustomDataSource(nullptr);
  master.reset();
  EXPECT_EQ(pattern.GetMasterRelation(), nullptr);
  EXPECT_EQ(pattern.StructureReads, 0);
}

// A pattern freed before its relation leaves the relation without it.
TEST(DataControllerMasterDetail, APatternFreedBeforeItsRelationIsForgotten) {
  std::map<Integer, std::unique_ptr<TKeyedSource>> detailSources;
  TMasterDetailController master(&detailSources);
  TObject item;
  TcxCustomDataRelation* relation = master.Relations()->Add(&item);
  auto pattern = std::make_unique<TcxDataController>(nullptr);
  pattern->SetMasterMode(relation, true);
  ASSERT_EQ(relation->DetailDataController(), pattern.get());
  pattern.reset();
  EXPECT_EQ(relation->DetailDataController(), nullptr);
  master.Relations()->RemoveByItem(&item);
  EXPECT_EQ(master.Relations()->Count(), 0);
}

// Clearing the relations leaves no detail pointing at a freed relation.
TEST(DataControllerMasterDetail, ClearingTheRelationsLeavesNoDetailOnAFreedRelation) {
  std::map<Integer, std::unique_ptr<TKeyedSource>> detailSources;
  TKeyedSource masterSource;
  masterSource.Rows = {{1, 10}, {2, 20}};
  for (Integer id : {1, 2})
    for (Integer rel : {0, 1}) detailSources[id * 10 + rel] = std::make_unique<TKeyedSource>();
  TMasterDetailController master(&detailSources);
  TObject itemA, itemB;
  master.Relations()->Add(&itemA);
  master.Relations()->Add(&itemB);
  master.SetCustomDataSource(&masterSource);
  TcxCustomDataController* details[] = {master.GetDetailDataController(0, 0), master.GetDetailDataController(1, 1)};
  ASSERT_NE(details[0], nullptr);
  ASSERT_NE(details[1], nullptr);
  master.Relations()->Clear();
  EXPECT_EQ(master.Relations()->Count(), 0);
  master.SetCustomDataSource(nullptr);
}

TEST(DataControllerMasterDetail, AProviderModeDeleteKeepsTheExpandedGroupsByValue) {
  struct TGroupedSource : TKeyedSource {
    Boolean IsNativeCompare() override { return false; }  // grouping compares the values read
  } source;
  source.Rows = {{1, 10}, {2, 20}, {3, 30}};
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT()});
  c.SetOptions(c.Options() + dcoSaveExpanding);
  c.SetCustomDataSource(&source);
  c.Groups()->ChangeGrouping(0, 0);
  c.Groups()->FullExpand();
  c.Groups()->ChangeExpanding(4, false, false);  // groups 10 and 20 open, 30 closed
  c.SetFocusedRowIndex(-1);
  ASSERT_EQ(c.RowCount(), 5);
  c.Provider()->DeleteRecords({0});
  ASSERT_EQ(c.GetRecordCount(), 2);
  std::vector<std::pair<Integer, Boolean>> groups;
  for (Integer row = 0; row < c.RowCount(); ++row) {
    TcxRowInfo info = c.GetRowInfo(row);
    if (info.Level == 0) groups.push_back({c.GetValue(info.RecordIndex, 0).AsInteger(), info.Expanded});
  }
  EXPECT_EQ(groups, (std::vector<std::pair<Integer, Boolean>>{{20, true}, {30, false}}));
  c.SetCustomDataSource(nullptr);
}

namespace {

// A tree of controllers of two records each: every level has one relation on
// the next item, and its details are made on request.
class TTreeController : public TcxDataController {
 public:
  TTreeController(std::vector<TObject*> AItems, Integer AId) : TcxDataController(nullptr), Id(AId), FItems(AItems) {
    SetUpItems(*this, {IntT()});
    AddRows(*this, {{Variant(AId * 10)}, {Variant(AId * 10 + 1)}});
    if (!FItems.empty()) Relations()->Add(FItems.front());
  }
  Integer Id;
  std::function<void(TTreeController*)> OnCreating;

 protected:
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override;
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override;

 private:
  std::vector<TObject*> FItems;
};

struct TTreeLink : TObject {
  std::unique_ptr<TTreeController> Detail;
};

TObject* TTreeController::CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) {
  auto* link = new TTreeLink;
  link->Detail = std::make_unique<TTreeController>(std::vector<TObject*>(FItems.begin() + 1, FItems.end()),
                                                   Id * 10 + ARecordIndex + 1);
  link->Detail->SetMasterRelation(ARelation, ARecordIndex);
  if (OnCreating) OnCreating(link->Detail.get());
  return link;
}

TcxCustomDataController* TTreeController::GetDetailDataControllerByLinkObject(TObject* ALinkObject) {
  auto* link = dynamic_cast<TTreeLink*>(ALinkObject);
  return link ? link->Detail.get() : nullptr;
}

std::vector<Integer> DetailIds(TTreeController& ARoot, TcxCustomDataRelation* ARelation) {
  std::vector<Integer> ids;
  ARoot.ForEachDetail(ARelation,
                      [&](TcxCustomDataController* c) { ids.push_back(static_cast<TTreeController*>(c)->Id); });
  return ids;
}

}  // namespace

// A detail copy keeps pointing at its master record while records before it
// come and go.
TEST(DataControllerMasterDetail, InsertsAndDeletesBeforeAMasterRecordShiftItsDetail) {
  TObject itemA;
  TTreeController root({&itemA}, 1);
  TcxCustomDataController* detail = root.GetDetailDataController(1, 0);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->GetMasterRecordIndex(), 1);
  root.InsertRecord(0);
  EXPECT_EQ(detail->GetMasterRecordIndex(), 2);
  EXPECT_EQ(root.GetDetailDataController(2, 0), detail);
  root.InsertRecord(3);  // after it: no shift
  EXPECT_EQ(detail->GetMasterRecordIndex(), 2);
  root.DeleteRecord(1);
  EXPECT_EQ(detail->GetMasterRecordIndex(), 1);
  EXPECT_EQ(root.GetDetailDataController(1, 0), detail);
  EXPECT_EQ(detail->GetMasterDataController(), &root);
}

// A provider-mode delete reloads the records; the selection follows the keys.
TEST(DataControllerMasterDetail, AProviderModeDeleteKeepsTheSelectedRecordsThatAreLeft) {
  TKeyedSource source;
  source.Rows = {{1, 10}, {2, 20}, {3, 30}, {4, 40}};
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT()});
  c.SetCustomDataSource(&source);
  c.SetMultiSelect(true);
  for (Integer row : {3, 1, 2}) c.ChangeRowSelection(row, true);
  ASSERT_EQ(c.GetSelectedCount(), 3);
  c.Provider()->DeleteRecords({1});
  ASSERT_EQ(c.GetRecordCount(), 3);
  std::vector<Integer> selected;
  for (Integer i = 0; i < c.GetSelectedCount(); ++i)
    selected.push_back(c.GetValue(c.GetRowInfo(c.GetSelectedRowIndex(i)).RecordIndex, 0).AsInteger());
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<Integer>{30, 40}));
  c.SetCustomDataSource(nullptr);
}

TEST(DataControllerMasterDetail, ForEachDetailWalksEveryLevelDownToTheRelationAndSeesADetailBeingMade) {
  TObject itemA, itemB;
  TTreeController root({&itemA, &itemB}, 1);
  TcxCustomDataRelation* a = root.Relations()->Items(0);
  for (Integer r : {0, 1}) {
    auto* d = static_cast<TTreeController*>(root.GetDetailDataController(r, 0));
    ASSERT_NE(d, nullptr);
    if (r == 0) d->GetDetailDataController(1, 0);
  }
  auto* second = static_cast<TTreeController*>(root.GetDetailDataController(1, 0));
  second->GetDetailDataController(0, 0);
  second->GetDetailDataController(1, 0);
  EXPECT_EQ(DetailIds(root, a), (std::vector<Integer>{11, 12}));
  // Details of a relation one level down: of every detail of the root.
  TcxCustomDataRelation* b = second->Relations()->Items(0);
  EXPECT_EQ(DetailIds(root, b), (std::vector<Integer>{112, 121, 122}));

  // While a detail is made, a walk sees it once, as the detail of its record.
  TTreeController fresh({&itemA}, 2);
  fresh.GetDetailDataController(1, 0);
  std::vector<Integer> seen;
  fresh.OnCreating = [&](TTreeController*) { seen = DetailIds(fresh, fresh.Relations()->Items(0)); };
  fresh.GetDetailDataController(0, 0);
  EXPECT_EQ(seen, (std::vector<Integer>{21, 22}));
}

// Whether a record has details is asked of the source once, until a change
// of a detail's data makes every master record ask again.
TEST(DataControllerMasterDetail, HasChildrenIsAskedOnceUntilADetailsDataChanges) {
  struct TChildSource : TKeyedSource {
    Integer Asked = 0;
    Boolean HasDetailChildren(Integer ARecordIndex, Integer) override {
      ++Asked;
      return ARecordIndex == 0;
    }
  } source;
  source.Rows = {{1, 10}, {2, 20}};
  std::map<Integer, std::unique_ptr<TKeyedSource>> details;
  details[10] = std::make_unique<TKeyedSource>();
  details[10]->Rows = {{5, 50}};
  TMasterDetailController c(&details);
  c.SetCustomDataSource(&source);
  TObject item;
  c.Relations()->Add(&item);
  EXPECT_TRUE(c.GetDetailHasChildren(0, 0));
  EXPECT_FALSE(c.GetDetailHasChildren(1, 0));
  EXPECT_FALSE(c.GetDetailHasChildren(1, 0));
  EXPECT_EQ(source.Asked, 2);
  // No such relation: nothing to ask.
  EXPECT_FALSE(c.GetDetailHasChildren(1, -1));
  EXPECT_FALSE(c.GetDetailHasChildren(1, 1));
  EXPECT_EQ(source.Asked, 2);
  c.ResetHasChildrenFlag();
  EXPECT_FALSE(c.GetDetailHasChildren(1, 0));
  EXPECT_EQ(source.Asked, 3);
  // A made detail answers by its records, and its changes reach the master.
  ASSERT_NE(c.GetDetailDataController(0, 0), nullptr);
  EXPECT_TRUE(c.GetDetailHasChildren(0, 0));
  EXPECT_EQ(source.Asked, 3);
  details[10]->DataChanged();
  EXPECT_FALSE(c.GetDetailHasChildren(1, 0));
  EXPECT_EQ(source.Asked, 4);
  c.SetCustomDataSource(nullptr);
}

TEST(DataControllerMasterDetail, ExpandingCanBeRefusedAndRelationsOwnTheDetailObjects) {
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT()});
  AddRows(c, {{Variant(1)}, {Variant(2)}});
  EXPECT_FALSE(c.ChangeDetailExpanding(0, true));  // no relation, no detail object
  TObject item;
  c.Relations()->Add(&item);
  c.OnDetailExpanding = [](TcxCustomDataController*, Integer r, Boolean& allow) { allow = r != 1; };
  EXPECT_TRUE(c.ChangeDetailExpanding(0, true));
  EXPECT_FALSE(c.ChangeDetailExpanding(1, true));
  EXPECT_FALSE(c.GetDetailExpanding(1));
  c.Relations()->RemoveByItem(&item);
  EXPECT_EQ(c.Relations()->DataField(), nullptr);
  c.Relations()->Add(&item);
  EXPECT_FALSE(c.GetDetailExpanding(0));  // the detail objects were dropped with the field
}

TEST(DataControllerMasterDetail, ADescendantDecidesAndHearsExpandingThroughItsHooks) {
  struct TController : TcxDataController {
    TController() : TcxDataController(nullptr) {}
    std::vector<std::string> Heard;
    void DoDetailExpanding(Integer r, Boolean& allow) override {
      Heard.push_back("expanding " + std::to_string(r));
      allow = r == 0;
    }
    void DoDetailExpanded(Integer r) override { Heard.push_back("expanded " + std::to_string(r)); }
    void DoDetailCollapsing(Integer r, Boolean& allow) override {
      Heard.push_back("collapsing " + std::to_string(r));
      TcxDataController::DoDetailCollapsing(r, allow);
    }
    void DoDetailCollapsed(Integer r) override { Heard.push_back("collapsed " + std::to_string(r)); }
  } c;
  SetUpItems(c, {IntT()});
  AddRows(c, {{Variant(1)}, {Variant(2)}});
  TObject item;
  c.Relations()->Add(&item);
  Boolean eventAllowed = true;
  c.OnDetailCollapsing = [&](TcxCustomDataController*, Integer, Boolean& allow) { allow = eventAllowed; };
  EXPECT_FALSE(c.ChangeDetailExpanding(1, true));
  EXPECT_TRUE(c.ChangeDetailExpanding(0, true));
  eventAllowed = false;
  EXPECT_FALSE(c.ChangeDetailExpanding(0, false));
  eventAllowed = true;
  EXPECT_TRUE(c.ChangeDetailExpanding(0, false));
  EXPECT_EQ(c.Heard, (std::vector<std::string>{"expanding 1", "expanding 0", "expanded 0", "collapsing 0",
                                               "collapsing 0", "collapsed 0"}));
}

TEST(DataControllerMasterDetail, APatternWishIsRefusedWhileDataChangeReferencesExist) {
  TcxDataController master(nullptr), detail(nullptr);
  TObject item;
  TcxCustomDataRelation* relation = master.Relations()->Add(&item);
  detail.SetMasterRelation(relation, 0);
  detail.AddDataChangeRefCount();
  EXPECT_EQ(MessageOf<EzqException>([&] { detail.SetIsPattern(true); }), "!");
  detail.SetMasterRelation(nullptr, -1);
}

// A relation freed by its owner leaves the list; the last one takes the
// detail-object field with it.
TEST(DataControllerMasterDetail, ARelationFreedByItsOwnerLeavesTheList) {
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT()});
  AddRows(c, {{Variant(1)}, {Variant(2)}});
  TObject itemA, itemB;
  TcxCustomDataRelation* a = c.Relations()->Add(&itemA);
  TcxCustomDataRelation* b = c.Relations()->Add(&itemB);
  ASSERT_NE(c.Relations()->GetDetailObject(1), nullptr);
  delete a;
  ASSERT_EQ(c.Relations()->Count(), 1);
  EXPECT_EQ(c.Relations()->Items(0), b);
  EXPECT_EQ(b->Index(), 0);
  EXPECT_NE(c.Relations()->DataField(), nullptr);
  delete b;
  EXPECT_EQ(c.Relations()->Count(), 0);
  EXPECT_EQ(c.Relations()->DataField(), nullptr);
  EXPECT_EQ(c.Relations()->GetDetailObject(1), nullptr);
}

namespace {

// A relation with a setting of its own, copied when a list is assigned.
class TTaggedRelation : public TcxCustomDataRelation {
 public:
  using TcxCustomDataRelation::TcxCustomDataRelation;
  Integer Tag = 0;
  void Assign(TcxCustomDataRelation* ASource) override {
    if (auto* src = dynamic_cast<TTaggedRelation*>(ASource)) Tag = src->Tag;
  }
};

class TTaggedRelationsController : public TcxDataController {
 public:
  TTaggedRelationsController() : TcxDataController(nullptr) {}

 protected:
  TcxCustomDataRelationClass GetRelationClass() override {
    return [](TcxCustomDataRelationList* AList, TObject* AItem) -> TcxCustomDataRelation* {
      return new TTaggedRelation(AList, AItem);
    };
  }
};

}  // namespace

TEST(DataControllerMasterDetail, AssigningRelationsCopiesTheItemsAndEachRelationsOwnSettings) {
  TTaggedRelationsController source, target;
  TObject itemA, itemB, old;
  static_cast<TTaggedRelation*>(source.Relations()->Add(&itemA))->Tag = 7;
  static_cast<TTaggedRelation*>(source.Relations()->Add(&itemB))->Tag = 9;
  target.Relations()->Add(&old);
  target.Relations()->Assign(source.Relations());
  ASSERT_EQ(target.Relations()->Count(), 2);
  EXPECT_EQ(target.Relations()->Items(0)->Item(), &itemA);
  EXPECT_EQ(target.Relations()->Items(1)->Item(), &itemB);
  EXPECT_EQ(static_cast<TTaggedRelation*>(target.Relations()->Items(0))->Tag, 7);
  EXPECT_EQ(static_cast<TTaggedRelation*>(target.Relations()->Items(1))->Tag, 9);
}

namespace {

// The view reloads the master while it makes the first link object.
class TReloadingMaster : public TMasterDetailController {
 public:
  struct TSource : TKeyedSource {
    void Reload() { DataChanged(); }
  };
  using TMasterDetailController::TMasterDetailController;
  TSource* Source = nullptr;
  Boolean ReloadOnce = true;

 protected:
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override {
    if (ReloadOnce) {
      ReloadOnce = false;
      Source->Reload();
    }
    return TMasterDetailController::CreateDetailLinkObject(ARelation, ARecordIndex);
  }
};

}  // namespace

// The link made for a detail object that a reload replaced is dropped and
// made again for the new one.
TEST(DataControllerMasterDetail, ALinkMadeWhileTheRecordWasReloadedIsMadeAgain) {
  std::map<Integer, std::unique_ptr<TKeyedSource>> detailSources;
  detailSources[10] = std::make_unique<TKeyedSource>();
  TReloadingMaster::TSource source;
  source.Rows = {{1, 10}, {2, 20}};
  TReloadingMaster master(&detailSources);
  master.Source = &source;
  TObject item;
  master.Relations()->Add(&item);
  master.SetCustomDataSource(&source);
  TcxCustomDataController* detail = master.GetDetailDataController(0, 0);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(master.Created, 2);
  EXPECT_EQ(master.Relations()->PeekDetailObject(0)->LinkObjects(0) != nullptr, true);
  EXPECT_EQ(detail->GetMasterRecordIndex(), 0);
  master.SetCustomDataSource(nullptr);
}

TEST(DataControllerFilterValues, FilteredValueListsFallBackToAllRecordsAndHonourANotNullCondition) {
  TcxDataController c(nullptr);
  SetUpItems(c, {IntT(), IntT()});
  AddRows(c, {{Variant(1), Variant(1)}, {Variant(2), Variant(2)}, {Variant(3), Variant::Null()}});
  TcxDataFilterCriteria* f = c.Filter();
  f->AddItem(f->Root(), c.Fields()->Items(0), foGreater, Variant(5), u"5");
  f->SetActive(true);
  ASSERT_EQ(c.FilteredRecordCount(), 0);
  std::unique_ptr<TcxDataFilterValueList> list(f->CreateValueList());
  list->Load(0, true, true);  // no record passes: all records, no blanks
  EXPECT_EQ(list->Count(), 2 + 3);
  EXPECT_EQ(list->FindItemByKind(fviNonBlanks), -1);
  f->Clear();
  f->AddItem(f->Root(), c.Fields()->Items(1), foNotEqual, Variant::Null(), u"");
  ASSERT_EQ(c.FilteredRecordCount(), 2);
  list->Load(1, true, true);
  EXPECT_EQ(list->FindItemByKind(fviBlanks), -1);
  EXPECT_NE(list->FindItemByKind(fviNonBlanks), -1);
  bool called = false;
  f->OnGetValueList = [&](TcxFilterCriteria*, Integer item, TcxDataFilterValueList*) { called = item == 1; };
  list->Load(1);
  EXPECT_TRUE(called);
  TcxDataFilterCriteria copy(&c);
  copy.Assign(f);
  copy.AssignEvents(f);
  EXPECT_TRUE(copy.Active());
  EXPECT_TRUE(static_cast<bool>(copy.OnGetValueList));
}

// A condition keeps the data field but shows its callers the view's item;
// a field without an item still filters, and both the item and the field find
// the condition.
TEST(DataControllerFilterValues, AConditionShowsTheFieldsItemAndStaysBoundToTheField) {
  TComponent column(nullptr);
  TcxDataController c(nullptr);
  c.AddItem(&column);
  c.ChangeValueTypeClass(0, IntT());
  SetUpItems(c, {IntT()});
  AddRows(c, {{Variant(1), Variant(10)}, {Variant(2), Variant(20)}, {Variant(3), Variant(30)}});
  TcxCustomDataField* byColumn = c.Fields()->Items(0);
  TcxCustomDataField* bare = c.Fields()->Items(1);
  TcxDataFilterCriteria* f = c.Filter();
  auto* onColumn = static_cast<TcxDataFilterCriteriaItem*>(f->AddItem(f->Root(), &column, foGreater, Variant(1), u"1"));
  auto* onBare = static_cast<TcxDataFilterCriteriaItem*>(f->AddItem(f->Root(), bare, foLess, Variant(30), u"30"));
  EXPECT_EQ(&column, onColumn->ItemLink());
  EXPECT_EQ(byColumn, onColumn->Field());
  EXPECT_EQ(nullptr, onBare->ItemLink()) << "no item behind the field";
  EXPECT_EQ(bare, onBare->Field());
  EXPECT_FALSE(onBare->IsEmpty());
  for (TObject* link : {static_cast<TObject*>(&column), static_cast<TObject*>(byColumn)})
    EXPECT_EQ(onColumn, f->FindItemByItemLink(link));
  EXPECT_EQ(onBare, f->FindItemByItemLink(bare));
  f->SetActive(true);
  ASSERT_EQ(1, c.FilteredRecordCount()) << "both conditions hold for the second record only";
  EXPECT_EQ(1, c.GetFilteredRecordIndex(0));
  f->RemoveItemByField(byColumn);
  EXPECT_EQ(nullptr, f->FindItemByItemLink(&column));
  EXPECT_EQ(2, c.FilteredRecordCount());
}

TEST(DataControllerFilterValues, TheControllerFilterStreamsItsCriteriaAsABinaryProperty) {
  auto make = [](TcxDataController& c, TComponent* item) {
    item->SetName(u"Price");
    c.AddItem(item);
    c.ChangeValueTypeClass(0, IntT());
  };
  TComponent itemA(nullptr), itemB(nullptr);
  TcxDataController a(nullptr), b(nullptr);
  make(a, &itemA);
  make(b, &itemB);
  a.Filter()->AddItem(a.Filter()->Root(), &itemA, foGreater, Variant(3), u"3");
  TMemoryStream s;
  a.Filter()->SaveToStream(&s);
  EXPECT_NE(s.Size(), 0);
  s.SetPosition(0);
  b.Filter()->LoadFromStream(&s);
  EXPECT_TRUE(b.Filter()->EqualItems(a.Filter()));
  EXPECT_EQ(b.Filter()->Root()->Count(), 1);
}
