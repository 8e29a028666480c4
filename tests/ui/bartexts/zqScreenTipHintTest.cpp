/*
 * Matches controls to screen tips and shows the tips as hints, with windows run by the headless
 * driver. The fixture holds a hint style controller, the screen-tip style it creates, a tip
 * repository and a form with two panels. Tests tie tips to controls or actions through the style's
 * links, then ask the style which tip and shortcut a control gets, or let the controller's hint
 * window measure itself. That window is given only a text, so tests measuring a linked tip first
 * name its control to the shared hint controller.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/ActnList.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "core/Utf.h"
#include "framework/Menus.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/bartexts/ScreenTipTestUtil.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/controlbase/zqCustomHint.h"

namespace {

// Screen tips shown through a hint style controller whose style is the
// screen-tip style, over a form with two panels.
class ScreenTipHints : public TScreenTipTest {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    TScreenTipTest::SetUp();
    Repository = NewRepository();
    Controller = new TcxCustomHintStyleController(Root);
    Controller->SetHintStyleClassName(u"TzqScreenTipStyle");
    Style = dynamic_cast<TzqScreenTipStyle*>(Controller->HintStyle());
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 300, 200);
    First = NewPanel();
    Second = NewPanel();
  }
  void TearDown() override {
    delete Form;
    zqCustomHint::ResetHintedControl();
    TScreenTipTest::TearDown();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  TPanel* NewPanel() {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    return panel;
  }
  void Link(TControl* AControl, TzqScreenTip* ATip) {
    TzqScreenTipLink* link = Style->ScreenTipLinks()->Add();
    link->SetControl(AControl);
    link->SetScreenTip(ATip);
  }
  TzqScreenTipWindow* Window() { return dynamic_cast<TzqScreenTipWindow*>(Controller->HintWindow()); }
  // The text a hint-like tip shows; empty for another view info.
  String LikeHintText() {
    // Needs a view info, so CalcHintRect has to run first: ViewInfo() is null once the window is
    // hidden. For a full tip the cast gives null and the marker text makes a failed comparison
    // readable.
    auto* helper = dynamic_cast<TzqHintViewInfoHelper*>(Window()->ViewInfo()->Helper());
    return helper ? helper->Text() : String(u"<full tip>");
  }

  TzqScreenTipRepository* Repository = nullptr;
  TcxCustomHintStyleController* Controller = nullptr;
  TzqScreenTipStyle* Style = nullptr;
  TForm* Form = nullptr;
  TPanel* First = nullptr;
  TPanel* Second = nullptr;
};

TEST_F(ScreenTipHints, StyleIsRegisteredAsScreenTipAndShowsInItsOwnWindow) {
  ASSERT_NE(nullptr, Style);
  EXPECT_EQ(TzqScreenTipStyle::StaticClass(), zqCustomHint::GetHintStyleClasses()->FindByDescription(u"ScreenTip"));
  ASSERT_NE(nullptr, Window());
  EXPECT_EQ(clInfoBk, Window()->Color());
}

TEST_F(ScreenTipHints, FreeingATipOrAControlClearsEveryLinkThatNamesIt) {
  TzqScreenTip* tip = NewTip(Repository, u"Save");
  Link(First, tip);
  Link(Second, tip);
  auto* action = new TAction(Form);
  TzqScreenTipActionLink* actionLink = Style->ScreenTipActionLinks()->Add();
  actionLink->SetAction(action);
  actionLink->SetScreenTip(tip);

  // The three links outlive the tip and must drop their pointer to it, or a later lookup would
  // return freed memory.
  delete tip;
  for (Integer i = 0; i < 2; ++i) EXPECT_EQ(nullptr, Style->ScreenTipLinks()->Items(i)->ScreenTip()) << i;
  EXPECT_EQ(nullptr, actionLink->ScreenTip());

  // A freed control empties only its own link. The link itself stays in the collection, so
  // Items(1) can still be read.
  delete Second;
  EXPECT_EQ(First, Style->ScreenTipLinks()->Items(0)->Control());
  EXPECT_EQ(nullptr, Style->ScreenTipLinks()->Items(1)->Control());
  delete action;
  EXPECT_EQ(nullptr, actionLink->Action());
}

TEST_F(ScreenTipHints, ControlsFindTheirTipThroughTheirLinkTheirActionOrThemselves) {
  TzqScreenTip* own = NewTip(Repository, u"Save");
  TzqScreenTip* byAction = NewTip(Repository, u"Open");
  // First has a link of its own and an action without one: the tip comes from the link, the
  // shortcut from the action.
  Link(First, own);
  auto* save = new TAction(Form);
  save->SetShortCut(scCtrl | 'S');
  First->SetAction(save);
  auto* open = new TAction(Form);
  TzqScreenTipActionLink* link = Style->ScreenTipActionLinks()->Add();
  link->SetAction(open);
  link->SetScreenTip(byAction);
  Second->SetAction(open);

  TzqScreenTip* tip = nullptr;
  String shortCut;
  Style->FindScreenTip(First, tip, shortCut);
  EXPECT_EQ(own, tip);
  EXPECT_EQ(u" (Ctrl+S)", shortCut);
  // Both variables still hold the result for First, so this also checks that an action without a
  // shortcut clears the old text.
  Style->FindScreenTip(Second, tip, shortCut);
  EXPECT_EQ(byAction, tip);
  EXPECT_EQ(u"", shortCut);

  // A control without a link that offers its own tip.
  class TProvidingPanel : public TPanel, public IzqScreenTipProvider {
   public:
    using TPanel::TPanel;
    TzqScreenTip* Tip = nullptr;
    // With no action and no link, tip and shortcut can come only from the provider methods.
    TBasicAction* GetAction() override { return nullptr; }
    TzqScreenTip* GetScreenTip() override { return Tip; }
    void GetShortCut(String& AShortCut) override { AShortCut = u" (F2)"; }
  };
  auto* providing = new TProvidingPanel(Form);
  providing->Tip = byAction;
  Style->FindScreenTip(providing, tip, shortCut);
  EXPECT_EQ(byAction, tip);
  EXPECT_EQ(u" (F2)", shortCut);
}

TEST_F(ScreenTipHints, ATippedControlWithoutHintTextStillGetsAHint) {
  TzqScreenTip* tip = NewTip(Repository, u"Save");
  Link(First, tip);
  // An application shows no hint for an empty text, so the header steps in for a missing hint, and
  // a single blank for a missing header. A tip that takes the hint as its header leaves the empty
  // text alone, and a hint the control already has is kept.
  struct Case {
    const char16_t* Header;
    bool UseHintAsHeader;
    const char16_t* Hint;
    const char16_t* Shown;
  } cases[] = {
      {u"Save", false, u"", u"Save"},
      {u"", false, u"", u" "},
      {u"Save", true, u"", u""},
      {u"Save", false, u"Own hint", u"Own hint"},
  };
  for (const Case& c : cases) {
    tip->Header()->SetText(c.Header);
    tip->SetUseHintAsHeader(c.UseHintAsHeader);
    String hint = c.Hint;
    bool canShow = true;
    THintInfo info;
    info.HintControl = First;
    Style->PrepareShowHint(hint, canShow, info);
    EXPECT_EQ(String(c.Shown), hint) << StringToUTF8(c.Header) << " " << c.UseHintAsHeader;
  }
  String hint;
  bool canShow = true;
  THintInfo info;
  info.HintControl = Second;
  Style->PrepareShowHint(hint, canShow, info);
  EXPECT_EQ(u"", hint);
}

TEST_F(ScreenTipHints, WithoutDescriptionsATipShowsItsHeaderAndShortcutAsOneText) {
  TzqScreenTip* tip = NewTip(Repository, u"Save", u"Writes the job list.");
  Link(First, tip);
  auto* save = new TAction(Form);
  save->SetShortCut(scCtrl | 'S');
  First->SetAction(save);
  zqCustomHint::HintController()->SetHintedControl(First);

  Repository->SetShowDescription(false);
  Window()->CalcHintRect(1000, u"Own hint", nullptr);
  EXPECT_EQ(u"Save (Ctrl+S)", LikeHintText());
  // A tip that takes the hint as its header shows the hint alone.
  tip->SetUseHintAsHeader(true);
  Window()->CalcHintRect(1000, u"Own hint", nullptr);
  EXPECT_EQ(u"Own hint", LikeHintText());

  Repository->SetShowDescription(true);
  const TRect bounds = Window()->CalcHintRect(1000, u"Own hint", nullptr);
  auto* full = dynamic_cast<TzqScreenTipViewInfo*>(Window()->ViewInfo());
  ASSERT_NE(nullptr, full);
  // The hint heads the tip; the shortcut is dropped with it.
  EXPECT_EQ(u"Own hint", full->ScreenTipHelper()->GetBandViewInfos(0)->GetText());
  // 210 is the width of a tip without a glyph. The height depends on the font, so it is compared
  // with itself and only has to be positive.
  EXPECT_EQ(Rect(0, 0, 210, bounds.Bottom), bounds);
  EXPECT_GT(bounds.Bottom, 0);
}

TEST_F(ScreenTipHints, AHintLikeTipIsMeasuredInTheStatusFont) {
  TzqScreenTip* tip = NewTip(Repository, u"Save the converted files", u"Writes the job list.");
  Link(First, tip);
  zqCustomHint::HintController()->SetHintedControl(First);
  Repository->SetShowDescription(false);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  // Doubling keeps the sign of the height and moves the status font away from its usual size, so
  // measuring in another font would show.
  metrics.lfStatusFont.lfHeight *= 2;
  ASSERT_TRUE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  // The expected size is measured on a separate canvas with the same font. The bitmap can be tiny
  // because nothing is drawn on it.
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  bitmap.Canvas()->Font()->SetHandle(CreateFontIndirect(&metrics.lfStatusFont));
  const String text = u"Save the converted files";
  const TSize status{bitmap.Canvas()->TextWidth(text), bitmap.Canvas()->TextHeight(text)};
  // Its margins: 6 and 5 pixels.
  const TRect bounds = Window()->CalcHintRect(1000, u"Own hint", nullptr);
  EXPECT_EQ(text, LikeHintText());
  EXPECT_EQ(status.cx + 11, bounds.Width());
  EXPECT_EQ(status.cy + 11, bounds.Height());
}

TEST_F(ScreenTipHints, ExplicitDisplayForcesTheTipOnlyForTheCall) {
  TzqScreenTip* tip = NewTip(Repository, u"Convert", u"Converts every job of the list into its output format.",
                             u"Press F1 for more help.");
  SetGlyph(tip->Description(), 48, 48, RGB(0, 120, 215));
  const TRect bounds = Style->GetScreenTipBounds(tip, u"");
  EXPECT_EQ(0, bounds.Left);
  EXPECT_EQ(318, bounds.Width());
  // The tip is in force only while the bounds are measured; left set, it would stand in for the
  // tips of controls hinted later.
  EXPECT_EQ(nullptr, Window()->ScreenTip());

  Style->ShowScreenTip(100, 80, tip, u"");
  EXPECT_EQ(nullptr, Window()->ScreenTip());
  ASSERT_TRUE(IsWindowVisible(Window()->Handle()));
  // Painting is done through messages, so they are run before the window is saved as a picture.
  Application->ProcessMessages();
  TRect shown;
  // With a width of 318 the window spans 99 to 418, which is 319 pixels.
  GetWindowRect(Window()->Handle(), &shown);
  // One pixel up and left, and one larger, for the region's offset.
  EXPECT_EQ(Rect(99, 79, 100 + bounds.Width(), 80 + bounds.Height()), shown);
  qvHeadless::Driver().SaveToPng(Window()->Handle(), "screentip_window.png");
  // Hiding the window directly is enough to drop its view info, so anything needed from that must
  // be read before.
  ShowWindow(Window()->Handle(), SW_HIDE);
  EXPECT_EQ(nullptr, Window()->ViewInfo());

  // A style outside a hint style controller has no window to show with.
  TzqScreenTipStyle orphan(Root);
  EXPECT_THROW(orphan.GetScreenTipBounds(tip, u""), EInvalidCast);
}

}  // namespace

// An editor's inner edit stands for the editor, which offers the tip.
TEST_F(ScreenTipHints, AnEditorsInnerEditFindsTheTipItsEditorOffers) {
  class TProvidingEdit : public TcxTextEdit, public IzqScreenTipProvider {
   public:
    using TcxTextEdit::TcxTextEdit;
    TzqScreenTip* Tip = nullptr;
    // There is no action and no link here either, so the tip can be found only by going from the
    // inner edit to its editor.
    TBasicAction* GetAction() override { return nullptr; }
    TzqScreenTip* GetScreenTip() override { return Tip; }
    void GetShortCut(String& AShortCut) override { AShortCut = u" (F3)"; }
  };
  auto* edit = new TProvidingEdit(Form);
  edit->SetParent(Form);
  edit->Tip = NewTip(Repository, u"Name");
  Form->Show();
  Application->ProcessMessages();
  ASSERT_NE(nullptr, edit->InnerControl());
  TzqScreenTip* tip = nullptr;
  String shortCut;
  Style->FindScreenTip(edit->InnerControl(), tip, shortCut);
  EXPECT_EQ(edit->Tip, tip);
  EXPECT_EQ(u" (F3)", shortCut);
}
