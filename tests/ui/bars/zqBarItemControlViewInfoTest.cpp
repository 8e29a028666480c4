// An item control's view info as the ribbon's group layout reads and writes
// it: the link's placement settings, the stored layout state, the user's
// distribution changes and the multi-column view of gallery-like items.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ItemControlTestUtil.h"

namespace zqBarItemControlViewInfoTest {

// A control that may join button groups.
class TGroupingControl : public TTestItemControl {
  QV_CLASS(TGroupingControl, TTestItemControl)
 public:
  bool CanBeInButtonGroup() override { return true; }
};

// A gallery-like view info: its width comes from its columns.
class TMultiColumnViewInfo : public TzqBarItemControlViewInfo, public IzqBarMultiColumnViewInfo {
 public:
  using TzqBarItemControlViewInfo::TzqBarItemControlViewInfo;
  bool CanCollapse() override { return true; }
  bool Collapsed() override { return FCollapsedValue; }
  Integer ColumnCount() override { return FColumns; }
  Integer MaxColumnCount() override { return 4; }
  Integer MinColumnCount() override { return 1; }
  Integer WidthForColumnCount(Integer AColumnCount) override { return 25 * AColumnCount; }
  void StoreCollapsed(bool AValue) override { FCollapsedValue = AValue; }
  void StoreColumnCount(Integer AValue) override { FColumns = AValue; }
  Integer Finished = 0;

 protected:
  void DoFinishCalculation() override { ++Finished; }

 private:
  bool FCollapsedValue = false;
  Integer FColumns = 3;
};

class TMultiColumnControl : public TTestItemControl {
  QV_CLASS(TMultiColumnControl, TTestItemControl)
 public:
  TzqBarItemControlViewInfoFactory GetViewInfoClass() override {
    return [](TzqBarItemControl* c) -> TzqBarItemControlViewInfo* { return new TMultiColumnViewInfo(c); };
  }
};

}  // namespace zqBarItemControlViewInfoTest

QV_CLASS_IMPL(zqBarItemControlViewInfoTest::TGroupingControl, TTestItemControl)
QV_CLASS_IMPL(zqBarItemControlViewInfoTest::TMultiColumnControl, TTestItemControl)

namespace zqBarItemControlViewInfoTest {

using ItemControlViewInfo = TItemControlTest;

TEST_F(ItemControlViewInfo, ReadsTheLinksPlacementSettings) {
  AddButton(u"Open");
  AddButton(u"Save");
  TzqBarItemLink* link = Links->Items(1);
  link->SetPosition(ipContinuesRow);
  link->SetButtonGroup(bgpStart);
  link->SetBeginGroup(true);
  ShowLinks();
  IzqBarItemControlViewInfo* first = ControlOf(0)->ViewInfo();
  IzqBarItemControlViewInfo* second = ControlOf(1)->ViewInfo();
  EXPECT_EQ(first->Position(), ipBeginsNewRow);
  EXPECT_EQ(second->Position(), ipContinuesRow);
  EXPECT_FALSE(first->BeginGroup());
  EXPECT_TRUE(second->BeginGroup());
  EXPECT_TRUE(second->Distributed());
  // The test control cannot join button groups; one that can reads the link's value.
  EXPECT_EQ(second->ButtonGroup(), bgpNone);
  std::unique_ptr<TzqBarItemControl> grouping(zqBar::CreateItemControl(TGroupingControl::StaticClass(), link));
  EXPECT_EQ(grouping->ViewInfo()->ButtonGroup(), bgpStart);
  grouping.reset();
}

TEST_F(ItemControlViewInfo, StoresTheLayoutState) {
  AddButton(u"Open");
  ShowLinks();
  TzqBarItemControlViewInfo* viewInfo = ControlOf(0)->ViewInfo();
  IzqBarItemControlViewInfo* layout = viewInfo;
  layout->StoreBounds(TRect{3, 22, 50, 44});
  layout->StoreRow(1);
  layout->StoreColumnRowCount(2);
  layout->StoreRealPositionInButtonGroup(bgrpFinish);
  layout->StoreViewLevel(ivlSmallIcon);
  EXPECT_EQ(layout->GetBounds(), (TRect{3, 22, 50, 44}));
  EXPECT_EQ(viewInfo->Bounds(), (TRect{3, 22, 50, 44}));
  EXPECT_EQ(layout->Row(), 1);
  EXPECT_EQ(layout->ColumnRowCount(), 2);
  EXPECT_EQ(layout->RealPositionInButtonGroup(), bgrpFinish);
  EXPECT_EQ(ControlOf(0)->ViewLevel(), ivlSmallIcon);
  EXPECT_EQ(layout->AllowedViewLevels(), (TzqBarItemViewLevels{ivlSmallIconWithText, ivlSmallIcon}));
  // Widths come from the per-level cache, and only for allowed levels.
  EXPECT_EQ(layout->WidthForViewLevel(ivlSmallIconWithText), viewInfo->GetWidthForViewLevel(ivlSmallIconWithText));
  try {
    layout->WidthForViewLevel(ivlLargeIconWithText);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string("Testing! The level is not allowed"), e.what());
  }
  TMultiColumnViewInfo other(nullptr);
  IzqBarMultiColumnViewInfo* multi = &other;
  EXPECT_FALSE(layout->AsMultiColumn(false, multi));
  EXPECT_EQ(multi, nullptr);
}

TEST_F(ItemControlViewInfo, TheUsersDistributionChangeLastsUntilTheLayoutStoresIt) {
  AddButton(u"Open");
  AddButton(u"Save");
  ShowLinks();
  // A change of the whole list rebuilds the bar's item controls: each look
  // asks for the control the bar shows now.
  auto first = [&] { return static_cast<IzqBarItemControlViewInfo*>(ControlOf(0)->ViewInfo()); };
  auto second = [&] { return static_cast<IzqBarItemControlViewInfo*>(ControlOf(1)->ViewInfo()); };
  EXPECT_FALSE(first()->InPrimaryForDistributionItems());
  Links->Items(1)->SetDistributed(false);
  EXPECT_TRUE(second()->InPrimaryForDistributionItems());
  EXPECT_FALSE(second()->Distributed());
  EXPECT_FALSE(first()->InPrimaryForDistributionItems());
  // The layout's own value is no user choice, and it reaches the link.
  second()->StoreDistributed(true);
  EXPECT_FALSE(second()->InPrimaryForDistributionItems());
  EXPECT_TRUE(Links->Items(1)->Distributed());
  first()->StoreDistributed(false);
  EXPECT_FALSE(first()->InPrimaryForDistributionItems());
  EXPECT_FALSE(Links->Items(0)->Distributed());
  // A link that leaves the list leaves the user's changes too.
  Links->Items(0)->SetDistributed(true);
  TzqBarItemLink* gone = Links->Items(0);
  EXPECT_TRUE(Links->IsPrimaryForDistribution(gone));
  Links->Items(1)->SetDistributed(true);
  delete gone;
  ASSERT_EQ(Links->Count(), 1);
  EXPECT_TRUE(Links->IsPrimaryForDistribution(Links->Items(0)));
  Links->Items(0)->StoreDistributed(true);
  EXPECT_FALSE(Links->IsPrimaryForDistribution(Links->Items(0)));
}

TEST_F(ItemControlViewInfo, AGalleryAnswersItsMultiColumnView) {
  AddButton(u"Styles");
  TPaintingBarControl* bar = NewBar();
  Links->SetBarControl(bar);
  std::unique_ptr<TzqBarItemControl> control(
      zqBar::CreateItemControl(TMultiColumnControl::StaticClass(), Links->Items(0)));
  auto* gallery = static_cast<TMultiColumnViewInfo*>(control->ViewInfo());
  IzqBarItemControlViewInfo* layout = gallery;
  IzqBarMultiColumnViewInfo* multi = nullptr;
  ASSERT_TRUE(layout->AsMultiColumn(true, multi));
  EXPECT_EQ(multi, static_cast<IzqBarMultiColumnViewInfo*>(gallery));
  // Shown, it is as wide as its columns at any level.
  EXPECT_EQ(layout->WidthForViewLevel(ivlSmallIconWithText), 75);
  // Collapsed, it is a plain button: the multi-column view answers only when asked without the check.
  gallery->StoreCollapsed(true);
  EXPECT_FALSE(layout->AsMultiColumn(true, multi));
  EXPECT_EQ(multi, nullptr);
  EXPECT_TRUE(layout->AsMultiColumn(false, multi));
  EXPECT_EQ(layout->WidthForViewLevel(ivlSmallIconWithText), gallery->GetWidthForViewLevel(ivlSmallIconWithText));
  layout->FinishCalculation();
  EXPECT_EQ(gallery->Finished, 1);
  control.reset();
  Links->SetBarControl(nullptr);
}

// Each row: the declared positions ('-' none, 'S' start, 'M' member; a
// lower-case letter begins a group) and the real ones ('-' none, 'S' start,
// 'M' member, 'F' finish, '1' single).
TEST(ButtonGroups, MembersJoinTheGroupBeforeThemUnlessTheyBeginAGroup) {
  struct Case {
    const char* Declared;
    const char* Real;
  } cases[] = {
      {"SMM", "SMF"}, {"SM-S", "SF-1"}, {"S", "1"},     {"M", "-"},   {"-M", "--"},
      {"SmM", "1--"}, {"SMmM", "SF--"}, {"SSM", "1SF"}, {"sM", "SF"}, {"", ""},
  };
  for (const Case& c : cases) {
    const Integer n = Integer(std::strlen(c.Declared));
    std::vector<TzqBarButtonGroupPosition> declared;
    std::unique_ptr<bool[]> begins(new bool[size_t(n) + 1]);
    for (Integer i = 0; i < n; ++i) {
      const char d = c.Declared[i];
      declared.push_back(d == 'S' || d == 's' ? bgpStart : d == 'M' || d == 'm' ? bgpMember : bgpNone);
      begins[size_t(i)] = d == 's' || d == 'm';
    }
    std::vector<TzqBarButtonGroupRealPosition> real(size_t(n), bgrpStart);
    zqBar::ResolveButtonGroups(n, declared.data(), begins.get(), real.data());
    std::string shown;
    for (TzqBarButtonGroupRealPosition r : real)
      shown += r == bgrpStart ? 'S' : r == bgrpMember ? 'M' : r == bgrpFinish ? 'F' : r == bgrpSingle ? '1' : '-';
    EXPECT_EQ(c.Real, shown) << c.Declared;
  }
}

// The application-menu button repaints its whole bar on a change, but a width
// measured before a caption or width change must not be answered after it.
TEST_F(ItemControlViewInfo, TheApplicationMenuButtonMeasuresAgainAfterAChange) {
  TzqBarButton* item = AddButton(u"File");
  ShowLinks();
  std::unique_ptr<TzqBarItemControl> button(
      zqBar::CreateItemControl(TzqBarApplicationMenuButtonControl::StaticClass(), Links->Items(0)));
  TzqBarItemControlViewInfo* info = button->ViewInfo();
  const Integer shortWidth = info->GetWidthForViewLevel(ivlSmallIconWithText);
  item->SetCaption(u"File and everything after it");
  button->CaptionChanged();
  const Integer longWidth = info->GetWidthForViewLevel(ivlSmallIconWithText);
  EXPECT_GT(longWidth, shortWidth);
  item->SetWidth(200);
  button->WidthChanged();
  EXPECT_EQ(info->GetWidthForViewLevel(ivlSmallIconWithText), 200);
  button.reset();
}

}  // namespace zqBarItemControlViewInfoTest
