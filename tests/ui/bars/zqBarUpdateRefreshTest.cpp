/*
 * Checks what a bar manager does when a batch of changes ends, when its style, font, dock colour
 * or border changes, and when toolbars run out of visible commands. A recorder put in front of
 * window procedures logs the messages of docks and toolbar windows, so the tests can count redraw
 * switches and layouts as well as look at the end state. The fixture adds a third toolbar to the
 * two it inherits and watches the docks before a test body runs. The style test registers a
 * counting painter in place of the usual one and puts the old registration back at its end.
 */
#include <map>
#include <string>
#include <vector>

#include "ConverterBarsFixture.h"
#include "core/Clock.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/cxClasses.h"

namespace {

// What the docks and toolbar windows of a manager are sent, per window.
class TBarMessageRecorder {
 public:
  // Wraps the control's present procedure and hands each message on to it, so the control behaves
  // as before. The wrapper keeps a plain pointer to this recorder, so Forget must run while both
  // still exist.
  void Watch(TWinControl* AControl) {
    TWndMethod previous = AControl->WindowProc();
    AControl->SetWindowProc([this, AControl, previous](TMessage& Message) {
      // Logged before it is handled, so a message sent during the handling stands after the one
      // that caused it.
      Log[AControl].push_back(Message.Msg);
      // WParam of WM_SETREDRAW is the switch itself: zero turns drawing off, any other value on.
      if (Message.Msg == WM_SETREDRAW) Redraws[AControl].push_back(Message.WParam != 0);
      previous(Message);
    });
    Watched.push_back(AControl);
  }
  void Forget() {
    // Sets the control's own WndProc rather than the procedure saved by Watch, so a control
    // watched twice ends up unwrapped too. The controls must still be alive here.
    for (TWinControl* c : Watched) c->SetWindowProc(TWndMethod(c, &TWinControl::WndProc));
    Watched.clear();
  }
  // A control with no log yet gets an empty one from the map's operator[], and the count is 0.
  size_t Count(TWinControl* AControl, UINT AMsg) {
    size_t n = 0;
    for (UINT m : Log[AControl]) n += m == AMsg;
    return n;
  }
  // Empties the logs but leaves the wrappers in place, so a test can drop what its preparation
  // sent and go on recording.
  void Clear() {
    Log.clear();
    Redraws.clear();
  }
  std::map<TWinControl*, std::vector<UINT>> Log;
  std::map<TWinControl*, std::vector<bool>> Redraws;
  std::vector<TWinControl*> Watched;
};

class UpdateRefresh : public ConverterBarsTest {
 protected:
  void SetUp() override {
    ConverterBarsTest::SetUp();
    Extra = AddToolbar(u"Extra", {u"One", u"Two"});
    // The docks are watched after Extra is built, so the messages of adding it are not in the log.
    // Toolbar windows are watched by the tests that need them.
    for (Integer i = 0; i < Manager->DockControlCount(); ++i) Rec.Watch(Manager->GetDockControl(i));
  }
  void TearDown() override {
    // The wrappers come off before the base fixture takes the form apart, because Watched holds
    // pointers it does not own.
    Rec.Forget();
    ConverterBarsTest::TearDown();
  }
  // Leaves out docks that are hidden or have no window yet, since the redraw tests compare
  // messages and window states of real, shown windows.
  std::vector<TzqDockControl*> DrawnDocks() {
    std::vector<TzqDockControl*> docks;
    for (Integer i = 0; i < Manager->DockControlCount(); ++i)
      if (Manager->GetDockControl(i)->Visible() && Manager->GetDockControl(i)->HandleAllocated())
        docks.push_back(Manager->GetDockControl(i));
    return docks;
  }
  // Every link of the bar has an item control exactly when the bar shows it.
  static void ExpectControlsOfVisibleLinks(TzqBar* ABar) {
    TzqBarItemLinks* links = ABar->ItemLinks();
    for (Integer i = 0; i < links->Count(); ++i) {
      // VisibleIndexOf gives a negative number for a link the bar does not show.
      bool shown = links->VisibleIndexOf(links->Items(i)) >= 0;
      // Compares both ways: a shown link without a control fails, and so does a hidden link that
      // still has one.
      EXPECT_EQ(shown, links->Items(i)->Control() != nullptr) << String2(ABar->Caption()) << " link " << i;
      if (shown) {
        // A width above zero shows that the new control was also laid out, not just created.
        EXPECT_GT(links->Items(i)->ItemRect().Width(), 0) << String2(ABar->Caption()) << " link " << i;
      }
    }
  }
  // Narrows character by character, which is enough for the plain captions in failure messages but
  // would garble other text.
  static std::string String2(const String& s) { return std::string(s.begin(), s.end()); }
  TzqBarButton* NewButton(const char16_t* ACaption) {
    // The cast holds because AddItem is given the very class it is cast to.
    auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    item->SetCaption(ACaption);
    return item;
  }

  TzqBar* Extra = nullptr;
  TBarMessageRecorder Rec;
};

// Two BeginUpdate calls need two EndUpdate calls. After the first EndUpdate the docks have seen
// only "off"; the second adds "on", and a third adds nothing, so each log ends with two entries.
TEST_F(UpdateRefresh, NestedLocksSwitchDrawingOffAndOnOnceAtTheOutermost) {
  std::vector<TzqDockControl*> docks = DrawnDocks();
  ASSERT_FALSE(docks.empty());
  Manager->BeginUpdate();
  Manager->BeginUpdate();
  Manager->SetLockUpdate(true);  // already locked: no change
  Manager->EndUpdate();
  for (TzqDockControl* d : docks) EXPECT_EQ(std::vector<bool>{false}, Rec.Redraws[d]);
  // The default handling of WM_SETREDRAW with zero takes the visible style off the window, so
  // IsWindowVisible shows the lock directly.
  EXPECT_FALSE(IsWindowVisible(docks[0]->Handle()));
  Manager->EndUpdate();
  for (TzqDockControl* d : docks) EXPECT_EQ((std::vector<bool>{false, true}), Rec.Redraws[d]);
  EXPECT_TRUE(IsWindowVisible(docks[0]->Handle()));
  // An unlock too many changes nothing.
  Manager->EndUpdate();
  EXPECT_FALSE(Manager->IsUpdateLocked());
  for (TzqDockControl* d : docks) EXPECT_EQ(2u, Rec.Redraws[d].size());
}

// A toolbar whose own lock held back a rebuild is rebuilt by the manager's
// next unlock.
TEST_F(UpdateRefresh, ARebuildHeldBackByTheToolbarsOwnLockComesWithTheNextUnlock) {
  // Only this toolbar's window is locked, not the manager, so the rebuild asked for below has to
  // wait.
  Window(Extra)->BeginUpdate();
  Extra->ItemLinks()->Add(NewButton(u"Three"));
  Window(Extra)->RebuildBar(true);
  Window(Extra)->EndUpdate();
  // The toolbar's own unlock does not catch up on the rebuild; it leaves the mark for the manager.
  // Tools stays unmarked, as the mark belongs to one toolbar.
  EXPECT_TRUE(Extra->FChanged);
  EXPECT_FALSE(Tools->FChanged);
  // An empty batch: the rebuild comes from the mark alone, not from a change made inside it.
  Manager->BeginUpdate();
  Manager->EndUpdate();
  EXPECT_FALSE(Extra->FChanged);
  ExpectControlsOfVisibleLinks(Extra);
}

TEST_F(UpdateRefresh, LinksChangedInsideABatchShowAtItsEndWithOneLayout) {
  Rec.Watch(Window(Extra));
  Rec.Watch(Window(Tools));
  const Integer extraWidth = Window(Extra)->Width();
  // Drops the messages sent so far, so the counts below cover the batch alone.
  Rec.Clear();
  Manager->BeginUpdate();
  Extra->ItemLinks()->Add(NewButton(u"Three"));
  Extra->ItemLinks()->Add(NewButton(u"Four"));
  // Deleting a link takes it off its bar. Index 8 needs Tools to hold at least nine links.
  delete Tools->ItemLinks()->Items(8);
  // Hides this one link, while the call on the item below works through the item's own visibility.
  // Both ways have to be picked up at the end of the batch.
  Tools->ItemLinks()->Items(0)->SetVisible(false);
  auto* hidden = static_cast<TzqBarButton*>(Extra->ItemLinks()->Items(0)->Item());
  hidden->SetVisible(ivNever);
  // Nothing is laid out inside the batch.
  EXPECT_EQ(0u, Rec.Count(Window(Extra), WM_WINDOWPOSCHANGED));
  EXPECT_EQ(0u, Rec.Count(Window(Tools), WM_WINDOWPOSCHANGED));
  // Unchanged width, together with the missing position messages, shows that the two new links
  // have not been laid out yet.
  EXPECT_EQ(extraWidth, Window(Extra)->Width());
  EXPECT_TRUE(Extra->FChanged);
  EXPECT_TRUE(Tools->FChanged);
  Manager->EndUpdate();
  for (TzqBar* bar : {Menu, Tools, Extra}) {
    ExpectControlsOfVisibleLinks(bar);
    EXPECT_FALSE(bar->FChanged);
  }
  // Two links from the start and two added make four; the item set to ivNever takes one away,
  // which leaves three.
  EXPECT_EQ(3, Extra->ItemLinks()->VisibleItemCount());
  EXPECT_EQ(7, Tools->ItemLinks()->VisibleItemCount());
  // One layout: each window is sized once, and the toolbar holding more grew.
  EXPECT_EQ(1u, Rec.Count(Window(Extra), WM_SIZE));
  // Windows sends WM_SIZE only when the size really changes, so none is allowed here, but a second
  // one would mean a second layout.
  EXPECT_LE(Rec.Count(Window(Tools), WM_SIZE), 1u);
  EXPECT_GT(Window(Extra)->Width(), extraWidth);
  // The item comes back with its command.
  Manager->BeginUpdate();
  hidden->SetVisible(ivAlways);
  Manager->EndUpdate();
  EXPECT_EQ(4, Extra->ItemLinks()->VisibleItemCount());
  ExpectControlsOfVisibleLinks(Extra);
}

TEST_F(UpdateRefresh, AnUnlockWithoutCheckingLeavesMarkedToolbarsAlone) {
  // A checked unlock makes the item controls of a marked toolbar again; an unchecked one keeps them.
  for (bool check : {false, true}) {
    SCOPED_TRACE(check ? "checked" : "unchecked");
    // The object link's Ref turns null when the control it points to is destroyed, which tells a
    // control made again from one that was kept.
    TcxObjectLink* first = CreateObjectLink(Extra->ItemLinks()->Items(0)->Control());
    Manager->BeginUpdate();
    Extra->ItemLinks()->Add(NewButton(u"Added"));
    ASSERT_TRUE(Extra->FChanged);
    Manager->EndUpdate(check);
    EXPECT_EQ(check, first->Ref == nullptr);
    // The mark is gone in both passes: an unchecked unlock drops it without rebuilding, so a later
    // unlock does not make up for it.
    EXPECT_FALSE(Extra->FChanged);
    DestroyObjectLink(first);
  }
  // The lock property unlocks unchecked.
  TcxObjectLink* first = CreateObjectLink(Extra->ItemLinks()->Items(0)->Control());
  Manager->SetLockUpdate(true);
  Extra->ItemLinks()->Add(NewButton(u"More"));
  Manager->SetLockUpdate(false);
  // The control lives on although a link was added under the lock, as with EndUpdate(false) above.
  EXPECT_NE(nullptr, first->Ref);
  DestroyObjectLink(first);
}

TEST_F(UpdateRefresh, AMenuChangedInsideABatchIsLaidOutAtItsEndAndForgottenWhenItCloses) {
  auto* task = static_cast<TzqBarSubItem*>(Form->FindComponent(u"TaskMenu"));
  ASSERT_NE(nullptr, task);
  // The window is created now, so that the links have controls and rectangles to click on.
  Window(Menu)->HandleNeeded();
  TzqBarItemLink* taskLink = Menu->ItemLinks()->Items(1);
  ASSERT_NE(nullptr, taskLink->Control());
  TRect r = taskLink->ItemRect();
  // The middle of the link's rectangle, turned from the bar's client coordinates into the screen
  // coordinates the mouse driver takes.
  TPoint p = Window(Menu)->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  // Messages are run between press and release, so the menu opens on the press before the release
  // arrives.
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  auto* menu = dynamic_cast<TCustomzqBarControl*>(task->ItemLinks()->BarControl());
  ASSERT_NE(nullptr, menu);
  const Integer height = menu->Height();
  Manager->BeginUpdate();
  task->ItemLinks()->Add(NewButton(u"Added"));
  // The manager remembers the open menu as changed, but the menu keeps its height until the
  // unlock.
  EXPECT_EQ(menu, Manager->ChangedSubMenuControl());
  EXPECT_EQ(height, menu->Height());
  Manager->EndUpdate();
  EXPECT_EQ(nullptr, Manager->ChangedSubMenuControl());
  EXPECT_GT(menu->Height(), height);
  // A menu that closes inside a batch is forgotten.
  Manager->BeginUpdate();
  task->ItemLinks()->Add(NewButton(u"More"));
  EXPECT_EQ(menu, Manager->ChangedSubMenuControl());
  menu->HideAll(bcrCancel);
  Application->ProcessMessages();
  // Closing may already have destroyed the menu, so the pointer is only looked up here and not
  // followed.
  if (!zqBar::IsLiveBarControl(menu)) {
    EXPECT_EQ(nullptr, Manager->ChangedSubMenuControl());
  }
  Manager->EndUpdate();
  EXPECT_EQ(nullptr, Manager->ChangedSubMenuControl());
}

TEST_F(UpdateRefresh, ALockReleasedWhileTheManagerGoesDoesNothing) {
  Manager->BeginUpdate();
  Extra->ItemLinks()->Add(NewButton(u"Three"));
  // The docks go with the form, so the wrappers must come off now; the Forget in TearDown then
  // finds nothing to do.
  Rec.Forget();
  delete Form;
  // Cleared so that nothing later reaches the deleted form through the fixture.
  Form = nullptr;
  EXPECT_EQ(0, ManagerCount());
}

// ---- style ----

int LiveTestPainters = 0;
// Counts the docked backgrounds drawn by the painter below. The style test sets it to zero before
// each phase it measures.
int TestPainterFills = 0;

// A flat painter that counts its living instances and its background fills. Drawing itself is left
// to the base class, so the bars look as in the flat style.
class TRecordingBarPainter : public TzqBarFlatPainter {
  QV_CLASS(TRecordingBarPainter, TzqBarFlatPainter)
 public:
  explicit TRecordingBarPainter(TcxCustomLookAndFeelPainter* AData = nullptr) : TzqBarFlatPainter(AData) {
    ++LiveTestPainters;
  }
  ~TRecordingBarPainter() override { --LiveTestPainters; }
  void BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                               HBRUSH ABrush, TColor AColor) override {
    ++TestPainterFills;
    TzqBarFlatPainter::BarDrawDockedBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
  }
};

}  // namespace
// Stands at global scope, which is why the unnamed namespace is closed before it and opened again
// after it.
QV_CLASS_IMPL(TRecordingBarPainter, TzqBarFlatPainter)

namespace {

TEST_F(UpdateRefresh, AStyleChangeRepaintsEveryDockAndToolbarWithTheNewPainter) {
  // Class and factory are both kept, because the registration replaces the two together and the
  // last line of the test has to restore both.
  const TClass before = zqBar::PainterClassOf(bmsOffice11);
  const TzqBarPainterFactory beforeFactory = zqBar::PainterFactoryOf(bmsOffice11);
  zqBar::RegisterPainterClass(
      bmsOffice11, TRecordingBarPainter::StaticClass(),
      [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TRecordingBarPainter(ASkin); });
  TestPainterFills = 0;
  Manager->SetStyle(bmsOffice11);
  // One painter serves the whole manager; the docks and toolbars are compared with this same
  // pointer below.
  ASSERT_EQ(1, LiveTestPainters);
  TzqBarPainter* painter = Manager->DefaultPainter();
  ASSERT_TRUE(dynamic_cast<TRecordingBarPainter*>(painter) != nullptr);
  Application->ProcessMessages();
  EXPECT_GT(TestPainterFills, 0);
  for (TzqBar* bar : {Menu, Tools, Extra}) EXPECT_EQ(painter, Window(bar)->GetPainter());
  for (Integer i = 0; i < Manager->DockControlCount(); ++i)
    EXPECT_EQ(painter, Manager->GetDockControl(i)->GetPainter());
  // Back to the flat style: the test painter is gone and nothing paints with it.
  Manager->SetStyle(bmsFlat);
  EXPECT_EQ(0, LiveTestPainters);
  // Set to zero after the switch back, so a single fill from here on would mean that a bar still
  // holds the old painter.
  TestPainterFills = 0;
  for (TzqBar* bar : {Menu, Tools, Extra})
    RedrawWindow(Window(bar)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  Application->ProcessMessages();
  EXPECT_EQ(0, TestPainterFills);
  // The recording painter would pass this cast too, being a flat painter; the live count of 0
  // above rules it out.
  for (TzqBar* bar : {Menu, Tools, Extra})
    EXPECT_TRUE(dynamic_cast<TzqBarFlatPainter*>(Window(bar)->GetPainter()) != nullptr);
  zqBar::RegisterPainterClass(bmsOffice11, before, beforeFactory);
}

TEST_F(UpdateRefresh, AStyleChangeTellsTheCustomizationFormThroughItsSlot) {
  static TzqBarManager* told = nullptr;
  // The lambda captures nothing and reports through the static variable instead.
  zqBar::CustomizingFormStyleChanged = [](TzqBarManager* AManager) { told = AManager; };
  Manager->SetStyle(bmsFlat);
  // The slot is global, so it is emptied before the test ends and later style changes no longer
  // call in here.
  zqBar::CustomizingFormStyleChanged = nullptr;
  EXPECT_EQ(Manager, told);
}

// ---- fonts ----

TEST_F(UpdateRefresh, ANewFontReachesEveryToolbarWithoutItsOwn) {
  // The menu bar of the form keeps a font of its own.
  Menu->Font()->SetName(u"DejaVu Serif");
  // Changing one property of the toolbar's font is enough to make it a font of its own.
  ASSERT_TRUE(Menu->UseOwnFont());
  // A font equal to the manager's does not count as the toolbar's own, so Tools will follow the
  // manager.
  Tools->Font()->Assign(Manager->Font());
  ASSERT_FALSE(Tools->UseOwnFont());
  TFont font;
  font.Assign(Manager->Font());
  font.SetHeight(-17);
  Manager->SetFont(&font);
  // Setting a font explicitly ends the use of the system font.
  EXPECT_FALSE(Manager->UseSystemFont());
  EXPECT_EQ(Manager->Font()->Height(), Tools->Font()->Height());
  EXPECT_EQ(Manager->Font()->Height(), Extra->Font()->Height());
  EXPECT_EQ(Manager->Font()->Height(), Window(Extra)->Font()->Height());
  EXPECT_EQ(u"DejaVu Serif", Menu->Font()->Name());
  EXPECT_TRUE(Menu->UseOwnFont());
  EXPECT_FALSE(Tools->UseOwnFont());
  EXPECT_FALSE(Extra->UseOwnFont());
}

TEST_F(UpdateRefresh, ASettingsChangeOfTheMetricsRefreshesTheSystemFont) {
  Manager->SetUseSystemFont(true);
  NONCLIENTMETRICSW m{};
  // Windows reads cbSize to learn which layout of the structure it is given, so it is set before
  // the call.
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  const LONG was = m.lfMenuFont.lfHeight;
  // Font heights below zero give the character height, so with -12 this becomes -17, a larger
  // font.
  m.lfMenuFont.lfHeight = was - 5;
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, 0);
  // The call above passes no flag to announce the change, so the message is sent to the form by
  // hand.
  SendMessage(Form->Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  Application->ProcessMessages();
  EXPECT_EQ(was - 5, Manager->Font()->Height());
  EXPECT_EQ(was - 5, Extra->Font()->Height());
  EXPECT_TRUE(Manager->UseSystemFont());
  // The metrics belong to the system and not to this form, so the old height is put back for later
  // tests.
  m.lfMenuFont.lfHeight = was;
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, 0);
}

// ---- colours and borders ----

TEST_F(UpdateRefresh, DockColourAndSunkenBorderShowAtOnceInEveryDock) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  ASSERT_TRUE(Manager->AutoDockColor());
  const Integer height = top->Height();
  Manager->SetDockColor(TColor(0x00C08040));
  EXPECT_FALSE(Manager->AutoDockColor());
  for (Integer i = 0; i < Manager->DockControlCount(); ++i)
    EXPECT_EQ(TColor(0x00C08040), Manager->GetDockControl(i)->Color());
  Manager->SetSunkenBorder(true);
  // The frame takes one pixel on each side: two more in height here, two fewer in client width
  // below.
  EXPECT_EQ(height + 2, top->Height());
  EXPECT_EQ(top->Width() - 2, top->ClientWidth());
  // The pixels are read from the window further down, so everything has to be painted first.
  Form->Repaint();
  for (TzqBar* bar : {Menu, Tools, Extra})
    RedrawWindow(Window(bar)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  Application->ProcessMessages();
  RECT r{};
  GetWindowRect(top->Handle(), &r);
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{r.Left - 10, r.Top - 10, r.Left + 700, r.Bottom + 10},
                                      {Form->Handle()}, "bars-dock-colour-sunken.png"));
  // The sunken frame: shadow on the top-left, highlight on the bottom-right.
  HDC dc = GetWindowDC(top->Handle());
  // A window DC starts at the outer corner, so pixel 0,0 lies on the frame and not in the client
  // area.
  EXPECT_EQ(ColorToRGB(clBtnShadow), GetPixel(dc, 0, 0));
  EXPECT_EQ(ColorToRGB(clBtnHighlight), GetPixel(dc, top->Width() - 1, top->Height() - 1));
  // Inside the frame, below the last toolbar, the new colour.
  EXPECT_EQ(COLORREF(0x00C08040), GetPixel(dc, top->Width() - 3, top->Height() - 2));
  ReleaseDC(top->Handle(), dc);
  // Back to the form's colour.
  Manager->SetAutoDockColor(true);
  EXPECT_EQ(Form->Color(), top->Color());
  Manager->SetSunkenBorder(false);
  EXPECT_EQ(height, top->Height());
}

// ---- empty toolbars ----

TEST_F(UpdateRefresh, AutoHideEmptyBarsHidesAndShowsToolbarsWithTheirCommands) {
  // Category 1 holds the single command of "Lone" and one of the two of "Mixed".
  Manager->Categories()->Add(u"Tools");
  TzqBar* lone = AddToolbar(u"Lone", {u"L"});
  TzqBar* mixed = AddToolbar(u"Mixed", {u"M1", u"M2"});
  lone->ItemLinks()->Items(0)->Item()->SetCategory(1);
  mixed->ItemLinks()->Items(0)->Item()->SetCategory(1);
  // Steps are the visibilities given to category 1 in turn; the last three fields are the state
  // expected after them. Mixed stays visible throughout, as its second command is in another
  // category.
  struct TCase {
    const char* Name;
    bool AutoHide;
    std::vector<TzqBarItemVisible> Steps;
    bool LoneVisible, LoneMarked, MixedVisible;
  } cases[] = {
      {"never hides the emptied toolbar", true, {ivNever}, false, true, true},
      {"always brings it back", true, {ivNever, ivAlways}, true, false, true},
      {"in customizing changes no toolbar", true, {ivInCustomizing}, true, false, true},
      {"never without the switch hides nothing", false, {ivNever}, true, false, true},
      {"always after the switch went off brings nothing back", true, {ivNever, ivAlways}, false, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts with the commands shown and Lone visible, whatever the case before left
    // behind.
    Manager->SetCategoryItemsVisible(1, ivAlways);
    lone->SetVisible(true);
    Manager->SetAutoHideEmptyBars(c.AutoHide);
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      // Only the last case switches the rule off between its steps. That clears the mark set by
      // ivNever, so ivAlways finds nothing to bring back and Lone stays hidden.
      if (&c == &cases[4] && i == 1) Manager->SetAutoHideEmptyBars(false);
      Manager->SetCategoryItemsVisible(1, c.Steps[i]);
    }
    EXPECT_EQ(c.LoneVisible, lone->Visible());
    EXPECT_EQ(c.LoneMarked, lone->InternallyHidden());
    EXPECT_EQ(c.MixedVisible, mixed->Visible());
    // A hidden toolbar has no window at all, so visibility and window have to agree.
    EXPECT_EQ(c.LoneVisible, Window(lone) != nullptr);
    ExpectControlsOfVisibleLinks(mixed);
  }
  // Switching the rule off clears the mark.
  Manager->SetCategoryItemsVisible(1, ivAlways);
  // The last case left Lone hidden without a mark, so it is shown explicitly before the rule is
  // tried once more.
  lone->SetVisible(true);
  Manager->SetAutoHideEmptyBars(true);
  Manager->SetCategoryItemsVisible(1, ivNever);
  ASSERT_TRUE(lone->InternallyHidden());
  Manager->SetAutoHideEmptyBars(false);
  EXPECT_FALSE(lone->InternallyHidden());
}

}  // namespace
