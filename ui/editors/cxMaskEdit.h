#pragma once
// The mask editor: the text editor with an optional input mask. Everything
// that depends on the mask goes through a mode object; without a mask the
// editor is exactly the text editor.

#include <memory>
#include <vector>

#include "core/Types.h"
#include "ui/editors/cxTextEdit.h"

enum TcxEditMaskKind { emkStandard, emkRegExpr, emkRegExprEx };
using TcxEditMask = String;

extern const TEnumInfo cxEditMaskKindInfo;

QV_EXCEPTION(EcxMaskEditError, EcxEditError)

class TcxCustomMaskEdit;
class TcxCustomMaskEditProperties;
class TcxMaskEditCustomMode;

// A mode kind: makes a mode for an editor, or for formatting only (no editor).
using TcxMaskEditCustomModeClass = TcxMaskEditCustomMode* (*)(TcxCustomMaskEdit* AEdit,
                                                              TcxCustomMaskEditProperties* AProperties);

// The settings of the mask editor kinds.
class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  QV_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
 public:
  explicit TcxCustomMaskEditProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomMaskEditProperties() override;
  void Assign(TPersistent* Source) override;

  virtual TcxMaskEditCustomModeClass GetMaskModeClass(TcxEditMaskKind AMaskKind);

  TcxEditClassRef GetContainerClass() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  void HandleMaxLengthChange() override;
  void SetCharCase(TEditCharCase Value) override;
  bool SupportsIncrementalLookup() override;

  bool IsMasked();
  bool AlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value);
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value);
  TcxEditMask EditMask();
  void SetEditMask(const TcxEditMask& Value);
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { FIgnoreMaskBlank = Value; }
  TcxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind Value);
  // The text the mask shows for an empty value.
  String GetEmptyMaskText() const { return FEmptyString; }
  void SetEmptyMaskText(const String& Value) { FEmptyString = Value; }
  // The mask as stored, without the provider's default.
  const TcxEditMask& StoredEditMask() const { return FEditMask; }
  void StoreEditMask(const TcxEditMask& Value) { FEditMask = Value; }

  static bool IsMaskSpace(Char C);
  static bool IsBlankMask(const String& AMask);

  // A mode without editor, made and compiled for the mask; nil for a blank mask.
  TcxMaskEditCustomMode* CreateMode();

 protected:
  Integer GetDisplayFormatFlags() override;
  void FirePropertiesChanged() override;

 private:
  bool IsTempModeKindCurrent();
  bool IsTempModeMaskCurrent();
  TcxMaskEditCustomMode* CreateCompiledTempMode();

  bool FAlwaysShowBlanksAndLiterals = false;
  bool FCaseInsensitive = true;
  TcxEditMask FEditMask;
  String FEmptyString;
  bool FIgnoreMaskBlank = false;
  TcxEditMaskKind FMaskKind = emkStandard;
  bool FMaxLengthSetting = false;
  std::unique_ptr<TcxMaskEditCustomMode> FTempMode;
};

// The published mask editor properties.
class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  QV_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
 public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

// What a mask does with the editor's keys, characters, caret and text. Every
// Press operation answers True to let the inner edit's own processing of the
// key go on, False when the mode has done all there is to do.
class TcxMaskEditCustomMode : public TObject {
  QV_CLASS(TcxMaskEditCustomMode, TObject)
 public:
  TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  ~TcxMaskEditCustomMode() override = default;

  virtual TcxEditMaskKind GetMaskKind() { return emkStandard; }
  virtual TcxMaskEditCustomModeClass GetModeClass() = 0;
  virtual void AfterPasteFromClipboard() = 0;
  virtual void Compile(const String& AMask) = 0;
  virtual String GetEmptyString() = 0;
  virtual String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) = 0;
  virtual void GotoEnd() = 0;
  virtual bool IsCursorBegin() = 0;
  virtual bool IsCursorEnd() = 0;
  virtual bool IsFullValidText(const String& AText) = 0;
  virtual void LMouseDown() = 0;
  virtual void PrePasteFromClipboard() = 0;
  virtual bool PressBackSpace() = 0;
  virtual bool PressDelete() = 0;
  virtual bool PressEnd() = 0;
  virtual bool PressHome() = 0;
  virtual bool PressLeft() = 0;
  virtual bool PressRight() = 0;
  virtual bool PressSymbol(Char& ASymbol) = 0;
  virtual void SetText(const String& AText) = 0;
  virtual void SynchronizeEditValue();
  virtual void UpdateEditValue() = 0;
  virtual String GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals = true) = 0;

  TcxCustomMaskEditProperties* GetEffectiveProperties();
  bool HasUsableEdit();
  TcxCustomMaskEdit* Edit() const { return FEdit; }
  Integer ClipboardTextLength() const { return FClipboardTextLength; }
  void SetClipboardTextLength(Integer Value) { FClipboardTextLength = Value; }
  const String& EditMask() const { return FEditMask; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value) { FCharCase = Value; }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value) { FEchoMode = Value; }

 protected:
  void BeepOnError();

  TEditCharCase FCharCase = ecNormal;
  TcxEditEchoMode FEchoMode = eemNormal;
  String FEditMask;
  TcxCustomMaskEditProperties* FProperties = nullptr;
  Integer FClipboardTextLength = 0;
  TcxCustomMaskEdit* FEdit = nullptr;
  bool FNeedUpdateEditValue = false;
};

class TcxRegExpr;

// The mode of a regular-expression mask: the text is what was typed, and a
// character is taken only when the text can still grow into a match. Head
// (left of the caret) is what the automaton has consumed; Tail is the rest.
class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
  QV_CLASS(TcxMaskEditRegExprMode, TcxMaskEditCustomMode)
 public:
  TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  ~TcxMaskEditRegExprMode() override;
  static TcxMaskEditCustomMode* New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties) {
    return new TcxMaskEditRegExprMode(AEdit, AProperties);
  }

  TcxEditMaskKind GetMaskKind() override { return emkRegExpr; }
  TcxMaskEditCustomModeClass GetModeClass() override { return &New; }
  void AfterPasteFromClipboard() override {}
  void Compile(const String& AMask) override;
  String GetEmptyString() override { return String(); }
  String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;
  void GotoEnd() override { PressEnd(); }
  bool IsCursorBegin() override;
  bool IsCursorEnd() override;
  bool IsFullValidText(const String& AText) override;
  void LMouseDown() override { FMouseAction = true; }
  void PrePasteFromClipboard() override {}
  bool PressBackSpace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(Char& ASymbol) override;
  void SetText(const String& AText) override;
  void SynchronizeEditValue() override;
  void UpdateEditValue() override {}
  String GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override { return AText; }

  virtual void CutSelection();
  virtual void PutBackSelection();
  // Wires a newly compiled expression to the mode.
  virtual void PrepareRegExpr(TcxRegExpr* ARegExpr) {}

  void SetRegExprCaseInsensitive();

 protected:
  void SyncWithCaret();
  bool TailFits();
  void DropTail();
  std::unique_ptr<TcxRegExpr> CompileCopy();
  void ResetText(const String& AText);
  bool CaretAtSelectionEnd();

  bool FBeginCursor = false;
  String FHead;
  std::unique_ptr<TcxRegExpr> FRegExpr;
  String FSelect;
  String FTail;
  bool FMouseAction = false;
};

// The extended regular-expression mode: the characters a mask forces after a
// typed one appear by themselves, and the caret and deletions move by units
// (a typed character with the forced ones after it). A forced prefix stays.
class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
  QV_CLASS(TcxMaskEditRegExprExMode, TcxMaskEditRegExprMode)
 public:
  TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  static TcxMaskEditCustomMode* New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties) {
    return new TcxMaskEditRegExprExMode(AEdit, AProperties);
  }

  TcxEditMaskKind GetMaskKind() override { return emkRegExprEx; }
  TcxMaskEditCustomModeClass GetModeClass() override { return &New; }
  void Compile(const String& AMask) override;
  String GetEmptyString() override;
  String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;
  void GotoEnd() override {}
  bool IsFullValidText(const String& AText) override;
  bool PressBackSpace() override;
  bool PressDelete() override;
  bool PressEnd() override { return true; }
  bool PressHome() override { return true; }
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(Char& ASymbol) override;
  void SetText(const String& AText) override {}
  void UpdateEditValue() override;
  void PrepareRegExpr(TcxRegExpr* ARegExpr) override;

 private:
  // The unit boundaries of a text, the forced prefix's end first; the
  // automaton is left after the part it accepted.
  std::vector<Integer> Analyse(const String& AText);
  // A unit-aligned head followed by the typed characters that still fit.
  String Rebuild(const String& AHead, const std::vector<Char>& ATyped);
  std::vector<Char> TypedFrom(const String& AText, const std::vector<Integer>& ABounds, Integer APosition);
  void Show(const String& AText, Integer ACaret);
  // Removes [AStart, AEnd), the prefix excepted, and lays the rest out again.
  void DeleteRange(Integer AStart, Integer AEnd);

  String FUpdate;
  String FPrefix;
};

// The mask editor.
class TcxCustomMaskEdit : public TcxCustomTextEdit {
  QV_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
 public:
  explicit TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomMaskEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomMaskEdit(AOwner, AIsInplace); }

  TcxCustomMaskEditProperties* Properties() const {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomMaskEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() override { return TcxCustomMaskEditProperties::StaticClass(); }

  // The inner edit's value as text; setting it formats through the mode.
  String EditText();
  void SetEditText(const String& Value);

  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  void SetSelText(const String& Value) override;

  // Introduced for descendants.
  virtual bool UsesMaskNow() { return true; }
  virtual bool IsCharValidAt(Char& AChar, Integer APosition) { return true; }
  virtual void ApplyTextAsDisplayValue();

  // What the modes use.
  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  bool IsMasked();
  bool ShiftOn() const { return FShiftOn; }
  void SetShiftOn(bool Value) { FShiftOn = Value; }
  // Key messages to the editor's own window that the inner edit performs
  // by default, unseen by the editor's key handlers.
  void SendInternalKeyDown(WORD Key);
  void SendInternalChar(Char AChar);
  void SetSelStartInternally(Integer Value);
  void SetSelLengthInternally(Integer Value);
  String CalcEmptyMaskText();
  void PassTextToMode(const String& AText);
  const String& UnmaskedText() const { return FText; }

  // The edit framework's steps.
  void HandlePropertiesChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;
  bool CanSpellCheckText() override;
  String GetCurrentText() override;
  bool TrySetEditingText(const String& AText) override;
  void HandleSelectionChange(TObject* Sender) override;
  void RefreshMaskedText() override;
  void Loaded() override;

 protected:
  TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);

  void ApplyDisplayValue(const Variant& ADisplayValue) override;
  void InnerEditChangedHandler(TObject* Sender) override;
  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void EditKeyPress(Char& Key) override;
  void EditKeyUp(WORD& Key, TShiftState Shift) override;
  void HookInnerEditWindowProc() override;
  void UnhookInnerEditWindowProc() override;
  void HandleFocusEnter() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void InitializeMaskEdit();
  // The display text for a text, by focus and mode kind.
  String FormatForDisplay(const String& AText);
  bool IsStandardMode();
  void RecreateMode(TcxEditMaskKind AMaskKind);

  bool FInternalTextSelection = false;
  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  bool FMyMessage = false;
  bool FShiftOn = false;
  String FText;
  // The kind and mask last applied, also for a kind that has no mode.
  TcxEditMaskKind FModeKind = emkStandard;
  String FModeMask;
};

// The published mask editor.
class TcxMaskEdit : public TcxCustomMaskEdit {
  QV_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
 public:
  explicit TcxMaskEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxMaskEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxMaskEditProperties::StaticClass(); }
  TcxMaskEditProperties* Properties() const { return static_cast<TcxMaskEditProperties*>(TcxCustomEdit::Properties()); }
  bool SupportsSpelling() { return CanSpellCheckText(); }
};

// Sets up a mask editor for typing a filter value.
class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
  QV_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

namespace cxMaskEdit {

// Enters the unit in the runtime's unit order: its start-up registers the
// mask editor properties and their filter editor.
void RegisterUnit();

}  // namespace cxMaskEdit
