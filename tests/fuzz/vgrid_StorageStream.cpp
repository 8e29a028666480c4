// Property-storage stream bytes: the reader builds its tree, then every
// object it holds is walked as a storage walks it.
// fuzz-links: ui_vgrid
#include <cstddef>
#include <cstdint>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/StringList.h"
#include "ui/vgrid/cxStorage.h"

namespace {
void WalkStoredObject(TcxStreamReader& reader, const String& fullName, int depth) {
  if (depth > 64) return;
  TStringList properties, classNames, names;
  reader.ReadProperties(fullName, String(), &properties);
  for (Integer i = 0; i < properties.Count(); ++i)
    VarToStr(reader.ReadProperty(fullName, String(), properties.Strings(i)));
  reader.ReadChildren(fullName, String(), &classNames, &names);
  for (Integer i = 0; i < names.Count(); ++i) WalkStoredObject(reader, fullName + u"/" + names.Strings(i), depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String rootName;
  {
    TBytesStream stream(data, static_cast<Int64>(size));
    TReader records(&stream);
    TcxStreamObjectData root;
    try {
      root.Read(&records);
    } catch (const Exception&) {
      return 0;
    }
    rootName = root.Name();
  }
  TBytesStream stream(data, static_cast<Int64>(size));
  TcxStreamReader reader(String(), &stream);
  if (!reader.IsReadable()) return 0;
  // The same bytes parsed a second time must parse the same way.
  try {
    reader.StartReading();
  } catch (const Exception&) {
    __builtin_trap();
  }
  WalkStoredObject(reader, rootName, 0);
  reader.FinishReading();
  return 0;
}
