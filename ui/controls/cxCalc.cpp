// The pocket calculator: layout, painting, the mouse and keys, and the
// arithmetic of each button.

#include "ui/controls/cxCalc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinCtrl.h"
#include "platform/WinShell.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

namespace cxCalcUnit {

constexpr TPropInfo CalculatorProps[] = {
    QV_PROP_BOOL(TcxCustomCalculator, TabStop, true),
};

// Indexed by TcxCalcButtonKind, so the order must follow that enumeration. The caption of
// cbDecimal is not taken from here: LayoutButtons uses the current decimal separator.
const char16_t* const kCalcCaptions[] = {u"Back", u"CE", u"C", u"MC", u"MR", u"MS",   u"M+", u"0",   u"1",
                                         u"2",    u"3",  u"4", u"5",  u"6",  u"7",    u"8",  u"9",   u"+/-",
                                         u"",     u"/",  u"*", u"-",  u"+",  u"sqrt", u"%",  u"1/x", u"="};

// Percent and equals are left out. Either of them in FOperator therefore means that no arithmetic
// is pending.
bool IsCalcOperator(TcxCalcButtonKind K) { return K == cbDiv || K == cbMul || K == cbSub || K == cbAdd; }

}  // namespace cxCalcUnit

using namespace cxCalcUnit;

QV_CLASS_IMPL_PUBLISHED(TcxCustomCalculator, TcxControl, CalculatorProps)

namespace cxCalc {

// Lets the C library produce the significant digits in exponent form and then places the separator
// itself. For 1234.5 the digits are 12345 and e is 4, which gives 1234.5 with the user's
// separator.
String FormatGeneral(long double AValue, Integer ADigits) {
  // The limit also keeps the longest conversion well inside the 64-byte buffer.
  ADigits = std::clamp(ADigits, 1, 18);
  // Negative zero compares equal to 0 too, so changing the sign of 0 shows no minus.
  if (AValue == 0) return u"0";
  // The C conversion writes these without an exponent to read.
  if (std::isnan(AValue)) return u"NAN";
  if (std::isinf(AValue)) return AValue < 0 ? u"-INF" : u"INF";
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.*Le", ADigits - 1, AValue);
  std::string s = buffer;
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t epos = s.find('e');
  const Integer exponent = std::atoi(s.c_str() + epos + 1);
  std::string digits;
  // Picks out digits only, so the decimal point of the C locale does not matter.
  for (size_t i = 0; i < epos; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The number of digits before the separator; zero or less means leading zeros after it.
  const Integer e = exponent + 1;
  const std::string sep = StringToUTF8(String(1, FormatSettings().DecimalSeparator));
  std::string out;
  // Plain notation reaches down to 0.0001, where e is -3; 0.00001 becomes 1E-5. Upwards it ends at
  // ADigits places: with 15 digits 1E14 is still written out and 1E15 is not.
  if (e >= -3 && e <= ADigits) {
    if (e > 0) {
      // Trailing zeros were stripped above, so whole numbers get theirs back: digits 12 with e of
      // 4 become 1200.
      std::string whole = digits.substr(0, std::min<size_t>(size_t(e), digits.size()));
      while (Integer(whole.size()) < e) whole += '0';
      out = whole;
      if (Integer(digits.size()) > e) out += sep + digits.substr(size_t(e));
    } else {
      out = "0" + sep + std::string(size_t(-e), '0') + digits;
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += "E" + std::to_string(e - 1);
  }
  return UTF8ToString((negative ? "-" : "") + out);
}

// Reads a number written with the user's separators. AValue is written only on success; on failure
// the caller's value stays.
bool TextToExtended(const String& AText, long double& AValue) {
  const TFormatSettings& fs = FormatSettings();
  String text;
  for (Char c : Trim(AText)) {
    // Grouping is dropped wherever it stands, not checked for groups of three.
    if (c == fs.ThousandSeparator) continue;
    text += c == fs.DecimalSeparator ? u'.' : c;
  }
  if (text.empty()) return false;
  const std::string utf8 = StringToUTF8(text);
  // Decimal numbers only: the C conversion also reads "inf", "nan" and
  // hexadecimal forms, which are no numbers a user types or pastes.
  if (utf8.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  // The whole text must be consumed: 1.2.3 stops at the second point and a lone minus at its
  // start, and both are refused.
  const long double v = std::strtold(utf8.c_str(), &end);
  // Beyond the extended range there is no number to show.
  if (!end || *end != 0 || !std::isfinite(v)) return false;
  AValue = v;
  return true;
}

bool ClipboardNumber(long double& AValue) {
  // Unlike TextToExtended, this leaves 0 in AValue when it fails.
  AValue = 0;
  String text;
  if (!qvCtl::ClipboardText(text)) return false;
  const TFormatSettings& fs = FormatSettings();
  // An empty currency string removes nothing.
  if (!fs.CurrencyString.empty()) text = StringReplace(text, fs.CurrencyString, String(), {rfReplaceAll});
  return TextToExtended(text, AValue);
}

// Tells whether a value's magnitude lies within the range of double, down to the smallest
// denormal. Zero passes; NaN and infinity fail the comparisons. Loss of digits is not considered.
bool FitsDouble(long double AValue) {
  const long double magnitude = std::fabs(AValue);
  return magnitude == 0 ||
         (magnitude >= std::numeric_limits<double>::denorm_min() && magnitude <= std::numeric_limits<double>::max());
}

}  // namespace cxCalc

// ---- construction and layout ----

TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner) {
  SetBounds(Left(), Top(), 198, 131);
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csOpaque});
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
  SetKeys(TcxKeys{kAll, kArrows, kChars, kTab});
  LayoutButtons();
}

void TcxCustomCalculator::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  BorderChanged();
}

void TcxCustomCalculator::BorderChanged() {
  // Without a window there is nothing to rebuild; CreateParams reads the border when the window is
  // created.
  if (!HandleAllocated()) return;
  RecreateWnd();
  // The border took or gave back client room: the buttons fit it again.
  UpdateSize();
}

void TcxCustomCalculator::CMCtl3DChanged(TMessage& Message) {
  TcxControl::CMCtl3DChanged(Message);
  // The 3-D setting shows only in a single border, so other borders need no new window.
  if (!IsPopupControl && FBorderStyle == bsSingle) BorderChanged();
}

void TcxCustomCalculator::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Otherwise Windows would report the second press of a fast pair as a double click; this way
  // quick clicks on one button all arrive as plain presses.
  Params.WindowClass.style &= ~UINT(CS_DBLCLKS);
  if (IsPopupControl || FBorderStyle != bsSingle) return;
  // A single border: sunken in 3-D, else a plain line.
  if (Ctl3D()) {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.Style |= WS_BORDER;
  }
}

void TcxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  // The font itself is unchanged, but CalcSize now follows another rule, so the change handler is
  // run by hand.
  Font()->OnChange(Font());
}

// Places a memory column on the left, a grid of four rows by five columns beside it and three wide
// buttons on top. It works from the FCalc sizes, which must be set before, and starts every button
// afresh, so Down and Grayed are cleared.
void TcxCustomCalculator::LayoutButtons() {
  const Integer X = FCalcXOfs, Y = FCalcYOfs, W = FCalcBtnWidth, H = FCalcBtnHeight, L = FCalcLargeBtnWidth;
  // Left origin of the grid, past the memory column and a wider gap. With W 28 and X 3 it is 38:
  // the memory buttons span 3 to 31 and the first grid column 41 to 69.
  const Integer D = W + 2 * X + 4;
  for (Integer k = cbBack; k < cbNone; ++k) {
    FButtons[k] = TcxButtonInfo{};
    FButtons[k].Kind = TcxCalcButtonKind(k);
    FButtons[k].Text = k == cbDecimal ? String(1, FormatSettings().DecimalSeparator) : String(kCalcCaptions[k]);
  }
  // Top and bottom of a row; row 0 is the one with the wide buttons. With Y 3 and H 22, row 1 runs
  // from 28 to 50.
  auto row = [&](Integer r) { return std::pair<Integer, Integer>{r * (Y + H) + Y, (r + 1) * (Y + H)}; };
  const TcxCalcButtonKind memory[] = {cbMC, cbMR, cbMS, cbMP};
  for (Integer r = 1; r <= 4; ++r) {
    const auto [top, bottom] = row(r);
    FButtons[memory[r - 1]].BtnRect = TRect{X, top, X + W, bottom};
  }
  const TcxCalcButtonKind grid[4][5] = {{cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
                                        {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
                                        {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
                                        {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual}};
  for (Integer r = 1; r <= 4; ++r) {
    const auto [top, bottom] = row(r);
    for (Integer c = 0; c < 5; ++c)
      FButtons[grid[r - 1][c]].BtnRect = TRect{D + X + c * (X + W), top, D + (c + 1) * (X + W), bottom};
  }
  // The top row is aligned to the right edge of "=" and built leftwards. With that edge at 193 and
  // L 48, C spans 145 to 193, CE 94 to 142 and Back 43 to 91.
  const Integer right = FButtons[cbEqual].BtnRect.Right;
  FButtons[cbClear].BtnRect = TRect{right - L, Y, right, Y + H};
  FButtons[cbCancel].BtnRect = TRect{right - L - Y - L, Y, right - L - Y, Y + H};
  FButtons[cbBack].BtnRect = TRect{right - 2 * (L + Y) - L, Y, right - 2 * (L + Y), Y + H};
  // This also clears the memory, which is why CalcSize saves it around the call.
  ResetOperands();
}

void TcxCustomCalculator::ResetOperands() {
  // As a pending operator, cbEqual stands for none; csFirst makes the next digit start a new
  // number.
  FOperator = cbEqual;
  FStatus = csFirst;
  FMemory = 0;
  UpdateMemoryButtons();
}

void TcxCustomCalculator::UpdateMemoryButtons() {
  // Zero doubles as "nothing stored": storing 0 grays MC and MR just as clearing does.
  FButtons[cbMC].Grayed = FMemory == 0;
  FButtons[cbMR].Grayed = FMemory == 0;
  InvalidateButton(cbMC);
  InvalidateButton(cbMR);
}

// Derives all sizes from one button height, in the proportions of a button 22 high: 28 wide, gaps
// of 3, font size 8.
void TcxCustomCalculator::CalcSize(Integer AWidth, Integer AHeight) {
  Integer h = 22;
  if (FAutoFontSize) {
    // The width is converted to the height that goes with it, and the tighter of the two limits
    // decides.
    const Integer a = std::min(MulDiv(AWidth, 131, 198), AHeight);
    Integer best = a;
    auto F = [](Integer v) { return 5 * v + 6 * MulDiv(v, 3, 22); };
    // Raises the button height as long as the total height comes closer to the target. For 256,
    // height 43 gives 251, 44 gives exactly 256 and 45 gives 261, so 44 stays. The search starts
    // at 22, which is therefore the smallest height.
    for (Integer v = 22; std::abs(F(v) - a) < best; ++v) {
      best = std::abs(F(v) - a);
      h = v;
    }
  } else {
    h = 2 * cxGraphics::GetFontTextHeight(Font());
  }
  FCalcBtnHeight = h;
  FCalcBtnWidth = MulDiv(h, 28, 22);
  FCalcXOfs = FCalcYOfs = MulDiv(h, 3, 22);
  FCalcLargeBtnWidth = MulDiv(FCalcBtnWidth, 17, 10);
  FCalcFontSize = MulDiv(h, 8, 22);
  FCalcHeight = 5 * FCalcBtnHeight + 6 * FCalcYOfs;
  // Six buttons, eight gaps and the 4 extra pixels beside the memory column; this must agree with
  // the origin D in LayoutButtons.
  FCalcWidth = 6 * FCalcBtnWidth + 8 * FCalcXOfs + 4;
  // The popup lays the calculator out again each time it opens: a number
  // stored with MS must outlive that.
  const long double memory = FMemory;
  LayoutButtons();
  FMemory = memory;
  // LayoutButtons grayed MC and MR for an empty memory, so they are set again from the restored
  // value.
  UpdateMemoryButtons();
}

void TcxCustomCalculator::Resize() {
  TcxControl::Resize();
  // SetBounds below can lead back here; the flag stops the recursion.
  if (FSizing) return;
  FSizing = true;
  CalcSize(ClientWidth(), ClientHeight());
  // The client area takes the buttons; a border adds to the bounds.
  SetBounds(Left(), Top(), FCalcWidth + Width() - ClientWidth(), FCalcHeight + Height() - ClientHeight());
  FSizing = false;
  Invalidate();
}

TcxCustomLookAndFeelPainter* TcxCustomCalculator::GetPainter() {
  return cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
}

// ---- painting ----

void TcxCustomCalculator::InvalidateButton(TcxCalcButtonKind AKind) {
  if (AKind == cbNone || !HandleAllocated()) return;
  InvalidateRect(FButtons[AKind].BtnRect, false);
}

void TcxCustomCalculator::Paint() {
  TcxCanvas* canvas = Canvas();
  TcxCustomLookAndFeelPainter* painter = GetPainter();
  painter->DrawWindowContent(canvas, ClientRect());
  canvas->Font()->Assign(Font());
  if (FAutoFontSize) {
    canvas->Font()->SetSize(FCalcFontSize);
    if (FCalcFontSize > 9) canvas->Font()->SetStyle(canvas->Font()->Style() + fsBold);
  }
  for (Integer k = cbBack; k < cbNone; ++k) {
    const TcxButtonInfo& b = FButtons[k];
    // The first match wins: disabled, pressed, hot, then default for "=" while focused. A button
    // held by the mouse but left by the pointer is not shown hot.
    TcxButtonState state = cxbsNormal;
    if (b.Grayed || !Enabled())
      state = cxbsDisabled;
    else if (b.Down)
      state = cxbsPressed;
    else if (k == FActiveButton && k != FDownButton)
      state = cxbsHot;
    else if (k == cbEqual && Focused())
      state = cxbsDefault;
    // Drawn without a caption, because the text follows separately in the colour of its button
    // kind.
    painter->DrawButton(canvas, b.BtnRect, String(), state, true, clDefault, clDefault, false, false);
    TRect r = b.BtnRect;
    if (state == cxbsPressed) r = cxGeometry::OffsetRectBy(r, painter->ButtonTextShift(), painter->ButtonTextShift());
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(painter->CalcEditButtonTextColor(TcxCalcButtonKind(k)));
    canvas->DrawTexT(
        b.Text, r,
        cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine | cxGraphics::tfShowPrefix,
        state != cxbsDisabled);
  }
  if (FFocusRectVisible && Focused()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->DrawFocusRect(cxGeometry::InflateRectBy(FButtons[cbEqual].BtnRect, -3, -3, -3, -3));
  }
}

void TcxCustomCalculator::FocusChanged() {
  TcxControl::FocusChanged();
  // The default look and the focus rectangle of "=" depend on the focus.
  InvalidateButton(cbEqual);
}

void TcxCustomCalculator::FontChanged() {
  TcxControl::FontChanged();
  // Without the automatic size the buttons are twice the font's height.
  UpdateSize();
}

// ---- mouse ----

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindAt(Integer X, Integer Y) {
  for (Integer k = cbBack; k < cbNone; ++k)
    if (cxGeometry::IsPointInRect(FButtons[k].BtnRect, X, Y)) return TcxCalcButtonKind(k);
  // The gaps between buttons belong to none of them.
  return cbNone;
}

// A press only marks the button as down; its action waits for MouseUp, so the user can still drag
// off to cancel.
void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A calculator of its own takes the focus first; a drop-down's leaves it with its editor.
  if (!IsPopupControl && !ComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this)) && !Focused())
    SetFocus();
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TcxCalcButtonKind kind = GetButtonKindAt(X, Y);
  if (kind == cbNone || FButtons[kind].Grayed) return;
  FTracking = true;
  FDownButton = kind;
  FButtons[kind].Down = true;
  InvalidateButton(kind);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TcxCalcButtonKind kind = GetButtonKindAt(X, Y);
  if (FTracking) {
    // While a button is held, it alone reacts: it rises when the pointer leaves it and goes down
    // again on return.
    const bool down = kind == FDownButton;
    if (FButtons[FDownButton].Down != down) {
      FButtons[FDownButton].Down = down;
      InvalidateButton(FDownButton);
    }
    return;
  }
  // Hot buttons only where the painter draws them, and not while dragging.
  if (!GetPainter()->IsButtonHotTrack() || !Enabled() || Dragging()) return;
  if (kind != FActiveButton) {
    if (FActiveButton != cbNone && !FButtons[FActiveButton].Grayed) InvalidateButton(FActiveButton);
    FActiveButton = kind;
    if (kind != cbNone && !FButtons[kind].Grayed) InvalidateButton(kind);
  }
}

void TcxCustomCalculator::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  if (FActiveButton == cbNone) return;
  const TcxCalcButtonKind old = FActiveButton;
  FActiveButton = cbNone;
  InvalidateButton(old);
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FTracking) return;
  FTracking = false;
  const TcxCalcButtonKind kind = FDownButton;
  FDownButton = cbNone;
  // Down is false if the pointer was off the button at the last move, and then the click is
  // dropped. The mouse state is cleared before ButtonClick, so handlers called from there find no
  // press in progress.
  const bool perform = FButtons[kind].Down;
  FButtons[kind].Down = false;
  InvalidateButton(kind);
  if (perform) ButtonClick(kind);
}

// ---- keys ----

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindChar(Char AChar) {
  switch (AChar) {
    case 8: return cbBack;
    case u'.':
    // Both point and comma enter the decimal separator, whichever of them the user's settings
    // name.
    case u',': return cbDecimal;
    case u'+': return cbAdd;
    case u'-': return cbSub;
    case u'*': return cbMul;
    case u'/': return cbDiv;
    case u'%': return cbPercent;
    case u'=': return cbEqual;
    case u'@': return cbSqrt;
    // Relies on cbNum0 to cbNum9 being consecutive: the character 7 gives cbNum0 + 7.
    default: return AChar >= u'0' && AChar <= u'9' ? TcxCalcButtonKind(cbNum0 + (AChar - u'0')) : cbNone;
  }
}

// Covers the keys that GetButtonKindChar does not map, so one keystroke is not performed twice.
// Backspace is absent because it arrives as a character.
TcxCalcButtonKind TcxCustomCalculator::GetButtonKindKey(WORD AKey, TShiftState AShift) {
  const bool ctrl = AShift.Contains(ssCtrl);
  switch (AKey) {
    case VK_RETURN: return cbEqual;
    case VK_ESCAPE: return cbClear;
    case VK_DELETE: return cbCancel;
    // Ctrl+C is left to KeyPress, which copies; C alone clears.
    case 'C': return ctrl ? cbNone : cbClear;
    case 'L': return ctrl ? cbMC : cbNone;
    case 'M': return ctrl ? cbMS : cbNone;
    case 'P': return ctrl ? cbMP : cbNone;
    case 'R': return ctrl ? cbMR : cbRev;
    case VK_F9: return cbSign;
    default: return cbNone;
  }
}

// At most one button is held down by the keyboard. It is tracked apart from FDownButton, the one
// held by the mouse.
void TcxCustomCalculator::SetPressedButton(TcxCalcButtonKind AKind) {
  if (FPressedButton != cbNone) {
    FButtons[FPressedButton].Down = false;
    InvalidateButton(FPressedButton);
  }
  FPressedButton = AKind;
  if (AKind != cbNone) {
    FButtons[AKind].Down = true;
    InvalidateButton(AKind);
  }
}

void TcxCustomCalculator::KeyDown(WORD& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const TcxCalcButtonKind kind = GetButtonKindKey(Key, Shift);
  // Auto-repeat of a held key ends here, so its action runs once per press.
  if (kind == cbNone || kind == FPressedButton) return;
  SetPressedButton(kind);
  if (kind != cbBack) ButtonClick(kind);
}

void TcxCustomCalculator::KeyPress(Char& Key) {
  TcxControl::KeyPress(Key);
  if (Key == 22) {  // Ctrl+V
    PasteFromClipboard();
    return;
  }
  if (Key == 3) {  // Ctrl+C
    CopyToClipboard();
    return;
  }
  const TcxCalcButtonKind kind = GetButtonKindChar(Key);
  if (kind != cbNone && kind != FPressedButton) {
    SetPressedButton(kind);
    // Backspace is left to the test below; otherwise its first character would take two away.
    if (kind != cbBack) ButtonClick(kind);
  }
  // Every Backspace character, repeated ones too, takes one character away.
  if (FPressedButton == cbBack) ButtonClick(cbBack);
}

void TcxCustomCalculator::KeyUp(WORD& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  SetPressedButton(cbNone);
}

// ---- clipboard ----

void TcxCustomCalculator::CopyToClipboard() {
  String text;
  GetDisplayText(text);
  qvCtl::SetClipboardText(text);
}

void TcxCustomCalculator::PasteFromClipboard() {
  String text;
  if (!qvCtl::ClipboardText(text)) return;
  long double value = 0;
  // Text that is no number pastes as 0, while a clipboard without text leaves the display alone.
  if (!cxCalc::ClipboardNumber(value)) value = 0;
  // A pasted number is a new operand, also after an error.
  FStatus = csValid;
  SetValue(value);
}

void TcxCustomCalculator::HidePopup(TObject* Sender, TcxEditCloseUpReason AReason) {
  // The handler receives null when the sender is not a TcxControl.
  if (OnHidePopup) OnHidePopup(dynamic_cast<TcxControl*>(Sender), AReason);
}

// ---- value and arithmetic ----

long double TcxCustomCalculator::Value() {
  if (FStatus == csError) return 0;
  String text;
  GetDisplayText(text);
  text = Trim(text);
  if (text.empty()) text = u"0";
  long double value = 0;
  return cxCalc::TextToExtended(text, value) ? value : 0;
}

void TcxCustomCalculator::SetValue(long double AValue) {
  if (!std::isfinite(AValue)) {
    // Beyond the extended range: shown as an error, like a division by zero.
    Error();
    return;
  }
  const String text = cxCalc::FormatGeneral(AValue, std::max<Integer>(FPrecision, 2));
  String display;
  GetDisplayText(display);
  // The same text means no change and raises no OnDisplayChange.
  if (text == display) return;
  SetDisplayText(text);
  CallNotifyEvent(this, OnDisplayChange);
}

void TcxCustomCalculator::Error() {
  FStatus = csError;
  SetDisplayText(u"Error");
  CallNotifyEvent(this, OnDisplayChange);
  if (FBeepOnError) MessageBeep(0);
}

// Starts a new operand at 0 if the previous one is finished; in any other state it does nothing,
// so typing goes on in the shown number.
void TcxCustomCalculator::CheckFirst() {
  if (FStatus != csFirst) return;
  FStatus = csValid;
  SetDisplayText(u"0");
}

// The common path for mouse and keys. The event fires before the button acts, so its handler still
// sees the old display.
void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind AKind) {
  if (OnButtonClick) OnButtonClick(this, AKind);
  // After an error only CE and C get through; any other button just reports the error again.
  if (FStatus == csError && AKind != cbCancel && AKind != cbClear) {
    Error();
    return;
  }
  String before;
  GetDisplayText(before);
  LockChanges(true, true);
  struct TUnlock {
    TcxCustomCalculator* Self;
    const String& Before;
    // Runs on every way out of the switch, exceptions included, so the lock is always released. It
    // passes on whether the text differs from that before the click.
    ~TUnlock() {
      String after;
      Self->GetDisplayText(after);
      Self->LockChanges(false, after != Before);
    }
  } unlock{this, before};
  switch (AKind) {
    case cbBack: BackClick(); break;
    case cbCancel:
    case cbClear: ClearClick(); break;
    case cbMC:
    case cbMR:
    case cbMS:
    case cbMP: MemoryClick(AKind); break;
    case cbSign: SetValue(-Value()); break;
    case cbDecimal: DecimalClick(); break;
    case cbSqrt:
    case cbRev: FunctionClick(AKind); break;
    case cbDiv:
    case cbMul:
    case cbSub:
    case cbAdd:
    case cbPercent:
    case cbEqual: OperatorClick(AKind); break;
    default:
      if (AKind >= cbNum0 && AKind <= cbNum9) DigitClick(AKind);
      break;
  }
}

void TcxCustomCalculator::BackClick() {
  CheckFirst();
  String text;
  GetDisplayText(text);
  // The last digit becomes 0 and takes its minus along: 5 and -5 both give 0, while 12 gives 1.
  if (text.size() == 1 || (text.size() == 2 && text[0] == u'-'))
    text = u"0";
  else if (!text.empty())
    text.pop_back();
  SetDisplayText(text);
}

// Serves both CE and C: either drops the pending operator and leaves the error state, but keeps
// the memory.
void TcxCustomCalculator::ClearClick() {
  FStatus = csFirst;
  SetValue(0);
  FOperator = cbEqual;
}

void TcxCustomCalculator::MemoryClick(TcxCalcButtonKind AKind) {
  if (AKind == cbMC) {
    FMemory = 0;
    UpdateMemoryButtons();
    return;
  }
  if (FStatus == csError) return;
  FStatus = csFirst;
  if (AKind == cbMR) {
    // Turns the state to csValid, so the recalled number counts as an entered operand and a
    // pending operator will use it.
    CheckFirst();
    SetValue(FMemory);
  } else if (AKind == cbMS) {
    FMemory = Value();
  } else {
    FMemory += Value();
  }
  UpdateMemoryButtons();
}

void TcxCustomCalculator::DecimalClick() {
  const String sep(1, FormatSettings().DecimalSeparator);
  // After a finished number this puts 0 on the display, so the separator yields a number such as
  // 0.5 and is not added to the old result.
  CheckFirst();
  String text;
  GetDisplayText(text);
  if (text.find(sep) == String::npos) SetDisplayText(text + sep);
}

void TcxCustomCalculator::FunctionClick(TcxCalcButtonKind AKind) {
  if (FStatus == csError) return;
  // With an operator pending the result is its second operand: 9 + 16 sqrt = takes the root 4 and
  // gives 13. Otherwise the result stands finished, and the next digit replaces it.
  FStatus = IsCalcOperator(FOperator) ? csValid : csFirst;
  const long double v = Value();
  if (AKind == cbSqrt) {
    if (v < 0)
      Error();
    else
      SetValue(std::sqrt(v));
  } else if (v == 0) {
    Error();
  } else {
    SetValue(1 / v);
  }
}

// Applies the pending operator to the shown value, then makes this one the
// pending operator; "%" takes a percentage of the operand first.
void TcxCustomCalculator::OperatorClick(TcxCalcButtonKind AKind) {
  // Without a new operand nothing is calculated: pressing + and then * merely swaps the pending
  // operator.
  if (FStatus == csValid) {
    // Set before the calculation, since Error() may change the state to csError, which must
    // survive.
    FStatus = csFirst;
    long double r = Value();
    if (AKind == cbPercent) {
      if (FOperator == cbDiv || FOperator == cbMul)
        r = r / 100;
      else if (FOperator == cbSub || FOperator == cbAdd)
        r = FOperand * r / 100;
    }
    switch (FOperator) {
      case cbDiv:
        if (r == 0)
          Error();
        else
          SetValue(FOperand / r);
        break;
      case cbMul: SetValue(FOperand * r); break;
      case cbSub: SetValue(FOperand - r); break;
      case cbAdd: SetValue(FOperand + r); break;
      default: break;
    }
  }
  // An error too ends the step: "=" reports its result, which reads 0.
  FOperator = AKind;
  // Read back from the display, so the next step starts from the rounded number the user sees.
  FOperand = Value();
  if (AKind == cbPercent || AKind == cbEqual) CallNotifyEvent(this, OnResult);
}

void TcxCustomCalculator::DigitClick(TcxCalcButtonKind AKind) {
  CheckFirst();
  String text;
  GetDisplayText(text);
  // A lone 0 is replaced by the digit, which prevents leading zeros.
  if (text == u"0") text.clear();
  const size_t minus = text.find(u'-');
  // Limits the characters, the decimal separator included, to the precision but at least 2.
  // Everything up to a minus sign is not counted: with precision 10 a negative number may have 11
  // characters.
  const size_t limit = size_t(std::max<Integer>(FPrecision, 2)) + (minus == String::npos ? 0 : minus + 1);
  if (text.size() < limit)
    SetDisplayText(text + Char(u'0' + (AKind - cbNum0)));
  else if (FBeepOnError)
    MessageBeep(0);
}
