#include <cstdlib>
#include <memory>
#include <string>

#include "tests/ui/barext/items/BarHostTestUtil.h"
#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/zqSkinsBuiltIn.h"
#include "ui/skins/zqSkinsForm.h"

namespace {

// Lets the test take a toolbar's window away as the framework does.
class TBarWindowAccess : public TzqBarControl {
 public:
  using TzqBarControl::DestroyHandle;
};

class ControlContainer : public TBarHostTest {
 protected:
  void SetUp() override {
    TBarHostTest::SetUp();
    Open = AddItem<TzqBarButton>(u"OpenButton");
    Open->SetCaption(u"Open");
    Open->SetPaintStyle(psCaption);
    Container = AddItem<TzqBarControlContainerItem>(u"TrackContainer");
    Track = new TTrackBar(Form);
    Track->SetName(u"Track");
    Track->SetParent(Form);
    Track->SetBounds(10, 120, 120, 26);
    Bar->ItemLinks()->Add(Open);
    Bar->ItemLinks()->Add(Container);
  }
  TzqBarControlContainerControl* Control() {
    return dynamic_cast<TzqBarControlContainerControl*>(LinkOf(Container)->Control());
  }
  TzqBarButton* Open = nullptr;
  TzqBarControlContainerItem* Container = nullptr;
  TTrackBar* Track = nullptr;
};

TEST_F(ControlContainer, TheControlTakesItsLinksPlaceInTheToolbar) {
  Container->SetControl(Track);
  Show();
  TzqBarControlContainerControl* control = Control();
  ASSERT_NE(nullptr, control);
  const TRect b = control->GetItemBounds();
  EXPECT_EQ(120, b.Width());
  EXPECT_EQ(26, b.Height());
  TCustomForm* place = Container->Place();
  EXPECT_EQ(place, Track->Parent());
  ASSERT_TRUE(place->HandleAllocated());
  EXPECT_EQ(BarWindow(Container)->Handle(), GetParent(place->Handle()));
  EXPECT_TRUE(IsWindowVisible(Track->Handle()));
  // Placed in the link's rectangle of the toolbar window.
  RECT pr{};
  GetWindowRect(place->Handle(), &pr);
  const TPoint tl = BarWindow(Container)->ClientToScreen(TPoint{b.Left, b.Top});
  EXPECT_EQ(tl.X, pr.Left);
  EXPECT_EQ(tl.Y, pr.Top);
  EXPECT_EQ(b.Width(), Track->Width());
  EXPECT_TRUE(control->PlacedControl());
  EXPECT_TRUE(control->HostsControl());
  EXPECT_TRUE(Container->HasHostedControl());
  EXPECT_FALSE(Container->IsClickable());
  EXPECT_TRUE(Container->IsExcludedFromCategoryLists());
  EXPECT_EQ(Track, control->GetHostedControl());
  // The user drags the track bar's thumb where the toolbar shows it.
  Track->SetMax(10);
  Track->SetPosition(0);
  RECT tr{};
  GetWindowRect(Track->Handle(), &tr);
  ClickAt(TPoint{tr.Right - 6, (tr.Top + tr.Bottom) / 2});
  EXPECT_GT(Track->Position(), 0);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ControlContainer, AControlGoesIntoOneContainerOfAManagerOnly) {
  Container->SetControl(Track);
  auto* second = AddItem<TzqBarControlContainerItem>(u"SecondContainer");
  try {
    second->SetControl(Track);
    ADD_FAILURE() << "no error";
  } catch (const EzqException& e) {
    EXPECT_STREQ("You cannot assign the same control to more than one TzqBarControlContainerItem", e.what());
  }
  EXPECT_EQ(nullptr, second->Control());
  EXPECT_EQ(Track, Container->Control());
  // The same control again in its own container changes nothing.
  Container->SetControl(Track);
  EXPECT_EQ(Track, Container->Control());
  // Another manager's container may host it.
  std::unique_ptr<TForm> otherForm(new TForm(nullptr));
  auto* otherManager = new TzqBarManager(otherForm.get());
  auto* foreign =
      static_cast<TzqBarControlContainerItem*>(otherManager->AddItem(TzqBarControlContainerItem::StaticClass()));
  EXPECT_NO_THROW(foreign->SetControl(Track));
  foreign->SetControl(nullptr);
}

TEST_F(ControlContainer, ResizingTheControlFromCodeRelaysOutTheToolbar) {
  Container->SetControl(Track);
  Show();
  EXPECT_EQ(120, Control()->GetItemBounds().Width());
  Track->SetBounds(Track->Left(), Track->Top(), 180, 30);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Control());
  EXPECT_EQ(180, Control()->GetItemBounds().Width());
  EXPECT_EQ(30, Control()->GetItemBounds().Height());
  EXPECT_EQ(180, Track->Width()) << "the placement keeps the size it was given";

  // A control without a window of its own tells of new bounds its own way.
  auto* label = new TLabel(Form);
  label->SetParent(Form);
  label->SetAutoSize(false);
  label->SetCaption(u"Volume");
  label->SetBounds(0, 0, 70, 20);
  Container->SetControl(label);
  Application->ProcessMessages();
  EXPECT_EQ(Container->Place(), label->Parent());
  EXPECT_EQ(70, Control()->GetItemBounds().Width());
  label->SetBounds(0, 0, 95, 20);
  Application->ProcessMessages();
  EXPECT_EQ(95, Control()->GetItemBounds().Width());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ControlContainer, TheHostedControlOutlivesTheToolbarWindowAndItsOwnFreeingClearsTheItem) {
  Container->SetControl(Track);
  Show();
  ASSERT_EQ(Container->Place(), Track->Parent());
  static_cast<TBarWindowAccess*>(BarWindow(Container))->DestroyHandle();
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Track->Parent());
  EXPECT_FALSE(Container->Place()->Visible());
  EXPECT_EQ(nullptr, Container->Place()->ParentWindow());
  EXPECT_EQ(Track, Container->Control());
  // Freeing the control clears the item.
  delete Track;
  Track = nullptr;
  EXPECT_EQ(nullptr, Container->Control());
  // Releasing a control takes it out of the placeholder.
  auto* check = new TCheckBox(Form);
  check->SetName(u"Check");
  check->SetParent(Form);
  Container->SetControl(check);
  Application->ProcessMessages();
  Bar->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_FALSE(Container->Place()->Visible()) << "a hidden toolbar hides its hosted control";
  Bar->SetVisible(true);
  Application->ProcessMessages();
  EXPECT_EQ(Container->Place(), check->Parent());
  EXPECT_TRUE(Container->Place()->Visible());
  EXPECT_TRUE(IsWindowVisible(check->Handle()));
  Container->SetControl(nullptr);
  EXPECT_EQ(nullptr, check->Parent());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ControlContainer, WithoutAControlOrAtDesignTimeAHatchedBoxNamesThePlace) {
  Show();
  TzqBarControlContainerControl* control = Control();
  ASSERT_NE(nullptr, control);
  const TRect b = control->GetItemBounds();
  EXPECT_GT(b.Width(), 40);
  // A renamed item re-lays out the box for its new name.
  Container->SetName(u"PlaceForTheVolumeSlider");
  Application->ProcessMessages();
  EXPECT_GT(Control()->GetItemBounds().Width(), b.Width());
  // Without a control the box names the item, and is as wide as that name
  // and the font's size.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(BarWindow(Container)->Font());
  EXPECT_EQ(Control()->GetItemBounds().Width(),
            measure.Canvas()->TextWidth(u"PlaceForTheVolumeSlider") + std::abs(Manager->Font()->Size()));
  EXPECT_TRUE(SavePicture(TRect{40, 40, 680, 120}, "barext-container-design.png"));
  // The hatch and frame are clBtnShadow over the toolbar's background.
  HDC dc = GetDC(BarWindow(Container)->Handle());
  const TRect r = Control()->GetItemBounds();
  EXPECT_EQ(ColorToRGB(clBtnShadow), GetPixel(dc, r.Left, r.Top));
  Integer shadow = 0;
  for (Integer x = r.Left + 2; x < r.Left + 12; ++x)
    if (GetPixel(dc, x, r.Top + 2) == ColorToRGB(clBtnShadow)) ++shadow;
  ReleaseDC(BarWindow(Container)->Handle(), dc);
  EXPECT_GT(shadow, 0);
  EXPECT_LT(shadow, 10);
  EXPECT_TRUE(Errors.empty());
}

}  // namespace

TEST_F(ControlContainer, FormSkinningLeavesThePlaceholderAlone) {
  // The program's skinning, started as the program starts it.
  zqSkinsBuiltIn::RegisterUnits();
  zqSkinsForm::RegisterUnit();
  InitializeUnits();
  std::unique_ptr<TzqSkinController> skins(new TzqSkinController(nullptr));
  skins->SetSkinName(u"Office2007Blue");
  skins->SetNativeStyle(false);
  Container->SetControl(Track);
  Show();
  TCustomForm* place = Container->Place();
  ASSERT_TRUE(place->HandleAllocated());
  EXPECT_NE(0u, cxControls::FormSkinQueryMessage);
  EXPECT_EQ(1, SendMessageW(place->Handle(), cxControls::FormSkinQueryMessage, 0, 0));
  EXPECT_FALSE(TzqSkinFormHelper::CanUseSkin(place));
  EXPECT_TRUE(TzqSkinFormHelper::CanUseSkin(Form));
  TzqSkinFormControllers* controllers = zqSkinsForm::FormControllers();
  EXPECT_NE(nullptr, dynamic_cast<TzqSkinFormController*>(controllers->GetControllerByHandle(Form->Handle())))
      << "the host form is skinned";
  // Whatever the skinning keeps for the placeholder's window, it neither
  // hooks it nor paints it with the skin.
  auto* placeController = dynamic_cast<TzqSkinFormController*>(controllers->GetControllerByHandle(place->Handle()));
  EXPECT_FALSE(placeController && placeController->IsHooked()) << "the placeholder is no skinned form";
  EXPECT_FALSE(placeController && placeController->IsSkinUsed());
  EXPECT_TRUE(IsWindowVisible(Track->Handle()));
  // The placeholder draws the toolbar under the control, not a skinned form's frame.
  EXPECT_TRUE(SavePicture(TRect{0, 0, 700, 200}, "barext-container-skinned.png"));
  Container->SetControl(nullptr);
}

// A menu too long for the screen scrolls: the control of a row that goes
// under the scroll band or out of the menu goes with it, and comes back.
TEST_F(ControlContainer, AScrolledMenuHidesTheControlOfARowItNoLongerShows) {
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 240}, TRect{0, 0, 1024, 240}, 96, true, u"short"}});
  auto screenBack = ScopeExit([&] {
    Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"DISPLAY1"}});
  });
  // The menu's own container: the toolbar shows none.
  auto* container = AddItem<TzqBarControlContainerItem>(u"MenuContainer");
  container->SetControl(Track);
  auto* list = AddItem<TzqBarSubItem>(u"Long");
  list->ItemLinks()->Add(Open);
  list->ItemLinks()->Add(container);
  for (int i = 0; i < 30; ++i) {
    auto* row = AddItem<TzqBarButton>((String(u"Row") + IntToStr(i)).c_str());
    row->SetCaption(String(u"Row ") + IntToStr(i));
    list->ItemLinks()->Add(row);
  }
  Show();
  // The base look: the up band covers the first row shown once scrolled.
  TzqBarPainter base;
  auto* menu = new TzqBarSubMenuControl(Manager);
  menu->SetOwnPainter(&base);
  menu->SetItemLinks(list->ItemLinks());
  menu->SetBounds(300, 10, 0, 0);
  // Opening the menu returns: painting it places the control once, not over and over.
  menu->Show();
  Application->ProcessMessages();
  HWND place = container->Place()->Handle();
  ASSERT_TRUE(menu->CanScrollDown());
  ASSERT_TRUE(IsWindowVisible(place));
  EXPECT_EQ(menu->Handle(), GetParent(place));
  EXPECT_FALSE(GetUpdateRect(menu->Handle(), nullptr, FALSE));
  struct TStep {
    Integer TopIndex;
    bool Shown;
  };
  // 1: the band lies over the control's row; 2: its row is scrolled away; 0: back.
  for (TStep step : {TStep{1, false}, TStep{2, false}, TStep{0, true}}) {
    menu->SetTopIndex(step.TopIndex);
    Application->ProcessMessages();
    EXPECT_EQ(step.Shown, IsWindowVisible(place) != FALSE) << "top index " << step.TopIndex;
  }
  menu->Hide();
  Application->ProcessMessages();
  EXPECT_TRUE(Errors.empty());
}

// Without a control the item's place box stands in a menu as high as the
// menu's rows of text, whatever text size the item measured for itself.
TEST_F(ControlContainer, APlaceBoxInAMenuIsAsHighAsTheMenusTextRows) {
  Manager->SetStyle(bmsFlat);
  auto* list = AddItem<TzqBarSubItem>(u"Tools");
  list->ItemLinks()->Add(Open);
  list->ItemLinks()->Add(Container);
  Show();
  auto* menu = new TzqBarSubMenuControl(Manager);
  menu->SetItemLinks(list->ItemLinks());
  menu->SetBounds(300, 100, 0, 0);
  menu->Show();
  Application->ProcessMessages();
  TzqBarItemLink* link = list->ItemLinks()->VisibleItems(1);
  ASSERT_NE(nullptr, link->Control());
  ASSERT_NE(link->Control()->TextSize(), menu->TextSize());
  EXPECT_EQ(menu->TextSize(), link->Control()->CalcHeight());
  EXPECT_EQ(menu->TextSize(), link->ItemRect().Height());
  menu->Hide();
  Application->ProcessMessages();
  EXPECT_TRUE(Errors.empty());
}

// The item stands on the toolbar and in an open menu: the toolbar keeps the
// control, the menu names its place, and both stop painting.
TEST_F(ControlContainer, AControlShownOnTheToolbarStaysThereWhileAMenuShowsItsItemToo) {
  Container->SetControl(Track);
  auto* list = AddItem<TzqBarSubItem>(u"Tools");
  list->ItemLinks()->Add(Open);
  list->ItemLinks()->Add(Container);
  Show();
  HWND toolbar = BarWindow(Container)->Handle();
  HWND place = Container->Place()->Handle();
  ASSERT_EQ(toolbar, GetParent(place));
  auto* menu = new TzqBarSubMenuControl(Manager);
  menu->SetItemLinks(list->ItemLinks());
  menu->SetBounds(300, 100, 0, 0);
  menu->Show();
  Application->ProcessMessages();
  EXPECT_EQ(toolbar, GetParent(place));
  EXPECT_TRUE(IsWindowVisible(place));
  EXPECT_FALSE(GetUpdateRect(menu->Handle(), nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(toolbar, nullptr, FALSE));
  EXPECT_TRUE(SavePicture(TRect{0, 0, 700, 400}, "barext-container-in-menu-and-toolbar.png", {menu->Handle()}));
  menu->Hide();
  Application->ProcessMessages();
  EXPECT_EQ(toolbar, GetParent(place));
  EXPECT_TRUE(IsWindowVisible(Track->Handle()));
  EXPECT_TRUE(Errors.empty());
}
