// The run-length stream form of bitmap data in form resources.

#include <cstring>

#include "core/Exceptions.h"
#include "core/Streams.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// Stores bitmap data run-length coded behind a ten-byte header and reads it back, falling back to
// the plain form when the signature is absent. WriteData collects the plain stream in memory and
// passes it to EncodeBitmapData; ReadData checks the header, expands the payload with
// DecodeBitmapData and lets TBitmap read the result.
constexpr char kSignature[4] = {'Q', 'Z', 'B', 'M'};
// Four bytes of payload size, four of signature and two of version.
constexpr size_t kHeaderSize = 10;
// A count must fit in seven bits, as the top bit of the code byte marks a run of differing blocks.
constexpr Integer kMaxRun = 125;

// Writes the low byte first whatever the machine's byte order; GetInt32 reverses it.
void PutInt32(std::vector<Byte>& AOut, size_t AAt, Integer AValue) {
  const Cardinal v = Cardinal(AValue);
  for (int i = 0; i < 4; ++i) AOut[AAt + size_t(i)] = Byte(v >> (8 * i));
}

Integer GetInt32(const Byte* AData) {
  return Integer(Cardinal(AData[0]) | Cardinal(AData[1]) << 8 | Cardinal(AData[2]) << 16 | Cardinal(AData[3]) << 24);
}

[[noreturn]] void CorruptData() { throw EReadError(u"Compressed bitmap data is corrupt"); }

}  // namespace

namespace cxGraphics {

std::vector<Byte> EncodeBitmapData(const Byte* AData, size_t ASize, Byte ABlockSize) {
  const size_t b = ABlockSize ? ABlockSize : 1;
  // The odd bytes are stored raw in front, so the rest divides into whole blocks: 10 bytes in
  // blocks of 4 give a head of 2 and two blocks.
  const size_t head = ASize % b;
  std::vector<Byte> out(kHeaderSize);
  std::memcpy(out.data() + 4, kSignature, 4);
  out[8] = 2;
  out[9] = 0;
  out.push_back(Byte(b));
  out.push_back(Byte(head));
  out.insert(out.end(), AData, AData + head);
  auto block = [&](size_t AAt) { return AData + AAt; };
  auto same = [&](size_t A, size_t B) { return std::memcmp(block(A), block(B), b) == 0; };
  size_t pos = head;
  while (pos + b <= ASize) {
    const bool repeat = pos + 2 * b <= ASize && same(pos, pos + b);
    Integer count = 1;
    size_t previous = pos;
    for (size_t next = pos + b; count < kMaxRun && next + b <= ASize; next += b) {
      if (repeat) {
        if (!same(next, previous)) break;
        ++count;
      } else {
        // For one-byte blocks A B C C C the count reaches 3 at the first C and drops back to 2 at
        // the second. The output is 82 A B, then 03 C. The first two blocks differ here, so the
        // count stays at least 1.
        if (same(next, previous)) {
          // The previous block opens the repeat run that follows.
          --count;
          break;
        }
        ++count;
        previous = next;
      }
    }
    if (repeat) {
      out.push_back(Byte(count));
      out.insert(out.end(), block(pos), block(pos) + b);
    } else {
      out.push_back(Byte(0x80 | count));
      out.insert(out.end(), block(pos), block(pos) + size_t(count) * b);
    }
    pos += size_t(count) * b;
  }
  // The size is known just now, so it is patched into the space reserved at the front.
  PutInt32(out, 0, Integer(out.size() - kHeaderSize));
  return out;
}

bool DecodeBitmapData(const Byte* APayload, size_t ASize, Word AVersion, std::vector<Byte>& AData) {
  AData.clear();
  if (AVersion != 1 && AVersion != 2) return true;
  // Version 1 has neither block size nor head, so it decodes as one-byte blocks from the start.
  size_t p = 0, b = 1;
  if (AVersion == 2) {
    if (ASize < 2 || APayload[0] == 0) return false;
    b = APayload[0];
    const size_t head = APayload[1];
    p = 2;
    if (head > ASize - p) return false;
    AData.assign(APayload + p, APayload + p + head);
    p += head;
  }
  while (p < ASize) {
    const Byte code = APayload[p++];
    const size_t n = code & 0x7F;
    if (code & 0x80) {
      // Lengths are compared with what is left, and p does not pass ASize, so the subtraction
      // cannot wrap.
      if (n * b > ASize - p) return false;
      AData.insert(AData.end(), APayload + p, APayload + p + n * b);
      p += n * b;
    } else {
      if (b > ASize - p) return false;
      for (size_t i = 0; i < n; ++i) AData.insert(AData.end(), APayload + p, APayload + p + b);
      p += b;
    }
  }
  return true;
}

}  // namespace cxGraphics

void TcxBitmap::WriteData(TStream* Stream) {
  if (!FCompressData) {
    TBitmap::WriteData(Stream);
    return;
  }
  TMemoryStream plain;
  TBitmap::WriteData(&plain);
  Byte blockSize = 1;
  // The block is one pixel wide, so equal neighbouring pixels form runs even when their bytes
  // differ from one another.
  switch (PixelFormat()) {
    case pf15bit:
    case pf16bit: blockSize = 2; break;
    case pf24bit: blockSize = 3; break;
    case pf32bit:
    case pfDevice: blockSize = 4; break;
    default: break;
  }
  const std::vector<Byte> data =
      cxGraphics::EncodeBitmapData(static_cast<const Byte*>(plain.Memory()), size_t(plain.Size()), blockSize);
  Stream->WriteBuffer(data.data(), Integer(data.size()));
}

void TcxBitmap::ReadData(TStream* Stream) {
  const Int64 start = Stream->Position();
  const Int64 left = Stream->Size() - start;
  Byte header[kHeaderSize];
  if (left < Int64(kHeaderSize) || Stream->Read(header, Integer(kHeaderSize)) != Integer(kHeaderSize) ||
      std::memcmp(header + 4, kSignature, 4) != 0) {
    // Without the signature the bytes already read belong to a plain bitmap, so the stream goes
    // back to where it began.
    Stream->SetPosition(start);
    TBitmap::ReadData(Stream);
    return;
  }
  const Integer payloadSize = GetInt32(header);
  const Word version = Word(header[8] | header[9] << 8);
  // Checked against the rest of the stream before the buffer is allocated, so a bad size raises
  // the read error here.
  if (payloadSize < 0 || payloadSize > left - Int64(kHeaderSize)) CorruptData();
  std::vector<Byte> payload(static_cast<size_t>(payloadSize));
  if (payloadSize) Stream->ReadBuffer(payload.data(), payloadSize);
  std::vector<Byte> data;
  if (!cxGraphics::DecodeBitmapData(payload.data(), payload.size(), version, data)) CorruptData();
  if (data.empty()) {
    // An unknown version decodes to nothing: the bitmap is read as empty.
    TBitmap::Assign(nullptr);
    return;
  }
  TMemoryStream plain;
  plain.WriteBuffer(data.data(), Integer(data.size()));
  // Writing left the position at the end; TBitmap must read from the start.
  plain.SetPosition(0);
  TBitmap::ReadData(&plain);
}
