// The ribbon's key tips: which objects get which tips at each level, where
// their windows stand, and what typing them does.

#include <gtest/gtest.h>

#include "RibbonKeyTipsTestUtil.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/ribbon/zqBarApplicationMenu.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"
#include "ui/ribbon/zqRibbonQuickAccessPopup.h"

namespace {

// A small square glyph, so that small buttons show an icon.
void PaintKeyTipsTestGlyph(TBitmap& AGlyph, Integer ASize) {
  AGlyph.SetPixelFormat(pf24bit);
  AGlyph.SetSize(ASize, ASize);
  RECT all{0, 0, ASize, ASize};
  HBRUSH b = CreateSolidBrush(RGB(40, 110, 200));
  FillRect(AGlyph.Canvas()->Handle(), &all, b);
  DeleteObject(b);
}

class RibbonKeyTips : public TRibbonKeyboardTest {
 protected:
  // A toolbar of ACount buttons "B1".. on the quick access toolbar.
  void AddNumberedQuickAccessItems(Integer ACount) {
    TzqBar* qat = Bar(u"Qat");
    for (Integer i = 1; i <= ACount; ++i) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      const std::string caption = "B" + std::to_string(i);
      item->SetCaption(String(caption.begin(), caption.end()));
      qat->ItemLinks()->Add(item);
    }
    qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(qat);
  }
  // The numbering the toolbar gives its items, without the mark's "00" and before tips are made unique.
  std::vector<std::string> QuickAccessNumbers() {
    TObjectList list(true);
    HelperOf(QatWindow())->CollectChildrenKeyTips(&list);
    std::vector<std::string> tips;
    for (Integer i = 0; i < list.Count(); ++i) {
      const std::string tip = Utf8(static_cast<TzqBarKeyTipData*>(list.Items(i))->KeyTip());
      if (tip != "00") tips.push_back(tip);
    }
    return tips;
  }
  // The form narrowed until the quick access toolbar shows its first AFit items only; the items
  // show their captions, so that few fit before the ribbon would hide on a narrow form.
  void FitQuickAccessItems(Integer AFit) {
    TzqBarItemLinks* links = QatWindow()->ItemLinks();
    for (Integer i = 0; i < links->Count(); ++i)
      if (auto* button = dynamic_cast<TzqBarButton*>(links->Items(i)->Item())) button->SetPaintStyle(psCaptionGlyph);
    Relayout();
    // The widest form on which no more than AFit fit (the ribbon still shows at 300 pixels).
    auto fitAt = [&](Integer AWidth) {
      Form->SetBounds(Form->Left(), Form->Top(), AWidth, Form->Height());
      Application->ProcessMessages();
      return QatWindow()->ItemLinks()->RealVisibleItemCount();
    };
    Integer narrow = 300, wide = Form->Width();
    while (wide - narrow > 1) {
      const Integer middle = (narrow + wide) / 2;
      (fitAt(middle) <= AFit ? narrow : wide) = middle;
    }
    fitAt(narrow);
  }
};

TEST_F(RibbonKeyTips, AltShowsTheTabsTheApplicationButtonAndTheToolbarsNumbers) {
  AddGroup(Home, u"Clipboard", {u"Paste", u"Cut"});
  TzqRibbonTab* insert = Tab(u"Insert");
  AddGroup(insert, u"Tables", {u"Table"});
  AddQuickAccessItems({u"Save", u"Undo", u"Redo"});
  ShowForm();
  Alt();
  // Every item fits: the mark has no "00".
  EXPECT_EQ((std::vector<std::string>{"Y1", "Y2", "F", "1", "2", "3"}), Tips());
  EXPECT_EQ(Tips(), Windows());
  EXPECT_TRUE(SaveWithKeyTips("ribbon-keytips-top.png"));
  // The application button's tip stands on its centre, the toolbar's below their items' centres.
  const TRect button = zqRibbon::BarHelperOf(Ribbon->GetApplicationButtonAccessibilityHelper())->ScreenBounds();
  TzqRibbonKeyTipWindow* f = WindowOf("F");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ((button.Left + button.Right) / 2 - f->Width() / 2, f->Left());
  EXPECT_EQ((button.Top + button.Bottom) / 2 - f->Height() / 2, f->Top());
  const TRect save = HelperOf(QatWindow()->ItemLinks()->Items(0))->ScreenBounds();
  TzqRibbonKeyTipWindow* one = WindowOf("1");
  ASSERT_NE(nullptr, one);
  EXPECT_EQ((save.Left + save.Right) / 2 - one->Width() / 2, one->Left());
  EXPECT_EQ((save.Top + save.Bottom) / 2, one->Top());
  // Typing a toolbar number runs its item and ends the key tips.
  Type(u"2");
  EXPECT_EQ((std::vector<std::string>{"Undo"}), Clicks);
  EXPECT_TRUE(Windows().empty());
}

TEST_F(RibbonKeyTips, TabsAndCollapsedGroupsTakeTheirOwnTipsOrDefaults) {
  Home->SetKeyTip(u"1H");
  TzqRibbonTab* view = Tab(u"View");
  view->SetKeyTip(u"VIEW");
  TzqBar* font = AddGroup(Home, u"font", {u"Bold"});
  TzqBar* blank = AddGroup(Home, u"", {u"Italic"});
  TzqBar* own = AddGroup(Home, u"Paragraph", {u"Left"});
  own->SetKeyTip(u"Q");
  ShowForm();
  Alt();
  // A tip beginning with a digit gives way to "Y"; a long one is cut to three.
  EXPECT_EQ((std::vector<std::string>{"Y", "VIE"}), Tips());
  struct Case {
    TzqBar* Group;
    const char* Tip;
  } cases[] = {{font, "ZF"}, {blank, "Z"}, {own, "Q"}};
  for (const Case& c : cases) {
    std::unique_ptr<TzqBarKeyTipData> data(HelperOf(Window(c.Group))->CreateKeyTipData());
    EXPECT_EQ(c.Tip, Utf8(data->NormalizedKeyTip())) << c.Tip;
  }
}

TEST_F(RibbonKeyTips, TheToolbarNumbersItsItemsByPosition) {
  AddNumberedQuickAccessItems(45);
  ShowForm();
  const std::vector<std::string> tips = QuickAccessNumbers();
  ASSERT_EQ(45u, tips.size());
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "09", "08", "07"}),
            std::vector<std::string>(tips.begin(), tips.begin() + 12));
  EXPECT_EQ("01", tips[17]);
  EXPECT_EQ("0A", tips[18]);
  EXPECT_EQ("0B", tips[19]);
  EXPECT_EQ("0Z", tips[43]);
  EXPECT_EQ("", tips[44]);
}

TEST_F(RibbonKeyTips, ItemsBehindTheMarkAreTypeableButNotShown) {
  AddQuickAccessItems({u"Save Document", u"Undo Typing", u"Redo Typing", u"Print Preview", u"Mail Recipient"});
  ShowForm();
  FitQuickAccessItems(3);
  ASSERT_EQ(3, QatWindow()->ItemLinks()->RealVisibleItemCount());
  Alt();
  EXPECT_EQ((std::vector<std::string>{"Y", "F", "00", "1", "2", "3", "(4)", "(5)"}), Tips());
  EXPECT_EQ((std::vector<std::string>{"Y", "F", "00", "1", "2", "3"}), Windows());
  Type(u"4");
  EXPECT_EQ((std::vector<std::string>{"Print Preview"}), Clicks);
}

TEST_F(RibbonKeyTips, TheMarksTipOpensTheDropDownsLevelAndEscapeComesBack) {
  AddQuickAccessItems({u"Save Document", u"Undo Typing", u"Redo Typing", u"Print Preview", u"Mail Recipient"});
  ShowForm();
  FitQuickAccessItems(3);
  ASSERT_EQ(3, QatWindow()->ItemLinks()->RealVisibleItemCount());
  Alt();
  Type(u"00");
  TzqRibbonQuickAccessPopupBarControl* popup = QatWindow()->PopupBarControl();
  ASSERT_NE(nullptr, popup);
  // The fitting items keep their numbers unseen; the customize arrow has none.
  EXPECT_EQ((std::vector<std::string>{"(1)", "(2)", "(3)", "4", "5"}), Tips());
  EXPECT_EQ((std::vector<std::string>{"4", "5"}), Windows());
  EXPECT_EQ(HelperOf(popup), zqRibbon::BarHelperOf(Nav->ActiveKeyTipContainer()));
  Press(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, QatWindow()->PopupBarControl());
  EXPECT_EQ((std::vector<std::string>{"Y", "F", "00", "1", "2", "3"}), Windows());
  EXPECT_EQ("mark", SelectedName());
  // At the drop-down's level both its own items and the toolbar's run.
  Type(u"00");
  Type(u"5");
  Alt();
  Type(u"00");
  Type(u"1");
  EXPECT_EQ((std::vector<std::string>{"Mail Recipient", "Save Document"}), Clicks);
}

// Without key tips too: Enter on the mark opens the drop-down at its first
// item, and Esc there closes it and leaves the keyboard on the mark.
TEST_F(RibbonKeyTips, EscInTheMarksDropDownGivesTheSelectionBackToTheMark) {
  AddQuickAccessItems({u"Save Document", u"Undo Typing", u"Redo Typing", u"Print Preview", u"Mail Recipient"});
  ShowForm();
  FitQuickAccessItems(3);
  Alt();
  Press(VK_RIGHT);
  ASSERT_TRUE(Nav->NavigationMode());
  ASSERT_FALSE(Nav->KeyTipsHandlingMode());
  Nav->ChangeSelectedObject(true, QatWindow()->MarkIAccessibilityHelper());
  ASSERT_EQ("mark", SelectedName());
  Press(VK_RETURN);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, QatWindow()->PopupBarControl());
  EXPECT_EQ("Print Preview", SelectedName());
  Press(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, QatWindow()->PopupBarControl());
  EXPECT_TRUE(Nav->NavigationMode());
  EXPECT_EQ("mark", SelectedName());
  // A second Esc on the mark ends the keyboard's navigation as anywhere.
  Press(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ("none", SelectedName());
}

TEST_F(RibbonKeyTips, AHiddenItemThatDropsDownOpensInTheMarksDropDown) {
  TzqBar* qat = AddQuickAccessItems({u"Save Document", u"Undo Typing", u"Redo Typing"});
  auto* more = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  more->SetCaption(u"More Commands");
  auto* entry = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  entry->SetCaption(u"Entry");
  more->ItemLinks()->Add(entry);
  qat->ItemLinks()->Add(more);
  ShowForm();
  FitQuickAccessItems(3);
  ASSERT_EQ(3, QatWindow()->ItemLinks()->RealVisibleItemCount());
  Alt();
  ASSERT_EQ((std::vector<std::string>{"Y", "F", "00", "1", "2", "3", "(4)"}), Tips());
  Type(u"4");
  TzqRibbonQuickAccessPopupBarControl* popup = QatWindow()->PopupBarControl();
  ASSERT_NE(nullptr, popup);
  TzqBarItemControl* dropped = nullptr;
  for (Integer i = 0; i < popup->ViewInfo()->ItemControlCount(); ++i)
    if (popup->ViewInfo()->GetItemControlViewInfo(i)->GetItem() == more)
      dropped = popup->ViewInfo()->GetItemControlViewInfo(i);
  ASSERT_NE(nullptr, dropped);
  EXPECT_TRUE(static_cast<TzqBarSubItemControl*>(dropped)->IsDroppedDown());
}

TEST_F(RibbonKeyTips, AGroupButtonsTipDropsItsGroupDown) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  AddQuickAccessItems({u"Save"});
  ShowForm();
  ASSERT_NE(nullptr, Ribbon->AddQuickAccessGroupButton(font));
  Relayout();
  Alt();
  ASSERT_EQ((std::vector<std::string>{"Y", "F", "1", "2"}), Tips());
  Type(u"2");
  auto* control = dynamic_cast<TzqRibbonQuickAccessGroupButtonControl*>(QatWindow()->ItemLinks()->Items(1)->Control());
  ASSERT_NE(nullptr, control);
  EXPECT_TRUE(control->IsDroppedDown());
}

TEST_F(RibbonKeyTips, TheToolbarsChildrenAreItsItemsAndItsMarkWhenItHasOne) {
  AddQuickAccessItems({u"Save", u"Undo"});
  ShowForm();
  TzqBarAccessibilityHelper* qat = HelperOf(QatWindow());
  struct Case {
    TzqRibbonPopupMenuItems MenuItems;
    Integer Children;
  } cases[] = {{{rpmiItems, rpmiMoreCommands, rpmiQATPosition, rpmiMinimizeRibbon}, 3}, {{}, 2}};
  for (const Case& c : cases) {
    Ribbon->SetPopupMenuItems(c.MenuItems);
    Relayout();
    ASSERT_EQ(c.Children, qat->ChildCount());
    for (Integer i = 0; i < 2; ++i) EXPECT_EQ(HelperOf(QatWindow()->ItemLinks()->Items(i)), qat->Child(i)) << i;
    if (c.Children == 3) {
      EXPECT_NE(nullptr, dynamic_cast<TzqRibbonQuickAccessBarControlMarkAccessibilityHelper*>(qat->Child(2)));
      EXPECT_EQ(2, qat->ChildIndex(qat->Child(2)));
    }
  }
}

TEST_F(RibbonKeyTips, ATabsTipShowsItsGroupsItemsAtTheirRowLines) {
  TBitmap glyph, large;
  PaintKeyTipsTestGlyph(glyph, 16);
  PaintKeyTipsTestGlyph(large, 32);
  TzqBar* bar = Bar(u"Clipboard");
  bar->SetCaption(u"Clipboard");
  struct Spec {
    const char16_t* Caption;
    bool Large;
  } specs[] = {{u"Paste", true}, {u"Cut", false}, {u"Copy", false}, {u"Format", true}, {u"Undo", false}};
  for (const Spec& spec : specs) {
    auto* item = static_cast<TzqBarButton*>(
        Manager->AddItem(spec.Large ? TzqBarLargeButton::StaticClass() : TzqBarButton::StaticClass()));
    item->SetCaption(spec.Caption);
    item->SetKeyTip(String(spec.Caption).substr(0, 2));
    item->SetGlyph(&glyph);
    if (spec.Large) item->SetLargeGlyph(&large);
    bar->ItemLinks()->Add(item);
    bar->ItemLinks()
        ->Items(bar->ItemLinks()->Count() - 1)
        ->SetViewLevels({spec.Large ? ivlLargeIconWithText : ivlSmallIconWithText});
  }
  bar->SetVisible(true);
  Home->AddToolBar(bar);
  Home->SetKeyTip(u"H");
  ShowForm();
  Relayout();
  Alt();
  Type(u"H");
  EXPECT_EQ((std::vector<std::string>{"PA", "CU", "CO", "FO", "UN"}), Windows());
  EXPECT_TRUE(SaveWithKeyTips("ribbon-keytips-groups.png"));
  TzqRibbonGroupBarControlViewInfo* group = Window(bar)->GroupViewInfo();
  struct Case {
    const char* Tip;
    Integer Item, ColumnRows, Row;
    bool AtIcon;
  } cases[] = {
      {"PA", 0, -1, 2, false},  // large: centred on row line 2
      {"CU", 1, 2, 0, true},    // first of a two-row column: its own row
      {"CO", 2, 2, 2, true},    // second of a two-row column: row line 2
      {"UN", 4, 1, 1, true},    // alone in its column: row line 1
  };
  for (const Case& c : cases) {
    TzqBarItemControl* control = bar->ItemLinks()->Items(c.Item)->Control();
    if (c.ColumnRows > 0) {
      ASSERT_EQ(c.ColumnRows, control->ViewInfo()->ColumnRowCount()) << c.Tip;
    }
    TzqRibbonKeyTipWindow* window = WindowOf(c.Tip);
    ASSERT_NE(nullptr, window) << c.Tip;
    EXPECT_EQ(group->GetRowKeyTipsBaseLinePosition(c.Row) - window->Height() / 2, window->Top()) << c.Tip;
    if (c.AtIcon) {
      const TRect image = control->ViewInfo()->ImageBounds();
      EXPECT_EQ(Window(bar)->ClientToScreen(TPoint{(image.Left + image.Right) / 2, 0}).X, window->Left()) << c.Tip;
    } else {
      const TRect r = HelperOf(bar->ItemLinks()->Items(c.Item))->ScreenBounds();
      EXPECT_EQ((r.Left + r.Right) / 2 - window->Width() / 2, window->Left()) << c.Tip;
    }
  }
}

TEST_F(RibbonKeyTips, TabAndCollapsedGroupTipsStandOnTheirTextAndBottomLines) {
  Home->SetKeyTip(u"H");
  AddGroup(Home, u"Clipboard", {u"Paste", u"Cut", u"Copy"});
  AddGroup(Home, u"Styles", {u"Quick Styles"});
  TzqBar* paragraph = ShowWithCollapsedParagraph();
  ASSERT_TRUE(Window(paragraph)->Collapsed());
  Alt();
  // The tab's tip hangs from its caption's base line, centred on the caption.
  TzqRibbonKeyTipWindow* tab = WindowOf("H");
  ASSERT_NE(nullptr, tab);
  TzqRibbonTabViewInfo* info = Home->GetViewInfo();
  const TRect text = info->TextBounds();
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info->Font()->Handle());
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetrics(dc, &metrics));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const TPoint base = Ribbon->ClientToScreen(TPoint{(text.Left + text.Right) / 2, text.Bottom - metrics.tmDescent});
  EXPECT_EQ(base.X - tab->Width() / 2, tab->Left());
  EXPECT_EQ(base.Y, tab->Top());
  // The collapsed group's tip hangs from the group's bottom line, centred on the group.
  Type(u"H");
  TzqRibbonKeyTipWindow* group = WindowOf("ZP");
  ASSERT_NE(nullptr, group);
  const TRect r = HelperOf(Window(paragraph))->ScreenBounds();
  EXPECT_EQ((r.Left + r.Right) / 2 - group->Width() / 2, group->Left());
  EXPECT_EQ(Window(paragraph)->GroupViewInfo()->BottomKeyTipsBaseLinePosition(), group->Top());
  EXPECT_TRUE(SaveWithKeyTips("ribbon-keytips-collapsed.png"));
}

TEST_F(RibbonKeyTips, ARibbonFreedWhileItsTipsShowTakesThemAlong) {
  AddGroup(Home, u"Clipboard", {u"Paste"});
  AddQuickAccessItems({u"Save"});
  ShowForm();
  Alt();
  ASSERT_FALSE(Windows().empty());
  std::vector<HWND> tips;
  for (Integer i = 0; i < RibbonHelper()->KeyTipWindows()->Count(); ++i)
    tips.push_back(RibbonHelper()->KeyTipWindows()->Items(i)->Handle());
  delete Ribbon;
  Ribbon = nullptr;
  Application->ProcessMessages();
  for (HWND tip : tips) EXPECT_FALSE(IsWindow(tip));
  // The keys that follow find no tips of the freed ribbon.
  Type(u"1");
  Press(VK_ESCAPE);
  EXPECT_EQ(nullptr, Nav->ActiveKeyTipContainer());
}

TEST_F(RibbonKeyTips, AKeyTipWindowIsSmallDimmedWhenDisabledAndLetsTheMouseThrough) {
  AddGroup(Home, u"Clipboard", {u"Paste"});
  ShowForm();
  IzqBarKeyTipWindowsManager* manager = nullptr;
  ASSERT_TRUE(RibbonHelper()->KeyTipsAvailable(manager));
  TObject *enabled = nullptr, *disabled = nullptr;
  manager->OpenTipWindow(u"1", TPoint{300, 200}, taCenter, vaBottom, true, enabled);
  manager->OpenTipWindow(u"WWW", TPoint{300, 200}, taRightJustify, vaTop, false, disabled);
  manager->DisplayTipWindows();
  auto* one = static_cast<TzqRibbonKeyTipWindow*>(enabled);
  auto* www = static_cast<TzqRibbonKeyTipWindow*>(disabled);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, one->Canvas()->Font()->Handle());
  TEXTMETRICW metrics{};
  GetTextMetrics(dc, &metrics);
  SIZE wide{};
  GetTextExtentPoint32W(dc, u"WWW", 3, &wide);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ((TRect{300 - 8, 200, 300 + 8, 200 + metrics.tmHeight + 2}), one->BoundsRect());
  EXPECT_EQ((TRect{300, 200 - (metrics.tmHeight + 2), 300 + wide.cx + 6, 200}), www->BoundsRect());
  ASSERT_TRUE(one->HandleAllocated() && www->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(one->Handle()));
  EXPECT_EQ(HTTRANSPARENT, SendMessage(one->Handle(), WM_NCHITTEST, 0, MAKELPARAM(300, 205)));
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_FALSE(GetLayeredWindowAttributes(one->Handle(), nullptr, &alpha, &flags));
  ASSERT_TRUE(GetLayeredWindowAttributes(www->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(153, alpha);
  // A window the manager did not open: nothing goes.
  TObject* stranger = Form;
  EXPECT_THROW(manager->CloseTipWindow(stranger), EListError);
  manager->CloseTipWindow(enabled);
  EXPECT_EQ(nullptr, enabled);
  EXPECT_EQ(1, RibbonHelper()->KeyTipWindows()->Count());
}

// The first painting already writes the tip in the skin's key-tip colour,
// not in the hint font's colour the window starts with.
TEST_F(RibbonKeyTips, AKeyTipsFirstPaintingUsesTheSkinsTextColour) {
  AddGroup(Home, u"Clipboard", {u"Paste"});
  ShowForm();
  IzqBarKeyTipWindowsManager* manager = nullptr;
  ASSERT_TRUE(RibbonHelper()->KeyTipsAvailable(manager));
  TObject* window = nullptr;
  manager->OpenTipWindow(u"WM", TPoint{300, 200}, taCenter, vaBottom, true, window);
  manager->DisplayTipWindows();
  Application->ProcessMessages();
  auto* tip = static_cast<TzqRibbonKeyTipWindow*>(window);
  ASSERT_TRUE(tip->HandleAllocated());
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(tip->Handle());
  ASSERT_NE(nullptr, s);
  const COLORREF text = ColorToRGB(tip->ColorScheme()->GetPartColor(44));
  const uint32_t want = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
  Integer inked = 0, black = 0;
  for (uint32_t pixel : s->Pixels) {
    inked += (pixel & 0xFFFFFF) == want;
    black += (pixel & 0xFFFFFF) == 0;
  }
  EXPECT_GT(inked, 4);
  EXPECT_EQ(0, black);
}

}  // namespace

namespace {

// Alt, then the application button's tip: the menu opens and the keys typed
// next move in it and run its commands.
TEST_F(RibbonKeyTips, TheApplicationMenuOpenedByItsTipTakesTheKeysThatFollow) {
  zqBarApplicationMenu::RegisterUnit();
  auto unregister = ScopeExit([] { zqBarApplicationMenu::UnregisterUnit(); });
  AddGroup(Home, u"Clipboard", {u"Paste"});
  auto* menu = new TzqBarApplicationMenu(Form);
  for (const char16_t* caption : {u"New", u"Open", u"Save"}) {
    auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    item->SetCaption(caption);
    item->SetOnClick(TNotifyEvent([this, caption](TObject*) { Clicks.push_back(Utf8(caption)); }));
    menu->ItemLinks()->Add(item);
  }
  Ribbon->ApplicationButton()->SetMenu(menu);
  AddQuickAccessItems({u"Undo"});
  ShowForm();
  // The keys come once the menu's loop runs: after the notice of how it opened.
  bool shown = false;
  HWND typist = AllocateHWnd(TWndMethod([&](TMessage& m) {
    if (m.Msg != WM_APP) return void(m.Result = DefWindowProc(typist, m.Msg, m.WParam, m.LParam));
    shown = true;
    Drv->PressKey(VK_DOWN);
    Drv->PressKey(VK_DOWN);
    Drv->PressKey(VK_RETURN);
  }));
  auto free = ScopeExit([&] { DeallocateHWnd(typist); });
  Ribbon->OnApplicationMenuClick = [&](TObject*, bool&) { PostMessage(typist, WM_APP, 0, 0); };
  Alt();
  EXPECT_EQ((std::vector<std::string>{"Y", "F", "1"}), Tips());
  Type(u"f");
  EXPECT_TRUE(shown);
  EXPECT_EQ((std::vector<std::string>{"Open"}), Clicks);
}

}  // namespace
