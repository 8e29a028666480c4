// A picture of each skin as a user meets it: a form drawn by the skin
// painter and the skin's elements, active with its menu open above an
// inactive one, with every kind of control in its states. The pictures are
// saved as skin-gallery-<skin>.png; the test checks a few pixels of each
// against the palette the skin was drawn from.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../platform/GdiTestUtil.h"
#include "../../support/SkinArt.h"
#include "SkinsTestUtil.h"
#include "core/Utf.h"
#include "platform/WinText.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinsBuiltIn.h"
#include "ui/skins/zqSkinsCore.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

namespace {

class TSkinGalleryTest : public TSkinsTest {
 protected:
  void SetUp() override {
    TSkinsTest::SetUp();
    cxLookAndFeelPainters::RegisterUnit();
    cxLookAndFeels::RegisterUnit();
    zqSkinsBuiltIn::RegisterUnits();
    InitializeUnits();
  }
};

// Draws the pictures of one skin on a canvas.
class TGallery {
 public:
  TGallery(TzqSkinLookAndFeelPainter* APainter, TCanvasFixtureLite& AFx)
      : P(APainter), I(APainter->GetSkinInfo()), Fx(AFx), DC(AFx.Surface.DC) {
    SetBkMode(DC, TRANSPARENT);
  }
  ~TGallery() { SelectObject(DC, GetStockObject(SYSTEM_FONT)); }

  void Element(TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState = esNormal, Integer AIndex = 0) {
    if (AElement) AElement->Draw(DC, R, AIndex, AState);
  }
  void Text(int X, int Y, const std::u16string& AText, TColor AColor) {
    // The painters leave their own background mode and font behind; labels
    // are in the form's font, as the painters' own captions are.
    SetBkMode(DC, TRANSPARENT);
    SelectObject(DC, FormFont.Handle());
    SetTextColor(DC, ColorToRGB(AColor));
    TextOutW(DC, X, Y, AText.c_str(), int(AText.size()));
  }
  void TextIn(const TRect& R, const std::u16string& AText, TColor AColor) {
    SIZE s{};
    SelectObject(DC, FormFont.Handle());
    GetTextExtentPoint32W(DC, AText.c_str(), int(AText.size()), &s);
    Text(R.Left + (R.Width() - s.cx) / 2, R.Top + (R.Height() - s.cy) / 2, AText, AColor);
  }
  TColor TextOf(TzqSkinElement* AElement) { return AElement ? AElement->TextColor() : clBlack; }

  // The caption, the frame and the caption buttons of a form at R.
  void Form(const TRect& R, bool AActive, const std::u16string& ACaption) {
    const TzqSkinElementState state = AActive ? esActive : esActiveDisabled;
    TzqSkinElement* caption = I->FormFrames[1][bTop];
    const int captionHeight = caption ? caption->Image()->Size().cy : 26;
    const int left = I->FormFrames[1][bLeft] ? I->FormFrames[1][bLeft]->Image()->Size().cx : 4;
    const int right = I->FormFrames[1][bRight] ? I->FormFrames[1][bRight]->Image()->Size().cx : 4;
    const int bottom = I->FormFrames[1][bBottom] ? I->FormFrames[1][bBottom]->Image()->Size().cy : 4;
    Element(caption, TRect{R.Left, R.Top, R.Right, R.Top + captionHeight}, state);
    Element(I->FormFrames[1][bLeft], TRect{R.Left, R.Top + captionHeight, R.Left + left, R.Bottom - bottom}, state);
    Element(I->FormFrames[1][bRight], TRect{R.Right - right, R.Top + captionHeight, R.Right, R.Bottom - bottom}, state);
    Element(I->FormFrames[1][bBottom], TRect{R.Left, R.Bottom - bottom, R.Right, R.Bottom}, state);
    Client = TRect{R.Left + left, R.Top + captionHeight, R.Right - right, R.Bottom - bottom};
    if (I->FormContent) Fx.Cx.FillRect(Client, I->FormContent->Color());
    // The caption icon is the skin's small icon.
    if (TzqPNGImage* icon = P->GetSkinDetails()->GetIcon(sis16)) {
      TRGBColors bits;
      icon->GetBitmapBits(bits);
      const int y0 = R.Top + (captionHeight - 16) / 2 + 1;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const uint32_t p = bits[size_t(y * 16 + x)];
          const uint32_t a = p >> 24;
          if (a == 0) continue;
          const COLORREF under = GetPixel(DC, R.Left + 8 + x, y0 + y);
          auto blend = [&](uint32_t c, uint32_t u) { return (c * a + u * (255 - a)) / 255; };
          SetPixelV(DC, R.Left + 8 + x, y0 + y,
                    RGB(blend(p >> 16 & 0xFF, GetRValue(under)), blend(p >> 8 & 0xFF, GetGValue(under)),
                        blend(p & 0xFF, GetBValue(under))));
        }
    }
    TColor captionText = TextOf(caption);
    if (!AActive && I->FormInactiveColor) captionText = I->FormInactiveColor->Value();
    Text(R.Left + 30, R.Top + (captionHeight - 14) / 2 + 1, ACaption, captionText);
    // Help, minimize, maximize and close; in the active form the maximize
    // button is hot, the minimize and close buttons pressed.
    const TzqSkinFormIcon icons[] = {sfiHelp, sfiMinimize, sfiMaximize, sfiClose};
    int x = R.Right - 8 - 4 * 22;
    for (TzqSkinFormIcon icon : icons) {
      TzqSkinElementState s = state;
      if (AActive && icon == sfiMaximize) s = esHot;
      if (AActive && (icon == sfiMinimize || icon == sfiClose)) s = esPressed;
      Element(I->FormIcons[1][icon],
              TRect{x, R.Top + (captionHeight - 20) / 2 + 1, x + 20, R.Top + (captionHeight - 20) / 2 + 21}, s);
      x += 22;
    }
  }

  void Buttons(int X, int Y) {
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    const char16_t* captions[] = {u"Normal", u"Hot", u"Pressed", u"Disabled"};
    for (int i = 0; i < 4; ++i)
      P->DrawButton(&Fx.Cx, TRect{X + i * 82, Y, X + i * 82 + 76, Y + 24}, captions[i], states[i], true, clDefault,
                    clDefault, false, false);
    // The focused button shows its focus ring inside its frame.
    Fx.Cx.Font()->SetColor(P->ButtonSymbolColor(cxbsNormal, clDefault));
    Fx.Cx.DrawFocusRect(TRect{X + 3, Y + 3, X + 73, Y + 21});
  }

  void Checks(int X, int Y) {
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    const TColor text = P->DefaultContentTextColor();
    Text(X, Y, u"Check", text);
    Text(X, Y + 20, u"Radio", text);
    for (int s = 0; s < 4; ++s) {
      for (int c = 0; c < 3; ++c)
        P->DrawCheckButton(&Fx.Cx, Bounds(X + 50 + s * 64 + c * 18, Y + 1, 13, 13), states[s], TcxCheckBoxState(c));
      for (int c = 0; c < 2; ++c)
        P->DrawRadioButton(&Fx.Cx, X + 50 + s * 64 + c * 18, Y + 21, states[s], c == 1, false, clDefault, false);
    }
  }

  // An editor's box: the container border over the editor's background.
  void EditBox(const TRect& R, const std::u16string& AText) {
    Fx.Cx.FillRect(R, P->DefaultEditorBackgroundColorEx(esckNormal));
    P->DrawContainerBorder(&Fx.Cx, R, cbsSingle, 1, P->DefaultContentTextColor(), cxBordersAll);
    Text(R.Left + 4, R.Top + (R.Height() - 14) / 2, AText, P->DefaultEditorTextColorEx(esckNormal));
  }

  void Combo(int X, int Y) {
    const TRect box{X, Y, X + 150, Y + 22};
    EditBox(box, u"Medium quality");
    P->DrawEditorButton(&Fx.Cx, TRect{box.Right - 18, box.Top + 1, box.Right - 1, box.Bottom - 1}, cxbkComboBtn,
                        cxbsPressed, cxbpRight);
    // The list dropped down under it, the second entry selected.
    TRect list{X, Y + 22, X + 150, Y + 22 + 4 * 18 + 2};
    Fx.Cx.FillRect(list, P->DefaultEditorBackgroundColorEx(esckNormal));
    P->DrawContainerBorder(&Fx.Cx, list, cbsSingle, 1, P->DefaultContentTextColor(), cxBordersAll);
    const char16_t* entries[] = {u"Low quality", u"Medium quality", u"High quality", u"Lossless"};
    for (int i = 0; i < 4; ++i) {
      const TRect row{list.Left + 1, list.Top + 1 + i * 18, list.Right - 1, list.Top + 1 + (i + 1) * 18};
      if (i == 1) Fx.Cx.FillRect(row, P->DefaultSelectionColor());
      Text(row.Left + 4, row.Top + 2, entries[i],
           i == 1 ? P->DefaultSelectionTextColor() : P->DefaultEditorTextColorEx(esckNormal));
    }
  }

  void Spin(int X, int Y) {
    const TRect box{X, Y, X + 80, Y + 22};
    EditBox(box, u"25");
    P->DrawEditorButton(&Fx.Cx, TRect{box.Right - 18, box.Top + 1, box.Right - 1, box.Top + 11}, cxbkSpinUpBtn, cxbsHot,
                        cxbpRight);
    P->DrawEditorButton(&Fx.Cx, TRect{box.Right - 18, box.Top + 11, box.Right - 1, box.Bottom - 1}, cxbkSpinDownBtn,
                        cxbsNormal, cxbpRight);
  }

  void ScrollBars(const TRect& R) {
    // A memo's text starts at its top.
    EditBox(R, u"");
    Text(R.Left + 4, R.Top + 3, u"A memo", P->DefaultEditorTextColorEx(esckNormal));
    const TRect v{R.Right - 18, R.Top + 1, R.Right - 1, R.Bottom - 18};
    P->DrawScrollBarBackground(&Fx.Cx, v, false);
    P->DrawScrollBarPart(&Fx.Cx, false, TRect{v.Left, v.Top, v.Right, v.Top + 17}, sbpLineUp, cxbsNormal);
    P->DrawScrollBarPart(&Fx.Cx, false, TRect{v.Left, v.Top + 19, v.Right, v.Top + 40}, sbpThumbnail, cxbsHot);
    P->DrawScrollBarPart(&Fx.Cx, false, TRect{v.Left, v.Bottom - 17, v.Right, v.Bottom}, sbpLineDown, cxbsPressed);
    const TRect h{R.Left + 1, R.Bottom - 18, R.Right - 18, R.Bottom - 1};
    P->DrawScrollBarBackground(&Fx.Cx, h, true);
    P->DrawScrollBarPart(&Fx.Cx, true, TRect{h.Left, h.Top, h.Left + 17, h.Bottom}, sbpLineUp, cxbsNormal);
    P->DrawScrollBarPart(&Fx.Cx, true, TRect{h.Left + 19, h.Top, h.Left + 44, h.Bottom}, sbpThumbnail, cxbsNormal);
    P->DrawScrollBarPart(&Fx.Cx, true, TRect{h.Right - 17, h.Top, h.Right, h.Bottom}, sbpLineDown, cxbsNormal);
    // The square where the two bars meet, in the bars' ground.
    P->DrawScrollBarBackground(&Fx.Cx, TRect{h.Right, v.Bottom, v.Right, h.Bottom}, true);
  }

  void GroupBox(const TRect& R) {
    P->DrawGroupBoxFrame(&Fx.Cx, TRect{R.Left, R.Top + 8, R.Right, R.Bottom}, true, cxgpTop, cxBordersAll);
    const TRect caption{R.Left + 8, R.Top, R.Left + 80, R.Top + 17};
    P->DrawGroupBoxCaption(&Fx.Cx, caption, cxgpTop);
    TextIn(caption, u"Output", P->GroupBoxTextColor(true, cxgpTop));
  }

  void Tabs(const TRect& R) {
    Element(I->PageControlPane, TRect{R.Left, R.Top + 22, R.Right, R.Bottom});
    const char16_t* titles[] = {u"Video", u"Audio", u"Subtitles"};
    const TzqSkinElementState states[] = {esPressed, esHot, esNormal};
    for (int i = 2; i >= 0; --i) {
      const TRect tab{R.Left + i * 72, R.Top + (i == 0 ? 0 : 3), R.Left + i * 72 + 74, R.Top + 23};
      Element(I->PageControlButtonHorz, tab, states[i]);
      TColor text = TextOf(I->PageControlHeader);
      if (TzqSkinColor* c = dynamic_cast<TzqSkinColor*>(
              I->PageControlHeader ? I->PageControlHeader->GetPropertyByName(i == 0   ? u"TextColorSelected"
                                                                             : i == 1 ? u"TextColorHot"
                                                                                      : u"TextColor")
                                   : nullptr))
        text = c->Value();
      TextIn(tab, titles[i], text);
    }
  }

  void Header(const TRect& R) {
    const char16_t* titles[] = {u"File", u"Duration", u"Size"};
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed};
    const int w = R.Width() / 3;
    for (int i = 0; i < 3; ++i) {
      const TRect cell{R.Left + i * w, R.Top, i == 2 ? R.Right : R.Left + (i + 1) * w, R.Bottom};
      P->DrawHeader(&Fx.Cx, cell, TRect{cell.Left + 4, cell.Top, cell.Right - 4, cell.Bottom}, {}, cxBordersAll,
                    states[i], taLeftJustify, vaCenter, false, false, titles[i], nullptr, P->DefaultHeaderTextColor(),
                    clDefault, TcxDrawBackgroundEvent(), false, false);
    }
  }

  void Progress(const TRect& R) {
    P->DrawProgressBarBorder(&Fx.Cx, R, false);
    P->DrawProgressBarChunk(&Fx.Cx, TRect{R.Left + 2, R.Top + 2, R.Left + R.Width() * 3 / 5, R.Bottom - 2}, false);
  }

  void Track(const TRect& R) {
    P->DrawTrackBarTrack(&Fx.Cx, TRect{R.Left, R.Top + 8, R.Right, R.Top + 13}, TRect{}, false, true, true, clDefault);
    P->DrawTrackBarThumb(&Fx.Cx, TRect{R.Left + R.Width() / 3, R.Top, R.Left + R.Width() / 3 + 11, R.Top + 21}, cxbsHot,
                         true, tbtaDown, clDefault);
  }

  // The main menu, a toolbar and the File menu open under its entry.
  void Bars(const TRect& R) {
    MenuBar = TRect{R.Left, R.Top, R.Right, R.Top + 22};
    Element(I->MainMenu, MenuBar);
    const char16_t* entries[] = {u"File", u"Edit", u"Convert", u"Help"};
    int x = R.Left + 4;
    for (int i = 0; i < 4; ++i) {
      const TRect item{x, R.Top + 2, x + 54, R.Top + 20};
      if (i == 0) Element(I->MainMenuLinkSelected, item, esPressed);
      TextIn(item, entries[i], TextOf(i == 0 ? I->MainMenuLinkSelected : I->MainMenu));
      if (i == 0) FileItem = item;
      x += 56;
    }
    ToolBar = TRect{R.Left + 170, R.Top + 24, R.Left + 430, R.Top + 50};
    Element(I->Bar, ToolBar);
    Element(I->BarDrag, TRect{ToolBar.Left + 2, ToolBar.Top + 3, ToolBar.Left + 10, ToolBar.Bottom - 3});
    const char16_t* tools[] = {u"Add", u"Start", u"Stop"};
    x = ToolBar.Left + 12;
    for (int i = 0; i < 3; ++i) {
      const TRect item{x, ToolBar.Top + 2, x + 50, ToolBar.Bottom - 2};
      if (i == 1) Element(I->LinkSelected, item, esHot);
      TextIn(item, tools[i],
             i == 2 ? (I->BarDisabledTextColor ? I->BarDisabledTextColor->Value() : clGray)
                    : TextOf(i == 1 ? I->LinkSelected : I->Bar));
      x += 52;
      if (i == 1) {
        Element(I->BarSeparator, TRect{x, ToolBar.Top + 3, x + 8, ToolBar.Bottom - 3});
        x += 10;
      }
    }
    // As wide as a toolbar draws it.
    Element(I->BarCustomize, TRect{ToolBar.Right - 8, ToolBar.Top, ToolBar.Right, ToolBar.Bottom});
  }

  void Menu() {
    const TRect menu{FileItem.Left, FileItem.Bottom + 2, FileItem.Left + 150, FileItem.Bottom + 2 + 4 + 4 * 22 + 8};
    Element(I->PopupMenu, menu);
    Element(I->PopupMenuSideStrip, TRect{menu.Left + 1, menu.Top + 1, menu.Left + 26, menu.Bottom - 1});
    const char16_t* entries[] = {u"Add files...", u"Open queue", u"", u"Show log", u"Exit"};
    int y = menu.Top + 3;
    for (int i = 0; i < 5; ++i) {
      if (entries[i][0] == 0) {
        Element(I->PopupMenuSeparator, TRect{menu.Left + 28, y, menu.Right - 2, y + 8});
        y += 8;
        continue;
      }
      const TRect item{menu.Left + 2, y, menu.Right - 2, y + 22};
      if (i == 1) Element(I->PopupMenuLinkSelected, item, esHot);
      if (i == 3) Element(I->PopupMenuCheck, TRect{item.Left + 2, item.Top + 2, item.Left + 22, item.Bottom - 2});
      if (i == 3) {
        // A check mark in the menu's ink, where a checked entry shows it.
        P->DrawCheckButton(&Fx.Cx, Bounds(item.Left + 5, item.Top + 4, 13, 13), cxbsNormal, cbsChecked);
      }
      Text(item.Left + 32, item.Top + 4, entries[i], TextOf(i == 1 ? I->PopupMenuLinkSelected : I->PopupMenu));
      y += 22;
    }
  }

  void StatusBar(const TRect& R) {
    Element(I->FormStatusBar, R);
    const char16_t* panels[] = {u"3 files queued", u"Converting: 42%"};
    int x = R.Left + 2;
    for (int i = 0; i < 2; ++i) {
      const TRect panel{x, R.Top + 3, x + 150, R.Bottom - 2};
      Element(I->LinkBorderPainter, panel);
      Text(panel.Left + 4, panel.Top + 2, panels[i], TextOf(I->FormStatusBar));
      x += 154;
    }
    if (I->SizeGrip) {
      const TSize grip = I->SizeGrip->Image()->Size();
      Element(I->SizeGrip, TRect{R.Right - grip.cx - 2, R.Bottom - grip.cy - 2, R.Right - 2, R.Bottom - 2});
    }
  }

  TzqSkinLookAndFeelPainter* P;
  TzqSkinLookAndFeelPainterInfo* I;
  TCanvasFixtureLite& Fx;
  HDC DC;
  TFont FormFont;
  TRect Client, MenuBar, ToolBar, FileItem;
};

}  // namespace

namespace {

// The root-mean-square difference of two pictures of the same size, on a
// 0-1 scale over the three channels.
double GalleryDistance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const double d = (double(a[i] >> shift & 0xFF) - double(b[i] >> shift & 0xFF)) / 255.0;
      sum += d * d;
    }
  return std::sqrt(sum / double(a.size() * 3));
}

}  // namespace

TEST_F(TSkinGalleryTest, EverySkinIsPicturedWithItsControlsInTheirStates) {
  int skins = 0;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> pictures;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    auto* painter = dynamic_cast<TzqSkinLookAndFeelPainter*>(
        cxLookAndFeelPainters::PaintersManager()->GetPainter(UTF8ToString(name)));
    ASSERT_NE(nullptr, painter);
    const qvTest::TSkinArt art(name);
    TCanvasFixtureLite fx(540, 560);
    fx.Cx.FillRect(TRect{0, 0, 540, 560}, TColor(0x6E6A64));
    TGallery g(painter, fx);

    // The inactive form behind, the active one in front.
    g.Form(TRect{10, 8, 530, 80}, false, u"Quenvar Video Converter - log");
    const TRect inactiveClient = g.Client;
    g.Form(TRect{10, 56, 530, 552}, true, u"Quenvar Video Converter");
    const TRect c = g.Client;
    g.Bars(TRect{c.Left, c.Top, c.Right, c.Top + 52});
    // Clear of the File menu that opens over the left side.
    g.Buttons(c.Left + 176, c.Top + 62);
    g.Checks(c.Left + 176, c.Top + 98);
    g.Combo(c.Left + 10, c.Top + 146);
    g.Spin(c.Left + 180, c.Top + 146);
    g.GroupBox(TRect{c.Left + 280, c.Top + 140, c.Right - 10, c.Top + 200});
    g.ScrollBars(TRect{c.Left + 180, c.Top + 178, c.Left + 270, c.Top + 262});
    g.Header(TRect{c.Left + 280, c.Top + 210, c.Right - 10, c.Top + 232});
    g.Tabs(TRect{c.Left + 10, c.Top + 272, c.Left + 250, c.Top + 340});
    g.Progress(TRect{c.Left + 280, c.Top + 248, c.Right - 10, c.Top + 266});
    g.Track(TRect{c.Left + 280, c.Top + 276, c.Right - 10, c.Top + 300});
    g.StatusBar(TRect{c.Left, c.Bottom - 24, c.Right, c.Bottom});
    g.Menu();
    fx.Surface.SavePng("skin-gallery-" + name + ".png");

    // A few pixels from the palette: the content, the active and inactive
    // captions' faces and the pressed menu entry.
    auto pixel = [&](int x, int y) { return fx.Surface.Raw(x, y) & 0xFFFFFF; };
    EXPECT_EQ(art.Role("window"), pixel(c.Right - 12, c.Top + 120)) << "the form's content";
    // (The caption's lowest row, under its picture.)
    EXPECT_EQ(art.Face("Form/FormCaption", esActive), pixel(300, 56 + 25));
    EXPECT_EQ(art.Face("Form/FormCaption", esActiveDisabled), pixel(300, 8 + 25));
    EXPECT_NE(art.Face("Form/FormCaption", esActive), art.Face("Form/FormCaption", esActiveDisabled));
    EXPECT_EQ(art.Face("Bars/MainMenuLinkSelected", esPressed), pixel(g.FileItem.Left + 3, g.FileItem.Bottom - 4));
    EXPECT_EQ(art.Face("Bars/Bar"), pixel(g.ToolBar.Right - 20, g.ToolBar.Bottom - 6));
    (void)inactiveClient;
    pictures.emplace_back(name, fx.Surface.Pixels().Px);
    ++skins;
  }
  EXPECT_EQ(32, skins);

  // No two skins look alike: every pair of pictures differs by at least
  // 0.05; the closest pairs are listed.
  std::vector<std::pair<double, std::string>> pairs;
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      const double d = GalleryDistance(pictures[i].second, pictures[j].second);
      const std::string what = pictures[i].first + " / " + pictures[j].first;
      EXPECT_GE(d, 0.05) << what;
      pairs.emplace_back(d, what);
    }
  std::sort(pairs.begin(), pairs.end());
  for (size_t i = 0; i < std::min<size_t>(40, pairs.size()); ++i)
    std::printf("%.3f  %s\n", pairs[i].first, pairs[i].second.c_str());
}

namespace {

bool GalleryNear(uint32_t a, uint32_t b, int ATolerance = 8) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > ATolerance) return false;
  return true;
}

}  // namespace

// The parts that were drawn cut or half: the customize mark clears the
// toolbar's bottom edge, a group box's caption is a closed box the frame's
// line runs into, the selected tab opens into its page without a seam; and
// the skins named for a look show it in their pictures.
TEST_F(TSkinGalleryTest, PartsAreDrawnWholeAndLooksShow) {
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    auto* painter = dynamic_cast<TzqSkinLookAndFeelPainter*>(
        cxLookAndFeelPainters::PaintersManager()->GetPainter(UTF8ToString(name)));
    ASSERT_NE(nullptr, painter);
    const qvTest::TSkinArt art(name);
    TCanvasFixtureLite fx(540, 200);
    const uint32_t window = art.Role("window");
    fx.Cx.FillRect(TRect{0, 0, 540, 200}, TColor(qvTest::TSkinArt::Gdi(window)));
    TGallery g(painter, fx);
    g.Bars(TRect{0, 0, 540, 52});
    g.GroupBox(TRect{10, 60, 200, 120});
    g.Tabs(TRect{220, 60, 460, 130});
    g.Buttons(10, 150);
    const TTestPixels shot = fx.Surface.Pixels();
    auto pixel = [&](int x, int y) { return shot.Raw(x, y) & 0xFFFFFF; };

    // The mark in the ink of the customize button, whole and two pixels or
    // more above the toolbar's last row.
    const uint32_t ink = art.Ink("Bars/BarCustomize");
    int marks = 0, lowest = 0;
    for (int y = g.ToolBar.Top; y < g.ToolBar.Bottom; ++y)
      for (int x = g.ToolBar.Right - 8; x < g.ToolBar.Right; ++x)
        if (GalleryNear(pixel(x, y), ink, 4)) {
          ++marks;
          lowest = std::max(lowest, y);
        }
    EXPECT_GE(marks, 14) << "the customize mark";
    EXPECT_LE(lowest, g.ToolBar.Bottom - 4) << "the customize mark sits on the toolbar's edge";

    // The group box caption (at 18, 60, 72 x 17) has its left and top
    // edges; the frame's line (at y 68) stops at it.
    const uint32_t edge = art.Edge("Common/GroupPanelCaptionTop");
    EXPECT_TRUE(GalleryNear(pixel(18, 68), edge)) << "the caption's left edge";
    EXPECT_TRUE(GalleryNear(pixel(54, 60), edge)) << "the caption's top edge";
    EXPECT_NE(pixel(14, 68), pixel(22, 68)) << "the frame's line runs on inside the caption";

    // The selected tab (220..294) over the page's top edge (y 82): its
    // face meets the page's inside, its sides run down to the edge.
    for (int y = 80; y <= 82; ++y)
      for (int x = 223; x < 291; ++x)
        EXPECT_EQ(pixel(x, 90), pixel(x, y)) << "a seam under the selected tab at " << x << ", " << y;
    EXPECT_NE(pixel(400, 90), pixel(400, 82)) << "the page's top edge beside the tabs";
    EXPECT_EQ(pixel(220, 75), pixel(220, 82)) << "the tab's side down to the page";

    // The look beyond the hue, where the skin has one.
    const std::string texture = art.Look("texture"), gloss = art.Look("gloss");
    if (texture != "none") {
      // The picture over the caption: a row of a plain caption is one colour.
      TCanvasFixtureLite cap(300, 40);
      TGallery c(painter, cap);
      c.Form(TRect{0, 0, 300, 40}, true, u"");
      // The picture either changes along a row or bends a column's
      // gradient (a plain caption's column is smooth).
      const TTestPixels capShot = cap.Surface.Pixels();
      auto at = [&](int x, int y) { return capShot.Raw(x, y) & 0xFFFFFF; };
      int varied = 0;
      for (int y = 3; y < 23; ++y)
        for (int x = 40; x < 180; ++x) {
          varied += at(x, y) != at(40, y);
          for (int shift : {0, 8, 16}) {
            const int bend = int(at(x, y - 1) >> shift & 0xFF) - 2 * int(at(x, y) >> shift & 0xFF) +
                             int(at(x, y + 1) >> shift & 0xFF);
            if (std::abs(bend) > 8) {
              ++varied;
              break;
            }
          }
        }
      EXPECT_GT(varied, 20) << "the " << texture << " over the caption";
    }
    if (gloss == "glass") {
      // A hard line halfway down the face of a button.
      int step = 0;
      for (int y = 152; y < 172; ++y) {
        const uint32_t a = pixel(48, y), b = pixel(48, y + 1);
        for (int shift : {0, 8, 16}) step = std::max(step, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
      }
      EXPECT_GE(step, 12) << "the glass line on a button";
    }
    // A round button's corner is more the window's than its side's, a
    // square one's is its side's.
    auto distance = [](uint32_t a, uint32_t b) {
      int d = 0;
      for (int shift : {0, 8, 16}) d += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
      return d;
    };
    const uint32_t corner = pixel(10, 150), side = pixel(10, 162);
    if (std::stoi(art.Look("radius")) >= 2) {
      EXPECT_LT(distance(corner, window), distance(corner, side)) << "a round button's corner";
    }
    if (std::stoi(art.Look("radius")) == 0) {
      EXPECT_EQ(side, corner) << "a square button's corner";
    }
  }
  // The skins whose names promise a look have one beyond their hue.
  for (const char* name :
       {"GlassOceans", "Seven", "Xmas2008Blue", "Valentine", "Pumpkin", "Stardust", "McSkin", "iMaginary"}) {
    const qvTest::TSkinArt art(name);
    EXPECT_TRUE(art.Look("texture") != "none" || art.Look("gloss") == "glass" || art.Look("gloss") == "metal") << name;
  }
}
