// A frame-hook plug-in for the tests: "<lib> add N" adds N to every byte of
// the first plane's first row, "<lib> mul N" multiplies them. Built once with
// and once without its Configure entry point.

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
struct THookContext {
  bool Multiply;
  int Amount;
};
int Instances = 0;
}  // namespace

// Named as the player names it: the function type of Process is the one it calls.
struct TAVPicture {
  unsigned char* data[4];
  int linesize[4];
};

extern "C" {

#ifndef QV_HOOK_WITHOUT_CONFIGURE
__attribute__((visibility("default"))) int Configure(void** ctxp, int argc, char* argv[]) {
  if (argc != 3) return -1;
  auto* ctx = new THookContext{std::strcmp(argv[1], "mul") == 0, std::atoi(argv[2])};
  *ctxp = ctx;
  ++Instances;
  return 0;
}
#endif

__attribute__((visibility("default"))) void Process(void* ctx, TAVPicture* picture, int, int width, int, int64_t) {
  if (!ctx) {
    picture->data[0][0] = 0xEE;  // unconfigured: marks the first pixel
    return;
  }
  auto* c = static_cast<THookContext*>(ctx);
  for (int x = 0; x < width; ++x)
    picture->data[0][x] =
        static_cast<unsigned char>(c->Multiply ? picture->data[0][x] * c->Amount : picture->data[0][x] + c->Amount);
}

__attribute__((visibility("default"))) void Release(void* ctx) {
  if (ctx) --Instances;
  delete static_cast<THookContext*>(ctx);
}

__attribute__((visibility("default"))) int LiveInstances() { return Instances; }
}
