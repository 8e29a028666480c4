#pragma once
// A bar item that hosts any editor of the edit framework: its look comes
// from an editor-properties object (its own or a repository item's). Idle
// links draw the editor from their own view info; the link being edited
// borrows the one shared in-place editor of that kind, placed in the bar
// window through a borderless parent form, and hands its value back when
// editing ends. On vertical bars the item is a button that opens a dialog.

#include <memory>

#include "core/Variants.h"
#include "framework/Forms.h"
#include "ui/barext/customize/zqBarDesignHelpers.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/editors/cxEdit.h"

class TcxCustomEditPopupWindowViewInfo;
class TcxEditRepositoryTextItem;
class TcxStyle;

// The borderless form that carries the shared in-place editor inside a bar
// window. It offers no tab order: Tab belongs to the bar.
class TEditorParentForm : public TCustomForm {
  QV_CLASS(TEditorParentForm, TCustomForm)
 public:
  explicit TEditorParentForm(TComponent* AOwner);
  void GetTabOrderList(std::vector<TWinControl*>& List) override { List.clear(); }
  // The popup (if any) the bar lies in must not close while the focus moves
  // into the editor.
  bool SetFocusedControl(TWinControl* Control) override;
};

// Stands in for the in-place editor on the active form, so that the form
// treats the editor as its active control; it carries the editor's window
// without ever making or destroying one.
class TFakeWinControl : public TWinControl {
  QV_CLASS(TFakeWinControl, TWinControl)
 public:
  explicit TFakeWinControl(TComponent* AOwner);
  ~TFakeWinControl() override;

 protected:
  void CreateWnd() override {}
};

class TcxCustomBarEditItem : public TzqCustomBarEdit, public IcxEditRepositoryItemListener {
  QV_CLASS(TcxCustomBarEditItem, TzqCustomBarEdit)
 public:
  explicit TcxCustomBarEditItem(TComponent* AOwner);
  ~TcxCustomBarEditItem() override;

  bool BarStyleDropDownButton() const { return FBarStyleDropDownButton; }
  void SetBarStyleDropDownButton(bool Value);
  // The current link's control's value while one exists, else EditValue.
  Variant CurEditValue();
  const Variant& EditValue() const { return FEditValue; }
  void SetEditValue(const Variant& Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // The effective properties; their default-values provider cleared.
  TcxCustomEditProperties* GetProperties();
  TcxCustomEditProperties* Properties() { return GetProperties(); }
  // Assigns into the own properties; nil is ignored.
  void SetProperties(TcxCustomEditProperties* Value);
  TClass PropertiesClass() const { return FPropertiesClass; }
  void SetPropertiesClass(TClass Value);
  String PropertiesClassName() const;
  // An unregistered name clears the own properties.
  void SetPropertiesClassName(const String& Value);
  const TNotifyEvent& PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(const TNotifyEvent& Value) { FPropertiesEvents = Value; }
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  TcxStyle* StyleEdit() const;
  void SetStyleEdit(TcxStyle* Value);
  TcxCustomEditData* EditData() const { return FEditData.get(); }
  TcxCustomEditData*& EditDataRef() { return FEditDataRef; }

  // Derived notions of the effective properties.
  bool IsEditable();
  bool IsCaptionOnly();
  bool HasBarStyleDropDownButton();

  virtual void PropertiesChanged();

  // IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override;

  void Assign(TPersistent* Source) override;
  void DoClick() override;
  TClass GetControlClass(bool AVertical) override;
  bool AcceptsAccelerator(TzqBarItemLink* ALink) override;
  void DefineProperties(TFiler* Filer) override;
  // In the customization dialog: caption-only editors as commands, the others as edits with a preview.
  void DrawCommandsListItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
  void DrawCommandsListImage(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;

 protected:
  // The own properties' changes while they are in effect.
  void OwnPropertiesChanged(TObject* Sender);
  void UpdatePropertiesValue();
  void CheckIsBlobEditValue();
  void ReadEditValue(TReader* Reader);
  void WriteEditValue(TWriter* Writer);
  void ReadBinaryEditValue(TStream* Stream);
  void WriteBinaryEditValue(TStream* Stream);
  // Editors of kinds that keep their value as bytes.
  bool IsBlobEditValue();
  bool IsEditValueStored(TFiler* Filer);
  // A value the shared editor posts after its control stopped taking input.
  void PostedValueHandler(TObject* Sender);

 private:
  friend class TcxBarEditItemControl;

  std::unique_ptr<TcxCustomEditData> FEditData;
  // The editor's per-activation data as the editor hands it back.
  TcxCustomEditData* FEditDataRef = nullptr;
  Variant FEditValue;
  Integer FHeight = 0;
  bool FPrevIsBlobEditValue = false;
  TNotifyEvent FPrevOnEditValueChanged;
  TcxCustomEditProperties* FProperties = nullptr;
  TClass FPropertiesClass = nullptr;
  TNotifyEvent FPropertiesEvents;
  TcxCustomEditProperties* FPropertiesValue = nullptr;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  TcxEditRepositoryItem* FRepositoryItemValue = nullptr;
  bool FBarStyleDropDownButton = true;
};

class TcxBarEditItem : public TcxCustomBarEditItem {
  QV_CLASS(TcxBarEditItem, TcxCustomBarEditItem)
 public:
  using TcxCustomBarEditItem::TcxCustomBarEditItem;
};

class TcxBarEditItemControl : public TzqBarCustomEditControl {
  QV_CLASS(TcxBarEditItemControl, TzqBarCustomEditControl)
 public:
  ~TcxBarEditItemControl() override;

  TcxCustomBarEditItem* Item() const;
  TcxCustomEdit* Edit() const { return FEdit; }
  Variant CurEditValue();
  TcxCustomEditViewInfo* EditViewInfo() const { return FEditViewInfo.get(); }

  void ShowPopupWindows(bool AShow) override;
  bool CanDeactivate() override;
  bool IsSelectable() override;
  void UpdateHotPart(const TPoint& P) override;
  void Deactivate(bool AImmediately = true) override;
  bool WantsKey(Word AKey) override;
  TzqBarItemViewLevels GetPossibleViewLevels() override;
  Integer PartCount() override;
  TObject* GetHostedControl() override;
  void GetHintTextAndShortCut(String& AHintText, String& AShortCut) override;
  void FillDrawParams(bool AFull) override;
  void CalcPartRects() override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  Integer GetTextAreaWidth() override;
  Integer GetEditorAreaWidth() override;
  Integer HeightInParent() override;
  bool OwnsWindow(HWND AWnd) override;
  bool IsTransparent() override;
  bool IsDroppedDown() override;
  void StartEditing(bool AByMouse) override;
  HWND GetWindowHandle() override;
  void HideEditWindow(bool AStoreText) override;
  void ShowItemText() override;
  void UpdateWindowParams() override;
  void StoreWindowText() override;
  void DrawEditContent() override;
  Integer GetMinEditWidth() override;
  bool ShowsCaption() override;
  void RefreshDrawParams() override;
  void CalcStyleData() override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  void AttachWindow() override {}
  void DetachWindow() override {}
  // Transparent editors may draw on glass.
  bool CanDrawOnGlass() { return IsTransparent(); }

 protected:
  // The editor's size for the current properties and bar (Height, Width).
  TSize GetEditSize();
  TcxCustomEditProperties* GetEditProperties();
  TcxCustomEditViewData* CreateEditViewData();
  void InitEditContentParams(TcxEditContentParams& AParams);
  void CalculateEditViewInfo(const TPoint& AMouse);
  TPoint HotTrackPoint();
  Integer DefaultButtonWidth();
  void PrepareEditStyle(TcxCustomEditStyle* AStyle, bool ASelected);
  TRect EditContentRect();
  void AssignViewInfoEvents(TcxCustomEditViewInfo* AViewInfo);
  void ClearViewInfoEvents(TcxCustomEditViewInfo* AViewInfo);
  void TakeOverEditEvents();
  void RestoreEditEvents();

  // View-info events while drawing through the bar painter.
  void DrawBackgroundHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, bool& AHandled);
  void DrawButtonHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, Integer AButtonVisibleIndex,
                         bool& AHandled);
  void GetButtonStateHandler(TcxCustomEditViewInfo* Sender, Integer AButtonVisibleIndex, TcxEditButtonState& AState);
  // The painter's own button faces, where it asks to draw them.
  void DrawButtonBackgroundHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, const TRect& ARect,
                                   Integer AButtonVisibleIndex, bool& AHandled);
  void DrawButtonBorderHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, Integer AButtonVisibleIndex,
                               TRect& ABackgroundRect, TRect& AContentRect, bool& AHandled);
  // The painter's number for an editor button's state.
  Integer PainterButtonState(TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex);
  void PaintHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas);

  // The editor's events while the control has taken them over.
  void EditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditChange(TObject* Sender);
  void EditClosePopup(TcxControl* Sender, TcxEditCloseUpReason AReason);
  void EditFocusChanged(TObject* Sender);
  void EditInitPopup(TObject* Sender);
  void DrawPopupBorder(TcxCustomEditPopupWindowViewInfo* AViewInfo, TcxCanvas* ACanvas, const TRect& R, bool& AHandled,
                       Integer& ABorderWidth);
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditKeyPress(TObject* Sender, Char& Key);
  void EditKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void EditMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void EditPostEditValue(TObject* Sender);
  void EditValidate(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error);

  struct TSavedEditEvents {
    TKeyEvent OnAfterKeyDown;
    TNotifyEvent OnChange;
    TcxEditClosePopupEvent OnClosePopup;
    TNotifyEvent OnFocusChanged;
    TNotifyEvent OnInitPopup;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnPostEditValue;
    TcxEditValidateEvent OnValidate;
  };

  TcxCustomEdit* FEdit = nullptr;
  std::unique_ptr<TcxCustomEditViewInfo> FEditViewInfo;
  TSavedEditEvents FSavedEditEvents;
  Variant FEditValueBeforeHiding;
  bool FIsEditValueAssigned = false;
  Integer FLastEditPart = -2;
  // The key that activated the control, for the editor's activation.
  Char FActivatingKey = 0;
  bool FEventsTaken = false;
};

class TcxBarEditItemVerticalButtonControl : public TzqBarButtonControl {
  QV_CLASS(TcxBarEditItemVerticalButtonControl, TzqBarButtonControl)
 public:
  TcxCustomBarEditItem* Item() const;
  bool ExecutesItemOnClick() override;
  bool IsSelectable() override;
  TzqBarPaintStyle GetButtonPaintStyle() override;
};

// "Add &cxEditItem" in a designed bar's customize popup: one sub-entry per
// class of the edit-properties registry, adding an edit item with those properties.
class TcxItemsEditorEx : public TzqItemsEditorEx {
  QV_CLASS(TcxItemsEditorEx, TzqItemsEditorEx)
 public:
  TClass ItemClassForCaption(const String& ACaption) override;
  String EntryCaption() override;
  void ItemAdded(TzqBarItemLink* ANewLink, const String& AEntryCaption) override;
  void FillClassEntries(TzqBarItemLinks* ALinks) override;
};

namespace cxBarEditItem {
// The shared objects, made on first use.
TcxEditRepositoryTextItem* TextRepositoryItem();
TcxInplaceEditList* InplaceEditList();
TEditorParentForm* EditorParentForm();
TFakeWinControl* FakeWinControl();
TcxEditStyle* EditStyle();

// Enters the unit in the runtime's unit order, after the extended items and
// the repository items: its start-up registers the item with its control,
// its shut-down frees the shared objects.
void RegisterUnit();
}  // namespace cxBarEditItem
