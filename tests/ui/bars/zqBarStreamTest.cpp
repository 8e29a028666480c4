/*
 * Checks that a form with a bar manager survives the trip through its text description: text is
 * read into live components, their state is asserted through accessors, and the form is written
 * out again and compared with expected text. The BarStream fixture swaps the base fixture's form
 * for one that a test reads or builds itself, held in the shared Form pointer. Tests that read a
 * second form delete the first and clear the pointer beforehand. Malformed text is expected to end
 * in EReadError, and a form class with logging handlers shows that events are bound by method
 * name.
 */
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "platform/WinShell.h"
#include "ui/foundation/cxControls.h"
#include "ui/bars/zqBarToolbarControl.h"

// A form whose handlers take the manager's toolbar events.
class TBarEventsForm : public TForm {
  QV_CLASS(TBarEventsForm, TForm)
 public:
  using TForm::TForm;
  // The three handlers put their own word before the toolbar's caption, so one log shows which
  // handler ran, in which order and for which toolbar, as in "before Tools".
  void ToolsBeforeReset(TzqBarManager*, TzqBar* ABar) { Log.push_back(u"before " + ABar->Caption()); }
  void ToolsAfterReset(TzqBarManager*, TzqBar* ABar) { Log.push_back(u"after " + ABar->Caption()); }
  void ToolsClose(TzqBarManager*, TzqBar* ABar) { Log.push_back(u"close " + ABar->Caption()); }
  std::vector<String> Log;
};
// Lists the handlers that the event test names in its description text, such as OnBarClose =
// ToolsClose. A handler added to the form for use in a description belongs here too.
const TMethodEntry BarEventsFormMethods[] = {QV_METHOD(TBarEventsForm, ToolsBeforeReset),
                                             QV_METHOD(TBarEventsForm, ToolsAfterReset),
                                             QV_METHOD(TBarEventsForm, ToolsClose)};
QV_CLASS_IMPL_METHODS(TBarEventsForm, TForm, BarEventsFormMethods)

namespace {

// Fixture for reading and writing descriptions. It drops the form the base fixture made, so a test
// starts without one and sets Form through Load or by hand.
class BarStream : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    // The descriptions name TzqBarItem as an object class, and the reader has to find the class by
    // that name. TearDown takes the registration back so that it does not reach into other tests.
    RegisterClass(TzqBarItem::StaticClass());
    // The pointer is cleared with the deletion because some tests fail or finish before they set
    // Form again, and it must not keep pointing at a freed form.
    delete Form;
    Form = nullptr;
  }
  void TearDown() override {
    UnRegisterClass(TzqBarItem::StaticClass());
    TBarsTest::TearDown();
  }
  // Reads the text into a new, ownerless form and keeps the result in Form. The old value of Form
  // is overwritten without being deleted, so a test that already has a form deletes it first. If
  // the reader throws, the assignment does not happen and Form stays as it was.
  TForm* Load(const String& AText) {
    Form = static_cast<TForm*>(ReadComponentFromText(AText, new TForm(nullptr)));
    return Form;
  }
};

// Both input and expected output of the round trip, so the order of the properties, the
// indentation and the omitted defaults are all part of the test. Play states Enabled = False while
// Open and Stop say nothing about it, and the group Transport names its two items after they have
// been declared.
const char16_t* const FormText =
    u"object Form: TForm\n"
    u"  Left = 0\n"
    u"  Top = 0\n"
    u"  Width = 320\n"
    u"  Height = 240\n"
    u"  ClientWidth = 312\n"
    u"  ClientHeight = 210\n"
    u"  Font.Charset = DEFAULT_CHARSET\n"
    u"  Font.Color = clWindowText\n"
    u"  Font.Height = -11\n"
    u"  Font.Name = 'Tahoma'\n"
    u"  TextHeight = 13\n"
    u"  object Manager: TzqBarManager\n"
    u"    Categories.Strings = (\n"
    u"      'Default'\n"
    u"      'Media')\n"
    u"    MostRecentItemsPercents = 90\n"
    u"    NotDocking = [dsLeft, dsRight]\n"
    u"    ShowHint = False\n"
    u"    Style = bmsFlat\n"
    u"    DockControlHeights = (\n"
    u"      0\n"
    u"      0\n"
    u"      83\n"
    u"      0)\n"
    u"    object Open: TzqBarItem\n"
    u"      Caption = '&Open...'\n"
    u"      Category = 0\n"
    u"      Hint = 'Open|Adds files to the queue'\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object Play: TzqBarItem\n"
    u"      Caption = 'Play'\n"
    u"      Category = 1\n"
    u"      Enabled = False\n"
    u"      MergeOrder = 2\n"
    u"      Visible = ivInCustomizing\n"
    u"    end\n"
    u"    object Stop: TzqBarItem\n"
    u"      Caption = 'Stop'\n"
    u"      Category = 1\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object Transport: TzqBarGroup\n"
    u"      Items = (\n"
    u"        'Play'\n"
    u"        'Stop')\n"
    u"    end\n"
    u"  end\n"
    u"end\n";

// Checks single values first, so that a reading error is told apart from a writing error, and
// compares the whole text last.
TEST_F(BarStream, AFormDescriptionLoadsAndWritesBackTheSameText) {
  TForm* form = Load(FormText);
  auto* manager = static_cast<TzqBarManager*>(form->FindComponent(u"Manager"));
  ASSERT_NE(nullptr, manager);
  ASSERT_EQ(3, manager->ItemCount());
  EXPECT_EQ(2, manager->Categories()->Count());
  EXPECT_EQ(90, manager->MostRecentItemsPercents());
  EXPECT_EQ(bmsFlat, manager->Style());
  // The list in the text is 0, 0, 83, 0, one number per line, so the third entry, index 2, holds
  // the 83.
  EXPECT_EQ(83, manager->DockControlSizes()[2]);
  EXPECT_EQ(0, manager->DockControlSizes()[0]);
  TzqBarItem* play = manager->GetItemByName(u"Play");
  ASSERT_NE(nullptr, play);
  EXPECT_EQ(manager, play->BarManager());
  EXPECT_EQ(ivInCustomizing, play->Visible());
  EXPECT_FALSE(play->Enabled());
  ASSERT_EQ(1, manager->GroupCount());
  EXPECT_EQ(2, manager->GetGroup(0)->Count());
  // The group's entries are names in the text. Comparing pointers shows that the name 'Play' was
  // resolved to the manager's own item and not to a second one.
  EXPECT_EQ(play, manager->GetGroup(0)->GetItem(0));
  EXPECT_EQ(u"Open|Adds files to the queue", manager->GetItemByName(u"Open")->Hint());
  // Reading a description is not an edit: the setters that run during loading must not leave the
  // manager marked as modified.
  EXPECT_FALSE(manager->Modified());

  // Comparing the complete text also catches properties written needlessly, such as an Enabled
  // line for Stop, which a search for single lines would miss.
  EXPECT_EQ(String(FormText), WriteText(form));
}

// The first button sets three properties and the second just its key tip, so the test covers
// stored values as well as the defaults that a collection item falls back to.
TEST_F(BarStream, ABarsCaptionButtonsKeepTheirKeyTips) {
  const String text =
      u"object Form: TForm\n"
      u"  object Manager: TzqBarManager\n"
      u"    object Tools: TzqBar\n"
      u"      Caption = 'Tools'\n"
      u"      CaptionButtons = <\n"
      u"        item\n"
      u"          Enabled = False\n"
      u"          Hint = 'Pin'\n"
      u"          KeyTip = 'PN'\n"
      u"        end\n"
      u"        item\n"
      u"          KeyTip = 'X'\n"
      u"        end>\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  TForm* form = Load(text);
  auto* bar = static_cast<TzqBar*>(form->FindComponent(u"Tools"));
  ASSERT_NE(nullptr, bar);
  TzqBarCaptionButtons* buttons = bar->CaptionButtons();
  ASSERT_EQ(2, buttons->Count());
  EXPECT_EQ(u"PN", buttons->Items(0)->KeyTip());
  EXPECT_EQ(u"Pin", buttons->Items(0)->Hint());
  EXPECT_FALSE(buttons->Items(0)->Enabled());
  EXPECT_EQ(u"X", buttons->Items(1)->KeyTip());
  // The second item has no Enabled line, so it must come up enabled even though the item read just
  // before it was disabled.
  EXPECT_TRUE(buttons->Items(1)->Enabled());
  const std::string written = StringToUTF8(WriteText(form));
  // The fragment is searched with its exact indentation and up to the closing bracket. That way
  // the second button is shown to write its KeyTip alone, without lines for its default hint and
  // enabled state.
  EXPECT_NE(std::string::npos, written.find("      CaptionButtons = <\n"
                                            "        item\n"
                                            "          Enabled = False\n"
                                            "          Hint = 'Pin'\n"
                                            "          KeyTip = 'PN'\n"
                                            "        end\n"
                                            "        item\n"
                                            "          KeyTip = 'X'\n"
                                            "        end>\n"))
      << written;
  // A copy of the bar copies its buttons with their tips.
  TzqBar* copy = static_cast<TzqBarManager*>(form->FindComponent(u"Manager"))->Bars()->Add();
  copy->CaptionButtons()->Assign(buttons);
  ASSERT_EQ(2, copy->CaptionButtons()->Count());
  EXPECT_EQ(u"PN", copy->CaptionButtons()->Items(0)->KeyTip());
}

// Follows a glyph from a local bitmap into a toolbar, through the text and back, with a second
// toolbar that has no glyph as the counterexample.
TEST_F(BarStream, ABarsGlyphIsACopyWrittenOnlyWhenThereIsOne) {
  Form = new TForm(nullptr);
  Form->SetName(u"Form");
  auto* manager = new TzqBarManager(Form);
  manager->SetName(u"Manager");
  TzqBar* with = manager->Bars()->Add();
  with->SetName(u"With");
  TzqBar* without = manager->Bars()->Add();
  without->SetName(u"Without");
  TBitmap glyph;
  glyph.SetSize(16, 12);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 12});
  with->SetGlyph(&glyph);
  // Shrinking the source after SetGlyph proves the copy: if the toolbar shared the bitmap, its
  // glyph would now be 1 pixel wide and not 16.
  glyph.SetSize(1, 1);
  EXPECT_EQ(16, with->Glyph()->Width());
  const std::string written = StringToUTF8(WriteText(Form));
  const size_t at = written.find("Glyph.Data");
  ASSERT_NE(std::string::npos, at) << written;
  // The search goes on one character past the first hit, so a second Glyph.Data anywhere later in
  // the text would be found. The toolbar without a picture must not write an empty one.
  EXPECT_EQ(std::string::npos, written.find("Glyph.Data", at + 1)) << written;
  // The two positions place the data between the names of the toolbars: after "object With" and
  // before "object Without", hence inside the first one.
  EXPECT_LT(written.find("object With"), at);
  EXPECT_GT(written.find("object Without"), at);

  // Read back: the same picture on the first bar, none on the second.
  delete Form;
  // Load overwrites Form, so the first form is deleted and the pointer cleared before the written
  // text is read into a new one.
  Form = nullptr;
  TForm* form = Load(UTF8ToString(written));
  auto* read = static_cast<TzqBar*>(form->FindComponent(u"With"));
  auto* empty = static_cast<TzqBar*>(form->FindComponent(u"Without"));
  ASSERT_NE(nullptr, read);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(16, read->Glyph()->Width());
  EXPECT_EQ(12, read->Glyph()->Height());
  // Point (5, 5) lies inside the 16 by 12 area that was filled with red, so its colour shows that
  // the pixels came back and not just the size.
  EXPECT_EQ(clRed, read->Glyph()->Canvas()->Pixels(5, 5));
  EXPECT_TRUE(empty->Glyph()->Empty());
  // A copy of the bar has the picture too.
  empty->Assign(read);
  EXPECT_EQ(16, empty->Glyph()->Width());
  // Passing null is the way to take a glyph away; the toolbar then reports an empty bitmap, not a
  // null one.
  read->SetGlyph(nullptr);
  EXPECT_TRUE(read->Glyph()->Empty());
}

// Own overrides the manager's colour, border and docking permission, while Plain states none of
// these. Comparing the two shows which values are a control's own and which are taken from the
// manager.
TEST_F(BarStream, AUserDockControlKeepsItsSettingsInTheFormDescription) {
  const String text =
      u"object Form: TForm\n"
      u"  ClientWidth = 312\n"
      u"  ClientHeight = 210\n"
      u"  object Manager: TzqBarManager\n"
      u"  end\n"
      u"  object Own: TzqBarDockControl\n"
      u"    Left = 0\n"
      u"    Top = 0\n"
      u"    Width = 30\n"
      u"    Height = 200\n"
      u"    Align = dalLeft\n"
      u"    AllowDocking = False\n"
      u"    BarManager = Manager\n"
      u"    Color = clRed\n"
      u"    ParentColor = False\n"
      u"    SunkenBorder = True\n"
      u"    UseOwnColor = True\n"
      u"    UseOwnSunkenBorder = True\n"
      u"  end\n"
      u"  object Plain: TzqBarDockControl\n"
      u"    Left = 0\n"
      u"    Top = 0\n"
      u"    Width = 100\n"
      u"    Height = 0\n"
      u"    Align = dalTop\n"
      u"    BarManager = Manager\n"
      u"  end\n"
      u"end\n";
  TForm* form = Load(text);
  auto* manager = static_cast<TzqBarManager*>(form->FindComponent(u"Manager"));
  auto* own = static_cast<TzqBarDockControl*>(form->FindComponent(u"Own"));
  auto* plain = static_cast<TzqBarDockControl*>(form->FindComponent(u"Plain"));
  ASSERT_NE(nullptr, own);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(dalLeft, own->DockAlign());
  // The text gives Align alone; the docking style dsLeft follows from dalLeft.
  EXPECT_EQ(dsLeft, own->DockingStyle());
  EXPECT_EQ(manager, own->BarManager());
  EXPECT_FALSE(own->AllowDocking());
  EXPECT_EQ(clRed, own->Color());
  EXPECT_TRUE(own->UseOwnColor());
  EXPECT_TRUE(own->SunkenBorder());
  // Own is sunken while the manager is not, so the value seen on Own is its own setting and has
  // not been pushed up to the manager.
  EXPECT_FALSE(manager->SunkenBorder());
  // The other follows the manager's colour and border: it writes neither.
  EXPECT_FALSE(plain->UseOwnColor());
  EXPECT_TRUE(plain->ParentColor());
  EXPECT_TRUE(plain->AllowDocking());
  // Aligned to the form, they take its client height and width.
  const std::string written = StringToUTF8(WriteText(form));
  // The sizes differ from the text that was read. Own came in 200 high and is written with 210,
  // the form's ClientHeight, but keeps its width of 30; Plain came in 100 wide and is written with
  // 312, the ClientWidth, but keeps its height of 0.
  EXPECT_NE(std::string::npos, written.find("  object Own: TzqBarDockControl\n"
                                            "    Left = 0\n"
                                            "    Top = 0\n"
                                            "    Width = 30\n"
                                            "    Height = 210\n"
                                            "    Align = dalLeft\n"
                                            "    AllowDocking = False\n"
                                            "    BarManager = Manager\n"
                                            "    Color = clRed\n"
                                            "    ParentColor = False\n"
                                            "    SunkenBorder = True\n"
                                            "    UseOwnColor = True\n"
                                            "    UseOwnSunkenBorder = True\n"
                                            "  end\n"
                                            "  object Plain: TzqBarDockControl\n"
                                            "    Left = 0\n"
                                            "    Top = 0\n"
                                            "    Width = 312\n"
                                            "    Height = 0\n"
                                            "    Align = dalTop\n"
                                            "    BarManager = Manager\n"
                                            "  end\n"))
      << written;
}

// Older text stores toolbars as items of a Bars collection, where today's text has a nested object
// for each. The items' Name values survive as old names, by which the toolbars can still be looked
// up.
TEST_F(BarStream, AnOlderDescriptionsToolbarCollectionBecomesToolbars) {
  TForm* form = Load(
      u"object Form: TForm\n"
      u"  object Manager: TzqBarManager\n"
      u"    Bars = <\n"
      u"      item\n"
      u"        Caption = 'Transport'\n"
      u"        DockingStyle = dsTop\n"
      u"        Name = 'OldTransport'\n"
      u"        Row = 0\n"
      u"        Visible = True\n"
      u"      end\n"
      u"      item\n"
      u"        Caption = 'Files'\n"
      u"        Name = 'OldFiles'\n"
      u"      end>\n"
      u"  end\n"
      u"end\n");
  auto* manager = static_cast<TzqBarManager*>(form->FindComponent(u"Manager"));
  ASSERT_NE(nullptr, manager);
  ASSERT_EQ(2, manager->Bars()->Count());
  TzqBar* transport = manager->BarByOldName(u"OldTransport");
  ASSERT_NE(nullptr, transport);
  EXPECT_EQ(u"Transport", transport->Caption());
  EXPECT_EQ(dsTop, transport->DockingStyle());
  EXPECT_TRUE(transport->Visible());
  // The stored name is kept apart from the component name, so BarByOldName finds the toolbar
  // although Name returns something else.
  EXPECT_NE(u"OldTransport", transport->Name());
  ASSERT_NE(nullptr, manager->BarByOldName(u"OldFiles"));
  EXPECT_EQ(u"Files", manager->BarByOldName(u"OldFiles")->Caption());
  // Written again, they are toolbars of today's form.
  const String back = WriteText(form);
  EXPECT_EQ(String::npos, back.find(u"Bars = <"));
  EXPECT_NE(String::npos, back.find(u"Caption = 'Transport'"));
}

// The first text gives a single number where DockControlHeights takes a list; the second names a
// style that does not exist.
TEST_F(BarStream, BrokenDescriptionsRaiseReadErrors) {
  const char16_t* broken[] = {
      u"object Form: TForm\n  object M: TzqBarManager\n    DockControlHeights = 83\n  end\nend\n",
      u"object Form: TForm\n  object M: TzqBarManager\n    Style = bmsNoSuch\n  end\nend\n",
  };
  for (const char16_t* text : broken) {
    // The form stays in a local pointer because the read throws and returns nothing; the test
    // frees it itself. The manager count of 0 afterwards shows that a manager created before the
    // error went with its form.
    auto* form = new TForm(nullptr);
    EXPECT_THROW(ReadComponentFromText(text, form), EReadError);
    delete form;
    EXPECT_EQ(0, ManagerCount());
  }
}

}  // namespace

namespace {

// The manager starts with one category, so the two added here get indexes 1 and 2 and the lists in
// the text have three entries.
TEST_F(BarStream, CategoryVisibilitiesGoThroughTheFormDescription) {
  Form = new TForm(nullptr);
  Form->SetName(u"Form");
  auto* manager = new TzqBarManager(Form);
  manager->SetName(u"Manager");
  manager->Categories()->Add(u"Tools");
  manager->Categories()->Add(u"Extra");
  String plain = WriteText(Form);
  // Values every new category has are not written.
  EXPECT_EQ(String::npos, plain.find(u"ItemsVisibles"));
  // "Visibles" is also the ending of "ItemsVisibles", so this search covers both property names.
  EXPECT_EQ(String::npos, plain.find(u"Visibles"));
  manager->SetCategoryItemsVisible(1, ivNever);
  manager->SetCategoryItemsVisible(2, ivInCustomizing);
  manager->SetCategoryVisible(0, false);
  String text = WriteText(Form);
  // The item visibilities are written as ordinals: 2 for the untouched category 0, which is
  // ivAlways, then 0 for ivNever and 1 for ivInCustomizing. The categories' own visibility is
  // written as a list of booleans.
  EXPECT_NE(String::npos, text.find(u"    Categories.ItemsVisibles = (\n      2\n      0\n      1)\n"));
  EXPECT_NE(String::npos, text.find(u"    Categories.Visibles = (\n      False\n      True\n      True)\n"));
  delete Form;
  Form = nullptr;
  TzqBarManager* read = static_cast<TzqBarManager*>(Load(text)->FindComponent(u"Manager"));
  ASSERT_EQ(3, read->Categories()->Count());
  EXPECT_EQ(ivAlways, read->GetCategoryItemsVisible(0));
  EXPECT_EQ(ivNever, read->GetCategoryItemsVisible(1));
  EXPECT_EQ(ivInCustomizing, read->GetCategoryItemsVisible(2));
  EXPECT_FALSE(read->GetCategoryVisible(0));
  EXPECT_TRUE(read->GetCategoryVisible(1));
  EXPECT_EQ(text, WriteText(Form));
  // An unknown stream-only name of the list is an error of the description.
  String bad = text;
  // 19 is the length of "Categories.Visibles". Changing its last letter makes the name unknown and
  // leaves the rest of the text valid, so the exception can be put down to the name.
  bad.replace(bad.find(u"Categories.Visibles"), 19, u"Categories.Visibled");
  delete Form;
  // The form is put into Form before the read, because the expected exception means that no result
  // comes back to assign.
  Form = new TForm(nullptr);
  EXPECT_THROW(ReadComponentFromText(bad, Form), EReadError);
}

// The root is a TBarEventsForm, since the handlers named in the text are methods of the form being
// read.
TEST_F(BarStream, TheToolbarResetAndCloseEventsAreTheFormsHandlers) {
  RegisterClass(TBarEventsForm::StaticClass());
  const String text =
      u"object Events: TBarEventsForm\n"
      u"  object Manager: TzqBarManager\n"
      u"    OnBarAfterReset = ToolsAfterReset\n"
      u"    OnBarBeforeReset = ToolsBeforeReset\n"
      u"    OnBarClose = ToolsClose\n"
      u"  end\n"
      u"end\n";
  auto* form = static_cast<TBarEventsForm*>(ReadComponentFromText(text, new TBarEventsForm(nullptr)));
  Form = form;
  auto* manager = static_cast<TzqBarManager*>(form->FindComponent(u"Manager"));
  ASSERT_NE(nullptr, manager);
  TzqBar* bar = manager->Bars()->Add();
  bar->SetCaption(u"Tools");
  // Fires the events by hand in the order before, after, close, which is the order the log must
  // show. An event that was not bound would be empty and convert to false.
  for (const TzqBarEvent* event : {&manager->OnBarBeforeReset(), &manager->OnBarAfterReset(), &manager->OnBarClose()}) {
    ASSERT_TRUE(static_cast<bool>(*event));
    (*event)(manager, bar);
  }
  EXPECT_EQ((std::vector<String>{u"before Tools", u"after Tools", u"close Tools"}), form->Log);
  const String back = WriteText(form);
  for (const char16_t* line :
       {u"OnBarAfterReset = ToolsAfterReset", u"OnBarBeforeReset = ToolsBeforeReset", u"OnBarClose = ToolsClose"})
    EXPECT_NE(String::npos, back.find(line)) << StringToUTF8(line);
  // The form goes before its class is unregistered, and the pointer is cleared because the
  // fixture's teardown still follows.
  delete Form;
  Form = nullptr;
  UnRegisterClass(TBarEventsForm::StaticClass());
}

}  // namespace

namespace {

// Deleting the links that lost their item happens once the manager has
// loaded, so that the form's designer hears of the change.
TEST_F(BarStream, ADesignedFormWithoutALinksItemTellsItsDesignerOfTheDeletion) {
  const String text =
      u"object Form: TForm\n"
      u"  object Manager: TzqBarManager\n"
      u"    object Tools: TzqBar\n"
      u"      Caption = 'Tools'\n"
      u"      DockingStyle = dsTop\n"
      u"      ItemLinks = <\n"
      u"        item\n"
      u"          ItemName = 'Gone'\n"
      u"        end>\n"
      u"      Visible = True\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  // Static, so that the lambda below can reach it without a capture. It therefore outlives a run
  // of the test and has to be emptied at the start.
  static std::vector<TComponent*> told;
  told.clear();
  cxControls::DesignerModifiedProc = [](TComponent* ARoot) { told.push_back(ARoot); };
  // Undoes the global hook and the dialog script on leaving the test, also when an ASSERT returns
  // early.
  auto restore = ScopeExit([] {
    cxControls::DesignerModifiedProc = nullptr;
    qvShell::ClearDialogScript();
  });
  // The answer is scripted before the read because the question comes up during loading: a link
  // names the item 'Gone', which the description does not contain. IDYES lets the link be deleted.
  qvShell::SetDialogAnswers({qvShell::Answer(IDYES)});
  auto* root = new TForm(nullptr);
  // Design mode is set on the root before reading, so that it already holds when the manager
  // finishes loading.
  root->SetDesigning(true);
  Form = static_cast<TForm*>(ReadComponentFromText(text, root));
  auto* manager = static_cast<TzqBarManager*>(Form->FindComponent(u"Manager"));
  ASSERT_NE(nullptr, manager);
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(0, manager->BarByCaption(u"Tools")->ItemLinks()->Count());
  EXPECT_TRUE(manager->Modified());
  ASSERT_FALSE(told.empty());
  // The designer may be told more than once; what matters is that each call names the form as the
  // root that changed.
  for (TComponent* root : told) EXPECT_EQ(Form, root);
}

}  // namespace
