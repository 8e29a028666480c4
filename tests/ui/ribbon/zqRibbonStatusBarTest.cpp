// The ribbon status bar: its owner and parent rules, its looks without a
// ribbon, the skin's colours with one, the raised ends it tells the form's
// frame, and its place among the frame's co-painters on a ribbon form.
#include <string>

#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "core/ScopeGuard.h"
#include "core/Resources.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/ribbon/zqRibbonStatusBarToolbar.h"
#include "RibbonModelTestUtil.h"
#include "framework/ExtCtrls.h"
#include "framework/ImgList.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbonStatusBar.h"

class TStatusBarHostRibbon : public TzqCustomRibbon {
  QV_CLASS(TStatusBarHostRibbon, TzqCustomRibbon)
 public:
  explicit TStatusBarHostRibbon(TComponent* AOwner) : TzqCustomRibbon(AOwner, StaticClass()) {}
};
QV_CLASS_IMPL(TStatusBarHostRibbon, TzqCustomRibbon)

// A form class whose description is registered at test time, so that it is
// read while the form is being created.
class TStatusBarLoadForm : public TForm {
  QV_CLASS(TStatusBarLoadForm, TForm)
 public:
  using TForm::TForm;
};
QV_CLASS_IMPL(TStatusBarLoadForm, TForm)

// Read before the status bar: when its loading ends, it asks the status
// bar's toolbar panel for its toolbar, whose name still waits to be resolved,
// and writes a loaded copy of the form against this one as a designer
// compares a descendant with its ancestor.
class TToolbarProbe : public TComponent {
  QV_CLASS(TToolbarProbe, TComponent)
 public:
  using TComponent::TComponent;
  static inline String Seen;
  static inline TComponent* Descendant = nullptr;
  static inline std::string Written;
  void Loaded() override {
    TComponent::Loaded();
    auto* bar = Owner() ? dynamic_cast<TzqRibbonStatusBar*>(Owner()->FindComponent(u"SbBar")) : nullptr;
    auto* style = bar ? dynamic_cast<TzqStatusBarToolbarPanelStyle*>(bar->Panels()->Items(1)->PanelStyle()) : nullptr;
    Seen = style && style->Toolbar() ? style->Toolbar()->Name() : String(u"none");
    if (!Descendant) return;
    TBytesStream stream;
    WriteDescendentToStream(&stream, Descendant, Owner());
    Written = StringToUTF8(ObjectBinaryToText(stream.Bytes()));
  }
};
QV_CLASS_IMPL(TToolbarProbe, TComponent)

namespace {

using namespace qvRibbonFormTest;

class RibbonStatusBar : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    Dwm = std::make_unique<TDwmFakeScope>();
    HostForm = new TzqRibbonHostForm(nullptr);
    HostForm->SetPosition(poDesigned);
    HostForm->SetBounds(100, 100, 640, 400);
    HostForm->SetCaption(u"Form");
    HostManager = new TzqBarManager(HostForm);
    HostRibbon = new TStatusBarHostRibbon(HostForm);
    HostRibbon->SetParent(HostForm);
    HostRibbon->SetBarManager(HostManager);
    HostRibbon->SetColorSchemeName(u"Blue");
    HostRibbon->Tabs()->Add()->SetCaption(u"Home");
    Bar = new TzqRibbonStatusBar(HostForm);
    Bar->SetParent(HostForm);
    Bar->SetAlign(alBottom);
    for (const char16_t* text : {u"Ready", u"00:01:30", u"Queue: 2"}) {
      TzqStatusBarPanel* p = Bar->Panels()->Add();
      p->SetText(text);
      p->SetWidth(120);
    }
    HostForm->Show();
    Pump();
  }
  void TearDown() override {
    delete HostForm;
    Dwm.reset();
    TRibbonModelTest::TearDown();
  }
  void Pump() { Application->ProcessMessages(); }
  uint32_t BarPixel(Integer X, Integer Y) {
    RedrawWindow(Bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    POINT p{X, Y};
    ClientToScreen(Bar->Handle(), &p);
    RECT wr{};
    GetWindowRect(HostForm->Handle(), &wr);
    const THeadlessDriver::TSurface* s = qvHeadless::Driver().SurfaceOf(HostForm->Handle());
    return s->Pixels[size_t(p.Y - wr.Top) * size_t(s->Rect.Width()) + size_t(p.X - wr.Left)] & 0xFFFFFF;
  }
  // A toolbar of two buttons shown in the panel of that index.
  TzqBar* ToolbarInPanel(Integer AIndex) {
    TzqBar* tools = HostManager->Bars()->Add();
    tools->SetName(u"StatusTools");
    tools->SetCaption(u"StatusTools");
    for (const char16_t* caption : {u"Pause", u"Stop"}) {
      auto* b = static_cast<TzqBarButton*>(HostManager->AddItem(TzqBarButton::StaticClass()));
      b->SetCaption(caption);
      tools->ItemLinks()->Add(b);
    }
    tools->SetVisible(true);
    TzqStatusBarPanel* panel = Bar->Panels()->Items(AIndex);
    panel->SetPanelStyleClassName(u"TzqStatusBarToolbarPanelStyle");
    static_cast<TzqStatusBarToolbarPanelStyle*>(panel->PanelStyle())->SetToolbar(tools);
    Pump();
    return tools;
  }
  static uint32_t Rgb(TColor AColor) {
    COLORREF c = ColorToRGB(AColor);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }

  std::unique_ptr<TDwmFakeScope> Dwm;
  TzqRibbonHostForm* HostForm = nullptr;
  TzqBarManager* HostManager = nullptr;
  TStatusBarHostRibbon* HostRibbon = nullptr;
  TzqRibbonStatusBar* Bar = nullptr;
};

TEST_F(RibbonStatusBar, OwnerAndParentRules) {
  EXPECT_EQ(23, Bar->Height());
  EXPECT_EQ(clDefault, Bar->Color());
  // One per form.
  try {
    new TzqRibbonStatusBar(HostForm);
    ADD_FAILURE() << "a second bar was made";
  } catch (const EzqException& e) {
    EXPECT_EQ(String(u"There should be only one TzqRibbonStatusBar instance on the form"), e.Message());
  }
  // A parent inside a form is replaced by the form; none outside one.
  auto* panel = new TPanel(HostForm);
  panel->SetParent(HostForm);
  Bar->SetParent(panel);
  EXPECT_EQ(static_cast<TWinControl*>(HostForm), Bar->Parent());
  auto* loose = new TPanel(nullptr);
  std::unique_ptr<TPanel> own(loose);
  loose->SetParentWindow(HostForm->Handle());
  try {
    Bar->SetParent(loose);
    ADD_FAILURE() << "a parent outside a form was taken";
  } catch (const EzqException& e) {
    EXPECT_EQ(String(u"TzqRibbonStatusBar should have TCustomForm as its Parent"), e.Message());
  }
}

TEST_F(RibbonStatusBar, WithoutARibbonFlatGreyFrameSeparatorsAndFontColour) {
  EXPECT_EQ(nullptr, Bar->Ribbon());
  EXPECT_EQ(3, TzqRibbonStatusBarPainter::Class()->SeparatorSizeEx(Bar));
  EXPECT_EQ(Rgb(clBtnShadow), BarPixel(0, 0));
  EXPECT_EQ(Rgb(clBtnShadow), BarPixel(Bar->Width() - 1, Bar->Height() - 1));
  // The separator after the first panel.
  TRect first = Bar->ViewInfo()->GetPanelViewInfo(0)->Bounds();
  EXPECT_EQ(Rgb(clBtnShadow), BarPixel(first.Right + 1, Bar->Height() / 2));
  Bar->Font()->SetColor(clMaroon);
  TColor text = clNone;
  Bar->GetDefaultPanelTextColor(text, true);
  EXPECT_EQ(clMaroon, text);
}

TEST_F(RibbonStatusBar, WithARibbonTheSkinsColoursFollowEverySkinChange) {
  Bar->SetRibbon(HostRibbon);
  TzqCustomRibbonSkin* blue = HostRibbon->ColorScheme();
  EXPECT_EQ(blue->GetPartColor(10018, 0), Bar->TControl::Color());
  TColor text = clNone;
  Bar->GetDefaultPanelTextColor(text, false);
  EXPECT_EQ(blue->GetPartColor(10138, 1), text);
  EXPECT_EQ(blue->GetStatusBarSeparatorSize(), TzqRibbonStatusBarPainter::Class()->SeparatorSizeEx(Bar));

  HostRibbon->SetColorSchemeName(u"Black");
  TzqCustomRibbonSkin* black = HostRibbon->ColorScheme();
  ASSERT_NE(blue, black);
  EXPECT_EQ(black->GetPartColor(10018, 0), Bar->TControl::Color());
  // An explicit colour stays through skin changes.
  Bar->SetColor(clOlive);
  HostRibbon->SetColorSchemeName(u"Blue");
  EXPECT_EQ(clOlive, Bar->TControl::Color());
  // Detached, the bar draws in flat greys again.
  Bar->SetRibbon(nullptr);
  EXPECT_EQ(3, TzqRibbonStatusBarPainter::Class()->SeparatorSizeEx(Bar));
}

TEST_F(RibbonStatusBar, RaisedEndsAndTheGripSeparator) {
  struct Case {
    TzqStatusBarPanelBevel first, last;
    bool leftRaised, separator;
  } cases[] = {
      {zqpbLowered, zqpbLowered, false, true},
      {zqpbRaised, zqpbLowered, true, true},
      {zqpbLowered, zqpbRaised, false, false},
  };
  for (const Case& c : cases) {
    Bar->Panels()->Items(0)->SetBevel(c.first);
    Bar->Panels()->Items(2)->SetBevel(c.last);
    Bar->RecalculateLayout();
    EXPECT_EQ(c.leftRaised, Bar->GetIsRaised(true));
    EXPECT_EQ(c.separator, Bar->NeedSizeGripSeparator());
    // The right end is raised while the grip shows.
    EXPECT_TRUE(Bar->GetIsRaised(false));
  }
  // An invisible last panel leaves the one before it last.
  Bar->Panels()->Items(2)->SetVisible(false);
  Bar->RecalculateLayout();
  EXPECT_TRUE(Bar->NeedSizeGripSeparator());
  Bar->Panels()->Clear();
  Bar->RecalculateLayout();
  EXPECT_TRUE(Bar->NeedSizeGripSeparator());
  EXPECT_FALSE(Bar->GetIsRaised(true));
  // A move alone lays the bar out again: away from the form's corner the
  // grip goes and the right end is no longer raised, and back again.
  Bar->SetAlign(alNone);
  const Integer top = Bar->Top();
  Bar->SetTop(top - 40);
  EXPECT_FALSE(Bar->GetIsRaised(false));
  Bar->SetTop(top);
  EXPECT_TRUE(Bar->GetIsRaised(false));
}

TEST_F(RibbonStatusBar, JoinsTheRibbonFormsFrameExceptMaximized) {
  // Marked, as the ribbon is, as a part of the form's frame.
  EXPECT_NE(nullptr, dynamic_cast<IzqRibbonFormNonClientPart*>(static_cast<TObject*>(Bar)));
  EXPECT_TRUE(Bar->GetActive(HostForm));
  HostRibbon->SetSupportNonClientDrawing(true);
  Pump();
  EXPECT_FALSE(HostRibbon->HasStatusBar());
  Bar->SetRibbon(HostRibbon);
  EXPECT_TRUE(HostRibbon->HasStatusBar());
  ShowWindow(HostForm->Handle(), SW_SHOWMAXIMIZED);
  Pump();
  EXPECT_FALSE(HostRibbon->HasStatusBar());
  ShowWindow(HostForm->Handle(), SW_RESTORE);
  Pump();
  EXPECT_TRUE(HostRibbon->HasStatusBar());
  // Showing or hiding the bar makes the form's frame be worked out again,
  // but only while a ribbon draws that frame.
  Integer frames = 0;
  const TWndMethod formProc = HostForm->WindowProc();
  HostForm->SetWindowProc([&](TMessage& AMessage) {
    if (AMessage.Msg == WM_NCCALCSIZE) ++frames;
    formProc(AMessage);
  });
  auto restore = ScopeExit([&] { HostForm->SetWindowProc(formProc); });
  Bar->SetVisible(false);
  EXPECT_FALSE(HostRibbon->HasStatusBar());
  EXPECT_GE(frames, 1);
  frames = 0;
  Bar->SetVisible(true);
  EXPECT_GE(frames, 1);
  Bar->SetRibbon(nullptr);
  EXPECT_FALSE(HostRibbon->HasStatusBar());
  frames = 0;
  Bar->SetVisible(false);
  EXPECT_EQ(0, frames);
}

TEST_F(RibbonStatusBar, AToolbarPanelHostsAToolbarOfTheFormsManager) {
  zqRibbonStatusBar::RegisterUnit();
  TzqBar* tools = HostManager->Bars()->Add();
  tools->SetName(u"StatusTools");
  tools->SetCaption(u"StatusTools");
  for (const char16_t* caption : {u"Pause", u"Stop"}) {
    auto* b = static_cast<TzqBarButton*>(HostManager->AddItem(TzqBarButton::StaticClass()));
    b->SetCaption(caption);
    tools->ItemLinks()->Add(b);
  }
  tools->SetVisible(true);
  TzqStatusBarPanel* panel = Bar->Panels()->Items(2);
  panel->SetPanelStyleClassName(u"TzqStatusBarToolbarPanelStyle");
  auto* style = dynamic_cast<TzqStatusBarToolbarPanelStyle*>(panel->PanelStyle());
  ASSERT_NE(nullptr, style);
  style->SetToolbar(tools);
  Pump();
  Bar->RecalculateLayout();
  TzqRibbonStatusBarDockControl* dock = style->DockControl();
  EXPECT_EQ(static_cast<TWinControl*>(Bar), dock->Parent());
  EXPECT_EQ(static_cast<TzqDockControl*>(dock), tools->DockControl());
  ASSERT_NE(nullptr, tools->BarControl());
  // Stretching: the toolbar keeps 19 pixels away from the grip.
  panel->SetFixed(false);
  panel->SetWidth(2000);
  Bar->RecalculateLayout();
  EXPECT_EQ(Bar->ClientBounds().Right - 19, dock->BoundsRect().Right);
  // Fixed: as wide as its toolbar plus 2.
  panel->SetFixed(true);
  Bar->RecalculateLayout();
  EXPECT_EQ(tools->BarControl()->CalcBarSize(dsTop, 100000).cx + 2, panel->Width());
  // Floated off the panel, the toolbar no longer measures it.
  tools->SetDockingStyle(dsNone);
  Pump();
  ASSERT_NE(nullptr, tools->BarControl());
  EXPECT_EQ(50, panel->Width());
  tools->SetDockingStyle(dsTop);
  zqRibbon::MoveBarToDockControl(tools, dock);
  Pump();
  // Taken from the form (not freed), the toolbar leaves the panel: it is
  // undocked from the panel's dock (a floating toolbar, not one docked
  // nowhere), and the fixed panel (no longer the last) shrinks at once.
  Bar->Panels()->Add()->SetWidth(60);
  Bar->RecalculateLayout();
  ASSERT_NE(50, panel->Width());
  HostForm->RemoveComponent(tools);
  EXPECT_EQ(nullptr, style->Toolbar());
  EXPECT_NE(static_cast<TzqDockControl*>(dock), tools->DockControl());
  EXPECT_EQ(dsNone, tools->DockingStyle());
  EXPECT_EQ(0, dock->RowCount());
  EXPECT_EQ(50, panel->Width());
  EXPECT_EQ(panel->GetRealWidth(), Bar->ViewInfo()->GetPanelViewInfo(2)->Bounds().Width());
  HostForm->InsertComponent(tools);
  tools->SetDockingStyle(dsTop);
  style->SetToolbar(tools);
  Pump();
  EXPECT_EQ(static_cast<TzqDockControl*>(dock), tools->DockControl());
  // The toolbar going leaves an empty dock, and the fixed panel its default width.
  delete tools;
  EXPECT_EQ(nullptr, style->Toolbar());
  EXPECT_EQ(0, dock->RowCount());
  EXPECT_EQ(50, panel->Width());
  EXPECT_EQ(panel->GetRealWidth(), Bar->ViewInfo()->GetPanelViewInfo(2)->Bounds().Width());
  zqRibbonStatusBar::UnregisterUnit();
}

// A form may give the bar every control setting and event, its look and
// feel among them; the bar keeps a font of its own.
TEST_F(RibbonStatusBar, ItPublishesTheControlsSettingsAndEvents) {
  for (const char16_t* name :
       {u"LookAndFeel", u"Anchors",    u"BiDiMode",    u"Constraints",    u"DragCursor",     u"DragKind",
        u"DragMode",    u"Enabled",    u"Font",        u"ParentBiDiMode", u"ParentFont",     u"ParentShowHint",
        u"PopupMenu",   u"ShowHint",   u"Visible",     u"OnClick",        u"OnContextPopup", u"OnDblClick",
        u"OnDragDrop",  u"OnDragOver", u"OnEndDock",   u"OnEndDrag",      u"OnMouseDown",    u"OnMouseMove",
        u"OnMouseUp",   u"OnResize",   u"OnStartDock", u"OnStartDrag"})
    EXPECT_NE(GetPropInfo(TzqRibbonStatusBar::StaticClass(), name), nullptr) << StringToUTF8(name);
  EXPECT_FALSE(Bar->ParentFont());
}

TEST_F(RibbonStatusBar, ItsUnitRegistersItsClassesAndTheToolbarPanelsNamedDescription) {
  // as in a program that uses this bar alone
  const bool registered = GetClass(u"TzqStatusBarContainerControl") != nullptr;
  UnRegisterClass(TzqStatusBarContainerControl::StaticClass());
  auto restore = ScopeExit([registered] {
    if (registered)
      RegisterClass(TzqStatusBarContainerControl::StaticClass());
    else
      UnRegisterClass(TzqStatusBarContainerControl::StaticClass());
  });
  zqRibbonStatusBar::RegisterUnit();
  EXPECT_EQ(TzqStatusBarContainerControl::StaticClass(), GetClass(u"TzqStatusBarContainerControl"));
  EXPECT_EQ(TzqRibbonStatusBar::StaticClass(), GetClass(u"TzqRibbonStatusBar"));
  // Every panel style's description is a named text a translation can find.
  TcxRegisteredClasses* styles = zqStatusBar::PanelStyleClassRegistry();
  EXPECT_EQ(TzqStatusBarToolbarPanelStyle::StaticClass(), styles->FindByDescription(u"Toolbar Panel"));
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  const Integer product = repo->GetProductIndexByName(zqBarStrs::ProductName);
  ASSERT_GE(product, 0);
  TzqProductResourceStrings* texts = repo->Products(product);
  for (Integer i = 0; i < styles->Count(); ++i) {
    bool named = false;
    for (Integer j = 0; j < texts->ResStringsCount() && !named; ++j)
      named = texts->GetValues(j) == styles->Descriptions(i);
    EXPECT_TRUE(named) << StringToUTF8(styles->Descriptions(i));
  }
  zqRibbonStatusBar::UnregisterUnit();
}

TEST_F(RibbonStatusBar, TheToolbarsButtonsJoinTheButtonGroupsTheirLinksDeclare) {
  zqRibbonStatusBar::RegisterUnit();
  auto unregister = ScopeExit([] { zqRibbonStatusBar::UnregisterUnit(); });
  TzqBar* tools = HostManager->Bars()->Add();
  tools->SetName(u"GroupedTools");
  tools->SetCaption(u"GroupedTools");
  struct Step {
    const char16_t* Caption;
    TzqBarButtonGroupPosition Declared;
    bool BeginGroup;
    TzqBarButtonGroupRealPosition Real;
  } steps[] = {{u"Play", bgpStart, false, bgrpStart},
               {u"Pause", bgpMember, false, bgrpFinish},
               {u"Stop", bgpMember, true, bgrpNone},
               {u"Eject", bgpStart, false, bgrpSingle}};
  for (const Step& s : steps) {
    auto* b = static_cast<TzqBarButton*>(HostManager->AddItem(TzqBarButton::StaticClass()));
    b->SetCaption(s.Caption);
    TzqBarItemLink* link = tools->ItemLinks()->Add(b);
    link->SetButtonGroup(s.Declared);
    link->SetBeginGroup(s.BeginGroup);
  }
  tools->SetVisible(true);
  TzqStatusBarPanel* panel = Bar->Panels()->Items(2);
  panel->SetPanelStyleClassName(u"TzqStatusBarToolbarPanelStyle");
  static_cast<TzqStatusBarToolbarPanelStyle*>(panel->PanelStyle())->SetToolbar(tools);
  panel->SetWidth(260);
  Pump();
  Bar->RecalculateLayout();
  Pump();
  for (Integer i = 0; i < 4; ++i) {
    TzqBarItemControl* control = tools->ItemLinks()->Items(i)->Control();
    ASSERT_NE(nullptr, control) << i;
    EXPECT_EQ(steps[i].Real, control->ViewInfo()->RealPositionInButtonGroup()) << i;
  }
  EXPECT_TRUE(qvHeadless::Driver().SaveToPng(HostForm->Handle(), "ribbon-status-bar-button-groups.png"));
  // Leaving the group: the buttons stand alone again.
  tools->ItemLinks()->Items(1)->SetButtonGroup(bgpNone);
  Pump();
  tools->BarControl()->CalcViewInfo();
  EXPECT_EQ(bgrpSingle, tools->ItemLinks()->Items(0)->Control()->ViewInfo()->RealPositionInButtonGroup());
  EXPECT_EQ(bgrpNone, tools->ItemLinks()->Items(1)->Control()->ViewInfo()->RealPositionInButtonGroup());
  delete tools;
}

TEST_F(RibbonStatusBar, TheToolbarsButtonsWithoutGlyphsGetNoStandInGlyph) {
  zqRibbonStatusBar::RegisterUnit();
  auto unregister = ScopeExit([] { zqRibbonStatusBar::UnregisterUnit(); });
  Bar->SetRibbon(HostRibbon);
  TzqBar* tools = ToolbarInPanel(2);
  auto* control = dynamic_cast<TzqRibbonStatusBarBarControl*>(tools->BarControl());
  ASSERT_NE(nullptr, control);
  // No glyph of their own: no stand-in glyph either, the caption shows.
  TzqBarItemControl* pause = tools->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, pause);
  EXPECT_FALSE(pause->HasGlyph(cvsSmall));
  delete tools;
}

TEST_F(RibbonStatusBar, PicturesIn2007And2010Skins) {
  zqRibbonStatusBar::RegisterUnit();
  TzqBar* tools = HostManager->Bars()->Add();
  tools->SetCaption(u"StatusTools");
  for (const char16_t* caption : {u"Pause", u"Stop"}) {
    auto* b = static_cast<TzqBarButton*>(HostManager->AddItem(TzqBarButton::StaticClass()));
    b->SetCaption(caption);
    tools->ItemLinks()->Add(b);
  }
  tools->SetVisible(true);
  Bar->Panels()->Items(2)->SetPanelStyleClassName(u"TzqStatusBarToolbarPanelStyle");
  static_cast<TzqStatusBarToolbarPanelStyle*>(Bar->Panels()->Items(2)->PanelStyle())->SetToolbar(tools);
  Bar->SetRibbon(HostRibbon);
  HostRibbon->SetSupportNonClientDrawing(true);
  Bar->Panels()->Items(0)->SetBevel(zqpbRaised);
  std::vector<std::pair<uint32_t, uint32_t>> panelColours;
  for (TzqRibbonStyle style : {rs2007, rs2010}) {
    HostRibbon->SetStyle(style);
    Pump();
    RedrawWindow(HostForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    RECT wr{};
    GetWindowRect(HostForm->Handle(), &wr);
    EXPECT_TRUE(
        qvTest::SaveScreenToPng(qvHeadless::Driver(), TRect{wr.Left, wr.Top, wr.Right, wr.Bottom}, {HostForm->Handle()},
                                std::string("ribbon-status-bar-") + (style == rs2007 ? "2007" : "2010") + ".png"));
    // The skin paints the raised first panel apart from the plain second,
    // above their texts, and the toolbar's buttons in the third.
    panelColours.emplace_back(BarPixel(100, 4), BarPixel(220, 4));
    EXPECT_NE(panelColours.back().first, panelColours.back().second) << style;
    // The buttons have no glyphs: their captions show, in the skin's text colour.
    const uint32_t text = Rgb(HostRibbon->ColorScheme()->GetPartColor(10138, 0));
    Integer dark = 0;
    const THeadlessDriver::TSurface* shown = qvHeadless::Driver().SurfaceOf(HostForm->Handle());
    const TPoint third = Bar->ClientToScreen(TPoint{245, 0});
    for (Integer y = third.Y; y < third.Y + Bar->ClientHeight(); ++y)
      for (Integer x = third.X; x < third.X + 115; ++x)
        if ((shown->Pixels[size_t(y - wr.Top) * size_t(shown->Rect.Width()) + size_t(x - wr.Left)] & 0xFFFFFF) == text)
          ++dark;
    EXPECT_GT(dark, 20) << style;
  }
  // Each style has its own colours.
  EXPECT_NE(panelColours[0], panelColours[1]);
  zqRibbonStatusBar::UnregisterUnit();
}

TEST_F(RibbonStatusBar, TheToolbarsWindowAndPaintersFollowTheRibbon) {
  zqRibbonStatusBar::RegisterUnit();
  TzqBar* tools = ToolbarInPanel(2);
  auto* control = dynamic_cast<TzqRibbonStatusBarBarControl*>(tools->BarControl());
  ASSERT_NE(nullptr, control);
  // Without a ribbon: the flat painter the status bar keeps, buttons 18 high, no customize popup.
  EXPECT_EQ(Bar->DefaultBarPainter(), control->GetPainter());
  EXPECT_TRUE(dynamic_cast<TzqDefaultRibbonStatusBarBarControlPainter*>(control->GetPainter()));
  EXPECT_EQ(Box(1, 1, 1, 3), control->GetPainter()->GetToolbarContentOffsets(tools, dsNone, false));
  EXPECT_EQ(18, control->CalcMaxControlHeight(dsTop));
  tools->SetAllowQuickCustomizing(true);
  EXPECT_FALSE(control->CanShowCustomizePopup(false));

  Bar->SetRibbon(HostRibbon);
  Pump();
  auto* skinned = dynamic_cast<TzqRibbonStatusBarBarControlPainter*>(control->GetPainter());
  ASSERT_NE(nullptr, skinned);
  EXPECT_EQ(static_cast<TzqCustomRibbon*>(HostRibbon), skinned->Ribbon());
  EXPECT_EQ(Box(2, 2, 2, 1), skinned->GetToolbarContentOffsets(tools, dsNone, false));
  EXPECT_EQ(0, skinned->MarkSizeX(control));
  ASSERT_EQ(16, HostManager->ImageOptions()->GlyphSize());
  EXPECT_EQ(skinned->GetButtonHeight(HostManager->ImageOptions()->GlyphSize(), control->TextSize()),
            control->CalcMaxControlHeight(dsTop));
  EXPECT_TRUE(control->CanShowCustomizePopup(false));

  // Text colours: the skin's status bar text part in the button's state.
  TzqCustomRibbonSkin* skin = HostRibbon->ColorScheme();
  auto* pause = static_cast<TzqBarButton*>(tools->ItemLinks()->Items(0)->Item());
  pause->SetButtonStyle(bsChecked);
  TzqBarItemControl* pauseControl = tools->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, pauseControl);
  struct Case {
    bool down, selected;
    Integer state;
  } cases[] = {{false, false, 0}, {false, true, 2}, {true, false, 6}, {true, true, 7}};
  for (const Case& c : cases) {
    pause->SetDown(c.down);
    EXPECT_EQ(skin->GetPartColor(10138, c.state), skinned->GetItemTextColor(pauseControl, c.selected, false))
        << "down " << c.down << " selected " << c.selected;
  }
  TColor grey1 = clNone, grey2 = clNone;
  skinned->GetDisabledTextColors(pauseControl, true, false, grey1, grey2);
  EXPECT_EQ(skin->GetPartColor(10138, 1), grey1);
  EXPECT_EQ(grey1, grey2);

  // The bar is never lower than its toolbars need.
  const Integer need = Bar->GetMinHeight();
  EXPECT_EQ(3 + control->CalcBarSize(dsTop, Bar->Panels()->Items(2)->Width()).cy, need);
  Bar->SetHeight(5);
  EXPECT_EQ(need, Bar->Height());

  // A group after the first starts past a 2-pixel separator.
  tools->ItemLinks()->Items(1)->SetBeginGroup(true);
  Pump();
  control->CalcItemsLayout();
  EXPECT_EQ(tools->ItemLinks()->Items(0)->ItemRect().Right + 2, tools->ItemLinks()->Items(1)->ItemRect().Left);

  Bar->SetRibbon(nullptr);
  EXPECT_EQ(Bar->DefaultBarPainter(), control->GetPainter());

  // View levels and button groups may be changed on it at design time.
  TzqBarDesignControllerEx* designer = zqBarDesignController::Controller();
  ASSERT_NE(nullptr, designer);
  EXPECT_EQ(TzqRibbonStatusBarBarControlDesignHelper::StaticClass(), designer->GetBarControlDesignHelper(control));
  TzqRibbonStatusBarBarControlDesignHelper helper;
  EXPECT_EQ(
      (TzqBarCustomizationActions{caChangeButtonPaintStyle, caChangePosition, caChangeDistributed, caChangeRecentList}),
      helper.GetForbiddenActions());
  zqRibbonStatusBar::UnregisterUnit();
}

// A painter whose buttons grow with their glyphs (the skin's take the text
// height alone), and the panel's toolbar window measured with it.
class TGlyphSizedPainter : public TzqRibbonStatusBarBarControlPainter {
 public:
  using TzqRibbonStatusBarBarControlPainter::TzqRibbonStatusBarBarControlPainter;
  Integer GetButtonHeight(Integer AIconSize, Integer ATextSize) override { return std::max(AIconSize, ATextSize) + 6; }
};

class TGlyphSizedToolbar : public TzqRibbonStatusBarBarControl {
 public:
  TGlyphSizedToolbar(TzqBarManager* AManager, TzqBar* ABar, TzqCustomRibbon* ARibbon)
      : TzqRibbonStatusBarBarControl(AManager), Painter(ARibbon) {
    // The toolbar's settings, not its links: its own window keeps those.
    FBar = ABar;
  }
  ~TGlyphSizedToolbar() override { FBar = nullptr; }
  TzqBarPainter* GetPainter() override { return &Painter; }
  TGlyphSizedPainter Painter;
};

// With large icons the toolbar panel is as high as the manager's glyph size
// makes its buttons: 32, or the large images' width when those are used.
TEST_F(RibbonStatusBar, TheToolbarPanelIsAsHighAsTheManagersGlyphSizeMakesItsButtons) {
  zqRibbonStatusBar::RegisterUnit();
  auto unregister = ScopeExit([] { zqRibbonStatusBar::UnregisterUnit(); });
  TzqBar* tools = ToolbarInPanel(2);
  Bar->SetRibbon(HostRibbon);
  Pump();
  auto* control = dynamic_cast<TzqRibbonStatusBarBarControl*>(tools->BarControl());
  ASSERT_NE(nullptr, control);
  TzqBarPainter* painter = control->GetPainter();
  std::unique_ptr<TGlyphSizedToolbar> probe(new TGlyphSizedToolbar(HostManager, tools, HostRibbon));
  probe->SetParent(HostForm);
  probe->HandleNeeded();
  ASSERT_EQ(HostRibbon, probe->GetRibbon());
  ASSERT_TRUE(probe->IsReady());
  auto* large = new TImageList(HostForm);
  large->SetWidth(24);
  large->SetHeight(24);
  HostManager->SetLargeImages(large);
  struct TCase {
    const char* Name;
    bool LargeIcons, UseLargeImages;
    Integer Glyph;
  } cases[] = {{"small icons", false, true, 16},
               {"large icons", true, false, 32},
               {"large icons from the large images", true, true, 24}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HostManager->SetUseLargeImagesForLargeIcons(c.UseLargeImages);
    HostManager->SetLargeIcons(c.LargeIcons);
    Pump();
    ASSERT_EQ(c.Glyph, HostManager->ImageOptions()->GlyphSize());
    EXPECT_EQ(std::max(c.Glyph, probe->TextSize()) + 6, probe->CalcMaxControlHeight(dsTop));
    EXPECT_EQ(painter->GetButtonHeight(c.Glyph, control->TextSize()), control->CalcMaxControlHeight(dsTop));
    // The status bar makes room for the panel's toolbar.
    EXPECT_LE(control->CalcMaxControlHeight(dsTop) + 3, Bar->GetMinHeight());
    EXPECT_GE(Bar->Height(), Bar->GetMinHeight());
  }
  probe.reset();
  HostManager->SetUseLargeImagesForLargeIcons(false);
  Pump();
  RedrawWindow(HostForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  RECT wr{};
  GetWindowRect(HostForm->Handle(), &wr);
  EXPECT_TRUE(qvTest::SaveScreenToPng(qvHeadless::Driver(), TRect{wr.Left, wr.Top, wr.Right, wr.Bottom},
                                      {HostForm->Handle()}, "ribbon-status-bar-large-icons.png"));
  HostManager->SetLargeIcons(false);
  HostManager->SetLargeImages(nullptr);
}

// A ribbon taken out of the form (not freed) lets go of the bar: no skin
// change reaches the bar afterwards, nor does the form frame ask it.
TEST_F(RibbonStatusBar, ARibbonTakenFromTheFormForgetsTheBar) {
  Bar->SetRibbon(HostRibbon);
  const Integer handlers = HostRibbon->ColorSchemeHandlers()->Count();
  HostForm->RemoveComponent(HostRibbon);
  HostForm->InsertComponent(HostRibbon);
  EXPECT_EQ(nullptr, Bar->Ribbon());
  EXPECT_EQ(handlers - 1, HostRibbon->ColorSchemeHandlers()->Count());
  // The bar goes while the ribbon stays: a skin change touches nothing freed.
  delete Bar;
  Bar = nullptr;
  HostRibbon->SetColorSchemeName(u"Black");
  Pump();
}

// The bar freed before its toolbar gives the toolbar back to the form.
TEST_F(RibbonStatusBar, ABarFreedBeforeItsToolbarLetsTheToolbarFloat) {
  zqRibbonStatusBar::RegisterUnit();
  auto unregister = ScopeExit([] { zqRibbonStatusBar::UnregisterUnit(); });
  Bar->SetRibbon(HostRibbon);
  TzqBar* tools = ToolbarInPanel(2);
  ASSERT_NE(nullptr, dynamic_cast<TzqRibbonStatusBarBarControl*>(tools->BarControl()));
  delete Bar;
  Bar = nullptr;
  Pump();
  EXPECT_EQ(nullptr, tools->DockControl());
  EXPECT_EQ(dsNone, tools->DockingStyle());
  EXPECT_TRUE(tools->Visible());
  ASSERT_NE(nullptr, tools->BarControl());
  EXPECT_EQ(nullptr, dynamic_cast<TzqRibbonStatusBarBarControl*>(tools->BarControl()));
}

TEST_F(RibbonStatusBar, ARightClickOnTheToolbarListsItsItemsWithTheirVisibility) {
  zqRibbonStatusBar::RegisterUnit();
  TzqBar* tools = ToolbarInPanel(2);
  tools->SetAllowQuickCustomizing(true);
  Bar->SetRibbon(HostRibbon);
  Pump();
  tools->ItemLinks()->Items(1)->SetVisible(false);
  Pump();
  TzqBarItemLink* pause = tools->ItemLinks()->Items(0);
  const TRect r = pause->ItemRect();
  const TPoint at = tools->BarControl()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  qvHeadless::Driver().Click(at.X, at.Y, mbRight);
  Pump();
  TzqBarDesignControllerEx* designer = zqBarDesignController::Controller();
  ASSERT_NE(nullptr, designer);
  TzqBarCustomizingPopup* popup = designer->CustomizationPopup();
  ASSERT_NE(nullptr, popup);
  TzqBarItemLinks* entries = popup->ItemLinks();
  ASSERT_EQ(2, entries->Count());
  const struct {
    const char16_t* caption;
    bool down;
  } expected[] = {{u"Pause", true}, {u"Stop", false}};
  for (Integer i = 0; i < 2; ++i) {
    auto* entry = dynamic_cast<TzqRibbonQuickAccessPopupSubItemButton*>(entries->Items(i)->Item());
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(String(expected[i].caption), entry->Caption());
    EXPECT_EQ(expected[i].down, entry->Down());
    EXPECT_EQ(tools->ItemLinks()->Items(i), entry->Link());
  }
  popup->Hide();
  Pump();
  zqRibbonStatusBar::UnregisterUnit();
}

TEST_F(RibbonStatusBar, TheToolbarsNameIsStoredAndTheToolbarFoundAfterLoading) {
  zqRibbonStatusBar::RegisterUnit();
  RegisterClasses({TzqBarManager::StaticClass(), TStatusBarLoadForm::StaticClass()});
  // A form with a manager, its toolbar, and a status bar showing it in its second panel.
  auto* source = new TForm(nullptr);
  std::unique_ptr<TForm> ownSource(source);
  source->SetName(u"SbForm");
  auto* manager = new TzqBarManager(source);
  manager->SetName(u"SbManager");
  TzqBar* tools = manager->Bars()->Add();
  tools->SetName(u"StatusTools");
  tools->ItemLinks()->Add(manager->AddItem(TzqBarButton::StaticClass()));
  tools->SetVisible(true);
  auto* bar = new TzqRibbonStatusBar(source);
  bar->SetName(u"SbBar");
  bar->SetParent(source);
  bar->Panels()->Add()->SetWidth(100);
  TzqStatusBarPanel* panel = bar->Panels()->Add();
  panel->SetPanelStyleClassName(u"TzqStatusBarToolbarPanelStyle");
  static_cast<TzqStatusBarToolbarPanelStyle*>(panel->PanelStyle())->SetToolbar(tools);
  const std::string text = StringToUTF8(WriteText(source));
  EXPECT_NE(std::string::npos, text.find("PanelStyle.ToolbarName = 'StatusTools'")) << text;
  // Without a toolbar nothing is stored.
  static_cast<TzqStatusBarToolbarPanelStyle*>(panel->PanelStyle())->SetToolbar(nullptr);
  EXPECT_EQ(std::string::npos, StringToUTF8(WriteText(source)).find("ToolbarName"));
  ownSource.reset();

  // Read while the form is created: a maximized one places no toolbar dock
  // until a later layout; a normal one places it over its panel at once.
  for (const char* state : {"wsNormal", "wsMaximized"}) {
    std::string resource = text;
    resource.replace(0, resource.find('\n'),
                     std::string("object SbForm: TStatusBarLoadForm\n  WindowState = ") + state);
    const auto* data = reinterpret_cast<const unsigned char*>(resource.data());
    const TResourceEntry entry{RT_FORM, u"TStatusBarLoadForm", data, data + resource.size()};
    qvResources::RegisterTable(HInstance, &entry, 1);
    std::unique_ptr<TCustomForm> loaded(NewForm(TStatusBarLoadForm::StaticClass(), nullptr));
    qvResources::UnregisterTable(&entry);
    auto* copy = static_cast<TzqRibbonStatusBar*>(loaded->FindComponent(u"SbBar"));
    ASSERT_NE(nullptr, copy);
    auto* style = dynamic_cast<TzqStatusBarToolbarPanelStyle*>(copy->Panels()->Items(1)->PanelStyle());
    ASSERT_NE(nullptr, style);
    ASSERT_NE(nullptr, style->Toolbar()) << state;
    EXPECT_EQ(u"StatusTools", style->Toolbar()->Name());
    const bool maximized = std::string(state) == "wsMaximized";
    const Integer panelLeft = copy->ViewInfo()->GetPanelViewInfo(1)->Bounds().Left;
    EXPECT_EQ(!maximized, style->DockControl()->Left() == panelLeft) << state;
    copy->RecalculateLayout();
    EXPECT_EQ(copy->ViewInfo()->GetPanelViewInfo(1)->Bounds().Left, style->DockControl()->Left()) << state;
  }

  // Asked before the status bar resolved its name, the panel has no toolbar
  // yet; compared as an ancestor, it answers the toolbar the name waits for,
  // so a descendant showing that toolbar stores no name of its own.
  {
    RegisterClass(TToolbarProbe::StaticClass());
    std::string resource = text;
    resource.replace(0, resource.find('\n'), std::string("object SbForm: TStatusBarLoadForm"));
    const size_t bar = resource.find("  object SbBar");
    ASSERT_NE(std::string::npos, bar);
    resource.insert(bar, "  object Probe: TToolbarProbe\n  end\n");
    const auto* data = reinterpret_cast<const unsigned char*>(resource.data());
    const TResourceEntry entry{RT_FORM, u"TStatusBarLoadForm", data, data + resource.size()};
    qvResources::RegisterTable(HInstance, &entry, 1);
    TToolbarProbe::Seen.clear();
    TToolbarProbe::Written.clear();
    std::unique_ptr<TCustomForm> descendant(NewForm(TStatusBarLoadForm::StaticClass(), nullptr));
    EXPECT_EQ(u"none", TToolbarProbe::Seen);
    auto* shown = static_cast<TzqRibbonStatusBar*>(descendant->FindComponent(u"SbBar"));
    ASSERT_NE(nullptr, shown);
    auto* style = dynamic_cast<TzqStatusBarToolbarPanelStyle*>(shown->Panels()->Items(1)->PanelStyle());
    ASSERT_NE(nullptr, style);
    ASSERT_NE(nullptr, style->Toolbar());
    EXPECT_EQ(u"StatusTools", style->Toolbar()->Name()) << "resolved once loaded";
    TToolbarProbe::Descendant = descendant.get();
    std::unique_ptr<TCustomForm> ancestor(NewForm(TStatusBarLoadForm::StaticClass(), nullptr));
    TToolbarProbe::Descendant = nullptr;
    qvResources::UnregisterTable(&entry);
    UnRegisterClass(TToolbarProbe::StaticClass());
    EXPECT_EQ(u"none", TToolbarProbe::Seen);
    ASSERT_FALSE(TToolbarProbe::Written.empty());
    EXPECT_EQ(std::string::npos, TToolbarProbe::Written.find("ToolbarName")) << TToolbarProbe::Written;
  }

  // A name to resolve on a form without a bar manager.
  auto* lone = new TForm(nullptr);
  std::unique_ptr<TForm> ownLone(lone);
  auto* loneBar = new TzqRibbonStatusBar(lone);
  TzqStatusBarPanel* lonePanel = loneBar->Panels()->Add();
  lonePanel->SetPanelStyleClassName(u"TzqStatusBarToolbarPanelStyle");
  try {
    static_cast<TzqStatusBarToolbarPanelStyle*>(lonePanel->PanelStyle())->GetBarManager();
    ADD_FAILURE() << "a manager was found";
  } catch (const EzqException& e) {
    EXPECT_EQ(String(u"A bar manager cannot be found for the status bar"), e.Message());
  }
  UnRegisterClass(TStatusBarLoadForm::StaticClass());
  zqRibbonStatusBar::UnregisterUnit();
}

}  // namespace
