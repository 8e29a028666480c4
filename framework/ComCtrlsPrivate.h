#pragma once
// What the common controls' sources share: the published properties of every
// windowed common control, and handing the control's font to its window.

#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "framework/Menus.h"

class TChangeLink;
class TCustomImageList;

namespace qvComCtrls {
void SendFont(TWinControl* Control);
// Puts Value in an image-list slot of Owner, moving the change link and the
// free notification from the old list to the new one.
void SwapImageList(TComponent* Owner, TChangeLink* Link, TCustomImageList*& Slot, TCustomImageList* Value);
}  // namespace qvComCtrls

// The properties every windowed common control publishes.
#define QV_COMCTL_PROPS(Cls) QV_COMCTL_PROPS_ALIGNED(Cls, alNone)
#define QV_COMCTL_PROPS_ALIGNED(Cls, AlignDefault)                                                              \
  QV_PROP_ENUM(Cls, Align, &AlignInfo, AlignDefault),                                                           \
      QV_PROP_SET(Cls, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),                          \
      QV_PROP_BOOL(Cls, Visible, true), QV_PROP_BOOL(Cls, Enabled, true), QV_PROP_INT(Cls, TabOrder, -1),       \
      QV_PROP_CLASS(Cls, Font, TFont), QV_PROP_BOOL(Cls, ParentFont, true), QV_PROP_BOOL(Cls, ShowHint, false), \
      QV_PROP_BOOL(Cls, ParentShowHint, true), QV_PROP_CLASS(Cls, PopupMenu, TPopupMenu),                       \
      QV_PROP_EVENT(Cls, OnMouseDown), QV_PROP_EVENT(Cls, OnMouseUp), QV_PROP_EVENT(Cls, OnMouseMove),          \
      QV_PROP_EVENT(Cls, OnKeyDown), QV_PROP_EVENT(Cls, OnKeyUp), QV_PROP_EVENT(Cls, OnKeyPress),               \
      QV_PROP_EVENT(Cls, OnEnter), QV_PROP_EVENT(Cls, OnExit), QV_PROP_EVENT(Cls, OnResize),                    \
      QV_PROP_EVENT(Cls, OnContextPopup)
