#pragma once
// Dataset-bound data: a registry that maps a dataset class to an adapter
// (the most specific registration wins), and small routines on fields and
// ";"-separated field-name lists.

#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/Variants.h"

class TDataSet;
class TField;
class TStrings;

// An adapter for datasets of one class and its descendants. Created through
// its class reference; Initialize is the second step of creation.
class TcxDBAdapterItem : public TObject {
  QV_CLASS(TcxDBAdapterItem, TObject)
 public:
  TcxDBAdapterItem() = default;
  TClass DataSetClass() const { return FDataSetClass; }
  virtual void Initialize(TClass ADataSetClass) { FDataSetClass = ADataSetClass; }

 private:
  TClass FDataSetClass = nullptr;
};
// A class of TcxDBAdapterItem or a descendant.
using TcxDBAdapterItemClass = TClass;

// Items for a class always come after those of its ancestors, so a search
// from the end meets the most specific match first.
class TcxDBAdapterList : public TObject {
  QV_CLASS(TcxDBAdapterList, TObject)
 public:
  TcxDBAdapterList() = default;
  ~TcxDBAdapterList() override;
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  // Raises EListError outside the range.
  TcxDBAdapterItem* GetItem(Integer Index) const;

  // True with AIndex at the item of ADataSetClass or its nearest ancestor;
  // otherwise False, with AIndex at the first item of a descendant class
  // (unchanged when there is none).
  virtual bool FindAdapter(TClass ADataSetClass, Integer& AIndex);
  // Raises EInvalidCast when AItemClass cannot make an adapter.
  virtual void RegisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AItemClass);
  // Removes every item of exactly this dataset class and item class.
  virtual void UnregisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AItemClass);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TcxDBAdapterItem>> FItems;
};

namespace cxDB {
// Wraps a name that is not an identifier in "[" and "]".
void QuoteFieldName(String& AName);
// The field's origin (unless ignored), else its quoted name; empty without a field.
String GetFieldFilterName(TField* AField, bool AIgnoreOrigin = false);
bool SameFieldName(const String& A, const String& B);
bool HasSeveralFieldNames(const String& AText);
Integer FieldNameCount(const String& AText);
void SplitFieldNames(const String& AText, TStrings* AList);
Variant GetFieldValue(TField* AField);
// Null for no field, the value of one, an array [0..n-1] of the values of several.
void GetFieldsValue(TDataSet* ADataSet, const std::vector<TField*>& AFields, Variant& AValue);
void SetFieldValue(TField* AField, const Variant& AValue);
// Several fields take the elements of the array AValue in order.
void SetFieldsValue(TDataSet* ADataSet, const std::vector<TField*>& AFields, const Variant& AValue);
bool IsFieldDataAvailable(TField* AField);
bool CanModifyLookupKeyFields(TField* AField);
bool CanEditField(TField* AField, bool AValueEditing);
// Whether the field keeps display texts beside its values.
bool HasFieldTextFormat(TField* AField, bool ATextEditing);
bool IsCurrencyField(TField* AField);
// Bytes, blobs, memos, OLE objects, cursors and object kinds.
bool IsBlobLikeDataType(Byte ADataType);
}  // namespace cxDB
