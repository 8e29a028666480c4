/*
 * Gives framework tests a clean start and end, simulated mouse and keyboard input, and a small set
 * of controls to work on. SetUp resets the window manager and the application before a test, and
 * TearDown empties the queue, deletes the remaining forms and resets both again. The panel and
 * label count their paints, the button answers accelerators and dialog keys, and the timer runs on
 * a window of its own. They are registered with property tables so that form resources can create
 * them by class name, and AddFormResource supplies such resources as text.
 */
#include "tests/framework/ControlTestSupport.h"

#include <cstring>
#include <deque>
#include <memory>

#include "core/Exceptions.h"
#include "framework/StdCtrls.h"
#include "core/Resources.h"
#include "core/TypInfo.h"
#include "framework/Menus.h"
#include "core/Utf.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"

namespace fwtest {

void TFrameworkTest::SetUp() {
  qvWm::ResetForTests();
  Drv = &qvHeadless::Driver();
  Drv->SetIdleHandler(nullptr);
  RegisterTestClasses();
  // a run ended by an earlier test would end every loop of this one at once
  Application->ResetForTests();
  // An exception that reaches the application is noted in Errors, so a test can check that there
  // was none. The handler holds this fixture, so TearDown has to remove it.
  Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
  Application->Handle();
}

void TFrameworkTest::TearDown() {
  // Handles what is still queued while the forms and handlers exist. The handlers go next, then
  // the forms, and the window manager is reset last, because deleting a form still needs its
  // windows.
  Pump();
  Drv->SetIdleHandler(nullptr);
  Application->OnException = nullptr;
  Application->OnMessage = nullptr;
  Application->OnIdle = nullptr;
  Application->CancelHint();
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  Application->ResetForTests();
  qvWm::ResetForTests();
}

void TFrameworkTest::MoveTo(TControl* Control, Integer X, Integer Y) {
  const TPoint p = Control->ClientToScreen({X, Y});
  Drv->MoveMouse(p.X, p.Y);
  Pump();
}

void TFrameworkTest::ClickAt(TControl* Control, Integer X, Integer Y, TMouseButton Button) {
  const TPoint p = Control->ClientToScreen({X, Y});
  Drv->Click(p.X, p.Y, Button);
  // Control is not used after the click: its handler may have deleted it by the time Pump returns.
  Pump();
}

void TFrameworkTest::EscapeOnOpenList(TCustomComboBox* Combo) {
  const Integer picked = Combo->ItemIndex();
  // Eight pixels in from the right edge, at half height, is where the arrow of the box lies.
  ClickAt(Combo, Combo->Width() - 8, Combo->Height() / 2);
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_TRUE(Combo->DroppedDown());
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), picked);
}

// ---- Test controls ----

namespace {
constexpr TPropInfo PanelProps[] = {
    QV_PROP_ENUM(TTestPanel, Align, &AlignInfo, alNone),
    QV_PROP_SET(TTestPanel, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_STR(TTestPanel, Caption),
    QV_PROP_INT(TTestPanel, Color, 0xFF00000F),
    QV_PROP_BOOL(TTestPanel, Visible, true),
    QV_PROP_BOOL(TTestPanel, Enabled, true),
    QV_PROP_BOOL(TTestPanel, TabStop, false),
    QV_PROP_INT(TTestPanel, TabOrder, -1),
    QV_PROP_BOOL(TTestPanel, ShowHint, false),
    QV_PROP_EVENT(TTestPanel, OnClick),
    QV_PROP_EVENT(TTestPanel, OnMouseDown),
    QV_PROP_EVENT(TTestPanel, OnResize),
    QV_PROP_EVENT(TTestPanel, OnKeyDown),
    QV_PROP_EVENT(TTestPanel, OnKeyPress),
    QV_PROP_EVENT(TTestPanel, OnEnter),
    QV_PROP_EVENT(TTestPanel, OnExit),
};
// TabStop is true here, in step with the constructor, whereas the panel's table has false.
constexpr TPropInfo ButtonProps[] = {
    QV_PROP_STR(TTestButton, Caption),
    QV_PROP_SET(TTestButton, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_BOOL(TTestButton, Default, false),
    QV_PROP_BOOL(TTestButton, Cancel, false),
    QV_PROP_INT(TTestButton, ModalResult, 0),
    QV_PROP_BOOL(TTestButton, TabStop, true),
    QV_PROP_INT(TTestButton, TabOrder, -1),
    QV_PROP_EVENT(TTestButton, OnClick),
};
constexpr TPropInfo LabelProps[] = {
    QV_PROP_STR(TTestLabel, Caption),
    QV_PROP_EVENT(TTestLabel, OnClick),
};
constexpr TPropInfo TimerProps[] = {
    QV_PROP_INT(TTestTimer, Interval, 1000),
    QV_PROP_BOOL(TTestTimer, Enabled, true),
    QV_PROP_EVENT(TTestTimer, OnTimer),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TTestPanel, TCustomControl, PanelProps)
QV_CLASS_IMPL_PUBLISHED(TTestButton, TCustomControl, ButtonProps)
QV_CLASS_IMPL_PUBLISHED(TTestLabel, TGraphicControl, LabelProps)
QV_CLASS_IMPL_PUBLISHED(TTestTimer, TComponent, TimerProps)

TTestPanel::TTestPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetBounds(0, 0, 185, 41);
}

void TTestPanel::Paint() { ++Paints; }

TTestButton::TTestButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TTestButton::Click() {
  // Setting the modal result may run code that deletes the button. The token outlives the control,
  // so it can be asked before anything of the button is used again.
  auto alive = AliveToken();
  if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
  if (*alive) TCustomControl::Click();
}

void TTestButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // A button that cannot take the focus, being hidden or disabled for instance, does not
      // answer its accelerator.
      if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY:
      // Return needs Default and Escape needs Cancel, both with no Shift, Ctrl or Alt held, so
      // Ctrl+Return passes on to the base class.
      if (((Message.CharCode() == VK_RETURN && FDefault) || (Message.CharCode() == VK_ESCAPE && FCancel)) &&
          KeyDataToShiftState(Message.KeyData()).Empty() && CanFocus()) {
        // The click may delete the button, so afterwards only the caller's message is touched.
        Click();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

TTestLabel::TTestLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 40, 16); }
void TTestLabel::Paint() { ++Paints; }

TTestTimer::TTestTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTestTimer::~TTestTimer() {
  if (FWindow) DeallocateHWnd(FWindow);
}

// Like the other setters, stores the value and lets Update decide, so the properties can be set in
// any order.
void TTestTimer::SetInterval(Integer Value) {
  FInterval = Value;
  Update();
}
void TTestTimer::SetEnabled(bool Value) {
  FEnabled = Value;
  Update();
}
void TTestTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  Update();
}
void TTestTimer::Loaded() {
  // Goes first, because Update does nothing while csLoading is set.
  TComponent::Loaded();
  Update();
}

void TTestTimer::Update() {
  if (ComponentState().Contains(csLoading)) return;
  // The window is made on first use and kept until the destructor.
  if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &TTestTimer::WndProc));
  // The old timer always goes first, so a change starts a full new interval, and disabling, an
  // interval of 0 or a missing handler leaves none running.
  KillTimer(FWindow, 1);
  if (FEnabled && FInterval > 0 && FOnTimer) SetTimer(FWindow, 1, UINT(FInterval), nullptr);
}

void TTestTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    FOnTimer(this);
    return;
  }
  Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

void RegisterTestClasses() {
  RegisterClasses(
      {TTestPanel::StaticClass(), TTestButton::StaticClass(), TTestLabel::StaticClass(), TTestTimer::StaticClass()});
}

void AddFormResource(const char16_t* Name, const char* Text) {
  // kept for the life of the process, as embedded resources are
  static std::deque<std::string> texts;
  // A deque leaves existing elements in place when it grows at the end, so pointers into earlier
  // texts and names stay valid. A vector would move them.
  static std::deque<std::u16string> names;
  static std::deque<TResourceEntry> entries;
  texts.emplace_back(Text);
  names.emplace_back(Name);
  // Points into the kept copy, not at the argument, which the caller may free.
  const auto* data = reinterpret_cast<const unsigned char*>(texts.back().data());
  entries.push_back(TResourceEntry{RT_FORM, names.back().c_str(), data, data + texts.back().size()});
  qvResources::RegisterTable(HInstance, &entries.back(), 1);
}

}  // namespace fwtest
