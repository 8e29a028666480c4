// The skin bar painter and the skin status-bar painter on a form whose bars
// and status bar take the generator's Office 2007 Blue skin, a variant of it
// with elements removed, and a skin painter without a skin.

#include <string>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "tests/platform/GdiTestUtil.h"
#include "ui/barext/skinpainter/zqSkinszqBarPainter.h"
#include "ui/barext/statusbar/zqSkinszqStatusBarPainter.h"
#include "ui/barext/statusbar/zqStatusBar.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarStandardPainter.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/foundation/zqFading.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "tests/support/SkinArt.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinInfo.h"
#include "ui/skins/zqSkinsBuiltIn.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

namespace {

// The skin info of the variant: the generator's skin less the status bar,
// the grip, the panel border, the menu separator, the toolbar background and
// the main menu's customize mark.
class TSkinBarsMissingInfo : public TzqSkinLookAndFeelPainterInfo {
  QV_CLASS(TSkinBarsMissingInfo, TzqSkinLookAndFeelPainterInfo)
 public:
  using TzqSkinLookAndFeelPainterInfo::TzqSkinLookAndFeelPainterInfo;
  void ResolveSkinElements() override {
    TzqSkinLookAndFeelPainterInfo::ResolveSkinElements();
    FormStatusBar = SizeGrip = LinkBorderPainter = PopupMenuSeparator = Bar = MainMenuCustomize = nullptr;
  }
};

// A skin painter registered under its own name, over the blue skin's
// resource (with the info class of the variant) or over no skin at all.
class TSkinBarsTestPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TSkinBarsTestPainter, TzqSkinLookAndFeelPainter)
 public:
  TSkinBarsTestPainter(const String& AName = String(), const String& AResName = String(), TClass AInfoClass = nullptr)
      : TzqSkinLookAndFeelPainter(AResName, HInstance), FName(AName), FInfoClass(AInfoClass) {}
  String LookAndFeelName() override { return FName; }
  TClass GetPainterInfoClass() override {
    return FInfoClass ? FInfoClass : TzqSkinLookAndFeelPainter::GetPainterInfoClass();
  }

 private:
  String FName;
  TClass FInfoClass;
};

}  // namespace

QV_CLASS_IMPL(TSkinBarsMissingInfo, TzqSkinLookAndFeelPainterInfo)
QV_CLASS_IMPL(TSkinBarsTestPainter, TzqSkinLookAndFeelPainter)

namespace {

// The colours Office 2007 Blue's bar elements ("Bars/<name>") were drawn in:
// a face under a gradient inside a one-pixel edge, glyphs in an ink.
const qvTest::TSkinArt& SkinBarsArt() {
  static const qvTest::TSkinArt art("Office2007Blue");
  return art;
}
TColor SkinBarsFace(const char* AElement, int s = 0) {
  return TColor(qvTest::TSkinArt::Gdi(SkinBarsArt().Face(AElement, s)));
}
TColor SkinBarsEdge(const char* AElement, int s = 0) {
  return TColor(qvTest::TSkinArt::Gdi(SkinBarsArt().Edge(AElement, s)));
}
TColor SkinBarsInk(const char* AElement, int s = 0) {
  return TColor(qvTest::TSkinArt::Gdi(SkinBarsArt().Ink(AElement, s)));
}

// A main menu with a File menu, a toolbar with a mark, two groups and a
// third button, a borderless toolbar docked at the left, and the status bar
// the test adds below; with a skin of its own when a name is given.
String SkinBarsFormText(const char16_t* ASkinName) {
  String t = BarExtForm("SkinBars.dfm");
  if (ASkinName) {
    const String categories = u"      'Default')\n";
    t.insert(t.find(categories) + categories.size(),
             String(u"    LookAndFeel.NativeStyle = False\n    LookAndFeel.SkinName = '") + ASkinName + u"'\n");
  }
  return t;
}

class SkinBars : public TBarExtTest {
 protected:
  void SetUp() override {
    TBarExtTest::SetUp();
    zqSkinsBuiltIn::RegisterUnits();
    zqSkinszqBarPainter::RegisterUnit();
    zqSkinszqStatusBarPainter::RegisterUnit();
    TcxLookAndFeelPaintersManager* painters = cxLookAndFeelPainters::PaintersManager();
    painters->Register(
        new TSkinBarsTestPainter(u"SynthMissing", u"OFFICE2007BLUE", TSkinBarsMissingInfo::StaticClass()));
    painters->Register(new TSkinBarsTestPainter(u"SynthEmpty"));
  }

  // Reads the form with the skin, adds the status bar and shows the form.
  // The skin is the bar manager's and the status bar's own, or with
  // AFromController the form's look-and-feel controller's, which both follow.
  void ShowSkinned(const char16_t* ASkinName = u"Office2007Blue", bool AFromController = false) {
    if (AFromController) {
      Controller = new TcxLookAndFeelController(nullptr);
      Controller->SetNativeStyle(false);
      Controller->SetSkinName(ASkinName);
    }
    Form = static_cast<TBarExtForm*>(
        ReadComponentFromText(SkinBarsFormText(AFromController ? nullptr : ASkinName), new TBarExtForm(nullptr)));
    Form->SetBounds(60, 60, 520, 260);
    Manager = Find<TzqBarManager>(u"BarManager");
    Manager->SetMenusShowRecentItemsFirst(false);
    Status = new TzqStatusBar(Form);
    Status->SetParent(Form);
    Status->SetAlign(alBottom);
    Status->SetHeight(24);
    // Below the bottom dock, in the form's corner.
    Status->SetTop(1000);
    if (!AFromController) {
      Status->LookAndFeel()->SetNativeStyle(false);
      Status->LookAndFeel()->SetSkinName(ASkinName);
    }
    Status->SetPaintStyle(stpsUseLookAndFeel);
    for (const char16_t* text : {u"Ready", u"12 jobs"}) {
      TzqStatusBarPanel* panel = Status->Panels()->Add();
      panel->SetPanelStyleClass(TzqStatusBarTextPanelStyle::StaticClass());
      panel->SetWidth(120);
      panel->SetText(text);
    }
    Form->Show();
    Application->ProcessMessages();
  }

  TzqBarSkinPainter* Painter() const { return dynamic_cast<TzqBarSkinPainter*>(Manager->DefaultPainter()); }
  TzqBar* Bar(const char16_t* AName) const { return Find<TzqBar>(AName); }
  TzqSkinInfo* Info() const { return Painter() ? Painter()->SkinInfo() : nullptr; }

  // The pixel of a window's client point as a GDI colour.
  TColor PixelAt(TWinControl* AWindow, Integer X, Integer Y) const {
    const TPoint p = AWindow->ClientToScreen(TPoint{X, Y});
    HWND top = GetAncestor(AWindow->Handle(), GA_ROOT);
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(top);
    const uint32_t px = s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)];
    return TColor(((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16));
  }

  // The pixels of a toolbar's row in the face of "Bar".
  int SkinBarsFaceRun(TzqBarControl* AToolBar, Integer Y) const {
    int n = 0;
    for (Integer x = 0; x < AToolBar->ClientWidth(); ++x) n += PixelAt(AToolBar, x, Y) == SkinBarsFace("Bars/Bar");
    return n;
  }

  // Opens the File menu with a click on its entry in the main menu.
  TzqBarSubMenuControl* OpenFileMenu() {
    TzqBarControl* menuBar = Bar(u"MenuBar")->BarControl();
    const TRect r = Find<TzqBarSubItem>(u"FileMenu")->GetLinks(0)->ItemRect();
    const TPoint p = menuBar->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
    return dynamic_cast<TzqBarSubMenuControl*>(Find<TzqBarSubItem>(u"FileMenu")->ItemLinks()->BarControl());
  }

  // The form with the open menu over it, as the screen shows them.
  void SaveWithMenu(TzqBarSubMenuControl* AMenu, const std::string& AFile) {
    std::vector<HWND> windows{Form->Handle()};
    if (AMenu && AMenu->HandleAllocated()) windows.push_back(AMenu->Handle());
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{60, 60, 580, 320}, windows, AFile));
  }

  void TearDown() override {
    delete Form;
    Form = nullptr;
    delete Controller;
    Controller = nullptr;
    TBarExtTest::TearDown();
  }

  TzqStatusBar* Status = nullptr;
  TcxLookAndFeelController* Controller = nullptr;
};

TColor SkinBarsRgb(TColor AColor) { return TColor(ColorToRGB(AColor)); }

TEST_F(SkinBars, TheUnitsFillAndEmptyTheSkinPainterSlots) {
  FinalizeUnits();
  qvUnits::Clear();
  zqBarHint::RegisterUnit();
  zqStatusBar::RegisterUnit();
  // Finalised after the skin units, before the bar unit empties its registry.
  TClass barSlotAfter = nullptr;
  TzqStatusBarPainterClass statusSlotAfter = TzqStatusBarSkinPainter::Class();
  RegisterUnit(u"SkinBarsProbe", TUnitProc(), [&] {
    barSlotAfter = zqBar::PainterClassOf(bmsSkin);
    statusSlotAfter = zqStatusBar::RegisteredSkinPainterClass;
  });
  InitializeUnits();
  EXPECT_EQ(TzqBarStandardPainter::StaticClass(), zqBar::PainterClassOf(bmsSkin)) << "before the skin units";
  EXPECT_EQ(nullptr, zqStatusBar::RegisteredSkinPainterClass);
  // Registered while the others run, the units start at once.
  zqSkinszqBarPainter::RegisterUnit();
  zqSkinszqStatusBarPainter::RegisterUnit();
  EXPECT_EQ(TzqBarSkinPainter::StaticClass(), zqBar::PainterClassOf(bmsSkin));
  EXPECT_EQ(TzqStatusBarSkinPainter::Class(), zqStatusBar::RegisteredSkinPainterClass);
  TzqBarPainter* made = zqBar::PainterFactoryOf(bmsSkin)(nullptr);
  EXPECT_NE(nullptr, dynamic_cast<TzqBarSkinPainter*>(made));
  delete made;
  FinalizeUnits();
  EXPECT_EQ(TzqBarStandardPainter::StaticClass(), barSlotAfter) << "after shut-down";
  EXPECT_EQ(nullptr, statusSlotAfter);
}

TEST_F(SkinBars, ASkinnedFormPaintsEverySurfaceFromItsElement) {
  ShowSkinned();
  ASSERT_NE(nullptr, Painter());
  ASSERT_NE(nullptr, Info());
  EXPECT_EQ(TzqStatusBarSkinPainter::Class(), Status->Painter());
  TzqBarControl* menuBar = Bar(u"MenuBar")->BarControl();
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  ASSERT_NE(nullptr, menuBar);
  ASSERT_NE(nullptr, toolBar);

  // The main menu's background is "MainMenu" (its edge at the left, the face inside).
  EXPECT_EQ(SkinBarsFace("Bars/MainMenu"),
            PixelAt(menuBar, menuBar->ClientWidth() - 40, menuBar->ClientHeight() * 2 / 3));
  // The toolbar: "Bar" over the window less the grip and the mark, the drag
  // grip at its start, the mark from "BarCustomize" at its end.
  const TRect markRect = Painter()->BarMarkItemRect(toolBar);
  EXPECT_EQ(8, Painter()->MarkSizeX(toolBar));
  EXPECT_EQ(8, Painter()->GripperSize(toolBar));
  EXPECT_EQ(8, Painter()->BarBeginGroupSize());
  // The mark's glyph over the bar's own background.
  int markInk = 0;
  for (int y = markRect.Top; y < markRect.Bottom; ++y)
    for (int x = markRect.Left; x < markRect.Right; ++x)
      markInk += PixelAt(toolBar, x, y) == SkinBarsInk("Bars/BarCustomize");
  EXPECT_GE(markInk, 6 + 6 + 4 + 2);
  EXPECT_GE(SkinBarsFaceRun(toolBar, markRect.Bottom - 9), 8) << "the bar's face between the items";
  // The status bar: "StatusBar" behind the panels, "LinkStatic" around each one.
  const TRect panel = Status->ViewInfo()->GetPanelViewInfo(0)->Bounds();
  EXPECT_EQ(SkinBarsEdge("Bars/LinkStatic"), PixelAt(Status, panel.Left, (panel.Top + panel.Bottom) / 2));
  EXPECT_EQ(SkinBarsFace("Bars/LinkStatic"), PixelAt(Status, panel.Left + 2, panel.Top + 2));

  TzqBarSubMenuControl* menu = OpenFileMenu();
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
  // The band of the menu is "PopupMenuSideStrip"; the separator "PopupMenuSeparator", 8 high.
  EXPECT_EQ(8, Painter()->SubMenuControlBeginGroupSize());
  EXPECT_EQ(SkinBarsFace("Bars/PopupMenuSideStrip"), PixelAt(menu, 4, 4));
  // The entry under the mouse is "PopupMenuLinkSelected", hot.
  const TRect open = Find<TzqBarButton>(u"OpenEntry")->GetLinks(0)->ItemRect();
  const TPoint over = menu->ClientToScreen(TPoint{open.Right - 6, (open.Top + open.Bottom) / 2});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  UpdateWindow(menu->Handle());
  EXPECT_EQ(SkinBarsFace("Bars/PopupMenuLinkSelected", esHot), PixelAt(menu, open.Right - 6, open.Bottom - 4));
  SaveWithMenu(menu, "barext-skin-bars.png");
  menu->HideAll(bcrCancel);
  EXPECT_TRUE(Errors.empty());
}

// A form whose look-and-feel controller names a skin with the native style
// off: the bar manager and the status bar, both following the look-and-feel,
// draw with the skin's painters.
TEST_F(SkinBars, TheControllersSkinReachesTheBarsAndTheStatusBar) {
  ShowSkinned(u"Office2007Blue", true);
  ASSERT_NE(nullptr, Painter()) << "the skin's bar painter";
  EXPECT_EQ(TzqStatusBarSkinPainter::Class(), Status->Painter());
  TzqBarControl* menuBar = Bar(u"MenuBar")->BarControl();
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  ASSERT_NE(nullptr, menuBar);
  ASSERT_NE(nullptr, toolBar);
  EXPECT_EQ(SkinBarsFace("Bars/MainMenu"),
            PixelAt(menuBar, menuBar->ClientWidth() - 40, menuBar->ClientHeight() * 2 / 3));
  EXPECT_GE(SkinBarsFaceRun(toolBar, Painter()->BarMarkItemRect(toolBar).Bottom - 9), 8);
  const TRect panel = Status->ViewInfo()->GetPanelViewInfo(0)->Bounds();
  EXPECT_EQ(SkinBarsEdge("Bars/LinkStatic"), PixelAt(Status, panel.Left, (panel.Top + panel.Bottom) / 2));
  EXPECT_EQ(SkinBarsFace("Bars/LinkStatic"), PixelAt(Status, panel.Left + 2, panel.Top + 2));
  SaveWithMenu(nullptr, "barext-skin-controller.png");
  // The native style again: neither keeps the skin.
  Controller->SetNativeStyle(true);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Painter());
  EXPECT_NE(TzqStatusBarSkinPainter::Class(), Status->Painter());
  EXPECT_TRUE(Errors.empty());
}

// A translucent customize element gets the bar's background under it, drawn
// once: the background does not draw the mark again.
TEST_F(SkinBars, ATranslucentMarkIsDrawnOverTheBarsBackgroundOnce) {
  ShowSkinned();
  TzqSkinElement* customize = Info()->BarCustomize;
  customize->Image()->Clear();
  customize->SetColor(clRed);
  customize->SetAlpha(128);
  ASSERT_TRUE(customize->IsAlphaUsed());
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  RedrawWindow(toolBar->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Application->ProcessMessages();
  const TRect mark = toolBar->GetMarkRect();
  const TColor c = PixelAt(toolBar, (mark.Left + mark.Right) / 2, toolBar->ClientHeight() * 2 / 3);
  // Half red over the bar's face.
  const TColor face = SkinBarsFace("Bars/Bar");
  EXPECT_NEAR(GetRValue(c), (255 + GetRValue(face)) / 2, 2);
  EXPECT_NEAR(GetGValue(c), GetGValue(face) / 2, 2);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, ADockedBackgroundCopiedElsewhereLeavesTheMarkOut) {
  ShowSkinned();
  TzqSkinElement* customize = Info()->BarCustomize;
  customize->Image()->Clear();
  customize->SetColor(clRed);
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  const Integer w = toolBar->Width(), h = toolBar->Height();
  const auto reds = [&](const TRect& ADest, const TRect& ASource) {
    TTestCanvas surface(w + 20, h, RGB(0, 0, 255));
    Painter()->BarDrawDockedBackground(toolBar, surface.DC, ADest, ASource, nullptr, clNone);
    Integer n = 0;
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w + 20; ++x) n += (surface.Raw(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
  };
  const TRect whole{0, 0, w, h};
  EXPECT_GT(reds(whole, whole), 0) << "in its own place the bar shows its mark";
  EXPECT_EQ(0, reds(TRect{10, 0, w + 10, h}, whole)) << "moved, the background comes without it";
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, ASplitButtonsFadingFrameIsTheButtonShareOfTheWholePicture) {
  ShowSkinned();
  TzqBarButton* open = Find<TzqBarButton>(u"OpenButton");
  open->SetButtonStyle(bsDropDown);
  Application->ProcessMessages();
  ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
  TzqFader* fader = zqFading::GetFader();
  ASSERT_NE(nullptr, fader);
  fader->SetState(fasEnabled);
  TzqBarItemControl* control = open->GetLinks(0)->Control();
  ASSERT_NE(nullptr, control);
  auto* params = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(control->DrawParams());
  ASSERT_NE(nullptr, params);
  const Integer arrow = params->ArrowSize.cx;
  ASSERT_GT(arrow, 0);
  const TRect item = control->GetItemBounds();
  const Integer w = item.Width(), h = item.Height(), button = w - arrow;
  // The fading picture of the whole item: blue over the button, green over the arrow.
  auto picture = [&] {
    auto* b = new TcxBitmap(w, h);
    b->Canvas()->Brush()->SetColor(clBlue);
    b->Canvas()->FillRect(TRect{0, 0, button, h});
    b->Canvas()->Brush()->SetColor(clLime);
    b->Canvas()->FillRect(TRect{button, 0, w, h});
    return b;
  };
  // The mouse over the button part makes it hot, so that it may fade; its
  // own fade makes way for one with the pictures above.
  const TPoint over = control->Parent()->ClientToScreen(TPoint{item.Left + 3, (item.Top + item.Bottom) / 2});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  fader->Remove(control, true);
  fader->Fade(control, fsFadeIn, picture(), picture());
  ASSERT_TRUE(fader->Contains(control));
  TTestCanvas surface(w + 20, h + 10, RGB(255, 0, 0));
  const TRect part{10, 5, 10 + button, 5 + h};
  Painter()->DrawGlyphFrame(control, surface.DC, true, false, false, false, true, false, ptHorz, part, true, nullptr);
  Integer blue = 0, other = 0;
  for (Integer y = part.Top; y < part.Bottom; ++y)
    for (Integer x = part.Left; x < part.Right; ++x) ((surface.Raw(x, y) & 0xFFFFFF) == 0x0000FF ? blue : other)++;
  EXPECT_EQ(button * h, blue);
  EXPECT_EQ(0, other);
  EXPECT_EQ(0xFF0000u, surface.Raw(part.Right, part.Top + 2) & 0xFFFFFF) << "nothing right of the button part";
  fader->Clear();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, AFloatingToolbarTakesFloatBarAndTheDockWindowButtons) {
  ShowSkinned();
  TzqBar* tools = Bar(u"ToolBar");
  tools->SetFloatLeft(200);
  tools->SetFloatTop(140);
  tools->SetDockingStyle(dsNone);
  Application->ProcessMessages();
  TzqBarControl* window = tools->BarControl();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(window->HandleAllocated() && IsWindowVisible(window->Handle()));
  // The client area is "FloatBar" (its face inside its ring).
  const TRect client = window->ClientRect();
  EXPECT_EQ(SkinBarsFace("Bars/FloatBar"), PixelAt(window, client.Right - 3, client.Bottom - 3));
  RECT w{};
  GetWindowRect(window->Handle(), &w);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{w.Left - 4, w.Top - 4, w.Right + 4, w.Bottom + 4},
                                      {Form->Handle(), window->Handle()}, "barext-skin-floating.png"));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, AVariantWithoutElementsFallsBackSurfaceBySurface) {
  ShowSkinned(u"SynthMissing");
  ASSERT_NE(nullptr, Info());
  EXPECT_EQ(nullptr, Info()->FormStatusBar);
  TzqBarControl* menuBar = Bar(u"MenuBar")->BarControl();
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  // Without "MainMenuCustomize" the main menu's mark is "BarCustomize".
  EXPECT_EQ(Info()->BarCustomize, Painter()->BarCustomizeElement(menuBar));
  // Without "Bar" the toolbar is not skinned: its text takes the inherited colour.
  EXPECT_FALSE(Painter()->IsSkinnedBarControl(toolBar));
  // Without "StatusBar" the status bar keeps the standard extents and fill.
  EXPECT_EQ((TRect{0, 2, 0, 0}), Status->Painter()->ContentExtents(Status));
  EXPECT_EQ(SkinBarsRgb(Status->Color()), PixelAt(Status, Status->Width() / 2, 0));
  TzqBarSubMenuControl* menu = OpenFileMenu();
  ASSERT_NE(nullptr, menu);
  SaveWithMenu(menu, "barext-skin-missing.png");
  menu->HideAll(bcrCancel);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, TheElementTableByKindOfBar) {
  ShowSkinned();
  TzqSkinInfo* info = Info();
  ASSERT_NE(nullptr, info);
  TzqBarControl* menuBar = Bar(u"MenuBar")->BarControl();
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  TzqBarControl* sideBar = Bar(u"SideBar")->BarControl();
  TzqBarSubMenuControl* menu = OpenFileMenu();
  ASSERT_NE(nullptr, menu);
  struct TCase {
    const char* Name;
    TCustomzqBarControl* Control;
    TzqSkinElement *Element, *TextElement, *Customize, *Drag;
  } cases[] = {
      {"main menu", menuBar, info->MainMenu, info->MainMenu, info->MainMenuCustomize, info->MainMenuDrag},
      {"toolbar", toolBar, info->Bar, info->Bar, info->BarCustomize, info->BarDrag},
      {"borderless vertical toolbar", sideBar, info->BarVertical, info->Dock, info->BarCustomizeVertical,
       info->BarDragVertical},
      {"sub-menu", menu, info->PopupMenu, info->PopupMenu, info->BarCustomize, info->BarDrag},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(nullptr, c.Control);
    EXPECT_EQ(c.Element, Painter()->BarElement(c.Control));
    EXPECT_EQ(c.TextElement, Painter()->BarTextColorElement(c.Control));
    EXPECT_EQ(c.Customize, Painter()->BarCustomizeElement(c.Control));
    EXPECT_EQ(c.Drag, Painter()->BarDragElement(c.Control));
  }
  menu->HideAll(bcrCancel);
  // Docked at the left, the main menu is vertical: "BarVertical", its mark
  // "BarCustomizeVertical" and its text colours from "Bar".
  Bar(u"MenuBar")->SetDockingStyle(dsLeft);
  Application->ProcessMessages();
  menuBar = Bar(u"MenuBar")->BarControl();
  EXPECT_EQ(info->BarVertical, Painter()->BarElement(menuBar));
  EXPECT_EQ(info->BarCustomizeVertical, Painter()->BarCustomizeElement(menuBar));
  EXPECT_EQ(info->Bar, Painter()->BarTextColorElement(menuBar));
  // A toolbar like a status bar takes "StatusBar" and its offsets.
  TzqBar* bottom = Bar(u"ToolBar");
  bottom->SetBorderStyle(bbsNone);
  bottom->SetWholeRow(true);
  bottom->SetDockingStyle(dsBottom);
  Application->ProcessMessages();
  ASSERT_TRUE(bottom->BarControl()->IsStatusBar());
  EXPECT_EQ(info->FormStatusBar, Painter()->BarElement(bottom->BarControl()));
  EXPECT_EQ((TRect{2, 2, 2, 2}), Painter()->StatusBarBorderOffsets());
  EXPECT_EQ(0, Painter()->StatusBarTopBorderSize());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, WithoutASkinEverySizeIsZeroAndTheDrawingInherited) {
  ShowSkinned(u"SynthEmpty");
  TzqBarSkinPainter* painter = Painter();
  ASSERT_NE(nullptr, painter);
  ASSERT_NE(nullptr, painter->SkinInfo());
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  EXPECT_EQ(nullptr, painter->BarElement(toolBar));
  EXPECT_EQ(0, painter->GripperSize(toolBar));
  EXPECT_EQ(0, painter->MarkSizeX(toolBar));
  EXPECT_EQ(0, painter->BarBeginGroupSize());
  EXPECT_EQ(0, painter->SubMenuControlBeginGroupSize());
  TRect offsets{9, 9, 9, 9};
  painter->BarBorderSizes(Bar(u"ToolBar"), dsTop, offsets);
  EXPECT_EQ(TRect{}, offsets);
  EXPECT_FALSE(painter->IsCustomSelectedTextColorExists(toolBar->ViewInfo()->GetItemControlViewInfo(0)));
  // The status bar has no skin data: the base extents, the standard panels.
  Status->SetBorderWidth(3);
  EXPECT_EQ((TRect{3, 5, 3, 3}), Status->Painter()->ContentExtents(Status));
  TzqBarSubMenuControl* menu = OpenFileMenu();
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(IsWindowVisible(menu->Handle()));
  menu->HideAll(bcrCancel);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, ItemTextColoursComeFromTheBarsElements) {
  ShowSkinned();
  TzqSkinInfo* info = Info();
  TzqBarItemControl* onToolBar = ControlOf(Find<TzqBarButton>(u"OpenButton"));
  TzqBarItemControl* onSideBar = nullptr;
  TzqBarItem* stop = Find<TzqBarButton>(u"StopButton");
  for (Integer i = 0; i < stop->LinkCount(); ++i)
    if (stop->GetLinks(i)->Control() && stop->GetLinks(i)->Control()->Parent() == Bar(u"SideBar")->BarControl())
      onSideBar = stop->GetLinks(i)->Control();
  ASSERT_NE(nullptr, onToolBar);
  ASSERT_NE(nullptr, onSideBar);
  info->Bar->SetTextColor(clMaroon);
  info->Dock->SetTextColor(clTeal);
  // A borderless toolbar's items take the dock's colour.
  EXPECT_EQ(clTeal, Painter()->GetItemTextColor(onSideBar, false, true));
  EXPECT_EQ(clMaroon, Painter()->GetItemTextColor(onToolBar, false, true));
  struct TCase {
    const char* Name;
    bool Present;
    TColor Hot;
    TColor Selected;
  } cases[] = {
      {"no TextColorHot", false, clNone, clMaroon},
      {"clDefault", true, clDefault, clMaroon},
      {"clNone", true, clNone, clMaroon},
      {"a colour", true, clLime, clLime},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (TzqSkinProperty* old = info->Bar->GetPropertyByName(u"TextColorHot")) info->Bar->DeleteProperty(old);
    if (c.Present)
      static_cast<TzqSkinColor*>(info->Bar->AddProperty(u"TextColorHot", TzqSkinColor::StaticClass()))->SetValue(c.Hot);
    EXPECT_EQ(c.Selected, Painter()->GetItemTextColor(onToolBar, true, true));
    EXPECT_EQ(clMaroon, Painter()->GetItemTextColor(onToolBar, false, true));
    EXPECT_EQ(c.Selected == clLime, Painter()->IsCustomSelectedTextColorExists(onToolBar));
  }
  // Disabled items: the "DisabledTextColor" of the group, twice.
  TColor c1 = clNone, c2 = clNone;
  Painter()->GetDisabledTextColors(onToolBar, false, true, c1, c2);
  const TColor disabled = TColor(qvTest::TSkinArt::Gdi(SkinBarsArt().Role("barTextDisabled")));
  EXPECT_EQ(disabled, c1);
  EXPECT_EQ(disabled, c2);
  // The status bar: active text from "StatusBar", inactive from "DisabledTextColor";
  // a colour of the panel's own stays.
  info->FormStatusBar->SetTextColor(clNavy);
  struct TTextCase {
    TColor In;
    bool Active;
    TColor Out;
  } texts[] = {{clWindowText, true, clNavy}, {clWindowText, false, disabled}, {clRed, true, clRed}};
  for (const TTextCase& t : texts) {
    TColor color = t.In;
    Status->Painter()->AdjustTextColor(Status, color, t.Active);
    EXPECT_EQ(t.Out, color);
  }
  EXPECT_TRUE(Errors.empty());
}

// Records the editor buttons asked of the look-and-feel painter.
class TSkinBarsButtonSpy : public TzqSkinLookAndFeelPainter {
 public:
  TSkinBarsButtonSpy() : TzqSkinLookAndFeelPainter(u"OFFICE2007BLUE", HInstance) {}
  void DrawEditorButton(TcxCanvas*, const TRect&, TcxEditBtnKind AButtonKind, TcxButtonState AState,
                        TcxEditBtnPosition APosition) override {
    Kinds.push_back(AButtonKind);
    Positions.push_back(APosition);
    States.push_back(AState);
  }
  std::vector<TcxEditBtnKind> Kinds;
  std::vector<TcxEditBtnPosition> Positions;
  std::vector<TcxButtonState> States;
};

TEST_F(SkinBars, SpinButtonsAndImageIndexesPastTheLastImage) {
  ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
  TSkinBarsButtonSpy spy;
  TzqBarSkinPainter painter(&spy);
  TTestCanvas surface(40, 20);
  TCanvas canvas;
  canvas.SetHandle(surface.DC);
  TcxCanvas cx(&canvas);
  TzqBarSpinEditDrawParams params;
  params.Canvas = &cx;
  for (Integer index : {3, 4, 0, 2}) painter.SpinEditControlDrawButton(&params, TRect{0, 0, 17, 10}, index);
  EXPECT_EQ((std::vector<TcxEditBtnKind>{cxbkSpinUpBtn, cxbkSpinDownBtn, cxbkSpinDownBtn, cxbkSpinDownBtn}), spy.Kinds);
  EXPECT_EQ(std::vector<TcxEditBtnPosition>(4, cxbpRight), spy.Positions);

  // An idle button is drawn normal, a disabled one disabled, and the hot and pressed ones as such.
  struct TStateCase {
    bool Enabled;
    Integer Hot, Active;
    TcxButtonState State;
  } states[] = {{true, -1, -1, cxbsNormal},
                {false, -1, -1, cxbsDisabled},
                {true, 3, -1, cxbsHot},
                {true, 3, 3, cxbsPressed},
                {false, 3, 3, cxbsDisabled}};
  for (const TStateCase& c : states) {
    spy.States.clear();
    params.Enabled = c.Enabled;
    params.HotPartIndex = c.Hot;
    params.ActiveButtonIndex = c.Active;
    painter.SpinEditControlDrawButton(&params, TRect{0, 0, 17, 10}, 3);
    EXPECT_EQ(std::vector<TcxButtonState>{c.State}, spy.States) << c.Enabled << " " << c.Hot << " " << c.Active;
  }

  canvas.SetHandle(nullptr);

  // "DockWindowButtonGlyphs" has 4 images: glyph 6 (the mark) draws the last.
  TTestCanvas glyphSurface(40, 16);
  TzqSkinElement* glyphs = painter.SkinInfo()->DockControlWindowButtonGlyphs;
  ASSERT_EQ(4, glyphs->ImageCount());
  EXPECT_TRUE(TzqBarSkinPainter::DrawElement(glyphs, glyphSurface.DC, TRect{0, 0, 16, 16}, esNormal, 6));
  EXPECT_TRUE(TzqBarSkinPainter::DrawElement(glyphs, glyphSurface.DC, TRect{20, 0, 36, 16}, esNormal, 2));
  const auto pixel = [&](int x, int y) {
    const uint32_t p = glyphSurface.Raw(x, y);
    return TColor(RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
  };
  // Image 3 is the mark's arrow, filled where image 2 (a frame) is hollow.
  const TColor ink = SkinBarsInk("Docking/DockWindowButtonGlyphs");
  EXPECT_EQ(ink, pixel(8, 8));
  EXPECT_EQ(ink, pixel(28, 6));
  EXPECT_NE(ink, pixel(28, 8));
  EXPECT_FALSE(TzqBarSkinPainter::DrawElement(nullptr, glyphSurface.DC, TRect{0, 0, 8, 8}));
}

TEST_F(SkinBars, AToolbarButtonsHintIsARoundedScreenTip) {
  ShowSkinned();
  TzqBarItemControl* open = ControlOf(Find<TzqBarButton>(u"OpenButton"));
  ASSERT_NE(nullptr, open);
  const TRect r = open->GetItemBounds();
  const TPoint p = open->Parent()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  Wait(1100);
  ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
  TzqBarHintWindow* window = HintWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(window->IsScreenTipWindow());
  HRGN shown = CreateRectRgn(0, 0, 0, 0);
  HRGN rounded = CreateRoundRectRgn(0, 0, window->Width(), window->Height(), 2, 2);
  EXPECT_NE(ERROR, GetWindowRgn(window->Handle(), shown));
  EXPECT_TRUE(EqualRgn(shown, rounded));
  DeleteObject(shown);
  DeleteObject(rounded);
  Manager->HideHint();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, TheStatusBarGripAndPanelsFollowTheSkin) {
  ShowSkinned();
  TzqSkinInfo* info = TzqStatusBarSkinPainter::SkinData(Status);
  ASSERT_NE(nullptr, info);
  const TzqStatusBarPainter* painter = Status->Painter();
  // One pixel each side and the element's top offset (2), plus the border width.
  EXPECT_EQ((TRect{1, 2, 1, 1}), painter->ContentExtents(Status));
  Status->SetBorderWidth(2);
  EXPECT_EQ((TRect{3, 4, 3, 3}), painter->ContentExtents(Status));
  Status->SetBorderWidth(0);
  EXPECT_FALSE(painter->DrawSizeGripFirst());
  EXPECT_FALSE(painter->IsGripClippedOut(Status));
  EXPECT_EQ(1, painter->SeparatorSize());
  EXPECT_EQ((TRect{2, 2, 2, 2}), painter->PanelContentExtents(Status->Panels()->Items(0), true));
  EXPECT_EQ(TRect{}, painter->PanelContentExtents(Status->Panels()->Items(0), false));
  EXPECT_EQ((TRect{10, 0, 30, 7}),
            TzqStatusBarSkinPainter::ExpandByContentOffset(info->FormStatusBar, TRect{12, 0, 28, 5}));
  Application->ProcessMessages();
  // The grip is "SizeGrip" at its own size in the corner of the bar less the
  // "StatusBar" offsets, over the panels.
  const TSize grip = info->SizeGrip->Image()->Size();
  // The panels' area is the bar less (1, 2, 1, 1); the grip sits 2 more inside.
  const TRect inner{3, 4, Status->Width() - 3, Status->Height() - 3};
  ASSERT_TRUE(Status->IsSizeGripVisible());
  // Its dots, in the grip's ink, fill the corner's lower right half.
  int dots = 0, upperLeft = 0;
  const TColor ink = SkinBarsInk("Common/SizeGrip");
  for (int y = 0; y < grip.cy; ++y)
    for (int x = 0; x < grip.cx; ++x) {
      const bool inked = PixelAt(Status, inner.Right - grip.cx + x, inner.Bottom - grip.cy + y) == ink;
      dots += inked;
      upperLeft += inked && x + y < grip.cx - 2;
    }
  EXPECT_GE(dots, 10);
  EXPECT_EQ(0, upperLeft);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, WithoutSizeGripTheBaseGripIsClippedOut) {
  ShowSkinned(u"SynthMissing");
  const TzqStatusBarPainter* painter = Status->Painter();
  ASSERT_EQ(TzqStatusBarSkinPainter::Class(), painter);
  // The base grip clears its area in the bar's colour and keeps the panels
  // drawn after it off that area.
  TTestCanvas surface(200, 24, RGB(0, 0, 255));
  TCanvas canvas;
  canvas.SetHandle(surface.DC);
  TcxCanvas cx(&canvas);
  painter->DrawSizeGrip(Status, &cx, false, TRect{0, 0, 200, 24});
  cx.FillRect(TRect{0, 0, 200, 24}, clRed);
  const auto pixel = [&](int x, int y) {
    const uint32_t p = surface.Raw(x, y);
    return TColor(RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
  };
  EXPECT_EQ(TColor(clRed), pixel(10, 10));
  EXPECT_NE(TColor(clRed), pixel(190, 20)) << "inside the grip";
  canvas.SetHandle(nullptr);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SkinBars, TheMarkFadesInOnHoverOnTheDrivenClock) {
  ShowSkinned();
  ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
  TzqFader* fader = zqFading::GetFader();
  ASSERT_NE(nullptr, fader);
  fader->SetState(fasEnabled);
  TzqBarControl* toolBar = Bar(u"ToolBar")->BarControl();
  ASSERT_TRUE(toolBar->IsFadingAvailable());
  const TRect mark = toolBar->GetMarkRect();
  const TPoint p = toolBar->ClientToScreen(TPoint{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, toolBar->GetMarkState());
  EXPECT_TRUE(fader->Contains(toolBar->MarkFadingHelper())) << "the mark is fading in";
  Wait(1000);
  EXPECT_EQ(0, fader->List()->Count()) << "and done a second later";
  // A button under the mouse fades in through the skin's pictures too.
  TzqBarItemControl* button = Bar(u"ToolBar")->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, button);
  const TRect b = button->GetItemBounds();
  const TPoint q = toolBar->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  Drv->MoveMouse(q.X, q.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(fader->Contains(button)) << "the button is fading in";
  Wait(1000);
  EXPECT_FALSE(fader->Contains(button));
  fader->Clear();
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
