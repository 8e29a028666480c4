/*
 * Puts a button editor on a form, feeds it keys and mouse input through the headless driver, and
 * compares its buttons, click events and text with what is expected. Input takes effect when the
 * message queue is pumped, so the tests call ProcessMessages between an action and the check that
 * depends on it. The storage tests follow another path: they build a form in code or as text, read
 * it into fresh objects, and look the editor up by name. The spell checker test also installs a
 * global hook, which has to be removed again before the test ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/editors/cxButtonEdit.h"

namespace {

class cxButtonEditTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxButtonEdit::RegisterUnit, 200, -1); }
  // The form owns the editor, so a test need not delete it. Messages are pumped before it is
  // returned, so that its window and layout are settled when a test turns its bounds into screen
  // points.
  TcxButtonEdit* NewEdit() {
    auto* edit = new TcxButtonEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 21);
    Application->ProcessMessages();
    return edit;
  }
  // Control goes down before Return and comes up after it, so that Return is handled while Control
  // counts as held.
  void CtrlEnter() {
    Drv->KeyDown(VK_CONTROL);
    Drv->PressKey(VK_RETURN);
    Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  }
};

TEST_F(cxButtonEditTest, ANewButtonEditorHasOneDefaultEllipsisButtonAndIsRegistered) {
  TcxButtonEdit* edit = NewEdit();
  // One button exists without any being added. The storage tests below depend on this: a stored
  // list has to displace this button, not join it.
  ASSERT_EQ(1, edit->Properties()->Buttons()->Count());
  EXPECT_EQ(bkEllipsis, edit->Properties()->Buttons()->Items(0)->Kind());
  EXPECT_TRUE(edit->Properties()->Buttons()->Items(0)->Default());
  // 16397 is 16384, the Ctrl flag of a shortcut, plus 13, the code of Return. It is the
  // combination that CtrlEnter sends.
  EXPECT_EQ(TShortCut(16397), edit->Properties()->ClickKey());
  EXPECT_EQ(TcxButtonEdit::StaticClass(), TcxButtonEditProperties(nullptr).GetContainerClass().Class);
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  EXPECT_EQ(String(u"ButtonEdit"), registry->GetDescriptionByClass(TcxButtonEditProperties::StaticClass()));
  // The ellipsis button sits at the right end of the editor.
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  // The editor is 150 by 21, so the area leaves 10 pixels at its left and top and 20 and 19 at its
  // right and bottom.
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{origin.X - 10, origin.Y - 10, origin.X + 170, origin.Y + 40},
                                      {Form->Handle()}, "button-edit.png"));
}

// The button settings of the style apply to a button editor; popup and gradient
// settings stay unpublished, and a plain editor publishes none of them.
TEST_F(cxButtonEditTest, OnlyTheButtonStyleValuesArePublished) {
  TcxButtonEdit* edit = NewEdit();
  struct TCase {
    const char16_t* Name;
    bool Published;
  };
  const TCase cases[] = {{u"ButtonStyle", true},       {u"ButtonTransparency", true}, {u"GradientButtons", true},
                         {u"PopupBorderStyle", false}, {u"Gradient", false},          {u"GradientDirection", false}};
  // A mask editor answers the same questions, which shows that the three true results come from
  // the button editor and not from what the two have in common.
  auto* plain = new TcxMaskEdit(Form);
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Name)));
    EXPECT_EQ(c.Published, edit->IsStylePropertyPublished(c.Name, false));
    EXPECT_FALSE(plain->IsStylePropertyPublished(c.Name, false));
  }
}

TEST_F(cxButtonEditTest, StoredButtonsReplaceTheDefaultButton) {
  const std::string description =
      "object Dialog: TForm\n"
      "  object Folder: TcxButtonEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Properties.Buttons = <\n"
      "      item\n"
      "        Kind = bkText\n"
      "        Caption = 'Browse'\n"
      "      end\n"
      "      item\n"
      "        Default = True\n"
      "        Kind = bkEllipsis\n"
      "      end>\n"
      "    Width = 200\n"
      "  end\n"
      "end\n";
  // The dialog has no owner, so the unique_ptr alone frees it, and the editor read into it goes
  // with it.
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  // The cast gives null both when no such component was read and when it has another class, so the
  // assertion below covers both.
  auto* edit = dynamic_cast<TcxButtonEdit*>(dialog->FindComponent(u"Folder"));
  ASSERT_NE(nullptr, edit);
  TcxEditButtons* buttons = edit->Properties()->Buttons();
  // A new editor already holds one button when reading starts. Two stored items must give 2; a
  // count of 3 would mean that they were added to the default one.
  ASSERT_EQ(2, buttons->Count());
  EXPECT_EQ(bkText, buttons->Items(0)->Kind());
  EXPECT_EQ(String(u"Browse"), buttons->Items(0)->Caption());
  EXPECT_EQ(bkEllipsis, buttons->Items(1)->Kind());
  EXPECT_TRUE(buttons->Items(1)->Default());
}

// A form written without buttons (the list was emptied) reads back without
// the default one; a second, inherited read of the same editor that does not
// mention the buttons keeps those of the first read.
TEST_F(cxButtonEditTest, TheButtonsAreReplacedOnlyByTheFirstRead) {
  RegisterClasses({TcxButtonEdit::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Dialog");
  auto* emptied = new TcxButtonEdit(written.get());
  emptied->SetParent(written.get());
  emptied->SetName(u"Folder");
  // A new editor would have 1 button again, so the 0 expected after reading shows that the emptied
  // list itself was carried over.
  emptied->Properties()->Buttons()->Clear();
  // The form is handed over here, so neither written nor emptied may be used after this line.
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = dynamic_cast<TcxButtonEdit*>(read->FindComponent(u"Folder"));
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(0, loaded->Properties()->Buttons()->Count());

  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  ReadComponentFromText(
      u"object Dialog: TForm\n"
      u"  object Folder: TcxButtonEdit\n"
      u"    Properties.Buttons = <\n"
      u"      item\n"
      u"        Kind = bkText\n"
      u"      end\n"
      u"      item\n"
      u"        Kind = bkGlyph\n"
      u"      end>\n"
      u"  end\n"
      u"end\n",
      dialog.get());
  // This reads into the same dialog object. The width of 240 proves that the second read reached
  // the editor of the first one, and the two kinds, neither of them the default bkEllipsis, prove
  // that its buttons were left alone.
  ReadComponentFromText(
      u"inherited Dialog: TForm\n"
      u"  inherited Folder: TcxButtonEdit\n"
      u"    Width = 240\n"
      u"  end\n"
      u"end\n",
      dialog.get());
  auto* edit = dynamic_cast<TcxButtonEdit*>(dialog->FindComponent(u"Folder"));
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(240, edit->Width());
  TcxEditButtons* buttons = edit->Properties()->Buttons();
  ASSERT_EQ(2, buttons->Count());
  EXPECT_EQ(bkText, buttons->Items(0)->Kind());
  EXPECT_EQ(bkGlyph, buttons->Items(1)->Kind());
}

// A button editor in a form description keeps its control settings and
// events, besides its buttons.
TEST_F(cxButtonEditTest, AButtonEditorInAFormKeepsItsPublishedSettings) {
  cxPublished::ExpectPublished(NewEdit(), cxPublished::TextEditorSettings({u"Text", u"TextHint"}));

  RegisterClasses({TcxButtonEdit::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Settings");
  auto* edit = new TcxButtonEdit(written.get());
  edit->SetParent(written.get());
  edit->SetName(u"Folder");
  cxPublished::GiveSettings(edit);
  edit->SetTabStop(false);
  // The default button is changed in place, not added to. Reading must again give 1 button of kind
  // bkText; a surviving default would make it 2.
  edit->Properties()->Buttons()->Items(0)->SetKind(bkText);
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = cxPublished::FindWithSettings<TcxButtonEdit>(read.get(), u"Folder");
  ASSERT_NE(nullptr, loaded);
  EXPECT_FALSE(loaded->TabStop());
  ASSERT_EQ(1, loaded->Properties()->Buttons()->Count());
  EXPECT_EQ(bkText, loaded->Properties()->Buttons()->Items(0)->Kind());
}

TEST_F(cxButtonEditTest, CtrlEnterAndAClickFireTheButtonClickEvent) {
  TcxButtonEdit* edit = NewEdit();
  // The mask takes three digits, so Ctrl+Enter has to reach the button even where typed input is
  // filtered.
  edit->Properties()->SetEditMask(u"000");
  std::vector<Integer> clicks;
  // The handler refers to a local vector while the editor lives on with the form, so nothing may
  // click the button once the test body has ended.
  edit->Properties()->SetOnButtonClick([&](TObject*, Integer AIndex) { clicks.push_back(AIndex); });
  // Keys go to the focused window, which is the inner text control and not the editor around it.
  edit->InnerTextEdit()->GetControl()->SetFocus();
  Application->ProcessMessages();
  CtrlEnter();
  EXPECT_EQ((std::vector<Integer>{0}), clicks);
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  // Six pixels in from the right edge at half height, which is point (144, 10) of the 150 by 21
  // editor, lies on the button.
  Drv->Click(origin.X + edit->Width() - 6, origin.Y + edit->Height() / 2);
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<Integer>{0, 0}), clicks);
  // The click key looks at the button's state too: with the button disabled the count stays at 2.
  edit->Properties()->Buttons()->Items(0)->SetEnabled(false);
  CtrlEnter();
  EXPECT_EQ(2u, clicks.size());
}

// A button pressed and dragged off shows raised; brought back with the
// left button still held it shows pressed again, and a release on it clicks.
TEST_F(cxButtonEditTest, AButtonDraggedOffAndBackWhileHeldShowsPressedAgain) {
  TcxButtonEdit* edit = NewEdit();
  Integer clicks = 0;
  edit->Properties()->SetOnButtonClick([&](TObject*, Integer) { ++clicks; });
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  const TPoint onButton{origin.X + edit->Width() - 6, origin.Y + edit->Height() / 2};
  const TPoint onText{origin.X + 20, origin.Y + edit->Height() / 2};
  // The button's view info is looked up anew at each call, so no pointer to it is kept while the
  // mouse moves and the editor repaints.
  auto state = [&] { return edit->ViewInfo()->ButtonsInfo.at(0)->Data.State; };
  Drv->MoveMouse(onButton.X, onButton.Y);
  // The press is sent without its release, so the button stays held through the two moves that
  // follow.
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(ebsPressed, state());
  Drv->MoveMouse(onText.X, onText.Y);
  Application->ProcessMessages();
  EXPECT_EQ(ebsNormal, state());
  // One pixel above the point of the press is still on the button, so any place on it counts, not
  // just the pressed one.
  Drv->MoveMouse(onButton.X, onButton.Y - 1);
  Application->ProcessMessages();
  EXPECT_EQ(ebsPressed, state());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // One click in all: neither the press nor the return to the button counts, just the release over
  // it.
  EXPECT_EQ(1, clicks);
}

// Writes down the keys the editors tell it, as a spell checker hears them.
class TKeySpellChecker : public IzqSpellCheckerHook {
 public:
  // Entries are a word and a decimal code. Down and up carry key codes while press carries a
  // character code, so typing "a" gives "down 65", "press 97", "up 65".
  std::vector<std::string> Keys;
  // Focus changes leave no entry, so moving the focus into an editor cannot disturb the lists that
  // are compared.
  void EditEnter(TWinControl*, TWinControl*) override {}
  void EditExit(TWinControl*) override {}
  void EditKeyDown(TWinControl*, WORD AKey, TShiftState) override { Keys.push_back("down " + std::to_string(AKey)); }
  void EditKeyPress(TWinControl*, Char AKey) override { Keys.push_back("press " + std::to_string(Integer(AKey))); }
  void EditKeyUp(TWinControl*, WORD AKey, TShiftState) override { Keys.push_back("up " + std::to_string(AKey)); }
  void EditDestroying(TWinControl*) override {}
};

// A spell checker hears a key only where the editor left it standing: a
// character the editor refused, the clear key, the click key and an Escape
// that reverted the value are no typing.
TEST_F(cxButtonEditTest, ASpellCheckerHearsOnlyTheKeysTheEditorKept) {
  struct TCase {
    const char* Name;
    bool TypedBefore;  // "b" typed first, for the keys that act on a value
    // Prepare runs before the editor gets the focus, Act after the recorded keys were cleared.
    // What Prepare causes is therefore not part of Heard.
    std::function<void(TcxButtonEdit*)> Prepare, Act;
    std::vector<std::string> Heard;
    const char16_t* Text;
  };
  const auto none = [](TcxButtonEdit*) {};
  // The codes are 113 for F2, 17 for Control, 13 for Return and 27 for Escape. For the click key
  // the checker hears Control go down, but of Return only the release, since the editor used up
  // its press to click the button. The release of a key is heard in all the cases.
  const std::vector<TCase> cases = {
      {"a typed character", false, none, [&](TcxButtonEdit*) { Type(u"a"); }, {"down 65", "press 97", "up 65"}, u"a"},
      {"a character the editor refuses",
       false,
       [](TcxButtonEdit* e) { e->SetOnEditing([](TObject*, bool& AAllow) { AAllow = false; }); },
       [&](TcxButtonEdit*) { Type(u"a"); },
       {"down 65", "up 65"},
       u""},
      {"the clear key",
       true,
       [&](TcxButtonEdit* e) { e->Properties()->SetClearKey(VK_F2); },
       [&](TcxButtonEdit*) { Key(VK_F2); },
       {"up 113"},
       u""},
      {"the click key", true, none, [&](TcxButtonEdit*) { CtrlEnter(); }, {"down 17", "up 13", "up 17"}, u"b"},
      {"an Escape that reverts the value", true, none, [&](TcxButtonEdit*) { Key(VK_ESCAPE); }, {"up 27"}, u""},
      {"an Escape with nothing to revert",
       true,
       none,
       [&](TcxButtonEdit* e) {
         // Typing "b" marked the value as modified. With the mark taken off, Escape has nothing to
         // revert, so "b" stays and the key is heard in full.
         e->SetModifiedAfterEnter(false);
         Key(VK_ESCAPE);
       },
       {"down 27", "press 27", "up 27"},
       u"b"},
  };
  TKeySpellChecker checker;
  cxControls::SpellChecker = &checker;
  // The hook is global and points at a local object. The guard is declared after the checker and
  // so runs before the checker is destroyed, on an early exit as well.
  auto uninstall = ScopeExit([] { cxControls::SpellChecker = nullptr; });
  for (const TCase& c : cases) {
    // A fresh editor for each case keeps handlers, clear key and text of one case out of the next.
    // Deleting it also takes it out of the form that owns it.
    std::unique_ptr<TcxButtonEdit> edit(NewEdit());
    c.Prepare(edit.get());
    edit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
    if (c.TypedBefore) Type(u"b");
    // The keys of the "b" typed beforehand are dropped here, so that just those of Act are
    // compared.
    checker.Keys.clear();
    c.Act(edit.get());
    EXPECT_EQ(c.Heard, checker.Keys) << c.Name;
    EXPECT_EQ(String(c.Text), edit->Text()) << c.Name;
  }
}

// The mask editor and the button editor keep their control settings and
// events in a form description; a new editor holds every published default.
TEST_F(cxButtonEditTest, TheMaskAndButtonEditorsKeepTheirControlSettingsInAForm) {
  TcxButtonEdit* button = NewEdit();
  auto* mask = new TcxMaskEdit(Form);
  for (TcxCustomEdit* edit : std::initializer_list<TcxCustomEdit*>{mask, button}) {
    cxPublished::ExpectPublished(edit, cxPublished::TextEditorSettings({u"Text", u"TextHint"}),
                                 StringToUTF8(edit->ClassName()));
    for (const TPropInfo* prop : GetPropList(edit->ClassType())) {
      // A control placed on a form has its place in the tab order, which is always written.
      if (prop->HasDefault && prop->Kind != tkClass && prop->Kind != tkString && prop->Kind != tkMethod &&
          String(prop->Name) != u"TabOrder") {
        // A value equal to its declared default is left out when a form is written. Were the
        // default True and a new editor held False, a stored True would be omitted and come back
        // as False.
        EXPECT_TRUE(IsDefaultPropValue(edit, prop)) << StringToUTF8(edit->ClassName() + u"." + prop->Name);
      }
    }
  }

  RegisterClasses({TcxButtonEdit::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Output");
  auto* folder = new TcxButtonEdit(written.get());
  folder->SetParent(written.get());
  folder->SetName(u"Folder");
  // The three settings are moved away from their defaults, because a default would be left
  // unwritten and would match after reading without having been stored.
  folder->SetAnchors({akLeft, akTop, akRight});
  folder->SetEnabled(false);
  folder->SetAutoSize(false);
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = dynamic_cast<TcxButtonEdit*>(read->FindComponent(u"Folder"));
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ((TAnchors{akLeft, akTop, akRight}), loaded->Anchors());
  EXPECT_FALSE(loaded->Enabled());
  EXPECT_FALSE(loaded->AutoSize());
}

}  // namespace
