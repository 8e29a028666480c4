#include "media/SourceTail.h"

#include <vector>

namespace SourceTail {

namespace {

// The file's bytes through a window, read a block at a time.
class TBytes {
 public:
  TBytes(Int64 ASize, const TReadAt& ARead) : FSize(ASize), FRead(ARead) {}

  // The byte at AAt; -1 past the end or where it cannot be read.
  int At(Int64 AAt) {
    if (AAt < 0 || AAt >= FSize) return -1;
    if (AAt < FFrom || AAt >= FFrom + static_cast<Int64>(FWindow.size())) {
      FWindow.resize(Block);
      FFrom = AAt;
      const Integer got = FRead(AAt, FWindow.data(), Block);
      FWindow.resize(got > 0 ? static_cast<size_t>(got) : 0);
      if (FWindow.empty()) return -1;
    }
    return FWindow[static_cast<size_t>(AAt - FFrom)];
  }

  // ACount bytes at AAt, past the window.
  Integer Read(Int64 AAt, uint8_t* ATo, Integer ACount) { return FRead(AAt, ATo, ACount); }

 private:
  static constexpr Integer Block = 65536;
  Int64 FSize;
  const TReadAt& FRead;
  Int64 FFrom = 0;
  std::vector<uint8_t> FWindow;
};

constexpr int Sync = 0x47;

// Transport packets of 188 bytes, or 192 (a time code before each) or 204
// (error correction after each). The reader gives as a packet's place the
// end of its 188 bytes from the sync byte less the packet's size, so the
// sync byte lies that far past it. The size is the one whose sync bytes run
// through three packets there: those before count as well as those after,
// as what follows the last whole packet may be damage.
TTail Transport(Int64 AFrom, Int64 ASize, TBytes& AFile) {
  auto synced = [&](Int64 AAt) { return AFile.At(AAt) == Sync; };
  for (const Integer size : {188, 192, 204}) {
    const Int64 sync = AFrom + size - 188;
    if (!synced(sync)) continue;
    const bool before = synced(sync - size), after = synced(sync + size);
    if (!(before && (after || synced(sync - 2 * size))) && !(after && synced(sync + 2 * size))) continue;
    const Integer lead = size == 192 ? 4 : 0;
    Int64 at = sync - lead;
    while (at + size <= ASize && synced(at + lead)) at += size;
    TTail tail;
    tail.Known = true;
    tail.Packet = size;
    tail.Left = ASize - at;
    tail.Partial = tail.Left > 0 && tail.Left < size && (tail.Left <= lead || synced(at + lead));
    return tail;
  }
  return {};
}

// A program stream's packs and packets, each a start code and a length.
// The length of the one at AAt; 0 where there is none, -1 where the file
// ends inside its header.
Int64 ProgramUnit(Int64 AAt, Int64 ASize, TBytes& AFile) {
  auto need = [&](Int64 ABytes) { return AAt + ABytes <= ASize; };
  if (!need(4)) return -1;
  if (AFile.At(AAt) != 0 || AFile.At(AAt + 1) != 0 || AFile.At(AAt + 2) != 1) return 0;
  const int code = AFile.At(AAt + 3);
  // The end code: a program joined after it goes on, anything else is
  // none of the stream's.
  if (code == 0xb9) return 4;
  if (code == 0xba) {
    if (!need(5)) return -1;
    const int mark = AFile.At(AAt + 4);
    if ((mark & 0xf0) == 0x20) return 12;  // MPEG-1
    if ((mark & 0xc0) != 0x40) return 0;
    if (!need(14)) return -1;
    return 14 + (AFile.At(AAt + 13) & 7);
  }
  if (code < 0xbb) return 0;
  if (!need(6)) return -1;
  return 6 + (AFile.At(AAt + 4) << 8 | AFile.At(AAt + 5));
}

TTail Program(Int64 AFrom, Int64 ASize, TBytes& AFile) {
  TTail tail;
  tail.Packet = 2048;
  for (Int64 at = AFrom;;) {
    const Int64 length = at < ASize ? ProgramUnit(at, ASize, AFile) : 0;
    if (length == 0 && at == AFrom) return tail;
    tail.Known = true;
    if (length > 0 && at + length <= ASize) {
      at += length;
      continue;
    }
    tail.Left = ASize - at;
    tail.Partial = length != 0;
    return tail;
  }
}

// Matroska's elements: an ID (its length marked in its first byte, the
// marker kept) and a size (the marker dropped), both at most 8 bytes.
// The value at AAt, its length in ALength; false where there is none or
// the file ends inside it.
bool Vint(Int64 AAt, Int64 ASize, TBytes& AFile, bool AKeepMarker, Int64& AValue, Integer& ALength) {
  const int first = AFile.At(AAt);
  if (first <= 0) return false;
  ALength = 1;
  while (!(first & (0x80 >> (ALength - 1)))) ++ALength;
  if (AAt + ALength > ASize) return false;
  AValue = AKeepMarker ? first : first & ((0x80 >> (ALength - 1)) - 1);
  for (Integer i = 1; i < ALength; ++i) AValue = AValue << 8 | AFile.At(AAt + i);
  return true;
}

constexpr Int64 Cluster = 0x1F43B675, BlockGroup = 0xA0, Block = 0xA1, SimpleBlock = 0xA3;

// The reader places a block at its data, after the block's ID and size:
// the start of the element whose size, read from there, reaches it; -1
// where none does.
Int64 BlockStart(Int64 AData, Int64 ASize, TBytes& AFile) {
  for (Integer length = 1; length <= 8 && AData - length - 1 >= 0; ++length) {
    const int id = AFile.At(AData - length - 1);
    Int64 size = 0;
    Integer got = 0;
    if ((id == SimpleBlock || id == Block) && Vint(AData - length, ASize, AFile, false, size, got) && got == length)
      return AData - length - 1;
  }
  return -1;
}

// The end of the cluster that holds the element at AAt; -1 where none is
// found within the reach of a cluster's size before it.
Int64 ClusterEnd(Int64 AAt, Int64 ASize, TBytes& AFile) {
  constexpr Integer Chunk = 65536, Reach = 16 * 1024 * 1024;
  std::vector<uint8_t> chunk(Chunk + 3);
  for (Int64 to = AAt; to > 0 && AAt - to < Reach; to -= Chunk) {
    const Int64 from = std::max<Int64>(to - Chunk, 0);
    const Integer got = AFile.Read(from, chunk.data(), static_cast<Integer>(std::min<Int64>(to + 3, ASize) - from));
    for (Integer i = got - 4; i >= 0; --i) {
      if (chunk[i] != 0x1f || chunk[i + 1] != 0x43 || chunk[i + 2] != 0xb6 || chunk[i + 3] != 0x75) continue;
      Int64 size = 0;
      Integer length = 0;
      if (from + i + 4 >= AAt || !Vint(from + i + 4, ASize, AFile, false, size, length)) continue;
      const Int64 data = from + i + 4 + length;
      if (size == (Int64(1) << (7 * length)) - 1) return -1;
      return data <= AAt && AAt < data + size ? data + size : -1;
    }
  }
  return -1;
}

// From a block the reader took on to the file's end, element by element:
// an element that holds packets and runs past the end is entered, the
// block that does is the cut. An element of unknown size (a live
// stream's cluster) is entered too.
TTail Matroska(Int64 AData, Int64 ASize, TBytes& AFile) {
  TTail tail;
  const Int64 from = BlockStart(AData, ASize, AFile);
  if (from < 0) return tail;
  tail.Known = true;
  // A cluster (or group) entered runs past the file's end: what it was
  // still to hold is lost, though the file ends between two blocks.
  bool open = ClusterEnd(from, ASize, AFile) > ASize;
  for (Int64 at = from;;) {
    tail.Left = ASize - at;
    if (at == ASize) {
      tail.Partial = open;
      return tail;
    }
    Int64 id = 0, size = 0;
    Integer idLength = 0, sizeLength = 0;
    if (!Vint(at, ASize, AFile, true, id, idLength) || idLength > 4) return tail;
    const bool packets = id == Cluster || id == BlockGroup || id == SimpleBlock || id == Block;
    if (!Vint(at + idLength, ASize, AFile, false, size, sizeLength)) {
      tail.Partial = packets || open;
      return tail;
    }
    const Int64 data = at + idLength + sizeLength;
    const bool unknown = size == (Int64(1) << (7 * sizeLength)) - 1;
    if (unknown && id == Cluster) {
      at = data;
      continue;
    }
    if (unknown) return tail;
    if (size <= ASize - data) {
      at = data + size;
      continue;
    }
    if (id == Cluster || id == BlockGroup) {
      open = true;
      at = data;
      continue;
    }
    // An index, tags or padding the file ends inside held no packets.
    tail.Partial = packets || open;
    Int64 track = 0;
    Integer trackLength = 0;
    if ((id == SimpleBlock || id == Block) && Vint(data, ASize, AFile, false, track, trackLength)) tail.Track = track;
    return tail;
  }
}

}  // namespace

TTail Measure(TContainer AContainer, Int64 AFrom, Int64 ASize, const TReadAt& ARead) {
  if (AFrom < 0 || AFrom >= ASize) return {};
  TBytes file(ASize, ARead);
  switch (AContainer) {
    case TContainer::Transport: return Transport(AFrom, ASize, file);
    case TContainer::Program: return Program(AFrom, ASize, file);
    case TContainer::Matroska: return Matroska(AFrom, ASize, file);
  }
  return {};
}

}  // namespace SourceTail
