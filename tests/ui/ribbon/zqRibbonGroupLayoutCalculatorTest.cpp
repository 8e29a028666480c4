// The group layout calculator over fake item views: columns and rows,
// button groups, separators, alignment, distribution and the reduction steps.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RibbonGroupLayoutTestUtil.h"

namespace zqRibbonGroupLayoutCalculatorTest {

// One row is 22 pixels high, and the calculators here are built with three rows. The expected
// coordinates are written out as literals, so row tops of 0, 22 and 44 and a bottom of 66 follow
// from these two constants; changing either means working the strings out again.
constexpr Integer RowHeight = 22;
constexpr Integer Height = 3 * RowHeight;

// Gives left, top, right, bottom without spaces. The expected strings in the tests match this
// format to the character.
std::string Describe(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

// Bounds of every item, as one string the failure message shows whole.
std::string Layout(TFakeRibbonGroup& G) {
  std::string s;
  for (auto& item : G.Items) s += Describe(item->Bounds);
  return s;
}

// CalcInit has to run first: it resolves button groups and puts view levels, bounds and galleries
// back to their starting state, which CalcLayout then measures. Calling the pair again on the same
// group is a full new layout.
void Lay(TFakeRibbonGroup& G, TzqRibbonGroupLayoutCalculator& C) {
  C.CalcInit(&G);
  C.CalcLayout(&G);
}

// One row of the layout table. Build fills an empty group, Bounds is the joined Describe text of
// the items in order, Width is the total group width and Columns holds the column index of each
// item.
struct LayoutCase {
  const char* Name;
  std::function<void(TFakeRibbonGroup&)> Build;
  const char* Bounds;
  Integer Width;
  std::vector<Integer> Columns;
};

// The widths include a 2-pixel margin on each side. Columns are packed from left to right, each as
// wide as its widest row, and a group that ends up under the minimum width is widened with the
// surplus split evenly on both sides.
TEST(RibbonGroupLayoutCalculator, PlacesItemsInColumnsAndRows) {
  const LayoutCase cases[] = {
      {"a large button is a column of its own beside three stacked small ones",
       [](TFakeRibbonGroup& g) {
         // The large button spans 2 to 42, and the next column takes its width from the 60-pixel
         // item, ending at 102; the right margin makes 104. Distribution shows no effect here
         // because three rows of 22 leave nothing of the 66 pixels to spread.
         g.AddLarge(40);
         g.AddSmall(60).DistributedValue = true;
         g.AddSmall(50);
         g.AddSmall(55);
       },
       "(2,0,42,66)(42,0,102,22)(42,22,92,44)(42,44,97,66)",
       104,
       {0, 1, 1, 1}},
      {"four one-row items each beginning a row: the fourth starts a second column",
       [](TFakeRibbonGroup& g) {
         // Three rows fill the height, so the fourth item opens a column at 2 + 30 = 32. Total
         // width: 2 + 30 + 30 + 2 = 64.
         for (Integer i = 0; i < 4; ++i) g.AddSmall(30);
       },
       "(2,0,32,22)(2,22,32,44)(2,44,32,66)(32,0,62,22)",
       64,
       {0, 0, 0, 1}},
      {"a group under 30 pixels is widened and its items centred",
       [](TFakeRibbonGroup& g) { g.AddSmall(16); },
       "(7,0,23,22)",
       30,
       {0}},
      {"a group narrower than its caption takes the caption's width",
       [](TFakeRibbonGroup& g) {
         // The content needs 16 + 4 = 20 pixels. The remaining 30 are halved, which moves the item
         // from 2 to 17.
         g.MinWidth = 50;
         g.AddSmall(16);
       },
       "(17,0,33,22)",
       50,
       {0}},
      {"a plain item after a finished button group keeps the button-group spacing",
       [](TFakeRibbonGroup& g) {
         // The member stays on the row of the start item without setting Pos, and touches it at
         // 22. The plain item after the group is set off by 3 pixels, from 42 to 45, so the width
         // is 65 + 2 = 67.
         g.AddSmall(20).Group = bgpStart;
         g.AddSmall(20).Group = bgpMember;
         g.AddSmall(20).Pos = ipContinuesRow;
       },
       "(2,0,22,22)(22,0,42,22)(45,0,65,22)",
       67,
       {0, 0, 0}},
      {"a button group after a plain item on its row keeps the spacing too",
       [](TFakeRibbonGroup& g) {
         g.AddSmall(20);
         TFakeRibbonItem& start = g.AddSmall(20);
         // The 3-pixel gap now stands before the group: the plain item ends at 22 and the start
         // item begins at 25. Inside the group there is no gap.
         start.Group = bgpStart;
         start.Pos = ipContinuesRow;
         g.AddSmall(20).Group = bgpMember;
       },
       "(2,0,22,22)(25,0,45,22)(45,0,65,22)",
       67,
       {0, 0, 0}},
      {"a distributed column of one item stands vertically centred",
       [](TFakeRibbonGroup& g) { g.AddSmall(40).DistributedValue = true; },
       "(2,22,42,44)",
       44,
       {0}},
      {"a distributed column of two rows spreads them with equal gaps",
       [](TFakeRibbonGroup& g) {
         // Two rows leave 66 - 44 = 22 pixels for three gaps. As 22 does not divide by three, the
         // gaps come out as 8, 7 and 7, giving tops of 8 and 37.
         g.AddSmall(40).DistributedValue = true;
         g.AddSmall(40);
       },
       "(2,8,42,30)(2,37,42,59)",
       44,
       {0, 0}},
      {"the link the user changed last decides the column's distribution",
       [](TFakeRibbonGroup& g) {
         g.AddSmall(40).DistributedValue = true;
         TFakeRibbonItem& changed = g.AddSmall(40);
         // The two items disagree: the first asks for distribution, this one does not. Primary
         // makes this one win, so the rows stay packed at 0 and 22.
         changed.Primary = true;
       },
       "(2,0,42,22)(2,22,42,44)",
       44,
       {0, 0}},
      {"a lone item in its row follows its alignment in the column",
       [](TFakeRibbonGroup& g) {
         g.AddSmall(60);
         // The 60-pixel item sets the column to 2 to 62. Centring leaves (60 - 20) / 2 = 20 pixels
         // on the left, so this item starts at 22; the right-aligned one below starts at 62 - 20 =
         // 42.
         g.AddSmall(20).Align = iaCenter;
         g.AddSmall(20).Align = iaRight;
         g.AddSmall(20).Align = iaClient;
         // Alone in its column, the iaClient item sets the column's width itself, so it keeps its
         // own 20 pixels, from 62 to 82.
         g.Item(3).Pos = ipBeginsNewColumn;
       },
       "(2,0,62,22)(22,22,42,44)(42,44,62,66)(62,0,82,22)",
       84,
       {0, 0, 0, 1}},
      {"an item that begins a group gets an 8-pixel separator in front of its column",
       [](TFakeRibbonGroup& g) {
         g.AddSmall(30);
         // Begin forces a new column even though the first one still has two free rows. The 8
         // pixels from 32 to 40 belong to the separator.
         g.AddSmall(30).Begin = true;
       },
       "(2,0,32,22)(40,0,70,22)",
       72,
       {0, 1}},
      {"a gallery is as wide as its columns and takes the whole height",
       [](TFakeRibbonGroup& g) {
         g.AddSmall(30);
         // The 100 pixels are five columns of 20, the starting state CalcInit gives a gallery with
         // the default settings.
         g.Add().Multi = std::make_unique<TFakeRibbonMultiColumn>();
       },
       "(2,0,32,22)(32,0,132,66)",
       134,
       {0, 1}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeRibbonGroup g;
    c.Build(g);
    // A fresh calculator for each case keeps column data of the previous one out of the result.
    TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
    Lay(g, calc);
    EXPECT_EQ(Layout(g), c.Bounds);
    EXPECT_EQ(g.Size.cx, c.Width);
    // The height is that of all three rows, even when a case fills only one.
    EXPECT_EQ(g.Size.cy, Height);
    EXPECT_EQ(calc.ItemControlColumns(), c.Columns);
    // Exactly 1 after one layout: an item that was passed over, or finished twice, fails here.
    for (auto& item : g.Items) EXPECT_EQ(item->Finished, 1);
  }
}

TEST(RibbonGroupLayoutCalculator, StoresRowsRowCountsAndDistribution) {
  TFakeRibbonGroup g;
  g.AddLarge(40);
  for (Integer i = 0; i < 4; ++i) g.AddSmall(30).DistributedValue = true;
  // Item 1 now disagrees with items 2 and 3 of its column, so the result depends on which link is
  // taken as the deciding one.
  g.Item(1).DistributedValue = false;
  g.Item(3).Primary = true;  // the user's last change: distributed
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  std::vector<Integer> rows, rowCounts;
  for (auto& item : g.Items) {
    rows.push_back(item->RowValue);
    rowCounts.push_back(item->RowCount);
    // The large item is left out because it was never given a distribution setting. For the others
    // the column's decision is written back to each item, and the Primary mark is cleared so that
    // it cannot decide a later layout.
    if (item.get() != &g.Item(0)) {
      EXPECT_TRUE(item->DistributedValue);
      EXPECT_FALSE(item->Primary);
    }
  }
  // The large item counts as row 0 of a one-row column. Items 1 to 3 fill the second column, and
  // the last one starts a third at 2 + 40 + 30 = 72, again in row 0.
  EXPECT_EQ(rows, (std::vector<Integer>{0, 0, 1, 2, 0}));
  EXPECT_EQ(rowCounts, (std::vector<Integer>{1, 3, 3, 3, 1}));
  // The second column's lone item is centred.
  EXPECT_EQ(Describe(g.Item(4).Bounds), "(72,22,102,44)");
}

TEST(RibbonGroupLayoutCalculator, SeparatorRunsFromFiveToSixAboveTheBottom) {
  TFakeRibbonGroup g;
  g.AddSmall(30);
  g.AddLarge(40).Begin = true;
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  ASSERT_EQ(g.Separators.size(), 1u);
  // The separator fills the 8 pixels between the first column's end at 32 and the second column's
  // start at 40.
  EXPECT_EQ(Describe(g.Separators[0].Bounds), "(32,5,40," + std::to_string(Height - 6) + ")");
  EXPECT_EQ(g.Separators[0].Kind, skVertical);
  // One entry per item: the index of the separator in front of it, or -1 for none.
  EXPECT_EQ(calc.ItemControlSeparators(), (std::vector<Integer>{-1, 0}));
  // A second layout starts the separators afresh, and the centring of a narrow group moves them.
  g.Items.erase(g.Items.begin());
  // The remaining item still begins a group, so it gets a separator although no column stands
  // before it.
  g.Item(0).Widths[ivlLargeIconWithText] = 10;
  Lay(g, calc);
  ASSERT_EQ(g.Separators.size(), 1u);
  // 8 + 10 + 4 = 22 < 30: everything moves right by 4.
  EXPECT_EQ(Describe(g.Separators[0].Bounds), "(6,5,14,60)");
  EXPECT_EQ(Describe(g.Item(0).Bounds), "(14,0,24,66)");
}

TEST(RibbonGroupLayoutCalculator, ResolvesButtonGroups) {
  // What an item asks for. Real positions depend on the neighbours as well, since a start needs a
  // following member and a member needs a group directly before it.
  struct Declared {
    TzqBarButtonGroupPosition Group;
    bool Begin;
    bool AlwaysLarge;
  };
  struct Case {
    const char* Name;
    std::vector<Declared> Items;
    // Holds one expected position for each entry of Items, in the same order.
    std::vector<TzqBarButtonGroupRealPosition> Real;
  };
  const Case cases[] = {
      {"start and two members",
       {{bgpStart, false, false}, {bgpMember, false, false}, {bgpMember, false, false}},
       {bgrpStart, bgrpMember, bgrpFinish}},
      {"start followed by a member that begins a group",
       {{bgpStart, false, false}, {bgpMember, true, false}},
       {bgrpSingle, bgrpNone}},
      {"member after a plain item", {{bgpNone, false, false}, {bgpMember, false, false}}, {bgrpNone, bgrpNone}},
      {"member first in the group", {{bgpMember, false, false}, {bgpMember, false, false}}, {bgrpNone, bgrpNone}},
      {"member after a single",
       {{bgpStart, false, false}, {bgpNone, false, false}, {bgpMember, false, false}},
       {bgrpSingle, bgrpNone, bgrpNone}},
      {"an always-large item joins no group",
       {{bgpStart, false, true}, {bgpMember, false, false}},
       {bgrpNone, bgrpNone}},
      {"a member that is always large ends the group before it",
       {{bgpStart, false, false}, {bgpMember, false, false}, {bgpMember, false, true}},
       {bgrpStart, bgrpFinish, bgrpNone}},
      {"two groups back to back",
       {{bgpStart, false, false}, {bgpMember, false, false}, {bgpStart, false, false}, {bgpMember, false, false}},
       {bgrpStart, bgrpFinish, bgrpStart, bgrpFinish}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeRibbonGroup g;
    for (const Declared& d : c.Items) {
      TFakeRibbonItem& item = d.AlwaysLarge ? g.AddLarge() : g.AddSmall(20);
      item.Group = d.Group;
      item.Begin = d.Begin;
      // Keeps the items on one row, so that a broken group comes from the declared fields and not
      // from a row break.
      item.Pos = ipContinuesRow;
    }
    TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
    // Button groups are resolved by CalcInit alone; no layout is needed to read Real.
    calc.CalcInit(&g);
    std::vector<TzqBarButtonGroupRealPosition> real;
    for (auto& item : g.Items) real.push_back(item->Real);
    EXPECT_EQ(real, c.Real);
  }
}

TEST(RibbonGroupLayoutCalculator, CalcInitStartsFromTheWidestAllowedLevels) {
  TFakeRibbonGroup g;
  TFakeRibbonItem& grouped = g.AddSmall(20);
  grouped.Allowed = {ivlSmallIconWithText, ivlSmallIcon};
  grouped.Group = bgpStart;
  // In a button group this level takes precedence: the item starts as ivlSmallIcon although the
  // wider ivlSmallIconWithText is allowed too.
  grouped.LevelForButtonGroup = ivlSmallIcon;
  g.AddSmall(20).Group = bgpMember;
  TFakeRibbonItem& plain = g.AddReducibleLarge();
  // Leftovers of an earlier layout and reduction: a narrow level, old bounds and, below, a
  // collapsed gallery with two columns. CalcInit must undo them all, or a group could not grow
  // back after being reduced.
  plain.Level = ivlControlOnly;
  plain.Bounds = TRect{1, 2, 3, 4};
  TFakeRibbonItem& gallery = g.Add();
  gallery.Multi = std::make_unique<TFakeRibbonMultiColumn>();
  gallery.Multi->CollapsedValue = true;
  gallery.Multi->Columns = 2;
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  calc.CalcInit(&g);
  EXPECT_EQ(grouped.Level, ivlSmallIcon);
  EXPECT_EQ(plain.Level, ivlLargeIconWithText);
  EXPECT_EQ(Describe(plain.Bounds), "(0,0,0,0)");
  EXPECT_FALSE(gallery.Multi->CollapsedValue);
  EXPECT_EQ(gallery.Multi->Columns, 5);
}

TEST(RibbonGroupLayoutCalculator, EmptyGroupTakesTheMinimalWidthAndNeverReduces) {
  TFakeRibbonGroup g;
  // 12 is below the general minimum of 30, so the larger of the two sets the width.
  g.MinWidth = 12;
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  EXPECT_EQ(g.Size.cx, 30);
  EXPECT_EQ(g.Size.cy, Height);
  calc.ReduceInit(&g);
  // With no items there is no column or sequence to work on, so each level must report failure
  // instead of indexing into empty lists.
  for (Integer level = 1; level <= 3; ++level) EXPECT_FALSE(calc.Reduce(&g, level));
  EXPECT_FALSE(calc.DecreaseMultiColumnItemControlsColumnCount(&g));
  EXPECT_FALSE(calc.CollapseMultiColumnItemControls(&g));
}

TEST(RibbonGroupLayoutCalculator, GalleriesLoseColumnsThenCollapse) {
  TFakeRibbonGroup g;
  g.AddSmall(30);
  TFakeRibbonItem& first = g.Add();
  first.Multi = std::make_unique<TFakeRibbonMultiColumn>();
  first.Multi->MaxColumns = 3;
  first.Multi->ColumnWidth = 30;
  first.Allowed = {ivlLargeIconWithText};
  TFakeRibbonItem& last = g.Add();
  last.Multi = std::make_unique<TFakeRibbonMultiColumn>();
  last.Multi->MaxColumns = 3;
  // Makes the rightmost gallery ineligible, so the collapse step has to look further left.
  last.Multi->CanCollapseValue = false;
  last.Allowed = {ivlLargeIconWithText};
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  // The small item, three columns of 30, three columns of 20 and the two margins: 184.
  EXPECT_EQ(g.Size.cx, 30 + 90 + 60 + 4);
  // The last gallery loses its columns first, down to its minimum; then the one before it.
  std::vector<Integer> widths;
  while (calc.DecreaseMultiColumnItemControlsColumnCount(&g)) widths.push_back(g.Size.cx);
  // The last gallery gives up one column of 20 (184 to 164), then the first one gives up 30 (164
  // to 134). Both then stand at two columns and the loop ends.
  EXPECT_EQ(widths, (std::vector<Integer>{164, 134}));
  EXPECT_EQ(first.Multi->Columns, 2);
  EXPECT_EQ(last.Multi->Columns, 2);
  // Only the gallery that may collapse does, into a large button of its own.
  EXPECT_TRUE(calc.CollapseMultiColumnItemControls(&g));
  EXPECT_TRUE(first.Multi->CollapsedValue);
  EXPECT_FALSE(calc.CollapseMultiColumnItemControls(&g));
  EXPECT_FALSE(last.Multi->CollapsedValue);
  EXPECT_EQ(Describe(first.Bounds), "(32,0,72,66)");
  // The collapsed gallery is a 40-pixel button; the other 40 are the two remaining columns of the
  // last gallery. Total: 114.
  EXPECT_EQ(g.Size.cx, 30 + 40 + 40 + 4);
}

// Level 1: large items become one-row items, a sequence from its right end.
TEST(RibbonGroupLayoutCalculator, ReducesLargeItemsSequenceBySequence) {
  struct Case {
    const char* Name;
    // Runs on an empty group. The digits in Steps are view level values: 0 is large, 1 is a small
    // icon with text.
    std::function<void(TFakeRibbonGroup&)> Build;
    // The view levels after each successful step, as one digit per item.
    std::vector<std::string> Steps;
  };
  const Case cases[] = {
      {"[large, large]: the last one, then the first as it now fits beside it",
       [](TFakeRibbonGroup& g) {
         g.AddReducibleLarge();
         g.AddReducibleLarge();
       },
       {"11"}},
      {"a lone large item after two small ones fills their column",
       [](TFakeRibbonGroup& g) {
         g.AddSmall();
         g.AddSmall();
         // Two small items leave the third row free, so the large one can drop into it and its own
         // column disappears. With three small items, as in the next case, nothing would be
         // gained.
         g.AddReducibleLarge();
       },
       {"111"}},
      {"a lone large item after three small ones would take a column of its own",
       [](TFakeRibbonGroup& g) {
         g.AddSmall();
         g.AddSmall();
         g.AddSmall();
         g.AddReducibleLarge();
       },
       {}},
      {"an always-large item splits the sequences; the right one goes first",
       [](TFakeRibbonGroup& g) {
         g.AddReducibleLarge();
         g.AddReducibleLarge();
         // This item stays at 0 throughout. It parts a sequence of two from one of three, and each
         // is converted as a whole in one step.
         g.AddLarge();
         g.AddReducibleLarge();
         g.AddReducibleLarge();
         g.AddReducibleLarge();
       },
       {"000111", "110111"}},
      {"a group boundary splits the sequences too",
       [](TFakeRibbonGroup& g) {
         g.AddReducibleLarge();
         g.AddReducibleLarge();
         g.AddReducibleLarge().Begin = true;
         g.AddReducibleLarge();
       },
       {"0011", "1111"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeRibbonGroup g;
    c.Build(g);
    TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
    Lay(g, calc);
    calc.ReduceInit(&g);
    std::vector<std::string> steps;
    // The guard turns a Reduce that never reports the end into a failed comparison instead of an
    // endless loop.
    for (Integer guard = 0; guard < 20 && calc.Reduce(&g, ivlSmallIconWithText); ++guard) {
      std::string levels;
      for (auto& item : g.Items) levels += char('0' + item->Level);
      steps.push_back(levels);
    }
    EXPECT_EQ(steps, c.Steps);
    // Once exhausted, the stage must keep reporting failure when asked again.
    EXPECT_FALSE(calc.Reduce(&g, ivlSmallIconWithText));
  }
}

TEST(RibbonGroupLayoutCalculator, LargeItemsTurnedIntoOneRowItemsStackInOneColumn) {
  TFakeRibbonGroup g;
  // The arguments are the widths as a large item and as a small one with text. Converting only the
  // second item would widen the group to 40 + 50 + 4 = 94, so the gain comes from stacking both:
  // 70 + 4 = 74 instead of 84.
  g.AddReducibleLarge(40, 70);
  g.AddReducibleLarge(40, 50);
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  EXPECT_EQ(g.Size.cx, 84);
  calc.ReduceInit(&g);
  ASSERT_TRUE(calc.Reduce(&g, ivlSmallIconWithText));
  EXPECT_EQ(Layout(g), "(2,0,72,22)(2,22,52,44)");
  EXPECT_EQ(g.Size.cx, 74);
}

// Levels 2 and 3: the widest one-row items of a column lose their text, then their icon.
TEST(RibbonGroupLayoutCalculator, ReducesOnlyTheWidestRowItemsOfAColumn) {
  TFakeRibbonGroup g;
  // Returns a reference to the item held by the group, with a width for each of the three one-row
  // levels.
  auto small = [&g](Integer AText, Integer AIcon, Integer AControl) -> TFakeRibbonItem& {
    TFakeRibbonItem& item = g.AddSmall(AText);
    item.Allowed = {ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly};
    item.Widths[ivlSmallIcon] = AIcon;
    item.Widths[ivlControlOnly] = AControl;
    return item;
  };
  small(60, 22, 16);
  small(50, 22, 16);
  g.AddSmall(45);  // text only: the column cannot get narrower than it
  // A column whose items are as wide with or without their text.
  for (Integer i = 0; i < 3; ++i) small(30, 30, 30);
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  EXPECT_EQ(g.Size.cx, 60 + 30 + 4);
  calc.ReduceInit(&g);
  // The cursor starts at the last item, index 5, and moves towards the left.
  EXPECT_EQ(calc.ItemControlIndexForOneRowHeightReducing(), 5);
  // The right column is tried first and passed over, as its items stay 30 wide without text. In
  // the left column the 60-pixel item shrinks to 22, then the 50-pixel one is the widest and
  // shrinks too; the text-only item stops it at 45.
  ASSERT_TRUE(calc.Reduce(&g, ivlSmallIcon));
  std::string levels;
  for (auto& item : g.Items) levels += char('0' + item->Level);
  EXPECT_EQ(levels, "221111");
  EXPECT_EQ(g.Size.cx, 45 + 30 + 4);
  EXPECT_EQ(calc.ItemControlIndexForOneRowHeightReducing(), -1);
  // Nothing is left at this level: the next level starts again at the right end.
  EXPECT_FALSE(calc.Reduce(&g, ivlSmallIcon));
  // The failing call is what rewinds the cursor. A caller must therefore run a level until it
  // returns false before it moves on to the next.
  EXPECT_EQ(calc.ItemControlIndexForOneRowHeightReducing(), 5);
  // Dropping the icons narrows nothing the text-only item does not keep wide.
  EXPECT_FALSE(calc.Reduce(&g, ivlControlOnly));
}

TEST(RibbonGroupLayoutCalculator, RowBoxesKeepTheirWidthWhenReducing) {
  TFakeRibbonGroup g;
  // The explicit reference return type matters: the caller below sets Pos on the item in the group
  // through it.
  auto small = [&g](Integer AText, Integer AIcon) -> TFakeRibbonItem& {
    TFakeRibbonItem& item = g.AddSmall(AText);
    item.Allowed = {ivlSmallIconWithText, ivlSmallIcon};
    item.Widths[ivlSmallIcon] = AIcon;
    return item;
  };
  small(40, 22);
  small(40, 22).Pos = ipContinuesRow;  // a row box of 80 pixels
  small(90, 22);
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  calc.ReduceInit(&g);
  // The column is 90 wide because of the lone item. Reducing that to 22 leaves the 80-pixel box as
  // the widest row, and boxes are not reduced, so the step ends there with 80 + 4 = 84.
  ASSERT_TRUE(calc.Reduce(&g, ivlSmallIcon));
  std::string levels;
  for (auto& item : g.Items) levels += char('0' + item->Level);
  // Only the lone item shrinks: the box keeps the column 80 wide.
  EXPECT_EQ(levels, "112");
  EXPECT_EQ(g.Size.cx, 84);
}

TEST(RibbonGroupLayoutCalculator, ReducingBeforeAnyLayoutLaysTheGroupOutFirst) {
  TFakeRibbonGroup g;
  for (Integer i = 0; i < 3; ++i) {
    TFakeRibbonItem& item = g.AddSmall(60);
    item.Allowed = {ivlSmallIconWithText, ivlSmallIcon};
    item.Widths[ivlSmallIcon] = 22;
  }
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  calc.CalcInit(&g);
  // CalcInit has not worked out any columns, so the first call returns false and only the second
  // one reduces. False here does not mean that nothing is left to reduce.
  EXPECT_FALSE(calc.Reduce(&g, ivlSmallIcon));
  EXPECT_TRUE(calc.Reduce(&g, ivlSmallIcon));
  // All three items drop to 22 in one step; 22 + 4 = 26 is under the minimum, so the group is 30
  // wide.
  EXPECT_EQ(g.Size.cx, 30);
}

TEST(RibbonGroupLayoutCalculator, AskingForALevelOutsideTheAllowedOnesFails) {
  TFakeRibbonItem item;
  try {
    item.WidthForViewLevel(ivlSmallIcon);
    // FAIL leaves the test at once, so a call that does not throw is reported here.
    FAIL() << "no error";
  } catch (const EzqException& e) {
    EXPECT_EQ(e.Message(), u"Testing! The level is not allowed");
  }
}

// Every reduction stage ends: the cursors only move left, and each step that
// reports a change really changed a view level.
TEST(RibbonGroupLayoutCalculator, ReductionCursorsOnlyMoveLeft) {
  TFakeRibbonGroup g;
  for (Integer i = 0; i < 14; ++i) {
    // Every third item is a reducible large one, and the widths differ with the index so that
    // columns have a clear widest item.
    TFakeRibbonItem& item = i % 3 == 0 ? g.AddReducibleLarge(40 + i, 50 + 3 * i) : g.AddSmall(30 + 7 * i);
    // Adds the one-row levels to what the item already allows, so the large ones keep their large
    // level and can pass through all stages.
    item.Allowed = item.Allowed + TzqBarItemViewLevels{ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly};
    item.Widths[ivlSmallIcon] = 22 + i % 4;
    item.Widths[ivlControlOnly] = 16;
    if (i % 5 == 4) item.Pos = ipContinuesRow;
    if (i % 7 == 6) item.Group = bgpStart;
    // Item 7 joins the group started by item 6. Item 0 is excluded, having nothing before it to
    // join, and item 13 is left as a start without a member.
    if (i % 7 == 0 && i > 0) item.Group = bgpMember;
    if (i == 9) item.Begin = true;
  }
  TzqRibbonGroupLayoutCalculator calc(RowHeight, 3);
  Lay(g, calc);
  calc.ReduceInit(&g);
  auto levels = [&g] {
    std::string s;
    for (auto& item : g.Items) s += char('0' + item->Level);
    return s;
  };
  Integer lastSequence = calc.LastSequenceForWholeGroupHeightReducing();
  Integer steps = 0;
  while (calc.Reduce(&g, ivlSmallIconWithText)) {
    ASSERT_LT(++steps, 50);
    // Less or equal, because one sequence may take more than one step. The one-row stages below
    // demand a strict move to the left at each step.
    EXPECT_LE(calc.LastSequenceForWholeGroupHeightReducing(), lastSequence);
    lastSequence = calc.LastSequenceForWholeGroupHeightReducing();
  }
  EXPECT_EQ(calc.LastSequenceForWholeGroupHeightReducing(), -1);
  for (Integer level : {ivlSmallIcon, ivlControlOnly}) {
    Integer cursor = calc.ItemControlIndexForOneRowHeightReducing();
    std::string before = levels();
    while (calc.Reduce(&g, level)) {
      // The count runs on from the first stage, so 100 limits the steps of the whole test.
      ASSERT_LT(++steps, 100);
      EXPECT_LT(calc.ItemControlIndexForOneRowHeightReducing(), cursor);
      cursor = calc.ItemControlIndexForOneRowHeightReducing();
      EXPECT_NE(levels(), before);
      before = levels();
    }
    // The failed call has set the cursor back to the last item, ready for the next level.
    EXPECT_EQ(calc.ItemControlIndexForOneRowHeightReducing(), g.ItemControlCount() - 1);
  }
  // Guards against an empty pass: if no stage reduced anything, the checks inside the loops would
  // never have run.
  EXPECT_GT(steps, 2);
}

}  // namespace zqRibbonGroupLayoutCalculatorTest
