#include "media/FrameHook.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/DynLib.h"
#include "core/SyncObjs.h"
#include "core/Utf.h"
#include "media/FFLog.h"

namespace FrameHook {

namespace {

constexpr int LogError = 16;

struct TLoadedHook {
  std::string Name;
  HMODULE Handle;
};

// Plug-in libraries stay loaded until the process ends.
struct THookLibraries {
  TCriticalSection Lock;
  std::vector<TLoadedHook> List;
};

THookLibraries& Libraries() {
  static THookLibraries libs;
  return libs;
}

// The names of the libraries a shared object says it needs (its DT_NEEDED
// entries); empty for a file that is not one of this machine's kind.
std::vector<std::string> NeededLibraries(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  const auto* ehdr = reinterpret_cast<const ElfW(Ehdr)*>(image.data());
  if (image.size() < sizeof(ElfW(Ehdr)) || std::memcmp(ehdr->e_ident, ELFMAG, SELFMAG) != 0 ||
      ehdr->e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      ehdr->e_phentsize != sizeof(ElfW(Phdr)) ||
      ehdr->e_phoff + static_cast<size_t>(ehdr->e_phnum) * sizeof(ElfW(Phdr)) > image.size())
    return names;
  const auto* phdrs = reinterpret_cast<const ElfW(Phdr)*>(image.data() + ehdr->e_phoff);
  // A virtual address of a loaded segment, as an offset in the file.
  auto offsetOf = [&](ElfW(Addr) AAddress, size_t& AOffset) {
    for (int i = 0; i < ehdr->e_phnum; ++i)
      if (phdrs[i].p_type == PT_LOAD && AAddress >= phdrs[i].p_vaddr &&
          AAddress < phdrs[i].p_vaddr + phdrs[i].p_filesz) {
        AOffset = AAddress - phdrs[i].p_vaddr + phdrs[i].p_offset;
        return true;
      }
    return false;
  };
  for (int i = 0; i < ehdr->e_phnum; ++i) {
    if (phdrs[i].p_type != PT_DYNAMIC || phdrs[i].p_offset + phdrs[i].p_filesz > image.size()) continue;
    const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(image.data() + phdrs[i].p_offset);
    const size_t count = phdrs[i].p_filesz / sizeof(ElfW(Dyn));
    size_t strtab = 0;
    bool found = false;
    for (size_t k = 0; k < count && dyn[k].d_tag != DT_NULL; ++k)
      if (dyn[k].d_tag == DT_STRTAB) found = offsetOf(dyn[k].d_un.d_ptr, strtab);
    if (!found) return names;
    for (size_t k = 0; k < count && dyn[k].d_tag != DT_NULL; ++k) {
      if (dyn[k].d_tag != DT_NEEDED) continue;
      const size_t at = strtab + dyn[k].d_un.d_val;
      if (at >= image.size()) continue;
      const size_t end = image.find('\0', at);
      if (end != std::string::npos) names.push_back(image.substr(at, end - at));
    }
  }
  return names;
}

// Loads, for good, the libraries beside the plug-in that it (or one of them)
// needs, the deepest first: the system loader then finds them loaded when
// the plug-in asks for them by name, as it looks neither in the plug-in's
// folder nor in a search path changed while the program runs. It matches a
// loaded library to a needed name by the library's own soname only: one
// built without a soname is not found this way, and no search path that
// the program can still change would find it.
void LoadNeighbours(const std::string& AFolder, const std::string& APath, std::set<std::string>& ASeen) {
  for (const std::string& needed : NeededLibraries(APath)) {
    if (needed.find('/') != std::string::npos) continue;
    const std::string beside = AFolder + "/" + needed;
    if (!ASeen.insert(beside).second || ::access(beside.c_str(), R_OK) != 0) continue;
    // One the process has loaded already (the C library's copy in a plug-in
    // folder) is the one the plug-in gets: a second would break the first.
    if (void* loaded = ::dlopen(needed.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
      ::dlclose(loaded);
      continue;
    }
    LoadNeighbours(AFolder, beside, ASeen);
    LoadLibrary(FileNameToString(beside));
  }
}

HMODULE LibraryOf(const char* AName) {
  THookLibraries& libs = Libraries();
  std::lock_guard hold(libs.Lock);
  HMODULE handle = 0;
  for (const TLoadedHook& h : libs.List)
    if (h.Name == AName) handle = h.Handle;
  if (!handle) {
    // A plug-in named with its folder finds the libraries it depends on
    // beside it. The process's search path and current folder stay as they
    // are: neither steers the system loader once the program runs, and the
    // other threads rely on both.
    const std::string name = AName;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
      std::set<std::string> seen;
      LoadNeighbours(slash == 0 ? std::string("/") : name.substr(0, slash), name, seen);
    }
    handle = LoadLibrary(FileNameToString(AName));
    if (handle) libs.List.push_back({AName, handle});
  }
  return handle;
}

}  // namespace

int AddHook(TFrameHookEntry*& AChain, int argc, char* argv[]) {
  if (argc <= 0 || !argv || !argv[0]) return -2;
  const HMODULE handle = LibraryOf(argv[0]);
  if (!handle) {
    FFLog::LibraryLog(nullptr, LogError, "%s\n", StringToUTF8(LastLibraryError()).c_str());
    return -1;
  }
  auto* entry = new (std::nothrow) TFrameHookEntry;
  if (!entry) return -12;
  entry->Configure = reinterpret_cast<TFrameHookConfigureFn>(GetProcAddress(handle, "Configure"));
  entry->Process = reinterpret_cast<TFrameHookProcessFn>(GetProcAddress(handle, "Process"));
  entry->Release = reinterpret_cast<TFrameHookReleaseFn>(GetProcAddress(handle, "Release"));
  if (!entry->Process) {
    FFLog::LibraryLog(nullptr, LogError, "Failed to find Process entrypoint in %s\n", argv[0]);
    delete entry;
    return -2;
  }
  if (!entry->Configure && argc > 1) {
    FFLog::LibraryLog(nullptr, LogError, "Failed to find Configure entrypoint in %s\n", argv[0]);
    delete entry;
    return -2;
  }
  if (entry->Configure && entry->Configure(&entry->ctx, argc, argv) != 0) {
    FFLog::LibraryLog(nullptr, LogError, "Failed to Configure %s\n", argv[0]);
    delete entry;
    return -22;
  }
  TFrameHookEntry** link = &AChain;
  while (*link) link = &(*link)->next;
  *link = entry;
  return 0;
}

void ProcessHooks(TFrameHookEntry* AChain, TAVPicture* APicture, int APixFmt, Int64 APTS, int AWidth, int AHeight) {
  for (TFrameHookEntry* e = AChain; e; e = e->next) e->Process(e->ctx, APicture, APixFmt, AWidth, AHeight, APTS);
}

void ReleaseHooks(TFrameHookEntry*& AChain) {
  while (AChain) {
    TFrameHookEntry* next = AChain->next;
    if (AChain->Release) AChain->Release(AChain->ctx);
    delete AChain;
    AChain = next;
  }
}

Integer LoadedLibraryCount() {
  THookLibraries& libs = Libraries();
  std::lock_guard hold(libs.Lock);
  const auto n = static_cast<Integer>(libs.List.size());
  return n;
}

}  // namespace FrameHook
