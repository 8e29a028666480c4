/*
 * Gives tests a text editor whose overridden virtuals answer from plain public fields, so a test
 * can switch the behaviour between calls.
 */
#pragma once
// A text editor kind whose editing style and lookup stepping a test chooses.

#include "ui/editors/cxTextEdit.h"

class TTestStyleTextProperties : public TcxTextEditProperties {
  QV_CLASS(TTestStyleTextProperties, TcxTextEditProperties)
 public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxEditEditingStyle GetEditingStyle() override { return Style; }
  TcxEditEditingStyle Style = esEdit;
};

class TTestStyleTextEdit : public TcxCustomTextEdit {
  QV_CLASS(TTestStyleTextEdit, TcxCustomTextEdit)
 public:
  explicit TTestStyleTextEdit(TComponent* AOwner, bool AIsInplace = false)
      : TcxCustomTextEdit(AOwner, AIsInplace, TextClassRefs(TTestStyleTextProperties::StaticClass())) {}
  // The static cast relies on the constructor passing TTestStyleTextProperties as the properties
  // class.
  TTestStyleTextProperties* Props() { return static_cast<TTestStyleTextProperties*>(TcxCustomEdit::Properties()); }
  // AIsWheel is ignored, so both kinds of stepping get the same answer.
  bool CanNavigateLookup(bool AIsWheel) override { return Navigates; }
  bool Navigates = false;
};
