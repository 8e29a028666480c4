#pragma once
// What the X11 clipboard reads from other programs, apart from Xlib: the
// items of a property value, the TARGETS list, INCR pieces and Latin-1 text.
// Every byte here comes from another program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvX11 {

// Appends count items of a property value as Xlib hands them (32-bit items
// come as longs); format is 8, 16 or 32, anything else adds nothing.
void AppendPropertyItems(int format, const unsigned char* data, unsigned long count, std::vector<uint8_t>& bytes);

// The atoms of a TARGETS answer (longs, as Xlib hands 32-bit items); a
// trailing partial item is ignored.
std::vector<unsigned long> TargetAtoms(const std::vector<uint8_t>& raw);

// The MIME type that an offered target's name stands for; empty for targets
// that name no data type (TARGETS, TIMESTAMP, MULTIPLE, STRING and the like).
std::string MimeOfTarget(const std::string& atomName);

// STRING is Latin-1.
std::vector<uint8_t> Latin1ToUtf8(const std::vector<uint8_t>& latin1);
// What Latin-1 cannot hold becomes "?".
std::vector<uint8_t> Utf8ToLatin1(const std::vector<uint8_t>& utf8);

// Puts the pieces of an INCR transfer together: each new value of the
// property is the next piece, an empty one ends the transfer.
class TIncrReader {
 public:
  enum TStep { stMore, stDone, stFailed };
  // Data larger than this is refused: the other program may never stop.
  static constexpr size_t MaxBytes = size_t(256) << 20;
  explicit TIncrReader(size_t maxBytes = MaxBytes) : FMax(maxBytes) {}
  // present: the property existed (a notice from before the transfer began
  // finds none, and is skipped).
  TStep Piece(bool present, const std::vector<uint8_t>& piece);
  const std::vector<uint8_t>& Bytes() const { return FBytes; }

 private:
  size_t FMax;
  std::vector<uint8_t> FBytes;
  bool FEnded = false;
};

}  // namespace qvX11
