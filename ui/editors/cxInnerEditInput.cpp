/*
 * Passes the input of an inner edit control on to the container around it and calls nothing when
 * that container is null. Points for moves, button releases and drags are shifted by the inner
 * control's position, so they arrive in the container's coordinates. The key functions let the
 * container act first and then report whether the key is 0.
 */
#include "ui/editors/cxInnerEditInput.h"

#include "ui/controlbase/cxContainer.h"

namespace cxInnerEditInput {

void Click(TcxContainer* AContainer) {
  if (AContainer) TcxContainerAccess::Click(AContainer);
}

void DblClick(TcxContainer* AContainer) {
  if (AContainer) TcxContainerAccess::DblClick(AContainer);
}

void MouseDown(TcxContainer* AContainer, TControl* AInner, TMouseButton Button, TShiftState Shift, Integer X,
               Integer Y) {
  // The point goes on unshifted here, together with AInner.
  if (AContainer) TcxContainerAccess::InnerControlMouseDown(AContainer, AInner, Button, Shift, X, Y);
}

void MouseMove(TcxContainer* AContainer, TControl* AInner, TShiftState Shift, Integer X, Integer Y) {
  // With the inner control at (3, 2), its point (10, 5) becomes (13, 7). AInner must not be null
  // when there is a container.
  if (AContainer) TcxContainerAccess::MouseMove(AContainer, Shift, X + AInner->Left(), Y + AInner->Top());
}

void MouseUp(TcxContainer* AContainer, TControl* AInner, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (AContainer) TcxContainerAccess::MouseUp(AContainer, Button, Shift, X + AInner->Left(), Y + AInner->Top());
}

void DragOver(TcxContainer* AContainer, TControl* AInner, TObject* Source, Integer X, Integer Y, TDragState State,
              bool& Accept) {
  if (AContainer)
    TcxContainerAccess::DragOver(AContainer, Source, X + AInner->Left(), Y + AInner->Top(), State, Accept);
}

void DragDrop(TcxContainer* AContainer, TControl* AInner, TObject* Source, Integer X, Integer Y) {
  if (AContainer) TcxContainerAccess::DragDrop(AContainer, Source, X + AInner->Left(), Y + AInner->Top());
}

void MouseLeave(TcxContainer* AContainer) {
  if (AContainer) AContainer->ShortRefreshContainer(false);
}

bool KeyDown(TcxContainer* AContainer, WORD& Key, TShiftState Shift) {
  if (AContainer) TcxContainerAccess::KeyDown(AContainer, Key, Shift);
  // Key is a reference, so a container that cleared it is seen here.
  return Key == 0;
}

bool KeyPress(TcxContainer* AContainer, Char& Key) {
  if (AContainer) TcxContainerAccess::KeyPress(AContainer, Key);
  return Key == 0;
}

bool KeyUp(TcxContainer* AContainer, WORD& Key, TShiftState Shift) {
  if (AContainer) TcxContainerAccess::KeyUp(AContainer, Key, Shift);
  return Key == 0;
}

}  // namespace cxInnerEditInput
