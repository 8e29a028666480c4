// The add-item dialog as the customization's commands page opens it: the
// item classes of the registry, a fresh name for each, the manager's
// categories, and names the new item refuses, used with keys and the mouse.

#include "tests/ui/barext/customize/BarDialogTestUtil.h"
#include "framework/StdCtrls.h"
#include "ui/barext/customize/zqBarItemEd.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"

namespace zqBarItemEdTest {

// Each test queues its steps with WhileModal and only then calls ShowItemAddEditor, which stays in
// the modal dialog while the steps type, click and check. The checks after the call look at the
// returned item, or at null after a cancel, and at the manager's item count. The fixture registers
// the units anew, shows a form made from this text, and gathers exceptions and message box texts
// in lists that tests can require to be empty.
String ItemAddFormText() { return BarExtForm("ItemAdd.dfm"); }

class ItemAddDialog : public TBarDialogTest {
 protected:
  // Does the whole set-up itself: the base SetUp is not called, so a step added there would not
  // run here. The unit list is cleared before the three units are registered, because the first
  // test compares the class list entry by entry, order included.
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    zqBarItemEd::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    ShowForm(ItemAddFormText());
    // No message box may come up: a refused name is answered by the dialog alone.
    qvShell::SetDialogScript([this](const qvShell::TDialogRequest& ARequest) {
      // Answering at once keeps an unexpected box from holding up the test; its text stays in
      // Boxes for the test to find.
      Boxes.push_back(ARequest.Text);
      return qvShell::Answer(IDOK);
    });
  }
  void TearDown() override {
    // The design-time test's designer is a local and is already gone here, so the manager must let
    // go of it before the base tears down the form.
    if (Manager) Manager->SetDesigner(nullptr);
    TBarDialogTest::TearDown();
  }
  // Gives null when no dialog is open. Steps look it up afresh, since the dialog exists only while
  // ShowItemAddEditor runs.
  static TzqBarItemAddEditor* Dialog() { return OpenForm<TzqBarItemAddEditor>(); }
  // The click may put the caret anywhere, so End moves it behind the last character first. The
  // length is read once, before anything is deleted: "zqBarButton1" takes 12 backspaces, an empty
  // edit none.
  void Retype(TEdit* AEdit, const String& AText) {
    ClickOn(AEdit);
    Drv->PressKey(VK_END);
    for (size_t i = AEdit->Text().size(); i > 0; --i) Drv->PressKey(VK_BACK);
    Drv->TypeText(AText);
  }
  static std::vector<String> Entries(TComboBox* ACombo) {
    std::vector<String> entries;
    for (Integer i = 0; i < ACombo->Items()->Count(); ++i) entries.push_back(ACombo->Items()->Strings(i));
    return entries;
  }

  std::vector<String> Boxes;
};

TEST_F(ItemAddDialog, CreatesAnItemOfTheChosenClassWithTheTypedNameCategoryAndCaption) {
  // The classes the bar unit registers as shown, in its table's order (the label is not shown),
  // then those of the extended items' unit in its order.
  const std::vector<String> visible = {u"TzqBarButton",           u"TzqBarLargeButton",   u"TzqBarEdit",
                                       u"TCustomzqBarCombo",      u"TzqBarCombo",         u"TzqBarSubItem",
                                       u"TzqBarListItem",         u"TzqBarContainerItem", u"TzqBarSeparator",
                                       u"TzqBarStatic",           u"TzqBarColorCombo",    u"TzqBarFontNameCombo",
                                       u"TzqBarDateCombo",        u"TzqBarTreeViewCombo", u"TzqBarImageCombo",
                                       u"TzqBarToolbarsListItem", u"TzqBarSpinEdit",      u"TzqBarControlContainerItem",
                                       u"TzqBarProgressItem",     u"TzqBarMRUListItem",   u"TzqBarInPlaceSubItem"};
  const Integer items = Manager->ItemCount();
  // These steps run inside ShowItemAddEditor below and capture locals by reference, so both calls
  // must stay in one scope.
  WhileModal<TzqBarItemAddEditor>({
      [&] {
        TzqBarItemAddEditor* d = Dialog();
        // A failed ASSERT leaves only this lambda, not the test; it guards the uses of d that
        // follow.
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(u"Add New Harnoway Item", d->Caption());
        EXPECT_EQ(263, d->ClientWidth());
        EXPECT_EQ(150, d->ClientHeight());
        EXPECT_TRUE(GetWindowLong(d->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        // the combo boxes take their height from the font
        EXPECT_EQ((TPoint{62, 8}), d->ComboBox1->BoundsRect().TopLeft());
        EXPECT_EQ((TPoint{62, 36}), d->ComboBox2->BoundsRect().TopLeft());
        EXPECT_EQ(194, d->ComboBox1->Width());
        EXPECT_EQ(194, d->ComboBox2->Width());
        // From 62 to 256 is 194, so both edits line up with the combo boxes above.
        EXPECT_EQ((TRect{62, 64, 256, 85}), d->Edit1->BoundsRect());
        EXPECT_EQ((TRect{62, 92, 256, 113}), d->Edit2->BoundsRect());
        EXPECT_EQ((TRect{100, 122, 173, 145}), d->BOk->BoundsRect());
        EXPECT_EQ((TRect{184, 122, 257, 145}), d->BCancel->BoundsRect());
        EXPECT_EQ(100, d->ComboBox1->DropDownCount());
        // the registry's classes that customization shows, in its order
        EXPECT_EQ(visible, Entries(d->ComboBox1));
        EXPECT_EQ(u"TzqBarButton", d->ComboBox1->Items()->Strings(0));
        EXPECT_EQ(0, d->ComboBox1->ItemIndex());
        // The proposal is the class name without its T, plus a number: TzqBarButton gives
        // zqBarButton1.
        EXPECT_EQ(u"zqBarButton1", d->Edit1->Text());
        EXPECT_EQ((std::vector<String>{u"File", u"Encode"}), Entries(d->ComboBox2));
        EXPECT_EQ(1, d->ComboBox2->ItemIndex());
        EXPECT_EQ(u"New Item", d->Edit2->Text());
        EXPECT_EQ(d->Edit1->Handle(), GetFocus());
        EXPECT_TRUE(Drv->SaveToPng(d->Handle(), "bars-item-add-dialog.png"));
      },
      // the next class, chosen with the keys in the type list, brings its own name
      [&] {
        // Focus starts in Edit1, and two steps back reach ComboBox1. Shift is released so that the
        // Down key of a later step arrives without it.
        Drv->KeyDown(VK_SHIFT);
        Drv->PressKey(VK_TAB);
        Drv->PressKey(VK_TAB);
        Drv->KeyUp(VK_SHIFT);
      },
      [&] { EXPECT_EQ(Dialog()->ComboBox1->Handle(), GetFocus()); },
      [&] { Drv->PressKey(VK_DOWN); },
      [&] {
        EXPECT_EQ(1, Dialog()->ComboBox1->ItemIndex());
        // A change of class replaces the text in Edit1, so the test's own name has to be typed
        // after this step.
        EXPECT_EQ(u"zqBarLargeButton1", Dialog()->Edit1->Text());
      },
      [&] { Retype(Dialog()->Edit1, u"EncodeLarge"); },
      [&] { Retype(Dialog()->Edit2, u"Encode file"); },
      [&] { ClickOn(Dialog()->BOk); },
  });
  TzqBarItem* item = zqBarItemEd::ShowItemAddEditor(Manager, 1);
  ASSERT_NE(nullptr, item);
  // Down moved the choice from entry 0 to entry 1, hence TzqBarLargeButton.
  EXPECT_EQ(visible[1], String(item->ClassName()));
  EXPECT_EQ(u"EncodeLarge", item->Name());
  EXPECT_EQ(u"Encode file", item->Caption());
  EXPECT_EQ(1, item->Category());
  EXPECT_EQ(Form, item->Owner());
  EXPECT_EQ(Manager, item->BarManager());
  EXPECT_EQ(items + 1, Manager->ItemCount());
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ItemAddDialog, ARefusedNameIsDroppedSilentlyForAFreshOneAndTheDialogStays) {
  const Integer items = Manager->ItemCount();
  std::vector<std::function<void()>> steps;
  // a name another component has, one that is no identifier, one with a space
  for (const char16_t* name : {u"OpenButton", u"2nd", u"Open file"}) {
    // The name is captured by value because the loop is over before any step runs. Three names
    // with three steps each, plus the final click, make ten steps.
    steps.push_back([this, name] { Retype(Dialog()->Edit1, name); });
    steps.push_back([this] { ClickOn(Dialog()->BOk); });
    steps.push_back([this, name, items] {
      SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)).c_str());
      ASSERT_NE(nullptr, Dialog());
      // mrNone keeps the modal loop running; another result would close the dialog.
      EXPECT_EQ(mrNone, Dialog()->ModalResult());
      // Nothing has been created yet, so number 1 is still free and the same name comes back after
      // each refusal.
      EXPECT_EQ(u"zqBarButton1", Dialog()->Edit1->Text());
      EXPECT_EQ(items, Manager->ItemCount());
      EXPECT_EQ(nullptr, Dialog()->ABarItem);
    });
  }
  // the fresh name is taken as it is
  steps.push_back([this] { ClickOn(Dialog()->BOk); });
  WhileModal<TzqBarItemAddEditor>(steps);
  TzqBarItem* item = zqBarItemEd::ShowItemAddEditor(Manager, 0);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(u"zqBarButton1", item->Name());
  EXPECT_EQ(u"New Item", item->Caption());
  EXPECT_EQ(0, item->Category());
  EXPECT_EQ(items + 1, Manager->ItemCount());
  EXPECT_TRUE(Boxes.empty());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ItemAddDialog, ACategoryIndexOutsideTheCategoriesPreselectsTheFirstAndCancelAddsNothing) {
  const Integer items = Manager->ItemCount();
  // Pairs of the index passed in and the index expected. With two categories, 0 and 1 are kept,
  // while 2 (just past the end), 7 and -1 fall back to 0.
  const std::pair<Integer, Integer> cases[] = {{1, 1}, {0, 0}, {2, 0}, {7, 0}, {-1, 0}};
  for (const auto& [given, selected] : cases) {
    SCOPED_TRACE(given);
    // No case expects -2, so the check after the call fails if the step never ran.
    Integer shown = -2;
    // C++17 does not let a lambda capture a structured binding, so the value is copied under
    // another name.
    WhileModal<TzqBarItemAddEditor>({[&, expected = selected] {
                                       shown = Dialog()->ComboBox2->ItemIndex();
                                       EXPECT_EQ(expected, shown);
                                     },
                                     [&] { ClickOn(Dialog()->BCancel); }});
    EXPECT_EQ(nullptr, zqBarItemEd::ShowItemAddEditor(Manager, given));
    EXPECT_EQ(selected, shown);
  }
  EXPECT_EQ(items, Manager->ItemCount());
}

TEST_F(ItemAddDialog, AtDesignTimeTheDesignerNamesTheNewItem) {
  TTestBarDesigner designer;
  // Design mode and the designer must be in place before the dialog opens, since the name is
  // already proposed when the first step looks.
  Form->SetDesigning(true);
  Manager->SetDesigner(&designer);
  WhileModal<TzqBarItemAddEditor>(
      {[&] { EXPECT_EQ(u"zqBarButtonDesigned", Dialog()->Edit1->Text()); }, [&] { Drv->PressKey(VK_RETURN); }});
  TzqBarItem* item = zqBarItemEd::ShowItemAddEditor(Manager, 0);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(u"zqBarButtonDesigned", item->Name());
  EXPECT_EQ(Form, item->Owner());
  // One request in all, for the class name without its T: accepting the dialog does not ask the
  // designer again.
  EXPECT_EQ((std::vector<String>{u"zqBarButton"}), designer.Asked);
  Form->SetDesigning(false);
}

}  // namespace zqBarItemEdTest
