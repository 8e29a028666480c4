// The quick access group button: where it may stand, the toolbar it may show,
// how it follows its toolbar, and its drop-down of the group.

#include <gtest/gtest.h>

#include "RibbonGroupsTestUtil.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

namespace {

class RibbonQuickAccessGroupButton : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    Font = AddGroup(Home, u"Font", {u"Bold", u"Italic", u"Underline"});
    Paragraph = AddGroup(Home, u"Paragraph", {u"Left", u"Right"});
    Qat = Bar(u"Qat");
    Qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
    Plain = Bar(u"Plain");
    ShowForm();
  }
  TzqRibbonQuickAccessGroupButton* NewButton(TzqBar* AToolbar = nullptr) {
    auto* button =
        static_cast<TzqRibbonQuickAccessGroupButton*>(Manager->AddItem(TzqRibbonQuickAccessGroupButton::StaticClass()));
    button->SetToolbar(AToolbar);
    return button;
  }
  // Placed on the quick access toolbar after the checks the toolbar runs.
  TzqBarItemLink* Place(TzqRibbonQuickAccessGroupButton* AButton) {
    String error;
    EXPECT_TRUE(AButton->CanPlaceOnBar(false, Qat, error)) << std::string(error.begin(), error.end());
    TzqBarItemLink* link = Qat->ItemLinks()->Add(AButton);
    // The toolbar's window makes the new link's control.
    if (TzqBarControl* control = Qat->BarControl()) control->RebuildBar(true);
    Application->ProcessMessages();
    return link;
  }
  // The control that shows ALink on the quick access toolbar's window.
  TzqRibbonQuickAccessGroupButtonControl* ControlOf(TzqBarItemLink* ALink) {
    TzqBarItemLinks* links = zqRibbonQuickAccessGroupButton::ToolbarLinks(Qat);
    for (Integer i = 0; links && i < links->Count(); ++i)
      if (links->Items(i)->RealItemLink() == ALink)
        return dynamic_cast<TzqRibbonQuickAccessGroupButtonControl*>(links->Items(i)->Control());
    return nullptr;
  }
  static std::string Text(const String& S) { return std::string(S.begin(), S.end()); }
  TzqBar* Font = nullptr;
  TzqBar* Paragraph = nullptr;
  TzqBar* Qat = nullptr;
  TzqBar* Plain = nullptr;
};

TEST_F(RibbonQuickAccessGroupButton, PlacementIsRefusedWithTheThreeTexts) {
  TzqRibbonQuickAccessGroupButton* font = NewButton(Font);
  Place(font);
  TzqRibbonQuickAccessGroupButton* loose = NewButton(Plain);
  TzqRibbonQuickAccessGroupButton* second = NewButton(Font);
  struct TCase {
    const char* Name;
    TzqRibbonQuickAccessGroupButton* Button;
    bool InSubMenu;
    TzqBar* Target;
    const char* Error;
  };
  const TCase cases[] = {
      {"on an ordinary toolbar", NewButton(Paragraph), false, Plain,
       "You can place TzqRibbonQuickAccessGroupButton only on TzqRibbonQuickAccessToolbar"},
      {"in a menu", NewButton(Paragraph), true, nullptr,
       "You can place TzqRibbonQuickAccessGroupButton only on TzqRibbonQuickAccessToolbar"},
      {"for a toolbar outside the ribbon", loose, false, Qat,
       "Quick Access Group Button's Toolbar is not docked in the Ribbon"},
      {"a second one for the same toolbar", second, false, Qat,
       "The Quick Access Toolbar already contains GroupButton with the same toolbar"},
      {"for another group", NewButton(Paragraph), false, Qat, ""},
      {"without a toolbar", NewButton(), false, Qat, ""},
  };
  for (const TCase& c : cases) {
    String error = u"stale";
    EXPECT_EQ(c.Error[0] == 0, c.Button->CanPlaceOnBar(c.InSubMenu, c.Target, error)) << c.Name;
    EXPECT_EQ(c.Error, Text(error)) << c.Name;
  }
}

TEST_F(RibbonQuickAccessGroupButton, APlacedButtonTakesOnlyAnotherGroupOfItsRibbon) {
  TzqRibbonQuickAccessGroupButton* button = NewButton(Font);
  Place(button);
  EXPECT_EQ(u"Font", button->GetCaption());
  EXPECT_TRUE(Ribbon->QuickAccessToolbar()->HasGroupButtonForToolbar(Font));
  EXPECT_FALSE(Ribbon->QuickAccessToolbar()->HasGroupButtonForToolbar(Paragraph));
  EXPECT_FALSE(Ribbon->QuickAccessToolbar()->HasGroupButtonForToolbar(nullptr));
  // Itself counts: the same toolbar again is refused; a toolbar outside the ribbon too.
  EXPECT_FALSE(button->IsToolbarAcceptable(Font));
  EXPECT_FALSE(button->IsToolbarAcceptable(Plain));
  EXPECT_TRUE(button->IsToolbarAcceptable(Paragraph));
  EXPECT_TRUE(button->IsToolbarAcceptable(nullptr));
  button->SetToolbar(Plain);
  EXPECT_EQ(Font, button->Toolbar()) << "refused silently";
  button->SetToolbar(Paragraph);
  EXPECT_EQ(Paragraph, button->Toolbar());
  // The caption is the toolbar's and cannot be set.
  button->SetCaption(u"Mine");
  EXPECT_EQ(u"Paragraph", button->GetCaption());
  button->SetToolbar(nullptr);
  EXPECT_EQ(u"GroupButton", button->GetCaption());
}

TEST_F(RibbonQuickAccessGroupButton, ItsToolbarsNewCaptionRepaintsTheButton) {
  TzqBarItemLink* link = Place(NewButton(Font));
  TzqRibbonQuickAccessGroupButtonControl* control = ControlOf(link);
  ASSERT_NE(nullptr, control);
  TzqBarControl* window = Qat->BarControl();
  ASSERT_TRUE(window && window->HandleAllocated());
  TRect pending{};
  ASSERT_FALSE(GetUpdateRect(window->Handle(), &pending, FALSE));
  Font->SetCaption(u"Type");
  EXPECT_EQ(u"Type", link->Item()->GetCaption());
  // Its part of the toolbar's window waits to be drawn again.
  ASSERT_TRUE(GetUpdateRect(window->Handle(), &pending, FALSE));
  const TRect R = control->ViewInfo()->Bounds();
  EXPECT_TRUE(pending.Left <= R.Left && pending.Top <= R.Top && pending.Right >= R.Right && pending.Bottom >= R.Bottom)
      << pending.Left << "," << pending.Top << " " << pending.Right << "," << pending.Bottom;
}

// The hint names the button as its link does: a caption the user gave the
// link wins over the toolbar's.
TEST_F(RibbonQuickAccessGroupButton, ItsHintIsItsLinksCaption) {
  TzqBarItemLink* link = Place(NewButton(Font));
  ASSERT_NE(nullptr, ControlOf(link));
  EXPECT_EQ(u"Font", ControlOf(link)->GetHintText());
  link->SetUserCaption(u"Letters");
  if (TzqBarControl* window = Qat->BarControl()) window->RebuildBar(true);
  ASSERT_NE(nullptr, ControlOf(link));
  EXPECT_EQ(u"Letters", ControlOf(link)->GetHintText());
  EXPECT_EQ(u"Font", link->Item()->GetCaption());
}

TEST_F(RibbonQuickAccessGroupButton, TheButtonLosesAToolbarThatLeavesItsGroupOrGoes) {
  TzqRibbonQuickAccessGroupButton* font = NewButton(Font);
  TzqRibbonQuickAccessGroupButton* paragraph = NewButton(Paragraph);
  Place(font);
  Place(paragraph);
  // The group lets its toolbar go.
  Home->Groups()->Items(0)->SetToolBar(nullptr);
  EXPECT_EQ(nullptr, font->Toolbar());
  // The toolbar is freed.
  delete Paragraph;
  Paragraph = nullptr;
  EXPECT_EQ(nullptr, paragraph->Toolbar());
}

TEST_F(RibbonQuickAccessGroupButton, ANewQuickAccessToolbarFreesTheButtonsOfTheOldOne) {
  TzqRibbonQuickAccessGroupButton* font = NewButton(Font);
  Place(font);
  TcxObjectLink* alive = CreateObjectLink(font);
  TzqBar* other = Bar(u"Other");
  Ribbon->QuickAccessToolbar()->SetToolbar(other);
  EXPECT_EQ(nullptr, alive->Ref);
  DestroyObjectLink(alive);
  EXPECT_EQ(0, Qat->ItemLinks()->Count());
}

TEST_F(RibbonQuickAccessGroupButton, WithoutAToolbarItIsDisabledAndDropsNothingDown) {
  TzqBarItemLink* link = Place(NewButton());
  auto* control = ControlOf(link);
  ASSERT_NE(nullptr, control);
  control->FillDrawParams(true);
  EXPECT_FALSE(control->DrawParams()->Enabled);
  control->DropDown(true);
  EXPECT_FALSE(control->IsDroppedDown());
  EXPECT_EQ(u"GroupButton", control->GetHintText());
}

// The quick access toolbar's window is not laid out on the ribbon yet (it
// stands 0 pixels wide), so the press reaches the button through the call its
// window makes for a press.
TEST_F(RibbonQuickAccessGroupButton, APressDropsTheGroupDownBelowTheButtonUntilItClosesUp) {
  TzqBarItemLink* link = Place(NewButton(Font));
  auto* control = ControlOf(link);
  ASSERT_NE(nullptr, control);
  TzqBarControl* qat = Qat->BarControl();
  ASSERT_NE(nullptr, qat);
  control->DoMouseDown(TPoint{2, 2});
  Application->ProcessMessages();
  ASSERT_TRUE(control->IsDroppedDown());
  auto* popup = dynamic_cast<TzqRibbonQuickAccessGroupButtonPopupBarControl*>(control->PopupBarControl());
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(popup->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_EQ(control, popup->GroupButtonControl());
  EXPECT_EQ(Font->ItemLinks()->Count(), popup->ItemLinks()->Count());
  EXPECT_EQ(u"Font", popup->GetBarCaption());
  EXPECT_EQ(Ribbon, popup->GetRibbon());
  // Below the button, from its left edge.
  const TRect owner = popup->GetOwnerBounds();
  const TRect drop = ScreenRect(popup);
  EXPECT_EQ(owner.Bottom, drop.Top);
  EXPECT_EQ(owner.Left, drop.Left);
  EXPECT_TRUE(Drv->SaveToPng(popup->Handle(), "ribbon-qat-group-button-dropdown.png"));
  // A second press while it is open opens no second one.
  control->DoMouseDown(TPoint{2, 2});
  EXPECT_EQ(popup, control->PopupBarControl());
  // Closing up lets the popup go.
  TcxObjectLink* alive = CreateObjectLink(popup);
  popup->CloseUp();
  EXPECT_FALSE(control->IsDroppedDown());
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, alive->Ref);
  DestroyObjectLink(alive);
}

// What the display shows at a screen point of a top-level window.
COLORREF GroupButtonTestPixel(THeadlessDriver* ADriver, HWND ATopLevel, const TPoint& AScreen) {
  const THeadlessDriver::TSurface* s = ADriver->SurfaceOf(ATopLevel);
  const Integer x = AScreen.X - (s ? s->Rect.Left : 0), y = AScreen.Y - (s ? s->Rect.Top : 0);
  if (!s || x < 0 || y < 0 || x >= s->Rect.Width() || y >= s->Rect.Height()) return CLR_INVALID;
  const uint32_t p = s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// On the laid-out toolbar: the button is the skin's group-button part around
// the default glyph, and a click on it drops its group down below it.
TEST_F(RibbonQuickAccessGroupButton, AClickOnTheDrawnButtonDropsItsGroupDown) {
  TzqBarItemLink* link = Place(NewButton(Font));
  Relayout();
  auto* control = ControlOf(link);
  ASSERT_NE(nullptr, control);
  TzqBarControl* qat = Qat->BarControl();
  const TRect R = control->GetItemBounds();
  ASSERT_GT(R.Width(), 6);
  ASSERT_GT(R.Height(), 6);
  EXPECT_TRUE(Save("qat_group_button.png"));
  // A corner of the part in its normal state; the glyph in the middle.
  using qvRibbonTest::FlatCellColour;
  const TPoint corner = qat->ClientToScreen(TPoint{R.Left + 1, R.Top + 1});
  const TPoint middle = qat->ClientToScreen(Centre(R));
  EXPECT_EQ(FlatCellColour(rskScheme2007, "FQATGroupButtonActive", 0),
            GroupButtonTestPixel(Drv, Form->Handle(), corner));
  EXPECT_EQ(FlatCellColour(rskCommon2007, "FQATDefaultGlyph", 0), GroupButtonTestPixel(Drv, Form->Handle(), middle));
  // The toolbar's own glyph takes the default one's place (its bottom-left colour is transparent).
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect{4, 4, 12, 12});
  Font->SetGlyph(&glyph);
  Application->ProcessMessages();
  EXPECT_TRUE(Save("qat_group_button_glyph.png"));
  EXPECT_EQ(COLORREF(RGB(0, 0, 255)), GroupButtonTestPixel(Drv, Form->Handle(), middle));
  EXPECT_EQ(FlatCellColour(rskScheme2007, "FQATGroupButtonActive", 0),
            GroupButtonTestPixel(Drv, Form->Handle(), TPoint{middle.X - 6, middle.Y - 6}));

  Drv->Click(middle.X, middle.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(control->IsDroppedDown());
  auto* popup = dynamic_cast<TzqRibbonQuickAccessGroupButtonPopupBarControl*>(control->PopupBarControl());
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(popup->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  const TRect drop = ScreenRect(popup);
  const TPoint buttonTop = qat->ClientToScreen(R.TopLeft());
  EXPECT_EQ(buttonTop.X, drop.Left);
  EXPECT_EQ(buttonTop.Y + R.Height(), drop.Top);
  // It is drawn by the button's painter, not by the one of the group's dock,
  // and it takes the keys and clicks from the quick access toolbar.
  ASSERT_NE(Font->GetPainter(), control->GetPainter());
  EXPECT_EQ(control->GetPainter(), popup->GetPainter());
  EXPECT_TRUE(popup->IsActive());
  EXPECT_EQ(static_cast<TObject*>(popup), zqBar::CurrentBarControl());
  // Dropped down, the button is drawn in another state of the part.
  Application->ProcessMessages();
  EXPECT_NE(FlatCellColour(rskScheme2007, "FQATGroupButtonActive", 0),
            GroupButtonTestPixel(Drv, Form->Handle(), corner));

  // A click on the button again closes the group and does not open it anew.
  Drv->Click(middle.X, middle.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(control->IsDroppedDown());
  // The next click opens it again.
  Drv->Click(middle.X, middle.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(control->IsDroppedDown());
}

TEST_F(RibbonQuickAccessGroupButton, TheEditorAddsGroupButtons) {
  TzqAddGroupButtonEditor editor;
  EXPECT_EQ(TzqRibbonQuickAccessGroupButton::StaticClass(), editor.ItemClassForCaption(String()));
  EXPECT_EQ(u"Add Gro&upButton", editor.EntryCaption());
}

}  // namespace
