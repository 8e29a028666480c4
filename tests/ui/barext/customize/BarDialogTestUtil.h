#pragma once
// Driving the customization's small dialogs as a user does: steps run one
// per idle turn of a modal loop, clicks and keys go through the display's
// input at the pixels where the controls are drawn.

#include <functional>
#include <memory>
#include <vector>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "platform/WinShell.h"

class TBarDialogTest : public TBarExtTest {
 protected:
  void TearDown() override {
    if (Drv) Drv->SetIdleHandler(nullptr);
    qvShell::ClearDialogScript();
    TBarExtTest::TearDown();
  }
  template <class T>
  static T* OpenForm() {
    for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* form = dynamic_cast<T*>(Screen->CustomForms(i))) return form;
    return nullptr;
  }
  static TPoint CenterOf(TControl* AControl) {
    const TRect r = AControl->ClientRect();
    return AControl->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  void ClickAt(const TPoint& P) {
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(P.X, P.Y);
    Drv->PressButton();
    Drv->ReleaseButton();
  }
  void ClickOn(TControl* AControl) { ClickAt(CenterOf(AControl)); }
  // Runs the steps one per idle turn while a modal loop waits; the dialog
  // of class T still open after the last step fails the test and is ended.
  template <class T>
  void WhileModal(std::vector<std::function<void()>> ASteps) {
    auto next = std::make_shared<size_t>(0);
    auto steps = std::make_shared<std::vector<std::function<void()>>>(std::move(ASteps));
    Drv->SetIdleHandler([next, steps] {
      if (*next < steps->size()) {
        (*steps)[(*next)++]();
        return true;
      }
      if (T* dialog = OpenForm<T>(); dialog && dialog->ModalResult() == mrNone) {
        ADD_FAILURE() << "the dialog was still open after the last step";
        dialog->SetModalResult(mrAbort);
        return true;
      }
      return false;
    });
  }
};
