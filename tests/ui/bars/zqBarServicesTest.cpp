/*
 * Checks the free functions and shared objects that the bars rely on: caption markers, shortcuts,
 * view levels, the pattern brush, the item class registry, the design controller and the lookups
 * from windows and components to managers and forms. The tests share nothing but the fixture's
 * form; those that need a manager create their own on it. One test runs the units' finalization
 * itself and then deletes the form, so it leaves the fixture without one.
 */
#include <tuple>
#include <vector>

#include "BarsTestUtil.h"
#include "core/DynLib.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"

namespace {

class BarServices : public TBarsTest {};

// Positions count from 1 and name the character after the marker: in "Save &As" the marker is the
// 6th character and the A the 7th, or the 6th once the marker is gone. A doubled marker is a
// literal one and a marker at the very end marks nothing, so both answer 0.
TEST_F(BarServices, AcceleratorPositionCountsTheLastSingleMarker) {
  struct TCase {
    const char16_t* Text;
    Integer Position;
    const char16_t* Removed;
    Integer PositionInRemoved;
  } cases[] = {
      {u"Save &As", 7, u"Save As", 6},
      {u"Fish && Chips", 0, u"Fish & Chips", 0},
      {u"&File &Edit", 8, u"File Edit", 6},
      {u"Trailing&", 0, u"Trailing&", 0},
      {u"", 0, u"", 0},
  };
  for (const TCase& c : cases) {
    String text = c.Text;
    EXPECT_EQ(c.Position, zqBar::AcceleratorCharPosition(text)) << text.size();
    // Passing true also strips the markers from text in place, so the plain call has to come
    // first; the comparison below then sees the stripped string.
    EXPECT_EQ(c.PositionInRemoved, zqBar::AcceleratorCharPosition(text, true)) << text.size();
    EXPECT_EQ(String(c.Removed), text);
  }
  EXPECT_EQ(u"Save As & more", zqBar::RemoveAcceleratorMarks(u"Save &As && more"));
}

TEST_F(BarServices, ShortCutFromKeyDataAddsTheHeldModifiers) {
  EXPECT_EQ(0, zqBar::ShortCutFromKeyData(0, 0));
  EXPECT_EQ('A', zqBar::ShortCutFromKeyData('A', 0));
  // Bit 29 of a key message's lParam is set while Alt is held down.
  EXPECT_EQ(scAlt + 'A', zqBar::ShortCutFromKeyData('A', LPARAM(1) << 29));
  EXPECT_EQ(u" (Ctrl+S)", zqBar::ShortCutHintSuffix(scCtrl + 'S'));
  EXPECT_EQ(u"", zqBar::ShortCutHintSuffix(0));
}

TEST_F(BarServices, ViewLevelsWalkTheFourLevelsInOrder) {
  TzqBarItemViewLevels none, some{ivlSmallIconWithText, ivlControlOnly, ivlDefault};
  EXPECT_EQ(ivlDefault, zqBar::FirstViewLevel(none));
  // The two ends differ for an empty set: the first level is ivlDefault, the last is 255.
  EXPECT_EQ(255, Integer(zqBar::LastViewLevel(none)));
  EXPECT_EQ(ivlSmallIconWithText, zqBar::FirstViewLevel(some));
  EXPECT_EQ(ivlControlOnly, zqBar::LastViewLevel(some));
  EXPECT_EQ(ivlControlOnly, zqBar::NextViewLevel(some, ivlSmallIconWithText));
  // The level to walk on from need not be in the set: the large one is missing from it, and the
  // walk still finds the next member. Past the last member the answer is ivlDefault.
  EXPECT_EQ(ivlSmallIconWithText, zqBar::NextViewLevel(some, ivlLargeIconWithText));
  EXPECT_EQ(ivlDefault, zqBar::NextViewLevel(some, ivlControlOnly));
}

TEST_F(BarServices, StartUpBindsTheLayeredWindowEntriesAndBuildsThePatternBrush) {
  EXPECT_NE(nullptr, zqBar::UpdateLayeredWindowProc);
  EXPECT_NE(nullptr, zqBar::SetLayeredWindowAttributesProc);
  HBRUSH brush = zqBar::PatternBrush();
  ASSERT_NE(nullptr, brush);
  // Paint the brush over 8x8 and read it back: face where the parities agree.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT r{0, 0, 8, 8};
  FillRect(dc, &r, brush);
  std::string map;
  for (int y = 0; y < 2; ++y) {
    // Whatever is not the button face colour counts as H, so the second colour of the pattern is
    // not itself checked.
    for (int x = 0; x < 4; ++x) map += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNFACE) ? 'F' : 'H';
    map += '\n';
  }
  EXPECT_EQ("FHFH\nHFHF\n", map);
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  EXPECT_NE(nullptr, Screen->Cursors(1041));
  EXPECT_NE(Screen->Cursors(0), Screen->Cursors(1044));
}

TEST_F(BarServices, ShutDownFreesTheSingletonsAndCreatesNoMore) {
  // Asking for the controller first makes sure there is one to free. The null answers after the
  // shutdown then show that the accessors do not build a new one.
  ASSERT_NE(nullptr, zqBar::SharedDesignController());
  FinalizeUnits();
  EXPECT_TRUE(zqBar::IsFinalized());
  EXPECT_EQ(nullptr, zqBar::SharedDesignController());
  EXPECT_EQ(nullptr, zqBar::ItemClassRegistry());
  EXPECT_EQ(nullptr, zqBar::PatternBrush());
  EXPECT_EQ(nullptr, zqBar::BarManagerList());
  // The form goes only after the finalization, and the pointer is cleared so that nothing later
  // uses a deleted form.
  delete Form;
  Form = nullptr;
}

TEST_F(BarServices, DesignControllerSelectsAndKeepsInternalItems) {
  TzqBarManager manager(Form);
  TzqBarItem* a = manager.AddItem(TzqBarItem::StaticClass());
  TzqBarItem* b = manager.AddItem(TzqBarItem::StaticClass());
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  a->ChangeSelection(soExclusive);
  b->ChangeSelection(soAdd);
  EXPECT_EQ(ssInactiveSelected, a->SelectionState());
  EXPECT_EQ(ssActiveSelected, b->SelectionState());
  // An exclusive selection drops the others, whereas soAdd above kept a selected and only made it
  // inactive.
  b->ChangeSelection(soExclusive);
  EXPECT_EQ(ssUnselected, a->SelectionState());
  controller->AddInternalItem(a);
  // Becoming internal takes the item out of the manager's own count, which falls from 2 to 1.
  EXPECT_EQ(1, manager.ItemCount());
  EXPECT_EQ(1, controller->InternalItemCount());
  // b is the only selected item by now, so deleting it has to leave the selection empty.
  delete b;
  EXPECT_EQ(0, controller->SelectionCount());
  controller->ClearInternalItems();
  EXPECT_EQ(0, controller->InternalItemCount());
}

TEST_F(BarServices, LookupsAnswerNilForWhatIsNotThere) {
  TzqBarManager manager(Form);
  EXPECT_EQ(&manager, zqBar::ManagerOfOwner(&manager));
  EXPECT_EQ(nullptr, zqBar::ManagerOfOwner(nullptr));
  EXPECT_EQ(nullptr, zqBar::ManagerByWindow(nullptr));
  EXPECT_EQ(nullptr, zqBar::FindFormOfControl(nullptr, fkNearest));
  EXPECT_EQ(Form, zqBar::WinControlOwnerOf(&manager));
  EXPECT_EQ(Form, zqBar::FormOfManager(&manager, fkTopLevel));
  EXPECT_TRUE(zqBar::IsForeignProcessWindow(nullptr));
  // A lookup by window needs a handle to compare with, so the handle is created before the checks
  // that use it.
  Form->HandleNeeded();
  EXPECT_EQ(&manager, zqBar::ManagerByWindow(Form->Handle()));
  EXPECT_EQ(&manager, zqBar::ManagerAboveComponent(&manager));
  EXPECT_TRUE(zqBar::IsManagerWindow(&manager, Form->Handle()));
  EXPECT_FALSE(zqBar::IsForeignProcessWindow(Form->Handle()));
  EXPECT_EQ(Form, zqBar::FindFormOfControl(Form, fkNearest));
}

TEST_F(BarServices, StartUpRegistersTheItemClassesInTheirTableOrder) {
  // item class, item-control class, shown in customization lists
  const std::vector<std::tuple<String, String, bool>> table = {
      {u"TzqBarButton", u"TzqBarButtonControl", true},
      {u"TzqBarLargeButton", u"TzqBarLargeButtonControl", true},
      {u"TzqBarEdit", u"TzqBarEditControl", true},
      {u"TCustomzqBarCombo", u"TCustomzqBarComboControl", true},
      {u"TzqBarCombo", u"TzqBarComboControl", true},
      {u"TzqBarSubItem", u"TzqBarSubItemControl", true},
      {u"TzqBarListItem", u"TzqBarContainerItemControl", true},
      {u"TzqBarContainerItem", u"TzqBarContainerItemControl", true},
      {u"TzqBarLabel", u"TzqBarCustomStaticControl", false},
      {u"TzqBarSeparator", u"TzqBarSeparatorControl", true},
      {u"TzqBarQuickCustExtButton", u"TzqBarQuickCustExtButtonControl", false},
      {u"TzqBarQuickCustItem", u"TzqBarQuickCustItemControl", false},
      {u"TzqBarQuickAccessItem", u"TzqBarSubItemControl", false},
      {u"TSystemMenuSubItem", u"TSystemMenuSubItemControl", false},
  };
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  // The registry may hold more classes than the table; only its first entries are compared. The
  // check also keeps the indexes passed to GetItem in range.
  ASSERT_GE(registry->Count(), Integer(table.size()));
  std::vector<std::tuple<String, String, bool>> registered;
  for (size_t i = 0; i < table.size(); ++i) {
    TRegItemRecord* r = registry->GetItem(Integer(i));
    registered.emplace_back(r->FItemClass->Name, r->FItemControlClass->Name, r->FVisible);
  }
  EXPECT_EQ(table, registered);
}

TEST_F(BarServices, KeyboardTargetFormIsTheActiveChildOfAnMDIMainForm) {
  // The platform has no MDI client: a window of its class answers the active child.
  static HWND activeChild = nullptr;
  WNDCLASSW cls{};
  // Only a lambda without captures converts to a window procedure; it can still read activeChild
  // because that variable is static.
  cls.lpfnWndProc = [](HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) -> LRESULT {
    if (AMsg == WM_MDIGETACTIVE) return reinterpret_cast<LRESULT>(activeChild);
    return DefWindowProc(AWnd, AMsg, W, L);
  };
  cls.lpszClassName = u"MdiClient";
  RegisterClass(&cls);
  Form->Show();
  SetActiveWindow(Form->Handle());
  EXPECT_EQ(Form, zqBar::KeyboardTargetForm());
  HWND client =
      CreateWindowEx(0, u"MdiClient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, Form->Handle(), nullptr, 0, nullptr);
  TForm* child = new TForm(nullptr);
  child->HandleNeeded();
  activeChild = child->Handle();
  // Only an MDI main form hands its keys on.
  EXPECT_EQ(Form, zqBar::KeyboardTargetForm());
  Form->SetFormStyle(fsMDIForm);
  SetActiveWindow(Form->Handle());
  // After the style change the form is activated again and a client is created on the handle it
  // has now.
  client =
      CreateWindowEx(0, u"MdiClient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, Form->Handle(), nullptr, 0, nullptr);
  EXPECT_EQ(child, zqBar::KeyboardTargetForm());
  // With no active child to answer, the keys fall back to the main form.
  activeChild = nullptr;
  EXPECT_EQ(Form, zqBar::KeyboardTargetForm());
  EnableWindow(Form->Handle(), FALSE);
  EXPECT_EQ(nullptr, zqBar::KeyboardTargetForm());
  EnableWindow(Form->Handle(), TRUE);
  DestroyWindow(client);
  delete child;
}

TEST_F(BarServices, BarControlClassIsTheWindowsOrTheOneTheToolbarWouldCreate) {
  TzqBarManager* manager = new TzqBarManager(Form);
  TzqBar* bar = manager->Bars()->Add();
  EXPECT_EQ(nullptr, zqBar::BarControlClassOf(nullptr));
  EXPECT_EQ(nullptr, bar->BarControl());
  // The bar has no window yet, so the answer is the class it would create; once the bar is docked
  // and visible below, the answer is the class of its real window.
  EXPECT_EQ(TzqBarControl::StaticClass(), zqBar::BarControlClassOf(bar));
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_EQ(bar->BarControl()->ClassType(), zqBar::BarControlClassOf(bar));
}

}  // namespace
