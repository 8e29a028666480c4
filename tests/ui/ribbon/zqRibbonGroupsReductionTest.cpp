// The reduction of a tab's groups to the width of its dock control, over
// group view infos that lay out fake items with the real calculator.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../platform/GdiTestUtil.h"
#include "RibbonGroupLayoutTestUtil.h"
#include "platform/WinText.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

namespace zqRibbonGroupsReductionTest {

constexpr Integer RowHeight = 22;
// Frame and caption around a group's items, and a collapsed group's button.
constexpr TSize NonContent{6, 24};
constexpr Integer CollapsedWidth = 50;

// A group view info as the group bar control's behaves: expanded at every
// calculation, with a calculator for one pass.
class TFakeGroupViewInfo : public IzqRibbonReducibleGroupViewInfo {
 public:
  explicit TFakeGroupViewInfo(const char* AName) : Name(AName) {}
  void CalculateInit() override {
    FCollapsed = false;
    FCalculator = std::make_unique<TzqRibbonGroupLayoutCalculator>(RowHeight, 3);
    FCalculator->CalcInit(&Items);
    ++Inits;
  }
  void Calculate() override {
    if (FCollapsed)
      Items.Size = TSize{CollapsedWidth, 3 * RowHeight};
    else
      FCalculator->CalcLayout(&Items);
  }
  void CalculateFinalize() override {
    FCalculator.reset();
    ++Finalizes;
  }
  bool Collapsed() const override { return FCollapsed; }
  void SetCollapsed(bool AValue) override { FCollapsed = AValue; }
  TSize Size() const override {
    return FCollapsed ? TSize{CollapsedWidth, 3 * RowHeight + NonContent.cy}
                      : TSize{Items.Size.cx + NonContent.cx, Items.Size.cy + NonContent.cy};
  }
  void ReduceInit() override { FCalculator->ReduceInit(&Items); }
  bool DecreaseMultiColumnItemControlsColumnCount() override {
    return FCalculator->DecreaseMultiColumnItemControlsColumnCount(&Items);
  }
  bool CollapseMultiColumnItemControls() override { return FCalculator->CollapseMultiColumnItemControls(&Items); }
  bool Reduce(Integer AUpToViewLevel) override {
    if (ThrowOnReduce) throw std::runtime_error("reduce failed");
    return FCalculator->Reduce(&Items, AUpToViewLevel);
  }

  // Item levels as digits, a gallery as g<columns> or c when collapsed; a collapsed group as [C].
  std::string State() const {
    if (FCollapsed) return "[C]";
    std::string s;
    for (const auto& item : Items.Items) {
      if (item->Multi)
        s += item->Multi->CollapsedValue ? "c" : "g" + std::to_string(item->Multi->Columns);
      else
        s += char('0' + item->Level);
    }
    return s;
  }

  std::string Name;
  TFakeRibbonGroup Items;
  bool ThrowOnReduce = false;
  Integer Inits = 0, Finalizes = 0;

 private:
  bool FCollapsed = false;
  std::unique_ptr<TzqRibbonGroupLayoutCalculator> FCalculator;
};

class TTestDockViewInfo : public TzqRibbonGroupsDockControlViewInfo {
 public:
  TTestDockViewInfo() : TzqRibbonGroupsDockControlViewInfo(nullptr) {}
  void Add(TFakeGroupViewInfo* AGroup, bool ACanCollapse = true) {
    auto tabGroup = std::make_unique<TzqRibbonTabGroup>(nullptr);
    tabGroup->SetCanCollapse(ACanCollapse);
    Groups.push_back({tabGroup.get(), AGroup, nullptr});
    TabGroups.push_back(std::move(tabGroup));
    Views.push_back(AGroup);
  }
  std::string State() const {
    std::string s;
    for (const TFakeGroupViewInfo* g : Views) s += (s.empty() ? "" : " ") + g->State();
    return s;
  }
  Integer TotalWidth() const {
    Integer w = 0;
    for (const TFakeGroupViewInfo* g : Views) w += g->Size().cx;
    return w + Spacing * (Integer(Views.size()) - 1);
  }

  std::vector<TGroup> Groups;
  std::vector<std::unique_ptr<TzqRibbonTabGroup>> TabGroups;
  std::vector<TFakeGroupViewInfo*> Views;
  Integer Spacing = 2;
  std::vector<std::string> Events;
  std::vector<Integer> ScrollChecks;

 protected:
  void CollectGroups(std::vector<TGroup>& AGroups) override { AGroups = Groups; }
  Integer GroupSpacing() override { return Spacing; }
  void CheckScrollPosition(Integer AWidth) override { ScrollChecks.push_back(AWidth); }
  void GroupCollapsedChanged(const TGroup& AGroup, bool ACollapsed) override {
    for (const TFakeGroupViewInfo* g : Views)
      if (g == AGroup.ViewInfo) Events.push_back((ACollapsed ? "collapsed " : "expanded ") + g->Name);
  }
};

// A sample tab: a large button beside small ones, three large buttons that
// may become one-row buttons, a gallery with a button, and two always-large
// buttons in a group that may not collapse.
struct TSampleTab {
  TFakeGroupViewInfo Convert{"Convert"}, Clipboard{"Clipboard"}, Styles{"Styles"}, Tools{"Tools"};
  TTestDockViewInfo Dock;

  static TFakeRibbonItem& Small(TFakeRibbonGroup& G, Integer AText, Integer AIcon) {
    TFakeRibbonItem& item = G.AddSmall(AText);
    item.Allowed = {ivlSmallIconWithText, ivlSmallIcon};
    item.Widths[ivlSmallIcon] = AIcon;
    return item;
  }
  TSampleTab() {
    Convert.Items.AddReducibleLarge(42, 66).Widths[ivlSmallIcon] = 22;
    Small(Convert.Items, 70, 22);
    Small(Convert.Items, 64, 22);
    Small(Convert.Items, 58, 22);
    for (Integer i = 0; i < 3; ++i) Clipboard.Items.AddReducibleLarge(40, 56 + 4 * i).Widths[ivlSmallIcon] = 22;
    TFakeRibbonItem& gallery = Styles.Items.AddLarge(44);
    gallery.Multi = std::make_unique<TFakeRibbonMultiColumn>();
    gallery.Multi->MaxColumns = 4;
    gallery.Multi->MinColumns = 2;
    gallery.Multi->ColumnWidth = 30;
    Small(Styles.Items, 60, 22);
    Tools.Items.AddLarge(40);
    Tools.Items.AddLarge(46);
    Dock.Add(&Convert);
    Dock.Add(&Clipboard);
    Dock.Add(&Styles);
    Dock.Add(&Tools, false);
  }
};

// Draws the groups as laid out, one strip per width: a frame with the caption
// below, items filled by their level (large blue, text green, icon orange,
// gallery purple), separators as dark lines, the room's right end in red.
void DrawReductionStrip(TTestCanvas& ACanvas, Integer ATop, const TTestDockViewInfo& ADock, Integer AWidth) {
  auto fill = [&](const TRect& R, COLORREF AColor) {
    RECT r = R;
    HBRUSH b = CreateSolidBrush(AColor);
    FillRect(ACanvas.DC, &r, b);
    DeleteObject(b);
  };
  auto frame = [&](const TRect& R, COLORREF AColor) {
    RECT r = R;
    HBRUSH b = CreateSolidBrush(AColor);
    FrameRect(ACanvas.DC, &r, b);
    DeleteObject(b);
  };
  auto text = [&](Integer AX, Integer AY, const std::string& AText) {
    std::u16string t(AText.begin(), AText.end());
    SetBkMode(ACanvas.DC, TRANSPARENT);
    TextOut(ACanvas.DC, AX, AY, t.c_str(), Integer(t.size()));
  };
  const Integer left = 4, top = ATop + 4;
  Integer x = left;
  for (const TFakeGroupViewInfo* g : ADock.Views) {
    const TSize size = g->Size();
    const TRect window{x, top, x + size.cx, top + size.cy};
    fill(window, RGB(236, 240, 248));
    frame(window, RGB(120, 130, 150));
    if (g->Collapsed()) {
      fill(TRect{x + 4, top + 4, window.Right - 4, window.Bottom - 4}, RGB(200, 210, 230));
      text(x + 6, top + 30, g->Name.substr(0, 5));
    } else {
      const Integer cx = x + NonContent.cx / 2, cy = top + 3;
      for (const auto& item : g->Items.Items) {
        COLORREF colour = item->Multi && !item->Multi->CollapsedValue ? RGB(170, 120, 220)
                          : item->Level == ivlLargeIconWithText       ? RGB(110, 150, 230)
                          : item->Level == ivlSmallIconWithText       ? RGB(120, 200, 120)
                                                                      : RGB(240, 170, 80);
        const TRect b = item->Bounds;
        const TRect r{cx + b.Left, cy + b.Top, cx + b.Right, cy + b.Bottom};
        fill(r, colour);
        frame(r, RGB(40, 40, 40));
      }
      for (const TzqBarItemSeparatorInfo& sep : g->Items.Separators) {
        const Integer sx = cx + (sep.Bounds.Left + sep.Bounds.Right) / 2;
        fill(TRect{sx, cy + sep.Bounds.Top, sx + 1, cy + sep.Bounds.Bottom}, RGB(60, 60, 60));
      }
      text(x + 4, window.Bottom - 20, g->Name);
    }
    x = window.Right + ADock.Spacing;
  }
  fill(TRect{left + AWidth, ATop, left + AWidth + 1, ATop + 100}, RGB(230, 0, 0));
  text(ACanvas.W - 40, ATop + 4, std::to_string(AWidth));
}

TEST(RibbonGroupsReduction, NarrowingReducesStageByStageFromTheLastGroup) {
  struct Row {
    Integer Width;
    const char* State;
    bool Fits;
  };
  // Widths at the widest: Convert 42 + 70 + 4 + 6 = 122, Clipboard 3 x 40 + 10 = 130,
  // Styles 120 + 60 + 10 = 190, Tools 86 + 10 = 96; 538 + 3 x 2 = 544 in all.
  const Row rows[] = {
      {600, "0111 000 g41 00", true},
      {544, "0111 000 g41 00", true},
      // Galleries first: one column less is enough, then two.
      {543, "0111 000 g31 00", true},
      {514, "0111 000 g31 00", true},
      {513, "0111 000 g21 00", true},
      // The gallery collapses into a large button.
      {483, "0111 000 c1 00", true},
      // Large items that save a column as one-row items become such, from the last group.
      // Convert's large button stays: beside three small ones it would need a column anyway.
      {437, "0111 111 c1 00", true},
      // Then one-row items lose their text, the widest of a column, from the last group.
      {400, "0111 111 c2 00", true},
      // Clipboard's icons alone would be narrower than the 30 pixels a group keeps.
      {370, "0111 222 c2 00", true},
      {330, "0222 222 c2 00", true},
      {288, "0222 222 c2 00", true},
      // At last whole groups collapse, from the last one that may; Tools may not.
      {287, "0222 222 [C] 00", true},
      {262, "0222 222 [C] 00", true},
      // Collapsing takes the groups in turn even where the button is wider than the group was.
      {261, "[C] [C] [C] 00", true},
      // Nothing more to take: the row stays too wide and scrolls.
      {200, "[C] [C] [C] 00", false},
      {50, "[C] [C] [C] 00", false},
  };
  TSampleTab tab;
  constexpr Integer StripHeight = 100;
  TTestCanvas strips(650, StripHeight * Integer(std::size(rows)));
  Integer top = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("width " + std::to_string(row.Width));
    tab.Dock.Calculate(TRect{0, 0, row.Width, 90});
    DrawReductionStrip(strips, top, tab.Dock, row.Width);
    top += StripHeight;
    EXPECT_EQ(tab.Dock.State(), row.State);
    EXPECT_EQ(tab.Dock.TotalWidth() <= row.Width, row.Fits) << tab.Dock.TotalWidth();
    EXPECT_EQ(tab.Dock.ScrollChecks.back(), row.Width);
  }
  strips.SavePng("RibbonGroupsNarrowing.png");
  // Widening again undoes it all.
  tab.Dock.Calculate(TRect{0, 0, 600, 90});
  EXPECT_EQ(tab.Dock.State(), "0111 000 g41 00");
  for (const TFakeGroupViewInfo* g : tab.Dock.Views) EXPECT_EQ(g->Inits, g->Finalizes);
}

TEST(RibbonGroupsReduction, GroupsFitWithTheSpacingBetweenThem) {
  TSampleTab tab;
  tab.Dock.Calculate(TRect{0, 0, 1000, 90});
  const Integer total = tab.Dock.TotalWidth();
  EXPECT_EQ(total, 544);
  EXPECT_TRUE(tab.Dock.GroupsFit(total));
  EXPECT_FALSE(tab.Dock.GroupsFit(total - 1));
  tab.Dock.Spacing = 0;
  EXPECT_TRUE(tab.Dock.GroupsFit(total - 6));
}

TEST(RibbonGroupsReduction, CollapsingAndExpandingNotifyOnceEach) {
  TSampleTab tab;
  tab.Dock.Calculate(TRect{0, 0, 270, 90});
  EXPECT_EQ(tab.Dock.Events, (std::vector<std::string>{"collapsed Styles"}));
  // A second calculation at the same width collapses the same group again: no news.
  tab.Dock.Calculate(TRect{0, 0, 270, 90});
  EXPECT_EQ(tab.Dock.Events.size(), 1u);
  tab.Dock.Calculate(TRect{0, 0, 1000, 90});
  EXPECT_EQ(tab.Dock.Events, (std::vector<std::string>{"collapsed Styles", "expanded Styles"}));
  EXPECT_EQ(tab.Dock.State(), "0111 000 g41 00");
}

TEST(RibbonGroupsReduction, AGroupThatMayNotCollapseNeverDoes) {
  TSampleTab tab;
  for (TzqRibbonTabGroup* g : {tab.Dock.TabGroups[0].get(), tab.Dock.TabGroups[2].get()}) g->SetCanCollapse(false);
  tab.Dock.Calculate(TRect{0, 0, 10, 90});
  EXPECT_EQ(tab.Dock.State(), "0222 [C] c2 00");
}

TEST(RibbonGroupsReduction, CalculatorsAreReleasedWhenAStepFails) {
  TSampleTab tab;
  tab.Clipboard.ThrowOnReduce = true;
  EXPECT_THROW(tab.Dock.Calculate(TRect{0, 0, 300, 90}), std::runtime_error);
  for (const TFakeGroupViewInfo* g : tab.Dock.Views) {
    EXPECT_EQ(g->Inits, 1);
    EXPECT_EQ(g->Finalizes, 1);
  }
}

TEST(RibbonGroupsReduction, ATabWithoutGroupsDoesNothing) {
  TTestDockViewInfo dock;
  dock.Calculate(TRect{0, 0, 100, 90});
  EXPECT_TRUE(dock.GroupsFit(0));
  EXPECT_EQ(dock.GroupCount(), 0);
  EXPECT_EQ(dock.GetGroupViewInfo(0), nullptr);
  EXPECT_EQ(dock.ScrollChecks, (std::vector<Integer>{100}));
}

}  // namespace zqRibbonGroupsReductionTest
