// A library that a test frame-hook plug-in depends on, found next to it.

extern "C" __attribute__((visibility("default"))) int QvHookDepAmount() { return 7; }
