// The customization dialog as a user works it at run time: opened and closed
// through the manager, its toolbars list, its commands dragged onto a
// toolbar, its options, and the painters its commands list draws with.

#include <functional>
#include <memory>

#include "BarExtTestUtil.h"
#include "framework/ActnList.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "ui/barext/customize/zqBarCustForm.h"
#include "ui/barext/customize/zqBarNameEd.h"
#include "ui/barext/items/zqBarListItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/skins/zqOffice11.h"

namespace zqBarCustomizationFormTest {

// The form the dialog works on, in the text format of a streamed form. The four toolbars differ in
// what matters to a toolbars list: Tools is an ordinary one, Format can't be closed, Secret is
// hidden and View is merely invisible. Category is an index into Categories.Strings, so 0 means
// File and 1 means Edit. The links name items declared further down, so they can be resolved only
// once those are read. Tests compare captions and descriptions with this text, so changing one
// here means changing it there.
inline const char16_t* const CustomizeFormText =
    u"object MainForm: TBarExtForm\n"
    u"  Left = 0\n"
    u"  Top = 0\n"
    u"  Width = 640\n"
    u"  Height = 240\n"
    u"  Font.Charset = DEFAULT_CHARSET\n"
    u"  Font.Color = clWindowText\n"
    u"  Font.Height = -11\n"
    u"  Font.Name = 'Tahoma'\n"
    u"  TextHeight = 13\n"
    u"  object BarManager: TzqBarManager\n"
    u"    Font.Charset = DEFAULT_CHARSET\n"
    u"    Font.Color = clWindowText\n"
    u"    Font.Height = -11\n"
    u"    Font.Name = 'Tahoma'\n"
    u"    Categories.Strings = (\n"
    u"      'File'\n"
    u"      'Edit')\n"
    u"    Style = bmsStandard\n"
    u"    UseSystemFont = False\n"
    u"    object ToolsBar: TzqBar\n"
    u"      Caption = 'Tools'\n"
    u"      DockedDockingStyle = dsTop\n"
    u"      DockingStyle = dsTop\n"
    u"      ItemLinks = <\n"
    u"        item\n"
    u"          Visible = True\n"
    u"          ItemName = 'NewButton'\n"
    u"        end\n"
    u"        item\n"
    u"          Visible = True\n"
    u"          ItemName = 'CutButton'\n"
    u"        end>\n"
    u"      OneOnRow = True\n"
    u"      Row = 0\n"
    u"      Visible = True\n"
    u"      WholeRow = True\n"
    u"    end\n"
    u"    object FormatBar: TzqBar\n"
    u"      AllowClose = False\n"
    u"      Caption = 'Format'\n"
    u"      DockedDockingStyle = dsTop\n"
    u"      DockingStyle = dsTop\n"
    u"      ItemLinks = <\n"
    u"        item\n"
    u"          Visible = True\n"
    u"          ItemName = 'CopyButton'\n"
    u"        end>\n"
    u"      OneOnRow = True\n"
    u"      Row = 1\n"
    u"      Visible = True\n"
    u"      WholeRow = True\n"
    u"    end\n"
    u"    object SecretBar: TzqBar\n"
    u"      Caption = 'Secret'\n"
    u"      DockedDockingStyle = dsTop\n"
    u"      DockingStyle = dsTop\n"
    u"      Hidden = True\n"
    u"      Row = 2\n"
    u"      Visible = False\n"
    u"    end\n"
    u"    object ViewBar: TzqBar\n"
    u"      Caption = 'View'\n"
    u"      DockedDockingStyle = dsTop\n"
    u"      DockingStyle = dsTop\n"
    u"      Row = 3\n"
    u"      Visible = False\n"
    u"    end\n"
    u"    object NewButton: TzqBarButton\n"
    u"      Caption = '&New'\n"
    u"      Category = 0\n"
    u"      Description = 'Starts a new job'\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object OpenButton: TzqBarButton\n"
    u"      Caption = 'Open'\n"
    u"      Category = 0\n"
    u"      Visible = ivAlways\n"
    u"      ButtonStyle = bsDropDown\n"
    u"    end\n"
    u"    object RecentSub: TzqBarSubItem\n"
    u"      Caption = 'Recent'\n"
    u"      Category = 0\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object WindowList: TzqBarListItem\n"
    u"      Caption = 'Windows'\n"
    u"      Category = 0\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object Places: TzqBarInPlaceSubItem\n"
    u"      Caption = 'Places'\n"
    u"      Category = 0\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object NameEdit: TzqBarEdit\n"
    u"      Caption = 'Name'\n"
    u"      Category = 0\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object SizeCombo: TzqBarCombo\n"
    u"      Caption = 'Size'\n"
    u"      Category = 0\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object CutButton: TzqBarButton\n"
    u"      Caption = 'Cut'\n"
    u"      Category = 1\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object CopyButton: TzqBarButton\n"
    u"      Caption = 'Copy'\n"
    u"      Category = 1\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object PasteButton: TzqBarButton\n"
    u"      Caption = 'Paste'\n"
    u"      Category = 1\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object GoneButton: TzqBarButton\n"
    u"      Caption = 'Gone'\n"
    u"      Category = 1\n"
    u"      Visible = ivNever\n"
    u"    end\n"
    u"  end\n"
    u"end\n";

// Fixture for driving the dialog with simulated mouse input and a clock under the test's control.
// The helpers work in screen coordinates and look the dialog up anew through Dialog(), so they can
// be used again after it was closed and reopened.
class CustomizationDialog : public TBarExtTest {
 protected:
  // The units are registered before InitializeUnits, and the form class before ShowForm, because
  // the form text names classes that must be known when it is read. Exceptions reaching the
  // application are collected in Errors, so a test can check at its end that none occurred.
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarCustForm::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    zqBarNameEd::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    ShowForm(CustomizeFormText);
  }
  // The idle handler and the dialog script are dropped before the base class tears down, so that
  // neither can still act while the form is being destroyed.
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    qvShell::ClearDialogScript();
    TBarExtTest::TearDown();
  }
  // Gives null when no customization form exists, since dynamic_cast passes null through. The
  // tests use this to tell whether the dialog is closed.
  static TzqBarCustomizationForm* Dialog() {
    return dynamic_cast<TzqBarCustomizationForm*>(zqBarCustomCustomizationForm::CustomizationFormInstance());
  }
  TzqBar* Bar(const char16_t* AName) const { return Find<TzqBar>(AName); }
  TzqBarItem* Item(const char16_t* AName) const { return Find<TzqBarItem>(AName); }
  // The clock stands still unless a test advances it, so time is moved on first and the messages
  // that have become due are handled after that.
  void Pump() {
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
  }
  // Opens customizing as "&Customize..." does and lets the dialog paint.
  TzqBarCustomizationForm* Open() {
    // Goes through the manager rather than creating the dialog directly, so the manager's state
    // and events take part. The result is null if no dialog came up, which is why callers check
    // it.
    Manager->Customizing(true);
    Pump();
    return Dialog();
  }
  static TPoint ScreenPointOf(TControl* AControl, const TPoint& AClient) { return AControl->ClientToScreen(AClient); }
  // Advancing the clock by 1,000,000 first separates this click from the one before, so that two
  // calls on the same spot don't merge into a double click. With ADouble the second press follows
  // after just 50,000, which is meant to count as one.
  void ClickAt(const TPoint& AScreen, bool ADouble = false) {
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Drv->PressButton();
    Drv->ReleaseButton();
    if (ADouble) {
      qvClock::Advance(50'000);
      Drv->PressButton();
      Drv->ReleaseButton();
    }
    Application->ProcessMessages();
  }
  // Aims at the middle of the client area, so the control must be on a visible page and not be
  // covered there.
  void ClickOn(TControl* AControl, bool ADouble = false) {
    const TRect r = AControl->ClientRect();
    ClickAt(ScreenPointOf(AControl, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}), ADouble);
  }
  // The middle of a list entry, AX pixels from its left edge (-1: the middle).
  TPoint EntryPoint(TListBox* AList, Integer AIndex, Integer AX = -1) {
    // ItemRect is in the list's client coordinates. For an entry from 0 to 100 the default gives x
    // = 50, while AX = 4 gives x = 4, for a target near the left edge.
    const TRect r = AList->ItemRect(AIndex);
    return ScreenPointOf(AList, TPoint{AX < 0 ? (r.Left + r.Right) / 2 : r.Left + AX, (r.Top + r.Bottom) / 2});
  }
  // Copies the captions in list order, so a test can compare the whole list at once and the result
  // stays valid when the list is refilled.
  static std::vector<String> Entries(TListBox* AList) {
    std::vector<String> result;
    for (Integer i = 0; i < AList->Items()->Count(); ++i) result.push_back(AList->Items()->Strings(i));
    return result;
  }
  // Switches pages by clicking the tab, as a user does, so the page control's own handling runs.
  // The dialog must be open, because Dialog() isn't checked here.
  void ShowPage(TTabSheet* APage) {
    TPageControl* pages = Dialog()->PageControl;
    const TRect tab = pages->TabRect(APage->TabIndex());
    ClickAt(ScreenPointOf(pages, TPoint{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2}));
  }
  // Saves the smallest rectangle that holds both the form and the dialog: the lesser of their left
  // and top edges and the greater of their right and bottom ones. Both windows must exist when
  // this is called.
  bool SaveDialogPicture(const std::string& AFile) {
    std::vector<HWND> windows{Form->Handle(), Dialog()->Handle()};
    RECT r{};
    GetWindowRect(Dialog()->Handle(), &r);
    RECT f{};
    GetWindowRect(Form->Handle(), &f);
    const TRect area{std::min(r.Left, f.Left), std::min(r.Top, f.Top), std::max(r.Right, f.Right),
                     std::max(r.Bottom, f.Bottom)};
    return qvTest::SaveScreenToPng(*Drv, area, windows, AFile);
  }
};

// Three ways of closing must leave the same state: no dialog, customizing off, and one more hide
// event. The counters run through the whole test, so a missed or doubled event shows up in the
// totals.
TEST_F(CustomizationDialog, OpensOnceAndClosingEndsCustomizingEveryWay) {
  Integer shown = 0, hidden = 0;
  Manager->SetOnShowCustomizingForm([&](TObject*) { ++shown; });
  Manager->SetOnHideCustomizingForm([&](TObject*) { ++hidden; });
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_TRUE(Manager->IsCustomizing());
  EXPECT_EQ(u"Customize", dialog->Caption());
  EXPECT_EQ(366, dialog->ClientWidth());
  EXPECT_EQ(310, dialog->ClientHeight());
  EXPECT_FALSE(IsWindowEnabled(Form->Handle())) << "the customized form waits while the dialog is open";
  EXPECT_NE(nullptr, Manager->Designer()) << "at run time the dialog stands in for a designer";
  // Asking again while the dialog is open must neither create a second one nor raise the show
  // event once more; the count therefore stays at 1.
  Manager->Customizing(true);
  EXPECT_EQ(dialog, Dialog());
  EXPECT_EQ(1, shown);

  // "Close"
  ClickOn(dialog->BClose);
  // The pump lets the closing finish before the test looks for the dialog, and the same is done
  // after the other two ways.
  Pump();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_FALSE(Manager->IsCustomizing());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_EQ(nullptr, Manager->Designer());
  EXPECT_EQ(1, hidden);

  // the system menu's close
  dialog = Open();
  ASSERT_NE(nullptr, dialog);
  // Sends what choosing Close in the window's system menu would send, a path that doesn't touch
  // the dialog's button.
  SendMessage(dialog->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_FALSE(Manager->IsCustomizing());
  EXPECT_EQ(2, hidden);

  // the manager's own Customizing(false)
  ASSERT_NE(nullptr, Open());
  // Here the manager starts the closing and not the dialog, so the dialog has to go away by
  // itself.
  Manager->Customizing(false);
  Pump();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_EQ(3, shown);
  EXPECT_EQ(3, hidden);
  // The message after the check is evaluated only when the check fails, so Errors.front() isn't
  // reached while the list is empty.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Shows the commands page, selects its first entry and saves a picture of the dialog together with
// the form.
TEST_F(CustomizationDialog, ShowsItsCommandsPageBesideTheToolbar) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsItems);
  // The first entry is expected to be the New button: it is the one item in the form text with the
  // description that the label must show below.
  ClickAt(EntryPoint(dialog->lbItems, 0));
  // Lets the selection and the label be painted before the picture is taken.
  Pump();
  EXPECT_TRUE(SaveDialogPicture("bars-customization-dialog.png"));
  EXPECT_EQ(u"Starts a new job", dialog->DescriptionLabel->Caption());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace zqBarCustomizationFormTest
