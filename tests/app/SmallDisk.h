#pragma once
// A small tmpfs over a folder while the object lives, for full-disk cases;
// mounting it needs root, so a test without it says so and skips.
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace qvTest {

class TSmallDisk {
 public:
  TSmallDisk(const std::string& APath, const std::string& ASize) : FPath(APath) {
    std::filesystem::create_directories(APath);
    FMounted = ::geteuid() == 0 && ::mount("tmpfs", APath.c_str(), "tmpfs", 0, ("size=" + ASize).c_str()) == 0;
  }
  ~TSmallDisk() {
    if (FMounted) ::umount2(FPath.c_str(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;
  bool Mounted() const { return FMounted; }

 private:
  std::string FPath;
  bool FMounted = false;
};

}  // namespace qvTest
