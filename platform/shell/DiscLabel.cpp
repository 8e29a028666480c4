// Reading a disc's volume identifier from its ISO 9660 and UDF descriptors.

#include "platform/shell/DiscLabel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "core/Files.h"

namespace qvShell {

namespace {

// Finds a disc's label, file system and a serial by reading 2048-byte sectors through a reader
// over memory or a file. A scan from sector 16 collects the ISO 9660 labels and notes whether a
// UDF marker is present; only then is the UDF anchor followed to its descriptors. UDF wins when
// found, with ISO values filling its gaps. One buffer is reused for successive sectors, so values
// are copied out before the next read.
constexpr size_t kSector = 2048;
constexpr UInt64 kFirstDescriptor = 16;
// Enough for every descriptor a real disc puts there; garbage stops sooner.
constexpr UInt64 kMaxDescriptors = 64;
constexpr UInt64 kAnchorSector = 256;
// Caps the sequence length, which comes from the disc itself.
constexpr Cardinal kMaxSequenceSectors = 64;

using TSector = std::vector<uint8_t>;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool ReadSector(IDiscReader& reader, UInt64 sector, TSector& buffer) {
  buffer.assign(kSector, 0);
  return reader.Read(sector * kSector, buffer.data(), kSector);
}

String TrimPadding(String s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == 0)) s.pop_back();
  return s;
}

String Latin1(const uint8_t* p, size_t n) {
  String s;
  for (size_t i = 0; i < n; ++i) s += char16_t(p[i]);
  return s;
}

// Two bytes make one character, high byte first; an odd last byte is ignored.
String Ucs2BigEndian(const uint8_t* p, size_t n) {
  String s;
  for (size_t i = 0; i + 1 < n; i += 2) s += char16_t((p[i] << 8) | p[i + 1]);
  return s;
}

// A UDF dstring: the compression id first, the used length in the last byte.
String DString(const uint8_t* field, size_t width) {
  const size_t used = field[width - 1];
  // The used length includes the compression id, so 2 means one character. The last byte holds the
  // length itself, which limits a 32-byte field to 31.
  if (used < 2 || used > width - 1) return String();
  switch (field[0]) {
    case 8:
    case 254: return TrimPadding(Latin1(field + 1, used - 1));
    case 16:
    case 255: return TrimPadding(Ucs2BigEndian(field + 1, used - 1));
    default: return String();
  }
}

// A UDF descriptor tag: its identifier, a checksum over the tag and the
// sector it claims to sit in.
bool TagValid(const TSector& s, uint16_t id, UInt64 sector) {
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum = uint8_t(sum + s[i]);
  return sum == s[4] && U16(s.data()) == id && U32(s.data() + 12) == sector;
}

// The result serves as the volume serial: equal descriptor sectors give equal numbers. Overflow
// simply wraps.
Cardinal Checksum(const TSector& s) {
  Cardinal sum = 0;
  for (uint8_t b : s) sum = sum * 31 + b;
  return sum;
}

bool IsJolietEscape(const TSector& s) {
  return s[88] == 0x25 && s[89] == 0x2F && (s[90] == 0x40 || s[90] == 0x43 || s[90] == 0x45);
}

struct TUdfLabels {
  String Logical;
  String Primary;
  Cardinal Serial = 0;
  bool Found = false;
};

void ReadUdf(IDiscReader& reader, TUdfLabels& udf) {
  TSector s;
  if (!ReadSector(reader, kAnchorSector, s) || !TagValid(s, 2, kAnchorSector)) return;
  const Cardinal length = U32(s.data() + 16);
  const Cardinal location = U32(s.data() + 20);
  // The length is in bytes: 32768 makes 16 sectors.
  const Cardinal count = std::min<Cardinal>(length / kSector, kMaxSequenceSectors);
  for (Cardinal i = 0; i < count; ++i) {
    // Widened to 64 bits first, so a large location cannot wrap round.
    const UInt64 sector = UInt64(location) + i;
    if (!ReadSector(reader, sector, s)) return;
    const uint16_t id = U16(s.data());
    // The id was read from this same sector, so this tests only the checksum and the location. On
    // failure, labels found earlier are kept.
    if (!TagValid(s, id, sector)) return;
    if (id == 1) {
      udf.Primary = DString(s.data() + 24, 32);
      udf.Serial = Checksum(s);
      udf.Found = true;
    } else if (id == 6) {
      udf.Logical = DString(s.data() + 84, 128);
      udf.Found = true;
    } else if (id == 8) {
      // The terminating descriptor ends the sequence.
      return;
    }
  }
}

class TMemoryReader : public IDiscReader {
 public:
  TMemoryReader(const void* data, size_t size) : FData(static_cast<const uint8_t*>(data)), FSize(size) {}
  bool Read(UInt64 offset, void* buffer, size_t size) override {
    // Comparing with the space left avoids offset + size, which could overflow.
    if (offset > FSize || size > FSize - offset) return false;
    std::memcpy(buffer, FData + offset, size);
    return true;
  }

 private:
  const uint8_t* FData;
  size_t FSize;
};

// Owns the descriptor and closes it when destroyed.
class TFileReader : public IDiscReader {
 public:
  explicit TFileReader(int fd) : FFd(fd) {}
  ~TFileReader() override { ::close(FFd); }
  bool Read(UInt64 offset, void* buffer, size_t size) override {
    size_t done = 0;
    while (done < size) {
      // pread may return less than asked, so the loop goes on until the sector is full; end of
      // file or an error fails the read.
      const ssize_t n = ::pread(FFd, static_cast<uint8_t*>(buffer) + done, size - done, off_t(offset + done));
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }

 private:
  int FFd;
};

}  // namespace

bool ReadDiscVolume(IDiscReader& reader, TDiscVolume& volume) {
  volume = TDiscVolume();
  String isoLabel, jolietLabel;
  Cardinal isoSerial = 0;
  bool iso = false, nsr = false;
  TSector s;
  for (UInt64 sector = kFirstDescriptor; sector < kFirstDescriptor + kMaxDescriptors; ++sector) {
    if (!ReadSector(reader, sector, s)) break;
    const char* id = reinterpret_cast<const char*>(s.data() + 1);
    if (std::memcmp(id, "CD001", 5) == 0) {
      // Only the first primary descriptor counts.
      if (s[0] == 1 && !iso) {
        iso = true;
        isoLabel = TrimPadding(Latin1(s.data() + 40, 32));
        isoSerial = Checksum(s);
      } else if (s[0] == 2 && IsJolietEscape(s)) {
        jolietLabel = TrimPadding(Ucs2BigEndian(s.data() + 40, 32));
      }
      // the set terminator (255) may be followed by UDF's recognition sequence
    } else if (std::memcmp(id, "NSR02", 5) == 0 || std::memcmp(id, "NSR03", 5) == 0) {
      // The scan goes on after this marker; the UDF structures are read once it has ended.
      nsr = true;
    } else if (std::memcmp(id, "TEA01", 5) == 0) {
      break;
    } else if (std::memcmp(id, "BEA01", 5) != 0 && std::memcmp(id, "BOOT2", 5) != 0) {
      break;
    }
  }
  TUdfLabels udf;
  if (nsr) ReadUdf(reader, udf);
  if (udf.Found) {
    volume.FileSystem = u"UDF";
    // The logical volume name is preferred, then the primary one, then the ISO labels.
    volume.Label = !udf.Logical.empty() ? udf.Logical : udf.Primary;
    volume.Serial = udf.Serial ? udf.Serial : isoSerial;
    if (volume.Label.empty()) volume.Label = !jolietLabel.empty() ? jolietLabel : isoLabel;
    return true;
  }
  if (!iso) return false;
  volume.FileSystem = u"CDFS";
  volume.Label = !jolietLabel.empty() ? jolietLabel : isoLabel;
  volume.Serial = isoSerial;
  return true;
}

bool ReadDiscVolume(const void* data, size_t size, TDiscVolume& volume) {
  TMemoryReader reader(data, size);
  return ReadDiscVolume(reader, volume);
}

bool ReadDiscVolumeOfFile(const String& fileName, TDiscVolume& volume) {
  // Cleared before opening, so a failed open also leaves an empty result.
  volume = TDiscVolume();
  // O_NONBLOCK keeps the open from waiting, as it would on a FIFO without a writer.
  const int fd = ::open(qvFiles::SystemName(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  TFileReader reader(fd);
  return ReadDiscVolume(reader, volume);
}

}  // namespace qvShell
