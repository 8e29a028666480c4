// The add-group-items dialog as the groups page opens it: the manager's other
// groups and its items by category under header bands, members of the group
// greyed yet selectable, picked with the mouse through the list's pixels.

#include "tests/ui/barext/customize/BarDialogTestUtil.h"
#include "framework/ExtCtrls.h"
#include "ui/barext/customize/zqBarAddGroupItemsEd.h"

namespace zqBarAddGroupItemsEdTest {

// SetUp passes this to ShowForm in place of the default description, so the categories and items
// the tests expect come from AddGroupItems.dfm.
String AddGroupItemsFormText() { return BarExtForm("AddGroupItems.dfm"); }

// The dialog runs modally, so a test first queues its steps with WhileModal and then calls
// ShowAddGroupItemsDialog, which returns when a step has closed the dialog. The static helpers
// look the open dialog up at each call and use it without a null check, so they belong inside
// those steps.
class AddGroupItemsDialog : public TBarDialogTest {
 protected:
  // Repeats the base set-up instead of calling it, because the dialog's unit has to be registered
  // after Clear and before InitializeUnits. The inherited TearDown undoes the same steps.
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    zqBarAddGroupItemsEd::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    // ShowForm sets Manager, which NewGroup needs on the next line.
    ShowForm(AddGroupItemsFormText());
    Players = NewGroup(u"Players");
  }
  TzqBarGroup* NewGroup(const String& AName) {
    TzqBarGroup* group = Manager->CreateGroup();
    group->SetName(AName);
    return group;
  }
  static TfrmAddGroupItems* Dialog() { return OpenForm<TfrmAddGroupItems>(); }
  // Headers come back with their leading "~", which is how the expectations tell a header band
  // from a group or an item.
  static std::vector<String> Entries() {
    std::vector<String> entries;
    for (Integer i = 0; i < Dialog()->lbGroupItems->Items()->Count(); ++i)
      entries.push_back(Dialog()->lbGroupItems->Items()->Strings(i));
    return entries;
  }
  // The text must match the whole entry, so a header is looked up with its mark, as in "~File".
  static Integer EntryOf(const String& AText) { return Dialog()->lbGroupItems->Items()->IndexOf(AText); }
  // AX counts from the entry's left edge and the height is the entry's middle. For an entry at {0,
  // 16, 300, 32} and AX 20 that is client point (20, 24), returned in screen coordinates because
  // the driver's mouse takes those.
  static TPoint EntryPoint(Integer AIndex, Integer AX) {
    const TRect r = Dialog()->lbGroupItems->ItemRect(AIndex);
    return Dialog()->lbGroupItems->ClientToScreen(TPoint{r.Left + AX, (r.Top + r.Bottom) / 2});
  }
  // The screen's colour at a point of the list's client area, as a TColor.
  TColor ListPixel(Integer AIndex, Integer AX, Integer AYOffset = 1) const {
    const TRect r = Dialog()->lbGroupItems->ItemRect(AIndex);
    const TPoint p = Dialog()->lbGroupItems->ClientToScreen(TPoint{r.Left + AX, r.Top + AYOffset});
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Dialog()->Handle());
    // The list is drawn on the dialog's surface, whose pixels lie row after row from the window's
    // top left corner. With Rect at (100, 50), a width of 364 and p at (120, 53), the index is 3 *
    // 364 + 20 = 1112.
    const uint32_t rgb = s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)];
    // The surface holds red in the high byte and TColor holds it in the low one, so red and blue
    // change places: 0x112233 becomes 0x332211.
    return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
  }
  void ClickEntry(Integer AIndex, bool AWithCtrl) {
    if (AWithCtrl) Drv->KeyDown(VK_CONTROL);
    ClickAt(EntryPoint(AIndex, 20));
    if (AWithCtrl) Drv->KeyUp(VK_CONTROL);
  }

  // The group the dialog is opened for. It does not appear among the groups the dialog lists.
  TzqBarGroup* Players = nullptr;
};

TEST_F(AddGroupItemsDialog, ListsOtherGroupsAndItemsByCategoryAndTakesMembersAgainWithoutChange) {
  TzqBarGroup* encoders = NewGroup(u"Encoders");
  auto* open = Find<TzqBarItem>(u"OpenButton");
  auto* exit = Find<TzqBarItem>(u"ExitButton");
  auto* convert = Find<TzqBarItem>(u"ConvertButton");
  // Open is a member beforehand, so that picking it again can be shown to change nothing.
  Players->Add(open);
  TList chosen;
  // The steps are stored here and run inside ShowAddGroupItemsDialog below, while the locals they
  // capture by reference are still alive.
  WhileModal<TfrmAddGroupItems>({
      [&] {
        TfrmAddGroupItems* d = Dialog();
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(u"Add Group Items", d->Caption());
        EXPECT_EQ(Players, d->Group());
        EXPECT_EQ(364, d->Width());
        EXPECT_EQ(400, d->Height());
        EXPECT_EQ(u"OK", d->btnOk->Caption());
        EXPECT_EQ(u"Cancel", d->btnCancel->Caption());
        EXPECT_EQ(34, d->pnlButtons->Height());
        // A margin of 5 on each side, with the 34 pixels of the button panel left free: a client
        // area of 350 by 370 gives {5, 5, 345, 331}.
        EXPECT_EQ((TRect{5, 5, d->ClientWidth() - 5, d->ClientHeight() - 34 - 5}), d->lbGroupItems->BoundsRect());
        // A window class with CS_HREDRAW is redrawn whole when its width changes, which matters
        // here because the dividing line sits at half the width.
        EXPECT_TRUE(GetClassLongPtr(d->lbGroupItems->Handle(), GCL_STYLE) & CS_HREDRAW);
        // the other groups first, then each category that has items
        EXPECT_EQ(
            (std::vector<String>{u"~< Groups >", u"Encoders", u"~File", u"Open", u"Exit", u"~Encode", u"Convert"}),
            Entries());
        // Each component is kept beside its text. Positions 3 and 6 allow for the headers at 0, 2
        // and 5.
        TStrings* items = d->lbGroupItems->Items();
        EXPECT_EQ(nullptr, items->Objects(0));
        EXPECT_EQ(encoders, items->Objects(1));
        EXPECT_EQ(open, items->Objects(3));
        EXPECT_EQ(convert, items->Objects(6));
        TCanvas* canvas = d->lbGroupItems->Canvas();
        // The canvas must take the list's font before measuring. A text height of 13 then means
        // rows of 15.
        canvas->Font()->Assign(d->lbGroupItems->Font());
        EXPECT_EQ(canvas->TextHeight(u"Wg") + 2, d->lbGroupItems->ItemRect(0).Height());
      },
      [&] { ClickEntry(EntryOf(u"Open"), false); },
      [&] { ClickEntry(EntryOf(u"Exit"), true); },
      [&] { ClickEntry(EntryOf(u"Encoders"), true); },
      [&] { ClickEntry(EntryOf(u"~Encode"), true); },
      [&] {
        TfrmAddGroupItems* d = Dialog();
        const Integer half = d->lbGroupItems->ItemRect(0).Width() / 2;
        EXPECT_TRUE(d->lbGroupItems->Selected(EntryOf(u"Open")));
        // a header band; a member stays greyed on the window colour while selected
        EXPECT_EQ(ColorToRGB(clBtnFace), ColorToRGB(ListPixel(EntryOf(u"~File"), half)));
        EXPECT_EQ(ColorToRGB(clWindow), ColorToRGB(ListPixel(EntryOf(u"Open"), 4)));
        EXPECT_EQ(ColorToRGB(clHighlight), ColorToRGB(ListPixel(EntryOf(u"Exit"), 4)));
        EXPECT_EQ(ColorToRGB(clWindow), ColorToRGB(ListPixel(EntryOf(u"Convert"), 4)));
        // a bar item's name column beyond the line at the middle
        EXPECT_EQ(ColorToRGB(clHighlightText), ColorToRGB(ListPixel(EntryOf(u"Exit"), half, 0)));
        EXPECT_EQ(ColorToRGB(clWindowText), ColorToRGB(ListPixel(EntryOf(u"Convert"), half, 0)));
        // below the last entry the button face
        const Integer below = d->lbGroupItems->ItemRect(EntryOf(u"Convert")).Bottom + 3;
        // The offset counts from the top of entry 0, so it can reach past the last entry.
        EXPECT_EQ(ColorToRGB(clBtnFace), ColorToRGB(ListPixel(0, 10, below)));
        EXPECT_TRUE(Drv->SaveToPng(d->Handle(), "bars-add-group-items.png"));
      },
      [&] { ClickOn(Dialog()->btnOk); },
  });
  EXPECT_TRUE(zqBarAddGroupItemsEd::ShowAddGroupItemsDialog(Players, &chosen));
  // the header carries no component
  ASSERT_EQ(3, chosen.Count());
  // The result follows the list's order, not the clicks: Encoders was clicked after Open and Exit
  // and still comes first.
  EXPECT_EQ(encoders, chosen.Items(0));
  EXPECT_EQ(open, chosen.Items(1));
  EXPECT_EQ(exit, chosen.Items(2));
  // With Open already in the group, adding the three gives 1 + 2 = 3 members, and Open keeps index
  // 0.
  for (Integer i = 0; i < chosen.Count(); ++i) Players->Add(static_cast<TComponent*>(chosen.Items(i)));
  EXPECT_EQ(3, Players->Count());
  EXPECT_EQ(0, Players->IndexOf(open));
  EXPECT_EQ(-1, Players->IndexOf(convert));
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_TRUE(Errors.empty());
}

// Players is the sole group here, so there is no other group to list and the "~< Groups >" header
// is left out too.
TEST_F(AddGroupItemsDialog, WithOneGroupTheListStartsWithTheFirstCategoryAndCancelChoosesNothing) {
  TList chosen;
  WhileModal<TfrmAddGroupItems>({
      [&] {
        EXPECT_EQ((std::vector<String>{u"~File", u"Open", u"Exit", u"~Encode", u"Convert"}), Entries());
      },
      [&] { ClickEntry(EntryOf(u"Open"), false); },
      [&] { Drv->PressKey(VK_ESCAPE); },
  });
  // Open was selected before Escape, so the empty list shows that cancelling drops a selection
  // already made.
  EXPECT_FALSE(zqBarAddGroupItemsEd::ShowAddGroupItemsDialog(Players, &chosen));
  EXPECT_EQ(0, chosen.Count());
  EXPECT_EQ(0, Players->Count());
}

}  // namespace zqBarAddGroupItemsEdTest
