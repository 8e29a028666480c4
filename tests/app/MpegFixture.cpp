/*
 * Builds the whole stream in memory and returns it as one string. Bit-level headers and pictures
 * go through TBits, while timestamps and packet heads are assembled bytewise. MakeGreyPalMpeg2
 * forms each frame's video data first, then slices it into packs, so every frame starts in a new
 * pack. One pack counter drives the clock of navigation and video packs alike, so packs must be
 * appended in the order they are numbered.
 */
#include "MpegFixture.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qvTest {

namespace {

class TBits {
 public:
  // Writes the low count bits, highest first: Put(5, 4) gives 0101. Higher bits of value are
  // dropped silently.
  void Put(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) FBits.push_back((value >> i) & 1);
  }
  void PutCode(const char* code) {
    for (; *code; ++code) FBits.push_back(*code == '1');
  }
  // Pads with zero bits to a whole byte, since start codes must be byte-aligned, and empties the
  // buffer so that one writer can serve several units.
  std::string Bytes() {
    while (FBits.size() % 8) FBits.push_back(false);
    std::string out;
    for (size_t i = 0; i < FBits.size(); i += 8) {
      unsigned char byte = 0;
      for (size_t j = 0; j < 8; ++j) byte = static_cast<unsigned char>(byte << 1 | FBits[i + j]);
      out.push_back(static_cast<char>(byte));
    }
    FBits.clear();
    return out;
  }

 private:
  std::vector<bool> FBits;
};

constexpr int Width = 720, Height = 576, MuxRate = 25200;

std::string SequenceHeader() {
  TBits b;
  b.Put(0x1B3, 32);
  b.Put(Width, 12);
  b.Put(Height, 12);
  b.Put(2, 4);
  b.Put(3, 4);  // 4:3, 25 fps
  // In units of 400 bit/s: 6 Mbit/s.
  b.Put(15000, 18);
  b.Put(1, 1);
  b.Put(112, 10);
  b.Put(0, 3);
  // The header above is exactly 96 bits, so this start code is aligned without a flush.
  b.Put(0x1B5, 32);
  b.Put(1, 4);
  b.Put(0x48, 8);
  b.Put(1, 1);
  b.Put(1, 2);  // main profile, 4:2:0
  b.Put(0, 16);
  b.Put(1, 1);
  b.Put(0, 16);
  return b.Bytes();
}

std::string GopHeader(int frame) {
  TBits b;
  const int seconds = frame / 25;
  b.Put(0x1B8, 32);
  b.Put(0, 6);
  b.Put(seconds / 60, 6);
  b.Put(1, 1);
  b.Put(seconds % 60, 6);
  b.Put(frame % 25, 6);
  b.Put(1, 1);
  b.Put(0, 1);  // closed
  return b.Bytes();
}

// One intra picture in which every block keeps the grey DC predictor.
std::string GreyPicture() {
  TBits b;
  b.Put(0x100, 32);
  b.Put(0, 10);
  b.Put(1, 3);
  b.Put(0xFFFF, 16);
  b.Put(0, 1);
  // The picture header ends after 62 bits; flushing pads it to 8 bytes before the next start code.
  std::string out = b.Bytes();
  b.Put(0x1B5, 32);
  b.Put(8, 4);
  b.Put(0xFFFF, 16);
  b.Put(0, 2);
  b.Put(3, 2);  // frame picture
  b.Put(0, 1);
  // Frame prediction and frame DCT throughout: macroblocks then carry no DCT type bit, which the
  // codes below rely on.
  b.Put(1, 1);
  b.Put(0, 5);
  b.Put(1, 1);
  b.Put(1, 1);
  b.Put(0, 1);  // progressive
  out += b.Bytes();
  for (int row = 0; row < Height / 16; ++row) {
    // One slice per macroblock row, numbered from 1; the 36 rows take 0x101 to 0x124.
    b.Put(0x101 + row, 32);
    b.Put(8, 5);
    b.Put(0, 1);
    for (int mb = 0; mb < Width / 16; ++mb) {
      b.PutCode("11");                                 // address increment 1, intra
      for (int y = 0; y < 4; ++y) b.PutCode("10010");  // luma DC size 0, end of block
      for (int c = 0; c < 2; ++c) b.PutCode("0010");   // chroma DC size 0, end of block
    }
    out += b.Bytes();
  }
  return out;
}

// Spreads 33 bits as 3, 15 and 15, each group closed by a marker bit. 45000 with prefix 3 gives 31
// 00 03 5F 91.
std::string TimeStamp(uint64_t v, int prefix) {
  std::string s(5, '\0');
  s[0] = static_cast<char>(prefix << 4 | ((v >> 30) & 7) << 1 | 1);
  s[1] = static_cast<char>((v >> 22) & 0xFF);
  s[2] = static_cast<char>(((v >> 15) & 0x7F) << 1 | 1);
  s[3] = static_cast<char>((v >> 7) & 0xFF);
  s[4] = static_cast<char>((v & 0x7F) << 1 | 1);
  return s;
}

std::string PackHeader(uint64_t scr) {
  TBits b;
  b.Put(0x1BA, 32);
  b.Put(1, 2);
  b.Put(scr >> 30 & 7, 3);
  b.Put(1, 1);
  b.Put(scr >> 15 & 0x7FFF, 15);
  b.Put(1, 1);
  b.Put(scr & 0x7FFF, 15);
  b.Put(1, 1);
  b.Put(0, 9);
  b.Put(1, 1);
  b.Put(MuxRate, 22);
  b.Put(3, 2);
  b.Put(0x1F, 5);
  b.Put(0, 3);
  return b.Bytes();
}

std::string SystemHeader() {
  TBits b;
  b.Put(0x1BB, 32);
  // Bytes after this field: 6 fixed ones and 3 for each of the four streams.
  b.Put(18, 16);
  b.Put(1, 1);
  b.Put(MuxRate, 22);
  b.Put(1, 1);
  b.Put(0, 8);
  b.Put(7, 3);
  b.Put(1, 5);
  b.Put(0, 1);
  b.Put(0x7F, 7);
  const int streams[4][3] = {{0xB9, 1, 232}, {0xB8, 0, 32}, {0xBD, 1, 58}, {0xBF, 1, 2}};
  for (const auto& s : streams) {
    b.Put(s[0], 8);
    b.Put(3, 2);
    b.Put(s[1], 1);
    b.Put(s[2], 13);
  }
  return b.Bytes();
}

// length counts what follows these 6 bytes and must fit in 16 bits.
std::string PesHead(int stream, size_t length) {
  std::string s = {0, 0, 1, static_cast<char>(stream)};
  s.push_back(static_cast<char>(length >> 8));
  s.push_back(static_cast<char>(length & 0xFF));
  return s;
}

}  // namespace

std::string MakeGreyPalMpeg2(int frames) {
  std::string out;
  uint64_t pack = 0;
  // 2048 / (25200 * 50) s is 146.3 ticks, rounded up.
  const uint64_t packTicks = 147;  // one 2048-byte pack at the mux rate, in 90 kHz ticks
  for (int n = 0; n < frames; ++n) {
    std::string data;
    if (n % 12 == 0) {
      // Navigation pack: dvdauthor fills in the PCI and DSI packets.
      std::string nav = PackHeader(pack++ * packTicks) + SystemHeader();
      // 14 + 24 header bytes, 6 + 980 and 6 + 1018 make 2048. The first payload byte tells the two
      // packets apart.
      nav += PesHead(0xBF, 980) + std::string(1, '\0') + std::string(979, '\0');
      nav += PesHead(0xBF, 1018) + std::string(1, '\1') + std::string(1017, '\0');
      if (nav.size() != 2048) throw std::logic_error("navigation pack size");
      out += nav;
      data = SequenceHeader() + GopHeader(n);
    }
    data += GreyPicture();
    // The explicit length is needed because the literal starts with a zero byte.
    if (n == frames - 1) data += std::string("\0\0\1\xB7", 4);
    // 90000 / 25 = 3600 ticks a frame. Intra pictures need no reordering, so decoding and
    // presentation times are equal.
    const uint64_t pts = 45000 + static_cast<uint64_t>(n) * 3600;
    bool first = true;
    for (size_t pos = 0; pos < data.size();) {
      std::string head = PackHeader(pack++ * packTicks);
      std::string flags = first ? std::string("\x81\xC0\x0A", 3) + TimeStamp(pts, 3) + TimeStamp(pts, 1)
                                : std::string("\x81\x00\x00", 3);
      // 2015 bytes in a frame's first pack, 2025 in later ones, which carry no timestamps.
      size_t room = 2048 - head.size() - 6 - flags.size();
      size_t take = std::min(room, data.size() - pos);
      size_t pad = room - take;
      if (pad > 0 && pad < 6) {  // too little for a padding packet: stuff the PES header
        // The header length must grow with the stuffing: 3 spare bytes turn 0x0A into 0x0D.
        flags[2] = static_cast<char>(flags[2] + pad);
        flags += std::string(pad, '\xFF');
        pad = 0;
      }
      std::string packet = head + PesHead(0xE0, flags.size() + take) + flags + data.substr(pos, take);
      // The padding packet's own head takes 6 bytes, so a pad of exactly 6 gives an empty one.
      if (pad > 0) packet += PesHead(0xBE, pad - 6) + std::string(pad - 6, '\xFF');
      if (packet.size() != 2048) throw std::logic_error("pack size");
      out += packet;
      pos += take;
      first = false;
    }
  }
  return out;
}

}  // namespace qvTest
