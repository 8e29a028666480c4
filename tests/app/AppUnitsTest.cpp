// The program's units as it starts and ends them: what each library unit
// adds to the program is there after the start-up and gone after the end.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/AppUnits.h"
#include "core/Clock.h"
#include "core/Env.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/controls/cxListBox.h"
#include "ui/controls/cxProgressBar.h"
#include "ui/controls/cxShellCommon.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxFilterControlUtils.h"

namespace {

// Checks that the program's units add their share when InitializeUnits runs and take it back in
// FinalizeUnits: a registered class, the special folder table, the edit kinds and their filter
// helpers. The fixture registers the units but leaves starting them to the test, so that a test
// can look at the state before, between and after the two calls. Form, Manager and Designer are
// members so that TearDown can undo a test that stopped half way at a failed assertion.
class AppUnitsStart : public fwtest::TFrameworkTest {
 protected:
  // The unit list is emptied before the program's units go in, so nothing registered by an earlier
  // test is started along with them.
  void SetUp() override {
    TFrameworkTest::SetUp();
    qvUnits::Clear();
    AppUnits::RegisterUnits();
    qvClock::Drive(true);
  }
  void TearDown() override {
    // The designer is detached first, while the manager still exists: the manager is a component
    // of Form and goes with it in the next step.
    if (Manager) Manager->SetDesigner(nullptr);
    delete Form;
    TFrameworkTest::TearDown();
    // A test that ended the units itself must not have them ended again here.
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    StartSynchronize();  // the units' end stopped the hand-overs of workers
    qvClock::Drive(false);
  }

  static std::vector<String> Captions(TzqBarItemLinks* ALinks) {
    std::vector<String> captions;
    for (Integer i = 0; ALinks && i < ALinks->Count(); ++i) captions.push_back(ALinks->Items(i)->Item()->Caption());
    return captions;
  }
  // ItemRect is in the bar's client coordinates, while the driver's mouse works in screen
  // coordinates, hence the conversion.
  TPoint CentreOf(TCustomzqBarControl* ABar, TzqBarItemLink* ALink) const {
    const TRect r = ALink->ItemRect();
    return ABar->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // The move is handled before the press, so the bar already knows which item the mouse is over
  // when the click arrives.
  void ClickScreen(const TPoint& P, TMouseButton AButton = mbLeft) {
    Drv->MoveMouse(P.X, P.Y);
    Pump();
    Drv->Click(P.X, P.Y, AButton);
    Pump();
  }

  TForm* Form = nullptr;
  TzqBarManager* Manager = nullptr;
  TTestBarDesigner Designer;
};

TEST_F(AppUnitsStart, TheListBoxClassAndTheSpecialFolderTableLiveFromStartUpToShutDown) {
  // a user's folders of his own
  qvTest::TTempDir dir{"qv-units"};
  for (const char* d : {"config", "Desktop", "Videos"}) std::filesystem::create_directories(dir.Path() / d);
  qvTest::WriteFile(dir.Path() / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (dir.Path() / "Desktop").string() +
                                                                  "\"\nXDG_VIDEOS_DIR=\"" +
                                                                  (dir.Path() / "Videos").string() + "\"\n");
  const String config = GetEnvironmentVariable(u"XDG_CONFIG_HOME");
  SetEnvironmentVariable(u"XDG_CONFIG_HOME", dir.File("config"));
  // Puts the variable back on any way out of the test, a failed assertion included. An empty old
  // value is taken as not set.
  auto restore = ScopeExit([&] {
    if (config.empty())
      UnsetEnvironmentVariable(u"XDG_CONFIG_HOME");
    else
      SetEnvironmentVariable(u"XDG_CONFIG_HOME", config);
  });

  EXPECT_EQ(GetClass(u"TzqCustomListBox"), nullptr);
  EXPECT_EQ(SpecialFolderInfoTable[CSIDL_MYVIDEO].PIDL, nullptr);
  // The folders file and the variable must be in place by now, because the table is filled during
  // this call.
  InitializeUnits();
  EXPECT_EQ(GetClass(u"TzqCustomListBox"), TzqCustomListBox::StaticClass());
  EXPECT_TRUE(cxShellCommon::ShellLibraryLoaded());
  // The table keeps paths in upper case, so the expected ones are converted too. Computer is no
  // directory on disk and has an empty path.
  const struct {
    Integer csidl;
    const char16_t* name;
    String path;
  } folders[] = {
      {CSIDL_DESKTOP, u"Desktop", AnsiUpperCase(dir.File("Desktop"))},
      {CSIDL_MYVIDEO, u"Videos", AnsiUpperCase(dir.File("Videos"))},
      {CSIDL_DRIVES, u"Computer", String()},
  };
  for (const auto& f : folders) {
    const TcxShellSpecialFolderInfoTableItem& item = SpecialFolderInfoTable[f.csidl];
    EXPECT_NE(item.PIDL, nullptr) << f.csidl;
    EXPECT_EQ(item.PIDLDisplayName, f.name) << f.csidl;
    EXPECT_EQ(item.PIDLName, f.path) << f.csidl;
  }
  FinalizeUnits();
  EXPECT_EQ(GetClass(u"TzqCustomListBox"), nullptr);
  EXPECT_FALSE(cxShellCommon::ShellLibraryLoaded());
  // Goes through the whole table, so an entry left behind for a folder not listed above is found
  // as well.
  for (const TcxShellSpecialFolderInfoTableItem& item : SpecialFolderInfoTable) {
    EXPECT_EQ(item.PIDL, nullptr);
    EXPECT_TRUE(item.PIDLDisplayName.empty());
  }
}

// A bar manager's designer adds an edit item from the kinds the editor
// registry offers: the progress bar is one, by its caption, and the item it
// adds edits with the progress bar's properties. Its filter helper is there
// too, and both go at shutdown.
TEST_F(AppUnitsStart, TheProgressBarIsAnEditItemsKindByItsCaption) {
  InitializeUnits();
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  const TClass bar = TcxProgressBarProperties::StaticClass();
  EXPECT_EQ(registry->GetDescriptionByClass(bar), u"ProgressBar");
  EXPECT_EQ(registry->GetHintByClass(bar), u"Represents a ProgressBar");
  EXPECT_EQ(cxFilterControlUtils::GetFilterEditsController()->FindHelper(bar), TcxFilterProgressBarHelper::Class());

  Form = new TForm(nullptr);
  ReadComponentFromText(UTF8ToString(qvTest::ReadFile(qvTest::SourceDir() + "/tests/app/forms/DesignedToolbar.dfm")),
                        Form);
  Manager = static_cast<TzqBarManager*>(Form->FindComponent(u"BarManager"));
  ASSERT_NE(Manager, nullptr);
  Form->Show();
  Pump();
  Form->SetDesigning(true);
  Manager->SetDesigner(&Designer);
  Pump();
  TzqBar* tools = Manager->BarByCaption(u"Tools");
  TzqBarItemLink* convert = tools->ItemLinks()->Items(0);
  // The designer's selection is set by hand, so that the button is the selected link when the
  // popup opens on it.
  Designer.Selection = {convert};
  ClickScreen(CentreOf(tools->BarControl(), convert), mbRight);
  TzqBarCustomizingPopup* popup = zqBarDesignController::Controller()->CustomizationPopup();
  ASSERT_NE(popup, nullptr);
  TzqBarItemLink* entry = nullptr;
  for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i)
    if (popup->ItemLinks()->Items(i)->Item()->Caption() == u"Add &cxEditItem") entry = popup->ItemLinks()->Items(i);
  ASSERT_NE(entry, nullptr) << testing::PrintToString(Captions(popup->ItemLinks()));
  auto* kinds = static_cast<TzqBarSubItem*>(entry->Item());
  const std::vector<String> captions = Captions(kinds->ItemLinks());
  // The position among the captions is kept, as it is also the index of the link to click once the
  // list is open.
  const auto at = std::find(captions.begin(), captions.end(), u"ProgressBar");
  ASSERT_NE(at, captions.end()) << testing::PrintToString(captions);

  // the kind clicked in its open list adds an edit item after the button
  ClickScreen(CentreOf(popup, entry));
  // The clock is driven by the test, so time is moved on in steps with the messages handled after
  // each: a timer started during one step gets its turn in a later one.
  for (int i = 0; i < 10; ++i) {
    qvClock::Advance(10'000);
    Pump();
  }
  auto* list = dynamic_cast<TzqBarSubMenuControl*>(kinds->ItemLinks()->BarControl());
  ASSERT_NE(list, nullptr);
  // Captions collects in link order without skipping, so the index found above names the same link
  // here.
  ClickScreen(CentreOf(list, kinds->ItemLinks()->Items(Integer(at - captions.begin()))));
  ASSERT_EQ(tools->ItemLinks()->Count(), 2);
  auto* item = dynamic_cast<TcxBarEditItem*>(tools->ItemLinks()->Items(1)->Item());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->PropertiesClass(), bar);
  EXPECT_NE(dynamic_cast<TcxProgressBarProperties*>(item->Properties()), nullptr);

  // Takes the form down before the units its controls come from. Both pointers are cleared so that
  // TearDown does not touch the deleted objects.
  Manager->SetDesigner(nullptr);
  Manager = nullptr;
  delete Form;
  Form = nullptr;
  FinalizeUnits();
  // the registry went with its unit: the one asked for now knows no kind
  EXPECT_EQ(cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(bar), u"");
  EXPECT_EQ(cxFilterControlUtils::GetFilterEditsController()->FindHelper(bar), nullptr);
}

}  // namespace
