#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "ItemControlTestUtil.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "framework/ExtCtrls.h"
#include "ui/bars/zqBarMerge.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarShadow.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"

namespace {

// The size each test item asks for, by caption.
std::map<String, TSize>& Sizes() {
  static std::map<String, TSize> s;
  return s;
}

// An item control of the size its caption was given, painted as a button.
class TSizedItemControl : public TTestItemControl {
  QV_CLASS(TSizedItemControl, TTestItemControl)
 public:
  Integer WidthInParent() override { return SizeOf().cx; }
  Integer HeightInParent() override { return SizeOf().cy; }
  Integer GetMinWidth() override { return 12; }

 private:
  TSize SizeOf() {
    auto it = Sizes().find(ItemLink() ? ItemLink()->Caption() : String());
    return it == Sizes().end() ? TSize{20, 20} : it->second;
  }
};

// A toolbar window that wants the keyboard whenever it is in menu mode.
class TFocusNeedingBarControl : public TzqBarControl {
  QV_CLASS(TFocusNeedingBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  TzqBarBehaviorOptions GetBehaviorOptions() override {
    TzqBarBehaviorOptions o = TzqBarControl::GetBehaviorOptions();
    o.Include(bboNeedsFocusWhenActive);
    return o;
  }
};
class TFocusNeedingDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TFocusNeedingBarControl::StaticClass(); }
};

// A toolbar window that never moves, as a ribbon's group windows are.
class TUnmovedBarControl : public TzqBarControl {
  QV_CLASS(TUnmovedBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  TzqBarBehaviorOptions GetBehaviorOptions() override {
    TzqBarBehaviorOptions o = TzqBarControl::GetBehaviorOptions();
    o.Include(bboUnmoved);
    return o;
  }
};
class TUnmovedDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TUnmovedBarControl::StaticClass(); }
};

}  // namespace

QV_CLASS_IMPL(TSizedItemControl, TTestItemControl)
QV_CLASS_IMPL(TFocusNeedingBarControl, TzqBarControl)
QV_CLASS_IMPL(TUnmovedBarControl, TzqBarControl)

namespace {

struct TItemShape {
  const char16_t* Caption;
  Integer Width, Height;
  bool BeginGroup = false;
};

class ToolbarWindow : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    ::Script() = TItemControlScript{};
    Sizes().clear();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    // In place of the button's own control.
    zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
    zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TSizedItemControl::StaticClass(), true);
    Form->SetBounds(40, 40, 600, 400);
    Manager = new TzqBarManager(Form);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  TzqBar* NewBar(const char16_t* ACaption, TzqBarDockingStyle AStyle, std::vector<TItemShape> AItems,
                 Integer ARow = 0) {
    TzqBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->SetDockingStyle(AStyle);
    bar->SetRow(ARow);
    for (const TItemShape& shape : AItems) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(shape.Caption);
      Sizes()[shape.Caption] = TSize{shape.Width, shape.Height};
      TzqBarItemLink* link = bar->ItemLinks()->Add(item);
      link->SetBeginGroup(shape.BeginGroup);
    }
    bar->SetVisible(true);
    Application->ProcessMessages();
    return bar;
  }
  static TzqBarControl* Window(TzqBar* ABar) { return ABar->BarControl(); }
  static TRect ItemRect(TzqBar* ABar, Integer AIndex) { return ABar->ItemLinks()->Items(AIndex)->ItemRect(); }
  // Lays the window out at a client size, its dock held still meanwhile;
  // a multi-line bar breaks its rows for that length first.
  void LayOut(TzqBar* ABar, Integer AClientWidth, Integer AClientHeight) {
    TzqBarControl* w = Window(ABar);
    if (w->IsMultiLineLayout()) w->CalcBarSize(w->DockingStyle(), w->IsRealVertical() ? AClientHeight : AClientWidth);
    // The manager stays locked to the end of the test: its last unlock would
    // realign the dock around the window.
    if (!Manager->IsUpdateLocked()) Manager->BeginUpdate();
    TRect o = w->ContentOffsets(w->DockingStyle());
    w->SetBounds(w->Left(), w->Top(), AClientWidth + o.Left + o.Right, AClientHeight + o.Top + o.Bottom);
    w->CalcViewInfo();
  }
  LRESULT HitAt(TWinControl* AWindow, Integer AWindowX, Integer AWindowY) {
    RECT r{};
    GetWindowRect(AWindow->Handle(), &r);
    return SendMessage(AWindow->Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.Left + AWindowX, r.Top + AWindowY));
  }
  // Steps run one by one whenever the message queue runs dry, so that a
  // modal loop sees them as a user's input.
  void Play(std::vector<std::function<void()>> ASteps) {
    Steps.assign(ASteps.begin(), ASteps.end());
    Drv->SetIdleHandler([this] {
      if (Steps.empty()) return false;
      auto step = Steps.front();
      Steps.pop_front();
      step();
      return true;
    });
  }
  void MoveMouse(const TPoint& AScreen) { Drv->MoveMouse(AScreen.X, AScreen.Y); }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  std::deque<std::function<void()>> Steps;
};

TEST_F(ToolbarWindow, ASingleLineKeepsTheItemsThatFitAndTheFirstAlways) {
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 40, 22}, {u"B", 40, 22}, {u"C", 40, 22}});
  TzqBarControl* w = Window(bar);
  ASSERT_NE(nullptr, w);
  ASSERT_TRUE(w->HandleAllocated());
  const Integer mark = w->GetMarkSize();
  LayOut(bar, 85 + mark, 22);
  EXPECT_EQ((TRect{0, 0, 40, 22}), ItemRect(bar, 0));
  EXPECT_EQ((TRect{40, 0, 80, 22}), ItemRect(bar, 1));
  EXPECT_EQ(TRect{}, ItemRect(bar, 2));
  // A line shorter than the first item still shows it.
  LayOut(bar, 10 + mark, 22);
  EXPECT_EQ((TRect{0, 0, 40, 22}), ItemRect(bar, 0));
  EXPECT_EQ(TRect{}, ItemRect(bar, 1));
  // Items lower than the line stand in its middle.
  LayOut(bar, 200, 30);
  EXPECT_EQ((TRect{0, 4, 40, 26}), ItemRect(bar, 0));
}

TEST_F(ToolbarWindow, KeyboardOrderWalksOnlyTheItemsShownWhole) {
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 40, 22}, {u"B", 40, 22}, {u"C", 40, 22}});
  TzqBarControl* w = Window(bar);
  LayOut(bar, 85 + w->GetMarkSize(), 22);
  TzqBarItemLinks* links = bar->ItemLinks();
  TzqBarItemLink *a = links->Items(0), *b = links->Items(1), *c = links->Items(2);
  ASSERT_NE(nullptr, c->Control());
  ASSERT_TRUE(c->Control()->CanSelect());
  EXPECT_EQ(b, links->Last());
  EXPECT_EQ(a, links->Next(b));
  EXPECT_EQ(a, links->Next(b, true));
  EXPECT_EQ(b, links->Prev(a));
  EXPECT_EQ(b, links->Prev(nullptr));
}

TEST_F(ToolbarWindow, AMultiLineBarWrapsAGroupWholeWithAGapBetweenRows) {
  TzqBar* bar =
      NewBar(u"Menu", dsTop, {{u"A", 40, 20}, {u"B", 40, 20}, {u"C", 40, 20, true}, {u"D", 40, 20}, {u"E", 40, 20}});
  bar->SetMultiLine(true);
  TzqBarControl* w = Window(bar);
  const Integer G = w->GetBeginGroupSize();
  // Room for four: the break falls in the group C..E, so the whole group moves down.
  TSize size = w->CalcBarSize(dsTop, 4 * 40 + G + w->GetMarkSize());
  LayOut(bar, size.cx, size.cy);
  EXPECT_EQ((TRect{0, 0, 40, 20}), ItemRect(bar, 0));
  EXPECT_EQ((TRect{40, 0, 80, 20}), ItemRect(bar, 1));
  EXPECT_EQ((TRect{0, 20 + G, 40, 40 + G}), ItemRect(bar, 2));
  EXPECT_EQ((TRect{80, 20 + G, 120, 40 + G}), ItemRect(bar, 4));
  EXPECT_EQ(40 + G, size.cy);
  // The separator runs across the bar above the second row.
  ASSERT_EQ(1, w->ViewInfo()->SeparatorCount());
  TzqBarSeparatorInfo s = w->ViewInfo()->GetSeparatorInfo(0);
  EXPECT_EQ(skHorizontal, s.Kind);
  EXPECT_EQ(20, s.Bounds.Top);
  EXPECT_EQ(G, s.Bounds.Height());
}

TEST_F(ToolbarWindow, AGroupThatStartsARowLetsLaterGroupsShareIt) {
  // Each item is 60 long and the line 200: three fit in a row.
  struct {
    const char* Name;
    std::vector<bool> BeginGroup;
    std::string Breaks;  // the items that start a row
    Integer Rows, Gaps;
  } cases[] = {
      // The group D..E breaks by length and goes down whole; F still fits beside it.
      {"group breaks", {false, false, false, true, false, true}, "D", 2, 1},
      // D breaks by length alone, so the group E starts a row of its own;
      // F then fits beside E.
      {"plain break", {false, false, false, false, true, true}, "DE", 3, 1},
  };
  TzqBar* bar = NewBar(
      u"Menu", dsTop, {{u"A", 60, 20}, {u"B", 60, 20}, {u"C", 60, 20}, {u"D", 60, 20}, {u"E", 60, 20}, {u"F", 60, 20}});
  bar->SetMultiLine(true);
  TzqBarControl* w = Window(bar);
  TzqBarItemLinks* links = bar->ItemLinks();
  const Integer G = w->GetBeginGroupSize();
  ASSERT_LT(G, 20);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    for (Integer i = 0; i < links->Count(); ++i) links->Items(i)->SetBeginGroup(k.BeginGroup[size_t(i)]);
    TSize size = w->CalcBarSize(dsTop, 200 + w->GetMarkSize());
    std::string breaks;
    for (Integer i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Control()->BreakingRow()) breaks += char('A' + i);
    EXPECT_EQ(k.Breaks, breaks);
    EXPECT_EQ(k.Rows * 20 + k.Gaps * G, size.cy);
    LayOut(bar, size.cx, size.cy);
    const TRect e = ItemRect(bar, 4), f = ItemRect(bar, 5);
    EXPECT_EQ(e.Top, f.Top);
    EXPECT_EQ(e.Right + G, f.Left);
  }
}

TEST_F(ToolbarWindow, AlignedLastItemsOfARestSpaceBar) {
  struct {
    TzqBarItemAlign Align;
    Integer Width;  // client width
    TRect Last;
  } cases[] = {
      {iaClient, 200, {40, 0, 200, 20}},
      {iaRight, 200, {170, 0, 200, 20}},
      {iaCenter, 200, {105, 0, 135, 20}},
      {iaLeft, 200, {40, 0, 70, 20}},
  };
  TzqBar* bar = NewBar(u"Rest", dsNone, {{u"A", 40, 20}, {u"B", 30, 20}});
  bar->SetUseRestSpace(true);
  for (auto& k : cases) {
    bar->ItemLinks()->Items(1)->Item()->SetAlign(k.Align);
    LayOut(bar, k.Width, 20);
    EXPECT_EQ(k.Last, ItemRect(bar, 1)) << k.Align << " " << k.Width;
    EXPECT_FALSE(Window(bar)->IsTruncated());
  }
  // Without UseRestSpace the item's own alignment does not count.
  bar->SetUseRestSpace(false);
  LayOut(bar, 200, 20);
  EXPECT_EQ((TRect{40, 0, 70, 20}), ItemRect(bar, 1));
}

TEST_F(ToolbarWindow, AVerticalMultiLineBarLaysItsColumnsFromTheRight) {
  TzqBar* bar = NewBar(u"Side", dsLeft, {{u"A", 20, 30}, {u"B", 20, 30}, {u"C", 20, 30}});
  bar->SetMultiLine(true);
  TzqBarControl* w = Window(bar);
  ASSERT_TRUE(w->IsRealVertical());
  Sizes()[u"A"] = Sizes()[u"B"] = Sizes()[u"C"] = TSize{20, 30};
  for (Integer i = 0; i < 3; ++i) bar->ItemLinks()->Items(i)->Control()->SetBreakingRow(false);
  LayOut(bar, 40, 60 + w->GetMarkSize());
  // The item controls measure across a vertical bar: their height is the bar's width.
  TRect a = ItemRect(bar, 0), c = ItemRect(bar, 2);
  EXPECT_EQ(40, a.Right);
  EXPECT_EQ(0, a.Top);
  EXPECT_LT(c.Right, a.Right);
  EXPECT_EQ(0, c.Top);
}

// Inside the manager's batch a repaint waits, instead of showing the bar
// without its items (they are not drawn while the batch runs); the last
// unlock makes the window's controls again and paints it then.
TEST_F(ToolbarWindow, ARepaintInsideABatchWaitsForItsEnd) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  TzqBarControl* w = Window(bar);
  TzqBarItemLink* link = bar->ItemLinks()->Items(0);
  Application->ProcessMessages();
  // A mark on the screen that any painting of the window would cover.
  const TRect r = link->ItemRect();
  const TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  auto pixel = [&] {
    HDC dc = GetDC(w->Handle());
    const COLORREF c = GetPixel(dc, at.X, at.Y) & 0xFFFFFF;
    ReleaseDC(w->Handle(), dc);
    return c;
  };
  HDC dc = GetDC(w->Handle());
  SetPixel(dc, at.X, at.Y, RGB(255, 0, 255));
  ReleaseDC(w->Handle(), dc);
  ASSERT_EQ(RGB(255, 0, 255), pixel());
  TcxObjectLink* before = CreateObjectLink(link->Control());
  auto drop = ScopeExit([&] { DestroyObjectLink(before); });
  Manager->BeginUpdate();
  w->Repaint();
  EXPECT_EQ(RGB(255, 0, 255), pixel()) << "painted inside the batch";
  Manager->EndUpdate(true);
  EXPECT_EQ(nullptr, before->Ref);
  EXPECT_NE(nullptr, link->Control());
  Application->ProcessMessages();
  EXPECT_NE(RGB(255, 0, 255), pixel()) << "painted after it";
}

// A new look gives a floating toolbar a new frame around the client it had.
TEST_F(ToolbarWindow, AFloatingToolbarKeepsItsClientThroughANewLook) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  TzqBarControl* w = Window(bar);
  Manager->SetStyle(bmsStandard);
  Application->ProcessMessages();
  const TSize client{w->ClientWidth(), w->ClientHeight()};
  for (TzqBarManagerStyle style : {bmsFlat, bmsOffice11, bmsXP, bmsStandard}) {
    SCOPED_TRACE(int(style));
    Manager->SetStyle(style);
    Application->ProcessMessages();
    const TRect o = w->ContentOffsets(dsNone);
    EXPECT_EQ(client.cx, w->ClientWidth());
    EXPECT_EQ(client.cy, w->ClientHeight());
    EXPECT_EQ(client.cx + o.Left + o.Right, w->Width());
    EXPECT_EQ(client.cy + o.Top + o.Bottom, w->Height());
  }
}

TEST_F(ToolbarWindow, AColumnOnTheLeftIsAsLongAsTheItemsThatFitInIt) {
  // The standard look keeps no recency: the leading items are the ones that fit.
  Manager->SetStyle(bmsStandard);
  TzqBar* bar = NewBar(u"Side", dsLeft, {{u"A", 40, 30}, {u"B", 40, 30}, {u"C", 60, 30}, {u"D", 40, 30}});
  TzqBarControl* w = Window(bar);
  const Integer mark = w->GetMarkSize();
  struct {
    Integer Length;
    TSize Size;
  } cases[] = {
      {500, {60, mark + 120}},
      // A and B fit: the column is as wide as they are.
      {mark + 69, {40, mark + 60}},
      // The first item always counts.
      {10, {40, mark + 30}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Length);
    EXPECT_EQ(k.Size, w->CalcSizeForCrossLength(dsLeft, k.Length, false));
  }
  // A docked column's window holds all its items.
  const TRect o = w->ContentOffsets(dsLeft);
  EXPECT_EQ((TSize{60 + o.Left + o.Right, mark + 120 + o.Top + o.Bottom}), w->CalcSizeForDockingStyle(dsLeft));
}

TEST_F(ToolbarWindow, AWindowThatNeverMovesIsSizedAsFloatingWhereverItIsDocked) {
  auto* dock = new TUnmovedDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  TzqBar* bar = NewBar(u"Group", dsTop, {{u"A", 30, 20}, {u"B", 30, 20}, {u"C", 30, 20}});
  bar->SetDockControl(dock);
  Application->ProcessMessages();
  TzqBarControl* w = Window(bar);
  ASSERT_EQ(TUnmovedBarControl::StaticClass(), w->ClassType());
  const TSize floating = w->CalcSizeForDockingStyle(dsNone);
  for (TzqBarDockingStyle style : {dsTop, dsLeft, dsBottom, dsRight}) {
    SCOPED_TRACE(Integer(style));
    EXPECT_EQ(floating, w->CalcSizeForDockingStyle(style));
  }
}

TEST_F(ToolbarWindow, AFloatingClientIsAtLeast51Wide) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 10, 10}});
  TzqBarControl* w = Window(bar);
  EXPECT_EQ(51, w->CalcMaxControlWidth(dsNone));
  EXPECT_GE(w->ClientWidth(), 51);
  EXPECT_EQ(51, w->CalcBarSize(dsNone, 20).cx);
}

TEST_F(ToolbarWindow, RowsOfWholeRowRestSpaceAndTruncatedToolbars) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  TzqBar* a = NewBar(u"A", dsTop, {{u"a1", 50, 22}}, 0);
  a->SetWholeRow(true);
  TzqBar* b = NewBar(u"B", dsTop, {{u"b1", 50, 30}}, 1);
  b->SetWholeRow(true);
  top->RealignAndResize();
  const Integer indent = Manager->DefaultPainter()->BarDockedGetRowIndent();
  EXPECT_EQ(Window(a)->Height() + Window(b)->Height() + indent, top->Height());
  EXPECT_EQ(top->ClientWidth(), Window(a)->Width());
  EXPECT_EQ(top->ClientWidth(), Window(b)->Width());
  EXPECT_EQ(Window(a)->Height() + indent, Window(b)->Top());

  // A rest-space toolbar alone in its row is stretched over it.
  b->SetWholeRow(false);
  b->SetUseRestSpace(true);
  top->RealignAndResize();
  EXPECT_EQ(0, Window(b)->Left());
  EXPECT_EQ(top->ClientWidth(), Window(b)->Width());
  b->SetUseRestSpace(false);

  // Two toolbars in a row too short for both: truncated, never below their minimum.
  a->SetVisible(false);
  b->SetVisible(false);
  std::vector<TItemShape> many;
  static const char16_t* names[] = {u"p", u"q", u"r", u"s", u"t", u"u", u"v", u"w", u"x", u"y"};
  for (const char16_t* n : names) many.push_back({n, 80, 22});
  TzqBar* c = NewBar(u"C", dsTop, {many.begin(), many.begin() + 5}, 0);
  TzqBar* d = NewBar(u"D", dsTop, {many.begin() + 5, many.end()}, 0);
  d->Move(c, true);
  top->RealignAndResize();
  ASSERT_EQ(c->Row(), d->Row());
  TzqBarControl* wc = Window(c);
  TzqBarControl* wd = Window(d);
  EXPECT_TRUE(wc->IsTruncated() || wd->IsTruncated());
  for (TzqBarControl* w : {wc, wd}) {
    TRect o = w->ContentOffsets(dsTop);
    EXPECT_GE(w->Width(), w->CalcMaxControlWidth(dsTop) + o.Left + o.Right);
  }
  EXPECT_LE(wc->Left() + wc->Width(), wd->Left());
}

TEST_F(ToolbarWindow, ATruncatedToolbarThatFloatsIsTruncatedNoMore) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  std::vector<TItemShape> many;
  static const char16_t* names[] = {u"p", u"q", u"r", u"s", u"t", u"u", u"v", u"w", u"x", u"y"};
  for (const char16_t* n : names) many.push_back({n, 80, 22});
  TzqBar* c = NewBar(u"C", dsTop, {many.begin(), many.begin() + 5}, 0);
  TzqBar* d = NewBar(u"D", dsTop, {many.begin() + 5, many.end()}, 0);
  d->Move(c, true);
  top->RealignAndResize();
  TzqBar* truncated = Window(c)->IsTruncated() ? c : d;
  ASSERT_TRUE(Window(truncated)->IsTruncated());
  Window(truncated)->SetDockingStyle(dsNone);
  EXPECT_FALSE(Window(truncated)->IsTruncated());
}

TEST_F(ToolbarWindow, HitTestsOfAFloatingToolbar) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 30, 20}});
  bar->SetAllowClose(true);
  TzqBarControl* w = Window(bar);
  w->RebuildBar(false);
  TzqBarPainter* painter = Manager->DefaultPainter();
  const Integer bx = painter->BorderSizeX(), by = painter->BorderSizeY();
  TRect o = w->ContentOffsets(dsNone);
  TRect close = w->CloseButtonRect();
  ASSERT_FALSE(close.Width() <= 0);
  RECT wr{};
  GetWindowRect(w->Handle(), &wr);
  ASSERT_EQ(w->Width(), wr.Right - wr.Left) << wr.Left << "," << wr.Top << " " << IsWindowVisible(w->Handle());
  struct {
    TPoint P;
    LRESULT System;
    Integer Kept;
  } cases[] = {
      {{w->Width() / 2, 0}, HTTOP, 0},
      {{w->Width() - 1, w->Height() / 2}, HTRIGHT, 0},
      {{w->Width() / 2, w->Height() - 1}, HTBOTTOM, 0},
      {{0, w->Height() / 2}, HTLEFT, 0},
      {{(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2}, HTCLIENT, HTCLOSE},
      {{bx + 3, by + 3}, HTCLIENT, HTCAPTION},          // the caption
      {{o.Left + 5, o.Top + 5}, HTCLIENT, 0},           // the item
      {{o.Left + 40, o.Top + 5}, HTCLIENT, HTCAPTION},  // empty client space
  };
  for (auto& k : cases) {
    EXPECT_EQ(k.System, HitAt(w, k.P.X, k.P.Y)) << k.P.X << "," << k.P.Y;
    if (k.System == HTCLIENT) {
      EXPECT_EQ(k.Kept, w->HitTest()) << k.P.X << "," << k.P.Y;
    }
  }
}

TEST_F(ToolbarWindow, HitTestsOfADockedToolbarAndAStatusBarGrip) {
  TzqBar* bar = NewBar(u"Docked", dsTop, {{u"A", 30, 20}});
  bar->SetWholeRow(true);
  Manager->GetInternalDockControl(dsTop)->RealignAndResize();
  TzqBarControl* w = Window(bar);
  TRect o = w->ContentOffsets(dsTop);
  ASSERT_GT(o.Left, 0);
  // The grip before the client, empty space and the frame drag; an item is the system's client.
  EXPECT_EQ(HTCLIENT, HitAt(w, 1, w->Height() / 2));
  EXPECT_EQ(HTCAPTION, w->HitTest());
  EXPECT_EQ(HTCLIENT, HitAt(w, o.Left + 5, o.Top + 5));
  EXPECT_EQ(HTCLIENT, w->HitTest());
  EXPECT_EQ(HTCLIENT, HitAt(w, o.Left + 35, o.Top + 5));
  EXPECT_EQ(HTCAPTION, w->HitTest());

  TzqBar* status = NewBar(u"Status", dsBottom, {{u"S", 30, 20}});
  status->SetBorderStyle(bbsNone);
  status->SetWholeRow(true);
  status->SetSizeGrip(true);
  status->SetVisible(false);
  status->SetVisible(true);
  TzqBarControl* s = Window(status);
  ASSERT_TRUE(s->HasSizeGrip());
  EXPECT_EQ(HTBOTTOMRIGHT, HitAt(s, s->Width() - 2, s->Height() - 2));
  EXPECT_EQ(HTBOTTOMRIGHT, s->HitTest());
  // A maximized form shows no grip.
  Form->SetWindowState(wsMaximized);
  SetWindowPos(s->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(s->HasSizeGrip());
  EXPECT_NE(HTBOTTOMRIGHT, HitAt(s, s->Width() - 2, s->Height() - 2));
  Form->SetWindowState(wsNormal);
}

// In menu mode the bar holds the mouse over what its dock shows of it: past
// the dock's edge the mouse is over the form, and the bar hears it leave.
TEST_F(ToolbarWindow, MenuModeTracksTheMouseOnlyOverWhatTheDockShows) {
  TzqBar* bar = NewBar(u"Docked", dsTop, {{u"A", 30, 20}, {u"B", 30, 20}});
  TzqBarControl* w = Window(bar);
  TzqDockControl* dock = Manager->GetInternalDockControl(dsTop);
  LayOut(bar, 80, 20);
  w->SetBounds(dock->ClientWidth() - 40, w->Top(), w->Width(), w->Height());
  ASSERT_GT(w->Left() + w->Width(), dock->ClientWidth());
  const TPoint dockEnd = w->ScreenToClient(dock->ClientToScreen(TPoint{dock->ClientWidth(), 0}));
  const TRect r = w->MouseTrackingRect();
  EXPECT_EQ(dockEnd.X, r.Right);
  EXPECT_EQ(w->ScreenToClient(w->ClientOrigin()).X - w->ContentOffsets(dsTop).Left, r.Left);
  w->BarGetFocus(nullptr);
  ASSERT_TRUE(w->IsFocused());
  EXPECT_TRUE(w->ContainsTrackedPoint(TPoint{dockEnd.X - 2, 5}));
  EXPECT_FALSE(w->ContainsTrackedPoint(TPoint{dockEnd.X + 2, 5}));
  w->BarLostFocus();
}

TEST_F(ToolbarWindow, AStatusBarsGripFollowsTheFormBeingMaximizedAndRestored) {
  TzqBar* status = NewBar(u"Status", dsBottom, {{u"S", 30, 20}});
  status->SetBorderStyle(bbsNone);
  status->SetWholeRow(true);
  status->SetSizeGrip(true);
  status->SetVisible(false);
  status->SetVisible(true);
  TzqBarControl* s = Window(status);
  ASSERT_TRUE(s->HasSizeGrip());
  // The form's new size resizes the bar, and with it the frame goes with the grip or without.
  Form->SetWindowState(wsMaximized);
  Application->ProcessMessages();
  EXPECT_FALSE(s->HasSizeGrip());
  EXPECT_NE(HTBOTTOMRIGHT, HitAt(s, s->Width() - 2, s->Height() - 2));
  Form->SetWindowState(wsNormal);
  Application->ProcessMessages();
  EXPECT_TRUE(s->HasSizeGrip());
  EXPECT_EQ(HTBOTTOMRIGHT, HitAt(s, s->Width() - 2, s->Height() - 2));
}

TEST_F(ToolbarWindow, AStatusBarGripsOnlyWhereItsDockEndsAtTheFormsBottom) {
  TzqBar* status = NewBar(u"Status", dsBottom, {{u"S", 30, 20}});
  status->SetBorderStyle(bbsNone);
  status->SetWholeRow(true);
  status->SetSizeGrip(true);
  status->SetVisible(false);
  status->SetVisible(true);
  TzqBarControl* s = Window(status);
  const auto refresh = [&] {
    SetWindowPos(s->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    Application->ProcessMessages();
  };
  refresh();
  EXPECT_TRUE(s->HasSizeGrip());
  EXPECT_TRUE(status->ShowsSizeGrip());
  // A panel below the dock: the toolbar no longer ends where the form does.
  auto* below = new TPanel(Form);
  below->SetParent(Form);
  below->SetBounds(0, Form->ClientHeight(), Form->ClientWidth(), 30);
  below->SetAlign(alBottom);
  Application->ProcessMessages();
  TzqDockControl* dock = Manager->GetInternalDockControl(dsBottom);
  ASSERT_EQ(Form->ClientHeight() - 30, dock->Top() + dock->Height()) << "the panel lies below the dock";
  refresh();
  EXPECT_FALSE(status->ShowsSizeGrip());
  EXPECT_FALSE(s->HasSizeGrip());
  EXPECT_NE(HTBOTTOMRIGHT, HitAt(s, s->Width() - 2, s->Height() - 2));
  delete below;
  Application->ProcessMessages();
  refresh();
  EXPECT_TRUE(s->HasSizeGrip());
  EXPECT_EQ(HTBOTTOMRIGHT, HitAt(s, s->Width() - 2, s->Height() - 2));
}

TEST_F(ToolbarWindow, SizingAFloatingToolbar) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}, {u"B", 40, 20}, {u"C", 40, 20}, {u"D", 40, 20}});
  TzqBarControl* w = Window(bar);
  w->SetBounds(100, 100, w->Width(), w->Height());
  const Integer ncw = w->Width() - w->ClientWidth(), nch = w->Height() - w->ClientHeight();
  auto sizing = [&](WPARAM AEdge, RECT r) {
    EXPECT_EQ(1, SendMessage(w->Handle(), WM_SIZING, AEdge, LPARAM(&r)));
    return r;
  };
  // Right edge to two items: the height follows the wrapped rows.
  RECT r = sizing(WMSZ_RIGHT, RECT{100, 100, 100 + ncw + 85, 100 + nch + 20});
  TSize two = w->CalcBarSize(dsNone, 85);
  EXPECT_EQ(100 + ncw + two.cx, r.Right);
  EXPECT_EQ(100 + nch + two.cy, r.Bottom);
  EXPECT_EQ(40, two.cy);
  // Left edge: the right stays.
  r = sizing(WMSZ_LEFT, RECT{300, 100, 500, 100 + nch + 20});
  EXPECT_EQ(500, r.Right);
  EXPECT_EQ(500 - ncw - w->CalcBarSize(dsNone, 200 - ncw).cx, r.Left);
  // Top edge to a height of two rows: the bar narrows one pixel at a time until it wraps.
  r = sizing(WMSZ_TOP, RECT{100, 80, 100 + ncw + 160, 100 + nch + 20});
  EXPECT_EQ(80, r.Top);
  EXPECT_EQ(100 + ncw + 159, r.Right);
  // Corners keep the window as it is.
  r = sizing(WMSZ_BOTTOMRIGHT, RECT{0, 0, 999, 999});
  EXPECT_EQ(w->Left() + w->Width(), r.Right);
  EXPECT_EQ(w->Top(), r.Top);
  // Never above -15.
  r = sizing(WMSZ_RIGHT, RECT{100, -40, 100 + ncw + 85, -40 + nch + 40});
  EXPECT_EQ(-15, r.Top);
  MINMAXINFO info{};
  SendMessage(w->Handle(), WM_GETMINMAXINFO, 0, LPARAM(&info));
  EXPECT_EQ(10, info.ptMinTrackSize.X);
  EXPECT_EQ(30000, info.ptMaxTrackSize.Y);
}

TEST_F(ToolbarWindow, AFloatingToolbarDraggedOffEveryMonitorComesBack) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  TzqBarControl* w = Window(bar);
  TRect work = cxControls::GetWorkAreaAtPoint(TPoint{10, 10});
  MoveMouse(TPoint{work.Left + 30, work.Top + 30});
  w->SetBounds(work.Right + 50, 200, w->Width(), w->Height());
  EXPECT_EQ(work.Right - w->Width(), w->Left());
  w->SetBounds(-500, work.Bottom + 100, w->Width(), w->Height());
  EXPECT_EQ(work.Left, w->Left());
  EXPECT_EQ(work.Bottom - w->Height(), w->Top());
  // Partly on screen is left alone.
  w->SetBounds(work.Right - 10, 200, w->Width(), w->Height());
  EXPECT_EQ(work.Right - 10, w->Left());
}

TEST_F(ToolbarWindow, TheCloseButtonClosesOnAReleaseInsideOnly) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  bar->SetAllowClose(true);
  TzqBarControl* w = Window(bar);
  w->SetBounds(200, 150, w->Width(), w->Height());
  Application->ProcessMessages();
  int closed = 0;
  Manager->SetOnBarClose([&](TObject*, TzqBar* ABar) {
    EXPECT_EQ(bar, ABar);
    ++closed;
  });
  TRect c = w->CloseButtonRect();
  const TPoint inside{w->Left() + (c.Left + c.Right) / 2, w->Top() + (c.Top + c.Bottom) / 2};
  const TPoint outside{w->Left() - 30, w->Top() + 5};
  std::vector<Integer> states;
  // Press, move out, release outside: nothing.
  MoveMouse(inside);
  Application->ProcessMessages();
  Play({[&] {
          states.push_back(w->CloseButtonStateValue());
          MoveMouse(TPoint{w->Left() + 2, inside.Y});
        },
        [&] {
          states.push_back(w->CloseButtonStateValue());
          MoveMouse(outside);
        },
        [&] { Drv->ReleaseButton(); }});
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(0, closed);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ((std::vector<Integer>{2, 1}), states);
  // Press, out, back, release inside: closed, the manager told.
  qvClock::Advance(1'000'000);
  MoveMouse(inside);
  Application->ProcessMessages();
  Play({[&] {
          MoveMouse(TPoint{w->Left() + 2, inside.Y});
        },
        [&] { MoveMouse(inside); }, [&] { Drv->ReleaseButton(); }});
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(1, closed);
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(nullptr, bar->Control());
  EXPECT_TRUE(Manager->Modified());
}

// Docked elsewhere, the window keeps the cursor at the same share of its
// new size as where it was grabbed, rounded to the nearest pixel.
TEST_F(ToolbarWindow, AGrabbedWindowKeepsItsGripShareInItsDockedSize) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}, {u"B", 41, 20}});
  TzqBarControl* w = Window(bar);
  w->SetBounds(200, 150, 93, 39);
  Application->ProcessMessages();
  const TSize size{w->Width(), w->Height()};
  const TSize s = w->CalcSizeForDockingStyle(dsTop);
  auto nearest = [](Integer ALength, Integer AAt, Integer AOf) { return (2 * ALength * AAt + AOf) / (2 * AOf); };
  for (Integer at = 0; at < size.cx && at < size.cy; ++at) {
    SCOPED_TRACE(at);
    w->SetGrabRatio(TPoint{200 + at, 150 + at});
    EXPECT_EQ((TPoint{nearest(s.cx, at, size.cx), nearest(s.cy, at, size.cy)}), w->GetDockGrabOffset(dsTop));
  }
}

TEST_F(ToolbarWindow, AnErrorWhileTheCloseButtonIsHeldLeavesItUnpressed) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  bar->SetAllowClose(true);
  TzqBarControl* w = Window(bar);
  w->SetBounds(200, 150, w->Width(), w->Height());
  Application->ProcessMessages();
  const TRect c = w->CloseButtonRect();
  MoveMouse(TPoint{w->Left() + (c.Left + c.Right) / 2, w->Top() + (c.Top + c.Bottom) / 2});
  Application->ProcessMessages();
  Integer held = -1;
  Play({[&] {
    held = w->CloseButtonStateValue();
    throw std::runtime_error("failed while held");
  }});
  // The window manager reports the error that left the window procedure.
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(2, held);
  EXPECT_EQ(1, w->CloseButtonStateValue());  // hot under the cursor, not pressed
  EXPECT_NE(w->Handle(), GetCapture());
  EXPECT_TRUE(bar->Visible());
}

TEST_F(ToolbarWindow, BackOverTheWindowWhileAButtonIsHeldItTracksTheMouseAgain) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  bar->SetAllowClose(true);
  TzqBarControl* w = Window(bar);
  w->SetBounds(200, 150, w->Width(), w->Height());
  Application->ProcessMessages();
  const TRect c = w->CloseButtonRect();
  const TPoint inside{w->Left() + (c.Left + c.Right) / 2, w->Top() + (c.Top + c.Bottom) / 2};
  MoveMouse(inside);
  Application->ProcessMessages();
  bool tracked = false;
  Play({[&] {
          // The window saw the mouse leave while the button was held.
          Manager->StopMouseTracking(w);
          w->ForgetLastMousePos();
          MoveMouse(TPoint{w->Left() + 2, inside.Y});
        },
        [&] {
          tracked = Manager->IsMouseTracking(w);
          Drv->ReleaseButton();
        }});
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_TRUE(tracked);
  EXPECT_TRUE(bar->Visible());
}

// The close button comes and goes with the caption as soon as the toolbar
// may no longer be closed, without waiting for the frame to be drawn again.
TEST_F(ToolbarWindow, AFloatingCaptionLosesItsCloseButtonAtOnce) {
  struct TCase {
    const char* Name;
    std::function<void(TzqBar*)> Change;
  };
  const TCase cases[] = {
      {"AllowClose off", [](TzqBar* ABar) { ABar->SetAllowClose(false); }},
      {"turned main menu", [](TzqBar* ABar) { ABar->SetIsMainMenu(true); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 90, 20}});
    bar->SetAllowClose(true);
    TzqBarControl* w = Window(bar);
    const TRect close = w->CloseButtonRect();
    ASSERT_GT(close.Width(), 0);
    auto pixels = [&] {
      std::vector<COLORREF> result;
      HDC dc = GetWindowDC(w->Handle());
      for (Integer y = close.Top; y < close.Bottom; ++y)
        for (Integer x = close.Left; x < close.Right; ++x) result.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
      ReleaseDC(w->Handle(), dc);
      return result;
    };
    const std::vector<COLORREF> withButton = pixels();
    c.Change(bar);
    Application->ProcessMessages();
    EXPECT_EQ(0, w->CloseButtonRect().Width());
    const std::vector<COLORREF> now = pixels();
    EXPECT_NE(withButton, now);
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Application->ProcessMessages();
    EXPECT_EQ(pixels(), now);
    delete bar;
  }
}

// Options that change how a shown toolbar looks take effect at once.
TEST_F(ToolbarWindow, AShownToolbarFollowsItsOptionsAtOnce) {
  TzqBar* a = NewBar(u"A", dsTop, {{u"A1", 40, 20}}, 0);
  TzqBar* b = NewBar(u"B", dsTop, {{u"B1", 40, 20}}, 0);
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  ASSERT_EQ(1, top->RowCount());
  // A whole row is a row of its own.
  b->SetWholeRow(true);
  EXPECT_EQ(2, top->RowCount());
  EXPECT_NE(a->Row(), b->Row());
  // So is the row of a toolbar made the main menu.
  NewBar(u"C", dsBottom, {{u"C1", 40, 20}}, 0);
  TzqBar* d = NewBar(u"D", dsBottom, {{u"D1", 40, 20}}, 0);
  TzqDockControl* bottom = Manager->GetInternalDockControl(dsBottom);
  ASSERT_EQ(1, bottom->RowCount());
  d->SetIsMainMenu(true);
  EXPECT_EQ(2, bottom->RowCount());
  // Without a border the frame is measured again.
  TzqBarControl* w = Window(a);
  const Integer framed = w->Width() - w->ClientWidth();
  a->SetBorderStyle(bbsNone);
  const TRect o = w->ContentOffsets(dsTop);
  EXPECT_EQ(o.Left + o.Right, w->Width() - w->ClientWidth());
  EXPECT_NE(framed, w->Width() - w->ClientWidth());
  // Hiding from the lists is a change of the layout.
  Manager->SetModified(false);
  b->SetHidden(true);
  EXPECT_TRUE(Manager->Modified());
  // A toolbar holds its manager's updates once, however often it is asked.
  a->SetLockUpdate(true);
  a->SetLockUpdate(true);
  EXPECT_TRUE(Manager->IsUpdateLocked());
  a->SetLockUpdate(false);
  EXPECT_FALSE(Manager->IsUpdateLocked());
}

// A whole-row toolbar keeps others out of its row only while it stands there.
TEST_F(ToolbarWindow, AHiddenWholeRowToolbarLeavesItsRowOpen) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"t1", 40, 20}}, 0);
  TzqBar* menu = NewBar(u"Menu", dsTop, {{u"m1", 40, 20}}, 1);
  menu->SetWholeRow(true);
  TzqBar* other = NewBar(u"Other", dsBottom, {{u"o1", 40, 20}}, 0);
  menu->SetVisible(false);
  // Hidden, the menu is given the first row, where it has no window.
  menu->SetRow(0);
  ASSERT_EQ(1, top->RowCount());
  ASSERT_EQ(tools->DockRow(), menu->DockRow());
  // Dropped on that row, a toolbar joins it.
  TzqBarControl* w = Window(other);
  Manager->GetInternalDockControl(dsBottom)->RemoveBar(w, true);
  w->ChangeDock(dsTop, top);
  top->InsertBar(other, w, top->ClientToScreen(TPoint{200, 3}), false, true);
  EXPECT_EQ(1, top->RowCount());
  EXPECT_EQ(tools->DockRow(), other->DockRow());
  // Shown again, the menu takes a row of its own.
  menu->SetVisible(true);
  EXPECT_EQ(2, top->RowCount());
  EXPECT_EQ(top->GetRow(0), menu->DockRow());
  EXPECT_EQ(top->GetRow(1), other->DockRow());
}

// A dock lets a toolbar go by its window or by its column.
TEST_F(ToolbarWindow, ADockRemovesAToolbarByItsWindowOrItsColumn) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  TzqBar* a = NewBar(u"A", dsTop, {{u"a1", 40, 20}}, 0);
  TzqBar* b = NewBar(u"B", dsTop, {{u"b1", 40, 20}}, 0);
  ASSERT_EQ(2, top->GetRow(0)->ColCount());
  top->RemoveBar(Window(a)->DockCol(), true);
  ASSERT_EQ(1, top->GetRow(0)->ColCount());
  EXPECT_EQ(Window(b), top->GetRow(0)->GetCol(0)->BarControl());
  top->RemoveBar(Window(b), true);
  EXPECT_EQ(0, top->GetRow(0)->ColCount());
}

// The mark goes from the drawn window as soon as the toolbar drops it.
TEST_F(ToolbarWindow, AFloatingToolbarsWindowLeadsThroughItsManagerToTheManagersForm) {
  TzqBar* bar = NewBar(u"Floating", dsNone, {{u"A", 40, 22}});
  TzqBarControl* w = Window(bar);
  ASSERT_NE(nullptr, w);
  // Its window has a form of its own; the manager knows the form it serves.
  ASSERT_NE(Form, GetParentForm(w));
  IzqManager* manager = static_cast<IzqManagedObject*>(w)->GetManager();
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(Form, manager->GetParentComponent());
}

TEST_F(ToolbarWindow, TheMarkGoesAtOnceWhenTheToolbarDropsIt) {
  Manager->SetStyle(bmsFlat);
  struct TCase {
    const char* Name;
    TzqBarDockingStyle Style;
    std::function<void(TzqBar*)> Change;
  };
  const TCase cases[] = {
      {"docked, ShowMark off", dsTop, [](TzqBar* ABar) { ABar->SetShowMark(false); }},
      {"docked, quick customizing off", dsTop, [](TzqBar* ABar) { ABar->SetAllowQuickCustomizing(false); }},
      {"floating, quick customizing off", dsNone, [](TzqBar* ABar) { ABar->SetAllowQuickCustomizing(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TzqBar* bar = NewBar(u"Marked", c.Style, {{u"A", 60, 20}});
    bar->SetAllowQuickCustomizing(true);
    TzqBarControl* w = Window(bar);
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Application->ProcessMessages();
    // The mark's rectangle is in client terms; the window DC counts from the frame.
    TRect mark = w->GetMarkRect();
    ASSERT_GT(mark.Width(), 0);
    RECT frame{};
    GetWindowRect(w->Handle(), &frame);
    const TPoint client = w->ClientToScreen(TPoint{0, 0});
    mark = cxGeometry::OffsetRectBy(mark, client.X - frame.Left, client.Y - frame.Top);
    auto pixels = [&] {
      std::vector<COLORREF> result;
      HDC dc = GetWindowDC(w->Handle());
      for (Integer y = mark.Top; y < mark.Bottom; ++y)
        for (Integer x = mark.Left; x < mark.Right; ++x) result.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
      ReleaseDC(w->Handle(), dc);
      return result;
    };
    const std::vector<COLORREF> marked = pixels();
    c.Change(bar);
    Application->ProcessMessages();
    EXPECT_FALSE(w->HasMark());
    const std::vector<COLORREF> now = pixels();
    EXPECT_NE(marked, now);
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Application->ProcessMessages();
    EXPECT_EQ(pixels(), now);
    delete bar;
  }
}

TEST_F(ToolbarWindow, ADisabledCaptionButtonStaysDisabled) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  TzqBarCaptionButton* b = bar->CaptionButtons()->Add();
  b->SetRect(TRect{10, 2, 26, 18});
  b->SetEnabled(false);
  EXPECT_EQ(1, b->State());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{12, 5}, false);
  EXPECT_EQ(1, b->State());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{12, 5}, true);
  EXPECT_EQ(1, b->State());
  EXPECT_EQ(-1, bar->CaptionButtons()->IndexAt(TPoint{12, 5}));
  b->SetEnabled(true);
  EXPECT_EQ(0, b->State());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{12, 5}, false);
  EXPECT_EQ(2, b->State());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{12, 5}, true);
  EXPECT_EQ(4, b->State());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{40, 5}, true);
  EXPECT_EQ(0, b->State());
}

TEST_F(ToolbarWindow, LeavingTheWindowReturnsItsCaptionAndCloseButtonsToNormal) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  bar->SetAllowClose(true);
  TzqBarControl* w = Window(bar);
  w->SetBounds(200, 150, w->Width(), w->Height());
  Application->ProcessMessages();
  TzqBarCaptionButton* b = bar->CaptionButtons()->Add();
  b->SetRect(TRect{4, 4, 12, 12});
  const TRect c = w->CloseButtonRect();
  const TPoint onClose{w->Left() + (c.Left + c.Right) / 2, w->Top() + (c.Top + c.Bottom) / 2};
  MoveMouse(onClose);
  Application->ProcessMessages();
  ASSERT_EQ(1, w->CloseButtonStateValue());
  MoveMouse(TPoint{w->Left() + 6, w->Top() + 6});
  Application->ProcessMessages();
  ASSERT_EQ(2, b->State());
  MoveMouse(onClose);
  Application->ProcessMessages();
  ASSERT_EQ(1, w->CloseButtonStateValue());
  // Hot by hand: the last move over the window left it so.
  b->SetState(2);
  MoveMouse(TPoint{w->Left() - 60, w->Top() + 6});
  qvClock::Advance(200'000);
  Application->ProcessMessages();
  EXPECT_EQ(0, w->CloseButtonStateValue());
  EXPECT_EQ(0, b->State());
}

// A painter that records the screen tip each hint view is made with.
class TTipRecordingPainter : public TzqBarFlatPainter {
 public:
  TObject* MakeHintViewInfo(TzqBarManager*, const String& AHintText, const String&, TzqScreenTip* ATip) override {
    Texts.push_back(AHintText);
    Tips.push_back(ATip);
    return nullptr;
  }
  std::vector<String> Texts;
  std::vector<TzqScreenTip*> Tips;
};

TEST_F(ToolbarWindow, ACaptionButtonKeepsItsHintWhileHotWithItsScreenTip) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  TzqBarControl* w = Window(bar);
  TTipRecordingPainter painter;
  w->SetOwnPainter(&painter);
  auto unset = ScopeExit([&] {
    if (zqBar::IsLiveBarControl(w)) w->SetOwnPainter(nullptr);
  });
  TzqBarCaptionButton* b = bar->CaptionButtons()->Add();
  b->SetRect(TRect{4, 4, 12, 12});
  b->SetHint(u"Pin the toolbar");
  auto* tip = new TzqScreenTip(Form);
  b->SetScreenTip(tip);
  // Published, and copied with the button.
  EXPECT_NE(nullptr, GetPropInfo(b, u"ScreenTip"));
  TzqBarCaptionButton* copy = bar->CaptionButtons()->Add();
  copy->Assign(b);
  EXPECT_EQ(tip, copy->ScreenTip());

  IzqBarHintKeeper* keeper = b;
  bool deactivate = true;
  String text, shortCut = u"x";
  EXPECT_FALSE(keeper->DoHint(deactivate, text, shortCut)) << "no hint while normal";
  b->SetState(2);
  EXPECT_EQ(static_cast<TObject*>(b), Manager->HintObject());
  ASSERT_TRUE(keeper->DoHint(deactivate, text, shortCut));
  EXPECT_EQ(u"Pin the toolbar", text);
  EXPECT_EQ(u"", shortCut);
  delete keeper->CreateHintViewInfo(text, shortCut);
  ASSERT_EQ(1u, painter.Tips.size());
  EXPECT_EQ(tip, painter.Tips[0]);
  EXPECT_EQ(u"Pin the toolbar", painter.Texts[0]);
  b->SetState(0);
  EXPECT_FALSE(keeper->DoHint(deactivate, text, shortCut));
  // The tip going takes it from both buttons.
  delete tip;
  EXPECT_EQ(nullptr, b->ScreenTip());
  EXPECT_EQ(nullptr, copy->ScreenTip());
}

TEST_F(ToolbarWindow, ASystemColourChangeMakesTheFloatingToolbarsShadowAgain) {
  Manager->SetStyle(bmsFlat);
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  TzqBarControl* w = Window(bar);
  w->SetBounds(200, 150, w->Width(), w->Height());
  Application->ProcessMessages();
  ASSERT_TRUE(w->IsShadowVisible());
  TzqBarShadow* shadow = w->Shadow();
  ASSERT_NE(nullptr, shadow);
  ASSERT_GT(shadow->PartCount(), 0);
  const HWND before = shadow->Parts(0)->Handle();
  SendMessage(Form->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  Application->ProcessMessages();
  ASSERT_GT(shadow->PartCount(), 0);
  EXPECT_NE(before, shadow->Parts(0)->Handle());
  EXPECT_TRUE(IsWindowVisible(shadow->Parts(0)->Handle()));
}

class MovingToolbar : public ToolbarWindow {
 protected:
  void SetUp() override {
    ToolbarWindow::SetUp();
    Bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}, {u"B", 40, 20}});
    Window(Bar)->SetBounds(300, 250, Window(Bar)->Width(), Window(Bar)->Height());
    Application->ProcessMessages();
    // A point of the caption, and one in the top dock's docking zone.
    Grip = TPoint{Window(Bar)->Left() + 8, Window(Bar)->Top() + 8};
    Zone = Form->ClientToScreen(TPoint{200, 4});
    MoveMouse(Grip);
    Application->ProcessMessages();
  }
  void Drag(std::vector<std::function<void()>> ASteps) {
    Play(std::move(ASteps));
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->SetIdleHandler(nullptr);
  }
  TzqBar* Bar = nullptr;
  TPoint Grip, Zone;
  std::vector<TzqBarDockingStyle> Seen;
};

TEST_F(MovingToolbar, TheWindowShowsTheSizeAllCursorWhileItIsMoved) {
  EXPECT_EQ(crDefault, Window(Bar)->Cursor());
  std::vector<TCursor> during;
  Drag({[&] {
          MoveMouse(TPoint{Grip.X + 30, Grip.Y + 20});
        },
        [&] {
          during.push_back(Window(Bar)->Cursor());
          Drv->ReleaseButton();
        }});
  EXPECT_EQ(std::vector<TCursor>{crSizeAll}, during);
  EXPECT_EQ(crDefault, Window(Bar)->Cursor());
}

TEST_F(MovingToolbar, AFloatingToolbarDocksOnlyAfterRestingOverADockingZone) {
  Drag({[&] { MoveMouse(Zone); },
        [&] {
          Seen.push_back(Bar->DockingStyle());
          qvClock::Advance(21'000);
        },
        [&] {
          Seen.push_back(Bar->DockingStyle());
          Drv->ReleaseButton();
        }});
  EXPECT_EQ((std::vector<TzqBarDockingStyle>{dsNone, dsTop}), Seen);
  EXPECT_EQ(dsTop, Bar->DockingStyle());
  ASSERT_NE(nullptr, Window(Bar));
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  EXPECT_EQ(top, Window(Bar)->DockControl());
  EXPECT_EQ(top, Window(Bar)->Parent());
  EXPECT_GT(top->Height(), 0);
  EXPECT_FALSE(Manager->Bars()->IsMoving());
}

// A move keeps one docked and one floating window and switches between
// them; when it ends the window of the other kind goes.
TEST_F(MovingToolbar, AMoveSwitchesBetweenItsKeptDockedAndFloatingWindows) {
  TzqBarControl* w = Window(Bar);
  const HWND floating = w->Handle();
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  struct TSeen {
    TzqBarDockingStyle Style;
    HWND Current, Docked, Floating;
    bool OtherHidden;
  };
  std::vector<TSeen> seen;
  auto look = [&] {
    HWND current = w->Handle();
    HWND other = current == w->DockedHandle() ? w->FloatingHandle() : w->DockedHandle();
    seen.push_back({Bar->DockingStyle(), current, w->DockedHandle(), w->FloatingHandle(),
                    other && IsWindow(other) && !IsWindowVisible(other)});
  };
  const TPoint away{Grip.X + 120, Grip.Y + 90};
  Drag({[&] {
          MoveMouse(TPoint{Grip.X + 10, Grip.Y + 10});
        },
        [&] { look(); }, [&] { MoveMouse(Zone); }, [&] { qvClock::Advance(21'000); }, [&] { look(); },
        [&] { MoveMouse(away); }, [&] { look(); }, [&] { MoveMouse(Zone); }, [&] { qvClock::Advance(21'000); },
        [&] {
          look();
          Drv->ReleaseButton();
        }});
  ASSERT_EQ(4u, seen.size());
  // Floating at first, the docked window already waiting.
  EXPECT_EQ(dsNone, seen[0].Style);
  EXPECT_EQ(floating, seen[0].Current);
  EXPECT_EQ(floating, seen[0].Floating);
  ASSERT_NE(nullptr, seen[0].Docked);
  EXPECT_TRUE(seen[0].OtherHidden);
  // Docked: that very window, in the top dock; the floating one hidden.
  EXPECT_EQ(dsTop, seen[1].Style);
  EXPECT_EQ(seen[0].Docked, seen[1].Current);
  EXPECT_EQ(floating, seen[1].Floating);
  EXPECT_TRUE(seen[1].OtherHidden);
  // Floating and docked again, never a third window.
  EXPECT_EQ(dsNone, seen[2].Style);
  EXPECT_EQ(floating, seen[2].Current);
  EXPECT_TRUE(seen[2].OtherHidden);
  EXPECT_EQ(dsTop, seen[3].Style);
  EXPECT_EQ(seen[0].Docked, seen[3].Current);
  // The move over, only the docked window is left, shown in its dock.
  EXPECT_EQ(seen[0].Docked, w->Handle());
  EXPECT_EQ(top->Handle(), GetParent(w->Handle()));
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_FALSE(IsWindow(floating));
  EXPECT_EQ(nullptr, w->DockedHandle());
  EXPECT_EQ(nullptr, w->FloatingHandle());
  EXPECT_EQ(w, FindControl(w->Handle()));
  // It still paints and answers the mouse as a docked toolbar.
  EXPECT_EQ(dsTop, Bar->DockingStyle());
  RECT r{};
  GetWindowRect(w->Handle(), &r);
  EXPECT_EQ(LRESULT(HTCLIENT), SendMessage(w->Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.Left + 2, r.Top + 4)));
}

// A window item shows as a button on a vertical bar, also in the window a
// move keeps for docking.
TEST_F(MovingToolbar, DockedAtTheSideAnEditShowsAsAButton) {
  auto* edit = static_cast<TzqBarEdit*>(Manager->AddItem(TzqBarEdit::StaticClass()));
  edit->SetCaption(u"E");
  TzqBarItemLink* link = Bar->ItemLinks()->Add(edit);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, link->Control());
  EXPECT_FALSE(link->Control()->Is<TzqBarButtonControl>());
  const TPoint left = Form->ClientToScreen(TPoint{4, 150});
  std::vector<std::string> during;
  Drag({[&] { MoveMouse(left); }, [&] { qvClock::Advance(21'000); },
        [&] {
          during.push_back(Bar->DockingStyle() == dsLeft ? "left" : "elsewhere");
          during.push_back(link->Control() && link->Control()->Is<TzqBarButtonControl>() ? "button" : "edit");
          Drv->ReleaseButton();
        }});
  // Already during the move, in the docked window kept for it, and after.
  EXPECT_EQ((std::vector<std::string>{"left", "button"}), during);
  ASSERT_EQ(dsLeft, Bar->DockingStyle());
  ASSERT_NE(nullptr, link->Control());
  EXPECT_TRUE(link->Control()->Is<TzqBarButtonControl>());
}

TEST_F(MovingToolbar, ADockWithAPictureOfItsOwnBuffersTheWindowDockedInIt) {
  auto* user = new TzqBarDockControl(Form);
  user->SetParent(Form);
  user->SetBarManager(Manager);
  user->SetDockAlign(dalBottom);
  user->BackgroundBitmap()->SetSize(8, 8);
  ASSERT_TRUE(user->HasOwnBackground());
  TzqBarControl* w = Window(Bar);
  Manager->SetStyle(bmsStandard);
  w->UpdateDoubleBuffered();
  ASSERT_FALSE(w->DoubleBuffered());
  w->ChangeDock(dsBottom, user);
  EXPECT_TRUE(w->DoubleBuffered());
  w->ChangeDock(dsNone, nullptr);
  EXPECT_FALSE(w->DoubleBuffered());
}

TEST_F(MovingToolbar, CtrlKeepsItFloatingAndEscLeavesItWhereItIs) {
  Drag({[&] { Drv->KeyDown(VK_CONTROL); }, [&] { MoveMouse(Zone); }, [&] { qvClock::Advance(50'000); },
        [&] {
          Seen.push_back(Bar->DockingStyle());
          Drv->KeyUp(VK_CONTROL);
          MoveMouse(TPoint{Grip.X - 60, Grip.Y + 40});
        },
        [&] { Drv->PressKey(VK_ESCAPE); },
        [&] {
          MoveMouse(TPoint{Grip.X - 100, Grip.Y + 90});
        },
        [&] { Drv->ReleaseButton(); }});
  EXPECT_EQ((std::vector<TzqBarDockingStyle>{dsNone}), Seen);
  EXPECT_EQ(dsNone, Bar->DockingStyle());
  // It stays where the last move before Esc put it.
  EXPECT_EQ(300 - 60, Window(Bar)->Left());
  EXPECT_EQ(250 + 40, Window(Bar)->Top());
  EXPECT_EQ(240, Bar->FloatLeft());
}

// While customizing, Delete and Esc select or delete in the designer; during
// a move they are the move's: Delete changes nothing, Esc ends the move.
TEST_F(MovingToolbar, KeysDuringAMoveAreTheMovesAlsoWhileCustomizing) {
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  ASSERT_TRUE(designer);
  auto done = ScopeExit([&] {
    Manager->Customizing(false);
    designer->ClearSelection();
  });
  Manager->Customizing(true);
  Application->ProcessMessages();
  TzqBarItemLink* link = Bar->ItemLinks()->Items(0);
  struct TCase {
    const char* Name;
    Word Key;
    TObject* Selected;
    TPoint End;  // where the move leaves the window, as an offset from its start
  };
  const TCase cases[] = {
      {"Delete with the toolbar selected", VK_DELETE, Bar, TPoint{60, 50}},
      {"Esc with a link selected", VK_ESCAPE, link, TPoint{30, 20}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPoint start{Window(Bar)->Left(), Window(Bar)->Top()};
    const TPoint grip{start.X + 8, start.Y + 8};
    MoveMouse(grip);
    Application->ProcessMessages();
    bool moving = false;
    Drag({[&] {
            MoveMouse(TPoint{grip.X + 30, grip.Y + 20});
          },
          [&] {
            moving = Manager->Bars()->IsMoving();
            designer->SelectItem(zqBar::AsSelectableItem(c.Selected), soExclusive);
            Drv->PressKey(c.Key);
          },
          [&] {
            MoveMouse(TPoint{grip.X + 60, grip.Y + 50});
          },
          [&] { Drv->ReleaseButton(); }});
    EXPECT_TRUE(moving);
    ASSERT_EQ(1, Manager->Bars()->Count()) << "the toolbar is still there";
    EXPECT_EQ(c.Selected, designer->LastSelectedObject());
    EXPECT_EQ(1, designer->SelectionCount());
    EXPECT_EQ(start.X + c.End.X, Window(Bar)->Left());
    EXPECT_EQ(start.Y + c.End.Y, Window(Bar)->Top());
    EXPECT_FALSE(designer->FDesignStates.Contains(dsKeyAlreadyProcessed));
  }
}

TEST_F(MovingToolbar, ARefusingOnDockingLeavesItUnchanged) {
  int asked = 0;
  Manager->SetOnDocking([&](TObject*, TzqBarDockingStyle AStyle, TObject*, bool& ACanDock) {
    ++asked;
    ACanDock = AStyle == dsNone ? true : false;
  });
  Drag({[&] { MoveMouse(Zone); }, [&] { qvClock::Advance(50'000); }, [&] { Drv->ReleaseButton(); }});
  EXPECT_GT(asked, 0);
  EXPECT_EQ(dsNone, Bar->DockingStyle());
}

// The window's constant alpha as the display composes it; 255 for an opaque window.
static int AlphaOf(TWinControl* AWindow) {
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributes(AWindow->Handle(), nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return 255;
  return alpha;
}

TEST_F(MovingToolbar, AFloatingToolbarShowsItsOpacityAlsoWhileMovedAndDockedIsOpaque) {
  EXPECT_EQ(255, AlphaOf(Window(Bar)));
  Bar->SetAlphaBlendValue(128);
  EXPECT_EQ(128, AlphaOf(Window(Bar))) << "a floating window takes a new value at once";
  std::vector<int> alphas;
  Drag({[&] {
          MoveMouse(TPoint{Grip.X + 40, Grip.Y + 30});
        },
        [&] {
          Seen.push_back(Bar->DockingStyle());
          alphas.push_back(AlphaOf(Window(Bar)));
          MoveMouse(TPoint{Grip.X + 60, Grip.Y + 50});
        },
        [&] {
          alphas.push_back(AlphaOf(Window(Bar)));
          Drv->ReleaseButton();
        }});
  EXPECT_EQ((std::vector<TzqBarDockingStyle>{dsNone}), Seen);
  EXPECT_EQ((std::vector<int>{128, 128}), alphas);
  EXPECT_EQ(300 + 60, Window(Bar)->Left());
  EXPECT_EQ(128, AlphaOf(Window(Bar)));
  Bar->SetAlphaBlendValue(200);
  EXPECT_EQ(200, AlphaOf(Window(Bar)));
  // Docked, the same toolbar is opaque; floating again, it is see-through again.
  Bar->SetDockingStyle(dsTop);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Window(Bar));
  EXPECT_EQ(255, AlphaOf(Window(Bar)));
  EXPECT_EQ(0, GetWindowLong(Window(Bar)->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  Bar->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  EXPECT_EQ(200, AlphaOf(Window(Bar)));
}

TEST_F(MovingToolbar, ACaptionDoubleClickDocksANeverDockedToolbarInANewLastRow) {
  TzqBar* other = NewBar(u"Other", dsTop, {{u"O", 40, 20}}, 0);
  ASSERT_EQ(1, Manager->GetInternalDockControl(dsTop)->RowCount());
  MoveMouse(Grip);
  Application->ProcessMessages();
  Play({[&] { Drv->ReleaseButton(); }});
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  Drv->PressButton();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(dsTop, Bar->DockingStyle());
  EXPECT_EQ(1, Bar->Row());
  EXPECT_EQ(0, other->Row());
  EXPECT_TRUE(Bar->OneOnRow());
  EXPECT_EQ(2, Manager->GetInternalDockControl(dsTop)->RowCount());
}

TEST_F(ToolbarWindow, AMenuBarAndAToolbarDockedAtTheTopAndAFloatingOnePaintFlat) {
  Manager->SetStyle(bmsFlat);
  ::Script().Structure = {cpIcon, cpText};
  TzqBar* menu = NewBar(u"1.Menu", dsTop, {{u"&Open", 64, 22}, {u"&About", 70, 22}}, 0);
  menu->SetIsMainMenu(true);
  TzqBar* tools = NewBar(u"2.Toolbar", dsTop, {{u"Add", 70, 52}, {u"Convert", 90, 52, true}}, 1);
  tools->SetWholeRow(true);
  TzqBar* floating = NewBar(u"Tools", dsNone, {{u"Cut", 60, 22}, {u"Copy", 64, 22}, {u"Paste", 66, 22, true}});
  floating->SetAllowClose(true);
  floating->SetAllowQuickCustomizing(false);
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  top->RealignAndResize();
  TzqBarControl* fw = Window(floating);
  // Sized by its right edge to two items a row, as a user would.
  const Integer ncw = fw->Width() - fw->ClientWidth();
  RECT sized{Form->Left() + 320, Form->Top() + 200, Form->Left() + 320 + ncw + 130, Form->Top() + 260};
  SendMessage(fw->Handle(), WM_SIZING, WMSZ_RIGHT, LPARAM(&sized));
  fw->SetBounds(sized.Left, sized.Top, sized.Right - sized.Left, sized.Bottom - sized.Top);
  fw->RebuildBar(false);
  for (TzqBar* b : {menu, tools, floating})
    RedrawWindow(Window(b)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  Application->ProcessMessages();
  // Both docked bars fill their rows, one under the other.
  EXPECT_EQ(0, Window(menu)->Top());
  EXPECT_EQ(top->ClientWidth(), Window(menu)->Width());
  EXPECT_EQ(top->ClientWidth(), Window(tools)->Width());
  EXPECT_EQ(Window(menu)->Height() + Manager->DefaultPainter()->BarDockedGetRowIndent(), Window(tools)->Top());
  EXPECT_EQ(top->Height(), Window(tools)->Top() + Window(tools)->Height());
  EXPECT_TRUE(
      qvTest::SaveScreenToPng(*Drv, TRect{30, 30, 660, 460}, {Form->Handle(), fw->Handle()}, "bars-toolbars-flat.png"));
}

// The converter's docked toolbars in the flat style: a one-pixel frame in the
// button face with button-face corner pixels, then the light toolbar face,
// and a gripper 3 pixels long that starts 1 pixel in and stops 3 pixels short
// of both sides, hatched with shadow lines every other pixel: rows on a bar
// docked at the top, columns on one docked at the left.
TEST_F(ToolbarWindow, AFlatDockedToolbarsFrameAndHatchedGripper) {
  Manager->SetStyle(bmsFlat);
  ASSERT_EQ(TzqBarFlatPainter::StaticClass(), Manager->DefaultPainter()->ClassType());
  TzqBar* top = NewBar(u"Top", dsTop, {{u"A", 30, 16}});
  TzqBar* left = NewBar(u"Left", dsLeft, {{u"B", 16, 30}});
  for (TzqBar* b : {top, left})
    RedrawWindow(Window(b)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "bars-flat-docked-frames.png"));
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(nullptr, s);
  const std::vector<std::pair<COLORREF, char>> key = {{GetSysColor(COLOR_BTNFACE), 'F'},
                                                      {GetSysColor(COLOR_BTNSHADOW), 's'},
                                                      {BrushColor(Manager->FlatToolbarsBrush()), '.'}};
  // Window pixels of a rectangle of the bar's window, one row a line; '?' for other colours.
  auto map = [&](TzqBar* ABar, const TRect& R) {
    RECT wr{};
    GetWindowRect(Window(ABar)->Handle(), &wr);
    std::string text;
    for (Integer y = R.Top; y < R.Bottom; ++y) {
      for (Integer x = R.Left; x < R.Right; ++x) {
        const Integer sx = wr.Left + x - s->Rect.Left, sy = wr.Top + y - s->Rect.Top;
        const uint32_t p = s->Pixels[size_t(sy) * size_t(s->Rect.Width()) + size_t(sx)];
        const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        char ch = '?';
        for (const auto& k : key)
          if (k.first == c) ch = k.second;
        text += ch;
      }
      text += '\n';
    }
    return text;
  };
  // 'F' the button face, '.' the light toolbar face, 's' the shadow lines.
  // The top bar's left end, its whole height:
  ASSERT_EQ(20, Window(top)->Height());
  EXPECT_EQ(std::string("FFFFFFFFF\n"
                        "FF.......\n"
                        "F........\n"
                        "F........\n"
                        "F........\n"
                        "F..sss...\n"
                        "F........\n"
                        "F..sss...\n"
                        "F........\n"
                        "F..sss...\n"
                        "F........\n"
                        "F..sss...\n"
                        "F........\n"
                        "F..sss...\n"
                        "F........\n"
                        "F........\n"
                        "F........\n"
                        "F........\n"
                        "FF.......\n"
                        "FFFFFFFFF\n"),
            map(top, TRect{0, 0, 9, 20}));
  // The left bar's top end, its whole width:
  ASSERT_EQ(20, Window(left)->Width());
  EXPECT_EQ(std::string("FFFFFFFFFFFFFFFFFFFF\n"
                        "FF................FF\n"
                        "F..................F\n"
                        "F....s.s.s.s.s.....F\n"
                        "F....s.s.s.s.s.....F\n"
                        "F....s.s.s.s.s.....F\n"
                        "F..................F\n"
                        "F..................F\n"
                        "F..................F\n"),
            map(left, TRect{0, 0, 20, 9}));
}

TEST_F(ToolbarWindow, TheBackgroundPictureRunsOnFromTheFrameIntoTheClient) {
  // A 5 x 5 checker of a 2-pixel and a 3-pixel band each way: no grip width hides a shift.
  auto expected = [](Integer x, Integer y) { return ((x % 5) < 2) == ((y % 5) < 2) ? clRed : clBlue; };
  auto checker = [&](TBitmap* ABitmap) {
    ABitmap->SetSize(5, 5);
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 5; ++x) ABitmap->Canvas()->SetPixels(x, y, expected(x, y));
  };
  // The lower item stands in the middle of the taller one's row, the background above it.
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 20, 20}, {u"B", 20, 30}});
  TzqBarControl* w = Window(bar);
  EXPECT_FALSE(w->HasOwnBackground());
  EXPECT_FALSE(w->DoubleBuffered());
  const TRect frame = w->ContentOffsets(dsTop);
  ASSERT_GT(frame.Left, 0);  // the drag grip
  const TRect item = ItemRect(bar, 0);
  ASSERT_GE(item.Top, 4);
  // The dock's picture is tiled from the dock's origin, the toolbar's own from the window's.
  struct TCase {
    const char* Name;
    bool Own;
  };
  for (const TCase& c : {TCase{"dock", false}, TCase{"own", true}}) {
    SCOPED_TRACE(c.Name);
    TBitmap own;
    if (c.Own) {
      checker(&own);
      bar->SetBackgroundBitmap(&own);
    } else {
      checker(Manager->Backgrounds()->Bar());
      Manager->RefreshDocksAndBars();
    }
    EXPECT_TRUE(w->HasOwnBackground());
    EXPECT_TRUE(w->HasBackgroundImage());
    EXPECT_TRUE(w->DoubleBuffered());
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()},
                                        std::string("bars-toolbar-checker-") + c.Name + ".png"));
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    ASSERT_NE(s, nullptr);
    // The empty client area above the item: every pixel where the tiling puts it.
    const TPoint origin = c.Own ? TPoint{0, 0} : TPoint{w->Left(), w->Top()};
    for (Integer y = 0; y < item.Top; ++y)
      for (Integer x = item.Left; x < item.Right; ++x) {
        const TPoint screen = w->ClientToScreen(TPoint{x, y});
        const uint32_t p =
            s->Pixels[size_t(screen.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(screen.X - s->Rect.Left)];
        const TPoint at{origin.X + frame.Left + x, origin.Y + frame.Top + y};
        ASSERT_EQ(COLORREF(ColorToRGB(expected(at.X, at.Y))), RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))
            << "client " << x << "," << y;
      }
  }
  // A colour of its own counts as its own background too.
  bar->SetBackgroundBitmap(nullptr);
  Manager->Backgrounds()->Bar()->SetSize(0, 0);
  Manager->RefreshDocksAndBars();
  EXPECT_FALSE(w->DoubleBuffered());
  bar->SetColor(clYellow);
  EXPECT_TRUE(w->HasOwnBackground());
  EXPECT_TRUE(w->DoubleBuffered());
  // ... and shows: the empty client area is painted in it.
  RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "bars-toolbar-own-colour.png"));
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  for (Integer y = 0; y < item.Top; ++y)
    for (Integer x = item.Left; x < item.Right; ++x) {
      const TPoint screen = w->ClientToScreen(TPoint{x, y});
      const uint32_t p =
          s->Pixels[size_t(screen.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(screen.X - s->Rect.Left)];
      ASSERT_EQ(COLORREF(ColorToRGB(clYellow)), RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))
          << "client " << x << "," << y;
    }
}

TEST_F(ToolbarWindow, GlyphsLetTheManagersOrTheDocksPictureShowThrough) {
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 20, 20}});
  // The refresh may rebuild the painter and the controls: ask anew each time.
  const auto transparent = [&] {
    TzqBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
    return control && Window(bar)->GetPainter()->IsGlyphImageTransparent(control);
  };
  EXPECT_FALSE(transparent());
  Manager->Backgrounds()->Bar()->SetSize(4, 4);
  Manager->RefreshDocksAndBars();
  EXPECT_TRUE(transparent());
  Manager->Backgrounds()->Bar()->SetSize(0, 0);
  Manager->RefreshDocksAndBars();
  EXPECT_FALSE(transparent());
}

// Under the flat and Office 11 looks the main menu and a status bar keep the
// button face, where the other toolbars take the look's own face.
TEST_F(ToolbarWindow, TheMainMenuAndAStatusBarPaintTheButtonFaceInTheFlatAndOffice11Looks) {
  ::Script().Structure = {cpIcon, cpText};
  TzqBar* menu = NewBar(u"1.Menu", dsTop, {{u"File", 50, 20}, {u"Help", 60, 20}}, 0);
  menu->SetIsMainMenu(true);
  menu->SetWholeRow(true);
  TzqBar* tools = NewBar(u"2.Toolbar", dsTop, {{u"Add", 60, 20}, {u"Convert", 90, 20}}, 1);
  tools->SetWholeRow(true);
  TzqBar* status = NewBar(u"Status", dsBottom, {{u"Ready", 60, 20}});
  status->SetBorderStyle(bbsNone);
  status->SetWholeRow(true);
  status->SetSizeGrip(true);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (auto [style, png] : {std::pair{bmsFlat, "bars-menu-status-face-flat.png"},
                            std::pair{bmsOffice11, "bars-menu-status-face-office11.png"}}) {
    SCOPED_TRACE(png);
    Manager->SetStyle(style);
    Application->ProcessMessages();
    for (TzqBar* b : {menu, tools, status})
      RedrawWindow(Window(b)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    ASSERT_TRUE(Window(status)->IsStatusBar());
    ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, png));
    TzqBarPainter* painter = Window(tools)->GetPainter();
    ASSERT_NE(face, BrushColor(painter->BarToolbarBrush(Window(tools))));
    EXPECT_EQ(face, BrushColor(Window(menu)->GetToolbarBrush()));
    EXPECT_EQ(face, BrushColor(Window(status)->GetToolbarBrush()));
    EXPECT_EQ(BrushColor(painter->BarToolbarBrush(Window(tools))), BrushColor(Window(tools)->GetToolbarBrush()));
    // What the screen shows past the last item of each bar.
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    auto after = [&](TzqBar* ABar) {
      const TRect item = ItemRect(ABar, ABar->ItemLinks()->Count() - 1);
      const TPoint at = Window(ABar)->ClientToScreen(TPoint{item.Right + 20, (item.Top + item.Bottom) / 2});
      const uint32_t p = s->Pixels[size_t(at.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(at.X - s->Rect.Left)];
      return COLORREF(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    };
    // Office 11 lays its own gradient under the bars: there the brush shows
    // only where items paint the bar's face around them.
    if (style == bmsFlat) {
      EXPECT_EQ(face, after(menu));
      EXPECT_EQ(face, after(status));
      EXPECT_EQ(BrushColor(Manager->FlatToolbarsBrush()), after(tools));
    }
  }
}

TEST_F(ToolbarWindow, AStatusBarShowsTheManagersBarPicture) {
  TzqBar* status = NewBar(u"Status", dsBottom, {{u"S", 30, 20}});
  status->SetBorderStyle(bbsNone);
  status->SetWholeRow(true);
  TzqBarControl* w = Window(status);
  ASSERT_TRUE(w->IsStatusBar());
  // Stripes two pixels wide, red and blue.
  TBitmap* picture = Manager->Backgrounds()->Bar();
  picture->SetSize(4, 4);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) picture->Canvas()->SetPixels(x, y, x < 2 ? clRed : clBlue);
  Manager->RefreshDocksAndBars();
  RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "bars-status-picture.png"));
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  std::set<COLORREF> colours;
  const TRect item = ItemRect(status, 0);
  for (Integer x = item.Right + 1; x < item.Right + 9; ++x) {
    const TPoint screen = w->ClientToScreen(TPoint{x, item.Top + 2});
    const uint32_t p =
        s->Pixels[size_t(screen.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(screen.X - s->Rect.Left)];
    colours.insert(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  }
  EXPECT_EQ((std::set<COLORREF>{COLORREF(ColorToRGB(clRed)), COLORREF(ColorToRGB(clBlue))}), colours);
}

TEST_F(ToolbarWindow, WhileAnotherManagerCustomizesTheToolbarIsHatchedFrameAndClient) {
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 20, 20}, {u"B", 20, 30}});
  TzqBarControl* w = Window(bar);
  const TRect frame = w->ContentOffsets(dsTop);
  const TRect item = ItemRect(bar, 0);
  ASSERT_GE(item.Top, 4);
  // The window's pixels, row by row: the frame left of the client and the client above item A,
  // as the window itself repainted them.
  auto picture = [&](const char* AFile) {
    Application->ProcessMessages();
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, AFile));
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    std::vector<uint32_t> framePart, clientPart;
    const TPoint corner = w->ClientToScreen(TPoint{-frame.Left, -frame.Top});
    for (Integer y = 0; y < w->Height(); ++y)
      for (Integer x = 0; x < frame.Left; ++x)
        framePart.push_back(s->Pixels[size_t(corner.Y + y - s->Rect.Top) * size_t(s->Rect.Width()) +
                                      size_t(corner.X + x - s->Rect.Left)]);
    for (Integer y = 0; y < item.Top; ++y)
      for (Integer x = item.Left; x < item.Right; ++x) {
        const TPoint p = w->ClientToScreen(TPoint{x, y});
        clientPart.push_back(
            s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)]);
      }
    return std::make_pair(framePart, clientPart);
  };
  const auto plain = picture("bars-toolbar-plain.png");
  // A second manager of the same form (one of a panel) starts customizing: nothing else repaints
  // the first one's toolbar.
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 300, 100, 50);
  auto* other = new TzqBarManager(panel);
  other->Customizing(true);
  const auto hatched = picture("bars-toolbar-hatched.png");
  EXPECT_NE(plain.first, hatched.first);
  EXPECT_NE(plain.second, hatched.second);
  // The hatch has two colours: it is no mere fill.
  EXPECT_GT(std::set<uint32_t>(hatched.second.begin(), hatched.second.end()).size(), 1u);
  other->Customizing(false);
  const auto after = picture("bars-toolbar-plain-again.png");
  EXPECT_EQ(plain.first, after.first);
  EXPECT_EQ(plain.second, after.second);
  delete other;
}

TEST_F(ToolbarWindow, TakingTheFocusLeavesTheHoveredBarCancelsModesAndRaisesTheMasterForm) {
  struct TCountingForm : TForm {
    using TForm::TForm;
    void WndProc(TMessage& Message) override {
      if (Message.Msg == CM_CANCELMODE) ++Cancels;
      TForm::WndProc(Message);
    }
    Integer Cancels = 0;
  };
  TzqBar* menu = NewBar(u"Menu", dsTop, {{u"File", 40, 20}, {u"Edit", 40, 20}});
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}}, 1);
  // The child's system menu heads the menu bar, as when a maximized MDI child merges.
  auto* system = static_cast<TSystemMenuSubItem*>(Manager->AddItem(TSystemMenuSubItem::StaticClass()));
  menu->ItemLinks()->Insert(0)->SetItem(system);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, dynamic_cast<TSystemMenuSubItemControl*>(menu->ItemLinks()->Items(0)->Control()));
  // The mouse rests on a button of the other bar, which lights.
  const TRect open = ItemRect(tools, 1);
  MoveMouse(Window(tools)->ClientToScreen(TPoint{(open.Left + open.Right) / 2, (open.Top + open.Bottom) / 2}));
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Window(tools)->SelectedItemControl());
  // Another form of the program is above the master form and active.
  auto* other = new TCountingForm(nullptr);
  other->SetBounds(500, 300, 300, 200);
  other->Show();
  SetActiveWindow(other->Handle());
  Application->ProcessMessages();
  ASSERT_EQ(other->Handle(), GetActiveWindow());
  auto above = [](HWND AUpper, HWND ALower) {
    for (HWND w = GetWindow(ALower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
      if (w == AUpper) return true;
    return false;
  };
  ASSERT_TRUE(above(other->Handle(), Form->Handle()));

  Window(menu)->BarGetFocus(nullptr);
  EXPECT_EQ(nullptr, Window(tools)->SelectedItemControl());
  EXPECT_EQ(1, other->Cancels);
  EXPECT_TRUE(above(Form->Handle(), other->Handle()));
  EXPECT_EQ(menu->ItemLinks()->Items(1)->Control(), Window(menu)->SelectedItemControl());
  Window(menu)->SetIsActive(false);
  delete other;
}

TEST_F(ToolbarWindow, TakingTheFocusLeavesTheHoveredBarOfTheActiveForm) {
  TzqBar* menu = NewBar(u"Menu", dsTop, {{u"File", 40, 20}, {u"Edit", 40, 20}});
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}}, 1);
  SetActiveWindow(Form->Handle());
  Application->ProcessMessages();
  const TRect open = ItemRect(tools, 1);
  MoveMouse(Window(tools)->ClientToScreen(TPoint{(open.Left + open.Right) / 2, (open.Top + open.Bottom) / 2}));
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Window(tools)->SelectedItemControl());
  ASSERT_TRUE(Manager->IsMouseTracking(Window(tools)));
  Window(menu)->BarGetFocus(nullptr);
  // The mouse has not moved, yet the keyboard leads now: the hovered button goes dark.
  EXPECT_EQ(nullptr, Window(tools)->SelectedItemControl());
  EXPECT_FALSE(Manager->IsMouseTracking(Window(tools)));
  Window(menu)->SetIsActive(false);
}

TEST_F(ToolbarWindow, TheBarTakingTheFocusBecomesTheManagersFocusedOneUntilItLosesIt) {
  TzqBar* menu = NewBar(u"Menu", dsTop, {{u"File", 40, 20}, {u"Edit", 40, 20}});
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}}, 1);
  ASSERT_EQ(nullptr, Manager->FocusedBarControl());
  Window(menu)->BarGetFocus(nullptr);
  EXPECT_EQ(Window(menu), Manager->FocusedBarControl());
  EXPECT_TRUE(Window(menu)->IsFocused());
  // A popup toolbar opened from it takes the bar focus and hands it back.
  auto* popup = new TzqBarPopupControl(Manager);
  popup->InitPopup(Window(menu), tools);
  popup->Popup(TRect{100, 100, 120, 120});
  Application->ProcessMessages();
  popup->BarGetFocus(nullptr);
  EXPECT_EQ(popup, Manager->FocusedBarControl());
  EXPECT_EQ(Window(menu), popup->PrevFocusedBarControl());
  popup->BarLostFocus();
  EXPECT_EQ(Window(menu), Manager->FocusedBarControl());
  popup->SetIsActive(false);
  delete popup;
  // The bar it came from has gone: nobody holds the bar focus then.
  TzqBar* other = NewBar(u"Other", dsTop, {{u"Cut", 20, 20}}, 2);
  Window(other)->BarGetFocus(nullptr);
  Window(menu)->BarGetFocus(nullptr);
  ASSERT_EQ(Window(menu), Manager->FocusedBarControl());
  ASSERT_EQ(Window(other), Window(menu)->PrevFocusedBarControl());
  delete other;
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Window(menu)->PrevFocusedBarControl());
  Window(menu)->BarLostFocus();
  EXPECT_EQ(nullptr, Manager->FocusedBarControl());
}

TEST_F(ToolbarWindow, APressOnABarInMenuModeWithoutTheKeyboardTakesItWhenTheBarNeedsIt) {
  auto* dock = new TFocusNeedingDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}});
  tools->SetDockControl(dock);
  Application->ProcessMessages();
  TzqBarControl* w = Window(tools);
  ASSERT_EQ(TFocusNeedingBarControl::StaticClass(), w->ClassType());
  w->SetIsActive(true);
  ASSERT_TRUE(w->IsActive());
  ASSERT_EQ(nullptr, Manager->FocusedBarControl());
  const TRect open = ItemRect(tools, 1);
  MoveMouse(w->ClientToScreen(TPoint{(open.Left + open.Right) / 2, (open.Top + open.Bottom) / 2}));
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(w, Manager->FocusedBarControl());
  EXPECT_EQ(tools->ItemLinks()->Items(1)->Control(), w->SelectedItemControl());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  w->BarLostFocus();
  w->SetIsActive(false);
}

TEST_F(ToolbarWindow, NavigatingFromAToolbarIntoItsPopupKeepsTheToolbarInMenuMode) {
  TzqBar* menu = NewBar(u"Menu", dsTop, {{u"File", 40, 20}, {u"Edit", 40, 20}});
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}}, 1);
  TzqBarItemControl* first = menu->ItemLinks()->Items(0)->Control();
  Window(menu)->BarGetFocus(first);
  auto* popup = new TzqBarPopupControl(Manager);
  popup->InitPopup(Window(menu), tools);
  popup->InternalBar()->ItemLinks()->Add(tools->ItemLinks()->Items(0)->Item());
  popup->Popup(TRect{100, 100, 120, 120});
  Application->ProcessMessages();
  TzqBarItemControl* inside = popup->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, inside);
  popup->BarGetFocus(inside);
  ASSERT_EQ(popup, Manager->FocusedBarControl());
  ASSERT_TRUE(Window(menu)->IsActive());
  // The selection leaves the menu bar's item for the popup's: the menu bar only lets its item go.
  first->IAccessibilityHelper()->GetBarHelper()->ClearSelectedObject(inside->IAccessibilityHelper());
  EXPECT_EQ(nullptr, Window(menu)->SelectedItemControl());
  EXPECT_TRUE(Window(menu)->IsActive());
  EXPECT_TRUE(popup->IsActive());
  EXPECT_EQ(popup, Manager->FocusedBarControl());
  // From the bar holding the bar focus, leaving the items ends its menu mode.
  inside->IAccessibilityHelper()->GetBarHelper()->ClearSelectedObject(nullptr);
  EXPECT_FALSE(popup->IsActive());
  delete popup;
  Window(menu)->SetIsActive(false);
}

TEST_F(ToolbarWindow, InMenuModeTheSelectionStaysWhileTheMouseCrossesEmptySpace) {
  // The group's gap before the second button is empty space of the bar.
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20, true}});
  TzqBarControl* w = Window(tools);
  SetActiveWindow(Form->Handle());
  Application->ProcessMessages();
  const TRect open = ItemRect(tools, 1);
  const TPoint onOpen{(open.Left + open.Right) / 2, (open.Top + open.Bottom) / 2};
  const TPoint empty{open.Left - 2, onOpen.Y};
  ASSERT_GT(empty.X, ItemRect(tools, 0).Right);
  ASSERT_EQ(nullptr, w->ItemAtPos(empty));
  TzqBarItemControl* first = tools->ItemLinks()->Items(0)->Control();
  w->BarGetFocus(first);
  MoveMouse(w->ClientToScreen(empty));
  Application->ProcessMessages();
  EXPECT_EQ(first, w->SelectedItemControl());
  // Over a control the selection follows the mouse.
  MoveMouse(w->ClientToScreen(onOpen));
  Application->ProcessMessages();
  EXPECT_EQ(tools->ItemLinks()->Items(1)->Control(), w->SelectedItemControl());
  w->SetIsActive(false);
  // Outside menu mode empty space lights nothing.
  MoveMouse(w->ClientToScreen(TPoint{onOpen.X + 1, onOpen.Y}));
  Application->ProcessMessages();
  ASSERT_NE(nullptr, w->SelectedItemControl());
  MoveMouse(w->ClientToScreen(empty));
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, w->SelectedItemControl());
}

TEST_F(ToolbarWindow, AnItemsRegionTakesInItsSeparator) {
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20, true}});
  TzqBarControl* w = Window(tools);
  TzqBarItemControl* open = tools->ItemLinks()->Items(1)->Control();
  Integer index = -1;
  ASSERT_TRUE(w->ViewInfo()->IsAssociatedWithSeparator(open, index));
  const TRect s = w->ViewInfo()->GetSeparatorInfo(index).Bounds;
  const TRect r = w->CalcItemRect(open);
  HRGN region = w->CreateItemRegion(open);
  EXPECT_TRUE(PtInRegion(region, (s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2));
  EXPECT_TRUE(PtInRegion(region, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  EXPECT_FALSE(PtInRegion(region, r.Right + 1, (r.Top + r.Bottom) / 2));
  DeleteObject(region);
  // The first item has no separator: its region is its rectangle.
  TzqBarItemControl* first = tools->ItemLinks()->Items(0)->Control();
  region = w->CreateItemRegion(first);
  EXPECT_FALSE(PtInRegion(region, (s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2));
  const TRect f = w->CalcItemRect(first);
  EXPECT_TRUE(PtInRegion(region, f.Left, f.Top));
  DeleteObject(region);
}

TEST_F(ToolbarWindow, TheFocusedBarKeepsTheMouseOverAWindowLyingOnIt) {
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}});
  TzqBarControl* w = Window(tools);
  // A window of another kind covers the bar's second button.
  const TRect open = ItemRect(tools, 1);
  const TPoint screen = w->ClientToScreen(TPoint{open.Left, open.Top});
  HWND cover = CreateWindowEx(WS_EX_TOPMOST, u"BUTTON", u"", WS_POPUP | WS_VISIBLE, screen.X, screen.Y, 60, 60, nullptr,
                              nullptr, 0, nullptr);
  auto destroy = ScopeExit([&] { DestroyWindow(cover); });
  // Beyond the bar's items, under the covering window.
  const TPoint beside{open.Right + 10, open.Top + 2};
  ASSERT_LT(beside.X, w->ClientWidth());
  EXPECT_FALSE(w->ContainsTrackedPoint(beside));
  w->BarGetFocus(nullptr);
  EXPECT_TRUE(w->ContainsTrackedPoint(beside));
  EXPECT_FALSE(w->ContainsTrackedPoint(TPoint{w->ClientWidth() + 50, 2}));
  w->SetIsActive(false);
  EXPECT_FALSE(w->ContainsTrackedPoint(beside));
}

TEST_F(ToolbarWindow, ADockedToolbarLightsNothingWhileItsFormIsInactive) {
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}});
  TzqBarControl* w = Window(tools);
  const TRect open = ItemRect(tools, 1);
  auto hover = [&] {
    w->SelectItemControl(nullptr);
    MoveMouse(TPoint{0, 0});
    Application->ProcessMessages();
    MoveMouse(w->ClientToScreen(TPoint{(open.Left + open.Right) / 2, (open.Top + open.Bottom) / 2}));
    Application->ProcessMessages();
    return w->SelectedItemControl() != nullptr;
  };
  // Some other window of the program is active, away from the bar.
  auto window = [&](HWND AOwner) {
    HWND h = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 500, 350, 50, 50, AOwner, nullptr, 0, nullptr);
    SetActiveWindow(h);
    Application->ProcessMessages();
    return h;
  };
  SetActiveWindow(Form->Handle());
  Application->ProcessMessages();
  EXPECT_TRUE(hover());
  HWND stranger = window(nullptr);
  EXPECT_FALSE(hover());
  DestroyWindow(stranger);
  // A window the form owns, such as a dialog of its own, leaves the bar lighting.
  HWND owned = window(Form->Handle());
  EXPECT_TRUE(hover());
  DestroyWindow(owned);
}

TEST_F(ToolbarWindow, APopupToolbarOfAnotherBarHoldsTheHotTracking) {
  TzqBar* menu = NewBar(u"Menu", dsTop, {{u"File", 40, 20}, {u"Edit", 40, 20}});
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}, {u"Open", 20, 20}}, 1);
  SetActiveWindow(Form->Handle());
  Application->ProcessMessages();
  auto hover = [&](TzqBar* ABar) {
    TzqBarControl* w = Window(ABar);
    w->SelectItemControl(nullptr);
    MoveMouse(TPoint{0, 0});
    Application->ProcessMessages();
    const TRect r = ItemRect(ABar, 1);
    MoveMouse(w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    Application->ProcessMessages();
    return w->SelectedItemControl() != nullptr;
  };
  auto* popup = new TzqBarPopupControl(Manager);
  popup->InitPopup(Window(menu), tools);
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  controller->ShowQuickControl(popup, nullptr, TRect{500, 300, 520, 320});
  Application->ProcessMessages();
  ASSERT_EQ(popup, controller->QuickControl());
  ASSERT_TRUE(popup->LocksOtherBarsTracking());
  EXPECT_FALSE(hover(tools));
  // The bar it was opened from goes on lighting.
  EXPECT_TRUE(hover(menu));
  delete popup;
  ASSERT_EQ(nullptr, controller->QuickControl());
  EXPECT_TRUE(hover(tools));
}

TEST_F(ToolbarWindow, AToolbarWhoseWindowIsDestroyedFromOutsideGoesInvisible) {
  TzqBar* floating = NewBar(u"Float", dsNone, {{u"New", 20, 20}});
  TzqBar* docked = NewBar(u"Dock", dsTop, {{u"Open", 20, 20}});
  // The program's own re-creation of the form's windows brings the docked window back by itself.
  Form->RecreateWnd();
  Form->HandleNeeded();
  Application->ProcessMessages();
  ASSERT_TRUE(docked->Visible());
  ASSERT_NE(nullptr, Window(docked));
  EXPECT_TRUE(Window(docked)->HandleAllocated());
  EXPECT_EQ(-1, Manager->IndexInRestoringList(docked));
  for (TzqBar* bar : {floating, docked}) {
    SCOPED_TRACE(bar == floating ? "floating" : "docked");
    DestroyWindow(Window(bar)->Handle());
    Application->ProcessMessages();
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(nullptr, Window(bar));
    // It waits to come back with its owner's window.
    EXPECT_GE(Manager->IndexInRestoringList(bar), 0);
  }
}

TEST_F(ToolbarWindow, AFontChangeMeasuresTheTextAgainAndAnEnabledChangeRebuilds) {
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}});
  TzqBarControl* w = Window(tools);
  TzqBarItemLink* link = tools->ItemLinks()->Items(0);
  const Integer textSize = w->TextSize();
  tools->Font()->SetHeight(-30);
  Application->ProcessMessages();
  EXPECT_GT(w->TextSize(), textSize);
  // A rebuilt bar starts without a selection.
  w->SetSelectedItemControl(link->Control());
  w->SetEnabled(false);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, w->SelectedItemControl());
  w->SetEnabled(true);
}

TEST_F(ToolbarWindow, AFontChangeBuildsTheToolbarAgainWithoutItsSelection) {
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"Convert", 20, 20}});
  TzqBarControl* w = Window(tools);
  TzqBarItemLink* link = tools->ItemLinks()->Items(0);
  TzqBarItemControl* before = link->Control();
  TcxObjectLink* old = CreateObjectLink(before);
  w->SetSelectedItemControl(before);
  tools->Font()->SetHeight(-30);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, w->SelectedItemControl());
  // The items get controls measured in the new font, laid out again.
  EXPECT_EQ(nullptr, old->Ref);
  DestroyObjectLink(old);
  ASSERT_NE(nullptr, link->Control());
  EXPECT_EQ(1, w->ViewInfo()->ItemControlCount());
}

TEST_F(ToolbarWindow, EditsOnAToolbarWithItsOwnFontUseThatFont) {
  TzqBar* tools = NewBar(u"Tools", dsTop, {{u"New", 20, 20}});
  TzqBarControl* w = Window(tools);
  EXPECT_EQ(Manager->EditFont(), w->GetEditFont());
  tools->Font()->SetHeight(-30);
  ASSERT_TRUE(tools->UseOwnFont());
  EXPECT_EQ(-30, w->GetEditFont()->Height());
  tools->SetUseOwnFont(false);
  EXPECT_EQ(Manager->EditFont(), w->GetEditFont());
}

TEST_F(ToolbarWindow, AClickBringsAFloatingToolbarAboveTheOthers) {
  TzqBar* lower = NewBar(u"Lower", dsNone, {{u"A", 40, 40}});
  TzqBar* upper = NewBar(u"Upper", dsNone, {{u"B", 40, 40}});
  Window(lower)->SetBounds(100, 100, 120, 80);
  Window(upper)->SetBounds(150, 120, 120, 80);
  SetWindowPos(Window(upper)->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Application->ProcessMessages();
  auto above = [](HWND AUpper, HWND ALower) {
    for (HWND h = GetWindow(ALower, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
      if (h == AUpper) return true;
    return false;
  };
  ASSERT_TRUE(above(Window(upper)->Handle(), Window(lower)->Handle()));
  const HWND active = GetActiveWindow();
  // A part of the lower one that the upper one does not cover.
  Drv->Click(105, 175);
  Application->ProcessMessages();
  EXPECT_TRUE(above(Window(lower)->Handle(), Window(upper)->Handle()));
  EXPECT_EQ(active, GetActiveWindow());
}

TEST_F(ToolbarWindow, ADockedToolbarShowingItsRecentItemsRebuildsWhenOneComesOrGoes) {
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 20, 20}, {u"B", 20, 20}});
  TzqBarControl* w = Window(bar);
  TzqBarItemLinks* links = bar->ItemLinks();
  TzqBarItemLink* b = links->Items(1);
  auto posted = [&] {
    MSG m{};
    const bool found = PeekMessage(&m, w->Handle(), zqBar::WM_REBUILDBAR, zqBar::WM_REBUILDBAR, PM_REMOVE);
    Application->ProcessMessages();
    return found;
  };
  for (TzqBarManagerStyle style : {bmsStandard, bmsFlat}) {
    SCOPED_TRACE(int(style));
    Manager->SetStyle(style);
    Application->ProcessMessages();
    links->SetRecentItemCount(1);
    // The standard look shows no recent items: every link is shown and nothing changes.
    const bool recent = style != bmsStandard;
    ASSERT_EQ(recent ? 1 : 2, links->VisibleItemCount());
    ASSERT_EQ(recent ? -1 : 1, b->VisibleIndex());
    b->BringToTopInRecentList(true);
    EXPECT_EQ(recent, posted());
    EXPECT_EQ(recent ? 0 : 1, b->VisibleIndex());
    b->SendToBottomInRecentList();
    EXPECT_EQ(recent, posted());
    links->SetRecentItemCount(-1);
  }
}

TEST_F(ToolbarWindow, ATooShortToolbarShowsItsMostRecentlyUsedItemsFirst) {
  for (TzqBarDockingStyle side : {dsTop, dsLeft}) {
    SCOPED_TRACE(side == dsTop ? "top" : "left");
    const bool vertical = side == dsLeft;
    TzqBar* bar = NewBar(u"Tools", side, {{u"A", 40, 40}, {u"B", 40, 40}, {u"C", 40, 40}, {u"D", 40, 40}});
    TzqBarControl* w = Window(bar);
    TzqBarItemLinks* links = bar->ItemLinks();
    TzqDockControl* dock = Manager->GetInternalDockControl(side);
    auto along = [&](TWinControl* AControl) { return vertical ? AControl->ClientHeight() : AControl->ClientWidth(); };
    // The captions of the items the window shows whole, in their order.
    auto shown = [&] {
      std::string s;
      for (Integer i = 0; i < links->Count(); ++i) {
        const TRect r = links->Items(i)->ItemRect();
        if (links->Items(i)->VisibleIndex() >= 0 && r.Width() > 0 && (vertical ? r.Bottom : r.Right) <= along(w))
          s += char(links->Items(i)->Caption()[0]);
      }
      return s;
    };
    // The form made as long as the grip, the mark and so many items, and some.
    auto resize = [&](Integer ALength) {
      if (vertical)
        Form->SetClientHeight(ALength);
      else
        Form->SetClientWidth(ALength);
      Application->ProcessMessages();
    };
    const Integer full = along(Form);
    const Integer slack = along(Form) - along(dock);
    auto narrow = [&](Integer AItems) {
      const TRect o = w->ContentOffsets(side);
      resize(slack + (vertical ? o.Top + o.Bottom : o.Left + o.Right) + w->GetMarkSize() + AItems * 40 + 25);
    };
    for (TzqBarManagerStyle style : {bmsStandard, bmsFlat}) {
      SCOPED_TRACE(int(style));
      Manager->SetStyle(style);
      Application->ProcessMessages();
      ASSERT_EQ("ABCD", shown());
      // Used by the mouse: C, then A, then D.
      for (Integer i : {2, 0, 3}) {
        const TRect r = links->Items(i)->ItemRect();
        const TPoint p = w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        Drv->Click(p.X, p.Y);
        Application->ProcessMessages();
      }
      // The standard look keeps no recency: the leading items stay.
      const bool recent = style != bmsStandard;
      narrow(2);
      EXPECT_EQ(recent ? "AD" : "AB", shown());
      narrow(3);
      EXPECT_EQ(recent ? "ACD" : "ABC", shown());
      if (recent && !vertical) {
        ASSERT_TRUE(
            qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "bars-toolbar-recent-items.png"));
      }
      // B, hidden, used from elsewhere, comes back in place of the least recent.
      links->Items(1)->BringToTopInRecentList(true);
      Application->ProcessMessages();
      EXPECT_EQ(recent ? "ABD" : "ABC", shown());
      resize(full);
      EXPECT_EQ("ABCD", shown());
    }
    bar->SetVisible(false);
    Application->ProcessMessages();
  }
}

TEST_F(ToolbarWindow, AShortDockedToolbarThatFloatsShowsAllItsItemsAgain) {
  Manager->SetStyle(bmsFlat);
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 40, 40}, {u"B", 40, 40}, {u"C", 40, 40}, {u"D", 40, 40}});
  TzqBarItemLinks* links = bar->ItemLinks();
  for (Integer i : {2, 0, 3}) {
    const TRect r = links->Items(i)->ItemRect();
    const TPoint p = Window(bar)->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->Click(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Room for two items: the most recent ones stay.
  TzqDockControl* dock = Manager->GetInternalDockControl(dsTop);
  const TRect o = Window(bar)->ContentOffsets(dsTop);
  Form->SetClientWidth(Form->ClientWidth() - dock->ClientWidth() + o.Left + o.Right + Window(bar)->GetMarkSize() +
                       2 * 40 + 25);
  Application->ProcessMessages();
  ASSERT_EQ(2, links->VisibleItemCount());
  bar->SetFloatClientWidth(400);
  bar->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  EXPECT_EQ(4, links->VisibleItemCount());
  for (Integer i = 0; i < links->Count(); ++i) EXPECT_GT(links->Items(i)->ItemRect().Width(), 0) << i;
}

TEST_F(ToolbarWindow, AWindowFollowsItsToolbarBetweenUserAndInternalDocks) {
  // Hidden: no window and no row until shown.
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetCaption(u"Hidden");
  bar->SetDockingStyle(dsTop);
  EXPECT_EQ(nullptr, bar->Control());
  EXPECT_EQ(nullptr, bar->DockRow());
  bar->SetVisible(true);
  ASSERT_NE(nullptr, Window(bar));
  EXPECT_EQ(Manager->GetInternalDockControl(dsTop), Window(bar)->Parent());
  ASSERT_NE(nullptr, bar->DockRow());

  auto* user = new TzqBarDockControl(Form);
  user->SetParent(Form);
  user->SetBarManager(Manager);
  user->SetDockAlign(dalBottom);
  bar->SetDockControl(user);
  EXPECT_EQ(user, Window(bar)->Parent());
  EXPECT_EQ(dsBottom, Window(bar)->DockingStyle());
  EXPECT_GT(user->Height(), 0);
  // Clearing the dock keeps the style: the window goes to the internal dock of that style.
  bar->SetDockControl(nullptr);
  EXPECT_EQ(dsBottom, bar->DockingStyle());
  EXPECT_EQ(Manager->GetInternalDockControl(dsBottom), Window(bar)->Parent());
  EXPECT_EQ(0, user->Height());
  // A style of its own clears the user dock.
  bar->SetDockControl(user);
  bar->SetDockingStyle(dsLeft);
  EXPECT_EQ(nullptr, bar->DockControl());
  EXPECT_EQ(Manager->GetInternalDockControl(dsLeft), Window(bar)->Parent());
  EXPECT_TRUE(Window(bar)->IsRealVertical());
  // Hidden again: the window goes, and the left dock shrinks back.
  bar->SetVisible(false);
  EXPECT_EQ(nullptr, bar->Control());
  EXPECT_EQ(0, Manager->GetInternalDockControl(dsLeft)->Width());
}

TEST_F(ToolbarWindow, ADockedToolbarDraggedByItsGripFloatsAtOnce) {
  TzqBar* bar = NewBar(u"Docked", dsTop, {{u"A", 40, 22}, {u"B", 40, 22}});
  TzqBarControl* w = Window(bar);
  RECT r{};
  GetWindowRect(w->Handle(), &r);
  const TPoint grip{r.Left + 2, r.Top + (r.Bottom - r.Top) / 2};
  const TPoint away = Form->ClientToScreen(TPoint{250, 200});
  MoveMouse(grip);
  Application->ProcessMessages();
  std::vector<TzqBarDockingStyle> seen;
  Play({[&] { MoveMouse(away); },
        [&] {
          seen.push_back(bar->DockingStyle());
          Drv->ReleaseButton();
        }});
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ((std::vector<TzqBarDockingStyle>{dsNone}), seen);
  EXPECT_EQ(dsNone, bar->DockingStyle());
  ASSERT_NE(nullptr, Window(bar));
  EXPECT_EQ(nullptr, Window(bar)->Parent());
  EXPECT_TRUE(IsWindowVisible(Window(bar)->Handle()));
  EXPECT_EQ(Window(bar)->Left(), bar->FloatLeft());
  EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS, SendMessage(Window(bar)->Handle(), WM_GETDLGCODE, 0, 0));
}

// A docked toolbar grabbed by its grip and moved a few pixels along its row
// stays in its row: the move measures the rows without it from the start.
TEST_F(ToolbarWindow, ADockedToolbarNudgedAlongItsRowStaysInIt) {
  struct TCase {
    const char* Name;
    TzqBarDockingStyle Style;
    Integer OtherRow, MovedRow;
  };
  const TCase cases[] = {
      {"bottom dock, a row of its own below another", dsBottom, 0, 1},
      {"bottom dock, a row of its own above another", dsBottom, 1, 0},
      {"bottom dock, sharing a row", dsBottom, 0, 0},
      {"right dock, a column of its own right of another", dsRight, 0, 1},
      {"top dock, a row of its own below another", dsTop, 0, 1},
      {"top dock, sharing a row", dsTop, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made row by row: a row beyond the last is made as the next.
    TzqBar* other = nullptr;
    TzqBar* moved = nullptr;
    auto makeOther = [&] { other = NewBar(u"Other", c.Style, {{u"O", 40, 22}}, c.OtherRow); };
    auto makeMoved = [&] { moved = NewBar(u"Moved", c.Style, {{u"A", 40, 22}, {u"B", 40, 22}}, c.MovedRow); };
    if (c.MovedRow < c.OtherRow) {
      makeMoved();
      makeOther();
    } else {
      makeOther();
      makeMoved();
    }
    if (c.OtherRow == c.MovedRow) {
      // Side by side, the moved one second.
      moved->Move(other, true);
      Application->ProcessMessages();
    }
    TzqDockControl* dock = Manager->GetInternalDockControl(c.Style);
    const Integer rows = dock->RowCount();
    ASSERT_EQ(c.OtherRow == c.MovedRow ? 1 : 2, rows);
    const Integer otherRow = other->Row(), movedRow = moved->Row();
    TzqBarControl* w = Window(moved);
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    const bool vertical = c.Style == dsRight;
    const TPoint grip =
        vertical ? TPoint{(r.Left + r.Right) / 2, r.Top + 2} : TPoint{r.Left + 2, (r.Top + r.Bottom) / 2};
    const TPoint nudged = vertical ? TPoint{grip.X, grip.Y + 3} : TPoint{grip.X + 3, grip.Y};
    MoveMouse(grip);
    Application->ProcessMessages();
    Play({[&] { MoveMouse(nudged); }, [&] { Drv->ReleaseButton(); }});
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->SetIdleHandler(nullptr);
    EXPECT_EQ(c.Style, moved->DockingStyle());
    EXPECT_EQ(rows, dock->RowCount());
    EXPECT_EQ(otherRow, other->Row());
    EXPECT_EQ(movedRow, moved->Row());
    RECT after{};
    GetWindowRect(Window(moved)->Handle(), &after);
    EXPECT_EQ(vertical ? r.Left : r.Top, vertical ? after.Left : after.Top) << "across the row";
    delete moved;
    delete other;
    Application->ProcessMessages();
  }
}

// Switching off the tallest link from the quick-customize menu makes the
// dock lower; the menu stays open for the next switch all the same.
TEST_F(ToolbarWindow, AQuickMenuSwitchThatResizesTheDockKeepsTheMenuOpen) {
  Manager->SetStyle(bmsFlat);
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 40, 20}, {u"B", 40, 40}});
  bar->SetAllowQuickCustomizing(true);
  Application->ProcessMessages();
  TzqBarControl* w = Window(bar);
  ASSERT_TRUE(w->HasMark());
  TzqDockControl* dock = Manager->GetInternalDockControl(dsTop);
  const Integer height = dock->Height();
  auto clickAt = [&](TWinControl* AWindow, const TRect& AClient) {
    qvClock::Advance(1'000'000);
    const TPoint p =
        AWindow->ClientToScreen(TPoint{(AClient.Left + AClient.Right) / 2, (AClient.Top + AClient.Bottom) / 2});
    MoveMouse(p);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  };
  clickAt(w, w->GetMarkRect());
  TzqBarPopupControl* popup = w->QuickPopup();
  ASSERT_NE(nullptr, popup);
  TzqBarItemLinks* popupLinks = popup->InternalBar()->ItemLinks();
  TzqBarItemLink* access = popupLinks->Items(popupLinks->Count() - 1);
  auto* accessItem = dynamic_cast<TzqBarQuickAccessItem*>(access->Item());
  ASSERT_NE(nullptr, accessItem);
  clickAt(popup, access->ItemRect());
  auto* menu = dynamic_cast<TCustomzqBarControl*>(popup->ChildBar());
  ASSERT_NE(nullptr, menu);
  TzqBarItemLink* tall = bar->ItemLinks()->Items(1);
  TzqBarItemLink* entry = nullptr;
  for (Integer i = 0; i < accessItem->ItemLinks()->Count(); ++i)
    if (auto* e = dynamic_cast<TzqBarQuickCustItem*>(accessItem->ItemLinks()->Items(i)->Item());
        e && e->CarriedLink() == tall)
      entry = accessItem->ItemLinks()->Items(i);
  ASSERT_NE(nullptr, entry);
  clickAt(menu, entry->ItemRect());
  EXPECT_FALSE(tall->Visible());
  EXPECT_LT(dock->Height(), height);
  ASSERT_EQ(popup, w->QuickPopup());
  EXPECT_EQ(menu, popup->ChildBar());
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  clickAt(menu, entry->ItemRect());
  EXPECT_TRUE(tall->Visible());
  EXPECT_EQ(height, dock->Height());
  EXPECT_EQ(popup, w->QuickPopup());
  if (w->QuickPopup()) w->QuickPopup()->CloseUp();
  Application->ProcessMessages();
}

TEST_F(ToolbarWindow, TheMarkOfAFloatingCaptionLetsGoFiftyMillisecondsAfterTheMouseLeavesIt) {
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
  TzqBarControl* w = Window(bar);
  ASSERT_TRUE(w->HasMark());
  MoveMouse(TPoint{w->Left() - 40, w->Top() - 40});
  Application->ProcessMessages();
  w->SetMarkState(msSelected);
  EXPECT_EQ(msSelected, w->GetMarkState());
  qvClock::Advance(40'000);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, w->GetMarkState());
  qvClock::Advance(20'000);
  Application->ProcessMessages();
  EXPECT_EQ(msNone, w->GetMarkState());
}

// ---- fading of the mark ----

// A flat painter that offers fading pictures: the mark is black when normal
// and white when hot, so a frame's grey tells how far the fade has gone.
class TFadingTestPainter : public TzqBarFlatPainter, public IzqFadingPainterHelper {
 public:
  bool NeedsOpaqueFadingImages() override { return true; }
  void DrawBarMarkForFading(TCustomzqBarControl*, HDC DC, const TRect& R, TzqBarMarkState AState) override {
    RECT r = R;
    HBRUSH b = CreateSolidBrush(AState == msNone ? RGB(0, 0, 0) : RGB(255, 255, 255));
    FillRect(DC, &r, b);
    DeleteObject(b);
  }
  // A button's face: black when normal, white when selected.
  void DrawButtonLikeControlBackground(TzqBarItemControlDrawParams* P) override {
    RECT r = P->BarItemControl()->GetItemBounds();
    HBRUSH b = CreateSolidBrush(P->DrawSelected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    FillRect(P->Canvas->Handle(), &r, b);
    DeleteObject(b);
  }
};

class MarkFading : public ToolbarWindow {
 protected:
  void SetUp() override {
    ToolbarWindow::SetUp();
    ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
    Fader = zqFading::GetFader();
    ASSERT_NE(nullptr, Fader);
    Fader->SetState(fasEnabled);
    ASSERT_TRUE(Fader->IsReady());
    Bar = NewBar(u"Tools", dsTop, {{u"A", 40, 22}, {u"B", 40, 22}});
    W = Window(Bar);
    W->SetOwnPainter(&Painter);
    W->CalcViewInfo();
    ASSERT_TRUE(W->HasMark());
  }
  void TearDown() override {
    if (zqBar::IsLiveBarControl(W)) W->SetOwnPainter(nullptr);
    Fader->Clear();
    ToolbarWindow::TearDown();
  }
  TPoint MarkCentre() {
    TRect m = W->GetMarkRect();
    return W->ClientToScreen(TPoint{(m.Left + m.Right) / 2, (m.Top + m.Bottom) / 2});
  }
  void Hover(const TPoint& P) {
    MoveMouse(P);
    Application->ProcessMessages();
  }
  void Tick() {
    qvClock::Advance(10'000);
    Application->ProcessMessages();
  }
  bool Fading() { return Fader->Contains(W->MarkFadingHelper()); }
  TzqFadingState FadeState() {
    TzqFadingElement* e = nullptr;
    return Fader->Find(W->MarkFadingHelper(), e) ? e->State() : TzqFadingState(-1);
  }
  // The red value at the mark's centre in the window's painted picture.
  int MarkRed() {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    TPoint c = MarkCentre();
    const Integer x = c.X - s->Rect.Left, y = c.Y - s->Rect.Top;
    return int((s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] >> 16) & 0xFF);
  }

  TFadingTestPainter Painter;
  TzqFader* Fader = nullptr;
  TzqBar* Bar = nullptr;
  TzqBarControl* W = nullptr;
};

TEST_F(MarkFading, TheMarkFadesInOnHoverAndOutOnLeaveShowingTheBlend) {
  Hover(MarkCentre());
  EXPECT_EQ(msSelected, W->GetMarkState());
  ASSERT_TRUE(Fading());
  EXPECT_EQ(fsFadeIn, FadeState());
  Tick();
  Tick();
  // Halfway between the normal (black) and hot (white) pictures.
  UpdateWindow(W->Handle());
  const int half = MarkRed();
  EXPECT_GT(half, 60);
  EXPECT_LT(half, 200);
  RECT wr{};
  GetWindowRect(W->Handle(), &wr);
  qvTest::SaveScreenToPng(*Drv, TRect{wr.Left - 4, wr.Top - 4, wr.Right + 4, wr.Bottom + 4}, {Form->Handle()},
                          "bars-mark-fade-half.png");
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_FALSE(Fading());
  Hover(W->ClientToScreen(TPoint{5, 5}));
  EXPECT_EQ(msNone, W->GetMarkState());
  EXPECT_TRUE(Fading());
  EXPECT_EQ(fsFadeOut, FadeState());
}

TEST_F(MarkFading, APressedMarkAndAPainterWithoutFadingChangeAtOnce) {
  W->SetMarkState(msPressed);
  EXPECT_FALSE(Fading());
  W->SetMarkState(msNone);
  EXPECT_FALSE(Fading());
  // The flat painter offers no fading pictures.
  W->SetOwnPainter(nullptr);
  EXPECT_FALSE(W->IsFadingAvailable());
  EXPECT_FALSE(W->MarkFadingHelper()->CanFade());
  Hover(MarkCentre());
  EXPECT_EQ(msSelected, W->GetMarkState());
  EXPECT_FALSE(Fading());
}

TEST_F(MarkFading, AFloatingToolbarsCaptionShowsTheFadersFrame) {
  Bar->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  W = Window(Bar);
  W->SetOwnPainter(&Painter);
  W->CalcViewInfo();
  ASSERT_TRUE(W->HasMark());
  RedrawWindow(W->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // The floating mark stands in the frame: its rectangle is in window coordinates.
  RECT wr{};
  GetWindowRect(W->Handle(), &wr);
  const TRect m = W->GetPainter()->BarMarkRect(W);
  const TPoint centre{wr.Left + (m.Left + m.Right) / 2, wr.Top + (m.Top + m.Bottom) / 2};
  auto red = [&] {
    RedrawWindow(W->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(W->Handle());
    const Integer x = centre.X - s->Rect.Left, y = centre.Y - s->Rect.Top;
    return int((s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] >> 16) & 0xFF);
  };
  W->SetMarkState(msSelected);
  ASSERT_TRUE(Fading());
  Tick();
  Tick();
  const int half = red();
  EXPECT_GT(half, 60);
  EXPECT_LT(half, 200);
  // The hint timer finds the cursor elsewhere and the mark fades back out.
  for (int i = 0; i < 60 && Fading(); ++i) Tick();
  EXPECT_FALSE(Fading());
  // The fade over, the painter's own mark is back.
  EXPECT_NE(half, red());
}

TEST_F(MarkFading, AHotButtonFadesBetweenThePaintersPicturesAndLeavesTheFaderWithItsBar) {
  // The button's own control this time, on a bar of its own.
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
  zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TzqBarButtonControl::StaticClass(), true);
  Bar = NewBar(u"Buttons", dsTop, {{u"A", 40, 22}, {u"B", 40, 22}}, 1);
  W = Window(Bar);
  W->SetOwnPainter(&Painter);
  W->CalcViewInfo();
  TzqBarItemControl* a = Bar->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, a);
  const TRect b = a->GetItemBounds();
  Hover(W->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  TzqFadingElement* e = nullptr;
  ASSERT_TRUE(Fader->Find(a, e));
  EXPECT_EQ(fsFadeIn, e->State());
  Tick();
  Tick();
  // The fader's frame halfway between the normal (black) and the hot (white) face.
  const TRect r{0, 0, b.Width(), b.Height()};
  TcxBitmap32 frame(r, true);
  ASSERT_TRUE(Fader->DrawFadeImage(a, frame.cxCanvas()->Handle(), r));
  const int half = int(GetRValue(GetPixel(frame.cxCanvas()->Handle(), r.Width() / 2, r.Height() / 2)));
  EXPECT_GT(half, 60);
  EXPECT_LT(half, 200);
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_FALSE(Fader->Contains(a));
  // Onto the other button: this one fades out.
  TzqBarItemControl* other = Bar->ItemLinks()->Items(1)->Control();
  const TRect ob = other->GetItemBounds();
  Hover(W->ClientToScreen(TPoint{(ob.Left + ob.Right) / 2, (ob.Top + ob.Bottom) / 2}));
  ASSERT_TRUE(Fader->Find(a, e));
  EXPECT_EQ(fsFadeOut, e->State());
  EXPECT_TRUE(Fader->Contains(other));
  // The bar goes with the fades running: nothing of them is left.
  Bar->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_EQ(0, Fader->List()->Count());
}

TEST_F(MarkFading, ButtonsOfAPainterWithoutFadingChangeAtOnce) {
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
  zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TzqBarButtonControl::StaticClass(), true);
  Bar = NewBar(u"Buttons", dsTop, {{u"A", 40, 22}}, 1);
  W = Window(Bar);
  TzqBarItemControl* a = Bar->ItemLinks()->Items(0)->Control();
  const TRect b = a->GetItemBounds();
  Hover(W->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  EXPECT_TRUE(a->IsHighlighted());
  EXPECT_FALSE(Fader->Contains(a));
}

TEST_F(MarkFading, ADestroyedWindowsHelperLeavesTheFader) {
  Hover(MarkCentre());
  ASSERT_TRUE(Fading());
  TzqBarControlMarkFadingHelper* helper = W->MarkFadingHelper();
  Bar->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_FALSE(zqBar::IsLiveBarControl(W));
  EXPECT_FALSE(Fader->Contains(helper));
  EXPECT_EQ(0, Fader->List()->Count());
  Tick();
}

// A design controller whose selection is always the default one.
class TToolbarFrameController : public TzqBarDesignController {
 public:
  bool NeedDefaultSelection(IzqBarSelectableItem*) override { return true; }
};

TEST_F(ToolbarWindow, AnItemSelectedInTheDesignerIsFramed) {
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 40, 22}, {u"B", 40, 22}});
  TzqBarControl* w = Window(bar);
  ASSERT_TRUE(w && w->HandleAllocated());
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  auto unhook = ScopeExit([&] {
    Manager->SetDesigner(nullptr);
    zqBar::SetDesignControllerClass(nullptr);
  });
  // The top edge of an item, as the window shows it after a full repaint.
  auto topEdge = [&](Integer AIndex) {
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    const TRect R = ItemRect(bar, AIndex);
    std::vector<COLORREF> edge;
    HDC dc = GetDC(w->Handle());
    for (Integer x = R.Left; x < R.Right; ++x) edge.push_back(GetPixel(dc, x, R.Top) & 0xFFFFFF);
    ReleaseDC(w->Handle(), dc);
    return edge;
  };
  const std::vector<COLORREF> plainA = topEdge(0), plainB = topEdge(1);
  ASSERT_FALSE(plainA.empty());
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF;
  // The link or its item selected: a dotted focus rectangle, every other pixel inverted.
  TzqBarItemLink* a = bar->ItemLinks()->Items(0);
  for (TPersistent* selected : {static_cast<TPersistent*>(a), static_cast<TPersistent*>(a->Item())}) {
    designer.Select(selected);
    const std::vector<COLORREF> dotted = topEdge(0);
    Integer changed = 0;
    for (size_t i = 0; i < dotted.size(); ++i) changed += dotted[i] != plainA[i];
    EXPECT_GE(changed, Integer(dotted.size() / 2) - 1);
    EXPECT_LT(changed, Integer(dotted.size()));
    EXPECT_EQ(plainB, topEdge(1)) << "the other item stays unframed";
  }
  // The designer's default selection: a solid frame in the window text colour.
  zqBar::SetDesignControllerClass([]() -> TzqBarDesignController* { return new TToolbarFrameController; });
  EXPECT_EQ(std::vector<COLORREF>(plainA.size(), text), topEdge(0));
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "toolbar-item-design-frame.png"));
  // Nothing selected: no frame.
  designer.Select(nullptr);
  EXPECT_EQ(plainA, topEdge(0));
}

TEST_F(ToolbarWindow, AToolbarSelectedInTheDesignerIsFramed) {
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 40, 22}, {u"B", 40, 22}});
  TzqBarControl* w = Window(bar);
  ASSERT_TRUE(w && w->HandleAllocated());
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  auto unhook = ScopeExit([&] {
    Manager->SetDesigner(nullptr);
    zqBar::SetDesignControllerClass(nullptr);
  });
  // The client area's top and left edges after a full repaint.
  auto edges = [&] {
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    const TRect R = w->ClientRect();
    std::vector<COLORREF> edge;
    HDC dc = GetDC(w->Handle());
    for (Integer x = R.Left; x < R.Right; ++x) edge.push_back(GetPixel(dc, x, R.Top) & 0xFFFFFF);
    for (Integer y = R.Top; y < R.Bottom; ++y) edge.push_back(GetPixel(dc, R.Left, y) & 0xFFFFFF);
    ReleaseDC(w->Handle(), dc);
    return edge;
  };
  const std::vector<COLORREF> plain = edges();
  ASSERT_FALSE(plain.empty());
  // The toolbar selected: a dotted focus rectangle round its client area.
  designer.Select(bar);
  const std::vector<COLORREF> dotted = edges();
  Integer changed = 0;
  for (size_t i = 0; i < dotted.size(); ++i) changed += dotted[i] != plain[i];
  EXPECT_GE(changed, Integer(dotted.size() / 2) - 2);
  EXPECT_LT(changed, Integer(dotted.size()));
  // The designer's default selection: a solid frame in the window text colour.
  zqBar::SetDesignControllerClass([]() -> TzqBarDesignController* { return new TToolbarFrameController; });
  EXPECT_EQ(std::vector<COLORREF>(plain.size(), GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF), edges());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "toolbar-design-frame.png"));
  designer.Select(nullptr);
  EXPECT_EQ(plain, edges());
}

// While customizing, a click on a toolbar's empty area selects the toolbar
// itself in place of the item selected before; a click on an item still
// selects that item. Docked and floating alike.
TEST_F(ToolbarWindow, ACustomizingClickOnTheEmptyAreaSelectsTheToolbar) {
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  ASSERT_TRUE(designer);
  auto done = ScopeExit([&] {
    Manager->Customizing(false);
    designer->ClearSelection();
  });
  for (TzqBarDockingStyle style : {dsTop, dsNone}) {
    // A docked toolbar over its whole row, a floating one at its least width:
    // both leave empty space after their two small items.
    TzqBar* bar = NewBar(style == dsTop ? u"Docked" : u"Floating", style, {{u"A", 16, 22}, {u"B", 16, 22}});
    if (style == dsTop) {
      bar->SetWholeRow(true);
      Manager->GetInternalDockControl(dsTop)->RealignAndResize();
    }
    TzqBarControl* w = Window(bar);
    ASSERT_TRUE(w && w->HandleAllocated()) << style;
    Manager->Customizing(true);
    Application->ProcessMessages();
    // A press and a release; a press on the empty area moves the toolbar in a
    // loop of its own, which the release ends.
    auto click = [&](const TPoint& AClient, const std::function<void()>& AWhilePressed) {
      MoveMouse(w->ClientToScreen(AClient));
      bool released = false;
      auto release = [&] {
        if (released) return;
        if (AWhilePressed) AWhilePressed();
        Drv->ReleaseButton();
        released = true;
      };
      Play({release});
      Drv->PressButton();
      Application->ProcessMessages();
      Drv->SetIdleHandler(nullptr);
      release();
      Application->ProcessMessages();
    };
    auto middle = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
    TzqBarItemLink* a = bar->ItemLinks()->Items(0);
    TzqBarItemLink* b = bar->ItemLinks()->Items(1);

    click(middle(ItemRect(bar, 0)), nullptr);
    EXPECT_EQ(designer->LastSelectedObject(), a) << style;

    const TRect last = ItemRect(bar, 1);
    ASSERT_LT(last.Right + 7, w->ClientRect().Right) << style << ": no empty area";
    click(TPoint{last.Right + 5, (last.Top + last.Bottom) / 2}, [&] {
      EXPECT_EQ(designer->LastSelectedObject(), bar) << style;
      EXPECT_EQ(designer->SelectionCount(), 1) << style;
      EXPECT_FALSE(designer->IsSelected(a)) << style;
      EXPECT_EQ(Manager->SelectedItem(), nullptr) << style;
      EXPECT_EQ(Manager->DraggingItemLink(), nullptr) << style << ": no drag of the item selected before";
    });
    EXPECT_EQ(designer->LastSelectedObject(), bar) << style;

    click(middle(ItemRect(bar, 1)), nullptr);
    EXPECT_EQ(designer->LastSelectedObject(), b) << style;
    EXPECT_FALSE(designer->IsSelected(bar)) << style;
    Manager->Customizing(false);
    designer->ClearSelection();
  }
}

}  // namespace

// The mark of a floating bar is one of its caption buttons: left of the close
// button, drawn and hit where it shows.
TEST_F(ToolbarWindow, AFloatingBarsMarkStandsLeftOfItsCloseButtonAndTakesTheClick) {
  Manager->SetStyle(bmsFlat);
  TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 60, 20}});
  bar->SetAllowClose(true);
  TzqBarControl* w = Window(bar);
  w->RebuildBar(false);
  ASSERT_TRUE(w->HasMark());
  ASSERT_TRUE(w->HasCloseButton());
  TzqBarPainter* painter = w->GetPainter();
  RECT wr{};
  GetWindowRect(w->Handle(), &wr);
  TRect caption;
  painter->BarCalcFloatingCaptionRect(w, TRect{0, 0, wr.Right - wr.Left, wr.Bottom - wr.Top}, caption);
  const TRect mark = painter->BarMarkRect(w);
  const Integer side = caption.Height();
  EXPECT_EQ((TRect{caption.Right - side - painter->BarCloseButtonSize().cx - 1, caption.Top,
                   caption.Right - painter->BarCloseButtonSize().cx - 1, caption.Bottom}),
            mark);
  const TRect close = w->CloseButtonRect();
  EXPECT_LE(mark.Right, close.Left);
  RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  qvTest::SaveScreenToPng(*Drv, TRect{wr.Left, wr.Top, wr.Right, wr.Bottom}, {w->Handle()}, "bars-floating-mark.png");
  // The close button's cross is not painted over: dark pixels remain inside it.
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(w->Handle());
  ASSERT_NE(nullptr, s);
  Integer dark = 0;
  for (Integer y = close.Top; y < close.Bottom; ++y)
    for (Integer x = close.Left; x < close.Right; ++x) {
      const uint32_t p = s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)];
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
    }
  EXPECT_GT(dark, 4);
  // Where the mark shows, the mouse finds it.
  const TPoint centre{wr.Left + (mark.Left + mark.Right) / 2, wr.Top + (mark.Top + mark.Bottom) / 2};
  MoveMouse(centre);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, w->GetMarkState());
  const TRect client = w->GetMarkRect();
  EXPECT_EQ((TPoint{wr.Left + mark.Left, wr.Top + mark.Top}), w->ClientToScreen(TPoint{client.Left, client.Top}));
  EXPECT_EQ(mark.Width(), client.Width());
  // The top right of the client area is no mark.
  MoveMouse(w->ClientToScreen(TPoint{w->ClientWidth() - 3, 3}));
  Application->ProcessMessages();
  EXPECT_EQ(msNone, w->GetMarkState());
}

TEST_F(ToolbarWindow, ASizeAskedForAnotherStyleIsTheSizeTheWindowGetsThere) {
  // The dock and the moving loop ask a window for the size of a place before it goes there.
  const TzqBarDockingStyle styles[] = {dsNone, dsLeft, dsTop};
  for (bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "one line");
    TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 40, 20}, {u"B", 40, 20}, {u"C", 40, 20}});
    bar->SetMultiLine(multiLine);
    bar->SetFloatClientWidth(200);
    std::map<std::pair<int, int>, TSize> asked;
    for (TzqBarDockingStyle at : styles) {
      bar->SetDockingStyle(at);
      Application->ProcessMessages();
      for (TzqBarDockingStyle of : styles) asked[{int(at), int(of)}] = Window(bar)->CalcSizeForDockingStyle(of);
    }
    for (TzqBarDockingStyle at : styles)
      for (TzqBarDockingStyle of : styles) {
        SCOPED_TRACE(testing::Message() << "style " << of << " asked at " << at);
        EXPECT_EQ(asked[std::make_pair(int(of), int(of))], asked[std::make_pair(int(at), int(of))]);
      }
    delete bar;
    Application->ProcessMessages();
  }
}

// A docked toolbar that showed only its recent items shows them all once it
// is dragged out of its dock to float.
TEST_F(ToolbarWindow, AToolbarDraggedOutOfItsDockShowsAllItsLinks) {
  Manager->SetStyle(bmsFlat);
  TzqBar* bar = NewBar(u"Tools", dsTop, {{u"A", 20, 20}, {u"B", 20, 20}, {u"C", 20, 20}});
  Application->ProcessMessages();
  TzqBarItemLinks* links = bar->ItemLinks();
  links->SetRecentItemCount(1);
  ASSERT_EQ(1, links->VisibleItemCount());
  Manager->Bars()->MoveBarControlTo(Window(bar), TPoint{400, 380});
  ASSERT_EQ(dsNone, Window(bar)->DockingStyle());
  EXPECT_EQ(-1, links->RecentItemCount());
  EXPECT_EQ(3, links->VisibleItemCount());
}

// A toolbar placed into a row goes in front of the first toolbar whose window
// stands at or past the point, wherever that toolbar would rather stand.
TEST_F(ToolbarWindow, APlaceInARowIsFoundByWhereItsWindowsStand) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  TzqBar* a = NewBar(u"A", dsTop, {{u"a", 60, 22}});
  TzqBar* b = NewBar(u"B", dsTop, {{u"b", 60, 22}});
  b->Move(a, true);
  b->Move(top, a->Row(), 500);
  Application->ProcessMessages();
  ASSERT_EQ(a->Row(), b->Row());
  ASSERT_EQ(500, Window(b)->Left());
  // A narrower form pushes B back from the place it wants.
  Form->SetBounds(40, 40, 400, 400);
  Application->ProcessMessages();
  const Integer left = Window(b)->Left();
  ASSERT_LT(left, 500);
  ASSERT_EQ(left, b->DockedLeft());
  const Integer y = Window(b)->Top() + 5;
  EXPECT_EQ(1, top->FindColAt(a->Row(), top->ClientToScreen(TPoint{left, y})));
  EXPECT_EQ(2, top->FindColAt(a->Row(), top->ClientToScreen(TPoint{left + 1, y})));
}

// A press on the frame of a floating toolbar closes the menu opened from it,
// on a dialog-style or borderless form as on any other: only a drop-down
// popup window around the toolbar keeps its chain open.
TEST_F(ToolbarWindow, APressOnTheFrameOfAFloatingToolbarClosesItsMenuOnEveryForm) {
  enum TWhere { wSizingEdge, wSystemCloseButton };
  for (TFormBorderStyle style : {bsSizeable, bsDialog, bsNone})
    for (TWhere where : {wSizingEdge, wSystemCloseButton}) {
      SCOPED_TRACE(testing::Message() << "border " << int(style) << ", where " << int(where));
      Form->SetBorderStyle(style);
      // The base look leaves the close button to the system's non-client handling.
      Manager->SetStyle(where == wSystemCloseButton ? bmsStandard : bmsFlat);
      Application->ProcessMessages();
      TzqBar* bar = NewBar(u"Float", dsNone, {{u"A", 40, 20}});
      bar->SetAllowClose(true);
      auto* file = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
      file->SetCaption(u"File");
      auto* open = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      open->SetCaption(u"Open");
      file->ItemLinks()->Add(open);
      bar->ItemLinks()->Add(file);
      Application->ProcessMessages();
      TzqBarControl* w = Window(bar);
      w->SetBounds(200, 150, w->Width(), w->Height());
      Application->ProcessMessages();
      auto menuOpen = [&] {
        auto* m = dynamic_cast<TzqBarSubMenuControl*>(file->ItemLinks()->BarControl());
        return m && m->HandleAllocated() && IsWindowVisible(m->Handle());
      };
      const TRect r = ItemRect(bar, 1);
      qvClock::Advance(1'000'000);
      MoveMouse(w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
      Application->ProcessMessages();
      Drv->PressButton();
      Application->ProcessMessages();
      Drv->ReleaseButton();
      Application->ProcessMessages();
      ASSERT_TRUE(menuOpen());
      ASSERT_TRUE(w->IsActive());
      const TRect c = w->CloseButtonRect();
      const TPoint at = where == wSizingEdge
                            ? TPoint{w->Left() + 20, w->Top()}
                            : TPoint{w->Left() + (c.Left + c.Right) / 2, w->Top() + (c.Top + c.Bottom) / 2};
      qvClock::Advance(1'000'000);
      MoveMouse(at);
      Application->ProcessMessages();
      ASSERT_EQ(where == wSizingEdge ? HTTOP : HTCLOSE, HitAt(w, at.X - w->Left(), at.Y - w->Top()));
      // Seen while the press is held: the sizing or the close button's loop runs.
      bool openWhileHeld = true, activeWhileHeld = true;
      Play({[&] {
              openWhileHeld = menuOpen();
              activeWhileHeld = w->IsActive();
              MoveMouse(TPoint{at.X - 100, at.Y + 100});
            },
            [&] { Drv->ReleaseButton(); }});
      Drv->PressButton();
      Application->ProcessMessages();
      Drv->SetIdleHandler(nullptr);
      EXPECT_FALSE(openWhileHeld);
      EXPECT_FALSE(activeWhileHeld);
      EXPECT_FALSE(menuOpen());
      // Released away from the close button: the toolbar stays.
      EXPECT_TRUE(bar->Visible());
      delete bar;
      delete file;
      delete open;
      Application->ProcessMessages();
    }
}

// Menu mode shows over the form the toolbar works for, whatever its border;
// a toolbar in a drop-down popup window leaves the windows' order alone and
// keeps its chain open on a press on its frame.
TEST_F(ToolbarWindow, MenuModeRaisesADialogOrBorderlessFormButNoPopupAroundTheToolbar) {
  auto above = [](HWND AUpper, HWND ALower) {
    for (HWND w = GetWindow(ALower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
      if (w == AUpper) return true;
    return false;
  };
  TzqBar* menu = NewBar(u"Menu", dsTop, {{u"File", 40, 20}, {u"Edit", 40, 20}});
  auto* other = new TForm(nullptr);
  other->SetBounds(500, 300, 300, 200);
  for (TFormBorderStyle style : {bsDialog, bsNone}) {
    SCOPED_TRACE(int(style));
    Form->SetBorderStyle(style);
    Application->ProcessMessages();
    other->Show();
    SetActiveWindow(other->Handle());
    Application->ProcessMessages();
    ASSERT_TRUE(above(other->Handle(), Form->Handle()));
    TzqBarControl* w = Window(menu);
    EXPECT_TRUE(w->HidesOnNonClientClick());
    w->BarGetFocus(nullptr);
    EXPECT_TRUE(above(Form->Handle(), other->Handle()));
    w->SetIsActive(false);
  }

  auto* popup = new TcxCustomPopupWindow(Form);
  popup->SetBounds(100, 100, 300, 80);
  auto* dock = new TzqBarDockControl(popup);
  dock->SetParent(popup);
  dock->SetBarManager(Manager);
  popup->Show();
  TzqBar* inPopup = NewBar(u"Group", dsTop, {{u"Cut", 20, 20}}, 1);
  inPopup->SetDockControl(dock);
  Application->ProcessMessages();
  TzqBarControl* g = Window(inPopup);
  ASSERT_EQ(dock, g->Parent());
  EXPECT_TRUE(g->IsInsidePopupWindow());
  EXPECT_FALSE(g->HidesOnNonClientClick());
  SetActiveWindow(other->Handle());
  SetWindowPos(other->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Application->ProcessMessages();
  ASSERT_TRUE(above(other->Handle(), Form->Handle()));
  g->BarGetFocus(nullptr);
  EXPECT_TRUE(above(other->Handle(), Form->Handle()));
  g->SetIsActive(false);
  delete inPopup;
  delete popup;
  delete other;
}
