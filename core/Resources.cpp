/*
 * Keeps a process-wide list of resource tables and looks entries up by module, type and name.
 * RegisterTable adds a table, FindResource searches the tables in the order they were added, and
 * TResourceStream points its inherited memory stream straight at the bytes of the entry it found.
 * One mutex guards the list, but callers use an entry after the lock is released, so its table
 * must outlive them. A module of 0 means HInstance both when registering and when looking up.
 */
#include "core/Resources.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>

#include "core/Exceptions.h"
#include "core/Files.h"

QV_CLASS_IMPL(TResourceStream, TCustomMemoryStream)

namespace {

struct TTable {
  HMODULE Module;
  const TResourceEntry* Entries;
  size_t Count;
};

// Function-local so that tables registering from static initialisers in any
// order find it constructed.
std::vector<TTable>& Tables() {
  static std::vector<TTable> tables;
  return tables;
}

std::mutex& TablesLock() {
  static std::mutex lock;
  return lock;
}

HMODULE Normalize(HMODULE module) { return module == 0 ? HInstance : module; }

// Folds only the letters a to z; other characters must match exactly. The loop stops at the end of
// the shorter name, so the last test is what keeps "ICO" from matching "ICON".
bool SameResourceName(const char16_t* a, const String& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    Char x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = Char(x - 32);
    if (y >= u'a' && y <= u'z') y = Char(y - 32);
    if (x != y) return false;
  }
  return a[i] == 0 && i == b.size();
}

String IdName(Integer id) {
  const std::string digits = std::to_string(id);
  return String(digits.begin(), digits.end());
}

}  // namespace

namespace qvResources {

// Only the pointer and the count are kept, so the entries must stay in place until UnregisterTable
// is called.
void RegisterTable(HMODULE module, const TResourceEntry* entries, size_t count) {
  std::lock_guard<std::mutex> guard(TablesLock());
  Tables().push_back({Normalize(module), entries, count});
}

// The pointer alone identifies a table: registrations that share it all go, whatever their module,
// and an unknown pointer changes nothing.
void UnregisterTable(const TResourceEntry* entries) {
  std::lock_guard<std::mutex> guard(TablesLock());
  auto& tables = Tables();
  tables.erase(std::remove_if(tables.begin(), tables.end(), [&](const TTable& t) { return t.Entries == entries; }),
               tables.end());
}

}  // namespace qvResources

const TResourceEntry* FindResource(HMODULE module, const String& name, const String& type) {
  module = Normalize(module);
  std::lock_guard<std::mutex> guard(TablesLock());
  for (const TTable& t : Tables()) {
    if (t.Module != module) continue;
    for (size_t i = 0; i < t.Count; ++i) {
      const TResourceEntry& e = t.Entries[i];
      if (!SameResourceName(e.Type, type)) continue;
      // The first match wins, so a table registered earlier hides a same-named entry in a later
      // one.
      if (SameResourceName(e.Name, name)) return &e;
    }
  }
  SetLastError(ENOENT);
  return nullptr;
}

const TResourceEntry* FindResource(HMODULE module, Integer id, const String& type) {
  return FindResource(module, IdName(id), type);
}

std::vector<String> EnumResourceNames(HMODULE module, const String& type) {
  module = Normalize(module);
  std::vector<String> names;
  std::lock_guard<std::mutex> guard(TablesLock());
  for (const TTable& t : Tables()) {
    if (t.Module != module) continue;
    for (size_t i = 0; i < t.Count; ++i)
      if (SameResourceName(t.Entries[i].Type, type)) names.emplace_back(t.Entries[i].Name);
  }
  // A name found in two tables stays in the list twice.
  std::sort(names.begin(), names.end());
  return names;
}

TResourceStream::TResourceStream(HMODULE module, const String& name, const String& type) {
  Init(FindResource(module, name, type), name);
}

TResourceStream::TResourceStream(HMODULE module, Integer id, const String& type) {
  Init(FindResource(module, id, type), IdName(id));
}

// Both constructors end here. The null test has to come first because the entry is read right
// after it.
void TResourceStream::Init(const TResourceEntry* entry, const String& name) {
  if (!entry) throw EResNotFound(u"Resource " + name + u" not found");
  // The stream only reads; the cast lets it share the memory stream's reader.
  SetPointer(const_cast<unsigned char*>(entry->Data), entry->Size());
}

Integer TResourceStream::Write(const void*, Integer) { return 0; }
