#pragma once
// The modal drag by which a user who customizes the bars moves or copies an
// item link to another place, drops a command onto a bar, removes a link by
// dropping it outside every bar, or switches the group separator in front of
// a link. One drag info belongs to each manager.

#include <cstdint>

#include "core/Classes.h"
#include "platform/WinTypes.h"

class TcxObjectLink;
class TCustomzqBarControl;
class TzqBarItem;
class TzqBarItemControl;
class TzqBarItemLink;
class TzqBarItemLinks;
class TzqBarManager;

enum TzqBarDraggingState { dsNoDrag, dsNoDrop, dsBeginGroup, dsCategory, dsCopy, dsDrag };

// What the drag asks of the customization form's category list, while a
// command is dragged out of that form at design time.
class IzqBarDragCategoryList {
 public:
  virtual ~IzqBarDragCategoryList() = default;
  virtual HWND CategoryListHandle() = 0;
  // -1 when no item lies under the client point.
  virtual Integer CategoryItemAtPos(const TPoint& AClientPoint) = 0;
  virtual Integer CategoryCount() = 0;
  virtual Integer CategoryItemIndex() = 0;
  virtual void SetCategoryItemIndex(Integer AIndex) = 0;
};

class TzqBarDragInfo : public TObject {
  QV_CLASS(TzqBarDragInfo, TObject)
 public:
  explicit TzqBarDragInfo(TzqBarManager* ABarManager);
  ~TzqBarDragInfo() override;

  // Records the dragged command and link, and takes the mouse capture.
  void BeginDrag(TzqBarItem* AItem, TzqBarItemLink* ALink);
  // The modal loop; returns when the button is released or the drag is cancelled.
  void HandleDragging();
  void DragDrop();
  void EndDrag();
  // BeginDrag took the capture and EndDrag has not run yet.
  bool IsRunning() const { return FCaptureWnd != nullptr; }
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();

  TzqBarItemControl* DraggingControl() const;
  TzqBarItem* DraggingItem() const { return FDraggingItem; }
  void SetDraggingItem(TzqBarItem* Value) { FDraggingItem = Value; }
  TzqBarItemLink* DraggingItemLink() const { return FDraggingItemLink; }
  void SetDraggingItemLink(TzqBarItemLink* Value) { FDraggingItemLink = Value; }
  HWND DraggingItemLinkParentHandle() const { return FDraggingItemLinkParentHandle; }
  void SetDraggingItemLinkParentHandle(HWND Value) { FDraggingItemLinkParentHandle = Value; }
  TzqBarDraggingState DraggingState() const { return FDraggingState; }
  void SetDraggingState(TzqBarDraggingState Value);
  TCustomzqBarControl* DragOverBarControl() const;
  void SetDragOverBarControl(TCustomzqBarControl* Value);
  TzqBarItemLinks* DragOverBarItemLinks() const;
  TzqBarItemControl* DragOverItemControl() const;
  TzqBarItemLink* DragOverItemLink() const { return FDragOverItemLink; }
  void SetDragOverItemLink(TzqBarItemLink* Value);
  bool DragOverBeginGroup() const { return FDragOverBeginGroup; }
  void SetDragOverBeginGroup(bool Value);
  bool DragOverFirstPart() const { return FDragOverFirstPart; }
  void SetDragOverFirstPart(bool Value);
  bool DragOverVerticalDirection() const { return FDragOverVerticalDirection; }
  void SetDragOverVerticalDirection(bool Value);

  bool IsDropPossible() const;
  bool IsCopying() const;
  // A drop here would leave the dragged link where it is.
  bool IsPositionUnchanged() const;
  // Where the insertion mark stands now; empty while it is hidden.
  bool DragLineVisible() const { return FDragLineVisible; }
  TRect DragLineRect() const { return FDragLineRect; }
  bool DragLineFirstPart() const { return FDragLineFirstPart; }
  // Draws (or, drawn again, erases) the insertion mark on the canvas of its bar.
  void DrawDragLine();
  void UpdateDragTarget(TPoint& AScreenPoint);

 private:
  void MouseMove();
  void UpdateFeedback();
  void SetDragLineVisible(bool AShow);
  void CalcDragLinePlace();
  TCustomzqBarControl* DragLineBarControl() const;
  IzqBarDragCategoryList* CategoryList() const;
  void DeleteDraggedLink();
  void ToggleBeginGroup();
  void ApplyCategory();
  void InsertDraggedLink();
  TPoint CursorInDraggedLink() const;

  TzqBarManager* FBarManager;
  Integer FLockCount = 0;
  bool FModified = false;
  HWND FCaptureWnd = nullptr;
  int16_t FDefaultCursor = 0;  // the screen's cursor (a TCursor) when the drag began
  TPoint FDragDownPoint{};
  bool FDragLineVisible = false;
  TcxObjectLink* FDragLineBarControlLink = nullptr;
  bool FDragLineFirstPart = false;
  TRect FDragLineRect{};
  bool FDragLineVerticalDirection = false;
  TzqBarItem* FDraggingItem = nullptr;
  TzqBarItemLink* FDraggingItemLink = nullptr;
  HWND FDraggingItemLinkParentHandle = nullptr;
  TzqBarDraggingState FDraggingState = dsNoDrag;
  bool FDragOverFirstPart = false;
  bool FDragOverBeginGroup = false;
  bool FDragOverVerticalDirection = false;
  TcxObjectLink* FDragOverBarControlLink = nullptr;
  TzqBarItemLink* FDragOverItemLink = nullptr;
};

namespace zqBar {
// The sub-menu editor's window while it is open; nil until the editor's unit fills the slot.
extern HWND (*SubMenuEditorWindow)();
// The customization form's category list while a command is dragged out of
// that form; nil until the customization units fill the slot.
extern IzqBarDragCategoryList* (*DragCategoryList)(TzqBarManager* ABarManager);
// The framework's activation message that the sub-menu editor receives when a drag moves over it.
constexpr UINT CM_SUBMENUEDITORACTIVATE = 0xB000;
}  // namespace zqBar

namespace zqBarDrag {
// Fills the bar windows' slot of the link drag; the bar unit calls it at its start.
void RegisterDrag();
void UnregisterDrag();
}  // namespace zqBarDrag
