// The memo editor: its properties, the painted view, the editor control and
// the platform multi-line edit inside it.

#include "ui/controls/cxMemo.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Graphics.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxInnerEditInput.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxDrawTextUtils.h"
#include "ui/data/cxCustomData.h"

using namespace cxDrawTextUtils;

namespace cxMemoUnit {

// Implements a multi-line text editor in layers: properties hold the settings, view data and view
// info measure and paint the text, and the editor hosts a platform edit that it reaches through a
// helper interface. Settings flow from the properties through HandlePropertiesChanged into the
// inner memo. Typed or pasted text flows back through the inner memo's message handlers, which ask
// DoEditing before a change and update the editor's value after it. Counters and flags shared by
// the inner memo, its helper and the editor tell internal changes from the user's. Scroll bars are
// synchronised again after messages that can move or resize the text.
constexpr WORD kMemoTabKey = 9, kMemoReturnKey = 13, kMemoEscapeKey = 27;
// The part of a memo's text one-line cells show.
constexpr size_t kMemoShortTextLength = 250;

// Shares the text editor's rule, so the published alignment is stored under the same condition as
// there.
bool MemoAlignmentStored(TObject* AProperties) { return cxTextEdit::AlignmentStored(AProperties); }

// A LF CR pair (the line break written the wrong way round) becomes two
// line breaks, CR LF pairs stay as they are.
String NormalizeLineBreaks(const String& AText) {
  // "a", LF, CR, "b" becomes "a", CR LF, CR LF, "b". In CR LF CR LF the middle LF is also followed
  // by a CR, but the CR before it shows that it ends a proper pair, so it is copied unchanged.
  String result;
  result.reserve(AText.size() + 4);
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == u'\n' && i + 1 < AText.size() && AText[i + 1] == u'\r' && (i == 0 || AText[i - 1] != u'\r')) {
      result += u"\r\n\r\n";
      // Skips the CR that the replacement has already covered; the loop's own increment then moves
      // past the LF.
      ++i;
      continue;
    }
    result += AText[i];
  }
  return result;
}

}  // namespace cxMemoUnit

using namespace cxMemoUnit;

namespace {

// The published settings with their defaults. Alignment is spelled out by hand because it goes
// through MemoAlignment rather than a plain property of that name. MaxLength and ReadOnly drop the
// default comparison and let a stored function decide whether they are written.
constexpr TPropInfo MemoPropertiesProps[] = {
    TPropInfo{
        .Name = u"Alignment",
        .Kind = tkEnumeration,
        .HasDefault = true,
        .Default = static_cast<Int64>(taLeftJustify),
        .Enum = &AlignmentInfo,
        .GetOrd = [](TObject* o) -> Int64 { return static_cast<TcxMemoProperties*>(o)->MemoAlignment(); },
        .SetOrd = [](TObject* o,
                     Int64 v) { static_cast<TcxMemoProperties*>(o)->SetMemoAlignment(static_cast<TAlignment>(v)); }}
        .WithStored(&MemoAlignmentStored),
    QV_PROP_CLASS(TcxMemoProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_BOOL(TcxMemoProperties, AutoSelect, false),
    QV_PROP_ENUM(TcxMemoProperties, CharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_INT(TcxMemoProperties, ClearKey, 0),
    QV_PROP_BOOL(TcxMemoProperties, HideSelection, true),
    QV_PROP_ENUM(TcxMemoProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxMemoProperties, ImeName),
    QV_PROP_INT(TcxMemoProperties, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored),
    QV_PROP_BOOL(TcxMemoProperties, OEMConvert, false),
    QV_PROP_BOOL(TcxMemoProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_ENUM(TcxMemoProperties, ScrollBars, &ScrollStyleInfo, TScrollStyle::ssNone),
    QV_PROP_INT(TcxMemoProperties, VisibleLineCount, 0),
    QV_PROP_BOOL(TcxMemoProperties, WantReturns, true),
    QV_PROP_BOOL(TcxMemoProperties, WantTabs, false),
    QV_PROP_BOOL(TcxMemoProperties, WordWrap, true),
    QV_PROP_EVENT(TcxMemoProperties, OnChange),
    QV_PROP_EVENT(TcxMemoProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxMemoProperties, OnValidate),
};

// Lines and Properties are read-only as references: their contents can be edited, but the objects
// themselves belong to the editor and cannot be replaced.
const TPropInfo MemoProps[] = {
    QV_PROP_CLASS_RO(TcxMemo, Lines, TStrings),
    QV_PROP_CLASS_RO(TcxMemo, Properties, TcxMemoProperties),
    QV_EDIT_TEXT_PROPS(TcxMemo),
    QV_EDIT_CONTROL_PROPS(TcxMemo),
};

}  // namespace

// The published variants attach the property tables above to their class; the custom classes
// publish nothing themselves, which leaves the choice to descendants.
QV_CLASS_IMPL(TcxCustomMemoProperties, TcxCustomTextEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxMemoProperties, TcxCustomMemoProperties, MemoPropertiesProps)
QV_CLASS_IMPL(TcxCustomMemoViewData, TcxCustomTextEditViewData)
QV_CLASS_IMPL(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxCustomInnerMemoHelper, TcxInterfacedPersistent)
QV_CLASS_IMPL(TcxCustomInnerMemo, TMemo)
QV_CLASS_IMPL(TcxCustomMemo, TcxCustomTextEdit)
QV_CLASS_IMPL_PUBLISHED(TcxMemo, TcxCustomMemo, MemoProps)
QV_CLASS_IMPL(TcxFilterMemoHelper, TcxFilterTextEditHelper)

// ---- TcxCustomMemoProperties ----------------------------------------------------------

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // Text starts at the top, unlike in a one-line editor, and entering the memo does not select it
  // all. The second setting agrees with the default of false in the published table.
  Alignment()->SetVert(taTopJustify);
  SetAutoSelect(false);
}

// Only another memo's properties carry the five memo settings, so other sources are left to the
// base class. The update block gathers the changes of all the setters, and ScopeExit closes it on
// every way out.
void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMemoProperties*>(Source);
  if (!source) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomTextEditProperties::Assign(Source);
  SetScrollBars(source->ScrollBars());
  SetVisibleLineCount(source->VisibleLineCount());
  SetWantReturns(source->WantReturns());
  SetWantTabs(source->WantTabs());
  SetWordWrap(source->WordWrap());
}

TcxEditClassRef TcxCustomMemoProperties::GetContainerClass() { return {TcxMemo::StaticClass(), &TcxMemo::New}; }

TcxContainer::TViewInfoFactory TcxCustomMemoProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxCustomMemoViewInfo; };
}

TcxEditViewDataClass TcxCustomMemoProperties::GetViewDataClass() { return &TcxCustomMemoViewData::New; }

// Adds automatic height while editing to what the text editor supports; GetEditingContentSize
// supplies the measurement for that case.
TcxEditSupportedOperations TcxCustomMemoProperties::GetSupportedOperations() {
  return TcxCustomTextEditProperties::GetSupportedOperations() + esoEditingAutoHeight;
}

// A blob field is read through its value, other fields through their text. Without a provider the
// answer is the text.
TcxDataEditValueSource TcxCustomMemoProperties::GetEditValueSource(bool) {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  return provider && provider->IsBlob() ? evsValue : evsText;
}

// With AFullText false the result is the first line only, cut at the first CR or LF and then to
// kMemoShortTextLength characters. "one" CR LF "two" gives "one", and a text that begins with a
// line break gives an empty string.
String TcxCustomMemoProperties::GetDisplayText(const Variant& AEditValue, bool AFullText, bool AIsInplace) {
  String text = TcxCustomTextEditProperties::GetDisplayText(AEditValue, AFullText, AIsInplace);
  if (AFullText) return text;
  const size_t lineEnd = text.find_first_of(u"\r\n");
  if (lineEnd != String::npos) text.resize(lineEnd);
  if (text.size() > kMemoShortTextLength) text.resize(kMemoShortTextLength);
  return text;
}

void TcxCustomMemoProperties::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  Changed();
}

void TcxCustomMemoProperties::SetVisibleLineCount(Integer Value) {
  // Negative counts become 0 before the comparison, so setting -3 when the count is already 0
  // announces no change. 0 means that no fixed number of lines is asked for.
  Value = std::max<Integer>(Value, 0);
  if (FVisibleLineCount == Value) return;
  FVisibleLineCount = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantReturns(bool Value) {
  if (FWantReturns == Value) return;
  FWantReturns = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantTabs(bool Value) {
  if (FWantTabs == Value) return;
  FWantTabs = Value;
  Changed();
}

// Wrapping also affects the drawing flags and the window class styles, so the change has to be
// announced for the painted and the live memo to agree.
void TcxCustomMemoProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

// ---- the painted memo -----------------------------------------------------------------

Cardinal TcxCustomMemoViewData::GetDrawTextFlags() {
  TcxCustomMemoProperties* properties = MemoProperties();
  Cardinal flags = CXTO_EDITCONTROL | CXTO_EXPANDTABS | CXTO_PREVENT_LEFT_EXCEED | CXTO_TOP;
  const TScrollStyle bars = properties->ScrollBars();
  // A horizontal scroll bar turns wrapping off even when WordWrap is set, because long lines are
  // then reached by scrolling. CreateParams applies the same rule to the window styles, so keep
  // the two in step.
  if (properties->WordWrap() && bars != TScrollStyle::ssHorizontal && bars != TScrollStyle::ssBoth)
    flags |= CXTO_WORDBREAK | CXTO_CHARBREAK;
  switch (properties->MemoAlignment()) {
    case taRightJustify: flags |= CXTO_RIGHT; break;
    case taCenter: flags |= CXTO_CENTER_HORIZONTALLY; break;
    default: flags |= CXTO_LEFT; break;
  }
  return flags;
}

TRect TcxCustomMemoViewData::GetDrawTextOffset() { return cxTextEdit::GetDefaultTextOffsets(IsInplace()); }

// Adds up the text offsets on opposite sides: offsets of 2 on the left and 3 on the right widen
// the content by 5.
TSize TcxCustomMemoViewData::GetEditContentSizeCorrection() {
  const TRect o = GetDrawTextOffset();
  return TSize{o.Left + o.Right, o.Top + o.Bottom};
}

// A positive VisibleLineCount overrides the base's limit; 0 leaves that limit in force.
Integer TcxCustomMemoViewData::GetMaxLineCount() {
  const Integer count = MemoProperties()->VisibleLineCount();
  return count > 0 ? count : TcxCustomTextEditViewData::GetMaxLineCount();
}

void TcxCustomMemoViewData::CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& AResult,
                                                 TSize& MinContentSize) {
  TcxCustomTextEditViewData::CalculateContentSize(ACanvas, AViewInfo, AResult, MinContentSize);
  TcxCustomMemoProperties* properties = MemoProperties();
  const TScrollStyle bars = properties->ScrollBars();
  // The height of a horizontal bar is added only when there is a live editor, since a merely
  // painted memo has no bar to make room for.
  if (Edit() && (bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth))
    AResult.cy += GetSystemMetrics(SM_CYHSCROLL);
  const Integer lines = properties->VisibleLineCount();
  if (lines > 0 && ACanvas) {
    // The canvas must carry the visible font before TextHeight is asked, or the lines would be
    // measured in whatever font was used last.
    ACanvas->Font()->Assign(VisibleFont());
    // Three lines of 16 pixels with offsets of 2 above and 2 below need 3 * 16 + 4 = 52 pixels.
    // The result only raises the minimum height and never lowers it.
    const Integer height = GetEditContentSizeCorrection().cy + lines * ACanvas->TextHeight(u"Zg");
    MinContentSize.cy = std::max(MinContentSize.cy, height);
  }
}

TSize TcxCustomMemoViewData::MeasureContent(TcxCanvas* ACanvas, const Variant& AEditValue,
                                            const TcxEditSizeProperties& AEditSizeProperties) {
  TSize size{0, 0};
  // The text is measured with the same flags that paint it, so wrapping and line count match what
  // is drawn.
  cxTextEdit::MeasureEditText(ACanvas, this, GetDisplayTextForValue(AEditValue), size, true,
                              MemoProperties()->VisibleLineCount(), AEditSizeProperties, GetDrawTextFlags());
  const TSize base = TcxCustomEditViewData::MeasureContent(ACanvas, AEditValue, AEditSizeProperties);
  // Width and height are compared separately, so the result can take its width from one
  // measurement and its height from the other.
  return TSize{std::max(size.cx, base.cx), std::max(size.cy, base.cy)};
}

TSize TcxCustomMemoViewData::GetEditingContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   const TcxEditSizeProperties& AEditSizeProperties) {
  String text = VarToStr(AEditValue);
  // A text that ends in a line break has an empty last line where the caret may stand. The extra
  // break makes the measurement include that line, so the editor grows as soon as Enter is
  // pressed.
  if (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text += u"\r\n";
  return GetEditContentSize(ACanvas, Variant(text), AEditSizeProperties);
}

void TcxCustomMemoViewInfo::DrawText(TcxCanvas* ACanvas) {
  if (Text.empty()) return;
  TcxCustomTextEditViewInfo::DrawText(ACanvas);
}

// ---- TcxCustomInnerMemoHelper ---------------------------------------------------------

TcxCustomInnerMemoHelper::TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit)
    : TcxInterfacedPersistent(nullptr), FEdit(AEdit) {}

TWinControl* TcxCustomInnerMemoHelper::GetControl() { return FEdit; }
TcxContainer* TcxCustomInnerMemoHelper::GetControlContainer() { return FEdit->GetControlContainer(); }

LRESULT TcxCustomInnerMemoHelper::CallDefWndProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  return FEdit->CallDefWndProc(AMsg, AWParam, ALParam);
}

// Takes the focus without selecting the text. DoEnter selects everything while FAutoSelect is set,
// so the flag is cleared for the call and put back afterwards, also when focusing fails or throws.
void TcxCustomInnerMemoHelper::SafelySetFocus() {
  const bool autoSelect = FEdit->FAutoSelect;
  FEdit->FAutoSelect = false;
  auto restore = ScopeExit([&] { FEdit->FAutoSelect = autoSelect; });
  if (FEdit->CanFocus()) FEdit->SetFocus();
}

void TcxCustomInnerMemoHelper::SetReadOnly(bool Value) { FEdit->SetReadOnly(Value); }
bool TcxCustomInnerMemoHelper::GetReadOnly() { return FEdit->ReadOnly(); }
void TcxCustomInnerMemoHelper::SetParent(TWinControl* Value) { FEdit->SetParent(Value); }
void TcxCustomInnerMemoHelper::SetOnChange(const TNotifyEvent& Value) { FEdit->SetOnChange(Value); }
const TNotifyEvent& TcxCustomInnerMemoHelper::GetOnChange() { return FEdit->OnChange(); }
Variant TcxCustomInnerMemoHelper::GetEditValue() { return Variant(FEdit->Lines()->Text()); }

// Sets the text as an internal change. Before the window exists the text is simply handed to the
// control; afterwards the change events are locked and the counter is raised, so that the new text
// is not taken for an edit by the user.
void TcxCustomInnerMemoHelper::SetEditValue(const Variant& Value) {
  const String text = VarToStr(Value);
  if (!FEdit->HandleAllocated()) {
    FEdit->SetText(text);
    return;
  }
  TcxCustomMemo* memo = FEdit->Container();
  if (memo) memo->LockChangeEvents(true);
  // While this is above zero HandleSetText stops after the platform has taken the text, which
  // keeps the value from being written back into the editor it came from. A counter rather than a
  // flag lets such sections nest.
  ++FEdit->FInternalTextSettingCount;
  auto done = ScopeExit([&] {
    --FEdit->FInternalTextSettingCount;
    if (memo) {
      memo->FInternalTextSetting = false;
      memo->LockChangeEvents(false);
    }
  });
  // A wrapped in-place memo lays the new text out from the top.
  if (memo && memo->IsInplace() && FEdit->WordWrap()) FEdit->Lines()->Clear();
  FEdit->Lines()->SetText(text);
}

// Calls nest, and SetBounds works again only when each lock has been released. A surplus unlock is
// ignored, so the count never drops below zero.
void TcxCustomInnerMemoHelper::LockBounds(bool ALock) {
  if (ALock)
    ++FEdit->FLockBoundsCount;
  else if (FEdit->FLockBoundsCount > 0)
    --FEdit->FLockBoundsCount;
}

void TcxCustomInnerMemoHelper::ClearSelection() { FEdit->ClearSelection(); }
void TcxCustomInnerMemoHelper::CopyToClipboard() { FEdit->CopyToClipboard(); }

// Skipped without a window, so that asking for a selection does not act on a control that is not
// there yet.
void TcxCustomInnerMemoHelper::SelectAll() {
  if (FEdit->HandleAllocated()) FEdit->SelectAll();
}

TAlignment TcxCustomInnerMemoHelper::GetAlignment() { return FEdit->Alignment(); }
void TcxCustomInnerMemoHelper::SetAlignment(TAlignment Value) { FEdit->SetAlignment(Value); }
bool TcxCustomInnerMemoHelper::GetAutoSelect() { return FEdit->FAutoSelect; }
void TcxCustomInnerMemoHelper::SetAutoSelect(bool Value) { FEdit->FAutoSelect = Value; }
TEditCharCase TcxCustomInnerMemoHelper::GetCharCase() { return FEdit->CharCase(); }
void TcxCustomInnerMemoHelper::SetCharCase(TEditCharCase Value) { FEdit->SetCharCase(Value); }

Integer TcxCustomInnerMemoHelper::GetFirstVisibleCharIndex() {
  if (!FEdit->HandleAllocated()) return 0;
  // The zero LPARAM asks for the character at the client area's top left corner. The reply packs
  // two numbers, and the low word is the character index.
  return LOWORD(SendMessage(FEdit->Handle(), EM_CHARFROMPOS, 0, 0));
}

bool TcxCustomInnerMemoHelper::GetHideSelection() { return FEdit->HideSelection(); }
void TcxCustomInnerMemoHelper::SetHideSelection(bool Value) { FEdit->SetHideSelection(Value); }
TImeMode TcxCustomInnerMemoHelper::GetImeMode() { return FEdit->ImeMode(); }
void TcxCustomInnerMemoHelper::SetImeMode(TImeMode Value) { FEdit->SetImeMode(Value); }
TImeName TcxCustomInnerMemoHelper::GetImeName() { return FEdit->ImeName(); }
void TcxCustomInnerMemoHelper::SetImeName(const TImeName& Value) { FEdit->SetImeName(Value); }
bool TcxCustomInnerMemoHelper::GetInternalUpdating() { return FEdit->FInternalUpdating; }
void TcxCustomInnerMemoHelper::SetInternalUpdating(bool Value) { FEdit->FInternalUpdating = Value; }
Integer TcxCustomInnerMemoHelper::GetMaxLength() { return FEdit->MaxLength(); }
void TcxCustomInnerMemoHelper::SetMaxLength(Integer Value) { FEdit->SetMaxLength(Value); }
bool TcxCustomInnerMemoHelper::GetOEMConvert() { return FEdit->OEMConvert(); }
void TcxCustomInnerMemoHelper::SetOEMConvert(bool Value) { FEdit->SetOEMConvert(Value); }
const TNotifyEvent& TcxCustomInnerMemoHelper::GetOnSelChange() { return FEdit->FOnSelChange; }
void TcxCustomInnerMemoHelper::SetOnSelChange(const TNotifyEvent& Value) { FEdit->FOnSelChange = Value; }
Integer TcxCustomInnerMemoHelper::GetSelLength() { return FEdit->SelLength(); }
void TcxCustomInnerMemoHelper::SetSelLength(Integer Value) { FEdit->SetSelLength(Value); }
Integer TcxCustomInnerMemoHelper::GetSelStart() { return FEdit->SelStart(); }
void TcxCustomInnerMemoHelper::SetSelStart(Integer Value) { FEdit->SetSelStart(Value); }
String TcxCustomInnerMemoHelper::GetSelText() { return FEdit->SelText(); }
void TcxCustomInnerMemoHelper::SetSelText(const String& Value) { FEdit->SetSelText(Value); }
String TcxCustomInnerMemoHelper::GetTextHint() { return FEdit->TextHint(); }
void TcxCustomInnerMemoHelper::SetTextHint(const String& Value) { FEdit->SetTextHint(Value); }

// X is the column and Y the line, both from 0. With the selection starting at character 12 on a
// line that begins at character 10, X is 2. The position is that of the selection's start, not its
// end.
TPoint TcxCustomInnerMemoHelper::GetCaretPos() {
  if (!FEdit->HandleAllocated()) return TPoint{0, 0};
  const Integer start = FEdit->SelStart();
  const Integer line = Integer(SendMessage(FEdit->Handle(), EM_LINEFROMCHAR, WPARAM(start), 0));
  const Integer lineStart = Integer(SendMessage(FEdit->Handle(), EM_LINEINDEX, WPARAM(line), 0));
  return TPoint{start - lineStart, line};
}

TStrings* TcxCustomInnerMemoHelper::GetLines() { return FEdit->Lines(); }
TScrollStyle TcxCustomInnerMemoHelper::GetScrollBars() { return FEdit->ScrollBars(); }
bool TcxCustomInnerMemoHelper::GetWantReturns() { return FEdit->WantReturns(); }
bool TcxCustomInnerMemoHelper::GetWantTabs() { return FEdit->WantTabs(); }
bool TcxCustomInnerMemoHelper::GetWordWrap() { return FEdit->WordWrap(); }

// The reverse of GetCaretPos: line start plus column gives the character index, and an empty
// selection there places the caret. X is not limited to the line's length, so a larger value lands
// on a later line.
void TcxCustomInnerMemoHelper::SetCaretPos(const TPoint& Value) {
  if (!FEdit->HandleAllocated()) return;
  const Integer lineStart = Integer(SendMessage(FEdit->Handle(), EM_LINEINDEX, WPARAM(Value.Y), 0));
  // The platform answers -1 for a line beyond the last one; the caret then stays where it is.
  if (lineStart < 0) return;
  const Integer index = lineStart + Value.X;
  SendMessage(FEdit->Handle(), EM_SETSEL, WPARAM(index), LPARAM(index));
}

void TcxCustomInnerMemoHelper::SetScrollBars(TScrollStyle Value) { FEdit->SetScrollBars(Value); }
void TcxCustomInnerMemoHelper::SetWantReturns(bool Value) { FEdit->SetWantReturns(Value); }
void TcxCustomInnerMemoHelper::SetWantTabs(bool Value) { FEdit->SetWantTabs(Value); }
void TcxCustomInnerMemoHelper::SetWordWrap(bool Value) { FEdit->SetWordWrap(Value); }

// ---- TcxCustomInnerMemo ----------------------------------------------------------------

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TMemo(AOwner) {
  // SetBounds does nothing while this flag is set, so the setters below cannot move or align the
  // control before it is ready.
  FIsCreating = true;
  FHelper = std::make_unique<TcxCustomInnerMemoHelper>(this);
  SetControlStyle(ControlStyle() + csDoubleClicks);
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  SetParentColor(true);
  SetParentFont(true);
  FIsCreating = false;
}

// The helper keeps a plain pointer to this memo, so it is released before the TMemo part is torn
// down.
TcxCustomInnerMemo::~TcxCustomInnerMemo() { FHelper.reset(); }

// The owner is the link to the editor, and it is looked up on each call. The result is null when
// the owner is not a container, and callers have to allow for that.
TcxContainer* TcxCustomInnerMemo::GetControlContainer() { return dynamic_cast<TcxContainer*>(Owner()); }
TcxCustomMemo* TcxCustomInnerMemo::Container() { return dynamic_cast<TcxCustomMemo*>(Owner()); }

// Goes straight to the window's default procedure and bypasses WndProc below. The editor's Scroll
// uses this to move the text natively. Returns 0 without a window.
LRESULT TcxCustomInnerMemo::CallDefWndProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  if (!HandleAllocated()) return 0;
  return CallWindowProc(FDefWndProc ? FDefWndProc : &DefWindowProc, Handle(), AMsg, AWParam, ALParam);
}

// The container is asked as well, since it can be on its way out before the inner memo carries
// csDestroying itself.
bool TcxCustomInnerMemo::IsDestroyingNow() {
  TcxContainer* container = GetControlContainer();
  return ComponentState().Contains(csDestroying) || (container && container->IsDestroying());
}

void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TMemo::CreateParams(Params);
  // The editor draws the border.
  Params.Style &= ~DWORD(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
  Params.WindowClass.style &= ~UINT(CS_VREDRAW);
  // Without wrapping the lines keep their breaks at any width, so a change of width needs no full
  // repaint. A wrapped memo keeps the style because its lines are laid out anew.
  if (ScrollBars() == TScrollStyle::ssHorizontal || ScrollBars() == TScrollStyle::ssBoth || !WordWrap())
    Params.WindowClass.style &= ~UINT(CS_HREDRAW);
}

// The text the window was made with is set again, now as a change the
// editor's value follows.
void TcxCustomInnerMemo::CreateWnd() {
  if (TcxContainer* container = GetControlContainer()) container->ClearSavedChildControlRegions();
  // Text that reaches the window during creation must not be taken for a new value; HandleSetText
  // checks this count. The inner scope lowers it again as soon as TMemo::CreateWnd is done.
  ++FInternalTextSettingCount;
  {
    auto done = ScopeExit([&] { --FInternalTextSettingCount; });
    TMemo::CreateWnd();
  }
  // Both margins are set to 0 because AdjustInnerEditPosition fits the control to the client area
  // on the assumption that it has none.
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

// Ignored during construction and while LockBounds is in force. Otherwise the container's
// alignment is held for the move, so that moving the inner memo does not set off a new layout
// halfway, and it is released even if the move throws.
void TcxCustomInnerMemo::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FIsCreating || FLockBoundsCount > 0) return;
  TcxContainer* container = GetControlContainer();
  if (container) container->LockAlignControls(true);
  auto unlock = ScopeExit([&] {
    if (container) container->LockAlignControls(false);
  });
  TMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The container decides when there is one, so the inner memo cannot take the focus while the
// editor as a whole refuses it.
bool TcxCustomInnerMemo::CanFocus() {
  TcxContainer* container = GetControlContainer();
  return container ? container->CanFocus() : TMemo::CanFocus();
}

// The memo's own handling comes first; an action it does not know is offered to the editor's data
// binding. UpdateAction follows the same order, so an action is enabled by the same object that
// runs it.
bool TcxCustomInnerMemo::ExecuteAction(TBasicAction* Action) {
  if (TMemo::ExecuteAction(Action)) return true;
  TcxCustomMemo* memo = Container();
  return memo && memo->DataBinding()->ExecuteAction(Action);
}

bool TcxCustomInnerMemo::UpdateAction(TBasicAction* Action) {
  if (TMemo::UpdateAction(Action)) return true;
  TcxCustomMemo* memo = Container();
  return memo && memo->DataBinding()->UpdateAction(Action);
}

void TcxCustomInnerMemo::DefaultHandler(TMessage& Message) {
  TcxContainer* container = GetControlContainer();
  // The container sees the message first, and a true answer means that it is fully handled and
  // must not reach the platform.
  if (container && container->InnerControlDefaultHandler(Message)) return;
  TMemo::DefaultHandler(Message);
}

void TcxCustomInnerMemo::Click() {
  TMemo::Click();
  cxInnerEditInput::Click(GetControlContainer());
}

void TcxCustomInnerMemo::DblClick() {
  TMemo::DblClick();
  cxInnerEditInput::DblClick(GetControlContainer());
}

void TcxCustomInnerMemo::DoEnter() {
  TMemo::DoEnter();
  // Selects after the base has processed the entry. SafelySetFocus turns the flag off to avoid
  // exactly this step.
  if (FAutoSelect) SelectAll();
}

// The mouse and drag handlers pass the event with its container and this control to the shared
// routines and do not call TMemo here. Click, DblClick and the mouse leaving call TMemo first and
// then report.
void TcxCustomInnerMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  cxInnerEditInput::MouseDown(GetControlContainer(), this, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  cxInnerEditInput::MouseMove(GetControlContainer(), this, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  cxInnerEditInput::MouseUp(GetControlContainer(), this, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  cxInnerEditInput::DragOver(GetControlContainer(), this, Source, X, Y, State, Accept);
}

void TcxCustomInnerMemo::DragDrop(TObject* Source, Integer X, Integer Y) {
  cxInnerEditInput::DragDrop(GetControlContainer(), this, Source, X, Y);
}

void TcxCustomInnerMemo::CMMouseLeave(TMessage& Message) {
  TMemo::CMMouseLeave(Message);
  cxInnerEditInput::MouseLeave(GetControlContainer());
}

// FInternalUpdating records whether the container consumed the key. It is cleared first so that
// the result of an earlier key cannot linger, and HandleKeyDownMessage reads it after the key has
// been processed. KeyPress and KeyUp keep the same protocol.
void TcxCustomInnerMemo::KeyDown(WORD& Key, TShiftState Shift) {
  FInternalUpdating = false;
  if (cxInnerEditInput::KeyDown(GetControlContainer(), Key, Shift)) {
    FInternalUpdating = true;
    return;
  }
  TMemo::KeyDown(Key, Shift);
}

void TcxCustomInnerMemo::KeyPress(Char& Key) {
  FInternalUpdating = false;
  if (cxInnerEditInput::KeyPress(GetControlContainer(), Key)) {
    FInternalUpdating = true;
    return;
  }
  TMemo::KeyPress(Key);
}

void TcxCustomInnerMemo::KeyUp(WORD& Key, TShiftState Shift) {
  FInternalUpdating = false;
  if (cxInnerEditInput::KeyUp(GetControlContainer(), Key, Shift)) {
    FInternalUpdating = true;
    return;
  }
  // Without WantTabs the Tab key belongs to focus movement, so its release is blanked before the
  // base handler sees it.
  if (Key == kMemoTabKey && !WantTabs()) Key = 0;
  TMemo::KeyUp(Key, Shift);
}

// Compares text and selection before and after the key to learn whether it had any effect. End
// pressed at the end of the text changes nothing and is reported to the editor; Right in the
// middle of the text moves SelStart and is not.
void TcxCustomInnerMemo::HandleKeyDownMessage(TMessage& Message) {
  const String prevText = HandleAllocated() ? Text() : String();
  const Integer prevStart = HandleAllocated() ? SelStart() : 0;
  const Integer prevLength = HandleAllocated() ? SelLength() : 0;
  FInternalUpdating = false;
  // A key handler may destroy this memo. The token outlives the object and is tested before any
  // member is touched again.
  auto alive = AliveToken();
  TMemo::WndProc(Message);
  if (!*alive) return;
  TcxCustomMemo* memo = Container();
  if (!memo) return;
  memo->SetScrollBarsParameters(false);
  const WORD key = WORD(Message.WParam);
  // A window lost during the key counts as a change, and the test stops there, so text and
  // selection are not read from a missing window.
  const bool changed = !HandleAllocated() || Text() != prevText || SelStart() != prevStart || SelLength() != prevLength;
  // Up and Down are left out even when they change nothing, as are keys the container consumed and
  // keys set to 0.
  if (!FInternalUpdating && !changed && key != 0 && key != VK_UP && key != VK_DOWN)
    memo->FireAfterKeyDownOf(key, KeyDataToShiftState(Message.KeyData()));
}

void TcxCustomInnerMemo::HandleReplaceSel(TMessage& Message) {
  TcxCustomMemo* memo = Container();
  // When the focused editor refuses to start editing, the replacement is dropped. A read-only memo
  // skips this refusal and leaves the message to the platform.
  if (memo && memo->Focused() && !memo->DoEditing() && !ReadOnly()) return;
  const Char* text = reinterpret_cast<const Char*>(Message.LParam);
  // A null text pointer is treated as an empty string. The converted string must stay alive until
  // WndProc returns, because the message carries only a pointer to it.
  const String converted = NormalizeLineBreaks(text ? String(text) : String());
  TMessage converted_message = Message;
  converted_message.LParam = reinterpret_cast<LPARAM>(converted.c_str());
  TMemo::WndProc(converted_message);
  // The message was handled as a copy, so its result has to be carried back to the caller's
  // message.
  Message.Result = converted_message.Result;
  // A replacement by the spell checker leaves the editor's value alone here.
  if (memo && !memo->FIsChangeBySpellChecker) memo->UpdateEditValueFromText();
}

void TcxCustomInnerMemo::HandleSetText(TMessage& Message) {
  TMemo::WndProc(Message);
  TcxCustomMemo* memo = Container();
  // Internal settings end here; only a text set from elsewhere goes on to become the editor's
  // value.
  if (FInternalTextSettingCount > 0 || !memo) return;
  // Raised around the update because the editor may write the same text back into this control,
  // which would otherwise bring it here again.
  ++FInternalTextSettingCount;
  auto done = ScopeExit([&] { --FInternalTextSettingCount; });
  memo->SetInternalEditValue(Variant(Text()));
}

// A clear request from elsewhere is turned into the editor's ClearSelection, which asks for
// permission to edit. When that operation clears the inner memo itself, FInternalAction is set and
// the message goes to the platform, which ends the circle.
void TcxCustomInnerMemo::HandleClear(TMessage& Message) {
  TcxCustomMemo* memo = Container();
  if (memo && memo->FInternalAction) {
    TMemo::WndProc(Message);
    return;
  }
  if (ReadOnly() || !memo) return;
  // Marks the clearing as a user's action for as long as the call lasts; the scope puts the
  // earlier value back.
  TValueScope<bool> keyboard(memo->FKeyboardAction, true);
  memo->ClearSelection();
}

void TcxCustomInnerMemo::HandleGetDlgCode(TMessage& Message) {
  TMemo::WndProc(Message);
  TcxCustomMemo* memo = Container();
  if (!memo) return;
  // Tab is claimed when the editor handles it, except with Ctrl held, which leaves Ctrl+Tab to the
  // surrounding dialog.
  if (memo->HandlesTabKey() && !(GetKeyState(VK_CONTROL) & 0x8000)) Message.Result |= DLGC_WANTTAB;
  // While an Escape key is being dispatched the memo stops claiming all keys, so the dialog can
  // use Escape to cancel.
  if (FEscapePressed) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

void TcxCustomInnerMemo::HandleFocusMessage(TMessage& Message) {
  TMemo::WndProc(Message);
  // Tested after the base call, since a focus change can arrive while the editor is being taken
  // down, and it must not be notified then.
  if (IsDestroyingNow()) return;
  TcxContainer* container = GetControlContainer();
  if (!container) return;
  // For WM_SETFOCUS, WParam is the window that lost the focus. Focus passing from the editor's own
  // window to its inner memo stays within the editor and is not reported as a change.
  if (Message.Msg == WM_SETFOCUS && container->HandleAllocated() &&
      reinterpret_cast<HWND>(Message.WParam) == container->Handle())
    return;
  container->FocusChanged();
}

void TcxCustomInnerMemo::HandleNCPaint(TMessage& Message) {
  TcxCustomMemo* memo = Container();
  const DWORD bars = DWORD(WS_HSCROLL | WS_VSCROLL);
  const LONG style = HandleAllocated() ? GetWindowLong(Handle(), GWL_STYLE) : 0;
  if (!memo || !cxContainer::CanDrawOwnScrollBars() || !memo->HasScrollBars() || !(DWORD(style) & bars)) {
    TMemo::WndProc(Message);
    return;
  }
  // The scroll bar bits are taken off only while the frame is painted, so that the platform does
  // not draw its bars where the editor shows its own. They are restored at the end of the block,
  // since native scrolling still depends on them.
  SetWindowLong(Handle(), GWL_STYLE, LONG(DWORD(style) & ~bars));
  {
    auto restore = ScopeExit([&] { SetWindowLong(Handle(), GWL_STYLE, style); });
    TMemo::WndProc(Message);
  }
  // The corner where the two bars meet belongs to neither of them and is filled separately, unless
  // the memo is being destroyed.
  if (!IsDestroyingNow()) cxContainer::FillInnerControlRect(memo, cxContainer::GetInnerControlSizeGripRect(memo));
}

// The container's menu handling comes first, then automatic dragging, then the handlers by
// message. Cases that return have already called the platform or chosen to drop the message; those
// that break reach the common call below.
void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  TcxContainer* container = GetControlContainer();
  if (container && container->InnerControlMenuHandler(Message)) return;
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && container &&
      container->DragMode() == dmAutomatic && !container->ComponentState().Contains(csDesigning)) {
    TcxContainerAccess::BeginAutoDrag(container);
    return;
  }
  switch (Message.Msg) {
    case WM_KEYDOWN: HandleKeyDownMessage(Message); return;
    case CN_KEYDOWN: {
      // The flag holds only while this message is dispatched, and HandleGetDlgCode reads it if it
      // is asked in that time.
      TValueScope<bool> escape(FEscapePressed, WORD(Message.WParam) == kMemoEscapeKey);
      TMemo::WndProc(Message);
      return;
    }
    case EM_REPLACESEL: HandleReplaceSel(Message); return;
    case EM_SETSEL:
      TMemo::WndProc(Message);
      // The notification follows the platform's handling, so the listener reads the new selection.
      CallNotifyEvent(this, FOnSelChange);
      return;
    case WM_SETTEXT: HandleSetText(Message); return;
    case WM_CLEAR: HandleClear(Message); return;
    case WM_IME_COMPOSITION:
      // Input composed through an input method counts as an edit as well, so it is dropped when
      // editing is refused.
      if (Container() && !Container()->DoEditing()) return;
      break;
    case WM_GETDLGCODE: HandleGetDlgCode(Message); return;
    case WM_NCPAINT: HandleNCPaint(Message); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: HandleFocusMessage(Message); return;
    case WM_WINDOWPOSCHANGED:
      if (TcxCustomMemo* memo = Container()) memo->SetScrollBarsParameters(false);
      break;
    default: break;
  }
  TMemo::WndProc(Message);
  if (Message.Msg == WM_WINDOWPOSCHANGING) {
    if (TcxCustomMemo* memo = Container()) memo->SetScrollBarsParameters(false);
  } else if (Message.Msg == WM_SETFONT && HandleAllocated()) {
    // A new font can bring margins back, so they are set to 0 again as in CreateWnd.
    SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  }
}

// The text may have gained or lost lines, so the bars are adjusted after the base has handled the
// change.
void TcxCustomMemo::InnerEditChangedHandler(TObject* Sender) {
  TcxCustomTextEdit::InnerEditChangedHandler(Sender);
  SetScrollBarsParameters(false);
}

// ---- TcxCustomMemo ---------------------------------------------------------------------

TcxCustomEdit::TEditClassRefs TcxCustomMemo::MemoClassRefs(TClass APropertiesClass) {
  TEditClassRefs refs = TextClassRefs(APropertiesClass);
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomMemoViewInfo; };
  refs.InnerEditClass = &TcxCustomInnerMemo::New;
  return refs;
}

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMemo(AOwner, AIsInplace, MemoClassRefs(TcxCustomMemoProperties::StaticClass())) {}

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomTextEdit(AOwner, AIsInplace, AClassRefs) {
  // The other constructor delegates to this one, so the setup runs once whichever of them is used.
  InitializeMemo();
}

void TcxCustomMemo::InitializeMemo() {
  SetWidth(185);
  SetHeight(89);
  FOldScrollPos = 0;
  // The inner memo takes the properties' settings from the start.
  HandlePropertiesChanged(nullptr);
}

// Null when there is no inner edit or it is not a memo. Lines, CaretPos and Scroll each check for
// that.
IcxInnerMemo* TcxCustomMemo::InnerMemo() const { return dynamic_cast<IcxInnerMemo*>(InnerEdit()); }

// The list belongs to the inner memo and must not be freed or kept by the caller. It is null
// without an inner memo.
TStrings* TcxCustomMemo::Lines() const {
  IcxInnerMemo* inner = InnerMemo();
  return inner ? inner->GetLines() : nullptr;
}

void TcxCustomMemo::SetLines(TStrings* Value) {
  if (TStrings* lines = Lines()) lines->Assign(Value);
}

TPoint TcxCustomMemo::CaretPos() const {
  IcxInnerMemo* inner = InnerMemo();
  return inner ? inner->GetCaretPos() : TPoint{0, 0};
}

void TcxCustomMemo::SetCaretPos(const TPoint& Value) {
  if (IcxInnerMemo* inner = InnerMemo()) inner->SetCaretPos(Value);
}

// The height follows the content only for a standalone memo with a fixed line count; in place, the
// cell decides the size.
bool TcxCustomMemo::IsAutoSizeActive() { return !IsInplace() && ActiveProperties()->VisibleLineCount() >= 1; }

// The references are cleared after the base call, which would otherwise have the last word on
// them.
void TcxCustomMemo::PrepareViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomTextEdit::PrepareViewData(AViewData);
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

bool TcxCustomMemo::HandlesTabKey() { return TcxCustomTextEdit::HandlesTabKey() || ActiveProperties()->WantTabs(); }

bool TcxCustomMemo::IsLineBreakOrTabKey(WORD AKey, TShiftState AShift, bool AForceTab) {
  TcxCustomMemoProperties* properties = ActiveProperties();
  // Ctrl+Enter makes a line break even without WantReturns, so a form's default button and the
  // memo can share the Enter key.
  if (AKey == kMemoReturnKey) return properties->WantReturns() || AShift.Contains(ssCtrl);
  if (AKey == kMemoTabKey) return properties->WantTabs() || AForceTab;
  return false;
}

// Decides from a typed character whether the value would change. Character 10 is the line feed
// that Ctrl+Enter produces. Tab is forced to count here even without WantTabs.
bool TcxCustomMemo::IsValueChangingKey(Char Key) {
  if (TcxCustomTextEdit::IsValueChangingKey(Key) || Key == 10) return true;
  return IsLineBreakOrTabKey(WORD(Key), KeyboardStateToShiftState(), true);
}

void TcxCustomMemo::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomTextEdit::EditKeyDown(Key, Shift);
  // Tested after the base call, which may already have set the key to 0. Ctrl+A is taken only
  // without Shift and Alt, and in a memo with no lines the key passes on untouched.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) {
    TStrings* lines = Lines();
    if (!lines || lines->Count() == 0) return;
    if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SelectAll();
    // The after-key event needs the real key, so it is fired before the key is blanked.
    FireAfterKeyDown(Key, Shift);
    Key = 0;
  }
}

// In place, Enter that makes a new line stays in the memo: it never
// reaches the cell's owner.
void TcxCustomMemo::KeyDown(WORD& Key, TShiftState Shift) {
  // The inequality holds for plain Enter with WantReturns and for Ctrl+Enter without it. In the
  // other two combinations the key goes on to the base class.
  if (IsInplace() && Key == VK_RETURN && (ActiveProperties()->WantReturns() != Shift.Contains(ssCtrl))) {
    EditKeyDown(Key, Shift);
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::AdjustInnerEditPosition() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || FInnerEditPositionAdjusting) return;
  // Moving the control or aligning can lead back here, and the flag turns such a nested call into
  // a no-op.
  TValueScope<bool> guard(FInnerEditPositionAdjusting, true);
  // The platform's multi-line edit has no inner frame of its own (the
  // border styles are taken off and its margins are 0), so it covers the
  // client area exactly: grown beyond it, the first line and the first
  // column would be cut by the border the editor draws.
  const TRect r = ViewInfo()->ClientRect;
  TWinControl* control = inner->GetControl();
  // The control is moved only when its bounds differ, which avoids needless resize messages and
  // the scroll bar updates they cause.
  if (control->BoundsRect() != r) control->SetBoundsRect(r);
  AlignControls(nullptr, const_cast<TRect&>(ViewInfo()->ClientRect));
}

// False until HandlePropertiesChanged has once seen a scroll bar setting that differs from the
// inner memo's, which is where FCanCreateScrollBars is set.
bool TcxCustomMemo::HasScrollBars() {
  return FCanCreateScrollBars && ActiveProperties()->ScrollBars() != TScrollStyle::ssNone;
}

// The editor's own bars move the inner memo: lines one by one, everything
// else through the window's native scrolling.
void TcxCustomMemo::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  IcxInnerMemo* inner = InnerMemo();
  if (!inner) return;
  TWinControl* control = inner->GetControl();
  if (!control->HandleAllocated()) return;
  const HWND wnd = control->Handle();
  if (AScrollBarKind == sbVertical && (AScrollCode == scLineUp || AScrollCode == scLineDown)) {
    // One line per step: -1 moves the text up a line, 1 down. The zero WPARAM leaves the
    // horizontal position alone.
    SendMessage(wnd, EM_LINESCROLL, 0, AScrollCode == scLineUp ? -1 : 1);
  } else {
    TcxControlScrollBar* bar = AScrollBarKind == sbVertical ? VScrollBar() : HScrollBar();
    const LPARAM barWnd = bar && bar->HandleAllocated() ? reinterpret_cast<LPARAM>(bar->Handle()) : 0;
    inner->CallDefWndProc(AScrollBarKind == sbVertical ? WM_VSCROLL : WM_HSCROLL,
                          WPARAM((AScrollPos << 16) | Integer(AScrollCode)), barWnd);
  }
  // The requested position is replaced by the one the window really reached, so the editor's bar
  // follows the text when the platform stops early or rounds.
  AScrollPos = GetScrollPos(wnd, AScrollBarKind == sbVertical ? SB_VERT : SB_HORZ);
  // While the thumb is dragged the memo is repainted only if the position has moved. FOldScrollPos
  // must therefore be updated after this test.
  if (AScrollCode == scTrack && AScrollPos != FOldScrollPos) {
    FLastFirstVisibleCharIndex = inner->GetFirstVisibleCharIndex();
    control->Invalidate();
  }
  FOldScrollPos = AScrollPos;
  SetScrollBarsParameters(false);
}

// The base handles the message first, so the bars are adjusted to the new size, font or enabled
// state.
void TcxCustomMemo::WndProc(TMessage& Message) {
  TcxCustomTextEdit::WndProc(Message);
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case CM_WININICHANGE:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED: SetScrollBarsParameters(false); break;
    case WM_COMMAND:
      // The inner memo tells its parent about scrolling through WM_COMMAND, with the notification
      // code in the high word of WParam.
      if (HIWORD(Message.WParam) == EN_HSCROLL || HIWORD(Message.WParam) == EN_VSCROLL) SetScrollBarsParameters(false);
      break;
    default: break;
  }
}

// Resizing repaints only what the memo's layout changes: a wrapped memo
// lays its lines out anew at another width.
void TcxCustomMemo::CreateParams(TCreateParams& Params) {
  TcxCustomTextEdit::CreateParams(Params);
  Params.WindowClass.style &= ~UINT(CS_VREDRAW);
  TcxCustomMemoProperties* properties = ActiveProperties();
  const TScrollStyle bars = properties->ScrollBars();
  // The same rule as in the inner memo's CreateParams, so that both windows treat a change of
  // width alike.
  if (bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth || !properties->WordWrap())
    Params.WindowClass.style &= ~UINT(CS_HREDRAW);
}

void TcxCustomMemo::HandlePropertiesChanged(TObject* Sender) {
  IcxInnerMemo* inner = InnerMemo();
  // Can be called when there is no inner memo or when the editor is being destroyed; there is
  // nothing to configure in either case.
  if (!inner || IsDestroying()) return;
  TcxCustomMemoProperties* properties = ActiveProperties();
  if (inner->GetScrollBars() != properties->ScrollBars()) {
    // Set before CheckInternalControls, because HasScrollBars answers false until it is.
    FCanCreateScrollBars = true;
    CheckInternalControls();
    inner->SetScrollBars(properties->ScrollBars());
    // The window is rebuilt only if it exists; otherwise the new setting simply applies when it is
    // first made.
    if (HandleAllocated()) TWinControlAccess::RecreateWnd(this);
  }
  inner->SetWantReturns(properties->WantReturns());
  inner->SetWantTabs(properties->WantTabs());
  inner->SetWordWrap(properties->WordWrap());
  // The base runs last and so finds the inner memo already holding the new memo settings.
  TcxCustomTextEdit::HandlePropertiesChanged(Sender);
}

// The inner memo takes the editor's background and its visible font in the
// text colour; it is left alone while the editor is being made.
void TcxCustomMemo::UpdateInnerEditProperties() {
  if (!InnerTextEdit() || FIsCreating) return;
  TcxCustomTextEdit::UpdateInnerEditProperties();
}

void TcxCustomMemo::ReplaceSelection(const String& AText) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  const bool focused = Focused();
  // The replacement counts as a user's action when the editor has the focus or the spell checker
  // makes it. Otherwise it comes from program code and is completed at the end of the method.
  TValueScope<bool> keyboard(FKeyboardAction, focused || FIsChangeBySpellChecker);
  if (AText.empty()) {
    // Lets the clear message reach the platform in HandleClear instead of coming back to
    // ClearSelection.
    TValueScope<bool> internal(FInternalAction, true);
    inner->ClearSelection();
  } else {
    inner->SetSelText(AText);
  }
  // A change made by the program updates the value at once and leaves the editor unmodified, as
  // there is no user's edit waiting to be posted.
  if (!FKeyboardAction) {
    ResetFindSelection();
    UpdateEditValueFromText();
    SetEditModified(false);
  }
}

void TcxCustomMemo::ClearSelection() {
  if (SelLength() == 0) return;
  // Only a focused editor has to ask for permission; program code may clear the selection of an
  // unfocused one.
  if (Focused() && !DoEditing()) return;
  ReplaceSelection(String());
}

void TcxCustomMemo::CutToClipboard() {
  if (SelLength() == 0) return;
  // Copying comes first, as the selection is gone after the clearing. If editing is refused, the
  // text stays but the copy is already on the clipboard.
  CopyToClipboard();
  ClearSelection();
}

void TcxCustomMemo::SetSelText(const String& Value) {
  String text = Value;
  const Integer maxLength = ActiveProperties()->MaxLength();
  if (Focused() && maxLength > 0) {
    const Integer before = SelStart();
    // The limit is measured from the start of the selection: with a maximum of 10, a start of 7
    // and five characters, room is 3 and the text is cut to three. With no room left nothing is
    // inserted, and the selection stays.
    if (before + Integer(text.size()) > maxLength) {
      const Integer room = maxLength - before;
      if (room < 1) return;
      text.resize(size_t(room));
    }
  }
  // Permission is asked after the length check, so a text that cannot fit does not start an edit.
  if ((Focused() || FIsChangeBySpellChecker) && !DoEditing()) return;
  ReplaceSelection(text);
}

// ---- TcxMemo ---------------------------------------------------------------------------

TcxMemo::TcxMemo(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMemo(AOwner, AIsInplace, MemoClassRefs(TcxMemoProperties::StaticClass())) {}

// ---- the filter helper and the unit ----------------------------------------------------

TcxCustomFilterEditHelperClass TcxFilterMemoHelper::Class() {
  // One shared instance, created on first use. Registering and unregistering pass the same
  // pointer, so the entry can be found again.
  static const TcxFilterMemoHelper instance;
  return &instance;
}

// A filter condition is typed into a one-line text editor, as a pattern needs no multi-line memo.
TcxEditClassRef TcxFilterMemoHelper::GetFilterEditClass() const {
  return {TcxTextEdit::StaticClass(), &TcxTextEdit::New};
}

// A memo's text is matched by pattern or checked for being empty.
TcxFilterControlOperators TcxFilterMemoHelper::GetSupportedFilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                           bool) const {
  return TcxFilterControlOperators{fcoLike, fcoNotLike, fcoBlanks, fcoNonBlanks};
}

namespace cxMemo {

namespace {

// Makes the memo known to the properties registry, the filter controller and the class registry.
// UnregisterMemo must undo each of these with the same classes.
void RegisterMemo() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxMemoProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryMemoItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxMemoProperties::StaticClass(),
                                                             TcxFilterMemoHelper::Class());
  RegisterClass(TcxMemo::StaticClass());
}

void UnregisterMemo() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxMemoProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxMemoProperties::StaticClass(),
                                                               TcxFilterMemoHelper::Class());
  UnRegisterClass(TcxMemo::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The text editor's unit is entered first because the memo derives from its classes.
  cxTextEdit::RegisterUnit();
  ::RegisterUnit(u"cxMemo", &RegisterMemo, &UnregisterMemo);
}

}  // namespace cxMemo
