/*
 * Tests the core helpers: stream markers and stored texts, memory, text and variant conversion,
 * bitmap pixels, Windows version flags, the first day of the week, the start-up loader and the
 * resource string repository. Most cases are tables of input and expected result, run in a loop
 * that prints the failing entry. Several helpers keep process-wide state, such as the version
 * flags, the assigned week day and the library switch. The fixtures put that state back after each
 * test so that the order of tests does not matter. The loader and repository tests compare logs,
 * because the order of calls is part of what they promise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Locale.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxLibraryStrs.h"
#include "ui/foundation/zqCore.h"

namespace {

// Copies the bytes into a new stream and rewinds it. The string's own length is used, so zero
// bytes inside the text survive.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  stream->SetPosition(0);
  return stream;
}

// The marker is six bytes long. A recognised one leaves the position at 6, anything else at 0, so
// the caller can read unmarked data from its beginning.
TEST(zqCoreStreams, MarkerIsConsumedOnlyWhenItIsOneOfTheTwo) {
  struct Case {
    std::string bytes;
    bool unicode;
    Int64 positionAfter;
  } cases[] = {
      {"ZQUFMT", true, 6},      {"ZQUFMTrest", true, 6}, {"ZQAFMTrest", false, 6},
      {"ZQXFMTrest", false, 0}, {"zqufmt", false, 0},  // case matters
      {"ZQUFM", false, 0},                             // five bytes: nothing is read
      {"", false, 0},
  };
  for (const Case& c : cases) {
    auto stream = StreamOf(c.bytes);
    // The constructor does the detection, so the stream must already stand where a marker would
    // begin.
    TzqStream zq(stream.get());
    EXPECT_EQ(zq.IsUnicode(), c.unicode) << c.bytes;
    EXPECT_EQ(stream->Position(), c.positionAfter) << c.bytes;
    EXPECT_EQ(zq.Stream(), stream.get());
  }
}

TEST(zqCoreStreams, MarkerWrittenIsReadBackAsUnicodeAndTheAdapterPassesThrough) {
  TMemoryStream stream;
  zqCore::WriteUnicodeStreamMarker(&stream);
  zqCore::WriteStreamInteger(&stream, -2);
  stream.SetPosition(0);
  TzqStream zq(&stream);
  ASSERT_TRUE(zq.IsUnicode());
  // Six bytes of marker and four of integer. The value -2 is stored low byte first in two's
  // complement, hence FE FF FF FF.
  EXPECT_EQ(zq.Size(), 10);
  EXPECT_EQ(zq.Position(), 6);
  unsigned char bytes[4];
  zq.ReadBuffer(bytes, 4);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF}));
  const char more[] = "ab";
  // The read ended at position 10, so these two bytes extend the stream to 12.
  zq.WriteBuffer(more, 2);
  EXPECT_EQ(stream.Size(), 12);
}

// A stored text is a two-byte length, low byte first, followed by UTF-16 code units or UTF-8
// bytes. The length counts units, not characters: the emoji is stored as 2 because it takes a
// surrogate pair, and the UTF-8 form of two characters is stored as 3. The literals contain zero
// bytes, so each string is built with an explicit size.
TEST(zqCoreStreams, StoredTextsReadInBothEncodings) {
  struct Case {
    std::string bytes;
    bool unicode;
    String text;
  } cases[] = {
      {std::string("\0\0", 2), true, u""},
      {std::string("\0\0", 2), false, u""},
      {std::string("\x02\0A\0\xE9\0", 6), true, u"A\u00E9"},
      {std::string("\x03\0"
                   "A\xC3\xA9",
                   5),
       false, u"A\u00E9"},
      {std::string("\x02\0\x3D\xD8\x00\xDE", 6), true, u"\U0001F600"},
      {std::string("\x01\0\xFF", 3), false, u"\uFFFD"},  // bad UTF-8 is replaced, not trusted
  };
  for (const Case& c : cases) {
    auto stream = StreamOf(c.bytes);
    EXPECT_EQ(zqCore::ReadStreamText(stream.get(), c.unicode), c.text);
    // The whole entry must be consumed, or a text stored after it would be read from the wrong
    // place.
    EXPECT_EQ(stream->Position(), static_cast<Int64>(c.bytes.size()));
  }
}

// A length that promises more than the stream holds must raise an error, not return a shortened
// text. In the last case the length is 65535 code units, or 131070 bytes, with two bytes present.
TEST(zqCoreStreams, TruncatedStoredTextRaisesReadError) {
  struct Case {
    std::string bytes;
    bool unicode;
  } cases[] = {
      {"", false},
      {std::string("\x05", 1), false},            // half a length
      {std::string("\x05\0abc", 5), false},       // three of five bytes
      {std::string("\x02\0A\0B", 5), true},       // odd byte of a code unit
      {std::string("\xFF\xFF", 2) + "xy", true},  // the largest length, hardly any text
  };
  for (const Case& c : cases) {
    auto stream = StreamOf(c.bytes);
    // The message shows the size because the bytes themselves are not printable.
    EXPECT_THROW(zqCore::ReadStreamText(stream.get(), c.unicode), EReadError) << c.bytes.size();
  }
}

TEST(zqCoreMemory, HelpersFillMoveClearAndLetGo) {
  // Eight bytes give four words, so words[3] is the last one that may be touched.
  void* block = zqCore::AllocZeroedMemory(8);
  ASSERT_NE(block, nullptr);
  auto* words = static_cast<Word*>(block);
  EXPECT_EQ(0, words[0] | words[3]);
  // Returns the start of the block. Words 0 to 2 are filled and word 3 stays zero.
  EXPECT_EQ(words, zqCore::FillWords(words, 3, 0xABCD));
  EXPECT_EQ(0xABCD, words[2]);
  EXPECT_EQ(0, words[3]);  // only the words asked for
  // Source and target overlap: words 0 to 2 move to 1 to 3, which puts 0xABCD into the last word.
  zqCore::MoveMemoryBlock(words, words + 1, 3 * sizeof(Word));
  EXPECT_EQ(0xABCD, words[3]);
  zqCore::ClearMemory(words, 2 * sizeof(Word));
  EXPECT_EQ(0, words[0] | words[1]);
  // Takes the pointer by reference and sets it to null. The second pointer, words, still holds the
  // old address and must not be used from here on.
  zqCore::FreeMemoryBlock(block);
  EXPECT_EQ(block, nullptr);
  TObject* object = new TObject;
  zqCore::FreeAndNilObject(object);
  EXPECT_EQ(object, nullptr);
}

// The optional length is an upper limit: 3 cuts the six letters to three, and 10 on a three-letter
// text stops at its end.
TEST(zqCoreConversion, CodePageConversionHonoursLengthsAndFailsEmpty) {
  EXPECT_EQ(zqCore::MultiByteToWideText("", CP_UTF8), u"");
  EXPECT_EQ(zqCore::MultiByteToWideText("caf\xC3\xA9", CP_UTF8), u"caf\u00E9");
  EXPECT_EQ(zqCore::MultiByteToWideText("abcdef", CP_UTF8, 3), u"abc");
  EXPECT_EQ(zqCore::MultiByteToWideText("abc", CP_UTF8, 10), u"abc");
  EXPECT_EQ(zqCore::MultiByteToWideText("caf\xE9", 1252), u"caf\u00E9");
  EXPECT_EQ(zqCore::WideTextToMultiByte(u"", CP_UTF8), "");
  EXPECT_EQ(zqCore::WideTextToMultiByte(u"caf\u00E9", 1252), "caf\xE9");
  EXPECT_EQ(zqCore::WideTextToMultiByte(u"abcdef", CP_UTF8, 2), "ab");
  // A page the system does not know converts to nothing rather than raising.
  EXPECT_EQ(zqCore::MultiByteToWideText("abc", 54321), u"");
  EXPECT_EQ(zqCore::WideTextToMultiByte(u"abc", 54321), "");
}

TEST(zqCoreConversion, VariantsGiveBytesForArraysAndTextOtherwise) {
  const unsigned char raw[] = {0x41, 0x00, 0xE9, 0xFF};
  // Array bytes are data, not text in some code page. The wide result turns each byte into the
  // character with the same number, so 0xE9 becomes U+00E9 and the zero byte is kept.
  const Variant bytes = VarArrayFromBytes(raw, 4);
  EXPECT_EQ(zqCore::ConvertVariantToAnsi(bytes), std::string("A\0\xE9\xFF", 4));
  EXPECT_EQ(zqCore::ConvertVariantToWide(bytes), String(u"A\0\u00E9\u00FF", 4));  // byte to character
  EXPECT_EQ(zqCore::ConvertVariantToAnsi(Variant(AnsiString("caf\xC3\xA9"))), "caf\xC3\xA9");
  EXPECT_EQ(zqCore::ConvertVariantToAnsi(Variant(Integer(42))), "42");
  EXPECT_EQ(zqCore::ConvertVariantToText(Variant(String(u"\u00E9t\u00E9"))), u"\u00E9t\u00E9");
  EXPECT_EQ(zqCore::ConvertVariantToText(Variant(Integer(-7))), u"-7");
  EXPECT_TRUE(zqCore::IsBinaryVariant(bytes));
  // Text counts as binary too. A number does not, nor does a byte array with more than one
  // dimension.
  EXPECT_TRUE(zqCore::IsBinaryVariant(Variant(String(u"x"))));
  EXPECT_FALSE(zqCore::IsBinaryVariant(Variant(Integer(1))));
  EXPECT_FALSE(zqCore::IsBinaryVariant(VarArrayCreate({0, 1, 0, 1}, varByte)));  // two dimensions

  zqCore::TzqAnsiCharSet set;
  set.set('a');
  set.set(0xE9);
  EXPECT_TRUE(zqCore::IsCharInSet(u'a', set));
  EXPECT_TRUE(zqCore::IsCharInSet(u'\u00E9', set));
  EXPECT_FALSE(zqCore::IsCharInSet(u'b', set));
  EXPECT_FALSE(zqCore::IsCharInSet(static_cast<Char>(0x0161), set));  // 0x161 & 0xFF would be 'a'

  // Character classes: each has its own and none of the others asked about.
  const Word asked = C1_UPPER | C1_LOWER | C1_DIGIT | C1_SPACE | C1_PUNCT | C1_CNTRL | C1_ALPHA;
  struct TClass {
    Char C;
    Word Flags;
  } classes[] = {{u'A', C1_UPPER | C1_ALPHA},
                 {u'\u00E9', C1_LOWER | C1_ALPHA},
                 {u'7', C1_DIGIT},
                 {u' ', C1_SPACE},
                 {u'!', C1_PUNCT},
                 {u'\x01', C1_CNTRL}};
  // The mask drops further flags Windows sets for some characters, such as C1_XDIGIT for the
  // letter A or C1_BLANK for a space.
  for (const TClass& c : classes) EXPECT_EQ(c.Flags, zqCore::GetCharTypeFlags(c.C) & asked) << int(c.C);
}

// The result is the storage size and not the number of colour bits, so pf15bit gives 16.
TEST(zqCoreBitmaps, BitsPerPixelFollowTheFormatAndADeviceBitmapTheScreen) {
  struct TCase {
    TPixelFormat Format;
    Integer Bits;
  } cases[] = {{pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf15bit, 16}, {pf16bit, 16}, {pf24bit, 24}, {pf32bit, 32}};
  for (const TCase& c : cases) {
    TBitmap bitmap(3, 2);
    bitmap.SetPixelFormat(c.Format);
    EXPECT_EQ(c.Bits, zqCore::GetBitmapBitsPerPixel(&bitmap)) << int(c.Format);
  }
  // The screen's depth is read at run time because a device bitmap has no fixed one. The screen
  // context has to be released again.
  HDC screen = GetDC(nullptr);
  const Integer screenBits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  TBitmap device(3, 2);
  ASSERT_EQ(pfDevice, device.PixelFormat());
  EXPECT_EQ(screenBits, zqCore::GetBitmapBitsPerPixel(&device));
}

TEST(zqCoreBitmaps, PixelsRoundTripInBothRowOrdersAndAlphaIsFound) {
  // Rows top to bottom: (1, 2), (3, 4); the top byte is the alpha.
  const Cardinal top[] = {0x00000001, 0x00000002, 0x00000003, 0x80000004};
  HBITMAP bmp = CreateBitmap(2, 2, 1, 32, top);
  ASSERT_NE(bmp, nullptr);
  TRGBColors colors;
  ASSERT_TRUE(zqCore::ReadBitmapPixels(bmp, colors, true));
  EXPECT_EQ(colors, (TRGBColors{1, 2, 3, 0x80000004}));
  // Reading from the bottom swaps the rows but keeps the order within each row, so 3 still comes
  // before its neighbour.
  ASSERT_TRUE(zqCore::ReadBitmapPixels(bmp, colors, false));
  EXPECT_EQ(colors, (TRGBColors{3, 0x80000004, 1, 2}));
  // One pixel with a non-zero top byte is enough; here it is the 0x80 of the last one.
  EXPECT_TRUE(zqCore::HasAlphaPixels(bmp));

  // The first two colours go to the bottom row, so reading from the top gives 7, 8, 5, 6. All top
  // bytes are zero now, and the bitmap no longer counts as having alpha.
  ASSERT_TRUE(zqCore::SetBitmapPixels(bmp, TRGBColors{5, 6, 7, 8}, false));  // bottom row first
  ASSERT_TRUE(zqCore::ReadBitmapPixels(bmp, colors, true));
  EXPECT_EQ(colors, (TRGBColors{7, 8, 5, 6}));
  EXPECT_FALSE(zqCore::HasAlphaPixels(bmp));
  EXPECT_FALSE(zqCore::SetBitmapPixels(bmp, TRGBColors{1, 2, 3}, true));  // too few colours
  DeleteObject(bmp);

  // At 24 bits per pixel there is no fourth byte that could hold alpha.
  HBITMAP rgb = CreateBitmap(1, 1, 1, 24, nullptr);
  EXPECT_FALSE(zqCore::HasAlphaPixels(rgb));
  DeleteObject(rgb);
  EXPECT_FALSE(zqCore::ReadBitmapPixels(nullptr, colors, true));
  EXPECT_FALSE(zqCore::SetBitmapPixels(nullptr, colors, true));

  BITMAPINFOHEADER header;
  // Leftover content, to show that preparing the header resets fields it does not take from its
  // arguments.
  header.biClrUsed = 9;
  zqCore::PrepareDibHeader32(header, 3, 4, true);
  EXPECT_EQ(header.biSize, 40u);
  // A negative height is how a device-independent bitmap marks rows stored from top to bottom.
  EXPECT_EQ(header.biHeight, -4);
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biClrUsed, 0u);
  // the second form takes the sizes from a bitmap, none from no bitmap
  HBITMAP sized = CreateBitmap(5, 7, 1, 32, nullptr);
  zqCore::PrepareDibHeader32(header, sized, false);
  DeleteObject(sized);
  EXPECT_EQ(header.biWidth, 5);
  EXPECT_EQ(header.biHeight, 7);
  EXPECT_EQ(header.biBitCount, 32);
  // The cast gives the null its handle type, which selects the overload that takes a bitmap.
  zqCore::PrepareDibHeader32(header, HBITMAP(nullptr), true);
  EXPECT_EQ(header.biWidth, 0);
  EXPECT_EQ(header.biHeight, 0);
  // COLORREF 0x00BBGGRR becomes blue, green, red, reserved from the low byte up.
  EXPECT_EQ(zqCore::PackColorAsQuad(0x00332211, 0x44), 0x44112233u);
  // A high byte of 0xFF marks a system colour whose index is in the low byte. It must be looked up
  // before packing, or the index itself would be packed as a colour.
  EXPECT_EQ(zqCore::PackColorAsQuad(static_cast<Integer>(0xFF000000u | COLOR_WINDOW)),
            zqCore::PackColorAsQuad(static_cast<Integer>(GetSysColor(COLOR_WINDOW))));
}

// The simulated version and the flags derived from it are global. Tear-down restores the version
// first and then recalculates, since the flags do not follow the version by themselves.
class zqCoreVersion : public ::testing::Test {
 protected:
  void TearDown() override {
    qvWm::SetSystemVersion(qvWm::TSystemVersion());
    zqCore::InitVersionFlags();
  }
};

TEST_F(zqCoreVersion, FlagsFollowThePlatformsAnswer) {
  using namespace zqCore;
  zqCore::InitVersionFlags();  // the platform's own answer: Windows 7, 32-bit
  // Both IsWin7 and IsWinVista are expected for Windows 7, so IsWinVista alone does not tell the
  // two apart.
  EXPECT_TRUE(IsWinNT && IsWin7 && IsWinVista && IsWinVistaOrLater && IsWin2KOrLater && IsWinXPOrLater);
  EXPECT_FALSE(IsWin9X || IsWin2K || IsWinXP || IsWin2KOrXP || IsWow64);

  // Each case lists the flags that must be set; a flag left out must be false. Version 10.0, for
  // example, sets the "or later" flags but neither IsWinVista nor IsWin7.
  struct Case {
    qvWm::TSystemVersion version;
    std::vector<bool*> set;
  } cases[] = {
      {{4, 0, 0, VER_PLATFORM_WIN32_WINDOWS, u"", false}, {&IsWin9X, &IsWin95}},
      {{4, 10, 0, VER_PLATFORM_WIN32_WINDOWS, u"", false}, {&IsWin9X, &IsWin98}},
      {{4, 90, 0, VER_PLATFORM_WIN32_WINDOWS, u"", false}, {&IsWin9X, &IsWinMe}},
      {{4, 0, 0, VER_PLATFORM_WIN32_NT, u"", false}, {&IsWinNT}},
      {{5, 0, 0, VER_PLATFORM_WIN32_NT, u"", false}, {&IsWinNT, &IsWin2K, &IsWin2KOrLater, &IsWin2KOrXP}},
      {{5, 1, 0, VER_PLATFORM_WIN32_NT, u"", false},
       {&IsWinNT, &IsWinXP, &IsWin2KOrLater, &IsWinXPOrLater, &IsWin2KOrXP}},
      {{6, 0, 0, VER_PLATFORM_WIN32_NT, u"", true},
       {&IsWinNT, &IsWin2KOrLater, &IsWinXPOrLater, &IsWinVista, &IsWinVistaOrLater, &IsWow64}},
      {{10, 0, 0, VER_PLATFORM_WIN32_NT, u"", false}, {&IsWinNT, &IsWin2KOrLater, &IsWinXPOrLater, &IsWinVistaOrLater}},
  };
  // Flags are compared by address, so a new flag has to be added here before a wrongly set one
  // would be noticed.
  bool* all[] = {&IsWin9X, &IsWin95,        &IsWin98,     &IsWinMe,    &IsWinNT,           &IsWin2K, &IsWin2KOrLater,
                 &IsWinXP, &IsWinXPOrLater, &IsWin2KOrXP, &IsWinVista, &IsWinVistaOrLater, &IsWin7,  &IsWow64};
  for (const Case& c : cases) {
    qvWm::SetSystemVersion(c.version);
    // Required after each version change; without it the flags would still describe the previous
    // case.
    InitVersionFlags();
    for (bool* flag : all) {
      const bool expected = std::find(c.set.begin(), c.set.end(), flag) != c.set.end();
      EXPECT_EQ(*flag, expected) << c.version.Platform << " " << c.version.Major << "." << c.version.Minor << " flag #"
                                 << (flag - all[0]);
    }
  }
}

class zqCoreStartOfWeek : public ::testing::Test {
 protected:
  // Both the assigned day and the locale setting outlive a test, so both are undone.
  void TearDown() override {
    zqCore::ResetStartOfWeek();
    SetLocaleInfo(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, u"");
  }
};

// Windows counts the locale's days from Monday as 0, the library from Sunday as 0. The shift is
// (day + 1) modulo 7: 0 becomes 1, 5 becomes 6, and Sunday's 6 wraps round to 0.
TEST_F(zqCoreStartOfWeek, LocaleDayIsShiftedToSundayFirstAndAnAssignedDayWins) {
  const LCID locale = GetThreadLocale();
  struct Case {
    const char16_t* localeValue;
    Integer expected;
  } cases[] = {{u"0", 1}, {u"5", 6}, {u"6", 0}};
  for (const Case& c : cases) {
    SetLocaleInfo(locale, LOCALE_IFIRSTDAYOFWEEK, c.localeValue);
    EXPECT_EQ(zqCore::GetLocaleStartOfWeek(), c.expected) << c.expected;
  }
  SetLocaleInfo(locale, LOCALE_IFIRSTDAYOFWEEK, u"6");
  EXPECT_FALSE(zqCore::IsStartOfWeekAssigned());
  // Days outside 0 to 6 are ignored and not treated as assigned, so the locale still decides
  // afterwards.
  zqCore::SetStartOfWeek(7);
  zqCore::SetStartOfWeek(-1);
  EXPECT_FALSE(zqCore::IsStartOfWeekAssigned());
  EXPECT_EQ(zqCore::GetStartOfWeek(), 0);
  zqCore::SetStartOfWeek(3);
  EXPECT_TRUE(zqCore::IsStartOfWeekAssigned());
  EXPECT_EQ(zqCore::GetStartOfWeek(), 3);
  zqCore::ResetStartOfWeek();
  EXPECT_EQ(zqCore::GetStartOfWeek(), 0);
}

// Global because the loader takes plain function pointers, which cannot carry a log of their own.
std::vector<std::string> gLog;
void InitA() { gLog.push_back("+A"); }
void FinA() { gLog.push_back("-A"); }
void InitB() { gLog.push_back("+B"); }
void FinB() { gLog.push_back("-B"); }
void FinC() { gLog.push_back("-C"); }

class zqCoreUnitsLoader : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  // A test that leaves IsLibrary set would make the loader in the next one queue its start-up
  // calls.
  void TearDown() override {
    IsLibrary = false;
    zqCore::UnitsInitialized = false;
  }
};

// The inner block ends the loader's life early, so the calls made by its destructor can be
// checked. Unit B was removed before that, which leaves C and A, in that order.
TEST_F(zqCoreUnitsLoader, ProgramRunsStartUpAtOnceAndShutDownLastFirst) {
  {
    TzqUnitsLoader loader;
    loader.AddUnit(&InitA, &FinA);
    loader.AddUnit(&InitB, &FinB);
    // A unit may have nothing to start; it still gets its turn at shut-down.
    loader.AddUnit(nullptr, &FinC);
    EXPECT_EQ(gLog, (std::vector<std::string>{"+A", "+B"}));
    EXPECT_TRUE(zqCore::UnitsInitialized);
    // Removing a unit runs its shut-down at once and takes it off the list, so it does not run
    // again with the others.
    loader.RemoveUnit(&FinB);
    loader.RemoveUnit(&FinB);  // no longer there: runs nothing
    EXPECT_EQ(gLog.back(), "-B");
    gLog.clear();
  }  // freeing the loader finalizes
  EXPECT_EQ(gLog, (std::vector<std::string>{"-C", "-A"}));
  EXPECT_FALSE(zqCore::UnitsInitialized);
}

TEST_F(zqCoreUnitsLoader, LibraryQueuesStartUpUntilInitialize) {
  // Has to be set before the units are added, because AddUnit decides then whether to run the
  // start-up or queue it.
  IsLibrary = true;
  TzqUnitsLoader loader;
  loader.AddUnit(&InitA, &FinA);
  loader.AddUnit(&InitB, &FinB);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(loader.PendingCount(), 2);
  loader.Initialize();
  EXPECT_EQ(gLog, (std::vector<std::string>{"+A", "+B"}));
  EXPECT_EQ(loader.PendingCount(), 0);
  // Runs the shut-downs in reverse order, so a unit can still rely on those started before it.
  loader.Finalize();
  EXPECT_EQ(gLog, (std::vector<std::string>{"+A", "+B", "-B", "-A"}));
  EXPECT_EQ(loader.FinalizeCount(), 0);
  gLog.clear();
  loader.Finalize();  // a second time runs nothing
  EXPECT_TRUE(gLog.empty());
}

// Products register the addresses of these records, not copies, so the records have to outlive the
// repository.
const TResStringRec rsOne = {u"one"};
const TResStringRec rsTwo = {u"two"};
const TResStringRec rsOther = {u"other"};

// Appends its name to a log shared by reference, so one vector shows the order across several
// listeners. The log must outlive them.
class Listener : public IzqLocalizerListener {
 public:
  explicit Listener(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
  void TranslationChanged() override { Log.push_back(Name); }
  std::vector<std::string>& Log;
  std::string Name;
};

TEST(ResourceStrings, ProductsRegisterTranslateAndUnregisterInOrder) {
  TzqResourceStringsRepository repo;
  std::vector<String> seen;
  // Called during RegisterProduct itself, which is why the captured local vector already has an
  // entry when the call returns.
  repo.RegisterProduct(u"First", [&](TzqProductResourceStrings* p) {
    seen.push_back(p->Name());
    p->Add(u"sTwo", &rsTwo);
    p->Add(u"sOne", &rsOne);
    p->Add(u"SONE", &rsOther);  // the same name in other letters is ignored
  });
  repo.RegisterProduct(u"Second", [&](TzqProductResourceStrings* p) {
    seen.push_back(p->Name());
    p->Add(u"sOne", &rsOther);
    p->Add(u"sAlpha", &rsOther);
  });
  EXPECT_EQ(seen, (std::vector<String>{u"First", u"Second"}));  // each added at registration
  ASSERT_EQ(repo.ProductsCount(), 2);
  TzqProductResourceStrings* first = repo.Products(0);
  ASSERT_EQ(first->ResStringsCount(), 2);
  // Added as sTwo, then sOne, but listed sorted by name, so sOne is at index 0. Lookup by name
  // ignores case.
  EXPECT_EQ(first->GetNames(0), u"sOne");
  EXPECT_EQ(first->GetValues(0), u"one");
  EXPECT_EQ(first->GetIndexByName(u"STWO"), 1);
  EXPECT_EQ(first->GetIndexByName(u"sThree"), -1);
  // An unknown name gives -1, but an index past the end raises an error.
  EXPECT_THROW(first->GetNames(2), EListError);
  EXPECT_THROW(repo.Products(2), EListError);

  EXPECT_EQ(repo.GetOriginalValue(u"sOne"), u"one");  // the first-registered product wins
  EXPECT_EQ(repo.GetOriginalValue(u"sAlpha"), u"other");
  EXPECT_EQ(repo.GetOriginalValue(u"sMissing"), u"");

  std::vector<String> translated;
  repo.Translate();  // no translator: nothing to call
  repo.OnTranslateResString = [&](const String& name, const TResStringRec* rec) {
    translated.push_back(name + u"=" + ResolveResourceString(rec));
  };
  repo.Translate();
  // Products come in order of registration and names sorted within each. The name sOne appears
  // twice because translation works on each product's record, while a lookup by name stops at the
  // first match.
  EXPECT_EQ(translated, (std::vector<String>{u"sOne=one", u"sTwo=two", u"sAlpha=other", u"sOne=other"}));

  repo.UnRegisterProduct(u"first");  // names of products are case-significant
  repo.UnRegisterProduct(u"Nobody");
  EXPECT_EQ(repo.ProductsCount(), 2);
  repo.UnRegisterProduct(u"First");
  ASSERT_EQ(repo.ProductsCount(), 1);
  // Later products move up when an earlier one leaves, so an index must not be kept across a
  // removal.
  EXPECT_EQ(repo.GetProductIndexByName(u"Second"), 0);
  // With the first product gone, the same name is now answered by the second.
  EXPECT_EQ(repo.GetOriginalValue(u"sOne"), u"other");
}

TEST(ResourceStrings, ListenersAreToldOnceEachAndMayLeave) {
  TzqResourceStringsRepository repo;
  std::vector<std::string> log;
  Listener a(log, "a"), b(log, "b");
  repo.AddListener(&a);
  repo.AddListener(&b);
  // Adding a listener again is ignored, so it neither gets a second notice nor moves behind the
  // other.
  repo.AddListener(&a);
  repo.NotifyListeners();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  repo.RemoveListener(&a);
  // Removing a listener that has already left does nothing.
  repo.RemoveListener(&a);
  log.clear();
  repo.NotifyListeners();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST(ResourceStrings, LibraryStringsLiveFromUnitStartToUnitEnd) {
  // Start from an empty registry, so the strings' product is expected at index 0.
  qvUnits::Clear();
  cxLibraryStrs::RegisterUnit();
  InitializeUnits();
  // This pointer is valid only until FinalizeUnits, which is why the check after it asks for the
  // repository again.
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  ASSERT_EQ(repo->GetProductIndexByName(cxLibraryStrs::ProductName), 0);
  TzqProductResourceStrings* product = repo->Products(0);
  EXPECT_EQ(product->ResStringsCount(), 25);
  EXPECT_EQ(repo->GetOriginalValue(u"cxSDateWednesday"), u"Wednesday");
  // The placeholder comes back untouched; filling it in is up to whoever shows the message.
  EXPECT_EQ(repo->GetOriginalValue(u"scxCantOpenRegistryKey"), u"Can't open the registry key: \\%s");
  EXPECT_EQ(ResolveResourceString(&cxSDateNow), u"now");
  EXPECT_TRUE(zqCore::IsWin7);
  FinalizeUnits();
  // Shut-down freed the repository; a new one starts empty.
  EXPECT_EQ(zqCore::GetResourceStringsRepository()->ProductsCount(), 0);
  qvUnits::Clear();
}

}  // namespace
