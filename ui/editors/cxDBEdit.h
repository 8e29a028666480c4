/*
 * Declares the provider through which an editor asks a dataset field for its defaults. A caller
 * links a data source and a field, then queries the overrides, which work from those links or
 * defer to the base class.
 */
#pragma once
// Editor defaults taken from a dataset field: alignment, formats, mask,
// length, range, precision, read-only and required state, blob kind.

#include <memory>

#include "ui/editors/cxEdit.h"

class TComponent;
class TDataSource;
class TField;
// Left incomplete here; the unique_ptr below needs the full type only where the constructor and
// destructor are defined.
class TcxFreeNotificator;

class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  QV_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
 public:
  explicit TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner = nullptr);
  // Defined in the source file, where TcxFreeNotificator must be complete for the unique_ptr to
  // delete it.
  ~TcxCustomDBEditDefaultValuesProvider() override;

  // Neither is owned; each is forgotten when it is destroyed.
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TField* Field() const { return FField; }
  void SetField(TField* Value);

  bool CanSetEditMode() override;
  TAlignment DefaultAlignment() override;
  TcxBlobKind DefaultBlobKind() override;
  bool DefaultCanModify() override;
  String DefaultDisplayFormat() override;
  String DefaultEditFormat() override;
  String DefaultEditMask() override;
  bool DefaultIsFloatValue() override;
  Integer DefaultMaxLength() override;
  double DefaultMaxValue() override;
  double DefaultMinValue() override;
  Integer DefaultPrecision() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsBlob() override;
  bool IsCurrency() override;
  bool IsDataAvailable() override;
  // Holds even with no field linked, unlike IsDataAvailable, which depends on the field.
  bool IsDataStorage() override { return true; }
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
  bool IsOnGetTextAssigned() override;
  bool IsOnSetTextAssigned() override;
  bool IsValidChar(Char AChar) override;

 private:
  // Called by the notificator; clears whichever link matches.
  void FreeNotification(TComponent* AComponent);
  TDataSource* FDataSource = nullptr;
  TField* FField = nullptr;
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
};
