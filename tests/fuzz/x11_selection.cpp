// fuzz-links: platform
// What another program hands the X11 clipboard: property values of any
// format, TARGETS lists, INCR transfers in pieces, and STRING text in
// Latin-1. The first byte picks the format of the values and where the
// input is cut into pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/x11/ClipboardTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int formats[] = {8, 16, 32, 0, 7};
  const int format = formats[data[0] % 5];
  const uint8_t cut = data[0] >> 3;  // the byte that ends a piece
  std::vector<uint8_t> rest(data + 1, data + size);

  // A TARGETS answer: its atoms, and names made of the same bytes.
  std::vector<uint8_t> raw;
  const size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
  qvX11::AppendPropertyItems(format, rest.data(), (unsigned long)(rest.size() / unit), raw);
  if (raw.size() > rest.size()) __builtin_trap();
  for (unsigned long atom : qvX11::TargetAtoms(raw)) (void)atom;
  const std::string name(rest.begin(), rest.end());
  const std::string mime = qvX11::MimeOfTarget(name);
  if (!mime.empty() && mime.find('/') == std::string::npos) __builtin_trap();

  // An INCR transfer: pieces cut at the chosen byte; an empty piece ends it.
  qvX11::TIncrReader incr;
  std::vector<uint8_t> piece, sent;
  bool ended = false;
  for (size_t i = 0; i <= rest.size() && !ended; ++i) {
    if (i < rest.size() && rest[i] != cut) {
      piece.push_back(rest[i]);
      continue;
    }
    const bool present = !(piece.size() == 1 && piece[0] == 0);
    const qvX11::TIncrReader::TStep step = incr.Piece(present, piece);
    if (present) sent.insert(sent.end(), piece.begin(), piece.end());
    if (step == qvX11::TIncrReader::stFailed) __builtin_trap();
    ended = step == qvX11::TIncrReader::stDone;
    piece.clear();
  }
  if (ended && incr.Bytes() != sent) __builtin_trap();

  // STRING: Latin-1 read in must go out again as the same bytes.
  if (qvX11::Utf8ToLatin1(qvX11::Latin1ToUtf8(rest)) != rest) __builtin_trap();
  qvX11::Utf8ToLatin1(rest);
  return 0;
}
