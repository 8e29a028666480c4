// The item options, the control's view, data and behaviour options and the
// item styles.

#include "ui/vgrid/cxInplaceContainerOptions.h"

#include "ui/vgrid/cxInplaceContainerControl.h"
#include "core/TypInfo.h"
#include "framework/StdCtrls.h"
#include "ui/vgrid/cxInplaceContainerItems.h"

namespace {
// Holds the settings of single items and of the whole control and passes each change on to
// whatever it affects. Setters ignore an equal value, store a new one and then notify: item
// options through their item, view options by a layout change of the control, behaviour options
// through its controller. Switching a feature off also ends it where it is in use, such as an open
// editor or a running search. Owners are found by a checked cast, so the options can also be used
// without a control and then just keep their fields.
const char16_t* const kItemShowEditButtonsNames[] = {u"eisbDefault", u"eisbNever", u"eisbAlways"};
const char16_t* const kControlShowEditButtonsNames[] = {u"ecsbAlways", u"ecsbFocused", u"ecsbNever"};

// Gives null when the owner is not an editing control, which the callers in this file check before
// using the result.
TcxEditingControl* ControlOf(const TcxOwnedPersistent* AOptions) {
  return dynamic_cast<TcxEditingControl*>(AOptions->Owner());
}

constexpr TPropInfo OptionsDataProps[] = {
    QV_PROP_BOOL(TcxControlOptionsData, CancelOnExit, true),
    QV_PROP_BOOL(TcxControlOptionsData, Editing, true),
};
}  // namespace

namespace {
// ScrollBars is the odd one out: its accessors go to the control and no field here backs it.
const TPropInfo OptionsViewProps[] = {
    QV_PROP_BOOL(TcxControlOptionsView, CellAutoHeight, false),
    QV_PROP_BOOL(TcxControlOptionsView, CellEndEllipsis, false),
    QV_PROP_INT(TcxControlOptionsView, CellTextMaxLineCount, 0),
    QV_PROP_ENUM(TcxControlOptionsView, ScrollBars, &ScrollStyleInfo, TScrollStyle::ssBoth),
    QV_PROP_ENUM(TcxControlOptionsView, ShowEditButtons, &cxEditingControlEditShowButtonsInfo, ecsbNever),
};
const TPropInfo OptionsBehaviorProps[] = {
    QV_PROP_BOOL(TcxControlOptionsBehavior, AlwaysShowEditor, false),
    QV_PROP_BOOL(TcxControlOptionsBehavior, CellHints, false),
    QV_PROP_BOOL(TcxControlOptionsBehavior, GoToNextCellOnEnter, false),
    QV_PROP_BOOL(TcxControlOptionsBehavior, GoToNextCellOnTab, false),
    QV_PROP_INT(TcxControlOptionsBehavior, HintHidePause, 0),
    QV_PROP_BOOL(TcxControlOptionsBehavior, ImmediateEditor, true),
};
}  // namespace

// The count has to equal the length of the name array, here and in the next table; a name added to
// one needs the number raised as well.
const TEnumInfo cxEditItemShowEditButtonsInfo{u"TcxEditItemShowEditButtons", kItemShowEditButtonsNames, 3};
const TEnumInfo cxEditingControlEditShowButtonsInfo{u"TcxEditingControlEditShowButtons", kControlShowEditButtonsNames,
                                                    3};

QV_CLASS_IMPL(TcxCustomEditContainerItemOptions, TcxOwnedPersistent)
QV_CLASS_IMPL_PUBLISHED(TcxControlOptionsView, TcxOwnedPersistent, OptionsViewProps)
QV_CLASS_IMPL_PUBLISHED(TcxControlOptionsData, TcxOwnedPersistent, OptionsDataProps)
QV_CLASS_IMPL_PUBLISHED(TcxControlOptionsBehavior, TcxOwnedPersistent, OptionsBehaviorProps)
QV_CLASS_IMPL(TcxEditContainerStyles, TcxStyles)
QV_CLASS_IMPL(TcxCustomDesignSelectionHelper, TObject)

// ---- item options ---------------------------------------------------------------------

TcxCustomInplaceEditContainer* TcxCustomEditContainerItemOptions::Item() const {
  return dynamic_cast<TcxCustomInplaceEditContainer*>(Owner());
}

// Goes through the item's virtual Changed, so a descendant item can react in its own way; by
// default it ends in the control's SizeChanged.
void TcxCustomEditContainerItemOptions::Changed() {
  if (TcxCustomInplaceEditContainer* item = Item()) item->Changed();
}

void TcxCustomEditContainerItemOptions::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Switching editing off closes the editor if this item has it open, while switching it on opens
  // nothing. The flag is stored first, so code that runs during the closing already finds the item
  // not editable.
  if (!Value)
    if (TcxCustomInplaceEditContainer* item = Item()) item->SetEditing(false);
}

void TcxCustomEditContainerItemOptions::SetFiltering(bool Value) {
  if (FFiltering == Value) return;
  FFiltering = Value;
  Changed();
}

void TcxCustomEditContainerItemOptions::SetFocusing(bool Value) {
  if (FFocusing == Value) return;
  FFocusing = Value;
  // An item that may no longer take the focus gives it up at once; another item's focus is
  // untouched, as SetFocused checks who holds it.
  if (!Value)
    if (TcxCustomInplaceEditContainer* item = Item()) item->SetFocused(false);
}

void TcxCustomEditContainerItemOptions::SetIncSearch(bool Value) {
  if (FIncSearch == Value) return;
  // The item is asked first because CancelIncSearching stops the controller's search whichever
  // item it runs in. The search ends before the flag changes, so it is still allowed while it is
  // being cancelled.
  if (!Value)
    if (TcxCustomInplaceEditContainer* item = Item(); item && item->IsIncSearching()) item->CancelIncSearching();
  FIncSearch = Value;
}

void TcxCustomEditContainerItemOptions::SetShowEditButtons(TcxEditItemShowEditButtons Value) {
  if (FShowEditButtons == Value) return;
  FShowEditButtons = Value;
  Changed();
}

void TcxCustomEditContainerItemOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditContainerItemOptions*>(Source);
  if (!src) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  // Flags with a follow-up go through their setters, so copying Editing as false also closes an
  // open editor here. The remaining ones are copied straight into the fields.
  FCustomizing = src->FCustomizing;
  SetEditing(src->FEditing);
  SetFiltering(src->FFiltering);
  SetFocusing(src->FFocusing);
  SetIncSearch(src->FIncSearch);
  FMoving = src->FMoving;
  SetShowEditButtons(src->FShowEditButtons);
  FSorting = src->FSorting;
  FTabStop = src->FTabStop;
}

// ---- view options ---------------------------------------------------------------------

TcxEditingControl* TcxControlOptionsView::EditingControl() const { return ControlOf(this); }

// Each setter that sees a new value asks for its own layout, so Assign can cause several in a row
// unless the caller holds an update lock on the control.
void TcxControlOptionsView::Changed() {
  if (TcxEditingControl* control = EditingControl()) control->LayoutChanged();
}

void TcxControlOptionsView::SetCellAutoHeight(bool Value) {
  if (FCellAutoHeight == Value) return;
  FCellAutoHeight = Value;
  Changed();
}

void TcxControlOptionsView::SetCellEndEllipsis(bool Value) {
  if (FCellEndEllipsis == Value) return;
  FCellEndEllipsis = Value;
  Changed();
}

void TcxControlOptionsView::SetCellTextMaxLineCount(Integer Value) {
  if (FCellTextMaxLineCount == Value) return;
  FCellTextMaxLineCount = Value;
  Changed();
}

// Reads the control's own setting, so there is no second copy to keep in step. Without a control
// the answer is ssBoth, the default given in the property table.
TScrollStyle TcxControlOptionsView::ScrollBars() const {
  TcxEditingControl* control = EditingControl();
  return control ? control->ScrollBars() : TScrollStyle::ssBoth;
}

void TcxControlOptionsView::SetScrollBars(TScrollStyle Value) {
  // With no control there is nowhere to keep the value, and it is dropped.
  if (TcxEditingControl* control = EditingControl()) control->SetScrollBars(Value);
}

void TcxControlOptionsView::SetShowEditButtons(TcxEditingControlEditShowButtons Value) {
  if (FShowEditButtons == Value) return;
  FShowEditButtons = Value;
  Changed();
}

void TcxControlOptionsView::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxControlOptionsView*>(Source);
  if (!src) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  SetCellAutoHeight(src->FCellAutoHeight);
  SetCellEndEllipsis(src->FCellEndEllipsis);
  SetCellTextMaxLineCount(src->FCellTextMaxLineCount);
  // Read from the source's control and written to this one's, since neither options object stores
  // it.
  SetScrollBars(src->ScrollBars());
  SetShowEditButtons(src->FShowEditButtons);
}

// ---- data options ---------------------------------------------------------------------

TcxEditingControl* TcxControlOptionsData::EditingControl() const { return ControlOf(this); }

void TcxControlOptionsData::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Closes the editor of whichever item has it, unlike the item option, which touches only its own
  // item. The control may not have a controller, hence the second check.
  if (!Value)
    if (TcxEditingControl* control = EditingControl(); control && control->Controller())
      control->Controller()->SetEditingItem(nullptr);
  Changed();
}

void TcxControlOptionsData::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxControlOptionsData*>(Source);
  if (!src) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  // Copied directly because no work follows from it, while Editing goes through its setter so that
  // an open editor is closed.
  FCancelOnExit = src->FCancelOnExit;
  SetEditing(src->FEditing);
}

// ---- behaviour options ------------------------------------------------------------------

TcxEditingControl* TcxControlOptionsBehavior::EditingControl() const { return ControlOf(this); }

// Behaviour affects how the controller reacts and not the layout, so the controller is told and no
// new layout is requested from here. Without a controller the change is just stored.
void TcxControlOptionsBehavior::Changed() {
  TcxEditingControl* control = EditingControl();
  if (control && control->Controller()) control->Controller()->BehaviorChanged();
}

// Shared body for flags that need nothing beyond the notification. The field comes by reference,
// so the caller picks which one is compared and written.
void TcxControlOptionsBehavior::SetFlag(bool& AField, bool Value) {
  if (AField == Value) return;
  AField = Value;
  Changed();
}

void TcxControlOptionsBehavior::SetGoToNextCellOnTab(bool Value) {
  if (FGoToNextCellOnTab == Value) return;
  FGoToNextCellOnTab = Value;
  // The control's key set has to follow the flag. It is read, changed by Tab alone and written
  // back, which keeps the other keys the control asked for. This happens before Changed, so the
  // controller is told when both agree.
  if (TcxEditingControl* control = EditingControl()) {
    TcxKeys keys = control->Keys();
    if (Value)
      keys += kTab;
    else
      keys -= kTab;
    control->SetKeys(keys);
  }
  Changed();
}

void TcxControlOptionsBehavior::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxControlOptionsBehavior*>(Source);
  if (!src) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  SetAlwaysShowEditor(src->FAlwaysShowEditor);
  SetCellHints(src->FCellHints);
  SetFocusCellOnCycle(src->FFocusCellOnCycle);
  SetFocusFirstCellOnNewRecord(src->FFocusFirstCellOnNewRecord);
  SetGoToNextCellOnEnter(src->FGoToNextCellOnEnter);
  // Goes through the setter so that the key set of this object's own control is updated along with
  // the flag.
  SetGoToNextCellOnTab(src->FGoToNextCellOnTab);
  // A plain number that is read when needed, so it is copied without a notification.
  FHintHidePause = src->FHintHidePause;
  SetImmediateEditor(src->FImmediateEditor);
}

// ---- item styles ----------------------------------------------------------------------

TcxCustomInplaceEditContainer* TcxEditContainerStyles::Container() const {
  // The cast removes const only because GetOwner is not a const method; nothing is changed through
  // it. Null comes back when the owner is not an item container.
  return dynamic_cast<TcxCustomInplaceEditContainer*>(const_cast<TcxEditContainerStyles*>(this)->GetOwner());
}

TcxEditingControl* TcxEditContainerStyles::Control() const {
  TcxCustomInplaceEditContainer* c = Container();
  return c ? c->EditingControl() : nullptr;
}

// Looks up the chain from styles to item to control and gives null as soon as one link is missing,
// for instance while the item is not attached to a control.
TcxCustomControlStyles* TcxEditContainerStyles::ControlStyles() const {
  TcxEditingControl* control = Control();
  return control ? control->Styles() : nullptr;
}

void TcxEditContainerStyles::Assign(TPersistent* Source) {
  // The content style is copied here for a source of the same class; the inherited Assign then
  // runs for every source and deals with the rest.
  if (auto* src = dynamic_cast<TcxEditContainerStyles*>(Source)) SetContent(src->Content());
  TcxStyles::Assign(Source);
}

// The inherited handling comes first, so the styles are up to date when the control recalculates.
// A style can change the font and with it the cell sizes, which is why the control is told of a
// size change.
void TcxEditContainerStyles::NotifyChanged(Integer Index) {
  TcxStyles::NotifyChanged(Index);
  if (TcxEditingControl* control = Control()) control->SizeChanged();
}
