#pragma once
// The MRU editor: a combo box whose list keeps the most recently confirmed
// texts first, cut to a maximum length, with an ellipsis button of its own.

#include "ui/editors/cxDropDownEdit.h"

using TcxMRUEditDeleteLookupItemEvent = TClosure<void(TcxCustomEditProperties* AProperties, Integer AItemIndex)>;

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  QV_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
 public:
  explicit TcxCustomMRUEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  void Update(TcxCustomEditProperties* AProperties) override;
  TcxEditClassRef GetContainerClass() override;

  void AddItem(const String& AText) { InternalAddItem(AText, true); }
  virtual void FireNewLookupDisplayText(const String& AText);
  virtual void InternalAddItem(const String& AText, bool AFireEvent);

  Integer MaxItemCount() const { return FMaxItemCount; }
  // Below 0 becomes 0 (unlimited); the list is cut to the new length.
  void SetMaxItemCount(Integer Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // The ellipsis button's event, the editor as sender.
  const TNotifyEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TNotifyEvent& Value) { FOnButtonClick = Value; }
  const TcxMRUEditDeleteLookupItemEvent& OnDeleteLookupItem() const { return FOnDeleteLookupItem; }
  void SetOnDeleteLookupItem(const TcxMRUEditDeleteLookupItemEvent& Value) { FOnDeleteLookupItem = Value; }

 private:
  void CutList();
  Integer FMaxItemCount = 0;
  bool FShowEllipsis = true;
  TNotifyEvent FOnButtonClick;
  TcxMRUEditDeleteLookupItemEvent FOnDeleteLookupItem;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  QV_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
 public:
  using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
  QV_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
 public:
  explicit TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomMRUEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCustomMRUEditProperties::StaticClass(); }
  TcxCustomMRUEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomMRUEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomMRUEditProperties* Properties() const {
    return static_cast<TcxCustomMRUEditProperties*>(TcxCustomEdit::Properties());
  }
  // Moves the text to the top of the list, or puts it there.
  virtual void AddItem(const String& AText);
  void FireButtonClick(Integer AButtonIndex) override;
  void HandlePropertiesChanged(TObject* Sender) override;
  bool SupportsSpelling() { return CanSpellCheckText(); }

 protected:
  TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void ApplyCurrentLookupKey(TObject* Sender) override;
  void UpdateDisplayValue(const Variant& ADisplayValue) override;
};

class TcxMRUEdit : public TcxCustomMRUEdit {
  QV_CLASS(TcxMRUEdit, TcxCustomMRUEdit)
 public:
  explicit TcxMRUEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxMRUEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxMRUEditProperties::StaticClass(); }
};

namespace cxMRUEdit {

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxMRUEdit
