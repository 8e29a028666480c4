// fuzz-links: ui_data
// Outside bytes as filter criteria data, read and written back.
#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "ui/data/cxFilter.h"

namespace {
// Reads the input as filter criteria, then asks the result for its text, its caption and a match
// against one row, and writes it back. The criteria class answers link lookups from its two member
// columns, and the items it creates return fixed names and the value 1, so no real data source is
// needed.
struct TColumn : TObject {};

class TFuzzItem : public TcxFilterCriteriaItem {
 public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  String GetFieldName() override { return u"F"; }
  String GetFieldCaption() override { return u"Field"; }
  Variant GetRowValue(void*) override { return Variant(1); }
};

class TFuzzCriteria : public TcxFilterCriteria {
 public:
  TColumn A, B;
  Integer GetItemLinkID(TObject* link) override { return link == &A ? 0 : 1; }
  String GetItemLinkName(TObject* link) override { return link == &A ? u"A" : u""; }
  // Ids 0 and 1 give A and B; another id, say 7, gives null.
  TObject* FindItemLinkByID(Integer id) override { return id == 0 ? &A : id == 1 ? &B : nullptr; }
  TObject* FindItemLinkByName(const String& name) override { return name == u"A" ? &A : nullptr; }
  TcxFilterCriteriaItemClass CriteriaItemClass() override {
    return [](TcxFilterCriteriaItemList* owner) -> TcxFilterCriteriaItem* { return new TFuzzItem(owner); };
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzCriteria criteria;
  TBytesStream stream(data, static_cast<Int64>(size));
  try {
    criteria.ReadData(&stream);
  } catch (const Exception&) {
  }
  // Runs even when the read threw, so whatever a failed read left behind is evaluated too.
  try {
    criteria.FilterText();
    criteria.FilterCaption();
    Integer row = 0;
    criteria.MatchData(&row);
  } catch (const Exception&) {
  }
  TMemoryStream out;
  criteria.WriteData(&out);
  return 0;
}
