// A DVD plug-in that lacks DVDUnlockDisk: loading it must fail as a whole.
#include <cstdint>

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT int32_t DVDInitialize(const char*) { return 1; }
QV_EXPORT int32_t DVDEnumTitle(const char*) { return 5; }
QV_EXPORT int32_t DVDGetTitle(int32_t, void*) { return 1; }
QV_EXPORT int32_t DVDSetParam(int32_t, int32_t) { return 0; }
QV_EXPORT int32_t DVDGetLibVersion() { return 1; }
