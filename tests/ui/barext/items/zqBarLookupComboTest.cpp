/*
 * Drives a lookup combo with simulated mouse and keys and compares its text, search string, key
 * and drop-down list with the records behind it. The main fixture puts the combo on a toolbar over
 * a list of cities, next to a plain edit that takes the focus away from it. Typing moves the
 * dataset to the matching record and completes the text, while the key changes when a choice is
 * confirmed. A derived fixture runs the combo's modal dialog from inside the driver's idle
 * handler. The last tests bind the combo to a SQLite query and read and write it as part of a form
 * description.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "framework/SqliteDataSet.h"
#include "framework/StdCtrls.h"
#include "tests/support/SqliteRun.h"
#include "tests/ui/barext/items/LookupTestUtil.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/items/zqBarExtDBItems.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/controlbase/cxControlsControl.h"

namespace {

// A toolbar with a lookup combo over the cities, driven as a user drives it.
class LookupCombo : public TLookupTest {
 protected:
  void SetUp() override {
    TLookupTest::SetUp();
    // Puts the clock under the test's control; ClickAt moves it on before each click.
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
    // Holds the focus when a test starts and is what the tests click to leave the combo.
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 200, 120, 24);
    Combo = static_cast<TzqBarLookupCombo*>(Manager->AddItem(TzqBarLookupCombo::StaticClass()));
    Combo->SetCaption(u"City");
    Combo->SetWidth(140);
    Combo->SetKeyField(u"Id");
    Combo->SetListField(u"Name");
    Combo->SetListSource(Source);
    Combo->SetOnKeyValueChange([this](TObject*) { ++KeyChanges; });
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Tools");
    Bar->SetDockingStyle(dsTop);
    Bar->ItemLinks()->Add(Combo);
    Bar->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
    Other->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override { TLookupTest::TearDown(); }

  // The combo is linked once, into Bar, so link 0 is the one on the toolbar. Control and EditWnd
  // build on it and need the bar to be shown.
  TzqBarItemLink* Link() { return Combo->GetLinks(0); }
  TzqBarLookupComboControl* Control() { return dynamic_cast<TzqBarLookupComboControl*>(Link()->Control()); }
  HWND EditWnd() { return Control()->Handle(); }
  // Gives a screen point at half the item's height. AX from 0 up counts from the left edge, a
  // negative AX from the right one: -30 is 30 pixels before the right edge, which ClickInto uses
  // to hit the edit.
  TPoint At(Integer AX) {
    TRect r = Link()->ItemRect();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(Link()->BarControl());
    return bar->ClientToScreen(TPoint{AX >= 0 ? r.Left + AX : r.Right + AX, (r.Top + r.Bottom) / 2});
  }
  // Advances the clock before moving and pressing, so that two clicks in a row are apart in time.
  // The messages are pumped after each step, so the press is handled before the release is sent.
  void ClickAt(const TPoint& AScreen) {
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void ClickInto() { ClickAt(At(-30)); }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  void Type(const String& AText) {
    Drv->TypeText(AText);
    Application->ProcessMessages();
  }
  static String WindowText(HWND AWnd) {
    // One character more than the text, because GetWindowText also writes a terminating null. It
    // returns the length without it, so the second resize cuts it off: "Riga" takes a buffer of 5
    // and comes back as 4.
    String s(size_t(GetWindowTextLength(AWnd)) + 1, u'\0');
    s.resize(size_t(GetWindowText(AWnd, s.data(), Integer(s.size()))));
    return s;
  }
  // Returns the selection as a pair, X the start and Y the end. After typing B, completed to
  // Berlin, it is (1, 6): the added letters are selected and the next key replaces them.
  TPoint Selection() {
    DWORD start = 0, end = 0;
    SendMessage(EditWnd(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return TPoint{Integer(start), Integer(end)};
  }
  // HandleAllocated is asked first, so that Handle() is not called on a list that has no window
  // yet.
  bool PopupShown() {
    TzqBarPopupLookupControl* list = Combo->PopupList();
    return list->HandleAllocated() && IsWindowVisible(list->Handle());
  }
  void SavePicture(const std::string& AName) {
    RECT r{};
    GetWindowRect(Form->Handle(), &r);
    std::vector<HWND> windows{Form->Handle()};
    // The list is a window of its own and has to be named beside the form to get into the picture.
    if (Combo->PopupList()->HandleAllocated()) windows.push_back(Combo->PopupList()->Handle());
    qvTest::SaveScreenToPng(*Drv, TRect{r.Left, r.Top, r.Left + 420, r.Top + 260}, windows, OutputFile(AName));
  }

  TEdit* Other = nullptr;
  TzqBar* Bar = nullptr;
  TzqBarLookupCombo* Combo = nullptr;
  Integer KeyChanges = 0;
};

TEST_F(LookupCombo, TypingSearchesTheListFieldAndCompletesTheText) {
  // What the combo shows after Keys. The steps of a case build on each other: B finds Berlin, e
  // makes the search "Be", and rn makes it "Bern", which moves on to the record Bern. SelStart
  // equals the length of the search, since the rest of the text is the selected completion. A
  // character that fits no record changes neither text nor search but drops the list down.
  struct TStep {
    const char16_t* Keys;  // typed; \b is Backspace
    const char16_t* Text;
    Integer SelStart;
    const char16_t* Find;
    bool DroppedDown;
  };
  struct TCase {
    const char* Name;
    bool Immediate;
    std::vector<TStep> Steps;
  } cases[] = {
      {"completes",
       false,
       {{u"B", u"Berlin", 1, u"B", false}, {u"e", u"Berlin", 2, u"Be", false}, {u"rn", u"Bern", 4, u"Bern", false}}},
      {"drops an unknown character", false, {{u"B", u"Berlin", 1, u"B", false}, {u"x", u"Berlin", 1, u"B", true}}},
      {"keeps the record's case",
       false,
       {{u"bu", u"Bucharest", 2, u"bu", false}, {u"d", u"Budapest", 3, u"bud", false}}},
      {"nothing found at first", false, {{u"x", u"", 0, u"", true}}},
      {"backspace in a search",
       false,
       {{u"Bra", u"Bratislava", 3, u"Bra", false}, {u"\b", u"Bratislava", 2, u"Br", false}}},
      {"immediately", true, {{u"L", u"Lisbon", 1, u"L", true}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Combo->SetImmediateDropDown(c.Immediate);
    ClickInto();
    ASSERT_TRUE(Control()->Focused());
    for (const TStep& step : c.Steps) {
      SCOPED_TRACE(StringToUTF8(step.Keys));
      for (const char16_t* k = step.Keys; *k; ++k) {
        if (*k == u'\b')
          Press(VK_BACK);
        else
          Type(String(1, *k));
      }
      EXPECT_EQ(WindowText(EditWnd()), String(step.Text));
      const Integer length = Integer(String(step.Text).size());
      // With an empty text there is no completion, so the selection is not compared.
      if (length > 0) {
        EXPECT_EQ(Selection(), (TPoint{step.SelStart, length}));
      }
      EXPECT_EQ(Combo->FindStr(), String(step.Find));
      EXPECT_EQ(PopupShown(), step.DroppedDown);
    }
    Press(VK_ESCAPE);
    // The list can still be down after the first Escape; a second one is sent just in that case.
    // The click on Other then takes the focus away, so the next case enters the combo anew.
    if (PopupShown()) Press(VK_ESCAPE);
    EXPECT_FALSE(Combo->FindSelection());
    EXPECT_EQ(Combo->FindStr(), u"");
    ClickAt(Other->ClientToScreen(TPoint{10, 10}));
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(LookupCombo, BackspaceWithTheWholeTextSelectedClearsItAndEndsTheSearch) {
  ClickInto();

  Type(u"Ath");
  ASSERT_EQ(WindowText(EditWnd()), u"Athens");
  // 0 and -1 select the whole text. Without this just the completion "ens" would be selected, and
  // Backspace would shorten the search to "At" instead of ending it.
  SendMessage(EditWnd(), EM_SETSEL, 0, -1);
  Press(VK_BACK);
  EXPECT_EQ(WindowText(EditWnd()), u"");
  EXPECT_FALSE(Combo->FindSelection());
  // The next character starts a new search.
  Type(u"R");
  EXPECT_EQ(WindowText(EditWnd()), u"Riga");
  EXPECT_EQ(Combo->FindStr(), u"R");
}

TEST_F(LookupCombo, FieldsFollowTheirNames) {
  EXPECT_EQ(Combo->ListFieldObject(), Cities->FieldByName(u"Name"));
  EXPECT_EQ(Combo->KeyFieldObject(), Cities->FieldByName(u"Id"));
  // Several list fields: the index picks the shown one, beyond them the first.
  Combo->SetListField(u"Id;Name");
  Combo->SetListFieldIndex(1);
  EXPECT_EQ(Combo->ListFieldObject(), Cities->FieldByName(u"Name"));
  Combo->SetListFieldIndex(5);
  EXPECT_EQ(Combo->ListFieldObject(), Cities->FieldByName(u"Id"));
  // A negative index is ignored, so the 5 set before it stays.
  Combo->SetListFieldIndex(-1);
  EXPECT_EQ(Combo->ListFieldIndex(), 5);
  // No list field: the key is shown and searched.
  Combo->SetListField(u"");
  EXPECT_EQ(Combo->ListFieldObject(), Cities->FieldByName(u"Id"));
  ClickInto();
  // The search now runs over the keys: 1 is itself a key and is shown as it is, and the 2 extends
  // the search to 12, the key that Enter stores.
  Type(u"1");
  EXPECT_EQ(WindowText(EditWnd()), u"1");
  Type(u"2");
  EXPECT_EQ(WindowText(EditWnd()), u"12");
  Press(VK_RETURN);
  EXPECT_EQ(Combo->KeyValue().AsInteger(), 12);
  // A name the dataset does not have.
  EXPECT_THROW(Combo->SetListField(u"Name;Population"), EDatabaseError);
  EXPECT_EQ(Combo->ListFieldObject(), nullptr);
  EXPECT_FALSE(Combo->ListActive());
}

TEST_F(LookupCombo, KeyValueShowsItsRecordAndNullShowsTheFirst) {
  Combo->SetKeyValue(Variant(3));
  EXPECT_EQ(Combo->Text(), u"Berlin");
  EXPECT_EQ(KeyChanges, 1);
  // Setting the same key again raises no change event, so the counter stays at 1.
  Combo->SetKeyValue(Variant(3));
  EXPECT_EQ(KeyChanges, 1);
  // Null, or a key no record has, shows the first record's text.
  Combo->SetKeyValue(Variant::Null());
  EXPECT_EQ(Combo->Text(), u"Amsterdam");
  EXPECT_EQ(KeyChanges, 2);
  Combo->SetKeyValue(Variant(99));
  EXPECT_EQ(Combo->Text(), u"Amsterdam");
  // Without a key field the key is always Null.
  Combo->SetKeyField(u"");
  EXPECT_TRUE(VarIsNull(Combo->KeyValue()));
}

TEST_F(LookupCombo, EnterAndTabStoreTheRecordsKeyAndLeavingKeepsTheOld) {
  Combo->SetKeyValue(Variant(1));
  // The cases share one combo, so each starts from the key the one before left. Enter stores 7 and
  // Tab stores 13; typing Os and clicking elsewhere drops the search, and 13 with Madrid comes
  // back. The click also follows Enter and Tab, which shows that a stored key survives leaving.
  struct TCase {
    const char16_t* Typed;
    uint8_t Key;  // 0: leave by clicking elsewhere
    Integer KeyValue;
    const char16_t* Text;
  } cases[] = {{u"Bu", VK_RETURN, 7, u"Bucharest"}, {u"Ma", VK_TAB, 13, u"Madrid"}, {u"Os", 0, 13, u"Madrid"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Typed));
    ClickInto();
    Type(c.Typed);
    if (c.Key) Press(c.Key);
    ClickAt(Other->ClientToScreen(TPoint{10, 10}));
    EXPECT_EQ(Combo->KeyValue().AsInteger(), c.KeyValue);
    EXPECT_EQ(Combo->Text(), String(c.Text));
  }
}

TEST_F(LookupCombo, TheDropDownListsTheRecordsAroundTheKeyAndAClickChoosesOne) {
  // Key 12 is London, so the list has to open with the dataset on that record and Down has to lead
  // to Madrid.
  Combo->SetKeyValue(Variant(12));
  ClickInto();
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  TzqBarPopupLookupControl* list = Combo->PopupList();
  EXPECT_EQ(list->RowCount(), 7);
  EXPECT_EQ(CurrentName(), u"London");
  // Below the combo, the grip at the bottom, at least as wide as the edit.
  const TRect popup = cxControls::GetWindowRectOrEmpty(list->Handle());
  EXPECT_GT(popup.Top, list->ComboTop());
  EXPECT_TRUE(list->Panel()->Corner() == coBottomRight || list->Panel()->Corner() == coBottomLeft);
  // 140 is the width SetUp gave the combo.
  EXPECT_GE(popup.Width(), 140);
  SavePicture("dropped-down.png");
  // Keys browse the list and show the record in the edit.
  Press(VK_DOWN);
  EXPECT_EQ(CurrentName(), u"Madrid");
  EXPECT_EQ(WindowText(EditWnd()), u"Madrid");
  // A click on a row chooses its record and closes the bars.
  POINT p{20, list->RowHeight() / 2};
  ClientToScreen(list->Handle(), &p);
  // The first row holds the window's first record.
  const String top = qvLookupTest::CityNames()[size_t(Combo->PopupList()->ListLink()->FirstRecord())];
  // The edit shows Madrid at this moment. If the first row were Madrid too, the click would change
  // nothing and the checks below would prove nothing.
  ASSERT_NE(top, u"Madrid");
  ClickAt(TPoint{p.X, p.Y});
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Combo->Text(), top);
  // The dataset stands on the clicked record, so its Id must be the key just stored.
  EXPECT_EQ(Combo->KeyValue(), Cities->FieldByName(u"Id")->Value());
  // The list keeps its size for the next time.
  EXPECT_EQ(Combo->RowCount(), 7);
  // The close button of the bottom panel closes the bars, the key left as it was.
  const Variant key = Combo->KeyValue();
  ClickInto();
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  const TRect w = cxControls::GetWindowRectOrEmpty(list->Handle());
  const TRect close = list->Panel()->CloseButtonRect();
  // The button's rectangle counts from the corner of the whole window, so the window's screen
  // position is added, not that of the client area.
  const TPoint onClose{w.Left + (close.Left + close.Right) / 2, w.Top + (close.Top + close.Bottom) / 2};
  // HTBORDER makes the button part of the window's frame, so a click on it arrives as a non-client
  // message and not as a click on a row.
  EXPECT_EQ(SendMessage(list->Handle(), WM_NCHITTEST, 0, PointToLParam(onClose)), HTBORDER);
  ClickAt(onClose);
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(Control()->Focused());
  EXPECT_EQ(Combo->KeyValue(), key);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(LookupCombo, RowCountBelowOneIsIgnoredAndTheListTakesNoMoreRowsThanRecords) {
  // 0 is ignored and the default of 7 stays. 150 is accepted as it is, but the list opens with 20
  // rows, one for each record, and closing it writes that size back to the combo.
  Combo->SetRowCount(0);
  EXPECT_EQ(Combo->RowCount(), 7);
  Combo->SetRowCount(150);
  EXPECT_EQ(Combo->RowCount(), 150);
  ClickInto();
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(Combo->PopupList()->RowCount(), 20);
  Press(VK_F4);
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Combo->RowCount(), 20);
}

TEST_F(LookupCombo, NearTheScreensBottomTheListOpensAboveWithItsGripOnTop) {
  // Moves the form down so far that the list has no room below the combo.
  Form->SetBounds(40, 600, 500, 120);
  Application->ProcessMessages();
  ClickInto();
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  TzqBarPopupLookupControl* list = Combo->PopupList();
  const TRect popup = cxControls::GetWindowRectOrEmpty(list->Handle());
  EXPECT_LT(popup.Bottom, list->ComboTop());
  EXPECT_TRUE(list->Panel()->Corner() == coTopRight || list->Panel()->Corner() == coTopLeft);
  // The grip's rectangle counts from the popup's top, so lying above half its height means it is
  // in the upper part.
  const TRect grip = list->Panel()->GripRect();
  EXPECT_LT(grip.Top, popup.Height() / 2);
}

// ---- the dialog ----

class LookupDialog : public LookupCombo {
 protected:
  // Carries the list's width out of the dialog, as the form is gone once RunDialog returns.
  Integer ListWidth = 0;
  // Runs the dialog; AInside acts in it once it shows.
  void RunDialog(const std::function<void()>& AInside) {
    // DoClick does not return until the dialog closes, so the test's part runs from the idle
    // handler, once the form is visible. done is set before AInside, because AInside may pump
    // messages and reach the handler again. AInside has to close the dialog, or DoClick stays in
    // it.
    bool done = false;
    Drv->SetIdleHandler([&] {
      if (done || !Combo->Form() || !Combo->Form()->Visible()) return false;
      done = true;
      AInside();
      return true;
    });
    Combo->DoClick();
    // The handler refers to the local done and must not outlive this call.
    Drv->SetIdleHandler(nullptr);
    // Catches a DoClick that never showed the dialog, in which case the checks in AInside did not
    // run.
    EXPECT_TRUE(done);
  }
};

TEST_F(LookupDialog, IsLaidOutFromTheEditsHeight) {
  Combo->SetKeyValue(Variant(4));
  RunDialog([&] {
    TForm* form = Combo->Form();
    TEdit* edit = Combo->LocateEdit();
    TzqBarPopupLookupControl* list = Combo->LocateList();
    EXPECT_EQ(form->Caption(), u"Select value");
    EXPECT_EQ(Combo->ButtonOk->Caption(), u"OK");
    EXPECT_EQ(Combo->ButtonCancel->Caption(), u"Cancel");
    const Integer e = edit->Height();
    // Buttons and gaps follow from the edit's height, and MulDiv rounds to the nearest. With an
    // edit of 24 a button is 25 high and 81 wide and the gap is 6, so the list starts at 6 + 24 +
    // 6 = 36 and Cancel at 6 + 25 + 6 = 37.
    const Integer bh = MulDiv(e, 43, 42), bw = MulDiv(bh, 13, 4), gap = e / 4;
    EXPECT_EQ(edit->BoundsRect(), (TRect{gap, gap, gap + list->Width(), gap + e}));
    EXPECT_EQ(list->Left(), gap);
    EXPECT_EQ(list->Top(), gap + e + gap);
    EXPECT_EQ(list->Height(), list->RowHeight() * 7 + 4);
    EXPECT_EQ(Combo->ButtonOk->BoundsRect(),
              (TRect{list->Left() + list->Width() + gap, gap, list->Left() + list->Width() + gap + bw, gap + bh}));
    EXPECT_EQ(Combo->ButtonCancel->BoundsRect(),
              (TRect{Combo->ButtonOk->Left(), gap + bh + gap, Combo->ButtonOk->Left() + bw, gap + 2 * bh + gap}));
    EXPECT_EQ(form->ClientWidth(), list->Width() + bw + 3 * gap);
    // The taller of two columns decides: the edit above the list, or the two buttons, each with
    // three gaps.
    EXPECT_EQ(form->ClientHeight(), std::max(e + list->Height() + 3 * gap, 3 * gap + 2 * bh));
    EXPECT_EQ(edit->Text(), u"Bern");
    EXPECT_EQ(CurrentName(), u"Bern");
    Drv->SaveToPng(form->Handle(), OutputFile("dialog.png"));
    // A larger dialog gives the list the room.
    form->SetClientHeight(form->ClientHeight() + 3 * list->RowHeight() + 1);
    form->SetClientWidth(form->ClientWidth() + 40);
    EXPECT_EQ(list->Top() + list->Height(), form->ClientHeight() - gap);
    EXPECT_EQ(Combo->ButtonOk->Left(), form->ClientWidth() - gap - bw);
    EXPECT_EQ(edit->Width(), form->ClientWidth() - bw - 3 * gap);
    EXPECT_EQ(list->Width(), edit->Width());
    ListWidth = list->Width();
    // Closed by Cancel on purpose: the key stays 4, yet the new list size is kept.
    form->SetModalResult(mrCancel);
  });
  // The sizes the user gave the list stay for the drop-down.
  EXPECT_EQ(Combo->RowCount(), 10);
  EXPECT_EQ(Combo->PopupWidth(), ListWidth);
  EXPECT_EQ(Combo->KeyValue().AsInteger(), 4);
}

TEST_F(LookupDialog, OkStoresTheFoundKeyAndCancelDoesNot) {
  Combo->SetKeyValue(Variant(1));
  // Escape comes first, as it must leave the key at 1; Enter then stores 17. Both times Pr finds
  // Prague and Down moves on to Riga, so what differs is the closing key alone.
  for (uint8_t key : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(int(key));
    RunDialog([&] {
      Combo->LocateEdit()->SetFocus();
      Drv->TypeText(u"Pr");
      Application->ProcessMessages();
      EXPECT_EQ(Combo->LocateEdit()->Text(), u"Prague");
      // The list's keys work from the edit.
      Drv->PressKey(VK_DOWN);
      Application->ProcessMessages();
      EXPECT_EQ(Combo->LocateEdit()->Text(), u"Riga");
      // No pumping after this key: the dialog's own loop handles it and closes the form.
      Drv->PressKey(key);
    });
    EXPECT_EQ(Combo->KeyValue().AsInteger(), key == VK_RETURN ? 17 : 1);
    EXPECT_EQ(Combo->Text(), key == VK_RETURN ? u"Riga" : u"Amsterdam");
    EXPECT_FALSE(Combo->ListVisible());
    EXPECT_EQ(Combo->Form(), nullptr);
  }
}

// ---- a database file ----

TEST_F(LookupCombo, OverASqliteFileItDropsDownFindsACityByTypingAndStoresItsKey) {
  qvTest::TTempDir dir("qv-lookup");
  std::string file = StringToUTF8(dir.File("cities.db")), script = StringToUTF8(dir.File("cities.sql"));
  {
    // The inner block closes the file, so the script is written out in full before sqlite reads
    // it.
    std::ofstream out(script);
    out << "CREATE TABLE city(id INTEGER PRIMARY KEY, name TEXT);\n";
    // The ids count from 1 in the order of CityNames, which makes Vienna, the last city, number
    // 20.
    Integer id = 1;
    for (const char16_t* name : qvLookupTest::CityNames())
      out << "INSERT INTO city VALUES(" << id++ << ", '" << StringToUTF8(name) << "');\n";
  }
  std::string output;
  TSqliteRun made = RunSqlite({"-batch", file, ".read " + script}, output);
  // A machine without the sqlite program skips the test; a run that fails for another reason
  // counts as an error.
  if (made == TSqliteRun::Missing) GTEST_SKIP() << output;
  ASSERT_EQ(made, TSqliteRun::Done) << output;
  auto* query = new TSqliteQuery(Form);
  query->SetDatabaseName(UTF8ToString(file));
  query->SQL()->SetText(u"SELECT id, name FROM city ORDER BY name");
  query->Open();
  auto* source = new TDataSource(Form);
  source->SetDataSet(query);
  // The names are set while the combo is still bound to the cities of SetUp, so id and name have
  // to be found there as Id and Name, whatever their case.
  Combo->SetKeyField(u"id");
  Combo->SetListField(u"name");
  Combo->SetListSource(source);

  ClickInto();
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  // The list is already down here: typing searches in it, and Enter both closes it and stores the
  // key.
  Type(u"vi");
  EXPECT_EQ(WindowText(EditWnd()), u"Vienna");
  Press(VK_RETURN);
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Combo->KeyValue().AsInteger(), 20);
  EXPECT_EQ(Combo->Text(), u"Vienna");
  EXPECT_TRUE(Errors.empty());
}

}  // namespace

namespace {

// A form class of its own, so that the description below has a class name to refer to.
class TLookupForm : public TForm {
  QV_CLASS(TLookupForm, TForm)
 public:
  using TForm::TForm;
};

}  // namespace

QV_CLASS_IMPL(TLookupForm, TForm)

namespace {

// As the converter's main form holds it: a lookup combo in the bar manager,
// on no toolbar, over a data source of the form.
TEST_F(LookupCombo, AFormDescriptionKeepsItsPropertiesButNotItsText) {
  // The reader finds classes by their name in the text, so the class has to be registered before
  // the text is read.
  RegisterClass(TLookupForm::StaticClass());
  const String text =
      u"object LookupForm: TLookupForm\n"
      u"  Left = 0\n"
      u"  Top = 0\n"
      u"  Width = 300\n"
      u"  Height = 200\n"
      u"  object CitySource: TDataSource\n"
      u"  end\n"
      u"  object BarManager: TzqBarManager\n"
      u"    object CityCombo: TzqBarLookupCombo\n"
      u"      Caption = 'City'\n"
      u"      Category = 0\n"
      u"      Visible = ivAlways\n"
      u"      ImmediateDropDown = True\n"
      u"      KeyField = 'Id'\n"
      u"      ListField = 'Name'\n"
      u"      ListSource = CitySource\n"
      u"      PopupWidth = 180\n"
      u"      RowCount = 9\n"
      u"      Text = 'Nowhere'\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  // The form has no owner, so the test deletes it at the end.
  auto* form = static_cast<TLookupForm*>(ReadComponentFromText(text, new TLookupForm(nullptr)));
  auto* combo = static_cast<TzqBarLookupCombo*>(form->FindComponent(u"CityCombo"));
  ASSERT_NE(combo, nullptr);
  // The text names the source by its component name, and reading turns that into a reference to
  // the object.
  EXPECT_EQ(combo->ListSource(), form->FindComponent(u"CitySource"));
  EXPECT_EQ(combo->KeyField(), u"Id");
  EXPECT_EQ(combo->ListField(), u"Name");
  EXPECT_EQ(combo->RowCount(), 9);
  EXPECT_EQ(combo->PopupWidth(), 180);
  EXPECT_TRUE(combo->ImmediateDropDown());
  EXPECT_TRUE(combo->AllowResizing());
  // On no bar the combo has no link and no control, but fields, key and text must work all the
  // same.
  EXPECT_EQ(combo->LinkCount(), 0);
  // The data source comes to life: the fields are found.
  static_cast<TDataSource*>(form->FindComponent(u"CitySource"))->SetDataSet(Cities);
  EXPECT_EQ(combo->ListFieldObject(), Cities->FieldByName(u"Name"));
  combo->SetKeyValue(Variant(6));
  EXPECT_EQ(combo->Text(), u"Brussels");
  const std::string written = StringToUTF8(WriteText(form));
  for (const char* line : {"object CityCombo: TzqBarLookupCombo", "KeyField = 'Id'", "ListField = 'Name'",
                           "ListSource = CitySource", "PopupWidth = 180", "RowCount = 9", "ImmediateDropDown = True"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
  // The text follows from the key and the record, so it is not written. AllowResizing is left out
  // as well: it is true without the description having set it.
  EXPECT_EQ(written.find("Brussels"), std::string::npos);
  EXPECT_EQ(written.find("AllowResizing"), std::string::npos);
  // Freeing the source clears the combo's reference.
  delete form->FindComponent(u"CitySource");
  // The combo must let go of the source before the form is deleted, or it would keep a pointer to
  // a freed object.
  EXPECT_EQ(combo->ListSource(), nullptr);
  EXPECT_FALSE(combo->ListActive());
  delete form;
  UnRegisterClass(TLookupForm::StaticClass());
}

}  // namespace
