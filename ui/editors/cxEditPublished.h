#pragma once
// The control settings and events that every stand-alone text editor keeps in
// a form description, as entries for its published list. An editor's own
// entries (its value, Properties, Text or TextHint) stay in its own list.

#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "framework/Menus.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxTextEdit.h"

#define CX_EDIT_USUAL_PROPS(Cls)                                                                                      \
  QV_PROP_SET(Cls, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})), QV_PROP_BOOL(Cls, AutoSize, true), \
      QV_PROP_BOOL(Cls, BeepOnEnter, true).WithStored(&cxTextEdit::BeepOnEnterStored),                                \
      QV_PROP_CLASS(Cls, Constraints, TSizeConstraints),                                                              \
      QV_PROP_INT(Cls, DragCursor, crDrag).WithIdents(&CursorIdents),                                                 \
      QV_PROP_ENUM(Cls, DragKind, &DragKindInfo, dkDrag), QV_PROP_ENUM(Cls, DragMode, &DragModeInfo, dmManual),       \
      QV_PROP_BOOL(Cls, Enabled, true), QV_PROP_ENUM(Cls, ImeMode, &ImeModeInfo, imDontCare),                         \
      QV_PROP_STR(Cls, ImeName), QV_PROP_BOOL(Cls, ParentColor, false), QV_PROP_BOOL(Cls, ParentFont, true),          \
      QV_PROP_BOOL(Cls, ParentShowHint, true), QV_PROP_CLASS(Cls, PopupMenu, TPopupMenu),                             \
      QV_PROP_BOOL(Cls, ShowHint, false), QV_PROP_CLASS(Cls, Style, TcxEditStyle),                                    \
      QV_PROP_CLASS(Cls, StyleDisabled, TcxEditStyle), QV_PROP_CLASS(Cls, StyleFocused, TcxEditStyle),                \
      QV_PROP_CLASS(Cls, StyleHot, TcxEditStyle), QV_PROP_INT(Cls, TabOrder, -1), QV_PROP_BOOL(Cls, Visible, true)

#define CX_EDIT_USUAL_EVENTS(Cls)                                                                       \
  QV_PROP_EVENT(Cls, OnClick), QV_PROP_EVENT(Cls, OnContextPopup), QV_PROP_EVENT(Cls, OnDblClick),      \
      QV_PROP_EVENT(Cls, OnDragDrop), QV_PROP_EVENT(Cls, OnDragOver), QV_PROP_EVENT(Cls, OnEditing),    \
      QV_PROP_EVENT(Cls, OnEndDock), QV_PROP_EVENT(Cls, OnEndDrag), QV_PROP_EVENT(Cls, OnEnter),        \
      QV_PROP_EVENT(Cls, OnExit), QV_PROP_EVENT(Cls, OnKeyDown), QV_PROP_EVENT(Cls, OnKeyPress),        \
      QV_PROP_EVENT(Cls, OnKeyUp), QV_PROP_EVENT(Cls, OnMouseDown), QV_PROP_EVENT(Cls, OnMouseEnter),   \
      QV_PROP_EVENT(Cls, OnMouseLeave), QV_PROP_EVENT(Cls, OnMouseMove), QV_PROP_EVENT(Cls, OnMouseUp), \
      QV_PROP_EVENT(Cls, OnStartDock), QV_PROP_EVENT(Cls, OnStartDrag)
