// Where the parts of a skinned frame lie: border widths and strips, the
// caption with its icons and text, the sizing areas for hit testing, the
// margins WM_NCCALCSIZE applies, and the window's system menu.

#include <algorithm>
#include <cmath>

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"
#include "ui/uxtheme/zqUxTheme.h"

// Works out the layout of a skinned window frame and answers questions about it: which caption
// icon lies under a point, which hit-test code a point has, how wide the non-client margins are.
// Calculate is the root: it reads metrics, styles and rectangles, then derives frame sizes, font,
// border widths, border strips, caption layout and scroll area, in that order, since later steps
// read fields set by earlier ones. The caption step fills the icon list, which keeps the hot and
// pressed icon and asks back for style, activity and button state. Positions are kept relative to
// the window's top left corner and turned into screen coordinates for regions. The system menu
// part stands apart and rereads the styles it needs.
QV_CLASS_IMPL(TzqSkinFormIconInfo, TObject)
QV_CLASS_IMPL(TzqSkinFormIconInfoList, TcxObjectList)
QV_CLASS_IMPL(TzqSkinFormNonClientAreaInfo, TObject)

namespace zqSkinsFormGeometry {

// Right and bottom edges are outside, so of two strips that share an edge just one claims a point
// on it.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// A rectangle of ASize centred in ASlot.
TRect CenterIn(const TRect& ASlot, const TSize& ASize) {
  // Integer division puts an odd spare pixel on the right or bottom: a 16 wide icon in a 21 wide
  // slot gets 2 pixels before it and 3 after. An icon larger than its slot sticks out on both
  // sides.
  const Integer left = ASlot.Left + (ASlot.Width() - ASize.cx) / 2;
  const Integer top = ASlot.Top + (ASlot.Height() - ASize.cy) / 2;
  return {left, top, left + ASize.cx, top + ASize.cy};
}

// Pairs the system command of a caption icon with the hit-test code reported for it. The table
// below is indexed by the enum value, so its rows must stay in the order of TzqSkinFormIcon.
// Maximize and restore share one hit-test code, as they are the same button to the system.
struct TIconConst {
  UINT Command;
  Integer HitTest;
};
// By TzqSkinFormIcon.
const TIconConst IconConsts[] = {{SC_DEFAULT, HTSYSMENU},    {SC_CONTEXTHELP, HTHELP},  {SC_MINIMIZE, HTMINBUTTON},
                                 {SC_MAXIMIZE, HTMAXBUTTON}, {SC_RESTORE, HTMAXBUTTON}, {SC_CLOSE, HTCLOSE}};

}  // namespace zqSkinsFormGeometry

using zqSkinsFormGeometry::CenterIn;
using zqSkinsFormGeometry::IsEmptyRect;
using zqSkinsFormGeometry::PtIn;

// ---- caption icons -------------------------------------------------------------------------

UINT TzqSkinFormIconInfo::Command() const { return zqSkinsFormGeometry::IconConsts[FIconType].Command; }

Integer TzqSkinFormIconInfo::HitTest() const { return zqSkinsFormGeometry::IconConsts[FIconType].HitTest; }

TzqSkinFormNonClientAreaInfo* TzqSkinFormIconInfo::NonClientAreaInfo() const { return FOwner->NonClientAreaInfo(); }

// Minimize and maximize follow the window's style bits, while close follows the SC_CLOSE item of
// the system menu, so graying that item also disables the button. Menu, help and restore count as
// enabled whenever they are shown.
bool TzqSkinFormIconInfo::Enabled() const {
  TzqSkinFormNonClientAreaInfo* info = NonClientAreaInfo();
  switch (FIconType) {
    case sfiMinimize: return (info->Style() & WS_MINIMIZEBOX) != 0;
    case sfiMaximize: return (info->Style() & WS_MAXIMIZEBOX) != 0;
    case sfiClose: {
      // An item that cannot be read does not disable the icon.
      const UINT state = GetMenuState(GetSystemMenu(info->Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND);
      return state == UINT(-1) || !(state & MF_GRAYED);
    }
    default: return true;
  }
}

// The tests run from strongest to weakest: an inactive window overrides everything, then an icon
// that is not hot or not enabled is normal. Pressed also needs the mouse button to be down right
// now, so a press whose release was never seen here does not leave the icon drawn as pressed.
TzqSkinElementState TzqSkinFormIconInfo::CalculateState() const {
  TzqSkinFormNonClientAreaInfo* info = NonClientAreaInfo();
  if (!info->Active()) return esActiveDisabled;
  if (FOwner->IconHot() != this || !Enabled()) return esNormal;
  if (FOwner->IconPressed() == this && info->ButtonPressed()) return esPressed;
  return esHot;
}

// Returns the existing entry when there is one, so laying the caption out again keeps the icon
// objects and the hot and pressed pointers to them.
TzqSkinFormIconInfo* TzqSkinFormIconInfoList::Add(TzqSkinFormIcon AIcon) {
  TzqSkinFormIconInfo* info = nullptr;
  if (Find(AIcon, info)) return info;
  info = new TzqSkinFormIconInfo(this, AIcon);
  TcxObjectList::Add(info);
  return info;
}

bool TzqSkinFormIconInfoList::Find(TzqSkinFormIcon AIcon, TzqSkinFormIconInfo*& AInfo) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->IconType() == AIcon) {
      AInfo = GetItem(i);
      return true;
    }
  // The output is cleared on failure, so a caller never keeps a pointer from an earlier search.
  AInfo = nullptr;
  return false;
}

// Tests the hit bounds, which fill the icon's whole slot and may be larger than the drawn bounds.
// Returns null when the point is on no icon.
TzqSkinFormIconInfo* TzqSkinFormIconInfoList::HitTest(const TPoint& P) const {
  for (Integer i = 0; i < Count(); ++i)
    if (PtIn(GetItem(i)->HitBounds(), P)) return GetItem(i);
  return nullptr;
}

// Stores the hot icon first, because CalculateState of the entries compares against it. The result
// tells whether some icon changed its look, and so whether a repaint is worthwhile.
bool TzqSkinFormIconInfoList::CalculateStates(const TPoint& P) {
  FIconHot = HitTest(P);
  bool changed = false;
  for (Integer i = 0; i < Count(); ++i) {
    TzqSkinFormIconInfo* info = GetItem(i);
    const TzqSkinElementState state = info->CalculateState();
    // The old state has to be compared before SetState overwrites it; once one icon has changed,
    // the flag stays set for the rest of the loop.
    changed = changed || state != info->State();
    info->SetState(state);
  }
  return changed;
}

// A press outside the icons stores null, which makes the following MouseUp report no click.
void TzqSkinFormIconInfoList::MouseDown(const TPoint& P) {
  FIconPressed = HitTest(P);
  CalculateStates(P);
}

// A click counts when the icon pressed is also the hot one, as left by the last state calculation;
// dragging off the icon before letting go cancels it. The pressed icon is forgotten before the
// states are worked out again, so nothing stays drawn as pressed.
void TzqSkinFormIconInfoList::MouseUp(const TPoint& P, TzqSkinFormIconInfo*& AIcon) {
  AIcon = FIconPressed && FIconPressed == FIconHot ? FIconPressed : nullptr;
  FIconPressed = nullptr;
  CalculateStates(P);
}

// Drops the icons that are no longer wanted. It runs from the end because deleting an entry moves
// the later ones down.
void TzqSkinFormIconInfoList::Validate(TzqSkinFormIcons AIcons) {
  for (Integer i = Count() - 1; i >= 0; --i) {
    TzqSkinFormIconInfo* info = GetItem(i);
    if (AIcons.Contains(info->IconType())) continue;
    // The hot and pressed pointers refer to entries of this list, so they must be cleared before
    // the entry is freed.
    if (FIconHot == info) FIconHot = nullptr;
    if (FIconPressed == info) FIconPressed = nullptr;
    FreeAndDelete(i);
  }
}

// ---- the geometry --------------------------------------------------------------------------

TzqSkinFormNonClientAreaInfo::TzqSkinFormNonClientAreaInfo(TzqSkinFormController* AController)
    : FController(AController),
      FIconInfoList(std::make_unique<TzqSkinFormIconInfoList>(this)),
      FCaptionFont(std::make_unique<TFont>()) {
  UpdateFormCaption();
}

// The loaded menu template and the update region are owned here; setting a null region deletes the
// one held.
TzqSkinFormNonClientAreaInfo::~TzqSkinFormNonClientAreaInfo() {
  if (FSystemMenu) DestroyMenu(FSystemMenu);
  SetUpdateRgn(nullptr);
}

HWND TzqSkinFormNonClientAreaInfo::Handle() const { return FController->Handle(); }

bool TzqSkinFormNonClientAreaInfo::HasClientEdge() const { return TzqSkinFormHelper::HasClientEdge(Handle()); }

bool TzqSkinFormNonClientAreaInfo::IsAlphaBlendUsed() const { return TzqSkinFormHelper::IsAlphaBlendUsed(Handle()); }

bool TzqSkinFormNonClientAreaInfo::HasParent() const { return GetParent(Handle()) != nullptr; }

// A window without a framework control has no constraints. A limit of 0 means that side is not
// limited, so one non-zero value is enough.
bool TzqSkinFormNonClientAreaInfo::HasSizeConstraints() const {
  TWinControl* control = FController->WinControl();
  TSizeConstraints* c = control ? control->Constraints() : nullptr;
  return c && (c->MinWidth() || c->MinHeight() || c->MaxWidth() || c->MaxHeight());
}

bool TzqSkinFormNonClientAreaInfo::HasCaptionTextShadow() const {
  return FActive && !ToolWindow() && FCaptionTextShadowColor != clNone && FCaptionTextShadowColor != clDefault;
}

// Minimized is tested first, so it wins should a window answer to both states.
TWindowState TzqSkinFormNonClientAreaInfo::WindowState() const {
  if (IsIconic()) return wsMinimized;
  return IsZoomed() ? wsMaximized : wsNormal;
}

// Asks the theme library once and keeps the answer for as long as FThemeActiveAssigned stays set.
bool TzqSkinFormNonClientAreaInfo::ThemeActive() {
  if (!FThemeActiveAssigned) {
    FThemeActive = zqUxTheme::CallIsThemeActive() != FALSE;
    FThemeActiveAssigned = true;
  }
  return FThemeActive;
}

bool TzqSkinFormNonClientAreaInfo::ButtonPressed() const { return GetAsyncKeyState(VK_LBUTTON) < 0; }

TzqSkinElement* TzqSkinFormNonClientAreaInfo::CaptionElement() const {
  return FPainterInfo ? FPainterInfo->FormFrames[Normal()][bTop] : nullptr;
}

// The result is relative to the window's corner, the same system the icon bounds use, so it can go
// straight into hit testing.
TPoint TzqSkinFormNonClientAreaInfo::ClientCursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return ScreenToClient(TPoint{p.X, p.Y});
}

TRect TzqSkinFormNonClientAreaInfo::ContentRect() const {
  return {FWindowBounds.Left + FBorderWidths.Left, FWindowBounds.Top + FBorderWidths.Top,
          FWindowBounds.Right - FBorderWidths.Right, FWindowBounds.Bottom - FBorderWidths.Bottom};
}

// Gives the full area of the monitor nearest to the window, taskbar included, and falls back to
// the primary screen's size when the monitor cannot be read.
TRect TzqSkinFormNonClientAreaInfo::ScreenRect() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (HMONITOR monitor = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST); monitor && GetMonitorInfo(monitor, &mi))
    return mi.rcMonitor;
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Tells when the frame must keep within the widths the system gives it: for a maximized window,
// one with a menu bar, an MDI client, or when system themes are off. In the other cases the skin's
// own widths apply. FHasMenu and FIsMDIClient must be set before this is asked.
bool TzqSkinFormNonClientAreaInfo::NativeBorderWidth() {
  return IsZoomed() || FHasMenu || FIsMDIClient || !ThemeActive();
}

bool TzqSkinFormNonClientAreaInfo::NeedCheckNonClientSize() {
  return HasBorder() && !NativeBorderWidth() && !(FIsMDIChild && IsZoomed());
}

// Thickness of the system's own frame, zero without a border. A frame that cannot be sized lacks
// the padding of iBorderWidth: with SM_CXFRAME at 5 and a border width of 1 it is 4.
// FNonClientMetrics must have been read before.
TSize TzqSkinFormNonClientAreaInfo::SystemSizeFrame() const {
  if (!HasBorder()) return {0, 0};
  TSize s{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
  if (!IsSizebox()) {
    s.cx -= FNonClientMetrics.iBorderWidth;
    s.cy -= FNonClientMetrics.iBorderWidth;
  }
  return s;
}

// Measures the system's borders from the window and client rectangles. The left side stands for
// right and bottom too, since scroll bars there would widen the distance. With the window at
// 100,100, the client at 108,150, no client offset or edge and a menu bar of 20, the result is 8
// at the sides and 30 on top.
TRect TzqSkinFormNonClientAreaInfo::SystemBorderWidths() const {
  const Integer side = FClientRect.Left - FWindowRect.Left - FClientOffset;
  Integer top = FClientRect.Top - FWindowRect.Top - FClientOffset;
  if (FHasMenu) top -= FMenuBarHeight + FClientEdgeSize.cy;
  return {side, top, side, side};
}

// Ratio of the caption image's height to the real caption height, used to scale the skin's
// paddings when the system dictates the height. An image of 30 in a caption of 20 gives 1.5, and
// CaptionContentRect then turns a padding of 6 into 4.
double TzqSkinFormNonClientAreaInfo::SuppressFactor() const {
  if (!FSupressed) return 1;
  TzqSkinElement* caption = CaptionElement();
  // An image of no height counts as no image, so that nothing divides by zero.
  if (!caption || FBorderWidths.Top == 0 || caption->Image()->Empty()) return 1;
  const Integer imageHeight = caption->Image()->Size().cy;
  if (imageHeight <= 0) return 1;
  return double(imageHeight) / FBorderWidths.Top;
}

// Despite the name, the origin is the window's outer top left corner and not that of its client
// area; the four conversions share this convention. They depend on FWindowRect, so they are right
// just as long as that matches the window's position.
TPoint TzqSkinFormNonClientAreaInfo::ClientToScreen(const TPoint& P) const {
  return {P.X + FWindowRect.Left, P.Y + FWindowRect.Top};
}

TPoint TzqSkinFormNonClientAreaInfo::ScreenToClient(const TPoint& P) const {
  return {P.X - FWindowRect.Left, P.Y - FWindowRect.Top};
}

TRect TzqSkinFormNonClientAreaInfo::ClientToScreen(const TRect& R) const {
  return {R.Left + FWindowRect.Left, R.Top + FWindowRect.Top, R.Right + FWindowRect.Left, R.Bottom + FWindowRect.Top};
}

TRect TzqSkinFormNonClientAreaInfo::ScreenToClient(const TRect& R) const {
  return {R.Left - FWindowRect.Left, R.Top - FWindowRect.Top, R.Right - FWindowRect.Left, R.Bottom - FWindowRect.Top};
}

// A framework control gives its text directly, while other windows are asked by message. A caption
// change in an MDI child is also announced to the frame, whose own caption may show it.
void TzqSkinFormNonClientAreaInfo::UpdateFormCaption() {
  HWND wnd = Handle();
  if (TWinControl* control = FController->WinControl())
    FCaption = control->Text();
  else if (wnd) {
    const Integer length = Integer(SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0));
    // One extra character leaves room for the terminator that WM_GETTEXT writes. The reply is
    // clamped afterwards, since the text may have changed between the two messages.
    String text(size_t(std::max(length, 0)) + 1, u'\0');
    const Integer got =
        Integer(SendMessageW(wnd, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data())));
    text.resize(size_t(std::clamp(got, 0, length)));
    FCaption = text;
  } else
    FCaption.clear();
  if (wnd && FIsMDIChild) TzqSkinWinControllerHelper::ChildChanged(wnd);
}

void TzqSkinFormNonClientAreaInfo::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  CalculateIconStates();
}

void TzqSkinFormNonClientAreaInfo::CalculateIconStates() { FIconInfoList->CalculateStates(ClientCursorPos()); }

void TzqSkinFormNonClientAreaInfo::SetSizeType(Integer Value) {
  if (FSizeType == Value) return;
  // FSizeType still holds the old value here, so this catches an MDI child leaving the maximized
  // state, whose system menu is then built afresh.
  if (FIsMDIChild && FSizeType == SIZE_MAXIMIZED) ResetSystemMenu();
  FSizeType = Value;
}

// Takes ownership of the region and deletes the one held before. The region comes in screen
// coordinates and is shifted to the window's corner, so FWindowRect must be up to date when this
// is called.
void TzqSkinFormNonClientAreaInfo::SetUpdateRgn(HRGN Value) {
  if (FUpdateRgn) DeleteObject(FUpdateRgn);
  FUpdateRgn = Value;
  if (FUpdateRgn) OffsetRgn(FUpdateRgn, -FWindowRect.Left, -FWindowRect.Top);
}

// ---- calculation ----

void TzqSkinFormNonClientAreaInfo::Calculate(HRGN) {
  HWND wnd = Handle();
  // The metrics come first because SystemSizeFrame and the caption font read them. The system call
  // needs cbSize filled in to know which layout of the structure it is given.
  FNonClientMetrics = NONCLIENTMETRICSW{};
  FNonClientMetrics.cbSize = sizeof(FNonClientMetrics);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(FNonClientMetrics), &FNonClientMetrics, 0);
  FIsMDIChild = TzqSkinWinController::IsMDIChildWindow(wnd);
  FIsMDIClient = TzqSkinWinController::IsMDIClientWindow(wnd);
  // A child's own menu is not counted, so an MDI child never gets the menu separator or the native
  // widths on account of a menu.
  FHasMenu = wnd && GetMenu(wnd) && !FIsMDIChild;
  TzqSkinLookAndFeelPainter* painter = FController->LookAndFeelPainter();
  FPainter = painter;
  // Without a painter there is no skin information; the later steps test for null and fall back to
  // system colours, zero frame widths and square icons.
  FPainterInfo = painter ? painter->SkinInfo() : nullptr;
  // The frame sizes depend on the style: read it before them, not only with
  // the rest of the window state.
  FStyle = Integer(GetWindowLong(wnd, GWL_STYLE));
  FExStyle = Integer(GetWindowLong(wnd, GWL_EXSTYLE));
  CalculateFrameSizes();
  ReadWindowState();
  // The font must be ready before the border widths, as the caption's height is measured with it.
  // The strips are then cut from those widths, and the caption is laid out inside the top strip.
  CalculateCaptionFontAndColors();
  CalculateBorderWidths();
  CalculateBorderBounds();
  CalculateCaption();
  CalculateScrollArea();
}

// Must run before ReadWindowState, which uses FSizeFrame to inset the window bounds.
void TzqSkinFormNonClientAreaInfo::CalculateFrameSizes() {
  FClientEdgeSize = HasClientEdge() ? TSize{GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)} : TSize{0, 0};
  FSizeFrame = {0, 0};
  if (HasBorder() && FPainterInfo) {
    const TRect& widths = FPainterInfo->FormBorderWidths[Normal()];
    FSizeFrame = {widths.Bottom, widths.Right};
  }
  FSupressed = NativeBorderWidth();
  // Under native widths the frame is the smaller of skin and system: a skin frame of 4 against a
  // system frame of 8 stays 4, while one of 10 is cut to 8.
  if (FSupressed) {
    const TSize system = SystemSizeFrame();
    FSizeFrame.cx = std::min(FSizeFrame.cx, system.cx);
    FSizeFrame.cy = std::min(FSizeFrame.cy, system.cy);
  }
}

void TzqSkinFormNonClientAreaInfo::ReadWindowState() {
  HWND wnd = Handle();
  FStyle = Integer(GetWindowLong(wnd, GWL_STYLE));
  FExStyle = Integer(GetWindowLong(wnd, GWL_EXSTYLE));
  RECT client{}, window{};
  GetClientRect(wnd, &client);
  // Maps both corners of the client rectangle to screen coordinates, so that it can be compared
  // with the window rectangle.
  MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  GetWindowRect(wnd, &window);
  FClientRect = client;
  FWindowRect = window;
  FClientOffset = TzqSkinFormHelper::GetClientOffset(wnd);
  FClientBounds = ScreenToClient(FClientRect);
  FWindowBounds = {0, 0, FWindowRect.Width(), FWindowRect.Height()};
  // When the system's frame is thicker than the skin's, the difference is left out of the skinned
  // area. With 8 against 4, a window 800 wide gets bounds from 4 to 796, and the strips, icons and
  // sizing areas all start from there.
  if (NativeBorderWidth()) {
    const TSize system = SystemSizeFrame();
    const Integer dx = system.cx - FSizeFrame.cx, dy = system.cy - FSizeFrame.cy;
    if (dx > 0) {
      FWindowBounds.Left += dx;
      FWindowBounds.Right -= dx;
    }
    if (dy > 0) {
      FWindowBounds.Top += dy;
      FWindowBounds.Bottom -= dy;
    }
  }
  FSysMenuIcon = GetSystemMenuIcon();
  FMenuBarHeight = GetMenuBarHeight();
}

void TzqSkinFormNonClientAreaInfo::CalculateCaptionFontAndColors() {
  LOGFONTW lf = ToolWindow() ? FNonClientMetrics.lfSmCaptionFont : FNonClientMetrics.lfCaptionFont;
  FCaptionFont->SetHandle(CreateFontIndirect(&lf));
  if (!ToolWindow() && FPainterInfo) FCaptionFont->SetSize(FCaptionFont->Size() + FPainterInfo->FormCaptionDelta - 1);
  // System colours are set first, so they remain in force when there is no skin or it lacks a
  // value. With a skin present, a missing inactive colour falls back to the active text colour and
  // not to the system's inactive one.
  FCaptionTextShadowColor = clBtnShadow;
  FCaptionTextColor[true] = clCaptionText;
  FCaptionTextColor[false] = clInactiveCaptionText;
  if (!FPainterInfo) return;
  if (TzqSkinElement* caption = FPainterInfo->FormFrames[1][bTop]) FCaptionTextColor[true] = caption->TextColor();
  if (FPainterInfo->FormTextShadowColor) FCaptionTextShadowColor = FPainterInfo->FormTextShadowColor->Value();
  FCaptionTextColor[false] =
      FPainterInfo->FormInactiveColor ? FPainterInfo->FormInactiveColor->Value() : FCaptionTextColor[true];
}

void TzqSkinFormNonClientAreaInfo::CalculateBorderWidths() {
  FBorderWidths = {0, 0, 0, 0};
  FMenuSeparatorBounds = {0, 0, 0, 0};
  // A minimized window is all caption: the top strip takes the full height, the sides stay zero
  // and there is no menu separator.
  if (IsIconic()) {
    FBorderWidths.Top = FWindowBounds.Height();
    return;
  }
  if (HasBorder() && FPainterInfo) {
    FBorderWidths = FPainterInfo->FormBorderWidths[Normal()];
    // The sides may not grow past what the system reserved for them, or the frame would be painted
    // over the client area.
    if (NativeBorderWidth()) {
      const TRect system = SystemBorderWidths();
      FBorderWidths.Left = std::min(FBorderWidths.Left, system.Left);
      FBorderWidths.Right = std::min(FBorderWidths.Right, system.Right);
      FBorderWidths.Bottom = std::min(FBorderWidths.Bottom, system.Bottom);
    }
  }
  // The top width taken from the skin is replaced by a computed one, which has to hold the text
  // and the icons. Without a caption it is 0.
  FBorderWidths.Top = CalculateCaptionHeight();
  // A line one pixel high directly under the caption strip, between the side borders, parts the
  // caption from the menu bar.
  if (FHasMenu) {
    const Integer top = FWindowBounds.Top + FBorderWidths.Top;
    FMenuSeparatorBounds = {FWindowBounds.Left + FBorderWidths.Left, top, FWindowBounds.Right - FBorderWidths.Right,
                            top + 1};
  }
}

Integer TzqSkinFormNonClientAreaInfo::CalculateCaptionHeight() {
  if (!HasCaption()) return 0;
  // The system's top width is measured from the window's edge, so the part left out of the window
  // bounds comes off: a top of 30 with bounds starting at 4 leaves 26.
  if (NativeBorderWidth()) return SystemBorderWidths().Top - FWindowBounds.Top;
  TzqSkinElement* caption = CaptionElement();
  const Integer offsets = caption ? caption->ContentOffset()->Top() + caption->ContentOffset()->Bottom() : 0;
  // Without native widths the taller of text and icons decides: paddings of 4 and 4 with text of
  // 16 and icons of 20 make a caption of 28.
  return offsets + std::max(GetCaptionTextHeight(), GetMaxIconHeight());
}

// Measures with the screen's device context, so no window is needed. The old font is selected back
// before the release, as a shared context must not keep ours. A failed measurement leaves the
// height at 0.
Integer TzqSkinFormNonClientAreaInfo::GetCaptionTextHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FCaptionFont->Handle());
  TEXTMETRICW tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

Integer TzqSkinFormNonClientAreaInfo::GetMaxIconHeight() {
  const TzqSkinFormIcons icons = GetIcons();
  Integer result = 0;
  if (icons.Contains(sfiMenu)) {
    TSize s{};
    GetSystemIconSize(ToolWindow(), s);
    result = s.cy;
  }
  if (!FPainterInfo) return result;
  // The menu icon is left out of this range because its height comes from the system and not from
  // a skin element.
  for (int i = sfiHelp; i <= sfiClose; ++i)
    if (icons.Contains(TzqSkinFormIcon(i)))
      if (TzqSkinElement* e = FPainterInfo->FormIcons[Normal()][i]) result = std::max(result, e->MinSize()->Height());
  return result;
}

// The icon is square. In a tool window it is the small caption's height less an edge above and
// below: 20 with edges of 2 gives 16.
void TzqSkinFormNonClientAreaInfo::GetSystemIconSize(bool AToolWindow, TSize& ASize) {
  const Integer size =
      AToolWindow ? GetSystemMetrics(SM_CYSMCAPTION) - 2 * GetSystemMetrics(SM_CYEDGE) : GetSystemMetrics(SM_CYSMICON);
  ASize = {size, size};
}

// Fills the height of the area and keeps the proportions of the element's minimum size: in a
// height of 20, an element of 30 by 24 becomes 25 wide. Without an element or a minimum height the
// icon is square.
void TzqSkinFormNonClientAreaInfo::CalculateIconSize(const TRect& R, TzqSkinElement* AElement, TSize& ASize) {
  const Integer height = R.Height();
  Integer width = height;
  if (AElement && AElement->MinSize()->Height() > 0)
    width = Integer(std::lround(double(height) * AElement->MinSize()->Width() / AElement->MinSize()->Height()));
  ASize = {width, height};
  if (AElement && AElement->Image()->Stretch() == smNoResize) {
    // Parities as the image's, so that it centres exactly.
    const TSize image = AElement->Image()->Size();
    // For an image of 16 by 16 the size 25 by 20 becomes 24 by 20: 9 spare pixels cannot be halved
    // evenly, 8 can.
    if ((ASize.cx - image.cx) % 2 != 0) --ASize.cx;
    if ((ASize.cy - image.cy) % 2 != 0) --ASize.cy;
  }
}

// The side strips run the full height and the top and bottom strips the full width, so they
// overlap in the corners. Code that adds up their areas must allow for that.
void TzqSkinFormNonClientAreaInfo::CalculateBorderBounds() {
  const TRect& w = FWindowBounds;
  const TRect& b = FBorderWidths;
  FBorderBounds[bLeft] = {w.Left, w.Top, w.Left + b.Left, w.Bottom};
  FBorderBounds[bTop] = {w.Left, w.Top, w.Right, w.Top + b.Top};
  FBorderBounds[bRight] = {w.Right - b.Right, w.Top, w.Right, w.Bottom};
  FBorderBounds[bBottom] = {w.Left, w.Bottom - b.Bottom, w.Right, w.Bottom};
}

// Width of a side as the skin draws it, the larger of image and minimum size, independent of the
// clipping applied to FBorderWidths. Without an element it is 0.
Integer TzqSkinFormNonClientAreaInfo::SkinBorderWidth(TcxBorder ASide) const {
  TzqSkinElement* e = FPainterInfo ? FPainterInfo->FormFrames[Normal()][ASide] : nullptr;
  if (!e) return 0;
  const bool vertical = ASide == bLeft || ASide == bRight;
  const TSize image = e->Image()->Size();
  return std::max(vertical ? image.cx : image.cy, vertical ? e->MinSize()->Width() : e->MinSize()->Height());
}

// The part of the top strip left for icons and text once the skin's paddings are taken off.
TRect TzqSkinFormNonClientAreaInfo::CaptionContentRect() {
  TRect offset{0, 0, 0, 0};
  if (TzqSkinElement* caption = CaptionElement()) offset = caption->ContentOffset()->Rect();
  if (FSupressed && HasCaption()) {
    const double factor = SuppressFactor();
    offset = {Integer(std::lround(offset.Left / factor)), Integer(std::lround(offset.Top / factor)),
              Integer(std::lround(offset.Right / factor)), Integer(std::lround(offset.Bottom / factor))};
  }
  // At least the frame's thickness is kept free at the right and top of a maximized window.
  if (IsZoomed()) {
    offset.Left = std::max(offset.Left, FSizeFrame.cx);
    offset.Right = std::max(offset.Right, FSizeFrame.cx);
    offset.Top = std::max(offset.Top, FSizeFrame.cy);
  }
  // The left side starts two pixels past the skin's left frame: an element 4 wide gives 6, and a
  // missing one gives 2.
  offset.Left = SkinBorderWidth(bLeft) + 2;
  const TRect& strip = FBorderBounds[bTop];
  TRect r{strip.Left + offset.Left, strip.Top + offset.Top, strip.Right - offset.Right, strip.Bottom - offset.Bottom};
  // Both edges move, so in a tool window the content shifts down by a pixel and keeps its height.
  if (ToolWindow()) {
    ++r.Top;
    ++r.Bottom;
  }
  return r;
}

// Without WS_SYSMENU there are no icons at all, whatever the other bits say. Restore takes the
// place of the button for the state the window is in: a minimized window with both boxes shows
// restore, maximize and close.
TzqSkinFormIcons TzqSkinFormNonClientAreaInfo::GetIcons() {
  TzqSkinFormIcons icons;
  if (!(FStyle & WS_SYSMENU)) return icons;
  icons.Include(sfiClose);
  if (!ToolWindow() && !IsDialog()) icons.Include(sfiMenu);
  if (FStyle & WS_MINIMIZEBOX) icons.Include(IsIconic() ? sfiRestore : sfiMinimize);
  if (FStyle & WS_MAXIMIZEBOX) icons.Include(IsZoomed() ? sfiRestore : sfiMaximize);
  if (IsDialog() && (FExStyle & WS_EX_CONTEXTHELP)) icons.Include(sfiHelp);
  return icons;
}

// Deals out the caption from both ends: the menu icon takes the left, the buttons are stacked from
// the right, and the text gets what is left in r. Needs the border strips to be current.
void TzqSkinFormNonClientAreaInfo::CalculateCaption() {
  TRect r = CaptionContentRect();
  const TzqSkinFormIcons icons = GetIcons();
  FIconInfoList->Validate(icons);
  const TSize systemFrame = SystemSizeFrame();
  auto place = [&](TzqSkinFormIcon AIcon, const TRect& ASlot, const TSize& ASize) {
    TzqSkinFormIconInfo* info = FIconInfoList->Add(AIcon);
    // The hit area starts as the whole slot and is larger than the drawn icon. In a maximized
    // window it also grows outwards: a slot starting at 14 with a system frame of 8 reacts from 8
    // on.
    TRect hit = ASlot;
    if (IsZoomed()) {
      // The slot of a maximized window reaches up to the screen's edge.
      hit.Top = std::min(hit.Top, systemFrame.cy);
      if (AIcon == sfiMenu) hit.Left = std::min(hit.Left, systemFrame.cx);
    }
    info->SetHitBounds(hit);
    info->SetBounds(CenterIn(ASlot, ASize));
  };
  if (icons.Contains(sfiMenu)) {
    TSize size{};
    GetSystemIconSize(ToolWindow(), size);
    const TRect slot{r.Left, r.Top, r.Left + size.cx, r.Bottom};
    place(sfiMenu, slot, size);
    r.Left = slot.Right;
  }
  // The order here is the order from right to left, with close outermost. With r ending at 796 and
  // icons 20 wide, close takes 776 to 796 and the next one ends at 774, after a gap of 2.
  for (TzqSkinFormIcon icon : {sfiClose, sfiMaximize, sfiRestore, sfiMinimize, sfiHelp}) {
    if (!icons.Contains(icon)) continue;
    TSize size{};
    CalculateIconSize(r, FPainterInfo ? FPainterInfo->FormIcons[Normal()][icon] : nullptr, size);
    const TRect slot{r.Right - size.cx, r.Top, r.Right, r.Bottom};
    place(icon, slot, size);
    r.Right = slot.Left - 2;
  }
  TzqSkinElement* caption = CaptionElement();
  const Integer textLeft = caption ? caption->ContentOffset()->Left() : 0;
  const Integer textHeight = GetCaptionTextHeight();
  // Centres the text in the height left: between 4 and 28, text of 16 starts at 8.
  const Integer top = (r.Top + r.Bottom - textHeight) / 2;
  FCaptionTextBounds = {r.Left + textLeft, top, r.Right - 5, top + textHeight};
  // Comes last because the hit bounds have moved, so another icon may now be under a cursor that
  // has not.
  CalculateIconStates();
}

void TzqSkinFormNonClientAreaInfo::CalculateScrollArea() {
  if (TzqSkinFormScrollBarsController* bars = FController->ScrollBarsController()) bars->CalculateScrollArea();
}

bool TzqSkinFormNonClientAreaInfo::HasScrollsArea() const {
  TzqSkinFormScrollBarsController* bars = FController->ScrollBarsController();
  return bars &&
         (bars->GetScrollBarViewInfo(saeHorzScroll)->Visible() || bars->GetScrollBarViewInfo(saeVertScroll)->Visible());
}

// Measures from the top of the first item to the bottom of the last, so a menu bar wrapped onto
// several rows is counted in full. Returns 0 when there is no menu, it is empty or an item cannot
// be measured.
Integer TzqSkinFormNonClientAreaInfo::GetMenuBarHeight() {
  HMENU menu = GetMenu(Handle());
  const int count = menu ? GetMenuItemCount(menu) : 0;
  if (count <= 0) return 0;
  RECT first{}, last{};
  if (!GetMenuItemRect(Handle(), menu, 0, &first) || !GetMenuItemRect(Handle(), menu, UINT(count - 1), &last)) return 0;
  return last.Bottom - first.Top;
}

HICON TzqSkinFormNonClientAreaInfo::GetSystemMenuIcon() {
  HWND wnd = Handle();
  if (!wnd) return nullptr;
  WPARAM kind = ICON_SMALL2;
  if (!zqCore::IsWinXPOrLater) kind = ToolWindow() ? ICON_SMALL : ICON_BIG;
  // The default procedure is called directly, so the request does not pass through the window's
  // own, possibly hooked, procedure.
  return reinterpret_cast<HICON>(DefWindowProcW(wnd, WM_GETICON, kind, 0));
}

// A ring as thick as the client edge, in screen coordinates, made by cutting the inner rectangle
// out of the outer. The caller owns the region; a window without the edge gets an empty one.
HRGN TzqSkinFormNonClientAreaInfo::CreateClientEdgeRegion() {
  const TRect w = FWindowRect;
  HRGN ring = CreateRectRgn(w.Left, w.Top, w.Right, w.Bottom);
  HRGN inner = CreateRectRgn(w.Left + FClientEdgeSize.cx, w.Top + FClientEdgeSize.cy, w.Right - FClientEdgeSize.cx,
                             w.Bottom - FClientEdgeSize.cy);
  CombineRgn(ring, ring, inner, RGN_DIFF);
  DeleteObject(inner);
  return ring;
}

// Joins all that the skin paints into one region in screen coordinates, which the caller must
// delete. The helper frees the parts it is given once they are merged, so they must not be used
// afterwards.
HRGN TzqSkinFormNonClientAreaInfo::CreateDrawRgn() {
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  auto add = [result](HRGN APart) {
    CombineRgn(result, result, APart, RGN_OR);
    DeleteObject(APart);
  };
  for (const TRect& strip : FBorderBounds) {
    if (IsEmptyRect(strip)) continue;
    const TRect s = ClientToScreen(strip);
    add(CreateRectRgn(s.Left, s.Top, s.Right, s.Bottom));
  }
  if (FIsMDIClient) add(CreateClientEdgeRegion());
  if (FHasMenu && !IsEmptyRect(FMenuSeparatorBounds)) {
    const TRect s = ClientToScreen(FMenuSeparatorBounds);
    add(CreateRectRgn(s.Left, s.Top, s.Right, s.Bottom));
  }
  if (TzqSkinFormScrollBarsController* bars = FController->ScrollBarsController()) bars->CalculateDrawRegion(result);
  return result;
}

// How far the client area is set in from the window's edges: the borders, the form's own border
// width and the visible scroll bars.
TRect TzqSkinFormNonClientAreaInfo::GetNonClientMargins() {
  TRect m{FBorderWidths.Left + FClientOffset, FBorderWidths.Top + FClientOffset, FBorderWidths.Right + FClientOffset,
          FBorderWidths.Bottom + FClientOffset};
  if (TzqSkinFormScrollBarsController* bars = FController->ScrollBarsController()) {
    if (bars->GetScrollBarViewInfo(saeVertScroll)->Visible()) m.Right += GetSystemMetrics(SM_CXVSCROLL);
    if (bars->GetScrollBarViewInfo(saeHorzScroll)->Visible()) m.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  // Puts back the part of the frame left out of the window bounds. With a system frame of 8 and a
  // skin frame of 4, each side of a maximized window gets 4 more.
  if (IsZoomed() && IsSizebox()) {
    const TSize system = SystemSizeFrame();
    m.Left += system.cx - FSizeFrame.cx;
    m.Right += system.cx - FSizeFrame.cx;
    m.Top += system.cy - FSizeFrame.cy;
    m.Bottom += system.cy - FSizeFrame.cy;
  }
  return m;
}

// Takes a screen point and the code found so far; a non-zero code is returned unchanged. Otherwise
// the sizing areas are tried first, then the icons, then the bare caption, and 0 means the point
// is none of these.
Integer TzqSkinFormNonClientAreaInfo::GetHitTest(const TPoint& AHitPoint, Integer AHitTest) {
  const TPoint p = ScreenToClient(AHitPoint);
  const TRect& w = FWindowBounds;
  const TSize f = FSizeFrame;
  const Integer caption = FBorderWidths.Top;
  if (IsSizebox() && !IsZoomed() && AHitTest == 0) {
    const struct {
      TRect R;
      Integer Code;
    } areas[] = {
        {{w.Left, w.Top, w.Left + f.cx, w.Top + caption}, HTTOPLEFT},
        {{w.Right - f.cx, w.Top, w.Right, w.Top + caption}, HTTOPRIGHT},
        {{w.Left, w.Bottom - f.cy, w.Left + f.cx, w.Bottom}, HTBOTTOMLEFT},
        {{w.Right - f.cx, w.Bottom - f.cy, w.Right, w.Bottom}, HTBOTTOMRIGHT},
        {{w.Left, w.Top + caption, w.Left + f.cx, w.Bottom}, HTLEFT},
        {{w.Left, w.Top, w.Right, w.Top + f.cy}, HTTOP},
        {{w.Right - f.cx, w.Top + caption, w.Right, w.Bottom}, HTRIGHT},
        {{w.Left, w.Bottom - f.cy, w.Right, w.Bottom}, HTBOTTOM},
    };
    // The first match wins, so the corners must stay ahead of the edges, whose strips cover them
    // too. The top corners reach down the whole caption height, not just the frame's thickness.
    for (const auto& area : areas)
      if (PtIn(area.R, p)) {
        AHitTest = area.Code;
        break;
      }
  }
  if (AHitTest != 0) return AHitTest;
  if (!PtIn(FBorderBounds[bTop], p)) return 0;
  if (TzqSkinFormIconInfo* icon = FIconInfoList->HitTest(p)) return icon->HitTest();
  return HTCAPTION;
}

// ---- system menu ----

void TzqSkinFormNonClientAreaInfo::LoadSystemMenu() {
  // The template from an earlier load is owned here and would leak if it were not destroyed first.
  if (FSystemMenu) DestroyMenu(FSystemMenu);
  FSystemMenu = cxControls::LoadSystemMenuTemplate(FIsMDIChild ? 1 : 0);
}

void TzqSkinFormNonClientAreaInfo::RebuildSystemMenu(HMENU AMenu) {
  HWND wnd = Handle();
  if (!AMenu || !wnd) return;
  // Styles and MDI role are read again, since the menu may be rebuilt before the next Calculate,
  // and the choice of template depends on them.
  FStyle = Integer(GetWindowLong(wnd, GWL_STYLE));
  FExStyle = Integer(GetWindowLong(wnd, GWL_EXSTYLE));
  FIsMDIChild = TzqSkinWinController::IsMDIChildWindow(wnd);
  LoadSystemMenu();
  DeleteMenu(AMenu, 0, MF_BYPOSITION);
  // The template is a menu bar whose one popup holds the items.
  HMENU items = FSystemMenu ? GetSubMenu(FSystemMenu, 0) : nullptr;
  cxControls::CopyMenuItems(items ? items : FSystemMenu, AMenu);
  // A window without a border keeps the items as copied; with one, they are adjusted to the
  // window's state and to the buttons its style allows.
  if (!HasBorder()) return;
  TBorderIcons icons;
  if (FStyle & WS_SYSMENU) icons.Include(biSystemMenu);
  if (FStyle & WS_MINIMIZEBOX) icons.Include(biMinimize);
  if (FStyle & WS_MAXIMIZEBOX) icons.Include(biMaximize);
  if (FExStyle & WS_EX_CONTEXTHELP) icons.Include(biHelp);
  cxControls::AdjustSystemMenu(AMenu, wnd, IsDialog(), true, WindowState(), icons);
}

void TzqSkinFormNonClientAreaInfo::ResetSystemMenu() {
  HWND wnd = Handle();
  if (!wnd) return;
  // The first call throws away the window's modified menu and returns to the system's default. The
  // second, for MDI children, fetches a fresh copy to be filled from the template.
  GetSystemMenu(wnd, TRUE);
  if (FIsMDIChild) RebuildSystemMenu(GetSystemMenu(wnd, FALSE));
}
