// A frame-hook plug-in without Configure that takes what it adds to the
// first row from a library next to it, with no run path of its own.

#include <cstdint>

extern "C" int QvHookDepAmount();

struct TAVPicture {
  unsigned char* data[4];
  int linesize[4];
};

extern "C" __attribute__((visibility("default"))) void Process(void*, TAVPicture* picture, int, int width, int,
                                                               int64_t) {
  for (int x = 0; x < width; ++x)
    picture->data[0][x] = static_cast<unsigned char>(picture->data[0][x] + QvHookDepAmount());
}
