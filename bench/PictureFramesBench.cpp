// The pictures family's frame writer: frames of 1280 x 720 (24-bit rows as
// the encoder hands them over) written to a file each as BMP, the headers
// and then the rows bottom first gathered from where they lie, as the job
// starter writes an image job's frames. Prints the process's CPU time,
// minor page faults and the bytes written; under `valgrind
// --tool=callgrind` its instruction count is the repeatable figure.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Utf.h"
#include "platform/ImageFiles.h"

namespace {

double Cpu(const rusage& u) {
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp/qv-frames-bench";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  const int w = 1280, h = 720;
  ForceDirectories(UTF8ToString(folder));
  // A moving test pattern, so that no two frames are alike.
  std::vector<unsigned char> packet(size_t(w) * 3 * h);
  const size_t rowBytes = size_t(w) * 3;
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  size_t written = 0;
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < packet.size(); i += 97) packet[i] = (unsigned char)(i / 97 + size_t(f));
    const std::vector<unsigned char> head = qvGdi::BmpHeaders(w, h, 24);
    std::vector<qvFiles::TPiece> pieces = {{head.data(), head.size()}};
    for (int y = h - 1; y >= 0; --y) pieces.push_back({packet.data() + rowBytes * size_t(y), rowBytes});
    const std::string name = folder + "/" + std::to_string(f + 1) + ".bmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || qvFiles::WriteAll(fd, pieces) != 0) return 1;
    ::close(fd);
    written += head.size() + rowBytes * size_t(h);
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  std::printf("%d frames of %dx%d as BMP: CPU %.3f s (system %.3f s), minor faults %ld k, %zu bytes\n", frames, w, h,
              Cpu(after) - Cpu(before),
              double(after.ru_stime.tv_sec - before.ru_stime.tv_sec) +
                  double(after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e6,
              (after.ru_minflt - before.ru_minflt) / 1000, written);
  return 0;
}
