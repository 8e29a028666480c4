// Font mapping, logical fonts and text metrics.

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "core/Locale.h"

#include "platform/text/Fonts.h"
#include "tests/platform/TextTestUtil.h"

namespace {

// Checks how requested faces and sizes become real fonts, and what a DC then reports about them.
// Some tests go straight to RealizeFont and look at the family and the advances; others select a
// font into a small canvas's DC and read GetTextMetrics or Extent, where the size of the bitmap
// does not matter. The rest follow font handles through creation, reading back, deletion and
// enumeration. The character set test changes the locale of the whole process and has to put it
// back. MulDiv turns point sizes into pixels, rounding to the nearest for values that are not
// negative.
int MulDiv(int a, int b, int c) { return int((int64_t(a) * b + c / 2) / c); }

// An unknown face falls to DejaVu Sans while an empty name gives MS Sans Serif, so the two have
// separate defaults. The shell names part ways as well: MS Shell Dlg 2 leads to Tahoma, MS Shell
// Dlg to MS Sans Serif.
TEST(TextFont, NamedFacesMapToTheConfiguredFonts) {
  const struct {
    const char16_t* Face;
    const char* Family;
  } cases[] = {
      {u"Tahoma", "Tahoma"},
      {u"Segoe UI", "Tahoma"},
      {u"MS Sans Serif", "MS Sans Serif"},
      {u"MS Shell Dlg 2", "Tahoma"},
      {u"MS Shell Dlg", "MS Sans Serif"},
      {u"Microsoft Sans Serif", "MS Sans Serif"},
      {u"Verdana", "DejaVu Sans"},
      {u"Arial", "Liberation Sans"},
      {u"Courier New", "Liberation Mono"},
      {u"Times New Roman", "Liberation Serif"},
      {u"No Such Face", "DejaVu Sans"},
      {u"", "MS Sans Serif"},
  };
  for (const auto& c : cases) {
    auto f = qvText::RealizeFont(MakeLogFont(c.Face, -11));
    // The face is narrowed character by character for the message, which works because the names
    // in the table are plain ASCII.
    EXPECT_EQ(f->Family, c.Family) << std::string(c.Face, c.Face + std::char_traits<char16_t>::length(c.Face));
  }
  // Bold and italic requests find the styled files of the family.
  auto bold = qvText::RealizeFont(MakeLogFont(u"Arial", -20, FW_BOLD));
  auto regular = qvText::RealizeFont(MakeLogFont(u"Arial", -20));
  EXPECT_GT(bold->Advance(U'm'), regular->Advance(U'm'));
  // Tahoma has a bold face of its own; MS Sans Serif, as a raster font, is
  // drawn twice a pixel apart, one pixel wider a character.
  auto tahomaBold = qvText::RealizeFont(MakeLogFont(u"Tahoma", -11, FW_BOLD));
  auto tahoma = qvText::RealizeFont(MakeLogFont(u"Tahoma", -11));
  EXPECT_EQ(tahomaBold->Family, "Tahoma");
  EXPECT_GT(tahomaBold->Advance(U'm'), tahoma->Advance(U'm'));
  auto sansBold = qvText::RealizeFont(MakeLogFont(u"MS Sans Serif", -11, FW_BOLD));
  auto sans = qvText::RealizeFont(MakeLogFont(u"MS Sans Serif", -11));
  EXPECT_EQ(sansBold->Advance(U'm'), sans->Advance(U'm') + 1);
}

// A face of bitmaps only comes in its own sizes: the largest whose
// character height does not pass the request, else the smallest.
TEST(TextFont, ARasterFaceTakesTheNearestSizeItHas) {
  // Negative heights ask for a character height, positive ones for a cell height. So -13 takes the
  // 16 pixel cell but 13 takes the 13 pixel one, and 15 stays at 13 because 16 would pass it. -8
  // and 10 lie below the smallest size and still get 13.
  const struct {
    int Height;  // requested
    int Cell;    // cell height of the size taken
  } cases[] = {{-8, 13}, {-11, 13}, {-12, 13}, {-13, 16}, {-16, 20}, {-40, 20}, {13, 13}, {15, 13}, {16, 16}, {10, 13}};
  TTestCanvas c(8, 8);
  for (const auto& k : cases) {
    TSelectedFont f(c.DC, u"MS Sans Serif", k.Height);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetrics(c.DC, &tm));
    EXPECT_EQ(tm.tmHeight, k.Cell) << k.Height;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << k.Height;
    EXPECT_GT(Extent(c.DC, u"Hello").cx, 0) << k.Height;
  }
}

// Point sizes at two resolutions, as the layers above turn them into heights.
TEST(TextFont, MetricsOfMappedFontsAtTwoResolutions) {
  const struct {
    const char16_t* Face;
    int Points, Dpi;
    int Height, Ascent, Descent, Internal, Ave;
    int HelloWidth;
  } cases[] = {
      {u"Tahoma", 8, 96, 13, 11, 2, 2, 7, 54},       {u"Tahoma", 8, 120, 16, 13, 3, 3, 8, 66},
      {u"Segoe UI", 9, 96, 14, 12, 2, 2, 7, 62},     {u"Segoe UI", 9, 120, 18, 15, 3, 3, 9, 72},
      {u"Arial", 8, 96, 12, 10, 2, 1, 6, 54},        {u"Arial", 8, 120, 15, 12, 3, 2, 8, 67},
      {u"Courier New", 10, 96, 15, 11, 4, 2, 8, 88}, {u"Courier New", 10, 120, 19, 14, 5, 2, 10, 110},
  };
  TTestCanvas c(8, 8);
  for (const auto& k : cases) {
    // The sign is put on after the division because MulDiv truncates towards zero. 8 pt at 120 dpi
    // is 13.33 pixels: (960 + 36) / 72 gives 13, so h is -13, whereas a negative argument would
    // give -924 / 72 = -12.
    const int h = -MulDiv(k.Points, k.Dpi, 72);
    TSelectedFont f(c.DC, k.Face, h);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetrics(c.DC, &tm));
    const SIZE s = Extent(c.DC, u"Hello World");
    // The face is shown as the code of its first letter, 84 for Tahoma; the initials in the table
    // differ, so that is enough to tell the faces apart.
    SCOPED_TRACE(testing::Message() << k.Points << " pt at " << k.Dpi << " dpi, face " << int(k.Face[0]));
    EXPECT_EQ(tm.tmHeight, k.Height);
    EXPECT_EQ(tm.tmAscent, k.Ascent);
    EXPECT_EQ(tm.tmDescent, k.Descent);
    EXPECT_EQ(tm.tmInternalLeading, k.Internal);
    EXPECT_EQ(tm.tmAveCharWidth, k.Ave);
    EXPECT_EQ(s.cx, k.HelloWidth);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // With h negative the sum is the cell less the em: 13 + (-11) = 2 for Tahoma at 8 pt and 96
    // dpi.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight + h) << "the em is the requested character height";
    EXPECT_EQ(s.cy, tm.tmHeight);
  }
}

TEST(TextFont, PositiveHeightIsTheCellHeight) {
  TTestCanvas c(8, 8);
  // These faces scale, so a cell height is met exactly, unlike the raster face, which gives 13 for
  // a request of 10.
  for (int h : {10, 13, 16, 24, 40})
    for (const char16_t* face : {u"Tahoma", u"Arial", u"Courier New", u"Times New Roman"}) {
      TSelectedFont f(c.DC, face, h);
      TEXTMETRICW tm{};
      GetTextMetrics(c.DC, &tm);
      EXPECT_EQ(tm.tmHeight, h);
    }
}

TEST(TextFont, MetricsDescribeTheFont) {
  TTestCanvas c(8, 8);
  {
    LOGFONTW lf = MakeLogFont(u"Courier New", -13, FW_BOLD);
    lf.lfItalic = lf.lfUnderline = 1;
    lf.lfCharSet = GB2312_CHARSET;
    TSelectedFont f(c.DC, lf);
    TEXTMETRICW tm{};
    GetTextMetrics(c.DC, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_NE(tm.tmItalic, 0);
    EXPECT_NE(tm.tmUnderlined, 0);
    EXPECT_EQ(tm.tmStruckOut, 0);
    EXPECT_EQ(tm.tmCharSet, GB2312_CHARSET);
    EXPECT_EQ(tm.tmBreakChar, u' ');
    // Fixed pitch: the oddly named bit is clear; every glyph has one width.
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
    EXPECT_EQ(Extent(c.DC, u"iiii").cx, Extent(c.DC, u"MMMM").cx);
  }
  {
    TSelectedFont f(c.DC, u"Tahoma", -11);
    TEXTMETRICW tm{};
    GetTextMetrics(c.DC, &tm);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    // A set bit means that the widths vary, the reverse of what its name suggests.
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_LT(Extent(c.DC, u"iiii").cx, Extent(c.DC, u"MMMM").cx);
  }
}

TEST(TextFont, TheDefaultSetIsTheOneOfTheUsersLocale) {
  TTestCanvas c(8, 8);
  const struct {
    const char* Locale;
    BYTE Default;
  } cases[] = {{"zh_CN.utf8", GB2312_CHARSET},   {"zh_TW.utf8", CHINESEBIG5_CHARSET}, {"ar_SA.utf8", ARABIC_CHARSET},
               {"ja_JP.utf8", SHIFTJIS_CHARSET}, {"ru_RU.utf8", RUSSIAN_CHARSET},     {"de_DE.utf8", ANSI_CHARSET}};
  // Kept as a string of its own because a later setlocale call may overwrite the buffer returned
  // here.
  const std::string previous = setlocale(LC_TIME, nullptr);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Locale);
    // A locale that is not installed on the machine is passed over, so its row checks nothing
    // there.
    if (!setlocale(LC_TIME, k.Locale)) continue;
    qvLocale::RefreshUserLocale();
    EXPECT_EQ(k.Default, GetUserDefaultCharSet());
    // Only DEFAULT_CHARSET gives way to the locale's set. One named outright comes back unchanged,
    // Greek under a Chinese locale for instance.
    for (BYTE asked : {DEFAULT_CHARSET, ANSI_CHARSET, GREEK_CHARSET}) {
      LOGFONTW lf = MakeLogFont(u"Tahoma", -11, FW_NORMAL);
      lf.lfCharSet = asked;
      TSelectedFont f(c.DC, lf);
      TEXTMETRICW tm{};
      GetTextMetrics(c.DC, &tm);
      EXPECT_EQ(asked == DEFAULT_CHARSET ? k.Default : asked, tm.tmCharSet);
    }
  }
  // The locale belongs to the process, so it is put back and read again for the tests that run
  // after this one.
  setlocale(LC_TIME, previous.c_str());
  qvLocale::RefreshUserLocale();
}

TEST(TextFont, RequestedWidthScalesTheAverageCharacter) {
  TTestCanvas c(8, 8);
  TEXTMETRICW plain{};
  int plainWidth;
  {
    TSelectedFont f(c.DC, u"Arial", -16);
    GetTextMetrics(c.DC, &plain);
    plainWidth = Extent(c.DC, u"Hello").cx;
  }
  // The two requests lie on either side of the natural average width, so the same word must come
  // out narrower and then wider than the plain run.
  int widths[2];
  const int requested[2] = {4, 12};
  for (int i = 0; i < 2; ++i) {
    LOGFONTW lf = MakeLogFont(u"Arial", -16);
    lf.lfWidth = requested[i];
    TSelectedFont f(c.DC, lf);
    TEXTMETRICW tm{};
    GetTextMetrics(c.DC, &tm);
    EXPECT_EQ(tm.tmAveCharWidth, requested[i]);
    EXPECT_EQ(tm.tmHeight, plain.tmHeight) << "only the width changes";
    widths[i] = Extent(c.DC, u"Hello").cx;
  }
  EXPECT_LT(widths[0], plainWidth);
  EXPECT_GT(widths[1], plainWidth);
}

TEST(TextFont, GetObjectGivesTheLogicalFontBack) {
  LOGFONTW lf = MakeLogFont(u"Segoe UI", -12, FW_SEMIBOLD, -900);
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfCharSet = ARABIC_CHARSET;
  HFONT f = CreateFontIndirect(&lf);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  // Without a buffer the call only tells the size needed.
  EXPECT_EQ(GetObject(f, 0, nullptr), int(sizeof(LOGFONTW)));
  LOGFONTW back;
  ASSERT_EQ(GetObject(f, sizeof back, &back), int(sizeof(LOGFONTW)));
  // The comparison takes in the whole structure, including the face name's characters after its
  // terminating 0.
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
  // A short buffer takes the leading fields only.
  LONG heightOnly = 0;
  EXPECT_EQ(GetObject(f, sizeof heightOnly, &heightOnly), int(sizeof heightOnly));
  EXPECT_EQ(heightOnly, -12);
  DeleteObject(f);
  EXPECT_EQ(GetObject(f, sizeof back, &back), 0);

  // After the weight come italic 1, underline 0 and strike-out 1; the first and last are read back
  // below.
  HFONT made = CreateFont(-11, 0, 0, 0, FW_BOLD, 1, 0, 1, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  ASSERT_EQ(GetObject(made, sizeof back, &back), int(sizeof(LOGFONTW)));
  EXPECT_EQ(back.lfHeight, -11);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfStrikeOut, 1);
  EXPECT_EQ(std::u16string(back.lfFaceName), u"Tahoma");
  DeleteObject(made);

  ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof back, &back), int(sizeof(LOGFONTW)));
  EXPECT_EQ(std::u16string(back.lfFaceName), u"MS Shell Dlg");
  EXPECT_EQ(back.lfHeight, -11);
}

TEST(TextFont, LongFaceNamesAreCutAndDeletedFontsFallBack) {
  LOGFONTW lf = MakeLogFont(u"", -11);
  for (int i = 0; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = u'A';  // no terminating 0
  HFONT f = CreateFontIndirect(&lf);
  LOGFONTW back;
  GetObject(f, sizeof back, &back);
  // The name fills all LF_FACESIZE places, so the last one has to give way to the terminating 0.
  EXPECT_EQ(std::u16string(back.lfFaceName).size(), size_t(LF_FACESIZE - 1));
  TTestCanvas c(8, 8);
  HGDIOBJ old = SelectObject(c.DC, f);
  char16_t face[LF_FACESIZE];
  // Room for four characters holds three letters and the terminating 0, and the count returned
  // leaves the 0 out.
  EXPECT_EQ(GetTextFaceW(c.DC, 4, face), 3);
  EXPECT_EQ(std::u16string(face), u"AAA");
  // A font deleted while selected leaves the DC measuring in the system font.
  DeleteObject(f);
  TEXTMETRICW tm{};
  EXPECT_TRUE(GetTextMetrics(c.DC, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  SelectObject(c.DC, old);
}

// Returning 1 keeps the enumeration going, where 0 would end it at the first family. The data
// argument carries the address of the caller's counter, and fonts that are not TrueType pass by
// uncounted.
int CountFamilies(const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM data) {
  auto* n = reinterpret_cast<int*>(data);
  if (type & TRUETYPE_FONTTYPE) ++*n;
  return 1;
}

TEST(TextFont, EnumeratesTheConfiguredFamilies) {
  TTestCanvas c(8, 8);
  int n = 0;
  LOGFONTW any = MakeLogFont(u"", 0);
  any.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(c.DC, &any, CountFamilies, LPARAM(&n), 0);
  EXPECT_GE(n, 5);  // DejaVu Sans, Sans Mono, Serif, Liberation Sans, Mono, Serif...
  int named = 0;
  LOGFONTW tahoma = MakeLogFont(u"Tahoma", 0);
  EnumFontFamiliesExW(c.DC, &tahoma, CountFamilies, LPARAM(&named), 0);
  EXPECT_EQ(named, 1);
  const struct {
    const char16_t* Face;
    int Found;
  } faces[] = {{u"segoe ui", 1}, {u"Courier New", 1}, {u"DejaVu Sans Mono", 1}, {u"Wingbats Deluxe", 0}};
  for (const auto& k : faces) {
    int found = 0;
    LOGFONTW lf = MakeLogFont(k.Face, 0);
    // The result is 1 even for the face that does not exist, so only the counter tells whether one
    // was found. The lower-case "segoe ui" shows that names match without regard to case.
    EXPECT_EQ(EnumFontFamiliesExW(c.DC, &lf, CountFamilies, LPARAM(&found), 0), 1);
    EXPECT_EQ(found, k.Found) << int(k.Face[0]);
  }
}

}  // namespace
