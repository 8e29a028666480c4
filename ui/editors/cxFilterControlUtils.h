#pragma once
// Filter editors: for each kind of editor properties, a class that makes an
// editor set up for typing a filter value (same mask, list and buttons as the
// column's own editor), reads and writes that value and names the operators
// that make sense for the column. Editor units register theirs at start-up.

#include "core/Sets.h"
#include "ui/foundation/cxClasses.h"

class Variant;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxInplaceEditList;
struct TcxEditClassRef;

enum TcxFilterControlOperator : Byte {
  fcoNone,
  fcoEqual,
  fcoNotEqual,
  fcoLess,
  fcoLessEqual,
  fcoGreater,
  fcoGreaterEqual,
  fcoLike,
  fcoNotLike,
  fcoBlanks,
  fcoNonBlanks,
  fcoBetween,
  fcoNotBetween,
  fcoInList,
  fcoNotInList,
  fcoYesterday,
  fcoToday,
  fcoTomorrow,
  fcoLast7Days,
  fcoLastWeek,
  fcoLast14Days,
  fcoLastTwoWeeks,
  fcoLast30Days,
  fcoLastMonth,
  fcoLastYear,
  fcoInPast,
  fcoThisWeek,
  fcoThisMonth,
  fcoThisYear,
  fcoNext7Days,
  fcoNextWeek,
  fcoNext14Days,
  fcoNextTwoWeeks,
  fcoNext30Days,
  fcoNextMonth,
  fcoNextYear,
  fcoInFuture
};
using TcxFilterControlOperators = TSet<TcxFilterControlOperator>;

class TcxCustomFilterEditHelper;
using TcxCustomFilterEditHelperClass = const TcxCustomFilterEditHelper*;

// Never created by its users: each filter-editor class is one shared instance
// reached through its Class(), and its operations act as class operations.
class TcxCustomFilterEditHelper : public TObject {
  QV_CLASS(TcxCustomFilterEditHelper, TObject)
 public:
  static TcxCustomFilterEditHelperClass Class();

  // With AInplaceEditList the list's editor for the filter editor's kind,
  // else a new editor without owner that the caller frees; set up for the
  // column's properties either way.
  TcxCustomEdit* GetFilterEdit(TcxCustomEditProperties* AEditProperties,
                               TcxInplaceEditList* AInplaceEditList = nullptr) const;

  // Clears the handlers that must not fire while a filter value is typed;
  // OnClosePopup stays.
  virtual void ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const;
  virtual void InitializeFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties) const;
  virtual bool IsFilterEditUsable(TcxCustomEditProperties* AEditProperties) const;
  virtual bool EditPropertiesHasButtons() const;
  // None in the base, which has no editor of its own.
  virtual TcxEditClassRef GetFilterEditClass() const;
  virtual void GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties, Variant& V,
                              String& S) const;
  virtual TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                                TcxValueTypeClass AValueTypeClass,
                                                                bool AExtendedSet = false) const;
  virtual void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                    bool AHasButtons) const;
  virtual bool IsValueValid(TcxValueTypeClass AValueTypeClass, Variant& AValue) const;
  virtual void SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                              const Variant& AValue) const;
  virtual bool UseDisplayValue() const;

 protected:
  TcxCustomFilterEditHelper() = default;
  // What an editor of ordered values offers: the comparisons and blanks,
  // with ranges and lists in the extended set.
  static TcxFilterControlOperators ComparisonFilterOperators(bool AExtendedSet);

 private:
  // The properties class of GetFilterEditClass, learnt once from a probe
  // editor, since an editor answers it only as an instance.
  TClass GetFilterEditPropertiesClass() const;
  mutable TClass FFilterEditPropertiesClass = nullptr;
};

// Filter-editor classes keyed by the parent class of the properties class an
// editor unit names. Frees itself when its last pair is unregistered.
class TcxFilterEditsController : public TcxRegisteredClassList {
  QV_CLASS(TcxFilterEditsController, TcxRegisteredClassList)
 public:
  ~TcxFilterEditsController() override;

  void Register(TClass AItemClass, TcxCustomFilterEditHelperClass ARegisteredClass);
  // May free this controller: nothing may touch it afterwards.
  void Unregister(TClass AItemClass, TcxCustomFilterEditHelperClass ARegisteredClass);
  // The filter-editor class of the nearest registered ancestor of the parent
  // of APropertiesClass; nil when there is none.
  TcxCustomFilterEditHelperClass FindHelper(TClass APropertiesClass);

  // The list's own entry points, keyed the same way; ARegisteredClass must be
  // the class of a helper registered through the typed overloads.
  void Register(TClass AItemClass, TClass ARegisteredClass) override;
  void Unregister(TClass AItemClass, TClass ARegisteredClass) override;

 private:
  std::vector<TcxCustomFilterEditHelperClass> FHelpers;
};

namespace cxFilterControlUtils {
// The process-wide controller, created on first use.
TcxFilterEditsController* GetFilterEditsController();
// Enters the unit (after the edit unit and the filter dialogs' captions) in
// the runtime's unit order. An editor unit registers its filter-editor class
// after this; a controller still holding pairs at shut-down is freed here.
void RegisterUnit();
}  // namespace cxFilterControlUtils
