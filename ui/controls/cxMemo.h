/*
 * Settings, painting, measuring and typing are handled by separate classes that meet in
 * TcxCustomMemo. The properties object names the editor, view info and view data classes to use,
 * so one set of settings also selects what paints and measures a cell. While editing,
 * TcxCustomMemo works on the platform window through IcxInnerMemo, which is implemented by a
 * helper object that the window owns and that points back to it. Messages and keys take the
 * opposite route, from the window to its container. Both sides keep small flags and counters that
 * mark changes made by the code itself.
 */
#pragma once
// The memo: a text editor whose inner control is a multi-line edit window,
// stand-alone or in place, painting unedited cells as (wrapped) text.

#include <memory>

#include "core/Types.h"
#include "framework/StdCtrls.h"
#include "ui/editors/cxTextEdit.h"

class TStrings;

// The memo's own members of its inner control, past the text-edit ones.
class IcxInnerMemo : public IcxInnerTextEdit {
 public:
  virtual TPoint GetCaretPos() = 0;
  virtual TStrings* GetLines() = 0;
  virtual TScrollStyle GetScrollBars() = 0;
  virtual bool GetWantReturns() = 0;
  virtual bool GetWantTabs() = 0;
  virtual bool GetWordWrap() = 0;
  virtual void SetCaretPos(const TPoint& Value) = 0;
  // This setter and the three below have namesakes in TcxCustomMemoProperties, so those settings
  // can be handed to the window through this interface. VisibleLineCount has no counterpart here,
  // so it cannot reach the window this way.
  virtual void SetScrollBars(TScrollStyle Value) = 0;
  virtual void SetWantReturns(bool Value) = 0;
  virtual void SetWantTabs(bool Value) = 0;
  virtual void SetWordWrap(bool Value) = 0;
};

class TcxCustomMemo;

// The settings shared by the memos of a column, row or repository item.
class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
  QV_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
 public:
  explicit TcxCustomMemoProperties(TPersistent* AOwner = nullptr);
  // Source may be any persistent object, so its type has to be checked before memo settings are
  // read from it. A setting added to the private fields below needs copying here too, or it is
  // lost when one set is assigned to another.
  void Assign(TPersistent* Source) override;

  // This getter and the two after it tie the settings to their editor, painter and measurer. A
  // descendant that replaces one of them must keep the types compatible, because the memo classes
  // cast their properties without a check.
  TcxEditClassRef GetContainerClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  // Reads the field directly, so a change of WantTabs shows at the next call. With the default of
  // false the memo makes no claim on Tab.
  bool AcceptsTabKey() override { return FWantTabs; }
  bool IsMultiLine() override { return true; }
  TcxEditSupportedOperations GetSupportedOperations() override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  // Without the full text: the first line, at most 250 characters.
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;

  // The horizontal part of the alignment object.
  TAlignment MemoAlignment() { return Alignment()->Horz(); }
  // Writes straight into the alignment object; this class keeps no copy of its own that could get
  // out of step.
  void SetMemoAlignment(TAlignment Value) { Alignment()->SetHorz(Value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  Integer VisibleLineCount() const { return FVisibleLineCount; }
  // Below 0 is stored as 0 (not used).
  void SetVisibleLineCount(Integer Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 private:
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  // Zero means no line count is set. Since the setter turns negative input into 0, for example -3
  // into 0, readers need only one test for the unused case.
  Integer FVisibleLineCount = 0;
  // Together with FWantTabs below, this default makes plain Enter a line break while plain Tab is
  // not taken as text unless it is forced.
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

// Adds no settings; it inherits the constructors and gives TcxMemo a properties type of its own to
// cast to.
class TcxMemoProperties : public TcxCustomMemoProperties {
  QV_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
 public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
};

// Text flags, offsets and sizes of a painted memo.
class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
  QV_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
 public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  // Being static, it can serve as a plain function pointer where a view data class is asked for.
  // Each call allocates a new object and hands it over by raw pointer, so the receiver must see to
  // its deletion.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomMemoViewData(AProperties, AIsInplace, AStyle);
  }
  Cardinal GetDrawTextFlags() override;
  TRect GetDrawTextOffset() override;
  Integer GetMaxLineCount() override;
  TSize GetEditContentSizeCorrection() override;
  // AResult and MinContentSize are passed by reference, so the caller sees whatever is changed in
  // them.
  void CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& AResult,
                            TSize& MinContentSize) override;
  // An ending line break counts as one more (empty) line while editing.
  TSize GetEditingContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                              const TcxEditSizeProperties& AEditSizeProperties) override;
  // The cast is unchecked and New accepts any editor's properties, so this view data must only be
  // created for memo properties. The qualified call names the base accessor explicitly.
  TcxCustomMemoProperties* MemoProperties() const {
    return static_cast<TcxCustomMemoProperties*>(TcxCustomEditViewData::Properties());
  }

 protected:
  TSize MeasureContent(TcxCanvas* ACanvas, const Variant& AEditValue,
                       const TcxEditSizeProperties& AEditSizeProperties) override;
};

// Draws the text of a memo that is not being edited.
class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxCustomMemoViewInfo() = default;
  void DrawText(TcxCanvas* ACanvas) override;
};

class TcxCustomInnerMemo;

// The inner memo's side of the editor's interfaces.
class TcxCustomInnerMemoHelper : public TcxInterfacedPersistent, public IcxInnerMemo {
  QV_CLASS(TcxCustomInnerMemoHelper, TcxInterfacedPersistent)
 public:
  // The default of null allows a helper with no window behind it; Edit() must be known to be set
  // before anything is forwarded to the window.
  explicit TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit = nullptr);

  // IcxContainerInnerControl
  TWinControl* GetControl() override;
  TcxContainer* GetControlContainer() override;
  // IcxCustomInnerEdit
  bool CanProcessClipboardMessages() override { return false; }
  void SafelySetFocus() override;
  void SetReadOnly(bool Value) override;
  void SetParent(TWinControl* Value) override;
  void SetOnChange(const TNotifyEvent& Value) override;
  Variant GetEditValue() override;
  void SetEditValue(const Variant& Value) override;
  void SelectAll() override;
  // IcxInnerTextEdit
  LRESULT CallDefWndProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) override;
  const TNotifyEvent& GetOnChange() override;
  bool GetReadOnly() override;
  // Every call with true needs a later call with false, also on early exits, or the window's
  // bounds stay locked.
  void LockBounds(bool ALock) override;
  void ClearSelection() override;
  void CopyToClipboard() override;
  TAlignment GetAlignment() override;
  void SetAlignment(TAlignment Value) override;
  bool GetAutoSelect() override;
  void SetAutoSelect(bool Value) override;
  TEditCharCase GetCharCase() override;
  void SetCharCase(TEditCharCase Value) override;
  TcxEditEchoMode GetEchoMode() override { return eemNormal; }
  // A memo shows its text as typed: the requested mode is dropped without an error, and
  // GetEchoMode still answers eemNormal afterwards. The password character below follows the same
  // rule and stays 0.
  void SetEchoMode(TcxEditEchoMode) override {}
  Integer GetFirstVisibleCharIndex() override;
  bool GetHideSelection() override;
  void SetHideSelection(bool Value) override;
  Char GetImeLastChar() override { return 0; }
  TImeMode GetImeMode() override;
  void SetImeMode(TImeMode Value) override;
  TImeName GetImeName() override;
  void SetImeName(const TImeName& Value) override;
  bool GetInternalUpdating() override;
  void SetInternalUpdating(bool Value) override;
  Integer GetMaxLength() override;
  void SetMaxLength(Integer Value) override;
  // Has to agree with IsMultiLine in the properties, which also answers true; code may ask either
  // side.
  bool GetMultiLine() override { return true; }
  bool GetOEMConvert() override;
  void SetOEMConvert(bool Value) override;
  const TNotifyEvent& GetOnSelChange() override;
  void SetOnSelChange(const TNotifyEvent& Value) override;
  Char GetPasswordChar() override { return 0; }
  void SetPasswordChar(Char) override {}
  Integer GetSelLength() override;
  void SetSelLength(Integer Value) override;
  Integer GetSelStart() override;
  void SetSelStart(Integer Value) override;
  String GetSelText() override;
  void SetSelText(const String& Value) override;
  bool GetUseLeftAlignmentOnEditing() override { return false; }
  // Ignored, so the getter stays false whatever is passed in.
  void SetUseLeftAlignmentOnEditing(bool) override {}
  String GetTextHint() override;
  void SetTextHint(const String& Value) override;
  // IcxInnerMemo
  TPoint GetCaretPos() override;
  TStrings* GetLines() override;
  TScrollStyle GetScrollBars() override;
  bool GetWantReturns() override;
  bool GetWantTabs() override;
  bool GetWordWrap() override;
  void SetCaretPos(const TPoint& Value) override;
  void SetScrollBars(TScrollStyle Value) override;
  void SetWantReturns(bool Value) override;
  void SetWantTabs(bool Value) override;
  void SetWordWrap(bool Value) override;

  TcxCustomInnerMemo* Edit() const { return FEdit; }

 private:
  // A plain back pointer without ownership: the window holds this helper in a unique_ptr, so the
  // helper must not be used once the window is gone. It has no initialiser here, so the
  // constructor has to set it.
  TcxCustomInnerMemo* FEdit;
};

// The platform multi-line edit inside a memo's border: input goes to the
// editor first, and text changes keep the editor's value in step.
class TcxCustomInnerMemo : public TMemo, public IcxContainerInnerControl, public IcxInnerEditHelper {
  QV_CLASS(TcxCustomInnerMemo, TMemo)
 public:
  explicit TcxCustomInnerMemo(TComponent* AOwner);
  ~TcxCustomInnerMemo() override;
  static TWinControl* New(TComponent* AOwner) { return new TcxCustomInnerMemo(AOwner); }

  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override;
  // The caller borrows the pointer and must not delete it. FHelper is null until the constructor
  // fills it, so very early calls can get null.
  IcxCustomInnerEdit* GetHelper() override { return FHelper.get(); }

  bool CanFocus() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void DefaultHandler(TMessage& Message) override;
  void Click() override;
  void DblClick() override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

  // Gives the same kind of answer as GetControlContainer, but typed as a memo, so that memo
  // members can be reached without a cast at each use.
  TcxCustomMemo* Container();
  TcxCustomInnerMemoHelper* Helper() const { return FHelper.get(); }
  // The window's class procedure, past every handler of the control.
  LRESULT CallDefWndProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam);

 protected:
  // Window styles have to be settled here, before the handle exists. A setting that is expressed
  // as a creation style therefore needs the window to be recreated when it changes.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Messages arrive here before the control's ordinary handlers, which makes it the place to route
  // them to the private Handle methods below. Those take the message by reference, so they can set
  // its result.
  void WndProc(TMessage& Message) override;
  void DoEnter() override;
  // Key is passed by reference; setting it to 0 marks the key as used and stops further handling.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  // The helper needs this access because fields such as FAutoSelect and FInternalUpdating have no
  // public accessors on the window.
  friend class TcxCustomInnerMemoHelper;
  bool IsDestroyingNow();
  void HandleKeyDownMessage(TMessage& Message);
  void HandleReplaceSel(TMessage& Message);
  void HandleSetText(TMessage& Message);
  void HandleClear(TMessage& Message);
  // Windows asks a control which keys it wants before a dialog uses them for navigation. The
  // answer decides whether Tab and Enter arrive as input or move the focus.
  void HandleGetDlgCode(TMessage& Message);
  void HandleFocusMessage(TMessage& Message);
  // The native bars are hidden under the editor's own; the corner between them is filled.
  void HandleNCPaint(TMessage& Message);

  bool FAutoSelect = false;
  bool FEscapePressed = false;
  std::unique_ptr<TcxCustomInnerMemoHelper> FHelper;
  // A count instead of a flag allows nesting: after two entries and one exit it is 1, still inside
  // an internal change. Entries and exits must balance.
  Integer FInternalTextSettingCount = 0;
  bool FInternalUpdating = false;
  bool FIsCreating = false;
  // Starts unlocked at 0 and can nest in the same way, so a single unlock does not end an outer
  // lock.
  Integer FLockBoundsCount = 0;
  TNotifyEvent FOnSelChange;
};

// The memo editor.
class TcxCustomMemo : public TcxCustomTextEdit {
  QV_CLASS(TcxCustomMemo, TcxCustomTextEdit)
 public:
  explicit TcxCustomMemo(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomMemo(AOwner, AIsInplace); }

  // Hides the base accessor and adds only an unchecked cast, as does ActiveProperties below. Both
  // rely on the editor being given memo properties or a descendant of them.
  TcxCustomMemoProperties* Properties() const {
    return static_cast<TcxCustomMemoProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomMemoProperties* ActiveProperties() const {
    return static_cast<TcxCustomMemoProperties*>(TcxCustomEdit::ActiveProperties());
  }
  IcxInnerMemo* InnerMemo() const;
  TStrings* Lines() const;
  void SetLines(TStrings* Value);
  // X: the character in the line, Y: the line.
  TPoint CaretPos() const;
  void SetCaretPos(const TPoint& Value);

  bool IsEditClass() override { return true; }
  bool HandlesTabKey() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  void UpdateInnerEditProperties() override;
  void ClearSelection() override;
  void CutToClipboard() override;
  void SetSelText(const String& Value) override;
  bool SupportsSpelling() { return CanSpellCheckText(); }
  bool InternalAction() const { return FInternalAction; }
  // Enter with WantReturns or Ctrl, Tab with WantTabs or when forced.
  virtual bool IsLineBreakOrTabKey(WORD AKey, TShiftState AShift, bool AForceTab);

 protected:
  TcxCustomMemo(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  // Static because its result is needed as a constructor argument, before any object exists. A
  // descendant passes its own properties class and hands the result to the constructor above.
  static TEditClassRefs MemoClassRefs(TClass APropertiesClass);

  // Character 13 is the carriage return that Enter produces. It gives false, while any other
  // character, such as 'a' (97), gives true.
  bool IsPostKey(Char Key) override { return Key != 13; }
  void InnerEditChangedHandler(TObject* Sender) override;
  bool IsAutoSizeActive() override;
  // The painted memo shows no scroll bars: its view data counts none.
  void PrepareViewData(TcxCustomEditViewData* AViewData) override;
  bool IsValueChangingKey(Char Key) override;
  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void AdjustInnerEditPosition() override;
  bool HasScrollBars() override;
  // Only vertical scrolling is offered: dirUp and dirDown give true, and any other direction gives
  // false, whatever the ScrollBars setting.
  bool AllowScrollContent(TcxDirection ADirection) override { return ADirection == dirUp || ADirection == dirDown; }
  // AScrollPos is passed by reference, so the position can be corrected here and the caller
  // continues with the corrected value.
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void WndProc(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;

 private:
  // Lets the inner window hand keys and messages to protected members such as KeyDown and WndProc.
  friend class TcxCustomInnerMemo;
  friend class TcxCustomInnerMemoHelper;
  void InitializeMemo();
  // Clears or replaces the inner memo's selection under the editing rules.
  void ReplaceSelection(const String& AText);

  bool FCanCreateScrollBars = false;
  // Outside code can read this through InternalAction() but cannot set it.
  bool FInternalAction = false;
  Integer FOldScrollPos = 0;
};

// Narrows Properties() to TcxMemoProperties and supplies its own New, so creation by class
// reference yields this type. ActiveProperties is not narrowed and still returns
// TcxCustomMemoProperties.
class TcxMemo : public TcxCustomMemo {
  QV_CLASS(TcxMemo, TcxCustomMemo)
 public:
  explicit TcxMemo(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxMemo(AOwner, AIsInplace); }
  TcxMemoProperties* Properties() const { return static_cast<TcxMemoProperties*>(TcxCustomEdit::Properties()); }
};

// Sets up a memo for typing a filter value.
class TcxFilterMemoHelper : public TcxFilterTextEditHelper {
  QV_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet) const override;

 protected:
  // Being protected, it keeps outside code from building a helper directly; Class() is the public
  // way in.
  TcxFilterMemoHelper() = default;
};

namespace cxMemo {
// Enters the unit: its start-up registers the memo properties and their filter helper.
void RegisterUnit();
}  // namespace cxMemo
