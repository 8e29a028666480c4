// fuzz-links: platform
// The drive list read from a mount table and a /sys/block tree made of the
// input: the table up to the first NUL byte, then the SCSI type of a disk and
// the backing file of a loop device, separated by NUL bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Utf.h"
#include "platform/WinShell.h"

namespace {

std::string gDir;

void Put(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

std::string Part(const std::string& all, size_t& pos) {
  const size_t end = std::min(all.find('\0', pos), all.size());
  std::string part = all.substr(pos, end - pos);
  pos = end + 1;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  char name[] = "/tmp/qv-fuzz-drives-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  gDir = name;
  for (const char* d : {"/block", "/block/sr0", "/block/sda", "/block/sda/device", "/block/loop0", "/block/loop0/loop"})
    mkdir((gDir + d).c_str(), 0700);
  qvShell::SetDriveSources(UTF8ToString(gDir + "/mounts"), UTF8ToString(gDir + "/block"));
  std::atexit([] { std::filesystem::remove_all(gDir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  Put(gDir + "/mounts", Part(all, pos));
  Put(gDir + "/block/sda/device/type", pos < all.size() ? Part(all, pos) : std::string());
  Put(gDir + "/block/loop0/loop/backing_file", pos < all.size() ? Part(all, pos) : std::string());
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives & (DWORD(1) << i))) continue;
    const char16_t root[] = {char16_t(u'A' + i), u':', u'\\', 0};
    GetDriveType(root);
    qvShell::DriveMountPoint(root);
  }
  qvShell::PollDrives();
  return 0;
}
