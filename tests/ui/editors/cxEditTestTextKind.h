#pragma once
// A small text editor kind for the tests: its inner control is the
// platform's EDIT and its value that edit's text, so that a test can type.

#include "core/Variants.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEdit.h"

// The platform's EDIT as an editor's inner control.
class TTestInnerEdit : public TEdit, public IcxCustomInnerEdit {
 public:
  explicit TTestInnerEdit(TComponent* AOwner) : TEdit(AOwner) { SetBorderStyle(bsNone); }
  // The keys go to the editor first, as the text editors' inner edits do.
  void KeyDown(WORD& Key, TShiftState Shift) override {
    if (auto* c = GetControlContainer()) TcxContainerAccess::KeyDown(c, Key, Shift);
    if (Key != 0) TEdit::KeyDown(Key, Shift);
  }
  void KeyPress(Char& Key) override {
    if (auto* c = GetControlContainer()) TcxContainerAccess::KeyPress(c, Key);
    if (Key != 0) TEdit::KeyPress(Key);
  }
  void KeyUp(WORD& Key, TShiftState Shift) override {
    if (auto* c = GetControlContainer()) TcxContainerAccess::KeyUp(c, Key, Shift);
    if (Key != 0) TEdit::KeyUp(Key, Shift);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (auto* c = GetControlContainer()) TcxContainerAccess::MouseDown(c, Button, Shift, X + Left(), Y + Top());
    TEdit::MouseDown(Button, Shift, X, Y);
  }
  // The editor hears of the focus its inner edit gains or loses.
  void WndProc(TMessage& Message) override {
    TEdit::WndProc(Message);
    if ((Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) && GetControlContainer())
      GetControlContainer()->FocusChanged();
  }
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return dynamic_cast<TcxContainer*>(Owner()); }
  bool CanProcessClipboardMessages() override { return false; }
  void SafelySetFocus() override {
    if (CanFocus()) SetFocus();
  }
  void SetReadOnly(bool Value) override { TEdit::SetReadOnly(Value); }
  void SetParent(TWinControl* Value) override { TEdit::SetParent(Value); }
  void SetOnChange(const TNotifyEvent& Value) override { TEdit::SetOnChange(Value); }
  Variant GetEditValue() override { return Variant(Text()); }
  void SetEditValue(const Variant& Value) override { SetText(VarToStr(Value)); }
  void SelectAll() override { TEdit::SelectAll(); }
};

class TTestTextProperties;

// A small text editor: the value is the inner edit's text.
class TTestTextEdit : public TcxCustomEdit {
  QV_CLASS(TTestTextEdit, TcxCustomEdit)
 public:
  explicit TTestTextEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TTestTextEdit(AOwner, AIsInplace); }
  TTestInnerEdit* Inner() { return static_cast<TTestInnerEdit*>(InnerEdit()->GetControl()); }
  String GetCurrentDisplayText() override { return InnerEdit() ? Inner()->Text() : String(); }
  void SynchronizeDisplayValue() override {
    if (InnerEdit()) Inner()->SetText(VarIsNull(EditValue()) ? String() : VarToStr(EditValue()));
  }
  void SetInnerEditValue(const Variant& Value) override { Inner()->SetText(VarToStr(Value)); }
  void SelectAll() override { Inner()->SelectAll(); }
  bool IsEditClass() override { return true; }
  void PasteFromClipboard() override { Inner()->PasteFromClipboard(); }
  // The refs of this kind, for a test kind that changes some of them.
  static TEditClassRefs ClassRefs();

 protected:
  TTestTextEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& ARefs)
      : TcxCustomEdit(AOwner, AIsInplace, ARefs) {}
  Variant ConvertDisplayTextToValue() override { return Variant(Inner()->Text()); }
  void ApplyDisplayValue(const Variant& Value) override { StoreEditValue(Value); }
};

class TTestTextProperties : public TcxCustomEditProperties {
  QV_CLASS(TTestTextProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool CanValidate() override { return true; }
  bool CanCompareEditValue() override { return Comparable; }
  bool TracksInnerEditChanges() override { return true; }
  bool IsResetEditClass() override { return true; }
  TcxEditClassRef GetContainerClass() override { return {TTestTextEdit::StaticClass(), &TTestTextEdit::New}; }
  bool Comparable = true;
};
