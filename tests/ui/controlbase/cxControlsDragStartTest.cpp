/*
 * Runs DetectDragStart against the headless driver and checks how it ends: the button comes up,
 * the mouse passes the threshold, or the wait is called off. The call blocks in its own message
 * loop, so an idle handler set beforehand plays the case's input while that loop waits. The cases
 * share one form and one driver, so each round ends by clearing the handler, the buttons and the
 * Esc key.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxControls.h"

namespace {

// Telling a drag from a click, on a shown form with the control units started.
class cxControlsDragStartTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    qvUnits::Clear();
    cxControls::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    // The form goes while the units it was shown under are still initialized.
    delete Form;
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  TForm* NewForm() {
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 300, 200);
    Form->Show();
    Application->ProcessMessages();
    return Form;
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

struct TDragStartCase {
  std::string Name;
  TMouseButton Button;
  std::function<void(THeadlessDriver*, const TPoint&)> Step;  // run once the loop waits
  Integer Result;
};

// The moves lie on both sides of the threshold: 4 pixels off on both axes still ends as a release,
// 5 pixels down or 6 to the left as a drag.
TEST_F(cxControlsDragStartTest, DetectDragStartEndsOnReleaseThresholdEscCaptureLossAndQuit) {
  const TDragStartCase cases[] = {
      {"release inside", mbLeft,
       [](THeadlessDriver* d, const TPoint& p) {
         d->MoveMouse(p.X + 4, p.Y - 4);
         d->ReleaseButton();
       },
       cxControls::cxDragStartReleased},
      {"right release", mbRight, [](THeadlessDriver* d, const TPoint&) { d->ReleaseButton(mbRight); },
       cxControls::cxDragStartReleased},
      {"past the threshold", mbLeft, [](THeadlessDriver* d, const TPoint& p) { d->MoveMouse(p.X, p.Y + 5); },
       cxControls::cxDragStartMoved},
      {"left of it", mbLeft, [](THeadlessDriver* d, const TPoint& p) { d->MoveMouse(p.X - 6, p.Y); },
       cxControls::cxDragStartMoved},
      {"Esc", mbLeft, [](THeadlessDriver* d, const TPoint&) { d->KeyDown(VK_ESCAPE); },
       cxControls::cxDragStartCancelled},
      {"capture lost", mbLeft, [](THeadlessDriver*, const TPoint&) { ReleaseCapture(); },
       cxControls::cxDragStartCancelled},
      {"quit", mbLeft, [](THeadlessDriver*, const TPoint&) { PostQuitMessage(3); }, cxControls::cxDragStartCancelled},
  };
  NewForm();
  HWND wnd = Form->Handle();
  TPoint anchor{40, 40};
  ClientToScreen(wnd, &anchor);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Drv->MoveMouse(anchor.X, anchor.Y);
    Drv->PressButton(c.Button);
    Application->ProcessMessages();
    std::deque<std::function<void()>> steps{[&] { c.Step(Drv, anchor); }};
    Drv->SetIdleHandler([&] {
      // a loop still running once the step is done gets a left release, which no cancelling case answers with
      if (steps.empty()) {
        Drv->ReleaseButton();
        return true;
      }
      // The step leaves the queue before it runs, so the next idle call finds the queue empty and
      // takes the release branch above.
      auto step = steps.front();
      steps.pop_front();
      step();
      return true;
    });
    EXPECT_EQ(cxControls::DetectDragStart(wnd, anchor), c.Result);
    // The handler refers to steps, a local of this round, so it has to be gone before the round
    // ends.
    Drv->SetIdleHandler(nullptr);
    EXPECT_EQ(GetCapture(), HWND(nullptr));
    if (c.Name == "quit") {
      MSG msg{};
      ASSERT_TRUE(PeekMessageW(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));  // passed on to the outer loop
      EXPECT_EQ(msg.wParam, WPARAM(3));
    }
    if (c.Name == "Esc") Drv->KeyUp(VK_ESCAPE);
    // Cases that end by a move, Esc, lost capture or quit leave their button down, and the next
    // press must start from a released one.
    Drv->ReleaseButton(mbLeft);
    Drv->ReleaseButton(mbRight);
    Application->ProcessMessages();
  }
}

}  // namespace
