#pragma once
// Toolbars: the persistent description of one toolbar or main-menu bar of a
// manager (its caption, links, where it docks or floats, what the user may do
// with it), the manager's collection of them with its four internal dock
// controls, and the merging of toolbars.

#include <array>
#include <memory>

#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"

class TzqBar;
class TzqBarCaptionButton;
class TzqBarCaptionButtons;
class TzqBarControl;
class TzqBarPainter;
class TzqDockControl;
class TzqDockRow;

enum TzqBarBorderStyle { bbsNone, bbsSingle };
extern const TEnumInfo BarBorderStyleInfo;

class TcxFreeNotificator;

// What one toolbar knows of its merges: the toolbars merged into it, the
// ones it remembers while customizing undoes the merges, and where it is
// merged itself.
class TzqBarMergeData : public TObject {
  QV_CLASS(TzqBarMergeData, TObject)
 public:
  TzqBarMergeData();
  ~TzqBarMergeData() override;
  TList& MergedBarList() { return FMergedBarList; }
  bool CreatedByMerging = false;
  bool CreatedByMergingBarVisibleBeforeCustomization = false;
  TzqBar* MergedWith = nullptr;
  bool VisibleBeforeMerging = false;

  // Stops watching the remembered toolbars and forgets them.
  void ClearSavedMergedBarList();
  // Appends the merged toolbars to AList; nil: to the remembered list,
  // whose toolbars are then watched so that a freed one leaves it.
  void SaveMergedBarList(TList* AList);
  TzqBar* GetSavedMergedBar(Integer AIndex) const { return static_cast<TzqBar*>(FSavedMergedBarList.Items(AIndex)); }
  Integer SavedMergedBarCount() const { return FSavedMergedBarList.Count(); }

 private:
  void SavedBarFreed(TComponent* Sender);
  TList FMergedBarList;
  TList FSavedMergedBarList;
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
};

class TzqBar : public TcxComponentCollectionItem, public IzqBarLinksOwner, public IzqBarSelectableItem {
  friend class TzqDockRow;  // clears the row of a toolbar it drops when it frees itself
  QV_CLASS(TzqBar, TcxComponentCollectionItem)
 public:
  explicit TzqBar(TComponent* AOwner);
  ~TzqBar() override;

  // ---- published ----
  bool AllowClose() const { return FAllowClose; }
  void SetAllowClose(bool Value);
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  bool AllowQuickCustomizing() const { return FAllowQuickCustomizing; }
  void SetAllowQuickCustomizing(bool Value);
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  TzqBarBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TzqBarBorderStyle Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TzqDockControl* DockControl() const { return FDockControl; }
  void SetDockControl(TzqDockControl* Value);
  TzqDockControl* DockedDockControl() const { return FDockedDockControl; }
  void SetDockedDockControl(TzqDockControl* Value);
  TzqBarDockingStyle DockedDockingStyle() const;
  void SetDockedDockingStyle(TzqBarDockingStyle Value) { FDockedDockingStyle = Value; }
  Integer DockedLeft() const { return FDockedLeft; }
  void SetDockedLeft(Integer Value);
  Integer DockedTop() const { return FDockedTop; }
  void SetDockedTop(Integer Value);
  TzqBarDockingStyle DockingStyle() const { return FDockingStyle; }
  void SetDockingStyle(TzqBarDockingStyle Value);
  Integer FloatLeft() const { return FFloatLeft; }
  void SetFloatLeft(Integer Value) { SetPositionValue(FFloatLeft, Value); }
  Integer FloatTop() const { return FFloatTop; }
  void SetFloatTop(Integer Value) { SetPositionValue(FFloatTop, Value); }
  Integer FloatClientWidth() const { return FFloatClientWidth; }
  void SetFloatClientWidth(Integer Value) { SetPositionValue(FFloatClientWidth, Value); }
  Integer FloatClientHeight() const { return FFloatClientHeight; }
  void SetFloatClientHeight(Integer Value) { SetPositionValue(FFloatClientHeight, Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  // The picture that stands for the whole toolbar (a ribbon shows it for a group); copied.
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Tiled behind the toolbar's items in place of the dock's background.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value);
  void SetGlyph(TBitmap* Value);
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value);
  bool IsMainMenu() const { return FIsMainMenu; }
  void SetIsMainMenu(bool Value);
  TzqBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TzqBarItemLinks* Value);
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TzqBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TzqBarDockingStyles Value);
  const String& OldName() const { return FOldName; }
  void SetOldName(const String& Value) { FOldName = Value; }
  bool OneOnRow() const { return FOneOnRow; }
  void SetOneOnRow(bool Value);
  bool RotateWhenVertical() const { return FRotateWhenVertical; }
  void SetRotateWhenVertical(bool Value);
  Integer Row() const;
  void SetRow(Integer Value);
  bool ShowMark() const { return FShowMark; }
  void SetShowMark(bool Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool Value);
  bool UseRecentItems() const;
  void SetUseRecentItems(bool Value);
  bool UseRestSpace() const { return FUseRestSpace; }
  void SetUseRestSpace(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool WholeRow() const { return FWholeRow; }
  void SetWholeRow(bool Value);
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);

  // ---- public ----
  TzqBarManager* BarManager() const { return FBarManager; }
  TzqBars* Bars() const;
  // Holds the manager's updates while True (BeginUpdate on, EndUpdate off, each once).
  bool LockUpdate() const { return FLockUpdate; }
  void SetLockUpdate(bool Value);
  // The toolbar window, while the toolbar is shown.
  TObject* Control() const { return FControl; }
  TzqBarControl* BarControl() const;
  void ForgetControl() { FControl = nullptr; }
  TzqBarCaptionButtons* CaptionButtons();
  // The change handler of CaptionButtons: the window hears of the changed button (nil: all).
  virtual void CaptionButtonsChanged(TzqBarCaptionButton* AButton);
  // What the window writes back while it is moved or sized.
  void StoreDockedPosition(Integer ALeft, Integer ATop);
  void StoreFloatingPosition(Integer ALeft, Integer ATop, Integer AClientWidth, Integer AClientHeight);
  // Whether the toolbar was ever docked since it was made or loaded.
  bool HasBeenDocked() const { return FHasBeenDocked; }
  // Style and dock as the moving window switches them, without re-showing.
  void SetInternalDocking(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl);
  TzqDockRow* DockRow() const { return FDockRow; }
  void SetDockRow(TzqDockRow* Value);
  bool IsPredefined() const { return FIsPredefined; }
  void SetPredefined(bool Value) { FIsPredefined = Value; }
  TzqDockControl* RealDockControl() const;
  TzqBarMergeData* MergeData() const { return FMergeData.get(); }
  bool IsVertical() const;
  // AllowClose, no main menu, and a window, while there is one, that lets it go.
  bool CanBeClosed() const;
  bool CanBeDocked() const;
  bool CanReset() const { return FIsPredefined && FAllowReset; }
  Integer GetDockedOffset() const { return IsVertical() ? FDockedTop : FDockedLeft; }
  // Shown in a window of its own, outside every dock.
  bool IsFloating() const { return FControl && FDockingStyle == dsNone; }
  bool IsStatusBarLike() const { return FBorderStyle == bbsNone && FDockingStyle == dsBottom && FWholeRow; }
  // A status-bar-like toolbar with SizeGrip whose form is not maximized and
  // whose window ends where its form's client area does. AWindowBottom, when
  // given, is the window's bottom in its parent's client coordinates, for a
  // window whose new place is not taken yet.
  bool ShowsSizeGrip(const Integer* AWindowBottom = nullptr) const;
  // The real dock control's painter, else the manager's default one.
  TzqBarPainter* GetPainter() const;
  // The painter's content offsets for a docking style: left plus right, top plus bottom.
  Integer GetHorzContentOffset(TzqBarDockingStyle AStyle) const;
  Integer GetVertContentOffset(TzqBarDockingStyle AStyle) const;
  void ChangeDockingStyle(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl);
  // Floats the toolbar at a point of the screen.
  void Move(Integer X, Integer Y);
  // Docks it into a row of a dock (nil: the current one) at an offset along the row.
  void Move(TzqDockControl* ADockControl, Integer ARow, Integer APosition);
  void Move(TzqBarDockingStyle AStyle, Integer ARow, Integer APosition);
  // Docks it beside another docked toolbar, before or after it.
  void Move(TzqBar* ABar, bool AInsertAfter);
  void AddListener(IzqBarListener* AListener);
  void RemoveListener(IzqBarListener* AListener);
  // Sub items that detach into this toolbar; each hears of its destruction.
  void AddFreeNotificationItem(TzqBarItem* AItem);
  void RemoveFreeNotificationItem(TzqBarItem* AItem);
  // Applies what the form recorded while the manager loaded.
  void ApplyLoadedState();
  bool LoadedVisible() const { return FLoadedVisible; }
  // Hidden by the manager because none of its links is available.
  bool InternallyHidden() const { return FInternallyHidden; }
  void SetInternallyHidden(bool Value) { FInternallyHidden = Value; }
  // The manager's font changed: a toolbar with its own font keeps it, the others take the manager's.
  void ManagerFontChanged();

  // ---- layout store ----
  void WriteLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind);
  // The links, then with AReadState where and whether the toolbar shows.
  void ReadLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind, bool AReadState);
  void ReadUsageData(TCustomIniFile* AIniFile, const String& ASection);
  // "DockControl": binds the named user dock control, or leaves one that lets its toolbars go.
  void ReadDockControlKey(TCustomIniFile* AIniFile, const String& ASection);
  // Back to the links (with the manager's UseFullReset, also the place) of the design snapshot.
  void Reset();
  // Asks first; true when it was reset.
  bool ResetWithConfirmation();

  // ---- merging ----
  void Merge(TzqBar* ABar);
  void Unmerge(TzqBar* ABar);
  void DoMerge(TzqBar* ABar, bool ARecordVisibility);
  void DoUnmerge(TzqBar* ABar, bool ARestoreVisibility);
  void SetVisibleKeepingOwnerBounds(bool AVisible);
  // Unmerges, last first, the merged toolbars of AManager (nil: every one).
  void UnmergeManagerBars(TzqBarManager* AManager, bool ARestoreVisibility);
  // Remembers the merged toolbars, so that RestoreSavedMerges merges them again.
  void SaveMerges();
  void RestoreSavedMerges();
  // A toolbar created by merging that empties is hidden instead of freed (customizing).
  bool FShouldNotBeDestroyedIfEmptyAfterUnmerge = false;

  // IzqBarLinksOwner
  bool CanContainItem(TzqBarItem* AItem, String& AErrorText) override;
  TObject* CreateBarControl() override { return nullptr; }
  TzqBarItemLinks* GetItemLinks() override { return FItemLinks.get(); }
  TComponent* GetInstance() override { return this; }

  // IzqBarSelectableItem: customizing and design select toolbars too.
  bool AllowsDeletion(bool ADestruction) override;
  void DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) override;
  void ApplyCustomizationAction(TzqBarCustomizationAction) override {}
  TzqBarManager* GetBarManager() override { return FBarManager; }
  TObject* SelfObject() override { return this; }
  void CollectMasterObjects(TList* AList) override;
  void NextSelectable(IzqBarSelectableItem*& AItem) override;
  // The nearest dock control up its window's parents whose class forms
  // create by name (a dock the user placed), else the manager's owner.
  TPersistent* SelectionParent() override;
  TzqBarSelectionStatus SelectionState() override;
  TzqBarCustomizationActions AvailableActions() override { return {}; }
  void RepaintSelection() override {}
  bool HasComplexSelection() override { return false; }
  bool IsSelectedNow() override { return SelectionState() != ssUnselected; }
  void ChangeSelection(TzqBarSelectionOperation AOperation) override;
  bool SelectOwnerInstead() override;
  void SelectionChanged() override;

  void Assign(TPersistent* Source) override;
  void SetName(const String& NewName) override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void Updated() override;
  // Its window skipped work while the manager's updates were locked; the last unlock catches up.
  bool FChanged = false;
  TNotifyEvent FOnDestroy;

 public:
  // The class of the window that shows the toolbar where it is docked now.
  virtual TClass GetControlClass();

 protected:
  TcxComponentCollection* GetCollectionFromParent(TComponent* AParent) override;

 private:
  void FontChanged(TObject* Sender);
  void GlyphChanged();
  void PlaceControl();
  // A floating window shows only on a visible form that is active, unless
  // floating toolbars stay shown or the manager customizes.
  bool FloatingWindowMayShow() const;
  // The unmerge proper, without the step that frees an emptied host toolbar.
  void DoUnmergeBars(TzqBar* ABar, bool ARestoreVisibility);
  void CreateWindow();
  void DestroyWindow();
  void SetPositionValue(Integer& AField, Integer Value);
  // Moves the window to where the toolbar says it is.
  void UpdateControlPosition();
  bool FPositionPending = false;
  void ReportChanged();
  void NotifyVisibility();
  void WindowOptionChanged();

  bool FLockUpdate = false;
  bool FAllowClose = true;
  bool FAllowCustomizing = true;
  bool FAllowQuickCustomizing = true;
  bool FAllowReset = true;
  TzqBarBorderStyle FBorderStyle = bbsSingle;
  String FCaption;
  TColor FColor = clDefault;
  TzqDockControl* FDockControl = nullptr;
  TzqDockControl* FDockedDockControl = nullptr;
  TzqBarDockingStyle FDockedDockingStyle = dsTop;
  Integer FDockedLeft = 0;
  Integer FDockedTop = 0;
  TzqBarDockingStyle FDockingStyle = dsNone;
  Integer FFloatLeft = 0;
  Integer FFloatTop = 0;
  Integer FFloatClientWidth = 0;
  Integer FFloatClientHeight = 0;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBitmap> FGlyph;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  bool FHidden = false;
  bool FIsMainMenu = false;
  std::unique_ptr<TzqBarItemLinks> FItemLinks;
  String FKeyTip;
  bool FMultiLine = false;
  TzqBarDockingStyles FNotDocking;
  String FOldName;
  bool FOneOnRow = false;
  bool FRotateWhenVertical = true;
  Integer FRow = 0;
  bool FShowMark = true;
  bool FSizeGrip = true;
  bool FUseOwnFont = false;
  bool FUseRecentItems = true;
  bool FUseRestSpace = false;
  bool FVisible = false;
  bool FWholeRow = false;
  Byte FAlphaBlendValue = 255;

  TzqBarManager* FBarManager = nullptr;
  TObject* FControl = nullptr;
  TzqDockRow* FDockRow = nullptr;
  bool FIsPredefined = false;
  bool FChangingDockingStyle = false;
  bool FInternalFontChange = false;
  bool FInternallyHidden = false;
  std::vector<IzqBarListener*> FListeners;
  TList FFreeNotificationItems;
  TzqDockControl* FLoadedDockControl = nullptr;
  TzqBarDockingStyle FLoadedDockingStyle = dsNone;
  bool FLoadedVisible = false;
  std::unique_ptr<TzqBarMergeData> FMergeData;
  std::unique_ptr<TzqBarCaptionButtons> FCaptionButtons;
  bool FHasBeenDocked = false;
};

class TzqBars : public TcxComponentCollection {
  QV_CLASS(TzqBars, TcxComponentCollection)
 public:
  explicit TzqBars(TzqBarManager* ABarManager);
  ~TzqBars() override;

  TzqBar* Items(Integer AIndex) const { return static_cast<TzqBar*>(TcxComponentCollection::Items(AIndex)); }
  TzqBar* Add() { return static_cast<TzqBar*>(TcxComponentCollection::Add()); }
  TzqBarManager* BarManager() const { return FBarManager; }
  // The internal dock of a style; nil for dsNone.
  TzqDockControl* GetDockControl(TzqBarDockingStyle AStyle) const;
  void ForgetDockControl(TzqDockControl* ADockControl);
  Integer DockingZoneSize() const { return FDockingZoneSize; }
  bool IsMoving() const { return FMoving; }
  bool IsDocking() const { return FDocking; }
  TzqBarControl* MovingBarControl() const { return FMovingBarControl; }
  TzqBarDockingStyle MovingBarOriginalDockingStyle() const { return FMovingBarOriginalDockingStyle; }
  TPoint MovingOffset() const { return FMovingOffset; }
  TPoint MovingStaticOffset() const { return FMovingStaticOffset; }
  // Places a window into a dock of a style (nil: the internal one of that style).
  void InsertBarControl(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl, const TPoint& AScreenPoint,
                        TzqBarControl* AControl);
  void RemoveBarControl(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl, TzqBarControl* AControl);
  // The move loop: the window follows the mouse between docks and floating
  // until the button is released, Esc is pressed or the capture is lost.
  void MoveBar(TzqBarControl* AControl);
  void MoveBarControlTo(TzqBarControl* AControl, const TPoint& AScreenPoint);
  void FindDockTarget(TzqBar* ABar, const TPoint& AScreenPoint, TzqBarDockingStyle& AStyle,
                      TzqDockControl*& ADockControl);
  // The docking wait timer fired.
  void DockingWaitElapsed();

 protected:
  void SetItemName(TcxComponentCollectionItem* AItem) override;
  void HandleChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override;

 private:
  TzqBarManager* FBarManager;
  std::array<TzqDockControl*, 4> FDockControls{};
  Integer FDockingZoneSize = 23;
  bool FMoving = false;
  bool FDocking = false;
  TzqBarControl* FMovingBarControl = nullptr;
  TzqBarDockingStyle FMovingBarOriginalDockingStyle = dsNone;
  TPoint FMovingOffset{};
  TPoint FMovingStaticOffset{};
};
