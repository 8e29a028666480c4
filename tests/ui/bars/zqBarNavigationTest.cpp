/*
 * Tests keyboard navigation between bar objects: the choice of a target by geometry, the
 * controller that handles Alt, key tips, arrows, Tab and Escape, and the numbering of equal tips.
 * The controller runs on a small tree of fake helpers whose tips, bounds and flags are fixed by
 * the fixture, while a fake window manager records which tips are open. Time comes from a driven
 * clock, so waits pass only when a test advances it. Keys mostly go straight to the controller
 * through a fixture method, and one test sends them through the headless driver instead.
 */
#include <map>
#include <memory>
#include <vector>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "platform/WinCtrl.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"

namespace {

// ---- choosing a navigation target ----

struct TTargetCase {
  const char* Name;
  TRect Source;
  std::vector<TRect> Candidates;
  TcxAccessibilityNavigationDirection Direction;
  bool Wrap;
  // An index into Candidates, or -1 when there is no target.
  Integer Expected;
};

// Distance is measured between facing edges: from a source ending at 120, candidates starting at
// 200 and 130 are 80 and 10 away, so index 1 wins. When wrapping right, two candidates share the
// left edge 10, and the one in the source's own row is taken. Only left and right wrap; up and
// down give -1 even with Wrap set.
TEST(ChooseNavigationTarget, PicksTheNearestThenTheStraightestThenTheEarliest) {
  const TRect s{100, 100, 120, 120};
  const TTargetCase cases[] = {
      {"right: the nearest facing edge", s, {{200, 100, 220, 120}, {130, 100, 150, 120}}, andRight, false, 1},
      {"right: nothing to the right, no wrap", s, {{10, 100, 30, 120}}, andRight, false, -1},
      {"right wraps to the leftmost, same row first",
       s,
       {{60, 100, 80, 120}, {10, 160, 30, 180}, {10, 100, 30, 120}},
       andRight,
       true,
       2},
      {"left wraps to the rightmost", s, {{300, 100, 320, 120}, {200, 100, 220, 120}}, andLeft, true, 0},
      {"up never wraps", s, {{100, 200, 120, 220}}, andUp, true, -1},
      {"down never wraps", s, {{100, 10, 120, 30}}, andDown, true, -1},
      {"down: equal distances, the smaller angle wins",
       s,
       {{160, 130, 180, 150}, {100, 130, 120, 150}},
       andDown,
       false,
       1},
      {"down: equal angles, the earlier wins", s, {{100, 130, 120, 150}, {100, 130, 120, 150}}, andDown, false, 0},
      {"touching edges count (distance 0)", s, {{120, 100, 140, 120}}, andRight, false, 0},
      {"prev and next give nothing", s, {{200, 100, 220, 120}}, andNext, true, -1},
  };
  for (const TTargetCase& c : cases)
    EXPECT_EQ(c.Expected, zqBar::ChooseNavigationTargetIndex(c.Source, c.Candidates, c.Direction, c.Wrap)) << c.Name;
}

// ---- the controller on a tree of fake objects ----

// Opens a "window" per shown key tip and remembers which are open.
class TFakeKeyTipWindows : public IzqBarKeyTipWindowsManager {
 public:
  void OpenTipWindow(const String& AKeyTip, const TPoint&, TAlignment, TcxAlignmentVert, bool,
                     TObject*& AWindow) override {
    // A bare object serves as the window: its address is the key in Open, so two windows with the
    // same tip are still counted apart.
    AWindow = new TObject;
    Open[AWindow] = AKeyTip;
  }
  void CloseTipWindow(TObject*& AWindow) override {
    // The entry is erased while the pointer is still valid as a key, and the caller's reference is
    // cleared so that it holds no deleted window.
    Open.erase(AWindow);
    delete AWindow;
    AWindow = nullptr;
  }
  void DisplayTipWindows() override { ++Displays; }
  std::vector<String> Shown() const {
    std::vector<String> tips;
    for (const auto& [window, tip] : Open) tips.push_back(tip);
    // The map is ordered by window address, which varies from run to run, so the tips are sorted
    // to make comparisons stable. Tips() sorts the expected ones in the same way.
    std::sort(tips.begin(), tips.end());
    return tips;
  }
  std::map<TObject*, String> Open;
  Integer Displays = 0;
};

// A helper whose answers are all set from outside, and which counts executions and notes the last
// focus request. Parent and child pointers here own nothing; the fixture releases the helpers.
class TFakeHelper : public TzqBarAccessibilityHelper {
 public:
  TFakeHelper(TFakeHelper* AParent, const String& AKeyTip, const TRect& ABounds, bool ASelectable)
      : TzqBarAccessibilityHelper(&FOwner),
        FParent(AParent),
        FKeyTip(AKeyTip),
        FBounds(ABounds),
        FSelectable(ASelectable) {
    if (AParent) AParent->FChildren.push_back(this);
  }
  TzqBarManager* GetOwnerBarManager() override { return nullptr; }
  String GetUserKeyTip() override { return FKeyTip; }
  void FillKeyTipInfo(TzqBarKeyTipInfo& AInfo) override {
    // The base fills the record first; setting Enabled before that call could be overwritten by
    // it.
    TzqBarAccessibilityHelper::FillKeyTipInfo(AInfo);
    AInfo.Enabled = Enabled;
  }
  void ExecuteKeyTip(TObject*) override { ++Executed; }
  bool KeyTipsAvailable(IzqBarKeyTipWindowsManager*& AWindows) override {
    // Only the fixture's root gets a window manager. The other helpers use the inherited lookup,
    // through which the tips of the nested group also end up in the root's windows.
    if (Windows) {
      AWindows = Windows;
      return true;
    }
    return TzqBarAccessibilityHelper::KeyTipsAvailable(AWindows);
  }
  void MakeSelectedObject(bool ASetFocus) override {
    TzqBarAccessibilityHelper::MakeSelectedObject(ASetFocus);
    LastFocus = ASetFocus;
  }

  bool Enabled = true;
  Integer Executed = 0;
  bool LastFocus = false;
  IzqBarKeyTipWindowsManager* Windows = nullptr;

 protected:
  TcxAccessibilityHelper* GetChild(Integer AIndex) override { return FChildren[size_t(AIndex)]; }
  Integer GetChildCount() override { return Integer(FChildren.size()); }
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override {
    auto it = std::find(FChildren.begin(), FChildren.end(), AChild);
    return it == FChildren.end() ? -1 : Integer(it - FChildren.begin());
  }
  TcxAccessibilityHelper* GetParent() override { return FParent; }
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID) override { return FBounds; }
  bool GetSelectable() override { return FSelectable; }

 private:
  TObject FOwner;
  TFakeHelper* FParent;
  std::vector<TFakeHelper*> FChildren;
  String FKeyTip;
  TRect FBounds;
  bool FSelectable;
};

// A root with the tips F, E (disabled), OA, OB and a group G holding X and Y.
class NavigationController : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    // Must be on before any wait starts, since WaitMs moves this clock and no real time passes.
    qvClock::Drive(true);
    C = zqBar::NavigationControllerInstance();
    // The root cannot be selected itself, so the default selection falls on its child F. The
    // children are 40 wide and touch each other in one row from 0 to 200, with X and Y stacked
    // below G.
    Root = Make(nullptr, u"", {0, 0, 400, 30}, false);
    Root->Windows = &Windows;
    F = Make(Root, u"F", {0, 0, 40, 30}, true);
    E = Make(Root, u"E", {40, 0, 80, 30}, true);
    // E stays selectable: being disabled affects what its tip does, not whether arrows can reach
    // it.
    E->Enabled = false;
    OA = Make(Root, u"OA", {80, 0, 120, 30}, true);
    OB = Make(Root, u"OB", {120, 0, 160, 30}, true);
    G = Make(Root, u"G", {160, 0, 200, 30}, true);
    X = Make(G, u"X", {160, 30, 200, 60}, true);
    Y = Make(G, u"Y", {160, 60, 200, 90}, true);
  }
  void TearDown() override {
    // The controller is a shared instance that outlives the test, so it has to let go of its state
    // while the helpers still exist.
    C->StopKeyboardHandling();
    // Runs backwards because parents are created before their children, so each child is released
    // before its parent.
    for (auto it = Helpers.rbegin(); it != Helpers.rend(); ++it) {
      IzqBarAccessibilityHelper* ref = *it;
      zqBar::ReleaseBarAccessibilityHelper(ref);
    }
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  TFakeHelper* Make(TFakeHelper* AParent, const char16_t* ATip, const TRect& R, bool ASelectable) {
    Helpers.push_back(new TFakeHelper(AParent, ATip, R, ASelectable));
    return Helpers.back();
  }
  void WaitMs(Integer AMs) {
    // The clock advances in microseconds, and the cast widens the value before the multiplication.
    // Processing messages afterwards lets a timer that has come due fire.
    qvClock::Advance(Int64(AMs) * 1000);
    Application->ProcessMessages();
  }
  // A key as the bars' keyboard hook hands it on: asked first, handled when needed.
  bool Key(Word AKey, TShiftState AShift = {}) {
    if (!C->NeedsKey(AKey, AShift)) {
      // A character key that matches no tip ends waiting or tip mode, as Alt+Q does. The result
      // false says that the controller did not take the key.
      if ((C->IsKeyTipsWaiting() || C->KeyTipsHandlingMode()) && zqBar::KeyGivesKeyTipChar(AKey))
        C->StopKeyboardHandling();
      return false;
    }
    C->HandleKey(AKey, AShift);
    return true;
  }
  // Alt goes down alone for the root.
  void AltDown() {
    zqBar::SetAltPressedAlone(true);
    IzqBarKeyTipWindowsManager* windows = nullptr;
    if (Root->KeyTipsAvailable(windows)) C->BeginKeyTipsWaiting(Root);
  }
  // Alt comes up: navigation mode with the default object, and the tips at once.
  void AltUp() {
    // The flag is gone if another key came in between; then the wait ends without showing tips and
    // nothing gets selected.
    if (!zqBar::AltPressedAlone()) {
      C->EndKeyTipsWaiting(false);
      return;
    }
    // Cleared before the selection is made, so that one press of Alt counts only once.
    zqBar::SetAltPressedAlone(false);
    C->SelectDefaultObject(Root);
    C->EndKeyTipsWaiting(true);
  }
  std::vector<String> Tips(std::initializer_list<const char16_t*> A) {
    std::vector<String> v(A.begin(), A.end());
    std::sort(v.begin(), v.end());
    return v;
  }

  TzqBarNavigationController* C = nullptr;
  TFakeKeyTipWindows Windows;
  std::vector<TFakeHelper*> Helpers;
  TFakeHelper *Root, *F, *E, *OA, *OB, *G, *X, *Y;
};

// The waits add up to 499 and then 501 ms, on either side of the 500 ms limit. The disabled E
// shows its tip as well, while X and Y do not, because they belong to the level of G.
TEST_F(NavigationController, AltHeldHalfASecondShowsTheTipsWithoutSelecting) {
  AltDown();
  EXPECT_TRUE(C->IsKeyTipsWaiting());
  WaitMs(499);
  EXPECT_TRUE(Windows.Open.empty());
  WaitMs(2);
  EXPECT_FALSE(C->IsKeyTipsWaiting());
  EXPECT_EQ(Root, C->ActiveKeyTipContainer()->GetBarHelper());
  EXPECT_EQ(Tips({u"F", u"E", u"OA", u"OB", u"G"}), Windows.Shown());
  EXPECT_EQ(nullptr, C->AssignedSelectedObject());
  EXPECT_FALSE(C->NavigationMode());
}

TEST_F(NavigationController, AltReleasedEarlierShowsTheTipsAndTheDefaultSelection) {
  AltDown();
  WaitMs(200);
  AltUp();
  EXPECT_TRUE(C->NavigationMode());
  EXPECT_EQ(F, C->AssignedSelectedObject()->GetBarHelper());
  EXPECT_EQ(Root, C->AssignedSelectedObjectParent()->GetBarHelper());
  EXPECT_EQ(Tips({u"F", u"E", u"OA", u"OB", u"G"}), Windows.Shown());
  // The stopped timer fires no more.
  WaitMs(1000);
  // Still five, one for each child of the root: a late timer would have opened a second set.
  EXPECT_EQ(5u, Windows.Open.size());
}

TEST_F(NavigationController, AnotherKeyWhileAltIsDownCancelsBoth) {
  AltDown();
  // Alt+Q matches no tip: keyboard handling stops and the flag is gone.
  EXPECT_FALSE(Key('Q', TShiftState{ssAlt}));
  AltUp();
  WaitMs(1000);
  EXPECT_TRUE(Windows.Open.empty());
  EXPECT_FALSE(C->IsKeyTipsWaiting());
  EXPECT_FALSE(C->NavigationMode());
}

// Waiting again for the same root is accepted and keeps the wait going; only null or a different
// object raises.
TEST_F(NavigationController, BeginningToWaitForNothingOrAnotherRootRaises) {
  EXPECT_THROW(C->BeginKeyTipsWaiting(nullptr), EzqException);
  C->BeginKeyTipsWaiting(Root);
  EXPECT_THROW(C->BeginKeyTipsWaiting(G), EzqException);
  C->BeginKeyTipsWaiting(Root);
  EXPECT_TRUE(C->IsKeyTipsWaiting());
}

TEST_F(NavigationController, ATypedLetterRunsItsTipOrNarrowsToTheLongerOnes) {
  C->SetKeyTipsShowingState(Root, String());
  EXPECT_TRUE(Key('O'));
  // "O" is no complete tip but begins both OA and OB, so it is kept and the other tips close. The
  // following B makes "OB", which runs.
  EXPECT_EQ(String(u"O"), C->KeyTipsTypingString());
  EXPECT_EQ(Tips({u"OA", u"OB"}), Windows.Shown());
  EXPECT_TRUE(Key('B'));
  EXPECT_EQ(1, OB->Executed);
  EXPECT_EQ(0, OA->Executed);

  // A null container closes all tips. Showing the root again with an empty string starts the
  // typing afresh, so F is matched alone.
  C->SetKeyTipsShowingState(nullptr, String());
  EXPECT_TRUE(Windows.Open.empty());
  C->SetKeyTipsShowingState(Root, String());
  EXPECT_TRUE(Key('F'));
  EXPECT_EQ(1, F->Executed);
}

TEST_F(NavigationController, WhileWaitingATypedLetterRunsItsTipAndEndsTheWait) {
  AltDown();
  EXPECT_TRUE(Key('F'));
  EXPECT_EQ(1, F->Executed);
  EXPECT_FALSE(C->IsKeyTipsWaiting());
  // Goes well past the half second to show that the typed letter also cancelled the pending
  // display.
  WaitMs(1000);
  EXPECT_TRUE(Windows.Open.empty());
}

// Typed on the keyboard through the bars' hook: the tip's letter counts with
// Shift, Ctrl or AltGr held, as the layout gives it for the key.
TEST_F(NavigationController, ATipsLetterCountsWhateverModifiersAreHeld) {
  THeadlessDriver& drv = qvHeadless::Driver();
  new TzqBarManager(Form);
  Form->Show();
  Application->ProcessMessages();
  // No modifier, Shift, Ctrl, and Ctrl with Alt, which is how AltGr arrives. Typing O and A runs
  // OA once per set, hence the count of 4 below.
  const std::vector<std::vector<uint8_t>> held{{}, {VK_SHIFT}, {VK_CONTROL}, {VK_CONTROL, VK_MENU}};
  for (const auto& keys : held) {
    SCOPED_TRACE(keys.size());
    // Each round starts from the root with nothing typed, so no letter carries over from the round
    // before.
    C->SetKeyTipsShowingState(Root, String());
    for (uint8_t k : keys) drv.KeyDown(k);
    drv.PressKey('O');
    drv.PressKey('A');
    for (uint8_t k : keys) drv.KeyUp(k);
    Application->ProcessMessages();
  }
  EXPECT_EQ(4, OA->Executed);
  EXPECT_EQ(0, OB->Executed);
  // Blanks and keys of no character are never a tip's, whatever is held.
  drv.KeyDown(VK_CONTROL);
  // Lets the Ctrl press take effect, so that the checks below run with the key held.
  Application->ProcessMessages();
  EXPECT_TRUE(zqBar::KeyGivesKeyTipChar('7'));
  EXPECT_TRUE(zqBar::KeyGivesKeyTipChar(VK_OEM_MINUS));
  for (Word key : {Word(VK_SPACE), Word(VK_RETURN), Word(VK_TAB), Word(VK_BACK), Word(VK_F5), Word(VK_LEFT)})
    EXPECT_FALSE(zqBar::KeyGivesKeyTipChar(key)) << key;
  drv.KeyUp(VK_CONTROL);
  Application->ProcessMessages();
}

TEST_F(NavigationController, ADisabledTipTypedInFullRunsNothingAndTheTipsStay) {
  C->SetKeyTipsShowingState(Root, String());
  EXPECT_TRUE(Key('E'));
  EXPECT_EQ(0, E->Executed);
  // The full match is accepted as typed text, which narrows the tips to E, but the level stays
  // open because nothing was run.
  EXPECT_EQ(Root, C->ActiveKeyTipContainer()->GetBarHelper());
  EXPECT_EQ(Tips({u"E"}), Windows.Shown());
  EXPECT_TRUE(Key('F'));  // "EF" matches nothing: a beep, nothing changes
  EXPECT_EQ(0, F->Executed);
  EXPECT_EQ(Tips({u"E"}), Windows.Shown());
}

TEST_F(NavigationController, EscapeInANestedLevelReturnsToItsParentAndAtTheTopStops) {
  C->SetKeyTipsShowingState(G, String());
  EXPECT_EQ(Tips({u"X", u"Y"}), Windows.Shown());
  EXPECT_TRUE(Key(VK_ESCAPE));
  EXPECT_EQ(Root, C->ActiveKeyTipContainer()->GetBarHelper());
  // Going up a level selects the object whose level was left, here G, and shows all five tips of
  // the root again. With no parent level remaining, the second Escape closes everything.
  EXPECT_EQ(G, C->AssignedSelectedObject()->GetBarHelper());
  EXPECT_EQ(5u, Windows.Open.size());
  EXPECT_TRUE(Key(VK_ESCAPE));
  EXPECT_FALSE(C->KeyTipsHandlingMode());
  EXPECT_TRUE(Windows.Open.empty());
  EXPECT_EQ(nullptr, C->AssignedSelectedObject());
}

TEST_F(NavigationController, ArrowsMoveInSpaceTabInLogicalOrderWithTheFocus) {
  C->SelectDefaultObject(Root);
  ASSERT_EQ(F, C->SelectedObject()->GetBarHelper());
  EXPECT_TRUE(Key(VK_RIGHT));
  // E begins at 40, where F ends, so it is the nearest to the right at distance 0, ahead of OA at
  // 40.
  EXPECT_EQ(E, C->SelectedObject()->GetBarHelper());
  // Arrows select without asking for the focus; Tab, further down, asks for it.
  EXPECT_FALSE(E->LastFocus);
  EXPECT_TRUE(Key(VK_LEFT));
  EXPECT_TRUE(Key(VK_LEFT));  // wraps to the far right end of the row
  EXPECT_EQ(G, C->SelectedObject()->GetBarHelper());
  // The selected object's own children are no spatial candidates.
  EXPECT_TRUE(Key(VK_DOWN));
  EXPECT_EQ(G, C->SelectedObject()->GetBarHelper());
  // X is selected directly, as no arrow leads from G to its children. From X, Up finds G, whose
  // bottom edge 30 touches the top of X.
  C->ChangeSelectedObject(false, X);
  EXPECT_TRUE(Key(VK_UP));
  EXPECT_EQ(G, C->SelectedObject()->GetBarHelper());
  C->ChangeSelectedObject(false, X);
  EXPECT_TRUE(Key(VK_TAB));
  EXPECT_EQ(Y, C->SelectedObject()->GetBarHelper());
  EXPECT_TRUE(Y->LastFocus);
  // Past the last child of G, on to the root's first object.
  EXPECT_TRUE(Key(VK_TAB));
  EXPECT_EQ(F, C->SelectedObject()->GetBarHelper());
  // Backwards from the first object wraps to the last selectable child.
  EXPECT_TRUE(Key(VK_TAB, TShiftState{ssShift}));
  // The wrap stays among the root's own children: it ends on G and does not descend to Y.
  EXPECT_EQ(G, C->SelectedObject()->GetBarHelper());
  // Escape goes to the object, which does not take it: navigation ends.
  C->HandleKey(VK_ESCAPE, {});
  EXPECT_EQ(nullptr, C->AssignedSelectedObject());
}

TEST_F(NavigationController, AnObjectThatGoesIsForgotten) {
  C->SelectDefaultObject(Root);
  C->SetKeyTipsShowingState(G, String());
  // G is the level whose tips are on display, so forgetting it must also close their windows. The
  // helper itself lives on until TearDown.
  C->UnassignObject(G);
  EXPECT_FALSE(C->KeyTipsHandlingMode());
  EXPECT_TRUE(Windows.Open.empty());
  C->UnassignObject(Root);
  EXPECT_EQ(nullptr, C->AssignedSelectedObject());
  EXPECT_EQ(nullptr, C->AssignedSelectedObjectParent());
}

// The caller takes over the new object; in the test below the owning lists free it.
TzqBarKeyTipData* TipData(const char16_t* ATip) {
  TzqBarKeyTipInfo info;
  info.KeyTip = ATip;
  return new TzqBarKeyTipData(info);
}

// A tip that begins another one could never be told apart while typing, so F next to FA becomes
// F1, whereas FA stays as it is. Tips without such a clash are left alone.
TEST(KeyTipsUnique, EqualTipsAreNumberedAndAPrefixGetsOne) {
  struct TCase {
    std::vector<const char16_t*> In, Out;
  } cases[] = {
      {{u"F", u"F", u"F"}, {u"F1", u"F2", u"F3"}},
      {{u"F", u"FA"}, {u"F1", u"FA"}},
      {{u"A", u"B"}, {u"A", u"B"}},
  };
  for (const TCase& c : cases) {
    TObjectList list(true);
    for (const char16_t* tip : c.In) list.Add(TipData(tip));
    TzqBarAccessibilityHelper::MakeKeyTipsUnique(&list);
    // Compares by position, so the numbers must follow the order of the list and the list must not
    // be reordered.
    for (size_t i = 0; i < c.Out.size(); ++i)
      EXPECT_EQ(String(c.Out[i]), static_cast<TzqBarKeyTipData*>(list.Items(Integer(i)))->KeyTip());
  }
  TObjectList twelve(true);
  for (Integer i = 0; i < 12; ++i) twelve.Add(TipData(u"F"));
  TzqBarAccessibilityHelper::MakeKeyTipsUnique(&twelve);
  // With twelve equal tips the numbers are padded to two digits. Otherwise F1 would again be the
  // beginning of F10, F11 and F12.
  EXPECT_EQ(String(u"F01"), static_cast<TzqBarKeyTipData*>(twelve.Items(0))->KeyTip());
  EXPECT_EQ(String(u"F12"), static_cast<TzqBarKeyTipData*>(twelve.Items(11))->KeyTip());
}

}  // namespace
