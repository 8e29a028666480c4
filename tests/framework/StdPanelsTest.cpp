// Panels, bevels and images as they draw: bevel edges and captions at known
// pixels, children kept inside the bevels, pictures placed and stretched.

#include "framework/ExtCtrls.h"
#include "tests/framework/ControlTestSupport.h"

namespace fwtest {
namespace {

// Paints panels, bevels and images into a bitmap and compares single pixels and layout rectangles
// with values worked out by hand. SetUp shows a borderless white form of 300 by 200, and the tests
// place their controls on it. Shot then renders the panel or the whole form, so pixel positions
// are relative to whichever control was passed. Expected numbers depend on the form's size, its
// colour and the default bevels.
class StdPanels : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    Form = new TForm(Application);
    // Keeps the form at the bounds given below instead of letting it be repositioned.
    Form->SetPosition(poDesigned);
    // Without a frame the client area equals the bounds, which the alClient rectangles below rely
    // on.
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 300, 200);
    Form->SetColor(clWhite);
    Form->Show();
    Pump();
  }
  // What a windowed control draws, itself and its graphic children.
  std::unique_ptr<TBitmap> Shot(TWinControl* Control) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(Control->Width(), Control->Height());
    Control->PaintTo(bmp->Canvas()->Handle(), 0, 0);
    return bmp;
  }
  TForm* Form = nullptr;
};

TEST_F(StdPanels, APanelDrawsItsBevelsAndCentredCaption) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 0, 120, 40);
  panel->SetColor(clSilver);
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  panel->SetCaption(u"Properties");
  Pump();
  auto bmp = Shot(panel);
  TCanvas* c = bmp->Canvas();
  // Pixels returns plain RGB values, so the system colours must be converted before comparing.
  const TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  // raised outside: light top and left, dark bottom and right, two pixels wide
  EXPECT_EQ(c->Pixels(0, 10), light);
  EXPECT_EQ(c->Pixels(1, 10), light);
  EXPECT_EQ(c->Pixels(60, 0), light);
  // The panel is 120 wide, so 119 is its last column.
  EXPECT_EQ(c->Pixels(119, 10), dark);
  EXPECT_EQ(c->Pixels(60, 39), dark);
  // lowered inside it: dark top and left
  EXPECT_EQ(c->Pixels(2, 10), dark);
  EXPECT_EQ(c->Pixels(60, 3), dark);
  // At width 2 the outer bevel fills columns 118 and 119 on the right, and the inner one 116 and
  // 117.
  EXPECT_EQ(c->Pixels(116, 10), light);
  EXPECT_EQ(c->Pixels(10, 10), clSilver);
  // the caption: ink in the middle, none near the sides
  auto inked = [&](Integer x0, Integer x1) {
    // The bevels take four pixels at top and bottom, so rows 6 to 33 hold nothing but background
    // and caption.
    for (Integer y = 6; y < 34; ++y)
      for (Integer x = x0; x < x1; ++x)
        if (c->Pixels(x, y) != clSilver) return true;
    return false;
  };
  EXPECT_TRUE(inked(40, 80));
  EXPECT_FALSE(inked(6, 20));
  EXPECT_FALSE(inked(100, 114));
  panel->SetCaption(u"");
  EXPECT_FALSE([&] {
    auto blank = Shot(panel);
    for (Integer x = 40; x < 80; ++x)
      if (blank->Canvas()->Pixels(x, 20) != clSilver) return true;
    return false;
  }());
}

TEST_F(StdPanels, ChildrenOfAPanelStayInsideItsBevelsAndBorder) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetAlign(alClient);
  auto* inner = new TTestPanel(Form);
  inner->SetParent(panel);
  inner->SetAlign(alClient);
  // A new panel has one raised outer bevel of width 1, taking a pixel from each side.
  EXPECT_EQ(inner->BoundsRect(), Rect(1, 1, 299, 199));
  panel->SetBevelInner(bvRaised);
  panel->SetBorderWidth(3);
  // Outer bevel 1, inner bevel 1 and border 3 add up to an inset of 5.
  EXPECT_EQ(inner->BoundsRect(), Rect(5, 5, 295, 195));
  panel->SetBevelOuter(bvNone);
  panel->SetBevelInner(bvNone);
  // With both bevels gone, the border of 3 remains.
  EXPECT_EQ(inner->BoundsRect(), Rect(3, 3, 297, 197));
}

TEST_F(StdPanels, BevelShapesDrawTheirEdges) {
  auto* bevel = new TBevel(Form);
  bevel->SetParent(Form);
  bevel->SetBounds(10, 10, 50, 30);
  const TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  struct TCase {
    TBevelShape Shape;
    TBevelStyle Style;
    TPoint At;
    TColor Expected;
  };
  // The bevel covers columns 10 to 59 and rows 10 to 39 of the form. A line shape is two pixels
  // thick: lowered, bsTopLine is dark in row 10 and light in row 11. White means the form shows
  // through.
  const TCase cases[] = {
      {bsBox, bsLowered, {10, 20}, dark},        {bsBox, bsLowered, {59, 20}, light},
      {bsBox, bsRaised, {30, 10}, light},        {bsBox, bsRaised, {30, 39}, dark},
      {bsTopLine, bsLowered, {30, 10}, dark},    {bsTopLine, bsLowered, {30, 11}, light},
      {bsTopLine, bsLowered, {30, 39}, clWhite}, {bsBottomLine, bsLowered, {30, 39}, light},
      {bsLeftLine, bsRaised, {10, 20}, light},   {bsSpacer, bsLowered, {10, 20}, clWhite},
  };
  for (const TCase& k : cases) {
    bevel->SetShape(k.Shape);
    bevel->SetStyle(k.Style);
    auto bmp = Shot(Form);
    EXPECT_EQ(bmp->Canvas()->Pixels(k.At.X, k.At.Y), k.Expected)
        << "shape " << int(k.Shape) << " style " << int(k.Style) << " at " << k.At.X << "," << k.At.Y;
  }
}

TEST_F(StdPanels, AnImageDrawsItsPictureAtItsPlaceStretchedOrCentred) {
  auto* image = new TImage(Form);
  image->SetParent(Form);
  image->SetBounds(20, 20, 40, 20);
  TBitmap pic;
  pic.SetSize(4, 2);
  pic.Canvas()->Brush()->SetColor(clRed);
  pic.Canvas()->FillRect(Rect(0, 0, 4, 2));
  image->Picture()->SetGraphic(&pic);
  EXPECT_EQ(image->DestRect(), Rect(0, 0, 4, 2));
  // DestRect is relative to the image, pixels to the form: 21,21 is 1,1 in the image, inside the 4
  // by 2 picture, while 30,30 lies beyond it.
  EXPECT_EQ(Shot(Form)->Canvas()->Pixels(21, 21), clRed);
  EXPECT_EQ(Shot(Form)->Canvas()->Pixels(30, 30), clWhite);

  image->SetStretch(true);
  EXPECT_EQ(image->DestRect(), Rect(0, 0, 40, 20));
  EXPECT_EQ(Shot(Form)->Canvas()->Pixels(58, 38), clRed);
  image->SetProportional(true);
  image->SetCenter(true);
  image->SetBounds(20, 20, 40, 40);
  // Keeping the 2 to 1 ratio, the picture grows to 40 by 20; centring leaves (40 - 20) / 2 = 10
  // above and below.
  EXPECT_EQ(image->DestRect(), Rect(0, 10, 40, 30));
  image->SetStretch(false);
  image->SetProportional(false);
  // Centring is still on: (40 - 4) / 2 = 18 across and (40 - 2) / 2 = 19 down.
  EXPECT_EQ(image->DestRect(), Rect(18, 19, 22, 21));
  image->SetAutoSize(true);
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Height(), 2);
}

}  // namespace
}  // namespace fwtest
