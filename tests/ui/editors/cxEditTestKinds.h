#pragma once
// A small editor kind for the tests: properties that publish what a kind
// publishes, a repository item of that kind, a form root that streams its
// components, and a default-values provider whose answers a test sets.

#include "core/Classes.h"
#include "ui/editors/cxEdit.h"

class TTestEditProperties : public TcxCustomEditProperties {
  QV_CLASS(TTestEditProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool UseLeftByDefault = true;
  using TcxCustomEditProperties::GetDefaultHorzAlignment;

 protected:
  bool DefaultUseLeftAlignmentOnEditing() override { return UseLeftByDefault; }
};

// Named so that its base name is the repository's name and "TestItem".
class TcxEditRepositoryTestItem : public TcxEditRepositoryItem {
  QV_CLASS(TcxEditRepositoryTestItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override { return TTestEditProperties::StaticClass(); }
};

class TTestRepositoryForm : public TComponent {
  QV_CLASS(TTestRepositoryForm, TComponent)
 public:
  explicit TTestRepositoryForm(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
};

class TTestValuesProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  TAlignment Alignment = taLeftJustify;
  bool CanModify = true;
  bool ReadOnly = false;
  double MaxValue = 0;
  double MinValue = 0;
  bool DisplayFormat = false;

  TAlignment DefaultAlignment() override { return Alignment; }
  bool DefaultCanModify() override { return CanModify; }
  bool DefaultReadOnly() override { return ReadOnly; }
  double DefaultMaxValue() override { return MaxValue; }
  double DefaultMinValue() override { return MinValue; }
  bool IsDisplayFormatDefined(bool) override { return DisplayFormat; }
};

// Registers the test classes for reading by name.
void RegisterTestKinds();
