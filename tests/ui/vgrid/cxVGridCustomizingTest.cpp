// The customization form and the new-category dialog, used as a user uses
// them: mouse and keys through the display's input, the clock driven here.

#include <gtest/gtest.h>

#include <memory>

#include "core/Clock.h"
#include "core/Variants.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/controls/cxButtons.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxVGridCustomizing.h"
#include "ui/vgrid/cxVGridNewCategory.h"

namespace cxVGridCustomizingTest {

// Works a vertical grid's customization form and its new-category dialog through injected mouse
// and key input, then checks the lists, buttons, rows and window positions that result. Most tests
// build their grid with SettingsGrid, which also fills the row pointers they read later, open the
// form with ShowForm, and act on it with the click and drag helpers. Those helpers move the driven
// clock and run the message loop, so the outcome is in place when the expectations read it. Modal
// dialogs turn the order round: WhileModal queues the steps first, because the call that opens the
// dialog returns after it has closed.
class Customizing : public VerticalGridFixture {
 protected:
  void SetUp() override {
    VerticalGridFixture::SetUp();
    // From here on time passes by the Advance calls in the helpers; TearDown gives the clock back
    // so that the next fixture does not inherit a driven one.
    qvClock::Drive(true);
  }
  void TearDown() override {
    // The handler goes first: the steps given to WhileModal capture locals of the test body by
    // reference, and those are gone by now.
    Drv->SetIdleHandler(nullptr);
    qvClock::Drive(false);
    VerticalGridFixture::TearDown();
  }
  // "Video" (Codec, Frame size), "Audio" (Sample rate), "Other"; Frame size,
  // Audio and Sample rate hidden.
  TcxVerticalGrid* SettingsGrid() {
    TcxVerticalGrid* grid = NewGrid();
    grid->OptionsView()->SetRowHeaderWidth(127);
    Video = AddCategory(grid, nullptr, u"Video");
    Codec = AddText(grid, Video, u"Codec");
    FrameSize = AddText(grid, Video, u"Frame size");
    Audio = AddCategory(grid, nullptr, u"Audio");
    SampleRate = AddText(grid, Audio, u"Sample rate");
    Other = AddText(grid, nullptr, u"Other");
    // Sample rate gets a hidden flag of its own besides Audio's, so the tests can expect Audio in
    // the category list and Sample rate in the row list.
    FrameSize->SetVisible(false);
    Audio->SetVisible(false);
    SampleRate->SetVisible(false);
    // CaptionPoint and the other position lookups read calculated view info, so the changes above
    // are let through before the grid is handed out.
    Settle();
    return grid;
  }
  void Settle() {
    // This step is a fiftieth of the one taken before a click.
    qvClock::Advance(20'000);
    Application->ProcessMessages();
  }
  void ClickAt(const TPoint& AScreen) {
    // Puts time between this press and the one before it, as double-click detection depends on the
    // gap between two presses.
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Drv->PressButton();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Input only: inside a modal loop the loop itself handles it.
  void InjectClick(const TPoint& AScreen) {
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Drv->PressButton();
    Drv->ReleaseButton();
  }
  static TPoint CenterOf(TControl* AControl, const TRect& R) {
    // R is in the control's client coordinates and the middle is taken with integer division: a
    // rectangle of 7, 7, 82, 32 gives 44, 19 before the shift to the screen.
    return AControl->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  static TPoint CenterOf(TControl* AControl) { return CenterOf(AControl, AControl->ClientRect()); }
  static std::vector<String> Captions(TcxVerticalGridItemsCustomizeListBox* AList) {
    std::vector<String> out;
    // Goes through RowOf instead of the item's own text, so a comparison proves which rows the
    // items stand for as well as their order. An empty list gives an empty vector.
    for (Integer i = 0; i < AList->Items()->Count(); ++i) out.push_back(CaptionOf(AList->RowOf(i)));
    return out;
  }
  TPoint CaptionPoint(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    auto* viewInfo = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
    // The row needs calculated view info with at least one caption, so this is meant for rows on
    // show. The point lies 8 pixels inside the left edge of the first caption.
    const TRect R = viewInfo->GetRowViewInfo(ARow)->HeaderInfo()->CaptionsInfo()[0]->CaptionRect;
    return AGrid->ClientToScreen(TPoint{R.Left + 8, (R.Top + R.Bottom) / 2});
  }
  // A press that starts a row drag in the grid: the move that starts it
  // comes while the drag detection waits.
  void StartGridDrag(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    qvClock::Advance(1'000'000);
    const TPoint from = CaptionPoint(AGrid, ARow);
    // Shared by pointer, since the handler captures by value and its copies must agree on whether
    // the move has been made.
    auto moved = std::make_shared<bool>(false);
    Drv->SetIdleHandler([=, this] {
      if (*moved) return false;
      *moved = true;
      // The move has to exceed the distance that separates a drag from a plain click. Returning
      // true afterwards reports that there is new input to handle.
      Drv->MoveMouse(from.X + 10, from.Y + 10);
      return true;
    });
    Drv->MoveMouse(from.X, from.Y);
    Drv->PressButton();
    Application->ProcessMessages();
    // The button is still down on return; DropAt releases it and so ends the drag.
    Drv->SetIdleHandler(nullptr);
  }
  void DropAt(const TPoint& AScreen) {
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    // The move is handled before the release, so the drop target has been worked out for this
    // point by the time the button goes up.
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  TcxVerticalGridCustomizing* ShowForm(TcxVerticalGrid* AGrid) {
    AGrid->Customizing()->SetVisible(true);
    Settle();
    // Returns the customizing object, not the form: its Form() can still be null, as it is for a
    // grid without rows.
    return AGrid->Customizing();
  }
  static TfmCreateCategory* OpenDialog() {
    // ShowNewCategoryDialog does not hand out its dialog, so it is found by type among the
    // screen's forms. A null result therefore also serves as proof that the dialog has been freed.
    for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* dialog = dynamic_cast<TfmCreateCategory*>(Screen->CustomForms(i))) return dialog;
    return nullptr;
  }
  // Runs the steps one per idle turn of the dialog's modal loop.
  void WhileModal(std::vector<std::function<void()>> ASteps) {
    auto next = std::make_shared<size_t>(0);
    auto steps = std::make_shared<std::vector<std::function<void()>>>(std::move(ASteps));
    // A step runs when the loop has nothing left to do, so input injected by one step has been
    // handled when the next one looks. The index moves on before the step is called, so a nested
    // idle turn cannot run the same step twice.
    Drv->SetIdleHandler([next, steps] {
      if (*next < steps->size()) {
        (*steps)[(*next)++]();
        return true;
      }
      // A dialog the steps did not close would wait for ever.
      if (TfmCreateCategory* dialog = OpenDialog(); dialog && dialog->ModalResult() == mrNone) {
        ADD_FAILURE() << "the dialog was still open after the last step";
        // Any result other than mrNone ends the modal loop, so the test fails instead of hanging.
        // A dialog that already has a result is on its way out and is not reported.
        dialog->SetModalResult(mrAbort);
        return true;
      }
      // The handler stays installed after the dialog has gone; with its steps used up and no
      // dialog to find it does nothing until it is replaced or TearDown removes it.
      return false;
    });
  }

  // These belong to the grid SettingsGrid built last; a test that deletes its grid must call
  // SettingsGrid again before using them.
  TcxCategoryRow* Video = nullptr;
  TcxEditorRow* Codec = nullptr;
  TcxEditorRow* FrameSize = nullptr;
  TcxCategoryRow* Audio = nullptr;
  TcxEditorRow* SampleRate = nullptr;
  TcxEditorRow* Other = nullptr;
};

// ---- The new-category dialog ----

TEST_F(Customizing, NewCategoryDialogEnablesOkOnlyWithTextAndReturnsTheCaption) {
  Form->Show();
  String caption;
  std::vector<bool> okStates;
  TfmCreateCategory* seen = nullptr;
  // Looks the dialog up at each call, because it does not exist yet when the lambda is made.
  auto ok = [&] { okStates.push_back(OpenDialog()->btOK->Enabled()); };
  WhileModal({
      [&] {
        seen = OpenDialog();
        ok();
        EXPECT_TRUE(Drv->SaveToPng(seen->Handle(), "vgrid-new-category-dialog.png"));
      },
      [&] { Drv->TypeText(u"V"); },
      ok,
      [&] { Drv->PressKey(VK_BACK); },
      ok,
      [&] { Drv->TypeText(u" "); },
      ok,
      [&] { Drv->PressKey(VK_BACK); },
      [&] { Drv->TypeText(u"Video"); },
      ok,
      [&] { InjectClick(CenterOf(OpenDialog()->btOK)); },
  });
  // Blocks until the last queued step clicks OK; the typed text then comes back through caption.
  EXPECT_TRUE(cxVGridNewCategory::ShowNewCategoryDialog(Form, caption, nullptr));
  EXPECT_EQ(caption, u"Video");
  // Read in order: empty is off, "V" is on, empty again after the backspace is off, a single space
  // is on, "Video" is on. A space counts as text, so the caption is not trimmed for this check.
  EXPECT_EQ(okStates, (std::vector<bool>{false, true, false, true, true}));
  // The pointer is compared but not followed, since the dialog it points to has been freed.
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(OpenDialog(), nullptr);  // freed at the end
}

TEST_F(Customizing, NewCategoryDialogLaysOutItsControlsWithTheResourceCaptions) {
  Form->Show();
  String caption = u"Keep";
  WhileModal({[&] {
    TfmCreateCategory* d = OpenDialog();
    EXPECT_EQ(d->Caption(), u"New Category");
    EXPECT_EQ(d->lbCaption->Caption(), u"&Category:");
    EXPECT_EQ(d->btOK->Caption(), u"OK");
    EXPECT_EQ(d->btCancel->Caption(), u"Cancel");
    EXPECT_EQ(d->ClientWidth(), 279);
    EXPECT_EQ(d->ClientHeight(), 87);
    // The dialog takes its font from the form passed as its parent.
    EXPECT_EQ(d->Font()->Name(), Form->Font()->Name());
    EXPECT_EQ(d->lbCaption->BoundsRect().TopLeft(), (TPoint{11, 13}));
    EXPECT_EQ(d->Bevel->BoundsRect(), (TRect{11, 42, 271, 46}));
    // Both buttons are 75 by 24 with 8 pixels between them, and Cancel ends 8 short of the client
    // area's right and bottom edges: 279 - 271 and 87 - 79. The edit ends on the same line, 72 +
    // 199 = 271.
    EXPECT_EQ(d->btOK->BoundsRect(), (TRect{113, 55, 188, 79}));
    EXPECT_EQ(d->btCancel->BoundsRect(), (TRect{196, 55, 271, 79}));
    EXPECT_EQ(d->edCaption->Left(), 72);
    EXPECT_EQ(d->edCaption->Top(), 10);
    EXPECT_EQ(d->edCaption->Width(), 199);
    EXPECT_TRUE(d->btOK->Enabled());  // a caption was given
    Drv->PressKey(VK_ESCAPE);
  }});
  // Escape gives false, and the caption passed in is left as it was.
  EXPECT_FALSE(cxVGridNewCategory::ShowNewCategoryDialog(Form, caption, nullptr));
  EXPECT_EQ(caption, u"Keep");

  // Cancel by the mouse keeps the caption too, whatever was typed.
  WhileModal({[&] { Drv->TypeText(u"xyz"); }, [&] { InjectClick(CenterOf(OpenDialog()->btCancel)); }});
  EXPECT_FALSE(cxVGridNewCategory::ShowNewCategoryDialog(Form, caption, nullptr));
  EXPECT_EQ(caption, u"Keep");
}

// ---- The form ----

TEST_F(Customizing, FormSizeFollowsTheFontAndRowCount) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxVerticalGridCustomizing* customizing = grid->Customizing();
  // Fewer than two rows are raised to two, zero and negative counts included.
  for (Integer rows : {1, 0, -4}) {
    customizing->SetRowCount(rows);
    EXPECT_EQ(customizing->RowCount(), 2);
  }
  customizing->SetRowCount(10);
  // A font whose text is 13 pixels high and whose "0" is 6 wide.
  grid->Font()->SetName(u"Tahoma");
  grid->Font()->SetSize(8);
  // The pixel sizes below follow from these two measures, so the test stops here if the font comes
  // out differently.
  ASSERT_EQ(cxGraphics::GetFontTextHeight(grid->Font()), 13);
  ASSERT_EQ(cxGraphics::GetFontTextWidth(grid->Font(), u"0"), 6);
  ShowForm(grid);
  TcxVerticalGridCustomizationForm* form = customizing->Form();
  ASSERT_NE(form, nullptr);
  // The line is 4 pixels higher than the 13 of the text; ten of them take 170 of the client height
  // of 187.
  EXPECT_EQ(customizing->LineHeight(), 17);
  EXPECT_EQ(form->ClientWidth(), 186);
  EXPECT_EQ(form->ClientHeight(), 187);
  EXPECT_EQ(form->Caption(), u"Customize");
  EXPECT_EQ(form->BorderStyle(), bsSizeToolWin);
  // The width the form opens with is also its least width: the user can widen it but not make it
  // narrower.
  EXPECT_EQ(form->Constraints()->MinWidth(), form->Width());
  EXPECT_EQ(customizing->PageControl()->PageCount(), 2);
  EXPECT_EQ(customizing->TabSheetRows()->Caption(), u"Rows");
  EXPECT_EQ(customizing->TabSheetCategories()->Caption(), u"Categories");
  EXPECT_EQ(customizing->ButtonNew()->Caption(), u"&New...");
  EXPECT_EQ(customizing->ButtonDelete()->Caption(), u"&Delete");
  EXPECT_EQ(customizing->ButtonNew()->BoundsRect(), (TRect{7, 7, 82, 32}));
  EXPECT_EQ(customizing->ButtonDelete()->BoundsRect(), (TRect{90, 7, 165, 32}));
  // No category is selected yet, so there is nothing to delete.
  EXPECT_FALSE(customizing->ButtonDelete()->Enabled());
  EXPECT_EQ(customizing->Panel()->Height(), 35);
  // With automatic drag mode a press and move on a row starts a drag without further code in the
  // application.
  EXPECT_EQ(grid->DragMode(), dmAutomatic);
}

TEST_F(Customizing, FormSitsBesideTheGridInsideTheDesktop) {
  struct Case {
    const char* Name;
    TPoint FormPos;
    // True where the form does not fit between the grid's right edge and the desktop's, and is
    // moved left until it ends with the desktop.
    bool FlushRight;
  } cases[] = {
      {"room to the right", {40, 40}, false},
      {"near the right edge", {820, 40}, true},
      {"above the top edge", {300, -60}, false},
  };
  TcxVerticalGrid* grid = SettingsGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetBounds(c.FormPos.X, c.FormPos.Y, 360, 260);
    Settle();
    TcxVerticalGridCustomizing* customizing = ShowForm(grid);
    const TRect r = customizing->Form()->BoundsRect();
    const TRect desktop = Screen->DesktopRect();
    // The grid's top right corner on the screen, where the form's left edge goes if there is room.
    const TPoint corner = grid->ClientToScreen(TPoint{grid->Width(), 0});
    if (c.FlushRight)
      EXPECT_EQ(r.Right, desktop.Right);
    else
      EXPECT_EQ(r.Left, corner.X);
    EXPECT_GE(r.Left, desktop.Left);
    EXPECT_GE(r.Top, desktop.Top);
    // The form is level with the grid's top, unless that lies above the desktop; then it starts at
    // the desktop's top.
    EXPECT_EQ(r.Top, std::max(corner.Y, desktop.Top));
    customizing->SetVisible(false);
    Settle();
    // the next showing comes back where the last one was; start afresh
    delete grid;
    grid = SettingsGrid();
  }
}

TEST_F(Customizing, ListsHoldHiddenRowsOfTheirKindInTreeOrder) {
  TcxVerticalGrid* grid = SettingsGrid();
  auto* extra = AddText(grid, Video, u"Bitrate");
  extra->SetVisible(false);
  auto* secret = AddText(grid, nullptr, u"Secret");
  secret->SetVisible(false);
  // Hidden like the others but opted out, so Secret must be missing from the list below.
  secret->Options()->SetShowInCustomizationForm(false);
  int events = 0;
  grid->SetOnCustomizationFormVisibleChanged(TNotifyEvent([&](TObject*) { ++events; }));
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  EXPECT_EQ(events, 1);
  // Bitrate was created after Sample rate but comes before it, because it sits under Video: the
  // order is the tree's, not that of creation.
  EXPECT_EQ(Captions(customizing->RowListBox()), (std::vector<String>{u"Frame size", u"Bitrate", u"Sample rate"}));
  EXPECT_EQ(Captions(customizing->CategoryListBox()), (std::vector<String>{u"Audio"}));
  // Lists follow the grid's layout.
  Codec->SetVisible(false);
  Settle();
  EXPECT_EQ(Captions(customizing->RowListBox()),
            (std::vector<String>{u"Codec", u"Frame size", u"Bitrate", u"Sample rate"}));
  // This selection and the one in the category list are there for the pictures; no expectation
  // below reads them.
  customizing->RowListBox()->SetItemIndex(1);
  ClickAt(CenterOf(customizing->PageControl(), customizing->PageControl()->TabRect(1)));
  EXPECT_EQ(customizing->PageControl()->ActivePage(), customizing->TabSheetCategories());
  customizing->CategoryListBox()->SetItemIndex(0);
  Application->ProcessMessages();
  const std::string png = "vgrid-customization-form.png";
  EXPECT_TRUE(
      qvTest::SaveScreenToPng(*Drv, TRect{0, 0, 1024, 400}, {Form->Handle(), customizing->Form()->Handle()}, png));
  EXPECT_TRUE(Drv->SaveToPng(customizing->Form()->Handle(), "vgrid-customization-categories.png"));
  ClickAt(CenterOf(customizing->PageControl(), customizing->PageControl()->TabRect(0)));
  EXPECT_TRUE(Drv->SaveToPng(customizing->Form()->Handle(), "vgrid-customization-rows.png"));
  // the pages track the mouse: the tab under it is drawn hot
  TPageControl* pages = customizing->PageControl();
  EXPECT_TRUE(pages->HotTrack());
  const TPoint over = CenterOf(pages, pages->TabRect(1));
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  // The tab under the mouse is hot while the first page stays the active one, as nothing was
  // pressed.
  EXPECT_EQ(1, pages->HotTabIndex());
  EXPECT_TRUE(Drv->SaveToPng(customizing->Form()->Handle(), "vgrid-customization-hot-tab.png"));
}

TEST_F(Customizing, WithoutTheCategoryTabOnlyRowsAreListed) {
  TcxVerticalGrid* grid = SettingsGrid();
  // Set before the form is shown, so the category page and its controls are never built and their
  // accessors return null.
  grid->Customizing()->SetShowCategoryTab(false);
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  EXPECT_EQ(customizing->PageControl()->PageCount(), 1);
  EXPECT_EQ(customizing->TabSheetCategories(), nullptr);
  EXPECT_EQ(customizing->CategoryListBox(), nullptr);
  EXPECT_EQ(customizing->ButtonNew(), nullptr);
  EXPECT_EQ(customizing->Panel(), nullptr);
  EXPECT_EQ(Captions(customizing->RowListBox()), (std::vector<String>{u"Frame size", u"Sample rate"}));
  // Asking for the page that was not built is harmless and leaves Rows active.
  customizing->MakeCategorySheetVisible();
  EXPECT_EQ(customizing->PageControl()->ActivePage(), customizing->TabSheetRows());
  customizing->InvalidateControls();  // only what was built
  Application->ProcessMessages();
}

TEST_F(Customizing, AGridWithoutRowsShowsNothing) {
  TcxVerticalGrid* grid = NewGrid();
  int events = 0;
  grid->SetOnCustomizationFormVisibleChanged(TNotifyEvent([&](TObject*) { ++events; }));
  // The request is dropped quietly: no form is built, Visible still reads false and the event does
  // not fire.
  grid->Customizing()->SetVisible(true);
  Settle();
  EXPECT_EQ(grid->Customizing()->Form(), nullptr);
  EXPECT_FALSE(grid->Customizing()->Visible());
  EXPECT_EQ(events, 0);
}

TEST_F(Customizing, NewCategoriesAreHiddenListedAndDeletable) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  ClickAt(CenterOf(customizing->PageControl(), customizing->PageControl()->TabRect(1)));
  const Integer before = grid->Rows()->Count();
  // Queued before the click, because the New button opens its dialog modally and ClickAt comes
  // back after the dialog has closed.
  WhileModal({[&] { Drv->TypeText(u"Extra"); }, [&] { Drv->PressKey(VK_RETURN); }});
  ClickAt(CenterOf(customizing->ButtonNew()));
  Settle();
  // The click returns nothing, so the new row is fetched by the name it was given when created.
  TcxCustomRow* created = grid->RowByName(u"Grid1RuntimeCreatedRow");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(grid->Rows()->Count(), before + 1);
  EXPECT_FALSE(created->Visible());
  EXPECT_EQ(CaptionOf(created), u"Extra");
  EXPECT_EQ(Captions(customizing->CategoryListBox()), (std::vector<String>{u"Audio", u"Extra"}));
  // The new category is listed but not selected, so Delete stays off until the click on its item.
  EXPECT_FALSE(customizing->ButtonDelete()->Enabled());

  TcxVerticalGridItemsCustomizeListBox* list = customizing->CategoryListBox();
  // Item 1 is Extra, after Audio.
  ClickAt(CenterOf(list, list->ItemRect(1)));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(customizing->ButtonDelete()->Enabled());
  ClickAt(CenterOf(customizing->ButtonDelete()));
  Settle();
  EXPECT_EQ(grid->RowByName(u"Grid1RuntimeCreatedRow"), nullptr);
  EXPECT_EQ(grid->Rows()->Count(), before);
  EXPECT_EQ(Captions(customizing->CategoryListBox()), (std::vector<String>{u"Audio"}));
  EXPECT_FALSE(customizing->ButtonDelete()->Enabled());
}

// ---- Dragging ----

TEST_F(Customizing, RowsDraggedOntoTheFormHide) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  // Starts on the wrong page for Other, which is no category, so the switch made by the drag can
  // be seen.
  ClickAt(CenterOf(customizing->PageControl(), customizing->PageControl()->TabRect(1)));
  ASSERT_EQ(customizing->PageControl()->ActivePage(), customizing->TabSheetCategories());

  StartGridDrag(grid, Other);
  ASSERT_TRUE(grid->Dragging());
  // the page of the row's kind comes up when the drag starts
  EXPECT_EQ(customizing->PageControl()->ActivePage(), customizing->TabSheetRows());
  const TPoint overList = CenterOf(customizing->RowListBox());
  // Moved here ahead of the drop so that the hit test and the cursor can be read in mid-drag.
  Drv->MoveMouse(overList.X, overList.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(grid->Controller()->HitTest()->HitAtCustomize());
  EXPECT_EQ(Drv->Cursor(), Screen->Cursors(crDrag));
  DropAt(overList);
  EXPECT_FALSE(grid->Dragging());
  EXPECT_FALSE(Other->Visible());
  EXPECT_EQ(Captions(customizing->RowListBox()), (std::vector<String>{u"Frame size", u"Sample rate", u"Other"}));

  // A category goes with the children that may; one that may not stays in the grid.
  Codec->Options()->SetCanMovedToCustomizationForm(false);
  FrameSize->SetVisible(true);
  Settle();
  StartGridDrag(grid, Video);
  ASSERT_TRUE(grid->Dragging());
  EXPECT_EQ(customizing->PageControl()->ActivePage(), customizing->TabSheetCategories());
  DropAt(CenterOf(customizing->CategoryListBox()));
  EXPECT_FALSE(Video->Visible());
  // Video's children are split up: Frame size is hidden with it, Codec stays on show, and both
  // become top-level rows, which leaves Video empty.
  EXPECT_EQ(Video->Parent(), nullptr);
  EXPECT_EQ(Video->Count(), 0);
  EXPECT_TRUE(Codec->Visible());
  EXPECT_EQ(Codec->Parent(), nullptr);
  EXPECT_FALSE(FrameSize->Visible());
  EXPECT_EQ(FrameSize->Parent(), nullptr);
  EXPECT_EQ(grid->FocusedRow(), nullptr);
  EXPECT_EQ(Captions(customizing->CategoryListBox()), (std::vector<String>{u"Video", u"Audio"}));

  // A row that may not go to the form is refused there.
  StartGridDrag(grid, Codec);
  // The drag itself is allowed; the refusal comes with the drop.
  ASSERT_TRUE(grid->Dragging());
  DropAt(CenterOf(customizing->RowListBox()));
  EXPECT_TRUE(Codec->Visible());
}

TEST_F(Customizing, RowsDraggedFromAListShowWhereTheyAreDropped) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  TcxVerticalGridItemsCustomizeListBox* list = customizing->RowListBox();
  ASSERT_EQ(Captions(list), (std::vector<String>{u"Frame size", u"Sample rate"}));
  qvClock::Advance(1'000'000);
  const TPoint from = CenterOf(list, list->ItemRect(1));
  Drv->MoveMouse(from.X, from.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  // The press alone just marks the list as pressed. The drag starts with the move, so no idle
  // handler is needed as in StartGridDrag.
  EXPECT_TRUE(list->Pressed());
  Drv->MoveMouse(from.X + 12, from.Y + 12);
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Dragging());
  EXPECT_EQ(grid->Controller()->DragRow(), SampleRate);
  EXPECT_TRUE(grid->Controller()->DragFromCustomizingForm());
  // over the form's own list the row is not dropped back
  DropAt(CenterOf(list));
  EXPECT_FALSE(SampleRate->Visible());
  EXPECT_FALSE(grid->Dragging());

  // onto the caption of Other: a child of it, shown
  Drv->MoveMouse(from.X, from.Y);
  // The first drop changed nothing in the list, so the same point still holds Sample rate.
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->MoveMouse(from.X + 12, from.Y + 12);
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Dragging());
  DropAt(CaptionPoint(grid, Other));
  EXPECT_TRUE(SampleRate->Visible());
  EXPECT_EQ(SampleRate->Parent(), Other);
  EXPECT_EQ(Captions(list), (std::vector<String>{u"Frame size"}));
}

TEST_F(Customizing, ARowDraggedOutOfAListClosesTheGridsEditorWithoutItsValue) {
  TcxVerticalGrid* grid = SettingsGrid();
  Codec->Properties()->SetValue(Variant(String(u"AVI")));
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  auto* viewInfo = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
  ClickAt(CenterOf(grid, viewInfo->GetRowViewInfo(Codec)->ValuesRect()));
  ASSERT_TRUE(grid->IsEditing());
  // Typed but not posted: the row's value is still AVI while the editor shows the new text.
  Drv->TypeText(u"MKV");
  Application->ProcessMessages();

  TcxVerticalGridItemsCustomizeListBox* list = customizing->RowListBox();
  const TPoint from = CenterOf(list, list->ItemRect(0));
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(from.X, from.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->MoveMouse(from.X + 12, from.Y + 12);
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Dragging());
  EXPECT_FALSE(grid->IsEditing());
  // Starting the drag closed the editor and threw MKV away instead of posting it.
  EXPECT_TRUE(VarToStr(Codec->Properties()->Value()) == u"AVI");
  // Dropping on the list ends the drag without showing the row.
  DropAt(CenterOf(list));
  EXPECT_FALSE(grid->Dragging());
}

// ---- Life of the form ----

TEST_F(Customizing, ClosingKeepsPositionAndSelectionsForTheNextShow) {
  TcxVerticalGrid* grid = SettingsGrid();
  int events = 0;
  grid->SetOnCustomizationFormVisibleChanged(TNotifyEvent([&](TObject*) { ++events; }));
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  customizing->Form()->SetBounds(500, 300, customizing->Form()->Width(), customizing->Form()->Height());
  // The two lists get different indexes, so a mix-up between them on the next show would be
  // noticed.
  customizing->RowListBox()->SetItemIndex(1);
  customizing->CategoryListBox()->SetItemIndex(0);
  Drv->RequestClose(customizing->Form()->Handle());
  Settle();
  // The form is freed on closing, so the position and selections have to outlive it in the
  // customizing object.
  EXPECT_EQ(customizing->Form(), nullptr);
  EXPECT_FALSE(customizing->Visible());
  // One event for showing and one for closing; the second show and its end bring the count to
  // four.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(customizing->LastPosition(), (TPoint{500, 300}));

  ShowForm(grid);
  EXPECT_EQ(events, 3);
  EXPECT_EQ(customizing->Form()->BoundsRect().TopLeft(), (TPoint{500, 300}));
  EXPECT_EQ(customizing->RowListBox()->ItemIndex(), 1);
  EXPECT_EQ(customizing->CategoryListBox()->ItemIndex(), 0);
  customizing->SetVisible(false);
  Settle();
  EXPECT_EQ(events, 4);
}

TEST_F(Customizing, TheFormFollowsTheApplicationAndTheGridWindow) {
  TcxVerticalGrid* grid = SettingsGrid();
  TcxVerticalGridCustomizing* customizing = ShowForm(grid);
  // Showing the form may have moved the activation, and the check after the restore needs the
  // grid's form to be the active one beforehand.
  Form->SetFocus();
  Settle();
  ASSERT_EQ(GetActiveWindow(), Form->Handle());
  ShowWindow(Application->Handle(), SW_MINIMIZE);
  Settle();
  EXPECT_FALSE(customizing->Visible());
  // Minimizing merely hides the form: Visible turns false but the form is kept, unlike after
  // closing.
  ASSERT_NE(customizing->Form(), nullptr);
  ShowWindow(Application->Handle(), SW_RESTORE);
  Settle();
  EXPECT_TRUE(customizing->Visible());
  EXPECT_TRUE(IsWindowVisible(customizing->Form()->Handle()));
  // restoring the application activates it, never the form
  EXPECT_NE(GetActiveWindow(), customizing->Form()->Handle());

  // Hiding the grid's window ends the customization.
  grid->SetVisible(false);
  Settle();
  Settle();
  EXPECT_EQ(customizing->Form(), nullptr);
}

TEST_F(Customizing, DestroyingTheGridWithTheFormOpenLeavesNothingBehind) {
  TcxVerticalGrid* grid = SettingsGrid();
  ShowForm(grid);
  // Counted with the form open, so one less is the count without it, in both halves of the test.
  const Integer forms = Screen->CustomFormCount();
  delete grid;
  Settle();
  EXPECT_EQ(Screen->CustomFormCount(), forms - 1);
  // and one released but not yet freed goes as well
  grid = SettingsGrid();
  ShowForm(grid);
  // No Settle follows on purpose: it would free the form before the grid is deleted, and that
  // overlap is what is tested here.
  grid->Customizing()->SetVisible(false);
  delete grid;
  Settle();
  EXPECT_EQ(Screen->CustomFormCount(), forms - 1);
}

}  // namespace cxVGridCustomizingTest
