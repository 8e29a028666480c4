/*
 * Pixel tests for the flat bar painter. A test adds buttons, lets ShowLinks put them on a bar or
 * menu window and sets through Script() and the controls' fields what state they report. It then
 * calls the painter, directly or by way of the bar's own drawing methods, on a small in-memory
 * picture. The picture is checked by single pixels, by counts of a colour or as rows of letters,
 * one letter a colour. Expected colours come from the manager's brushes and the system colours, so
 * most checks follow the colour scheme in force. The FlatToolbar fixture at the end adds a
 * ready-made bar of three buttons for the glyph cache and whole-toolbar tests.
 */
#include <algorithm>

#include "ItemControlTestUtil.h"
#include "core/ScopeGuard.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/bars/zqBarXPPainter.h"

namespace {

// Backdrop of most pictures here: a pixel that is still green after a call was not painted by it.
// The clGreen glyph of the toolbar tests has this same value, so those pictures are made without
// it.
const COLORREF Green = RGB(0, 128, 0);

// The colour helpers read the manager's brushes at the moment of the call, so a test that changes
// system colours has to mind when it asks for them.
class FlatPainter : public TItemControlTest {
 protected:
  // The cast is unchecked and holds as long as the manager's default painter is the flat one,
  // which the first test checks by its class.
  TzqBarFlatPainter* Flat() { return static_cast<TzqBarFlatPainter*>(Manager->DefaultPainter()); }
  // The flat brushes' colours, as the manager mixes them.
  COLORREF Sel() { return BrushColor(Manager->FlatToolbarsSelBrush()); }
  COLORREF Light() { return BrushColor(Manager->FlatToolbarsBrush()); }
  COLORREF Downed() { return BrushColor(Manager->FlatToolbarsDownedBrush()); }
  COLORREF Border() { return BrushColor(Manager->FlatToolbarsBorderBrush()); }
};

// Two calls for the shared painter must give the same object. The height of 20 is asked once of
// the painter and once of a submenu bar, which shows that the bar passes the painter's answer on.
TEST_F(FlatPainter, IsTheConvertersPainterAndTheSharedOne) {
  ASSERT_NE(nullptr, Flat());
  EXPECT_EQ(TzqBarFlatPainter::StaticClass(), Manager->PainterClass());
  TzqBarFlatPainter* shared = zqBar::SharedFlatPainter();
  EXPECT_EQ(shared, zqBar::SharedFlatPainter());
  EXPECT_EQ(20, Flat()->SubMenuControlNormalItemHeight());
  EXPECT_EQ(20, NewBar(bkSubMenu)->GetNormalItemHeight());
}

TEST_F(FlatPainter, MarkArrowSizesAreEvenFromFiveAndOddOnesCorrectTheMark) {
  // The pairs fit half the mark less two, with odd results from five up lowered by one: 14 gives 5
  // and so 4, 18 gives 7 and so 6, while 10 keeps its 3.
  struct {
    Integer Mark, Arrow;
  } sizes[] = {{8, 2}, {10, 3}, {12, 4}, {14, 4}, {16, 6}, {18, 6}, {20, 8}};
  for (auto& k : sizes) EXPECT_EQ(k.Arrow, Flat()->SubMenuControlMarkArrowSize(k.Mark)) << k.Mark;
  TBitmap bitmap;
  TcxCanvas canvas(bitmap.Canvas());
  // Measured height of a "0" against the mark size expected from it. Odd heights move to an even
  // neighbour, some down (7 to 6, 11 to 10) and some up (9 to 10, 13 to 14).
  struct {
    Integer Zero, Mark;
  } marks[] = {{7, 6}, {9, 10}, {11, 10}, {13, 14}, {15, 16}};
  for (auto& k : marks) {
    bool found = false;
    // The mark size depends on the measured digit and not on the font's nominal size, so the loop
    // tries sizes until a "0" has the wanted height. A negative height asks for the character
    // height without the internal leading.
    for (Integer h = 4; h < 60 && !found; ++h) {
      canvas.Canvas()->Font()->SetHeight(-h);
      found = canvas.Canvas()->TextHeight(u"0") == k.Zero;
    }
    // The installed font may have no size that gives this digit height; the row is then left out
    // instead of failing.
    if (!found) continue;
    Integer arrowWidth = 0, mark = 0;
    Flat()->SubMenuControlCalcDrawingConsts(&canvas, 20, arrowWidth, mark);
    EXPECT_EQ(k.Mark, mark) << "a \"0\" " << k.Zero << " high";
  }
}

TEST_F(FlatPainter, CheckMarksAtScaleOneAndTwo) {
  // The second picture is about twice the first in both directions, so the doubled mark fits with
  // its origin moved down by one.
  TPixelMap one(10, 8, Green), two(18, 16, Green);
  AddButton(u"Check");
  ShowLinks(bkSubMenu);
  Flat()->DrawCheckSign(ControlOf(0), one.DC(), 0, 0, 1);
  // At scale 2 the mark reaches one pixel above its origin.
  Flat()->DrawCheckSign(ControlOf(0), two.DC(), 0, 1, 2);
  // The mark covers seven columns, x 1 to 7, with two pixels in each, so 14 black pixels. The high
  // contrast test counts the same 14 in white.
  EXPECT_EQ(std::string(".......#..\n"
                        "......##..\n"
                        ".#...##...\n"
                        ".##.##....\n"
                        "..###.....\n"
                        "...#......\n"
                        "..........\n"),
            one.Map(TRect{0, 0, 10, 7}, {{RGB(0, 0, 0), '#'}, {Green, '.'}}));
  // Four strokes of 4 + 10 pixels.
  EXPECT_EQ(4 * 14, two.Count(TRect{0, 0, 18, 16}, RGB(0, 0, 0)))
      << two.Map(TRect{0, 0, 18, 16}, {{RGB(0, 0, 0), '#'}, {Green, '.'}});
  two.Save("bars-flat-check-2x.png", 8);
}

TEST_F(FlatPainter, CloseCrossAndCaptionColours) {
  TPaintingBarControl* bar = NewBar();
  TPixelMap map(16, 16, Green);
  // With no mark on the close button the cross is drawn in its plain state, straight on the
  // caption colour.
  bar->CloseState = msNone;
  Flat()->BarDrawCloseButton(bar, map.DC(), TRect{0, 0, 16, 16});
  // The cross is 10 pixels wide and 9 high, from column 3 to 12 and row 4 to 12. No green may be
  // left, so the call has to fill the whole rectangle before it draws the cross.
  EXPECT_EQ(std::string("................\n"
                        "................\n"
                        "................\n"
                        "................\n"
                        "...XX......XX...\n"
                        "....XX....XX....\n"
                        ".....XX..XX.....\n"
                        "......XXXX......\n"
                        ".......XX.......\n"
                        "......XXXX......\n"
                        ".....XX..XX.....\n"
                        "....XX....XX....\n"
                        "...XX......XX...\n"
                        "................\n"
                        "................\n"
                        "................\n"),
            map.Map(TRect{0, 0, 16, 16}, {{SysRGB(COLOR_CAPTIONTEXT), 'X'}, {SysRGB(COLOR_INACTIVECAPTION), '.'}}));
  // The floating caption stays inactive while the main form is active.
  EXPECT_EQ(clInactiveCaption, Flat()->GetBarCaptionBackgroundColor(bar, true));
  // The base painter gets the same bar and the same flag and answers with the active colour, which
  // shows that the inactive one is the flat painter's own choice.
  EXPECT_EQ(clActiveCaption, TzqBarPainter().GetBarCaptionBackgroundColor(bar, true));
  map.Save("bars-flat-close-cross.png", 8);
}

TEST_F(FlatPainter, AMenuOfThreeRows) {
  SetSquareGlyph(AddButton(u"&Open..."), clRed);
  SetSquareGlyph(AddButton(u"&Convert"), clBlue);
  AddButton(u"&Keep aspect");
  TPaintingBarControl* menu = ShowLinks(bkSubMenu);
  menu->BarKind = bkSubMenu;
  // The script sets what the controls report: they can be shown as down, and they consist of an
  // icon and a text part.
  Script().Downed = true;
  Script().Structure = {cpIcon, cpText};
  Integer h = Flat()->SubMenuControlNormalItemHeight(), w = 140, gap = Flat()->SubMenuControlBeginGroupSize();
  // The third row starts a gap below the second. That free band, from 2 * h to 2 * h + gap, is
  // where the separator goes.
  const TRect rows[] = {{0, 0, w, h}, {0, h, w, 2 * h}, {0, 2 * h + gap, w, 3 * h + gap}};
  // The item rectangles are set by hand, in place of a layout by the menu. The third control alone
  // is down.
  for (int i = 0; i < 3; ++i) {
    ControlOf(i)->Downed = i == 2;
    Links->Items(i)->SetItemRect(rows[i]);
  }
  // Selecting the second control makes it the hot row; this has to come before the drawing, which
  // reads the selection.
  menu->SelectItemControl(ControlOf(1));
  TPixelMap map(w, 3 * h + gap);
  // The background goes first because it covers the whole picture; the rows and the separator are
  // then painted over it.
  menu->DrawBackground(map.DC(), TRect{0, 0, w, 3 * h + gap}, true, clNone,
                       Flat()->SubMenuControlToolbarItemsBrush(menu));
  for (int i = 0; i < 3; ++i) menu->DrawItemControl(ControlOf(i), map.Canvas.get(), rows[i]);
  Flat()->SubMenuControlDrawBeginGroup(menu, ControlOf(2), map.Canvas.get(),
                                       Flat()->SubMenuControlBeginGroupRect(menu, ControlOf(2), rows[2]));
  map.Save("bars-flat-menu.png", 4);
  // The sample points are taken relative to the icon column's width, so they stay on the right
  // side of its edge if that width changes.
  Integer column = menu->IconAreaSize();
  // The light icon column, the white text area, the hot row framed and filled.
  EXPECT_EQ(Light(), map.At(1, 2));
  EXPECT_EQ(RGB(255, 255, 255), map.At(column + 6, 2));
  // The frame of the hot row begins at x 0, so it encloses the icon column as well as the text.
  EXPECT_EQ(SysRGB(COLOR_HIGHLIGHT), map.At(0, h));
  EXPECT_EQ(Sel(), map.At(column + 6, h + 2));
  // The separator: a shadow line from the text area's start, the column stays light.
  Integer line = 2 * h + gap / 2;
  EXPECT_EQ(Light(), map.At(2, line));
  EXPECT_EQ(SysRGB(COLOR_BTNSHADOW), map.At(Flat()->TextAreaOffset(ControlOf(2)) + 8, line));
  // The checked row without a glyph shows its check mark in the column.
  EXPECT_GT(map.Count(TRect{0, rows[2].Top, column, rows[2].Bottom}, RGB(0, 0, 0)), 10);
}

// An item of its own colour keeps it inside; the frames and fills that belong
// to the bar (an idle spin or arrow part, a menu row's ring) stay in the bar's.
TEST_F(FlatPainter, AnItemsOwnColourStaysOffTheBarsFramesAndFills) {
  AddButton(u"Red");
  TPaintingBarControl* menu = ShowLinks(bkSubMenu);
  menu->BarKind = bkSubMenu;
  Script().Structure = {cpIcon, cpText};
  TTestItemControl* red = ControlOf(0);
  // The control owns the brush it is lent here.
  red->SetBkBrush(CreateSolidBrush(RGB(255, 0, 0)));
  const COLORREF bar = BrushColor(menu->CurrentBackgroundBrush());
  // If the bar were red too, the checks below could not tell the item's colour from the bar's.
  ASSERT_NE(RGB(255, 0, 0), bar);

  TPixelMap frame(8, 8, Green);
  TRect r{0, 0, 8, 8};
  // With these flags the frame and the inside are both painted. The corner and the centre are read
  // to see that neither takes the item's red.
  Flat()->FrameAndFillRect(red, frame.DC(), r, true, false, false);
  EXPECT_EQ(bar, frame.At(0, 0));
  EXPECT_EQ(bar, frame.At(4, 4));
  TPixelMap arrow(8, 8, Green);
  // Without a fill brush the arrow part gets its frame alone: the corner is the bar's colour and
  // the centre is still green.
  Flat()->DrawArrowButtonFrame(red, arrow.DC(), TRect{0, 0, 8, 8}, nullptr, ptHorz, false, false);
  EXPECT_EQ(bar, arrow.At(0, 0));
  EXPECT_EQ(Green, arrow.At(4, 4));

  const Integer w = 120, h = Flat()->SubMenuControlNormalItemHeight();
  Links->Items(0)->SetItemRect(TRect{0, 0, w, h});
  TPixelMap row(w, h, Green);
  menu->DrawItemControl(red, row.Canvas.get(), TRect{0, 0, w, h});
  row.Save("bars-flat-own-colour-row.png", 4);
  const Integer column = menu->IconAreaSize();
  // The row has three zones: the light icon column at the left, a ring one pixel wide in the bar's
  // colour around the text area, and the item's red inside it. At x = column + 10 the ring is at y
  // 0 and the red begins at y 1.
  EXPECT_EQ(Light(), row.At(0, h / 2));
  EXPECT_EQ(bar, row.At(column + 10, 0));
  EXPECT_EQ(bar, row.At(w - 1, h / 2));
  EXPECT_EQ(RGB(255, 0, 0), row.At(column + 10, 1));
}

TEST_F(FlatPainter, AnIdleCombosButtonSitsInTheEditsColourOrTheBarsWhenDisabled) {
  AddButton(u"Combo");
  TPaintingBarControl* bar = ShowLinks();
  const COLORREF barColour = BrushColor(bar->CurrentBackgroundBrush());
  // The enabled and disabled cases differ just by these two colours, so they must not be the same.
  ASSERT_NE(SysRGB(COLOR_WINDOW), barColour);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // The test made the brush and lends it to the painter, so it deletes it itself; the guard does
  // so on whichever way the test is left.
  auto drop = ScopeExit([&] { DeleteObject(blue); });
  for (bool enabled : {true, false}) {
    TzqBarItemControlDrawParams params(ControlOf(0));
    TPixelMap map(12, 10, Green);
    params.Canvas = map.Canvas.get();
    params.PaintType = ptHorz;
    params.Enabled = enabled;
    params.DrawSelected = false;
    // The rectangle starts at x 2 to leave room at its left, since the painter also colours the
    // column beside the button.
    TRect r{2, 0, 12, 10};
    Flat()->ComboControlDrawSimpleButton(&params, r, blue);
    const COLORREF frame = enabled ? SysRGB(COLOR_WINDOW) : barColour;
    EXPECT_EQ(frame, map.At(2, 0)) << enabled;
    EXPECT_EQ(frame, map.At(11, 9)) << enabled;
    EXPECT_EQ(frame, map.At(1, 5)) << enabled << ": the column left of the button";
    EXPECT_EQ(RGB(0, 0, 255), map.At(6, 5)) << enabled;
    // The painter hands back the inside of the button in r: one pixel less on each side, so {2, 0,
    // 12, 10} becomes {3, 1, 11, 9}.
    EXPECT_EQ((TRect{3, 1, 11, 9}), r);
  }
}

// The rows of a picture that hold ink (not the background) within R.
std::pair<int, int> InkRows(TPixelMap& AMap, const TRect& R) {
  // Both stay at -1 when the area holds no ink. Otherwise they are rows of the whole picture, not
  // counted from R.Top: ink in rows 23, 24 and 27 gives {23, 27}.
  int first = -1, last = -1;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (AMap.At(x, y) != AMap.Background) {
        if (first < 0) first = y;
        last = y;
        // One inked pixel settles the row, so the rest of it need not be read.
        break;
      }
  return {first, last};
}

TEST_F(FlatPainter, AComboEntrySitsTwoPixelsLowerPerStateStepButStaysInItsRow) {
  auto* combo = static_cast<TzqBarCombo*>(Manager->AddItem(TzqBarCombo::StaticClass()));
  combo->Items()->Add(u"Wide");
  combo->SetText(u"Own");
  const int w = 60, h = 20;
  // An index of -1 stands for no list entry, and the combo's own text is then expected; 0 takes
  // the entry from its list.
  struct Case {
    Integer Index;
    TOwnerDrawState State;
    const char16_t* Text;
  } cases[] = {
      {-1, {}, u"Own"},
      {0, {}, u"Wide"},
      {0, {odSelected}, u"Wide"},  // 1: two pixels lower
      {-1, {odSelected}, u"Own"},
      {0, {odSelected, odFocused}, u"Wide"},  // 17: as low as the row allows
      {-1, {odComboBoxEdit}, u"Own"},         // 4096: likewise
  };
  const int n = int(std::size(cases));
  // Three strips of the same size, one for each painter, with a row of h pixels for each case. The
  // base painter's strip serves as the unshifted reference.
  TPixelMap flat(w, n * h), base(w, n * h), xp(w, n * h);
  TzqBarPainter plain;
  TzqBarXPPainter xpPainter;
  // The colours are set alike on all three canvases, so differences between the strips come from
  // the painters.
  for (TPixelMap* map : {&flat, &base, &xp}) {
    map->Canvas->Canvas()->Brush()->SetColor(clWhite);
    map->Canvas->Canvas()->Font()->SetColor(clBlack);
  }
  for (int i = 0; i < n; ++i) {
    const TRect row{0, i * h, w, (i + 1) * h};
    Flat()->CustomComboDrawItem(combo, flat.Canvas->Canvas(), cases[i].Index, row, cases[i].State, false);
    plain.CustomComboDrawItem(combo, base.Canvas->Canvas(), cases[i].Index, row, cases[i].State, false);
    xpPainter.CustomComboDrawItem(combo, xp.Canvas->Canvas(), cases[i].Index, row, cases[i].State, false);
  }
  // The XP painter has to give the same picture as the flat one, so the shifts measured below are
  // not measured for it again.
  EXPECT_EQ(xp.Map(TRect{0, 0, w, n * h}, {}), flat.Map(TRect{0, 0, w, n * h}, {}));
  flat.Save("bars-flat-combo-items.png", 4);
  base.Save("bars-base-combo-items.png", 4);
  // How far a text may go down: its line of "Wg" ends at the row's bottom.
  const int lineHeight = flat.Canvas->Canvas()->TextHeight(u"Wg");
  const int centred = (h - lineHeight) / 2;
  const int room = h - lineHeight - centred;
  // The room must be more than the two pixels of a single step, or a text moved by one step would
  // look the same as one held at the row's bottom.
  ASSERT_GT(room, 2);
  // Two pixels for each unit of the state's numeric value, limited to the room. State 1 gives 2;
  // state 17 would give 34, more than the row's height, so it ends at the room, as does 4096.
  const int expectedShift[] = {0, 0, 2, 2, room, room};
  for (int i = 0; i < n; ++i) {
    const TRect row{0, i * h, w, (i + 1) * h};
    const auto [baseTop, baseBottom] = InkRows(base, row);
    const auto [top, bottom] = InkRows(flat, row);
    // Catches a base row without ink, whose top would be -1, before it is used as the reference.
    ASSERT_GE(baseTop, row.Top) << i;
    EXPECT_EQ(top - baseTop, expectedShift[i]) << i;
    // The same ink height as in the base strip means that the lower text was moved and not cut
    // off.
    EXPECT_EQ(bottom - top, baseBottom - baseTop) << i << ": the text shows whole";
    EXPECT_LT(bottom, row.Bottom) << i;
    // The text starts two pixels from the left, as the base writes it.
    EXPECT_EQ(flat.Map(TRect{0, row.Top, 2, row.Bottom}, {}), base.Map(TRect{0, row.Top, 2, row.Bottom}, {})) << i;
  }
}

TEST_F(FlatPainter, AFloatingBarsFrameAndCaption) {
  TPaintingBarControl* bar = NewBar();
  bar->Caption = u"Convert";
  bar->CloseButton = true;
  TPixelMap map(120, 40, Green);
  // The client area starts four pixels in from the left. Those four columns are the frame: at y 20
  // they are read one by one below.
  const TRect window{0, 0, 120, 40}, client{4, 22, 116, 36};
  Flat()->BarDrawFloatingBarBorder(bar, map.DC(), window, client, Flat()->BarToolbarBrush(bar));
  const TRect caption{2, 2, 118, 2 + Flat()->BarCaptionSize()};
  Flat()->BarDrawFloatingBarCaption(bar, map.DC(), caption, client, Flat()->BarToolbarBrush(bar));
  map.Save("bars-flat-floating-caption.png", 4);
  // Outline, highlight line, then the toolbar face up to the client area.
  EXPECT_EQ(Border(), map.At(0, 20));
  EXPECT_EQ(SysRGB(COLOR_BTNHIGHLIGHT), map.At(1, 20));
  EXPECT_EQ(Light(), map.At(2, 20));
  EXPECT_EQ(Light(), map.At(3, 20));
  EXPECT_EQ(Green, map.At(4, 30)) << "the client area is left alone";
  // The caption in the inactive colour, its close button at the right.
  EXPECT_EQ(SysRGB(COLOR_INACTIVECAPTION), map.At(3, 3));
  // The count is limited to a square at the caption's right end, because the caption text may have
  // the same colour as the cross.
  EXPECT_GT(map.Count(TRect{caption.Right - Flat()->BarCaptionSize(), caption.Top, caption.Right, caption.Bottom},
                      SysRGB(COLOR_CAPTIONTEXT)),
            10);
}

TEST_F(FlatPainter, ADroppedDownButtonsFrameStaysOpenAlongItsPopup) {
  AddButton(u"Recent");
  TPaintingBarControl* bar = ShowLinks();
  bar->SetBounds(20, 20, 200, 30);
  // The button is 23 pixels wide and 22 high. The popup's place is worked out from its lower left
  // corner, turned into screen coordinates.
  const TRect button{10, 4, 33, 26};
  Links->Items(0)->SetItemRect(button);
  TPoint screen = bar->ClientToScreen(TPoint{button.Left, button.Bottom});
  TPaintingBarControl* popup = NewBar(bkSubMenu);
  // The popup is made a top-level window without a parent, and its bounds and owner bounds are set
  // before its handle is created.
  popup->SetParent(nullptr);
  popup->TopLevel = true;
  popup->SetBounds(screen.X, screen.Y, 120, 60);
  // The owner bounds are the button's rectangle on the screen: as wide and high as the button and
  // ending where the popup begins. The two therefore touch along the button's bottom edge.
  popup->SetOwnerBounds(TRect{screen.X, screen.Y - button.Height(), screen.X + button.Width(), screen.Y});
  popup->HandleNeeded();
  // From here on the control reports this window as its popup, and the frame is drawn against it.
  Script().Popup = popup;
  TPixelMap map(40, 30, Green);
  Flat()->DrawGlyphFrame(ControlOf(0), map.DC(), false, true, false, false, true, false, ptHorz, button, true,
                         Manager->FlatToolbarsBrush());
  // The sides and the top in the border colour; the bottom row open in the owner colour.
  std::string bottom = map.Map(TRect{button.Left, button.Bottom - 1, button.Right, button.Bottom},
                               {{Border(), 'B'}, {Light(), 'o'}, {Green, '.'}});
  // For a width of 23 the bottom row is one border pixel, 21 pixels of the owner's colour and one
  // more border pixel.
  EXPECT_EQ("B" + std::string(size_t(button.Width() - 2), 'o') + "B\n", bottom);
  std::string top = map.Map(TRect{button.Left, button.Top, button.Right, button.Top + 1}, {{Border(), 'B'}});
  EXPECT_EQ(std::string(size_t(button.Width()), 'B') + "\n", top);
  // The control stops reporting the popup before the test's windows are taken down.
  Script().Popup = nullptr;
}

TEST_F(FlatPainter, ADroppedDownSplitButtonOnAToolbarHasNoArrowFrame) {
  AddButton(u"Save");
  TPaintingBarControl* bar = ShowLinks();
  // The button has to be selected, or the closed case would have no highlight frame to compare
  // with.
  bar->SelectItemControl(ControlOf(0));
  Script().Split = true;
  Script().DropDown = true;
  Script().ArrowSize = TSize{11, 4};
  auto* p = static_cast<TzqBarButtonLikeControlDrawParams*>(ControlOf(0)->DrawParams());
  for (bool dropped : {false, true}) {
    Script().DroppedDown = dropped;
    TPixelMap map(20, 24, Green);
    p->Canvas = map.Canvas.get();
    ControlOf(0)->FillDrawParams(true);
    // The canvas is set on both sides of FillDrawParams, so the drawing goes to this round's
    // picture whatever that call does with the field.
    p->Canvas = map.Canvas.get();
    TRect r{5, 0, 16, 22};
    Flat()->DrawButtonControlArrowBackground(p, r, Flat()->ButtonControlArrowBrush(p));
    // The frame must be there when the button is closed and gone when it is dropped down. In the
    // second case the call may not touch a single one of the 20 * 24 pixels.
    EXPECT_EQ(!dropped, map.Count(TRect{0, 0, 20, 24}, SysRGB(COLOR_HIGHLIGHT)) > 0) << dropped;
    if (dropped) {
      EXPECT_EQ(20 * 24, map.Count(TRect{0, 0, 20, 24}, Green));
    }
  }
}

TEST_F(FlatPainter, WhiteHighContrastColours) {
  AddButton(u"Spin");
  TPaintingBarControl* bar = ShowLinks();
  const int index[] = {COLOR_BTNFACE};
  // The old colour is read before the change. System colours belong to the whole session, so they
  // are put back when the test ends, even after a failure.
  const COLORREF oldFace = GetSysColor(COLOR_BTNFACE);
  EXPECT_TRUE(Flat()->IsFlatItemTextForMenu());
  const COLORREF white[] = {RGB(255, 255, 255)};
  SetSysColors(1, index, white);
  auto restore = ScopeExit([&] { SetSysColors(1, index, &oldFace); });
  EXPECT_FALSE(Flat()->IsFlatItemTextForMenu()) << "menu texts are drawn inverted, not flat";
  TPixelMap map(12, 10, Green);
  Flat()->DrawCheckSign(ControlOf(0), map.DC(), 0, 0, 1);
  EXPECT_EQ(14, map.Count(TRect{0, 0, 12, 10}, RGB(255, 255, 255))) << "the check mark turns white";
  TzqBarSpinEditDrawParams spin(ControlOf(0));
  TPixelMap arrow(12, 10, Green);
  spin.Canvas = arrow.Canvas.get();
  spin.ArrowSize = TSize{7, 4};
  spin.DrawSelected = true;
  // An arrow 7 wide and 4 high has rows of 1, 3, 5 and 7 pixels, together the 16 counted below.
  Flat()->SpinEditControlDrawArrow(&spin, TPoint{2, 6}, SpinEditUpButtonIndex);
  EXPECT_EQ(16, arrow.Count(TRect{0, 0, 12, 10}, RGB(255, 255, 255))) << "a selected spin arrow in the face colour";
  bar->SetMark(msSelected);
  EXPECT_EQ(COLOR_BTNFACE, Flat()->GetMarkElementColorIndex(bar));
  bar->SetMark(msNone);
  EXPECT_EQ(COLOR_BTNTEXT, Flat()->GetMarkElementColorIndex(bar));
  TzqBarItemControlDrawParams combo(ControlOf(0));
  combo.DrawSelected = true;
  // The combo's arrow takes the highlight text colour when selected, unlike the spin arrow above,
  // which takes the face colour.
  EXPECT_EQ(clHighlightText, Flat()->ComboControlArrowColor(&combo));
}

// The main menu's MDI buttons in the flat look: the button one pixel inside
// its rectangle, its face by state, the caption glyph over it with the
// glyph's own background left out.
TEST_F(FlatPainter, MDIButtonsFaceByStateUnderTheirCaptionGlyph) {
  TPaintingBarControl* bar = NewBar();
  const COLORREF bare = BrushColor(bar->GetToolbarBrush());
  // The glyph's own background is expected in the button face colour and must not show. That can
  // be seen just where the toolbar has another colour.
  ASSERT_NE(SysRGB(COLOR_BTNFACE), bare);
  // All three buttons in the five states, a row a button and a column a state.
  TPixelMap map(16 * 5, 14 * 3, Green);
  // A cell is 16 x 14 pixels: button 2 in state 3 lies at x 48, y 28.
  auto cell = [](Integer AButton, Integer AState) {
    return TRect{16 * AState, 14 * AButton, 16 * AState + 16, 14 * AButton + 14};
  };
  for (Integer button = 0; button < 3; ++button)
    for (Integer state = 0; state < 5; ++state)
      Flat()->BarDrawMDIButton(bar, button, state, map.DC(), cell(button, state));
  map.Save("bars-flat-mdi-buttons.png", 6);
  // The outer ring of dots is the pixel left free around the button. Inside it come the frame, the
  // face and the cross.
  const std::string hot(
      "................\n"
      ".HHHHHHHHHHHHHH.\n"
      ".HffffffffffffH.\n"
      ".Hff##ffff##ffH.\n"
      ".Hfff##ff##fffH.\n"
      ".Hffff####ffffH.\n"
      ".Hfffff##fffffH.\n"
      ".Hffff####ffffH.\n"
      ".Hfff##ff##fffH.\n"
      ".Hff##ffff##ffH.\n"
      ".Hf##ffffff##fH.\n"
      ".HffffffffffffH.\n"
      ".HHHHHHHHHHHHHH.\n"
      "................\n");
  // In the plain state there is no frame: its pixels have the colour of the face, so the same
  // picture serves with the H replaced.
  std::string plain = hot;
  std::replace(plain.begin(), plain.end(), 'H', 'f');
  const COLORREF frame = SysRGB(COLOR_HIGHLIGHT), black = RGB(0, 0, 0);
  struct {
    Integer State;
    COLORREF Face;
    const std::string& Picture;
  } faces[] = {{0, bare, plain},
               {2, Sel(), hot},
               {3, Downed(), hot},
               {4, BrushColor(Manager->FlatToolbarsDownedSelBrush()), hot}};
  // The close button: the face's own colour as 'f', the glyph's background nowhere.
  for (auto& k : faces)
    EXPECT_EQ(k.Picture,
              map.Map(cell(2, k.State), {{k.Face, 'f'}, {frame, 'H'}, {black, '#'}, {SysRGB(COLOR_BTNFACE), 'b'}}))
        << "state " << k.State;
  // A disabled button (state 1) has the grey glyph on the plain face.
  const TRect disabled = cell(2, 1);
  EXPECT_EQ(0, map.Count(disabled, black));
  EXPECT_GT(map.Count(disabled, SysRGB(COLOR_BTNSHADOW)), 10);
  EXPECT_EQ(0, map.Count(disabled, frame));
  // Minimize, restore and close each get their own glyph.
  auto glyph = [&](Integer AButton) { return map.Map(cell(AButton, 0), {{black, '#'}}); };
  EXPECT_NE(glyph(0), glyph(1));
  EXPECT_NE(glyph(1), glyph(2));
  EXPECT_NE(glyph(0), glyph(2));
}

// The converter's toolbar in small: three buttons of the test item class.
class FlatToolbar : public FlatPainter {
 protected:
  TPaintingBarControl* ShowThreeButtons() {
    const TColor glyphs[] = {clRed, clBlue, clGreen};
    const char16_t* captions[] = {u"Open", u"Convert", u"Stop"};
    for (int i = 0; i < 3; ++i) SetSquareGlyph(AddButton(captions[i]), glyphs[i]);
    // The item is made a checked button first and then pressed. The control's own Downed field is
    // set separately further down.
    static_cast<TzqBarButton*>(Links->Items(2)->Item())->SetButtonStyle(bsChecked);
    static_cast<TzqBarButton*>(Links->Items(2)->Item())->SetDown(true);
    TPaintingBarControl* bar = ShowLinks();
    bar->SetBounds(0, 0, 90, 26);
    Script().Downed = true;
    for (int i = 0; i < 3; ++i) {
      ControlOf(i)->Downed = i == 2;
      // The buttons are 23 x 22 pixels and 25 apart, so they start at x 2, 27 and 52 with two free
      // columns between them.
      Links->Items(i)->SetItemRect(TRect{2 + 25 * i, 2, 25 + 25 * i, 24});
    }
    bar->SelectItemControl(ControlOf(1));
    bar->SetActive(true);
    return bar;
  }
  // Expects the bar from ShowThreeButtons, whose item rectangles it uses. The background covers
  // the picture first, so nothing of an earlier painting remains under the buttons.
  void Paint(TPaintingBarControl* ABar, TPixelMap& AMap) {
    ABar->DrawBackground(AMap.DC(), TRect{0, 0, 90, 26}, true, clNone, Flat()->BarToolbarBrush(ABar));
    for (int i = 0; i < 3; ++i) ABar->DrawItemControl(ControlOf(i), AMap.Canvas.get(), Links->Items(i)->ItemRect());
  }
};

TEST_F(FlatToolbar, GlyphsComeFromTheCacheUntilTheirModeChanges) {
  TPaintingBarControl* bar = ShowThreeButtons();
  TPixelMap cached(90, 26), direct(90, 26);
  Paint(bar, cached);
  // The plain button's washed-out picture is kept; the hot one is shadowed and never kept.
  EXPECT_TRUE(ControlOf(0)->CachedImageOptions()->Cached());
  EXPECT_FALSE(ControlOf(1)->CachedImageOptions()->Cached());
  TBitmap* glyph = Links->Items(0)->Item()->Glyph();
  // The kept picture belongs to a drawing mode as well as to a glyph: the same glyph asked for in
  // the normal mode is not a match.
  EXPECT_TRUE(ControlOf(0)->CachedImageOptions()->IsCached(idmDingy, glyph, Manager->Images()));
  EXPECT_FALSE(ControlOf(0)->CachedImageOptions()->IsCached(idmNormal, glyph, Manager->Images()));
  // Hot now: the mode changes, the picture is not taken from the cache.
  bar->SelectItemControl(ControlOf(0));
  TPixelMap again(90, 26);
  Paint(bar, again);
  const TRect first{2, 2, 25, 24};
  // The glyph is a square of 10 x 10, so 100 pixels. The plain state shows them in washed-out red,
  // the hot state in pure red.
  EXPECT_EQ(100, cached.Count(first, RGB(255, 0x4D, 0x4D)));
  EXPECT_EQ(0, again.Count(first, RGB(255, 0x4D, 0x4D)));
  EXPECT_EQ(100, again.Count(first, RGB(255, 0, 0)));
  // Drawn without the cache the toolbar looks the same.
  bar->SelectItemControl(ControlOf(1));
  Manager->ImageOptions()->SetCacheGlyphs(false);
  // The picture kept from the earlier painting has to go as well, since the check below expects
  // that nothing is cached after painting with the cache off.
  ControlOf(0)->CachedImageOptions()->Drop();
  Paint(bar, direct);
  EXPECT_FALSE(ControlOf(0)->CachedImageOptions()->Cached());
  std::vector<std::pair<COLORREF, char>> key = {{RGB(255, 0x4D, 0x4D), 'r'}, {RGB(0, 128, 0), 'G'}};
  EXPECT_EQ(cached.Map(TRect{0, 0, 90, 26}, key), direct.Map(TRect{0, 0, 90, 26}, key));
}

TEST_F(FlatToolbar, AToolbarOfThreeButtonsPaintsFlat) {
  TPaintingBarControl* bar = ShowThreeButtons();
  TPixelMap map(90, 26);
  Paint(bar, map);
  map.Save("bars-flat-toolbar.png", 8);
  const COLORREF hi = SysRGB(COLOR_HIGHLIGHT);
  // '.' the light toolbar face, 'H' the highlight frame, 's' the hot fill,
  // 'd' the checked fill; the plain glyph washed out ('r'), the hot one
  // lifted over its shadow ('_'), the checked one as it is.
  std::vector<std::pair<COLORREF, char>> key = {{Light(), '.'},
                                                {hi, 'H'},
                                                {Sel(), 's'},
                                                {Downed(), 'd'},
                                                {RGB(0, 0, 255), 'B'},
                                                {RGB(0, 128, 0), 'G'},
                                                {RGB(255, 0x4D, 0x4D), 'r'},
                                                {RGB(0xA0, 0xA0, 0xA0), '_'}};
  // The plain and checked glyphs start 6 pixels in from their buttons' left edges, at row 8. The
  // hot one starts 5 in, at row 7, so it is lifted by one pixel each way. Its shadow has the same
  // 10 x 10 shape two pixels to the right and down, of which the strip beside and below the glyph
  // can be seen.
  EXPECT_EQ(std::string("..........................................................................................\n"
                        "..........................................................................................\n"
                        "...........................HHHHHHHHHHHHHHHHHHHHHHH..HHHHHHHHHHHHHHHHHHHHHHH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HssssBBBBBBBBBBsssssssH..HdddddddddddddddddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBBsssssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........HssssBBBBBBBBBB__sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "........rrrrrrrrrr.........Hssssss__________sssssH..HdddddGGGGGGGGGGddddddH...............\n"
                        "...........................Hssssss__________sssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HsssssssssssssssssssssH..HdddddddddddddddddddddH...............\n"
                        "...........................HHHHHHHHHHHHHHHHHHHHHHH..HHHHHHHHHHHHHHHHHHHHHHH...............\n"
                        "..........................................................................................\n"
                        "..........................................................................................\n"),
            map.Map(TRect{0, 0, 90, 26}, key));
}

}  // namespace
