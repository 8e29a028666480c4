// Starting a drag within a control: the threshold loop that tells a drag from a click.
#include "core/ScopeGuard.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxControlsControl.h"

namespace cxControls {

// Decides whether a press becomes a drag, then carries the drag through its life. DetectDragStart
// runs its own message loop under mouse capture and reports moved, released or cancelled. After
// that the control drives one TcxDragAndDropObject: BeginDragAndDrop starts it and takes the
// capture, DoDragAndDrop forwards moves, and FinishDragAndDrop ends it and destroys it.
// FDragAndDropState says whether EndDragAndDrop has work to do, and FFinishingDragAndDrop blocks
// nested finishes.
Integer DetectDragStart(HWND AWnd, const TPoint& AScreenPoint) {
  const Integer threshold = Mouse->DragThreshold();
  const TRect square{AScreenPoint.X - threshold, AScreenPoint.Y - threshold, AScreenPoint.X + threshold,
                     AScreenPoint.Y + threshold};
  // A quit, a GetMessageW error and a lost capture all leave the loop with this value.
  Integer result = cxDragStartCancelled;
  SetCapture(AWnd);
  {
    auto release = ScopeExit([&] {
      // Another window may have taken the capture meanwhile, and it must keep it.
      if (GetCapture() == AWnd) ReleaseCapture();
    });
    MSG msg{};
    bool done = false;
    while (!done && GetCapture() == AWnd) {
      const BOOL got = GetMessageW(&msg, 0, 0, 0);
      if (got == -1) break;
      if (got == 0) {
        // the loop above ours must see the quit too
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (GetCapture() != AWnd) {
        // lost while the loop waited: what woke it belongs to whoever holds the mouse now
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        break;
      }
      switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
          if (msg.wParam == VK_ESCAPE) {
            result = cxDragStartCancelled;
            done = true;
          }
          break;
        case WM_MOUSEMOVE:
          if (msg.hwnd == AWnd) {
            TPoint p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ClientToScreen(AWnd, &p);
            // Right and bottom edges count as outside: with a threshold of 4 around X = 100, 96 to
            // 103 still waits, while 95 or 104 starts the drag.
            if (p.X < square.Left || p.X >= square.Right || p.Y < square.Top || p.Y >= square.Bottom) {
              result = cxDragStartMoved;
              done = true;
            }
          }
          break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
          result = cxDragStartReleased;
          done = true;
          break;
        default: break;
      }
      // The message that settled the result is dispatched too, so the window still sees its own
      // button release or move.
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return result;
}

}  // namespace cxControls

// ---- in-control drag and drop ------------------------------------------------------------

QV_CLASS_IMPL(TcxDragAndDropObject, TObject)

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* AControl)
    : FCanvas(AControl ? AControl->Canvas() : nullptr), FControl(AControl) {}

void TcxDragAndDropObject::SetDirty(bool Value) {
  if (FDirty == Value) return;
  FDirty = Value;
  DirtyChanged();
}

TPoint TcxDragAndDropObject::GetCursorClientPos() { return FControl->ScreenToClient(cxControls::ReadCursorPosition()); }

TCursor TcxDragAndDropObject::GetDragDropCursor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }

void TcxDragAndDropObject::DragAndDrop(const TPoint&, bool& Accepted) {
  SetDirty(false);
  Screen->SetCursor(GetDragDropCursor(Accepted));
}

void TcxDragAndDropObject::DoBeginDragAndDrop() {
  CurMousePos = GetCursorClientPos();
  PrevMousePos = CurMousePos;
  BeginDragAndDrop();
}

// The positions shift before the virtual call, so an override can take CurMousePos minus
// PrevMousePos as the step. On the first move PrevMousePos is the position read at the start.
void TcxDragAndDropObject::DoDragAndDrop(const TPoint& P, bool& Accepted) {
  PrevMousePos = CurMousePos;
  CurMousePos = P;
  DragAndDrop(P, Accepted);
}

void TcxDragAndDropObject::DoEndDragAndDrop(bool Accepted) {
  EndDragAndDrop(Accepted);
  AfterDragAndDropEnd(Accepted);
}

TcxDragAndDropObjectClass TcxControl::GetDragAndDropObjectClass() { return FDragAndDropObjectClass; }

TcxDragAndDropObject* TcxControl::CreateDragAndDropObject() {
  TcxDragAndDropObjectClass cls = GetDragAndDropObjectClass();
  return cls ? cls(this) : new TcxDragAndDropObject(this);
}

TcxDragAndDropObject* TcxControl::DragAndDropObject() {
  if (!FDragAndDropObject) FDragAndDropObject.reset(CreateDragAndDropObject());
  return FDragAndDropObject.get();
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // A normal finish also passes through ddsNone, and the flag keeps it from being treated as a
  // cancellation.
  if (Value == ddsNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

void TcxControl::BeginDragAndDrop() {
  DragAndDropObject()->DoBeginDragAndDrop();
  SetMouseCapture(true);
  FDragAndDropPrevCursor = Screen->Cursor();
  // Set last: until then FinishDragAndDrop would not call EndDragAndDrop.
  SetDragAndDropState(ddsInProcess);
}

void TcxControl::DoDragAndDrop(const TPoint& P, bool& Accepted) { DragAndDropObject()->DoDragAndDrop(P, Accepted); }

// State, cursor and capture are restored before the object's end code runs, so that code already
// finds the control out of the drag.
void TcxControl::EndDragAndDrop(bool Accepted) {
  SetDragAndDropState(ddsNone);
  Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->DoEndDragAndDrop(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  // the next operation gets a new object, however this one ends
  struct TReset {
    TcxControl* Self;
    ~TReset() {
      // The object goes while the flag is still set, so a finish requested from its destructor
      // returns at once.
      Self->FDragAndDropObject.reset();
      Self->FFinishingDragAndDrop = false;
    }
  } reset{this};
  if (FDragAndDropState == ddsInProcess)
    EndDragAndDrop(Accepted);
  else
    SetDragAndDropState(ddsNone);
}
