#pragma once
// The base control of grids that show a data controller's values in cells
// and edit them in place. It owns the controller, the data controller, the
// view info with its painter, the styles, the in-place editors' style and
// the list of item containers, and routes every window, key, mouse, focus,
// scroll, drag and paint event to the controller and the view info.

#include <memory>
#include <vector>

#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/vgrid/cxInplaceContainerController.h"
#include "ui/vgrid/cxInplaceContainerDrag.h"
#include "ui/vgrid/cxInplaceContainerOptions.h"
#include "ui/vgrid/cxInplaceContainerViewInfo.h"

class TcxBrushCache;
class TcxCustomDataController;
class TcxCustomEdit;
class TcxCustomEditStyle;
class TcxUpdateControlInfo;
class TcxSelectionChangedInfo;

using TcxecItemEvent = TClosure<void(TObject* Sender, TcxCustomInplaceEditContainer* AItem)>;
using TcxecEditingEvent = TClosure<void(TObject* Sender, TObject* AItem, bool& Allow)>;
using TcxecInitEditEvent = TClosure<void(TObject* Sender, TObject* AItem, TcxCustomEdit* AEdit)>;
using TcxCustomDataControllerClass = TcxCustomDataController* (*)(TcxEditingControl*);

class TcxEditingControl : public TcxControl, public IcxMouseTrackingCaller {
  QV_CLASS(TcxEditingControl, TcxControl)
 public:
  // The classes of the parts. A descendant with parts of its own passes them
  // to the protected constructor: a constructor cannot ask the descendant's
  // overrides yet. Nil stands for the base class of each part.
  struct TClassRefs {
    TcxCustomControlControllerClass ControllerClass = nullptr;
    TcxCustomControlStylesClass StylesClass = nullptr;
    TcxCustomDataControllerClass DataControllerClass = nullptr;
    TcxDragImageHelperClass DragImageHelperClass = nullptr;
    TcxContainerStyle::TStyleFactory EditStyleClass = nullptr;
    TcxEditingControllerClass EditingControllerClass = nullptr;
    TcxCustomHitTestControllerClass HitTestControllerClass = nullptr;
    TcxHotTrackControllerClass HotTrackControllerClass = nullptr;
    TcxCustomControlViewInfoClass ViewInfoClass = nullptr;
    TcxCustomControlPainterClass PainterClass = nullptr;
  };

  explicit TcxEditingControl(TComponent* AOwner);
  ~TcxEditingControl() override;

  void BeginUpdate() { LockDataUpdate(); }
  void EndUpdate() { UnlockDataUpdate(); }
  // Lowers both locks without a layout change.
  void CancelUpdate();
  // Recalculates the layout once no lock is held; otherwise only marks it dirty.
  void LayoutChanged();
  void BeginDragAndDrop() override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  // The default editor height is recomputed and the control relayouts.
  void SizeChanged();
  // Each container's position in the list becomes its item index.
  void UpdateContainerIndexes();
  void FreeDesignSelectionHelper();
  // Removes the drag-image mouse hook and the drag image.
  void FreeDragImageHelper();
  TcxCustomControlPainter* GetControlPainter() const;

  // The class factories.
  TcxCustomControlControllerClass GetControllerClass() const;
  TcxCustomControlStylesClass GetStylesClass() const;
  TcxCustomDataControllerClass GetDataControllerClass() const;
  TcxDragImageHelperClass GetDragImageHelperClass() const;
  TcxContainerStyle::TStyleFactory GetEditStyleClass() const;
  TcxEditingControllerClass GetEditingControllerClass() const;
  TcxCustomHitTestControllerClass GetHitTestControllerClass() const;
  TcxHotTrackControllerClass GetHotTrackControllerClass() const;
  TcxCustomControlViewInfoClass GetViewInfoClass() const;
  TcxCustomControlPainterClass GetPainterClass() const;

  // Virtual operations, in the order descendants know them.
  virtual void AfterLayoutChanged() {}
  virtual void BeforeLayoutChanged() {}
  virtual void CreateDesignSelectionHelper();
  // Dispatches a notice of the data controller by its class.
  virtual void HandleDataControllerUpdate(TcxUpdateControlInfo* AInfo);
  virtual void HandleDataChanged();
  virtual void HandleLayoutChanged();
  virtual void LockDataUpdate();
  virtual void UnlockDataUpdate();
  virtual void FireEditChanged(TcxCustomInplaceEditContainer* AItem);
  virtual void FireEdited(TcxCustomInplaceEditContainer* AItem);
  virtual bool FireEditing(TcxCustomInplaceEditContainer* AItem);
  virtual void FireEditValueChanged(TcxCustomInplaceEditContainer* AItem);
  virtual void GetCellHint(TObject* AElement, String& AText, bool& AShow) {}
  virtual void FireInitEdit(TcxCustomInplaceEditContainer* AItem, TcxCustomEdit* AEdit);
  virtual void AddItemContainer(TcxCustomInplaceEditContainer* AContainer);
  virtual void RemoveItemContainer(TcxCustomInplaceEditContainer* AContainer);
  virtual void CalculateViewInfo();
  // Only an extended control has options; asking the base one is an error.
  virtual IcxEditingControlOptions* GetOptionsInterface();
  virtual Integer GetHintHidePause() { return 0; }
  // Updating, loading, destroying or without a window.
  virtual bool IsLocked();
  virtual void InvalidateArea(const TRect& R, bool AEraseBackground) { InvalidateRect(R, AEraseBackground); }
  virtual void RecreateViewInfo();
  virtual void HandleSelectionChanged(TcxSelectionChangedInfo* AInfo) {}
  virtual void PostEditorValue();
  virtual void GetDragImageBounds(TRect& R) { R = TRect{}; }
  virtual void PaintDragImage(TcxBitmap* ABitmap, TcxCanvas* ACanvas) {}
  virtual bool HasDragImage();

  // IcxMouseTrackingCaller
  void TrackedAreaLeft() override { TrackedMouseLeave(); }
  void TrackedMouseLeave() { DoMouseLeave(this); }

  bool BufferedPaint() const;
  void SetBufferedPaint(bool Value);
  Integer LockUpdate() const { return FLockUpdate; }
  Integer ChangesCount() const { return FChangesCount; }
  bool IsLayoutChanged() const { return FIsLayoutChanged; }
  void SetIsLayoutChanged(bool Value) { FIsLayoutChanged = Value; }
  bool SubClassesCreated() const { return FSubClassesCreated; }
  TcxBrushCache* BrushCache() const { return FBrushCache.get(); }
  TcxCustomControlController* Controller() const { return FController.get(); }
  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxCustomControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxCustomControlStyles* Styles() const { return FStyles.get(); }
  TcxCustomEditStyle* EditStyle() const { return FEditStyle.get(); }
  TcxCustomDesignSelectionHelper* DesignSelectionHelper() const { return FDesignSelectionHelper.get(); }
  TcxDragImageHelper* DragHelper() const { return FDragHelper.get(); }
  Integer ContainerCount() const { return Integer(FContainerList.size()); }
  TcxCustomInplaceEditContainer* Containers(Integer AIndex) const { return FContainerList.at(size_t(AIndex)); }
  const TPoint& DragPos() const { return FDragPos; }
  // Where a drag started from outside the control begins, in client coordinates.
  void SetDragPos(const TPoint& Value) { FDragPos = Value; }

  const TcxCustomDrawViewInfoItemEvent& OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(const TcxCustomDrawViewInfoItemEvent& Value) { FOnCustomDrawCell = Value; }
  const TcxecItemEvent& OnEditChanged() const { return FOnEditChanged; }
  void SetOnEditChanged(const TcxecItemEvent& Value) { FOnEditChanged = Value; }
  const TcxecItemEvent& OnEdited() const { return FOnEdited; }
  void SetOnEdited(const TcxecItemEvent& Value) { FOnEdited = Value; }
  const TcxecEditingEvent& OnEditing() const { return FOnEditing; }
  void SetOnEditing(const TcxecEditingEvent& Value) { FOnEditing = Value; }
  const TcxecItemEvent& OnEditValueChanged() const { return FOnEditValueChanged; }
  void SetOnEditValueChanged(const TcxecItemEvent& Value) { FOnEditValueChanged = Value; }
  const TcxecInitEditEvent& OnInitEdit() const { return FOnInitEdit; }
  void SetOnInitEdit(const TcxecInitEditEvent& Value) { FOnInitEdit = Value; }

 protected:
  TcxEditingControl(TComponent* AOwner, const TClassRefs& AClassRefs);
  // Makes the parts in their fixed order; the constructor runs it.
  void CreateSubObjects();
  // Frees them in their fixed order; safe to run more than once.
  void DestroySubObjects();
  // The destruction's first steps: the items forget the control, the parts go.
  void ReleaseParts();

  // The framework's steps.
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DoPaint() override;
  void DoExit() override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void BeginAutoDrag() override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  void WMCancelMode(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;

  // The library control's steps.
  void AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) override;
  TCursor GetCursorAt(Integer X, Integer Y) override;
  bool GetIsFocused() override;
  TScrollStyle GetMouseWheelScrollKind() override;
  void SetInternalControlsParent() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void InitScrollBarsParameters() override;
  bool NeedsScrollPositionCheck(TScrollBarKind AKind) override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;
  void FocusChanged() override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;
  void BoundsChanged() override;
  bool CanDrag(Integer X, Integer Y) override;
  void CancelMouseOperations() override;
  void FontChanged() override;
  bool GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) override;
  bool MayFocus() override;
  void DoDragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  bool StartDragAndDrop(const TPoint& P) override;

  TClassRefs FClassRefs;
  std::unique_ptr<TcxCustomControlController> FController;
  std::unique_ptr<TcxCustomDataController> FDataController;
  Integer FLockUpdate = 0;

 private:
  friend class TcxCustomControlController;
  // Leaving the editor is the control's focus change as well.
  friend class TcxEditingController;
  std::unique_ptr<TcxBrushCache> FBrushCache;
  Integer FChangesCount = 0;
  std::vector<TcxCustomInplaceEditContainer*> FContainerList;
  std::unique_ptr<TcxCustomDesignSelectionHelper> FDesignSelectionHelper;
  std::unique_ptr<TcxDragImageHelper> FDragHelper;
  TPoint FDragPos{};
  std::unique_ptr<TcxCustomEditStyle> FEditStyle;
  bool FIsLayoutChanged = false;
  std::unique_ptr<TcxCustomControlStyles> FStyles;
  bool FSubClassesCreated = false;
  std::unique_ptr<TcxCustomControlViewInfo> FViewInfo;
  TcxCustomDrawViewInfoItemEvent FOnCustomDrawCell;
  TcxecItemEvent FOnEditChanged;
  TcxecItemEvent FOnEdited;
  TcxecEditingEvent FOnEditing;
  TcxecItemEvent FOnEditValueChanged;
  TcxecInitEditEvent FOnInitEdit;
};

// An editing control with the behaviour, data and view options.
class TcxExtEditingControl : public TcxEditingControl, public IcxEditingControlOptions {
  QV_CLASS(TcxExtEditingControl, TcxEditingControl)
 public:
  struct TOptionsClassRefs {
    TcxControlOptionsBehaviorClass OptionsBehaviorClass = nullptr;
    TcxControlOptionsDataClass OptionsDataClass = nullptr;
    TcxControlOptionsViewClass OptionsViewClass = nullptr;
  };

  explicit TcxExtEditingControl(TComponent* AOwner);
  ~TcxExtEditingControl() override;

  IcxEditingControlOptions* GetOptionsInterface() override { return this; }
  Integer GetHintHidePause() override;
  // IcxEditingControlOptions
  TcxControlOptionsBehavior* GetOptionsBehavior() override { return FOptionsBehavior.get(); }
  TcxControlOptionsData* GetOptionsData() override { return FOptionsData.get(); }
  TcxControlOptionsView* GetOptionsView() override { return FOptionsView.get(); }

  TcxControlOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior.get(); }
  TcxControlOptionsData* OptionsData() const { return FOptionsData.get(); }
  // Assigned into the control's own object, which is never replaced.
  void SetOptionsData(TcxControlOptionsData* Value);
  TcxControlOptionsView* OptionsView() const { return FOptionsView.get(); }

  TcxControlOptionsBehaviorClass GetOptionsBehaviorClass() const;
  TcxControlOptionsDataClass GetOptionsDataClass() const;
  TcxControlOptionsViewClass GetOptionsViewClass() const;

 protected:
  TcxExtEditingControl(TComponent* AOwner, const TClassRefs& AClassRefs, const TOptionsClassRefs& AOptionsClassRefs);

 private:
  TOptionsClassRefs FOptionsClassRefs;
  std::unique_ptr<TcxControlOptionsBehavior> FOptionsBehavior;
  std::unique_ptr<TcxControlOptionsData> FOptionsData;
  std::unique_ptr<TcxControlOptionsView> FOptionsView;
};

namespace cxInplaceContainer {

// Min <= Value <= Max.
bool ValueInRange(Integer Value, Integer Min, Integer Max);
// True when Value was in range; otherwise it becomes the bound it passed.
bool CorrectToRange(Integer& Value, Integer Min, Integer Max);
inline Integer SelectValue(bool ACondition, Integer ATrueValue, Integer AFalseValue) {
  return ACondition ? ATrueValue : AFalseValue;
}
// A design environment registers its selection helper here; nothing in the program does.
extern TcxCustomDesignSelectionHelperClass DesignSelectionHelperClass;

}  // namespace cxInplaceContainer
