/*
 * Tests the edit and combo items of bars, first as plain objects and then on a toolbar driven by
 * simulated mouse and keys. An item holds the stored text or index, while its control on a bar
 * holds a native edit window with the text being typed or browsed; most tests check when the
 * second reaches the first. Enter and Tab store, Escape drops, and a focus lost to the mouse
 * stores only if the manager is told so. The driver only queues input, so the helpers run the
 * message loop after each step before a test looks at the result.
 */
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "framework/StdCtrls.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarNavigation.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarDropDownListBox.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxStyles.h"

namespace {

// ---- the items alone ----

class BarComboItem : public TBarsTest {
 protected:
  // Makes a manager with one combo that is on no bar, so no control or window takes part in these
  // tests.
  void SetUp() override {
    TBarsTest::SetUp();
    Manager = new TzqBarManager(Form);
    Combo = static_cast<TzqBarCombo*>(Manager->AddItem(TzqBarCombo::StaticClass()));
    Combo->SetOnChange([this](TObject*) { ++Changes; });
  }
  void Fill(std::initializer_list<const char16_t*> AItems) {
    for (const char16_t* s : AItems) Combo->Items()->Add(s);
  }
  TzqBarManager* Manager = nullptr;
  TzqBarCombo* Combo = nullptr;
  int Changes = 0;
};

// With A, B and C, index 1 gives "B" and the text "C" gives index 2. A text not in the list is
// kept with index -1, while an index past the end, such as 7, clears the text too.
TEST_F(BarComboItem, IndexAndTextFollowEachOther) {
  Fill({u"A", u"B", u"C"});
  Combo->SetItemIndex(1);
  EXPECT_EQ(u"B", Combo->Text());
  Combo->SetText(u"C");
  EXPECT_EQ(2, Combo->ItemIndex());
  Combo->SetText(u"X");
  EXPECT_EQ(-1, Combo->ItemIndex());
  EXPECT_EQ(u"X", Combo->Text());
  Combo->SetItemIndex(1);
  Combo->SetItemIndex(7);
  EXPECT_EQ(-1, Combo->ItemIndex());
  EXPECT_EQ(u"", Combo->Text());
}

TEST_F(BarComboItem, SettingTheIndexOfTheTextShownStillReportsAChange) {
  Fill({u"A", u"B", u"C"});
  Combo->SetText(u"B");
  // The text is B, the index follows only through the setter.
  Combo->SetItemIndex(-1);
  // Counting starts here, so that the preparation above does not show in the result.
  Changes = 0;
  Combo->SetItemIndex(1);
  EXPECT_EQ(u"B", Combo->Text());
  EXPECT_EQ(1, Changes);
}

// The combo holds on to its text and looks the index up again. "B" is at 2 in C, A, B; at 3 once Z
// is put in front; at 1 when sorted to A, B, C, Z; and at -1 when it is deleted.
TEST_F(BarComboItem, ListChangesAndSortingFindTheTextAgain) {
  Fill({u"C", u"A", u"B"});
  Combo->SetItemIndex(2);
  ASSERT_EQ(u"B", Combo->Text());
  Combo->Items()->Insert(0, u"Z");
  EXPECT_EQ(3, Combo->ItemIndex());
  Combo->SetSorted(true);
  EXPECT_EQ(1, Combo->ItemIndex());
  EXPECT_EQ(u"B", Combo->Items()->Strings(Combo->ItemIndex()));
  Combo->Items()->Delete(1);
  EXPECT_EQ(-1, Combo->ItemIndex());
}

// Case is ignored and the first match in list order wins. "MP3" begins no entry, so it is
// shortened to "MP", which finds entry 0; "mpe" goes straight to "MPEG-2" at 1. A text whose first
// letter fits nothing, like "q", gives -1, and so does an empty one.
TEST_F(BarComboItem, FindByPrefixTakesTheWholeTextElseTheLongestBeginning) {
  Fill({u"MP4 video", u"MPEG-2", u"AVI video", u"avc raw", u"WMV"});
  const struct {
    const char16_t* Text;
    Integer Index;
  } cases[] = {
      {u"", -1},   {u"avi", 2}, {u"AV", 2}, {u"avc", 3}, {u"mpe", 1},
      {u"MP3", 0}, {u"mpx", 0}, {u"q", -1}, {u"WMV", 4}, {u"wmvx", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Index, Combo->FindByPrefix(c.Text));
}

TEST_F(BarComboItem, AFormDescriptionNamesTheEditAndComboItems) {
  const char16_t* const text =
      u"object Form: TForm\n"
      u"  object Manager: TzqBarManager\n"
      u"    object Name: TzqBarEdit\n"
      u"      Caption = 'Name'\n"
      u"      MaxLength = 40\n"
      u"      Text = 'clip'\n"
      u"      Width = 150\n"
      u"    end\n"
      u"    object Format: TzqBarCombo\n"
      u"      Caption = 'Format'\n"
      u"      Width = 120\n"
      u"      DropDownCount = 12\n"
      u"      Items.Strings = (\n"
      u"        'AVI video'\n"
      u"        'MP4 video')\n"
      u"      ItemIndex = 1\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  // The fixture's manager and combo go with the old form, so their pointers are not to be used
  // from here on. The new form takes the member's place and is cleaned up like the old one.
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(text, new TForm(nullptr)));
  auto* edit = dynamic_cast<TzqBarEdit*>(Form->FindComponent(u"Name"));
  auto* combo = dynamic_cast<TzqBarCombo*>(Form->FindComponent(u"Format"));
  ASSERT_NE(nullptr, edit);
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(40, edit->MaxLength());
  EXPECT_EQ(u"clip", edit->Text());
  EXPECT_EQ(150, edit->Width());
  EXPECT_EQ(12, combo->DropDownCount());
  EXPECT_EQ(1, combo->ItemIndex());
  EXPECT_EQ(u"MP4 video", combo->Text());
  // Written back to text to show that the properties survive the round trip, not just the reading.
  String written = WriteText(Form);
  for (const char16_t* line : {u"object Name: TzqBarEdit", u"MaxLength = 40", u"Text = 'clip'", u"Width = 150",
                               u"DropDownCount = 12", u"'MP4 video'", u"ItemIndex = 1"})
    EXPECT_NE(String::npos, written.find(line)) << std::string(line, line + 12);
  // Defaults stay out of the description.
  EXPECT_EQ(String::npos, written.find(u"ReadOnly"));
  EXPECT_EQ(String::npos, written.find(u"ShowEditor"));
}

// ---- on a toolbar, driven as a user drives it ----

class BarEdits : public TBarsTest {
 protected:
  // Builds a form with two ordinary edits and a docked toolbar holding Button, Edit, Combo, More
  // and Plain; Find sits in the menu of More. The focus ends in Other, and the tests expect it
  // back there when an item is left.
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    // Time is moved by the tests from here on; ClickAt advances it before each click.
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
    Form->SetBounds(40, 40, 600, 400);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 200, 120, 24);
    Third = new TEdit(Form);
    Third->SetParent(Form);
    Third->SetBounds(200, 200, 120, 24);
    Manager = new TzqBarManager(Form);
    Button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    Button->SetCaption(u"Open");
    Edit = static_cast<TzqBarEdit*>(Manager->AddItem(TzqBarEdit::StaticClass()));
    Edit->SetCaption(u"Name");
    Edit->SetOnChange([this](TObject*) { ++EditChanges; });
    Combo = static_cast<TzqBarCombo*>(Manager->AddItem(TzqBarCombo::StaticClass()));
    Combo->SetCaption(u"Format");
    Combo->SetWidth(120);
    for (const char16_t* s : {u"AVI video", u"MP4 video", u"MPEG-2", u"WMV", u"FLV"}) Combo->Items()->Add(s);
    // The index is set before the handler, so ComboChanges starts at 0 with entry 1 chosen.
    Combo->SetItemIndex(1);
    Combo->SetOnChange([this](TObject*) { ++ComboChanges; });
    Plain = static_cast<TCustomzqBarCombo*>(Manager->AddItem(TCustomzqBarCombo::StaticClass()));
    Plain->SetCaption(u"Plain");
    More = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
    More->SetCaption(u"More");
    Find = static_cast<TzqBarEdit*>(Manager->AddItem(TzqBarEdit::StaticClass()));
    Find->SetCaption(u"Find");
    More->ItemLinks()->Add(Find);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Tools");
    Bar->SetDockingStyle(dsTop);
    // The list type is written out because the five pointers have different classes and a bare
    // brace list could not find their common base.
    for (TzqBarItem* item : std::initializer_list<TzqBarItem*>{Button, Edit, Combo, More, Plain})
      Bar->ItemLinks()->Add(item);
    Bar->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
    Other->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // An idle handler may refer to locals of the finished test, so it is taken off before the form
    // goes and messages run again.
    Drv->SetIdleHandler(nullptr);
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  TzqBarControl* Window() { return Bar->BarControl(); }
  // Only the item's first link is used, so the item must already be on a bar. A test that puts an
  // item on a second bar keeps that link itself.
  static TzqBarItemLink* LinkOf(TzqBarItem* AItem) { return AItem->GetLinks(0); }
  template <class C>
  static C* ControlOf(TzqBarItem* AItem) {
    // Null when the link has no control at the moment, as well as when the control is of another
    // class.
    return dynamic_cast<C*>(LinkOf(AItem)->Control());
  }
  TzqBarEditControl* EditControl() { return ControlOf<TzqBarEditControl>(Edit); }
  TzqBarComboControl* ComboControl() { return ControlOf<TzqBarComboControl>(Combo); }
  // A point of a link's rectangle in screen coordinates, from its right edge when AX is negative.
  TPoint At(TzqBarItem* AItem, Integer AX, Integer AY = -1) {
    TzqBarItemLink* link = LinkOf(AItem);
    TRect r = link->ItemRect();
    // The bar is taken from the link, so the same helper serves toolbar items and items in an open
    // menu.
    auto* bar = dynamic_cast<TCustomzqBarControl*>(link->BarControl());
    // With a rectangle from 100 to 220, AX 20 gives 120 and AX -30 gives 190. A negative AY stands
    // for the vertical middle.
    POINT p{AX >= 0 ? r.Left + AX : r.Right + AX, AY >= 0 ? r.Top + AY : (r.Top + r.Bottom) / 2};
    // The window's own client origin, inside its frame and grip.
    ::ClientToScreen(bar->Handle(), &p);
    return TPoint{p.X, p.Y};
  }
  void ClickAt(const TPoint& AScreen, TMouseButton AButton = mbLeft) {
    // The driven clock moves on before each click, so two clicks in one place, as on a combo's
    // arrow, do not fall at the same moment.
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    // The move is handled before the press and the press before the release, so the bar sees the
    // same order as from a real mouse.
    Application->ProcessMessages();
    Drv->PressButton(AButton);
    Application->ProcessMessages();
    Drv->ReleaseButton(AButton);
    Application->ProcessMessages();
  }
  // A click into the edit part of an edit item.
  void ClickInto(TzqBarItem* AItem) { ClickAt(At(AItem, -30)); }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  // The modifier stays down while the key is pressed and released, and comes up last. A test that
  // needs another order sends the key events itself.
  void Chord(uint8_t AModifier, uint8_t AKey) {
    Drv->KeyDown(AModifier);
    Application->ProcessMessages();
    Press(AKey);
    Drv->KeyUp(AModifier);
    Application->ProcessMessages();
  }
  void Type(const String& AText) {
    Drv->TypeText(AText);
    Application->ProcessMessages();
  }
  static String WindowText(HWND AWnd) {
    // One character more than the text, for the terminator GetWindowText writes. For "hello" the
    // buffer has 6 characters, the call returns 5, and the resize cuts the terminator off.
    String s(size_t(GetWindowTextLength(AWnd)) + 1, u'\0');
    s.resize(size_t(GetWindowText(AWnd, s.data(), Integer(s.size()))));
    return s;
  }
  static bool Shown(HWND AWnd) { return AWnd && IsWindowVisible(AWnd); }
  // Open means both that the control says so and that the list's window is really visible.
  // HandleAllocated is asked before Handle, so a list without a window simply counts as closed.
  bool ListOpen() {
    TzqBarDropDownListBox* list = Combo->ListBox();
    return ComboControl()->DroppedDown() && list->HandleAllocated() && IsWindowVisible(list->Handle());
  }
  void SavePicture(const char* AName) {
    RECT r{};
    GetWindowRect(Form->Handle(), &r);
    std::vector<HWND> windows{Form->Handle()};
    // The list is a window of its own, so it has to be named beside the form to get into the
    // picture.
    if (Combo->ListBox()->HandleAllocated()) windows.push_back(Combo->ListBox()->Handle());
    qvTest::SaveScreenToPng(*Drv, TRect{r.Left, r.Top, r.Left + 420, r.Top + 260}, windows, AName);
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TEdit* Other = nullptr;
  TEdit* Third = nullptr;
  TzqBar* Bar = nullptr;
  TzqBarButton* Button = nullptr;
  TzqBarEdit* Edit = nullptr;
  TzqBarCombo* Combo = nullptr;
  TzqBarSubItem* More = nullptr;
  TCustomzqBarCombo* Plain = nullptr;
  TzqBarEdit* Find = nullptr;
  int EditChanges = 0;
  int ComboChanges = 0;
};

TEST_F(BarEdits, TheEditsGetTheirWindowsHiddenAndDrawTheirTexts) {
  ASSERT_NE(nullptr, EditControl());
  ASSERT_NE(nullptr, ComboControl());
  // The native window exists from the start but stays hidden; the bar draws the field itself until
  // the edit is entered.
  EXPECT_FALSE(Shown(EditControl()->Handle()));
  EXPECT_NE(nullptr, EditControl()->Handle());
  // What the item takes beyond its text area is the edit field, 100 wide as no width was set on
  // this item.
  EXPECT_EQ(100, LinkOf(Edit)->ItemRect().Width() - EditControl()->GetTextAreaWidth());
  // Edit field, caption, glyph; the combo adds its arrow at the right.
  ASSERT_EQ(4u, ComboControl()->Parts().size());
  // Part 0 is the field and part 3 the arrow, which must lie to its right and still within the
  // link.
  EXPECT_LT(ComboControl()->Parts()[0].Right, ComboControl()->Parts()[3].Left);
  EXPECT_LE(ComboControl()->Parts()[3].Right, LinkOf(Combo)->ItemRect().Right);
  SavePicture("bars-edits-idle.png");
}

TEST_F(BarEdits, EnterStoresTheTypedTextAndEscapeKeepsTheItems) {
  ClickInto(Edit);
  HWND wnd = EditControl()->Handle();
  ASSERT_TRUE(Shown(wnd));
  EXPECT_EQ(wnd, GetFocus());
  Type(u"hello");
  EXPECT_EQ(u"hello", WindowText(wnd));
  // Typing changes the window only; the item keeps its old text until Enter.
  EXPECT_EQ(u"", Edit->Text());
  Press(VK_RETURN);
  EXPECT_EQ(u"hello", Edit->Text());
  EXPECT_EQ(1, EditChanges);
  EXPECT_FALSE(Shown(wnd));
  EXPECT_FALSE(EditControl()->Focused());
  // The Enter's character never reached the edit.
  EXPECT_EQ(u"hello", WindowText(wnd));

  // Second round on the same item and window: Escape must hide the window and leave both the
  // stored text and the change count alone.
  ClickInto(Edit);
  ASSERT_TRUE(Shown(wnd));
  Type(u"xyz");
  Press(VK_ESCAPE);
  EXPECT_EQ(u"hello", Edit->Text());
  EXPECT_EQ(1, EditChanges);
  EXPECT_FALSE(Shown(wnd));
}

// Runs the same typing through four key combinations. Keys that turn to the menu take the focus
// away and hide the window, while Alt with a letter leaves the edit as it was.
TEST_F(BarEdits, AltAloneOrF10InAnEditLeaveItAndAnAltChordDoesNot) {
  struct {
    const char* Name;
    std::function<void()> Keys;
    bool Leaves;
  } cases[] = {
      {"Alt alone", [this] { Press(VK_MENU); }, true},
      {"F10", [this] { Press(VK_F10); }, true},
      {"Shift+F10", [this] { Chord(VK_SHIFT, VK_F10); }, true},
      {"Alt+X", [this] { Chord(VK_MENU, 'X'); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickInto(Edit);
    HWND wnd = EditControl()->Handle();
    ASSERT_TRUE(EditControl()->Focused());
    Type(u"ab");
    c.Keys();
    EXPECT_EQ(!c.Leaves, EditControl()->Focused());
    EXPECT_EQ(!c.Leaves, Shown(wnd));
    // Neither way of leaving nor the chord adds a character to what was typed.
    EXPECT_EQ(u"ab", WindowText(wnd));
    // Two Escapes and an explicit focus change bring every case back to the same start, whatever
    // state the keys left the bar in.
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    Other->SetFocus();
    Application->ProcessMessages();
  }
}

// The two passes differ only in AlwaysSaveText: with it off "kept" stays in the item, with it on
// "typed" replaces it.
TEST_F(BarEdits, AFocusTakenByTheMouseDropsTheTypingUnlessAlwaysSaveText) {
  for (bool save : {false, true}) {
    Manager->SetAlwaysSaveText(save);
    // Written anew in each pass, so the second does not start from what the first left.
    Edit->SetText(u"kept");
    ClickInto(Edit);
    ASSERT_TRUE(EditControl()->Focused());
    Type(u"typed");
    // The focus stays where the user put it, not on the window that had it before.
    ClickAt(Third->ClientToScreen(TPoint{10, 10}));
    EXPECT_EQ(Third->Handle(), GetFocus()) << save;
    Other->SetFocus();
    Application->ProcessMessages();
    EXPECT_FALSE(EditControl()->Focused()) << save;
    EXPECT_EQ(save ? u"typed" : u"kept", Edit->Text()) << save;
  }
}

// With a limit of 5 the eight typed characters stop at "abcde". A limit of 0 means none, and then
// all 300 characters must come through.
TEST_F(BarEdits, MaxLengthHoldsTheWindowAndLongTextsAreStoredWhole) {
  Edit->SetMaxLength(5);
  ClickInto(Edit);
  Type(u"abcdefgh");
  EXPECT_EQ(u"abcde", WindowText(EditControl()->Handle()));
  Press(VK_RETURN);
  EXPECT_EQ(u"abcde", Edit->Text());

  Edit->SetMaxLength(0);
  ClickInto(Edit);
  String longText;
  // The letters run through the alphabet, so the full comparison below would also notice a wrong
  // or repeated piece of the right length.
  for (int i = 0; i < 300; ++i) longText += char16_t(u'a' + i % 26);
  Type(longText);
  Press(VK_RETURN);
  EXPECT_EQ(300u, Edit->Text().size());
  EXPECT_EQ(longText, Edit->Text());
}

TEST_F(BarEdits, TheLiveWindowTypesInTheFontTheFieldIsDrawnIn) {
  TcxStyle style(nullptr);
  TFont big;
  big.Assign(Form->Font());
  big.SetSize(20);
  style.SetFont(&big);
  // Only values listed as assigned count in a style, so the font takes effect through this line.
  style.SetAssignedValues(TcxStyleValues{svFont});
  Edit->SetStyleEdit(&style);
  ClickInto(Edit);
  HWND wnd = EditControl()->Handle();
  ASSERT_TRUE(Shown(wnd));
  // The text does not change its font as the field becomes the window.
  EXPECT_EQ(reinterpret_cast<LRESULT>(big.Handle()), SendMessage(wnd, WM_GETFONT, 0, 0));
  Press(VK_ESCAPE);
  // The style is a local object, so it is taken off the item before the test ends. Without it the
  // edit falls back to the bar's edit font.
  Edit->SetStyleEdit(nullptr);
  ClickInto(Edit);
  ASSERT_TRUE(Shown(EditControl()->Handle()));
  EXPECT_EQ(reinterpret_cast<LRESULT>(Window()->GetEditFont()->Handle()),
            SendMessage(EditControl()->Handle(), WM_GETFONT, 0, 0));
  Press(VK_ESCAPE);
}

TEST_F(BarEdits, ARightClickInTheEditReachesTheBar) {
  ClickInto(Edit);
  HWND wnd = EditControl()->Handle();
  ASSERT_TRUE(Shown(wnd));
  int barPresses = 0;
  // Declared on its own first, because the procedure below uses the object that Add is only about
  // to return.
  TcxWindowProcLinkedObject* spy = nullptr;
  spy = cxControls::GetWindowProcController()->Add(Window()->Handle(), TWndMethod([&](TMessage& m) {
                                                     if (m.Msg == WM_RBUTTONDOWN) ++barPresses;
                                                     // Passes the message on to the bar's own procedure,
                                                     // so the spy counts presses without changing what
                                                     // they do.
                                                     spy->DefaultProc(m);
                                                   }));
  Type(u"abc");
  // Puts the caret after the first letter. Typing left it after the third, so a press that reached
  // the edit would be likely to move it.
  SendMessage(wnd, EM_SETSEL, 1, 1);
  ClickAt(At(Edit, -30), mbRight);
  // Taken off before the counter and the pointer it refers to go out of scope.
  cxControls::GetWindowProcController()->Remove(spy);
  EXPECT_EQ(1, barPresses);
  // The edit kept its caret where it was: the press never reached it.
  DWORD start = 0, end = 0;
  SendMessage(wnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(1u, start);
  EXPECT_EQ(1u, end);
}

// Setting the focus from code must have the same effect as a click: the window gets the focus, the
// link is reported and the events come in order.
TEST_F(BarEdits, SetFocusEntersTheEditFromCodeAndTheEventsFollow) {
  std::vector<std::string> events;
  Edit->SetOnEnter([&](TObject*) { events.push_back("enter"); });
  Edit->SetOnExit([&](TObject*) { events.push_back("exit"); });
  Edit->SetOnCurChange([&](TObject*) { events.push_back("cur"); });
  Edit->SetOnKeyPress([&](TObject*, Char& AKey) {
    // A character the handler clears never reaches the window.
    if (AKey == u'q') AKey = 0;
  });
  Edit->SetFocus(true);
  Application->ProcessMessages();
  ASSERT_TRUE(EditControl()->Focused());
  EXPECT_EQ(EditControl()->Handle(), GetFocus());
  // The item can be on several bars; this names the link that is being edited, and it is null
  // again after Escape.
  EXPECT_EQ(LinkOf(Edit), Edit->FocusedItemLink());
  Type(u"aq");
  EXPECT_EQ(u"a", WindowText(EditControl()->Handle()));
  EXPECT_EQ(u"a", Edit->CurText());
  Press(VK_ESCAPE);
  EXPECT_EQ(nullptr, Edit->FocusedItemLink());
  EXPECT_EQ(Other->Handle(), GetFocus());
  // One "cur" for the two keys: "a" changed the text, while "q" was cleared by the handler and
  // changed nothing.
  EXPECT_EQ((std::vector<std::string>{"enter", "cur", "exit"}), events);
}

// The edit's own window given the focus past the bar (by code here) tells
// the bar, which selects the edit as its options allow.
TEST_F(BarEdits, AnEditWindowFocusedPastTheBarBecomesTheBarsSelection) {
  TzqBarControl* w = Window();
  // The bar is active with the button selected, so the edit can only become the selection through
  // the focus given below.
  w->BarGetFocus(LinkOf(Button)->Control());
  ASSERT_TRUE(w->IsActive());
  ASSERT_EQ(LinkOf(Button)->Control(), w->SelectedItemControl());
  // Without this option the bar need not select a window item in this way, so it is checked as a
  // precondition.
  ASSERT_TRUE(w->GetBehaviorOptions().Contains(bboAllowSelectWindowItemsWithoutFocusing));
  ::SetFocus(EditControl()->Handle());
  Application->ProcessMessages();
  // Selection is what is checked here, not whether the edit counts as entered.
  EXPECT_EQ(EditControl(), w->SelectedItemControl());
}

// One key does two things in order: it stores the text as Enter does, then enters the next
// control, here the combo, whose window shows the item's text.
TEST_F(BarEdits, TabStoresTheTextAndMovesToTheNextControl) {
  ClickInto(Edit);
  Type(u"tabbed");
  Press(VK_TAB);
  EXPECT_EQ(u"tabbed", Edit->Text());
  EXPECT_FALSE(EditControl()->Focused());
  EXPECT_TRUE(ComboControl()->Focused());
  EXPECT_EQ(ComboControl()->Handle(), GetFocus());
  EXPECT_EQ(u"MP4 video", WindowText(ComboControl()->Handle()));
}

// ---- combos ----

TEST_F(BarEdits, F4AltDownAndTheArrowOpenAndCloseTheList) {
  ClickInto(Combo);
  ASSERT_TRUE(ComboControl()->Focused());
  HWND wnd = ComboControl()->Handle();
  // The typed letter serves as a marker: if F4 were passed on to the edit, the text would no
  // longer be just "M".
  Type(u"M");
  EXPECT_EQ(u"M", WindowText(wnd));
  Press(VK_F4);
  EXPECT_TRUE(ListOpen());
  // F4 never reaches the edit.
  EXPECT_EQ(u"M", WindowText(wnd));
  Press(VK_F4);
  EXPECT_FALSE(ListOpen());
  Chord(VK_MENU, VK_DOWN);
  EXPECT_TRUE(ListOpen());
  Chord(VK_MENU, VK_DOWN);
  EXPECT_FALSE(ListOpen());
  // Alt may come up before the arrow does (as some tools send a chord).
  Drv->KeyDown(VK_MENU);
  // Both keys go down before the first pump, and Alt is released first, so the open must depend on
  // the state at the time Down was pressed.
  Drv->KeyDown(VK_DOWN);
  Drv->KeyUp(VK_MENU);
  Drv->KeyUp(VK_DOWN);
  Application->ProcessMessages();
  EXPECT_TRUE(ListOpen());
  Press(VK_F4);
  EXPECT_FALSE(ListOpen());
  // Five pixels from the right edge lies on the arrow; a second click there closes the list again.
  ClickAt(At(Combo, -5));
  EXPECT_TRUE(ListOpen());
  ClickAt(At(Combo, -5));
  EXPECT_FALSE(ListOpen());
  // Neither the typed "M" nor the repeated opening and closing has stored anything.
  EXPECT_EQ(1, Combo->ItemIndex());
  EXPECT_EQ(0, ComboChanges);
}

TEST_F(BarEdits, AComboDropsTheWindowTheApplicationGivesAndSendsItItsKeys) {
  // Created without the visible style and never shown by the test, so being visible later is the
  // combo's doing.
  HWND popup = CreateWindowEx(WS_EX_TOOLWINDOW, u"STATIC", u"", WS_POPUP, 0, 0, 80, 60, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(nullptr, popup);
  std::vector<WORD> popupKeys;
  TcxWindowProcLinkedObject* spy = nullptr;
  spy = cxControls::GetWindowProcController()->Add(popup, TWndMethod([&](TMessage& m) {
                                                     if (m.Msg == WM_KEYDOWN) popupKeys.push_back(WORD(m.WParam));
                                                     spy->DefaultProc(m);
                                                   }));
  int drops = 0, closes = 0;
  Plain->SetOnDropDown([&](TObject*) { ++drops; });
  Plain->SetOnCloseUp([&](TObject*) { ++closes; });
  // Without a window the request is answered by OnDropDown alone.
  ASSERT_GT(LinkOf(Plain)->ItemRect().Width(), 0);
  ClickInto(Plain);
  ASSERT_NE(nullptr, ControlOf<TCustomzqBarComboControl>(Plain));
  // No window has been supplied yet, but the request still counts as a drop, and the next F4 as
  // its closing.
  Press(VK_F4);
  EXPECT_EQ(1, drops);
  Press(VK_F4);
  Plain->SetOnGetDropDownWindow([&](TObject*, HWND& AWnd) { AWnd = popup; });
  // AKey is a virtual key code, so 'B' means the key of the letter b. A false result keeps that
  // key with the edit instead of the dropped window.
  Plain->SetOnCheckKeyForDropDownWindow([](TObject*, Word AKey, bool& AResult, TShiftState) {
    if (AKey == 'B') AResult = false;
  });
  Press(VK_F4);
  ASSERT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(2, drops);
  RECT pr{};
  GetWindowRect(popup, &pr);
  POINT below{0, LinkOf(Plain)->ItemRect().Bottom};
  ::ClientToScreen(Window()->Handle(), &below);
  // The window's top edge sits on the lower edge of the item, both in screen coordinates.
  EXPECT_EQ(below.Y, pr.Top);
  Type(u"ab");
  // Of the two keys typed, A went to the dropped window and B to the edit.
  EXPECT_EQ((std::vector<WORD>{'A'}), popupKeys);
  EXPECT_EQ(u"b", WindowText(ControlOf<TCustomzqBarComboControl>(Plain)->Handle()));
  Press(VK_F4);
  EXPECT_FALSE(IsWindowVisible(popup));
  // One closing for the drop without a window and one for the drop with it.
  EXPECT_EQ(2, closes);
  cxControls::GetWindowProcController()->Remove(spy);
  Press(VK_ESCAPE);
  // The combo has only hidden the window, so the test that created it destroys it.
  DestroyWindow(popup);
}

TEST_F(BarEdits, UpAndDownBrowseAndOnlyEnterOrTabCommit) {
  ClickInto(Combo);
  HWND wnd = ComboControl()->Handle();
  // LocalItemIndex is the control's browsing position, apart from the item's stored index.
  ASSERT_EQ(1, ComboControl()->LocalItemIndex());
  Press(VK_DOWN);
  EXPECT_EQ(u"MPEG-2", WindowText(wnd));
  EXPECT_EQ(1, Combo->ItemIndex());
  // From 2 two steps up lead to 0, the first of the five entries.
  Press(VK_UP);
  Press(VK_UP);
  EXPECT_EQ(u"AVI video", WindowText(wnd));
  // Up on the first entry stays there.
  Press(VK_UP);
  EXPECT_EQ(0, ComboControl()->LocalItemIndex());
  EXPECT_EQ(1, Combo->ItemIndex());
  Press(VK_ESCAPE);
  EXPECT_EQ(1, Combo->ItemIndex());
  EXPECT_EQ(0, ComboChanges);

  ClickInto(Combo);
  EXPECT_EQ(u"MP4 video", WindowText(wnd));
  // Six steps from index 1 would lead to 7, but the list ends at 4.
  for (int i = 0; i < 6; ++i) Press(VK_DOWN);
  // Down on the last entry stays there.
  EXPECT_EQ(4, ComboControl()->LocalItemIndex());
  Press(VK_RETURN);
  EXPECT_EQ(4, Combo->ItemIndex());
  EXPECT_EQ(u"FLV", Combo->Text());
  // However many entries were passed, the item reports one change, at the commit.
  EXPECT_EQ(1, ComboChanges);

  ClickInto(Combo);
  Press(VK_UP);
  Press(VK_TAB);
  // One step up from 4, stored by Tab just as Enter stores it.
  EXPECT_EQ(3, Combo->ItemIndex());
}

// Typing into the closed list moves the entry Up, Down and the wheel start
// from, and leaves the typed text as it is.
TEST_F(BarEdits, BrowsingStartsFromTheEntryTheTypedTextFinds) {
  HWND wnd = nullptr;
  // Escape first drops what the case before left in the edit, then the click enters it afresh. The
  // check shows that typing replaces the text that was there rather than adding to it.
  auto typeInto = [&](const String& AText) {
    Press(VK_ESCAPE);
    ClickInto(Combo);
    wnd = ComboControl()->Handle();
    Type(AText);
    EXPECT_EQ(AText, WindowText(wnd));
  };
  // "wm" finds WMV at 3, so Up shows entry 2 and Down entry 4. "Fx" begins no entry, but its "F"
  // finds FLV at 4, and Up gives WMV. "avi" finds 0, and one wheel notch down gives entry 1.
  struct {
    const char16_t* Typed;
    Integer Found;
    uint8_t Key;  // 0: the wheel turned down
    const char16_t* Shown;
  } cases[] = {
      {u"wm", 3, VK_UP, u"MPEG-2"},
      {u"wm", 3, VK_DOWN, u"FLV"},
      {u"Fx", 4, VK_UP, u"WMV"},  // the longest beginning when none begins with it all
      {u"avi", 0, 0, u"MP4 video"},
  };
  for (auto& c : cases) {
    // Names the case by the first two typed characters, so each text must have at least two.
    SCOPED_TRACE(std::string(c.Typed, c.Typed + 2));
    typeInto(c.Typed);
    EXPECT_EQ(c.Found, ComboControl()->LocalItemIndex());
    if (c.Key) {
      Press(c.Key);
    } else {
      Drv->Wheel(-120);
      Application->ProcessMessages();
    }
    EXPECT_EQ(c.Shown, WindowText(wnd));
  }
  // The entry shown was only browsed to: nothing is committed.
  Press(VK_ESCAPE);
  EXPECT_EQ(1, Combo->ItemIndex());
  EXPECT_EQ(0, ComboChanges);
}

TEST_F(BarEdits, TheWheelBrowsesAClosedComboAndScrollsAnOpenList) {
  Combo->Items()->Clear();
  for (int i = 0; i < 20; ++i) Combo->Items()->Add(u"Entry " + IntToStr(i));
  Combo->SetItemIndex(0);
  ClickInto(Combo);
  // One notch of the wheel is 120, and a negative value turns it towards the user, which is down
  // the list.
  Drv->Wheel(-120);
  Application->ProcessMessages();
  EXPECT_EQ(1, ComboControl()->LocalItemIndex());
  // Two notches up from entry 1: the second finds the first entry already reached and stays at 0.
  Drv->Wheel(120);
  Drv->Wheel(120);
  Application->ProcessMessages();
  EXPECT_EQ(0, ComboControl()->LocalItemIndex());
  Press(VK_F4);
  ASSERT_TRUE(ListOpen());
  Integer top = Combo->ListBox()->TopIndex();
  Drv->Wheel(-120);
  Application->ProcessMessages();
  // The same notch now moves the view by one row, and the browsing of the closed combo no longer
  // applies.
  EXPECT_EQ(top + 1, Combo->ListBox()->TopIndex());
  EXPECT_EQ(0, Combo->ItemIndex());
}

// Tries every way in, F4, Alt+Down, the arrow, browsing and typing, and each must leave the list
// closed and the text unchanged.
TEST_F(BarEdits, AReadOnlyComboNeverDropsDownNorBrowses) {
  Combo->SetReadOnly(true);
  ClickInto(Combo);
  HWND wnd = ComboControl()->Handle();
  Press(VK_F4);
  EXPECT_FALSE(ListOpen());
  Chord(VK_MENU, VK_DOWN);
  EXPECT_FALSE(ListOpen());
  ClickAt(At(Combo, -5));
  EXPECT_FALSE(ListOpen());
  Press(VK_DOWN);
  EXPECT_EQ(u"MP4 video", WindowText(wnd));
  Type(u"zz");
  EXPECT_EQ(u"MP4 video", WindowText(wnd));
}

TEST_F(BarEdits, TheListIsDropDownCountHighWithItsScrollBarInItsWidth) {
  Combo->Items()->Clear();
  for (int i = 0; i < 20; ++i) Combo->Items()->Add(u"Entry " + IntToStr(i));
  Combo->SetItemIndex(3);
  ClickInto(Combo);
  Press(VK_F4);
  ASSERT_TRUE(ListOpen());
  HWND list = Combo->ListBox()->Handle();
  RECT wr{}, cr{};
  GetWindowRect(list, &wr);
  GetClientRect(list, &cr);
  Integer itemHeight = Combo->GetItemsHeight(0);
  EXPECT_GT(itemHeight, 8);
  // The list's rows are as high as the combo measures its entries.
  EXPECT_EQ(itemHeight, Integer(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)));
  EXPECT_EQ(itemHeight, Integer(SendMessage(list, LB_GETITEMHEIGHT, 7, 0)));
  // Eight of the twenty rows are shown, plus a border of 2 above and below. With rows 16 high that
  // is 4 + 128 = 132.
  EXPECT_EQ(4 + 8 * itemHeight, wr.Bottom - wr.Top);
  Integer scroll = GetSystemMetrics(SM_CXVSCROLL);
  Integer editWidth = ComboControl()->Parts()[0].Width();
  // The terms cancel out, so the list is as wide as the edit field. With a field of 120 and a
  // scroll bar of 17, the rows get 99, and the border and the bar bring it back to 120.
  EXPECT_EQ(editWidth - 4 - scroll + 4 + scroll, wr.Right - wr.Left);
  // The border takes 2 on each side, the scroll bar the rest of the width.
  EXPECT_EQ(wr.Right - wr.Left - 4 - scroll, cr.Right - cr.Left);
  // It opens below the edit part, with the chosen entry selected.
  POINT below{0, LinkOf(Combo)->ItemRect().Bottom};
  ::ClientToScreen(Window()->Handle(), &below);
  EXPECT_EQ(below.Y, wr.Top);
  EXPECT_EQ(3, Combo->ListBox()->ItemIndex());
  // Down now moves the selection in the list and the text in the edit together, while the item
  // keeps index 3 until Enter.
  Press(VK_DOWN);
  EXPECT_EQ(4, Combo->ListBox()->ItemIndex());
  EXPECT_EQ(u"Entry 4", WindowText(ComboControl()->Handle()));
  EXPECT_EQ(3, Combo->ItemIndex());
  SavePicture("bars-combo-list-open.png");
  Press(VK_RETURN);
  EXPECT_EQ(4, Combo->ItemIndex());
  EXPECT_FALSE(ListOpen());
}

TEST_F(BarEdits, TypingSelectsTheEntryItBeginsOrScrollsToTheNearest) {
  Combo->Items()->Clear();
  // The entries run from "Entry 10" at index 0 to "Entry 29" at index 19, so "Other" stands at
  // index 20.
  for (int i = 0; i < 20; ++i) Combo->Items()->Add(u"Entry " + IntToStr(i + 10));
  Combo->Items()->Add(u"Other");
  Combo->SetItemIndex(0);
  ClickInto(Combo);
  Press(VK_F4);
  ASSERT_TRUE(ListOpen());
  TzqBarDropDownListBox* list = Combo->ListBox();
  Type(u"Other");
  EXPECT_EQ(20, list->ItemIndex());
  // Five times, once for each letter of "Other", which leaves the edit empty.
  Press(VK_BACK);
  Press(VK_BACK);
  Press(VK_BACK);
  Press(VK_BACK);
  Press(VK_BACK);
  Type(u"Entry 2x");
  // "Entry 2x" begins no entry, so nothing is selected. Its longest beginning that fits, "Entry
  // 2", leads to "Entry 20" at index 10, and the list scrolls there.
  EXPECT_EQ(-1, list->ItemIndex());
  EXPECT_EQ(10, list->TopIndex());
  // Ctrl keeps Down with the edit.
  Chord(VK_CONTROL, VK_DOWN);
  EXPECT_EQ(-1, list->ItemIndex());
  // The first arrow key starts at the top visible entry.
  Press(VK_DOWN);
  // With nothing selected, Down counts from the top entry at 10 and lands on 11, which is "Entry
  // 21".
  EXPECT_EQ(11, list->ItemIndex());
  EXPECT_EQ(u"Entry 21", WindowText(ComboControl()->Handle()));
  // A character sharing its code with Down is typed, not sent to the list.
  Type(u"(");
  EXPECT_EQ(u"(", WindowText(ComboControl()->Handle()));
  // The bracket replaced the browsed text and matches no entry, so the selection is gone again.
  EXPECT_EQ(-1, list->ItemIndex());
}

TEST_F(BarEdits, TheListOpensAboveNearTheBottomAndStaysInsideTheWorkArea) {
  Combo->Items()->Clear();
  for (int i = 0; i < 20; ++i) Combo->Items()->Add(u"Entry " + IntToStr(i));
  TRect work = Screen->MonitorFromPoint(TPoint{0, 0})->WorkareaRect();
  // The form ends 10 pixels above the lower edge of the work area, too little room for a list of
  // eight rows below the combo.
  Form->SetBounds(work.Left + 40, work.Bottom - 120, 600, 110);
  Application->ProcessMessages();
  ClickInto(Combo);
  Press(VK_F4);
  ASSERT_TRUE(ListOpen());
  RECT wr{};
  GetWindowRect(Combo->ListBox()->Handle(), &wr);
  POINT itemTop{0, LinkOf(Combo)->ItemRect().Top};
  ::ClientToScreen(Window()->Handle(), &itemTop);
  // Opened upwards, the list's lower edge sits on the item's upper edge.
  EXPECT_EQ(itemTop.Y, wr.Bottom);
  Press(VK_F4);

  // Far left and up, it is pushed back inside the work area.
  Form->SetBounds(work.Left - 300, work.Top - 80, 600, 200);
  Application->ProcessMessages();
  Integer x = work.Left - 250, y = work.Top - 30;
  // The position is asked for directly here, without opening the list, so the list gets its parent
  // by hand and loses it again afterwards.
  Combo->ListBox()->SetParent(Window());
  // The coordinates are passed by reference and come back corrected: 250 too far left and 30 too
  // high are moved to the corner of the work area.
  Combo->AdjustDropDownPosition(x, y);
  EXPECT_EQ(work.Left, x);
  EXPECT_EQ(work.Top, y);
  Combo->ListBox()->SetParent(nullptr);
}

// ---- the list and the mouse ----

TEST_F(BarEdits, AReleaseBeforeEnteringKeepsTheListAndAReleaseOverAnEntryChoosesIt) {
  ClickInto(Combo);
  // A press on the arrow, released there: the list stays open.
  ClickAt(At(Combo, -5));
  ASSERT_TRUE(ListOpen());
  TzqBarDropDownListBox* list = Combo->ListBox();
  RECT wr{};
  GetWindowRect(list->Handle(), &wr);
  // A press on the arrow of a closed list, dragged onto an entry and released.
  ClickAt(At(Combo, -5));
  // The second click on the arrow has closed the list, so the drag below starts from a closed one.
  ASSERT_FALSE(ListOpen());
  TPoint arrow = At(Combo, -5);
  Drv->MoveMouse(arrow.X, arrow.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(ListOpen());
  // The button is still held from the press on the arrow, and the list waits for the mouse to come
  // in before it reacts to it.
  EXPECT_TRUE(list->WaitForCapture());
  TRect third = list->ItemRect(3);
  // A point in the row of index 3, in client coordinates until the next call makes it a screen
  // point.
  POINT target{third.Left + 10, (third.Top + third.Bottom) / 2};
  ClientToScreen(list->Handle(), &target);
  Drv->MoveMouse(target.X, target.Y);
  Application->ProcessMessages();
  // Coming in over the list ends the waiting, and the entry under the mouse is selected at once.
  EXPECT_FALSE(list->WaitForCapture());
  EXPECT_EQ(3, list->ItemIndex());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(ListOpen());
  // The release, not the selection while dragging, is what stores the index.
  EXPECT_EQ(3, Combo->ItemIndex());
  EXPECT_EQ(u"WMV", Combo->Text());
  EXPECT_EQ(1, ComboChanges);
}

// With the button held the entry under the mouse shows in the edit before the
// release commits it; the hovering mouse only lights it in the list.
TEST_F(BarEdits, TheEntryDraggedOverShowsInTheEditBeforeTheRelease) {
  ClickInto(Combo);
  HWND wnd = ComboControl()->Handle();
  TzqBarDropDownListBox* list = Combo->ListBox();
  // Gives a screen point inside the row of an entry. The list must be open, since its rectangles
  // and its window are used.
  auto entry = [&](Integer AIndex) {
    TRect r = list->ItemRect(AIndex);
    POINT p{r.Left + 10, (r.Top + r.Bottom) / 2};
    ClientToScreen(list->Handle(), &p);
    return TPoint{p.X, p.Y};
  };
  auto moveTo = [&](const TPoint& P) {
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
  };
  // Pressed on the arrow and dragged down the list.
  moveTo(At(Combo, -5));
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(ListOpen());
  moveTo(entry(3));
  EXPECT_EQ(u"WMV", WindowText(wnd));
  // Moving back up the list must change the edit's text again, so it follows every move and not
  // just the first.
  moveTo(entry(2));
  EXPECT_EQ(2, list->ItemIndex());
  EXPECT_EQ(u"MPEG-2", WindowText(wnd));
  // The item still has its old index and has reported nothing, although the edit shows another
  // entry.
  EXPECT_EQ(1, Combo->ItemIndex());
  EXPECT_EQ(0, ComboChanges);
  SavePicture("bars-combo-list-dragged.png");
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(2, Combo->ItemIndex());
  EXPECT_EQ(1, ComboChanges);

  // Opened by a click: hovering lights an entry, a press on another shows it.
  ClickInto(Combo);
  ClickAt(At(Combo, -5));
  ASSERT_TRUE(ListOpen());
  // Read again, rather than relying on the handle from before the commit.
  wnd = ComboControl()->Handle();
  moveTo(entry(0));
  EXPECT_EQ(0, list->ItemIndex());
  // Without a button held the list lights entry 0, but the edit goes on showing the stored entry
  // 2.
  EXPECT_EQ(u"MPEG-2", WindowText(wnd));
  moveTo(entry(4));
  Drv->PressButton();
  Application->ProcessMessages();
  // The press on entry 4 shows it in the edit; the item changes only with the release below.
  EXPECT_EQ(u"FLV", WindowText(wnd));
  EXPECT_EQ(2, Combo->ItemIndex());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(4, Combo->ItemIndex());
  EXPECT_EQ(2, ComboChanges);
}

TEST_F(BarEdits, OneClickOnTheArrowInAFormNotActiveOpensTheList) {
  // The active form has bars of its own: losing the activation to the
  // clicked form, they leave that form's bar as it is.
  TForm* other = new TForm(nullptr);
  other->SetBounds(500, 300, 200, 120);
  auto* otherBars = new TzqBarManager(other);
  TzqBar* otherBar = otherBars->Bars()->Add();
  otherBar->SetDockingStyle(dsTop);
  // A button gives this form a toolbar with something on it, so that its manager really takes part
  // in the change of activation.
  otherBar->ItemLinks()->Add(otherBars->AddItem(TzqBarButton::StaticClass()));
  otherBar->SetVisible(true);
  other->Show();
  Application->ProcessMessages();
  // The precondition of the test: the form with the combo is not active before the click.
  ASSERT_EQ(other->Handle(), GetActiveWindow());
  ClickAt(At(Combo, -5));
  // A single click has to do both, activate the form and open the list. The activation must not
  // close the list it came with.
  EXPECT_EQ(Form->Handle(), GetActiveWindow());
  EXPECT_TRUE(ListOpen());
  // The other form taking the activation back closes it.
  ::SetActiveWindow(other->Handle());
  Application->ProcessMessages();
  EXPECT_FALSE(ListOpen());
  // The test made this form without an owner, so it deletes it itself.
  delete other;
}

TEST_F(BarEdits, AReleaseWithNothingSelectedClosesAndKeepsTheIndex) {
  ClickInto(Combo);
  // No entry begins with "z", so the list opens with nothing selected.
  Type(u"zzz");
  Press(VK_F4);
  ASSERT_TRUE(ListOpen());
  TzqBarDropDownListBox* list = Combo->ListBox();
  ASSERT_EQ(-1, list->ItemIndex());
  // Released over the list without a move: nothing became selected.
  SendMessage(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Application->ProcessMessages();
  EXPECT_FALSE(ListOpen());
  // A release with no entry selected closes the list without treating -1 as a choice, so the item
  // keeps index 1.
  EXPECT_EQ(1, Combo->ItemIndex());
  EXPECT_EQ(0, ComboChanges);
}

// ---- menus, moving and customizing ----

TEST_F(BarEdits, EnterInAMenuEditClosesTheMenus) {
  TzqBarSubItem* sub = More;
  TzqBarEdit* menuEdit = Find;
  ClickAt(At(sub, 10));
  // The links have a bar control once the menu is open; the casts and checks below guard against a
  // click that opened nothing.
  auto* menu = dynamic_cast<TCustomzqBarControl*>(sub->ItemLinks()->BarControl());
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(IsWindowVisible(menu->Handle()));
  ClickAt(At(menuEdit, -20));
  auto* control = dynamic_cast<TzqBarEditControl*>(menuEdit->GetLinks(0)->Control());
  ASSERT_NE(nullptr, control);
  ASSERT_TRUE(control->Focused());
  Type(u"needle");
  Press(VK_RETURN);
  EXPECT_EQ(u"needle", menuEdit->Text());
  // Asked for again, because closing may have destroyed the menu the earlier pointer meant.
  auto* after = dynamic_cast<TCustomzqBarControl*>(sub->ItemLinks()->BarControl());
  // The menu counts as closed if it is gone, has no window or is not visible.
  EXPECT_TRUE(!after || !after->HandleAllocated() || !IsWindowVisible(after->Handle()));
}

TEST_F(BarEdits, AToolbarBeingMovedMakesNoEditWindowsUntilTheMoveEnds) {
  // The toolbar is made to float first, so that moving it back over the form's top docks it in the
  // middle of the move.
  Bar->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  Window()->SetBounds(300, 250, Window()->Width(), Window()->Height());
  Application->ProcessMessages();
  TPoint grip{Window()->Left() + 6, Window()->Top() + 6};
  TPoint zone = Form->ClientToScreen(TPoint{200, 4});
  std::vector<HWND> during;
  // The press starts a move that runs its own message loop, so the test goes on from idle calls,
  // one step each: go to the top of the form, let time pass, then look at the controls and release
  // the button, which ends the move.
  std::deque<std::function<void()>> steps{[&] { Drv->MoveMouse(zone.X, zone.Y); }, [&] { qvClock::Advance(50'000); },
                                          [&] {
                                            ASSERT_EQ(dsTop, Bar->DockingStyle());
                                            ASSERT_TRUE(Manager->Bars()->IsMoving());
                                            // A missing control is recorded as 1, so only a
                                            // control that exists without a window gives the null
                                            // expected below.
                                            during.push_back(EditControl() ? EditControl()->Handle() : HWND(1));
                                            during.push_back(ComboControl() ? ComboControl()->Handle() : HWND(1));
                                            Drv->ReleaseButton();
                                          }};
  Drv->SetIdleHandler([&] {
    // Returning false says there is nothing more to do; true says that a step was run.
    if (steps.empty()) return false;
    auto step = steps.front();
    // Taken off the queue before it runs, so an idle call made during the step finds the next one
    // and not the same again.
    steps.pop_front();
    step();
    return true;
  });
  Drv->MoveMouse(grip.X, grip.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ((std::vector<HWND>{nullptr, nullptr}), during);
  EXPECT_EQ(dsTop, Bar->DockingStyle());
  ASSERT_NE(nullptr, EditControl());
  // Once the move has ended the edit has its window, and typing into it works as on a toolbar that
  // was never moved.
  EXPECT_NE(nullptr, EditControl()->Handle());
  ClickInto(Edit);
  Type(u"after");
  Press(VK_RETURN);
  EXPECT_EQ(u"after", Edit->Text());
}

TEST_F(BarEdits, DraggingAnEditsRightBorderWhileCustomizingWidensItsLink) {
  Manager->Customizing(true);
  Application->ProcessMessages();
  Integer before = EditControl()->GetEditorAreaWidth();
  ASSERT_EQ(100, before);
  // Two pixels inside the right edge is within reach of the edit's sizing border.
  TPoint border = At(Edit, -2);
  Drv->MoveMouse(border.X, border.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(Window()->IsItemResizing());
  Drv->MoveMouse(border.X + 15, border.Y);
  Application->ProcessMessages();
  // Two moves of 15 from the place of the press make 30 in all. The width is expected to grow by
  // 30, to 130, so it is measured from the press and not added up from 15 and 30.
  Drv->MoveMouse(border.X + 30, border.Y);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(Window()->IsItemResizing());
  EXPECT_EQ(before + 30, LinkOf(Edit)->Width());
  // The new width is also recorded as set by the user for this link.
  EXPECT_EQ(before + 30, LinkOf(Edit)->UserWidth());
  Manager->Customizing(false);
}

// The item-sizing cursor shows over the selected edit's sizing edge and for
// the whole resize, also where a cursor is asked for away from that edge.
TEST_F(BarEdits, TheSizingCursorShowsOverTheEditsEdgeAndWhileItIsResized) {
  const HCURSOR sizing = Screen->Cursors(1044), arrow = Screen->Cursors(crDefault);
  ASSERT_NE(nullptr, sizing);
  // If both cursors were the same, the comparisons below would prove nothing.
  ASSERT_NE(arrow, sizing);
  auto moveTo = [&](const TPoint& P) {
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
  };
  Manager->Customizing(true);
  Application->ProcessMessages();
  const TPoint border = At(Edit, -2);
  moveTo(border);
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(Window()->IsItemResizing());
  EXPECT_EQ(sizing, Drv->Cursor());
  moveTo(TPoint{border.X + 30, border.Y});
  // The screen's cursor back to the controls' own: the window under the mouse is asked.
  Screen->SetCursor(crHourGlass);
  // Leaving the hourglass makes the screen ask the window under the mouse for its cursor, which
  // must still be the sizing one, as the resize goes on.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(sizing, Drv->Cursor());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  ASSERT_FALSE(Window()->IsItemResizing());
  // Built after the release, so At measures the widened edit. The left edge counts as a sizing
  // edge as well as the right one.
  struct {
    const char* Where;
    TPoint At;
    HCURSOR Cursor;
  } hover[] = {
      {"inside the edit", At(Edit, 20), arrow},
      {"on the widened edit's edge", At(Edit, -2), sizing},
      {"on the button", At(Button, 5), arrow},
      {"on the edit's left edge", At(Edit, 1), sizing},
  };
  for (auto& h : hover) {
    moveTo(h.At);
    EXPECT_EQ(h.Cursor, Drv->Cursor()) << h.Where;
  }
  Manager->Customizing(false);
  Application->ProcessMessages();
  moveTo(At(Edit, -2));
  EXPECT_NE(sizing, Drv->Cursor()) << "resizing needs customizing";

  // Floating with the edit first: the window's sizing border beside the edit keeps the window's cursor.
  Bar->ItemLinks()->Move(Bar->ItemLinks()->IndexOf(LinkOf(Edit)), 0);
  // With the edit first in the floating window, its left edge comes close to the window's own
  // sizing border, and the two compete for the cursor.
  Bar->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  Manager->Customizing(true);
  Application->ProcessMessages();
  // The edit's edges show the cursor only while it is selected, so it is selected directly here.
  Manager->SetSelectedItem(EditControl());
  RECT wr{};
  GetWindowRect(Window()->Handle(), &wr);
  // One pixel inside the window's left edge, at the height of the edit.
  const TPoint frame{wr.Left + 1, At(Edit, 1).Y};
  // Makes sure the point is near enough for the edit to claim it. Otherwise the window's cursor
  // there would prove nothing.
  ASSERT_LE(At(Edit, 0).X - frame.X, 7) << "the border lies within the edit's sizing reach";
  moveTo(frame);
  // The system's left-right arrow shows that the window's border goes first; a few pixels further
  // in, the edit's edge takes over.
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZEWE)), Drv->Cursor());
  moveTo(At(Edit, 1));
  EXPECT_EQ(sizing, Drv->Cursor());
  Manager->SetSelectedItem(nullptr);
  Manager->Customizing(false);
}

// ---- a user's whole road: type, browse, commit ----

TEST_F(BarEdits, AUserTypesBrowsesAndCommitsOnTheToolbar) {
  Manager->SetAlwaysSaveText(true);
  ClickInto(Edit);
  Type(u"clip01");
  Press(VK_TAB);
  ASSERT_TRUE(ComboControl()->Focused());
  Press(VK_F4);
  ASSERT_TRUE(ListOpen());
  // The combo starts at entry 1, so two steps down lead to entry 3, "WMV".
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(u"WMV", WindowText(ComboControl()->Handle()));
  SavePicture("bars-combo-browsing.png");
  Press(VK_RETURN);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(u"clip01", Edit->Text());
  EXPECT_EQ(u"WMV", Combo->Text());
  EXPECT_EQ(3, Combo->ItemIndex());
  // After the last commit the focus returns to the control that had it before the toolbar was
  // entered.
  EXPECT_EQ(Other->Handle(), GetFocus());
  SavePicture("bars-edits-committed.png");
}

TEST_F(BarEdits, AWindowItemsKeyTipSelectsAndFocusesIt) {
  Edit->SetKeyTip(u"NAME");
  IzqBarAccessibilityHelper* helper = EditControl()->IAccessibilityHelper();
  // Created as the owner of its entries, so the collected data is freed with the list. The entries
  // must not be used after it.
  TObjectList list(true);
  helper->GetBarHelper()->CollectKeyTipData(&list);
  ASSERT_EQ(1, list.Count());
  auto* data = static_cast<TzqBarKeyTipData*>(list.Items(0));
  // The four letters given are cut to the first three.
  EXPECT_EQ(u"NAM", data->KeyTip());
  EXPECT_TRUE(data->Visible());
  // The handler is called directly, standing in for a user who has typed the key tip. It has to
  // enter the edit, not just select it.
  TNotifyEvent run = data->OnExecute();
  run(nullptr);
  Application->ProcessMessages();
  EXPECT_TRUE(EditControl()->Focused());
  EXPECT_EQ(EditControl()->Handle(), GetFocus());
  // Carrying out the key tip also ends the key tip display.
  EXPECT_EQ(nullptr, zqBar::NavigationControllerInstance()->ActiveKeyTipContainer());
  Press(VK_ESCAPE);
  EXPECT_EQ(Other->Handle(), GetFocus());
}

}  // namespace

namespace {
// Messages that reached a window, logged by a subclass in front of its procedure.
struct TWindowLog {
  // Both members are static because a window procedure is a plain function with no object to work
  // on. So only one log can be attached at a time.
  static inline std::vector<std::string>* Log = nullptr;
  static inline WNDPROC Previous = nullptr;
  static LRESULT Proc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
    if (Log && AMsg == WM_LBUTTONUP)
      Log->push_back("up " + std::to_string(GET_X_LPARAM(ALParam)) + "," + std::to_string(GET_Y_LPARAM(ALParam)));
    if (Log && AMsg == WM_SETFOCUS) Log->push_back("focus");
    // The old procedure has to be called through CallWindowProc, which also copes with procedures
    // of the other character set.
    return CallWindowProc(Previous, AWnd, AMsg, AWParam, ALParam);
  }
  TWindowLog(HWND AWnd, std::vector<std::string>& ALog) : Wnd(AWnd) {
    // The log is set before the procedure is installed, so no message can arrive without a place
    // to go.
    Log = &ALog;
    Previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(AWnd, GWLP_WNDPROC, LONG_PTR(&Proc)));
  }
  // Logging stops first and then the old procedure goes back. The window must still exist, and
  // nobody else may have subclassed it in between.
  ~TWindowLog() {
    Log = nullptr;
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, LONG_PTR(Previous));
  }
  HWND Wnd;
};
}  // namespace

TEST_F(BarEdits, TheReleaseThatEntersAnEditReachesItsWindow) {
  std::vector<std::string> log;
  // The edit's window exists while hidden, so it can be watched before the click that shows it.
  HWND wnd = EditControl()->Handle();
  const TPoint at = At(Edit, -30);
  {
    // The inner block ends the watching as soon as the click has been handled, before the checks
    // below ask the window for anything.
    TWindowLog spy(wnd, log);
    ClickAt(at);
  }
  ASSERT_TRUE(EditControl()->Focused());
  POINT p{at.X, at.Y};
  ::ScreenToClient(wnd, &p);
  // The press goes to the bar, which shows the edit and gives it the focus; the release then goes
  // to the edit, in its own client coordinates. Hence the focus comes first and there is no press.
  const std::vector<std::string> expected{"focus", "up " + std::to_string(p.X) + "," + std::to_string(p.Y)};
  EXPECT_EQ(expected, log);
}

TEST_F(BarEdits, FocusHandedFromItemToItemSkipsTheFormsControlUntilTheEnd) {
  struct TCase {
    const char* Name;
    bool ByMouse;
  } cases[] = {{"Tab", false}, {"a click on the combo", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> log;
    // Attached while Other already has the focus, so a logged "focus" can only mean that it got it
    // back.
    TWindowLog spy(Other->Handle(), log);
    ClickInto(Edit);
    ASSERT_TRUE(EditControl()->Focused());
    if (c.ByMouse)
      ClickInto(Combo);
    else
      Press(VK_TAB);
    ASSERT_TRUE(ComboControl()->Focused());
    // The form's control never had the focus in between.
    EXPECT_TRUE(log.empty());
    Press(VK_ESCAPE);
    EXPECT_FALSE(ComboControl()->Focused());
    EXPECT_EQ(Other->Handle(), GetFocus());
    // Exactly one return of the focus, and only after Escape has left the last item.
    EXPECT_EQ(std::vector<std::string>{"focus"}, log);
  }
}

// The ribbon asks whether another bar's popup is open before it reacts to the
// mouse: a menu with a dropped combo is one for every bar but itself, also
// while the mouse rests on the combo.
TEST_F(BarEdits, AMenuWithADroppedComboIsAnotherPopupForEveryOtherBar) {
  // Combo is already on the toolbar, so this is its second link. The test works with it directly,
  // since LinkOf gives the first.
  TzqBarItemLink* inMenu = More->ItemLinks()->Add(Combo);
  ClickAt(At(More, 10));
  auto* menu = dynamic_cast<TCustomzqBarControl*>(More->ItemLinks()->BarControl());
  ASSERT_NE(nullptr, menu);
  const TRect r = inMenu->ItemRect();
  const TPoint arrow = menu->ClientToScreen(TPoint{r.Right - 5, (r.Top + r.Bottom) / 2});
  ClickAt(arrow);
  ASSERT_TRUE(inMenu->Control()->IsDroppedDown());
  ASSERT_EQ(menu, zqBar::CurrentBarControl());
  // Two hundred pixels lower, the point is off the combo, which is what the cases need.
  const TPoint below{arrow.X, arrow.Y + 200};
  // For the toolbar the menu is another popup wherever the mouse is. The menu gets false only
  // while the mouse is on its own dropped combo and true once it is elsewhere.
  struct {
    TCustomzqBarControl* Asking;
    TPoint Cursor;
    bool Expected;
  } cases[] = {{Window(), arrow, true}, {Window(), below, true}, {menu, arrow, false}, {menu, below, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Asking == menu ? "menu" : "toolbar") << " at " << c.Cursor.Y);
    Drv->MoveMouse(c.Cursor.X, c.Cursor.Y);
    EXPECT_EQ(c.Expected, TCustomzqBarControl::IsOtherPopupActive(c.Asking, true));
  }
  // Without the cursor test a dropped item answers alone.
  EXPECT_TRUE(TCustomzqBarControl::IsOtherPopupActive(menu, false));
  Press(VK_ESCAPE);
}
