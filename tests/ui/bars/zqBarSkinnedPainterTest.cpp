/*
 * Checks the painter that draws bars through a skin source, using a fake source that logs each
 * part, state and rectangle it is asked for and answers measures from tables. The SkinnedPainter
 * tests call the painter directly, with draw parameters on a memory canvas, and then compare the
 * log or count pixels. The SkinnedBars tests put the painter on real bars of a manager and force a
 * redraw, so the same log shows what a whole window asks for. The log grows until a test clears
 * it, so it is cleared just before the step being checked. Whether the source has a name matters
 * too: several measures and the drawing of edit buttons depend on it.
 */
#include <map>
#include <string>
#include <vector>

#include "ItemControlTestUtil.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "core/Clock.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/bars/zqBarSkinnedPainter.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/foundation/zqFading.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

// A skin source that records what it is asked to draw and answers offsets,
// colours and sizes from its tables. Painting, it fills each part with a
// colour of its own and writes the part's number on it.
class TFakeSkin : public TObject, public IzqSkin {
 public:
  struct TCall {
    Integer Part, State;
    TRect R;
  };
  // Each channel lies between 60 and 239, so no part is filled with pure red, white or black, and
  // tests can count those colours as their own. Part 1, for example, gives 113, 157, 91.
  static COLORREF PartRGB(Integer APart) {
    return RGB(60 + (APart * 53) % 180, 60 + (APart * 97) % 180, 60 + (APart * 31) % 180);
  }
  void DrawPart(HDC DC, const TRect& R, Integer APart, Integer AState) override {
    // The call is logged before the size check, so a request with an empty rectangle shows up in
    // the log though nothing is painted. The button group test relies on that.
    Calls.push_back({APart, AState, R});
    if (!Paint || R.Width() <= 0 || R.Height() <= 0) return;
    RECT r = R;
    HBRUSH b = CreateSolidBrush(PartRGB(APart));
    FillRect(DC, &r, b);
    DeleteObject(b);
    // The number in the top right corner, clear of the captions the painter centres.
    if (R.Width() >= 16 && R.Height() >= 11) {
      const String id = IntToStr(APart);
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, RGB(255, 255, 255));
      DrawTextW(DC, id.c_str(), Integer(id.size()), &r, DT_SINGLELINE | DT_RIGHT | DT_TOP | DT_NOCLIP);
    }
  }
  // The inner rectangle is dropped; in the log this looks the same as a plain DrawPart.
  void DrawPartWithInnerRect(HDC DC, const TRect& R, const TRect&, Integer APart, Integer AState) override {
    DrawPart(DC, R, APart, AState);
  }
  void DrawPartCaption(HDC DC, const String& AText, const TRect& R, Integer APart, Integer AState) override {
    // Captions have lists of their own and add nothing to Calls, so drawing one does not disturb
    // the counts of parts.
    Captions.push_back(AText);
    CaptionRects.push_back(R);
    RECT r = R;
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, RGB(0, 0, 0));
    DrawTextW(DC, AText.c_str(), Integer(AText.size()), &r, DT_SINGLELINE | DT_VCENTER);
    (void)APart;
    (void)AState;
  }
  TRect GetPartCaptionRect(const TRect& R, Integer APart) override {
    // Only the toolbar and popup parts have a caption strip. It is 14 high and set in by 3: a
    // window of 100 x 60 gives {3, 3, 97, 17}.
    if (APart != 1 && APart != 1003) return TRect{};
    return TRect{R.Left + 3, R.Top + 3, R.Right - 3, R.Top + 17};
  }
  TRect GetPartContentOffsets(Integer APart) override {
    auto it = Offsets.find(APart);
    return it == Offsets.end() ? TRect{} : it->second;
  }
  bool GetIsAlphaUsed(Integer) override { return false; }
  String GetSkinName() override { return Name; }
  TColor GetPartColor(Integer APart, Integer AState) override {
    auto it = Colors.find({APart, AState});
    // A colour not set by the test falls back to the part's fill colour, for any state.
    return it == Colors.end() ? TColor(PartRGB(APart)) : it->second;
  }
  Integer GetPartOffset(Integer APart) override {
    auto it = Sizes.find(APart);
    return it == Sizes.end() ? 0 : it->second;
  }
  // Returns copies in the order of drawing, so the result stays valid when Calls is cleared or
  // grows.
  std::vector<TCall> Of(Integer APart) const {
    std::vector<TCall> r;
    for (const TCall& c : Calls)
      if (c.Part == APart) r.push_back(c);
    return r;
  }
  std::vector<Integer> Parts() const {
    std::vector<Integer> r;
    for (const TCall& c : Calls) r.push_back(c.Part);
    return r;
  }

  std::vector<TCall> Calls;
  std::vector<String> Captions;
  std::vector<TRect> CaptionRects;
  // Keyed by part. The values differ between the parts, so a measure taken from the wrong one
  // shows: 3 for buttons, 4 for the toolbar, 2 for a popup. A part that is not listed has no
  // offsets.
  std::map<Integer, TRect> Offsets{{3, TRect{3, 3, 3, 3}}, {1, TRect{4, 4, 4, 4}}, {1003, TRect{2, 2, 2, 2}}};
  std::map<std::pair<Integer, Integer>, TColor> Colors;
  // These come back as the separator size (1), the pin button size (24) and the offset for
  // automatic alignment (2).
  std::map<Integer, Integer> Sizes{{21, 1}, {395, 24}, {1, 2}};
  // Empty stands for an unnamed source; tests set it to switch the painter between its two ways of
  // drawing.
  String Name;
  // When false, parts are only logged, so that their fills cannot cover what the painter draws
  // itself.
  bool Paint = true;
};

// A bar that can say it is truncated or a popup bar, and take a text size.
class TSkinTestBar : public TPaintingBarControl {
 public:
  using TPaintingBarControl::TPaintingBarControl;
  bool IsTruncated() override { return Truncated; }
  bool IsPopupBar() override { return Popup; }
  // Writes the field directly, so that measures derived from the text size do not depend on a
  // font.
  void SetTextSizeForTest(Integer AValue) { FTextSize = AValue; }
  bool Truncated = false;
  bool Popup = false;
};

using TzqFakeCall = TFakeSkin::TCall;

class SkinnedPainter : public TItemControlTest {
 protected:
  TSkinTestBar* NewSkinBar() {
    auto* bar = new TSkinTestBar(Manager);
    bar->SetParent(Form);
    Bars.push_back(bar);
    return bar;
  }
  // Draw params on a memory canvas, with no control behind them.
  template <class P>
  std::unique_ptr<P> Params(TPixelMap& AMap) {
    // The caller owns the result but not the canvas: the map has to outlive the parameters.
    auto p = std::make_unique<P>(nullptr);
    p->Canvas = AMap.Canvas.get();
    return p;
  }
  // The first control of a shown bar, its params on the canvas and its parts as given.
  TzqBarButtonLikeControlDrawParams* ControlParams(TPixelMap& AMap, std::vector<TRect> AParts) {
    // The parts are scripted before CalcPartRects runs, which is how they reach the control. The
    // button and its bar are made on the first call only; later calls reuse them with new parts.
    Script().Parts = std::move(AParts);
    if (!Links->Count()) AddButton(u"Open");
    if (!LinksBar) LinksBar = ShowLinks();
    LinksBar->SetOwnPainter(&Painter);
    TTestItemControl* control = ControlOf(0);
    control->CalcPartRects();
    // These parameters belong to the control, unlike those from Params, and settings such as
    // ButtonGroup or HotPartIndex have to be set again by each user.
    auto* p = static_cast<TzqBarButtonLikeControlDrawParams*>(control->DrawParams());
    p->Canvas = AMap.Canvas.get();
    p->PaintType = ptHorz;
    return p;
  }

  TFakeSkin Skin;
  // Keeps a pointer to Skin, which therefore has to be declared first so that it is built before
  // the painter and destroyed after it.
  TzqBarSkinnedPainter Painter{&Skin};
  // Null until ControlParams first shows the links.
  TPaintingBarControl* LinksBar = nullptr;
};

TEST_F(SkinnedPainter, BarPartsSizesAndMeasuresFollowTheSource) {
  EXPECT_EQ(1, Painter.GetBarSkinPartID(nullptr));
  TSkinTestBar* bar = NewSkinBar();
  EXPECT_EQ(1, Painter.GetBarSkinPartID(bar));
  bar->Popup = true;
  EXPECT_EQ(1003, Painter.GetBarSkinPartID(bar));
  // A sub menu counts as a popup by its class, without the flag that the test bar needs.
  auto* menu = new TzqBarSubMenuControl(Manager);
  EXPECT_EQ(1003, Painter.GetBarSkinPartID(menu));
  delete menu;

  // Content offsets of 3 on every side; sums made even.
  EXPECT_EQ(22, Painter.GetButtonHeight(16, 15));
  // The larger of the two sizes counts: 17 + 3 + 3 is 23, made 24, while the pair above gives 16 +
  // 3 + 3 = 22.
  EXPECT_EQ(24, Painter.GetButtonHeight(16, 17));
  EXPECT_EQ(22, Painter.GetButtonWidth(16, 15));
  // A base band of 22 gives bands of 12; arrows are a seventh of the text size.
  bar->Popup = false;
  bar->SetTextSizeForTest(22);
  EXPECT_EQ(12, Painter.SubMenuControlScrollBandHeight(bar));
  EXPECT_EQ(3, Painter.SubMenuControlScrollArrowSize(22));
  // Sizes the source gives.
  EXPECT_EQ(1, Painter.SeparatorControlSeparatorSize());
  EXPECT_EQ(24, Painter.ExtraMenuPinButtonSize());
  EXPECT_EQ(2, Painter.GetToolbarsOffsetForAutoAlign());
  EXPECT_EQ((TRect{4, 4, 4, 4}), Painter.GetToolbarContentOffsets(nullptr, dsTop, false));
  TRect caption;
  Painter.BarCalcFloatingCaptionRect(bar, TRect{0, 0, 100, 60}, caption);
  EXPECT_EQ((TRect{3, 3, 97, 17}), caption);

  // Spin-button columns: (height div 2) * 8 div 5 + 1 for an unnamed source, 17 for a named skin.
  struct {
    Integer Height;
    const char16_t* Name;
    Integer Width;
  } spins[] = {{20, u"", 17}, {21, u"", 17}, {30, u"", 25}, {20, u"Blue", 17}, {40, u"Blue", 17}};
  for (auto& c : spins) {
    Skin.Name = c.Name;
    // The first division drops the odd pixel: 21 div 2 is 10, and 10 * 8 div 5 + 1 is 17, the same
    // as for 20. A height of 30 gives 15 * 8 div 5 + 1 = 25.
    EXPECT_EQ(c.Width, Painter.GetSpinEditButtonWidth(ptHorz, TRect{0, 0, 60, c.Height})) << c.Height;
  }
  Skin.Name = u"Blue";
  EXPECT_EQ(19, Painter.ComboBoxArrowWidth(bar, 7));
  Skin.Name.clear();
  EXPECT_EQ(15, Painter.ComboBoxArrowWidth(bar, 7));

  // Text sizes: the font's text height plus 3, and plus 9 in menus.
  TBitmap b;
  b.SetSize(4, 4);
  // How tall a font's text comes out depends on the font, so the heights are tried one by one
  // until the text measures 13. Zero means that none was found yet, which also ends the test below
  // if it stays so.
  Integer height13 = 0;
  for (Integer h = -8; h >= -20 && !height13; --h) {
    b.Canvas()->Font()->SetHeight(h);
    if (b.Canvas()->TextHeight(u"Wg") == 13) height13 = h;
  }
  ASSERT_NE(0, height13) << "no font of text height 13";
  b.Canvas()->Font()->SetHeight(height13);
  // 13 + 3 = 16 here, and 13 + 9 = 22 for the menu.
  EXPECT_EQ(16, Painter.GetDefaultTextSize(b.Canvas()));
  EXPECT_EQ(22, Painter.SubMenuControlTextSize(b.Canvas()));
}

TEST_F(SkinnedPainter, MarksGroupsAndCheckedMenuRowsPassTheirPartsAndStates) {
  TPixelMap map(60, 30);
  HDC dc = map.DC();
  TSkinTestBar* bar = NewSkinBar();
  // Truncation picks the part, the mark picks the state: 0 for none, 2 for selected, 4 for
  // pressed.
  struct {
    bool Truncated;
    TzqBarMarkState Mark;
    Integer Part, State;
  } marks[] = {{false, msNone, 336, 0},
               {false, msSelected, 336, 2},
               {false, msPressed, 336, 4},
               {true, msNone, 337, 0},
               {true, msPressed, 337, 4}};
  for (auto& c : marks) {
    Skin.Calls.clear();
    bar->Truncated = c.Truncated;
    bar->SetMark(c.Mark);
    Painter.BarDrawMarks(bar, map.Canvas.get(), TRect{0, 0, 11, 22}, nullptr);
    ASSERT_EQ(1u, Skin.Calls.size()) << c.Part;  // the mark alone, no arrow of its own
    EXPECT_EQ(c.Part, Skin.Calls[0].Part);
    EXPECT_EQ(c.State, Skin.Calls[0].State);
  }

  // Group members: the face narrowed where a border stands, the borders by position.
  struct {
    // The control's part is {10, 0, 40, 22}. Outer borders are 2 wide and lie inside it, at 10 to
    // 12 and 38 to 40, while the face gives up only 1 pixel on such a side. The line towards the
    // next member is 1 wide and takes nothing from the face. An empty rectangle means no border
    // there.
    TzqBarButtonGroupRealPosition Group;
    TRect Face, Left, Right, Member;
  } groups[] = {
      {bgrpSingle, {11, 0, 39, 22}, {10, 0, 12, 22}, {38, 0, 40, 22}, {}},
      {bgrpStart, {11, 0, 40, 22}, {10, 0, 12, 22}, {}, {39, 0, 40, 22}},
      {bgrpMember, {10, 0, 40, 22}, {}, {}, {39, 0, 40, 22}},
      {bgrpFinish, {10, 0, 39, 22}, {}, {38, 0, 40, 22}, {}},
  };
  for (auto& c : groups) {
    TzqBarButtonLikeControlDrawParams* p = ControlParams(map, {TRect{10, 0, 40, 22}, TRect{}});
    p->ButtonGroup = c.Group;
    // Makes the main part hot, which is why the face and the line between members are expected in
    // state 2.
    p->HotPartIndex = 0;
    Skin.Calls.clear();
    Painter.DrawButtonLikeControlBackground(p);
    // The four requests come in this order for each position in a group; a border that does not
    // apply is still asked for, with an empty rectangle. The indexes used below depend on it.
    ASSERT_EQ((std::vector<Integer>{460, 470, 490, 480}), Skin.Parts()) << int(c.Group);
    EXPECT_EQ(c.Face, Skin.Calls[0].R);
    EXPECT_EQ(2, Skin.Calls[0].State);
    EXPECT_EQ(c.Left, Skin.Calls[1].R);
    EXPECT_EQ(c.Right, Skin.Calls[2].R);
    EXPECT_EQ(c.Member, Skin.Calls[3].R);
    EXPECT_EQ(2, Skin.Calls[3].State);
  }

  // Checked menu rows: the check mark without a glyph, the check background behind one; disabled passes 1.
  TTestItemControl* control = ControlOf(0);
  struct {
    bool GlyphEmpty, Enabled;
    Integer Part, State;
  } checks[] = {{true, true, 440, 0}, {false, true, 430, 0}, {true, false, 440, 1}};
  // The control is the button that ControlParams showed in the loop above, so this part has to
  // stay behind it.
  for (auto& c : checks) {
    Links->Items(0)->Item()->SetEnabled(c.Enabled);
    Skin.Calls.clear();
    Painter.DrawGlyphAndBkgnd(control, dc, TRect{0, 0, 24, 22}, TRect{4, 3, 20, 19}, ptMenu, c.GlyphEmpty, false, true,
                              false, false, false, false, false);
    ASSERT_FALSE(Skin.Of(c.Part).empty()) << c.Part;
    // The glyph rectangle {4, 3, 20, 19} grown by 2 on each side.
    EXPECT_EQ((TRect{2, 1, 22, 21}), Skin.Of(c.Part)[0].R);
    EXPECT_EQ(c.State, Skin.Of(c.Part)[0].State);
    // Of the two check parts, the other one must not be drawn as well.
    EXPECT_TRUE(Skin.Of(c.Part == 440 ? 430 : 440).empty());
  }
}

TEST_F(SkinnedPainter, TheSplitMenuRowsLineIsFourteenPixelsPerRowOfTwentyTwo) {
  // No part is filled, so the line cannot be painted over and the red pixels are its own.
  Skin.Paint = false;
  Skin.Colors[{420, 0}] = TColor(RGB(255, 0, 0));
  struct {
    Integer RowHeight;
    bool Highlighted;
    int Length;
  } cases[] = {{22, false, 14}, {44, false, 28}, {22, true, 0}, {16, false, 14}, {19, false, 15}};
  // Rows of 22 and 44 follow the proportion, 14 and 28. Lower rows do not shrink the line with it:
  // 16 keeps 14 where the proportion would give 10, and 19 gets 15. A highlighted row has no line
  // at all.
  for (auto& c : cases) {
    TPixelMap map(120, 50);
    auto p = Params<TzqBarButtonLikeControlDrawParams>(map);
    p->PaintType = ptMenu;
    p->IsDropDown = p->SplitDropDown = true;
    p->ArrowSize = TSize{16, 4};
    p->DrawSelected = c.Highlighted;
    Painter.DrawSplitControlArrow(p.get(), TRect{0, 0, 100, c.RowHeight});
    // The line stands where the arrow's column begins: row width 100 less arrow width 16 is x =
    // 84.
    EXPECT_EQ(c.Length, map.Count(TRect{84, 0, 85, 50}, RGB(255, 0, 0))) << c.RowHeight;
    EXPECT_EQ(c.Length, map.Count(TRect{0, 0, 120, 50}, RGB(255, 0, 0))) << "one column only";
    if (c.Length) {
      // Centred in the row.
      int first = 0;
      while (map.At(84, first) != RGB(255, 0, 0)) ++first;
      // The row less the line is even in the drawn cases, so the space splits equally: (22 - 14) /
      // 2 leaves 4 above, (19 - 15) / 2 leaves 2.
      EXPECT_EQ((c.RowHeight - c.Length + 1) / 2, first) << c.RowHeight;
    }
  }
}

TEST_F(SkinnedPainter, LargeDropDownCaptionsCarryTheArrowOnTheirLastRow) {
  TPixelMap map(200, 80);
  auto p = Params<TzqBarButtonLikeControlDrawParams>(map);
  p->SetViewSize(cvsLarge);
  p->IsDropDown = true;
  p->ArrowSize = TSize{13, 4};
  // Measured on the same canvas that the painter draws on, so the expected rows follow whatever
  // font is there.
  const Integer row = cxGraphics::GetDCTextHeight(map.DC());
  ASSERT_GT(row, 0);
  struct {
    const char16_t* Caption;
    Integer Width;
    // Counted from 0; -1 stands for the last row of the wrapped text, which depends on the font.
    Integer ArrowRow;
    bool CentredInRow;
  } cases[] = {{u"Convert", 80, 1, true}, {u"", 80, 1, true}, {u"Convert all the queued files", 40, -1, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Caption));
    RECT all{0, 0, 200, 80};
    // The cases share one map, so it is made white again before each; the ink checks below count
    // whatever is not white.
    FillRect(map.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Skin.Calls.clear();
    p->Caption = c.Caption;
    const TRect r{10, 4, 10 + c.Width, 76};
    Painter.DrawButtonLikeControlText(p.get(), r, 1, DT_SINGLELINE);
    std::vector<TFakeSkin::TCall> arrows = Skin.Of(340);
    ASSERT_EQ(1u, arrows.size());
    const TRect a = arrows[0].R;
    // The arrow is drawn 5 wide although ArrowSize says 13.
    EXPECT_EQ(5, a.Width());
    EXPECT_EQ(4, a.Height());
    // Lines wrapped to the width, at least two.
    TStringList lines;
    if (*c.Caption) cxGraphics::WrapTextToLines(c.Caption, map.Canvas.get(), r, &lines);
    // A caption of one line, or an empty one that is never wrapped, still counts as two rows: the
    // second is kept for the arrow.
    const Integer count = std::max<Integer>(2, lines.Count());
    const Integer arrowRow = c.ArrowRow >= 0 ? c.ArrowRow : count - 1;
    // The arrow is 4 high, so its top lies 2 above the middle of its row. With rows of 13 and the
    // arrow on row 1 that is 4 + 13 + 6 - 2 = 21.
    EXPECT_EQ(r.Top + arrowRow * row + row / 2 - 2, a.Top);
    if (c.CentredInRow) {
      // Half of the arrow's 5 pixels, rounded down, lies left of the middle: 10 + 40 - 2 = 48 for
      // the width of 80.
      EXPECT_EQ(r.Left + r.Width() / 2 - 2, a.Left);
    }
    // Text only on the rows above the arrow's, or on its row before it.
    bool textBelow = false;
    // Starts just under the last expected row, so a caption that wraps into more lines than were
    // counted would leave ink here.
    for (int y = r.Top + count * row; y < 80; ++y)
      for (int x = 0; x < 200; ++x) textBelow |= map.At(x, y) != RGB(255, 255, 255);
    EXPECT_FALSE(textBelow);
    if (*c.Caption) {
      int ink = 0;
      for (int y = r.Top; y < r.Top + row; ++y)
        for (int x = r.Left; x < r.Right; ++x) ink += map.At(x, y) != RGB(255, 255, 255);
      EXPECT_GT(ink, 0) << "the first line is on the first row";
    }
    if (count > 2) {
      int inkLeft = 0;
      // Looks at a band around the arrow's height, left of it, where the end of the last line has
      // to be.
      for (int y = a.Top - 4; y < a.Top + 6; ++y)
        for (int x = r.Left; x < a.Left; ++x) inkLeft += map.At(x, y) != RGB(255, 255, 255);
      EXPECT_GT(inkLeft, 0) << "the arrow follows the last line";
    }
  }
}

TEST_F(SkinnedPainter, NamedSkinsDrawCompleteEditButtonsUnnamedSourcesAreFramed) {
  // The frame is the only thing that can come out pure red, so counting red pixels measures it.
  Skin.Colors[{12, 2}] = TColor(RGB(255, 0, 0));
  for (const char16_t* name : {u"", u"Blue"}) {
    SCOPED_TRACE(StringToUTF8(name));
    Skin.Name = name;
    const bool named = *name != 0;
    TPixelMap map(40, 30);
    auto edit = Params<TzqBarEditLikeControlDrawParams>(map);
    edit->HotPartIndex = 3;
    // The combo button: hot, framed in colour 12 by an unnamed source only.
    Skin.Calls.clear();
    Painter.ComboControlDrawArrowButton(edit.get(), TRect{10, 5, 30, 25}, true);
    // A frame one pixel wide around 20 x 20: two rows of 20 and two columns of 18, as the corners
    // belong to the rows, 76 pixels in all.
    EXPECT_EQ(named ? 0 : 20 * 2 + 18 * 2, map.Count(TRect{0, 0, 40, 30}, RGB(255, 0, 0)));
    if (named) {
      EXPECT_EQ((std::vector<Integer>{13}), Skin.Parts());
    } else {
      // An unnamed source is asked for the background first and the arrow after it, so the arrow
      // ends up on top.
      EXPECT_EQ((std::vector<Integer>{11, 340}), Skin.Parts());
      EXPECT_EQ(2, Skin.Calls[0].State);
    }
    // Spin buttons: complete images 16 and 15 for a named skin, the background and the arrow otherwise.
    auto spin = Params<TzqBarSpinEditDrawParams>(map);
    spin->ArrowSize = TSize{5, 3};
    Skin.Calls.clear();
    // Up is drawn before down, so the log holds the up button's parts first: 16 then 15 for a
    // named skin, or the pair of background and arrow twice.
    Painter.SpinEditControlDrawButton(spin.get(), TRect{20, 0, 37, 10}, SpinEditUpButtonIndex);
    Painter.SpinEditControlDrawButton(spin.get(), TRect{20, 10, 37, 20}, SpinEditDownButtonIndex);
    const std::vector<Integer> spinParts =
        named ? std::vector<Integer>{16, 15} : std::vector<Integer>{11, 360, 11, 360};
    EXPECT_EQ(spinParts, Skin.Parts());
    EXPECT_EQ(!named, Painter.EditButtonIsCustomBorder());
    EXPECT_EQ(!named, Painter.EditButtonAllowCompositeFrame());
    // The skin's name reaches the edits' look-and-feel, native style off.
    TcxLookAndFeel lf;
    Painter.EditGetRealLookAndFeel(Manager, &lf);
    EXPECT_EQ(String(name), lf.SkinName());
    // No visual styles are set up here, so this holds for both names; the test with the theme fake
    // shows where they part.
    EXPECT_FALSE(lf.NativeStyle());
  }
}

// An unnamed source's spin buttons: a lit one shows its frame in colour 12
// around the button; a quiet one's face runs one pixel on into the other.
TEST_F(SkinnedPainter, AnUnnamedSourcesLitSpinButtonIsFramedAndAQuietOneJoinsTheOther) {
  Skin.Colors[{12, 2}] = TColor(RGB(255, 0, 0));
  struct TCase {
    // A Hot of -1 means that neither button is lit.
    Integer Hot, Button;
    TRect R, Face;
    Integer Red;
  };
  const TCase cases[] = {
      {SpinEditUpButtonIndex, SpinEditUpButtonIndex, TRect{20, 0, 37, 10}, TRect{21, 1, 36, 9}, 2 * 17 + 2 * 8},
      {-1, SpinEditUpButtonIndex, TRect{20, 0, 37, 10}, TRect{21, 1, 36, 10}, 0},
      {-1, SpinEditDownButtonIndex, TRect{20, 10, 37, 20}, TRect{21, 10, 36, 19}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hot * 10 + c.Button);
    TPixelMap map(40, 30);
    auto spin = Params<TzqBarSpinEditDrawParams>(map);
    spin->ArrowSize = TSize{5, 3};
    spin->CanSelect = true;
    spin->HotPartIndex = c.Hot;
    Skin.Calls.clear();
    Painter.SpinEditControlDrawButton(spin.get(), c.R, c.Button);
    ASSERT_FALSE(Skin.Of(11).empty());
    // The face is the first request for part 11; its rectangle is what tells a joined button from
    // a framed one.
    EXPECT_EQ(c.Face, Skin.Of(11)[0].R);
    EXPECT_EQ(c.Red, map.Count(TRect{0, 0, 40, 30}, RGB(255, 0, 0)));
  }
}

// With visual styles an unnamed source's edits draw natively; a named skin's never do.
TEST_F(SkinnedPainter, EditsOfAnUnnamedSourceFollowTheVisualStyles) {
  TUxThemeFake fake;
  // The manager is told after the fake is in place, so that it looks at the themes again; the
  // check below makes sure it found them before anything is concluded from them.
  Manager->StyleChanged();
  ASSERT_TRUE(Manager->ThemeAvailable());
  for (const char16_t* name : {u"", u"Blue"}) {
    Skin.Name = name;
    TcxLookAndFeel lf;
    Painter.EditGetRealLookAndFeel(Manager, &lf);
    EXPECT_EQ(*name == 0, lf.NativeStyle()) << StringToUTF8(name);
    EXPECT_EQ(String(name), lf.SkinName());
  }
}

TEST_F(SkinnedPainter, AnInPlaceSubItemsArrowStandsInItsColumnAtTheRowsEnd) {
  TPixelMap map(100, 22);
  auto p = Params<TzqBarInPlaceSubItemControlDrawParams>(map);
  p->PaintType = ptMenu;
  p->ArrowSize = TSize{13, 4};
  // The arrow's column is the last 13 pixels, from 87 to 100, and the arrow is centred in it. The
  // 4 x 7 one starts at 87 + (13 - 4) / 2 = 91 and (22 - 7) / 2 = 7, the 7 x 4 one at 87 + (13 -
  // 7) / 2 = 90 and (22 - 4) / 2 = 9, with halves rounded down. The state in the record is not
  // compared.
  const std::pair<TcxArrowDirection, TzqFakeCall> cases[] = {
      {adRight, {366, 0, TRect{91, 7, 95, 14}}},  // collapsed: 4 x 7 pointing right
      {adDown, {365, 0, TRect{90, 9, 97, 13}}},   // expanded: 7 x 4 pointing down
  };
  for (const auto& [direction, expected] : cases) {
    Skin.Calls.clear();
    Painter.InPlaceSubItemControlDrawArrow(p.get(), direction, TRect{0, 0, 100, 22});
    ASSERT_EQ(1u, Skin.Calls.size());
    EXPECT_EQ(expected.Part, Skin.Calls[0].Part);
    EXPECT_EQ(expected.R, Skin.Calls[0].R) << expected.Part;
  }
}

TEST_F(SkinnedPainter, ASourceWithoutTheSkinInterfaceDrawsNothingAndFailsNothing) {
  // An object without the interface: the painter keeps no skin and has to check for that in each
  // of the calls below.
  TObject plain;
  TzqBarSkinnedPainter painter(&plain);
  EXPECT_EQ(nullptr, painter.Skin());
  TPixelMap map(80, 40);
  TSkinTestBar* bar = NewSkinBar();
  bar->SetBounds(0, 0, 80, 30);
  bar->SetOwnPainter(&painter);
  bar->HandleNeeded();
  auto p = Params<TzqBarButtonLikeControlDrawParams>(map);
  // A split drop-down in a group reaches the arrow and border drawing as well as the plain face.
  p->IsDropDown = p->SplitDropDown = true;
  p->ArrowSize = TSize{13, 4};
  p->ButtonGroup = bgrpSingle;
  painter.DrawButtonLikeControlBackground(p.get());
  painter.DrawButtonControlArrow(p.get(), TRect{0, 0, 60, 22});
  p->PaintType = ptMenu;
  painter.DrawSplitControlArrow(p.get(), TRect{0, 0, 60, 22});
  painter.BarDrawMarkElements(bar, map.DC(), TRect{0, 0, 11, 22});
  painter.BarDrawBeginGroup(bar, map.DC(), TRect{0, 0, 2, 22}, nullptr, false);
  painter.BarDrawNonClient(bar, map.DC());
  painter.SubMenuControlDrawBackground(bar, map.Canvas.get(), TRect{0, 0, 80, 40}, nullptr, clNone);
  painter.ScreenTipDrawFooterLine(map.Canvas.get(), TRect{0, 30, 80, 32});
  auto edit = Params<TzqBarEditLikeControlDrawParams>(map);
  edit->Focused = true;
  painter.ComboControlDrawArrowButton(edit.get(), TRect{50, 0, 70, 20}, true);
  TRect r{0, 0, 40, 20};
  painter.EditControlDrawBorder(edit.get(), r);
  // The edit's rectangle still shrinks by the border's 1 pixel, as callers place the content by
  // it.
  EXPECT_EQ((TRect{1, 1, 39, 19}), r);
  // Only the white row of the footer line is the painter's own.
  EXPECT_EQ(80 * 40, map.Count(TRect{0, 0, 80, 40}, RGB(255, 255, 255)));
  // Neutral answers.
  EXPECT_EQ(0, painter.GetButtonBorderHeight());
  // With no content offsets the height is just the larger size, 16, where the fake skin gives 22.
  EXPECT_EQ(16, painter.GetButtonHeight(16, 15));
  EXPECT_EQ((TRect{}), painter.GetToolbarContentOffsets(nullptr, dsTop, false));
  EXPECT_EQ(0, painter.SeparatorControlSeparatorSize());
  // Starts with values other than zero, so the check can tell that the painter cleared it.
  TRect caption{1, 1, 1, 1};
  painter.BarCalcFloatingCaptionRect(bar, TRect{0, 0, 80, 40}, caption);
  EXPECT_EQ(TRect{}, caption);
  EXPECT_NE(clDefault, painter.EditGetEnabledTextColor());
  TcxLookAndFeel lf;
  painter.EditGetRealLookAndFeel(Manager, &lf);
  EXPECT_EQ(String(), lf.SkinName());
}

TEST_F(SkinnedPainter, AToolbarsMarkFadesThroughTheSkinAndKeepsItsAlpha) {
  ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
  TzqFader* fader = zqFading::GetFader();
  ASSERT_NE(nullptr, fader);
  // Sets the fader to enabled outright, so the test does not depend on the state it was in before.
  fader->SetState(fasEnabled);
  qvClock::Drive(true);
  // Runs even when an ASSERT leaves the test early. Running fades are dropped before the clock
  // goes back to normal, so none of them carries over into later tests.
  auto undrive = ScopeExit([&] {
    fader->Clear();
    qvClock::Drive(false);
  });
  Form->Show();
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetCaption(u"Tools");
  bar->SetDockingStyle(dsTop);
  bar->ItemLinks()->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  bar->SetVisible(true);
  Application->ProcessMessages();
  TzqBarControl* w = bar->BarControl();
  w->SetOwnPainter(&Painter);
  // The view info is worked out again because the painter was changed after the bar had been laid
  // out.
  w->CalcViewInfo();
  ASSERT_TRUE(w->HasMark());
  EXPECT_TRUE(w->IsFadingAvailable());
  EXPECT_FALSE(Painter.NeedsOpaqueFadingImages());

  // The pictures: nothing for the normal mark, part 3 in state 3 for the hot one; not made opaque.
  Skin.Calls.clear();
  TcxBitmap* normal = nullptr;
  TcxBitmap* hot = nullptr;
  // Hands out two bitmaps that the caller has to free, which own1 and own2 do once both are known
  // to exist.
  w->MarkFadingHelper()->PrepareFadingImages(normal, hot);
  ASSERT_NE(nullptr, normal);
  ASSERT_NE(nullptr, hot);
  std::unique_ptr<TcxBitmap> own1(normal), own2(hot);
  // A single request for two pictures: the normal one stays empty and only the hot one is drawn by
  // the skin.
  ASSERT_EQ(1u, Skin.Calls.size());
  EXPECT_EQ(3, Skin.Calls[0].Part);
  EXPECT_EQ(3, Skin.Calls[0].State);
  TRGBColors colors;
  static_cast<TcxBitmap32*>(normal)->GetBitmapColors(colors);
  ASSERT_FALSE(colors.empty());
  bool transparent = true;
  // The top byte of each pixel is its alpha; it has to be 0 everywhere for the toolbar to show
  // through the normal picture.
  for (Cardinal c : colors) transparent &= (c >> 24) == 0;
  EXPECT_TRUE(transparent);
  Skin.Calls.clear();
  Painter.DrawBarMarkForFading(w, normal->Canvas()->Handle(), TRect{0, 0, 4, 4}, msPressed);
  // Exactly one request again; a pressed mark passes state 4 where the hot picture passed 3.
  ASSERT_EQ(1u, Skin.Calls.size());
  EXPECT_EQ(4, Skin.Calls[0].State);

  // On the driven clock the mark fades in and finishes.
  w->SetMarkState(msSelected);
  EXPECT_TRUE(fader->Contains(w->MarkFadingHelper()));
  // Halfway the fade's frame stands for the mark's background only: the
  // customize arrow (part 336) is still drawn over it.
  qvClock::Advance(10'000);
  Application->ProcessMessages();
  // The fade has to be still running here, or the redraw below would show the finished mark and
  // prove nothing about a frame in between.
  ASSERT_TRUE(fader->Contains(w->MarkFadingHelper()));
  ASSERT_FALSE(w->MarkFadingHelper()->IsEmpty());
  Skin.Calls.clear();
  // RDW_UPDATENOW paints before the call returns, so the log is complete when it is read.
  RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  bool arrow = false;
  for (const auto& call : Skin.Calls) arrow |= call.Part == 336;
  EXPECT_TRUE(arrow);
  // The limit of 40 steps lets a fade that never ends fail the check below instead of hanging the
  // test.
  for (int i = 0; i < 40 && fader->Contains(w->MarkFadingHelper()); ++i) {
    qvClock::Advance(10'000);
    Application->ProcessMessages();
  }
  EXPECT_FALSE(fader->Contains(w->MarkFadingHelper()));
  // The painter belongs to the test, so the bar lets go of it before the test's objects are taken
  // down.
  w->SetOwnPainter(nullptr);
}

}  // namespace

namespace {

// Real bars of a manager painted by the skinned painter through the fake source.
class SkinnedBars : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    Form->SetBounds(40, 40, 600, 360);
    Manager = new TzqBarManager(Form);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The bar's window may be gone by now, so it is checked before use. The painter is taken off
    // it before the base class tears down the form, as it belongs to this fixture.
    if (Bar && zqBar::IsLiveBarControl(Bar->BarControl())) Bar->BarControl()->SetOwnPainter(nullptr);
    TBarsTest::TearDown();
    // The clock is released last, so that the teardown still runs on driven time.
    qvClock::Drive(false);
  }
  template <class T>
  T* Item(const char16_t* ACaption, TzqBarItemLinks* ALinks) {
    auto* item = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    item->SetCaption(ACaption);
    // Null links leave the item with the manager only, not shown on any bar.
    if (ALinks) ALinks->Add(item);
    return item;
  }
  void ClickAt(const TPoint& P) {
    // The large step keeps this click well apart, in driven time, from an earlier one. Messages
    // are handled after each input, so the bar has seen the move before the press and the press
    // before the release.
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  // Set by each test; TearDown skips the painter reset while it is null.
  TzqBar* Bar = nullptr;
  TFakeSkin Skin;
  TzqBarSkinnedPainter Painter{&Skin};
};

TEST_F(SkinnedBars, AToolbarAndItsMenuShowOnlyWhatTheSourceDraws) {
  // Replaces the default of 4, so the window is expected to be 6 wider than its client area below.
  Skin.Offsets[1] = TRect{3, 3, 3, 3};
  Bar = Manager->Bars()->Add();
  Bar->SetCaption(u"Skinned");
  Bar->SetDockingStyle(dsTop);
  TzqBarItemLinks* links = Bar->ItemLinks();
  auto* file = Item<TzqBarSubItem>(u"&File", links);
  auto* cut = Item<TzqBarButton>(u"Cut", links);
  auto* copy = Item<TzqBarButton>(u"Copy", links);
  // Link 0 is the File menu, so 1 and 2 are Cut and Copy.
  links->Items(1)->SetButtonGroup(bgpStart);
  links->Items(2)->SetButtonGroup(bgpMember);
  auto* popup = new TzqBarPopupMenu(Form);
  Item<TzqBarButton>(u"Audio only", popup->ItemLinks());
  auto* convert = Item<TzqBarButton>(u"Convert", links);
  convert->SetButtonStyle(bsDropDown);
  convert->SetDropDownMenu(popup);
  Item<TzqBarEdit>(u"Name", links);
  auto* large = Item<TzqBarLargeButton>(u"Join", links);
  large->SetButtonStyle(bsDropDown);
  large->SetDropDownMenu(popup);
  auto* check = Item<TzqBarButton>(u"Keep open", file->ItemLinks());
  check->SetButtonStyle(bsChecked);
  // A checked item that is down gives the menu the row for which the check mark is expected.
  check->SetDown(true);
  auto* split = Item<TzqBarButton>(u"Export", file->ItemLinks());
  split->SetButtonStyle(bsDropDown);
  split->SetDropDownMenu(popup);
  Item<TzqBarButton>(u"Close", file->ItemLinks());
  Bar->SetVisible(true);
  Application->ProcessMessages();
  TzqBarControl* w = Bar->BarControl();
  ASSERT_NE(nullptr, w);
  w->SetOwnPainter(&Painter);
  // The window was laid out before the painter was put on it, so its constants and layout are
  // worked out again with the skin's measures.
  w->CalcDrawingConsts();
  w->RebuildBar(false);
  // A host lays out button groups; here the two members are placed as it would.
  links->Items(1)->Control()->ViewInfo()->SetRealPositionInButtonGroup(bgrpStart);
  links->Items(2)->Control()->ViewInfo()->SetRealPositionInButtonGroup(bgrpFinish);
  Application->ProcessMessages();
  // The frame flag brings in the non-client area and RDW_ALLCHILDREN the docked toolbar, and the
  // drawing is done when the call returns.
  RedrawWindow(Form->Handle(), nullptr, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

  // The toolbar: its part 1 over the window, the group's face and borders, the arrows.
  EXPECT_FALSE(Skin.Of(1).empty());
  EXPECT_FALSE(Skin.Of(460).empty());
  // Being in the log is not enough for the borders: those that do not apply are asked for with
  // empty rectangles, so one with an area is looked for.
  auto drawn = [&](Integer APart) {
    for (const TFakeSkin::TCall& c : Skin.Of(APart))
      if (c.R.Width() > 0 && c.R.Height() > 0) return true;
    return false;
  };
  EXPECT_TRUE(drawn(470));  // the start member's left border
  EXPECT_TRUE(drawn(490));  // the finish member's right border
  EXPECT_TRUE(drawn(8));    // the large button's main part over its arrow part
  EXPECT_TRUE(drawn(7));
  EXPECT_FALSE(Skin.Of(340).empty());
  // Content offsets respected: the first item starts inside the part's left offset.
  EXPECT_GE(links->Items(0)->ItemRect().Left, 0);
  const TRect client = w->ClientRect();
  RECT wr{};
  GetWindowRect(w->Handle(), &wr);
  EXPECT_EQ(wr.Right - wr.Left, client.Width() + 6);

  // The menu: part 1003 around it, the check mark of the checked row, the split row's line.
  const TRect fileRect = links->Items(0)->ItemRect();
  ClickAt(w->ClientToScreen(TPoint{(fileRect.Left + fileRect.Right) / 2, (fileRect.Top + fileRect.Bottom) / 2}));
  // The cast gives null unless the click really opened a sub menu for File.
  auto* menu = dynamic_cast<TzqBarSubMenuControl*>(file->ItemLinks()->BarControl());
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
  EXPECT_EQ(&Painter, menu->GetPainter());
  // From here on only the menu's own drawing is in the log; the toolbar has logged parts of its
  // own before.
  Skin.Calls.clear();
  RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_FALSE(Skin.Of(450).empty());
  EXPECT_FALSE(Skin.Of(380).empty());
  EXPECT_FALSE(Skin.Of(390).empty());
  EXPECT_FALSE(Skin.Of(440).empty());
  EXPECT_FALSE(Skin.Of(366).empty());

  RECT mr{};
  GetWindowRect(menu->Handle(), &mr);
  RECT fr{};
  GetWindowRect(w->Handle(), &fr);
  // The picture takes in the toolbar and the menu, whichever reaches further right, with 4 pixels
  // to spare around them.
  qvTest::SaveScreenToPng(*Drv, TRect{fr.Left - 4, fr.Top - 4, std::max(fr.Right, mr.Right) + 4, mr.Bottom + 4},
                          {Form->Handle(), menu->Handle()}, "bars-skinned.png");
  // The menu is closed before the test ends, so the teardown does not start with it open.
  menu->HideAll(bcrEscape);
  Application->ProcessMessages();
  (void)cut;
  (void)copy;
}

TEST_F(SkinnedBars, AFloatingToolbarsCaptionStandsInTheSourcesStripLeftOfItsButtons) {
  Bar = Manager->Bars()->Add();
  Bar->SetCaption(u"Float");
  // A bar with no docking style floats in a window of its own, which is where a caption is drawn.
  Bar->SetDockingStyle(dsNone);
  Item<TzqBarButton>(u"Open", Bar->ItemLinks());
  TzqBarCaptionButton* pin = Bar->CaptionButtons()->Add();
  Bar->SetVisible(true);
  Application->ProcessMessages();
  TzqBarControl* w = Bar->BarControl();
  w->SetOwnPainter(&Painter);
  // The button is placed by hand, 12 wide, so the expected strip does not depend on the layout. In
  // a window 100 wide the strip would end at 100 - 3 - 12 - 4 = 81.
  pin->SetRect(TRect{40, 3, 52, 15});
  // Captions drawn while the bar was first shown are dropped; the last entry after the redraw is
  // the one checked.
  Skin.CaptionRects.clear();
  RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_FALSE(Skin.CaptionRects.empty());
  EXPECT_EQ(u"Float", Skin.Captions.back());
  RECT wr{};
  GetWindowRect(w->Handle(), &wr);
  // The strip the source gives, shortened by the buttons and the part's right offset (4).
  EXPECT_EQ((TRect{3, 3, (wr.Right - wr.Left) - 3 - 12 - 4, 17}), Skin.CaptionRects.back());
  // The whole window is the toolbar's part, in the normal state while the mouse is away.
  bool whole = false;
  // Window coordinates, starting at 0, 0 and including the frame. Part 1 may be drawn more than
  // once, so one request that covers the whole window is enough.
  for (const TFakeSkin::TCall& c : Skin.Of(1)) whole |= c.R == TRect{0, 0, wr.Right - wr.Left, wr.Bottom - wr.Top};
  EXPECT_TRUE(whole);
}

}  // namespace
