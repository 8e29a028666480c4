// fuzz-links: ui_data
// Outside bytes as record streams of a storage that holds every value kind.
#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "ui/data/cxDataStorage.h"

// Builds a storage with one value definition for each registered type and one record, then reads
// record 0 from the input over and over, writing and displaying it after each read, until the
// input ends or a call throws.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TcxDataStorage storage;
  TcxValueTypeClassList* registry = cxDataStorage::GetValueTypeRegistry();
  for (Integer i = 0; i < registry->Count(); ++i)
    storage.ValueDefs()->Add(registry->GetItem(i), true, i % 3 == 0, nullptr);
  // The low bit of the first byte picks this; the byte stays in the stream as data too.
  storage.SetUseRecordID(size > 0 && data[0] & 1);
  storage.AppendRecord();
  TBytesStream stream(data, static_cast<Int64>(size));
  try {
    while (stream.Position() < stream.Size()) {
      storage.ReadData(0, &stream);
      TMemoryStream out;
      storage.WriteData(0, &out);
      for (Integer i = 0; i < storage.ValueDefs()->Count(); ++i) {
        storage.GetDisplayText(0, storage.ValueDefs()->GetItem(i));
        storage.GetValue(0, storage.ValueDefs()->GetItem(i));
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
