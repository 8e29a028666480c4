// The name dialog as the bar manager opens it: adding and renaming toolbars,
// naming categories, used with the keys and the mouse through the display's
// input while its modal loop runs.

#include <functional>
#include <memory>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "ui/barext/customize/zqBarNameEd.h"
#include "ui/bars/zqBarServices.h"

namespace zqBarNameEdTest {

// The dialog runs a modal loop inside the call that opens it, so a test queues its steps with
// WhileModal first, then calls the manager or ShowNameDialog, and checks the outcome once that
// call has returned. Files is a second toolbar whose caption a rename can collide with.
class NameDialog : public TBarExtTest {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    // Units are registered after the registry is cleared and before InitializeUnits runs. Files
    // can be added only once ShowForm has brought up the form with its manager.
    zqBarHint::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    zqBarNameEd::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    ShowForm();
    Files = Manager->Bars()->Add();
    Files->SetCaption(u"Files");
  }
  void TearDown() override {
    // The queued steps and the message box script can hold references to a test's locals, so both
    // are dropped before the rest is torn down.
    Drv->SetIdleHandler(nullptr);
    qvShell::ClearDialogScript();
    TBarExtTest::TearDown();
  }
  static TzqBarNameEd* OpenDialog() {
    for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* dialog = dynamic_cast<TzqBarNameEd*>(Screen->CustomForms(i))) return dialog;
    return nullptr;
  }
  static TPoint CenterOf(TControl* AControl) {
    const TRect r = AControl->ClientRect();
    return AControl->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  void ClickOn(TControl* AControl) {
    qvClock::Advance(1'000'000);
    const TPoint p = CenterOf(AControl);
    Drv->MoveMouse(p.X, p.Y);
    Drv->PressButton();
    Drv->ReleaseButton();
  }
  void ClearName() {
    Drv->PressKey(VK_END);
    // The length is read once, before the first key, so the shrinking text does not cut the loop
    // short: 'Files' takes five backspaces. The keys need the focus to be in the edit.
    for (size_t i = OpenDialog()->EName->Text().size(); i > 0; --i) Drv->PressKey(VK_BACK);
  }
  // Runs the steps one per idle turn of the dialog's modal loop.
  void WhileModal(std::vector<std::function<void()>> ASteps) {
    auto next = std::make_shared<size_t>(0);
    auto steps = std::make_shared<std::vector<std::function<void()>>>(std::move(ASteps));
    Drv->SetIdleHandler([next, steps] {
      // The index moves on before the step is run, so a step that pumps messages and comes back in
      // here gets the following step, not itself again.
      if (*next < steps->size()) {
        (*steps)[(*next)++]();
        return true;
      }
      // With no steps left, a dialog without a modal result would keep its loop and the test
      // waiting forever. It is reported and aborted; one that already has a result is left to
      // close by itself.
      if (TzqBarNameEd* dialog = OpenDialog(); dialog && dialog->ModalResult() == mrNone) {
        ADD_FAILURE() << "the dialog was still open after the last step";
        dialog->SetModalResult(mrAbort);
        return true;
      }
      return false;
    });
  }

  TzqBar* Files = nullptr;
};

TEST_F(NameDialog, RenamingRefusesAnotherToolbarsCaptionAndAcceptsItsOwn) {
  std::vector<String> boxes;
  qvShell::SetDialogScript([&](const qvShell::TDialogRequest& ARequest) {
    boxes.push_back(ARequest.Text);
    EXPECT_EQ(UINT(MB_OK | MB_ICONERROR), ARequest.Flags & (MB_ICONMASK | MB_TYPEMASK));
    return qvShell::Answer(IDOK);
  });
  std::vector<bool> okStates;
  // Sampled three times: with the name as opened, after it is emptied, and with 'Files' typed. A
  // taken name does not disable OK; it is refused on the click.
  auto ok = [&] { okStates.push_back(OpenDialog()->BOK->Enabled()); };
  WhileModal({
      [&] {
        TzqBarNameEd* d = OpenDialog();
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(u"Rename Toolbar", d->Caption());
        EXPECT_EQ(u"&Toolbar name:", d->LName->Caption());
        EXPECT_EQ(u"Tools", d->EName->Text());
        EXPECT_EQ(d->EName, d->ActiveControl());
        EXPECT_EQ(u"OK", d->BOK->Caption());
        EXPECT_EQ(u"Cancel", d->BCancel->Caption());
        // The edit and Cancel both end at 259, 7 pixels short of the width of 266; the buttons end
        // at 81, 6 short of the height.
        EXPECT_EQ(266, d->ClientWidth());
        EXPECT_EQ(87, d->ClientHeight());
        EXPECT_EQ((TPoint{8, 8}), d->LName->BoundsRect().TopLeft());
        EXPECT_EQ((TRect{8, 27, 259, 48}), d->EName->BoundsRect());
        EXPECT_EQ((TRect{106, 58, 179, 81}), d->BOK->BoundsRect());
        EXPECT_EQ((TRect{186, 58, 259, 81}), d->BCancel->BoundsRect());
        EXPECT_EQ(Manager->Font()->Name(), d->Font()->Name());
        EXPECT_EQ(d->BarManager, Manager);
        EXPECT_EQ(d->Bar, ToolBar());
        EXPECT_TRUE(Drv->SaveToPng(d->Handle(), "bars-name-dialog.png"));
      },
      ok,
      [&] { ClearName(); },
      ok,
      // OK disabled: a click on it leaves the dialog open
      [&] { ClickOn(OpenDialog()->BOK); },
      [&] { EXPECT_NE(nullptr, OpenDialog()); },
      [&] { Drv->TypeText(u"Files"); },
      ok,
      [&] { ClickOn(OpenDialog()->BOK); },
      [&] {
        ASSERT_NE(nullptr, OpenDialog());  // refused, still open
        EXPECT_EQ(mrNone, OpenDialog()->ModalResult());
      },
      // the click left the focus on OK: the user clicks back into the edit
      [&] { ClickOn(OpenDialog()->EName); },
      [&] { ClearName(); },
      [&] { Drv->TypeText(u"Tools"); },
      [&] { Drv->PressKey(VK_RETURN); },
  });
  // Blocks until Return is pressed in the last step. 'Tools' passes although a toolbar has it,
  // because that toolbar is the one being renamed.
  Manager->RenameToolBar(ToolBar());
  EXPECT_EQ(u"Tools", ToolBar()->Caption());
  EXPECT_EQ(u"Files", Files->Caption());
  EXPECT_EQ((std::vector<bool>{true, false, true}), okStates);
  EXPECT_EQ((std::vector<String>{u"A toolbar named 'Files' already exists. Type another name."}), boxes);
  EXPECT_EQ(nullptr, OpenDialog());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(NameDialog, AddingAToolbarTakesTheTypedNameAndCancelAddsNothing) {
  const Integer count = Manager->Bars()->Count();
  WhileModal({[&] {
                EXPECT_EQ(u"Add Toolbar", OpenDialog()->Caption());
                EXPECT_EQ(nullptr, OpenDialog()->Bar);
                Drv->TypeText(u"x");
              },
              [&] { ClickOn(OpenDialog()->BCancel); }});
  EXPECT_EQ(nullptr, Manager->AddToolBar(false, true));
  EXPECT_EQ(count, Manager->Bars()->Count());

  // Clearing first makes the result exactly the typed text, whatever name the dialog opened with.
  WhileModal({[&] { ClearName(); }, [&] { Drv->TypeText(u"Encode"); }, [&] { ClickOn(OpenDialog()->BOK); }});
  TzqBar* added = Manager->AddToolBar(false, true);
  ASSERT_NE(nullptr, added);
  EXPECT_EQ(u"Encode", added->Caption());
  EXPECT_EQ(count + 1, Manager->Bars()->Count());
}

TEST_F(NameDialog, CategoryNamesTakeTheirCaptionsByModeAndAreNotComparedWithToolbars) {
  struct Case {
    Integer Mode;
    const char16_t* Caption;
  };
  String designed;
  {
    // A dialog that is never shown supplies the caption it was designed with, the one expected for
    // a mode without its own, such as 7.
    TzqBarNameEd probe(nullptr);
    probe.AfterConstruction();
    designed = probe.Caption();
  }
  const Case cases[] = {{0, u"Add Category"}, {1, u"Insert Category"}, {2, u"Rename Category"}, {7, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    String name = u"Files";  // a toolbar's caption is a fine category name
    WhileModal({[&] {
      EXPECT_EQ(c.Caption ? String(c.Caption) : designed, OpenDialog()->Caption());
      EXPECT_EQ(u"&Category name:", OpenDialog()->LName->Caption());
      Drv->PressKey(VK_RETURN);
    }});
    // The steps' references stay valid because the dialog runs within this call. The 1 selects the
    // category wording, as the label check in the step shows.
    EXPECT_TRUE(zqBarNameEd::ShowNameDialog(name, 1, c.Mode, nullptr, Manager));
    EXPECT_EQ(u"Files", name);
  }
  // Escape keeps the name whatever was typed.
  String name = u"Video";
  WhileModal({[&] { Drv->TypeText(u"abc"); }, [&] { Drv->PressKey(VK_ESCAPE); }});
  EXPECT_FALSE(zqBarNameEd::ShowNameDialog(name, 1, 0, nullptr, Manager));
  EXPECT_EQ(u"Video", name);
}

TEST_F(NameDialog, TheUnitFillsTheBarsSlotWhileItRuns) {
  EXPECT_EQ(&zqBarNameEd::ShowNameDialog, zqBar::ShowNameDialog);
  // The form goes first, while the units are still running, and the pointer is cleared so that it
  // is not deleted twice.
  delete Form;
  Form = nullptr;
  FinalizeUnits();
  EXPECT_EQ(nullptr, zqBar::ShowNameDialog);
}

}  // namespace zqBarNameEdTest
