#include <functional>
#include <string>
#include <vector>

#include "BarDesignerTestUtil.h"
#include "BarsTestUtil.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "framework/ActnList.h"
#include "framework/ExtCtrls.h"
#include "platform/WinShell.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// A toolbar window of a kind that is never a main menu, as a ribbon's are.
class TNotAMenuBarControl : public TzqBarControl {
  QV_CLASS(TNotAMenuBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  bool IsMainMenuBar() override { return false; }
};
QV_CLASS_IMPL(TNotAMenuBarControl, TzqBarControl)

class TNotAMenuDock : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TNotAMenuBarControl::StaticClass(); }
};

// A button whose control customizing looks through.
class TSeeThroughButtonControl : public TzqBarButtonControl {
  QV_CLASS(TSeeThroughButtonControl, TzqBarButtonControl)
 public:
  bool IgnoredWhileCustomizing() override { return true; }
};
QV_CLASS_IMPL(TSeeThroughButtonControl, TzqBarButtonControl)

class TSeeThroughButton : public TzqBarButton {
 public:
  using TzqBarButton::TzqBarButton;
  TClass GetControlClass(bool) override { return TSeeThroughButtonControl::StaticClass(); }
};

class BarToolbars : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Form->SetBounds(0, 0, 400, 300);
    Manager = new TzqBarManager(Form);
  }
  TzqBar* Docked(const char16_t* ACaption, Integer ARow, TzqBarDockingStyle AStyle = dsTop) {
    TzqBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->SetDockingStyle(AStyle);
    bar->SetRow(ARow);
    bar->SetVisible(true);
    return bar;
  }
  TzqDockControl* Top() { return Manager->GetInternalDockControl(dsTop); }
  TzqBarManager* Manager = nullptr;
};

TEST_F(BarToolbars, TheManagerOwnsFourInternalDocksAlongTheFormsEdges) {
  ASSERT_EQ(4, Manager->DockControlCount());
  const TzqBarDockingStyle styles[] = {dsLeft, dsTop, dsRight, dsBottom};
  const TAlign aligns[] = {alLeft, alTop, alRight, alBottom};
  for (Integer i = 0; i < 4; ++i) {
    TzqDockControl* dock = Manager->GetDockControl(i);
    EXPECT_EQ(styles[i], dock->DockingStyle());
    EXPECT_EQ(aligns[i], dock->Align());
    EXPECT_EQ(Form, dock->Parent());
    EXPECT_EQ(dock, Manager->GetInternalDockControl(styles[i]));
  }
  // A value of the type beyond its named edges finds no dock either.
  for (TzqBarDockingStyle style : {dsNone, TzqBarDockingStyle(5), TzqBarDockingStyle(7)})
    EXPECT_EQ(nullptr, Manager->GetInternalDockControl(style)) << int(style);
}

TEST_F(BarToolbars, RowBeyondTheDockAppendsRowsAndAnEmptiedRowGoes) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 0);
  TzqBar* c = Docked(u"C", 1);
  ASSERT_EQ(2, Top()->RowCount());
  EXPECT_EQ(0, b->Row());
  EXPECT_EQ(1, c->Row());

  // Outside an update one row is appended.
  a->SetRow(5);
  EXPECT_EQ(2, a->Row());
  EXPECT_EQ(3, Top()->RowCount());

  // Alone in its row, B removes the row it leaves: everything moves up one.
  b->SetRow(2);
  EXPECT_EQ(1, b->Row());
  EXPECT_EQ(0, c->Row());
  EXPECT_EQ(2, Top()->RowCount());

  // Inside an update the rows up to the asked one are appended.
  TzqBar* d = Docked(u"D", 0);
  Manager->SetLockUpdate(true);
  d->SetRow(5);
  EXPECT_EQ(5, d->Row());
  // The last unlock drops the rows that hold no window.
  Manager->SetLockUpdate(false);
  EXPECT_EQ(2, d->Row());
  EXPECT_EQ(3, Top()->RowCount());
}

TEST_F(BarToolbars, ARowFreedDirectlyLeavesNeitherItsDockNorItsToolbarsPointingAtIt) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 0);
  TzqBar* c = Docked(u"C", 1);
  ASSERT_EQ(2, Top()->RowCount());
  TzqDockRow* row = a->DockRow();
  ASSERT_EQ(2, row->ColCount());
  row->DeleteCol(b->Control());
  EXPECT_EQ(1, row->ColCount());
  EXPECT_TRUE(a->OneOnRow());
  delete row;
  EXPECT_EQ(nullptr, a->DockRow());
  EXPECT_EQ(nullptr, b->DockRow());
  EXPECT_EQ(1, Top()->RowCount());
  EXPECT_EQ(c->DockRow(), Top()->GetRow(0));
}

TEST_F(BarToolbars, ARowKeepsItsColumnsAndGoesWhenEmptiedWithTheFlag) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 0);
  TzqBar* c = Docked(u"C", 1);
  ASSERT_EQ(2, Top()->RowCount());
  TzqDockRow* first = a->DockRow();
  TzqDockCol* col = first->GetCol(1);
  ASSERT_NE(nullptr, col);
  auto* window = static_cast<TControl*>(col->BarControl());
  col->SetPos(TPoint{-1, -1});
  col->AssignPosition();
  EXPECT_EQ((TPoint{window->Left(), window->Top()}), col->Pos());
  // Without the flag an emptied row stays; with it, it leaves its dock.
  EXPECT_TRUE(first->RemoveBar(b));
  EXPECT_EQ(1, first->ColCount());
  TzqDockRow* second = c->DockRow();
  EXPECT_FALSE(second->RemoveBar(c, true));
  EXPECT_EQ(1, Top()->RowCount());
  EXPECT_EQ(first, Top()->GetRow(0));
  EXPECT_EQ(nullptr, c->DockRow());
  // The window of a toolbar joining by code gets a column at its docked place.
  b->SetDockRow(nullptr);
  EXPECT_EQ(nullptr, b->DockRow());
  // Through the toolbar, so that the row and the toolbar know each other.
  b->SetDockRow(first);
  EXPECT_EQ(2, first->ColCount());
  EXPECT_FALSE(a->OneOnRow());
}

TEST_F(BarToolbars, UnitsEndingWithFormsAliveFreeTheFormsBeforeTheUnitsTheyUse) {
  // As a program starts: the application after the units.
  Application->Initialize();
  TForm* main = nullptr;
  Application->CreateForm(main);
  auto* mainManager = new TzqBarManager(main);
  TzqBar* bar = mainManager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  main->Show();
  Docked(u"Tools", 0);
  Form->Show();
  Application->ProcessMessages();
  ASSERT_EQ(2, Screen->CustomFormCount());
  // As a program closed from outside ends: its forms are still there.
  FinalizeUnits();
  Form = nullptr;
  EXPECT_EQ(0, Screen->CustomFormCount());
  EXPECT_EQ(nullptr, Application->MainForm());
  EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
}

TEST_F(BarToolbars, AToolbarFloatsInAWindowOfItsOwnOutsideTheDocks) {
  TzqBar* bar = Docked(u"A", 0);
  EXPECT_FALSE(bar->IsFloating());
  bar->SetDockingStyle(dsNone);
  ASSERT_NE(nullptr, bar->Control());
  EXPECT_TRUE(bar->IsFloating());
  bar->SetDockingStyle(dsLeft);
  EXPECT_FALSE(bar->IsFloating());
  // Without a window there is nothing that floats.
  TzqBar* hidden = Manager->Bars()->Add();
  hidden->SetDockingStyle(dsNone);
  EXPECT_EQ(nullptr, hidden->Control());
  EXPECT_FALSE(hidden->IsFloating());
}

TEST_F(BarToolbars, MainMenuIsUniqueAndKeepsItsLines) {
  TzqBar* first = Docked(u"Menu", 0);
  TzqBar* second = Docked(u"Other", 1);
  first->SetIsMainMenu(true);
  EXPECT_EQ(first, Manager->MainMenuBar());
  second->SetIsMainMenu(true);
  EXPECT_FALSE(first->IsMainMenu());
  EXPECT_EQ(second, Manager->MainMenuBar());
  EXPECT_TRUE(second->WholeRow());
  EXPECT_TRUE(second->MultiLine());
  second->SetMultiLine(false);
  EXPECT_TRUE(second->MultiLine());
  EXPECT_FALSE(second->CanBeClosed());
  // A caption another toolbar has is dropped without a word.
  second->SetCaption(u"Menu");
  EXPECT_EQ(u"Other", second->Caption());
  delete second;
  EXPECT_EQ(nullptr, Manager->MainMenuBar());
}

TEST_F(BarToolbars, AMainMenuInAWindowThatIsNoMenuBarIsNotTheMainMenu) {
  auto* dock = new TNotAMenuDock(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  TzqBar* menu = Docked(u"Menu", 0);
  menu->SetIsMainMenu(true);
  EXPECT_EQ(menu, Manager->MainMenuBar());
  menu->SetDockControl(dock);
  ASSERT_NE(nullptr, dynamic_cast<TNotAMenuBarControl*>(menu->BarControl()));
  EXPECT_EQ(nullptr, Manager->MainMenuBar());
  EXPECT_EQ(nullptr, Manager->MainMenuControl());
  EXPECT_TRUE(menu->IsMainMenu());
  // Another toolbar made the main menu still takes the mark from it.
  TzqBar* other = Docked(u"Other", 1);
  other->SetIsMainMenu(true);
  EXPECT_FALSE(menu->IsMainMenu());
  EXPECT_EQ(other, Manager->MainMenuBar());
  delete other;
  EXPECT_EQ(nullptr, Manager->StoredMainMenuBar());
}

// Escape on a selected toolbar selects the dock the user placed it in, else
// the form (an internal dock is no component of the form); the designer may
// refuse a deletion that the toolbar itself allows.
TEST_F(BarToolbars, AToolbarsSelectionParentIsItsUserDockElseTheFormAndTheDesignerMayRefuseItsDeletion) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetAlign(alBottom);
  auto* user = new TzqBarDockControl(Form);
  user->SetParent(panel);
  user->SetBarManager(Manager);
  user->SetDockAlign(dalBottom);
  TzqBar* bar = Docked(u"Tools", 0);
  bar->SetAllowClose(true);
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_EQ(static_cast<TPersistent*>(Form), bar->SelectionParent()) << "in the internal top dock";
  bar->SetDockControl(user);
  ASSERT_EQ(user, bar->BarControl()->Parent());
  EXPECT_EQ(static_cast<TPersistent*>(user), bar->SelectionParent());
  bar->SetVisible(false);
  EXPECT_EQ(static_cast<TPersistent*>(Form), bar->SelectionParent()) << "without a window";
  bar->SetVisible(true);

  // Selecting the parent goes to the designer; without one nothing is selected.
  EXPECT_FALSE(bar->SelectOwnerInstead());
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  auto detach = ScopeExit([&] { Manager->SetDesigner(nullptr); });
  designer.Select(bar);
  EXPECT_TRUE(bar->SelectOwnerInstead());
  EXPECT_EQ(std::vector<TPersistent*>{user}, designer.Selection);

  // A toolbar made at run time that can be closed may go, when the designer lets it.
  ASSERT_FALSE(bar->IsPredefined());
  designer.AllowDeletion = false;
  EXPECT_FALSE(bar->AllowsDeletion(false));
  IzqBarSelectableItem* item = bar;
  item->DeleteSelf(item, false);
  EXPECT_EQ(1, Manager->Bars()->Count());
  designer.AllowDeletion = true;
  EXPECT_TRUE(bar->AllowsDeletion(false));
  item->DeleteSelf(item, false);
  EXPECT_EQ(nullptr, item);
  EXPECT_EQ(0, Manager->Bars()->Count());
}

// Counts the times it is asked to forget a last selected item gone stale.
class TSynchronizeCountingController : public TzqBarDesignController {
 public:
  static inline int Count = 0;
  void SynchronizeLastSelectedItem() override { ++Count; }
};

// The designer moved the selection: the controller checks its last selected
// item and the toolbar's window repaints its selection frame.
TEST_F(BarToolbars, ASelectionChangeSynchronizesTheDesignControllerAndRepaintsTheWindow) {
  zqBar::SetDesignControllerClass([]() -> TzqBarDesignController* { return new TSynchronizeCountingController; });
  auto restore = ScopeExit([] { zqBar::SetDesignControllerClass(nullptr); });
  TzqBar* bar = Docked(u"Tools", 0);
  bar->ItemLinks()->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  Form->Show();
  Application->ProcessMessages();
  ASSERT_NE(nullptr, bar->BarControl());
  HWND window = bar->BarControl()->Handle();
  ASSERT_GT(bar->BarControl()->ClientWidth(), 0);
  ValidateRect(window, nullptr);
  ASSERT_FALSE(GetUpdateRect(window, nullptr, FALSE));
  TSynchronizeCountingController::Count = 0;
  bar->SelectionChanged();
  EXPECT_EQ(1, TSynchronizeCountingController::Count);
  EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
}

TEST_F(BarToolbars, DockingStyleAndUserDockControlReplaceEachOther) {
  auto* user = new TzqBarDockControl(Form);
  user->SetParent(Form);
  user->SetBarManager(Manager);
  user->SetDockAlign(dalBottom);
  TzqBar* bar = Docked(u"Tools", 0);
  bar->SetDockControl(user);
  EXPECT_EQ(user, bar->RealDockControl());
  EXPECT_EQ(dsBottom, bar->DockingStyle());
  bar->SetDockingStyle(dsLeft);
  EXPECT_EQ(nullptr, bar->DockControl());
  EXPECT_EQ(Manager->GetInternalDockControl(dsLeft), bar->RealDockControl());

  bar->SetDockControl(user);
  bar->SetDockControl(nullptr);
  EXPECT_EQ(dsBottom, bar->DockingStyle());
  EXPECT_EQ(Manager->GetInternalDockControl(dsBottom), bar->RealDockControl());

  // A dock control of another manager is ignored.
  auto* otherForm = new TForm(nullptr);
  TzqBarManager other(otherForm);
  auto* foreign = new TzqBarDockControl(otherForm);
  foreign->SetBarManager(&other);
  bar->SetDockControl(foreign);
  EXPECT_EQ(nullptr, bar->DockControl());
  delete foreign;
  // Destroying a user dock makes its toolbars forget it.
  bar->SetDockControl(user);
  delete user;
  EXPECT_EQ(nullptr, bar->DockControl());
  EXPECT_EQ(4, Manager->DockControlCount());
}

// A new docking style takes a shown toolbar down and up again only when its
// window is not in that style already.
TEST_F(BarToolbars, ANewDockingStyleRemakesOnlyAWindowOfAnotherStyle) {
  TzqBar* bar = Docked(u"Tools", 0);
  Integer changes = 0;
  Manager->SetOnBarVisibleChange([&](TzqBarManager*, TzqBar*) { ++changes; });
  TzqBarControl* window = bar->BarControl();
  ASSERT_NE(nullptr, window);
  window->SetDockingStyle(dsLeft);
  bar->SetDockingStyle(dsLeft);
  EXPECT_EQ(dsLeft, bar->DockingStyle());
  EXPECT_EQ(0, changes);
  EXPECT_EQ(window, bar->BarControl());
  bar->SetDockingStyle(dsBottom);
  EXPECT_EQ(2, changes);
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_EQ(dsBottom, bar->BarControl()->DockingStyle());
  EXPECT_EQ(Manager->GetInternalDockControl(dsBottom), bar->BarControl()->Parent());
}

TEST_F(BarToolbars, SwitchingALinksRecentUseRepaintsTheToolbar) {
  TzqBar* bar = Docked(u"Tools", 0);
  TzqBarButton* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  button->SetCaption(u"Open");
  TzqBarItemLink* link = bar->ItemLinks()->Add(button);
  Form->Show();
  Application->ProcessMessages();
  HWND window = bar->BarControl()->Handle();
  ASSERT_FALSE(GetUpdateRect(window, nullptr, FALSE));
  link->SetMostRecentlyUsed(false);
  EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
  Application->ProcessMessages();
  link->SetMostRecentlyUsed(true);
  EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
}

class TVisibilityRecorder : public IzqBarListener {
 public:
  void VisibilityChanged(TzqBar* ABar) override { Heard.push_back(ABar->Visible()); }
  std::vector<bool> Heard;
};

TEST_F(BarToolbars, AVisibleToolbarThatIsFreedIsHiddenFirst) {
  TzqBar* bar = Docked(u"Tools", 0);
  TzqBar* hidden = Docked(u"Hidden", 1);
  hidden->SetVisible(false);
  std::vector<TzqBar*> changes;
  Manager->SetOnBarVisibleChange([&](TzqBarManager*, TzqBar* ABar) {
    changes.push_back(ABar);
    EXPECT_FALSE(ABar->Visible());
    EXPECT_EQ(nullptr, ABar->BarControl());
  });
  TVisibilityRecorder listener;
  bar->AddListener(&listener);
  delete bar;
  EXPECT_EQ(std::vector<TzqBar*>{bar}, changes);
  EXPECT_EQ(std::vector<bool>{false}, listener.Heard);
  // A hidden one has nothing to tell.
  changes.clear();
  delete hidden;
  EXPECT_TRUE(changes.empty());
}

// A toolbar window of its own kind, for the docks that ask for it.
class TOwnKindBarControl : public TzqBarControl {
  QV_CLASS(TOwnKindBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
};
QV_CLASS_IMPL(TOwnKindBarControl, TzqBarControl)

class TOwnKindDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TOwnKindBarControl::StaticClass(); }
};

TEST_F(BarToolbars, ADockMayShowItsToolbarsInWindowsOfItsOwnKind) {
  auto* own = new TOwnKindDockControl(Form);
  own->SetParent(Form);
  own->SetBarManager(Manager);
  TzqBar* bar = Docked(u"Tools", 0);
  EXPECT_EQ(TzqBarControl::StaticClass(), bar->BarControl()->ClassType());
  // Moving into the dock makes a new window of the dock's kind; out again, a plain one.
  bar->SetDockControl(own);
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_EQ(TOwnKindBarControl::StaticClass(), bar->BarControl()->ClassType());
  EXPECT_EQ(own, bar->BarControl()->Parent());
  bar->SetDockingStyle(dsLeft);
  EXPECT_EQ(TzqBarControl::StaticClass(), bar->BarControl()->ClassType());
  // Floating toolbars keep the plain window whatever dock they came from.
  bar->SetDockControl(own);
  bar->SetDockingStyle(dsNone);
  EXPECT_EQ(TzqBarControl::StaticClass(), bar->BarControl()->ClassType());
}

// A toolbar window that keeps its toolbar, as a ribbon group's does.
class TKeepingBarControl : public TzqBarControl {
  QV_CLASS(TKeepingBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  bool AllowsClosing() override { return false; }
};
QV_CLASS_IMPL(TKeepingBarControl, TzqBarControl)

class TKeepingDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TKeepingBarControl::StaticClass(); }
};

// A toolbar window that counts the font changes it hears of.
class TFontHearingBarControl : public TzqBarControl {
  QV_CLASS(TFontHearingBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_FONTCHANGED) ++Heard;
    TzqBarControl::WndProc(Message);
  }
  Integer Heard = 0;
};
QV_CLASS_IMPL(TFontHearingBarControl, TzqBarControl)

class TFontHearingDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TFontHearingBarControl::StaticClass(); }
};

TEST_F(BarToolbars, TurningTextUprightMeasuresTheWindowAgain) {
  auto* dock = new TFontHearingDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalLeft);
  TzqBar* bar = Docked(u"Tools", 0);
  bar->SetDockControl(dock);
  auto* window = dynamic_cast<TFontHearingBarControl*>(bar->BarControl());
  ASSERT_NE(nullptr, window);
  const Integer heard = window->Heard;
  bar->SetRotateWhenVertical(false);
  EXPECT_EQ(heard + 1, window->Heard);
  bar->SetRotateWhenVertical(false);
  EXPECT_EQ(heard + 1, window->Heard);
}

// A toolbar window that counts the times it is built again.
class TRebuildCountingBarControl : public TzqBarControl {
  QV_CLASS(TRebuildCountingBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  void RebuildBar(bool ARecreateControls) override {
    ++Rebuilds;
    TzqBarControl::RebuildBar(ARecreateControls);
  }
  Integer Rebuilds = 0;
};
QV_CLASS_IMPL(TRebuildCountingBarControl, TzqBarControl)

class TRebuildCountingDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TRebuildCountingBarControl::StaticClass(); }
};

TEST_F(BarToolbars, ChangingWhatAShownToolbarShowsBuildsItsWindowAgainOnce) {
  Form->Show();
  auto* dock = new TRebuildCountingDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  TzqBar* bar = Docked(u"Tools", 0);
  bar->SetDockControl(dock);
  Application->ProcessMessages();
  auto* window = dynamic_cast<TRebuildCountingBarControl*>(bar->BarControl());
  ASSERT_NE(nullptr, window);
  const std::vector<std::pair<const char*, std::function<void(bool)>>> options = {
      {"UseRecentItems", [&](bool v) { bar->SetUseRecentItems(v); }},
      {"ShowMark", [&](bool v) { bar->SetShowMark(v); }},
      {"UseRestSpace", [&](bool v) { bar->SetUseRestSpace(!v); }},
  };
  for (const auto& [name, set] : options) {
    SCOPED_TRACE(name);
    window->Rebuilds = 0;
    set(false);
    EXPECT_EQ(1, window->Rebuilds);
    set(false);
    EXPECT_EQ(1, window->Rebuilds);
    set(true);
    EXPECT_EQ(2, window->Rebuilds);
  }
}

// A form whose stored bounds a test can set apart from its window's.
class TStaleBoundsForm : public TForm {
 public:
  using TForm::TForm;
  void SetStoredBounds(const TRect& R) { UpdateBoundsRect(R); }
};

// Merging shows and hides toolbars this way: an MDI child ends with the bounds
// its window really has, whatever went stale before or changed meanwhile.
TEST_F(BarToolbars, ShowingOrHidingAnMDIChildsToolbarLeavesTheChildWhereItsWindowIs) {
  auto* child = new TStaleBoundsForm(nullptr);
  child->SetFormStyle(fsMDIChild);
  child->SetBounds(50, 60, 300, 200);
  child->HandleNeeded();
  auto* manager = new TzqBarManager(child);
  TzqBar* bar = manager->Bars()->Add();
  bar->SetCaption(u"Tools");
  bar->SetDockingStyle(dsTop);
  manager->SetOnBarVisibleChange([&](TzqBarManager*, TzqBar*) { child->SetStoredBounds(TRect{0, 0, 10, 10}); });
  const TRect real{50, 60, 350, 260};
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    child->SetStoredBounds(TRect{1, 2, 3, 4});
    bar->SetVisibleKeepingOwnerBounds(visible);
    EXPECT_EQ(visible, bar->Visible());
    RECT w{};
    GetWindowRect(child->Handle(), &w);
    EXPECT_EQ(real, (TRect{w.Left, w.Top, w.Right, w.Bottom}));
    EXPECT_EQ(real, child->BoundsRect());
  }
  delete child;
}

// A toolbar that waits for its dock's window comes back when it is given a dock that has one.
TEST_F(BarToolbars, AWaitingToolbarGivenADockWithAWindowShowsThere) {
  Form->Show();
  auto* first = new TzqBarDockControl(Form);
  first->SetParent(Form);
  first->SetBarManager(Manager);
  auto* second = new TzqBarDockControl(Form);
  second->SetParent(Form);
  second->SetBarManager(Manager);
  second->SetDockAlign(dalBottom);
  TzqBar* bar = Docked(u"Tools", 0);
  bar->SetDockControl(first);
  // As its dock's window went: hidden, waiting.
  bar->SetVisible(false);
  Manager->AddToRestoringList(bar);
  ASSERT_TRUE(second->HandleAllocated());
  bar->SetDockControl(second);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(-1, Manager->IndexInRestoringList(bar));
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_EQ(second, bar->BarControl()->Parent());
}

TEST_F(BarToolbars, AToolbarClosesOnlyWhenItsWindowAgrees) {
  auto* dock = new TKeepingDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  TzqBar* bar = Docked(u"Tools", 0);
  EXPECT_TRUE(bar->CanBeClosed());
  bar->SetDockControl(dock);
  ASSERT_NE(nullptr, dynamic_cast<TKeepingBarControl*>(bar->BarControl()));
  EXPECT_FALSE(bar->CanBeClosed());
  // Without a window AllowClose alone decides.
  bar->SetVisible(false);
  EXPECT_TRUE(bar->CanBeClosed());
  bar->SetAllowClose(false);
  EXPECT_FALSE(bar->CanBeClosed());
}

// A toolbar window that hears of its caption buttons' changes.
class TCaptionHearingBarControl : public TzqBarControl {
  QV_CLASS(TCaptionHearingBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  void CaptionButtonsChanged(TzqBarCaptionButton* AButton) override { Heard().push_back(AButton); }
  static std::vector<TzqBarCaptionButton*>& Heard() {
    static std::vector<TzqBarCaptionButton*> heard;
    return heard;
  }
};
QV_CLASS_IMPL(TCaptionHearingBarControl, TzqBarControl)

class TCaptionHearingDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  TClass GetBarControlClass() override { return TCaptionHearingBarControl::StaticClass(); }
};

TEST_F(BarToolbars, AToolbarsWindowHearsOfItsCaptionButtonsChanges) {
  auto* dock = new TCaptionHearingDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  TzqBar* bar = Docked(u"Tools", 0);
  bar->SetDockControl(dock);
  ASSERT_NE(nullptr, dynamic_cast<TCaptionHearingBarControl*>(bar->BarControl()));
  auto& heard = TCaptionHearingBarControl::Heard();
  heard.clear();
  // A new button changes the whole collection; a button that changes names itself.
  TzqBarCaptionButton* button = bar->CaptionButtons()->Add();
  button->SetEnabled(false);
  EXPECT_EQ((std::vector<TzqBarCaptionButton*>{nullptr, button}), heard);
  heard.clear();
}

TEST_F(BarToolbars, MoveFloatsDocksAndPlacesBesideAnother) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 0);
  Docked(u"C", 1);

  // Into a row past the dock's rows: one new row, the offset along the row kept.
  b->Move(dsTop, 7, 40);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(dsTop, b->DockingStyle());
  EXPECT_EQ(2, b->Row());
  EXPECT_EQ(40, b->DockedLeft());
  EXPECT_EQ(3, Top()->RowCount());

  // A vertical dock takes the offset as DockedTop; a user dock is taken as it is.
  b->Move(dsLeft, 0, 30);
  EXPECT_EQ(dsLeft, b->DockingStyle());
  EXPECT_EQ(30, b->DockedTop());
  EXPECT_EQ(0, b->Row());
  auto* user = new TzqBarDockControl(Form);
  user->SetParent(Form);
  user->SetBarManager(Manager);
  user->SetDockAlign(dalBottom);
  b->Move(user, 0, 12);
  EXPECT_EQ(user, b->RealDockControl());
  EXPECT_EQ(dsBottom, b->DockingStyle());
  EXPECT_EQ(12, b->DockedLeft());

  // Beside another toolbar: its row and offset, sharing the row.
  a->SetDockedLeft(55);
  b->SetOneOnRow(true);
  b->Move(a, false);
  EXPECT_EQ(Top(), b->RealDockControl());
  EXPECT_EQ(a->Row(), b->Row());
  EXPECT_FALSE(b->OneOnRow());
  // Their windows share the row side by side; each toolbar keeps where its window stands.
  auto* wa = static_cast<TControl*>(a->Control());
  auto* wb = static_cast<TControl*>(b->Control());
  EXPECT_TRUE(wb->Left() >= wa->Left() + wa->Width() || wa->Left() >= wb->Left() + wb->Width());
  EXPECT_EQ(wb->Left(), b->DockedLeft());
  const Integer placed = b->DockedLeft();

  // Refused: beside a floating one, a dock of another manager.
  auto* otherForm = new TForm(nullptr);
  TzqBarManager other(otherForm);
  b->Move(other.GetInternalDockControl(dsTop), 0, 3);
  EXPECT_EQ(Top(), b->RealDockControl());
  EXPECT_EQ(placed, b->DockedLeft());

  a->Move(120, 80);
  EXPECT_EQ(dsNone, a->DockingStyle());
  EXPECT_EQ(120, a->FloatLeft());
  EXPECT_EQ(80, a->FloatTop());
  b->Move(a, false);
  EXPECT_EQ(Top(), b->RealDockControl());
  // A floating toolbar without a dock has nowhere to go by nil.
  a->Move(nullptr, 0, 0);
  EXPECT_EQ(dsNone, a->DockingStyle());
}

TEST_F(BarToolbars, MovingBesideAToolbarBelowFromARowOfItsOwnLandsInThatToolbarsRow) {
  TzqBar* alone = Docked(u"Alone", 0);
  TzqBar* first = Docked(u"First", 1);
  Docked(u"Second", 2);
  ASSERT_EQ(3, Top()->RowCount());
  // The row the moving toolbar leaves goes, and the rows below move up by one.
  alone->Move(first, true);
  EXPECT_EQ(first->Row(), alone->Row());
  EXPECT_EQ(2, Top()->RowCount());
}

TEST_F(BarToolbars, AUserDockKeepsAColourAndBorderOfItsOwn) {
  Manager->SetSunkenBorder(true);
  auto* user = new TzqBarDockControl(Form);
  user->SetParent(Form);
  user->SetBarManager(Manager);
  EXPECT_FALSE(user->UseOwnColor());
  EXPECT_TRUE(user->ParentColor());

  // Its own colour survives the manager's dock colour, until given up.
  user->SetColor(clRed);
  EXPECT_TRUE(user->UseOwnColor());
  Manager->SetAutoDockColor(false);
  Manager->SetDockColor(clBlue);
  EXPECT_EQ(clRed, user->Color());
  user->SetUseOwnColor(false);
  EXPECT_EQ(clBlue, user->Color());

  // Taking the border over keeps the effective one; setting it takes it over too.
  EXPECT_TRUE(user->SunkenBorder());
  user->SetUseOwnSunkenBorder(true);
  Manager->SetSunkenBorder(false);
  EXPECT_TRUE(user->SunkenBorder());
  user->SetUseOwnSunkenBorder(false);
  EXPECT_FALSE(user->SunkenBorder());
  user->SetSunkenBorder(true);
  EXPECT_TRUE(user->UseOwnSunkenBorder());

  // Without rows a dock is 0 thick at run time.
  EXPECT_EQ(0, user->GetRowsSize());
}

TEST_F(BarToolbars, ToolbarsAreSelectedInTurnAndOnlyUserOnesDeleted) {
  TzqBar* a = Docked(u"A", 0);
  IzqBarSelectableItem* next = nullptr;
  a->NextSelectable(next);
  EXPECT_EQ(nullptr, next);  // the only toolbar has no other to go to
  TzqBar* b = Docked(u"B", 0);
  a->NextSelectable(next);
  EXPECT_EQ(b, next);
  b->NextSelectable(next);
  EXPECT_EQ(a, next);

  a->ChangeSelection(soExclusive);
  b->ChangeSelection(soAdd);
  EXPECT_EQ(ssInactiveSelected, a->SelectionState());
  EXPECT_EQ(ssActiveSelected, b->SelectionState());

  // A predefined toolbar stays; a user one goes and leaves the selection.
  a->SetPredefined(true);
  IzqBarSelectableItem* ref = a;
  a->DeleteSelf(ref, false);
  EXPECT_EQ(a, ref);
  ref = b;
  b->DeleteSelf(ref, false);
  EXPECT_EQ(nullptr, ref);
  EXPECT_EQ(1, Manager->Bars()->Count());
  EXPECT_EQ(1, zqBar::SharedDesignController()->SelectionCount());
  a->ChangeSelection(soExclude);
}

TEST_F(BarToolbars, MergingAndUnmergingRefuseWhatCannotBe) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 1);
  TzqBar* c = Docked(u"C", 2);
  struct TCase {
    TzqBar *Into, *Merged;
    const char* Message;
  } refused[] = {
      {a, nullptr, "You cannot merge with the specified toolbar"},
      {a, a, "You cannot merge with the specified toolbar"},
  };
  for (const TCase& r : refused)
    EXPECT_EQ(r.Message, qvTest::MessageOf<EzqException>([&] { r.Into->Merge(r.Merged); }));
  a->Merge(b);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ("The 'B' toolbar is already merged with the 'A' toolbar",
            qvTest::MessageOf<EzqException>([&] { a->Merge(b); }));
  EXPECT_EQ("The 'A' toolbar has merged toolbars", qvTest::MessageOf<EzqException>([&] { c->Merge(a); }));
  EXPECT_EQ("You cannot merge a toolbar with a toolbar that is already merged",
            qvTest::MessageOf<EzqException>([&] { b->Merge(c); }));
  EXPECT_EQ("You cannot unmerge the specified toolbar", qvTest::MessageOf<EzqException>([&] { a->Unmerge(a); }));
  EXPECT_EQ("The 'B' toolbar is not merged with the 'C' toolbar",
            qvTest::MessageOf<EzqException>([&] { c->Unmerge(b); }));
  c->Unmerge(a);  // never merged: nothing

  // Merged into a third toolbar, B moves and keeps its first visibility.
  c->Merge(b);
  EXPECT_EQ(c, b->MergeData()->MergedWith);
  EXPECT_EQ(0, a->MergeData()->MergedBarList().Count());
  EXPECT_TRUE(b->MergeData()->VisibleBeforeMerging);
  c->Unmerge(b);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(nullptr, b->MergeData()->MergedWith);
}

TEST_F(BarToolbars, AShownDockedToolbarMovedToAnotherRowKeepsItsSize) {
  // Tall and wide enough for both toolbars in one row on every side: a row
  // too short truncates the last of them, as it should.
  Form->SetBounds(0, 0, 500, 420);
  for (TzqBarDockingStyle style : {dsTop, dsLeft, dsBottom}) {
    SCOPED_TRACE(int(style));
    std::vector<TzqBar*> bars;
    for (const char16_t* name : {u"A", u"B"}) {
      TzqBar* bar = Manager->Bars()->Add();
      bar->SetCaption(name);
      bar->SetDockingStyle(style);
      for (const char16_t* caption : {u"Open", u"Save", u"Convert"}) {
        auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
        button->SetCaption(caption);
        button->SetPaintStyle(psCaption);
        bar->ItemLinks()->Add(button);
      }
      bar->SetVisible(true);
      bars.push_back(bar);
    }
    TzqBar *a = bars[0], *b = bars[1];
    Form->Show();
    Application->ProcessMessages();
    TzqDockControl* dock = Manager->GetInternalDockControl(style);
    auto* control = static_cast<TWinControl*>(b->BarControl());
    ASSERT_NE(nullptr, control);
    const Integer width = control->Width(), height = control->Height();
    ASSERT_GT(std::max(width, height), 3 * std::min(width, height) / 2);
    // To a new row, back beside A, and (A gone to a row below) to A's row,
    // which leaves B's emptied row behind.
    const std::pair<Integer, Integer> moves[] = {{1, 1}, {0, 0}, {1, 0}};
    for (const auto& [row, expected] : moves) {
      SCOPED_TRACE(row);
      b->SetRow(row);
      EXPECT_EQ(width, control->Width());
      EXPECT_EQ(height, control->Height());
      Application->ProcessMessages();
      EXPECT_EQ(expected, b->Row());
      EXPECT_EQ(width, control->Width());
      EXPECT_EQ(height, control->Height());
      if (row == 0) a->SetRow(1);
    }
    EXPECT_EQ(1, dock->RowCount());
    delete a;
    delete b;
    Application->ProcessMessages();
  }
}

TEST_F(BarToolbars, AToolbarMovedToAnotherRowBeforeItsFormShowsIsSizedAsTheOthers) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 0);
  for (TzqBar* bar : {a, b})
    for (const char16_t* caption : {u"Open", u"Save", u"Convert"}) {
      auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      button->SetCaption(caption);
      button->SetPaintStyle(psCaption);
      bar->ItemLinks()->Add(button);
    }
  b->SetRow(1);
  Form->Show();
  Application->ProcessMessages();
  auto* first = static_cast<TWinControl*>(a->BarControl());
  auto* second = static_cast<TWinControl*>(b->BarControl());
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(1, b->Row());
  EXPECT_EQ(first->Width(), second->Width());
  EXPECT_EQ(first->Height(), second->Height());
}

TEST_F(BarToolbars, AToolbarLaidOutBeforeItsFormShowsHasItsCustomizingMark) {
  TzqBar* bar = Docked(u"Tools", 0);
  for (const char16_t* caption : {u"Open", u"Save"}) {
    auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    button->SetCaption(caption);
    button->SetPaintStyle(psCaption);
    bar->ItemLinks()->Add(button);
  }
  Form->Show();
  Application->ProcessMessages();
  auto* control = static_cast<TzqBarControl*>(bar->BarControl());
  ASSERT_NE(nullptr, control);
  ASSERT_TRUE(control->HasMark());
  const Integer width = control->Width();
  const TRect mark = control->GetMarkRect();
  EXPECT_GT(mark.Width(), 0);
  EXPECT_LE(mark.Right, control->Width());
  EXPECT_LE(bar->ItemLinks()->Items(1)->ItemRect().Right, mark.Left) << "the buttons leave the mark its room";
  // What a rebuild makes of it is what the first layout made.
  control->RepaintBar();
  Application->ProcessMessages();
  EXPECT_EQ(width, control->Width());
  EXPECT_EQ(mark, control->GetMarkRect());
}

TEST_F(BarToolbars, WhileCustomizingARebuildKeepsThePickedCommandPicked) {
  TzqBar* bar = Docked(u"Tools", 0);
  for (const char16_t* caption : {u"Open", u"Save"}) {
    auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    button->SetCaption(caption);
    bar->ItemLinks()->Add(button);
  }
  Form->Show();
  Application->ProcessMessages();
  Manager->Customizing(true);
  auto* control = static_cast<TzqBarControl*>(bar->BarControl());
  ASSERT_NE(nullptr, control);
  TzqBarItemLink* save = bar->ItemLinks()->Items(1);
  control->SelectItemControlByKey(save->Control());
  ASSERT_EQ(save->Control(), Manager->SelectedItem());
  TzqBarItemControl* before = save->Control();
  control->RepaintBar();
  ASSERT_NE(nullptr, save->Control());
  EXPECT_NE(before, save->Control()) << "the controls are made anew";
  EXPECT_EQ(save->Control(), Manager->SelectedItem());
  EXPECT_EQ(save->Control(), control->SelectedItemControl());
  Manager->Customizing(false);
}

TEST_F(BarToolbars, AMovedOrSizedToolbarDropsItsCachedBackground) {
  TzqBar* bar = Docked(u"Tools", 0);
  Form->Show();
  Application->ProcessMessages();
  auto* control = static_cast<TzqBarControl*>(bar->BarControl());
  ASSERT_NE(nullptr, control);
  ASSERT_TRUE(control->HandleAllocated());
  struct TCase {
    const char* Name;
    UINT Flags;
    bool Dropped;
  } cases[] = {{"sized", SWP_NOMOVE, true}, {"moved", SWP_NOSIZE, true}, {"neither", SWP_NOMOVE | SWP_NOSIZE, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    control->BackgroundTempBitmap()->SetSize(control->Width(), control->Height());
    SetWindowPos(control->Handle(), nullptr, control->Left() + 1, control->Top(), control->Width() + 10,
                 control->Height(), c.Flags | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(c.Dropped, control->BackgroundTempBitmap()->Empty());
  }
}

TEST_F(BarToolbars, WhileCustomizingAControlThatAsksForItIsNotHit) {
  TzqBar* bar = Docked(u"Tools", 0);
  auto* plain = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  auto* seeThrough = new TSeeThroughButton(Form);
  seeThrough->SetBarManager(Manager);
  for (TzqBarButton* button : {plain, static_cast<TzqBarButton*>(seeThrough)}) {
    button->SetCaption(u"Go");
    bar->ItemLinks()->Add(button);
  }
  Form->Show();
  Application->ProcessMessages();
  auto* control = static_cast<TzqBarControl*>(bar->BarControl());
  ASSERT_NE(nullptr, control);
  auto centre = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
  TzqBarItemLink* plainLink = bar->ItemLinks()->Items(0);
  TzqBarItemLink* seeLink = bar->ItemLinks()->Items(1);
  EXPECT_EQ(seeLink->Control(), control->ItemAtPos(centre(seeLink->ItemRect())));
  Manager->Customizing(true);
  EXPECT_EQ(plainLink->Control(), control->ItemAtPos(centre(plainLink->ItemRect())));
  EXPECT_EQ(nullptr, control->ItemAtPos(centre(seeLink->ItemRect())));
  Manager->Customizing(false);
}

// A toolbar shown empty on a shown form grows to the buttons added to it
// after, on every dock side, as one laid out with its buttons does.
TEST_F(BarToolbars, AShownToolbarGrowsToTheButtonsAddedAfter) {
  Form->Show();
  Application->ProcessMessages();
  for (TzqBarDockingStyle style : {dsTop, dsLeft}) {
    SCOPED_TRACE(int(style));
    TzqBar* grown = Docked(u"Grown", 0, style);
    Application->ProcessMessages();
    auto* control = static_cast<TWinControl*>(grown->BarControl());
    ASSERT_NE(nullptr, control);
    TzqBar* built = Manager->Bars()->Add();
    built->SetCaption(u"Built");
    built->SetDockingStyle(style);
    built->SetRow(1);
    for (TzqBar* bar : {built, grown}) {
      for (const char16_t* caption : {u"Open", u"Save", u"Convert"}) {
        auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
        button->SetCaption(caption);
        button->SetPaintStyle(psCaption);
        bar->ItemLinks()->Add(button);
      }
      if (bar == built) built->SetVisible(true);
    }
    Application->ProcessMessages();
    auto* reference = static_cast<TWinControl*>(built->BarControl());
    ASSERT_NE(nullptr, reference);
    EXPECT_GT(std::max(control->Width(), control->Height()), 60);
    EXPECT_EQ(reference->Width(), control->Width());
    EXPECT_EQ(reference->Height(), control->Height());
    delete grown;
    delete built;
    Application->ProcessMessages();
  }
}

TEST_F(BarToolbars, MergedToolbarsLendTheirLinks) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 1);
  a->ItemLinks()->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  b->ItemLinks()->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  a->Merge(b);
  EXPECT_EQ(2, a->ItemLinks()->Count());
  EXPECT_EQ(b, a->ItemLinks()->Items(1)->CreatedFromMergingWith());
  a->Unmerge(nullptr);
  EXPECT_EQ(1, a->ItemLinks()->Count());
}

TEST_F(BarToolbars, NewToolbarsFloatBesideTheFormAndGoneOnesAskFirst) {
  Form->SetBounds(0, 100, 300, 200);  // at the screen's left edge
  TzqBar* first = Manager->AddToolBar();
  TzqBar* second = Manager->AddToolBar();
  EXPECT_EQ(u"Custom 1", first->Caption());
  EXPECT_EQ(u"Custom 2", second->Caption());
  EXPECT_EQ(310, first->FloatLeft());  // no room on the left: right of the form
  EXPECT_EQ(100, first->FloatTop());
  EXPECT_EQ(dsTop, first->DockingStyle());
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(0, first->Row());
  EXPECT_EQ(1, second->Row());
  EXPECT_FALSE(second->OneOnRow());
  TzqBar* menu = Manager->AddToolBar(true);
  EXPECT_EQ(menu, Manager->MainMenuBar());
  EXPECT_EQ(0, menu->Row());

  Form->SetBounds(200, 100, 300, 200);
  EXPECT_EQ(150, Manager->AddToolBar()->FloatLeft());

  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL), qvShell::Answer(IDOK)});
  Manager->DeleteToolBar(first, true);
  EXPECT_EQ(4, Manager->Bars()->Count());
  Manager->DeleteToolBar(first, true);
  EXPECT_EQ(3, Manager->Bars()->Count());
  ASSERT_EQ(2u, qvShell::Requests().size());
  EXPECT_EQ(u"Are you sure you want to delete the 'Custom 1' toolbar?", qvShell::Requests()[0].Text);
  EXPECT_EQ(UINT(MB_OKCANCEL | MB_ICONEXCLAMATION), qvShell::Requests()[0].Flags);
  qvShell::ClearDialogScript();
  Manager->DeleteToolBar(nullptr, false);
}

// The standard look takes no double clicks on its toolbars, but customizing
// does: the windows follow the state both ways.
TEST_F(BarToolbars, CustomizingSwitchesTheToolbarWindowsDoubleClicks) {
  Manager->SetStyle(bmsStandard);
  TzqBar* bar = Docked(u"A", 0);
  ASSERT_NE(nullptr, bar->BarControl());
  auto takesDoubleClicks = [&] { return bar->BarControl()->ControlStyle().Contains(csDoubleClicks); };
  EXPECT_FALSE(takesDoubleClicks());
  Manager->Customizing(true);
  EXPECT_TRUE(takesDoubleClicks());
  Manager->Customizing(false);
  EXPECT_FALSE(takesDoubleClicks());
}

// The monitor whose work area bounds the floating place is the one under the
// form's top-left corner, not under its client area.
TEST_F(BarToolbars, ANewToolbarFloatsByTheMonitorUnderTheFormsCorner) {
  THeadlessDriver& drv = qvHeadless::Driver();
  drv.SetMonitors({TMonitorDesc{TRect{0, 0, 1000, 768}, TRect{0, 0, 1000, 728}, 96, true, u"left"},
                   TMonitorDesc{TRect{1000, 0, 2000, 768}, TRect{1000, 40, 2000, 768}, 96, false, u"right"}});
  auto restore = ScopeExit([&] {
    drv.SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"one"}});
  });
  Form->SetBounds(999, 20, 300, 200);
  Form->HandleNeeded();
  ASSERT_GE(Form->ClientToScreen(TPoint{0, 0}).X, 1000);  // the client area lies on the right monitor
  TzqBar* bar = Manager->AddToolBar();
  EXPECT_EQ(949, bar->FloatLeft());  // room on the left monitor: left of the form
  EXPECT_EQ(20, bar->FloatTop());    // the left monitor's work area starts at 0
}

TEST_F(BarToolbars, ANewToolbarIsSelectedAloneAndDesignedNamesComeFromTheDesigner) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBar* first = Manager->AddToolBar();
  TzqBar* second = Manager->AddToolBar();
  ASSERT_EQ(1, controller->SelectionCount());
  EXPECT_EQ(static_cast<TObject*>(second), controller->LastSelectedObject());
  delete second;
  EXPECT_EQ(0, controller->SelectionCount());

  first->SetName(u"Toolbar1");
  EXPECT_EQ(u"Toolbar2", Manager->GetUniqueToolbarName(u"Toolbar"));
  EXPECT_EQ(u"toolbar1", Manager->GetUniqueToolbarName(u"toolbar"));  // case counts
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  Manager->SetDesigning(true);
  EXPECT_EQ(u"ToolbarDesigned", Manager->GetUniqueToolbarName(u"Toolbar"));
  Manager->SetDesigning(false);
  Manager->SetDesigner(nullptr);
}

TEST_F(BarToolbars, TheDocksUpdateTheActionsOfTheShownToolbarsWhenIdle) {
  auto* action = new TAction(Form);
  int updates = 0;
  action->SetOnUpdate([&](TObject*) { ++updates; });
  TzqBarItem* item = Manager->AddItem(TzqBarButton::StaticClass());
  item->SetAction(action);
  TzqBar* bar = Docked(u"A", 0);
  bar->ItemLinks()->Add(item);
  Top()->InitiateAction();
  EXPECT_EQ(1, updates);
  bar->SetVisible(false);
  Top()->InitiateAction();
  EXPECT_EQ(1, updates);
}

// A floating toolbar of four buttons at (500, 100).
TzqBar* FloatingBar(TzqBarManager* AManager) {
  TzqBar* bar = AManager->Bars()->Add();
  bar->SetCaption(u"Floating");
  bar->SetFloatLeft(500);
  bar->SetFloatTop(100);
  bar->SetDockingStyle(dsNone);
  for (const char16_t* caption : {u"Convert", u"Pause", u"Resume", u"Stop"}) {
    TzqBarItem* item = AManager->AddItem(TzqBarButton::StaticClass());
    item->SetCaption(caption);
    bar->ItemLinks()->Add(item);
  }
  return bar;
}

TRect WindowBounds(TzqBar* ABar) {
  RECT r{};
  GetWindowRect(ABar->BarControl()->Handle(), &r);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

TEST_F(BarToolbars, AFloatingWindowTakesTheClientWidthAskedForAndWrapsItsLinks) {
  Form->Show();
  Application->ProcessMessages();
  TzqBar* bar = FloatingBar(Manager);
  bar->SetVisible(true);
  Application->ProcessMessages();
  bar->SetFloatClientWidth(400);
  Application->ProcessMessages();
  const TRect wide = WindowBounds(bar);
  bar->SetFloatClientWidth(60);
  Application->ProcessMessages();
  const TRect narrow = WindowBounds(bar);
  EXPECT_LT(narrow.Width(), wide.Width());
  EXPECT_GT(narrow.Height(), wide.Height());
  EXPECT_EQ(wide.Left, narrow.Left);
  EXPECT_EQ(wide.Top, narrow.Top);
  // The window made again from the stored values is the same.
  bar->SetVisible(false);
  bar->SetVisible(true);
  Application->ProcessMessages();
  EXPECT_EQ(narrow, WindowBounds(bar));
}

TEST_F(BarToolbars, AFloatingToolbarShownOnAnInactiveFormWaitsHidden) {
  Form->Show();
  Application->ProcessMessages();
  Manager->SetMainFormActive(false, false, nullptr);
  TzqBar* bar = FloatingBar(Manager);
  bar->SetVisible(true);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_FALSE(IsWindowVisible(bar->BarControl()->Handle()));
  Manager->SetMainFormActive(true, false, nullptr);
  EXPECT_TRUE(IsWindowVisible(bar->BarControl()->Handle()));
  // Floating toolbars that never hide show at once.
  bar->SetVisible(false);
  Manager->SetHideFloatingBarsWhenInactive(false);
  Manager->SetMainFormActive(false, false, nullptr);
  bar->SetVisible(true);
  Application->ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(bar->BarControl()->Handle()));
}

TEST_F(BarToolbars, AToolbarWindowWorksForTheFormOfItsDockControl) {
  auto* other = new TForm(nullptr);
  other->SetBounds(300, 300, 300, 200);
  auto* dock = new TzqBarDockControl(other);
  dock->SetBarManager(Manager);
  dock->SetParent(other);
  TzqBar* bar = Docked(u"A", 0);
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_EQ(Form, bar->BarControl()->GetOwnerForm());
  bar->SetDockControl(dock);
  Application->ProcessMessages();
  EXPECT_EQ(other, bar->BarControl()->GetOwnerForm());
  delete bar;
  delete other;
}

TEST_F(BarToolbars, ADockedToolbarWrapsItsLinksAsSoonAsItTurnsMultiLine) {
  Form->SetBounds(0, 0, 160, 300);
  Form->Show();
  Application->ProcessMessages();
  TzqBar* bar = Docked(u"A", 0);
  bar->SetWholeRow(true);
  for (const char16_t* caption : {u"Convert", u"Pause", u"Resume", u"Stop", u"Settings"}) {
    TzqBarItem* item = Manager->AddItem(TzqBarButton::StaticClass());
    item->SetCaption(caption);
    bar->ItemLinks()->Add(item);
  }
  Application->ProcessMessages();
  const Integer oneLine = bar->BarControl()->Height();
  bar->SetMultiLine(true);
  Application->ProcessMessages();
  EXPECT_GT(bar->BarControl()->Height(), oneLine);
  bar->SetMultiLine(false);
  Application->ProcessMessages();
  EXPECT_EQ(oneLine, bar->BarControl()->Height());
  // A main menu is always multi-line.
  bar->SetIsMainMenu(true);
  Application->ProcessMessages();
  EXPECT_GT(bar->BarControl()->Height(), oneLine);
  bar->SetIsMainMenu(false);
  Application->ProcessMessages();
  EXPECT_EQ(oneLine, bar->BarControl()->Height());
}

// A user dock control with a painter of its own.
class TPaintedDock : public TzqDockControl {
 public:
  using TzqDockControl::TzqDockControl;
  TzqBarPainter* GetPainter() override { return &Painter; }
  TzqBarPainter Painter;
};

TEST_F(BarToolbars, AToolbarAndItsWindowPaintAsTheirDockControlSays) {
  auto* dock = new TPaintedDock(Form);
  dock->SetBarManager(Manager);
  dock->SetParent(Form);
  dock->SetAlign(alTop);
  TzqBar* bar = Docked(u"A", 0);
  bar->SetDockControl(dock);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, bar->BarControl());
  EXPECT_EQ(&dock->Painter, bar->GetPainter());
  EXPECT_EQ(&dock->Painter, bar->BarControl()->GetPainter());
  const TRect o = dock->Painter.GetToolbarContentOffsets(bar, dsTop, false);
  EXPECT_EQ(o.Left + o.Right, bar->GetHorzContentOffset(dsTop));
  EXPECT_EQ(o.Top + o.Bottom, bar->GetVertContentOffset(dsTop));
  // Floating, the manager's painter.
  bar->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  EXPECT_EQ(Manager->DefaultPainter(), bar->GetPainter());
  EXPECT_EQ(Manager->DefaultPainter(), bar->BarControl()->GetPainter());
  delete bar;
  delete dock;
}

TEST_F(BarToolbars, AToolbarWhoseDockControlGoesIsHidden) {
  auto* dock = new TzqBarDockControl(Form);
  dock->SetBarManager(Manager);
  dock->SetParent(Form);
  dock->SetAlign(alTop);
  TzqBar* user = Docked(u"User", 0);
  user->SetDockControl(dock);
  TzqBar* internal = Docked(u"Internal", 0);
  Form->Show();
  Application->ProcessMessages();
  ASSERT_EQ(dock, user->RealDockControl());
  delete dock;
  Application->ProcessMessages();
  EXPECT_FALSE(user->Visible()) << "it does not move to another dock by itself";
  EXPECT_EQ(nullptr, user->DockControl());
  EXPECT_EQ(nullptr, user->BarControl());
  EXPECT_EQ(4, Manager->DockControlCount());
  delete Manager->GetInternalDockControl(dsTop);
  Application->ProcessMessages();
  EXPECT_FALSE(internal->Visible());
  EXPECT_EQ(3, Manager->DockControlCount());
}

// A top and a bottom dock whose rows are 30 and 20 pixels thick.
class TFixedRowsDock : public TzqDockControl {
 public:
  using TzqDockControl::TzqDockControl;
  Integer RowThickness(Integer AIndex) override { return AIndex == 0 ? 30 : AIndex == 1 ? 20 : 0; }
};

TEST_F(BarToolbars, FindRowAtUsesTheZoneBandsOfNearAndFarDocks) {
  struct TCase {
    Integer Y;
    Integer Row;
    bool New;
  };
  const TCase nearCases[] = {{-20, 0, true}, {-10, 0, true}, {-5, 0, false}, {5, 0, false}, {10, 1, true},
                             {20, 1, false}, {35, 1, false}, {40, 2, true},  {47, 2, true}, {60, 2, true}};
  const TCase farCases[] = {{-20, 0, true}, {-5, 0, false}, {10, 0, false}, {17, 1, true},
                            {25, 1, false}, {32, 1, false}, {38, 2, true},  {45, 2, true}};
  for (auto [style, cases, count] :
       {std::tuple{dsTop, nearCases, std::size(nearCases)}, std::tuple{dsBottom, farCases, std::size(farCases)}}) {
    TFixedRowsDock dock(nullptr, style, nullptr);
    dock.SetParent(Form);
    dock.AddRow();
    dock.AddRow();
    dock.CalcDockSize();
    ASSERT_EQ(50, dock.Height());
    for (size_t i = 0; i < count; ++i) {
      const TCase& c = cases[i];
      bool isNew = false;
      Integer row = dock.FindRowAt(dock.ClientToScreen(TPoint{10, c.Y}), isNew);
      EXPECT_EQ(c.Row, row) << (style == dsTop ? "top " : "bottom ") << c.Y;
      EXPECT_EQ(c.New, isNew) << (style == dsTop ? "top " : "bottom ") << c.Y;
    }
    dock.SetParent(nullptr);
  }
}

TEST_F(BarToolbars, AFarDockKeepsItsOuterEdge) {
  TFixedRowsDock dock(nullptr, dsBottom, nullptr);
  dock.SetAlign(alNone);
  dock.SetBounds(0, 100, 200, 80);
  dock.AddRow();
  dock.CalcDockSize();  // one row: 30
  EXPECT_EQ(30, dock.Height());
  EXPECT_EQ(150, dock.Top());
  TFixedRowsDock right(nullptr, dsRight, nullptr);
  right.SetAlign(alNone);
  right.SetBounds(300, 0, 10, 100);
  right.AddRow();
  right.AddRow();
  right.CalcDockSize();
  EXPECT_EQ(50, right.Width());
  EXPECT_EQ(260, right.Left());
}

}  // namespace

namespace {

TEST_F(BarToolbars, AToolbarMovedInADockWithTheManagersPictureRepaintsTheOthers) {
  Form->Show();
  Manager->Backgrounds()->Bar()->SetSize(4, 4);
  Manager->Backgrounds()->Bar()->Canvas()->Brush()->SetColor(clRed);
  Manager->Backgrounds()->Bar()->Canvas()->FillRect(TRect{0, 0, 4, 4});
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 1);
  Application->ProcessMessages();
  auto* wa = static_cast<TzqBarControl*>(a->Control());
  auto* wb = static_cast<TzqBarControl*>(b->Control());
  ASSERT_TRUE(wb->HandleAllocated());
  const TRect before = wb->BoundsRect();
  ASSERT_FALSE(GetUpdateRect(wb->Handle(), nullptr, false));
  // A along its own row: B stays where it is, yet shows the picture from another place of the dock.
  Top()->MoveBar(wa, Top()->ClientToScreen(TPoint{wa->Left() + 40, wa->Top() + 2}));
  EXPECT_EQ(before, wb->BoundsRect());
  EXPECT_TRUE(GetUpdateRect(wb->Handle(), nullptr, false));
}

}  // namespace

// A toolbar hidden and shown again comes back to the row it left: beside the
// toolbar it shared its row with, or alone in a row of its own.
TEST_F(BarToolbars, AHiddenToolbarComesBackAsItLeftItsRow) {
  TzqBar* a = Docked(u"A", 0);
  TzqBar* b = Docked(u"B", 0);
  TzqBar* c = Docked(u"C", 1);
  ASSERT_EQ(a->Row(), b->Row());
  ASSERT_EQ(2, Top()->RowCount());
  ASSERT_TRUE(c->OneOnRow());

  b->SetVisible(false);
  EXPECT_FALSE(b->OneOnRow());
  EXPECT_TRUE(a->OneOnRow());
  b->SetVisible(true);
  EXPECT_EQ(a->Row(), b->Row());
  EXPECT_EQ(2, Top()->RowCount());
  EXPECT_FALSE(a->OneOnRow());

  c->SetVisible(false);
  EXPECT_TRUE(c->OneOnRow());
  c->SetVisible(true);
  EXPECT_EQ(1, c->Row());
  EXPECT_TRUE(c->OneOnRow());
}
