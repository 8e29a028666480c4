#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// Real toolbars with real item controls, docked at the top of a form in
// the converter's font.
class ToolbarButtons : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    Form->Font()->SetName(u"Tahoma");
    Form->Font()->SetHeight(-11);
    Form->SetBounds(40, 40, 400, 200);
    Manager = new TzqBarManager(Form);
    Form->Show();
    Application->ProcessMessages();
  }
  TzqBar* NewBar() {
    TzqBar* bar = Manager->Bars()->Add();
    bar->SetCaption(u"Tools");
    bar->SetDockingStyle(dsTop);
    bar->SetAllowQuickCustomizing(false);
    return bar;
  }
  template <class T>
  T* Add(TzqBar* ABar, const char16_t* ACaption) {
    auto* item = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    item->SetCaption(ACaption);
    ABar->ItemLinks()->Add(item);
    return item;
  }
  void Show(TzqBar* ABar) {
    ABar->SetVisible(true);
    Application->ProcessMessages();
    Manager->GetInternalDockControl(dsTop)->RealignAndResize();
    RedrawWindow(ABar->BarControl()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    Application->ProcessMessages();
  }
  // The runs of columns of a link's rectangle that hold anything but the
  // face colour, as the bar shows them, relative to the rectangle's left.
  static std::vector<std::pair<Integer, Integer>> InkRuns(TzqBar* ABar, const TRect& R) {
    HWND wnd = ABar->BarControl()->Handle();
    HDC dc = GetDC(wnd);
    const COLORREF face = GetPixel(dc, R.Left + 1, R.Top + 1);
    std::vector<std::pair<Integer, Integer>> runs;
    for (Integer x = R.Left + 1; x < R.Right - 1; ++x) {
      bool ink = false;
      for (Integer y = R.Top + 2; y < R.Bottom - 2 && !ink; ++y) ink = GetPixel(dc, x, y) != face;
      if (!ink) continue;
      if (!runs.empty() && runs.back().second == x - R.Left - 1)
        runs.back().second = x - R.Left;
      else
        runs.emplace_back(x - R.Left, x - R.Left);
    }
    ReleaseDC(wnd, dc);
    return runs;
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
};

TEST_F(ToolbarButtons, ASubItemsCaptionAndArrowEachHaveTheirOwnRoom) {
  for (bool withGlyph : {false, true}) {
    SCOPED_TRACE(withGlyph ? "with a glyph" : "caption only");
    TzqBar* bar = NewBar();
    Add<TzqBarButton>(bar, u"Run");
    auto* sub = Add<TzqBarSubItem>(bar, u"Options");
    sub->ItemLinks()->Add(Manager->AddItem(TzqBarButton::StaticClass()));
    if (withGlyph) {
      TBitmap glyph;
      glyph.SetSize(16, 16);
      RECT all{0, 0, 16, 16};
      HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
      FillRect(glyph.Canvas()->Handle(), &all, magenta);
      DeleteObject(magenta);
      RECT inner{3, 3, 13, 13};
      HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
      FillRect(glyph.Canvas()->Handle(), &inner, teal);
      DeleteObject(teal);
      sub->SetGlyph(&glyph);
    }
    Show(bar);
    ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 340, 120}, {Form->Handle()},
                                        withGlyph ? "bars-toolbar-subitem-glyph.png" : "bars-toolbar-subitem.png"));
    const TRect r = bar->ItemLinks()->Items(1)->ItemRect();
    const auto runs = InkRuns(bar, r);
    ASSERT_GE(runs.size(), 2u);
    // The arrow is the last run of ink: small, clear of the caption and inside the item.
    const auto arrow = runs.back();
    const Integer arrowHeight = bar->BarControl()->MenuArrowHeight();
    EXPECT_LE(arrow.second - arrow.first + 1, 2 * arrowHeight);
    EXPECT_GE(arrow.first - runs[runs.size() - 2].second, 3);
    EXPECT_LT(arrow.second, r.Width() - 3);
    delete bar;
    Application->ProcessMessages();
  }
}

// The mouse rests on a toolbar button while code enables or disables it: the
// button lights or goes dark without the mouse moving.
TEST_F(ToolbarButtons, AnEnabledChangeUnderTheRestingMouseRetracksTheHotButton) {
  TzqBar* bar = NewBar();
  auto* run = Add<TzqBarButton>(bar, u"Run");
  run->SetEnabled(false);
  Show(bar);
  TzqBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, control);
  const TRect r = bar->ItemLinks()->Items(0)->ItemRect();
  const TPoint p = bar->BarControl()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  ASSERT_EQ(-1, control->HotPartIndex());
  run->SetEnabled(true);
  Application->ProcessMessages();
  EXPECT_EQ(0, control->HotPartIndex());
  run->SetEnabled(false);
  Application->ProcessMessages();
  EXPECT_EQ(-1, control->HotPartIndex());
}

// A control asked to show its hint hands itself to the manager as the hint object.
TEST_F(ToolbarButtons, AControlShowsItsHintThroughItsBar) {
  TzqBar* bar = NewBar();
  auto* run = Add<TzqBarButton>(bar, u"Run");
  run->SetHint(u"Start the queue");
  Show(bar);
  TzqBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, control);
  control->ShowHintWindow(TPoint{});
  EXPECT_EQ(control, Manager->HintObject());
  Manager->HideHint();
}

// In the standard style a hot split button's arrow part has its own raised
// bevel that starts where the button part ends, beside the button part's.
TEST_F(ToolbarButtons, AStandardSplitButtonsArrowBevelStartsAtTheArrowPart) {
  Manager->SetStyle(bmsStandard);
  TzqBar* bar = NewBar();
  auto* open = Add<TzqBarButton>(bar, u"Open");
  open->SetButtonStyle(bsDropDown);
  Add<TzqBarButton>(bar, u"Run");
  Show(bar);
  auto* control = dynamic_cast<TzqBarButtonControl*>(bar->ItemLinks()->Items(0)->Control());
  ASSERT_NE(nullptr, control);
  const TRect r = bar->ItemLinks()->Items(0)->ItemRect();
  const TPoint p = bar->BarControl()->ClientToScreen(TPoint{r.Left + 4, (r.Top + r.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(control->IsHighlighted());
  RedrawWindow(bar->BarControl()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 240, 100}, {Form->Handle()}, "bars-standard-split-hot.png"));
  const Integer arrowLeft = r.Right - control->GetArrowWidth();
  HDC dc = GetDC(bar->BarControl()->Handle());
  const Integer y = (r.Top + r.Bottom) / 2;
  const COLORREF buttonEdge = GetPixel(dc, arrowLeft - 1, y), arrowEdge = GetPixel(dc, arrowLeft, y);
  ReleaseDC(bar->BarControl()->Handle(), dc);
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, buttonEdge);
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF, arrowEdge);
}

}  // namespace
