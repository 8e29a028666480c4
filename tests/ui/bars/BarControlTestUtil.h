#pragma once
// The test bar window: a bar window that answers what its descendants supply,
// with a base painter of its own, and counts its rebuilds.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BarsTestUtil.h"
#include "ui/bars/zqBar.h"

// A bar window that answers what its descendants supply and counts its rebuilds.
class TTestBarControl : public TAnsweringBarControl {
 public:
  explicit TTestBarControl(TComponent* AOwner) : TAnsweringBarControl(AOwner) {
    FPainterOfItsOwn = std::make_unique<TzqBarPainter>();
    SetOwnPainter(FPainterOfItsOwn.get());
  }
  ~TTestBarControl() override { ++*Freed; }

  TzqBarKind Kind() override { return bkBarControl; }
  void DrawBackground(HDC, const TRect&, bool, TColor, HBRUSH) override {}
  // A plain face with a shadow frame, so that pictures show where the bar is.
  void Paint() override {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect(ClientRect());
    Canvas()->Brush()->SetColor(clBtnShadow);
    Canvas()->FrameRect(ClientRect());
  }
  bool IsVertical() override { return Vertical; }
  using TWinControl::DestroyHandle;
  String GetBarHintText() override { return HintText; }
  bool IsOnGlass() override { return Glass; }

  void RebuildBar(bool ARecreate) override {
    ++Rebuilds;
    int* freed = Freed;
    const int before = *freed;
    if (OnRebuild) OnRebuild();
    if (*freed != before) return;  // the handler freed this bar
    TCustomzqBarControl::RebuildBar(ARecreate);
  }
  void CreateControls() override {
    if (OnCreateControls) OnCreateControls();
    TCustomzqBarControl::CreateControls();
  }
  void DeactivateBar() override {
    ++Deactivations;
    if (OnDeactivate) OnDeactivate();
  }
  void RecentListChanged() override { ++RecentChanges; }
  // Each notice: the child bar it names and the child bar held then.
  void ChildBarNotification(TCustomzqBarControl* AChildBar) override {
    ChildBarNotices.push_back({AChildBar, ChildBar()});
  }

  bool Vertical = false;
  String HintText;
  bool Glass = false;
  int Rebuilds = 0;
  int Deactivations = 0;
  int RecentChanges = 0;
  int FreedStore = 0;
  int* Freed = &FreedStore;
  std::function<void()> OnRebuild, OnCreateControls, OnDeactivate;
  std::vector<std::pair<TCustomzqBarControl*, TCustomzqBarControl*>> ChildBarNotices;

 private:
  std::unique_ptr<TzqBarPainter> FPainterOfItsOwn;
};
