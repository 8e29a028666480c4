/*
 * Paints a progress bar into an off-screen bitmap and copies the finished picture to the control.
 * The setters store a value and call Changed, which asks for a repaint and, when the value shapes
 * the bar's own picture, also sets RegenerateBitmap. Paint runs Compose, which rebuilds the
 * full-length picture in TiledBarBitmap only while that flag is set, then puts background, border
 * and text over it in MainBitmap. A new position therefore costs no new gradient.
 */
#include "app/ALProgressBar.h"

#include <cstdlib>

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"

namespace {
constexpr const char16_t* kColorStyleNames[] = {u"cs1Color", u"cs2Colors", u"cs3Colors"};
constexpr const char16_t* kDirectionNames[] = {u"pdLeftToRight", u"pdRightToLeft", u"pdBottomToTop", u"pdTopToBottom"};
}  // namespace

// The names stand in the order of the enum's values: a new value needs its name at the same place
// and a higher count here.
const TEnumInfo BarColorStyleInfo{u"TBarColorStyle", kColorStyleNames, 3};
const TEnumInfo ProgressDirectionInfo{u"TProgressDirection", kDirectionNames, 4};

namespace {
// The defaults given here equal what the constructor and the member initialisers set; change both
// together.
const TPropInfo ProgressBarProps[] = {
    QV_PROP_ENUM(TALProgressBar, Align, &AlignInfo, alNone),
    QV_PROP_SET(TALProgressBar, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_BOOL(TALProgressBar, Visible, true),
    QV_PROP_CLASS(TALProgressBar, Font, TFont),
    QV_PROP_BOOL(TALProgressBar, ParentFont, true),
    QV_PROP_BOOL(TALProgressBar, ShowHint, false),
    QV_PROP_BOOL(TALProgressBar, ParentShowHint, true),
    QV_PROP_INT(TALProgressBar, BackgroundColor, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_CLASS(TALProgressBar, BarBitmap, TBitmap),
    QV_PROP_INT(TALProgressBar, BarColor1, clGreen).WithIdents(ColorIdentMap()),
    QV_PROP_INT(TALProgressBar, BarColor2, clYellow).WithIdents(ColorIdentMap()),
    QV_PROP_INT(TALProgressBar, BarColor3, clRed).WithIdents(ColorIdentMap()),
    QV_PROP_ENUM(TALProgressBar, BarColorStyle, &BarColorStyleInfo, cs3Colors),
    QV_PROP_INT(TALProgressBar, BorderColor1, clBtnShadow).WithIdents(ColorIdentMap()),
    QV_PROP_INT(TALProgressBar, BorderColor2, clBtnHighlight).WithIdents(ColorIdentMap()),
    QV_PROP_ENUM(TALProgressBar, Direction, &ProgressDirectionInfo, pdLeftToRight),
    QV_PROP_INT(TALProgressBar, Min, 0),
    QV_PROP_INT(TALProgressBar, Max, 100),
    QV_PROP_INT(TALProgressBar, Position, 0),
    QV_PROP_BOOL(TALProgressBar, Percentage, false),
    QV_PROP_STR(TALProgressBar, PosTextPrefix),
    QV_PROP_STR(TALProgressBar, PosTextSuffix),
    QV_PROP_BOOL(TALProgressBar, ShowBorder, true),
    QV_PROP_BOOL(TALProgressBar, ShowPosText, true),
    QV_PROP_EVENT(TALProgressBar, OnClick),
    QV_PROP_EVENT(TALProgressBar, OnDblClick),
    QV_PROP_EVENT(TALProgressBar, OnMouseDown),
    QV_PROP_EVENT(TALProgressBar, OnMouseMove),
    QV_PROP_EVENT(TALProgressBar, OnMouseUp),
};
// The comma expression runs RegisterClass while the program's static objects are initialised; the
// bool only gives the call a place to stand.
const bool ProgressBarRegistered = (RegisterClass(TALProgressBar::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TALProgressBar, TGraphicControl, ProgressBarProps)

namespace ALProgressBar {

TColor GradientColor(TColor Start, TColor End, Integer Index, Integer Count) {
  // This also refuses every index when Count is 0 or less, so past the next return Count - 1 is at
  // least 1 and can divide.
  if (Index < 1 || Index > Count)
    throw ERangeError(u"ColorIndex can't be less than 1 or greater than " + IntToStr(Count));
  const COLORREF s = ColorToRGB(Start), e = ColorToRGB(End);
  // One line has nowhere to run: it is the start colour.
  if (Count == 1) return TColor(s);
  TColor result = 0;
  // Red, green and blue sit in bits 0, 8 and 16 of a COLORREF, and each is blended by itself.
  for (int shift = 0; shift <= 16; shift += 8) {
    const Integer a = Integer((s >> shift) & 0xFF), b = Integer((e >> shift) & 0xFF);
    result |= TColor((a + MulDiv(Index - 1, b - a, Count - 1)) & 0xFF) << shift;
  }
  return result;
}

}  // namespace ALProgressBar

TALProgressBar::TALProgressBar(TComponent* AOwner)
    : TGraphicControl(AOwner),
      MainBitmap(std::make_unique<TBitmap>()),
      TiledBarBitmap(std::make_unique<TBitmap>()),
      FBackgroundColor(clBtnFace),
      FBarBitmap(std::make_unique<TBitmap>()),
      FBarColor{clGreen, clYellow, clRed},
      FBorderColor1(clBtnShadow),
      FBorderColor2(clBtnHighlight) {
  SetControlStyle(ControlStyle() + csOpaque);
  // A change made directly to the bitmap that BarBitmap() hands out passes by SetBarBitmap, so
  // this handler is what marks the tiled picture as stale.
  FBarBitmap->OnChange = [this](TObject*) { Changed(true); };
  SetBounds(Left(), Top(), 200, 20);
}

// Defined here and not in the header, where TBitmap is only declared: unique_ptr needs the full
// type to delete it.
TALProgressBar::~TALProgressBar() = default;

void TALProgressBar::Changed(bool Regenerate) {
  // The flag is only raised here. A later Changed(false) must not clear it before Compose has done
  // the rebuilding.
  if (Regenerate) RegenerateBitmap = true;
  Repaint();
}

void TALProgressBar::SetBackgroundColor(TColor Value) {
  if (FBackgroundColor == Value) return;
  FBackgroundColor = Value;
  // Background, border and text are drawn anew by each Compose, so the kept bar picture stays
  // valid.
  Changed(false);
}

// The control goes on using its own bitmap object and does not keep the pointer passed in. Null
// shrinks that bitmap to nothing, which brings Compose back to the bar colours.
void TALProgressBar::SetBarBitmap(TBitmap* Value) {
  if (Value)
    FBarBitmap->Assign(Value);
  else
    FBarBitmap->SetSize(0, 0);
  Changed(true);
}

// Index is 0 to 2 and is not checked; the three public setters pass fixed values.
void TALProgressBar::SetBarColor(int Index, TColor Value) {
  if (FBarColor[Index] == Value) return;
  FBarColor[Index] = Value;
  Changed(true);
}

void TALProgressBar::SetBarColorStyle(TBarColorStyle Value) {
  if (FBarColorStyle == Value) return;
  FBarColorStyle = Value;
  Changed(true);
}

void TALProgressBar::SetBorderColor1(TColor Value) {
  if (FBorderColor1 == Value) return;
  FBorderColor1 = Value;
  Changed(false);
}

void TALProgressBar::SetBorderColor2(TColor Value) {
  if (FBorderColor2 == Value) return;
  FBorderColor2 = Value;
  Changed(false);
}

void TALProgressBar::SetDirection(TProgressDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  // The direction decides both the axis of the gradient and the end at which it begins, so the
  // picture has to be rebuilt.
  Changed(true);
}

void TALProgressBar::SetMin(Integer Value) {
  if (FMin == Value) return;
  FMin = Value;
  Changed(false);
}

void TALProgressBar::SetMax(Integer Value) {
  if (FMax == Value) return;
  FMax = Value;
  Changed(false);
}

void TALProgressBar::SetPosition(Integer Value) {
  // Before all the properties are read the range may not be the final one.
  if (ComponentState().Contains(csLoading)) {
    FPosition = Value;
    return;
  }
  if (Value == FPosition || Value < FMin || Value > FMax) return;
  FPosition = Value;
  Changed(false);
}

void TALProgressBar::SetPercentage(bool Value) {
  if (FPercentage == Value) return;
  FPercentage = Value;
  Changed(false);
}

void TALProgressBar::SetPosTextPrefix(const String& Value) {
  if (FPosTextPrefix == Value) return;
  FPosTextPrefix = Value;
  Changed(false);
}

void TALProgressBar::SetPosTextSuffix(const String& Value) {
  if (FPosTextSuffix == Value) return;
  FPosTextSuffix = Value;
  Changed(false);
}

void TALProgressBar::SetShowBorder(bool Value) {
  if (FShowBorder == Value) return;
  FShowBorder = Value;
  Changed(false);
}

void TALProgressBar::SetShowPosText(bool Value) {
  if (FShowPosText == Value) return;
  FShowPosText = Value;
  Changed(false);
}

String TALProgressBar::PosText() const {
  Int64 value = FPosition;
  // The percentage is taken of Max, and Min plays no part: position 50 with Max 200 gives 25. A
  // Max of 0 gives 0 in place of a division by zero.
  if (FPercentage) value = FMax == 0 ? 0 : Round(Double(FPosition) / Double(FMax) * 100.0);
  return FPosTextPrefix + IntToStr(value) + FPosTextSuffix;
}

// Needs a bar bitmap that is not empty, which Compose checks first: with a width or height of 0
// the loops would not advance.
void TALProgressBar::TileBarBitmap() {
  const Integer w = Width(), h = Height();
  TiledBarBitmap->SetSize(w, h);
  const Integer bw = FBarBitmap->Width(), bh = FBarBitmap->Height();
  for (Integer y = 0; y < h; y += bh)
    for (Integer x = 0; x < w; x += bw) TiledBarBitmap->Canvas()->Draw(x, y, FBarBitmap.get());
}

// Draws the full length in lines one pixel thick, whatever the position is. An override has to
// leave a picture of the control's size in TiledBarBitmap, because Compose draws it from there.
void TALProgressBar::GenerateGradient() {
  const Integer w = Width(), h = Height();
  TiledBarBitmap->SetSize(w, h);
  TCanvas* canvas = TiledBarBitmap->Canvas();
  const bool horizontal = FDirection == pdLeftToRight || FDirection == pdRightToLeft;
  const Integer n = horizontal ? w : h;
  // With three colours the second half takes the odd line: 5 lines split into 2 and 3. A single
  // line gives 0 and 1, so it goes to the second half and gets the middle colour.
  const Integer firstHalf = n / 2, secondHalf = n - firstHalf;
  for (Integer k = 0; k < n; ++k) {
    TColor color;
    if (FBarColorStyle == cs2Colors)
      color = ALProgressBar::GradientColor(FBarColor[0], FBarColor[1], k + 1, n);
    else if (k < firstHalf)
      color = ALProgressBar::GradientColor(FBarColor[0], FBarColor[1], k + 1, firstHalf);
    else
      color = ALProgressBar::GradientColor(FBarColor[1], FBarColor[2], k - firstHalf + 1, secondHalf);
    // k counts from where the bar starts growing.
    Integer at = k;
    // Mirrored, the first colour lies at the right or bottom edge: of 200 lines, k = 0 is drawn at
    // 199.
    if (FDirection == pdRightToLeft || FDirection == pdBottomToTop) at = n - 1 - k;
    canvas->Brush()->SetColor(color);
    canvas->FillRect(horizontal ? TRect{at, 0, at + 1, h} : TRect{0, at, w, at + 1});
  }
}

void TALProgressBar::Compose() {
  const Integer w = Width(), h = Height();
  if (MainBitmap->Width() != w || MainBitmap->Height() != h) {
    MainBitmap->SetSize(w, h);
    // TiledBarBitmap was built for the old size. The flag is set before the return below, so a
    // control that was empty rebuilds once it has an area.
    RegenerateBitmap = true;
  }
  if (w <= 0 || h <= 0) return;
  TCanvas* canvas = MainBitmap->Canvas();
  const TRect all{0, 0, w, h};
  // While the properties are being read the bar picture is left out and the flag stays set, so the
  // first Compose afterwards builds it from the final values.
  if (!ComponentState().Contains(csReading) && !ComponentState().Contains(csLoading)) {
    if (!FBarBitmap->Empty()) {
      if (RegenerateBitmap) TileBarBitmap();
      canvas->Draw(0, 0, TiledBarBitmap.get());
    } else if (FBarColorStyle == cs1Color) {
      canvas->Brush()->SetColor(FBarColor[0]);
      canvas->FillRect(all);
    } else {
      if (RegenerateBitmap) GenerateGradient();
      canvas->Draw(0, 0, TiledBarBitmap.get());
    }
    // Cleared for the single colour too, though nothing was built. Leaving that case means a new
    // style or a new bitmap, and both set the flag again.
    RegenerateBitmap = false;
  }

  const bool horizontal = FDirection == pdLeftToRight || FDirection == pdRightToLeft;
  const Integer off = FShowBorder ? 1 : 0;
  const Integer length = (horizontal ? w : h) - 2 * off;
  Integer filled = 0;
  if (FPosition > FMin && FMax != FMin && length > 0) {
    // With Min 0, Max 100, position 50 and a length of 198 this gives 99. The difference of Max
    // and Min is taken in Double, so a very wide range does not overflow it.
    filled = Integer(Round(Double(FPosition - FMin) / std::abs(Double(FMax) - Double(FMin)) * length));
    // Lowering Max leaves the position as it was, so it can lie beyond the range here.
    if (filled > length) filled = length;
  }
  // The bar was drawn at full length; the background now covers the part not reached yet. Each
  // direction trims this rectangle on the side where the bar starts, so the colours keep their
  // place while the bar grows.
  TRect rest{off, off, w - off, h - off};
  switch (FDirection) {
    case pdLeftToRight: rest.Left += filled; break;
    case pdRightToLeft: rest.Right -= filled; break;
    case pdBottomToTop: rest.Bottom -= filled; break;
    case pdTopToBottom: rest.Top += filled; break;
  }
  if (rest.Right > rest.Left && rest.Bottom > rest.Top) {
    canvas->Brush()->SetColor(FBackgroundColor);
    canvas->FillRect(rest);
  }

  if (FShowBorder) {
    canvas->Pen()->SetColor(FBorderColor1);
    canvas->MoveTo(0, h - 1);
    canvas->LineTo(0, 0);
    canvas->LineTo(w - 1, 0);
    canvas->Pen()->SetColor(FBorderColor2);
    canvas->MoveTo(w - 1, 0);
    canvas->LineTo(w - 1, h - 1);
    // LineTo leaves out its end point, so the line runs to -1 to colour the pixel at 0 as well.
    // The bottom left and top right corners thus take the second colour.
    canvas->LineTo(-1, h - 1);
  }

  if (FShowPosText) {
    const String text = PosText();
    canvas->Font()->Assign(Font());
    // A clear brush lets the bar show between the letters. The style goes back to solid below
    // because this canvas is kept for the fills of the next Compose.
    canvas->Brush()->SetStyle(bsClear);
    const TSize size = canvas->TextExtent(text);
    canvas->TextOut((w - size.cx) / 2, (h - size.cy) / 2, text);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

void TALProgressBar::Paint() {
  Compose();
  // The control receives one finished picture, so the steps of the drawing don't show as flicker.
  Canvas()->Draw(0, 0, MainBitmap.get());
}
