// The pictures family's frame writer: frames of 1280 x 720 (24-bit rows as
// the encoder hands them over) written to a file each as BMP, the headers
// and then the rows bottom first, in three ways taking turns: the rows
// gathered from where they lie into one call a frame, the same gathered in
// calls of at most 256 KiB (as the job starter writes an image job's
// frames), and the rows copied into a chunk of 256 KiB kept from frame to
// frame, a write a chunk (as the ffmpeg command's own writer does). Prints each way's user and system time,
// minor page faults and the bytes written; under `valgrind
// --tool=callgrind` its instruction count is the repeatable figure.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Utf.h"
#include "platform/ImageFiles.h"

namespace {

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

struct TTotals {
  double User = 0, System = 0;
  long Faults = 0;
  size_t Bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp/qv-frames-bench";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const int w = 1280, h = 720;
  ForceDirectories(UTF8ToString(folder));
  // A moving test pattern, so that no two frames are alike.
  std::vector<unsigned char> packet(size_t(w) * 3 * h), chunk(256 * 1024);
  const size_t rowBytes = size_t(w) * 3;
  const char* const ways[] = {"gathered, one call a frame", "gathered, calls of 256 KiB",
                              "a chunk of 256 KiB copied a write"};
  constexpr int Ways = 3;
  TTotals totals[Ways];
  // The order turns from round to round, so that each way follows each.
  for (int r = 0; r < rounds * Ways; ++r) {
    const int way = (r + r / Ways) % Ways;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (int f = 0; f < frames; ++f) {
      for (size_t i = 0; i < packet.size(); i += 97) packet[i] = (unsigned char)(i / 97 + size_t(f));
      const std::vector<unsigned char> head = qvGdi::BmpHeaders(w, h, 24);
      const std::string name = folder + "/" + std::to_string(f + 1) + ".bmp";
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) return 1;
      if (way < 2) {
        std::vector<qvFiles::TPiece> pieces = {{head.data(), head.size()}};
        for (int y = h - 1; y >= 0; --y) pieces.push_back({packet.data() + rowBytes * size_t(y), rowBytes});
        if (qvFiles::WriteAll(fd, pieces, way == 0 ? SIZE_MAX : qvFiles::WriteCallBytes) != 0) return 1;
      } else {
        std::memcpy(chunk.data(), head.data(), head.size());
        size_t used = head.size();
        for (int y = h - 1; y >= 0; --y) {
          if (used + rowBytes > chunk.size()) {
            if (qvFiles::WriteAll(fd, {{chunk.data(), used}}) != 0) return 1;
            used = 0;
          }
          std::memcpy(chunk.data() + used, packet.data() + rowBytes * size_t(y), rowBytes);
          used += rowBytes;
        }
        if (qvFiles::WriteAll(fd, {{chunk.data(), used}}) != 0) return 1;
      }
      ::close(fd);
      totals[way].Bytes += head.size() + rowBytes * size_t(h);
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    totals[way].User += Seconds(after.ru_utime) - Seconds(before.ru_utime);
    totals[way].System += Seconds(after.ru_stime) - Seconds(before.ru_stime);
    totals[way].Faults += after.ru_minflt - before.ru_minflt;
  }
  for (int way = 0; way < Ways; ++way)
    std::printf(
        "%d rounds of %d frames of %dx%d as BMP, %s: user %.3f s, system %.3f s, minor faults %ld k, %zu bytes\n",
        rounds, frames, w, h, ways[way], totals[way].User, totals[way].System, totals[way].Faults / 1000,
        totals[way].Bytes);
  return 0;
}
