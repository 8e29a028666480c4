// The progress bar's picture, composed in memory: gradient lines, the filled
// length on the right side for each direction, border lines, the centred
// text, and which changes repaint or rebuild the gradient.

#include <cmath>

#include "app/ALProgressBar.h"
#include "core/Exceptions.h"
#include "framework/Graphics.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Works out by its own arithmetic what colour a line of the bar must have, and compares that with
// pixels read back from the bar's MainBitmap. TTestBar opens Compose to the tests and counts the
// calls of GenerateGradient and Paint before passing them on. The picture tests need no window:
// they set properties, call Compose and then read pixels, in that order. The repaint test puts the
// bar on a form, pumps messages and compares the counters around a change.
class TTestBar : public TALProgressBar {
 public:
  using TALProgressBar::Compose;
  using TALProgressBar::TALProgressBar;
  // Drops the top byte, so a pixel compares equal to a plain 24-bit colour.
  TColor At(Integer x, Integer y) { return MainBitmap->Canvas()->Pixels(x, y) & 0xFFFFFF; }
  Integer Gradients = 0, Paints = 0;

 protected:
  void GenerateGradient() override {
    ++Gradients;
    TALProgressBar::GenerateGradient();
  }
  void Paint() override {
    ++Paints;
    TALProgressBar::Paint();
  }
};

// The colour of line i (1-based) of n from a to b, rounded half away from zero.
TColor Ref(TColor a, TColor b, int i, int n) {
  // The blend below divides by n - 1, which is zero here.
  if (n == 1) return a;
  TColor c = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    c |= TColor(x + std::lround(double(i - 1) * (y - x) / (n - 1))) << shift;
  }
  return c;
}

// Colour of growth line k (0-based) of n for a style, counted from where the bar starts.
TColor RefLine(TBarColorStyle style, TColor c1, TColor c2, TColor c3, int k, int n) {
  if (style == cs1Color) return c1;
  if (style == cs2Colors) return Ref(c1, c2, k + 1, n);
  const int half = n / 2;
  return k < half ? Ref(c1, c2, k + 1, half) : Ref(c2, c3, k - half + 1, n - half);
}

const TColor kFace = TColor(ColorToRGB(clBtnFace));

}  // namespace

TEST(ALProgressBar, HalfwayWithoutBorderIsHalfGradientHalfBackgroundWithTheTextCentred) {
  TTestBar bar(nullptr);
  EXPECT_EQ(bar.Width(), 200);
  EXPECT_EQ(bar.Height(), 20);
  bar.SetShowBorder(false);
  bar.SetPosTextSuffix(u"%");
  bar.SetPosition(50);
  EXPECT_EQ(bar.PosText(), u"50%");
  bar.Compose();
  // row 0 is clear of the text
  for (int x = 0; x < 200; ++x) {
    // The gradient spans the whole length, not the filled part: column 99 ends the first half in
    // pure yellow, and the red half stays hidden at this position.
    const TColor want = x < 100 ? RefLine(cs3Colors, clGreen, clYellow, clRed, x, 200) : kFace;
    ASSERT_EQ(bar.At(x, 0), want) << "column " << x;
  }
  // the text: the pixels that differ from the empty bar, centred
  int left = 200, right = -1, top = 20, bottom = -1;
  // Without a border the bar's colour changes only along x, so row 0 serves as the empty bar for
  // the rows below it.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x)
      if (bar.At(x, y) != bar.At(x, 0)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // With no differing pixel the box keeps its starting values, and the centre worked out from them
  // would mean nothing.
  ASSERT_GE(right, 0) << "no text drawn";
  EXPECT_NEAR((left + right) / 2.0, 99.5, 2.0);
  EXPECT_NEAR((top + bottom) / 2.0, 9.5, 2.5);
  EXPECT_LT(right - left, 40);
}

TEST(ALProgressBar, LinesFollowTheDirectionStyleAndBorder) {
  const TColor c1 = 0x102030, c2 = 0xF0A000, c3 = 0x0000C8, b1 = 0x111111, b2 = 0xEEEEEE, back = 0x404040;
  const TProgressDirection directions[] = {pdLeftToRight, pdRightToLeft, pdBottomToTop, pdTopToBottom};
  const TBarColorStyle styles[] = {cs1Color, cs2Colors, cs3Colors};
  for (TProgressDirection dir : directions)
    for (TBarColorStyle style : styles)
      for (bool border : {false, true}) {
        SCOPED_TRACE(testing::Message() << "direction " << dir << " style " << style << " border " << border);
        const bool horizontal = dir == pdLeftToRight || dir == pdRightToLeft;
        TTestBar bar(nullptr);
        // The length is 37 in both orientations, so the same line numbers serve all four
        // directions.
        bar.SetBounds(0, 0, horizontal ? 37 : 9, horizontal ? 9 : 37);
        bar.SetBarColor1(c1), bar.SetBarColor2(c2), bar.SetBarColor3(c3);
        bar.SetBorderColor1(b1), bar.SetBorderColor2(b2), bar.SetBackgroundColor(back);
        bar.SetBarColorStyle(style), bar.SetDirection(dir), bar.SetShowBorder(border);
        bar.SetShowPosText(false);
        bar.SetMax(8);
        bar.SetPosition(3);
        bar.Compose();
        const int n = 37, off = border ? 1 : 0, inner = n - 2 * off;
        // The border takes a line at each end before the share is worked out: 3/8 of 35 is 13.125,
        // so 13 lines, against 13.875, so 14 lines, of the full 37.
        const int filled = int(std::lround(3.0 / 8.0 * inner));
        for (int k = 0; k < n; ++k) {
          // physical line index along the length: growth runs from the far end for two directions
          const int at = (dir == pdRightToLeft || dir == pdBottomToTop) ? n - 1 - k : k;
          // The gradient is indexed over all n lines even with a border: the first filled line is
          // then k = 1 and shows the second gradient line, as the border covers the first.
          TColor want = k >= off && k < off + filled ? RefLine(style, c1, c2, c3, k, n) : back;
          // k counts from where growth starts, but the border colours belong to fixed sides:
          // growing from the right, k = 0 is the right edge and takes b2.
          if (border && k == 0) want = (dir == pdLeftToRight || dir == pdTopToBottom) ? b1 : b2;
          if (border && k == n - 1) want = (dir == pdLeftToRight || dir == pdTopToBottom) ? b2 : b1;
          const TColor got = horizontal ? bar.At(at, 4) : bar.At(4, at);
          ASSERT_EQ(got, want) << "line " << at;
        }
        // across the length: the border lines top/left and bottom/right
        if (border) {
          EXPECT_EQ(horizontal ? bar.At(18, 0) : bar.At(0, 18), b1);
          EXPECT_EQ(horizontal ? bar.At(18, 8) : bar.At(8, 18), b2);
        }
      }
}

TEST(ALProgressBar, GradientColourIndexOutsideTheLinesIsARangeError) {
  EXPECT_EQ(qvTest::MessageOf<ERangeError>([] { ALProgressBar::GradientColor(clRed, clBlue, 0, 5); }),
            "ColorIndex can't be less than 1 or greater than 5");
  EXPECT_EQ(qvTest::MessageOf<ERangeError>([] { ALProgressBar::GradientColor(clRed, clBlue, 6, 5); }),
            "ColorIndex can't be less than 1 or greater than 5");
  EXPECT_EQ(ALProgressBar::GradientColor(clRed, clBlue, 5, 5), clBlue);
  // one line is its start colour, not a division by zero
  EXPECT_EQ(ALProgressBar::GradientColor(0x000010, 0x0000F0, 1, 1), 0x000010);
}

// The percentage is taken of Max alone, Min plays no part, and a Max of 0 shows 0. Halves go to
// the even neighbour: 1 of 8 is 12.5 and shows 12, 3 of 8 is 37.5 and shows 38.
TEST(ALProgressBar, PercentageShowsThePositionAgainstMax) {
  struct Case {
    bool percentage;
    Integer min, max, position;
    const char16_t* text;
  } cases[] = {
      {false, 0, 200, 50, u"<50>"}, {true, 0, 200, 50, u"<25>"}, {true, 0, 3, 1, u"<33>"},
      {true, 0, 8, 1, u"<12>"},     {true, 0, 8, 3, u"<38>"},    {true, -10, 0, -5, u"<0>"},
  };
  for (const Case& c : cases) {
    TTestBar bar(nullptr);
    bar.SetPosTextPrefix(u"<");
    bar.SetPosTextSuffix(u">");
    // The range goes in before the position, because a position outside it is dropped: -5 would be
    // lost under the default range.
    bar.SetMin(c.min);
    bar.SetMax(c.max);
    bar.SetPosition(c.position);
    bar.SetPercentage(c.percentage);
    EXPECT_EQ(bar.PosText(), c.text) << c.max << " " << c.position;
  }
}

TEST(ALProgressBar, ANonEmptyBarBitmapIsTiledFromTheTopLeftCorner) {
  TBitmap tile;
  tile.SetSize(3, 2);
  const TColor colours[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0x808080}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) tile.Canvas()->SetPixels(x, y, colours[y][x]);
  TTestBar bar(nullptr);
  bar.SetBounds(0, 0, 10, 5);
  bar.SetShowBorder(false);
  bar.SetShowPosText(false);
  bar.SetBarBitmap(&tile);
  bar.SetPosition(100);
  bar.Compose();
  // The bar is no whole number of tiles in size, so the last column and row show cut tiles: pixel
  // 9,4 is tile pixel 0,0.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(bar.At(x, y), colours[y % 2][x % 3]) << x << "," << y;
  EXPECT_EQ(bar.Gradients, 0);
}

class ALProgressBarOnForm : public fwtest::TFrameworkTest {};

TEST_F(ALProgressBarOnForm, PositionRepaintsOnlyForANewValueInRangeAndKeepsTheGradient) {
  auto* form = new TForm(nullptr);
  form->SetBounds(10, 10, 300, 100);
  auto* bar = new TTestBar(form);
  bar->SetParent(form);
  bar->SetPosition(50);
  form->Show();
  Pump();
  ASSERT_GE(bar->Paints, 1);
  EXPECT_EQ(bar->Gradients, 1);
  const Integer paints = bar->Paints;
  // Two values outside the range and one equal to the present position: none of them may cause a
  // paint.
  bar->SetPosition(150);
  bar->SetPosition(-1);
  bar->SetPosition(50);
  Pump();
  EXPECT_EQ(bar->Position(), 50);
  EXPECT_EQ(bar->Paints, paints);
  bar->SetPosition(70);
  Pump();
  EXPECT_EQ(bar->Paints, paints + 1);
  EXPECT_EQ(bar->Gradients, 1);
  // a colour does rebuild it
  bar->SetBarColor2(clAqua);
  Pump();
  EXPECT_EQ(bar->Gradients, 2);
  EXPECT_TRUE(Drv->SaveToPng(form->Handle(), "progress-bar.png"));
}

namespace {
class TBarTestForm : public TForm {
  QV_CLASS(TBarTestForm, TForm)
 public:
  using TForm::TForm;
};
QV_CLASS_IMPL(TBarTestForm, TForm)

// The main window's bar as its description gives it.
const char* const kBarForm = R"(object BarTestForm: TBarTestForm
  Left = 40
  Top = 40
  ClientWidth = 220
  ClientHeight = 40
  Position = poDesigned
  object ProgressBar1: TALProgressBar
    Left = 10
    Top = 10
    Width = 200
    Height = 20
    BarColor1 = clBlue
    BarColor2 = clAqua
    BarColor3 = clBlue
    Font.Style = [fsBold]
    ParentFont = False
    Max = 40
    Position = 30
    PosTextSuffix = '%'
    ShowBorder = False
  end
end
)";
}  // namespace

TEST_F(ALProgressBarOnForm, ReadsTheMainWindowsSettingsFromADescription) {
  // The class and its description must both be known before CreateForm, which builds the form from
  // them.
  RegisterClass(TBarTestForm::StaticClass());
  fwtest::AddFormResource(u"TBarTestForm", kBarForm);
  TBarTestForm* form = nullptr;
  Application->CreateForm(form);
  auto* bar = dynamic_cast<TALProgressBar*>(form->FindComponent(u"ProgressBar1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->BarColor2(), clAqua);
  EXPECT_EQ(bar->BarColorStyle(), cs3Colors);
  EXPECT_EQ(bar->Position(), 30);
  // The suffix is plain text here: Percentage is not set, so the position 30 itself is shown, not
  // the 75 that 30 of 40 would make.
  EXPECT_EQ(bar->PosText(), u"30%");
  EXPECT_FALSE(bar->ShowBorder());
  EXPECT_TRUE(bar->Font()->Style().Contains(fsBold));
  form->Show();
  Pump();
  EXPECT_TRUE(Drv->SaveToPng(form->Handle(), "progress-bar-main.png"));
}
