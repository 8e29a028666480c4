// Times a fuzz target's entry point on inputs that once cost seconds: the
// same code as the fuzz target, linked into a plain program, so that the
// plain build and the sanitizer build give figures for the same work.
// Without file arguments it runs the target's own list (inputs made here
// and regression inputs of tests/fuzz/regressions); `--write DIR` writes the
// made inputs there, for the libFuzzer binaries to run as well.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

struct TInput {
  std::string Name;
  std::vector<uint8_t> Bytes;
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A 132-byte RLE4 BMP of 16384 x 1024: sixteen colours and 14 bytes of runs
// and jumps, no end marker. Its pixels are what it costs, nothing more.
std::vector<uint8_t> WideRle4Bmp() {
  const uint8_t runs[] = {0xFF, 0x12, 0x00, 0x02, 0xFF, 0x40, 0xFF, 0x34, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x56};
  const uint32_t offBits = 14 + 40 + 16 * 4;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offBits + sizeof runs);
  Put32(b, 0);
  Put32(b, offBits);
  Put32(b, 40);
  Put32(b, 16384);
  Put32(b, 1024);
  Put16(b, 1);
  Put16(b, 4);
  Put32(b, 2);  // BI_RLE4
  Put32(b, 0);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 16);
  Put32(b, 0);
  for (uint32_t i = 0; i < 16; ++i) Put32(b, (i * 0x0F0B07u) & 0xFFFFFF);
  b.insert(b.end(), std::begin(runs), std::end(runs));
  return b;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<TInput> OwnInputs() {
  const std::string target = QV_FUZZ_TARGET;
  const std::string regressions = QV_FUZZ_REGRESSIONS "/";
  std::vector<TInput> inputs;
  if (target == "clipboard_picture") {
    // The first byte hands the rest over as a DIB.
    std::vector<uint8_t> dib{2};
    const std::vector<uint8_t> bmp = WideRle4Bmp();
    dib.insert(dib.end(), bmp.begin(), bmp.end());
    inputs.push_back({"rle4-16384x1024.bmp as a DIB (made)", dib});
    for (const char* name : {"clipboard-rle4-dib-slow.bin", "dib-rle4-huge-from-146-bytes.bin"})
      inputs.push_back({name, ReadFile(regressions + name)});
  } else {
    inputs.push_back({"rle4-16384x1024.bmp (made)", WideRle4Bmp()});
    for (const char* name : {"bmp-rle4-14379x514-slow.bmp", "bmp-rle4-huge-slow-write.bmp"})
      inputs.push_back({name, ReadFile(regressions + name)});
  }
  return inputs;
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int runs = 3;
  std::vector<TInput> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--write" && i + 1 < argc) {
      const std::string dir = argv[++i];
      for (const TInput& in : OwnInputs()) {
        if (in.Name.find("(made)") == std::string::npos) continue;
        const std::string path = dir + "/" + QV_FUZZ_TARGET + "-" + in.Name.substr(0, in.Name.find(' ')) + ".bin";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(in.Bytes.data()), in.Bytes.size());
        std::printf("wrote %s (%zu bytes)\n", path.c_str(), in.Bytes.size());
      }
      return 0;
    } else {
      inputs.push_back({arg, ReadFile(arg)});
    }
  }
  if (inputs.empty()) inputs = OwnInputs();
  std::printf("%s, %d runs each: CPU s (min / median / max), wall s (median), minor faults (k, median)\n",
              QV_FUZZ_TARGET, runs);
  for (const TInput& in : inputs) {
    if (in.Bytes.empty()) {
      std::printf("%-44s missing\n", in.Name.c_str());
      continue;
    }
    std::vector<double> cpu, wall, faults;
    for (int r = 0; r < runs; ++r) {
      const double c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), w0 = Seconds(CLOCK_MONOTONIC);
      const long f0 = MinorFaults();
      LLVMFuzzerTestOneInput(in.Bytes.data(), in.Bytes.size());
      cpu.push_back(Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0);
      wall.push_back(Seconds(CLOCK_MONOTONIC) - w0);
      faults.push_back(double(MinorFaults() - f0) / 1000);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    std::sort(faults.begin(), faults.end());
    std::printf("%-44s %4zu B  %7.3f / %7.3f / %7.3f  %7.3f  %7.1f\n", in.Name.c_str(), in.Bytes.size(), cpu.front(),
                cpu[cpu.size() / 2], cpu.back(), wall[wall.size() / 2], faults[faults.size() / 2]);
  }
  return 0;
}
