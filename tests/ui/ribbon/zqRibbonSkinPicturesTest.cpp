// Each of the six ribbon skins pictured as a user meets it on a ribbon form:
// the quick access toolbar in the caption, the tabs, three groups of large
// and small buttons with their glyphs, a collapsed group with its drop-down
// open, the application menu open, the toolbar moved below the ribbon and the
// ribbon status bar, and a large button hot and pressed. The views of a skin
// stand side by side in one picture, ribbon-full-<skin>.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../platform/GdiTestUtil.h"
#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"
#include "RibbonModelTestUtil.h"
#include "core/ScopeGuard.h"
#include "platform/ImageFiles.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarItems.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqBarApplicationMenu.h"
#include "ui/ribbon/zqBarApplicationMenuUnit.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonStatusBar.h"
#include "ui/ribbon/zqRibbonStatusBarUnit.h"

namespace {

// A glyph that tools/make-ribbon-test-glyphs.py drew.
std::unique_ptr<TBitmap> LoadGlyph(const std::string& AName) {
  auto bitmap = std::make_unique<TBitmap>();
  const std::string path = qvTest::SourceDir() + "/tests/ui/ribbon/data/glyphs/" + AName + ".bmp";
  bitmap->LoadFromFile(String(path.begin(), path.end()));
  return bitmap;
}

// What the display shows of a screen rectangle, the windows laid over one
// another in order.
struct TShot {
  Integer Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  static TShot Take(const TRect& AArea, const std::vector<HWND>& AWindows) {
    TShot shot{AArea.Width(), AArea.Height(),
               std::vector<uint32_t>(size_t(AArea.Width()) * AArea.Height(), 0xFF6E6A64u)};
    for (HWND wnd : AWindows) {
      const THeadlessDriver::TSurface* s = qvHeadless::Driver().SurfaceOf(wnd);
      if (!s || !s->Visible) continue;
      for (Integer y = 0; y < s->Rect.Height(); ++y)
        for (Integer x = 0; x < s->Rect.Width(); ++x) {
          const Integer sx = s->Rect.Left + x - AArea.Left, sy = s->Rect.Top + y - AArea.Top;
          if (sx < 0 || sy < 0 || sx >= shot.Width || sy >= shot.Height) continue;
          shot.Pixels[size_t(sy) * shot.Width + sx] = 0xFF000000u | s->Pixels[size_t(y) * s->Rect.Width() + x];
        }
    }
    return shot;
  }
  uint32_t At(Integer X, Integer Y) const { return Pixels[size_t(Y) * Width + X] & 0xFFFFFF; }
};

// The shots side by side, 8 pixels apart, saved as one PNG.
bool SaveSideBySide(const std::vector<TShot>& AShots, const std::string& AFileName) {
  Integer w = 0, h = 0;
  for (const TShot& s : AShots) {
    w += s.Width + 8;
    h = std::max(h, s.Height);
  }
  std::vector<uint32_t> pixels(size_t(w) * h, 0xFF6E6A64u);
  Integer left = 0;
  for (const TShot& s : AShots) {
    for (Integer y = 0; y < s.Height; ++y)
      for (Integer x = 0; x < s.Width; ++x) pixels[size_t(y) * w + left + x] = s.Pixels[size_t(y) * s.Width + x];
    left += s.Width + 8;
  }
  std::vector<unsigned char> png;
  if (!qvGdi::EncodePngPixels(w, h, pixels.data(), png, false)) return false;
  std::ofstream out(AFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return bool(out);
}

class RibbonSkinPictures : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    zqBarApplicationMenu::RegisterUnit();
    zqRibbonStatusBar::RegisterUnit();
    Dwm = std::make_unique<qvRibbonFormTest::TDwmFakeScope>();
    Host = new TzqRibbonHostForm(nullptr);
    Host->SetPosition(poDesigned);
    Host->SetBounds(40, 40, 640, 330);
    Host->SetCaption(u"Quenvar Video Converter");
    HostManager = new TzqBarManager(Host);
    HostManager->SetMenuAnimations(maNone);
    HostRibbon = new TTestRibbon(Host);
    HostRibbon->SetParent(Host);
    HostRibbon->SetBarManager(HostManager);
    HostRibbon->SetColorSchemeName(u"Blue");
    Scripts = AllocateHWnd(TWndMethod([this](TMessage& m) {
      if (m.Msg == WM_APP && Step) {
        auto step = std::move(Step);
        Step = nullptr;
        step();
      } else {
        m.Result = DefWindowProc(Scripts, m.Msg, m.WParam, m.LParam);
      }
    }));
  }
  void TearDown() override {
    DeallocateHWnd(Scripts);
    delete Host;
    Dwm.reset();
    zqRibbonStatusBar::UnregisterUnit();
    zqBarApplicationMenu::UnregisterUnit();
    TRibbonModelTest::TearDown();
  }
  void Pump() { Application->ProcessMessages(); }

  struct TCommand {
    const char16_t* Caption;
    const char* Glyph;
    bool Large;
  };
  TzqBarButton* Command(const TCommand& C) {
    auto* b = static_cast<TzqBarButton*>(
        HostManager->AddItem(C.Large ? TzqBarLargeButton::StaticClass() : TzqBarButton::StaticClass()));
    b->SetCaption(C.Caption);
    b->SetGlyph(LoadGlyph(std::string(C.Glyph) + "16").get());
    if (C.Large) b->SetLargeGlyph(LoadGlyph(std::string(C.Glyph) + "32").get());
    return b;
  }
  TzqBar* Group(TzqRibbonTab* ATab, const char16_t* ACaption, std::initializer_list<TCommand> ACommands) {
    TzqBar* bar = HostManager->Bars()->Add();
    bar->SetCaption(ACaption);
    for (const TCommand& c : ACommands) {
      bar->ItemLinks()->Add(Command(c));
      bar->ItemLinks()
          ->Items(bar->ItemLinks()->Count() - 1)
          ->SetViewLevels({c.Large ? ivlLargeIconWithText : ivlSmallIconWithText});
    }
    bar->SetVisible(true);
    ATab->AddToolBar(bar);
    return bar;
  }
  // Builds the whole form: caption toolbar, tabs, four groups, the
  // application menu and the status bar.
  void Build() {
    TzqRibbonTab* home = HostRibbon->Tabs()->Add();
    home->SetCaption(u"Home");
    HostRibbon->Tabs()->Add()->SetCaption(u"Disc");
    HostRibbon->Tabs()->Add()->SetCaption(u"View");
    Group(home, u"Clipboard",
          {{u"Paste", "paste", true},
           {u"Cut", "cut", false},
           {u"Copy", "copy", false},
           {u"Format Painter", "painter", false}});
    Group(home, u"Convert",
          {{u"Convert", "convert", true},
           {u"Preview", "preview", true},
           {u"Split", "split", false},
           {u"Join", "join", false}});
    Group(home, u"Disc", {{u"Rip DVD", "rip", true}, {u"Author", "author", false}, {u"Settings", "settings", false}});
    Collapsing = Group(home, u"Options", {{u"Options", "settings", true}, {u"Save", "save", false}});
    // What the group shows collapsed.
    Collapsing->SetGlyph(LoadGlyph("settings16").get());
    Qat = HostManager->Bars()->Add();
    Qat->SetCaption(u"Quick Access");
    for (const TCommand& c :
         {TCommand{u"Save", "save", false}, TCommand{u"Undo", "undo", false}, TCommand{u"Redo", "redo", false}})
      Qat->ItemLinks()->Add(Command(c));
    Qat->SetVisible(true);
    HostRibbon->QuickAccessToolbar()->SetToolbar(Qat);
    Logo = LoadGlyph("logo32");
    HostRibbon->ApplicationButton()->SetGlyph(Logo.get());
    Menu = new TzqBarApplicationMenu(Host);
    for (const TCommand& c :
         {TCommand{u"New Queue", "paste", false}, TCommand{u"Save Queue", "save", false},
          TCommand{u"Convert", "convert", false}, TCommand{u"Split", "split", false}, TCommand{u"Join", "join", false},
          TCommand{u"Rip DVD", "rip", false}, TCommand{u"Author DVD", "author", false}})
      Menu->ItemLinks()->Add(Command(c));
    Menu->Buttons()->Add()->SetItem(Command({u"Options", "settings", false}));
    for (const char16_t* file : {u"holiday.mkv", u"party.avi", u"wedding.mp4"})
      Menu->ExtraPaneItems()->Add()->SetText(file);
    Menu->ExtraPaneItems()->Items(1)->SetPin(true);
    HostRibbon->ApplicationButton()->SetMenu(Menu);
    Status = new TzqRibbonStatusBar(Host);
    Status->SetParent(Host);
    Status->SetAlign(alBottom);
    for (const char16_t* text : {u"Ready", u"Queue: 3 files", u"00:04:12"}) {
      TzqStatusBarPanel* p = Status->Panels()->Add();
      p->SetText(text);
      p->SetWidth(120);
    }
    Status->SetRibbon(HostRibbon);
    Host->Show();
    HostRibbon->SetSupportNonClientDrawing(true);
    Pump();
  }
  TzqRibbonGroupBarControl* Window(TzqBar* ABar) { return dynamic_cast<TzqRibbonGroupBarControl*>(ABar->BarControl()); }
  TRect ScreenRect(HWND AWnd) {
    RECT r{};
    GetWindowRect(AWnd, &r);
    return TRect{r.Left, r.Top, r.Right, r.Bottom};
  }
  void Redraw() {
    RedrawWindow(Host->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
  }
  void Click(const TRect& R) {
    qvHeadless::Driver().Click((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    Pump();
  }
  // A point of an item on the screen: its middle, or a point of its face
  // clear of its glyph and caption (by its left edge, half way down).
  TPoint ScreenPointIn(TzqBarItemLink* ALink, bool ACorner) {
    const TRect r = ALink->ItemRect();
    const TPoint p =
        ACorner ? TPoint{r.Left + 3, (r.Top + r.Bottom) / 2} : TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    return ALink->Control()->Parent()->ClientToScreen(p);
  }
  // The glyph's own middle pixel shows at the middle of its item.
  void ExpectGlyphShows(const TShot& AShot, const TRect& AArea, TzqBarItemLink* ALink, const char* AGlyph) {
    std::unique_ptr<TBitmap> glyph = LoadGlyph(AGlyph);
    const COLORREF c = GetPixel(glyph->Canvas()->Handle(), glyph->Width() / 2, glyph->Height() / 2);
    const uint32_t expected = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    const TRect r = ALink->ItemRect();
    const TPoint p = ALink->Control()->Parent()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    // Around the middle: the glyph's middle lies within a pixel or two of it.
    bool found = false;
    for (Integer dy = -3; dy <= 3 && !found; ++dy)
      for (Integer dx = -3; dx <= 3 && !found; ++dx)
        found = AShot.At(p.X - AArea.Left + dx, p.Y - AArea.Top + dy) == expected;
    EXPECT_TRUE(found) << AGlyph << " at " << p.X << ", " << p.Y;
  }

  std::unique_ptr<qvRibbonFormTest::TDwmFakeScope> Dwm;
  TzqRibbonHostForm* Host = nullptr;
  TzqBarManager* HostManager = nullptr;
  TTestRibbon* HostRibbon = nullptr;
  TzqBar *Qat = nullptr, *Collapsing = nullptr;
  TzqBarApplicationMenu* Menu = nullptr;
  TzqRibbonStatusBar* Status = nullptr;
  std::unique_ptr<TBitmap> Logo;
  HWND Scripts = nullptr;
  std::function<void()> Step;
};

}  // namespace

TEST_F(RibbonSkinPictures, EachSkinIsPicturedWholeOnARibbonForm) {
  std::vector<std::pair<std::unique_ptr<TzqCustomRibbonSkin>, std::string>> skins;
  skins.emplace_back(new TzqBlueRibbonSkin, "Office2007Blue");
  skins.emplace_back(new TzqBlackRibbonSkin, "Office2007Black");
  skins.emplace_back(new TzqSilverRibbonSkin, "Office2007Silver");
  skins.emplace_back(new TzqBlueRibbon2010Skin, "Office2010Blue");
  skins.emplace_back(new TzqBlackRibbon2010Skin, "Office2010Black");
  skins.emplace_back(new TzqSilverRibbon2010Skin, "Office2010Silver");
  Build();
  // The flat skin again before the skins go.
  auto restore = ScopeExit([&] {
    HostRibbon->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
    HostRibbon->SetColorSchemeName(u"Blue");
    Pump();
  });
  for (auto& [skin, name] : skins) {
    SCOPED_TRACE(name);
    skin->InitializeSkin();
    HostRibbon->SetColorScheme(skin.get());
    HostRibbon->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
    Host->SetBounds(Host->Left(), Host->Top(), 640, Host->Height());
    Pump();
    ASSERT_TRUE(HostRibbon->ViewInfo()->IsQATAtNonClientArea());
    ASSERT_NE(nullptr, Window(Collapsing));
    // Narrowed until the last group collapses, the others whole.
    for (Integer width = 640; width >= 400 && !Window(Collapsing)->Collapsed(); width -= 10) {
      Host->SetBounds(Host->Left(), Host->Top(), width, Host->Height());
      Pump();
    }
    ASSERT_TRUE(Window(Collapsing)->Collapsed());
    for (Integer i = 0; i < 3; ++i) EXPECT_FALSE(Window(HostManager->Bars()->Items(i))->Collapsed()) << i;
    Redraw();
    std::vector<TShot> shots;
    const TRect form = ScreenRect(Host->Handle());

    // The collapsed group dropped down.
    Click(ScreenRect(Window(Collapsing)->Handle()));
    auto* popup = Window(Collapsing)->QuickPopup();
    ASSERT_NE(nullptr, popup);
    const TRect drop = ScreenRect(popup->Handle());
    const TRect area{form.Left, form.Top, std::max(form.Right, drop.Right), std::max(form.Bottom, drop.Bottom) + 2};
    shots.push_back(TShot::Take(area, {Host->Handle(), popup->Handle()}));
    ExpectGlyphShows(shots.back(), area, Qat->ItemLinks()->Items(0), "save16");
    ExpectGlyphShows(shots.back(), area, HostManager->Bars()->Items(0)->ItemLinks()->Items(0), "paste32");
    Click(ScreenRect(Window(Collapsing)->Handle()));
    EXPECT_EQ(nullptr, Window(Collapsing)->QuickPopup());

    // A large button under the mouse, then clicked: the ribbon's top part.
    TzqBarItemLink* convert = HostManager->Bars()->Items(1)->ItemLinks()->Items(0);
    const TPoint at = ScreenPointIn(convert, false), face = ScreenPointIn(convert, true);
    const TRect top{form.Left, form.Top, form.Right, ScreenRect(Window(Collapsing)->Handle()).Bottom + 4};
    const uint32_t normal = shots.front().At(face.X - area.Left, face.Y - area.Top);
    qvHeadless::Driver().MoveMouse(at.X, at.Y);
    Pump();
    shots.push_back(TShot::Take(top, {Host->Handle()}));
    const uint32_t hot = shots.back().At(face.X - top.Left, face.Y - top.Top);
    // pressed: the shot is taken while the click runs, as the button shows it
    uint32_t pressed = hot;
    convert->Item()->SetOnClick([&](TObject*) {
      Pump();
      shots.push_back(TShot::Take(top, {Host->Handle()}));
      pressed = shots.back().At(face.X - top.Left, face.Y - top.Top);
    });
    qvHeadless::Driver().Click(at.X, at.Y);
    Pump();
    convert->Item()->SetOnClick(nullptr);
    qvHeadless::Driver().MoveMouse(form.Left + 20, form.Bottom - 40);
    Pump();
    EXPECT_NE(normal, hot) << "the hot button is drawn as at rest";
    EXPECT_NE(hot, pressed) << "the pressed button is drawn as hot";

    // The application menu open; its loop runs the step that takes the shot.
    bool opened = false;
    Step = [&] {
      auto* menu = dynamic_cast<TzqBarApplicationMenuControl*>(Menu->SubMenuControl());
      if (!menu) return;
      opened = true;
      Pump();
      RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Pump();
      const TRect m = ScreenRect(menu->Handle());
      shots.push_back(TShot::Take(TRect{form.Left, form.Top, std::max(form.Right, m.Right), area.Bottom},
                                  {Host->Handle(), menu->Handle()}));
      menu->HideAll(bcrCancel);
    };
    PostMessage(Scripts, WM_APP, 0, 0);
    HostRibbon->ApplicationMenuPopup();
    EXPECT_TRUE(opened);
    Step = nullptr;

    // The quick access toolbar below the ribbon.
    HostRibbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
    Pump();
    EXPECT_FALSE(HostRibbon->ViewInfo()->IsQATAtNonClientArea());
    shots.push_back(TShot::Take(TRect{form.Left, form.Top, form.Right, area.Bottom}, {Host->Handle()}));
    ExpectGlyphShows(shots.back(), TRect{form.Left, form.Top, form.Right, area.Bottom}, Qat->ItemLinks()->Items(0),
                     "save16");
    EXPECT_TRUE(SaveSideBySide(shots, "ribbon-full-" + name + ".png"));
  }
}

namespace {

double RibbonLuminance(COLORREF C) {
  auto lin = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(GetRValue(C)) + 0.7152 * lin(GetGValue(C)) + 0.0722 * lin(GetBValue(C));
}

double RibbonContrast(COLORREF A, COLORREF B) {
  const double a = RibbonLuminance(A), b = RibbonLuminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

// The texts the skins' colour tables give stay readable on the faces their
// sheets draw under them: a group's commands, the group caption, the
// active tab's caption and the status bar's panels, at every height of the
// faces' gradients.
TEST_F(RibbonSkinPictures, EachSkinsTextsReadOnTheFacesUnderThem) {
  std::vector<std::pair<std::unique_ptr<TzqCustomRibbonSkin>, std::string>> skins;
  skins.emplace_back(new TzqBlueRibbonSkin, "Office2007Blue");
  skins.emplace_back(new TzqBlackRibbonSkin, "Office2007Black");
  skins.emplace_back(new TzqSilverRibbonSkin, "Office2007Silver");
  skins.emplace_back(new TzqBlueRibbon2010Skin, "Office2010Blue");
  skins.emplace_back(new TzqBlackRibbon2010Skin, "Office2010Black");
  skins.emplace_back(new TzqSilverRibbon2010Skin, "Office2010Silver");
  for (auto& entry : skins) {
    SCOPED_TRACE(entry.second);
    TzqCustomRibbonSkin* skin = entry.first.get();
    skin->InitializeSkin();
    skin->AddReference();
    struct Case {
      const char* What;
      std::function<void(HDC, const TRect&)> Draw;
      Integer Part, State;
      TRect Text;  // where the text stands on the 80 x 60 face
    } cases[] = {
        {"group commands",
         [&](HDC dc, const TRect& r) { skin->DrawTabGroupBackground(dc, r, 0, false); },
         10133,
         0,
         {6, 30, 74, 52}},
        {"group caption",
         [&](HDC dc, const TRect& r) { skin->DrawTabGroupHeaderBackground(dc, r, 0, false); },
         10134,
         0,
         {6, 4, 74, 56}},
        {"active tab", [&](HDC dc, const TRect& r) { skin->DrawTab(dc, r, rtsActive); }, 10132, 3, {6, 6, 74, 54}},
        {"status bar", [&](HDC dc, const TRect& r) { skin->DrawStatusBar(dc, r); }, 10138, 0, {6, 6, 74, 54}},
    };
    for (const Case& c : cases) {
      TTestCanvas face(80, 60, RGB(255, 0, 255));
      c.Draw(face.DC, TRect{0, 0, 80, 60});
      const COLORREF text = ColorToRGB(skin->GetPartColor(c.Part, c.State));
      double worst = 100;
      for (Integer y = c.Text.Top; y < c.Text.Bottom; ++y)
        worst = std::min(worst, RibbonContrast(text, GetPixel(face.DC, 40, y)));
      EXPECT_GE(worst, 4.5) << c.What;
    }
    skin->RemoveReference();
  }
}
