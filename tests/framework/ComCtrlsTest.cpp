// The common controls on a form of the application's kind, read from its
// text description and driven headless with the mouse and the keyboard: the
// job list view, the track bar, the status bar with an owner-drawn panel, the
// up-down arrows, the tree view, a popup menu and a button.

#include <deque>
#include <functional>

#include "core/Filer.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/ComCtrls.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fwtest {
namespace {

// Logged names are kept as UTF-8 so that expected event lists can be written as plain narrow
// literals.
std::string Narrow(const String& s) { return StringToUTF8(s); }

// Form class whose handlers turn events into short strings in one list. Because one list takes the
// events of several controls, a comparison against it checks their order and number as well as
// their presence. The handler names have to match those in the form's text description, which
// binds events by name.
class TJobListForm : public TForm {
  QV_CLASS(TJobListForm, TForm)
 public:
  using TForm::TForm;
  std::vector<std::string> Log;
  // Panel index and the rectangle handed to the draw handler, one entry for each call.
  std::vector<std::pair<Integer, TRect>> PanelDraws;
  std::vector<Integer> SubItemDraws;
  // The sign carries the direction: a step up to 4 is stored as 4, a step down to 3 as -3.
  std::vector<Integer> UpDownValues;
  // While this is true, the up-down handler vetoes the step it is asked about but still records
  // the proposed value.
  bool RefuseUpDown = false;

  // These accessors look the control up by name at each call and cast without a check, so the
  // names and classes must agree with the form description. A name that is not found gives a null
  // pointer, which the first test asserts against before it uses the controls.
  TListView* List() { return static_cast<TListView*>(FindComponent(u"ListView1")); }
  TTrackBar* Track() { return static_cast<TTrackBar*>(FindComponent(u"TrackBar1")); }
  TStatusBar* Status() { return static_cast<TStatusBar*>(FindComponent(u"StatusBar1")); }
  TUpDown* Spin() { return static_cast<TUpDown*>(FindComponent(u"UpDown1")); }
  TTreeView* Tree() { return static_cast<TTreeView*>(FindComponent(u"TreeView1")); }

  std::string Name(TListItem* Item) { return Item ? Narrow(Item->Caption()) : "nil"; }
  // The handler logs the selected row, not the row under the mouse. A click that leaves the
  // selection alone therefore reports the old row, as with the check box click that logs "click 1"
  // while it acts on row 3.
  void ListView1Click(TObject*) { Log.push_back("click " + Name(List()->Selected())); }
  void ListView1Change(TObject*, TListItem* Item, TItemChange) { Log.push_back("change " + Name(Item)); }
  void ListView1SelectItem(TObject*, TListItem* Item, bool Selected) {
    Log.push_back(std::string(Selected ? "select " : "unselect ") + Name(Item));
  }
  void ListView1Deletion(TObject*, TListItem* Item) { Log.push_back("delete " + Name(Item)); }
  void ListView1ColumnClick(TObject*, TListColumn* Column) { Log.push_back("column " + Narrow(Column->Caption())); }
  // The last argument is left as it came, so recording the cell does not change the list's
  // decision about drawing it.
  void ListView1CustomDrawSubItem(TCustomListView*, TListItem*, Integer SubItem, TCustomDrawState, bool&) {
    SubItemDraws.push_back(SubItem);
  }
  void TrackBar1Change(TObject*) { Log.push_back("track " + std::to_string(Track()->Position())); }
  // Filling the rectangle with pure red gives the owner-draw test a colour it can look for on the
  // screen, besides the recorded arguments.
  void StatusBar1DrawPanel(TCustomStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
    PanelDraws.push_back({Panel->Index(), Rect});
    Bar->Canvas()->Brush()->SetColor(clRed);
    Bar->Canvas()->FillRect(Rect);
  }
  // Called before the position changes, so NewValue is only a proposal. Allow is written at each
  // call, which lets a test switch the refusal on and off between two clicks.
  void UpDown1ChangingEx(TObject*, bool& Allow, int16_t NewValue, TUpDownDirection Direction) {
    UpDownValues.push_back(Direction == updUp ? NewValue : -NewValue);
    Allow = !RefuseUpDown;
  }
  void TreeView1Change(TObject*, TTreeNode* Node) { Log.push_back("node " + Narrow(Node ? Node->Text() : u"nil")); }
  void TreeView1Expanded(TObject*, TTreeNode* Node) { Log.push_back("expanded " + Narrow(Node->Text())); }
  void TreeView1Collapsed(TObject*, TTreeNode* Node) { Log.push_back("collapsed " + Narrow(Node->Text())); }
  // The button is logged before the deletion starts, so "button" comes ahead of the "delete" lines
  // that DeleteSelected raises through the list's own handler.
  void Button1Click(TObject*) {
    Log.push_back("button");
    List()->DeleteSelected();
  }
  // One handler can serve several menu items because it tells them apart by the sender's Tag. It
  // needs a sender that is a component.
  void PopupItemClick(TObject* Sender) {
    Log.push_back("popup " + std::to_string(static_cast<TComponent*>(Sender)->Tag()));
  }
};

// This table ties the handler names used in the form text to the methods, for reading events and
// for writing them out again. A new handler named in the form description needs an entry here too.
constexpr TMethodEntry JobListMethods[] = {
    QV_METHOD(TJobListForm, ListView1Click),       QV_METHOD(TJobListForm, ListView1Change),
    QV_METHOD(TJobListForm, ListView1SelectItem),  QV_METHOD(TJobListForm, ListView1Deletion),
    QV_METHOD(TJobListForm, ListView1ColumnClick), QV_METHOD(TJobListForm, ListView1CustomDrawSubItem),
    QV_METHOD(TJobListForm, TrackBar1Change),      QV_METHOD(TJobListForm, StatusBar1DrawPanel),
    QV_METHOD(TJobListForm, UpDown1ChangingEx),    QV_METHOD(TJobListForm, TreeView1Change),
    QV_METHOD(TJobListForm, TreeView1Expanded),    QV_METHOD(TJobListForm, TreeView1Collapsed),
    QV_METHOD(TJobListForm, Button1Click),         QV_METHOD(TJobListForm, PopupItemClick),
};
QV_CLASS_IMPL_METHODS(TJobListForm, TForm, JobListMethods)

// A list item of the application's own kind.
class TTaggedListItem : public TListItem {
  QV_CLASS(TTaggedListItem, TListItem)
 public:
  TTaggedListItem() = default;
};
QV_CLASS_IMPL(TTaggedListItem, TListItem)

class ComCtrls : public TFrameworkTest {
 protected:
  // Runs before each test and gives it a newly created, visible form, so neither rows nor log
  // lines carry over. The class and the form resource, in contrast, are registered once per
  // process, which the static flag ensures.
  void SetUp() override {
    TFrameworkTest::SetUp();
    static bool added = false;
    if (!added) {
      added = true;
      RegisterClass(TJobListForm::StaticClass());
      // The text is static so that the pointer passed on the next line stays valid after this
      // function returns, however long the resource table holds on to it.
      static const std::string text = qvTest::ReadFile(qvTest::SourceDir() + "/tests/framework/forms/JobListForm.dfm");
      AddFormResource(u"TJobListForm", text.c_str());
    }
    Application->CreateForm(Form);
    Form->Show();
    // Lets the messages caused by showing the form be handled before the test body starts to click
    // or measure.
    Pump();
  }

  // Adds job rows the way the job dialogs do: caption, then the cells.
  void AddJobs(std::initializer_list<const char16_t*> Names) {
    // A row gets a caption and four cells, which fills the five columns. The caption is column 0,
    // so SubItems index n shows in column n + 1: for the name "2", SubItems 2 is "C:\2.avi" and
    // appears in column 3.
    for (const char16_t* n : Names) {
      TListItem* item = Form->List()->Items()->Add();
      item->SetCaption(n);
      item->SubItems()->Add(u"Convert");
      item->SubItems()->Add(u"MP4");
      item->SubItems()->Add(String(u"C:\\") + n + u".avi");
      item->SubItems()->Add(u"0");
    }
    Pump();
  }
  // A client point on a row's caption.
  TPoint RowPoint(Integer Row) {
    // The label rectangle is used rather than the whole row, so the point stays clear of a check
    // box or picture to its left. Six pixels in from the left and half way down lands on the
    // caption cell even when the text is short.
    const TRect r = Form->List()->Items()->Item(Row)->DisplayRect(drLabel);
    return {r.Left + 6, (r.Top + r.Bottom) / 2};
  }
  // Modifier keys are not set here. A caller that wants a Shift or Ctrl click holds the key down
  // through the driver around this call.
  void ClickRow(Integer Row, TMouseButton Button = mbLeft) {
    const TPoint p = RowPoint(Row);
    ClickAt(Form->List(), p.X, p.Y, Button);
  }
  // Swapping empties the form's log while handing it over, so a call returns just the events since
  // the previous one. Tests also call it and drop the result, to discard the noise of their own
  // preparation.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> l;
    l.swap(Form->Log);
    return l;
  }
  // Starts from null, meaning before the first row, and then asks for the next selected row after
  // the one just found until null comes back. The names are therefore in row order, not in the
  // order of selection.
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    for (TListItem* i = Form->List()->GetNextItem(nullptr, {isSelected}); i;
         i = Form->List()->GetNextItem(i, {isSelected}))
      names.push_back(Narrow(i->Caption()));
    return names;
  }

  // Filled by CreateForm in SetUp, so it can be used from the first line of a test body.
  TJobListForm* Form = nullptr;
};

using Log = std::vector<std::string>;

// Many values are checked twice, once through the component's property and once by asking the
// native window with a message. A property that was read from the description but not passed on to
// the window would satisfy only the first check.
TEST_F(ComCtrls, TheFormDescriptionBuildsEveryControlOverItsNativeWindow) {
  TListView* list = Form->List();
  // A fatal assertion, since the lines below dereference these pointers.
  ASSERT_TRUE(list && Form->Track() && Form->Status() && Form->Spin() && Form->Tree());
  EXPECT_EQ(list->ViewStyle(), vsReport);
  EXPECT_TRUE(list->RowSelect());
  EXPECT_TRUE(list->ReadOnly());
  // The description holds only the menu's name. The comparison shows that it was resolved to the
  // very object the form owns.
  EXPECT_EQ(list->PopupMenu(), Form->FindComponent(u"ListviewPopupMenu"));
  ASSERT_EQ(list->Columns()->Count(), 5);
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 50);
  EXPECT_EQ(list->Columns()->Items(3)->Caption(), u"Source");
  // the native list shows the same columns
  HWND header = reinterpret_cast<HWND>(SendMessage(list->Handle(), LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETCOLUMNWIDTH, 3, 0), 210);
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT,
            LRESULT(LVS_EX_FULLROWSELECT));

  EXPECT_EQ(Form->Track()->Max(), 100);
  EXPECT_EQ(Form->Track()->Position(), 40);
  EXPECT_EQ(SendMessage(Form->Track()->Handle(), TBM_GETPOS, 0, 0), 40);
  EXPECT_EQ(SendMessage(Form->Track()->Handle(), TBM_GETTHUMBLENGTH, 0, 0), 18);

  TStatusBar* status = Form->Status();
  ASSERT_EQ(status->Panels()->Count(), 4);
  EXPECT_EQ(status->Panels()->Items(1)->Style(), psOwnerDraw);
  // aligned to the bottom of the form, over its whole width
  EXPECT_EQ(status->Align(), alBottom);
  EXPECT_EQ(status->Top() + status->Height(), Form->ClientHeight());
  EXPECT_EQ(status->Width(), Form->ClientWidth());
  wchar_t buf[32] = {};
  SendMessage(status->Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buf));
  // The cast treats the wide buffer as UTF-16, which relies on wchar_t being 16 bits wide in this
  // build.
  EXPECT_EQ(String(reinterpret_cast<char16_t*>(buf)), u"Ready");
  int rights[4] = {};
  ASSERT_EQ(SendMessage(status->Handle(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(rights)), 4);
  // The native bar reports right edges, not widths: 50, 350 and 400 stand for panels 50, 300 and
  // 50 wide, and -1 means that the last part runs to the end of the bar.
  EXPECT_EQ(std::vector<int>(rights, rights + 4), (std::vector<int>{50, 350, 400, -1}));
  EXPECT_EQ(Form->Spin()->Position(), 3);
}

// Writes the live form to a binary stream, looks at it as text, then reads the same stream into a
// second form. The text step shows which properties are stored, and the second form shows that
// they can be restored.
TEST_F(ComCtrls, TheControlsWriteTheirDescriptionAndReadItBack) {
  TMemoryStream s;
  WriteComponentToStream(&s, Form);
  // The length is passed explicitly because the binary form can contain zero bytes, which would
  // cut short a string built from the pointer alone.
  const String text = ObjectBinaryToText(std::string(static_cast<const char*>(s.Memory()), size_t(s.Size())));
  for (const char16_t* expected :
       {u"ViewStyle = vsReport", u"RowSelect = True", u"Caption = 'Source'", u"PopupMenu = ListviewPopupMenu",
        u"OnCustomDrawSubItem = ListView1CustomDrawSubItem", u"Style = psOwnerDraw", u"Max = 100",
        u"OnDrawPanel = StatusBar1DrawPanel", u"OnChangingEx = UpDown1ChangingEx", u"ReadOnly = True"})
    EXPECT_NE(text.find(expected), String::npos) << Narrow(expected);
  // defaults stay out: the status bar sits at the bottom without saying so
  EXPECT_EQ(text.find(u"alBottom"), String::npos);

  // Writing left the position at the end of the stream, so it has to be rewound before reading.
  s.SetPosition(0);
  // Created without an owner, so the test itself has to delete it.
  auto* back = new TJobListForm(nullptr);
  ReadComponentFromStream(&s, back);
  ASSERT_EQ(back->List()->Columns()->Count(), 5);
  EXPECT_EQ(back->List()->Columns()->Items(2)->Width(), 100);
  EXPECT_EQ(back->Status()->Panels()->Items(1)->Style(), psOwnerDraw);
  EXPECT_EQ(back->Track()->Position(), 40);
  delete back;
}

// Fixes the exact event order for a mouse click, an arrow key and a selection made by the program,
// which differ: only the mouse adds "click", and it comes last.
TEST_F(ComCtrls, RowsAddedThenClickedReportChangeSelectionAndClickInOrder) {
  AddJobs({u"1", u"2", u"3"});
  TListView* list = Form->List();
  ASSERT_EQ(list->Items()->Count(), 3);
  TListItem* second = list->Items()->Item(1);
  EXPECT_EQ(second->SubItems()->Strings(2), u"C:\\2.avi");
  wchar_t buf[64] = {};
  LVITEMW it{};
  // The native list counts the caption as sub-item 0, so its sub-item 3 is the cell that SubItems
  // holds at index 2.
  it.iSubItem = 3;
  it.pszText = reinterpret_cast<LPWSTR>(buf);
  it.cchTextMax = 64;
  SendMessage(list->Handle(), LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(String(reinterpret_cast<char16_t*>(buf)), u"C:\\2.avi");
  // Adding rows may have logged events of its own. They are dropped so that the next comparison
  // sees the click alone.
  TakeLog();

  ClickRow(1);
  EXPECT_EQ(TakeLog(), (Log{"change 2", "select 2", "click 2"}));
  EXPECT_EQ(list->Selected(), second);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(list->Focused());

  // another row: the old one lets go first
  ClickRow(2);
  // The row that loses the selection reports "change" twice, with "unselect" between them, before
  // the new row is heard of. "click" closes the sequence, when the selection is already the new
  // one.
  EXPECT_EQ(TakeLog(), (Log{"change 2", "unselect 2", "change 2", "change 3", "select 3", "click 3"}));
  EXPECT_EQ(list->SelCount(), 1);

  // the arrows move the selection
  Drv->PressKey(VK_UP);
  Pump();
  EXPECT_EQ(list->Selected(), second);
  // The same sequence as for the mouse, without the final "click".
  EXPECT_EQ(TakeLog(), (Log{"change 3", "unselect 3", "change 3", "change 2", "select 2"}));
  Drv->PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 0);
  TakeLog();

  // selecting from the program raises the same events
  list->SetItemIndex(2);
  // Here the old row reports a single "change", unlike after a click or an arrow key, so the two
  // expected lists must not be made alike.
  EXPECT_EQ(TakeLog(), (Log{"change 1", "unselect 1", "change 3", "select 3"}));
  // Passing null clears the selection, after which ItemIndex is -1.
  list->SetSelected(nullptr);
  EXPECT_EQ(list->SelCount(), 0);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ComCtrls, ShiftAndCtrlClicksExtendTheSelectionOfAMultiSelectList) {
  AddJobs({u"1", u"2", u"3", u"4"});
  TListView* list = Form->List();
  list->SetCheckboxes(true);
  // Row 4 is checked and row 1 selected before the window is remade, so that there is some state
  // which could be lost.
  list->Items()->Item(3)->SetChecked(true);
  ClickRow(0);
  // switching to multiple selection remakes the window and keeps the rows and their state
  list->SetMultiSelect(true);
  Pump();
  ASSERT_EQ(list->Items()->Count(), 4);
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(SelectedNames(), (Log{"1"}));
  EXPECT_EQ(list->Items()->Item(2)->SubItems()->Strings(0), u"Convert");
  EXPECT_TRUE(list->Items()->Item(3)->Checked());
  EXPECT_FALSE(list->Items()->Item(2)->Checked());
  // a click on the check box turns it, without selecting the row
  const TRect icon = list->Items()->Item(2)->DisplayRect(drIcon);
  TakeLog();
  ClickAt(list, icon.Left - 6, (icon.Top + icon.Bottom) / 2);
  EXPECT_TRUE(list->Items()->Item(2)->Checked());
  // Row 3 changed, but the click line names row 1 because the handler logs the selected row, and
  // the selection did not move.
  EXPECT_EQ(TakeLog(), (Log{"change 3", "click 1"}));

  Drv->KeyDown(VK_SHIFT);
  // The range runs from the anchor, still row 1 from the earlier plain click, to row 3. The click
  // on the check box in between did not move that anchor.
  ClickRow(2);
  // The driver holds a key until it is released, so leaving this out would turn the following
  // clicks into Shift clicks as well.
  Drv->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(SelectedNames(), (Log{"1", "2", "3"}));
  Drv->KeyDown(VK_CONTROL);
  // Ctrl toggles single rows: "2" was selected and drops out, then "4" is added, which leaves 1, 3
  // and 4.
  ClickRow(1);
  ClickRow(3);
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(SelectedNames(), (Log{"1", "3", "4"}));
  EXPECT_EQ(list->SelCount(), 3);
  // Shift with an arrow grows the range from the last click
  Drv->KeyDown(VK_SHIFT);
  // The last Ctrl click made row 4 the anchor. Up moves the focus to row 3, and the range from 3
  // to 4 replaces the selection, so "1" is dropped although it was not touched.
  Drv->PressKey(VK_UP);
  Drv->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(SelectedNames(), (Log{"3", "4"}));
}

// Covers four ways of removing rows, and the order of the "delete" lines depends on which is used:
// removing the selection goes from the bottom up, Clear from the top down.
TEST_F(ComCtrls, RemovingRowsTellsOfEachDeletionAndKeepsTheRest) {
  AddJobs({u"1", u"2", u"3", u"4"});
  TListView* list = Form->List();
  list->SetMultiSelect(true);
  // Indexes 1 and 3 are the rows "2" and "4". Choosing rows that are not neighbours shows that
  // removing one does not make the other index point to a wrong row.
  list->Items()->Item(1)->SetSelected(true);
  list->Items()->Item(3)->SetSelected(true);
  TakeLog();

  // the button removes the selected rows, as the toolbar's "Remove" does
  ClickAt(static_cast<TControl*>(Form->FindComponent(u"Button1")), 10, 10);
  // From the bottom up, a removal does not shift the selected rows still to be removed: taking "4"
  // at index 3 first leaves "2" at index 1.
  EXPECT_EQ(TakeLog(), (Log{"button", "delete 4", "delete 2"}));
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(list->Items()->Item(1)->Caption(), u"3");
  // The row "3" had index 2 and moves up to 1 once "2" is gone, so an item's Index is its current
  // place and must not be kept across deletions.
  EXPECT_EQ(list->Items()->Item(1)->Index(), 1);

  list->Items()->Item(0)->Delete();
  EXPECT_EQ(TakeLog(), (Log{"delete 1"}));
  AddJobs({u"5", u"6"});
  list->Clear();
  EXPECT_EQ(TakeLog(), (Log{"delete 3", "delete 5", "delete 6"}));
  EXPECT_EQ(list->Items()->Count(), 0);
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(list->Selected(), nullptr);
  // The list is empty by now, so even index 0 is out of range and raises an exception instead of
  // being ignored.
  EXPECT_THROW(list->Items()->Delete(0), EListError);
}

// Follows one label edit through its two events: the first may refuse the edit, the second may
// rewrite the text before it is stored.
TEST_F(ComCtrls, LabelEditingAsksThenTellsAndKeepsWhatTheHandlerLeft) {
  AddJobs({u"1", u"2"});
  TListView* list = Form->List();
  // a read-only list refuses to edit
  EXPECT_EQ(SendMessage(list->Handle(), LVM_EDITLABELW, 0, 0), 0);
  list->SetReadOnly(false);
  std::vector<std::string> edits;
  list->SetOnEditing([&](TObject*, TListItem* Item, bool& Allow) {
    edits.push_back("editing " + Narrow(Item->Caption()));
    // Only the second row may be edited, so the same key press is tried once with a refusal and
    // once with consent.
    Allow = Item->Index() == 1;
  });
  list->SetOnEdited([&](TObject*, TListItem* Item, String& S) {
    edits.push_back("edited " + Narrow(Item->Caption()) + " " + Narrow(S));
    // The string is passed by reference, and what the handler leaves in it becomes the caption:
    // "Job" is typed and "Job!" is stored.
    S = S + u"!";
  });
  ClickRow(0);
  Drv->PressKey(VK_F2);
  Pump();
  EXPECT_FALSE(list->IsEditing());
  ClickRow(1);
  Drv->PressKey(VK_F2);
  Pump();
  ASSERT_TRUE(list->IsEditing());
  // The typed text replaces the old label instead of being added to it, which is why the handler
  // receives "Job" and not "2Job".
  Drv->TypeText(u"Job");
  Drv->PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(list->IsEditing());
  // "editing 1" is present although that edit was refused, since the question is asked first. In
  // the last entry the caption is still "2": the item gets its new text only after the handler
  // returns.
  EXPECT_EQ(edits, (std::vector<std::string>{"editing 1", "editing 2", "edited 2 Job"}));
  EXPECT_EQ(list->Items()->Item(1)->Caption(), u"Job!");
  wchar_t buf[16] = {};
  LVITEMW it{};
  it.pszText = reinterpret_cast<LPWSTR>(buf);
  it.cchTextMax = 16;
  // The sub-item field is zero here, so this reads the caption as the native list holds it.
  SendMessage(list->Handle(), LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(String(reinterpret_cast<char16_t*>(buf)), u"Job!");
}

TEST_F(ComCtrls, ColumnClicksCustomDrawAndTheHiddenColumnWidth) {
  AddJobs({u"1"});
  TListView* list = Form->List();
  HWND header = reinterpret_cast<HWND>(SendMessage(list->Handle(), LVM_GETHEADER, 0, 0));
  RECT r{};
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  TakeLog();
  // The header is a window of its own with its own coordinates. Its point is taken to the screen
  // and from there into the list's client area, because ClickAt expects a point relative to the
  // control it is given.
  const TPoint p = list->ScreenToClient([&] {
    POINT s{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    ClientToScreen(header, &s);
    return TPoint{s.X, s.Y};
  }());
  ClickAt(list, p.X, p.Y);
  // A click on the header raises the column event alone, with no "click" and no selection change.
  EXPECT_EQ(TakeLog(), (Log{"column Task"}));

  // every cell is offered to the sub-item handler when the list paints
  Form->SubItemDraws.clear();
  list->Repaint();
  Pump();
  // One row with five columns gives five calls. Sub-item 0 is the caption, so it is offered to
  // this handler as well.
  EXPECT_EQ(Form->SubItemDraws, (std::vector<Integer>{0, 1, 2, 3, 4}));

  // a width the user dragged is what the column reports
  SendMessage(list->Handle(), LVM_SETCOLUMNWIDTH, 4, MAKELPARAM(30, 0));
  EXPECT_EQ(list->Columns()->Items(4)->Width(), 30);
  list->Columns()->Items(4)->SetWidth(1);
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETCOLUMNWIDTH, 4, 0), 1);
}

TEST_F(ComCtrls, TheListPopupMenuOpensOnARightClickAndDispatchesByTag) {
  AddJobs({u"1", u"2"});
  // The keys are queued in advance because an open popup menu keeps control until it closes:
  // ClickRow does not come back in time for the test to press them itself.
  std::deque<std::function<void()>> steps{[&] { Drv->PressKey(VK_DOWN); }, [&] { Drv->PressKey(VK_DOWN); },
                                          [&] { Drv->PressKey(VK_RETURN); }};
  // The driver calls this when it has nothing else to do. One key is sent per call, and false
  // reports that there is none left. It must be installed before the click that opens the menu.
  Drv->SetIdleHandler([&] {
    if (steps.empty()) return false;
    auto step = steps.front();
    // The step is taken off the queue before it runs, so a nested idle call made during the key
    // press would go on with the next key rather than repeat this one.
    steps.pop_front();
    step();
    return true;
  });
  TakeLog();
  ClickRow(1, mbRight);
  Pump();
  // The handler refers to the local queue, so it is removed before that queue goes out of scope.
  Drv->SetIdleHandler(nullptr);
  // the right click selected the row before the menu opened
  EXPECT_EQ(Form->List()->ItemIndex(), 1);
  const Log log = TakeLog();
  ASSERT_FALSE(log.empty());
  // Only the last entry is compared, as the right click first logs the selection of the row. Two
  // Downs and Return choose the entry whose Tag is 12.
  EXPECT_EQ(log.back(), "popup 12");
}

TEST_F(ComCtrls, TrackBarFollowsKeysAndClicksAndTellsEachMove) {
  TTrackBar* track = Form->Track();
  // Keys go to the focused control, so the track bar needs the focus before the driver presses
  // any.
  track->SetFocus();
  Pump();
  TakeLog();
  Drv->PressKey(VK_RIGHT);
  Drv->PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(track->Position(), 42);
  // The page key moves by 10, from 42 to 52, while an arrow moves by 1.
  Drv->PressKey(VK_NEXT);
  Pump();
  EXPECT_EQ(track->Position(), 52);
  Drv->PressKey(VK_END);
  Pump();
  EXPECT_EQ(track->Position(), 100);
  // a key that does not move the thumb tells nothing
  Drv->PressKey(VK_END);
  Pump();
  // Four entries for five key presses: the second End finds the thumb already at 100.
  EXPECT_EQ(TakeLog(), (Log{"track 41", "track 42", "track 52", "track 100"}));

  // a click beside the thumb pages toward it
  RECT thumb{};
  SendMessage(track->Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  // The thumb stands at 100, far to the right of x = 12, so the click pages down once, from 100 to
  // 90, and does not jump to the mouse.
  ClickAt(track, 12, (thumb.Top + thumb.Bottom) / 2);
  EXPECT_EQ(track->Position(), 90);

  // the program's own moves tell too, and stay inside the range
  TakeLog();
  // 500 is cut to the maximum of 100. Lowering the maximum to 20 then pulls the position down with
  // it, and each of the two calls logs one change.
  track->SetPosition(500);
  EXPECT_EQ(track->Position(), 100);
  track->SetMax(20);
  EXPECT_EQ(track->Position(), 20);
  EXPECT_EQ(SendMessage(track->Handle(), TBM_GETPOS, 0, 0), 20);
  EXPECT_EQ(TakeLog(), (Log{"track 100", "track 20"}));

  // a range wider than 16 bits, as the player's microseconds need (without
  // ticks: the native bar draws every one of them)
  track->SetTickStyle(tsNone);
  track->SetMax(90000000);
  track->SetSelEnd(45000000);
  EXPECT_EQ(SendMessage(track->Handle(), TBM_GETRANGEMAX, 0, 0), 90000000);
  EXPECT_EQ(SendMessage(track->Handle(), TBM_GETSELEND, 0, 0), 45000000);
}

TEST_F(ComCtrls, TheOwnerDrawnPanelIsDrawnByItsHandlerInItsRectangle) {
  TStatusBar* status = Form->Status();
  // Showing the form has already painted the bar, so earlier draws are cleared before the repaint
  // under test.
  Form->PanelDraws.clear();
  status->Repaint();
  Pump();
  ASSERT_FALSE(Form->PanelDraws.empty());
  // Only panel 1 has the owner-draw style, so no other index may reach the handler. The number of
  // draws is left open.
  for (const auto& d : Form->PanelDraws) EXPECT_EQ(d.first, 1);
  const TRect panel = status->PanelRect(1);
  const TRect drawn = Form->PanelDraws.back().second;
  // The handler's rectangle is one pixel smaller on each side than the panel's, which leaves the
  // panel's border out of it.
  EXPECT_EQ(drawn, Rect(panel.Left + 1, panel.Top + 1, panel.Right - 1, panel.Bottom - 1));
  // The first part ends at 50 and the second begins two pixels after it.
  EXPECT_EQ(panel.Left, 52);
  // what the handler drew is on the screen
  HDC dc = GetDC(status->Handle());
  // A COLORREF keeps red in its lowest byte, so pure red reads 0x0000FF. This is the opposite of
  // the byte order in the driver's surfaces.
  EXPECT_EQ(GetPixel(dc, (drawn.Left + drawn.Right) / 2, (drawn.Top + drawn.Bottom) / 2), COLORREF(0x0000FF));
  ReleaseDC(status->Handle(), dc);

  // a simple panel covers the parts
  status->SetSimpleText(u"Saved");
  status->SetSimplePanel(true);
  EXPECT_EQ(SendMessage(status->Handle(), SB_ISSIMPLE, 0, 0), 1);
  status->SetSimplePanel(false);
  status->Panels()->Items(0)->SetText(u"Busy");
  wchar_t buf[32] = {};
  SendMessage(status->Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(String(reinterpret_cast<char16_t*>(buf)), u"Busy");
}

TEST_F(ComCtrls, UpDownArrowsAskBeforeEachStepAndStayInRange) {
  TUpDown* spin = Form->Spin();
  // The upper half of the control is the up arrow and the lower half the down arrow, so y = 2
  // steps up and half + 2 steps down.
  const Integer half = spin->Height() / 2;
  ClickAt(spin, 5, 2);
  EXPECT_EQ(spin->Position(), 4);
  ClickAt(spin, 5, half + 2);
  ClickAt(spin, 5, half + 2);
  EXPECT_EQ(spin->Position(), 2);
  // From 3 the clicks propose 4, then 3, then 2. The last two are negative because they went down.
  EXPECT_EQ(Form->UpDownValues, (std::vector<Integer>{4, -3, -2}));
  Form->RefuseUpDown = true;
  ClickAt(spin, 5, 2);
  // The refused click would have given 3, but the position stays at 2.
  EXPECT_EQ(spin->Position(), 2);
  Form->RefuseUpDown = false;
  spin->SetPosition(50);
  // The program's own value is cut to the range as well: 50 becomes 9, the largest position.
  EXPECT_EQ(spin->Position(), 9);
  spin->SetIncrement(3);
  ClickAt(spin, 5, half + 2);
  // With an increment of 3 one click takes 9 to 6.
  EXPECT_EQ(spin->Position(), 6);
}

TEST_F(ComCtrls, TreeNodesExpandCollapseAndAnswerHitTests) {
  TTreeView* tree = Form->Tree();
  TTreeNodes* nodes = tree->Items();
  // A null first argument adds a node at the top level. The nodes are numbered in tree order,
  // parents before their children: Disc 0, Title 1 1, Title 2 2, Other 3. Count and Item include
  // children even while their parent is collapsed.
  TTreeNode* disc = nodes->Add(nullptr, u"Disc");
  TTreeNode* t1 = nodes->AddChild(disc, u"Title 1");
  nodes->AddChild(disc, u"Title 2");
  TTreeNode* other = nodes->Add(nullptr, u"Other");
  Pump();
  EXPECT_EQ(nodes->Count(), 4);
  EXPECT_EQ(nodes->Item(2)->Text(), u"Title 2");
  EXPECT_EQ(t1->Level(), 1);
  EXPECT_EQ(other->AbsoluteIndex(), 3);
  EXPECT_FALSE(disc->Expanded());
  TakeLog();

  // the second row is "Other" while the disc is collapsed
  TRect row = other->DisplayRect(true);
  EXPECT_EQ(tree->GetNodeAt(row.Left + 2, row.Top + 2), other);
  EXPECT_TRUE(tree->GetHitTestInfoAt(row.Left + 2, row.Top + 2).Contains(htOnLabel));
  EXPECT_TRUE(tree->GetHitTestInfoAt(row.Right + 20, row.Top + 2).Contains(htOnRight));
  // Beside the label the hit test still says "on the right", but no node is returned: a node is
  // found only by a point on the node itself.
  EXPECT_EQ(tree->GetNodeAt(row.Right + 20, row.Top + 2), nullptr);
  EXPECT_TRUE(tree->GetHitTestInfoAt(5, tree->ClientHeight() - 2).Contains(htNowhere));

  // a click on the disc's button opens it
  const TRect discRow = disc->DisplayRect(false);
  const TRect discLabel = disc->DisplayRect(true);
  // The button sits half an indent to the left of the label.
  const Integer buttonX = discLabel.Left - tree->Indent() / 2;
  EXPECT_TRUE(tree->GetHitTestInfoAt(buttonX, discRow.Top + 3).Contains(htOnButton));
  ClickAt(tree, buttonX, discRow.Top + 3);
  EXPECT_TRUE(disc->Expanded());
  // Opening the disc by its button does not select it, so there is no "node" line.
  EXPECT_EQ(TakeLog(), (Log{"expanded Disc"}));
  const TRect t1Label = t1->DisplayRect(true);
  // Title 1 now takes the second row, which Other occupied while the disc was closed.
  EXPECT_EQ(t1Label.Top, row.Top);
  EXPECT_EQ(tree->GetNodeAt(t1Label.Left + 2, t1Label.Top + 2), t1);

  // keys: down selects, left walks up to the parent, left again collapses
  tree->SetFocus();
  ClickAt(tree, t1->DisplayRect(true).Left + 2, t1->DisplayRect(true).Top + 2);
  EXPECT_EQ(tree->Selected(), t1);
  Drv->PressKey(VK_DOWN);
  Drv->PressKey(VK_LEFT);
  Drv->PressKey(VK_LEFT);
  Pump();
  EXPECT_FALSE(disc->Expanded());
  EXPECT_EQ(tree->Selected(), disc);
  // The click selects Title 1, Down moves to Title 2, the first Left goes to the parent Disc and
  // the second collapses it. Moving to the parent and collapsing it therefore take two separate
  // presses.
  EXPECT_EQ(TakeLog(), (Log{"node Title 1", "node Title 2", "node Disc", "collapsed Disc"}));

  // from the program the same events come, once each
  disc->Expand(false);
  // The disc is already open, so this second call must not raise another event.
  disc->Expand(false);
  disc->Collapse(false);
  EXPECT_EQ(TakeLog(), (Log{"expanded Disc", "collapsed Disc"}));
}

// Pixels of a colour inside a client rectangle of a control, as the screen shows them.
Integer CountScreenPixels(THeadlessDriver* Drv, TWinControl* Control, const TRect& R, TColor Color) {
  // The driver keeps a picture for each top-level window, so the control's root window is looked
  // up first. The result is -1 when that window has no surface, which differs from 0 for a colour
  // that was not found.
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(GetAncestor(Control->Handle(), GA_ROOT));
  if (!s) return -1;
  const TColor rgb = ColorToRGB(Color);
  // A TColor has red in its low byte, the surface has it in bits 16 to 23, so the channels are
  // swapped: clRed, 0x0000FF, is searched as 0xFF0000.
  const uint32_t want = uint32_t(GetRValue(rgb)) << 16 | uint32_t(GetGValue(rgb)) << 8 | GetBValue(rgb);
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      // Goes from client to screen coordinates and then to the surface by subtracting its origin.
      // Points that fall outside the surface are skipped instead of being read.
      const TPoint p = Control->ClientToScreen({x, y});
      const Integer sx = p.X - s->Rect.Left, sy = p.Y - s->Rect.Top;
      if (sx >= 0 && sy >= 0 && sx < s->Rect.Width() && sy < s->Rect.Height() &&
          (s->Pixels[size_t(sy) * size_t(s->Rect.Width()) + size_t(sx)] & 0xFFFFFF) == want)
        ++n;
    }
  return n;
}

TEST_F(ComCtrls, TreeNodePicturesAreAskedOfTheHandlersEachTimeANodeIsDrawn) {
  TTreeView* tree = Form->Tree();
  TImageList images(16, 16);
  // The order fixes the indexes used below: picture 0 is red and picture 1 is blue.
  for (TColor colour : {clRed, clBlue}) {
    TBitmap bmp;
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(colour);
    bmp.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&bmp, nullptr);
  }
  tree->SetImages(&images);
  TTreeNode* disc = tree->Items()->Add(nullptr, u"Disc");
  TTreeNode* other = tree->Items()->Add(nullptr, u"Other");
  Log asked;
  // the handlers choose: red for a node, blue for the selected one
  tree->SetOnGetImageIndex([&](TObject* Sender, TTreeNode* Node) {
    // A wrong sender changes the logged text, so the searches for "image Disc" and "image Other"
    // would fail.
    asked.push_back("image " + Narrow(Node->Text()) + (Sender == tree ? "" : " elsewhere"));
    // The handler answers by writing the index into the node, and the tree reads it from there
    // when it draws.
    Node->SetImageIndex(0);
  });
  tree->SetOnGetSelectedIndex([&](TObject*, TTreeNode* Node) {
    asked.push_back("selected " + Narrow(Node->Text()));
    Node->SetSelectedIndex(1);
  });
  tree->Repaint();
  Pump();
  // The entries are searched for rather than compared as a whole list, because how often a node is
  // drawn is not part of the check.
  EXPECT_NE(std::find(asked.begin(), asked.end(), "image Disc"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), "image Other"), asked.end());
  auto iconColour = [&](TTreeNode* Node) {
    const TRect label = Node->DisplayRect(true);
    // Looks at a single pixel, 9 to the left of the label and 8 below its top, which falls inside
    // the 16 by 16 picture.
    return CountScreenPixels(Drv, tree, Rect(label.Left - 9, label.Top + 8, label.Left - 8, label.Top + 9), clRed)
               ? "red"
           : CountScreenPixels(Drv, tree, Rect(label.Left - 9, label.Top + 8, label.Left - 8, label.Top + 9), clBlue)
               ? "blue"
               : "none";
  };
  EXPECT_STREQ("red", iconColour(disc));
  EXPECT_STREQ("red", iconColour(other));

  // the selected node shows its selected picture once the user picks it
  tree->SetFocus();
  // Entries from the first paint are dropped, so that "selected Other" can only come from the
  // click that follows.
  asked.clear();
  const TRect label = other->DisplayRect(true);
  ClickAt(tree, label.Left + 2, label.Top + 2);
  EXPECT_EQ(tree->Selected(), other);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "selected Other"), asked.end());
  EXPECT_STREQ("blue", iconColour(other));
  EXPECT_STREQ("red", iconColour(disc));
  EXPECT_EQ(1, other->SelectedIndex());

  // without handlers the node's own indexes are drawn
  tree->SetOnGetImageIndex({});
  tree->SetOnGetSelectedIndex({});
  // Other is still the selected node, so it is drawn with its selected index, now 0 and red, while
  // Disc uses its normal index, now 1 and blue.
  disc->SetImageIndex(1);
  other->SetSelectedIndex(0);
  tree->Repaint();
  Pump();
  EXPECT_STREQ("blue", iconColour(disc));
  EXPECT_STREQ("red", iconColour(other));
  // The image list is a local object and the tree outlives it, so the tree has to let go of it
  // first.
  tree->SetImages(nullptr);
}

TEST_F(ComCtrls, TreeKeepsNodesAcrossANewWindowAndSortsAndCopies) {
  TTreeView* tree = Form->Tree();
  TTreeNodes* nodes = tree->Items();
  // The nodes are added in reverse order, b before a and z before y, so that sorting has something
  // to change on both levels.
  TTreeNode* b = nodes->Add(nullptr, u"b");
  TTreeNode* a = nodes->Add(nullptr, u"a");
  TTreeNode* child = nodes->AddChild(b, u"z");
  nodes->AddChild(b, u"y");
  b->SetImageIndex(3);
  b->SetStateIndex(1);
  b->Expand(false);
  // The selected node is a child, so keeping it also needs its parent and its level to be rebuilt
  // in the new window.
  child->SetSelected(true);
  TakeLog();

  tree->SetShowLines(false);  // a new window
  Pump();
  EXPECT_EQ(SendMessage(tree->Handle(), TVM_GETCOUNT, 0, 0), 4);
  EXPECT_TRUE(b->Expanded());
  EXPECT_EQ(tree->Selected(), child);
  // Putting back the expansion and the selection in the new window must not look like user
  // actions, so no event may be logged.
  EXPECT_TRUE(TakeLog().empty());

  // True sorts the children too: a comes before b at the top, and y before z under b.
  tree->AlphaSort(true);
  EXPECT_EQ(nodes->GetFirstNode(), a);
  EXPECT_EQ(b->getFirstChild()->Text(), u"y");
  // the compare event decides the order when it is there
  tree->SetOnCompare([](TObject*, TTreeNode* n1, TTreeNode* n2, Integer, Integer& compare) {
    // The arguments are swapped to reverse the order, so z comes first again and the handler's
    // effect can be told from the default sort.
    compare = AnsiCompareText(n2->Text(), n1->Text());
  });
  b->AlphaSort(false);
  EXPECT_EQ(b->getFirstChild()->Text(), u"z");
  tree->SetOnCompare(nullptr);
  // the native tree shows the same order
  HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessage(tree->Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
  EXPECT_EQ(first, reinterpret_cast<HTREEITEM>(a->ItemId()));

  TTreeView copy(Form);
  copy.SetParent(Form);
  // After sorting the order is a, b, z, y, so b is node 1 in the copy. Its picture index and its
  // two children come along.
  copy.Items()->Assign(nodes);
  ASSERT_EQ(copy.Items()->Count(), 4);
  EXPECT_EQ(copy.Items()->Item(1)->Text(), u"b");
  EXPECT_EQ(copy.Items()->Item(1)->ImageIndex(), 3);
  EXPECT_EQ(copy.Items()->Item(1)->Count(), 2);

  // Deleting b takes its two children with it, leaving one node of four. The selected node was one
  // of those children, so nothing is selected afterwards.
  b->Delete();
  EXPECT_EQ(nodes->Count(), 1);
  EXPECT_EQ(SendMessage(tree->Handle(), TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_THROW(nodes->Item(5), EListError);
}

// The two handlers log the active page at different moments: "changing" runs while the old page is
// still active, "change" after the new one has taken over. One turn therefore reads as old name,
// then new name.
class TPagesForm : public TForm {
  QV_CLASS(TPagesForm, TForm)
 public:
  using TForm::TForm;
  std::vector<std::string> Log;
  bool Refuse = false;
  TPageControl* Pages() { return static_cast<TPageControl*>(FindComponent(u"PageControl1")); }
  void PageControl1Changing(TObject*, bool& Allow) {
    Log.push_back("changing " + Narrow(Pages()->ActivePage()->Caption()));
    // A refusal is logged as well, since the entry is made before the answer is given.
    Allow = !Refuse;
  }
  void PageControl1Change(TObject*) { Log.push_back("change " + Narrow(Pages()->ActivePage()->Caption())); }
};

constexpr TMethodEntry PagesMethods[] = {
    QV_METHOD(TPagesForm, PageControl1Changing),
    QV_METHOD(TPagesForm, PageControl1Change),
};
QV_CLASS_IMPL_METHODS(TPagesForm, TForm, PagesMethods)

const char* const kPagesForm = R"(object PagesForm: TPagesForm
  Left = 80
  Top = 80
  ClientWidth = 300
  ClientHeight = 200
  Position = poDesigned
  object PageControl1: TPageControl
    Align = alClient
    ActivePage = TabSheet2
    TabOrder = 0
    OnChange = PageControl1Change
    OnChanging = PageControl1Changing
    object TabSheet1: TTabSheet
      Caption = 'General'
      object Inner1: TTestPanel
        Left = 8
        Top = 8
        Width = 50
        Height = 20
        TabStop = True
        TabOrder = 0
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Video Player'
    end
    object TabSheet3: TTabSheet
      Caption = 'Hidden'
      TabVisible = False
    end
  end
end
)";

TEST_F(ComCtrls, PageControlShowsOnePageAndTurnsPagesByClicksAndKeys) {
  // Only this test uses the form, so it registers the class and the text itself, guarded so that
  // repeating the test in one process does not register them twice.
  static bool added = false;
  if (!added) {
    added = true;
    RegisterClass(TPagesForm::StaticClass());
    AddFormResource(u"TPagesForm", kPagesForm);
  }
  TPagesForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Pump();
  TPageControl* pages = form->Pages();
  ASSERT_EQ(pages->PageCount(), 3);
  auto* general = static_cast<TTabSheet*>(form->FindComponent(u"TabSheet1"));
  auto* player = static_cast<TTabSheet*>(form->FindComponent(u"TabSheet2"));
  // The description names TabSheet2 as the active page before that sheet has been read, so the
  // reference has to be settled after the children exist.
  EXPECT_EQ(pages->ActivePage(), player);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_TRUE(player->Visible());
  EXPECT_FALSE(general->Visible());
  // A page with TabVisible off still counts as a page but has no tab, which its tab index of -1
  // shows.
  EXPECT_EQ(pages->Pages(2)->TabIndex(), -1);
  // the page fills the control below the tabs
  EXPECT_EQ(player->Top(), pages->TabHeight() + 2);
  EXPECT_EQ(player->Width(), pages->ClientWidth() - 4);

  const TRect first = pages->TabRect(0);
  ClickAt(pages, first.Left + 4, first.Top + 4);
  EXPECT_EQ(pages->ActivePage(), general);
  EXPECT_TRUE(general->Visible());
  EXPECT_FALSE(player->Visible());
  EXPECT_EQ(form->Log, (std::vector<std::string>{"changing Video Player", "change General"}));
  form->Log.clear();

  // the focused tabs turn with the arrows, skipping the hidden page
  EXPECT_TRUE(pages->Focused());
  Drv->PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(pages->ActivePage(), player);
  // Video Player is the last page with a visible tab, so Right passes over the hidden one and
  // wraps round to General.
  Drv->PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(pages->ActivePage(), general);
  form->Log.clear();

  // Ctrl+Tab from a control inside the page; a refusal keeps the page
  auto* inner = static_cast<TWinControl*>(form->FindComponent(u"Inner1"));
  inner->SetFocus();
  Pump();
  form->Refuse = true;
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey(VK_TAB);
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(pages->ActivePage(), general);
  form->Refuse = false;
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey(VK_TAB);
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(pages->ActivePage(), player);
  // The first "changing" is the refused attempt, which has no "change" after it. The other two
  // lines belong to the second attempt.
  EXPECT_EQ(form->Log, (std::vector<std::string>{"changing General", "changing General", "change Video Player"}));

  // the program's own choice tells nothing; a freed page leaves the control
  form->Log.clear();
  // Neither handler is called, so the program's own choice is also not subject to a refusal.
  pages->SetActivePageIndex(0);
  EXPECT_TRUE(form->Log.empty());
  // Deleting the sheet is enough: it takes itself out of the page control, and the active page
  // stays as it was.
  delete pages->Pages(2);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), general);
  // the active page going away shows the next one
  pages->SetActivePage(player);
  delete player;
  EXPECT_EQ(pages->PageCount(), 1);
  EXPECT_EQ(pages->ActivePage(), general);
  EXPECT_TRUE(general->Visible());
}

TEST_F(ComCtrls, AHotTrackingPageControlDrawsTheTabUnderTheMouseHot) {
  const String text =
      u"object Pages: TPageControl\n"
      u"  Left = 8\n  Top = 8\n  Width = 260\n  Height = 120\n  HotTrack = True\n"
      u"  object Rows: TTabSheet\n    Caption = 'Rows'\n  end\n"
      u"  object Categories: TTabSheet\n    Caption = 'Categories'\n  end\n"
      u"end\n";
  TForm form(nullptr);
  form.SetBounds(500, 300, 300, 180);
  // The form owns the page control, which is therefore freed along with the local form.
  auto* pages = new TPageControl(&form);
  ReadComponentFromText(text, pages);
  pages->SetParent(&form);
  form.Show();
  Pump();
  ASSERT_TRUE(pages->HotTrack());
  ASSERT_EQ(2, pages->PageCount());
  const TRect rows = pages->TabRect(0), categories = pages->TabRect(1);
  EXPECT_EQ(-1, pages->HotTabIndex());
  // A baseline: the hot colour does not occur in this tab beforehand, so pixels found later come
  // from the hot caption.
  EXPECT_EQ(0, CountScreenPixels(Drv, pages, categories, clHotLight));

  MoveTo(pages, categories.Left + 5, categories.Top + 5);
  EXPECT_EQ(1, pages->HotTabIndex());
  // Only a lower limit is checked, since the exact number of pixels depends on how the text is
  // drawn.
  EXPECT_GT(CountScreenPixels(Drv, pages, categories, clHotLight), 10) << "the hot caption";
  EXPECT_EQ(0, CountScreenPixels(Drv, pages, rows, clHotLight));
  ASSERT_TRUE(Drv->SaveToPng(form.Handle(), "page-control-hot-tab.png"));

  // the hot mark follows the mouse, and goes when the mouse is over the page
  MoveTo(pages, rows.Left + 5, rows.Top + 5);
  EXPECT_EQ(0, pages->HotTabIndex());
  EXPECT_EQ(0, CountScreenPixels(Drv, pages, categories, clHotLight));
  // This point is below the tabs, over the page.
  MoveTo(pages, 100, 80);
  EXPECT_EQ(-1, pages->HotTabIndex());
  EXPECT_EQ(0, CountScreenPixels(Drv, pages, rows, clHotLight));

  // without hot tracking no tab is ever hot
  pages->SetHotTrack(false);
  MoveTo(pages, categories.Left + 5, categories.Top + 5);
  EXPECT_EQ(-1, pages->HotTabIndex());
  EXPECT_EQ(0, CountScreenPixels(Drv, pages, categories, clHotLight));
}

TEST_F(ComCtrls, ListItemsOfTheAskedClassSortAndAreFoundWithoutAWindow) {
  // The list has no parent and so no window. Adding, sorting, searching and selecting have to work
  // on the items alone.
  auto lv = std::make_unique<TListView>(nullptr);
  lv->SetOnCreateItemClass(
      [](TCustomListView*, TListItemClass& ItemClass) { ItemClass = TTaggedListItem::StaticClass(); });
  TObject marker;
  lv->AddItem(u"b", nullptr);
  lv->AddItem(u"a", &marker);
  lv->AddItem(u"c", nullptr);
  EXPECT_NE(nullptr, dynamic_cast<TTaggedListItem*>(lv->Items()->Item(0)));
  lv->SetSortType(stText);
  std::vector<std::string> order;
  for (Integer i = 0; i < lv->Items()->Count(); ++i) order.push_back(Narrow(lv->Items()->Item(i)->Caption()));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  // The search text is "C" and the row is "c", so the comparison ignores case.
  EXPECT_EQ(lv->Items()->Item(2), lv->FindCaption(0, u"C", false, false, false));
  // The search begins at row 1 and the match is row 0, so it is found only by going on from the
  // top after the end.
  EXPECT_EQ(lv->Items()->Item(0), lv->FindCaption(1, u"A", true, false, true)) << "wraps";
  // Starting at -1 puts row 0 within reach of the search, and the row is matched by the address of
  // its object.
  EXPECT_EQ(lv->Items()->Item(0), lv->FindData(-1, &marker, false, false));

  // the selection is copied into another list, each row with its object
  auto other = std::make_unique<TListView>(nullptr);
  // Rows 0 and 2 are "a" and "c" after sorting. The row between them stays unselected and must be
  // left out of the copy.
  lv->Items()->Item(0)->SetSelected(true);
  lv->Items()->Item(2)->SetSelected(true);
  lv->CopySelection(other.get());
  ASSERT_EQ(2, other->Items()->Count());
  EXPECT_EQ(u"c", other->Items()->Item(1)->Caption());
  // The copied row points to the same object, not to a duplicate of it.
  EXPECT_EQ(&marker, other->Items()->Item(0)->Data());
}

TEST_F(ComCtrls, ListColoursAndPicturesAreAskedOfTheControlWhenItDraws) {
  AddJobs({u"1", u"2"});
  TListView* list = Form->List();
  list->SetColor(clYellow);
  EXPECT_EQ(ColorToRGB(clYellow), COLORREF(SendMessage(list->Handle(), LVM_GETBKCOLOR, 0, 0)));
  TImageList images(16, 16);
  list->SetSmallImages(&images);
  std::vector<std::string> asked;
  list->SetOnGetImageIndex([&](TObject*, TListItem* Item) {
    asked.push_back(Narrow(Item->Caption()));
    // An index of -1 means no picture, which suits the empty image list used here.
    Item->SetImageIndex(-1);
  });
  list->Repaint();
  Pump();
  // One repaint asks once for each row, in row order. This is stricter than the tree test, which
  // only searches for the entries.
  EXPECT_EQ(asked, (std::vector<std::string>{"1", "2"}));
  // The list view outlives the local image list, so the link is cut before the test ends.
  list->SetSmallImages(nullptr);
}

}  // namespace
}  // namespace fwtest
