// The standard controls driven as a user drives them: typing into edits,
// Return and Escape on a dialog, accelerators, check boxes and radio groups,
// list and combo boxes, memo lines.

#include <vector>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "tests/framework/ControlTestSupport.h"

namespace fwtest {
namespace {

// Gives each test a fresh form, hidden until ShowForm, so a test can set controls up before their
// windows exist. Input goes through the driver Drv, and Log collects the names that click handlers
// push, in order.
class StdControls : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    Form = new TForm(Application);
    Form->SetPosition(poDesigned);
    // Without a border the client area is the whole 400 by 300, so the bounds of the controls
    // count from the form's corner.
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 400, 300);
  }
  // The form owns every control made here, also one that sits in another parent; Parent only
  // decides where it is shown and what its coordinates count from.
  template <class T>
  T* Add(Integer L, Integer T_, Integer W, Integer H, TWinControl* Parent = nullptr) {
    auto* c = new T(Form);
    c->SetBounds(L, T_, W, H);
    c->SetParent(Parent ? Parent : Form);
    return c;
  }
  // Pumping lets the messages of showing be handled before the test goes on.
  void ShowForm() {
    Form->Show();
    Pump();
  }
  // The key only takes effect when its messages are handled, so the pump has to come before any
  // check.
  void Press(uint8_t Key) {
    Drv->PressKey(Key);
    Pump();
  }
  // Alt is held down around the key, so the key arrives as an accelerator and not as typed text.
  void AltPress(uint8_t Key) {
    Drv->KeyDown(VK_MENU);
    Drv->PressKey(Key);
    Drv->KeyUp(VK_MENU);
    Pump();
  }
  TForm* Form = nullptr;
  std::vector<std::string> Log;
};

TEST_F(StdControls, TypingIntoAnEditReachesTextAndOnChange) {
  auto* edit = Add<TEdit>(10, 10, 150, 21);
  auto* other = Add<TEdit>(10, 40, 150, 21);
  Integer changes = 0;
  // The handler also checks that the sender is the edit itself.
  edit->SetOnChange([&](TObject* s) {
    EXPECT_EQ(s, edit);
    ++changes;
  });
  ShowForm();
  edit->SetFocus();
  Drv->TypeText(u"abc");
  Pump();
  EXPECT_EQ(edit->Text(), u"abc");
  // One change for each typed character, not one for the whole text.
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(other->Text(), u"");

  // a program's change is a change too, and the selection edits in place
  edit->SetText(u"hello");
  EXPECT_EQ(changes, 4);
  // Start 1 and length 3 cover the ell of hello; putting ipp in its place gives h, ipp, o.
  edit->SetSelStart(1);
  edit->SetSelLength(3);
  EXPECT_EQ(edit->SelText(), u"ell");
  edit->SetSelText(u"ipp");
  EXPECT_EQ(edit->Text(), u"hippo");
  // Tab moves on and selects the whole text of the next edit
  other->SetText(u"xyz");
  Press(VK_TAB);
  EXPECT_TRUE(other->Focused());
  // The length 3 is the whole of xyz.
  EXPECT_EQ(other->SelLength(), 3);
}

TEST_F(StdControls, EditSettingsSurviveTheWindowBeingMadeAgain) {
  auto* edit = Add<TEdit>(10, 10, 150, 21);
  edit->SetText(u"secret");
  edit->SetMaxLength(8);
  ShowForm();
  // Setting the character after the form is shown replaces the live window, so text and length
  // limit must be carried over to the new one.
  edit->SetPasswordChar(u'*');  // made again with ES_PASSWORD
  EXPECT_EQ(edit->Text(), u"secret");
  EXPECT_NE(GetWindowLongPtr(edit->Handle(), GWL_STYLE) & ES_PASSWORD, 0);
  edit->SetFocus();
  // The caret goes behind the six letters of secret, so typing appends. The limit of 8 leaves room
  // for two of the five digits.
  edit->SetSelStart(6);
  Drv->TypeText(u"12345");
  Pump();
  EXPECT_EQ(edit->Text().size(), 8u) << "the length limit is kept";
  edit->SetReadOnly(true);
  Drv->TypeText(u"z");
  Pump();
  EXPECT_EQ(edit->Text().find(u'z'), String::npos);
}

TEST_F(StdControls, AnEditPaintsItsBackgroundInItsColor) {
  auto* edit = Add<TEdit>(10, 10, 150, 21);
  edit->SetBorderStyle(bsNone);
  edit->SetColor(clYellow);
  ShowForm();
  TBitmap bmp;
  bmp.SetSize(edit->Width(), edit->Height());
  edit->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  // The point lies near the right end of the empty edit, where only background is painted.
  EXPECT_EQ(bmp.Canvas()->Pixels(140, 10), clYellow);
  // Windows asks for the colors of a read-only edit with WM_CTLCOLORSTATIC instead of
  // WM_CTLCOLOREDIT, so the color has to be answered on that path as well.
  edit->SetReadOnly(true);
  edit->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(bmp.Canvas()->Pixels(140, 10), clYellow);
}

TEST_F(StdControls, AnEditDescriptionSetsItsHintOemConversionAndInputMethod) {
  // The description fills the existing form. Plain names none of the tested properties and so
  // shows their defaults, while Notes shows that a memo takes the conversion and the input method
  // too.
  ReadComponentFromText(
      u"object F: TForm\n"
      u"  object Find: TEdit\n    Left = 10\n    Top = 10\n    Width = 150\n    Height = 21\n"
      u"    OEMConvert = True\n    TextHint = 'Search'\n    ImeMode = imClose\n"
      u"    ImeName = 'Pinyin'\n  end\n"
      u"  object Plain: TEdit\n    Left = 10\n    Top = 40\n    Width = 150\n    Height = 21\n  end\n"
      u"  object Notes: TMemo\n    Left = 10\n    Top = 70\n    Width = 150\n    Height = 60\n"
      u"    OEMConvert = True\n    ImeMode = imDisable\n  end\n"
      u"end\n",
      Form);
  auto* find = static_cast<TEdit*>(Form->FindComponent(u"Find"));
  auto* plain = static_cast<TEdit*>(Form->FindComponent(u"Plain"));
  auto* notes = static_cast<TMemo*>(Form->FindComponent(u"Notes"));
  // Stops the test here if a name was not found, since the pointers are used right after.
  ASSERT_TRUE(find && plain && notes);
  EXPECT_TRUE(find->OEMConvert());
  EXPECT_EQ(find->TextHint(), u"Search");
  EXPECT_EQ(find->ImeMode(), imClose);
  EXPECT_EQ(find->ImeName(), u"Pinyin");
  EXPECT_FALSE(plain->OEMConvert());
  EXPECT_EQ(plain->ImeMode(), imDontCare);
  EXPECT_TRUE(notes->OEMConvert());
  EXPECT_EQ(notes->ImeMode(), imDisable);
  ShowForm();
  // The property alone is not enough; the style bit has to be on the real window.
  EXPECT_NE(GetWindowLongPtr(find->Handle(), GWL_STYLE) & ES_OEMCONVERT, 0);
  EXPECT_EQ(GetWindowLongPtr(plain->Handle(), GWL_STYLE) & ES_OEMCONVERT, 0);
  EXPECT_NE(GetWindowLongPtr(notes->Handle(), GWL_STYLE) & ES_OEMCONVERT, 0);
  wchar_t cue[16] = {};
  // Asks the window itself for its hint, which shows that the property was passed on to the
  // control.
  ASSERT_TRUE(SendMessage(find->Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 16));
  EXPECT_EQ(String(reinterpret_cast<char16_t*>(cue)), u"Search");

  // The hint shows in grey while the edit is empty and another has the focus.
  auto greyPixels = [&] {
    // Paints the edit into a new bitmap and counts the pixels in the grey text color. ColorToRGB
    // turns the system color into real values, so both sides compare alike.
    TBitmap bmp;
    bmp.SetSize(find->Width(), find->Height());
    find->PaintTo(bmp.Canvas()->Handle(), 0, 0);
    Integer count = 0;
    for (Integer y = 0; y < find->Height(); ++y)
      for (Integer x = 0; x < find->Width(); ++x)
        if (ColorToRGB(bmp.Canvas()->Pixels(x, y)) == ColorToRGB(clGrayText)) ++count;
    return count;
  };
  plain->SetFocus();
  Pump();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "edit-text-hint.png"));
  // A lower bound and not an exact count, because the number of grey pixels depends on the font.
  EXPECT_GT(greyPixels(), 20);
  find->SetFocus();
  Pump();
  EXPECT_EQ(greyPixels(), 0);
  // A new hint reaches the window at once; a window made again keeps it.
  find->SetTextHint(u"Find");
  // This changes the window style, so the hint set just before has to survive it.
  find->SetOEMConvert(false);
  EXPECT_EQ(GetWindowLongPtr(find->Handle(), GWL_STYLE) & ES_OEMCONVERT, 0);
  ASSERT_TRUE(SendMessage(find->Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 16));
  EXPECT_EQ(String(reinterpret_cast<char16_t*>(cue)), u"Find");

  // Written back: what was set, and nothing for the plain edit.
  TMemoryStream s;
  WriteComponentToStream(&s, Form);
  // The stream holds the binary form, which is turned into text so that properties can be searched
  // by name.
  const String text = ObjectBinaryToText(std::string(static_cast<const char*>(s.Memory()), size_t(s.Size())));
  // Find has given up its conversion by now, so OEMConvert = True can only come from Notes.
  for (const char16_t* expected : {u"TextHint = 'Find'", u"ImeMode = imClose", u"ImeName = 'Pinyin'",
                                   u"OEMConvert = True", u"ImeMode = imDisable"})
    EXPECT_NE(text.find(expected), String::npos) << StringToUTF8(expected);
  // Cuts out the text from Plain up to Notes, so that properties of the neighbours cannot match.
  // This relies on the controls being written in the order they were read.
  const String plainPart =
      text.substr(text.find(u"object Plain"), text.find(u"object Notes") - text.find(u"object Plain"));
  EXPECT_EQ(plainPart.find(u"Ime"), String::npos);
  EXPECT_EQ(plainPart.find(u"OEMConvert"), String::npos);
  EXPECT_EQ(plainPart.find(u"TextHint"), String::npos);
}

TEST_F(StdControls, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
  auto* edit = Add<TEdit>(10, 10, 150, 21);
  auto* ok = Add<TButton>(10, 50, 75, 25);
  auto* cancel = Add<TButton>(100, 50, 75, 25);
  ok->SetCaption(u"OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  cancel->SetCaption(u"Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  ok->SetOnClick([&](TObject*) { Log.push_back("ok"); });
  cancel->SetOnClick([&](TObject*) { Log.push_back("cancel"); });
  ShowForm();
  edit->SetFocus();
  Press(VK_RETURN);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  // Cleared so that the next check can only see what Escape sets. The form is not shown modally,
  // so the result stays until it is read.
  Form->SetModalResult(mrNone);
  Press(VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  EXPECT_EQ(Log, (std::vector<std::string>{"ok", "cancel"}));

  // with another button focused, Return presses that one
  Log.clear();
  cancel->SetFocus();
  Press(VK_RETURN);
  // The OK button is still marked as default but must not be clicked as well.
  EXPECT_EQ(Log, std::vector<std::string>{"cancel"});
}

TEST_F(StdControls, ShowModalEndsWithTheModalResultOfTheClickedButton) {
  auto* ok = Add<TButton>(10, 50, 75, 25);
  ok->SetModalResult(mrOk);
  bool clicked = false;
  // the user clicks once the dialog waits; a dialog still open after that is closed
  Drv->SetIdleHandler([&] {
    if (clicked) {
      if (HWND active = GetActiveWindow()) PostMessage(active, WM_CLOSE, 0, 0);
      return false;
    }
    // Set before the click, so that any later call takes the closing branch instead of clicking
    // again. If the click does not end the dialog, closing it ends the wait and the result check
    // fails, where the test would otherwise hang.
    clicked = true;
    // The driver clicks at screen coordinates, so the point inside the button is converted first.
    const TPoint p = ok->ClientToScreen({10, 10});
    Drv->Click(p.X, p.Y);
    return true;
  });
  // Does not return until the dialog ends, so the handler that clicks has to be in place
  // beforehand.
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(StdControls, AcceleratorsClickButtonsToggleBoxesAndFocusTheLabelsControl) {
  auto* button = Add<TButton>(10, 10, 75, 25);
  button->SetCaption(u"&Go");
  auto* box = Add<TCheckBox>(10, 40, 100, 17);
  box->SetCaption(u"&Wrap");
  auto* edit = Add<TEdit>(120, 70, 100, 21);
  auto* label = new TLabel(Form);
  label->SetParent(Form);
  label->SetBounds(10, 70, 60, 17);
  label->SetCaption(u"&Name:");
  // A label takes no focus of its own; its accelerator passes the focus to this edit.
  label->SetFocusControl(edit);
  auto* other = Add<TEdit>(120, 100, 100, 21);
  button->SetOnClick([&](TObject*) { Log.push_back("go"); });
  ShowForm();
  // The focus starts away from the labelled edit, so Alt+N has to move it.
  other->SetFocus();
  AltPress('G');
  AltPress('W');
  // Only the button writes to the log, so one entry shows that Alt+W did not click it again.
  EXPECT_EQ(Log, std::vector<std::string>{"go"});
  EXPECT_TRUE(box->Checked());
  AltPress('N');
  EXPECT_TRUE(edit->Focused());
  // "&&" is a plain ampersand, not an accelerator
  button->SetCaption(u"A&&B");
  AltPress('B');
  // Still the single entry from Alt+G.
  EXPECT_EQ(Log.size(), 1u);
}

TEST_F(StdControls, ACheckBoxTogglesBySpaceAndClickAndTellsOnClick) {
  auto* box = Add<TCheckBox>(10, 10, 120, 17);
  box->SetCaption(u"Overwrite");
  Integer clicks = 0;
  box->SetOnClick([&](TObject*) { ++clicks; });
  ShowForm();
  ClickAt(box, 5, 8);
  EXPECT_TRUE(box->Checked());
  // The native button has to agree with the property, not just the property with itself.
  EXPECT_EQ(SendMessage(box->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_TRUE(box->Focused());
  Press(VK_SPACE);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  // the program's change clicks too; grayed only when allowed
  box->SetChecked(true);
  EXPECT_EQ(clicks, 3);
  // With the third state allowed, Space goes from checked to unchecked and then to grayed, where
  // two states would return to checked.
  box->SetAllowGrayed(true);
  Press(VK_SPACE);
  EXPECT_EQ(box->State(), cbUnchecked);
  Press(VK_SPACE);
  EXPECT_EQ(box->State(), cbGrayed);
  EXPECT_EQ(SendMessage(box->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_INDETERMINATE));
}

TEST_F(StdControls, RadioButtonsOfOneParentCheckOneAtATime) {
  auto* r1 = Add<TRadioButton>(10, 10, 100, 17);
  auto* r2 = Add<TRadioButton>(10, 30, 100, 17);
  auto* r3 = Add<TRadioButton>(10, 50, 100, 17);
  auto* group = Add<TGroupBox>(150, 10, 200, 100);
  // The bounds of these two count from the group box, not from the form.
  auto* g1 = Add<TRadioButton>(10, 20, 100, 17, group);
  auto* g2 = Add<TRadioButton>(10, 40, 100, 17, group);
  // Set before the click handlers are attached, so the recorded clicks are only those of the user.
  r1->SetChecked(true);
  g2->SetChecked(true);
  std::vector<TObject*> clicked;
  for (auto* r : {r1, r2, r3}) r->SetOnClick([&](TObject* s) { clicked.push_back(s); });
  ShowForm();
  ClickAt(r3, 5, 8);
  EXPECT_EQ((std::vector<bool>{r1->Checked(), r2->Checked(), r3->Checked()}), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(g2->Checked()) << "another parent is another group";
  EXPECT_FALSE(g1->Checked());
  // the arrow keys move through the group, checking as they go
  Press(VK_UP);
  EXPECT_TRUE(r2->Focused());
  EXPECT_TRUE(r2->Checked());
  EXPECT_FALSE(r3->Checked());
  // Only the button that becomes checked reports a click; the one that loses its check stays
  // silent.
  EXPECT_EQ(clicked, (std::vector<TObject*>{r3, r2}));
  EXPECT_EQ(SendMessage(r3->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
}

TEST_F(StdControls, AListBoxSelectionIsTheUsersClickAndOutlivesItsWindow) {
  auto* list = Add<TListBox>(10, 10, 150, 120);
  // The line break at the end adds no empty item: there are three here, and four after delta is
  // added.
  list->Items()->SetText(u"alpha\r\nbeta\r\ngamma\r\n");
  Integer clicks = 0;
  list->SetOnClick([&](TObject*) { ++clicks; });
  // Chosen before the form is shown, so the index has to be kept and applied once there is a
  // window.
  list->SetItemIndex(1);
  ShowForm();
  EXPECT_EQ(list->ItemIndex(), 1);
  const Integer h = list->ItemHeight();
  ASSERT_GT(h, 0);
  // Two full rows and a half reach the middle of the third row: with a height of 14 that is 28 + 7
  // = 35, which is index 2.
  ClickAt(list, 20, h * 2 + h / 2);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  Press(VK_UP);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicks, 2);
  // a program's choice is not the user's click
  list->SetItemIndex(0);
  EXPECT_EQ(clicks, 2);
  // One pixel below the first row is already index 1; ten rows down is past the last item and
  // gives -1.
  EXPECT_EQ(list->ItemAtPos({5, h + 1}, true), 1);
  EXPECT_EQ(list->ItemAtPos({5, h * 10}, true), -1);

  list->Items()->Add(u"delta");
  list->SetMultiSelect(true);  // made again
  EXPECT_EQ(list->Items()->Count(), 4);
  // The new window must have received the items, not only the string list.
  EXPECT_EQ(SendMessage(list->Handle(), LB_GETCOUNT, 0, 0), 4);
  list->SetSelected(1, true);
  list->SetSelected(3, true);
  // the one selected before stays selected
  EXPECT_EQ(list->SelCount(), 3);
  EXPECT_TRUE(list->Selected(0));
  // Items 0, 1 and 3 are selected, so deleting them leaves gamma alone, and index 5 is then out of
  // range.
  list->DeleteSelected();
  EXPECT_EQ(list->Items()->CommaText(), u"gamma");
  EXPECT_THROW(list->Selected(5), EListError);
}

TEST_F(StdControls, AListBoxSearchesWhatIsTypedWithinItsDelayAndDrawsItsOwnItems) {
  // The test moves the clock itself, so the search delay runs out only where Advance is called and
  // not because the machine is slow.
  qvClock::Drive(true);
  auto* list = Add<TListBox>(10, 10, 150, 120);
  list->Items()->SetText(u"Beta\r\nbanana\r\nband\r\ncherry\r\n");
  std::vector<Integer> drawn;
  list->SetStyle(lbOwnerDrawFixed);
  // Each draw request notes its index; the check further down only asks that some drawing took
  // place.
  list->SetOnDrawItem([&](TWinControl*, Integer Index, const TRect& R, TOwnerDrawState State) {
    drawn.push_back(Index);
    list->Canvas()->FillRect(R);
  });
  ShowForm();
  list->SetFocus();
  // The letters add up to one search text: b alone fits Beta first, but ban fits banana at index
  // 1.
  Drv->TypeText(u"ban");
  Pump();
  EXPECT_EQ(list->ItemIndex(), 1);
  // No time has passed, so the d extends the search to band.
  Drv->TypeText(u"d");
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);
  // After the delay the old text is forgotten: c is searched alone and finds cherry.
  qvClock::Advance(600 * 1000);
  Drv->TypeText(u"c");
  Pump();
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_FALSE(drawn.empty());
  // A list whose data lives elsewhere answers the search through its event.
  list->SetOnDataFind([](TWinControl*, const String& Text) { return Text == u"z" ? 0 : -1; });
  qvClock::Advance(600 * 1000);
  // No item begins with z, so index 0 can only come from the event.
  Drv->TypeText(u"z");
  Pump();
  EXPECT_EQ(list->ItemIndex(), 0);
  // The clock is set outside the fixture, so it has to be released here for the tests that follow.
  qvClock::Drive(false);
}

TEST_F(StdControls, ASortedListKeepsItsOrderAndRefusesInserts) {
  auto* list = Add<TListBox>(10, 10, 150, 120);
  list->SetSorted(true);
  for (const char16_t* s : {u"pear", u"apple", u"fig"}) list->Items()->Add(s);
  ShowForm();
  // The first three items came before the window and this one comes after it, so both ways of
  // adding have to sort.
  list->Items()->Add(u"banana");
  EXPECT_EQ(list->Items()->CommaText(), u"apple,banana,fig,pear");
  char16_t text[32] = {};
  // Reads index 1 from the window itself, whose order must match that of Items.
  SendMessage(list->Handle(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(String(text), u"banana");
  // A position asked for by the caller could break the order, so a sorted list raises instead.
  EXPECT_THROW(list->Items()->Insert(0, u"kiwi"), EListError);
}

TEST_F(StdControls, AComboBoxPickReachesItemIndexTextAndOnChange) {
  auto* combo = Add<TComboBox>(10, 10, 200, 21);
  combo->SetStyle(csDropDownList);
  combo->SetDropDownCount(28);
  for (const char16_t* s : {u"AVI", u"MKV", u"MP4"}) combo->Items()->Add(s);
  combo->SetItemIndex(0);
  Integer changes = 0;
  combo->SetOnChange([&](TObject*) { ++changes; });
  ShowForm();
  EXPECT_EQ(combo->Text(), u"AVI");
  combo->SetFocus();
  // With the list closed, Down picks the next item at once, from AVI to MKV.
  Press(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), u"MKV");
  EXPECT_EQ(changes, 1);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), u"MP4");
  EXPECT_EQ(changes, 1) << "the program's choice is no change event";
  // Clearing removes the items as well as the choice.
  combo->Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Items()->Count(), 0);
}

TEST_F(StdControls, MemoLinesRoundTripThroughTheText) {
  auto* memo = Add<TMemo>(10, 10, 200, 100);
  memo->Lines()->Add(u"first");
  memo->Lines()->Add(u"second");
  // Each added line ends with a line break, and the last break does not count as a third line once
  // the window exists.
  EXPECT_EQ(memo->Text(), u"first\r\nsecond\r\n");
  ShowForm();
  EXPECT_EQ(memo->Lines()->Count(), 2);
  memo->Lines()->Insert(1, u"middle");
  memo->Lines()->SetStrings(0, u"top");
  EXPECT_EQ(memo->Lines()->CommaText(), u"top,middle,second");
  memo->Lines()->Delete(2);
  EXPECT_EQ(memo->Text(), u"top\r\nmiddle\r\n");
  // lines as the user types them, ended by Return
  memo->Clear();
  memo->SetFocus();
  Drv->TypeText(u"ab");
  Press(VK_RETURN);
  Drv->TypeText(u"cd");
  Pump();
  // The last line was not ended by Return and still counts.
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), u"cd");
  EXPECT_THROW(memo->Lines()->Strings(2), EListError);
}

TEST_F(StdControls, AMemoWithoutWantReturnsLetsReturnPressTheDefaultButton) {
  auto* memo = Add<TMemo>(10, 10, 200, 100);
  // Return then belongs to the form, which clicks the default button, and the memo gets no line
  // break.
  memo->SetWantReturns(false);
  auto* ok = Add<TButton>(10, 150, 75, 25);
  ok->SetDefault(true);
  ok->SetOnClick([&](TObject*) { Log.push_back("ok"); });
  ShowForm();
  memo->SetFocus();
  Drv->TypeText(u"x");
  Press(VK_RETURN);
  EXPECT_EQ(memo->Text(), u"x");
  EXPECT_EQ(Log, std::vector<std::string>{"ok"});
}

TEST_F(StdControls, ALabelSizesToItsTextAndClicks) {
  auto* label = new TLabel(Form);
  label->SetParent(Form);
  // The 5 by 5 is only a start: setting the caption replaces it with the size of the text, even
  // before the form is shown.
  label->SetBounds(10, 10, 5, 5);
  label->SetCaption(u"Visit the web site");
  EXPECT_GT(label->Width(), 40);
  EXPECT_GT(label->Height(), 8);
  const Integer wide = label->Width();
  label->SetCaption(u"Mail");
  // The label also shrinks when a shorter caption follows.
  EXPECT_LT(label->Width(), wide);
  Integer clicks = 0;
  label->SetOnClick([&](TObject*) { ++clicks; });
  ShowForm();
  ClickAt(label, 2, 2);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fwtest
