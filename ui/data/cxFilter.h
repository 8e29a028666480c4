#pragma once
// Filter criteria: a tree of conditions joined by AND, OR, NOT AND and NOT
// OR, its evaluation for one row, its filter text and caption, its binary
// data (version ids -1 and -2, legacy root counts), the operators of the
// conditions and the filter value lists of drop-downs.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Sets.h"
#include "core/Variants.h"

class TStream;
class TcxFilterCriteria;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;

enum TcxFilterBoolOperatorKind : Byte { fboAnd, fboOr, fboNotAnd, fboNotOr };

enum TcxFilterCriteriaOption : Byte {
  fcoCaseInsensitive,
  fcoShowOperatorDescription,
  fcoSoftNull,
  fcoSoftCompare,
  fcoIgnoreNull
};
using TcxFilterCriteriaOptions = TSet<TcxFilterCriteriaOption>;

enum TcxFilterOperatorKind : Byte {
  foEqual,
  foNotEqual,
  foLess,
  foLessEqual,
  foGreater,
  foGreaterEqual,
  foLike,
  foNotLike,
  foBetween,
  foNotBetween,
  foInList,
  foNotInList,
  foYesterday,
  foToday,
  foTomorrow,
  foLast7Days,
  foLastWeek,
  foLast14Days,
  foLastTwoWeeks,
  foLast30Days,
  foLastMonth,
  foLastYear,
  foInPast,
  foThisWeek,
  foThisMonth,
  foThisYear,
  foNext7Days,
  foNextWeek,
  foNext14Days,
  foNextTwoWeeks,
  foNext30Days,
  foNextMonth,
  foNextYear,
  foInFuture
};
constexpr Integer cxFilterOperatorKindCount = foInFuture + 1;

// ---- operators ----

class TcxFilterOperator;
// A class reference of the operator family: creates an operator for a condition.
using TcxFilterOperatorClass = TcxFilterOperator* (*)(TcxFilterCriteriaItem* ACriteriaItem);

class TcxFilterOperator : public TObject {
  QV_CLASS(TcxFilterOperator, TObject)
 public:
  explicit TcxFilterOperator(TcxFilterCriteriaItem* ACriteriaItem) : FCriteriaItem(ACriteriaItem) {}
  TcxFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  TcxFilterCriteria* Criteria() const;

  virtual String BuildExpressionText(const Variant& AValue);
  virtual String ValueToFilterText(const Variant& AValue);
  virtual void AdjustDisplayValue(String& ADisplayValue);
  virtual void PrepareDates();
  virtual Boolean FormatArrayValue(const Variant& AValue, String& AText);
  // AValue1 is the row value, AValue2 the condition's prepared value.
  virtual Boolean CompareValues(const Variant& AValue1, const Variant& AValue2);
  virtual String DisplayText();
  virtual String FilterText();
  virtual Boolean IsDescription();
  virtual Boolean IsExpression();
  virtual Boolean IsNullOperator();

 protected:
  String FieldName();

 private:
  TcxFilterCriteriaItem* FCriteriaItem;
};

#define QV_FILTER_OPERATOR(Name, Parent) \
  class Name : public Parent {           \
    QV_CLASS(Name, Parent)               \
   public:                               \
    using Parent::Parent;                \
    static TcxFilterOperator* Create(TcxFilterCriteriaItem* ACriteriaItem) { return new Name(ACriteriaItem); }

QV_FILTER_OPERATOR(TcxFilterEqualOperator, TcxFilterOperator)
String BuildExpressionText(const Variant& AValue) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
Boolean IsExpression() override;
}
;
QV_FILTER_OPERATOR(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
String BuildExpressionText(const Variant& AValue) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;
QV_FILTER_OPERATOR(TcxFilterLessOperator, TcxFilterOperator)
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;
QV_FILTER_OPERATOR(TcxFilterLessEqualOperator, TcxFilterOperator)
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;
QV_FILTER_OPERATOR(TcxFilterGreaterOperator, TcxFilterOperator)
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;
QV_FILTER_OPERATOR(TcxFilterGreaterEqualOperator, TcxFilterOperator)
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;
QV_FILTER_OPERATOR(TcxFilterLikeOperator, TcxFilterOperator)
void AdjustDisplayValue(String& ADisplayValue) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;

protected:
// 0 plain, 1 begins with, 2 ends with, 3 contains.
Integer PatternForm();
}
;
QV_FILTER_OPERATOR(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
String BuildExpressionText(const Variant& AValue) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
Boolean IsExpression() override;
}
;
QV_FILTER_OPERATOR(TcxFilterBetweenOperator, TcxFilterOperator)
String BuildExpressionText(const Variant& AValue) override;
void AdjustDisplayValue(String& ADisplayValue) override;
Boolean FormatArrayValue(const Variant& AValue, String& AText) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
Boolean IsDescription() override;
Boolean IsExpression() override;
}
;
QV_FILTER_OPERATOR(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
String BuildExpressionText(const Variant& AValue) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;
QV_FILTER_OPERATOR(TcxFilterInListOperator, TcxFilterOperator)
String BuildExpressionText(const Variant& AValue) override;
void AdjustDisplayValue(String& ADisplayValue) override;
Boolean FormatArrayValue(const Variant& AValue, String& AText) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
Boolean IsDescription() override;
Boolean IsExpression() override;
}
;
QV_FILTER_OPERATOR(TcxFilterNotInListOperator, TcxFilterInListOperator)
String BuildExpressionText(const Variant& AValue) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;
QV_FILTER_OPERATOR(TcxFilterNullOperator, TcxFilterEqualOperator)
void AdjustDisplayValue(String& ADisplayValue) override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
Boolean IsExpression() override;
Boolean IsNullOperator() override;
}
;
QV_FILTER_OPERATOR(TcxFilterNotNullOperator, TcxFilterNullOperator)
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
String DisplayText() override;
String FilterText() override;
}
;

// Passes values in [Date1, Date2); a bound of 0 is open.
QV_FILTER_OPERATOR(TcxFilterDateOperator, TcxFilterOperator)
String BuildExpressionText(const Variant& AValue) override;
void AdjustDisplayValue(String& ADisplayValue) override;
void PrepareDates() override;
Boolean CompareValues(const Variant& AValue1, const Variant& AValue2) override;
// The caption of each concrete range; the bases of the family have none.
String DisplayText() override;
String FilterText() override;
Boolean IsExpression() override;
TDateTime Date1() const { return FDate1; }
TDateTime Date2() const { return FDate2; }

protected:
// The range for today's date and W, the first day of this week.
virtual void GetRange(TDateTime AToday, TDateTime AWeekStart, TDateTime& ADate1, TDateTime& ADate2);
TDateTime FDate1 = 0;
TDateTime FDate2 = 0;
}
;
QV_FILTER_OPERATOR(TcxFilterLastNDaysOperator, TcxFilterDateOperator)
virtual Integer GetDayCount();

protected:
void GetRange(TDateTime AToday, TDateTime AWeekStart, TDateTime& ADate1, TDateTime& ADate2) override;
}
;
QV_FILTER_OPERATOR(TcxFilterNextNDaysOperator, TcxFilterDateOperator)
virtual Integer GetDayCount();

protected:
void GetRange(TDateTime AToday, TDateTime AWeekStart, TDateTime& ADate1, TDateTime& ADate2) override;
}
;

#define QV_FILTER_DATE_OPERATOR(Name, Parent)                                                           \
  QV_FILTER_OPERATOR(Name, Parent)                                                                      \
  String DisplayText() override;                                                                        \
                                                                                                        \
 protected:                                                                                             \
  void GetRange(TDateTime AToday, TDateTime AWeekStart, TDateTime& ADate1, TDateTime& ADate2) override; \
  }                                                                                                     \
  ;
#define QV_FILTER_NDAYS_OPERATOR(Name, Parent) \
  QV_FILTER_OPERATOR(Name, Parent)             \
  String DisplayText() override;               \
  Integer GetDayCount() override;              \
  }                                            \
  ;

QV_FILTER_DATE_OPERATOR(TcxFilterYesterdayOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterTodayOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterTomorrowOperator, TcxFilterDateOperator)
QV_FILTER_NDAYS_OPERATOR(TcxFilterLast7DaysOperator, TcxFilterLastNDaysOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterLastWeekOperator, TcxFilterDateOperator)
QV_FILTER_NDAYS_OPERATOR(TcxFilterLast14DaysOperator, TcxFilterLastNDaysOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterLastTwoWeeksOperator, TcxFilterDateOperator)
QV_FILTER_NDAYS_OPERATOR(TcxFilterLast30DaysOperator, TcxFilterLastNDaysOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterLastMonthOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterLastYearOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterInPastOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterThisWeekOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterThisMonthOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterThisYearOperator, TcxFilterDateOperator)
QV_FILTER_NDAYS_OPERATOR(TcxFilterNext7DaysOperator, TcxFilterNextNDaysOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterNextWeekOperator, TcxFilterDateOperator)
QV_FILTER_NDAYS_OPERATOR(TcxFilterNext14DaysOperator, TcxFilterNextNDaysOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterNextTwoWeeksOperator, TcxFilterDateOperator)
QV_FILTER_NDAYS_OPERATOR(TcxFilterNext30DaysOperator, TcxFilterNextNDaysOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterNextMonthOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterNextYearOperator, TcxFilterDateOperator)
QV_FILTER_DATE_OPERATOR(TcxFilterInFutureOperator, TcxFilterDateOperator)

#undef QV_FILTER_DATE_OPERATOR
#undef QV_FILTER_NDAYS_OPERATOR
#undef QV_FILTER_OPERATOR

// ---- the tree ----

class TcxCustomFilterCriteriaItem : public TObject {
  QV_CLASS(TcxCustomFilterCriteriaItem, TObject)
 public:
  explicit TcxCustomFilterCriteriaItem(TcxFilterCriteriaItemList* AOwner) : FParent(AOwner) {}
  // Leaves its parent.
  ~TcxCustomFilterCriteriaItem() override;
  TcxFilterCriteriaItemList* Parent() const { return FParent; }
  virtual TcxFilterCriteria* Criteria() const;
  virtual Boolean IsItemList() const { return false; }
  virtual void NotifyChanged();
  virtual void ReadFrom(TStream* AStream) = 0;
  virtual void WriteTo(TStream* AStream) = 0;
  virtual Boolean IsEmpty() const = 0;

 private:
  friend class TcxFilterCriteriaItemList;
  friend class TcxFilterCriteria;
  TcxFilterCriteriaItemList* FParent;
};

class TcxFilterCriteriaItemList : public TcxCustomFilterCriteriaItem {
  QV_CLASS(TcxFilterCriteriaItemList, TcxCustomFilterCriteriaItem)
 public:
  TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AOwner, TcxFilterBoolOperatorKind ABoolOperatorKind);
  ~TcxFilterCriteriaItemList() override;
  TcxFilterCriteria* Criteria() const override;
  Boolean IsItemList() const override { return true; }
  void ReadFrom(TStream* AStream) override;
  void WriteTo(TStream* AStream) override;
  Boolean IsEmpty() const override { return FItems.empty(); }
  virtual void RemoveChild(TcxCustomFilterCriteriaItem* AItem);

  TcxFilterCriteriaItem* AddItem(TObject* AItemLink, TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                 const String& ADisplayValue);
  TcxFilterCriteriaItemList* AddItemList(TcxFilterBoolOperatorKind ABoolOperatorKind);
  void Clear();
  TcxFilterBoolOperatorKind BoolOperatorKind() const { return FBoolOperatorKind; }
  void SetBoolOperatorKind(TcxFilterBoolOperatorKind AValue);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Nil outside 0..Count-1.
  TcxCustomFilterCriteriaItem* GetItem(Integer Index) const;

 private:
  friend class TcxFilterCriteria;
  void ReadEntry(TStream* AStream);
  TcxFilterBoolOperatorKind FBoolOperatorKind;
  std::vector<TcxCustomFilterCriteriaItem*> FItems;
  TcxFilterCriteria* FCriteria = nullptr;  // the root's
};

class TcxFilterCriteriaItem : public TcxCustomFilterCriteriaItem {
  QV_CLASS(TcxFilterCriteriaItem, TcxCustomFilterCriteriaItem)
 public:
  explicit TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AOwner);
  ~TcxFilterCriteriaItem() override;
  // The second step of creation, where the descendant's choices apply.
  virtual void Initialize(TObject* AItemLink, TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                          const String& ADisplayValue);
  void ReadFrom(TStream* AStream) override;
  void WriteTo(TStream* AStream) override;
  // A condition is bound by the link it stores, whatever the getter answers.
  Boolean IsEmpty() const override { return FItemLink == nullptr; }

  virtual Variant GetRowValue(void* AData);
  virtual String GetDisplayValueText();
  virtual String GetValueText(Boolean AIsCaption);
  virtual String GetFieldCaption();
  virtual String GetFieldName();
  virtual TcxFilterOperatorClass GetOperatorClass();
  virtual TObject* ItemLink() const { return FItemLink; }
  virtual void SetItemLink(TObject* AValue) { FItemLink = AValue; }
  // What the setter stored, which the criteria's searches compare.
  TObject* StoredItemLink() const { return FItemLink; }
  virtual void RebuildOperator();
  virtual Boolean ValueIsNull(const Variant& AValue);

  TcxFilterOperatorKind OperatorKind() const { return FOperatorKind; }
  void SetOperatorKind(TcxFilterOperatorKind AValue);
  TcxFilterOperator* Operator() const { return FOperator.get(); }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& AValue);
  const Variant& PreparedValue() const { return FPreparedValue; }
  void SetPreparedValue(const Variant& AValue) { FPreparedValue = AValue; }
  const String& DisplayValue() const { return FDisplayValue; }
  void SetDisplayValue(const String& AValue);

 protected:
  void ApplyBlankCaption();

 private:
  friend class TcxFilterCriteria;
  friend class TcxFilterCriteriaItemList;
  void AssignValue(const Variant& AValue);
  TObject* FItemLink = nullptr;
  TcxFilterOperatorKind FOperatorKind = foEqual;
  std::unique_ptr<TcxFilterOperator> FOperator;
  Variant FValue;
  Variant FPreparedValue;
  String FDisplayValue;
};

// Class references of the tree's entries and of value lists.
using TcxFilterCriteriaItemClass = TcxFilterCriteriaItem* (*)(TcxFilterCriteriaItemList* AOwner);
using TcxFilterCriteriaItemListClass = TcxFilterCriteriaItemList* (*)(TcxFilterCriteriaItemList* AOwner,
                                                                      TcxFilterBoolOperatorKind AKind);
class TcxFilterValueList;
using TcxFilterValueListClass = TcxFilterValueList* (*)(TcxFilterCriteria* ACriteria);

class TcxFilterCriteria : public TPersistent {
  QV_CLASS(TcxFilterCriteria, TPersistent)
 public:
  TcxFilterCriteria();
  ~TcxFilterCriteria() override;

  TcxFilterCriteriaItemList* Root() const { return FRoot.get(); }
  TcxFilterCriteriaOptions Options() const { return FOptions; }
  void SetOptions(TcxFilterCriteriaOptions AValue);
  Char PercentWildcard() const { return FPercentWildcard; }
  void SetPercentWildcard(Char AValue);
  Char UnderscoreWildcard() const { return FUnderscoreWildcard; }
  void SetUnderscoreWildcard(Char AValue);
  Integer MaxValueListCount() const { return FMaxValueListCount; }
  void SetMaxValueListCount(Integer AValue) { FMaxValueListCount = AValue; }
  TNotifyEvent OnChanged;
  const String& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const String& AValue);
  Boolean TranslateBetween = false;
  Boolean TranslateIn = false;
  Boolean TranslateLike = false;
  Boolean SupportedLike = true;
  Boolean StoreItemLinkNames() const { return FVersion >= 3; }
  void SetStoreItemLinkNames(Boolean AValue) { FVersion = AValue ? 3 : 2; }
  String FilterText() { return GetFilterText(); }
  void SetFilterText(const String& AValue) { DoSetFilterText(AValue); }
  String FilterCaption() { return GetFilterCaption(); }
  Integer Version() const { return FVersion; }
  Integer LastSavedVersion() const { return FSavedVersion; }
  Integer LastLoadedVersion() const { return FLoadedVersion; }

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void CancelUpdate();
  Integer LockCount() const { return FLockCount; }

  TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                 TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                 const String& ADisplayValue);
  void Clear();
  virtual TcxFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink);
  void RemoveItemByItemLink(TObject* AItemLink);
  virtual Boolean IsEmpty();
  void Refresh();
  virtual void RestoreDefaults();
  void Assign(TPersistent* Source) override { Assign(Source, false); }
  virtual void Assign(TPersistent* Source, Boolean AIgnoreItemNames);
  virtual void AssignEvents(TcxFilterCriteria* ASource);
  virtual void AssignItems(TcxFilterCriteria* ASource, Boolean AIgnoreItemNames = false);
  Boolean EqualItems(TcxFilterCriteria* AFilterCriteria, Boolean AIgnoreItemNames = false);
  virtual Boolean ValueIsNull(const Variant& AValue);
  Boolean MatchData(void* AData);
  Boolean HasDataToStore();
  virtual void Changed();
  virtual void PrepareValue(const Variant& AValue, Variant& APrepared);
  virtual void PrepareItems();

  // The binary data: -1 (version 2) or -2 (version 3) and the root list;
  // any count >= 0 is a legacy root of that many entries. A bad stream raises
  // EReadError "Stream read error" and keeps what was read.
  virtual void ReadData(TStream* AStream);
  void WriteData(TStream* AStream) { WriteData(AStream, 0); }
  virtual void WriteData(TStream* AStream, Integer AVersion);
  // The criteria as a component stream of a wrapper component.
  virtual void SaveToStream(TStream* AStream);
  virtual void LoadFromStream(TStream* AStream);

  virtual Integer GetItemLinkID(TObject* AItemLink);
  virtual String GetItemLinkName(TObject* AItemLink);
  virtual TObject* FindItemLinkByID(Integer AID);
  virtual TObject* FindItemLinkByName(const String& AName);
  virtual TcxFilterCriteriaItemClass CriteriaItemClass();
  virtual TcxFilterCriteriaItemListClass CriteriaItemListClass();
  virtual TcxFilterValueListClass ValueListClass();

  virtual String BooleanToFilterText(const Variant& AValue);
  virtual String DateTimeToFilterText(const Variant& AValue);
  virtual void FormatValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText);
  virtual String BuildItemFieldText(TcxFilterCriteriaItem* AItem, Boolean AIsCaption);
  virtual String BuildItemOperatorText(TcxFilterCriteriaItem* AItem, Boolean AIsCaption);
  virtual String BuildItemValueText(TcxFilterCriteriaItem* AItem, Boolean AIsCaption);

 protected:
  virtual void CheckChanged();
  virtual void DoChanged();
  virtual String GetFilterCaption();
  virtual String GetFilterText();
  virtual void DoSetFilterText(const String&) {}
  virtual String BuildFilterText(Boolean AIsCaption);
  virtual String BuildItemExpression(TcxFilterCriteriaItem* AItem, Boolean AIsCaption);

 private:
  friend class TcxFilterCriteriaItem;
  friend class TcxFilterCriteriaItemList;
  String BuildListText(TcxFilterCriteriaItemList* AList, Boolean AIsCaption);
  std::unique_ptr<TcxFilterCriteriaItemList> FRoot;
  TcxFilterCriteriaOptions FOptions;
  Char FPercentWildcard = u'%';
  Char FUnderscoreWildcard = u'_';
  Integer FMaxValueListCount = 0;
  String FDateTimeFormat;
  Integer FLockCount = 0;
  Boolean FChanged = false;
  Integer FVersion = 2;
  Integer FSavedVersion = 0;
  Integer FLoadedVersion = 0;
  Integer FReadDepth = 0;
  Boolean FIsUnicode = true;
  Boolean FSavingToStream = false;
};

// A component that carries a criteria through component streaming.
class TFilterWrapper : public TComponent {
  QV_CLASS(TFilterWrapper, TComponent)
 public:
  explicit TFilterWrapper(TComponent* AOwner) : TComponent(AOwner) {}
  TcxFilterCriteria* Filter() const { return FFilter; }
  void SetFilter(TcxFilterCriteria* AValue);

 private:
  TcxFilterCriteria* FFilter = nullptr;
};

// ---- value lists ----

enum TcxFilterValueItemKind : Byte {
  fviAll,
  fviCustom,
  fviBlanks,
  fviNonBlanks,
  fviUser,
  fviValue,
  fviMRU,
  fviMRUSeparator,
  fviSpecial
};

struct TcxFilterValueItem {
  TcxFilterValueItemKind Kind = fviValue;
  Variant Value;
  String DisplayText;
};
using PcxFilterValueItem = TcxFilterValueItem*;

class TcxFilterValueList : public TObject {
  QV_CLASS(TcxFilterValueList, TObject)
 public:
  explicit TcxFilterValueList(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {}
  ~TcxFilterValueList() override;
  TcxFilterCriteria* Criteria() const { return FCriteria; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  PcxFilterValueItem GetItem(Integer Index) const;
  Integer MaxCount() const;
  Boolean SortByDisplayText = false;

  virtual Integer CompareItem(Integer AIndex, const Variant& AValue, const String& ADisplayText);
  virtual void Add(TcxFilterValueItemKind AKind, const Variant& AValue, const String& ADisplayText,
                   Boolean ANoSorting = false);
  virtual void Clear();
  void Delete(Integer AIndex);
  virtual Boolean Find(const Variant& AValue, const String& ADisplayText, Integer& AIndex);
  Integer FindItemByKind(TcxFilterValueItemKind AKind);
  Integer FindItemByKind(TcxFilterValueItemKind AKind, const Variant& AValue);
  Integer FindItemByValue(const Variant& AValue);
  virtual Integer GetIndexByCriteriaItem(TcxFilterCriteriaItem* ACriteriaItem);

 private:
  Integer FirstValueIndex() const;
  Integer SeparatorIndex() const;
  TcxFilterCriteria* FCriteria;
  std::vector<std::unique_ptr<TcxFilterValueItem>> FItems;
  Boolean FUnsortedValues = false;
};

namespace cxFilter {
// The date ranges of "last N days" and "next N days" count today in.
extern Boolean IncludeTodayInDayRanges;
Boolean CombineResult(Boolean AResult, Boolean AItemResult, TcxFilterBoolOperatorKind AKind, Boolean AFirst);
// The operator class of a kind.
TcxFilterOperatorClass GetFilterOperatorClass(TcxFilterOperatorKind AKind);
// A value as caption text: "blank" for Null.
String FilterValueToText(const Variant& AValue);
// The next ";"-separated token from APos (0-based), trimmed; APos moves past it.
String NextListToken(const String& AText, Integer& APos);
void ParseBetweenText(const String& AText, String& ALow, String& AHigh);
std::vector<String> ParseListText(const String& AText);
String BetweenArrayToText(const Variant& AValue);
String ListArrayToText(const Variant& AValue);
Boolean StreamsEqual(TStream* AStream1, TStream* AStream2);
}  // namespace cxFilter
