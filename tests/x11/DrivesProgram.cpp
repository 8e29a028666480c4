// The converter as a user starts it, but with its drive table read from the
// files given instead of the system's, so that a smoke run can show it a
// disc as a drive (or no optical drive at all):
//
//   x11_drives_program MOUNTS BLOCK   MOUNTS as the kernel's mount table,
//                                     BLOCK as its block devices' folder
//
// The DVD plug-in is looked for beside this program, as beside the
// converter.

#include <cstdio>

#include "app/Program.h"
#include "core/Utf.h"
#include "platform/WinShell.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x11_drives_program MOUNTS BLOCK\n");
    return 2;
  }
  qvShell::SetDriveSources(UTF8ToString(argv[1]), UTF8ToString(argv[2]));
  Program::Run();
}
