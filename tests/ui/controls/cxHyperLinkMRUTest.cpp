#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/platform/ShellTestUtil.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/controls/cxHyperLinkEdit.h"
#include "ui/controls/cxMRUEdit.h"

namespace {

class cxHyperLinkMRUTest : public testing::Test {
 public:
  // The units have to be running before the form is made, and the form has to be visible before a
  // test can focus an editor or send it the mouse.
  void SetUp() override {
    // The unary plus turns the lambda into a plain function pointer, so it cannot capture anything
    // from the fixture.
    Drv = qvTest::StartControlUnits(+[] {
      cxHyperLinkEdit::RegisterUnit();
      cxMRUEdit::RegisterUnit();
    });
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 360, 200);
    Form->Show();
    Application->ProcessMessages();
  }
  // Undoes SetUp in reverse: the form takes its editors with it while the control units are still
  // there to serve their destruction.
  void TearDown() override {
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  // Each link is put at the same place, so a test that needs two of them side by side has to move
  // one, or the later one covers the first. The text is set while the properties still have their
  // defaults.
  TcxHyperLinkEdit* NewLink(const String& AText) {
    auto* link = new TcxHyperLinkEdit(Form);
    link->SetParent(Form);
    link->SetBounds(8, 8, 200, 21);
    link->SetText(AText);
    Application->ProcessMessages();
    return link;
  }
  // Control is held down around Return so that the two count as one shortcut. The messages are
  // handled once, after Control is up again.
  void PressCtrlEnter() {
    Drv->KeyDown(VK_CONTROL);
    Drv->PressKey(VK_RETURN);
    Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  }
  void Key(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  // X and Y are client coordinates of C; the driver wants screen coordinates, hence the
  // conversion.
  void ClickAt(TControl* C, Integer X, Integer Y, bool ADouble = false) {
    // Puts time between this press and that of an earlier call, so that two single clicks on the
    // same spot are not taken for a double click. Within a double click the clock is not advanced
    // between the presses.
    qvClock::Advance(1'000'000);
    const TPoint p = C->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    for (int i = 0; i < (ADouble ? 2 : 1); ++i) {
      Drv->PressButton();
      Application->ProcessMessages();
      Drv->ReleaseButton();
      Application->ProcessMessages();
    }
  }

  // Handed out by StartControlUnits and not deleted here; it is usable from SetUp until
  // StopControlUnits.
  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

// ---- hyperlink ----

TEST_F(cxHyperLinkMRUTest, PrefixIsAddedUnlessTheTextBeginsWithIt) {
  // A bare properties object is enough here, as adding the prefix needs no editor.
  TcxHyperLinkEditProperties p;
  struct TCase {
    const char16_t* Text;
    const char16_t* Expected;
  } cases[] = {{u"example.org", u"http://example.org"},
               {u"  example.org  ", u"http://example.org"},
               {u"http://example.org", u"http://example.org"},
               {u"HTTP://example.org", u"http://HTTP://example.org"},
               {u"", u""}};
  for (const TCase& c : cases) EXPECT_EQ(String(c.Expected), p.AddPrefixTo(c.Text));
  // AutoComplete has no state apart from UsePrefix: switching it off stores upNever, and reading
  // it afterwards gives false.
  p.SetAutoComplete(false);
  EXPECT_EQ(upNever, p.UsePrefix());
  EXPECT_FALSE(p.AutoComplete());
}

TEST_F(cxHyperLinkMRUTest, CtrlEnterOpensTheLinkAsOneArgument) {
  shelltest::TStandInOpener opener;
  // The first text holds a blank, a quote and a semicolon, which a command line would split or
  // interpret; they have to arrive unchanged.
  struct TCase {
    TcxHyperLinkEditUsePrefix UsePrefix;
    const char16_t* Text;
    const char* Opened;
  } cases[] = {
      {upAlways, u"example.org/a b\"c;d", "http://example.org/a b\"c;d"},
      {upOnlyOnExecute, u"example.org/x", "http://example.org/x"},
      {upNever, u"mailto:someone@example.org", "mailto:someone@example.org"},
  };
  size_t expected = 0;
  for (const TCase& c : cases) {
    auto* link = NewLink(c.Text);
    link->Properties()->SetUsePrefix(c.UsePrefix);
    link->SetFocus();
    Application->ProcessMessages();
    PressCtrlEnter();
    // The opener keeps its runs over all the cases, so the expected count grows 1, 2, 3 and the
    // run of the current case is the last one.
    const auto runs = opener.Runs(++expected);
    ASSERT_EQ(expected, runs.size());
    // A run is the list of its arguments. Comparing it with a list of one string proves both the
    // text and that it was not split.
    EXPECT_EQ(std::vector<std::string>{c.Opened}, runs.back());
    // Only the opened text took the prefix.
    EXPECT_EQ(String(c.Text), link->Text());
    delete link;
  }
}

// The start key is taken before the editor's own key handling: an in-place
// owner, which listens through the editor's OnKeyDown, never hears it (a grid
// would close the editor on Enter and the link would not open).
TEST_F(cxHyperLinkMRUTest, TheStartKeyNeverReachesTheKeyListeners) {
  auto* link = NewLink(u"example.org");
  Integer starts = 0;
  std::vector<WORD> heard;
  link->Properties()->SetOnStartClick(TNotifyEvent([&](TObject*) { ++starts; }));
  // The key is passed by reference, and setting it to 0 swallows it, as an owning grid would do
  // with Enter. Were this handler asked before the start key is tested, the link would not start.
  link->SetOnKeyDown(TKeyEvent([&](TObject*, WORD& AKey, TShiftState) {
    heard.push_back(AKey);
    if (AKey == VK_RETURN) AKey = 0;
  }));
  link->Properties()->SetStartKey(VK_RETURN);
  link->SetFocus();
  Application->ProcessMessages();
  Key(VK_RETURN);
  EXPECT_EQ(1, starts);
  // A key that is not the start key has to arrive. It proves that the listener is connected,
  // without which an unheard Return would mean nothing.
  Key(VK_F5);
  EXPECT_EQ(1, starts);
  EXPECT_EQ(std::vector<WORD>{VK_F5}, heard);
}

TEST_F(cxHyperLinkMRUTest, ClicksOpenByTheSingleClickSetting) {
  auto* link = NewLink(u"example.org");
  Integer starts = 0;
  link->Properties()->SetOnStartClick(TNotifyEvent([&](TObject*) { ++starts; }));
  // With SingleClick off one click only places the caret; the double click below starts the link
  // once, not once for each of its two presses.
  ClickAt(link, 20, 10);
  EXPECT_EQ(0, starts);
  ClickAt(link, 20, 10, true);
  EXPECT_EQ(1, starts);
  // From here one click is enough, which takes the count from 1 to 2.
  link->Properties()->SetSingleClick(true);
  ClickAt(link, 20, 10);
  EXPECT_EQ(2, starts);
  // A drag that selects text opens nothing on release.
  qvClock::Advance(1'000'000);
  // Both points lie within the link on one row, so the button goes down and up over the same
  // editor and only the movement tells the drag from a click.
  const TPoint a = link->ClientToScreen({6, 10}), b = link->ClientToScreen({60, 10});
  Drv->MoveMouse(a.X, a.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->MoveMouse(b.X, b.Y);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // Makes sure that the drag did select text; otherwise the unchanged count below would prove
  // nothing.
  EXPECT_GT(link->SelLength(), 0);
  EXPECT_EQ(2, starts);
}

// A link opened by one click shows the hand over it and the editor's own
// cursor again once the mouse has left.
TEST_F(cxHyperLinkMRUTest, ASingleClickLinkShowsTheHandWhileHovered) {
  auto* link = NewLink(u"example.org");
  // Gives the mouse another editor to move to. It is made on top of the link, so it is moved down
  // before any hovering.
  auto* other = NewLink(u"");
  other->SetTop(60);
  link->Properties()->SetSingleClick(true);
  Application->ProcessMessages();
  auto hover = [&](TControl* C) {
    const TPoint p = C->ClientToScreen({20, 10});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  };
  hover(link);
  EXPECT_EQ(crcxHandPoint, link->Cursor());
  // The inner edit is a control with its own cursor and lies under the mouse, so it has to change
  // along with the outer editor, and change back with it.
  EXPECT_EQ(crcxHandPoint, link->InnerEdit()->GetControl()->Cursor());
  hover(other);
  EXPECT_EQ(crDefault, link->Cursor());
  EXPECT_EQ(crDefault, link->InnerEdit()->GetControl()->Cursor());
}

// A grid asks whether a press lands on a hot part of a cell: with
// SingleClick the whole link is one.
TEST_F(cxHyperLinkMRUTest, ASingleClickLinkIsHotAllOver) {
  TcxHyperLinkEdit* link = NewLink(u"example.org");
  auto* viewInfo = static_cast<TcxCustomEditViewInfo*>(link->ViewInfo());
  const TPoint inside{20, 10};
  // The call without a point asks whether the editor is hot at all, the one with a point asks
  // about that place. Both have to change with SingleClick.
  EXPECT_FALSE(viewInfo->IsHotTrack());
  EXPECT_FALSE(viewInfo->IsHotTrack(inside));
  link->Properties()->SetSingleClick(true);
  Application->ProcessMessages();
  // Fetched again after the change, so that the test does not depend on the editor keeping the
  // same view info object.
  viewInfo = static_cast<TcxCustomEditViewInfo*>(link->ViewInfo());
  EXPECT_TRUE(viewInfo->IsHotTrack());
  EXPECT_TRUE(viewInfo->IsHotTrack(inside));
}

TEST_F(cxHyperLinkMRUTest, ValidationPutsThePrefixIntoTheValueOnlyWithUpAlways) {
  auto* link = NewLink(u"");
  auto* other = NewLink(u"");
  // This editor is there to take the focus: leaving the link is what validates the typed text and
  // makes it the edit value.
  other->SetTop(40);
  link->SetFocus();
  Application->ProcessMessages();
  Drv->TypeText(u"example.org");
  Application->ProcessMessages();
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(String(u"http://example.org"), VarToStr(link->EditValue()));
  link->Properties()->SetUsePrefix(upOnlyOnExecute);
  link->SetFocus();
  Application->ProcessMessages();
  link->SetSelection(0, 100);
  Drv->TypeText(u"plain.org");
  Application->ProcessMessages();
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(String(u"plain.org"), VarToStr(link->EditValue()));
}

// The own settings' handler and then the repository item's replace opening
// the link; only with neither of them is the link opened.
TEST_F(cxHyperLinkMRUTest, StartHandlersOfTheEditorAndItsItemReplaceOpening) {
  shelltest::TStandInOpener opener;
  TcxEditRepository repository(Form);
  // CreateItem returns the general item type; the cast holds because the class asked for is the
  // one cast to.
  auto* item = static_cast<TcxEditRepositoryHyperLinkItem*>(
      repository.CreateItem(TcxEditRepositoryHyperLinkItem::StaticClass()));
  auto* link = NewLink(u"example.org");
  link->SetRepositoryItem(item);
  std::vector<std::string> heard;
  // The sender is the editor and not the properties object, for the item's handler below as well,
  // though one item can serve several editors.
  link->Properties()->SetOnStartClick(TNotifyEvent([&](TObject* S) {
    EXPECT_EQ(link, S);
    heard.push_back("own");
  }));
  item->Properties()->SetOnStartClick(TNotifyEvent([&](TObject* S) {
    EXPECT_EQ(link, S);
    heard.push_back("item");
  }));
  link->SetFocus();
  Application->ProcessMessages();
  PressCtrlEnter();
  // One key press calls both handlers, the editor's own first. Neither of them stops the other;
  // together they stop the opening.
  EXPECT_EQ((std::vector<std::string>{"own", "item"}), heard);
  // An empty event removes the handler. Now the item's handler alone is called and is still enough
  // to keep the link from being opened.
  link->Properties()->SetOnStartClick(TNotifyEvent());
  PressCtrlEnter();
  EXPECT_EQ((std::vector<std::string>{"own", "item", "item"}), heard);
  // A new text, so that a link wrongly opened above, started earlier, shows
  // as the first run.
  item->Properties()->SetOnStartClick(TNotifyEvent());
  link->SetText(u"example.net");
  PressCtrlEnter();
  const auto runs = opener.Runs(1);
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(std::vector<std::string>{"http://example.net"}, runs.front());
}

// A grid paints link cells without an editor: underlined, in the link colour,
// and in the cell's own text colour on a selected row.
TEST_F(cxHyperLinkMRUTest, ACellWithoutAnEditorIsPaintedAsAnUnderlinedLink) {
  TcxHyperLinkEdit* host = NewLink(u"");
  TcxHyperLinkEditProperties props;
  // Two plain colours that can be told apart pixel by pixel, so that counting exact matches shows
  // which one the text was drawn in.
  const TColor link = TColor(0x00C000), selected = TColor(0x0000C0);
  props.SetLinkColor(link);
  for (bool isSelected : {false, true}) {
    SCOPED_TRACE(isSelected ? "selected" : "not selected");
    // The caller owns the view data, hence the unique_ptr. It takes its style from the host
    // editor, which itself is not painted here.
    std::unique_ptr<TcxCustomEditViewData> data(props.CreateViewData(host->Style(), true));
    data->IsSelected = isSelected;
    TcxHyperLinkEditViewInfo vi;
    // Wide letters with many strokes, to get pixels of the full text colour.
    vi.Text = u"WWWWWW";
    TBitmap bitmap(120, 21);
    TcxCanvas canvas(bitmap.Canvas());
    // Calculate fills the view info from the settings and the selection flag, so the text and the
    // flag have to be set before it and the grid's colour after it.
    data->Calculate(&canvas, TRect{0, 0, 120, 21}, false, &vi);
    vi.TextColor = selected;  // as a grid colours its selected row
    vi.Paint(&canvas);
    // The row colour is put in for the unselected cell too, where it has to be ignored: the zero
    // count below would catch it. The underline stays in both cases.
    EXPECT_TRUE(canvas.Font()->Style().Contains(fsUnderline));
    Integer linkPixels = 0, selectedPixels = 0;
    for (Integer y = 0; y < 21; ++y)
      for (Integer x = 0; x < 120; ++x) {
        const TColor c = TColor(bitmap.Canvas()->Pixels(x, y));
        linkPixels += c == link;
        selectedPixels += c == selected;
      }
    EXPECT_GT(isSelected ? selectedPixels : linkPixels, 0);
    EXPECT_EQ(0, isSelected ? linkPixels : selectedPixels);
  }
}

// In a grid a single click opens the link: activating the cell must not
// select its whole text first.
TEST_F(cxHyperLinkMRUTest, SelectAllLeavesASingleClickLinkInPlaceAlone) {
  for (bool inplace : {false, true})
    for (bool singleClick : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "in place " << inplace << ", single click " << singleClick);
      auto* link = new TcxHyperLinkEdit(Form, inplace);
      link->SetParent(Form);
      link->SetBounds(8, 8, 200, 21);
      link->SetText(u"example.org");
      link->Properties()->SetSingleClick(singleClick);
      Application->ProcessMessages();
      // Starts each case with nothing selected, so the length measured below comes from SelectAll
      // alone.
      link->SetSelStart(0);
      link->SelectAll();
      // The text has 11 characters. Of the four combinations just one, in place with single click,
      // leaves the selection at 0.
      EXPECT_EQ(inplace && singleClick ? 0 : 11, link->SelLength());
      delete link;
    }
}

// ---- MRU ----

TEST_F(cxHyperLinkMRUTest, MostRecentFirstCutToTheMaximum) {
  TcxMRUEditProperties p;
  std::vector<Integer> deleted;
  // The handler is told the index of the entry that falls off the end.
  p.SetOnDeleteLookupItem(
      TcxMRUEditDeleteLookupItemEvent([&](TcxCustomEditProperties*, Integer AIndex) { deleted.push_back(AIndex); }));
  p.SetMaxItemCount(3);
  // Each text goes to the top, so adding C, B, A gives the list A, B, C.
  for (const char16_t* t : {u"C", u"B", u"A"}) p.AddItem(t);
  EXPECT_EQ((std::vector<String>{u"A", u"B", u"C"}), qvTest::LinesOf(*p.LookupItems()));
  // D makes the list D, A, B, C for a moment; the fourth entry is over the maximum of 3 and goes,
  // announced with its index 3.
  p.AddItem(u"D");
  EXPECT_EQ((std::vector<String>{u"D", u"A", u"B"}), qvTest::LinesOf(*p.LookupItems()));
  EXPECT_EQ(std::vector<Integer>{3}, deleted);
  // A text already on top changes nothing. One further down, like B below, moves up from index 2
  // without leaving a second copy.
  p.AddItem(u"D");
  EXPECT_EQ((std::vector<String>{u"D", u"A", u"B"}), qvTest::LinesOf(*p.LookupItems()));
  p.AddItem(u"B");
  EXPECT_EQ((std::vector<String>{u"B", u"D", u"A"}), qvTest::LinesOf(*p.LookupItems()));
  // A negative maximum is stored as 0, and 0 does not empty the list: B is still there to be kept
  // when the maximum becomes 1.
  p.SetMaxItemCount(-1);
  EXPECT_EQ(0, p.MaxItemCount());
  p.SetMaxItemCount(1);
  EXPECT_EQ((std::vector<String>{u"B"}), qvTest::LinesOf(*p.LookupItems()));
}

TEST_F(cxHyperLinkMRUTest, EnterAddsTheTextAndTheEllipsisFiresWithTheEditor) {
  auto* edit = new TcxMRUEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(8, 8, 200, 21);
  Application->ProcessMessages();
  TObject* sender = nullptr;
  // The sender is kept instead of a count, to show that the event comes with the editor and not
  // with the button or the properties.
  edit->Properties()->SetOnButtonClick(TNotifyEvent([&](TObject* S) { sender = S; }));
  edit->SetFocus();
  Application->ProcessMessages();
  Drv->TypeText(u"first");
  Key(VK_RETURN);
  // Selects the first text, so that the second replaces it instead of being appended.
  edit->SetSelection(0, 100);
  Drv->TypeText(u"second");
  Key(VK_RETURN);
  EXPECT_EQ((std::vector<String>{u"second", u"first"}), qvTest::LinesOf(*edit->Properties()->LookupItems()));
  // The ellipsis is the second button, at the right edge.
  ASSERT_EQ(2, edit->ViewInfo()->ButtonCount());
  // Bounds are in the editor's client coordinates, which ClickAt expects, so the middle of the
  // button can be passed on as it is.
  const TRect r = edit->ViewInfo()->ButtonsInfo[1]->Bounds;
  ClickAt(edit, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(edit, sender);
}

// Hiding the ellipsis moves the glyph slot to the drop-down button, whose
// kind then follows the glyph; an editor announces only texts new to the
// list; an in-place editor hands its list on to the shared properties.
TEST_F(cxHyperLinkMRUTest, TheEllipsisSettingAndTheSharedList) {
  auto* edit = new TcxMRUEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(8, 8, 200, 21);
  Application->ProcessMessages();
  TcxCustomMRUEditProperties* p = edit->Properties();
  ASSERT_EQ(2, p->Buttons()->Count());
  // The glyph belongs to the ellipsis button while that one is visible, and to the drop-down
  // button at index 0 otherwise.
  EXPECT_EQ(1, p->GlyphButtonIndex());
  EXPECT_TRUE(p->Buttons()->Items(1)->Default());
  p->SetShowEllipsis(false);
  EXPECT_FALSE(p->Buttons()->Items(1)->Visible());
  EXPECT_EQ(0, p->GlyphButtonIndex());
  EXPECT_EQ(bkDown, p->Buttons()->Items(0)->Kind());
  TBitmap glyph;
  glyph.SetSize(8, 8);
  p->SetButtonGlyph(&glyph);
  EXPECT_EQ(bkGlyph, p->Buttons()->Items(0)->Kind());
  // The glyph goes back to the ellipsis button, and the drop-down button, left without one, shows
  // its arrow again.
  p->SetShowEllipsis(true);
  EXPECT_TRUE(p->Buttons()->Items(1)->Visible());
  EXPECT_EQ(bkGlyph, p->Buttons()->Items(1)->Kind());
  EXPECT_EQ(bkDown, p->Buttons()->Items(0)->Kind());
  // Without its glyph the ellipsis button is an ellipsis again, not an arrow.
  p->SetButtonGlyph(nullptr);
  EXPECT_EQ(bkEllipsis, p->Buttons()->Items(1)->Kind());

  Integer clicks = 0;
  p->SetOnButtonClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  // Button 0 only drops the list down and does not raise the event; button 1, the ellipsis, does.
  edit->FireButtonClick(0);
  EXPECT_EQ(0, clicks);
  edit->FireButtonClick(1);
  EXPECT_EQ(1, clicks);

  std::vector<String> announced;
  p->SetOnNewLookupDisplayText([&](TObject*, const String& AText) { announced.push_back(AText); });
  edit->AddItem(u"a.mkv");
  edit->AddItem(u"b.mkv");
  // A known text is not announced again but still moves to the top, which turns b, a into a, b.
  // The empty text after it is neither announced nor added.
  edit->AddItem(u"a.mkv");
  edit->AddItem(u"");
  EXPECT_EQ((std::vector<String>{u"a.mkv", u"b.mkv"}), announced);
  EXPECT_EQ((std::vector<String>{u"a.mkv", u"b.mkv"}), qvTest::LinesOf(*p->LookupItems()));

  TcxMRUEditProperties shared;
  shared.LookupItems()->Add(u"old.mkv");
  // The list travels from p to the argument, replacing the old entry there.
  p->Update(&shared);
  EXPECT_EQ((std::vector<String>{u"a.mkv", u"b.mkv"}), qvTest::LinesOf(*shared.LookupItems()));
}

TEST_F(cxHyperLinkMRUTest, FormShowsAnUnderlinedLinkAndAnMRUEdit) {
  auto* link = NewLink(u"www.example.org");
  auto* mru = new TcxMRUEdit(Form);
  mru->SetParent(Form);
  mru->SetBounds(8, 40, 200, 21);
  mru->SetText(u"recent.mkv");
  Application->ProcessMessages();
  // The link's own colour, blue by default, and underlined.
  EXPECT_EQ(TColor(0xFF0000), link->Style()->TextColor());
  EXPECT_TRUE(link->Style()->GetVisibleFont()->Style().Contains(fsUnderline));
  // Paints the form anew before its surface is saved. The test checks that the file was written,
  // not what the picture shows.
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "hyperlink-mru.png"));
}

// Both editors keep their settings in a form description: the control
// settings and events, the combo box settings of the MRU list and its
// events, and the hyperlink's input settings; new values are the defaults.
TEST_F(cxHyperLinkMRUTest, BothEditorsKeepTheirSettingsInAForm) {
  auto* link = new TcxHyperLinkEdit(Form);
  auto* mru = new TcxMRUEdit(Form);
  for (TcxCustomEdit* edit : std::initializer_list<TcxCustomEdit*>{link, mru}) {
    cxPublished::ExpectPublished(edit, cxPublished::ControlSettings(), StringToUTF8(edit->ClassName()));
    // The defaults are compared on the editor and on its properties object, since both publish
    // settings.
    for (TObject* object : {static_cast<TObject*>(edit), static_cast<TObject*>(edit->Properties())})
      for (const TPropInfo* prop : GetPropList(object->ClassType())) {
        // Only properties with a declared default are compared, and objects, strings and events
        // are left out.
        if (prop->HasDefault && prop->Kind != tkClass && prop->Kind != tkString && prop->Kind != tkMethod) {
          EXPECT_TRUE(IsDefaultPropValue(object, prop)) << StringToUTF8(object->ClassName() + u"." + prop->Name);
        }
      }
  }
  cxPublished::ExpectPublished(link->Properties(), {u"ImeMode", u"ImeName", u"Prefix", u"UseLeftAlignmentOnEditing"});
  cxPublished::ExpectPublished(mru->Properties(),
                               {u"DropDownRows", u"ImmediatePost", u"ButtonGlyph", u"MaxItemCount", u"ShowEllipsis",
                                u"LookupItems", u"OnButtonClick", u"OnDeleteLookupItem", u"OnNewLookupDisplayText"});
  EXPECT_EQ(nullptr, GetPropInfo(mru->Properties(), u"Items")) << "the list is stored once, as LookupItems";

  // Reading a form finds classes by the names stored in it, so both have to be registered before
  // ReadBack.
  RegisterClasses({TcxHyperLinkEdit::StaticClass(), TcxMRUEdit::StaticClass()});
  // The form is handed over to ReadBack below and owns site and recent, so none of the three may
  // be used after that call.
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Links");
  auto* site = new TcxHyperLinkEdit(written.get());
  site->SetParent(written.get());
  site->SetName(u"Site");
  // Gives the settings that FindWithSettings looks for after reading; the two calls belong
  // together.
  cxPublished::GiveSettings(site);
  site->Properties()->SetPrefix(u"https://");
  site->Properties()->SetImeName(u"ime");
  auto* recent = new TcxMRUEdit(written.get());
  recent->SetParent(written.get());
  recent->SetName(u"Recent");
  recent->SetEnabled(false);
  recent->Properties()->SetDropDownRows(4);
  recent->Properties()->SetMaxItemCount(5);
  recent->Properties()->LookupItems()->Add(u"a.mkv");
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loadedSite = cxPublished::FindWithSettings<TcxHyperLinkEdit>(read.get(), u"Site");
  ASSERT_NE(nullptr, loadedSite);
  EXPECT_EQ(String(u"https://"), loadedSite->Properties()->Prefix());
  EXPECT_EQ(String(u"ime"), loadedSite->Properties()->ImeName());
  // The cast gives null both when no component has the name and when it is of another class, so
  // one check covers both.
  auto* loadedRecent = dynamic_cast<TcxMRUEdit*>(read->FindComponent(u"Recent"));
  ASSERT_NE(nullptr, loadedRecent);
  EXPECT_FALSE(loadedRecent->Enabled());
  EXPECT_EQ(4, loadedRecent->Properties()->DropDownRows());
  EXPECT_EQ(5, loadedRecent->Properties()->MaxItemCount());
  // Stops the test if the count is wrong, as the next line reads entry 0.
  ASSERT_EQ(1, loadedRecent->Properties()->LookupItems()->Count());
  EXPECT_EQ(String(u"a.mkv"), loadedRecent->Properties()->LookupItems()->Strings(0));
}

}  // namespace
