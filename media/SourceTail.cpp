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
  if (code == 0xb9) return ASize - AAt;  // the end code: what follows is none of the stream's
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

}  // namespace

TTail Measure(TContainer AContainer, Int64 AFrom, Int64 ASize, const TReadAt& ARead) {
  if (AFrom < 0 || AFrom >= ASize) return {};
  TBytes file(ASize, ARead);
  return AContainer == TContainer::Transport ? Transport(AFrom, ASize, file) : Program(AFrom, ASize, file);
}

}  // namespace SourceTail
