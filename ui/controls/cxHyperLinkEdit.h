/*
 * Settings, painting and control logic are kept in separate classes that find each other through
 * factories. The properties object holds the prefix rule, start key, click mode and link colour,
 * and names the style, view info and editor to build. The control reaches those settings through
 * ActiveProperties when keys and mouse events arrive, and DoStart is the one public entry for
 * following the link. The view info supplies the link's colour, font and hot state at paint time.
 * The classes derived from the custom ones swap in their own properties class and keep the
 * behaviour.
 */
#pragma once
// The hyperlink editor: a text editor shown as an underlined link that a
// key, a double click or a single click opens through the shell, with a
// prefix (the web scheme by default) put in front of the text.

#include "ui/editors/cxTextEdit.h"

// Two of the three states put the prefix to use, which is why AutoComplete treats everything but
// upNever as on.
enum TcxHyperLinkEditUsePrefix { upAlways, upOnlyOnExecute, upNever };
extern const TEnumInfo cxHyperLinkEditUsePrefixInfo;

class TcxHyperLinkStyle : public TcxEditStyle {
  QV_CLASS(TcxHyperLinkStyle, TcxEditStyle)
 public:
  using TcxEditStyle::TcxEditStyle;
  // Static, with the signature of TStyleFactory, so GetStyleClass can hand out its address. The
  // caller receives a newly allocated style.
  static TcxContainerStyle* New(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState) {
    return new TcxHyperLinkStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
  }

 protected:
  TColor GetTextColor() override;
  TFontStyles GetTextStyle() override;
};

class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
 public:
  virtual TColor GetLinkColor();
  void GetColorSettings(TColor& ABackgroundColor, TColor& ATextColor) override;
  void PrepareCanvasFont(TcxCanvas* ACanvas) override;
  // A link opened by one click is hot all over, not only on its buttons.
  bool IsHotTrack() override;
  bool IsHotTrack(const TPoint& P) override;

 private:
  bool IsSingleClick();
};

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  QV_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
 public:
  explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  TcxEditClassRef GetContainerClass() override;
  TcxContainerStyle::TStyleFactory GetStyleClass() override { return &TcxHyperLinkStyle::New; }
  // The lambda captures nothing and spells out the base pointer as its return type, so that it
  // fits the factory type.
  TcxContainer::TViewInfoFactory GetViewInfoClass() override {
    return []() -> TcxContainerViewInfo* { return new TcxHyperLinkEditViewInfo; };
  }
  TcxEditSupportedOperations GetSupportedOperations() override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;

  // The trimmed text with the prefix in front unless it begins with it (case-sensitive).
  virtual String AddPrefixTo(const String& AText);

  // A two-state view of the three-state UsePrefix. With upOnlyOnExecute set this reads true, but
  // writing true back stores upAlways, so code that copies settings should copy UsePrefix instead.
  bool AutoComplete() const { return FUsePrefix != upNever; }
  void SetAutoComplete(bool Value) { SetUsePrefix(Value ? upAlways : upNever); }
  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value);
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value);
  TShortCut StartKey() const { return FStartKey; }
  // Stored as it is, with no change notice, unlike the setters defined out of line. The same goes
  // for the start handler below.
  void SetStartKey(TShortCut Value) { FStartKey = Value; }
  TcxHyperLinkEditUsePrefix UsePrefix() const { return FUsePrefix; }
  void SetUsePrefix(TcxHyperLinkEditUsePrefix Value);
  const TNotifyEvent& OnStartClick() const { return FOnStartClick; }
  void SetOnStartClick(const TNotifyEvent& Value) { FOnStartClick = Value; }

 private:
  TColor FLinkColor = TColor(0xFF0000);
  String FPrefix;
  bool FSingleClick = false;
  TShortCut FStartKey = 16397;
  TcxHyperLinkEditUsePrefix FUsePrefix = upAlways;
  TNotifyEvent FOnStartClick;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  QV_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
 public:
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  QV_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
 public:
  explicit TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) {
    return new TcxCustomHyperLinkEdit(AOwner, AIsInplace);
  }
  TClass GetPropertiesClass() override { return TcxCustomHyperLinkEditProperties::StaticClass(); }
  // Hides the base method to give the settings their own type. The cast is unchecked: it holds as
  // long as each properties class used with this editor derives from
  // TcxCustomHyperLinkEditProperties.
  TcxCustomHyperLinkEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomHyperLinkEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomHyperLinkEditProperties* Properties() const {
    return static_cast<TcxCustomHyperLinkEditProperties*>(TcxCustomEdit::Properties());
  }
  // Runs the start handlers, or opens the link.
  virtual void DoStart();
  void SelectAll() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) override;

 protected:
  // For derived editors that bring their own properties class. It travels as an argument because a
  // virtual call made while a base constructor runs does not reach the derived override.
  TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  // Static, so it can be called in a constructor's initializer list before the object exists.
  static TEditClassRefs HyperLinkClassRefs(TClass APropertiesClass);
  // The start key opens the link before any key listener (an in-place
  // owner among them) hears it.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;

 private:
  void SetLinkCursor(TCursor ACursor);
  TCursor FSaveCursor = crDefault;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  QV_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
 public:
  explicit TcxHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxHyperLinkEdit(AOwner, AIsInplace); }
  // Must name the same class that the constructor hands to the base, or the settings object and
  // its declared class would differ.
  TClass GetPropertiesClass() override { return TcxHyperLinkEditProperties::StaticClass(); }
};

class TcxFilterHyperLinkEditHelper : public TcxFilterTextEditHelper {
  QV_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
};

namespace cxHyperLinkEdit {

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxHyperLinkEdit
