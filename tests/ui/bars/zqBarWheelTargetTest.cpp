// Where a turned wheel goes while bar windows hold menu mode, and whether a
// manager counts as loading.

#include "BarControlTestUtil.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"

namespace {

class TWheelTargetTestBarControl : public TTestBarControl {
 public:
  using TTestBarControl::TTestBarControl;
  bool AcceptsMouseWheel() override { return Accepts; }
  bool Accepts = false;
};

class BarWheelTarget : public TBarsTest {};

TEST_F(BarWheelTarget, TheKindFollowsTheBarControlInMenuMode) {
  auto* bar = new TWheelTargetTestBarControl(Form);
  EXPECT_EQ(3, zqBar::GetMouseWheelTargetKind());
  zqBar::SetCurrentBarControl(bar);
  EXPECT_EQ(0, zqBar::GetMouseWheelTargetKind());
  bar->Accepts = true;
  EXPECT_EQ(1, zqBar::GetMouseWheelTargetKind());
  // A bar control that went counts as none.
  delete bar;
  EXPECT_EQ(3, zqBar::GetMouseWheelTargetKind());
  zqBar::SetCurrentBarControl(nullptr);
  EXPECT_EQ(3, zqBar::GetMouseWheelTargetKind());
}

class TWheelTargetTestManager : public TzqBarManager {
 public:
  using TzqBarManager::TzqBarManager;
  void StartLoading() { SetComponentState(csLoading, true); }
};

TEST_F(BarWheelTarget, AManagerIsLoadingUntilItsLoadEnds) {
  auto* manager = new TWheelTargetTestManager(Form);
  EXPECT_FALSE(manager->IsLoadingOrJustLoaded());
  manager->StartLoading();
  EXPECT_TRUE(manager->IsLoadingOrJustLoaded());
  manager->Loaded();
  EXPECT_FALSE(manager->IsLoadingOrJustLoaded());
}

}  // namespace
