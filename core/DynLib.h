#pragma once
// Shared libraries loaded by name at run time, and their entry points.
//
// Besides files, the process can offer built-in modules: a name with a table
// of entry points (by name and ordinal) that the layers register for system
// services looked up at run time. Any entry point name can be switched
// absent, so that tests can take the path of a system that lacks it.

#include <initializer_list>

#include "core/Types.h"

// A loaded module; 0 is none.
using HMODULE = NativeUInt;

// Loads a library by path, or by bare name through the system search. Loading
// the same library again returns the same handle and needs one more
// FreeLibrary. 0 on failure, with LastLibraryError telling why and
// GetLastError set to ENOENT (no such file) or ENOEXEC (not a library).
HMODULE LoadLibrary(const String& name);
// Loads `name` from `folder` when the file is there, else by name through
// the system search. Libraries it depends on are found as the system finds
// them (already loaded ones, its own run path, the system folders).
HMODULE LoadLibraryFrom(const String& folder, const String& name);
// An entry point by name, or null (LastLibraryError then says why).
void* GetProcAddress(HMODULE module, const char* name);
// An entry point by ordinal; only built-in modules have ordinals.
void* GetProcAddressByOrdinal(HMODULE module, Word ordinal);
// Releases one load; the library goes at the last. False for an unknown handle.
bool FreeLibrary(HMODULE module);
// The text of the calling thread's last failed call above.
String LastLibraryError();

namespace qvDynLib {

struct TEntry {
  const char* Name;  // may be null for an ordinal-only entry
  Word Ordinal;      // 0: none
  void* Address;
};

// Offers a built-in module under a file name (compared case-insensitively).
void RegisterBuiltinModule(const String& name, std::initializer_list<TEntry> entries);
void UnregisterBuiltinModule(const String& name);

// Makes GetProcAddress answer "not found" for the name, in every module.
void SetEntryPointAbsent(const char* name, bool absent);
void ClearAbsentEntryPoints();

}  // namespace qvDynLib
