#pragma once
// Published property lists that several editors share, so that a form
// description keeps the same settings for each of them.

#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "framework/Menus.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxTextEdit.h"

// The control settings and events a stand-alone editor publishes besides
// its properties, styles and text. The defaults are those of a new editor.
#define QV_EDIT_CONTROL_PROPS(Cls)                                                                                    \
  QV_PROP_SET(Cls, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})), QV_PROP_BOOL(Cls, AutoSize, true), \
      QV_PROP_CLASS(Cls, Constraints, TSizeConstraints),                                                              \
      QV_PROP_INT(Cls, DragCursor, crDrag).WithIdents(&CursorIdents),                                                 \
      QV_PROP_ENUM(Cls, DragKind, &DragKindInfo, dkDrag), QV_PROP_ENUM(Cls, DragMode, &DragModeInfo, dmManual),       \
      QV_PROP_BOOL(Cls, Enabled, true), QV_PROP_BOOL(Cls, ParentColor, false), QV_PROP_BOOL(Cls, ParentFont, true),   \
      QV_PROP_BOOL(Cls, ParentShowHint, true), QV_PROP_CLASS(Cls, PopupMenu, TPopupMenu),                             \
      QV_PROP_BOOL(Cls, ShowHint, false), QV_PROP_INT(Cls, TabOrder, -1), QV_PROP_BOOL(Cls, TabStop, true),           \
      QV_PROP_BOOL(Cls, Visible, true), QV_PROP_EVENT(Cls, OnClick), QV_PROP_EVENT(Cls, OnContextPopup),              \
      QV_PROP_EVENT(Cls, OnDblClick), QV_PROP_EVENT(Cls, OnDragDrop), QV_PROP_EVENT(Cls, OnDragOver),                 \
      QV_PROP_EVENT(Cls, OnEndDock), QV_PROP_EVENT(Cls, OnEndDrag), QV_PROP_EVENT(Cls, OnEnter),                      \
      QV_PROP_EVENT(Cls, OnExit), QV_PROP_EVENT(Cls, OnKeyDown), QV_PROP_EVENT(Cls, OnKeyPress),                      \
      QV_PROP_EVENT(Cls, OnKeyUp), QV_PROP_EVENT(Cls, OnMouseDown), QV_PROP_EVENT(Cls, OnMouseEnter),                 \
      QV_PROP_EVENT(Cls, OnMouseLeave), QV_PROP_EVENT(Cls, OnMouseMove), QV_PROP_EVENT(Cls, OnMouseUp),               \
      QV_PROP_EVENT(Cls, OnStartDock), QV_PROP_EVENT(Cls, OnStartDrag)

// What a stand-alone text editor publishes besides the control settings:
// its styles, the Enter beep, the input method and the editing event.
#define QV_EDIT_TEXT_PROPS(Cls)                                                                   \
  QV_PROP_CLASS(Cls, Style, TcxEditStyle), QV_PROP_CLASS(Cls, StyleDisabled, TcxEditStyle),       \
      QV_PROP_CLASS(Cls, StyleFocused, TcxEditStyle), QV_PROP_CLASS(Cls, StyleHot, TcxEditStyle), \
      QV_PROP_BOOL(Cls, BeepOnEnter, true).WithStored(&cxTextEdit::BeepOnEnterStored),            \
      QV_PROP_ENUM(Cls, ImeMode, &ImeModeInfo, imDontCare), QV_PROP_STR(Cls, ImeName), QV_PROP_EVENT(Cls, OnEditing)

// The published settings of a combo box kind; AItems is the entry that
// stores its items. Its users include cxTextEdit.h, cxMaskEdit.h and
// cxDropDownEdit.h for the enumerations and stored tests named here.
#define QV_COMBO_PROPERTIES_PROPS(Cls, AItems)                                                                         \
  QV_PROP_CLASS(Cls, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),                            \
      QV_PROP_CLASS(Cls, AssignedValues, TcxTextEditPropertiesValues), QV_PROP_BOOL(Cls, AutoSelect, true),            \
      QV_PROP_BOOL(Cls, BeepOnError, false),                                                                           \
      QV_PROP_CLASS(Cls, ButtonGlyph, TBitmap).WithStored(&cxDropDownEdit::ButtonGlyphStored),                         \
      QV_PROP_BOOL(Cls, CaseInsensitive, true), QV_PROP_ENUM(Cls, CharCase, &EditCharCaseInfo, ecNormal),              \
      QV_PROP_INT(Cls, ClearKey, 0), QV_PROP_BOOL(Cls, DropDownAutoWidth, true),                                       \
      QV_PROP_ENUM(Cls, DropDownListStyle, &cxEditDropDownListStyleInfo, lsEditList),                                  \
      QV_PROP_INT(Cls, DropDownRows, 8), QV_PROP_BOOL(Cls, DropDownSizeable, false),                                   \
      QV_PROP_INT(Cls, DropDownWidth, 0), QV_PROP_BOOL(Cls, HideSelection, true),                                      \
      QV_PROP_BOOL(Cls, IgnoreMaskBlank, false), QV_PROP_ENUM(Cls, ImeMode, &ImeModeInfo, imDontCare),                 \
      QV_PROP_STR(Cls, ImeName), QV_PROP_BOOL(Cls, ImmediateDropDownWhenActivated, false),                             \
      QV_PROP_BOOL(Cls, ImmediateDropDownWhenKeyPressed, true), QV_PROP_BOOL(Cls, ImmediatePost, false),               \
      QV_PROP_BOOL(Cls, ImmediateUpdateText, false), QV_PROP_BOOL(Cls, IncrementalSearch, true),                       \
      QV_PROP_INT(Cls, ItemHeight, 0), AItems, QV_PROP_ENUM(Cls, MaskKind, &cxEditMaskKindInfo, emkStandard),          \
      QV_PROP_STR(Cls, EditMask), QV_PROP_INT(Cls, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored), \
      QV_PROP_BOOL(Cls, OEMConvert, false), QV_PROP_ENUM(Cls, PopupAlignment, &AlignmentInfo, taLeftJustify),          \
      QV_PROP_BOOL(Cls, PostPopupValueOnTab, false),                                                                   \
      QV_PROP_BOOL(Cls, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),                          \
      QV_PROP_BOOL(Cls, Revertable, false), QV_PROP_BOOL(Cls, Sorted, false),                                          \
      QV_PROP_BOOL(Cls, UseLeftAlignmentOnEditing, true)                                                               \
          .NoDefault()                                                                                                 \
          .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),                                                   \
      QV_PROP_BOOL(Cls, ValidateOnEnter, true), QV_PROP_EVENT(Cls, OnChange), QV_PROP_EVENT(Cls, OnCloseUp),           \
      QV_PROP_EVENT(Cls, OnDrawItem), QV_PROP_EVENT(Cls, OnEditValueChanged), QV_PROP_EVENT(Cls, OnInitPopup),         \
      QV_PROP_EVENT(Cls, OnMeasureItem), QV_PROP_EVENT(Cls, OnNewLookupDisplayText), QV_PROP_EVENT(Cls, OnPopup),      \
      QV_PROP_EVENT(Cls, OnValidate)
