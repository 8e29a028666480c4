// Kept apart from the disc reader: the plug-in library links the reader
// alone, without the platform's drive table.
#include <fcntl.h>
#include <unistd.h>

#include "core/Utf.h"
#include "media/dvd/DVDDisc.h"
#include "platform/WinShell.h"

namespace {

bool CanRead(const String& file) {
  if (file.empty()) return false;
  // a drive without a disc refuses the open (no medium)
  const int fd = ::open(StringToUTF8(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

String DVDDisc::DiscLocation(const String& root) {
  const String mountPoint = qvShell::DriveMountPoint(root.c_str());
  const String device = qvShell::DriveDevice(root.c_str());
  // an optical drive lists its device even when empty; a disc is there only
  // when it is mounted or its device opens
  if (CanRead(device)) return device;
  return mountPoint;
}
