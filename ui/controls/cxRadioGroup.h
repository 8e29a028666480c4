/*
 * Maps one Variant edit value to one checked button among several, and keeps the two in step in
 * both directions. The properties hold the items and translate between values and item indexes,
 * the view data turns them into metrics and a checked index, and the view info paints buttons from
 * those numbers alone. With child buttons, a check by the user climbs to the group's
 * ButtonChecked, which turns the button's position into a value and stores it. A value set from
 * code goes down through StoreEditValue and checks the matching button without reporting back.
 * While the component is being loaded or updated, the index is only remembered and is applied
 * afterwards.
 */
#pragma once
// The library's radio button: the framework's radio button drawn by its
// look-and-feel, with hot and pressed looks that follow the mouse, a
// transparent face and its own popup menu. And the radio group: a group box
// of radio buttons in columns whose edit value is the checked item's value.

#include <memory>

#include "framework/StdCtrls.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/controls/cxGroupBox.h"
#include "ui/skins/cxLookAndFeels.h"

class TcxCanvas;
class TControlCanvas;

// How the glyph looks, not whether it is checked: the checked flag goes to the painter as a
// separate argument.
enum TcxRadioButtonState { rbsDisabled, rbsHot, rbsNormal, rbsPressed };

class TcxRadioButton : public TRadioButton,
                       public IzqSkinSupport,
                       public IcxLookAndFeelContainer,
                       public IcxMouseTrackingCaller {
  QV_CLASS(TcxRadioButton, TRadioButton)
 public:
  explicit TcxRadioButton(TComponent* AOwner);
  ~TcxRadioButton() override;

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  // Copies the settings into the button's own object, so pointers handed out earlier by
  // LookAndFeel stay valid.
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TComponent* PopupMenu() const { return FPopupMenu; }
  // A framework popup menu or an IcxPopupMenu; anything else leaves nil.
  void SetPopupMenu(TComponent* Value);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TcxRadioButtonState State() const { return FState; }
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  // The glyph's rectangle, as the last paint placed it.
  const TRect& ButtonRect() const { return FButtonRect; }
  // The cell in the group's grid, which the group's ArrangeButtons copies here from its view info;
  // 0 until then.
  Integer Column() const { return FColumn; }
  void SetColumn(Integer Value) { FColumn = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }

  bool Focused() override;
  void Invalidate() override;

  // IcxLookAndFeelContainer
  TcxLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }
  // IcxMouseTrackingCaller
  void TrackedAreaLeft() override;

  // The caption's margins (left, top, right, bottom) by place and look.
  TRect GetTextMargins(bool ANative);

 protected:
  virtual void AdjustTextRect(TRect& R, bool ANative);
  virtual bool ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y);
  virtual void DrawBackground();
  virtual void DrawCaption(TcxCanvas* ACanvas, bool ANative);
  // A button by itself is not in place; the group's button overrides this with the group's answer.
  virtual bool IsInplace() { return false; }
  virtual bool UsesNativeBackground();
  virtual bool IsNativeStyle();
  // An in-place button counts as opaque here even when FTransparent is set.
  virtual bool IsTransparent() { return FTransparent && !IsInplace(); }
  virtual bool HasSeeThroughBackground() { return UsesNativeBackground() || IsTransparent(); }
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  virtual void DrawItem(bool AFocusOnly);
  virtual void UpdateState(TcxMouseButton AButton, TShiftState AShift, const TPoint& P);

  TcxCustomLookAndFeelPainter* GetPainter();
  // For a descendant that paints the glyph itself, so that ButtonRect still tells where the last
  // paint put it.
  void SetButtonRect(const TRect& Value) { FButtonRect = Value; }
  TRect CalculateButtonRect(const TSize& AGlyphSize, bool ANative);
  TColor GetBackgroundBrushColor(TcxCustomLookAndFeelPainter* APainter);
  TColor GetTextColor(TcxCustomLookAndFeelPainter* APainter);
  Cardinal GetCaptionTextFlags();
  void PrepareCaptionFont(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  void SetState(TcxRadioButtonState Value);
  void UpdateStateFromCursor();

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoEnter() override;
  void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void HandleDrawItem(TMessage& Message);
  void HandleContextMenu(TMessage& Message);

  TRect FButtonRect{};
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  Integer FColumn = 0;
  // Owned by the button; LookAndFeel and GetLookAndFeel hand out a plain pointer that must not
  // outlive it.
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TComponent* FPopupMenu = nullptr;
  Integer FRow = 0;
  bool FShowEndEllipsis = false;
  TcxRadioButtonState FState = rbsNormal;
  bool FTransparent = false;
};

// ---- radio group -----------------------------------------------------------------------------

class TcxCustomRadioGroup;

class TcxRadioGroupButtonViewInfo : public TcxGroupBoxButtonViewInfo {
  QV_CLASS(TcxRadioGroupButtonViewInfo, TcxGroupBoxButtonViewInfo)
 public:
  // One pixel to the right on a copy with non-native buttons.
  TRect GetGlyphRect(TcxCanvas* ACanvas, const TSize& AGlyphSize, TLeftRight AAlignment, bool AIsPaintCopy) override;
};

class TcxCustomRadioGroupViewInfo : public TcxButtonGroupViewInfo {
  QV_CLASS(TcxCustomRadioGroupViewInfo, TcxButtonGroupViewInfo)
 public:
  TcxCustomRadioGroupViewInfo();
  // Supplies the radio version, whose glyph rectangle differs on a paint copy. The caller takes
  // over the new object.
  TcxEditButtonViewInfo* CreateButtonViewInfo() override { return new TcxRadioGroupButtonViewInfo; }
  void DrawButtonCaption(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AButton, const TRect& AGlyphRect) override;
  void DrawButtonGlyph(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AButton, const TRect& AGlyphRect) override;
  bool IsButtonGlyphTransparent(TcxGroupBoxButtonViewInfo* AButton) override;
  // The index of the button drawn as checked, -1 for none. EditValueToDrawValue writes it, and it
  // must be set before CalculateButtonNativeState runs, because the checked theme states depend on
  // it.
  Integer ItemIndex = -1;
};

class TcxCustomRadioGroupViewData : public TcxButtonGroupViewData {
  QV_CLASS(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)
 public:
  using TcxButtonGroupViewData::TcxButtonGroupViewData;
  // A factory whose address GetViewDataClass returns, so its parameters must keep matching the
  // TcxEditViewDataClass function type.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomRadioGroupViewData(AProperties, AIsInplace, AStyle);
  }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  void GetButtonMetrics(bool AIsButtonNativeStyle, TcxCanvas* ACanvas, TcxButtonGroupMetrics& AMetrics) override;
  void CalculateButtonNativeState(TcxCustomEditViewInfo* AViewInfo, TcxGroupBoxButtonViewInfo* AButton) override;
};

// One choice: a caption to show and a value to store. While the value is Null the item is stored
// by its caption or its index instead, as GetItemValue decides.
class TcxRadioGroupItem : public TcxButtonGroupItem {
  QV_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
 public:
  explicit TcxRadioGroupItem(TCollection* Collection = nullptr) : TcxButtonGroupItem(Collection) {}
  void Assign(TPersistent* Source) override;
  const Variant& Value() const { return FValue; }
  // Stored only when not exactly the same value.
  void SetValue(const Variant& Value);

 private:
  // Starts as Null because GetItemValue tests for exactly that to see whether the item has a value
  // of its own.
  Variant FValue = Variant::Null();
};

class TcxRadioGroupItems : public TcxButtonGroupItems {
  QV_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)
 public:
  TcxRadioGroupItems(TPersistent* AOwner, TClass AItemClass) : TcxButtonGroupItems(AOwner, AItemClass) {}
  TcxRadioGroupItem* Add() { return static_cast<TcxRadioGroupItem*>(TCollection::Add()); }
  // The unchecked cast relies on CreateItems, which passes TcxRadioGroupItem as the collection's
  // item class.
  TcxRadioGroupItem* Items(Integer AIndex) const { return static_cast<TcxRadioGroupItem*>(TCollection::Items(AIndex)); }
};

// The one place that knows how values and items correspond. The group, the view data and the
// filter helper all go through GetItemValue and GetRadioGroupItemIndex, so a change to either must
// keep them inverse to each other.
class TcxCustomRadioGroupProperties : public TcxCustomButtonGroupProperties {
  QV_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
 public:
  explicit TcxCustomRadioGroupProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  TcxEditClassRef GetContainerClass() override;
  TcxEditViewDataClass GetViewDataClass() override { return &TcxCustomRadioGroupViewData::New; }
  // A lambda without captures, which converts to the plain function pointer that the factory type
  // needs.
  TcxContainer::TViewInfoFactory GetViewInfoClass() override {
    return []() -> TcxContainerViewInfo* { return new TcxCustomRadioGroupViewInfo; };
  }
  TcxButtonGroupItems* CreateItems() override;
  // Never below 1, even without items.
  Integer GetColumnCount() override;
  bool CanCompareEditValue() override { return true; }
  bool IsResetEditClass() override { return true; }
  bool TracksInnerEditChanges() override { return true; }
  // Compares the items two values lead to and not the values, so two different values that belong
  // to no item count as equal: both give -1.
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  TcxEditSupportedOperations GetSupportedOperations() override;

  // -1 gives DefaultValue; a Null item value gives the caption, or the index without one.
  Variant GetItemValue(Integer AIndex);
  // The first item whose value equals the edit value loosely, -1 none.
  Integer GetRadioGroupItemIndex(const Variant& AEditValue);

  // Hides the base's method to return the radio type; the cast is sound as long as CreateItems
  // returns a TcxRadioGroupItems.
  TcxRadioGroupItems* Items() const {
    return static_cast<TcxRadioGroupItems*>(TcxCustomButtonGroupProperties::Items());
  }
  void SetItems(TcxButtonGroupItems* Value) { TcxCustomButtonGroupProperties::SetItems(Value); }
  const String& DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const String& Value);
  const Variant& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& Value);

 private:
  // The text shown for a value that belongs to no item.
  String FDefaultCaption;
  // The edit value that stands for no chosen item. Clearing the group stores it.
  Variant FDefaultValue = Variant::Null();
};

// Adds no behaviour; it is the class that carries the published property table, so streaming works
// on it and not on its base.
class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
  QV_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
 public:
  using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;
};

// One button of a radio group, a child of the group.
class TcxCustomRadioGroupButton : public TcxRadioButton, public IcxContainerInnerControl {
  QV_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
 public:
  explicit TcxCustomRadioGroupButton(TComponent* AOwner);
  // Takes the button out of the group's list, on which the group's own destructor depends.
  ~TcxCustomRadioGroupButton() override;
  // Tells the group when the button becomes checked, but not when it is unchecked, so a move from
  // one button to another is reported once.
  void SetChecked(bool Value) override;
  // Checks or unchecks without telling the group.
  void InternalSetChecked(bool Value);
  bool CanFocus() override;
  TcxCustomRadioGroup* RadioGroup() const { return FRadioGroup; }

  // IcxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  // Null when the owner is not a radio group.
  TcxContainer* GetControlContainer() override;

 protected:
  bool IsInplace() override;
  bool UsesNativeBackground() override;
  bool IsNativeStyle() override;
  bool IsTransparent() override;
  bool HasSeeThroughBackground() override;
  void DrawBackground() override;
  void DrawItem(bool AFocusOnly) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void DefaultHandler(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;

 private:
  // The owner, if it is a radio group, otherwise null; set once in the constructor and not owned.
  // The overrides test it and fall back to plain radio button behaviour.
  TcxCustomRadioGroup* FRadioGroup;
  // True only while a left button press is being dispatched. DoEnter reads it to tell focus by
  // mouse from focus by keyboard.
  bool FFocusingByMouse = false;
  // True only inside InternalSetChecked; it keeps SetChecked from calling the group, which is the
  // one making the change.
  bool FInternalSettingChecked = false;
  // True while a CN_COMMAND is being handled, so that a second one arriving meanwhile is dropped.
  bool FIsClickLocked = false;
};

// Owns the child buttons and keeps them in item order, so a button's position in FButtons is also
// its item index. InternalStoreEditValue is where value and checked button are brought together,
// whichever of the two changed first.
class TcxCustomRadioGroup : public TcxCustomButtonGroup {
  QV_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
 public:
  explicit TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomRadioGroup() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomRadioGroup(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCustomRadioGroupProperties::StaticClass(); }
  TcxCustomRadioGroupProperties* Properties() const {
    return static_cast<TcxCustomRadioGroupProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomRadioGroupProperties* ActiveProperties() const {
    return static_cast<TcxCustomRadioGroupProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // The cast holds because the view info factories named in RadioGroupClassRefs and in the
  // properties both create this type.
  TcxCustomRadioGroupViewInfo* ViewInfo() const {
    return static_cast<TcxCustomRadioGroupViewInfo*>(TcxCustomEdit::ViewInfo());
  }
  // The cast holds because CreateButtonInstance creates this type. The index is not checked here.
  TcxCustomRadioGroupButton* Buttons(Integer AIndex) const {
    return static_cast<TcxCustomRadioGroupButton*>(TcxCustomButtonGroup::Buttons(AIndex));
  }

  // The checked button's index, or the remembered one while loading, when the buttons cannot be
  // relied on yet.
  Integer ItemIndex();
  // Out-of-range values are clamped and not refused. The index is turned into a value first and
  // the value then picks the button, so of two items with equal values the first gets checked.
  void SetItemIndex(Integer Value);
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  // Stores DefaultValue; if that equals some item's value, that item ends up checked.
  void Clear() override { SetItemIndex(-1); }
  // A button the user checked, by its command or its focus.
  void ButtonChecked(TcxCustomRadioGroupButton* AButton);
  Integer GetCheckedButtonIndex();
  void SetFocus() override;
  // In place as well: the checked button, or the first, takes the focus.
  void Activate(TcxCustomEditData*& AEditData) override;
  // True only if the focus is on the group's own window and not on one of its buttons.
  bool IsContainerFocused() override;
  bool IsInternalControl(TControl* AControl) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Loaded() override;
  void Updating() override;
  void Updated() override;
  // These three forwarders let the child buttons, which are not group descendants, ask the group
  // for its answer.
  bool CanModifyValueQuery() { return CanModifyValue(); }
  bool DoEditingQuery() { return DoEditing(); }
  bool UsesNativeBackgroundQuery() { return UsesNativeBackground(); }

  // Null for an index without a button or a button without a canvas.
  HDC GetButtonDC(Integer AIndex) override;
  TWinControl* CreateButtonInstance() override;
  void ArrangeButtons() override;
  void UpdateButtonsColor() override;
  void UpdateButtons() override;
  // The buttons are dragged as the group is.
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;

 protected:
  // For descendants with their own properties class, which they pass in through
  // RadioGroupClassRefs.
  TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  void ParentBackgroundChanged() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
  // Static because the constructors call it in their initializer lists, before the object exists.
  static TEditClassRefs RadioGroupClassRefs(TClass APropertiesClass);
  void StoreEditValue(const Variant& Value) override;
  void CMDialogChar(TMessage& Message) override;
  // AForced is for a button that is already checked: comparing it with the value would find no
  // difference, and the click and change events would be lost.
  void InternalStoreEditValue(const Variant& Value, bool AForced);
  // Runs after loading and after each update, and turns the remembered index into a value and a
  // checked button.
  void ApplyLoadedItemIndex();
  void ButtonClick(TObject* Sender);
  void FocusButton(Integer AIndex);

 private:
  bool IsLoadingState();
  void InitializeRadioGroup();
  // Stands in for the checked button while IsLoadingState holds. Updating fills it from the
  // buttons, and reading the form overwrites it through SetItemIndex.
  Integer FLoadedItemIndex = -1;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
  QV_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
 public:
  explicit TcxRadioGroup(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxRadioGroup(AOwner, AIsInplace); }
  // Must name the same class that the constructor passes to RadioGroupClassRefs, since Properties
  // casts to it without a check.
  TClass GetPropertiesClass() override { return TcxRadioGroupProperties::StaticClass(); }
  TcxRadioGroupProperties* Properties() const {
    return static_cast<TcxRadioGroupProperties*>(TcxCustomEdit::Properties());
  }
};

// Filter editing of a radio-group column: a fixed list of the item captions.
class TcxFilterRadioGroupHelper : public TcxFilterComboBoxHelper {
  QV_CLASS(TcxFilterRadioGroupHelper, TcxFilterComboBoxHelper)
 public:
  // Returns one shared instance; the helper holds no data and its methods are const.
  static TcxCustomFilterEditHelperClass Class();
  void GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties, Variant& V,
                      String& S) const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet = false) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
  void SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;
  bool UseDisplayValue() const override { return true; }
};

namespace cxRadioGroup {

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxRadioGroup
