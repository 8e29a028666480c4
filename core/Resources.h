#pragma once
// Resources embedded at build time. tools/EmbedResources.cmake turns the files
// of a folder laid out as <TYPE>/<NAME>.<ext> into a table that registers
// itself with the module it is linked into; types and names are matched
// without regard to case, and a number names a resource by id ("2100").

#include <cstddef>
#include <vector>

#include "core/Streams.h"

// Resource types: the folder names under a resource folder.
constexpr const char16_t* RT_RCDATA = u"RCDATA";
constexpr const char16_t* RT_BITMAP = u"BITMAP";
constexpr const char16_t* RT_CURSOR = u"CURSOR";
constexpr const char16_t* RT_ICON = u"ICON";
constexpr const char16_t* RT_STRING = u"STRING";
constexpr const char16_t* RT_FORM = u"FORM";

// One embedded resource; Data stays valid for the life of the process.
struct TResourceEntry {
  const char16_t* Type;
  const char16_t* Name;
  const unsigned char* Data;
  const unsigned char* End;
  Int64 Size() const { return End - Data; }
};

// The resource of that type and name, or null (GetLastError then tells why).
const TResourceEntry* FindResource(HMODULE module, const String& name, const String& type);
const TResourceEntry* FindResource(HMODULE module, Integer id, const String& type);
// Names of the module's resources of one type, as embedded, sorted.
std::vector<String> EnumResourceNames(HMODULE module, const String& type);

// A read-only stream over an embedded resource. A missing one raises
// EResNotFound ("Resource %s not found").
class TResourceStream : public TCustomMemoryStream {
  QV_CLASS(TResourceStream, TCustomMemoryStream)
 public:
  TResourceStream(HMODULE module, const String& name, const String& type);
  TResourceStream(HMODULE module, Integer id, const String& type);
  // Resources cannot change: writing stores nothing, so WriteBuffer raises.
  Integer Write(const void* buffer, Integer count) override;

 private:
  void Init(const TResourceEntry* entry, const String& name);
};

namespace qvResources {
// Called by the generated tables at start-up.
void RegisterTable(HMODULE module, const TResourceEntry* entries, size_t count);
void UnregisterTable(const TResourceEntry* entries);
}  // namespace qvResources
