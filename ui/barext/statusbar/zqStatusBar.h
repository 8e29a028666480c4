/*
 * Declares a status bar built from three cooperating parts: a collection of panels, a layout and a
 * painter. Each panel owns one style object, and a change in a style or panel is reported through
 * the panel to its collection, whose Update override receives it. The bar owns a view info whose
 * Calculate works out the panel and separator rectangles, and these are what drawing and hit
 * testing depend on. Painters are shared const objects, so their methods are handed the bar,
 * panel, style or canvas they work on. A style is usable only after construction and then
 * Initialize, and the panel rectangles are valid only until panels, fonts, images or the painter
 * change.
 */
#pragma once
// The status bar: a control docked at the bottom of a form showing a row of
// panels separated by small gaps, with a size grip in its bottom-right corner.
// What a panel shows comes from its panel style; all drawing and metrics come
// from a stateless painter chosen from the paint style and look-and-feel.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Sets.h"
#include "framework/Graphics.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/cxLookAndFeels.h"

class TcxCanvas;
class TCustomImageList;
class TChangeLink;
class TcxRegisteredClasses;
class TzqCustomStatusBar;
class TzqStatusBarPanel;
class TzqStatusBarPainter;
class TzqStatusBarViewInfo;
class TcxTimer;
class TBitmap;
class TzqStatusBarContainerControl;

enum TzqStatusBarPaintStyle { stpsStandard, stpsFlat, stpsXP, stpsOffice11, stpsUseLookAndFeel };
enum TzqStatusBarPanelBevel { zqpbNone, zqpbLowered, zqpbRaised };
enum TzqStatusBarEllipsisType { zqetNone, zqetTruncate, zqetSmartPath };
enum TzqStatusBarStateIndicatorType { sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple };
// The order matches the slots of FKeyInfos in the keyboard panel style: zqksCapsLock is 0 and uses
// slot 0, zqksInsert is 3 and uses slot 3. Reordering the values would break that match, and a
// fifth value would need a larger array.
enum TzqStatusBarKeyboardState { zqksCapsLock, zqksNumLock, zqksScrollLock, zqksInsert };
using TzqStatusBarKeyboardStates = TSet<TzqStatusBarKeyboardState>;

using TzqStatusBarPanelStyleClass = TClass;
// Painters hold no state: one shared object of each painter class stands for
// the class itself.
using TzqStatusBarPainterClass = const TzqStatusBarPainter*;

using TzqStatusBarDrawPanelEvent =
    TClosure<void(TzqStatusBarPanel* Sender, TcxCanvas* ACanvas, const TRect& ARect, bool& ADone)>;
using TzqStatusBarTextEvent = TClosure<void(TObject* Sender, const TRect& R, String& AText)>;

// ---- panel styles ---------------------------------------------------------------

class TzqStatusBarPanelStyle : public TPersistent {
  QV_CLASS(TzqStatusBarPanelStyle, TPersistent)
 public:
  // Until Initialize has run, FOwner is null and Owner() returns null, so code reached from a
  // constructor must not count on a panel or a bar.
  TzqStatusBarPanelStyle();
  ~TzqStatusBarPanelStyle() override;
  // Binds the style to its panel; the class factory makes it unbound.
  virtual void Initialize(TzqStatusBarPanel* AOwner);

  void Assign(TPersistent* Source) override;
  // Each call needs a matching EndUpdate. The style has no update counter of its own, so the
  // batching has to be held by an object reached through its owner.
  void BeginUpdate();
  void EndUpdate();
  bool GetPanelFixed() const;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TColor Color();
  void SetColor(TColor Value);
  bool IsColorAssigned() const { return FIsColorAssigned; }
  TFont* Font() const { return FFont.get(); }
  // Copies the settings into the style's own font. The caller keeps ownership of Value, and
  // pointers obtained earlier from Font() stay valid.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TzqStatusBarPanel* Owner() const { return FOwner; }
  // The style has no painter field because the bar can switch painters at any time. Ask again for
  // each use instead of keeping the result.
  TzqStatusBarPainterClass Painter() const;
  TzqCustomStatusBar* StatusBarControl() const;

  // AColor is both input and output, so an override that leaves it alone keeps the caller's
  // colour. GetDefaultPanelTextColor of the bar and AdjustTextColor of the painter have the same
  // shape and change nothing in their base versions.
  virtual void ResolveDefaultTextColor(TColor& AColor, bool AActive);
  // Does nothing here, as an ordinary style is simply drawn into whatever rectangle it is given.
  // The container style overrides it because its child control has bounds of its own.
  virtual void PanelBoundsChanged(const TRect& R) {}
  virtual bool CanDeleteStyle() { return true; }
  // The keyboard and indicator styles return false and also override GetDefaultMinWidth. A new
  // style that returns false without that second override still gets the 20 pixels declared below.
  virtual bool UsesDefaultWidth() { return true; }
  virtual void StyleChanged();
  // R is edited in place. It belongs to the panel at the end of the row, where the size grip sits.
  virtual void AdjustLastPanelContentRect(TRect& R);
  virtual TColor GetDefaultColor();
  // The hook through which descendants copy their own fields. The parameter has the base type, so
  // an override must check what class AStyle really is before reading fields that only its own
  // class has.
  virtual void CopyStyleFrom(TzqStatusBarPanelStyle* AStyle);
  virtual void DrawPanelContent(TcxCanvas* ACanvas, const TRect& R, TzqStatusBarPainterClass APainter);
  // The same 20 that a new panel has in FMinWidth.
  virtual Integer GetDefaultMinWidth() { return 20; }
  virtual bool RequiresSpecialBar() const { return false; }
  virtual bool UsesFullRect() { return false; }
  virtual void StyleLoaded() {}
  virtual void PanelVisibleChanged() {}
  virtual void ParentFontChanged();
  virtual void RestoreDefaults();

 protected:
  // Marks the owner panel (or, with AAllPanels, every panel) changed.
  void MarkPanelChanged(bool AAllPanels = false);

 private:
  // Has the shape of a change event, so that edits made directly on the object returned by Font()
  // can reach the style without going through SetFont.
  void FontChanged(TObject* Sender);

  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
  // Needed because FColor starts as clBtnFace: a style deliberately set to clBtnFace and an
  // untouched one hold the same FColor and can be told apart only by this flag.
  bool FIsColorAssigned = false;
  // A plain back pointer. The panel owns the style through a unique_ptr, so the style must never
  // delete its owner.
  TzqStatusBarPanel* FOwner = nullptr;
  bool FParentFont = false;
};

class TzqStatusBarTextPanelStyle : public TzqStatusBarPanelStyle {
  QV_CLASS(TzqStatusBarTextPanelStyle, TzqStatusBarPanelStyle)
 public:
  TzqStatusBarTextPanelStyle() = default;

  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value);
  TzqStatusBarEllipsisType EllipsisType() const { return FEllipsisType; }
  void SetEllipsisType(TzqStatusBarEllipsisType Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  const TzqStatusBarTextEvent& OnGetText() const { return FOnGetText; }
  // Only stores the handler and does not mark the panel changed, so the text it supplies shows up
  // at the next repaint. The handler replaces the text through its AText reference.
  void SetOnGetText(const TzqStatusBarTextEvent& Value) { FOnGetText = Value; }

  void CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) override;
  void DrawPanelContent(TcxCanvas* ACanvas, const TRect& R, TzqStatusBarPainterClass APainter) override;

 private:
  bool FAutoHint = false;
  TzqStatusBarEllipsisType FEllipsisType = zqetNone;
  // -1 is the usual image list value for no image; valid indexes start at 0.
  Integer FImageIndex = -1;
  TzqStatusBarTextEvent FOnGetText;
};

// ---- container panel style ---------------------------------------------------------

class TzqStatusBarContainerPanelStyle : public TzqStatusBarPanelStyle {
  QV_CLASS(TzqStatusBarContainerPanelStyle, TzqStatusBarPanelStyle)
 public:
  TzqStatusBarContainerPanelStyle() = default;
  ~TzqStatusBarContainerPanelStyle() override;
  void Initialize(TzqStatusBarPanel* AOwner) override;

  bool AlignControl() const { return FAlignControl; }
  // Stores the flag and nothing else: this call neither moves the control nor marks the panel
  // changed.
  void SetAlignControl(bool Value) { FAlignControl = Value; }
  TzqStatusBarContainerControl* Container() const { return FContainer; }
  void SetContainer(TzqStatusBarContainerControl* Value);

  void PanelBoundsChanged(const TRect& R) override;
  bool CanDeleteStyle() override;
  void CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) override;
  void PanelVisibleChanged() override;
  void RestoreDefaults() override;

 private:
  friend class TzqStatusBarContainerControl;
  bool FAlignControl = true;
  // One half of a two-way link with FPanelStyle of the container control. Both halves are raw
  // pointers, so whichever object goes first has to clear the other's pointer; the friend
  // declarations in the two classes give them the access to do it. Setting one half alone leaves
  // the link inconsistent.
  TzqStatusBarContainerControl* FContainer = nullptr;
};

class TzqStatusBarContainerControl : public TcxControl {
  QV_CLASS(TzqStatusBarContainerControl, TcxControl)
 public:
  explicit TzqStatusBarContainerControl(TComponent* AOwner = nullptr);
  ~TzqStatusBarContainerControl() override;
  // Null while the container belongs to no panel. When set, the panel, the bar and its painter can
  // all be reached from it, which is why the painter's DrawContainerChildBackground needs no more
  // than the style.
  TzqStatusBarContainerPanelStyle* PanelStyle() const { return FPanelStyle; }

 protected:
  void Paint() override;
  bool MayFocus() override { return false; }
  bool HasScrollBars() override { return false; }

 private:
  friend class TzqStatusBarContainerPanelStyle;
  TzqStatusBarContainerPanelStyle* FPanelStyle = nullptr;
};

// ---- keyboard state panel style -------------------------------------------------------

class TzqStatusBarKeyStateAppearance : public TPersistent {
  QV_CLASS(TzqStatusBarKeyStateAppearance, TPersistent)
 public:
  // Leaves a neutral object with code 0 and empty captions. Id and Code have no setters, so a
  // usable key description comes from the constructor below.
  TzqStatusBarKeyStateAppearance() = default;
  TzqStatusBarKeyStateAppearance(TzqStatusBarKeyboardState AId, Integer ACode, TColor AActiveFontColor,
                                 TColor AInactiveFontColor, const String& AActiveCaption,
                                 const String& AInactiveCaption, const TNotifyEvent& AOnChange);
  void Assign(TPersistent* Source) override;
  // Needs a canvas because the width of a caption depends on the font it is measured with.
  Integer GetRectWidth(TcxCanvas* ACanvas);

  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor Value);
  TColor InactiveFontColor() const { return FInactiveFontColor; }
  void SetInactiveFontColor(TColor Value);
  const String& ActiveCaption() const { return FActiveCaption; }
  void SetActiveCaption(const String& Value);
  const String& InactiveCaption() const { return FInactiveCaption; }
  void SetInactiveCaption(const String& Value);
  Integer Code() const { return FCode; }
  TzqStatusBarKeyboardState Id() const { return FId; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  // There is room for one handler. Setting another replaces the one given to the constructor, and
  // the previous receiver hears of no further changes.
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  virtual void Changed();

 private:
  TzqStatusBarKeyboardState FId = zqksCapsLock;
  Integer FCode = 0;
  TColor FActiveFontColor = clWindowText;
  TColor FInactiveFontColor = clBtnShadow;
  String FActiveCaption;
  String FInactiveCaption;
  TNotifyEvent FOnChange;
};

// Remembers the last seen state of one key so that a poll can notice a difference. GetCurrentState
// is const and cannot update FKeyState, so the poller has to store the new value with SetKeyState;
// otherwise the same change would be found again at every tick.
class TzqStatusBarKeyboardStateWatchedKey {
 public:
  explicit TzqStatusBarKeyboardStateWatchedKey(Integer AKeyCode);
  Integer GetCurrentState() const;
  Integer KeyCode() const { return FKeyCode; }
  Integer KeyState() const { return FKeyState; }
  void SetKeyState(Integer Value) { FKeyState = Value; }

 private:
  Integer FKeyCode;
  // Has no initialiser here, so the constructor must set it. An arbitrary starting value could
  // pass for a key change at the first check.
  Integer FKeyState;
};

// Polls the watched keys every 100 ms and repaints the bar once for a tick
// in which any of them changed.
class TzqStatusBarKeyboardStateNotifier {
 public:
  explicit TzqStatusBarKeyboardStateNotifier(TzqCustomStatusBar* AStatusBar);
  // Must be defined where TcxTimer is a complete type, since it is only forward declared here and
  // FTimer deletes one.
  ~TzqStatusBarKeyboardStateNotifier();
  void SubScribeKey(Integer AKeyCode);
  void UnSubScribeKey(Integer AKeyCode);
  Integer KeyCount() const { return static_cast<Integer>(FKeys.size()); }
  // AIndex must lie between 0 and KeyCount() - 1, as nothing checks it. The notifier keeps
  // ownership, so the pointer must not be used once its key has been unsubscribed.
  TzqStatusBarKeyboardStateWatchedKey* Keys(Integer AIndex) const { return FKeys[AIndex].get(); }
  TcxTimer* Timer() const { return FTimer.get(); }
  // Goes through the whole list before repainting: if Caps Lock and Num Lock both change within
  // the same 100 ms, the bar is repainted once, not twice.
  void CheckKeys();

 private:
  // Holding the keys by pointer keeps their addresses stable when the vector grows, so a result of
  // Keys() survives later subscriptions.
  std::vector<std::unique_ptr<TzqStatusBarKeyboardStateWatchedKey>> FKeys;
  // Not owned. The bar has to outlive the notifier, because a timer tick may repaint it.
  TzqCustomStatusBar* FStatusBar;
  // Declared last and therefore destroyed first, so the timer is gone before the keys that its
  // ticks examine.
  std::unique_ptr<TcxTimer> FTimer;
};

class TzqStatusBarKeyboardStatePanelStyle : public TzqStatusBarPanelStyle {
  QV_CLASS(TzqStatusBarKeyboardStatePanelStyle, TzqStatusBarPanelStyle)
 public:
  // Leaves the four FKeyInfos slots and FNotifier null. Until they are filled, the appearance
  // getters return null and the appearance setters, which call Assign on a slot, must not be used.
  TzqStatusBarKeyboardStatePanelStyle() = default;
  ~TzqStatusBarKeyboardStatePanelStyle() override;
  void Initialize(TzqStatusBarPanel* AOwner) override;

  TzqStatusBarKeyboardStates KeyboardStates() const { return FKeyboardStates; }
  void SetKeyboardStates(TzqStatusBarKeyboardStates Value);
  bool FullRect() const { return FFullRect; }
  void SetFullRect(bool Value);
  TzqStatusBarKeyStateAppearance* CapsLockKeyAppearance() const { return FKeyInfos[0].get(); }
  // Copies into the existing slot object, so the caller keeps Value and the slot keeps its
  // address. The three setters below work the same way on slots 1 to 3.
  void SetCapsLockKeyAppearance(TzqStatusBarKeyStateAppearance* Value) { FKeyInfos[0]->Assign(Value); }
  TzqStatusBarKeyStateAppearance* NumLockKeyAppearance() const { return FKeyInfos[1].get(); }
  void SetNumLockKeyAppearance(TzqStatusBarKeyStateAppearance* Value) { FKeyInfos[1]->Assign(Value); }
  TzqStatusBarKeyStateAppearance* ScrollLockKeyAppearance() const { return FKeyInfos[2].get(); }
  void SetScrollLockKeyAppearance(TzqStatusBarKeyStateAppearance* Value) { FKeyInfos[2]->Assign(Value); }
  TzqStatusBarKeyStateAppearance* InsertKeyAppearance() const { return FKeyInfos[3].get(); }
  void SetInsertKeyAppearance(TzqStatusBarKeyStateAppearance* Value) { FKeyInfos[3]->Assign(Value); }
  TzqStatusBarKeyboardStateNotifier* Notifier() const { return FNotifier.get(); }

  void CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) override;
  void DrawPanelContent(TcxCanvas* ACanvas, const TRect& R, TzqStatusBarPainterClass APainter) override;
  Integer GetDefaultMinWidth() override;
  bool UsesDefaultWidth() override { return false; }
  bool UsesFullRect() override { return !FFullRect; }
  void RestoreDefaults() override;

 private:
  // AIndex is a slot number from 0 to 3, not a position among the visible keys. With only
  // zqksNumLock and zqksInsert in the set, the matching slots are 1 and 3, so a loop over the
  // shown keys has to step over gaps.
  bool IsShown(Integer AIndex) const;
  Integer LastShownIndex() const;

  bool FFullRect = false;
  TzqStatusBarKeyboardStates FKeyboardStates{zqksCapsLock, zqksNumLock, zqksScrollLock, zqksInsert};
  std::unique_ptr<TzqStatusBarKeyStateAppearance> FKeyInfos[4];
  // Each keyboard style has its own notifier and so its own timer; two such panels on one bar poll
  // separately.
  std::unique_ptr<TzqStatusBarKeyboardStateNotifier> FNotifier;
};

// ---- state indicator panel style ------------------------------------------------------

class TzqStatusBarStateIndicatorItem : public TCollectionItem {
  QV_CLASS(TzqStatusBarStateIndicatorItem, TCollectionItem)
 public:
  explicit TzqStatusBarStateIndicatorItem(TCollection* Collection = nullptr);
  ~TzqStatusBarStateIndicatorItem() override;
  void Assign(TPersistent* Source) override;

  TzqStatusBarStateIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TzqStatusBarStateIndicatorType Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The item owns the bitmap. Do not free it or keep the pointer after the item is gone.
  TBitmap* IndicatorBitmap() const { return FIndicatorBitmap.get(); }

 private:
  // Takes no argument because it works from the item's own fields. The bitmap goes with
  // FIndicatorType, so assigning that field without reloading would leave the former picture in
  // place.
  void LoadIndicatorBitmap();

  std::unique_ptr<TBitmap> FIndicatorBitmap;
  TzqStatusBarStateIndicatorType FIndicatorType = sitOff;
  bool FVisible = true;
};

class TzqStatusBarStateIndicators : public TCollection {
  QV_CLASS(TzqStatusBarStateIndicators, TCollection)
 public:
  TzqStatusBarStateIndicators();
  // The cast is unchecked. It relies on the collection creating items of this class, which is
  // settled when the constructor hands the item class to the base collection.
  TzqStatusBarStateIndicatorItem* Add() { return static_cast<TzqStatusBarStateIndicatorItem*>(TCollection::Add()); }
  TzqStatusBarStateIndicatorItem* Insert(Integer Index);
  TzqStatusBarStateIndicatorItem* Items(Integer Index) const {
    return static_cast<TzqStatusBarStateIndicatorItem*>(TCollection::Items(Index));
  }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  // Item is the single changed item, or null when the change concerns the collection as a whole,
  // such as an added or removed item. Check it before dereferencing.
  void Update(TCollectionItem* Item) override;

 private:
  TNotifyEvent FOnChange;
};

class TzqStatusBarStateIndicatorPanelStyle : public TzqStatusBarPanelStyle {
  QV_CLASS(TzqStatusBarStateIndicatorPanelStyle, TzqStatusBarPanelStyle)
 public:
  TzqStatusBarStateIndicatorPanelStyle();
  ~TzqStatusBarStateIndicatorPanelStyle() override;
  void Initialize(TzqStatusBarPanel* AOwner) override;

  TzqStatusBarStateIndicators* Indicators() const { return FIndicators.get(); }
  // Copies the items into the collection the style already owns; Value stays with the caller.
  void SetIndicators(TzqStatusBarStateIndicators* Value) { FIndicators->Assign(Value); }
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);

  void CopyStyleFrom(TzqStatusBarPanelStyle* AStyle) override;
  void DrawPanelContent(TcxCanvas* ACanvas, const TRect& R, TzqStatusBarPainterClass APainter) override;
  Integer GetDefaultMinWidth() override;
  bool UsesDefaultWidth() override { return false; }

 private:
  Integer FSpacing = 4;
  std::unique_ptr<TzqStatusBarStateIndicators> FIndicators;
};

// ---- panels -------------------------------------------------------------------

class TzqStatusBarPanel : public TCollectionItem {
  QV_CLASS(TzqStatusBarPanel, TCollectionItem)
 public:
  explicit TzqStatusBarPanel(TCollection* Collection = nullptr);
  ~TzqStatusBarPanel() override;

  void Assign(TPersistent* Source) override;
  void RestoreDefaults();
  void SetCollection(TCollection* Value) override;
  void ParentBiDiModeChanged();
  bool UseRightToLeftReading();
  bool UseRightToLeftAlignment();

  TzqStatusBarPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TzqStatusBarPanelBevel Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool Fixed();
  void SetFixed(bool Value);
  // Returns the raw flag. Fixed() is worked out by a method and may give another answer, so use
  // this one where the stored value itself is wanted.
  bool StoredFixed() const { return FFixed; }
  Integer MinWidth();
  void SetMinWidth(Integer Value);
  bool IsMinWidthStored() const { return FIsMinWidthAssigned; }
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  String PanelStyleClassName() const;
  void SetPanelStyleClassName(const String& Value);
  // The panel owns the style and replaces the object when the style class changes. Fetch the
  // pointer again after such a change instead of keeping it.
  TzqStatusBarPanelStyle* PanelStyle() const { return FPanelStyle.get(); }
  void SetPanelStyle(TzqStatusBarPanelStyle* Value);
  TzqStatusBarPanelStyleClass PanelStyleClass() const { return FPanelStyleClass; }
  void SetPanelStyleClass(TzqStatusBarPanelStyleClass Value);
  const TNotifyEvent& PanelStyleEvents() const { return FPanelStyleEvents; }
  void SetPanelStyleEvents(const TNotifyEvent& Value) { FPanelStyleEvents = Value; }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Width();
  void SetWidth(Integer Value);
  bool IsWidthStored() const { return FIsWidthAssigned; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(const TNotifyEvent& Value) { FOnDblClick = Value; }
  const TzqStatusBarDrawPanelEvent& OnDrawPanel() const { return FOnDrawPanel; }
  void SetOnDrawPanel(const TzqStatusBarDrawPanelEvent& Value) { FOnDrawPanel = Value; }

  // The panel has no field for the bar, which has to be found through its collection. Both the
  // panel and the collection can be constructed with null, so callers must be ready for a null
  // result.
  TzqCustomStatusBar* StatusBarControl() const;

  virtual void PanelClick();
  // Creating the object is only half the work: the class factory returns an unbound style, which
  // needs Initialize with this panel before use.
  virtual void CreatePanelStyle();
  virtual void PanelDblClick();
  virtual Integer GetDefaultMinWidth();
  virtual Integer GetDefaultWidth();
  virtual void DestroyPanelStyle();
  virtual Integer GetRealMinWidth();
  virtual Integer GetRealWidth();
  // AWidth is changed in place, so the caller must go on with the same variable afterwards.
  virtual void AdjustWidth(Integer& AWidth);
  virtual void PanelStyleChanged();

 protected:
  String GetDisplayName() override;

 private:
  // Friendship is not inherited in C++, so only the base style class can call MarkChanged. Its
  // descendants have to go through the protected MarkPanelChanged.
  friend class TzqStatusBarPanelStyle;
  // With false, the collection's Update receives this panel; with true, it receives null, which
  // stands for all panels. Use true when a change can move the neighbours as well.
  void MarkChanged(bool AAllItems = false) { Changed(AAllItems); }
  bool UsesOwnWidths() const;

  bool FJoined = false;
  TzqStatusBarPanelBevel FBevel = zqpbLowered;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FFixed = true;
  bool FIsMinWidthAssigned = false;
  // Separates a chosen width from the initial one: a panel set to 50 and an untouched panel both
  // hold 50 in FWidth. IsWidthStored reports this flag, and FIsMinWidthAssigned does the same for
  // the initial minimum of 20.
  bool FIsWidthAssigned = false;
  Integer FMinWidth = 20;
  std::unique_ptr<TzqStatusBarPanelStyle> FPanelStyle;
  // Describes the class of the object in FPanelStyle, so the two must change together. It is null
  // until a style class has been set.
  TzqStatusBarPanelStyleClass FPanelStyleClass = nullptr;
  TNotifyEvent FPanelStyleEvents;
  bool FParentBiDiMode = true;
  String FText;
  bool FVisible = true;
  Integer FWidth = 50;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnDblClick;
  TzqStatusBarDrawPanelEvent FOnDrawPanel;
};

class TzqStatusBarPanels : public TCollection {
  QV_CLASS(TzqStatusBarPanels, TCollection)
 public:
  explicit TzqStatusBarPanels(TzqCustomStatusBar* AStatusBarControl = nullptr);
  TzqStatusBarPanel* Add() { return static_cast<TzqStatusBarPanel*>(TCollection::Add()); }
  TzqStatusBarPanel* Insert(Integer Index);
  TzqStatusBarPanel* Items(Integer Index) const { return static_cast<TzqStatusBarPanel*>(TCollection::Items(Index)); }
  // Copies Value into the panel already at Index, so neither the panel object nor the order of the
  // collection changes. Index must exist.
  void SetItem(Integer Index, TzqStatusBarPanel* Value) { Items(Index)->Assign(Value); }
  TPersistent* GetOwner() override;
  TzqCustomStatusBar* StatusBarControl() const { return FStatusBarControl; }
  void NotifyLoaded();

 protected:
  // A null Item means that several panels may have changed. Even a single changed panel can shift
  // those after it, since they share one row.
  void Update(TCollectionItem* Item) override;

 private:
  TzqCustomStatusBar* FStatusBarControl;
};

// ---- layout -------------------------------------------------------------------

class TzqStatusBarPanelViewInfo : public TObject {
  QV_CLASS(TzqStatusBarPanelViewInfo, TObject)
 public:
  // Only points to the panel. Once a panel is deleted, its entry must not be used, and the layout
  // has to be calculated again.
  explicit TzqStatusBarPanelViewInfo(TzqStatusBarPanel* APanel = nullptr) : FPanel(APanel) {}
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value);
  TzqStatusBarPanel* Panel() const { return FPanel; }
  const TRect& SeparatorRect() const { return FSeparatorRect; }
  void SetSeparatorRect(const TRect& Value) { FSeparatorRect = Value; }
  // Both extents must be positive. A rectangle with Left 50, Right 52, Top 2 and Bottom 20 counts
  // as a separator; the initial all-zero one does not, since 0 > 0 is false, and neither does one
  // with its edges swapped.
  bool HasSeparator() const {
    return FSeparatorRect.Right > FSeparatorRect.Left && FSeparatorRect.Bottom > FSeparatorRect.Top;
  }

 private:
  TRect FBounds{};
  TzqStatusBarPanel* FPanel;
  TRect FSeparatorRect{};
};

class TzqStatusBarViewInfo : public TObject {
  QV_CLASS(TzqStatusBarViewInfo, TObject)
 public:
  explicit TzqStatusBarViewInfo(TzqCustomStatusBar* AOwner = nullptr) : FStatusBar(AOwner) {}
  ~TzqStatusBarViewInfo() override;
  virtual void Calculate(const TRect& ABounds);

  Integer PanelCount() const { return static_cast<Integer>(FPanelsViewInfos.size()); }
  // AIndex counts layout entries, from 0 to PanelCount() - 1 without a check, and need not equal
  // the panel's index in the collection. Take the panel from here instead of using the same index
  // with Panels().
  TzqStatusBarPanel* GetPanel(Integer AIndex) const { return FPanelsViewInfos[AIndex]->Panel(); }
  TzqStatusBarPanelViewInfo* GetPanelViewInfo(Integer AIndex) const { return FPanelsViewInfos[AIndex].get(); }
  bool SizeGripOvelapped() const { return FSizeGripOvelapped; }
  TzqCustomStatusBar* StatusBar() const { return FStatusBar; }
  // Be ready for null: a point can fall into the gap between two panels or beyond the last one.
  TzqStatusBarPanel* GetPanelAt(const TPoint& P) const;

 private:
  std::vector<std::unique_ptr<TzqStatusBarPanelViewInfo>> FPanelsViewInfos;
  bool FSizeGripOvelapped = false;
  TzqCustomStatusBar* FStatusBar;
};

// ---- the bar ------------------------------------------------------------------

class TzqThemeChangedNotificator;

// Owns the panel collection, the view info, the image change link and the theme notifier, but
// merely points to the image list and the painter.
class TzqCustomStatusBar : public TcxControl, public IzqSkinSupport {
  QV_CLASS(TzqCustomStatusBar, TcxControl)
 public:
  explicit TzqCustomStatusBar(TComponent* AOwner);
  // Has to stay out of line: TChangeLink and TzqThemeChangedNotificator are only declared here,
  // and the unique_ptr members need the complete types to delete them.
  ~TzqCustomStatusBar() override;

  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TzqStatusBarPanels* Panels() const { return FPanels.get(); }
  // Copies the panels into the bar's own collection. Value remains the caller's, and pointers to
  // Panels() itself stay valid.
  void SetPanels(TzqStatusBarPanels* Value) { FPanels->Assign(Value); }
  TzqStatusBarPaintStyle PaintStyle() const { return FPaintStyle; }
  // Re-resolves the painter at once.
  void SetPaintStyle(TzqStatusBarPaintStyle Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  TzqStatusBarPainterClass Painter() const { return FPainter; }
  bool ThemeAvailable() const { return FThemeAvailable; }
  TzqStatusBarViewInfo* ViewInfo() const { return FViewInfo.get(); }
  const TNotifyEvent& OnHint() const { return FOnHint; }
  void SetOnHint(const TNotifyEvent& Value) { FOnHint = Value; }

  virtual void GetDefaultPanelTextColor(TColor& AColor, bool AActive) {}
  virtual TzqStatusBarViewInfo* CreateBarViewInfo();
  virtual void CalculateLayout();
  virtual TzqStatusBarPanel* CreatePanelItem();
  virtual TzqStatusBarPanels* CreatePanelCollection();
  virtual bool TriggerHint();
  virtual TzqStatusBarPanelStyleClass GetDefaultPanelStyleClass();
  virtual TzqStatusBarPainterClass ResolvePainterClass();
  virtual TzqStatusBarPaintStyle ResolvePaintStyle();
  virtual TClass GetPanelClass();
  virtual void UpdateThemeState();
  virtual void PainterChanged();
  virtual bool IsSizeGripVisible();
  virtual void ThemeChanged();
  virtual void RecalcAndInvalidate();
  virtual bool CanAcceptPanelStyle(TzqStatusBarPanelStyleClass AClass);
  virtual TzqStatusBarPanel* GetPanelAt(Integer X, Integer Y);

  // The plain entry point for callers; CalculateLayout is the virtual step that descendants can
  // replace.
  void RecalculateLayout();
  TControl* FindContainerControl(const String& AName);
  // True tells the caller that the action was handled here; false lets it be offered to another
  // target.
  bool ExecuteAction(TBasicAction* Action) override;
  // Called when another component goes away. This is the moment to drop a reference such as
  // FImages before it points to a destroyed object.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // While a form is being read, properties arrive one after another and related objects may not
  // exist yet. Work that needs the complete bar has to wait until Loaded.
  bool IsReadingOrLoading() const;

 protected:
  // A descendant's constructor makes its own view info: the base one made
  // its own before the descendant's class was known.
  void RecreateViewInfo() { FViewInfo.reset(CreateBarViewInfo()); }
  void Loaded() override;
  void Paint() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void FontChanged() override;
  void ColorChanged() override { RecalcAndInvalidate(); }
  // Does not look at AChangedValues. Any look-and-feel change may select another painter, and with
  // it other border, separator and grip sizes.
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override { PainterChanged(); }
  bool MayFocus() override { return false; }
  bool HasScrollBars() override { return false; }

 private:
  // Sender can be ignored because the bar follows a single image list.
  void ImageListChange(TObject* Sender) { RecalcAndInvalidate(); }

  Integer FBorderWidth = 0;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  // Points to a shared object that the bar must never delete. It is null until the painter has
  // first been resolved.
  TzqStatusBarPainterClass FPainter = nullptr;
  TzqStatusBarPaintStyle FPaintStyle = stpsStandard;
  std::unique_ptr<TzqStatusBarPanels> FPanels;
  bool FSizeGrip = true;
  bool FThemeAvailable = false;
  std::unique_ptr<TzqThemeChangedNotificator> FThemeChangedNotificator;
  // Declared after FPanels and so destroyed before it, which keeps the layout entries from
  // outliving the panels they point to.
  std::unique_ptr<TzqStatusBarViewInfo> FViewInfo;
  TNotifyEvent FOnHint;
};

class TzqStatusBar : public TzqCustomStatusBar {
  QV_CLASS(TzqStatusBar, TzqCustomStatusBar)
 public:
  // Adds only a default owner, so the bar can be created without arguments.
  explicit TzqStatusBar(TComponent* AOwner = nullptr) : TzqCustomStatusBar(AOwner) {}
};

// ---- painters -----------------------------------------------------------------

class TzqStatusBarPainter {
 public:
  virtual ~TzqStatusBarPainter() = default;
  // Painters are not TObjects and have no class information to ask, so each class returns its own
  // literal. A descendant that leaves this out reports its parent's name.
  virtual const char16_t* ClassName() const { return u"TzqStatusBarPainter"; }

  // Continues the bar's border and panel background under a container panel's control.
  virtual void DrawContainerChildBackground(TzqStatusBarContainerPanelStyle* APanelStyle) const;
  virtual bool IsGripClippedOut(TzqCustomStatusBar* AStatusBar) const { return true; }
  virtual void AdjustTextColor(TzqCustomStatusBar* AStatusBar, TColor& AColor, bool AActive) const {}
  // The result is four margins, not a position. The Office11 painter's {1, 1, 1, 1} turns a 200 by
  // 22 bar into a content area from (1, 1) to (199, 21); the XP painter's {0, 2, 0, 0} gives (0,
  // 2) to (200, 22).
  virtual TRect ContentExtents(TzqCustomStatusBar* AStatusBar) const;
  virtual bool DrawSizeGripFirst() const { return true; }
  virtual TSize GripAreaSize() const { return {16, 16}; }
  // Smaller than the area reserved for it: 16 - 12 leaves 4 pixels in each direction.
  virtual TSize GripSize() const { return {12, 12}; }
  virtual bool IsNativeBackground() const { return false; }
  // Must agree with DrawPanelBorder of the same painter, since these sizes are needed without
  // drawing anything. Painters that override one here override both; the XP painter overrides
  // neither and so has no panel borders.
  virtual TRect PanelBorderSizes(TzqStatusBarPanelBevel ABevel) const { return {}; }
  virtual TRect PanelContentExtents(TzqStatusBarPanel* APanel, bool AHasBorders) const;
  virtual Integer SeparatorSize() const { return 2; }
  // Goes through the virtual SeparatorSize, so overriding that one changes both. A painter whose
  // gap depends on the particular bar overrides this one, so prefer it whenever a bar is at hand.
  // With the default of 2, three panels and their two gaps use 4 pixels for separators.
  virtual Integer SeparatorSizeEx(TzqCustomStatusBar* AStatusBar) const { return SeparatorSize(); }
  virtual Integer TopBorderSize() const { return 2; }
  // R is passed by reference so that a painter can shrink it to what remains inside the border.
  // DrawPanel and DrawEmptyPanel take copies, and their changes to R do not reach the caller.
  virtual void DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const;
  virtual void DrawEmptyPanel(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect R) const;
  // No painter declared below overrides this; they vary the steps, such as the border, the
  // separator and the background.
  virtual void DrawPanel(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel, TRect R, TcxCanvas* ACanvas) const;
  virtual void DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                               TcxCanvas* ACanvas) const {}
  virtual void DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const {}
  virtual void DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped, TRect R) const;
  virtual void DrawTopBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const;
  // Empty here. The standard painter fills, and the flat one inherits that; the Office11 and XP
  // painters keep this empty version and add no fill of their own for a panel.
  virtual void FillBackground(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel, const TRect& R,
                              TcxCanvas* ACanvas) const {}
  virtual TzqStatusBarPanelBevel GetPanelBevel(TzqStatusBarPanel* APanel) const;
  virtual TColor GetPanelColor(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel) const;
  virtual TRect ValidatePanelTextRect(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel, const TRect& R) const {
    return R;
  }
};

class TzqStatusBarStandardPainter : public TzqStatusBarPainter {
 public:
  // Returns the one shared object of this class. Every painter class needs its own version:
  // without it, the call on a descendant would find the parent's and return the parent's painter.
  static TzqStatusBarPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqStatusBarStandardPainter"; }
  void DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                       TcxCanvas* ACanvas) const override;
  TRect PanelBorderSizes(TzqStatusBarPanelBevel ABevel) const override;
  void DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  void FillBackground(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel, const TRect& R,
                      TcxCanvas* ACanvas) const override;
};

// Takes its separators and background from the standard painter and changes only the panel border,
// both the drawing and the matching sizes.
class TzqStatusBarFlatPainter : public TzqStatusBarStandardPainter {
 public:
  static TzqStatusBarPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqStatusBarFlatPainter"; }
  void DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                       TcxCanvas* ACanvas) const override;
  TRect PanelBorderSizes(TzqStatusBarPanelBevel ABevel) const override;
};

class TzqStatusBarOffice11Painter : public TzqStatusBarPainter {
 public:
  static TzqStatusBarPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqStatusBarOffice11Painter"; }
  TRect ContentExtents(TzqCustomStatusBar* AStatusBar) const override { return {1, 1, 1, 1}; }
  void DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const override;
  void DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                       TcxCanvas* ACanvas) const override;
  TRect PanelBorderSizes(TzqStatusBarPanelBevel ABevel) const override;
  void DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped, TRect R) const override;
};

class TzqStatusBarXPPainter : public TzqStatusBarPainter {
 public:
  static TzqStatusBarPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqStatusBarXPPainter"; }
  // Only the top edge takes space. Using TopBorderSize() keeps the content below the line if that
  // height is ever overridden.
  TRect ContentExtents(TzqCustomStatusBar* AStatusBar) const override { return {0, TopBorderSize(), 0, 0}; }
  void DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const override;
  void DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped, TRect R) const override;
  TSize GripAreaSize() const override;
  // Also changes SeparatorSizeEx, whose inherited body calls this method.
  Integer SeparatorSize() const override;
};

namespace zqStatusBar {

TcxRegisteredClasses* PanelStyleClassRegistry();
// The skin painter, once its module has started; nil until then.
extern TzqStatusBarPainterClass RegisteredSkinPainterClass;
// Works on a raw device context, so a caller holding a canvas has to pass its handle.
void DrawTransparentSizeGrip(HDC DC, const TRect& R);
void RegisterUnit();

}  // namespace zqStatusBar
