// What follows the last packet of a transport or program stream: a stop
// inside a packet, the file's end on a packet's boundary, or bytes that are
// no packet's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "media/SourceTail.h"

namespace {

std::string TsPacket(size_t ASize = 188, size_t APhase = 0) {
  std::string p(ASize, '\x11');
  p[APhase] = '\x47';
  return p;
}

std::string Times(const std::string& AUnit, int ACount) {
  std::string s;
  for (int i = 0; i < ACount; ++i) s += AUnit;
  return s;
}

// An MPEG-2 pack header with two stuffing bytes, and a PES packet whose
// length says ABody bytes follow its header.
std::string Pack() { return std::string("\0\0\1\xba\x44\0\4\0\4\1\1\x89\xc3\xfa\xff\xff", 16); }
std::string Pes(size_t ABody, size_t AHas) {
  std::string p("\0\0\1\xe0", 4);
  p += static_cast<char>(ABody >> 8);
  p += static_cast<char>(ABody & 0xff);
  return p + std::string(std::min(ABody, AHas), '\x22');
}

SourceTail::TTail Measure(SourceTail::TContainer AContainer, const std::string& ABytes, Int64 AFrom = 0) {
  return SourceTail::Measure(AContainer, AFrom, static_cast<Int64>(ABytes.size()),
                             [&](Int64 AAt, uint8_t* ATo, Integer ACount) {
                               const size_t n = std::min<size_t>(ACount, ABytes.size() - static_cast<size_t>(AAt));
                               std::memcpy(ATo, ABytes.data() + AAt, n);
                               return static_cast<Integer>(n);
                             });
}

}  // namespace

TEST(SourceTailTest, AStopLeavesAtMostPartOfOnePacket) {
  using SourceTail::TContainer;
  const std::string mpeg1Pack("\0\0\1\xba\x21\0\1\0\1\x80\0\1", 12), end("\0\0\1\xb9", 4);
  struct TCase {
    const char* Name;
    TContainer Container;
    std::string Bytes;
    Int64 From;
    bool Known;
    Int64 Left;
    bool Partial;
  } cases[] = {
      {"TS on a boundary", TContainer::Transport, Times(TsPacket(), 3), 0, true, 0, false},
      {"TS inside a packet", TContainer::Transport, Times(TsPacket(), 3) + TsPacket().substr(0, 100), 188, true, 100,
       true},
      {"TS and zeros", TContainer::Transport, Times(TsPacket(), 3) + std::string(1000, '\0'), 0, true, 1000, false},
      {"TS and less than a packet of zeros", TContainer::Transport, Times(TsPacket(), 3) + std::string(100, '\0'), 0,
       true, 100, false},
      {"M2TS from a time code, inside a packet", TContainer::Transport,
       Times(TsPacket(192, 4), 3) + TsPacket(192, 4).substr(0, 50), 192, true, 50, true},
      {"TS from its last packet, and zeros", TContainer::Transport, Times(TsPacket(), 3) + std::string(1000, '\0'), 376,
       true, 1000, false},
      {"M2TS from its last packet, on a boundary", TContainer::Transport, Times(TsPacket(192, 4), 3), 384, true, 0,
       false},
      {"M2TS from its last packet, and random bytes", TContainer::Transport,
       Times(TsPacket(192, 4), 3) + Times("\x13\x47", 500), 384, true, 1000, false},
      {"M2TS inside a time code", TContainer::Transport, Times(TsPacket(192, 4), 3) + "\x01\x02", 384, true, 2, true},
      // The reader places a packet of 204 bytes 16 before its sync byte.
      {"TS of 204 bytes on a boundary", TContainer::Transport, Times(TsPacket(204), 3), 392, true, 0, false},
      {"TS of 204 bytes and random bytes", TContainer::Transport, Times(TsPacket(204), 3) + Times("\x13\x57", 500), 392,
       true, 1000, false},
      {"TS from no packet", TContainer::Transport, Times(TsPacket(), 3), 5, false, 0, false},
      {"TS from a lone sync byte", TContainer::Transport, std::string(188, '\0') + TsPacket() + std::string(400, '\0'),
       188, false, 0, false},
      {"PS to its end code", TContainer::Program, Pes(20, 20) + Pack() + Pes(30, 30) + end, 0, true, 0, false},
      // What follows the end code is the stream's only where a program joined after it goes on.
      {"PS and zeros after its end code", TContainer::Program, Pes(20, 20) + end + std::string(3000, '\0'), 0, true,
       3000, false},
      {"PS and a second program after its end code", TContainer::Program,
       Pes(20, 20) + end + Pack() + Pes(30, 30) + end, 0, true, 0, false},
      {"MPEG-1 PS inside a packet", TContainer::Program, Pes(20, 20) + mpeg1Pack + Pes(2000, 100), 0, true, 106, true},
      {"PS inside a pack header", TContainer::Program, Pes(20, 20) + Pack().substr(0, 9), 0, true, 9, true},
      {"PS and zeros", TContainer::Program, Pes(20, 20) + Pack() + Pes(30, 30) + std::string(5000, '\0'), 0, true, 5000,
       false},
      {"PS from no packet", TContainer::Program, std::string(100, '\0') + Pes(20, 20), 0, false, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const SourceTail::TTail tail = Measure(c.Container, c.Bytes, c.From);
    EXPECT_EQ(tail.Known, c.Known);
    if (!c.Known) continue;
    EXPECT_EQ(tail.Left, c.Left);
    EXPECT_EQ(tail.Partial, c.Partial);
  }
}

namespace {

// A Matroska element: its ID's bytes, a size of one byte (or eight, all
// ones, for an unknown one) and its body.
std::string Element(const std::string& AId, const std::string& ABody, bool AUnknownSize = false) {
  const std::string size = AUnknownSize ? std::string("\x01\xff\xff\xff\xff\xff\xff\xff", 8)
                                        : std::string(1, static_cast<char>(0x80 | ABody.size()));
  return AId + size + ABody;
}

// A block of the track: its number, a time and flags, then its data.
std::string Block(int ATrack, size_t AData) {
  return Element("\xa3", std::string(1, static_cast<char>(0x80 | ATrack)) + std::string("\0\0\x80", 3) +
                             std::string(AData, '\x33'));
}

}  // namespace

// A Matroska file's reader places a block at its data, three bytes into
// its element here. The file ends inside a block, or a cluster that said
// more were to come, where it was cut; inside the index after the last
// cluster it lost no packet.
TEST(SourceTailTest, AMatroskaFileEndsInsideABlockOrAfterItsClusters) {
  using SourceTail::TContainer;
  const std::string cluster = "\x1f\x43\xb6\x75", cues = "\x1c\x53\xbb\x6b";
  const std::string blocks = Element("\xe7", std::string(1, '\0')) + Block(1, 40) + Block(2, 20);
  const std::string whole = Element(cluster, blocks) + Element(cues, std::string(60, '\x44'));
  const Int64 first = 5 + 3 + 2, second = first + 46;
  struct TCase {
    const char* Name;
    std::string Bytes;
    Int64 From;
    bool Known;
    bool Partial;
    Int64 Track;
  } cases[] = {
      {"whole", whole, second, true, false, 0},
      {"without its index", whole.substr(0, whole.size() - 65), first, true, false, 0},
      {"inside its index", whole.substr(0, whole.size() - 30), second, true, false, 0},
      {"inside its last block", whole.substr(0, whole.size() - 65 - 5), first, true, true, 2},
      {"on a block's boundary short of its cluster's end", whole.substr(0, whole.size() - 65 - 26), first, true, true,
       0},
      // Its size takes seven bytes more.
      {"inside a cluster of unknown size", Element(cluster, blocks, true).substr(0, 80), first + 7, true, true, 2},
      {"a cluster of unknown size to its end", Element(cluster, blocks, true), second + 7, true, false, 0},
      {"from no block", whole, 2, false, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const SourceTail::TTail tail = Measure(TContainer::Matroska, c.Bytes, c.From);
    EXPECT_EQ(tail.Known, c.Known);
    if (!c.Known) continue;
    EXPECT_EQ(tail.Partial, c.Partial);
    EXPECT_EQ(tail.Track, c.Track);
  }
}
