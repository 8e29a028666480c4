// The quick access toolbar's window: the mark's sizes, what fits in one row,
// and the room the ribbon gives it.

#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"
#include "RibbonGroupsTestUtil.h"
#include "ui/ribbon/form/zqRibbonFormFrame.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "core/ScopeGuard.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/foundation/cxGraphics.h"
#include "platform/WinGdi.h"

namespace {

class RibbonQuickAccessBar : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    AddGroup(Home, u"Font", {u"Bold", u"Italic"});
    Qat = Bar(u"Qat");
    for (const char16_t* caption : {u"Save", u"Undo", u"Redo"}) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      Qat->ItemLinks()->Add(item);
    }
    Qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
    ShowForm();
    Relayout();
  }
  TzqRibbonQuickAccessBarControl* Window() { return dynamic_cast<TzqRibbonQuickAccessBarControl*>(Qat->BarControl()); }
  TzqRibbonQuickAccessPainter* Painter() { return dynamic_cast<TzqRibbonQuickAccessPainter*>(Window()->GetPainter()); }
  TzqBar* Qat = nullptr;
};

TEST_F(RibbonQuickAccessBar, TheMarkIsAnOddArrowAfterTheSkinsOffsetAboveAndBelow) {
  ASSERT_NE(Window(), nullptr);
  ASSERT_NE(Painter(), nullptr);
  // Rows of 22 (small icons) or 24 (the test font's text) both give a 13-pixel arrow.
  const Integer row = Painter()->RibbonRowHeight();
  ASSERT_TRUE(row == 22 || row == 24) << row;
  EXPECT_EQ(Painter()->MarkArrowWidth(), 13);
  struct Case {
    TzqQuickAccessToolbarPosition Position;
    Integer MarkSize;
  } cases[] = {{qtpAboveRibbon, 13 + 12}, {qtpBelowRibbon, 13 + 5}};
  for (const Case& c : cases) {
    Ribbon->QuickAccessToolbar()->SetPosition(c.Position);
    Relayout();
    EXPECT_EQ(Window()->GetMarkSize(), c.MarkSize) << int(c.Position);
    const TRect mark = Painter()->BarMarkRect(Window());
    EXPECT_EQ(mark.Width(), 13);
    EXPECT_EQ(mark.Right, Window()->ClientRect().Right);
  }
}

TEST_F(RibbonQuickAccessBar, TheRibbonPlacesTheToolbarByTheSizeItsWindowReports) {
  Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  Relayout();
  const TSize size = Window()->CalcBarSizeForWidth(10000);
  EXPECT_GT(size.cx, Window()->GetMarkSize());
  EXPECT_EQ(size.cy, Painter()->RibbonRowHeight());
  const TRect dock = Ribbon->ViewInfo()->GetQATDockControlBounds();
  EXPECT_EQ(dock.Width(), size.cx);
  EXPECT_EQ(Ribbon->QuickAccessToolbar()->DockControl()->Width(), size.cx);
  // No room for any item: the mark alone, without the gap before it.
  EXPECT_EQ(Window()->CalcBarSizeForWidth(0).cx, 13);
  EXPECT_TRUE(Save("qat_below_ribbon.png"));
}

// Moved below the ribbon and back at run time, the toolbar leaves the groups
// drawn at once, as a resize would show them.
TEST_F(RibbonQuickAccessBar, MovedBelowTheRibbonTheGroupsStillShow) {
  TzqBar* font = Manager->Bars()->Items(0);
  ASSERT_EQ(u"Font", std::u16string(font->Caption()));
  auto groupPixels = [&] {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const TRect r = ScreenRect(TRibbonGroupsTest::Window(font));
    std::vector<uint32_t> out;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x)
        out.push_back(s->Pixels[size_t(y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(x - s->Rect.Left)]);
    return out;
  };
  for (TzqQuickAccessToolbarPosition position : {qtpBelowRibbon, qtpAboveRibbon}) {
    Ribbon->QuickAccessToolbar()->SetPosition(position);
    Application->ProcessMessages();
    TzqRibbonGroupBarControl* group = TRibbonGroupsTest::Window(font);
    ASSERT_NE(nullptr, group);
    EXPECT_TRUE(IsWindowVisible(group->Handle())) << int(position);
    const std::vector<uint32_t> moved = groupPixels();
    // What a resize shows.
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + 1, Form->Height());
    Application->ProcessMessages();
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width() - 1, Form->Height());
    Application->ProcessMessages();
    EXPECT_TRUE(moved == groupPixels()) << int(position);
  }
}

TEST_F(RibbonQuickAccessBar, AFirstItemThatDoesNotFitStillEndsTheRow) {
  // The dock narrowed to the mark and two pixels: the bar fills it. (Held so:
  // the ribbon would lay the dock out to the toolbar's own size again.)
  TzqRibbonQuickAccessDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  Ribbon->BeginUpdate();
  auto unlock = ScopeExit([&] { Ribbon->EndUpdateWithoutChanges(); });
  dock->SetBounds(dock->Left(), dock->Top(), Window()->GetMarkSize() + 2, dock->Height());
  Application->ProcessMessages();
  ASSERT_EQ(Window()->ClientRect().Width(), Window()->GetMarkSize() + 2);
  Window()->CalcItemsLayout();
  TzqBarItemLinks* links = Qat->ItemLinks();
  ASSERT_GT(links->VisibleItemCount(), 1);
  EXPECT_TRUE(Window()->IsTruncated());
  EXPECT_TRUE(links->VisibleItems(0)->Control()->LastInRow());
  EXPECT_FALSE(links->VisibleItems(1)->Control()->LastInRow());
}

// The toolbar's view info: no separator before an item that begins a group,
// and no item behind the last one laid out.
TEST_F(RibbonQuickAccessBar, TheViewInfoHoldsTheLaidOutItemsWithoutSeparators) {
  TzqBarItemLinks* links = Qat->ItemLinks();
  links->Items(1)->SetBeginGroup(true);
  Relayout();
  TCustomzqBarControlViewInfo* info = Window()->ViewInfo();
  info->Calculate();
  EXPECT_EQ(0, info->SeparatorCount());
  EXPECT_EQ(3, info->ItemControlCount());
  // Room for the first item only (held, as the ribbon would widen the dock again).
  TzqRibbonQuickAccessDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  Ribbon->BeginUpdate();
  auto unlock = ScopeExit([&] { Ribbon->EndUpdateWithoutChanges(); });
  const Integer first = links->VisibleItems(0)->Control()->WidthInParent();
  dock->SetBounds(dock->Left(), dock->Top(), Window()->GetMarkSize() + first + 2, dock->Height());
  Application->ProcessMessages();
  info->Calculate();
  ASSERT_TRUE(Window()->IsTruncated());
  EXPECT_EQ(1, info->ItemControlCount());
  EXPECT_EQ(links->VisibleItems(0)->Control(), info->GetItemControlViewInfo(0));
  EXPECT_EQ(0, info->SeparatorCount());
}

// The mark's arrow stands on the small button's face while the mouse is over it.
TEST_F(RibbonQuickAccessBar, AHotMarkShowsTheSmallButtonsFaceBehindItsArrow) {
  ASSERT_TRUE(Window()->HasMark());
  const TRect mark = Painter()->BarMarkRect(Window());
  const TPoint corner = Window()->ClientToScreen(TPoint{mark.Left + 1, mark.Top + 1});
  auto shown = [&] {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const uint32_t p =
        s->Pixels[size_t(corner.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(corner.X - s->Rect.Left)];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  };
  // The face the skin draws for the small button in a state, at the same point.
  auto face = [&](Integer AState) {
    TcxBitmap32 bitmap(mark.Width(), mark.Height(), true);
    Painter()->Skin()->DrawPart(bitmap.cxCanvas()->Handle(), TRect{0, 0, mark.Width(), mark.Height()}, 3, AState);
    return GetPixel(bitmap.cxCanvas()->Handle(), 1, 1);
  };
  ASSERT_NE(face(3), face(0));
  EXPECT_NE(face(3), shown());
  const TPoint centre = Window()->ClientToScreen(TPoint{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
  Drv->MoveMouse(centre.X, centre.Y);
  Application->ProcessMessages();
  ASSERT_EQ(msSelected, Window()->GetMarkState());
  EXPECT_EQ(face(3), shown());
  EXPECT_TRUE(Save("qat_hot_mark.png"));
}

using TEntryCaptions = std::vector<std::u16string>;

TEST_F(RibbonQuickAccessBar, TheCustomizeMenuChecksItemsInAndOutAndEndsWithTheRibbonsCommands) {
  // The sub-menu's links, as the mark's drop-down gives them.
  auto* menu = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  Window()->FillQuickCustomizePopup(menu->ItemLinks());
  TEntryCaptions captions;
  for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i)
    captions.push_back(menu->ItemLinks()->Items(i)->Item()->Caption());
  EXPECT_EQ((TEntryCaptions{u"Customize Quick Access Toolbar", u"Save", u"Undo", u"Redo", u"&More Commands...",
                            u"&Show Quick Access Toolbar Below the Ribbon", u"Mi&nimize the Ribbon"}),
            captions);
  auto* undo = dynamic_cast<TzqRibbonQuickAccessPopupSubItemButton*>(menu->ItemLinks()->Items(2)->Item());
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->Down());
  undo->Click();
  EXPECT_FALSE(undo->Down());
  EXPECT_FALSE(Qat->ItemLinks()->Items(1)->Visible());
  undo->Click();
  EXPECT_TRUE(Qat->ItemLinks()->Items(1)->Visible());

  // Without available links only the ribbon's commands.
  while (Qat->ItemLinks()->Count() > 0) delete Qat->ItemLinks()->Items(0);
  zqBar::SharedDesignController()->ClearItemLinks(menu->ItemLinks());
  Window()->FillQuickCustomizePopup(menu->ItemLinks());
  ASSERT_GT(menu->ItemLinks()->Count(), 0);
  EXPECT_EQ(u"&More Commands...", std::u16string(menu->ItemLinks()->Items(0)->Item()->Caption()));
}

// Each opening of the mark builds its customize menu anew; the entries of
// the menus before do not pile up.
TEST_F(RibbonQuickAccessBar, TheCustomizeMenuOfAnEarlierOpeningGoes) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  auto* first = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  auto* second = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  Window()->AddQuickCustomizeItem(first->ItemLinks());
  const Integer alone = controller->InternalItemCount();
  ASSERT_EQ(1, first->ItemLinks()->Count());
  auto* menu = dynamic_cast<TzqRibbonQuickAccessPopupSubItem*>(first->ItemLinks()->Items(0)->Item());
  ASSERT_NE(nullptr, menu);
  Window()->FillQuickCustomizePopup(menu->ItemLinks());
  ASSERT_GT(controller->InternalItemCount(), alone);
  Window()->AddQuickCustomizeItem(second->ItemLinks());
  EXPECT_EQ(alone, controller->InternalItemCount());
  EXPECT_EQ(0, first->ItemLinks()->Count());
  EXPECT_EQ(1, second->ItemLinks()->Count());
}

// A ribbon form whose caption holds the quick access toolbar with two items.
struct TQatCaptionForm {
  explicit TQatCaptionForm(bool AGlass) {
    Dwm.Fake.Enabled = AGlass;
    Host = new TzqRibbonHostForm(nullptr);
    Host->SetPosition(poDesigned);
    Host->SetBounds(100, 100, 700, 300);
    Host->SetCaption(u"Document");
    auto* manager = new TzqBarManager(Host);
    Ribbon = new TTestRibbon(Host);
    Ribbon->SetParent(Host);
    Ribbon->SetBarManager(manager);
    Ribbon->SetColorSchemeName(u"Blue");
    Ribbon->Tabs()->Add()->SetCaption(u"Home");
    Qat = manager->Bars()->Add();
    for (const char16_t* caption : {u"Save", u"Undo"}) {
      auto* item = static_cast<TzqBarButton*>(manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      Qat->ItemLinks()->Add(item);
    }
    Qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
    Host->Show();
    Ribbon->SetSupportNonClientDrawing(true);
    Application->ProcessMessages();
    Ribbon->Changed();
    Application->ProcessMessages();
  }
  ~TQatCaptionForm() { delete Host; }
  TzqRibbonQuickAccessBarControl* Window() const {
    return dynamic_cast<TzqRibbonQuickAccessBarControl*>(Qat->BarControl());
  }
  // What the display shows at a point of the toolbar's client area.
  uint32_t PixelAt(const TPoint& AClient) const {
    const THeadlessDriver::TSurface* s = qvHeadless::Driver().SurfaceOf(Host->Handle());
    const TPoint p = Window()->ClientToScreen(AClient);
    return s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)] & 0xFFFFFF;
  }
  qvRibbonFormTest::TDwmFakeScope Dwm;
  TzqRibbonHostForm* Host = nullptr;
  TTestRibbon* Ribbon = nullptr;
  TzqBar* Qat = nullptr;
};

TEST_F(RibbonQuickAccessBar, InARibbonFormsCaptionTheToolbarTakesItsHeight) {
  TQatCaptionForm form(false);
  ASSERT_TRUE(form.Ribbon->ViewInfo()->IsQATAtNonClientArea());
  TzqRibbonQuickAccessBarControl* window = form.Window();
  ASSERT_NE(window, nullptr);
  const TRect dock = form.Ribbon->QuickAccessToolbar()->DockControl()->BoundsRect();
  EXPECT_EQ(window->CalcBarSizeForWidth(10000).cx, dock.Width());
  EXPECT_GT(dock.Width(), window->GetMarkSize());
  EXPECT_LE(dock.Bottom, form.Ribbon->ViewInfo()->GetTabsRowBounds().Top);
  EXPECT_FALSE(window->IsOnGlass());
  EXPECT_TRUE(Drv->SaveToPng(form.Host->Handle(), "qat_in_caption.png"));
}

// The dock draws nothing of its own: the toolbar's window must cover it and
// paint every pixel, the gap before the mark included.
TEST_F(RibbonQuickAccessBar, InTheCaptionTheToolbarPaintsAllOfItsDock) {
  TQatCaptionForm form(false);
  TzqRibbonQuickAccessBarControl* window = form.Window();
  ASSERT_NE(window, nullptr);
  TzqRibbonQuickAccessDockControl* dock = form.Ribbon->QuickAccessToolbar()->DockControl();
  EXPECT_EQ(ScreenRect(window), ScreenRect(dock));
  const TRect client = window->ClientRect();
  const COLORREF unpainted = RGB(1, 2, 3);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.Width(), client.Height());
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bitmap);
  HBRUSH brush = CreateSolidBrush(unpainted);
  const RECT all{0, 0, client.Width(), client.Height()};
  FillRect(mem, &all, brush);
  DeleteObject(brush);
  SendMessage(window->Handle(), WM_ERASEBKGND, WPARAM(mem), 0);
  SendMessage(window->Handle(), WM_PRINTCLIENT, WPARAM(mem), PRF_CLIENT);
  Integer left = 0;
  for (Integer y = 0; y < client.Height(); ++y)
    for (Integer x = 0; x < client.Width(); ++x) left += GetPixel(mem, x, y) == unpainted;
  EXPECT_EQ(left, 0);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

// On glass the system offers no paint buffer here: the toolbar paints through
// its memory bitmap, its items drawn off screen and copied opaque.
TEST_F(RibbonQuickAccessBar, OnGlassInTheCaptionTheItemsStillShow) {
  TQatCaptionForm form(true);
  ASSERT_TRUE(form.Ribbon->ViewInfo()->UseGlass());
  TzqRibbonQuickAccessBarControl* window = form.Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsOnGlass());
  RedrawWindow(form.Host->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Application->ProcessMessages();
  // The default glyph's middle shows at each item's middle.
  TBitmap* glyph = window->GetDefaultItemGlyph();
  ASSERT_NE(glyph, nullptr);
  const uint32_t middle = GetPixel(glyph->Canvas()->Handle(), 8, 8);
  const uint32_t expected = ((middle & 0xFF) << 16) | (middle & 0xFF00) | ((middle >> 16) & 0xFF);
  TzqBarItemLinks* links = form.Qat->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i)
    EXPECT_EQ(form.PixelAt(Centre(links->Items(i)->ItemRect())), expected) << i;
  EXPECT_TRUE(Drv->SaveToPng(form.Host->Handle(), "qat_on_glass.png"));
}

TEST_F(RibbonQuickAccessBar, ItemsWithoutAnImageShowTheSkinsDefaultGlyph) {
  TBitmap* glyph = Window()->GetDefaultItemGlyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->Width(), 16);
  EXPECT_EQ(glyph->Height(), 16);
  EXPECT_EQ(glyph->PixelFormat(), pf32bit);
  // The skin drew over the black square.
  EXPECT_NE(GetPixel(glyph->Canvas()->Handle(), 8, 8), RGB(0, 0, 0));
  TzqBarItemControl* save = Qat->ItemLinks()->Items(0)->Control();
  ASSERT_NE(save, nullptr);
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* shown = nullptr;
  EXPECT_TRUE(save->GetImageInfo(cvsSmall, false, index, images, shown));
  EXPECT_EQ(shown, glyph);
  // A glyph-only item is as wide as it is tall.
  EXPECT_EQ(save->WidthInParent(), Qat->ItemLinks()->Items(0)->ItemRect().Height());
}

// A large command of a group put on the toolbar shows there as the others do:
// its small glyph alone, within the row.
TEST_F(RibbonQuickAccessBar, ALargeButtonShowsSmallOnTheToolbar) {
  auto* paste = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarLargeButton::StaticClass()));
  paste->SetCaption(u"Paste");
  Qat->ItemLinks()->Add(paste);
  Relayout();
  TzqBarItemLink* link = Qat->ItemLinks()->Items(Qat->ItemLinks()->Count() - 1);
  TzqBarItemControl* control = link->Control();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetViewSize(), cvsSmall);
  EXPECT_EQ(control->HeightInParent(), Qat->ItemLinks()->Items(0)->Control()->HeightInParent());
  EXPECT_EQ(control->WidthInParent(), Qat->ItemLinks()->Items(0)->Control()->WidthInParent());
  EXPECT_EQ(Window()->CalcBarSizeForWidth(10000).cy, Painter()->RibbonRowHeight());
}

TEST_F(RibbonQuickAccessBar, HidingAnItemNarrowsTheToolbarAtOnce) {
  TzqRibbonQuickAccessDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  const Integer before = dock->Width();
  Qat->ItemLinks()->Items(1)->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_LT(dock->Width(), before);
  EXPECT_EQ(dock->Width(), Window()->CalcBarSizeForWidth(10000).cx);
  Qat->ItemLinks()->Items(1)->SetVisible(true);
  Application->ProcessMessages();
  EXPECT_EQ(dock->Width(), before);
}

// Cleared and given again, the toolbar shows again: its window brings its
// dock back, as long as the ribbon offers the toolbar.
// The toolbar's dock holds that toolbar only: no other one docks there.
TEST_F(RibbonQuickAccessBar, NoOtherToolbarDocksInTheToolbarsDock) {
  TzqRibbonQuickAccessDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  TzqBar* other = Bar(u"Other");
  for (TzqBarDockingStyle style : {dsTop, dsBottom, dsLeft, dsRight, dsNone})
    EXPECT_FALSE(Manager->CanDockBar(other, style, dock)) << int(style);
}

TEST_F(RibbonQuickAccessBar, AToolbarGivenAgainShowsItsDockAgain) {
  TzqRibbonQuickAccessToolbar* model = Ribbon->QuickAccessToolbar();
  TzqRibbonQuickAccessDockControl* dock = model->DockControl();
  model->SetToolbar(nullptr);
  Application->ProcessMessages();
  EXPECT_FALSE(dock->Visible());
  model->SetToolbar(Qat);
  Relayout();
  EXPECT_TRUE(dock->Visible());
  ASSERT_NE(nullptr, Window());
  EXPECT_TRUE(IsWindowVisible(Window()->Handle()));
  EXPECT_GT(Window()->Width(), Window()->GetMarkSize());
  // Hidden by the ribbon, a new window of the toolbar leaves the dock hidden.
  model->SetVisible(false);
  model->SetToolbar(nullptr);
  model->SetToolbar(Qat);
  Application->ProcessMessages();
  EXPECT_FALSE(dock->Visible());
  model->SetVisible(true);
  Application->ProcessMessages();
  EXPECT_TRUE(dock->Visible());
}

// The toolbar's window going takes its dock out of sight; the dock hidden
// has the whole ribbon laid out and drawn again, not only where it stood.
TEST_F(RibbonQuickAccessBar, TheDockHidesWithItsWindowAndTheRibbonRedrawsForIt) {
  TzqRibbonQuickAccessDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  ASSERT_TRUE(dock->Visible());
  ValidateRect(Ribbon->Handle(), nullptr);
  dock->SetVisible(false);
  TRect update;
  ASSERT_TRUE(GetUpdateRect(Ribbon->Handle(), &update, FALSE));
  EXPECT_EQ(Ribbon->ClientRect(), update);
  dock->SetVisible(true);
  Application->ProcessMessages();
  Qat->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  EXPECT_NE(nullptr, Qat->BarControl());
  EXPECT_FALSE(dock->Visible());
}

// The toolbar outlives the quick access window that showed it; floated
// later, it shows its items in a window of its own.
TEST_F(RibbonQuickAccessBar, AToolbarLeftByItsWindowFloatsWithItsItems) {
  struct Case {
    const char* Name;
    std::function<void()> LetGo;
  } cases[] = {
      {"moved below the ribbon", [&] { Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon); }},
      {"replaced by another toolbar", [&] { Ribbon->QuickAccessToolbar()->SetToolbar(Bar(u"Other")); }},
      {"the ribbon goes",
       [&] {
         delete Ribbon;
         Ribbon = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (Ribbon == nullptr) return;
    c.LetGo();
    Application->ProcessMessages();
    Qat->SetDockingStyle(dsNone);
    Qat->SetVisible(true);
    Application->ProcessMessages();
    TzqBarControl* window = Qat->BarControl();
    ASSERT_NE(nullptr, window);
    for (Integer i = 0; i < Qat->ItemLinks()->Count(); ++i) {
      TzqBarItemControl* control = Qat->ItemLinks()->Items(i)->Control();
      ASSERT_NE(nullptr, control) << i;
      EXPECT_EQ(window, control->Parent()) << i;
    }
    // Back on the quick access toolbar for the next case.
    if (Ribbon) {
      Ribbon->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
      Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
      Application->ProcessMessages();
    }
  }
}

// Before the form is first shown the window has no handle, yet it holds the
// controls of the items added meanwhile; they go with it all the same.
class RibbonQuickAccessBarBeforeShown : public TRibbonGroupsTest {};

TEST_F(RibbonQuickAccessBarBeforeShown, AToolbarLeftByItsWindowFloatsWithItsItems) {
  struct Case {
    const char* Name;
    std::function<void()> LetGo;
  } cases[] = {
      {"replaced", [&] { Ribbon->QuickAccessToolbar()->SetToolbar(nullptr); }},
      {"the ribbon goes",
       [&] {
         delete Ribbon;
         Ribbon = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TzqBar* qat = Bar(c.Name[0] == 'r' ? u"Qat" : u"Qat2");
    qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(qat);
    for (const char16_t* caption : {u"Save", u"Undo"}) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      qat->ItemLinks()->Add(item);
    }
    TzqBarControl* before = qat->BarControl();
    ASSERT_TRUE(before && !before->HandleAllocated());
    c.LetGo();
    qat->SetDockingStyle(dsNone);
    qat->SetVisible(true);
    ShowForm();
    TzqBarControl* window = qat->BarControl();
    ASSERT_NE(nullptr, window);
    for (Integer i = 0; i < qat->ItemLinks()->Count(); ++i) {
      TzqBarItemControl* control = qat->ItemLinks()->Items(i)->Control();
      ASSERT_NE(nullptr, control) << i;
      EXPECT_EQ(window, control->Parent()) << i;
    }
    Form->Hide();
    Application->ProcessMessages();
  }
}

}  // namespace
