// The combo box: the drop-down editor whose popup lists the items of its
// settings, sized to whole rows, with rows and the editor's item drawn by
// the settings' events when asked; and the unit's registrations.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Graphics.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/cxScrollBar.h"

namespace {

// Builds the combo box from its settings, popup list, lookup data, popup window, drawing data and
// editor. To size the popup, the window asks the editor, the editor asks the lookup data, and that
// adds up the row heights given by the list box. A pick in the list closes the popup with crEnter,
// while typed text goes through the inner edit's change handler to the lookup data. Two flags keep
// the mouse and the list apart: the editor's PopupMouseMoveLocked swallows one mouse move, and the
// list's FMouseTracking marks row changes that the mouse itself caused. Drawing and measuring
// events are taken from both Properties and ActiveProperties.
const char16_t* const kDropDownListStyleNames[] = {u"lsEditFixedList", u"lsEditList", u"lsFixedList"};

}  // namespace

// The names are found by the enumerator's ordinal, so their order must follow the enumeration, and
// the count must equal the length of the array.
const TEnumInfo cxEditDropDownListStyleInfo{u"TcxEditDropDownListStyle", kDropDownListStyleNames, 3};

namespace {

constexpr TPropInfo ComboPropertiesProps[] = {
    QV_COMBO_PROPERTIES_PROPS(TcxComboBoxProperties, QV_PROP_CLASS(TcxComboBoxProperties, Items, TStrings)),
};

const TPropInfo ComboBoxProps[] = {
    QV_PROP_CLASS_RO(TcxComboBox, Properties, TcxComboBoxProperties),
    // Read from a form but never written: the stored text already names the
    // item, and an index saved beside it could contradict an edited text.
    QV_PROP_INT(TcxComboBox, ItemIndex, -1).WithStored([](TObject*) { return false; }),
    QV_PROP_STR(TcxComboBox, Text),
    QV_PROP_STR(TcxComboBox, TextHint),
    QV_EDIT_TEXT_PROPS(TcxComboBox),
    QV_EDIT_CONTROL_PROPS(TcxComboBox),
};

}  // namespace

QV_CLASS_IMPL(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxComboBoxProperties, TcxCustomComboBoxProperties, ComboPropertiesProps)
QV_CLASS_IMPL(TcxCustomComboBoxListBox, TcxCustomEditListBox)
QV_CLASS_IMPL(TcxComboBoxListBox, TcxCustomComboBoxListBox)
QV_CLASS_IMPL(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
QV_CLASS_IMPL(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
QV_CLASS_IMPL(TcxCustomComboBoxViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
QV_CLASS_IMPL(TcxCustomComboBoxInnerEdit, TcxCustomDropDownInnerEdit)
QV_CLASS_IMPL(TcxCustomComboBox, TcxCustomDropDownEdit)
QV_CLASS_IMPL_PUBLISHED(TcxComboBox, TcxCustomComboBox, ComboBoxProps)
QV_CLASS_IMPL(TcxFilterComboBoxHelper, TcxFilterDropDownEditHelper)

// ---- properties ------------------------------------------------------------------------------

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {}

void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  // The cast gives null for a null source or for settings of another kind. Those go to the base
  // alone, and the combo box fields keep their values.
  auto* source = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  if (!source) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  // Several setters below call Changed, so the update pair brackets them as one change. The scope
  // guard runs EndUpdate even when the inherited Assign throws.
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxCustomDropDownEditProperties::Assign(Source);
  SetDropDownListStyle(source->FDropDownListStyle);
  SetDropDownRows(source->FDropDownRows);
  SetItemHeight(source->FItemHeight);
  FRevertable = source->FRevertable;
  FOnDrawItem = source->FOnDrawItem;
  FOnMeasureItem = source->FOnMeasureItem;
}

TcxEditEditingStyle TcxCustomComboBoxProperties::GetEditingStyle() {
  // The names cross over here: lsEditFixedList gives esEditList, while lsEditList falls to the
  // default and gives esEdit, the style with free text. Code that asks for esEdit therefore means
  // lsEditList.
  switch (FDropDownListStyle) {
    case lsEditFixedList: return esEditList;
    case lsFixedList: return esFixedList;
    default: return esEdit;
  }
}

TClass TcxCustomComboBoxProperties::GetLookupDataClass() { return TcxComboBoxLookupData::StaticClass(); }

TcxCustomEditPopupWindowNew TcxCustomComboBoxProperties::GetPopupWindowClass() { return &TcxComboBoxPopupWindow::New; }

TcxEditViewDataClass TcxCustomComboBoxProperties::GetViewDataClass() { return &TcxCustomComboBoxViewData::New; }

// The view data casts its view info to TcxCustomComboBoxViewInfo without a check, so a descendant
// that overrides this must still return that class or one derived from it.
TcxContainer::TViewInfoFactory TcxCustomComboBoxProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxCustomComboBoxViewInfo; };
}

TcxEditClassRef TcxCustomComboBoxProperties::GetContainerClass() {
  return {TcxComboBox::StaticClass(), &TcxComboBox::New};
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  if (Value == FDropDownListStyle) return;
  FDropDownListStyle = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetDropDownRows(Integer Value) {
  // Zero and negative counts are ignored: after 8, setting 0 leaves 8. No change is reported, as
  // the count is read when the popup is measured.
  if (Value > 0) FDropDownRows = Value;
}

// Values are not checked here. Zero or less means no fixed height, and the list box then falls
// back to its own row height.
void TcxCustomComboBoxProperties::SetItemHeight(Integer Value) {
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  Changed();
}

// ---- the list boxes --------------------------------------------------------------------------

TcxCustomComboBoxListBox::TcxCustomComboBoxListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
}

// Gives null when there is no editor or it is not a combo box, so callers test the result before
// using it.
TcxCustomComboBox* TcxCustomComboBoxListBox::ComboBox() { return dynamic_cast<TcxCustomComboBox*>(GetEdit()); }

void TcxCustomComboBoxListBox::CreateParams(TCreateParams& Params) {
  TcxCustomEditListBox::CreateParams(Params);
  TcxCustomComboBox* combo = ComboBox();
  // CS_HREDRAW makes Windows repaint the whole list when its width changes, since what a handler
  // draws may depend on the row's width. The style is read when the window is created, so a
  // handler assigned later has no effect on an existing window.
  if (combo && combo->HasDrawItemHandler()) Params.WindowClass.style |= CS_HREDRAW;
}

bool TcxCustomComboBoxListBox::DoDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  TcxCustomComboBox* combo = ComboBox();
  // Returning false leaves the row to the default drawing; true reports that the events have drawn
  // it.
  if (!combo || !combo->HasDrawItemHandler()) return false;
  combo->DoDrawItem(Canvas(), AIndex, ARect, AState);
  return true;
}

String TcxCustomComboBoxListBox::GetItemText(Integer AIndex) {
  TcxCustomTextEdit* edit = GetEdit();
  // The lookup data supplies the text where there is one, so the rows show what the editor would;
  // the list's own strings are the fallback.
  return edit && edit->LookupData() ? edit->LookupData()->GetItem(AIndex) : TcxCustomEditListBox::GetItemText(AIndex);
}

// Whole rows: with a maximum, the rows that fit below it (at least one).
Integer TcxCustomComboBoxListBox::GetHeight(Integer ARowCount, Integer AMaxHeight) {
  Integer height = 0;
  for (Integer i = 0; i < ARowCount; ++i) {
    const Integer row = GetItemHeight(i);
    // With rows of 16 and a maximum of 100, six rows make 96 and a seventh would make 112, so the
    // result is 96. The test on i lets the first row through even if it alone is too tall. A
    // maximum of 0 means no limit, and no rows give 0.
    if (AMaxHeight > 0 && i > 0 && height + row > AMaxHeight) break;
    height += row;
  }
  return height;
}

void TcxCustomComboBoxListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomComboBox* combo = ComboBox();
  // The lock is good for one move: this call drops the move and lifts the lock, so the next one
  // picks a row again.
  if (combo && combo->PopupMouseMoveLocked()) {
    combo->SetPopupMouseMoveLocked(false);
    return;
  }
  // Marks row changes made during this call as the mouse's own, so that HandleSetCurSel does not
  // lock the next move. Without it the move after a pick would be swallowed.
  TValueScope<bool> tracking(FMouseTracking, true);
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
  // A held press follows the rows.
  if (!HandleAllocated() || GetCapture() != Handle()) return;
  // While the button is held, moves outside the list arrive here too. They hit no row, and the
  // last selected one stays.
  const Integer row = ItemAtPos(TPoint{X, Y}, true);
  if (row >= 0 && row != ItemIndex()) SetItemIndex(row);
}

// The keyboard focus stays in the editor: the list tracks a press itself
// instead of taking the focus as a list does.
void TcxCustomComboBoxListBox::HandleLButtonDown(TMessage& Message) {
  TcxCustomComboBox* combo = ComboBox();
  // If the popup takes the focus, or there is no combo box, the ordinary list handling applies.
  if (!combo || combo->ActiveProperties()->PopupCapturesFocus()) {
    TcxCustomEditListBox::WndProc(Message);
    return;
  }
  // With the capture, moves and the release reach the list even when the cursor has left it.
  // MouseMove also recognizes a held press by it.
  SetCapture(Handle());
  const TPoint p = Message.Pos();
  const Integer row = ItemAtPos(p, true);
  TValueScope<bool> tracking(FMouseTracking, true);
  if (row >= 0 && row != ItemIndex()) SetItemIndex(row);
  // The inherited window procedure is not called on this path, so the mouse-down event has to be
  // raised by hand. The left button is added to the shift state whatever key flags the message
  // carries.
  MouseDown(mbLeft, KeysToShiftState(WORD(Message.WParam)) + ssLeft, p.X, p.Y);
}

void TcxCustomComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer row = ItemAtPos(TPoint{X, Y}, true);
  if (row < 0) return;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  {
    TValueScope<bool> tracking(FMouseTracking, true);
    // The row is selected before the popup closes, because CloseUp with crEnter accepts the list's
    // current row.
    SetItemIndex(row);
  }
  if (TcxCustomComboBox* combo = ComboBox()) combo->CloseUp(crEnter);
}

void TcxCustomComboBoxListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case LB_SETCURSEL: HandleSetCurSel(Message); return;
    // The second press of a quick pair arrives as a double-click message instead of a button-down.
    // Handling both alike keeps that press from taking the focus.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: HandleLButtonDown(Message); return;
    case WM_SIZE: HandleSize(Message); return;
    default: TcxCustomEditListBox::WndProc(Message); return;
  }
}

// An index set other than by the mouse moves the rows under a resting
// cursor: the next mouse move must not pick one. With the cursor away from
// the list (the list just dropped below the editor) the next move over it
// is the user's own, and the row under it becomes the hot row.
void TcxCustomComboBoxListBox::HandleSetCurSel(TMessage& Message) {
  TcxCustomComboBox* combo = ComboBox();
  // The lock is set before the inherited call moves the rows, so it is in place when the resulting
  // mouse move arrives. It is skipped while FMouseTracking is on, as the mouse then chose the row
  // itself.
  if (!FMouseTracking && combo && combo->ILookupData() &&
      combo->ILookupData()->IsMouseOverList(cxContainer::GetCursorPosition()))
    combo->SetPopupMouseMoveLocked(true);
  TcxCustomEditListBox::WndProc(Message);
}

void TcxCustomComboBoxListBox::HandleSize(TMessage& Message) {
  TcxCustomEditListBox::WndProc(Message);
  RepaintScrollBarsCorner();
}

// The whole frame is repainted (region 1) rather than the corner alone:
// the frame is a few pixels wide and the corner's place depends on the
// bars' sizes, which the list window knows best.
void TcxCustomComboBoxListBox::RepaintScrollBarsCorner() {
  TcxCustomComboBox* combo = ComboBox();
  if (!combo || !combo->HasPopupWindow() || !HandleAllocated()) return;
  // The corner between the bars exists only when both are showing, so with one bar or none nothing
  // is repainted.
  const LONG style = GetWindowLong(Handle(), GWL_STYLE);
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

Integer TcxComboBoxListBox::GetItemHeight(Integer AIndex) {
  TcxCustomComboBox* combo = ComboBox();
  Integer height = 0;
  if (combo && combo->ActiveProperties()->ItemHeight() > 0)
    height = combo->ActiveProperties()->ItemHeight();
  else
    height = TcxCustomComboBoxListBox::GetItemHeight(AIndex);
  // The event gets the height found so far and may change it: with ItemHeight 20, a handler that
  // sets 34 makes the row 34. A negative index stands for no particular row, and the event is not
  // asked about it.
  if (combo && AIndex >= 0 && combo->HasMeasureItemHandler()) combo->DoMeasureItem(AIndex, Canvas(), height);
  return height;
}

void TcxComboBoxListBox::ApplyListSettings() {
  TcxCustomComboBox* combo = ComboBox();
  SetItemHeight(GetItemHeight());
  // Windows keeps one height for a fixed list and one per row for a variable list, so a measuring
  // handler needs the variable style. The style is set only when it differs, since changing it
  // recreates the list's window.
  const TListBoxStyle style = combo && combo->HasMeasureItemHandler() ? lbOwnerDrawVariable : lbOwnerDrawFixed;
  if (Style() != style) SetStyle(style);
}

// ---- lookup data -----------------------------------------------------------------------------

TClass TcxComboBoxLookupData::GetListBoxClass() { return TcxComboBoxListBox::StaticClass(); }

void TcxComboBoxLookupData::Initialize(TWinControl* AVisualControlsParent) {
  TcxCustomTextEditLookupData::Initialize(AVisualControlsParent);
  // FList is tested after the inherited call has done its set-up. The list then follows the look
  // and feel the editor gives its popup controls, if there is one.
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(GetOwnerEdit());
  if (FList && edit && edit->PopupControlsLookAndFeel())
    FList->LookAndFeel()->SetMasterLookAndFeel(edit->PopupControlsLookAndFeel());
}

TSize TcxComboBoxLookupData::GetVisualAreaPreferredSize(Integer AMaxHeight, Integer AWidth) {
  TcxCustomComboBoxListBox* list = List();
  if (!list) return TSize{0, 0};
  const Integer count = GetItemCount();
  // With 20 items and 8 rows allowed, 8 rows of 16 give a height of 128. A work area that leaves
  // 100 cuts this to the six whole rows that fit, 96.
  const Integer rows = std::min(GetEditProperties()->GetDropDownRowCount(), count);
  Integer height = list->GetHeight(rows, 0);
  // Past the room the work area leaves, the list keeps the whole rows that
  // fit rather than running off the screen; the scroll bar shows the rest.
  const bool clipped = AMaxHeight > 0 && height > AMaxHeight;
  if (clipped) height = list->GetHeight(rows, AMaxHeight);
  Integer width = 0;
  // Measures the whole list, not just the visible rows, so the width does not depend on the scroll
  // position. The cost grows with the number of items.
  for (Integer i = 0; i < count; ++i) width = std::max(width, list->GetItemWidth(i));
  width += 4;
  // The scroll width is stored before the bar's width is added, since it describes the rows alone.
  // CanResizeVisualArea later compares the room for rows with it.
  list->SetScrollWidth(width);
  const TSize bars = cxScrollBar::GetSystemScrollBarSize();
  if (rows < count || clipped) width += bars.cx;
  // Content wider than the limit brings a horizontal bar, and its height is added so that it does
  // not cover the last row.
  if (AWidth > 0 && width > AWidth) height += bars.cy;
  return TSize{width, height};
}

bool TcxComboBoxLookupData::CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight, Integer AMaxWidth) {
  TcxCustomComboBoxListBox* list = List();
  // NewSize is both the request and the answer. A size equal to the current one is accepted
  // untouched; otherwise the code below replaces the height with that of whole rows.
  if (!list || (NewSize.cx == list->Width() && NewSize.cy == list->Height())) return true;
  const Integer count = GetItemCount();
  const TSize bars = cxScrollBar::GetSystemScrollBarSize();
  bool horzBar = false;
  // The height of the first rows, with the horizontal bar the width leaves room for.
  auto heightOf = [&](Integer ARows) {
    // A vertical bar takes its width from the rows as long as some remain hidden. The lambda also
    // sets horzBar, so the flag belongs to the latest call.
    const Integer available = NewSize.cx - (ARows < count ? bars.cx : 0);
    horzBar = available < list->ScrollWidth() || (AMaxWidth > 0 && available > AMaxWidth);
    return list->GetHeight(ARows, 0) + (horzBar ? bars.cy : 0);
  };
  Integer rows = std::min<Integer>(1, count);
  for (Integer r = 1; r <= count; ++r) {
    // Looks for the row count whose height meets the request. With rows of 16, no horizontal bar
    // and a list 128 high, dragging to 140 stops at the ninth row (144) and steps back to eight,
    // 128. Dragging to 110 stops at the seventh (112) and keeps it, so shrinking rounds up.
    const Integer height = heightOf(r);
    rows = r;
    if (height == NewSize.cy) break;
    const bool pastMax = AMaxHeight > 0 && height > AMaxHeight;
    if (height > NewSize.cy || pastMax) {
      // Growing shows the rows that fit; shrinking keeps the cut row.
      if ((NewSize.cy >= list->Height() || pastMax) && r > 1) rows = r - 1;
      break;
    }
  }
  // Called again for the final count because the loop may have stepped back a row; this leaves
  // horzBar right for the width below. An empty list gets no rows.
  NewSize.cy = heightOf(rows);
  // Room for the vertical bar while rows remain below, and as much again
  // for a horizontal bar (which shows even when every row fits).
  NewSize.cx = std::max(NewSize.cx, (rows < count ? bars.cx : 0) + (horzBar ? bars.cx : 0));
  return true;
}

// ---- the popup window ----------------------------------------------------------------------------

void TcxComboBoxPopupWindow::AdjustSizeToContent() {
  // The size check stays locked while the new bounds are worked out and set, and the guard unlocks
  // it on exceptions too.
  LockCheckSize();
  auto unlock = ScopeExit([&] { UnlockCheckSize(); });
  TcxCustomDropDownEdit* edit = Edit();
  ViewInfo()->SizeGripCorner = coBottomRight;
  const TRect owner = edit->GetPopupOwnerBounds();
  SetOwnerBounds(owner);
  const TRect extent = ViewInfo()->GetClientExtent();
  const TSize minSize = GetMinSize();
  TSize content{0, 0};
  // Despite its name the call fills in both width and height of the content; both are used below.
  edit->AdjustPopupWidth(content);
  // A size dragged by the user counts only while the popup is still sizeable; otherwise the
  // settings decide again.
  const bool userSized = edit->PopupSizeChanged() && Sizeable();
  // With an owner 120 wide, content of 171 and a border of 1 on either side, an automatic popup
  // becomes 173 wide. Without automatic sizing and with PopupWidth 0 it takes the owner's 120.
  Integer width;
  if (userSized || (!PopupAutoSize() && PopupWidth() > 0))
    width = PopupWidth();
  else if (PopupAutoSize())
    width = std::max(owner.Width(), content.cx + extent.Left + extent.Right);
  else
    width = owner.Width();
  Integer height;
  // A set PopupHeight gives way to the content's height when the popup sizes itself and the user
  // cannot resize it.
  if ((userSized || PopupHeight() != 0) && (Sizeable() || !PopupAutoSize()))
    height = PopupHeight();
  else
    height = content.cy + extent.Top + extent.Bottom;
  if (Sizeable()) {
    width = std::max(width, MinWidth());
    height = std::max(height, MinHeight());
  }
  SetBounds(Left(), Top(), std::max(width, minSize.cx), std::max(height, minSize.cy));
}

// ---- view info and view data ------------------------------------------------------------------

TcxCustomComboBoxViewInfo::TcxCustomComboBoxViewInfo() {
  // The handler is bound to this object. The view data raises IsOwnerDrawing when there is an item
  // for it to draw.
  CustomDrawHandler = TcxTextEditCustomDrawHandler(this, &TcxCustomComboBoxViewInfo::DrawItemText);
}

void TcxCustomComboBoxViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomComboBoxViewInfo*>(Source)) ItemIndex = source->ItemIndex;
}

// The editor's item as the row the drawing event draws.
void TcxCustomComboBoxViewInfo::DrawItemText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo*) {
  TOwnerDrawState state{odComboBoxEdit};
  if (Focused) state = state + odSelected + odFocused;
  TColor fontColor;
  if (DrawSelectionBar) {
    ACanvas->SetBrushColor(clHighlight);
    fontColor = clHighlightText;
  } else {
    ACanvas->SetBrushColor(BackgroundColor());
    fontColor = TextColor;
  }
  // The font goes to the canvas before its color is set, because assigning a font would replace
  // the color. Brush and font are ready before the event, so a handler that just writes text gets
  // matching colors.
  if (Font) ACanvas->SetFont(Font);
  ACanvas->Font()->SetColor(fontColor);
  TRect r = ClientRect;
  if (!IsInplace) r = cxGeometry::InflateRectBy(r, -1, -1, -1, -1);
  // With an editor, its DoDrawItem raises the events of both settings objects. A cell drawn
  // without one raises the event of its settings with a null sender, which handlers must expect.
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit())) {
    combo->DoDrawItem(ACanvas, ItemIndex, r, state);
    return;
  }
  auto* properties = dynamic_cast<TcxCustomComboBoxProperties*>(EditProperties);
  if (properties && properties->OnDrawItem()) properties->OnDrawItem()(nullptr, ACanvas, ItemIndex, r, state);
}

void TcxCustomComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                          TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                          const TPoint& P) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* viewInfo = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  auto* properties = static_cast<TcxCustomComboBoxProperties*>(Properties());
  // Without an editor the item comes from EditValueToDrawValue, which the
  // grid runs before this: clearing it here would leave every cell plain.
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit()))
    viewInfo->ItemIndex =
        properties->DropDownListStyle() == lsFixedList && combo->HasDrawItemHandler() ? combo->ItemIndex() : -1;
  // An index of -1 means ordinary text drawing. Without an editor this tests the index that
  // EditValueToDrawValue left.
  viewInfo->IsOwnerDrawing = viewInfo->ItemIndex != -1;
}

// A cell without an editor: only a value that is an item is drawn by the event.
void TcxCustomComboBoxViewData::EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  // The inherited call comes first because the search below reads the view info's text. In a list
  // of A, B and C the text B gives 1 and is drawn by the event; a text outside the list gives -1
  // and is drawn plainly.
  TcxCustomDropDownEditViewData::EditValueToDrawValue(ACanvas, AEditValue, AViewInfo);
  auto* viewInfo = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  auto* properties = static_cast<TcxCustomComboBoxProperties*>(Properties());
  viewInfo->ItemIndex = properties->DropDownListStyle() == lsFixedList && properties->OnDrawItem()
                            ? properties->Items()->IndexOf(viewInfo->Text)
                            : -1;
  viewInfo->IsOwnerDrawing = viewInfo->ItemIndex != -1;
}

// ---- the inner edit ----------------------------------------------------------------------------------

void TcxCustomComboBoxInnerEdit::WndProc(TMessage& Message) {
  // Clearing csClicked before the inherited handling keeps the release from raising a click.
  // HandleLButtonUp does the same for the editor's own window.
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - csClicked);
  TcxCustomDropDownInnerEdit::WndProc(Message);
}

// ---- the editor ----------------------------------------------------------------------------------

TcxCustomEdit::TEditClassRefs TcxCustomComboBox::ComboClassRefs(TClass APropertiesClass) {
  // Starts from the drop-down editor's classes and replaces the two that differ. The settings
  // class is a parameter so that TcxComboBox can pass its published one.
  TEditClassRefs refs = DropDownClassRefs(APropertiesClass);
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomComboBoxViewInfo; };
  refs.InnerEditClass = &TcxCustomComboBoxInnerEdit::New;
  return refs;
}

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomComboBox(AOwner, AIsInplace, ComboClassRefs(TcxCustomComboBoxProperties::StaticClass())) {}

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, AClassRefs) {
  InitializeComboBox();
}

// A click on the editor is no OnClick: only a changed item is.
void TcxCustomComboBox::InitializeComboBox() { SetControlStyle(ControlStyle() - csClickEvents); }

Integer TcxCustomComboBox::SelectedItem() {
  TcxCustomEditListBox* list = LookupData() ? LookupData()->ActiveControl() : nullptr;
  return list ? list->ItemIndex() : -1;
}

void TcxCustomComboBox::SetSelectedItem(Integer Value) {
  if (TcxCustomEditListBox* list = LookupData() ? LookupData()->ActiveControl() : nullptr) list->SetItemIndex(Value);
}

void TcxCustomComboBox::DoDrawItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (Properties()->OnDrawItem()) Properties()->OnDrawItem()(this, ACanvas, AIndex, ARect, AState);
  // Both events run, first that of the editor's own settings. The comparison keeps a handler from
  // running twice when the two are the same object.
  if (ActiveProperties() != Properties() && ActiveProperties()->OnDrawItem())
    ActiveProperties()->OnDrawItem()(this, ACanvas, AIndex, ARect, AState);
}

// The height passes by reference through both events, so the second handler sees the first one's
// value and has the last word.
void TcxCustomComboBox::DoMeasureItem(Integer AIndex, TcxCanvas*, Integer& AHeight) {
  if (Properties()->OnMeasureItem()) Properties()->OnMeasureItem()(this, AIndex, AHeight);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnMeasureItem())
    ActiveProperties()->OnMeasureItem()(this, AIndex, AHeight);
}

bool TcxCustomComboBox::HasDrawItemHandler() { return Properties()->OnDrawItem() || ActiveProperties()->OnDrawItem(); }

bool TcxCustomComboBox::HasMeasureItemHandler() {
  return Properties()->OnMeasureItem() || ActiveProperties()->OnMeasureItem();
}

void TcxCustomComboBox::AdjustPopupWidth(TSize& ASize) {
  TcxCustomEditPopupWindow* popup = PopupWindow();
  if (!popup || !ILookupData()) {
    ASize = TSize{0, 0};
    return;
  }
  TcxCustomComboBoxProperties* properties = ActiveProperties();
  const TSize maxSize = popup->GetMaxVisualAreaSize();
  Integer widthLimit = maxSize.cx;
  // Only a popup of fixed width narrows the limit. PopupWidth 200 with a border of 1 on either
  // side leaves 198 for the list, and wider rows then get room for a horizontal bar.
  if (!properties->PopupSizeable() && !properties->PopupAutoSize()) {
    const TRect extent = popup->ViewInfo()->GetClientExtent();
    const Integer width = properties->PopupWidth() >= 1 ? properties->PopupWidth() : GetPopupOwnerBounds().Width();
    widthLimit = std::min(width - extent.Left - extent.Right, maxSize.cx);
  }
  ASize = ILookupData()->GetVisualAreaPreferredSize(maxSize.cy, widthLimit);
}

void TcxCustomComboBox::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomDropDownEdit::Activate(AEditData);
  if (IsIncrementalLookupAvailable()) ILookupData()->TextChanged();
}

// An empty list refuses to open. Without lookup data the popup is not held back.
bool TcxCustomComboBox::CanOpenPopup() { return !ILookupData() || !ILookupData()->IsEmpty(); }

// A sizeable list always has the band with the grip.
void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  PopupWindow()->SetSysPanelStyle(ActiveProperties()->PopupSizeable());
}

void TcxCustomComboBox::PositionPopupWindow() {
  TcxCustomDropDownEdit::PositionPopupWindow();
  if (TcxCustomEditListBox* list = LookupData() ? LookupData()->ActiveControl() : nullptr) list->Invalidate();
}

// A list opened under a resting cursor does not pick the row below it.
void TcxCustomComboBox::HandlePopupShowed(TObject* Sender) {
  TcxCustomDropDownEdit::HandlePopupShowed(Sender);
  if (ILookupData() && ILookupData()->IsMouseOverList(cxContainer::GetCursorPosition())) SetPopupMouseMoveLocked(true);
}

// Typing brings the list along with the text.
void TcxCustomComboBox::InnerEditChangedHandler(TObject* Sender) {
  // The key is kept from before the text changes, to tell afterwards whether typing reached
  // another item.
  const Variant previous = ILookupData() ? ILookupData()->GetCurrentKey() : Variant();
  {
    // The locks cover the text and the list changing together. The inner block ends before the
    // comparison, so MarkModifiedAndClick runs with both released and reports one change.
    LockChangeEvents(true);
    auto unlockEvents = ScopeExit([&] { LockChangeEvents(false); });
    LockClick(true);
    auto unlockClick = ScopeExit([&] { LockClick(false); });
    TcxCustomDropDownEdit::InnerEditChangedHandler(Sender);
    if (ILookupData() && NeedsLookupSync()) ILookupData()->TextChanged();
  }
  if (ILookupData() && ActiveProperties()->IncrementalSearch() &&
      !cxEdit::AreSameTypeValuesStrictlyEqual(previous, ILookupData()->GetCurrentKey()))
    MarkModifiedAndClick();
}

// Uses ILookupData() without a test, so the caller must have checked it first, as
// InnerEditChangedHandler does.
bool TcxCustomComboBox::NeedsLookupSync() {
  if (LookupDataTextChangedLocked() || IsEditModeSetting()) return false;
  if (HasPopupWindow()) return true;
  TcxCustomEditPopupWindow* popup = PopupWindow();
  // A show message still waiting in the popup's queue means the list is about to open, so it
  // counts as open. The message is only looked at and stays queued for the popup.
  MSG msg;
  if (!ActiveProperties()->CanIncrementalSearch() && popup && popup->HandleAllocated() &&
      PeekMessage(&msg, popup->Handle(), cxContainer::CM_SHOWPOPUPWINDOW, cxContainer::CM_SHOWPOPUPWINDOW, PM_NOREMOVE))
    return true;
  if (ActiveProperties()->GetEditingStyle() != esEdit) return true;
  // With free text, a focused editor needs the list only when its text differs from the text of
  // the current item.
  return Focused() &&
         !cxContainer::IsSameString(Text(), ILookupData()->GetDisplayText(ILookupData()->GetCurrentKey()), false);
}

// A press on the editor dragged into the open list continues there: the
// list tracks its rows and the release picks one.
void TcxCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  TcxCustomEditListBox* list = LookupData() ? LookupData()->ActiveControl() : nullptr;
  if (!list || !list->HandleAllocated() || !HasPopupWindow() || !HandleAllocated()) return;
  const HWND capture = GetCapture();
  IcxInnerTextEdit* inner = InnerTextEdit();
  // The press began in the editor if its window, or that of the inner text control, holds the
  // mouse capture.
  const bool held = capture && (capture == Handle() || (inner && inner->GetControl()->HandleAllocated() &&
                                                        capture == inner->GetControl()->Handle()));
  const TPoint cursor = cxContainer::GetCursorPosition();
  if (!held || !ILookupData()->IsMouseOverList(cursor)) return;
  const TPoint inPopup = PopupWindow()->ScreenToClient(cursor);
  if (!cxGeometry::IsPointInRect(PopupWindow()->ViewInfo()->ClientRect, inPopup.X, inPopup.Y)) return;
  // The list receives a press as though it began there, in its own coordinates. When its handler
  // takes the capture, the test above fails on later moves, so the press is not sent again.
  cxEdit::SendMouseMessage(list, WM_LBUTTONDOWN, Shift, list->ScreenToClient(cursor));
}

// With Revertable a double click steps to the next item, after the last to the first.
void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  if (!ILookupData()) return;
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  // Marks the stretch in which the item changes by stepping through the list rather than by
  // typing; the old value returns when the method ends.
  TValueScope<bool> scrolling(FLookupItemsScrolling, true);
  const Variant previous = ILookupData()->GetCurrentKey();
  if (!HasPopupWindow() && ActiveProperties()->Revertable()) ILookupData()->Go(egdNext, true);
  // The tests run from left to right, so the edit is validated only after the item has changed,
  // posting is possible and ImmediatePost is on.
  if (!cxEdit::AreSameTypeValuesStrictlyEqual(previous, ILookupData()->GetCurrentKey()) && CanPostEditValue() &&
      ActiveProperties()->ImmediatePost() && ValidateEdit(true))
    PostValueToBinding(false);
}

void TcxCustomComboBox::HandleLButtonUp(TMessage& Message) {
  SetControlState(ControlState() - csClicked);
  TcxCustomDropDownEdit::WndProc(Message);
}

void TcxCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONUP: HandleLButtonUp(Message); return;
    default: TcxCustomDropDownEdit::WndProc(Message); return;
  }
}

TcxComboBox::TcxComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomComboBox(AOwner, AIsInplace, ComboClassRefs(TcxComboBoxProperties::StaticClass())) {}

// Spell checking is left to lsEditList, the one style that gives the free-text editing style.
bool TcxComboBox::CanSpellCheckText() {
  return TcxCustomComboBox::CanSpellCheckText() && ActiveProperties()->DropDownListStyle() == lsEditList;
}

// ---- filter editing ------------------------------------------------------------------------------

TcxCustomFilterEditHelperClass TcxFilterComboBoxHelper::Class() {
  // One shared object serves as the class reference. Registration and removal pass its address, so
  // both must get the same object.
  static const TcxFilterComboBoxHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterComboBoxHelper::GetFilterEditClass() const {
  return {TcxComboBox::StaticClass(), &TcxComboBox::New};
}

void TcxFilterComboBoxHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  // The inherited set-up runs first so that the values below replace its choices. Settings of
  // another kind keep what it gave them.
  TcxFilterDropDownEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  if (!properties) return;
  properties->SetButtonGlyph(nullptr);
  properties->SetDropDownRows(8);
  // This style lets a filter value be typed that is not in the list.
  properties->SetDropDownListStyle(lsEditList);
  properties->SetImmediateDropDownWhenKeyPressed(false);
  properties->SetPopupAlignment(taLeftJustify);
  // A double click in the filter must not step to the next item.
  properties->SetRevertable(false);
}

// ---- the unit --------------------------------------------------------------------------------------

namespace cxDropDownEdit {

bool ButtonGlyphStored(TObject* AProperties) {
  // The cast is unchecked, so this test belongs only in property tables of drop-down settings. A
  // missing or empty glyph is not written to the stream.
  TBitmap* glyph = static_cast<TcxCustomDropDownEditProperties*>(AProperties)->ButtonGlyph();
  return glyph && !glyph->Empty();
}

namespace {

void RegisterDropDownEdit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxComboBoxProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryComboBoxItem));
  cxEdit::GetEditPropertiesRegistry()->Register(TcxPopupEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryPopupItem));
  // Ties the combo box settings to the helper that prepares them for the filter control; the popup
  // editor gets no such entry here.
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxComboBoxProperties::StaticClass(),
                                                             TcxFilterComboBoxHelper::Class());
  RegisterClasses({TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass()});
}

// Every registration goes, the two editor kinds included: a unit that has
// stopped offers no editors (as every editor unit does).
void UnregisterDropDownEdit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxComboBoxProperties::StaticClass());
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxPopupEditProperties::StaticClass());
  // Takes the same pair that was registered, which works because Class() returns the same object
  // on both calls.
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxComboBoxProperties::StaticClass(),
                                                               TcxFilterComboBoxHelper::Class());
  UnRegisterClass(TcxPopupEdit::StaticClass());
  UnRegisterClass(TcxComboBox::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The button editor's unit enters first, and through it the mask editor's, so the units this one
  // builds on are ahead of it in the order.
  cxButtonEdit::RegisterUnit();
  ::RegisterUnit(u"cxDropDownEdit", &RegisterDropDownEdit, &UnregisterDropDownEdit);
}

}  // namespace cxDropDownEdit
