/*
 * Exercises the lookup side of a text editor: finding items by prefix, stepping through them,
 * choosing rows in the drop-down list, completing typed text, and the events these raise. The
 * fixture puts one editor on a form, and the tests reach it either directly through its lookup
 * data or from outside, with keys, mouse and focus sent through the headless driver. Two positions
 * recur and can differ: the current key, which is the chosen item, and the highlighted row of the
 * list. Posted input takes effect only when messages are processed, so checks follow a
 * ProcessMessages call or a fixture helper. The drawing tests repaint first and then read pixels
 * straight from the driver's window surface.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/editors/EditorFormFixture.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/editors/cxTextEditTestStyleKind.h"
#include "ui/editors/cxTextEdit.h"

// A list box whose rows are named by their index.
class TNumberedListBox : public TcxCustomEditListBox {
  QV_CLASS(TNumberedListBox, TcxCustomEditListBox)
 public:
  using TcxCustomEditListBox::TcxCustomEditListBox;
  // The text comes from the index and not from the item, so index 0 reads "Row 0." whatever the
  // list holds. The closing full stop matters: the reading-order check below relies on it changing
  // sides.
  String GetItemText(Integer AIndex) override { return u"Row " + IntToStr(AIndex) + u"."; }
};

// A lookup data that shows its items in that list box.
class TListedLookupData : public TcxCustomTextEditLookupData {
  QV_CLASS(TListedLookupData, TcxCustomTextEditLookupData)
 public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  // Naming the class here is enough to have the lookup data build its drop-down list from it; the
  // list test then sees the numbered rows.
  TClass GetListBoxClass() override { return TNumberedListBox::StaticClass(); }
};

// A repository item of text editor properties.
class TTextRepositoryItem : public TcxEditRepositoryItem {
  QV_CLASS(TTextRepositoryItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  // The repository test casts the item's Properties to TcxCustomTextEditProperties, which holds
  // only because this names a text editor's properties class.
  TClass GetEditPropertiesClass() override { return TcxTextEditProperties::StaticClass(); }
};

QV_CLASS_IMPL(TTextRepositoryItem, TcxEditRepositoryItem)
QV_CLASS_IMPL(TNumberedListBox, TcxCustomEditListBox)
QV_CLASS_IMPL(TListedLookupData, TcxCustomTextEditLookupData)

namespace {

// Keeps one text editor, parented to the fixture's form, and short helpers for its items, focus
// and inner text.
class cxTextEditLookupTest : public EditorFormFixture {
 protected:
  void SetUp() override {
    // Comes first, because the editor below takes Form as both owner and parent.
    StartForm(&cxTextEdit::RegisterUnit);
    Edit = new TTestStyleTextEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 150, 21);
    Application->ProcessMessages();
  }

  // Replaces the whole list; items are separated by newlines.
  void Items(const char16_t* AText) { Edit->Props()->LookupItems()->SetText(AText); }
  TcxCustomTextEditLookupData* Data() { return Edit->LookupData(); }
  // Typing goes to the inner control, so that is what takes the focus. Messages are processed at
  // once so that the focus change is complete before a test sends keys.
  void Focus() {
    Edit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
  }

  String Shown() { return Edit->InnerTextEdit()->GetControl()->Text(); }
  // Reads the completion as the selected part of the inner text: "Medium" with the selection at 1
  // and length 5 gives "edium". An empty selection gives an empty string.
  String Completion() {
    IcxInnerTextEdit* inner = Edit->InnerTextEdit();
    return Shown().substr(size_t(inner->GetSelStart()), size_t(inner->GetSelLength()));
  }
  TTestStyleTextEdit* Edit = nullptr;
};

TEST_F(cxTextEditLookupTest, LocateFindsItemsByPrefixAndContinuesWithoutWrapping) {
  Items(u"apple\nApricot\nbanana");
  Edit->Props()->Style = esEditList;
  String text = u"ap", tail;
  // Text goes in as the prefix and may come back recased, while tail receives the rest of the item
  // found. With the last argument false the search takes the first match, here item 0.
  ASSERT_TRUE(Data()->Locate(text, tail, false));
  EXPECT_EQ(String(u"ple"), tail);
  EXPECT_EQ(Variant(0), Data()->GetCurrentKey());
  // Row and key both stand at 0 now, so the continued search yields "Apricot" at 1 and not "apple"
  // again.
  Data()->SelectListItem(0);
  text = u"ap";
  ASSERT_TRUE(Data()->Locate(text, tail, true));
  EXPECT_EQ(String(u"Ap"), text);  // the item's case outside the free style
  EXPECT_EQ(String(u"ricot"), tail);
  EXPECT_EQ(Variant(1), Data()->GetCurrentKey());
  Data()->SelectListItem(1);
  text = u"ap";
  // Only "banana" follows item 1, and it does not begin with "ap"; going back to "apple" would be
  // wrapping.
  EXPECT_FALSE(Data()->Locate(text, tail, true));
  EXPECT_EQ(Variant(1), Data()->GetCurrentKey());  // a typed prefix keeps the key in the edit-list style

  Edit->Props()->Style = esEdit;
  Data()->SelectListItem(-1);
  text = u"AP";
  ASSERT_TRUE(Data()->Locate(text, tail, false));
  EXPECT_EQ(String(u"AP"), text);  // the free style keeps the typed case
  text = u"zz";
  EXPECT_FALSE(Data()->Locate(text, tail, false));
  // In the free style a failed search clears the key to -1, unlike the edit-list case above.
  EXPECT_EQ(Variant(-1), Data()->GetCurrentKey());
  // Find wants a whole item and ignores case, so "BANANA" matches and the mere prefix "ban" does
  // not.
  EXPECT_TRUE(Data()->Find(u"BANANA"));
  EXPECT_FALSE(Data()->Find(u"ban"));
  EXPECT_EQ(String(u"banana"), Data()->GetDisplayText(Variant(2)));
  // Key 3 is one past the last item and gives empty text rather than an error.
  EXPECT_EQ(String(), Data()->GetDisplayText(Variant(3)));

  // A lookup data of no editor has no items: it finds nothing and fails no search.
  TcxCustomTextEditLookupData alone;
  text = u"ap";
  EXPECT_FALSE(alone.Locate(text, tail, false));
  EXPECT_EQ(Variant(-1), alone.GetCurrentKey());
  EXPECT_TRUE(alone.IsEmpty());
}

TEST_F(cxTextEditLookupTest, GoStepsByDirectionCircularOrNot) {
  // A page moves seven items and is clamped to the list: 3 goes to 10, while 10 would reach 17 and
  // stops at 11. Paging down from -1 counts from item 0, giving 7, or 4 in a list of five; paging
  // up from -1 stays there. Circular steps wrap only from an end, as 11 to 0 and 0 to 11.
  struct TCase {
    Integer Items;
    Integer From;
    TcxEditLookupDataGoDirection Direction;
    bool Circular;
    Integer Expected;
  } cases[] = {
      {5, 4, egdNext, false, 4},       {5, 4, egdNext, true, 0},         {5, 0, egdPrev, false, 0},
      {5, 0, egdPrev, true, 4},        {12, -1, egdPageDown, false, 7},  {5, -1, egdPageDown, false, 4},
      {12, 3, egdPageDown, false, 10}, {12, 10, egdPageDown, false, 11}, {12, 11, egdPageDown, true, 0},
      {12, 9, egdPageUp, false, 2},    {12, 3, egdPageUp, false, 0},     {12, 0, egdPageUp, true, 11},
      {12, -1, egdPageUp, false, -1},  {12, 5, egdBegin, false, 0},      {12, 5, egdEnd, false, 11},
  };
  for (const TCase& c : cases) {
    String items;
    // The newline after the last item adds no empty one: egdEnd over 12 items is expected at index
    // 11.
    for (Integer i = 0; i < c.Items; ++i) items += u"item" + IntToStr(i) + u"\n";
    Items(items.c_str());
    // Key and highlighted row are both put at the start, so that a place left by the previous case
    // does not decide the step.
    Data()->SetCurrentKey(Variant(c.From));
    Data()->SelectListItem(c.From);
    Data()->Go(c.Direction, c.Circular);
    EXPECT_EQ(Variant(c.Expected), Data()->GetCurrentKey()) << c.Items << " " << c.From << " " << int(c.Direction);
  }
}

TEST_F(cxTextEditLookupTest, SetCurrentKeySelectsAnItemOnlyWhenSomethingDiffers) {
  Items(u"apple\nApricot\nbanana");
  Integer selected = 0;
  // The counter is not reset in this test, so each expected number is a running total.
  Data()->SetOnSelectItem([&](TObject*) { ++selected; });
  Data()->SetCurrentKey(Variant(1));
  EXPECT_EQ(1, selected);
  Edit->SetText(u"Apricot");
  Data()->SetCurrentKey(Variant(1));
  EXPECT_EQ(1, selected);  // same key, same text
  Edit->SetText(u"apricot");
  Data()->SetCurrentKey(Variant(1));
  EXPECT_EQ(2, selected);  // same key, the text differs in case
  Data()->SetCurrentKey(Variant(7));
  EXPECT_EQ(Variant(1), Data()->GetCurrentKey());  // out of range: ignored
  EXPECT_EQ(2, selected);
}

// Choosing the highlighted row: the current item is chosen again (once
// more when the text differs from it), another only while editing is allowed.
TEST_F(cxTextEditLookupTest, ChoosingTheHighlightedRowSelectsItsItem) {
  Items(u"apple\nApricot\nbanana");
  Integer selected = 0;
  Data()->SetOnSelectItem([&](TObject*) { ++selected; });
  Data()->SelectItem();
  EXPECT_EQ(0, selected);  // no row highlighted
  Data()->SetCurrentKey(Variant(1));
  // Setting the key raised the event itself; the count starts again so that only SelectItem is
  // measured.
  selected = 0;
  Edit->SetText(u"Apricot");
  Data()->SelectItem();
  EXPECT_EQ(1, selected);
  Edit->SetText(u"apr");
  Data()->SelectItem();
  // Two more events for one call, from 1 to 3: one for choosing the item and one because "apr" is
  // not its text.
  EXPECT_EQ(3, selected);
  bool refuse = true;
  // The handler captures refuse by reference, so changing the variable later changes its answer
  // without setting a new handler.
  Edit->SetOnEditing([&](TObject*, bool& CanEdit) { CanEdit = !refuse; });
  // Moves only the highlighted row; the key stays at 1 until SelectItem is allowed to take row 2.
  Data()->SelectListItem(2);
  Data()->SelectItem();
  EXPECT_EQ(Variant(1), Data()->GetCurrentKey());
  EXPECT_EQ(3, selected);
  refuse = false;
  // The refusal left row 2 highlighted, so the same call now succeeds without selecting the row
  // again.
  Data()->SelectItem();
  EXPECT_EQ(Variant(2), Data()->GetCurrentKey());
  EXPECT_EQ(4, selected);
}

TEST_F(cxTextEditLookupTest, MruModeAcceptsOnlyAWholeItemOnTextChanges) {
  Items(u"apple\nApricot");
  Edit->Props()->SetMRUMode(true);
  Edit->SetText(u"APRICOT");
  // Matches the editor's whole text without regard to case, so "APRICOT" gives key 1. The prefix
  // "apr", which Locate would accept, clears the key to -1.
  Data()->TextChanged();
  EXPECT_EQ(Variant(1), Data()->GetCurrentKey());
  Edit->SetText(u"apr");
  Data()->TextChanged();
  EXPECT_EQ(Variant(-1), Data()->GetCurrentKey());
}

TEST_F(cxTextEditLookupTest, TheListBoxFollowsTheItemsWithNoRowHotBelowTheLast) {
  Items(u"Small\nMedium\nLarge");
  auto* data = new TListedLookupData(Edit);
  // Declared before hostOwner and so destroyed after it: should an assertion leave the test early,
  // the popup form and its list still go before the lookup data.
  std::unique_ptr<TListedLookupData> owner(data);
  auto* host = new TForm(nullptr);
  std::unique_ptr<TForm> hostOwner(host);
  host->SetBounds(200, 40, 120, 120);
  host->Show();
  // Gives the lookup data its popup form; the list fetched next is already filled from the
  // editor's three items.
  data->Initialize(host);
  TcxCustomEditListBox* list = data->ActiveControl();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(3, list->Items()->Count());
  // Its lines are placeholders: an object set for one is not kept, as it is
  // by a plain list box.
  TObject marker;
  list->Items()->SetObjects(0, &marker);
  list->Items()->InsertObject(1, String(), &marker);
  EXPECT_EQ(nullptr, list->Items()->Objects(0));
  EXPECT_EQ(nullptr, list->Items()->Objects(1));
  // Removes the inserted line so that the list is back to one row for each item, which the row
  // positions below depend on.
  list->Items()->Delete(1);
  TListBox plain(nullptr);
  plain.Items()->AddObject(u"x", &marker);
  EXPECT_EQ(&marker, plain.Items()->Objects(0));
  data->PositionVisualArea(TRect{0, 0, 120, 100});
  Application->ProcessMessages();
  data->SelectListItem(2);
  EXPECT_EQ(2, list->ItemIndex());
  data->SelectListItem(-1);
  EXPECT_EQ(-1, list->ItemIndex());
  EXPECT_EQ(0, list->TopIndex());
  // Hot tracking: the row under the pointer, none below the last.
  const Integer rowHeight = list->GetItemHeight();
  const TPoint origin = list->ClientToScreen(TPoint{0, 0});
  // Two pixels into the second row, hence index 1. The later move to three row heights plus 4
  // lands just under the last row, hence -1.
  Drv->MoveMouse(origin.X + 10, origin.Y + rowHeight + 2);
  Application->ProcessMessages();
  EXPECT_EQ(1, list->ItemIndex());
  EXPECT_EQ(1, data->ItemIndex());
  Drv->MoveMouse(origin.X + 10, origin.Y + rowHeight * 3 + 4);
  Application->ProcessMessages();
  EXPECT_EQ(-1, list->ItemIndex());
  // Rows are drawn from the items, two pixels in from the left.
  Drv->MoveMouse(origin.X + 200, origin.Y + 200);
  // The pointer was first moved 200 pixels away, beyond the 120-pixel-wide list, so that no hot
  // row changes the colours about to be measured.
  list->Repaint();
  Application->ProcessMessages();
  const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(host->Handle());
  ASSERT_NE(nullptr, surface);
  const TPoint at = host->ScreenToClient(origin);
  const TPoint hostOrigin = host->ClientToScreen(TPoint{0, 0});
  Integer firstInk = MaxInt;
  // Pixels is one flat array, row after row, so a point is found at y * width + x, counted from
  // the surface's own corner. This sample, 60 pixels into the first row and one down, serves as
  // the background colour.
  const uint32_t background =
      surface->Pixels[size_t(at.Y + hostOrigin.Y - surface->Rect.Top + 1) * size_t(surface->Rect.Width()) +
                      size_t(at.X + hostOrigin.X - surface->Rect.Left + 60)];
  // Looks for the leftmost pixel in the first row that differs from the background, comparing the
  // low 24 bits only. If nothing is drawn in the first 20 columns, firstInk stays at MaxInt and
  // the upper bound below fails.
  for (Integer y = 0; y < rowHeight; ++y)
    for (Integer x = 0; x < 20; ++x) {
      const size_t sx = size_t(origin.X - surface->Rect.Left + x), sy = size_t(origin.Y - surface->Rect.Top + y);
      if ((surface->Pixels[sy * size_t(surface->Rect.Width()) + sx] & 0xFFFFFF) != (background & 0xFFFFFF))
        firstInk = std::min(firstInk, x);
    }
  EXPECT_GE(firstInk, 2);
  EXPECT_LE(firstInk, 4);
  // Read right to left, the row's closing full stop comes first.
  auto row = [&] {
    // Copies the first 60 columns of the first row after a fresh repaint, so that two calls can be
    // compared pixel by pixel.
    list->Repaint();
    Application->ProcessMessages();
    std::vector<uint32_t> pixels;
    for (Integer y = 0; y < rowHeight; ++y)
      for (Integer x = 0; x < 60; ++x)
        pixels.push_back(surface->Pixels[size_t(origin.Y - surface->Rect.Top + y) * size_t(surface->Rect.Width()) +
                                         size_t(origin.X - surface->Rect.Left + x)]);
    return pixels;
  };
  const std::vector<uint32_t> leftToRight = row();
  list->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_NE(leftToRight, row());
  list->SetBiDiMode(bdLeftToRight);
  // Going back must restore the identical picture, which shows that the reading order alone made
  // the difference.
  EXPECT_EQ(leftToRight, row());
  data->SelectListItem(1);
  list->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(host->Handle(), "edit-list-box.png"));
  data->CloseUp();
  // Key and row are compared with each other, not with a fixed number: what counts is that they
  // agree once the list has closed.
  EXPECT_EQ(data->GetCurrentKey(), Variant(data->ItemIndex()));
  // The list goes with its popup; the lookup data steps on without it.
  hostOwner.reset();
  EXPECT_EQ(nullptr, data->ActiveControl());
  data->Go(egdNext, false);
  EXPECT_EQ(Variant(0), data->GetCurrentKey());
}

// Typing over the items Small, Medium, Large.
TEST_F(cxTextEditLookupTest, TypingCompletesFromTheItems) {
  // Each key is searched together with the text typed before it, and replaces the selected
  // completion. For "LA", L gives "L" plus "arge", then A gives "LA" plus "rge". In a fixed list
  // "ml" begins no item, so the l is dropped; without the fixed-list selection the l is searched
  // by itself and finds Large.
  struct TCase {
    const char* What;
    TcxEditEditingStyle Style;
    bool FixedListSelection;
    const char16_t* Typed;
    const char16_t* Shown;
    const char16_t* Completion;
  } cases[] = {
      {"fixed list: m", esFixedList, true, u"m", u"Medium", u"edium"},
      {"fixed list: ma drops the a", esFixedList, true, u"ma", u"Medium", u"edium"},
      {"fixed list: ml cannot reach Large", esFixedList, true, u"ml", u"Medium", u"edium"},
      {"fixed list without selection: ml finds l alone", esFixedList, false, u"ml", u"Large", u"arge"},
      {"edit list: s", esEditList, true, u"s", u"Small", u"mall"},
      {"edit list: x is dropped", esEditList, true, u"x", u"", u""},
      {"free text completes in the typed case", esEdit, true, u"LA", u"LArge", u"rge"},
      {"free text without an item", esEdit, true, u"xl", u"xl", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Items(u"Small\nMedium\nLarge");
    Edit->Props()->Style = c.Style;
    Edit->Props()->SetFixedListSelection(c.FixedListSelection);
    // All cases share one editor, so its value is emptied to keep the previous completion from
    // becoming part of the next search.
    Edit->SetEditValue(Variant(String()));
    Focus();
    Type(c.Typed);
    EXPECT_EQ(String(c.Shown), Shown());
    EXPECT_EQ(String(c.Completion), Completion());
    // Moves the focus away so that the next case enters the editor afresh.
    Other->SetFocus();
    Application->ProcessMessages();
  }
}

TEST_F(cxTextEditLookupTest, BackspaceInAnEditListSearchesTheShorterText) {
  Items(u"Small\nMedium\nLarge");
  Edit->Props()->Style = esEditList;
  Focus();
  // Only items are values here; the text is typed, short of an item.
  Edit->InnerTextEdit()->SetEditValue(Variant(u"Med"));
  Edit->InnerTextEdit()->SetSelStart(3);
  Edit->InnerTextEdit()->SetSelLength(0);
  // Deletes the d before the caret; the remaining "Me" is searched and completed with the four
  // selected letters "dium".
  Key(VK_BACK);
  EXPECT_EQ(String(u"Medium"), Shown());
  EXPECT_EQ(String(u"dium"), Completion());
  EXPECT_TRUE(Edit->FindSelection());
}

TEST_F(cxTextEditLookupTest, FreeTextInTheMiddleIsNotSearched) {
  Items(u"Small\nMedium\nLarge");
  Edit->SetEditValue(Variant(u"Lge"));
  Focus();
  Edit->InnerTextEdit()->SetSelStart(1);
  Edit->InnerTextEdit()->SetSelLength(0);
  // Gives "La" before the caret, which does begin "Large", yet nothing is completed because "ge"
  // still follows.
  Type(u"a");
  EXPECT_EQ(String(u"Lage"), Shown());
  EXPECT_FALSE(Edit->FindSelection());
  // At the end it is, and leaving keeps the item's case.
  Edit->InnerTextEdit()->SetSelStart(4);
  Edit->SetEditValue(Variant(String()));
  Focus();
  Type(u"me");
  EXPECT_EQ(String(u"medium"), Shown());
  Other->SetFocus();
  Application->ProcessMessages();
  // The editor showed "medium", the typed "me" plus the item's ending; leaving it stores the
  // item's own spelling.
  EXPECT_EQ(Variant(u"Medium"), Edit->EditValue());
}

// Validation gives the completed item its own case; the completion the user
// sees stays selected, so that typing on replaces it.
TEST_F(cxTextEditLookupTest, ValidatingInTheItemsCaseKeepsTheCompletionSelected) {
  Items(u"Small\nMedium\nLarge");
  Focus();
  Type(u"me");
  ASSERT_EQ(String(u"dium"), Completion());
  ASSERT_TRUE(Edit->FindSelection());
  EXPECT_TRUE(Edit->ValidateEdit(false));
  EXPECT_EQ(String(u"Medium"), Shown());
  // Two typed letters and four completed ones make up "Medium", so recasing the text leaves the
  // selection at 2 with length 4.
  EXPECT_EQ(2, Edit->InnerTextEdit()->GetSelStart());
  EXPECT_EQ(4, Edit->InnerTextEdit()->GetSelLength());
}

TEST_F(cxTextEditLookupTest, ItemIndexAndItemObject) {
  Items(u"Small\nMedium\nLarge");
  TObject marker;
  Edit->Props()->LookupItems()->SetObjects(1, &marker);
  Integer clicks = 0;
  Edit->SetOnClick([&](TObject*) { ++clicks; });
  Edit->SetItemIndex(1);
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(Variant(u"Medium"), Edit->EditValue());
  EXPECT_EQ(&marker, Edit->ItemObject());
  // Choosing an item from code changes the value without marking the editor as modified.
  EXPECT_FALSE(Edit->EditModified());
  Edit->SetItemIndex(1);
  EXPECT_EQ(1, clicks);
  // Index -1 means no item: value and object are cleared, and this counts as a change, so it
  // clicks.
  Edit->SetItemIndex(-1);
  EXPECT_EQ(2, clicks);
  EXPECT_EQ(Variant(String()), Edit->EditValue());
  EXPECT_EQ(nullptr, Edit->ItemObject());
  // Finds the item by its object pointer, the marker attached to index 1 above.
  Edit->SetItemObject(&marker);
  EXPECT_EQ(1, Edit->ItemIndex());
  // A new item with the same text still clicks.
  Items(u"Same\nSame");
  Edit->SetItemIndex(0);
  // Taken after the first selection, so that only the step between the two equal texts is counted.
  // The value stays "Same" and the index alone changes.
  const Integer before = clicks;
  Edit->SetItemIndex(1);
  EXPECT_EQ(before + 1, clicks);
}

TEST_F(cxTextEditLookupTest, ArrowsStepThroughTheItemsAndPostEachStep) {
  Items(u"Small\nMedium\nLarge");
  Edit->Props()->Style = esFixedList;
  Edit->Props()->SetImmediatePost(true);
  Edit->Navigates = true;
  // The starting item is chosen before the handlers are set, so the counters see only the steps
  // made by keys.
  Edit->SetItemIndex(0);
  Integer clicks = 0, posts = 0, validations = 0;
  Edit->SetOnClick([&](TObject*) { ++clicks; });
  Edit->Props()->SetOnEditValueChanged([&](TObject*) { ++posts; });
  Edit->Props()->SetOnValidate([&](TObject*, Variant&, String&, bool&) { ++validations; });
  Focus();
  Key(VK_UP);
  EXPECT_EQ(0, Edit->ItemIndex());  // never circular
  EXPECT_EQ(0, clicks);
  Key(VK_DOWN);
  EXPECT_EQ(1, Edit->ItemIndex());
  EXPECT_EQ(Variant(u"Medium"), Edit->EditValue());
  EXPECT_EQ(1, clicks);
  Key(VK_END);
  EXPECT_EQ(2, Edit->ItemIndex());
  EXPECT_EQ(Variant(u"Large"), Edit->EditValue());
  EXPECT_EQ(2, clicks);
  // Down and End make the two posts; the Up key at the first item moved nothing and posted
  // nothing.
  EXPECT_EQ(2, posts);
  EXPECT_EQ(2, validations);  // each step is validated before it is posted
  // A positive turn of the wheel goes one item up, from 2 to 1.
  Drv->Wheel(120);
  Application->ProcessMessages();
  EXPECT_EQ(1, Edit->ItemIndex());
  // The plain text edit leaves the arrows to its inner edit.
  Edit->Navigates = false;
  Key(VK_DOWN);
  EXPECT_EQ(1, Edit->ItemIndex());
}

// Right-aligned and centred text is painted by hand while the editor has no
// focus; focused, it is left-aligned for typing. text-edit-form.png shows a
// form with typed and completed editors.
TEST_F(cxTextEditLookupTest, AFormOfTextEditorsTypesCompletesAndAlignsItsText) {
  Edit->SetBounds(10, 10, 150, 21);
  auto* right = new TcxTextEdit(Form);
  right->SetParent(Form);
  // The editors stand 30 pixels apart and are 21 high, so the ink of one is never measured as
  // another's.
  right->SetBounds(10, 40, 150, 21);
  right->Properties()->Alignment()->SetHorz(taRightJustify);
  right->SetText(u"right");
  auto* centre = new TcxTextEdit(Form);
  centre->SetParent(Form);
  centre->SetBounds(10, 70, 150, 21);
  centre->Properties()->Alignment()->SetHorz(taCenter);
  centre->SetText(u"centre");
  auto* password = new TcxTextEdit(Form);
  password->SetParent(Form);
  password->SetBounds(10, 100, 150, 21);
  password->Properties()->SetEchoMode(eemPassword);
  password->SetText(u"secret");
  Items(u"Small\nMedium\nLarge");
  Focus();
  Type(u"me");
  Application->ProcessMessages();
  EXPECT_EQ(String(u"medium"), Shown());
  Form->Repaint();
  Application->ProcessMessages();

  // The left edge of the ink in a row of the form's surface.
  auto inkLeft = [&](TWinControl* AEdit) {
    TWinControl* inner = static_cast<TcxCustomTextEdit*>(AEdit)->InnerTextEdit()->GetControl();
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form->Handle());
    const TPoint p = inner->ClientToScreen(TPoint{0, 0});
    Integer left = MaxInt;
    for (Integer y = 0; y < inner->Height(); ++y)
      for (Integer x = 0; x < inner->Width(); ++x) {
        const size_t sx = size_t(p.X + x - surface->Rect.Left), sy = size_t(p.Y + y - surface->Rect.Top);
        if ((surface->Pixels[sy * size_t(surface->Rect.Width()) + sx] & 0xFFFFFF) == 0) left = std::min(left, x);
      }
    return left;
  };
  // Both are measured while the focus is in the first editor, because taking the focus would
  // change their alignment.
  const Integer rightLeft = inkLeft(right), centreLeft = inkLeft(centre);
  const Integer innerWidth = right->InnerTextEdit()->GetControl()->Width();
  // The limits are fractions of the inner width rather than fixed columns: at a width of 140,
  // right-aligned text must start after 70 and centred text between 28 and 70.
  EXPECT_GT(rightLeft, innerWidth / 2);
  EXPECT_GT(centreLeft, innerWidth / 5);
  EXPECT_LT(centreLeft, innerWidth / 2);
  EXPECT_LT(inkLeft(Edit), 4);
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "text-edit-form.png"));

  // Focused, the right-aligned editor types from the left.
  right->InnerTextEdit()->GetControl()->SetFocus();
  Application->ProcessMessages();
  // Puts the caret after the five letters of "right" with nothing selected, so no letter is drawn
  // in the highlight colours while inkLeft looks for black.
  right->SetSelection(5, 0);
  right->Repaint();
  Application->ProcessMessages();
  EXPECT_LT(inkLeft(right), 4);
}

// A fixed-list editor draws its text itself: the completion of a typed
// prefix is drawn highlighted when the style keeps a fixed-list selection.
// fixed-list-completion.png shows "Medium" after m.
TEST_F(cxTextEditLookupTest, AFixedListDrawsItsCompletionHighlighted) {
  Items(u"Small\nMedium\nLarge");
  Edit->Props()->Style = esFixedList;
  // The inner edit no longer shows: the text is drawn.
  Edit->Realign();
  // Pixels of the highlight colour inside the editor's border.
  auto highlighted = [&]() {
    Form->Repaint();
    Application->ProcessMessages();
    const Cardinal c = Cardinal(ColorToRGB(clHighlight));
    // ColorToRGB keeps red in the lowest byte and the surface keeps blue there, so the two are
    // swapped: 0x123456 becomes 0x563412.
    const Cardinal pixel = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form->Handle());
    const TPoint p = Edit->ClientToScreen(TPoint{0, 0});
    Integer count = 0;
    // The margin of three pixels on each side keeps the border out of the count.
    for (Integer y = 3; y < Edit->Height() - 3; ++y)
      for (Integer x = 3; x < Edit->Width() - 3; ++x) {
        const size_t sx = size_t(p.X + x - surface->Rect.Left), sy = size_t(p.Y + y - surface->Rect.Top);
        if ((surface->Pixels[sy * size_t(surface->Rect.Width()) + sx] & 0xFFFFFF) == pixel) ++count;
      }
    return count;
  };
  for (const bool fixedListSelection : {true, false}) {
    SCOPED_TRACE(fixedListSelection);
    Edit->Props()->SetFixedListSelection(fixedListSelection);
    Edit->SetEditValue(Variant(String()));
    Focus();
    Type(u"m");
    // The text is completed under both settings; only the selection and its drawing differ between
    // the two passes.
    ASSERT_EQ(String(u"Medium"), Shown());
    TcxCustomTextEditViewInfo* viewInfo = Edit->TextViewInfo();
    if (fixedListSelection) {
      // One typed letter, then the five letters of "edium".
      EXPECT_EQ(1, viewInfo->SelStart);
      EXPECT_EQ(5, viewInfo->SelLength);
      EXPECT_EQ(clHighlight, viewInfo->SelBackgroundColor);
      EXPECT_EQ(clHighlightText, viewInfo->SelTextColor);
      EXPECT_GT(highlighted(), 0);
      EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "fixed-list-completion.png"));
    } else {
      EXPECT_EQ(0, viewInfo->SelLength);
      EXPECT_EQ(0, highlighted());
    }
    Other->SetFocus();
    Application->ProcessMessages();
  }
}

// A free text that is no item is announced as it becomes the value, by the
// editor's own properties and then by those of its repository item.
TEST_F(cxTextEditLookupTest, ANewFreeTextIsAnnouncedOnceItIsTheValue) {
  Items(u"Small\nMedium\nLarge");
  std::vector<String> heard;
  // The prefixes "own " and "item " record which properties raised the event, so the expected
  // lists check order as well as number.
  Edit->Props()->SetOnNewLookupDisplayText([&](TObject*, const String& AText) { heard.push_back(u"own " + AText); });
  for (const char16_t* typed : {u"xl", u"medium"}) {
    Edit->SetEditValue(Variant(String()));
    Focus();
    Type(typed);
    // The typed text becomes the value when the editor is left. "medium" is then taken as the item
    // "Medium", so only "xl" is announced.
    Leave();
  }
  EXPECT_EQ(heard, (std::vector<String>{u"own xl"})) << "an item's text is no new text";

  heard.clear();
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* item = repository.CreateItem(TTextRepositoryItem::StaticClass());
  auto* itemProperties = static_cast<TcxCustomTextEditProperties*>(item->Properties());
  // The item's properties have a list of their own, separate from the editor's; "q" begins no
  // entry in either.
  itemProperties->LookupItems()->SetText(u"Small\nMedium\nLarge");
  itemProperties->SetOnNewLookupDisplayText([&](TObject*, const String& AText) { heard.push_back(u"item " + AText); });
  Edit->SetRepositoryItem(item);
  Edit->SetEditValue(Variant(String()));
  Focus();
  Type(u"q");
  Leave();
  EXPECT_EQ(heard, (std::vector<String>{u"own q", u"item q"}));
  // The repository is local to this test and the editor outlives it, so the editor lets go of the
  // item before both are destroyed.
  Edit->SetRepositoryItem(nullptr);
}

}  // namespace
