#pragma once
// The volume identifier of a disc, read from its own descriptors: UDF (the
// logical volume identifier, else the primary volume identifier), else the
// Joliet supplementary descriptor, else the ISO 9660 primary descriptor.

#include <cstddef>

#include "core/Types.h"

namespace qvShell {

// Reads size bytes at offset; false when they are not all there.
class IDiscReader {
 public:
  virtual ~IDiscReader() = default;
  virtual bool Read(UInt64 offset, void* buffer, size_t size) = 0;
};

struct TDiscVolume {
  String Label;
  String FileSystem;  // "UDF" or "CDFS"
  Cardinal Serial = 0;
};

// False when the disc holds no volume descriptor that makes sense (nothing
// there, a wrong magic, a bad tag checksum, an extent past the end).
bool ReadDiscVolume(IDiscReader& reader, TDiscVolume& volume);

// Over a block of memory (for tests and fuzzing).
bool ReadDiscVolume(const void* data, size_t size, TDiscVolume& volume);

// Over a file or a device; false when it cannot be opened.
bool ReadDiscVolumeOfFile(const String& fileName, TDiscVolume& volume);

}  // namespace qvShell
