// A page of text of every kind, saved as text-sampler.png beside the tests
// for a person to look at.

#include <gtest/gtest.h>

#include "platform/gdi/DC.h"
#include "tests/platform/TextTestUtil.h"

namespace {

// Paints one page with plain faces, an opaque underlined run, DrawText layouts, turned text and a
// stroked outline, moving y down after the upper rows so that they do not overlap. Some kinds of
// text have a colour of their own, so counting pixels shows that they were drawn at all; how they
// look is left to whoever opens the picture.
TEST(TextSampler, DrawsEveryKindOfTextIntoAPicture) {
  TTestCanvas c(480, 360);
  int y = 4;
  for (const char16_t* face : {u"Tahoma", u"Arial", u"Courier New", u"Times New Roman"}) {
    TSelectedFont f(c.DC, face, -11);
    TextOut(c.DC, 4, y, u"The quick brown fox jumps over the lazy dog 0123", -1);
    y += 16;
  }
  {
    LOGFONTW lf = MakeLogFont(u"Segoe UI", -15, FW_BOLD);
    lf.lfUnderline = 1;
    TSelectedFont f(c.DC, lf);
    SetTextColor(c.DC, RGB(0, 0, 160));
    SetBkColor(c.DC, RGB(255, 255, 160));
    SetBkMode(c.DC, OPAQUE);
    TextOut(c.DC, 4, y, u"Bold underlined, opaque", -1);
    y += 24;
  }
  SetBkMode(c.DC, TRANSPARENT);
  SetTextColor(c.DC, 0);
  {
    TSelectedFont f(c.DC, u"Tahoma", -11);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT r{4, y, 160, y + 60};
    FrameRect(c.DC, &r, black);
    DrawText(c.DC, u"Word break: a long text that wraps over &several lines in the box", -1, &r,
             DT_WORDBREAK | DT_CENTER);
    RECT r2{170, y, 300, y + 16};
    FrameRect(c.DC, &r2, black);
    DrawText(c.DC, u"End ellipsis on a long single line", -1, &r2, DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);
    RECT r3{170, y + 20, 300, y + 36};
    FrameRect(c.DC, &r3, black);
    DrawText(c.DC, u"C:\\Program Files\\Quenvar\\very\\deep\\file.txt", -1, &r3, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  }
  SetTextColor(c.DC, RGB(160, 0, 0));
  // All four runs turn about the same point, (360, 220), and so fan out from it.
  for (int esc : {900, -900, 450, 1800}) {
    TSelectedFont f(c.DC, u"Arial", -13, FW_NORMAL, esc);
    TextOut(c.DC, 360, 220, u"Rotated text", -1);
  }
  {
    TSelectedFont f(c.DC, u"Arial", -48, FW_BOLD);
    BeginPath(c.DC);
    TextOut(c.DC, 10, 280, u"Outline", -1);
    EndPath(c.DC);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 128, 0));
    HGDIOBJ old = SelectObject(c.DC, pen);
    StrokePath(c.DC);
    // The pen is taken out of the DC before it is deleted, as GDI requires.
    SelectObject(c.DC, old);
    DeleteObject(pen);
  }
  // These checks do not end the test when they fail, so the picture is still saved for inspection.
  EXPECT_GT(CountColor(c, RGB(0, 128, 0)), 200);
  EXPECT_GT(CountColor(c, RGB(160, 0, 0)), 200);
  EXPECT_GT(CountColor(c, RGB(255, 255, 160)), 200);
  EXPECT_TRUE(SaveSurfaceToPng(*qvGdi::DCSurface(c.DC), "text-sampler.png"));
}

}  // namespace
