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
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/GdiTestUtil.h"
#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"
#include "RibbonHostFormTest.h"
#include "RibbonModelTestUtil.h"
#include "core/Clock.h"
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

// The six ribbon skins, each with its name and the sheets it draws the form
// and the ribbon from.
struct TNamedSkin {
  std::unique_ptr<TzqCustomRibbonSkin> Skin;
  std::string Name;
  const char* Form;
  const char* Scheme;
};

std::vector<TNamedSkin> RibbonSkins() {
  std::vector<TNamedSkin> skins;
  auto add = [&](TzqCustomRibbonSkin* ASkin, const char* AName, const char* AForm, const char* AScheme) {
    skins.push_back({std::unique_ptr<TzqCustomRibbonSkin>(ASkin), AName, AForm, AScheme});
  };
  add(new TzqBlueRibbonSkin, "Office2007Blue", "FORMBLUE", "RIBBONBLUE");
  add(new TzqBlackRibbonSkin, "Office2007Black", "FORMBLACK", "RIBBONBLACK");
  add(new TzqSilverRibbonSkin, "Office2007Silver", "FORMSILVER", "RIBBONSILVER");
  add(new TzqBlueRibbon2010Skin, "Office2010Blue", "FORMBLUE2010", "RIBBONBLUE2010");
  add(new TzqBlackRibbon2010Skin, "Office2010Black", "FORMBLACK2010", "RIBBONBLACK2010");
  add(new TzqSilverRibbon2010Skin, "Office2010Silver", "FORMSILVER2010", "RIBBONSILVER2010");
  return skins;
}

class RibbonSkinPictures : public TRibbonHostFormTest {
 protected:
  void SetUp() override {
    TRibbonHostFormTest::SetUp();
    zqBarApplicationMenu::RegisterUnit();
    zqRibbonStatusBar::RegisterUnit();
    MakeHost(640);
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
    FreeHost();
    zqRibbonStatusBar::UnregisterUnit();
    zqBarApplicationMenu::UnregisterUnit();
    TRibbonHostFormTest::TearDown();
  }
  // Drives the clock until the scope ends; then the clock is the real one
  // again and the ribbon has the flat scheme back, before the test's skins go.
  [[nodiscard]] auto DriveClockWhileSkinned() {
    qvClock::Drive(true);
    return ScopeExit([this] {
      qvClock::Drive(false);
      HostRibbon->SetColorSchemeName(u"Blue");
      Pump();
    });
  }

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

  TzqBar *Qat = nullptr, *Collapsing = nullptr;
  TzqBarApplicationMenu* Menu = nullptr;
  TzqRibbonStatusBar* Status = nullptr;
  std::unique_ptr<TBitmap> Logo;
  HWND Scripts = nullptr;
  std::function<void()> Step;
};

}  // namespace

TEST_F(RibbonSkinPictures, EachSkinIsPicturedWholeOnARibbonForm) {
  const std::vector<TNamedSkin> skins = RibbonSkins();
  Build();
  // The flat skin again before the skins go.
  auto restore = ScopeExit([&] {
    HostRibbon->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
    HostRibbon->SetColorSchemeName(u"Blue");
    Pump();
  });
  for (const TNamedSkin& c : skins) {
    SCOPED_TRACE(c.Name);
    c.Skin->InitializeSkin();
    HostRibbon->SetColorScheme(c.Skin.get());
    HostRibbon->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
    Host->SetBounds(Host->Left(), Host->Top(), 640, Host->Height());
    Pump();
    ASSERT_TRUE(HostRibbon->ViewInfo()->IsQATAtNonClientArea());
    ASSERT_NE(nullptr, Window(Collapsing));
    // Narrowed until the last group collapses, the others whole: the widest
    // width in 10-pixel steps from 640 down to 400 at which it does, found by
    // halving, as the form drawn at every step on the way costs a picture each.
    auto collapsedAt = [&](Integer AWidth) {
      Host->SetBounds(Host->Left(), Host->Top(), AWidth, Host->Height());
      Pump();
      return Window(Collapsing)->Collapsed();
    };
    if (!Window(Collapsing)->Collapsed()) {
      ASSERT_TRUE(collapsedAt(400));
      Integer wide = 640, narrow = 400;  // whole at the one, collapsed at the other
      while (wide - narrow > 10) {
        const Integer middle = narrow + (wide - narrow) / 20 * 10;
        (collapsedAt(middle) ? narrow : wide) = middle;
      }
      if (Host->Width() != narrow) collapsedAt(narrow);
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
    // The 2010 menu opens under the tabs row: the "Disc" tab is drawn as
    // before (the 2007 menu hangs from the round button over the row).
    const TRect discTab = [&] {
      const TRect b = HostRibbon->ViewInfo()->TabsViewInfo()->GetTabViewInfo(1)->Bounds();
      const TPoint o = HostRibbon->ClientToScreen(TPoint{b.Left, b.Top});
      return TRect{o.X, o.Y, o.X + b.Width(), o.Y + b.Height()};
    }();
    const TShot closed = TShot::Take(discTab, {Host->Handle()});
    const bool is2010 = c.Name.find("2010") != std::string::npos;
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
      const TShot tab = TShot::Take(discTab, {Host->Handle(), menu->Handle()});
      if (is2010) {
        EXPECT_TRUE(tab.Pixels == closed.Pixels) << "the open menu covers the tabs row";
      }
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
    EXPECT_TRUE(SaveSideBySide(shots, "ribbon-full-" + c.Name + ".png"));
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
  const std::vector<TNamedSkin> skins = RibbonSkins();
  for (const TNamedSkin& entry : skins) {
    SCOPED_TRACE(entry.Name);
    TzqCustomRibbonSkin* skin = entry.Skin.get();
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

namespace {

// The inks that tools/make-ribbon-sheets.py gives the glyphs of its sheets,
// keyed "SHEET FAMILY STATE".
std::map<std::string, uint32_t> GlyphInks() {
  std::map<std::string, uint32_t> inks;
  std::ifstream in(qvTest::SourceDir() + "/tests/ui/ribbon/data/RibbonGlyphInks.txt");
  std::string sheet, family, hex;
  Integer state = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    if (row >> sheet >> family >> state >> hex)
      inks[sheet + " " + family + " " + std::to_string(state)] = uint32_t(std::stoul(hex, nullptr, 16));
  }
  return inks;
}

COLORREF ShotColour(uint32_t P) { return RGB(BYTE(P >> 16), BYTE(P >> 8), BYTE(P)); }

// A mark found in a shot: the box round its pixels of one colour and the
// lowest contrast of that colour against any other pixel of the box (the
// ground under the mark, its lightest or darkest pixel the one that counts).
struct TMark {
  TRect Box{};
  double Contrast = 0;
  bool Found() const { return Box.Right > Box.Left; }
};

// The marks of colour AInk in AArea of a shot, one per run of columns that
// hold the colour (marks further apart than AGap columns are two marks).
// AGround, where given, is the same place without the marks.
std::vector<TMark> FindMarks(const TShot& AShot, const TRect& AArea, uint32_t AInk, const TShot* AGround = nullptr,
                             Integer AGap = 3) {
  std::vector<TMark> marks;
  TRect box{};
  Integer last = -100;
  auto close = [&] {
    if (box.Right <= box.Left) return;
    TMark m{box, 100};
    // a glyph that fills its box is read against the pixels round it
    for (Integer y = std::max(0, box.Top - 2); y < std::min(AShot.Height, box.Bottom + 2); ++y)
      for (Integer x = std::max(0, box.Left - 2); x < std::min(AShot.Width, box.Right + 2); ++x) {
        const uint32_t p = (AGround ? *AGround : AShot).At(x, y);
        if (AGround || p != AInk) m.Contrast = std::min(m.Contrast, RibbonContrast(ShotColour(AInk), ShotColour(p)));
      }
    marks.push_back(m);
    box = TRect{};
  };
  for (Integer x = std::max(0, AArea.Left); x < std::min(AShot.Width, AArea.Right); ++x) {
    for (Integer y = std::max(0, AArea.Top); y < std::min(AShot.Height, AArea.Bottom); ++y) {
      if (AShot.At(x, y) != AInk || (AGround && AGround->At(x, y) == AInk)) continue;
      if (x - last > AGap) close();
      if (box.Right <= box.Left) box = TRect{x, y, x + 1, y + 1};
      box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
      last = x;
    }
  }
  close();
  return marks;
}

}  // namespace

// What a user must see to act on the ribbon form stands out from the pixels
// under it, in every skin and state: the caption buttons' glyphs, the quick
// access toolbar's customize arrow, the 2010 minimize-ribbon arrow and the
// toolbar's glyphs at 3:1, the document name in the caption at 4.5:1.
TEST_F(RibbonSkinPictures, WhatAUserActsOnStandsOutFromThePixelsUnderIt) {
  const std::vector<TNamedSkin> skins = RibbonSkins();
  const std::map<std::string, uint32_t> inks = GlyphInks();
  ASSERT_FALSE(inks.empty());
  auto ink = [&](const std::string& ASheet, const std::string& AFamily, Integer AState) {
    auto it = inks.find(ASheet + " " + AFamily + " " + std::to_string(AState));
    EXPECT_NE(inks.end(), it) << ASheet << " " << AFamily << " " << AState;
    return it == inks.end() ? 0u : it->second;
  };
  Build();
  // the caption buttons' hot look ends on a timer
  auto restore = DriveClockWhileSkinned();
  auto away = [&](const TRect& AForm) {
    qvHeadless::Driver().MoveMouse(AForm.Left + 300, AForm.Bottom - 30);
    qvClock::Advance(25 * 1000);
    Pump();
  };
  std::map<std::string, double> lowest;
  auto expect = [&](const std::string& ARow, const TMark& AMark, double AThreshold, const std::string& AWhere) {
    EXPECT_TRUE(AMark.Found()) << ARow << " " << AWhere << ": not drawn";
    if (!AMark.Found()) return;
    auto [it, fresh] = lowest.emplace(ARow, AMark.Contrast);
    if (!fresh) it->second = std::min(it->second, AMark.Contrast);
    EXPECT_GE(AMark.Contrast, AThreshold) << ARow << " " << AWhere << " at " << AMark.Box.Left << ", " << AMark.Box.Top;
  };
  for (const TNamedSkin& c : skins) {
    SCOPED_TRACE(c.Name);
    c.Skin->InitializeSkin();
    HostRibbon->SetColorScheme(c.Skin.get());
    HostRibbon->SetDocumentName(u"holiday.mkv");
    HostRibbon->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
    Redraw();
    const TRect form = ScreenRect(Host->Handle());
    away(form);
    auto shot = [&] {
      Pump();
      return TShot::Take(form, {Host->Handle()});
    };
    const bool is2010 = std::string(c.Scheme).find("2010") != std::string::npos;
    TzqRibbonFormCaptionHelper* helper = HostRibbon->FormCaptionHelper();
    ASSERT_NE(nullptr, helper);
    const TRect caption = helper->GetWindowCaptionBounds();
    const TRect icons = helper->BorderIconsArea();
    std::vector<TShot> pictures;

    // The caption buttons at rest, under the mouse, pressed and on an
    // inactive form.
    TShot rest = shot();
    pictures.push_back(rest);
    const std::pair<TBorderIcon, const char*> buttons[] = {
        {biMinimize, "FBorderIconGlyph0"}, {biMaximize, "FBorderIconGlyph1"}, {biSystemMenu, "FBorderIconGlyph3"}};
    auto glyphIn = [&](const TShot& AShot, TBorderIcon AIcon, const char* AFamily, Integer AState) {
      const std::vector<TMark> found = FindMarks(AShot, helper->BorderIconBounds(AIcon), ink(c.Form, AFamily, AState));
      EXPECT_LE(found.size(), 1u) << AFamily;
      return found.empty() ? TMark{} : found.front();
    };
    for (const auto& [icon, family] : buttons) {
      const TMark m = glyphIn(rest, icon, family, 0);
      expect("caption buttons", m, 3.0, std::string(family) + " at rest");
      const TRect b = helper->BorderIconBounds(icon);
      const TPoint at{form.Left + (b.Left + b.Right) / 2, form.Top + (b.Top + b.Bottom) / 2};
      qvHeadless::Driver().MoveMouse(at.X, at.Y);
      TShot hot = shot();
      pictures.push_back(hot);
      expect("caption buttons", glyphIn(hot, icon, family, 1), 3.0, std::string(family) + " hot");
      qvHeadless::Driver().PressButton();
      expect("caption buttons", glyphIn(shot(), icon, family, 2), 3.0, std::string(family) + " pressed");
      // let go away from the button, which leaves the form as it is
      qvHeadless::Driver().MoveMouse(form.Left + 300, form.Bottom - 30);
      qvHeadless::Driver().ReleaseButton();
      away(form);
    }
    ASSERT_TRUE(IsWindowVisible(Host->Handle()));

    // The document name against the caption without any text, on the
    // active form and on an inactive one.
    const String title = Host->Caption();
    auto documentName = [&](bool AActive) {
      const uint32_t bgr = ColorToRGB(HostRibbon->ViewInfo()->GetDocumentNameTextColor(AActive));
      const uint32_t docInk = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
      if (!AActive) SendMessage(Host->Handle(), WM_NCACTIVATE, FALSE, 0);
      HostRibbon->SetDocumentName(u"");
      Host->SetCaption(u"");
      Redraw();
      TShot bare = shot();
      HostRibbon->SetDocumentName(u"holiday.mkv");
      Host->SetCaption(title);
      Redraw();
      const TRect band{0, caption.Top, icons.Left, caption.Bottom};
      const std::vector<TMark> names = FindMarks(shot(), band, docInk, &bare, 12);
      EXPECT_EQ(1u, names.size());
      expect("document name", names.empty() ? TMark{} : names.front(), 4.5, AActive ? "active" : "inactive");
      if (!AActive) SendMessage(Host->Handle(), WM_NCACTIVATE, TRUE, 0);
      Pump();
    };
    documentName(true);
    documentName(false);

    // The quick access toolbar's customize arrow, at rest and hot; its
    // glyphs (the undo and redo marks are blue) at rest.
    TRect left{0, caption.Top, icons.Left / 2, caption.Bottom};
    const std::vector<TMark> arrows = FindMarks(rest, left, ink(c.Form, "FCaptionMarkArrow", 0));
    const TMark arrow = arrows.empty() ? TMark{} : arrows.back();
    expect("toolbar arrows", arrow, 3.0, "customize arrow at rest");
    if (arrow.Found()) {
      qvHeadless::Driver().MoveMouse(form.Left + (arrow.Box.Left + arrow.Box.Right) / 2,
                                     form.Top + (arrow.Box.Top + arrow.Box.Bottom) / 2);
      const std::vector<TMark> hot = FindMarks(shot(), left, ink(c.Form, "FCaptionMarkArrow", 2));
      expect("toolbar arrows", hot.empty() ? TMark{} : hot.back(), 3.0, "customize arrow hot");
      away(form);
    }
    // The undo and redo glyphs are blue, edged a darker blue.
    for (Integer i : {1, 2}) {
      const TRect r = Qat->ItemLinks()->Items(i)->ItemRect();
      const TPoint o = Qat->ItemLinks()->Items(i)->Control()->Parent()->ClientToScreen(TPoint{r.Left, r.Top});
      const TRect box{o.X - form.Left, o.Y - form.Top, o.X - form.Left + r.Width(), o.Y - form.Top + r.Height()};
      TMark m{TRect{}, 100};
      for (const TMark& part : FindMarks(rest, box, 0x2E6CC8, nullptr, 100)) m.Box = part.Box;
      for (Integer y = m.Box.Top; y < m.Box.Bottom; ++y)
        for (Integer x = m.Box.Left; x < m.Box.Right; ++x)
          if (const uint32_t p = rest.At(x, y); p != 0x2E6CC8 && p != 0x1B4078)
            m.Contrast = std::min(m.Contrast, RibbonContrast(ShotColour(0x2E6CC8), ShotColour(p)));
      expect("toolbar glyphs", m, 3.0, i == 1 ? "undo" : "redo");
    }

    // The 2010 minimize-ribbon arrow at the end of the tab row.
    if (is2010) {
      TzqRibbonTabsAreaButtonsViewInfo* buttons = HostRibbon->ViewInfo()->TabsAreaButtonsViewInfo();
      TMark found;
      for (Integer i = 0; i < buttons->Count(); ++i) {
        if (!dynamic_cast<TzqRibbonTabsAreaMinimizeButtonViewInfo*>(buttons->GetItem(i))) continue;
        const TRect b = buttons->GetItem(i)->Bounds();
        const TPoint o = HostRibbon->ClientToScreen(TPoint{b.Left, b.Top});
        const TRect r{o.X - form.Left, o.Y - form.Top, o.X - form.Left + b.Width(), o.Y - form.Top + b.Height()};
        for (Integer g = 0; g < 3 && !found.Found(); ++g) {
          const std::vector<TMark> m =
              FindMarks(rest, r, ink(c.Form, "FMinimizeRibbonButtonGlyph" + std::to_string(g), 0));
          if (!m.empty()) found = m.front();
        }
      }
      expect("minimize arrow", found, 3.0, "at rest");
    }

    // The caption and its buttons on an inactive form.
    SendMessage(Host->Handle(), WM_NCACTIVATE, FALSE, 0);
    TShot inactive = shot();
    pictures.push_back(inactive);
    for (const auto& [icon, family] : buttons)
      expect("caption buttons", glyphIn(inactive, icon, family, 3), 3.0, std::string(family) + " inactive");
    SendMessage(Host->Handle(), WM_NCACTIVATE, TRUE, 0);
    Pump();
    EXPECT_TRUE(SaveSideBySide(pictures, "ribbon-contrast-" + c.Name + ".png"));
  }
  for (const auto& [row, value] : lowest) std::cout << "lowest contrast, " << row << ": " << value << "\n";
}

namespace {

struct TLab {
  double L, A, B;
};

TLab LabOf(uint32_t P) {
  auto lin = [](double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double r = lin((P >> 16) & 0xFF), g = lin((P >> 8) & 0xFF), b = lin(P & 0xFF);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
               z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The mean colour of a strip of a tab's face: by its left edge, clear of
// the caption, from just under its top edge to just over its bottom.
TLab FaceOf(const TShot& AShot, const TRect& ATab) {
  TLab sum{0, 0, 0};
  Integer n = 0;
  for (Integer y = ATab.Top + 3; y < ATab.Bottom - 2; ++y)
    for (Integer x = ATab.Left + 2; x < ATab.Left + 6; ++x) {
      const TLab c = LabOf(AShot.At(x, y));
      sum = {sum.L + c.L, sum.A + c.A, sum.B + c.B};
      ++n;
    }
  return n ? TLab{sum.L / n, sum.A / n, sum.B / n} : sum;
}

double DeltaE(const TLab& P, const TLab& Q) { return std::hypot(P.L - Q.L, P.A - Q.A, P.B - Q.B); }

}  // namespace

// A tab under the mouse looks hot, and a tab at rest does not look like the
// selected one: CIE76 differences of at least 10 in every skin.
TEST_F(RibbonSkinPictures, AHotTabStandsApartFromTheRestingAndTheSelectedOnes) {
  const std::vector<TNamedSkin> skins = RibbonSkins();
  Build();
  auto restore = DriveClockWhileSkinned();
  double smallest = 1000;
  for (const TNamedSkin& c : skins) {
    SCOPED_TRACE(c.Name);
    c.Skin->InitializeSkin();
    HostRibbon->SetColorScheme(c.Skin.get());
    Redraw();
    const TRect form = ScreenRect(Host->Handle());
    qvHeadless::Driver().MoveMouse(form.Left + 300, form.Bottom - 30);
    qvClock::Advance(1000 * 1000);
    Pump();
    auto tab = [&](Integer AIndex) {
      const TRect b = HostRibbon->ViewInfo()->TabsViewInfo()->GetTabViewInfo(AIndex)->Bounds();
      const TPoint o = HostRibbon->ClientToScreen(TPoint{b.Left, b.Top});
      return TRect{o.X - form.Left, o.Y - form.Top, o.X - form.Left + b.Width(), o.Y - form.Top + b.Height()};
    };
    const TShot rest = TShot::Take(form, {Host->Handle()});
    const TRect disc = tab(1);
    qvHeadless::Driver().MoveMouse(form.Left + (disc.Left + disc.Right) / 2, form.Top + (disc.Top + disc.Bottom) / 2);
    Pump();
    qvClock::Advance(1000 * 1000);  // past any fade
    Pump();
    const TShot hot = TShot::Take(form, {Host->Handle()});
    qvHeadless::Driver().MoveMouse(form.Left + 300, form.Bottom - 30);
    qvClock::Advance(1000 * 1000);
    Pump();
    const double hotFromRest = DeltaE(FaceOf(hot, disc), FaceOf(rest, disc));
    const double restFromSelected = DeltaE(FaceOf(rest, disc), FaceOf(rest, tab(0)));
    EXPECT_GE(hotFromRest, 10.0) << "the hot tab looks as at rest";
    EXPECT_GE(restFromSelected, 10.0) << "a tab at rest looks selected";
    smallest = std::min({smallest, hotFromRest, restFromSelected});
    std::cout << c.Name << ": hot/rest " << hotFromRest << ", rest/selected " << restFromSelected << " at rest "
              << std::hex << rest.At(disc.Left + 3, (disc.Top + disc.Bottom) / 2) << " hot "
              << hot.At(disc.Left + 3, (disc.Top + disc.Bottom) / 2) << " selected "
              << rest.At(tab(0).Left + 3, (disc.Top + disc.Bottom) / 2) << std::dec << "\n";
    EXPECT_TRUE(SaveSideBySide({rest, hot}, "ribbon-tabs-" + c.Name + ".png"));
  }
  std::cout << "smallest tab difference: " << smallest << "\n";
}
