/*
 * Splits each editor into four cooperating parts: the control, its properties, a view data object
 * that works out the layout and a view info object that keeps the result and paints from it. The
 * properties hand out the factories for the view data and view info, so they decide which classes
 * a control really works with. Calculate takes the view info to fill, which is why a layout pass
 * has to come before painting. The button group adds items kept in the properties, a view info for
 * each button and, when it stands alone, a vector of child windows in the control. Concrete groups
 * supply the drawing, the metrics and the child windows through pure virtual methods.
 */
#pragma once
// The group box: an editor that holds other controls inside a frame with a
// caption at one of thirteen places, or a panel with an aligned caption;
// drawn classic, native, skinned (the caption band then in the non-client
// area) or as a panel. And the button group base built on it: one button per
// item in columns, child controls stand-alone, view-info buttons in place.

#include <vector>

#include "ui/controls/cxCheckBox.h"

// Until its definition below, the box is used through pointers alone. Methods declared before that
// point which call into it need their bodies in the source file, since an inline body there would
// meet an incomplete type.
class TcxCustomGroupBox;
class TcxCustomButtonGroup;

// The order is regular: three values per side, with 0 to 2 top, 3 to 5 bottom, 6 to 8 left, 9 to
// 11 right, and 12 for the centre, which belongs to no side. For example, alRightCenter is 10, and
// 10 / 3 = 3 is the fourth side. A value put in the middle would shift the later ones and break
// such ranges; a new one also needs its entry in cxCaptionAlignmentInfo.
enum TcxCaptionAlignment {
  alTopLeft,
  alTopCenter,
  alTopRight,
  alBottomLeft,
  alBottomCenter,
  alBottomRight,
  alLeftTop,
  alLeftCenter,
  alLeftBottom,
  alRightTop,
  alRightCenter,
  alRightBottom,
  alCenterCenter
};
// TcxPanelStyle starts with the second value, pobkOffice11Color, so a zeroed variable holds
// pobkGradient and not the default.
enum TcxPanelOffice11BackgroundKind { pobkGradient, pobkOffice11Color, pobkStyleColor };

extern const TEnumInfo cxCaptionAlignmentInfo;
extern const TEnumInfo cxPanelOffice11BackgroundKindInfo;

using TcxGroupBoxCustomDrawEvent = TClosure<void(TcxCustomGroupBox* Sender, bool& ADone)>;
using TcxGroupBoxCustomDrawElementEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, const TRect& ABounds,
                                                        TcxCustomLookAndFeelPainter* APainter, bool& ADone)>;
using TcxGroupBoxMeasureCaptionHeightEvent =
    TClosure<void(TObject* Sender, TcxCustomLookAndFeelPainter* APainter, Integer& ACaptionHeight)>;

// Completes a frame change after the window has taken its new frame.
constexpr UINT CM_GROUPBOXFRAMECHANGED = 0x809A;

// ---- group box ----------------------------------------------------------------------------

class TcxGroupBoxViewInfo : public TcxCustomTextEditViewInfo {
  // In each class here QV_CLASS names the class and its direct base. When a base class changes,
  // change the macro argument with it, or the two will disagree.
  QV_CLASS(TcxGroupBoxViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxGroupBoxViewInfo() = default;
  // The base class knows nothing of CaptionRect, so a shift of the whole view info has to be
  // applied to it here. A rectangle added to this class needs the same treatment, or it stays
  // behind when the view moves.
  void Offset(Integer DX, Integer DY) override;
  virtual void DrawCaption(TcxCanvas* ACanvas);
  // The rectangle the frame runs along.
  TRect GetFrameRect();
  TRect GetNativeFrameRect(TcxCanvas* ACanvas);
  TRect GetBoundsWithoutShadow();
  TcxCustomGroupBox* GroupBox() const;

  TLeftRight Alignment = taRightJustify;
  // Starts as 0, 0, 0, 0, so before the first calculation the caption band is empty rather than
  // random.
  TRect CaptionRect{};

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
  // This method and DrawFrame can be replaced by a descendant. The methods for the separate looks
  // below are not virtual, so a descendant takes over the background as a whole, not one look of
  // it.
  virtual void DrawGroupBackground(TcxCanvas* ACanvas);
  virtual void DrawFrame(TcxCanvas* ACanvas, const TRect& R);
  void DrawClassicBackground(TcxCanvas* ACanvas);
  void DrawThemedGroupBackground(TcxCanvas* ACanvas);
  void DrawPanelBackground(TcxCanvas* ACanvas);
  void DrawSkinBackground(TcxCanvas* ACanvas);
};

class TcxGroupBoxViewData : public TcxCustomEditViewData {
  QV_CLASS(TcxGroupBoxViewData, TcxCustomEditViewData)
 public:
  TcxGroupBoxViewData(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle);
  // Wraps the constructor in a static function because C++ can't take a constructor's address. The
  // result is a new heap object that the caller has to take over. A descendant needs its own such
  // function, since this one makes a TcxGroupBoxViewData whatever class it is called through.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxGroupBoxViewData(AProperties, AIsInplace, AStyle);
  }
  // Without mouse arguments P is (-1, -1), which lies outside a client area that starts at 0, 0,
  // and no mouse button is given. A plain layout pass can therefore leave them out without hitting
  // a button by chance.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                const TPoint& P) override;
  TColor GetBorderColor() override;
  TRect GetBorderExtent() override;
  TRect GetClientExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) override;
  bool HasShadow() override;
  TRect GetSkinBorderExtents(TcxCustomEditViewInfo* AViewInfo);
  bool HasNonClientCaption();
  // Gives 0 without a shadow, so layout code can subtract it without a test of its own: a width of
  // 100 leaves 97 with a shadow and 100 without.
  Integer GetShadowSize() { return HasShadow() ? 3 : 0; }
  // Native group boxes follow the edit theme, also for the Office-2003 kind.
  static bool IsGroupNativeStyle(TcxLookAndFeel* ALookAndFeel);
  TcxCustomGroupBox* GroupBox() const;

 protected:
  TcxContainerState CalculateButtonState(const TPoint& P, TcxMouseButton AButton, TShiftState AShift) override;
  void LoadPropertiesData() override;
  void CalculateCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo);
};

class TcxCustomGroupBoxProperties : public TcxCustomEditProperties {
  QV_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  TcxEditClassRef GetContainerClass() override;
  TcxEditViewDataClass GetViewDataClass() override { return &TcxGroupBoxViewData::New; }
  // The class made here has to fit the cast in the control's ViewInfo(). A descendant whose
  // control expects a narrower view info must override this factory as well.
  TcxContainer::TViewInfoFactory GetViewInfoClass() override {
    return []() -> TcxContainerViewInfo* { return new TcxGroupBoxViewInfo; };
  }
};

// Panel mode of a group box.
class TcxPanelStyle : public TPersistent {
  QV_CLASS(TcxPanelStyle, TPersistent)
 public:
  // The box may be null, because a style can also be made on its own. Code that reaches for FEdit
  // has to test it first. There is no setter, so the link is fixed at construction.
  explicit TcxPanelStyle(TcxCustomGroupBox* AEdit = nullptr) : FEdit(AEdit) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  bool Active() const { return FActive; }
  // This flag alone decides what IsPanelMode of a box with a style answers, and so whether the box
  // counts as a panel or as a framed group.
  void SetActive(bool Value);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  Integer CaptionIndent() const { return FCaptionIndent; }
  // Values below 2 become 2.
  void SetCaptionIndent(Integer Value);
  TcxPanelOffice11BackgroundKind OfficeBackgroundKind() const { return FOfficeBackgroundKind; }
  void SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  virtual void Changed();

 private:
  bool FActive = false;
  Integer FBorderWidth = 0;
  // Equal to the lower limit of SetCaptionIndent. A smaller start value would be one that the
  // setter could not bring back.
  Integer FCaptionIndent = 2;
  TcxCustomGroupBox* FEdit;
  TcxPanelOffice11BackgroundKind FOfficeBackgroundKind = pobkOffice11Color;
  bool FWordWrap = false;
};

class TcxCustomGroupBox : public TcxCustomEdit {
  QV_CLASS(TcxCustomGroupBox, TcxCustomEdit)
 public:
  explicit TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomGroupBox() override;
  TClass GetPropertiesClass() override { return TcxCustomGroupBoxProperties::StaticClass(); }
  // Hides the base method to give the narrower type. The cast is not checked at run time; it holds
  // because GetViewInfoClass makes a TcxGroupBoxViewInfo or, in descendants, has to make something
  // derived from it.
  TcxGroupBoxViewInfo* ViewInfo() const { return static_cast<TcxGroupBoxViewInfo*>(TcxCustomEdit::ViewInfo()); }

  TcxCaptionAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TcxCaptionAlignment Value);
  TcxPanelStyle* PanelStyle() const { return FPanelStyle; }
  // Hands the value to the existing style instead of replacing it, so the caller keeps its object
  // and pointers taken from PanelStyle() stay valid. The box's own style must already exist.
  void SetPanelStyle(TcxPanelStyle* Value) { FPanelStyle->Assign(Value); }
  bool RedrawOnResize() const { return FRedrawOnResize; }
  void SetRedrawOnResize(bool Value) { FRedrawOnResize = Value; }
  bool Transparent() const { return FTransparent; }
  // The transparency state lives in the base class. Going through the base setter, not writing
  // FTransparent directly, keeps whatever the base does on a change.
  void SetTransparent(bool Value) { TcxCustomEdit::SetTransparent(Value); }
  TFont* CaptionFont() const { return FCaptionFont; }
  TColor CaptionBkColor() const { return FCaptionBkColor; }
  void SetCaptionBkColor(TColor Value) { FCaptionBkColor = Value; }

  TcxGroupBoxCustomDrawEvent OnCustomDraw;
  TcxGroupBoxCustomDrawElementEvent OnCustomDrawCaption;
  TcxGroupBoxCustomDrawElementEvent OnCustomDrawContentBackground;
  TcxGroupBoxMeasureCaptionHeightEvent OnMeasureCaptionHeight;

  // The drawing code works with a TcxCanvas while the event takes a TCanvas, so the canvas has to
  // be converted before a handler is called. The handler answers through its ADone reference, and
  // the bool result is the way to tell the caller.
  virtual bool DoCustomDrawCaption(TcxCanvas* ACanvas, const TRect& ABounds, TcxCustomLookAndFeelPainter* APainter);
  virtual bool DoCustomDrawContentBackground(TcxCanvas* ACanvas, const TRect& ABounds,
                                             TcxCustomLookAndFeelPainter* APainter);
  virtual bool HasNonClientCaption();
  // A separate switch for descendants: TcxCustomButtonGroup returns false here to rule out a
  // caption in the non-client area without touching HasNonClientCaption.
  virtual bool AllowsNonClientCaption();
  // AHeight comes in by value, while the event changes its height by reference. The caller must
  // therefore use the result, as its own variable stays as it was.
  Integer DoMeasureCaptionHeight(TcxCustomLookAndFeelPainter* APainter, Integer AHeight);

  // FPanelStyle starts as null, so a call during set-up, before the style exists, answers false
  // instead of reading through a null pointer.
  bool IsPanelMode() const { return FPanelStyle && FPanelStyle->Active(); }
  bool IsVerticalCaption();
  Cardinal GetCaptionTextFlags();
  void PrepareCaptionFont(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  TColor GetCaptionTextColor(TcxCustomLookAndFeelPainter* APainter);
  void UpdateCaptionFont();
  virtual void LayoutChanged();
  void FrameChanged();
  bool IsAccelCharHandling() const { return FIsAccelCharHandling; }

  bool IsTransparentBorderUsed() override { return false; }
  bool DefaultParentColor() override { return true; }
  bool KeepsOwnTabOrder() override { return true; }
  TcxContainerStyle* GetStyleForState(TcxContainerState AState) override;
  TcxContainerStyleValues GetUnusedStyleValues() override;
  bool HasShadow() override;
  TRect GetShadowBounds() override;
  TRect GetShadowBoundsExtent() override;
  void ContainerStyleChanged(TObject* Sender) override;
  bool UsesNativeBackground() override;

 protected:
  TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  // Being static, it can be called in a constructor's initializer list, before there is an object,
  // to build the class references that the base constructor needs.
  static TEditClassRefs GroupBoxClassRefs(TClass APropertiesClass);
  // Passes the box itself, so the style can find its way back to it. During a constructor C++
  // calls the version of the class under construction, so a descendant's override is not reached
  // from this class's constructor.
  virtual TcxPanelStyle* CreatePanelStyle() { return new TcxPanelStyle(this); }

  bool IsAutoSizeActive() override { return false; }
  // A click on the box itself is not meant to take the focus; that is left to the controls inside
  // it.
  bool CanFocusOnClick() override { return false; }
  bool NeedsFullRepaint() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  // The VCL places aligned child controls inside this rectangle. Whatever the frame and caption
  // cover has to be taken off here, or aligned children would lie over them.
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
  void CMDialogChar(TMessage& Message) override;
  void TextChanged() override;

 private:
  void InitializeGroupBox();
  void DrawNonClientArea();

  TcxCaptionAlignment FAlignment = alTopLeft;
  TColor FCaptionBkColor = 0;
  TFont* FCaptionFont = nullptr;
  bool FIsAccelCharHandling = false;
  TcxPanelStyle* FPanelStyle = nullptr;
  bool FRedrawOnResize = true;
};

// ---- button group base ----------------------------------------------------------------------

class TcxButtonGroupItem : public TcxCaptionItem {
  QV_CLASS(TcxButtonGroupItem, TcxCaptionItem)
 public:
  explicit TcxButtonGroupItem(TCollection* Collection = nullptr);
  ~TcxButtonGroupItem() override;
  void Assign(TPersistent* Source) override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

 protected:
  void DoChanged(TCollection* ACollection, TcxCollectionOperation AOperation, Integer AIndex);

 private:
  bool FEnabled = true;
};

class TcxButtonGroupItems : public TcxCaptionItems {
  QV_CLASS(TcxButtonGroupItems, TcxCaptionItems)
 public:
  TcxButtonGroupItems(TPersistent* AOwner, TClass AItemClass) : TcxCaptionItems(AOwner, AItemClass) {}
  ~TcxButtonGroupItems() override;
  // Unchecked cast: the class given to the constructor as AItemClass must be TcxButtonGroupItem or
  // derived from it.
  TcxButtonGroupItem* Items(Integer AIndex) const {
    return static_cast<TcxButtonGroupItem*>(TCollection::Items(AIndex));
  }
  // A notification about one item (or, without an item, at AIndex).
  void InternalNotify(TcxButtonGroupItem* AItem, Integer AIndex, TcxCollectionOperation AOperation);

  // HandlePropertiesChanged receives only a Sender. These three getters let a listener find out
  // which item changed and how, and so avoid treating a small change as a new list. The index
  // starts at -1, which is no valid position, so it must be tested before use.
  Integer ChangedItemIndex() const { return FChangedItemIndex; }
  TcxCollectionOperation ChangedItemOperation() const { return FChangedItemOperation; }
  bool ItemChanged() const { return FItemChanged; }

 protected:
  // TCollection passes null when the change is not limited to one item, so Item has to be tested
  // before it is read.
  void Update(TCollectionItem* Item) override;

 private:
  TcxCustomEditProperties* OwnerProperties();
  bool FDestroying = false;
  Integer FChangedItemIndex = -1;
  TcxCollectionOperation FChangedItemOperation = copChanged;
  bool FItemChanged = false;
};

class TcxCustomButtonGroupProperties : public TcxCustomGroupBoxProperties {
  QV_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
 public:
  explicit TcxCustomButtonGroupProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomButtonGroupProperties() override;
  void Assign(TPersistent* Source) override;
  TcxEditSpecialFeatures GetSpecialFeatures() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  TcxCustomEditProperties* CreatePreviewProperties() override;

  virtual TcxButtonGroupItems* CreateItems();
  // Virtual, so a descendant can lay out with a different number of columns than the stored
  // Columns(). Layout code should ask this method and not the field.
  virtual Integer GetColumnCount();
  // Seven items in three columns need three rows, since 7 / 3 leaves a remainder and the last
  // items still need a row, even though it is not full.
  Integer GetRowCount();

  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  TcxButtonGroupItems* Items() const { return FItems; }
  void SetItems(TcxButtonGroupItems* Value) { FItems->Assign(Value); }
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  // The concrete kind makes its items after construction.
  void InitItems();

 private:
  Integer FColumns = 1;
  // Null until InitItems has run. CreateItems is virtual, and a call from this class's constructor
  // would not reach a descendant's version, hence the later step. Before it, Items() returns null
  // and SetItems must not be called.
  TcxButtonGroupItems* FItems = nullptr;
  bool FShowEndEllipsis = false;
  bool FWordWrap = false;
};

class TcxGroupBoxButtonViewInfo : public TcxEditButtonViewInfo {
  QV_CLASS(TcxGroupBoxButtonViewInfo, TcxEditButtonViewInfo)
 public:
  // The base copy can't know Caption, Column and Row. A field added to this class has to be copied
  // here too, or copies of a button lose it.
  void Assign(TPersistent* Source) override;
  virtual TRect GetGlyphRect(TcxCanvas* ACanvas, const TSize& AGlyphSize, TLeftRight AAlignment, bool AIsPaintCopy);
  String Caption;
  Integer Column = 0;
  Integer Row = 0;
};

class TcxButtonGroupViewInfo : public TcxGroupBoxViewInfo {
  QV_CLASS(TcxButtonGroupViewInfo, TcxGroupBoxViewInfo)
 public:
  // The base handles buttons as TcxEditButtonViewInfo, but the group's drawing and state methods
  // take the derived class with caption and cell. Making that class here is what lets group code
  // cast the buttons back.
  TcxEditButtonViewInfo* CreateButtonViewInfo() override { return new TcxGroupBoxButtonViewInfo; }
  // Caption and glyph are drawn by separate calls that receive the same glyph rectangle, so the
  // text can be placed against the glyph without working out its position again.
  virtual void DrawButtonCaption(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AButton, const TRect& AGlyphRect) = 0;
  virtual void DrawButtonGlyph(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AButton, const TRect& AGlyphRect) = 0;
  // Returns the stored size, which is 0 x 0 until it has been set. A descendant can override this
  // to work the size out instead, so readers should call the method rather than use the field.
  virtual TSize GetGlyphSize() { return GlyphSize; }
  virtual bool IsButtonGlyphTransparent(TcxGroupBoxButtonViewInfo* AButton) = 0;

  TRect CaptionExtent{};
  TSize GlyphSize{};

 protected:
  void DrawButtonBuffered(TcxCanvas* ACanvas, Integer AButtonVisibleIndex) override;
};

// Nine layout figures of a group's buttons.
struct TcxButtonGroupMetrics {
  // A fresh struct is all zeros, so a figure that GetButtonMetrics leaves alone counts as no
  // offset or correction. This holds only for a new struct, not for one that is reused.
  Integer GlyphToTextOffset = 0;
  Integer WidthCorrection = 0;
  Integer CaptionOffset = 0;
  Integer HorizontalMargin = 0;
  Integer ButtonLeftOffset = 0;
  Integer CellWidthCorrection = 0;
  Integer ColumnSpacing = 0;
  Integer GlyphWidth = 0;
  Integer GlyphHeight = 0;
};

class TcxButtonGroupViewData : public TcxGroupBoxViewData {
  QV_CLASS(TcxButtonGroupViewData, TcxGroupBoxViewData)
 public:
  using TcxGroupBoxViewData::TcxGroupBoxViewData;
  // The defaults repeat those of the base method on purpose. C++ takes default arguments from the
  // static type of the pointer, so different ones here would make the same call behave differently
  // depending on how the object is held.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                const TPoint& P) override;
  // Returns one size and writes another through MinContentSize. AViewInfo is null when the caller
  // leaves it out, so the calculation can't count on an earlier layout.
  TSize GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo = nullptr) override;

  using TcxCustomEditViewData::CalculateButtonBounds;
  // A method of this name would hide the base overloads with other parameters. The using line
  // above keeps them visible; without it, calls through this class with the base's arguments would
  // not compile.
  virtual void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo);
  virtual void CalculateButtonCells(TcxCustomEditViewInfo* AViewInfo);
  virtual Cardinal GetCaptionTextFlags();
  virtual void GetButtonMetrics(bool AIsButtonNativeStyle, TcxCanvas* ACanvas, TcxButtonGroupMetrics& AMetrics) = 0;
  // Clears ARect rather than leaving it alone, so a caller gets zero on all sides even when it
  // passes a used rectangle.
  virtual void GetCaptionExtent(TRect& ARect) { ARect = TRect{}; }
  virtual void CalculateButtonNativeState(TcxCustomEditViewInfo* AViewInfo, TcxGroupBoxButtonViewInfo* AButton) = 0;
  static bool IsButtonNativeStyle(TcxLookAndFeel* ALookAndFeel);
  TcxCustomButtonGroupProperties* Properties() const {
    return static_cast<TcxCustomButtonGroupProperties*>(TcxCustomEditViewData::Properties());
  }

 protected:
  // Always false, so base code that asks does not take a group button for a pressed editor button.
  // Button states are worked out by CalculateGroupButtonStates and CalculateButtonNativeState
  // instead.
  bool IsButtonDown(Integer AButtonVisibleIndex) override { return false; }
  void CalculateGroupButtonStates(TcxCustomEditViewInfo* AViewInfo, const TPoint& P, TcxMouseButton AButton,
                                  TShiftState AShift, bool AIsMouseEvent);
};

class TcxCustomButtonGroup : public TcxCustomGroupBox {
  QV_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)
 public:
  ~TcxCustomButtonGroup() override;
  TcxCustomButtonGroupProperties* ActiveProperties() const {
    return static_cast<TcxCustomButtonGroupProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // TcxCustomButtonGroupProperties does not override GetViewInfoClass, and TcxButtonGroupViewInfo
  // is abstract. The properties of a concrete group must therefore supply a factory for a class
  // derived from it, or this unchecked cast is invalid.
  TcxButtonGroupViewInfo* ViewInfo() const { return static_cast<TcxButtonGroupViewInfo*>(TcxCustomEdit::ViewInfo()); }
  Integer ButtonCount() const { return Integer(FButtons.size()); }
  // There is no range check: AIndex must run from 0 to ButtonCount() - 1. The -1 that
  // FocusedButtonIndex gives for no focus would turn into a huge size_t, so test for it first.
  TWinControl* Buttons(Integer AIndex) const { return FButtons[size_t(AIndex)]; }

  virtual void ArrangeButtons();
  virtual HDC GetButtonDC(Integer AIndex) = 0;
  virtual TWinControl* CreateButtonInstance() = 0;
  virtual void InitButtonInstance(TWinControl* AButton);
  // ButtonCount() is the size of FButtons, which changes as buttons come and go. Code that adds or
  // removes buttons must not keep an iterator or an old count across such a step.
  virtual void SynchronizeButtonCount(Integer ACount);
  virtual void UpdateButtonsColor();
  virtual void UpdateButtons();
  bool IsButtonNativeStyle();
  bool ContainsButtonControl(HDC ADC) override;
  // The keys of a child button are the group's.
  void ButtonKeyDown(WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  // Key is handed on by reference in these forwarding methods. When the group sets it to 0 to mark
  // the key as used, the child button sees that as well.
  void ButtonKeyPress(Char& Key) { KeyPress(Key); }
  void ButtonKeyUp(WORD& Key, TShiftState Shift) { KeyUp(Key, Shift); }

  // The focus can sit in a child button's window instead of the group's own. Both cases have to
  // count, or the group would seem to lose the focus when it moves to one of its buttons.
  bool Focused() override;
  // Narrower than the group box, which always answers true: here it holds only while
  // FIsAccelCharHandling is set.
  bool KeepsOwnTabOrder() override { return IsAccelCharHandling(); }
  bool RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) override;
  bool AllowsNonClientCaption() override { return false; }
  void HandlePropertiesChanged(TObject* Sender) override;
  void ContainerStyleChanged(TObject* Sender) override;
  void Loaded() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) override;

 protected:
  TcxCustomButtonGroup(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  // Turns on again what the group box switches off, but only for a stand-alone group. In place,
  // the size is left to the host of the editor, whatever AutoSize says.
  bool IsAutoSizeActive() override { return !IsInplace() && AutoSize(); }
  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void CreateWnd() override;
  void CursorChanged() override;
  void EnabledChanged() override;
  // Index of the focused button, -1 none.
  Integer FocusedButtonIndex();
  // Child buttons register here as they are made and go.
  friend class TcxCustomRadioGroupButton;
  std::vector<TWinControl*> FButtons;
  bool FCreatingButtons = false;
};

namespace cxGroupBox {

// Keeps the side and drops the place along it: alLeftTop, alLeftCenter and alLeftBottom all stand
// for the left side.
TcxGroupBoxCaptionPosition GetCaptionPosition(TcxCaptionAlignment AAlignment);
// The measured size of a caption with DrawText flags (0 x 0 when empty).
TSize GetCaptionTextSize(TcxCanvas* ACanvas, const String& AText, Cardinal AFlags);
// The caption side of the skin painter's caption margins.
TRect GetSkinCaptionMargins(TcxCustomLookAndFeelPainter* APainter, TcxCaptionAlignment AAlignment);
Integer GetCaptionBandExtent(TcxGroupBoxViewInfo* AViewInfo, TcxCaptionAlignment AAlignment,
                             TcxCustomLookAndFeelPainter* ASkin);
// The calculators for the three looks take the shadow in different forms: this one a width in
// pixels, the panel one only whether there is a shadow, and the skin one not at all.
void CalculateClassicCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo, TcxCustomGroupBox* AGroupBox,
                             Integer AShadowSize);
void CalculatePanelCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo, TcxCustomGroupBox* AGroupBox,
                           bool AHasShadow);
// ANonClientCaption has to agree with the frame the window really has. If the two differ, room for
// the caption band is counted twice or not at all.
void CalculateSkinCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo, TcxCustomGroupBox* AGroupBox,
                          bool ANonClientCaption);
TcxEditButtonStyle GetGroupButtonStyle(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo);

}  // namespace cxGroupBox
