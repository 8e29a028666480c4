/*
 * Draws a fixed picture of forms, menus and controls on one device context, calling the
 * look-and-feel painter for some parts and the skin's own elements for others. Draw runs the whole
 * scene: each Form call leaves its inner area in Client, the controls are placed from that area,
 * and Bars must run before Menu because it sets the File entry the menu hangs from. Texts go
 * through a two-step record: Name stores a pending name, and the next Note, reached directly or
 * through Text, turns it into a label with a box and a colour. Bare has to be set before drawing
 * starts; it changes which texts are painted, not which labels are recorded.
 */
#pragma once
// The gallery of a skin: a form drawn by the skin painter and the skin's
// elements, with every kind of control in its states. The gallery and the
// contrast tests draw the same picture; every text drawn is noted with its
// box and colour, and a bare gallery leaves the texts out, so that a test can
// read the pixels each text lies on.

#include <map>
#include <string>
#include <vector>

#include "SkinsTestUtil.h"
#include "platform/WinText.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinsCore.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

// A text the gallery drew: the box it was drawn in, its colour and whether
// it shows a disabled part (which reads at 3:1, the rest at 4.5:1).
struct TGalleryLabel {
  // In the coordinates of the drawing surface. For texts that a painter draws itself this is the
  // inner face of the part, not the measured extent of the text.
  TRect Box;
  TColor Color;
  std::string What;
  bool Dimmed = false;
};

// Draws the pictures of one skin on a canvas.
class TGallery {
 public:
  // The painter is asked for its skin info here, so it must not be null. The fixture is held by
  // reference and its DC is read once, so the fixture and its surface must outlive the gallery.
  TGallery(TzqSkinLookAndFeelPainter* APainter, TCanvasFixtureLite& AFx)
      : P(APainter), I(APainter->GetSkinInfo()), Fx(AFx), DC(AFx.Surface.DC) {
    SetBkMode(DC, TRANSPARENT);
  }
  // Text leaves FormFont selected in the DC. The font member is destroyed after this body, and GDI
  // does not delete a font that is still selected, so a stock font takes its place first.
  ~TGallery() { SelectObject(DC, GetStockObject(SYSTEM_FONT)); }

  // A skin that lacks an element passes null, and its part is simply left out of the picture. The
  // parameters here put the state before the index, while the element's own Draw takes the index
  // first.
  void Element(TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState = esNormal, Integer AIndex = 0) {
    if (AElement) AElement->Draw(DC, R, AIndex, AState);
  }
  // X and Y are the top left corner of the text. The size is measured with the form's font, so the
  // font has to be selected before the measuring.
  void Text(int X, int Y, const std::u16string& AText, TColor AColor) {
    // The painters leave their own background mode and font behind; labels
    // are in the form's font, as the painters' own captions are.
    SetBkMode(DC, TRANSPARENT);
    SelectObject(DC, FormFont.Handle());
    SIZE s{};
    GetTextExtentPoint32W(DC, AText.c_str(), int(AText.size()), &s);
    // Noted before the Bare check, so a bare gallery and a full one record the same boxes and a
    // test can match the two pictures label by label.
    Note(TRect{X, Y, X + s.cx, Y + s.cy}, AColor);
    if (Bare) return;
    SetTextColor(DC, ColorToRGB(AColor));
    TextOutW(DC, X, Y, AText.c_str(), int(AText.size()));
  }
  void TextIn(const TRect& R, const std::u16string& AText, TColor AColor) {
    SIZE s{};
    // Text selects the font again, but the measuring here comes first and would otherwise use
    // whatever font the last painter left.
    SelectObject(DC, FormFont.Handle());
    GetTextExtentPoint32W(DC, AText.c_str(), int(AText.size()), &s);
    // Centres the text in both directions: a text 30 wide in a box 74 wide starts 22 pixels in. A
    // text wider than the box gets a negative offset and hangs over both sides, as nothing clips
    // it.
    Text(R.Left + (R.Width() - s.cx) / 2, R.Top + (R.Height() - s.cy) / 2, AText, AColor);
  }
  TColor TextOf(TzqSkinElement* AElement) { return AElement ? AElement->TextColor() : clBlack; }
  // Notes a text about to be drawn, under the name Next gives it.
  void Note(const TRect& ABox, TColor AColor) {
    // A text drawn with no pending name is painted but not recorded. The name is used up here, so
    // a second text needs a Name call of its own even when it shares the wording.
    if (!Next.empty()) Labels.push_back({ABox, AColor, Next, NextDimmed});
    Next.clear();
    NextDimmed = false;
  }
  // Call it right before the text it describes. A second call before any Note replaces the first
  // name and its dimmed flag.
  void Name(const std::string& AWhat, bool ADimmed = false) {
    Next = AWhat;
    NextDimmed = ADimmed;
  }

  // The caption, the frame and the caption buttons of a form at R.
  void Form(const TRect& R, bool AActive, const std::u16string& ACaption) {
    const TzqSkinElementState state = AActive ? esActive : esActiveDisabled;
    TzqSkinElement* caption = I->FormFrames[1][bTop];
    // Each frame part is as thick as its image says. Where the skin has no such part, the caption
    // counts as 26 pixels high and the other sides as 4 thick, so the client area can still be
    // worked out.
    const int captionHeight = caption ? caption->Image()->Size().cy : 26;
    const int left = I->FormFrames[1][bLeft] ? I->FormFrames[1][bLeft]->Image()->Size().cx : 4;
    const int right = I->FormFrames[1][bRight] ? I->FormFrames[1][bRight]->Image()->Size().cx : 4;
    const int bottom = I->FormFrames[1][bBottom] ? I->FormFrames[1][bBottom]->Image()->Size().cy : 4;
    Element(caption, TRect{R.Left, R.Top, R.Right, R.Top + captionHeight}, state);
    // The sides run only between the caption and the bottom edge; the corners belong to those two
    // parts.
    Element(I->FormFrames[1][bLeft], TRect{R.Left, R.Top + captionHeight, R.Left + left, R.Bottom - bottom}, state);
    Element(I->FormFrames[1][bRight], TRect{R.Right - right, R.Top + captionHeight, R.Right, R.Bottom - bottom}, state);
    Element(I->FormFrames[1][bBottom], TRect{R.Left, R.Bottom - bottom, R.Right, R.Bottom}, state);
    // Overwritten by each call, so it describes the form drawn last. With the fallback sizes, a
    // form at 10, 56, 530, 552 leaves 14, 82, 526, 548.
    Client = TRect{R.Left + left, R.Top + captionHeight, R.Right - right, R.Bottom - bottom};
    if (I->FormContent) Fx.Cx.FillRect(Client, I->FormContent->Color());
    // The caption icon is the skin's small icon.
    if (TzqPNGImage* icon = P->GetSkinDetails()->GetIcon(sis16)) {
      TRGBColors bits;
      // The loop below reads the pixels row by row, 16 to a row, so the icon must deliver at least
      // 256 of them.
      icon->GetBitmapBits(bits);
      // Centred in the caption and moved down by one: a caption 26 high puts the icon 6 pixels
      // below the form's top.
      const int y0 = R.Top + (captionHeight - 16) / 2 + 1;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const uint32_t p = bits[size_t(y * 16 + x)];
          const uint32_t a = p >> 24;
          if (a == 0) continue;
          const COLORREF under = GetPixel(DC, R.Left + 8 + x, y0 + y);
          // Mixes by the alpha in the top byte, taking the colour as not yet multiplied by it. A
          // channel of 200 over 100 at alpha 128 gives (25600 + 12700) / 255 = 150. The two
          // weights add up to 255, so the result stays within a byte.
          auto blend = [&](uint32_t c, uint32_t u) { return (c * a + u * (255 - a)) / 255; };
          SetPixelV(DC, R.Left + 8 + x, y0 + y,
                    RGB(blend(p >> 16 & 0xFF, GetRValue(under)), blend(p >> 8 & 0xFF, GetGValue(under)),
                        blend(p & 0xFF, GetBValue(under))));
        }
    }
    TColor captionText = TextOf(caption);
    // The skin's colour for inactive forms wins over the caption element's text colour; a skin
    // without one keeps the latter.
    if (!AActive && I->FormInactiveColor) captionText = I->FormInactiveColor->Value();
    Name(AActive ? "caption title" : "inactive caption title");
    Text(R.Left + 30, R.Top + (captionHeight - 14) / 2 + 1, ACaption, captionText);
    // Help, minimize, maximize and close; in the active form the maximize
    // button is hot, the minimize and close buttons pressed.
    const TzqSkinFormIcon icons[] = {sfiHelp, sfiMinimize, sfiMaximize, sfiClose};
    // Four buttons 20 wide at steps of 22. For a right edge of 530 the first starts at 434 and the
    // last covers 500 to 520.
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

  // A button's bounds in the row of Buttons.
  static TRect ButtonAt(int X, int Y, int AIndex) { return TRect{X + AIndex * 66, Y, X + AIndex * 66 + 62, Y + 24}; }

  // Normal, hot, pressed, disabled and focused buttons.
  void Buttons(int X, int Y) {
    // The fifth button is drawn as a normal one; the ring added after the loop is what makes it
    // look focused.
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled, cxbsNormal};
    const char16_t* captions[] = {u"Normal", u"Hot", u"Pressed", u"Disabled", u"Focused"};
    const char* names[] = {"button", "hot button", "pressed button", "disabled button", "focused button"};
    for (int i = 0; i < 5; ++i) {
      const TRect r = ButtonAt(X, Y, i);
      // The bounds are kept under the same name as the label, so a test can find the button's face
      // as well as its text.
      Parts[names[i]] = r;
      Name(names[i], i == 3);
      // DrawButton paints its caption itself and never reaches Text, so the label is noted by
      // hand: the face less 3 pixels on each side, in the colour the painter gives for symbols in
      // that state.
      Note(TRect{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3}, P->ButtonSymbolColor(states[i], clDefault));
      P->DrawButton(&Fx.Cx, r, Bare ? u"" : captions[i], states[i], true, clDefault, clDefault, false, false);
    }
    // Drawn in a bare gallery too, so the ring is present in both pictures.
    FocusRing(ButtonAt(X, Y, 4));
  }

  // The focus ring a focused button draws over its face.
  void FocusRing(const TRect& AButton) {
    Fx.Cx.Brush()->SetStyle(bsSolid);
    Fx.Cx.DrawFocusRect(P->ButtonFocusRect(&Fx.Cx, AButton));
  }

  void Checks(int X, int Y) {
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    const TColor text = P->DefaultContentTextColor();
    Name("check box label");
    Text(X, Y, u"Check", text);
    // The first label used up the name, so it is given again.
    Name("check box label");
    Text(X, Y + 20, u"Radio", text);
    // Each state takes a block of 64 pixels with its boxes 18 apart. State 2 with check value 1
    // lands at X + 50 + 128 + 18 = X + 196. The check value is cast from 0 to 2, so the
    // enumeration must keep its three states on those numbers.
    for (int s = 0; s < 4; ++s) {
      for (int c = 0; c < 3; ++c)
        P->DrawCheckButton(&Fx.Cx, Bounds(X + 50 + s * 64 + c * 18, Y + 1, 13, 13), states[s], TcxCheckBoxState(c));
      for (int c = 0; c < 2; ++c)
        P->DrawRadioButton(&Fx.Cx, X + 50 + s * 64 + c * 18, Y + 21, states[s], c == 1, false, clDefault, false);
    }
  }

  // An editor's box: the container border over the editor's background.
  void EditBox(const TRect& R, const std::u16string& AText) {
    // The fill covers the whole box, edges included, so the border has to come after it.
    Fx.Cx.FillRect(R, P->DefaultEditorBackgroundColorEx(esckNormal));
    P->DrawContainerBorder(&Fx.Cx, R, cbsSingle, 1, P->DefaultContentTextColor(), cxBordersAll);
    Name("editor");
    Text(R.Left + 4, R.Top + (R.Height() - 14) / 2, AText, P->DefaultEditorTextColorEx(esckNormal));
  }

  void Combo(int X, int Y) {
    const TRect box{X, Y, X + 150, Y + 22};
    EditBox(box, u"Medium quality");
    // Kept one pixel inside the box so that the border stays visible, and pressed because the list
    // below is open.
    P->DrawEditorButton(&Fx.Cx, TRect{box.Right - 18, box.Top + 1, box.Right - 1, box.Bottom - 1}, cxbkComboBtn,
                        cxbsPressed, cxbpRight);
    // The list dropped down under it, the second entry selected.
    TRect list{X, Y + 22, X + 150, Y + 22 + 4 * 18 + 2};
    Fx.Cx.FillRect(list, P->DefaultEditorBackgroundColorEx(esckNormal));
    P->DrawContainerBorder(&Fx.Cx, list, cbsSingle, 1, P->DefaultContentTextColor(), cxBordersAll);
    const char16_t* entries[] = {u"Low quality", u"Medium quality", u"High quality", u"Lossless"};
    for (int i = 0; i < 4; ++i) {
      // Rows are 18 high inside a one-pixel border: the selected row 1 covers 19 to 37 below the
      // list's top. Four rows and the two border lines make the list's height of 74.
      const TRect row{list.Left + 1, list.Top + 1 + i * 18, list.Right - 1, list.Top + 1 + (i + 1) * 18};
      if (i == 1) Fx.Cx.FillRect(row, P->DefaultSelectionColor());
      Name(i == 1 ? "selected list entry" : "list entry");
      Text(row.Left + 4, row.Top + 2, entries[i],
           i == 1 ? P->DefaultSelectionTextColor() : P->DefaultEditorTextColorEx(esckNormal));
    }
  }

  void Spin(int X, int Y) {
    const TRect box{X, Y, X + 80, Y + 22};
    EditBox(box, u"25");
    // The two halves share the inner height of the 22-pixel box: 1 to 11 for up, 11 to 21 for
    // down.
    P->DrawEditorButton(&Fx.Cx, TRect{box.Right - 18, box.Top + 1, box.Right - 1, box.Top + 11}, cxbkSpinUpBtn, cxbsHot,
                        cxbpRight);
    P->DrawEditorButton(&Fx.Cx, TRect{box.Right - 18, box.Top + 11, box.Right - 1, box.Bottom - 1}, cxbkSpinDownBtn,
                        cxbsNormal, cxbpRight);
  }

  void ScrollBars(const TRect& R) {
    // A memo's text starts at its top.
    EditBox(R, u"");
    // EditBox has used up the name it set for its own text, so the memo's text is named again.
    Name("editor");
    Text(R.Left + 4, R.Top + 3, u"A memo", P->DefaultEditorTextColorEx(esckNormal));
    // Each bar is 17 thick, lies inside the one-pixel border and stops 18 short of the far edge,
    // which leaves a 17 by 17 corner for the last call below.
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
    // The frame starts 8 pixels lower than the box, so the 17-pixel caption sits across its top
    // line. The caption is painted second to cover the line behind it.
    P->DrawGroupBoxFrame(&Fx.Cx, TRect{R.Left, R.Top + 8, R.Right, R.Bottom}, true, cxgpTop, cxBordersAll);
    const TRect caption{R.Left + 8, R.Top, R.Left + 80, R.Top + 17};
    P->DrawGroupBoxCaption(&Fx.Cx, caption, cxgpTop);
    Name("group box caption");
    TextIn(caption, u"Output", P->GroupBoxTextColor(true, cxgpTop));
  }

  void Tabs(const TRect& R) {
    Element(I->PageControlPane, TRect{R.Left, R.Top + 22, R.Right, R.Bottom});
    const char16_t* titles[] = {u"Video", u"Audio", u"Subtitles"};
    const TzqSkinElementState states[] = {esPressed, esHot, esNormal};
    // Drawn from right to left: tabs are 74 wide at steps of 72, so neighbours overlap by 2 pixels
    // and the selected first tab must come last to lie on top. It also starts 3 pixels higher, and
    // each tab reaches one pixel into the pane drawn before.
    for (int i = 2; i >= 0; --i) {
      const TRect tab{R.Left + i * 72, R.Top + (i == 0 ? 0 : 3), R.Left + i * 72 + 74, R.Top + 23};
      Element(I->PageControlButtonHorz, tab, states[i]);
      Parts[i == 0 ? "selected tab" : i == 1 ? "hot tab" : "tab"] = tab;
      TColor text = TextOf(I->PageControlHeader);
      // A missing header, a missing property or one that is not a colour all end as null from the
      // cast, and the text keeps the header's general colour, or black with no header.
      if (TzqSkinColor* c = dynamic_cast<TzqSkinColor*>(
              I->PageControlHeader ? I->PageControlHeader->GetPropertyByName(i == 0   ? u"TextColorSelected"
                                                                             : i == 1 ? u"TextColorHot"
                                                                                      : u"TextColor")
                                   : nullptr))
        text = c->Value();
      Name(i == 0 ? "selected tab" : i == 1 ? "hot tab" : "tab");
      TextIn(tab, titles[i], text);
    }
  }

  void Header(const TRect& R) {
    const char16_t* titles[] = {u"File", u"Duration", u"Size"};
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed};
    const int w = R.Width() / 3;
    for (int i = 0; i < 3; ++i) {
      // The last cell ends at R.Right and takes what the division by three leaves over: a width of
      // 223 gives cells of 74, 74 and 75.
      const TRect cell{R.Left + i * w, R.Top, i == 2 ? R.Right : R.Left + (i + 1) * w, R.Bottom};
      Name(i == 0 ? "header" : i == 1 ? "hot header" : "pressed header");
      Parts[i == 0 ? "header" : i == 1 ? "hot header" : "pressed header"] = cell;
      // DrawHeader paints its own title, so the label is noted here as it is for buttons, with the
      // same colour the painter is handed.
      Note(TRect{cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2}, P->DefaultHeaderTextColor());
      P->DrawHeader(&Fx.Cx, cell, TRect{cell.Left + 4, cell.Top, cell.Right - 4, cell.Bottom}, {}, cxBordersAll,
                    states[i], taLeftJustify, vaCenter, false, false, Bare ? u"" : titles[i], nullptr,
                    P->DefaultHeaderTextColor(), clDefault, TcxDrawBackgroundEvent(), false, false);
    }
  }

  void Progress(const TRect& R) {
    P->DrawProgressBarBorder(&Fx.Cx, R, false);
    // The chunk ends at three fifths of the full width: in a bar 200 wide it runs from 2 to 120.
    P->DrawProgressBarChunk(&Fx.Cx, TRect{R.Left + 2, R.Top + 2, R.Left + R.Width() * 3 / 5, R.Bottom - 2}, false);
  }

  void Track(const TRect& R) {
    // The track is 5 high and starts 8 down, so it runs through the middle of the 21-pixel thumb,
    // which is drawn after it.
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
      Name(i == 0 ? "open main menu entry" : "main menu entry");
      TextIn(item, entries[i], TextOf(i == 0 ? I->MainMenuLinkSelected : I->MainMenu));
      // Kept for Menu, which takes its left edge and top from this entry.
      if (i == 0) FileItem = item;
      x += 56;
    }
    // Starts 170 in, to the right of the open File menu, which ends at 4 + 150 = 154.
    ToolBar = TRect{R.Left + 170, R.Top + 24, R.Left + 430, R.Top + 50};
    Element(I->Bar, ToolBar);
    Element(I->BarDrag, TRect{ToolBar.Left + 2, ToolBar.Top + 3, ToolBar.Left + 10, ToolBar.Bottom - 3});
    const char16_t* tools[] = {u"Add", u"Start", u"Stop"};
    // The items start at 12, 64 and 126 from the toolbar's left. The extra 10 before the third
    // makes room for the separator at 116 to 124.
    x = ToolBar.Left + 12;
    for (int i = 0; i < 3; ++i) {
      const TRect item{x, ToolBar.Top + 2, x + 50, ToolBar.Bottom - 2};
      if (i == 1) Element(I->LinkSelected, item, esHot);
      Name(i == 0 ? "toolbar button" : i == 1 ? "hot toolbar button" : "disabled toolbar caption", i == 2);
      // A skin without a disabled text colour for bars falls back to plain gray.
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
    // The height of 100 holds four entries of 22, a separator of 8 and 4 pixels of margin. From a
    // start of 3 the entries begin at 3, 25, 55 and 77, with the separator at 47, and the last one
    // ends at 99.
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
      if (i <= 1) Parts[i == 1 ? "hot menu entry" : "menu entry"] = item;
      if (i == 1) Element(I->PopupMenuLinkSelected, item, esHot);
      // The ground of the check goes on first and the mark is painted over it.
      if (i == 3) Element(I->PopupMenuCheck, TRect{item.Left + 2, item.Top + 2, item.Left + 22, item.Bottom - 2});
      if (i == 3) {
        // A check mark in the menu's ink, where a checked entry shows it.
        P->DrawCheckButton(&Fx.Cx, Bounds(item.Left + 5, item.Top + 4, 13, 13), cxbsNormal, cbsChecked);
      }
      Name(i == 1 ? "hot menu entry" : "menu entry");
      // Starts 34 pixels from the menu's left edge, clear of the side strip, which ends at 26.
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
      Name("status bar");
      Text(panel.Left + 4, panel.Top + 2, panels[i], TextOf(I->FormStatusBar));
      x += 154;
    }
    if (I->SizeGrip) {
      // The grip keeps the size of its image instead of being stretched, 2 pixels away from the
      // right and bottom edges.
      const TSize grip = I->SizeGrip->Image()->Size();
      Element(I->SizeGrip, TRect{R.Right - grip.cx - 2, R.Bottom - grip.cy - 2, R.Right - 2, R.Bottom - 2});
    }
  }

  // The whole gallery: an inactive form behind the active one, with its bars,
  // controls and open File menu.
  void Draw() {
    // Has to come first: the active form starts at 56 and covers the lower 24 pixels of this one,
    // leaving its caption in view.
    Form(TRect{10, 8, 530, 80}, false, u"Quenvar Video Converter - log");
    Form(TRect{10, 56, 530, 552}, true, u"Quenvar Video Converter");
    // Taken after the second Form call, so the positions below are relative to the active form.
    // Taken earlier, they would fall inside the inactive one.
    const TRect c = Client;
    Bars(TRect{c.Left, c.Top, c.Right, c.Top + 52});
    // Clear of the File menu that opens over the left side.
    Buttons(c.Left + 176, c.Top + 62);
    Checks(c.Left + 176, c.Top + 98);
    Combo(c.Left + 10, c.Top + 146);
    Spin(c.Left + 180, c.Top + 146);
    GroupBox(TRect{c.Left + 280, c.Top + 140, c.Right - 10, c.Top + 200});
    ScrollBars(TRect{c.Left + 180, c.Top + 178, c.Left + 270, c.Top + 262});
    Header(TRect{c.Left + 280, c.Top + 210, c.Right - 10, c.Top + 232});
    Tabs(TRect{c.Left + 10, c.Top + 272, c.Left + 250, c.Top + 340});
    Progress(TRect{c.Left + 280, c.Top + 248, c.Right - 10, c.Top + 266});
    Track(TRect{c.Left + 280, c.Top + 276, c.Right - 10, c.Top + 300});
    StatusBar(TRect{c.Left, c.Bottom - 24, c.Right, c.Bottom});
    // Relies on the File entry set by Bars. The menu spans 22 to 122 below the client's top, so it
    // ends above the combo box at 146.
    Menu();
    Client = c;
  }

  TzqSkinLookAndFeelPainter* P;
  TzqSkinLookAndFeelPainterInfo* I;
  TCanvasFixtureLite& Fx;
  HDC DC;
  TFont FormFont;
  TRect Client, MenuBar, ToolBar, FileItem;
  // Without texts: the pixels the texts lie on.
  bool Bare = false;
  // In drawing order. Nothing here empties the list, so drawing twice with one gallery records the
  // labels twice, while Parts just overwrites its entries.
  std::vector<TGalleryLabel> Labels;
  std::map<std::string, TRect> Parts;  // where the parts in their states are
  std::string Next;
  bool NextDimmed = false;
};
