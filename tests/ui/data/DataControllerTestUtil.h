/*
 * Sets up a data controller for tests and turns what it does into short strings that can be
 * compared. Items are added first and rows after them, since values are stored by item index. A
 * recorder attached to the controller collects its notices in the order they arrive, and the row
 * layout can be read as one line of text.
 */
#pragma once
// A controller with typed items and a recorder of the notices it sends.

#include <memory>
#include <string>
#include <vector>

#include "core/Utf.h"
#include "ui/data/cxCustomData.h"

struct TNoticeRecorder {
  std::vector<std::string> Notices;
  void Attach(TcxCustomDataController& c) {
    // The handler keeps a pointer to this recorder, so the recorder must stay in place for as long
    // as the controller can send notices. It also takes the place of a handler set before.
    c.OnUpdateControl = [this](TcxUpdateControlInfo* info) { Notices.push_back(Describe(info)); };
  }
  static std::string Describe(TcxUpdateControlInfo* info) {
    using std::to_string;
    if (auto* d = dynamic_cast<TcxDataChangedInfo*>(info)) {
      // Indexed by the notice's kind, so the names must stay in the order of that enumeration.
      static const char* kinds[] = {"dcField", "dcRecord", "dcNew", "dcDeleted", "dcTotal"};
      return std::string("data ") + kinds[d->Kind] + " " + to_string(d->ItemIndex) + " " + to_string(d->RecordIndex);
    }
    if (auto* f = dynamic_cast<TcxFocusedRowChangedInfo*>(info))
      return "row " + to_string(f->PrevFocusedRowIndex) + "->" + to_string(f->FocusedRowIndex);
    if (auto* f = dynamic_cast<TcxFocusedRecordChangedInfo*>(info))
      return "record " + to_string(f->PrevFocusedRecordIndex) + "->" + to_string(f->FocusedRecordIndex);
    if (auto* s = dynamic_cast<TcxSelectionChangedInfo*>(info)) {
      std::string t = "selection";
      for (Integer i = 0; i < s->Count(); ++i) t += " " + to_string(s->RowIndexes(i));
      return t;
    }
    if (dynamic_cast<TcxLayoutChangedInfo*>(info)) return "layout";
    if (dynamic_cast<TcxUpdateRecordInfo*>(info)) return "update record";
    if (dynamic_cast<TcxSearchChangedInfo*>(info)) return "search";
    if (dynamic_cast<TcxBookmarkChangedInfo*>(info)) return "bookmark";
    if (dynamic_cast<TcxGroupingChangingInfo*>(info)) return "grouping changing";
    return "?";
  }
  bool Has(const std::string& notice) const {
    for (auto& n : Notices)
      if (n == notice) return true;
    return false;
  }
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    // A search limited to position 0 finds the prefix at the start of the notice or not at all.
    for (auto& n : Notices)
      if (n.rfind(prefix, 0) == 0) out.push_back(n);
    return out;
  }
};

// Items of the given kinds, then rows of values (one vector per record).
inline void SetUpItems(TcxCustomDataController& c, std::initializer_list<TcxValueTypeClass> types) {
  for (TcxValueTypeClass t : types) {
    TcxCustomDataField* f = c.AddItem(nullptr);
    c.ChangeValueTypeClass(f->Index(), t);
  }
}

inline void AddRows(TcxCustomDataController& c, const std::vector<std::vector<Variant>>& rows) {
  c.BeginUpdate();
  for (const auto& row : rows) {
    Integer r = c.AppendRecord();
    // A row shorter than the item list leaves its remaining items unset. The update lock around
    // the loop makes the whole table one change.
    for (size_t i = 0; i < row.size(); ++i) c.SetValue(r, static_cast<Integer>(i), row[i]);
  }
  c.EndUpdate();
}

// The records shown on the rows, top to bottom; group rows as "g<level>:<record>".
inline std::string RowsText(TcxCustomDataController& c) {
  std::string out;
  for (Integer r = 0; r < c.RowCount(); ++r) {
    TcxRowInfo info = c.GetRowInfo(r);
    if (!out.empty()) out += ' ';
    // With one grouping item, level 0 is a group row and level 1 a record. An expanded group whose
    // row info names record 0, followed by records 0 and 2, reads "g0+:0 0 2".
    if (info.Level < c.Groups()->GroupingItemCount())
      out += "g" + std::to_string(info.Level) + (info.Expanded ? "+" : "-") + ":" + std::to_string(info.RecordIndex);
    else
      out += std::to_string(info.RecordIndex);
  }
  return out;
}
