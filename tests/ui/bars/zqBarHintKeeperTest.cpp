/*
 * Tests what a bar window does for others: it supplies its own hint and the hint's position, a
 * canvas to measure text on, and the colours of edit windows placed on it. The hint tests call the
 * bar through its hint interfaces. The edit test sends real window messages to the bar, which
 * looks for the item control that reports the sending window and takes brush and buffering state
 * from it. A bar works with or without a window handle, so the tests create handles explicitly
 * where they are needed.
 */
#include <memory>
#include <string>
#include <vector>

#include "BarControlTestUtil.h"
#include "BarsTestUtil.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// The window of an edit item: it counts the commands it is sent.
class TEditWindow : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Commands = 0;

 protected:
  void WndProc(TMessage& Message) override {
    // Counted before the inherited handling, so a command is seen whatever the base class does
    // with it.
    if (Message.Msg == WM_COMMAND) ++Commands;
    TCustomControl::WndProc(Message);
  }
};

// An item control that shows the edit window above.
class TEditItemControl : public TzqBarItemControl, public IzqBarEditWindowControl {
  QV_CLASS(TEditItemControl, TzqBarItemControl)
 public:
  // Static because the bar creates the item controls itself from the registered class, and the
  // test has no instance to set them on. The test must fill them before it sends messages.
  static inline HWND Window = nullptr;
  static inline HBRUSH Brush = nullptr;
  HWND EditWindowHandle() override { return Window; }
  HBRUSH EditBrush() override { return Brush; }
  bool BufferedPaint() override { return FBuffered; }
  void SetBufferedPaint(bool Value) override { FBuffered = Value; }

 private:
  // Remembers that the edit was already asked to paint buffered; this is what keeps the request
  // from being posted twice.
  bool FBuffered = false;
};

}  // namespace

QV_CLASS_IMPL(TEditItemControl, TzqBarItemControl)

namespace {

class BarHintKeeper : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Form->SetBounds(100, 100, 300, 200);
    Manager = new TzqBarManager(Form);
  }
  TTestBarControl* NewBar() {
    auto* bar = new TTestBarControl(Manager);
    bar->SetParent(Form);
    bar->SetBounds(10, 20, 200, 30);
    return bar;
  }
  TzqBarManager* Manager = nullptr;
};

TEST_F(BarHintKeeper, ABarWindowKeepsItsOwnHintWithoutAShortCut) {
  TTestBarControl* bar = NewBar();
  bar->HintText = u"Main toolbar";
  IzqBarHintKeeper* keeper = bar;
  bool needDeactivate = true;
  // Both strings start with other contents, to show that the call replaces the text and empties
  // the shortcut.
  String text = u"old", shortcut = u" (Ctrl+O)";
  EXPECT_TRUE(keeper->DoHint(needDeactivate, text, shortcut));
  EXPECT_EQ(u"Main toolbar", text);
  EXPECT_EQ(u"", shortcut);
  EXPECT_TRUE(keeper->GetHintKeeperEnabled());
  // No hint view class is known before the hint units: no view.
  EXPECT_EQ(nullptr, keeper->CreateHintViewInfo(text, shortcut));
  IzqBarHintKeeper2* keeper2 = bar;
  EXPECT_EQ(static_cast<TControl*>(bar), keeper2->GetHintedControl());
  EXPECT_TRUE(keeper2->IsCustomHintSupported());
}

TEST_F(BarHintKeeper, TheHintGoesBelowThePointOrAboveTheBarNearTheWorkAreasEnd) {
  // The headless screen is 1024 x 768 with its work area ending at 728.
  TTestBarControl* bar = NewBar();
  bar->HandleNeeded();
  const TPoint origin = bar->ClientToScreen(TPoint{0, 0});
  // The hint goes 20 pixels below the cursor if it ends by 728: 678 + 20 + 30 is just 728 and
  // fits, 679 gives 729 and does not. It then ends at the bar's top edge.
  struct TCase {
    const char* Name;
    Integer FormTop, CursorY, Height;
    bool Above;
    Integer Below;
  } cases[] = {
      {"plenty of room", 100, 140, 30, false, 20},
      {"just fits", 100, 678, 30, false, 20},
      {"one pixel too low", 100, 679, 30, true, 0},
      {"a bar at the bottom", 640, 700, 40, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetTop(c.FormTop);
    // Read again for each case, because moving the form moves the bar with it.
    const TPoint o = bar->ClientToScreen(TPoint{0, 0});
    const TPoint p = bar->GetHintPosition(TPoint{150, c.CursorY}, c.Height);
    EXPECT_EQ(150, p.X);
    EXPECT_EQ(c.Above ? o.Y - c.Height : c.CursorY + c.Below, p.Y);
  }
  EXPECT_EQ(origin.X, bar->ClientToScreen(TPoint{0, 0}).X);
}

TEST_F(BarHintKeeper, WithoutAWindowTheBarMeasuresOnTheScreen) {
  TTestBarControl* bar = NewBar();
  bar->Font()->SetSize(12);
  TcxCanvas* canvas = bar->BarCanvas();
  ASSERT_NE(nullptr, canvas);
  // Asking for the canvas must not create the window as a side effect; the check after measuring
  // makes sure of the same.
  EXPECT_FALSE(bar->HandleAllocated());
  EXPECT_EQ(12, canvas->Font()->Size());
  const Integer measured = canvas->TextWidth(u"Open");
  EXPECT_GT(measured, 0);
  EXPECT_FALSE(bar->HandleAllocated());

  // Once it has a window it measures there, the same.
  bar->HandleNeeded();
  TcxCanvas* windowCanvas = bar->BarCanvas();
  EXPECT_NE(canvas, windowCanvas);
  EXPECT_EQ(measured, windowCanvas->TextWidth(u"Open"));
  // A vertical bar turns its text a quarter clockwise on either canvas.
  bar->DestroyHandle();
  bar->Vertical = true;
  LOGFONTW lf{};
  GetObjectW(bar->BarCanvas()->Font()->Handle(), sizeof(lf), &lf);
  // Escapement counts tenths of a degree counterclockwise, so -900 is a quarter turn clockwise.
  EXPECT_EQ(-900, lf.lfEscapement);
}

TEST_F(BarHintKeeper, EditItemsOfTheBarTakeThePaintersColoursAndTheirBrush) {
  // In place of the button's own control.
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
  zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TEditItemControl::StaticClass(), true);
  auto links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  links->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  TTestBarControl* bar = NewBar();
  // The links are set after the class was registered, so the bar builds its item control from
  // TEditItemControl.
  bar->SetItemLinks(links.get());
  bar->HandleNeeded();
  auto* edit = new TEditWindow(bar);
  edit->SetParent(bar);
  edit->HandleNeeded();
  // No item control reports this window's handle, so the bar has no brush of its own for it.
  auto* stranger = new TEditWindow(Form);
  stranger->SetParent(Form);
  stranger->HandleNeeded();
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  TEditItemControl::Window = edit->Handle();
  TEditItemControl::Brush = brush;

  HDC dc = GetDC(edit->Handle());
  // A colour that the bar would not choose, so the checks below see that the message changed it.
  SetBkColor(dc, RGB(9, 9, 9));
  LRESULT r = SendMessage(bar->Handle(), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(edit->Handle()));
  EXPECT_EQ(LRESULT(brush), r);
  EXPECT_EQ(COLORREF(ColorToRGB(clWindow)), GetBkColor(dc));
  EXPECT_EQ(COLORREF(ColorToRGB(clWindowText)), GetTextColor(dc));
  // Windows sends this message instead of the edit one for read-only and disabled edits, and they
  // are to look the same.
  EXPECT_EQ(LRESULT(brush), SendMessage(bar->Handle(), WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(edit->Handle())));
  // Another window of the bar gets the framework's answer.
  EXPECT_NE(LRESULT(brush), SendMessage(bar->Handle(), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(stranger->Handle())));

  // On glass the first answer asks the edit to repaint once, buffered.
  bar->Glass = true;
  SendMessage(bar->Handle(), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(edit->Handle()));
  SendMessage(bar->Handle(), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(edit->Handle()));
  MSG msg;
  int posted = 0;
  // Takes the requests out of the queue while counting them. Two colour messages were sent, but
  // one request is expected.
  while (PeekMessage(&msg, edit->Handle(), zqBar::WM_BUFFEREDPAINTEDIT, zqBar::WM_BUFFEREDPAINTEDIT, PM_REMOVE))
    ++posted;
  EXPECT_EQ(1, posted);
  ReleaseDC(edit->Handle(), dc);

  // A change that nobody answered goes on to the edit.
  SendMessage(bar->Handle(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), LPARAM(edit->Handle()));
  EXPECT_EQ(1, edit->Commands);
  SendMessage(bar->Handle(), WM_COMMAND, MAKEWPARAM(1, EN_UPDATE), LPARAM(edit->Handle()));
  EXPECT_EQ(1, edit->Commands);

  // The bar goes while the links and the brush it uses still exist; the links are freed at the end
  // of the test.
  delete bar;
  DeleteObject(brush);
  TEditItemControl::Window = nullptr;
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
}

}  // namespace
