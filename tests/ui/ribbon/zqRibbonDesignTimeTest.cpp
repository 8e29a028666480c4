// The quick access toolbar at design time: what the designer may do with its
// links, and the copy a designed ribbon paints of itself.

#include <gtest/gtest.h>

#include "../../platform/GdiTestUtil.h"
#include "RibbonGroupsTestUtil.h"
#include "core/ScopeGuard.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"
#include "ui/foundation/cxGeometry.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbonDesignSelection.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

namespace {

class RibbonDesignTime : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    Font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
    Qat = Bar(u"Qat");
    for (const char16_t* caption : {u"Save", u"Undo"}) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      Qat->ItemLinks()->Add(item);
    }
    Qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
    ShowForm();
    Relayout();
  }
  TzqBar* Font = nullptr;
  TzqBar* Qat = nullptr;
};

TEST_F(RibbonDesignTime, TheQuickAccessToolbarsHelperOffersGroupButtonsAndNoGroupStarts) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(controller, nullptr);
  TObject* qat = Qat->BarControl();
  TObject* group = Font->BarControl();
  ASSERT_NE(qat, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(TzqRibbonQuickAccessBarControlDesignHelper::StaticClass(), controller->GetBarControlDesignHelper(qat));
  EXPECT_EQ(TzqRibbonGroupBarControlDesignHelper::StaticClass(), controller->GetBarControlDesignHelper(group));

  // The base editors, then the one that adds a group button.
  TzqRibbonQuickAccessBarControlDesignHelper helper;
  TCustomzqBarControlDesignHelper base;
  TList editors, baseEditors;
  helper.GetEditors(&editors);
  base.GetEditors(&baseEditors);
  ASSERT_EQ(baseEditors.Count() + 1, editors.Count());
  EXPECT_EQ(static_cast<const void*>(TzqAddGroupButtonEditor::StaticClass()), editors.Last());

  // A link's group start is fixed there; what the base allows stays allowed.
  TzqBarCustomizationActions actions{caChangeBeginGroup, caChangeVisible, caChangePosition};
  helper.FilterItemActions(actions);
  EXPECT_EQ((TzqBarCustomizationActions{caChangeVisible}), actions);

  // Both helpers go at the program's end; the windows then get their bases' helpers.
  zqRibbonDesignSelection::UnregisterDesignHelpers();
  auto restore = ScopeExit([] { zqRibbonDesignSelection::RegisterDesignHelpers(); });
  EXPECT_EQ(TzqBarControlDesignHelper::StaticClass(), controller->GetBarControlDesignHelper(qat));
  EXPECT_EQ(TzqBarControlDesignHelper::StaticClass(), controller->GetBarControlDesignHelper(group));
}

// The ribbon's copy of itself shows the toolbar's window only at design time:
// the toolbar's own picture at its place, pixel for pixel.
TEST_F(RibbonDesignTime, ADesignedRibbonsCopyShowsTheQuickAccessToolbar) {
  auto* window = dynamic_cast<TzqRibbonQuickAccessBarControl*>(Qat->BarControl());
  ASSERT_NE(window, nullptr);
  struct TCase {
    bool Designing, PaintCopy, ShowsToolbar;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const TCase& c : cases) {
    Ribbon->SetDesigning(c.Designing, false);
    auto undesign = ScopeExit([&] { Ribbon->SetDesigning(false, false); });
    Relayout();
    ASSERT_TRUE(window->HandleAllocated());
    ASSERT_TRUE(IsWindowVisible(window->Handle()));
    const TPoint at = Ribbon->ScreenToClient(window->ClientToScreen(TPoint{0, 0}));
    const Integer w = window->ClientWidth(), h = window->ClientHeight();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The toolbar as it paints itself.
    TTestCanvas own(w, h);
    window->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(own.DC), 0);
    window->Perform(WM_PAINT, reinterpret_cast<WPARAM>(own.DC), 0);
    // The ribbon's copy of itself.
    TTestCanvas copy(Ribbon->ClientWidth(), Ribbon->ClientHeight());
    if (c.PaintCopy) Ribbon->SetControlState(Ribbon->ControlState() + csPaintCopy);
    Ribbon->Perform(WM_PAINT, reinterpret_cast<WPARAM>(copy.DC), 0);
    Ribbon->SetControlState(Ribbon->ControlState() - csPaintCopy);
    Integer differing = 0;
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x)
        if (GetPixel(own.DC, x, y) != GetPixel(copy.DC, at.X + x, at.Y + y)) ++differing;
    EXPECT_EQ(c.ShowsToolbar, differing == 0) << c.Designing << c.PaintCopy << " " << differing << " pixels differ";
    if (c.ShowsToolbar) {
      EXPECT_TRUE(copy.SavePng("ribbon_design_copy.png"));
    }
  }
}

// A tab selected in the form designer shows a frame two pixels inside its
// header, and nothing else of the ribbon changes.
TEST_F(RibbonDesignTime, ATabSelectedInTheDesignerShowsAFrameInsideItsHeader) {
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  auto detach = ScopeExit([&] { Manager->SetDesigner(nullptr); });
  auto paint = [&](TTestCanvas& ACanvas) { Ribbon->Perform(WM_PAINT, reinterpret_cast<WPARAM>(ACanvas.DC), 0); };
  const Integer w = Ribbon->ClientWidth(), h = Ribbon->ClientHeight();
  TTestCanvas plain(w, h), selected(w, h);
  paint(plain);
  designer.Select(Home);
  paint(selected);
  EXPECT_TRUE(selected.SavePng("ribbon_design_selected_tab.png"));
  const TRect frame = cxGeometry::InflateRectBy(Home->GetViewInfo()->Bounds(), -2, -2, -2, -2);
  const TRect inner = cxGeometry::InflateRectBy(frame, -2, -2, -2, -2);
  Integer onFrame = 0, elsewhere = 0;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      if (GetPixel(plain.DC, x, y) == GetPixel(selected.DC, x, y)) continue;
      const bool inFrame = cxGeometry::IsPointInRect(frame, x, y) && !cxGeometry::IsPointInRect(inner, x, y);
      ++(inFrame ? onFrame : elsewhere);
    }
  EXPECT_GT(onFrame, frame.Width());
  EXPECT_EQ(0, elsewhere);
}

}  // namespace
