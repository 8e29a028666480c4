/*
 * Turns the raw bytes and names of a selection transfer into values the driver can use, and text
 * back into Latin-1 for requestors that want STRING. AppendPropertyItems keeps Xlib's in-memory
 * item size, and TargetAtoms steps through the bytes by that same size, so the two must change
 * together.
 */
#include "platform/x11/ClipboardTransfer.h"

#include <cstring>

#include "core/Utf.h"

namespace qvX11 {

void AppendPropertyItems(int format, const unsigned char* data, unsigned long count, std::vector<uint8_t>& bytes) {
  const size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : format == 32 ? sizeof(long) : 0;
  if (!data || !unit) return;
  bytes.insert(bytes.end(), data, data + size_t(count) * unit);
}

std::vector<unsigned long> TargetAtoms(const std::vector<uint8_t>& raw) {
  std::vector<unsigned long> atoms;
  // With 8-byte longs, 20 bytes give two atoms and the last 4 bytes are dropped. The copy avoids
  // reading a long through a byte pointer.
  for (size_t i = 0; i + sizeof(long) <= raw.size(); i += sizeof(long)) {
    unsigned long atom;
    std::memcpy(&atom, raw.data() + i, sizeof(long));
    atoms.push_back(atom);
  }
  return atoms;
}

std::string MimeOfTarget(const std::string& name) {
  if (name == "UTF8_STRING" || name == "text/plain;charset=utf-8") return "text/plain;charset=utf-8";
  if (name.find('/') == std::string::npos) return std::string();
  return name;
}

std::vector<uint8_t> Latin1ToUtf8(const std::vector<uint8_t>& latin1) {
  const std::u32string wide(latin1.begin(), latin1.end());
  const std::string utf8 = StringToUTF8(UTF32ToString(wide));
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

std::vector<uint8_t> Utf8ToLatin1(const std::vector<uint8_t>& utf8) {
  const std::u32string wide =
      StringToUTF32(UTF8ToString(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size())));
  std::vector<uint8_t> out;
  out.reserve(wide.size());
  for (char32_t c : wide) out.push_back(c < 256 ? uint8_t(c) : uint8_t('?'));
  return out;
}

TIncrReader::TStep TIncrReader::Piece(bool present, const std::vector<uint8_t>& piece) {
  if (FEnded) return stFailed;
  if (!present) return stMore;
  if (piece.empty()) {
    FEnded = true;
    return stDone;
  }
  // FBytes never outgrows FMax, so the subtraction cannot wrap, as adding the sizes could. With a
  // limit of 10 and 8 bytes held, a piece of 2 fits and one of 3 fails.
  if (piece.size() > FMax - FBytes.size()) {
    FEnded = true;
    FBytes.clear();
    return stFailed;
  }
  FBytes.insert(FBytes.end(), piece.begin(), piece.end());
  return stMore;
}

}  // namespace qvX11
