/*
 * Lays out one ribbon group's items in columns, each holding either one full-height item or up to
 * FGroupRowCount rows of smaller ones, and makes the group narrower step by step. CalcInit puts
 * the items back to their widest state, CalcLayout places them from left to right, and ReduceInit
 * prepares the data that Reduce consumes. The reducing calls each change a little, run
 * DoCalcLayout again and answer true, so a caller can measure the new width before asking for
 * more; false means that kind of step is exhausted. Bounds, rows and view levels are kept in the
 * items themselves, while the calculator remembers the column and separator of each item and how
 * far reduction has come.
 */
#include "ui/ribbon/zqRibbonGroupLayoutCalculator.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "core/ScopeGuard.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarServices.h"

QV_CLASS_IMPL(TzqRibbonGroupLayoutCalculator, TObject)

namespace zqRibbonGroupLayoutCalculator {

// Positions that may begin a row or a column of their own.
bool BeginsOnItsOwn(TzqBarButtonGroupRealPosition APosition) {
  return APosition == bgrpNone || APosition == bgrpStart || APosition == bgrpSingle;
}

TRect Shifted(TRect R, Integer AOffset) {
  R.Left += AOffset;
  R.Right += AOffset;
  return R;
}

// Rows left free in the last column when n one-row elements fill columns of ARowCount.
Integer FreeRows(Integer n, Integer ARowCount) { return (ARowCount - n % ARowCount) % ARowCount; }

}  // namespace zqRibbonGroupLayoutCalculator

using namespace zqRibbonGroupLayoutCalculator;

// The row count must be positive, because FreeRows divides by it.
TzqRibbonGroupLayoutCalculator::TzqRibbonGroupLayoutCalculator(Integer AGroupRowHeight, Integer AGroupRowCount)
    : FGroupRowCount(AGroupRowCount), FGroupRowHeight(AGroupRowHeight) {}

// ---- reading the items ----------------------------------------------------------------------------

IzqBarItemControlViewInfo* TzqRibbonGroupLayoutCalculator::Item(Integer AIndex) const {
  // Works only while a public call runs: FGroup is set on entry and reset to null on exit, so
  // nothing here may be used between calls.
  return FGroup->GetItemControlViewInfo(AIndex);
}

Integer TzqRibbonGroupLayoutCalculator::ItemCount() const { return FGroup->ItemControlCount(); }

// A large item can lose this during reduction, so the answer holds only for the current view level
// and has to be asked again after a step.
bool TzqRibbonGroupLayoutCalculator::IsFullHeight(Integer AIndex) const {
  IzqBarItemControlViewInfo* item = Item(AIndex);
  IzqBarMultiColumnViewInfo* multi = nullptr;
  return item->AsMultiColumn(true, multi) || item->ViewLevel() == ivlLargeIconWithText;
}

// Unlike IsFullHeight this looks at what the item allows, not at its current level: such an item
// has no smaller level to go to, so reducing sequences end at it.
bool TzqRibbonGroupLayoutCalculator::IsAlwaysLarge(Integer AIndex) const {
  IzqBarItemControlViewInfo* item = Item(AIndex);
  IzqBarMultiColumnViewInfo* multi = nullptr;
  return item->AsMultiColumn(true, multi) || item->AllowedViewLevels() == TzqBarItemViewLevels{ivlLargeIconWithText};
}

// BeginGroup always breaks the column, but a mere ipBeginsNewColumn is ignored in the middle of a
// button group, which must not be torn apart.
bool TzqRibbonGroupLayoutCalculator::StartsColumn(Integer AIndex) const {
  IzqBarItemControlViewInfo* item = Item(AIndex);
  return item->BeginGroup() ||
         (item->Position() == ipBeginsNewColumn && BeginsOnItsOwn(item->RealPositionInButtonGroup()));
}

// A row box is a run of items that must stay side by side on one row: a button group of several
// buttons, or items joined by ipContinuesRow. With AMayBegin the first item of such a run counts
// too, which takes a look at the next item; without it only the items that follow another one do.
// A bgrpSingle button is no box by itself.
bool TzqRibbonGroupLayoutCalculator::IsInRowBox(Integer AIndex, bool AMayBegin) const {
  const TzqBarButtonGroupRealPosition real = Item(AIndex)->RealPositionInButtonGroup();
  if (real == bgrpMember || real == bgrpFinish || (AMayBegin && real == bgrpStart)) return true;
  if (AMayBegin && AIndex + 1 < ItemCount() && !StartsColumn(AIndex + 1) &&
      Item(AIndex + 1)->Position() == ipContinuesRow)
    return true;
  return Item(AIndex)->Position() == ipContinuesRow && AIndex > 0 && !StartsColumn(AIndex);
}

// Steps over the item at AIndex unchecked, then over its followers, and leaves AIndex on the first
// item behind the box. Answers whether a full-height item was among them, in which case the box
// cannot be counted as one row.
bool TzqRibbonGroupLayoutCalculator::SkipRowBox(Integer& AIndex) const {
  bool hasFullHeight = IsFullHeight(AIndex);
  ++AIndex;
  while (AIndex < ItemCount() && IsInRowBox(AIndex, false)) {
    hasFullHeight = hasFullHeight || IsFullHeight(AIndex);
    ++AIndex;
  }
  return hasFullHeight;
}

Integer TzqRibbonGroupLayoutCalculator::ItemWidth(Integer AIndex) const {
  IzqBarItemControlViewInfo* item = Item(AIndex);
  IzqBarMultiColumnViewInfo* multi = nullptr;
  if (item->AsMultiColumn(true, multi)) return multi->WidthForColumnCount(multi->ColumnCount());
  return item->WidthForViewLevel(item->ViewLevel());
}

// ---- initialisation -------------------------------------------------------------------------------

void TzqRibbonGroupLayoutCalculator::CalcInit(IzqRibbonGroupViewInfo* AGroupViewInfo) {
  FGroup = AGroupViewInfo;
  auto done = ScopeExit([&] { FGroup = nullptr; });
  const Integer count = ItemCount();
  // Galleries open first: whether an item is always large, and so outside
  // any button group, must not depend on the reduction of the last pass.
  for (Integer i = 0; i < count; ++i) {
    IzqBarMultiColumnViewInfo* multi = nullptr;
    // Asked with false, unlike the layout's own queries, so that a gallery collapsed by an earlier
    // pass is reached and opened again.
    if (Item(i)->AsMultiColumn(false, multi)) {
      multi->StoreCollapsed(false);
      multi->StoreColumnCount(multi->MaxColumnCount());
    }
  }
  // Has to come before the view levels are set, because an item inside a button group takes its
  // level from the group and not from its own first allowed one.
  ResolveButtonGroups();
  for (Integer i = 0; i < count; ++i) {
    IzqBarItemControlViewInfo* item = Item(i);
    item->StoreBounds(TRect{});
    item->StoreViewLevel(item->RealPositionInButtonGroup() != bgrpNone
                             ? item->ViewLevelForButtonGroup()
                             : zqBar::FirstViewLevel(item->AllowedViewLevels()));
  }
}

void TzqRibbonGroupLayoutCalculator::ResolveButtonGroups() {
  const Integer count = ItemCount();
  std::vector<TzqBarButtonGroupPosition> declared(size_t(count), bgpNone);
  // A plain array, since std::vector<bool> cannot hand out a pointer to bool.
  std::unique_ptr<bool[]> beginsGroup(new bool[size_t(count) + 1]);
  std::vector<TzqBarButtonGroupRealPosition> real(size_t(count), bgrpNone);
  for (Integer i = 0; i < count; ++i) {
    // An item that is always large enters as bgpNone, whatever it declares, as it cannot share a
    // row with buttons.
    declared[size_t(i)] = IsAlwaysLarge(i) ? bgpNone : Item(i)->ButtonGroup();
    beginsGroup[size_t(i)] = Item(i)->BeginGroup();
  }
  zqBar::ResolveButtonGroups(count, declared.data(), beginsGroup.get(), real.data());
  for (Integer i = 0; i < count; ++i) Item(i)->StoreRealPositionInButtonGroup(real[size_t(i)]);
}

// ---- layout ---------------------------------------------------------------------------------------

void TzqRibbonGroupLayoutCalculator::CalcLayout(IzqRibbonGroupViewInfo* AGroupViewInfo) {
  FGroup = AGroupViewInfo;
  auto done = ScopeExit([&] { FGroup = nullptr; });
  DoCalcLayout();
}

void TzqRibbonGroupLayoutCalculator::DoCalcLayout() {
  const Integer count = ItemCount();
  FOffsets = FGroup->ContentOffsets();
  FGroup->ClearSeparators();
  // FColumnCount is the index of the column being filled. Starting at -1 makes the first
  // CloseColumn open column 0.
  FColumnCount = -1;
  X = 0;
  // The -1 marks items not placed yet; AlignColumnItems relies on it to stop at the end of what
  // has been placed so far.
  FItemControlColumns.assign(size_t(count), -1);
  FItemControlSeparators.assign(size_t(count), -1);
  Integer i = 0;
  while (i < count) {
    // Collects the run i..j-1 of smaller items. The first may start a column, since one is opened
    // for it anyway; a later one that does ends the run, so a BeginGroup separator can only stand
    // before a run's first item.
    Integer j = i;
    while (j < count && !IsFullHeight(j) && (j == i || !StartsColumn(j))) ++j;
    if (j > i) {
      CloseColumn(i - 1);
      PlaceRowItems(i, j - 1);
    }
    i = j;
    while (i < count && IsFullHeight(i)) {
      CloseColumn(i - 1);
      PlaceFullHeightItem(i);
      ++i;
    }
  }
  // The last column has no CloseColumn after it, so its spacing is settled here, before the total
  // width is taken.
  SpaceButtonGroups(count - 1);
  ShiftItems(0, FOffsets.Left, count - 1);
  X += FOffsets.Left + FOffsets.Right;
  // The minimum applies to the width including the offsets. Content of 20 in a minimum of 30 moves
  // right by 5 and the group becomes 30 wide.
  const Integer minWidth = std::max(FGroup->ContentMinWidth(), 30);
  if (X < minWidth) {
    if (X != 0) ShiftItems(0, (minWidth - X) / 2, count - 1);
    X = minWidth;
  }
  FGroup->StoreContentSize(TSize{X, ContentHeight()});
  for (Integer k = 0; k < count; ++k) Item(k)->FinishCalculation();
}

// ALastIndex is the last item placed so far, or -1 before the first column. The finished column
// may still move right here, and X with it, so X must be read only after this call.
void TzqRibbonGroupLayoutCalculator::CloseColumn(Integer ALastIndex) {
  SpaceButtonGroups(ALastIndex);
  ++FColumnCount;
}

// Keeps ButtonGroupSpacing between the column ending at ALastIndex and the one before it wherever
// a button group borders the gap. The first column has no neighbour and is left alone.
void TzqRibbonGroupLayoutCalculator::SpaceButtonGroups(Integer ALastIndex) {
  if (FColumnCount < 1 || ALastIndex < 0) return;
  const Integer column = FItemControlColumns[size_t(ALastIndex)];
  Integer first = ALastIndex;
  while (first > 0 && FItemControlColumns[size_t(first - 1)] == column) --first;
  // The separator already keeps the two columns apart.
  if (Item(first)->BeginGroup()) return;
  Integer prevRight = INT_MIN, prevGroupRight = -1;
  for (Integer k = first - 1; k >= 0 && FItemControlColumns[size_t(k)] == column - 1; --k) {
    const TRect r = Item(k)->GetBounds();
    prevRight = std::max(prevRight, r.Right);
    const TzqBarButtonGroupRealPosition real = Item(k)->RealPositionInButtonGroup();
    if (real == bgrpFinish || real == bgrpSingle) prevGroupRight = std::max(prevGroupRight, r.Right);
  }
  const Integer left = Item(first)->GetBounds().Left;
  Integer groupLeft = INT_MAX;
  for (Integer k = first; k <= ALastIndex; ++k) {
    const TzqBarButtonGroupRealPosition real = Item(k)->RealPositionInButtonGroup();
    if (real == bgrpStart || real == bgrpSingle) groupLeft = std::min(groupLeft, Item(k)->GetBounds().Left);
  }
  const Integer s = FOffsets.ButtonGroupSpacing;
  // One gap is measured from a button group on the left to this column, the other from the left
  // column to a button group in this one. With a spacing of 3, a group ending at 50 and a column
  // starting at 50 give 3; a group starting at 52 behind a right edge of 50 gives 1. The larger
  // shortfall satisfies both.
  const Integer a = prevGroupRight != -1 && left - prevGroupRight < s ? s - (left - prevGroupRight) : 0;
  const Integer b =
      groupLeft != INT_MAX && prevRight != INT_MIN && groupLeft - prevRight < s ? s - (groupLeft - prevRight) : 0;
  const Integer offset = std::max(a, b);
  if (offset != 0) {
    ShiftItems(first, offset, ALastIndex);
    X += offset;
  }
}

void TzqRibbonGroupLayoutCalculator::PlaceFullHeightItem(Integer AIndex) {
  // Goes first because the separator takes 8 pixels and moves X, where the item then starts.
  if (Item(AIndex)->BeginGroup()) AddGroupSeparator(AIndex);
  IzqBarItemControlViewInfo* item = Item(AIndex);
  const Integer w = ItemWidth(AIndex);
  item->StoreBounds(TRect{X, 0, X + w, ContentHeight()});
  FItemControlColumns[size_t(AIndex)] = FColumnCount;
  item->StoreRow(0);
  X += w;
}

void TzqRibbonGroupLayoutCalculator::AddGroupSeparator(Integer AIndex) {
  TzqBarItemSeparatorInfo info;
  info.Bounds = TRect{X, 5, X + 8, ContentHeight() - 6};
  info.Kind = skVertical;
  FGroup->AppendSeparator(info);
  X += 8;
  // Remembered for the item, so that ShiftItems moves the separator together with it.
  FItemControlSeparators[size_t(AIndex)] = FGroup->SeparatorCount() - 1;
}

// X stays at the left edge of the current column while x runs along the row and right tracks the
// widest row. X moves to right only when a column is full or the run ends.
void TzqRibbonGroupLayoutCalculator::PlaceRowItems(Integer AFirst, Integer ALast) {
  if (Item(AFirst)->BeginGroup()) AddGroupSeparator(AFirst);
  Integer right = X, x = X, row = 0, columnFirst = AFirst;
  for (Integer i = AFirst; i <= ALast; ++i) {
    IzqBarItemControlViewInfo* item = Item(i);
    const TzqBarButtonGroupRealPosition real = item->RealPositionInButtonGroup();
    // A new row is refused inside a button group. With three rows, a fourth item that begins a row
    // goes to row 0 of a new column.
    if (i > AFirst && item->Position() == ipBeginsNewRow && BeginsOnItsOwn(real)) {
      if (++row < FGroupRowCount) {
        x = X;
      } else {
        // Alignment comes before CloseColumn, which measures the gaps from the aligned bounds; x
        // and right are then taken from X again because closing may have moved it.
        AlignColumnItems(columnFirst, right - X);
        X = right;
        CloseColumn(i - 1);
        x = right = X;
        row = 0;
        columnFirst = i;
      }
    }
    const Integer w = ItemWidth(i);
    FItemControlColumns[size_t(i)] = FColumnCount;
    item->StoreRow(row);
    // Within a row, space is added only where a button group starts or has just ended. Members and
    // the finishing button get none and touch their neighbours.
    if (BeginsOnItsOwn(real) && i > AFirst && FItemControlColumns[size_t(i - 1)] == FColumnCount &&
        Item(i - 1)->Row() == row) {
      const TzqBarButtonGroupRealPosition prev = Item(i - 1)->RealPositionInButtonGroup();
      if (real == bgrpStart || real == bgrpSingle || prev == bgrpFinish || prev == bgrpSingle)
        x += FOffsets.ButtonGroupSpacing;
    }
    item->StoreBounds(TRect{x, row * FGroupRowHeight, x + w, (row + 1) * FGroupRowHeight});
    x += w;
    right = std::max(right, x);
  }
  AlignColumnItems(columnFirst, right - X);
  X = right;
  // The column follows the link whose Distributed the user changed last.
  bool distributed = Item(AFirst)->Distributed();
  for (Integer i = AFirst; i <= ALast; ++i)
    if (Item(i)->InPrimaryForDistributionItems()) {
      distributed = Item(i)->Distributed();
      break;
    }
  // The flag is shared by the whole run, even when it was broken into several columns.
  for (Integer i = AFirst; i <= ALast; ++i) Item(i)->StoreDistributed(distributed);
  // Changes only tops and bottoms, so the horizontal positions and X settled above remain valid.
  if (distributed) SpreadColumnRows(AFirst, ALast);
}

// Only an item alone on its row is aligned; rows of several items stay at the left. In a column
// 100 wide, an item of 40 moves by 30 when centred and by 60 when right-aligned, and iaClient
// stretches it to 100.
void TzqRibbonGroupLayoutCalculator::AlignColumnItems(Integer AColumnFirst, Integer AColumnWidth) {
  const Integer column = FItemControlColumns[size_t(AColumnFirst)];
  const Integer count = ItemCount();
  Integer i = AColumnFirst;
  while (i < count && FItemControlColumns[size_t(i)] == column) {
    const Integer row = Item(i)->Row();
    Integer e = i;
    while (e + 1 < count && FItemControlColumns[size_t(e + 1)] == column && Item(e + 1)->Row() == row) ++e;
    if (e == i) {
      IzqBarItemControlViewInfo* item = Item(i);
      TRect r = item->GetBounds();
      switch (item->ItemAlign()) {
        case iaLeft: break;
        case iaCenter: r = Shifted(r, (AColumnWidth - r.Width()) / 2); break;
        case iaRight: r = Shifted(r, AColumnWidth - r.Width()); break;
        case iaClient: r.Right = r.Left + AColumnWidth; break;
      }
      item->StoreBounds(r);
    }
    i = e + 1;
  }
}

void TzqRibbonGroupLayoutCalculator::SpreadColumnRows(Integer AFirst, Integer ALast) {
  Integer i = AFirst;
  while (i <= ALast) {
    const Integer column = FItemControlColumns[size_t(i)];
    Integer e = i;
    while (e + 1 <= ALast && FItemControlColumns[size_t(e + 1)] == column) ++e;
    // Rows never decrease within a column, so the last item tells how many are used.
    const Integer n = Item(e)->Row() + 1;
    if (n < FGroupRowCount) {
      const Integer gap = (ContentHeight() - FGroupRowHeight * n) / (n + 1);
      for (Integer k = i; k <= e; ++k) {
        TRect r = Item(k)->GetBounds();
        // Counted from the bottom, so the remainder of the division ends up above the first row.
        // With a content height of 66, rows of 22 and two rows, the gap is 22 / 3 = 7 and the rows
        // start at 8 and 37, leaving 8, 7 and 7 pixels free.
        r.Top = ContentHeight() - (n - Item(k)->Row()) * (gap + FGroupRowHeight);
        r.Bottom = r.Top + FGroupRowHeight;
        Item(k)->StoreBounds(r);
      }
    }
    for (Integer k = i; k <= e; ++k) Item(k)->StoreColumnRowCount(n);
    i = e + 1;
  }
}

// Moves the items together with the separators standing before them. An empty range, such as that
// of a group without items, does nothing.
void TzqRibbonGroupLayoutCalculator::ShiftItems(Integer AFirst, Integer AOffset, Integer ALast) {
  for (Integer i = AFirst; i <= ALast; ++i) {
    Item(i)->StoreBounds(Shifted(Item(i)->GetBounds(), AOffset));
    if (const Integer s = FItemControlSeparators[size_t(i)]; s != -1) {
      TzqBarItemSeparatorInfo info = FGroup->GetSeparatorInfo(s);
      info.Bounds = Shifted(info.Bounds, AOffset);
      FGroup->SetSeparatorInfo(s, info);
    }
  }
}

// ---- galleries ------------------------------------------------------------------------------------

bool TzqRibbonGroupLayoutCalculator::DecreaseMultiColumnItemControlsColumnCount(
    IzqRibbonGroupViewInfo* AGroupViewInfo) {
  FGroup = AGroupViewInfo;
  auto done = ScopeExit([&] { FGroup = nullptr; });
  // The rightmost gallery gives up its columns first, one for each call, and the next one to the
  // left follows when it has reached its minimum.
  for (Integer i = ItemCount() - 1; i >= 0; --i) {
    IzqBarMultiColumnViewInfo* multi = nullptr;
    if (Item(i)->AsMultiColumn(true, multi) && multi->MinColumnCount() < multi->ColumnCount()) {
      multi->StoreColumnCount(multi->ColumnCount() - 1);
      DoCalcLayout();
      return true;
    }
  }
  return false;
}

bool TzqRibbonGroupLayoutCalculator::CollapseMultiColumnItemControls(IzqRibbonGroupViewInfo* AGroupViewInfo) {
  FGroup = AGroupViewInfo;
  auto done = ScopeExit([&] { FGroup = nullptr; });
  for (Integer i = ItemCount() - 1; i >= 0; --i) {
    IzqBarMultiColumnViewInfo* multi = nullptr;
    // CanCollapse alone decides here; the remaining column count is not looked at. One gallery
    // collapses for each call, from the right.
    if (Item(i)->AsMultiColumn(true, multi) && multi->CanCollapse()) {
      multi->StoreCollapsed(true);
      DoCalcLayout();
      return true;
    }
  }
  return false;
}

// ---- reduction ------------------------------------------------------------------------------------

void TzqRibbonGroupLayoutCalculator::ReduceInit(IzqRibbonGroupViewInfo* AGroupViewInfo) {
  // The sequences built here keep pointers to the item view infos, so it must run again whenever
  // the items are recreated, before the next Reduce.
  FGroup = AGroupViewInfo;
  auto done = ScopeExit([&] { FGroup = nullptr; });
  FSequencesForWholeGroupHeightReducing.clear();
  Integer index = 0;
  for (;;) {
    // The index is passed by reference and moves on behind each sequence; an empty result means
    // the items are used up.
    TSequenceForWholeGroupHeightReducing sequence = BuildReducingSequence(index);
    if (sequence.empty()) break;
    FSequencesForWholeGroupHeightReducing.push_back(std::move(sequence));
  }
  FLastSequenceForWholeGroupHeightReducing = Integer(FSequencesForWholeGroupHeightReducing.size()) - 1;
  FItemControlIndexForOneRowHeightReducing = ItemCount() - 1;
}

// Gathers neighbouring large items that can shrink, each with the number of one-row elements
// directly before and after it, a row box counting as one. Elements between two large items count
// for both: large, small, large gives (0, 1) and (1, 0). The sequence ends at an always large
// item, at one that starts a column, or behind a row box holding a full-height item.
TSequenceForWholeGroupHeightReducing TzqRibbonGroupLayoutCalculator::BuildReducingSequence(Integer& AIndex) const {
  const Integer count = ItemCount();
  TSequenceForWholeGroupHeightReducing sequence;
  while (sequence.empty() && AIndex < count) {
    // Leading part: what stands before the first large item of the sequence.
    Integer before = 0;
    while (AIndex < count) {
      if (IsAlwaysLarge(AIndex)) {
        ++AIndex;
        continue;
      }
      if (!IsInRowBox(AIndex, true)) {
        if (!IsFullHeight(AIndex)) {
          before = 1;
          ++AIndex;
        }
        break;
      }
      if (!SkipRowBox(AIndex)) {
        before = 1;
        break;
      }
    }
    if (AIndex < count && IsReducibleLarge(AIndex)) {
      sequence.push_back({Item(AIndex), before, 0});
      before = 0;
      ++AIndex;
    }
    while (AIndex < count && !IsAlwaysLarge(AIndex) && !StartsColumn(AIndex)) {
      if (IsInRowBox(AIndex, true)) {
        // The box is already skipped at this point, so the next sequence begins behind it.
        if (SkipRowBox(AIndex)) break;
        ++before;
      } else if (IsReducibleLarge(AIndex)) {
        if (!sequence.empty()) sequence.back().OneRowHeightItemControlsAfter = before;
        sequence.push_back({Item(AIndex), before, 0});
        before = 0;
        ++AIndex;
      } else {
        ++before;
        ++AIndex;
      }
    }
    if (!sequence.empty() && before > 0) sequence.back().OneRowHeightItemControlsAfter = before;
  }
  return sequence;
}

bool TzqRibbonGroupLayoutCalculator::Reduce(IzqRibbonGroupViewInfo* AGroupViewInfo, Integer AUpToViewLevel) {
  FGroup = AGroupViewInfo;
  auto done = ScopeExit([&] { FGroup = nullptr; });
  if (ItemCount() == 0) return false;
  // The row search reads the columns of the last layout.
  if (Integer(FItemControlColumns.size()) != ItemCount()) DoCalcLayout();
  // The number of items may have dropped since the position was stored.
  FItemControlIndexForOneRowHeightReducing = std::min(FItemControlIndexForOneRowHeightReducing, ItemCount() - 1);
  switch (AUpToViewLevel) {
    // Large items become one-row items first at this level; the two smaller levels only narrow
    // items that already stand in rows.
    case ivlSmallIconWithText: return ReduceFullHeightItems();
    case ivlSmallIcon:
    case ivlControlOnly:
      if (ReduceRowItems(TzqBarItemViewLevel(AUpToViewLevel))) return true;
      // The next level starts again at the right end.
      FItemControlIndexForOneRowHeightReducing = ItemCount() - 1;
      return false;
    default: return false;
  }
}

bool TzqRibbonGroupLayoutCalculator::ReduceFullHeightItems() {
  // Works from the right. A sequence that can do no more, or has been emptied by an earlier step,
  // is dropped for good.
  while (FLastSequenceForWholeGroupHeightReducing >= 0) {
    if (ReduceSequence(FLastSequenceForWholeGroupHeightReducing)) {
      DoCalcLayout();
      return true;
    }
    FSequencesForWholeGroupHeightReducing.pop_back();
    --FLastSequenceForWholeGroupHeightReducing;
  }
  return false;
}

bool TzqRibbonGroupLayoutCalculator::ReduceSequence(Integer AIndex) {
  TSequenceForWholeGroupHeightReducing& sequence = FSequencesForWholeGroupHeightReducing[size_t(AIndex)];
  const Integer R = FGroupRowCount;
  // True when the shrunk item and its neighbours need no more columns than the neighbours alone do
  // now, so the large item's own column is saved. With three rows, one element on each side leaves
  // 2 + 2 free rows against 0 afterwards, which fits. Three before and none after leave 0 against
  // 2, which does not.
  auto fits = [R](const TSequenceForWholeGroupHeightReducingItem& e) {
    const Integer b = e.OneRowHeightItemControlsBefore, a = e.OneRowHeightItemControlsAfter;
    return FreeRows(b, R) + FreeRows(a, R) >= FreeRows(b + a + 1, R);
  };
  auto reduce = [](const TSequenceForWholeGroupHeightReducingItem& e) {
    IzqBarItemControlViewInfo* item = e.ItemControlViewInfo;
    item->StoreViewLevel(zqBar::NextViewLevel(item->AllowedViewLevels(), ivlLargeIconWithText));
  };
  // Folds the last entry, reduced, into the one before it; answers that one's former After.
  auto dropLast = [&sequence](Integer& APrevAfter) {
    const TSequenceForWholeGroupHeightReducingItem last = sequence.back();
    sequence.pop_back();
    if (sequence.empty()) return;
    APrevAfter = sequence.back().OneRowHeightItemControlsAfter;
    // The reduced item is now a one-row element itself, hence the extra 1. If the entry before had
    // 1 after it and the last one 2, the result is 4, while APrevAfter reports the 1.
    sequence.back().OneRowHeightItemControlsAfter += last.OneRowHeightItemControlsAfter + 1;
  };
  if (sequence.empty()) return false;
  // A lone large item shrinks only if that saves its column; otherwise it stays large.
  if (sequence.size() == 1) {
    if (!fits(sequence.front())) return false;
    reduce(sequence.front());
    sequence.clear();
    return true;
  }
  Integer p = 0;
  // With several large items the last one shrinks without a test, since its left neighbour can
  // join it in one column.
  reduce(sequence.back());
  dropLast(p);
  // Goes on while the large items stand directly side by side and the column still has room. With
  // three rows, three adjacent large items shrink in one step into one column; of four, the first
  // stays large because a fourth row would be needed.
  while (!sequence.empty() && p == 0 && fits(sequence.back())) {
    reduce(sequence.back());
    dropLast(p);
  }
  return true;
}

// Looks for the next column, from the stored position leftwards, that gets narrower when items
// change to ALevel. Columns where nothing can be gained are passed over within the same call.
bool TzqRibbonGroupLayoutCalculator::ReduceRowItems(TzqBarItemViewLevel ALevel) {
  for (;;) {
    Integer a = FItemControlIndexForOneRowHeightReducing;
    while (a >= 0 && IsFullHeight(a)) --a;
    FItemControlIndexForOneRowHeightReducing = a;
    if (a < 0) return false;
    const Integer column = FItemControlColumns[size_t(a)];
    Integer maxNow = 0, maxAfter = 0;
    std::vector<Integer> candidates;
    while (a >= 0 && FItemControlColumns[size_t(a)] == column) {
      Integer now = 0, after = 0;
      if (IsInRowBox(a, true)) {
        // A row box keeps its width: it and what stands left of it on its row count as one.
        const Integer row = Item(a)->Row();
        while (a >= 0 && FItemControlColumns[size_t(a)] == column && Item(a)->Row() == row) now += ItemWidth(a--);
        after = now;
      } else {
        IzqBarItemControlViewInfo* item = Item(a);
        now = after = ItemWidth(a);
        // Relies on the view levels being ordered from large to small, so an item is never made
        // wider again.
        if (item->ViewLevel() < ALevel && item->AllowedViewLevels().Contains(ALevel)) {
          after = item->WidthForViewLevel(ALevel);
          candidates.push_back(a);
        }
        --a;
      }
      maxNow = std::max(maxNow, now);
      maxAfter = std::max(maxAfter, after);
    }
    // Only the items that make the column wider than it could be get narrower.
    bool changed = false;
    for (Integer c : candidates) {
      IzqBarItemControlViewInfo* item = Item(c);
      // maxAfter is the width the column cannot go below. With single items of 80 and 60, icons of
      // 22 and a row box of 70, only the 80 changes; the 60 keeps its text, as shrinking it would
      // gain nothing.
      if (item->WidthForViewLevel(ALevel) < maxNow && ItemWidth(c) > maxAfter) {
        item->StoreViewLevel(ALevel);
        changed = true;
      }
    }
    // The column is finished for this level whether or not it changed, and the next call continues
    // to its left.
    FItemControlIndexForOneRowHeightReducing = a;
    if (changed) {
      DoCalcLayout();
      return true;
    }
  }
}
