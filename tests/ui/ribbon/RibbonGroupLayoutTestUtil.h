/*
 * Stands in for the views that the layout calculator reads its settings from and writes its
 * results to. A group owns its items, and an item may own a multi-column view. Each Store method
 * writes the field that the matching getter returns, so later steps of a calculation see what
 * earlier ones stored, and a test can check the same fields afterwards.
 */
#pragma once
// Item and group views for the group layout calculator that hold their state
// in plain fields, so that a test builds a group from a few lines.

#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "ui/ribbon/zqRibbonGroupLayoutCalculator.h"

class TFakeRibbonMultiColumn : public IzqBarMultiColumnViewInfo {
 public:
  bool CanCollapseValue = true;
  bool CollapsedValue = false;
  // With these defaults the view may have 2 to 5 columns, 40 to 100 wide. Columns starts at 0,
  // outside that range, until a count is stored, and StoreColumnCount does not clamp.
  Integer Columns = 0, MaxColumns = 5, MinColumns = 2, ColumnWidth = 20;
  bool CanCollapse() override { return CanCollapseValue; }
  bool Collapsed() override { return CollapsedValue; }
  Integer ColumnCount() override { return Columns; }
  Integer MaxColumnCount() override { return MaxColumns; }
  Integer MinColumnCount() override { return MinColumns; }
  Integer WidthForColumnCount(Integer AColumnCount) override { return AColumnCount * ColumnWidth; }
  void StoreCollapsed(bool AValue) override { CollapsedValue = AValue; }
  void StoreColumnCount(Integer AValue) override { Columns = AValue; }
};

class TFakeRibbonItem : public IzqBarItemControlViewInfo {
 public:
  // Settings of the link and the control.
  TzqBarItemViewLevels Allowed{ivlSmallIconWithText};
  // Indexed by the value of the view level.
  Integer Widths[4] = {40, 60, 22, 22};
  TzqBarItemAlign Align = iaLeft;
  bool DistributedValue = false;
  bool Primary = false;
  bool Begin = false;
  TzqBarItemPosition Pos = ipBeginsNewRow;
  TzqBarButtonGroupPosition Group = bgpNone;
  TzqBarItemViewLevel LevelForButtonGroup = ivlSmallIconWithText;
  // Null for an ordinary item; a test sets it to make the item multi-column.
  std::unique_ptr<TFakeRibbonMultiColumn> Multi;
  // What the layout stores.
  TRect Bounds{};
  // Finished counts the calls of FinishCalculation, so a test can tell none from one or several.
  Integer RowCount = 1, RowValue = 0, Finished = 0;
  TzqBarItemViewLevel Level = ivlDefault;
  TzqBarButtonGroupRealPosition Real = bgrpNone;

  void FinishCalculation() override { ++Finished; }
  TzqBarItemAlign ItemAlign() const override { return Align; }
  TzqBarItemViewLevels AllowedViewLevels() const override { return Allowed; }
  TRect GetBounds() const override { return Bounds; }
  Integer ColumnRowCount() const override { return RowCount; }
  bool Distributed() const override { return DistributedValue; }
  TzqBarItemPosition Position() const override { return Pos; }
  TzqBarButtonGroupPosition ButtonGroup() const override { return Group; }
  TzqBarButtonGroupRealPosition RealPositionInButtonGroup() const override { return Real; }
  Integer Row() const override { return RowValue; }
  TzqBarItemViewLevel ViewLevel() const override { return Level; }
  TzqBarItemViewLevel ViewLevelForButtonGroup() const override { return LevelForButtonGroup; }
  // Asking for a level outside Allowed, or for ivlDefault, throws, so a wrong query fails the test
  // instead of yielding a plausible width.
  Integer WidthForViewLevel(TzqBarItemViewLevel AViewLevel) override {
    if (!Allowed.Contains(AViewLevel) || AViewLevel == ivlDefault)
      throw EzqException(u"Testing! The level is not allowed");
    return Widths[AViewLevel];
  }
  bool BeginGroup() const override { return Begin; }
  bool InPrimaryForDistributionItems() const override { return Primary; }
  bool AsMultiColumn(bool ACheckCollapsed, IzqBarMultiColumnViewInfo*& AMulti) override {
    // A collapsed view is withheld only when ACheckCollapsed is true; with false it is still
    // handed out. The result is true exactly when AMulti is not null.
    AMulti = Multi && !(ACheckCollapsed && Multi->Collapsed()) ? Multi.get() : nullptr;
    return AMulti != nullptr;
  }
  void StoreBounds(const TRect& AValue) override { Bounds = AValue; }
  void StoreColumnRowCount(Integer AValue) override { RowCount = AValue; }
  void StoreDistributed(bool AValue) override {
    DistributedValue = AValue;
    // Storing either value ends the primary state, so a test that needs Primary must set it after
    // the last such call.
    Primary = false;
  }
  void StoreRealPositionInButtonGroup(TzqBarButtonGroupRealPosition AValue) override { Real = AValue; }
  void StoreRow(Integer AValue) override { RowValue = AValue; }
  void StoreViewLevel(TzqBarItemViewLevel AValue) override { Level = AValue; }
};

class TFakeRibbonGroup : public IzqRibbonGroupViewInfo {
 public:
  // Held by pointer so that references returned by the Add methods stay valid when the vector
  // grows.
  std::vector<std::unique_ptr<TFakeRibbonItem>> Items;
  std::vector<TzqBarItemSeparatorInfo> Separators;
  TSize Size{};
  Integer MinWidth = 0;
  TzqRibbonGroupContentOffsets Offsets{3, 2, 2};

  TFakeRibbonItem& Add() {
    Items.push_back(std::make_unique<TFakeRibbonItem>());
    return *Items.back();
  }
  // A button that is large only: a column of its own whatever happens.
  TFakeRibbonItem& AddLarge(Integer AWidth = 40) {
    TFakeRibbonItem& item = Add();
    item.Allowed = {ivlLargeIconWithText};
    item.Widths[ivlLargeIconWithText] = AWidth;
    return item;
  }
  // A large button that may become a one-row button of AOneRowWidth.
  TFakeRibbonItem& AddReducibleLarge(Integer ALargeWidth = 40, Integer AOneRowWidth = 70) {
    TFakeRibbonItem& item = Add();
    item.Allowed = {ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon};
    item.Widths[ivlLargeIconWithText] = ALargeWidth;
    item.Widths[ivlSmallIconWithText] = AOneRowWidth;
    return item;
  }
  // Allowed keeps its single default level, so this item has no smaller form to fall back to.
  TFakeRibbonItem& AddSmall(Integer AWidth = 60) {
    TFakeRibbonItem& item = Add();
    item.Widths[ivlSmallIconWithText] = AWidth;
    return item;
  }
  // AIndex is not checked and must be from 0 to one less than the number of items.
  TFakeRibbonItem& Item(Integer AIndex) { return *Items[size_t(AIndex)]; }

  void AppendSeparator(const TzqBarItemSeparatorInfo& AInfo) override { Separators.push_back(AInfo); }
  void ClearSeparators() override { Separators.clear(); }
  TSize ContentSize() override { return Size; }
  Integer ItemControlCount() override { return Integer(Items.size()); }
  // The group keeps ownership; the pointer is valid as long as the item stays in Items.
  IzqBarItemControlViewInfo* GetItemControlViewInfo(Integer AIndex) override { return Items[size_t(AIndex)].get(); }
  Integer ContentMinWidth() override { return MinWidth; }
  TzqRibbonGroupContentOffsets ContentOffsets() override { return Offsets; }
  Integer SeparatorCount() override { return Integer(Separators.size()); }
  // Returns a copy, so a change has to go back through SetSeparatorInfo.
  TzqBarItemSeparatorInfo GetSeparatorInfo(Integer AIndex) override { return Separators[size_t(AIndex)]; }
  void StoreContentSize(const TSize& AValue) override { Size = AValue; }
  // Replaces an entry that must already exist; new ones come from AppendSeparator.
  void SetSeparatorInfo(Integer AIndex, const TzqBarItemSeparatorInfo& AInfo) override {
    Separators[size_t(AIndex)] = AInfo;
  }
};
