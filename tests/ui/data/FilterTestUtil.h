#pragma once
// A criteria over rows of variants: columns are the item links, a row is a
// std::vector<Variant> handed to MatchData.

#include <memory>
#include <vector>

#include "ui/data/cxFilter.h"

struct TTestColumn : TObject {
  TTestColumn(Integer AIndex, Integer AID, String AName, String ACaption)
      : Index(AIndex), ID(AID), Name(std::move(AName)), Caption(std::move(ACaption)) {}
  Integer Index;
  Integer ID;
  String Name;
  String Caption;
};

using TTestRow = std::vector<Variant>;

class TTestFilterItem : public TcxFilterCriteriaItem {
 public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant GetRowValue(void* AData) override { return (*static_cast<TTestRow*>(AData))[Column()->Index]; }
  String GetFieldName() override { return Column()->Name; }
  String GetFieldCaption() override { return Column()->Caption; }
  TTestColumn* Column() const { return static_cast<TTestColumn*>(ItemLink()); }
};

class TTestCriteria : public TcxFilterCriteria {
 public:
  std::vector<std::unique_ptr<TTestColumn>> Columns;

  TTestColumn* AddColumn(const String& AName, const String& ACaption = String(), Integer AID = -1) {
    Integer index = static_cast<Integer>(Columns.size());
    Columns.push_back(
        std::make_unique<TTestColumn>(index, AID < 0 ? index + 100 : AID, AName, ACaption.empty() ? AName : ACaption));
    return Columns.back().get();
  }
  Integer GetItemLinkID(TObject* AItemLink) override { return static_cast<TTestColumn*>(AItemLink)->ID; }
  String GetItemLinkName(TObject* AItemLink) override { return static_cast<TTestColumn*>(AItemLink)->Name; }
  TObject* FindItemLinkByID(Integer AID) override {
    for (auto& c : Columns)
      if (c->ID == AID) return c.get();
    return nullptr;
  }
  TObject* FindItemLinkByName(const String& AName) override {
    for (auto& c : Columns)
      if (c->Name == AName) return c.get();
    return nullptr;
  }
  TcxFilterCriteriaItemClass CriteriaItemClass() override {
    return [](TcxFilterCriteriaItemList* AOwner) -> TcxFilterCriteriaItem* { return new TTestFilterItem(AOwner); };
  }
  Boolean Match(TTestRow row) { return MatchData(&row); }
};
