/*
 * Checks colours, fonts, pens, brushes and canvases, mostly by drawing on small bitmaps and
 * reading single pixels back. The drawing objects report real changes through OnChange and can
 * share system handles with each other. A canvas applies its font, pen and brush to the device
 * context when it draws or hands out its handle, so changes between two drawings must show in the
 * second. Several tests go down to raw GDI calls to confirm that objects and handles agree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Streams.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"

namespace {

// A 32-bit bitmap filled with one colour.
std::unique_ptr<TBitmap> Filled(Integer w, Integer h, TColor color, TPixelFormat format = pf32bit) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  // The brush keeps this colour after the fill, so tests that draw further on the bitmap set their
  // own.
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

struct TCounter {
  int Count = 0;
  TNotifyEvent Event() {
    // The event holds a pointer to this counter, which must therefore stay in place while the
    // event can fire.
    return TNotifyEvent([this](TObject*) { ++Count; });
  }
};

}  // namespace

TEST(GraphicsColor, SystemColoursResolveAndOthersPassThrough) {
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(cl3DDkShadow), GetSysColor(COLOR_3DDKSHADOW));
  // Red is the lowest byte and blue the third, so pure red is 0x0000FF.
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(clNone, 0x1FFFFFFF);
  EXPECT_EQ(clDefault, 0x20000000);
  // System colours carry 0xFF in the top byte and the system index in the low one, here 13 for
  // COLOR_HIGHLIGHT.
  EXPECT_EQ(uint32_t(clHighlight), 0xFF00000Du);
}

TEST(GraphicsColor, NamesAndNumbersConvertBothWays) {
  struct {
    // A colour without a name is written as $ and eight hex digits; reading accepts both forms.
    TColor Color;
    const char16_t* Text;
  } cases[] = {{clRed, u"clRed"}, {clBtnFace, u"clBtnFace"}, {clNone, u"clNone"}, {0x123456, u"$00123456"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToString(c.Color), String(c.Text));
    EXPECT_EQ(StringToColor(c.Text), c.Color);
  }
  EXPECT_EQ(StringToColor(u"CLFUCHSIA"), clFuchsia);
  EXPECT_THROW(StringToColor(u"clNoSuchColour"), EConvertError);
}

TEST(GraphicsObjects, EachChangeNotifiesOnceAndEqualValuesNotAtAll) {
  TFont font;
  TCounter n;
  font.OnChange = n.Event();
  font.SetHeight(-20);
  font.SetHeight(-20);
  font.SetStyle({fsBold, fsItalic});
  font.SetColor(clRed);
  font.SetColor(clRed);
  font.SetName(u"Arial");
  // One each for height, style, colour and name; the repeated height and colour add nothing.
  EXPECT_EQ(n.Count, 4);
  TFont other;
  other.Assign(&font);
  TCounter m;
  // Attached only after the first Assign, so the second one copies equal values and must stay
  // silent.
  other.OnChange = m.Event();
  other.Assign(&font);
  EXPECT_EQ(m.Count, 0);
  TFont third;
  third.OnChange = m.Event();
  third.Assign(&font);
  // Several properties differ this time, yet one Assign gives one notice.
  EXPECT_EQ(m.Count, 1);
  EXPECT_EQ(third.Name(), u"Arial");
  EXPECT_EQ(third.Color(), clRed);
  EXPECT_EQ(third.Style(), TFontStyles({fsBold, fsItalic}));

  TPen pen;
  TBrush brush;
  TCounter p, b;
  pen.OnChange = p.Event();
  brush.OnChange = b.Event();
  pen.SetWidth(2);
  pen.SetMode(pmXor);
  pen.SetMode(pmXor);
  brush.SetStyle(bsClear);
  brush.SetColor(clBlue);  // a colour makes a clear brush solid
  EXPECT_EQ(p.Count, 2);
  // Setting the style and setting the colour count once each, although the colour also turns the
  // style back to solid.
  EXPECT_EQ(b.Count, 2);
  EXPECT_EQ(brush.Style(), bsSolid);
}

// A font takes the screen's resolution as it is when the font is made.
TEST(GraphicsObjects, AFontTakesTheScreensResolutionOfItsMaking) {
  TFont before;
  qvGdi::SetScreenPixelsPerInch(144);
  TFont after;
  // The resolution is shared by all fonts made later, so it is set back to 96 before the checks.
  qvGdi::SetScreenPixelsPerInch(96);
  EXPECT_EQ(96, before.PixelsPerInch());
  EXPECT_EQ(144, after.PixelsPerInch());
}

TEST(GraphicsObjects, EqualObjectsShareOneHandleUntilOneChanges) {
  TFont a, b;
  a.SetName(u"Courier New");
  b.SetName(u"Courier New");
  // Two separate objects with equal properties get the same system font.
  EXPECT_EQ(a.Handle(), b.Handle());
  // Only b moves to another handle; the change must not reach a through the font they shared.
  b.SetSize(20);
  EXPECT_NE(a.Handle(), b.Handle());
  LOGFONTW lf{};
  ASSERT_GT(GetObjectW(b.Handle(), sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, b.Height());
  // At 96 pixels per inch 20 points are 20 * 96 / 72 = 26.7 pixels, so the height is rounded, but
  // the size must still read as 20.
  EXPECT_EQ(b.Size(), 20);
  EXPECT_EQ(String(lf.lfFaceName), u"Courier New");
}

TEST(GraphicsObjects, AdoptedHandlesAreReadBack) {
  TFont font;
  LOGFONTW lf{};
  // A negative height means the height of the characters without the internal leading, and must
  // come back with its sign.
  lf.lfHeight = -17;
  lf.lfWeight = FW_BOLD;
  lf.lfUnderline = 1;
  std::u16string face = u"Tahoma";
  // Copies no terminator; the zero-filled structure supplies it.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT h = CreateFontIndirectW(&lf);
  // The font takes over the handle, so the test does not delete it. Its properties are then read
  // from the handle, as they are for the brush and pen below.
  font.SetHandle(h);
  EXPECT_EQ(font.Handle(), h);
  EXPECT_EQ(font.Height(), -17);
  EXPECT_EQ(font.Style(), TFontStyles({fsBold, fsUnderline}));

  TBrush brush;
  brush.SetHandle(CreateHatchBrush(HS_CROSS, RGB(1, 2, 3)));
  EXPECT_EQ(brush.Style(), bsCross);
  EXPECT_EQ(brush.Color(), TColor(RGB(1, 2, 3)));
  TPen pen;
  pen.SetHandle(CreatePen(PS_DOT, 1, RGB(9, 8, 7)));
  EXPECT_EQ(pen.Style(), psDot);
  EXPECT_EQ(pen.Color(), TColor(RGB(9, 8, 7)));
  EXPECT_EQ(Rop2ToPenMode(R2_XORPEN), pmXor);
  EXPECT_EQ(PenModeToRop2(pmNot), R2_NOT);
}

TEST(GraphicsCanvas, DrawsFillsLinesAndPixelsOnKnownPixels) {
  auto bmp = Filled(8, 6, clWhite);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clRed);
  // Right and bottom are excluded: pixels 1 and 2 in each direction turn red, and (3, 3) stays
  // white.
  c->FillRect(Rect(1, 1, 3, 3));
  c->Pen()->SetColor(clBlue);
  c->MoveTo(0, 5);
  c->LineTo(4, 5);  // the end point is left out
  c->SetPixels(7, 0, clLime);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clBlack);
  // The frame runs over x 5 to 7 and y 1 to 3, which leaves (6, 2) as the one pixel inside.
  c->Rectangle(5, 1, 8, 4);  // clear brush: only the frame
  EXPECT_EQ(c->Pixels(1, 1), clRed);
  EXPECT_EQ(c->Pixels(2, 2), clRed);
  EXPECT_EQ(c->Pixels(3, 3), clWhite);
  EXPECT_EQ(c->Pixels(3, 5), clBlue);
  EXPECT_EQ(c->Pixels(4, 5), clWhite);
  EXPECT_EQ(c->Pixels(7, 0), clLime);
  EXPECT_EQ(c->Pixels(5, 1), clBlack);
  EXPECT_EQ(c->Pixels(6, 2), clWhite);
  EXPECT_EQ(c->PenPos(), Point(4, 5));
}

TEST(GraphicsCanvas, PenModeAppliesAsRasterOperation) {
  auto bmp = Filled(4, 1, clWhite);
  TCanvas* c = bmp->Canvas();
  // This mode inverts what is on the bitmap and ignores the pen's colour. The first line turns
  // pixels 0 and 1 black; the second covers only pixel 0 and turns it white again.
  c->Pen()->SetMode(pmNot);
  c->MoveTo(0, 0);
  c->LineTo(2, 0);
  EXPECT_EQ(c->Pixels(0, 0), clBlack);
  c->MoveTo(0, 0);
  c->LineTo(1, 0);  // drawn twice erases
  EXPECT_EQ(c->Pixels(0, 0), clWhite);
  EXPECT_EQ(c->Pixels(1, 0), clBlack);
}

TEST(GraphicsCanvas, TextUsesFontColourAndClearBrushKeepsBackground) {
  auto bmp = Filled(60, 20, clWhite);
  TCanvas* c = bmp->Canvas();
  c->Font()->SetColor(clBlue);
  c->Brush()->SetColor(clYellow);
  const TSize ext = c->TextExtent(u"Wg");
  EXPECT_GT(ext.cx, 0);
  EXPECT_GT(ext.cy, 0);
  EXPECT_EQ(c->TextWidth(u""), 0);
  c->TextOut(0, 0, u"Wg");
  int blue = 0, yellow = 0;
  for (int y = 0; y < ext.cy; ++y)
    for (int x = 0; x < ext.cx; ++x) {
      // The shapes of the letters depend on the font, so the test only asks that both exact
      // colours occur.
      blue += c->Pixels(x, y) == clBlue;
      yellow += c->Pixels(x, y) == clYellow;
    }
  EXPECT_GT(blue, 0);
  EXPECT_GT(yellow, 0);  // opaque background in the brush colour
  // TextOut moves the pen to the right end of the text, on the same top line.
  EXPECT_EQ(c->PenPos(), Point(ext.cx, 0));

  // White wipes out the yellow of the first text, which the loop below would otherwise find.
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 60, 20));
  // Must come after SetColor, because setting a colour makes a clear brush solid.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(0, 0, u"Wg");
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_NE(c->Pixels(x, y), clYellow);
}

TEST(GraphicsCanvas, TextRectClipsAndFormatsText) {
  auto bmp = Filled(40, 20, clWhite);
  TCanvas* c = bmp->Canvas();
  c->Font()->SetColor(clBlack);
  // Four wide letters cannot fit into 3 pixels, so any mark from x = 3 on would mean that clipping
  // failed.
  c->TextRect(Rect(0, 0, 3, 20), 0, 0, u"WWWW");
  for (int y = 0; y < 20; ++y)
    for (int x = 3; x < 40; ++x) ASSERT_EQ(c->Pixels(x, y), clWhite);
  TRect r = Rect(0, 0, 1000, 0);
  String text = u"ab";
  // With tfCalcRect the rectangle is fitted to the text instead: the width shrinks from 1000 and
  // the height grows from 0.
  c->TextRect(r, text, {tfCalcRect, tfSingleLine});
  EXPECT_EQ(r.Width(), c->TextWidth(u"ab"));
  EXPECT_EQ(r.Height(), c->TextHeight(u"ab"));
}

TEST(GraphicsCanvas, CopyRectAndDrawUseTheCopyMode) {
  auto src = Filled(4, 4, clRed);
  auto dst = Filled(8, 8, clWhite);
  // The 4 by 4 source lands on pixels 2 to 5, so (6, 6) is just outside.
  dst->Canvas()->CopyRect(Rect(2, 2, 6, 6), src->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(dst->Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(dst->Canvas()->Pixels(6, 6), clWhite);
  // DSTINVERT inverts the target and ignores the source, so the red bitmap only sets the area:
  // white becomes black.
  dst->Canvas()->SetCopyMode(TCopyMode(DSTINVERT));
  dst->Canvas()->Draw(0, 0, src.get());
  EXPECT_EQ(dst->Canvas()->Pixels(0, 0), clBlack);  // white inverted
  // The copy mode stays until it is changed, so it must be put back before the stretched copy.
  dst->Canvas()->SetCopyMode(TCopyMode(SRCCOPY));
  dst->Canvas()->StretchDraw(Rect(0, 0, 8, 8), src.get());
  EXPECT_EQ(dst->Canvas()->Pixels(7, 7), clRed);
}

TEST(GraphicsCanvas, BrushCopyReplacesTheKeyColourWithTheBrush) {
  auto src = Filled(4, 1, clFuchsia);
  src->Canvas()->SetPixels(1, 0, clGreen);
  auto dst = Filled(4, 1, clWhite);
  dst->Canvas()->Brush()->SetColor(clBlue);
  // Pixels in the key colour take the brush's blue, while the green pixel is copied as it is.
  dst->Canvas()->BrushCopy(Rect(0, 0, 4, 1), src.get(), Rect(0, 0, 4, 1), clFuchsia);
  EXPECT_EQ(dst->Canvas()->Pixels(0, 0), clBlue);
  EXPECT_EQ(dst->Canvas()->Pixels(1, 0), clGreen);
}

TEST(GraphicsCanvas, WithoutAHandleDrawingRaises) {
  TCanvas c;
  EXPECT_THROW(c.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
  // An adopted DC is used and never freed by the canvas.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(2, 2, 1, 32, nullptr);
  // A new memory DC holds only a 1 by 1 monochrome bitmap, so a real one is selected, and the old
  // one is kept to be put back.
  HGDIOBJ old = SelectObject(dc, b);
  c.SetHandle(dc);
  c.Brush()->SetColor(clRed);
  c.FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(GetPixel(dc, 1, 1), COLORREF(clRed));
  // Detaches the canvas before the DC is deleted, so it does not keep a dead handle.
  c.SetHandle(nullptr);
  EXPECT_FALSE(c.HandleAllocated());
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  // Succeeds only if the canvas has left the DC alone.
  EXPECT_TRUE(DeleteDC(dc));
  DeleteObject(b);
}

TEST(GraphicsCanvas, TheHandleCarriesTheCanvasFontPenAndBrush) {
  auto bmp = Filled(80, 40, clWhite);
  TCanvas* c = bmp->Canvas();
  c->Font()->SetSize(24);
  c->Pen()->SetColor(clRed);
  c->Brush()->SetColor(clLime);
  // Taken before any canvas drawing, and again after each change.
  for (int round = 0; round < 2; ++round) {
    // Fetched again in each round: the call selects the current objects, so round two must see the
    // font, pen and brush changed at the end of round one.
    HDC dc = c->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), HGDIOBJ(c->Font()->Handle()));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), HGDIOBJ(c->Pen()->Handle()));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(c->Brush()->Handle()));
    SIZE measured{};
    // Plain GDI measures with the selected font, so a match with TextExtent shows that both use
    // the same one.
    ASSERT_TRUE(GetTextExtentPoint32(dc, u"Wg", 2, &measured));
    const TSize ext = c->TextExtent(u"Wg");
    EXPECT_EQ(measured.cx, ext.cx);
    EXPECT_EQ(measured.cy, ext.cy);
    c->Font()->SetSize(9);
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clYellow);
  }
}

TEST(GraphicsCanvas, LockNestsAndCountsAndEachDrawingNotifies) {
  auto bmp = Filled(2, 2, clWhite);
  TCanvas* c = bmp->Canvas();
  c->Lock();
  // A second lock from the same thread must not block; each Lock needs its own Unlock.
  c->Lock();
  EXPECT_EQ(c->LockCount(), 2);
  c->Unlock();
  c->Unlock();
  EXPECT_EQ(c->LockCount(), 0);
  c->Unlock();  // unbalanced: ignored
  EXPECT_EQ(c->LockCount(), 0);
  TCounter changing, changed;
  c->OnChanging = changing.Event();
  c->OnChange = changed.Event();
  c->FillRect(Rect(0, 0, 1, 1));
  c->Pen()->SetColor(clRed);  // not a drawing
  // One fill gives one notice before and one after; the pen change in between adds none.
  EXPECT_EQ(changing.Count, 1);
  EXPECT_EQ(changed.Count, 1);
}

TEST(GraphicsObjects, PublishedPropertiesReadAndWriteAsFormResourcesDo) {
  TFont font;
  struct {
    const char16_t* Name;
    const char16_t* Value;
  } props[] = {{u"Name", u"Segoe UI"},     {u"Height", u"-13"},           {u"Style", u"[fsBold,fsUnderline]"},
               {u"Color", u"clHighlight"}, {u"Charset", u"ANSI_CHARSET"}, {u"Pitch", u"fpFixed"}};
  int changes = 0;
  font.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  // Each value goes in as text by property name and must read back as the same text, without the
  // spaces a set might otherwise have.
  for (const auto& p : props) {
    const TPropInfo* info = GetPropInfo(&font, p.Name);
    ASSERT_NE(info, nullptr) << String(p.Name).size();
    SetPropValueText(&font, info, p.Value);
    EXPECT_EQ(GetPropValueText(&font, info), String(p.Value));
  }
  // One notice per property, so each of the six values differs from the one before it.
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(font.Style(), TFontStyles({fsBold, fsUnderline}));
  // Size is derived from Height, so storing it as well would record the same fact twice.
  EXPECT_FALSE(IsStoredProp(&font, GetPropInfo(&font, u"Size")));
  TPen pen;
  SetPropValueText(&pen, GetPropInfo(&pen, u"Mode"), u"pmXor");
  EXPECT_EQ(pen.Mode(), pmXor);
  TBrush brush;
  EXPECT_TRUE(IsDefaultPropValue(&brush, GetPropInfo(&brush, u"Color")));
  SetPropValueText(&brush, GetPropInfo(&brush, u"Style"), u"bsClear");
  EXPECT_EQ(brush.Style(), bsClear);
}

TEST(GraphicsCanvas, APatternBitmapBrushTilesFromTheOrigin) {
  auto pattern = Filled(2, 1, clRed);
  pattern->Canvas()->SetPixels(1, 0, clBlue);
  auto bmp = Filled(5, 1, clWhite);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetBitmap(pattern.get());
  // The brush refers to the caller's bitmap and makes no copy, so the pattern must stay alive
  // while it is in use.
  EXPECT_EQ(c->Brush()->Bitmap(), pattern.get());
  c->FillRect(Rect(1, 0, 5, 1));
  EXPECT_EQ(c->Pixels(0, 0), clWhite);
  // Tiles are counted from the bitmap's origin, with red on even and blue on odd x. The fill
  // starts at x = 1 and so begins with blue, not with the pattern's first pixel.
  EXPECT_EQ(c->Pixels(1, 0), clBlue);
  EXPECT_EQ(c->Pixels(2, 0), clRed);
  EXPECT_EQ(c->Pixels(3, 0), clBlue);
  // Back to a plain colour.
  c->Brush()->SetBitmap(nullptr);
  c->Brush()->SetColor(clLime);
  c->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(c->Pixels(0, 0), clLime);
}

TEST(GraphicsObjects, TakingAnotherObjectsHandleSharesIt) {
  auto a = std::make_unique<TFont>();
  a->SetName(u"Arial");
  TFont b;
  b.SetHandle(a->Handle());  // freed once, by whichever goes last
  EXPECT_EQ(b.Handle(), a->Handle());
  EXPECT_EQ(b.Name(), u"Arial");
  // Destroying the first owner must not free the font while b still uses it; the query below
  // succeeds only on a live handle.
  a.reset();
  LOGFONTW lf{};
  EXPECT_GT(GetObjectW(b.Handle(), sizeof lf, &lf), 0);
}
