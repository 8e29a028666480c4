// The sub-menu editor on a converter form while its bar manager customizes:
// its caption bar with the menu held open below it, moved and closed with
// the mouse, and commands dragged over it by the manager's drag loop.

#include "tests/ui/barext/customize/BarDialogTestUtil.h"
#include "framework/ComCtrls.h"
#include "ui/barext/customize/zqBarCustForm.h"
#include "ui/barext/customize/zqBarPopupMenuEd.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarSubMenu.h"

namespace zqBarPopupMenuEdTest {

String SubMenuEditorFormText() { return BarExtForm("SubMenuEditor.dfm"); }

class SubMenuEditor : public TBarDialogTest {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    if (WithCustomizationDialog) zqBarCustForm::RegisterUnit();
    zqBarPopupMenuEd::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    ShowForm(SubMenuEditorFormText());
  }
  void TearDown() override {
    if (Manager) Manager->Customizing(false);
    TBarDialogTest::TearDown();
  }
  bool WithCustomizationDialog = false;
  TzqBarSubItem* SubItem(const char16_t* AName) const { return Find<TzqBarSubItem>(AName); }
  TzqBarItemLinks* LinksOf(const char16_t* AName) const { return SubItem(AName)->ItemLinks(); }
  static TzqBarSubMenuEditor* Editor() { return zqBarPopupMenuEd::SubMenuEditorInstance(); }
  static TRect WindowRectOf(TWinControl* AControl) {
    RECT r{};
    GetWindowRect(AControl->Handle(), &r);
    return TRect{r.Left, r.Top, r.Right, r.Bottom};
  }
  static bool IsShown(TWinControl* AControl) {
    return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
  }
  // The menu lies flush under the caption bar, as wide as it.
  static void ExpectMenuUnderEditor() {
    ASSERT_NE(nullptr, Editor());
    TzqBarSubMenuControl* menu = Editor()->SubMenu();
    ASSERT_TRUE(IsShown(menu));
    const TRect editor = WindowRectOf(Editor()), below = WindowRectOf(menu);
    EXPECT_EQ(editor.Left, below.Left);
    EXPECT_EQ(editor.Bottom, below.Top);
    EXPECT_EQ(editor.Width(), below.Width());
  }
  // A point on the caption bar left of its buttons.
  static TPoint CaptionPoint() {
    const TRect r = WindowRectOf(Editor());
    return TPoint{r.Left + 30, r.Top + (r.Height() / 2)};
  }
  TPoint LinkCentre(TzqBar* ABar, Integer AIndex) const {
    TCustomzqBarControl* window = ABar->BarControl();
    const TRect r = ABar->ItemLinks()->Items(AIndex)->ItemRect();
    return window->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // Presses on a bar's link and drags it to ATarget, where the step runs
  // while the manager's drag loop still holds the drag; Escape ends it.
  void DragLinkOver(TzqBar* ABar, Integer AIndex, const TPoint& ATarget, const std::function<void()>& AStep) {
    const TPoint from = LinkCentre(ABar, AIndex);
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(from.X, from.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    auto stage = std::make_shared<Integer>(0);
    Drv->SetIdleHandler([=, this] {
      switch ((*stage)++) {
        case 0: Drv->MoveMouse(ATarget.X - 4, ATarget.Y); return true;
        case 1: Drv->MoveMouse(ATarget.X, ATarget.Y); return true;
        case 2:
          EXPECT_TRUE(Manager->IsDragging());
          AStep();
          Drv->KeyDown(VK_ESCAPE);
          return true;
        default: return false;
      }
    });
    Drv->MoveMouse(from.X + 6, from.Y);
    Application->ProcessMessages();
    Drv->SetIdleHandler(nullptr);
    EXPECT_GE(*stage, 3);
    Drv->KeyUp(VK_ESCAPE);
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
};

TEST_F(SubMenuEditor, OpensAsACaptionBarOverTheOpenMenuThatFollowsItsMoves) {
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"FileMenu"));
  Application->ProcessMessages();
  EXPECT_TRUE(Manager->IsCustomizing());
  TzqBarSubMenuEditor* editor = Editor();
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(u"Harnoway SubMenu Editor", editor->Caption());
  EXPECT_EQ(100, editor->Tag());
  EXPECT_EQ(LinksOf(u"FileMenu"), editor->ItemLinks());
  EXPECT_EQ(0, editor->ClientHeight());
  EXPECT_EQ(editor->Handle(), zqBar::SubMenuEditorWindow());
  EXPECT_EQ(0x84C80000u, GetWindowLong(editor->Handle(), GWL_STYLE) & ~WS_VISIBLE);
  EXPECT_EQ(0x101u, GetWindowLong(editor->Handle(), GWL_EXSTYLE) & 0x101u);
  EXPECT_EQ(0x820u, GetClassLongPtr(editor->Handle(), GCL_STYLE));
  ExpectMenuUnderEditor();
  EXPECT_EQ(editor->SubMenu()->Width(), editor->SubMenuWidth());
  EXPECT_EQ(LinksOf(u"FileMenu"), editor->SubMenu()->ItemLinks());
  {
    const TRect area = WindowRectOf(editor);
    const TRect menu = WindowRectOf(editor->SubMenu());
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{area.Left - 10, area.Top - 10, area.Right + 10, menu.Bottom + 10},
                                        {editor->Handle(), editor->SubMenu()->Handle()}, "bars-subitem-editor.png"));
  }

  // Neither wider nor taller than the caption bar over its menu.
  MINMAXINFO info{};
  SendMessage(editor->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const TRect frame = WindowRectOf(editor);
  for (const POINT& p : {info.ptMinTrackSize, info.ptMaxTrackSize, info.ptMaxSize}) {
    EXPECT_EQ(frame.Width(), p.X);
    EXPECT_EQ(frame.Height(), p.Y);
  }

  // Dragged by its caption, the menu goes along.
  const TPoint grip = CaptionPoint();
  auto stage = std::make_shared<Integer>(0);
  // The window manager's move loop reads the mouse while the button is down.
  Drv->SetIdleHandler([=, this] {
    switch ((*stage)++) {
      case 0: Drv->MoveMouse(grip.X + 20, grip.Y + 10); return true;
      case 1: Drv->MoveMouse(grip.X + 45, grip.Y + 30); return true;
      case 2: Drv->ReleaseButton(); return true;
      default: return false;
    }
  });
  Drv->MoveMouse(grip.X, grip.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(frame.Left + 45, WindowRectOf(editor).Left);
  EXPECT_EQ(frame.Top + 30, WindowRectOf(editor).Top);
  ExpectMenuUnderEditor();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SubMenuEditor, OpeningAgainTurnsTheOneEditorToTheNewLinks) {
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"FileMenu"));
  Application->ProcessMessages();
  TzqBarSubMenuEditor* first = Editor();
  ASSERT_NE(nullptr, first);
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"ToolsMenu"));
  Application->ProcessMessages();
  EXPECT_EQ(first, Editor());
  EXPECT_EQ(LinksOf(u"ToolsMenu"), Editor()->ItemLinks());
  Integer editors = 0;
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
    editors += dynamic_cast<TzqBarSubMenuEditor*>(Screen->CustomForms(i)) ? 1 : 0;
  EXPECT_EQ(1, editors);
  // The former menu does not linger under the editor.
  EXPECT_EQ(nullptr, LinksOf(u"FileMenu")->BarControl());
  ExpectMenuUnderEditor();
  EXPECT_EQ(LinksOf(u"ToolsMenu"), Editor()->SubMenu()->ItemLinks());
}

TEST_F(SubMenuEditor, ADraggedItemOpensTheMenuOnlyWhenTheLinksCanHoldIt) {
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"FileMenu"));
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Editor());
  // The menu closes with a click elsewhere; the caption bar stays.
  ClickAt(TPoint{Form->Left() + 300, Form->Top() + 200});
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Editor());
  ASSERT_EQ(nullptr, Editor()->SubMenu());

  // The File menu cannot hold the Tools menu that holds it: dragged over
  // the editor, nothing opens.
  TzqBar* menuBar = Manager->BarByCaption(u"Main Menu");
  DragLinkOver(menuBar, 1, CaptionPoint(), [&] { EXPECT_EQ(nullptr, Editor()->SubMenu()); });
  EXPECT_EQ(nullptr, Editor()->SubMenu());
  EXPECT_EQ(2, menuBar->ItemLinks()->Count());

  // A command it can hold opens the menu under the caption bar to drop into.
  TzqBar* tools = Manager->BarByCaption(u"Tools");
  DragLinkOver(tools, 0, CaptionPoint(), [&] {
    ASSERT_NE(nullptr, Editor()->SubMenu());
    ExpectMenuUnderEditor();
  });
  EXPECT_EQ(2, LinksOf(u"FileMenu")->Count());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SubMenuEditor, GoesWithTheOwnerOfItsLinksWithNilLinksAndByItsCloseButton) {
  struct Case {
    const char* Name;
    std::function<void()> Ending;
  };
  const Case cases[] = {
      {"the links' owner is freed", [this] { delete SubItem(u"ToolsMenu"); }},
      {"the links are set to nil", [] { Editor()->SetItemLinks(nullptr); }},
      {"the close button is clicked",
       [this] {
         const TRect r = WindowRectOf(Editor());
         // the close box sits at the right end of the caption
         ClickAt(TPoint{r.Right - 12, r.Top + r.Height() / 2});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(nullptr, SubItem(u"FileMenu"));
    TzqBarItemLinks* links = SubItem(u"ToolsMenu") ? LinksOf(u"ToolsMenu") : LinksOf(u"FileMenu");
    zqBarPopupMenuEd::ShowSubMenuEditor(links);
    Application->ProcessMessages();
    ASSERT_NE(nullptr, Editor());
    ASSERT_NE(nullptr, Editor()->SubMenu());
    const HWND window = Editor()->Handle();
    c.Ending();
    Application->ProcessMessages();
    EXPECT_EQ(nullptr, Editor());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, zqBar::SubMenuEditorWindow());
    if (SubItem(u"ToolsMenu")) {
      EXPECT_EQ(nullptr, LinksOf(u"ToolsMenu")->BarControl());
    }
    EXPECT_EQ(nullptr, LinksOf(u"FileMenu")->BarControl());
  }
  EXPECT_TRUE(Errors.empty());
}

// With the customization units running, customizing opens the dialog.
class SubMenuEditorWithDialog : public SubMenuEditor {
 protected:
  void SetUp() override {
    WithCustomizationDialog = true;
    SubMenuEditor::SetUp();
  }
};

TEST_F(SubMenuEditorWithDialog, TurnsTheDialogToItsCommandsShowsInsideTheWorkAreaAndClosesWithIt) {
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"FileMenu"));
  Application->ProcessMessages();
  auto* dialog = dynamic_cast<TzqBarCustomizationForm*>(zqBarCustomCustomizationForm::CustomizationFormInstance());
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(dialog->tsItems, dialog->PageControl->ActivePage());
  ASSERT_NE(nullptr, Editor());
  // it keeps company with the dialog
  EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), GetWindow(Editor()->Handle(), GW_OWNER));

  // hidden above and left of the work area, it comes back with its corner inside
  const TRect area = Screen->MonitorFromWindow(Editor()->Handle())->WorkareaRect();
  Editor()->Hide();
  Editor()->SetBounds(area.Left - 80, area.Top - 50, Editor()->Width(), Editor()->Height());
  dialog->SelectPage(0);
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"FileMenu"));
  Application->ProcessMessages();
  EXPECT_EQ(dialog->tsItems, dialog->PageControl->ActivePage());
  EXPECT_EQ(area.Left, WindowRectOf(Editor()).Left);
  EXPECT_EQ(area.Top, WindowRectOf(Editor()).Top);
  ExpectMenuUnderEditor();

  // the end of customizing closes the dialog and the editor with its menu
  Manager->Customizing(false);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, zqBarCustomCustomizationForm::CustomizationFormInstance());
  EXPECT_EQ(nullptr, Editor());
  EXPECT_EQ(nullptr, LinksOf(u"FileMenu")->BarControl());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SubMenuEditorWithDialog, TheEditorAndTheDialogGoWithTheMainFormWhenItIsHiddenOrShown) {
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"FileMenu"));
  Application->ProcessMessages();
  auto* dialog = dynamic_cast<TzqBarCustomizationForm*>(zqBarCustomCustomizationForm::CustomizationFormInstance());
  ASSERT_NE(nullptr, dialog);
  ASSERT_TRUE(IsShown(Editor()));
  ShowWindow(Form->Handle(), SW_HIDE);
  Application->ProcessMessages();
  EXPECT_FALSE(IsShown(Editor()));
  EXPECT_FALSE(IsShown(dialog));
  ShowWindow(Form->Handle(), SW_SHOWNA);
  Application->ProcessMessages();
  EXPECT_TRUE(IsShown(Editor()));
  EXPECT_TRUE(IsShown(dialog));
  EXPECT_NE(Editor()->Handle(), GetActiveWindow()) << "the editor comes back without taking the activation";
  // Outside customizing the main form's showing leaves them alone.
  Manager->Customizing(false);
  Application->ProcessMessages();
  ShowWindow(Form->Handle(), SW_HIDE);
  ShowWindow(Form->Handle(), SW_SHOW);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Editor());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SubMenuEditor, TheUnitFillsTheDragLoopsSlotWhileItRuns) {
  EXPECT_NE(nullptr, zqBar::SubMenuEditorWindow);
  EXPECT_EQ(nullptr, zqBar::SubMenuEditorWindow());
  zqBarPopupMenuEd::ShowSubMenuEditor(LinksOf(u"FileMenu"));
  Application->ProcessMessages();
  Manager->Customizing(false);
  delete Form;
  Form = nullptr;
  Manager = nullptr;
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Editor());
  FinalizeUnits();
  EXPECT_EQ(nullptr, zqBar::SubMenuEditorWindow);
}

}  // namespace zqBarPopupMenuEdTest
