/*
 * Checks how the text editor's view data turns a value into a laid-out, painted view info. The
 * fixture builds properties and a style, makes new view data for a calculation, puts the value in,
 * calculates the bounds and paints into an off-screen canvas. Results are read from the view
 * info's fields and from the pixels, where the bounding box of one colour stands for text,
 * selection or fill. Expected sizes are built from the measured line height and text width, so
 * they do not hang on one font's metrics. The last test saves a picture of sample cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/PngImage.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "core/ScopeGuard.h"
#include "tests/ui/editors/cxEditTestTextKind.h"
#include "tests/ui/foundation/cxCanvasFixture.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/foundation/cxGeometry.h"

// Text properties whose editing style a test chooses.
class TTestStyledTextProperties : public TcxTextEditProperties {
  QV_CLASS(TTestStyledTextProperties, TcxTextEditProperties)
 public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxEditEditingStyle GetEditingStyle() override { return Style; }
  TcxEditEditingStyle Style = esEdit;
};

QV_CLASS_IMPL(TTestStyledTextProperties, TcxTextEditProperties)

namespace {

// The answer of InkBounds when no pixel matched, used to tell "nothing drawn" from a real box.
const TRect kNone{0, 0, 0, 0};

// The smallest rectangle holding every pixel of AColor inside R (empty when none).
TRect InkBounds(const TCanvasFixture& F, COLORREF AColor, const TRect& R) {
  // Starts inside out, so the first match sets all four sides and a Right still at -1 means no
  // match. Right and Bottom are exclusive: one pixel at (3, 4) gives {3, 4, 4, 5}.
  TRect ink{MaxInt, MaxInt, -1, -1};
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (F.At(x, y) == AColor) {
        ink.Left = std::min(ink.Left, x);
        ink.Top = std::min(ink.Top, y);
        ink.Right = std::max(ink.Right, x + 1);
        ink.Bottom = std::max(ink.Bottom, y + 1);
      }
  return ink.Right < 0 ? kNone : ink;
}

// Runs of pixel rows that hold AColor inside R.
int InkBands(const TCanvasFixture& F, COLORREF AColor, const TRect& R) {
  // Counts the steps from a blank pixel row to an inked one: ink on rows 2 to 5 and 9 to 12 gives
  // 2. This equals the number of text lines only while a blank row separates them.
  int bands = 0;
  bool inBand = false;
  for (int y = R.Top; y < R.Bottom; ++y) {
    bool ink = false;
    for (int x = R.Left; x < R.Right && !ink; ++x) ink = F.At(x, y) == AColor;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

// Holds the inputs of a calculation as plain members. A test changes SelStart, PaintOptions and
// the like, and the next Calculate copies them into the new view data. ViewInfo is one object used
// again by each calculation of a test.
class cxTextEditViewTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    // Emptied before cxTextEdit registers, so InitializeUnits does not start what an earlier test
    // left behind.
    qvUnits::Clear();
    cxTextEdit::RegisterUnit();
    InitializeUnits();
    Properties = std::make_unique<TTestStyledTextProperties>();
    Style = std::make_unique<TcxEditStyle>(nullptr);
    // No border, and black on white: a pixel of colour 0 then comes from the text, which the
    // InkBounds checks depend on.
    Style->SetBorderStyle(cbsNone);
    Style->SetColor(clWhite);
    Style->SetTextColor(clBlack);
  }
  void TearDown() override {
    // The view data goes first because it was made from the style and the properties. The
    // properties must go before FinalizeUnits, since they listen to the format controller that the
    // units provide.
    ViewData.reset();
    Style.reset();
    Properties.reset();
    FinalizeUnits();
    qvUnits::Clear();
    qvWm::ResetForTests();
  }

  // An unchecked cast: it holds because the properties create text view data, which the first test
  // confirms with dynamic_cast. ViewData must have been made before.
  TcxCustomTextEditViewData* Data() { return static_cast<TcxCustomTextEditViewData*>(ViewData.get()); }

  // A fresh view data, the value put in, then calculated into ViewInfo.
  void Calculate(TCanvasFixture& F, const Variant& AValue, const TRect& ABounds, bool AInplace = false) {
    // The old view data is dropped here, so settings made directly on it are lost; only the
    // fixture members copied below carry over to the next calculation.
    ViewData.reset(Properties->CreateViewData(Style.get(), AInplace));
    ViewData->PaintOptions = PaintOptions;
    ViewData->SelStart = SelStart;
    ViewData->SelLength = SelLength;
    ViewData->Focused = Focused;
    // The value must be in ViewInfo before Calculate, which lays out the text it finds there.
    ViewData->EditValueToDrawValue(&F.Cx, AValue, &ViewInfo);
    ViewData->Calculate(&F.Cx, ABounds, false, &ViewInfo);
  }
  void Draw(TCanvasFixture& F, const Variant& AValue, const TRect& ABounds, bool AInplace = false) {
    Calculate(F, AValue, ABounds, AInplace);
    ViewInfo.Paint(&F.Cx);
  }
  Integer LineHeight(TCanvasFixture& F) {
    // The font is selected first because the height is measured with whatever font the canvas's
    // device context holds.
    F.Cx.SetFont(Style->GetVisibleFont());
    return cxGraphics::GetDCTextHeight(F.Cx.FontDC());
  }
  Integer TextWidth(TCanvasFixture& F, const String& AText) {
    F.Cx.SetFont(Style->GetVisibleFont());
    return F.Cx.TextWidth(AText);
  }

  // Made while the units run: the properties listen to the format controller.
  std::unique_ptr<TTestStyledTextProperties> Properties;
  std::unique_ptr<TcxEditStyle> Style;
  std::unique_ptr<TcxCustomEditViewData> ViewData;
  TcxCustomTextEditViewInfo ViewInfo;
  TcxEditPaintOptions PaintOptions;
  Integer SelStart = 0;
  Integer SelLength = 0;
  bool Focused = false;
};

TEST_F(cxTextEditViewTest, TheViewDataOfTheKindIsTheTextViewData) {
  ViewData.reset(Properties->CreateViewData(Style.get(), false));
  EXPECT_NE(nullptr, dynamic_cast<TcxCustomTextEditViewData*>(ViewData.get()));
  // GetViewInfoClass returns something callable; the second pair of parentheses creates the
  // object, which the unique_ptr then owns.
  std::unique_ptr<TcxContainerViewInfo> info(Properties->GetViewInfoClass()());
  EXPECT_NE(nullptr, dynamic_cast<TcxCustomTextEditViewInfo*>(info.get()));
}

// Offsets are the margins between the client area and the text. A stand-alone fixed list or
// no-edit style takes 2 on top instead of 1 and 2 below instead of 3, so the vertical sum stays 4.
// Its extra horizontal pixel sits on the left, or on the right for right-aligned text. In place,
// each side is 1 whatever the style.
TEST_F(cxTextEditViewTest, TextOffsetsStandAloneInPlaceAndForDrawnText) {
  EXPECT_EQ((TRect{1, 1, 1, 3}), cxTextEdit::GetDefaultTextOffsets(false));
  EXPECT_EQ((TRect{1, 1, 1, 1}), cxTextEdit::GetDefaultTextOffsets(true));
  struct TCase {
    TcxEditEditingStyle Style;
    bool Inplace;
    TAlignment Horz;
    TRect Expected;
  } cases[] = {
      {esEdit, false, taLeftJustify, {1, 1, 1, 3}},       {esEditList, false, taLeftJustify, {1, 1, 1, 3}},
      {esFixedList, false, taLeftJustify, {2, 2, 1, 2}},  {esNoEdit, false, taLeftJustify, {2, 2, 1, 2}},
      {esFixedList, false, taRightJustify, {1, 2, 2, 2}}, {esFixedList, false, taCenter, {2, 2, 1, 2}},
      {esFixedList, true, taLeftJustify, {1, 1, 1, 1}},   {esEdit, true, taRightJustify, {1, 1, 1, 1}},
  };
  for (const TCase& c : cases) {
    Properties->Style = c.Style;
    Properties->Alignment()->SetHorz(c.Horz);
    ViewData.reset(Properties->CreateViewData(Style.get(), c.Inplace));
    EXPECT_EQ(c.Expected, cxTextEdit::GetTextDrawOffsets(Data())) << int(c.Style) << " " << c.Inplace;
  }
}

TEST_F(cxTextEditViewTest, FixedListTextIsDrawnOnePixelLowerAndFurtherRight) {
  const TRect bounds{0, 0, 120, 22};
  TCanvasFixture freeText(120, 22), fixedList(120, 22);
  Properties->Style = esEdit;
  Draw(freeText, Variant(u"Wg|"), bounds);
  Properties->Style = esFixedList;
  Draw(fixedList, Variant(u"Wg|"), bounds);
  // Comparing whole boxes also proves that the size is unchanged: ink at {3, 4, 30, 18} in the
  // free text must be at {4, 5, 31, 19} in the fixed list.
  const TRect a = InkBounds(freeText, 0, bounds), b = InkBounds(fixedList, 0, bounds);
  ASSERT_NE(kNone, a);
  EXPECT_EQ(cxGeometry::OffsetRectBy(a, 1, 1), b);

  // Right-aligned, the extra pixel is on the right.
  Properties->Alignment()->SetHorz(taRightJustify);
  TCanvasFixture freeRight(120, 22), fixedRight(120, 22);
  Properties->Style = esEdit;
  Draw(freeRight, Variant(u"Wg|"), bounds);
  Properties->Style = esFixedList;
  Draw(fixedRight, Variant(u"Wg|"), bounds);
  // Seen from the right edge the additional pixel pushes the text left, hence -1 across and still
  // 1 down.
  EXPECT_EQ(cxGeometry::OffsetRectBy(InkBounds(freeRight, 0, bounds), -1, 1), InkBounds(fixedRight, 0, bounds));
}

TEST_F(cxTextEditViewTest, TheSelectionIsClampedToTheText) {
  const TRect bounds{0, 0, 160, 22};
  const COLORREF highlight = ColorToRGB(clHighlight);
  TCanvasFixture f(160, 22);
  // The text has 11 characters, so a start of 6 leaves 11 - 6 = 5 to select, however much is asked
  // for.
  SelStart = 6;
  SelLength = 50;
  Draw(f, Variant(u"Hello world"), bounds);
  EXPECT_EQ(6, ViewInfo.TextOutData.SelStart);
  EXPECT_EQ(5, ViewInfo.TextOutData.SelLength);
  // The x position where the row's first character begins. The highlight must start at this origin
  // plus the width of "Hello " and end after the whole text.
  const Integer origin = ViewInfo.TextOutData.TextRows.Row(0).TextOriginX;
  const TRect marked = InkBounds(f, highlight, bounds);
  EXPECT_EQ(origin + TextWidth(f, u"Hello "), marked.Left);
  EXPECT_EQ(origin + TextWidth(f, u"Hello world"), marked.Right);

  TCanvasFixture beyond(160, 22);
  // A start past the end leaves nothing to select, so the length becomes 0 and no highlight pixel
  // appears.
  SelStart = 20;
  SelLength = 3;
  Draw(beyond, Variant(u"Hello world"), bounds);
  EXPECT_EQ(0, ViewInfo.TextOutData.SelLength);
  EXPECT_EQ(kNone, InkBounds(beyond, highlight, bounds));
}

// With neither colour given, the system highlight pair is used, or white on black when the editor
// itself has the highlight colour. With one given, the other is its inverse: red is 0x0000FF, so
// its text is 0xFFFFFF - 0x0000FF = 0xFFFF00. Two given colours are both kept.
TEST_F(cxTextEditViewTest, SelectionColours) {
  struct TCase {
    TColor Editor, Background, Text;
    TColor ExpectedBackground, ExpectedText;
  } cases[] = {
      {clWhite, clDefault, clDefault, clHighlight, clHighlightText},
      {clHighlight, clDefault, clDefault, clBlack, clWhite},
      {clWhite, clRed, clDefault, clRed, TColor(0xFFFF00)},
      {clWhite, clDefault, TColor(0x00FF00), TColor(0xFF00FF), TColor(0x00FF00)},
      {clWhite, clBlue, clYellow, clBlue, clYellow},
  };
  TCanvasFixture f(100, 22);
  for (const TCase& c : cases) {
    Style->SetColor(c.Editor);
    ViewData.reset(Properties->CreateViewData(Style.get(), false));
    ViewData->SelStart = 0;
    ViewData->SelLength = 2;
    // Set on the view data directly, because the fixture's Calculate does not pass selection
    // colours on. EditValueToDrawValue alone settles them, so no layout is needed.
    ViewData->SelBackgroundColor = c.Background;
    ViewData->SelTextColor = c.Text;
    ViewData->EditValueToDrawValue(&f.Cx, Variant(u"abc"), &ViewInfo);
    EXPECT_EQ(c.ExpectedBackground, ViewInfo.SelBackgroundColor) << c.Editor;
    EXPECT_EQ(c.ExpectedText, ViewInfo.SelTextColor) << c.Editor;
  }
}

// On an editor coloured as the highlight, selected text is white on black.
TEST_F(cxTextEditViewTest, AHighlightColouredEditorDrawsItsSelectionWhiteOnBlack) {
  const TRect bounds{0, 0, 120, 22};
  Style->SetColor(clHighlight);
  Style->SetTextColor(clHighlightText);
  TCanvasFixture f(120, 22);
  SelStart = 0;
  SelLength = 4;
  Draw(f, Variant(u"WWWWWW"), bounds);
  // Black is the selection background here, not text ink, so its box is the marked area: four of
  // the six W's, from the row's origin to the width of "WWWW".
  const TRect marked = InkBounds(f, RGB(0, 0, 0), bounds);
  ASSERT_NE(kNone, marked);
  const Integer origin = ViewInfo.TextOutData.TextRows.Row(0).TextOriginX;
  EXPECT_EQ(origin, marked.Left);
  EXPECT_EQ(origin + TextWidth(f, u"WWWW"), marked.Right);
  // White inside the marked area shows that the selected letters themselves were drawn, not just
  // their background.
  EXPECT_NE(kNone, InkBounds(f, RGB(255, 255, 255), marked));
}

TEST_F(cxTextEditViewTest, AClippedTextEndsInAnEllipsisWhenAsked) {
  const TRect bounds{0, 0, 70, 22};
  // Far wider than 70 pixels, so both drawings have to cut it.
  const String text = u"WWWWWWWWWWWWWWWWWWWW";
  TCanvasFixture plain(70, 22), ellipsis(70, 22);
  Draw(plain, Variant(text), bounds);
  EXPECT_FALSE(ViewInfo.DrawTextFlags & cxDrawTextUtils::CXTO_END_ELLIPSIS);
  PaintOptions = {epoShowEndEllipsis};
  Draw(ellipsis, Variant(text), bounds);
  EXPECT_TRUE(ViewInfo.DrawTextFlags & cxDrawTextUtils::CXTO_END_ELLIPSIS);
  EXPECT_TRUE(ViewInfo.TextOutData.ForceEndEllipsis);
  // The last columns of ink hold the dots, low on the row; clipped W's reach the top.
  const TRect ink = InkBounds(ellipsis, 0, bounds);
  ASSERT_NE(kNone, ink);
  const Integer dots = TextWidth(ellipsis, u"...");
  // Half the width of the dots, measured back from the last ink, keeps this strip within the
  // ellipsis and clear of the W before it.
  const TRect tail{ink.Right - dots / 2, bounds.Top, ink.Right, bounds.Bottom};
  const TRect tailInk = InkBounds(ellipsis, 0, tail);
  // Dots must begin below the middle of the row's ink: with ink from 4 to 14 the strip's first ink
  // has to be lower than 4 + 10 / 2 = 9. The same columns of the plain drawing hold a W that
  // reaches the top.
  EXPECT_GT(tailInk.Top, ink.Top + (ink.Bottom - ink.Top) / 2) << ellipsis.Map(Colors());
  EXPECT_EQ(ink.Top, InkBounds(plain, 0, TRect{tail.Left, 0, tail.Right, 22}).Top);
}

TEST_F(cxTextEditViewTest, AnAutoHeightCellWrapsItsTextAndTopAlignsWhatDoesNotFit) {
  TCanvasFixture probe(10, 10);
  const Integer line = LineHeight(probe);
  const String text = u"alpha bravo gamma";
  const Integer widest = std::max({TextWidth(probe, u"alpha"), TextWidth(probe, u"bravo"), TextWidth(probe, u"gamma")});
  // Wide enough for the longest word plus its margins, but too narrow for two words, as the next
  // check confirms; the text must therefore break into three lines.
  const Integer width = widest + 14;
  ASSERT_LT(width, TextWidth(probe, u"alpha bravo"));
  Properties->Alignment()->SetVert(taVCenter);
  PaintOptions = {epoAutoHeight};

  // Three lines plus the in-place margins of one pixel above and one below, so the text just fits.
  const TRect tall{0, 0, width, 3 * line + 2};
  TCanvasFixture three(width, 3 * line + 2);
  Draw(three, Variant(text), tall, true);
  EXPECT_TRUE(ViewInfo.DrawTextFlags & cxDrawTextUtils::CXTO_WORDBREAK);
  EXPECT_FALSE(ViewInfo.DrawTextFlags & cxDrawTextUtils::CXTO_SINGLELINE);
  EXPECT_TRUE(ViewInfo.DrawTextFlags & cxDrawTextUtils::CXTO_CENTER_VERTICALLY);
  EXPECT_EQ(3, InkBands(three, 0, tall)) << three.Map(Colors());

  // Room for two of the three lines. The text still wraps, but is no longer centred.
  const TRect low{0, 0, width, 2 * line + 2};
  TCanvasFixture two(width, 2 * line + 2);
  Draw(two, Variant(text), low, true);
  EXPECT_TRUE(ViewInfo.DrawTextFlags & cxDrawTextUtils::CXTO_WORDBREAK);
  EXPECT_EQ(0u, ViewInfo.DrawTextFlags & 0x30u);
  EXPECT_EQ(2, InkBands(two, 0, low)) << two.Map(Colors());
  // Centring three lines in the space of two would move the first row up by half a line and cut it
  // off; starting at the top keeps the beginning readable.
  EXPECT_EQ(ViewInfo.TextRect.Top, ViewInfo.TextOutData.TextRows.Row(0).TextOriginY);

  // Without auto height the cell shows one line.
  PaintOptions = {};
  TCanvasFixture one(width, 3 * line + 2);
  Draw(one, Variant(text), tall, true);
  EXPECT_EQ(1, InkBands(one, 0, tall));
}

TEST_F(cxTextEditViewTest, TheHintOfAClippedTextIsTheWholeText) {
  TCanvasFixture f(200, 22);
  const String text = u"a rather long file name.mp4";
  // At 40 pixels the text is clipped, which is what makes a hint worth showing.
  Calculate(f, Variant(text), TRect{0, 0, 40, 20});
  // Left and Top place the cell on its window. The point (35, 15) is therefore (5, 5) inside the
  // cell, and the hint's rectangle comes back shifted by the same amount.
  ViewInfo.Left = 30;
  ViewInfo.Top = 10;
  TRect rect;
  // Starts as true so that the later false proves the call wrote it.
  bool multiLine = true;
  String hint;
  EXPECT_TRUE(ViewInfo.NeedShowHint(&f.Cx, TPoint{35, 15}, rect, multiLine, hint));
  EXPECT_EQ(text, hint);
  EXPECT_FALSE(multiLine);
  EXPECT_EQ(cxGeometry::OffsetRectBy(ViewInfo.TextRect, 30, 10), rect);
  // Outside the visible part nothing is offered.
  EXPECT_FALSE(ViewInfo.NeedShowHint(&f.Cx, TPoint{35, 15}, TRect{20, 0, 40, 20}, rect, multiLine, hint));

  // A text that fits needs no hint, so the answer is false, yet the hint string is still filled
  // in.
  Calculate(f, Variant(u"ab"), TRect{0, 0, 100, 20});
  ViewInfo.Left = 30;
  ViewInfo.Top = 10;
  EXPECT_FALSE(ViewInfo.NeedShowHint(&f.Cx, TPoint{35, 15}, rect, multiLine, hint));
  EXPECT_EQ(u"ab", hint);

  // Over a button of an unclipped text the button's hint answers.
  TcxEditButton* button = Properties->Buttons()->Add();
  // The button changes the layout, so the cell is calculated again below before its bounds are
  // read.
  button->SetWidth(16);
  button->SetHint(u"&Browse");
  Calculate(f, Variant(u"ab"), TRect{0, 0, 100, 20});
  ViewInfo.Left = 30;
  ViewInfo.Top = 10;
  ASSERT_EQ(1, ViewInfo.ButtonCount());
  // Button bounds are relative to the cell, so 30 is added for the cell's Left; 2 more lands
  // inside the button. The hint comes back without its accelerator mark.
  const TRect b = ViewInfo.ButtonsInfo[0]->Bounds;
  EXPECT_TRUE(ViewInfo.NeedShowHint(&f.Cx, TPoint{30 + b.Left + 2, 15}, rect, multiLine, hint));
  EXPECT_EQ(u"Browse", hint);
}

TEST_F(cxTextEditViewTest, MeasuringEmptySingleLineAndWrappedTexts) {
  TCanvasFixture f(10, 10);
  const Integer line = LineHeight(f);
  const Integer wide = TextWidth(f, u"alpha bravo gamma");
  const Integer widest = std::max({TextWidth(f, u"alpha"), TextWidth(f, u"bravo"), TextWidth(f, u"gamma")});
  // Width -1 asks for a single line as wide as its text plus 3; a positive width wraps and is
  // returned unchanged. The height is the lines plus the top and bottom margins: 1 + 3 = 4
  // stand-alone, 1 + 1 = 2 in place. An empty wrapped text may shrink to height 0 when allowed,
  // but an empty single line keeps its height. A width of 1 leaves no room after the margins and
  // gives {0, 0}.
  struct TCase {
    const char* What;
    const char16_t* Text;
    bool Inplace;
    bool ZeroHeight;
    Integer Width;
    TSize Expected;
  } cases[] = {
      {"empty wrapped, zero height allowed", u"", false, true, 100, {100, 0}},
      {"empty wrapped", u"", false, false, 100, {100, line + 4}},
      {"empty wrapped in place", u"", true, false, 100, {100, line + 2}},
      {"empty single line", u"", false, true, -1, {3, line + 4}},
      {"single line", u"alpha bravo gamma", false, false, -1, {wide + 3, line + 4}},
      {"single line in place", u"alpha bravo gamma", true, false, -1, {wide + 3, line + 2}},
      {"wrapped", u"alpha bravo gamma", true, false, widest + 8, {widest + 8, 3 * line + 2}},
      {"too narrow", u"", true, true, 1, {0, 0}},
  };
  for (const TCase& c : cases) {
    PaintOptions = c.ZeroHeight ? TcxEditPaintOptions{epoAllowZeroHeight} : TcxEditPaintOptions{};
    ViewData.reset(Properties->CreateViewData(Style.get(), c.Inplace));
    ViewData->PaintOptions = PaintOptions;
    TcxEditSizeProperties size;
    size.Width = c.Width;
    // Starts at -1 because 0 is a valid answer in this table.
    TSize measured{-1, -1};
    cxTextEdit::MeasureEditText(&f.Cx, Data(), c.Text, measured, true, 0, size, Data()->GetDrawTextFlags());
    EXPECT_EQ(c.Expected.cx, measured.cx) << c.What;
    EXPECT_EQ(c.Expected.cy, measured.cy) << c.What;
  }
  // A stand-alone fixed list measures one pixel wider.
  Properties->Style = esFixedList;
  ViewData.reset(Properties->CreateViewData(Style.get(), false));
  TcxEditSizeProperties size;
  TSize measured{};
  cxTextEdit::MeasureEditText(&f.Cx, Data(), u"alpha bravo gamma", measured, true, 0, size, Data()->GetDrawTextFlags());
  // The left margin of a fixed list is 2 instead of 1, so the 3 pixels added above become 4.
  EXPECT_EQ(wide + 4, measured.cx);
  // Lines asked for count when wrapping; a single line stays one.
  cxTextEdit::MeasureEditText(&f.Cx, Data(), u"x", measured, false, 2, size, Data()->GetDrawTextFlags());
  EXPECT_EQ(line + 4, measured.cy);
  size.Width = 100;
  cxTextEdit::MeasureEditText(&f.Cx, Data(), u"x", measured, false, 2, size, Data()->GetDrawTextFlags());
  EXPECT_EQ(2 * line + 4, measured.cy);
  EXPECT_EQ(100, measured.cx);
}

TEST_F(cxTextEditViewTest, ALowStandAloneEditorStillGivesItsTextOneLine) {
  TCanvasFixture f(10, 10);
  const Integer line = LineHeight(f);
  Calculate(f, Variant(u"Wg"), TRect{0, 0, 100, 8});
  const TRect c = ViewInfo.ClientRect;
  // Makes sure the case is real: after the vertical margins of 4 there is less than one line left.
  ASSERT_LT(c.Height() - 4, line);
  // The lower margin is given up: the rectangle runs one full line down from its top, or to the
  // client's bottom edge if that comes first. In place nothing is given up, and a height of 8
  // leaves rows 1 to 7.
  EXPECT_EQ((TRect{c.Left + 1, c.Top + 1, c.Right - 1, std::min(c.Top + 1 + line, c.Bottom)}), ViewInfo.TextRect);
  Calculate(f, Variant(u"Wg"), TRect{0, 0, 100, 8}, true);
  EXPECT_EQ((TRect{1, 1, 99, 7}), ViewInfo.TextRect);
}

TEST_F(cxTextEditViewTest, TextBaseLineFollowsTheVerticalAlignment) {
  TCanvasFixture f(10, 10);
  f.Cx.SetFont(Style->GetVisibleFont());
  TEXTMETRICW tm{};
  // Read from the font the editor uses, so the expected values hold for whatever font is
  // installed.
  GetTextMetricsW(f.Cx.FontDC(), &tm);
  struct TCase {
    TcxEditVertAlignment Vert;
    // With ascent 11, descent 3 and height 14 the three results are 1 + 11 + 1 = 13 for top, 37 -
    // 3 + 1 = 35 for bottom and 1 + (36 - 14) / 2 + 11 + 1 = 24 for centred.
    Integer Expected;  // from the text rectangle (1, 1, 99, 37)
  } cases[] = {{taTopJustify, 1 + tm.tmAscent + 1},
               {taBottomJustify, 37 - tm.tmDescent + 1},
               {taVCenter, 1 + (36 - tm.tmHeight) / 2 + tm.tmAscent + 1}};
  for (const TCase& c : cases) {
    Properties->Alignment()->SetVert(c.Vert);
    Calculate(f, Variant(u"Wg"), TRect{0, 0, 100, 38}, true);
    ASSERT_EQ((TRect{1, 1, 99, 37}), ViewInfo.TextRect);
    EXPECT_EQ(c.Expected, ViewInfo.GetTextBaseLine()) << int(c.Vert);
  }
}

TEST_F(cxTextEditViewTest, ACustomDrawHandlerDrawsInsteadOfTheText) {
  const TRect bounds{0, 0, 60, 22};
  TCanvasFixture f(60, 22);
  Calculate(f, Variant(u"Wg"), bounds);
  Integer calls = 0;
  // The handler is given together with this flag. Its red fill must cover exactly the text
  // rectangle, and the absence of black shows that the normal text drawing was skipped.
  ViewInfo.IsOwnerDrawing = true;
  ViewInfo.CustomDrawHandler = TcxTextEditCustomDrawHandler([&](TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AInfo) {
    ++calls;
    ACanvas->FillRect(AInfo->TextRect, clRed);
  });
  ViewInfo.Paint(&f.Cx);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(kNone, InkBounds(f, 0, bounds));
  EXPECT_EQ(ViewInfo.TextRect, InkBounds(f, RGB(255, 0, 0), bounds));
}

// Rows point into the text: a new value without a new calculation is laid out afresh.
TEST_F(cxTextEditViewTest, ANewValueIsLaidOutAgainWithoutANewCalculation) {
  const TRect bounds{0, 0, 120, 22};
  TCanvasFixture first(120, 22), second(120, 22);
  Draw(first, Variant(u"W"), bounds);
  ViewData->EditValueToDrawValue(&second.Cx, Variant(u"WWWWWW"), &ViewInfo);
  ViewInfo.Paint(&second.Cx);
  // A row left over from the first value would still have length 1.
  EXPECT_EQ(6, ViewInfo.TextOutData.TextRows.Row(0).TextLength);
  EXPECT_GT(InkBounds(second, 0, bounds).Right, InkBounds(first, 0, bounds).Right);
}

// The inner edit shows the text of a free-text editor: the view draws only
// background and frame, unless it paints a copy of the editor.
TEST_F(cxTextEditViewTest, AnEditorWhoseInnerEditShowsTheTextGetsNoTextDrawn) {
  auto* form = new TForm(nullptr);
  // Frees the view data before the form, because it refers to the edit and its inner edit, which
  // go with the form that owns them.
  auto freeForm = ScopeExit([&] {
    ViewData.reset();
    delete form;
  });
  form->SetBounds(40, 40, 320, 200);
  form->Show();
  auto* edit = new TTestTextEdit(form);
  edit->SetAutoSize(false);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 150, 21);
  Application->ProcessMessages();

  TCanvasFixture f(150, 22);
  ViewData.reset(Properties->CreateViewData(Style.get(), false));
  // The edit and its inner edit are tied in before the value and the layout, so the fixture's
  // Calculate, which would make view data without them, is not used.
  ViewData->SetEdit(edit);
  ViewData->InnerEdit = edit->InnerEdit();
  ViewData->EditValueToDrawValue(&f.Cx, Variant(u"Wg"), &ViewInfo);
  ViewData->Calculate(&f.Cx, TRect{0, 0, 150, 21}, false, &ViewInfo);
  EXPECT_TRUE(ViewInfo.IsEditClass);
  EXPECT_TRUE(ViewInfo.HasInnerEdit);
  ViewInfo.Paint(&f.Cx);
  EXPECT_EQ(kNone, InkBounds(f, 0, ViewInfo.TextRect));
  // The same layout is painted a second time. The first painting left no ink in the text
  // rectangle, so what is found now comes from the copy drawing.
  ViewInfo.IsDBEditPaintCopyDrawing = true;
  ViewInfo.Paint(&f.Cx);
  EXPECT_NE(kNone, InkBounds(f, 0, ViewInfo.TextRect));
}

TEST_F(cxTextEditViewTest, MovingAViewInfoKeepsItsLayout) {
  const TRect bounds{0, 0, 80, 22};
  // Larger than the cell, so that after moving by (10, 5) the 80 by 22 cell ends at (90, 27) and
  // is not cut by the surface.
  TCanvasFixture first(120, 40), moved(120, 40);
  Draw(first, Variant(u"Wg"), bounds);
  ASSERT_TRUE(ViewInfo.TextOutData.Initialized);
  ViewInfo.Offset(10, 5);
  // Still initialized: the rows are shifted along with the bounds instead of being laid out again.
  EXPECT_TRUE(ViewInfo.TextOutData.Initialized);
  ViewInfo.Paint(&moved.Cx);
  const TRect all{0, 0, 120, 40};
  EXPECT_EQ(cxGeometry::OffsetRectBy(InkBounds(first, 0, all), 10, 5), InkBounds(moved, 0, all));
}

TEST_F(cxTextEditViewTest, PasswordsArePaintedMasked) {
  Properties->SetEchoMode(eemPassword);
  Properties->SetPasswordChar(u'#');
  TCanvasFixture f(10, 10);
  Calculate(f, Variant(u"secret"), TRect{0, 0, 100, 22});
  EXPECT_EQ(u"######", ViewInfo.Text);
  // The second way in, from a display value, has to mask as well: three characters give three
  // marks.
  Data()->DisplayValueToDrawValue(Variant(u"abc"), &ViewInfo);
  EXPECT_EQ(u"###", ViewInfo.Text);
  // Preview mode shows no text at all, so not even the length of the password is visible.
  ViewData->PreviewMode = true;
  ViewData->EditValueToDrawValue(&f.Cx, Variant(u"secret"), &ViewInfo);
  EXPECT_EQ(u"", ViewInfo.Text);
}

// A sheet of text cells as the editors and grid cells draw them, saved as
// text-edit-values.png: free text, fixed list (focused), right-aligned,
// selections, a highlight-coloured editor, an ellipsis, a password, and an
// auto-height cell.
TEST_F(cxTextEditViewTest, SheetOfDrawnTextValues) {
  const Integer cellWidth = 150, cellHeight = 22, gap = 6;
  // Nine cells in two columns take five rows: 2 * 156 + 6 = 318 wide and 5 * 28 + 6 + 20 = 166
  // high. The additional 20 is for the taller auto-height cell in the last row.
  TCanvasFixture sheet(2 * (cellWidth + gap) + gap, 5 * (cellHeight + gap) + gap + 20, RGB(0xD4, 0xD0, 0xC8));
  Style->SetBorderStyle(cbsSingle);
  struct TCell {
    const char16_t* Text;
    TcxEditEditingStyle EditingStyle;
    TAlignment Horz;
    TColor Color, TextColor;
    Integer SelStart, SelLength;
    TcxEditPaintOptions Options;
    bool Focused, Password, Inplace;
    Integer ExtraHeight;
  } cells[] = {
      {u"Free text", esEdit, taLeftJustify, clWindow, clWindowText, 0, 0, {}, false, false, false, 0},
      {u"Fixed list (focused)", esFixedList, taLeftJustify, clWindow, clWindowText, 0, 0, {}, true, false, false, 0},
      {u"Right aligned", esFixedList, taRightJustify, clWindow, clWindowText, 0, 0, {}, false, false, false, 0},
      {u"Selected to the end", esEdit, taLeftJustify, clWindow, clWindowText, 9, 99, {}, false, false, false, 0},
      {u"Highlight editor", esEdit, taLeftJustify, clHighlight, clHighlightText, 0, 9, {}, false, false, false, 0},
      {u"A long name that does not fit.mkv",
       esEdit,
       taLeftJustify,
       clWindow,
       clWindowText,
       0,
       0,
       {epoShowEndEllipsis},
       false,
       false,
       false,
       0},
      {u"password", esEdit, taCenter, clWindow, clWindowText, 0, 0, {}, false, true, false, 0},
      {u"Clipped without ellipsis, a long one.avi",
       esEdit,
       taLeftJustify,
       clWindow,
       clWindowText,
       0,
       0,
       {},
       false,
       false,
       false,
       0},
      {u"Auto height cell wraps its words",
       esEdit,
       taLeftJustify,
       clInfoBk,
       clInfoText,
       0,
       0,
       {epoAutoHeight},
       false,
       false,
       true,
       20},
  };
  Integer index = 0;
  for (const TCell& c : cells) {
    // Properties and style are shared by the cells, so each round sets every varying value again;
    // otherwise a password mask or a colour would carry over to the next cell.
    Properties->Style = c.EditingStyle;
    Properties->Alignment()->SetHorz(c.Horz);
    Properties->SetEchoMode(c.Password ? eemPassword : eemNormal);
    Style->SetColor(c.Color);
    Style->SetTextColor(c.TextColor);
    SelStart = c.SelStart;
    SelLength = c.SelLength;
    PaintOptions = c.Options;
    Focused = c.Focused;
    Calculate(sheet, Variant(String(c.Text)), TRect{0, 0, cellWidth, cellHeight + c.ExtraHeight}, c.Inplace);
    // Cells are calculated at the origin and then placed: index 3 is column 1 of row 1, at 6 + 156
    // = 162 across and 6 + 28 = 34 down.
    ViewInfo.Left = gap + (index % 2) * (cellWidth + gap);
    ViewInfo.Top = gap + (index / 2) * (cellHeight + gap);
    ViewInfo.PaintEx(&sheet.Cx);
    ++index;
  }
  ASSERT_TRUE(sheet.Surface.SavePng("text-edit-values.png"));
  // The focused fixed-list cell shows its focus rectangle inside the text area.
  const TRect focusCell{gap + cellWidth + gap, gap, gap + 2 * cellWidth + gap, gap + cellHeight};
  EXPECT_NE(kNone, InkBounds(sheet, 0, focusCell));
}

}  // namespace
