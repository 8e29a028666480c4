/*
 * Splits a caption editor into cooperating parts: a properties object keeps the settings, view
 * data measures and lays out, a view info holds the resulting rectangles and paints them, and the
 * control ties them to the window. The properties name the companion classes through their
 * Get...Class overrides, so a new label variant starts there. Layout has to run before painting,
 * because drawing works from the geometry and copied settings in the view info rather than asking
 * the properties. The picture can be cached in a bitmap, which a dirty flag marks as out of date.
 */
#pragma once
// The label: a read-only editor whose edit value is its caption, drawn
// turned by any angle, raised, lowered or outlined, with a depth effect,
// a glyph-filled text and a separator line beside it.

#include <memory>

#include "core/Types.h"
#include "ui/editors/cxTextEdit.h"

// Forward declarations are enough for pointers, but a unique_ptr needs the complete type wherever
// it is destroyed. The classes that own bitmaps therefore only declare their destructors here; the
// definitions belong where the full bitmap type is visible.
class TBitmap;
class TcxBitmap;

enum TcxLabelEffect { cxleNormal, cxleFun, cxleExtrude, cxleCool };
enum TcxLabelStyle { cxlsNormal, cxlsRaised, cxlsLowered, cxlsOutLine };
enum TcxLabelOrientation {
  cxoLeft,
  cxoRight,
  cxoTop,
  cxoBottom,
  cxoLeftTop,
  cxoLeftBottom,
  cxoRightTop,
  cxoRightBottom
};
// Unlike the alignment, this is no setting: the line options have no such field, and the value is
// kept in the view info with the other layout results.
enum TcxLabelLineOrientation { cxlloHorizontal, cxlloVertical };
enum TcxLabelLineAlignment { cxllaTop, cxllaCenter, cxllaBottom };

// Four of the five enums have a table here; the line orientation has none. Enumerators take their
// numbers from their order, for example cxoLeft is 0 and cxoRightBottom is 7, so inserting one in
// the middle renumbers those after it, and the matching table must follow.
extern const TEnumInfo cxLabelEffectInfo, cxLabelStyleInfo, cxLabelOrientationInfo, cxLabelLineAlignmentInfo;

class TcxLabelLineOptions : public TPersistent {
  QV_CLASS(TcxLabelLineOptions, TPersistent)
 public:
  TcxLabelLineOptions() = default;
  void Assign(TPersistent* Source) override;
  TcxLabelLineAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TcxLabelLineAlignment Value);
  TColor InnerColor() const { return FInnerColor; }
  void SetInnerColor(TColor Value);
  TColor OuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TNotifyEvent OnChanged;

 private:
  // Hands out this object as the sender, so a handler shared by several parts can tell which one
  // changed.
  void Changed() { CallNotifyEvent(this, OnChanged); }
  TcxLabelLineAlignment FAlignment = cxllaCenter;
  TColor FInnerColor = clDefault;
  TColor FOuterColor = clDefault;
  bool FVisible = false;
};

class TcxCustomLabelProperties : public TcxCustomEditProperties {
  QV_CLASS(TcxCustomLabelProperties, TcxCustomEditProperties)
 public:
  explicit TcxCustomLabelProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomLabelProperties() override;
  void Assign(TPersistent* Source) override;

  TcxEditClassRef GetContainerClass() override;
  TcxContainerStyle::TStyleFactory GetStyleClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  bool CanCompareEditValue() override { return true; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  bool TracksInnerEditChanges() override { return true; }
  TcxEditSupportedOperations GetSupportedOperations() override;
  virtual TSize GetDepthDeltaSize();

  Integer Angle() const { return FAngle; }
  void SetAngle(Integer Value);
  Word Depth() const { return FDepth; }
  // Word is unsigned, so a depth can't be negative: an argument of -1 has already become 65535
  // when the setter sees it.
  void SetDepth(Word Value);
  TBitmap* Glyph();
  void SetGlyph(TBitmap* Value);
  bool HasGlyph() const;
  TcxLabelEffect LabelEffect() const { return FLabelEffect; }
  void SetLabelEffect(TcxLabelEffect Value);
  TcxLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TcxLabelStyle Value);
  TcxLabelLineOptions* LineOptions() const { return FLineOptions.get(); }
  // Copies the settings into the owned object instead of storing the pointer. A pointer obtained
  // earlier from LineOptions() stays valid, and Value remains the caller's to free.
  void SetLineOptions(TcxLabelLineOptions* Value) { FLineOptions->Assign(Value); }
  TcxLabelOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxLabelOrientation Value);
  Integer PenWidth() const { return FPenWidth; }
  void SetPenWidth(Integer Value);
  TColor ShadowedColor() const { return FShadowedColor; }
  void SetShadowedColor(TColor Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  Integer GetDisplayFormatFlags() override { return 0; }

 private:
  // Drops the sender: a change inside a part counts as a change of the properties as a whole, so
  // listeners need to watch only this object.
  void PartChanged(TObject*) { Changed(); }
  Integer FAngle = 0;
  Word FDepth = 0;
  // Empty until a bitmap is stored, so code that reads the field directly must allow for null.
  std::unique_ptr<TBitmap> FGlyph;
  TcxLabelEffect FLabelEffect = cxleNormal;
  TcxLabelStyle FLabelStyle = cxlsNormal;
  // Has no initial object here, so the constructor has to create one. It must stay non-null for
  // the life of the properties, since SetLineOptions() dereferences it without a test.
  std::unique_ptr<TcxLabelLineOptions> FLineOptions;
  TcxLabelOrientation FOrientation = cxoRightBottom;
  Integer FPenWidth = 1;
  TColor FShadowedColor = clGrayText;
  bool FShowAccelChar = true;
  bool FShowEndEllipsis = false;
  bool FWordWrap = false;
};

// Adds no settings, only a class identity of its own, which TcxLabel returns from
// GetPropertiesClass(). That match is what makes the cast in TcxLabel::Properties() valid.
class TcxLabelProperties : public TcxCustomLabelProperties {
  QV_CLASS(TcxLabelProperties, TcxCustomLabelProperties)
 public:
  using TcxCustomLabelProperties::TcxCustomLabelProperties;
};

// The label's style: no border of its own, no hot tracking.
class TcxLabelEditStyle : public TcxEditStyle {
  QV_CLASS(TcxLabelEditStyle, TcxEditStyle)
 public:
  using TcxEditStyle::TcxEditStyle;
  // C++ can't take the address of a constructor, so this static function serves where a style
  // factory is wanted. The result is a raw new object that the receiver must take charge of.
  static TcxContainerStyle* New(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState) {
    return new TcxLabelEditStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
  }

 protected:
  TcxContainerBorderStyle DefaultBorderStyle() override;
  bool FallbackHotTrack() override { return false; }
};

// Holds what one painting needs: copies of the settings and the calculated rectangles. The copied
// settings start with the same defaults as the properties, such as pen width 1 and orientation
// cxoRightBottom, so a default changed in one class should be changed in the other.
class TcxCustomLabelViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxCustomLabelViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxCustomLabelViewInfo();
  ~TcxCustomLabelViewInfo() override;
  // The text, line and focus rectangles are additions of this class that the base knows nothing
  // about, so moving the view without a new layout has to be handled here as well.
  void Offset(Integer DX, Integer DY) override;

  virtual void DrawLabelBackground(TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawLabel(TcxCanvas* ACanvas);

  TcxEditAlignment FAlignment;
  Integer FAngle = 0;
  Word FDepth = 0;
  TSize FDepthDeltaSize{0, 0};
  std::unique_ptr<TcxBitmap> FDrawBitmap;
  // A plain pointer, so the end of this object doesn't free the bitmap by itself, unlike
  // FDrawBitmap above. The glyph that belongs to the label is held by the unique_ptr in the
  // properties.
  TBitmap* FGlyph = nullptr;
  // Starts at a position no real offset has, because (0, 0) is a valid one and couldn't mean "not
  // set yet". Don't do arithmetic on it before it is set: MaxInt + 1 overflows a signed integer.
  TPoint FInplaceOffset{MaxInt, MaxInt};
  // True from the start, since FDrawBitmap is still empty then. Code that changes anything visible
  // in the picture must set it again, or the old image can be shown.
  bool FIsDrawBitmapDirty = true;
  TcxLabelEffect FLabelEffect = cxleNormal;
  TcxLabelStyle FLabelStyle = cxlsNormal;
  Integer FLabelStyleOffset = 0;
  TRect FLabelTextRect{};
  TColor FLineInnerColor = clDefault;
  TcxLabelLineOrientation FLineOrientation = cxlloHorizontal;
  TColor FLineOuterColor = clDefault;
  TRect FLineRect{};
  TcxLabelOrientation FOrientation = cxoRightBottom;
  Integer FPenWidth = 1;
  TColor FShadowedColor = clGrayText;
  bool FWordWrap = false;
  TRect DrawTextOffsets{};
  TRect FocusRect{};
  bool HasGlyph = false;
  TPoint LeftTop{};
  bool ShowAccelChar = true;
  // Where the text was last drawn from, for tests and hit checks.
  TPoint LastTextOrigin{};

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
  // A new colour (a grid's selected row sets it without a new layout)
  // makes the cached picture stale.
  void SetBackgroundColor(TColor Value) override;

 private:
  // Receives its canvas and rectangles as arguments, so the same drawing can go to the screen or
  // to a bitmap with its own origin. For a label at (40, 30) with text at (44, 32), the text would
  // start at (4, 2) in such a bitmap.
  void DrawLabelContent(TcxCanvas* ACanvas, const TRect& ATextRect, const TRect& ALineRect, const TRect& AClient);
};

class TcxCustomLabelViewData : public TcxCustomEditViewData {
  QV_CLASS(TcxCustomLabelViewData, TcxCustomEditViewData)
 public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // Accepts the general properties type, but Properties() later casts it down unchecked, so the
  // argument must really be a TcxCustomLabelProperties or a descendant.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomLabelViewData(AProperties, AIsInplace, AStyle);
  }
  // Default arguments of a virtual method come from the static type of the pointer, not from the
  // override that runs. Keep them in step with the base declaration, or the same call gives
  // different values through different pointer types.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TSize GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                           const TcxEditSizeProperties& AEditSizeProperties) override;

  virtual Integer GetLabelStyleOffset(TcxCanvas* ACanvas);
  // Needs a finished text rectangle, so the text has to be placed first. ATextRect stays
  // untouched; the line comes back in ALineRect and the text's position beside it in
  // AMovedTextRect, which is the one to use from then on.
  virtual void CalculateLineRect(TcxCanvas* ACanvas, const TRect& AClient, const TRect& ATextRect, Integer AAngle,
                                 TRect& ALineRect, TRect& AMovedTextRect);
  virtual void CalculateLabelTextRect(TcxCanvas* ACanvas, const TRect& AClient, TRect& ATextRect, Integer AAngle,
                                      const String& AText);
  virtual void CalculateTextSize(TcxCanvas* ACanvas, const TRect& R, TSize& ASize, bool ASecondPass,
                                 const String& AText);
  virtual Cardinal GetDrawTextFlags();
  virtual Integer GetLineHeight();
  // Takes the angle as an argument because the drawn angle can differ from the configured one:
  // with a font that is not TrueType, an Angle of 45 is drawn at 0.
  virtual bool IsLineVisible(Integer AAngle);

  TcxCustomLabelProperties* Properties() const {
    // The qualified name is essential. This method hides the base one, so a plain Properties()
    // would call itself without end.
    return static_cast<TcxCustomLabelProperties*>(TcxCustomEditViewData::Properties());
  }
  TcxLabelLineOptions* LineOptions() const { return Properties()->LineOptions(); }
  // The text the label shows: the editor's caption or the value's text.
  String Text;

 protected:
  TcxEditPaintOptions GetEffectivePaintOptions() override;
};

class TcxCustomLabel : public TcxCustomEdit {
  QV_CLASS(TcxCustomLabel, TcxCustomEdit)
 public:
  explicit TcxCustomLabel(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomLabel(AOwner, AIsInplace); }

  TcxCustomLabelProperties* Properties() const {
    return static_cast<TcxCustomLabelProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomLabelProperties* ActiveProperties() const {
    return static_cast<TcxCustomLabelProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomLabelViewInfo* LabelViewInfo() const {
    return static_cast<TcxCustomLabelViewInfo*>(TcxCustomEdit::ViewInfo());
  }
  TClass GetPropertiesClass() override { return TcxCustomLabelProperties::StaticClass(); }

  String Caption() const { return Text(); }
  void SetCaption(const String& Value) { SetText(Value); }
  using TcxCustomEdit::SetTransparent;
  using TcxCustomEdit::Transparent;
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  // Tests the configured angle, so a label set to 90 has no base line whichever font it uses.
  bool HasTextBaseLine() { return ActiveProperties()->Angle() == 0; }
  // Doesn't look at the angle itself; ask HasTextBaseLine() first.
  Integer GetTextBaseLine() { return LabelViewInfo()->GetTextBaseLine(); }

  bool CanFocus() override;
  bool CanFocusOnClick() override;
  void SetAutoSize(bool Value) override;
  void HandlePropertiesChanged(TObject* Sender) override;
  // The route by which a component learns that another is being removed. It matters here because
  // the label keeps a plain pointer to its focus control, which must not outlive that control.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SynchronizeDisplayValue() override;

 protected:
  void Loaded() override;
  // Lets a descendant pass in its own class references. While a base constructor runs, virtual
  // calls don't reach the descendant's overrides, so GetPropertiesClass() can't supply them at
  // that point.
  TcxCustomLabel(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  bool DefaultParentColor() override { return true; }
  TcxEditStateColorKind GetEditStateColorKind() override;
  // Reads the active properties rather than the control's own, so that wrapping follows the set
  // currently in effect.
  bool IsAutoSizeWrapped() override { return ActiveProperties()->WordWrap(); }
  bool IsWidthFromButtons() override { return false; }
  bool IsAnchoredHorizontally() override;
  bool IsAnchoredVertically() override;
  void StoreEditValue(const Variant& Value) override;
  void CMTextChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;

 private:
  // Not owned by the label; null means that no control is linked.
  TWinControl* FFocusControl = nullptr;
  bool FLockCaption = false;
};

class TcxLabel : public TcxCustomLabel {
  QV_CLASS(TcxLabel, TcxCustomLabel)
 public:
  explicit TcxLabel(TComponent* AOwner, bool AIsInplace = false);
  // Hides the inherited New(), which would create a TcxCustomLabel instead.
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxLabel(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxLabelProperties::StaticClass(); }
  TcxLabelProperties* Properties() const { return static_cast<TcxLabelProperties*>(TcxCustomEdit::Properties()); }
};

namespace cxLabel {

// The angle text is drawn at with the canvas's font: 0 for a font that is not TrueType.
Integer GetEffectiveTextAngle(TcxCanvas* ACanvas, Integer AAngle);
// The start of the text and the step between depth copies.
void CalcTextPosition(TcxCanvas* ACanvas, TcxCustomLabelViewInfo* AViewInfo, const TRect& ATextRect,
                      const String& AText, Integer AAngle, TPoint& AOrigin, TPoint& AStep);
void RegisterUnit();

}  // namespace cxLabel
