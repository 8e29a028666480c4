// What the X11 clipboard reads from other programs, without a display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/ClipboardTransfer.h"

namespace {

std::vector<uint8_t> B(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

TEST(X11ClipboardTransfer, TargetsNameDataTypesOnly) {
  const struct {
    const char* Atom;
    const char* Mime;
  } cases[] = {
      {"UTF8_STRING", "text/plain;charset=utf-8"},
      {"text/plain;charset=utf-8", "text/plain;charset=utf-8"},
      {"image/png", "image/png"},
      {"TARGETS", ""},
      {"TIMESTAMP", ""},
      {"STRING", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Mime, qvX11::MimeOfTarget(c.Atom)) << c.Atom;

  // Xlib hands 32-bit items as longs; a trailing partial item is dropped.
  const unsigned long atoms[] = {4, 0x1F2, 77};
  std::vector<uint8_t> raw;
  qvX11::AppendPropertyItems(32, reinterpret_cast<const unsigned char*>(atoms), 3, raw);
  // One odd byte after the three atoms is too short to be a fourth, so TargetAtoms must still give
  // exactly three.
  raw.push_back(9);
  EXPECT_EQ(std::vector<unsigned long>({4, 0x1F2, 77}), qvX11::TargetAtoms(raw));
  std::vector<uint8_t> none;
  // Property items come in 8, 16 or 32 bits, so a format of 12 adds nothing, and neither does a
  // null pointer, even with a count of 3.
  qvX11::AppendPropertyItems(12, raw.data(), 3, none);
  qvX11::AppendPropertyItems(8, nullptr, 3, none);
  EXPECT_TRUE(none.empty());
}

TEST(X11ClipboardTransfer, IncrPiecesJoinUntilTheEmptyOneAndStopAtTheLimit) {
  qvX11::TIncrReader incr;
  EXPECT_EQ(qvX11::TIncrReader::stMore, incr.Piece(false, {}));  // a notice from before: no property
  EXPECT_EQ(qvX11::TIncrReader::stMore, incr.Piece(true, B("ab")));
  EXPECT_EQ(qvX11::TIncrReader::stMore, incr.Piece(true, B("cd")));
  EXPECT_EQ(qvX11::TIncrReader::stDone, incr.Piece(true, {}));
  EXPECT_EQ(B("abcd"), incr.Bytes());
  // The empty piece has closed the transfer, so one that arrives afterwards is refused instead of
  // being joined to "abcd".
  EXPECT_EQ(qvX11::TIncrReader::stFailed, incr.Piece(true, B("late")));

  qvX11::TIncrReader endless(10);
  const std::vector<uint8_t> piece(6, 'x');
  EXPECT_EQ(qvX11::TIncrReader::stMore, endless.Piece(true, piece));
  // 6 bytes fit the limit of 10, but 6 + 6 = 12 pass it: the second piece fails and the bytes of
  // the first are given up too.
  EXPECT_EQ(qvX11::TIncrReader::stFailed, endless.Piece(true, piece));
  EXPECT_TRUE(endless.Bytes().empty());
}

TEST(X11ClipboardTransfer, StringIsLatin1BothWays) {
  EXPECT_EQ(B("caf\xC3\xA9 \xC2\xA0"), qvX11::Latin1ToUtf8(B("caf\xE9 \xA0")));
  // The euro sign has no place in Latin-1, so its three UTF-8 bytes become a single question mark.
  EXPECT_EQ(B("caf\xE9 ?"), qvX11::Utf8ToLatin1(B("caf\xC3\xA9 \xE2\x82\xAC")));
}
