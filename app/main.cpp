#include <cstdio>

int main() {
  std::printf("Quenvar Video Converter: the runtime is built; the main window is not yet part of this build.\n");
  return 0;
}
