#pragma once
// The button editor: the mask editor with embedded buttons beside its text,
// one ellipsis button to start with.

#include "ui/editors/cxMaskEdit.h"

// The settings of the button editor kinds.
class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  QV_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
 public:
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner = nullptr);
  TcxEditClassRef GetContainerClass() override;
};

// The published settings of the button editor.
class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  QV_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
 public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

// The button editor.
class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  QV_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
 public:
  explicit TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomButtonEdit(AOwner, AIsInplace); }

  TcxCustomButtonEditProperties* Properties() const {
    return static_cast<TcxCustomButtonEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomButtonEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomButtonEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxContainerStyleValues GetUnusedStyleValues() override;
  bool SupportsSpelling() { return CanSpellCheckText(); }
  TClass GetPropertiesClass() override { return TcxCustomButtonEditProperties::StaticClass(); }

 protected:
  TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
};

// The published button editor.
class TcxButtonEdit : public TcxCustomButtonEdit {
  QV_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
 public:
  explicit TcxButtonEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxButtonEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxButtonEditProperties::StaticClass(); }
  TcxButtonEditProperties* Properties() const {
    return static_cast<TcxButtonEditProperties*>(TcxCustomEdit::Properties());
  }

  // The stored buttons replace the default one on the first read.
  void ReadState(TReader* Reader) override;

 private:
  bool FAreButtonsLoaded = false;
};

namespace cxButtonEdit {

// Enters the unit in the runtime's unit order: its start-up registers the
// button editor properties.
void RegisterUnit();

}  // namespace cxButtonEdit
