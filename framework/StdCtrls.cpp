/*
 * Implements the standard controls: label, edit, memo, list box, combo box, buttons, check box,
 * radio button and group box. The label and group box paint themselves; the others wrap a native
 * Windows control, so CreateParams turns fields into window styles, CreateWnd pushes saved state
 * into the new window and DestroyWnd of the edit, list and combo reads it back. A setter whose
 * property is a window style therefore recreates the window, while others send a message. Native
 * notifications come back through Dispatch as CN_ messages and end in Click, Change and the like.
 * The property tables at the top publish each control's properties to the form descriptions.
 */
#include "framework/StdCtrls.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinText.h"

namespace {
// The names in these arrays stand in the order of their enum's values, so an entry may not be
// moved or put in the middle without changing the enum as well.
constexpr const char16_t* kLayoutNames[] = {u"tlTop", u"tlCenter", u"tlBottom"};
constexpr const char16_t* kScrollNames[] = {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"};
constexpr const char16_t* kCharCaseNames[] = {u"ecNormal", u"ecUpperCase", u"ecLowerCase"};
constexpr const char16_t* kComboStyleNames[] = {u"csDropDown", u"csSimple", u"csDropDownList"};
constexpr const char16_t* kCheckStateNames[] = {u"cbUnchecked", u"cbChecked", u"cbGrayed"};
}  // namespace

// The counts are written by hand and must equal the length of the array beside them: kScrollNames
// has four names and the others three. A name added above needs its count raised here.
const TEnumInfo TextLayoutInfo{u"TTextLayout", kLayoutNames, 3};
const TEnumInfo ScrollStyleInfo{u"TScrollStyle", kScrollNames, 4};
const TEnumInfo EditCharCaseInfo{u"TEditCharCase", kCharCaseNames, 3};
const TEnumInfo ComboBoxStyleInfo{u"TComboBoxStyle", kComboStyleNames, 3};
const TEnumInfo CheckBoxStateInfo{u"TCheckBoxState", kCheckStateNames, 3};

// What every control of this unit publishes for its form descriptions.
#define QV_STD_PROPS(C)                                                                                              \
  QV_PROP_ENUM(C, Align, &AlignInfo, alNone),                                                                        \
      QV_PROP_SET(C, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})), QV_PROP_BOOL(C, Enabled, true), \
      QV_PROP_BOOL(C, Visible, true), QV_PROP_CLASS(C, Font, TFont), QV_PROP_BOOL(C, ParentFont, true),              \
      QV_PROP_BOOL(C, ShowHint, false), QV_PROP_BOOL(C, ParentShowHint, true),                                       \
      QV_PROP_CLASS(C, PopupMenu, TPopupMenu), QV_PROP_EVENT(C, OnClick), QV_PROP_EVENT(C, OnDblClick),              \
      QV_PROP_EVENT(C, OnMouseDown), QV_PROP_EVENT(C, OnMouseMove), QV_PROP_EVENT(C, OnMouseUp)
// Adds what a control with a window of its own has on top: tab order, focus and keyboard events.
// TabStop is given as true here, so a control that starts with it false has to list these entries
// itself.
#define QV_WIN_PROPS(C)                                                                                     \
  QV_STD_PROPS(C), QV_PROP_BOOL(C, TabStop, true), QV_PROP_INT(C, TabOrder, -1), QV_PROP_EVENT(C, OnEnter), \
      QV_PROP_EVENT(C, OnExit), QV_PROP_EVENT(C, OnKeyDown), QV_PROP_EVENT(C, OnKeyPress), QV_PROP_EVENT(C, OnKeyUp)

namespace {
// The defaults given here have to agree with what a newly constructed control holds. The label
// takes only the common set, as a graphic control has no window that could get the focus or keys.
const TPropInfo LabelProps[] = {
    QV_STD_PROPS(TLabel),
    QV_PROP_STR(TLabel, Caption),
    QV_PROP_INT(TLabel, Color, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TLabel, ParentColor, true),
    QV_PROP_ENUM(TLabel, Alignment, &AlignmentInfo, taLeftJustify),
    QV_PROP_ENUM(TLabel, Layout, &TextLayoutInfo, tlTop),
    QV_PROP_BOOL(TLabel, AutoSize, true),
    QV_PROP_BOOL(TLabel, WordWrap, false),
    QV_PROP_BOOL(TLabel, Transparent, false),
    QV_PROP_BOOL(TLabel, ShowAccelChar, true),
    QV_PROP_CLASS(TLabel, FocusControl, TWinControl),
};
const TPropInfo EditProps[] = {
    QV_WIN_PROPS(TEdit),
    QV_PROP_STR(TEdit, Text),
    QV_PROP_INT(TEdit, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TEdit, ParentColor, false),
    QV_PROP_BOOL(TEdit, ReadOnly, false),
    QV_PROP_INT(TEdit, MaxLength, 0),
    QV_PROP_INT(TEdit, PasswordChar, 0),
    QV_PROP_ENUM(TEdit, CharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_BOOL(TEdit, AutoSelect, true),
    QV_PROP_BOOL(TEdit, HideSelection, true),
    QV_PROP_ENUM(TEdit, BorderStyle, &BorderStyleInfo, bsSingle),
    QV_PROP_BOOL(TEdit, OEMConvert, false),
    QV_PROP_STR(TEdit, TextHint),
    QV_PROP_ENUM(TEdit, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TEdit, ImeName),
    QV_PROP_EVENT(TEdit, OnChange),
};
const TPropInfo MemoProps[] = {
    QV_WIN_PROPS(TMemo),
    QV_PROP_CLASS(TMemo, Lines, TStrings),
    QV_PROP_INT(TMemo, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TMemo, ParentColor, false),
    QV_PROP_BOOL(TMemo, ReadOnly, false),
    QV_PROP_INT(TMemo, MaxLength, 0),
    QV_PROP_ENUM(TMemo, ScrollBars, &ScrollStyleInfo, TScrollStyle::ssNone),
    QV_PROP_BOOL(TMemo, WordWrap, true),
    QV_PROP_BOOL(TMemo, WantReturns, true),
    QV_PROP_BOOL(TMemo, WantTabs, false),
    QV_PROP_ENUM(TMemo, Alignment, &AlignmentInfo, taLeftJustify),
    QV_PROP_ENUM(TMemo, BorderStyle, &BorderStyleInfo, bsSingle),
    QV_PROP_BOOL(TMemo, OEMConvert, false),
    QV_PROP_ENUM(TMemo, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TMemo, ImeName),
    QV_PROP_EVENT(TMemo, OnChange),
};
const TPropInfo ListBoxProps[] = {
    QV_WIN_PROPS(TListBox),
    QV_PROP_CLASS(TListBox, Items, TStrings),
    QV_PROP_INT(TListBox, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TListBox, ParentColor, false),
    QV_PROP_BOOL(TListBox, MultiSelect, false),
    QV_PROP_BOOL(TListBox, ExtendedSelect, true),
    QV_PROP_BOOL(TListBox, Sorted, false),
    QV_PROP_ENUM(TListBox, BorderStyle, &BorderStyleInfo, bsSingle),
};
// ItemIndex stands after Items for a reason: SetItemIndex turns an index past the item count into
// -1, so an index of 2 set while the list is still empty would be lost.
const TPropInfo ComboBoxProps[] = {
    QV_WIN_PROPS(TComboBox),
    QV_PROP_ENUM(TComboBox, Style, &ComboBoxStyleInfo, csDropDown),
    QV_PROP_CLASS(TComboBox, Items, TStrings),
    QV_PROP_INT(TComboBox, ItemIndex, -1),
    QV_PROP_STR(TComboBox, Text),
    QV_PROP_INT(TComboBox, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TComboBox, ParentColor, false),
    QV_PROP_INT(TComboBox, DropDownCount, 8),
    QV_PROP_BOOL(TComboBox, Sorted, false),
    QV_PROP_INT(TComboBox, MaxLength, 0),
    QV_PROP_EVENT(TComboBox, OnChange),
    QV_PROP_EVENT(TComboBox, OnSelect),
    QV_PROP_EVENT(TComboBox, OnDropDown),
    QV_PROP_EVENT(TComboBox, OnCloseUp),
};
const TPropInfo ButtonProps[] = {
    QV_WIN_PROPS(TButton),
    QV_PROP_STR(TButton, Caption),
    QV_PROP_BOOL(TButton, Default, false),
    QV_PROP_BOOL(TButton, Cancel, false),
    QV_PROP_INT(TButton, ModalResult, mrNone),
    QV_PROP_BOOL(TButton, WordWrap, false),
};
const TPropInfo CheckBoxProps[] = {
    QV_WIN_PROPS(TCheckBox),
    QV_PROP_STR(TCheckBox, Caption),
    QV_PROP_INT(TCheckBox, Color, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TCheckBox, ParentColor, true),
    QV_PROP_BOOL(TCheckBox, Checked, false),
    QV_PROP_ENUM(TCheckBox, State, &CheckBoxStateInfo, cbUnchecked),
    QV_PROP_BOOL(TCheckBox, AllowGrayed, false),
    QV_PROP_ENUM(TCheckBox, Alignment, &AlignmentInfo, taRightJustify),
    QV_PROP_BOOL(TCheckBox, WordWrap, false),
};
// The keyboard and focus entries are spelled out instead of using QV_WIN_PROPS, because that macro
// gives TabStop as true and a radio button starts with it false; see its constructor.
const TPropInfo RadioButtonProps[] = {
    QV_STD_PROPS(TRadioButton),
    QV_PROP_BOOL(TRadioButton, TabStop, false),
    QV_PROP_INT(TRadioButton, TabOrder, -1),
    QV_PROP_EVENT(TRadioButton, OnEnter),
    QV_PROP_EVENT(TRadioButton, OnExit),
    QV_PROP_EVENT(TRadioButton, OnKeyDown),
    QV_PROP_EVENT(TRadioButton, OnKeyPress),
    QV_PROP_EVENT(TRadioButton, OnKeyUp),
    QV_PROP_STR(TRadioButton, Caption),
    QV_PROP_INT(TRadioButton, Color, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TRadioButton, ParentColor, true),
    QV_PROP_BOOL(TRadioButton, Checked, false),
    QV_PROP_ENUM(TRadioButton, Alignment, &AlignmentInfo, taRightJustify),
    QV_PROP_BOOL(TRadioButton, WordWrap, false),
};
const TPropInfo GroupBoxProps[] = {
    QV_STD_PROPS(TGroupBox),
    QV_PROP_STR(TGroupBox, Caption),
    QV_PROP_INT(TGroupBox, Color, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TGroupBox, ParentColor, true),
    QV_PROP_BOOL(TGroupBox, TabStop, false),
    QV_PROP_INT(TGroupBox, TabOrder, -1),
};
}  // namespace

// The second name is the direct base class. The TCustom classes carry no property table; the
// PUBLISHED form ties a table from above to the class that form descriptions name.
QV_CLASS_IMPL(TCustomLabel, TGraphicControl)
QV_CLASS_IMPL_PUBLISHED(TLabel, TCustomLabel, LabelProps)
QV_CLASS_IMPL(TCustomEdit, TWinControl)
QV_CLASS_IMPL_PUBLISHED(TEdit, TCustomEdit, EditProps)
QV_CLASS_IMPL(TCustomMemo, TCustomEdit)
QV_CLASS_IMPL_PUBLISHED(TMemo, TCustomMemo, MemoProps)
QV_CLASS_IMPL(TNativeItems, TStrings)
QV_CLASS_IMPL(TCustomListBox, TWinControl)
QV_CLASS_IMPL_PUBLISHED(TListBox, TCustomListBox, ListBoxProps)
QV_CLASS_IMPL(TCustomComboBox, TWinControl)
QV_CLASS_IMPL_PUBLISHED(TComboBox, TCustomComboBox, ComboBoxProps)
QV_CLASS_IMPL(TButtonControl, TWinControl)
QV_CLASS_IMPL(TCustomButton, TButtonControl)
QV_CLASS_IMPL_PUBLISHED(TButton, TCustomButton, ButtonProps)
QV_CLASS_IMPL(TCustomCheckBox, TButtonControl)
QV_CLASS_IMPL_PUBLISHED(TCheckBox, TCustomCheckBox, CheckBoxProps)
QV_CLASS_IMPL_PUBLISHED(TRadioButton, TButtonControl, RadioButtonProps)
QV_CLASS_IMPL(TCustomGroupBox, TCustomControl)
QV_CLASS_IMPL_PUBLISHED(TGroupBox, TCustomGroupBox, GroupBoxProps)

namespace {
// Form resources create the standard controls by class name.
const bool StdClassesRegistered =
    (RegisterClasses({TLabel::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(), TListBox::StaticClass(),
                      TComboBox::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                      TRadioButton::StaticClass(), TGroupBox::StaticClass()}),
     true);

// Sends a message only if the window already exists and otherwise answers 0; it never creates one.
// Callers for which 0 would be a wrong answer look at HandleAllocated first and use their saved
// field. The const_cast lets const getters ask the window.
LRESULT Send(const TWinControl* c, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
  auto* w = const_cast<TWinControl*>(c);
  return w->HandleAllocated() ? SendMessage(w->Handle(), Msg, WParam, LParam) : 0;
}

// Measures or draws Text with the control's font on a DC.
void DrawTextOn(HDC DC, TFont* Font, const String& Text, TRect& R, UINT Flags) {
  // The canvas only borrows DC: the caller keeps ownership, and the handle is taken out again at
  // the end, before the canvas is destroyed. R goes in as the space to use and comes back changed
  // when Flags has DT_CALCRECT, in which case nothing is drawn.
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.SetFont(Font);
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextHeight(u"A");  // selects the font into the DC
  RECT rc = R;
  DrawTextW(canvas.Handle(), Text.c_str(), int(Text.size()), &rc, Flags);
  R = rc;
  canvas.SetHandle(nullptr);
}

}  // namespace

// ---- TCustomLabel ----------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // csOpaque stands for "not transparent": SetTransparent keeps no field of its own but adds or
  // removes this flag, so a new label starts out filling its background.
  FControlStyle += csOpaque;
  FControlStyle += csReplicatable;
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

// Switching it on fits the bounds at once. Switching it off leaves the label at its present size,
// since AdjustBounds returns early then.
void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  if (Value)
    FControlStyle -= csOpaque;
  else
    FControlStyle += csOpaque;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

// Asks the other control to report its destruction, so that Notification can clear the pointer.
// The request to the previous control is withdrawn first; without this pair FFocusControl could
// point to a destroyed control when an accelerator is pressed.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// AdjustBounds does nothing while the label is being loaded, as text, font and alignment may
// arrive in any order. The size is worked out here once they are all in place.
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

// Used both for measuring and for drawing, so that the size found by AdjustBounds matches what
// Paint puts on the screen. Left alignment needs no flag, being what DrawText does by itself.
UINT TCustomLabel::TextFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  if (FAlignment == taRightJustify)
    flags |= DT_RIGHT;
  else if (FAlignment == taCenter)
    flags |= DT_CENTER;
  return flags;
}

// Measures the caption and sets the bounds to it. With word wrap the present width is kept and
// only the height follows; without it the measuring starts at width 0 and DT_CALCRECT widens the
// rectangle to the text.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  String text = Caption();
  // An empty caption, or a lone "&" that would be taken as an accelerator mark, is measured as one
  // space, so the label keeps the height of a line instead of shrinking to nothing.
  if (text.empty() || (FShowAccelChar && text == u"&")) text.assign(1, u' ');
  TRect r{0, 0, FWordWrap ? FWidth : 0, 0};
  // The label has no window of its own, so the text is measured on the screen's DC, which must be
  // released again.
  HDC dc = GetDC(nullptr);
  DrawTextOn(dc, Font(), text, r, TextFlags() | DT_CALCRECT);
  ReleaseDC(nullptr, dc);
  // For example, a label at left 100 with width 65 whose text now measures 45 moves to 120 if
  // right-aligned, keeping its right edge at 165, and to 110 if centred. Left-aligned and wrapped
  // labels stay at 100.
  Integer left = FLeft;
  // the text stays anchored at the side it is aligned to
  if (!FWordWrap && FAlignment == taRightJustify)
    left += FWidth - r.Width();
  else if (!FWordWrap && FAlignment == taCenter)
    left += (FWidth - r.Width()) / 2;
  SetBounds(left, FTop, r.Width(), r.Height());
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
  }
  String text = Caption();
  if (text.empty()) return;
  UINT flags = TextFlags();
  // DrawText centres vertically only for single lines, so the text is measured first and the top
  // moved down. In a label 60 high with text 20 high the offset is 40 for tlBottom and 20 for
  // tlCenter.
  if (FLayout != tlTop) {
    TRect calc = r;
    DrawTextOn(canvas->Handle(), Font(), text, calc, flags | DT_CALCRECT);
    const Integer offset = FLayout == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2;
    r.Top += offset;
  }
  // Works on a copy, because greying the control's own font for a disabled label would change the
  // Font property itself.
  TFont font;
  font.Assign(Font());
  if (!Enabled()) font.SetColor(clGrayText);
  DrawTextOn(canvas->Handle(), &font, text, r, flags);
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The accelerator of a label moves the focus to the control it is tied to. Result is set to 1
    // only if that control can take the focus; otherwise it stays as it was, leaving the key open
    // to others.
    case CM_DIALOGCHAR:
      if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
      }
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // The base handles the change first; then the bounds follow the new text or font. The
      // repaint is asked for separately, as the size may come out the same or AutoSize may be off.
      TGraphicControl::Dispatch(Message);
      AdjustBounds();
      Invalidate();
      return;
    default: TGraphicControl::Dispatch(Message); return;
  }
}

// ---- TCustomEdit ---------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
  FColor = clWindow;
  FParentColor = false;
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
}

TCustomEdit::~TCustomEdit() = default;

// Every field read here is fixed as a style when the window is made. This is why most setters
// below call RecreateWnd, while read-only and the length limit can be changed by message on a
// living window.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_EDIT);
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FCharCase == ecUpperCase)
    Params.Style |= ES_UPPERCASE;
  else if (FCharCase == ecLowerCase)
    Params.Style |= ES_LOWERCASE;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

// The base creates the window and fills FHandle, so it has to run first. A new native edit knows
// nothing of the limit, password character, modified flag or hint, so they are sent again each
// time the window is made.
void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessage(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  SendMessage(FHandle, EM_SETPASSWORDCHAR, WPARAM(FPasswordChar), 0);
  SendMessage(FHandle, EM_SETMODIFY, FModified, 0);
  if (!FTextHint.empty()) SendMessage(FHandle, EM_SETCUEBANNER, FALSE, LPARAM(FTextHint.c_str()));
  // The selection is put back only when a window replaces an earlier one. FSelStart and FSelLength
  // were filled by DestroyWnd just before.
  if (FControlState.Contains(csRecreating))
    SendMessage(FHandle, EM_SETSEL, WPARAM(FSelStart), LPARAM(FSelStart + FSelLength));
}

// Saves what lives only in the window, before the base destroys it. The same fields then answer
// Modified, SelStart and SelLength while there is no window, and CreateWnd hands them to the next
// one.
void TCustomEdit::DestroyWnd() {
  if (FHandle) {
    FModified = SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0;
    FSelStart = SelStart();
    FSelLength = SelLength();
  }
  TWinControl::DestroyWnd();
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (HandleAllocated()) SendMessage(FHandle, EM_SETREADONLY, Value, 0);
}

// A negative length counts as 0, and 0 makes EM_LIMITTEXT fall back to the largest text the native
// edit allows, so it means "no limit" and not "no text".
void TCustomEdit::SetMaxLength(Integer Value) {
  if (Value < 0) Value = 0;
  FMaxLength = Value;
  if (HandleAllocated()) SendMessage(FHandle, EM_LIMITTEXT, WPARAM(Value), 0);
}

// The character decides whether ES_PASSWORD is set, so the window is made anew; CreateWnd then
// sends the character itself.
void TCustomEdit::SetPasswordChar(Char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TCustomEdit::SetOEMConvert(bool Value) {
  if (FOEMConvert == Value) return;
  FOEMConvert = Value;
  RecreateWnd();
}

// The FALSE makes Windows hide the hint as soon as the edit gets the focus. The text is kept in
// FTextHint because a recreated window has to be given it again.
void TCustomEdit::SetTextHint(const String& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  if (HandleAllocated()) SendMessage(FHandle, EM_SETCUEBANNER, FALSE, LPARAM(FTextHint.c_str()));
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

bool TCustomEdit::Modified() const { return HandleAllocated() ? Send(this, EM_GETMODIFY) != 0 : FModified; }

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  Send(this, EM_SETMODIFY, Value);
}

// The positions are fetched through pointers, because the return value of EM_GETSEL packs both
// into 16 bits each and fails for longer texts. Without a window the position saved by DestroyWnd
// is given.
Integer TCustomEdit::SelStart() const {
  if (!HandleAllocated()) return FSelStart;
  DWORD start = 0, end = 0;
  Send(this, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return Integer(start);
}

Integer TCustomEdit::SelLength() const {
  if (!HandleAllocated()) return FSelLength;
  DWORD start = 0, end = 0;
  Send(this, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return Integer(end - start);
}

// Creates the window if need be and collapses the selection to a caret at Value. To select a
// range, set the start first and the length afterwards; the other way round the length is lost.
void TCustomEdit::SetSelStart(Integer Value) {
  HandleNeeded();
  SendMessage(FHandle, EM_SETSEL, WPARAM(Value), LPARAM(Value));
}

void TCustomEdit::SetSelLength(Integer Value) {
  HandleNeeded();
  const Integer start = SelStart();
  SendMessage(FHandle, EM_SETSEL, WPARAM(start), LPARAM(start + Value));
}

// Start and length are cut to the text, so substr can't throw. With a text of 5 characters, a
// start of 3 and a length of 4, the length becomes 2.
String TCustomEdit::SelText() const {
  const String text = Text();
  const Integer start = std::clamp<Integer>(SelStart(), 0, Integer(text.size()));
  const Integer len = std::clamp<Integer>(SelLength(), 0, Integer(text.size()) - start);
  return text.substr(size_t(start), size_t(len));
}

// Replaces the selection, or inserts at the caret if nothing is selected. The TRUE lets the user
// undo the replacement.
void TCustomEdit::SetSelText(const String& Value) {
  HandleNeeded();
  SendMessage(FHandle, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll() { Send(this, EM_SETSEL, 0, -1); }
void TCustomEdit::CopyToClipboard() { Send(this, WM_COPY); }
void TCustomEdit::CutToClipboard() { Send(this, WM_CUT); }
void TCustomEdit::PasteFromClipboard() { Send(this, WM_PASTE); }
void TCustomEdit::Undo() { Send(this, EM_UNDO); }

void TCustomEdit::Change() { FOnChange(this); }

// Selects the whole text when the focus arrives by keyboard or code. With the left button down it
// is left alone, so that the click can place the caret. The style is read from the window itself,
// which excludes every multiline edit.
void TCustomEdit::DoEnter() {
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) && HandleAllocated() &&
      (GetWindowLongPtr(FHandle, GWL_STYLE) & ES_MULTILINE) == 0)
    SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::Dispatch(TMessage& Message) {
  if (!PassMouseToNative(Message)) return;
  switch (Message.Msg) {
    case CN_COMMAND:
      // Notices sent while the window is still being created are dropped, as setting the initial
      // text is no change by the user or the program.
      if (HIWORD(Message.WParam) == EN_CHANGE && !FControlState.Contains(csCreating)) Change();
      return;
    // Windows asks for the colours before painting; a read-only or disabled edit asks with the
    // STATIC message, so both are answered alike. The brush returned is used after this method has
    // ended, which is why it is a member and not a local.
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(Font()->Color()));
      SetBkColor(dc, ColorToRGB(FColor));
      FBrush->SetColor(FColor);
      Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
      return;
    }
    // The native edit sends no EN_CHANGE when the text of a multiline window is set by code, and
    // without a window there is no notice at all. In these two cases Change is called here; for a
    // single-line window it would otherwise run twice.
    case CM_TEXTCHANGED:
      TWinControl::Dispatch(Message);
      // a window tells of its own changes through EN_CHANGE
      if (!HandleAllocated() || (GetWindowLongPtr(FHandle, GWL_STYLE) & ES_MULTILINE)) Change();
      return;
    default: TWinControl::Dispatch(Message); return;
  }
}

// ---- TCustomMemo -----------------------------------------------------------------------------

namespace {
// A memo's lines, read from and written to its text.
class TMemoStrings : public TStrings {
 public:
  // Holds no lines of its own: each call splits the memo's text anew, and each edit joins all
  // lines and sets the whole text. Working through a long memo line by line therefore costs a full
  // split per call. The memo owns this object, so FMemo outlives it.
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  Integer Count() const override { return Integer(Split().size()); }
  void Insert(Integer index, const String& s) override {
    auto lines = Split();
    // Unlike Check, this allows an index equal to the number of lines, which appends.
    if (index < 0 || index > Integer(lines.size())) throw EListError(Format(u"List index out of bounds (%d)", {index}));
    lines.insert(lines.begin() + index, s);
    Join(lines);
  }
  void Delete(Integer index) override {
    auto lines = Split();
    Check(index, lines);
    lines.erase(lines.begin() + index);
    Join(lines);
  }
  void Clear() override { FMemo->SetText(u""); }

 protected:
  String Get(Integer index) const override {
    auto lines = Split();
    Check(index, lines);
    return lines[size_t(index)];
  }
  void Put(Integer index, const String& s) override {
    auto lines = Split();
    Check(index, lines);
    lines[size_t(index)] = s;
    Join(lines);
  }
  String GetTextStr() const override { return FMemo->Text(); }
  void SetTextStr(const String& value) override { FMemo->SetText(value); }

 private:
  static void Check(Integer index, const std::vector<String>& lines) {
    if (index < 0 || index >= Integer(lines.size()))
      throw EListError(Format(u"List index out of bounds (%d)", {index}));
  }
  // Takes CR LF, a single CR and a single LF each as one line end. "a\r\nb\r\n" gives "a" and "b",
  // as a break at the very end opens no further line, while "a\n\nb" gives "a", an empty line and
  // "b". An empty text gives no lines.
  std::vector<String> Split() const {
    std::vector<String> lines;
    const String text = FMemo->Text();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'\r' && text[i] != u'\n') continue;
      lines.push_back(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }
  // Ends every line, the last one too, with CR LF, so that Split gives the same lines back,
  // including an empty last one. A line that itself contains a break comes back as several.
  void Join(const std::vector<String>& lines) {
    String text;
    for (const String& l : lines) text += l + u"\r\n";
    FMemo->SetText(text);
  }
  TCustomMemo* FMemo;
};
}  // namespace

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

// Takes over the content only. FLines stays the same object, as it is bound to this memo's text.
void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // These styles come on top of those of the single-line edit. A multiline edit wraps only without
  // ES_AUTOHSCROLL, so that style is taken out for word wrap; with a horizontal scroll bar it
  // stays, and lines then don't wrap whatever FWordWrap says.
  Params.Style |= ES_MULTILINE | ES_WANTRETURN;
  if (FWordWrap && FScrollBars != TScrollStyle::ssHorizontal && FScrollBars != TScrollStyle::ssBoth)
    Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  if (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth) Params.Style |= WS_HSCROLL;
  if (FAlignment == taRightJustify)
    Params.Style |= ES_RIGHT;
  else if (FAlignment == taCenter)
    Params.Style |= ES_CENTER;
}

void TCustomMemo::Dispatch(TMessage& Message) {
  // Tells the dialog handling which keys the memo wants for itself. The base has to answer first,
  // since its result is then adjusted: without WantTabs the Tab key moves on to the next control,
  // and without WantReturns the memo no longer claims all keys.
  if (Message.Msg == WM_GETDLGCODE) {
    TCustomEdit::Dispatch(Message);
    if (FWantTabs)
      Message.Result |= DLGC_WANTTAB;
    else
      Message.Result &= ~DLGC_WANTTAB;
    if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::Dispatch(Message);
}

// The base runs first, so the key handlers still see the Return key; setting it to 0 afterwards
// keeps it from the native edit.
void TCustomMemo::KeyPress(Char& Key) {
  TCustomEdit::KeyPress(Key);
  if (Key == Char(VK_RETURN) && !FWantReturns) Key = 0;
}

// ---- TNativeItems ------------------------------------------------------------------------------

HWND TNativeItems::Window() const { return FControl->HandleAllocated() ? FControl->Handle() : nullptr; }

// FItems holds the texts and objects whether or not there is a window; the window gets a copy.
// Every change is made in both at the same index, as the two must stay in step for the selection
// indexes to mean the same item.
void TNativeItems::CheckIndex(Integer index) const {
  if (index < 0 || index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {index}));
}

// Returns the index the item really got. In a sorted list it goes behind its equals: adding "b" to
// "a", "b", "b", "c" gives 3. The window's own sorting isn't used; it is told the exact position,
// so it keeps the order of FItems.
Integer TNativeItems::Add(const String& s) {
  Integer index = Count();
  if (FSorted) {
    index = 0;
    while (index < Count() && CompareStrings(FItems[size_t(index)].Text, s) <= 0) ++index;
  }
  FItems.insert(FItems.begin() + index, TItem{s, nullptr});
  if (HWND w = Window()) SendMessage(w, FMsg.Insert, WPARAM(index), reinterpret_cast<LPARAM>(s.c_str()));
  return index;
}

// A sorted list refuses a position chosen by the caller. An index equal to the count is allowed
// and appends.
void TNativeItems::Insert(Integer index, const String& s) {
  if (FSorted) throw EListError(SSortedListError);
  if (index < 0 || index > Count()) throw EListError(Format(u"List index out of bounds (%d)", {index}));
  FItems.insert(FItems.begin() + index, TItem{s, nullptr});
  if (HWND w = Window()) SendMessage(w, FMsg.Insert, WPARAM(index), reinterpret_cast<LPARAM>(s.c_str()));
}

void TNativeItems::Delete(Integer index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
  if (HWND w = Window()) SendMessage(w, FMsg.Delete, WPARAM(index), 0);
}

void TNativeItems::Clear() {
  FItems.clear();
  if (HWND w = Window()) SendMessage(w, FMsg.Reset, 0, 0);
}

String TNativeItems::Get(Integer index) const {
  CheckIndex(index);
  return FItems[size_t(index)].Text;
}

// The native controls can't change an item's text in place, so the item is deleted and entered
// again. Its object is saved before and set afterwards. In a sorted list the item may land at
// another index, which is why the result of Add is used.
void TNativeItems::Put(Integer index, const String& s) {
  CheckIndex(index);
  TObject* obj = FItems[size_t(index)].Object;
  Delete(index);
  if (FSorted)
    index = Add(s);
  else
    Insert(index, s);
  FItems[size_t(index)].Object = obj;
}

// Objects of a list box go through its GetItemData and SetItemData; those of other controls are
// read from FItems. StoredObject and StoreObject go straight to FItems and never take this detour.
TObject* TNativeItems::GetObject(Integer index) const {
  CheckIndex(index);
  if (auto* list = dynamic_cast<TCustomListBox*>(FControl)) return list->GetItemData(index);
  return StoredObject(index);
}

void TNativeItems::PutObject(Integer index, TObject* obj) {
  CheckIndex(index);
  if (auto* list = dynamic_cast<TCustomListBox*>(FControl))
    list->SetItemData(index, obj);
  else
    StoreObject(index, obj);
}

TObject* TNativeItems::StoredObject(Integer index) const {
  CheckIndex(index);
  return FItems[size_t(index)].Object;
}

void TNativeItems::StoreObject(Integer index, TObject* obj) {
  CheckIndex(index);
  FItems[size_t(index)].Object = obj;
}

// Sorting is stable, so items with equal text keep their order. The window is then emptied and
// filled again to match. Switching sorting off leaves the present order and only allows Insert
// again.
void TNativeItems::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (!Value) return;
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.Text, b.Text) < 0; });
  if (HWND w = Window()) {
    SendMessage(w, FMsg.Reset, 0, 0);
    Fill(w);
  }
}

// Appends all texts, so the window must be empty: it is either new or has just been reset. Objects
// are not handed over; they stay in FItems.
void TNativeItems::Fill(HWND Wnd) const {
  for (const TItem& item : FItems) SendMessage(Wnd, FMsg.Add, 0, reinterpret_cast<LPARAM>(item.Text.c_str()));
}

// ---- TCustomListBox ----------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TNativeItems>(
          this, TNativeItems::TMessages{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, 0})) {
  // clicks come from the list's selection notices
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
  // The window's colour is the list's own, so it doesn't follow the parent. Both fields match the
  // defaults published in ListBoxProps.
  FColor = clWindow;
  FParentColor = false;
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
}

TCustomListBox::~TCustomListBox() = default;

// LBS_NOTIFY makes the window report selection changes and double clicks, on which Dispatch relies
// for Click and DblClick. No sort style is set, as the order comes from the items.
void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_LISTBOX);
  Params.Style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // The items have to be in the window before any selection can be made. For multiple selection
  // the saved flags are applied one by one, up to the shorter of flags and items, in case items
  // were removed meanwhile; the caret is set last.
  FItems->Fill(FHandle);
  if (FMultiSelect) {
    for (size_t i = 0; i < FSavedSelection.size() && Integer(i) < FItems->Count(); ++i)
      if (FSavedSelection[i]) SendMessage(FHandle, LB_SETSEL, TRUE, LPARAM(i));
    // the single selection of the window before stays selected
    if (FSavedSelection.empty() && FItemIndex >= 0 && FItemIndex < FItems->Count())
      SendMessage(FHandle, LB_SETSEL, TRUE, LPARAM(FItemIndex));
    if (FItemIndex >= 0) SendMessage(FHandle, LB_SETCARETINDEX, WPARAM(FItemIndex), 0);
  } else if (FItemIndex >= 0) {
    SendMessage(FHandle, LB_SETCURSEL, WPARAM(FItemIndex), 0);
  }
  FSavedSelection.clear();
}

// Reads the selection while the window can still answer. FSavedSelection gets one flag per item
// for multiple selection only; left empty, it tells CreateWnd to fall back on FItemIndex.
void TCustomListBox::DestroyWnd() {
  if (FHandle) {
    FItemIndex = ItemIndex();
    FSavedSelection.clear();
    if (FMultiSelect)
      for (Integer i = 0; i < FItems->Count(); ++i) FSavedSelection.push_back(Selected(i));
  }
  TWinControl::DestroyWnd();
}

// For multiple selection this is the item with the caret, which need not be selected. Without a
// window, a saved index that no longer fits the items counts as -1.
Integer TCustomListBox::ItemIndex() const {
  if (!HandleAllocated()) return FItemIndex < FItems->Count() ? FItemIndex : -1;
  if (FMultiSelect) {
    if (FItems->Count() == 0) return -1;
    return Integer(Send(this, LB_GETCARETINDEX));
  }
  return Integer(Send(this, LB_GETCURSEL));
}

// An index out of range clears the selection instead of raising an error. With multiple selection
// all items are deselected first, so that exactly one stays selected. Windows sends no notice for
// a selection made by message, so no Click follows.
void TCustomListBox::SetItemIndex(Integer Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  if (!HandleAllocated()) {
    FItemIndex = Value;
    return;
  }
  if (FMultiSelect) {
    SendMessage(FHandle, LB_SETSEL, FALSE, -1);
    if (Value >= 0) {
      SendMessage(FHandle, LB_SETSEL, TRUE, Value);
      SendMessage(FHandle, LB_SETCARETINDEX, WPARAM(Value), 0);
    }
  } else {
    SendMessage(FHandle, LB_SETCURSEL, WPARAM(Value), 0);
  }
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

// Unlike SetItemIndex, a bad index raises EListError. The comparison with 0 makes the window's
// error value, which is negative, count as not selected.
bool TCustomListBox::Selected(Integer Index) const {
  if (Index < 0 || Index >= FItems->Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  if (!HandleAllocated()) {
    if (FMultiSelect) return size_t(Index) < FSavedSelection.size() && FSavedSelection[size_t(Index)];
    return Index == FItemIndex;
  }
  return Send(this, LB_GETSEL, WPARAM(Index)) > 0;
}

// Creates the window if need be. In a single-selection list, deselecting an item has an effect
// only if it is the selected one; otherwise the selection of another item would be lost.
void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= FItems->Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  HandleNeeded();
  if (FMultiSelect)
    SendMessage(FHandle, LB_SETSEL, Value, Index);
  else if (Value)
    SendMessage(FHandle, LB_SETCURSEL, WPARAM(Index), 0);
  else if (ItemIndex() == Index)
    SendMessage(FHandle, LB_SETCURSEL, WPARAM(-1), 0);
}

Integer TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;
  if (!HandleAllocated()) return Integer(std::count(FSavedSelection.begin(), FSavedSelection.end(), true));
  return Integer(Send(this, LB_GETSELCOUNT));
}

bool TCustomListBox::Sorted() const { return FItems->Sorted(); }
void TCustomListBox::SetSorted(bool Value) { FItems->SetSorted(Value); }

Integer TCustomListBox::ItemHeight() const {
  const_cast<TCustomListBox*>(this)->HandleNeeded();
  return Integer(Send(this, LB_GETITEMHEIGHT));
}

Integer TCustomListBox::TopIndex() const { return Integer(Send(this, LB_GETTOPINDEX)); }

void TCustomListBox::SetTopIndex(Integer Value) {
  HandleNeeded();
  SendMessage(FHandle, LB_SETTOPINDEX, WPARAM(Value), 0);
}

// ItemHeight creates the window, so TopIndex afterwards has one to ask. With top index 3 and rows
// 16 high, Y 40 gives 3 + 2 = 5. If there are only 5 items that is below the last, and the answer
// is -1 with Existing, else the count 5.
Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
  const Integer count = FItems->Count();
  const Integer h = ItemHeight();
  if (h <= 0 || Pos.Y < 0) return Existing ? -1 : count;
  const Integer index = TopIndex() + Pos.Y / h;
  if (index < count) return index;
  return Existing ? -1 : count;
}

TRect TCustomListBox::ItemRect(Integer Index) const {
  RECT r{};
  const_cast<TCustomListBox*>(this)->HandleNeeded();
  if (Send(this, LB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) return TRect{};
  return r;
}

// Goes from the last item to the first, because deleting one moves those behind it up. With 1 and
// 3 selected, 3 goes first and 1 is still the right index.
void TCustomListBox::DeleteSelected() {
  if (FMultiSelect) {
    for (Integer i = FItems->Count() - 1; i >= 0; --i)
      if (Selected(i)) FItems->Delete(i);
  } else if (ItemIndex() >= 0) {
    FItems->Delete(ItemIndex());
  }
}

void TCustomListBox::SelectAll() {
  if (FMultiSelect) Send(this, LB_SETSEL, TRUE, -1);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Only owner-drawn lists ask for the height, and they do so when the window is made, so a change
// needs a new window. A standard list takes its height from the font.
void TCustomListBox::SetItemHeight(Integer Value) {
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  if (HandleAllocated() && FStyle != lbStandard) RecreateWnd();
}

// Made on first use, as only owner-drawn lists or a caller that draws need it. The list owns it,
// and callers must not free it.
TCanvas* TCustomListBox::Canvas() const {
  if (!FCanvas) {
    auto* self = const_cast<TCustomListBox*>(this);
    self->FCanvas = std::make_unique<TControlCanvas>();
    self->FCanvas->SetControl(self);
  }
  return FCanvas.get();
}

// An OnDataFind handler replaces the search entirely. Otherwise case is ignored and the first
// match wins: "be" finds "Berlin", but not an item "B", which is shorter than the text. An empty
// text matches the first item.
Integer TCustomListBox::FindItemStartingWith(const String& AText) {
  if (FOnDataFind) return FOnDataFind(this, AText);
  const String upper = AnsiUpperCase(AText);
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (AnsiUpperCase(FItems->Strings(i)).compare(0, upper.size(), upper) == 0) return i;
  return -1;
}

// Collects typed characters into a search text. "b" and then "e" within the delay looks for "be";
// after a pause as long as the delay or longer the "e" starts afresh. Control characters pass
// through, as does a key that a handler has set to 0.
void TCustomListBox::KeyPress(Char& Key) {
  TWinControl::KeyPress(Key);
  if (!FAutoComplete || Key < 0x20) return;
  const Cardinal now = GetTickCount();
  if (now - FLastKeyTime >= FAutoCompleteDelay) FFilter.clear();
  FLastKeyTime = now;
  FFilter += Key;
  const Integer index = FindItemStartingWith(FFilter);
  if (index >= 0) {
    // Selecting by message gives no notice from the window, so Click is called here to let the
    // program know, just as if the user had picked the item.
    SetItemIndex(index);
    Click();
  }
  // The list's own search would jump again.
  Key = 0;
}

// A handler takes over the whole drawing of the item. The default relies on CNDrawItem having set
// brush and font colours on the canvas, so it fills the background and writes the text with them.
void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (FOnDrawItem) return FOnDrawItem(this, Index, Rect, State);
  TCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  if (Index >= 0 && Index < FItems->Count()) canvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Strings(Index));
}

void TCustomListBox::CNDrawItem(TMessage& Message) {
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  TOwnerDrawState state;
  if (d->itemState & ODS_SELECTED) state.Include(odSelected);
  if (d->itemState & ODS_FOCUS) state.Include(odFocused);
  if (d->itemState & ODS_DISABLED) state.Include(odDisabled);
  // The canvas works on the DC that Windows passes for this one item and has to let go of it
  // before returning. The font is copied into it, so the highlight colour set below doesn't reach
  // the control's own font.
  TCanvas* canvas = Canvas();
  canvas->SetHandle(d->hDC);
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  if (Integer(d->itemID) >= 0 && state.Contains(odSelected)) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  const TRect r = d->rcItem;
  // An empty list with the focus asks for item -1: there is nothing to draw but the background,
  // and the focus frame below.
  if (Integer(d->itemID) >= 0) {
    DrawItem(Integer(d->itemID), r, state);
  } else {
    canvas->FillRect(r);
  }
  if (state.Contains(odFocused)) canvas->DrawFocusRect(r);
  canvas->SetHandle(nullptr);
  Message.Result = 1;
}

void TCustomListBox::CNMeasureItem(TMessage& Message) {
  auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  m->itemHeight = UINT(FItemHeight);
  Message.Result = 1;
}

void TCustomListBox::Dispatch(TMessage& Message) {
  // Owner drawing is answered before the mouse handling. Of the list's notices only selection
  // changes and double clicks matter; the others end here without reaching the base.
  if (Message.Msg == CN_DRAWITEM) return CNDrawItem(Message);
  if (Message.Msg == CN_MEASUREITEM) return CNMeasureItem(Message);
  if (!PassMouseToNative(Message)) return;
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      case LBN_SELCHANGE: Click(); break;
      case LBN_DBLCLK: DblClick(); break;
      default: break;
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

// ---- TCustomComboBox ---------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TNativeItems>(
          this, TNativeItems::TMessages{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, 0})) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight};
  FColor = clWindow;
  FParentColor = false;
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_COMBOBOX);
  Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
  switch (FStyle) {
    case csDropDown: Params.Style |= CBS_DROPDOWN; break;
    case csSimple: Params.Style |= CBS_SIMPLE; break;
    case csDropDownList: Params.Style |= CBS_DROPDOWNLIST; break;
  }
}

// The text is copied before the base runs, so that whatever happens to FText while the window is
// made does no harm. Items come before the selection, which can't be set in an empty list. A valid
// index wins over the text, and a csDropDownList has no edit field to take free text.
void TCustomComboBox::CreateWnd() {
  const String text = FText;
  TWinControl::CreateWnd();
  FItems->Fill(FHandle);
  SendMessage(FHandle, CB_SETMINVISIBLE, WPARAM(FDropDownCount), 0);
  if (FMaxLength > 0) SendMessage(FHandle, CB_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (FItemIndex >= 0 && FItemIndex < FItems->Count())
    SendMessage(FHandle, CB_SETCURSEL, WPARAM(FItemIndex), 0);
  else if (FStyle != csDropDownList && !text.empty())
    SetWindowText(FHandle, text.c_str());
}

// Only the index has to be read back from the window here; the items live in FItems anyway.
void TCustomComboBox::DestroyWnd() {
  if (FHandle) FItemIndex = ItemIndex();
  TWinControl::DestroyWnd();
}

Integer TCustomComboBox::ItemIndex() const {
  if (!HandleAllocated()) return FItemIndex < FItems->Count() ? FItemIndex : -1;
  return Integer(Send(this, CB_GETCURSEL));
}

// An index out of range becomes -1. With a window, the native combo shows the chosen item itself;
// without one, FText is set to the item's text, or emptied for -1, so that Text fits the index.
void TCustomComboBox::SetItemIndex(Integer Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  if (HandleAllocated())
    SendMessage(FHandle, CB_SETCURSEL, WPARAM(Value), 0);
  else
    FText = Value >= 0 ? FItems->Strings(Value) : String();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  FDropDownCount = Value;
  Send(this, CB_SETMINVISIBLE, WPARAM(Value));
}

// Negative values count as 0, which lets the native combo take its largest length. CreateWnd
// therefore sends the limit only if it is above 0.
void TCustomComboBox::SetMaxLength(Integer Value) {
  FMaxLength = std::max<Integer>(Value, 0);
  Send(this, CB_LIMITTEXT, WPARAM(FMaxLength));
}

bool TCustomComboBox::DroppedDown() const { return Send(this, CB_GETDROPPEDSTATE) != 0; }

void TCustomComboBox::SetDroppedDown(bool Value) {
  HandleNeeded();
  SendMessage(FHandle, CB_SHOWDROPDOWN, Value, 0);
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  FItemIndex = -1;
  SetText(u"");
}

// OnSelect stands in for the change notice: with a handler set Change is not called, so a program
// gets one of the two for a selection.
void TCustomComboBox::Select() {
  if (FOnSelect)
    FOnSelect(this);
  else
    Change();
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  if (!PassMouseToNative(Message)) return;
  if (Message.Msg == CN_COMMAND) {
    // A Click handler may destroy this combo. The token tells whether it is still there before
    // Select touches it. FItemIndex is updated beforehand, so the handlers find the new index.
    auto alive = AliveToken();
    switch (HIWORD(Message.WParam)) {
      case CBN_SELCHANGE:
        FItemIndex = ItemIndex();
        Click();
        if (*alive) Select();
        break;
      case CBN_EDITCHANGE: Change(); break;
      case CBN_DROPDOWN: FOnDropDown(this); break;
      case CBN_CLOSEUP: FOnCloseUp(this); break;
      default: break;
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

// ---- Buttons -----------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  // clicks come from the button's BN_CLICKED
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetTabStop(true);
}

void TButtonControl::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TButtonControl::Dispatch(TMessage& Message) {
  if (!PassMouseToNative(Message)) return;
  TWinControl::Dispatch(Message);
}

// Word wrap is a style of the native button, so SetWordWrap has to recreate the window.
void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TCustomButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TCustomButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  UpdateStyle();
}

// Tells whether Enter belongs to this button. A focused button takes that role from the default
// one: with OK as the default and the focus on Cancel, Enter presses Cancel. If the focus is on
// some other control, the default button has it.
bool TCustomButton::Active() {
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  if (focused && dynamic_cast<TCustomButton*>(focused)) return focused == this;
  return FDefault;
}

void TCustomButton::UpdateStyle() {
  if (HandleAllocated()) SendMessage(FHandle, BM_SETSTYLE, Active() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// The form's ModalResult is set before the OnClick handler runs, so the handler can still change
// it, for instance to keep a dialog open. The token guards against the button being destroyed in
// between.
void TCustomButton::Click() {
  auto alive = AliveToken();
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  if (*alive) TButtonControl::Click();
}

void TCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Click();
      return;
    // Enter goes to the active button and Escape to one with Cancel set, but only without Shift,
    // Ctrl or Alt. Result 1 reports the key as used; a button that can't take the focus leaves it
    // alone.
    case CM_DIALOGKEY:
      if (((Message.CharCode() == VK_RETURN && Active()) || (Message.CharCode() == VK_ESCAPE && FCancel)) &&
          KeyDataToShiftState(Message.KeyData()).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
      }
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
      }
      return;
    // The focus has moved within the form, so the role of the default button may have passed to or
    // from this one. The thick frame is redrawn to show it.
    case CM_FOCUSCHANGED: UpdateStyle(); return;
    default: TButtonControl::Dispatch(Message); return;
  }
}

// ---- TCustomCheckBox -----------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

// BS_3STATE is the style that doesn't change its mark by itself. A click only reports BN_CLICKED;
// Toggle then picks the next state and SetState shows it, so FState always leads and the window
// follows.
void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= BS_3STATE;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessage(FHandle, BM_SETCHECK, WPARAM(FState), 0);
}

// The state is passed to the window as a number, so the enum must keep the order unchecked 0,
// checked 1, grayed 2 that Windows uses. Click is raised for changes by code too, except during
// loading or while clicks are disabled.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, WPARAM(FState), 0);
  if (!ClicksDisabled() && !ComponentState().Contains(csLoading)) Click();
}

void TCustomCheckBox::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// With AllowGrayed the order is unchecked, grayed, checked and back to unchecked. Without it a box
// that was set to grayed by code goes to checked and then never returns to gray.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Toggle();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        // Handlers run by the focus change may send the focus elsewhere, so the box toggles only
        // if it really got it.
        if (Focused()) Toggle();
        Message.Result = 1;
      }
      return;
    default: TButtonControl::Dispatch(Message); return;
  }
}

// ---- TRadioButton --------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  // only the checked button of a group is a tab stop
  SetTabStop(false);
  // TabStop is off until the button is checked; SetChecked carries it along with the check mark,
  // so Tab stops once per group.
  SetBounds(0, 0, 113, 17);
}

// BS_RADIOBUTTON, unlike the automatic style, neither marks itself nor clears its neighbours. Both
// are done by SetChecked.
void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= BS_RADIOBUTTON;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessage(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// Checking this button unchecks the others with the same parent. FChecked is set before the loop,
// so a call that comes back here ends at the first line. Only the newly checked button raises
// Click; unchecking returns before that.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  SetTabStop(Value);
  if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  // the group is the parent's radio buttons
  if (TWinControl* parent = Parent())
    for (Integer i = 0; i < parent->ControlCount(); ++i)
      if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this) {
        // While clicks are disabled, a sibling that happens to receive the focus doesn't check
        // itself again in WM_SETFOCUS.
        sibling->SetClicksDisabled(true);
        sibling->SetChecked(false);
        sibling->SetClicksDisabled(false);
      }
  if (!ClicksDisabled() && !ComponentState().Contains(csLoading)) Click();
}

void TRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED)
        SetChecked(true);
      else if (HIWORD(Message.WParam) == BN_DOUBLECLICKED)
        DblClick();
      return;
    case WM_SETFOCUS: {
      // Focus handlers run inside the base call and may destroy the button, hence the token. With
      // the left mouse button held down the check is left to BN_CLICKED, so pressing and then
      // moving off the button doesn't check it.
      auto alive = AliveToken();
      TButtonControl::Dispatch(Message);
      // reached by Tab or the arrow keys: the button that has the focus is the checked one
      if (*alive && GetKeyState(VK_LBUTTON) >= 0 && !ClicksDisabled()) SetChecked(true);
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) SetChecked(true);
        Message.Result = 1;
      }
      return;
    default: TButtonControl::Dispatch(Message); return;
  }
}

// ---- TCustomGroupBox -----------------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,     csSetCaption,
                                csDoubleClicks,    csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 105);
}

// Keeps the children clear of the caption and frame. The font height may be negative, so its
// absolute value is taken: a height of -13 moves the top down by 15. In a box too small for this,
// the rectangle is left empty instead of turned inside out.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  const Integer textHeight = std::abs(Font()->Height()) + 2;
  Rect.Top += textHeight;
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
  if (Rect.Right < Rect.Left) Rect.Right = Rect.Left;
}

void TCustomGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  canvas->SetFont(Font());
  const Integer h = canvas->TextHeight(u"0");
  // The frame's top line runs through the middle of the caption: with text 16 high it starts at 7.
  // In a box of 185 by 105 the highlight then covers 1, 8 to 185, 105 and the shadow 0, 7 to 184,
  // 104.
  TRect frame{0, h / 2 - 1, Width(), Height()};
  // an etched frame: shadow, then highlight one pixel in
  canvas->Brush()->SetColor(clBtnHighlight);
  canvas->FrameRect(TRect{frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom});
  canvas->Brush()->SetColor(clBtnShadow);
  canvas->FrameRect(TRect{frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1});
  const String text = Caption();
  if (text.empty()) return;
  TRect r{8, 0, Width() - 8, h};
  // Measures the caption first, as the frame is already drawn and has to be wiped out behind it.
  // The gap is two pixels wider than the text on either side. A box without a caption returns
  // above and keeps its frame whole.
  DrawTextOn(canvas->Handle(), Font(), text, r, DT_SINGLELINE | DT_CALCRECT);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(TRect{r.Left - 2, r.Top, r.Right + 2, r.Bottom});
  TFont font;
  font.Assign(Font());
  if (!Enabled()) font.SetColor(clGrayText);
  DrawTextOn(canvas->Handle(), &font, text, r, DT_SINGLELINE);
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // the accelerator of a group box moves into it
      if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SelectFirst();
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      // AdjustClientRect depends on the font height, so the children are laid out again after the
      // base has taken the change.
      Realign();
      Invalidate();
      return;
    default: TCustomControl::Dispatch(Message); return;
  }
}
