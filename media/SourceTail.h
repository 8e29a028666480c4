#pragma once
// What follows the last packet a reader took from a transport or program
// stream. A recorder that stops leaves at most part of one of the
// container's packets after its last whole one; anything more (zeros of
// an unfinished download, bytes no packet can be made of) was not read.
// A Matroska file's elements each say their size: one that holds packets
// and runs past the file's end was cut off, where an index or tags after
// the last cluster hold none.

#include <cstdint>
#include <functional>

#include "core/Types.h"

namespace SourceTail {

enum class TContainer { Transport, Program, Matroska };

struct TTail {
  // False where the walk could not start: the place given is no packet's.
  bool Known = false;
  // The bytes from the end of the last whole packet to the end of the file.
  Int64 Left = 0;
  // Those bytes are the start of one packet that the file ends inside; in
  // a Matroska file, packets (a block, or a cluster that said more were
  // to come) were cut off.
  bool Partial = false;
  // Matroska: the track of the block the file ends inside; 0 where it
  // cannot be told.
  Int64 Track = 0;
  // The container's packet: a transport packet's bytes, a program
  // stream's sector.
  Integer Packet = 0;
};

// Reads up to ACount bytes at AAt into ATo; the count read.
using TReadAt = std::function<Integer(Int64 AAt, uint8_t* ATo, Integer ACount)>;

// Walks the container's packets from AFrom (a packet's place, as the reader
// gave it: a Matroska block's at its data) to the end of a file of ASize
// bytes.
TTail Measure(TContainer AContainer, Int64 AFrom, Int64 ASize, const TReadAt& ARead);

}  // namespace SourceTail
