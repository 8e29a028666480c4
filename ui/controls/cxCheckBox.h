/*
 * Splits a check box into settings, measuring, paint data and the control itself, and adds the
 * drawing functions for the box. TcxCustomCheckBoxProperties names the style, view data and view
 * info factories; the view data works on a TcxCustomCheckBoxViewInfo, which carries the
 * rectangles, state and flags a paint needs. The editor reaches these objects through typed
 * accessors that cast without a check, so the class getters must name matching descendants. The
 * drawing functions in namespace cxCheckBox take plain arguments and do not depend on the editor.
 * What they share is the check-mark mask, which must be loaded before the flat looks can show a
 * mark.
 */
#pragma once
// The check box editor: a three-state box with an optional caption, whose
// states stand for three configurable edit values; the routine that draws one
// box in any of the library's looks; and the check-box filter editor.

#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/skins/cxLookAndFeelPainters.h"

class TBitmap;
class TcxCustomCheckBox;

// The order is part of the drawing code: GetThemeCheckState adds the ordinal to a theme state
// number. With ecsPressed at 2, a box state of ordinal 1 gives 1 * 4 + 2 + 1 = 7, so inserting or
// reordering values would select the wrong theme image.
enum TcxEditCheckState { ecsNormal, ecsHot, ecsPressed, ecsDisabled };
// How a grayed box looks: like an unchecked one, with a dimmed face and no mark, or with a grayed
// mark. DrawCheckBox resolves nssUnchecked first by turning the state itself into cbsUnchecked;
// the other two reach the content drawing.
enum TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive, nssGrayedChecked };

// A const object at namespace scope is private to its source file by default; extern makes all
// users of the header share one definition.
extern const TEnumInfo cxCheckBoxStateInfo;
extern const TEnumInfo cxCheckBoxNullValueShowingStyleInfo;

// ---- paint data ----------------------------------------------------------------------

class TcxCustomCheckBoxViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxCustomCheckBoxViewInfo() = default;
  void Assign(TObject* Source) override;
  void Offset(Integer DX, Integer DY) override;
  TcxRegion* GetUpdateRegion(TcxContainerViewInfo* AViewInfo) override;
  bool Repaint(TWinControl* AControl, const TRect& AInnerEditRect, TcxContainerViewInfo* AOldViewInfo) override;
  // No hint, whichever way a host asks (a grid passes the part that shows).
  using TcxCustomTextEditViewInfo::NeedShowHint;
  bool NeedShowHint(TcxCanvas*, const TPoint&, const TRect&, TRect&, bool&, String& AText) override {
    // AText is an output of the call, so it is emptied to leave no older text with a caller that
    // looks at it despite the false result.
    AText.clear();
    return false;
  }
  void SavePressedState() override;
  // The whole box reacts to the mouse: a grid hands a press on it to the
  // check box it opens, so one click toggles the cell.
  bool IsHotTrack() override { return true; }
  bool IsHotTrack(const TPoint&) override { return true; }
  void DrawText(TcxCanvas* ACanvas) override;
  // The caption keeps its own look while the editor is disabled.
  bool IsCaptionEnabledLook();

  TAlignment Alignment = taLeftJustify;
  Integer CheckBorderOffset = 0;
  // The frame of the small box only. The editor around it has no border, since the view data's
  // GetBorderStyle answers ebsNone, so the two must not be mixed up.
  TcxEditBorderStyle CheckBoxBorderStyle = ebsNone;
  // A plain pointer that this class does not free in a destructor of its own; the strip has to
  // outlive every paint made from it.
  TBitmap* CheckBoxGlyph = nullptr;
  // Cells lie side by side in the strip, so this divides its width. At 0 HasUsableGlyph refuses
  // the strip before any division takes place.
  Integer CheckBoxGlyphCount = 0;
  TcxEditCheckState CheckBoxLastState = ecsNormal;
  TRect CheckBoxRect{};
  TSize CheckBoxSize{};
  TcxEditCheckState CheckBoxState = ecsNormal;
  Integer DrawCaptionFlags = 0;
  TRect FocusRect{};
  bool HasGlyph = false;
  bool IsTextColorAssigned = false;
  // Starts with the same value as FNullStyle in the properties, so a fresh view info and fresh
  // properties agree on the look of a grayed box.
  TcxCheckBoxNullValueShowingStyle NullValueShowingStyle = nssGrayedChecked;
  TcxCheckBoxState State = cbsUnchecked;

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
};

class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
  QV_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
 public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // A static function, so that GetViewDataClass can hand out its address. It cannot be overridden:
  // a descendant of this view data needs its own New and a properties class whose GetViewDataClass
  // returns that one.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomCheckBoxViewData(AProperties, AIsInplace, AStyle);
  }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  // Keeps the editor's own rectangle free of a frame; the style drawn around the box travels
  // separately in CheckBoxBorderStyle.
  TcxEditBorderStyle GetBorderStyle() override { return ebsNone; }
  virtual Cardinal GetDrawTextFlags();

  TRect CalculateCheckBoxRect(TcxCustomCheckBoxViewInfo* AViewInfo);
  TRect CalculateTextRect(TcxCustomCheckBoxViewInfo* AViewInfo);
  Cardinal GetMeasureTextFlags();
  // The class keyword in the return type declares the properties class on the spot, because its
  // definition only comes further down in this header.
  class TcxCustomCheckBoxProperties* Properties() const;
  TSize GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo = nullptr) override;

 protected:
  void CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& AResult,
                            TSize& MinContentSize) override;

 private:
  Cardinal CalculateTextFlags(bool ADrawing);
  TAlignment FAlignment = taLeftJustify;
  TSize FCheckBoxSize{};
  // The width asked for by the size request being answered; negative: none.
  Integer FRequestWidth = -1;
  String FText;
};

// An edit style without a border.
class TcxCheckBoxStyle : public TcxEditStyle {
  QV_CLASS(TcxCheckBoxStyle, TcxEditStyle)
 public:
  using TcxEditStyle::TcxEditStyle;
  static TcxContainerStyle* New(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState) {
    return new TcxCheckBoxStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
  }
  // Matches GetBorderStyle of the view data, which answers ebsNone. If only one of the two
  // reported a border, style and layout would disagree.
  bool HasBorder() override { return false; }
};

// ---- properties ------------------------------------------------------------------------

class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
  QV_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
 public:
  explicit TcxCustomCheckBoxProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomCheckBoxProperties() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  bool CanCompareEditValue() override { return true; }
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  bool IsResetEditClass() override { return true; }
  bool CanValidate() override { return true; }
  bool TracksInnerEditChanges() override { return true; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  // Only the space character counts; other keys, Enter included, are not activation keys for this
  // editor.
  bool IsActivationKey(Char AKey) override { return AKey == u' '; }
  TcxEditSupportedOperations GetSupportedOperations() override;
  TcxEditSpecialFeatures GetSpecialFeatures() override;
  TcxEditClassRef GetContainerClass() override;
  // The style created here has to be a TcxCheckBoxStyle or a descendant, because the editor's
  // Style() casts to that type without checking.
  TcxContainerStyle::TStyleFactory GetStyleClass() override { return &TcxCheckBoxStyle::New; }
  TcxEditViewDataClass GetViewDataClass() override { return &TcxCustomCheckBoxViewData::New; }
  // A lambda without captures serves as the factory, and each call makes a new view info. An
  // override must still create a TcxCustomCheckBoxViewInfo descendant, as the editor's ViewInfo()
  // casts to it unchecked.
  TcxContainer::TViewInfoFactory GetViewInfoClass() override {
    return []() -> TcxContainerViewInfo* { return new TcxCustomCheckBoxViewInfo; };
  }

  virtual TBitmap* InternalGetGlyph();
  // False: an in-place box drops its caption.
  virtual bool ShowsCaptionInplace() { return false; }

  TcxCheckBoxState GetStateByValue(const Variant& AEditValue);
  bool IsUnknownValue(const Variant& AEditValue);
  // All three, and Changed, only when they stay pairwise different and the
  // checked and unchecked values are not Null.
  void SetValues(const Variant& AValueChecked, const Variant& AValueGrayed, const Variant& AValueUnchecked);

  // There is no separate field: the check alignment is the horizontal part of the edit's
  // Alignment. Setting one therefore changes the other, and GetDefaultHorzAlignment supplies
  // taLeftJustify as the default.
  TAlignment CheckAlignment() { return Alignment()->Horz(); }
  void SetCheckAlignment(TAlignment Value) { Alignment()->SetHorz(Value); }
  bool AllowGrayed() const { return FAllowGrayed; }
  // Stores the flag and nothing else. An editor that is grayed at that moment is not moved to
  // another state by this call, and no change is announced from here.
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Kept apart from the text because an empty caption can be a deliberate choice, which looking at
  // FCaption alone could not tell from one that was never set.
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  // Drops only the mark; the text in FCaption stays as it is.
  void ClearCaptionAssigned() { FIsCaptionAssigned = false; }
  const String& DisplayChecked() const { return FDisplayChecked; }
  // Like the setters of the other two display texts, a bare store without a change notice, so
  // calling it does not by itself refresh an editor that is already showing.
  void SetDisplayChecked(const String& Value) { FDisplayChecked = Value; }
  const String& DisplayGrayed() const { return FDisplayGrayed; }
  void SetDisplayGrayed(const String& Value) { FDisplayGrayed = Value; }
  const String& DisplayUnchecked() const { return FDisplayUnchecked; }
  void SetDisplayUnchecked(const String& Value) { FDisplayUnchecked = Value; }
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool Value);
  // Goes through the virtual InternalGetGlyph, so a descendant can supply another strip. Callers
  // that only want to know whether a strip exists in this object use GlyphAllocated.
  TBitmap* Glyph() { return InternalGetGlyph(); }
  // Nil frees the strip, anything else is copied.
  void SetGlyph(TBitmap* Value);
  // Tests the pointer directly and so bypasses InternalGetGlyph. A strip that a descendant
  // supplies from elsewhere does not count here.
  bool GlyphAllocated() const { return FGlyph != nullptr; }
  Integer GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(Integer Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TcxCheckBoxNullValueShowingStyle NullStyle() const { return FNullStyle; }
  void SetNullStyle(TcxCheckBoxNullValueShowingStyle Value);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value);
  bool UseAlignmentWhenInplace() const { return FUseAlignmentWhenInplace; }
  void SetUseAlignmentWhenInplace(bool Value);
  const Variant& ValueChecked() const { return FValueChecked; }
  // Changing the values one by one can pass through a moment when two are equal: to swap True and
  // False, the first step would make both the same. SetValues takes all three together and avoids
  // that intermediate step.
  void SetValueChecked(const Variant& Value);
  const Variant& ValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const Variant& Value);
  const Variant& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const Variant& Value);

 protected:
  TAlignment GetDefaultHorzAlignment() override { return taLeftJustify; }

 private:
  void GlyphChanged(TObject* Sender);
  bool IsLoading();
  bool CollidesWithValues(const Variant& AValue) const;
  void ReadCaption(TReader* Reader);

  bool FAllowGrayed = false;
  String FCaption;
  String FDisplayChecked;
  String FDisplayGrayed;
  String FDisplayUnchecked;
  bool FFullFocusRect = false;
  // Belongs to this object, since SetGlyph copies what it is given. It is null as long as no strip
  // has been made.
  TBitmap* FGlyph = nullptr;
  // Six cells are two rows of three: one cell per state for the normal look, then the same three
  // for the pressed look. GetCheckGlyphIndex adds 3 to reach the second group, so state ordinal 1
  // uses cell 1 normally and cell 4 while pressed.
  Integer FGlyphCount = 6;
  bool FIsCaptionAssigned = false;
  bool FMultiLine = false;
  TcxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
  bool FShowEndEllipsis = false;
  bool FUseAlignmentWhenInplace = false;
  Variant FValueChecked;
  // The only one of the three values that may be Null. The values have to differ pairwise, as
  // otherwise one edit value would stand for two states.
  Variant FValueGrayed;
  Variant FValueUnchecked;
};

// Adds no behaviour, only a class identity of its own, which TcxCheckBox returns from
// GetPropertiesClass.
class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
  QV_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
 public:
  using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
};

// ---- the editor --------------------------------------------------------------------------

class TcxCustomCheckBox : public TcxCustomEdit {
  QV_CLASS(TcxCustomCheckBox, TcxCustomEdit)
 public:
  explicit TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace = false);
  // Each editor class has its own New, because a static function cannot be overridden; a
  // descendant that relied on this one would create the base editor.
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomCheckBox(AOwner, AIsInplace); }

  // The cast is unchecked and holds only while GetPropertiesClass names a
  // TcxCustomCheckBoxProperties descendant. An override that returns an unrelated class would make
  // every access through this pointer undefined.
  TcxCustomCheckBoxProperties* Properties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomCheckBoxProperties* ActiveProperties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomCheckBoxViewInfo* ViewInfo() const {
    return static_cast<TcxCustomCheckBoxViewInfo*>(TcxCustomEdit::ViewInfo());
  }
  TcxCheckBoxStyle* Style() const { return static_cast<TcxCheckBoxStyle*>(TcxContainer::Style()); }
  TClass GetPropertiesClass() override { return TcxCustomCheckBoxProperties::StaticClass(); }

  TcxCheckBoxState State();
  void SetState(TcxCheckBoxState Value);
  // A grayed box answers false too, so false does not mean unchecked. Code that has to tell the
  // two apart must ask State().
  bool Checked() { return State() == cbsChecked; }
  // Can reach only two of the three states. Passing Checked() back in is therefore not neutral: a
  // grayed box reads false and ends up unchecked.
  void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
  void SetTransparent(bool Value) { TcxCustomEdit::SetTransparent(Value); }
  // Space is held down on the focused box.
  bool IsCheckPressed() const { return FIsCheckPressed; }
  // Sets Checked without click or change events.
  void SetCheckedLocked(bool Value);

  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  // One step of the click cycle.
  virtual void Toggle();

  void Loaded() override;
  bool IsTransparentBorderUsed() override;
  bool DefaultParentColor() override { return true; }
  TcxEditStateColorKind GetEditStateColorKind() override;
  TcxContainerStyleValues GetUnusedStyleValues() override;
  TRect GetShadowBounds() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  bool UsesNativeBackground() override;

 protected:
  // For descendants, which pass their classes in as data. In C++ a virtual call made while a base
  // constructor runs does not reach the descendant's override, so GetPropertiesClass could not
  // deliver the final class at that point.
  TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  // Static because its result is an argument for the constructor above and has to be computed
  // before the object exists.
  static TEditClassRefs CheckBoxClassRefs(TClass APropertiesClass);

  void StoreEditValue(const Variant& Value) override;
  TcxEditSizeProperties GetEditSizeProperties() override;
  // While loading, a click counts only if IsBindingDataStorage() is true at that moment; the
  // answer is not cached.
  bool AllowsClickWhileLoading() override { return IsBindingDataStorage(); }
  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void EditKeyUp(WORD& Key, TShiftState Shift) override;
  void EditKeyPress(Char& Key) override;
  void ProcessPendingEvents() override;
  void DoExit() override;
  void TextChanged() override;
  void WndProc(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  TBasicActionLink* CreateActionLink() override;
  void InvalidateCheckBox();

 private:
  friend class TcxCheckBoxActionLink;
  bool FIsCheckPressed = false;
  bool FIsLoaded = false;
  // Tells whether FLoadingState holds a real value. The state alone cannot, because its initial
  // cbsUnchecked is also a valid state to load.
  bool FIsLoadingStateAssigned = false;
  TcxCheckBoxState FLoadingState = cbsUnchecked;
};

class TcxCheckBox : public TcxCustomCheckBox {
  QV_CLASS(TcxCheckBox, TcxCustomCheckBox)
 public:
  explicit TcxCheckBox(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCheckBox(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCheckBoxProperties::StaticClass(); }
  // Hides the base accessor rather than overriding it, so the static type of the pointer decides
  // which type comes back. The cast relies on GetPropertiesClass returning TcxCheckBoxProperties
  // or a descendant.
  TcxCheckBoxProperties* Properties() const { return static_cast<TcxCheckBoxProperties*>(TcxCustomEdit::Properties()); }
  // Not stored when a linked action's Checked says the same.
  bool IsStateStored();
  // A cleared box is unchecked, not grayed by the empty (Null) value.
  void Clear() override { SetChecked(false); }
};

// Ties the box's Checked to an action.
class TcxCheckBoxActionLink : public TWinControlActionLink {
  QV_CLASS(TcxCheckBoxActionLink, TWinControlActionLink)
 public:
  explicit TcxCheckBoxActionLink(TObject* AClient);

 protected:
  bool IsCheckedLinked() override;
  void SetChecked(bool Value) override;

 private:
  // Refers to the linked box under its concrete type and does not own it; the box is the client,
  // and the link only serves it.
  TcxCustomCheckBox* FClient = nullptr;
};

// Filter editing of a check-box column: a fixed list of the checked and the
// unchecked text.
class TcxFilterCheckBoxHelper : public TcxFilterComboBoxHelper {
  // Adds no fields, and its overrides are const: the editor and both properties objects arrive as
  // arguments, so what belongs to one filter session has to be kept in those and not here.
  QV_CLASS(TcxFilterCheckBoxHelper, TcxFilterComboBoxHelper)
 public:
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

// ---- caption items ---------------------------------------------------------------------

// Editors that list captions by index.
class IcxCheckItems {
 public:
  // Allows an implementing object to be destroyed correctly through a pointer to this interface.
  virtual ~IcxCheckItems() = default;
  virtual String GetCaption(Integer AIndex) = 0;
  virtual Integer GetCount() = 0;
};

class TcxCaptionItem : public TCollectionItem {
  QV_CLASS(TcxCaptionItem, TCollectionItem)
 public:
  explicit TcxCaptionItem(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  // A sorted collection re-sorts, else the item reports itself changed.
  void SetCaption(const String& Value);
  Integer Tag() const { return FTag; }
  // Unlike SetCaption, this neither re-sorts nor reports a change; the sort order depends on the
  // caption alone.
  void SetTag(Integer Value) { FTag = Value; }

 private:
  String FCaption;
  Integer FTag = 0;
};

class TcxCaptionItems : public TcxOwnedInterfacedCollection, public IcxCheckItems {
  QV_CLASS(TcxCaptionItems, TcxOwnedInterfacedCollection)
 public:
  // AItemClass has to be TcxCaptionItem or a descendant, because Items() casts each element to
  // that type without a check.
  TcxCaptionItems(TPersistent* AOwner, TClass AItemClass);
  TcxCaptionItem* Items(Integer AIndex) const { return static_cast<TcxCaptionItem*>(TCollection::Items(AIndex)); }
  // IcxCheckItems
  String GetCaption(Integer AIndex) override { return Items(AIndex)->Caption(); }
  // Forwards to the collection's own Count, so the interface view and the collection view cannot
  // drift apart.
  Integer GetCount() override { return Count(); }

 protected:
  // By caption, ignoring case, while sorted.
  Integer DoCompareItems(TCollectionItem* AItem1, TCollectionItem* AItem2);
};

class TReader;
class TWriter;

namespace cxCheckBox {

// The edit values a form description carries for the check and radio
// editors: Booleans, integers, floats, texts and Null.
Variant ReadStreamValue(TReader* R);
// The counterpart of ReadStreamValue. A value type added on one side has to be added on the other,
// or a written description could not be read back.
void WriteStreamValue(TWriter* W, const Variant& V);

// The theme state of a check box (1..12).
Integer GetThemeCheckState(TcxCheckBoxState AState, TcxEditCheckState ACheckState);
// The cell of a glyph strip for a state and look.
Integer GetCheckGlyphIndex(TcxCheckBoxState AState, TcxEditCheckState ACheckState, bool AGrayedCells,
                           Integer AGlyphCount);
// Ask this before dividing by the cell count or drawing from a strip; a true result guarantees a
// non-null strip and a positive count.
bool HasUsableGlyph(TBitmap* AGlyph, Integer AGlyphCount);
Integer CalculateCheckBorderOffset(TcxEditBorderStyle ABorderStyle, bool ANativeStyle, bool AHasGlyph,
                                   TcxCustomLookAndFeelPainter* APainter);
TSize CalculateCheckSize(TcxCanvas* ACanvas, bool ANativeStyle, TBitmap* AGlyph, Integer AGlyphCount,
                         TcxCustomLookAndFeelPainter* APainter);

// One check box in R, by a glyph strip, a skin painter, the theme or the
// library's own frame and content.
void DrawCheckBox(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                  TBitmap* AGlyph, Integer AGlyphCount, TcxEditBorderStyle ABorderStyle, bool ANativeStyle,
                  TColor ABorderColor, TColor ABackgroundColor, bool ADrawBackground, bool AIsDesigning, bool AFocused,
                  bool AGrayedCells, TcxCustomLookAndFeelPainter* APainter,
                  TcxCheckBoxNullValueShowingStyle ANullStyle);
void DrawGlyphCheck(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                    TBitmap* AGlyph, Integer AGlyphCount, TColor ABackgroundColor, bool AGrayedCells);
// ABorderColor becomes the flat styles' frame colour.
void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                    TcxEditBorderStyle ABorderStyle, bool ANativeStyle, TColor& ABorderColor, TColor ABackgroundColor,
                    bool ADrawBackground, bool AIsDesigning, bool AFocused);
void DrawCheckContent(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                      TcxEditBorderStyle ABorderStyle, bool ANativeStyle, TcxCheckBoxNullValueShowingStyle ANullStyle);
// Here, and in DrawFlatCheckContent and DrawCheckMark, R is the inside of the box, 2 pixels in
// from its outer edge. DrawCheckContent takes the outer rectangle and does that shrinking itself.
void DrawSystemCheckContent(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                            TcxEditBorderStyle ABorderStyle, TcxCheckBoxNullValueShowingStyle ANullStyle);
// The DrawFrameControl flags of the classic content.
UINT SystemCheckContentFlags(TcxCheckBoxState AState, TcxEditCheckState ACheckState, TcxEditBorderStyle ABorderStyle,
                             TcxCheckBoxNullValueShowingStyle ANullStyle);
void DrawFlatCheckContent(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                          TcxEditBorderStyle ABorderStyle, TcxCheckBoxNullValueShowingStyle ANullStyle);
TColor GetCheckContentColor(TcxCheckBoxState AState, TcxEditCheckState ACheckState, TcxEditBorderStyle ABorderStyle,
                            TcxCheckBoxNullValueShowingStyle ANullStyle);
// The mark through the mask, in AColor.
void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor);

// The mask of the check mark: black where the system's checked box differs
// from the unchecked one. Built at start-up, freed at the end.
void LoadCheckMask();
// Replaces any earlier mask. ABitmap is only read and remains the caller's to delete.
void PrepareCheckMask(HBITMAP ABitmap);
void FreeCheckMask();
// A borrowed pointer: null before the mask is built and after FreeCheckMask, and left dangling if
// the mask is rebuilt meanwhile.
TBitmap* CheckMask();

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxCheckBox
