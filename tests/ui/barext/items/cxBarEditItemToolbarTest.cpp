#include <algorithm>
#include <functional>

#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "framework/StdCtrls.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/barext/items/BarEditItemTestUtil.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxDropDownEdit.h"

namespace {

// A toolbar with a button, a fixed-list combo box item, a text item and a
// button after them, driven as a user drives it.
class BarEditItemOnToolbar : public TBarEditItemTest {
 protected:
  void SetUp() override {
    TBarEditItemTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
    Form->SetBounds(40, 40, 600, 400);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 200, 120, 24);
    Button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    Button->SetCaption(u"Open");
    Combo = NewItem(u"Format");
    Combo->SetCaption(u"Format");
    Combo->SetWidth(120);
    Combo->SetPropertiesClassName(u"TcxComboBoxProperties");
    auto* properties = static_cast<TcxComboBoxProperties*>(Combo->GetProperties());
    properties->SetDropDownListStyle(lsFixedList);
    properties->Items()->Add(u"Fast");
    properties->Items()->Add(u"Good");
    Combo->SetEditValue(u"Fast");
    Combo->SetOnChange([this](TObject*) { ++ComboChanges; });
    Text = NewItem(u"Name");
    Text->SetCaption(u"Name");
    Text->SetWidth(100);
    After = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    After->SetCaption(u"Go");
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Tools");
    Bar->SetDockingStyle(dsTop);
    for (TzqBarItem* item : std::initializer_list<TzqBarItem*>{Button, Combo, Text, After}) Bar->ItemLinks()->Add(item);
    Bar->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
    Other->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    TBarEditItemTest::TearDown();
    qvClock::Drive(false);
  }
  static TzqBarItemLink* LinkOf(TzqBarItem* AItem) { return AItem->GetLinks(0); }
  static TcxBarEditItemControl* ControlOf(TzqBarItem* AItem) {
    return dynamic_cast<TcxBarEditItemControl*>(LinkOf(AItem)->Control());
  }
  TPoint At(TzqBarItem* AItem, Integer AX) {
    TzqBarItemLink* link = LinkOf(AItem);
    TRect r = link->ItemRect();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(link->BarControl());
    POINT p{AX >= 0 ? r.Left + AX : r.Right + AX, (r.Top + r.Bottom) / 2};
    ::ClientToScreen(bar->Handle(), &p);
    return TPoint{p.X, p.Y};
  }
  void ClickAt(const TPoint& AScreen) {
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Application->ProcessMessages();
    Drv->PressButton(mbLeft);
    Application->ProcessMessages();
    Drv->ReleaseButton(mbLeft);
    Application->ProcessMessages();
  }
  // A click into the editor part of an item, left of any button.
  void ClickInto(TzqBarItem* AItem) { ClickAt(At(AItem, -40)); }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  void Type(const String& AText) {
    Drv->TypeText(AText);
    Application->ProcessMessages();
  }
  TcxCustomDropDownEdit* ComboEdit() { return dynamic_cast<TcxCustomDropDownEdit*>(ControlOf(Combo)->Edit()); }
  bool ListOpen() { return ComboEdit() && ComboEdit()->DroppedDown(); }
  void SavePicture(const char* AName) {
    RECT r{};
    GetWindowRect(Form->Handle(), &r);
    std::vector<HWND> windows{Form->Handle()};
    if (ComboEdit() && ComboEdit()->PopupWindow() && ComboEdit()->PopupWindow()->HandleAllocated())
      windows.push_back(ComboEdit()->PopupWindow()->Handle());
    qvTest::SaveScreenToPng(*Drv, TRect{r.Left, r.Top, r.Left + 460, r.Top + 200}, windows, AName);
  }

  THeadlessDriver* Drv = nullptr;
  TEdit* Other = nullptr;
  TzqBar* Bar = nullptr;
  TzqBarButton* Button = nullptr;
  TcxBarEditItem* Combo = nullptr;
  TcxBarEditItem* Text = nullptr;
  TzqBarButton* After = nullptr;
  int ComboChanges = 0;
};

TEST_F(BarEditItemOnToolbar, IdleItemsDrawTheirValuesAndAClickActivatesTheSharedEditor) {
  ASSERT_NE(nullptr, ControlOf(Combo));
  ASSERT_NE(nullptr, ControlOf(Text));
  EXPECT_EQ(nullptr, ControlOf(Combo)->Edit());
  SavePicture("bar_edit_item_idle.png");
  ClickInto(Combo);
  TcxBarEditItemControl* control = ControlOf(Combo);
  ASSERT_NE(nullptr, control->Edit());
  EXPECT_TRUE(control->Focused());
  TEditorParentForm* form = cxBarEditItem::EditorParentForm();
  EXPECT_EQ(LinkOf(Combo)->BarControl(), FindControl(form->ParentWindow()));
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(form, control->Edit()->Parent());
  EXPECT_EQ(u"Fast", control->Edit()->EditValue().AsString());
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == control->Edit()->Handle() || IsChild(control->Edit()->Handle(), focus));
  EXPECT_FALSE(ListOpen());
  // The form takes the editor for its active control through the stand-in.
  TFakeWinControl* fake = cxBarEditItem::FakeWinControl();
  EXPECT_EQ(Form, fake->Parent());
  EXPECT_EQ(control->Edit()->Handle(), fake->Handle());
  EXPECT_EQ(fake, Form->ActiveControl());
  SavePicture("bar_edit_item_editing.png");
  Press(VK_ESCAPE);
  EXPECT_EQ(nullptr, fake->Parent());
  EXPECT_FALSE(fake->HandleAllocated());
}

// A spell checker as one would install itself: it asks each editor it
// hears of whether the editor lives in a bar.
class TBarAwareSpellChecker : public IzqSpellCheckerHook {
 public:
  // Each editor entered, and whether it said it lives in a bar.
  std::vector<std::pair<TWinControl*, bool>> Entered;
  void EditEnter(TWinControl* AEdit, TWinControl*) override {
    auto* edit = dynamic_cast<TcxCustomEdit*>(AEdit);
    Entered.push_back({AEdit, edit && edit->IsBarControl()});
  }
  void EditExit(TWinControl*) override {}
  void EditKeyDown(TWinControl*, WORD, TShiftState) override {}
  void EditKeyPress(TWinControl*, Char) override {}
  void EditKeyUp(TWinControl*, WORD, TShiftState) override {}
  void EditDestroying(TWinControl*) override {}
};

TEST_F(BarEditItemOnToolbar, TheSharedEditorTellsASpellCheckerThatItLivesInABar) {
  TBarAwareSpellChecker checker;
  cxControls::SpellChecker = &checker;
  auto restore = ScopeExit([] { cxControls::SpellChecker = nullptr; });
  // an editor on a form is no bar editor
  auto* standalone = new TcxTextEdit(Form);
  standalone->SetParent(Form);
  standalone->SetBounds(200, 200, 100, 21);
  Application->ProcessMessages();
  standalone->SetFocus();
  Application->ProcessMessages();
  ClickInto(Text);
  ASSERT_NE(nullptr, ControlOf(Text)->Edit());
  std::vector<TWinControl*> barEditors{ControlOf(Text)->Edit()};
  Press(VK_ESCAPE);
  ClickInto(Combo);
  ASSERT_NE(nullptr, ControlOf(Combo)->Edit());
  barEditors.push_back(ControlOf(Combo)->Edit());
  Press(VK_ESCAPE);
  ASSERT_FALSE(checker.Entered.empty());
  EXPECT_EQ(standalone, checker.Entered.front().first);
  Integer inBars = 0;
  for (const auto& [edit, isBar] : checker.Entered) {
    const bool barEditor = std::find(barEditors.begin(), barEditors.end(), edit) != barEditors.end();
    EXPECT_TRUE(barEditor || edit == standalone);
    EXPECT_EQ(barEditor, isBar);
    inBars += isBar ? 1 : 0;
  }
  EXPECT_GE(inBars, 2);
  EXPECT_FALSE(standalone->IsBarControl());
}

TEST_F(BarEditItemOnToolbar, TypingAndEnterStoreEscapeKeepsTheOldValue) {
  ClickInto(Combo);
  ASSERT_NE(nullptr, ControlOf(Combo)->Edit());
  Type(u"g");
  EXPECT_EQ(u"Good", ControlOf(Combo)->CurEditValue().AsString());
  EXPECT_EQ(u"Fast", Combo->EditValue().AsString());
  Press(VK_RETURN);
  EXPECT_EQ(u"Good", Combo->EditValue().AsString());
  EXPECT_EQ(1, ComboChanges);
  EXPECT_EQ(nullptr, ControlOf(Combo)->Edit());
  EXPECT_FALSE(IsWindowVisible(cxBarEditItem::EditorParentForm()->Handle()));

  ClickInto(Combo);
  ASSERT_NE(nullptr, ControlOf(Combo)->Edit());
  Type(u"f");
  Press(VK_ESCAPE);
  EXPECT_EQ(u"Good", Combo->EditValue().AsString());
  EXPECT_EQ(1, ComboChanges);
  EXPECT_EQ(nullptr, ControlOf(Combo)->Edit());
}

TEST_F(BarEditItemOnToolbar, TabStoresAndMovesToTheNextItem) {
  ClickInto(Combo);
  Type(u"g");
  Press(VK_TAB);
  EXPECT_EQ(u"Good", Combo->EditValue().AsString());
  EXPECT_EQ(nullptr, ControlOf(Combo)->Edit());
  // The text item after it edits now, with the same shared form.
  ASSERT_NE(nullptr, ControlOf(Text)->Edit());
  EXPECT_TRUE(ControlOf(Text)->Focused());
  Type(u"clip");
  Press(VK_RETURN);
  EXPECT_EQ(u"clip", Text->EditValue().AsString());
}

TEST_F(BarEditItemOnToolbar, TabInTheOpenListStoresEscapeThereClosesWithoutStoring) {
  // The list's choice is the editor's value when Tab closes it.
  static_cast<TcxComboBoxProperties*>(Combo->GetProperties())->SetPostPopupValueOnTab(true);
  ClickInto(Combo);
  Drv->KeyDown(VK_MENU);
  Press(VK_DOWN);
  Drv->KeyUp(VK_MENU);
  Application->ProcessMessages();
  ASSERT_TRUE(ListOpen());
  SavePicture("bar_edit_item_list.png");
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(u"Fast", Combo->EditValue().AsString());
  EXPECT_EQ(0, ComboChanges);

  if (!ControlOf(Combo)->Edit()) ClickInto(Combo);
  Drv->KeyDown(VK_MENU);
  Press(VK_DOWN);
  Drv->KeyUp(VK_MENU);
  Application->ProcessMessages();
  ASSERT_TRUE(ListOpen());
  Press(VK_DOWN);
  Press(VK_TAB);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(u"Good", Combo->EditValue().AsString());
  EXPECT_EQ(nullptr, ControlOf(Combo)->Edit());
  EXPECT_NE(nullptr, ControlOf(Text)->Edit());
}

TEST_F(BarEditItemOnToolbar, TheOpenListWearsTheBarPaintersDropDownBorder) {
  Manager->SetStyle(bmsOffice11);
  Application->ProcessMessages();
  // The arrow at the item's right end opens the list.
  ClickAt(At(Combo, -6));
  ASSERT_TRUE(ListOpen());
  TcxCustomEditPopupWindow* popup = ComboEdit()->PopupWindow();
  TzqBarPainter* painter = Manager->DefaultPainter();
  EXPECT_EQ(painter->GetPopupWindowBorderWidth(), popup->ViewInfo()->GetBorderWidth());
  SavePicture("bar_edit_item_list_border.png");
  // The painter's own border, drawn alone on a bitmap of the popup's size,
  // is what the popup shows along its left edge.
  const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(popup->Handle());
  ASSERT_NE(nullptr, surface);
  const TRect frame = popup->ViewInfo()->Bounds;
  TBitmap expected;
  expected.SetPixelFormat(pf32bit);
  expected.SetSize(frame.Width(), frame.Height());
  painter->DropDownListBoxDrawBorder(expected.Canvas()->Handle(), popup->ViewInfo()->BackgroundColor(),
                                     TRect{0, 0, frame.Width(), frame.Height()});
  const Integer y = frame.Height() / 2;
  for (Integer x = 0; x < painter->GetPopupWindowBorderWidth(); ++x) {
    const uint32_t px = surface->Pixels[size_t(y) * size_t(surface->Rect.Width()) + size_t(x)];
    const TColor shown = TColor(((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16));
    EXPECT_EQ(TColor(ColorToRGB(expected.Canvas()->Pixels(x, y))), shown) << x;
  }
  Press(VK_ESCAPE);
  EXPECT_FALSE(ListOpen());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(BarEditItemOnToolbar, TheEditorsPopupLetsGoOfItsActiveControlWhenTheEditorLeaves) {
  ClickAt(At(Combo, -6));
  ASSERT_TRUE(ListOpen());
  TcxCustomEditPopupWindow* popup = ComboEdit()->PopupWindow();
  // A popup whose content took the focus, as a lookup grid's does, keeps
  // that control active while the editor is ours.
  TWinControl* list = nullptr;
  for (Integer i = 0; i < popup->ControlCount() && !list; ++i) list = dynamic_cast<TWinControl*>(popup->Controls(i));
  ASSERT_NE(nullptr, list);
  popup->SetActiveControl(list);
  ASSERT_EQ(list, popup->ActiveControl());
  // Escape in the list leaves the item: the editor goes out of the bar, and
  // the popup lets go of the control it had active there.
  Press(VK_ESCAPE);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(nullptr, ControlOf(Combo)->Edit());
  EXPECT_EQ(nullptr, popup->ActiveControl());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(BarEditItemOnToolbar, ACaptionItemInABandedMenuLeavesTheBandOnlyInTheStylesWithGlyphs) {
  Manager->SetStyle(bmsOffice11);
  Text->SetPropertiesClass(TCaptionTestProperties::StaticClass());
  ASSERT_TRUE(Text->IsCaptionOnly());
  auto* menu = new TzqBarPopupMenu(Form);
  menu->SetBarManager(Manager);
  menu->ItemLinks()->Add(Text);
  menu->PopupEx(100, 100, 0, 0, false, nullptr, false);
  Application->ProcessMessages();
  TzqBarSubMenuControl* window = menu->SubMenuControl();
  ASSERT_NE(nullptr, window);
  // The item's changes may make its control anew: asked again after each.
  auto control = [&] { return dynamic_cast<TcxBarEditItemControl*>(menu->ItemLinks()->Items(0)->Control()); };
  ASSERT_NE(nullptr, control());
  const Integer band = Manager->DefaultPainter()->SubMenuControlGetBandSize(window);
  ASSERT_GT(band, 0);
  struct Case {
    TzqBarPaintStyle Style;
    Integer Width;
  };
  for (const Case& c :
       {Case{psStandard, band}, Case{psCaptionInMenu, band}, Case{psCaption, 0}, Case{psCaptionGlyph, 0}}) {
    Text->SetPaintStyle(c.Style);
    ASSERT_NE(nullptr, control());
    EXPECT_EQ(c.Width, control()->GetTextAreaWidth()) << int(c.Style);
  }
  // A view level of its own implies the style of what it shows, whatever
  // the link's: the small icon level shows only the glyph, and nothing
  // where the item has none.
  struct LevelCase {
    TzqBarItemViewLevel Level;
    TzqBarPaintStyle LinkStyle;
    bool Glyph;
    Integer Width;
  };
  for (const LevelCase& c :
       {LevelCase{ivlLargeIconWithText, psStandard, true, 0}, LevelCase{ivlSmallIconWithText, psCaptionInMenu, true, 0},
        LevelCase{ivlSmallIcon, psCaption, true, band}, LevelCase{ivlSmallIcon, psStandard, false, 0},
        LevelCase{ivlControlOnly, psStandard, true, 0}, LevelCase{ivlDefault, psCaption, true, 0},
        LevelCase{ivlDefault, psStandard, false, band}}) {
    Text->Glyph()->SetSize(c.Glyph ? 16 : 0, c.Glyph ? 16 : 0);
    Text->SetPaintStyle(c.LinkStyle);
    ASSERT_NE(nullptr, control());
    control()->SetViewLevel(c.Level);
    EXPECT_EQ(c.Width, control()->GetTextAreaWidth()) << int(c.Level) << " glyph " << c.Glyph;
  }
  Press(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(BarEditItemOnToolbar, AnItemFreedWhileEditedTakesTheSharedEditorOutOfTheBar) {
  ClickInto(Text);
  ASSERT_NE(nullptr, ControlOf(Text)->Edit());
  Type(u"abc");
  delete Text;
  Text = nullptr;
  Application->ProcessMessages();
  TEditorParentForm* form = cxBarEditItem::EditorParentForm();
  EXPECT_EQ(nullptr, form->ParentWindow());
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(nullptr, cxBarEditItem::FakeWinControl()->Parent());
  // The combo still edits with the shared form.
  ClickInto(Combo);
  EXPECT_NE(nullptr, ControlOf(Combo)->Edit());
  Press(VK_ESCAPE);
  EXPECT_TRUE(Errors.empty());
}

// An item disabled while it is edited still takes the value its editor
// posts afterwards, even once the link's control is gone.
TEST_F(BarEditItemOnToolbar, AValuePostedAfterTheItemWasDisabledStillReachesTheItem) {
  ClickInto(Text);
  TcxCustomEdit* edit = ControlOf(Text)->Edit();
  ASSERT_NE(nullptr, edit);
  Type(u"abc");
  Text->SetEnabled(false);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, ControlOf(Text)->Edit());
  ASSERT_TRUE(static_cast<bool>(edit->Properties()->OnEditValueChanged()));
  // The bar goes, and its controls with it.
  delete Bar;
  Bar = nullptr;
  Application->ProcessMessages();
  edit->SetEditValue(u"late");
  CallNotifyEvent(edit, edit->Properties()->OnEditValueChanged());
  EXPECT_EQ(u"late", Text->EditValue().AsString());
  // Once the item goes too, the editor no longer posts into it.
  const void* item = Text;
  delete Text;
  Text = nullptr;
  EXPECT_NE(item, edit->Properties()->OnEditValueChanged().Object());
  CallNotifyEvent(edit, edit->Properties()->OnEditValueChanged());
  EXPECT_TRUE(Errors.empty());
}

// A value the shared editor rejects is reported in the bar's own words,
// and the editor's own validation handler still has the last say.
TEST_F(BarEditItemOnToolbar, AnInvalidValueIsReportedAsTheEditValueIsInvalid) {
  String seen;
  Text->GetProperties()->SetOnValidate([&](TObject*, Variant&, String& AErrorText, bool&) { seen = AErrorText; });
  ClickInto(Text);
  TcxCustomEdit* edit = ControlOf(Text)->Edit();
  ASSERT_NE(nullptr, edit);
  Variant value(u"x");
  String error;
  bool failed = true;
  edit->Properties()->OnValidate()(edit, value, error, failed);
  EXPECT_EQ(u"The edit value is invalid", error);
  EXPECT_EQ(u"The edit value is invalid", seen);
  Press(VK_ESCAPE);
  EXPECT_TRUE(Errors.empty());
}

// A combo box that says when it may go, as an editor with a busy popup does.
class THeldComboBox : public TcxComboBox {
  QV_CLASS(THeldComboBox, TcxComboBox)
 public:
  using TcxComboBox::TcxComboBox;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new THeldComboBox(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override;
  bool CanHide() override { return !Held; }
  static inline bool Held = false;
};

class THeldComboBoxProperties : public TcxComboBoxProperties {
  QV_CLASS(THeldComboBoxProperties, TcxComboBoxProperties)
 public:
  using TcxComboBoxProperties::TcxComboBoxProperties;
  TcxEditClassRef GetContainerClass() override { return {THeldComboBox::StaticClass(), &THeldComboBox::New}; }
};

TClass THeldComboBox::GetPropertiesClass() { return THeldComboBoxProperties::StaticClass(); }

}  // namespace

QV_CLASS_IMPL(THeldComboBox, TcxComboBox)
QV_CLASS_IMPL(THeldComboBoxProperties, TcxComboBoxProperties)

namespace {

TEST_F(BarEditItemOnToolbar, AnEditorThatMayNotHideKeepsTheControlAndItsBarOpen) {
  Text->SetPropertiesClass(THeldComboBoxProperties::StaticClass());
  Application->ProcessMessages();
  ClickInto(Text);
  TcxBarEditItemControl* control = ControlOf(Text);
  ASSERT_NE(nullptr, dynamic_cast<THeldComboBox*>(control->Edit()));
  auto* window = dynamic_cast<TCustomzqBarControl*>(LinkOf(Text)->BarControl());
  auto release = ScopeExit([] { THeldComboBox::Held = false; });
  THeldComboBox::Held = true;
  EXPECT_FALSE(control->CanDeactivate());
  EXPECT_FALSE(window->CanCloseChain());
  THeldComboBox::Held = false;
  EXPECT_TRUE(control->CanDeactivate());
  EXPECT_TRUE(window->CanCloseChain());
  Press(VK_ESCAPE);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(BarEditItemOnToolbar, FocusTakenByAnotherWindowClosesTheBars) {
  ClickInto(Text);
  ASSERT_NE(nullptr, ControlOf(Text)->Edit());
  Type(u"abc");
  ClickAt(Other->ClientToScreen(TPoint{10, 10}));
  EXPECT_EQ(Other->Handle(), GetFocus());
  EXPECT_EQ(nullptr, ControlOf(Text)->Edit());
  EXPECT_FALSE(ControlOf(Text)->Focused());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(BarEditItemOnToolbar, OnlyAnEditorWithoutContentPartMayBeNarrowerThanNineContentPixels) {
  Text->SetPropertiesClass(TCaptionTestProperties::StaticClass());
  Text->SetCaption(String());
  Combo->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  Application->ProcessMessages();
  TcxBarEditItemControl* captionOnly = ControlOf(Text);
  TcxBarEditItemControl* text = ControlOf(Combo);
  ASSERT_NE(nullptr, captionOnly);
  ASSERT_NE(nullptr, text);
  // Both have the bar's edit border around their content.
  const TRect border = text->GetPainter()->EditControlBorderOffsets(ptHorz);
  EXPECT_LT(captionOnly->GetMinEditWidth(), border.Left + border.Right + 9);
  EXPECT_GE(text->GetMinEditWidth(), border.Left + border.Right + 9);
  EXPECT_FALSE(captionOnly->ShowsCaption());
  EXPECT_EQ(captionOnly->GetMinEditWidth(), captionOnly->GetEditorAreaWidth());
}

TEST_F(BarEditItemOnToolbar, TheItemsHeightIsAMinimumOfItsRow) {
  const Integer natural = ControlOf(Text)->HeightInParent();
  EXPECT_GT(natural, 0);
  Text->SetHeight(natural + 17);
  EXPECT_EQ(natural + 17, ControlOf(Text)->HeightInParent());
  EXPECT_GE(LinkOf(Text)->ItemRect().Height(), natural + 17);
  Text->SetHeight(1);
  EXPECT_EQ(natural, ControlOf(Text)->HeightInParent());
}

TEST_F(BarEditItemOnToolbar, MovingOverTheEditorsButtonShowsItsHintUpToTheBar) {
  Text->SetPropertiesClass(TcxButtonEditProperties::StaticClass());
  TcxEditButtons* buttons = Text->GetProperties()->Buttons();
  ASSERT_EQ(1, buttons->Count());
  buttons->Items(0)->SetHint(u"Browse|Chooses a file");
  Text->SetHint(u"Name of the clip");
  Application->ProcessMessages();
  auto move = [&](Integer AX) {
    const TPoint p = At(Text, AX);
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  };
  String hint, shortCut;
  auto shown = [] {
    auto* window = dynamic_cast<TzqBarHintWindow*>(zqBarHints::HintWindow());
    auto* view = window ? dynamic_cast<TzqBarHintViewInfo*>(window->ViewInfo()) : nullptr;
    return zqBarHints::IsHintWindowVisible() && view ? view->Text() : String();
  };
  move(8);
  ControlOf(Text)->GetHintTextAndShortCut(hint, shortCut);
  EXPECT_EQ(u"Name of the clip", hint);
  for (int t = 0; t < 120; ++t) {
    qvClock::Advance(10'000);
    Application->ProcessMessages();
  }
  EXPECT_EQ(u"Name of the clip", shown());
  // Onto the button: the hint shown becomes the button's, up to the bar.
  move(-6);
  ControlOf(Text)->GetHintTextAndShortCut(hint, shortCut);
  EXPECT_EQ(u"Browse", hint);
  EXPECT_EQ(u"", shortCut);
  EXPECT_EQ(u"Browse", shown());
  move(8);
  ControlOf(Text)->GetHintTextAndShortCut(hint, shortCut);
  EXPECT_EQ(u"Name of the clip", hint);
}

// The frame the bar draws round a link's editor, on the screen.
TRect ScreenFrameOf(TzqBarItemLink* ALink) {
  auto* control = dynamic_cast<TcxBarEditItemControl*>(ALink->Control());
  TRect r;
  control->GetEditRect(r);
  HWND bar = dynamic_cast<TCustomzqBarControl*>(ALink->BarControl())->Handle();
  POINT a{r.Left, r.Top}, b{r.Right, r.Bottom};
  ::ClientToScreen(bar, &a);
  ::ClientToScreen(bar, &b);
  return TRect{a.X, a.Y, b.X, b.Y};
}

TRect WindowRectOf(HWND AWnd) {
  RECT r{};
  GetWindowRect(AWnd, &r);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

// The editor sits inside the frame the bar draws; the list opens under that
// frame, not under the editor within it, and the editor knows the frame is
// there: in its own coordinates, the border offsets further out.
TEST_F(BarEditItemOnToolbar, TheListOpensUnderTheBarsFrameRoundTheEditor) {
  ClickAt(At(Combo, -6));
  ASSERT_TRUE(ListOpen());
  SavePicture("bar_edit_item_list_under_frame.png");
  const TRect frame = ScreenFrameOf(LinkOf(Combo));
  const TRect o = Manager->DefaultPainter()->EditControlBorderOffsets(ptHorz);
  ASSERT_GT(o.Left + o.Top, 0);
  const TRect editor = WindowRectOf(ComboEdit()->Handle());
  EXPECT_EQ((TRect{frame.Left + o.Left, frame.Top + o.Top, frame.Right - o.Right, frame.Bottom - o.Bottom}), editor);
  EXPECT_EQ((TRect{-o.Left, -o.Top, frame.Width() - o.Left, frame.Height() - o.Top}),
            ComboEdit()->ContentParams.ExternalBorderBounds);
  const TRect list = WindowRectOf(ComboEdit()->PopupWindow()->Handle());
  EXPECT_EQ(frame.Left, list.Left);
  EXPECT_EQ(frame.Bottom, list.Top);
  EXPECT_EQ(frame.Width(), list.Width());
  Press(VK_ESCAPE);
  EXPECT_TRUE(Errors.empty());
}

// In a menu the caption stands left of the frame; the list opens beside the
// frame, level with its top.
TEST_F(BarEditItemOnToolbar, InAMenuTheListOpensBesideTheFramePastTheCaption) {
  auto* menu = new TzqBarPopupMenu(Form);
  menu->SetBarManager(Manager);
  menu->ItemLinks()->Add(Combo);
  menu->PopupEx(100, 100, 0, 0, false, nullptr, false);
  Application->ProcessMessages();
  TzqBarItemLink* link = menu->ItemLinks()->Items(0);
  auto* control = dynamic_cast<TcxBarEditItemControl*>(link->Control());
  ASSERT_NE(nullptr, control);
  ASSERT_GT(control->GetTextAreaWidth(), 0);
  const TRect frame = ScreenFrameOf(link);
  ClickAt(TPoint{frame.Left + 10, (frame.Top + frame.Bottom) / 2});
  ASSERT_NE(nullptr, control->Edit());
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(control->Edit());
  ASSERT_NE(nullptr, edit);
  Drv->KeyDown(VK_MENU);
  Press(VK_DOWN);
  Drv->KeyUp(VK_MENU);
  Application->ProcessMessages();
  ASSERT_TRUE(edit->DroppedDown());
  const TRect o = Manager->DefaultPainter()->EditControlBorderOffsets(ptMenu);
  EXPECT_EQ((TRect{-o.Left, -o.Top, frame.Width() - o.Left, frame.Height() - o.Top}),
            edit->ContentParams.ExternalBorderBounds);
  const TRect list = WindowRectOf(edit->PopupWindow()->Handle());
  EXPECT_EQ(frame.Right, list.Left);
  EXPECT_EQ(frame.Top, list.Top);
  RECT m{};
  GetWindowRect(menu->SubMenuControl()->Handle(), &m);
  qvTest::SaveScreenToPng(*Drv, TRect{m.Left - 10, m.Top - 10, list.Right + 10, list.Bottom + 10},
                          {menu->SubMenuControl()->Handle(), edit->PopupWindow()->Handle()},
                          "bar_edit_item_menu_list.png");
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
  EXPECT_TRUE(Errors.empty());
}

// An idle item's editor button under the mouse (ultra-flat on this bar)
// leaves the sides that lie on the bar's frame to that frame, as an in-place
// editor with a border round it does: no second frame line inside the bar's.
TEST_F(BarEditItemOnToolbar, AHotEditorButtonLeavesTheBarsFrameToTheBar) {
  struct Case {
    const char16_t* Kind;
    Variant Value;
    const char* Picture;
  };
  for (const Case& c : {Case{u"TcxButtonEditProperties", Variant(u"clip"), "bar_edit_item_button_hot.png"},
                        Case{u"TcxSpinEditProperties", Variant(Integer(3)), "bar_edit_item_spin_hot.png"}}) {
    SCOPED_TRACE(c.Picture);
    TcxBarEditItem* item = NewItem();
    item->SetWidth(70);
    item->SetPropertiesClassName(c.Kind);
    item->SetEditValue(c.Value);
    Bar->ItemLinks()->Add(item);
    Application->ProcessMessages();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(LinkOf(item)->BarControl());
    TRect frame;
    ControlOf(item)->GetEditRect(frame);
    // Over the upper part of the button at the item's right end.
    const TPoint over = At(item, -4);
    Drv->MoveMouse(over.X, over.Y - 3);
    Application->ProcessMessages();
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    SavePicture(c.Picture);
    TcxCustomEditViewInfo* info = ControlOf(item)->EditViewInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->PaintOptions.Contains(epoHasExternalBorder));
    bool hot = false;
    for (const auto& button : info->ButtonsInfo) hot = hot || button->Data.State == ebsSelected;
    ASSERT_TRUE(hot);
    HDC dc = GetDC(bar->Handle());
    const COLORREF border = GetPixel(dc, frame.Right - 1, frame.Top + 4);
    EXPECT_EQ(border, GetPixel(dc, frame.Right - 6, frame.Top));
    EXPECT_NE(border, GetPixel(dc, frame.Right - 2, frame.Top + 4)) << "a right frame line of its own";
    EXPECT_NE(border, GetPixel(dc, frame.Right - 6, frame.Top + 1)) << "a top frame line of its own";
    ReleaseDC(bar->Handle(), dc);
    // Off the bar, and long enough for the bar to see the mouse gone.
    Drv->MoveMouse(5, 5);
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    delete item;
    Application->ProcessMessages();
  }
}

// A painter that draws editor button faces itself and keeps the states it was given.
class TButtonFacePainter : public TzqBarFlatPainter {
 public:
  bool EditButtonIsCustomBackground(Integer) override { return true; }
  void EditButtonDrawBackground(TzqBarItemControlDrawParams*, Integer AState, const TRect& ARect, HBRUSH) override {
    States.push_back(AState);
    Rects.push_back(ARect);
  }
  void EditGetRealLookAndFeel(TzqBarManager* ABarManager, TcxLookAndFeel* ALookAndFeel) override {
    ++LookAndFeelAsked;
    TzqBarFlatPainter::EditGetRealLookAndFeel(ABarManager, ALookAndFeel);
  }
  std::vector<Integer> States;
  std::vector<TRect> Rects;
  int LookAndFeelAsked = 0;
};

TEST_F(BarEditItemOnToolbar, APainterThatDrawsButtonFacesGetsEachButtonState) {
  // The combo's own button, not the bar's combo arrow.
  Combo->SetBarStyleDropDownButton(false);
  TButtonFacePainter painter;
  auto* window = dynamic_cast<TCustomzqBarControl*>(LinkOf(Combo)->BarControl());
  window->SetOwnPainter(&painter);
  auto unset = ScopeExit([&] { window->SetOwnPainter(nullptr); });
  auto paint = [&] {
    painter.States.clear();
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    return painter.States.empty() ? -1 : painter.States.back();
  };
  EXPECT_EQ(0, paint()) << "normal, the control not hot";
  EXPECT_GT(painter.LookAndFeelAsked, 0);
  ASSERT_FALSE(painter.Rects.empty());
  EXPECT_GT(painter.Rects.back().Width(), 0);
  // Over the editor part the control is hot: a normal button answers 3.
  Drv->MoveMouse(At(Combo, -40).X, At(Combo, -40).Y);
  Application->ProcessMessages();
  EXPECT_EQ(3, paint());
  Drv->MoveMouse(At(Combo, -4).X, At(Combo, -4).Y);
  Application->ProcessMessages();
  EXPECT_EQ(2, paint()) << "the button under the mouse is selected";
  Drv->MoveMouse(5, 5);
  Application->ProcessMessages();
  Combo->SetEnabled(false);
  EXPECT_EQ(1, paint()) << "disabled";
}

// A painter that keeps where it was asked to draw the bar's combo arrow.
class TComboArrowPainter : public TzqBarFlatPainter {
 public:
  void ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect,
                                   bool AInClientArea) override {
    Arrows.push_back(ARect);
    InClientArea.push_back(AInClientArea);
    TzqBarFlatPainter::ComboControlDrawArrowButton(ADrawParams, ARect, AInClientArea);
  }
  std::vector<TRect> Arrows;
  std::vector<bool> InClientArea;
};

// A lone right-hand drop-down button is the bar's combo arrow, as wide as the
// bar's arrows and a part of its own; any other button set is the editor's.
TEST_F(BarEditItemOnToolbar, ALoneDropDownButtonIsDrawnAsTheBarsComboArrow) {
  TComboArrowPainter painter;
  auto* window = dynamic_cast<TCustomzqBarControl*>(LinkOf(Combo)->BarControl());
  window->SetOwnPainter(&painter);
  auto unset = ScopeExit([&] { window->SetOwnPainter(nullptr); });
  TcxEditButtons* buttons = Combo->GetProperties()->Buttons();
  ASSERT_EQ(1, buttons->Count());
  const Integer plainParts = ControlOf(Text)->PartCount();
  struct Case {
    const char* Name;
    std::function<void()> Set, Reset;
    bool BarArrow;
  } cases[] = {
      {"lone drop-down button", [] {}, [] {}, true},
      {"bar style off", [&] { Combo->SetBarStyleDropDownButton(false); },
       [&] { Combo->SetBarStyleDropDownButton(true); }, false},
      {"left-aligned", [&] { buttons->Items(0)->SetLeftAlignment(true); },
       [&] { buttons->Items(0)->SetLeftAlignment(false); }, false},
      {"a second button", [&] { buttons->Add()->SetKind(bkEllipsis); }, [&] { buttons->Delete(1); }, false},
      {"a hidden second button", [&] { buttons->Add()->SetVisible(false); }, [&] { buttons->Delete(1); }, true},
  };
  for (const Case& c : cases) {
    c.Set();
    Application->ProcessMessages();
    painter.Arrows.clear();
    painter.InClientArea.clear();
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Application->ProcessMessages();
    EXPECT_EQ(c.BarArrow, Combo->HasBarStyleDropDownButton()) << c.Name;
    EXPECT_EQ(plainParts + (c.BarArrow ? 1 : 0), ControlOf(Combo)->PartCount()) << c.Name;
    if (c.BarArrow) {
      ASSERT_FALSE(painter.Arrows.empty()) << c.Name;
      EXPECT_EQ(window->ComboBoxArrowWidth(), painter.Arrows.back().Width()) << c.Name;
      // Idle, the arrow goes on the control's own canvas.
      EXPECT_TRUE(painter.InClientArea.back()) << c.Name;
    } else {
      EXPECT_TRUE(painter.Arrows.empty()) << c.Name;
    }
    c.Reset();
  }
  SavePicture("bar-edit-item-combo-arrow.png");
}

// A check box item is drawn over the bar's own background: on an Office
// 2003 bar a gradient down the rows, not one flat colour.
TEST_F(BarEditItemOnToolbar, ACheckBoxItemShowsTheBarsGradientAroundItsBox) {
  Manager->SetStyle(bmsOffice11);
  TcxBarEditItem* check = NewItem(u"Check");
  check->SetCaption(u"Check");
  check->SetWidth(70);
  check->SetPropertiesClassName(u"TcxCheckBoxProperties");
  check->SetEditValue(true);
  Bar->ItemLinks()->Add(check);
  Application->ProcessMessages();
  TzqBarItemLink* link = LinkOf(check);
  auto* bar = dynamic_cast<TCustomzqBarControl*>(link->BarControl());
  RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  SavePicture("toolbar-checkbox.png");
  // Left of the box the item shows what the idle button beside it shows: the
  // bar's background, row by row.
  const TRect item = link->ItemRect();
  const TRect button = LinkOf(Button)->ItemRect();
  HDC dc = GetDC(bar->Handle());
  EXPECT_NE(GetPixel(dc, button.Left + 1, item.Top), GetPixel(dc, button.Left + 1, item.Bottom - 1));
  for (Integer y = item.Top; y < item.Bottom; ++y)
    EXPECT_EQ(GetPixel(dc, button.Left + 1, y), GetPixel(dc, item.Left + 2, y)) << y;
  ReleaseDC(bar->Handle(), dc);
}

}  // namespace
