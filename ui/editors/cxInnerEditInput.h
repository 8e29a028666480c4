#pragma once
// What the platform edit inside an editor's border (the inner text edit and
// the inner memo) hands on to the editor around it: mouse and drags at the
// editor's own point, clicks, and keys, which the editor sees first. A null
// container takes nothing.

#include "framework/Controls.h"

class TcxContainer;

namespace cxInnerEditInput {

void Click(TcxContainer* AContainer);
void DblClick(TcxContainer* AContainer);
void MouseDown(TcxContainer* AContainer, TControl* AInner, TMouseButton Button, TShiftState Shift, Integer X,
               Integer Y);
void MouseMove(TcxContainer* AContainer, TControl* AInner, TShiftState Shift, Integer X, Integer Y);
void MouseUp(TcxContainer* AContainer, TControl* AInner, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
void DragOver(TcxContainer* AContainer, TControl* AInner, TObject* Source, Integer X, Integer Y, TDragState State,
              bool& Accept);
void DragDrop(TcxContainer* AContainer, TControl* AInner, TObject* Source, Integer X, Integer Y);
// The editor's hot look follows the mouse out of its inner control.
void MouseLeave(TcxContainer* AContainer);

// Each hands the key to the editor first and answers whether the editor took
// it (cleared it), so that the inner control stops there.
bool KeyDown(TcxContainer* AContainer, WORD& Key, TShiftState Shift);
bool KeyPress(TcxContainer* AContainer, Char& Key);
bool KeyUp(TcxContainer* AContainer, WORD& Key, TShiftState Shift);

}  // namespace cxInnerEditInput
