/*
 * Resolves how a bordered control looks in its current state, keeps the result for painting, and
 * builds drop-down popups and an inner list box on the same pieces. A container owns four styles,
 * one per state, and one view info; a refresh works out the state from the mouse point, picks the
 * active style and fills the view info that Paint draws from. A style answers from its own
 * assigned bits first, then from the style controller it follows, and the virtual fallbacks stand
 * in for what neither has. Changes travel the other way, from a controller to the styles listed
 * with it. Many pointers here are plain and non-owning, and many locks are counters, so lifetimes
 * and paired calls matter throughout.
 */
#pragma once
// The bordered control that hosts one inner windowed control (every editor
// is one), the four state styles it draws from, the style controller that
// several containers share, the view info a refresh calculates and painting
// reads, the drop-down popup form with its process-wide closing hooks, and
// the list box that lives inside a container.

#include <memory>
#include <vector>

#include "core/Sets.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxPopupWindow.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqThemeManager.h"

class TcxContainer;
class TcxContainerStyle;
class TcxContainerStyles;
class TcxStyleController;
class TcxScrollBar;
class TcxCanvas;
class TcxRegion;
// Used here by reference alone, so the forward declaration is enough and the header needs no
// definition of the structure.
struct SCROLLBARINFO;

// ---- types ------------------------------------------------------------------------

enum TcxContainerStateItem { csNormal, csActive, csDisabled, csHotTrack };
using TcxContainerState = TSet<TcxContainerStateItem>;
enum TcxContainerHotState { chsNoHotTrack, chsNormal, chsSelected };

// 0..31; the base style uses 0..9, editor styles add their own after them.
using TcxContainerStyleValue = Integer;
using TcxContainerStyleValues = uint32_t;
// These are bit positions, not masks. FAssignedValues holds masks, so a constant has to pass
// through cxContainerStyleValueMask before it is tested or combined; csvColor used directly would
// be 2, which is the mask of csvBorderStyle.
constexpr TcxContainerStyleValue csvBorderColor = 0, csvBorderStyle = 1, csvColor = 2, csvEdges = 3, csvFont = 4,
                                 csvHotTrack = 5, csvShadow = 6, csvTextColor = 7, csvTextStyle = 8,
                                 csvTransparentBorder = 9;
// Turns a position into its bit: csvFont is 4 and gives 16, csvTransparentBorder is 9 and gives
// 512. The 1 is made unsigned before the shift so that position 31 works too; a negative position
// or one of 32 and above is undefined behaviour.
constexpr TcxContainerStyleValues cxContainerStyleValueMask(TcxContainerStyleValue AValue) {
  return TcxContainerStyleValues(1) << AValue;
}
extern const TEnumInfo ContainerStyleValueInfo;

// Font is a plain pointer with no ownership: copying the structure shares the font object, and
// whoever owns that font must keep it alive for as long as a copy is in use.
struct TcxContainerStyleData {
  TColor Color = clWindow;
  TFont* Font = nullptr;
  TColor FontColor = clWindowText;
};

// Pairs a state set with the style chosen for it. The style belongs to someone else and is null
// until it is first filled in, so code reading the pair early has to allow for that.
struct TcxContainerActiveStyleData {
  TcxContainerState ContainerState;
  TcxContainerStyle* ActiveStyle = nullptr;
};

// IsEmpty decides, not Rect. ClearSavedChildControlRegions sets the flag and leaves the old
// rectangle in place, so Rect means nothing while IsEmpty is true.
struct TcxContainerInnerControlBounds {
  bool IsEmpty = true;
  TRect Rect;
};

struct TcxContainerSizeGripData {
  TRect Bounds;
  bool Visible = false;
};

// The inner control of a container: the editors' inner edits and the list box.
class IcxContainerInnerControl {
 public:
  // Virtual, so that an inner control deleted through this interface runs its full destructor.
  virtual ~IcxContainerInnerControl() = default;
  virtual TWinControl* GetControl() = 0;
  virtual TcxContainer* GetControlContainer() = 0;
};

// ---- styles -------------------------------------------------------------------------

class TcxContainerStyle : public TcxInterfacedPersistent, public IzqSkinSupport {
  // The style of one state. Each property is a field plus a bit in FAssignedValues, and the field
  // counts as the style's own value while the bit is set. A style with a parent shares the
  // parent's look-and-feel and style controller through BaseStyle.
  QV_CLASS(TcxContainerStyle, TcxInterfacedPersistent)
 public:
  // The class reference the container and the controller create styles through.
  using TStyleFactory = TcxContainerStyle* (*)(TPersistent* AOwner, bool ADirectAccessMode,
                                               TcxContainerStyle* AParentStyle, TcxContainerStateItem AState);

  // A null AParentStyle makes this a base style, the one that answers for the look-and-feel and
  // the controller. A parent passed here is kept as a plain pointer and must outlive the new
  // style.
  TcxContainerStyle(TPersistent* AOwner = nullptr, bool ADirectAccessMode = false,
                    TcxContainerStyle* AParentStyle = nullptr, TcxContainerStateItem AState = csNormal);
  ~TcxContainerStyle() override;
  static TcxContainerStyle* New(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState) {
    // Returns a bare new object, so the caller takes ownership. A descendant supplies a function
    // of the same signature that builds its own class, which is how containers and controllers
    // create styles without knowing the type.
    return new TcxContainerStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
  }

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // Nests by counting: two BeginUpdate calls take FUpdateCount from 0 to 2 and need two EndUpdate
  // calls to bring it back. A return or an exception between the pair leaves the count raised, so
  // every path out must reach EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool GetStyleValue(const String& APropertyName, TcxContainerStyleValue& AStyleValue);
  virtual bool GetStyleValueName(TcxContainerStyleValue AStyleValue, String& AName);
  // Ten because the csv constants run from 0 to 9. A descendant that adds two values numbers them
  // 10 and 11 and answers 12 here; the mask type has 32 bits, so 32 is the ceiling.
  virtual Integer GetStyleValueCount() { return 10; }
  TFont* GetVisibleFont();
  virtual bool HasBorder();
  bool IsExtendedStylePropertyPublished(const String& APropertyName);
  virtual bool IsValueAssigned(TcxContainerStyleValue AValue);
  virtual void RestoreDefaults();

  // Properties.
  TcxContainerStyleValues AssignedValues() const;
  void SetAssignedValues(TcxContainerStyleValues Value);
  TColor BorderColor();
  void SetBorderColor(TColor Value);
  TcxContainerBorderStyle BorderStyle();
  void SetBorderStyle(TcxContainerBorderStyle Value);
  // Goes through the virtual GetColor, as TextColor and TextStyle go through theirs, so a
  // descendant can change the final answer. The border, edge, hot-track and shadow getters are not
  // virtual; a descendant reaches those through the protected fallback methods instead.
  TColor Color() { return GetColor(); }
  void SetColor(TColor Value);
  TcxBorders Edges();
  void SetEdges(TcxBorders Value);
  TFont* Font();
  void SetFont(TFont* Value);
  bool HotTrack();
  void SetHotTrack(bool Value);
  // Taken from the base style whatever style is asked. Changing the returned object therefore
  // changes the look for every style that has the same base, not just for this state.
  TcxLookAndFeel* LookAndFeel() { return BaseStyle()->FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  bool Shadow();
  void SetShadow(bool Value);
  // Nil when the style follows the default controller.
  TcxStyleController* StyleController();
  void SetStyleController(TcxStyleController* Value);
  TColor TextColor() { return GetTextColor(); }
  void SetTextColor(TColor Value);
  TFontStyles TextStyle() { return GetTextStyle(); }
  void SetTextStyle(TFontStyles Value);
  bool TransparentBorder();
  void SetTransparentBorder(bool Value);

  // Returns the base style's raw pointer, with no exception for the default controller, where
  // StyleController answers nil. Use this one to find the controller actually followed, and
  // StyleController to find one that was chosen explicitly.
  TcxStyleController* ActiveStyleController() const { return BaseStyle()->FStyleController; }
  // Goes up one level, no further: for a style whose parent had a parent of its own it would stop
  // at the middle one. A parent must therefore be a base style itself. The cast lets a const
  // method hand out the style itself as modifiable.
  TcxContainerStyle* BaseStyle() const { return FParentStyle ? FParentStyle : const_cast<TcxContainerStyle*>(this); }
  bool IsBaseStyle() const { return FParentStyle == nullptr; }
  // The owner when it is a container.
  TcxContainer* Container() const;
  bool DirectAccessMode() const { return FDirectAccessMode; }
  TcxContainerStateItem State() const { return FState; }
  bool IsDestroying() const { return FIsDestroying; }
  // A public field with no setter, so writing to it gives no change notice by itself.
  TcxContainerStyleData StyleData;
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& Value) { FOnChanged = Value; }

  virtual TColor GetColor();
  virtual TColor GetControlColor();
  virtual TColor GetTextColor();
  virtual TFontStyles GetTextStyle();
  virtual TcxStyleController* GetDefaultStyleController();
  virtual TcxContainerStyleValues GetNotPublishedExtendedStyleValues();
  virtual void StyleControllerChanged();
  // FStyleController is a plain pointer and does not learn by itself that its target has gone.
  // This hook hands the style the controller being freed, so that an override can compare it with
  // what it holds.
  virtual void StyleControllerFreed(TcxStyleController* AStyleController);

 protected:
  virtual void MarkChanged();
  virtual TColor FallbackBorderColor();
  virtual TcxContainerBorderStyle DefaultBorderStyle();
  virtual TColor FallbackColor();
  // This inline answer and those of FallbackHotTrack, FallbackShadow and FallbackTransparentBorder
  // equal the initial values of the matching fields. An override changes what an unassigned
  // property answers and leaves the stored field and its bit alone.
  virtual TcxBorders FallbackEdges() { return cxBordersAll; }
  virtual bool FallbackHotTrack() { return true; }
  virtual bool FallbackShadow() { return false; }
  virtual TColor FallbackTextColor();
  virtual TFontStyles FallbackTextStyle();
  virtual bool FallbackTransparentBorder() { return true; }
  virtual void FontChanged(TObject* Sender);

  void FlushChange();
  void SyncFontFromController();
  // Whether the value's bit is set on this style (the raw set).
  bool IsOwnValueAssigned(TcxContainerStyleValue AValue) const {
    // Tests the bit of this style alone, without asking the controller. With FAssignedValues at
    // 20, which is 16 + 4, csvFont (mask 16) and csvColor (mask 4) are assigned, while csvShadow
    // (mask 64) gives 0 and is not.
    return (FAssignedValues & cxContainerStyleValueMask(AValue)) != 0;
  }
  void SetOwnValueAssigned(TcxContainerStyleValue AValue, bool AAssigned);
  // The style of the same state that the active controller holds.
  TcxContainerStyle* ControllerStyle();

  // Zero means that nothing is the style's own yet. The initial values of the property fields
  // below are then just starting contents, and the lookups pass over them until the matching bit
  // is set.
  TcxContainerStyleValues FAssignedValues = 0;
  bool FDirectAccessMode = false;
  // Not owned, and followed each time BaseStyle is called, so the parent has to be destroyed after
  // the styles that point to it. Null marks a base style.
  TcxContainerStyle* FParentStyle = nullptr;
  TcxContainerStateItem FState = csNormal;
  TcxStyleController* FStyleController = nullptr;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;

 private:
  friend class TcxStyleController;
  friend class TcxContainer;
  // The lookups: the own value when assigned, else the controller's style of
  // the same state (which may follow its own controller), else not found.
  bool LookupBorderColor(TColor& AValue);
  bool LookupBorderStyle(TcxContainerBorderStyle& AValue);
  bool LookupColor(TColor& AValue);
  bool LookupEdges(TcxBorders& AValue);
  // Hands back a pointer rather than a copy. The font belongs to whichever style answered, this
  // one or one of a controller, so the caller must not free it and should not keep it past the
  // next style change.
  bool LookupFont(TFont*& AValue);
  bool LookupHotTrack(bool& AValue);
  bool LookupShadow(bool& AValue);
  bool LookupTextColor(TColor& AValue);
  bool LookupTextStyle(TFontStyles& AValue);
  bool LookupTransparentBorder(bool& AValue);
  // Stores a value unless it is assigned with that value already.
  template <class T>
  void StoreValue(T& AField, const T& AValue, TcxContainerStyleValue AStyleValue);
  // One routine for all the typed lookups, so that they keep the same order of sources. The
  // controller's side comes in as a callable and not as a value, which lets the walk along the
  // controllers wait until the own value proves to be unassigned.
  template <class T, class F>
  bool Lookup(TcxContainerStyleValue AValue, T& AResult, const T& AOwn, F AControllerLookup);
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  // The container that owns the base style, or nil.
  TcxContainer* BaseContainer() const { return BaseStyle()->Container(); }
  void ReadIsFontAssigned(TReader* Reader);

  TColor FBorderColor = clWindowFrame;
  TcxContainerBorderStyle FBorderStyle = cbsNone;
  TcxBorders FEdges = cxBordersAll;
  Integer FFontAssignedValueLockCount = 0;
  bool FHotTrack = true;
  bool FIsDestroying = false;
  bool FModified = false;
  TPersistent* FOwner;
  bool FShadow = false;
  TFontStyles FTextStyle;
  bool FTransparentBorder = true;
  Integer FUpdateCount = 0;
  std::unique_ptr<TFont> FOwnFont;
  std::unique_ptr<TFont> FVisibleFont;
  TNotifyEvent FOnChanged;
};

// The set of four styles that a container or a controller holds. The state enumeration doubles as
// the array index: csNormal 0, csActive 1, csDisabled 2, csHotTrack 3. A fifth state would need a
// larger array as well as a new accessor.
class TcxContainerStyles : public TObject {
  QV_CLASS(TcxContainerStyles, TObject)
 public:
  // The class reference containers and controllers create their style sets through.
  using TStylesFactory = TcxContainerStyles* (*)(TPersistent* AOwner, TcxContainerStyle::TStyleFactory AStyleClass);

  TcxContainerStyles(TPersistent* AOwner = nullptr,
                     TcxContainerStyle::TStyleFactory AStyleClass = &TcxContainerStyle::New);
  ~TcxContainerStyles() override;
  static TcxContainerStyles* New(TPersistent* AOwner, TcxContainerStyle::TStyleFactory AStyleClass) {
    return new TcxContainerStyles(AOwner, AStyleClass);
  }

  // No range check: a value outside the four states reads past the array.
  TcxContainerStyle* GetStyle(TcxContainerStateItem AState) const { return FStyles[AState]; }
  // Copies the contents of Value into the existing style instead of replacing the pointer, so
  // references handed out by GetStyle stay valid and the caller keeps its own object.
  void SetStyle(TcxContainerStateItem AState, TcxContainerStyle* Value) { FStyles[AState]->Assign(Value); }
  TcxContainerStyle* Style() const { return FStyles[csNormal]; }
  TcxContainerStyle* StyleFocused() const { return FStyles[csActive]; }
  TcxContainerStyle* StyleDisabled() const { return FStyles[csDisabled]; }
  TcxContainerStyle* StyleHot() const { return FStyles[csHotTrack]; }
  void SetOnChanged(const TNotifyEvent& Value);
  void RestoreDefaults();

 private:
  // Plain pointers, null until the constructor fills them. Nothing releases them automatically,
  // unlike the unique_ptr members elsewhere in this header.
  TcxContainerStyle* FStyles[4] = {};
};

// A set of styles that others can follow. Styles sign up through AttachStyle and leave through
// DetachStyle, and a change in the controller's own styles goes by way of StylesChanged to
// NotifyListeners.
class TcxStyleController : public TcxScalableComponent {
  QV_CLASS(TcxStyleController, TcxScalableComponent)
 public:
  explicit TcxStyleController(TComponent* AOwner = nullptr);
  ~TcxStyleController() override;

  void Loaded() override;
  TcxContainerStyle* GetInternalStyle(TcxContainerStateItem AState) const { return FStyles->GetStyle(AState); }
  void SetInternalStyle(TcxContainerStateItem AState, TcxContainerStyle* Value) { FStyles->SetStyle(AState, Value); }
  void RestoreStyles() { FStyles->RestoreDefaults(); }
  TcxContainerStyle* Style() const { return FStyles->Style(); }
  TcxContainerStyle* StyleFocused() const { return FStyles->StyleFocused(); }
  TcxContainerStyle* StyleDisabled() const { return FStyles->StyleDisabled(); }
  TcxContainerStyle* StyleHot() const { return FStyles->StyleHot(); }
  TcxStyleController* FakeStyleController() const;
  void SetFakeStyleController(TcxStyleController*) {}
  bool IsDestruction() const { return FIsDestruction; }
  Integer ListenerCount() const { return Integer(FListeners.size()); }
  const TNotifyEvent& OnStyleChanged() const { return FOnStyleChanged; }
  void SetOnStyleChanged(const TNotifyEvent& Value) { FOnStyleChanged = Value; }

  virtual void AttachStyle(TcxContainerStyle* AStyle);
  // Answers from the field the constructor filled, so it agrees with the class the styles were
  // created with. Overriding it later does not rebuild styles that already exist.
  virtual TcxContainerStyle::TStyleFactory GetStyleClass() { return FStyleClass; }
  virtual TcxContainerStyles::TStylesFactory GetStylesClass() { return FStylesClass; }
  virtual void DetachStyle(TcxContainerStyle* AStyle);

 protected:
  // A descendant with its own style or styles class passes it here: the
  // construction cannot ask its virtual class questions yet.
  TcxStyleController(TComponent* AOwner, TcxContainerStyle::TStyleFactory AStyleClass,
                     TcxContainerStyles::TStylesFactory AStylesClass = &TcxContainerStyles::New);
  void ChangeScale(Integer M, Integer D) override;
  void NotifyListeners();
  std::unique_ptr<TcxContainerStyles> FStyles;

 private:
  // Fits NotifyListeners to the event signature and drops the sender. A change to any one of the
  // four styles is therefore announced to all listeners, not just to those of the same state.
  void StylesChanged(TObject* Sender) { NotifyListeners(); }
  TcxContainerStyle::TStyleFactory FStyleClass;
  TcxContainerStyles::TStylesFactory FStylesClass;
  bool FIsDestruction = false;
  // Followers, not owned. An attached style must be detached before it is destroyed, or the next
  // notification would go through a dangling pointer.
  std::vector<TcxContainerStyle*> FListeners;
  TNotifyEvent FOnStyleChanged;
};

// ---- view info ----------------------------------------------------------------------

class TcxContainerViewInfo : public TObject {
  // A snapshot of what a refresh worked out: colours, rectangles, state and painter. Paint works
  // from these fields, so changing a style has no visible effect until the view info is calculated
  // again.
  QV_CLASS(TcxContainerViewInfo, TObject)
 public:
  // Starts with csNormal in the set, so that a view info read before its first calculation already
  // describes a valid state.
  TcxContainerViewInfo() { ContainerState = {csNormal}; }
  // Takes any object, so an override has to check the type of Source before it reads fields of its
  // own class.
  virtual void Assign(TObject* Source);
  // The region to repaint when changing to another view info; the caller owns it.
  virtual TcxRegion* GetUpdateRegion(TcxContainerViewInfo* AViewInfo);
  virtual void Offset(Integer DX, Integer DY);
  // Only forwards, so a descendant can override PaintContent for the drawing and leave this entry
  // point alone.
  virtual void Paint(TcxCanvas* ACanvas) { PaintContent(ACanvas); }
  virtual void UpdateStyle(TcxContainerStyle* AStyle);

  TColor BackgroundColor() const { return FBackgroundColor; }
  // The setter of the pair. It goes through the virtual SetBackgroundColor, so a descendant can
  // react to the change; assigning FBackgroundColor directly would bypass that.
  void BackgroundColor(TColor Value) { SetBackgroundColor(Value); }
  // The style to draw with, which a descendant may make differ from the BorderStyle field by
  // overriding GetPaintBorderStyle. Drawing code should ask this and not the field.
  TcxContainerBorderStyle PaintBorderStyle() { return GetPaintBorderStyle(); }

  TColor BorderColor = clWindowFrame;
  TRect BorderRect;
  TcxContainerBorderStyle BorderStyle = cbsNone;
  Integer BorderWidth = 0;
  TRect Bounds;
  TRect ClientRect;
  TcxContainerState ContainerState;
  TcxBorders Edges;
  TcxContainerHotState HotState = chsNoHotTrack;
  Integer NativePart = 0;
  Integer NativeState = 0;
  bool NativeStyle = false;
  // Not owned and null until a calculation sets it.
  TcxCustomLookAndFeelPainter* Painter = nullptr;
  bool Shadow = false;
  TzqThemedObjectType ThemedObjectType = totEdit;
  bool UseSkins = false;

 protected:
  // R is passed by reference and may come back changed, so a caller that still needs the original
  // rectangle has to keep a copy.
  virtual void DrawBorder(TcxCanvas* ACanvas, TRect& R);
  virtual TcxContainerBorderStyle GetPaintBorderStyle() { return BorderStyle; }
  virtual void PaintContent(TcxCanvas* ACanvas);
  virtual void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
  TColor FBackgroundColor = clWindow;
};

// ---- the container --------------------------------------------------------------------

enum TcxMouseButton { cxmbNone, cxmbLeft, cxmbRight, cxmbMiddle };

// Hosts an inner windowed control and acts for it in focus, mouse and painting. Mouse, focus and
// style changes lead to a refresh, which recalculates FViewInfo and decides what to repaint. Most
// steps are virtual so that editors can replace one without rewriting the sequence.
class TcxContainer : public TcxControl, public IcxMouseTrackingCaller, public IcxCompoundControl {
  QV_CLASS(TcxContainer, TcxControl)
 public:
  using TStylesFactory = TcxContainerStyles::TStylesFactory;
  using TViewInfoFactory = TcxContainerViewInfo* (*)();
  // The classes a container is built with; a descendant with its own style,
  // styles or view-info class passes them to the protected constructor, since
  // the construction cannot ask its virtual class questions yet.
  struct TClassRefs {
    TcxContainerStyle::TStyleFactory StyleClass = &TcxContainerStyle::New;
    TStylesFactory StylesClass = &TcxContainerStyles::New;
    // A lambda without captures, which converts to the plain function pointer TViewInfoFactory.
    // One that captured anything would not compile here.
    TViewInfoFactory ViewInfoClass = [] { return new TcxContainerViewInfo; };
  };

  explicit TcxContainer(TComponent* AOwner);
  ~TcxContainer() override;

  bool Focused() override;
  void SetFocus() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Invalidate() override;
  void Update() override;
  void SetDragMode(TDragMode Value) override;
  // The inner control's picture when there is one: it is what the user sees dragged.
  TDragImageList* GetDragImages() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool InnerControlDefaultHandler(TMessage& Message);
  virtual bool InnerControlMenuHandler(TMessage& Message);
  bool IsStylePropertyPublished(const String& APropertyName, bool AExtended);
  // Backed by FLockAlignControlsCount, a counter and not a flag, so calls with true and false must
  // come in pairs. LockPopupMenu follows the same rule with its own counter.
  void LockAlignControls(bool ALock);
  void LockPopupMenu(bool ALock);
  void RestoreStyles();
  void ShortRefreshContainer(bool AIsMouseEvent);
  void UpdateScrollBarsParameters();
  // Call this before reading ViewInfo when no refresh is certain to have run: the accessor just
  // returns the pointer and calculates nothing.
  void EnsureViewInfoCalculated();
  void LockedAlignInnerControl();
  TcxContainerStyle* GetInternalStyle(TcxContainerStateItem AState) const { return FStyles->GetStyle(AState); }
  void SetInternalStyle(TcxContainerStateItem AState, TcxContainerStyle* Value) { FStyles->SetStyle(AState, Value); }
  bool GetIsDestroying() const { return IsDestroying(); }
  void CallInnerControlWndProc(TMessage& Message);
  // Whether the value is assigned in the normal style or in the active one.
  bool IsStyleValueAssigned(TcxContainerStyleValue AValue);
  TcxContainerStyle* ActiveStyle() { return GetActiveStyle(); }

  TWinControl* InnerControl() const { return FInnerControl; }
  // The container keeps a plain pointer to the control. While it is null, GetActiveControl answers
  // the container itself.
  void SetInnerControl(TWinControl* Value);
  bool InnerControlMouseDown() const { return FInnerControlMouseDown; }
  void SetInnerControlMouseDown(bool Value) { FInnerControlMouseDown = Value; }
  bool OnGlass() const { return FOnGlass; }
  void SetOnGlass(bool Value) { FOnGlass = Value; }
  TRect VisibleBounds() { return GetVisibleBounds(); }
  TcxContainerStyle* Style() const { return FStyles->Style(); }
  // Assigns into the existing style; the container does not take over the object passed in. The
  // other three style setters work the same way.
  void SetStyle(TcxContainerStyle* Value) { FStyles->Style()->Assign(Value); }
  TcxContainerStyle* StyleDisabled() const { return FStyles->StyleDisabled(); }
  void SetStyleDisabled(TcxContainerStyle* Value) { FStyles->StyleDisabled()->Assign(Value); }
  TcxContainerStyle* StyleFocused() const { return FStyles->StyleFocused(); }
  void SetStyleFocused(TcxContainerStyle* Value) { FStyles->StyleFocused()->Assign(Value); }
  TcxContainerStyle* StyleHot() const { return FStyles->StyleHot(); }
  void SetStyleHot(TcxContainerStyle* Value) { FStyles->StyleHot()->Assign(Value); }
  TcxStyleController* FakeStyleController() const { return Style()->StyleController(); }
  void SetFakeStyleController(TcxStyleController*) {}
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxContainerStyles* Styles() const { return FStyles.get(); }
  bool IsViewInfoCalculated() const { return FIsViewInfoCalculated; }
  const TcxContainerSizeGripData& SizeGripData() const { return FSizeGripData; }
  const TcxContainerInnerControlBounds& InnerControlBounds() const { return FInnerControlBounds; }
  TWndMethod SaveInnerControlWndProc;  // filled by editors that subclass their inner control

  // Fires the focus event and refreshes; the popup hooks and the inner list box call it too.
  void FocusChanged() override;
  // IcxCompoundControl
  TWinControl* GetActiveControl() override { return FInnerControl ? FInnerControl : this; }
  // IcxLookAndFeelContainer: the look the border is drawn with, the normal
  // style's, not the control's own object that merely follows it.
  TcxLookAndFeel* GetLookAndFeel() override { return FStyles ? Style()->LookAndFeel() : TcxControl::GetLookAndFeel(); }
  // IcxMouseTrackingCaller
  void TrackedAreaLeft() override { TrackedMouseLeave(); }

  // Virtual operations, in the order descendants know them.
  virtual void UpdateInnerControlAppearance();
  virtual void SynchronizeScrollBar(TcxScrollBar* AScrollBar);
  // The mouse point and the hot-track permission are inputs because the state depends on them, and
  // CalculateContainerState takes the same pair. A result holds for the point it was calculated
  // with and goes stale when the mouse moves across the control.
  virtual void CalculateViewInfo(const TPoint& P, bool AIsHotTrackAllowed);
  virtual bool IsTabKeyMovingFocus() { return true; }
  virtual bool IsTransparentBorderUsed();
  virtual bool CanRefreshContainer();
  virtual bool CanShowPopupMenuAt(const TPoint& P) { return true; }
  virtual void ContainerStyleChanged(TObject* Sender);
  virtual TcxRegion* CreateWindowRegion();
  virtual void ReservedNotify() {}
  // Passes false because the request does not come from a mouse event.
  virtual void RequestRefresh() { ShortRefreshContainer(false); }
  virtual bool DefaultParentColor() { return false; }
  virtual bool ProcessInnerControlMessage(TMessage& Message);
  virtual void ProcessPendingEvents() {}
  virtual bool RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent);
  virtual void TrackedMouseLeave();
  virtual TcxContainerStyle* GetActiveStyle();
  virtual TColor GetBackgroundColor();
  virtual TColor GetBorderColor();
  virtual TRect GetBorderExtent();
  virtual void GetSkinDefaultColors(TColor& ABackgroundColor, TColor& ATextColor);
  virtual TcxEditStateColorKind GetEditStateColorKind();
  virtual TcxContainerInnerControlBounds GetChildControlVisibleBounds(const TRect& AVisibleBounds, TWinControl* AChild);
  virtual TRect GetShadowBounds();
  // A TRect used as four side widths and not as a position. The default of zeros takes nothing off
  // any side of the shadow bounds.
  virtual TRect GetShadowBoundsExtent() { return {}; }
  // This and the next two answer from FClassRefs, the record given to the constructor. Overriding
  // them does not affect the styles and view info already built; a descendant that needs other
  // classes must pass them at construction.
  virtual TcxContainerStyle::TStyleFactory GetStyleClass() { return FClassRefs.StyleClass; }
  virtual TStylesFactory GetStylesClass() { return FClassRefs.StylesClass; }
  virtual TViewInfoFactory GetViewInfoClass() { return FClassRefs.ViewInfoClass; }
  virtual bool HasShadow();
  // Takes a set because several states can hold at once, for example active and under the mouse,
  // yet exactly one style must come out. An override has to settle that precedence for every
  // combination.
  virtual TcxContainerStyle* GetStyleForState(TcxContainerState AState);
  // A mask, not a position. An editor without edges and shadow would answer 8 + 64 = 72, from
  // csvEdges at 3 and csvShadow at 6; 0 means that every value is in use.
  virtual TcxContainerStyleValues GetUnusedStyleValues() { return 0; }
  virtual bool IsScrollBarInfoVisible(const SCROLLBARINFO& AInfo);
  virtual bool IsContainerFocused() { return Focused(); }
  virtual bool KeepsOwnTabOrder() { return false; }
  virtual bool IsMouseTracking();
  virtual bool IsNativeStyle();
  virtual bool IsReadOnly() { return false; }
  virtual bool IsTransparentBackground() { return false; }
  virtual void AlignInnerControl();
  virtual void ClipToShadowRegion(TcxCanvas* ACanvas);
  virtual void ReservedPaintStep() {}
  virtual void UpdateWindowRegion();
  virtual TzqThemedObjectType GetThemedObjectType() { return totEdit; }
  virtual Integer GetThemeBackgroundPart();
  virtual Integer GetThemeBackgroundState();
  virtual TRect GetScrollBarClientBounds(const TRect& AScreenBounds);
  virtual bool IsScrollBarEnabledByInfo(TcxScrollBar* AScrollBar, const SCROLLBARINFO& AInfo);
  virtual bool GetInnerControlScrollBarInfo(TcxScrollBar* AScrollBar, SCROLLBARINFO& AInfo);
  virtual void FocusInnerControl();
  virtual void SetDragKind(TDragKind Value);
  virtual void SetScrollBarVisible(TcxScrollBar* AScrollBar, bool AVisible);
  virtual void ClearSavedChildControlRegions() { FInnerControlBounds.IsEmpty = true; }
  virtual TRect GetVisibleBounds();
  virtual bool HasPopupWindow() { return false; }
  virtual bool IsInplace() { return false; }
  virtual void SetScrollBarsParameters(bool AIsScrolling = false);

 protected:
  TcxContainer(TComponent* AOwner, const TClassRefs& AClassRefs);
  // ParentColor from DefaultParentColor: the construction runs it with the
  // base answer, so a descendant answering True runs it again from its own.
  void InitParentColor();

  // TcxControl
  TRect GetClientBounds() override;
  bool CanFocusOnClick() override;
  bool CanFocusOnScrollBarClick() override { return false; }
  bool HasScrollBars() override { return false; }
  bool AllowDesignTimeDragAt(Integer X, Integer Y) override { return false; }
  void UpdateScrollBars() override;
  void TranslationChanged() override;
  void ColorChanged() override;
  void CursorChanged() override;
  bool MayFocus() override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;
  virtual void EnabledChanged();

  // Framework
  void WndProc(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void Paint() override;
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;
  void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
  void DragCanceled() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;
  void WMSetCursor(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMWindowPosChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMParentColorChanged(TMessage& Message) override;
  void CMParentFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMCtl3DChanged(TMessage& Message) override;
  void CMSysColorChange(TMessage& Message) override;

  void DoRefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent);
  void SetSizeGripData(const TcxContainerSizeGripData& AData) { FSizeGripData = AData; }

  bool FInternalSetting = false;
  bool FIsCreating = false;
  // Style and its three companions go through this pointer without a test, so they must not be
  // called before it is filled. GetLookAndFeel does test it and falls back to the inherited answer
  // while it is null.
  std::unique_ptr<TcxContainerStyles> FStyles;
  // Declared after FStyles, so on destruction it is released first, while the styles still exist.
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
  TWinControl* FInnerControl = nullptr;

 private:
  friend class TcxContainerAccess;
  friend class TcxCustomInnerListBox;
  void CalculateContainerState(const TPoint& P, bool AIsHotTrackAllowed);
  void RunPendingEvents();
  void HandleWindowPosChanging(TMessage& Message);
  void HandleBufferedPaintOnGlass(TMessage& Message);
  void InvalidateAfterRefresh();

  TClassRefs FClassRefs;
  TcxContainerActiveStyleData FActiveStyleData;
  bool FHasChanges = false;
  TcxContainerInnerControlBounds FInnerControlBounds;
  bool FInnerControlBufferedPaint = false;
  bool FInnerControlMouseDown = false;
  bool FIsViewInfoCalculated = false;
  // This and the three counts below it are counters, so nested locks work: a lock taken twice must
  // be released twice before the count is 0 again.
  Integer FLockAlignControlsCount = 0;
  Integer FPopupMenuLockCount = 0;
  Integer FProcessEventsLockCount = 0;
  Integer FRefreshLockCount = 0;
  bool FOnGlass = false;
  bool FRepaintOnGlass = false;
  bool FScrollBarsCalculating = false;
  bool FFocusingInnerControl = false;
  TcxContainerSizeGripData FSizeGripData;
};

// Lets the inner controls reach the container's protected handlers. The
// access classes carry no leading underscore: such names are reserved in C++.
class TcxContainerAccess {
 public:
  // Reaches the protected handler because TcxContainer names this class a friend. The inner
  // control passes the container explicitly and must have one: these are static routines with no
  // object of their own to fall back on.
  static void BeginAutoDrag(TcxContainer* AInstance);
  static void Click(TcxContainer* AInstance);
  static void DblClick(TcxContainer* AInstance);
  static bool DoMouseWheel(TcxContainer* AInstance, TShiftState Shift, Integer WheelDelta, const TPoint& MousePos);
  static void DragOver(TcxContainer* AInstance, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  static void DragDrop(TcxContainer* AInstance, TObject* Source, Integer X, Integer Y);
  static void KeyDown(TcxContainer* AInstance, WORD& Key, TShiftState Shift);
  static void KeyPress(TcxContainer* AInstance, Char& Key);
  static void KeyUp(TcxContainer* AInstance, WORD& Key, TShiftState Shift);
  static void MouseDown(TcxContainer* AInstance, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // A press on the inner control AInner, at its own client point, handed on
  // at the container's point with the inner-control mouse-down flag set.
  static void InnerControlMouseDown(TcxContainer* AInstance, TControl* AInner, TMouseButton Button, TShiftState Shift,
                                    Integer X, Integer Y);
  static void MouseMove(TcxContainer* AInstance, TShiftState Shift, Integer X, Integer Y);
  static void MouseUp(TcxContainer* AInstance, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
};

class TWinControlAccess {
 public:
  // Re-creating a window gives it a new handle, so an HWND read before this call must not be used
  // after it.
  static void RecreateWnd(TWinControl* AInstance);
};

// ---- drop-down popups -------------------------------------------------------------------

// The popup form of every drop-down: a container style and view info for its
// frame, an owner control, focus capture with an optional modal loop, and a
// place in the process-wide list of open popups the closing hooks watch.
class TcxCustomPopupWindow : public TcxPopupWindow {
  QV_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
 public:
  // The owner may be left out, so code that uses OwnerControl has to allow for null.
  explicit TcxCustomPopupWindow(TWinControl* AOwnerControl = nullptr);
  ~TcxCustomPopupWindow() override;

  using TcxPopupWindow::Popup;
  // Declaring an overload here would hide the Popup overloads of the base class; the using line
  // above keeps them callable.
  virtual void Popup(TWinControl* AFocusedControl);
  void CloseUp() override;
  // Closes after the queued messages, then gives the owner the focus back.
  void ClosePopup();
  bool IsVisible() const;
  // True adds one and false takes one away, while IsDeactivateLocked tests for anything but 0.
  // Calls must therefore match exactly: a single extra false takes the count to -1, which also
  // reads as locked.
  void LockDeactivate(bool ALock) { FDeactivateLockCount += ALock ? 1 : -1; }
  bool HasCapture();
  bool Focused() override;
  bool CanFocus() override { return Visible(); }
  bool IsShortCut(TMessage& Message) override;
  bool SetFocusedControl(TWinControl* Control) override;

  bool CaptureFocus() const { return FCaptureFocus; }
  void SetCaptureFocus(bool Value);
  bool IsTopMost() const { return FIsTopMost; }
  void SetIsTopMost(bool Value);
  bool ModalMode() const { return FModalMode; }
  void SetModalMode(bool Value) { FModalMode = Value; }
  bool TerminateOnDestroy() const { return FTerminateOnDestroy; }
  void SetTerminateOnDestroy(bool Value) { FTerminateOnDestroy = Value; }
  TWinControl* FocusedControl() const { return FFocusedControl; }
  // Writes the field and nothing else; no focus moves. SetFocusedControl is the framework's
  // override for an actual change of focus.
  void SetFocusedControlField(TWinControl* Value) { FFocusedControl = Value; }
  // Reading clears it.
  bool JustClosed();
  // The mark stays until the next call of JustClosed, which consumes it. Of two readers, the first
  // sees true and the second false, so the question should be asked in one place and the answer
  // kept.
  void MarkJustClosed() { FJustClosed = true; }
  TWinControl* OwnerControl() const { return FOwnerControl; }
  TcxContainerStyle* Style() const { return FStyle.get(); }
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool IsDeactivateLocked() const { return FDeactivateLockCount != 0; }
  const TNotifyEvent& OnClosed() const { return FOnClosed; }
  void SetOnClosed(const TNotifyEvent& Value) { FOnClosed = Value; }
  const TNotifyEvent& OnClosing() const { return FOnClosing; }
  void SetOnClosing(const TNotifyEvent& Value) { FOnClosing = Value; }
  const TNotifyEvent& OnShowed() const { return FOnShowed; }
  void SetOnShowed(const TNotifyEvent& Value) { FOnShowed = Value; }
  const TNotifyEvent& OnShowing() const { return FOnShowing; }
  void SetOnShowing(const TNotifyEvent& Value) { FOnShowing = Value; }

  virtual bool NeedsWorkAreaCorrection() { return false; }
  // This and the three methods after it are where the events fire. A descendant that overrides one
  // without calling the inherited version silences that event for the popup's users.
  virtual void DoClosed() { FOnClosed(this); }
  virtual void DoClosing() { FOnClosing(this); }
  virtual void DoShowed() { FOnShowed(this); }
  virtual void DoShowing() { FOnShowing(this); }
  virtual bool ErasesBackground() { return false; }
  virtual bool AcceptsSysKey(WPARAM AKey);
  // Separate from CloseUp so that a descendant can treat an end from the modal loop differently,
  // for example as a cancel. By default the two are the same.
  virtual void ModalCloseUp() { CloseUp(); }
  virtual bool IsClosingClick(HWND AWnd, UINT AMessage, const TPoint& P, TShiftState AShift) { return false; }
  virtual void StyleChanged(TObject* Sender) {}
  // APosition is corrected in place, so the caller shows the popup at whatever comes back.
  // NeedsWorkAreaCorrection answers false by default, so a popup that wants this has to override
  // that method.
  virtual void CorrectBoundsWithDesktopWorkArea(TPoint& APosition);

  TRect GetOwnerScreenBounds() override;
  // Deliberately empty: it replaces the inherited font set-up, so a descendant that needs a font
  // has to see to it itself.
  void InitFont() override {}

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void PaintWindow(HDC DC) override;
  void Deactivate() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void VisibleChanged() override;
  void WndProc(TMessage& Message) override;
  void CMShowingChanged(TMessage& Message) override;
  using TControl::DoMouseEnter;
  using TControl::DoMouseLeave;
  // Empty hook for descendants. The using lines above keep TControl's versions of these names
  // visible, which the declarations here would otherwise hide.
  virtual void DoMouseEnter(TControl* AControl) {}
  virtual void DoMouseLeave(TControl* AControl) {}

  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;

 private:
  void RunModalLoop();
  void ChooseFocusedControl(TWinControl* AFocusedControl);
  void Reopen();
  void RecreateAndReopen();
  TForm* OwnerForm() const;

  bool FCaptureFocus = true;
  Integer FDeactivateLockCount = 0;
  TWinControl* FFocusedControl = nullptr;
  bool FIsTopMost = false;
  bool FJustClosed = false;
  // Popups are modal unless told otherwise, so a popup that must let its opener carry on at once
  // needs SetModalMode(false) before it is shown.
  bool FModalMode = true;
  bool FTerminateOnDestroy = false;
  TWinControl* FOwnerControl = nullptr;
  TNotifyEvent FOnClosed, FOnClosing, FOnShowed, FOnShowing;
};

// ---- the inner list box ---------------------------------------------------------------

// A borderless framework list box inside a container: it passes its keys,
// mouse, focus and drags on to the container, searches as the user types,
// draws owner-drawn items through a library canvas, and lays two
// look-and-feel scroll bars over its native ones.
class TcxCustomInnerListBox : public TCustomListBox, public IcxContainerInnerControl {
  // Holds its container by a plain pointer, and FContainer is null until SetContainer runs. Code
  // that passes input on must allow for a list box without one.
  QV_CLASS(TcxCustomInnerListBox, TCustomListBox)
 public:
  explicit TcxCustomInnerListBox(TComponent* AOwner);
  ~TcxCustomInnerListBox() override;

  void DefaultHandler(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool ItemVisible(Integer Index);
  TRect GetSizeGripBounds();
  void Click() override;
  void DblClick() override;

  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TcxScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TcxContainer* Container() const { return FContainer; }
  void SetContainer(TcxContainer* Value);
  const String& AutoCompleteFilter() const { return FAutoCompleteFilter; }

  // IcxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return FContainer; }

  // Key comes by reference so that the search can change it for the handlers that run afterwards;
  // by the framework's convention a key set to 0 counts as handled.
  virtual void DoAutoComplete(Char& Key);
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  // With an OnDrawItem handler the list box leaves the focus rectangle to the handler, which would
  // otherwise find a second one drawn over its work.
  virtual bool DrawsFocusRect() { return !OnDrawItem(); }
  virtual void SetExternalScrollBarsParameters();

 protected:
  void WndProc(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  TPopupMenu* GetPopupMenu() override;
  void CNDrawItem(TMessage& Message) override;
  using TControl::DoMouseEnter;
  using TControl::DoMouseLeave;
  virtual void DoMouseEnter(TControl* AControl) {}
  virtual void DoMouseLeave(TControl* AControl);

  TcxContainer* FContainer = nullptr;
  TColor FPrevBrushColor = clDefault;
  TColor FPrevFontColor = clDefault;

 private:
  // AScrollPos is passed by reference, so the handler can correct the position the bar is about to
  // take, for instance when the list cannot scroll that far.
  void HScrollBarScroll(TObject* Sender, TScrollCode AScrollCode, Integer& AScrollPos);
  void VScrollBarScroll(TObject* Sender, TScrollCode AScrollCode, Integer& AScrollPos);
  // One routine for both directions. Windows names a window's scroll bar in two ways, by object
  // identifier and by bar constant, so both are passed; they must mean the same bar, and ABar must
  // be the one lying over it.
  void MirrorBar(TcxScrollBar* ABar, LONG AObject, int ABarKind);
  void HandleLButtonDown(TMessage& Message);
  void FillSizeGrip();
  bool IsDestroyingNow() const;
  // Whether the message is one after which the native bars may have changed.
  static bool ChangesScrollBars(const TMessage& Message);

  String FAutoCompleteFilter;
  std::unique_ptr<TcxCanvas> FCanvas;
  // Both bars are plain pointers that start as null, so HScrollBar and VScrollBar can answer null
  // and callers should test them.
  TcxScrollBar* FHScrollBar = nullptr;
  TcxScrollBar* FVScrollBar = nullptr;
  bool FIsRedrawLocked = false;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  Cardinal FPrevKeyPressTime = 0;
  bool FScrollBarsCalculating = false;
  Integer FScrollBarsLockCount = 0;
};

// ---- module routines ------------------------------------------------------------------

namespace cxContainer {

// With this as the shadow offset, bounds of (0, 0, 100, 20) and their moved copy (3, 3, 103, 23)
// join into a shape 103 wide and 23 high, with two empty corners.
constexpr Integer cxContainerShadowWidth = 3;
constexpr Integer cxContainerMaxBorderWidth = 2;  // transparent and native borders
// The five private messages fill 0x807D to 0x8081 without a gap, inside the range Windows leaves
// to applications (0x8000 to 0xBFFF). A new one needs a number that no other message sent to these
// windows uses.
constexpr UINT CM_SHORTREFRESHCONTAINER = 0x807F;
constexpr UINT CM_UPDATESCROLLBARS = 0x8080;
constexpr UINT CM_BUFFEREDPAINTONGLASS = 0x8081;
constexpr UINT CM_CLOSEPOPUPWINDOW = 0x807D;
constexpr UINT CM_SHOWPOPUPWINDOW = 0x807E;

// The process-wide default controller; the edit framework's start-up fills it.
TcxStyleController* SharedStyleController();
void SetSharedStyleController(TcxStyleController* AValue);

// A plain cast would not do: cxmbNone takes 0 here, so cxmbLeft is 1.
TcxMouseButton ToCxMouseButton(TMouseButton AButton);
void AssignFont(TFont* ADestination, TFont* ASource);
bool IsWindowInControlForm(TWinControl* AControl, HWND AWnd);
bool CanDrawOwnScrollBars();
// AInfo is an output and should be read only when the answer is true.
bool QueryScrollBarInfo(HWND AWnd, LONG AObject, SCROLLBARINFO& AInfo);
void PaintContainerShadow(TcxCanvas* ACanvas, const TRect& R);
TRect GrowRectByEdges(const TRect& R, Integer AWidth, TcxBorders AEdges);
TRect ShrinkRectOnMissingEdges(const TRect& R, Integer AWidth, TcxBorders AEdges);
HWND FindTopLevelParent(HWND AWnd);
Integer GetStandardContainerBorderWidth(TcxContainerBorderStyle ABorderStyle);
TRect GetControlSizeRect(TControl* AControl);
TcxContainer* FindOwningContainer(TWinControl* AControl);
bool IsWindowOfControl(TWinControl* AControl, HWND AWnd);
// With AIncludeChildren also the control's child windows and popups.
bool IsHandleOfControl(TWinControl* AControl, HWND AWnd, bool AIncludeChildren = false);
bool IsChildHandleOfControl(TWinControl* AControl, HWND AWnd);
bool IsSameString(const String& S1, const String& S2, bool ACaseSensitive);
void FillRectExcept(HDC DC, const TRect& R, const TRect& AExcept, TColor AColor);
TPoint GetCursorPosition();
TShiftState GetKeyboardShiftState();
void InvalidateRectExcept(HWND AWnd, const TRect& R, const TRect& AExcept);
void InvalidateControlRect(TWinControl* AControl, const TRect& R);
bool IsControlWindowVisible(TWinControl* AControl);
bool IsFormActive(TCustomForm* AForm);
// Removes queued messages of AWnd in the range (one, or all); a WM_QUIT met
// is posted again and ends the removal. True when something was removed.
bool DiscardMessages(HWND AWnd, UINT AFirst, UINT ALast, bool AAll);
bool ShouldUseThemes(bool ANativeStyle, TzqThemedObjectType AType);
// A child's window region: none when empty.
void ApplyChildRegion(TWinControl* AControl, const TcxContainerInnerControlBounds& ABounds);
// Comparing first lets a caller skip setting an identical region, which would make Windows redraw
// the window for nothing.
bool RegionDiffersFromWindow(HWND AWnd, HRGN ARegion);
// Gives the window ARegion (owned from here on), or takes its region away.
void ApplyWindowRegion(HWND AWnd, HRGN ARegion);
// The region of SB joined with SB moved by the shadow offset, shrunk by AExtent,
// less AExcept; null without shadow or with a native border.
HRGN CreateShadowRegion(const TRect& ABounds, const TRect& AExtent, const TRect& AExcept, bool AShadow,
                        bool ANativeBorder);
// Takes the arguments of CreateShadowRegion without the extent, and puts the outcome on the window
// instead of returning it, so the caller has no region handle to free.
void ApplyWindowShadowRegion(HWND AWnd, const TRect& ABounds, const TRect& AExcept, bool AShadow, bool ANativeBorder);
TFont* GetVisibleFontWithSkinColor(TcxContainer* AContainer);
TRect GetInnerControlSizeGripRect(TcxContainer* AContainer);
void FillInnerControlRect(TcxContainer* AContainer, const TRect& R);
void FillContainerSizeGrip(TcxContainer* AContainer);
// AList is the sole link to EnableRememberedWindows, so pass the same vector to both. A window
// missing from it cannot be enabled again by that call.
void DisableAndRememberWindow(std::vector<HWND>& AList, HWND AWnd);
void EnableRememberedWindows(std::vector<HWND>& AList);
// Must be matched by EndDisableProcessWindows on every path, or the program's windows could stay
// without input.
void BeginDisableProcessWindows(bool ASwitchingWindows = false);
void EndDisableProcessWindows();
bool IsSwitchingWindowsEnabled();
// Buffered paints on glass; composition is never on here, so these run only
// when a test turns it on.
void BufferedPaintWindow(HWND AWnd, HDC DC, const TRect& R);
void RepaintWindowBuffered(HWND AWnd);
void PaintWindowBuffered(HWND AWnd);

// The open popups, oldest first.
const std::vector<TcxCustomPopupWindow*>& OpenPopups();
// Adding a listed popup or removing an unlisted one is a programming error.
void AddOpenPopup(TcxCustomPopupWindow* APopup);
void RemoveOpenPopup(TcxCustomPopupWindow* APopup);
bool HasOpenedPopups();
// ADelta is added to a running count, so code that passes 1 on entry must pass -1 on exit, also
// when an exception leaves the block.
void ChangePopupProcessingCount(Integer ADelta);
bool IsPopupProcessing();
// The library itself is showing or closing a popup.
bool IsPopupShowingOrClosing();
// Sets that flag while it lives.
class TPopupShowingOrClosingScope {
 public:
  // The earlier value goes into FSaved, so scopes can nest: an inner one saves true and puts true
  // back, and the outer one then restores false. Give the object a name; an unnamed temporary
  // would end at the semicolon, before the work it should cover.
  TPopupShowingOrClosingScope();
  ~TPopupShowingOrClosingScope();

 private:
  bool FSaved;
};
// Pair each call with ReleasePopupHooks. The hooks serve the whole process and not one popup, so
// one popup's closing must not take them away from another that is still open.
void InstallPopupHooks();
void ReleasePopupHooks();
// The unit's end frees the list.
void FreeOpenPopupList();

// Looks GetScrollBarInfo up again (tests switch it off and on).
void InitScrollBarInfoApi();
void RegisterUnit();

}  // namespace cxContainer
