// Alt on a form whose bars have no main menu: a host's navigation root, when
// the root provider gives one, takes the keyboard.

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// A root with one selectable child, standing for a host such as the ribbon.
class TRootProviderTestHelper : public TzqBarAccessibilityHelper {
 public:
  // A null AParent makes the helper a root; what GetParent and GetSelectable answer follows from
  // it alone.
  TRootProviderTestHelper(TObject* AOwner, TRootProviderTestHelper* AParent)
      : TzqBarAccessibilityHelper(AOwner), FParent(AParent) {}
  TzqBarManager* GetOwnerBarManager() override { return nullptr; }
  TRootProviderTestHelper* Child = nullptr;

 protected:
  TcxAccessibilityHelper* GetParent() override { return FParent; }
  TcxAccessibilityHelper* GetChild(Integer AIndex) override { return AIndex == 0 ? Child : nullptr; }
  Integer GetChildCount() override { return Child ? 1 : 0; }
  // The root itself cannot be selected, so a selection that starts from it has to land on the
  // child.
  bool GetSelectable() override { return FParent != nullptr; }

 private:
  TRootProviderTestHelper* FParent;
};

// The provider is a plain function that gets nothing but a window, so the root it answers has to
// be a global. It stays null until the test sets it, and TearDown clears it again.
TRootProviderTestHelper* GRootProviderTestRoot = nullptr;
IzqBarAccessibilityHelper* RootProviderTestProvider(HWND) { return GRootProviderTestRoot; }

class BarRootProvider : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
    Form->SetBounds(40, 40, 400, 300);
    auto* manager = new TzqBarManager(Form);
    TzqBar* tools = manager->Bars()->Add();
    tools->SetDockingStyle(dsTop);
    auto* item = static_cast<TzqBarButton*>(manager->AddItem(TzqBarButton::StaticClass()));
    item->SetCaption(u"Convert");
    tools->ItemLinks()->Add(item);
    tools->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
    Root = new TRootProviderTestHelper(Form, nullptr);
    Root->Child = new TRootProviderTestHelper(Form, Root);
  }
  void TearDown() override {
    // The provider is unhooked and the global cleared before the helpers are released, so that no
    // navigation is handed a root that is already gone.
    zqBar::RootAccessibilityProvider = nullptr;
    GRootProviderTestRoot = nullptr;
    // Both pointers are taken before the first release, since Child can be read only while Root
    // exists. The child goes first, while the parent it points to is still there.
    IzqBarAccessibilityHelper* child = Root->Child;
    IzqBarAccessibilityHelper* root = Root;
    zqBar::ReleaseBarAccessibilityHelper(child);
    zqBar::ReleaseBarAccessibilityHelper(root);
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  IzqBarAccessibilityHelper* Selected() { return zqBar::NavigationControllerInstance()->SelectedObject(); }

  THeadlessDriver* Drv = nullptr;
  TRootProviderTestHelper* Root = nullptr;
};

TEST_F(BarRootProvider, AltWithoutAMainMenuGoesToTheProvidersRoot) {
  // Nobody to take it: Alt stays the form's.
  Drv->PressKey(VK_MENU);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Selected());
  // The root is in place before the provider is hooked, so the provider's first answer is already
  // a real root and not null.
  GRootProviderTestRoot = Root;
  zqBar::RootAccessibilityProvider = RootProviderTestProvider;
  Drv->PressKey(VK_MENU);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Selected());
  EXPECT_EQ(Root->Child, Selected()->GetBarHelper());
}

}  // namespace
