#pragma once
// System libraries bound at their first use instead of at exec. Most runs of
// the program never read a TIFF, open a database or a disc, yet every
// library linked in is loaded, relocated and symbol-resolved, with all that
// it needs in turn, before the first window can show.
//
// In a namespace of its own, QV_LAZY_LIBRARY(soname, ENTRIES) declares one
// pointer for each entry point that ENTRIES(X) names, typed as the
// library's header declares the function, and `bool Loaded()`: the first
// call loads the library by its shared-object name and binds every entry;
// it answers false (for good) when the library or an entry is missing.
// Callers call `ns::name(...)` after `ns::Loaded()`. Header-only, so that
// code built into a plug-in can use it without the core library.

#include <dlfcn.h>

namespace qvLazyLib {

// The library's handle, or null. It stays loaded for the rest of the run.
inline void* Open(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

template <class F>
bool Bind(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

}  // namespace qvLazyLib

#define QV_LAZY_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
#define QV_LAZY_BIND_ENTRY(name) ok = ok && qvLazyLib::Bind(library, #name, name);
#define QV_LAZY_LIBRARY(SONAME, ENTRIES)       \
  ENTRIES(QV_LAZY_DEFINE_ENTRY)                \
  bool Loaded() {                              \
    static const bool loaded = [] {            \
      void* library = qvLazyLib::Open(SONAME); \
      bool ok = library != nullptr;            \
      ENTRIES(QV_LAZY_BIND_ENTRY)              \
      return ok;                               \
    }();                                       \
    return loaded;                             \
  }
