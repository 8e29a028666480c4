/*
 * Declares a lookup editor whose list is a grid held by its own properties object. The properties
 * override the list and column hooks that TcxCustomDBLookupEditProperties declares, so the base
 * logic for binding, key search and display text runs against the grid without knowing its type.
 * The editor classes add typed access to those properties and the factories that create them. A
 * separate filter helper serves filter rows and shares no state with the editors. Column changes
 * made by the base come inside a begin and end pair.
 */
#pragma once
// The lookup combo box: a data-bound lookup editor whose drop-down is a
// multi-column lookup grid over the list dataset.

#include <memory>

#include "ui/controls/cxDBLookupEdit.h"
#include "ui/editors/cxDropDownEdit.h"

class TcxCustomLookupDBGrid;
class TcxLookupDBGridColumns;
class TcxLookupDBGridOptions;

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
  QV_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
 public:
  explicit TcxLookupComboBoxProperties(TPersistent* AOwner = nullptr);
  // Needs an out-of-line definition: TcxCustomLookupDBGrid is only forward-declared here, and
  // unique_ptr can delete the grid only where the type is complete.
  ~TcxLookupComboBoxProperties() override;
  void Assign(TPersistent* Source) override;
  TcxEditClassRef GetContainerClass() override;

  // The list source is the grid.
  Integer GetListColumnCount() override;
  TWinControl* GetListGrid() override;
  TcxCustomDataController* GetListDataController() override;
  Integer GetListPreferredWidth() override;
  Integer GetListNearestHeight(Integer AHeight) override;
  Integer GetListHeightForRows(Integer ARowCount) override;
  bool IsMouseOverListRows(const TPoint& P) override;
  void SetListEvents(const TcxLookupListCloseUpEvent& AOnCloseUp, const TNotifyEvent& AOnFocusedRowChanged,
                     const TNotifyEvent& AOnClick) override;
  void InitListAppearance(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) override;
  void ListShown() override;
  void MakeListFocusedRowVisible() override;
  void ReleaseListMouseCapture() override;

  // SetListFieldNames in the base opens this bracket, creates the columns and closes it from a
  // scope guard, so EndListColumnsUpdate is reached even when column creation throws.
  void BeginListColumnsUpdate() override;
  // While a lookup field defines the list, the base calls this at each refresh with the same
  // result field, so it must cope with a field that already has a column.
  void AddListColumnForField(const String& AFieldName) override;
  void CreateListColumns(const String& AFieldNames) override;
  void EndListColumnsUpdate() override;
  // The base accepts a null field here and then falls back to its own defaults for alignment and
  // maximum length.
  TField* GetListColumnField(Integer AIndex) override;
  String GetListColumnFieldName(Integer AIndex) override;
  // The base reads -1 as no such column; SyncLookupField then rebuilds the columns from the lookup
  // result field.
  Integer FindListColumnIndex(const String& AFieldName) override;
  // The base reaches key names, grid mode and the list dataset through this controller, and tests
  // it for null before use.
  TcxDBDataController* GetDataController() override;

  virtual TClass GetLookupGridClass();
  virtual void ListOptionsChanged(TObject* Sender);

  TcxCustomLookupDBGrid* Grid() const;
  TcxLookupDBGridColumns* ListColumns() const;
  void SetListColumns(TcxLookupDBGridColumns* Value);
  TcxLookupDBGridOptions* ListOptions() const;
  void SetListOptions(TcxLookupDBGridOptions* Value);
  TDataSource* ListSource();
  void SetListSource(TDataSource* Value);
  TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(const TNotifyEvent& Value);

 private:
  void CreateGrid();
  std::unique_ptr<TcxCustomLookupDBGrid> FGrid;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
  QV_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
 public:
  explicit TcxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) {
    return new TcxCustomLookupComboBox(AOwner, AIsInplace);
  }
  // The static casts in Properties and ActiveProperties rely on this class, so an override must
  // return TcxLookupComboBoxProperties or a descendant of it.
  TClass GetPropertiesClass() override { return TcxLookupComboBoxProperties::StaticClass(); }
  TcxLookupComboBoxProperties* Properties() const {
    return static_cast<TcxLookupComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  TcxLookupComboBoxProperties* ActiveProperties() const {
    return static_cast<TcxLookupComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }

 protected:
  // Lets a descendant hand its own class references to the base.
  TcxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
      : TcxCustomDBLookupEdit(AOwner, AIsInplace, AClassRefs) {}
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  QV_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
 public:
  explicit TcxLookupComboBox(TComponent* AOwner, bool AIsInplace = false);
  // Returns a new editor through a plain function pointer, the form that a TcxEditClassRef pairs
  // with the class.
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxLookupComboBox(AOwner, AIsInplace); }
};

// Filter rows of lookup columns pick values with a fixed-list lookup combo box.
class TcxFilterLookupComboBoxHelper : public TcxFilterComboBoxHelper {
  QV_CLASS(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  bool IsFilterEditUsable(TcxCustomEditProperties* AEditProperties) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
  void GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties, Variant& V,
                      String& S) const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet = false) const override;
  // Accepts any value of any type and leaves AValue as it came, although the parameter could be
  // changed.
  bool IsValueValid(TcxValueTypeClass AValueTypeClass, Variant& AValue) const override { return true; }

 protected:
  TcxFilterLookupComboBoxHelper() = default;
};

namespace cxDBLookupComboBox {
// Enters the unit: registers the properties with the editor-properties
// registry ("LookupComboBox|Represents a lookup combo box control") and the
// filter helper with the filter-edits controller, and the classes by name.
void RegisterUnit();
}  // namespace cxDBLookupComboBox
