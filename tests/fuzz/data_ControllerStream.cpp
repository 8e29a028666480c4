// fuzz-links: ui_data
// Outside bytes as data-controller streams: a stream that loads must save and
// load again to the same bytes; one that fails must leave a usable controller.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Streams.h"
#include "ui/data/cxCustomData.h"

namespace {
void SetUp(TcxDataController& c) {
  for (TcxValueTypeClass t : {TcxIntegerValueType::Class(), TcxStringValueType::Class(), TcxFloatValueType::Class(),
                              TcxDateTimeValueType::Class(), TcxVariantValueType::Class()})
    c.ChangeValueTypeClass(c.AddItem(nullptr)->Index(), t);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TcxDataController c(nullptr);
  SetUp(c);
  c.SetRecordCount(2);
  c.SetValue(1, 1, Variant(u"kept"));
  TBytesStream stream(data, static_cast<Int64>(size));
  try {
    c.LoadFromStream(&stream);
  } catch (const Exception&) {
    for (Integer r = 0; r < c.GetRecordCount(); ++r)
      for (Integer i = 0; i < c.GetItemCount(); ++i) c.GetDisplayText(r, i);
    return 0;
  }
  TMemoryStream first;
  c.SaveToStream(&first);
  TcxDataController again(nullptr);
  SetUp(again);
  first.SetPosition(0);
  again.LoadFromStream(&first);
  TMemoryStream second;
  again.SaveToStream(&second);
  if (first.Size() != second.Size() || std::memcmp(first.Memory(), second.Memory(), first.Size()) != 0)
    __builtin_trap();
  return 0;
}
