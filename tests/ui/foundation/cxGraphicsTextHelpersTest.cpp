/*
 * Checks the text helpers (fitting, measuring, shortening, wrapping, abbreviating), the hand-over
 * of an image list, the cursor's extent and the painting of a parent under its control. The
 * fixture starts the graphics unit for each test and supplies a memory DC with a font; expected
 * widths are measured on that DC, so they do not depend on fixed pixel numbers. The painting tests
 * build real windows whose controls fill themselves with one flat colour, then read single pixels
 * back, so that a pixel's colour tells which control painted it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Locale.h"
#include "core/StringList.h"
#include "core/Units.h"
#include "cxCanvasFixture.h"
#include "framework/Controls.h"
#include "framework/ImgList.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxDrawTextUtils.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {

// Starts the unit from an empty registry for each test and shuts it down again, so no test sees
// what another registered.
class GraphicsTextHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    qvUnits::Clear();
    cxGraphics::RegisterUnit();
    InitializeUnits();
    // A negative height asks for the height of the characters, without the internal leading of the
    // cell.
    Font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    DC = CreateCompatibleDC(nullptr);
    SelectObject(DC, Font);
  }
  void TearDown() override {
    // The DC goes first, because the font is still selected into it and a selected font must not
    // be deleted.
    DeleteDC(DC);
    DeleteObject(Font);
    FinalizeUnits();
    qvUnits::Clear();
  }
  // Asks the platform directly, not the helpers under test, so an expected width does not come
  // from the code it checks.
  Integer Width(const String& s) {
    SIZE size{};
    GetTextExtentPoint32W(DC, s.c_str(), Integer(s.size()), &size);
    return size.cx;
  }
  HFONT Font = nullptr;
  HDC DC = nullptr;
};

TEST_F(GraphicsTextHelpers, FitTextRectToLines) {
  const String text = u"Convert files to another container";
  const Integer lineHeight = cxGraphics::GetTextSizeOnDC(DC, u"Wg").cy;
  // Widths are given as a range, since the exact result is the helper's choice. For two lines,
  // "Convert files to another" is wide enough for the first, and no width below "another
  // container" is accepted. A single long word is not broken, whatever number of lines is allowed,
  // so it keeps its full width and one line of height.
  struct {
    const char16_t* Text;
    Integer Lines;
    Integer MaxWidth;   // the rect is no wider
    Integer MinWidth;   // and no narrower
    Integer MaxHeight;  // in lines
  } cases[] = {
      {text.c_str(), 0, Width(u"container"), Width(u"container"), 100},  // 0 lines: the widest word
      {u"Supercalifragilistic", 3, Width(u"Supercalifragilistic"), Width(u"Supercalifragilistic"), 1},
      {u"Supercalifragilistic", 1, Width(u"Supercalifragilistic"), Width(u"Supercalifragilistic"), 1},
      {text.c_str(), 2, Width(u"Convert files to another"), Width(u"another container"), 2},
      {text.c_str(), 3, Width(u"files to another"), Width(u"another"), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lines);
    // Starts away from the origin, to show that the old position is not kept.
    TRect r{5, 5, 5, 5};
    cxGraphics::FitTextRectToLines(DC, c.Text, c.Lines, r);
    EXPECT_EQ(0, r.Left);
    EXPECT_LE(r.Width(), c.MaxWidth);
    EXPECT_GE(r.Width(), c.MinWidth);
    EXPECT_LE(r.Height(), c.MaxHeight * lineHeight);
  }
  TRect fixed;
  // With the last argument true the height is that of all the lines asked for, although two words
  // cannot fill three.
  cxGraphics::FitTextRectToLines(DC, u"a b", 3, fixed, true);
  EXPECT_EQ(3 * lineHeight, fixed.Height());
}

TEST_F(GraphicsTextHelpers, FontMeasuresUseTheFont) {
  TFont small, large;
  small.SetName(u"Tahoma");
  small.SetHeight(-13);
  large.SetName(u"Tahoma");
  // SetSize counts in points and SetHeight in pixels: at 96 pixels per inch, 24 points are 24 * 96
  // / 72 = 32 pixels, against 13 for the small font.
  large.SetSize(24);
  EXPECT_EQ(Width(u"Convert"), cxGraphics::GetFontTextWidth(&small, u"Convert"));
  EXPECT_GT(cxGraphics::GetFontTextWidth(&large, u"Convert"), Width(u"Convert"));
  // The third argument replaces the font's own size for the measuring, so the small font at 24
  // must be as wide as the large one.
  EXPECT_EQ(cxGraphics::GetFontTextWidth(&large, u"Convert"), cxGraphics::GetFontTextWidth(&small, u"Convert", 24));
  TEXTMETRICW tm{};
  ASSERT_TRUE(cxGraphics::GetFontTextMetrics(&large, tm));
  EXPECT_EQ(tm.tmHeight, cxGraphics::GetFontTextHeight(&large));
  EXPECT_GT(tm.tmHeight, cxGraphics::GetDCTextHeight(DC));
}

TEST_F(GraphicsTextHelpers, ShortenTextWithEllipsis) {
  String result;
  // Without any room the result is empty, not an ellipsis on its own.
  cxGraphics::ShortenTextWithEllipsis(DC, nullptr, u"Quenvar Video Converter", result, 0, 0);
  EXPECT_EQ(u"", result);
  cxGraphics::ShortenTextWithEllipsis(DC, nullptr, u"", result, 0, 100);
  EXPECT_EQ(u"", result);
  cxGraphics::ShortenTextWithEllipsis(DC, nullptr, u"Quenvar Video Converter", result, 0, Width(u"Quenvar Vi"));
  // Stops the test here if the result is too short, as size() - 3 is unsigned and would wrap
  // around in the next check.
  ASSERT_GE(result.size(), 4u);
  EXPECT_EQ(u"...", result.substr(result.size() - 3));
  EXPECT_EQ(u"Quen", result.substr(0, 4));
  EXPECT_LE(Width(result), Width(u"Quenvar Vi"));

  // The width of 1000000 leaves room for everything, so only the buffer limits the result: indexes
  // 0 to 4094 are kept, and the b at 4095 is the first character lost.
  String longText(5000, u'a');
  longText[4095] = u'b';  // beyond the working buffer
  cxGraphics::ShortenTextWithEllipsis(DC, nullptr, longText, result, 0, 1000000);
  EXPECT_EQ(4095u, result.size());
  EXPECT_EQ(String::npos, result.find(u'b'));
}

TEST_F(GraphicsTextHelpers, WrapTextToLines) {
  TCanvasFixture f(10, 10);
  // The same font goes to the DC and to the canvas, so that wrapping measures as Width does when
  // it computes the limits below.
  SelectObject(f.Surface.DC, Font);
  f.Canvas.Font()->SetName(u"Tahoma");
  f.Canvas.Font()->SetHeight(-13);
  // Spaces inside a line are kept as they are, and "\r\n" is one break, not two. The 2 extra
  // pixels keep a line that just fits from being wrapped. A word wider than the rect gets a line
  // of its own and is not cut.
  struct {
    const char16_t* Text;
    Integer Width;
    std::vector<String> Lines;
  } cases[] = {
      {u"two  spaces", 1000, {u"two  spaces"}},
      {u"one\r\ntwo\nthree", 1000, {u"one", u"two", u"three"}},
      {u"alpha beta gamma", Width(u"alpha beta") + 2, {u"alpha beta", u"gamma"}},
      {u"alpha beta gamma", Width(u"alpha") + 2, {u"alpha", u"beta", u"gamma"}},
      {u"verylongword x", 5, {u"verylongword", u"x"}},
  };
  for (const auto& c : cases) {
    TStringList lines;
    cxGraphics::WrapTextToLines(c.Text, &f.Cx, TRect{0, 0, c.Width, 100}, &lines);
    std::vector<String> got;
    for (Integer i = 0; i < lines.Count(); ++i) got.push_back(lines.Strings(i));
    EXPECT_EQ(c.Lines, got) << c.Width;
  }
}

TEST_F(GraphicsTextHelpers, UseLastCharForAbbreviation) {
  // Both the charset and the text decide: Latin text under a Chinese charset still answers false.
  // The DEFAULT_CHARSET row depends on the user's locale, and under a Chinese one the answer would
  // be true, as the locale test below shows.
  struct {
    Byte Charset;
    const char16_t* Text;
    bool Expected;
  } cases[] = {{GB2312_CHARSET, u"\u661F\u671F\u4E00", true},
               {GB2312_CHARSET, u"Monday", false},
               {CHINESEBIG5_CHARSET, u"\u661F", true},
               {ARABIC_CHARSET, u"\u0627", true},
               {ANSI_CHARSET, u"\u661F", false},
               {DEFAULT_CHARSET, u"\u661F", false},
               {SHIFTJIS_CHARSET, u"\u6708", false},
               {GB2312_CHARSET, u"", false}};
  for (const auto& c : cases) EXPECT_EQ(c.Expected, cxGraphics::UseLastCharForAbbreviation(c.Charset, c.Text));
}

TEST_F(GraphicsTextHelpers, AssignImageListMovesTheLinkAndTheFreeNotification) {
  // Records each component whose removal it is told about, which shows the lists that still hold a
  // free notification for it.
  struct TUser : TComponent {
    TUser() : TComponent(nullptr) {}
    void Notification(TComponent* AComponent, TOperation AOperation) override {
      TComponent::Notification(AComponent, AOperation);
      if (AOperation == opRemove) Removed.push_back(AComponent);
    }
    std::vector<TComponent*> Removed;
  } user;
  int changes = 0;
  TChangeLink link;
  link.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  auto first = std::make_unique<TImageList>(nullptr), second = std::make_unique<TImageList>(nullptr);
  TCustomImageList* field = nullptr;
  cxGraphics::AssignImageList(first.get(), field, &link, &user);
  EXPECT_EQ(first.get(), field);
  EXPECT_EQ(1, changes);
  cxGraphics::AssignImageList(first.get(), field, &link, &user);
  EXPECT_EQ(1, changes);  // the same list again: nothing
  cxGraphics::AssignImageList(second.get(), field, &link, &user);
  EXPECT_EQ(2, changes);
  // Flipping a setting makes the list report a change to the links it still has.
  first->SetMasked(!first->Masked());  // a change of the old list no longer reaches the user
  EXPECT_EQ(2, changes);
  second->SetMasked(!second->Masked());
  EXPECT_EQ(3, changes);
  first.reset();
  EXPECT_TRUE(user.Removed.empty());  // nor does its end
  // The address is taken before reset() clears the pointer; afterwards it is only compared, never
  // followed.
  TComponent* const freed = second.get();
  second.reset();
  EXPECT_EQ(std::vector<TComponent*>{freed}, user.Removed);
}

// The user's locale for the duration, read from the C library's time category.
class TUserLocale {
 public:
  // The previous name is copied into a string before the locale changes, because a later setlocale
  // may overwrite the buffer it returned.
  explicit TUserLocale(const char* AName) : FPrevious(setlocale(LC_TIME, nullptr)) {
    // A null answer means that the locale is not installed; the category then stays as it was and
    // Set() is false.
    FSet = setlocale(LC_TIME, AName) != nullptr;
    qvLocale::RefreshUserLocale();
  }
  ~TUserLocale() {
    setlocale(LC_TIME, FPrevious.c_str());
    qvLocale::RefreshUserLocale();
  }
  bool Set() const { return FSet; }

 private:
  std::string FPrevious;
  bool FSet = false;
};

TEST_F(GraphicsTextHelpers, AFarEasternLocaleAbbreviatesByTheLastCharAndCutsWords) {
  // Every character 10 pixels wide.
  auto measure = [](HDC, const char16_t*, Integer ALength, bool, void*) { return TSize{ALength * 10, 10}; };
  // Counts the rows of a ten-letter word, 100 pixels wide, in a rect 40 pixels wide: cut between
  // characters it takes 4 + 4 + 2 letters, so 3 rows; left whole it takes 1.
  auto rowsOf = [&](Cardinal AFlags) {
    TcxTextParams p;
    cxDrawTextUtils::FillTextParamsForDC(DC, AFlags, p);
    p.RowHeight = p.FullRowHeight = 10;
    const String text = u"abcdefghij";
    TcxTextRows rows;
    Integer count = 0;
    cxDrawTextUtils::BuildTextRows(DC, text.c_str(), Integer(text.size()), TRect{0, 0, 40, 100}, p, rows, count, 0,
                                   nullptr, measure);
    return count;
  };
  const String monday = u"星期一";
  struct {
    const char* Locale;
    Byte Charset;
    bool LastChar;
    Integer Rows;  // of a word four times wider than the row
  } cases[] = {{"zh_CN.utf8", GB2312_CHARSET, true, 3},
               {"zh_TW.utf8", CHINESEBIG5_CHARSET, true, 3},
               {"ja_JP.utf8", SHIFTJIS_CHARSET, false, 3},
               {"de_DE.utf8", ANSI_CHARSET, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale);
    TUserLocale locale(c.Locale);
    // A machine without this locale skips the case instead of failing.
    if (!locale.Set()) continue;
    EXPECT_EQ(c.Charset, cxGraphics::GetSystemDefaultCharset());
    // DEFAULT_CHARSET stands for the charset of the user's locale here, so the same call answers
    // differently from case to case.
    EXPECT_EQ(c.LastChar, cxGraphics::UseLastCharForAbbreviation(DEFAULT_CHARSET, monday));
    EXPECT_EQ(c.Rows, rowsOf(cxDrawTextUtils::CXTO_WORDBREAK));
    // Asked for explicitly, the cut between characters applies in each of these locales, the
    // German one included.
    EXPECT_EQ(3, rowsOf(cxDrawTextUtils::CXTO_WORDBREAK | cxDrawTextUtils::CXTO_CHARBREAK));
  }
}

TEST_F(GraphicsTextHelpers, MeasureCursorExtent) {
  // A 16 x 16 monochrome cursor: the AND half is white but for rows 2..9,
  // the hot spot at row 3.
  WORD mask[32];  // the AND half, then the XOR half; rows of 16 bits
  for (int y = 0; y < 16; ++y) {
    mask[y] = (y >= 2 && y <= 9) ? 0x0000 : 0xFFFF;
    mask[16 + y] = 0;
  }
  // A monochrome cursor has no colour bitmap: both halves sit one above the other in a single
  // mask, hence 32 rows for a height of 16.
  HBITMAP bits = CreateBitmap(16, 32, 1, 1, mask);
  ICONINFO info{FALSE, 1, 3, bits, nullptr};
  HCURSOR cursor = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copy of the mask, so the bitmap can go at once.
  DeleteObject(bits);
  ASSERT_NE(nullptr, cursor);
  // The measuring takes no cursor as an argument; it looks at the current one.
  HCURSOR old = SetCursor(cursor);
  TSize extent{};
  cxGraphics::MeasureCursorExtent(extent);
  EXPECT_EQ(16, extent.cx);
  // The last row drawn is 9, so the shape ends at 10; counted from the hot spot at row 3, that
  // leaves 7. The empty rows 10 to 15 do not count.
  EXPECT_EQ(10 - 3, extent.cy);
  // The old cursor comes back first, so that the one destroyed is no longer in use.
  SetCursor(old);
  DestroyIcon(cursor);
}

// A windowed control that fills itself with one colour.
class TFill : public TCustomControl {
 public:
  TFill(COLORREF AColor, bool ARaise = false) : TCustomControl(nullptr), FColor(AColor), FRaise(ARaise) {}

 protected:
  // When asked to raise, it does so before drawing anything.
  void Paint() override {
    if (FRaise) throw std::runtime_error("paint failed");
    HBRUSH b = CreateSolidBrush(FColor);
    TRect r{0, 0, Width(), Height()};
    FillRect(Canvas()->Handle(), &r, b);
    DeleteObject(b);
  }

 private:
  COLORREF FColor;
  bool FRaise;
};

// A filled control with a plain border or a client edge, which it may
// refuse to have drawn for it.
class TBordered : public TFill, public IcxPaintControlsHelper {
 public:
  TBordered(COLORREF AColor, bool AClientEdge, bool AAllowBorder)
      : TFill(AColor), FClientEdge(AClientEdge), FAllowBorder(AAllowBorder) {}
  bool AllowDrawBorder() override { return FAllowBorder; }

 protected:
  // The base class fills in the styles first; the border bit is then added to them.
  void CreateParams(TCreateParams& AParams) override {
    TFill::CreateParams(AParams);
    if (FClientEdge)
      AParams.ExStyle |= WS_EX_CLIENTEDGE;
    else
      AParams.Style |= WS_BORDER;
  }

 private:
  bool FClientEdge, FAllowBorder;
};

TEST_F(GraphicsTextHelpers, SiblingsUnderTheControlGetTheirBorders) {
  HWND host = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, 0, nullptr);
  TFill parent(RGB(0, 0, 255));
  parent.SetBounds(0, 0, 100, 100);
  parent.SetParentWindow(host);
  TFill control(RGB(0, 0, 0));
  control.SetBounds(20, 20, 40, 40);
  control.SetParent(&parent);
  // Created later, so below the control.
  TBordered plain(RGB(0, 255, 0), false, true), edged(RGB(0, 255, 0), true, true),
      refusing(RGB(0, 255, 0), false, false);
  plain.SetBounds(10, 10, 20, 20);
  edged.SetBounds(10, 45, 20, 20);
  refusing.SetBounds(50, 50, 20, 20);
  for (TFill* c : {static_cast<TFill*>(&plain), static_cast<TFill*>(&edged), static_cast<TFill*>(&refusing)})
    c->SetParent(&parent);
  parent.HandleNeeded();

  TCanvasFixture f(40, 40);
  // The canvas origin is the control's corner at (20, 20) of the parent, so canvas (x, y) shows
  // the parent's (x + 20, y + 20). The plain sibling covers rows 10 to 29, its bottom border being
  // canvas row 9; the edged one starts at 45, canvas row 25; the refusing one starts at 50, canvas
  // column 30.
  cxGraphics::PaintParentUnderControl(&control, &f.Cx, TRect{0, 0, 40, 40}, true);
  EXPECT_EQ(RGB(0, 255, 0), f.At(5, 5));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWFRAME), f.At(5, 9));  // the plain border's bottom, one flat line
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), f.At(5, 25));   // the client edge's top, sunken
  EXPECT_EQ(RGB(0, 255, 0), f.At(5, 30));
  EXPECT_EQ(RGB(0, 0, 255), f.At(30, 35));  // no border where the control refuses it
  EXPECT_EQ(RGB(0, 255, 0), f.At(35, 35));
  DestroyWindow(host);
}

TEST_F(GraphicsTextHelpers, PaintParentUnderControl) {
  HWND host = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, 0, nullptr);
  TFill parent(RGB(0, 0, 255));
  parent.SetBounds(0, 0, 100, 100);
  parent.SetParentWindow(host);
  // A later child lies below the earlier ones.
  TFill upper(RGB(255, 0, 0));
  upper.SetBounds(50, 50, 30, 30);  // above the control: never shown
  upper.SetParent(&parent);
  TFill control(RGB(0, 0, 0));
  control.SetBounds(20, 20, 40, 40);
  control.SetParent(&parent);
  TFill lower(RGB(0, 255, 0));
  lower.SetBounds(10, 10, 30, 30);  // under the control's top left
  lower.SetParent(&parent);
  parent.HandleNeeded();
  control.HandleNeeded();

  TCanvasFixture f(40, 40);
  // The lower sibling ends at 40 in the parent, so it covers the canvas up to 20: (5, 5) is green
  // and (25, 5) already the parent's blue.
  cxGraphics::PaintParentUnderControl(&control, &f.Cx, TRect{0, 0, 40, 40}, true);
  EXPECT_EQ(RGB(0, 255, 0), f.At(5, 5));
  EXPECT_EQ(RGB(0, 0, 255), f.At(25, 5));
  EXPECT_EQ(RGB(0, 0, 255), f.At(35, 35));  // where the upper sibling lies
  TCanvasFixture plain(40, 40);
  // With the last argument false the siblings are left out, and the parent's colour shows where
  // the lower one was.
  cxGraphics::PaintParentUnderControl(&control, &plain.Cx, TRect{0, 0, 40, 40}, false);
  EXPECT_EQ(RGB(0, 0, 255), plain.At(5, 5));
  POINT origin{};
  GetWindowOrgEx(plain.Surface.DC, &origin);
  EXPECT_EQ(0, origin.X);

  // themed: the platform paints the parent under the control as well
  TCanvasFixture themed(40, 40);
  ASSERT_TRUE(zqUxTheme::LoadUxThemeModule());
  EXPECT_TRUE(cxGraphics::DrawParentBackgroundThemed(&control, &themed.Cx, TRect{0, 0, 40, 40}));
  // the platform erases and prints the parent's client, which the parent paints
  EXPECT_EQ(RGB(0, 0, 255), themed.At(35, 35));
  // The themed result has to be the same when the parent paints through a buffer.
  parent.SetDoubleBuffered(true);
  TCanvasFixture buffered(40, 40);
  EXPECT_TRUE(cxGraphics::DrawParentBackgroundThemed(&control, &buffered.Cx, TRect{0, 0, 40, 40}));
  EXPECT_EQ(RGB(0, 0, 255), buffered.At(35, 35));
  zqUxTheme::UnloadUxThemeModule();

  // the origin comes back when a paint handler raises
  TFill failing(RGB(9, 9, 9), true);
  failing.SetBounds(0, 0, 100, 100);
  failing.SetParentWindow(host);
  TFill inside(RGB(0, 0, 0));
  inside.SetBounds(10, 10, 20, 20);
  inside.SetParent(&failing);
  TCanvasFixture raised(20, 20);
  // Static, so that the handler, a lambda without captures, can reach it; set to 0 by hand because
  // it keeps its value if the test is run again.
  static int reported;
  reported = 0;
  auto previous = qvWm::SetExceptionHandler([](const std::exception_ptr&) { ++reported; });
  // The exception does not come out of this call: the window procedure's handler receives it,
  // once. The control's position and the offset given do not cancel out, so a shift left behind
  // would show in the origin.
  cxGraphics::PaintParentUnderControlAt(&inside, &raised.Cx, TRect{0, 0, 20, 20}, false, TPoint{3, 4});
  qvWm::SetExceptionHandler(previous);
  EXPECT_EQ(1, reported);
  GetWindowOrgEx(raised.Surface.DC, &origin);
  EXPECT_EQ(0, origin.X);
  EXPECT_EQ(0, origin.Y);
  // Destroying the host also destroys the windows of the controls placed in it, while the control
  // objects still exist.
  DestroyWindow(host);
}

}  // namespace
