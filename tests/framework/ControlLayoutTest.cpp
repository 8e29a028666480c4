// Alignment in the framework's order, anchors that keep their distances,
// constraints, and the coordinates of nested controls.

#include "core/Exceptions.h"
#include "platform/WinUser.h"
#include "tests/framework/ControlTestSupport.h"

namespace fwtest {
namespace {

class ControlLayout : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    Form = new TForm(Application);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 40, 300, 200);
  }
  TTestPanel* Panel(TAlign Align, Integer L, Integer T, Integer W, Integer H, TWinControl* Parent = nullptr) {
    auto* p = new TTestPanel(Form);
    p->SetBounds(L, T, W, H);
    p->SetParent(Parent ? Parent : Form);
    p->SetAlign(Align);
    return p;
  }
  TForm* Form = nullptr;
};

TEST_F(ControlLayout, SidesAreFilledTopBottomLeftRightThenClient) {
  // made in an order that differs from the alignment order
  TTestPanel* client = Panel(alClient, 0, 0, 10, 10);
  TTestPanel* right = Panel(alRight, 0, 0, 30, 10);
  TTestPanel* left = Panel(alLeft, 0, 0, 20, 10);
  TTestPanel* bottom = Panel(alBottom, 0, 0, 10, 40);
  TTestPanel* top = Panel(alTop, 0, 0, 10, 25);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 25));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 160, 300, 200));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 25, 20, 160));
  EXPECT_EQ(right->BoundsRect(), Rect(270, 25, 300, 160));
  EXPECT_EQ(client->BoundsRect(), Rect(20, 25, 270, 160));

  Form->SetBorderWidth(5);
  EXPECT_EQ(top->BoundsRect(), Rect(5, 5, 295, 30));
  EXPECT_EQ(client->BoundsRect(), Rect(25, 30, 265, 155));

  right->SetVisible(false);
  EXPECT_EQ(client->BoundsRect(), Rect(25, 30, 295, 155));
}

TEST_F(ControlLayout, FreeingAContainerLetsGoOfChildrenItDoesNotOwn) {
  // a page holding a panel the form owns: the panel outlives the page
  Form->Show();
  TTestPanel* page = Panel(alClient, 0, 0, 10, 10);
  TTestPanel* inner = Panel(alTop, 0, 0, 10, 30, page);
  Pump();
  ASSERT_TRUE(inner->HandleAllocated());
  delete page;
  EXPECT_EQ(inner->Parent(), nullptr);
  EXPECT_FALSE(inner->HandleAllocated());
  inner->SetParent(Form);
  Pump();
  EXPECT_TRUE(inner->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
}

TEST_F(ControlLayout, ControlsOnOneSideStackInTheOrderOfTheirPositions) {
  TTestPanel* a = Panel(alTop, 0, 0, 10, 30);
  TTestPanel* b = Panel(alTop, 0, 100, 10, 20);
  EXPECT_EQ(a->Top(), 0);
  EXPECT_EQ(b->Top(), 30);
  // moved onto the other's place, the moved one wins the tie
  b->SetTop(0);
  EXPECT_EQ(b->Top(), 0);
  EXPECT_EQ(a->Top(), 20);
  TTestPanel* c = Panel(alBottom, 0, 0, 10, 15);
  TTestPanel* d = Panel(alBottom, 0, 0, 10, 25);
  EXPECT_EQ(c->Top(), 185);
  EXPECT_EQ(d->Top(), 160);
}

TEST_F(ControlLayout, AnchorsKeepTheirDistancesWhenTheParentResizes) {
  struct TCase {
    TAnchors Anchors;
    TRect Expected;  // after the form grows by 100 x 50
  };
  const TCase cases[] = {
      {{akLeft, akTop}, Rect(10, 20, 60, 50)},
      {{akLeft, akTop, akRight}, Rect(10, 20, 160, 50)},
      {{akRight, akBottom}, Rect(110, 70, 160, 100)},
      {{akLeft, akTop, akRight, akBottom}, Rect(10, 20, 160, 100)},
      // neither side: the centre keeps its share of the parent
      {{}, Rect(21, 28, 71, 58)},
  };
  for (const TCase& c : cases) {
    Form->SetBounds(50, 40, 300, 200);
    TTestPanel* p = Panel(alNone, 10, 20, 50, 30);
    p->SetAnchors(c.Anchors);
    Form->SetBounds(50, 40, 400, 250);
    EXPECT_EQ(p->BoundsRect(), c.Expected) << c.Anchors.Low64();
    // and back again without drift
    Form->SetBounds(50, 40, 300, 200);
    EXPECT_EQ(p->BoundsRect(), Rect(10, 20, 60, 50)) << c.Anchors.Low64();
    delete p;
  }
}

TEST_F(ControlLayout, AnchorsWorkInsideAWindowAndOnNestedPanels) {
  Form->Show();
  Pump();
  TTestPanel* outer = Panel(alClient, 0, 0, 10, 10);
  TTestPanel* inner = Panel(alNone, 10, 10, 100, 20, outer);
  inner->SetAnchors({akLeft, akTop, akRight});
  ASSERT_TRUE(outer->HandleAllocated());
  Form->SetWidth(500);
  Pump();
  EXPECT_EQ(outer->Width(), 500);
  EXPECT_EQ(inner->Width(), 300);
  TRect wr;
  GetWindowRect(inner->Handle(), &wr);
  EXPECT_EQ(wr.Width(), 300);
}

TEST_F(ControlLayout, ConstraintsBoundTheSizeEvenWhenAligned) {
  TTestPanel* p = Panel(alNone, 0, 0, 50, 50);
  p->Constraints()->SetMinWidth(40);
  p->Constraints()->SetMaxHeight(60);
  p->SetBounds(0, 0, 10, 100);
  EXPECT_EQ(p->Width(), 40);
  EXPECT_EQ(p->Height(), 60);
  p->SetAlign(alClient);
  EXPECT_EQ(p->BoundsRect(), Rect(0, 0, 300, 60));
  // a handler may refuse a size
  p->SetAlign(alNone);
  p->SetOnCanResize([](TObject*, Integer& w, Integer&, bool& resize) { resize = w < 100; });
  p->SetWidth(150);
  EXPECT_EQ(p->Width(), 300);
  p->SetWidth(80);
  EXPECT_EQ(p->Width(), 80);
}

TEST_F(ControlLayout, PointsMapBetweenNestedControlsAndTheScreen) {
  Form->Show();
  Pump();
  TTestPanel* outer = Panel(alNone, 10, 20, 200, 100);
  auto* label = new TTestLabel(Form);
  label->SetBounds(5, 6, 40, 16);
  label->SetParent(outer);
  EXPECT_EQ(label->ClientToScreen({1, 2}), (TPoint{50 + 10 + 5 + 1, 40 + 20 + 6 + 2}));
  EXPECT_EQ(label->ScreenToClient({66, 68}), (TPoint{1, 2}));
  EXPECT_EQ(label->ClientToParent({0, 0}, Form), (TPoint{15, 26}));
  EXPECT_EQ(outer->ControlAtPos({6, 7}, false), label);
  EXPECT_EQ(FindDragTarget({66, 68}, false), label);
  EXPECT_EQ(FindControl(outer->Handle()), outer);
  EXPECT_EQ(FindControl(nullptr), nullptr);
  EXPECT_THROW(label->ClientToParent({0, 0}, new TTestPanel(Form)), EInvalidOperation);
}

// A toolbar as a bar dock holds it: a grip above and a thin border at the
// left take the window's own non-client room; its client area is white with
// a red mark.
class TGrippedBar : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  static constexpr Integer Grip = 8, Border = 2;
  static constexpr TRect Mark{10, 12, 14, 16};

 protected:
  void WndProc(TMessage& Message) override {
    TCustomControl::WndProc(Message);
    if (Message.Msg == WM_NCCALCSIZE && Message.WParam) {
      RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
      r.Left += Border;
      r.Top += Grip;
    }
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(ClientRect());
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Mark);
  }
};

TEST_F(ControlLayout, ADockedToolbarMapsItsPointsToWhereTheScreenShowsThemAndTheMouseFindsThem) {
  Form->Show();
  TTestPanel* dock = Panel(alNone, 10, 20, 200, 100);
  auto* bar = new TGrippedBar(Form);
  bar->SetBounds(4, 6, 60, 40);
  bar->SetParent(dock);
  auto* caption = new TTestLabel(Form);
  caption->SetBounds(5, 6, 20, 10);
  caption->SetParent(bar);
  // the frame is measured once the window takes messages
  SetWindowPos(bar->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Pump();
  ASSERT_TRUE(Drv->SaveToPng(Form->Handle(), "docked-toolbar-points.png"));

  const TPoint mark = bar->ClientToScreen(TGrippedBar::Mark.TopLeft());
  EXPECT_EQ(mark, (TPoint{50 + 10 + 4 + TGrippedBar::Border + 10, 40 + 20 + 6 + TGrippedBar::Grip + 12}));
  // the screen shows the mark's corner there, and white just above and left of it
  const THeadlessDriver::TSurface* screen = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(screen, nullptr);
  auto pixel = [&](TPoint p) {
    return screen
        ->Pixels[size_t(p.Y - screen->Rect.Top) * size_t(screen->Rect.Width()) + size_t(p.X - screen->Rect.Left)];
  };
  EXPECT_EQ(pixel(mark), 0xFF0000u);
  EXPECT_EQ(pixel({mark.X - 1, mark.Y - 1}), 0xFFFFFFu);
  // the window manager hit-tests the same point inside the bar's client area
  EXPECT_EQ(WindowFromPoint(mark), bar->Handle());
  POINT client = mark;
  ScreenToClient(bar->Handle(), &client);
  EXPECT_EQ(client, TGrippedBar::Mark.TopLeft());
  EXPECT_EQ(bar->ScreenToClient(mark), TGrippedBar::Mark.TopLeft());
  EXPECT_EQ(SendMessage(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(mark.X, mark.Y)), HTCLIENT);
  // a control inside the bar counts from the client area too
  EXPECT_EQ(caption->ClientToScreen({1, 2}), (TPoint{mark.X - 10 + 5 + 1, mark.Y - 12 + 6 + 2}));
  EXPECT_EQ(FindDragTarget({mark.X - 10 + 5 + 1, mark.Y - 12 + 6 + 2}, false), caption);
  // the dock, without a frame, still counts from its outer corner
  EXPECT_EQ(dock->ClientToScreen({0, 0}), (TPoint{60, 60}));
}

TEST_F(ControlLayout, ChangeScaleScalesPositionAndSizeOfTheWholeTree) {
  TTestPanel* outer = Panel(alNone, 10, 20, 100, 40);
  TTestPanel* inner = Panel(alNone, 4, 6, 50, 10, outer);
  outer->ChangeScale(3, 2);
  EXPECT_EQ(outer->BoundsRect(), Rect(15, 30, 165, 90));
  EXPECT_EQ(inner->BoundsRect(), Rect(6, 9, 81, 24));
}

}  // namespace
}  // namespace fwtest
