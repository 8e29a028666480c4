/*
 * Drives an item on a bar docked at the left with simulated mouse and keys, and checks the value
 * dialog it opens: when it opens, what it stores and where its controls lie. The fixture holds the
 * clock and builds form, item and bar. A test arms WhileShown with what to do in the dialog, then
 * clicks the item or calls ShowValueEditor. That step blocks in the modal loop, where the driver's
 * idle handler finds the dialog and runs the action, whose key press closes it. Results come back
 * through captured locals and the Shown counter.
 */
#include <functional>

#include "core/Clock.h"
#include "core/NumConv.h"
#include "framework/ExtCtrls.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/barext/items/BarEditItemTestUtil.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/items/cxBarEditItemValueEditor.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/controls/cxButtons.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/zqCore.h"

namespace {

// An item on a toolbar docked at the left: a button that opens the dialog.
class BarEditItemValueDialog : public TBarEditItemTest {
 protected:
  void SetUp() override {
    TBarEditItemTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
    Form->SetBounds(40, 40, 600, 400);
    Item = NewItem(u"Name");
    Item->SetCaption(u"Name");
    Item->SetEditValue(u"old");
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Side");
    Bar->SetDockingStyle(dsLeft);
    Bar->ItemLinks()->Add(Item);
    Bar->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The handler captures this, so it is removed before the form is taken down and the fixture
    // ends.
    Drv->SetIdleHandler(nullptr);
    TBarEditItemTest::TearDown();
    qvClock::Drive(false);
  }
  TzqBarItemLink* Link() { return Item->GetLinks(0); }
  // Clicks the middle of the item, mapped to the screen by the window manager. When the click
  // opens the dialog, the modal loop runs inside the message processing here, so this returns
  // after the dialog has closed.
  void ClickItem() {
    TRect r = Link()->ItemRect();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(Link()->BarControl());
    POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    ::ClientToScreen(bar->Handle(), &p);
    // Time moves on so that this press does not pair with an earlier click as a double click.
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    Drv->PressButton(mbLeft);
    Application->ProcessMessages();
    Drv->ReleaseButton(mbLeft);
    Application->ProcessMessages();
  }
  // Runs AAction once inside the dialog's modal loop, on the dialog.
  void WhileShown(std::function<void(TCustomForm*)> AAction) {
    Shown = 0;
    Drv->SetIdleHandler([this, AAction] {
      auto* dialog = dynamic_cast<TCustomForm*>(Screen->ActiveCustomForm());
      if (Shown > 0 || !dialog || dialog == Form) return false;
      // Counted before the action runs, so that an idle call nested inside the action does not run
      // it a second time.
      ++Shown;
      AAction(dialog);
      return true;
    });
  }
  template <class C>
  static C* Find(TCustomForm* AForm, Integer AIndex = 0) {
    // Looks at direct children. The index drops on a match of the type alone: with index 1 the
    // first button lowers it to 0 and the second is returned.
    for (Integer i = 0; i < AForm->ControlCount(); ++i)
      if (auto* c = dynamic_cast<C*>(AForm->Controls(i)); c && AIndex-- == 0) return c;
    return nullptr;
  }

  THeadlessDriver* Drv = nullptr;
  TzqBar* Bar = nullptr;
  TcxBarEditItem* Item = nullptr;
  int Shown = 0;
};

TEST_F(BarEditItemValueDialog, OnTheVerticalBarTheItemIsAButtonThatOpensTheDialog) {
  auto* control = dynamic_cast<TcxBarEditItemVerticalButtonControl*>(Link()->Control());
  ASSERT_NE(nullptr, control);
  EXPECT_TRUE(control->IsSelectable());
  RECT area{};
  GetWindowRect(Form->Handle(), &area);
  qvTest::SaveScreenToPng(*Drv, TRect{area.Left, area.Top, area.Left + 200, area.Top + 160}, {Form->Handle()},
                          "bar_edit_item_vertical.png");
  String caption;
  WhileShown([&](TCustomForm* dialog) {
    caption = dialog->Caption();
    auto* edit = Find<TcxCustomEdit>(dialog);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(u"old", edit->EditValue().AsString());
    edit->SetEditValue(u"new");
    Drv->PressKey(VK_RETURN);
  });
  ClickItem();
  EXPECT_EQ(1, Shown);
  EXPECT_EQ(u"Enter value", caption);
  EXPECT_EQ(u"new", Item->EditValue().AsString());

  // Arming again puts Shown back to 0, so the 1 expected below counts the second dialog alone.
  WhileShown([&](TCustomForm* dialog) {
    Find<TcxCustomEdit>(dialog)->SetEditValue(u"dropped");
    Drv->PressKey(VK_ESCAPE);
  });
  ClickItem();
  EXPECT_EQ(1, Shown);
  EXPECT_EQ(u"new", Item->EditValue().AsString());
}

TEST_F(BarEditItemValueDialog, TheDockedItemMapsToWhereTheWindowManagerShowsAndHitTestsIt) {
  auto* bar = dynamic_cast<TCustomzqBarControl*>(Link()->BarControl());
  ASSERT_NE(nullptr, bar);
  const TRect item = Link()->ItemRect();
  const TPoint corner = bar->ClientToScreen(item.TopLeft());
  POINT shown{item.Left, item.Top};
  ::ClientToScreen(bar->Handle(), &shown);
  EXPECT_EQ(corner, (TPoint{shown.X, shown.Y}));
  // the bar's frame (its grip) lies between its window's corner and the item
  RECT window{};
  GetWindowRect(bar->Handle(), &window);
  // The difference is the screen row of the client area's top edge; it must lie below the window's
  // top edge.
  EXPECT_GT(corner.Y - item.Top, window.Top);
  const TPoint middle = bar->ClientToScreen(TPoint{(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2});
  EXPECT_EQ(WindowFromPoint(middle), bar->Handle());
  EXPECT_EQ(HTCLIENT, SendMessage(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.X, corner.Y)));
  EXPECT_EQ(Link()->Control(), bar->ItemAtPos(bar->ScreenToClient(middle)));
  // on the screen the grip's marks lie above that corner and the caption's ink below it, inside the item;
  // the only other ink is the customizing mark's arrow, in the mark's strip
  const THeadlessDriver::TSurface* screen = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(nullptr, screen);
  const TRect mapped{corner.X, corner.Y, corner.X + item.Width(), corner.Y + item.Height()};
  const TRect markRect = bar->GetMarkRect();
  ASSERT_GT(markRect.Height(), 0);
  const TPoint markCorner = bar->ClientToScreen(markRect.TopLeft());
  const TRect mark{markCorner.X, markCorner.Y, markCorner.X + markRect.Width(), markCorner.Y + markRect.Height()};
  // The start values make a missing colour fail: without grip pixels -1 is above the window's top,
  // and without ink INT32_MAX is not below mapped.Bottom.
  Integer gripBottom = -1, inkTop = INT32_MAX, inkOutside = 0;
  for (Integer y = window.Top; y < window.Bottom; ++y)
    for (Integer x = window.Left; x < window.Right; ++x) {
      // Pixels are stored row by row from the surface's own corner: with a surface at (40, 40)
      // that is 600 wide, screen point (45, 42) is index 2 * 600 + 5 = 1205.
      const uint32_t pixel =
          screen->Pixels[size_t(y - screen->Rect.Top) * size_t(screen->Rect.Width()) + size_t(x - screen->Rect.Left)];
      if (pixel == 0xA0A0A0u) gripBottom = std::max(gripBottom, y);
      if (pixel != 0) continue;
      inkTop = std::min(inkTop, y);
      if (!(x >= mapped.Left && x < mapped.Right && y >= mapped.Top && y < mapped.Bottom) &&
          !(x >= mark.Left && x < mark.Right && y >= mark.Top && y < mark.Bottom))
        ++inkOutside;
    }
  EXPECT_GE(gripBottom, window.Top);
  EXPECT_LT(gripBottom, corner.Y);
  EXPECT_GE(inkTop, corner.Y);
  EXPECT_LT(inkTop, mapped.Bottom);
  EXPECT_EQ(0, inkOutside);
}

TEST_F(BarEditItemValueDialog, AClickHandlerOrReadOnlyPropertiesKeepTheDialogClosed) {
  // Escape is armed although no dialog is expected: one that opened by mistake would close and
  // show up in the counter instead of blocking the test.
  WhileShown([&](TCustomForm*) { Drv->PressKey(VK_ESCAPE); });
  int clicks = 0;
  Item->SetOnClick([&](TObject*) { ++clicks; });
  ClickItem();
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(0, Shown);
  // Without the handler, the second click tests the read-only properties alone.
  Item->SetOnClick({});
  Item->SetPropertiesClassName(u"TcxTextEditProperties");
  Item->GetProperties()->SetReadOnly(true);
  ClickItem();
  EXPECT_EQ(0, Shown);
}

TEST_F(BarEditItemValueDialog, TheLayoutFollowsTheDigitZeroOfTheBarFont) {
  struct Case {
    bool WithLink;
    Integer EditWidth;
  };
  Link()->SetUserWidth(200);
  ASSERT_EQ(200, Link()->Width());
  for (const Case& c : {Case{true, 200}, Case{false, 121}}) {
    SCOPED_TRACE(c.WithLink);
    Integer clientWidth = 0, clientHeight = 0, editHeight = 0;
    TRect edit{}, bevel{}, ok{}, cancel{};
    // The measures are copied out while the dialog is open and compared after it has closed.
    WhileShown([&](TCustomForm* dialog) {
      clientWidth = dialog->ClientWidth();
      clientHeight = dialog->ClientHeight();
      auto* e = Find<TcxCustomEdit>(dialog);
      editHeight = e->Height();
      edit = e->BoundsRect();
      bevel = Find<TBevel>(dialog)->BoundsRect();
      ok = Find<TcxButton>(dialog, 0)->BoundsRect();
      cancel = Find<TcxButton>(dialog, 1)->BoundsRect();
      EXPECT_EQ(u"OK", Find<TcxButton>(dialog, 0)->Caption());
      EXPECT_EQ(u"Cancel", Find<TcxButton>(dialog, 1)->Caption());
      if (c.WithLink) {
        RECT r{};
        GetWindowRect(dialog->Handle(), &r);
        qvTest::SaveScreenToPng(*Drv, TRect{r.Left, r.Top, r.Right, r.Bottom}, {dialog->Handle()},
                                "bar_edit_item_value_dialog.png");
      }
      Drv->PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(cxBarEditItemValueEditor::ShowValueEditor(Item, c.WithLink ? Link() : nullptr));
    ASSERT_EQ(1, Shown);
    TBitmap measure;
    auto* bar = dynamic_cast<TCustomzqBarControl*>(Link()->BarControl());
    measure.Canvas()->Font()->Assign(c.WithLink ? bar->Font() : Manager->Font());
    const TSize zero = measure.Canvas()->TextExtent(u"0");
    // U, H and M are the button unit, button height and margin. For a zero of 6 x 13, H is 65 / 3
    // rounded to 22 and M is 5. With the link the client width is max(154, 200) + 10 = 210,
    // without it max(154, 121) + 10 = 164. In the first case OK spans 28 to 100 and Cancel 110 to
    // 182, which leaves 28 on both sides.
    const Integer U = zero.cx, H = MulDiv(zero.cy, 5, 3), M = H / 4;
    const Integer expectedClient = std::max(24 * U + 2 * M, c.EditWidth) + 2 * M;
    EXPECT_EQ(expectedClient, clientWidth);
    EXPECT_EQ(editHeight + H + 4 * M + 2, clientHeight);
    EXPECT_EQ((TRect{M, M, expectedClient - M, M + editHeight}), edit);
    EXPECT_EQ((TRect{M, 2 * M + editHeight, expectedClient - M, 2 * M + editHeight + 2}), bevel);
    const Integer left = (expectedClient - (24 * U + 2 * M)) / 2, top = 3 * M + editHeight + 2;
    EXPECT_EQ((TRect{left, top, left + 12 * U, top + H}), ok);
    EXPECT_EQ((TRect{left + 12 * U + 2 * M, top, left + 24 * U + 2 * M, top + H}), cancel);
  }
}

TEST_F(BarEditItemValueDialog, AnItemThatCannotBeTypedIntoNeedsAFilterEditor) {
  // A caption-only kind with no filter editor registered for it.
  Item->SetPropertiesClass(TCaptionTestProperties::StaticClass());
  ASSERT_FALSE(Item->IsEditable());
  // Counted beforehand to show that the failed call leaves no half-built dialog behind.
  const Integer forms = Screen->CustomFormCount();
  EXPECT_THROW(cxBarEditItemValueEditor::ShowValueEditor(Item, Link()), EzqException);
  EXPECT_EQ(forms, Screen->CustomFormCount());
  // On the vertical bar such an item is no button to click.
  auto* control = dynamic_cast<TcxBarEditItemVerticalButtonControl*>(Link()->Control());
  ASSERT_NE(nullptr, control);
  EXPECT_FALSE(control->IsSelectable());
  EXPECT_EQ(psCaption, control->GetButtonPaintStyle());
}

}  // namespace
